// The native tree view. Its state lives in a window property made at
// WM_NCCREATE and freed at WM_NCDESTROY, so wrapping controls that register
// their own class work the same way. Items form a linked tree; the rows
// shown (the visible order) are a cached vector rebuilt after a structural
// change, so scrolling and painting cost the rows on screen only.
#include "platform/win/treeview.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/ustring.h"
#include "platform/win/edit.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace win {

// One item, and also what an HTREEITEM is: handles are plain addresses used without any lookup, so
// a handle is good only until its item is deleted.
struct TREEITEM {
  TREEITEM* parent = nullptr;
  TREEITEM* first = nullptr;  // first child
  TREEITEM* last = nullptr;
  TREEITEM* next = nullptr;
  TREEITEM* prev = nullptr;
  // The characters shown, NUL-ended: `ownText`'s, or the caller's read in
  // place (TVIF_TEXTREF).
  const WCHAR* text = u"";
  std::unique_ptr<WCHAR[]> ownText;
  LPARAM data = 0;
  // The children again, in order, once there are two or more (a single
  // child is `first`): the visible order copies a run of leaves without
  // reading each one.
  std::vector<TREEITEM*> kids;
  UINT textLength = 0;
  int image = 0;
  int selectedImage = 0;
  // TVIS_ bits. The state image index sits in the bits of TVIS_STATEIMAGEMASK, and treePaint
  // shifts it down by 12; index 0 means no state image.
  UINT state = 0;
  int children = 0;  // cChildren: 1 shows a button without children
  int level = 0;
  int row = -1;  // in the visible order; checked against it before use
  int textWidth = -1;  // measured with the font of `fontGeneration`
  int fontGeneration = -1;
  // treeLink and treeDropKid keep this count as a child gains its first child or loses its last
  // one. Zero lets treeRebuildRows copy the children without looking for expanded ones among them.
  int branchKids = 0;  // children that have children of their own
  // The widest child (text and state image) when `kidsWidthGeneration` is
  // the tree's width generation; cleared when a child, its text or its
  // state image changes.
  int kidsWidth = 0;
  // A stamp of -1 never equals the tree's generation, which starts at 0 and only goes up, so it
  // marks the width as not known.
  int kidsWidthGeneration = -1;
};

namespace {

rtl::StringView treeText(const TREEITEM* item) { return rtl::StringView(item->text, item->textLength); }

// NUL-terminated, as both kinds of text are.
const WCHAR* treeTextPtr(const TREEITEM* item) { return item->text; }

// The item's own copy of `text`.
void treeOwnText(TREEITEM* item, rtl::StringView text) {
  // The old buffer is freed here, before the copy, so `text` must not be a view of the item's own
  // text.
  item->ownText = std::make_unique<WCHAR[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), item->ownText.get());
  item->ownText[text.size()] = 0;
  item->text = item->ownText.get();
  item->textLength = UINT(text.size());
}

// `it.pszText` must not be null; both callers check it. The measured widths are left alone, so a
// caller that changes an existing item has to clear their stamps itself.
void treeSetText(TREEITEM* item, const TVITEMW& it) {
  // With text by reference the caller's characters must outlive the item or its next text, and
  // keep their length: measuring and painting use the length taken here.
  if (it.mask & TVIF_TEXTREF) {
    item->ownText.reset();
    item->text = it.pszText;
    item->textLength = UINT(std::char_traits<WCHAR>::length(it.pszText));
  } else {
    treeOwnText(item, rtl::StringView(it.pszText));
  }
}

constexpr const WCHAR* kTreeStateProp = u"integrador.treeview";
constexpr UINT_PTR kTreeEditTimer = 0x7E01;
// Together with the next constant, the answer to WM_GETDLGCODE that makes a dialog leave the arrow
// keys and typed characters to the tree instead of using them to move between controls.
constexpr LRESULT kTreeDlgcWantArrows = 0x0001;
constexpr LRESULT kTreeDlgcWantChars = 0x0080;
constexpr UINT kTreeTypeAheadMs = 1000;

// All that one tree window keeps. Derived values sit beside their sources, so a change has to mark
// what it affects: `rowsDirty` for the visible order, -1 in `contentWidth` and `contentCore` for
// the widths, 0 in `defaultHeight` for the row height.
struct TreeState {
  // This item is hidden: it is not put in `rows`, counts as expanded, and the walks up through the
  // parents stop at it. Its own parent is null.
  TREEITEM root;  // its children are the roots
  int count = 0;
  // Items come from blocks the window keeps and go back to a free list: a
  // tree is filled and cleared thousands of items at a time.
  std::vector<std::unique_ptr<TREEITEM[]>> itemBlocks;
  size_t blockUsed = 0;  // of the last block
  size_t blockSize = 0;
  std::vector<TREEITEM*> freeItems;
  TREEITEM* caret = nullptr;
  TREEITEM* dropHilite = nullptr;
  TREEITEM* hot = nullptr;  // under the pointer, with TVS_TRACKSELECT
  std::vector<TREEITEM*> rows;  // the visible order
  bool rowsDirty = true;
  bool rowsIndexed = false;  // each row's `row` set
  // Stamps `kidsWidth` as `fontGeneration` stamps `textWidth`: adding one makes each stored width
  // stale without visiting the items. A new font raises both; a new image list raises only this
  // one, because the texts keep their widths.
  int widthGeneration = 0;  // the font or the state images changed
  int top = 0;  // first row shown
  int xOffset = 0;
  int itemHeight = 0;  // 0: from the font
  int indent = 19;
  HFONT font = nullptr;
  int fontGeneration = 0;
  int contentWidth = -1;  // the widest row; -1: to be measured
  // What rebuilding the rows found of it: the widest level * indent + text
  // (+ state image), when every text was measured; -1: not known.
  int contentCore = -1;
  int defaultHeight = 0;  // from the font and images; 0: to be measured
  TVIMAGELIST* images = nullptr;
  TVIMAGELIST* stateImages = nullptr;
  bool redraw = true;
  bool focused = false;
  // Keeps treeSyncScrollBars from being entered again by a message that arrives while it sets a
  // bar: WM_SIZE, for one, leads back to it.
  bool syncing = false;
  // mouse
  bool tracking = false;
  bool dragStarted = false;
  POINT down{};
  // The item that was pressed, kept for TVN_BEGINDRAGW. treeDeleteOne clears it if that item goes
  // before the drag starts.
  TREEITEM* downItem = nullptr;
  // Set when the press hit the label of the caret while the tree already had the focus. The
  // button's release then starts the edit timer; a drag, another press or the timer itself clears
  // it.
  bool editOnUp = false;
  // label editing
  HWND edit = nullptr;
  TREEITEM* editItem = nullptr;
  // The edit control's procedure from before treeEditProc took its place; whatever treeEditProc
  // does not handle itself goes on to it.
  WNDPROC editProc = nullptr;
  // Set from the start of treeEndEdit until the edit window is destroyed; a call to treeEndEdit in
  // that time returns at once.
  bool ending = false;
  // type-ahead
  rtl::String typed;
  DWORD typedAt = 0;
};

// The last window asked for, kept: a tree is sent runs of messages.
thread_local HWND gTreeLastWindow = nullptr;
// Kept per thread, as a window's messages run on the thread that created it. The entry must not
// outlive the state, so WM_NCDESTROY calls treeForget.
thread_local TreeState* gTreeLastState = nullptr;

// Hands out an item with default values: a freed one if there is one, otherwise the next slot of
// the last block. Blocks are never resized, so an item keeps its address, which its handle depends
// on.
TREEITEM* treeNewItem(TreeState& s) {
  if (!s.freeItems.empty()) {
    TREEITEM* item = s.freeItems.back();
    s.freeItems.pop_back();
    return item;
  }
  if (s.itemBlocks.empty() || s.blockUsed == s.blockSize) {
    // Each block is twice the last: 16, 32, 64 and so on up to 4096 items. A small tree takes
    // little memory and a large one allocates rarely.
    s.blockSize = s.itemBlocks.empty() ? 16 : std::min<size_t>(s.blockSize * 2, 4096);
    s.itemBlocks.push_back(std::make_unique<TREEITEM[]>(s.blockSize));
    s.blockUsed = 0;
  }
  return &s.itemBlocks.back()[s.blockUsed++];
}

// Cleared for its next use; its memory stays with the window.
void treeFreeItem(TreeState& s, TREEITEM* item) {
  *item = TREEITEM{};
  // The reset above also releases the item's own text and child list and puts its stamps back to
  // -1, so the next user of the slot cannot inherit a width.
  s.freeItems.push_back(item);
}

TreeState* treeState(HWND hwnd) {
  if (hwnd && hwnd == gTreeLastWindow) return gTreeLastState;
  auto* state = static_cast<TreeState*>(GetPropW(hwnd, kTreeStateProp));
  // A miss is not remembered. WM_NCCREATE looks the window up before its property exists, and a
  // cached null would hide the state set right afterwards.
  if (state) {
    gTreeLastWindow = hwnd;
    gTreeLastState = state;
  }
  return state;
}

void treeForget(HWND hwnd) {
  if (gTreeLastWindow == hwnd) {
    gTreeLastWindow = nullptr;
    gTreeLastState = nullptr;
  }
}
DWORD treeStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
// Tells a handle from null and from the TVI_ constants, which are markers and not addresses. It
// cannot tell whether the item still exists; that is up to the caller.
bool treeValid(const TreeState& s, HTREEITEM item) {
  (void)s;
  return item && item != TVI_ROOT && item != TVI_FIRST && item != TVI_LAST && item != TVI_SORT;
}

