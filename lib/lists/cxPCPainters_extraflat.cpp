// The extra-flat family: ExtraFlat, UltraFlat and Office11. Each row of tabs
// is a band; tabs are flat cells with thin delimiters; the main tab's row is
// underlined in its colour.
#include <algorithm>
#include <memory>

#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxOffice11.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lists/cxPCPaintersFactory.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"

namespace lists {

namespace {

using BS = TcxPCNavigatorButtonState;
using NB = TcxPCNavigatorButton;
using RA = TcxRotationAngle;
using TP = TcxTabPosition;
using core::TcxBorder;

constexpr TcxPCWOffset kXFlatContentWOffset[2] = {{2, 2}, {3, 3}};  // [main]
constexpr TRect kXFlatDrawImageOffset[2] = {{2, 0, 0, 0}, {3, 0, 0, 0}};
constexpr TRect kXFlatDrawTextHOffset[2] = {{5, 2, 3, 0}, {6, 2, 3, 0}};
constexpr TRect kXFlatMainTabRectCorrection{-1, -1, 1, 1};
// Margins around the tabs, written for tabs at the top and turned by RotateRect for the other
// positions. Left and right add up to the 12 that GetTabsPosition takes off the row width, so the
// two must change together.
constexpr TRect kXFlatNormalTabsRectCorrection{6, 3, 6, 0};
constexpr TRect kXFlatFocusRectCorrection[4] = {{0, 0, -1, 1}, {1, -1, -1, -1}, {0, 0, 1, -1}, {-1, 1, -1, -1}};
// [nbTopLeft, nbBottomRight, nbGoDialog, nbClose]
constexpr int kUltraFlatButtonWidth[4] = {15, 15, 11, 14};

bool xflatHorizontal(TP APosition) { return APosition == TP::tpTop || APosition == TP::tpBottom; }
bool xflatTopOrLeft(TP APosition) { return APosition == TP::tpTop || APosition == TP::tpLeft; }

lookandfeel::TcxLookAndFeelStyle xflatTabStyle(lookandfeel::TcxLookAndFeel* ALookAndFeel) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter =
      ALookAndFeel->GetAvailablePainter(core::TdxThemedObjectType::totTab);
  return painter ? painter->LookAndFeelStyle() : lookandfeel::TcxLookAndFeelStyle::lfsStandard;
}

// Copies the parent's descriptor, then clears both look-and-feel callbacks so that a descendant
// does not answer for its parent's look: Office11 derives from UltraFlat and would otherwise start
// out claiming lfsUltraFlat. A class that wants a callback assigns it after this call, as
// UltraFlat and Office11 do.
template <typename Painter>
TcxPCPainterClassInfo xflatPainterClass(const TcxPCPainterClassInfo* AParent, const char* AName, int AStyleID,
                                        const char16_t* AStyleName) {
  TcxPCPainterClassInfo info = *AParent;
  info.Parent = AParent;
  info.ClassName = AName;
  info.StyleID = AStyleID;
  info.StyleName = AStyleName;
  info.HasLookAndFeel = nullptr;
  info.IsDefault = nullptr;
  info.IsMainTabBoundWithClient = true;
  info.IsMultiSelectionAccepted = false;
  info.IsTabPressable = false;
  info.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* { return new Painter(AViewInfo); };
  return info;
}

// The side of a rectangle facing the page, for tabs painted at `APosition`.
TcxBorder xflatPageSide(int APaintingPosition) {
  switch (APaintingPosition) {
    case 0: return TcxBorder::bBottom;
    case 1: return TcxBorder::bTop;
    case 2: return TcxBorder::bRight;
    default: return TcxBorder::bLeft;
  }
}

// Moves `ASide` of R by `ADelta` outwards.
void xflatGrow(TRect& R, TcxBorder ASide, int ADelta) {
  switch (ASide) {
    case TcxBorder::bLeft: R.left -= ADelta; break;
    case TcxBorder::bTop: R.top -= ADelta; break;
    case TcxBorder::bRight: R.right += ADelta; break;
    case TcxBorder::bBottom: R.bottom += ADelta; break;
  }
}

}  // namespace

// Peels one-pixel lines off R: each border is drawn inside the current R, which then shrinks by
// that line. The order decides the corners, since a later line starts inside the earlier ones.
// Naming a side several times stacks lines inwards: bBottom three times on a bottom of 30 fills
// rows 29, 28 and 27 and leaves a bottom of 27. Callers use the shrunken R for what lies inside
// the frame. If the two lists differ in length, the surplus entries are ignored.
void DrawBorder(TcxCanvas* ACanvas, TRect& R, const std::vector<TcxBorder>& ABorders,
                const std::vector<ui::TColor>& AColors, bool AExclude) {
  const TRect before = R;
  for (std::size_t i = 0; i < ABorders.size() && i < AColors.size(); ++i) {
    TRect line = R;
    switch (ABorders[i]) {
      case TcxBorder::bLeft:
        line.right = line.left + 1;
        ++R.left;
        break;
      case TcxBorder::bTop:
        line.bottom = line.top + 1;
        ++R.top;
        break;
      case TcxBorder::bRight:
        line.left = line.right - 1;
        --R.right;
        break;
      case TcxBorder::bBottom:
        line.top = line.bottom - 1;
        --R.bottom;
        break;
    }
    if (!core::cxRectIsEmpty(line)) ACanvas->FillRect(line, AColors[i]);
  }
  // The band is the old rectangle minus the new one, that is, the lines just drawn; subtracting it
  // from the clip keeps later painting off them. After release() the unique_ptr no longer deletes
  // the region, which now belongs to the canvas.
  if (AExclude) {
    std::unique_ptr<core::TcxRegion> band(new core::TcxRegion(before));
    band->Combine(R, core::roSubtract);
    ACanvas->SetClipRegion(band.release(), core::roSubtract);
  }
}

// ===========================================================================
// ExtraFlat
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCExtraFlatPainter::Class() {
  // HasLookAndFeel stays null here, so the factory's GetStyleID never picks this style for a
  // look-and-feel; it is reached through its id, 5.
  static const TcxPCPainterClassInfo info = xflatPainterClass<TcxPCExtraFlatPainter>(
      TcxPCStandardPainter::Class(), "TcxPCExtraFlatPainter", 5, u"ExtraFlat");
  return &info;
}

// ---- measuring

