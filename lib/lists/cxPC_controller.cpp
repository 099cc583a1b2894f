// The tab strip's controller: mouse, wheel and keys, the scroll arrows'
// repeat, and the hints of tabs and buttons.
#include <algorithm>

#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCDragAndDrop.h"
#include "lib/lists/cxPCGoDialog.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"

namespace lists {

namespace {
using BS = TcxPCNavigatorButtonState;
using NB = TcxPCNavigatorButton;

// Factory handed out by GetHintHelperClass. The caller takes ownership of the new helper, as
// AfterConstruction does when it puts it in FHintHelper.
TcxCustomTabControlHintHelper* createTabControlHintHelper(TcxCustomTabControlController* AController) {
  return new TcxCustomTabControlHintHelper(AController);
}

// Accepts null: the cast of a null button gives null and the answer is false. Callers rely on this
// to test and then dereference in one condition.
bool controllerIsArrow(TcxPCCustomHeaderButtonViewInfo* AButton) {
  auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(AButton);
  return navigator && (navigator->ButtonType() == NB::nbTopLeft || navigator->ButtonType() == NB::nbBottomRight);
}

// Reads the modifier keys directly, for repaints that no mouse event supplies a shift state for,
// such as a timer tick or the closing of the go dialog. GetKeyState returns a negative value while
// a key is held.
ui::TShiftState controllerKeyboardShift() {
  ui::TShiftState result;
  if (win::GetKeyState(win::VK_SHIFT) < 0) result += ui::ssShift;
  if (win::GetKeyState(win::VK_CONTROL) < 0) result += ui::ssCtrl;
  if (win::GetKeyState(win::VK_MENU) < 0) result += ui::ssAlt;
  return result;
}
}  // namespace

// ---------------------------------------------------------------------------
// Hint helper
// ---------------------------------------------------------------------------

ui::TWinControl* TcxCustomTabControlHintHelper::GetOwnerWinControl() {
  // The control interface is null when the owner does not implement it, and the hint then has no
  // owner window.
  IcxTabControl* control = FController->IControl();
  return control ? control->GetControl() : nullptr;
}

// The inherited correction runs first and its position is then replaced, so that the hint hangs
// below the mouse pointer. With the pointer at (200, 100) and a cursor height of 32, the origin
// becomes (200, 132).
void TcxCustomTabControlHintHelper::CorrectHintWindowRect(TRect& R) {
  lookandfeel::TcxCustomHintHelper::CorrectHintWindowRect(R);
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const int height = win::GetSystemMetrics(win::SM_CYCURSOR);
  R = core::cxRectSetOrigin(R, TPoint{cursor.x, cursor.y + height});
}

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

TcxCustomTabControlController::TcxCustomTabControlController(rtl::TPersistent* AOwner)
    : FOwner(AOwner), FIControl(dynamic_cast<IcxTabControl*>(AOwner)) {
  FHitTest = std::make_unique<TcxCustomTabControlHitTest>(this);
}

// GetHintHelperClass returns a factory function rather than an object. It is called here with this
// controller, and FHintHelper owns the result.
void TcxCustomTabControlController::AfterConstruction() {
  TObject::AfterConstruction();
  FHintHelper.reset(GetHintHelperClass()(this));
}

TcxCustomTabControlController::~TcxCustomTabControlController() {
  // Whoever holds a link to the controller sees it go.
  core::cxClearObjectLinks(this);
  // The timer and the go dialog hold callbacks bound to this controller, so they go while its
  // other parts still exist.
  FTimer.reset();
  FGoDialog.reset();
  FHintHelper.reset();
  FHitTest.reset();
}

TcxCustomTabControlHintHelperClass TcxCustomTabControlController::GetHintHelperClass() const {
  return &createTabControlHintHelper;
}

// Null when the owner is no tab control. Handlers fetch the view info again instead of keeping it
// in a field, and most of them stop quietly on null.
TcxCustomTabControlViewInfo* TcxCustomTabControlController::ViewInfo() const {
  return FIControl ? FIControl->GetViewInfo() : nullptr;
}

// ---- coordinates

win::HWND TcxCustomTabControlController::GetControlHandle() {
  ui::TWinControl* control = FIControl ? FIControl->GetControl() : nullptr;
  return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

// Without an allocated window handle there is nothing to convert against, and the point comes back
// unchanged. GetScreenToClient follows the same rule.
TPoint TcxCustomTabControlController::GetClientToScreen(const TPoint& P) {
  win::HWND handle = GetControlHandle();
  return handle ? FIControl->GetControl()->ClientToScreen(P) : P;
}

TPoint TcxCustomTabControlController::GetScreenToClient(const TPoint& P) {
  win::HWND handle = GetControlHandle();
  return handle ? FIControl->GetControl()->ScreenToClient(P) : P;
}

// Gives the pointer in client coordinates, or (-1, -1) while the control has no window handle.
TPoint TcxCustomTabControlController::GetMouseCursorPos() {
  if (!GetControlHandle()) return TPoint{-1, -1};
  win::POINT p{};
  win::GetCursorPos(&p);
  return GetScreenToClient(TPoint{p.x, p.y});
}

// ---- tabs and buttons

void TcxCustomTabControlController::CloseButtonClick() { FIControl->GetProperties()->CloseActiveTab(); }

// The painter's class decides whether tabs are pressed like buttons. The answer shapes the whole
// input path: when selection happens, whether a press follows the mouse, and whether arrow keys
// move a tracking mark or the focus.
bool TcxCustomTabControlController::IsTabPressable() const {
  TcxPCCustomPainter* painter = FIControl ? FIControl->GetPainter() : nullptr;
  return painter && painter->PainterClass()->IsTabPressable;
}

void TcxCustomTabControlController::DoTabClick(int ATabVisibleIndex, ui::TShiftState AShift) {
  FIControl->GetProperties()->DoTabClick(ATabVisibleIndex, AShift);
}

// First half of a click. The index is kept in FMouseDownTabVisibleIndex until TabUp compares it
// with the tab under the released button. An inaccessible tab returns before it is recorded.
void TcxCustomTabControlController::TabDown(int ATabVisibleIndex, ui::TShiftState AShift) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo->IsTabAccessible(ATabVisibleIndex)) return;
  FMouseDownTabVisibleIndex = ATabVisibleIndex;
  viewInfo->TabDown(ATabVisibleIndex, AShift);
}

