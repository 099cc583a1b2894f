// The slanted family: Slanted (slanted sides or cut corners, overlapping
// neighbours, hit-tested by their true outline) and OneNote (notebook tabs
// in the colours of the colour scheme).
#include <algorithm>
#include <memory>

#include "lib/core/cxGraphicsColors.h"
#include "lib/lists/cxPCPainters.h"
#include "platform/gdi/region.h"

namespace lists {

namespace {

using BS = TcxPCNavigatorButtonState;
using NB = TcxPCNavigatorButton;
using RA = TcxRotationAngle;
using TP = TcxTabPosition;
using LP = TLinePosition;

// [nbTopLeft, nbBottomRight, nbGoDialog, nbClose]
constexpr int kSlantedButtonWidth[4] = {17, 17, 13, 16};

// Direction mapping by painting position (top, bottom, left, right), indexed
// by the direction in the top frame.
constexpr LP kSlantedLineConversion[4][8] = {
    {LP::lpL, LP::lpLT, LP::lpT, LP::lpRT, LP::lpR, LP::lpRB, LP::lpB, LP::lpLB},
    {LP::lpL, LP::lpLB, LP::lpB, LP::lpRB, LP::lpR, LP::lpRB, LP::lpB, LP::lpLB},
    {LP::lpB, LP::lpLB, LP::lpL, LP::lpLT, LP::lpT, LP::lpRB, LP::lpB, LP::lpLB},
    {LP::lpB, LP::lpRB, LP::lpR, LP::lpRT, LP::lpT, LP::lpRB, LP::lpB, LP::lpLB}};

// Starts from a full copy of the parent's record, so whatever is not set here is inherited.
// HasLookAndFeel and IsDefault are cleared on purpose in the copy, otherwise the new style would
// answer those questions with its parent's functions. Create makes a painter of the template type,
// which the caller receives as a raw pointer.
template <typename Painter>
TcxPCPainterClassInfo slantedPainterClass(const TcxPCPainterClassInfo* AParent, const char* AName, int AStyleID,
                                          const char16_t* AStyleName) {
  TcxPCPainterClassInfo info = *AParent;
  info.Parent = AParent;
  info.ClassName = AName;
  info.StyleID = AStyleID;
  info.StyleName = AStyleName;
  info.HasLookAndFeel = nullptr;
  info.IsDefault = nullptr;
  info.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* { return new Painter(AViewInfo); };
  return info;
}

bool slantedHorizontal(TP APosition) { return APosition == TP::tpTop || APosition == TP::tpBottom; }

// The tab's length along the strip and its depth across it.
void slantedRectSize(const TRect& R, int APaintingPosition, int& W, int& H) {
  // Painting positions 0 and 1 are top and bottom, 2 and 3 left and right. A left tab 20 wide and
  // 100 high gives W = 100 and H = 20, so outline code can treat it as a top tab of that size.
  const bool horizontal = APaintingPosition < 2;
  W = horizontal ? core::cxRectWidth(R) : core::cxRectHeight(R);
  H = horizontal ? core::cxRectHeight(R) : core::cxRectWidth(R);
}

bool slantedHas(const std::vector<LP>& ALines, LP ALine) {
  return std::find(ALines.begin(), ALines.end(), ALine) != ALines.end();
}

// The polygon through the outline with each segment moved inwards (inner)
// or outwards (outer) as its direction asks; winding fill.
core::TcxRegion* slantedFigureRegion(std::vector<TPoint> P, const std::vector<LP>& D, bool AInner) {
  // Segment i joins P[i] and P[i + 1]. s and e are references, so an inner vertex collects the
  // shifts of both segments that meet there. P is a by-value copy and the caller's outline stays
  // as it was.
  for (std::size_t i = 0; i < D.size() && i + 1 < P.size(); ++i) {
    TPoint& s = P[i];
    TPoint& e = P[i + 1];
    const LP d = D[i];
    // A GDI polygon region leaves out its right and bottom edges. Inner therefore moves just the
    // left and top sides by a pixel to get off the border, and outer moves just the right and
    // bottom sides to take the border in.
    if (AInner) {
      switch (d) {
        case LP::lpL:
          ++s.x;
          ++e.x;
          // The tests for neighbouring directions cancel double shifts at shared corners. With L,
          // LT and T in the outline, the L step lifts the corner by one and the LT step lowers it
          // again: (L, B - H + 2) ends at (L + 1, B - H + 2), and (L + 2, B - H) ends at (L + 2, B
          // - H + 1).
          if (slantedHas(D, LP::lpLB)) ++s.y;
          if (slantedHas(D, LP::lpLT)) --e.y;
          break;
        case LP::lpLT:
          if (slantedHas(D, LP::lpL)) ++s.y; else ++s.x;
          if (slantedHas(D, LP::lpT)) ++e.x; else ++e.y;
          break;
        case LP::lpT:
          ++s.y;
          ++e.y;
          if (slantedHas(D, LP::lpLT)) --s.x;
          if (slantedHas(D, LP::lpRT)) ++e.x;
          break;
        case LP::lpLB:
          if (slantedHas(D, LP::lpB)) ++s.x; else --s.y;
          if (slantedHas(D, LP::lpL)) --e.y; else ++e.x;
          break;
        default: break;
      }
    } else {
      switch (d) {
        // Mirror image of the inner case. With T, RT and R present, both ends of the bevel finish
        // exactly one pixel further right, and their y values come out unchanged.
        case LP::lpRT:
          if (slantedHas(D, LP::lpT)) ++s.x; else --s.y;
          if (slantedHas(D, LP::lpR)) --e.y; else ++e.x;
          break;
        case LP::lpR:
          ++s.x;
          ++e.x;
          if (slantedHas(D, LP::lpRT)) ++s.y;
          if (slantedHas(D, LP::lpRB)) --e.y;
          break;
        case LP::lpRB:
          if (slantedHas(D, LP::lpR)) ++s.y; else ++s.x;
          if (slantedHas(D, LP::lpB)) ++e.x; else ++e.y;
          break;
        case LP::lpB:
          ++s.y;
          ++e.y;
          if (slantedHas(D, LP::lpRB)) --s.x;
          if (slantedHas(D, LP::lpLB)) ++e.x;
          break;
        default: break;
      }
    }
  }
  // The outline is open on the page side; CreatePolygonRgn joins the last point to the first by
  // itself. The returned region is a new object that the caller has to dispose of.
  std::vector<gdi::POINT> points;
  points.reserve(P.size());
  for (const TPoint& p : P) points.push_back(gdi::POINT{p.x, p.y});
  return new core::TcxRegion(gdi::CreatePolygonRgn(points.data(), static_cast<int>(points.size()), gdi::WINDING));
}

// The colour set of the OneNote style, by scheme.
TcxPCOneNoteColors gOneNoteColors{ui::clBtnShadow, ui::clBtnShadow, ui::TColor(0x6A240A), ui::clBtnFace};

// Puts red in the low byte and blue in the third, the GDI colour layout. (10, 36, 106) gives
// 0x6A240A. Components are not masked, so each must stay within 0 to 255.
constexpr ui::TColor slantedRGB(int r, int g, int b) {
  return ui::TColor(static_cast<std::uint32_t>(r | (g << 8) | (b << 16)));
}

}  // namespace

// ===========================================================================
// Slanted
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCSlantedPainter::Class() {
  // Built once, on the first call, and kept for the life of the program, so the returned pointer
  // can be stored and compared. Calling the parent's Class() inside the initialiser makes sure the
  // parent record exists before it is copied.
  static const TcxPCPainterClassInfo info = slantedPainterClass<TcxPCSlantedPainter>(
      TcxPCStandardPainter::Class(), "TcxPCSlantedPainter", 9, u"Slanted");
  return &info;
}

TcxTabSlants* TcxPCSlantedPainter::Slants() { return ViewInfo()->GetProperties()->TabSlants(); }

// The value depends on the slant kind and on the tab height at the moment of the call, so both
// must be settled before Init runs.
void TcxPCSlantedPainter::Init() { FCutValue = InternalGetCutValue(); }

int TcxPCSlantedPainter::InternalGetCutValue() {
  // A slant runs at 45 degrees, so it is as wide as it rises: a tab 20 high gives 19, matching the
  // step from (L, B - 1) to (L + H - 1, B - H) in GetTabFramePolyline. The 6 for cut corners
  // matches the corner size used there as well.
  return Slants()->Kind() == TcxTabSlantKind::skSlant ? CalculateTabNormalHeight() - 1 : 6;
}

// Reports the sides on which neighbours overlap, not every side with a decoration. Cut corners and
// rotated tabs give an empty set, so spacing, strip offsets and page lines treat them as straight.
// Code that needs cut corners too reads Slants()->Positions() directly.
TcxTabSlantPositions TcxPCSlantedPainter::GetSlantedSides() {
  if (Slants()->Kind() == TcxTabSlantKind::skSlant && !IsTabsRotated()) return Slants()->Positions();
  return TcxTabSlantPositions{};
}

// The smallest width at which the outline still has a top edge between its two corners. Rotated
// tabs get no lower limit from here.
int TcxPCSlantedPainter::GetGeometricalMinTabWidth() {
  if (IsTabsRotated()) return 0;
  const TcxTabSlantPositions positions = Slants()->Positions();
  const int n = static_cast<int>(positions.contains(TcxTabSlantPosition::spLeft)) +
                static_cast<int>(positions.contains(TcxTabSlantPosition::spRight));
  if (n == 0) return 8;
  const int w = GetFrameWidth();
  // With a cut value of 19 and both sides slanted this is 38 - 4 + 8 = 42. For a tab 20 high the
  // top edge then runs from L + 19 to L + 22, so the slants do not cross.
  if (Slants()->Kind() == TcxTabSlantKind::skSlant) return GetCutValue() * n - 2 * n + 8;
  // A cut side takes the cut value and a straight side takes the frame width. Two cut corners with
  // a cut value of 6 need 12 + 4 = 16.
  return GetCutValue() * n + w * (2 - n) + 4;
}

TcxPCDistance TcxPCSlantedPainter::GetTabsNormalDistance() {
  const TcxTabSlantPositions sides = GetSlantedSides();
  const int n = static_cast<int>(sides.contains(TcxTabSlantPosition::spLeft)) +
                static_cast<int>(sides.contains(TcxTabSlantPosition::spRight));
  // A negative distance makes tabs overlap. Each slanted side contributes half the cut value,
  // halved before multiplying: 19 gives -9 for one side and -18 for two. Without slants there is a
  // one-pixel gap. Rows overlap by 3.
  TcxPCDistance result{n == 0 ? 1 : -(GetCutValue() / 2) * n, -3};
  // For rotated tabs the side set is empty, so {1, -3} turns into {-3, 1}.
  if (IsTabsRotated()) std::swap(result.dw, result.dh);
  return result;
}

TRect TcxPCSlantedPainter::GetTabsRectOffset() {
  const TcxTabSlantPositions sides = GetSlantedSides();
  const int start = sides.contains(TcxTabSlantPosition::spLeft) ? 1 : 0;
  const int end = sides.contains(TcxTabSlantPosition::spRight) ? 1 : 0;
  // The left slant belongs to the start of the strip, which is the left end of a horizontal strip
  // and the bottom end of a vertical one. That is why start goes into the bottom field in the
  // vertical case.
  if (slantedHorizontal(ViewInfo()->GetTabPosition())) return TRect{start, 0, end, 0};
  return TRect{0, end, 0, start};
}

TRect TcxPCSlantedPainter::GetTabsContainerOffsets() {
  const TcxTabSlantPositions sides = GetSlantedSides();
  int start = sides.contains(TcxTabSlantPosition::spLeft) ? 1 : 2;
  int end = sides.contains(TcxTabSlantPosition::spRight) ? 1 : 2;
  const TP position = ViewInfo()->GetTabPosition();
  // The offsets are expressed in the frame of the strip, and for bottom and right tabs its start
  // and end change places.
  if (position == TP::tpBottom || position == TP::tpRight) std::swap(start, end);
  return TRect{start, 2, end, 0};
}

// Gives the space between the tab's ends and its content. An index of -1 is allowed and asks for
// the general value, which is computed as for unrotated text; GetTabNormalContentOffset relies on
// this.
TcxPCWOffset TcxPCSlantedPainter::GetTabContentWOffset(int ATabVisibleIndex) {
  const int w = GetFrameWidth();
  const TcxTabSlantPositions positions = Slants()->Positions();
  TcxPCWOffset result;
  TcxTabViewInfo* tab = ATabVisibleIndex >= 0 ? GetTabViewInfo(ATabVisibleIndex) : nullptr;
  const RA angle = tab ? tab->GetRelativeTextRotationAngle() : RA::ra0;
  if (IsTabsRotated()) {
    result = TcxPCWOffset{2, w + 5};
    // A cut corner needs one more pixel on the right when tabs are rotated, whichever side is cut.
    if (Slants()->Kind() == TcxTabSlantKind::skCutCorner && !positions.empty()) ++result.Right;
  } else {
    // Read together with the full position set, so cut corners also push the content inwards. A
    // side without a slant or cut keeps the frame width plus 2.
    const int cutSide = Slants()->Kind() == TcxTabSlantKind::skSlant ? GetCutValue() : 6;
    result = TcxPCWOffset{w + 2, w + 2};
    if (positions.contains(TcxTabSlantPosition::spLeft)) result.Left = cutSide;
    if (positions.contains(TcxTabSlantPosition::spRight)) result.Right = cutSide;
  }
  // Text turned by minus 90 degrees reads from the other end, so the two offsets follow it. The
  // swap has to come after both were chosen by side.
  if (angle == RA::raMinus90) std::swap(result.Left, result.Right);
  return TcxPCWOffset{cxPCValueCurrentDPI(result.Left), cxPCValueCurrentDPI(result.Right)};
}

TcxPCWOffset TcxPCSlantedPainter::GetTooNarrowTabContentWOffset(int ATabVisibleIndex) {
  return GetTabContentWOffset(ATabVisibleIndex);
}

int TcxPCSlantedPainter::GetTabNormalContentOffset() {
  // Adding both offsets makes the result independent of the swap for turned text, so one value
  // serves for every tab.
  const TcxPCWOffset o = GetTabContentWOffset(-1);
  return o.Left + o.Right;
}

TRect TcxPCSlantedPainter::GetDrawImageOffset(int ATabVisibleIndex) {
  const int w = GetFrameWidth();
  if (!IsTabsRotated()) return TRect{0, w + 3, 0, 1};
  // Rotated tabs use the same margin above and below the image, and a cut corner adds one pixel to
  // both. Unrotated tabs put nearly all the spare room at the top, away from the page.
  const int d = Slants()->Kind() == TcxTabSlantKind::skCutCorner && !Slants()->Positions().empty() ? w + 2 : w + 1;
  return TRect{0, d, 0, d};
}

TRect TcxPCSlantedPainter::GetDrawTextHOffset(int ATabVisibleIndex) {
  const int w = GetFrameWidth();
  return IsTabsRotated() ? TRect{0, w + 3, 0, w + 1} : TRect{0, w + 4, 0, 1};
}

TSize TcxPCSlantedPainter::GetTabImageSize() {
  return IsAssignedImages() ? TSize{GetTabImageAreaWidth(), GetTabImageAreaHeight()} : TSize{0, 0};
}

int TcxPCSlantedPainter::GetTabTextNormalWidth(int ATabVisibleIndex) {
  int width = TcxPCStandardPainter::GetTabTextNormalWidth(ATabVisibleIndex);
  // Rotated tabs reserve the image gap as soon as an image list is assigned, even if this tab has
  // no image. Unrotated tabs pay for it just when they have one.
  if (GetTabViewInfo(ATabVisibleIndex)->HasImage() || (IsAssignedImages() && IsTabsRotated()))
    width += GetImageTextDistance(ATabVisibleIndex);
  return width;
}

int TcxPCSlantedPainter::GetTabNormalWidth(int ATabVisibleIndex) {
  // The text may be short enough to make the two slanted sides meet, so the geometric minimum is a
  // floor for the inherited width.
  return std::max(TcxPCStandardPainter::GetTabNormalWidth(ATabVisibleIndex), GetGeometricalMinTabWidth());
}

int TcxPCSlantedPainter::CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) {
  // The lower limit here is GetMinTabNormalWidth, not the geometric minimum used in
  // GetTabNormalWidth. When changing width rules, check both.
  return std::max(TcxPCStandardPainter::CalculateTabNormalWidth(ATabViewInfo),
                  GetMinTabNormalWidth(ATabViewInfo->GetVisibleIndex()));
}

