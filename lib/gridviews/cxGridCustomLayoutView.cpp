/*
 * Lays records out as cards in bands, scrolls them and handles their keys. A layout builds a
 * short-lived calculator that walks the records, puts them into bands (the columns), updates the
 * visible counts as it goes and then calculates the cards it counted. Those counts decide which
 * cards are visible, so the band measures, content sizes, separators and controller checks depend
 * on a finished or running layout. The controller passes direction-dependent work to a helper it
 * creates on demand. Hit tests are kept between queries and dropped at the start and end of a
 * layout.
 */
#include "lib/gridviews/cxGridCustomLayoutView.h"

#include <algorithm>

#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/win/constants.h"

namespace gridviews {

using lookandfeel::TcxDirection;
using lookandfeel::TcxMouseWheelScrollingKind;

// ---- bands --------------------------------------------------------------------------------------------

void TcxGridCustomLayoutViewBand::SetItem(int AIndex, TcxGridCustomLayoutRecordViewInfo* AValue) {
  // A negative slot is ignored silently, and the record keeps the column and row it had.
  if (AIndex < 0) return;
  if (AIndex < Count()) {
    FItems[static_cast<size_t>(AIndex)] = AValue;
  } else {
    // Slots skipped over are filled with null: setting slot 3 in a band of one item resizes it to
    // 3 and then appends, giving a count of 4 with slots 1 and 2 empty. Code that walks a band
    // therefore has to expect null items.
    FItems.resize(static_cast<size_t>(AIndex), nullptr);
    FItems.push_back(AValue);
  }
  // The record view info learns its place here, so band and record agree only as long as placement
  // goes through this method. A null value takes up the slot and has nothing to update.
  if (AValue) {
    AValue->FCol = FIndex;
    AValue->FRow = AIndex;
  }
}

// An empty slot counts as not visible, which lets callers use the item without a null check of
// their own once this returned true.
bool TcxGridCustomLayoutViewBand::IsItemVisible(int AIndex) const {
  TcxGridCustomLayoutRecordViewInfo* item = Items(AIndex);
  return item && item->IsVisible();
}

// Returns -1 when the band holds no visible card; callers must test for it before using the result
// as a slot.
int TcxGridCustomLayoutViewBand::GetFirstVisible() const {
  for (int i = 0; i < Count(); ++i)
    if (IsItemVisible(i)) return i;
  return -1;
}

int TcxGridCustomLayoutViewBand::GetLastVisible() const {
  for (int i = Count() - 1; i >= 0; --i)
    if (IsItemVisible(i)) return i;
  return -1;
}

int TcxGridCustomLayoutViewBand::GetVisibleCount() const {
  int result = 0;
  for (int i = 0; i < Count(); ++i)
    if (IsItemVisible(i)) ++result;
  return result;
}

// Creates the bands that are missing up to and including AIndex, so asking for band 2 of an empty
// list makes bands 0, 1 and 2. Use it for placing cards, not for probing whether a band exists. A
// negative index gives null.
TcxGridCustomLayoutViewBand* TcxGridCustomLayoutViewBands::GetItem(int AIndex) {
  if (AIndex < 0) return nullptr;
  while (Count() <= AIndex) FItems.emplace_back(CreateBand(Count()));
  return FItems[static_cast<size_t>(AIndex)].get();
}

// This is the position of the last band with a visible card plus one, not a tally: if bands 0 and
// 2 show cards and band 1 does not, the result is 3. Loops up to this count can still meet a band
// without visible cards.
int TcxGridCustomLayoutViewBands::GetVisibleCount() const {
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[static_cast<size_t>(i)]->GetVisibleCount() > 0) return i + 1;
  return 0;
}

TcxGridCustomLayoutViewBand* TcxGridCustomLayoutViewBands::GetLastVisible() const {
  const int count = GetVisibleCount();
  return count > 0 ? FItems[static_cast<size_t>(count - 1)].get() : nullptr;
}

// The band range is checked before the band is read, so out-of-range neighbours such as band -1
// may be asked about freely.
bool TcxGridCustomLayoutViewBands::IsItemVisible(int ABand, int ASlot) const {
  return ABand >= 0 && ABand < GetVisibleCount() && FItems[static_cast<size_t>(ABand)]->IsItemVisible(ASlot);
}

// ---- records ------------------------------------------------------------------------------------------

namespace {
grid::TcxCustomGridRecord* customLayoutMakeRecord(grid::TcxCustomGridTableViewData* AViewData, int AIndex,
                                                  const data::TcxRowInfo& AInfo) {
  return rtl::Create<TcxGridCustomLayoutRecord>(AViewData, AIndex, AInfo);
}
}  // namespace

grid::TcxGridRecordClass TcxGridCustomLayoutViewViewData::GetRecordClass(const data::TcxRowInfo&) {
  return &customLayoutMakeRecord;
}

// Parks the state of the cards that have one of their own while the row objects are refreshed. The
// key is the data record index, not the row position, because sorting or filtering can move a
// record to another row. States left from an earlier refresh are dropped first.
void TcxGridCustomLayoutViewViewData::BeforeRecordsRefresh(const std::vector<grid::TcxCustomGridRecord*>& ARecords) {
  FMovingStates.clear();
  for (grid::TcxCustomGridRecord* record : ARecords)
    if (auto* card = dynamic_cast<TcxGridCustomLayoutRecord*>(record); card && card->HasOwnState())
      card->ExchangeState(FMovingStates[card->RecordIndex()]);
}

void TcxGridCustomLayoutViewViewData::AfterRecordsRefresh(const std::vector<grid::TcxCustomGridRecord*>& ARecords) {
  if (FMovingStates.empty()) return;
  // The states move to a local map and the member is emptied before any are handed back, so the
  // lookups below, which may create records, do not work on the member.
  std::map<int, TRecordState> states = std::move(FMovingStates);
  FMovingStates.clear();
  for (grid::TcxCustomGridRecord* record : ARecords)
    if (auto* card = dynamic_cast<TcxGridCustomLayoutRecord*>(record))
      if (auto state = states.find(card->RecordIndex()); state != states.end()) {
        // A state that found its card is erased, which leaves only the unmatched ones for the
        // second pass. A record that can no longer be found there loses its parked state with the
        // local map.
        card->ExchangeState(state->second);
        states.erase(state);
      }
  // A record sorted into a row that showed no card before: its card is made here.
  for (auto& [recordIndex, state] : states)
    if (auto* card = dynamic_cast<TcxGridCustomLayoutRecord*>(GetRecordByRecordIndex(recordIndex)))
      card->ExchangeState(state);
}