void TcxCustomTabControlController::TabUp(int ATabVisibleIndex, ui::TShiftState AShift) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const int mouseDown = FMouseDownTabVisibleIndex;
  // Reset before TabClick, whose selection can run user code, so no stale press is left behind.
  // Pressing tab 2 and releasing on it clicks it; releasing on tab 3 finds 2 != 3 and clicks
  // nothing.
  FMouseDownTabVisibleIndex = -1;
  const bool pressable = IsTabPressable() && !viewInfo->IsDesigning();
  if (ATabVisibleIndex >= 0 && ATabVisibleIndex == mouseDown && viewInfo->IsTabAccessible(ATabVisibleIndex)) {
    if (pressable) viewInfo->TabUp(ATabVisibleIndex);
    TabClick(ATabVisibleIndex, AShift, true);
  } else if (pressable) {
    // Released elsewhere: the press is dropped and nothing is activated.
    viewInfo->SetPressedTabVisibleIndex(-1);
  }
}

// Common end of mouse clicks, keys and the go dialog: it selects the tab if needed, then focuses
// and clicks its layout. A mouse click on a strip without pressable tabs skips the selection step
// here, while keys and the dialog pass AFromMouse as false and always go through it.
void TcxCustomTabControlController::TabClick(int ATabVisibleIndex, ui::TShiftState AShift, bool AFromMouse) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !viewInfo->IsTabAccessible(ATabVisibleIndex)) return;
  // The tab itself is remembered, not its index or layout, because both may change during the
  // selection. Afterwards the pointer is only compared, so a tab that has gone simply matches
  // nothing and the click ends there.
  TcxTab* tab = viewInfo->TabViewInfo(ATabVisibleIndex)->Tab();
  if (!AFromMouse || IsTabPressable()) {
    // Selecting runs user code that may rebuild the strip or free the control.
    core::TcxObjectLink* link = core::cxAddObjectLink(this);
    // Ctrl is passed on to the selection as a flag. Nothing of this controller may be touched
    // after the call until the link has shown that it still exists.
    viewInfo->TabViewInfo(ATabVisibleIndex)->Select(AShift.contains(ui::ssCtrl));
    const bool alive = link->Ref != nullptr;
    core::cxRemoveObjectLink(link);
    if (!alive) return;
    viewInfo = ViewInfo();
    if (!viewInfo) return;
  }
  // The tab's layout is found again: the selection may have rebuilt them.
  for (int i = 0; i < viewInfo->TabsViewInfoCount(); ++i) {
    TcxTabViewInfo* layout = viewInfo->TabViewInfo(i);
    if (layout->Tab() != tab) continue;
    layout->SetFocus();
    layout->Click(AShift);
    return;
  }
}

