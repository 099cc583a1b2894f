// The native list box. Its state lives in a window property made at
// WM_NCCREATE and freed at WM_NCDESTROY; every message reads it from there,
// so wrapping controls that register their own class work the same way.
#include "platform/win/listbox.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/ustring.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/window.h"

namespace win {

namespace {

// Implements the list box window procedure on top of per-window state. ListBoxWndProc sends the
// LB_ messages to listBoxMessage and handles focus, mouse, keyboard, scrolling and painting
// itself. User input mostly ends in listBoxMoveTo, which applies the selection rules of the style,
// scrolls the row into view, repaints and then tells the parent. Painting, hit testing and
// scrolling share the same row, column and page helpers, so a change to one of those must suit all
// three. Visible changes go through listBoxInvalidate, which also brings the scroll bars up to
// date.
constexpr const WCHAR* kListBoxStateProp = u"integrador.listbox";
// Sent back for WM_GETDLGCODE, so that a dialog leaves arrow keys and characters to the list
// instead of using them for navigation.
constexpr LRESULT kListBoxDlgcWantArrows = 0x0001;
constexpr LRESULT kListBoxDlgcWantChars = 0x0080;

// The selected flag counts only in the multiple and extended selection styles; a single selection
// list keeps its choice in ListBoxState::curSel.
struct ListBoxItem {
  rtl::String text;
  LPARAM data = 0;
  bool selected = false;
  // 0 means no height of its own, and listBoxItemHeight then falls back to the common height.
  int height = 0;  // variable owner draw only
};

// In curSel, caret and anchor, -1 means none. Insertion and deletion shift all three, so that they
// stay on the same item.
struct ListBoxState {
  std::vector<ListBoxItem> items;
  int count = 0;  // LBS_NODATA keeps a count only
  int curSel = -1;  // single selection
  // The row that keyboard moves start from and that gets the focus mark; curSel stands in for it
  // while it is -1.
  int caret = -1;
  // The fixed end of a Shift range or a drag; the caret is the moving end.
  int anchor = -1;
  // Index of the first item shown. With several columns, listBoxSetTop rounds it down to the first
  // item of a column.
  int top = 0;
  int itemHeight = 0;  // 0: from the font
  int horzExtent = 0;
  HFONT font = nullptr;
  // While false, listBoxInvalidate neither repaints nor touches the scroll bars.
  bool redraw = true;
  bool focused = false;
  // True from a button press on an item until the button is released or the capture is lost.
  bool tracking = false;
  // A press with Ctrl in an extended selection: every row's selection as the
  // press left it, restored outside the rows the drag then covers.
  std::vector<char> trackBase;
  bool wantsVert = false;  // created with WS_VSCROLL: the bar shows when needed
  bool wantsHorz = false;
  // Set while the scroll bars are being updated, so that a WM_SIZE caused by a bar coming or going
  // does not start a second update inside the first.
  bool syncing = false;
  int xOffset = 0;  // pixels scrolled to the left (horizontal extent)
  int columnWidth = 0;  // LBS_MULTICOLUMN; 0: the client width
  std::vector<int> tabStops;  // dialog units; empty: every 32
};

// Gives null before WM_NCCREATE and once WM_NCDESTROY has removed the property; ListBoxWndProc
// then leaves the message to DefWindowProcW.
ListBoxState* listBoxState(HWND hwnd) {
  return static_cast<ListBoxState*>(GetPropW(hwnd, kListBoxStateProp));
}

// Read from the window at each call and not cached, so the style tests below follow a later style
// change.
DWORD listBoxStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool listBoxMulti(HWND hwnd) { return (listBoxStyle(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool listBoxNoData(HWND hwnd) { return (listBoxStyle(hwnd) & LBS_NODATA) != 0; }
bool listBoxOwnerDraw(HWND hwnd) {
  return (listBoxStyle(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Owner-drawn list boxes without LBS_HASSTRINGS keep item data only.
bool listBoxHasStrings(HWND hwnd) {
  // A list that is not owner-drawn has strings whether or not LBS_HASSTRINGS is set.
  return !listBoxOwnerDraw(hwnd) || (listBoxStyle(hwnd) & LBS_HASSTRINGS) != 0;
}

int listBoxCount(HWND hwnd, const ListBoxState& s) {
  return listBoxNoData(hwnd) ? s.count : int(s.items.size());
}

// Measures with the list's own font, or the default GUI font when none is set. The old font goes
// back before the DC is released, and the result is at least 1, so a row is never without height.
int listBoxFontHeight(HWND hwnd, const ListBoxState& s) {
  HDC dc = GetDC(hwnd);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  gdi::TEXTMETRICW tm;
  gdi::GetTextMetricsW(dc, &tm);
  gdi::SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(1, tm.tmHeight);
}

// An index of -1 asks for the common height. That height is measured on first use and kept in
// s.itemHeight until WM_SETFONT resets it to 0, so callers may ask often without a DC being
// fetched each time.
int listBoxItemHeight(HWND hwnd, ListBoxState& s, int index) {
  if ((listBoxStyle(hwnd) & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < int(s.items.size()) &&
      s.items[size_t(index)].height > 0)
    return s.items[size_t(index)].height;
  if (s.itemHeight <= 0) s.itemHeight = listBoxFontHeight(hwnd, s);
  return s.itemHeight;
}

RECT listBoxClient(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

// Several columns: items run down a column of whole rows, then on into the next.
bool listBoxColumns(HWND hwnd) { return (listBoxStyle(hwnd) & LBS_MULTICOLUMN) != 0; }

int listBoxRows(HWND hwnd, ListBoxState& s) {
  // Whole rows only: a client height of 100 with rows of 18 gives 5. Never less than 1, because
  // callers divide by the result.
  return std::max(1, int(listBoxClient(hwnd).bottom) / std::max(1, listBoxItemHeight(hwnd, s, -1)));
}

int listBoxColumnWidth(HWND hwnd, const ListBoxState& s) {
  // With no width set, one column fills the client area.
  return s.columnWidth > 0 ? s.columnWidth : std::max(1, int(listBoxClient(hwnd).right));
}

int listBoxVisibleColumns(HWND hwnd, const ListBoxState& s) {
  // Only columns that fit whole are counted, though painting also draws a last one that is cut
  // off.
  return std::max(1, int(listBoxClient(hwnd).right) / listBoxColumnWidth(hwnd, s));
}

int listBoxColumnCount(HWND hwnd, ListBoxState& s, int count) {
  const int rows = listBoxRows(hwnd, s);
  // Rounds up, so a partly filled column counts: 11 items in 5 rows give (11 + 4) / 5 = 3 columns.
  return (count + rows - 1) / rows;
}

// Rows that fit whole into the client area from the top item.
int listBoxPageSize(HWND hwnd, ListBoxState& s) {
  // With columns, the page is a full screen of items and does not depend on the top item.
  if (listBoxColumns(hwnd)) return listBoxRows(hwnd, s) * listBoxVisibleColumns(hwnd, s);
  const RECT rc = listBoxClient(hwnd);
  int y = 0, n = 0;
  for (int i = s.top; i < listBoxCount(hwnd, s); ++i) {
    y += listBoxItemHeight(hwnd, s, i);
    // A row cut off at the bottom is not part of the page, so listBoxEnsureVisible will scroll to
    // show it whole.
    if (y > rc.bottom) break;
    ++n;
  }
  // A top row taller than the list is a page of its own; with no rows the
  // page is what rows of the default height would fill.
  if (n == 0 && s.top < listBoxCount(hwnd, s)) return 1;
  return std::max(1, n == 0 ? (rc.bottom - rc.top) / std::max(1, listBoxItemHeight(hwnd, s, -1)) : n);
}

// Finds the highest top index that still leaves no needless blank space under the last row. An
// empty list gives 0.
int listBoxMaxTop(HWND hwnd, ListBoxState& s) {
  const RECT rc = listBoxClient(hwnd);
  const int count = listBoxCount(hwnd, s);
  // Counts in whole columns: 23 items in 5 rows make 5 columns, and with 3 of them visible the top
  // can go to (5 - 3) * 5 = 10.
  if (listBoxColumns(hwnd))
    return std::max(0, listBoxColumnCount(hwnd, s, count) - listBoxVisibleColumns(hwnd, s)) * listBoxRows(hwnd, s);
  // Walks back from the last row, as heights may differ. Ten rows of 20 in a client height of 90:
  // rows 9 to 6 add up to 80, row 5 would make 100, so the answer is 6.
  int y = 0, i = count;
  while (i > 0) {
    y += listBoxItemHeight(hwnd, s, i - 1);
    if (y > rc.bottom - rc.top) break;
    --i;
  }
  // A last row taller than the list still shows from its top.
  return std::max(0, std::min(i, count - 1));
}

// The standard scroll bars follow the items: rows for the vertical bar,
// the horizontal extent for the other. Each shows itself only when there is
// more than one page.
void listBoxSyncScrollBars(HWND hwnd, ListBoxState& s) {
  // Nothing is lost while redraw is off, since WM_SETREDRAW calls listBoxInvalidate when it turns
  // it on again, and that comes back here.
  if (!s.redraw || s.syncing) return;
  s.syncing = true;
  if (listBoxColumns(hwnd)) {
    // Columns scroll sideways, a column at a time.
    const int rows = listBoxRows(hwnd, s);
    // A range of 0 with a page of 1 leaves nothing to scroll, so the vertical bar stays out of
    // sight.
    if (s.wantsVert) SyncScrollBar(hwnd, SB_VERT, 0, 1, 0);
    if (s.wantsHorz)
      SyncScrollBar(hwnd, SB_HORZ, listBoxColumnCount(hwnd, s, listBoxCount(hwnd, s)), listBoxVisibleColumns(hwnd, s),
                    s.top / rows);
    s.syncing = false;
    return;
  }
  if (s.wantsVert) SyncScrollBar(hwnd, SB_VERT, listBoxCount(hwnd, s), listBoxPageSize(hwnd, s), s.top);
  if (s.wantsHorz) {
    // The client area is read after the vertical bar is done, since that bar can take some of the
    // width.
    const RECT rc = listBoxClient(hwnd);
    // The extent may have shrunk or the window grown since the last scroll; without this the text
    // could stay shifted too far left.
    s.xOffset = std::clamp(s.xOffset, 0, std::max(0, s.horzExtent - int(rc.right)));
    SyncScrollBar(hwnd, SB_HORZ, s.horzExtent, int(rc.right), s.xOffset);
  }
  s.syncing = false;
}

// Call this after the state has changed: it works out the scroll bars from the current items, top
// and heights, then asks for the whole client area to be repainted.
void listBoxInvalidate(HWND hwnd, ListBoxState& s) {
  if (!s.redraw) return;
  listBoxSyncScrollBars(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// SendMessageW returns only after the parent has handled the notification, and the parent may
// query the list meanwhile, so callers update selection, caret and focus first.
void listBoxNotify(HWND hwnd, WORD code) {
  if (!(listBoxStyle(hwnd) & LBS_NOTIFY)) return;
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(int(GetWindowLongPtrW(hwnd, GWLP_ID)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

LRESULT listBoxRectOf(HWND hwnd, ListBoxState& s, int index, RECT* out) {
  // Index 0 is accepted even in an empty list and gives the place where a first row would go.
  if (index < 0 || index >= std::max(1, listBoxCount(hwnd, s))) return LB_ERR;
  const RECT rc = listBoxClient(hwnd);
  if (listBoxColumns(hwnd)) {
    const int rows = listBoxRows(hwnd, s), h = listBoxItemHeight(hwnd, s, -1), w = listBoxColumnWidth(hwnd, s);
    const int rel = index - s.top;
    // Division rounds towards zero in C++, so items before the top need their own formula to land
    // in the column to the left. With 5 rows and rel = -1 it gives -((1 + 4) / 5) = -1, and the
    // row becomes -1 + 5 = 4, the last one of that column.
    const int column = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
    const int row = rel - column * rows;
    if (out) *out = RECT{column * w, row * h, (column + 1) * w, (row + 1) * h};
    return 1;
  }
  int y = 0;
  if (!(listBoxStyle(hwnd) & LBS_OWNERDRAWVARIABLE)) {
    // Rows of one height: no need to walk the rows from the top one.
    y = (index - s.top) * listBoxItemHeight(hwnd, s, -1);
  } else if (index >= s.top) {
    for (int i = s.top; i < index; ++i) y += listBoxItemHeight(hwnd, s, i);
  } else {
    // Rows above the top get a negative position, found by taking off the height of each row in
    // between.
    for (int i = index; i < s.top; ++i) y -= listBoxItemHeight(hwnd, s, i);
  }
  if (out) *out = RECT{0, y, rc.right, y + listBoxItemHeight(hwnd, s, index)};
  return 1;
}

// Gives the nearest item and not only an exact hit; -1 comes back only for an empty list. Callers
// that must know whether the point was outside test it themselves, as LB_ITEMFROMPOINT does.
int listBoxItemAt(HWND hwnd, ListBoxState& s, int x, int y) {
  const int count = listBoxCount(hwnd, s);
  if (listBoxColumns(hwnd)) {
    if (count == 0) return -1;
    const int rows = listBoxRows(hwnd, s);
    // With 5 rows of height 20, columns 100 wide and top 10, the point (130, 45) is in column 1,
    // row 2, which is item 10 + 5 + 2 = 17.
    const int column = std::max(0, x) / listBoxColumnWidth(hwnd, s);
    const int row = std::clamp(y / std::max(1, listBoxItemHeight(hwnd, s, -1)), 0, rows - 1);
    return std::min(count - 1, s.top + column * rows + row);
  }
  int top = 0;
  for (int i = s.top; i < count; ++i) {
    const int h = listBoxItemHeight(hwnd, s, i);
    // A negative y passes this test on the first turn, so a point above the list gives the top
    // row.
    if (y < top + h) return i;
    top += h;
  }
  // Below the last row the last item is taken, which lets a drag past the end select up to it.
  return count == 0 ? -1 : count - 1;
}

bool listBoxIsSelected(HWND hwnd, const ListBoxState& s, int i) {
  if (listBoxMulti(hwnd)) return i >= 0 && i < int(s.items.size()) && s.items[size_t(i)].selected;
  return i >= 0 && i == s.curSel;
}

// Callers may pass any number, since it is clamped here. An unchanged top causes no repaint.
void listBoxSetTop(HWND hwnd, ListBoxState& s, int top) {
  top = std::clamp(top, 0, listBoxMaxTop(hwnd, s));
  // Keeps columns whole: with 5 rows, a top of 13 becomes 10.
  if (listBoxColumns(hwnd)) top -= top % listBoxRows(hwnd, s);
  if (top == s.top) return;
  s.top = top;
  listBoxInvalidate(hwnd, s);
}

// Scrolls no further than needed, and not at all when the row is already whole on screen.
void listBoxEnsureVisible(HWND hwnd, ListBoxState& s, int index) {
  if (index < 0) return;
  if (listBoxColumns(hwnd)) {
    const int rows = listBoxRows(hwnd, s), visible = listBoxVisibleColumns(hwnd, s);
    // With 5 rows, 3 visible columns and top 0, item 17 is in column 3, just past the view; the
    // top becomes (3 - 3 + 1) * 5 = 5, which shows columns 1 to 3.
    const int column = index / rows, first = s.top / rows;
    if (column < first) listBoxSetTop(hwnd, s, column * rows);
    else if (column >= first + visible) listBoxSetTop(hwnd, s, (column - visible + 1) * rows);
    return;
  }
  if (index < s.top) {
    listBoxSetTop(hwnd, s, index);
    return;
  }
  if (index < s.top + listBoxPageSize(hwnd, s)) return;
  // The row goes to the bottom: the lowest top under which it shows whole
  // (rows of other heights above it count as they are), or it goes to the
  // top when it is taller than the list.
  const int height = int(listBoxClient(hwnd).bottom);
  // With a height of 100 and rows of 30, index 7 starts at 30, takes in rows 6 and 5 to reach 90,
  // and stops because row 4 would make 120; the top becomes 5.
  int top = index, y = listBoxItemHeight(hwnd, s, index);
  while (top > 0 && y + listBoxItemHeight(hwnd, s, top - 1) <= height) y += listBoxItemHeight(hwnd, s, --top);
  listBoxSetTop(hwnd, s, top);
}

// Asks the parent for the height of one row under LBS_OWNERDRAWVARIABLE. The item must already be
// in the list, because its data goes along with the request.
void listBoxMeasure(HWND hwnd, ListBoxState& s, int index) {
  if (!(listBoxStyle(hwnd) & LBS_OWNERDRAWVARIABLE) || index < 0 || index >= int(s.items.size())) return;
  MEASUREITEMSTRUCT mi;
  mi.CtlType = ODT_LISTBOX;
  mi.CtlID = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
  mi.itemID = UINT(index);
  // Filled in beforehand, so a parent that does not answer leaves the row at the common height.
  mi.itemHeight = UINT(listBoxItemHeight(hwnd, s, -1));
  mi.itemData = ULONG_PTR(s.items[size_t(index)].data);
  mi.hwndItem = hwnd;
  if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  s.items[size_t(index)].height = int(mi.itemHeight);
}

// Returns the index where the item ended up, which a sorted list chooses itself. An index that is
// negative or past the end means append.
LRESULT listBoxInsert(HWND hwnd, ListBoxState& s, int index, LPARAM lParam) {
  ListBoxItem item;
  if (listBoxHasStrings(hwnd)) {
    if (lParam) item.text = reinterpret_cast<const WCHAR*>(lParam);
  } else {
    item.data = lParam;
  }
  const int count = int(s.items.size());
  if (index < 0 || index > count) index = count;
  if ((listBoxStyle(hwnd) & LBS_SORT) && listBoxHasStrings(hwnd)) {
    // upper_bound puts an item after those that compare equal, so equal texts stay in the order
    // they were added. It relies on the items already being in this order.
    index = int(std::upper_bound(s.items.begin(), s.items.end(), item.text,
                                 [](const rtl::String& t, const ListBoxItem& it) {
                                   return rtl::AnsiCompareText(t, it.text) < 0;
                                 }) -
                s.items.begin());
  }
  s.items.insert(s.items.begin() + index, std::move(item));
  // An item at or after the new one has moved down by one: inserting at 3 turns a selection of 3
  // into 4. A value of -1 is below any index and stays.
  if (s.curSel >= index) ++s.curSel;
  if (s.caret >= index) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  // Done after the indexes are shifted, as the parent's handler runs inside this call.
  listBoxMeasure(hwnd, s, index);
  listBoxInvalidate(hwnd, s);
  return index;
}

// Returns the number of items left.
LRESULT listBoxDelete(HWND hwnd, ListBoxState& s, int index) {
  if (index < 0 || index >= int(s.items.size())) return LB_ERR;
  s.items.erase(s.items.begin() + index);
  // Deleting item 2 turns an index of 2 into -1 and 5 into 4, and leaves 1 alone.
  auto shift = [index](int& v) {
    if (v == index) v = -1;
    else if (v > index) --v;
  };
  shift(s.curSel);
  shift(s.caret);
  shift(s.anchor);
  // Fewer items may lower the greatest allowed top.
  s.top = std::clamp(s.top, 0, listBoxMaxTop(hwnd, s));
  listBoxInvalidate(hwnd, s);
  return LRESULT(s.items.size());
}

// Searches from the item following `after`, wraps round at the end and looks at `after` itself
// last. With 5 items and after = 3 the order is 4, 0, 1, 2, 3. An `after` out of range starts at
// item 0.
LRESULT listBoxFind(HWND hwnd, const ListBoxState& s, int after, const WCHAR* text, bool exact) {
  const int count = int(s.items.size());
  if (!text || count == 0) return LB_ERR;
  const rtl::String key(text);
  const int start = (after < -1 || after >= count) ? -1 : after;
  for (int n = 1; n <= count; ++n) {
    const int i = (start + n) % count;
    const rtl::String& t = s.items[size_t(i)].text;
    if (!listBoxHasStrings(hwnd)) {
      // Without strings there is no text to compare, so the pointer value itself is matched
      // against the item data.
      if (s.items[size_t(i)].data == reinterpret_cast<LPARAM>(text)) return i;
      continue;
    }
    // The inexact search matches the start of an item; the size test comes first so that a text
    // shorter than the key cannot match.
    const bool match = exact ? rtl::AnsiSameText(t, key)
                             : t.size() >= key.size() && rtl::AnsiSameText(rtl::StringView(t).substr(0, key.size()), key);
    if (match) return i;
  }
  return LB_ERR;
}

// Takes the ends in either order and trims them to the list, so an empty list is left alone. It
// only sets flags; repainting is up to the caller.
void listBoxSelectRange(ListBoxState& s, int from, int to, bool value) {
  if (from > to) std::swap(from, to);
  from = std::max(0, from);
  to = std::min(int(s.items.size()) - 1, to);
  for (int i = from; i <= to; ++i) s.items[size_t(i)].selected = value;
}

// Moves the caret to `index` as keyboard or mouse input does, with the
// selection rules of the list box's style; notifies a change.
void listBoxMoveTo(HWND hwnd, ListBoxState& s, int index, bool shift, bool ctrl, bool toggle) {
  const int count = listBoxCount(hwnd, s);
  if (count == 0) return;
  // Lets key handling pass a row before the first or past the last, such as -1 for Up on row 0.
  index = std::clamp(index, 0, count - 1);
  const DWORD style = listBoxStyle(hwnd);
  if (style & LBS_EXTENDEDSEL) {
    // The anchor is not moved here, so the next Shift move measures its range from the same row.
    // With Ctrl held as well, rows selected earlier are kept.
    if (shift && s.anchor >= 0) {
      if (!ctrl) listBoxSelectRange(s, 0, count - 1, false);
      listBoxSelectRange(s, s.anchor, index, true);
    } else if (ctrl) {
      // Only a click toggles. A Ctrl+arrow key passes toggle as false and moves caret and anchor
      // without changing the selection.
      if (toggle) s.items[size_t(index)].selected = !s.items[size_t(index)].selected;
      s.anchor = index;
    } else {
      listBoxSelectRange(s, 0, count - 1, false);
      s.items[size_t(index)].selected = true;
      s.anchor = index;
    }
  } else if (style & LBS_MULTIPLESEL) {
    if (toggle) s.items[size_t(index)].selected = !s.items[size_t(index)].selected;
  } else {
    if (s.curSel == index) {
      // Nothing changed: no notification (a click on the current item
      // still says so, as the user chose it).
      s.caret = index;
      listBoxEnsureVisible(hwnd, s, index);
      if (!toggle) return;
    }
    s.curSel = index;
  }
  s.caret = index;
  listBoxEnsureVisible(hwnd, s, index);
  listBoxInvalidate(hwnd, s);
  // Comes last, so that a parent asking for the selection in its handler gets the new one.
  listBoxNotify(hwnd, LBN_SELCHANGE);
}

// Returns whether the key was used; on false the caller passes it to DefWindowProcW.
bool listBoxKeyDown(HWND hwnd, ListBoxState& s, UINT vk) {
  const int count = listBoxCount(hwnd, s);
  const int cur = s.caret >= 0 ? s.caret : (s.curSel >= 0 ? s.curSel : -1);
  const int page = listBoxPageSize(hwnd, s);
  int target;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
      if (!listBoxColumns(hwnd)) return false;
      // One column sideways is as many items as there are rows: with 5 rows, Right goes from item
      // 7 to 12 and Left to 2.
      target = cur < 0 ? 0 : cur + (vk == VK_LEFT ? -1 : 1) * listBoxRows(hwnd, s);
      // Left in the first column stays put, where the clamp would otherwise jump to item 0.
      if (target < 0) target = cur;
      break;
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    // With no current row, cur is -1 and Down lands on the first item.
    case VK_DOWN: target = cur + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // Moves one row less than a page, so a page of 8 goes up by 7 and one row stays as a point of
    // reference; the step is at least 1.
    case VK_PRIOR: target = cur < 0 ? 0 : cur - (page - 1 > 0 ? page - 1 : 1); break;
    case VK_NEXT: target = cur + (page - 1 > 0 ? page - 1 : 1); break;
    case VK_SPACE:
      if (listBoxStyle(hwnd) & LBS_MULTIPLESEL) {
        if (cur >= 0) listBoxMoveTo(hwnd, s, cur, false, false, true);
        return true;
      }
      return false;
    default: return false;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // In this style the keys move the caret only and send no notification; Space or a click changes
  // the selection.
  if (listBoxStyle(hwnd) & LBS_MULTIPLESEL) {
    s.caret = std::clamp(target, 0, std::max(0, count - 1));
    listBoxEnsureVisible(hwnd, s, s.caret);
    listBoxInvalidate(hwnd, s);
    return true;
  }
  // Ctrl counts only in extended selection. Toggle is false, so a key that stays on the selected
  // row of a single selection list notifies nobody.
  listBoxMoveTo(hwnd, s, target, shift, ctrl && !(listBoxStyle(hwnd) & LBS_EXTENDEDSEL) ? false : ctrl, false);
  return true;
}

void listBoxScroll(HWND hwnd, ListBoxState& s, WORD code, int pos) {
  const int maxTop = listBoxMaxTop(hwnd, s);
  // A line step is one row and a page step is listBoxPageSize.
  listBoxSetTop(hwnd, s, ScrollRequestPos(code, s.top, pos, 1, listBoxPageSize(hwnd, s), maxTop));
}

// Draws the rows from the top item down to the end of the client area, into a DC that may belong
// to BeginPaint, a wrapping control or WM_PRINTCLIENT.
void listBoxPaint(HWND hwnd, ListBoxState& s, HDC dc) {
  const RECT client = listBoxClient(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HWND parent = GetParent(hwnd);
  HBRUSH back = gdi::GetSysColorBrush(gdi::COLOR_WINDOW);
  if (parent) {
    // The parent may choose the colours (WM_CTLCOLORLISTBOX), as for any native control.
    gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_WINDOWTEXT));
    gdi::SetBkColor(dc, gdi::GetSysColor(gdi::COLOR_WINDOW));
    if (LRESULT b = SendMessageW(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(hwnd)))
      back = reinterpret_cast<HBRUSH>(b);
  }
  // Read back only after the parent was asked, so colours it set in the DC apply to the normal
  // rows.
  const COLORREF text = gdi::GetTextColor(dc);
  const COLORREF bk = gdi::GetBkColor(dc);
  // Must be selected before the tab stops are worked out, as they depend on the width of this
  // font.
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  const bool owner = listBoxOwnerDraw(hwnd);
  const int count = listBoxCount(hwnd, s);
  const bool columns = listBoxColumns(hwnd);
  // Cells need not cover the client area, for instance below a last, short column, so all of it is
  // filled first.
  if (columns) gdi::FillRect(dc, &client, back);
  // Tab stops in pixels: dialog units of a quarter of the average character.
  std::vector<int> stops;
  if (listBoxStyle(hwnd) & LBS_USETABSTOPS) {
    gdi::TEXTMETRICW tm;
    gdi::GetTextMetricsW(dc, &tm);
    // The default stop of 32 units with an average character width of 6 becomes 32 * 6 / 4 = 48
    // pixels.
    for (int du : s.tabStops.empty() ? std::vector<int>{32} : s.tabStops) stops.push_back(du * int(tm.tmAveCharWidth) / 4);
  }
  int y = 0;
  for (int i = s.top; i < count && y < client.bottom; ++i) {
    RECT r{0, y, client.right, y + listBoxItemHeight(hwnd, s, i)};
    if (columns) {
      listBoxRectOf(hwnd, s, i, &r);
      // With columns y stays 0, so this test is what ends the loop at the right edge.
      if (r.left >= client.right) break;
    } else {
      y = r.bottom;
    }
    const bool selected = listBoxIsSelected(hwnd, s, i);
    const bool focus = s.focused && i == (s.caret >= 0 ? s.caret : s.curSel);
    if (owner) {
      gdi::FillRect(dc, &r, back);
      DRAWITEMSTRUCT di;
      di.CtlType = ODT_LISTBOX;
      di.CtlID = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
      di.itemID = UINT(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = i < int(s.items.size()) ? ULONG_PTR(s.items[size_t(i)].data) : 0;
      // The parent draws text, selection and focus from itemState. The structure lives on the
      // stack and is valid only during this call.
      if (parent) SendMessageW(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    if (selected) {
      gdi::FillRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_HIGHLIGHT));
      gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_HIGHLIGHTTEXT));
    } else {
      gdi::FillRect(dc, &r, back);
      gdi::SetTextColor(dc, enabled ? text : gdi::GetSysColor(gdi::COLOR_GRAYTEXT));
    }
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    const rtl::String& t = s.items[size_t(i)].text;
    if (!stops.empty()) {
      const int saved = gdi::SaveDC(dc);
      // The tabbed text call takes no clipping rectangle, so the DC is clipped to the row and
      // restored afterwards.
      gdi::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
      const int x = r.left + 2 - s.xOffset;
      // Passing x as the tab origin as well makes the stops scroll sideways together with the
      // text.
      gdi::TabbedTextOutW(dc, x, r.top, t.c_str(), int(t.size()), int(stops.size()), stops.data(), x);
      gdi::RestoreDC(dc, saved);
    } else {
      gdi::ExtTextOutW(dc, r.left + 2 - s.xOffset, r.top, gdi::ETO_CLIPPED, &r, t.c_str(), UINT(t.size()), nullptr);
    }
    if (focus) gdi::DrawFocusRect(dc, &r);
  }
  RECT rest{0, y, client.right, client.bottom};
  // WM_ERASEBKGND does nothing here, so the space under the last row has to be filled by hand.
  if (!columns && rest.top < rest.bottom) gdi::FillRect(dc, &rest, back);
  gdi::SelectObject(dc, oldFont);
  // Rows may have changed the text colour, so the colours in force before the first row are put
  // back.
  gdi::SetTextColor(dc, text);
  gdi::SetBkColor(dc, bk);
}

// Answers the LB_ messages. Changes made here do not notify the parent, which hears only of user
// input and focus.
LRESULT listBoxMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int count = listBoxCount(hwnd, s);
  switch (msg) {
    case LB_ADDSTRING: return listBoxInsert(hwnd, s, -1, lParam);
    case LB_INSERTSTRING: return listBoxInsert(hwnd, s, int(wParam), lParam);
    case LB_DELETESTRING: return listBoxDelete(hwnd, s, int(wParam));
    case LB_RESETCONTENT:
      s.items.clear();
      s.count = 0;
      s.curSel = s.caret = s.anchor = -1;
      s.top = 0;
      listBoxInvalidate(hwnd, s);
      return 0;
    case LB_SETCOUNT:
      if (!listBoxNoData(hwnd)) return LB_ERR;
      s.count = std::max(0, int(wParam));
      // Blank items are made as well, because selection flags and text are read from items by row.
      // This also clears every selection flag.
      s.items.assign(size_t(s.count), ListBoxItem{});
      if (s.curSel >= s.count) s.curSel = -1;
      if (s.caret >= s.count) s.caret = -1;
      if (s.anchor >= s.count) s.anchor = -1;
      s.top = std::clamp(s.top, 0, listBoxMaxTop(hwnd, s));
      listBoxInvalidate(hwnd, s);
      return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
      if (int(wParam) < 0 || int(wParam) >= int(s.items.size())) return LB_ERR;
      const ListBoxItem& it = s.items[size_t(wParam)];
      if (!listBoxHasStrings(hwnd)) {
        // Without strings the caller's buffer receives the item data, and the result is its size
        // in bytes.
        if (lParam) *reinterpret_cast<LPARAM*>(lParam) = it.data;
        return sizeof(LPARAM);
      }
      if (lParam) {
        auto* out = reinterpret_cast<WCHAR*>(lParam);
        std::copy(it.text.begin(), it.text.end(), out);
        // The buffer needs room for one character more than LB_GETTEXTLEN reports, for this
        // terminator.
        out[it.text.size()] = 0;
      }
      return LRESULT(it.text.size());
    }
    case LB_GETTEXTLEN:
      if (int(wParam) < 0 || int(wParam) >= int(s.items.size())) return LB_ERR;
      return listBoxHasStrings(hwnd) ? LRESULT(s.items[size_t(wParam)].text.size()) : sizeof(LPARAM);
    case LB_GETITEMDATA:
      if (int(wParam) < 0 || int(wParam) >= int(s.items.size())) return LB_ERR;
      return s.items[size_t(wParam)].data;
    case LB_SETITEMDATA:
      if (int(wParam) < 0 || int(wParam) >= int(s.items.size())) return LB_ERR;
      s.items[size_t(wParam)].data = lParam;
      return 0;
    case LB_SETCURSEL:
      if (listBoxMulti(hwnd)) return LB_ERR;
      // An index out of range clears the selection in any case; -1 is the regular way to do so and
      // returns 0, others return LB_ERR.
      if (int(wParam) < 0 || int(wParam) >= count) {
        s.curSel = -1;
        listBoxInvalidate(hwnd, s);
        return int(wParam) == -1 ? 0 : LB_ERR;
      }
      s.curSel = s.caret = int(wParam);
      listBoxEnsureVisible(hwnd, s, s.curSel);
      listBoxInvalidate(hwnd, s);
      return s.curSel;
    case LB_GETCURSEL:
      // Several rows may be selected at once, so the caret row is given in place of a single
      // selection.
      if (listBoxMulti(hwnd)) return s.caret;
      return s.curSel;
    case LB_SETSEL: {
      if (!listBoxMulti(hwnd)) return LB_ERR;
      const int i = int(LPARAM(lParam));
      // Here -1 means every row, and the caret stays where it is.
      if (i == -1) listBoxSelectRange(s, 0, count - 1, wParam != 0);
      else if (i < 0 || i >= count) return LB_ERR;
      else {
        s.items[size_t(i)].selected = wParam != 0;
        s.caret = i;
      }
      listBoxInvalidate(hwnd, s);
      return 0;
    }
    case LB_GETSEL:
      if (int(wParam) < 0 || int(wParam) >= count) return LB_ERR;
      return listBoxIsSelected(hwnd, s, int(wParam)) ? 1 : 0;
    case LB_SELITEMRANGE:
      if (!listBoxMulti(hwnd)) return LB_ERR;
      // Both ends are packed into lParam as 16-bit words, so this message reaches rows up to
      // 65535.
      listBoxSelectRange(s, LOWORD(DWORD_PTR(lParam)), HIWORD(DWORD_PTR(lParam)), wParam != 0);
      listBoxInvalidate(hwnd, s);
      return 0;
    case LB_GETSELCOUNT: {
      if (!listBoxMulti(hwnd)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const ListBoxItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!listBoxMulti(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // wParam is the room in the caller's array, and copying stops when it is full.
      for (int i = 0; i < count && n < int(wParam); ++i)
        if (s.items[size_t(i)].selected) out[n++] = i;
      return n;
    }
    case LB_SETANCHORINDEX: s.anchor = int(wParam); return 0;
    case LB_GETANCHORINDEX: return s.anchor;
    case LB_SETCARETINDEX:
      if (int(wParam) < 0 || int(wParam) >= count) return LB_ERR;
      s.caret = int(wParam);
      listBoxEnsureVisible(hwnd, s, s.caret);
      listBoxInvalidate(hwnd, s);
      return 0;
    // Falls back to the selected row and then to 0, so the caller does not see -1.
    case LB_GETCARETINDEX: return s.caret >= 0 ? s.caret : (s.curSel >= 0 ? s.curSel : 0);
    case LB_SETTOPINDEX:
      if (int(wParam) < 0 || (count > 0 && int(wParam) >= count)) return LB_ERR;
      listBoxSetTop(hwnd, s, int(wParam));
      return 0;
    case LB_GETTOPINDEX: return s.top;
    case LB_SETITEMHEIGHT: {
      const int h = int(LOWORD(DWORD_PTR(lParam)));
      if (h <= 0 || h > 255) return LB_ERR;
      // A single row gets its own height only under LBS_OWNERDRAWVARIABLE; otherwise the common
      // height changes for all rows.
      if ((listBoxStyle(hwnd) & LBS_OWNERDRAWVARIABLE) && int(wParam) >= 0 && int(wParam) < int(s.items.size()))
        s.items[size_t(wParam)].height = h;
      else
        s.itemHeight = h;
      listBoxInvalidate(hwnd, s);
      return 0;
    }
    case LB_GETITEMHEIGHT: return listBoxItemHeight(hwnd, s, int(wParam));
    case LB_GETITEMRECT: return listBoxRectOf(hwnd, s, int(wParam), reinterpret_cast<RECT*>(lParam));
    case LB_ITEMFROMPOINT: {
      const int y = GET_Y_LPARAM(lParam);
      const RECT rc = listBoxClient(hwnd);
      const int i = listBoxItemAt(hwnd, s, GET_X_LPARAM(lParam), y);
      const bool outside = y < 0 || y >= rc.bottom || i < 0;
      // The low word is the nearest item, the high word 1 when y is outside the client area. With
      // 3 rows of 20 in a height of 100, y = 120 gives item 2 and 1.
      return MAKELONG(WORD(std::max(0, i)), WORD(outside ? 1 : 0));
    }
    case LB_SETCOLUMNWIDTH:
      s.columnWidth = std::max(0, int(wParam));
      listBoxInvalidate(hwnd, s);
      return 0;
    case LB_SETTABSTOPS: {
      const int n = int(wParam);
      if (n < 0 || (n > 0 && !lParam)) return 0;
      const int* stops = reinterpret_cast<const int*>(lParam);
      // An empty list of stops brings back the default spacing.
      s.tabStops.assign(stops, stops + n);
      listBoxInvalidate(hwnd, s);
      return 1;
    }
    case LB_SETHORIZONTALEXTENT:
      s.horzExtent = std::max(0, int(wParam));
      listBoxInvalidate(hwnd, s);
      return 0;
    case LB_GETHORIZONTALEXTENT: return s.horzExtent;
    case LB_FINDSTRING: return listBoxFind(hwnd, s, int(wParam), reinterpret_cast<const WCHAR*>(lParam), false);
    case LB_FINDSTRINGEXACT: return listBoxFind(hwnd, s, int(wParam), reinterpret_cast<const WCHAR*>(lParam), true);
    case LB_SELECTSTRING: {
      const LRESULT i = listBoxFind(hwnd, s, int(wParam), reinterpret_cast<const WCHAR*>(lParam), false);
      if (i == LB_ERR || listBoxMulti(hwnd)) return LB_ERR;
      s.curSel = s.caret = int(i);
      listBoxEnsureVisible(hwnd, s, s.curSel);
      listBoxInvalidate(hwnd, s);
      return i;
    }
    default: return LB_ERR;
  }
}

}  // namespace

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // A state that is already there is kept. From here on the window property owns the object,
    // until WM_NCDESTROY takes it back.
    if (!listBoxState(hwnd)) SetPropW(hwnd, kListBoxStateProp, std::make_unique<ListBoxState>().release());
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  ListBoxState* s = listBoxState(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // An LB_ message in this range that listBoxMessage does not know returns LB_ERR and does not
  // reach DefWindowProcW.
  if (msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT) return listBoxMessage(hwnd, *s, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: {
      // The property is removed before the state is freed on return, so a message arriving during
      // DefWindowProcW finds no state.
      std::unique_ptr<ListBoxState> owned(s);
      RemovePropW(hwnd, kListBoxStateProp);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
      if (listBoxStyle(hwnd) & LBS_NOREDRAW) s->redraw = false;
      // Both flags must be set before the first sync, which passes over a bar whose flag is false.
      s->wantsVert = (listBoxStyle(hwnd) & WS_VSCROLL) != 0;
      s->wantsHorz = (listBoxStyle(hwnd) & WS_HSCROLL) != 0;
      listBoxSyncScrollBars(hwnd, *s);
      if (listBoxStyle(hwnd) & LBS_OWNERDRAWFIXED) {
        // A fixed owner-drawn list box asks its parent once for the height.
        MEASUREITEMSTRUCT mi;
        mi.CtlType = ODT_LISTBOX;
        mi.CtlID = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
        // Starts from the font height, which stays in force if there is no parent or it does not
        // answer.
        mi.itemHeight = UINT(listBoxItemHeight(hwnd, *s, -1));
        mi.hwndItem = hwnd;
        if (HWND parent = GetParent(hwnd))
          SendMessageW(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        if (mi.itemHeight > 0) s->itemHeight = int(mi.itemHeight);
      }
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // 0 makes the next use measure the new font. Owner-drawn lists keep the height their parent
      // gave.
      if (!listBoxOwnerDraw(hwnd)) s->itemHeight = 0;
      if (LOWORD(DWORD_PTR(lParam))) listBoxInvalidate(hwnd, *s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
      // Set before the call below, which repaints and updates the bars when redraw is turned on
      // and does nothing when it is turned off.
      s->redraw = wParam != 0;
      listBoxInvalidate(hwnd, *s);
      return 0;
    case WM_SIZE:
      // A taller window holds more rows, so the old top could leave blank space under the last
      // one.
      s->top = std::clamp(s->top, 0, listBoxMaxTop(hwnd, *s));
      listBoxInvalidate(hwnd, *s);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills every pixel
    case WM_PAINT: {
      if (wParam) {  // a wrapping control's paint cycle hands its DC
        listBoxPaint(hwnd, *s, reinterpret_cast<HDC>(wParam));
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      listBoxPaint(hwnd, *s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      listBoxPaint(hwnd, *s, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_GETDLGCODE: return kListBoxDlgcWantArrows | kListBoxDlgcWantChars;
    case WM_SETFOCUS:
      s->focused = true;
      listBoxInvalidate(hwnd, *s);
      listBoxNotify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      listBoxInvalidate(hwnd, *s);
      listBoxNotify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      if (listBoxKeyDown(hwnd, *s, UINT(wParam))) return 0;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const int i = listBoxItemAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // A click in an empty list takes the focus but starts no tracking.
      if (i < 0) return 0;
      if (msg == WM_LBUTTONDBLCLK) {
        // The first press of the double click has already selected the row, so only the
        // notification is left.
        listBoxNotify(hwnd, LBN_DBLCLK);
        return 0;
      }
      const bool shift = (wParam & MK_SHIFT) != 0;
      const bool ctrl = (wParam & MK_CONTROL) != 0;
      listBoxMoveTo(hwnd, *s, i, shift, ctrl, true);
      // The copy is made after listBoxMoveTo, so it includes the row this press has just toggled.
      s->trackBase.clear();
      if (ctrl && (listBoxStyle(hwnd) & LBS_EXTENDEDSEL))
        for (const ListBoxItem& item : s->items) s->trackBase.push_back(item.selected ? 1 : 0);
      s->tracking = true;
      // Capture brings in moves and the button release even when the pointer has left the window.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && !(listBoxStyle(hwnd) & LBS_MULTIPLESEL)) {
        const int i = listBoxItemAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const int cur = s->caret >= 0 ? s->caret : s->curSel;
        // Moves within the current row end here, so the parent is notified once per row change and
        // not for every mouse move.
        if (i < 0 || i == cur) return 0;
        // The sizes differ when the press was made without Ctrl, or when items were added or
        // removed during the drag; the saved flags are then not used.
        if (s->trackBase.size() == s->items.size() && s->anchor >= 0 && s->anchor < int(s->items.size())) {
          // Dragged on from a press with Ctrl: the rows from the anchor to the
          // pointer take the anchor row's state, the others keep theirs.
          for (size_t k = 0; k < s->items.size(); ++k) s->items[k].selected = s->trackBase[k] != 0;
          // Starting from the saved flags each time lets a drag shrink: from anchor 2 to row 5 and
          // back to 3, rows 4 and 5 return to what they were.
          listBoxSelectRange(*s, s->anchor, i, s->trackBase[size_t(s->anchor)] != 0);
          s->caret = i;
          listBoxEnsureVisible(hwnd, *s, i);
          listBoxInvalidate(hwnd, *s);
          listBoxNotify(hwnd, LBN_SELCHANGE);
          return 0;
        }
        // In extended selection the move counts as one with Shift, so the range grows from the
        // anchor; in a single selection list the selection follows the pointer.
        listBoxMoveTo(hwnd, *s, i, (listBoxStyle(hwnd) & LBS_EXTENDEDSEL) != 0, false, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        s->trackBase.clear();
        // Tracking has ended by now, so a WM_CAPTURECHANGED set off by this release finds nothing
        // to undo. Capture held by another window is left alone.
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the drag ends and the selection stays as it is.
      s->tracking = false;
      s->trackBase.clear();
      return 0;
    case WM_VSCROLL: listBoxScroll(hwnd, *s, LOWORD(wParam), int(SHORT(HIWORD(wParam)))); return 0;
    case WM_HSCROLL: {
      // Codes past SB_BOTTOM, such as the end of scrolling, ask for no movement.
      if (LOWORD(wParam) > SB_BOTTOM) return 0;
      if (listBoxColumns(hwnd)) {
        const int rows = listBoxRows(hwnd, *s);
        const int maxColumn = listBoxMaxTop(hwnd, *s) / rows;
        // Scroll positions here are columns, turned back into items at the end: with 5 rows and
        // top 10, one step right goes from column 2 to 3, which is top 15.
        listBoxSetTop(hwnd, *s,
                      rows * ScrollRequestPos(LOWORD(wParam), s->top / rows, int(SHORT(HIWORD(wParam))), 1,
                                              listBoxVisibleColumns(hwnd, *s), maxColumn));
        return 0;
      }
      const RECT rc = listBoxClient(hwnd);
      const int maxX = std::max(0, s->horzExtent - int(rc.right));
      // Counted in pixels: 8 for a line step and the client width for a page.
      s->xOffset = ScrollRequestPos(LOWORD(wParam), s->xOffset, int(SHORT(HIWORD(wParam))), 8, int(rc.right), maxX);
      listBoxInvalidate(hwnd, *s);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      // A positive delta scrolls up: two notches move the top back 6 rows, or 2 columns when there
      // are columns. listBoxSetTop handles going past either end.
      listBoxSetTop(hwnd, *s, s->top - notches * (listBoxColumns(hwnd) ? listBoxRows(hwnd, *s) : 3));
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void EnsureListBoxClass() { EnsureSystemControlClass(u"LISTBOX", &ListBoxWndProc, IDC_ARROW); }

}  // namespace win
