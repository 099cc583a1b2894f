// Placement of the tabs: the calculation pipeline, the single row with and
// without scrolling, rows with balancing, row arrangement and positions,
// and scrolling.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lib/lists/cxPC.h"
#include "platform/rtl/mathutil.h"

namespace lists {

namespace {

bool layoutIsHorizontal(TcxTabPosition APosition) {
  return APosition == TcxTabPosition::tpTop || APosition == TcxTabPosition::tpBottom;
}

// The longitudinal coordinate of a point (X along a top or bottom strip).
int& layoutAlong(TPoint& P, TcxTabPosition APosition) { return layoutIsHorizontal(APosition) ? P.x : P.y; }
// Both this and layoutAlong return a reference into the point, so callers can assign one
// coordinate through it without branching on the tab side themselves.
int& layoutAcross(TPoint& P, TcxTabPosition APosition) { return layoutIsHorizontal(APosition) ? P.y : P.x; }
int layoutRectAlongStart(const TRect& R, TcxTabPosition APosition) {
  return layoutIsHorizontal(APosition) ? R.left : R.top;
}
int layoutRectAcrossStart(const TRect& R, TcxTabPosition APosition) {
  return layoutIsHorizontal(APosition) ? R.top : R.left;
}
int layoutRectAcrossEnd(const TRect& R, TcxTabPosition APosition) {
  return layoutIsHorizontal(APosition) ? R.bottom : R.right;
}

}  // namespace

// Maps the four edges by tab side instead of turning a real rectangle, so the result may have left
// greater than right. For tpLeft, {1,2,3,4} becomes {2,3,4,1}.
TRect RotateRect(const TRect& R, TcxTabPosition APosition) {
  switch (APosition) {
    case TcxTabPosition::tpTop: return R;
    case TcxTabPosition::tpBottom: return TRect{R.right, R.bottom, R.left, R.top};
    case TcxTabPosition::tpLeft: return TRect{R.top, R.right, R.bottom, R.left};
    case TcxTabPosition::tpRight: return TRect{R.bottom, R.left, R.top, R.right};
  }
  // Reached only when the position holds a value outside the four enumerators; the rectangle then
  // passes through unchanged.
  return R;
}

// Inverse of RotateRect. The bottom mapping swaps both pairs and so undoes itself, while left and
// right undo each other: {2,3,4,1}, the tpLeft image of {1,2,3,4}, goes through the tpRight
// mapping and comes back as {1,2,3,4}.
TRect RotateRectBack(const TRect& R, TcxTabPosition APosition) {
  switch (APosition) {
    case TcxTabPosition::tpTop: return R;
    case TcxTabPosition::tpBottom: return RotateRect(R, TcxTabPosition::tpBottom);
    case TcxTabPosition::tpLeft: return RotateRect(R, TcxTabPosition::tpRight);
    case TcxTabPosition::tpRight: return RotateRect(R, TcxTabPosition::tpLeft);
  }
  return R;
}

// ---------------------------------------------------------------------------
// Derived quantities
// ---------------------------------------------------------------------------

bool TcxCustomTabControlViewInfo::ActuallyRotate() const {
  // Without a painter the answer is false, so the rotation setting alone is not enough: the
  // painter has to allow it too.
  TcxPCCustomPainter* painter = GetPainter();
  return GetProperties()->Rotate() && painter && painter->AllowRotate();
}

// Text is vertical when exactly one of two things holds: the strip stands on the left or right, or
// the tabs are rotated. On a side strip, rotation therefore brings the text back to horizontal.
bool TcxCustomTabControlViewInfo::IsVerticalText() const {
  const bool horizontal = layoutIsHorizontal(GetTabPosition());
  return (!horizontal && !ActuallyRotate()) || (horizontal && ActuallyRotate());
}

TcxRotationAngle TcxCustomTabControlViewInfo::GetTextRotationAngle() const {
  if (!IsVerticalText()) return TcxRotationAngle::ra0;
  return GetOptions().contains(TcxPCOption::pcoTopToBottomText) ? TcxRotationAngle::raMinus90
                                                                 : TcxRotationAngle::raPlus90;
}

// True for a side strip whose text is vertical and reads upwards. IsRightToLeftAlignment is the
// counterpart for a top or bottom strip, where rotated tabs and top-to-bottom text are needed
// instead.
bool TcxCustomTabControlViewInfo::IsBottomToTopAlignment() const {
  return !layoutIsHorizontal(GetTabPosition()) && !ActuallyRotate() &&
         !GetOptions().contains(TcxPCOption::pcoTopToBottomText);
}

bool TcxCustomTabControlViewInfo::IsRightToLeftAlignment() const {
  return layoutIsHorizontal(GetTabPosition()) && ActuallyRotate() &&
         GetOptions().contains(TcxPCOption::pcoTopToBottomText);
}

// Rotated tabs lie with their height along the strip, so they all take the same length there and
// the index plays no part. Otherwise the length is the tab's own normal width, which
// StretchTabWidths may have changed.
int TcxCustomTabControlViewInfo::GetTabLongitudinalSize(int AVisibleIndex) const {
  return ActuallyRotate() ? FTabsViewInfo->TabNormalHeight() : TabViewInfo(AVisibleIndex)->NormalWidth();
}

// Rotation swaps the roles of the painter's two distances. GetRowsDistance makes the opposite
// choice, so the two must be changed together.
int TcxCustomTabControlViewInfo::GetTabsDistance() const {
  const TcxPCDistance d = GetPainter()->GetTabsNormalDistance();
  return ActuallyRotate() ? d.dh : d.dw;
}

int TcxCustomTabControlViewInfo::GetRowsDistance() const {
  const TcxPCDistance d = GetPainter()->GetTabsNormalDistance();
  return ActuallyRotate() ? d.dw : d.dh;
}

// ---------------------------------------------------------------------------
// Calculation bracket and pipeline
// ---------------------------------------------------------------------------

namespace {
// The resolution of the layout pass or paint in progress on this thread; 0
// outside one.
thread_local int pcLayoutPassResolution = 0;
}  // namespace

// Keeps the previous value so that scopes can nest: an inner pass restores the outer pass's
// resolution on exit, and the outermost one restores 0. The variable is thread_local, so passes on
// different threads do not disturb each other.
TcxPCResolutionScope::TcxPCResolutionScope() : FOuter(pcLayoutPassResolution) {
  pcLayoutPassResolution = core::cxGetCurrentDPI();
}
TcxPCResolutionScope::~TcxPCResolutionScope() { pcLayoutPassResolution = FOuter; }

// Inside a scope the value is scaled from 96 units per inch to the resolution captured at the
// start, so one pass keeps a single scale throughout. At 144, a value of 10 becomes 10 * 144 / 96
// = 15. Outside a scope the current resolution is asked for on each call.
int cxPCValueCurrentDPI(int AValue) {
  return pcLayoutPassResolution > 0 ? rtl::MulDiv(AValue, pcLayoutPassResolution, 96) : core::cxGetValueCurrentDPI(AValue);
}
TSize cxPCValueCurrentDPI(const TSize& AValue) {
  return TSize{cxPCValueCurrentDPI(AValue.cx), cxPCValueCurrentDPI(AValue.cy)};
}
// Scales each edge by itself, so the width of the result can differ by rounding from the scaled
// width.
TRect cxPCValueCurrentDPI(const TRect& AValue) {
  return TRect{cxPCValueCurrentDPI(AValue.left), cxPCValueCurrentDPI(AValue.top), cxPCValueCurrentDPI(AValue.right),
               cxPCValueCurrentDPI(AValue.bottom)};
}

void TcxCustomTabControlViewInfo::Calculate() {
  // FUpdating also guards against re-entry: a call to Calculate made while the layout is running
  // returns at once.
  if (FUpdating || !GetPainter()) return;
  const TcxPCResolutionScope resolution;
  // The pass works on this copy of the tab index. ValidateIndexes may lower it, and EndCalculate
  // hands the final value to DoSetTabIndex.
  FTabCalculatingIndex = DoGetTabIndex();
  FUpdating = true;
  // The stored index goes back through the settings once, also on failure.
  struct EndCalculate {
    TcxCustomTabControlViewInfo* self;
    ~EndCalculate() {
      // A destructor is noexcept by default, so an exception escaping from here would end the
      // program. Swallowing it also makes sure that FUpdating is cleared below.
      try {
        self->DoSetTabIndex(self->FTabCalculatingIndex);
      } catch (...) {
      }
      // Cleared only after DoSetTabIndex, so that a Calculate triggered by storing the index is
      // still ignored.
      self->FUpdating = false;
    }
  };
  {
    // The inner block ends the bracket before the two synchronising calls, which thus run with
    // FUpdating already false. If DoCalculate throws, the bracket is still closed but those calls
    // are skipped.
    EndCalculate end{this};
    DoCalculate();
  }
  SynchronizeImageRotation();
  SynchronizeHotTrackStates(ui::KeyboardStateToShiftState());
}

void TcxCustomTabControlViewInfo::SynchronizeImageRotation() {
  TcxCustomTabControlProperties* properties = GetProperties();
  // With native painting the tab images stay unrotated whatever the text angle is.
  properties->TabImages()->SetImageRotationAngle(IsNativePainting() ? TcxRotationAngle::ra0
                                                                    : GetTextRotationAngle());
  // The header button images follow only the side of the strip and the text direction. Unlike the
  // tab images, they ignore whether the tabs are rotated.
  TcxRotationAngle headerAngle = TcxRotationAngle::ra0;
  if (!layoutIsHorizontal(GetTabPosition()))
    headerAngle = GetOptions().contains(TcxPCOption::pcoTopToBottomText) ? TcxRotationAngle::raMinus90
                                                                          : TcxRotationAngle::raPlus90;
  properties->CustomButtons()->HeaderImages()->SetImageRotationAngle(headerAngle);
}

// Brings the remembered indexes back into range after the set of visible tabs may have shrunk.
// Most stale indexes become -1, meaning none, but the first visible tab is clamped so that the
// scroll position survives as far as possible.
void TcxCustomTabControlViewInfo::ValidateIndexes() {
  const int count = TabsViewInfoCount();
  auto validate = [count](int& AIndex) {
    if (AIndex >= count) AIndex = -1;
  };
  validate(FMainTabVisibleIndex);
  validate(FHotTrackTabVisibleIndex);
  validate(FPressedTabVisibleIndex);
  validate(FTrackingTabVisibleIndex);
  // When focusing a tab also activates it, no separate focused tab is kept.
  if (GetProperties()->ActivateFocusedTab()) FFocusedTabVisibleIndex = -1;
  validate(FFocusedTabVisibleIndex);
  if (count == 0)
    FFirstTabVisibleIndex = -1;
  else if (FFirstTabVisibleIndex == -1)
    FFirstTabVisibleIndex = 0;
  else
    FFirstTabVisibleIndex = std::min(FFirstTabVisibleIndex, count - 1);
  // The last index is first raised to the first one and only then checked against the count. With
  // 3 tabs, first 5 and last 4, first becomes 2, last stays 4 and then turns into -1; PlaceTabs
  // sets it anew.
  FLastTabVisibleIndex = std::max(FLastTabVisibleIndex, FFirstTabVisibleIndex);
  if (FLastTabVisibleIndex >= count) FLastTabVisibleIndex = -1;
  const int tabCount = GetProperties()->Tabs()->Count();
  // This index counts all tabs, not just the visible ones, so it is limited by the tab collection.
  // With no tabs it becomes -1.
  if (FTabCalculatingIndex >= tabCount) FTabCalculatingIndex = tabCount - 1;
}

// Runs the steps in dependency order: view infos, index checks, main tab, buttons, normal sizes,
// positions and finally tab parts. Each step reads what earlier ones stored, so moving one can
// make it work on values from the previous pass.
void TcxCustomTabControlViewInfo::DoCalculate() {
  TcxCustomTabControlProperties* properties = GetProperties();
  TcxPCCustomPainter* painter = GetPainter();
  FTabButtonHeight = 0;
  if (HasTabButtons()) {
    FTabButtonHeight = painter->GetCloseButtonSize().cy;
    if (IsTabButtonImagesAssigned()) {
      const TRect glyph = painter->GetTabButtonGlyphOffset();
      // The height has to hold the taller of the close button and the button image with its top
      // and bottom glyph offsets. A close button of 14 and an image of 16 with offsets of 2 and 2
      // give 20.
      FTabButtonHeight = std::max(FTabButtonHeight, glyph.top +
                                                        properties->CustomButtons()->TabImages()->GetBaseImageSize().cy +
                                                        glyph.bottom);
    }
  }
  // Must come before ValidateIndexes, which checks the indexes against the number of view infos.
  FTabsViewInfo->RecreateViewInfos();
  const int tabIndex = GetTabIndex();
  FExtendedTopOrLeftTabsRect = TRect{};
  FExtendedBottomOrRightTabsRect = TRect{};
  FRowCount = 0;
  FTopOrLeftPartRowCount = 0;
  ValidateIndexes();
  // Taken after validation, so that the comparison further down sees only a change made during
  // this pass, not an index that was merely out of range.
  const int mainTab = FMainTabVisibleIndex;
  // With no tabs there is nothing to place, but the navigator buttons and FTabsPosition are still
  // refreshed so that they do not keep values from an earlier layout.
  if (TabsViewInfoCount() == 0) {
    UpdateNavigatorButtons(true);
    UpdateTabPosition(false);
    FTabsViewInfo->CheckTabIndex();
    return;
  }
  painter->Init();
  SetMainTab();
  RecreateTabButtons();
  FTabsViewInfo->CalculateNormalSizes();
  CalculateTabsPositions();
  // The main tab has moved to another visible index although the selected tab index is the same,
  // for instance because tabs before it were hidden. The row is then scrolled to it, which may
  // place the tabs a second time, so the tab parts are calculated only afterwards.
  if (GetTabIndex() == tabIndex && FMainTabVisibleIndex != mainTab && IsTabVisibleIndexValid(FMainTabVisibleIndex))
    MakeTabVisible(FMainTabVisibleIndex);
  FTabsViewInfo->CheckTabIndex();
  FTabsViewInfo->CalculateTabParts();
}

void TcxCustomTabControlViewInfo::RecreateTabButtons() {
  for (int i = 0; i < TabsViewInfoCount(); ++i) TabViewInfo(i)->RecreateButtonViewInfos();
}

void TcxCustomTabControlViewInfo::UpdateNavigatorButtons(bool AAllTabsFit) {
  FNavigatorButtons = GetProperties()->GetNavigatorButtons(AAllTabsFit);
}

// Rereads the painter's geometry into FTabsPosition. Code that uses NormalRowWidth or the tab
// rectangles must call this first, and again after the navigator buttons change. Header buttons
// are created only for a single-line control, and before the geometry is read.
void TcxCustomTabControlViewInfo::UpdateTabPosition(bool ACreateHeaderButtons) {
  FNavigatorButtonInfos.clear();
  FHeaderButtonHeight = GetPainter()->GetButtonHeight();
  if (ACreateHeaderButtons && !GetMultiLine()) CreateHeaderButtons();
  FTabsPosition = GetPainter()->GetTabsPosition();
}

void TcxCustomTabControlViewInfo::CalculateTabsPositions() {
  if (GetMultiLine())
    CalculateMultiRow();
  else
    CalculateSingleRow();
}

void TcxCustomTabControlViewInfo::CalculateSingleRow() {
  FRowCount = 1;
  const TcxTabPosition position = GetTabPosition();
  // A single row belongs wholly to one part. With 1 it is placed from the start edge of the tabs
  // rectangle, with 0 from the end edge, as CalculateRowPositions decides.
  FTopOrLeftPartRowCount = position == TcxTabPosition::tpTop || position == TcxTabPosition::tpLeft ? 1 : 0;
  CalculateLongitudinalTabPositions();
  if (IsTooSmallControlSize()) return;
  int first, last;
  // The range is read only after the longitudinal pass, because PlaceTabs sets the last visible
  // index there.
  InitializeVisibleTabRange(first, last);
  for (int i = std::max(first, 0); i <= last; ++i) {
    TabViewInfo(i)->SetRow(0);
    TabViewInfo(i)->SetVisibleRow(0);
  }
  // Row positions are built from FRowHeight, so the height must be known first.
  CalculateRowHeight();
  CalculateRowPositions();
}

void TcxCustomTabControlViewInfo::CalculateMultiRow() {
  UpdateNavigatorButtons(true);
  UpdateTabPosition(false);
  if (IsTooSmallControlSize()) return;
  // This also sets FRowCount, which selects the branch in CalculateLongitudinalTabPositions. If
  // all tabs end up on one row, the single-row code places them.
  PlaceVisibleTabsOnRows(FTabsPosition.NormalRowWidth, GetTabsDistance());
  CalculateLongitudinalTabPositions();
  CalculateRowHeight();
  RearrangeRows();
}

void TcxCustomTabControlViewInfo::CalculateLongitudinalTabPositions() {
  if (TabsViewInfoCount() == 0) return;
  if (FRowCount >= 2)
    CalculateRowsPlacement();
  else if (GetTabsScroll())
    CalculateScrollingRow();
  else
    CalculateNonScrollingRow();
  if (!IsTooSmallControlSize()) SetExtendedRectsLongitudinal();
}

// Sets only the edges along the strip, and the same ones for both parts. The edges across it
// depend on the rows and are filled in by CalculateRowPositions.
void TcxCustomTabControlViewInfo::SetExtendedRectsLongitudinal() {
  const TRect& ext = FTabsPosition.ExtendedTabsRect;
  for (TRect* r : {&FExtendedTopOrLeftTabsRect, &FExtendedBottomOrRightTabsRect}) {
    if (layoutIsHorizontal(GetTabPosition())) {
      r->left = ext.left;
      r->right = ext.right;
    } else {
      r->top = ext.top;
      r->bottom = ext.bottom;
    }
  }
}

// Lays the tabs out one after another along the strip, from the start edge, or from the far edge
// backwards under special alignment. Unless APlaceAll is set, it stops once the next tab would
// begin outside the row, so the last tab placed may be cut off. FLastTabVisibleIndex and
// FIsLastTabFullyVisible are its results for the callers.
void TcxCustomTabControlViewInfo::PlaceTabs(int AFirst, int ALast, bool APlaceAll) {
  const TcxTabPosition position = GetTabPosition();
  const int start = layoutRectAlongStart(FTabsPosition.NormalTabsRect, position);
  const int distance = GetTabsDistance();
  int pos, step, limit;
  if (IsSpecialAlignment()) {
    pos = start + FTabsPosition.NormalRowWidth - 1;
    step = -1;
    // The limit is negated so that comparing step * pos with it works in both directions. With
    // start 10 and width 100, placing begins at 109; position 9 gives -9 > -10 and is outside,
    // while 10 is still inside.
    limit = -start;
  } else {
    pos = start;
    step = 1;
    limit = start + FTabsPosition.NormalRowWidth - 1;
  }
  int farEnd = pos - step;
  for (int i = AFirst; i <= ALast; ++i) {
    FLastTabVisibleIndex = i;
    // Coordinates here are inclusive. A tab of size 40 at 10 ends at 49, and with a distance of 2
    // the next one starts at 52, leaving 50 and 51 free.
    farEnd = pos + step * (GetTabLongitudinalSize(i) - 1);
    TcxTabViewInfo* tab = TabViewInfo(i);
    TPoint p = tab->NormalPosition();
    // The stored position is the lower coordinate, which is the far end when placing backwards.
    layoutAlong(p, position) = step > 0 ? pos : farEnd;
    tab->SetNormalPosition(p);
    pos = farEnd + step * (distance + 1);
    if (step * pos > limit && !APlaceAll) break;
  }
  // Both conditions are needed: the tab placed last may fit while later ones were never reached.
  FIsLastTabFullyVisible = step * farEnd <= limit && FLastTabVisibleIndex == ALast;
}

// First tries to show all tabs from index 0 with the buttons meant for a row that fits. Only if
// that fails does it bring back the remembered scroll position. The caller must rule out zero
// tabs, because the clamp below needs a valid range.
void TcxCustomTabControlViewInfo::CalculateScrollingRow() {
  const int count = TabsViewInfoCount();
  const int remembered = FFirstTabVisibleIndex;
  FFirstTabVisibleIndex = 0;
  UpdateNavigatorButtons(true);
  UpdateTabPosition(true);
  if (IsTooSmallControlSize()) return;
  PlaceTabs(0, count - 1, true);
  if (!FIsLastTabFullyVisible) {
    FFirstTabVisibleIndex = std::clamp(remembered, 0, count - 1);
    // The button set for a row that does not fit may leave a different row width, so the geometry
    // is read again before placing.
    UpdateNavigatorButtons(false);
    UpdateTabPosition(true);
    if (IsTooSmallControlSize()) return;
    PlaceTabs(FFirstTabVisibleIndex, count - 1, false);
    if (FIsLastTabFullyVisible) {
      // Room left at the end: scroll back while the last tab still fits.
      while (FFirstTabVisibleIndex > 0) {
        --FFirstTabVisibleIndex;
        PlaceTabs(FFirstTabVisibleIndex, count - 1, false);
        // One step too far: the previous first tab is restored and the tabs are placed again,
        // because the failed try has overwritten positions and the last visible index.
        if (!FIsLastTabFullyVisible) {
          ++FFirstTabVisibleIndex;
          PlaceTabs(FFirstTabVisibleIndex, count - 1, false);
          break;
        }
      }
    }
  }
  UpdateButtonsState();
}

void TcxCustomTabControlViewInfo::CalculateNonScrollingRow() {
  const int count = TabsViewInfoCount();
  UpdateNavigatorButtons(true);
  UpdateTabPosition(true);
  if (IsTooSmallControlSize()) return;
  TcxPCLineIndexBoundsArray lines{TcxPCIndexInterval{0, count - 1}};
  const int needed = GetLineWidth(lines, 0, GetTabsDistance());
  // Shrinking works on widths, which do not set the length of rotated tabs along the strip. Those
  // tabs, and rows that already fit, are handled like a scrolling row.
  if (ActuallyRotate() || FTabsPosition.NormalRowWidth >= needed) {
    CalculateScrollingRow();
    return;
  }
  FFirstTabVisibleIndex = 0;
  // The extra is negative here, so the tabs shrink. For widths 60, 40 and 100 without distance in
  // a row of 150, the extra is -50 and the result is 45, 30 and 75. The total leaves out the
  // distances, so that the shares relate to tab widths alone.
  StretchTabWidths(lines[0], FTabsPosition.NormalRowWidth - needed, GetLineWidth(lines, 0, 0));
  PlaceTabs(0, count - 1, false);
}

// Shares AExtra among the tabs in proportion to their widths, growing them when positive and
// shrinking them when negative. ATotal must be the sum of those widths; if it is 0, the last tab
// takes everything.
void TcxCustomTabControlViewInfo::StretchTabWidths(const TcxPCIndexInterval& AInterval, int AExtra, int ATotal) {
  if (AInterval.Left < 0 || AInterval.Right < AInterval.Left) return;
  int extra = AExtra;
  if (ATotal > 0)
    for (int i = AInterval.Left; i < AInterval.Right; ++i) {
      TcxTabViewInfo* tab = TabViewInfo(i);
      // The product is formed in 64 bits so that a large extra times a wide tab cannot overflow.
      // The division drops fractions, and the last tab picks up what is left: an extra of 10 over
      // three tabs of 30 gives 3, 3 and 4.
      const int delta = static_cast<int>(static_cast<std::int64_t>(AExtra) * tab->NormalWidth() / ATotal);
      // A tab never gets a negative width; what it cannot give stays with the
      // row, which placement then cuts.
      const int width = std::max(0, tab->NormalWidth() + delta);
      extra -= width - tab->NormalWidth();
      tab->SetNormalWidth(width);
    }
  TcxTabViewInfo* last = TabViewInfo(AInterval.Right);
  last->SetNormalWidth(std::max(0, last->NormalWidth() + extra));
}

void TcxCustomTabControlViewInfo::CalculateRowsPlacement() {
  UpdateNavigatorButtons(true);
  UpdateTabPosition(false);
  if (IsTooSmallControlSize()) return;
  const int distance = GetTabsDistance();
  TcxPCLineIndexBoundsArray lines;
  InitializeLineBoundsA(lines, 0, TabsViewInfoCount() - 1);
  const bool justify = !ActuallyRotate() && !GetRaggedRight();
  for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
    // A row number that no tab uses leaves an interval without a start, which must not be passed
    // on as tab indexes.
    if (lines[row].Left < 0) continue;
    if (justify) {
      const int extra = FTabsPosition.NormalRowWidth - GetLineWidth(lines, row, distance);
      // Rows are only widened here. A row that is already too wide keeps its widths, and PlaceTabs
      // cuts it.
      if (extra > 0) StretchTabWidths(lines[row], extra, GetLineWidth(lines, row, 0));
    }
    PlaceTabs(lines[row].Left, lines[row].Right, false);
  }
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

void TcxCustomTabControlViewInfo::PlaceVisibleTabsOnRows(int ARowWidth, int ADistance) {
  // Fills the rows greedily in tab order. A tab as long as the row or longer gets a row of its own
  // and ends the current group of shorter tabs; each group spanning several rows is then balanced
  // by itself.
  const int count = TabsViewInfoCount();
  FRowCount = 1;
  int used = 0;
  int groupStart = 0;
  for (int i = 0; i < count; ++i) {
    TcxTabViewInfo* tab = TabViewInfo(i);
    const int size = GetTabLongitudinalSize(i);
    if (size < ARowWidth) {
      // The used length already includes the distance after each earlier tab. With a row of 100
      // and a distance of 2, tabs of 40 and 40 use 84, so a tab of 30 would need 114 and opens a
      // new row.
      if (size + used > ARowWidth) {
        ++FRowCount;
        used = size + ADistance;
      } else {
        used += size + ADistance;
      }
      tab->SetRow(FRowCount - 1);
      continue;
    }
    // The current row already holds shorter tabs, so the long tab moves to a fresh one.
    if (used != 0) {
      ++FRowCount;
      used = 0;
    }
    // The long tab's row comes right after the group, so a difference of 1 means the group has a
    // single row and nothing to balance. If the group starts on row 0 and this tab is on row 2,
    // the group fills rows 0 and 1.
    if (groupStart < i && (FRowCount - 1) - TabViewInfo(groupStart)->Row() > 1)
      ImproveTabsLayout(groupStart, i - 1, ARowWidth, ADistance);
    // The tab is cut to the row width only if the painter's minimum width for it is smaller;
    // otherwise it keeps its size and sticks out of the row.
    if (!ActuallyRotate() && GetPainter()->GetMinTabNormalWidth(i) < ARowWidth) tab->SetNormalWidth(ARowWidth);
    tab->SetRow(FRowCount - 1);
    // No row is opened after the final tab, so the row count never includes an empty last row.
    if (i != count - 1) ++FRowCount;
    groupStart = i + 1;
  }
  if (groupStart < count - 1 && TabViewInfo(count - 1)->Row() - TabViewInfo(groupStart)->Row() >= 1)
    ImproveTabsLayout(groupStart, count - 1, ARowWidth, ADistance);
}

namespace {

// Row balancing over a group's rows. The deviation of a row is 2 to the
// power of its free room, in long double; rows with more room than that
// range holds saturate to infinity and compare equal, so balancing ends.
class RowBalancer {
 public:
  RowBalancer(const TcxCustomTabControlViewInfo* AViewInfo, int ARowWidth, int ADistance)
      : FViewInfo(AViewInfo), FRowWidth(ARowWidth), FDistance(ADistance) {}