int TcxPCExtraFlatPainter::CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) {
  return std::max(TcxPCStandardPainter::CalculateTabNormalWidth(ATabViewInfo),
                  GetMinTabNormalWidth(ATabViewInfo->GetVisibleIndex()));
}

int TcxPCExtraFlatPainter::GetMinTabNormalWidth(int ATabVisibleIndex) { return GetTabNormalWidth(ATabVisibleIndex); }

void TcxPCExtraFlatPainter::CorrectTabNormalWidth(int& AValue) { AValue += cxPCValueCurrentDPI(12); }

int TcxPCExtraFlatPainter::InternalCalculateTabNormalHeight() {
  return TcxPCStandardPainter::InternalCalculateTabNormalHeight() - cxPCValueCurrentDPI(3);
}

// Takes the larger of the measured and the default height, lets CorrectTabHeightForImage adjust
// it, then raises it for an asked height and for tab buttons. A TabHeight of 0 gives -4, which is
// below the default and ignored; with a default of 17, a TabHeight of 30 gives 26 and lifts any
// lower height to 26. A small asked value cannot shrink the tab.
int TcxPCExtraFlatPainter::CalculateTabNormalHeight() {
  const int defaultHeight = GetDefaultTabNormalHeight();
  int height = std::max(InternalCalculateTabNormalHeight(), defaultHeight);
  CorrectTabHeightForImage(height);
  const int asked = ViewInfo()->GetProperties()->TabHeight() - 4;
  if (asked >= defaultHeight) height = std::max(height, asked);
  if (ViewInfo()->HasTabButtons()) height = std::max(height, GetCloseButtonAreaHeight(-1));
  return height;
}

int TcxPCExtraFlatPainter::DoGetDefaultTabNormalHeight() { return cxPCValueCurrentDPI(17); }

int TcxPCExtraFlatPainter::GetTabNormalImageAreaWidth() { return GetTabImageAreaWidth() + 4; }

int TcxPCExtraFlatPainter::GetTabTextNormalWidth(int ATabVisibleIndex) {
  return TcxPCStandardPainter::GetTabTextNormalWidth(ATabVisibleIndex) - 3;
}

TcxPCWOffset TcxPCExtraFlatPainter::GetTabContentWOffset(int ATabVisibleIndex) {
  const TcxPCWOffset o = kXFlatContentWOffset[GetTabViewInfo(ATabVisibleIndex)->IsMainTab() ? 1 : 0];
  return TcxPCWOffset{cxPCValueCurrentDPI(o.Left), cxPCValueCurrentDPI(o.Right)};
}

TcxPCWOffset TcxPCExtraFlatPainter::GetTooNarrowTabContentWOffset(int ATabVisibleIndex) {
  return GetTabContentWOffset(ATabVisibleIndex);
}

TRect TcxPCExtraFlatPainter::GetDrawImageOffset(int ATabVisibleIndex) {
  return kXFlatDrawImageOffset[GetTabViewInfo(ATabVisibleIndex)->IsMainTab() ? 1 : 0];
}

// The image correction evens out the two states: with an image the left offset is 5 + 2 = 7 on a
// normal tab and 6 + 1 = 7 on the main one. At ra180 the vertical offsets are dropped.
TRect TcxPCExtraFlatPainter::GetDrawTextHOffset(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect result = kXFlatDrawTextHOffset[tab->IsMainTab() ? 1 : 0];
  if (tab->GetRelativeTextRotationAngle() == RA::ra180) result.top = result.bottom = 0;
  if (IsTabHasImage(ATabVisibleIndex) && GetTabRotatedImageSize().cx > 0) result.left += tab->IsMainTab() ? 1 : 2;
  return result;
}

TRect TcxPCExtraFlatPainter::GetTabCorrection(int ATabVisibleIndex) {
  return GetTabViewInfo(ATabVisibleIndex)->IsMainTab() ? kXFlatMainTabRectCorrection : TRect{};
}

// One pixel between neighbours and six between rows for unrotated tabs; rotated tabs swap the two.
// GetTabsPosition derives its minimum distance from dh, which gives 6 - 1 = 5 or, when rotated, 1
// - 1 = 0.
TcxPCDistance TcxPCExtraFlatPainter::GetTabsNormalDistance() {
  TcxPCDistance result{1, 3 + 3};
  if (IsTabsRotated()) std::swap(result.dw, result.dh);
  return result;
}

TRect TcxPCExtraFlatPainter::GetCloseButtonOffset(int ATabVisibleIndex) {
  TRect result = TcxPCStandardPainter::GetCloseButtonOffset(ATabVisibleIndex);
  ++result.left;
  return result;
}

void TcxPCExtraFlatPainter::ExcludeUnderLine(TRect& AOffset) {
  if (NeedShowFrame() && ViewInfo()->IsTabsVisible()) --AOffset.top;
}

// The two pixels hold the underline that GetMainTabRowUnderlineRect places just outside the client
// rectangle. With visible tabs the net addition to the standard offset is 2 without a frame and 1
// with one, because ExcludeUnderLine takes a pixel back.
TRect TcxPCExtraFlatPainter::GetPageClientRectOffset() {
  TRect result = TcxPCStandardPainter::GetPageClientRectOffset();
  if (ViewInfo()->IsTabsVisible()) result.top += 2;
  ExcludeUnderLine(result);
  return result;
}

void TcxPCExtraFlatPainter::InternalGetPageFrameRectOffset(TRect& ARect) {
  TcxPCStandardPainter::InternalGetPageFrameRectOffset(ARect);
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const int nearRows = viewInfo->TopOrLeftPartRowCount();
  // Holds when the rows are split over both sides of the page: of 3 rows, 2 at the top or left
  // leave one on the other side, so the bottom offset grows by 3. With 0 or all 3 there, nothing
  // is added.
  if (nearRows > 0 && nearRows < viewInfo->RowCount()) ARect.bottom += 3;
}