TcxGridCustomLayoutView* TcxGridCustomLayoutRecord::LayoutView() const {
  return static_cast<TcxGridCustomLayoutView*>(GridView());
}

bool TcxGridCustomLayoutRecord::GetExpandable() { return LayoutView()->OptionsCustomize()->Expandable(); }

// Does nothing while the Expandable option is off or when the state would not change. The change
// itself goes through DoExpand or DoCollapse rather than straight to SetExpandedState.
void TcxGridCustomLayoutRecord::SetExpanded(bool AValue) {
  if (!GetExpandable() || GetExpanded() == AValue) return;
  if (AValue)
    DoExpand();
  else
    DoCollapse();
}

// The order matters: the focused item is cleared while the card still counts as expanded, then the
// flag changes, then the view is told its sizes changed. Only after that is an expanded focused
// card scrolled into view, since its new height has to be known by then.
void TcxGridCustomLayoutRecord::SetExpandedState(bool AValue) {
  if (FExpanded == AValue) return;
  grid::TcxCustomGridTableController* controller = Controller();
  // A focused cell may not stay inside a card that folds away.
  if (Focused() && FExpanded) controller->SetFocusedItem(nullptr);
  FExpanded = AValue;
  LayoutView()->SizeChanged();
  if (AValue && Focused()) controller->MakeFocusedRecordVisible();
}

// No view info class is offered at this level; null is the answer until a descendant supplies one.
grid::TcxGridRecordViewInfoClass TcxGridCustomLayoutRecord::GetViewInfoClass() { return nullptr; }

grid::TcxCustomGridViewInfoCacheItem* TcxGridCustomLayoutViewInfoCache::CreateItem(int AIndex) {
  return rtl::Create<TcxGridCustomLayoutViewInfoCacheItem>(this, AIndex);
}

TcxGridCustomLayoutRecordsViewInfo* TcxGridCustomLayoutRecordViewInfo::LayoutRecordsViewInfo() const {
  return static_cast<TcxGridCustomLayoutRecordsViewInfo*>(RecordsViewInfo());
}

TcxGridCustomLayoutView* TcxGridCustomLayoutRecordViewInfo::LayoutView() const {
  return static_cast<TcxGridCustomLayoutView*>(TableView());
}

// A card carried over to the next layout forgets its place. Column and row -1 mean it stands in no
// band until PlaceRecord puts it into one, so a card that is not placed again cannot pass for one
// at its old position.
void TcxGridCustomLayoutRecordViewInfo::KeepThroughRelayout() {
  grid::TcxCustomGridRecordViewInfo::KeepThroughRelayout();
  FCol = -1;
  FRow = -1;
  FCalculationPosition = TPoint{};
}

// Visibility is purely a matter of the index against the partly visible count. During a layout
// that count grows card by card, so the answer for the same card can change from false to true
// while the calculator runs.
bool TcxGridCustomLayoutRecordViewInfo::IsVisible() {
  const int index = Index();
  return index >= 0 && index < RecordsViewInfo()->PartVisibleCount();
}

// Compares heights only and ignores the position: a card scrolled half out of the area still
// passes if it would fit from top to bottom.
bool TcxGridCustomLayoutRecordViewInfo::GetFullyVisible() {
  return LayoutRecordsViewInfo()->MaxRecordHeight() >= GetHeight();
}

// The distance to the next record along the scroll direction, so the gap after the card belongs to
// it. A card 120 high with a vertical gap of 16 scrolls by 136 pixels.
int TcxGridCustomLayoutRecordViewInfo::GetPixelScrollSize() {
  TcxGridCustomLayoutRecordsViewInfo* records = LayoutRecordsViewInfo();
  if (records->IsVertical()) return GetHeight() + records->RecordSpaceVert();
  return CalculateWidth() + records->RecordSpaceHorz();
}

int TcxGridCustomLayoutRecordViewInfo::GetExpandButtonSize() {
  return GridView()->LookAndFeelPainter()->GroupExpandButtonSize();
}

// ---- calculators ----------------------------------------------------------------------------------------

void TcxGridCustomLayoutRecordsViewInfoBasedCalculator::Calculate(const TRect& ABounds) {
  BeforeCalculate();
  DoCalculate(ABounds);
  AfterCalculate();
}

// Only the near edges are moved in here. The horizontal and vertical calculators each take the
// indent off one more side, the one at which their cards wrap, and leave the far edge in the
// scroll direction alone so that cards can run up to it.
void TcxGridCustomLayoutRecordsViewInfoBasedCalculator::AdjustContentBounds(TRect& ABounds) {
  const int indent = FRecordsViewInfo->GetRecordIndent();
  ABounds.left += indent;
  ABounds.top += indent;
}

// A gap holds a separator with one indent on either side of it: with an indent of 7 and a
// separator of 2 the cards stand 16 pixels apart.
int TcxGridCustomLayoutRecordsViewInfoBasedCalculator::GetRecordSpaceHorz() {
  return 2 * FRecordsViewInfo->GetRecordIndent() + FRecordsViewInfo->GetSeparatorWidth();
}

int TcxGridCustomLayoutRecordsViewInfoBasedCalculator::GetRecordSpaceVert() {
  return 2 * FRecordsViewInfo->GetRecordIndent() + FRecordsViewInfo->GetSeparatorWidth();
}

// Bands and counts must be empty before cards are placed: a leftover band would keep cards from
// the previous layout, and leftover counts would make cards look visible before they are reached.
void TcxGridCustomLayoutRecordsViewInfoBasedCalculator::BeforeCalculate() {
  FRecordsViewInfo->FBands->Clear();
  SetVisibleCounts(0, 0);
}

// The cards get their real calculation only once all of them are placed. Positions are stored only
// when calculating downwards, so otherwise there is nothing to calculate from. The loop stops at
// the partly visible count, which leaves out cards that were placed but not counted.
void TcxGridCustomLayoutRecordsViewInfoBasedCalculator::AfterCalculate() {
  TcxGridCustomLayoutRecordsViewInfo* records = FRecordsViewInfo;
  if (!records->GridViewInfo()->CalculateDown()) return;
  for (int i = 0; i < records->PartVisibleCount() && i < records->Count(); ++i) {
    TcxGridCustomLayoutRecordViewInfo* item = records->LayoutItems(i);
    if (item) item->MainCalculate(item->CalculationPosition().x, item->CalculationPosition().y);
  }
}

