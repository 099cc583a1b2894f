/*
 * Runs forms from construction to release, together with the application's message loop and the
 * screen's list of forms and cursors. A program calls Initialize, then CreateForm, whose first
 * form becomes the main form, then Run, which shows it and handles messages until WM_QUIT arrives.
 * Each form enters Screen's list in its constructor and leaves it in its destructor, which also
 * tells Application so that no pointer to it remains there. Activation and focus changes pass
 * through setActive, setWindowFocus and SetFocusedControl, while ShowModal disables the other
 * forms and runs a loop of its own. Exceptions from event handlers end in
 * Application->HandleException.
 */
#include "platform/ui/forms.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/png.h"
#include "platform/rtl/except.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/utility_window.h"
#include "platform/win/backend.h"
#include "platform/win/win.h"

namespace ui {

using rtl::TComponentStateItem;
using namespace win;

namespace {

bool isLoading(const rtl::TComponent* c) {
  return c->ComponentState().contains(TComponentStateItem::csLoading);
}
bool isDestroying(const rtl::TComponent* c) {
  return c->ComponentState().contains(TComponentStateItem::csDestroying);
}

[[noreturn]] void cannotFocus() {
  throw rtl::EInvalidOperation(u"Cannot focus a disabled or invisible window");
}

void handleInApplication(rtl::TObject* sender) { Application->HandleException(sender); }

// The action lists `owner` owns, and those of the frames among its
// components (windowed controls that own components, other forms aside),
// until one runs an action for `shortCut`. Walked by index: a handler may
// add or free components.
bool dispatchShortCut(rtl::TComponent* owner, TShortCut shortCut) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    rtl::TComponent* component = owner->Components(i);
    if (auto* list = dynamic_cast<TCustomActionList*>(component)) {
      if (list->IsShortCut(shortCut)) return true;
    } else if (dynamic_cast<TWinControl*>(component) && !dynamic_cast<TCustomForm*>(component) &&
               component->ComponentCount() > 0) {
      if (dispatchShortCut(component, shortCut)) return true;
    }
  }
  return false;
}

}  // namespace

// =========================================================================== TCustomForm

TCustomForm::TCustomForm(rtl::TComponent* owner) : TWinControl(owner) {
  // Opens a loading bracket that AfterConstruction closes. If construction fails before that,
  // bracketOpen_ is still set and the destructor abandons the bracket, so that it does not stay
  // open for components made later.
  rtl::BeginLoading(this);
  bracketOpen_ = true;
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
  if (bracketOpen_) {
    bracketOpen_ = false;
    rtl::AbandonLoading();
  }
  // Covers a form destroyed without BeforeDestruction; destroyDone_ keeps OnDestroy from running
  // twice.
  if (!destroyDone_) {
    destroyDone_ = true;
    DoDestroy();
  }
  auto& forms = Screen->forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  // Called directly, whoever owns the form, so that mainForm_ cannot keep pointing to a destroyed
  // one.
  Application->Notification(this, rtl::TOperation::opRemove);
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  if (bracketOpen_) {
    bracketOpen_ = false;
    rtl::EndLoading();
  }
  // Inside an outer bracket Loaded comes later; OnCreate follows it.
  if (isLoading(this))
    createPending_ = true;
  else
    DoCreate();
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // Set only when AfterConstruction found the form still loading; otherwise DoCreate has its call
  // there, and a second one here would run OnCreate twice.
  if (createPending_) {
    createPending_ = false;
    DoCreate();
  }
}

void TCustomForm::BeforeDestruction() {
  if (!destroyDone_) {
    destroyDone_ = true;
    DoDestroy();
  }
  TWinControl::BeforeDestruction();
}

// An exception from OnCreate is reported and goes no further, so the form stays in existence even
// if its handler stopped halfway.
void TCustomForm::DoCreate() {
  if (!onCreate_) return;
  try {
    onCreate_(this);
  } catch (...) {
    handleInApplication(this);
  }
}

void TCustomForm::DoDestroy() {
  if (!onDestroy_) return;
  try {
    onDestroy_(this);
  } catch (...) {
    // The report may itself throw, for instance from an OnException handler. DoDestroy can run
    // inside the destructor, where an escaping exception would end the program, so the second one
    // is swallowed.
    try {
      handleInApplication(this);
    } catch (...) {
    }
  }
}