// Lays out the tab area in steps: the control bounds less the rotated margins, less the
// navigator's share at the end where it stands, then the extended rectangle around the result. For
// unframed tabs at the top, width 300 and buttons of 40 at the right give left 6 and right 294 -
// 40 = 254, which agrees with a NormalRowWidth of 300 - 40 - 12 = 248.
TcxPCTabsPosition TcxPCExtraFlatPainter::GetTabsPosition() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const TP position = viewInfo->GetTabPosition();
  const bool horizontal = xflatHorizontal(position);
  TRect margins = kXFlatNormalTabsRectCorrection;
  margins.top += GetHeaderButtonHeightCorrection();
  if (NeedShowTabsRegionFrame()) {
    margins.top += GetFrameWidth();
    margins.bottom += GetFrameWidth();
  }
  TRect normal = core::cxRectContent(viewInfo->GetControlBounds(), RotateRect(margins, position));
  const int buttons = CalculateButtonsRegionWidth();
  if (buttons > 0) {
    const TcxPCNavigatorPosition nav = viewInfo->GetNavigatorPosition();
    const bool atEnd = horizontal
                           ? nav == TcxPCNavigatorPosition::npRightTop || nav == TcxPCNavigatorPosition::npRightBottom
                           : nav == TcxPCNavigatorPosition::npLeftBottom || nav == TcxPCNavigatorPosition::npRightBottom;
    int& start = horizontal ? normal.left : normal.top;
    int& end = horizontal ? normal.right : normal.bottom;
    if (atEnd)
      end -= buttons;
    else
      start += buttons;
  }
  TcxPCTabsPosition result;
  result.NormalTabsRect = normal;
  result.NormalRowWidth = (horizontal ? viewInfo->GetWidth() : viewInfo->GetHeight()) - buttons - 12;
  result.ExtendedTabsRect = core::cxRectContent(normal, RotateRect(TRect{-1, -1, -1, 0}, position));
  if (xflatTopOrLeft(position))
    result.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = 1;
  else
    result.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = -1;
  result.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = GetTabsNormalDistance().dh - 1;
  CalculateButtonsRegion();
  return result;
}

// ---- navigator buttons

int TcxPCExtraFlatPainter::DoGetButtonHeight() { return cxPCValueCurrentDPI(13); }
int TcxPCExtraFlatPainter::DoGetButtonWidth(TcxPCNavigatorButton AButton) { return cxPCValueCurrentDPI(13); }

int TcxPCExtraFlatPainter::GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) {
  auto arrow = [](NB b) { return b == NB::nbTopLeft || b == NB::nbBottomRight; };
  if ((AButton1 == NB::nbGoDialog && arrow(AButton2)) || (AButton2 == NB::nbGoDialog && arrow(AButton1))) return 0;
  return 3;
}

int TcxPCExtraFlatPainter::GetButtonsRegionWOffset() {
  return NeedShowTabsRegionFrame() ? GetFrameWidth() + 1 : 1;
}

TcxPCButtonContentParameters TcxPCExtraFlatPainter::CalculateButtonContentParameters(
    TcxPCNavigatorButton AButton, TcxPCNavigatorButtonState AState) {
  TcxPCButtonContentParameters result = TcxPCStandardPainter::CalculateButtonContentParameters(AButton, AState);
  // Enabled stays true even for a disabled button; LiteStyle, the light brush and
  // GetButtonContentColor carry the disabled look instead. UltraFlat overrides all three fields
  // set here.
  result.Enabled = true;
  result.LiteStyle = AButton == NB::nbClose || !ViewInfo()->IsEnabled() || AState == BS::nbsDisabled;
  if (result.LiteStyle) result.BrushColor = cxPCLightBrushColor();
  return result;
}

ui::TColor TcxPCExtraFlatPainter::GetButtonColor(TcxPCNavigatorButtonState AState) {
  return AState == BS::nbsPressed || AState == BS::nbsHotTrack ? ui::clBtnFace : GetTabsRowColor();
}

ui::TColor TcxPCExtraFlatPainter::GetButtonContentColor(TcxPCNavigatorButtonState AState) {
  if (ViewInfo()->IsEnabled() && AState != BS::nbsDisabled)
    return AState == BS::nbsPressed ? ui::clBtnHighlight : ui::clBtnText;
  return ui::clBtnShadow;
}

void TcxPCExtraFlatPainter::PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) {
  if (AState != BS::nbsPressed && AState != BS::nbsHotTrack) return;
  InternalDrawEdge(ACanvas, ARect, AState == BS::nbsPressed, true);
  ARect = core::cxRectInflate(ARect, -1, -1);
}

TPoint TcxPCExtraFlatPainter::GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                                       TcxPCNavigatorButtonState AState) {
  if (NeedButtonContentPositionCentered())
    return TcxPCStandardPainter::GetButtonContentPosition(ARect, AButton, AState);
  switch (AButton) {
    case NB::nbGoDialog: return TPoint{3, AState == BS::nbsPressed ? 5 : 4};
    case NB::nbClose: return xflatHorizontal(ViewInfo()->GetTabPosition()) ? TPoint{2, 3} : TPoint{3, 2};
    default:
      switch (GetButtonArrow(AButton)) {
        case TcxPCArrow::aTop: return TPoint{2, 5};
        case TcxPCArrow::aBottom: return TPoint{2, 3};
        case TcxPCArrow::aLeft: return TPoint{5, 2};
        default: return TPoint{3, 2};
      }
  }
}

// ---- colours

ui::TColor TcxPCExtraFlatPainter::GetTabsRowColor() {
  return ViewInfo()->IsTabsContainer() ? ViewInfo()->GetColor() : cxPCLightBrushColor();
}

// A negative index stands for the row background, which PaintTabsRegion paints through
// DrawTabBackground without a tab. For a real tab the highlight comes first, then its own colour,
// then the default for its state.
ui::TColor TcxPCExtraFlatPainter::GetTabBodyColor(int ATabVisibleIndex) {
  if (ATabVisibleIndex < 0) return GetTabsRowColor();
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  if (tab->IsHighlighted()) return ui::clHighlight;
  const ui::TColor color = GetTabColor(ATabVisibleIndex);
  if (color != ui::clDefault) return color;
  return tab->IsMainTab() ? ui::clBtnFace : GetTabsRowColor();
}

ui::TColor TcxPCExtraFlatPainter::GetMainTabRowUnderlineColor() {
  const int main = ViewInfo()->MainTabVisibleIndex();
  if (main < 0) return ui::clBtnFace;
  const ui::TColor color = GetTabColor(main);
  return color == ui::clDefault ? ui::clBtnFace : color;
}

// Lies just outside the client rectangle, in the space that GetPageClientRectOffset makes: a
// client top of 30 at tpTop gives rows 28 and 29. Empty when the tabs are hidden or the client is
// empty, and the callers test for that before they paint or invalidate.
TRect TcxPCExtraFlatPainter::GetMainTabRowUnderlineRect() {
  if (!ViewInfo()->IsTabsVisible()) return TRect{};
  const TRect client = GetPageClientRect();
  if (core::cxRectIsEmpty(client)) return TRect{};
  switch (ViewInfo()->GetTabPosition()) {
    case TP::tpTop: return TRect{client.left, client.top - 2, client.right, client.top};
    case TP::tpBottom: return TRect{client.left, client.bottom, client.right, client.bottom + 2};
    case TP::tpLeft: return TRect{client.left - 2, client.top, client.left, client.bottom};
    default: return TRect{client.right, client.top, client.right + 2, client.bottom};
  }
}

