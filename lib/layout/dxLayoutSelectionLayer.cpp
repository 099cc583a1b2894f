// The selection layer and the container view info's use of it.
#include "lib/layout/dxLayoutSelectionLayer.h"

#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxPaintTo.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace layout {

namespace {

// Implements a child control laid over the layout that shows the selection and passes mouse input
// through to the control beneath. BuildSelectionLayer places the layer, works out the area to draw
// and has PaintSelectionImage render it into FSelectionImage with per-pixel alpha; UpdateContent
// then shows and invalidates the layer. Paint later combines a picture of the window underneath
// with that image. The image covers just the visible part of the layer, FImageArea, and when that
// part changes Paint asks the view info for a new build.
constexpr win::UINT kSelectionLayerLastMouseMessage = 0x020E;

TRect selectionLayerUnion(const TRect& A, const TRect& B) {
  // An empty operand is left out rather than merged, so a zero rectangle can start an
  // accumulation: with {50, 50, 80, 80} it gives that rectangle, not {0, 0, 80, 80}.
  if (A.right <= A.left || A.bottom <= A.top) return B;
  if (B.right <= B.left || B.bottom <= B.top) return A;
  return TRect{std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right),
               std::max(A.bottom, B.bottom)};
}

// Rectangles that do not meet give an inverted result, for example left 50 and right 20, so
// callers test right <= left and bottom <= top.
TRect selectionLayerIntersect(const TRect& A, const TRect& B) {
  return TRect{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
               std::min(A.bottom, B.bottom)};
}

bool selectionLayerClientCoordinates(win::UINT AMsg) {
  // The wheels carry screen coordinates.
  return AMsg != win::WM_MOUSEWHEEL && AMsg != 0x020E;
}

}  // namespace

TdxSelectionLayer::TdxSelectionLayer(rtl::TComponent* AOwner)
    : ui::TCustomControl(AOwner), FSelectionImage(std::make_unique<core::TcxBitmap32>(0, 0, true)) {
  ui::TControlStyle style = ControlStyle();
  style.Include(ui::csOpaque);
  SetControlStyle(style);
  SetVisible(false);
  SetTabStop(false);
}

void TdxSelectionLayer::BeforeDestruction() {
  // The editor belongs to whoever made it: it leaves the layer's window, it is not freed with it.
  if (FInplaceEdit && FInplaceEdit->Parent() == this) {
    FInplaceEdit->SetVisible(false);
    FInplaceEdit->SetParent(nullptr);
  }
  FInplaceEdit = nullptr;
  // Runs the callback from a local, so that it stays alive even if the call replaces FOnDestroy.
  if (auto onDestroy = std::move(FOnDestroy)) onDestroy();
  ui::TCustomControl::BeforeDestruction();
}

TdxSelectionLayer::~TdxSelectionLayer() {
  if (auto onDestroy = std::move(FOnDestroy)) onDestroy();
}

void TdxSelectionLayer::SetParentControl(ui::TWinControl* AValue) {
  if (AValue == FParentControl) return;
  FParentControl = AValue;
  SetParent(AValue);
  // CreateParams takes the window's parent from FParentControl, so an existing window has to be
  // made again. The early return above spares this when BuildSelectionLayer passes the same parent
  // again.
  if (HandleAllocated()) RecreateWnd();
}

void TdxSelectionLayer::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ui::TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateImageArea();
}

// The part of the layer that its ancestors' client areas let through, in layer coordinates. A 1000
// x 800 layer at (-200, 0) in a parent with a 500 x 300 client area gives {200, 0, 700, 300}. The
// image thus stays within the visible size however large the layout is.
TRect TdxSelectionLayer::VisibleArea() {
  TRect result{0, 0, std::max(0, Width()), std::max(0, Height())};
  if (!Parent()) return result;
  const TPoint origin = ClientOrigin();
  for (ui::TWinControl* window = Parent(); window; window = window->Parent()) {
    const TPoint at = window->ClientOrigin();
    const int left = at.x - origin.x, top = at.y - origin.y;
    result = selectionLayerIntersect(result, TRect{left, top, left + window->ClientWidth(), top + window->ClientHeight()});
  }
  // Whatever is empty becomes the zero rectangle, so that UpdateImageArea and Paint can compare
  // areas with a plain ==.
  if (result.right <= result.left || result.bottom <= result.top) return TRect{};
  return result;
}

