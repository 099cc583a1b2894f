// The on-screen side of a record-based view: record hit tests, record
// changes, the table and records view infos, record view infos, data cells
// drawn by the items' editors, their painters and the parts' base.
#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/rtl/cached_cast.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"
#include "platform/win/paint.h"

namespace grid {

namespace {

// A rectangle with no width or no height counts as empty, and so does an inverted one: {5,5,5,9}
// and {9,0,3,4} are both empty. Callers use this to tell a rectangle that was never placed from
// one worth moving or painting.
bool tableViewInfoRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Rectangles that only touch do not intersect: {0,0,10,10} and {10,0,20,10} give left 10 and right
// 10, which is empty. Such a result is turned into the zero rectangle, so that a caller is not
// handed an inverted one with leftover coordinates.
TRect tableViewInfoIntersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
          std::min(A.bottom, B.bottom)};
  if (tableViewInfoRectEmpty(r)) return TRect{};
  return r;
}

// Two params draw a cell's content alike (its ground and its text).
bool drawsAlike(const core::TcxViewParams& A, const core::TcxViewParams& B) {
  return A.Bitmap == B.Bitmap && A.Color == B.Color && A.Font == B.Font && A.TextColor == B.TextColor;
}

TRect tableViewInfoOffset(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}

}  // namespace

// ---- record hit tests ------------------------------------------------------------------------------------

void TcxGridRecordHitTest::Assign(TcxCustomGridHitTest* ASource) {
  TcxCustomGridViewHitTest::Assign(ASource);
  // A source of a less specific kind carries no record, so the three fields then keep what they
  // held before; only the base part has been copied by that point.
  if (auto* source = dynamic_cast<TcxGridRecordHitTest*>(ASource)) {
    FGridRecordIndex = source->FGridRecordIndex;
    FGridRecordKind = source->FGridRecordKind;
    FViewData = source->FViewData;
  }
}

// The record is looked up by kind and index at each call; no pointer to it is kept. A hit test
// held across a change of the records therefore answers whatever stands at that index now, and
// null when no record was set.
TcxCustomGridRecord* TcxGridRecordHitTest::GridRecord() const {
  return FViewData ? FViewData->GetRecordByKind(FGridRecordKind, FGridRecordIndex) : nullptr;
}

// The index and the kind mean something only together with the view data they were read from, so
// the three are set and cleared as one. A null record leaves both numbers at -1 and GridRecord
// answering null.
void TcxGridRecordHitTest::SetGridRecord(TcxCustomGridRecord* AValue) {
  if (AValue) {
    FViewData = AValue->ViewData();
    FGridRecordIndex = AValue->Index();
    FGridRecordKind = FViewData->GetRecordKind(AValue);
  } else {
    FViewData = nullptr;
    FGridRecordIndex = -1;
    FGridRecordKind = -1;
  }
}

void TcxGridRecordCellHitTest::Assign(TcxCustomGridHitTest* ASource) {
  TcxGridRecordHitTest::Assign(ASource);
  if (auto* source = dynamic_cast<TcxGridRecordCellHitTest*>(ASource)) Item = source->Item;
}

// ---- record changes -------------------------------------------------------------------------------------

void TcxGridDataChange::Execute() { static_cast<TcxCustomGridTableView*>(GridView)->RecordCountChanged(); }

TcxCustomGridTableView* TcxGridRecordChange::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView);
}

// Finds the row that shows the changed record, or null when the view has no view info, no records
// view info or no such row. Execute takes null to mean that there is nothing on screen to bring up
// to date.
TcxCustomGridRecordViewInfo* TcxGridRecordChange::RecordViewInfo() const {
  TcxCustomGridTableViewInfo* info = TableView()->TableViewInfo();
  if (!info || !info->RecordsViewInfo()) return nullptr;
  // The record may have left the view data since: look it up by its row.
  TcxCustomGridTableViewData* viewData = TableView()->ViewData();
  // Until this test passes FRecord is only compared by address and not read, since the record may
  // be gone by the time the change runs. The new item record is compared on its own, as it is not
  // looked up by a row index.
  if (FRecord != viewData->NewItemRecord() && viewData->InternalRecord(FRecordIndex) != FRecord) return nullptr;
  return info->RecordsViewInfo()->GetRealItem(FRecord);
}

// The order of the tests matters: the item is first searched for in the view by its address, and
// asked about its visibility only once it is known to be still there. Reading it earlier could
// touch an item removed since the change was queued.
bool TcxGridRecordChange::IsItemVisible() const {
  TcxCustomGridTableView* view = TableView();
  return FItem && view->IndexOfItem(FItem) != -1 && FItem->IsVisibleForRecordChange();
}

// Brings one row up to date: it is laid out again where it stands, then repainted either whole or
// in the one item's cell. Nothing happens when the record has no row, when the named item is no
// longer visible, or when the view does not accept changes at the moment.
void TcxGridRecordChange::Execute() {
  TcxCustomGridRecordViewInfo* viewInfo = RecordViewInfo();
  if (!viewInfo) return;
  if (FItem && !IsItemVisible()) return;
  TcxCustomGridTableView* view = TableView();
  if (!view->Changeable()) return;
  // The layout that ran since the focus moved already drew the row as it
  // is now (a sort, say, lays out every row and then tells of the focus).
  if (!(FFocusOnly && !FItem && viewInfo->ShowsCurrentState())) viewInfo->Recalculate();
  // The bounds are asked for after the recalculation, since laying the row out may have given it
  // another height. Without an item this is the whole row, with one it is the item's part of it.
  view->ViewChanged(viewInfo->GetBoundsForInvalidate(FItem));
}

// Besides what the base class accepts, layout, size and data changes are compatible, provided they
// are for the same view. A change without a view, or for another view, is refused before its kind
// is looked at.
bool TcxGridRecordChange::IsCompatibleWith(TcxCustomGridChange* AChange) {
  if (TcxCustomGridViewChange::IsCompatibleWith(AChange)) return true;
  auto* other = dynamic_cast<TcxCustomGridViewChange*>(AChange);
  if (!other || !other->GridView || other->GridView != GridView) return false;
  return dynamic_cast<TcxGridLayoutChange*>(AChange) || dynamic_cast<TcxGridSizeChange*>(AChange) ||
         dynamic_cast<TcxGridDataChange*>(AChange);
}

// The base comparison has to pass before the cast, because the members read after it belong to
// this class. Record, row index, item and the focus-only mark must all match; the same record at
// row 3 and then at row 4 makes two different changes.
bool TcxGridRecordChange::IsEqual(TcxCustomGridChange* AChange) {
  if (!TcxCustomGridViewChange::IsEqual(AChange)) return false;
  auto* other = static_cast<TcxGridRecordChange*>(AChange);
  // A change of what the record holds is never taken for one of its focus.
  return other->FRecord == FRecord && other->FRecordIndex == FRecordIndex && other->FItem == FItem &&
         other->FFocusOnly == FFocusOnly;
}

namespace {
// A record whose focus or selection changed is shown again; laid out again
// only when the layout since did not see it as it is now.
void invalidateFocus(TcxCustomGridTableView* AView, TcxCustomGridRecord* ARecord) {
  // Nothing is queued for a record without a row in the current layout. The change made here names
  // no item and is marked focus-only, which lets TcxGridRecordChange::Execute skip the new layout
  // when the row already shows its present state and only repaint it.
  TcxCustomGridTableViewInfo* info = AView->TableViewInfo();
  if (!info || !info->RecordsViewInfo() || !info->RecordsViewInfo()->GetRealItem(ARecord)) return;
  AView->Changed(std::make_unique<TcxGridRecordChange>(AView, ARecord, ARecord->Index(), nullptr, true));
}
}  // namespace

// Answers a move of the focus in a fixed order: the focused record is scrolled into view, the rows
// that lost and gained the focus are shown again, the editor is brought to the new record, and the
// view's notification comes last. A handler called there thus finds rows and editor settled.
void TcxGridFocusedRecordChange::Execute() {
  auto* view = static_cast<TcxCustomGridTableView*>(GridView);
  TcxCustomGridTableController* controller = view->Controller();
  TcxCustomGridTableViewData* viewData = view->ViewData();
  if (view->DataController()->IsGridMode()) controller->UpdateScrollBars();
  if (FFocusedRecordIndex != FPrevFocusedRecordIndex || FNewItemRecordFocusingChanged) {
    // The previous index is lent to the controller just for this scroll: SetItemsOffset reads it
    // to note where the old focused row stood, and the painter repaints that place after moving
    // the pixels. It goes back to -1 even when the scroll raises, so a later scroll does not
    // repaint a stale row.
    controller->SetPrevFocusedRecordIndex(FPrevFocusedRecordIndex);
    TryFinally([controller] { controller->MakeFocusedRecordVisible(); },
               [controller] { controller->SetPrevFocusedRecordIndex(-1); });
  }
  // When the focused row has a height of its own, moving the focus changes two heights and shifts
  // the rows between and below them. Refreshing the two rows in place would not do then, so the
  // whole view is sized again.
  if (view->IsRecordHeightDependsOnFocus()) {
    view->SizeChanged();
  } else {
    // Either index may be invalid, for instance when nothing was focused before or when the
    // records were reduced meanwhile, so each is checked on its own. One invalid index does not
    // keep the other row from being refreshed.
    if (viewData->IsIndexValid(FPrevFocusedRecordIndex))
      invalidateFocus(view, viewData->GetRecord(FPrevFocusedRecordIndex));
    if (viewData->IsIndexValid(FFocusedRecordIndex)) invalidateFocus(view, viewData->GetRecord(FFocusedRecordIndex));
    if (FNewItemRecordFocusingChanged && viewData->NewItemRecord()) viewData->NewItemRecord()->Invalidate();
  }
  // An editor that stayed open takes the new record's value and moves to
  // its cell at the next paint.
  controller->CheckEdit();
  if (TcxGridEditingController* editing = controller->EditingController()) {
    editing->UpdateEditValue();
    editing->UpdateEdit();
  }
  view->DoFocusedRecordChanged(FPrevFocusedRecordIndex, FFocusedRecordIndex, FPrevFocusedDataRecordIndex,
                               FFocusedDataRecordIndex, FNewItemRecordFocusingChanged);
}

// ---- cache -----------------------------------------------------------------------------------------------

void TcxCustomGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  // With the mark cleared, the row's GetHeight measures the record again instead of answering the
  // stored height. The choice to keep the master's part concerns the base class alone; the height
  // is dropped in both cases.
  TcxCustomGridViewInfoCacheItem::UnassignValues(AKeepMaster);
  FIsHeightAssigned = false;
}

TcxCustomGridRecord* TcxCustomGridTableViewInfoCacheItem::GridRecord() const {
  auto* view = static_cast<TcxCustomGridTableView*>(Owner()->GridView());
  return view->ViewData()->GetRecordByIndex(Index());
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridTableViewInfoCache::CreateItem(int AIndex) {
  return rtl::Create<TcxCustomGridTableViewInfoCacheItem>(this, AIndex);
}

// ---- parts -------------------------------------------------------------------------------------------------

TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo) {}

// Registration waits for the end of construction so that GetIsPart is answered by the finished
// object and not by a half-built base. FAdded records that it took place: the destructor goes by
// it, since by then the derived part that gave the answer is already gone.
void TcxCustomGridPartViewInfo::AfterConstruction() {
  TcxCustomGridViewCellViewInfo::AfterConstruction();
  if (GetIsPart()) {
    TableViewInfo()->AddPart(this);
    FAdded = true;
  }
}

TcxCustomGridPartViewInfo::~TcxCustomGridPartViewInfo() {
  if (FAdded) TableViewInfo()->RemovePart(this);
}

TcxCustomGridTableViewInfo* TcxCustomGridPartViewInfo::TableViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo());
}

// The position in the view info's list of parts, or -1 for one that did not register itself. The
// position has a meaning on screen: index 0 lies outermost and higher ones nearer to the records,
// as CalculatePartBounds stacks them.
int TcxCustomGridPartViewInfo::Index() const {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  for (int i = 0; i < info->PartCount(); ++i)
    if (info->Parts(i) == this) return i;
  return -1;
}

void TcxCustomGridPartViewInfo::SetIndex(int AValue) { TableViewInfo()->MovePart(this, AValue); }

// Visibility is settled first because it decides which branch runs. A hidden part is given zero
// height and an empty rectangle, so that nothing stays behind from a layout in which it was shown.
void TcxCustomGridPartViewInfo::MainCalculate() {
  SetVisible(CalculateVisibility());
  if (Visible())
    CalculateVisible();
  else
    CalculateInvisible();
}

void TcxCustomGridPartViewInfo::CalculateBounds(TRect& ABounds) { TableViewInfo()->CalculatePartBounds(this, ABounds); }

void TcxCustomGridPartViewInfo::CalculateInvisible() {
  FHeight = 0;
  Bounds = TRect{};
}

// Each step needs the one before it: the params carry the font the height is measured with, and
// CalculateBounds goes through CalculatePartBounds, which sizes the rectangle from the part's
// height. Asking for the bounds earlier would use the height of the last layout.
void TcxCustomGridPartViewInfo::CalculateVisible() {
  CalculateParams();
  FHeight = CalculateHeight();
  TRect r{};
  CalculateBounds(r);
  Calculate(r);
}

TcxGridCellPainterClass TcxCustomGridPartViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxCustomGridPartPainter>;
}

void TcxCustomGridPartPainter::DrawBackground(const TRect& R) {
  // The user's drawing of the background, when the part has one.
  if (ViewInfo()->DoCustomDrawBackground(Canvas())) return;
  TcxCustomGridCellPainter::DrawBackground(R);
}

// ---- navigator site ------------------------------------------------------------------------------------

TcxGridCustomTableNavigatorViewInfo::TcxGridCustomTableNavigatorViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : data::TcxInplaceNavigatorViewInfo(AGridViewInfo), FGridViewInfo(AGridViewInfo) {}

lookandfeel::TcxControl* TcxGridCustomTableNavigatorViewInfo::GetControl() { return FGridViewInfo->GetSite(); }

lookandfeel::TcxCustomLookAndFeelPainter* TcxGridCustomTableNavigatorViewInfo::GetLookAndFeelPainter() {
  return FGridViewInfo->LookAndFeelPainter();
}

int TcxGridCustomTableNavigatorViewInfo::GetNavigatorOffset() { return FGridViewInfo->GetNavigatorOffset(); }

// The navigator reports where its site lies and the site cell is laid out there. The rectangle is
// thus known in two places, to the navigator and to the cell, and DrawNavigator compares the two
// before painting to find out whether the navigator has to be worked out again.
void TcxGridCustomTableNavigatorViewInfo::UpdateNavigatorSiteBounds(const TRect& ABounds) {
  FGridViewInfo->NavigatorSiteViewInfo()->Calculate(ABounds);
}

TcxNavigatorSiteViewInfo::TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo) {
  FNavigatorViewInfo.reset(AGridViewInfo->GetNavigatorViewInfoClass()(AGridViewInfo));
}

TcxNavigatorSiteViewInfo::~TcxNavigatorSiteViewInfo() {
  // A site that is hot or pressed as it goes is told that the mouse left, so that nothing keeps
  // treating it as the cell under the mouse. The navigator's view info is a member and still
  // exists while this body runs.
  if (State() != TcxGridCellState::gcsNone) MouseLeave();
}

TcxCustomGridTableViewInfo* TcxNavigatorSiteViewInfo::TableViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo());
}

bool TcxNavigatorSiteViewInfo::GetVisible() {
  return static_cast<TcxCustomGridTableView*>(GridView())->Navigator()->Visible();
}

// The height is measured once and kept until BeforeCalculating resets it for the next layout, as
// several steps of one layout ask for it. Zero stands for not measured, so a navigator whose
// height really is zero is measured at each call.
int TcxNavigatorSiteViewInfo::Height() {
  if (FCalculatedHeight == 0) {
    ++FMeasureCount;
    FCalculatedHeight = FNavigatorViewInfo->GetHeight();
  }
  return FCalculatedHeight;
}

int TcxNavigatorSiteViewInfo::Width() { return FNavigatorViewInfo->GetWidth(); }

void TcxNavigatorSiteViewInfo::MeasureNavigator() { FNavigatorViewInfo->Measure(); }

void TcxNavigatorSiteViewInfo::CalculateNavigator() { FNavigatorViewInfo->Calculate(); }

TRect TcxNavigatorSiteViewInfo::GetNavigatorBounds() { return FNavigatorViewInfo->GetNavigatorBounds(); }

bool TcxNavigatorSiteViewInfo::IsNavigatorSizeChanged() { return FNavigatorViewInfo->IsNavigatorSizeChanged(); }

void TcxNavigatorSiteViewInfo::NavigatorStateChanged() { FNavigatorViewInfo->Update(); }

void TcxNavigatorSiteViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsNavigator, nullptr, AParams);
}

// The press goes straight to the navigator and is reported as handled whatever the button; the
// base class is not asked. MouseUp does the same, while MouseMove and MouseLeave do run the base
// class first, since the cell's hot state is kept there.
bool TcxNavigatorSiteViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton, ui::TShiftState) {
  FNavigatorViewInfo->MouseDown(AHitTest->Pos.x, AHitTest->Pos.y);
  return true;
}

bool TcxNavigatorSiteViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  TcxCustomGridViewCellViewInfo::MouseMove(AHitTest, AShift);
  FNavigatorViewInfo->MouseMove(AHitTest->Pos.x, AHitTest->Pos.y);
  return true;
}

bool TcxNavigatorSiteViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState) {
  FNavigatorViewInfo->MouseUp(AButton, AHitTest->Pos.x, AHitTest->Pos.y);
  return true;
}

void TcxNavigatorSiteViewInfo::MouseLeave() {
  TcxCustomGridViewCellViewInfo::MouseLeave();
  // While the view is being destroyed the navigator is left alone and only the cell's own state is
  // reset. The destructor reaches this point too when the site goes while hot.
  if (!GridView()->IsDestroyingView()) FNavigatorViewInfo->MouseLeave();
}

TcxGridCellPainterClass TcxNavigatorSiteViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxNavigatorSitePainter>;
}

// Replaces the cell painter's whole sequence: the navigator draws its complete site, so none of
// the background or border steps of the base painter run here.
void TcxNavigatorSitePainter::Paint() {
  static_cast<TcxNavigatorSiteViewInfo*>(ViewInfo())->NavigatorViewInfo()->Paint();
}

// ---- record view info ------------------------------------------------------------------------------------

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TcxCustomGridRecord* ARecord)
    : TcxCustomGridViewCellViewInfo(ARecordsViewInfo->GridViewInfo()),
      FRecordsViewInfo(ARecordsViewInfo),
      FRecord(ARecord) {
  // A record may have more than one row view info at a time, for instance a temporary one made to
  // measure it. The first to come becomes the record's own; a later one sets
  // FIsRecordViewInfoAssigned and leaves the record's link alone, both now and when it is
  // destroyed.
  if (FRecord) {
    if (FRecord->ViewInfo())
      FIsRecordViewInfoAssigned = true;
    else
      FRecord->SetViewInfo(this);
  }
}

TcxCustomGridRecordViewInfo::~TcxCustomGridRecordViewInfo() {
  // The link is cleared only by the row that set it, and only while the record still points to it.
  // TakeAdoptedRow may have given the record to another row meanwhile, and clearing it then would
  // leave the record without its new row.
  if (FRecord && !FIsRecordViewInfoAssigned && FRecord->ViewInfo() == this) FRecord->SetViewInfo(nullptr);
}

TcxCustomGridTableView* TcxCustomGridRecordViewInfo::TableView() const { return FRecordsViewInfo->GridView(); }

TcxCustomGridTableViewInfo* TcxCustomGridRecordViewInfo::TableViewInfo() const {
  return FRecordsViewInfo->GridViewInfo();
}

TcxCustomGridTableController* TcxCustomGridRecordViewInfo::Controller() const { return TableView()->Controller(); }