bool TcxPCExtraFlatPainter::IsMainTabRow(int ARow) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const int main = viewInfo->MainTabVisibleIndex();
  if (main >= 0) return GetTabViewInfo(main)->VisibleRow() == ARow;
  // Without a main tab the row next to the page counts as its row: the last one for tabs at the
  // top or left, row 2 of 3, and row 0 otherwise.
  return xflatTopOrLeft(viewInfo->GetTabPosition()) ? ARow == viewInfo->RowCount() - 1 : ARow == 0;
}

// ---- rectangles

TRect TcxPCExtraFlatPainter::GetTabBackgroundRect(int ATabVisibleIndex, bool AForRow) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TP position = static_cast<TP>(tab->PaintingPosition());
  // AForRow asks for the tab's share of the row band, and there the main tab is treated like the
  // others: the normal rectangle stretched away from the page by the header correction plus 3, and
  // towards it by the delimiter width. Otherwise the main tab gives its full rectangle corrected
  // by one on three sides, which matches the three lines of InternalPaintMainTabFrame; the page
  // side has no line.
  if (AForRow || !tab->IsMainTab()) {
    const int towardsTabs = GetHeaderButtonHeightCorrection() + 3;
    return GetExtendedRect(tab->NormalRect(), TRect{0, -towardsTabs, 0, -GetTabsRowsDelimiterWidth()}, position);
  }
  return GetExtendedRect(tab->FullRect(), TRect{1, 1, 1, 0}, position);
}

TRect TcxPCExtraFlatPainter::GetTabsRowRect(int ARow) {
  TcxPCLineIndexBoundsArray lines;
  ViewInfo()->InitializeLineBoundsArray(lines);
  if (ARow < 0 || ARow >= static_cast<int>(lines.size()) || lines[ARow].Left < 0) return TRect{};
  // One tab is enough to measure the band, since only its extent across the row is kept. The
  // extent along the row is replaced by that of the whole control, less one pixel at each end when
  // the region has a frame.
  TRect r = GetTabBackgroundRect(lines[ARow].Left, true);
  const bool horizontal = xflatHorizontal(ViewInfo()->GetTabPosition());
  const int inset = NeedShowTabsRegionFrame() ? 1 : 0;
  if (horizontal) {
    r.left = inset;
    r.right = ViewInfo()->GetWidth() - inset;
  } else {
    r.top = inset;
    r.bottom = ViewInfo()->GetHeight() - inset;
  }
  return r;
}

// A delimiter belongs to the tab before it and exists only between two normal tabs of one row;
// next to the main tab there is none. The offsets trim the line, dw at its start and dh at its
// end: a tab from 10 to 30 with Office11's {3, -1} gives a line from 13 to 31.
TRect TcxPCExtraFlatPainter::GetTabsDelimiterRect(int ATabVisibleIndex) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const int next = ATabVisibleIndex + 1;
  if (tab->IsMainTab() || ATabVisibleIndex >= last || next >= viewInfo->TabsViewInfoCount()) return TRect{};
  TcxTabViewInfo* nextTab = GetTabViewInfo(next);
  if (nextTab->IsMainTab() || nextTab->VisibleRow() != tab->VisibleRow()) return TRect{};
  const TcxPCDistance offsets = GetTabsDelimiterOffsets();
  const int w = GetTabsDelimiterWidth();
  const TRect full = tab->FullRect();
  if (xflatHorizontal(viewInfo->GetTabPosition())) {
    const int top = full.top + offsets.dw, bottom = full.bottom - offsets.dh;
    if (viewInfo->IsRightToLeftAlignment()) return TRect{full.left - w, top, full.left, bottom};
    return TRect{full.right, top, full.right + w, bottom};
  }
  const int left = full.left + offsets.dw, right = full.right - offsets.dh;
  if (viewInfo->IsBottomToTopAlignment()) return TRect{left, full.top - w, right, full.top};
  return TRect{left, full.bottom, right, full.bottom + w};
}

TRect TcxPCExtraFlatPainter::GetFocusRect(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect r = tab->FullRect();
  const TRect c = kXFlatFocusRectCorrection[tab->PaintingPosition()];
  return TRect{r.left + c.left, r.top + c.top, r.right + c.right, r.bottom + c.bottom};
}

// ---- painting

void TcxPCExtraFlatPainter::InternalPaintFrame(TcxCanvas* ACanvas, ui::TColor ALeftTop, ui::TColor ARightBottom) {
  TRect r = GetPageFrameRect();
  if (core::cxRectIsEmpty(r)) return;
  // Hidden tabs leave all four sides to the frame; otherwise the side facing the tabs is left out,
  // as the underline runs there. The right or bottom side comes first in each list below and so
  // gets the corners it shares.
  if (!ViewInfo()->IsTabsVisible()) {
    ACanvas->DrawComplexFrame(r, ALeftTop, ARightBottom);
    return;
  }
  using B = TcxBorder;
  switch (ViewInfo()->GetTabPosition()) {
    case TP::tpTop: DrawBorder(ACanvas, r, {B::bRight, B::bBottom, B::bLeft}, {ARightBottom, ARightBottom, ALeftTop}, false); break;
    case TP::tpBottom: DrawBorder(ACanvas, r, {B::bRight, B::bTop, B::bLeft}, {ARightBottom, ALeftTop, ALeftTop}, false); break;
    case TP::tpLeft: DrawBorder(ACanvas, r, {B::bBottom, B::bRight, B::bTop}, {ARightBottom, ARightBottom, ALeftTop}, false); break;
    case TP::tpRight: DrawBorder(ACanvas, r, {B::bBottom, B::bLeft, B::bTop}, {ARightBottom, ALeftTop, ALeftTop}, false); break;
  }
}

void TcxPCExtraFlatPainter::DoPaintPageFrame(TcxCanvas* ACanvas) {
  InternalPaintFrame(ACanvas, ui::clBtnHighlight, ui::clBtnShadow);
}

