// Master rows on screen: the expand button column running down the row, the
// details site showing the active detail under the cells (with the child
// levels' tabs), the details area around it, the master rows' cache items
// and the painters of these parts.
#include <algorithm>
#include <cstdio>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"

namespace gridviews {

namespace {

// The right and bottom edges are outside, so two adjoining rectangles never both claim a point.
// With left 10 and right 20, x = 10 is a hit and x = 20 is not.
bool masterRectHas(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// Tells whether the grid draws horizontal lines. Every value other than glBoth and glHorizontal
// gives false, and the details area then gets no bottom border.
bool masterLinesAtBottom(TcxGridLines ALines) {
  return ALines == TcxGridLines::glBoth || ALines == TcxGridLines::glHorizontal;
}

// Stands for "no limit" in two places: the site's GetMaxHeight when details do not use the rest
// height, and the row's GetMaxHeight when the full height of a cut detail is not known.
constexpr int cxMasterRowUnlimitedHeight = 32000;

}  // namespace

// ---- cache item --------------------------------------------------------------------------------

TcxGridMasterTableViewInfoCacheItem::~TcxGridMasterTableViewInfoCacheItem() = default;

// Forgets the stored details site sizes and passes the call on to the active detail's own cache.
// FUnassigningValues turns a nested call for the same item into a no-op, so a detail whose cache
// reports back to its master cannot start an endless loop. The early returns inside leave only the
// first function; the flag is still cleared by the second.
void TcxGridMasterTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  if (FUnassigningValues) return;
  FUnassigningValues = true;
  grid::TryFinally(
      [&] {
        TcxGridTableViewInfoCacheItem::UnassignValues(AKeepMaster);
        FIsDetailsSiteFullyVisibleAssigned = false;
        FIsDetailsSiteHeightAssigned = false;
        FIsDetailsSiteNormalHeightAssigned = false;
        FIsDetailsSiteWidthAssigned = false;
        // The detail's own layout goes with the row's: only a detail view that
        // exists already is asked, none is made for this.
        auto* view = static_cast<grid::TcxCustomGridTableView*>(Owner()->GridView());
        // The item may have an index with no record behind it, for example index 5 when 5 records
        // are left. GridRecord is not asked for in that case.
        if (Index() < 0 || Index() >= view->ViewData()->RecordCount()) return;
        // Rows of another kind give null here and have no detail to pass the call on to.
        auto* row = dynamic_cast<TcxGridMasterDataRow*>(GridRecord());
        if (!row) return;
        const int active = row->DataController()->GetDetailActiveRelationIndex(row->RecordIndex());
        // The existence check has to stand before DetailGridViews, which is asked only for a view
        // that is already there.
        if (!row->DetailGridViewExists(active)) return;
        if (grid::TcxCustomGridView* detail = row->DetailGridViews(active))
          if (grid::TcxCustomGridViewInfoCache* cache = detail->ViewInfoCache()) cache->UnassignValues(AKeepMaster);
      },
      [this] { FUnassigningValues = false; });
}

// Takes ownership of what a site leaves behind for the next site of the same row. A null is
// ignored. There is room for one piece of information: when the slot is taken, the newer one is
// counted as refused and destroyed on return. TakeDetailsSiteCachedInfo, called from
// RestoreCachedInfo, empties the slot again.
void TcxGridMasterTableViewInfoCacheItem::StoreDetailsSiteCachedInfo(
    std::unique_ptr<grid::TcxCustomGridDetailsSiteViewInfoCachedInfo> AInfo) {
  if (!AInfo) return;
  if (FDetailsSiteCachedInfo) {
    // Two sites of one row went without one taking the stored information
    // back: the first one's stays.
    ++FRefusedDetailsSiteCachedInfoCount;
#ifndef NDEBUG
    std::fprintf(stderr, "grid views: details site information of row %d is stored already; the newer is dropped\n",
                 Index());
#endif
    return;
  }
  FDetailsSiteCachedInfo = std::move(AInfo);
}

// ---- expand button cell ------------------------------------------------------------------------

TcxGridExpandButtonCellViewInfo::TcxGridExpandButtonCellViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo)
    : grid::TcxGridTableCellViewInfo(ARowViewInfo) {}

// The static cast rests on the constructor, which accepts a master row's view info and nothing
// else.
TcxGridMasterDataRowViewInfo* TcxGridExpandButtonCellViewInfo::RowViewInfo() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

// Width of the button column alone, without the indent of the levels above. The details site's
// GetMaxWidth subtracts the same value, so the two must stay in step.
int TcxGridExpandButtonCellViewInfo::GetBaseWidth() { return RowViewInfo()->GridViewInfo()->LevelIndent(); }

