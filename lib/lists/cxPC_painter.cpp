// The base bodies of the tab painter contract: page geometry, the paint
// pipeline, tab content drawing and the shared drawing services.
#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxPaintTo.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lists/cxPC.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/ui/colors.h"

namespace lists {

namespace {

// Sets only the class name; the other traits keep the defaults of TcxPCPainterClassInfo.
// CorrectTabContentVerticalOffset reads such traits through PainterClass().
TcxPCPainterClassInfo makeCustomPainterClass() {
  TcxPCPainterClassInfo info;
  info.ClassName = "TcxPCCustomPainter";
  return info;
}

// The pressed, hot and disabled states map one to one; whatever else arrives, including a state
// added later, is drawn as normal.
lookandfeel::TcxButtonState painterButtonState(TcxPCNavigatorButtonState AState) {
  switch (AState) {
    case TcxPCNavigatorButtonState::nbsPressed: return lookandfeel::TcxButtonState::cxbsPressed;
    case TcxPCNavigatorButtonState::nbsHotTrack: return lookandfeel::TcxButtonState::cxbsHot;
    case TcxPCNavigatorButtonState::nbsDisabled: return lookandfeel::TcxButtonState::cxbsDisabled;
    default: return lookandfeel::TcxButtonState::cxbsNormal;
  }
}

bool painterIsHorizontal(TcxTabPosition APosition) {
  return APosition == TcxTabPosition::tpTop || APosition == TcxTabPosition::tpBottom;
}

}  // namespace

// The descriptor is built on the first call and lives until the program ends. Each call returns
// the same address, so callers may keep the pointer but must not delete it.
const TcxPCPainterClassInfo* TcxPCCustomPainter::Class() {
  static const TcxPCPainterClassInfo info = makeCustomPainterClass();
  return &info;
}

// Nothing checks the index here. Callers pass the index of a visible tab, and GetDropArrowRects
// validates its neighbour index before it asks.
TcxTabViewInfo* TcxPCCustomPainter::GetTabViewInfo(int ATabVisibleIndex) const {
  return FViewInfo->TabViewInfo(ATabVisibleIndex);
}

// ---- options and measures

bool TcxPCCustomPainter::CanDrawParentBackground() { return FViewInfo->CanDrawParentBackground(); }

// Adjusts the offsets in place. The caller supplies the starting values, and the swap at the end
// works on whatever the first step left.
void TcxPCCustomPainter::CorrectTabContentVerticalOffset(int ATabVisibleIndex, TRect& ADrawOffset) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TcxPCPainterClass painterClass = PainterClass();
  if (painterClass->IsTabPressable) {
    // The inequality works as an exclusive or: the content moves when the border is thick or the
    // text is turned by raMinus90, but not when both hold.
    if (IsTabBorderThick(ATabVisibleIndex) != (FViewInfo->GetTextRotationAngle() == TcxRotationAngle::raMinus90)) {
      // One side gains what the other loses, so the content shifts by a pixel and keeps its
      // height: top 2, bottom 2 becomes top 3, bottom 1.
      ++ADrawOffset.top;
      --ADrawOffset.bottom;
    }
  } else if (FViewInfo->ActuallyRotate()) {
    ADrawOffset.top = 0;
    ADrawOffset.bottom = 0;
  }
  // Text turned by half a circle relative to its tab has its top at the tab's far edge, so the two
  // offsets change places.
  if (painterClass->IsMainTabBoundWithClient && tab->GetRelativeTextRotationAngle() == TcxRotationAngle::ra180)
    std::swap(ADrawOffset.top, ADrawOffset.bottom);
}

TRect TcxPCCustomPainter::GetButtonDrawOffsets() { return IsNativePainting() ? TRect{1, 1, 1, 1} : TRect{}; }

TSize TcxPCCustomPainter::DoGetCloseButtonSize() { return cxPCValueCurrentDPI(TSize{16, 14}); }