void TcxPCExtraFlatPainter::PaintPageClientArea(TcxCanvas* ACanvas) {
  const TRect underline = GetMainTabRowUnderlineRect();
  if (!core::cxRectIsEmpty(underline)) ACanvas->FillRect(underline, GetMainTabRowUnderlineColor());
  TcxPCStandardPainter::PaintPageClientArea(ACanvas);
}

void TcxPCExtraFlatPainter::PaintTabsDelimiter(TcxCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FillRect(ARect, ui::clBtnShadow);
  // Taken out of the clip so that the row fill in PaintTabsRegion, which comes later, does not
  // cover the line.
  ACanvas->ExcludeClipRect(ARect);
}

void TcxPCExtraFlatPainter::PaintTabsRowsDelimiter(TcxCanvas* ACanvas, TRect& ARect, int ARow) {
  const ui::TColor inner = xflatTopOrLeft(ViewInfo()->GetTabPosition()) ? ui::TColor(0xFFFFFF) : ui::TColor(0);
  const TcxBorder side = xflatPageSide(static_cast<int>(ViewInfo()->GetTabPosition()));
  // Three lines stacked inwards from the page side, the inner colour last. ARect comes back three
  // pixels smaller, so the row fill that follows does not paint over them.
  DrawBorder(ACanvas, ARect, {side, side, side}, {ui::clBtnFace, ui::clBtnFace, inner}, false);
}

void TcxPCExtraFlatPainter::DrawTabBackground(TcxCanvas* ACanvas, const TRect& ARect, int ATabVisibleIndex) {
  if (core::cxRectIsEmpty(ARect)) return;
  // A normal tab gets a one-pixel rim in the row colour, so its own colour or the highlight does
  // not reach its edge. The main tab and the row background, index -1, are filled to the edge.
  if (ATabVisibleIndex >= 0 && !GetTabViewInfo(ATabVisibleIndex)->IsMainTab()) {
    ACanvas->FrameRect(ARect, GetTabsRowColor());
    const TRect body = core::cxRectInflate(ARect, -1, -1);
    if (!core::cxRectIsEmpty(body)) ACanvas->FillRect(body, GetTabBodyColor(ATabVisibleIndex));
    return;
  }
  ACanvas->FillRect(ARect, GetTabBodyColor(ATabVisibleIndex));
}

void TcxPCExtraFlatPainter::InternalPaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect, ui::TColor ALeftTop,
                                                      ui::TColor ARightBottom) {
  using B = TcxBorder;
  // Falls back to tab 0 when there is no main tab, so at least one tab must exist. The frame has
  // three sides; the one facing the page stays open so that the tab joins the underline. ARect
  // shrinks to the inside, which PaintTabShape then fills.
  switch (GetTabViewInfo(ViewInfo()->MainTabVisibleIndex() >= 0 ? ViewInfo()->MainTabVisibleIndex() : 0)
              ->PaintingPosition()) {
    case 0: DrawBorder(ACanvas, ARect, {B::bLeft, B::bTop, B::bRight}, {ALeftTop, ALeftTop, ARightBottom}, false); break;
    case 1:
      DrawBorder(ACanvas, ARect, {B::bLeft, B::bBottom, B::bRight}, {ALeftTop, ARightBottom, ARightBottom}, false);
      // DrawBorder has already moved ARect.left in by one, so left - 1 is the column of the left
      // line; this gives its end at the page the right-bottom colour.
      ACanvas->SetPixel(ARect.left - 1, ARect.top, ARightBottom);
      break;
    case 2: DrawBorder(ACanvas, ARect, {B::bTop, B::bLeft, B::bBottom}, {ALeftTop, ALeftTop, ARightBottom}, false); break;
    default:
      DrawBorder(ACanvas, ARect, {B::bTop, B::bRight, B::bBottom}, {ALeftTop, ARightBottom, ARightBottom}, false);
      ACanvas->SetPixel(ARect.left, ARect.top - 1, ARightBottom);
      break;
  }
}

void TcxPCExtraFlatPainter::PaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect) {
  InternalPaintMainTabFrame(ACanvas, ARect, ui::TColor(0xFFFFFF), ui::TColor(0));
}

void TcxPCExtraFlatPainter::PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect r = tab->FullRect();
  // PaintMainTabFrame shrinks r, so the background goes inside the frame. A transparent tab is not
  // filled here, and the row band painted by PaintTabsRegion shows through.
  if (tab->IsMainTab()) PaintMainTabFrame(ACanvas, r);
  if (!IsTabTransparent(ATabVisibleIndex)) DrawTabBackground(ACanvas, r, ATabVisibleIndex);
}

// Paints each row from front to back: the tabs with their delimiters, then the row band behind
// them, with the clip region protecting what is already drawn. The order inside the loop therefore
// cannot change without changing the clipping as well. Rows without visible tabs are skipped.
void TcxPCExtraFlatPainter::PaintTabsRegion(TcxCanvas* ACanvas) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  first = std::max(first, 0);
  TcxPCLineIndexBoundsArray lines;
  viewInfo->InitializeLineBoundsArray(lines);
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    const TcxPCIndexInterval bounds = lines[row];
    if (bounds.Left < 0) continue;
    ACanvas->SaveClipRegion();
    for (int i = std::max(bounds.Left, first); i <= std::min(bounds.Right, last); ++i) {
      PaintTab(ACanvas, i);
      const TRect delimiter = GetTabsDelimiterRect(i);
      if (!core::cxRectIsEmpty(delimiter)) PaintTabsDelimiter(ACanvas, delimiter);
    }
    TRect rowRect = GetTabsRowRect(row);
    // Kept because PaintTabsRowsDelimiter shrinks rowRect, while the whole band has to be excluded
    // at the end.
    const TRect whole = rowRect;
    PaintTabsRowsDelimiter(ACanvas, rowRect, row);
    DrawTabBackground(ACanvas, rowRect, -1);
    // Drops the exclusions made within this row, so that AfterPaintTab can draw the transparent
    // tabs over the finished band. The band is excluded as a whole only after that.
    ACanvas->RestoreClipRegion();
    for (int i = std::max(bounds.Left, first); i <= std::min(bounds.Right, last); ++i)
      if (IsTabTransparent(i)) AfterPaintTab(ACanvas, i);
    ACanvas->ExcludeClipRect(whole);
  }
}

void TcxPCExtraFlatPainter::DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  if (ViewInfo()->GetFocusedTabVisibleIndex() != ATabVisibleIndex) return;
  InternalDrawFocusRect(ACanvas, ATabVisibleIndex, GetFocusRect(ATabVisibleIndex));
}