// Puts the record into its band, creating the band if needed, and stores its position for
// AfterCalculate. The slot is filled even for a null item, and when not calculating downwards, so
// that the band structure and counts stay usable for mere counting.
TcxGridCustomLayoutRecordViewInfo* TcxGridCustomLayoutRecordsViewInfoBasedCalculator::PlaceRecord(int AIndex, int ACol,
                                                                                                 int ARow, int X,
                                                                                                 int Y) {
  TcxGridCustomLayoutRecordViewInfo* item = FRecordsViewInfo->LayoutItems(AIndex);
  FRecordsViewInfo->FBands->GetItem(ACol)->SetItem(ARow, item);
  if (item && FRecordsViewInfo->GridViewInfo()->CalculateDown()) item->SetCalculationPosition(TPoint{X, Y});
  return item;
}

void TcxGridCustomLayoutRecordsViewInfoBasedCalculator::SetVisibleCounts(int AVisibleCount, int APartVisibleCount) {
  FRecordsViewInfo->SetVisibleCounts(AVisibleCount, APartVisibleCount);
}

void TcxGridCustomLayoutViewInfoHorizontalCalculator::AdjustContentBounds(TRect& ABounds) {
  TcxGridCustomLayoutRecordsViewInfoBasedCalculator::AdjustContentBounds(ABounds);
  ABounds.bottom -= RecordsViewInfo()->GetRecordIndent();
}

// Fills a column from top to bottom and then goes on to the right. A column that crosses the right
// edge is still filled to its end, so its cards count as partly visible although they do not count
// as visible.
void TcxGridCustomLayoutViewInfoHorizontalCalculator::DoCalculate(const TRect& ABounds) {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  const int maxCols = GetMaxColumnCount();
  const int maxRows = GetMaxRowCount();
  // The pixel scroll offset shifts the first column and, as x only accumulates from here, the
  // later ones with it.
  int x = ABounds.left + records->GridViewInfo()->GetPixelScrollRecordOffset();
  int y = ABounds.top;
  int col = 0, row = 0;
  bool stop = false;
  int visible = 0, partVisible = 0;
  const int count = records->MaxCount();
  for (int i = 0; i < count; ++i) {
    TcxGridCustomLayoutRecordViewInfo* item = records->LayoutItems(i);
    const int height = item ? item->RecordHeight() : 0;
    // The first card is exempt, so one taller than the area stays at the top instead of wrapping
    // forever. With an area from 0 to 100, cards 40 high and a gap of 16, cards start at 0 and 56;
    // the third would reach 152 and opens a new column.
    if (i > 0 && (ABounds.bottom < y + height || (maxRows > 0 && row == maxRows))) {
      if (stop) break;
      // The step is the widest card of the column just finished, so this has to be read before col
      // moves on.
      x += records->GetMaxRecordWidth(col) + records->RecordSpaceHorz();
      ++col;
      y = ABounds.top;
      row = 0;
    }
    PlaceRecord(i, col, row, x, y);
    const bool colLimit = maxCols > 0 && col == maxCols;
    if (!stop) {
      const int width = item ? item->RecordWidth() : 0;
      stop = colLimit || ABounds.right < x + width;
      // The whole column loses its visible status once one of its cards crosses the edge, so the
      // ones already counted are taken back. Say two columns of three give 6 and two narrow cards
      // of the next make 8: if its third card is too wide, row is 2 and the count returns to 6.
      if (stop) visible -= row;
    }
    // Cards in the first column count as visible even when they are wider than the area; otherwise
    // a narrow view would report no visible record at all.
    if (!stop || col == 0) ++visible;
    // A column past the limit is placed in its band but counted neither as visible nor as partly
    // visible. With a limit of 2, column 2 ends up as a band without visible cards, which
    // CalculateWidth takes as a sign that the columns do not all fit.
    if (!colLimit) ++partVisible;
    // The band measures read the counts while the column fills.
    SetVisibleCounts(visible, partVisible);
    ++row;
    y += height + records->RecordSpaceVert();
  }
  SetVisibleCounts(std::max(visible, 0), partVisible);
}

void TcxGridCustomLayoutViewInfoVerticalCalculator::AdjustContentBounds(TRect& ABounds) {
  TcxGridCustomLayoutRecordsViewInfoBasedCalculator::AdjustContentBounds(ABounds);
  ABounds.right -= RecordsViewInfo()->GetRecordIndent();
}

// The counterpart that fills rows from left to right and goes on downwards. Here bands are still
// the columns, so each row spreads its cards over several bands.
void TcxGridCustomLayoutViewInfoVerticalCalculator::DoCalculate(const TRect& ABounds) {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  const int maxCols = GetMaxColumnCount();
  const int maxRows = GetMaxRowCount();
  int x = ABounds.left;
  int y = ABounds.top + records->GridViewInfo()->GetPixelScrollRecordOffset();
  int col = 0, row = 0, rowHeight = 0;
  bool stop = false;
  int visible = 0, partVisible = 0;
  const int count = records->MaxCount();
  for (int i = 0; i < count; ++i) {
    TcxGridCustomLayoutRecordViewInfo* item = records->LayoutItems(i);
    const int width = item ? item->RecordWidth() : 0;
    const int height = item ? item->RecordHeight() : 0;
    // With an area from 0 to 300, cards 100 wide and a gap of 16, cards start at 0 and 116; the
    // third would reach 332 and opens a new row. As in the other direction the first card cannot
    // wrap.
    if (i > 0 && (ABounds.right < x + width || (maxCols > 0 && col == maxCols))) {
      if (stop) break;
      x = ABounds.left;
      // The next row starts below the tallest card of this one, so rowHeight must be used before
      // it is reset for the new row.
      y += rowHeight + records->RecordSpaceVert();
      col = 0;
      rowHeight = 0;
      ++row;
    }
    PlaceRecord(i, col, row, x, y);
    if (!stop) {
      // Heights within a row can differ, so the bottom edge may be crossed in the middle of it. If
      // two rows of three and two short cards make 8 and the third card of that row is too high,
      // col is 2 and the visible count goes back to 6.
      stop = ABounds.bottom < y + height || (maxRows > 0 && row == maxRows);
      if (stop) visible -= col;
    }
    ++partVisible;
    if (!stop || row == 0) ++visible;
    SetVisibleCounts(visible, partVisible);
    rowHeight = std::max(rowHeight, height);
    x += width + records->RecordSpaceHorz();
    ++col;
  }
  SetVisibleCounts(std::max(visible, 0), partVisible);
}

// ---- records view info --------------------------------------------------------------------------------

TcxGridCustomLayoutRecordsViewInfo::TcxGridCustomLayoutRecordsViewInfo(grid::TcxCustomGridTableViewInfo* AGridViewInfo)
    : grid::TcxCustomGridRecordsViewInfo(AGridViewInfo) {}