void TcxCustomTabControlController::TabButtonDown(TcxPCCustomTabButtonViewInfo* AButton) {
  if (AButton->GetState() != BS::nbsDisabled) ViewInfo()->SetPressedTabButton(AButton);
}

// Returns true only once the drag object has been given the tab's visible index and the start
// point. Drags that begin on a button inside a tab are refused, as are tabs that do not allow
// dragging.
bool TcxCustomTabControlController::StartDragAndDrop(const TPoint& P) {
  if (!FIControl->GetProperties()->AllowTabDragDrop()) return false;
  FHitTest->Update(ui::TShiftState{}, P);
  TcxTabViewInfo* tab = FHitTest->HitTab();
  if (!FHitTest->HitAtTab() || FHitTest->HitAtTabButton() || !tab || !tab->CanDrag()) return false;
  auto* drag = dynamic_cast<TcxTabControlDragAndDropObject*>(FIControl->GetDragAndDropObject());
  if (!drag) return false;
  drag->Init(tab->GetVisibleIndex(), P);
  return true;
}

// ---- mouse

void TcxCustomTabControlController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (FHintHelper) FHintHelper->MouseDown();
  // Copied and cleared ahead of every early return, so the flag set by HideGoDialog affects one
  // mouse press at most, whichever button or place that press hits.
  const bool goDialogJustClosed = FGoDialogJustClosed;
  FGoDialogJustClosed = false;
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  FHitTest->Update(Shift, TPoint{X, Y});
  const bool designing = viewInfo->IsDesigning();
  // Hidden tabs ignore the mouse at run time, but at design time the press is still processed.
  if (!designing && !viewInfo->IsTabsVisible()) return;
  if (Button == ui::TMouseButton::mbMiddle) {
    TcxTabViewInfo* tab = FHitTest->HitTab();
    // The hit object must be the tab itself, so a middle click on a button inside the tab closes
    // nothing. At design time tabs are not closed this way either.
    if (tab && FHitTest->HitObject() == tab && !designing && viewInfo->GetProperties()->CloseTabWithMiddleClick() &&
        tab->GetIndex() >= 0)
      viewInfo->GetProperties()->CloseTab(tab->GetIndex());
    return;
  }
  if (Button != ui::TMouseButton::mbLeft) return;
  if (FHitTest->HitAtHeaderButton()) {
    auto* header = dynamic_cast<TcxPCCustomHeaderButtonViewInfo*>(FHitTest->HitObject());
    if (!header || header->GetState() == BS::nbsDisabled) return;
    auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(header);
    // The click that closed the go dialog does not open it again.
    if (navigator && navigator->ButtonType() == NB::nbGoDialog && goDialogJustClosed) return;
    // The pressed button must be set before the arrow's first step: ArrowButtonClick looks at it
    // to decide whether to restore the press after the layout, and ArrowButtonMouseDown starts the
    // repeat only if it is still set. The navigator pointer is valid for an arrow, since
    // controllerIsArrow made the same cast.
    viewInfo->SetPressedNavigatorButton(header);
    if (controllerIsArrow(header)) ArrowButtonMouseDown(navigator->ButtonType());
    return;
  }
  // Tested before the tab, so pressing a button inside a tab does not also press the tab.
  if (FHitTest->HitAtTabButton()) {
    if (auto* button = dynamic_cast<TcxPCCustomTabButtonViewInfo*>(FHitTest->HitObject())) TabButtonDown(button);
    return;
  }
  if (TcxTabViewInfo* tab = FHitTest->HitTab()) TabDown(tab->GetVisibleIndex(), Shift);
}