// The cell is placed at GetContentIndent, and the width is chosen so that its right edge ends at
// client left + level indent + base width wherever it begins. With client left 0, level indent 40,
// base width 20 and content indent 10 the width is 50 and the right edge is 60. CalculateDetail
// takes that edge as the left side of the details.
int TcxGridExpandButtonCellViewInfo::CalculateWidth() {
  TcxGridMasterDataRowViewInfo* row = RowViewInfo();
  return row->GridViewInfo()->ClientBounds().left + row->LevelIndent() + GetBaseWidth() - row->GetContentIndent();
}

// GetDataHeight leaves the site's height out, so it is added back to let the column run down the
// whole row: 20 for the cells and 100 for the site give 120.
int TcxGridExpandButtonCellViewInfo::CalculateHeight() {
  TcxGridMasterDataRowViewInfo* row = RowViewInfo();
  int height = row->GetDataHeight();
  // The details area is as high as the site (it is placed after this cell).
  if (row->GetDetailsSiteVisible()) height += row->DetailsSiteHeight();
  return height;
}

// The right border parts the button column from the details, so it is kept for an expanded row
// with horizontal lines and removed in every other case, even if the view's cell borders contain
// it.
TcxBorders TcxGridExpandButtonCellViewInfo::GetBorders() {
  TcxBorders borders = RowViewInfo()->GridViewInfo()->GetCellBorders(false, true);
  if (RowViewInfo()->Expanded() && borders.contains(core::bBottom))
    borders.Include(core::bRight);
  else
    borders.Exclude(core::bRight);
  return borders;
}

int TcxGridExpandButtonCellViewInfo::GetBorderWidth(TcxBorder) { return RowViewInfo()->GridViewInfo()->GridLineWidth(); }

TColor TcxGridExpandButtonCellViewInfo::GetBorderColor(TcxBorder) {
  return RowViewInfo()->GridViewInfo()->GridLineColor();
}

// Shortens the right border to the part beside the details. It begins at the bottom line of the
// cells, not below it, so that the two lines meet: with the top at 100, a data height of 20 and a
// line of 1, it starts at 119.
TRect TcxGridExpandButtonCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  TRect r = grid::TcxGridTableCellViewInfo::GetBorderBounds(ASide);
  if (ASide != core::bRight) return r;
  r.top += RowViewInfo()->GetDataHeight();
  if (Borders().contains(core::bBottom)) r.top -= GetBorderWidth(core::bBottom);
  return r;
}

// The strip above the shortened right border, from the cell's top to where the line begins (100 to
// 119 in the example of GetBorderBounds). No line is drawn there, so the painter's DrawBorder
// fills it with the cell's colour.
TRect TcxGridExpandButtonCellViewInfo::GetRightBorderRestSpaceBounds() {
  const TRect border = GetBorderBounds(core::bRight);
  return TRect{border.left, Bounds.top, border.right, border.top};
}

ui::TBitmap* TcxGridExpandButtonCellViewInfo::GetBackgroundBitmap() { return RowViewInfo()->GetBackgroundBitmap(); }

// The details area makes the same call, with null for the second argument, so the button column
// and the area around the details get the same look from the record's style.
void TcxGridExpandButtonCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  RowViewInfo()->GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, AParams);
}

grid::TcxGridCellPainterClass TcxGridExpandButtonCellViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridExpandButtonCellPainter>;
}

// ---- details area ------------------------------------------------------------------------------

TcxGridDetailsAreaViewInfo::TcxGridDetailsAreaViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo)
    : grid::TcxGridTableCellViewInfo(ARowViewInfo) {}

TcxGridMasterDataRowViewInfo* TcxGridDetailsAreaViewInfo::RowViewInfo() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

// Height and width both come from the site, so the area covers exactly the site's size. Without a
// site, as in a row built while collapsed, both are 0.
int TcxGridDetailsAreaViewInfo::CalculateHeight() {
  TcxGridDetailsSiteViewInfo* site = RowViewInfo()->DetailsSiteViewInfo();
  return site ? site->GetHeight() : 0;
}

int TcxGridDetailsAreaViewInfo::CalculateWidth() {
  TcxGridDetailsSiteViewInfo* site = RowViewInfo()->DetailsSiteViewInfo();
  return site ? site->GetWidth() : 0;
}

TcxBorders TcxGridDetailsAreaViewInfo::GetBorders() {
  TcxBorders borders;
  if (masterLinesAtBottom(RowViewInfo()->GridViewInfo()->GridLines())) borders.Include(core::bBottom);
  return borders;
}

int TcxGridDetailsAreaViewInfo::GetBorderWidth(TcxBorder) { return RowViewInfo()->GridViewInfo()->GridLineWidth(); }

TColor TcxGridDetailsAreaViewInfo::GetBorderColor(TcxBorder) { return RowViewInfo()->GridViewInfo()->GridLineColor(); }

void TcxGridDetailsAreaViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  RowViewInfo()->GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, AParams);
}