// Pixel (0, 0) of the image stands for the top left corner of FImageArea, so a changed area makes
// the old pixels useless. The image is resized and cleared, and FPaintedArea is reset because
// nothing is drawn on it any more.
bool TdxSelectionLayer::UpdateImageArea() {
  const TRect area = VisibleArea();
  if (!FSelectionImage || area == FImageArea) return false;
  FImageArea = area;
  FSelectionImage->SetSize(area.right - area.left, area.bottom - area.top);
  FSelectionImage->Clear();
  FPaintedArea = TRect{};
  return true;
}

void TdxSelectionLayer::CreateParams(ui::TCreateParams& Params) {
  ui::TCustomControl::CreateParams(Params);
  Params.Style |= win::WS_CHILD;
  Params.Style &= ~win::DWORD(win::WS_POPUP | win::WS_TABSTOP);
  Params.ExStyle |= win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST;
  if (FParentControl && FParentControl->HandleAllocated()) Params.WndParent = FParentControl->Handle();
}

// Draws the content twice, over black and over white, and derives each pixel's alpha from the
// difference, since plain GDI drawing does not supply one. APaint therefore has to draw the same
// thing in both calls, in layer coordinates. Returns what APaint reported for the black pass, or
// false if there was nothing to draw on.
bool TdxSelectionLayer::PaintSelectionImage(const std::function<bool(core::TcxCanvas*)>& APaint,
                                            const TRect& AArea) {
  UpdateImageArea();
  const int w = FSelectionImage->Width(), h = FSelectionImage->Height();
  if (w <= 0 || h <= 0) return false;
  // Includes what was painted last time, so that an old selection is wiped where the new one does
  // not reach. FPaintedArea must be read here before the next line replaces it.
  const TRect area = selectionLayerIntersect(selectionLayerUnion(AArea, FPaintedArea), FImageArea);
  FPaintedArea = selectionLayerIntersect(AArea, FImageArea);
  if (area.right <= area.left || area.bottom <= area.top) return false;
  const int aw = area.right - area.left, ah = area.bottom - area.top;
  // The area drawn over black and over white, in layer coordinates.
  core::TcxBitmap32 onBlack(aw, ah, false), onWhite(aw, ah, false);
  bool painted = false;
  for (core::TcxBitmap32* pass : {&onBlack, &onWhite}) {
    core::TcxCanvas* canvas = pass->cxCanvas();
    canvas->FillRect(TRect{0, 0, aw, ah}, pass == &onBlack ? ui::clBlack : ui::clWhite);
    win::POINT old{};
    // Maps layer point (area.left, area.top) to pixel (0, 0) of the small bitmap, so APaint needs
    // no offset of its own.
    gdi::SetWindowOrgEx(canvas->Handle(), area.left, area.top, &old);
    const bool result = APaint(canvas);
    gdi::SetWindowOrgEx(canvas->Handle(), old.x, old.y, nullptr);
    if (pass == &onBlack) painted = result;
  }
  core::TRGBColors black, white;
  onBlack.GetBitmapColors(black);
  onWhite.GetBitmapColors(white);
  const std::size_t count = std::min(black.size(), white.size());
  for (std::size_t i = 0; i < count; ++i) {
    core::TRGBQuad& b = black[i];
    const core::TRGBQuad& o = white[i];
    // Over white, what lets the background through shows brighter by (255 - alpha).
    const int through = std::max({int(o.rgbRed) - b.rgbRed, int(o.rgbGreen) - b.rgbGreen,
                                  int(o.rgbBlue) - b.rgbBlue, 0});
    // An untouched pixel is 0 over black and 255 over white, giving alpha 0; an opaque one is
    // equal in both, giving 255. The selection fill gives 0, 12, 27 over black and 175, 187, 202
    // over white: the difference of 175 leaves alpha 80.
    const auto alpha = static_cast<std::uint8_t>(255 - std::min(255, through));
    // The colour over black is already premultiplied. The limit keeps a channel from exceeding
    // alpha, which the blend in Paint relies on.
    b.rgbRed = std::min(b.rgbRed, alpha);
    b.rgbGreen = std::min(b.rgbGreen, alpha);
    b.rgbBlue = std::min(b.rgbBlue, alpha);
    b.rgbReserved = alpha;
  }
  onBlack.SetBitmapColors(black);
  // A plain copy rather than a blend, so that transparent pixels also replace what the image held
  // there.
  gdi::BitBlt(FSelectionImage->cxCanvas()->Handle(), area.left - FImageArea.left, area.top - FImageArea.top, aw, ah,
              onBlack.cxCanvas()->Handle(), 0, 0, gdi::SRCCOPY);
  return painted;
}