void TcxPCExtraFlatPainter::RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // A tab that has just stopped being the main one loses the enlargement from GetTabCorrection, so
  // its present rectangle would miss the rim of the old frame; the extended one is used instead.
  if (AProperty == TcxPCTabPropertyChanged::tpcIsMainTab && !tab->IsMainTab())
    InvalidateTabExtendedTabsRect(ATabVisibleIndex);
  else
    InvalidateTabRect(ATabVisibleIndex);
  // The underline takes its colour from the main tab, so it is redrawn together with it.
  if (tab->IsMainTab()) {
    const TRect underline = GetMainTabRowUnderlineRect();
    if (!core::cxRectIsEmpty(underline)) ViewInfo()->InvalidateRect(underline, false);
  }
}

// ===========================================================================
// UltraFlat
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCUltraFlatPainter::Class() {
  static const TcxPCPainterClassInfo info = [] {
    TcxPCPainterClassInfo i = xflatPainterClass<TcxPCUltraFlatPainter>(TcxPCExtraFlatPainter::Class(),
                                                                        "TcxPCUltraFlatPainter", 6, u"UltraFlat");
    i.HasLookAndFeel = [](lookandfeel::TcxLookAndFeel* ALookAndFeel) {
      return xflatTabStyle(ALookAndFeel) == lookandfeel::TcxLookAndFeelStyle::lfsUltraFlat;
    };
    return i;
  }();
  return &info;
}

int TcxPCUltraFlatPainter::DoGetButtonHeight() { return cxPCValueCurrentDPI(15); }

int TcxPCUltraFlatPainter::DoGetButtonWidth(TcxPCNavigatorButton AButton) {
  return cxPCValueCurrentDPI(kUltraFlatButtonWidth[static_cast<int>(AButton)]);
}

int TcxPCUltraFlatPainter::GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) {
  return AButton1 == NB::nbClose || AButton2 == NB::nbClose ? 3 : 1;
}

TcxPCButtonContentParameters TcxPCUltraFlatPainter::CalculateButtonContentParameters(
    TcxPCNavigatorButton AButton, TcxPCNavigatorButtonState AState) {
  TcxPCButtonContentParameters result = TcxPCExtraFlatPainter::CalculateButtonContentParameters(AButton, AState);
  // Replaces the parent's choices: here a disabled control shows in Enabled, LiteStyle marks just
  // the close button, and the brush takes the content colour.
  result.Enabled = ViewInfo()->IsEnabled();
  result.LiteStyle = AButton == NB::nbClose;
  result.BrushColor = result.Color;
  return result;
}

ui::TColor TcxPCUltraFlatPainter::GetButtonColor(TcxPCNavigatorButtonState AState) {
  switch (AState) {
    case BS::nbsHotTrack: return ui::clBtnFace;
    case BS::nbsPressed: return ui::clBtnShadow;
    default: return cxPCLightBrushColor();
  }
}

void TcxPCUltraFlatPainter::PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) {
  const bool dark = AState == BS::nbsPressed || AState == BS::nbsHotTrack;
  if (!core::cxRectIsEmpty(ARect)) ACanvas->FrameRect(ARect, dark ? ui::TColor(0) : ui::clBtnShadow);
  ARect = core::cxRectInflate(ARect, -1, -1);
}

TRect TcxPCUltraFlatPainter::GetFocusRect(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  return GetExtendedRect(tab->FullRect(), TRect{1, 1, 1, 0}, static_cast<TP>(tab->PaintingPosition()));
}

void TcxPCUltraFlatPainter::DoPaintPageFrame(TcxCanvas* ACanvas) {
  InternalPaintFrame(ACanvas, ui::clBtnShadow, ui::clBtnShadow);
}

void TcxPCUltraFlatPainter::PaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect) {
  InternalPaintMainTabFrame(ACanvas, ARect, ui::TColor(0), ui::TColor(0));
}

void TcxPCUltraFlatPainter::PaintTabsRowsDelimiter(TcxCanvas* ACanvas, TRect& ARect, int ARow) {
  const TcxBorder side = xflatPageSide(static_cast<int>(ViewInfo()->GetTabPosition()));
  // Both cases use three pixels, so the band left for the tabs is the same. On the main tab's row
  // the dark line is the innermost, with two face-coloured lines towards the page; on the other
  // rows it lies in the middle.
  if (IsMainTabRow(ARow))
    DrawBorder(ACanvas, ARect, {side, side, side}, {ui::clBtnFace, ui::clBtnFace, ui::TColor(0)}, false);
  else
    DrawBorder(ACanvas, ARect, {side, side, side}, {ui::clBtnFace, ui::TColor(0), ui::clBtnFace}, false);
}

// ===========================================================================
// Office11
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCOffice11Painter::Class() {
  static const TcxPCPainterClassInfo info = [] {
    TcxPCPainterClassInfo i = xflatPainterClass<TcxPCOffice11Painter>(TcxPCUltraFlatPainter::Class(),
                                                                       "TcxPCOffice11Painter", 8, u"Office11");
    i.HasLookAndFeel = [](lookandfeel::TcxLookAndFeel* ALookAndFeel) {
      return ALookAndFeel->SkinPainter() == nullptr &&
             xflatTabStyle(ALookAndFeel) == lookandfeel::TcxLookAndFeelStyle::lfsOffice11;
    };
    return i;
  }();
  return &info;
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxPCOffice11Painter::GetLookAndFeelPainter() {
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsOffice11);
}

ui::TColor TcxPCOffice11Painter::GetFrameColor() { return core::dxOffice11SelectedBorderColor; }

bool TcxPCOffice11Painter::IsGradient() { return ViewInfo()->GetOptions().contains(TcxPCOption::pcoGradient); }

bool TcxPCOffice11Painter::IsGradientClientArea() {
  return IsGradient() && ViewInfo()->GetOptions().contains(TcxPCOption::pcoGradientClientArea);
}