void TCustomForm::DoShow() {
  if (onShow_) onShow_(this);
}
void TCustomForm::DoHide() {
  if (onHide_) onHide_(this);
}
void TCustomForm::DoClose(TCloseAction& action) {
  if (onClose_) onClose_(this, action);
}
void TCustomForm::Activate() {
  if (onActivate_) onActivate_(this);
}
void TCustomForm::Deactivate() {
  if (onDeactivate_) onDeactivate_(this);
}

// ---- the window

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (borderIcons_ == value) return;
  borderIcons_ = value;
  RecreateWnd();
}

void TCustomForm::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  // The inherited parameters describe a child control; a form is a top-level window, so the child
  // bits go before the border style adds its own.
  p.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP | WS_DISABLED);
  p.WndParent = ParentWindow();
  p.WindowClassStyle = CS_DBLCLKS;
  switch (borderStyle_) {
    case bsNone: p.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: p.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: p.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      p.Style |= WS_POPUP | WS_CAPTION;
      p.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) p.ExStyle |= WS_EX_TOOLWINDOW;
  if (formStyle_ == fsStayOnTop) p.ExStyle |= WS_EX_TOPMOST;
  if (alphaBlend_ || transparentColor_) p.ExStyle |= WS_EX_LAYERED;
  // Overrides the ParentWindow() set above; when popupOwnerWindow returns null, that one stays.
  if (HWND owner = popupOwnerWindow()) p.WndParent = owner;
  if (borderStyle_ != bsNone && borderIcons_.contains(biSystemMenu)) {
    p.Style |= WS_SYSMENU;
    if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
      if (borderIcons_.contains(biMinimize)) p.Style |= WS_MINIMIZEBOX;
      if (borderIcons_.contains(biMaximize)) p.Style |= WS_MAXIMIZEBOX;
    }
    // The help button gives way to the minimize box. With biSystemMenu, biMinimize and biHelp, a
    // bsSizeable form gets the minimize box and no help button, while a bsDialog form gets help,
    // since it takes no minimize box.
    if (borderIcons_.contains(biHelp) &&
        (borderStyle_ == bsDialog || !borderIcons_.contains(biMinimize)))
      p.ExStyle |= WS_EX_CONTEXTHELP;
  }
}

TRect TCustomForm::ClientRect() {
  if (HandleAllocated()) return TWinControl::ClientRect();
  // Before the window exists: what its frame will leave.
  TCreateParams p;
  CreateParams(p);
  // Adjusting an empty rectangle yields the frame alone. If it came back as {-8, -31, 8, 8}, a
  // form of 320 by 240 would have a client area of 304 by 201. The std::max calls keep a form
  // smaller than its frame from getting a negative size.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, p.Style, FALSE, p.ExStyle);
  return TRect{0, 0, std::max(0, Width() - (frame.right - frame.left)),
               std::max(0, Height() - (frame.bottom - frame.top))};
}