// ---- details site ------------------------------------------------------------------------------

TcxGridDetailsSiteViewInfo::TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterDataRowViewInfo)
    : grid::TcxCustomGridDetailsSiteViewInfo(AMasterDataRowViewInfo->GridView()->Level()),
      FMasterDataRowViewInfo(AMasterDataRowViewInfo) {}

// FDestroying is set first, so that VisibilityChanged reaches only a view the base knows already
// and does not look one up through the row. The site then leaves its information in the row's
// cache item for its successor. This uses the row, which therefore has to outlive its site. Rows
// for internal use store nothing.
TcxGridDetailsSiteViewInfo::~TcxGridDetailsSiteViewInfo() {
  FDestroying = true;
  VisibilityChanged(false);
  if (FMasterDataRowViewInfo->TableViewInfo()->IsInternalUse()) return;
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (!item) return;
  grid::TcxCustomGridDetailsSiteViewInfoCachedInfo* info = nullptr;
  GetCachedInfo(info);
  // The raw pointer filled in by GetCachedInfo gets its owner here. If it stayed null, the cache
  // item ignores it.
  item->StoreDetailsSiteCachedInfo(std::unique_ptr<grid::TcxCustomGridDetailsSiteViewInfoCachedInfo>(info));
}

TcxGridMasterDataRow* TcxGridDetailsSiteViewInfo::MasterGridRecord() const { return FMasterDataRowViewInfo->MasterRow(); }

// May be null, since MasterCacheItem gives null for a cache item of another kind. Callers then
// have to work from the site's own members.
TcxGridMasterTableViewInfoCacheItem* TcxGridDetailsSiteViewInfo::CacheItem() const {
  return FMasterDataRowViewInfo->MasterCacheItem();
}

// Counterpart of the destructor. The information is taken out of the item, not copied, so the slot
// is free when this site stores its own later. After release the item no longer owns it.
void TcxGridDetailsSiteViewInfo::RestoreCachedInfo() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (!item || !item->IsDetailsSiteCachedInfoAssigned()) return;
  grid::TcxCustomGridDetailsSiteViewInfoCachedInfo* info = item->TakeDetailsSiteCachedInfo().release();
  SetCachedInfo(info);
}

// Brings a height into the range the level allows: a negative value becomes 0, and a
// MaxDetailHeight of 0 means no limit. With a limit of 300, 500 becomes 300 and -20 becomes 0;
// without one, 500 stays.
int TcxGridDetailsSiteViewInfo::CheckHeight(int AValue) {
  AValue = std::max(AValue, 0);
  if (grid::TcxGridLevel* level = Level())
    if (level->MaxDetailHeight() != 0) AValue = std::min(AValue, level->MaxDetailHeight());
  return AValue;
}

// The height is looked for in three steps: the row's cache item, which outlives this site, then
// the members from an earlier measurement, and last a new measurement by the base. The result is
// written back to the item, so a later site of the same row need not measure again.
int TcxGridDetailsSiteViewInfo::CalculateHeight() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteHeightAssigned()) return item->DetailsSiteHeight();
  if (!FHeightMeasured) {
    FHeight = grid::TcxCustomGridDetailsSiteViewInfo::CalculateHeight();
    // These two are read together with the height because they describe the same measurement. The
    // calls name the base class on purpose: the overrides here go through GetHeight and would lead
    // back into the measurement before it is finished.
    FFullyVisible = grid::TcxCustomGridDetailsSiteViewInfo::FullyVisible();
    FNormalHeight = grid::TcxCustomGridDetailsSiteViewInfo::NormalHeight();
    FHeightMeasured = true;
  }
  if (item) {
    item->SetDetailsSiteHeight(FHeight);
    // Values the item holds already are left alone; only the missing ones are filled in.
    if (!item->IsDetailsSiteFullyVisibleAssigned()) item->SetDetailsSiteFullyVisible(FFullyVisible);
    if (!item->IsDetailsSiteNormalHeightAssigned()) item->SetDetailsSiteNormalHeight(FNormalHeight);
  }
  return FHeight;
}

// Same scheme as CalculateHeight: cache item, then member, then the base. The width has its own
// flag, so it can be measured without the height.
int TcxGridDetailsSiteViewInfo::CalculateWidth() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteWidthAssigned()) return item->DetailsSiteWidth();
  if (!FWidthMeasured) {
    FWidth = grid::TcxCustomGridDetailsSiteViewInfo::CalculateWidth();
    FWidthMeasured = true;
  }
  if (item) item->SetDetailsSiteWidth(FWidth);
  return FWidth;
}

bool TcxGridDetailsSiteViewInfo::FullyVisible() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteFullyVisibleAssigned()) return item->DetailsSiteFullyVisible();
  // Called for its side effect: FFullyVisible is set by the measurement in CalculateHeight.
  GetHeight();
  return FFullyVisible;
}