// The raw height comes from DoGetButtonHeight, and the touch adjustment then changes it in place.
// Width and close button size follow the same pattern, so a derived painter can replace the raw
// measure and keep the adjustment.
int TcxPCCustomPainter::GetButtonHeight() {
  int height = DoGetButtonHeight();
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

int TcxPCCustomPainter::GetButtonWidth(TcxPCNavigatorButton AButton) {
  int width = DoGetButtonWidth(AButton);
  lookandfeel::dxAdjustToTouchableSize(width);
  return width;
}

TSize TcxPCCustomPainter::GetCloseButtonSize() {
  TSize size = DoGetCloseButtonSize();
  lookandfeel::dxAdjustToTouchableSize(size);
  return size;
}

ui::TColor TcxPCCustomPainter::GetClientColor() {
  return FViewInfo->UseActivePageColor() ? FViewInfo->GetActivePageColor() : GetDefaultClientColor();
}

// The same top and bottom offsets that place the button are added around its height, so the
// reserved area and the drawn position agree.
int TcxPCCustomPainter::GetCloseButtonAreaHeight(int ATabVisibleIndex) {
  const TRect offset = GetCloseButtonOffset(ATabVisibleIndex);
  return offset.top + FViewInfo->TabButtonHeight() + offset.bottom;
}

int TcxPCCustomPainter::GetCloseButtonAreaWidth(int ATabVisibleIndex) {
  const TRect offset = GetCloseButtonOffset(ATabVisibleIndex);
  return offset.left + GetCloseButtonSize().cx + offset.right;
}

// A negative index asks for the general margins, not tied to a tab. For a real tab the vertical
// margins follow its image: image offsets of top 3 and bottom 3 give top 3 and bottom 2, while
// left and right stay at the scaled 4 and 0.
TRect TcxPCCustomPainter::GetCloseButtonOffset(int ATabVisibleIndex) {
  TRect result = cxPCValueCurrentDPI(TRect{4, 2, 0, 2});
  if (ATabVisibleIndex >= 0) {
    const TRect image = GetDrawImageOffset(ATabVisibleIndex);
    result.top = image.top;
    result.bottom = image.bottom - 1;
  }
  return result;
}

ui::TColor TcxPCCustomPainter::GetFreeSpaceColor() { return FViewInfo->GetColor(); }
ui::TColor TcxPCCustomPainter::GetDefaultClientColor() { return FViewInfo->GetColor(); }
TRect TcxPCCustomPainter::GetHeaderButtonGlyphOffset() { return cxPCValueCurrentDPI(TRect{2, 2, 2, 2}); }
TRect TcxPCCustomPainter::GetTabButtonGlyphOffset() { return cxPCValueCurrentDPI(TRect{2, 2, 2, 2}); }
int TcxPCCustomPainter::GetTabButtonDistance() { return cxPCValueCurrentDPI(3); }

// Returns null when the view info has no look and feel. DrawTabButton tests for that and falls
// back to its own drawing.
lookandfeel::TcxCustomLookAndFeelPainter* TcxPCCustomPainter::GetLookAndFeelPainter() {
  lookandfeel::TcxLookAndFeel* lookAndFeel = FViewInfo->GetLookAndFeel();
  return lookAndFeel ? lookAndFeel->Painter() : nullptr;
}

TRect TcxPCCustomPainter::GetBorderWidths() {
  const int w = GetFrameWidth();
  return TRect{w, w, w, w};
}

int TcxPCCustomPainter::GetTabButtonsAreaWidth(int ATabVisibleIndex) {
  TcxPCButtonViewInfos* buttons = GetTabViewInfo(ATabVisibleIndex)->ButtonInfos();
  // A tab without buttons reserves nothing, not even the margins.
  if (buttons->Count() == 0) return 0;
  int width = 0;
  for (int i = 0; i < buttons->Count(); ++i) width += buttons->Items(i)->GetWidth();
  const TRect offset = GetCloseButtonOffset(ATabVisibleIndex);
  // There is one gap fewer than there are buttons. Three buttons 16 wide, with gaps of 3 and
  // margins of 4 and 0, take 48 + 6 + 4 = 58.
  return width + (buttons->Count() - 1) * GetTabButtonDistance() + offset.left + offset.right;
}

TRect TcxPCCustomPainter::GetNativeContentOffset() {
  // Without a theme engine the pane has no content margins of its own.
  const int m = FViewInfo->IsTabsContainer() ? 3 : 0;
  // Right and bottom get twice the margin of left and top: a tabs container has 3, 3, 6, 6, and
  // other controls have zeros.
  return TRect{m, m, 2 * m, 2 * m};
}

ui::TColor TcxPCCustomPainter::GetTabColor(int ATabVisibleIndex) { return FViewInfo->GetTabColor(ATabVisibleIndex); }

// The caller owns the returned region and must free it or hand it on, as
// ExcludeTabContentClipRegion does. The base shape is the visible rectangle.
core::TcxRegion* TcxPCCustomPainter::GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  return new core::TcxRegion(GetTabViewInfo(ATabVisibleIndex)->VisibleRect());
}

ui::TColor TcxPCCustomPainter::GetHighlightedTextColor(int ATabVisibleIndex) { return ui::clHighlightText; }
ui::TColor TcxPCCustomPainter::GetHotTrackColor() { return ui::clHotLight; }
ui::TColor TcxPCCustomPainter::GetDisabledTextFaceColor() { return ui::clBtnHighlight; }
ui::TColor TcxPCCustomPainter::GetDisabledTextShadowColor() { return ui::clBtnShadow; }

ui::TColor TcxPCCustomPainter::GetTextColor(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // Highlighting is tested before hot tracking, so a highlighted tab keeps its colour while the
  // mouse is over it.
  if (tab->IsHighlighted()) return GetHighlightedTextColor(ATabVisibleIndex);
  if (tab->IsHotTrack()) return GetHotTrackColor();
  return ui::clBtnText;
}