  void Improve(TcxPCLineIndexBoundsArray& ALines) const {
    // Each successful step strictly lowers the total deviation, and there are finitely many ways
    // to split the tabs, so the loop ends.
    while (DoTotalBest(ALines)) {
    }
  }

 private:
  int LineWidth(const TcxPCLineIndexBoundsArray& ALines, int ARow) const {
    return FViewInfo->GetLineWidth(ALines, ARow, FDistance);
  }
  long double Deviation(const TcxPCLineIndexBoundsArray& ALines, int ARow) const {
    // The power makes one very empty row cost far more than several slightly empty ones. Free room
    // of 0 and 10 costs 1 + 1024 = 1025, while 5 and 5 costs only 32 + 32 = 64. An overfull row
    // would score below 1, which is why DoBest checks the width separately.
    return std::ldexp(1.0L, FRowWidth - LineWidth(ALines, ARow));
  }
  long double TotalDeviation(const TcxPCLineIndexBoundsArray& ALines) const {
    long double total = 0;
    for (int row = 0; row < static_cast<int>(ALines.size()); ++row) total += Deviation(ALines, row);
    return total;
  }
  // Moves one tab into the row from its neighbour; no row is left empty.
  static bool DoChange(TcxPCLineIndexBoundsArray& ALines, int ARow, int ADirection) {
    // A negative direction takes the last tab of the row before, a positive one the first tab of
    // the row after, so the tab order is kept. Rows 0..3 and 4..5 become 0..2 and 3..5 when the
    // second row pulls backwards.
    if (ADirection < 0) {
      if (ARow < 1 || ALines[ARow - 1].Right <= ALines[ARow - 1].Left) return false;
      --ALines[ARow - 1].Right;
      --ALines[ARow].Left;
    } else {
      if (ARow + 1 >= static_cast<int>(ALines.size()) || ALines[ARow + 1].Right <= ALines[ARow + 1].Left)
        return false;
      ++ALines[ARow].Right;
      ++ALines[ARow + 1].Left;
    }
    return true;
  }
  // Tries one move on a copy and keeps it only if the receiving row gets fuller without exceeding
  // the row width. The row that gives the tab is not judged here; callers compare the totals for
  // that.
  bool DoBest(TcxPCLineIndexBoundsArray& ALines, int ARow, int ADirection) const {
    TcxPCLineIndexBoundsArray copy = ALines;
    if (!DoChange(copy, ARow, ADirection)) return false;
    if (Deviation(copy, ARow) < Deviation(ALines, ARow) && FRowWidth >= LineWidth(copy, ARow)) {
      ALines = std::move(copy);
      return true;
    }
    return false;
  }
  // Works from the last row upwards, pulling tabs from the row above, and carries moves over from
  // row to row. This finds gains that appear only after several rows have shifted. The lines
  // passed in change only when the total falls below X.
  bool DoComplexBest(TcxPCLineIndexBoundsArray& ALines, long double X) const {
    TcxPCLineIndexBoundsArray copy = ALines;
    for (int row = static_cast<int>(copy.size()) - 1; row >= 0; --row) {
      for (;;) {
        const long double before = TotalDeviation(copy);
        TcxPCLineIndexBoundsArray trial = copy;
        // Moves that leave the total equal are accepted. The inner loop still ends, because each
        // move takes a tab from the row above and that row must keep at least one.
        if (!DoBest(trial, row, -1) || TotalDeviation(trial) > before) break;
        copy = std::move(trial);
      }
      if (TotalDeviation(copy) < X) {
        ALines = std::move(copy);
        return true;
      }
    }
    return false;
  }
  bool DoSimpleBest(TcxPCLineIndexBoundsArray& ALines, int ADirection) const {
    const long double total = TotalDeviation(ALines);
    for (int row = 0; row < static_cast<int>(ALines.size()); ++row) {
      // Each row starts from the unchanged lines, so this looks for a single move that helps by
      // itself.
      TcxPCLineIndexBoundsArray copy = ALines;
      if (DoBest(copy, row, ADirection) && TotalDeviation(copy) < total) {
        ALines = std::move(copy);
        return true;
      }
    }
    return false;
  }
  bool DoTotalBest(TcxPCLineIndexBoundsArray& ALines) const {
    // The first search that succeeds ends the step, and the next step starts again with the
    // complex one.
    return DoComplexBest(ALines, TotalDeviation(ALines)) || DoSimpleBest(ALines, +1) || DoSimpleBest(ALines, -1);
  }