TcxGridCustomLayoutRecordsViewInfo::~TcxGridCustomLayoutRecordsViewInfo() = default;

TcxGridCustomLayoutViewViewInfo* TcxGridCustomLayoutRecordsViewInfo::LayoutViewInfo() const {
  return static_cast<TcxGridCustomLayoutViewViewInfo*>(GridViewInfo());
}

TcxGridCustomLayoutView* TcxGridCustomLayoutRecordsViewInfo::LayoutView() const {
  return static_cast<TcxGridCustomLayoutView*>(GridView());
}

namespace {
template <class T>
TcxGridCustomLayoutRecordsViewInfoBasedCalculator* customLayoutMakeCalculator(
    TcxGridCustomLayoutRecordsViewInfo* ARecordsViewInfo) {
  return rtl::Create<T>(ARecordsViewInfo);
}
}  // namespace

// The default fills columns and continues to the right; another layout direction needs another
// calculator class.
TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass TcxGridCustomLayoutRecordsViewInfo::GetCalculatorClass() {
  return &customLayoutMakeCalculator<TcxGridCustomLayoutViewInfoHorizontalCalculator>;
}

// Collects what a kept answer depends on besides the layout itself. Focus and top record are part
// of it because either can change without the mouse having moved.
TcxGridCustomLayoutRecordsViewInfo::KeptHitTest TcxGridCustomLayoutRecordsViewInfo::HitTestState(const TPoint& P) const {
  KeptHitTest state;
  state.Pos = P;
  grid::TcxCustomGridTableController* controller = Controller();
  state.Focused = controller->FocusedRecord();
  state.Top = controller->TopRecordIndex();
  // Which item's values are dropped down: its button shows on every card.
  if (controller->HasFilterPopup() && controller->FilterPopup()->IsVisible()) {
    grid::TcxGridFilterPopup* popup = controller->FilterPopup();
    // A popup that has no item is represented by its own address, so that it still differs from
    // null, which stands for no visible popup.
    state.FilterPopup = popup->Item() ? static_cast<const void*>(popup->Item()) : popup;
  }
  return state;
}

bool TcxGridCustomLayoutRecordsViewInfo::KeepsHitTestFor(const KeptHitTest& AState) const {
  if (!FHitKept || FHit.Pos.x != AState.Pos.x || FHit.Pos.y != AState.Pos.y || FHit.Focused != AState.Focused ||
      FHit.Top != AState.Top || FHit.FilterPopup != AState.FilterPopup)
    return false;
  // A null hit is a valid kept answer: nothing was found at that point, and the search need not be
  // repeated.
  if (!FHit.Hit) return true;
  // Refilled since by another query (or its cell gone, which unlinks it):
  // the shared object no longer says what was found.
  return FHit.Hit->ClassType() == FHit.Class && FHit.Hit->Pos.x == AState.Pos.x &&
         FHit.Hit->Pos.y == AState.Pos.y && FHit.Hit->ViewInfo() == FHit.ViewInfo;
}

// Answers a repeated query for the same point and state from the last result, and otherwise walks
// the cards once and keeps what it found. The returned object is shared between queries, which is
// why its class, position and view info are stored next to the pointer and compared later.
grid::TcxCustomGridHitTest* TcxGridCustomLayoutRecordsViewInfo::GetHitTest(const TPoint& P) {
  KeptHitTest state = HitTestState(P);
  if (KeepsHitTestFor(state)) return FHit.Hit;
  ++FHitTestWalks;
  // Cleared before the walk, so a query made from inside it cannot be answered from the old
  // result.
  FHitKept = false;
  // Remembered to find out afterwards whether the kept hit test was dropped during the walk.
  const int forgets = FHitForgets;
  grid::TcxCustomGridHitTest* hit = FindHitTest(P);
  // A handler run by the walk may have laid the cards out again: what it
  // found is answered once and not kept.
  if (FHitForgets != forgets) return hit;
  state.Hit = hit;
  state.Class = hit ? hit->ClassType() : nullptr;
  state.ViewInfo = hit ? hit->ViewInfo() : nullptr;
  FHit = state;
  FHitKept = true;
  return hit;
}

grid::TcxCustomGridHitTest* TcxGridCustomLayoutRecordsViewInfo::FindHitTest(const TPoint& P) {
  return grid::TcxCustomGridRecordsViewInfo::GetHitTest(P);
}

void TcxGridCustomLayoutRecordsViewInfo::Calculate() {
  ForgetHitTest();
  if (!FBands) FBands.reset(CreateBands());
  std::unique_ptr<TcxGridCustomLayoutRecordsViewInfoBasedCalculator> calculator(GetCalculatorClass()(this));
  // CalculateContentBounds and the steps below reach the calculator through this raw pointer, so
  // it is set before the inherited calculation. The reset object is declared after the owner and
  // thus destroyed before it: the pointer is null by the time the calculator is deleted.
  FCalculator = calculator.get();
  // The calculator lives for this calculation only, whatever happens in it.
  struct CalculatorReset {
    TcxGridCustomLayoutRecordsViewInfoBasedCalculator*& Ref;
    ~CalculatorReset() { Ref = nullptr; }
  } reset{FCalculator};
  // The gaps are stored because they are still needed after the calculator is gone, for scrolling
  // by pixels for example.
  FRecordSpaceHorz = FCalculator->GetRecordSpaceHorz();
  FRecordSpaceVert = FCalculator->GetRecordSpaceVert();
  grid::TcxCustomGridRecordsViewInfo::Calculate();
  // Record sizes come after the inherited calculation and before the calculator runs, which places
  // cards by their widths and heights.
  FRecordWidth = CalculateRecordWidth();
  FRecordHeight = CalculateRecordHeight();
  FMaxRecordHeight = CalculateMaxRecordHeight();
  FCalculator->Calculate(ContentBounds());
}

void TcxGridCustomLayoutRecordsViewInfo::AfterCalculate() {
  grid::TcxCustomGridRecordsViewInfo::AfterCalculate();
  // Forgotten a second time because a query made during the calculation may have kept a hit on
  // cards that were only half laid out.
  ForgetHitTest();
}

TRect TcxGridCustomLayoutRecordsViewInfo::CalculateContentBounds() {
  TRect r = grid::TcxCustomGridRecordsViewInfo::CalculateContentBounds();
  // Outside a running calculation there is no calculator, and the inherited bounds are returned
  // without the indents.
  if (FCalculator) FCalculator->AdjustContentBounds(r);
  return r;
}

int TcxGridCustomLayoutRecordsViewInfo::CalculateMaxRecordHeight() {
  return std::max(0, ContentBounds().bottom - ContentBounds().top);
}

