// The popup edit: a control of the application's shown in the popup,
// taken from its parent on drop-down and given back as it was on close-up.
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditError.h"
#include "platform/rtl/scoped.h"
#include "platform/win/win.h"

namespace editors {

using rtl::ScopeExit;

namespace {

std::unique_ptr<lookandfeel::TcxContainerViewInfo> makePopupEditViewInfo() {
  return std::make_unique<TcxPopupEditPopupWindowViewInfo>();
}

}  // namespace

// ---- properties -----------------------------------------------------------------------------------

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  // These values repeat the defaults declared in TcxPopupEditProperties::Published, a minimum of
  // 100 by 100, a height of 200 and a width of 250, so the two lists have to change together.
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupSizeable(true);
  SetPopupWidth(250);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  // The control outlives these properties. Leaving the sender registered would let its later
  // destruction notify an object that is already gone.
  if (FPopupControl && FreeNotificator()) FreeNotificator()->RemoveSender(FPopupControl);
}

TcxCustomEditClass TcxCustomPopupEditProperties::GetContainerClass() { return cxEditClassOf<TcxPopupEdit>(); }

TcxCustomEditPopupWindowClass TcxCustomPopupEditProperties::GetPopupWindowClass() {
  return &cxCreatePopupWindow<TcxPopupEditPopupWindow>;
}

void TcxCustomPopupEditProperties::SetPopupControl(ui::TControl* Value) {
  // Setting the same control again must not register it a second time or raise Changed for
  // nothing.
  if (Value == FPopupControl) return;
  // The old control is unregistered while the field still points to it; once the field is
  // overwritten there is nothing left to unregister it by.
  if (FPopupControl && FreeNotificator()) FreeNotificator()->RemoveSender(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl && FreeNotificator()) FreeNotificator()->AddSender(FPopupControl);
  Changed();
}

void TcxCustomPopupEditProperties::FreeNotification(rtl::TComponent* AComponent) {
  TcxCustomDropDownEditProperties::FreeNotification(AComponent);
  // Going through the setter drops the registration and raises Changed, so the editor does not
  // keep a pointer to a destroyed control.
  if (AComponent == FPopupControl) SetPopupControl(nullptr);
}

void TcxCustomPopupEditProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  TcxCustomDropDownEditProperties::DoAssign(AProperties);
  // Just the reference is taken over: after the assignment both property objects name the same
  // control. Properties of another kind leave the current control as it is.
  if (auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(AProperties))
    SetPopupControl(source->PopupControl());
}

TcxPopupEditProperties::TcxPopupEditProperties(rtl::TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDownWhenActivated(true);
}

void TcxPopupEditProperties::Published(rtl::PropTable<TcxPopupEditProperties>& p) {
  using P = TcxPopupEditProperties;
  cxPublishTextEditProperties(p, true);
  cxPublishDropDownEditEntries(p);
  p.Bool("ImmediateDropDownWhenActivated", &P::ImmediateDropDownWhenActivated, &P::SetImmediateDropDownWhenActivated)
      .Default(true);
  p.Bool("PopupAutoSize", &P::PopupAutoSize, &P::SetPopupAutoSize).Default(true);
  p.Bool("PopupClientEdge", &P::PopupClientEdge, &P::SetPopupClientEdge).Default(false);
  p.Object("PopupControl", &P::PopupControl, &P::SetPopupControl);
  p.Int("PopupMinHeight", &P::PopupMinHeight, &P::SetPopupMinHeight).Default(100);
  p.Int("PopupMinWidth", &P::PopupMinWidth, &P::SetPopupMinWidth).Default(100);
  p.Int("PopupHeight", &P::PopupHeight, &P::SetPopupHeight).Default(200);
  p.Int("PopupWidth", &P::PopupWidth, &P::SetPopupWidth).Default(250);
  p.Bool("PopupSizeable", &P::PopupSizeable, &P::SetPopupSizeable).Default(true);
  p.Bool("PopupSysPanelStyle", &P::PopupSysPanelStyle, &P::SetPopupSysPanelStyle).Default(false);
  p.Bool("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
}

// ---- the popup ------------------------------------------------------------------------------------

void TcxPopupEditPopupWindowViewInfo::DrawBorder(core::TcxCanvas* ACanvas, TRect R) {
  // The flag is raised only while the base draws, because the base hands it on to the painter.
  // Layout and InternalPaint read the same flag, so it has to be back at its own value when this
  // method returns.
  const bool clientEdge = ClientEdge;
  ClientEdge = true;
  ScopeExit restore([&] { ClientEdge = clientEdge; });
  TcxCustomEditPopupWindowViewInfo::DrawBorder(ACanvas, R);
}

lookandfeel::TcxPopupWindowViewInfoClass TcxPopupEditPopupWindow::GetViewInfoClass() { return &makePopupEditViewInfo; }

// ---- the control ----------------------------------------------------------------------------------

TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  // Deleted directly while open: the control must not go with the popup.
  if (FPopupControlSaved) RestorePopupControlData();
}

void TcxCustomPopupEdit::BeforeDestruction() {
  // The control goes back to its own parent before the popup goes.
  if (FPopupControlSaved) RestorePopupControlData();
  // Restoring cleared FPopupControlSaved, so the destructor's own check finds nothing left to do
  // on this path.
  TcxCustomDropDownEdit::BeforeDestruction();
}

// The popup takes its automatic size from the control's current size, and CalculateSize adds the
// frame around it. Without a control the client part is 0 by 0 and the window's minimum sizes
// decide.
TSize TcxCustomPopupEdit::GetPopupWindowClientPreferredSize() {
  ui::TControl* control = ActiveProperties()->PopupControl();
  return control ? TSize{control->Width(), control->Height()} : TSize{0, 0};
}