// Searches the made rows by address, so the cost grows with the row count. A row that is not in
// the list, such as a temporary one made for measuring, answers -1, which GetFullyVisible relies
// on.
int TcxCustomGridRecordViewInfo::Index() const {
  for (int i = 0; i < FRecordsViewInfo->Count(); ++i)
    if (FRecordsViewInfo->FItems[static_cast<size_t>(i)] == this) return i;
  return -1;
}

bool TcxCustomGridRecordViewInfo::Focused() { return TableView()->DrawRecordFocused(FRecord); }

// The answer is kept from the first question on, so that all parts of the row are drawn alike.
// MainCalculate and KeepThroughRelayout drop it; a change of selection therefore shows after the
// row is laid out again.
bool TcxCustomGridRecordViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

bool TcxCustomGridRecordViewInfo::CalculateSelected() { return TableView()->DrawRecordSelected(FRecord); }

bool TcxCustomGridRecordViewInfo::Expanded() {
  if (!FExpandedCalculated) {
    FExpanded = FRecord && FRecord->GetExpanded();
    FExpandedCalculated = true;
  }
  return FExpanded;
}

// The record's slot in the view's cache, or null for a row without a record, for the new item
// record and for an index outside the cache. GetHeight then measures the row and simply has
// nowhere to store the result.
TcxCustomGridTableViewInfoCacheItem* TcxCustomGridRecordViewInfo::CacheItem() const {
  if (!FRecord || FRecord->IsNewItemRecord()) return nullptr;
  auto* cache = rtl::CachedCast<TcxCustomGridTableViewInfoCache>(TableView()->ViewInfoCache());
  const int index = FRecord->Index();
  if (!cache || index < 0 || index >= cache->Count()) return nullptr;
  return static_cast<TcxCustomGridTableViewInfoCacheItem*>(cache->Items(index));
}

// A height already stored for the record is used without measuring, which lets rows scroll out and
// back in cheaply. A measured one is stored for the next row made for the same record and holds
// until the cache item's UnassignValues.
int TcxCustomGridRecordViewInfo::GetHeight() {
  TcxCustomGridTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsHeightAssigned()) return item->Height();
  const int height = CalculateHeight();
  if (item) item->SetHeight(height);
  return height;
}

// Moves the row to another record: the old one is let go if it still points here, and the new one
// is linked. The new record must not be null and should have no row of its own at this point;
// TakeAdoptedRow sees to both before it calls this.
void TcxCustomGridRecordViewInfo::TakeRecord(TcxCustomGridRecord* ARecord) {
  if (FRecord && !FIsRecordViewInfoAssigned && FRecord->ViewInfo() == this) FRecord->SetViewInfo(nullptr);
  FRecord = ARecord;
  FIsRecordViewInfoAssigned = false;
  FRecord->SetViewInfo(this);
}

// Collects what the cells of one row would each have to ask again: generations, record, focus and
// selection. While it is in force CurrentShown and CalculateSelected read these answers. The row
// holds a pointer into this object, so the object must outlive the placing of the cells.
TcxCustomGridRecordViewInfo::PlacingCells::PlacingCells(TcxCustomGridRecordViewInfo* ARow) : FRow(ARow) {
  TcxCustomGridTableViewInfo* layout = ARow->TableViewInfo();
  FStates.Generation = layout->LayoutGeneration();
  FStates.LookGeneration = layout->LookGeneration();
  FStates.Record = ARow->GridRecord();
  FStates.RecordIndex = FStates.Record ? FStates.Record->Index() : -1;
  FStates.RecordHasFocus = FStates.Record && FStates.Record->Focused();
  FStates.ControlFocused = ARow->TableView()->IsControlFocused();
  FStates.CellsSelected = ARow->TableView()->DrawDataCellSelected(FStates.Record, nullptr);
  ARow->FPlacingStates = &FStates;
}

void TcxCustomGridRecordViewInfo::KeepThroughRelayout() {
  // What a row just made knows, and nobody holding on to it.
  ReleaseOutsideReferences();
  // From here on the row counts as not laid out. The expand and selection answers are dropped as
  // well, because the row may have been given another record just before, and the old record's
  // answers would be drawn for the new one.
  ForgetLayout();
  FExpandButtonBounds = TRect{};
  FExpanded = false;
  FExpandedCalculated = false;
  FSelected = false;
  FSelectedCalculated = false;
}

// Width and height are settled before the row is calculated, and the selection is asked anew. For
// a record that cannot expand the button's rectangle is not refreshed, so drawing and hit testing
// ask GetExpandable before they use it.
void TcxCustomGridRecordViewInfo::MainCalculate(int ALeftBound, int ATopBound) {
  FSelectedCalculated = false;
  Calculate(ALeftBound, ATopBound, CalculateWidth(), GetHeight());
  if (FRecord && FRecord->GetExpandable()) CalculateExpandButtonBounds(FExpandButtonBounds);
}

void TcxCustomGridRecordViewInfo::BeforeRecalculation() {
  TcxCustomGridViewCellViewInfo::BeforeRecalculation();
  const bool expanded = Expanded();
  FExpandedCalculated = !expanded;
  FRecordsViewInfo->BeforeItemRecalculation();
}

// Lays the row out again at its present top left corner. The preparation comes first: it refreshes
// the mouse position and drops the remembered search cell, both of which the layout of the cells
// may ask for.
void TcxCustomGridRecordViewInfo::Recalculate() {
  BeforeRecalculation();
  MainCalculate(Bounds.left, Bounds.top);
}

// Raises ABound to the row's last content line if the row reaches that far. With content ending at
// 40 the last line is 39: a bound of 30 becomes 39 and the answer is true, while a bound of 50
// stays and the caller goes on to the next row.
bool TcxCustomGridRecordViewInfo::AdjustToIntegralBottomBound(int& ABound) {
  const int bottom = GetContentBounds().bottom - 1;
  if (bottom >= ABound) {
    ABound = bottom;
    return true;
  }
  return false;
}

bool TcxCustomGridRecordViewInfo::CanShowDataCellHint() { return TableView()->OptionsBehavior()->CellHints(); }

// Rows are counted from the first one shown, so an index below VisibleCount means the row fits
// completely. A row outside the list has index -1 and counts as not visible instead of passing the
// comparison.
bool TcxCustomGridRecordViewInfo::GetFullyVisible() {
  const int index = Index();
  return index != -1 && index < FRecordsViewInfo->VisibleCount();
}

bool TcxCustomGridRecordViewInfo::GetHideFocusRectOnExit() {
  return TableView()->OptionsSelection()->HideFocusRectOnExit();
}

// Where the record's cells can take the focus, the row draws the focus rectangle only with
// inverted selection. The cell's own HasFocusRect requires the opposite, so the rectangle appears
// around the row or around the cell, but not around both.
bool TcxCustomGridRecordViewInfo::HasFocusRect() {
  TcxCustomGridTableOptionsSelection* selection = TableView()->OptionsSelection();
  if (FRecord && FRecord->CanFocusCells()) return selection->InvertSelect();
  return true;
}

bool TcxCustomGridRecordViewInfo::IsClickHitTest(TcxCustomGridHitTest* AHitTest) {
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  return hit && hit->CanClick();
}

// Focusing the record may run handlers that destroy the view, so a link to the view is held
// meanwhile. The answer tells whether the view survived; on false the caller must not touch the
// row. A double click is accepted without moving the focus, which the first click did already.
bool TcxCustomGridRecordViewInfo::Click(TcxCustomGridHitTest*, ui::TMouseButton, ui::TShiftState AShift) {
  if (AShift.contains(ui::ssDouble)) return true;
  core::TcxObjectLink* link = core::cxAddObjectLink(TableView());
  bool alive = false;
  TryFinally(
      [&] {
        Controller()->SetFocusedRecord(FRecord);
        alive = link->Ref != nullptr;
      },
      [link] { core::cxRemoveObjectLink(link); });
  return alive;
}

TRect TcxCustomGridRecordViewInfo::GetBoundsForInvalidate(TcxCustomGridTableItem* AItem) {
  return AItem ? GetBoundsForItem(AItem) : Bounds;
}

TcxCustomGridHitTest* TcxCustomGridRecordViewInfo::GetHitTest(const TPoint& P) {
  // The expand button's area is tried before the row itself, as it lies within the row and would
  // otherwise be answered as a plain row hit. The right and bottom edges do not belong to it: in
  // an area from 4 to 20 a point at 19 hits and one at 20 does not.
  if (CanGenerateExpandButtonHitTest() && FRecord && FRecord->GetExpandable()) {
    const TRect r = GetExpandButtonAreaBounds();
    if (P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom) {
      auto* hit = GridHitTests()->GetInstance<TcxGridExpandButtonHitTest>();
      hit->Pos = P;
      InitHitTest(hit);
      return hit;
    }
  }
  return TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

void TcxCustomGridRecordViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  // The cast demands that the hit tests a row hands out derive from TcxGridRecordHitTest. A
  // derived row that answers with another kind has to override this method as well.
  static_cast<TcxGridRecordHitTest*>(AHitTest)->SetGridRecord(FRecord);
}

// The base class goes first; then a left press on the expand button toggles the record, and any
// other press than the middle button's focuses it when the site has the input focus. Without that
// focus the row is not clicked and the base class's answer is returned.
bool TcxCustomGridRecordViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                            ui::TShiftState AShift) {
  bool result = TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (!result && AButton == ui::TMouseButton::mbLeft && AHitTest->HitTestCode() == htExpandButton && FRecord) {
    // Returns right after the toggle without reading anything more of the row: expanding or
    // collapsing changes the records shown, and the row may not outlast the layout that follows.
    FRecord->SetExpanded(!FRecord->GetExpanded());
    return true;
  }
  if (result || AButton == ui::TMouseButton::mbMiddle || !IsClickHitTest(AHitTest)) return result;
  TcxGridSite* site = TableViewInfo()->GetSite();
  if (site && site->Focused()) return Click(AHitTest, AButton, AShift);
  return result;
}

void TcxCustomGridRecordViewInfo::Offset(int DX, int DY) {
  TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  // An empty rectangle stands for a button that was not placed. Only a placed one moves with the
  // row, so that the empty one stays the plain zero rectangle.
  if (!tableViewInfoRectEmpty(FExpandButtonBounds)) FExpandButtonBounds = tableViewInfoOffset(FExpandButtonBounds, DX, DY);
}

ui::TBitmap* TcxCustomGridRecordViewInfo::GetBackgroundBitmap() { return FRecordsViewInfo->GetBackgroundBitmap(); }

core::TcxCanvas* TcxCustomGridRecordViewInfo::GetCanvas() { return TableViewInfo()->GetCanvas(); }

TcxGridCellPainterClass TcxCustomGridRecordViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxCustomGridRecordPainter>;
}

// The expand button is drawn either here, before the row's ground, or in AfterPaint on top of
// everything, depending on DrawExpandButtonBeforePaint. Both places ask the same question with
// opposite signs, so the button is drawn once; keep them in step.
void TcxCustomGridRecordPainter::BeforePaint() {
  TcxCustomGridCellPainter::BeforePaint();
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  TcxCustomGridRecord* record = info->GridRecord();
  if (record && record->GetExpandable() && DrawExpandButtonBeforePaint()) DrawExpandButton();
  DrawBackground();
}

void TcxCustomGridRecordPainter::DrawBackground() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  if (info->GetTransparent()) TcxCustomGridCellPainter::DrawBackground(info->GetBackgroundBitmapBounds());
}

// The focus rectangle comes after the row's content so that nothing covers it. The row's area is
// taken out of the view's background last, when the row is fully drawn, so that the later filling
// of the ground does not paint over it.
void TcxCustomGridRecordPainter::AfterPaint() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  DrawFocusRect();
  TcxCustomGridRecord* record = info->GridRecord();
  if (record && record->GetExpandable() && !DrawExpandButtonBeforePaint()) DrawExpandButton();
  info->TableView()->Painter()->ExcludeFromBackground(info->GetBackgroundBounds());
  TcxCustomGridCellPainter::AfterPaint();
}

void TcxCustomGridRecordPainter::DrawExpandButton() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  core::TcxCanvas* canvas = Canvas();
  // The clip region is saved and restored around the look-and-feel painter, even when it raises.
  // What it does to the clip while drawing the button therefore does not cut off the cells drawn
  // after it.
  canvas->SaveClipRegion();
  TryFinally(
      [&] {
        info->TableView()->LookAndFeelPainter()->DrawExpandButton(canvas, info->ExpandButtonBounds(),
                                                                  info->Expanded(), ui::clDefault);
      },
      [canvas] { canvas->RestoreClipRegion(); });
}

void TcxCustomGridRecordPainter::DrawFocusRect() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  if (!info->Focused() || !info->HasFocusRect()) return;
  info->TableView()->Painter()->DrawFocusRect(info->GetFocusRectBounds(), info->GetHideFocusRectOnExit());
}

// ---- cells of records ------------------------------------------------------------------------------------

TcxGridTableCellViewInfo::TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo)
    : TcxCustomGridViewCellViewInfo(ARecordViewInfo->TableViewInfo()), FRecordViewInfo(ARecordViewInfo) {}

bool TcxGridTableCellViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

// While the row places its cells the selection was already asked for the row as a whole and is
// read from there. At other times it is asked of the view for this record. Derived cells that are
// selected one by one have to answer for themselves.
bool TcxGridTableCellViewInfo::CalculateSelected() {
  if (const TcxCustomGridRecordViewInfo::PlacingStates* states = FRecordViewInfo->CellPlacingStates())
    return states->CellsSelected;
  return TableView()->DrawDataCellSelected(GridRecord(), nullptr);
}

void TcxGridTableCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The kept selection answer is dropped before the base calculation, because the params worked
  // out in it depend on the selection and would otherwise show the former state.
  FSelectedCalculated = false;
  TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

// The row handles the press first, so that the record is focused before the cell takes its pressed
// state. The cell's own handling follows only if the row accepted the press and both view and cell
// are still there; the answer returned is the row's in either case.
bool TcxGridTableCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                         ui::TShiftState AShift) {
  core::TcxObjectLink* link = core::cxAddObjectLink(TableView());
  bool result = false;
  TryFinally(
      [&] {
        result = FRecordViewInfo->MouseDown(AHitTest, AButton, AShift);
        // Focusing may lay the rows out again; the hit test loses a cell that went.
        if (result && link->Ref && AHitTest->ViewInfo() == this)
          TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
      },
      [link] { core::cxRemoveObjectLink(link); });
  return result;
}

void TcxGridTableCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  static_cast<TcxGridRecordHitTest*>(AHitTest)->SetGridRecord(GridRecord());
}

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo,
                                                           TcxCustomGridTableItem* AItem)
    : TcxGridTableCellViewInfo(ARecordViewInfo), FItem(AItem) {
  FProperties = AItem->GetProperties(ARecordViewInfo->GridRecord());
  // The fallback properties double as a mark: a cell whose FProperties is this object has no
  // properties of its own and shows the data controller's text. The later comparisons go by
  // address, so the same object has to be used throughout.
  if (!FProperties) FProperties = cxGridFallbackEditProperties();
  SetEditViewInfo(FProperties->CreateViewInfo());
  FStyle = AItem->GetCellStyle();
}

// Takes ownership of the view info and settles once whether it is a text editor's.
// TextEditViewInfo casts without a check on the strength of FEditIsText, so the view info must not
// be replaced in any other way.
void TcxGridTableDataCellViewInfo::SetEditViewInfo(editors::TcxCustomEditViewInfo* AEditViewInfo) {
  FEditViewInfo.reset(AEditViewInfo);
  FEditIsText = rtl::CachedCast<editors::TcxCustomTextEditViewInfo>(AEditViewInfo) != nullptr;
}

// A cell kept in the pool has no row. It then falls back to the view info it was made with, so
// that a hint can still be cancelled and the site found in that state.
TcxCustomGridViewInfo* TcxGridTableDataCellViewInfo::RowGridViewInfo() const {
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  return row ? row->GridViewInfo() : GridViewInfo();
}

lookandfeel::TcxControl* TcxGridTableDataCellViewInfo::GetControl() { return RowGridViewInfo()->GetSite(); }

editors::TcxCustomTextEditViewInfo* TcxGridTableDataCellViewInfo::TextEditViewInfo() const {
  return FEditIsText ? static_cast<editors::TcxCustomTextEditViewInfo*>(EditViewInfo()) : nullptr;
}

namespace {

// The controller forgets a cell it was clicked on once the cell leaves its row.
void releaseClickedCell(TcxGridTableDataCellViewInfo* ACell) {
  if (TcxCustomGridTableController* controller = ACell->TableView()->Controller())
    if (controller->ClickedCellViewInfo() == ACell) controller->SetClickedCellInfo(nullptr);
}

}  // namespace

TcxGridTableDataCellViewInfo::~TcxGridTableDataCellViewInfo() {
  // A view going takes its controller with it. (Asked of the plain view:
  // the record-based part may be gone already.)
  if (GridViewInfo()->GridView()->IsDestroyingView()) return;
  // A kept cell let go of the controller as it left its row.
  if (RecordViewInfo()) releaseClickedCell(this);
}

// Drops what others hold of the cell: its hint, outside references and the controller's clicked
// cell. The layout and what the cell showed are left as they are, so a cell may pass through here
// and still keep its look for the next record.
void TcxGridTableDataCellViewInfo::LetGoOfHeld() {
  LookChanged();
  FKeptInPlace = false;
  CancelOwnHint(RowGridViewInfo());
  ReleaseOutsideReferences();
  releaseClickedCell(this);
  FWasFocusedBeforeClick = false;
}

// The holds are let go while the cell still has its row, as the hint is cancelled through the
// row's view info. Once the row is cleared the destructor takes the missing row as the sign that
// this was done and does not do it again.
void TcxGridTableDataCellViewInfo::Retire() {
  LetGoOfHeld();
  SetRecordViewInfo(nullptr);
}

// Decides how far the next Calculate can go. The same record in the same layout generation keeps
// the whole layout, another record of a like look sets FRecordTaken so that only the text changes,
// and anything else is forgotten. In the first two cases the cell is marked not calculated, so
// that Calculate still runs and confirms the choice.
void TcxGridTableDataCellViewInfo::Reuse(TcxCustomGridRecordViewInfo* ARecordViewInfo) {
  SetRecordViewInfo(ARecordViewInfo);
  if (!FKeptInPlace) FWasFocusedBeforeClick = false;
  FLayoutKept = FKeptInPlace || IsShownKeepable(ARecordViewInfo);
  FRecordTaken = !FLayoutKept && IsLookKeepable(ARecordViewInfo);
  FTakenTextPrepared = false;
  if (FLayoutKept || FRecordTaken)
    SetCalculated(false);
  else
    ForgetShown();
}

void TcxGridTableDataCellViewInfo::LeaveShownRecord() {
  LetGoOfHeld();
  // As a cell that left its row and was taken back by it: its selection is
  // asked again for the record it takes.
  SetRecordViewInfo(RecordViewInfo());
}

// A shorter way than retiring and reusing a cell that stays in its row while the row shows another
// record. On false nothing of the cell has changed yet, so the usual way is still open; on true
// the next Calculate takes the new record's text.
bool TcxGridTableDataCellViewInfo::TakeRecordKeepingPlace(int ALeft, int ATop) {
  if (!ShowedAnotherRecordAt(ALeft, ATop) || !IsLookKeepable(RecordViewInfo())) return false;
  LeaveShownRecord();
  RecordTakenKeepingPlace();
  return true;
}

// Asks for a settled cell: calculated, without a pending decision from Reuse, and standing at
// exactly the given corner. A cell that does not meet this would need to be moved or laid out
// anyway.
bool TcxGridTableDataCellViewInfo::ShowedAnotherRecordAt(int ALeft, int ATop) {
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  TcxCustomGridRecord* record = row->GridRecord();
  if (!Calculated() || FLayoutKept || FRecordTaken || FKeptInPlace || !record || !FShown.Record ||
      ALeft != Bounds.left || ATop != Bounds.top)
    return false;
  // One that showed this record before the data changed may be kept in
  // place (see IsShownKeepable); one that showed another is not, and Reuse
  // would find it can take the record keeping its look.
  return FShown.Record != record || FShown.RecordIndex != record->Index() ||
         FShown.Generation != row->TableViewInfo()->LayoutGeneration();
}