// The index -1 asks for margins that hold for all tabs, since a common height is wanted. Caption
// and image each bring their own margins and the taller one decides.
int TcxPCSlantedPainter::InternalCalculateTabNormalHeight() {
  const TRect text = GetDrawTextHOffset(-1);
  int height = GetMaxTabCaptionHeight() + text.top + text.bottom;
  if (IsAssignedImages()) {
    const TRect image = GetDrawImageOffset(-1);
    height = std::max(height, GetTabImageAreaHeight() + image.top + image.bottom);
  }
  // Scaling comes after the maximum, so text, image and margins are scaled once as a sum. The
  // touch adjustment changes height in place and must see the scaled value.
  height = cxPCValueCurrentDPI(height);
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

// ---- colours

ui::TColor TcxPCSlantedPainter::GetTabBodyColor(int ATabVisibleIndex) {
  // Highlighting wins over the tab's own colour, and the own colour wins over the default.
  // clDefault means that the tab has no colour of its own.
  if (GetTabViewInfo(ATabVisibleIndex)->IsHighlighted()) return ui::clHighlight;
  const ui::TColor color = GetTabColor(ATabVisibleIndex);
  if (color != ui::clDefault) return color;
  return ViewInfo()->IsTabsContainer() ? ui::clBtnFace : ViewInfo()->GetColor();
}

ui::TColor TcxPCSlantedPainter::GetClientColor() {
  const int main = ViewInfo()->MainTabVisibleIndex();
  // In a container the page takes the colour of the selected tab, so the two look like one
  // surface. Highlighting is not passed on, because GetTabColor is asked and not GetTabBodyColor.
  // With no selected tab the inherited colour applies.
  if (ViewInfo()->IsTabsContainer() && main >= 0) {
    const ui::TColor color = GetTabColor(main);
    return color == ui::clDefault ? ui::clBtnFace : color;
  }
  return TcxPCStandardPainter::GetClientColor();
}

void TcxPCSlantedPainter::GetBackgroundGradientColors(int ATabVisibleIndex, ui::TColor& AColor1,
                                                      ui::TColor& AColor2) {
  // System colours such as clBtnFace are mere indexes until they are resolved, so this must happen
  // before any arithmetic on the components.
  const ui::TColor body = ui::ColorToRGB(GetTabBodyColor(ATabVisibleIndex));
  auto light = [](ui::TColor AColor, int APercent) {
    core::TdxHSV hsv = core::dxColorToHSV(AColor);
    // The brightness is capped at 1.0. A value of 0.95 raised by 13 percent would be about 1.07
    // and becomes 1.0, so very light tabs show a weaker gradient.
    hsv.V = std::min(1.0, hsv.V * (1.0 + APercent / 100.0));
    return core::dxHSVToColor(hsv);
  };
  if (GetTabViewInfo(ATabVisibleIndex)->IsHotTrack()) {
    AColor1 = light(body, 20);
    AColor2 = body;
  } else {
    AColor1 = light(body, 13);
    AColor2 = core::dxGetDarkerColor(body, 90);
  }
}

// ---- navigator buttons

int TcxPCSlantedPainter::DoGetButtonHeight() { return cxPCValueCurrentDPI(17); }

int TcxPCSlantedPainter::DoGetButtonWidth(TcxPCNavigatorButton AButton) {
  // The table is indexed by the numeric value of the button, so its order has to follow the
  // enumeration.
  return cxPCValueCurrentDPI(kSlantedButtonWidth[static_cast<int>(AButton)]);
}

TSize TcxPCSlantedPainter::DoGetCloseButtonSize() { return cxPCValueCurrentDPI(TSize{14, 15}); }

int TcxPCSlantedPainter::GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) {
  return AButton1 == NB::nbClose || AButton2 == NB::nbClose ? 3 : 1;
}

