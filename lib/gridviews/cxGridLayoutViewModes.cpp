/*
 * Places a layout view's cards for each view mode, builds the separators between them and moves
 * the focus among cards and the values in them. The view's mode picks three factories: a
 * calculator that lays the cards out, a separators info that reads the finished card bounds, and a
 * controller helper that turns arrow keys and scrolling into record moves. The calculators let
 * their base class place the cards in bands first and then shift them by the spare room, so
 * centring depends on positions already set. The controller walks the layout tree, either the
 * focused card's own or the template's, to find the next value to focus.
 */
#include "lib/gridviews/cxGridLayoutViewModes.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"

#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"

#include <algorithm>
#include <vector>

#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/win/constants.h"

namespace gridviews {

using Mode = TcxGridLayoutViewViewMode;

namespace {

// The cast is unchecked, so the helpers built on it take records of a TcxGridLayoutView alone.
TcxGridLayoutView* modesView(TcxGridCustomLayoutRecordsViewInfo* ARecords) {
  return static_cast<TcxGridLayoutView*>(ARecords->LayoutView());
}

// Centring spreads spare room; a band or row that does not fit has none to
// spread, and moving its cards back past the content's edge would hide them.
int modesShare(int ASpare, int AParts) { return AParts > 0 ? std::max(0, ASpare / (2 * AParts)) : 0; }

// The shift is added to the position the card already has, so a horizontal and a vertical centring
// pass add up and may run in either order.
void modesMove(TcxGridCustomLayoutRecordViewInfo* AItem, int DX, int DY) {
  const TPoint p = AItem->CalculationPosition();
  AItem->SetCalculationPosition(TPoint{p.x + DX, p.y + DY});
}

int modesMaxColumnCount(TcxGridCustomLayoutRecordsViewInfo* ARecords) {
  return modesView(ARecords)->OptionsView()->MaxColumnCount();
}

int modesMaxRowCount(TcxGridCustomLayoutRecordsViewInfo* ARecords) {
  return modesView(ARecords)->OptionsView()->MaxRowCount();
}

bool modesShowOnlyEntireRecords(TcxGridCustomLayoutRecordsViewInfo* ARecords) {
  return modesView(ARecords)->OptionsView()->ShowOnlyEntireRecords();
}

bool modesCanCenter(TcxGridCustomLayoutRecordsViewInfo* ARecords) {
  return static_cast<TcxGridLayoutViewRecordsViewInfo*>(ARecords)->CanCenterRecords();
}

// Content bounds: with centring on, the side the cards grow toward keeps an indent too.
void modesAdjustForCentring(TcxGridCustomLayoutRecordsViewInfo* ARecords, TRect& ABounds, bool AColumnWise) {
  // Asks the option itself and not CanCenterRecords, so the indent is also kept while a height is
  // being calculated or before a card is visible. With an indent of 10, a column-wise right edge
  // of 400 becomes 390.
  if (!modesView(ARecords)->OptionsView()->CenterRecords()) return;
  const int indent = ARecords->GetRecordIndent();
  if (AColumnWise)
    ABounds.right -= indent;
  else
    ABounds.bottom -= indent;
}

}  // namespace

// ---- records view info, view info, view -----------------------------------------------------------------

bool TcxGridLayoutViewRecordsViewInfo::CanCenterRecords() {
  // Four conditions must hold together: cards are laid out from the top record down, at least one
  // is visible, the option is on, and the pass is not a height calculation, where spreading cards
  // into spare room would distort the measured result.
  auto* info = static_cast<TcxGridLayoutViewViewInfo*>(GridViewInfo());
  return info->CalculateDown() && VisibleCount() > 0 && modesView(this)->OptionsView()->CenterRecords() &&
         !info->IsHeightCalculating();
}

TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass TcxGridLayoutViewRecordsViewInfo::GetCalculatorClass() {
  return cxGridLayoutViewCalculatorClass(modesView(this)->OptionsView()->ViewMode());
}

int TcxGridLayoutViewViewInfo::CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) {
  // The destructor clears the flag on each way out, an exception included; left set, it would keep
  // CanCenterRecords refusing in later layouts.
  struct Flag {
    bool& Ref;
    ~Flag() { Ref = false; }
  } flag{FIsHeightCalculating};
  // Has to be set before the base call, because the layout made inside it asks CanCenterRecords.
  FIsHeightCalculating = true;
  return TcxGridCustomLayoutViewViewInfo::CalculateHeight(AMaxSize, AFullyVisible);
}

grid::TcxGridSiteClass TcxGridLayoutViewViewInfo::GetSiteClass() {
  // The lambda captures nothing, so it converts to the plain function pointer a site class is; the
  // site it makes is bound to the view info passed in.
  return [](grid::TcxCustomGridViewInfo* AViewInfo) -> grid::TcxGridSite* {
    return rtl::Create<TcxGridLayoutViewSite>(AViewInfo);
  };
}

void TcxGridLayoutViewSite::UpdateSize() {
  grid::TcxGridSite::UpdateSize();
  // The cast yields null for a missing or different view, and a view being destroyed is left
  // alone, since its template layout will not be used again.
  auto* view = dynamic_cast<TcxGridLayoutView*>(GridView());
  if (view && !view->IsDestroying()) view->UpdateSizeDefaultViewInfo();
}