RECT treeClient(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

// All rows share one height: the one set by TVM_SETITEMHEIGHT, or else the cached default, or else
// a new measurement. A font 13 high gives 13 + 3 = 16, and images 16 high raise that to 17.
int treeItemHeight(HWND hwnd, TreeState& s) {
  if (s.itemHeight > 0) return s.itemHeight;
  if (s.defaultHeight > 0) return s.defaultHeight;
  HDC dc = GetDC(hwnd);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  gdi::TEXTMETRICW tm;
  gdi::GetTextMetricsW(dc, &tm);
  gdi::SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // At least 1, because treePageRows and treeHitTest divide by the height.
  int h = std::max<int>(1, tm.tmHeight + 3);
  if (s.images) h = std::max(h, s.images->cy + 1);
  if (s.stateImages) h = std::max(h, s.stateImages->cy + 1);
  s.defaultHeight = h;
  return h;
}

// A positive `children` promises children that are not inserted yet: the button shows, and the
// parent can add them when it hears TVN_ITEMEXPANDINGW.
bool treeHasChildren(const TREEITEM* item) { return item->first != nullptr || item->children > 0; }
bool treeExpanded(const TREEITEM* item) { return (item->state & TVIS_EXPANDED) != 0; }

// Depth first through expanded items. A branch whose children are all
// leaves with known widths is copied whole; the items' row numbers are set
// when first asked for.
void treeRebuildRows(TreeState& s) {
  if (!s.rowsDirty) return;
  s.rows.clear();
  s.rows.reserve(size_t(s.count));
  // One open branch of the walk. The stack is a vector, so a deep tree does not use up the call
  // stack. `widest` and `measured` cover this parent's direct children only.
  struct Frame {
    TREEITEM* parent;
    TREEITEM* next;  // the child to show next
    int widest;
    bool measured;
  };
  std::vector<Frame> stack{{&s.root, s.root.first, 0, true}};
  const int stateWidth = s.stateImages ? s.stateImages->cx : 0;
  int core = 0;
  bool measured = true;
  while (!stack.empty()) {
    // `f` refers into the vector, and the push at the end of the loop may move the vector's
    // memory, so nothing uses `f` after that push.
    Frame& f = stack.back();
    TREEITEM* parent = f.parent;
    // The whole copy is right only while no child has been shown yet, no child has children of its
    // own, and the widest child is known for the present font and state images. Otherwise the
    // children go one at a time.
    if (f.next && f.next == parent->first && parent->branchKids == 0 &&
        parent->kidsWidthGeneration == s.widthGeneration) {
      if (parent->kids.empty())
        s.rows.push_back(parent->first);
      else
        s.rows.insert(s.rows.end(), parent->kids.begin(), parent->kids.end());
      // Siblings share a level, so the widest child makes the widest row. At level 2 with an
      // indent of 19 and a widest child of 60 this is 38 + 60 = 98.
      core = std::max(core, parent->first->level * s.indent + parent->kidsWidth);
      stack.pop_back();
      continue;
    }
    // The branch is finished. If each child had a known width, the widest is stored, and the next
    // rebuild can copy a branch of leaves in one go.
    if (!f.next) {
      if (f.measured) {
        parent->kidsWidth = f.widest;
        parent->kidsWidthGeneration = s.widthGeneration;
      }
      stack.pop_back();
      continue;
    }
    TREEITEM* item = f.next;
    f.next = item->next;
    s.rows.push_back(item);
    // Nothing is measured during a rebuild, so no DC is needed. One text without a current width
    // leaves the core unknown, and treeContentWidth then measures what is missing.
    if (item->fontGeneration == s.fontGeneration) {
      int width = item->textWidth;
      if (item->state & TVIS_STATEIMAGEMASK) width += stateWidth;
      f.widest = std::max(f.widest, width);
      core = std::max(core, item->level * s.indent + width);
    } else {
      f.measured = false;
      measured = false;
    }
    // Pushed now, the item's children come before its next sibling: with A expanded over A1 and
    // A2, and B after A, the rows are A, A1, A2, B.
    if (item->first && treeExpanded(item)) stack.push_back({item, item->first, 0, true});
  }
  s.contentCore = measured ? core : -1;
  s.rowsDirty = false;
  s.rowsIndexed = false;
}

// Gives the item's index in the visible order, or -1 when a collapsed parent hides it. It rebuilds
// and numbers the rows first if needed, so it may be called right after a change.
int treeRowOf(TreeState& s, const TREEITEM* item) {
  treeRebuildRows(s);
  if (!s.rowsIndexed) {
    for (size_t i = 0; i < s.rows.size(); ++i) s.rows[i]->row = int(i);
    s.rowsIndexed = true;
  }
  // A hidden item keeps the number it last had. If it was row 5 before its branch closed, row 5
  // now holds another item or none, and the comparison gives -1.
  const int row = item->row;
  return row >= 0 && row < int(s.rows.size()) && s.rows[size_t(row)] == item ? row : -1;
}

// Counts whole rows, and at least one: 100 pixels at 16 a row give 6. The cut-off seventh row is
// still painted, but does not count as visible when scrolling.
int treePageRows(HWND hwnd, TreeState& s) {
  return std::max(1, int(treeClient(hwnd).bottom) / treeItemHeight(hwnd, s));
}

// The last page stays full: 20 rows with 6 to a page allow a top of 14 at most, which shows rows
// 14 to 19.
int treeMaxTop(HWND hwnd, TreeState& s) {
  treeRebuildRows(s);
  return std::max(0, int(s.rows.size()) - treePageRows(hwnd, s));
}

// Where an item's parts start: the button column, the state image, the
// image and the label, all in client coordinates.
struct TreeLayout {
  int buttonCenter = 0;
  int stateImage = 0;
  int image = 0;
  int label = 0;
  int labelRight = 0;
};

int treeTextWidth(HWND hwnd, TreeState& s, rtl::StringView text) {
  HDC dc = GetDC(hwnd);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  gdi::SIZE size{};
  gdi::GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
  gdi::SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return int(size.cx);
}

// The item's text width, from the cache or measured (with `dc` when given,
// its font selected).
int treeItemTextWidth(HWND hwnd, TreeState& s, TREEITEM* item, HDC dc = nullptr) {
  // A given `dc` must hold the tree's font: the width is stored under that font's generation and
  // trusted until the font or the text changes. treePaint therefore puts the tree's font back
  // before it lays out the next item.
  if (item->fontGeneration == s.fontGeneration) return item->textWidth;
  if (dc) {
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32W(dc, treeTextPtr(item), int(treeText(item).size()), &size);
    item->textWidth = int(size.cx);
  } else {
    item->textWidth = treeTextWidth(hwnd, s, treeText(item));
  }
  item->fontGeneration = s.fontGeneration;
  return item->textWidth;
}

// Works out the columns from left to right. Level 1 with TVS_LINESATROOT, indent 19, no scrolling
// and images 16 wide: depth 2, x = 38, button centre 38 - 9 = 29, label at 38 + 16 + 3 = 57, and a
// text of 50 ends at 57 + 50 + 4 = 111.
TreeLayout treeLayout(HWND hwnd, TreeState& s, const TREEITEM* item, int textWidth) {
  const int depth = item->level + ((treeStyle(hwnd) & TVS_LINESATROOT) ? 1 : 0);
  TreeLayout l;
  const int x = depth * s.indent - s.xOffset;
  l.buttonCenter = x - s.indent / 2;
  l.stateImage = x;
  int at = x;
  // Only an item with a state image gets room for one, so labels on the same level may start at
  // different places.
  if (s.stateImages && (item->state & TVIS_STATEIMAGEMASK)) at += s.stateImages->cx;
  l.image = at;
  if (s.images) at += s.images->cx + 3;
  l.label = at;
  // The 4 is two pixels on either side of the text; treePaint starts the text 2 in.
  // treeContentWidth repeats this sum and has to change along with it.
  l.labelRight = at + textWidth + 4;
  return l;
}

void treeNotifyHeader(HWND hwnd, NMHDR& hdr, UINT code) {
  hdr.hwndFrom = hwnd;
  hdr.idFrom = UINT_PTR(GetWindowLongPtrW(hwnd, GWLP_ID));
  hdr.code = code;
}

// Without a parent the answer is 0. For a selection, an expansion or the start of an edit that
// means no objection; for the end of an edit it means the new text is not accepted.
LRESULT treeSendNotify(HWND hwnd, NMHDR& hdr) {
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
}

LRESULT treeNotifySimple(HWND hwnd, UINT code) {
  NMHDR hdr;
  treeNotifyHeader(hwnd, hdr, code);
  return treeSendNotify(hwnd, hdr);
}

// Describes an item without its text; label editing adds the text and its mask bit itself. For a
// null item only the mask and the null handle are set.
void treeFillItem(TVITEMW& out, TREEITEM* item) {
  out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  out.hItem = item;
  if (!item) return;
  out.lParam = item->data;
  out.state = item->state;
  out.stateMask = 0xFFFF;
  out.iImage = item->image;
  out.iSelectedImage = item->selectedImage;
}

LRESULT treeNotifyItems(HWND hwnd, UINT code, UINT action, TREEITEM* oldItem, TREEITEM* newItem, POINT pt = {}) {
  NMTREEVIEWW nm;
  treeNotifyHeader(hwnd, nm.hdr, code);
  nm.action = action;
  treeFillItem(nm.itemOld, oldItem);
  treeFillItem(nm.itemNew, newItem);
  nm.ptDrag = pt;
  return treeSendNotify(hwnd, nm.hdr);
}

void treeSyncScrollBars(HWND hwnd, TreeState& s);

// Repaints; `sync`: the rows or their widths may have changed too.
void treeInvalidate(HWND hwnd, TreeState& s, bool sync = true) {
  // While redraw is off this does nothing, so filling a tree costs no rebuild for each insertion.
  // WM_SETREDRAW calls it again when redraw comes back, and the bars catch up then.
  if (!s.redraw) return;
  if (sync) treeSyncScrollBars(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The widest row of the visible order (kept until the rows, a text or the
// font change); each text is measured once per font.
int treeContentWidth(HWND hwnd, TreeState& s) {
  treeRebuildRows(s);
  if (s.contentWidth >= 0) return s.contentWidth;
  int width = 0;
  const int atRoot = (treeStyle(hwnd) & TVS_LINESATROOT) ? 1 : 0;
  const int imageWidth = s.images ? s.images->cx + 3 : 0;
  // The core leaves out what is the same for each row. A core of 98 with lines at the root, indent
  // 19 and images 16 wide gives 98 + 19 + 4 + 19 = 140.
  if (s.contentCore >= 0) {
    // Found while the rows were rebuilt.
    s.contentWidth = s.rows.empty() ? 0 : s.contentCore + atRoot * s.indent + 4 + imageWidth;
    return s.contentWidth;
  }
  // Fetched at the first text that needs measuring. If it is still null after the loop, the widths
  // were all known and the parents need no update.
  HDC dc = nullptr;
  gdi::HGDIOBJ old = nullptr;
  for (TREEITEM* item : s.rows) {
    if (item->fontGeneration != s.fontGeneration) {
      if (!dc) {
        dc = GetDC(hwnd);
        old = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
      }
      gdi::SIZE size{};
      gdi::GetTextExtentPoint32W(dc, treeTextPtr(item), int(treeText(item).size()), &size);
      item->textWidth = int(size.cx);
      item->fontGeneration = s.fontGeneration;
    }
    // treeLayout's right edge of the label, without the scroll offset.
    int right = (item->level + atRoot) * s.indent + item->textWidth + 4 + imageWidth;
    if (s.stateImages && (item->state & TVIS_STATEIMAGEMASK)) right += s.stateImages->cx;
    width = std::max(width, right);
  }
  if (dc) {
    gdi::SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Every row is measured now: each shown parent's widest child is known
    // (a parent shows all its children or none).
    for (TREEITEM* item : s.rows) {
      TREEITEM* parent = item->parent;
      // The first child met for a stale parent resets the width to 0 and later ones raise it. A
      // parent whose stamp is current already holds its widest child, so the maximum changes
      // nothing there.
      if (parent->kidsWidthGeneration != s.widthGeneration) {
        parent->kidsWidth = 0;
        parent->kidsWidthGeneration = s.widthGeneration;
      }
      int kid = item->textWidth;
      if (s.stateImages && (item->state & TVIS_STATEIMAGEMASK)) kid += s.stateImages->cx;
      parent->kidsWidth = std::max(parent->kidsWidth, kid);
    }
  }
  s.contentWidth = width;
  return width;
}

void treeSyncScrollBars(HWND hwnd, TreeState& s) {
  // With redraw off the bars and the scroll position are left as they are, so `top` may for a
  // while lie beyond the last row.
  if (!s.redraw || s.syncing) return;
  s.syncing = true;
  treeRebuildRows(s);
  // Rows may have gone since the last call: with 6 to a page, a top of 14 drops to 4 when only 10
  // rows are left. The bar is set after this and shows the corrected position.
  s.top = std::clamp(s.top, 0, treeMaxTop(hwnd, s));
  const RECT rc = treeClient(hwnd);
  SyncScrollBar(hwnd, SB_VERT, int(s.rows.size()), treePageRows(hwnd, s), s.top);
  const int width = treeContentWidth(hwnd, s);
  // Likewise sideways: content 300 wide in a client area of 200 allows an offset from 0 to 100.
  s.xOffset = std::clamp(s.xOffset, 0, std::max(0, width - int(rc.right)));
  SyncScrollBar(hwnd, SB_HORZ, width, int(rc.right), s.xOffset);
  s.syncing = false;
}

void treeSetTop(HWND hwnd, TreeState& s, int top) {
  top = std::clamp(top, 0, treeMaxTop(hwnd, s));
  if (top == s.top) return;
  s.top = top;
  treeInvalidate(hwnd, s);
}

void treeExpandParents(HWND hwnd, TreeState& s, TREEITEM* item);

// Opens the parents first, since a hidden item has no row, then scrolls as little as it can. With
// 6 rows to a page and top 0, row 9 moves the top to 4 and so becomes the last whole row.
bool treeEnsureVisible(HWND hwnd, TreeState& s, TREEITEM* item) {
  treeExpandParents(hwnd, s, item);
  const int row = treeRowOf(s, item);
  // The parent window may have refused to let one of the branches open, and then the item still
  // has no row.
  if (row < 0) return false;
  const int page = treePageRows(hwnd, s);
  if (row < s.top)
    treeSetTop(hwnd, s, row);
  else if (row >= s.top + page)
    treeSetTop(hwnd, s, row - page + 1);
  return true;
}

// Expands or collapses; the parent hears TVN_ITEMEXPANDINGW (non-zero
// refuses) and TVN_ITEMEXPANDEDW.
bool treeExpand(HWND hwnd, TreeState& s, TREEITEM* item, UINT action, bool notify = true) {
  if (!item) return false;
  const bool expanded = treeExpanded(item);
  // The low two bits hold the TVE_ code; the other bits of the action are ignored.
  UINT code = action & 0x3;
  if (code == TVE_TOGGLE) code = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  // An item that is already as asked gives false, and the parent is not told anything.
  if ((code == TVE_EXPAND) == expanded) return false;
  if (code == TVE_EXPAND && !treeHasChildren(item)) return false;
  // Asked before anything changes, so a refusal leaves the item as it was. A handler may insert
  // the children at this point, since the rows are marked for rebuilding only afterwards.
  if (notify && treeNotifyItems(hwnd, TVN_ITEMEXPANDINGW, code, nullptr, item) != 0) return false;
  if (code == TVE_EXPAND)
    item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else
    item->state &= ~UINT(TVIS_EXPANDED);
  s.rowsDirty = true;
  s.contentWidth = -1;
  s.contentCore = -1;
  // A collapsed branch gives the caret to its root.
  if (code == TVE_COLLAPSE && s.caret) {
    // Looks for the item among the caret's ancestors. A caret on the item itself or in another
    // branch stays where it is; otherwise it moves up without any selection notification.
    for (TREEITEM* p = s.caret->parent; p && p != &s.root; p = p->parent)
      if (p == item) {
        s.caret->state &= ~UINT(TVIS_SELECTED);
        s.caret = item;
        item->state |= TVIS_SELECTED;
        break;
      }
  }
  if (notify) treeNotifyItems(hwnd, TVN_ITEMEXPANDEDW, code, nullptr, item);
  treeInvalidate(hwnd, s);
  return true;
}

// Collects the ancestors from the item upwards, then opens them from the outermost down. Each one
// that was closed goes through treeExpand, so the parent window is notified and may refuse it.
void treeExpandParents(HWND hwnd, TreeState& s, TREEITEM* item) {
  std::vector<TREEITEM*> chain;
  for (TREEITEM* p = item->parent; p && p != &s.root; p = p->parent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!treeExpanded(*it)) treeExpand(hwnd, s, *it, TVE_EXPAND);
}

// Moves the caret; the parent may refuse with TVN_SELCHANGINGW.
bool treeSelect(HWND hwnd, TreeState& s, TREEITEM* item, UINT action) {
  // Selecting the caret again notifies nobody of a selection, but still brings the item into view.
  if (item == s.caret) {
    if (item) treeEnsureVisible(hwnd, s, item);
    return true;
  }
  // A null item clears the selection and takes the same path, so the parent can refuse that too.
  if (treeNotifyItems(hwnd, TVN_SELCHANGINGW, action, s.caret, item) != 0) return false;
  TREEITEM* old = s.caret;
  if (old) old->state &= ~UINT(TVIS_SELECTED | TVIS_FOCUSED);
  // The caret moves before the scrolling and before TVN_SELCHANGEDW, so a handler that asks for
  // the selected item gets the new one.
  s.caret = item;
  if (item) {
    item->state |= TVIS_SELECTED | TVIS_FOCUSED;
    treeEnsureVisible(hwnd, s, item);
  }
  treeNotifyItems(hwnd, TVN_SELCHANGEDW, action, old, item);
  treeInvalidate(hwnd, s);
  return true;
}

void treeEndEdit(HWND hwnd, TreeState& s, bool cancel);

// The parent's list of children without `item` (already unlinked), looked
// for from the end, where deletions mostly happen; a single child left
// needs no list.
void treeDropKid(TREEITEM* parent, TREEITEM* item) {
  auto& kids = parent->kids;
  // The ends are equal with one child left and also, both null, with none. The swap gives the
  // list's memory back, which clear() would keep.
  if (parent->first == parent->last) {
    std::vector<TREEITEM*>().swap(kids);
  } else {
    // When treeDeleteItem has already emptied the list, this loop has nothing to search.
    for (size_t i = kids.size(); i-- > 0;)
      if (kids[i] == item) {
        kids.erase(kids.begin() + std::ptrdiff_t(i));
        break;
      }
  }
  // The child that went may have been the widest, so the stored width can no longer be used.
  parent->kidsWidthGeneration = -1;
  // A parent without children stops counting as a branch of its own parent. The hidden root has no
  // parent, so there is no count to lower there.
  if (!parent->first && parent->parent) --parent->parent->branchKids;
}

// One item whose children are gone.
void treeDeleteOne(HWND hwnd, TreeState& s, TREEITEM* item) {
  // An edit open on this item is cancelled first, while the item still exists for
  // TVN_ENDLABELEDITW to describe.
  if (s.editItem == item) treeEndEdit(hwnd, s, true);
  // Sent while the item is still linked and holds its data, so the parent can release what
  // `lParam` stands for.
  treeNotifyItems(hwnd, TVN_DELETEITEMW, 0, item, nullptr);
  TREEITEM* parent = item->parent;
  if (item->prev) item->prev->next = item->next; else parent->first = item->next;
  if (item->next) item->next->prev = item->prev; else parent->last = item->prev;
  treeDropKid(parent, item);
  // Pointers to the item are cleared before its slot goes back to the free list. Any new field of
  // TreeState that points at an item needs the same treatment here.
  if (s.caret == item) s.caret = nullptr;
  if (s.dropHilite == item) s.dropHilite = nullptr;
  if (s.downItem == item) s.downItem = nullptr;
  if (s.hot == item) s.hot = nullptr;
  --s.count;
  treeFreeItem(s, item);
  s.rowsDirty = true;
  s.contentWidth = -1;
  s.contentCore = -1;
}

// Children first, each heard by the parent; their list goes at once (the
// links still lead to the ones left). Walked down and up without
// recursion: a branch may be deeper than the stack.
void treeDeleteItem(HWND hwnd, TreeState& s, TREEITEM* item) {
  TREEITEM* current = item;
  for (;;) {
    // The children go first to last, while treeDropKid searches from the end. With the list kept,
    // 1000 children would cost about 500,000 comparisons.
    current->kids.clear();
    while (current->first) {
      current = current->first;
      current->kids.clear();
    }
    // Read before the deletion, which resets the item. For A with children A1 (itself over A1a)
    // and A2 the order is A1a, A1, A2, A.
    TREEITEM* parent = current->parent;
    const bool done = current == item;
    treeDeleteOne(hwnd, s, current);
    if (done) return;
    current = parent;
  }
}

// Puts `item` behind `after`, or first when `after` is null. `after` must be a child of `parent`,
// which treeInsert checks. Counting the item and marking the rows is left to the caller.
void treeLink(TREEITEM* parent, TREEITEM* after, TREEITEM* item) {
  item->parent = parent;
  parent->kidsWidthGeneration = -1;
  // This has to come before the links change: a null `first` shows that the parent is about to get
  // its first child and becomes a branch of its own parent.
  if (!parent->first && parent->parent) ++parent->parent->branchKids;
  if (!after) {  // first
    item->next = parent->first;
    if (parent->first) parent->first->prev = item; else parent->last = item;
    parent->first = item;
  } else {
    item->prev = after;
    item->next = after->next;
    if (after->next) after->next->prev = item; else parent->last = item;
    after->next = item;
  }
  auto& kids = parent->kids;
  // A first child needs no list. From the second on, `kids` must hold the same items in the same
  // order as the links, or the rows copied from it would be wrong.
  if (parent->first == parent->last) return;
  if (kids.empty()) {
    // The second child: the list starts with both.
    kids.assign({parent->first, parent->last});
  } else if (!after) {
    kids.insert(kids.begin(), item);
  } else if (item == parent->last) {
    kids.push_back(item);
  } else {
    // Only an insertion in the middle has to search; one at either end was dealt with above.
    for (size_t i = kids.size(); i-- > 0;)
      if (kids[i] == after) {
        kids.insert(kids.begin() + std::ptrdiff_t(i + 1), item);
        break;
      }
  }
}

// Only the parent's two ends are cleared. The children's own links and the `kids` list are out of
// date until treeRelinkChildren is called with the same children.
void treeUnlinkChildren(TREEITEM* parent, std::vector<TREEITEM*>& out) {
  for (TREEITEM* c = parent->first; c; c = c->next) out.push_back(c);
  parent->first = parent->last = nullptr;
}

// Rebuilds the links and the list from the order given. `branchKids` and `kidsWidth` do not depend
// on that order, so they stay valid as long as the children are the same ones.
void treeRelinkChildren(TREEITEM* parent, const std::vector<TREEITEM*>& children) {
  TREEITEM* prev = nullptr;
  for (TREEITEM* c : children) {
    c->prev = prev;
    c->next = nullptr;
    if (prev) prev->next = c; else parent->first = c;
    prev = c;
  }
  parent->last = prev;
  if (children.size() > 1)
    parent->kids = children;
  else
    parent->kids.clear();
}

bool treeTextLess(const TREEITEM* a, const TREEITEM* b) {
  return rtl::CompareText(treeText(a), treeText(b)) < 0;
}

LRESULT treeInsert(HWND hwnd, TreeState& s, const TVINSERTSTRUCTW* ins) {
  if (!ins) return 0;
  TREEITEM* parent = (!ins->hParent || ins->hParent == TVI_ROOT) ? &s.root : ins->hParent;
  // Made in a local first: a refused insertion leaves the store as it was.
  TREEITEM made;
  TREEITEM* item = &made;
  const TVITEMW& it = ins->item;
  if ((it.mask & TVIF_TEXT) && it.pszText) treeSetText(item, it);
  if (it.mask & TVIF_IMAGE) item->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) item->selectedImage = it.iSelectedImage;
  if (it.mask & TVIF_PARAM) item->data = it.lParam;
  if (it.mask & TVIF_CHILDREN) item->children = it.cChildren;
  // The selected and focused bits follow the caret, which an insertion does not move, so they are
  // masked out. TVIS_EXPANDED is let through: an item can start out expanded.
  if (it.mask & TVIF_STATE) item->state = it.state & it.stateMask & ~UINT(TVIS_SELECTED | TVIS_FOCUSED);
  // The hidden root is at level 0 as well, so its children cannot simply take the parent's level
  // plus one.
  item->level = parent == &s.root ? 0 : parent->level + 1;
  TREEITEM* after = nullptr;
  const HTREEITEM where = ins->hInsertAfter;
  if (where == TVI_FIRST) {
    after = nullptr;
  } else if (where == TVI_SORT) {
    after = nullptr;
    // Stops at the first child that sorts after the new one, so equal texts keep the order of
    // their insertion: B goes between A and C, and a second C behind the first. The siblings must
    // already be in order.
    for (TREEITEM* c = parent->first; c && !treeTextLess(item, c); c = c->next) after = c;
  } else if (!where || where == TVI_LAST || where == TVI_ROOT) {
    after = parent->last;
  } else {
    // A sibling under another parent refuses the insertion with 0; nothing in the tree has been
    // touched yet.
    if (where->parent != parent) return 0;
    after = where;
  }
  // The move leaves the buffer of `ownText` at its address, so `text`, which is copied as a plain
  // pointer, still points at the right characters.
  TREEITEM* raw = treeNewItem(s);
  *raw = std::move(made);
  treeLink(parent, after, raw);
  ++s.count;
  // A row appears when its parent shows its children.
  if (parent == &s.root || treeExpanded(parent)) {
    s.rowsDirty = true;
    s.contentWidth = -1;
    s.contentCore = -1;
  }
  treeInvalidate(hwnd, s);
  return reinterpret_cast<LRESULT>(raw);
}

// Gives null past either end of the rows, and also when the item itself is hidden and so has no
// row to count from.
TREEITEM* treeNextVisible(TreeState& s, TREEITEM* item, int delta) {
  const int row = treeRowOf(s, item);
  if (row < 0) return nullptr;
  const int to = row + delta;
  if (to < 0 || to >= int(s.rows.size())) return nullptr;
  return s.rows[size_t(to)];
}

LRESULT treeGetNext(HWND hwnd, TreeState& s, UINT code, TREEITEM* item) {
  TREEITEM* result = nullptr;
  switch (code) {
    case TVGN_ROOT: result = s.root.first; break;
    case TVGN_CARET: result = s.caret; break;
    case TVGN_DROPHILITE: result = s.dropHilite; break;
    case TVGN_FIRSTVISIBLE:
      treeRebuildRows(s);
      // `top` is put back in range only when the scroll bars are synchronised, so with redraw off
      // it may lie past the end.
      result = s.top < int(s.rows.size()) ? s.rows[size_t(s.top)] : nullptr;
      break;
    // This is the last row of the whole visible order, not the last one on the screen.
    case TVGN_LASTVISIBLE:
      treeRebuildRows(s);
      result = s.rows.empty() ? nullptr : s.rows.back();
      break;
    case TVGN_NEXT: result = item ? item->next : nullptr; break;
    case TVGN_PREVIOUS: result = item ? item->prev : nullptr; break;
    // For a root item the parent is the hidden root, which callers must not see, so they get null.
    case TVGN_PARENT: result = item && item->parent != &s.root ? item->parent : nullptr; break;
    case TVGN_CHILD: result = (!item || item == TVI_ROOT) ? s.root.first : item->first; break;
    case TVGN_NEXTVISIBLE: result = item ? treeNextVisible(s, item, 1) : nullptr; break;
    case TVGN_PREVIOUSVISIBLE: result = item ? treeNextVisible(s, item, -1) : nullptr; break;
    default: break;
  }
  (void)hwnd;
  return reinterpret_cast<LRESULT>(result);
}

// What lies at a client point.
TREEITEM* treeHitTest(HWND hwnd, TreeState& s, POINT pt, UINT& flags) {
  const RECT rc = treeClient(hwnd);
  flags = 0;
  if (pt.x < 0) flags |= TVHT_TOLEFT;
  if (pt.x >= rc.right) flags |= TVHT_TORIGHT;
  if (pt.y < 0) flags |= TVHT_ABOVE;
  if (pt.y >= rc.bottom) flags |= TVHT_BELOW;
  // Outside the client area the flags can combine, such as above and to the left, and there is no
  // item.
  if (flags) return nullptr;
  treeRebuildRows(s);
  // With top 5 and rows 16 high, y = 40 gives 5 + 2 = row 7.
  const int row = s.top + int(pt.y) / treeItemHeight(hwnd, s);
  if (row < 0 || row >= int(s.rows.size())) {
    flags = TVHT_NOWHERE;
    return nullptr;
  }
  TREEITEM* item = s.rows[size_t(row)];
  const TreeLayout l = treeLayout(hwnd, s, item, treeItemTextWidth(hwnd, s, item));
  const int x = int(pt.x);
  // The same conditions as in treePaint, so only a button that is drawn can be hit. A change to
  // one needs the same change in the other.
  const bool hasButton = (treeStyle(hwnd) & TVS_HASBUTTONS) && treeHasChildren(item) &&
                         ((treeStyle(hwnd) & TVS_LINESATROOT) || item->level > 0);
  // The columns are tested from left to right, each relying on the ones before it. A column that
  // is not there has no width: without a state image `stateImage` equals `image`, and that case
  // cannot be reached.
  if (x < l.stateImage) {
    // The box reaches 4 pixels either side of its centre and the hit range 5, at any height within
    // the row.
    flags = hasButton && std::abs(x - l.buttonCenter) <= 5 ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (x < l.image) {
    flags = TVHT_ONITEMSTATEICON;
  } else if (x < l.label) {
    flags = TVHT_ONITEMICON;
  } else if (x < l.labelRight) {
    flags = TVHT_ONITEMLABEL;
  } else {
    flags = TVHT_ONITEMRIGHT;
  }
  return item;
}

// ---- label editing

LRESULT treeEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND tree = GetParent(edit);
  TreeState* s = tree ? treeState(tree) : nullptr;
  // The stock edit procedure stands in until treeBeginEdit has stored the one it replaced.
  WNDPROC proc = s && s->editProc ? s->editProc : &EditWndProc;
  // treeEndEdit clears `edit` before it destroys the window, so the last messages of a closing
  // edit go straight to its own procedure and cannot end the edit again.
  if (s && s->edit == edit) {
    switch (msg) {
      // Asks a dialog for all keys; otherwise Enter and Escape would work its default and cancel
      // buttons and not reach the edit.
      case WM_GETDLGCODE: return CallWindowProcW(proc, edit, msg, wParam, lParam) | 0x0004;  // DLGC_WANTALLKEYS
      case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
          treeEndEdit(tree, *s, false);
          return 0;
        }
        if (wParam == VK_ESCAPE) {
          treeEndEdit(tree, *s, true);
          return 0;
        }
        break;
      case WM_CHAR:
        // Enter and Escape arrive as characters 13 and 27 too; they are dropped so that the edit
        // control does not act on them.
        if (wParam == u'\r' || wParam == 27) return 0;
        break;
      case WM_KILLFOCUS: {
        // The edit control handles the loss of focus first, because treeEndEdit destroys its
        // window.
        const LRESULT r = CallWindowProcW(proc, edit, msg, wParam, lParam);
        if (!s->ending) treeEndEdit(tree, *s, false);
        return r;
      }
      default: break;
    }
  }
  return CallWindowProcW(proc, edit, msg, wParam, lParam);
}

HWND treeBeginEdit(HWND hwnd, TreeState& s, TREEITEM* item) {
  // Only one edit is open at a time: while there is one, its window is returned whichever item was
  // asked for.
  if (!item || s.edit) return s.edit;
  NMTVDISPINFOW info;
  treeNotifyHeader(hwnd, info.hdr, TVN_BEGINLABELEDITW);
  treeFillItem(info.item, item);
  info.item.mask |= TVIF_TEXT;
  // The parent gets the stored text itself and not a copy, so it may read it but must not write to
  // it.
  info.item.pszText = const_cast<WCHAR*>(treeTextPtr(item));
  info.item.cchTextMax = int(treeText(item).size());
  if (treeSendNotify(hwnd, info.hdr) != 0) return nullptr;
  treeEnsureVisible(hwnd, s, item);
  const int row = treeRowOf(s, item);
  const int h = treeItemHeight(hwnd, s);
  const TreeLayout l = treeLayout(hwnd, s, item, treeItemTextWidth(hwnd, s, item));
  const RECT rc = treeClient(hwnd);
  // The label plus 16 pixels for typing, but no further than the client area's right edge, and at
  // least 40. With the label from 57 to 111 in a client area of 200 this is min(143, 70) = 70.
  const int width = std::max(40, std::min(int(rc.right) - l.label, l.labelRight - l.label + 16));
  EnsureEditClass();
  s.editItem = item;
  s.edit = CreateWindowExW(0, u"EDIT", treeTextPtr(item), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                           l.label - 1, (row - s.top) * h, width, h, hwnd, nullptr, nullptr, nullptr);
  if (!s.edit) {
    s.editItem = nullptr;
    return nullptr;
  }
  SendMessageW(s.edit, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
  // The old procedure is kept so that treeEditProc can pass messages on to it.
  s.editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&treeEditProc)));
  SendMessageW(s.edit, EM_SETSEL, 0, -1);
  SetFocus(s.edit);
  return s.edit;
}