int TcxPCSlantedPainter::GetButtonsRegionHOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 1; }
int TcxPCSlantedPainter::GetButtonsRegionWOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 0; }

TcxPCButtonContentParameters TcxPCSlantedPainter::CalculateButtonContentParameters(
    TcxPCNavigatorButton AButton, TcxPCNavigatorButtonState AState) {
  TcxPCButtonContentParameters result = TcxPCStandardPainter::CalculateButtonContentParameters(AButton, AState);
  // Enabled is set whatever the state. A disabled button can still be told apart by
  // GetButtonContentColor, which returns clBtnShadow for it.
  result.Enabled = true;
  result.LiteStyle = AButton == NB::nbClose;
  return result;
}

ui::TColor TcxPCSlantedPainter::GetButtonColor(TcxPCNavigatorButtonState AState) {
  switch (AState) {
    case BS::nbsHotTrack: return core::dxGetMiddleRGB(ui::clBtnFace, ui::clWhite, 35);
    case BS::nbsPressed: return core::dxGetMiddleRGB(ui::clBtnFace, ui::clBlack, 90);
    default: return ui::clBtnFace;
  }
}

ui::TColor TcxPCSlantedPainter::GetButtonContentColor(TcxPCNavigatorButtonState AState) {
  // A disabled control overrides the button's own state: even a pressed or hot button then gets
  // the shadow colour.
  if (ViewInfo()->IsEnabled() && AState != BS::nbsDisabled)
    return AState == BS::nbsPressed ? core::dxGetMiddleRGB(ViewInfo()->GetColor(), ui::clWhite, 10) : ui::clBtnText;
  return ui::clBtnShadow;
}