int TcxGridCustomLayoutRecordsViewInfo::GetItemLeftBound(int AIndex) {
  TcxGridCustomLayoutRecordViewInfo* item = LayoutItems(AIndex);
  return item ? item->CalculationPosition().x : ContentBounds().left;
}

int TcxGridCustomLayoutRecordsViewInfo::GetItemTopBound(int AIndex) {
  TcxGridCustomLayoutRecordViewInfo* item = LayoutItems(AIndex);
  return item ? item->CalculationPosition().y : ContentBounds().top;
}

// Only visible cards are measured, so during a layout the result depends on the counts set so far.
// A band that does not exist gives 0.
int TcxGridCustomLayoutRecordsViewInfo::GetMaxRecordWidth(int ABand) {
  TcxGridCustomLayoutViewBand* band = FBands ? FBands->Items(ABand) : nullptr;
  if (!band) return 0;
  int result = 0;
  for (int i = 0; i < band->Count(); ++i)
    if (band->IsItemVisible(i)) result = std::max(result, band->Items(i)->RecordWidth());
  return result;
}

// A row runs across the bands, so the same slot is looked up in every band; bands too short to
// have it are passed over by the visibility test.
int TcxGridCustomLayoutRecordsViewInfo::GetMaxRecordHeight(int ARow) {
  int result = 0;
  if (!FBands) return 0;
  for (int b = 0; b < FBands->Count(); ++b) {
    TcxGridCustomLayoutViewBand* band = FBands->Items(b);
    if (band->IsItemVisible(ARow)) result = std::max(result, band->Items(ARow)->RecordHeight());
  }
  return result;
}

// Without bands the height is that of one record between two indents. Otherwise the lowest visible
// card decides: if the columns end at 200 and 260 and the indent is 7, the result is 267.
// AFullyVisible is left as the caller set it.
int TcxGridCustomLayoutRecordsViewInfo::CalculateHeight(bool& AFullyVisible) {
  const int indent = GetRecordIndent();
  if (!FBands || FBands->Count() == 0) return 2 * indent + std::max(FRecordHeight, 0);
  int result = 0;
  for (int b = 0; b < FBands->GetVisibleCount(); ++b) {
    TcxGridCustomLayoutViewBand* band = FBands->Items(b);
    const int last = band->GetLastVisible();
    if (last == -1) continue;
    result = std::max(result, band->Items(last)->Bounds.bottom + indent);
  }
  return result;
}

// Returns the offered width unless every band shows a card, since a band without one means that
// not all columns fit. Otherwise the width ends one indent to the right of the last visible band,
// measured at its first visible card. No bands give 0.
int TcxGridCustomLayoutRecordsViewInfo::CalculateWidth(int AWidth) {
  if (!FBands || FBands->Count() == 0) return 0;
  for (int b = 0; b < FBands->Count(); ++b)
    if (FBands->Items(b)->GetVisibleCount() == 0) return AWidth;
  TcxGridCustomLayoutViewBand* band = FBands->GetLastVisible();
  if (!band) return AWidth;
  return GetRecordIndent() + band->Items(band->GetFirstVisible())->Bounds.right;
}

int TcxGridCustomLayoutRecordsViewInfo::GetRecordIndent() { return LayoutView()->OptionsView()->Indent(); }

// The option serves as a fallback for the time when the separators view info does not exist.
int TcxGridCustomLayoutRecordsViewInfo::GetSeparatorWidth() {
  TcxGridCustomLayoutViewSeparatorsViewInfo* separators = LayoutViewInfo()->SeparatorsViewInfo();
  return separators ? separators->GetWidth() : LayoutView()->OptionsView()->SeparatorWidth();
}

// The direction is taken from the mouse wheel scrolling kind, which the controller gets from its
// helper. Replacing the helper can therefore turn this around.
bool TcxGridCustomLayoutRecordsViewInfo::IsVertical() {
  return Controller()->GetMouseWheelScrollingKind() == TcxMouseWheelScrollingKind::mwskVertical;
}

int TcxGridCustomLayoutRecordsViewInfo::GetPixelScrollContentSize() {
  const TRect r = ContentBounds();
  return IsVertical() ? r.bottom - r.top : r.right - r.left;
}

// ---- separators, view info, painter -------------------------------------------------------------------

void TcxGridCustomLayoutViewSeparatorsViewInfo::Calculate() {
  TcxGridCustomLayoutRecordsViewInfo* records = FGridViewInfo->LayoutRecordsViewInfo();
  FItems.clear();
  if (records && records->Bands() && records->Bands()->GetVisibleCount() > 0) DoCalculate();
}

// The view bounds less one indent on all four sides: 400 by 300 at the origin with an indent of 7
// gives 7, 7, 393, 293.
TRect TcxGridCustomLayoutViewSeparatorsViewInfo::GetBounds() {
  const int indent = FGridViewInfo->LayoutView()->OptionsView()->Indent();
  TRect r = FGridViewInfo->Bounds;
  return TRect{r.left + indent, r.top + indent, r.right - indent, r.bottom - indent};
}

ui::TColor TcxGridCustomLayoutViewSeparatorsViewInfo::GetColor() {
  return FGridViewInfo->LayoutView()->OptionsView()->GetSeparatorColor();
}

int TcxGridCustomLayoutViewSeparatorsViewInfo::GetWidth() {
  return FGridViewInfo->LayoutView()->OptionsView()->SeparatorWidth();
}

TcxGridCustomLayoutViewViewInfo::TcxGridCustomLayoutViewViewInfo(grid::TcxCustomGridView* AGridView)
    : grid::TcxCustomGridTableViewInfo(AGridView) {}

TcxGridCustomLayoutViewViewInfo::~TcxGridCustomLayoutViewViewInfo() = default;

TcxGridCustomLayoutView* TcxGridCustomLayoutViewViewInfo::LayoutView() const {
  return static_cast<TcxGridCustomLayoutView*>(TableView());
}

TcxGridCustomLayoutViewController* TcxGridCustomLayoutViewViewInfo::LayoutController() const {
  return static_cast<TcxGridCustomLayoutViewController*>(TableController());
}

void TcxGridCustomLayoutViewViewInfo::CreateViewInfos() {
  grid::TcxCustomGridTableViewInfo::CreateViewInfos();
  FSeparatorsViewInfo.reset(CreateSeparatorsViewInfo());
}

// Taken down in the reverse order of CreateViewInfos.
void TcxGridCustomLayoutViewViewInfo::DestroyViewInfos() {
  FSeparatorsViewInfo.reset();
  grid::TcxCustomGridTableViewInfo::DestroyViewInfos();
}