// Reads the text, asks the parent, stores the text if accepted and only then destroys the edit
// window. The notification is sent for a cancelled edit too, with a null text.
void treeEndEdit(HWND hwnd, TreeState& s, bool cancel) {
  if (!s.edit || s.ending) return;
  s.ending = true;
  HWND edit = s.edit;
  TREEITEM* item = s.editItem;
  const int len = GetWindowTextLengthW(edit);
  // One character more than the length, for the NUL that GetWindowTextW writes; the resize below
  // takes it off again.
  rtl::String text(size_t(std::max(0, len)) + 1, u'\0');
  GetWindowTextW(edit, text.data(), len + 1);
  text.resize(size_t(std::max(0, len)));
  NMTVDISPINFOW info;
  treeNotifyHeader(hwnd, info.hdr, TVN_ENDLABELEDITW);
  treeFillItem(info.item, item);
  info.item.mask |= TVIF_TEXT;
  info.item.pszText = cancel ? nullptr : text.data();
  info.item.cchTextMax = int(text.size());
  // Asked before the window is destroyed. The tree takes the focus back only if the edit still had
  // it, so a click into another control keeps the focus there.
  const bool hadFocus = GetFocus() == edit;
  s.edit = nullptr;
  s.editItem = nullptr;
  // The parent accepts the new text by answering non-zero.
  if (item && treeSendNotify(hwnd, info.hdr) != 0 && !cancel) {
    // The item gets its own copy even if its text was by reference until now; from here on it no
    // longer reads the caller's characters.
    treeOwnText(item, text);
    item->fontGeneration = -1;
    item->parent->kidsWidthGeneration = -1;
    s.contentWidth = -1;
    s.contentCore = -1;
  }
  DestroyWindow(edit);
  s.ending = false;
  if (hadFocus) SetFocus(hwnd);
  treeInvalidate(hwnd, s);
}