void TcxPCSlantedPainter::PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) {
  const bool dark = AState == BS::nbsPressed || AState == BS::nbsHotTrack;
  if (!core::cxRectIsEmpty(ARect)) ACanvas->FrameRect(ARect, dark ? ui::clBlack : ui::clBtnShadow);
  // The rectangle is handed back one pixel smaller on each side, so the caller can go on painting
  // inside the frame. This happens even if it was empty and no frame was drawn.
  ARect = core::cxRectInflate(ARect, -1, -1);
}

// ---- page

TRect TcxPCSlantedPainter::GetPageClientRectOffset() {
  TRect result = TcxPCStandardPainter::GetPageClientRectOffset();
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo->IsTabsVisible()) return result;
  // Two extra pixels on the tab side of a container. GetFillClientRect and DoPaintPageFrame apply
  // a matching -2, so the three values have to change together.
  if (viewInfo->IsTabsContainer()) result.top += 2;
  if (!NeedShowFrame()) {
    // Without a page frame one pixel is still kept for the line between tabs and page. If rows lie
    // on both sides of the page, for example 1 near row out of 3, the far side needs such a pixel
    // too.
    ++result.top;
    const int nearRows = viewInfo->TopOrLeftPartRowCount();
    if (nearRows > 0 && nearRows < viewInfo->RowCount()) ++result.bottom;
  }
  return result;
}

TRect TcxPCSlantedPainter::GetFillClientRect() {
  TRect r = TcxPCStandardPainter::GetFillClientRect();
  if (ViewInfo()->IsTabsContainer()) r = GetExtendedRect(r, TRect{0, -2, 0, 0}, ViewInfo()->GetTabPosition());
  return r;
}

void TcxPCSlantedPainter::DoPaintPageFrame(TcxCanvas* ACanvas) {
  // The frame lies one pixel outside the client rectangle, so it does not cover page content.
  TRect r = core::cxRectInflate(GetPageClientRect(), 1, 1);
  if (ViewInfo()->IsTabsContainer()) r = GetExtendedRect(r, TRect{0, -2, 0, 0}, ViewInfo()->GetTabPosition());
  if (!core::cxRectIsEmpty(r)) ACanvas->FrameRect(r, GetFrameColor());
}

// ---- outline and regions

void TcxPCSlantedPainter::GetTabFramePolyline(int ATabVisibleIndex, std::vector<TPoint>& APoints,
                                              std::vector<TLinePosition>& ALines) {
  // Builds the outline as if the tab were at the top, anchored at the left bottom corner of its
  // full rectangle; the callers turn it afterwards. Points run from bottom left over the top to
  // bottom right. There is one direction less than there are points, a rule slantedFigureRegion
  // depends on.
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  int W, H;
  slantedRectSize(full, tab->PaintingPosition(), W, H);
  const int L = full.left, B = full.bottom;
  const TcxTabSlantKind kind = Slants()->Kind();
  const TcxTabSlantPositions positions = Slants()->Positions();
  // Rotated tabs cannot carry the long slant and fall back to small bevels. Cut corners are kept
  // when rotated.
  const bool slantIgnored = IsTabsRotated() && kind == TcxTabSlantKind::skSlant;
  // The two-pixel bevel goes on undecorated sides of the slant kind, or on both sides if no
  // position is set. With cut corners on one side, the other corner stays square.
  const bool bevel = kind == TcxTabSlantKind::skSlant || positions.empty();
  APoints.clear();
  ALines.clear();
  if (positions.contains(TcxTabSlantPosition::spLeft) && !slantIgnored) {
    if (kind == TcxTabSlantKind::skSlant) {
      // For L = 0, B = 20 and H = 20 the slant goes from (0, 19) to (19, 0). There is no vertical
      // part, so LT is the first direction; InternalGetTabClipRegion tests for that case.
      APoints = {{L, B - 1}, {L + H - 1, B - H}};
      ALines = {LP::lpLT};
    } else {
      // With the same numbers the cut corner gives (0, 19), (0, 6), (6, 0), and the bevel below
      // gives (0, 19), (0, 2), (2, 0).
      APoints = {{L, B - 1}, {L, B - H + 6}, {L + 6, B - H}};
      ALines = {LP::lpL, LP::lpLT};
    }
  } else if (bevel) {
    APoints = {{L, B - 1}, {L, B - H + 2}, {L + 2, B - H}};
    ALines = {LP::lpL, LP::lpLT};
  } else {
    APoints = {{L, B - 1}, {L, B - H}};
    ALines = {LP::lpL};
  }
  if (positions.contains(TcxTabSlantPosition::spRight) && !slantIgnored) {
    if (kind == TcxTabSlantKind::skSlant) {
      // The T direction belongs to the segment that joins the last left point to the first right
      // point, so it is added with the right side. With W = 60 and H = 20 the slant runs from (40,
      // 0) to (59, 19).
      APoints.insert(APoints.end(), {{L + W - H, B - H}, {L + W - 1, B - 1}});
      ALines.insert(ALines.end(), {LP::lpT, LP::lpRT});
    } else {
      APoints.insert(APoints.end(), {{L + W - 7, B - H}, {L + W - 1, B - H + 6}, {L + W - 1, B - 1}});
      ALines.insert(ALines.end(), {LP::lpT, LP::lpRT, LP::lpR});
    }
  } else if (bevel) {
    APoints.insert(APoints.end(), {{L + W - 3, B - H}, {L + W - 1, B - H + 2}, {L + W - 1, B - 1}});
    ALines.insert(ALines.end(), {LP::lpT, LP::lpRT, LP::lpR});
  } else {
    APoints.insert(APoints.end(), {{L + W - 1, B - H}, {L + W - 1, B - 1}});
    ALines.insert(ALines.end(), {LP::lpT, LP::lpR});
  }
}