int TcxGridDetailsSiteViewInfo::NormalHeight() {
  TcxGridMasterTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsDetailsSiteNormalHeightAssigned()) return item->DetailsSiteNormalHeight();
  // As in FullyVisible, the height is asked for so that the measurement fills in FNormalHeight.
  GetHeight();
  return FNormalHeight;
}

// True when the level has a limit and the site has reached it. Such a site cannot grow further, so
// the row treats it as shown in full even if its detail has more to show.
bool TcxGridDetailsSiteViewInfo::HasMaxHeight() {
  grid::TcxGridLevel* level = Level();
  return level && level->MaxDetailHeight() != 0 && GetHeight() == level->MaxDetailHeight();
}

// The base answers for a view it was already asked for; otherwise the row's data is consulted,
// without a view being made just for the question. While the site is being destroyed that second
// way is closed, and a view that is itself being destroyed counts as missing.
bool TcxGridDetailsSiteViewInfo::ActiveGridViewExists() {
  if (grid::TcxCustomGridDetailsSiteViewInfo::ActiveGridViewExists()) return true;
  if (FDestroying) return false;
  TcxGridMasterDataRow* row = MasterGridRecord();
  if (!row) return false;
  const int active = row->DataController()->GetDetailActiveRelationIndex(row->RecordIndex());
  if (!row->DetailGridViewExists(active)) return false;
  grid::TcxCustomGridView* view = row->DetailGridViews(active);
  return view && !view->IsDestroyingView();
}

void TcxGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  // The base knows the view only once it was asked for it.
  if (grid::TcxCustomGridDetailsSiteViewInfo::ActiveGridViewExists()) {
    grid::TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(AVisible);
    return;
  }
  // The view exists but the base has not met it yet, so its view info is told directly. During
  // destruction this step is left out.
  if (!FDestroying && ActiveGridViewExists())
    if (grid::TcxCustomGridView* view = ActiveGridView()) view->ViewInfo()->DoVisibilityChanged(AVisible);
}

bool TcxGridDetailsSiteViewInfo::GetVisible() { return FMasterDataRowViewInfo->GetDetailsSiteVisible(); }

bool TcxGridDetailsSiteViewInfo::SupportsTabAccelerators() { return FMasterDataRowViewInfo->SupportsTabAccelerators(); }

void TcxGridDetailsSiteViewInfo::ControlFocusChanged() {
  // The check comes before ActiveGridView so that a change of focus reaches only a detail view
  // that exists already.
  if (!ActiveGridViewExists()) return;
  if (grid::TcxCustomGridView* view = ActiveGridView())
    if (grid::TcxCustomGridController* controller = view->Controller()) controller->ControlFocusChanged();
}

int TcxGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  return CheckHeight(grid::TcxCustomGridDetailsSiteViewInfo::GetMaxNormalHeight());
}

// With UseRestHeightForDetails the site may fill what is left below the cells. RestHeight is valid
// only once the row's CalculateHeight has set it, just before asking for the site's height.
// CheckHeight then applies the level's limit and turns a negative rest into 0: a rest of 250 with
// a limit of 200 gives 200.
int TcxGridDetailsSiteViewInfo::GetMaxHeight() {
  const int height = FMasterDataRowViewInfo->GridView()->UseRestHeightForDetails() ? FMasterDataRowViewInfo->RestHeight()
                                                                                     : cxMasterRowUnlimitedHeight;
  return CheckHeight(height);
}

// The space to the right of the button column. With a client width of 500, a level indent of 40
// and a base width of 20 it is 440, matching the right edge worked out in the button cell's
// CalculateWidth.
int TcxGridDetailsSiteViewInfo::GetMaxWidth() {
  TcxGridMasterDataRowViewInfo* row = FMasterDataRowViewInfo;
  const TRect client = row->GridViewInfo()->ClientBounds();
  return (client.right - client.left) - row->LevelIndent() - row->ExpandButtonCellViewInfo()->GetBaseWidth();
}

// FMasterRowFullyVisible is set by the row's CalculateDetail after the site has been placed. Tab
// bounds of a row that is cut off are not kept.
bool TcxGridDetailsSiteViewInfo::NeedCachedTabsBounds() {
  return grid::TcxCustomGridDetailsSiteViewInfo::NeedCachedTabsBounds() && FMasterRowFullyVisible;
}

core::TcxCanvas* TcxGridDetailsSiteViewInfo::GetCanvas() { return FMasterDataRowViewInfo->GridViewInfo()->GetCanvas(); }

grid::TcxControl* TcxGridDetailsSiteViewInfo::GetContainer() { return FMasterDataRowViewInfo->GridView()->Site(); }
grid::TcxCustomGridDesignController* TcxGridDetailsSiteViewInfo::GetDesignController() {
  return FMasterDataRowViewInfo->GridView()->Controller()->DesignController();
}