void TcxGridCustomLayoutViewViewInfo::BeforeCalculating() {
  // The height is read before the view infos are recreated below; AfterCalculating compares it
  // with the new one to decide whether the grid mode buffer count needs an update.
  if (GetVisible() && LayoutRecordsViewInfo()) FPrevRecordHeight = LayoutRecordsViewInfo()->RecordHeight();
  // What the records view info kept lasts one calculation; cards that can
  // be laid out again go over to the next one.
  if (!IsInternalUse() && KeepsCardsThroughLayout())
    RecreateViewInfosKeepingRows();
  else
    RecreateViewInfos();
  grid::TcxCustomGridTableViewInfo::BeforeCalculating();
}

void TcxGridCustomLayoutViewViewInfo::AfterCalculating() {
  if (GetVisible() && LayoutRecordsViewInfo() && LayoutRecordsViewInfo()->RecordHeight() != FPrevRecordHeight)
    TableController()->PostGridModeBufferCountUpdate();
  // While the flag is set, CheckTopRecordIndexAndOffset may rely on the cards just laid out
  // instead of having them counted again. The previous value is put back rather than false, also
  // on an exception, so that a nested calculation does not end the outer one's check.
  const bool previous = FCheckingLaidOutCards;
  FCheckingLaidOutCards = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{FCheckingLaidOutCards, previous};
  grid::TcxCustomGridTableViewInfo::AfterCalculating();
}

// The own parts come first because the client area is what they leave over, the records are laid
// out in that area, and the separators are derived from the bands that this produces.
void TcxGridCustomLayoutViewViewInfo::Calculate() {
  CalculateOwnParts();
  SetClientBounds(CalculateClientBounds());
  grid::TcxCustomGridTableViewInfo::Calculate();
  FSeparatorsViewInfo->Calculate();
}

// This runs a full layout and leaves the view info calculated for the off-screen rectangle, so it
// is not a mere query. The view's own data check and the inherited height calculation must both
// agree before the result counts as fully visible.
int TcxGridCustomLayoutViewViewInfo::CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) {
  // Laid out off screen at the size asked about.
  MainCalculate(TRect{30000, 0, 30000 + AMaxSize.x, AMaxSize.y});
  bool fully = TableController()->IsDataFullyVisible(false);
  const int height = LayoutRecordsViewInfo()->CalculateHeight(fully) + GetNonRecordsAreaHeight(false);
  bool inheritedFully = true;
  const int result = grid::TcxCustomGridTableViewInfo::CalculateHeight(TPoint{AMaxSize.x, height}, inheritedFully);
  AFullyVisible = fully && inheritedFully;
  return result;
}

int TcxGridCustomLayoutViewViewInfo::CalculateWidth(const TPoint& AMaxSize) {
  const int width = LayoutRecordsViewInfo()->CalculateWidth(AMaxSize.x);
  return grid::TcxCustomGridTableViewInfo::CalculateWidth(TPoint{width, AMaxSize.y});
}

// Separators go first: they exclude themselves from the clip region, which only helps against
// painting that follows.
void TcxGridCustomLayoutViewPainter::DrawBackground() {
  DrawSeparators();
  grid::TcxCustomGridTablePainter::DrawBackground();
}

void TcxGridCustomLayoutViewPainter::DrawSeparators() {
  TcxGridCustomLayoutViewSeparatorsViewInfo* separators = LayoutViewInfo()->SeparatorsViewInfo();
  if (!separators) return;
  core::TcxCanvas* canvas = Canvas();
  const ui::TColor color = separators->GetColor();
  // Solid whatever a text left: a fill in the brush's last colour keeps a cleared brush.
  canvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
  for (int i = 0; i < separators->Count(); ++i) {
    canvas->FillRect(separators->Items(i), color);
    // The background painted next leaves the separators alone.
    canvas->ExcludeClipRect(separators->Items(i));
  }
}

// ---- controller ---------------------------------------------------------------------------------------

void TcxGridCustomLayoutViewControllerHelper::InitScrollBarsParameters() {
  DoInitScrollBarParameters(core::TScrollBarKind::sbHorizontal, FController->CanHScrollBarHide());
  DoInitScrollBarParameters(core::TScrollBarKind::sbVertical, true);
}

// A bar that cannot be visible gets the empty range 0 to -1. A visible bar that does not scroll
// the records is left untouched here. The data bar runs from 0 to the scroll size less one, so 50
// records scrolled one by one would give 0 to 49.
void TcxGridCustomLayoutViewControllerHelper::DoInitScrollBarParameters(core::TScrollBarKind AKind, bool AAllowHide) {
  if (!CanScrollBarVisible(AKind)) {
    FController->SetScrollBarInfo(AKind, 0, -1, 1, 1, 0, false, true);
    return;
  }
  if (!IsDataScrollBar(AKind)) return;
  FController->SetScrollBarInfo(AKind, 0, FController->DataScrollSize() - 1, GetScrollDelta(),
                                FController->VisibleDataScrollSize(), FController->GetScrollBarPos(), true, AAllowHide);
}

bool TcxGridCustomLayoutViewControllerHelper::IsDataScrollBar(core::TScrollBarKind AKind) {
  const TcxMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  return AKind == core::TScrollBarKind::sbHorizontal ? kind == TcxMouseWheelScrollingKind::mwskHorizontal
                                                     : kind == TcxMouseWheelScrollingKind::mwskVertical;
}

TcxGridCustomLayoutViewController::TcxGridCustomLayoutViewController(grid::TcxCustomGridView* AGridView)
    : TcxGridCustomLayoutController(AGridView) {}

TcxGridCustomLayoutViewController::~TcxGridCustomLayoutViewController() = default;

TcxGridCustomLayoutView* TcxGridCustomLayoutViewController::LayoutView() const {
  return static_cast<TcxGridCustomLayoutView*>(GridView());
}

TcxGridCustomLayoutViewViewInfo* TcxGridCustomLayoutViewController::LayoutViewInfo() const {
  return static_cast<TcxGridCustomLayoutViewViewInfo*>(TableViewInfo());
}

void TcxGridCustomLayoutViewController::CreateHelper() { FHelper.reset(GetHelperClass()(this)); }

// GetHelperClass is asked again, so it must already answer for the new direction when this is
// called. Whatever state the old helper held is lost.
void TcxGridCustomLayoutViewController::LayoutDirectionChanged() {
  DestroyHelper();
  CreateHelper();
}