// Turns the top-frame outline to the real position and makes a region of it: the interior when
// AInner is set, or the whole tab with its border. The result is new and belongs to the caller.
core::TcxRegion* TcxPCSlantedPainter::InternalGetTabClipRegion(int ATabVisibleIndex, bool AInner) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const int position = tab->PaintingPosition();
  std::vector<TPoint> points;
  std::vector<LP> lines;
  GetTabFramePolyline(ATabVisibleIndex, points, lines);
  RotatePolyline(tab->FullRect(), points, static_cast<TP>(position));
  // Bottom and right tabs are mirror images of top and left ones. Reversing points and directions
  // together keeps the path clockwise on screen, which the end-point shifts below and the start
  // and end rules in slantedFigureRegion take for granted.
  if (position == 1 || position == 3) {
    std::reverse(points.begin(), points.end());
    std::reverse(lines.begin(), lines.end());
  }
  // From here on directions are those on screen. At position 2 the sequence L, LT, T, RT, R
  // becomes B, LB, L, LT, T.
  for (LP& line : lines) line = kSlantedLineConversion[position][static_cast<int>(line)];
  if (!lines.empty()) {
    TPoint& last = points.back();
    // Pushes the last point one pixel further along its own segment. For a top tab with a straight
    // right side, y goes from B - 1 to B, so the edge reaches the page side that GDI would
    // otherwise leave out.
    switch (lines.back()) {
      case LP::lpL: --last.y; break;
      case LP::lpLT: ++last.x; --last.y; break;
      case LP::lpT: ++last.x; break;
      case LP::lpRT: ++last.x; ++last.y; break;
      case LP::lpR: ++last.y; break;
      case LP::lpRB: --last.x; ++last.y; break;
      case LP::lpB: --last.x; break;
      case LP::lpLB: --last.x; --last.y; break;
    }
    // A left tab that starts with a diagonal also needs its start moved back along that diagonal,
    // one pixel right and down.
    if (position == 2 && lines.front() == LP::lpLB) {
      ++points.front().x;
      ++points.front().y;
    }
  }
  return slantedFigureRegion(points, lines, AInner);
}

// The one-pixel strip just outside the visible rectangle on the page side. A top tab at (10,
// 0)-(60, 20) gives (10, 20)-(60, 21).
TRect TcxPCSlantedPainter::GetTabUnderlineRect(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect r = tab->VisibleRect();
  switch (tab->PaintingPosition()) {
    case 0: return TRect{r.left, r.bottom, r.right, r.bottom + 1};
    case 1: return TRect{r.left, r.top - 1, r.right, r.top};
    case 2: return TRect{r.right, r.top, r.right + 1, r.bottom};
    default: return TRect{r.left - 1, r.top, r.left, r.bottom};
  }
}

core::TcxRegion* TcxPCSlantedPainter::GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  core::TcxRegion* region = InternalGetTabClipRegion(ATabVisibleIndex, false);
  // Cuts the outline to the visible part first. The underline strip lies outside that rectangle,
  // so it has to be added afterwards or the intersection would remove it again.
  region->Combine(tab->VisibleRect(), core::roIntersect);
  if (tab->IsMainTab()) region->Combine(GetTabUnderlineRect(ATabVisibleIndex), core::roAdd);
  return region;
}

bool TcxPCSlantedPainter::PtInTab(int ATabVisibleIndex, int X, int Y) {
  // The region is built anew for each test and released by the smart pointer. No canvas is needed,
  // as GetTabClipRgn does not touch the one it is given.
  std::unique_ptr<core::TcxRegion> region(GetTabClipRgn(nullptr, ATabVisibleIndex));
  if (!region->PtInRegion(X, Y)) return false;
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  const int next = ATabVisibleIndex + 1;
  // The selected tab owns the overlap with its left neighbour.
  if (next <= last && next < viewInfo->TabsViewInfoCount() && GetTabViewInfo(next)->IsMainTab()) {
    std::unique_ptr<core::TcxRegion> nextRegion(GetTabClipRgn(nullptr, next));
    if (nextRegion->PtInRegion(X, Y)) return false;
  }
  return true;
}

bool TcxPCSlantedPainter::IsCloseButtonOnSlantedSide(int ATabVisibleIndex) {
  if (ATabVisibleIndex < 0) return false;
  const int index = GetTabViewInfo(ATabVisibleIndex)->PaintingPositionIndex();
  // Uses the full position set, so a cut corner counts as a slanted side here, unlike in
  // GetSlantedSides.
  const TcxTabSlantPositions sides = Slants()->Positions();
  if (index == 5 || index == 8) return sides.contains(TcxTabSlantPosition::spLeft);
  return sides.contains(TcxTabSlantPosition::spRight);
}

// ---- painting

TRect TcxPCSlantedPainter::GetTabsLineRect(int ARow, bool AInnermost) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  TcxPCLineIndexBoundsArray lines;
  viewInfo->InitializeLineBoundsArray(lines);
  // A row without tabs has a negative left bound. Such rows and row numbers out of range give an
  // empty rectangle, which PaintTabsRegion skips.
  if (ARow < 0 || ARow >= static_cast<int>(lines.size()) || lines[ARow].Left < 0) return TRect{};
  int firstTab = lines[ARow].Left, lastTab = lines[ARow].Right;
  const TP position = viewInfo->GetTabPosition();
  const bool horizontal = slantedHorizontal(position);
  // After this, firstTab is the one at the start of the row, meaning left or bottom. In a
  // right-to-left row, or a vertical row running from top to bottom, the lowest index sits at the
  // other end.
  if (horizontal ? viewInfo->IsRightToLeftAlignment() : !viewInfo->IsBottomToTopAlignment())
    std::swap(firstTab, lastTab);
  TRect r = GetTabViewInfo(firstTab)->VisibleRect();
  const TRect lastRect = GetTabViewInfo(lastTab)->VisibleRect();
  const TcxTabSlantPositions sides = GetSlantedSides();
  // The row next to the page gets a line over the full length of the control. Other rows are
  // extended just on slanted sides, and elsewhere end with their last tab.
  const bool extendStart = AInnermost || sides.contains(TcxTabSlantPosition::spLeft);
  const bool extendEnd = AInnermost || sides.contains(TcxTabSlantPosition::spRight);
  // Start and end: left and right, or bottom and top.
  if (horizontal) {
    r.right = lastRect.right;
    if (extendStart) r.left = 0;
    if (extendEnd) r.right = viewInfo->GetWidth();
  } else {
    r.top = lastRect.top;
    if (extendStart) r.bottom = viewInfo->GetHeight();
    if (extendEnd) r.top = 0;
  }
  const int paintingPosition = GetTabViewInfo(firstTab)->PaintingPosition();
  // The row overlap goes in with its sign turned, so the line rectangle follows if
  // GetTabsNormalDistance changes.
  return GetExtendedRect(r, TRect{0, -GetTabsNormalDistance().dh, 0, -1}, static_cast<TP>(paintingPosition));
}