void TdxSelectionLayer::ShowLayer() {
  if (Visible()) return;
  SetVisible(true);
  if (FOnShow) FOnShow();
}

void TdxSelectionLayer::HideLayer() {
  if (!Visible()) return;
  // A rename under way is refused by whoever hosts it.
  SetVisible(false);
  if (FOnHide) FOnHide();
}

bool TdxSelectionLayer::LayerVisible() const { return Visible(); }

void TdxSelectionLayer::InvalidateLayerRect(const TRect& R) {
  if (!HandleAllocated()) return;
  const win::RECT r{R.left, R.top, R.right, R.bottom};
  win::InvalidateRect(Handle(), &r, false);
}

// AClearImage drops the painted selection; BuildSelectionLayer passes false because it has just
// painted the image. The window is shown before FOnUpdate, which brings it to the front.
void TdxSelectionLayer::UpdateContent(bool AClearImage) {
  if (AClearImage) {
    FSelectionImage->Clear();
    FPaintedArea = TRect{};
  }
  ShowLayer();
  if (FOnUpdate) FOnUpdate();
  if (HandleAllocated()) Invalidate();
}

void TdxSelectionLayer::SetInplaceEdit(ui::TWinControl* AValue) {
  FInplaceEdit = AValue;
  if (AValue && AValue->Parent() != this) AValue->SetParent(this);
}

void TdxSelectionLayer::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      // Reports the background as erased. Paint covers the whole clipped area itself, and erasing
      // first would flicker.
      Message.Result = 1;
      return;
    case win::WM_NCHITTEST: {
      bool transparent = false;
      if (FOnHitTest) FOnHitTest(transparent);
      if (transparent) {
        // Makes the system look for the window beneath this one. The view info's callback asks for
        // it once the container is no longer being customized.
        Message.Result = win::HTTRANSPARENT;
        return;
      }
      break;
    }
    case win::WM_SETCURSOR:
      if (FParentControl && FParentControl->HandleAllocated()) {
        // WParam of this message names the window under the cursor, so the parent's handle
        // replaces the layer's and the parent picks the cursor as if the layer were not there.
        Message.Result = win::SendMessageW(FParentControl->Handle(), Message.Msg,
                                           reinterpret_cast<win::WPARAM>(FParentControl->Handle()), Message.LParam);
        return;
      }
      break;
    default:
      // The layout under the layer takes the mouse, at its own coordinates.
      if (Message.Msg >= win::WM_MOUSEFIRST && Message.Msg <= kSelectionLayerLastMouseMessage && FParentControl &&
          FParentControl->HandleAllocated()) {
        win::LPARAM lParam = Message.LParam;
        // Moves the point from the layer's client area to the parent's: with the layer at (10,
        // 20), point (5, 5) becomes (15, 25). Wheel messages hold screen coordinates and go on
        // unchanged.
        if (selectionLayerClientCoordinates(Message.Msg) && (Left() != 0 || Top() != 0))
          lParam = win::MAKELPARAM(win::GET_X_LPARAM(lParam) + Left(), win::GET_Y_LPARAM(lParam) + Top());
        Message.Result = win::SendMessageW(FParentControl->Handle(), Message.Msg, Message.WParam, lParam);
        return;
      }
      break;
  }
  ui::TCustomControl::WndProc(Message);
}