void TcxGridLayoutViewSite::EraseBackground(core::TcxCanvas* ACanvas, const TRect& ARect) {
  grid::TcxCustomGridViewInfo* info = ViewInfo();
  // Only where the view's painter paints next: a parked, locked or loading
  // view, or one being laid out, paints nothing over the ground.
  if (!info || IsParked() || GetLocked() || info->IsCalculating() || IsLoading()) {
    grid::TcxGridSite::EraseBackground(ACanvas, ARect);
    return;
  }
  // When the view's bounds enclose the whole rectangle there is nothing to erase, as the painter
  // covers it all. Erasing it first would show as flicker.
  const TRect covered = info->Bounds;
  if (covered.left <= ARect.left && covered.top <= ARect.top && covered.right >= ARect.right &&
      covered.bottom >= ARect.bottom)
    return;
  // Excludes the view's bounds from the clip so that the base fills just the margin. With bounds
  // 0..400 wide and a rectangle 0..420 wide, the strip from 400 to 420 is painted. The saved clip
  // must come back before the painter draws, which the Restore guard ensures even on an exception.
  ACanvas->SaveClipRegion();
  struct Restore {
    core::TcxCanvas* Canvas;
    ~Restore() { Canvas->RestoreClipRegion(); }
  } restore{ACanvas};
  ACanvas->ExcludeClipRect(covered);
  grid::TcxGridSite::EraseBackground(ACanvas, ARect);
}

// A template that stretches to the card was laid out for the old size; one
// that keeps its own size is still right.
void TcxGridLayoutView::UpdateSizeDefaultViewInfo() {
  // With no template layout calculated yet there is nothing to invalidate. Otherwise stretching in
  // either direction is enough to clear the flag.
  if (!IsDefaultViewInfoCalculated()) return;
  if (OptionsView()->NeedStretchRecordHeight() || OptionsView()->NeedStretchRecordWidth())
    SetIsDefaultViewInfoCalculated(false);
}

TcxGridCustomLayoutViewSeparatorsViewInfo* TcxGridLayoutViewViewInfo::CreateSeparatorsViewInfo() {
  return cxGridLayoutViewCreateSeparators(static_cast<TcxGridLayoutView*>(LayoutView())->OptionsView()->ViewMode(),
                                          this);
}

bool TcxGridLayoutView::IsRecordPixelScrolling() {
  // Both the base and the mode must agree: the mode can take pixel scrolling away but cannot grant
  // it.
  return TcxGridCustomLayoutView::IsRecordPixelScrolling() &&
         cxGridLayoutViewModeAllowsPixelScrolling(OptionsView()->ViewMode());
}

namespace {
// The carousel's ring is drawn back to front; the other modes draw as the base does.
class ModesLayoutViewPainter : public TcxGridCustomLayoutViewPainter {
  RTL_CLASS(ModesLayoutViewPainter, TcxGridCustomLayoutViewPainter)

 public:
  using TcxGridCustomLayoutViewPainter::TcxGridCustomLayoutViewPainter;

 protected:
  void DrawRecords() override {
    // The type of the records view info decides, not the view mode option, so the painter follows
    // what was really laid out.
    if (auto* ring = dynamic_cast<TcxGridLayoutViewCarouselModeRecordsViewInfo*>(LayoutViewInfo()->RecordsViewInfo()))
      ring->PaintRing(Canvas());
    else
      TcxGridCustomLayoutViewPainter::DrawRecords();
  }
};
}  // namespace

grid::TcxGridPainterClass TcxGridLayoutView::GetPainterClass() { return &grid::MakeGridPainter<ModesLayoutViewPainter>; }

int TcxGridLayoutViewViewInfo::GetFirstRecordIndex() {
  // A first record assigned explicitly wins over the carousel's. From the carousel, -1 means it
  // has none to offer, and the base then decides.
  if (!IsFirstRecordIndexAssigned())
    if (const int first = cxGridLayoutViewCarouselFirstRecordIndex(static_cast<TcxGridLayoutView*>(LayoutView()));
        first != -1)
      return first;
  return TcxGridCustomLayoutViewViewInfo::GetFirstRecordIndex();
}

void TcxGridLayoutView::DoTopRecordIndexChanged() {
  // The base reacts first and the carousel is told afterwards; with another mode's helper the cast
  // gives null and nothing more happens.
  TcxGridCustomLayoutView::DoTopRecordIndexChanged();
  if (auto* carousel = dynamic_cast<TcxGridLayoutViewControllerCarouselHelper*>(Controller()->Helper()))
    carousel->TopRecordIndexChanged();
}

bool cxGridLayoutViewModeAllowsPixelScrolling(TcxGridLayoutViewViewMode AMode) {
  // These two modes lay cards along a single line, so a scroll offset in pixels moves them all
  // along one axis; the other modes scroll by whole records.
  return AMode == Mode::lvvmSingleRow || AMode == Mode::lvvmSingleColumn;
}

// ---- column-wise ----------------------------------------------------------------------------------------

TcxGridLayoutViewRecordsViewInfo* TcxGridLayoutViewInfoHorizontalCalculator::LayoutRecordsViewInfo() const {
  return static_cast<TcxGridLayoutViewRecordsViewInfo*>(RecordsViewInfo());
}

void TcxGridLayoutViewInfoHorizontalCalculator::AdjustContentBounds(TRect& ABounds) {
  // The base sets its own margins first; the centring indent is then taken off the right side,
  // toward which columns grow.
  TcxGridCustomLayoutViewInfoHorizontalCalculator::AdjustContentBounds(ABounds);
  modesAdjustForCentring(RecordsViewInfo(), ABounds, true);
}

