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

namespace {

// The shadow's alpha at the form's edge; it fades to nothing 5 pixels out.
constexpr int kFloatFormShadowAlpha = 72;

// The system's drop shadows are on and the session is not a remote one.
bool floatFormCanUseShadows() {
  win::BOOL on = win::FALSE;
  win::SystemParametersInfoW(win::SPI_GETDROPSHADOW, 0, &on, 0);
  return on && win::GetSystemMetrics(win::SM_REMOTESESSION) == 0;
}

// Layered (per-pixel alpha) where shadows are used and the screen has more
// than 8 bits; else the ring is painted in the dark-shadow colour.
bool floatFormCanUseTransparentShadows() {
  if (!floatFormCanUseShadows()) return false;
  const win::HDC dc = win::GetDC(nullptr);
  const int bits = gdi::GetDeviceCaps(dc, gdi::BITSPIXEL);
  win::ReleaseDC(nullptr, dc);
  return bits > 8;
}

gdi::ImageBGRA floatFormPremultiplied(const gdi::ImageBGRA& AImage) {
  gdi::ImageBGRA result = AImage;
  for (std::uint32_t& p : result.pixels) {
    const std::uint32_t a = p >> 24;
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
  }
  return result;
}

}  // namespace

// ---- shadow window ----------------------------------------------------------------------------

TdxLayoutFloatShadowWindow::TdxLayoutFloatShadowWindow(ui::TWinControl* AOwner) : ui::TCustomControl(nullptr), FOwner(AOwner) {
  SetTransparent(true);
  SetEnabled(false);
}

TdxLayoutFloatShadowWindow::~TdxLayoutFloatShadowWindow() = default;

const gdi::ImageBGRA& TdxLayoutFloatShadowWindow::ShadowMask() {
  static const gdi::ImageBGRA mask = [] {
    constexpr int m = dxLayoutShadowSize;
    gdi::ImageBGRA image(2 * m + 1, 2 * m + 1);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const int dx = x < m ? m - x : x > m ? x - m : 0;
        const int dy = y < m ? m - y : y > m ? y - m : 0;
        const double d = std::sqrt(double(dx * dx + dy * dy));
        const double k = std::max(0.0, 1.0 - d / (m + 0.5));
        const auto alpha = std::uint32_t(std::lround(kFloatFormShadowAlpha * k * k));
        image.at(x, y) = alpha << 24;  // black
      }
    return image;
  }();
  return mask;
}

void TdxLayoutFloatShadowWindow::SetTransparent(bool AValue) {
  AValue = AValue && floatFormCanUseTransparentShadows();
  if (FTransparent == AValue) return;
  FTransparent = AValue;
  if (HandleAllocated()) RecreateWnd();
}

void TdxLayoutFloatShadowWindow::CreateParams(ui::TCreateParams& AParams) {
  ui::TCustomControl::CreateParams(AParams);
  AParams.Style = win::WS_POPUP;
  if (!Enabled()) AParams.Style |= win::WS_DISABLED;
  AParams.ExStyle = FTransparent ? win::WS_EX_LAYERED : 0;
  if (FOwner && FOwner->HandleAllocated() &&
      (win::DWORD(win::GetWindowLongW(FOwner->Handle(), win::GWL_EXSTYLE)) & win::WS_EX_TOPMOST))
    AParams.ExStyle |= win::WS_EX_TOPMOST;
  AParams.WndParent = FOwner && FOwner->HandleAllocated() ? FOwner->Handle() : nullptr;
  AParams.WindowClassStyle = 0;
}

bool TdxLayoutFloatShadowWindow::IsShown() { return HandleAllocated() && win::IsWindowVisible(Handle()); }