void TdxSelectionLayer::Paint() {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const gdi::HDC dc = Canvas()->Handle();
  win::RECT clip{};
  if (gdi::GetClipBox(dc, &clip) == gdi::NULLREGION) return;
  const TRect area{std::max(0, int(clip.left)), std::max(0, int(clip.top)), std::min(w, int(clip.right)),
                   std::min(h, int(clip.bottom))};
  if (area.right <= area.left || area.bottom <= area.top) return;
  const int aw = area.right - area.left, ah = area.bottom - area.top;
  // Everything is put together in this bitmap and copied to the window once at the end, so no
  // half-drawn state is seen.
  core::TcxBitmap32 picture(aw, ah, true);
  // The window underneath, without this layer.
  ui::TWinControl* source = FParentControl ? FParentControl : Parent();
  if (source && source->HandleAllocated() && HandleAllocated()) {
    std::vector<win::HWND>& skip = core::PaintSkipList();
    // Keeps cxPaintControlTo from painting this layer as part of its parent, which would put the
    // layer into its own background. The entry is taken out again when the block is left, also by
    // an exception.
    skip.push_back(Handle());
    const win::HWND self = Handle();
    rtl::ScopeExit unskip([&] { skip.erase(std::remove(skip.begin(), skip.end(), self), skip.end()); });
    // The clipped area in the parent's client coordinates, as the layer lies at (Left, Top) there.
    const TRect sourceRect{Left() + area.left, Top() + area.top, Left() + area.right, Top() + area.bottom};
    core::cxPaintControlTo(source, picture.cxCanvas(), TPoint{0, 0}, sourceRect, true, false);
  }
  // What the image holds of the area; a part come into sight since it was
  // painted shows without the selection until the owner paints it again.
  if (VisibleArea() != FImageArea && FOnImageAreaChanged) FOnImageAreaChanged();
  // FImageArea is read after the callback above, so the offsets below match the image as it is
  // now.
  const TRect shown = selectionLayerIntersect(area, FImageArea);
  if (shown.right > shown.left && shown.bottom > shown.top) {
    gdi::BLENDFUNCTION blend;
    // 255 leaves the image's own per-pixel alpha as the sole factor.
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = gdi::AC_SRC_ALPHA;
    gdi::AlphaBlend(picture.cxCanvas()->Handle(), shown.left - area.left, shown.top - area.top, shown.right - shown.left,
                    shown.bottom - shown.top, FSelectionImage->cxCanvas()->Handle(), shown.left - FImageArea.left,
                    shown.top - FImageArea.top, shown.right - shown.left, shown.bottom - shown.top, blend);
  }
  gdi::BitBlt(dc, area.left, area.top, aw, ah, picture.cxCanvas()->Handle(), 0, 0, gdi::SRCCOPY);
}

// ---- the container view info's layer ------------------------------------------------------------