void TcxPCSlantedPainter::PaintTabsRegion(TcxCanvas* ACanvas) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  first = std::max(first, 0);
  const int main = viewInfo->MainTabVisibleIndex();
  // The selected tab is painted before all others, and the row loops skip its index so that it is
  // not painted again.
  if (main >= first && main <= last) PaintTab(ACanvas, main);
  TcxPCLineIndexBoundsArray lines;
  viewInfo->InitializeLineBoundsArray(lines);
  const int rows = static_cast<int>(lines.size());
  // Rows below nearRows lie on the top or left side of the page, the rest on the opposite side.
  // The count is limited to the number of rows so that the loops cannot index past the array.
  const int nearRows = std::min(viewInfo->TopOrLeftPartRowCount(), rows);
  const TcxTabSlantPositions sides = GetSlantedSides();
  const bool horizontal = slantedHorizontal(viewInfo->GetTabPosition());
  auto paintLine = [&](int row, bool outermost, bool innermost) {
    // Must come first: the painting position is read further down from the row's first tab, which
    // an empty row does not have.
    if (lines[row].Left < 0) return;
    for (int i = std::max(lines[row].Left, first); i <= std::min(lines[row].Right, last); ++i)
      if (i != main) PaintTab(ACanvas, i);
    TRect r = GetTabsLineRect(row, innermost);
    if (core::cxRectIsEmpty(r)) return;
    const int paintingPosition = GetTabViewInfo(lines[row].Left)->PaintingPosition();
    using B = core::TcxBorder;
    const B start = horizontal ? B::bLeft : B::bBottom;
    const B end = horizontal ? B::bRight : B::bTop;
    const B page = paintingPosition == 0 ? B::bBottom : paintingPosition == 1 ? B::bTop
                                       : paintingPosition == 2 ? B::bRight : B::bLeft;
    const ui::TColor color = GetFrameColor();
    // Side lines are drawn for slanted sides in every row but the outermost. The page-side line
    // follows for all rows, after their tabs.
    if (!outermost) {
      if (sides.contains(TcxTabSlantPosition::spLeft)) DrawBorder(ACanvas, r, {start}, {color}, true);
      if (sides.contains(TcxTabSlantPosition::spRight)) DrawBorder(ACanvas, r, {end}, {color}, true);
    }
    DrawBorder(ACanvas, r, {page}, {color}, true);
  };
  // Both loops start at the row next to the page and go outwards. With 3 rows and 1 near row, row
  // 0 is both innermost and outermost, then row 1 is innermost and row 2 outermost.
  for (int row = nearRows - 1; row >= 0; --row) paintLine(row, row == 0, row == nearRows - 1);
  for (int row = nearRows; row < rows; ++row) paintLine(row, row == rows - 1, row == nearRows);
}

void TcxPCSlantedPainter::PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  std::vector<TPoint> points;
  std::vector<LP> lines;
  GetTabFramePolyline(ATabVisibleIndex, points, lines);
  // The points are passed in the top frame together with the position. They must not be turned
  // beforehand, as is done for the clip region.
  DirectionalPolyline(ACanvas, tab->FullRect(), points, static_cast<TP>(tab->PaintingPosition()), GetFrameColor());
}

void TcxPCSlantedPainter::PaintTabStateMark(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  if (!tab->IsHotTrack() && !tab->IsMainTab()) return;
  const TRect full = tab->FullRect();
  // The mark lies along the outer edge, opposite the page, with a depth of the frame width plus 3.
  const int depth = GetFrameWidth() + 3;
  TRect strip = full;
  switch (tab->PaintingPosition()) {
    case 0: strip.bottom = full.top + depth; break;
    case 1: strip.top = full.bottom - depth; break;
    case 2: strip.right = full.left + depth; break;
    default: strip.left = full.right - depth; break;
  }
  ACanvas->FillRect(strip, ui::clHighlight);
  // Taking the strip out of the clip region keeps DrawBackground from painting over it.
  // PaintTabShape restores the region afterwards, so a caller must save it first.
  ACanvas->ExcludeClipRect(strip);
}

void TcxPCSlantedPainter::DrawBackground(TcxCanvas* ACanvas, const TRect& R, int ATabVisibleIndex, bool AHorizontal,
                                         bool AReverse) {
  if (core::cxRectIsEmpty(R)) return;
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  // A selected tab is filled flat in its body colour, the colour its underline has too, so the two
  // join without a visible edge. The exception is a hot selected tab when CanLightMainTab allows
  // it.
  const bool litMain = tab->IsMainTab() && CanLightMainTab() && tab->IsHotTrack();
  if (tab->IsMainTab() && !litMain) {
    ACanvas->FillRect(R, GetTabBodyColor(ATabVisibleIndex));
    return;
  }
  ui::TColor c1, c2;
  if (ViewInfo()->GetOptions().contains(TcxPCOption::pcoGradient)) {
    GetBackgroundGradientColors(ATabVisibleIndex, c1, c2);
  } else {
    c1 = c2 = GetTabBodyColor(ATabVisibleIndex);
  }
  const int position = tab->PaintingPosition();
  // A lit selected tab at the bottom or right has its gradient turned round. Together with
  // AReverse the two swaps cancel out.
  if (litMain && (position == 1 || position == 3)) std::swap(c1, c2);
  if (AReverse) std::swap(c1, c2);
  core::FillGradientRect(ACanvas->Handle(), R, c1, c2, AHorizontal);
}

void TcxPCSlantedPainter::DrawTabUnderline(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect underline = GetTabUnderlineRect(ATabVisibleIndex);
  if (!core::cxRectIsEmpty(underline)) ACanvas->FillRect(underline, GetTabBodyColor(ATabVisibleIndex));
  if (!tab->IsMainTab()) return;
  const TRect full = tab->FullRect();
  const TP position = static_cast<TP>(tab->PaintingPosition());
  int W, H;
  slantedRectSize(full, tab->PaintingPosition(), W, H);
  const TcxTabSlantPositions sides = GetSlantedSides();
  // On a straight side the border is carried one pixel further down to the page line. On a slanted
  // side the pixel stays in the body colour.
  if (!sides.contains(TcxTabSlantPosition::spLeft)) {
    const TPoint p = RotatePoint(full, TPoint{full.left, full.bottom}, position);
    ACanvas->SetPixel(p.x, p.y, GetFrameColor());
  }
  if (!sides.contains(TcxTabSlantPosition::spRight)) {
    // The right corner is at W - 1 in the top frame, where W is the length along the strip. Using
    // the rectangle's own width would be wrong for left and right tabs.
    const TPoint p = RotatePoint(full, TPoint{full.left + W - 1, full.bottom}, position);
    ACanvas->SetPixel(p.x, p.y, GetFrameColor());
  }
}

// The order matters. The frame is drawn under the wider clip region, then mark and background are
// held inside the border by the inner region. The underline comes last, with the clip region
// restored, as it lies outside the tab.
void TcxPCSlantedPainter::PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  ACanvas->SaveClipRegion();
  PaintTabFrame(ACanvas, ATabVisibleIndex);
  ACanvas->SetClipRegion(InternalGetTabClipRegion(ATabVisibleIndex, true), core::roIntersect);
  PaintTabStateMark(ACanvas, ATabVisibleIndex);
  DrawBackground(ACanvas, tab->FullRect(), ATabVisibleIndex, tab->PaintingPosition() >= 2, false);
  ACanvas->RestoreClipRegion();
  if (tab->IsMainTab()) DrawTabUnderline(ACanvas, ATabVisibleIndex);
}