// Leaves the cell in the state Reuse gives to one that takes another record: not calculated, with
// FRecordTaken set and no text prepared. The following Calculate or run consumes these marks.
void TcxGridTableDataCellViewInfo::RecordTakenKeepingPlace() {
  FWasFocusedBeforeClick = false;
  FTakenTextPrepared = false;
  FRecordTaken = true;
  SetCalculated(false);
}

// The row is read into a local first, because Retire clears the cell's link to it and Reuse needs
// it again. A cell that can stay in place is not retired, so its hint and a press on it may last
// until Calculate confirms the place.
void TcxGridTableDataCellViewInfo::KeepWithRow() {
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  // Its state (hot, pressed) holds while its bounds do.
  FKeptInPlace = IsShownKeepable(row, true);
  if (!FKeptInPlace) Retire();
  Reuse(row);
}

// Null when the cell has no row or was last laid out in an earlier generation. The pool asks this
// before it retires the cell, since the generation is read through the row.
TcxCustomGridRecord* TcxGridTableDataCellViewInfo::RecordShownThisGeneration() const {
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  if (!row || !FShown.Record || FShown.Generation != row->TableViewInfo()->LayoutGeneration()) return nullptr;
  return FShown.Record;
}

void TcxGridTableDataCellViewInfo::ForgetShown() {
  LookChanged();
  FLayoutKept = false;
  FRecordTaken = false;
  FTakenTextPrepared = false;
  FShown = Shown{};
  ForgetLayout();
  // Properties may differ per record; the editor view info is of theirs.
  editors::TcxCustomEditProperties* properties = FItem->GetProperties(GridRecord());
  if (!properties) properties = cxGridFallbackEditProperties();
  // The editor's view info belongs to the properties that made it. As long as the properties stay
  // the same it is reused and only its content is renewed; it is replaced just when the new record
  // asks for other properties.
  if (properties != FProperties) {
    FProperties = properties;
    SetEditViewInfo(FProperties->CreateViewInfo());
    // The offset was saved up for the replaced view info. The new one has not been placed yet, and
    // moving it by the old amount would shift it away from its cell.
    FEditOffset = TPoint{};
  }
}

// Describes what the cell would show now, for comparison with what it showed. Both ways must fill
// the same fields with the same meaning, one from the row's collected answers and one by asking.
// The two fields on the editor's view info are not set here; the callers that lay out or take a
// text add them.
TcxGridTableDataCellViewInfo::Shown TcxGridTableDataCellViewInfo::CurrentShown(bool AJustLaidOut) {
  Shown shown;
  if (const TcxCustomGridRecordViewInfo::PlacingStates* states = RecordViewInfo()->CellPlacingStates()) {
    shown.Generation = states->Generation;
    shown.LookGeneration = states->LookGeneration;
    shown.Record = states->Record;
    shown.RecordIndex = states->RecordIndex;
    shown.RecordHasFocus = states->RecordHasFocus;
    shown.ControlFocused = states->ControlFocused;
    shown.RecordFocused = shown.RecordHasFocus && shown.ControlFocused;
    shown.Selected = AJustLaidOut ? Selected() : CalculateSelected();
    shown.ItemFocused = FItem->Focused();
    return shown;
  }
  shown.Generation = RecordViewInfo()->TableViewInfo()->LayoutGeneration();
  shown.LookGeneration = RecordViewInfo()->TableViewInfo()->LookGeneration();
  shown.Record = GridRecord();
  shown.RecordIndex = shown.Record ? shown.Record->Index() : -1;
  shown.RecordHasFocus = shown.Record && shown.Record->Focused();
  shown.ControlFocused = TableView()->IsControlFocused();
  // What the row's Focused answers, from the two asked once.
  shown.RecordFocused = shown.RecordHasFocus && shown.ControlFocused;
  // Compared with what the last layout showed, the selection is asked anew,
  // not taken from the answer that layout kept.
  shown.Selected = AJustLaidOut ? Selected() : CalculateSelected();
  shown.ItemFocused = FItem->Focused();
  return shown;
}

bool TcxGridTableDataCellViewInfo::CanKeepLayout() {
  // Handlers may answer otherwise at every layout; the cell under an open
  // editor follows the editor.
  TcxCustomGridTableView* view = TableView();
  if (FItem->Editing() || FItem->HasValidateDrawValueHandler() || FItem->OnGetDisplayText() ||
      FItem->OnGetDataText() || view->Styles()->OnGetContentStyle())
    return false;
  return !(FItem->Styles() && FItem->Styles()->OnGetContentStyle());
}

// Tells whether the cell can stand as it is for this row. The record is compared by address and by
// index, since a record may stay while its place shifts, and the generation rules out data that
// changed. With AAnyState a hot or pressed cell passes too, which fits a cell that does not move.
bool TcxGridTableDataCellViewInfo::IsShownKeepable(TcxCustomGridRecordViewInfo* ARecordViewInfo, bool AAnyState) {
  TcxCustomGridRecord* record = ARecordViewInfo->GridRecord();
  if (!Calculated() || !record || FShown.Record != record || FShown.RecordIndex != record->Index() ||
      FShown.Generation != ARecordViewInfo->TableViewInfo()->LayoutGeneration() ||
      (!AAnyState && State() != TcxGridCellState::gcsNone))
    return false;
  // A row of its own height measures its cells before it places them.
  if (ARecordViewInfo->GetAutoHeight()) return false;
  editors::TcxCustomEditProperties* properties = FItem->PropertiesFor(record);
  if (!properties) properties = cxGridFallbackEditProperties();
  return properties == FProperties && CanKeepLayout();
}

bool TcxGridTableDataCellViewInfo::IsLookKeepable(TcxCustomGridRecordViewInfo* ARecordViewInfo) {
  TcxCustomGridRecord* record = ARecordViewInfo->GridRecord();
  // Rows of their own height follow the value's text.
  return record && !ARecordViewInfo->GetAutoHeight() && CanTakeRecordKeepingLook() &&
         IsOwnLookKeepable(record, ARecordViewInfo->TableViewInfo()->LookGeneration());
}

// Goes by the look generation, which a change of data alone leaves as it is. If the layout
// generation went from 7 to 8 while the look stayed at 3, the cell can no longer count as showing
// its record, but its colors, font and borders may still serve the new one.
bool TcxGridTableDataCellViewInfo::IsOwnLookKeepable(TcxCustomGridRecord* ARecord, int ALookGeneration) {
  // Wrapped text follows the value's text.
  if (!Calculated() || !FShown.Record || FShown.LookGeneration != ALookGeneration ||
      State() != TcxGridCellState::gcsNone || MultiLine)
    return false;
  editors::TcxCustomEditProperties* properties = FItem->PropertiesFor(ARecord);
  if (!properties) properties = cxGridFallbackEditProperties();
  // Whether its editor drew from the value in its text alone is asked as
  // the record is taken: the editor's view info is read then anyway, and a
  // pass over every cell of every row need not reach it first.
  return properties == FProperties && ItemKeepsLayout();
}

bool TcxGridTableDataCellViewInfo::ItemKeepsLayout() {
  // The item's answer, the same for all its cells of a layout (all of one
  // kind here: those that take a record keeping their look).
  TcxGridDataCellParamsCache* cache = RecordViewInfo()->RecordsViewInfo()->DataCellParamsCache();
  // Outside a layout pass there is no cache, and the item is asked directly. Within a pass the
  // first cell of the item asks and the others get the kept answer, so a handler attached in the
  // middle of a pass is noticed by the next one.
  if (!cache) return CanKeepLayout();
  return cache->KeepsLayout(FItem, FItem->Index(), [this] { return CanKeepLayout(); });
}

bool TcxGridTableDataCellViewInfo::ItemMarksFoundText() {
  TcxCustomGridTableView* view = TableView();
  const auto ask = [this, view] {
    return view->FindPanel()->HighlightSearchResults() && FItem->CanSearch() &&
           !view->DataController()->GetFindFilterText().empty();
  };
  // The same for all the item's cells of a layout.
  TcxGridDataCellParamsCache* cache = RecordViewInfo()->RecordsViewInfo()->DataCellParamsCache();
  return cache ? cache->MarksFoundText(FItem, FItem->Index(), ask) : ask();
}

namespace {
// Editors whose layout reads nothing of the value but its text.
bool layoutReadsTextAlone(const editors::TcxCustomEditViewData* AData) {
  // The exact class is compared, not the ancestry: an editor derived from these may read more of
  // the value than its text, and then keeping the layout while changing the text would draw it
  // wrongly.
  const rtl::ClassInfo* kind = AData->ClassType();
  return kind == &editors::TcxCustomTextEditViewData::classInfo() ||
         kind == &editors::TcxCustomDropDownEditViewData::classInfo();
}
}  // namespace

// Reads the field's text straight into AText without going through a variant. It answers false,
// with AText not yet written, when the item shows the value itself, when the controller has no
// text field for it, or when the editor would alter the text before drawing it. The caller then
// takes the general way.
bool TcxGridTableDataCellViewInfo::ReadDataTextAsIs(String& AText) {
  TcxGridDataCellParamsCache* cache = RecordViewInfo()->RecordsViewInfo()->DataCellParamsCache();
  TcxCustomGridRecord* record = GridRecord();
  if (!cache || !record) return false;
  // The cells that show the data controller's text (see GetDisplayValue).
  const bool ownProperties = FProperties != cxGridFallbackEditProperties();
  // The item's defaults are given to the properties before ShowsValue is asked, because they can
  // change that answer. GetDisplayValue and BeginTakenLookRun keep to the same order, and the
  // three have to agree on which cells show a value and which a text.
  if (ownProperties) FItem->UseOwnDefaultValues(FProperties);
  if (ownProperties && ShowsValue()) return false;
  const int index = FItem->Index();
  data::TcxCustomDataController* controller = record->DataController();
  data::TcxCustomDataField* field =
      cache->TextField(FItem, index, [controller, index] { return controller->GetDisplayTextField(index); });
  if (!field) return false;
  const auto drawsAsIs = [this] {
    bool isLocalCopy = false;
    editors::TcxCustomEditViewData* data = AcquireEditViewData(isLocalCopy);
    bool asIs = false;
    TryFinally(
        [&] {
          // EditValueToDrawText's steps for a text handed in.
          asIs = layoutReadsTextAlone(data) && !data->PreviewMode && FItem->LeavesEditViewDataText(data) &&
                 static_cast<editors::TcxCustomTextEditViewData*>(data)->Properties()->ShowsTextAsIs();
        },
        [&] { ReleaseEditViewData(data, isLocalCopy); });
    return asIs;
  };
  if (!cache->DrawsTextAsIs(FItem, index, FProperties, drawsAsIs)) return false;
  controller->ReadRowFieldDisplayText(record->RecordInfo, index, field, AText);
  return true;
}

// Makes the new record's text ahead of the cell's Calculate. The result is announced through
// FTakenTextPrepared, which Calculate reads once and hands on to TakeRecordKeepingLook; on false
// that step converts the value itself. Nothing but the text of the editor's view info changes
// here.
bool TcxGridTableDataCellViewInfo::PrepareTakenText() {
  FTakenTextPrepared = false;
  if (!FRecordTaken || FLayoutKept || FKeptInPlace) return false;
  // The editors TakeRecordKeepingLook draws from the value in its text alone.
  // The text is made straight into the editor's view info, which the cell's
  // next Calculate either takes as it is or lays out anew from the value.
  auto* text = TextEditViewInfo();
  if (!text || text->SelLength != 0) return false;
  try {
    if (ReadDataTextAsIs(text->Text)) {
      // The prepared text output belongs to the former text. Marking it not initialized makes the
      // editor prepare it again for the new text instead of drawing the old one.
      text->TextOutData.Initialized = false;
      return FTakenTextPrepared = true;
    }
  } catch (...) {
    // Met again, where it was met before, by the cell's Calculate.
    return false;
  }
  bool isLocalCopy = false;
  editors::TcxCustomEditViewData* data = AcquireEditViewData(isLocalCopy);
  TryFinally(
      [&] {
        if (!layoutReadsTextAlone(data)) return;
        // As the cell's Calculate would make it (the place is the only state
        // set on the data that the conversion may read).
        data->InplaceEditParams.Position = GetInplaceEditPosition();
        try {
          text->Text = static_cast<editors::TcxCustomTextEditViewData*>(data)->EditValueToDrawText(GetDisplayValue());
          text->TextOutData.Initialized = false;
          FTakenTextPrepared = true;
        } catch (...) {
          // Met again, where it was met before, by the cell's Calculate.
        }
      },
      [&] { ReleaseEditViewData(data, isLocalCopy); });
  return FTakenTextPrepared;
}