bool TcxGridLayoutViewInfoHorizontalCalculator::CanCenterHorizontally() { return modesCanCenter(RecordsViewInfo()); }
bool TcxGridLayoutViewInfoHorizontalCalculator::CanCenterVertically() { return modesCanCenter(RecordsViewInfo()); }

int TcxGridLayoutViewInfoHorizontalCalculator::GetMaxColumnCount() { return modesMaxColumnCount(RecordsViewInfo()); }
int TcxGridLayoutViewInfoHorizontalCalculator::GetMaxRowCount() { return modesMaxRowCount(RecordsViewInfo()); }

void TcxGridLayoutViewInfoHorizontalCalculator::DoCalculate(const TRect& ABounds) {
  // The base must place the cards first, because both centring passes move them from where they
  // stand and read their sizes.
  TcxGridCustomLayoutViewInfoHorizontalCalculator::DoCalculate(ABounds);
  if (CanCenterHorizontally()) CenterHorizontally();
  if (CanCenterVertically()) CenterVertically();
}

// Spreads the spare width evenly around whole bands: each band gets a share d on both of its
// sides. With a content width of 1000, three bands of 300 and a spacing of 10, the sum is 920, the
// spare 80 and d = 80 / 6 = 13, so the bands move by 13, 39 and 65.
void TcxGridLayoutViewInfoHorizontalCalculator::CenterHorizontally() {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  TcxGridCustomLayoutViewBands* bands = records->Bands();
  const int n = bands->GetVisibleCount();
  if (n == 0) return;
  int sum = (n - 1) * records->RecordSpaceHorz();
  for (int c = 0; c < n; ++c) sum += records->GetMaxRecordWidth(c);
  const TRect content = records->ContentBounds();
  const int d = modesShare(content.right - content.left - sum, n);
  for (int c = 0; c < n; ++c) {
    TcxGridCustomLayoutViewBand* band = bands->Items(c);
    const int maxWidth = records->GetMaxRecordWidth(c);
    for (int r = 0; r < band->Count(); ++r)
      if (band->IsItemVisible(r)) {
        TcxGridCustomLayoutRecordViewInfo* item = band->Items(r);
        // The second term centres a card narrower than its band: a card of 280 in a band of 300
        // moves 10 further right.
        modesMove(item, d * (2 * c + 1) + (maxWidth - item->RecordWidth()) / 2, 0);
      }
  }
}

// Centres each band on its own, as bands may hold different numbers of cards. With a content
// height of 500, cards of 200 and 150 and a spacing of 10, the sum is 360, the spare 140 and d =
// 140 / 4 = 35, so the cards move down by 35 and 105, which leaves 35 free at the top and at the
// bottom.
void TcxGridLayoutViewInfoHorizontalCalculator::CenterVertically() {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  TcxGridCustomLayoutViewBands* bands = records->Bands();
  const TRect content = records->ContentBounds();
  for (int c = 0; c < bands->GetVisibleCount(); ++c) {
    TcxGridCustomLayoutViewBand* band = bands->Items(c);
    const int k = band->GetVisibleCount();
    if (k == 0) continue;
    int sum = (k - 1) * records->RecordSpaceVert();
    for (int r = 0; r < band->Count(); ++r)
      if (band->IsItemVisible(r)) sum += band->Items(r)->RecordHeight();
    const int d = modesShare(content.bottom - content.top - sum, k);
    for (int r = 0; r < band->Count(); ++r)
      if (band->IsItemVisible(r)) modesMove(band->Items(r), 0, d * (2 * r + 1));
  }
}

bool TcxGridLayoutViewInfoSingleRowCalculator::CanCenterHorizontally() {
  // Along the row, centring also needs ShowOnlyEntireRecords. With that off the cards keep the
  // horizontal places the base gave them, and just the vertical centring remains.
  return TcxGridLayoutViewInfoHorizontalCalculator::CanCenterHorizontally() &&
         modesShowOnlyEntireRecords(RecordsViewInfo());
}

bool TcxGridLayoutViewInfoMultiColumnCalculator::CanCenterHorizontally() {
  // Same condition as for a single row: the bands follow one another horizontally, so a band cut
  // at the edge is allowed when ShowOnlyEntireRecords is off and must not be shifted.
  return TcxGridLayoutViewInfoHorizontalCalculator::CanCenterHorizontally() &&
         modesShowOnlyEntireRecords(RecordsViewInfo());
}

// ---- row-wise -------------------------------------------------------------------------------------------

TcxGridLayoutViewRecordsViewInfo* TcxGridLayoutViewInfoVerticalCalculator::LayoutRecordsViewInfo() const {
  return static_cast<TcxGridLayoutViewRecordsViewInfo*>(RecordsViewInfo());
}

void TcxGridLayoutViewInfoVerticalCalculator::AdjustContentBounds(TRect& ABounds) {
  // Mirrors the column-wise version, with the indent taken off the bottom, toward which rows grow.
  TcxGridCustomLayoutViewInfoVerticalCalculator::AdjustContentBounds(ABounds);
  modesAdjustForCentring(RecordsViewInfo(), ABounds, false);
}