// A negative index or a normal tab gets the toolbar pair, the main tab the selected pair. With
// gradients off both results are the same middle colour, so callers can still use FillGradientRect
// and get a flat fill; swapping equal colours would change nothing, so AReverse counts only with
// gradients on.
void TcxPCOffice11Painter::GetGradientColors(int ATabVisibleIndex, ui::TColor& AColor1, ui::TColor& AColor2,
                                             bool AReverse) {
  if (ATabVisibleIndex < 0 || !GetTabViewInfo(ATabVisibleIndex)->IsMainTab()) {
    AColor1 = core::dxOffice11ToolbarsColor1;
    AColor2 = core::dxOffice11ToolbarsColor2;
  } else {
    AColor1 = core::dxOffice11SelectedColor1;
    AColor2 = core::dxOffice11SelectedColor2;
  }
  if (!IsGradient()) {
    AColor1 = AColor2 = core::dxGetMiddleRGB(AColor1, AColor2, 50);
  } else if (AReverse) {
    std::swap(AColor1, AColor2);
  }
}

// clDefault is a signal here, not a colour to paint: it tells DrawGradientBackground to use the
// gradient and IsTabTransparent to let the row show through. Unlike the parent, this does not
// substitute a default for the tab's state.
ui::TColor TcxPCOffice11Painter::GetTabBodyColor(int ATabVisibleIndex) {
  if (ATabVisibleIndex < 0) return ui::clDefault;
  if (GetTabViewInfo(ATabVisibleIndex)->IsHighlighted()) return ui::clHighlight;
  return GetTabColor(ATabVisibleIndex);
}

// PaintTabShape leaves such a tab unfilled, and PaintTabsRegion calls AfterPaintTab for it once
// the row band is done. The main tab is never transparent, because it has its own gradient.
bool TcxPCOffice11Painter::IsTabTransparent(int ATabVisibleIndex) {
  return !GetTabViewInfo(ATabVisibleIndex)->IsMainTab() && GetTabBodyColor(ATabVisibleIndex) == ui::clDefault;
}

ui::TColor TcxPCOffice11Painter::GetDefaultClientColor() {
  return core::dxGetMiddleRGB(core::dxOffice11ToolbarsColor1, core::dxOffice11ToolbarsColor2, 50);
}

void TcxPCOffice11Painter::FillPageClientRect(TcxCanvas* ACanvas) {
  if (ViewInfo()->UseActivePageColor() || !IsGradientClientArea()) {
    TcxPCUltraFlatPainter::FillPageClientRect(ACanvas);
    return;
  }
  const TRect r = GetFillClientRect();
  if (!core::cxRectIsEmpty(r))
    core::FillGradientRect(ACanvas->Handle(), r, core::dxOffice11ToolbarsColor1, core::dxOffice11ToolbarsColor2,
                           !xflatHorizontal(ViewInfo()->GetTabPosition()));
}

// Asks whether an unframed page has rows on the side away from the main tab's, where a single line
// then marks its edge. With 3 rows, 2 of them at the top, tabs at the top have 1 row opposite and
// tabs at the bottom have 2, so both need the line. With all rows on the tabs' own side the answer
// is false.
bool TcxPCOffice11Painter::NeedShowMainTabOppositeRowLine() {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (NeedShowFrame() || !viewInfo->IsTabsVisible()) return false;
  const int nearRows = viewInfo->TopOrLeftPartRowCount();
  if (xflatTopOrLeft(viewInfo->GetTabPosition())) return nearRows != viewInfo->RowCount();
  return nearRows > 0;
}

TRect TcxPCOffice11Painter::GetPageClientRectOffset() {
  TRect result = TcxPCUltraFlatPainter::GetPageClientRectOffset();
  // Room for the line that PaintPageClientArea draws just outside the client rectangle.
  if (NeedShowMainTabOppositeRowLine()) ++result.bottom;
  return result;
}

TcxPCDistance TcxPCOffice11Painter::GetTabsDelimiterOffsets() {
  return xflatTopOrLeft(ViewInfo()->GetTabPosition()) ? TcxPCDistance{0, 2} : TcxPCDistance{3, -1};
}

ui::TColor TcxPCOffice11Painter::GetButtonContentColor(TcxPCNavigatorButtonState AState) {
  return AState == BS::nbsDisabled ? core::dxOffice11TextDisabledColor : core::dxOffice11TextEnabledColor;
}

void TcxPCOffice11Painter::PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) {
  const bool disabled = !ViewInfo()->IsEnabled() || AState == BS::nbsDisabled;
  if (!core::cxRectIsEmpty(ARect)) ACanvas->FrameRect(ARect, disabled ? core::dxOffice11TextDisabledColor : GetFrameColor());
  ARect = core::cxRectInflate(ARect, -1, -1);
}

void TcxPCOffice11Painter::PaintButtonBackground(TcxCanvas* ACanvas, const TRect& ARect,
                                                 TcxPCNavigatorButtonState AState) {
  if (!InternalSetClipRect(ACanvas, ARect)) return;
  // The fill covers the whole band of row 0 while the clip limits it to the button, so the button
  // shows the slice of the gradient that belongs to its place in the row. Without a row 0 the
  // button's own rectangle is used.
  const TRect row = GetTabsRowRect(0);
  const bool horizontal = !xflatHorizontal(ViewInfo()->GetTabPosition());
  if (AState == BS::nbsPressed || AState == BS::nbsHotTrack) {
    ui::TColor c1 = AState == BS::nbsPressed ? core::dxOffice11SelectedDownColor1 : core::dxOffice11SelectedColor1;
    ui::TColor c2 = AState == BS::nbsPressed ? core::dxOffice11SelectedDownColor2 : core::dxOffice11SelectedColor2;
    if (!IsGradient()) c1 = c2 = core::dxGetMiddleRGB(c1, c2, 50);
    core::FillGradientRect(ACanvas->Handle(), core::cxRectIsEmpty(row) ? ARect : row, c1, c2, horizontal);
  } else {
    DrawTabBackground(ACanvas, core::cxRectIsEmpty(row) ? ARect : row, -1);
  }
  InternalResetClipRegion(ACanvas);
}

TRect TcxPCOffice11Painter::GetFocusRect(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  return GetExtendedRect(tab->FullRect(), TRect{1, 1, 1, 0}, static_cast<TP>(tab->PaintingPosition()));
}

ui::TColor TcxPCOffice11Painter::GetMainTabRowUnderlineColor() {
  const int main = ViewInfo()->MainTabVisibleIndex();
  if (main >= 0 && GetTabColor(main) != ui::clDefault) return GetTabColor(main);
  if (!IsGradient()) return core::dxGetMiddleRGB(core::dxOffice11SelectedColor1, core::dxOffice11SelectedColor2, 50);
  // With tabs at the top or left the main tab's gradient ends at the page with the second colour;
  // on the other sides it starts there with the first. Taking the colour at that end lets the tab
  // run into the underline without a step.
  return xflatTopOrLeft(ViewInfo()->GetTabPosition()) ? core::dxOffice11SelectedColor2
                                                      : core::dxOffice11SelectedColor1;
}