// Lets a cell show another record by changing its text alone. Each condition guards one thing the
// old layout depended on: size, mouse, borders, focus and selection, marked text, transparency and
// params. At the first one that fails it answers false, and Calculate forgets the cell's look and
// lays it out from the start.
bool TcxGridTableDataCellViewInfo::TakeRecordKeepingLook(int ALeft, int ATop, int AWidth, int AHeight,
                                                         bool ATextTaken) {
  LookChanged();
  if (!RecordViewInfo()->TableViewInfo()->CellPool().IsOpen() || AHeight < 0) return false;
  // A negative width asks the cell to work out its own, while a negative height is refused above.
  // The size must equal the present one exactly, as the place and the cutting of the text were
  // worked out for it.
  if (AWidth < 0) AWidth = CalculateWidth();
  if (AWidth != Bounds.right - Bounds.left || AHeight != Bounds.bottom - Bounds.top) return false;
  // A text editor keeps what it drew from the value in its text alone; a
  // part of that text selected is drawn from more.
  auto* text = TextEditViewInfo();
  if (!text || text->SelLength != 0) return false;
  const TRect placed{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  const TPoint mouse = RowGridViewInfo()->MousePos();
  // The mouse is tested against both the old and the new place. An editor laid out under the mouse
  // may show hot parts: they would be wrong when the cell moves away from it and missing when it
  // arrives under it.
  if (core::cxRectPtIn(Bounds, mouse) || core::cxRectPtIn(placed, mouse) || Borders() != GetBorders()) return false;
  // The states the look comes from, for the record shown now.
  const Shown now = CurrentShown();
  if (!now.SameStates(FShown)) return false;
  // NeedHighlightFindFilterText, with the item's part asked once a layout.
  if (IsTextSelected() || (ItemMarksFoundText() && GridRecord() && GridRecord()->RecordIndex() >= 0) ||
      EditViewInfo()->Transparent != GetTransparent())
    return false;
  // The look the record's params give (its parity's, for one).
  core::TcxViewParams params;
  GetViewParams(params);
  if (!drawsAlike(params, Params)) return false;
  // The text is made from the value and the properties: the item's cell
  // style, which other cells set for their own params, is not read.
  bool isLocalCopy = false;
  editors::TcxCustomEditViewData* data = AcquireEditViewData(isLocalCopy);
  bool taken = false;
  TryFinally(
      [&] {
        if (!layoutReadsTextAlone(data)) return;
        // The selection was asked for this record above; neither a search
        // nor the find text marks a part of the text (both were ruled out).
        SetSelected(now.Selected);
        data->Selected = now.Selected;
        auto* textData = static_cast<editors::TcxCustomTextEditViewData*>(data);
        textData->SelStart = 0;
        textData->SelLength = 0;
        data->InplaceEditParams.Position = GetInplaceEditPosition();
        // A text made by PrepareTakenText already stands in the view info and only has to be
        // turned into the drawn form. Otherwise the value is converted now, by the same conversion
        // a whole layout uses, so the two ways end with the same text.
        if (ATextTaken)
          textData->DrawTextToDrawValue(text);
        else
          data->EditValueToDrawValue(GetDisplayValue(), text);
        taken = true;
      },
      [&] { ReleaseEditViewData(data, isLocalCopy); });
  if (!taken) return false;
  // The size is unchanged here, so the cell is moved and not laid out: from top 40 to top 60 at
  // the same left, everything in it shifts by 0 and 20.
  if (ALeft != Bounds.left || ATop != Bounds.top) Offset(ALeft - Bounds.left, ATop - Bounds.top);
  SetText(text->Text);
  SetCalculated(true);
  // The states were asked for this record above.
  FShown = now;
  FShown.EditTextPlain = true;
  FShown.EditTransparent = text->Transparent;
  return true;
}

TcxGridTakenLookRun::TcxGridTakenLookRun() = default;

TcxGridTakenLookRun::~TcxGridTakenLookRun() { End(); }

// The speller goes before the edit view data, because it was made by that data. The data is handed
// back through the item it came from, with the mark telling whether it was a copy. A second call
// finds no data and does nothing, which lets the destructor and BeginTakenLookRun both call this.
void TcxGridTakenLookRun::End() {
  Speller.reset();
  if (Data) Item->ReleaseEditViewData(Data, DataIsLocalCopy);
  Data = nullptr;
  DataIsLocalCopy = false;
}

// Prepares a run over cells of one item that take other records: what is the same for them is
// asked once here and kept in ARun. A run still open is ended first. After false the run holds no
// data, and the cells go through Calculate one by one.
bool TcxGridTableDataCellViewInfo::BeginTakenLookRun(TcxGridTakenLookRun& ARun) {
  ARun.End();
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  TcxCustomGridRecord* record = row ? row->GridRecord() : nullptr;
  TcxGridDataCellParamsCache* cache = row ? row->RecordsViewInfo()->DataCellParamsCache() : nullptr;
  if (!FRecordTaken || !record || !cache || !row->TableViewInfo()->CellPool().IsOpen()) return false;
  // A part of the text marked (the typed part of a search, a found text)
  // is drawn from more than the text: those cells are laid out anew. With
  // a style event the params may differ record by record.
  TcxCustomGridTableView* view = TableView();
  if (view->Controller()->IncSearchingItem() == FItem || ItemMarksFoundText() ||
      view->Styles()->OnGetContentStyle() || (FItem->Styles() && FItem->Styles()->OnGetContentStyle()))
    return false;
  // GetDisplayValue's and ReadDataTextAsIs' answers for the item.
  const bool ownProperties = FProperties != cxGridFallbackEditProperties();
  if (ownProperties) FItem->UseOwnDefaultValues(FProperties);
  const bool valueShown = ownProperties && ShowsValue();
  bool isLocalCopy = false;
  editors::TcxCustomEditViewData* data = AcquireEditViewData(isLocalCopy);
  ARun.Item = FItem;
  ARun.Properties = FProperties;
  ARun.Data = data;
  ARun.DataIsLocalCopy = isLocalCopy;
  if (!layoutReadsTextAlone(data)) {
    ARun.End();
    return false;
  }
  const int index = FItem->Index();
  ARun.ItemIndex = index;
  // A run has three sources for its texts: a field's text read directly when the editor draws it
  // unchanged, a speller when the item shows values, and the editor's general conversion when
  // neither applies. The source is chosen here once and tried in that order for each cell.
  ARun.ValueShown = valueShown;
  ARun.TextField = nullptr;
  if (!valueShown) {
    data::TcxCustomDataController* controller = record->DataController();
    data::TcxCustomDataField* field =
        cache->TextField(FItem, index, [controller, index] { return controller->GetDisplayTextField(index); });
    const auto drawsAsIs = [this, data] {
      return !data->PreviewMode && FItem->LeavesEditViewDataText(data) &&
             static_cast<editors::TcxCustomTextEditViewData*>(data)->Properties()->ShowsTextAsIs();
    };
    if (field && cache->DrawsTextAsIs(FItem, index, FProperties, drawsAsIs)) ARun.TextField = field;
  } else {
    ARun.Speller = static_cast<editors::TcxCustomTextEditViewData*>(data)->MakeDrawTextSpeller();
  }
  ARun.ItemFocused = FItem->Focused();
  ARun.MousePos = RowGridViewInfo()->MousePos();
  return true;
}

// Does for one cell of a run what TakeRecordKeepingLook does, with the questions answered by the
// run, the row's placing states and APlace. When it answers false FRecordTaken is still set, so
// the cell's own Calculate meets the record again and decides for itself.
bool TcxGridTableDataCellViewInfo::TakeRecordKeepingLookInRun(TcxGridTakenLookRun& ARun,
                                                              const TakenLookPlace& APlace) {
  if (!ARun.Started() || !FRecordTaken || FLayoutKept || FKeptInPlace || FItem != ARun.Item ||
      FProperties != ARun.Properties)
    return false;
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  const TcxCustomGridRecordViewInfo::PlacingStates* states = row->CellPlacingStates();
  TcxCustomGridRecord* record = row->GridRecord();
  // The row's collected states must be there and must be those of the record it shows now. States
  // gathered before the row took another record would give that record's focus and selection to
  // this one.
  if (!states || !record || states->Record != record) return false;
  // TakeRecordKeepingLook's questions, answered by the run and the row: at
  // its place and size, a plain text, no mouse over it, its borders, states,
  // transparency and params as they were.
  if (APlace.Left != Bounds.left || APlace.Top != Bounds.top || APlace.Width != Bounds.right - Bounds.left ||
      APlace.Height != Bounds.bottom - Bounds.top || APlace.Height < 0)
    return false;
  // The editor's view info as the last layout left it (see Shown): its
  // lines of text alone are read here.
  auto* text = TextEditViewInfo();
  if (!text || !FShown.EditTextPlain) return false;
  const TPoint mouse = ARun.MousePos;
  // Old and new place are the same here, so one test of the mouse is enough, where
  // TakeRecordKeepingLook has to test two rectangles.
  if (core::cxRectPtIn(Bounds, mouse) || Borders() != APlace.Borders) return false;
  Shown now;
  now.Generation = states->Generation;
  now.LookGeneration = states->LookGeneration;
  now.Record = record;
  now.RecordIndex = states->RecordIndex;
  now.RecordHasFocus = states->RecordHasFocus;
  now.ControlFocused = states->ControlFocused;
  now.RecordFocused = states->RecordHasFocus && states->ControlFocused;
  now.Selected = APlace.Selected;
  now.ItemFocused = ARun.ItemFocused;
  if (!now.SameStates(FShown) || FShown.EditTransparent != APlace.Transparent) return false;
  // The params follow from the item, the record's parity and the look
  // alone (see TcxCustomGridTableViewStyles::GetDataCellParams): asked of
  // the first cell of the run in each.
  const bool even = record->Index() % 2 == 0;
  int look = APlace.Look;
  // A negative look means that the caller did not work it out. It is then derived from the
  // selection of this one cell and, if selected, from whether its record counts as active.
  if (look < 0) {
    using Look = TcxGridDataCellParamsCache::Look;
    TcxCustomGridTableView* view = TableView();
    look = !view->DrawDataCellSelected(record, FItem)
               ? Look::lkContent
               : (view->DrawRecordActive(record) ? Look::lkSelectedActive : Look::lkSelectedInactive);
  }
  const core::TcxViewParams* params = ARun.FindParams(even, look);
  if (!params) {
    core::TcxViewParams asked;
    GetViewParams(asked);
    ARun.KeepParams(even, look, asked);
    // The params are looked up again after being kept, so that the pointer leads to the run's own
    // copy and not to the local one, which ends with the block.
    params = ARun.FindParams(even, look);
  }
  if (!drawsAlike(*params, Params)) return false;
  // The text, as PrepareTakenText makes it; a conversion that fails is met
  // again by Calculate.
  auto* data = static_cast<editors::TcxCustomTextEditViewData*>(ARun.Data);
  // The position is set before the text is made, because a conversion or its handler may ask which
  // item and record it works for. The data is shared by the run and still carries the last cell's
  // position.
  data->InplaceEditParams.Position = {FItem, record->RecordIndex()};
  try {
    // Written into the text's own room where it fits: the room the text
    // held last is not handed back to the heap, whose bookkeeping of it
    // would be read from memory long out of the cache. A field's text as
    // it stands comes straight from where the data holds it.
    if (ARun.TextField)
      record->DataController()->ReadRowFieldDisplayText(record->RecordInfo, ARun.ItemIndex, ARun.TextField,
                                                        text->Text);
    else if (ARun.Speller && ARun.Speller->Spell(record->GetValue(ARun.ItemIndex), text->Text)) {
      // The item's display-text event, as EditValueToDrawText runs it.
      if (data->OnGetDisplayText) data->OnGetDisplayText(data, text->Text);
    } else {
      text->Text.assign(data->EditValueToDrawText(
          ARun.ValueShown ? record->GetValue(ARun.ItemIndex) : rtl::Variant(record->GetDisplayText(ARun.ItemIndex))));
    }
  } catch (...) {
    return false;
  }
  // As TakeRecordKeepingLook leaves the cell and the item's data (the
  // view info's selection, none, stays as it was).
  LookChanged();
  SetSelected(now.Selected);
  data->Selected = now.Selected;
  data->SelStart = 0;
  data->SelLength = 0;
  text->TextOutData.Initialized = false;
  SetText(text->Text);
  SetCalculated(true);
  now.EditTextPlain = true;
  now.EditTransparent = APlace.Transparent;
  FShown = now;
  // This method stands in for Calculate, so it also consumes the marks Calculate would have
  // consumed. Were FRecordTaken left set, the next layout would treat the cell as still waiting
  // for its record.
  FRecordTaken = false;
  FTakenTextPrepared = false;
  FTookRecordKeepingLook = true;
  return true;
}

// Tries to place a cell that kept its layout. Moved means it is done; None means that the cell
// must be laid out from nothing; Resized means that its text still holds but has to be fitted
// again. At the same size, going from left 10 to left 30 is a move by 20; going from width 80 to
// 100 is Resized.
TcxGridTableDataCellViewInfo::KeptLayout TcxGridTableDataCellViewInfo::MoveKeptLayout(int ALeft, int ATop,
                                                                                     int AWidth, int AHeight,
                                                                                     bool AInPlace) {
  const bool open = RecordViewInfo()->TableViewInfo()->CellPool().IsOpen() && AHeight >= 0;
  if (open && AWidth < 0) AWidth = CalculateWidth();
  const TRect placed{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  if (AInPlace) {
    // Where it was, it shows what it showed: the mouse stands where it stood
    // in it, so its state, a hint over it and a press on it hold.
    if (open && placed == Bounds && Borders() == GetBorders() && CurrentShown() == FShown) {
      SetCalculated(true);
      return KeptLayout::Moved;
    }
    LetGoOfHeld();
    // A hot or pressed cell that did not pass the test above has changed in some way, and its
    // state drew parts that depend on the mouse. It is laid out again, while a cell in no state
    // can still pass the ordinary tests below.
    if (State() != TcxGridCellState::gcsNone) return KeptLayout::None;
  }
  if (!open) return KeptLayout::None;
  // Rows of a kept height lay their texts out to it.
  if (AHeight != Bounds.bottom - Bounds.top) return KeptLayout::None;
  // The look of a cell under the mouse depends on where the mouse is in it.
  const TPoint mouse = GridViewInfo()->MousePos();
  if (core::cxRectPtIn(Bounds, mouse) || core::cxRectPtIn(placed, mouse) || Borders() != GetBorders())
    return KeptLayout::None;
  if (CurrentShown() != FShown) return KeptLayout::None;
  // Text cut to the width and the editor's parts depend on it: they are
  // laid out again from the value the editor drew.
  if (AWidth != Bounds.right - Bounds.left) return KeptLayout::Resized;
  if (ALeft != Bounds.left || ATop != Bounds.top) Offset(ALeft - Bounds.left, ATop - Bounds.top);
  SetCalculated(true);
  return KeptLayout::Moved;
}

// Lets a laid-out cell follow a change of widths elsewhere in its row without a new Calculate. The
// answer is true when the cell is right at the given place, having been moved if needed; on false
// it has not been touched. A cell whose own size changed is refused.
bool TcxGridTableDataCellViewInfo::FollowWidths(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxCustomGridRecordViewInfo* row = RecordViewInfo();
  TcxCustomGridRecord* record = row->GridRecord();
  if (!Calculated() || FLayoutKept || FRecordTaken || FKeptInPlace || !record || FShown.Record != record ||
      FShown.RecordIndex != record->Index() || FShown.Generation != row->TableViewInfo()->LayoutGeneration())
    return false;
  if (AWidth != Bounds.right - Bounds.left || AHeight != Bounds.bottom - Bounds.top) return false;
  editors::TcxCustomEditProperties* properties = FItem->PropertiesFor(record);
  if (!properties) properties = cxGridFallbackEditProperties();
  if (properties != FProperties || !CanKeepLayout()) return false;
  // At the same place nothing has to be let go: a hint, a press and a hot state stay valid, so the
  // cell is accepted before the tests that concern a moved one.
  if (ALeft == Bounds.left && ATop == Bounds.top) return true;
  // Moved: the look of a hot or pressed cell, or of one under the mouse,
  // depends on where the mouse is in it.
  if (State() != TcxGridCellState::gcsNone) return false;
  const TPoint mouse = GridViewInfo()->MousePos();
  const TRect placed{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  if (core::cxRectPtIn(Bounds, mouse) || core::cxRectPtIn(placed, mouse)) return false;
  // Holds on the cell refer to its old place and are dropped before it moves. All tests are behind
  // at this point, so a cell that is refused keeps them.
  LetGoOfHeld();
  Offset(ALeft - Bounds.left, ATop - Bounds.top);
  return true;
}

bool TcxGridTableDataCellViewInfo::CanAutoHeight() { return FItem->CanAutoHeight(); }

bool TcxGridTableDataCellViewInfo::GetAutoHeight() { return RecordViewInfo()->GetAutoHeight(); }

bool TcxGridTableDataCellViewInfo::GetMultiLine() {
  TcxCustomGridRecordsViewInfo* records = RecordViewInfo()->RecordsViewInfo();
  // The item's answer, the same for all its cells of a layout.
  TcxGridDataCellParamsCache* cache = records->DataCellParamsCache();
  if (!cache) return records->IsCellMultiLine(FItem);
  const int index = FItem->Index();
  // The cache answers with three states: negative for not asked yet, zero for no and anything
  // above for yes. The question goes to the records view info just in the first case, and its
  // answer is stored for the item's other cells.
  const int kept = cache->MultiLine(FItem, index);
  if (kept >= 0) return kept != 0;
  const bool result = records->IsCellMultiLine(FItem);
  cache->SetMultiLine(FItem, index, result);
  return result;
}

bool TcxGridTableDataCellViewInfo::GetShowEndEllipsis() { return TableView()->OptionsView()->CellEndEllipsis(); }

int TcxGridTableDataCellViewInfo::GetMaxLineCount() { return TableView()->OptionsView()->CellTextMaxLineCount(); }

rtl::Variant TcxGridTableDataCellViewInfo::GetValue() {
  TcxCustomGridRecord* record = GridRecord();
  // Without a record the value is an empty variant, which an editor gets as no value; a cell of a
  // row without a record can therefore still be asked.
  return record ? record->GetValue(FItem->Index()) : rtl::Variant();
}

rtl::Variant TcxGridTableDataCellViewInfo::GetDisplayValue() {
  TcxCustomGridRecord* record = GridRecord();
  if (!record) return rtl::Variant();
  // Without properties of its own the item shows the data controller's text.
  const bool ownProperties = FProperties != cxGridFallbackEditProperties();
  // Whether a display format applies is the item's field's answer.
  if (ownProperties) FItem->UseOwnDefaultValues(FProperties);
  if (!ownProperties || !ShowsValue()) return rtl::Variant(record->GetDisplayText(FItem->Index()));
  return record->GetValue(FItem->Index());
}

bool TcxGridTableDataCellViewInfo::ShowsValue() {
  // The properties' answer, the same for all the item's cells of a layout
  // that use them.
  TcxCustomGridRecordsViewInfo* records = RecordViewInfo()->RecordsViewInfo();
  TcxGridDataCellParamsCache* cache = records->DataCellParamsCache();
  const auto ask = [this] {
    return FProperties->GetEditValueSource(false) == data::TcxDataEditValueSource::evsValue;
  };
  if (!cache) return ask();
  const int index = FItem->Index();
  // The properties are part of the key, because an item may give different records different
  // properties, and each kind has its own answer to whether it is drawn from the value or from a
  // text.
  const int kept = cache->ShowsValue(FItem, index, FProperties);
  if (kept >= 0) return kept != 0;
  const bool result = ask();
  cache->SetShowsValue(FItem, index, FProperties, result);
  return result;
}

bool TcxGridTableDataCellViewInfo::GetFocused() {
  // The last test picks one cell: several view infos may stand for the same item and record, for
  // instance in a temporary row, and only the one the item names as its focused cell counts.
  return FItem->Focused() && RecordViewInfo()->Focused() && FItem->FocusedCellViewInfo() == this;
}

bool TcxGridTableDataCellViewInfo::HasFocusRect() {
  // A cell being edited draws none: the editor is over it.
  return !TableView()->OptionsSelection()->InvertSelect() && !FItem->Editing();
}

bool TcxGridTableDataCellViewInfo::IsTextSelected() {
  // The focused record's cell of the item searched. Asked by record and
  // item, not through the records' answer: a row laid out anew asks while
  // its cells are still being made, before the answer can find this one.
  TcxCustomGridTableController* controller = TableView()->Controller();
  TcxCustomGridTableItem* item = controller->IncSearchingItem();
  return item && item == FItem && controller->FocusedRecord() == GridRecord();
}

void TcxGridTableDataCellViewInfo::InitTextSelection(editors::TcxCustomEditViewData* AViewData) {
  auto* textData = rtl::CachedCast<editors::TcxCustomTextEditViewData>(AViewData);
  if (!textData) return;
  // The view data is shared by the item's cells, so it still carries the marked part of the cell
  // laid out before. It is cleared before any test below can return, or that mark would appear in
  // this cell too.
  textData->SelStart = 0;
  textData->SelLength = 0;
  if (!IsTextSelected()) {
    if (!NeedHighlightFindFilterText()) return;
    // The find text's first match, in the search-result look.
    String matched;
    const int start = TableView()->Controller()->GetFindFilterStartPosition(GridRecord()->RecordIndex(),
                                                                            FItem->Index(), matched);
    // No match gives a negative start and leaves the text unmarked. A match at position 3 of four
    // characters sets a start of 3 and a length of 4, with the colors of the search result style.
    if (start < 0 || matched.empty()) return;
    core::TcxViewParams params;
    TableView()->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsSearchResultHighlight, nullptr, params);
    textData->SelStart = start;
    textData->SelLength = static_cast<int>(matched.size());
    textData->SelBackgroundColor = params.Color;
    textData->SelTextColor = params.TextColor;
    return;
  }
  // The typed part of an incremental search, from the text's start.
  const String text = TableView()->Controller()->IncSearchingText();
  if (text.empty()) return;
  core::TcxViewParams params;
  TableView()->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsIncSearch, nullptr, params);
  // An incremental search marks from the start of the text, which SelStart already says: two typed
  // characters give a start of 0 and a length of 2. It takes precedence over the find text, since
  // IsTextSelected is asked first.
  textData->SelLength = static_cast<int>(text.size());
  textData->SelBackgroundColor = params.Color;
  textData->SelTextColor = params.TextColor;
}

bool TcxGridTableDataCellViewInfo::NeedHighlightFindFilterText() {
  TcxCustomGridTableView* view = TableView();
  // The tests run from the cheap to the dear, and the record must be known before its index is
  // read. A record with a negative record index is left out, as InitTextSelection passes that
  // index on to the search for the match.
  return view->FindPanel()->HighlightSearchResults() && FItem->CanSearch() && GridRecord() &&
         GridRecord()->RecordIndex() >= 0 && !view->DataController()->GetFindFilterText().empty();
}

void TcxGridTableDataCellViewInfo::InitStyle() { FItem->InitStyle(FStyle, Params); }

void TcxGridTableDataCellViewInfo::ValidateDrawValue() {
  // What an earlier validation left is cleared first, handler or not. A reused cell would
  // otherwise go on showing the error of the value it held before.
  EditViewInfo()->ResetValidationInfo();
  if (FItem->HasValidateDrawValueHandler())
    FItem->DoValidateDrawValue(GridRecord(), GetDisplayValue(), EditViewInfo()->ErrorData());
}

// The base class works out Params, the item's style is set from them, and the value is validated
// last. FStyleSetByParams tells CalculateEditViewInfo that the style is still the one just set, so
// that it need not be set twice in one layout.
void TcxGridTableDataCellViewInfo::DoCalculateParams() {
  TcxGridTableCellViewInfo::DoCalculateParams();
  InitStyle();
  // A validation handler may do anything: the style is set again after it.
  FStyleSetByParams = FCalculating && !FItem->HasValidateDrawValueHandler();
  ValidateDrawValue();
}

void TcxGridTableDataCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TableView()->Styles()->GetDataCellParams(GridRecord(), FItem, AParams);
}

TRect TcxGridTableDataCellViewInfo::GetAreaBounds() {
  return RecordViewInfo()->RecordsViewInfo()->GetAreaBoundsForCell(this);
}

// The editor's rectangle lies one pixel inside the cell's editor area on each side: {10,20,110,40}
// becomes {11,21,109,39}. For an item that can scroll, right and bottom are then cut to the
// scrollable area, so that the editor does not lie over what stands beside or below the records.
TRect TcxGridTableDataCellViewInfo::GetEditBounds() {
  TRect r = GetEditViewDataBounds();
  r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (FItem->CanScroll()) {
    const TRect area = RecordViewInfo()->TableViewInfo()->GetScrollableAreaBoundsForEdit();
    r.right = std::min(r.right, area.right);
    r.bottom = std::min(r.bottom, area.bottom);
  }
  return r;
}

// Each acquisition has to be paired with ReleaseEditViewData, with the same AIsLocalCopy: the item
// needs it to tell its shared data from a copy made for one use. The callers pair them in
// TryFinally, or through the End of a run.
editors::TcxCustomEditViewData* TcxGridTableDataCellViewInfo::AcquireEditViewData(bool& AIsLocalCopy) {
  editors::TcxCustomEditViewData* data = FItem->GetEditViewData(FProperties, AIsLocalCopy);
  if (!data) {
    // The fallback text editor's data is made for this calculation (the
    // item's defaults were given to the properties on the way in).
    data = FProperties->CreateViewData(FStyle, true);
    FItem->InitEditViewData(data);
    AIsLocalCopy = true;
  }
  return data;
}

void TcxGridTableDataCellViewInfo::ReleaseEditViewData(editors::TcxCustomEditViewData* AViewData, bool AIsLocalCopy) {
  FItem->ReleaseEditViewData(AViewData, AIsLocalCopy);
}

editors::TcxInplaceEditPosition TcxGridTableDataCellViewInfo::GetInplaceEditPosition() {
  // A record is required here, as its index is read without a test. CalculateHeight, which may run
  // without one, checks for it before it asks for the position.
  return {FItem, GridRecord()->RecordIndex()};
}