bool TcxGridLayoutViewInfoVerticalCalculator::CanCenterHorizontally() { return modesCanCenter(RecordsViewInfo()); }
bool TcxGridLayoutViewInfoVerticalCalculator::CanCenterVertically() { return modesCanCenter(RecordsViewInfo()); }

int TcxGridLayoutViewInfoVerticalCalculator::GetMaxColumnCount() { return modesMaxColumnCount(RecordsViewInfo()); }
int TcxGridLayoutViewInfoVerticalCalculator::GetMaxRowCount() { return modesMaxRowCount(RecordsViewInfo()); }

void TcxGridLayoutViewInfoVerticalCalculator::DoCalculate(const TRect& ABounds) {
  // As in the column-wise calculator, the base's placement has to precede the centring moves.
  TcxGridCustomLayoutViewInfoVerticalCalculator::DoCalculate(ABounds);
  if (CanCenterHorizontally()) CenterHorizontally();
  if (CanCenterVertically()) CenterVertically();
}

namespace {
// Bands can be of unequal length, so the longest one gives the number of rows: bands showing 3, 3
// and 2 cards make 3 rows. Without visible bands the result is 0, and both centring passes then do
// nothing.
int modesRowCount(TcxGridCustomLayoutViewBands* ABands) {
  int result = 0;
  for (int c = 0; c < ABands->GetVisibleCount(); ++c) result = std::max(result, ABands->Items(c)->GetVisibleCount());
  return result;
}
}  // namespace

// Here each row is centred by itself from the real widths of its cards, so a shorter last row gets
// a larger share. With a content width of 600, two cards of 200 and a spacing of 20, the sum is
// 420, the spare 180 and d = 180 / 4 = 45, so the cards move by 45 and 135.
void TcxGridLayoutViewInfoVerticalCalculator::CenterHorizontally() {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  TcxGridCustomLayoutViewBands* bands = records->Bands();
  const TRect content = records->ContentBounds();
  const int rows = modesRowCount(bands);
  const int n = bands->GetVisibleCount();
  for (int r = 0; r < rows; ++r) {
    int sum = 0, j = 0;
    for (int c = 0; c < n; ++c)
      if (bands->Items(c)->IsItemVisible(r)) {
        // Spacing is added before each card but the first, so it counts gaps and not cards.
        if (sum != 0) sum += records->RecordSpaceHorz();
        sum += bands->Items(c)->Items(r)->RecordWidth();
        ++j;
      }
    if (j == 0) continue;
    const int d = modesShare(content.right - content.left - sum, j);
    for (int c = 0; c < n; ++c)
      if (bands->Items(c)->IsItemVisible(r)) modesMove(bands->Items(c)->Items(r), d * (2 * c + 1), 0);
  }
}

// Spreads the spare height around whole rows, each as tall as its tallest card. Unlike the width
// pass, one share serves all rows, which keeps the cards of a row level with each other.
void TcxGridLayoutViewInfoVerticalCalculator::CenterVertically() {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  TcxGridCustomLayoutViewBands* bands = records->Bands();
  const TRect content = records->ContentBounds();
  const int m = modesRowCount(bands);
  if (m == 0) return;
  int sum = (m - 1) * records->RecordSpaceVert();
  for (int r = 0; r < m; ++r) sum += records->GetMaxRecordHeight(r);
  const int d = modesShare(content.bottom - content.top - sum, m);
  for (int r = 0; r < m; ++r) {
    const int rowHeight = records->GetMaxRecordHeight(r);
    for (int c = 0; c < bands->GetVisibleCount(); ++c)
      if (bands->Items(c)->IsItemVisible(r)) {
        TcxGridCustomLayoutRecordViewInfo* item = bands->Items(c)->Items(r);
        // A card shorter than its row is also centred within it: 80 in a row of 100 moves down 10
        // more than the row's own shift.
        modesMove(item, 0, d * (2 * r + 1) + (rowHeight - item->RecordHeight()) / 2);
      }
  }
}

bool TcxGridLayoutViewInfoSingleColumnCalculator::CanCenterVertically() {
  // The column runs downward, so vertical centring is the one that also depends on
  // ShowOnlyEntireRecords; horizontal centring keeps the common rule.
  return TcxGridLayoutViewInfoVerticalCalculator::CanCenterVertically() &&
         modesShowOnlyEntireRecords(RecordsViewInfo());
}

bool TcxGridLayoutViewInfoMultiRowCalculator::CanCenterVertically() {
  return TcxGridLayoutViewInfoVerticalCalculator::CanCenterVertically() &&
         modesShowOnlyEntireRecords(RecordsViewInfo());
}

namespace {
template <class T>
TcxGridCustomLayoutRecordsViewInfoBasedCalculator* modesMakeCalculator(TcxGridCustomLayoutRecordsViewInfo* A) {
  // Instantiated once for each calculator type, so its address can serve as that type's class
  // value.
  return rtl::Create<T>(A);
}
}  // namespace

TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass cxGridLayoutViewCalculatorClass(
    TcxGridLayoutViewViewMode AMode) {
  switch (AMode) {
    case Mode::lvvmSingleRow: return &modesMakeCalculator<TcxGridLayoutViewInfoSingleRowCalculator>;
    case Mode::lvvmMultiRow: return &modesMakeCalculator<TcxGridLayoutViewInfoMultiRowCalculator>;
    case Mode::lvvmSingleColumn: return &modesMakeCalculator<TcxGridLayoutViewInfoSingleColumnCalculator>;
    case Mode::lvvmMultiColumn: return &modesMakeCalculator<TcxGridLayoutViewInfoMultiColumnCalculator>;
    case Mode::lvvmCarousel:  // its own records view info places the cards
    case Mode::lvvmSingleRecord:
    default: return &modesMakeCalculator<TcxGridLayoutViewInfoSingleRecordCalculator>;
  }
}

