// The float form of a floating group, its shadow, and the layout control
// container's float hooks that make and fill it.
#include "lib/layout/dxLayoutFloatForm.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"

namespace layout {

// ---- the float form's shadow --------------------------------------------------------------------

TdxLayoutShadowPart::TdxLayoutShadowPart(TdxLayoutFloatForm* AForm) : TdxCustomShadowWindow(AForm), FForm(AForm) {}

void TdxLayoutShadowPart::CreateParams(ui::TCreateParams& AParams) {
  TdxCustomShadowWindow::CreateParams(AParams);
  // Not owned by the form: an owned window would always lie above it.
  AParams.WndParent = ui::Application->Handle();
}

void TdxLayoutShadowPart::UpdatePosition() {
  const bool visible =
      FForm->Left() != dxLayoutFloatParkedLeft && FForm->HandleAllocated() && win::IsWindowVisible(FForm->Handle());
  if (visible) {
    const int m = dxLayoutShadowSize;
    SetBounds(FForm->Left() - m, FForm->Top() - m, FForm->Width() + 2 * m, FForm->Height() + 2 * m);
    FOwnerRect = TRect{m, m, Width() - m, Height() - m};
    HandleNeeded();
    // The ring only: the shadow never lies over the form itself.
    const gdi::HRGN ring = gdi::CreateRectRgn(0, 0, Width(), Height());
    const gdi::HRGN inner = gdi::CreateRectRgn(FOwnerRect.left, FOwnerRect.top, FOwnerRect.right, FOwnerRect.bottom);
    gdi::CombineRgn(ring, ring, inner, gdi::RGN_DIFF);
    gdi::DeleteObject(inner);
    win::SetWindowRgn(Handle(), ring, win::FALSE);
  }
  SetShadowVisible(visible);
  if (visible) {
    core::dxSetZOrder(Handle(), FForm->Handle());
    RefreshShadow();
  }
}

gdi::ImageBGRA TdxLayoutShadowPart::MakeLayerImage(int AWidth, int AHeight) const {
  gdi::ImageBGRA image = DrawShadowImage(AWidth, AHeight);
  // A 1-pixel outline of $BEBEBE at alpha 60 one pixel outside the form,
  // laid over the shadow (source over; the picture keeps straight alpha).
  const TRect frame{FOwnerRect.left - 1, FOwnerRect.top - 1, FOwnerRect.right + 1, FOwnerRect.bottom + 1};
  constexpr std::uint32_t alpha = 60, grey = 0xBE;
  const auto blend = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    std::uint32_t& p = image.at(x, y);
    const std::uint32_t da = p >> 24;
    const std::uint32_t outA = alpha + da * (255 - alpha) / 255;
    if (outA == 0) return;
    const auto over = [&](int shift) {
      const std::uint32_t premul = grey * alpha + ((p >> shift) & 0xFF) * da * (255 - alpha) / 255;
      return std::min<std::uint32_t>(255, premul / outA) << shift;
    };
    p = (outA << 24) | over(16) | over(8) | over(0);
  };
  for (int x = frame.left; x < frame.right; ++x) {
    blend(x, frame.top);
    blend(x, frame.bottom - 1);
  }
  for (int y = frame.top + 1; y < frame.bottom - 1; ++y) {
    blend(frame.left, y);
    blend(frame.right - 1, y);
  }
  return image;
}

// ---- float form ---------------------------------------------------------------------------------

