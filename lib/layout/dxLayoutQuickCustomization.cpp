// The quick customization toolbar: its buttons, their states and clicks,
// the fading by the mouse's distance, and closing outside its callbacks.
#include "lib/layout/dxLayoutQuickCustomization.h"

#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/core/dxHooks.h"
#include "lib/lookandfeel/cxPopupWindow.h"
#include "platform/gdi/region.h"
#include "platform/rtl/mathutil.h"
#include "platform/win/constants.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace layout {

using core::cxRectIntersect;
using core::cxRectIsEmpty;
using core::cxRectPtIn;

namespace {

// Owns the one toolbar that can exist. The hooks are plain functions with no context argument, so
// they reach the toolbar through this pointer and must cope with it being empty.
std::unique_ptr<TdxLayoutQuickCustomizationToolbar> quickToolbarInstance;
void quickToolbarMouseHook(int code, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT&);
void quickToolbarWndProcHook(int code, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT&);

// Group 0 sets the item's horizontal alignment and group 1 the vertical one. The tag is the
// alignment's numeric value.
struct QuickToolbarButtonDef {
  int group, tag;
  TRect bounds;
};
// ClickButton casts a tag straight to the alignment enum and Paint picks the glyph by it, so the
// tags must stay in step with both. Bounds are in the window's client coordinates.
constexpr QuickToolbarButtonDef quickToolbarButtons[] = {
    {0, 0, {10, 20, 30, 40}},  {0, 1, {30, 20, 50, 40}},  {0, 2, {50, 20, 70, 40}},  {0, 3, {10, 40, 70, 60}},
    {1, 0, {80, 10, 100, 30}}, {1, 1, {80, 30, 100, 50}}, {1, 2, {80, 50, 100, 70}}, {1, 3, {100, 10, 120, 70}},
};

}  // namespace

// ---- the window ------------------------------------------------------------------------------------

// Asks the module to free the toolbar once the message that asked is over.
constexpr win::UINT kQuickToolbarCloseMessage = win::WM_APP + 0x3B1;

// The window forwards input and painting to the toolbar but can outlive it, so its handlers test
// FToolbar before using it.
class TdxLayoutQuickCustomizationToolbarWindow : public lookandfeel::TcxPopupWindow {
  RTL_CLASS(TdxLayoutQuickCustomizationToolbarWindow, lookandfeel::TcxPopupWindow)