// ---- separators -----------------------------------------------------------------------------------------

TRect TcxGridLayoutViewSeparatorsViewInfo::CardBounds(int ABand, int ASlot) const {
  // Neither index is checked, so callers must first make sure the slot holds a card.
  return Bands()->Items(ABand)->Items(ASlot)->Bounds;
}

int TcxGridLayoutViewSeparatorsViewInfo::CalculateMinLeft(int ABand) {
  TcxGridCustomLayoutViewBand* band = Bands()->Items(ABand);
  // Starts from the far edge so that any card lowers it; a missing or empty band therefore yields
  // the records' right bound.
  int result = Records()->Bounds().right;
  if (!band) return result;
  const int k = band->GetVisibleCount();
  for (int r = 0; r < k; ++r)
    if (band->Items(r)) result = std::min(result, CardBounds(ABand, r).left);
  return result;
}

int TcxGridLayoutViewSeparatorsViewInfo::CalculateMaxRight(int ABand) {
  TcxGridCustomLayoutViewBands* bands = Bands();
  int result = Records()->Bounds().left;
  // For the last visible band the answer is the right edge of the whole layout: the last visible
  // card of each band is compared, so a wider earlier band can win. Other bands answer from their
  // own cards alone.
  if (ABand == bands->GetVisibleCount() - 1) {
    for (int c = 0; c < bands->GetVisibleCount(); ++c) {
      const int last = bands->Items(c)->GetLastVisible();
      if (last >= 0) result = std::max(result, CardBounds(c, last).right);
    }
    return result;
  }
  TcxGridCustomLayoutViewBand* band = bands->Items(ABand);
  if (!band) return result;
  const int k = band->GetVisibleCount();
  for (int r = 0; r < k; ++r)
    if (band->Items(r)) result = std::max(result, CardBounds(ABand, r).right);
  return result;
}

int TcxGridLayoutViewSeparatorsViewInfo::CalculateMinTop(int ARow) {
  TcxGridCustomLayoutViewBands* bands = Bands();
  // Bands that do not reach this row are skipped, and a row with no card at all yields the
  // records' bottom bound.
  int result = Records()->Bounds().bottom;
  for (int c = 0; c < bands->GetVisibleCount(); ++c)
    if (bands->Items(c)->IsItemVisible(ARow)) result = std::min(result, CardBounds(c, ARow).top);
  return result;
}

int TcxGridLayoutViewSeparatorsViewInfo::CalculateMaxBottom(int ARow) {
  TcxGridCustomLayoutViewBands* bands = Bands();
  int result = Records()->Bounds().top;
  for (int c = 0; c < bands->GetVisibleCount(); ++c)
    if (bands->Items(c)->IsItemVisible(ARow)) result = std::max(result, CardBounds(c, ARow).bottom);
  return result;
}

void TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo::DoCalculate() {
  TcxGridCustomLayoutViewBands* bands = Bands();
  const int w = GetWidth();
  // Half the top margin serves as the overhang at both ends. With cards from 20 to 300, t is 10
  // and b is 310, so the line stretches 10 beyond the cards above and below.
  const int t = CalculateMinTop(0) / 2;
  const int b = CalculateMaxBottom(bands->Items(0)->GetLastVisible()) + t;
  for (int a = 1; a < bands->GetVisibleCount(); ++a) {
    // Centres the line in the gap between neighbouring bands. For edges at 200 and 220 and a width
    // of 2, left = (200 + 220 - 2) / 2 = 209, and the line covers 209 to 211.
    const int left = (CalculateMaxRight(a - 1) + CalculateMinLeft(a) - w) / 2;
    Add(TRect{left, t, left + w, b});
  }
}

void TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo::DoCalculate() {
  TcxGridCustomLayoutViewBands* bands = Bands();
  const int w = GetWidth();
  // The same overhang as in a single row, turned sideways: half the left margin is left before the
  // cards and added after the rightmost one.
  const int l = CalculateMinLeft(0) / 2;
  const int r = CalculateMaxRight(bands->GetVisibleCount() - 1) + l;
  for (int a = 1; a < bands->Items(0)->GetVisibleCount(); ++a) {
    const int top = (CalculateMaxBottom(a - 1) + CalculateMinTop(a) - w) / 2;
    Add(TRect{l, top, r, top + w});
  }
}