void TcxPCSlantedPainter::DrawTabContentBackground(TcxCanvas* ACanvas, const TRect& ABounds,
                                                   ui::TColor ABackgroundColor, int ATabVisibleIndex) {
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ABounds);
  // The gradient is computed over the full tab and merely clipped to ABounds. Filling ABounds on
  // its own would squeeze the whole gradient into it and show a patch behind the text.
  DrawBackground(ACanvas, GetTabViewInfo(ATabVisibleIndex)->FullRect(), ATabVisibleIndex,
                 !slantedHorizontal(ViewInfo()->GetTabPosition()), false);
  ACanvas->RestoreClipRegion();
}

void TcxPCSlantedPainter::DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  TRect r = tab->GetAbsolutePartRect(tab->TextRect());
  if (core::cxRectIsEmpty(r)) return;
  const RA angle = tab->GetRelativeTextRotationAngle();
  if (angle != RA::ra180) {
    const bool quarter = angle == RA::raPlus90 || angle == RA::raMinus90;
    // Text runs vertically if the tab is on a vertical strip or is turned by a quarter, but not
    // both. The focus rectangle grows by 3 along the text and 2 across it; a left tab with text at
    // plus 90 degrees therefore gets (3, 2).
    const bool verticalText = (tab->PaintingPosition() >= 2) != quarter;
    r = verticalText ? core::cxRectInflate(r, 2, 3) : core::cxRectInflate(r, 3, 2);
  }
  ACanvas->Brush()->SetColor(GetTabBodyColor(ATabVisibleIndex));
  InternalDrawFocusRect(ACanvas, ATabVisibleIndex, r);
}

void TcxPCSlantedPainter::InvalidateTabRect(int ATabVisibleIndex) {
  TcxPCStandardPainter::InvalidateTabRect(ATabVisibleIndex);
  // The underline of the selected tab is outside its visible rectangle, so it needs its own
  // invalidation or a stale line could remain when the selection moves.
  if (GetTabViewInfo(ATabVisibleIndex)->IsMainTab())
    ViewInfo()->InvalidateRect(GetTabUnderlineRect(ATabVisibleIndex), false);
}

// ===========================================================================
// OneNote
// ===========================================================================

void PrepareOneNoteStyleColors(core::TOffice11Scheme AScheme) {
  // Replaces one set shared by all painters of this style, so the change reaches every such
  // control at its next painting. Nothing is repainted from here. An unknown scheme brings back
  // the initial values.
  switch (AScheme) {
    case core::schNormalColor:
      gOneNoteColors = {slantedRGB(59, 97, 156), slantedRGB(0, 53, 154), slantedRGB(0, 0, 128),
                        slantedRGB(117, 166, 241)};
      break;
    case core::schHomestead:
      gOneNoteColors = {slantedRGB(96, 128, 88), slantedRGB(96, 119, 107), slantedRGB(63, 93, 56),
                        slantedRGB(176, 194, 140)};
      break;
    case core::schMetallic:
      gOneNoteColors = {slantedRGB(124, 124, 148), slantedRGB(118, 116, 146), slantedRGB(75, 75, 111),
                        slantedRGB(186, 185, 206)};
      break;
    default:
      gOneNoteColors = {ui::clBtnShadow, ui::clBtnShadow, slantedRGB(10, 36, 106), ui::clBtnFace};
      break;
  }
}

void PrepareOneNoteStyleColors() { PrepareOneNoteStyleColors(core::GetOffice11Scheme()); }

// Returns a reference to the live set, so a caller that keeps it sees the new colours after the
// next PrepareOneNoteStyleColors.
const TcxPCOneNoteColors& OneNoteStyleColors() { return gOneNoteColors; }

const TcxPCPainterClassInfo* TcxPCOneNotePainter::Class() {
  static const TcxPCPainterClassInfo info = slantedPainterClass<TcxPCOneNotePainter>(
      TcxPCSlantedPainter::Class(), "TcxPCOneNotePainter", 10, u"OneNote");
  return &info;
}

// The left side is slanted whatever the TabSlants properties or the rotation say.
TcxTabSlantPositions TcxPCOneNotePainter::GetSlantedSides() {
  return TcxTabSlantPositions{TcxTabSlantPosition::spLeft};
}

ui::TColor TcxPCOneNotePainter::GetFrameColor() { return gOneNoteColors.MainTabBorderColor; }

// The slope ends in a flatter piece that reaches the top edge at L + h + 2. A tab 20 high
// therefore has a cut value of 22, the same offset at which PaintTabFrame starts the top edge.
int TcxPCOneNotePainter::InternalGetCutValue() { return CalculateTabNormalHeight() + 2; }

TcxPCWOffset TcxPCOneNotePainter::GetTabContentWOffset(int ATabVisibleIndex) {
  // Content starts behind the whole slope on the left and keeps 4 pixels on the straight right
  // side.
  TcxPCWOffset result{GetCutValue(), 4};
  if (ATabVisibleIndex >= 0 && GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::raMinus90)
    std::swap(result.Left, result.Right);
  return TcxPCWOffset{cxPCValueCurrentDPI(result.Left), cxPCValueCurrentDPI(result.Right)};
}

TcxPCWOffset TcxPCOneNotePainter::GetTooNarrowTabContentWOffset(int ATabVisibleIndex) {
  return GetTabContentWOffset(ATabVisibleIndex);
}

// Neighbours overlap by all but 5 pixels of the slope: a cut value of 22 gives -17. The values are
// not exchanged for rotated tabs.
TcxPCDistance TcxPCOneNotePainter::GetTabsNormalDistance() { return TcxPCDistance{5 - GetCutValue(), -3}; }

TRect TcxPCOneNotePainter::GetTabsRectOffset() {
  // Four pixels are kept at both ends of the strip, left and right or top and bottom.
  return slantedHorizontal(ViewInfo()->GetTabPosition()) ? TRect{4, 0, 4, 0} : TRect{0, 4, 0, 4};
}

TRect TcxPCOneNotePainter::GetTabsContainerOffsets() {
  return ViewInfo()->IsTabsContainer() ? TRect{0, 2, 0, 0} : TRect{};
}

int TcxPCOneNotePainter::GetButtonsRegionHOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 0; }

bool TcxPCOneNotePainter::IsCloseButtonOnSlantedSide(int ATabVisibleIndex) {
  if (ATabVisibleIndex < 0) return false;
  const int index = GetTabViewInfo(ATabVisibleIndex)->PaintingPositionIndex();
  return index == 5 || index == 8;
}