 public:
  explicit TdxLayoutQuickCustomizationToolbarWindow(TdxLayoutQuickCustomizationToolbar* AToolbar)
      : FToolbar(AToolbar), FTimer(std::make_unique<core::TcxTimer>(nullptr)) {
    FTimer->SetInterval(10);
    FTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TdxLayoutQuickCustomizationToolbarWindow::timerTick>(this));
  }
  // The timer's callback is bound to this window, so the timer goes before the base class is torn
  // down.
  ~TdxLayoutQuickCustomizationToolbarWindow() override { FTimer.reset(); }
  // The toolbar is gone: hide, stop, and go once this message is over.
  void Detach() {
    // The link is cut first because hiding the window sends messages at once, and their handlers
    // must already see that the toolbar is gone.
    FToolbar = nullptr;
    FTimer->SetEnabled(false);
    if (HandleAllocated()) {
      win::ShowWindow(Handle(), win::SW_HIDE);
      Release();
    } else {
      // Without a handle no window message can be in progress, so the object can be freed
      // immediately.
      Free();
    }
  }
  // Posts rather than closes, because callers are inside a hook, a timer tick or a free
  // notification of the toolbar being closed. Repeated requests do no harm: the handler closes
  // only when a close is pending.
  void AskClose() {
    if (HandleAllocated()) win::PostMessageW(Handle(), kQuickToolbarCloseMessage, 0, 0);
  }
  void StartTracking() { FTimer->SetEnabled(true); }

 protected:
  void CreateParams(ui::TCreateParams& params) override {
    lookandfeel::TcxPopupWindow::CreateParams(params);
    // The layered style is what makes the alpha fading possible. Without the no-activate style,
    // using the toolbar would deactivate the application's window, and the window hook takes
    // activation messages as a reason to close.
    params.ExStyle |= win::WS_EX_LAYERED | win::WS_EX_TOPMOST | win::WS_EX_NOACTIVATE;
  }
  void CreateWnd() override {
    lookandfeel::TcxPopupWindow::CreateWnd();
    // A layered window stays invisible until its attributes are set, so this belongs with the
    // creation of each handle.
    win::SetLayeredWindowAttributes(Handle(), 0, TdxLayoutQuickCustomizationToolbar::InitialAlpha, win::LWA_ALPHA);
    // The region's right and bottom edges are exclusive, hence the added 1. Once set, the region
    // belongs to the system and must not be deleted here.
    win::SetWindowRgn(Handle(), gdi::CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 3, 3), true);
  }
  void PaintWindow(win::HDC) override {
    if (FToolbar && Canvas()) FToolbar->Paint(Canvas());
  }
  void WndProc(ui::TMessage& message) override {
    switch (message.Msg) {
      case win::WM_MOUSEACTIVATE:
        message.Result = win::MA_NOACTIVATE;
        return;
      case kQuickToolbarCloseMessage:
        ProcessQuickCustomizationToolbarClose();  // may release this window: touch nothing after
        return;
      case ui::CM_MOUSELEAVE:
        if (FToolbar) FToolbar->MouseLeave();
        break;
      default:
        break;
    }
    lookandfeel::TcxPopupWindow::WndProc(message);
  }
  void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override {
    lookandfeel::TcxPopupWindow::MouseDown(AButton, AShift, X, Y);
    if (FToolbar && AButton == ui::mbLeft) FToolbar->MouseDown(TPoint{X, Y});
  }
  void MouseMove(ui::TShiftState AShift, int X, int Y) override {
    lookandfeel::TcxPopupWindow::MouseMove(AShift, X, Y);
    if (FToolbar) FToolbar->MouseMove(TPoint{X, Y}, AShift.contains(ui::ssLeft));
  }
  void MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override {
    lookandfeel::TcxPopupWindow::MouseUp(AButton, AShift, X, Y);
    if (FToolbar && AButton == ui::mbLeft) FToolbar->MouseUp(TPoint{X, Y});
  }

 private:
  // The mouse hook hears nothing while the cursor is over another program's windows, so the timer
  // polls the position to keep fading and closing going there.
  void timerTick(rtl::TObject*) {
    if (!FToolbar) return;
    FToolbar->TrackMouse(core::GetMouseCursorPos());
    FToolbar->ApplyAlpha();
    if (FToolbar->ClosePending()) AskClose();
  }

  TdxLayoutQuickCustomizationToolbar* FToolbar;
  std::unique_ptr<core::TcxTimer> FTimer;
};

namespace {

// The hooks see the whole thread's mouse and window messages.
void quickToolbarMouseHook(int code, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT&) {
  TdxLayoutQuickCustomizationToolbar* bar = quickToolbarInstance.get();
  // Hook procedures must not act on a negative code. The empty check covers a call that arrives
  // while the toolbar is being destroyed.
  if (!bar || code < 0 || !lParam) return;
  const auto* info = reinterpret_cast<const win::MOUSEHOOKSTRUCT*>(lParam);
  const TPoint p{info->pt.x, info->pt.y};
  switch (static_cast<win::UINT>(wParam)) {
    case win::WM_MOUSEMOVE:
    case win::WM_NCMOUSEMOVE:
      // TrackMouse only works out the alpha or marks the close; ApplyAlpha passes the result to
      // the window.
      bar->TrackMouse(p);
      bar->ApplyAlpha();
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCRBUTTONDOWN:
    case win::WM_NCMBUTTONDOWN:
      bar->MouseButtonPressed(p);
      break;
    default:
      break;
  }
  if (bar->ClosePending() && bar->Window()) bar->Window()->AskClose();
}

void quickToolbarWndProcHook(int code, win::WPARAM, win::LPARAM lParam, win::LRESULT&) {
  TdxLayoutQuickCustomizationToolbar* bar = quickToolbarInstance.get();
  if (!bar || code < 0 || !lParam) return;
  const auto* info = reinterpret_cast<const win::CWPSTRUCT*>(lParam);
  if (info->message != win::WM_ACTIVATE && info->message != win::WM_ACTIVATEAPP) return;
  // The toolbar's own activation messages are no reason to close it.
  if (bar->Window() && info->hwnd == bar->Window()->Handle()) return;
  bar->Activated();
  if (bar->Window()) bar->Window()->AskClose();
}

}  // namespace