void TcxGridLayoutViewMultiColumnRecordSeparatorsViewInfo::DoCalculate() {
  // The inherited pass adds the full-height lines between bands; the loop below adds the short
  // lines between the cards inside each band.
  TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo::DoCalculate();
  TcxGridCustomLayoutViewBands* bands = Bands();
  const int w = GetWidth();
  const int n = bands->GetVisibleCount();
  for (int c = 0; c < n; ++c) {
    // A line runs from the middle of the gap on its left to the middle of the gap on its right.
    // With band 0 ending at 200 and band 1 starting at 220, both the right edge for band 0 and the
    // left edge for band 1 are 210, so the lines meet at the vertical separator.
    const int leftEdge = c == 0 ? CalculateMinLeft(0) / 2 : (CalculateMaxRight(c - 1) + CalculateMinLeft(c)) / 2;
    const int next = c == n - 1 ? Records()->Bounds().right : CalculateMinLeft(c + 1);
    const int rightEdge = (CalculateMaxRight(c) + next) / 2;
    TcxGridCustomLayoutViewBand* band = bands->Items(c);
    for (int a = 1; a < band->GetVisibleCount(); ++a) {
      // Uses the two cards of this band and not the row's extremes, because cards in different
      // bands need not line up.
      const int top = (CardBounds(c, a - 1).bottom + CardBounds(c, a).top - w) / 2;
      Add(TRect{leftEdge, top, rightEdge, top + w});
    }
  }
}

void TcxGridLayoutViewMultiRowRecordSeparatorsViewInfo::DoCalculate() {
  // The inherited pass adds the full-width lines between rows; the loop below adds the short
  // vertical lines between neighbours within a row.
  TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo::DoCalculate();
  TcxGridCustomLayoutViewBands* bands = Bands();
  const int w = GetWidth();
  const int lastRow = bands->Items(0)->GetLastVisible();
  for (int c = 1; c < bands->GetVisibleCount(); ++c) {
    TcxGridCustomLayoutViewBand* band = bands->Items(c);
    for (int r = 0; r < band->Count(); ++r) {
      // A line needs a card on both sides, so a shorter last row gets none beyond its last card.
      if (!band->IsItemVisible(r) || !bands->Items(c - 1)->IsItemVisible(r)) continue;
      // The ends fall in the middle of the gaps between rows. With row 0 ending at 100 and row 1
      // starting at 120, the line of row 0 ends at 110 and that of row 1 starts there. The last
      // row reaches halfway to the records' bottom bound.
      const int topEdge = r == 0 ? CalculateMinTop(0) / 2 : (CalculateMaxBottom(r - 1) + CalculateMinTop(r)) / 2;
      const int next = r == lastRow ? Records()->Bounds().bottom : CalculateMinTop(r + 1);
      const int bottomEdge = (CalculateMaxBottom(r) + next) / 2;
      const int left = (CardBounds(c - 1, r).right + CardBounds(c, r).left - w) / 2;
      Add(TRect{left, topEdge, left + w, bottomEdge});
    }
  }
}

TcxGridCustomLayoutViewSeparatorsViewInfo* cxGridLayoutViewCreateSeparators(TcxGridLayoutViewViewMode AMode,
                                                                           TcxGridCustomLayoutViewViewInfo* AViewInfo) {
  // The carousel has no case of its own and falls to the plain base class.
  switch (AMode) {
    case Mode::lvvmSingleRecord: return rtl::Create<TcxGridLayoutViewSingleRecordSeparatorsViewInfo>(AViewInfo);
    case Mode::lvvmSingleRow: return rtl::Create<TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo>(AViewInfo);
    case Mode::lvvmMultiRow: return rtl::Create<TcxGridLayoutViewMultiRowRecordSeparatorsViewInfo>(AViewInfo);
    case Mode::lvvmSingleColumn: return rtl::Create<TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo>(AViewInfo);
    case Mode::lvvmMultiColumn: return rtl::Create<TcxGridLayoutViewMultiColumnRecordSeparatorsViewInfo>(AViewInfo);
    default: return rtl::Create<TcxGridLayoutViewSeparatorsViewInfo>(AViewInfo);
  }
}

// ---- controller helpers ---------------------------------------------------------------------------------

TcxGridLayoutView* TcxGridLayoutViewControllerHelper::GridLayoutView() const {
  return static_cast<TcxGridLayoutView*>(Controller()->LayoutView());
}

lookandfeel::TcxMouseWheelScrollingKind TcxGridLayoutViewControllerHelper::GetMouseWheelScrollingKind() {
  return GetIsRecordsScrollHorizontal() ? lookandfeel::TcxMouseWheelScrollingKind::mwskHorizontal
                                        : lookandfeel::TcxMouseWheelScrollingKind::mwskVertical;
}

// One step moves a whole line of cards, so the remaining ones keep their columns or rows. With 3
// bands of 2 cards, multi-row mode steps by 3 and multi-column mode by 2; the other modes step by
// 1. Nothing laid out gives 0.
int TcxGridLayoutViewControllerHelper::GetScrollDelta() {
  TcxGridLayoutView* view = GridLayoutView();
  TcxGridCustomLayoutViewViewInfo* info = view->LayoutViewInfo();
  TcxGridCustomLayoutRecordsViewInfo* records = info ? info->LayoutRecordsViewInfo() : nullptr;
  TcxGridCustomLayoutViewBands* bands = records ? records->Bands() : nullptr;
  const int visibleBands = bands ? bands->GetVisibleCount() : 0;
  if (visibleBands == 0) return 0;
  switch (view->OptionsView()->ViewMode()) {
    case Mode::lvvmMultiRow: return visibleBands;
    case Mode::lvvmMultiColumn: return bands->Items(0)->GetVisibleCount();
    default: return 1;
  }
}