void TdxLayoutFloatShadowWindow::Show() {
  HandleNeeded();
  const win::HWND after = FOwner && FOwner->HandleAllocated() ? FOwner->Handle() : nullptr;
  win::SetWindowPos(Handle(), after, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  Refresh();
}

void TdxLayoutFloatShadowWindow::Hide() {
  if (!HandleAllocated()) return;
  win::ShowWindow(Handle(), win::SW_HIDE);
  DestroyHandle();
}

void TdxLayoutFloatShadowWindow::SetVisible(bool AValue) {
  if (AValue == IsShown()) return;
  if (AValue)
    Show();
  else
    Hide();
}

void TdxLayoutFloatShadowWindow::Resize() {
  ui::TCustomControl::Resize();
  Refresh();
}

void TdxLayoutFloatShadowWindow::Refresh() {
  if (FTransparent)
    UpdateLayer();
  else if (HandleAllocated())
    Invalidate();
}

void TdxLayoutFloatShadowWindow::UpdateLayer() {
  if (!IsShown()) return;
  const TRect client = ClientRect();
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  gdi::BITMAPINFO info{};
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const gdi::HBITMAP bitmap = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return;
  const gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  const gdi::HGDIOBJ old = gdi::SelectObject(dc, bitmap);
  rtl::ScopeExit release([&] {
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(bitmap);
    gdi::DeleteDC(dc);
  });
  {
    ui::TCanvas canvas;
    canvas.SetHandle(dc);
    DrawShadowImage(&canvas);
    canvas.SetHandle(nullptr);
  }
  const win::SIZE size{w, h};
  const win::POINT source{0, 0};
  const gdi::BLENDFUNCTION blend{gdi::AC_SRC_OVER, 0, 255, gdi::AC_SRC_ALPHA};
  win::UpdateLayeredWindow(Handle(), nullptr, nullptr, &size, dc, &source, 0, &blend, win::ULW_ALPHA);
}

void TdxLayoutFloatShadowWindow::DrawShadowImage(ui::TCanvas* ACanvas) {
  static const gdi::ImageBGRA premultiplied = floatFormPremultiplied(ShadowMask());
  const TRect r = ClientRect();
  const int m = dxLayoutShadowSize;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const gdi::HBITMAP mask = gdi::CreateBitmapFromImage(premultiplied);
  const gdi::HDC src = gdi::CreateCompatibleDC(nullptr);
  const gdi::HGDIOBJ old = gdi::SelectObject(src, mask);
  rtl::ScopeExit release([&] {
    gdi::SelectObject(src, old);
    gdi::DeleteObject(mask);
    gdi::DeleteDC(src);
  });
  const gdi::BLENDFUNCTION blend{gdi::AC_SRC_OVER, 0, 255, gdi::AC_SRC_ALPHA};
  // Nine parts: corners as they are, edges and centre stretched.
  const int mw = premultiplied.width;
  const int xs[3] = {0, m, mw - m}, sws[3] = {m, mw - 2 * m, m};
  const int ys[3] = {0, m, mw - m};
  const int xd[3] = {r.left, r.left + m, r.right - m}, dws[3] = {m, std::max(0, w - 2 * m), m};
  const int yd[3] = {r.top, r.top + m, r.bottom - m}, dhs[3] = {m, std::max(0, h - 2 * m), m};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (dws[col] <= 0 || dhs[row] <= 0) continue;
      gdi::AlphaBlend(ACanvas->Handle(), xd[col], yd[row], dws[col], dhs[row], src, xs[col], ys[row], sws[col],
                      sws[row], blend);
    }
}

void TdxLayoutFloatShadowWindow::Paint() {
  if (FTransparent) return;
  Canvas()->Brush()->SetColor(ui::cl3DDkShadow);
  Canvas()->FillRect(ClientRect());
}

void TdxLayoutFloatShadowWindow::WndProc(ui::TMessage& AMessage) {
  switch (AMessage.Msg) {
    case win::WM_NCHITTEST: AMessage.Result = win::HTTRANSPARENT; return;
    case win::WM_ERASEBKGND: AMessage.Result = 0; return;
    case win::WM_PAINT:
      if (FTransparent) {
        win::ValidateRect(Handle(), nullptr);
        AMessage.Result = 0;
        return;
      }
      break;
    default: break;
  }
  ui::TCustomControl::WndProc(AMessage);
}

// ---- the float form's shadow --------------------------------------------------------------------

TdxLayoutShadowPart::TdxLayoutShadowPart(TdxLayoutFloatForm* AForm) : TdxLayoutFloatShadowWindow(AForm), FForm(AForm) {}

void TdxLayoutShadowPart::CreateParams(ui::TCreateParams& AParams) {
  TdxLayoutFloatShadowWindow::CreateParams(AParams);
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
  SetVisible(visible);
  if (visible) {
    core::dxSetZOrder(Handle(), FForm->Handle());
    Refresh();
  }
}

void TdxLayoutShadowPart::DrawShadowImage(ui::TCanvas* ACanvas) {
  TdxLayoutFloatShadowWindow::DrawShadowImage(ACanvas);
  // A 1-pixel outline of $BEBEBE at alpha 60 one pixel outside the form,
  // laid over the shadow (source over, premultiplied as the layer wants it).
  const gdi::Surface surface = gdi::GetDCSurface(ACanvas->Handle());
  if (surface.empty()) return;
  const TRect frame{FOwnerRect.left - 1, FOwnerRect.top - 1, FOwnerRect.right + 1, FOwnerRect.bottom + 1};
  constexpr std::uint32_t alpha = 60, grey = 0xBE * alpha / 255;
  const auto blend = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    std::uint32_t* p = surface.row(y) + x;
    const std::uint32_t d = *p;
    const auto over = [&](std::uint32_t src, int shift) {
      return std::min<std::uint32_t>(255, src + ((d >> shift) & 0xFF) * (255 - alpha) / 255) << shift;
    };
    *p = over(alpha, 24) | over(grey, 16) | over(grey, 8) | over(grey, 0);
  };
  for (int x = frame.left; x < frame.right; ++x) {
    blend(x, frame.top);
    blend(x, frame.bottom - 1);
  }
  for (int y = frame.top + 1; y < frame.bottom - 1; ++y) {
    blend(frame.left, y);
    blend(frame.right - 1, y);
  }
}

// ---- float form ---------------------------------------------------------------------------------

TdxLayoutFloatForm::TdxLayoutFloatForm(rtl::TComponent* AOwner) : TdxLayoutCustomFloatForm(AOwner) {
  FMasterContainer = dynamic_cast<TdxLayoutContainer*>(AOwner);
  if (!FMasterContainer) throw rtl::EInvalidCast(u"Invalid class typecast");
  SetPosition(ui::poDesigned);
  SetBorderStyle(ui::bsNone);
  SetFormStyle(ui::fsStayOnTop);
  FShadow = new TdxLayoutShadowPart(this);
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
  delete std::exchange(FShadow, nullptr);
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
  return new TdxLayoutFloatForm(this);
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