void TcxCustomTabControlController::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  FHitTest->Update(Shift, TPoint{X, Y});
  if (!viewInfo->IsTabsVisible() || FIsGoDialogShowing) return;
  // The pressed look follows the mouse while the remembered index stays. After a press on tab 2,
  // moving to tab 3 sets the pressed index to -1, and moving back sets it to 2 again, so a release
  // there still clicks.
  if (IsTabPressable() && FMouseDownTabVisibleIndex >= 0) {
    TcxTabViewInfo* hit = FHitTest->HitTab();
    const bool over = hit && hit->GetVisibleIndex() == FMouseDownTabVisibleIndex;
    viewInfo->SetPressedTabVisibleIndex(over ? FMouseDownTabVisibleIndex : -1);
  }
  // Read before SynchronizeHotTrackStates so that entering an arrow can be told from moving about
  // on it. Without the comparison, each small move over a held arrow whose timer is stopped would
  // scroll one more step.
  TcxPCCustomHeaderButtonViewInfo* previousHot = viewInfo->HotTrackNavigatorButton();
  viewInfo->SynchronizeHotTrackStates(Shift);
  TcxPCCustomHeaderButtonViewInfo* hot = viewInfo->HotTrackNavigatorButton();
  // Back on a held arrow: the repetition resumes.
  if (!IsScrollTimerStarted() && hot != previousHot && controllerIsArrow(hot) && hot->GetState() == BS::nbsPressed)
    ArrowButtonMouseDown(static_cast<TcxPCNavigatorButtonViewInfo*>(hot)->ButtonType());
  if (!viewInfo->IsDesigning()) CheckHint();
}

// A button is clicked only when the release hits the same object that was pressed. Otherwise the
// release goes to TabUp, which gets -1 when no tab is under the mouse and so drops the press.
void TcxCustomTabControlController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !viewInfo->IsTabsVisible() || FIsGoDialogShowing || Button != ui::TMouseButton::mbLeft) return;
  StopScrollTimer();
  FHitTest->Update(Shift, TPoint{X, Y});
  TcxPCCustomHeaderButtonViewInfo* header = viewInfo->PressedNavigatorButton();
  TcxPCCustomTabButtonViewInfo* tabButton = viewInfo->PressedTabButton();
  TcxPCCustomButtonViewInfo* clicked = nullptr;
  if (header && FHitTest->HitObject() == header)
    clicked = header;
  else if (tabButton && FHitTest->HitObject() == tabButton)
    clicked = tabButton;
  // Both presses are cleared before Click runs, so the handler finds the strip released. The
  // clicked pointer was taken beforehand for this reason.
  viewInfo->SetPressedNavigatorButton(nullptr);
  viewInfo->SetPressedTabButton(nullptr);
  if (clicked) {
    // TabUp is not reached on this path, so the remembered tab is dropped here.
    FMouseDownTabVisibleIndex = -1;
    clicked->Click();
    return;
  }
  TcxTabViewInfo* tab = FHitTest->HitTab();
  TabUp(tab ? tab->GetVisibleIndex() : -1, Shift);
}

void TcxCustomTabControlController::MouseLeave() {
  FHitTest->Clear();
  // While the go dialog is open the highlight stays; HideGoDialog clears it on closing.
  if (!FIsGoDialogShowing)
    if (TcxCustomTabControlViewInfo* viewInfo = ViewInfo()) viewInfo->ResetHotTrack();
  if (FHintHelper) FHintHelper->MouseLeave();
}

bool TcxCustomTabControlController::DoMouseWheelDown(ui::TShiftState Shift, const TPoint& MousePos) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !viewInfo->CanMouseWheel(MousePos)) return false;
  // Wheel down moves toward the bottom-right arrow and wheel up toward the top-left one. True is
  // returned even if ScrollTabs finds nothing to scroll, so the wheel message counts as handled
  // over the strip.
  ScrollTabs(1);
  return true;
}

bool TcxCustomTabControlController::DoMouseWheelUp(ui::TShiftState Shift, const TPoint& MousePos) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !viewInfo->CanMouseWheel(MousePos)) return false;
  ScrollTabs(-1);
  return true;
}