// The state is read from the window rather than stored, so it follows what the user does with the
// caption buttons. Without a window it is wsNormal.
TWindowState TCustomForm::WindowState() const {
  if (!HandleAllocated()) return TWindowState::wsNormal;
  auto* self = const_cast<TCustomForm*>(this);
  if (IsIconic(self->Handle())) return TWindowState::wsMinimized;
  if (IsZoomed(self->Handle())) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TCustomForm::SetWindowState(TWindowState value) {
  // A request made while the form is hidden is dropped, not kept for the next time it is shown.
  if (!HandleAllocated() || !Showing()) return;
  switch (value) {
    case TWindowState::wsNormal: ShowWindow(Handle(), SW_RESTORE); break;
    case TWindowState::wsMinimized: ShowWindow(Handle(), SW_MINIMIZE); break;
    case TWindowState::wsMaximized: ShowWindow(Handle(), SW_MAXIMIZE); break;
  }
}

// Works out the centred place from the current size. A form 320 wide over a centre form at Left
// 100 and 800 wide gets x = 100 + (800 - 320) / 2 = 340. Without a visible centre form other than
// this one, the screen is used, and negative results become 0. Positions not listed in the switch
// return early and leave position_ alone.
void TCustomForm::applyPosition() {
  TCustomForm* center = nullptr;
  switch (position_) {
    case poMainFormCenter: center = Application->MainForm(); break;
    case poOwnerFormCenter:
      center = dynamic_cast<TCustomForm*>(Owner());
      if (!center) center = Application->MainForm();
      break;
    case poScreenCenter:
    case poDesktopCenter: break;
    default: return;
  }
  int x, y;
  if (center && center != this && center->Visible()) {
    x = center->Left() + (center->Width() - Width()) / 2;
    y = center->Top() + (center->Height() - Height()) / 2;
  } else {
    x = (Screen->Width() - Width()) / 2;
    y = (Screen->Height() - Height()) / 2;
  }
  SetBounds(std::max(0, x), std::max(0, y), Width(), Height());
  // Centred once; afterwards the form stays where it is put.
  position_ = poDesigned;
}

void TCustomForm::CMShowingChanged(TMessage&) {
  if (Showing()) {
    try {
      DoShow();
    } catch (...) {
      handleInApplication(this);
    }
    // Comes after OnShow, so that a size set by the handler counts in the centring, and before
    // ShowWindow, so that the form does not appear in one place and then jump to another.
    applyPosition();
    ShowWindow(Handle(), SW_SHOWNORMAL);
  } else {
    try {
      DoHide();
    } catch (...) {
      handleInApplication(this);
    }
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  switch (m.Msg) {
    // WM_CLOSE stops here: default handling would destroy the window without asking CloseQuery or
    // OnClose.
    case WM_CLOSE: Close(); return;
    // The low word holds the activation state and the high word tells whether the window is
    // minimized, so the whole WParam must not be compared: 0x00010000 still means inactive.
    case WM_ACTIVATE: setActive(LOWORD(m.WParam) != WA_INACTIVE); return;
    case CM_ACTIVATE: Activate(); return;
    case CM_DEACTIVATE: Deactivate(); return;
    case CM_RELEASE: Free(); return;  // nothing of this object may be touched after
    case WM_NEXTDLGCTL:
      // A control that gives the focus away posts this: the tab order moves on from the active control.
      if (m.LParam == 0) SelectNext(activeControl_, m.WParam == 0, true);
      return;
    default: TWinControl::Dispatch(message);
  }
}

void TCustomForm::CMDialogKey(TMessage& m) {
  // GetKeyState is negative while a key is down, so this block is for keys pressed without Alt.
  // Tab walks the whole form, backwards with Shift, and Ctrl+Tab goes on to the inherited handler.
  // Arrow keys move among the controls of the active control's parent and return without the
  // inherited handler, even when there is no active control.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (m.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
          m.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (activeControl_ && activeControl_->Parent()) {
          activeControl_->Parent()->SelectNext(activeControl_,
                                               m.WParam == VK_RIGHT || m.WParam == VK_DOWN, false);
          m.Result = 1;
        }
        return;
      default: break;
    }
  }
  TWinControl::CMDialogKey(m);
}

// ---- shortcuts

bool TCustomForm::IsShortCut(TWMKey& message) {
  // OnShortCut is asked first and can claim the key before any action list sees it. After that
  // come the lists reached from this form, then, for the main form, those of the data modules
  // Application owns.
  bool handled = false;
  if (onShortCut_) onShortCut_(message, handled);
  if (handled) return true;
  const TShortCut shortCut = ShortCut(message.CharCode, KeyDataToShiftState(message.KeyData));
  if (shortCut == scNone) return false;
  if (dispatchShortCut(this, shortCut)) return true;
  // The program's commands may live in its data modules; the main form
  // answers for them.
  if (Application->MainForm() != this) return false;
  TApplication* app = Application;
  for (int i = 0; i < app->ComponentCount(); ++i)
    if (auto* module = dynamic_cast<rtl::TDataModule*>(app->Components(i)))
      if (dispatchShortCut(module, shortCut)) return true;
  return false;
}

// ---- focus

namespace {

// Activation and focus notices go through the window system, so that thread
// hooks see them, and may hold them back, as any other message.
void formsSendFocusMessage(TWinControl* control, UINT msg) {
  if (control->HandleAllocated())
    SendMessageW(control->Handle(), msg, 0, 0);
  else
    control->Perform(msg, 0, 0);
}

}  // namespace