int TcxPCCustomPainter::GetTabNativeState(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // The main tab stays at 3 even under the mouse; hot tracking only shows on the others.
  return tab->IsMainTab() ? 3 : tab->IsHotTrack() ? 2 : 1;
}

int TcxPCCustomPainter::GetMaxTabCaptionHeight() {
  TcxCanvas* canvas = FViewInfo->GetCanvas();
  int result = 0;
  for (int i = 0; i < FViewInfo->TabsViewInfoCount(); ++i) {
    // CaptionHeight measures with the font currently on the canvas, so each tab's font must be set
    // before it is measured. The canvas is left with the last tab's font, and without tabs the
    // result is 0.
    FViewInfo->PrepareTabCanvasFont(GetTabViewInfo(i), canvas);
    result = std::max(result, FViewInfo->CaptionHeight(canvas));
  }
  return result;
}

bool TcxPCCustomPainter::NeedShowFrame() { return FViewInfo->GetShowFrame(); }

// ---- images

TcxPCImageList* TcxPCCustomPainter::GetImagePainter() { return FViewInfo->GetProperties()->TabImages(); }
TcxPCImageList* TcxPCCustomPainter::GetTabButtonImagePainter() {
  return FViewInfo->GetProperties()->CustomButtons()->TabImages();
}
TcxPCImageList* TcxPCCustomPainter::GetHeaderButtonImagePainter() {
  return FViewInfo->GetProperties()->CustomButtons()->HeaderImages();
}
bool TcxPCCustomPainter::IsAssignedImages() { return GetImagePainter()->IsImagesAssigned(); }
bool TcxPCCustomPainter::IsTabHasImage(int ATabVisibleIndex) {
  // The image list is tested first, so a tab is only asked about its image when there are images
  // to draw.
  return IsAssignedImages() && GetTabViewInfo(ATabVisibleIndex)->HasImage();
}
TSize TcxPCCustomPainter::GetTabBaseImageSize() { return GetImagePainter()->GetBaseImageSize(); }
TSize TcxPCCustomPainter::GetTabRotatedImageSize() { return GetImagePainter()->GetRotatedImageSize(); }
int TcxPCCustomPainter::GetTabImageAreaHeight() { return FViewInfo->GetTabImageAreaHeight(); }
int TcxPCCustomPainter::GetTabImageAreaWidth() { return FViewInfo->GetTabImageAreaWidth(); }

// ---- page geometry

core::TcxBorders TcxPCCustomPainter::GetPageBorders() {
  using core::TcxBorder;
  // A control with borders of its own gets all four sides, whether or not its tabs are hidden.
  // After that, hidden tabs mean no borders at all.
  if (FViewInfo->HasBorders()) return core::cxBordersAll;
  if (FViewInfo->GetHideTabs()) return core::TcxBorders{};
  const int rows = FViewInfo->RowCount();
  const int nearRows = FViewInfo->TopOrLeftPartRowCount();
  core::TcxBorders result;
  switch (FViewInfo->GetTabPosition()) {
    case TcxTabPosition::tpTop:
      result += TcxBorder::bTop;
      // Rows not in the top part sit at the bottom, so the page meets tabs there too. With 3 rows,
      // 2 of them near, both top and bottom are set; with all 3 near, only the top is.
      if (nearRows != rows) result += TcxBorder::bBottom;
      break;
    case TcxTabPosition::tpBottom:
      result += TcxBorder::bBottom;
      // For bottom and right tabs the near part is the opposite side, so a single row there is
      // enough to add that border.
      if (nearRows > 0) result += TcxBorder::bTop;
      break;
    case TcxTabPosition::tpLeft:
      result += TcxBorder::bLeft;
      if (nearRows != rows) result += TcxBorder::bRight;
      break;
    case TcxTabPosition::tpRight:
      result += TcxBorder::bRight;
      if (nearRows > 0) result += TcxBorder::bLeft;
      break;
  }
  return result;
}

// The result is in the top-tab frame: top is the side the tabs belong to and bottom the opposite
// one, whatever the real position. GetExtendedRect turns it to the control's sides. Left and right
// stay 0.
void TcxPCCustomPainter::InternalGetPageFrameRectOffset(TRect& ARect) {
  ARect = TRect{};
  const TRect& nearRect = FViewInfo->ExtendedTopOrLeftTabsRect();
  const TRect& farRect = FViewInfo->ExtendedBottomOrRightTabsRect();
  const int rows = FViewInfo->RowCount();
  const int nearRows = FViewInfo->TopOrLeftPartRowCount();
  const bool horizontal = painterIsHorizontal(FViewInfo->GetTabPosition());
  const int size = horizontal ? FViewInfo->GetHeight() : FViewInfo->GetWidth();
  auto nearEnd = [&] { return horizontal ? nearRect.bottom : nearRect.right; };
  auto nearStart = [&] { return horizontal ? nearRect.top : nearRect.left; };
  auto farStart = [&] { return horizontal ? farRect.top : farRect.left; };
  switch (FViewInfo->GetTabPosition()) {
    case TcxTabPosition::tpTop:
    case TcxTabPosition::tpLeft:
      ARect.top = nearEnd();
      // The far rows reach from their start to the control's edge. With a height of 200, near rows
      // ending at 40 and far rows starting at 180, top tabs give top 40 and bottom 20.
      if (nearRows != rows) ARect.bottom = size - farStart();
      break;
    case TcxTabPosition::tpBottom:
    case TcxTabPosition::tpRight:
      // For bottom and right tabs the main side is the far one, so the two measures trade places.
      // A control that is too small takes the start of the near rectangle instead.
      ARect.top = FViewInfo->IsTooSmallControlSize() ? nearStart() : size - farStart();
      if (nearRows > 0) ARect.bottom = nearEnd();
      break;
  }
}