void TdxLayoutContainerViewInfo::BuildSelectionLayer() {
  // A clone, a container outside customization and one locked for updates show no layer.
  const bool wanted = !IsClone() && FContainer->IsCustomization() && !FContainer->IsUpdateLocked();
  if (!wanted) {
    // Hidden rather than freed: its editor may be running the handler that got here.
    if (FSelectionLayer) FSelectionLayer->HideLayer();
    return;
  }
  ui::TWinControl* parent = FContainer->GetItemsParent();
  // Without a parent window there is nothing to lay the layer on, and an existing layer is left as
  // it is.
  if (!parent || !parent->HandleAllocated()) return;
  if (!FSelectionLayer) {
    FSelectionLayer = rtl::Create<TdxSelectionLayer>(nullptr);
    FSelectionLayer->SetOnHitTest([this](bool& ATransparent) { ATransparent = !FContainer->IsCustomization(); });
    FSelectionLayer->SetOnUpdate([this] { FSelectionLayer->BringToFront(); });
    // Drops the pointer if the layer is destroyed by another path than DestroySelectionLayer, so
    // that the next build makes a new one.
    FSelectionLayer->SetOnDestroy([this] { FSelectionLayer = nullptr; });
    // This is called from inside Paint, so the request goes to the container instead of rebuilding
    // the image directly here.
    FSelectionLayer->SetOnImageAreaChanged([this] { FContainer->PostBuildSelectionLayer(); });
  }
  // Parent and bounds come before the painting, because PaintSelectionImage cuts its area to the
  // visible part that follows from them.
  FSelectionLayer->SetParentControl(parent);
  FSelectionLayer->SetBoundsRect(FContainer->GetClientBounds());
  // Where anything may be drawn: around selected and locked items, and the destination of a drag.
  TdxLayoutCustomDragAndDropController* controller = dxLayoutDragAndDropController;
  // The controller is shared, so a drag counts here just when its destination is this container.
  const bool dragOver = controller && controller->Owner() && controller->Owner()->IsDragging() &&
                        controller->DragDropInfo().DestinationContainer == FContainer;
  constexpr int kMarkerReach = 10;  // markers and corner arrows lie this far outside
  auto inflated = [](const TRect& R) {
    return TRect{R.left - kMarkerReach, R.top - kMarkerReach, R.right + kMarkerReach, R.bottom + kMarkerReach};
  };
  TRect area{};
  // Items without a valid view info have no border to measure and are passed over. Adding an item
  // twice does no harm, since the union stays the same.
  auto addItem = [&](TdxCustomLayoutItem* AItem) {
    if (AItem && AItem->HasValidViewInfo() && (AItem->IsSelected() || AItem->IsLocked()))
      area = selectionLayerUnion(area, inflated(AItem->ViewInfo()->GetSelectionBorderRect()));
  };
  addItem(FContainer->Root());
  for (int i = 0; i < FContainer->AbsoluteItemCount(); ++i) addItem(FContainer->AbsoluteItems(i));
  if (dragOver) area = selectionLayerUnion(area, inflated(controller->GetDestinationBounds()));
  // Called even when the area is empty: the area painted last time is then redrawn, which removes
  // a selection that no longer exists.
  FSelectionLayer->PaintSelectionImage(
      [&](core::TcxCanvas* ACanvas) {
        // The destination area of a drag is drawn after the items, so it lies over their
        // selection, and it does not affect the result.
        const bool painted = FItemsViewInfo && FItemsViewInfo->PaintSelectionLayer(ACanvas);
        if (dragOver) controller->PaintDestinationArea(ACanvas);
        return painted;
      },
      area);
  FSelectionLayer->UpdateContent(false);
}

void TdxLayoutContainerViewInfo::InvalidateSelectionLayer(const TRect& R) {
  if (FSelectionLayer) FSelectionLayer->InvalidateLayerRect(R);
}

void TdxLayoutContainerViewInfo::DestroySelectionLayer() {
  TdxSelectionLayer* layer = FSelectionLayer;
  FSelectionLayer = nullptr;
  if (layer) {
    // The pointer is already cleared and the callback is removed before Free, so the layer's
    // destruction does not call back into this view info.
    layer->SetOnDestroy({});
    layer->Free();
  }
}

}  // namespace layout