// Gives the colour that belongs at a point by looking up the tab there, without reading pixels
// from the screen. PaintTabFrame blends corner pixels with it; a point outside all tabs yields the
// control's colour.
ui::TColor TcxPCOneNotePainter::GetColorAt(const TPoint& P) {
  const int i = ViewInfo()->VisibleIndexOfTabAt(P.x, P.y);
  return i >= 0 ? GetTabBodyColor(i) : ViewInfo()->GetColor();
}

core::TcxRegion* TcxPCOneNotePainter::InternalGetTabClipRegion(int ATabVisibleIndex, bool AInner) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const int position = tab->PaintingPosition();
  TRect r = tab->FullRect();
  std::vector<TPoint> points;
  if (!AInner) {
    // The rectangle is enlarged so that the region takes in the border. A top tab (0, 0)-(60, 20)
    // becomes w = 62, h = 22, and the path is (-1, 19), (0, 19), (18, 2), (23, -1), (57, -1), (60,
    // 2), (60, 20).
    r = core::cxRectInflate(r, 1, 1);
    int w, h;
    slantedRectSize(r, position, w, h);
    const int L = r.left, B = r.bottom;
    // Turning the outline shifts which edges a GDI region leaves out, so positions 2 and 3 need
    // slightly different corner points to cover the same border.
    if (position == 3)
      points = {{L - 1, B - 1}, {L - 1, B - 3}, {L + 2, B - 3}, {L + h - 2, B - h + 2}};
    else
      points = {{L, B - 2}, {L + 1, B - 2}, {L + h - 3, B - h + 3}};
    points.push_back({L + h + 2, B - h});
    if (position == 2)
      points.insert(points.end(), {{L + w - 5, B - h}, {L + w - 1, B - h + 4}});
    else
      points.insert(points.end(), {{L + w - 4, B - h}, {L + w - 1, B - h + 3}});
    points.push_back({L + w - 1, B - 1});
  } else {
    // Corrections for each position of the inner outline. A top tab (0, 0)-(60, 20) is moved down
    // by one and gives (2, 20), (18, 4), (22, 2), (58, 2), (58, 20), just inside the second border
    // line.
    int a = 0, b = 0, c = 0;
    switch (position) {
      case 0: r = core::cxRectOffset(r, TPoint{0, 1}); break;
      case 1: ++r.left; a = -1; b = 1; break;
      case 2: ++r.top; ++r.left; ++r.right; break;
      default: ++r.top; a = 1; c = 1; break;
    }
    int w, h;
    slantedRectSize(r, position, w, h);
    const int L = r.left, B = r.bottom;
    points = {{L + 2, B - 1}, {L + h - 2 + a, B - h + 3 + b}, {L + h + 2 + c, B - h + 1}, {L + w - 2, B - h + 1},
              {L + w - 2, B - 1}};
  }
  // The rotation uses the adjusted rectangle, not the full one, because the points were computed
  // from it.
  RotatePolyline(r, points, static_cast<TP>(position));
  // The region is made from a path recorded on the view's canvas, as none is passed in. A canvas
  // must therefore be available whenever a region is asked for.
  TcxCanvas* canvas = ViewInfo()->GetCanvas();
  canvas->BeginPath();
  canvas->Polyline(points);
  canvas->EndPath();
  return canvas->PathToRegion();
}

void TcxPCOneNotePainter::PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  const TP position = static_cast<TP>(tab->PaintingPosition());
  int w, h;
  slantedRectSize(full, tab->PaintingPosition(), w, h);
  const int L = full.left, B = full.bottom;
  const ui::TColor body = GetTabBodyColor(ATabVisibleIndex);
  ui::TColor border, inner1, inner2;
  // The hot test comes first, so a selected tab under the mouse also gets the hot border, with all
  // three lines in one colour.
  if (tab->IsHotTrack()) {
    border = inner1 = inner2 = gOneNoteColors.TabHotBorderColor;
  } else if (tab->IsMainTab()) {
    border = gOneNoteColors.MainTabBorderColor;
    inner1 = core::dxGetMiddleRGB(ui::clWhite, body, 60);
    inner2 = core::dxGetMiddleRGB(inner1, body, 70);
  } else {
    border = gOneNoteColors.TabBorderColor;
    const ui::TColor m = core::dxGetMiddleRGB(ui::clWhite, gOneNoteColors.TabInnerBorderColor2, 50);
    inner1 = core::dxGetMiddleRGB(m, body, 50);
    inner2 = core::dxGetMiddleRGB(gOneNoteColors.TabInnerBorderColor2, body, 50);
  }
  // Turns a point of the top frame to the real position. It is needed for single pixels and colour
  // lookups; the polylines are given the position and do this themselves.
  auto at = [&](int x, int y) { return RotatePoint(full, TPoint{x, y}, position); };
  const TPoint first = at(L, B - 1);
  // Softens the foot of the slope by mixing the border colour with what lies one pixel before it,
  // either the neighbouring tab or the background.
  ACanvas->SetPixel(first.x, first.y, core::dxGetMiddleRGB(border, GetColorAt(at(L - 1, B - 1)), 25));
  DirectionalPolyline(ACanvas, full,
                      {{L + 1, B - 1}, {L + h - 3, B - h + 3}, {L + h + 2, B - h}, {L + w - 3, B - h},
                       {L + w - 1, B - h + 2}, {L + w - 1, B - 1}},
                      position, border);
  // The same smoothing where the slope meets the top edge. It must follow the border polyline,
  // which passes through this very point.
  const TPoint corner = at(L + h + 2, B - h);
  ACanvas->SetPixel(corner.x, corner.y, core::dxGetMiddleRGB(border, GetColorAt(at(L + h + 1, B - h)), 60));
  // The inner border runs one pixel inside the outer one. The second colour takes over at L + w -
  // 3, for the right corner and the right side.
  DirectionalPolyline(ACanvas, full, {{L + 2, B - 1}, {L + h - 3, B - h + 4}, {L + h + 2, B - h + 1}, {L + w - 4, B - h + 1}},
                      position, inner1);
  DirectionalPolyline(ACanvas, full, {{L + w - 3, B - h + 1}, {L + w - 2, B - h + 2}, {L + w - 2, B - 1}}, position,
                      inner2);
}

void TcxPCOneNotePainter::DrawTabUnderline(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect full = tab->FullRect();
  const TP position = static_cast<TP>(tab->PaintingPosition());
  int w, h;
  slantedRectSize(full, tab->PaintingPosition(), w, h);
  // Handles unselected tabs as well: the selected tab's line takes its body colour and opens
  // towards the page, the others get the frame colour.
  const ui::TColor u = tab->IsMainTab() ? GetTabBodyColor(ATabVisibleIndex) : GetFrameColor();
  const TPoint p = RotatePoint(full, TPoint{full.left, full.bottom}, position);
  // The first pixel is a mix of frame and line colour, which softens the start of the opening. For
  // an unselected tab both colours are the same.
  ACanvas->SetPixel(p.x, p.y, core::dxGetMiddleRGB(GetFrameColor(), u, 50));
  DirectionalPolyline(ACanvas, full, {{full.left + 1, full.bottom}, {full.left + w - 1, full.bottom}}, position, u);
}

}  // namespace lists
