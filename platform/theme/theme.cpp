/*
 * Answers theme queries and paints themed parts from the built-in catalogue that parts.h declares.
 * Opening a class list yields a handle kept in one mutex-guarded table, and the part calls first
 * turn handle, part and state into a catalogue entry plus a look, then measure or draw from that
 * pair. Handles must therefore be opened before use and closed once each. A separate atomic switch
 * decides whether new handles can be opened; handles already open go on working when it is turned
 * off. Drawing calls put back the device context state they change.
 */
#include "platform/theme/theme.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/theme/parts.h"
#include "platform/win/constants.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace theme {

namespace {

using detail::Cls;
using detail::Look;
using detail::PartDef;

// Deriving from HTHEME__ lets a pointer to this object serve directly as the HTHEME handed to
// callers.
struct Theme : HTHEME__ {
  Cls cls;
};

// Owns each open theme, keyed by its own address. The mutex is not recursive, so nothing here
// calls another locking function, or sends a window message, while holding it.
struct Handles {
  std::mutex lock;
  std::unordered_map<HTHEME, std::unique_ptr<Theme>> open;
};

// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds a constructed table.
Handles& handles() {
  static Handles h;
  return h;
}

// Read without the table's lock. It gates OpenThemeData and the name and status queries, not the
// use of handles that are already open.
std::atomic<bool> enabled{true};

// Looks the handle up by value and never dereferences it, so a closed or foreign handle gives null
// instead of a bad read. The table keeps ownership: the returned pointer lives only until
// CloseThemeData erases that handle.
const Theme* themeOf(HTHEME h) {
  if (!h) return nullptr;
  Handles& hs = handles();
  std::lock_guard<std::mutex> guard(hs.lock);
  auto it = hs.open.find(h);
  return it == hs.open.end() ? nullptr : it->second.get();
}

// Resolves a handle, part and state; the error to answer otherwise.
struct Resolved {
  // Non-null exactly when `error` is S_OK, so callers need to check only `error` before
  // dereferencing it.
  const PartDef* part = nullptr;
  Look look;
  HRESULT error = S_OK;
};

// Checks in a fixed order, which decides the error a caller sees: an unknown handle gives E_HANDLE
// even if the part is wrong too, then an unknown part or an out-of-range state gives E_INVALIDARG.
Resolved resolve(HTHEME h, int part, int state) {
  Resolved r;
  const Theme* t = themeOf(h);
  if (!t) {
    r.error = E_HANDLE;
    return r;
  }
  r.part = detail::findPart(t->cls, part);
  if (!r.part) {
    r.error = E_INVALIDARG;
    return r;
  }
  const auto look = detail::lookOf(*r.part, state);
  if (!look) {
    r.error = E_INVALIDARG;
    // The part was found but its state was not valid; clearing it keeps the rule that a failed
    // result carries no part.
    r.part = nullptr;
    return r;
  }
  r.look = *look;
  return r;
}

// Empty rectangles pass, for example left 5 and right 5; null and inverted ones fail.
bool validRect(const RECT* r) { return r && r->right >= r->left && r->bottom >= r->top; }

// Copies at most max - 1 characters and then terminates: "Light" with max 4 becomes "Lig", and max
// 1 leaves just the terminator. A null buffer or a max of zero or less is skipped, so a caller may
// ask for only some of the names.
void copyName(const char16_t* from, char16_t* to, int max) {
  if (!to || max <= 0) return;
  int i = 0;
  for (; from[i] && i < max - 1; ++i) to[i] = from[i];
  to[i] = 0;
}

// Enumeration callback; returning TRUE keeps the enumeration going to the next window.
BOOL sendThemeChanged(HWND wnd, win::LPARAM) {
  win::SendMessageW(wnd, win::WM_THEMECHANGED, 0, 0);
  return TRUE;
}

// Run for each top-level window. EnumChildWindows also descends into children of children, so no
// recursion is needed here.
BOOL sendToChildren(HWND top, win::LPARAM param) {
  win::EnumChildWindows(top, &sendThemeChanged, param);
  return TRUE;
}

}  // namespace