TRect TcxPCOffice11Painter::GetMainTabRowUnderlineRect() {
  if (!ViewInfo()->IsTabsVisible()) return TRect{};
  // Measured inwards from the page frame rectangle, whereas the parent measures outwards from the
  // client rectangle: a frame top of 20 at tpTop gives rows 20 and 21.
  const TRect r = GetPageFrameRect();
  if (core::cxRectIsEmpty(r)) return TRect{};
  switch (ViewInfo()->GetTabPosition()) {
    case TP::tpTop: return TRect{r.left, r.top, r.right, r.top + 2};
    case TP::tpBottom: return TRect{r.left, r.bottom - 2, r.right, r.bottom};
    case TP::tpLeft: return TRect{r.left, r.top, r.left + 2, r.bottom};
    default: return TRect{r.right - 2, r.top, r.right, r.bottom};
  }
}

void TcxPCOffice11Painter::DrawGradientBackground(TcxCanvas* ACanvas, TRect R, int ATabVisibleIndex,
                                                  bool AHorizontal, bool AReverse) {
  if (core::cxRectIsEmpty(R)) return;
  ui::TColor c1, c2;
  GetGradientColors(ATabVisibleIndex, c1, c2, AReverse);
  const ui::TColor body = GetTabBodyColor(ATabVisibleIndex);
  if (ATabVisibleIndex < 0 || body == ui::clDefault) {
    core::FillGradientRect(ACanvas->Handle(), R, c1, c2, AHorizontal);
    return;
  }
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // A coloured normal tab keeps one pixel at the page side in the colour the gradient has there:
  // c2 at the bottom or right, c1 at the top or left. R from 10 to 30 at position 0 gives a line
  // at row 29 and a body in rows 10 to 28. R is a copy, so the caller's rectangle does not shrink.
  if (!tab->IsMainTab()) {
    TRect line = R;
    ui::TColor color = c2;
    switch (tab->PaintingPosition()) {
      case 0: line.top = R.bottom - 1; --R.bottom; break;
      case 1: line.bottom = R.top + 1; ++R.top; color = c1; break;
      case 2: line.left = R.right - 1; --R.right; break;
      default: line.right = R.left + 1; ++R.left; color = c1; break;
    }
    ACanvas->FillRect(line, color);
  }
  if (!core::cxRectIsEmpty(R)) ACanvas->FillRect(R, body);
}

void TcxPCOffice11Painter::DrawTabBackground(TcxCanvas* ACanvas, const TRect& ARect, int ATabVisibleIndex) {
  DrawGradientBackground(ACanvas, ARect, ATabVisibleIndex, !xflatHorizontal(ViewInfo()->GetTabPosition()), false);
}

void TcxPCOffice11Painter::DrawTabContentBackground(TcxCanvas* ACanvas, const TRect& ABounds,
                                                    ui::TColor ABackgroundColor, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // Rebuilds the tab's share of the row band, less the delimiter on the page side, and clips the
  // painting to ABounds. The gradient then has the same phase behind the content as in the rest of
  // the band; one fitted to ABounds alone would stand out as a patch.
  TRect r = GetTabBackgroundRect(ATabVisibleIndex, true);
  xflatGrow(r, xflatPageSide(tab->PaintingPosition()), -GetTabsRowsDelimiterWidth());
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ABounds);
  DrawGradientBackground(ACanvas, r, ATabVisibleIndex, !xflatHorizontal(ViewInfo()->GetTabPosition()), false);
  ACanvas->RestoreClipRegion();
}

void TcxPCOffice11Painter::PaintTabsDelimiter(TcxCanvas* ACanvas, const TRect& ARect) {
  // Two lines make an etched pair, the second one pixel further right and down. An ARect of 50,0
  // to 52,20 gives 50,0 to 51,19 and then 51,1 to 52,20, so both stay inside it. A delimiter one
  // pixel wide leaves nothing and is skipped.
  TRect r{ARect.left, ARect.top, ARect.right - 1, ARect.bottom - 1};
  if (core::cxRectIsEmpty(r)) return;
  ACanvas->FillRect(r, core::dxOffice11BarSeparatorColor1);
  ACanvas->ExcludeClipRect(r);
  r = core::cxRectOffset(r, TPoint{1, 1});
  ACanvas->FillRect(r, core::dxOffice11BarSeparatorColor2);
  ACanvas->ExcludeClipRect(r);
}

void TcxPCOffice11Painter::PaintTabsRowsDelimiter(TcxCanvas* ACanvas, TRect& ARect, int ARow) {
  const TcxBorder side = xflatPageSide(static_cast<int>(ViewInfo()->GetTabPosition()));
  DrawBorder(ACanvas, ARect, {side}, {GetFrameColor()}, false);
}

void TcxPCOffice11Painter::PaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect) {
  InternalPaintMainTabFrame(ACanvas, ARect, GetFrameColor(), GetFrameColor());
}

void TcxPCOffice11Painter::DoPaintPageFrame(TcxCanvas* ACanvas) {
  // The frame runs one pixel outside the client rectangle on all four sides, including the one
  // facing the tabs, which the parent leaves out while tabs are visible.
  const TRect r = core::cxRectInflate(GetPageClientRect(), 1, 1);
  if (!core::cxRectIsEmpty(r)) ACanvas->FrameRect(r, GetFrameColor());
}

void TcxPCOffice11Painter::PaintPageClientArea(TcxCanvas* ACanvas) {
  if (NeedShowMainTabOppositeRowLine()) {
    // A line just beyond the page on the side away from the tabs.
    const TRect c = GetPageClientRect();
    TRect line;
    switch (ViewInfo()->GetTabPosition()) {
      case TP::tpTop: line = TRect{c.left, c.bottom, c.right, c.bottom + 1}; break;
      case TP::tpBottom: line = TRect{c.left, c.top - 1, c.right, c.top}; break;
      case TP::tpLeft: line = TRect{c.right, c.top, c.right + 1, c.bottom}; break;
      default: line = TRect{c.left - 1, c.top, c.left, c.bottom}; break;
    }
    if (!core::cxRectIsEmpty(c)) ACanvas->FillRect(line, GetFrameColor());
  }
  TcxPCUltraFlatPainter::PaintPageClientArea(ACanvas);
}

}  // namespace lists