// Works only on a single-line strip that has both arrows. The sign picks the arrow and the size
// the number of clicks: -3 gives three clicks on the top-left arrow, and 0 gives none.
void TcxCustomTabControlController::ScrollTabs(int ADelta) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || viewInfo->GetMultiLine() || !viewInfo->HasNavigatorButton(NB::nbTopLeft) ||
      !viewInfo->HasNavigatorButton(NB::nbBottomRight))
    return;
  const NB arrow = ADelta >= 0 ? NB::nbBottomRight : NB::nbTopLeft;
  for (int i = 0; i < std::abs(ADelta); ++i) ArrowButtonClick(arrow);
}

// ---- arrows and their repeat

void TcxCustomTabControlController::ArrowButtonMouseDown(TcxPCNavigatorButton AButton) {
  // The first step happens at once, before any timer. If it reaches the end of the strip, the
  // arrow comes back disabled, ArrowButtonClick leaves no button pressed, and no repeat is
  // started.
  ArrowButtonClick(AButton);
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  auto* pressed = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(viewInfo->PressedNavigatorButton());
  if (pressed && pressed->ButtonType() == AButton) CreateScrollingTimer();
}

// The timer is made on first use and then kept. The interval is set again on each start because
// the tick handler shortens or changes it, and a new press must wait the start delay once more.
void TcxCustomTabControlController::CreateScrollingTimer() {
  if (!FTimer) {
    FTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxCustomTabControlController::TimerEventHandler>(this),
                                     TabScrollingStartDelay, false));
  }
  FTimer->SetInterval(TabScrollingStartDelay);
  FTimer->SetEnabled(true);
}

void TcxCustomTabControlController::TimerEventHandler(TObject* Sender) {
  // The first tick comes after the start delay; from then on the repeat delay applies.
  FTimer->SetInterval(TabScrollingDelay);
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  TcxPCCustomHeaderButtonViewInfo* pressed = viewInfo ? viewInfo->PressedNavigatorButton() : nullptr;
  // The state is checked besides the pointer, so the repeat stops when the arrow is no longer
  // shown as pressed, or when ArrowButtonClick dropped the press at the end of the strip.
  // MouseMove starts it again when the mouse returns to a held arrow.
  if (controllerIsArrow(pressed) && pressed->GetState() == BS::nbsPressed)
    ArrowButtonClick(static_cast<TcxPCNavigatorButtonViewInfo*>(pressed)->ButtonType());
  else
    StopScrollTimer();
}

void TcxCustomTabControlController::ArrowButtonClick(TcxPCNavigatorButton AButton) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  // Taken before the layout is requested, which replaces the button objects. Wheel scrolling
  // arrives with no button pressed and must not leave one pressed afterwards.
  const bool wasPressed = viewInfo->PressedNavigatorButton() != nullptr;
  if (viewInfo->ArrowButtonClick(AButton)) FIControl->RequestLayout();
  if (wasPressed) {
    // The layout made its header buttons anew.
    TcxPCNavigatorButtonViewInfo* arrow = viewInfo->GetNavigatorButtonInfoByType(AButton);
    viewInfo->SetPressedNavigatorButton(arrow && arrow->GetState() != BS::nbsDisabled ? arrow : nullptr);
    // The old hot button belongs to the previous layout. It is cleared first, and
    // SynchronizeHotTrackStates then works out the highlight from the new buttons.
    viewInfo->SetHotTrackNavigatorButton(nullptr);
  }
  viewInfo->SynchronizeHotTrackStates(controllerKeyboardShift());
}

bool TcxCustomTabControlController::IsScrollTimerStarted() const { return FTimer && FTimer->Enabled(); }

void TcxCustomTabControlController::StartScrollTimer() {
  if (FTimer) FTimer->SetEnabled(true);
}

void TcxCustomTabControlController::StopScrollTimer() {
  if (FTimer) FTimer->SetEnabled(false);
}

// ---- go dialog

void TcxCustomTabControlController::ShowGoDialog() {
  // Set before the menu opens: while it is on, MouseMove and MouseUp do nothing to the strip and
  // MouseLeave keeps the highlight.
  FIsGoDialogShowing = true;
  DoShowGoDialog();
}