TRect TcxPCCustomPainter::GetPageFrameRectOffset() {
  // Without tabs the frame takes up the whole control.
  if (FViewInfo->GetHideTabs()) return TRect{};
  TRect r;
  InternalGetPageFrameRectOffset(r);
  return r;
}

TRect TcxPCCustomPainter::GetPageClientRectOffset() {
  TRect offset = GetPageFrameRectOffset();
  // With no frame to leave room for, the client area and the frame area are the same rectangle.
  if (!NeedShowFrame()) return offset;
  // The widths are given for the control's sides, so they are turned back into the top-tab frame
  // before they are added to the offset.
  const TRect widths = RotateRectBack(GetBorderWidths(), FViewInfo->GetTabPosition());
  const core::TcxBorders borders = GetPageBorders();
  const TcxTabPosition position = FViewInfo->GetTabPosition();
  // The borders are sides of the control; the offset is in the top-tab frame.
  const TRect sides = RotateRectBack(TRect{borders.contains(core::TcxBorder::bLeft), borders.contains(core::TcxBorder::bTop),
                                           borders.contains(core::TcxBorder::bRight),
                                           borders.contains(core::TcxBorder::bBottom)},
                                     position);
  // Each flag went through the same rotation as the widths, so a side is widened only where
  // GetPageBorders put a border.
  offset.left += sides.left ? widths.left : 0;
  offset.top += sides.top ? widths.top : 0;
  offset.right += sides.right ? widths.right : 0;
  offset.bottom += sides.bottom ? widths.bottom : 0;
  return offset;
}

bool TcxPCCustomPainter::IsEnouphSpaceForClientPage() {
  const bool horizontal = painterIsHorizontal(FViewInfo->GetTabPosition());
  auto extent = [horizontal](const TRect& R) {
    // An empty rectangle may still have a nonzero extent in one direction, so it is counted as 0.
    if (core::cxRectIsEmpty(R)) return 0;
    return horizontal ? core::cxRectHeight(R) : core::cxRectWidth(R);
  };
  const int total = extent(FViewInfo->ExtendedTopOrLeftTabsRect()) + extent(FViewInfo->ExtendedBottomOrRightTabsRect());
  // The comparison is strict: tabs that fill the control exactly leave no page. Both page
  // rectangles are then empty.
  return total < (horizontal ? FViewInfo->GetHeight() : FViewInfo->GetWidth());
}

// Takes an offset in the top-tab frame, turns it to the real tab position and cuts it off the
// sides of the rectangle.
TRect TcxPCCustomPainter::GetExtendedRect(const TRect& ARect, const TRect& AOffset, TcxTabPosition ATabPosition) {
  return core::cxRectContent(ARect, RotateRect(AOffset, ATabPosition));
}