// The inherited handler runs first and the hit test is taken afterwards, so the helper sees the
// view as that handler left it. If the view cannot give a hit test at that moment, the helper is
// not told about the event. MouseMove and MouseUp work the same way.
void TcxGridCustomLayoutViewController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  grid::TcxCustomGridTableController::MouseDown(Button, Shift, X, Y);
  if (!FHelper) CreateHelper();
  if (grid::TcxCustomGridView* view = GridView(); view && view->CanGetHitTest())
    FHelper->MouseDown(view->GetHitTest(X, Y), Button, Shift);
}

void TcxGridCustomLayoutViewController::MouseMove(ui::TShiftState Shift, int X, int Y) {
  grid::TcxCustomGridTableController::MouseMove(Shift, X, Y);
  if (!FHelper) CreateHelper();
  if (grid::TcxCustomGridView* view = GridView(); view && view->CanGetHitTest())
    FHelper->MouseMove(view->GetHitTest(X, Y), Shift);
}

void TcxGridCustomLayoutViewController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  grid::TcxCustomGridTableController::MouseUp(Button, Shift, X, Y);
  if (!FHelper) CreateHelper();
  if (grid::TcxCustomGridView* view = GridView(); view && view->CanGetHitTest())
    FHelper->MouseUp(view->GetHitTest(X, Y), Button, Shift);
}

void TcxGridCustomLayoutViewController::InitScrollBarsParameters() {
  if (!FHelper) CreateHelper();
  FHelper->InitScrollBarsParameters();
}

bool TcxGridCustomLayoutViewController::GetIsRecordsScrollHorizontal() {
  if (!FHelper) CreateHelper();
  return FHelper->GetIsRecordsScrollHorizontal();
}

TcxMouseWheelScrollingKind TcxGridCustomLayoutViewController::GetMouseWheelScrollingKind() {
  if (!FHelper) CreateHelper();
  return FHelper->GetMouseWheelScrollingKind();
}

int TcxGridCustomLayoutViewController::GetScrollDelta() {
  if (!FHelper) CreateHelper();
  return FHelper->GetScrollDelta();
}

int TcxGridCustomLayoutViewController::GetPageRecordCount() {
  if (!FHelper) CreateHelper();
  // The helper starts from the inherited count and may adjust it for its direction.
  return FHelper->GetPageRecordCount(grid::TcxCustomGridTableController::GetPageRecordCount());
}

void TcxGridCustomLayoutViewController::CheckTopRecordIndexAndOffset(int& AIndex, int& AOffset) {
  // The cards of the view info just laid out from this top, downwards and
  // without a pixel offset, are what a layout made to count them would show:
  // while records follow beyond them the top stays where it is.
  TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo();
  const int recordCount = ViewData()->RecordCount();
  // With 100 records, the top at 20 and 12 visible, 80 remain, which is more than 12, so the top
  // stands. At 90 only 10 remain and the inherited check may have to move the top back. Exactly 12
  // remaining also goes to the inherited check.
  if (info && info->IsCheckingLaidOutCards() && !DataController()->IsGridMode() && AIndex >= 0 &&
      AIndex < recordCount && AIndex == InternalTopRecordIndex() && PixelScrollRecordOffset() == 0 &&
      info->CalculateDown() && !info->IsFirstRecordIndexAssigned() && info->LayoutRecordsViewInfo() &&
      recordCount - AIndex > info->VisibleRecordCount())
    return;
  grid::TcxCustomGridTableController::CheckTopRecordIndexAndOffset(AIndex, AOffset);
}

// One partly visible card higher than the content area is enough to say no, even if every record
// is on show. Otherwise the inherited check decides.
bool TcxGridCustomLayoutViewController::IsDataFullyVisible(bool AIsCallFromMaster) {
  TcxGridCustomLayoutViewViewInfo* info = LayoutViewInfo();
  if (info && info->LayoutRecordsViewInfo()) {
    TcxGridCustomLayoutRecordsViewInfo* records = info->LayoutRecordsViewInfo();
    for (int i = 0; i < records->PartVisibleCount() && i < records->Count(); ++i) {
      TcxGridCustomLayoutRecordViewInfo* item = records->LayoutItems(i);
      if (item && !item->GetFullyVisible()) return false;
    }
  }
  return grid::TcxCustomGridTableController::IsDataFullyVisible(AIsCallFromMaster);
}

void TcxGridCustomLayoutViewController::ScrollData(TcxDirection ADirection) {
  // No scrolling while a drag is starting or under way.
  grid::TcxGridSite* site = Site();
  if (site && site->DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone) return;
  // Right and down both mean forward, left and up both mean backward, so DoScroll can use left and
  // right for either bar.
  ScrollRecords(ADirection == TcxDirection::dirRight || ADirection == TcxDirection::dirDown, GetScrollDelta());
}

void TcxGridCustomLayoutViewController::DoScroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode,
                                                 int& AScrollPos) {
  if (!FHelper) CreateHelper();
  // Events of a bar that does not scroll the records are dropped, and AScrollPos stays as it came
  // in.
  if (!FHelper->IsDataScrollBar(AScrollBarKind)) return;
  switch (AScrollCode) {
    case ui::TScrollCode::scLineUp: ScrollData(TcxDirection::dirLeft); break;
    case ui::TScrollCode::scLineDown: ScrollData(TcxDirection::dirRight); break;
    case ui::TScrollCode::scPageUp: ScrollPage(false); break;
    case ui::TScrollCode::scPageDown: ScrollPage(true); break;
    // Exactly one of the two thumb codes takes effect: in grid mode the records move only on the
    // final position, otherwise they follow the thumb while it is dragged.
    case ui::TScrollCode::scPosition:
      if (DataController()->IsGridMode()) SetScrollBarPos(AScrollPos);
      break;
    case ui::TScrollCode::scTrack:
      if (!DataController()->IsGridMode()) SetScrollBarPos(AScrollPos);
      break;
    default: break;
  }
  // The position actually reached is handed back, so the thumb settles there even if the scroll
  // was limited or refused.
  AScrollPos = GetScrollBarPos();
}

void TcxGridCustomLayoutViewController::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  grid::TcxCustomGridTableController::KeyDown(Key, Shift);
  // A key of 0 means that the inherited handler used it up.
  if (Key != 0) InternalKeyDown(Key, Shift);
}