// ---- keyboard

bool treeKeyDown(HWND hwnd, TreeState& s, UINT vk) {
  NMTVKEYDOWN nm;
  treeNotifyHeader(hwnd, nm.hdr, TVN_KEYDOWN);
  nm.wVKey = WORD(vk);
  treeSendNotify(hwnd, nm.hdr);
  // Everything below is read after the notification, as the parent's handler may have inserted,
  // deleted or selected items.
  treeRebuildRows(s);
  if (s.rows.empty()) return false;
  TREEITEM* caret = s.caret;
  const int row = caret ? treeRowOf(s, caret) : -1;
  const int last = int(s.rows.size()) - 1;
  const int page = treePageRows(hwnd, s);
  // Positions past either end are clamped, so Up on the first row selects the caret again, which
  // just scrolls it into view.
  auto moveTo = [&](int to) {
    to = std::clamp(to, 0, last);
    treeSelect(hwnd, s, s.rows[size_t(to)], TVC_BYKEYBOARD);
  };
  switch (vk) {
    case VK_UP: moveTo(row < 0 ? 0 : row - 1); return true;
    case VK_DOWN: moveTo(row < 0 ? 0 : row + 1); return true;
    // A page step is one row short of a page, so one known row stays in view: 6 rows to a page
    // move the caret by 5.
    case VK_PRIOR: moveTo(row < 0 ? 0 : row - std::max(1, page - 1)); return true;
    case VK_NEXT: moveTo(row < 0 ? 0 : row + std::max(1, page - 1)); return true;
    case VK_HOME: moveTo(0); return true;
    case VK_END: moveTo(last); return true;
    case VK_LEFT:
      if (!caret) return true;
      // Left closes an open item first; on a closed or childless one it goes to the parent, and on
      // a root it does nothing more.
      if (treeExpanded(caret) && treeHasChildren(caret))
        treeExpand(hwnd, s, caret, TVE_COLLAPSE);
      else if (caret->parent != &s.root)
        treeSelect(hwnd, s, caret->parent, TVC_BYKEYBOARD);
      return true;
    case VK_RIGHT:
      if (!caret) return true;
      // Right mirrors that: the first press opens the item and the next one goes to its first
      // child.
      if (!treeExpanded(caret) && treeHasChildren(caret))
        treeExpand(hwnd, s, caret, TVE_EXPAND);
      else if (caret->first && treeExpanded(caret))
        treeSelect(hwnd, s, caret->first, TVC_BYKEYBOARD);
      return true;
    case VK_ADD:
      if (caret) treeExpand(hwnd, s, caret, TVE_EXPAND);
      return true;
    case VK_SUBTRACT:
      if (caret) treeExpand(hwnd, s, caret, TVE_COLLAPSE);
      return true;
    case VK_F2:
      if (caret && (treeStyle(hwnd) & TVS_EDITLABELS)) treeBeginEdit(hwnd, s, caret);
      return true;
    case VK_RETURN: treeNotifySimple(hwnd, NM_RETURN); return true;
    default: return false;
  }
}