TdxLayoutFloatForm::TdxLayoutFloatForm(rtl::TComponent* AOwner) : TdxLayoutCustomFloatForm(AOwner) {
  FMasterContainer = dynamic_cast<TdxLayoutContainer*>(AOwner);
  if (!FMasterContainer) throw rtl::EInvalidCast(u"Invalid class typecast");
  SetPosition(ui::poDesigned);
  SetBorderStyle(ui::bsNone);
  SetFormStyle(ui::fsStayOnTop);
  FShadow = rtl::Create<TdxLayoutShadowPart>(this);
  FLayoutControl = rtl::Create<TdxLayoutControl>(this);
  FLayoutControl->SetName(u"FloatingLayout");
  FLayoutControl->SetParent(this);
  FLayoutControl->SetAutoSize(true);
  // A click into the group keeps the owner form active (see CreateParams).
  FLayoutControl->SetFocusOnClick(false);
  FLayoutControl->Container()->SetMasterContainer(FMasterContainer);
  FLayoutControl->OptionsItem()->SetAllowFloatingGroups(FMasterContainer->AllowFloatingGroups());
  if (ui::TWinControl* itemsParent = FMasterContainer->GetItemsParent())
    FLayoutControl->SetShowHint(itemsParent->ShowHint());
  FOwnerForm = GetParentForm();
  if (FOwnerForm)
    FOwnerWindowLink = lookandfeel::cxWindowProcController()->Add(
        FOwnerForm, ui::TWndMethod::bind<&TdxLayoutFloatForm::OwnerWindowWndProc>(this));
  // The form fits the inner layout control whenever that sizes itself.
  FLayoutControlWndProc = FLayoutControl->WindowProc();
  FLayoutControl->SetWindowProc(ui::TWndMethod::bind<&TdxLayoutFloatForm::layoutControlWndProc>(this));
  fitLayoutControl();
}

TdxLayoutFloatForm::~TdxLayoutFloatForm() {
  core::cxClearObjectLinks(this);
  releaseParts();
}

void TdxLayoutFloatForm::BeforeDestruction() {
  // Before the window frees its children: the inner control first leaves
  // its own window procedure as it was.
  core::cxClearObjectLinks(this);
  releaseParts();
  TdxLayoutCustomFloatForm::BeforeDestruction();
}

void TdxLayoutFloatForm::releaseParts() {
  if (FOwnerWindowLink) {
    if (FOwnerForm && FOwnerForm->ComponentState().contains(rtl::TComponentStateItem::csDestroying))
      lookandfeel::cxWindowProcController()->RemoveOfFreedControl(FOwnerWindowLink);
    else
      lookandfeel::cxWindowProcController()->Remove(FOwnerWindowLink);
    FOwnerWindowLink = nullptr;
  }
  if (TdxLayoutControl* control = std::exchange(FLayoutControl, nullptr)) {
    control->SetWindowProc(FLayoutControlWndProc);
    control->Free();
  }
  if (TdxLayoutShadowPart* shadow = std::exchange(FShadow, nullptr)) {
    shadow->HideShadow();
    delete shadow;
  }
}

ui::TCustomForm* TdxLayoutFloatForm::GetParentForm() const {
  ui::TWinControl* itemsParent = FMasterContainer ? FMasterContainer->GetItemsParent() : nullptr;
  return itemsParent ? ui::GetParentForm(itemsParent) : nullptr;
}

win::HWND TdxLayoutFloatForm::GetOwnerWindowHandle() const {
  return FOwnerForm && FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
}

void TdxLayoutFloatForm::CreateParams(ui::TCreateParams& AParams) {
  TdxLayoutCustomFloatForm::CreateParams(AParams);
  AParams.Style |= win::WS_BORDER;
  // The window manager draws frames, so the owner's cannot be kept looking
  // active while this form is: the form never takes the activation at all.
  AParams.ExStyle |= win::WS_EX_NOACTIVATE;
}

void TdxLayoutFloatForm::PostUpdatePosition() {
  if (HandleAllocated()) win::PostMessageW(Handle(), DXMUpdateFloat, 0, 0);
}

void TdxLayoutFloatForm::UpdatePosition() {
  const win::HWND owner = GetOwnerWindowHandle();
  const bool visible = Shown() && owner && win::IsWindowVisible(owner) && !win::IsIconic(owner);
  if (visible && HandleAllocated() && !win::IsWindowVisible(Handle())) win::ShowWindow(Handle(), win::SW_SHOWNOACTIVATE);
  SetVisible(visible);
  if (FShadow) FShadow->UpdatePosition();
}

void TdxLayoutFloatForm::fitLayoutControl() {
  if (!FLayoutControl || FFitting) return;
  FFitting = true;
  rtl::ScopeExit done([this] { FFitting = false; });
  FLayoutControl->SetBounds(0, 0, FLayoutControl->Width(), FLayoutControl->Height());
  SetClientWidth(FLayoutControl->Width());
  SetClientHeight(FLayoutControl->Height());
}

void TdxLayoutFloatForm::layoutControlWndProc(ui::TMessage& AMessage) {
  if (FLayoutControlWndProc) FLayoutControlWndProc(AMessage);
  if (AMessage.Msg == win::WM_SIZE || AMessage.Msg == win::WM_WINDOWPOSCHANGED) fitLayoutControl();
}