// -1 stands for no master row.
int TcxGridDetailsSiteViewInfo::GetMasterRecord() {
  TcxGridMasterDataRow* row = MasterGridRecord();
  return row ? row->RecordIndex() : -1;
}

grid::TcxCustomGridView* TcxGridDetailsSiteViewInfo::GetActiveGridView() {
  TcxGridMasterDataRow* row = MasterGridRecord();
  grid::TcxCustomGridView* view = row ? row->ActiveDetailGridView() : nullptr;
  // Done before the view is handed out, so that callers do not get a detail with a synchronization
  // assignment still waiting.
  if (view) view->CheckSynchronizationAssignNeeded();
  return view;
}

grid::TcxGridLevel* TcxGridDetailsSiteViewInfo::GetActiveLevel() {
  TcxGridMasterDataRow* row = MasterGridRecord();
  return row ? row->ActiveDetailLevel() : nullptr;
}

void TcxGridDetailsSiteViewInfo::ChangeActiveTab(grid::TcxGridLevel* ALevel, bool AFocusView) {
  TcxGridMasterDataRow* row = MasterGridRecord();
  // The row is held in a local because it is needed after the switch. Past SetActiveDetailIndex
  // only locals and parameters may be used, no member of this site.
  if (!row || !ALevel) return;
  // The switch rebuilds the rows: this site may be gone afterwards.
  row->SetActiveDetailIndex(ALevel->Index());
  if (!AFocusView) return;
  if (grid::TcxCustomGridView* view = row->ActiveDetailGridView()) view->SetFocused(true);
}

bool TcxGridDetailsSiteViewInfo::DetailHasData(grid::TcxGridLevel* ALevel) {
  TcxGridMasterDataRow* row = MasterGridRecord();
  return row && ALevel && row->DetailGridViewHasData(ALevel->Index());
}

grid::TcxCustomGridDetailsSiteViewInfo::TcxGridDetailsSiteTabsViewInfoClass
TcxGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  grid::TcxGridLevel* level = Level();
  // Only tabs on the left need the class that adds the grid line below them; all other positions
  // use the base's choice.
  if (level && level->Options()->DetailTabsPosition() == grid::TcxGridDetailTabsPosition::dtpLeft)
    return [](grid::TcxCustomGridDetailsSiteViewInfo* ASite) -> grid::TcxCustomGridDetailsSiteTabsViewInfo* {
      return new TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo(ASite);
    };
  return grid::TcxCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass();
}

// ---- left tabs ----------------------------------------------------------------------------------

bool TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::HasBottomGridLine() {
  // Asks for the same cell borders as the expand button cell, so the line under the tabs appears
  // together with the row's other bottom lines.
  TcxGridMasterDataRowViewInfo* row = MasterSiteViewInfo()->MasterDataRowViewInfo();
  return row->GridViewInfo()->GetCellBorders(false, true).contains(core::bBottom);
}

TColor TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetBottomGridLineColor() {
  return MasterSiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GridLineColor();
}

int TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetBottomGridLineWidth() {
  return MasterSiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GridLineWidth();
}

// The line's width is added here and taken off again in GetBoundsRect, so the tabs keep their size
// and the line gets a strip of its own. With 80 for the tabs and a line of 1, the height is 81,
// the tabs end at 80 and the line fills 80 to 81.
int TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::CalculateHeight() {
  int height = grid::TcxGridDetailsSiteLeftTabsViewInfo::CalculateHeight();
  if (HasBottomGridLine()) height += GetBottomGridLineWidth();
  return height;
}

TRect TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetBoundsRect() {
  TRect r = grid::TcxGridDetailsSiteLeftTabsViewInfo::GetBoundsRect();
  if (HasBottomGridLine()) r.bottom -= GetBottomGridLineWidth();
  return r;
}

TRect TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetBottomGridLineBounds() {
  return TRect{Bounds.left, Bounds.bottom - GetBottomGridLineWidth(), Bounds.right, Bounds.bottom};
}

grid::TcxGridCellPainterClass TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridMasterDataRowDetailsSiteTabsPainter>;
}

// ---- master row --------------------------------------------------------------------------------

TcxGridMasterDataRowViewInfo::TcxGridMasterDataRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                           grid::TcxCustomGridRecord* ARecord)
    : TcxGridDataRowViewInfo(ARecordsViewInfo, ARecord) {}

TcxGridMasterDataRowViewInfo::~TcxGridMasterDataRowViewInfo() {
  // The site leaves its information in the cache item while this row is whole.
  FDetailsSiteViewInfo.reset();
  FDetailsAreaViewInfo.reset();
  FExpandButtonCellViewInfo.reset();
}