void TcxCustomTabControlController::DoShowGoDialog() {
  // The dialog is created on first use, and the same object serves later popups.
  if (!FGoDialog) {
    FGoDialog = std::make_unique<TcxPCGoDialog>(FIControl);
    FGoDialog->OnClick =
        TcxPCGoDialogClickEvent::bind<&TcxCustomTabControlController::GoDialogClickEventHandler>(this);
  }
  // At the go-dialog button's bottom-left corner.
  TPoint at = GetMouseCursorPos();
  if (TcxCustomTabControlViewInfo* viewInfo = ViewInfo())
    if (TcxPCNavigatorButtonViewInfo* button = viewInfo->GetNavigatorButtonInfoByType(NB::nbGoDialog)) {
      const TRect r = button->GetAbsoluteBounds();
      at = TPoint{r.left, r.bottom};
    }
  at = GetClientToScreen(at);
  // The menu runs user code (a chosen tab's selection) that may free us.
  core::TcxObjectLink* link = core::cxAddObjectLink(this);
  try {
    FGoDialog->Popup(at.x, at.y);
  } catch (...) {
    // The link is removed on this path too, so an exception from the menu leaves no registration
    // behind.
    core::cxRemoveObjectLink(link);
    throw;
  }
  const bool alive = link->Ref != nullptr;
  core::cxRemoveObjectLink(link);
  // -1 means there is no tab to click, only the state to tidy up. It is skipped if the controller
  // was freed during the popup.
  if (alive) HideGoDialog(-1);
}

void TcxCustomTabControlController::HideGoDialog(int ATabVisibleIndex) {
  win::HWND handle = GetControlHandle();
  lookandfeel::TdxMessagesController* messages = lookandfeel::dxMessagesController();
  // A left press still waiting in the queue is taken as the click that closed the menu. MouseDown
  // will receive it next and, if it falls on the go-dialog button, leaves the menu closed.
  FGoDialogJustClosed = handle && messages &&
                        (messages->IsMessageInQueue(handle, win::WM_LBUTTONDOWN) ||
                         messages->IsMessageInQueue(handle, win::WM_LBUTTONDBLCLK));
  FIsGoDialogShowing = false;
  // Passed as not coming from the mouse, so TabClick always selects the tab.
  if (ATabVisibleIndex >= 0) TabClick(ATabVisibleIndex, ui::TShiftState{}, false);
  if (TcxCustomTabControlViewInfo* viewInfo = ViewInfo()) {
    viewInfo->SetPressedNavigatorButton(nullptr);
    viewInfo->SetHotTrackNavigatorButton(nullptr);
    viewInfo->SynchronizeHotTrackStates(controllerKeyboardShift());
  }
}

// ---- keys

bool TcxCustomTabControlController::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !viewInfo->IsTabsVisible()) return false;
  const ui::TShiftState modifiers = Shift * ui::TShiftState{ui::ssShift, ui::ssAlt, ui::ssCtrl};
  if (modifiers == ui::TShiftState{ui::ssAlt} || modifiers == ui::TShiftState{ui::ssShift, ui::ssAlt}) return false;
  const int count = viewInfo->TabsViewInfoCount();
  const bool special = viewInfo->IsSpecialAlignment();
  const int tracking = viewInfo->TrackingTabVisibleIndex();
  const int focused = viewInfo->GetFocusedTabVisibleIndex();
  // Starting point for a step: the tracked tab, else the focused one, else a place just outside
  // the strip. With 5 tabs and neither set, a forward step starts from -1 and a backward step from
  // 5, so the tabs at the ends are not skipped.
  auto current = [&](int ADelta) {
    if (tracking >= 0) return tracking;
    if (focused >= 0) return focused;
    return ADelta > 0 ? -1 : count;
  };
  int target = -1;
  bool activates = false;  // Tab, Enter and Space always activate
  switch (Key) {
    case win::VK_TAB: {
      if (!Shift.contains(ui::ssCtrl)) return false;
      int delta = Shift.contains(ui::ssShift) ? -1 : 1;
      // Special alignment reverses the direction of steps, here and for the arrow keys, and swaps
      // Home and End.
      if (special) delta = -delta;
      target = viewInfo->GetNextFocusedTabVisibleIndex(current(delta), delta, true, true);
      activates = true;
      break;
    }
    case win::VK_RETURN:
    case win::VK_SPACE:
      if (tracking >= 0) {
        target = tracking;
      } else if (focused >= 0 && focused != viewInfo->MainTabVisibleIndex()) {
        target = focused;
        viewInfo->SetFocusedTabVisibleIndex(-1);
      }
      activates = true;
      break;
    case win::VK_HOME:
    case win::VK_END: {
      // With special alignment Home searches from the far end: for 5 tabs it starts at 4 and goes
      // down. If the end tab is not accessible, the search moves inward from it.
      const bool first = (Key == win::VK_HOME) != special;
      const int start = first ? 0 : count - 1;
      const int delta = first ? 1 : -1;
      target = viewInfo->IsTabAccessible(start) ? start
                                                : viewInfo->GetNextFocusedTabVisibleIndex(start, delta, false, false);
      break;
    }
    case win::VK_LEFT:
    case win::VK_UP:
    case win::VK_RIGHT:
    case win::VK_DOWN: {
      int delta = Key == win::VK_LEFT || Key == win::VK_UP ? -1 : 1;
      if (special) delta = -delta;
      target = viewInfo->GetNextFocusedTabVisibleIndex(current(delta), delta, false, false);
      break;
    }
    default: return false;
  }
  if (target < 0) return false;
  if (!activates) {
    // Pressable tabs only get the tracking mark, which a later Enter or Space activates. Other
    // tabs take the focus mark alone, unless ActivateFocusedTab is set, in which case the move
    // falls through to TabClick.
    if (IsTabPressable()) {
      viewInfo->SetTrackingTabVisibleIndex(target);
      return true;
    }
    if (!viewInfo->GetProperties()->ActivateFocusedTab()) {
      viewInfo->SetFocusedTabVisibleIndex(target);
      return true;
    }
  }
  TabClick(target, ui::TShiftState{}, false);
  return true;
}