// ---- buttons ---------------------------------------------------------------------------------------

TdxLayoutQuickCustomizeButton::TdxLayoutQuickCustomizeButton(TdxLayoutQuickCustomizationToolbar* AOwner,
                                                             const TRect& ABounds, int AGroupIndex, int ATag)
    : FOwner(AOwner), FBounds(ABounds), FGroupIndex(AGroupIndex), FTag(ATag) {}

void TdxLayoutQuickCustomizeButton::SetChecked(bool AValue) {
  if (FChecked == AValue) return;
  FChecked = AValue;
  FOwner->Invalidate(FBounds);
}

// State 0 is idle, 1 is under the mouse and 2 is pressed. Only a real change repaints the button.
void TdxLayoutQuickCustomizeButton::SetState(int AValue) {
  if (FState == AValue) return;
  FState = AValue;
  FOwner->Invalidate(FBounds);
}

ui::TColor TdxLayoutQuickCustomizeButton::BrushColor() const {
  switch (FState) {
    case 1:
      return FChecked ? 0x555555 : 0xD3D3D3;
    case 2:
      return FChecked ? 0xD3D3D3 : 0x696969;
    default:
      return FChecked ? 0x898989 : 0xFBFBFB;
  }
}

// ---- the toolbar -----------------------------------------------------------------------------------

TdxLayoutQuickCustomizationToolbar::TdxLayoutQuickCustomizationToolbar(TdxCustomLayoutItem* ADestinationItem)
    : FDestinationItem(ADestinationItem), FNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  FNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxLayoutQuickCustomizationToolbar::itemFreed>(this));
  // Registered so that itemFreed can clear the pointer before it dangles.
  if (FDestinationItem) FNotificator->AddSender(FDestinationItem);
  initButtons();
}

TdxLayoutQuickCustomizationToolbar::~TdxLayoutQuickCustomizationToolbar() {
  if (FDestinationItem) FNotificator->RemoveSender(FDestinationItem);
  if (FWindow) {
    // Hooks exist only if ShowWindow ran, so they are released under the same check, and before
    // Detach so that hiding the window does not call them.
    core::dxReleaseHook(&quickToolbarMouseHook);
    core::dxReleaseHook(&quickToolbarWndProcHook);
    FWindow->Detach();
    FWindow = nullptr;
  }
}

// The item going takes the toolbar with it, once the notice is over.
void TdxLayoutQuickCustomizationToolbar::itemFreed(rtl::TComponent* Sender) {
  if (Sender != FDestinationItem) return;
  // Cleared so that a click before the posted close arrives cannot touch the dying item, and the
  // destructor does not unregister from it.
  FDestinationItem = nullptr;
  FClosePending = true;
  if (FWindow) FWindow->AskClose();
}

void TdxLayoutQuickCustomizationToolbar::initButtons() {
  const int horz = FDestinationItem ? static_cast<int>(FDestinationItem->GetRealAlignHorz()) : -1;
  const int vert = FDestinationItem ? static_cast<int>(FDestinationItem->GetRealAlignVert()) : -1;
  for (const QuickToolbarButtonDef& def : quickToolbarButtons) {
    auto button = std::make_unique<TdxLayoutQuickCustomizeButton>(this, def.bounds, def.group, def.tag);
    // Alignments of 1 and 3, for example, check the second button of group 0 and the last of group
    // 1. Without an item both values are -1, which matches no tag.
    button->SetChecked(def.tag == (def.group == 0 ? horz : vert));
    FButtons.push_back(std::move(button));
  }
}

TdxLayoutQuickCustomizeButton* TdxLayoutQuickCustomizationToolbar::ButtonAt(const TPoint& P) const {
  for (const auto& button : FButtons)
    if (cxRectPtIn(button->Bounds(), P)) return button.get();
  return nullptr;
}

// Keeps at most one button in a non-idle state: the old one is reset before the new one is set. A
// null P means the mouse has left, so no button becomes the target.
void TdxLayoutQuickCustomizationToolbar::CalculateButtonState(const TPoint* P, bool ALeftDown) {
  TdxLayoutQuickCustomizeButton* active = nullptr;
  for (const auto& button : FButtons)
    if (button->State() != 0) {
      active = button.get();
      break;
    }
  TdxLayoutQuickCustomizeButton* target = P ? ButtonAt(*P) : nullptr;
  // Without this exit each mouse move within a button would reset and set its state, invalidating
  // it twice.
  if (active && active == target && active->State() == (ALeftDown ? 2 : 1)) return;
  if (active) active->SetState(0);
  if (target) target->SetState(ALeftDown ? 2 : 1);
}