TRect TcxPCCustomPainter::GetPageFrameRect() {
  if (!IsEnouphSpaceForClientPage()) return TRect{};
  TRect r = GetExtendedRect(FViewInfo->GetControlBounds(), GetPageFrameRectOffset(), FViewInfo->GetTabPosition());
  // Offsets wider than the control would turn the rectangle inside out. Left 50 and right 40
  // become 50 and 50, an empty rectangle.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

TRect TcxPCCustomPainter::GetPageClientRect() {
  if (!IsEnouphSpaceForClientPage()) return TRect{};
  TRect r = GetExtendedRect(FViewInfo->GetControlBounds(), GetPageClientRectOffset(), FViewInfo->GetTabPosition());
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// ---- painting

void TcxPCCustomPainter::Paint(TcxCanvas* ACanvas) {
  // The scope object lives until Paint returns, so it covers the background as well as the tabs
  // and the page.
  const TcxPCResolutionScope resolution;
  InternalPaint(ACanvas);
  // The background comes last because InternalPaint has cut the page out of the clip region by
  // then. Drawn with the clip still reduced, it fills what remains and does not cover the page.
  DrawBackground(ACanvas);
}

void TcxPCCustomPainter::InternalPaint(TcxCanvas* ACanvas) {
  // The order is read once, so the headers are painted either before or after the page, never
  // twice.
  const bool headersFirst = IsPaintHeadersAreaFirst();
  if (headersFirst && FViewInfo->IsTabsVisible()) PaintHeadersArea(ACanvas);
  PaintPageClientArea(ACanvas);
  PaintPageFrame(ACanvas);
  if (!headersFirst && FViewInfo->IsTabsVisible()) PaintHeadersArea(ACanvas);
}

void TcxPCCustomPainter::PaintHeadersArea(TcxCanvas* ACanvas) {
  const TcxTabPosition position = FViewInfo->GetTabPosition();
  // The buttons are left out for left and right tabs in a control that is too small. The tabs have
  // their own test.
  if (painterIsHorizontal(position) || !FViewInfo->IsTooSmallControlSize()) PaintButtonsRegion(ACanvas);
  if (IsTabsRectVisible(ACanvas)) PaintTabsRegion(ACanvas);
}

void TcxPCCustomPainter::PaintPageClientArea(TcxCanvas* ACanvas) {
  FillPageClientRect(ACanvas);
  // Once filled, the client area is cut out of the clip, so the frame and the background painted
  // later cannot overwrite it.
  ACanvas->ExcludeClipRect(GetPageClientRect());
}

void TcxPCCustomPainter::PaintPageFrame(TcxCanvas* ACanvas) {
  if (NeedShowFrame()) DoPaintPageFrame(ACanvas);
  // The frame area is excluded even when no frame is drawn; otherwise the final background would
  // run into it.
  ACanvas->ExcludeClipRect(GetPageFrameRect());
}

void TcxPCCustomPainter::DoDrawBackground(TcxCanvas* ACanvas) {
  const TRect bounds = FViewInfo->GetControlBounds();
  // The plain fill serves the non-native case and a control that does not show its parent. If the
  // parent should show through but CanDrawParentBackground refuses, nothing is drawn.
  if (!IsNativePainting() || !FViewInfo->ParentBackground())
    FillFreeSpaceArea(ACanvas, bounds);
  else if (CanDrawParentBackground())
    core::cxDrawTransparentControlBackground(FViewInfo->IControl()->GetControl(), ACanvas, bounds);
}

void TcxPCCustomPainter::FillFreeSpaceArea(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FillRect(ARect, GetFreeSpaceColor());
}

void TcxPCCustomPainter::FillPageClientRect(TcxCanvas* ACanvas) { ACanvas->FillRect(GetFillClientRect(), GetClientColor()); }

bool TcxPCCustomPainter::IsTabsRectVisible(TcxCanvas* ACanvas) {
  // The four bands are what lies left, above, right and below the page. In a control of 300 by 200
  // with the page at 2, 30, 298, 198, the upper band covers y from 0 to 30. An empty page at the
  // origin makes the right band span the control from x 0.
  const TRect bounds = FViewInfo->GetControlBounds();
  const TRect client = GetPageClientRect();
  const TRect bands[] = {TRect{bounds.left, bounds.top, client.left, bounds.bottom},
                         TRect{bounds.left, bounds.top, bounds.right, client.top},
                         TRect{client.right, bounds.top, bounds.right, bounds.bottom},
                         TRect{bounds.left, client.bottom, bounds.right, bounds.bottom}};
  for (const TRect& band : bands)
    if (!core::cxRectIsEmpty(band) && ACanvas->RectVisible(band)) return true;
  return false;
}

void TcxPCCustomPainter::InvalidateTabRect(int ATabVisibleIndex) {
  FViewInfo->InvalidateRect(GetTabViewInfo(ATabVisibleIndex)->VisibleRect(), false);
}

void TcxPCCustomPainter::InvalidateTabExtendedTabsRect(int ATabVisibleIndex) {
  FViewInfo->InvalidateRect(FViewInfo->GetTabExtendedTabsRect(GetTabViewInfo(ATabVisibleIndex)), false);
}

void TcxPCCustomPainter::AfterPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // The parts are stored relative to the tab, so they are converted to control coordinates before
  // they are passed on.
  FViewInfo->AfterPaintTab(ACanvas, tab, tab->GetAbsolutePartRect(tab->ImageRect()),
                           tab->GetAbsolutePartRect(tab->TextRect()));
}

void TcxPCCustomPainter::DrawTabContentBackground(TcxCanvas* ACanvas, const TRect& ABounds, ui::TColor ABackgroundColor,
                                                  int ATabVisibleIndex) {
  ACanvas->FillRect(ABounds, ABackgroundColor);
}

bool TcxPCCustomPainter::DoCustomDraw(int ATabVisibleIndex) {
  return FViewInfo->GetProperties()->DoCustomDraw(ATabVisibleIndex);
}

void TcxPCCustomPainter::ExcludeTabContentClipRegion(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  // Under native painting the tab stays in the clip region, so later painting can still reach it.
  if (IsNativePainting()) return;
  std::unique_ptr<core::TcxRegion> region(GetTabClipRgn(ACanvas, ATabVisibleIndex));
  // A derived painter may return a region of another shape; the intersection keeps it inside the
  // tab's full rectangle, so nothing beyond the tab is excluded.
  region->Combine(GetTabViewInfo(ATabVisibleIndex)->FullRect(), core::roIntersect);
  // The region is given up to the canvas here and must not be used afterwards. Subtracting it
  // keeps later drawing off the tab.
  ACanvas->SetClipRegion(region.release(), core::roSubtract);
}

void TcxPCCustomPainter::PaintDragImage(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  // The flag is true only while InternalPaintDragImage runs. The local object's destructor clears
  // it on each way out, exceptions included.
  FIsDragImagePainted = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FIsDragImagePainted};
  InternalPaintDragImage(ACanvas, ATabVisibleIndex);
}