  const TcxCustomTabControlViewInfo* FViewInfo;
  int FRowWidth;
  int FDistance;
};

}  // namespace

void TcxCustomTabControlViewInfo::ImproveTabsLayout(int AFirst, int ALast, int ARowWidth, int ADistance) {
  // Rotated tabs with a ragged right edge keep the greedy rows.
  if (ActuallyRotate() && GetRaggedRight()) return;
  TcxPCLineIndexBoundsArray lines;
  InitializeLineBoundsA(lines, AFirst, ALast);
  // Balancing moves tabs between rows but never empties one, so the number of rows, and with it
  // FRowCount, stays valid.
  RowBalancer(this, ARowWidth, ADistance).Improve(lines);
  const int baseRow = TabViewInfo(AFirst)->Row();
  for (int row = 0; row < static_cast<int>(lines.size()); ++row)
    for (int i = lines[row].Left; i >= 0 && i <= lines[row].Right; ++i) TabViewInfo(i)->SetRow(baseRow + row);
}

// Sets the thickness of a row across the strip. For unrotated tabs this is the common tab height;
// for rotated ones it is the width of the widest tab considered, possibly capped.
void TcxCustomTabControlViewInfo::CalculateRowHeight() {
  if (!ActuallyRotate()) {
    FRowHeight = FTabsViewInfo->TabNormalHeight();
    return;
  }
  int first = 0, last = TabsViewInfoCount() - 1;
  // With the fixed width option all tabs are measured, so scrolling a single row does not change
  // its height. Without it only the visible tabs count.
  if (!GetOptions().contains(TcxPCOption::pcoFixedTabWidthWhenRotated)) InitializeVisibleTabRange(first, last);
  int widest = -1;
  for (int i = std::max(first, 0); i <= last; ++i)
    if (widest < 0 || TabViewInfo(i)->NormalWidth() > TabViewInfo(widest)->NormalWidth()) widest = i;
  if (widest < 0) {
    FMaxTabCaptionWidth = 0;
    FRowHeight = 0;
    return;
  }
  TcxTabViewInfo* tab = TabViewInfo(widest);
  TcxCanvas* canvas = GetCanvas();
  if (canvas) {
    // The font has to be set up for this tab before its caption is measured.
    PrepareTabCanvasFont(tab, canvas);
    FMaxTabCaptionWidth = tab->CaptionWidth(canvas, false);
  } else {
    FMaxTabCaptionWidth = 0;
  }
  FRowHeight = tab->NormalWidth();
  const int maxWidth = GetProperties()->RotatedTabsMaxWidth();
  if (maxWidth > 0) {
    // The painter's minimum width wins over a smaller setting: a maximum of 50 with a minimum of
    // 60 caps at 60. A setting of 0 or less means no cap.
    const int cap = std::max(maxWidth, GetPainter()->GetMinTabNormalWidth(widest));
    if (FRowHeight > cap) FRowHeight = cap;
  }
}

// Turns the logical rows into visible rows and decides how many of them belong to the top or left
// part. All sides are first worked out as if the client area followed the last row; bottom and
// right strips are mirrored at the end.
void TcxCustomTabControlViewInfo::RearrangeRows() {
  const int count = TabsViewInfoCount();
  int first, last;
  InitializeVisibleTabRange(first, last);
  const bool rotated = ActuallyRotate();
  const bool topToBottom = GetOptions().contains(TcxPCOption::pcoTopToBottomText);
  bool reverse = false;
  switch (GetTabPosition()) {
    case TcxTabPosition::tpTop: reverse = rotated && !topToBottom; break;
    case TcxTabPosition::tpBottom: reverse = !(rotated && !topToBottom); break;
    case TcxTabPosition::tpLeft: reverse = !rotated && topToBottom; break;
    case TcxTabPosition::tpRight: reverse = !(!rotated && topToBottom); break;
  }
  for (int i = std::max(first, 0); i <= last && i < count; ++i) {
    TcxTabViewInfo* tab = TabViewInfo(i);
    tab->SetVisibleRow(reverse ? FRowCount - tab->Row() - 1 : tab->Row());
  }
  int topCount = FRowCount;
  if (IsTabVisibleIndexValid(FMainTabVisibleIndex)) {
    const int mainRow = TabViewInfo(FMainTabVisibleIndex)->VisibleRow();
    if (GetProperties()->ScrollOpposite()) {
      // Rows up to and including the main tab's row stay on the tab side, and the rows beyond it
      // go to the opposite side.
      topCount = mainRow + 1;
    } else if (GetPainter()->PainterClass()->IsMainTabBoundWithClient) {
      for (int i = std::max(first, 0); i <= last && i < count; ++i) {
        TcxTabViewInfo* tab = TabViewInfo(i);
        // Rotates the rows cyclically so that the main tab's row becomes the last one, keeping the
        // order of the others. With 3 rows and main row 0, rows 0, 1 and 2 become 2, 0 and 1.
        tab->SetVisibleRow(FRowCount > 0 ? (tab->VisibleRow() + FRowCount - mainRow - 1) % FRowCount : 0);
      }
    }
  }
  FTopOrLeftPartRowCount = topCount;
  if (GetTabPosition() == TcxTabPosition::tpBottom || GetTabPosition() == TcxTabPosition::tpRight) {
    for (int i = std::max(first, 0); i <= last && i < count; ++i) {
      TcxTabViewInfo* tab = TabViewInfo(i);
      // Mirroring puts the main row next to the client area on these sides too. The part count
      // must be mirrored with it: with 4 rows, scroll opposite and main row 1, the main tab lands
      // on row 2 and the first part holds 2 rows.
      tab->SetVisibleRow(FRowCount - tab->VisibleRow() - 1);
    }
    FTopOrLeftPartRowCount = FRowCount - FTopOrLeftPartRowCount;
  }
  CalculateRowPositions();
}

void TcxCustomTabControlViewInfo::CalculateRowPositions() {
  const TcxTabPosition position = GetTabPosition();
  const int D = GetRowsDistance();
  const int H = FRowHeight;
  const int start = layoutRectAcrossStart(FTabsPosition.NormalTabsRect, position);
  const int end = layoutRectAcrossEnd(FTabsPosition.NormalTabsRect, position);
  int first, last;
  InitializeVisibleTabRange(first, last);
  for (int i = std::max(first, 0); i <= last && i < TabsViewInfoCount(); ++i) {
    TcxTabViewInfo* tab = TabViewInfo(i);
    const int v = tab->VisibleRow();
    TPoint p = tab->NormalPosition();
    // Rows of the first part are counted from the start edge, the others back from the end edge.
    // With height 20, distance 2, end 200 and 3 rows of which 1 is in the first part, row 1 starts
    // at 200 - 40 - 2 = 158 and row 2 at 180.
    layoutAcross(p, position) = v < FTopOrLeftPartRowCount
                                    ? start + v * (H + D)
                                    : end - (FRowCount - v) * H - (FRowCount - v - 1) * D;
    tab->SetNormalPosition(p);
  }
  const TRect& ext = FTabsPosition.ExtendedTabsRect;
  const int extStart = layoutRectAcrossStart(ext, position);
  const int extEnd = layoutRectAcrossEnd(ext, position);
  int topStart = extStart;
  // The far edge of the part's last row, without the distance after it, plus the painter's border
  // offset. It is limited so that it does not pass the extended rectangle; the start of the other
  // part is found in mirror image.
  int topEnd = std::min(extEnd, (H + D) * FTopOrLeftPartRowCount + start +
                                    FTabsPosition.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset - D);
  int bottomEnd = extEnd;
  int bottomStart = std::max(extStart, end + D + FTabsPosition.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset -
                                           (FRowCount - FTopOrLeftPartRowCount) * (H + D));
  // Only when both parts hold rows must their rectangles keep the minimum distance. The part on
  // the strip's own side keeps its size and the opposite one gives way, though not past the edge
  // of the extended rectangle.
  if (FTopOrLeftPartRowCount != 0 && FTopOrLeftPartRowCount != FRowCount) {
    const int minDistance = FTabsPosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects;
    if (position == TcxTabPosition::tpTop || position == TcxTabPosition::tpLeft)
      bottomStart = std::max(bottomStart, std::min(topEnd + minDistance, extEnd));
    else
      topEnd = std::min(topEnd, std::max(bottomStart - minDistance, extStart));
  }
  if (layoutIsHorizontal(position)) {
    FExtendedTopOrLeftTabsRect.top = topStart;
    FExtendedTopOrLeftTabsRect.bottom = topEnd;
    FExtendedBottomOrRightTabsRect.top = bottomStart;
    FExtendedBottomOrRightTabsRect.bottom = bottomEnd;
  } else {
    FExtendedTopOrLeftTabsRect.left = topStart;
    FExtendedTopOrLeftTabsRect.right = topEnd;
    FExtendedBottomOrRightTabsRect.left = bottomStart;
    FExtendedBottomOrRightTabsRect.right = bottomEnd;
  }
}

// ---------------------------------------------------------------------------
// Line bounds
// ---------------------------------------------------------------------------

void TcxCustomTabControlViewInfo::InitializeVisibleTabRange(int& AFirst, int& ALast) const {
  const int count = TabsViewInfoCount();
  if (count == 0) {
    // The range 0 to -1 makes loops of the form i <= last run zero times, so callers need no check
    // of their own for an empty control.
    AFirst = 0;
    ALast = -1;
  } else if (GetMultiLine()) {
    AFirst = 0;
    ALast = count - 1;
  } else {
    // In a single-line control the range is the scrolled part, so it depends on the latest
    // PlaceTabs call.
    AFirst = std::max(FFirstTabVisibleIndex, 0);
    ALast = std::min(FLastTabVisibleIndex, count - 1);
  }
}

// Collects the first and last tab of each logical row, numbered from the row of AFirst. Rows must
// not decrease from AFirst to ALast, since the array is sized from the rows of those two tabs.
void TcxCustomTabControlViewInfo::InitializeLineBoundsA(TcxPCLineIndexBoundsArray& ALines, int AFirst,
                                                        int ALast) const {
  ALines.clear();
  if (AFirst < 0 || ALast < AFirst) return;
  const int firstRow = TabViewInfo(AFirst)->Row();
  ALines.resize(TabViewInfo(ALast)->Row() - firstRow + 1);
  for (int i = AFirst; i <= ALast; ++i) {
    TcxPCIndexInterval& line = ALines[TabViewInfo(i)->Row() - firstRow];
    if (line.Left < 0) line.Left = i;
    line.Right = i;
  }
}

// Unlike InitializeLineBoundsA, this goes by visible rows and covers all of FRowCount. Rows
// without a tab keep the default interval, and tabs with a row outside the range are skipped.
void TcxCustomTabControlViewInfo::InitializeLineBoundsArray(TcxPCLineIndexBoundsArray& ALines) const {
  ALines.assign(std::max(FRowCount, 0), TcxPCIndexInterval{});
  int first, last;
  InitializeVisibleTabRange(first, last);
  for (int i = first; i <= last; ++i) {
    const int row = TabViewInfo(i)->VisibleRow();
    if (row < 0 || row >= FRowCount) continue;
    if (ALines[row].Left < 0) ALines[row].Left = i;
    ALines[row].Right = i;
  }
}

int TcxCustomTabControlViewInfo::GetLineWidth(const TcxPCLineIndexBoundsArray& ALines, int ARow,
                                              int ADistance) const {
  const TcxPCIndexInterval& line = ALines[ARow];
  if (line.Left < 0 || line.Right < line.Left) return 0;
  int width = 0;
  for (int i = line.Left; i <= line.Right; ++i) width += GetTabLongitudinalSize(i);
  // Distances lie only between tabs, so n tabs have n - 1 of them: three tabs of 40 with a
  // distance of 2 give 124. A single tab adds none.
  return width + ADistance * (line.Right - line.Left);
}

// Returns the control size along the strip at which all tabs just fit on one row. It is not a pure
// query: it recalculates the normal sizes and overwrites the navigator buttons, FTabsPosition and
// FIsLastTabFullyVisible.
int TcxCustomTabControlViewInfo::GetOptimalSize() {
  const int count = TabsViewInfoCount();
  if (count == 0 || !GetPainter()) return 0;
  FTabsViewInfo->CalculateNormalSizes();
  UpdateNavigatorButtons(true);
  UpdateTabPosition(true);
  const int distance = GetTabsDistance();
  int total = 0;
  for (int i = 0; i < count; ++i) total += GetTabLongitudinalSize(i);
  total += distance * (count - 1);
  FIsLastTabFullyVisible = total <= FTabsPosition.NormalRowWidth;
  const int hostSize = layoutIsHorizontal(GetTabPosition()) ? GetWidth() : GetHeight();
  // Whatever the row lacks or has to spare is added to the present size. A control of 300 with a
  // row of 280 and tabs needing 350 gives 370.
  return hostSize + (total - FTabsPosition.NormalRowWidth);
}

TRect TcxCustomTabControlViewInfo::GetTabExtendedTabsRect(const TcxTabViewInfo* ATab) const {
  return ATab->VisibleRow() < FTopOrLeftPartRowCount ? FExtendedTopOrLeftTabsRect : FExtendedBottomOrRightTabsRect;
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

void TcxCustomTabControlViewInfo::CorrectFirstTabVisibleIndex(int AIndex) {
  // A tab before the visible range simply becomes the first one. One past the end is brought in
  // with as many earlier tabs before it as fit, and a fully visible tab changes nothing.
  if (AIndex < FFirstTabVisibleIndex) {
    FFirstTabVisibleIndex = AIndex;
    return;
  }
  if (!(AIndex > FLastTabVisibleIndex || (AIndex == FLastTabVisibleIndex && !FIsLastTabFullyVisible))) return;
  UpdateTabPosition(true);
  FFirstTabVisibleIndex = AIndex;
  if (IsTooSmallControlSize()) return;
  const int distance = GetTabsDistance();
  int width = GetTabLongitudinalSize(AIndex);
  // Walks back from the wanted tab, adding earlier ones while there is room. With tabs of 40, no
  // distance, a row of 100 and index 5, the width grows to 80 and then 120, so index 3 is given
  // back and the row starts at 4.
  while (FFirstTabVisibleIndex > 0 && width + distance < FTabsPosition.NormalRowWidth) {
    --FFirstTabVisibleIndex;
    width += distance + GetTabLongitudinalSize(FFirstTabVisibleIndex);
  }
  // The tab added last did not fit: it stays scrolled away, and the search ends.
  if (width > FTabsPosition.NormalRowWidth && FFirstTabVisibleIndex < AIndex) ++FFirstTabVisibleIndex;
}

void TcxCustomTabControlViewInfo::MakeTabVisible(int AIndex) {
  if (GetMultiLine() || !IsTabVisibleIndexValid(AIndex)) return;
  const bool fullyVisible = AIndex >= FFirstTabVisibleIndex &&
                            (AIndex < FLastTabVisibleIndex || (AIndex == FLastTabVisibleIndex && FIsLastTabFullyVisible));
  if (fullyVisible) return;
  const int first = FFirstTabVisibleIndex;
  CorrectFirstTabVisibleIndex(AIndex);
  // Only the first index has been changed so far. The tabs must be placed again for it to take
  // effect, and that is skipped when the index stayed the same.
  if (first != FFirstTabVisibleIndex) {
    CalculateTabsPositions();
    FIControl->RequestLayout();
  }
}

// Only moves the first visible index by one; no tab is placed here. The result tells the caller
// whether the index changed.
bool TcxCustomTabControlViewInfo::ArrowButtonClick(TcxPCNavigatorButton AButton) {
  TcxPCNavigatorButtonViewInfo* info = GetNavigatorButtonInfoByType(AButton);
  if ((info && info->GetState() == TcxPCNavigatorButtonState::nbsDisabled) || !CanPressButton(AButton)) return false;
  int delta = AButton == TcxPCNavigatorButton::nbBottomRight ? 1 : -1;
  // Under special alignment the tabs run from the far end, so the same arrow has to move the index
  // the other way.
  if (IsSpecialAlignment()) delta = -delta;
  // The inner maximum keeps the upper bound from falling below 0 when there are no tabs, as
  // std::clamp requires.
  const int next = std::clamp(FFirstTabVisibleIndex + delta, 0, std::max(TabsViewInfoCount() - 1, 0));
  if (next == FFirstTabVisibleIndex) return false;
  FFirstTabVisibleIndex = next;
  return true;
}

bool TcxCustomTabControlViewInfo::CanMouseWheel(const TPoint& P) const {
  if (GetMultiLine() || !IsTabVisibleIndexValid(FFirstTabVisibleIndex)) return false;
  const TRect r = TabViewInfo(FFirstTabVisibleIndex)->FullRect();
  // Only the coordinate across the strip is tested, against the first visible tab. The wheel thus
  // works along the whole length of the row, including the empty room after the last tab.
  return layoutIsHorizontal(GetTabPosition()) ? P.y >= r.top && P.y < r.bottom : P.x >= r.left && P.x < r.right;
}

}  // namespace lists