// Lays the editor's content out into AEditViewInfo, which is usually the cell's own but may be
// another. For another one the shortcuts do not hold: the style is set again and the value is
// converted even when the cell's own view info has kept it.
void TcxGridTableDataCellViewInfo::CalculateEditViewInfo(editors::TcxCustomEditViewInfo* AEditViewInfo,
                                                         const TPoint& AMousePos) {
  LookChanged();
  if (!FStyleSetByParams || AEditViewInfo != EditViewInfo()) InitStyle();
  FStyleSetByParams = false;
  bool isLocalCopy = false;
  editors::TcxCustomEditViewData* data = AcquireEditViewData(isLocalCopy);
  TryFinally(
      [&] {
        // The data is shared by the item's cells, so the options are emptied and built up again
        // for this one. Without that, an option such as automatic height would carry over from the
        // cell laid out before.
        data->PaintOptions = {};
        data->ContentOffset = GetEditViewDataContentOffsets();
        if (GetAutoHeight() || MultiLine) {
          data->PaintOptions.Include(editors::TcxEditPaintOption::epoAutoHeight);
          data->MaxLineCount = GetMaxLineCount();
        }
        if (GetShowEndEllipsis()) data->PaintOptions.Include(editors::TcxEditPaintOption::epoShowEndEllipsis);
        data->Selected = Selected();
        // The editor's buttons show in the records the view's (or the
        // item's) setting names: never, the focused one, or all.
        data->ButtonVisibleCount =
            FItem->ShowButtons(RecordViewInfo()->Focused()) ? FProperties->Buttons()->VisibleCount() : 0;
        AEditViewInfo->Transparent = GetTransparent();
        InitTextSelection(data);
        data->InplaceEditParams.Position = GetInplaceEditPosition();
        // The conversion is skipped for a cell that was merely resized: its text is still in its
        // view info, and just the fitting below is repeated. In each other case the text is made
        // from the value here.
        if (!FDrawValueKept || AEditViewInfo != EditViewInfo())
          data->EditValueToDrawValue(GetDisplayValue(), AEditViewInfo);
        data->Calculate(GetCanvas(), GetEditViewDataBounds(), AMousePos, lookandfeel::TcxMouseButton::cxmbNone, {},
                        AEditViewInfo, true);
      },
      [&] { ReleaseEditViewData(data, isLocalCopy); });
  // Remembers whether the editor was laid out with the mouse over the cell. StateChanged reads it
  // when the mouse has left, to find out whether hot parts have to be removed.
  if (AEditViewInfo == EditViewInfo())
    FEditLaidOutUnderMouse = core::cxRectPtIn(Bounds, AMousePos);
}

// When the mouse leaves a cell whose editor was laid out under it, the cell is laid out again
// without the mouse, so that hot parts do not stay behind. A cell being edited, one not calculated
// or one in a hidden view is passed over.
void TcxGridTableDataCellViewInfo::StateChanged(TcxGridCellState APrevState) {
  TcxGridTableCellViewInfo::StateChanged(APrevState);
  if (State() != TcxGridCellState::gcsNone || !FEditLaidOutUnderMouse || !Calculated() || FItem->Editing() ||
      !GridViewInfo()->GetVisible())
    return;
  Invalidate(true);
}

bool TcxGridTableDataCellViewInfo::ShowsCurrentState() {
  if (!Calculated() || FLayoutKept) return false;
  return CurrentShown() == FShown;
}

// Takes the cheapest way Reuse and KeepWithRow left open: a kept layout is moved, a resized text
// is fitted again, another record's text is put into the old look. If none applies the cell is
// laid out whole, with what it showed forgotten first. Each mark is consumed here, so it serves
// for one layout.
void TcxGridTableDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  LookChanged();
  FTookRecordKeepingLook = false;
  bool resized = false;
  // The mark is read and cleared in one step, so that it does not survive a layout that raises or
  // returns early.
  const bool inPlace = std::exchange(FKeptInPlace, false);
  if (FLayoutKept) {
    FLayoutKept = false;
    const KeptLayout kept = MoveKeptLayout(ALeft, ATop, AWidth, AHeight, inPlace);
    if (kept == KeptLayout::Moved) return;
    // A text editor keeps what it drew from the value in its own view info;
    // another kind may keep some in the item's shared view data.
    resized = kept == KeptLayout::Resized && TextEditViewInfo() != nullptr;
    // Only a text editor whose width changed skips this and keeps its text. For the rest the old
    // content goes, and with it the editor's view info if the record calls for other properties.
    if (!resized) ForgetShown();
  } else if (inPlace) {
    LetGoOfHeld();
  } else if (FRecordTaken) {
    FRecordTaken = false;
    const bool prepared = std::exchange(FTakenTextPrepared, false);
    if (TakeRecordKeepingLook(ALeft, ATop, AWidth, AHeight, prepared)) {
      FTookRecordKeepingLook = true;
      return;
    }
    ForgetShown();
  }
  FStyleSetByParams = false;
  // Tells DoCalculateParams that the editor is laid out right after it, so the style it sets can
  // be reused. The guard resets both marks on each way out, since params worked out at another
  // time must not count as fresh.
  FCalculating = true;
  rtl::ScopeExit calculated([this] {
    FCalculating = false;
    FStyleSetByParams = false;
  });
  TcxGridTableCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // Set after the base calculation and just for the step below, and cleared by the guard even if
  // that step raises. A mark left standing would make a later layout draw the former value.
  FDrawValueKept = resized;
  rtl::ScopeExit drawValueRead([this] { FDrawValueKept = false; });
  CalculateEditViewInfo(EditViewInfo(), GridViewInfo()->MousePos());
  // Every cell of a frame asks: the cast is resolved as the view info is made.
  auto* text = TextEditViewInfo();
  SetText(text ? text->Text : String());
  // The state is noted last, when the layout is complete, so a layout that raised does not pass
  // for one that can be kept. The selection is the answer this layout worked with, not a new one,
  // as it has to describe what was drawn.
  FShown = CurrentShown(true);
  FShown.EditTextPlain = text && text->SelLength == 0;
  FShown.EditTransparent = EditViewInfo()->Transparent;
}

void TcxGridTableDataCellViewInfo::BeforeRecalculation() {
  LookChanged();
  // A cell recalculated in place shows what is there now.
  FKeptInPlace = false;
  FTakenTextPrepared = false;
  // The marks left by Reuse are dropped before the recalculation. With FLayoutKept still set,
  // Calculate would accept the old layout and the changed value would not appear.
  if (FLayoutKept || FRecordTaken) ForgetShown();
  GridViewInfo()->UpdateMousePos();
  TcxGridTableCellViewInfo::BeforeRecalculation();
}

void TcxGridTableDataCellViewInfo::Invalidate(bool ARecalculate) {
  if (ARecalculate) Recalculate();
  TcxGridTableCellViewInfo::Invalidate();
}

void TcxGridTableDataCellViewInfo::Offset(int DX, int DY) {
  LookChanged();
  TcxGridTableCellViewInfo::Offset(DX, DY);
  // The editor's rectangles follow when it is next asked for (see
  // EditViewInfo): a cell moved by a width change elsewhere in its row, or
  // by a scroll, is then not read beyond its own bounds until it paints.
  FEditOffset.x += DX;
  FEditOffset.y += DY;
}

// Applies the moves saved up since the editor was last read: an offset by 5 and then by -2 becomes
// a single move by 3. The saved amount is zeroed in the same step, so that asking again does not
// move it twice.
void TcxGridTableDataCellViewInfo::PlaceEditViewInfo() const {
  const TPoint offset = std::exchange(FEditOffset, TPoint{});
  FEditViewInfo->Offset(offset.x, offset.y);
}

// Measures the cell for its record. The params come first, as the default height is taken from
// their font; then either the value is measured or the item's default height is used. The result
// passes through the view's cell height hook last, which therefore sees the finished figure.
int TcxGridTableDataCellViewInfo::CalculateHeight() {
  CalculateParams();
  core::TcxCanvas* canvas = GetCanvas();
  int height = 0;
  if (CanAutoHeight()) {
    bool isLocalCopy = false;
    editors::TcxCustomEditViewData* data = AcquireEditViewData(isLocalCopy);
    TryFinally(
        [&] {
          data->ContentOffset = TRect{};
          data->PaintOptions = {editors::TcxEditPaintOption::epoAllowZeroHeight};
          // The text measured is the one the record shows.
          if (GridRecord()) data->InplaceEditParams.Position = GetInplaceEditPosition();
          // The 2 added here to the text width, and again to a measured height below, allow for
          // the rim around the text: 98 pixels of text area are measured as 100, and a text 15
          // high gives a cell of 17. A width under 1 is not measured and leaves the height at 0.
          const int width = GetTextAreaBounds().right - GetTextAreaBounds().left + 2;
          if (width >= 1) {
            editors::TcxEditSizeProperties size;
            size.Height = -1;
            size.MaxLineCount = GetMaxLineCount();
            size.Width = width;
            height = data->GetEditSize(canvas, GetDisplayValue(), size).cy;
          }
        },
        [&] { ReleaseEditViewData(data, isLocalCopy); });
    if (height != 0) height += 2;
    // Zero means that nothing was measured, or that the editor needs no room. It is accepted from
    // cells that support zero height; others get the item's default, so that a row with an empty
    // value does not collapse.
    if (height == 0 && !SupportsZeroHeight()) height = FItem->CalculateDefaultCellHeight(canvas, Params.Font);
  } else {
    height = FItem->CalculateDefaultCellHeight(canvas, Params.Font);
  }
  TableView()->DoGetCellHeight(RecordViewInfo()->GridRecord(), FItem, this, height);
  return height;
}

void TcxGridTableDataCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxGridTableCellViewInfo::InitHitTest(AHitTest);
  // The cast demands that data cells hand out hit tests derived from TcxGridRecordCellHitTest,
  // beyond what the row's and the base cell's casts ask for.
  static_cast<TcxGridRecordCellHitTest*>(AHitTest)->Item = FItem;
}

// Visible buttons make the cell follow the mouse in any case. Without them it is left to editors
// that ask for it at all times, and then either in each cell, when editors open at once, or just
// in the focused one.
bool TcxGridTableDataCellViewInfo::GetHotTrack() {
  if (FItem->ShowButtons(RecordViewInfo()->Focused())) return true;
  if (!FProperties->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoAlwaysHotTrack))
    return false;
  if (TableView()->OptionsBehavior()->ImmediateEditor()) return true;
  return GetFocused();
}

bool TcxGridTableDataCellViewInfo::CanActivateEditOnMouseDown(ui::TMouseButton AButton) {
  if (!CanShowEdit() || AButton != ui::TMouseButton::mbLeft) return false;
  if (TableView()->OptionsBehavior()->AlwaysShowEditor()) return true;
  // A hot-tracked editor part under the mouse (a check box's mark) takes
  // the press itself: the editor opens at once and the click reaches it.
  return GetHotTrack() && EditViewInfo() && EditViewInfo()->IsHotTrack(GridViewInfo()->MousePos());
}

// The row's handling of the press may lay out the rows again and free this cell, or even the view.
// What is needed afterwards is therefore read into locals first, and the two links tell what is
// still there. After the base call the item is used, but not the cell.
bool TcxGridTableDataCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                             ui::TShiftState AShift) {
  // Noted before the press moves the focus. MouseUp reads it to tell a second click on a cell that
  // was already focused, which opens the editor, from the click that focused it.
  FWasFocusedBeforeClick = GetFocused();
  TcxCustomGridTableView* view = TableView();
  TcxCustomGridTableController* controller = view->Controller();
  TcxGridEditingController* editing = controller->EditingController();
  TcxCustomGridTableItem* item = FItem;
  core::TcxObjectLink* viewLink = core::cxAddObjectLink(view);
  core::TcxObjectLink* cellLink = core::cxAddObjectLink(this);
  // Both the decision and the mouse position are taken before the focus moves. After that the cell
  // may stand elsewhere, or its editor may show other parts, and the answer would no longer be
  // about what was pressed.
  const bool activate = CanActivateEditOnMouseDown(AButton);
  const TPoint mousePos = GridViewInfo()->MousePos();
  bool postCheckEdit = false;
  bool result = false;
  // The always-show-editor check waits until the click is done.
  const bool allowCheckEdit = controller->AllowCheckEdit();
  controller->SetAllowCheckEdit(false);
  TryFinally(
      [&] {
        // A double click a handler took (or that freed the cell) ends here.
        if (AShift.contains(ui::ssDouble) && (view->DoCellDblClick(this, AButton, AShift) || !cellLink->Ref))
          return;
        // The cell is named as the clicked one before the press is handled. If it leaves its row
        // meanwhile it withdraws itself, and MouseUp then finds no match and reports no cell
        // click.
        controller->SetClickedCellInfo(this);
        result = TcxGridTableCellViewInfo::MouseDown(AHitTest, AButton, AShift);
        // The record view info may have been made again meanwhile: only the
        // item is used from here on.
        if (!viewLink->Ref) return;
        // If leaving the former editor failed, the focus stays where the error is: the item is not
        // focused, no editor opens, and the clicked cell is forgotten.
        if (result && !editing->IsErrorOnEditExit()) {
          controller->SetFocusedItem(item);
          if (item->Focused()) {
            if (AButton == ui::TMouseButton::mbMiddle || AShift.contains(ui::ssShift) || AShift.contains(ui::ssCtrl))
              controller->SetReadyForImmediateEditing(true);
            else if (activate)
              editing->ShowEdit(item, AShift, mousePos.x, mousePos.y);
            else
              controller->SetReadyForImmediateEditing(true);
          } else {
            // The item did not get the focus, so the check for an always shown editor, held back
            // during the press, has to be made up for. It is posted once the former setting is
            // restored.
            postCheckEdit = true;
          }
          // When the press opened the editor, the rest of the click belongs to it. Forgetting the
          // clicked cell keeps MouseUp from reporting a cell click as well.
          if (editing->EditingItem() == item) controller->SetClickedCellInfo(nullptr);
        } else {
          controller->SetClickedCellInfo(nullptr);
        }
      },
      [&] {
        // The controller belongs to the view, so it is touched only while the view exists. The
        // links are removed in either case, as they were taken whatever happens in between.
        if (viewLink->Ref) {
          controller->SetAllowCheckEdit(allowCheckEdit);
          if (postCheckEdit) controller->PostCheckEdit();
        }
        core::cxRemoveObjectLink(cellLink);
        core::cxRemoveObjectLink(viewLink);
      });
  return result;
}

bool TcxGridTableDataCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                           ui::TShiftState AShift) {
  TcxCustomGridTableView* view = TableView();
  TcxCustomGridTableController* controller = view->Controller();
  bool result = TcxGridTableCellViewInfo::MouseUp(AHitTest, AButton, AShift);
  core::TcxObjectLink* cellLink = core::cxAddObjectLink(this);
  bool handled = false;
  TryFinally(
      [&] {
        // The click is reported only if the press was on this same cell and nothing withdrew it.
        // Pressing one cell and releasing over another thus counts as no click for either.
        if (controller->ClickedCellViewInfo() == this) handled = view->DoCellClick(this, AButton, AShift);
      },
      [&] {
        // If the cell is gone its destructor has already taken it off the controller, so the
        // clicked cell is cleared here just for one that is still alive.
        if (cellLink->Ref) controller->SetClickedCellInfo(nullptr);
        core::cxRemoveObjectLink(cellLink);
      });
  // A handler may have freed the cell: nothing of it is read after a handled click.
  if (handled) return true;
  if (result || AButton != ui::TMouseButton::mbLeft || AShift.contains(ui::ssShift) || AShift.contains(ui::ssCtrl))
    return result;
  // From here on it is about opening an editor, which takes a plain left click on the focused
  // cell. With immediate editing it opens now if the press left the controller ready; otherwise a
  // cell focused before the click gets the delayed editor.
  if (!GetFocused() || !CanShowEdit()) return false;
  TcxGridEditingController* editing = controller->EditingController();
  if (FItem->Editing()) return true;
  if (view->OptionsBehavior()->ImmediateEditor()) {
    if (controller->IsReadyForImmediateEditing()) {
      const TPoint mousePos = GridViewInfo()->MousePos();
      editing->ShowEdit(FItem, AShift, mousePos.x, mousePos.y);
    }
  } else if (FWasFocusedBeforeClick && !controller->IsDblClick()) {
    // After the double-click interval, unless a double click follows.
    editing->StartEditShowingTimer(FItem);
  }
  return true;
}

bool TcxGridTableDataCellViewInfo::CanShowHint() { return CanShowAutoHint() || CanShowCustomHint(); }

// The editor's own hint for text that does not fit is tried first. Without a handler that answer
// stands. With one, the handler sees the text found, or an empty one at the hint point, and may
// change it; the hint is shown if any text remains.
bool TcxGridTableDataCellViewInfo::NeedShowHint(const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                                                TRect& ATextRect) {
  bool found = false;
  if (CanShowAutoHint())
    if (auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(EditViewInfo()))
      found = text->NeedShowHint(GetCanvas(), AMousePos, GetAreaBoundsForHint(), AHintText, AIsHintMultiLine,
                                 ATextRect, GetMaxLineCount());
  if (!FItem->HasCellHintHandler()) return found;
  if (!found && !HasHintPoint(AMousePos)) return false;
  if (!found) {
    AHintText = String();
    ATextRect = GetHintTextRect(AMousePos);
  }
  FItem->DoGetCellHint(RecordViewInfo()->GridRecord(), this, AMousePos, AHintText, AIsHintMultiLine, ATextRect);
  return !AHintText.empty();
}

TcxGridCellPainterClass TcxGridTableDataCellViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridTableDataCellPainter>;
}

void TcxGridTableDataCellPainter::DrawContent() {
  TcxGridTableDataCellViewInfo* cell = CellViewInfo();
  // The ground is drawn separately just for a transparent cell with a background picture. In the
  // other cases no separate ground is drawn here, and the editor's view info paints on its own.
  if (cell->GetTransparent() && cell->GetBackgroundBitmap()) DrawBackground();
  cell->EditViewInfo()->Paint(Canvas());
}

void TcxGridTableDataCellPainter::Paint() {
  // The whole cell is painted before the focus rectangle, so that the rectangle lies over the
  // content and the borders.
  TcxCustomGridCellPainter::Paint();
  if (CanDrawFocusRect()) DoDrawFocusRect();
}

bool TcxGridTableDataCellPainter::CanDrawFocusRect() {
  TcxGridTableDataCellViewInfo* cell = CellViewInfo();
  return cell->GetFocused() && cell->HasFocusRect();
}

void TcxGridTableDataCellPainter::DoDrawFocusRect() {
  TcxGridTableDataCellViewInfo* cell = CellViewInfo();
  cell->TableView()->Painter()->DrawFocusRect(GetFocusRect(),
                                               cell->TableView()->OptionsSelection()->HideFocusRectOnExit());
}

// ---- data cells kept through a layout pass ----------------------------------------------------------------

int DataCellPool::KeptCount() const {
  size_t count = 0;
  for (const Shelf& shelf : FShelves) count += shelf.Count;
  return static_cast<int>(count);
}

// The search starts after the shelf found last, since rows ask for their items in the same order
// and the first look then usually hits. With three shelves and a start at 2 the places tried are
// 2, 0 and 1. The pointer returned holds until a shelf is added.
DataCellPool::Shelf* DataCellPool::FindShelf(const TcxCustomGridTableItem* AItem) {
  const size_t count = FShelves.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t at = FNextShelf + i < count ? FNextShelf + i : FNextShelf + i - count;
    if (FShelves[at].Item == AItem) {
      FNextShelf = at + 1 < count ? at + 1 : 0;
      return &FShelves[at];
    }
  }
  return nullptr;
}

// Puts a cell that left its row on its item's shelf. The record it shows is read before Retire,
// which cuts the link to the row; a cell without one of the present generation can still be taken,
// but only for its class.
void DataCellPool::Keep(std::unique_ptr<TcxGridTableDataCellViewInfo> ACell) {
  // Only a cell of the present generation may keep what it shows: the
  // others are not looked up by their record.
  TcxCustomGridRecord* record = ACell->RecordShownThisGeneration();
  ACell->Retire();
  TcxCustomGridTableItem* item = ACell->Item();
  Shelf* shelf = FindShelf(item);
  if (!shelf) {
    FShelves.push_back(Shelf{item, {}, {}, true, 0});
    // The pointer is taken after the shelf is added, as adding may move the shelves in memory. The
    // new shelf stands last, so the next search starts from the first.
    shelf = &FShelves.back();
    FNextShelf = 0;
  }
  if (record) {
    // The slot noted is the number of cells before this one is added, which is the place it gets
    // below. The entry must therefore be written first; with two cells on the shelf the new one is
    // noted, and then stored, at slot 2.
    shelf->ByRecord.emplace_back(record, shelf->Cells.size());
    shelf->Sorted = false;
  }
  shelf->Cells.push_back(std::move(ACell));
  ++shelf->Count;
}