void TCustomForm::setActive(bool value) {
  // Set before the notices go out, so that a handler which calls SetActiveControl already finds
  // the form active and moves the window focus at once.
  active_ = value;
  if (value) {
    if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
    formsSendFocusMessage(this, CM_ACTIVATE);
    setWindowFocus();
  } else {
    formsSendFocusMessage(this, CM_DEACTIVATE);
  }
}

// Brings the system focus in line with activeControl_. The form's own window takes it when there
// is no active control or when that control cannot be focused just now. The GetFocus test avoids a
// needless SetFocus call.
void TCustomForm::setWindowFocus() {
  if (!HandleAllocated() || isDestroying(this)) return;
  HWND target = Handle();
  if (activeControl_ && activeControl_->CanFocus()) target = activeControl_->Handle();
  if (GetFocus() != target) win::SetFocus(target);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (activeControl_ == control) return;
  // Accepts null, or a control that belongs to this form and is not the form itself. While
  // loading, CanFocus is not asked, since the control may not be ready yet. On an inactive form
  // the choice is just stored, and setActive passes it to the window system later.
  if (control && !(control != this && GetParentForm(control) == this &&
                   (isLoading(this) || control->CanFocus())))
    cannotFocus();
  activeControl_ = control;
  if (!isLoading(this) && active_) setWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  // Noted before SetActiveControl, which moves the focus itself on an active form. An inactive
  // form needs SetFocus as well, and that throws if the form is hidden or disabled.
  const bool wasActive = active_;
  SetActiveControl(control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (active_) return;
  if (!(Visible() && Enabled())) cannotFocus();
  setWindowFocus();
}

// Sends CM_EXIT and CM_ENTER along the path between the old and the new control. Going from edit A
// in panel P to edit B in panel Q, A and P are left, innermost first, then Q and B are entered,
// outermost first. Returns false if control is already being focused or if a handler moved the
// focus meanwhile.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
  // Every call takes a new number. A handler that moves the focus raises focusCount_ in a nested
  // call, and the outer call sees the difference after its message and stops, leaving the newer
  // result alone.
  const int count = ++focusCount_;
  activeControl_ = control != this ? control : nullptr;
  TControlState state = control->ControlState();
  if (state.contains(TControlStateItem::csFocusing)) return false;
  control->SetControlState(state + TControlStateItem::csFocusing);
  // Removes the one flag from the state as it is at the end, on each way out, so that other flags
  // changed by handlers are kept.
  struct Unmark {
    TWinControl* c;
    ~Unmark() { c->SetControlState(c->ControlState() - TControlStateItem::csFocusing); }
  } unmark{control};
  if (!focusedControl_) focusedControl_ = this;
  if (focusedControl_ != control) {
    while (focusedControl_ && !focusedControl_->ContainsControl(control)) {
      TWinControl* leaving = focusedControl_;
      // Moved up before the message is sent, so that a nested call starts from the parent and does
      // not send CM_EXIT to the same control again.
      focusedControl_ = leaving->Parent();
      formsSendFocusMessage(leaving, CM_EXIT);
      if (count != focusCount_) return false;
    }
    while (focusedControl_ != control) {
      // Climbs from the target to the ancestor directly below focusedControl_, so each pass enters
      // one level.
      TWinControl* entering = control;
      while (entering->Parent() != focusedControl_) entering = entering->Parent();
      focusedControl_ = entering;
      formsSendFocusMessage(entering, CM_ENTER);
      if (count != focusCount_) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  }
  return true;
}

// When control is being removed, focusedControl_ moves to its parent without a CM_EXIT, so it does
// not point into a subtree that is going away. The active control is cleared in both cases if it
// lies within control, and an active form then takes the focus on its own window.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (removing && focusedControl_ && control->ContainsControl(focusedControl_))
    focusedControl_ = control->Parent();
  if (activeControl_ && control->ContainsControl(activeControl_)) {
    activeControl_ = nullptr;
    if (active_) setWindowFocus();
  }
}

