// The shadow window.
#include "lib/layout/dxLayoutShadow.h"

#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"
#include "platform/rtl/resources.h"
#include "platform/ui/image_list.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/win.h"

namespace layout {

namespace {

// Border width, in mask pixels, that shadowSource copies one to one at either edge; a mask less
// than 10 pixels long gets half its length instead.
constexpr int kShadowMargin = 5;

// The nine-part picture of the module's resources; an empty image when it is missing.
gdi::ImageBGRA shadowLoadMask() {
  const std::vector<rtl::Byte> bytes = rtl::LoadResourceBytes(std::string_view("PNG"), std::string_view("DXSHADOWMASK"));
  if (bytes.empty()) return gdi::ImageBGRA{};
  // A picture that cannot be decoded counts as a missing one: the window is still made, and
  // DrawShadowImage then answers a wholly transparent picture.
  try {
    return gdi::ReadPng(bytes.data(), bytes.size());
  } catch (...) {
    return gdi::ImageBGRA{};
  }
}

// Where column or row i of an AExtent-long picture comes from in the mask.
int shadowSource(int i, int AExtent, int AMaskExtent) {
  // The edges are copied and the middle is tiled. With a 20-pixel mask and a 30-pixel picture, 0
  // to 4 come from 0 to 4, 25 to 29 from 15 to 19, and 5 to 24 run twice through 5 to 14.
  const int margin = std::min(kShadowMargin, AMaskExtent / 2);
  // The second test shares out a picture too short for both borders: at length 7, pixels 0 to 3
  // come from the near edge and 4 to 6 from the far one, mask pixels 17 to 19 of 20.
  if (i < margin && i < AExtent / 2 + AExtent % 2) return i;
  if (AExtent - 1 - i < margin) return AMaskExtent - (AExtent - i);
  // A mask that is all border has no middle to repeat, so its pixel at the margin fills the gap.
  return margin + (AMaskExtent - 2 * margin > 0 ? (i - margin) % std::max(1, AMaskExtent - 2 * margin) : 0);
}

}  // namespace

bool dxCanUseShadows() {
  // A failed query counts as shadows being switched off.
  win::BOOL on = 0;
  return win::SystemParametersInfoW(win::SPI_GETDROPSHADOW, 0, &on, 0) && on &&
         win::GetSystemMetrics(win::SM_REMOTESESSION) == 0;
}

bool dxCanUseTransparentShadows() {
  if (!dxCanUseShadows()) return false;
  gdi::HDC screen = win::GetDC(nullptr);
  const int bits = gdi::GetDeviceCaps(screen, gdi::BITSPIXEL);
  win::ReleaseDC(nullptr, screen);
  return bits > 8;
}

TdxCustomShadowWindow::TdxCustomShadowWindow(ui::TWinControl* AOwnerWindow)
    : FOwner(AOwnerWindow), FImage(shadowLoadMask()) {
  // No window exists yet, so this only sets the flag, and only where the system can show layered
  // shadows.
  SetTransparent(true);
  SetEnabled(false);
}

TdxCustomShadowWindow::~TdxCustomShadowWindow() = default;

void TdxCustomShadowWindow::SetTransparent(bool AValue) {
  // A wish for transparency is dropped where the system cannot show it, so FTransparent tells what
  // the window really does.
  const bool value = AValue && dxCanUseTransparentShadows();
  if (value == FTransparent) return;
  FTransparent = value;
  // The layered style is given while the window is made, in CreateParams and CreateWnd, so a
  // window that exists has to be made again.
  if (HandleAllocated()) RecreateWnd();
}

void TdxCustomShadowWindow::CreateParams(ui::TCreateParams& Params) {
  lookandfeel::TcxPopupWindow::CreateParams(Params);
  // The style is replaced as a whole, without caption or borders, which is why the disabled bit
  // must be put back after it.
  Params.Style = win::WS_POPUP;
  if (!Enabled()) Params.Style |= win::WS_DISABLED;
  Params.WindowClassStyle = 0;
  Params.ExStyle &= ~win::DWORD(win::WS_EX_LAYERED | win::WS_EX_TOPMOST);
  if (FTransparent) Params.ExStyle |= win::WS_EX_LAYERED;
  if (FOwner && FOwner->HandleAllocated()) {
    Params.WndParent = FOwner->Handle();
    // Topmost windows stand in a band above the ordinary ones; the shadow must share its owner's
    // band to lie next to it.
    if (win::GetWindowLongPtrW(FOwner->Handle(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST)
      Params.ExStyle |= win::WS_EX_TOPMOST;
  }
}

// The form's own window making may leave its extended style as it likes it.
void TdxCustomShadowWindow::CreateWnd() {
  lookandfeel::TcxPopupWindow::CreateWnd();
  const win::HWND wnd = Handle();
  const win::LONG_PTR ex = win::GetWindowLongPtrW(wnd, win::GWL_EXSTYLE);
  const win::LONG_PTR wanted = FTransparent ? (ex | win::WS_EX_LAYERED) : (ex & ~win::LONG_PTR(win::WS_EX_LAYERED));
  // UpdateLayeredWindow fails on a window without this style, so it is set again when the base
  // left it out.
  if (wanted != ex) win::SetWindowLongPtrW(wnd, win::GWL_EXSTYLE, wanted);
}

bool TdxCustomShadowWindow::ShadowVisible() const {
  return HandleAllocated() && win::IsWindowVisible(const_cast<TdxCustomShadowWindow*>(this)->Handle());
}

void TdxCustomShadowWindow::ShowShadow() {
  // Inserting after the owner puts the shadow beneath it. Without an owner window the handle is
  // null, which means the top of the z-order, so SWP_NOZORDER has to go with it.
  const win::HWND after = FOwner && FOwner->HandleAllocated() ? FOwner->Handle() : nullptr;
  win::SetWindowPos(Handle(), after, Left(), Top(), Width(), Height(),
                    win::SWP_NOACTIVATE | (after ? 0 : win::SWP_NOZORDER));
  // Shown without being activated: the owner keeps the focus.
  ui::ShowDragWindow(Handle());
  // This must follow the showing, because UpdateLayer does nothing for a window that is not
  // visible.
  RefreshShadow();
}

void TdxCustomShadowWindow::HideShadow() {
  if (!HandleAllocated()) return;
  win::ShowWindow(Handle(), win::SW_HIDE);
  // With the window gone, the next ShowShadow goes through CreateParams again and takes up the
  // owner's handle and topmost state of that time.
  DestroyHandle();
}

void TdxCustomShadowWindow::SetShadowVisible(bool AValue) {
  if (AValue == ShadowVisible()) return;
  if (AValue) ShowShadow();
  else HideShadow();
}

void TdxCustomShadowWindow::RefreshShadow() {
  if (FTransparent) UpdateLayer();
  else if (HandleAllocated()) Invalidate();
}

void TdxCustomShadowWindow::Resize() {
  lookandfeel::TcxPopupWindow::Resize();
  // The layer keeps the bitmap it was last given, so a new size needs a new picture.
  RefreshShadow();
}

gdi::ImageBGRA TdxCustomShadowWindow::DrawShadowImage(int AWidth, int AHeight) const {
  gdi::ImageBGRA result(std::max(0, AWidth), std::max(0, AHeight), 0);
  if (FImage.width == 0 || FImage.height == 0) return result;
  for (int y = 0; y < result.height; ++y) {
    const int sy = shadowSource(y, result.height, FImage.height);
    for (int x = 0; x < result.width; ++x) result.at(x, y) = FImage.at(shadowSource(x, result.width, FImage.width), sy);
  }
  return result;
}

void TdxCustomShadowWindow::UpdateLayer() {
  if (!HandleAllocated() || !win::IsWindowVisible(Handle())) return;
  const ui::TRect client = ClientRect();
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  gdi::ImageBGRA image = MakeLayerImage(width, height);
  // The layer takes premultiplied colours.
  for (std::uint32_t& p : image.pixels) {
    const std::uint32_t a = p >> 24;
    // Scales a channel by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    // No channel can exceed its alpha, as the blend requires.
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
  }
  gdi::HDC screen = win::GetDC(nullptr);
  gdi::HDC memory = gdi::CreateCompatibleDC(screen);
  gdi::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so its first row is the top one; rows of 32-bit
  // pixels have no padding, and the picture can be copied in one run.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  gdi::HBITMAP bitmap = gdi::CreateDIBSection(memory, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<std::uint32_t*>(bits));
    gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
    const win::SIZE size{width, height};
    const win::POINT origin{0, 0};
    gdi::BLENDFUNCTION blend{gdi::AC_SRC_OVER, 0, 255, gdi::AC_SRC_ALPHA};
    // The null position leaves the window where it is; only its size and picture are set.
    win::UpdateLayeredWindow(Handle(), screen, nullptr, &size, memory, &origin, 0, &blend, win::ULW_ALPHA);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    gdi::SelectObject(memory, old);
    gdi::DeleteObject(bitmap);
  }
  gdi::DeleteDC(memory);
  win::ReleaseDC(nullptr, screen);
}

void TdxCustomShadowWindow::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_NCHITTEST:
      // The hit test passes on to the window beneath.
      Message.Result = win::HTTRANSPARENT;
      return;
    case win::WM_ERASEBKGND:
      Message.Result = 0;
      return;
    case win::WM_PAINT: {
      // Layered, the picture is the window's; opaque, the dark-shadow colour fills it.
      if (FTransparent) {
        // The area must be validated though nothing is drawn, else the system would go on sending
        // WM_PAINT.
        win::ValidateRect(Handle(), nullptr);
      } else {
        win::PAINTSTRUCT ps{};
        gdi::HDC dc = win::BeginPaint(Handle(), &ps);
        gdi::HBRUSH brush = gdi::CreateSolidBrush(gdi::GetSysColor(gdi::COLOR_3DDKSHADOW));
        gdi::FillRect(dc, &ps.rcPaint, brush);
        gdi::DeleteObject(brush);
        win::EndPaint(Handle(), &ps);
      }
      Message.Result = 0;
      return;
    }
    default:
      break;
  }
  lookandfeel::TcxPopupWindow::WndProc(Message);
}

}  // namespace layout