void TcxCustomPopupEdit::PositionPopupWindowChilds(const TRect& AClientRect) {
  // The rectangle is in popup coordinates. Until the control has been taken over it still lies in
  // its own parent, and setting these bounds would move it there.
  if (ui::TControl* control = ActiveProperties()->PopupControl(); control && FPopupControlSaved)
    control->SetBounds(AClientRect.left, AClientRect.top, AClientRect.right - AClientRect.left,
                       AClientRect.bottom - AClientRect.top);
}

ui::TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl() {
  // A control that is not a windowed one cannot hold the focus, so the cast gives null for it.
  return dynamic_cast<ui::TWinControl*>(ActiveProperties()->PopupControl());
}

void TcxCustomPopupEdit::DoInitPopup() {
  ui::TControl* control = ActiveProperties()->PopupControl();
  // Putting the editor itself, the popup window or one of the editor's ancestors into the popup
  // would make a window its own descendant. The check runs before the base initialises anything,
  // so the exception leaves the control where it was.
  bool circular = control == this || control == PopupWindow();
  for (ui::TWinControl* parent = Parent(); parent && !circular; parent = parent->Parent())
    circular = parent == control;
  if (circular) throw EcxEditError(core::cxGetResourceString(&cxSEditPopupCircularReferencingError));
  TcxCustomDropDownEdit::DoInitPopup();
}

void TcxCustomPopupEdit::SavePopupControlData() {
  ui::TControl* control = ActiveProperties()->PopupControl();
  if (!control) return;
  FPrevPopupControlData.Align = control->Align();
  if (auto* form = dynamic_cast<ui::TCustomForm*>(control)) {
    FPrevPopupControlData.BorderStyle = form->BorderStyle();
    form->SetBorderStyle(ui::bsNone);
  }
  // The bounds are read with the form's border already off. RestorePopupControlData sets them
  // before it puts the border back, so both sides work on the borderless form.
  FPrevPopupControlData.Bounds = control->BoundsRect();
  FPrevPopupControlData.Parent = control->Parent();
  FPrevPopupControlData.Visible = control->Visible();
  FPrevPopupControlData.ActiveControl = nullptr;
  FPopupControlSaved = true;
}

void TcxCustomPopupEdit::SetupPopupWindow() {
  ui::TControl* control = ActiveProperties()->PopupControl();
  // Saving must come before SetParent, or the popup would be recorded as the parent to return to.
  // A repeated setup while the control is still held keeps the first record.
  if (!FPopupControlSaved) SavePopupControlData();
  if (control) {
    control->SetParent(PopupWindow());
    control->SetVisible(true);
  }
  TcxCustomDropDownEdit::SetupPopupWindow();
  // Aligned only after the base setup: GetPopupWindowClientPreferredSize reads the control's own
  // width and height, and a client-aligned control would report the popup's client size instead.
  if (control) control->SetAlign(ui::alClient);
}

void TcxCustomPopupEdit::PopupWindowClosing(rtl::TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowClosing(Sender);
  // Noted at closing, ahead of PopupWindowClosed, so that RestorePopupControlData knows which
  // controls have to be told that the focus leaves them.
  FPrevPopupControlData.ActiveControl = PopupWindow() ? PopupWindow()->ActiveControl() : nullptr;
}

void TcxCustomPopupEdit::PopupWindowClosed(rtl::TObject* Sender) {
  RestorePopupControlData();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}

void TcxCustomPopupEdit::RestorePopupControlData() {
  ui::TControl* control = ActiveProperties()->PopupControl();
  if (!control || !FPopupControlSaved) return;
  // Cleared before anything is moved, so a call that comes in again from one of the steps below
  // returns at the check above.
  FPopupControlSaved = false;
  TcxCustomEditPopupWindow* popup = PopupWindow();
  // The controls the focus was in leave it, the innermost first.
  for (ui::TWinControl* c = FPrevPopupControlData.ActiveControl; c && c != popup; c = c->Parent())
    c->Perform(ui::CM_EXIT, 0, 0);
  FPrevPopupControlData.ActiveControl = nullptr;
  // Hidden until parent, alignment and bounds are all back, so the control does not appear in its
  // old parent at the popup's size.
  control->SetVisible(false);
  {
    // A disabled window takes no mouse or keyboard input while its child is moved out. The guard
    // enables it again even if SetParent throws, but only if it was enabled before and still has a
    // handle.
    const bool enabled = popup && popup->HandleAllocated() && win::IsWindowEnabled(popup->Handle());
    if (enabled) win::EnableWindow(popup->Handle(), false);
    ScopeExit enable([&] {
      if (enabled && popup->HandleAllocated()) win::EnableWindow(popup->Handle(), true);
    });
    control->SetParent(FPrevPopupControlData.Parent);
  }
  // The alignment goes back before the bounds: with alClient still in force the parent would
  // stretch the control over its client area and the saved bounds would not hold.
  control->SetAlign(FPrevPopupControlData.Align);
  const TRect& b = FPrevPopupControlData.Bounds;
  control->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
  control->SetVisible(FPrevPopupControlData.Visible);
  if (auto* form = dynamic_cast<ui::TCustomForm*>(control)) form->SetBorderStyle(FPrevPopupControlData.BorderStyle);
}

void TcxCustomPopupEdit::HidePopup(rtl::TObject*, TcxEditCloseUpReason AReason) {
  // The reason is stored first, so whatever runs during ClosePopup already finds it.
  FCloseUpReason = AReason;
  if (PopupWindow()) PopupWindow()->ClosePopup();
}

void TcxPopupEdit::Published(rtl::PropTable<TcxPopupEdit>& p) {
  using E = TcxPopupEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Str("Text", &E::Text, &E::SetText);
}

}  // namespace editors