// Creates the parts here because a constructor does not reach the overrides of a derived class.
// The site and its area are made only if the row is expanded at this moment, which is why other
// methods test the pointers besides GetDetailsSiteVisible. The button cell is always made and is
// used without a test. The site gets its stored information back before anything measures it.
void TcxGridMasterDataRowViewInfo::AfterConstruction() {
  TcxGridDataRowViewInfo::AfterConstruction();
  if (GetDetailsSiteVisible()) {
    FDetailsAreaViewInfo.reset(GetDetailsAreaViewInfoClass()(this));
    FDetailsSiteViewInfo.reset(GetDetailsSiteViewInfoClass()(this));
    FDetailsSiteViewInfo->RestoreCachedInfo();
  }
  FExpandButtonCellViewInfo.reset(GetExpandButtonCellViewInfoClass()(this));
}

TcxGridMasterDataRow* TcxGridMasterDataRowViewInfo::MasterRow() const {
  return static_cast<TcxGridMasterDataRow*>(GridRecord());
}

// Null when the view's cache items are of another class; the site's methods check for that.
TcxGridMasterTableViewInfoCacheItem* TcxGridMasterDataRowViewInfo::MasterCacheItem() const {
  return dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(CacheItem());
}

TcxGridMasterDataRowViewInfo::TcxGridDetailsAreaViewInfoClass TcxGridMasterDataRowViewInfo::GetDetailsAreaViewInfoClass() {
  return [](TcxGridMasterDataRowViewInfo* ARow) { return rtl::Create<TcxGridDetailsAreaViewInfo>(ARow); };
}

TcxGridMasterDataRowViewInfo::TcxGridDetailsSiteViewInfoClass TcxGridMasterDataRowViewInfo::GetDetailsSiteViewInfoClass() {
  return [](TcxGridMasterDataRowViewInfo* ARow) { return rtl::Create<TcxGridDetailsSiteViewInfo>(ARow); };
}

TcxGridMasterDataRowViewInfo::TcxGridExpandButtonCellViewInfoClass
TcxGridMasterDataRowViewInfo::GetExpandButtonCellViewInfoClass() {
  return [](TcxGridMasterDataRowViewInfo* ARow) { return rtl::Create<TcxGridExpandButtonCellViewInfo>(ARow); };
}

bool TcxGridMasterDataRowViewInfo::GetDetailsSiteVisible() { return Expanded(); }

bool TcxGridMasterDataRowViewInfo::SupportsTabAccelerators() {
  // Alt+letter reaches the tabs of the focused row only.
  return GridRecord() && Controller()->FocusedRecord() == GridRecord();
}

// The room from the row's top to the end of the rows area, less the cells' own height: 400 below
// the top and cells of 25 leave 375. The result can be negative when the row reaches past the end.
int TcxGridMasterDataRowViewInfo::CalculateRestHeight(int ARowHeight) {
  return RowsViewInfo()->GetRestHeight(Bounds.top) - ARowHeight;
}

int TcxGridMasterDataRowViewInfo::CalculateHeight() {
  int height = TcxGridDataRowViewInfo::CalculateHeight();
  if (GetDetailsSiteVisible() && FDetailsSiteViewInfo) {
    // Has to be set before the site is asked for its height, because the site's GetMaxHeight reads
    // the rest height during its measurement.
    FRestHeight = CalculateRestHeight(height);
    height += FDetailsSiteViewInfo->GetHeight();
  }
  return height;
}

// The base's value includes the site, which CalculateHeight has added, so it is taken off again:
// 120 less a site of 100 leaves 20. The button cell and CalculateDetail both find the top of the
// details with this value.
int TcxGridMasterDataRowViewInfo::GetDataHeight() {
  int height = TcxGridDataRowViewInfo::GetDataHeight();
  if (GetDetailsSiteVisible() && FDetailsSiteViewInfo) height -= FDetailsSiteViewInfo->GetHeight();
  return height;
}

// The indent grows by one level for the button column and GetDataWidth shrinks by the same amount,
// so the right edge of the data stays put: indent 30 and width 400 become 50 and 380, both ending
// at 430.
int TcxGridMasterDataRowViewInfo::GetDataIndent() {
  return TcxGridDataRowViewInfo::GetDataIndent() + GridViewInfo()->LevelIndent();
}

int TcxGridMasterDataRowViewInfo::GetDataWidth() {
  return TcxGridDataRowViewInfo::GetDataWidth() - GridViewInfo()->LevelIndent();
}

// The area beside the cells only. It stops at the data height, so the part of the button column
// that runs down beside the details is left out.
TRect TcxGridMasterDataRowViewInfo::GetExpandButtonAreaBounds() {
  return TRect{GetContentIndent(), Bounds.top, GetDataIndent(), Bounds.top + GetDataHeight()};
}