// ---- tab content

void TcxPCCustomPainter::DrawTabImageAndText(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // The font is set before any text is drawn, and again for each tab, because DrawTabText
  // recolours it for disabled tabs and does not restore it.
  FViewInfo->PrepareTabCanvasFont(tab, ACanvas);
  const ui::TColor color = GetTabBodyColor(ATabVisibleIndex);
  const bool enabled = tab->ActuallyEnabled();
  if (IsTabHasImage(ATabVisibleIndex))
    DrawTabImage(ACanvas, tab->GetAbsolutePartRect(tab->ImageRect()), tab->GetImageIndex(), enabled, color,
                 ATabVisibleIndex);
  if (tab->HasCaption())
    DrawTabText(ACanvas, tab->GetAbsolutePartRect(tab->TextRect()), tab->GetCaption(), enabled, color,
                ATabVisibleIndex);
  // The buttons go last: turned buttons copy the canvas beneath them, so the rest of the tab must
  // already be there.
  if (tab->HasButtons()) DrawTabButtons(ACanvas, ATabVisibleIndex);
}

void TcxPCCustomPainter::DrawTabImage(TcxCanvas* ACanvas, const TRect& AImageRect, int AImageIndex, bool AEnabled,
                                      ui::TColor AColor, int ATabVisibleIndex) {
  TcxPCImageList* images = GetImagePainter();
  const bool hot = GetTabViewInfo(ATabVisibleIndex)->IsHotTrack();
  // Only what the list that would draw can draw: a tab with hot images
  // alone, or fewer base images, shows no image rather than failing.
  if (!images->CanDraw(AImageIndex, hot)) return;
  images->Draw(ACanvas, AImageRect.left, AImageRect.top, AImageIndex, AColor, IsNativePainting(), AEnabled, hot);
}

void TcxPCCustomPainter::DrawTabText(TcxCanvas* ACanvas, const TRect& ATextRect, const String& AText, bool AEnabled,
                                     ui::TColor AColor, int ATabVisibleIndex) {
  // Disabled text with a shadow is drawn twice: first in the face colour, shifted by a pixel, then
  // in the shadow colour at its true place on top. Without the shadow there is one pass, in the
  // face colour.
  if (!AEnabled) {
    ACanvas->Font()->SetColor(GetDisabledTextFaceColor());
    if (NeedDisabledTextShadow()) {
      // For the quarter turns one component changes sign, so the shift still goes right and down
      // as seen along the text.
      TPoint shift{1, 1};
      switch (FViewInfo->GetTextRotationAngle()) {
        case TcxRotationAngle::raPlus90: shift = TPoint{1, -1}; break;
        case TcxRotationAngle::raMinus90: shift = TPoint{-1, 1}; break;
        default: break;
      }
      InternalDrawText(ACanvas, AText, core::cxRectOffset(ATextRect, shift), ATabVisibleIndex);
      ACanvas->Font()->SetColor(GetDisabledTextShadowColor());
    }
  }
  InternalDrawText(ACanvas, AText, ATextRect, ATabVisibleIndex);
}

void TcxPCCustomPainter::InternalDrawText(TcxCanvas* ACanvas, const String& ACaption, const TRect& ATextRect,
                                          int ATabVisibleIndex) {
  // A clear brush lets the tab's background show between the letters.
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  ACanvas->DrawText(ACaption, ATextRect, core::cxSingleLine | core::cxShowEndEllipsis | core::cxShowPrefix | core::cxAlignLeft | core::cxAlignTop,
                    true, FViewInfo->GetTextRotationAngle());
}