void TdxLayoutQuickCustomizationToolbar::MouseMove(const TPoint& P, bool ALeftDown) { CalculateButtonState(&P, ALeftDown); }
void TdxLayoutQuickCustomizationToolbar::MouseDown(const TPoint& P) { CalculateButtonState(&P, true); }
void TdxLayoutQuickCustomizationToolbar::MouseLeave() { CalculateButtonState(nullptr, false); }

void TdxLayoutQuickCustomizationToolbar::MouseUp(const TPoint& P) {
  // The click is handled before the state drops back to hover. Even if it leads to the item being
  // freed, the toolbar survives this call because closing is posted.
  if (TdxLayoutQuickCustomizeButton* button = ButtonAt(P)) ClickButton(button);
  CalculateButtonState(&P, false);
}

// Buttons act as radio buttons within their group; the other group keeps its choice.
void TdxLayoutQuickCustomizationToolbar::ClickButton(TdxLayoutQuickCustomizeButton* AButton) {
  if (!AButton) return;
  for (const auto& button : FButtons)
    if (button->GroupIndex() == AButton->GroupIndex() && button.get() != AButton) button->SetChecked(false);
  AButton->SetChecked(true);
  if (!FDestinationItem) return;
  if (AButton->GroupIndex() == 0) FDestinationItem->SetAlignHorz(static_cast<TdxLayoutAlignHorz>(AButton->Tag()));
  else FDestinationItem->SetAlignVert(static_cast<TdxLayoutAlignVert>(AButton->Tag()));
}

void TdxLayoutQuickCustomizationToolbar::TrackMouse(const TPoint& M) {
  const TRect& r = FScreenBounds;
  // The largest of the four signed distances: zero or less on or inside the rectangle, otherwise
  // how far the mouse is beyond the side it has passed most.
  const int c = std::max({r.left - M.x, M.x - r.right, r.top - M.y, M.y - r.bottom});
  if (c <= 0) {
    FWasMouseOver = true;
    FAlpha = 255;
    return;
  }
  if (c > 176) {
    FClosePending = true;
    return;
  }
  // The fade range is short until the mouse has been over the toolbar, then wider. With an
  // unscaled range of 84, a distance of 21 gives 255 * 63 / 84, about 191; with 13 the same
  // distance gives 0.
  const int d = core::cxGetValueCurrentDPI(FWasMouseOver ? 84 : 13);
  FAlpha = c > d ? 0 : rtl::MulDiv(255, d - c, d);
}

void TdxLayoutQuickCustomizationToolbar::MouseButtonPressed(const TPoint& AScreenPoint) {
  if (!cxRectPtIn(FScreenBounds, AScreenPoint)) FClosePending = true;
}

void TdxLayoutQuickCustomizationToolbar::Paint(core::TcxCanvas* ACanvas) {
  const TRect client{0, 0, Width, Height};
  ACanvas->FillRect(client, 0xB2B2B2);
  ACanvas->FrameRect(client, 0x7F7F7F);
  for (const auto& button : FButtons) {
    const TRect b = button->Bounds();
    ACanvas->FillRect(b, button->BrushColor());
    ACanvas->FrameRect(b, button->PenColor());
    // The alignment glyph: white bars at the near edge, middle, far edge or both.
    const TRect content{b.left + 4, b.top + 4, b.right - 4, b.bottom - 4};
    ACanvas->FrameRect(content, 0x808080);
    const bool horzGroup = button->GroupIndex() == 0;
    // Draws one bar from offset AFrom to ATo along the group's axis: left to right for group 0,
    // top to bottom for group 1.
    auto bar = [&](int AFrom, int ATo) {
      const TRect r = horzGroup ? TRect{content.left + AFrom, content.top + 2, content.left + ATo, content.bottom - 2}
                                : TRect{content.left + 2, content.top + AFrom, content.right - 2, content.top + ATo};
      ACanvas->FillRect(r, 0xFFFFFF);
      ACanvas->FrameRect(r, 0x000000);
    };
    const int span = horzGroup ? content.right - content.left : content.bottom - content.top;
    // A 20-pixel button leaves a span of 12 and bars 3 wide: 1 to 4 for tag 0, 4 to 7 for tag 1
    // and 8 to 11 for tag 2. The last tag draws both outer bars.
    const int w = std::max(3, span / 4);
    switch (button->Tag()) {
      case 0:
        bar(1, 1 + w);
        break;
      case 1:
        bar((span - w) / 2, (span + w) / 2);
        break;
      case 2:
        bar(span - 1 - w, span - 1);
        break;
      default:
        bar(1, 1 + w);
        bar(span - 1 - w, span - 1);
        break;
    }
  }
}