void TdxLayoutFloatForm::WndProc(ui::TMessage& AMessage) {
  // A message may end in freeing the form (a hosted button's click that
  // frees its group): the count is only given back by a form that lives.
  core::TcxObjectLink* self = core::cxAddObjectLink(this);
  ++FMessageDepth;
  rtl::ScopeExit done([this, self] {
    if (self->Ref) --FMessageDepth;
    core::cxRemoveObjectLink(self);
  });
  switch (AMessage.Msg) {
    case win::WM_SHOWWINDOW:
      TdxLayoutCustomFloatForm::WndProc(AMessage);
      if (FShadow) FShadow->UpdatePosition();
      return;
    case win::WM_WINDOWPOSCHANGED:
      TdxLayoutCustomFloatForm::WndProc(AMessage);
      if (FShadow) FShadow->UpdatePosition();
      PostUpdatePosition();
      return;
    case win::WM_MOUSEACTIVATE:
      // A click never activates the float form: the owner form stays active.
      TdxLayoutCustomFloatForm::WndProc(AMessage);
      AMessage.Result = win::MA_NOACTIVATE;
      return;
    case win::WM_NCACTIVATE:
      if (AMessage.WParam)
        if (const win::HWND owner = GetOwnerWindowHandle()) win::SendMessageW(owner, win::WM_NCACTIVATE, 1, 0);
      AMessage.Result = win::DefWindowProcW(Handle(), win::WM_NCACTIVATE, win::TRUE, AMessage.LParam);
      return;
    case win::WM_CLOSE:
      // The system close command closes the owner form, not the group.
      if (const win::HWND owner = GetOwnerWindowHandle()) win::SendMessageW(owner, win::WM_CLOSE, 0, 0);
      AMessage.Result = 0;
      return;
    case DXMUpdateFloat: UpdatePosition(); return;
    default: break;
  }
  TdxLayoutCustomFloatForm::WndProc(AMessage);
}

void TdxLayoutFloatForm::OwnerWindowWndProc(ui::TMessage& AMessage) {
  if (FOwnerWindowLink) FOwnerWindowLink->DefaultProc(AMessage);
  switch (AMessage.Msg) {
    case win::WM_WINDOWPOSCHANGED:
    case win::WM_SIZE:  // minimised and restored
    case win::WM_SHOWWINDOW:
    case win::WM_NCACTIVATE:
    case ui::CM_SHOWINGCHANGED: PostUpdatePosition(); break;
    default: break;
  }
}

// ---- the layout control container's float hooks ---------------------------------------------------

bool TdxLayoutControlContainer::AllowFloatingGroups() const {
  return FControl && FControl->OptionsItem()->AllowFloatingGroups();
}

TdxLayoutCustomFloatForm* TdxLayoutControlContainer::CreateFloatForm() {
  // Made as every form is, so that its construction ends: a form left
  // half-made kept its loading bracket open, and every component made
  // after it on the thread counted as loading (the float form's own layout
  // answered no hit test).
  return rtl::Create<TdxLayoutFloatForm>(this);
}

void TdxLayoutControlContainer::InitializeFloatForm(TdxCustomLayoutItem* AItem) {
  auto* form = dynamic_cast<TdxLayoutFloatForm*>(AItem ? AItem->FloatForm() : nullptr);
  if (!form) return;
  TdxLayoutControl* control = form->LayoutControl();
  control->BeginUpdate();
  {
    rtl::ScopeExit done([control] { control->CancelUpdate(); });
    auto* real = dynamic_cast<TdxLayoutControlContainer*>(AItem->GetRealContainer());
    if (real && real->Control()) control->Font()->Assign(real->Control()->Font());
    control->SetLayoutLookAndFeel(AItem->GetLayoutLookAndFeel());
    control->Items()->SetAllowQuickCustomize(AItem->CanQuickCustomized());
  }
  control->HandleNeeded();
}

TdxCustomLayoutGroup* TdxLayoutControlContainer::GetFloatDock(TdxCustomLayoutItem* AItem) {
  auto* form = dynamic_cast<TdxLayoutFloatForm*>(AItem ? AItem->FloatForm() : nullptr);
  return form ? form->LayoutControl()->Items() : nullptr;
}

}  // namespace layout