void TcxPCCustomPainter::DrawTabButton(TcxCanvas* ACanvas, TcxPCCustomTabButtonViewInfo* AButton, const TRect& R) {
  lookandfeel::TcxCustomLookAndFeelPainter* lookAndFeelPainter = GetLookAndFeelPainter();
  // The close button is finished inside this branch and never reaches the image drawing below.
  if (AButton->GetHitTestIndex() == pchtTabCloseButton) {
    if (UseLookAndFeelTabButton() && lookAndFeelPainter)
      lookAndFeelPainter->DrawSmallCloseButton(ACanvas, R, painterButtonState(AButton->GetState()));
    else
      DoDrawTabCloseButton(ACanvas, R, AButton->GetState());
    return;
  }
  // The look and feel draws the button only if it is wanted and a painter exists; otherwise
  // DoDrawTabButton does. The image is laid over either result.
  if (UseLookAndFeelTabButton() && lookAndFeelPainter)
    lookAndFeelPainter->DrawSmallButton(ACanvas, core::cxRectInflate(R, GetButtonDrawOffsets()),
                                        painterButtonState(AButton->GetState()));
  else
    DoDrawTabButton(ACanvas, R, AButton->GetState());
  TcxPCImageList* images = GetTabButtonImagePainter();
  const int imageIndex = AButton->GetImageIndex();
  if (images->CanDraw(imageIndex, false)) {
    const TSize size = images->GetBaseImageSize();
    // Centres the image: 16 wide in a button 20 wide starts 2 pixels in. An image larger than the
    // button extends past it on both sides.
    images->Draw(ACanvas, R.left + (core::cxRectWidth(R) - size.cx) / 2, R.top + (core::cxRectHeight(R) - size.cy) / 2,
                 imageIndex, ui::clNone, IsNativePainting(), AButton->GetState() != TcxPCNavigatorButtonState::nbsDisabled,
                 false);
  }
}

void TcxPCCustomPainter::DrawTabButtons(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TcxRotationAngle angle = FViewInfo->GetTextRotationAngle();
  for (int i = 0; i < tab->ButtonInfos()->Count(); ++i) {
    TcxPCCustomTabButtonViewInfo* button = tab->ButtonInfos()->Items(i);
    const TRect r = button->GetAbsoluteBounds();
    // A button without room has empty bounds, and a bitmap of no size would be of no use.
    if (core::cxRectIsEmpty(r)) continue;
    if (angle == TcxRotationAngle::ra0) {
      DrawTabButton(ACanvas, button, r);
      continue;
    }
    // Turned with the text: drawn upright into a bitmap that is then rotated.
    const int w = core::cxRectWidth(r), h = core::cxRectHeight(r);
    core::TcxBitmap32 bitmap(w, h, true);
    // The pixels already on the canvas are copied first, so parts the button does not paint still
    // match the tab.
    bitmap.cxCanvas()->CopyRect(TRect{0, 0, w, h}, ACanvas->Canvas(), r);
    const TcxRotationAngle back = angle == TcxRotationAngle::raPlus90 ? TcxRotationAngle::raMinus90
                                                                      : TcxRotationAngle::raPlus90;
    bitmap.Rotate(back);
    // Width and height are exchanged here. For a quarter turn, bounds 14 wide and 16 high become a
    // bitmap 16 wide and 14 high, in which the button is drawn upright.
    DrawTabButton(bitmap.cxCanvas(), button, TRect{0, 0, h, w});
    bitmap.Rotate(angle);
    ACanvas->Draw(r.left, r.top, &bitmap);
  }
}

void TcxPCCustomPainter::DrawHeaderButtonGlyph(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton) {
  TcxPCImageList* images = GetHeaderButtonImagePainter();
  const int imageIndex = AButton->GetImageIndex();
  if (!images->CanDraw(imageIndex, false)) return;
  const TRect r = AButton->GetAbsoluteBounds();
  // The rotated size is used because this image is drawn straight onto the canvas. DrawTabButton
  // uses the base size, since there the whole bitmap is turned.
  const TSize size = images->GetRotatedImageSize();
  images->Draw(ACanvas, r.left + (core::cxRectWidth(r) - size.cx) / 2, r.top + (core::cxRectHeight(r) - size.cy) / 2,
               imageIndex, ui::clNone, IsNativePainting(), AButton->GetState() != TcxPCNavigatorButtonState::nbsDisabled,
               false);
}

// ---- drop arrows