// Typing finds the next visible item whose text starts with what was typed
// within the last second.
void treeTypeAhead(HWND hwnd, TreeState& s, WCHAR ch) {
  // Control characters such as Backspace, Tab, Enter and Escape are not part of a search.
  if (ch < 0x20) return;
  const DWORD now = GetTickCount();
  // The subtraction is unsigned and survives the wrap of the tick count: from 0xFFFFFF00 to
  // 0x00000100 gives 0x200, which is 512 ms.
  if (now - s.typedAt > kTreeTypeAheadMs) s.typed.clear();
  s.typedAt = now;
  s.typed.push_back(ch);
  // The first half of a character beyond the basic plane waits for its
  // second half: alone it would find any item starting with a character of
  // the same block.
  if (ch >= 0xD800 && ch <= 0xDBFF) return;
  treeRebuildRows(s);
  const int n = int(s.rows.size());
  if (n == 0) return;
  const int start = s.caret ? treeRowOf(s, s.caret) : -1;
  // A repeated first letter steps on; a longer prefix may stay on the caret.
  const bool oneCharacter =
      s.typed.size() == 1 || (s.typed.size() == 2 && s.typed[0] >= 0xD800 && s.typed[0] <= 0xDBFF);
  // With the caret in row 2, a single "b" is looked for from row 3 on, and "be" from row 2 itself,
  // so a caret that already matches stays put.
  const int from = oneCharacter ? start + 1 : std::max(start, 0);
  for (int k = 0; k < n; ++k) {
    // The remainder wraps the search round to the first row, so each row is tried once; for a
    // single character the caret's own row comes last.
    TREEITEM* item = s.rows[size_t((from + k) % n)];
    const rtl::StringView text = treeText(item);
    // Case is ignored in every script (accents still count), as the list box does.
    if (text.size() >= s.typed.size() && rtl::AnsiSameText(text.substr(0, s.typed.size()), s.typed)) {
      treeSelect(hwnd, s, item, TVC_BYKEYBOARD);
      return;
    }
  }
}

