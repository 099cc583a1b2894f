// Menus and the popup menu's window and modal loop.
//
// The loop takes every mouse and key message of the thread while the menu
// is up, whatever window it was addressed to: pointer events are judged by
// their screen point against the menu's windows, so a click anywhere else
// closes the menu (and is swallowed, as a context menu's outside click is,
// unless the menu passes it on),
// and keys drive the selection. Everything else is dispatched as usual.
#include "platform/ui/menus.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/canvas.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace ui {

// ---- TMenuItem --------------------------------------------------------------------------

TMenuItem::TMenuItem(rtl::TComponent* owner) : rtl::TComponent(owner) {}

// The child list is swapped into a local and each child's parent_ is cleared before Free, so a
// child's own destructor does not call back into Remove on this half-destroyed item. Leaving the
// parent first keeps the parent from holding a dangling pointer.
TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  std::vector<TMenuItem*> items;
  items.swap(items_);
  for (TMenuItem* item : items) {
    item->parent_ = nullptr;
    item->Free();
  }
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(u"List index out of bounds (" + rtl::IntToStr(index) + u")");
  return items_[size_t(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Null is ignored. The range and ancestry checks run before the item is detached, so an insert
// that throws leaves both trees as they were. The ancestor walk starts at this item itself, which
// rejects an item placed inside itself or inside one of its descendants.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (index < 0 || index > Count())
    throw rtl::EListError(u"List index out of bounds (" + rtl::IntToStr(index) + u")");
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw rtl::EListError(u"Menu item inserted into itself");
  if (item->parent_) item->parent_->Remove(item);
  // Detaching can shrink this very list. With three children, Insert(3, first) passes the range
  // check, Remove leaves two, and index 3 would lie past the end, so it becomes 2. The index
  // therefore counts positions after the removal.
  if (index > Count()) index = Count();
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

// An item that is not a direct child is ignored and keeps its parent_. After a successful call the
// caller owns the item.
void TMenuItem::Remove(TMenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

// Climbing to the root on each call means that moving a subtree to another menu needs no update in
// the items below it.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

// A doubled mark gives one ampersand and a single mark is dropped, also at the very end of the
// caption. "Save && E&xit" becomes "Save & Exit".
String TMenuItem::DisplayCaption() const {
  String result;
  result.reserve(caption_.size());
  for (size_t i = 0; i < caption_.size(); ++i) {
    if (caption_[i] == u'&') {
      if (i + 1 < caption_.size() && caption_[i + 1] == u'&') {
        result += u'&';
        ++i;
      }
      continue;
    }
    result += caption_[i];
  }
  return result;
}

// The loop stops one short of the end so that a trailing "&" has no letter to read. In "A&&B&c"
// the doubled mark is skipped as a pair and the result is 'C'. Just a to z are raised to upper
// case; other characters come back unchanged.
char16_t TMenuItem::Accelerator() const {
  for (size_t i = 0; i + 1 < caption_.size(); ++i) {
    if (caption_[i] != u'&') continue;
    if (caption_[i + 1] == u'&') {
      ++i;
      continue;
    }
    const char16_t c = caption_[i + 1];
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
  }
  return 0;
}

void TMenuItem::Click() {
  if (enabled_ && onClick_) onClick_(this);
}

namespace {
// Gutter left of the caption (the check mark) and right of the short cut
// (the sub-menu arrow); the gap between caption and short cut.
constexpr int kCheckGutter = 20;
constexpr int kArrowGutter = 16;
constexpr int kShortCutGap = 16;
}  // namespace

namespace {
// Null for a loose item, a menu without Images, or an index outside the list. Callers take null as
// the sign to fall back on the item's own bitmap, so a stale index does no harm here.
TCustomImageList* itemImages(const TMenuItem* item) {
  const TMenu* menu = item->GetParentMenu();
  TCustomImageList* images = menu ? menu->Images() : nullptr;
  return images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count() ? images : nullptr;
}
}  // namespace

TBitmap* TMenuItem::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

void TMenuItem::SetBitmap(TBitmap* value) {
  // Assigning the item's own bitmap back must stop here, before the code below could reset it or
  // assign it to itself.
  if (value && value == bitmap_.get()) return;
  if (!value || value->Empty()) {
    bitmap_.reset();
    return;
  }
  // The contents go into a bitmap the item owns; the caller's pointer is not kept.
  Bitmap()->Assign(value);
}

bool TMenuItem::HasBitmap() const { return itemImages(this) || (bitmap_ && !bitmap_->Empty()); }

// The order of the tests, menu image first and own bitmap second, has to match HasBitmap and
// DrawBitmap, or the space reserved would belong to a different picture than the one drawn.
TSize TMenuItem::BitmapSize() const {
  if (const TCustomImageList* images = itemImages(this)) return TSize{images->Width(), images->Height()};
  if (bitmap_ && !bitmap_->Empty()) return TSize{bitmap_->Width(), bitmap_->Height()};
  return TSize{0, 0};
}

void TMenuItem::DrawBitmap(TCanvas* canvas, int x, int y) const {
  if (TCustomImageList* images = itemImages(this)) {
    images->Draw(canvas, x, y, imageIndex_, enabled_);
  } else if (bitmap_ && !bitmap_->Empty()) {
    bitmap_->SetTransparent(true);
    canvas->Draw(x, y, bitmap_.get());
  }
}

// Widths add up from left to right. A caption 50 wide with a short cut 40 wide gives 20 + 50 + 16
// + 16 + 40 = 142; a picture 24 wide raises the gutter from 20 to 28. paintLevel repeats the
// gutter formula, so both must change together. A separator asks for little width because layOut
// stretches it to its column.
void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
  if (IsLine()) {
    width = kCheckGutter;
    height = MenuLineHeight();
    return;
  }
  const TSize picture = BitmapSize();
  const int gutter = HasBitmap() ? std::max(kCheckGutter, picture.cx + 4) : kCheckGutter;
  width = gutter + canvas->TextWidth(DisplayCaption()) + kArrowGutter;
  if (shortCut_ != 0) width += kShortCutGap + canvas->TextWidth(ShortCutToText(shortCut_));
  height = canvas->TextHeight(u"Qg") + 4;
  if (HasBitmap()) height = std::max(height, picture.cy + 2);
}

// ---- TMenu ------------------------------------------------------------------------------

TMenu::TMenu(rtl::TComponent* owner) : rtl::TComponent(owner), items_(rtl::Create<TMenuItem>(nullptr)) {
  items_->menu_ = this;
}

// Dropping the image list first withdraws the free notification, so the list does not later notify
// a menu that is gone. The root has no owner component and must be freed here; it takes the whole
// item tree with it.
TMenu::~TMenu() {
  SetImages(nullptr);
  items_->Free();
}

void TMenu::SetImages(TCustomImageList* value) {
  if (images_ == value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
}

// The pointer is cleared directly instead of through SetImages, which would call
// RemoveFreeNotification on a component already being freed.
void TMenu::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == images_) images_ = nullptr;
}

namespace {
// Depth first, with an item tested before its sub-items, so the first match in menu order wins. A
// disabled or hidden item cuts off its whole sub-tree, even where the sub-items themselves are
// enabled.
TMenuItem* findShortCut(TMenuItem* parent, TShortCut shortCut) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Enabled() || !item->Visible()) continue;
    if (item->ShortCut() == shortCut) return item;
    if (TMenuItem* found = findShortCut(item, shortCut)) return found;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindShortCut(const TMessage& message) const {
  const win::UINT msg = message.Msg;
  if (msg != win::WM_KEYDOWN && msg != win::WM_SYSKEYDOWN && msg != CN_KEYDOWN && msg != CN_SYSKEYDOWN)
    return nullptr;
  TShiftState shift = KeyboardStateToShiftState();
  // Bit 29 of a key message's lParam is the context code, set when Alt was down as the key was
  // pressed. It adds Alt even if the keyboard state read above does not show it.
  if (message.LParam & (win::LPARAM(1) << 29)) shift.Include(ssAlt);
  const TShortCut shortCut = ui::ShortCut(rtl::Word(message.WParam & 0xFFFF), shift);
  // Items without a short cut hold 0, so searching for 0 would match the first of them and click
  // it.
  return shortCut == 0 ? nullptr : findShortCut(items_, shortCut);
}

bool TMenu::IsShortCut(TMessage& message) {
  TMenuItem* item = FindShortCut(message);
  if (!item) return false;
  item->Click();
  return true;
}

// ---- measures -----------------------------------------------------------------------------

gdi::LOGFONTW MenuLogFont() {
  win::NONCLIENTMETRICSW metrics{};
  win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMenuFont;
}

namespace {
// A canvas over a memory context with the menu font selected.
class MenuCanvas {
 public:
  MenuCanvas() : dc_(gdi::CreateCompatibleDC(nullptr)) {
    canvas_.SetHandle(dc_);
    const gdi::LOGFONTW lf = MenuLogFont();
    canvas_.Font()->SetHandle(gdi::CreateFontIndirectW(&lf));
  }
  ~MenuCanvas() {
    // The canvas member is destroyed after this body has run, so it must let go of the context
    // before DeleteDC ends it.
    canvas_.SetHandle(nullptr);
    gdi::DeleteDC(dc_);
  }
  MenuCanvas(const MenuCanvas&) = delete;
  MenuCanvas& operator=(const MenuCanvas&) = delete;
  TCanvas* get() { return &canvas_; }

 private:
  gdi::HDC dc_;
  TCanvas canvas_;
};
}  // namespace

int MenuItemHeight() {
  MenuCanvas canvas;
  return canvas.get()->TextHeight(u"Qg") + 4;
}

int MenuLineHeight() { return 9; }

// ---- the popup window and its loop ------------------------------------------------------------

namespace {

const char16_t kPopupMenuClass[] = u"uiPopupMenuWindow";

// The item still belongs to the menu. Hidden items get no entry, so an index into a level's list
// is not an index for TMenuItem::Items.
struct LaidItem {
  TMenuItem* item;
  TRect rect;  // client coordinates
};

// One open level: the top-level menu or a sub-menu.
struct MenuLevel {
  TMenuItem* parent = nullptr;
  std::vector<LaidItem> items;
  TSize size{};
  TRect bounds{};  // screen
  win::HWND wnd = nullptr;
  // Index into items, -1 while nothing is highlighted.
  int selected = -1;
};

// Right and bottom edges are outside. Of two stacked items spanning 2 to 21 and 21 to 40, a point
// at y = 21 belongs to the second alone.
bool contains(const TRect& r, const TPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool selectable(const LaidItem& laid) { return !laid.item->IsLine() && laid.item->Enabled(); }

// Columns side by side; a break starts a new one at the top.
void layOut(MenuLevel& level) {
  MenuCanvas canvas;
  struct Measured {
    TMenuItem* item;
    int width, height;
  };
  std::vector<std::vector<Measured>> columns(1);
  for (int i = 0; i < level.parent->Count(); ++i) {
    TMenuItem* item = level.parent->Items(i);
    if (!item->Visible()) continue;
    // A break on the first visible item is ignored, since it would leave an empty column in front.
    // A hidden item is skipped before this test, so its break has no effect.
    if (item->Break() != TMenuBreak::mbNone && !columns.back().empty()) columns.emplace_back();
    int w = 0, h = 0;
    // The default item is measured as it is drawn: bold.
    gdi::LOGFONTW lf = MenuLogFont();
    if (item->Default()) lf.lfWeight = gdi::FW_BOLD;
    canvas.get()->Font()->SetHandle(gdi::CreateFontIndirectW(&lf));
    item->MeasureItem(canvas.get(), w, h);
    columns.back().push_back({item, w, h});
  }
  // Two columns 100 and 80 wide, 57 and 38 high, get x ranges 2 to 102 and 102 to 182. The window
  // becomes 184 x 61: the widths plus a frame on both sides, and the tallest column plus two
  // frames. Each item takes the full width of its column, so highlights and short cuts line up.
  int x = kMenuFrame, height = 0;
  for (const auto& column : columns) {
    int width = 0, y = kMenuFrame;
    for (const Measured& m : column) width = std::max(width, m.width);
    for (const Measured& m : column) {
      level.items.push_back({m.item, TRect{x, y, x + width, y + m.height}});
      y += m.height;
    }
    height = std::max(height, y - kMenuFrame);
    x += width;
  }
  level.size = TSize{x + kMenuFrame, height + 2 * kMenuFrame};
}

void drawCheck(TCanvas* canvas, const TRect& r) {
  const int cx = r.left + kCheckGutter / 2, cy = (r.top + r.bottom) / 2;
  // The same tick is drawn twice, one pixel lower the second time, to make the stroke thicker.
  for (int d = 0; d < 2; ++d) {
    canvas->MoveTo(cx - 4, cy - 1 + d);
    canvas->LineTo(cx - 2, cy + 1 + d);
    canvas->LineTo(cx + 3, cy - 4 + d);
  }
}

void drawArrow(TCanvas* canvas, const TRect& r) {
  const int x = r.right - kArrowGutter / 2 - 2, cy = (r.top + r.bottom) / 2;
  // LineTo leaves out its end point, so the four vertical strokes are 7, 5, 3 and 1 pixels high
  // and form a solid triangle pointing right.
  for (int i = 0; i < 4; ++i) {
    canvas->MoveTo(x + i, cy - 3 + i);
    canvas->LineTo(x + i, cy + 4 - i);
  }
}

void paintLevel(const MenuLevel& level, gdi::HDC dc) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The context belongs to BeginPaint, so the canvas has to release it on leaving, before its own
  // destructor runs.
  rtl::ScopeExit release([&] { canvas.SetHandle(nullptr); });
  const gdi::LOGFONTW lf = MenuLogFont();
  gdi::LOGFONTW bold = lf;
  bold.lfWeight = gdi::FW_BOLD;
  canvas.Font()->SetHandle(gdi::CreateFontIndirectW(&lf));
  const TRect all{0, 0, level.size.cx, level.size.cy};
  canvas.Brush()->SetColor(clMenu);
  canvas.FillRect(all);
  canvas.Brush()->SetColor(clBtnShadow);
  canvas.FrameRect(all);
  // With a clear brush, text is drawn without a background box. The highlight below switches to
  // solid for its fill and must switch back for the same reason.
  canvas.Brush()->SetStyle(bsClear);
  for (size_t i = 0; i < level.items.size(); ++i) {
    const LaidItem& laid = level.items[i];
    const TRect& r = laid.rect;
    if (laid.item->IsLine()) {
      const int y = (r.top + r.bottom) / 2;
      canvas.Pen()->SetColor(clBtnShadow);
      canvas.MoveTo(r.left + 2, y);
      canvas.LineTo(r.right - 2, y);
      continue;
    }
    const bool hot = int(i) == level.selected;
    if (hot) {
      canvas.Brush()->SetColor(clHighlight);
      canvas.Brush()->SetStyle(bsSolid);
      canvas.FillRect(r);
      canvas.Brush()->SetStyle(bsClear);
    }
    const TColor text = !laid.item->Enabled() ? clGrayText : hot ? clHighlightText : clMenuText;
    canvas.Font()->SetHandle(gdi::CreateFontIndirectW(laid.item->Default() ? &bold : &lf));
    canvas.Font()->SetColor(text);
    // The check mark and the arrow are drawn with the pen, so it takes the text colour to follow
    // the highlight and the grayed state.
    canvas.Pen()->SetColor(text);
    const int ty = r.top + (r.bottom - r.top - canvas.TextHeight(u"Qg")) / 2;
    int gutter = kCheckGutter;
    if (laid.item->HasBitmap()) {
      const TSize picture = laid.item->BitmapSize();
      gutter = std::max(kCheckGutter, picture.cx + 4);
      // A checked item skips its picture but keeps the wider gutter, so the caption does not move
      // when the mark is toggled.
      if (!laid.item->Checked()) laid.item->DrawBitmap(&canvas, r.left + 2, r.top + (r.bottom - r.top - picture.cy) / 2);
    }
    canvas.TextOut(r.left + gutter, ty, laid.item->DisplayCaption());
    if (laid.item->ShortCut() != 0) {
      const String s = ShortCutToText(laid.item->ShortCut());
      canvas.TextOut(r.right - kArrowGutter - canvas.TextWidth(s), ty, s);
    }
    if (laid.item->Checked()) drawCheck(&canvas, r);
    if (laid.item->Count() > 0) drawArrow(&canvas, r);
  }
}

win::LRESULT popupMenuWindowProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  switch (msg) {
    case win::WM_PAINT: {
      win::PAINTSTRUCT ps{};
      gdi::HDC dc = win::BeginPaint(hwnd, &ps);
      // The user data is empty until openLevel stores the level. BeginPaint and EndPaint run
      // regardless, because an update region left unvalidated would bring WM_PAINT again and
      // again.
      if (auto* level = reinterpret_cast<const MenuLevel*>(win::GetWindowLongPtrW(hwnd, win::GWLP_USERDATA)))
        paintLevel(*level, dc);
      win::EndPaint(hwnd, &ps);
      return 0;
    }
    // paintLevel fills the whole client area, so claiming the erase as done avoids flicker.
    case win::WM_ERASEBKGND: return 1;
    // Clicking the menu must not take activation from the window the user was working in.
    case win::WM_MOUSEACTIVATE: return win::MA_NOACTIVATE;
    default: return win::DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Registers once per process; later popups find the class and return.
void registerPopupMenuClass() {
  win::WNDCLASSW wc{};
  if (win::GetClassInfoW(nullptr, kPopupMenuClass, &wc)) return;
  wc.lpfnWndProc = &popupMenuWindowProc;
  wc.lpszClassName = kPopupMenuClass;
  win::RegisterClassW(&wc);
}

TRect workAreaAt(const TPoint& p) {
  win::MONITORINFO info{};
  info.cbSize = sizeof info;
  win::GetMonitorInfoW(win::MonitorFromPoint(win::POINT{p.x, p.y}, win::MONITOR_DEFAULTTONEAREST), &info);
  return TRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

// Keeps the window on the work area: past the bottom it opens upwards from
// `flipY`, past the right edge it moves left to `flipX` (or the edge).
TRect placeOnScreen(TRect r, int flipX, int flipY) {
  // The monitor is picked by the window's wanted top-left corner. With a work area ending at 1040,
  // a 200 high menu at y = 1000 with flipY 1000 moves its top to 800. With a right edge at 1920, a
  // 150 wide sub-menu at x = 1880 with flipX 1700 moves its left to 1550. A menu too large to flip
  // is held at the area's top or left edge.
  const TRect work = workAreaAt(TPoint{r.left, r.top});
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (r.bottom > work.bottom) {
    r.top = std::max(work.top, flipY - h);
    r.bottom = r.top + h;
  }
  if (r.right > work.right) {
    r.left = std::max(work.left, std::min(flipX, work.right) - w);
    r.right = r.left + w;
  }
  if (r.left < work.left) {
    r.left = work.left;
    r.right = r.left + w;
  }
  return r;
}

bool isMouseMessage(win::UINT msg) { return msg >= win::WM_MOUSEFIRST && msg <= win::WM_MOUSELAST; }
// In windows whose class asks for double clicks, the second press arrives as a DBLCLK message, so
// it has to count as a press too.
bool isButtonDown(win::UINT msg) {
  return msg == win::WM_LBUTTONDOWN || msg == win::WM_RBUTTONDOWN || msg == win::WM_MBUTTONDOWN ||
         msg == win::WM_LBUTTONDBLCLK || msg == win::WM_RBUTTONDBLCLK || msg == win::WM_MBUTTONDBLCLK;
}
bool isButtonUp(win::UINT msg) {
  return msg == win::WM_LBUTTONUP || msg == win::WM_RBUTTONUP || msg == win::WM_MBUTTONUP;
}

}  // namespace

// The modal part of TPopupMenu::Popup: the open levels, the selection and
// the outcome.
class PopupMenuLoop {
 public:
  explicit PopupMenuLoop(TPopupMenu* menu) : menu_(menu) {}
  ~PopupMenuLoop() {
    while (!levels_.empty()) closeLevel();
  }
  PopupMenuLoop(const PopupMenuLoop&) = delete;
  PopupMenuLoop& operator=(const PopupMenuLoop&) = delete;

  // Runs until an item is chosen or the menu is dismissed; the chosen item.
  TMenuItem* Run(int x, int y) {
    registerPopupMenuClass();
    if (!openLevel(menu_->Items(), TPoint{x, y}, menu_->Alignment())) return nullptr;
    // WindowHandle and LastBounds are readable from handlers that run while messages are
    // dispatched below.
    menu_->window_ = levels_.front()->wnd;
    menu_->lastBounds_ = levels_.front()->bounds;
    rtl::ScopeExit clear([this] {
      // Once the menu has been freed menu_ dangles, so the handle may be cleared only while the
      // menu still exists.
      if (!menuGone_) menu_->window_ = nullptr;
    });
    win::MSG msg{};
    while (!done_) {
      const win::BOOL got = win::GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // This loop has taken the quit message out of the queue; posting it again lets the outer
        // loop end as well. Nothing is chosen in that case.
        win::PostQuitMessage(int(msg.wParam));
        break;
      }
      if (got < 0) break;
      if (isMouseMessage(msg.message)) {
        mouse(msg);
      } else if (msg.message == win::WM_KEYDOWN || msg.message == win::WM_SYSKEYDOWN) {
        key(msg.wParam);
      } else if (msg.message == win::WM_KEYUP || msg.message == win::WM_SYSKEYUP || msg.message == win::WM_CHAR ||
                 msg.message == win::WM_SYSCHAR) {
        // Consumed: the keys belong to the menu while it is up.
      } else {
        win::TranslateMessage(&msg);
        // Dispatching can run a handler that frees the menu. The watch then calls MenuGone, and
        // the test of done_ ends the loop before another message touches the levels.
        win::DispatchMessageW(&msg);
      }
    }
    return chosen_;
  }
  // The press that closed the menu, for its window (no window: none).
  const win::MSG& PassedOn() const { return passedOn_; }
  // The menu was freed while up (by a timer or another window's handler):
  // its windows close at once, since they show its freed items, and the
  // loop ends having chosen nothing.
  void MenuGone() {
    // After this call menu_ must not be read and levels_ is empty, so key, which works on the last
    // level, must not run again.
    menuGone_ = true;
    chosen_ = nullptr;
    done_ = true;
    while (!levels_.empty()) closeLevel();
  }
  bool IsMenuGone() const { return menuGone_; }

 private:
  // Returns false and adds no level when there is no visible item or the window cannot be made.
  // The flip values count for sub-menus; the top level flips around its own popup point. For at.x
  // = 500 and a width of 120, the left edge is 500, 380 or 440 for paLeft, paRight and paCenter.
  bool openLevel(TMenuItem* parent, TPoint at, TPopupAlignment alignment, int flipX = 0, int flipY = 0) {
    auto level = std::make_unique<MenuLevel>();
    level->parent = parent;
    layOut(*level);
    if (level->items.empty()) return false;
    const int w = level->size.cx, h = level->size.cy;
    int left = at.x;
    if (alignment == paRight) left = at.x - w;
    if (alignment == paCenter) left = at.x - w / 2;
    level->bounds = placeOnScreen(TRect{left, at.y, left + w, at.y + h}, levels_.empty() ? at.x : flipX,
                                  levels_.empty() ? at.y : flipY);
    // Each sub-menu window is owned by the one it opened from, which keeps it above that window.
    const win::HWND owner = levels_.empty() ? nullptr : levels_.back()->wnd;
    level->wnd = win::CreateWindowExW(win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE,
                                      kPopupMenuClass, u"", win::WS_POPUP, level->bounds.left, level->bounds.top, w,
                                      h, owner, nullptr, nullptr, nullptr);
    if (!level->wnd) return false;
    // The address stays valid when levels_ grows, because the vector holds pointers and not the
    // levels themselves. It has to be stored before UpdateWindow, which paints at once.
    win::SetWindowLongPtrW(level->wnd, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(level.get()));
    win::ShowWindow(level->wnd, win::SW_SHOWNOACTIVATE);
    win::UpdateWindow(level->wnd);
    levels_.push_back(std::move(level));
    return true;
  }

  void closeLevel() {
    // The handle is copied out because pop_back frees the level that holds it. levels_ must not be
    // empty here.
    win::HWND wnd = levels_.back()->wnd;
    levels_.pop_back();
    if (wnd) win::DestroyWindow(wnd);
  }

  // Depth is the zero-based index of the innermost level to keep: with three levels open, depth 0
  // leaves one.
  void closeLevelsAbove(size_t depth) {
    while (levels_.size() > depth + 1) closeLevel();
  }

  void select(size_t depth, int index) {
    MenuLevel& level = *levels_[depth];
    if (level.selected == index) return;
    level.selected = index;
    win::InvalidateRect(level.wnd, nullptr, false);
  }

  // Opens the sub-menu of the level's selected item, to the right of it.
  void openSubMenu(size_t depth, bool selectFirst) {
    // Deeper levels close before the item is examined, so moving to an item without sub-items also
    // closes the sub-menu of its neighbour.
    closeLevelsAbove(depth);
    MenuLevel& level = *levels_[depth];
    if (level.selected < 0) return;
    const LaidItem& laid = level.items[size_t(level.selected)];
    if (laid.item->Count() == 0 || !laid.item->Enabled()) return;
    // Shifting up by the frame lines up the first sub-item with its parent. For a level at (100,
    // 200) and an item with right edge 122, spanning 21 to 40, the window goes to (224, 219) and
    // its first item starts at 221, as the parent item does. When flipped upwards its bottom is
    // 242, so the last item ends level with the parent at 240.
    const TPoint at{level.bounds.left + laid.rect.right + kMenuFrame, level.bounds.top + laid.rect.top - kMenuFrame};
    if (!openLevel(laid.item, at, paLeft, level.bounds.left, level.bounds.top + laid.rect.bottom + kMenuFrame))
      return;
    if (selectFirst) moveSelection(levels_.size() - 1, +1);
  }

  // Just records the outcome; Popup clicks the item after the windows have closed.
  void choose(TMenuItem* item) {
    chosen_ = item;
    done_ = true;
  }

  // Index of the level under the screen point (innermost first), -1 when none.
  int levelAt(const TPoint& p) const {
    // A sub-menu that was moved to stay on screen can overlap its parent, and the inner one lies
    // on top.
    for (size_t i = levels_.size(); i-- > 0;)
      if (contains(levels_[i]->bounds, p)) return int(i);
    return -1;
  }

  static int itemAt(const MenuLevel& level, const TPoint& client) {
    for (size_t i = 0; i < level.items.size(); ++i)
      if (contains(level.items[i].rect, client)) return int(i);
    return -1;
  }

  void mouse(const win::MSG& msg) {
    win::POINT sp{win::GET_X_LPARAM(msg.lParam), win::GET_Y_LPARAM(msg.lParam)};
    // Wheel messages already carry screen coordinates; the other mouse messages are relative to
    // the window they were addressed to, which may not be one of the menu's.
    if (msg.message != win::WM_MOUSEWHEEL && msg.message != win::WM_MOUSEHWHEEL && msg.hwnd)
      win::ClientToScreen(msg.hwnd, &sp);
    const TPoint p{sp.x, sp.y};
    const int depth = levelAt(p);
    if (depth < 0) {
      if (isButtonDown(msg.message)) {
        done_ = true;  // a click outside dismisses the menu
        // The message is kept unchanged, since its coordinates are relative to the very window it
        // will be posted to.
        if (menu_->passClickThrough_ && msg.hwnd) passedOn_ = msg;
      }
      return;
    }
    MenuLevel& level = *levels_[size_t(depth)];
    const int index = itemAt(level, TPoint{p.x - level.bounds.left, p.y - level.bounds.top});
    if (msg.message == win::WM_MOUSEMOVE) {
      // Crossing the frame, a separator or a disabled item keeps the selection and any open
      // sub-menu as they are.
      if (index < 0 || !selectable(level.items[size_t(index)])) return;
      if (level.selected != index || levels_.size() > size_t(depth) + 1) {
        select(size_t(depth), index);
        openSubMenu(size_t(depth), false);
      }
      return;
    }
    // Choosing on release supports both click and press-drag-release. When the menu opens at the
    // pointer, the release of the opening click lands on the frame, where itemAt gives -1, and so
    // picks nothing.
    if (isButtonUp(msg.message) && index >= 0) {
      const LaidItem& laid = level.items[size_t(index)];
      if (selectable(laid) && laid.item->Count() == 0) choose(laid.item);
    }
  }

  // Next selectable item in the direction, wrapping; none: unchanged.
  void moveSelection(size_t depth, int step) {
    MenuLevel& level = *levels_[depth];
    const int n = int(level.items.size());
    int i = level.selected;
    for (int tries = 0; tries < n; ++tries) {
      // Adding n keeps the remainder from going negative. With five items, down from 4 gives (4 +
      // 1 + 5) % 5 = 0 and up from 0 gives 4. Without a selection the search starts at the first
      // or last item. At most n steps are tried, so a level of separators ends the loop.
      i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
      if (selectable(level.items[size_t(i)])) {
        select(depth, i);
        return;
      }
    }
  }

  void activate(size_t depth) {
    MenuLevel& level = *levels_[depth];
    if (level.selected < 0) return;
    const LaidItem& laid = level.items[size_t(level.selected)];
    if (!selectable(laid)) return;
    if (laid.item->Count() > 0)
      openSubMenu(depth, true);
    else
      choose(laid.item);
  }

  void key(win::WPARAM vk) {
    // Keys act on the innermost open level. Left and Escape close one sub-menu at a time; at the
    // top level Left does nothing and Escape ends the menu.
    const size_t depth = levels_.size() - 1;
    switch (vk) {
      case win::VK_DOWN: moveSelection(depth, +1); return;
      case win::VK_UP: moveSelection(depth, -1); return;
      case win::VK_RIGHT: openSubMenu(depth, true); return;
      case win::VK_LEFT:
        if (depth > 0) closeLevel();
        return;
      case win::VK_ESCAPE:
        if (depth > 0)
          closeLevel();
        else
          done_ = true;
        return;
      case win::VK_RETURN:
      case win::VK_SPACE: activate(depth); return;
      case win::VK_MENU: done_ = true; return;
      default: break;
    }
    // An accelerator letter picks its item.
    MenuLevel& level = *levels_[depth];
    // Virtual-key codes of letters and digits equal their upper-case characters, which is why
    // Accelerator raises a to z. If two items share a letter, the first selectable one is taken.
    for (size_t i = 0; i < level.items.size(); ++i) {
      if (selectable(level.items[i]) && level.items[i].item->Accelerator() == char16_t(vk)) {
        select(depth, int(i));
        activate(depth);
        return;
      }
    }
  }

  TPopupMenu* menu_;
  std::vector<std::unique_ptr<MenuLevel>> levels_;
  TMenuItem* chosen_ = nullptr;
  bool done_ = false;
  bool menuGone_ = false;
  win::MSG passedOn_{};
};

namespace {
// Hears of the menu's freeing while its loop runs.
class PopupMenuWatch : public rtl::TComponent {
 public:
  PopupMenuWatch(TPopupMenu* menu, PopupMenuLoop& loop) : rtl::TComponent(nullptr), menu_(menu), loop_(loop) {
    menu_->FreeNotification(this);
  }
  ~PopupMenuWatch() override {
    // menu_ is null if the menu was freed first, and there is then nothing to unregister from.
    if (menu_) menu_->RemoveFreeNotification(this);
  }

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
    rtl::TComponent::Notification(component, operation);
    if (operation != rtl::TOperation::opRemove || component != menu_) return;
    menu_ = nullptr;
    loop_.MenuGone();
  }

 private:
  TPopupMenu* menu_;
  PopupMenuLoop& loop_;
};
}  // namespace

// ---- TPopupMenu ---------------------------------------------------------------------------

TPopupMenu::TPopupMenu(rtl::TComponent* owner) : TMenu(owner) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  // Set before the event so that an OnPopup handler can already read PopupPoint.
  popupPoint_ = TPoint{x, y};
  if (onPopup_) onPopup_(this);
  TMenuItem* chosen = nullptr;
  win::MSG passedOn{};
  bool gone = false;
  {
    PopupMenuLoop loop(this);
    // Declared after the loop, the watch is destroyed first, so its reference to the loop stays
    // valid. The results are copied to locals because the code after this block must not depend on
    // the menu still existing.
    PopupMenuWatch watch(this, loop);
    chosen = loop.Run(x, y);
    passedOn = loop.PassedOn();
    gone = loop.IsMenuGone();
  }
  // The window under the menu sees the press once the menu has gone.
  if (passedOn.hwnd && win::IsWindow(passedOn.hwnd))
    win::PostMessageW(passedOn.hwnd, passedOn.message, passedOn.wParam, passedOn.lParam);
  // Freed while up: nothing of it is read any more.
  if (gone) return;
  // After the windows are gone: the handler may show dialogs or free the menu.
  if (chosen) chosen->Click();
}

}  // namespace ui