// --- handles ------------------------------------------------------------------------------------

HTHEME OpenThemeData(HWND, const char16_t* classList) {
  // With themes switched off a null handle comes back, the same answer as for a list with no known
  // class.
  if (!classList || !enabled.load()) return nullptr;
  // Walks the semicolon-separated list from left to right and opens the first name the catalogue
  // knows. In "Foo; Button" the piece "Foo" fails, the blank before "Button" is trimmed, and
  // "Button" is opened.
  const char16_t* p = classList;
  while (*p) {
    const char16_t* end = p;
    while (*end && *end != u';') ++end;
    const char16_t* s = p;
    while (s < end && *s == u' ') ++s;
    const char16_t* e = end;
    while (e > s && e[-1] == u' ') --e;
    // The name is passed as start and length because it is not zero-terminated inside the list.
    auto cls = detail::classByName(s, int(e - s));
    if (!cls) {
      // A sub-class such as "Explorer::Button" that has no look of its own
      // is drawn as its base class.
      for (const char16_t* q = s; q + 1 < e; ++q)
        if (q[0] == u':' && q[1] == u':') cls = detail::classByName(q + 2, int(e - q - 2));
    }
    if (cls) {
      // Each call makes a new object, even for a class that is already open, so two opens give two
      // handles and need two closes.
      auto t = std::make_unique<Theme>();
      t->cls = *cls;
      // Taken before the move below, which leaves `t` empty.
      HTHEME h = t.get();
      Handles& hs = handles();
      std::lock_guard<std::mutex> guard(hs.lock);
      hs.open.emplace(h, std::move(t));
      return h;
    }
    // Steps over the semicolon, or stays on the terminator so that the loop ends. An empty piece,
    // as in ";;", simply fails its lookup.
    p = *end ? end + 1 : end;
  }
  return nullptr;
}

// Erasing the entry destroys the theme object. A second close of the same handle finds nothing to
// erase and answers E_HANDLE.
HRESULT CloseThemeData(HTHEME theme) {
  if (!theme) return E_HANDLE;
  Handles& hs = handles();
  std::lock_guard<std::mutex> guard(hs.lock);
  return hs.open.erase(theme) ? S_OK : E_HANDLE;
}

// An unknown or closed handle gives an empty string, not null.
const char16_t* ThemeClassName(HTHEME theme) {
  const Theme* t = themeOf(theme);
  return t ? detail::className(t->cls) : u"";
}

// Counts handles, not classes: the same class opened twice counts as 2.
int OpenThemeCount() {
  Handles& hs = handles();
  std::lock_guard<std::mutex> guard(hs.lock);
  return int(hs.open.size());
}

// --- the switch ---------------------------------------------------------------------------------

BOOL IsThemeActive() { return enabled.load() ? TRUE : FALSE; }
BOOL IsAppThemed() { return IsThemeActive(); }
bool ThemesEnabled() { return enabled.load(); }

void SetThemesEnabled(bool value) {
  // The exchange stores the new value and returns the old one in a single step, so setting the
  // current value again sends nothing. The value is already stored when the messages go out, so a
  // window that reopens its theme in the handler sees the new setting.
  if (enabled.exchange(value) == value) return;
  // Every window hears it, as after a change of the desktop's theme: the
  // top-level ones (message-only windows included, since theme caches live
  // in hidden windows) and then all their children.
  win::SendMessageW(win::HWND_BROADCAST, win::WM_THEMECHANGED, 0, 0);
  win::EnumWindows(&sendToChildren, 0);
}

HRESULT GetCurrentThemeName(char16_t* fileName, int maxNameChars, char16_t* colorName, int maxColorChars,
                            char16_t* sizeName, int maxSizeChars) {
  // With themes off the buffers are left untouched.
  if (!enabled.load()) return E_FAIL;
  copyName(u"Integrador.theme", fileName, maxNameChars);
  copyName(u"Light", colorName, maxColorChars);
  copyName(u"Normal", sizeName, maxSizeChars);
  return S_OK;
}