// ---- painting

void treeDottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  // A pixel is set where x + y is even, counted in client coordinates and not from the line's
  // start, so lines that meet or cross keep one pattern. At x = 10 from y = 0 to 4 the dots are at
  // 0, 2 and 4.
  if (x1 == x2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      if ((x1 + y) % 2 == 0) gdi::SetPixelV(dc, x1, y, color);
  } else {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      if ((x + y1) % 2 == 0) gdi::SetPixelV(dc, x, y1, color);
  }
}

// Fills the client area and draws the rows from `top` down, a cut-off last one included. The DC
// belongs to the caller, so its font and its text and background colours are put back at the end.
void treePaint(HWND hwnd, TreeState& s, HDC dc) {
  treeRebuildRows(s);
  const RECT client = treeClient(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const DWORD style = treeStyle(hwnd);
  const COLORREF window = gdi::GetSysColor(enabled ? gdi::COLOR_WINDOW : gdi::COLOR_BTNFACE);
  HBRUSH back = gdi::CreateSolidBrush(window);
  gdi::FillRect(dc, &client, back);
  gdi::HGDIOBJ treeFont = s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT);
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, treeFont);
  // An item's own font (CDRF_NEWFONT) is the one its parent selected; the
  // tree's comes back before the next item is asked for, since the parent
  // may free that font then.
  bool itemFont = false;
  const COLORREF oldText = gdi::GetTextColor(dc);
  const COLORREF oldBk = gdi::GetBkColor(dc);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  const int h = treeItemHeight(hwnd, s);
  const COLORREF lineColor = gdi::GetSysColor(gdi::COLOR_GRAYTEXT);
  // Custom draw: the parent may ask for each item.
  NMTVCUSTOMDRAW cd;
  treeNotifyHeader(hwnd, cd.nmcd.hdr, NM_CUSTOMDRAW);
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const LRESULT prepaint = treeSendNotify(hwnd, cd.nmcd.hdr);
  // The parent is asked about single items only if it requested that in its answer for the whole
  // control.
  const bool perItem = (prepaint & CDRF_NOTIFYITEMDRAW) != 0;
  const int rows = int(s.rows.size());
  for (int row = s.top; row < rows && (row - s.top) * h < client.bottom; ++row) {
    TREEITEM* item = s.rows[size_t(row)];
    if (itemFont) {
      gdi::SelectObject(dc, treeFont);
      itemFont = false;
    }
    const int y = (row - s.top) * h;
    const int mid = y + h / 2;
    const TreeLayout l = treeLayout(hwnd, s, item, treeItemTextWidth(hwnd, s, item, dc));
    const bool selected = (item->state & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0;
    // Without the focus a selected item is marked only with TVS_SHOWSELALWAYS, and then in the
    // button colour; the drop target is always marked.
    const bool showSelection = selected && (s.focused || (style & TVS_SHOWSELALWAYS) || item == s.dropHilite);
    const bool hot = item == s.hot && (style & TVS_TRACKSELECT);
    COLORREF textColor = !enabled ? gdi::GetSysColor(gdi::COLOR_GRAYTEXT)
                         : showSelection && s.focused ? gdi::GetSysColor(gdi::COLOR_HIGHLIGHTTEXT)
                         : hot                        ? gdi::GetSysColor(gdi::COLOR_HOTLIGHT)
                                                      : gdi::GetSysColor(gdi::COLOR_WINDOWTEXT);
    COLORREF textBack = showSelection ? gdi::GetSysColor(s.focused ? gdi::COLOR_HIGHLIGHT : gdi::COLOR_BTNFACE) : window;
    if (perItem) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      cd.nmcd.rc = RECT{0, y, client.right, y + h};
      cd.nmcd.dwItemSpec = DWORD_PTR(item);
      cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (item == s.caret && s.focused ? CDIS_FOCUS : 0) |
                           (enabled ? 0 : CDIS_DISABLED) | (hot ? CDIS_HOT : 0);
      cd.nmcd.lItemlParam = item->data;
      cd.clrText = textColor;
      cd.clrTextBk = textBack;
      cd.iLevel = item->level;
      const LRESULT itemResult = treeSendNotify(hwnd, cd.nmcd.hdr);
      // Noted before CDRF_SKIPDEFAULT is looked at, since a parent that drew the item itself may
      // have left its own font in the DC as well.
      itemFont = (itemResult & CDRF_NEWFONT) != 0;
      if (itemResult & CDRF_SKIPDEFAULT) continue;
      textColor = cd.clrText;
      textBack = cd.clrTextBk;
    }
    // Lines: to the parent's column, on down to a later sibling.
    const bool atRoot = (style & TVS_LINESATROOT) != 0;
    if ((style & TVS_HASLINES) && (atRoot || item->level > 0)) {
      const int x = l.buttonCenter;
      treeDottedLine(dc, x, mid, l.stateImage - 2, mid, lineColor);
      // The stroke starts at the top of the row, except for the very first root, which has nothing
      // above it. It ends in the middle for a last child.
      treeDottedLine(dc, x, item->prev || item->parent != &s.root ? y : mid, x, item->next ? y + h : mid, lineColor);
      // Goes one indent left for each ancestor and draws a line through the row where that
      // ancestor has a later sibling. With a button centre of 48 and indent 19 the columns are 29
      // and 10.
      int ax = x - s.indent;
      for (TREEITEM* p = item->parent; p && p != &s.root; p = p->parent, ax -= s.indent)
        if (p->next && (atRoot || p->level > 0)) treeDottedLine(dc, ax, y, ax, y + h, lineColor);
    }
    if ((style & TVS_HASBUTTONS) && treeHasChildren(item) && (atRoot || item->level > 0)) {
      // A box 9 pixels square, filled first to cover the dotted lines behind it. The sign is 5
      // pixels wide, and a closed item gets the upright stroke that makes it a plus.
      const RECT box{l.buttonCenter - 4, mid - 4, l.buttonCenter + 5, mid + 5};
      gdi::FillRect(dc, &box, back);
      HBRUSH frame = gdi::CreateSolidBrush(lineColor);
      gdi::FrameRect(dc, &box, frame);
      gdi::DeleteObject(frame);
      const COLORREF sign = gdi::GetSysColor(gdi::COLOR_WINDOWTEXT);
      for (int x = l.buttonCenter - 2; x <= l.buttonCenter + 2; ++x) gdi::SetPixelV(dc, x, mid, sign);
      if (!treeExpanded(item))
        for (int yy = mid - 2; yy <= mid + 2; ++yy) gdi::SetPixelV(dc, l.buttonCenter, yy, sign);
    }
    // A state of 0x2000 gives image 2; 0 stands for none and is not drawn.
    const int stateIndex = int((item->state & TVIS_STATEIMAGEMASK) >> 12);
    if (s.stateImages && s.stateImages->draw && stateIndex > 0)
      s.stateImages->draw(s.stateImages->context, dc, stateIndex, l.stateImage, y + (h - s.stateImages->cy) / 2,
                          false);
    if (s.images && s.images->draw) {
      // The selected image goes by the state bits alone, even when the highlight is hidden for
      // lack of focus. A negative index draws nothing, though the layout still keeps the space.
      const int index = selected ? item->selectedImage : item->image;
      if (index >= 0) s.images->draw(s.images->context, dc, index, l.image, y + (h - s.images->cy) / 2, selected);
    }
    RECT label{l.label, y, l.labelRight, y + h};
    if (style & TVS_FULLROWSELECT) label.right = client.right;
    // The edit control lies over this label, so only the lines, the button and the images are
    // drawn.
    if (item == s.editItem) continue;
    if (textBack != window) {
      HBRUSH b = gdi::CreateSolidBrush(textBack);
      gdi::FillRect(dc, &label, b);
      gdi::DeleteObject(b);
    }
    gdi::SetTextColor(dc, textColor);
    RECT text = label;
    text.left += 2;
    gdi::DrawTextW(dc, treeTextPtr(item), int(treeText(item).size()), &text,
                   gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
    if (item == s.caret && s.focused) gdi::DrawFocusRect(dc, &label);
  }
  // This also removes an item's own font if the last item drawn left one selected.
  gdi::SelectObject(dc, oldFont);
  gdi::SetTextColor(dc, oldText);
  gdi::SetBkColor(dc, oldBk);
  gdi::DeleteObject(back);
}