// Takes a cell out and leaves its slot empty, trimming only empty slots at the end, so that the
// other slots noted in ByRecord stay right. Entries of cells already taken remain until the shelf
// is empty, and Take therefore checks each entry before using it.
std::unique_ptr<TcxGridTableDataCellViewInfo> DataCellPool::TakeFrom(Shelf& AShelf, size_t ASlot,
                                                                     TcxCustomGridRecordViewInfo* ARecordViewInfo) {
  std::unique_ptr<TcxGridTableDataCellViewInfo> cell = std::move(AShelf.Cells[ASlot]);
  --AShelf.Count;
  while (!AShelf.Cells.empty() && !AShelf.Cells.back()) AShelf.Cells.pop_back();
  if (AShelf.Count == 0) AShelf.ByRecord.clear();
  // The cell is given its row after the shelf's count and slots are in order, so that a failure in
  // Reuse leaves a consistent shelf behind.
  cell->Reuse(ARecordViewInfo);
  return cell;
}

std::unique_ptr<TcxGridTableDataCellViewInfo> DataCellPool::Take(TcxCustomGridTableItem* AItem,
                                                                 const rtl::ClassInfo* AClass,
                                                                 TcxCustomGridRecordViewInfo* ARecordViewInfo) {
  // Cells change hands only during a layout pass. Otherwise null is returned, as it is when
  // nothing fits, and the caller has to make a new cell.
  if (!IsOpen()) return nullptr;
  TcxCustomGridRecord* record = ARecordViewInfo->GridRecord();
  if (Shelf* found = FindShelf(AItem)) {
    Shelf& shelf = *found;
    if (shelf.Count == 0) return nullptr;
    // The cell laid out for the row's record first, the one kept last of
    // several: it may keep what it shows.
    if (record && !shelf.ByRecord.empty()) {
      // The entries are sorted at the first search after something was added, not at each
      // addition. The sort is stable, so cells of the same record stay in the order they were
      // kept, which the search from behind relies on.
      if (!shelf.Sorted) {
        std::stable_sort(shelf.ByRecord.begin(), shelf.ByRecord.end(),
                         [](const auto& A, const auto& B) { return std::less<>()(A.first, B.first); });
        shelf.Sorted = true;
      }
      // Finds the end of the record's entries and walks back from there, meeting the cell kept
      // last first. With entries (A,0), (B,1), (A,2) sorted to (A,0), (A,2), (B,1), the search for
      // A ends before (B,1), and slot 2 is tried before slot 0.
      auto after = std::upper_bound(shelf.ByRecord.begin(), shelf.ByRecord.end(), record,
                                    [](TcxCustomGridRecord* ARecord, const auto& AEntry) {
                                      return std::less<>()(ARecord, AEntry.first);
                                    });
      for (auto it = after; it != shelf.ByRecord.begin();) {
        --it;
        if (it->first != record) break;
        const size_t slot = it->second;
        // An entry may outlive its cell: the slot may have been trimmed, may be empty, or may hold
        // a cell kept later for another record. The range is checked here, and presence, record
        // and exact class below.
        if (slot >= shelf.Cells.size()) continue;
        TcxGridTableDataCellViewInfo* cell = shelf.Cells[slot].get();
        if (cell && cell->ShowsRecord(record) && cell->ClassType() == AClass)
          return TakeFrom(shelf, slot, ARecordViewInfo);
      }
    }
    // Else the cell kept last of the class asked for.
    for (size_t slot = shelf.Cells.size(); slot-- > 0;) {
      TcxGridTableDataCellViewInfo* cell = shelf.Cells[slot].get();
      if (cell && cell->ClassType() == AClass) return TakeFrom(shelf, slot, ARecordViewInfo);
    }
    return nullptr;
  }
  return nullptr;
}

void DataCellPool::FreeKept() {
  // Moved out first: a cell's destructor may not reach back into the shelves.
  std::vector<Shelf> shelves = std::move(FShelves);
  // A vector that was moved from is left in an unspecified state, so it is cleared outright.
  // FNextShelf goes back to 0, because it must point to an existing shelf once new ones are added.
  FShelves.clear();
  FNextShelf = 0;
}

// ---- records view info ------------------------------------------------------------------------------------

TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo), FDataCellParams(AGridViewInfo->DataCellParamsStore()) {}

TcxCustomGridRecordsViewInfo::~TcxCustomGridRecordsViewInfo() {
  // The list owns its rows through plain pointers and may hold empty slots from an interrupted
  // scroll, which deleting leaves without effect. Rows handed over but not taken go after them.
  for (TcxCustomGridRecordViewInfo* item : FItems) delete item;
  FItems.clear();
  FAdoptedRows.clear();
}

// Gives up ownership of the rows without destroying them; empty slots are handed on as null, so
// that each row keeps its place number. The rows stay linked to their records, which is what
// TakeAdoptedRow later recognizes them by.
std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> TcxCustomGridRecordsViewInfo::ReleaseRows() {
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> rows;
  rows.reserve(FItems.size());
  for (TcxCustomGridRecordViewInfo* item : FItems) rows.emplace_back(item);
  FItems.clear();
  return rows;
}

void TcxCustomGridRecordsViewInfo::AdoptRows(std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> ARows,
                                             bool AAnyRecord) {
  // The rows are offered again place by place: the one handed over at index 3 is considered for
  // slot 3 and no other. Rows that are not taken stay here until MainCalculate clears them.
  FAdoptedRows = std::move(ARows);
  FAdoptedForAnyRecord = AAnyRecord;
  for (auto& row : FAdoptedRows)
    if (row) row->MoveToRecords(this);
}

void TcxCustomGridRecordsViewInfo::AdoptOwnRows() {
  // Its own rows, for whatever records their places show next: they stay
  // with the parts they were made with, so nothing of theirs is renewed.
  FAdoptedRows = ReleaseRows();
  FAdoptedForAnyRecord = true;
}

// Offers the handed-over row of the slot about to be filled, whose number is the count of rows
// made so far. It must be called before the new row is added. Null means that the caller makes a
// new row; a row that is taken leaves its place empty, so the final clearing does not free it.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::TakeAdoptedRow(TcxCustomGridRecord* ARecord) {
  const size_t place = FItems.size();
  if (!ARecord || place >= FAdoptedRows.size() || !FAdoptedRows[place]) return nullptr;
  TcxCustomGridRecordViewInfo* row = FAdoptedRows[place].get();
  // The link has to hold in both directions. A row may still point to a record that has been given
  // to another row since, and such a row must not pass for the record's own.
  const bool sameRecord = row->GridRecord() == ARecord && ARecord->ViewInfo() == row;
  if (FAdoptedForAnyRecord) {
    // The data changed: even a row of the same record may stand elsewhere
    // among groups; the row answers for any record.
    if (!row->CanTakeRecord(ARecord)) return nullptr;
    if (!sameRecord) {
      // The record's own row, handed over at another place, is its row no more.
      LetGoOfAdoptedRowOf(ARecord);
      // If the record still has a row that was not among those handed over, the offered row is not
      // used: TakeRecord would overwrite that row's link.
      if (ARecord->ViewInfo()) return nullptr;
      row->TakeRecord(ARecord);
    }
  } else if (!sameRecord || !row->CanKeepThroughRelayout()) {
    return nullptr;
  }
  row->KeepThroughRelayout();
  ++FKeptRowCount;
  return FAdoptedRows[place].release();
}

void TcxCustomGridRecordsViewInfo::LetGoOfAdoptedRowOf(TcxCustomGridRecord* ARecord) {
  // A row handed over but not kept still stands as its record's row; the
  // row made now takes that place, or the record would be left with none
  // once the handed-over rows go.
  if (!ARecord || FAdoptedRows.empty() || !ARecord->ViewInfo()) return;
  for (const auto& row : FAdoptedRows)
    if (row.get() == ARecord->ViewInfo()) {
      ARecord->SetViewInfo(nullptr);
      return;
    }
}

TcxCustomGridTableView* TcxCustomGridRecordsViewInfo::GridView() const { return FGridViewInfo->TableView(); }

TcxCustomGridTableController* TcxCustomGridRecordsViewInfo::Controller() const { return GridView()->Controller(); }

TcxCustomGridTableViewData* TcxCustomGridRecordsViewInfo::ViewData() const { return GridView()->ViewData(); }

int TcxCustomGridRecordsViewInfo::TopRecordIndex() const { return Controller()->InternalTopRecordIndex(); }

// The number of rows there could be from the first record to the end in the direction of layout.
// With 25 records and the first at 10, laying out downward leaves 15 and upward 11, the records 10
// to 0. Without a first record or without records it is 0.
int TcxCustomGridRecordsViewInfo::MaxCount() {
  const int first = FGridViewInfo->GetFirstRecordIndex();
  const int count = ViewData()->RecordCount();
  if (first == -1 || count == 0) return 0;
  return std::max(FGridViewInfo->CalculateDown() ? count - first : first + 1, 0);
}

// Slot 3 with the first record at 10 stands for record 13 when laid out downward and for record 7
// when laid out upward. The result is not checked against the record count.
int TcxCustomGridRecordsViewInfo::GetRecordIndex(int AViewInfoIndex) {
  const int first = FGridViewInfo->GetFirstRecordIndex();
  return FGridViewInfo->CalculateDown() ? first + AViewInfoIndex : first - AViewInfoIndex;
}

// The reverse of GetRecordIndex, limited to slots that exist: with the first record at 10 and five
// rows made, record 12 gives slot 2, while records 9 and 15 give -1.
int TcxCustomGridRecordsViewInfo::GetViewInfoIndexByRecordIndex(int ARecordIndex) {
  const int first = FGridViewInfo->GetFirstRecordIndex();
  const int index = FGridViewInfo->CalculateDown() ? ARecordIndex - first : first - ARecordIndex;
  return index >= 0 && index < Count() ? index : -1;
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::CreateRecordViewInfo(TcxCustomGridRecord* ARecord) {
  // The record may name the class of its row; without a record, or if it names none, the records
  // view info decides. The row made links itself to the record in its constructor, unless another
  // row holds that place.
  TcxGridRecordViewInfoClass cls = ARecord ? ARecord->GetViewInfoClass() : nullptr;
  if (!cls) cls = GetRecordViewInfoClass(ARecord);
  return cls(this, ARecord);
}

// An existing slot answers its row, or null if the row is missing or has no record. Asking beyond
// the last slot makes the rows up to AIndex but does not lay them out; that is left to the layout.
// AIndex must not be negative.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::Items(int AIndex) {
  if (AIndex < Count()) {
    TcxCustomGridRecordViewInfo* item = FItems[static_cast<size_t>(AIndex)];
    return item && item->GridRecord() ? item : nullptr;
  }
  TcxCustomGridRecordViewInfo* result = nullptr;
  // Asked for in ascending order: every position up to AIndex is made.
  while (Count() <= AIndex) {
    TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(GetRecordIndex(Count()));
    result = TakeAdoptedRow(record);
    if (!result) {
      LetGoOfAdoptedRowOf(record);
      result = CreateRecordViewInfo(record);
    }
    FItems.push_back(result);
  }
  return result;
}

int TcxCustomGridRecordsViewInfo::GetRecordScrollSize(int ARecordIndex) {
  TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(ARecordIndex);
  if (!record) return 0;
  if (TcxCustomGridRecordViewInfo* real = GetRealItem(record)) return real->GetPixelScrollSize();
  // A record that is not shown is measured through a row made for this question. It links itself
  // to the record while it lives and takes the link back as it is destroyed, so that no trace of
  // it remains at the record.
  std::unique_ptr<TcxCustomGridRecordViewInfo> temporary(CreateRecordViewInfo(record));
  return temporary->GetPixelScrollSize();
}

// The record's own row is used if it belongs to these records; it could also belong to another
// records view info. Otherwise the slot is worked out from the record's index. The slot may be
// empty during a scroll, so the result has to be tested for null.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetRealItem(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return nullptr;
  if (TcxCustomGridRecordViewInfo* own = ARecord->ViewInfo())
    if (own->RecordsViewInfo() == this) return own;
  const int index = GetViewInfoIndexByRecordIndex(ARecord->Index());
  return index == -1 ? nullptr : FItems[static_cast<size_t>(index)];
}

bool TcxCustomGridRecordsViewInfo::GetAutoRecordHeight() {
  TcxCustomGridTableView* view = GridView();
  return view->OptionsView()->CellAutoHeight();
}

TRect TcxCustomGridRecordsViewInfo::GetAreaBoundsForCell(TcxCustomGridCellViewInfo*) {
  return FGridViewInfo->GetScrollableAreaBounds();
}

void TcxCustomGridRecordsViewInfo::MainCalculate() {
  // A whole layout starts from no rows; offsets keep theirs.
  for (TcxCustomGridRecordViewInfo* item : FItems) delete item;
  // Rows to be kept were moved out by ReleaseRows beforehand, so what is deleted here are rows
  // nobody takes over. From this point the size of the list tells TakeAdoptedRow which slot is
  // next.
  FItems.clear();
  FIsIncSearchingCellViewInfoCalculated = false;
  // The items' edit view data exists from here until AfterCalculate, and the rows are laid out in
  // between. The cleanup runs even if the layout raises, so that neither shared data nor
  // handed-over rows outlast it.
  BeforeCalculate();
  const LayoutScope scope(*this);
  TryFinally([this] { Calculate(); },
             [this] {
               AfterCalculate();
               // Rows handed over that showed other records or places go.
               FAdoptedRows.clear();
               FAdoptedForAnyRecord = false;
             });
}

void TcxCustomGridRecordsViewInfo::BeforeCalculate() {
  FBackgroundBitmap = GridView()->BackgroundBitmaps()->GetBitmap(TcxCustomGridTableBackgroundBitmaps::bbContent);
  TcxCustomGridTableView* view = GridView();
  for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->CreateEditViewData();
}

void TcxCustomGridRecordsViewInfo::AfterCalculate() {
  TcxCustomGridTableView* view = GridView();
  for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->DestroyEditViewData();
}

void TcxCustomGridRecordsViewInfo::Calculate() {
  FBounds = CalculateBounds();
  FContentBounds = CalculateContentBounds();
}

TRect TcxCustomGridRecordsViewInfo::CalculateBounds() { return FGridViewInfo->ClientBounds(); }

void TcxCustomGridRecordsViewInfo::BeforeItemRecalculation() {
  // Before a single row is laid out again the mouse position is read anew, and the remembered
  // search cell is dropped, since the row may replace its cells and the kept pointer would then
  // lead to one that is gone.
  FGridViewInfo->UpdateMousePos();
  FIsIncSearchingCellViewInfoCalculated = false;
}

void TcxCustomGridRecordsViewInfo::BeforeOffset() { FIsIncSearchingCellViewInfoCalculated = false; }

TcxGridTableDataCellViewInfo* TcxCustomGridRecordsViewInfo::CalculateIncSearchingCellViewInfo() {
  TcxCustomGridTableController* controller = Controller();
  TcxCustomGridTableItem* item = controller->IncSearchingItem();
  TcxCustomGridRecord* record = controller->FocusedRecord();
  if (!item || !record || !record->ViewInfo()) return nullptr;
  return record->ViewInfo()->GetCellViewInfoByItem(item);
}

TcxGridTableDataCellViewInfo* TcxCustomGridRecordsViewInfo::IncSearchingCellViewInfo() {
  if (!FIsIncSearchingCellViewInfoCalculated) {
    FIncSearchingCellViewInfo = CalculateIncSearchingCellViewInfo();
    // Not found while a search is on (asked before the focused row or its
    // cell was made, or with the row out of view): asked again next time.
    FIsIncSearchingCellViewInfoCalculated =
        FIncSearchingCellViewInfo || !Controller()->IncSearchingItem() || !Controller()->FocusedRecord();
  }
  return FIncSearchingCellViewInfo;
}

// Turns a scroll in pixels into a first record and an offset of zero or less, the hidden part of
// that record. With rows 20 high, record 3 at -5 and a delta of -30, the rest is 35: record 3
// takes 20 of it, 15 remain, and the result is record 4 at -15.
void TcxCustomGridRecordsViewInfo::CalculatePixelScrollInfo(int& ARecordIndex, int& ARecordOffset,
                                                            int AMaxRecordIndex, int AMaxRecordOffset, int ADelta,
                                                            bool& AOverPan) {
  const bool saved = FIsPixelScrollInfoCalculating;
  FIsPixelScrollInfoCalculating = true;
  TryFinally(
      [&] {
        // The step is at least 1, so that the index changes with each turn of the loops even if
        // the controller reports none.
        const int step = std::max(Controller()->GetScrollDelta(), 1);
        AOverPan = false;
        if (ADelta < 0) {
          int rest = -ADelta - ARecordOffset;
          while (GetRecordScrollSize(ARecordIndex) <= rest && ARecordIndex < AMaxRecordIndex) {
            rest -= GetRecordScrollSize(ARecordIndex);
            ARecordIndex = std::min(ARecordIndex + step, AMaxRecordIndex);
          }
          ARecordOffset = -rest;
          // At the last allowed record the offset may not go beyond its limit either. It is held
          // there and AOverPan tells the caller that part of the movement could not be carried
          // out.
          if (ARecordIndex == AMaxRecordIndex && ARecordOffset < AMaxRecordOffset) {
            ARecordOffset = AMaxRecordOffset;
            AOverPan = true;
          }
        } else {
          // The way back adds rows until the rest is used up. With rows 20 high, record 3 at -5
          // and a delta of 30, the rest is 25; record 2 leaves 5 and record 1 leaves -15, so the
          // result is record 1 at -15. A rest still positive at record 0 is overpan.
          int rest = ADelta + ARecordOffset;
          while (rest >= 1 && ARecordIndex >= 1) {
            ARecordIndex = std::max(ARecordIndex - step, 0);
            rest -= GetRecordScrollSize(ARecordIndex);
          }
          ARecordOffset = std::min(rest, 0);
          AOverPan = ARecordIndex == 0 && rest >= 1;
        }
      },
      [&] { FIsPixelScrollInfoCalculating = saved; });
}

void TcxCustomGridRecordsViewInfo::ControlFocusChanged() {
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item) item->ControlFocusChanged();
}

void TcxCustomGridRecordsViewInfo::VisibilityChanged(bool AVisible) {
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item) item->VisibilityChanged(AVisible);
}

bool TcxCustomGridRecordsViewInfo::CanOffset(int ARecordCountDelta) {
  // At least one row has to survive the scroll, for otherwise there is nothing to move: with ten
  // rows a shift by nine can be done, while one by ten calls for a new layout.
  return Count() > 0 && std::abs(ARecordCountDelta) < Count();
}

TcxCustomGridHitTest* TcxCustomGridRecordsViewInfo::GetHitTest(const TPoint& P) {
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item && item->Calculated())
      if (TcxCustomGridHitTest* hit = item->GetHitTest(P)) return hit;
  return nullptr;
}

// Starts at the focused row and goes down until a row reaches the editor's bottom, which is then
// moved to that row's last line. The search ends at the first row not fully visible, so the editor
// is not stretched over a row that is cut off.
void TcxCustomGridRecordsViewInfo::AdjustEditorBoundsToIntegralHeight(TRect& AEditorBounds) {
  TcxCustomGridRecordViewInfo* focused = GetRealItem(Controller()->FocusedRecord());
  if (!focused) return;
  for (int i = focused->Index(); i >= 0 && i < PartVisibleCount() && i < Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = FItems[static_cast<size_t>(i)];
    if (!item) break;
    if (item->AdjustToIntegralBottomBound(AEditorBounds.bottom)) break;
    if (!item->GetFullyVisible()) break;
  }
}

void TcxCustomGridRecordsViewInfo::DeleteItem(int AIndex) {
  delete FItems[static_cast<size_t>(AIndex)];
  FItems.erase(FItems.begin() + AIndex);
}

void TcxCustomGridRecordsViewInfo::InsertItem(int AIndex, TcxCustomGridRecordViewInfo* AItem) {
  // The list takes ownership of the row, and the rows behind it move up by one slot. Neither this
  // nor DeleteItem lays anything out, and the index must be within the list.
  FItems.insert(FItems.begin() + AIndex, AItem);
}