bool TcxCustomTabControlController::HandleDialogChar(int Key) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  return viewInfo && viewInfo->TabsViewInfo()->HandleDialogChar(Key);
}

void TcxCustomTabControlController::FocusChanged() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || FIControl->IsDestroying()) return;
  const int focused = viewInfo->GetFocusedTabVisibleIndex();
  // The index is validated before it is used to fetch the tab, since there may be no focused tab.
  // Only that tab is repainted, and only if it is actually in view.
  if (viewInfo->IsTabVisibleIndexValid(focused) && viewInfo->IsTabActuallyVisible(viewInfo->TabViewInfo(focused)))
    viewInfo->RepaintTab(focused, TcxPCTabPropertyChanged::tpcFocused);
}

// ---- hints

void TcxCustomTabControlController::CheckHint() {
  TcxPCCustomElementViewInfo* element = FHitTest->HitObject();
  // Compared by address, which is why HintElementDestroying must clear FHintObject when an element
  // goes. Otherwise a new element at the same address would pass for the old one and the helper
  // would not be reset.
  if (element != FHintObject) {
    FHintObject = element;
    if (FHintHelper) FHintHelper->ResetLastHintElement();
  }
  if (element) ShowHint(element);
}

void TcxCustomTabControlController::HintElementDestroying(TcxPCCustomElementViewInfo* AElement) {
  if (FHintHelper) {
    // The helper's timers read the object it shows the hint of.
    if (FHintHelper->HintableObject() == AElement)
      FHintHelper->CancelHint();
    else
      FHintHelper->ResetLastHintElement();  // a new element may take its address
  }
  if (FHintObject == AElement) FHintObject = nullptr;
}

// Tabs and buttons take their text and bounds from different sources. For another kind of element
// the text stays empty, and an empty text shows no hint.
void TcxCustomTabControlController::ShowHint(TcxPCCustomElementViewInfo* AElement) {
  if (!FHintHelper) return;
  TcxCustomTabControlProperties* properties = FIControl->GetProperties();
  String text;
  TRect bounds;
  if (auto* tab = dynamic_cast<TcxTabViewInfo*>(AElement)) {
    text = properties->GetTabHint(tab->Tab());
    bounds = tab->VisibleRect();
  } else if (auto* button = dynamic_cast<TcxPCCustomButtonViewInfo*>(AElement)) {
    text = properties->GetButtonHint(button);
    bounds = button->GetAbsoluteBounds();
  }
  if (!text.empty()) FHintHelper->ShowHint(bounds, bounds, text, false, AElement);
}

}  // namespace lists