// ---- messages

LRESULT treeSetItem(HWND hwnd, TreeState& s, const TVITEMW* it) {
  if (!it || !treeValid(s, it->hItem)) return FALSE;
  TREEITEM* item = it->hItem;
  if ((it->mask & TVIF_TEXT) && it->pszText) {
    treeSetText(item, *it);
    item->fontGeneration = -1;
    item->parent->kidsWidthGeneration = -1;
    s.contentWidth = -1;
    s.contentCore = -1;
  }
  if (it->mask & TVIF_IMAGE) item->image = it->iImage;
  if (it->mask & TVIF_SELECTEDIMAGE) item->selectedImage = it->iSelectedImage;
  if (it->mask & TVIF_PARAM) item->data = it->lParam;
  if (it->mask & TVIF_CHILDREN) item->children = it->cChildren;
  if (it->mask & TVIF_STATE) {
    // TVIS_EXPANDED is kept out of the plain copy and dealt with below, because a change to it
    // changes the rows as well.
    const UINT mask = it->stateMask & ~UINT(TVIS_EXPANDED);
    const UINT oldStateImage = item->state & TVIS_STATEIMAGEMASK;
    item->state = (item->state & ~mask) | (it->state & mask);
    // Changing one state image for another keeps the width, as all of them take the list's `cx`;
    // only going from none to some or back matters.
    if (((item->state & TVIS_STATEIMAGEMASK) != 0) != (oldStateImage != 0)) {
      // A state image shown or hidden moves the label.
      item->parent->kidsWidthGeneration = -1;
      s.contentWidth = -1;
      s.contentCore = -1;
    }
    if ((it->stateMask & TVIS_EXPANDED) && ((it->state & TVIS_EXPANDED) != 0) != treeExpanded(item)) {
      // Set without notifications, as the native control does.
      item->state ^= TVIS_EXPANDED;
      s.rowsDirty = true;
      s.contentWidth = -1;
      s.contentCore = -1;
    }
  }
  // Only rows, texts and children change what the bars show.
  treeInvalidate(hwnd, s, s.rowsDirty || s.contentWidth < 0 || (it->mask & TVIF_CHILDREN));
  return TRUE;
}

LRESULT treeGetItem(TreeState& s, TVITEMW* it) {
  if (!it || !treeValid(s, it->hItem)) return FALSE;
  TREEITEM* item = it->hItem;
  if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
    const rtl::StringView text = treeText(item);
    // `cchTextMax` counts the NUL: room for 4 characters turns "Hello" into "Hel" and the NUL.
    const size_t n = std::min(text.size(), size_t(it->cchTextMax - 1));
    std::copy_n(text.data(), n, it->pszText);
    it->pszText[n] = 0;
  }
  if (it->mask & TVIF_IMAGE) it->iImage = item->image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = item->selectedImage;
  if (it->mask & TVIF_PARAM) it->lParam = item->data;
  // An item with real children reports 1 whatever was set; the stored value counts only as long as
  // there are none.
  if (it->mask & TVIF_CHILDREN) it->cChildren = item->first ? 1 : item->children;
  if (it->mask & TVIF_STATE) it->state = item->state & it->stateMask;
  return TRUE;
}

LRESULT treeMessage(HWND hwnd, TreeState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TVM_INSERTITEMW: return treeInsert(hwnd, s, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
    case TVM_DELETEITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      if (!item || item == TVI_ROOT) {
        // Emptied up front for the reason given in treeDeleteItem: the roots go first to last, and
        // none of them then has to be searched for.
        s.root.kids.clear();
        while (s.root.first) treeDeleteItem(hwnd, s, s.root.first);
        s.top = 0;
      } else {
        treeDeleteItem(hwnd, s, item);
      }
      treeInvalidate(hwnd, s);
      return TRUE;
    }
    case TVM_EXPAND: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      if (!treeValid(s, item)) return FALSE;
      // A message from the program does not notify, as the native control.
      return treeExpand(hwnd, s, item, UINT(wParam), false) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return FALSE;
      // The handle comes in through the same memory that receives the rectangle, so it has to be
      // read before the rectangle is written.
      TREEITEM* item = *reinterpret_cast<HTREEITEM*>(lParam);
      const int row = treeValid(s, item) ? treeRowOf(s, item) : -1;
      if (row < 0) return FALSE;
      const int h = treeItemHeight(hwnd, s);
      const int y = (row - s.top) * h;
      // Non-zero asks for the label only, zero for the whole row. A row scrolled out of view still
      // gives a rectangle, with a negative y when it lies above the top.
      if (wParam) {
        const TreeLayout l = treeLayout(hwnd, s, item, treeItemTextWidth(hwnd, s, item));
        *rc = RECT{l.label, y, l.labelRight, y + h};
      } else {
        *rc = RECT{0, y, treeClient(hwnd).right, y + h};
      }
      return TRUE;
    }
    case TVM_GETCOUNT: return s.count;
    case TVM_GETINDENT: return s.indent;
    case TVM_SETINDENT:
      // At least 4. `contentCore` includes the indent and is dropped, while `kidsWidth` does not,
      // so the width generation stays as it is.
      s.indent = std::max(int(wParam), 4);
      s.contentWidth = -1;
      s.contentCore = -1;
      treeInvalidate(hwnd, s);
      return 0;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.images);
    case TVM_SETIMAGELIST: {
      TVIMAGELIST*& slot = wParam == TVSIL_STATE ? s.stateImages : s.images;
      TVIMAGELIST* old = slot;
      // Only the pointer is kept: the list stays the caller's and must live as long as it is set.
      // The one before it is returned, not freed.
      slot = reinterpret_cast<TVIMAGELIST*>(lParam);
      // The width of a state image is part of `kidsWidth`, so those widths become stale; the
      // measured texts do not.
      ++s.widthGeneration;
      s.contentWidth = -1;
      s.contentCore = -1;
      s.defaultHeight = 0;
      treeInvalidate(hwnd, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return treeGetNext(hwnd, s, UINT(wParam), reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SELECTITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      switch (wParam & 0xFF) {
        case TVGN_CARET: return treeSelect(hwnd, s, item, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          if (s.dropHilite) s.dropHilite->state &= ~UINT(TVIS_DROPHILITED);
          s.dropHilite = item;
          if (item) item->state |= TVIS_DROPHILITED;
          treeInvalidate(hwnd, s);
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          const int row = item ? treeRowOf(s, item) : -1;
          if (row < 0) return FALSE;
          treeSetTop(hwnd, s, row);
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s.edit);
    case TVM_GETVISIBLECOUNT: return treePageRows(hwnd, s);
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = treeHitTest(hwnd, s, info->pt, info->flags);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      TREEITEM* parent = nullptr;
      PFNTVCOMPARE compare = nullptr;
      LPARAM sortParam = 0;
      bool recurse = false;
      if (msg == TVM_SORTCHILDRENCB) {
        auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!cb) return FALSE;
        parent = cb->hParent;
        compare = cb->lpfnCompare;
        sortParam = cb->lParam;
        recurse = wParam != 0;
      } else {
        parent = reinterpret_cast<HTREEITEM>(lParam);
        recurse = wParam != 0;
      }
      if (!parent || parent == TVI_ROOT) parent = &s.root;
      // The branches still to be sorted. Each one's children go into a vector, are sorted there
      // and linked again; the sort is stable, so equal items keep their order.
      std::vector<TREEITEM*> stack{parent};
      while (!stack.empty()) {
        TREEITEM* p = stack.back();
        stack.pop_back();
        std::vector<TREEITEM*> children;
        treeUnlinkChildren(p, children);
        if (compare)
          std::stable_sort(children.begin(), children.end(), [&](TREEITEM* a, TREEITEM* b) {
            // The program's function gets the two items' `data` values, not their handles, and a
            // negative answer puts the first one in front.
            return compare(a->data, b->data, sortParam) < 0;
          });
        else
          std::stable_sort(children.begin(), children.end(), &treeTextLess);
        treeRelinkChildren(p, children);
        if (recurse)
          for (TREEITEM* c : children)
            if (c->first) stack.push_back(c);
      }
      s.rowsDirty = true;
      s.contentWidth = -1;
      s.contentCore = -1;
      treeInvalidate(hwnd, s);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      return treeValid(s, item) && treeEnsureVisible(hwnd, s, item) ? TRUE : FALSE;
    }
    case TVM_ENDEDITLABELNOW:
      if (!s.edit) return FALSE;
      treeEndEdit(hwnd, s, wParam != 0);
      return TRUE;
    case TVM_SETITEMHEIGHT: {
      // Read before the change, as the message returns the previous height. Zero or less goes back
      // to the height taken from the font and images.
      const int old = treeItemHeight(hwnd, s);
      s.itemHeight = int(wParam) <= 0 ? 0 : int(wParam);
      treeInvalidate(hwnd, s);
      return old;
    }
    case TVM_GETITEMHEIGHT: return treeItemHeight(hwnd, s);
    case TVM_GETITEMW: return treeGetItem(s, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW: return treeSetItem(hwnd, s, reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_EDITLABELW: return reinterpret_cast<LRESULT>(treeBeginEdit(hwnd, s, reinterpret_cast<HTREEITEM>(lParam)));
    default: return 0;
  }
}

void treeMouseDown(HWND hwnd, TreeState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Asked before anything below moves the focus: a click that only brings the focus to the tree
  // must not start editing a label.
  const bool hadFocus = GetFocus() == hwnd;
  // This comes before the hit test, because an accepted text may change the width of a label.
  if (s.edit) treeEndEdit(hwnd, s, false);
  if (!hadFocus) SetFocus(hwnd);
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  TREEITEM* item = treeHitTest(hwnd, s, pt, flags);
  // An edit still waiting from an earlier click is called off, so a double click does not open
  // one.
  KillTimer(hwnd, kTreeEditTimer);
  s.editOnUp = false;
  if (msg == WM_LBUTTONDBLCLK) {
    if (treeNotifySimple(hwnd, NM_DBLCLK) == 0 && item && (flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)))
      treeExpand(hwnd, s, item, TVE_TOGGLE);
    return;
  }
  if (msg == WM_RBUTTONDOWN) {
    treeNotifySimple(hwnd, NM_RCLICK);
    return;
  }
  if (!item) return;
  if (flags & TVHT_ONITEMBUTTON) {
    treeExpand(hwnd, s, item, TVE_TOGGLE);
    return;
  }
  const bool full = (treeStyle(hwnd) & TVS_FULLROWSELECT) != 0;
  if (!(flags & TVHT_ONITEM) && !(full && (flags & TVHT_ONITEMRIGHT))) return;
  // A second click on the selected label edits it once the double-click
  // time has passed without a second click.
  s.editOnUp = hadFocus && item == s.caret && (flags & TVHT_ONITEMLABEL) && (treeStyle(hwnd) & TVS_EDITLABELS);
  // `editOnUp` had to be worked out before this call, which makes the item the caret.
  treeSelect(hwnd, s, item, TVC_BYMOUSE);
  s.tracking = true;
  s.dragStarted = false;
  s.down = pt;
  s.downItem = item;
  // With the capture the tree hears of movement and of the release outside its window too, which
  // the drag and the click depend on.
  SetCapture(hwnd);
  (void)wParam;
}

}  // namespace