// --- drawing ------------------------------------------------------------------------------------

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!dc || !validRect(rect)) return E_INVALIDARG;
  // A part that draws only inside its rectangle needs no clip to it: a
  // group box's frame is four fills, and saving and clipping the context
  // for them costs more than they do where its clip has many rectangles.
  if (!clip && detail::drawsWithinRect(*r.part)) {
    detail::drawPart(dc, *r.part, r.look, *rect);
    return S_OK;
  }
  // A frame drawn in pieces around what it must leave (a group's caption)
  // cuts its sides to each piece instead.
  if (clip && detail::drawPartClipped(dc, *r.part, r.look, *rect, *clip)) return S_OK;
  // The intersections below only narrow the clip the caller already set, and restoring brings that
  // one back. With a rectangle spanning 0 to 100 and a clip spanning 50 to 150, only 50 to 100 can
  // be painted.
  const int saved = gdi::SaveDC(dc);
  if (clip) gdi::IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  // Parts never paint outside their rectangle.
  gdi::IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  detail::drawPart(dc, *r.part, r.look, *rect);
  gdi::RestoreDC(dc, saved);
  return S_OK;
}

// CLR_INVALID as `color` means the part's own text colour for this state; any other value
// overrides it. The rectangle is writable because it goes straight to DrawTextW, which can change
// it when asked to measure.
HRESULT DrawThemeTextColored(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int charCount,
                             DWORD textFlags, RECT* rect, COLORREF color) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!dc || !text || !rect) return E_INVALIDARG;
  if (color == gdi::CLR_INVALID) {
    bool found = false;
    color = detail::colorOf(*r.part, r.look, TMT_TEXTCOLOR, &found);
  }
  const COLORREF oldColor = gdi::SetTextColor(dc, color);
  // Transparent mode keeps the part's background visible between the letters. Mode and colour are
  // both put back afterwards.
  const int oldMode = gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::DrawTextW(dc, text, charCount, rect, textFlags);
  gdi::SetBkMode(dc, oldMode);
  gdi::SetTextColor(dc, oldColor);
  return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int charCount,
                      DWORD textFlags, DWORD textFlags2, const RECT* rect) {
  // Checked before the handle because the rectangle is copied next, so a null one gives
  // E_INVALIDARG even with a bad handle. The copy keeps the caller's const rectangle unchanged
  // whatever DrawTextW does to it.
  if (!rect) return E_INVALIDARG;
  RECT r = *rect;
  // The one bit of the second flags word: grey text.
  constexpr DWORD kGrayed = 0x1;
  // The grey is fixed and ignores part and state; without the bit, CLR_INVALID asks for the part's
  // own colour.
  const COLORREF color = (textFlags2 & kGrayed) ? gdi::RGB(160, 160, 160) : gdi::CLR_INVALID;
  return DrawThemeTextColored(theme, dc, part, state, text, charCount, textFlags, &r, color);
}

// Looks up the handle by itself instead of through resolve(), which would reject a part 0 missing
// from the catalogue and any state out of range. Here the state has no effect.
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                      RECT* contentRect) {
  const Theme* t = themeOf(theme);
  if (!t) return E_HANDLE;
  // Part 0 stands for the class's plain edge; other parts must exist.
  if (part != 0 && !detail::findPart(t->cls, part)) return E_INVALIDARG;
  (void)state;
  if (!dc || !validRect(rect)) return E_INVALIDARG;
  RECT r = *rect;
  // BF_ADJUST makes DrawEdge shrink `r` to the area inside the edge, and that is what
  // `contentRect` receives.
  gdi::DrawEdge(dc, &r, edge, flags | gdi::BF_ADJUST);
  if (contentRect) *contentRect = r;
  return S_OK;
}