void TdxLayoutQuickCustomizationToolbar::Invalidate(const TRect& R) {
  ++FInvalidations;
  // No background erase is requested, since Paint fills the whole client area itself.
  if (FWindow && FWindow->HandleAllocated()) win::InvalidateRect(FWindow->Handle(), &R, false);
}

void TdxLayoutQuickCustomizationToolbar::ShowWindow() {
  if (FWindow) return;
  FWindow = rtl::Create<TdxLayoutQuickCustomizationToolbarWindow>(this);
  // Size comes before the handle, because CreateWnd builds the rounded region from it.
  FWindow->SetBounds(FScreenBounds.left, FScreenBounds.top, Width, Height);
  FWindow->HandleNeeded();
  win::ShowWindow(FWindow->Handle(), win::SW_SHOWNOACTIVATE);
  FWindow->StartTracking();
  // Hooked last, so messages caused by creating and showing the window cannot ask for a close.
  core::dxSetHook(core::TdxHookType::htMouse, &quickToolbarMouseHook);
  core::dxSetHook(core::TdxHookType::htWndProc, &quickToolbarWndProcHook);
}

win::HWND TdxLayoutQuickCustomizationToolbar::WindowHandle() const {
  return FWindow && FWindow->HandleAllocated() ? FWindow->Handle() : nullptr;
}

void TdxLayoutQuickCustomizationToolbar::ApplyAlpha() {
  // The cast to a byte is lossless for TrackMouse's results, which stay between 0 and 255.
  if (FWindow && FWindow->HandleAllocated())
    win::SetLayeredWindowAttributes(FWindow->Handle(), 0, static_cast<win::BYTE>(FAlpha), win::LWA_ALPHA);
}

// ---- the module's one toolbar ------------------------------------------------------------------------

TdxLayoutQuickCustomizationToolbar* dxLayoutQuickCustomizationToolbar() { return quickToolbarInstance.get(); }

void ShowQuickCustomizationToolbarAt(TdxCustomLayoutItem* AItem, const TPoint& M) {
  // A toolbar already on screen stays as it is, even when another item asks.
  if (quickToolbarInstance || !AItem) return;
  quickToolbarInstance = std::make_unique<TdxLayoutQuickCustomizationToolbar>(AItem);
  // Places the bottom edge a scaled 11 pixels above the cursor. That is inside the initial fade
  // range of 13, so unless the rectangle is moved the toolbar starts faintly visible, at about 255
  // * 2 / 13 = 39.
  const int top = M.y - core::cxGetValueCurrentDPI(11) - TdxLayoutQuickCustomizationToolbar::Height;
  TRect r{M.x, top, M.x + TdxLayoutQuickCustomizationToolbar::Width, top + TdxLayoutQuickCustomizationToolbar::Height};
  core::MakeVisibleOnDesktop(r, M);
  // ShowWindow takes its position from these bounds, and mouse tracking measures against them, so
  // they are set first.
  quickToolbarInstance->SetScreenBounds(r);
  quickToolbarInstance->ShowWindow();
}

void ShowQuickCustomizationToolbar(TdxCustomLayoutItem* AItem) {
  ShowQuickCustomizationToolbarAt(AItem, core::GetMouseCursorPos());
}

// Returns true only if it destroyed the toolbar. A leftover close message finds no toolbar, or one
// with no close pending, and changes nothing.
bool ProcessQuickCustomizationToolbarClose() {
  if (!quickToolbarInstance || !quickToolbarInstance->ClosePending()) return false;
  quickToolbarInstance.reset();
  return true;
}

// Destroys the toolbar at once, pending or not, so it must not be called from inside one of the
// toolbar's own methods.
void CloseQuickCustomizationToolbar() { quickToolbarInstance.reset(); }

}  // namespace layout