// The height the row would have if its detail were not cut. Normally the site's present height is
// exchanged for its normal one: a row of 120 with a site of 100 and a normal height of 300 gives
// 320.
int TcxGridMasterDataRowViewInfo::GetMaxHeight() {
  const int height = GetHeight();
  if (!GetDetailsSiteVisible() || !FDetailsSiteViewInfo) return height;
  TcxGridDetailsSiteViewInfo* site = FDetailsSiteViewInfo.get();
  // When the rows are not calculated downwards, a cut detail in a row other than the first, and
  // below its limit, is reported as unlimited instead of by its normal height.
  if (!site->FullyVisible() && !GridViewInfo()->CalculateDown() && Index() != 0 && !site->HasMaxHeight())
    return cxMasterRowUnlimitedHeight;
  return height + site->NormalHeight() - site->GetHeight();
}

// The cells must be visible first. After that a site at its maximum height counts as fully
// visible, as it could not show more; otherwise the site's own measurement decides.
bool TcxGridMasterDataRowViewInfo::IsFullyVisible() {
  if (!TcxGridDataRowViewInfo::IsFullyVisible()) return false;
  if (!GetDetailsSiteVisible() || !FDetailsSiteViewInfo || FDetailsSiteViewInfo->HasMaxHeight()) return true;
  return FDetailsSiteViewInfo->FullyVisible();
}

// The levels are compared, not the views, so the answer does not require the active detail view to
// be fetched.
bool TcxGridMasterDataRowViewInfo::IsDetailVisible(grid::TcxCustomGridView* AView) {
  return GetDetailsSiteVisible() && FDetailsSiteViewInfo && AView &&
         FDetailsSiteViewInfo->GetActiveLevel() == AView->Level();
}

void TcxGridMasterDataRowViewInfo::VisibilityChanged(bool AVisible) {
  TcxGridDataRowViewInfo::VisibilityChanged(AVisible);
  if (FDetailsSiteViewInfo) FDetailsSiteViewInfo->VisibilityChanged(AVisible);
}

void TcxGridMasterDataRowViewInfo::ControlFocusChanged() {
  TcxGridDataRowViewInfo::ControlFocusChanged();
  if (FDetailsSiteViewInfo) FDetailsSiteViewInfo->ControlFocusChanged();
}

// Besides the usual preparation the site's measured sizes are dropped, so the next CalculateHeight
// measures afresh unless the cache item has a height. Clearing FDetailCalculated makes the next
// Calculate place the detail again and keeps GetHitTest away from its outdated bounds.
void TcxGridMasterDataRowViewInfo::BeforeRecalculation() {
  TcxGridDataRowViewInfo::BeforeRecalculation();
  if (FDetailsSiteViewInfo) {
    FDetailsSiteViewInfo->BeforeRecalculation();
    FDetailsSiteViewInfo->ResetMeasurements();
  }
  if (FDetailsAreaViewInfo) FDetailsAreaViewInfo->BeforeRecalculation();
  if (FExpandButtonCellViewInfo) FExpandButtonCellViewInfo->BeforeRecalculation();
  FDetailCalculated = false;
}

grid::TcxCustomGridHitTest* TcxGridMasterDataRowViewInfo::GetHitTest(const TPoint& P) {
  // The site's bounds mean something only after CalculateDetail, hence the test of
  // FDetailCalculated. The site is asked before the row, because its rectangle lies within the
  // row's own bounds.
  if (GetDetailsSiteVisible() && FDetailsSiteViewInfo && FDetailCalculated &&
      masterRectHas(FDetailsSiteViewInfo->Bounds, P))
    return FDetailsSiteViewInfo->GetHitTest(P);
  return TcxGridDataRowViewInfo::GetHitTest(P);
}

// The row has the first chance; the site's tabs get the character only if the row did not use it.
bool TcxGridMasterDataRowViewInfo::ProcessDialogChar(rtl::Word ACharCode) {
  if (TcxGridDataRowViewInfo::ProcessDialogChar(ACharCode)) return true;
  return GetDetailsSiteVisible() && FDetailsSiteViewInfo && FDetailsSiteViewInfo->ProcessDialogChar(ACharCode);
}

bool TcxGridMasterDataRowViewInfo::NeedCalculateDetail() {
  if (!GetDetailsSiteVisible() || !FDetailsSiteViewInfo) return false;
  // Measured while the layout runs and until measured once; after that only
  // while the detail's window waits off-screen.
  if (GridViewInfo()->IsCalculating() || !FDetailCalculated) return true;
  // Existence is checked first so that asking about the window does not bring a detail view into
  // being.
  if (!FDetailsSiteViewInfo->ActiveGridViewExists()) return false;
  grid::TcxCustomGridView* view = FDetailsSiteViewInfo->ActiveGridView();
  return view && view->Site() && view->Site()->IsParked();
}