// Has the parent paint itself into the child's context, so that the child seems see-through. A
// window without a parent gives S_FALSE and nothing is drawn.
HRESULT DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect) {
  if (!wnd || !dc) return E_INVALIDARG;
  HWND parent = win::GetParent(wnd);
  if (!parent) return S_FALSE;
  gdi::POINT at{0, 0};
  // Finds where the child's client origin lies in the parent, for example (10, 20).
  win::MapWindowPoints(wnd, parent, &at, 1);
  const int saved = gdi::SaveDC(dc);
  // Must come before the origin moves, because `rect` is in the child's coordinates.
  if (rect) gdi::IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  // Shifts the window origin by that offset, so what the parent draws at its own (10, 20) lands on
  // the child's (0, 0).
  gdi::OffsetWindowOrgEx(dc, at.x, at.y, nullptr);
  win::SendMessageW(parent, win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(dc), 0);
  // Erased just now: the parent need not erase again for the print.
  win::SendMessageW(parent, win::WM_PRINTCLIENT, reinterpret_cast<win::WPARAM>(dc),
                    win::PRF_CLIENT | win::PRF_ERASEBKGND);
  gdi::RestoreDC(dc, saved);
  return S_OK;
}

// --- measures and colours -------------------------------------------------------------------

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!size) return E_INVALIDARG;
  switch (kind) {
    case TS_MIN: *size = r.part->minSize; break;
    case TS_TRUE: *size = r.part->trueSize; break;
    case TS_DRAW:
      // What would be drawn into `rect`: stretchable parts fill it, fixed
      // glyphs keep their size.
      if (rect && (r.part->minSize.cx != r.part->trueSize.cx || r.part->minSize.cy != r.part->trueSize.cy))
        *size = SIZE{rect->right - rect->left, rect->bottom - rect->top};
      else
        *size = r.part->trueSize;
      break;
    default: return E_INVALIDARG;
  }
  return S_OK;
}

// Shrinks the bounds by the content margins. With bounds from 0 to 4 and margins of 3 on both
// sides, left becomes 3 and right 1, so right is raised to 3 and the width is 0.
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int state, const RECT* bounds, RECT* content) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!validRect(bounds) || !content) return E_INVALIDARG;
  const MARGINS& m = r.part->content;
  *content = RECT{bounds->left + m.cxLeftWidth, bounds->top + m.cyTopHeight, bounds->right - m.cxRightWidth,
                  bounds->bottom - m.cyBottomHeight};
  // A rectangle too small for the margins collapses instead of turning inside out.
  if (content->right < content->left) content->right = content->left;
  if (content->bottom < content->top) content->bottom = content->top;
  return S_OK;
}

// The reverse of GetThemeBackgroundContentRect: grows the content by the same margins. The two
// undo each other unless the content rectangle had to be collapsed.
HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC, int part, int state, const RECT* content, RECT* extent) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!validRect(content) || !extent) return E_INVALIDARG;
  const MARGINS& m = r.part->content;
  *extent = RECT{content->left - m.cxLeftWidth, content->top - m.cyTopHeight, content->right + m.cxRightWidth,
                 content->bottom + m.cyBottomHeight};
  return S_OK;
}

// The caller owns the returned region and must delete it, as HitTestThemeBackground does. Round
// kinds get the ellipse that fits the rectangle, so its corners lie outside the region.
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC, int part, int state, const RECT* rect, HRGN* region) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!validRect(rect) || !region) return E_INVALIDARG;
  const bool round = r.part->kind == detail::Kind::Radio || r.part->kind == detail::Kind::BackButton ||
                     r.part->kind == detail::Kind::Chevron;
  *region = round ? gdi::CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom)
                  : gdi::CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
  return *region ? S_OK : E_FAIL;
}

HRESULT GetThemeMargins(HTHEME theme, HDC, int part, int state, int propId, const RECT*, MARGINS* margins) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!margins) return E_INVALIDARG;
  switch (propId) {
    case TMT_SIZINGMARGINS: *margins = r.part->sizing; return S_OK;
    case TMT_CONTENTMARGINS: *margins = r.part->content; return S_OK;
    // An unknown property clears the output as well as failing, unlike GetThemeColor, which leaves
    // its output alone.
    default: *margins = MARGINS{}; return E_PROP_NOT_FOUND;
  }
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, COLORREF* color) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!color) return E_INVALIDARG;
  // colorOf reports success through this flag, since its returned colour alone cannot show that a
  // property is missing.
  bool found = false;
  const COLORREF c = detail::colorOf(*r.part, r.look, propId, &found);
  if (!found) return E_PROP_NOT_FOUND;
  *color = c;
  return S_OK;
}