LRESULT TreeViewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // The property owns the state from here until WM_NCDESTROY takes it back. A state that is
    // already there is kept.
    if (!treeState(hwnd)) SetPropW(hwnd, kTreeStateProp, std::make_unique<TreeState>().release());
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  TreeState* s = treeState(hwnd);
  // Messages can arrive before WM_NCCREATE and after the state is gone; they get the default
  // handling.
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg >= TV_FIRST && msg < TV_FIRST + 0x100) return treeMessage(hwnd, *s, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: {
      // Owned here, the state is freed when this case returns, after the default handling. The
      // property and the cached entry go first, so a message sent in between finds no state.
      std::unique_ptr<TreeState> owned(s);
      RemovePropW(hwnd, kTreeStateProp);
      treeForget(hwnd);
      // Items go with their blocks, without notifications: the parent may
      // be gone.
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
      treeSyncScrollBars(hwnd, *s);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      ++s->fontGeneration;
      ++s->widthGeneration;
      s->contentWidth = -1;
      s->contentCore = -1;
      s->defaultHeight = 0;
      if (LOWORD(DWORD_PTR(lParam))) treeInvalidate(hwnd, *s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
      s->redraw = wParam != 0;
      treeInvalidate(hwnd, *s);
      return 0;
    case WM_SIZE:
      treeInvalidate(hwnd, *s);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    // treePaint fills the background itself; saying it is already erased avoids a flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // A DC in `wParam` is painted into directly, without BeginPaint.
      if (wParam) {
        treePaint(hwnd, *s, reinterpret_cast<HDC>(wParam));
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      treePaint(hwnd, *s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      treePaint(hwnd, *s, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_GETDLGCODE: return kTreeDlgcWantArrows | kTreeDlgcWantChars;
    case WM_SETFOCUS:
      s->focused = true;
      treeInvalidate(hwnd, *s);
      treeNotifySimple(hwnd, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      treeInvalidate(hwnd, *s);
      treeNotifySimple(hwnd, NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: treeInvalidate(hwnd, *s); return 0;
    case WM_KEYDOWN:
      if (treeKeyDown(hwnd, *s, UINT(wParam))) return 0;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR: treeTypeAhead(hwnd, *s, WCHAR(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: treeMouseDown(hwnd, *s, msg, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
      if (treeStyle(hwnd) & TVS_TRACKSELECT) {
        // Hot tracking: the item under the pointer is drawn in the hot colour.
        UINT flags = 0;
        TREEITEM* item = treeHitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags);
        if (!(flags & TVHT_ONITEM)) item = nullptr;
        if (item != s->hot) {
          // One request covers the whole stay: it is made when an item becomes hot and none was
          // before, and WM_MOUSELEAVE then clears the hot item.
          if (!s->hot) {
            TRACKMOUSEEVENT tme;
            tme.cbSize = sizeof(tme);
            tme.dwFlags = TME_LEAVE;
            tme.hwndTrack = hwnd;
            TrackMouseEvent(&tme);
          }
          s->hot = item;
          // Only colours change here, so the scroll bars are left alone.
          treeInvalidate(hwnd, *s, false);
        }
      }
      if (s->tracking && !s->dragStarted && s->downItem && !(treeStyle(hwnd) & TVS_DISABLEDRAGDROP)) {
        const int dx = std::abs(GET_X_LPARAM(lParam) - int(s->down.x));
        const int dy = std::abs(GET_Y_LPARAM(lParam) - int(s->down.y));
        if (dx > GetSystemMetrics(SM_CXDRAG) || dy > GetSystemMetrics(SM_CXDRAG)) {
          s->dragStarted = true;
          s->editOnUp = false;
          // The press is over and the capture let go before TVN_BEGINDRAGW, so the parent can take
          // the mouse for its own drag. The point it gets is where the button went down.
          s->tracking = false;
          if (GetCapture() == hwnd) ReleaseCapture();
          treeNotifyItems(hwnd, TVN_BEGINDRAGW, 0, nullptr, s->downItem, s->down);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        treeNotifySimple(hwnd, NM_CLICK);
        // Waits out the double-click time, since a second press may still come; treeMouseDown then
        // stops the timer.
        if (s->editOnUp) SetTimer(hwnd, kTreeEditTimer, GetDoubleClickTime(), nullptr);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kTreeEditTimer) {
        // A window timer repeats until it is killed, and the edit needs one tick only.
        KillTimer(hwnd, kTreeEditTimer);
        if (s->editOnUp && s->caret) treeBeginEdit(hwnd, *s, s->caret);
        s->editOnUp = false;
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    // When the capture goes elsewhere the press is forgotten, and neither a click nor a drag
    // follows from it.
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case WM_MOUSELEAVE:
      if (s->hot) {
        s->hot = nullptr;
        treeInvalidate(hwnd, *s, false);
      }
      return 0;
    case WM_VSCROLL: {
      treeRebuildRows(*s);
      // The message carries only 16 bits: position 70000 arrives as 70000 - 65536 = 4464. The low
      // bits of the bar's own position are compared with it, and the full value is used when they
      // agree.
      int thumb = int(SHORT(HIWORD(wParam)));
      const WORD code = LOWORD(wParam);
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        // The full position beyond 16 bits, when the bar holds the one asked for.
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS | SIF_POS;
        if (GetScrollInfo(hwnd, SB_VERT, &si)) {
          if (code == SB_THUMBTRACK && (si.nTrackPos & 0xFFFF) == (thumb & 0xFFFF))
            thumb = si.nTrackPos;
          else if ((si.nPos & 0xFFFF) == (thumb & 0xFFFF))
            thumb = si.nPos;
        }
      }
      treeSetTop(hwnd, *s, ScrollRequestPos(code, s->top, thumb, 1, treePageRows(hwnd, *s), treeMaxTop(hwnd, *s)));
      // treeSetTop does nothing when the top row stays the same, so the bar is set here in any
      // case and its thumb agrees with the row shown.
      treeSyncScrollBars(hwnd, *s);
      return 0;
    }
    case WM_HSCROLL: {
      const RECT rc = treeClient(hwnd);
      const int maxX = std::max(0, treeContentWidth(hwnd, *s) - int(rc.right));
      // Moves by 8 pixels for a line and by the client area's width for a page, up to the point
      // where the widest row ends at the right edge.
      s->xOffset = ScrollRequestPos(LOWORD(wParam), s->xOffset, int(SHORT(HIWORD(wParam))), 8, int(rc.right), maxX);
      treeInvalidate(hwnd, *s);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Each notch scrolls three rows, and a positive delta goes up: 240 is two notches, so the
      // top falls by 6, and treeSetTop keeps it in range.
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      treeSetTop(hwnd, *s, s->top - notches * 3);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void EnsureTreeViewClass() { EnsureSystemControlClass(WC_TREEVIEWW, &TreeViewWndProc, IDC_ARROW); }

}  // namespace win