void TcxGridLayoutViewControllerHelper::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // The base sees the key first and takes it by reference, so a key it changes is judged below by
  // its new value.
  TcxGridCustomLayoutViewControllerHelper::KeyDown(Key, Shift);
  const bool intoDetail = !Shift.contains(ui::ssShift);
  // Before the focus leaves the card, what its editor holds is the record's
  // (a value the item refuses keeps the focus where it is).
  if (Key == win::VK_LEFT || Key == win::VK_UP || Key == win::VK_RIGHT || Key == win::VK_DOWN)
    if (grid::TcxGridEditingController* editing = Controller()->EditingController();
        editing && editing->GetIsEditing())
      editing->HideEdit(true);
  switch (Key) {
    // Left and up both go to the previous record, right and down to the next, whatever the
    // direction of the layout. Holding Shift passes false for intoDetail.
    case win::VK_LEFT:
    case win::VK_UP: Controller()->GoToPrev(intoDetail, false); break;
    case win::VK_RIGHT:
    case win::VK_DOWN: Controller()->GoToNext(intoDetail, false); break;
    default: break;
  }
}

namespace {
template <class T>
TcxGridCustomLayoutViewControllerHelper* modesMakeHelper(TcxGridCustomLayoutViewController* C) {
  return rtl::Create<T>(C);
}
}  // namespace

TcxGridCustomLayoutViewControllerHelperClass cxGridLayoutViewHelperClass(TcxGridLayoutViewViewMode AMode) {
  switch (AMode) {
    // The two column modes scroll vertically; single record, single row and multi-row share the
    // horizontal helper through the default.
    case Mode::lvvmSingleColumn:
    case Mode::lvvmMultiColumn: return &modesMakeHelper<TcxGridLayoutViewControllerVerticalHelper>;
    case Mode::lvvmCarousel: return &modesMakeHelper<TcxGridLayoutViewControllerCarouselHelper>;
    default: return &modesMakeHelper<TcxGridLayoutViewControllerHorizontalHelper>;
  }
}

// ---- controller -----------------------------------------------------------------------------------------

namespace {
// The grid items of the visible, enabled places, in layout order.
void modesPopulateTabOrder(layout::TdxCustomLayoutItemViewInfo* AViewInfo,
                           std::vector<grid::TcxCustomGridTableItem*>& AList) {
  // Stops the descent here, so a hidden or disabled group takes everything inside it out of the
  // order.
  if (!AViewInfo || !AViewInfo->ActuallyVisible() || !AViewInfo->GetEnabled()) return;
  if (auto* group = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(AViewInfo)) {
    // A folded group shows none of its values.
    if (!group->IsExpanded()) return;
    for (int i = 0; i < group->GetItemViewInfoCount(); ++i) modesPopulateTabOrder(group->GetItemViewInfo(i), AList);
    return;
  }
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(AViewInfo->Item());
  // Layout items with no grid item behind them, or with a hidden one, add nothing to the list.
  if (item && item->GridViewItem() && item->GridViewItem()->Visible()) AList.push_back(item->GridViewItem());
}
}  // namespace

TcxGridLayoutView* TcxGridLayoutViewController::GridLayoutView() const {
  return static_cast<TcxGridLayoutView*>(LayoutView());
}

TcxGridCustomLayoutViewControllerHelperClass TcxGridLayoutViewController::GetHelperClass() {
  return cxGridLayoutViewHelperClass(GridLayoutView()->OptionsView()->ViewMode());
}

bool TcxGridLayoutViewController::IsDataFullyVisible(bool AIsCallFromMaster) {
  const Mode mode = GridLayoutView()->OptionsView()->ViewMode();
  // These two modes answer at once without asking the base; the others leave the decision to it.
  if (mode == Mode::lvvmSingleRecord || mode == Mode::lvvmSingleRow) return true;
  return TcxGridCustomLayoutViewController::IsDataFullyVisible(AIsCallFromMaster);
}

void TcxGridLayoutViewController::PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) {
  AList.clear();
  TcxGridLayoutView* view = GridLayoutView();
  if (view->IsDestroyingView() || !view->Container()) return;
  // A focused card with a state of its own (a group folded in it) is walked
  // as it is laid out, so the focus never lands on a value it does not show.
  if (grid::TcxCustomGridRecord* record = FocusedRecord())
    if (auto* card = dynamic_cast<TcxGridLayoutViewRecordViewInfo*>(record->ViewInfo()))
      if (card->LayoutCalculated() && !card->HoldsDefaultState() && card->LayoutViewInfo()->ItemsViewInfo()) {
        // HoldsDefaultState is false here, so the card's own tree is used and the template is not
        // consulted.
        modesPopulateTabOrder(card->LayoutViewInfo()->ItemsViewInfo(), AList);
        return;
      }
  // Every other card shows the template's places, so the template's order is its.
  view->Container()->TemplateSize();
  // A container without a root passes null, which the walk ignores, leaving the list empty.
  modesPopulateTabOrder(view->Container()->Root() ? view->Container()->Root()->ViewInfo() : nullptr, AList);
}