// A handle, part or state that does not resolve counts as opaque.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  const Resolved r = resolve(theme, part, state);
  return r.error == S_OK && r.part->transparent ? TRUE : FALSE;
}

// The state takes part in the test: a known part with a state out of range gives FALSE.
BOOL IsThemePartDefined(HTHEME theme, int part, int state) {
  return resolve(theme, part, state).error == S_OK ? TRUE : FALSE;
}

// --- integers, fonts and the theme's system values ------------------------------------------------

namespace {

// The one face every themed text is set in; captions are bold.
gdi::LOGFONTW themeFont(int weight) {
  gdi::LOGFONTW lf{};
  // A negative height asks for character height instead of cell height: 8 * 96 / 72 is 10.67,
  // rounded to 11.
  lf.lfHeight = -11;  // 8 points at 96 dpi
  lf.lfWeight = weight;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  const char16_t name[] = u"Tahoma";
  // The bound counts the terminator too, so seven elements are copied for the six letters.
  for (std::size_t i = 0; i < sizeof(name) / sizeof(name[0]); ++i) lf.lfFaceName[i] = name[i];
  return lf;
}

// The integer properties a part has; none for a property it lacks.
bool partInt(const PartDef& part, int propId, int* value) {
  // Shared by GetThemeInt and GetThemeMetric. `value` is written only when the result is true.
  switch (propId) {
    case TMT_BORDERSIZE:
      // Parts drawn with a frame have a one-pixel border; glyphs and fills have none.
      switch (part.kind) {
        case detail::Kind::PushButton: case detail::Kind::CheckBox: case detail::Kind::Radio:
        case detail::Kind::GroupBox: case detail::Kind::EditField: case detail::Kind::Frame:
        case detail::Kind::TabPane: case detail::Kind::ProgressBar: case detail::Kind::TipFill:
        case detail::Kind::TabItem: case detail::Kind::ToolButton: case detail::Kind::TrackGroove:
          *value = 1;
          return true;
        default: *value = 0; return true;
      }
    case TMT_PROGRESSCHUNKSIZE:
    case TMT_PROGRESSSPACESIZE:
      if (part.kind != detail::Kind::ProgressChunk) return false;
      // A continuous bar: one-pixel chunks with no gap between them.
      *value = propId == TMT_PROGRESSCHUNKSIZE ? 1 : 0;
      return true;
    // Width and height are the true size, whatever size the part is later drawn at.
    case TMT_WIDTH: *value = part.trueSize.cx; return true;
    case TMT_HEIGHT: *value = part.trueSize.cy; return true;
    default: return false;
  }
}

// Lists the same five properties that partInt() answers. One added only there would be reachable
// through GetThemeInt but still refused by GetThemeMetric.
bool isMetric(int propId) {
  return propId == TMT_BORDERSIZE || propId == TMT_WIDTH || propId == TMT_HEIGHT ||
         propId == TMT_PROGRESSCHUNKSIZE || propId == TMT_PROGRESSSPACESIZE;
}

}  // namespace

HRESULT GetThemeInt(HTHEME theme, int part, int state, int propId, int* value) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!value) return E_INVALIDARG;
  return partInt(*r.part, propId, value) ? S_OK : E_PROP_NOT_FOUND;
}

HRESULT GetThemeMetric(HTHEME theme, HDC, int part, int state, int propId, int* value) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!value) return E_INVALIDARG;
  if (!isMetric(propId)) return E_PROP_NOT_FOUND;
  return partInt(*r.part, propId, value) ? S_OK : E_PROP_NOT_FOUND;
}

// The font depends on the class, not on the state: text styles get weight 700, other parts 400.
// Both accepted property ids give the same font.
HRESULT GetThemeFont(HTHEME theme, HDC, int part, int state, int propId, gdi::LOGFONTW* font) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!font) return E_INVALIDARG;
  if (propId != TMT_FONT && propId != TMT_GLYPHFONT) return E_PROP_NOT_FOUND;
  // Only parts that carry text have a font: headings of the text styles are bold.
  if (r.part->kind == detail::Kind::None && r.part->cls != Cls::TextStyle) return E_PROP_NOT_FOUND;
  *font = themeFont(r.part->cls == Cls::TextStyle ? 700 : 400);
  return S_OK;
}