void TcxCustomGridRecordsViewInfo::Offset(int DX, int DY) {
  FBounds = tableViewInfoOffset(FBounds, DX, DY);
  FContentBounds = tableViewInfoOffset(FContentBounds, DX, DY);
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item) item->DoOffset(DX, DY);
}

// Notes the distance the painter later scrolls the pixels by, and where the row focused before
// stood. Those bounds are taken before the surviving rows are moved, which is why the painter adds
// the offset to them itself.
void TcxCustomGridRecordsViewInfo::SetItemsOffset(int AValue) {
  FItemsOffset = AValue;
  FPrevFocusedItemBounds = TRect{};
  if (AValue == 0) return;
  TcxCustomGridTableController* controller = Controller();
  const int previous = controller->PrevFocusedRecordIndex();
  if (!ViewData()->IsIndexValid(previous)) return;
  const int index = GetViewInfoIndexByRecordIndex(previous);
  if (index != -1 && FItems[static_cast<size_t>(index)])
    FPrevFocusedItemBounds = FItems[static_cast<size_t>(index)]->Bounds;
}

// Removes rows beyond the number of records and fills the slots a scroll has left empty. Each new
// row is laid out right after it is made, in ascending order, as a row's place may depend on the
// rows before it.
void TcxCustomGridRecordsViewInfo::CreateItems() {
  const int maxCount = MaxCount();
  while (Count() > maxCount) DeleteItem(Count() - 1);
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<size_t>(i)]) continue;
    TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(GetRecordIndex(i));
    TcxCustomGridRecordViewInfo* item = CreateRecordViewInfo(record);
    FItems[static_cast<size_t>(i)] = item;
    item->MainCalculate(GetItemLeftBound(i), GetItemTopBound(i));
  }
}

// Scrolls the rows without laying out those that stay. With five rows and a shift by 2, slots 0
// and 1 are freed and the other three rows move to slots 0 to 2; with a shift by -2, slots 3 and 4
// are freed and the three move to slots 2 to 4. The empty slots are then filled.
void TcxCustomGridRecordsViewInfo::OffsetRecords(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) {
  const LayoutScope scope(*this);
  FItemsOffset = 0;
  const int delta = ARecordCountDelta;
  const int moved = std::abs(delta);
  const int survivors = std::max(Count() - moved, 0);
  if (delta == 0) {
    SetItemsOffset(APixelScrollRecordOffsetDelta);
    for (int i = 0; i < survivors; ++i) OffsetItem(i, FItemsOffset);
  } else if (delta > 0) {
    // The distance is taken while the rows about to leave still exist, since it comes from what
    // they occupied. In the other direction it can be worked out only after the incoming rows have
    // been made.
    SetItemsOffset(GetItemsOffset(delta) + APixelScrollRecordOffsetDelta);
    for (int i = 0; i < moved && i < Count(); ++i) {
      delete FItems[static_cast<size_t>(i)];
      FItems[static_cast<size_t>(i)] = nullptr;
    }
    // Brings the emptied slots from the front to the end while the surviving rows keep their
    // order. Until CreateItems has run the list contains nulls, which is why loops over the rows
    // test for them.
    std::rotate(FItems.begin(), FItems.begin() + std::min(moved, Count()), FItems.end());
    for (int i = 0; i < survivors; ++i) OffsetItem(i, FItemsOffset);
  } else {
    for (int i = survivors; i < Count(); ++i) {
      delete FItems[static_cast<size_t>(i)];
      FItems[static_cast<size_t>(i)] = nullptr;
    }
    std::rotate(FItems.rbegin(), FItems.rbegin() + std::min(moved, Count()), FItems.rend());
    // The rows coming in above are made first, from the top down: the rows
    // that stay move down by their height.
    for (int i = 0; i < moved && i < Count(); ++i) {
      TcxCustomGridRecordViewInfo* item = CreateRecordViewInfo(ViewData()->GetRecordByIndex(GetRecordIndex(i)));
      FItems[static_cast<size_t>(i)] = item;
      item->MainCalculate(GetItemLeftBound(i), GetItemTopBound(i));
    }
    SetItemsOffset(GetItemsOffset(delta) + APixelScrollRecordOffsetDelta);
    for (int i = moved; i < moved + survivors; ++i) OffsetItem(i, FItemsOffset);
  }
  CreateItems();
  // The count of visible rows is taken after the empty slots are filled, and the surplus is
  // trimmed by it. The last loop then lays out rows that exist but were not calculated yet.
  CalculateVisibleCount();
  // Rows of other heights now at the edge may leave slots past it: a whole
  // layout makes none there, and a row laid out out of sight would still
  // answer the hit tests over what covers the records' edge.
  while (Count() > PartVisibleCount()) DeleteItem(Count() - 1);
  for (int i = 0; i < Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = FItems[static_cast<size_t>(i)];
    if (item && !item->Calculated()) item->MainCalculate(GetItemLeftBound(i), GetItemTopBound(i));
  }
}

void TcxCustomGridRecordsViewInfo::Paint(core::TcxCanvas* ACanvas) {
  TcxCustomGridRecordsPainter painter(ACanvas, this);
  painter.Paint();
}

void TcxCustomGridRecordsPainter::Paint() {
  for (int i = 0; i < FViewInfo->Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = FViewInfo->Items(i);
    if (item && item->Calculated()) item->Paint(FCanvas);
  }
}

// ---- table view info ------------------------------------------------------------------------------------------

TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView)
    : TcxCustomGridViewInfo(AGridView) {}

TcxCustomGridTableViewInfo::~TcxCustomGridTableViewInfo() = default;

TcxCustomGridTableView* TcxCustomGridTableViewInfo::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView());
}

TcxCustomGridTableController* TcxCustomGridTableViewInfo::TableController() const { return TableView()->Controller(); }

// The parts must exist before the base class and the records view info are made, as the records
// get what the parts leave. What DestroyViewInfos put aside is taken up here: the navigator site
// or what its buttons last showed, and the rows. The fields used for the passage are emptied at
// the end.
void TcxCustomGridTableViewInfo::CreateViewInfos() {
  // The find panel lies outermost, the filter bar next, whatever a view
  // made before it calls this.
  FFindPanelViewInfo.reset(CreateFindPanelViewInfo());
  FFindPanelViewInfo->SetIndex(0);
  FFilterViewInfo.reset(CreateFilterViewInfo());
  FFilterViewInfo->SetIndex(1);
  TcxCustomGridViewInfo::CreateViewInfos();
  if (FKeptNavigatorSiteViewInfo) {
    FNavigatorSiteViewInfo = std::move(FKeptNavigatorSiteViewInfo);
  } else {
    FNavigatorSiteViewInfo = std::make_unique<TcxNavigatorSiteViewInfo>(this);
    // The navigator's buttons repaint only where their state or place changes.
    FNavigatorSiteViewInfo->NavigatorViewInfo()->TakeOverShownButtons(std::move(FShownNavigatorButtons));
    FNavigatorSiteViewInfo->NavigatorViewInfo()->TakeOverShownPanel(FShownNavigatorPanel);
  }
  FShownNavigatorButtons.clear();
  FShownNavigatorPanel = {};
  FRecordsViewInfo.reset(GetRecordsViewInfoClass()(this));
  if (!FRowsInPassing.empty()) FRecordsViewInfo->AdoptRows(std::move(FRowsInPassing), FKeepRowsForAnyRecord);
  FRowsInPassing.clear();
}

// The two marks are read by DestroyViewInfos and CreateViewInfos, which run within the one call in
// between. They are reset even if it raises, so that a later ordinary rebuild does not keep rows
// by mistake.
void TcxCustomGridTableViewInfo::RecreateViewInfosKeepingRows(bool AAnyRecord) {
  FKeepRowsThroughRecreate = true;
  FKeepRowsForAnyRecord = AAnyRecord;
  TryFinally([this] { RecreateViewInfos(); },
             [this] {
               FKeepRowsThroughRecreate = false;
               FKeepRowsForAnyRecord = false;
             });
}

void TcxCustomGridTableViewInfo::DestroyViewInfos() {
  // The rows are released before the records view info goes, because its destructor deletes the
  // rows it still holds. They wait in FRowsInPassing until CreateViewInfos hands them to the new
  // one.
  if (FKeepRowsThroughRecreate && FRecordsViewInfo) FRowsInPassing = FRecordsViewInfo->ReleaseRows();
  FRecordsViewInfo.reset();
  if (FNavigatorSiteViewInfo && FKeepRowsThroughRecreate) {
    FKeptNavigatorSiteViewInfo = std::move(FNavigatorSiteViewInfo);
  } else if (FNavigatorSiteViewInfo) {
    FShownNavigatorButtons = FNavigatorSiteViewInfo->NavigatorViewInfo()->ShownButtons();
    FShownNavigatorPanel = FNavigatorSiteViewInfo->NavigatorViewInfo()->ShownPanel();
  }
  FNavigatorSiteViewInfo.reset();
  TcxCustomGridViewInfo::DestroyViewInfos();
  FFilterViewInfo.reset();
  FFindPanelViewInfo.reset();
}

void TcxCustomGridTableViewInfo::AddPart(TcxCustomGridPartViewInfo* APart) { FParts.push_back(APart); }

void TcxCustomGridTableViewInfo::RemovePart(TcxCustomGridPartViewInfo* APart) {
  FParts.erase(std::remove(FParts.begin(), FParts.end(), APart), FParts.end());
}

void TcxCustomGridTableViewInfo::MovePart(TcxCustomGridPartViewInfo* APart, int AIndex) {
  RemovePart(APart);
  // The limit is the count after the part has been taken out. With three parts and a wanted index
  // of 5 it is 2, which puts the part last; without the limit the insertion would lie past the end
  // of the list.
  AIndex = std::clamp(AIndex, 0, PartCount());
  FParts.insert(FParts.begin() + AIndex, APart);
}

int TcxCustomGridTableViewInfo::PartsTopHeight() {
  int height = 0;
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->GetAlignment() == TcxGridPartAlignment::gpaTop) height += part->Height();
  return height;
}

int TcxCustomGridTableViewInfo::PartsBottomHeight() {
  int height = 0;
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->GetAlignment() == TcxGridPartAlignment::gpaBottom) height += part->Height();
  return height;
}

// What remains for the records after the parts are taken off above and below. CalculatePartBounds
// goes the other way and stacks the parts outward from this rectangle, so both have to use the
// same heights.
TRect TcxCustomGridTableViewInfo::CalculateClientBounds() {
  TRect r = TcxCustomGridViewInfo::CalculateClientBounds();
  r.top += PartsTopHeight();
  r.bottom -= PartsBottomHeight();
  return r;
}

// Stacks outward from the client area, from the last part to the one asked for. With the client's
// top at 50 and top parts of 20 at index 0 and 30 at index 1, part 1 gets 20 to 50 and part 0 gets
// 0 to 20. Bottom parts are stacked downward in the same way.
void TcxCustomGridTableViewInfo::CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& ABounds) {
  ABounds = ClientBounds();
  if (APart->GetIsAutoWidth()) {
    ABounds.left = Bounds.left;
    ABounds.right = Bounds.right;
  } else {
    ABounds.right = ABounds.left + APart->GetWidth();
  }
  for (int i = PartCount() - 1; i >= 0; --i) {
    TcxCustomGridPartViewInfo* part = Parts(i);
    if (part->GetAlignment() == TcxGridPartAlignment::gpaTop)
      ABounds.top -= part->Height();
    else
      ABounds.bottom += part->Height();
    if (part == APart) break;
  }
  if (APart->GetAlignment() == TcxGridPartAlignment::gpaTop)
    ABounds.bottom = ABounds.top + APart->Height();
  else
    ABounds.top = ABounds.bottom - APart->Height();
}

int TcxCustomGridTableViewInfo::GetFirstRecordIndex() {
  // A value of -1 means that no first record was imposed and that the controller's top record
  // counts. Setting another one lets the view info lay out from any record without moving the
  // view.
  return FFirstRecordIndex != -1 ? FFirstRecordIndex : TableController()->InternalTopRecordIndex();
}

void TcxCustomGridTableViewInfo::SetFirstRecordIndex(int AValue) {
  FFirstRecordIndex = AValue;
  // An imposed first record marks the layout as internal use, one made for measuring or the like.
  // Such a layout leaves the editor alone, does not place the navigator and does not use up the
  // view's pending change marks.
  SetIsInternalUse(AValue != -1);
}

int TcxCustomGridTableViewInfo::GetPixelScrollRecordOffset() {
  // INT_MAX marks that no offset was set, since zero and negative numbers are valid offsets and
  // could not serve as the mark.
  return FPixelScrollRecordOffset != INT_MAX ? FPixelScrollRecordOffset : TableController()->PixelScrollRecordOffset();
}

TRect TcxCustomGridTableViewInfo::GetContentBounds() { return FRecordsViewInfo->ContentBounds(); }

int TcxCustomGridTableViewInfo::GetNavigatorOffset() { return TableView()->OptionsView()->NavigatorOffset(); }

String TcxCustomGridTableViewInfo::GetNoDataInfoText() { return TableView()->OptionsView()->NoDataToDisplayInfoText(); }

bool TcxCustomGridTableViewInfo::GetNoDataInfoTextAreaVisible() {
  return FRecordsViewInfo->IsEmpty() && !GetNoDataInfoText().empty();
}

TRect TcxCustomGridTableViewInfo::GetNoDataInfoTextAreaBounds() {
  const TRect content = FRecordsViewInfo->ContentBounds();
  // Before the records have been laid out, or when they have no area, the text gets the whole
  // client area instead of an empty rectangle.
  if (tableViewInfoRectEmpty(content)) return ClientBounds();
  return tableViewInfoIntersect(ClientBounds(), content);
}

void TcxCustomGridTableViewInfo::GetNoDataInfoTextParams(core::TcxViewParams& AParams) {
  TableView()->Styles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

int TcxCustomGridTableViewInfo::GetNonRecordsAreaHeight(bool ACheckScrollBar) {
  int height = PartsTopHeight() + PartsBottomHeight();
  if (ACheckScrollBar) {
    TcxGridSite* site = GetSite();
    if (site && site->HScrollBarVisible()) height += win::GetSystemMetrics(win::SM_CYHSCROLL);
    else if (FNavigatorSiteViewInfo->GetVisible()) height += FNavigatorSiteViewInfo->Height();
  }
  return height;
}

void TcxCustomGridTableViewInfo::BeforeCalculating() {
  TcxCustomGridViewInfo::BeforeCalculating();
  FNavigatorSiteViewInfo->ResetCalculatedHeight();
  if (!IsInternalUse())
    if (TcxGridEditingController* editing = TableController()->EditingController()) editing->BeforeViewInfoCalculate();
}

void TcxCustomGridTableViewInfo::AfterCalculating() {
  TcxCustomGridViewInfo::AfterCalculating();
  // The navigator stands in front of the horizontal scroll bar, placed just
  // now: the navigator measured in Calculate is placed here, once, and what
  // of it moved or changed is invalidated before the paint.
  if (!IsInternalUse() && FNavigatorSiteViewInfo->GetVisible()) FNavigatorSiteViewInfo->CalculateNavigator();
  // The editor follows its cell, or waits out of sight while the cell is away.
  if (!IsInternalUse())
    if (TcxGridEditingController* editing = TableController()->EditingController()) editing->AfterViewInfoCalculate();
}

// Lays out the records first, then the rest, with the cell pool open so that rows can pass on
// their cells. The navigator is only measured here, because its place depends on the scroll bar,
// which is positioned later; AfterCalculating places it.
void TcxCustomGridTableViewInfo::Calculate() {
  TcxCustomGridView::ControlFocusPass focusPass(GridView());
  DataCellPool::Pass pass(FCellPool);
  // Cells laid out before a change other than of widths show what was.
  const bool dataAlone = !IsInternalUse() && TableView()->DataAloneLayoutPending();
  // The generations tell cells what they may keep. After a change of widths alone both stay and
  // cells may keep their layout; after a change of data alone the layout generation rises and the
  // look stays; after any other change both rise. An internal layout raises them without consuming
  // the mark for widths.
  if (IsInternalUse() || !TableView()->TakeOnlyWidthsChanged()) {
    ++FLayoutGeneration;
    if (!dataAlone) ++FLookGeneration;
  }
  // Counts the layouts after which a repaint of the changed columns alone would not do.
  // InvalidateLayoutChanges compares this with the number noted before the layout to choose how
  // much to repaint.
  if (!IsInternalUse() && !TableView()->LaidOutForWidthsAlone()) ++FWholeRepaintGeneration;
  FRecordsViewInfo->MainCalculate();
  TcxCustomGridViewInfo::Calculate();
  if (FNavigatorSiteViewInfo->GetVisible() && !IsInternalUse()) FNavigatorSiteViewInfo->MeasureNavigator();
}

namespace {
// A part's place in the stack: its top and bottom, or nothing when hidden.
// Its width follows the client's or, for the header and footer, the
// columns'; a change of widths is the view's to repaint.
std::vector<TRect> partStrips(TcxCustomGridTableViewInfo* AViewInfo) {
  std::vector<TRect> strips;
  for (int i = 0; i < AViewInfo->PartCount(); ++i) {
    TcxCustomGridPartViewInfo* part = AViewInfo->Parts(i);
    // A hidden part gets -1 at the sides, so that it differs from a visible one whose top and
    // bottom happen to be 0. Showing or hiding a part thus always makes the lists unequal.
    strips.push_back(part->Visible() ? TRect{0, part->Bounds.top, 0, part->Bounds.bottom} : TRect{-1, 0, -1, 0});
  }
  return strips;
}
}  // namespace

// Taken before a layout: the repaint generation and the place of the parts are what
// InvalidateLayoutChanges later compares with. Without this note it would compare with an earlier
// layout.
void TcxCustomGridTableViewInfo::NoteLayout() {
  TcxCustomGridViewInfo::NoteLayout();
  FNotedRepaintGeneration = FWholeRepaintGeneration;
  FNotedPartStrips = partStrips(this);
}

// Repaints as little as the layout allows. With 4 noted, a generation still at 4 tries the changed
// widths, and 5 after a change of data alone tries the changed rows; otherwise the whole site is
// invalidated. False means that a part moved or the site did not stay, and nothing was invalidated
// here.
bool TcxCustomGridTableViewInfo::InvalidateLayoutChanges() {
  if (!TakeLayoutKeptSite() || partStrips(this) != FNotedPartStrips) return false;
  if (FWholeRepaintGeneration == FNotedRepaintGeneration && InvalidateWidthChanges()) return true;
  if (FWholeRepaintGeneration == FNotedRepaintGeneration + 1 && TableView()->LaidOutForDataAlone() &&
      InvalidateDataChanges())
    return true;
  GetSite()->Invalidate();
  return true;
}

int TcxCustomGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) {
  int height = TcxCustomGridViewInfo::CalculateHeight(AMaxSize, AFullyVisible);
  TcxGridSite* site = GetSite();
  // The navigator adds height just when there is no horizontal scroll bar. With the bar shown, the
  // base class is left to account for the strip the two share.
  if (FNavigatorSiteViewInfo->GetVisible() && !(site && site->HScrollBarVisible()))
    height += FNavigatorSiteViewInfo->Height();
  return height;
}

// Navigator and scroll bar stand side by side in the bottom strip, so the larger of the two
// heights counts and not their sum.
int TcxCustomGridTableViewInfo::GetBottomNonClientHeight() {
  if (FCalculateDown && Control() && FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->GetVisible())
    return std::max(FNavigatorSiteViewInfo->Height(), TcxCustomGridViewInfo::GetBottomNonClientHeight());
  return TcxCustomGridViewInfo::GetBottomNonClientHeight();
}