// Takes and returns visible indexes, while the stepping is done on positions in the tab order.
// With visible indexes 2, 0, 1 in layout order, going forward from 0 gives 1; going forward from 1
// wraps to 2 and sets ACycleChanged if cycling is allowed, and gives -1 if not.
int TcxGridLayoutViewController::GetNextIndex(int AItemVisibleIndex, bool AGoForward, bool& ACycleChanged,
                                              bool AGoOnCycle) {
  ACycleChanged = false;
  std::vector<grid::TcxCustomGridTableItem*> list;
  PopulateTabOrderList(list);
  const int count = static_cast<int>(list.size());
  if (count == 0) return -1;
  int index = -1;
  // -1 means no item is focused yet. Forward starts at the first value; backward starts at the
  // last when cycling is allowed and otherwise finds nothing. ACycleChanged stays false, as no
  // wrap took place.
  if (AItemVisibleIndex == -1) {
    if (AGoForward)
      index = 0;
    else if (AGoOnCycle)
      index = count - 1;
  } else {
    // An item missing from the order, for instance one in a folded group, keeps position -1:
    // forward then lands on the first value, and backward counts as running off the start.
    int position = -1;
    for (int i = 0; i < count; ++i)
      if (list[static_cast<size_t>(i)]->VisibleIndex() == AItemVisibleIndex) position = i;
    index = position + (AGoForward ? 1 : -1);
    if (index >= count || index < 0) {
      if (AGoOnCycle) {
        index = AGoForward ? 0 : count - 1;
        ACycleChanged = true;
      } else {
        index = -1;
      }
    }
  }
  return index < 0 ? -1 : list[static_cast<size_t>(index)]->VisibleIndex();
}

int TcxGridLayoutViewController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                              bool /*AFollowVisualOrder*/, bool& ACycleChanged) {
  // The two functions order their last flags differently. Both are bool, so swapping them here
  // would still compile.
  return GetNextIndex(AFocusedItemIndex, AGoForward, ACycleChanged, AGoOnCycle);
}

bool TcxGridLayoutViewController::FocusNextItemVertically(bool AGoForward, bool AGoOnCycle) {
  // Returns false with the focus unchanged when the focused record has no cells or no next value
  // exists. Whether the step wrapped round is not reported to the caller.
  if (!FocusedRecordHasCells(false)) return false;
  grid::TcxCustomGridTableItem* focused = FocusedItem();
  bool cycled = false;
  const int next = GetNextIndex(focused ? focused->VisibleIndex() : -1, AGoForward, cycled, AGoOnCycle);
  if (next < 0) return false;
  SetFocusedItem(GridView()->VisibleItems(next));
  return true;
}

namespace {

// A place shows only when every group around it is unfolded.
bool modesItemViewInfoShown(layout::TdxCustomLayoutItemViewInfo* AViewInfo) {
  // Tests the place itself first and then climbs to the root, so a group passed in is judged by
  // its visibility and its parents, not by whether it is unfolded itself.
  if (!AViewInfo || !AViewInfo->ActuallyVisible()) return false;
  for (layout::TdxLayoutGroupViewInfo* group = AViewInfo->ParentViewInfo(); group; group = group->ParentViewInfo())
    if (!group->IsExpanded() || !group->ActuallyVisible()) return false;
  return true;
}

// Searches depth first in layout order and returns the first item the given record can focus, or
// null. A folded or disabled group is skipped whole.
grid::TcxCustomGridTableItem* modesFirstFocusable(layout::TdxCustomLayoutItemViewInfo* AViewInfo,
                                                  grid::TcxCustomGridRecord* ARecord) {
  if (!AViewInfo || !AViewInfo->ActuallyVisible()) return nullptr;
  if (auto* group = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(AViewInfo)) {
    if (!group->IsExpanded() || !group->GetEnabled()) return nullptr;
    for (int i = 0; i < group->GetItemViewInfoCount(); ++i)
      if (grid::TcxCustomGridTableItem* found = modesFirstFocusable(group->GetItemViewInfo(i), ARecord)) return found;
    return nullptr;
  }
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(AViewInfo->Item());
  grid::TcxCustomGridTableItem* gridItem = item ? item->GridViewItem() : nullptr;
  return gridItem && gridItem->Visible() && gridItem->CanFocus(ARecord) ? gridItem : nullptr;
}

}  // namespace

// Moves the focus on when the focused item can no longer hold it; for any other item it does
// nothing. The replacement is sought close by first, then anywhere in the view, and failing both
// the focus is cleared.
void TcxGridLayoutViewController::CheckFocusItem(grid::TcxCustomGridTableItem* AItem) {
  if (!AItem || FocusedItem() != AItem) return;
  auto* viewItem = dynamic_cast<TcxGridLayoutViewItem*>(AItem);
  TcxGridLayoutItem* layoutItem = viewItem ? viewItem->LayoutItem() : nullptr;
  layout::TdxCustomLayoutItemViewInfo* itemInfo = layoutItem ? layoutItem->ViewInfo() : nullptr;
  // An item that can still be focused and whose surrounding groups are all unfolded keeps the
  // focus.
  if (AItem->CanFocus(FocusedRecord()) && modesItemViewInfoShown(itemInfo)) return;
  if (AItem->Visible() && itemInfo) {
    // The nearest unfolded group that shows takes the focus in.
    layout::TdxLayoutGroupViewInfo* group = itemInfo->ParentViewInfo();
    while (group && !(group->IsExpanded() && modesItemViewInfoShown(group))) group = group->ParentViewInfo();
    // For an item in a folded group inside an unfolded one, the climb passes the folded group and
    // stops at the outer one, whose first focusable value is taken. If that group has none, the
    // climb does not go on and the search over the whole view follows.
    if (group)
      if (grid::TcxCustomGridTableItem* next = modesFirstFocusable(group, FocusedRecord())) {
        SetFocusedItem(next);
        return;
      }
  }
  if (!FocusFirstAvailableItem()) SetFocusedItem(nullptr);
}

}  // namespace gridviews