// Falls back to the classic colour both for a handle that is not open and for an index the theme
// does not define, so a caller gets an answer without a theme.
COLORREF GetThemeSysColor(HTHEME theme, int colorId) {
  if (themeOf(theme)) {
    if (auto c = detail::themeSysColor(colorId)) return *c;
  }
  return gdi::GetSysColor(colorId);
}

int GetThemeSysSize(HTHEME theme, int sizeId) {
  if (!themeOf(theme)) return 0;
  // The scroll bar sizes come from the catalogue's scroll bar part 1, which is read without a null
  // check, so that entry has to stay in the table.
  const PartDef* arrow = detail::findPart(Cls::ScrollBar, 1);
  switch (sizeId) {
    case win::SM_CXBORDER:
    case win::SM_CYBORDER: return 1;
    case win::SM_CXVSCROLL:
    case win::SM_CYVSCROLL: return arrow->trueSize.cx;
    case win::SM_CYHSCROLL:
    case win::SM_CXHSCROLL: return arrow->trueSize.cy;
    case win::SM_CXSIZE:
    case win::SM_CYSIZE: return 22;
    case 52:
    case 53: return 16;  // the small caption buttons (SM_CXSMSIZE, SM_CYSMSIZE)
    case 54: case 55: return 19;  // the menu bar's buttons (SM_CXMENUSIZE, SM_CYMENUSIZE)
    case 92: return 0;            // no padding around window borders (SM_CXPADDEDBORDER)
    default: return 0;
  }
}

HRESULT GetThemeSysFont(HTHEME theme, int fontId, gdi::LOGFONTW* font) {
  // A null handle is accepted and gets the same fonts; only a non-null handle that is not open is
  // an error.
  if (theme && !themeOf(theme)) return E_HANDLE;
  if (!font) return E_INVALIDARG;
  // A range test, so it relies on the font ids from the caption to the icon title being
  // consecutive.
  if (fontId < TMT_CAPTIONFONT || fontId > TMT_ICONTITLEFONT) return E_INVALIDARG;
  *font = themeFont(fontId == TMT_CAPTIONFONT ? 700 : 400);
  return S_OK;
}

BOOL GetThemeSysBool(HTHEME theme, int boolId) {
  if (!themeOf(theme)) return FALSE;
  // Menus are flat: one face colour and a framed highlight, no 3D edges.
  return boolId == TMT_FLATMENUS ? TRUE : FALSE;
}