// The key is offered in a fixed order: the focused cell, then up and down inside the focused card,
// then first and last record, then the helper. The first two end the handling by setting the key
// to 0; changing that order would let a record move steal a key meant for the cell.
void TcxGridCustomLayoutViewController::InternalKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  const bool cellSelect = GridView()->OptionsSelection()->CellSelect();
  if (FocusedRecord()) {
    if (cellSelect && ProcessFocusedItemKeys(Key, Shift, false)) {
      Key = 0;
      return;
    }
    if ((Key == win::VK_UP || Key == win::VK_DOWN) && ScrollFocusedRecord(Key == win::VK_DOWN)) {
      Key = 0;
      return;
    }
  }
  // Remembered to see whether the key moved the focus to another record. If so, the same key is
  // offered to the cells again below, with ARecordChanged set, so that a fitting cell of the new
  // card can take the focus.
  const int prevFocused = FocusedRecordIndex();
  if (Key == win::VK_END)
    GoToLast(false, true);
  else if (Key == win::VK_HOME)
    GoToFirst(true);
  if (!FHelper) CreateHelper();
  FHelper->KeyDown(Key, Shift);
  if (FocusedRecordIndex() != prevFocused && FocusedRecord() && cellSelect) ProcessFocusedItemKeys(Key, Shift, true);
}

// Returns true when the key is used up. False lets the caller go on, which is how an arrow that
// finds no further cell in the card can move on to another record.
bool TcxGridCustomLayoutViewController::ProcessFocusedItemKeys(rtl::Word& Key, ui::TShiftState Shift,
                                                              bool ARecordChanged) {
  if (FocusedItem()) {
    switch (Key) {
      case win::VK_ESCAPE:
        // Without InvertSelect the cell keeps the focus and Escape is left to others.
        if (!GridView()->OptionsSelection()->InvertSelect()) return false;
        SetFocusedItem(nullptr);
        return true;
      case win::VK_HOME:
      case win::VK_END:
        // Home and End with a modifier are not meant for the cells and fall through to the record
        // navigation. Both pass -1 as the start and differ only in direction.
        if (!Shift.empty()) return false;
        FocusNextItem(-1, Key == win::VK_HOME);
        return true;
      case win::VK_LEFT:
      case win::VK_RIGHT: return FocusNextItemHorizontally(Key == win::VK_RIGHT, ARecordChanged);
      case win::VK_UP:
      case win::VK_DOWN: return FocusNextItemVertically(Key == win::VK_DOWN, ARecordChanged);
      default: return false;
    }
  }
  // Reached only when no item has the focus, since the switch above returns in all its branches.
  // F2 then brings the focus into the card.
  if (Key == win::VK_F2) return FocusNextItem(-1, true);
  return false;
}

// ---- options ------------------------------------------------------------------------------------------

void TcxGridCustomLayoutViewOptionsView::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridCustomLayoutViewOptionsView*>(Source)) {
    FCaptionSeparator = source->FCaptionSeparator;
    FIndent = source->FIndent;
    FSeparatorColor = source->FSeparatorColor;
    FSeparatorWidth = source->FSeparatorWidth;
  }
  grid::TcxCustomGridTableOptionsView::Assign(Source);
}

void TcxGridCustomLayoutViewOptionsView::SetCaptionSeparator(rtl::Char AValue) {
  if (FCaptionSeparator == AValue) return;
  FCaptionSeparator = AValue;
  Changed(grid::TcxGridViewChangeKind::vcSize);
}

void TcxGridCustomLayoutViewOptionsView::SetIndent(int AValue) {
  // Clamped before the comparison, so setting -5 where the indent is already 0 changes nothing and
  // raises no notice.
  AValue = std::max(AValue, 0);
  if (FIndent == AValue) return;
  FIndent = AValue;
  Changed(grid::TcxGridViewChangeKind::vcSize);
}

void TcxGridCustomLayoutViewOptionsView::SetSeparatorColor(ui::TColor AValue) {
  if (FSeparatorColor == AValue) return;
  FSeparatorColor = AValue;
  Changed(grid::TcxGridViewChangeKind::vcLayout);
}

// The width is also part of the gap between cards, so a change calls for a new layout and not just
// a repaint.
void TcxGridCustomLayoutViewOptionsView::SetSeparatorWidth(int AValue) {
  AValue = std::max(AValue, 0);
  if (FSeparatorWidth == AValue) return;
  FSeparatorWidth = AValue;
  Changed(grid::TcxGridViewChangeKind::vcLayout);
}

// The default colour is resolved on each request and not stored, so it follows a change of the
// look and feel.
ui::TColor TcxGridCustomLayoutViewOptionsView::GetSeparatorColor() {
  return FSeparatorColor == ui::clDefault ? LookAndFeelPainter()->DefaultSeparatorColor() : FSeparatorColor;
}

void TcxGridCustomLayoutViewOptionsCustomize::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridCustomLayoutViewOptionsCustomize*>(Source)) FExpandable = source->FExpandable;
  grid::TcxCustomGridTableOptionsCustomize::Assign(Source);
}

// The option does not touch the cards' own expanded flags; it decides whether SetExpanded may
// change them.
void TcxGridCustomLayoutViewOptionsCustomize::SetExpandable(bool AValue) {
  if (FExpandable == AValue) return;
  // A focused cell inside a card that may now fold goes first.
  if (AValue)
    if (auto* view = dynamic_cast<grid::TcxCustomGridTableView*>(GridView())) view->Controller()->SetFocusedItem(nullptr);
  FExpandable = AValue;
  Changed(grid::TcxGridViewChangeKind::vcSize);
}

// ---- the view -----------------------------------------------------------------------------------------

TcxGridCustomLayoutViewViewInfo* TcxGridCustomLayoutView::LayoutViewInfo() const {
  return static_cast<TcxGridCustomLayoutViewViewInfo*>(TableViewInfo());
}

// This and the class getters below return factory functions, through which the base classes create
// the types of this layout. The static casts in the accessors rely on them: a descendant that
// overrides one must return a type derived from the one here.
grid::TcxGridPainterClass TcxGridCustomLayoutView::GetPainterClass() {
  return &grid::MakeGridPainter<TcxGridCustomLayoutViewPainter>;
}

grid::TcxGridViewDataClass TcxGridCustomLayoutView::GetViewDataClass() {
  return &grid::MakeGridViewData<TcxGridCustomLayoutViewViewData>;
}

grid::TcxGridViewInfoCacheClass TcxGridCustomLayoutView::GetViewInfoCacheClass() {
  return &grid::MakeGridViewInfoCache<TcxGridCustomLayoutViewInfoCache>;
}

grid::TcxGridOptionsViewClass TcxGridCustomLayoutView::GetOptionsViewClass() {
  return &grid::MakeGridOptions<TcxGridCustomLayoutViewOptionsView, grid::TcxCustomGridOptionsView>;
}

grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize>
TcxGridCustomLayoutView::GetOptionsCustomizeClass() {
  return &grid::MakeGridOptions<TcxGridCustomLayoutViewOptionsCustomize, grid::TcxCustomGridTableOptionsCustomize>;
}

}  // namespace gridviews