// ---- close and modal

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (onCloseQuery_) onCloseQuery_(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form just gets a result here. The loop in ShowModal notices it and calls CloseModal,
  // which asks CloseQuery and OnClose, so asking here too would run both handlers twice.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // For the main form, whatever action OnClose leaves other than caNone ends the program,
  // caMinimize included.
  if (Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(TWindowState::wsMinimized);
  else
    Release();
}

// Posted instead of freeing at once, so that a handler of this form still on the call stack can
// return first. Dispatch frees the form when the message arrives.
void TCustomForm::Release() { PostMessageW(Handle(), CM_RELEASE, 0, 0); }

// Decides whether a result may end the modal loop. A refused query or caNone puts modalResult_
// back to mrNone and the form stays open, as does an exception once it is reported. With caHide
// the result stands and ShowModal hides the form.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone)
      modalResult_ = mrNone;
    else if (action == caFree)
      Release();
  } catch (...) {
    modalResult_ = mrNone;
    handleInApplication(this);
  }
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_)
    throw rtl::EInvalidOperation(u"Cannot make a visible window modal");
  // A window that holds the mouse, as during a drag, is told to give up its mode; otherwise it
  // would go on receiving mouse input although the modal form is open.
  if (HWND cap = GetCapture()) SendMessageW(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  modal_ = true;
  const HWND previousActive = GetActiveWindow();
  // The other forms wait while this one is open.
  std::vector<HWND> disabled;
  // A form's handler (told it is disabled, loses the focus or its mode) may
  // free or make forms: each is looked up again before it is disabled.
  for (TCustomForm* f : std::vector<TCustomForm*>(Screen->forms_)) {
    const auto& now = Screen->forms_;
    if (std::find(now.begin(), now.end(), f) == now.end()) continue;
    if (f == this || !f->HandleAllocated()) continue;
    HWND h = f->Handle();
    // Windows that are already disabled are not recorded, so nested dialogs unwind properly. If
    // the main form opens A and A opens B, B disables just A; when B ends, A is enabled again and
    // the main form waits until A ends too.
    if (IsWindowVisible(h) && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  // A guard object, so that the other forms are enabled again even if an exception leaves the
  // loop. Enabling comes before SetActiveWindow, because the previous window is usually among
  // those disabled. Each handle is tested first, since its window may have been destroyed
  // meanwhile.
  struct Restore {
    TCustomForm* form;
    std::vector<HWND>& disabled;
    HWND previous;
    ~Restore() {
      for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
      form->modal_ = false;
      if (previous && IsWindow(previous)) SetActiveWindow(previous);
    }
  } restore{this, disabled, previousActive};
  Show();
  // Cleared after Show, so a result set while the form was being shown does not count.
  modalResult_ = mrNone;
  // The function returns true once a result stands. CloseModal may reset modalResult_ to mrNone,
  // in which case the loop goes on.
  const bool ended = RunModalLoop([this] {
    // A form whose window is gone can no longer be answered.
    if (Application->Terminated() || !HandleAllocated()) {
      modalResult_ = mrCancel;
    } else if (modalResult_ != mrNone) {
      CloseModal();
    } else if (!Visible()) {
      // Hidden by the program without a result: it closes as cancelled.
      // Hidden, it cannot be answered any more, so a refused close ends
      // the loop all the same.
      modalResult_ = mrCancel;
      CloseModal();
      if (modalResult_ == mrNone && !Visible()) modalResult_ = mrCancel;
    }
    return modalResult_ != mrNone;
  });
  if (!ended) modalResult_ = mrCancel;
  // Copied before the deactivation and hide notices, whose handlers could still change
  // modalResult_.
  const TModalResult result = modalResult_;
  Perform(CM_DEACTIVATE, 0, 0);
  Hide();
  return result;
}

// ========================================================================== TApplication

TApplication::TApplication(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TApplication::~TApplication() {
  if (rtl::ApplicationHandleException.data() == this) rtl::ApplicationHandleException = nullptr;
  DeallocateHWnd(handle_);
}

HWND TApplication::Handle() {
  // Made on first use, and made again if the window has been destroyed since.
  if (!handle_ || !IsWindow(handle_)) handle_ = AllocateHWnd(TWndMethod::bind<&TApplication::WndProc>(this));
  return handle_;
}

void TApplication::HookMainWindow(const TWindowHook& hook) { windowHooks_.push_back(hook); }

void TApplication::UnhookMainWindow(const TWindowHook& hook) {
  auto it = std::find(windowHooks_.begin(), windowHooks_.end(), hook);
  if (it != windowHooks_.end()) windowHooks_.erase(it);
}

void TApplication::WndProc(TMessage& message) {
  // A hook may unhook itself (or another) while it runs.
  const std::vector<TWindowHook> hooks = windowHooks_;
  // The hook added last is asked first, and the first one to return true ends the handling,
  // default processing included.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if ((*it)(message)) return;
  message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
}

namespace {
void applicationHandleException(rtl::TObject* sender) { Application->HandleException(sender); }
}  // namespace

void TApplication::Initialize() {
  terminated_ = false;
  forgetHint();
  hints_.reset();
  // Two routes lead to HandleException: code in the runtime library that reports with a sender,
  // and exceptions that escape from a message's dispatch, which have none.
  rtl::ApplicationHandleException = TNotifyEvent::fromFunction(&applicationHandleException);
  SetDispatchExceptionHandler(
      [](std::exception_ptr error) { Application->HandleException(error, nullptr); });
  // A real display shows our dialog; headless keeps answering at once (and
  // the scripted answers of tests).
  const Backend* backend = CurrentBackend();
  if (!backend) {
    SetBackend(CreateDefaultBackend());
    backend = CurrentBackend();
  }
  if (backend && backend->Name() != "headless") InstallMessageBoxDialog();
}

void TApplication::CreateForm(TFormClass cls, TCustomForm*& reference) {
  TCustomForm* form = cls.Create(this);
  // Assigned before formCreated, so that handlers run while the main form's window is being made
  // can already use the variable.
  reference = form;
  formCreated(form);
}

// The first form created becomes the main form and gets its window at once, before Run shows it.
// If that form is destroyed, Notification clears mainForm_ and the next form created takes its
// place.
void TApplication::formCreated(TCustomForm* form) {
  if (!mainForm_) {
    form->HandleNeeded();
    mainForm_ = form;
  }
}

void TApplication::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == mainForm_) mainForm_ = nullptr;
  if (operation == rtl::TOperation::opRemove && hints_ && component == HintControl()) forgetHint();
}

bool TApplication::processMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT has no window to go to, so it sets the flag instead of being dispatched. It still
  // counts as a message taken, which keeps HandleMessage from waiting.
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void TApplication::ProcessMessages() {
  while (processMessage()) {
  }
}

void TApplication::HandleMessage() {
  // Waits only when the queue was empty and the program is not ending; a wait after WM_QUIT could
  // block for good.
  if (!processMessage() && !terminated_) WaitMessage();
}

void TApplication::Run() {
  if (!mainForm_) return;
  mainForm_->Show();
  while (!terminated_) {
    // The try is inside the loop: an exception is reported and the next message is handled as
    // usual.
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
}

// Ends nothing by itself: terminated_ stays false until processMessage takes WM_QUIT, so code
// after this call still runs.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::IsMinimized() const {
  return mainForm_ && mainForm_->HandleAllocated() && win::IsIconic(mainForm_->Handle());
}

void TApplication::HandleException(rtl::TObject* sender) {
  HandleException(std::current_exception(), sender);
}

void TApplication::HandleException(std::exception_ptr error, rtl::TObject* sender) {
  // std::current_exception gives null when no exception is being handled, and a null pointer must
  // not be rethrown.
  if (!error) return;
  auto report = [&](rtl::Exception& e) {
    if (onException_)
      onException_(sender, &e);
    else
      ShowException(e);
  };
  try {
    // The order of the clauses matters. EAbort comes first and ends silently, other library
    // exceptions are reported as they are, and the rest are wrapped, so that an OnException
    // handler always receives an rtl::Exception.
    std::rethrow_exception(error);
  } catch (const rtl::EAbort&) {
  } catch (rtl::Exception& e) {
    report(e);
  } catch (const std::exception& e) {
    rtl::Exception wrapped(rtl::Utf8ToString(e.what()));
    report(wrapped);
  } catch (...) {
    rtl::Exception wrapped(u"Unknown exception");
    report(wrapped);
  }
}

void TApplication::ShowException(const rtl::Exception& e) {
  String msg = e.Message();
  // Compares character codes: letters and digits lie above the full stop, so "Disk full" becomes
  // "Disk full.", while "Disk full." and "Disk full!" stay as they are.
  if (!msg.empty() && msg.back() > u'.') msg += u'.';
  MessageBoxW(GetActiveWindow(), msg.c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

String TApplication::Title() const {
  if (!title_.empty()) return title_;
  std::error_code ec;
  // Without a title set, the program's file name serves, less its extension: /usr/bin/editor gives
  // "editor". The error_code form does not throw when the link cannot be read, and the title is
  // then empty.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return String();
  return rtl::Utf8ToString(exe.stem().string());
}

void TApplication::SetHint(const String& value) {
  if (hint_ == value) return;
  hint_ = value;
  if (onHint_) onHint_(this);
}

// =============================================================================== TScreen

TScreen::TScreen(rtl::TComponent* owner) : rtl::TComponent(owner) {}
TScreen::~TScreen() {
  // Covers the cursors kept in ownCursors_; handles given to SetCursors are not destroyed here.
  for (auto& [id, handle] : ownCursors_) DestroyCursor(handle);
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const {
  // Filled with the whole screen first, which remains the answer if the system call fails.
  RECT r{0, 0, Width(), Height()};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}
int TScreen::WorkAreaWidth() const {
  const TRect r = WorkAreaRect();
  return r.right - r.left;
}
int TScreen::WorkAreaHeight() const {
  const TRect r = WorkAreaRect();
  return r.bottom - r.top;
}
int TScreen::MonitorCount() const { return GetSystemMetrics(SM_CMONITORS); }

void TScreen::SetCursor(TCursor value) {
  if (cursor_ == value) return;
  cursor_ = value;
  if (value == crDefault) {
    // The window under the pointer picks its own cursor again.
    POINT p;
    GetCursorPos(&p);
    if (HWND w = WindowFromPoint(p))
      SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(int(HTCLIENT), int(WM_MOUSEMOVE)));
  } else {
    win::SetCursor(Cursors(value));
  }
}

namespace {
HCURSOR cursorFromImage(const gdi::ImageBGRA& image, POINT hot) {
  ICONINFO info{};
  // FALSE asks for a cursor; for an icon the hotspot would be ignored.
  info.fIcon = FALSE;
  info.xHotspot = DWORD(hot.x);
  info.yHotspot = DWORD(hot.y);
  info.hbmColor = gdi::CreateBitmapFromImage(image);
  HCURSOR made = CreateIconIndirect(&info);
  // CreateIconIndirect copies the bitmap, so ours is deleted whether or not the cursor was made.
  gdi::DeleteObject(info.hbmColor);
  return made;
}

HCURSOR cursorFromSource(const TScreen::CursorSource& source) {
  if (source.systemName) return LoadCursorW(nullptr, source.systemName);
  const std::vector<rtl::Byte> png = rtl::LoadResourceBytes("CURSOR", source.resource);
  // A missing picture gives null, and Cursors then goes on to its next source.
  if (png.empty()) return nullptr;
  return cursorFromImage(gdi::ReadPng(png.data(), png.size()), source.hotspot);
}
}  // namespace

void TScreen::RegisterCursor(int id, const CursorSource& source) {
  if (auto it = registered_.find(id); it != registered_.end() && it->second.resource == source.resource &&
                                      it->second.systemName == source.systemName &&
                                      it->second.hotspot.x == source.hotspot.x &&
                                      it->second.hotspot.y == source.hotspot.y)
    return;  // the same again: the cursor already made stays valid
  registered_[id] = source;
  // A cursor made from the former source is destroyed, so handles obtained for this id earlier are
  // no longer valid. Cursors makes the new one when next asked.
  if (auto it = ownCursors_.find(id); it != ownCursors_.end()) {
    DestroyCursor(it->second);
    ownCursors_.erase(it);
  }
}

// The first source that has the id wins: a handle set by the program, one already made, the
// registered source, the library's picture, and last the system's cursors. What is made here goes
// into ownCursors_, so later calls return the same handle. An unknown id gives the arrow, and
// crNone gives null, which shows no pointer.
HCURSOR TScreen::Cursors(int id) const {
  if (auto it = cursors_.find(id); it != cursors_.end()) return it->second;
  if (auto it = ownCursors_.find(id); it != ownCursors_.end()) return it->second;
  if (auto it = registered_.find(id); it != registered_.end()) {
    if (HCURSOR made = cursorFromSource(it->second)) {
      ownCursors_[id] = made;
      return made;
    }
  }
  if (const LibraryCursorArt* art = FindLibraryCursorArt(id)) {
    POINT hot{};
    const gdi::ImageBGRA* image = LibraryCursorImage(id, &hot);
    if (HCURSOR made = cursorFromImage(*image, hot)) {
      ownCursors_[art->id] = made;
      return made;
    }
  }
  LPCWSTR name = IDC_ARROW;
  switch (id) {
    case crNone: return nullptr;
    case crCross: name = IDC_CROSS; break;
    case crIBeam: name = IDC_IBEAM; break;
    case crSizeNESW: name = IDC_SIZENESW; break;
    case crSizeNS: name = IDC_SIZENS; break;
    case crSizeNWSE: name = IDC_SIZENWSE; break;
    case crSizeWE: name = IDC_SIZEWE; break;
    case crUpArrow: name = IDC_UPARROW; break;
    case crHourGlass: name = IDC_WAIT; break;
    case crNo: name = IDC_NO; break;
    case crAppStart: name = IDC_APPSTARTING; break;
    case crHelp: name = IDC_HELP; break;
    case crHandPoint: name = IDC_HAND; break;
    case crSizeAll: name = IDC_SIZEALL; break;
    default: break;
  }
  return LoadCursorW(nullptr, name);
}

// A null handle takes the entry away, and the id falls back to the other sources in Cursors. A
// handle replaced or removed is not destroyed here.
void TScreen::SetCursors(int id, HCURSOR handle) {
  if (handle)
    cursors_[id] = handle;
  else
    cursors_.erase(id);
}

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount())
    throw rtl::EListError(u"List index out of bounds");
  return forms_[size_t(index)];
}

// Null when none of the forms is active, for instance while another program is in front.
TCustomForm* TScreen::ActiveForm() const {
  for (TCustomForm* f : forms_)
    if (f->Active()) return f;
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

// The objects live as long as the program: forms and windows may still
// refer to them while the program ends.
TApplication* ApplicationInstance() {
  static TApplication* app = new TApplication(nullptr);
  return app;
}

TScreen* ScreenInstance() {
  static TScreen* screen = new TScreen(nullptr);
  return screen;
}

// ========================================================================= message dialogs

int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  String caption;
  UINT flags = 0;
  switch (type) {
    case mtWarning: caption = u"Warning"; flags = MB_ICONWARNING; break;
    case mtError: caption = u"Error"; flags = MB_ICONERROR; break;
    case mtInformation: caption = u"Information"; flags = MB_ICONINFORMATION; break;
    case mtConfirmation: caption = u"Confirm"; flags = MB_ICONQUESTION; break;
    case mtCustom: caption = Application->Title(); break;
  }
  // Picks the nearest standard button set, and the first match wins. mbYes alone still shows Yes
  // and No, mbYes with mbCancel shows all three, and mbOK with mbCancel falls through to
  // MB_OKCANCEL. An empty set gives a single OK button.
  if (buttons.contains(mbYes) || buttons.contains(mbNo))
    flags |= buttons.contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (buttons.contains(mbAbort) || buttons.contains(mbIgnore))
    flags |= MB_ABORTRETRYIGNORE;
  else if (buttons.contains(mbRetry))
    flags |= MB_RETRYCANCEL;
  else if (buttons.contains(mbCancel))
    flags |= MB_OKCANCEL;
  else
    flags |= MB_OK;
  // The box's answers (IDOK..IDNO) are the modal results of the same name.
  return MessageBoxW(GetActiveWindow(), msg.c_str(), caption.c_str(), flags);
}

void ShowMessage(const String& msg) {
  const String title = Application->Title();
  // The active window becomes the owner and is blocked until the box is answered; with none
  // active, the box has no owner.
  MessageBoxW(GetActiveWindow(), msg.c_str(), title.c_str(), MB_OK);
}

}  // namespace ui