// Classifies a point in three steps: outside the shape, on a resizing or fixed border the options
// ask for, or else client area. A miss is not an error: it returns S_OK with HTNOWHERE.
HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state, DWORD options, const RECT* rect,
                               HRGN region, gdi::POINT point, gdi::WORD* hitCode) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!validRect(rect) || !hitCode) return E_INVALIDARG;
  *hitCode = gdi::WORD(HTNOWHERE);
  bool inside = false;
  // A region from the caller replaces the part's own shape and stays the caller's; the one made
  // here is deleted after the test.
  if (region) {
    inside = gdi::PtInRegion(region, point.x, point.y) != FALSE;
  } else {
    HRGN own = nullptr;
    if (GetThemeBackgroundRegion(theme, dc, part, state, rect, &own) != S_OK) return E_FAIL;
    inside = gdi::PtInRegion(own, point.x, point.y) != FALSE;
    gdi::DeleteObject(own);
  }
  if (!inside) return S_OK;
  const MARGINS& m = r.part->sizing;
  // The sizing margins set how deep the borders are. With a rectangle from 0 to 100 and side
  // margins of 4, x from 0 to 3 is left and 96 to 99 is right.
  const bool left = point.x < rect->left + m.cxLeftWidth, right = point.x >= rect->right - m.cxRightWidth;
  const bool top = point.y < rect->top + m.cyTopHeight, bottom = point.y >= rect->bottom - m.cyBottomHeight;
  if (options & HTTB_RESIZINGBORDER) {
    // A side counts only when its own option bit is set as well.
    const bool l = left && (options & HTTB_RESIZINGBORDER_LEFT), rr = right && (options & HTTB_RESIZINGBORDER_RIGHT);
    const bool t = top && (options & HTTB_RESIZINGBORDER_TOP), b = bottom && (options & HTTB_RESIZINGBORDER_BOTTOM);
    int code = HTNOWHERE;
    // Corners are tested before sides, since a corner point lies on two sides. If only the left
    // bit is set, a point in the top left corner gives HTLEFT.
    if (t && l) code = HTTOPLEFT;
    else if (t && rr) code = HTTOPRIGHT;
    else if (b && l) code = HTBOTTOMLEFT;
    else if (b && rr) code = HTBOTTOMRIGHT;
    else if (l) code = HTLEFT;
    else if (rr) code = HTRIGHT;
    else if (t) code = HTTOP;
    else if (b) code = HTBOTTOM;
    if (code != HTNOWHERE) {
      *hitCode = gdi::WORD(code);
      return S_OK;
    }
  }
  // Also reached by a border point whose side was not enabled for resizing; without this option
  // such a point ends up as client area.
  if ((options & HTTB_FIXEDBORDER) && (left || right || top || bottom)) {
    *hitCode = gdi::WORD(HTBORDER);
    return S_OK;
  }
  *hitCode = gdi::WORD(HTCLIENT);
  return S_OK;
}

// `images` is a horizontal strip of 32-bit cells, each `cellWidth` wide and as tall as the bitmap.
// The chosen cell is centred in the rectangle without scaling.
HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect, gdi::HBITMAP images,
                      int cellWidth, int index) {
  const Resolved r = resolve(theme, part, state);
  if (r.error != S_OK) return r.error;
  if (!dc || !validRect(rect) || !images || cellWidth <= 0 || index < 0) return E_INVALIDARG;
  gdi::BITMAP bm{};
  // Alpha blending needs the per-pixel alpha of a 32-bit bitmap, so other depths are refused.
  if (gdi::GetObjectW(images, sizeof(bm), &bm) != int(sizeof(bm)) || bm.bmBitsPixel != 32) return E_INVALIDARG;
  // The whole cell must lie inside the strip: index 2 with cells 16 wide needs a bitmap at least
  // 48 wide.
  if (std::int64_t(index + 1) * cellWidth > bm.bmWidth) return E_INVALIDARG;
  HDC source = gdi::CreateCompatibleDC(dc);
  if (!source) return E_FAIL;
  gdi::HGDIOBJ old = gdi::SelectObject(source, images);
  const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
  // A cell 16 wide in a rectangle 32 wide starts 8 in. In one 10 wide it starts at -3, and the
  // clip set below cuts off the overhang.
  const int x = rect->left + (rect->right - rect->left - cellWidth) / 2;
  const int y = rect->top + (rect->bottom - rect->top - height) / 2;
  gdi::BLENDFUNCTION blend;
  // The constant alpha multiplies the per-pixel alpha, so a disabled icon is drawn at about half
  // strength.
  blend.SourceConstantAlpha = r.look.vis == detail::Vis::Disabled ? 128 : 255;
  blend.AlphaFormat = gdi::AC_SRC_ALPHA;
  const int saved = gdi::SaveDC(dc);
  gdi::IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  gdi::AlphaBlend(dc, x, y, cellWidth, height, source, index * cellWidth, 0, cellWidth, height, blend);
  gdi::RestoreDC(dc, saved);
  // The caller's bitmap is deselected before the memory context is deleted, so it is free to be
  // selected elsewhere.
  gdi::SelectObject(source, old);
  gdi::DeleteDC(source);
  return S_OK;
}

// Composition is reported as off whatever the theme switch says; only a null pointer fails.
HRESULT DwmIsCompositionEnabled(BOOL* value) {
  if (!value) return E_INVALIDARG;
  *value = FALSE;
  return S_OK;
}

}  // namespace theme