void TcxPCCustomPainter::GetDropArrowRects(int ADraggedTab, int AHitTab, int ADestinationTab, TRect& AFirst,
                                           TRect& ASecond) {
  // Finds the tab on the other side of the drop point. When the destination is the hit tab itself,
  // the direction of the drag decides: tab 1 dropped on 3 lands after it, so the neighbour is 4;
  // tab 5 dropped on 3 lands before it, so it is 2.
  const int neighbour =
      ADestinationTab > AHitTab || (ADestinationTab == AHitTab && ADraggedTab < AHitTab) ? AHitTab + 1 : AHitTab - 1;
  const bool forward = neighbour > AHitTab;
  const TcxTabPosition position = FViewInfo->GetTabPosition();
  const bool horizontal = painterIsHorizontal(position);
  const bool mirrored = FViewInfo->IsSpecialAlignment();
  // In a left-to-right frame: X runs along the row, Y across it.
  auto normalize = [&](const TRect& R) {
    // Vertical rows swap X and Y, which is its own inverse, so restore uses the same exchange.
    TRect r = horizontal ? R : TRect{R.top, R.left, R.bottom, R.right};
    // Negating X also swaps the left and right edges, which keeps left below right: 10 to 50
    // becomes -50 to -10.
    if (mirrored) r = TRect{-r.right, r.top, -r.left, r.bottom};
    return r;
  };
  auto restore = [&](const TRect& R) {
    // Undoes normalize in the opposite order, mirroring first and exchanging the axes second.
    TRect r = R;
    if (mirrored) r = TRect{-r.right, r.top, -r.left, r.bottom};
    return horizontal ? r : TRect{r.top, r.left, r.bottom, r.right};
  };
  TcxTabViewInfo* hit = GetTabViewInfo(AHitTab);
  const TRect hitRect = normalize(hit->FullRect());
  int x = forward ? hitRect.right : hitRect.left;
  // At the end of the tabs, or where the neighbour is in another row, the edge of the hit tab
  // alone gives the position.
  if (FViewInfo->IsTabVisibleIndexValid(neighbour) &&
      GetTabViewInfo(neighbour)->VisibleRow() == hit->VisibleRow()) {
    const TRect neighbourRect = normalize(GetTabViewInfo(neighbour)->FullRect());
    // The larger edge marks the same spot from both sides. With one tab ending at 100 and the next
    // starting at 104, hitting either gives 104.
    x = std::max(x, forward ? neighbourRect.left : neighbourRect.right);
  }
  // Both rectangles are 2 by 2 and share X; one starts at the near edge of the row and the other
  // at its far edge.
  AFirst = restore(TRect{x, hitRect.top, x + 2, hitRect.top + 2});
  ASecond = restore(TRect{x, hitRect.bottom, x + 2, hitRect.bottom + 2});
}

// ---- polylines and clipping

TPoint TcxPCCustomPainter::RotatePoint(const TRect& R, const TPoint& P, TcxTabPosition APosition) {
  // Maps a point from the top-tab frame to the real position. For left and right tabs, the
  // distance from the bottom becomes the distance from the edge facing the page, and X runs
  // upwards from the bottom. With R 0, 0, 20, 60, the point 5, 57 goes to 17, 54 for left tabs and
  // to 2, 54 for right tabs.
  switch (APosition) {
    case TcxTabPosition::tpTop: return P;
    // Bottom tabs are a vertical mirror image; the -1 keeps the first row on the last pixel inside
    // R, so with a height of 20 y 0 becomes 19.
    case TcxTabPosition::tpBottom: return TPoint{P.x, R.bottom - 1 - (P.y - R.top)};
    case TcxTabPosition::tpLeft:
      return TPoint{R.right - 1 - (R.bottom - 1 - P.y), R.bottom - 1 - (P.x - R.left)};
    case TcxTabPosition::tpRight: return TPoint{R.left + (R.bottom - 1 - P.y), R.bottom - 1 - (P.x - R.left)};
  }
  return P;
}

void TcxPCCustomPainter::RotatePolyline(const TRect& R, std::vector<TPoint>& APoints, TcxTabPosition APosition) {
  for (TPoint& p : APoints) p = RotatePoint(R, p, APosition);
}

void TcxPCCustomPainter::InternalPolyLine(TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, ui::TColor AColor) {
  // Without points there is no last one to read, and back() on an empty vector is undefined.
  if (APoints.empty()) return;
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polyline(APoints);
  // The last point too: one more segment one pixel right and down.
  const TPoint last = APoints.back();
  ACanvas->MoveTo(last.x, last.y);
  ACanvas->LineTo(last.x + 1, last.y + 1);
}

// The points are taken by value, so the rotation changes a copy and the caller can reuse its list.
void TcxPCCustomPainter::DirectionalPolyline(TcxCanvas* ACanvas, const TRect& R, std::vector<TPoint> APoints,
                                             TcxTabPosition APosition, ui::TColor AColor) {
  RotatePolyline(R, APoints, APosition);
  InternalPolyLine(ACanvas, APoints, AColor);
}

// Returns false when there is nothing to draw, with the clip untouched and nothing saved. Call
// InternalResetClipRegion only after true, or it would restore the region of an outer call.
// Visibility matters only when intersecting, since the other mode replaces the current clip.
bool TcxPCCustomPainter::InternalSetClipRect(TcxCanvas* ACanvas, const TRect& R, bool AIntersect) {
  if (core::cxRectIsEmpty(R) || (AIntersect && !ACanvas->RectVisible(R))) return false;
  // The old region must be saved before the clip changes. Saved regions form a stack, so calls may
  // be nested.
  FSavedClipRegions.emplace_back(ACanvas->GetClipRegion());
  if (AIntersect)
    ACanvas->IntersectClipRect(R);
  else
    ACanvas->SetClipRegion(new core::TcxRegion(R), core::roSet);
  return true;
}

void TcxPCCustomPainter::InternalResetClipRegion(TcxCanvas* ACanvas) {
  if (FSavedClipRegions.empty()) return;
  // Restores the most recently saved region and gives it up to the canvas, so resets must run in
  // the reverse order of the sets. The emptied entry is then removed.
  ACanvas->SetClipRegion(FSavedClipRegions.back().release(), core::roSet);
  FSavedClipRegions.pop_back();
}

}  // namespace lists