// Places the details right of the button column and under the cells: a top of 100, a data height
// of 20 and a button cell ending at 60 put them at 60, 120. The button cell must be calculated
// before this. The area follows the site because it takes its size from it.
void TcxGridMasterDataRowViewInfo::CalculateDetail(int ATop) {
  const int left = FExpandButtonCellViewInfo->Bounds.right;
  const int top = ATop + GetDataHeight();
  FDetailsSiteViewInfo->Calculate(left, top);
  FDetailsAreaViewInfo->Calculate(left, top);
  FDetailsSiteViewInfo->SetMasterRowFullyVisible(IsFullyVisible());
  FDetailCalculated = true;
}

void TcxGridMasterDataRowViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxGridDataRowViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // Must come before CalculateDetail, which reads the right edge of this cell.
  FExpandButtonCellViewInfo->Calculate(GetContentIndent(), ATop);
  if (NeedCalculateDetail()) CalculateDetail(ATop);
}

void TcxGridMasterDataRowViewInfo::Offset(int DX, int DY) {
  TcxGridDataRowViewInfo::Offset(DX, DY);
  // The button column and the detail keep their place sideways.
  FExpandButtonCellViewInfo->Calculate(GetContentIndent(), Bounds.top);
  // Runs without asking NeedCalculateDetail, since the details have to follow the row on each
  // move. Bounds.top is read after the base's Offset, so it includes DY; DX is not applied to the
  // details.
  if (GetDetailsSiteVisible() && FDetailsSiteViewInfo) CalculateDetail(Bounds.top);
}

// ---- painters ----------------------------------------------------------------------------------

grid::TcxGridCellPainterClass TcxGridMasterDataRowViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridMasterDataRowPainter>;
}

// When the cells are scrolled out of the painted region the details below them may still be in it,
// so the row also has to be painted for their sake.
bool TcxGridMasterDataRowPainter::NeedsPainting() {
  if (TcxGridDataRowPainter::NeedsPainting()) return true;
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  return row->GetDetailsSiteVisible() && row->DetailsAreaViewInfo() &&
         Canvas()->RectVisible(row->DetailsAreaViewInfo()->GetAreaBoundsForPainting());
}

// The site goes first and is excluded from the view's background, so that painting the background
// later does not cover it.
void TcxGridMasterDataRowPainter::Paint() {
  if (MasterRowViewInfo()->GetDetailsSiteVisible() && MasterRowViewInfo()->DetailsSiteViewInfo()) DrawDetailsSite();
  TcxGridDataRowPainter::Paint();
}

void TcxGridMasterDataRowPainter::DrawDetailsSite() {
  TcxGridDetailsSiteViewInfo* site = MasterRowViewInfo()->DetailsSiteViewInfo();
  site->Paint(Canvas());
  MasterRowViewInfo()->GridView()->Painter()->ExcludeFromBackground(site->Bounds);
}

void TcxGridMasterDataRowPainter::DrawCells() {
  TcxGridDataRowPainter::DrawCells();
  DrawExpandButtonCell();
}

void TcxGridMasterDataRowPainter::DrawExpandButtonCell() {
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  core::TcxCanvas* canvas = Canvas();
  // The cells and the preview are drawn already. Cutting them out of the clip region keeps the
  // button cell from painting over them where the rectangles overlap. The region is saved and
  // restored around this, so the exclusion does not affect what is painted next.
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        canvas->ExcludeClipRect(row->CellsAreaBounds());
        if (row->HasPreview()) canvas->ExcludeClipRect(row->PreviewViewInfo()->Bounds);
        row->ExpandButtonCellViewInfo()->Paint(canvas);
      },
      [canvas] { canvas->RestoreClipRegion(); });
}

void TcxGridExpandButtonCellPainter::DrawBorder(TcxBorder ASide) {
  grid::TcxCustomGridCellPainter::DrawBorder(ASide);
  auto* cell = static_cast<TcxGridExpandButtonCellViewInfo*>(ViewInfo());
  // The shortened right border leaves a strip above it that nothing else fills. A transparent cell
  // skips the fill so that the background shows through.
  if (ASide == core::bRight && !cell->GetTransparent())
    Canvas()->FillRect(cell->GetRightBorderRestSpaceBounds(), cell->Params.Color);
}

// The line is painted after the tabs, in the strip that CalculateHeight reserved and GetBoundsRect
// keeps free of them.
void TcxGridMasterDataRowDetailsSiteTabsPainter::Paint() {
  grid::TcxGridDetailsSiteTabsPainter::Paint();
  if (static_cast<TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(ViewInfo())->HasBottomGridLine())
    DrawBottomGridLine();
}

void TcxGridMasterDataRowDetailsSiteTabsPainter::DrawBottomGridLine() {
  auto* tabs = static_cast<TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(ViewInfo());
  Canvas()->FillRect(tabs->GetBottomGridLineBounds(), tabs->GetBottomGridLineColor());
}

}  // namespace gridviews
