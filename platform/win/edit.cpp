// The native edit. Its state lives in a window property made at WM_NCCREATE
// and freed at WM_NCDESTROY, so wrapping controls that register their own
// class work the same way. Indexes are UTF-16 units and full width.
#include "platform/win/edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace win {

namespace {

using EditString = std::u16string;

// EditWndProc looks the state up under this name for each message. Where nothing is stored yet, or
// no longer, the message goes to DefWindowProcW.
constexpr const WCHAR* kEditStateProp = u"integrador.edit";
constexpr LRESULT kEditDlgcWantArrows = 0x0001;
constexpr LRESULT kEditDlgcHasSetSel = 0x0008;
constexpr LRESULT kEditDlgcWantChars = 0x0080;
// Added for a multi-line edit only, so that a dialog leaves keys such as Enter to the edit instead
// of acting on them.
constexpr LRESULT kEditDlgcWantAllKeys = 0x0004;
// One below the largest int, so a limit and the scroll targets clamped to it in EM_LINESCROLL fit
// an int.
constexpr int kEditNoLimit = 0x7FFFFFFE;

// Widths of the pieces a long line is measured in, by their text, for one
// font: a key changes one piece, so the line is not shaped whole again.
struct EditPieceCache {
  // The handle alone does not identify a font, because a deleted font's handle value can be given
  // to a new one. The LOGFONT is therefore kept and compared as well.
  HFONT font = nullptr;
  gdi::LOGFONTW logFont{};
  // The values are running widths from the piece's own start, one per unit, without a leading 0.
  // editExtents adds the width of what comes before.
  std::unordered_map<EditString, std::vector<int>> pieces;
  EditString lastLine;  // the line measured last and its extents
  std::vector<int> lastExtents;
};

// One per window, owned by the window property. anchor and caret are unit indexes in [0,
// text.size()]; editSetSel and editCommit clamp them, and other code that writes them must keep
// that range.
struct EditState {
  EditString text;
  // The end of the selection that stays put while the caret moves. Either one may be the larger:
  // anchor 7 and caret 3 select [3, 7), and equal values mean no selection.
  int anchor = 0;
  int caret = 0;
  // A single whole-text snapshot with its selection. It counts only while canUndo is true;
  // clearing the flag is enough to drop it.
  EditString undoText;
  int undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  bool modified = false;
  int limit = kEditNoLimit;
  // Zero means the text is shown as it is.
  WCHAR password = 0;
  int marginLeft = 1, marginRight = 1;
  EditString cue;
  bool cueWhileFocused = false;
  // Borrowed from the sender of WM_SETFONT and not deleted here. Null means the stock GUI font.
  HFONT font = nullptr;
  int xOffset = 0;  // pixels scrolled to the left
  int topLine = 0;  // first visible line (multi-line)
  bool focused = false;
  bool tracking = false;
  bool redraw = true;
  // Read once in WM_CREATE, so later changes to the style bits do not alter which bars
  // editSyncScrollBars drives.
  bool wantsVert = false, wantsHorz = false;  // WS_VSCROLL / WS_HSCROLL at creation
  // Guards against re-entry: showing or hiding a bar can change the client size and send WM_SIZE,
  // whose handler ends in editInvalidate and so in editSyncScrollBars again.
  bool syncing = false;
  // Mutable because measuring happens in functions that take the state as const, yet must fill the
  // cache.
  mutable EditPieceCache measured;
};

EditState* editState(HWND hwnd) { return static_cast<EditState*>(GetPropW(hwnd, kEditStateProp)); }
DWORD editStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool editMulti(HWND hwnd) { return (editStyle(hwnd) & ES_MULTILINE) != 0; }

// Upper case wins when both styles are set. Creation, WM_SETTEXT and editReplace run their text
// through here.
EditString editApplyCase(HWND hwnd, const EditString& s) {
  const DWORD style = editStyle(hwnd);
  if (style & ES_UPPERCASE) return rtl::AnsiUpperCase(s);
  if (style & ES_LOWERCASE) return rtl::AnsiLowerCase(s);
  return s;
}

// The send is synchronous: the parent's handler has run, and may have changed this edit through
// messages, by the time this returns. Values worked out before the call can be out of date after
// it.
void editNotify(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(int(GetWindowLongPtrW(hwnd, GWLP_ID)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

// ---- lines

struct EditLine {
  int start, end;  // [start, end) without the break
  bool soft = false;  // ended by wrapping: its end is the next row's start
};

// A wrap point belongs to the row it starts.
int editLineOf(const std::vector<EditLine>& lines, int index) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (index < lines[i].end || (index == lines[i].end && !lines[i].soft)) return int(i);
  return int(lines.size()) - 1;
}

// Whether index i falls between the two units of a surrogate pair: the
// caret, a deletion and a click never stop there.
bool editInsidePair(const EditString& t, int i) {
  // The bounds are tested before the text is read, so callers may pass caret - 1 or caret + 1
  // without checking for -1 or size + 1.
  return i > 0 && i < int(t.size()) && t[size_t(i - 1)] >= 0xD800 && t[size_t(i - 1)] <= 0xDBFF &&
         t[size_t(i)] >= 0xDC00 && t[size_t(i)] <= 0xDFFF;
}

// ---- measuring

struct EditMeasure {
  HWND hwnd;
  HDC dc;
  gdi::HGDIOBJ old;
  // A memory DC: measuring needs only the font, and a window's DC works out
  // the window's visible region first (several times on every key).
  EditMeasure(HWND h, const EditState& s) : hwnd(h), dc(gdi::CreateCompatibleDC(nullptr)) {
    // A null font falls back to the same stock font that editExtents and editPaint use; if they
    // differed, the caret would drift away from the drawn text.
    old = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  }
  // The DC's original object goes back first, so the edit's font is no longer selected anywhere
  // when the DC is deleted and its owner can delete it.
  ~EditMeasure() {
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
  }
  // A copy would delete the same DC twice.
  EditMeasure(const EditMeasure&) = delete;
  EditMeasure& operator=(const EditMeasure&) = delete;
  int Width(const WCHAR* p, int n) const {
    if (n <= 0) return 0;
    gdi::SIZE sz{};
    gdi::GetTextExtentPoint32W(dc, p, n, &sz);
    return sz.cx;
  }
  // The rows are spaced by this height, with no external leading added. Hit testing, painting and
  // the visible row count depend on using the same value.
  int Height() const {
    gdi::TEXTMETRICW tm;
    gdi::GetTextMetricsW(dc, &tm);
    return tm.tmHeight;
  }
};

// A line longer than this is measured and drawn in pieces of about this
// many units, broken after a space where one is near.
constexpr int kEditPiece = 128;
// Past this count editExtents empties the whole map. That costs only measuring again, as the
// entries hold nothing that cannot be recomputed.
constexpr size_t kEditPieceCacheMax = 4096;

// Combining marks, variation selectors and the zero width joiner attach to the character before
// them. A piece that began with one would measure and draw it apart from its base.
bool editIsMark(char16_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// Scripts that join or reorder across a whole run are shaped whole.
bool editNeedsWholeShaping(const char16_t* p, int n) {
  for (int i = 0; i < n; ++i) {
    const char16_t c = p[i];
    // Everything below this value, Latin, Greek and Cyrillic among it, can be cut into pieces, so
    // common text passes with one comparison a unit.
    if (c >= 0x0590) {
      if (c <= 0x1CFF) return true;  // right-to-left, joining and Indic scripts
      if ((c >= 0xA800 && c <= 0xABFF) || (c >= 0xFB1D && c <= 0xFEFF) || c == 0x200C) return true;
    }
  }
  return false;
}

// Where the piece starting at `from` ends (exclusive), within [from, end).
int editPieceEnd(const char16_t* p, int from, int end) {
  if (end - from <= kEditPiece) return end;
  // The search for a space covers the second half of the piece. With from 0, end 300 and a space
  // at index 99, j stops at 100 and the piece is [0, 100), the space included. Cutting at spaces
  // lets pieces fall on the same words again after an edit, so their cached widths are found.
  int cut = from + kEditPiece;
  for (int j = cut; j > from + kEditPiece / 2; --j)
    if (p[j - 1] == u' ') return j;
  while (cut > from + 1 && ((p[cut] >= 0xDC00 && p[cut] <= 0xDFFF) || editIsMark(p[cut]))) --cut;
  // Without a space the cut moves back off a low surrogate or a mark, but no further than from +
  // 1, so a piece has at least one unit and the loop in editPieces ends.
  return cut;
}

// The piece boundaries of p[0, n): one piece when the line is short or must
// be shaped whole.
std::vector<int> editPieces(const char16_t* p, int n) {
  // The list starts with 0 and ends with n. 300 units without a space, pair or mark give 0, 128,
  // 256, 300. An empty line gives 0, 0, an empty piece that the callers skip.
  std::vector<int> cuts{0};
  if (n > kEditPiece && !editNeedsWholeShaping(p, n))
    for (int at = 0; at < n;) cuts.push_back(at = editPieceEnd(p, at, n));
  else
    cuts.push_back(n);
  return cuts;
}

// Every prefix's width of p[0, n) (n + 1 values, the first 0), in the font
// `m` has selected.
const std::vector<int>& editExtents(const EditMeasure& m, const EditState& s, const char16_t* p, int n) {
  // The result is a reference into this cache, and the next editExtents call for the same state
  // overwrites it. A caller that needs the widths beyond that must copy them, as editPaint does.
  EditPieceCache& c = s.measured;
  HFONT font = s.font ? s.font : HFONT(gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  gdi::LOGFONTW lf{};
  gdi::GetObjectW(font, sizeof lf, &lf);
  // Widths from another font are useless, so a changed font drops both the pieces and the last
  // line.
  if (c.font != font || std::memcmp(&c.logFont, &lf, sizeof lf) != 0) {
    c.font = font;
    c.logFont = lf;
    c.pieces.clear();
    c.lastLine.clear();
    c.lastExtents.assign(1, 0);
  } else if (c.lastExtents.size() == size_t(n) + 1 && c.lastLine.size() == size_t(n) &&
             std::equal(p, p + n, c.lastLine.begin())) {
    // Positioning the caret, hit testing and painting ask for the same line again and again; this
    // spares them the piece lookups. The sizes are compared before the units, so the comparison
    // stays within both strings.
    return c.lastExtents;
  }
  // Emptied before the loop, where no iterator into the map is held.
  if (c.pieces.size() > kEditPieceCacheMax) c.pieces.clear();
  std::vector<int>& out = c.lastExtents;
  out.assign(size_t(n) + 1, 0);
  const std::vector<int> cuts = editPieces(p, n);
  int base = 0;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const int a = cuts[k], b = cuts[k + 1];
    if (b <= a) continue;
    EditString key(p + a, p + b);
    auto it = c.pieces.find(key);
    if (it == c.pieces.end()) {
      std::vector<int> ext(size_t(b - a), 0);
      gdi::SIZE sz{};
      int fit = 0;
      gdi::GetTextExtentExPointW(m.dc, p + a, b - a, 0, &fit, ext.data(), &sz);
      it = c.pieces.emplace(std::move(key), std::move(ext)).first;
    }
    // Piece widths become line widths by adding the width of what precedes. If the first 128 units
    // take 640 pixels and the next piece's first unit ends at 5, out[129] is 645. editDrawRun
    // places pieces by the same sums, so drawing and measuring agree at the seams.
    for (int i = a; i < b; ++i) out[size_t(i) + 1] = base + it->second[size_t(i - a)];
    base = out[size_t(b)];
  }
  c.lastLine.assign(p, p + n);
  return out;
}

// Draws p[a, b) of a line whose extents are `ext`, the line's left at `x`,
// piece by piece and only the pieces that reach into [0, right).
void editDrawRun(HDC dc, const char16_t* p, const std::vector<int>& ext, int a, int b, int x, int y, int right) {
  const int n = int(ext.size()) - 1;
  // Cut by the same rule as in editExtents, so a piece starts where its measured left is and was
  // shaped in the same company.
  const std::vector<int> cuts = editPieces(p, n);
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    // The part of this piece that was asked for. For [100, 200) and cuts 0, 128, 256 this draws
    // [100, 128) and then [128, 200).
    const int from = std::max(a, cuts[k]), to = std::min(b, cuts[k + 1]);
    if (from >= to) continue;
    const int left = x + ext[size_t(from)], rightEdge = x + ext[size_t(to)];
    // On a very long line this leaves only the few pieces in view to be drawn.
    if (rightEdge < 0 || left >= right) continue;
    gdi::TextOutW(dc, left, y, p + from, to - from);
  }
}

// What is drawn: the password character stands for every unit.
EditString editShown(const EditState& s) {
  // One character per unit keeps the length equal to the text's, so an index into the text is also
  // an index into what is drawn.
  return s.password ? EditString(s.text.size(), s.password) : s.text;
}

RECT editClient(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

// A multi-line edit without horizontal auto scroll wraps its paragraphs at
// the client width.
bool editWraps(HWND hwnd) { return editMulti(hwnd) && !(editStyle(hwnd) & ES_AUTOHSCROLL); }

bool editIsSpace(WCHAR c) { return c == u' ' || c == u'\t'; }

// Splits [start, end) into rows no wider than `room`, breaking after the last
// space that fits, or inside a word longer than a row.
void editWrapParagraph(const EditMeasure& m, const EditState& s, const EditString& shown, int start, int end,
                       int room, std::vector<EditLine>& out) {
  // Measured once for the paragraph. The width of [row, i) is then the difference of two entries,
  // so no row has to be measured on its own.
  const std::vector<int> extents = editExtents(m, s, shown.data() + start, end - start);
  int row = start;
  while (end - row > 0 && extents[size_t(end - start)] - extents[size_t(row - start)] > room) {
    // Ends at the first unit that does not fit. The loop condition says the rest is wider than the
    // room, so fit stays below end and shown[fit] can be read. At 10 pixels a unit, "hello world"
    // in 70 pixels gives fit 7, inside the second word.
    int fit = row;
    while (fit < end && extents[size_t(fit + 1 - start)] - extents[size_t(row - start)] <= room) ++fit;
    int brk = fit;
    if (editIsSpace(shown[size_t(fit)])) {
      while (brk < end && editIsSpace(shown[size_t(brk)])) ++brk;  // trailing spaces stay on the row
    } else {
      // Back to just after the last space: from 7 to 6 in "hello world", so the row is "hello "
      // and "world" moves down whole. If no space is found, j reaches the row's start and brk
      // stays at fit, which splits the word.
      int j = fit;
      while (j > row && !editIsSpace(shown[size_t(j - 1)])) --j;
      if (j > row) brk = j;
    }
    // In a box narrower than one character fit equals row; without this step the loop would not
    // advance.
    if (brk <= row) brk = row + 1;  // at least one character a row
    if (brk < end && shown[size_t(brk)] >= 0xDC00 && shown[size_t(brk)] <= 0xDFFF) ++brk;  // never half a pair
    // Trailing spaces may have carried the break to the paragraph's end. The rest then stays one
    // row, wider than the room, rather than being followed by an empty row.
    if (brk >= end) break;
    out.push_back({row, brk, true});
    row = brk;
  }
  // Runs for an empty paragraph too, so a blank line still has a row.
  out.push_back({row, end, false});
}

// Worked out anew from the text, the style and the client width on each call, so there is no
// stored layout to keep up to date. The result holds at least one line, and callers index it on
// that basis.
std::vector<EditLine> editLines(HWND hwnd, const EditState& s) {
  std::vector<EditLine> out;
  if (!editMulti(hwnd)) {
    // A single-line edit is one line even if the program set text with breaks in it.
    out.push_back({0, int(s.text.size())});
    return out;
  }
  const bool wrap = editWraps(hwnd);
  std::unique_ptr<EditMeasure> m;
  int room = 0;
  if (wrap) {
    m = std::make_unique<EditMeasure>(hwnd, s);
    // At least one pixel, since a small window or wide margins could otherwise leave zero or less.
    room = std::max(1, int(editClient(hwnd).right) - s.marginLeft - s.marginRight);
  }
  const EditString shown = wrap ? editShown(s) : EditString();
  auto paragraph = [&](int a, int b) {
    if (wrap) editWrapParagraph(*m, s, shown, a, b, room, out);
    else out.push_back({a, b});
  };
  int start = 0;
  const int n = int(s.text.size());
  for (int i = 0; i < n; ++i) {
    if (s.text[size_t(i)] != u'\r' && s.text[size_t(i)] != u'\n') continue;
    paragraph(start, i);
    // A CR LF pair is one break; a lone CR or LF is one as well. "ab\r\n" gives [0, 2) and the
    // empty line [4, 4), where the caret can stand after the last break.
    if (s.text[size_t(i)] == u'\r' && i + 1 < n && s.text[size_t(i + 1)] == u'\n') ++i;
    start = i + 1;
  }
  paragraph(start, n);
  return out;
}

int editLineHeight(HWND hwnd, const EditState& s) {
  EditMeasure m(hwnd, s);
  return std::max(1, m.Height());
}

// Whole rows that fit in the client area (at least one).
int editVisibleRows(HWND hwnd, const EditState& s) {
  // A row cut off at the bottom does not count: 50 pixels at 16 a row are 3 rows.
  return std::max(1, int(editClient(hwnd).bottom) / editLineHeight(hwnd, s));
}

int editMaxTop(HWND hwnd, const EditState& s) {
  // With 10 rows and 4 visible the last top is 6, which shows rows 6 to 9.
  return std::max(0, int(editLines(hwnd, s).size()) - editVisibleRows(hwnd, s));
}

// The widest row with the margins: what the horizontal bar ranges over.
int editTextWidth(HWND hwnd, const EditState& s) {
  const EditString shown = editShown(s);
  EditMeasure m(hwnd, s);
  int widest = 0;
  for (const EditLine& l : editLines(hwnd, s))
    widest = std::max(widest, editExtents(m, s, shown.data() + l.start, l.end - l.start).back());
  return widest + s.marginLeft + s.marginRight;
}

int editMaxX(HWND hwnd, const EditState& s) {
  return std::max(0, editTextWidth(hwnd, s) - int(editClient(hwnd).right));
}

// The window's scroll bars follow the rows and the widest row.
void editSyncScrollBars(HWND hwnd, EditState& s) {
  if (!s.redraw || s.syncing || !editMulti(hwnd)) return;
  s.syncing = true;
  if (s.wantsVert)
    SyncScrollBar(hwnd, SB_VERT, int(editLines(hwnd, s).size()), editVisibleRows(hwnd, s), s.topLine);
  if (s.wantsHorz) SyncScrollBar(hwnd, SB_HORZ, editTextWidth(hwnd, s), int(editClient(hwnd).right), s.xOffset);
  s.syncing = false;
}

// The left of a line's text before scrolling, from the alignment.
int editLineLeft(HWND hwnd, const EditState& s, int lineWidth) {
  const RECT rc = editClient(hwnd);
  const int room = rc.right - s.marginLeft - s.marginRight;
  const DWORD style = editStyle(hwnd);
  // Alignment applies only while there is room to spare. With a client width of 200, margins of 1
  // and a line of 50, the room is 198: right alignment starts at 149, centring at 75. A line too
  // wide starts at the left margin, so that scrolling can reach its beginning.
  if (lineWidth < room) {
    if (style & ES_RIGHT) return rc.right - s.marginRight - lineWidth;
    if (style & ES_CENTER) return s.marginLeft + (room - lineWidth) / 2;
  }
  return s.marginLeft;
}

// The left top of the character at `index`, in client coordinates.
POINT editPosOf(HWND hwnd, const EditState& s, int index) {
  const EditString shown = editShown(s);
  const auto lines = editLines(hwnd, s);
  const int li = editLineOf(lines, index);
  const EditLine& l = lines[size_t(li)];
  EditMeasure m(hwnd, s);
  const std::vector<int>& ext = editExtents(m, s, shown.data() + l.start, l.end - l.start);
  // Aligned left, minus the scroll, plus the width before the index. The clamp covers an index
  // inside a CR LF pair, which lies before its line's start.
  const int x = editLineLeft(hwnd, s, ext.back()) - s.xOffset + ext[size_t(std::clamp(index, l.start, l.end) - l.start)];
  int y = (li - s.topLine) * m.Height();
  // A single line ignores the row arithmetic and sits in the middle of the box.
  if (!editMulti(hwnd)) y = std::max(0, (editClient(hwnd).bottom - m.Height()) / 2);
  return POINT{x, y};
}

// The nearest caret position to a client point.
int editIndexAt(HWND hwnd, const EditState& s, int x, int y, int* lineOut = nullptr) {
  const EditString shown = editShown(s);
  const auto lines = editLines(hwnd, s);
  EditMeasure m(hwnd, s);
  int li = 0;
  if (editMulti(hwnd)) {
    const int h = std::max(1, m.Height());
    // A point above the client means the row before the top one. Plain division would round -5 /
    // 16 to 0, and a drag upwards would not scroll. The clamp keeps points beyond the text on the
    // first or last row.
    li = std::clamp(s.topLine + (y < 0 ? -1 : y / h), 0, int(lines.size()) - 1);
  }
  if (lineOut) *lineOut = li;
  const EditLine& l = lines[size_t(li)];
  // Every prefix's width at once: a long line stays linear.
  const std::vector<int>& extents = editExtents(m, s, shown.data() + l.start, l.end - l.start);
  const int left = editLineLeft(hwnd, s, extents.back()) - s.xOffset;
  // The smallest distance wins, and on a tie the earlier index. For a character from 0 to 10, x =
  // 5 gives the position before it and x = 6 the one after it.
  int best = l.start, bestDistance = 1 << 30;
  for (int i = l.start; i <= l.end; ++i) {
    if (editInsidePair(s.text, i)) continue;
    const int d = std::abs(left + extents[size_t(i - l.start)] - x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void editInvalidate(HWND hwnd, EditState& s) {
  // While redraw is off the bars and the screen stay as they are; WM_SETREDRAW repaints the whole
  // window when it is turned on again.
  if (!s.redraw) return;
  editSyncScrollBars(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void editPlaceCaret(HWND hwnd, const EditState& s);

// Scrolls so the caret shows and puts the system caret there when focused.
void editScrollToCaret(HWND hwnd, EditState& s) {
  const RECT rc = editClient(hwnd);
  // Kept so that the parent hears EN_HSCROLL or EN_VSCROLL only if the view ends up somewhere
  // else.
  const int oldX = s.xOffset, oldTop = s.topLine;
  const bool multi = editMulti(hwnd);
  if (multi) {
    EditMeasure m(hwnd, s);
    const int h = std::max(1, m.Height());
    const auto lines = editLines(hwnd, s);
    const int li = editLineOf(lines, s.caret);
    // The top moves by the least that brings the caret's row into view: with top 0, 4 visible rows
    // and the caret on row 6, the new top is 3 and row 6 is the last shown.
    const int visible = std::max(1, int(rc.bottom) / h);
    if (li < s.topLine) s.topLine = li;
    if (li >= s.topLine + visible) s.topLine = li - visible + 1;
  }
  // Asked for after the top line has settled, and already reduced by xOffset, so the corrections
  // below are relative to the present scroll.
  POINT p = editPosOf(hwnd, s, s.caret);
  if (p.x < s.marginLeft) {
    s.xOffset -= s.marginLeft - p.x;
  } else if (p.x > rc.right - s.marginRight - 1) {
    // The extra pixel leaves room for the caret, which is one pixel wide. With a client width of
    // 100 and a right margin of 1 the last position is 98, so a caret at 130 adds 32 to the
    // scroll.
    s.xOffset += p.x - (rc.right - s.marginRight - 1);
  }
  // A line that became shorter (typed over a selection, say) shows from
  // as far left as it can: no room is left empty at its end.
  if (!multi) s.xOffset = std::min(s.xOffset, editMaxX(hwnd, s));
  // Wrapped text has no horizontal scroll, even where trailing spaces reach past the edge.
  if (s.xOffset < 0 || editWraps(hwnd)) s.xOffset = 0;
  if (s.xOffset != oldX) editNotify(hwnd, EN_HSCROLL);
  if (s.topLine != oldTop) editNotify(hwnd, EN_VSCROLL);
  if (s.xOffset != oldX || s.topLine != oldTop) editInvalidate(hwnd, s);
  editPlaceCaret(hwnd, s);
}

void editPlaceCaret(HWND hwnd, const EditState& s) {
  // Windows keep one system caret per message queue; moving it without the focus would move
  // another control's caret.
  if (!s.focused) return;
  const POINT p = editPosOf(hwnd, s, s.caret);
  SetCaretPos(p.x, p.y);
}

// Scrolling by request moves the view, not the caret.
bool editSetTop(HWND hwnd, EditState& s, int top) {
  // Clamped before the comparison, so a request past either end that changes nothing sends no
  // notification and repaints nothing.
  top = std::clamp(top, 0, editMaxTop(hwnd, s));
  if (top == s.topLine) return false;
  s.topLine = top;
  editInvalidate(hwnd, s);
  editPlaceCaret(hwnd, s);
  editNotify(hwnd, EN_VSCROLL);
  return true;
}

bool editSetX(HWND hwnd, EditState& s, int x) {
  // Same order as editSetTop: clamp, compare, store, repaint, move the caret, then notify once the
  // new offset is in place.
  x = std::clamp(x, 0, editMaxX(hwnd, s));
  if (x == s.xOffset) return false;
  s.xOffset = x;
  editInvalidate(hwnd, s);
  editPlaceCaret(hwnd, s);
  editNotify(hwnd, EN_HSCROLL);
  return true;
}

int editAveCharWidth(HWND hwnd, const EditState& s) {
  EditMeasure m(hwnd, s);
  gdi::TEXTMETRICW tm;
  gdi::GetTextMetricsW(m.dc, &tm);
  // The unit of horizontal scrolling; at least 1 so that a step moves.
  return std::max<int>(1, tm.tmAveCharWidth);
}

// ---- changing the text

void editSetSel(HWND hwnd, EditState& s, int anchor, int caret) {
  const int n = int(s.text.size());
  // Values out of range are pulled in rather than refused, so callers may pass an end beyond the
  // text.
  s.anchor = std::clamp(anchor, 0, n);
  s.caret = std::clamp(caret, 0, n);
  editScrollToCaret(hwnd, s);
  editInvalidate(hwnd, s);
}

int editSelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
int editSelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

// Text and caret change together; the window's own text follows.
void editCommit(HWND hwnd, EditState& s, EditString text, int caret, bool byUser) {
  s.text = std::move(text);
  // The selection collapses here. A caller that wants one afterwards sets it itself, as editUndo
  // does.
  s.anchor = s.caret = std::clamp(caret, 0, int(s.text.size()));
  // Straight to the default procedure: sending WM_SETTEXT to the window would come back through
  // EditWndProc, which resets the scroll, the undo and the modified flag.
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
  if (byUser) s.modified = true;
  // EN_UPDATE goes out before the view is brought up to date and EN_CHANGE after it, the order
  // native edits follow.
  editNotify(hwnd, EN_UPDATE);
  editScrollToCaret(hwnd, s);
  editInvalidate(hwnd, s);
  editNotify(hwnd, EN_CHANGE);
}

// Puts `insert` over the selection. `user`: typed or pasted, so read-only,
// the limit and (without auto scroll) the width hold.
bool editReplace(HWND hwnd, EditState& s, EditString insert, bool user, bool undoable) {
  if (user && (editStyle(hwnd) & ES_READONLY)) {
    MessageBeep(0);
    return false;
  }
  // Before the limit and the width are tested, because both must judge the text that will really
  // go in.
  insert = editApplyCase(hwnd, insert);
  const int start = editSelStart(s), length = editSelEnd(s) - start;
  // The selection is about to go, so its units count as free. With a limit of 10, 8 units of text
  // and 3 of them selected, the room is 5, and 7 pasted units are cut to 5. The room can be
  // negative, as WM_SETTEXT is not held to the limit.
  const int room = s.limit - (int(s.text.size()) - length);
  if (int(insert.size()) > room) {
    if (room <= 0) {
      editNotify(hwnd, EN_MAXTEXT);
      MessageBeep(0);
      return false;
    }
    insert.resize(size_t(room));
    // Never half a surrogate pair.
    if (!insert.empty() && insert.back() >= 0xD800 && insert.back() <= 0xDBFF) insert.pop_back();
    editNotify(hwnd, EN_MAXTEXT);
  }
  // Cutting off half a pair can leave nothing to insert. With no selection either, this is no
  // change: the undo stays and the parent is not told.
  if (insert.empty() && length == 0) return false;
  EditString next = s.text.substr(0, size_t(start)) + insert + s.text.substr(size_t(start + length));
  if (user && !editMulti(hwnd) && !(editStyle(hwnd) & ES_AUTOHSCROLL) && !insert.empty()) {
    // Without auto scroll a single line holds what fits.
    EditMeasure m(hwnd, s);
    // A password is measured by its mask, since that is what has to fit.
    const EditString shown = s.password ? EditString(next.size(), s.password) : next;
    const RECT rc = editClient(hwnd);
    if (editExtents(m, s, shown.data(), int(shown.size())).back() > rc.right - s.marginLeft - s.marginRight) {
      editNotify(hwnd, EN_MAXTEXT);
      MessageBeep(0);
      return false;
    }
  }
  if (user && editMulti(hwnd) && !(editStyle(hwnd) & ES_AUTOVSCROLL) && !insert.empty()) {
    // Without vertical auto scroll a memo holds the rows that show.
    EditState probe;
    // The probe takes over the fields that line splitting depends on and wraps the new text before
    // the real state is touched, so a refusal leaves nothing to roll back.
    probe.font = s.font;
    probe.text = next;
    probe.marginLeft = s.marginLeft;
    probe.marginRight = s.marginRight;
    const int rows = int(editLines(hwnd, probe).size());
    // The second test lets the user go on typing within rows that already overflow: with 3 rows
    // visible and 5 in the text, a key that keeps it at 5 passes and one that makes 6 is refused.
    if (rows > editVisibleRows(hwnd, s) && rows > int(editLines(hwnd, s).size())) {
      editNotify(hwnd, EN_MAXTEXT);
      MessageBeep(0);
      return false;
    }
  }
  if (undoable) {
    // Taken before editCommit overwrites the text and the selection.
    s.undoText = s.text;
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
    s.canUndo = true;
  } else {
    // The older snapshot no longer leads up to this text, so undoing to it would also discard the
    // present change.
    s.canUndo = false;
  }
  // The caret lands after the inserted text: 3 units put in at 4 leave it at 7.
  editCommit(hwnd, s, std::move(next), start + int(insert.size()), user);
  return true;
}

bool editUndo(HWND hwnd, EditState& s) {
  if (!s.canUndo) return false;
  // Copied first, because the present text is about to take its place. After the swap the snapshot
  // holds what was just undone, so a second undo brings it back.
  EditString text = s.undoText;
  const int anchor = s.undoAnchor, caret = s.undoCaret;
  s.undoText = s.text;
  s.undoAnchor = s.anchor;
  s.undoCaret = s.caret;
  editCommit(hwnd, s, std::move(text), caret, true);
  // editCommit leaves only a caret; this restores the selection the snapshot was taken with.
  editSetSel(hwnd, s, anchor, caret);
  return true;
}

void editCopy(HWND hwnd, const EditState& s) {
  // A password does not leave the box.
  if (s.password || s.anchor == s.caret) return;
  const EditString text = s.text.substr(size_t(editSelStart(s)), size_t(editSelEnd(s) - editSelStart(s)));
  if (!OpenClipboard(hwnd)) return;
  // Makes this window the clipboard's owner and discards the old contents in other formats, which
  // would no longer match.
  EmptyClipboard();
  // Movable memory, as the clipboard demands, with one unit more for the terminating NUL.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (auto* p = static_cast<char16_t*>(GlobalLock(mem))) {
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(mem);
    // Unlocked before it is handed over. A block the clipboard has accepted belongs to the system,
    // so it must not be freed here.
    SetClipboardData(CF_UNICODETEXT, mem);
  } else if (mem) {
    GlobalFree(mem);
  }
  CloseClipboard();
}

void editPaste(HWND hwnd, EditState& s) {
  if (!OpenClipboard(hwnd)) return;
  EditString text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    auto mem = static_cast<HGLOBAL>(h);
    const size_t units = GlobalSize(mem) / sizeof(char16_t);
    if (auto* p = static_cast<const char16_t*>(GlobalLock(mem))) {
      size_t n = 0;
      while (n < units && p[n] != 0) ++n;  // the block's size bounds the text
      text.assign(p, n);
      GlobalUnlock(mem);
    }
  }
  // Closed before the text goes in: editReplace notifies the parent, whose handler may want the
  // clipboard for itself.
  CloseClipboard();
  if (!editMulti(hwnd)) {
    // One line only in a single-line box.
    const auto lineEnd = text.find_first_of(u"\r\n");
    // "ab\r\ncd" pastes as "ab". Text that begins with a break becomes empty and leaves the
    // selection alone.
    if (lineEnd != EditString::npos) text.resize(lineEnd);
  }
  if (!text.empty()) editReplace(hwnd, s, std::move(text), true, true);
}

// ---- words

int editCharClass(char16_t c) {
  // 0 is blank, 1 is part of a word, 2 is a sign. Units from 0x80 up count as word, so both halves
  // of a surrogate pair fall in one class and a word move does not stop between them.
  if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') return 0;
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
      c >= 0x80)
    return 1;
  return 2;
}

int editWordRight(const EditString& t, int i) {
  const int n = int(t.size());
  if (i >= n) return n;
  // Over the rest of the run, then over the blanks, to the start of the next one: in "foo  bar"
  // index 1 goes to 5. Starting on a blank, only the blanks are passed.
  const int cls = editCharClass(t[size_t(i)]);
  if (cls != 0)
    while (i < n && editCharClass(t[size_t(i)]) == cls) ++i;
  while (i < n && editCharClass(t[size_t(i)]) == 0) ++i;
  return i;
}

int editWordLeft(const EditString& t, int i) {
  while (i > 0 && editCharClass(t[size_t(i - 1)]) == 0) --i;
  // In "foo  bar" index 7 goes to 5, and 5 goes back over the blanks and on to 0. This test keeps
  // the read of t[i - 1] below within the text.
  if (i == 0) return 0;
  const int cls = editCharClass(t[size_t(i - 1)]);
  while (i > 0 && editCharClass(t[size_t(i - 1)]) == cls) --i;
  return i;
}

// ---- keys

void editMove(HWND hwnd, EditState& s, int to, bool extend) {
  // Extending leaves the anchor where it is; otherwise both ends go to the new place and the
  // selection is gone.
  editSetSel(hwnd, s, extend ? s.anchor : to, to);
}

void editKeyDown(HWND hwnd, EditState& s, WPARAM vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const int n = int(s.text.size());
  const bool multi = editMulti(hwnd);
  // Taken before any key acts, so the rows match the text only until a case changes it. The moves
  // below use them first and change the selection last.
  const auto lines = editLines(hwnd, s);
  const int li = editLineOf(lines, s.caret);
  // The password hides its words: word moves go to the ends.
  const bool words = ctrl && !s.password;
  switch (vk) {
    case VK_LEFT: {
      // The first rule that applies wins: word, start of the text, collapse to the selection's
      // start, then a whole CR LF or surrogate pair. In "a\r\nb" the caret at 3 tries 2, finds the
      // LF after a CR and goes to 1.
      int to = s.caret - 1;
      if (words) to = editWordLeft(s.text, s.caret);
      else if (ctrl) to = 0;
      else if (!shift && s.anchor != s.caret) to = editSelStart(s);
      else if (to > 0 && s.text[size_t(to)] == u'\n' && s.text[size_t(to - 1)] == u'\r') --to;
      else if (editInsidePair(s.text, to)) --to;
      editMove(hwnd, s, std::max(0, to), shift);
      break;
    }
    case VK_RIGHT: {
      // The mirror of VK_LEFT: in "a\r\nb" the caret at 1 tries 2 and goes on to 3, past the whole
      // break.
      int to = s.caret + 1;
      if (words) to = editWordRight(s.text, s.caret);
      else if (ctrl) to = n;
      else if (!shift && s.anchor != s.caret) to = editSelEnd(s);
      else if (to < n && s.text[size_t(to - 1)] == u'\r' && s.text[size_t(to)] == u'\n') ++to;
      else if (editInsidePair(s.text, to)) ++to;
      editMove(hwnd, s, std::min(n, to), shift);
      break;
    }
    case VK_HOME: editMove(hwnd, s, (ctrl || !multi) ? 0 : lines[size_t(li)].start, shift); break;
    case VK_END: {
      // A wrapped row's end is the next row's start: stop before it so the caret stays on the row.
      const EditLine& l = lines[size_t(li)];
      int to = l.end;
      // For a soft row [0, 6) the caret goes to 5. A row of one unit has no place before its end
      // other than its start, so it is left at l.end.
      if (l.soft && to - 1 > l.start) {
        --to;
        if (s.text[size_t(to)] >= 0xDC00 && s.text[size_t(to)] <= 0xDFFF && to - 1 > l.start) --to;
      }
      editMove(hwnd, s, (ctrl || !multi) ? n : to, shift);
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      if (!multi) break;
      const int target = li + (vk == VK_UP ? -1 : 1);
      if (target < 0 || target >= int(lines.size())) break;
      const POINT p = editPosOf(hwnd, s, s.caret);
      EditMeasure m(hwnd, s);
      // The goal is a point in the target row at the caret's present x. When the caret is on the
      // top row and moves up, that point has a negative y, which editIndexAt reads as the row
      // above the top.
      editMove(hwnd, s, editIndexAt(hwnd, s, p.x, (target - s.topLine) * m.Height()), shift);
      break;
    }
    case VK_DELETE:
      if (shift) {
        if (!(editStyle(hwnd) & ES_READONLY)) {
          editCopy(hwnd, s);
          // With a password nothing was copied, so the text is not removed either.
          if (!s.password) editReplace(hwnd, s, EditString(), true, true);
        }
      } else {
        if (s.anchor == s.caret) {
          // With no selection the caret is moved over the next character, which makes that
          // character the selection that editReplace removes. At the end of the text the selection
          // stays empty and nothing happens.
          int to = s.caret + 1;
          if (to < n && s.text[size_t(to - 1)] == u'\r' && s.text[size_t(to)] == u'\n') ++to;
          else if (editInsidePair(s.text, to)) ++to;
          s.caret = std::min(n, to);
        }
        editReplace(hwnd, s, EditString(), true, true);
      }
      break;
    case VK_INSERT:
      if (ctrl) editCopy(hwnd, s);
      else if (shift) editPaste(hwnd, s);
      break;
    default: break;
  }
}

void editChar(HWND hwnd, EditState& s, WCHAR c) {
  const bool multi = editMulti(hwnd);
  // Ctrl with a letter arrives as a control code, A being 1 and Z 26; the shortcuts are handled
  // here, not in editKeyDown.
  switch (c) {
    case 1: editSetSel(hwnd, s, 0, int(s.text.size())); return;  // Ctrl+A
    case 3: editCopy(hwnd, s); return;  // Ctrl+C
    case 22: editPaste(hwnd, s); return;  // Ctrl+V
    case 24:  // Ctrl+X
      // editCopy refuses a password, so going on would delete text that is not on the clipboard.
      if (s.password || (editStyle(hwnd) & ES_READONLY)) return;
      editCopy(hwnd, s);
      editReplace(hwnd, s, EditString(), true, true);
      return;
    case 26:  // Ctrl+Z: the user's undo is an edit like any other
      if (editStyle(hwnd) & ES_READONLY) {
        MessageBeep(0);
        return;
      }
      editUndo(hwnd, s);
      return;
    case u'\b':
      if (s.anchor == s.caret && s.caret > 0) {
        // The anchor moves back over one character, which may be two units: a break or a surrogate
        // pair goes as a whole. At the start of the text the selection stays empty and editReplace
        // does nothing.
        int from = s.caret - 1;
        if (from > 0 && s.text[size_t(from)] == u'\n' && s.text[size_t(from - 1)] == u'\r') --from;
        else if (editInsidePair(s.text, from)) --from;
        s.anchor = from;
      }
      editReplace(hwnd, s, EditString(), true, true);
      return;
    case u'\r':
    case u'\n':
      // Either code is stored as CR LF. A single-line edit ignores it without a beep, since a
      // dialog may use the key for its default button.
      if (multi) editReplace(hwnd, s, u"\r\n", true, true);
      return;
    case u'\t':
      if (multi) editReplace(hwnd, s, u"\t", true, true);
      return;
    default:
      if (c < 0x20) return;
      // A character outside the basic plane arrives as two messages, one unit each.
      editReplace(hwnd, s, EditString(1, c), true, true);
  }
}

// ---- painting

void editPaint(HWND hwnd, EditState& s, HDC dc) {
  const RECT client = editClient(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool readOnly = (editStyle(hwnd) & ES_READONLY) != 0;
  HBRUSH back = gdi::GetSysColorBrush(enabled && !readOnly ? gdi::COLOR_WINDOW : gdi::COLOR_BTNFACE);
  // The default colours go into the DC before the parent is asked, so whatever WM_CTLCOLOREDIT
  // sets there stays in force.
  gdi::SetTextColor(dc, gdi::GetSysColor(enabled ? gdi::COLOR_WINDOWTEXT : gdi::COLOR_GRAYTEXT));
  gdi::SetBkColor(dc, gdi::GetSysColor(enabled && !readOnly ? gdi::COLOR_WINDOW : gdi::COLOR_BTNFACE));
  if (HWND parent = GetParent(hwnd)) {
    // The parent may choose the colours (WM_CTLCOLOREDIT), as for any native control.
    if (LRESULT b = SendMessageW(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(hwnd)))
      back = reinterpret_cast<HBRUSH>(b);
  }
  // This is the window's only background, since WM_ERASEBKGND paints nothing.
  gdi::FillRect(dc, &client, back);
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, s.font ? s.font : gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  // Otherwise the second drawing of selected text would cover the highlight with the background
  // colour.
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  if (s.text.empty() && !s.cue.empty() && (!s.focused || s.cueWhileFocused)) {
    const COLORREF old = gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_GRAYTEXT));
    // Asked for its y only; the cue starts at the left margin whatever the alignment.
    const POINT p = editPosOf(hwnd, s, 0);
    gdi::TextOutW(dc, s.marginLeft, p.y, s.cue.c_str(), int(s.cue.size()));
    gdi::SetTextColor(dc, old);
  }
  const EditString shown = editShown(s);
  const auto lines = editLines(hwnd, s);
  const int selStart = editSelStart(s), selEnd = editSelEnd(s);
  const bool showSel = selStart != selEnd && (s.focused || (editStyle(hwnd) & ES_NOHIDESEL));
  EditMeasure m(hwnd, s);
  for (int li = s.topLine; li < int(lines.size()); ++li) {
    const EditLine& l = lines[size_t(li)];
    const POINT p = editPosOf(hwnd, s, l.start);
    if (p.y >= client.bottom) break;
    const char16_t* text = shown.data() + l.start;
    const std::vector<int> ext = editExtents(m, s, text, l.end - l.start);
    editDrawRun(dc, text, ext, 0, l.end - l.start, p.x, p.y, client.right);
    // The selected part of this row, without its break, so an empty line inside a selection shows
    // no highlight.
    const int a = std::max(selStart, l.start), b = std::min(selEnd, l.end);
    if (showSel && a < b) {
      const int ax = p.x + ext[size_t(a - l.start)], bx = p.x + ext[size_t(b - l.start)];
      const RECT sel{ax, p.y, bx, p.y + m.Height()};
      gdi::FillRect(dc, &sel, gdi::GetSysColorBrush(gdi::COLOR_HIGHLIGHT));
      const COLORREF old = gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_HIGHLIGHTTEXT));
      // The whole row is already drawn in the normal colour. The highlight covers the selected
      // part, which is drawn again at the same measured places, so letters do not shift when they
      // are selected.
      editDrawRun(dc, text, ext, a - l.start, b - l.start, p.x, p.y, client.right);
      gdi::SetTextColor(dc, old);
    }
  }
  // The DC can be the sender's own, passed in with WM_PAINT, and must not keep the edit's font
  // selected.
  gdi::SelectObject(dc, oldFont);
}

EditString editParam(LPARAM lParam) {
  return lParam ? EditString(reinterpret_cast<LPCWSTR>(lParam)) : EditString();
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // The property takes over the pointer, and WM_NCDESTROY takes it back. A state already there
    // is kept, because replacing it would leak it.
    if (!editState(hwnd)) SetPropW(hwnd, kEditStateProp, std::make_unique<EditState>().release());
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  EditState* s = editState(hwnd);
  // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE.
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: {
      // The property goes before the default procedure runs, so a message sent meanwhile finds no
      // state; the memory is released on return.
      std::unique_ptr<EditState> owned(s);
      RemovePropW(hwnd, kEditStateProp);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
      // The styles hold from creation: the password, the case of the text.
      if (editStyle(hwnd) & ES_PASSWORD) s->password = u'*';
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      EditString text = cs && cs->lpszName ? EditString(cs->lpszName) : EditString();
      // Set directly rather than through editCommit, so creation sends the parent no EN_UPDATE or
      // EN_CHANGE.
      s->text = editApplyCase(hwnd, text);
      DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
      s->wantsVert = (editStyle(hwnd) & WS_VSCROLL) != 0;
      s->wantsHorz = (editStyle(hwnd) & WS_HSCROLL) != 0;
      editSyncScrollBars(hwnd, *s);
      return 0;
    }
    case WM_SETTEXT: {
      // Set from outside: caret home, nothing to undo, not modified.
      s->canUndo = false;
      s->modified = false;
      s->xOffset = 0;
      s->topLine = 0;
      // The limit holds for the user's typing and pasting, not for the program's text.
      EditString text = editApplyCase(hwnd, editParam(lParam));
      editCommit(hwnd, *s, std::move(text), 0, false);
      return TRUE;
    }
    case WM_GETTEXTLENGTH: return LRESULT(s->text.size());
    case WM_GETTEXT: {
      // At most size - 1 units and a terminating NUL.
      if (wParam == 0 || !lParam) return 0;
      auto* out = reinterpret_cast<WCHAR*>(lParam);
      // A buffer of 5 with "abcdefg" receives "abcd" and the NUL, and the answer is 4.
      const size_t n = std::min(size_t(wParam) - 1, s->text.size());
      std::copy_n(s->text.data(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_SETFONT:
      // The cached widths need no reset here: editExtents notices the other font at the next
      // measurement.
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) editInvalidate(hwnd, *s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
      s->redraw = wParam != 0;
      if (s->redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = kEditDlgcWantChars | kEditDlgcWantArrows | kEditDlgcHasSetSel;
      if (editMulti(hwnd)) code |= kEditDlgcWantAllKeys;
      return code;
    }
    // Claims the background as erased; editPaint fills the whole client area itself, and erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
      editPaint(hwnd, *s, dc);
      if (!wParam) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      // The rows wrap anew and the view may now go further.
      s->topLine = std::min(s->topLine, editMaxTop(hwnd, *s));
      editScrollToCaret(hwnd, *s);
      editInvalidate(hwnd, *s);
      return 0;
    case WM_VSCROLL: {
      if (!editMulti(hwnd)) return 0;
      const int top = ScrollRequestPos(LOWORD(wParam), s->topLine, int(HIWORD(wParam)), 1,
                                       editVisibleRows(hwnd, *s), editMaxTop(hwnd, *s));
      editSetTop(hwnd, *s, top);
      return 0;
    }
    case WM_HSCROLL: {
      if (!editMulti(hwnd)) return 0;
      const int x = ScrollRequestPos(LOWORD(wParam), s->xOffset, int(HIWORD(wParam)), editAveCharWidth(hwnd, *s),
                                     int(editClient(hwnd).right), editMaxX(hwnd, *s));
      editSetX(hwnd, *s, x);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      if (!editMulti(hwnd)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      UINT perNotch = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
      // A notch may be asked to scroll a page.
      const int step = perNotch == UINT(-1) ? editVisibleRows(hwnd, *s) : int(std::min<UINT>(perNotch, 100));
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      // A positive delta means the wheel turned away from the user, so the view goes up: 240 at 3
      // rows a notch lowers the top by 6. editSetTop stops it at the ends.
      editSetTop(hwnd, *s, s->topLine - notches * step);
      return 0;
    }
    case WM_SETFOCUS: {
      // Set first, because editPlaceCaret does nothing without it. The caret must then exist
      // before it is positioned, and is shown only once it is in place.
      s->focused = true;
      EditMeasure m(hwnd, *s);
      CreateCaret(hwnd, nullptr, 1, m.Height());
      editScrollToCaret(hwnd, *s);
      ShowCaret(hwnd);
      editInvalidate(hwnd, *s);
      editNotify(hwnd, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      s->focused = false;
      DestroyCaret();
      editInvalidate(hwnd, *s);
      editNotify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: editKeyDown(hwnd, *s, wParam); return 0;
    case WM_CHAR: editChar(hwnd, *s, WCHAR(wParam)); return 0;
    case WM_LBUTTONDOWN: {
      // Before the hit test: gaining the focus scrolls to the old caret, and the index must be
      // read from the view as it then stands.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const int i = editIndexAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      editMove(hwnd, *s, i, (wParam & MK_SHIFT) != 0);
      s->tracking = true;
      // Keeps the mouse messages coming when a drag leaves the window; the moves outside then
      // scroll the text through editSetSel.
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      // The word (or the run of spaces or signs) under the pointer.
      const int i = editIndexAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      const EditString& t = s->text;
      if (t.empty()) return 0;
      if (s->password) {
        // The password keeps its words to itself: the whole of it.
        editSetSel(hwnd, *s, 0, int(t.size()));
        return 0;
      }
      // A double click after the last character takes that character's run. The empty text was
      // dealt with above, so this is not negative.
      const int at = std::min(i, int(t.size()) - 1);
      const int cls = editCharClass(t[size_t(at)]);
      // Grows both ways over units of the same class. Breaks count as blanks, so the extra tests
      // on LF and CR keep a run of spaces from spilling into the neighbouring lines.
      int a = at, b = at;
      while (a > 0 && editCharClass(t[size_t(a - 1)]) == cls && t[size_t(a - 1)] != u'\n') --a;
      while (b < int(t.size()) && editCharClass(t[size_t(b)]) == cls && t[size_t(b)] != u'\r') ++b;
      editSetSel(hwnd, *s, a, b);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && (wParam & MK_LBUTTON))
        editMove(hwnd, *s, editIndexAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED back to this window.
        s->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    // Another window took the capture, so no button-up may come to end the drag.
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case EM_GETSEL: {
      const DWORD a = DWORD(editSelStart(*s)), b = DWORD(editSelEnd(*s));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // The pointers receive the full indexes; the packed answer has 16 bits for each end and
      // stops at 65535, so 70000 is reported as 65535.
      return MAKELONG(WORD(std::min<DWORD>(a, 0xFFFF)), WORD(std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
      const int n = int(s->text.size());
      const int a = int(LONG_PTR(wParam)), b = int(LONG_PTR(lParam));
      if (a == -1) editSetSel(hwnd, *s, s->caret, s->caret);  // drops the selection
      else editSetSel(hwnd, *s, a, (b < 0 || b > n) ? n : b);
      return 0;
    }
    case EM_SCROLLCARET: editScrollToCaret(hwnd, *s); return TRUE;
    case EM_GETCARETINDEX: return s->caret;
    case EM_SETCARETINDEX: {
      const int i = int(std::clamp<LONG_PTR>(LONG_PTR(wParam), 0, LONG_PTR(s->text.size())));
      editSetSel(hwnd, *s, i, i);
      return 0;
    }
    case EM_SCROLL: {
      // Answers the rows moved in the low word and TRUE in the high word.
      if (!editMulti(hwnd) || wParam > SB_PAGEDOWN) return FALSE;
      const int old = s->topLine;
      editSetTop(hwnd, *s, ScrollRequestPos(WORD(wParam), old, 0, 1, editVisibleRows(hwnd, *s), editMaxTop(hwnd, *s)));
      return MAKELONG(WORD(SHORT(s->topLine - old)), TRUE);
    }
    case EM_LINESCROLL: {
      // wParam: characters to the right; lParam: rows down.
      if (!editMulti(hwnd)) return FALSE;
      // Summed in 64 bits, so that an extreme count cannot overflow before it is clamped.
      const long long rows = LONG_PTR(lParam), chars = LONG_PTR(wParam);
      editSetTop(hwnd, *s, int(std::clamp<long long>(s->topLine + rows, 0, kEditNoLimit)));
      if (chars != 0 && !editWraps(hwnd)) {
        const long long dx = std::clamp<long long>(chars, -kEditNoLimit, kEditNoLimit) * editAveCharWidth(hwnd, *s);
        editSetX(hwnd, *s, int(std::clamp<long long>(s->xOffset + dx, 0, kEditNoLimit)));
      }
      return TRUE;
    }
    case EM_GETLINE: {
      // The buffer's first WORD holds its size in characters; no terminator is added.
      if (!lParam) return 0;
      auto* out = reinterpret_cast<WCHAR*>(lParam);
      // Read before the copy, which overwrites it.
      const size_t room = size_t(*reinterpret_cast<const WORD*>(out));
      const auto lines = editLines(hwnd, *s);
      const int li = editMulti(hwnd) ? int(LONG_PTR(wParam)) : 0;
      if (li < 0 || li >= int(lines.size())) return 0;
      const EditLine& l = lines[size_t(li)];
      const size_t n = std::min(room, size_t(l.end - l.start));
      std::copy_n(s->text.data() + l.start, n, out);
      return LRESULT(n);
    }
    // As a program's edit this passes a read-only style and the fit tests and leaves the modified
    // flag alone. wParam says whether it can be undone.
    case EM_REPLACESEL: editReplace(hwnd, *s, editParam(lParam), false, wParam != 0); return 0;
    case EM_LIMITTEXT:
      // Zero lifts the limit. Text already longer is not cut; it only blocks further insertions.
      s->limit = (wParam == 0 || wParam > WPARAM(kEditNoLimit)) ? kEditNoLimit : int(wParam);
      return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_CANUNDO: return s->canUndo;
    case EM_UNDO:
    case WM_UNDO: return editUndo(hwnd, *s);
    case EM_EMPTYUNDOBUFFER: s->canUndo = false; return 0;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      const DWORD style = editStyle(hwnd);
      SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      editInvalidate(hwnd, *s);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (editMulti(hwnd)) return 0;
      s->password = WCHAR(wParam);
      const DWORD style = editStyle(hwnd);
      SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(wParam ? style | ES_PASSWORD : style & ~ES_PASSWORD));
      // The mask changes the width of the text, so the caret may now lie outside the view.
      editScrollToCaret(hwnd, *s);
      editInvalidate(hwnd, *s);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return s->password;
    case EM_SETMARGINS: {
      // The font-info value stands for both sides and gives margins of 1; otherwise the low word
      // is the left margin and the high word the right. The flags in wParam say which sides
      // change.
      const bool font = LOWORD(lParam) == EC_USEFONTINFO;
      if (wParam & EC_LEFTMARGIN) s->marginLeft = font ? 1 : int(LOWORD(lParam));
      if (wParam & EC_RIGHTMARGIN) s->marginRight = font ? 1 : int(HIWORD(lParam));
      editScrollToCaret(hwnd, *s);
      editInvalidate(hwnd, *s);
      return 0;
    }
    case EM_GETMARGINS: return MAKELONG(WORD(s->marginLeft), WORD(s->marginRight));
    case EM_POSFROMCHAR: {
      // The index just past the last character is allowed, as the caret can stand there.
      if (wParam > WPARAM(s->text.size())) return -1;
      const POINT p = editPosOf(hwnd, *s, int(wParam));
      // Packed as signed 16-bit values, since a character scrolled out of view has negative
      // coordinates.
      return LRESULT(DWORD(MAKELONG(WORD(SHORT(p.x)), WORD(SHORT(p.y)))));
    }
    case EM_CHARFROMPOS: {
      int line = 0;
      const int i = editIndexAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &line);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(i);
      return MAKELONG(WORD(std::min(i, 0xFFFF)), WORD(std::min(line, 0xFFFF)));
    }
    case EM_GETLINECOUNT: return LRESULT(editLines(hwnd, *s).size());
    case EM_GETFIRSTVISIBLELINE: return s->topLine;
    case EM_LINEINDEX: {
      const auto lines = editLines(hwnd, *s);
      // -1 asks for the line with the caret. A line that does not exist answers -1.
      const int li = int(LONG_PTR(wParam)) == -1 ? editLineOf(lines, s->caret) : int(LONG_PTR(wParam));
      return li >= 0 && li < int(lines.size()) ? lines[size_t(li)].start : -1;
    }
    case EM_LINEFROMCHAR: {
      const int i = int(LONG_PTR(wParam)) == -1 ? s->caret : int(LONG_PTR(wParam));
      return editLineOf(editLines(hwnd, *s), std::clamp(i, 0, int(s->text.size())));
    }
    case EM_LINELENGTH: {
      const auto lines = editLines(hwnd, *s);
      // The index is that of a character, not of a line; one outside the text is taken as its
      // nearest end.
      const int i = std::clamp(int(LONG_PTR(wParam)), 0, int(s->text.size()));
      const EditLine& l = lines[size_t(editLineOf(lines, i))];
      return l.end - l.start;
    }
    case EM_SETCUEBANNER:
      s->cue = editParam(lParam);
      s->cueWhileFocused = wParam != 0;
      editInvalidate(hwnd, *s);
      return TRUE;
    case EM_GETCUEBANNER: {
      if (!wParam || lParam <= 0) return FALSE;
      auto* out = reinterpret_cast<WCHAR*>(wParam);
      // The size in lParam includes the NUL, so one unit is held back for it.
      const size_t n = std::min(size_t(lParam) - 1, s->cue.size());
      std::copy_n(s->cue.data(), n, out);
      out[n] = 0;
      return TRUE;
    }
    case WM_CUT:
      if (!s->password && !(editStyle(hwnd) & ES_READONLY)) {
        editCopy(hwnd, *s);
        editReplace(hwnd, *s, EditString(), true, true);
      }
      return 0;
    case WM_COPY: editCopy(hwnd, *s); return 0;
    case WM_PASTE: editPaste(hwnd, *s); return 0;
    case WM_CLEAR:
      // Read-only is left to editReplace, which beeps and refuses.
      if (s->anchor != s->caret) editReplace(hwnd, *s, EditString(), true, true);
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void EnsureEditClass() { EnsureSystemControlClass(u"EDIT", &EditWndProc, IDC_IBEAM); }

}  // namespace win