void TcxCustomGridTableViewInfo::GetHScrollBarBounds(TRect& R) {
  TcxCustomGridViewInfo::GetHScrollBarBounds(R);
  if (FNavigatorSiteViewInfo->GetVisible()) {
    // The navigator takes the left end of the strip: the bar starts behind its width and takes on
    // its height, so that the two line up.
    R.left += FNavigatorSiteViewInfo->Width();
    R.bottom = R.top + FNavigatorSiteViewInfo->Height();
  }
}

// Parts are asked just inside the client area and the navigator just outside it, as it lies in the
// strip below. Parts come before the rows, because a row partly out of sight may extend under
// them; the base class answers what is left.
TcxCustomGridHitTest* TcxCustomGridTableViewInfo::DoGetHitTest(const TPoint& P) {
  const TRect client = GetSite()->ClientBounds();
  if (P.x >= client.left && P.x < client.right && P.y >= client.top && P.y < client.bottom) {
    for (TcxCustomGridPartViewInfo* part : FParts)
      if (part->Visible())
        if (TcxCustomGridHitTest* hit = part->GetHitTest(P)) return hit;
  } else if (FNavigatorSiteViewInfo->GetVisible()) {
    if (TcxCustomGridHitTest* hit = FNavigatorSiteViewInfo->GetHitTest(P)) return hit;
  }
  if (TcxCustomGridHitTest* hit = FRecordsViewInfo->GetHitTest(P)) return hit;
  return TcxCustomGridViewInfo::DoGetHitTest(P);
}

void TcxCustomGridTableViewInfo::VisibilityChanged(bool AVisible) {
  TcxCustomGridViewInfo::VisibilityChanged(AVisible);
  FRecordsViewInfo->VisibilityChanged(AVisible);
}

void TcxCustomGridTableViewInfo::ControlFocusChanged() {
  TcxCustomGridViewInfo::ControlFocusChanged();
  FRecordsViewInfo->ControlFocusChanged();
}

bool TcxCustomGridTableViewInfo::CanOffsetView(int ARecordCountDelta) {
  if (tableViewInfoRectEmpty(Bounds)) return false;
  return FRecordsViewInfo->CanOffset(ARecordCountDelta);
}

// Moves the layout if it can and lays it out again if it cannot. A shift by records or by the
// first record's pixels takes precedence, and DX and DY are then not used. The controller is told
// before and after, and the view info's own steps lie within that bracket.
void TcxCustomGridTableViewInfo::DoOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta, int DX, int DY) {
  if (!CanOffset(ARecordCountDelta, APixelScrollRecordOffsetDelta)) {
    Recalculate();
    return;
  }
  TcxCustomGridTableController* controller = TableController();
  controller->BeforeOffset();
  BeforeOffset();
  FRecordsViewInfo->BeforeOffset();
  if (ARecordCountDelta != 0 || APixelScrollRecordOffsetDelta != 0)
    OffsetRecords(ARecordCountDelta, APixelScrollRecordOffsetDelta);
  else
    Offset(DX, DY);
  FRecordsViewInfo->AfterOffset();
  AfterOffset();
  controller->AfterOffset();
}

TRect TcxCustomGridTableViewInfo::GetOpaqueBounds() {
  // The rows paint their grounds and cells, the view's ground fills what
  // they leave; only a picture or a handler may leave a pixel as it was.
  TcxCustomGridTableView* view = TableView();
  if (IsInternalUse() || GetBackgroundBitmap() || FRecordsViewInfo->GetBackgroundBitmap() ||
      view->HasCustomDrawCell() || view->HasCustomDrawPartBackground())
    return TRect{};
  return GetScrollableAreaBoundsVert();
}

// Shows other records at the same places without laying out the parts around them. The look
// generation is left as it is, so that cells may take another record's text into their old look.
// The inner block closes the pool before the navigator and the controller are told.
void TcxCustomGridTableViewInfo::RecalculateRecords() {
  TcxCustomGridTableController* controller = TableController();
  controller->BeforeOffset();
  BeforeOffset();
  {
    // The rows that go hand their cells to the rows the layout makes.
    TcxCustomGridView::ControlFocusPass focusPass(GridView());
    DataCellPool::Pass pass(FCellPool);
    // Other records at the same places: the rows that stay keep their
    // layout, and cells handed other records may keep their look.
    ++FLayoutGeneration;
    // The rows stay where they are and show the records now at their
    // places: each keeps its view infos and cells, laid out for its record.
    FRecordsViewInfo->AdoptOwnRows();
    FRecordsViewInfo->MainCalculate();
  }
  // The navigator tells of other records: its text and buttons are updated,
  // each repainted only when it changed.
  if (FNavigatorSiteViewInfo->GetVisible() && !IsInternalUse()) NavigatorStateChanged();
  AfterOffset();
  controller->AfterOffset();
}

void TcxCustomGridTableViewInfo::Offset(int DX, int DY) { FRecordsViewInfo->Offset(DX, DY); }

// A scroll does not go through the records' MainCalculate, so the items' edit view data has to be
// made and destroyed here around it. The generations stay as they are: the records have not
// changed, and cells of rows that stay remain valid.
void TcxCustomGridTableViewInfo::OffsetRecords(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) {
  // The rows scrolled out hand their cells to the rows scrolled in.
  TcxCustomGridView::ControlFocusPass focusPass(GridView());
  DataCellPool::Pass pass(FCellPool);
  BeforeCalculating();
  FRecordsViewInfo->BeforeCalculate();
  TryFinally([&] { FRecordsViewInfo->OffsetRecords(ARecordCountDelta, APixelScrollRecordOffsetDelta); },
             [&] { FRecordsViewInfo->AfterCalculate(); });
}

// The navigator's owner.

TRect TcxCustomGridTableViewInfo::GetNavigatorBounds() { return FNavigatorSiteViewInfo->GetNavigatorBounds(); }

data::TcxCustomNavigatorButtons* TcxCustomGridTableViewInfo::GetNavigatorButtons() {
  return TableView()->Navigator()->Buttons();
}

ui::TCanvas* TcxCustomGridTableViewInfo::GetNavigatorCanvas() {
  core::TcxCanvas* canvas = GetCanvas();
  return canvas ? canvas->Canvas() : nullptr;
}

ui::TWinControl* TcxCustomGridTableViewInfo::GetNavigatorControl() { return GetSite(); }

lookandfeel::TcxLookAndFeel* TcxCustomGridTableViewInfo::GetNavigatorLookAndFeel() { return TableView()->LookAndFeel(); }

rtl::TComponent* TcxCustomGridTableViewInfo::GetNavigatorOwner() { return TableView(); }

bool TcxCustomGridTableViewInfo::GetNavigatorShowHint() { return TableView()->OptionsBehavior()->NavigatorHints(); }

void TcxCustomGridTableViewInfo::NavigatorChanged(data::TcxNavigatorChangeType AChangeType) {
  TableView()->Changed(AChangeType == data::TcxNavigatorChangeType::nctProperties ? TcxGridViewChangeKind::vcProperty
                                                                                  : TcxGridViewChangeKind::vcLayout);
}

void TcxCustomGridTableViewInfo::NavigatorStateChanged() { FNavigatorSiteViewInfo->NavigatorStateChanged(); }

// Does nothing while the view is a pattern, while a pattern is being assigned or without a
// control. If the navigator's size changed its neighbors have to move, which takes a layout;
// otherwise a repaint is enough.
void TcxCustomGridTableViewInfo::RefreshNavigator() {
  TcxCustomGridTableView* view = TableView();
  if (view->IsPattern() || view->IsAssigningPattern() || !view->Control()) return;
  if (FNavigatorSiteViewInfo->IsNavigatorSizeChanged())
    view->LayoutChanged();
  else
    view->ViewChanged();
}

data::TcxCustomNavigatorInfoPanel* TcxCustomGridTableViewInfo::GetNavigatorInfoPanel() {
  return TableView()->Navigator()->InfoPanel();
}

TcxGridNavigatorViewInfoClass TcxCustomGridTableViewInfo::GetNavigatorViewInfoClass() {
  return [](TcxCustomGridTableViewInfo* AInfo) { return new TcxGridCustomTableNavigatorViewInfo(AInfo); };
}

// ---- table painter ------------------------------------------------------------------------------------------

TcxCustomGridTableViewInfo* TcxCustomGridTablePainter::TableViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(PaintViewInfo());
}

void TcxCustomGridTablePainter::PaintBefore() {
  TcxCustomGridPainter::PaintBefore();
  DrawNavigator();
}

// Brings the navigator up to date and paints it. It lies outside the client area, so the clip
// region is widened by the site for this one call and restored even if the painting raises.
void TcxCustomGridTablePainter::DrawNavigator() {
  TcxNavigatorSiteViewInfo* site = TableViewInfo()->NavigatorSiteViewInfo();
  if (!site->GetVisible()) return;
  // The scroll bar is placed after the view is calculated: a site worked
  // out from the bar's earlier place (before the grid was sized again) is
  // worked out anew.
  if (site->NavigatorViewInfo()->GetNavigatorSiteBounds() != site->Bounds)
    site->NavigatorViewInfo()->Calculate();
  else
    site->NavigatorViewInfo()->CheckCalculate();
  // The site lies in the strip under the client area, in front of the
  // horizontal scroll bar, outside the clip the site's paint starts with.
  core::TcxCanvas* canvas = Canvas();
  canvas->SaveClipRegion();
  canvas->SetClipRegion(new core::TcxRegion(site->Bounds), core::roAdd);
  TryFinally([&] { site->Paint(canvas); }, [&] { canvas->RestoreClipRegion(); });
}

// The find panel and the filter bar are painted before the rows. A part without height is skipped
// as well as a hidden one.
void TcxCustomGridTablePainter::PaintContent() {
  TcxCustomGridPainter::PaintContent();
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  for (TcxCustomGridPartViewInfo* part : {static_cast<TcxCustomGridPartViewInfo*>(info->FindPanelViewInfo()),
                                          static_cast<TcxCustomGridPartViewInfo*>(info->FilterViewInfo())})
    if (part && part->Visible() && part->Height() > 0) part->Paint(Canvas());
  DrawRecords();
}

void TcxCustomGridTablePainter::DrawRecords() { TableViewInfo()->RecordsViewInfo()->Paint(Canvas()); }

void TcxCustomGridTablePainter::DrawBackground() {
  TcxCustomGridPainter::DrawBackground();
  if (TableViewInfo()->GetNoDataInfoTextAreaVisible()) DrawInfoText();
}

void TcxCustomGridTablePainter::DrawInfoText() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  core::TcxCanvas* canvas = Canvas();
  core::TcxViewParams params;
  info->GetNoDataInfoTextParams(params);
  canvas->SetParams(params);
  // With a clear brush the text is drawn over the ground already there instead of filling a box
  // behind the letters. The brush is set back to solid afterwards, because the drawing that
  // follows uses the same canvas.
  canvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  TRect r = info->GetNoDataInfoTextAreaBounds();
  canvas->DrawText(info->GetNoDataInfoText(), r,
                   core::cxAlignHCenter | core::cxAlignVCenter | core::cxWordBreak);
  canvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
}

void TcxCustomGridTablePainter::DrawFocusRect(const TRect& R, bool AHideFocusRect) {
  // Rows and cells both draw their focus rectangle through this method, so the view's option
  // switches it off for both in one place.
  if (static_cast<TcxCustomGridTableView*>(GridView())->OptionsView()->FocusRect())
    TcxCustomGridPainter::DrawFocusRect(R, AHideFocusRect);
}

// Moving pixels is right only if they belong to the rows. A background picture or the text shown
// in an empty view stays where it is while the rows move, so these cases are repainted, as is a
// view being designed or one set to repaint on scrolling.
bool TcxCustomGridTablePainter::CanOffset(int AItemCountDelta, int DX, int DY) {
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  TcxCustomGridTableViewInfo* info = view->TableViewInfo();
  return !(view->Control() && view->Control()->IsDesigning()) &&
         !view->OptionsBehavior()->RepaintVisibleRecordsOnScroll() && !info->GetBackgroundBitmap() &&
         !info->RecordsViewInfo()->GetBackgroundBitmap() && !info->GetNoDataInfoTextAreaVisible();
}

// Without a window there are no pixels to move, and the first paint will draw the new layout
// anyway. With a shift by records the distance comes from the layout, otherwise DX and DY are used
// directly.
void TcxCustomGridTablePainter::DoOffset(int AItemCountDelta, int DX, int DY) {
  TcxGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  if (!CanOffset(AItemCountDelta, DX, DY)) {
    GridView()->ViewChanged();
    return;
  }
  TcxCustomGridController* controller = Controller();
  controller->BeforePaint();
  TryFinally(
      [&] {
        if (AItemCountDelta != 0)
          Offset(AItemCountDelta);
        else
          Offset(DX, DY);
      },
      [controller] { controller->AfterPaint(); });
}

void TcxCustomGridTablePainter::InvalidateRecords() { GridView()->ViewChanged(); }

void TcxCustomGridTablePainter::Offset(int) {
  TcxCustomGridTableViewInfo* info = static_cast<TcxCustomGridTableView*>(GridView())->TableViewInfo();
  TcxCustomGridRecordsViewInfo* records = info->RecordsViewInfo();
  const int offset = records->ItemsOffset();
  TcxGridSite* site = Site();
  const TRect area = records->ContentBounds();
  // With an area 200 high and an offset of -40, 160 lines of pixels can be moved; at 200 or more
  // nothing on screen survives and the view is repainted. A zero offset means there is no distance
  // to move by.
  if (offset == 0 || std::abs(offset) >= area.bottom - area.top) {
    GridView()->ViewChanged();
    return;
  }
  const win::RECT r{area.left, area.top, area.right, area.bottom};
  // The pixels move: a locked picture the window still shows is taken first.
  if (TcxCustomGrid* grid = GridView()->Control()) grid->LockedStatePaintHelper()->KeepImage();
  // Area and clip are the same rectangle, so that pixels outside the records are neither moved nor
  // overwritten. The strip uncovered is invalidated by the call itself, and the rows that came in
  // are painted there.
  win::ScrollWindowEx(site->Handle(), 0, offset, &r, &r, nullptr, nullptr, win::SW_INVALIDATE);
  site->SkippedAreaScrolled(0, offset, area);
  // The focus may have left a surviving row: both rows are painted again.
  const TRect previous = records->PrevFocusedItemBounds();
  // The bounds of the row focused before were noted ahead of the shift, while its pixels have
  // moved by now, so the offset is added. The row focused now is taken from the new layout and
  // needs no correction.
  if (!tableViewInfoRectEmpty(previous)) Invalidate(tableViewInfoOffset(previous, 0, offset));
  if (TcxCustomGridRecordViewInfo* focused = records->GetRealItem(static_cast<TcxCustomGridTableView*>(GridView())
                                                                       ->Controller()
                                                                       ->FocusedRecord()))
    Invalidate(focused->Bounds);
}

void TcxCustomGridTablePainter::Offset(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  TcxGridSite* site = Site();
  const TRect area = TableViewInfo()->ClientBounds();
  const win::RECT r{area.left, area.top, area.right, area.bottom};
  // The pixels move: a locked picture the window still shows is taken first.
  if (TcxCustomGrid* grid = GridView()->Control()) grid->LockedStatePaintHelper()->KeepImage();
  win::ScrollWindowEx(site->Handle(), DX, DY, &r, &r, nullptr, nullptr, win::SW_INVALIDATE);
  site->SkippedAreaScrolled(DX, DY, area);
}

// ---- navigator options ------------------------------------------------------------------------------------

TcxGridViewNavigatorButtons::TcxGridViewNavigatorButtons(TcxCustomGridTableView* AGridView,
                                                         data::IcxNavigatorOwner* ANavigatorOwner)
    : data::TcxNavigatorControlButtons(ANavigatorOwner), FGridView(AGridView) {
  SetConfirmDelete(false);
}

TcxGridViewNavigatorInfoPanel::TcxGridViewNavigatorInfoPanel(TcxCustomGridTableView* AGridView,
                                                             data::IcxNavigatorOwner* ANavigatorOwner)
    : data::TcxCustomNavigatorInfoPanel(ANavigatorOwner), FGridView(AGridView) {}

core::TcxViewParams TcxGridViewNavigatorInfoPanel::GetViewParams() {
  core::TcxViewParams params;
  FGridView->Styles()->GetViewParams(TcxCustomGridTableViewStyles::vsNavigatorInfoPanel, nullptr, params);
  return params;
}

TcxGridViewNavigator::TcxGridViewNavigator(TcxCustomGridView* AGridView) : TcxCustomGridOptions(AGridView) {
  auto* view = static_cast<TcxCustomGridTableView*>(AGridView);
  FButtons = std::make_unique<TcxGridViewNavigatorButtons>(view, this);
  // The buttons and the panel do not know the view as their target; they ask through these two
  // events, and both are answered with the table view. The events are bound to this object, which
  // owns the two and so outlives them.
  FButtons->SetOnGetControl(data::TcxNavigatorGetControlEvent::bind<&TcxGridViewNavigator::GetNavigatorIntf>(this));
  FInfoPanel = std::make_unique<TcxGridViewNavigatorInfoPanel>(view, this);
  FInfoPanel->SetOnGetIRecordPosition(
      data::TcxNavigatorGetRecordPositionEvent::bind<&TcxGridViewNavigator::GetIRecordPosition>(this));
}

TcxGridViewNavigator::~TcxGridViewNavigator() = default;

TcxCustomGridTableView* TcxGridViewNavigator::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView());
}

TcxCustomGridTableViewInfo* TcxGridViewNavigator::TableViewInfo() const {
  // Answers null when the view has no view info at the moment or one of another kind. The methods
  // below that pass calls on all test for this and then do nothing or return an empty answer, so
  // the navigator may be asked while the view info is away.
  return dynamic_cast<TcxCustomGridTableViewInfo*>(TableView()->ViewInfo());
}

data::IcxNavigator* TcxGridViewNavigator::GetNavigatorIntf() { return TableView(); }

data::IcxNavigatorRecordPosition* TcxGridViewNavigator::GetIRecordPosition() { return TableView(); }

void TcxGridViewNavigator::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  // Reported as a change of size, since the navigator takes part in the height of the bottom strip
  // and in the place of the scroll bar. Setting the present value again causes no layout.
  Changed(TcxGridViewChangeKind::vcSize);
}

void TcxGridViewNavigator::Assign(rtl::TPersistent* Source) {
  TcxCustomGridOptions::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridViewNavigator*>(Source)) {
    FButtons->Assign(source->FButtons.get());
    FInfoPanel->Assign(source->FInfoPanel.get());
    // The visibility goes through its setter and comes last, so that the layout it may trigger
    // already finds the copied buttons and panel.
    SetVisible(source->FVisible);
  }
}

TRect TcxGridViewNavigator::GetNavigatorBounds() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return info ? info->GetNavigatorBounds() : TRect{};
}

ui::TCanvas* TcxGridViewNavigator::GetNavigatorCanvas() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return info ? info->GetNavigatorCanvas() : nullptr;
}

ui::TWinControl* TcxGridViewNavigator::GetNavigatorControl() {
  TcxCustomGridTableViewInfo* info = TableViewInfo();
  return info ? info->GetNavigatorControl() : nullptr;
}

lookandfeel::TcxLookAndFeel* TcxGridViewNavigator::GetNavigatorLookAndFeel() { return TableView()->LookAndFeel(); }

rtl::TComponent* TcxGridViewNavigator::GetNavigatorOwner() { return TableView(); }

bool TcxGridViewNavigator::GetNavigatorShowHint() { return TableView()->OptionsBehavior()->NavigatorHints(); }

void TcxGridViewNavigator::NavigatorChanged(data::TcxNavigatorChangeType AChangeType) {
  if (TcxCustomGridTableViewInfo* info = TableViewInfo()) info->NavigatorChanged(AChangeType);
}

void TcxGridViewNavigator::NavigatorStateChanged() {
  if (TcxCustomGridTableViewInfo* info = TableViewInfo()) info->NavigatorStateChanged();
}

void TcxGridViewNavigator::RefreshNavigator() {
  if (TcxCustomGridTableViewInfo* info = TableViewInfo()) info->RefreshNavigator();
}

}  // namespace grid
