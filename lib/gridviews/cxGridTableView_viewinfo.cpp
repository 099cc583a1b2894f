// The table view's layout: the view info and its parts, the rows view info,
// the rows, their cells (with merging) and previews, the special rows, and
// the view's per-record cache.
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <optional>
#include <utility>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGeometry.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/ui/forms.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

namespace gridviews {

namespace {

// An extent of zero or less on either axis counts as empty, so the crossed edges left by
// intersecting two separate rectangles are caught too: {10, 0, 5, 20} is empty because 5 <= 10.
bool rectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
// The right and bottom edges lie outside, so a point on the edge shared by two neighbours belongs
// to just one of them: in {0, 0, 10, 10} the x of 9 hits and the x of 10 does not.
bool rectHas(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
TRect rectMoved(const TRect& R, int DX, int DY) { return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY}; }
TRect rectIntersection(const TRect& A, const TRect& B) {
  // Rectangles that do not meet give crossed edges: {0, 0, 10, 10} and {20, 0, 30, 10} give a left
  // of 20 and a right of 10. Such a result is turned into the zero rectangle, so callers get no
  // negative sizes.
  TRect r{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right), std::min(A.bottom, B.bottom)};
  return rectEmpty(r) ? TRect{} : r;
}
bool linesAtBottom(TcxGridLines ALines) { return ALines == TcxGridLines::glBoth || ALines == TcxGridLines::glHorizontal; }

// The address of an instantiation doubles as the identity of a row class: GetRecordViewInfoClass
// returns it and MakesPlainDataRowFor compares against it. A data row made through another
// function would therefore no longer count as a plain one.
template <class T>
grid::TcxCustomGridRecordViewInfo* makeRowViewInfo(grid::TcxCustomGridRecordsViewInfo* AOwner,
                                                   grid::TcxCustomGridRecord* ARecord) {
  return rtl::Create<T>(AOwner, ARecord);
}

}  // namespace

// ---- cache ----------------------------------------------------------------------------------

void TcxGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  grid::TcxCustomGridTableViewInfoCacheItem::UnassignValues(AKeepMaster);
  // The preview height goes whatever AKeepMaster says. The height value itself stays behind, but
  // the preview cell reads it under this flag and so measures anew.
  FIsPreviewHeightAssigned = false;
}

// The preview cell looks for this class with a dynamic_cast before it remembers its height, so an
// item of a class outside this family would make it measure its text at each request.
grid::TcxCustomGridViewInfoCacheItem* TcxGridTableViewInfoCache::CreateItem(int AIndex) {
  // A master view's rows keep what their details sites measured as well.
  if (static_cast<TcxGridTableView*>(GridView())->IsMasterView())
    return rtl::Create<TcxGridMasterTableViewInfoCacheItem>(this, AIndex);
  return rtl::Create<TcxGridTableViewInfoCacheItem>(this, AIndex);
}

// ---- row base -------------------------------------------------------------------------------

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                   grid::TcxCustomGridRecord* ARecord)
    : grid::TcxCustomGridRecordViewInfo(ARecordsViewInfo, ARecord) {}

// The row owns its cell in the indicator, although the indicator lists it: it is deleted here and,
// when the indicator was replaced, in KeepThroughRelayout.
TcxCustomGridRowViewInfo::~TcxCustomGridRowViewInfo() {
  // Its cell clears this reference as it goes.
  delete FIndicatorItem;
}

// This and the next three accessors downcast without a check. They rely on the row being made by a
// TcxGridRowsViewInfo for a record of a table view; another owner would give undefined behaviour.
TcxGridTableView* TcxCustomGridRowViewInfo::GridView() const { return static_cast<TcxGridTableView*>(TableView()); }

TcxGridTableViewInfo* TcxCustomGridRowViewInfo::GridViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TableViewInfo());
}

TcxGridRowsViewInfo* TcxCustomGridRowViewInfo::RowsViewInfo() const {
  return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo());
}

TcxCustomGridRow* TcxCustomGridRowViewInfo::Row() const { return static_cast<TcxCustomGridRow*>(GridRecord()); }

int TcxCustomGridRowViewInfo::Level() { return GridRecord() ? GridRecord()->Level() : 0; }

// The visual level may be one less than the record's level (see
// TcxGridTableViewInfo::GetVisualLevel). Indents are computed from this one, while group and
// footer lookups use Level().
int TcxCustomGridRowViewInfo::VisualLevel() { return GridViewInfo()->GetVisualLevel(Level()); }

int TcxCustomGridRowViewInfo::LevelIndent() { return VisualLevel() * GridViewInfo()->LevelIndent(); }

int TcxCustomGridRowViewInfo::GetWidth() { return RowsViewInfo()->GetRowWidth(); }

// With no item given the whole row is meant, so its cell in the indicator is joined to the result;
// a single item's change leaves the indicator alone. An indicator cell not laid out yet has an
// empty rectangle and is skipped, or it would stretch the area towards the origin.
TRect TcxCustomGridRowViewInfo::GetBoundsForInvalidate(grid::TcxCustomGridTableItem* AItem) {
  TRect r = grid::TcxCustomGridRecordViewInfo::GetBoundsForInvalidate(AItem);
  if (AItem || !FIndicatorItem) return r;
  const TRect& cell = FIndicatorItem->Bounds;
  if (cell.right <= cell.left || cell.bottom <= cell.top) return r;
  return TRect{std::min(r.left, cell.left), std::min(r.top, cell.top), std::max(r.right, cell.right),
               std::max(r.bottom, cell.bottom)};
}

void TcxCustomGridRowViewInfo::AfterConstruction() {
  grid::TcxCustomGridRecordViewInfo::AfterConstruction();
  // HasFooters is asked here and not in the constructor, where a virtual call would not reach a
  // derived row's override.
  RecreateFooters();
  if (TcxGridIndicatorViewInfo* indicator = GridViewInfo()->IndicatorViewInfo())
    FIndicatorItem = indicator->AddRowItem(this);
}

void TcxCustomGridRowViewInfo::MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) {
  grid::TcxCustomGridRecordViewInfo::MoveToRecords(ARecordsViewInfo);
  // The footers were built for the place the row had before. They are dropped here, and the next
  // Calculate builds them again through RecreateFooters.
  FFootersViewInfo.reset();
}

void TcxCustomGridRowViewInfo::KeepThroughRelayout() {
  grid::TcxCustomGridRecordViewInfo::KeepThroughRelayout();
  // The indicator kept through the layout keeps the row's cell in it; a
  // new indicator lists a new cell.
  TcxGridIndicatorViewInfo* indicator = GridViewInfo()->IndicatorViewInfo();
  if (FIndicatorItem && FIndicatorItem->Container() == indicator) {
    // The cell is kept first and listed again after that. Returning here leaves the same object in
    // FIndicatorItem, so whatever the cell holds lives on through the layout.
    FIndicatorItem->KeepWithRow();
    indicator->RelistRowItem(FIndicatorItem);
    return;
  }
  // Reached when the row has no cell yet or its cell belongs to another indicator. The old one is
  // deleted and the pointer cleared before a new cell is added, so that a view whose indicator was
  // switched off ends with a null pointer and not a stale one.
  delete FIndicatorItem;
  FIndicatorItem = nullptr;
  if (indicator) FIndicatorItem = indicator->AddRowItem(this);
}

// A null pointer stands for a row without footers, and the methods that use it test for that. The
// old footers are freed before HasFooters is asked, and a row whose record is gone gets none.
void TcxCustomGridRowViewInfo::RecreateFooters() {
  FFootersViewInfo.reset();
  if (GridRecord() && HasFooters()) FFootersViewInfo = std::make_unique<TcxGridRowFootersViewInfo>(this);
}

// ALevel counts from the row outwards. For a row at level 2, index 0 asks about the innermost
// group (grouped column 1) and index 1 about the outermost (grouped column 0). When footers are
// visible at all times the indexes are shifted by one, so index 1 then asks about the innermost
// group.
bool TcxCustomGridRowViewInfo::HasFooter(int ALevel) {
  TcxGridTableView* view = GridView();
  const TcxGridGroupFootersMode mode = view->OptionsView()->GroupFooters();
  if (mode == TcxGridGroupFootersMode::gfInvisible || !GridRecord()) return false;
  // Index 0 is a collapsed group row's own footer.
  if (mode == TcxGridGroupFootersMode::gfAlwaysVisible) --ALevel;
  // A group's footer hangs below the last row of the group, so the row must be the last one under
  // that parent. The range test comes first, as IsParentRecordLast is to be asked about levels the
  // row really has.
  if (ALevel < 0 || ALevel >= Level() || !GridRecord()->IsParentRecordLast(ALevel)) return false;
  const int groupIndex = Level() - ALevel - 1;
  if (groupIndex < 0 || groupIndex >= view->GroupedColumnCount()) return false;
  return view->GroupedColumns(groupIndex)->CanShowGroupFooters();
}

// GetTopBound serves as a test for presence here; the coordinate it gives back is thrown away.
bool TcxCustomGridRowViewInfo::HasAnyFooter(int ALevel) {
  int top = 0;
  return FFootersViewInfo && FFootersViewInfo->GetTopBound(ALevel, top);
}

void TcxCustomGridRowViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The footers must exist before the base lays the row out, because the row's height counts them
  // through GetBottomPartHeight.
  RecreateFooters();
  grid::TcxCustomGridRecordViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The footers start where the row's data part ends: for a row at 100 with a height of 60 and a
  // bottom part of 22 they are placed at 138. The bottom part is read after the footers were
  // rebuilt, so both agree.
  if (FFootersViewInfo)
    FFootersViewInfo->Calculate(Bounds.left, ATop + (Bounds.bottom - Bounds.top) - GetBottomPartHeight());
  if (FIndicatorItem) GridViewInfo()->IndicatorViewInfo()->CalculateRowItem(this, FIndicatorItem);
}

void TcxCustomGridRowViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridRecordViewInfo::Offset(DX, DY);
  if (FFootersViewInfo) FFootersViewInfo->Offset(DX, DY);
  // The indicator does not scroll sideways.
  if (FIndicatorItem) FIndicatorItem->DoOffset(0, DY);
}

void TcxCustomGridRowViewInfo::BeforeRecalculation() {
  grid::TcxCustomGridRecordViewInfo::BeforeRecalculation();
  if (FFootersViewInfo) FFootersViewInfo->BeforeRecalculation();
}

// The bottom part is the separator, the footers and the closing grid line together, for example 1
// + 20 + 1 = 22. CalculateHeight of a data row adds this sum and GetDataHeight takes it off again,
// so whatever is added to one must reach the other through this method.
int TcxCustomGridRowViewInfo::GetBottomPartHeight() {
  int height = GetSeparatorWidth();
  if (FFootersViewInfo) height += FFootersViewInfo->Height();
  if (HasLastHorzGridLine()) height += GridViewInfo()->GridLineWidth();
  return height;
}

int TcxCustomGridRowViewInfo::GetDataHeight() { return GetHeight() - GetBottomPartHeight(); }

int TcxCustomGridRowViewInfo::GetContentIndent() { return Bounds.left + LevelIndent(); }

int TcxCustomGridRowViewInfo::GetContentWidth() { return GetWidth() - LevelIndent(); }

// The value is corrected in place. Here the least height is one pixel; data rows override this
// with the view's default row height.
void TcxCustomGridRowViewInfo::CheckRowHeight(int& AValue) { AValue = std::max(AValue, 1); }

int TcxCustomGridRowViewInfo::GetSeparatorWidth() {
  return GetShowSeparator() ? RowsViewInfo()->GetSeparatorWidth() : 0;
}

TColor TcxCustomGridRowViewInfo::GetSeparatorColor() { return GridView()->OptionsView()->RowSeparatorColor(); }

TRect TcxCustomGridRowViewInfo::GetSeparatorBounds() {
  TRect r;
  r.right = GetContentIndent() + GetContentWidth();
  r.bottom = Bounds.bottom;
  r.top = r.bottom - GetSeparatorWidth();
  // Under the last row of groups that end here the line reaches back over
  // their indents.
  const int closed = GridRecord() ? GridRecord()->LastParentRecordCount() : 0;
  // Example with an indent of 15 and a row at level 2 whose content starts at 30: if it ends one
  // group, the visual levels 2 and 1 differ by one and the line starts at 15; if it ends both
  // groups it starts at 0. A row that ends no group keeps the line at its content.
  r.left = GetContentIndent() -
           (VisualLevel() - GridViewInfo()->GetVisualLevel(Level() - closed)) * GridViewInfo()->LevelIndent();
  return r;
}

// The line closes the grid below the very last record, and the rows view info grants it under
// vertical lines alone and where no separator is drawn.
bool TcxCustomGridRowViewInfo::HasLastHorzGridLine() {
  return RowsViewInfo()->HasLastHorzGridLine(this) && GridRecord() && GridRecord()->IsLast();
}

TRect TcxCustomGridRowViewInfo::GetLastHorzGridLineBounds() {
  return TRect{Bounds.left, Bounds.bottom - GridViewInfo()->GridLineWidth(), Bounds.right, Bounds.bottom};
}

// A level of -1 asks for the whole indent area to the left of the content. Other values pick one
// strip: with an indent of 15, level 1 runs from 15 to 30 past the row's left edge.
TRect TcxCustomGridRowViewInfo::LevelIndentBounds(int ALevel) {
  if (ALevel == -1) return TRect{Bounds.left, Bounds.top, GetContentIndent(), Bounds.bottom};
  const int indent = GridViewInfo()->LevelIndent();
  const int left = Bounds.left + ALevel * indent;
  TRect r{left, Bounds.top, left + indent, Bounds.bottom};
  // The strip stops at the footer of its group.
  int footerTop = 0;
  // Strips are numbered from the left and footers from the row outwards, hence the subtraction: in
  // a row at level 2, strip 0 belongs to footer level 2.
  if (FFootersViewInfo && FFootersViewInfo->GetTopBound(Level() - ALevel, footerTop)) r.bottom = footerTop;
  return r;
}

TRect TcxCustomGridRowViewInfo::LevelIndentSpaceBounds(int ALevel) {
  TRect r = LevelIndentBounds(ALevel);
  const TcxGridLines lines = GridViewInfo()->GridLines();
  const int lineWidth = GridViewInfo()->GridLineWidth();
  if (linesAtBottom(lines)) r.right -= lineWidth;
  // The row ends the group that this strip stands for. In a row at level 2, strip 0 gives parent
  // index 1, the outermost group. The strip then gives up the room of the closing line, and that
  // of the separator unless a footer already cut it short.
  if (GridRecord() && GridRecord()->IsParentRecordLast(Level() - ALevel - 1)) {
    if (linesAtBottom(lines)) r.bottom -= lineWidth;
    if (!HasAnyFooter(Level() - ALevel)) r.bottom -= GetSeparatorWidth();
  }
  return r;
}

// The line is the part of the strip that the space leaves free on its right. If the space gave up
// nothing there, the rectangle has no width and draws nothing.
TRect TcxCustomGridRowViewInfo::LevelIndentVertLineBounds(int ALevel) {
  const TRect strip = LevelIndentBounds(ALevel);
  const TRect space = LevelIndentSpaceBounds(ALevel);
  return TRect{space.right, strip.top, strip.right, space.bottom};
}

TRect TcxCustomGridRowViewInfo::LevelIndentHorzLineBounds(int ALevel) {
  const TRect strip = LevelIndentBounds(ALevel);
  const TRect space = LevelIndentSpaceBounds(ALevel);
  // The line starts below the space and is cut at the strip's end, so a strip that gave up no room
  // at its bottom yields a rectangle without height.
  return TRect{strip.left, space.bottom, strip.right,
               std::min(space.bottom + GridViewInfo()->GridLineWidth(), strip.bottom)};
}

TRect TcxCustomGridRowViewInfo::GetContentBounds() {
  TRect r = grid::TcxCustomGridRecordViewInfo::GetContentBounds();
  // The content starts after the level indents and ends before the footers, the separator and the
  // closing line, which belong to the row but not to its data.
  r.left = GetContentIndent();
  r.bottom = r.top + GetDataHeight();
  return r;
}

TRect TcxCustomGridRowViewInfo::GetFocusRectBounds() {
  TRect r = grid::TcxCustomGridRecordViewInfo::GetFocusRectBounds();
  const TcxGridLines lines = GridViewInfo()->GridLines();
  const int lineWidth = GridViewInfo()->GridLineWidth();
  // The focus frame surrounds the data alone: it starts after the indents, ends above the bottom
  // part, and gives up the width of the grid lines so that it is not drawn over them.
  r.left = GetDataIndent();
  if (lines != TcxGridLines::glNone) r.right -= lineWidth;
  r.bottom = r.top + GetDataHeight();
  if (linesAtBottom(lines)) r.bottom -= lineWidth;
  return r;
}

// Footers are asked first, as they lie inside the row's bounds and the row would claim the point.
// After that only a plain record hit over the indents is turned into an indent hit; a more precise
// answer from the base, with another code, passes through unchanged.
grid::TcxCustomGridHitTest* TcxCustomGridRowViewInfo::GetHitTest(const TPoint& P) {
  if (FFootersViewInfo)
    if (grid::TcxCustomGridHitTest* footerHit = FFootersViewInfo->GetHitTest(P)) return footerHit;
  grid::TcxCustomGridHitTest* hit = grid::TcxCustomGridRecordViewInfo::GetHitTest(P);
  if (hit && hit->HitTestCode() == grid::htRecord && rectHas(LevelIndentBounds(-1), P)) {
    auto* indent = grid::GridHitTests()->GetInstance<TcxGridRowLevelIndentHitTest>();
    // The object is fetched and not constructed for this point, so the position and the owner are
    // filled in before it is handed out.
    indent->Pos = P;
    InitHitTest(indent);
    return indent;
  }
  return hit;
}

bool TcxCustomGridRowViewInfo::NeedToggleExpandRecord(grid::TcxCustomGridHitTest*, ui::TMouseButton,
                                                      ui::TShiftState AShift) {
  return AShift.contains(ui::ssDouble) && Row() && Row()->ExpandOnDblClick();
}

void TcxCustomGridRowViewInfo::DoToggleExpanded() {
  if (Row()) Row()->ToggleExpanded();
}

bool TcxCustomGridRowViewInfo::Click(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                     ui::TShiftState AShift) {
  // The link lets the code ask whether the row still exists after the base handled the click: its
  // Ref is tested before a member is called. It is removed in the closing step, so a click that
  // throws does not leave it registered.
  core::TcxObjectLink* link = core::cxAddObjectLink(this);
  bool result = false;
  grid::TryFinally(
      [&] {
        result = grid::TcxCustomGridRecordViewInfo::Click(AHitTest, AButton, AShift);
        // The click may have rebuilt the rows and freed this one.
        if (result && link->Ref && NeedToggleExpandRecord(AHitTest, AButton, AShift)) DoToggleExpanded();
      },
      [link] { core::cxRemoveObjectLink(link); });
  // The answer is a local variable and not a member, so it can be returned even when the click
  // freed the row.
  return result;
}

bool TcxCustomGridRowViewInfo::GetCellTransparent(grid::TcxCustomGridCellViewInfo* ACell) {
  // Asked several times per cell and paint: the type is looked at only when
  // a background picture makes the cell transparent at all.
  if (!grid::TcxCustomGridRecordViewInfo::GetCellTransparent(ACell)) return false;
  auto* cell = dynamic_cast<grid::TcxGridTableCellViewInfo*>(ACell);
  // A selected cell stays opaque over a background picture, as otherwise its selection colour
  // would not be filled in.
  return !(cell && cell->Selected());
}

bool TcxCustomGridRowViewInfo::GetAutoHeight() { return RowsViewInfo()->GetAutoRecordHeight(); }

void TcxCustomGridRowViewInfo::CalculateExpandButtonBounds(TRect& ABounds) {
  // A row that was not laid out has empty bounds and gets an empty button, so the button can be
  // neither drawn nor hit near the origin.
  if (rectEmpty(Bounds)) {
    ABounds = TRect{};
    return;
  }
  const TRect area = GetExpandButtonAreaBounds();
  const int size = GridView()->LookAndFeelPainter()->ExpandButtonSize();
  const int left = area.left + GridViewInfo()->ExpandButtonIndent();
  // The button is centred with the odd pixel put above it: in an area 20 high a button of 9 leaves
  // 11, and (20 - 9 + 1) / 2 places it 6 pixels down with 5 below.
  const int top = area.top + (area.bottom - area.top - size + 1) / 2;
  ABounds = TRect{left, top, left + size, top + size};
}

// ---- cells area -----------------------------------------------------------------------------

TcxGridDataRowCellsAreaViewInfo::TcxGridDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo)
    : grid::TcxGridTableCellViewInfo(ARowViewInfo) {}

// True tells TcxGridDataRowViewInfo::MoveToRecords that this object can go on serving the row; on
// false the row makes a new area.
bool TcxGridDataRowCellsAreaViewInfo::RenewForLayout() {
  RenewForRow();
  return true;
}

TcxGridDataRowViewInfo* TcxGridDataRowCellsAreaViewInfo::RowViewInfo() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}

// The area is shown where the view has no columns, as otherwise the cells themselves cover the
// row.
bool TcxGridDataRowCellsAreaViewInfo::CalculateVisible() {
  TcxGridHeaderViewInfo* header = RowViewInfo()->GridViewInfo()->HeaderViewInfo();
  return !header || header->Count() == 0;
}

// Tells whether nothing of the row's data lies below the cells. A preview above the cells or one
// without height does not count. The data cells ask this as well before they take a bottom border.
bool TcxGridDataRowCellsAreaViewInfo::GetIsBottom() {
  TcxGridPreviewCellViewInfo* preview = RowViewInfo()->PreviewViewInfo();
  if (!preview) return true;
  return RowViewInfo()->GridView()->Preview()->Place() == TcxGridPreviewPlace::ppTop || preview->GetHeight() == 0;
}

bool TcxGridDataRowCellsAreaViewInfo::DrawMergedCells() { return RowViewInfo()->GetTransparent(); }

TcxBorders TcxGridDataRowCellsAreaViewInfo::GetBorders() {
  return RowViewInfo()->GridViewInfo()->GetCellBorders(true, GetIsBottom());
}

TColor TcxGridDataRowCellsAreaViewInfo::GetBorderColor(TcxBorder) { return RowViewInfo()->GridViewInfo()->GridLineColor(); }

int TcxGridDataRowCellsAreaViewInfo::GetBorderWidth(TcxBorder) { return RowViewInfo()->GridViewInfo()->GridLineWidth(); }

void TcxGridDataRowCellsAreaViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  // The null item asks for the style of the record as a whole, since this area belongs to no
  // column.
  RowViewInfo()->GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, AParams);
}

// ---- data cell ------------------------------------------------------------------------------

TcxGridDataCellViewInfo::TcxGridDataCellViewInfo(grid::TcxCustomGridRecordViewInfo* ARecordViewInfo,
                                                 grid::TcxCustomGridTableItem* AItem)
    : grid::TcxGridTableDataCellViewInfo(ARecordViewInfo, AItem) {}

TcxGridDataCellViewInfo::~TcxGridDataCellViewInfo() { leaveMerge(); }

// A merge is held by raw pointers in both directions, and both are cut here. The lower cells keep
// FIsMerged set with a null FMergingCell, which is why other methods test the flag and the pointer
// together.
void TcxGridDataCellViewInfo::leaveMerge() {
  // The lists are read only by a cell of a merge (a merged cell's merging
  // cell is set with FIsMerged): those of other cells stay out of the cache.
  if (FIsMerging)
    for (TcxGridDataCellViewInfo* cell : FMergedCells) cell->FMergingCell = nullptr;
  if (FIsMerged && FMergingCell) {
    auto& list = FMergingCell->FMergedCells;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TcxGridDataCellViewInfo::Retire() {
  // The order matters: leaveMerge decides by the two flags whom to tell, and ClearMerging resets
  // them. The other way round the neighbours would keep pointers to a cell that has left.
  leaveMerge();
  ClearMerging();
  grid::TcxGridTableDataCellViewInfo::Retire();
}

void TcxGridDataCellViewInfo::Reuse(grid::TcxCustomGridRecordViewInfo* ARecordViewInfo) {
  grid::TcxGridTableDataCellViewInfo::Reuse(ARecordViewInfo);
  // A cell taken from the pool starts like a new one, with no merge and no original place from the
  // row it served before.
  ClearMerging();
  OriginalBounds = TRect{};
}

void TcxGridDataCellViewInfo::LeaveShownRecord() {
  // As Retire and Reuse leave it.
  leaveMerge();
  ClearMerging();
  OriginalBounds = TRect{};
  grid::TcxGridTableDataCellViewInfo::LeaveShownRecord();
}

// The quick path for a row that shows another record at the same place. The conditions are tested
// before anything is changed, so on false the cell is as it was and the row can go on with the
// usual way of keeping and placing it.
bool TcxGridDataCellViewInfo::TakeRowRecordKeepingPlace(int ALeft, int ATop, int ALookGeneration,
                                                        bool ACellsMayMerge) {
  // CanTakeRecordKeepingLook's part of the cell.
  if (ClassType() != &TcxGridDataCellViewInfo::classInfo() || !ShowedAnotherRecordAt(ALeft, ATop) ||
      !IsOwnLookKeepable(GridRecord(), ALookGeneration))
    return false;
  // LeaveShownRecord, the merge left only where there may be one.
  if (ACellsMayMerge) {
    leaveMerge();
    ClearMerging();
  }
  OriginalBounds = TRect{};
  grid::TcxGridTableDataCellViewInfo::LeaveShownRecord();
  RecordTakenKeepingPlace();
  return true;
}

TcxGridDataRowViewInfo* TcxGridDataCellViewInfo::RowViewInfo() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}

TcxGridColumn* TcxGridDataCellViewInfo::Column() const { return static_cast<TcxGridColumn*>(Item()); }

bool TcxGridDataCellViewInfo::CanDrawSelected() {
  // With an edit form open in the row its cells do not follow the selection: they are drawn
  // unselected when InvertSelect is off, and GetAlwaysSelected makes them selected when it is on.
  if (RowViewInfo()->HasInplaceEditFormArea() && !TableView()->OptionsSelection()->InvertSelect()) return false;
  return grid::TcxGridTableDataCellViewInfo::CanDrawSelected();
}

bool TcxGridDataCellViewInfo::GetAlwaysSelected() {
  if (RowViewInfo()->HasInplaceEditFormArea() && TableView()->OptionsSelection()->InvertSelect()) return true;
  return grid::TcxGridTableDataCellViewInfo::GetAlwaysSelected();
}

void TcxGridDataCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  grid::TcxCustomGridTableViewStyles* styles = TableView()->Styles();
  // Cells that are selected whatever the state go straight to the selection style. The others ask
  // for the cell style, which is told to leave the selection out when CanDrawSelected says so, and
  // share the params cache of the rows.
  if (GetAlwaysSelected())
    styles->GetSelectionParams(GridRecord(), Item(), AParams);
  else
    styles->GetDataCellParams(GridRecord(), Item(), AParams, !CanDrawSelected(),
                              RecordViewInfo()->RecordsViewInfo()->DataCellParamsCache());
}

TcxGridTableViewInfo* TcxGridDataCellViewInfo::TableGridViewInfo() const { return RowViewInfo()->GridViewInfo(); }

// The height of a cell in a merging column depends on the values in the rows below it, so its
// layout cannot be carried over on the strength of its own record.
bool TcxGridDataCellViewInfo::CanKeepLayout() {
  return !Column()->CanCellMerging() && grid::TcxGridTableDataCellViewInfo::CanKeepLayout();
}

bool TcxGridDataCellViewInfo::CanTakeRecordKeepingLook() {
  // A preview's text wraps; a cell over a row's edit form area or a master
  // row's holds more than its params.
  return ClassType() == &TcxGridDataCellViewInfo::classInfo() &&
         RowViewInfo()->ClassType() == &TcxGridDataRowViewInfo::classInfo() && !RowViewInfo()->HasInplaceEditFormArea();
}

// A cell of an expanded row may still be taken into the merge from above, but the merge ends with
// it: AfterRowsViewInfoCalculate stops after such a cell, because something else follows the row.
bool TcxGridDataCellViewInfo::CanBeMergingCell() { return !RecordViewInfo()->Expanded(); }

bool TcxGridDataCellViewInfo::CanCellMerging() { return !RecordViewInfo()->Expanded() && Column()->CanCellMerging(); }

// This resets the cell's own side alone and tells no neighbour. It must follow leaveMerge, or be
// run for the cells of all the rows together, as the offset pass does.
void TcxGridDataCellViewInfo::ClearMerging() {
  // As leaveMerge: the lists of a cell of no merge are empty already.
  if (FIsMerging) FMergedCells.clear();
  if (FIsMerged) FMergingCell = nullptr;
  FIsMerged = false;
  FIsMerging = false;
}

void TcxGridDataCellViewInfo::AfterRowsViewInfoCalculate() {
  // Rows are handled from top to bottom, so a cell already claimed by a row above starts no merge
  // of its own. For the values A, A, A, B the first cell claims the next two, these return here,
  // and the fourth starts afresh.
  if (FIsMerged) {
    UpdateBounds();
    return;
  }
  if (CanCellMerging() && !TableGridViewInfo()->IsInternalUse()) {
    editors::TcxCustomEditProperties* properties = Properties();
    const rtl::Variant value = GetDisplayValue();
    TcxGridRowsViewInfo* rows = RowViewInfo()->RowsViewInfo();
    const int index = Column()->VisibleIndex();
    // A row outside the list has the index -1 and would start at 0, so the test for 1 keeps such a
    // row from merging with the list's first one.
    for (int i = RowViewInfo()->Index() + 1; i >= 1 && i < rows->Count(); ++i) {
      auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->Items(i));
      // The merge ends at the first row that is not a data row, was not laid out or lacks this
      // column. Stepping over such a row would make the cell cover it.
      if (!row || !row->Calculated() || index >= row->CellViewInfoCount()) break;
      TcxGridDataCellViewInfo* lower = row->CellViewInfos(index);
      if (!lower->Calculated()) break;
      // Values are compared with those of the topmost cell, not with the neighbour just above. A
      // column's own comparison that accepts near values therefore cannot drift from row to row.
      if (!Column()->DoCompareValuesForCellMerging(static_cast<TcxGridDataRow*>(GridRecord()), properties, value,
                                                   static_cast<TcxGridDataRow*>(row->GridRecord()),
                                                   lower->Properties(), lower->GetDisplayValue()))
        break;
      FIsMerging = true;
      FMergedCells.push_back(lower);
      lower->FIsMerged = true;
      lower->FMergingCell = this;
      if (!lower->CanBeMergingCell()) break;
    }
  }
  // Runs also for a cell that merged with nothing, as it may still have the height of a merge it
  // led before.
  UpdateBounds();
}

// Clearing without leaveMerge is enough here, because the rows view info calls this for its rows
// before it forms any merge again.
void TcxGridDataCellViewInfo::AfterRowsViewInfoOffset() { ClearMerging(); }

void TcxGridDataCellViewInfo::UpdateBounds() {
  if (FIsMerging && !FMergedCells.empty()) {
    TRect r = Bounds;
    // The cell grows to the bottom of the last one it took in: with three rows of 20 starting at
    // 100 its bottom goes from 120 to 160.
    r.bottom = FMergedCells.back()->Bounds.bottom;
    // The base version is named outright because the cell's own Calculate would run the whole data
    // cell layout; here nothing but the rectangle and what hangs on it is to change.
    grid::TcxCustomGridCellViewInfo::Calculate(r);
  } else if (!FIsMerging && Bounds.bottom - Bounds.top != OriginalHeight()) {
    TRect r = Bounds;
    // Without a merge the cell goes back to the height it had in its own row, which OriginalBounds
    // kept while the merge lasted.
    r.bottom = r.top + OriginalHeight();
    grid::TcxCustomGridCellViewInfo::Calculate(r);
  }
}

void TcxGridDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  grid::TcxGridTableDataCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // While the cell leads a merge its bounds span several rows. OriginalBounds then keeps the place
  // in its own row, which hit testing and the return to the single height need.
  if (!FIsMerging) OriginalBounds = Bounds;
  // The leading cell draws for the whole merge, so it is laid out again in its present bounds when
  // one of the cells below it is.
  if (FIsMerged && FMergingCell) FMergingCell->grid::TcxCustomGridCellViewInfo::Calculate(FMergingCell->Bounds);
}

void TcxGridDataCellViewInfo::BeforeRecalculation() {
  grid::TcxGridTableDataCellViewInfo::BeforeRecalculation();
  RowViewInfo()->BeforeCellRecalculation();
}

bool TcxGridDataCellViewInfo::HasHitTestPoint(const TPoint& P) {
  // The leading cell answers for its own row alone, although it is drawn across the merge. The
  // rows below answer through their merged cells, so a click reaches the record that is really
  // under the pointer.
  if (FIsMerging) return rectHas(OriginalBounds, P);
  return grid::TcxGridTableDataCellViewInfo::HasHitTestPoint(P);
}

void TcxGridDataCellViewInfo::Offset(int DX, int DY) {
  grid::TcxGridTableDataCellViewInfo::Offset(DX, DY);
  OriginalBounds = rectMoved(OriginalBounds, DX, DY);
}

bool TcxGridDataCellViewInfo::GetIsVisibleForPainting() {
  // A merged cell is not painted, because the leading cell covers its place; it stays in the row
  // for hit tests, selection and focus.
  return !FIsMerged && grid::TcxGridTableDataCellViewInfo::GetIsVisibleForPainting();
}

bool TcxGridDataCellViewInfo::MouseMove(grid::TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  // The pointer is over a cell that is not drawn, so its move is passed to the one that is, which
  // can then show the hot state.
  if (FIsMerged && FMergingCell) return FMergingCell->MouseMove(AHitTest, AShift);
  return grid::TcxGridTableDataCellViewInfo::MouseMove(AHitTest, AShift);
}

// One drawn cell has to stand for several records here. If the merge leads and the focused record
// is one of the lower ones, that record's cell decides: with rows 0 to 2 merged and row 1 focused,
// the answer is that of the cell in row 1. Under multiple selection without such a row, one
// selected cell is enough.
bool TcxGridDataCellViewInfo::CalculateSelected() {
  if (RowViewInfo()->HasInplaceEditFormArea()) return GetAlwaysSelected();
  bool result = grid::TcxGridTableDataCellViewInfo::CalculateSelected();
  if (!FIsMerging) return result;
  TcxGridTableView* view = RowViewInfo()->GridView();
  const bool multiSelect = view->OptionsSelection()->MultiSelect();
  auto anySelected = [this] {
    for (TcxGridDataCellViewInfo* cell : FMergedCells)
      if (cell->Selected()) return true;
    return false;
  };
  // With multiple selection, no InvertSelect and the focus in another column, the focused row gets
  // no precedence: the merge looks selected as soon as one of its cells is.
  if (multiSelect && !view->OptionsSelection()->InvertSelect() && view->Controller()->FocusedItem() != Item())
    return result || anySelected();
  if (!RecordViewInfo()->Focused()) {
    for (TcxGridDataCellViewInfo* cell : FMergedCells)
      if (cell->RecordViewInfo()->Focused()) return cell->Selected();
    if (multiSelect) return anySelected();
  }
  return result;
}

// The leading cell takes the focus of whichever merged row has it, so the focus is shown even if
// the focused record is not the topmost.
bool TcxGridDataCellViewInfo::GetFocused() {
  if (FIsMerging && !RecordViewInfo()->Focused())
    for (TcxGridDataCellViewInfo* cell : FMergedCells)
      if (cell->RecordViewInfo()->Focused()) return cell->GetFocused();
  return grid::TcxGridTableDataCellViewInfo::GetFocused();
}

int TcxGridDataCellViewInfo::CalculateWidth() { return RowViewInfo()->GetCellWidth(Column()->VisibleIndex()); }

TcxBorders TcxGridDataCellViewInfo::GetBorders() {
  TcxGridDataRowCellsAreaViewInfo* area = RowViewInfo()->CellsAreaViewInfo();
  TcxGridColumn* column = Column();
  // The column's place, the same for all its cells of a layout.
  bool mostRight = false;
  bool mostBottom = false;
  grid::TcxGridDataCellParamsCache* cache = RecordViewInfo()->RecordsViewInfo()->DataCellParamsCache();
  const int index = column->Index();
  // The cached answer packs two flags: bit 0 for the rightmost column and bit 1 for the bottom
  // one, so 3 means both. A negative value means that nothing is stored yet, and then the column
  // is asked and the answer kept for its other cells.
  const int edges = cache ? cache->Edges(column, index) : -1;
  if (edges >= 0) {
    mostRight = (edges & 1) != 0;
    mostBottom = (edges & 2) != 0;
  } else {
    mostRight = column->GetIsMostRight();
    mostBottom = column->GetIsMostBottom();
    if (cache) cache->SetEdges(column, index, mostRight, mostBottom);
  }
  // The bottom column of the row does not count as the bottom while a preview with a height
  // follows the cells, since the row goes on below them.
  return RowViewInfo()->GetCellBorders(mostRight, mostBottom && (!area || area->GetIsBottom()));
}

TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder) { return TableGridViewInfo()->GridLineColor(); }

int TcxGridDataCellViewInfo::GetBorderWidth(TcxBorder) { return TableGridViewInfo()->GridLineWidth(); }

bool TcxGridDataCellViewInfo::GetMultiLine() {
  return grid::TcxGridTableDataCellViewInfo::GetMultiLine() || RowViewInfo()->GetAutoHeight();
}

// ---- preview --------------------------------------------------------------------------------

int TcxGridPreviewCellViewInfo::GetHeight() {
  // The height is remembered per record and measured once until the cache item is unassigned. A
  // height of 0 is a valid entry, which is why a flag and not the number tells whether it is
  // known. Without a cache item the cast gives null and each call measures.
  auto* cache = dynamic_cast<TcxGridTableViewInfoCacheItem*>(RecordViewInfo()->CacheItem());
  if (cache && cache->IsPreviewHeightAssigned()) return cache->PreviewHeight();
  const int height = CalculateHeight();
  if (cache) cache->SetPreviewHeight(height);
  return height;
}

int TcxGridPreviewCellViewInfo::CalculateHeight() {
  auto* cache = dynamic_cast<TcxGridTableViewInfoCacheItem*>(RecordViewInfo()->CacheItem());
  // Once the height is cached this answers with the height the cell has now. GetHeight does not
  // come here in that case, so it is the other callers who see the placed size.
  if (cache && cache->IsPreviewHeightAssigned()) return Bounds.bottom - Bounds.top;
  TcxGridPreview* preview = RowViewInfo()->GridView()->Preview();
  int height;
  if (preview->AutoHeight()) {
    height = grid::TcxGridTableDataCellViewInfo::CalculateHeight();
  } else {
    CalculateParams();
    // The fixed height comes from the line count: with a font 13 high and 3 lines it is 13 * 3 + 4
    // = 43. A count of 0 gives no preview at all in this mode.
    height = preview->MaxLineCount() == 0
                 ? 0
                 : TableGridViewInfo()->GetFontHeight(Params.Font) * preview->MaxLineCount() + 4;
  }
  // Zero has to stay zero. GetCellHeight could add a grid line to it, and an empty preview would
  // then leave a strip below the cells.
  return height != 0 ? RowViewInfo()->RowsViewInfo()->GetCellHeight(height) : 0;
}

int TcxGridPreviewCellViewInfo::CalculateWidth() { return RowViewInfo()->GetDataWidth(); }

int TcxGridPreviewCellViewInfo::GetMaxLineCount() { return RowViewInfo()->GridView()->Preview()->MaxLineCount(); }

TRect TcxGridPreviewCellViewInfo::GetTextAreaBounds() {
  TRect r = TcxGridDataCellViewInfo::GetTextAreaBounds();
  TcxGridPreview* preview = RowViewInfo()->GridView()->Preview();
  // The inherited text area is widened by 2 on each side and then narrowed by the preview's own
  // indents: a left indent of 20 moves the text 18 pixels further in than in an ordinary cell.
  r.left += -2 + preview->LeftIndent();
  r.right -= -2 + preview->RightIndent();
  return r;
}

TRect TcxGridPreviewCellViewInfo::GetEditViewDataContentOffsets() {
  TRect r = TcxGridDataCellViewInfo::GetEditViewDataContentOffsets();
  TcxGridPreview* preview = RowViewInfo()->GridView()->Preview();
  // The editor's offsets come from the same indents as the text, so that the text does not jump
  // when editing starts; an indent of 20 gives an offset of 19.
  r.left = preview->LeftIndent() - 1;
  r.right = preview->RightIndent() - 1;
  return r;
}

TcxBorders TcxGridPreviewCellViewInfo::GetBorders() {
  const bool top = RowViewInfo()->GridView()->Preview()->Place() == TcxGridPreviewPlace::ppTop;
  // A preview above the cells has something below it only if the row has cells. In a view without
  // columns it still counts as the row's bottom part.
  const bool hasCells = RowViewInfo()->CellViewInfoCount() > 0;
  return TableGridViewInfo()->GetCellBorders(true, !(top && hasCells));
}

ui::TBitmap* TcxGridPreviewCellViewInfo::GetBackgroundBitmap() {
  return RowViewInfo()->GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbPreview);
}

// ---- data row -------------------------------------------------------------------------------

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                               grid::TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARecordsViewInfo, ARecord) {
  TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo();
  // The slots are created empty, one per header item, and filled on demand by CellViewInfos. Code
  // that must not create a cell reads them through InternalCellViewInfos and has to expect null.
  FCellViewInfos.resize(static_cast<size_t>(header ? header->Count() : 0));
  // The rows view info chooses the class of the area, so another kind of rows can supply an area
  // of its own.
  FCellsAreaViewInfo.reset(RowsViewInfo()->CreateCellsAreaViewInfo(this));
}

TcxGridDataRowViewInfo::~TcxGridDataRowViewInfo() {
  // A keeping that was put off after the last relayout is carried out now, so the cells reach the
  // pool in the same state as those of other rows.
  KeepCellsWithRow();
  FInplaceEditFormAreaViewInfo.reset();
  FPreviewViewInfo.reset();
  FCellsAreaViewInfo.reset();
  // During a layout pass the rows made next take the cells back.
  grid::DataCellPool& pool = TableViewInfo()->CellPool();
  if (pool.IsOpen())
    for (auto& cell : FCellViewInfos)
      if (cell) pool.Keep(std::move(cell));
  FCellViewInfos.clear();
}

void TcxGridDataRowViewInfo::AfterConstruction() {
  TcxCustomGridRowViewInfo::AfterConstruction();
  if (GetShowPreview())
    FPreviewViewInfo = std::make_unique<TcxGridPreviewCellViewInfo>(this, GridView()->Preview()->Column());
  if (GetShowInplaceEditFormContainer()) {
    FInplaceEditFormAreaViewInfo = std::make_unique<TcxGridInplaceEditFormAreaViewInfo>(GridViewInfo(), this);
    // The row's remembered height is that of a row without the form.
    if (grid::TcxCustomGridTableViewInfoCacheItem* cache = CacheItem()) cache->UnassignValues(true);
  }
}

bool TcxGridDataRowViewInfo::CanKeepThroughRelayout() {
  // Rows of other kinds (a master row's details, a new item row) hold more.
  if (ClassType() != &TcxGridDataRowViewInfo::classInfo() || IsFixedOnTop() || FPreviewViewInfo ||
      FInplaceEditFormAreaViewInfo || GetShowPreview() || GetShowInplaceEditFormContainer())
    return false;
  TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo();
  // The cells match the columns by position, so a different number of columns settles the matter
  // before single cells are compared.
  if (!header || header->Count() != CellViewInfoCount()) return false;
  TcxGridTableView* view = GridView();
  // A cell is made for the column at its place: while the visible columns
  // stay as they were when the cells were last found to be theirs, they
  // still are (and the cells, cold by now, are not read).
  const int generation = view->VisibleItemsGeneration();
  if (cellItemsGeneration_ == generation) return true;
  // An empty slot is no hindrance, as its cell will be made for the column standing there. Once
  // the comparison has succeeded, the generation is noted and later layouts skip this loop.
  for (int i = 0; i < CellViewInfoCount(); ++i)
    if (const TcxGridDataCellViewInfo* cell = InternalCellViewInfos(i))
      if (cell->Item() != view->VisibleColumns(i)) return false;
  cellItemsGeneration_ = generation;
  return true;
}

bool TcxGridDataRowViewInfo::CanTakeRecord(grid::TcxCustomGridRecord* ARecord) {
  // A plain data row made for ARecord would be of this class, with no parts
  // of another kind; its cells are those of the columns shown now.
  if (!ARecord || ARecord->GetViewInfoClass() || !RowsViewInfo()->MakesPlainDataRowFor(ARecord)) return false;
  auto* row = dynamic_cast<TcxGridDataRow*>(ARecord);
  // The record must not show an open edit form, since a row with the form has parts that this one
  // lacks. Special rows are left out of that question, in agreement with
  // GetShowInplaceEditFormContainer.
  if (!row || (!row->IsSpecial() && row->GetEditFormVisible())) return false;
  // Among groups a row's indent, footers and height follow its record's
  // place in them: rows are kept only while nothing is grouped.
  TcxGridTableView* view = GridView();
  if (view->GroupedColumnCount() != 0 || view->IsMasterView() || ARecord->Level() != 0 ||
      (GridRecord() && GridRecord()->Level() != 0))
    return false;
  return CanKeepThroughRelayout();
}

void TcxGridDataRowViewInfo::MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) {
  TcxCustomGridRowViewInfo::MoveToRecords(ARecordsViewInfo);
  // A banded row's cells area holds the bands' view infos, made anew with
  // the view's parts: it turns to the new ones, or is made again.
  if (!FCellsAreaViewInfo || !FCellsAreaViewInfo->RenewForLayout())
    FCellsAreaViewInfo.reset(RowsViewInfo()->CreateCellsAreaViewInfo(this));
}

void TcxGridDataRowViewInfo::KeepThroughRelayout() {
  TcxCustomGridRowViewInfo::KeepThroughRelayout();
  FCellHeight = 0;
  FCellsAreaBounds = TRect{};
  // The cells still hold the places of the layout before. The flag stays set until Calculate has
  // placed the visible cells of a row without hidden columns; otherwise LeaveKeptPlaces goes
  // through the rest.
  FCellsLeftUnplaced = true;
  // The layout places the cells of a row of a fixed height one by one,
  // each kept just before it is placed; a row of its own height measures
  // them first.
  FCellsToKeep = true;
  if (GetAutoHeight()) KeepCellsWithRow();
}

void TcxGridDataRowViewInfo::KeepCellsWithRow() {
  // The flag is taken and cleared in one step, so repeated calls cost nothing. Methods that read
  // the cells outside the row's placing call this first, as they would otherwise meet cells not
  // yet prepared for the new layout.
  if (!std::exchange(FCellsToKeep, false)) return;
  for (auto& cell : FCellViewInfos)
    if (cell) cell->KeepWithRow();
}

bool TcxGridDataRowViewInfo::GetShowInplaceEditFormContainer() {
  auto* row = rtl::CachedCast<TcxGridDataRow>(GridRecord());
  return row && !row->IsSpecial() && row->GetEditFormVisible();
}

// The form may replace the row's cells entirely. Height, form position and placing all branch on
// this answer, so they must ask it here and not repeat the condition.
bool TcxGridDataRowViewInfo::IsNeedHideTableRowCells() {
  return FInplaceEditFormAreaViewInfo && GridView()->OptionsBehavior()->NeedHideCurrentRow();
}

int TcxGridDataRowViewInfo::GetInplaceEditFormLeftPosition() {
  TcxGridTableView* view = GridView();
  const int indicator = view->OptionsView()->Indicator() ? view->OptionsView()->IndicatorWidth() : 0;
  // When the row is scrolled to the left its data may begin far outside the window, say at -180.
  // The larger value keeps the form at the visible edge.
  return std::max(GetDataIndent(), GridViewInfo()->ClientBounds().left + indicator);
}

// The form goes below whatever is lowest: at the row's top if the cells are hidden, below the
// cells if there is no preview or it lies above them, and otherwise below the preview.
int TcxGridDataRowViewInfo::GetInplaceEditFormTopPosition() {
  if (IsNeedHideTableRowCells()) return Bounds.top;
  if (!FPreviewViewInfo || GridView()->Preview()->Place() == TcxGridPreviewPlace::ppTop)
    return FCellsAreaBounds.bottom;
  return FPreviewViewInfo->Bounds.bottom;
}

void TcxGridDataRowViewInfo::CalculateInplaceEditForm() {
  FInplaceEditFormAreaViewInfo->Calculate(GetInplaceEditFormLeftPosition(), GetInplaceEditFormTopPosition());
}

TRect TcxGridDataRowViewInfo::GetInplaceEditFormClientBounds() {
  return FInplaceEditFormAreaViewInfo ? FInplaceEditFormAreaViewInfo->GetInplaceEditFormClientBounds() : TRect{};
}

void TcxGridDataRowViewInfo::CancelInplaceEditFormEditing() {
  if (TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm()) form->CancelExecute();
}

void TcxGridDataRowViewInfo::UpdateInplaceEditFormEditing() {
  if (TcxGridTableViewInplaceEditForm* form = GridView()->InplaceEditForm()) form->UpdateExecute();
}

int TcxGridDataRowViewInfo::GetWidth() {
  const int rowWidth = TcxCustomGridRowViewInfo::GetWidth();
  if (!FInplaceEditFormAreaViewInfo) return rowWidth;
  // With the form open the row reaches at least to the right edge of the client area: a row
  // starting at -100 in a client ending at 800 is 900 wide even if its columns take 600.
  // GetDataWidth still gives the columns' width, so the cells are not stretched.
  return std::max(GridViewInfo()->ClientBounds().right - Bounds.left, rowWidth);
}

int TcxGridDataRowViewInfo::GetDataWidth() {
  if (!FInplaceEditFormAreaViewInfo) return TcxCustomGridRowViewInfo::GetDataWidth();
  return RowsViewInfo()->GetRowWidth() - LevelIndent();
}

bool TcxGridDataRowViewInfo::HasFocusRect() {
  return !FInplaceEditFormAreaViewInfo && TcxCustomGridRowViewInfo::HasFocusRect();
}

// True promises that the row needs no fresh look. Whatever the cells alone cannot answer for (a
// preview, an edit form, a slot still empty, a row not laid out) gives false.
bool TcxGridDataRowViewInfo::ShowsCurrentState() {
  KeepCellsWithRow();
  if (!Calculated() || HasPreview() || FInplaceEditFormAreaViewInfo || FCellViewInfos.empty()) return false;
  // The record's focus and selection and the control's focus, asked once
  // for all the cells (unless a placing asked them already).
  std::optional<PlacingCells> placing;
  if (!CellPlacingStates()) placing.emplace(this);
  for (int i = 0; i < CellViewInfoCount(); ++i) {
    TcxGridDataCellViewInfo* cell = InternalCellViewInfos(i);
    if (!cell || !cell->ShowsCurrentState()) return false;
  }
  return true;
}

bool TcxGridDataRowViewInfo::GetShowPreview() { return GridView()->Preview()->Active(); }

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::CellViewInfos(int AIndex) {
  // A cell asked for outside the row's placing is kept first, with the rest.
  KeepCellsWithRow();
  // The bounds-checked access throws for an index outside the row. The slot is taken by reference
  // because it may be filled further down.
  std::unique_ptr<TcxGridDataCellViewInfo>& slot = FCellViewInfos.at(static_cast<size_t>(AIndex));
  if (slot) return slot.get();
  CellLookChanged();
  TcxGridColumn* column = GridView()->VisibleColumns(AIndex);
  // The pool is asked for a cell of the same column and of exactly this class before a new one is
  // made. The class asked for is what makes the cast of the released pointer valid.
  if (std::unique_ptr<grid::TcxGridTableDataCellViewInfo> kept =
          TableViewInfo()->CellPool().Take(column, &TcxGridDataCellViewInfo::classInfo(), this))
    slot.reset(static_cast<TcxGridDataCellViewInfo*>(kept.release()));
  else
    slot = std::make_unique<TcxGridDataCellViewInfo>(this, column);
  return slot.get();
}

// Looks without creating: a hidden column, an index outside the row and a cell not made yet all
// give null.
TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::FindCellViewInfo(grid::TcxCustomGridTableItem* AItem) {
  if (!AItem) return nullptr;
  const int index = AItem->VisibleIndex();
  if (index < 0 || index >= CellViewInfoCount()) return nullptr;
  return InternalCellViewInfos(index);
}

grid::TcxGridTableDataCellViewInfo* TcxGridDataRowViewInfo::GetCellViewInfoByItem(
    grid::TcxCustomGridTableItem* AItem) {
  // The order of the search decides which cell stands for an item that could be shown in more than
  // one place: the preview first, then the open form, then the row's own cell.
  if (FPreviewViewInfo && AItem == FPreviewViewInfo->Item()) return FPreviewViewInfo.get();
  // With the form open the record's values are edited in the form's cells.
  if (FInplaceEditFormAreaViewInfo)
    if (grid::TcxGridTableDataCellViewInfo* cell = FInplaceEditFormAreaViewInfo->FindCellViewInfo(AItem)) return cell;
  return FindCellViewInfo(AItem);
}

bool TcxGridDataRowViewInfo::IsCellVisible(int AIndex) {
  return GridViewInfo()->HeaderViewInfo()->Items(AIndex)->Visible();
}

int TcxGridDataRowViewInfo::GetCellLeftBound(int AIndex) {
  // The position comes from the laid out header, whose item index is also the cell's index. The
  // header must therefore be calculated before the rows, as TcxGridTableViewInfo::Calculate does.
  return GridViewInfo()->HeaderViewInfo()->Items(AIndex)->DataOffset();
}

int TcxGridDataRowViewInfo::GetCellWidth(int AIndex) {
  return GridViewInfo()->HeaderViewInfo()->Items(AIndex)->RealWidth();
}

int TcxGridDataRowViewInfo::GetCellTopBound(int AIndex) {
  return FCellsAreaBounds.top + GridViewInfo()->GetCellTopOffset(AIndex, FCellHeight);
}

int TcxGridDataRowViewInfo::GetCellHeight(int AIndex) {
  TcxGridDataCellViewInfo* cell = InternalCellViewInfos(AIndex);
  // A cell leading a merge keeps its grown height when it is laid out again; the column's height
  // would shrink it to a single row.
  if (cell && cell->IsMerging()) return cell->Bounds.bottom - cell->Bounds.top;
  return GridViewInfo()->GetCellHeight(AIndex, FCellHeight);
}

TcxBorders TcxGridDataRowViewInfo::GetCellBorders(bool AIsRight, bool AIsBottom) {
  return GridViewInfo()->GetCellBorders(AIsRight, AIsBottom);
}

int TcxGridDataRowViewInfo::GetCellHeightValue() {
  if (!GetAutoHeight()) return RowsViewInfo()->RowHeight();
  // In a row with automatic height the cells get what the preview and the form leave: of a data
  // height of 100, a preview of 20 and a form of 30 leave 50. Other rows use the common height.
  return GetDataHeight() - (FPreviewViewInfo ? FPreviewViewInfo->GetHeight() : 0) -
         (FInplaceEditFormAreaViewInfo ? FInplaceEditFormAreaViewInfo->GetHeight() : 0);
}

// Starts with the whole data part and cuts off the preview on its side and the form at the bottom.
// For a row at 100 with a data height of 60 and a preview of 20 on top, the cells get 120 to 160.
TRect TcxGridDataRowViewInfo::GetCellsAreaBounds() {
  TRect r;
  r.left = GetDataIndent();
  r.right = r.left + GetDataWidth();
  r.top = Bounds.top;
  r.bottom = r.top + GetDataHeight();
  if (FPreviewViewInfo) {
    if (GridView()->Preview()->Place() == TcxGridPreviewPlace::ppTop)
      r.top += FPreviewViewInfo->GetHeight();
    else
      r.bottom -= FPreviewViewInfo->GetHeight();
  }
  if (FInplaceEditFormAreaViewInfo) r.bottom -= FInplaceEditFormAreaViewInfo->GetHeight();
  return r;
}

int TcxGridDataRowViewInfo::CalculateDataAutoHeight(bool ACheckEditingCell) {
  int height = 0;
  grid::TcxCustomGridTableItem* editing = Controller()->EditingItem();
  const bool editingHere = GridRecord() && GridRecord()->IsEditing();
  for (int i = 0; i < CellViewInfoCount(); ++i) {
    TcxGridDataCellViewInfo* cell = CellViewInfos(i);
    // Leaving out the cell being edited gives the height that the other cells need, which is the
    // lower limit for a growing editor.
    if (!ACheckEditingCell && editingHere && cell->Item() == editing) continue;
    // The tallest cell sets the height. CellViewInfos makes cells that do not exist yet, so
    // measuring a row fills its slots; a row without columns gives 0.
    height = std::max(height, RowsViewInfo()->GetCellHeight(cell->MeasureHeight()));
  }
  return height;
}

// Example with a row of 20, a preview of 15, a form of 120 and a bottom part of 1: the row is 156
// high. If the form hides the cells, neither they nor the preview count and 121 remain.
int TcxGridDataRowViewInfo::CalculateHeight() {
  int height = 0;
  if (!IsNeedHideTableRowCells()) {
    height = GetAutoHeight() ? CalculateDataAutoHeight(true) : RowsViewInfo()->DataRowHeight();
    if (FPreviewViewInfo) height += FPreviewViewInfo->GetHeight();
  }
  if (FInplaceEditFormAreaViewInfo) height += FInplaceEditFormAreaViewInfo->GetHeight();
  return height + GetBottomPartHeight();
}

int TcxGridDataRowViewInfo::CalculateMultilineEditMinHeight() {
  int height = GetAutoHeight() ? CalculateDataAutoHeight(false) : RowsViewInfo()->DataRowHeight();
  const int lineAddition = linesAtBottom(GridViewInfo()->GridLines()) ? GridViewInfo()->GridLineWidth() : 0;
  // The editor lies inside the cell, so the grid line below the cell and 2 more pixels are taken
  // off: a row of 20 with a line of 1 leaves 17.
  return height - lineAddition - 2;
}

int TcxGridDataRowViewInfo::GetBaseHeight() {
  int height = TcxCustomGridRowViewInfo::GetBaseHeight();
  // The preview is subtracted only where CalculateHeight added it, which it does not while the
  // form hides the cells. The base height is what row sizing changes.
  if (FPreviewViewInfo && !IsNeedHideTableRowCells()) height -= FPreviewViewInfo->GetHeight();
  if (FInplaceEditFormAreaViewInfo) height -= FInplaceEditFormAreaViewInfo->GetHeight();
  return height;
}

void TcxGridDataRowViewInfo::CheckRowHeight(int& AValue) {
  // The limits apply to the cells' part, so the preview and other extras are removed and added
  // back. With a value of 30, extras of 20 and a default height of 18, the remaining 10 are raised
  // to 18 and the result is 38.
  const int nonBase = GetNonBaseHeight();
  int height = std::max(AValue - nonBase, 1);
  height = std::max(height, GridView()->OptionsView()->DefaultDataRowHeight());
  AValue = height + nonBase;
}

void TcxGridDataRowViewInfo::SetRowHeight(int AValue) {
  // The option holds the height without the row's extras and applies to the view's data rows in
  // common. An unchanged height is not written, so the end of a sizing that changed nothing does
  // not turn an automatic height into an assigned one.
  if (AValue != GetRowHeight()) GridView()->OptionsView()->SetDataRowHeight(AValue - GetNonBaseHeight());
}

bool TcxGridDataRowViewInfo::CanSize() { return RowsViewInfo()->CanDataRowSize(); }

bool TcxGridDataRowViewInfo::GetAutoHeight() {
  // A row with its form open has the common height. Its cells are then not measured, whatever the
  // other rows do.
  return RowsViewInfo()->GetAutoDataRecordHeight() && !GetShowInplaceEditFormContainer();
}

void TcxGridDataRowViewInfo::CalculateCellViewInfo(int AIndex) {
  CellViewInfos(AIndex)->Calculate(GetCellLeftBound(AIndex), GetCellTopBound(AIndex), -1, GetCellHeight(AIndex));
}

const std::vector<TcxGridFollowedCellPlace>& TcxGridDataRowViewInfo::FollowedCellPlaces() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  // The places depend on the columns and the cell height alone, so the rows view info keeps one
  // list for rows of the same height, and this row builds it if none is there. Tops are stored as
  // offsets from the cells area, which lets rows at different positions share them.
  if (const auto* places = rows->FollowedCellPlaces(FCellHeight)) return *places;
  // No cell merges while rows follow widths: a cell's height is its column's.
  std::vector<TcxGridFollowedCellPlace> places(static_cast<size_t>(CellViewInfoCount()));
  TcxGridTableViewInfo* info = GridViewInfo();
  for (int i = 0; i < CellViewInfoCount(); ++i) {
    TcxGridFollowedCellPlace& place = places[static_cast<size_t>(i)];
    place.Visible = IsCellVisible(i);
    // For a hidden column nothing but the flag is filled in; callers test Visible before they read
    // the other fields.
    if (!place.Visible) continue;
    place.Left = GetCellLeftBound(i);
    place.Width = GetCellWidth(i);
    place.TopOffset = info->GetCellTopOffset(i, FCellHeight);
    place.Height = info->GetCellHeight(i, FCellHeight);
  }
  return rows->KeepFollowedCellPlaces(FCellHeight, std::move(places));
}

void TcxGridDataRowViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxCustomGridRowViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The area is settled before the preview, which is placed against its edges, and before the
  // cells, whose tops are counted from it.
  FCellsAreaBounds = GetCellsAreaBounds();
  if (FPreviewViewInfo) {
    const int height = FPreviewViewInfo->GetHeight();
    if (GridView()->Preview()->Place() == TcxGridPreviewPlace::ppTop)
      FPreviewViewInfo->Calculate(FCellsAreaBounds.left, Bounds.top, -1, height);
    else
      FPreviewViewInfo->Calculate(FCellsAreaBounds.left, FCellsAreaBounds.bottom, -1, height);
  }
  // This must be set before the loop: the cell tops, the cell heights and the shared list of
  // places are all derived from it.
  FCellHeight = GetCellHeightValue();
  if (!IsNeedHideTableRowCells()) {
    // Rows of other kinds lay out more after their cells.
    TcxGridRowsViewInfo* rows = RowsViewInfo();
    const bool defer = rows->DefersCellRefresh() && ClassType() == &TcxGridDataRowViewInfo::classInfo();
    PlacingCells placing(this);
    // Every cell placed now holds no place it was kept in.
    bool allPlaced = true;
    bool deferred = false;
    // The loop takes over the keeping that KeepThroughRelayout put off. From here on no helper
    // keeps the cells in one go; each path through the loop settles it for its own cell.
    const bool keep = std::exchange(FCellsToKeep, false);
    // After nothing but widths changed the cells whose columns stayed are
    // left as they are and those that moved are only moved.
    const bool followWidths = keep && rows->FollowsWidths();
    // A plain data row's cells stand where the columns put them, the same
    // for every such row; other kinds place their cells their own way.
    const std::vector<TcxGridFollowedCellPlace>* places =
        followWidths && ClassType() == &TcxGridDataRowViewInfo::classInfo() ? &FollowedCellPlaces() : nullptr;
    // The cells that only follow the widths keep their part of the paint
    // pack, moved with them, when the pack still holds.
    const bool packHeld = followWidths && TcxGridRowPackedCells::IsCurrent(this);
    // The flags record which cells merely moved. The others have their part of the pack taken anew
    // when the row is done.
    if (packHeld) FFollowedCells.assign(FCellViewInfos.size(), false);
    // After the data alone changed the cells that showed other records here
    // take the row's record at once (those kept the rows' usual way wait
    // for the rows' end); the pack keeps the parts of those that kept their
    // look, with their texts taken anew.
    const bool takeInPlace = keep && !followWidths && defer;
    const bool packKept = takeInPlace && TcxGridRowPackedCells::IsCurrent(this);
    if (packKept) FKeptLookCells.assign(FCellViewInfos.size(), false);
    // A plain data row's cells stand where the columns put them (see
    // FollowedCellPlaces); a row of this kind, of a fixed height and with no
    // edit form answers its part of whether its record may be handed to
    // its cells keeping their look once for them all.
    const std::vector<TcxGridFollowedCellPlace>* takePlaces =
        takeInPlace && ClassType() == &TcxGridDataRowViewInfo::classInfo() ? &FollowedCellPlaces() : nullptr;
    const bool rowKeepsLooks =
        takePlaces && GridRecord() && !FInplaceEditFormAreaViewInfo && !GetAutoHeight();
    const int lookGeneration = TableViewInfo()->LookGeneration();
    const bool cellsMayMerge = rows->ColumnsMergeCells();
    // What the row answers alike for the cells it leaves for later, asked
    // with the first of them.
    std::optional<TcxGridKeptLookRowAnswers> keptLook;
    const auto keptLookAnswers = [&](TcxGridDataCellViewInfo* ACell) {
      if (!keptLook) keptLook = KeptLookAnswers(ACell);
      return *keptLook;
    };
    for (int i = 0; i < CellViewInfoCount(); ++i) {
      // A kept cell that cannot just follow its column (its own column made
      // wider or narrower) is laid out after the rows, with the other cells
      // of its column: the rows' loop stays small and the editors' layout
      // runs for a column's cells in a row.
      bool laidOutLater = false;
      if (places) {
        const TcxGridFollowedCellPlace& place = (*places)[static_cast<size_t>(i)];
        if (place.Visible)
          if (TcxGridDataCellViewInfo* cell = InternalCellViewInfos(i)) {
            // On success the cell is finished, which is why the loop goes on without keeping or
            // placing it. On failure it takes the ordinary way below and is at most put off until
            // the rows are placed.
            if (cell->FollowWidths(place.Left, FCellsAreaBounds.top + place.TopOffset, place.Width, place.Height)) {
              if (packHeld) FFollowedCells[static_cast<size_t>(i)] = true;
              continue;
            }
            laidOutLater = defer;
          }
      } else if (followWidths && IsCellVisible(i)) {
        if (TcxGridDataCellViewInfo* cell = InternalCellViewInfos(i))
          if (cell->FollowWidths(GetCellLeftBound(i), GetCellTopBound(i), GetCellWidth(i), GetCellHeight(i))) {
            if (packHeld) FFollowedCells[static_cast<size_t>(i)] = true;
            continue;
          }
      }
      if (takeInPlace && (takePlaces ? (*takePlaces)[static_cast<size_t>(i)].Visible : IsCellVisible(i)))
        if (TcxGridDataCellViewInfo* cell = InternalCellViewInfos(i)) {
          // A null place means that no shared list applies, and the position is then asked of the
          // row's own methods, which other kinds of rows override.
          const TcxGridFollowedCellPlace* place = takePlaces ? &(*takePlaces)[static_cast<size_t>(i)] : nullptr;
          const int left = place ? place->Left : GetCellLeftBound(i);
          const int top = place ? FCellsAreaBounds.top + place->TopOffset : GetCellTopBound(i);
          // A plain row has already answered its part for all its cells, so the shorter question
          // is enough; in other cases the cell checks the row's conditions itself.
          if (rowKeepsLooks ? cell->TakeRowRecordKeepingPlace(left, top, lookGeneration, cellsMayMerge)
                            : cell->TakeRecordKeepingPlace(left, top)) {
            // Its text is read with the other cells of its column.
            rows->DeferCellRefresh(cell, i, left, top, place ? place->Height : GetCellHeight(i),
                                   keptLookAnswers(cell));
            // Refreshed before the rows' layout ends; kept in no place
            // meanwhile, it leaves the row no cell unplaced either way.
            if (packKept) FKeptLookCells[static_cast<size_t>(i)] = true;
            deferred = true;
            continue;
          }
        }
      // Neither shortcut took this cell, so it is kept now in the usual way, before it is placed
      // or put off. The later tests rely on that.
      if (keep)
        if (TcxGridDataCellViewInfo* cell = InternalCellViewInfos(i)) cell->KeepWithRow();
      if (!IsCellVisible(i)) {
        // A cell of a hidden column is not placed and may hold its old place; this leaves the flag
        // set for LeaveKeptPlaces.
        allPlaced = false;
        continue;
      }
      if (laidOutLater) {
        // Placed before the rows' layout ends: the row leaves no cell unplaced.
        rows->DeferCellRefresh(CellViewInfos(i), i, GetCellLeftBound(i), GetCellTopBound(i), GetCellHeight(i));
        deferred = true;
      } else if (defer && CellViewInfos(i)->TakesRecordKeepingLook()) {
        TcxGridDataCellViewInfo* cell = CellViewInfos(i);
        rows->DeferCellRefresh(cell, i, GetCellLeftBound(i), GetCellTopBound(i), GetCellHeight(i),
                               keptLookAnswers(cell));
        deferred = true;
      } else {
        CalculateCellViewInfo(i);
      }
    }
    // The states of this placing would end with the row's Calculate, while the cells put off need
    // them later. They are held until CalculateRows has refreshed those cells and lets them go.
    if (deferred) placing.HoldForLaterCells();
    if (allPlaced) FCellsLeftUnplaced = false;
    FCellsAreaViewInfo->SetVisible(FCellsAreaViewInfo->CalculateVisible());
    // Here too the base version is called by name, as the area needs the given rectangle and no
    // layout of its own.
    if (FCellsAreaViewInfo->Visible())
      FCellsAreaViewInfo->grid::TcxCustomGridCellViewInfo::Calculate(FCellsAreaBounds);
    // The cells were just read: what their paint needs is taken now.
    if (packHeld)
      TcxGridRowPackedCells::TakeAfterWidths(this, FFollowedCells);
    else if (packKept)
      TcxGridRowPackedCells::TakeAfterRecords(this, FKeptLookCells);
    else
      TcxGridRowPackedCells::Take(this);
  } else {
    // The cells are not placed, so the loop that would have kept them does not run and the keeping
    // is made up for here.
    KeepCellsWithRow();
    // The form takes the row's place: its cells neither show nor answer.
    FCellsAreaBounds = TRect{FCellsAreaBounds.left, Bounds.top, FCellsAreaBounds.right, Bounds.top};
    FCellsAreaViewInfo->SetVisible(false);
  }
  // The form comes last, since its top follows the cells area and the preview, which are now in
  // their final places.
  if (FInplaceEditFormAreaViewInfo) CalculateInplaceEditForm();
}

TcxGridKeptLookRowAnswers TcxGridDataRowViewInfo::KeptLookAnswers(TcxGridDataCellViewInfo* ACell) {
  TcxGridKeptLookRowAnswers answers;
  const PlacingStates* states = CellPlacingStates();
  // Without the states of a placing the default answers are returned and nothing is claimed about
  // the row.
  if (!states) return answers;
  answers.AreaBottom = !FCellsAreaViewInfo || FCellsAreaViewInfo->GetIsBottom();
  // A cell handed the record keeping its look merges with none: its
  // selection is the row's cells' (see TcxGridDataCellViewInfo::CalculateSelected).
  answers.Selected = states->CellsSelected;
  answers.Transparent = GetCellTransparent(ACell);
  // The look its params come in: asked of each cell of the focused record
  // (the focused item's cell may be drawn otherwise) and while cells are
  // selected column by column.
  if (!states->RecordHasFocus && !GridView()->GetCellMultiSelect()) {
    using Look = grid::TcxGridDataCellParamsCache::Look;
    // An unselected cell has the look of the content. A selected one has the active or the
    // inactive look, depending on whether the control has the focus.
    answers.Look = static_cast<signed char>(
        !states->CellsSelected ? Look::lkContent
                               : (states->ControlFocused ? Look::lkSelectedActive : Look::lkSelectedInactive));
  }
  return answers;
}

void TcxGridDataRowViewInfo::Offset(int DX, int DY) {
  KeepCellsWithRow();
  TcxCustomGridRowViewInfo::Offset(DX, DY);
  // The area moves before the loop because cells laid out in it for the first time take their tops
  // from this rectangle; with the old one they would end up DY away from their neighbours.
  FCellsAreaBounds = rectMoved(FCellsAreaBounds, DX, DY);
  for (int i = 0; i < CellViewInfoCount(); ++i) {
    std::unique_ptr<TcxGridDataCellViewInfo>& slot = FCellViewInfos[static_cast<size_t>(i)];
    if (IsCellVisible(i)) {
      // A cell that has been laid out is only moved. One whose column has come into view is made
      // and placed now, at its position after the scroll.
      if (slot && slot->Calculated())
        slot->DoOffset(DX, DY);
      else
        CalculateCellViewInfo(i);
    } else if (DX != 0) {
      // A sideways scroll frees the cells of columns that left the view, which keeps the number of
      // cells near that of the visible columns. A vertical scroll leaves them alone.
      slot.reset();
      CellLookChanged();
    }
  }
  // Taken after the loop, because the pack must describe the cells at their new places.
  TcxGridRowPackedCells::Take(this);
  FCellsAreaViewInfo->DoOffset(DX, DY);
  if (FPreviewViewInfo) FPreviewViewInfo->DoOffset(DX, DY);
  // The form does not scroll sideways with the cells.
  if (FInplaceEditFormAreaViewInfo) CalculateInplaceEditForm();
}

void TcxGridDataRowViewInfo::AfterRowsViewInfoCalculate() {
  KeepCellsWithRow();
  // Where no column merges the cells need not be visited at all. The flag set here also lets
  // GetAreaBoundsForPainting answer without reading them.
  if (!RowsViewInfo()->CellsMayMerge()) {
    FMayHaveMergingCell = false;
    return;
  }
  bool merging = false;
  for (auto& cell : FCellViewInfos)
    if (cell) {
      if (cell->Calculated()) cell->AfterRowsViewInfoCalculate();
      // Asked after the cell's own pass, which is what forms the merge. A cell that was not laid
      // out forms none but is still asked.
      merging = merging || cell->IsMerging();
    }
  FMayHaveMergingCell = merging;
  // Merged cells changed their bounds and parts.
  CellLookChanged();
  TcxGridRowPackedCells::Take(this);
}

// Cells that the layout did not reach, such as those of hidden columns, give up the place they
// were kept in. Rows whose cells were all placed return early.
void TcxGridDataRowViewInfo::LeaveKeptPlaces() {
  KeepCellsWithRow();
  if (!FCellsLeftUnplaced) return;
  for (auto& cell : FCellViewInfos)
    if (cell) cell->LeaveKeptPlace();
}

void TcxGridDataRowViewInfo::AfterRowsViewInfoOffset() {
  for (auto& cell : FCellViewInfos)
    if (cell) {
      // The change is reported before the merge is cleared, because the flags that tell of it are
      // gone afterwards.
      if (cell->IsMerging() || cell->IsMerged()) CellLookChanged();
      cell->AfterRowsViewInfoOffset();
    }
}

void TcxGridDataRowViewInfo::BeforeRecalculation() {
  KeepCellsWithRow();
  TcxCustomGridRowViewInfo::BeforeRecalculation();
  for (auto& cell : FCellViewInfos)
    if (cell) cell->BeforeRecalculation();
  // The area around the cells looks selected with its record: asked anew too.
  if (FCellsAreaViewInfo) FCellsAreaViewInfo->BeforeRecalculation();
  if (FPreviewViewInfo) FPreviewViewInfo->BeforeRecalculation();
}

// The base decides whether the point is in the row and whether a footer or an indent was hit. A
// plain record hit is then refined by the cells, the preview and the form in that order, and it
// remains the answer if none of them claims the point.
grid::TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetHitTest(const TPoint& P) {
  KeepCellsWithRow();
  grid::TcxCustomGridHitTest* hit = TcxCustomGridRowViewInfo::GetHitTest(P);
  if (!hit || hit->HitTestCode() != grid::htRecord) return hit;
  for (auto& cell : FCellViewInfos)
    if (cell && cell->Calculated())
      if (grid::TcxCustomGridHitTest* cellHit = cell->GetHitTest(P)) return cellHit;
  if (FPreviewViewInfo && FPreviewViewInfo->Calculated())
    if (grid::TcxCustomGridHitTest* previewHit = FPreviewViewInfo->GetHitTest(P)) return previewHit;
  if (FInplaceEditFormAreaViewInfo && FInplaceEditFormAreaViewInfo->Calculated())
    if (grid::TcxCustomGridHitTest* areaHit = FInplaceEditFormAreaViewInfo->GetHitTest(P)) return areaHit;
  return hit;
}

TRect TcxGridDataRowViewInfo::GetBoundsForItem(grid::TcxCustomGridTableItem* AItem) {
  // An item that has an editor in the open form is located there, as that is where it is edited;
  // the row's cell comes second.
  if (FInplaceEditFormAreaViewInfo && FInplaceEditFormAreaViewInfo->FindCellViewInfo(AItem))
    return FInplaceEditFormAreaViewInfo->GetBoundsForGridItem(AItem);
  if (TcxGridDataCellViewInfo* cell = FindCellViewInfo(AItem)) return cell->Bounds;
  return TcxCustomGridRowViewInfo::GetBoundsForItem(AItem);
}

TRect TcxGridDataRowViewInfo::GetAreaBoundsForPainting() {
  TRect r = TcxCustomGridRowViewInfo::GetAreaBoundsForPainting();
  // Asked of every row a paint reaches: the cells are not read when none merges.
  if (!FMayHaveMergingCell) return r;
  // The row paints its merged cells beyond its own bottom, so its paint area has to reach as far.
  // Otherwise a repaint of the lower rows alone would miss the row that draws the cell.
  for (auto& cell : FCellViewInfos)
    if (cell && cell->IsMerging()) r.bottom = std::max(r.bottom, cell->Bounds.bottom);
  return r;
}

TRect TcxGridDataRowViewInfo::GetBoundsForInvalidate(grid::TcxCustomGridTableItem* AItem) {
  TRect r = TcxCustomGridRowViewInfo::GetBoundsForInvalidate(AItem);
  auto extend = [&r](TcxGridDataCellViewInfo* ACell) {
    // A merged cell is drawn by the cell above it, so the area is taken from that one. If the
    // middle row of a merge of three changes, the result covers all three.
    TcxGridDataCellViewInfo* merging = ACell->IsMerged() ? ACell->MergingCell() : ACell;
    if (!merging || !merging->IsMerging()) return;
    r.top = std::min(r.top, merging->Bounds.top);
    r.bottom = std::max(r.bottom, merging->Bounds.bottom);
  };
  if (AItem) {
    if (TcxGridDataCellViewInfo* cell = FindCellViewInfo(AItem)) extend(cell);
  } else {
    for (auto& cell : FCellViewInfos)
      if (cell) extend(cell.get());
  }
  return r;
}

TRect TcxGridDataRowViewInfo::GetBackgroundBitmapBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetBackgroundBitmapBounds();
  // A preview with a picture of its own keeps the row's picture out of its area; the picture is
  // then limited to the cells.
  if (FPreviewViewInfo && FPreviewViewInfo->GetBackgroundBitmap()) {
    r.top = FCellsAreaBounds.top;
    r.bottom = FCellsAreaBounds.bottom;
  }
  return r;
}

// Moves the bound down to the next edge at which the row can be cut. With cells ending at 119 and
// a preview below ending at 139, a bound of 125 becomes 139 and one of 110 becomes 119. A bound of
// 150 lies past both and gives false, unchanged.
bool TcxGridDataRowViewInfo::AdjustToIntegralBottomBound(int& ABound) {
  if (!FPreviewViewInfo) return TcxCustomGridRowViewInfo::AdjustToIntegralBottomBound(ABound);
  const int previewBottom = FPreviewViewInfo->ContentBounds().bottom;
  const int cellsBottom = FCellsAreaBounds.bottom - 1;
  int candidate;
  if (GridView()->Preview()->Place() == TcxGridPreviewPlace::ppTop)
    candidate = previewBottom < ABound ? cellsBottom : previewBottom;
  else
    candidate = cellsBottom < ABound ? previewBottom : cellsBottom;
  if (candidate < ABound) return false;
  ABound = candidate;
  return true;
}

// ---- special rows ---------------------------------------------------------------------------

TcxGridSpecialRowOptions* TcxGridNewItemRowViewInfo::GetOptions() { return GridView()->NewItemRow(); }

bool TcxGridNewItemRowViewInfo::GetShowInfoText() { return !Focused(); }

int TcxGridNewItemRowViewInfo::GetStyleIndex() { return TcxGridTableViewStyles::vsNewItemRowInfoText; }

int TcxGridNewItemRowViewInfo::GetHeight() {
  // Zero means not measured yet. The content bounds ask for this height before the row is placed,
  // so it is worked out on first use and kept.
  if (FHeight == 0) FHeight = TcxGridDataRowViewInfo::GetHeight();
  return FHeight;
}

int TcxGridNewItemRowViewInfo::GetCellLeftBound(int AIndex) {
  // The row stands under the header outside the scrolled list, so its cells follow the header
  // items' real bounds and not the offsets used for ordinary data rows.
  return GridViewInfo()->HeaderViewInfo()->Items(AIndex)->GetRealBounds().left;
}

int TcxGridNewItemRowViewInfo::GetCellWidth(int AIndex) {
  return GridViewInfo()->HeaderViewInfo()->Items(AIndex)->GetWidth();
}

TColor TcxGridNewItemRowViewInfo::GetSeparatorColor() { return GetOptions()->SeparatorColor(); }

int TcxGridNewItemRowViewInfo::GetSeparatorWidth() { return GetOptions()->SeparatorWidth(); }

bool TcxGridNewItemRowViewInfo::CanShowDataCellHint() {
  return TcxGridDataRowViewInfo::CanShowDataCellHint() && Focused();
}

TRect TcxGridNewItemRowViewInfo::GetTextAreaBounds() {
  TRect r = GetContentBounds();
  const TRect client = GridViewInfo()->ClientBounds();
  // The hint text is laid out in the visible part and not in the scrolled row, so it stays
  // readable when the columns are scrolled sideways.
  r.left = client.left;
  r.right = std::min(r.right, client.right);
  return r;
}

String TcxGridNewItemRowViewInfo::GetText() {
  return GetShowInfoText() ? GetInfoText() : TcxGridDataRowViewInfo::GetText();
}

void TcxGridNewItemRowViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  grid::TcxGridCellPos pos{GridRecord(), nullptr};
  GridView()->Styles()->GetViewParams(GetStyleIndex(), &pos, AParams);
}

TcxGridSpecialRowOptions* TcxGridFilterRowViewInfo::GetOptions() { return GridView()->FilterRow(); }

// The hint gives way as soon as the row has the focus or holds a condition. Without the record
// there is no hint.
bool TcxGridFilterRowViewInfo::GetShowInfoText() {
  auto* row = static_cast<TcxGridFilterRow*>(GridRecord());
  return !Focused() && row && row->IsEmpty();
}

int TcxGridFilterRowViewInfo::GetStyleIndex() { return TcxGridTableViewStyles::vsFilterRowInfoText; }

bool TcxGridFilterRowViewInfo::CalculateSelected() {
  auto* row = static_cast<TcxGridFilterRow*>(GridRecord());
  return row && row->Selected();
}

// ---- rows view info -------------------------------------------------------------------------

TcxGridRowsViewInfo::TcxGridRowsViewInfo(grid::TcxCustomGridTableViewInfo* AGridViewInfo)
    : grid::TcxCustomGridRecordsViewInfo(AGridViewInfo) {}

TcxGridRowsViewInfo::~TcxGridRowsViewInfo() {
  // The special rows are freed in the destructor's body, while the rest of this object still
  // exists, because a row's destructor reaches back through it to the view info and its cell pool.
  FNewItemRowViewInfo.reset();
  FFilterRowViewInfo.reset();
}

TcxGridTableView* TcxGridRowsViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(grid::TcxCustomGridRecordsViewInfo::GridView());
}

TcxGridTableViewInfo* TcxGridRowsViewInfo::GridViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(grid::TcxCustomGridRecordsViewInfo::GridViewInfo());
}

TcxGridHeaderViewInfo* TcxGridRowsViewInfo::HeaderViewInfo() const { return GridViewInfo()->HeaderViewInfo(); }

TcxCustomGridRowViewInfo* TcxGridRowsViewInfo::Items(int AIndex) {
  return static_cast<TcxCustomGridRowViewInfo*>(grid::TcxCustomGridRecordsViewInfo::Items(AIndex));
}

TcxGridDataRowViewInfo* TcxGridRowsViewInfo::FilterRowViewInfo() const {
  // A special row whose record is gone counts as absent. Callers can thus measure and place what
  // they get without testing the record.
  return FFilterRowViewInfo && FFilterRowViewInfo->GridRecord() ? FFilterRowViewInfo.get() : nullptr;
}

TcxGridDataRowViewInfo* TcxGridRowsViewInfo::NewItemRowViewInfo() const {
  return FNewItemRowViewInfo && FNewItemRowViewInfo->GridRecord() ? FNewItemRowViewInfo.get() : nullptr;
}

void TcxGridRowsViewInfo::CreateSpecialRows() {
  // The rows are made once for the life of this object: a second call does nothing, even if the
  // first one made no row.
  if (FSpecialRowsCreated) return;
  FSpecialRowsCreated = true;
  TcxGridViewData* data = GridView()->ViewData();
  if (IsFilterRowVisible() && data->FilterRow())
    FFilterRowViewInfo.reset(rtl::Create<TcxGridFilterRowViewInfo>(this, data->FilterRow()));
  if (IsNewItemRowVisible() && data->NewItemRow())
    FNewItemRowViewInfo.reset(rtl::Create<TcxGridNewItemRowViewInfo>(this, data->NewItemRow()));
}

bool TcxGridRowsViewInfo::IsFilterRowVisible() { return GridView()->FilterRow()->Visible(); }

bool TcxGridRowsViewInfo::IsNewItemRowVisible() { return GridView()->NewItemRow()->Visible(); }

int TcxGridRowsViewInfo::GetCellHeight(int ACellContentHeight) {
  int height = grid::TcxCustomGridRecordsViewInfo::GetCellHeight(ACellContentHeight);
  // A cell carries the grid line at its bottom, so its height includes it: content of 18 with a
  // line of 1 gives 19. Heights that went through here must not have the line added again.
  if (linesAtBottom(GridViewInfo()->GridLines())) height += GridViewInfo()->GridLineWidth();
  return height;
}

TcxGridDataRowCellsAreaViewInfo* TcxGridRowsViewInfo::CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo) {
  return new TcxGridDataRowCellsAreaViewInfo(ARowViewInfo);
}

bool TcxGridRowsViewInfo::IsDataRowHeightAssigned() {
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsView()->DataRowHeight() != 0;
}

int TcxGridRowsViewInfo::MeasureDefaultRowHeight(bool AGroup) {
  const auto kind = AGroup ? TcxGridTableViewInfo::RowKind::Group : TcxGridTableViewInfo::RowKind::Data;
  // The fonts, styles and editors give it, not the columns' widths nor the
  // records: a layout after widths alone changed, or after the data alone (a
  // sort, a filter, other records), takes what the last layout of the same
  // look measured. Any other change advances the look and measures again.
  TcxGridTableViewInfo* info = GridViewInfo();
  // A view info made for internal use neither reads nor stores the kept heights, so that its
  // measuring cannot affect the one on screen.
  const bool own = !info->IsInternalUse();
  if (own && (GridView()->LaidOutForWidthsOnly() || GridView()->LaidOutForDataAlone()))
    if (const int kept = info->KeptDefaultRowHeight(kind); kept >= 0) return kept;
  int height = AGroup ? CalculateGroupRowDefaultHeight() : CalculateRowDefaultHeight();
  // The height is adjusted for touch before it is stored, which makes a kept value and a measured
  // one the same.
  lookandfeel::dxAdjustToTouchableSize(height);
  if (own) info->KeepDefaultRowHeight(kind, height);
  return height;
}

int TcxGridRowsViewInfo::CalculateRowHeight() {
  if (IsDataRowHeightAssigned()) return GridView()->OptionsView()->DataRowHeight();
  return MeasureDefaultRowHeight(false);
}

int TcxGridRowsViewInfo::CalculateRowDefaultHeight() {
  TcxGridTableView* view = GridView();
  core::TcxCanvas* canvas = GridViewInfo()->GetCanvas();
  int height = 0;
  TcxGridHeaderViewInfo* header = HeaderViewInfo();
  if (view->VisibleColumnCount() > 0 && header) {
    for (int i = 0; i < header->Count(); ++i) {
      TcxGridColumn* column = header->Items(i)->Column();
      core::TcxViewParams params;
      view->Styles()->GetDataCellParams(nullptr, column, params);
      // The tallest column decides, each measured with the font of its own style. Hence the
      // default row height depends on which columns are visible.
      height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
    }
  } else {
    core::TcxViewParams params;
    view->Styles()->GetViewParams(grid::TcxCustomGridTableViewStyles::vsContent, nullptr, params);
    // Without columns there is no editor to ask, so the height comes from the content font with
    // the text offset above and below.
    height = GridViewInfo()->GetFontHeight(params.Font) + 2 * grid::cxGridCellTextOffset;
  }
  return GetCellHeight(height);
}

int TcxGridRowsViewInfo::CalculateGroupRowHeight() {
  const int assigned = GridView()->OptionsView()->GroupRowHeight();
  if (assigned != 0) return assigned;
  return MeasureDefaultRowHeight(true);
}

int TcxGridRowsViewInfo::CalculateGroupRowDefaultHeight() {
  core::TcxViewParams params;
  GridView()->Styles()->GetGroupParams(nullptr, 0, params);
  return CalculateCustomGroupRowHeight(false, params);
}

int TcxGridRowsViewInfo::CalculateCustomGroupRowHeight(bool AFlag, const core::TcxViewParams& AParams) {
  // With a font 13 high and a button of 9 the caption needs 13 + 4 = 17, and the grid line is
  // added at the end. In the Office 11 style this is doubled to 34 unless the flag forbids it, and
  // the separator is added in place of the grid line.
  int height = std::max(GridViewInfo()->GetFontHeight(AParams.Font), GridView()->LookAndFeelPainter()->ExpandButtonSize()) + 4;
  if (GridView()->OptionsView()->GroupRowStyle() == TcxGridGroupRowStyle::grsOffice11) {
    if (!AFlag) height *= 2;
    return height + GetGroupRowSeparatorWidth();
  }
  return GetCellHeight(height);
}

int TcxGridRowsViewInfo::CalculatePreviewDefaultHeight() {
  const int fixed = GridView()->Preview()->GetFixedHeight();
  // A fixed height of 0 means no common height and is passed on as it is, since GetCellHeight
  // could make a grid line's width of it.
  return fixed != 0 ? GetCellHeight(fixed) : 0;
}

void TcxGridRowsViewInfo::CalculateConsts() {
  // These values are taken anew for each layout before rows are placed, so the rows of one layout
  // work with the same numbers.
  FRowHeight = CalculateRowHeight();
  FDataRowHeight = CalculateDataRowHeight();
  FGroupRowHeight = CalculateGroupRowHeight();
  FCommonPreviewHeight = CalculatePreviewDefaultHeight();
}

int TcxGridRowsViewInfo::GetCommonDataRowHeight() { return GetSeparatorWidth() + FDataRowHeight; }

int TcxGridRowsViewInfo::GetSeparatorWidth() { return GridView()->OptionsView()->RowSeparatorWidth(); }

int TcxGridRowsViewInfo::GetGroupRowSeparatorWidth() {
  return GridView()->OptionsView()->GroupRowStyle() == TcxGridGroupRowStyle::grsOffice11
             ? cxGridOffice11GroupRowSeparatorWidth
             : 0;
}

ui::TBitmap* TcxGridRowsViewInfo::GetGroupBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroup);
}

int TcxGridRowsViewInfo::GetRowWidth() { return GridViewInfo()->DataWidth(); }

bool TcxGridRowsViewInfo::GetIsScrollable() { return !HeaderViewInfo() || HeaderViewInfo()->GetIsScrollable(); }

bool TcxGridRowsViewInfo::GetAutoDataCellHeight() {
  // A cell height handler measures cells also where the rows have a height
  // of their own.
  const bool handler = static_cast<bool>(GridView()->OnGetCellHeight());
  // An assigned row height switches measuring off, except where a handler supplies heights. With a
  // height of 30 in the options the answer is false without a handler and can be true with one.
  return (grid::TcxCustomGridRecordsViewInfo::GetAutoDataCellHeight() || handler) &&
         GridViewInfo()->SupportsAutoHeight() && (!IsDataRowHeightAssigned() || handler);
}

bool TcxGridRowsViewInfo::CanDataRowSize() {
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsCustomize()->DataRowSizing();
}

bool TcxGridRowsViewInfo::IsCellMultiLine(grid::TcxCustomGridTableItem* AItem) {
  // An assigned row height may leave room for several lines, so the cells then wrap their text.
  return grid::TcxCustomGridRecordsViewInfo::IsCellMultiLine(AItem) || IsDataRowHeightAssigned();
}

bool TcxGridRowsViewInfo::HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow) {
  // Under horizontal lines the cells draw their own bottom border, and without lines nothing is
  // wanted. The vertical lines alone need closing at the end, unless a separator does it. A null
  // row asks about the rows in general.
  if (GridViewInfo()->GridLines() != TcxGridLines::glVertical) return false;
  return ARow ? !ARow->HasSeparator() : GetSeparatorWidth() == 0;
}

bool TcxGridRowsViewInfo::IsRowLocatedInGroup(int ARowIndex, int AGroupIndex, int ALevel) {
  TcxGridViewData* data = GridView()->ViewData();
  // The index is checked first, so callers may pass the one after the last record and simply get
  // false.
  return data->IsIndexValid(ARowIndex) && data->GetTopGroupIndex(ARowIndex, ALevel) == AGroupIndex;
}

int TcxGridRowsViewInfo::CalculateRestHeight(int ATop) { return ContentBounds().bottom - ATop; }

int TcxGridRowsViewInfo::GetRestHeight(int ATop) {
  // Measuring a record for pixel scrolling: as if all the room were left.
  if (IsPixelScrollInfoCalculating()) return cxGridMaxSize;
  // During a layout the answer is the rest noted by CalculateVisibleCount for the row it is about
  // to measure; that row has no position yet. Outside a layout it is worked out from the given
  // top.
  return GridViewInfo()->IsCalculating() ? FRestHeight : CalculateRestHeight(ATop);
}

// Fixed rows stand together at the start of the list. Counting ends at the first row that is not
// fixed, which makes the result also the index of the first ordinary row.
int TcxGridRowsViewInfo::FixedGroupsCount() {
  int count = 0;
  while (count < Count() && Items(count) && Items(count)->IsFixedOnTop()) ++count;
  return count;
}

int TcxGridRowsViewInfo::FixedGroupsBottomBound() {
  const int count = FixedGroupsCount();
  return count == 0 ? ContentBounds().top : Items(count - 1)->Bounds.bottom;
}

int TcxGridRowsViewInfo::GetFooterCellBestFitWidth(TcxGridColumn* AColumn) {
  int width = 0;
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Items(i))
      if (TcxGridRowFootersViewInfo* footers = row->FootersViewInfo())
        width = std::max(width, footers->GetCellBestFitWidth(AColumn));
  return width;
}

TRect TcxGridRowsViewInfo::CalculateBounds() {
  TRect r = grid::TcxCustomGridRecordsViewInfo::CalculateBounds();
  // Rows scroll as the header does: a header that keeps fixed bands in
  // place moves only its scrolling part, and the rows' cells follow it.
  if (GetIsScrollable()) r.left -= GridViewInfo()->LeftPos();
  // The right edge follows from the full width of the data and not from the client area, so the
  // rows may reach beyond the window on both sides.
  r.right = r.left + GetRowWidth();
  return r;
}

TRect TcxGridRowsViewInfo::CalculateContentBounds() {
  // The list begins below the filter row and the new item row, which stay in place while the
  // records scroll.
  TRect r = Bounds();
  if (FilterRowViewInfo()) r.top += FilterRowViewInfo()->GetHeight();
  if (NewItemRowViewInfo()) r.top += NewItemRowViewInfo()->GetHeight();
  return r;
}

void TcxGridRowsViewInfo::Calculate() {
  // The special rows are made first because the content bounds, on which the following steps
  // depend, leave out their heights.
  CreateSpecialRows();
  CalculateConsts();
  // The shortcut for changed widths is open to the view info on screen alone, and not where cells
  // merge, since a merged cell's height is not its column's.
  FFollowingWidths = GridView()->LaidOutForWidthsOnly() && !GridViewInfo()->IsInternalUse() &&
                     !GridView()->HasCellMerging();
  FFollowedCellPlacesMade = false;
  // The flags are valid for this layout alone. They are reset on every way out, including the
  // early return for a view without records.
  rtl::ScopeExit followed([this] {
    FFollowingWidths = false;
    FFollowedCellPlacesMade = false;
  });
  grid::TcxCustomGridRecordsViewInfo::Calculate();
  const bool down = GridViewInfo()->CalculateDown();
  if (down) {
    // The special rows are placed from the top of the whole area, the filter row above the new
    // item row, so together they fill the strip that the content bounds left out.
    int top = Bounds().top;
    if (TcxGridDataRowViewInfo* filter = FilterRowViewInfo()) {
      filter->MainCalculate(ContentBounds().left, top);
      top += filter->GetHeight();
    }
    if (TcxGridDataRowViewInfo* newItem = NewItemRowViewInfo()) newItem->MainCalculate(ContentBounds().left, top);
  }
  // The count comes before the placing, because it tells how many rows are at least partly
  // visible; rows beyond that are not laid out.
  CalculateVisibleCount();
  if (GridViewInfo()->GetFirstRecordIndex() == -1) return;
  if (down) CalculateRows(PartVisibleCount());
  // Fixed group rows replace rows already in the list, so they are worked out when those rows have
  // been placed.
  if (GridView()->IsFixedGroupsMode()) CalculateFixedGroups();
}

void TcxGridRowsViewInfo::CalculateRows(int ACount) {
  const auto calculateRows = [this, ACount] {
    for (int i = 0; i < ACount; ++i)
      if (TcxCustomGridRowViewInfo* row = Items(i)) row->MainCalculate(GetItemLeftBound(i), GetItemTopBound(i));
  };
  // A layout started while the rows are placed lays its cells out at once.
  if (FDeferringCells) return calculateRows();
  FDeferredCells.clear();
  // The rows view info is made anew for most layouts: room for a cell of
  // each column in each row at once, not grown cell by cell.
  if (TcxGridHeaderViewInfo* header = HeaderViewInfo())
    FDeferredCells.reserve(static_cast<size_t>(std::max(ACount, 0)) * static_cast<size_t>(header->Count()));
  // A row that left cells for later holds its placing's states for them.
  const rtl::ScopeExit cleared([this] {
    FDeferredCells.clear();
    LetGoOfHeldPlacingStates();
  });
  {
    const rtl::ScopedValue<bool> deferring(FDeferringCells, true);
    // Asked once here, so that the cells handed a new record need not ask the view whether there
    // may be a merge to leave.
    columnsMergeCells_ = GridView()->HasCellMerging();
    calculateRows();
  }
  // Column by column, each column's cells in the rows' order (a counting
  // sort: the columns are few and the order within one is kept).
  int columns = 0;
  for (const DeferredCell& deferred : FDeferredCells) columns = std::max(columns, deferred.Column + 1);
  // Example with cells of columns 0, 1, 0: the counts become the starts 0 and 2. The first and
  // third cell go to positions 0 and 1, the second to position 2.
  FDeferredStarts.assign(static_cast<size_t>(columns) + 1, 0);
  for (const DeferredCell& deferred : FDeferredCells) ++FDeferredStarts[static_cast<size_t>(deferred.Column) + 1];
  for (size_t column = 1; column < FDeferredStarts.size(); ++column)
    FDeferredStarts[column] += FDeferredStarts[column - 1];
  FDeferredOrder.resize(FDeferredCells.size());
  // The order holds pointers into FDeferredCells, so nothing may be added to that list until the
  // columns are refreshed. The starts serve as write positions and have moved on to the ends of
  // their columns afterwards.
  for (const DeferredCell& deferred : FDeferredCells)
    FDeferredOrder[FDeferredStarts[static_cast<size_t>(deferred.Column)]++] = &deferred;
  // Equal columns now stand together, and each stretch of them is handed over as a half-open
  // range.
  for (size_t begin = 0; begin < FDeferredOrder.size();) {
    const int column = FDeferredOrder[begin]->Column;
    size_t end = begin + 1;
    while (end < FDeferredOrder.size() && FDeferredOrder[end]->Column == column) ++end;
    RefreshDeferredColumn(begin, end);
    begin = end;
  }
}

void TcxGridRowsViewInfo::RefreshDeferredColumn(size_t ABegin, size_t AEnd) {
  // The column's cells one after another, so that one editor's conversion
  // runs for all of them while its code is at hand; what they ask alike of
  // the column and the view is asked by the first of them (the run).
  grid::TcxGridTakenLookRun run;
  // If the first cell asked cannot start a run, the column is not asked again, and its remaining
  // cells are laid out in the ordinary way.
  bool runRefused = false;
  int width = 0;
  // The cells' borders, asked of the first cell of a row whose cells area
  // ends at its bottom and of the first of a row whose area does not.
  std::optional<TcxBorders> borders[2];
  for (size_t i = ABegin; i < AEnd; ++i) {
    const DeferredCell* deferred = FDeferredOrder[i];
    TcxGridDataCellViewInfo* cell = deferred->Cell;
    auto* row = static_cast<TcxGridDataRowViewInfo*>(cell->RecordViewInfo());
    // Asked before the cell is touched, as the answer is about the pack the row has now; if it
    // holds, replacing this cell's part is enough at the end.
    const bool packed = TcxGridRowPackedCells::IsCurrent(row);
    bool taken = false;
    if (cell->TakesRecordKeepingLook() && !runRefused) {
      if (!run.Started()) {
        runRefused = !cell->BeginTakenLookRun(run);
        // The width belongs to the column, so it is read once when the run starts and used for the
        // rest of its cells.
        if (!runRefused) width = row->GetCellWidth(deferred->Column);
      }
      if (run.Started()) {
        std::optional<TcxBorders>& rowBorders = borders[deferred->Row.AreaBottom ? 1 : 0];
        // The borders differ only by whether the row's cells area ends at its bottom, which is the
        // index of the array. The first cell of each kind is asked.
        if (!rowBorders) rowBorders = cell->GetBorders();
        grid::TcxGridTableDataCellViewInfo::TakenLookPlace place;
        place.Left = deferred->Left;
        place.Top = deferred->Top;
        place.Width = width;
        place.Height = deferred->Height;
        place.Borders = *rowBorders;
        place.Selected = deferred->Row.Selected;
        place.Transparent = deferred->Row.Transparent;
        place.Look = deferred->Row.Look;
        taken = cell->TakeRecordKeepingLookInRun(run, place);
        // The run does not pass through Calculate, which would set the original bounds. They are
        // set here, or hit tests and later merges would use an empty place.
        if (taken)
          cell->OriginalBounds = cell->Bounds;
        else
          // Laid out anew below: the item's data is not held through that.
          run.End();
      }
    }
    // Either no run was possible or the cell refused it. The text is prepared first and the cell
    // is then laid out in full at the place noted when it was put off.
    if (!taken) {
      cell->PrepareTakenText();
      cell->Calculate(deferred->Left, deferred->Top, -1, deferred->Height);
    }
    // The rest of the row's pack still holds: the cell's part is taken anew.
    if (packed) TcxGridRowPackedCells::Retake(row, deferred->Column);
  }
}


// ---- fixed groups ---------------------------------------------------------------------------

int TcxGridRowsViewInfo::GetViewInfoIndexByRecordIndex(int ARecordIndex) {
  // The fixed group rows break the order of records and positions.
  if (GridView()->IsFixedGroupsMode()) return -1;
  return grid::TcxCustomGridRecordsViewInfo::GetViewInfoIndexByRecordIndex(ARecordIndex);
}

int TcxGridRowsViewInfo::IndexOfRecord(grid::TcxCustomGridRecord* ARecord) {
  // A plain search through the list, which works in fixed groups mode too, where an index cannot
  // be derived from the record. Missing items are stepped over.
  for (int i = 0; i < Count(); ++i)
    if (Items(i) && Items(i)->GridRecord() == ARecord) return i;
  return -1;
}

void TcxGridRowsViewInfo::DeleteRowOfRecord(grid::TcxCustomGridRecord* ARecord) {
  const int index = IndexOfRecord(ARecord);
  if (index != -1) DeleteItem(index);
}

int TcxGridRowsViewInfo::RowHeightOf(int ARowIndex) { return GetRecordScrollSize(ARowIndex); }

TcxCustomGridRowViewInfo* TcxGridRowsViewInfo::CreateFixedRowViewInfo(grid::TcxCustomGridRecord* ARecord,
                                                                      bool ACalculate, int ATop, int ALeft) {
  auto* row = static_cast<TcxCustomGridRowViewInfo*>(CreateRecordViewInfo(ARecord));
  // The row is marked as fixed before it is laid out, so that its layout already sees the mark.
  // The caller must pass the row on to InsertItem; until then nothing owns it.
  row->SetIsFixedOnTop(true);
  if (ACalculate) row->MainCalculate(ALeft, ATop);
  return row;
}

void TcxGridRowsViewInfo::CalculateFixedGroups() {
  const bool down = GridViewInfo()->CalculateDown();
  const bool pixels = Controller()->IsRecordPixelScrolling();
  if (!down && pixels) return;
  grid::TcxGridEditingController* editing = GridViewInfo()->IsInternalUse() ? nullptr : Controller()->EditingController();
  // Rows are deleted and made again in between, possibly the one being edited. The editing
  // controller is told before and after, and the second call comes even if the work fails; for
  // internal use there is nothing to tell.
  if (editing) editing->BeforeViewInfoCalculate();
  grid::TryFinally(
      [&] {
        if (pixels)
          CalculateFixedGroupsForPixelScrolling();
        else
          CalculateFixedGroupsForRecordScrolling();
        UpdateVisibleCount();
      },
      [&] {
        if (editing) editing->AfterViewInfoCalculate();
      });
}

void TcxGridRowsViewInfo::CalculateFixedGroupsForRecordScrolling() {
  TcxGridTableView* view = GridView();
  TcxGridViewData* data = view->ViewData();
  const bool down = GridViewInfo()->CalculateDown();
  const int count = std::min(view->GroupedColumnCount(), Count());
  if (count == 0) return;
  // Counting down, the rows to be replaced are the first ones in turn. Counting up, it is the last
  // visible one each time, because every fixed row inserted in front pushes the others along.
  auto position = [&](int ALevel) { return down ? ALevel : std::max(VisibleCount() - 1, 0); };
  grid::TcxCustomGridRecord* first = Items(position(0)) ? Items(position(0))->GridRecord() : nullptr;
  TcxCustomGridRow* group = first ? data->GetTopGroup(first->Index(), 0) : nullptr;
  for (int level = 0; level < count && group; ++level) {
    const int index = position(level);
    TcxCustomGridRowViewInfo* row = Items(index);
    if (!row || !row->GridRecord()) break;
    const int rowIndex = row->GridRecord()->Index();
    // A group is fixed over rows of its own. If the row in this position belongs to another group
    // already, the group has scrolled out and the walk ends.
    if (!IsRowLocatedInGroup(rowIndex, group->Index(), level)) break;
    // One row goes and one comes, so the number of items stays the same. With record 10 on top
    // inside group rows 2 and 3, the rows of records 10 and 11 make way for those of records 2 and
    // 3, if record 11 is still in group 3.
    DeleteItem(index);
    InsertItem(level, CreateFixedRowViewInfo(group, false, 0, 0));
    group = level + 1 < view->GroupedColumnCount() ? data->GetTopGroup(rowIndex, level + 1) : nullptr;
  }
  // Fixed rows may differ in height from those they replaced. Everything is stacked again from the
  // top, and when counting down the room that became free is filled.
  RecalculateItems();
  if (down) CreateMissingItems();
}

void TcxGridRowsViewInfo::RecalculateItems() {
  const TRect content = ContentBounds();
  int top = content.top;
  for (int i = 0; i < Count(); ++i) {
    TcxCustomGridRowViewInfo* row = Items(i);
    if (!row) continue;
    row->MainCalculate(content.left, top);
    // Each row starts where the one before it ended, so a row's height must be final before the
    // next is placed.
    top = row->Bounds.bottom;
  }
}

void TcxGridRowsViewInfo::CreateMissingItems() {
  if (Count() == 0) return;
  TcxGridViewData* data = GridView()->ViewData();
  TcxCustomGridRowViewInfo* last = Items(Count() - 1);
  if (!last || !last->GridRecord()) return;
  int top = last->Bounds.bottom;
  // Each fixed row took the place of one record from the top: with the top record 10 and two fixed
  // rows the list goes on with 12. If the last row is an ordinary one, its record's successor
  // follows.
  int next = last->IsFixedOnTop() ? TopRecordIndex() + FixedGroupsCount() : last->GridRecord()->Index() + 1;
  while (top < ContentBounds().bottom && data->IsIndexValid(next)) {
    grid::TcxCustomGridRecordViewInfo* row = CreateRecordViewInfo(data->GetRecordByIndex(next));
    // The row joins the list before it is laid out, as its layout may ask for its position there.
    InsertItem(Count(), row);
    row->MainCalculate(ContentBounds().left, top);
    top = row->Bounds.bottom;
    ++next;
  }
}

void TcxGridRowsViewInfo::CalculateFixedGroupsForPixelScrolling() {
  TcxGridTableView* view = GridView();
  TcxGridViewData* data = view->ViewData();
  const TRect content = ContentBounds();
  std::vector<TcxCustomGridRowViewInfo*> fixed;
  int top = content.top;
  int record = Controller()->InternalTopRecordIndex();
  if (!data->IsIndexValid(record)) return;
  // The room starts as the visible rest of the top record: a row of 20 scrolled by an offset of -5
  // leaves 15.
  int space = RowHeightOf(record) + Controller()->PixelScrollRecordOffset();
  for (int level = 0; level < view->GroupedColumnCount(); ++level) {
    TcxCustomGridRow* group = data->GetTopGroup(record, level);
    if (!group) break;
    const int height = RowHeightOf(group->Index());
    // The group's rows below take the room its row needs, until one is not
    // the group's.
    bool pushed = false;
    // Example with a group row of 20 and 15 pixels of room: the next record, 20 high and still in
    // the group, brings the room to 35; the group row goes to the top and 15 are left for the next
    // level. If that record is in another group, the group row is pushed up.
    while (space < height && !pushed) {
      ++record;
      if (!data->IsIndexValid(record) || !IsRowLocatedInGroup(record, group->Index(), level))
        pushed = true;
      else
        space += RowHeightOf(record);
    }
    if (pushed) {
      // The group ends within the rest: its row is pushed up by the next group's.
      if (space >= 1) {
        DeleteRowOfRecord(group);
        // A pushed row is placed so that it ends where its group ends: with 15 pixels left of 20
        // it starts 5 above its normal place. Deeper levels are not looked at any more.
        fixed.push_back(CreateFixedRowViewInfo(group, true, top + space - height, content.left));
      }
      break;
    }
    DeleteRowOfRecord(group);
    fixed.push_back(CreateFixedRowViewInfo(group, true, top, content.left));
    top += height;
    space -= height;
  }
  if (!fixed.empty()) {
    const int bottom = fixed.back()->Bounds.bottom;
    // Rows lying wholly behind the fixed ones are removed, from the end, so that a deletion does
    // not shift the indexes still to come. The fixed rows are not in the list yet and so cannot be
    // hit by this.
    for (int i = Count() - 1; i >= 0; --i)
      if (Items(i) && Items(i)->Bounds.bottom <= bottom) DeleteItem(i);
  }
  // Inserted in the order in which they were found, so the outermost group is first. This gives
  // the unbroken run of fixed rows on which FixedGroupsCount relies.
  for (size_t i = 0; i < fixed.size(); ++i) InsertItem(static_cast<int>(i), fixed[i]);
  for (TcxCustomGridRowViewInfo* row : fixed) row->Recalculate();
}

bool TcxGridRowsViewInfo::IsCellPartVisibleForFixedGroupsMode(grid::TcxCustomGridCellViewInfo* ACell) {
  return ACell->Bounds.top < FixedGroupsBottomBound();
}

int TcxGridRowsViewInfo::GetAdjustedScrollPositionForFixedGroupMode(grid::TcxCustomGridRecord* ARecord, int APos) {
  if (!ARecord) return APos;
  if (Controller()->IsRecordPixelScrolling()) {
    const int index = IndexOfRecord(ARecord);
    if (index == -1) return APos;
    TcxCustomGridRowViewInfo* row = Items(index);
    const int contentTop = ContentBounds().top;
    // The first row may be cut off at the top: at 95 in an area starting at 100 the position is
    // taken back by 5, which brings the row fully into view.
    if (index == 0 && row->Bounds.top < contentTop) return APos + (row->Bounds.top - contentTop);
    for (int i = 0; i < index && Items(i) && Items(i)->IsFixedOnTop(); ++i)
      if (row->Bounds.top < Items(i)->Bounds.bottom) APos -= Items(i)->Bounds.bottom - row->Bounds.top;
    return APos;
  }
  const int index = IndexOfRecord(ARecord);
  if (index != -1 && Items(index)->IsFixedOnTop()) return APos;
  const int distance = ARecord->Index() - Controller()->InternalTopRecordIndex();
  // A record at level 2 has two group rows fixed above it. As the top record it would be hidden by
  // them, so the position goes back by 2; one record further down it goes back by 1.
  if (distance < ARecord->Level()) return APos + distance - ARecord->Level();
  return APos;
}

void TcxGridRowsViewInfo::CalculateVisibleCount() {
  SetVisibleCounts(0, 0);
  FIsFirstRowFullyVisible = true;
  if (GridViewInfo()->GetFirstRecordIndex() == -1) return;
  const TRect content = ContentBounds();
  const bool down = GridViewInfo()->CalculateDown();
  int pos = content.top + GridViewInfo()->GetPixelScrollRecordOffset();
  int visible = 0;
  int part = 0;
  const int maxCount = MaxCount();
  for (int i = 0; i < maxCount; ++i) {
    TcxCustomGridRowViewInfo* row = Items(i);
    if (!row) break;
    ++part;
    // Noted for the row about to be measured, whose height may depend on the room left;
    // GetRestHeight hands it out during the layout. It must be set before GetMaxHeight is called.
    FRestHeight = CalculateRestHeight(pos);
    pos += row->GetMaxHeight();
    // Rows of 30 in an area of 100 end at 30, 60, 90 and 120: the fourth counts as partly visible
    // and not as fully visible. A row that ends exactly at the bottom counts as both and ends the
    // loop.
    if (pos > content.bottom) break;
    ++visible;
    if (pos == content.bottom) break;
  }
  if (maxCount != 0 && part > 0) {
    TcxCustomGridRowViewInfo* edge = down ? Items(part - 1) : Items(0);
    // All rows fitted by their heights, but the row at the edge may say that it does not show in
    // full, and then it is not counted.
    if (visible == part && edge && !edge->IsFullyVisible()) --visible;
    if (visible == 0) {
      // At least one row counts as visible, even if it is higher than the window, so that
      // scrolling by the visible count still moves. The flag tells that this row does not really
      // fit.
      visible = 1;
      FIsFirstRowFullyVisible = false;
    }
  }
  SetVisibleCounts(visible, part);
}

// After fixed rows were inserted the counts are taken from the rows' real bounds. When counting
// up, the number may not grow beyond what was found before.
void TcxGridRowsViewInfo::UpdateVisibleCount() {
  const int previous = VisibleCount();
  int visible = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i) && Items(i)->Bounds.bottom <= ContentBounds().bottom) ++visible;
  if (!GridViewInfo()->CalculateDown()) visible = std::min(visible, previous);
  SetVisibleCounts(visible, Count());
}

int TcxGridRowsViewInfo::GetItemLeftBound(int) { return ContentBounds().left; }

int TcxGridRowsViewInfo::GetItemTopBound(int AIndex) {
  if (AIndex == 0) return ContentBounds().top + GridViewInfo()->GetPixelScrollRecordOffset();
  // The top follows from the row before, so rows have to be placed in the order of their indexes.
  // The first one takes over the pixel offset of a partly scrolled record.
  TcxCustomGridRowViewInfo* previous = Items(AIndex - 1);
  return previous ? previous->Bounds.bottom : ContentBounds().top;
}

int TcxGridRowsViewInfo::GetItemsOffset(int ARecordCountDelta) {
  int offset = 0;
  for (int i = 0; i < std::abs(ARecordCountDelta) && i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Items(i)) offset += row->GetHeight();
  // Scrolling forward by two rows of 20 moves the items by -40, scrolling back by the same moves
  // them by 40. The sum stops at the end of the list.
  return ARecordCountDelta > 0 ? -offset : offset;
}

void TcxGridRowsViewInfo::OffsetItem(int AIndex, int AOffset) {
  if (TcxCustomGridRowViewInfo* row = Items(AIndex)) row->DoOffset(0, AOffset);
}

void TcxGridRowsViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridRecordsViewInfo::Offset(DX, DY);
  // The special rows follow a sideways scroll with the columns but stay in place when the records
  // scroll.
  if (FFilterRowViewInfo) FFilterRowViewInfo->DoOffset(DX, 0);
  if (FNewItemRowViewInfo) FNewItemRowViewInfo->DoOffset(DX, 0);
}

void TcxGridRowsViewInfo::AfterOffset() {
  // Two passes are needed: the merges of all rows are cleared first and formed again afterwards.
  // In a single pass a row would clear the marks that the row above had just set on its cells.
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Items(i)) row->AfterRowsViewInfoOffset();
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Items(i))
      if (row->Calculated()) row->AfterRowsViewInfoCalculate();
  grid::TcxCustomGridRecordsViewInfo::AfterOffset();
}

void TcxGridRowsViewInfo::AfterCalculate() {
  FCellsMayMerge = GridView()->HasCellMerging();
  // Outside this pass merging is assumed to be possible, so the shortcut taken in the rows'
  // AfterRowsViewInfoCalculate does not apply to calls from elsewhere, such as after a scroll.
  rtl::ScopeExit mayMerge([this] { FCellsMayMerge = true; });
  for (int i = 0; i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Items(i)) {
      // The old places are given up before the merges are formed, so no cell is compared or joined
      // while it still holds the place of the layout before.
      row->LeaveKeptPlaces();
      if (row->Calculated()) row->AfterRowsViewInfoCalculate();
    }
  grid::TcxCustomGridRecordsViewInfo::AfterCalculate();
}

grid::TcxCustomGridHitTest* TcxGridRowsViewInfo::GetHitTest(const TPoint& P) {
  if (grid::TcxCustomGridHitTest* hit = grid::TcxCustomGridRecordsViewInfo::GetHitTest(P)) return hit;
  if (TcxGridDataRowViewInfo* filter = FilterRowViewInfo())
    if (filter->Calculated())
      if (grid::TcxCustomGridHitTest* hit = filter->GetHitTest(P)) return hit;
  if (TcxGridDataRowViewInfo* newItem = NewItemRowViewInfo())
    if (newItem->Calculated())
      if (grid::TcxCustomGridHitTest* hit = newItem->GetHitTest(P)) return hit;
  return nullptr;
}

bool TcxGridRowsViewInfo::MakesPlainDataRowFor(grid::TcxCustomGridRecord* ARecord) {
  return GetRecordViewInfoClass(ARecord) == &makeRowViewInfo<TcxGridDataRowViewInfo>;
}

grid::TcxGridRecordViewInfoClass TcxGridRowsViewInfo::GetRecordViewInfoClass(grid::TcxCustomGridRecord* ARecord) {
  // Asked for every row of a layout: each cast resolved once per record class.
  if (rtl::CachedCast<TcxGridGroupRow>(ARecord)) return &makeRowViewInfo<TcxGridGroupRowViewInfo>;
  if (rtl::CachedCast<TcxGridFilterRow>(ARecord)) return &makeRowViewInfo<TcxGridFilterRowViewInfo>;
  if (rtl::CachedCast<TcxGridNewItemRow>(ARecord)) return &makeRowViewInfo<TcxGridNewItemRowViewInfo>;
  if (rtl::CachedCast<TcxGridMasterDataRow>(ARecord)) return &makeRowViewInfo<TcxGridMasterDataRowViewInfo>;
  // Whatever matches none of the classes above is shown as a plain data row, so a new kind of
  // record needs its own test before this line.
  return &makeRowViewInfo<TcxGridDataRowViewInfo>;
}

// ---- table view info ------------------------------------------------------------------------

TcxGridTableViewInfo::TcxGridTableViewInfo(grid::TcxCustomGridView* AGridView)
    : grid::TcxCustomGridTableViewInfo(AGridView) {}

TcxGridTableViewInfo::~TcxGridTableViewInfo() = default;

TcxGridTableView* TcxGridTableViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(grid::TcxCustomGridTableViewInfo::GridView());
}

void TcxGridTableViewInfo::CreateViewInfos() {
  // The width is worked out again when first asked for, as the columns may have changed since the
  // last layout.
  FDataWidth = 0;
  // The kept header stands for the whole set: DestroyViewInfos keeps the group-by box and the
  // header together or not at all, so testing one is enough.
  FPartsKept = FKeptHeaderViewInfo != nullptr;
  if (FPartsKept) {
    // In the parts' order they had: the find panel and the filter bar, made
    // next, go before them.
    FGroupByBoxViewInfo = std::move(FKeptGroupByBoxViewInfo);
    FHeaderViewInfo = std::move(FKeptHeaderViewInfo);
    FGroupByBoxViewInfo->PrepareForRelayout();
    FHeaderViewInfo->PrepareForRelayout();
    if (FKeepPartsForData) {
      FGroupByBoxViewInfo->RenewItemAreas();
      FHeaderViewInfo->RenewItemAreas();
    }
    if (FKeptFooterViewInfo) {
      FFooterViewInfo = std::move(FKeptFooterViewInfo);
      FFooterViewInfo->PrepareForRelayout();
    } else {
      FFooterViewInfo.reset(CreateFooterViewInfo());
    }
  } else {
    FGroupByBoxViewInfo.reset(rtl::Create<TcxGridGroupByBoxViewInfo>(this));
    FHeaderViewInfo.reset(CreateHeaderViewInfo());
    FFooterViewInfo.reset(CreateFooterViewInfo());
  }
  if (FKeptIndicatorViewInfo) FIndicatorViewInfo = std::move(FKeptIndicatorViewInfo);
  else FIndicatorViewInfo.reset(CreateIndicatorViewInfo());
  grid::TcxCustomGridTableViewInfo::CreateViewInfos();
}

void TcxGridTableViewInfo::DestroyViewInfos() {
  // The base's part goes first, while the indicator, the header and the other strips still exist.
  grid::TcxCustomGridTableViewInfo::DestroyViewInfos();
  // The indicator is laid out anew by every layout and lists the cells of
  // the rows passed through it: those rows keep their cells in it.
  if (FKeepPartsThroughRecreate) FKeptIndicatorViewInfo = std::move(FIndicatorViewInfo);
  else FIndicatorViewInfo.reset();
  // After changes of widths alone the group-by box, the header and the
  // footer show what they showed, and after changes of the data alone the
  // same columns (a sort or a filter changes their marks, which a layout
  // reads anew): they are laid out again in place.
  // The footer's cells follow the summaries, which the data changes: it is
  // kept through changes of widths alone.
  const bool keepFooter = !FKeepPartsForData;
  // The parts are kept together or not at all. For changes of the data the box and the header must
  // also still show their present columns, while the footer is then made anew.
  if (FKeepPartsThroughRecreate && FGroupByBoxViewInfo && FHeaderViewInfo && FFooterViewInfo &&
      FHeaderViewInfo->CanKeepThroughRelayout() && (!keepFooter || FFooterViewInfo->CanKeepThroughRelayout()) &&
      (!FKeepPartsForData || (FGroupByBoxViewInfo->ShowsItsColumns() && FHeaderViewInfo->ShowsItsColumns()))) {
    if (keepFooter) FKeptFooterViewInfo = std::move(FFooterViewInfo);
    else FFooterViewInfo.reset();
    FKeptGroupByBoxViewInfo = std::move(FGroupByBoxViewInfo);
    FKeptHeaderViewInfo = std::move(FHeaderViewInfo);
    return;
  }
  FFooterViewInfo.reset();
  FHeaderViewInfo.reset();
  FGroupByBoxViewInfo.reset();
}

TcxGridHeaderViewInfoSpecificClass TcxGridTableViewInfo::GetHeaderViewInfoSpecificClass() {
  return [](TcxGridHeaderViewInfo* AContainer) -> TcxGridHeaderViewInfoSpecific* {
    return rtl::Create<TcxGridHeaderViewInfoSpecific>(AContainer);
  };
}

TcxGridHeaderViewInfo* TcxGridTableViewInfo::CreateHeaderViewInfo() { return rtl::Create<TcxGridHeaderViewInfo>(this); }

TcxGridFooterViewInfo* TcxGridTableViewInfo::CreateFooterViewInfo() { return rtl::Create<TcxGridFooterViewInfo>(this); }

TcxGridIndicatorViewInfo* TcxGridTableViewInfo::CreateIndicatorViewInfo() {
  return rtl::Create<TcxGridIndicatorViewInfo>(this);
}

grid::TcxGridRecordsViewInfoClass TcxGridTableViewInfo::GetRecordsViewInfoClass() {
  return [](grid::TcxCustomGridTableViewInfo* AOwner) -> grid::TcxCustomGridRecordsViewInfo* {
    return rtl::Create<TcxGridRowsViewInfo>(AOwner);
  };
}

int TcxGridTableViewInfo::DataWidth() {
  // Zero means not worked out. The value is kept until the parts are created again, so a header
  // whose width changes in between would not be noticed here.
  if (FDataWidth == 0) FDataWidth = CalculateDataWidth();
  return FDataWidth;
}

int TcxGridTableViewInfo::GetLeftPos() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  // A view info for internal use ignores the scroll position, and so does one whose controller is
  // of another kind; both are laid out from the left edge.
  return controller && !IsInternalUse() ? controller->LeftPos() : 0;
}

void TcxGridTableViewInfo::CalculatePartBounds(grid::TcxCustomGridPartViewInfo* APart, TRect& ABounds) {
  grid::TcxCustomGridTableViewInfo::CalculatePartBounds(APart, ABounds);
  if (APart->GetIsScrollable()) {
    const int leftPos = LeftPos();
    // Both edges move by the scroll position, so the part keeps its width and its left end may lie
    // outside the window.
    ABounds.left -= leftPos;
    ABounds.right -= leftPos;
  }
}

int TcxGridTableViewInfo::CalculateDataWidth() {
  int width = FHeaderViewInfo ? FHeaderViewInfo->GetWidth() : 0;
  // A header without width, as in a view without columns, would leave the rows with none; with
  // automatic column widths they take the client's width.
  if (width == 0 && GridView()->OptionsView()->ColumnAutoWidth()) {
    const TRect client = ClientBounds();
    width = client.right - client.left;
  }
  return width;
}

TcxGridLines TcxGridTableViewInfo::GridLines() { return GridView()->OptionsView()->GridLines(); }

TColor TcxGridTableViewInfo::GridLineColor() { return GridView()->OptionsView()->GridLineColor(); }

ui::TBitmap* TcxGridTableViewInfo::LevelIndentBackgroundBitmap() { return RecordsViewInfo()->GetGroupBackgroundBitmap(); }

TColor TcxGridTableViewInfo::LevelIndentColors(int ALevel) {
  core::TcxViewParams params;
  GridView()->Styles()->GetGroupParams(nullptr, ALevel, params);
  return params.Color;
}

int TcxGridTableViewInfo::GetFirstItemAdditionalWidth() { return VisualLevelCount() * FLevelIndent; }

int TcxGridTableViewInfo::GetVisualLevelCount() {
  TcxGridTableView* view = GridView();
  int count = view->GroupedColumnCount();
  // In the Office 11 style one level takes no indent, and a master view adds one: three grouped
  // columns give 2 in that style and 3 if the view is a master view as well.
  if (count != 0 && view->OptionsView()->GroupRowStyle() == TcxGridGroupRowStyle::grsOffice11) --count;
  if (view->IsMasterView()) ++count;
  return count;
}

int TcxGridTableViewInfo::GetVisualLevel(int ALevel) {
  TcxGridTableView* view = GridView();
  const int grouped = view->GroupedColumnCount();
  // The rows below the innermost group move one level to the left in the Office 11 style: with two
  // grouped columns level 2 is shown as 1, while level 1 stays 1.
  if (grouped != 0 && ALevel == grouped && view->OptionsView()->GroupRowStyle() == TcxGridGroupRowStyle::grsOffice11)
    return ALevel - 1;
  return ALevel;
}

bool TcxGridTableViewInfo::HasFirstBorderOverlap() {
  return FBorderOverlapSize > 0 && GridView()->OptionsView()->Indicator();
}

TcxBorders TcxGridTableViewInfo::GetCellBorders(bool AIsRight, bool) {
  switch (GridLines()) {
    case TcxGridLines::glBoth: return {core::bRight, core::bBottom};
    case TcxGridLines::glNone: return {};
    case TcxGridLines::glVertical: return {core::bRight};
    case TcxGridLines::glHorizontal:
      // With horizontal lines alone the last column still gets a right border, which closes the
      // lines at the side. The second parameter has no effect in this version.
      if (AIsRight) return {core::bRight, core::bBottom};
      return {core::bBottom};
  }
  return {};
}

int TcxGridTableViewInfo::CalculateBorderOverlapSize() {
  return GridView()->LookAndFeelPainter()->GridBordersOverlapSize();
}

void TcxGridTableViewInfo::CalculateExpandButtonParams() {
  const int buttonSize = GridView()->LookAndFeelPainter()->ExpandButtonSize();
  FExpandButtonIndent = 3;
  // With a button of 9 the indent is 9 + 2 * 3 = 15, which centres the button in its strip.
  FLevelIndent = buttonSize + 2 * FExpandButtonIndent;
  if (lookandfeel::cxIsTouchModeEnabled && !lookandfeel::dxElementSizeFitsForTouch(FLevelIndent)) {
    lookandfeel::dxAdjustToTouchableSize(FLevelIndent);
    const int free = FLevelIndent - buttonSize;
    // The odd pixel is rounded up: if touch mode asks for 30, a button of 9 leaves 21, the indent
    // becomes 11 and the strip 9 + 22 = 31. The button stays centred and the strip does not fall
    // below the touch size.
    FExpandButtonIndent = free / 2 + free % 2;
    FLevelIndent = buttonSize + 2 * FExpandButtonIndent;
  }
}

void TcxGridTableViewInfo::CalculateParts() {
  // The find panel and the filter bar lie outside the view's own strips.
  CalculateOwnParts();
  if (FGroupByBoxViewInfo) FGroupByBoxViewInfo->MainCalculate();
  if (FHeaderViewInfo) FHeaderViewInfo->MainCalculate();
  if (FFooterViewInfo) FFooterViewInfo->MainCalculate();
}

int TcxGridTableViewInfo::KeptDefaultRowHeight(RowKind AKind) {
  const DefaultRowHeight& kept = FDefaultRowHeights[static_cast<int>(AKind)];
  // The kept height counts only for the same look and the same number of visible columns. The
  // result -1 says that there is none, and the caller measures.
  if (kept.lookGeneration != LookGeneration() || kept.columnCount != GridView()->VisibleColumnCount()) return -1;
  return kept.height;
}

void TcxGridTableViewInfo::KeepDefaultRowHeight(RowKind AKind, int AHeight) {
  ++FDefaultRowHeightMeasures;
  FDefaultRowHeights[static_cast<int>(AKind)] =
      DefaultRowHeight{AHeight, LookGeneration(), GridView()->VisibleColumnCount()};
}

int TcxGridTableViewInfo::GetColumnFooterWidth(TcxGridFooterViewInfo* AFooter, TcxGridColumn* AColumn) {
  int width = FHeaderViewInfo->Items(AColumn->VisibleIndex())->GetWidth();
  // The footer's frame lies within its outermost cells, so they are narrower than the header above
  // them: a column of 100 with a border of 1 on its side gets 99.
  if (AColumn->GetIsMostLeft()) width -= AFooter->GetBorderSize(core::bLeft);
  if (AColumn->GetIsMostRight()) width -= AFooter->GetBorderSize(core::bRight);
  return width;
}

void TcxGridTableViewInfo::BeforeCalculating() {
  grid::TcxCustomGridTableViewInfo::BeforeCalculating();
  CalculateExpandButtonParams();
  // Noted before the parts are replaced, so that AfterCalculating can tell whether the row height
  // changed.
  if (GetVisible() && RecordsViewInfo()) FPrevDataRowHeight = RecordsViewInfo()->DataRowHeight();
  FBorderOverlapSize = CalculateBorderOverlapSize();
}

void TcxGridTableViewInfo::Calculate() {
  // Records the state of the records for which the rows are made. NoteRows compares it later,
  // before it reads the records through the rows.
  FCalculatedRecordsGeneration = TableView()->ViewData()->RecordsGeneration();
  // One pass from the old rows' going to the new rows' making.
  grid::DataCellPool::Pass pass(CellPool());
  grid::TryFinally(
      [this] {
        // After changes of widths alone the rows showing the same records
        // at the same places are laid out again in place. After a sort or
        // another page the rows stay where they were and show the records
        // now at their places: each is laid out anew for its record, only
        // its view infos are kept.
        const bool widths = !IsInternalUse() && TableView()->OnlyWidthsChangePending();
        const bool data = !widths && !IsInternalUse() && TableView()->DataAloneLayoutPending();
        if (widths || data) {
          FKeepPartsThroughRecreate = true;
          FKeepPartsForData = data;
          // The two flags steer DestroyViewInfos and CreateViewInfos during this call alone. They
          // are reset even if it fails, or a later rebuild would keep parts it should make anew.
          grid::TryFinally([this, data] { RecreateViewInfosKeepingRows(data); },
                           [this] {
                             FKeepPartsThroughRecreate = false;
                             FKeepPartsForData = false;
                           });
        } else {
          RecreateViewInfos();
        }
        CalculateParts();
        // The client area is known only when the strips around it have been placed, and the
        // indicator and the rows depend on it.
        SetClientBounds(CalculateClientBounds());
        // Before the rows, whose cells it places.
        const TRect client = ClientBounds();
        const int headerHeight = FHeaderViewInfo ? FHeaderViewInfo->Height() : 0;
        // The indicator starts beside the header and not beside the first row, so its top is moved
        // up by the header's height.
        FIndicatorViewInfo->Calculate(Bounds.left, client.top - headerHeight);
      },
      [this] { grid::TcxCustomGridTableViewInfo::Calculate(); });
}

void TcxGridTableViewInfo::AfterCalculating() {
  // The header's sort marks are drawn from the columns as they are when
  // painted: what the last paint showed is what the last layout saw.
  if (!IsInternalUse()) FLaidOutHeaderLooksPlain = NoteHeaderLooks(FLaidOutHeaderLooks);
  // The number of records buffered in grid mode is derived from the row height, so a change of it
  // asks for a new count.
  if (GetVisible() && RecordsViewInfo() && RecordsViewInfo()->DataRowHeight() != FPrevDataRowHeight)
    TableController()->PostGridModeBufferCountUpdate();
  grid::TcxCustomGridTableViewInfo::AfterCalculating();
  // This comes last, as the hit test has to find the cells in their final places.
  TrackCellUnderRestingPointer();
}

void TcxGridTableViewInfo::TrackCellUnderRestingPointer() {
  if (IsInternalUse() || !GetVisible()) return;
  grid::TcxGridSite* site = GetSite();
  if (!site || !site->HandleAllocated() || !win::IsWindowVisible(site->Handle())) return;
  // A held button or a capture belongs to a press or a drag, which the
  // pointer's next move carries on.
  if (win::GetCapture() || site->MouseCaptureObject() ||
      site->DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone)
    return;
  // GetKeyState gives a number whose high bit marks a pressed key, so a negative value means that
  // the button is down.
  for (const int button : {win::VK_LBUTTON, win::VK_RBUTTON, win::VK_MBUTTON})
    if (win::GetKeyState(button) < 0) return;
  // The pointer as BeforeCalculating read it, on this site and not on a
  // window in front of it.
  const TPoint p = MousePos();
  if (!rectHas(site->ClientBounds(), p)) return;
  const TPoint screen = site->ClientToScreen(p);
  if (win::WindowFromPoint(win::POINT{screen.x, screen.y}) != site->Handle()) return;
  grid::TcxCustomGridHitTest* hitTest = GetHitTest(p);
  grid::TcxCustomGridCellViewInfo* cell = hitTest ? hitTest->ViewInfo() : nullptr;
  // Only a cell that reacts to the pointer and has no state yet gets a move; one that is hot or
  // pressed already would gain nothing from it.
  if (!cell || cell->State() != grid::TcxGridCellState::gcsNone || !cell->GetHotTrack()) return;
  cell->MouseMove(hitTest, ui::KeyboardStateToShiftState());
}

int TcxGridTableViewInfo::CalculateWidth(const TPoint& AMaxSize) {
  int width;
  if (GridView()->OptionsView()->ColumnAutoWidth()) {
    const TRect client = GetSite()->ClientBounds();
    width = client.right - client.left;
  } else {
    width = DataWidth();
  }
  return grid::TcxCustomGridTableViewInfo::CalculateWidth(TPoint{width, AMaxSize.y});
}

int TcxGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) {
  // The height is found by a full layout in a rectangle of the given size. Its top is 0, so the
  // bottom of the last row can be read as a height.
  MainCalculate(TRect{30000, 0, 30000 + AMaxSize.x, AMaxSize.y});
  TcxGridRowsViewInfo* rows = RecordsViewInfo();
  int height;
  bool fullyVisible;
  if (rows->VisibleCount() == 0) {
    // A view without visible rows still gets the room of one data row, so it does not shrink to
    // its header.
    height = GetNonRecordsAreaHeight(false) + rows->DataRowHeight();
    fullyVisible = true;
  } else {
    TcxCustomGridRowViewInfo* last = rows->Items(rows->PartVisibleCount() - 1);
    height = (last ? last->Bounds.bottom : rows->ContentBounds().top) + PartsBottomHeight();
    // Being fully visible takes two things: the records counted all fit, and the controller knows
    // of none beyond them. The base may still say no afterwards.
    fullyVisible = rows->MaxCount() == rows->VisibleCount() && TableController()->IsDataFullyVisible();
  }
  bool baseFullyVisible = true;
  height = grid::TcxCustomGridTableViewInfo::CalculateHeight(TPoint{AMaxSize.x, height}, baseFullyVisible);
  AFullyVisible = fullyVisible && baseFullyVisible;
  return height;
}

void TcxGridTableViewInfo::GetWidthEdges(std::vector<WidthEdge>& AEdges) {
  if (!FHeaderViewInfo) return;
  for (int i = 0; i < FHeaderViewInfo->Count(); ++i) {
    WidthEdge edge;
    if (TcxGridColumnHeaderViewInfo* item = FHeaderViewInfo->InternalItems(i)) edge.bounds = item->Bounds;
    // A header item that does not exist yet adds an empty entry, so that positions in the list
    // still match the columns when two lists are compared.
    AEdges.push_back(edge);
  }
}

bool TcxGridTableViewInfo::NoteRows(std::vector<RowNote>& ARows) {
  ARows.clear();
  TcxGridRowsViewInfo* rows = RecordsViewInfo();
  if (!rows) return false;
  // Records freed since the rows were laid out (regrouped, new counts):
  // the rows point at what is gone, and the next layout is a whole one.
  if (TableView()->ViewData()->RecordsGeneration() != FCalculatedRecordsGeneration) return false;
  bool plain = true;
  for (int i = 0; i < rows->Count(); ++i) {
    grid::TcxCustomGridRecordViewInfo* item = rows->Items(i);
    if (!item) continue;
    auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(item);
    // A group row's caption, a preview's text or an edit form spans the
    // columns: new widths may change them left of any sized column.
    if (!row || row->HasPreview() || row->HasInplaceEditFormArea()) plain = false;
    ARows.push_back(RowNote{item->GridRecord()->Index(), item->Bounds.top, item->Bounds.bottom});
  }
  return plain;
}

void TcxGridTableViewInfo::NoteLayout() {
  grid::TcxCustomGridTableViewInfo::NoteLayout();
  FNotedWidthEdges.clear();
  GetWidthEdges(FNotedWidthEdges);
  // The rows are compared after a layout of widths alone only: after any
  // other the view repaints whole or as the data changed. Unnoted, they
  // are taken for changed.
  FNotedRows.clear();
  // The rows are read only if the layout ahead changes widths alone. The flag ends up false
  // otherwise, and InvalidateWidthChanges then declines.
  FNotedRowsPlain = TableView()->WidthsAloneLayoutPending() && NoteRows(FNotedRows);
  FNotedLeftPos = LeftPos();
  // As the last layout made them; a cell's state as it is now, for a
  // change of state repaints the cell itself.
  FNotedHeaderLooksPlain = FLaidOutHeaderLooksPlain && FHeaderViewInfo &&
                           FHeaderViewInfo->Count() == static_cast<int>(FLaidOutHeaderLooks.size());
  FNotedHeaderLooks = FLaidOutHeaderLooks;
  // The flag includes the test that the header and the noted looks are of one length, which is
  // what keeps the index within the list.
  if (FNotedHeaderLooksPlain)
    for (int i = 0; i < FHeaderViewInfo->Count(); ++i)
      if (TcxGridColumnHeaderViewInfo* item = FHeaderViewInfo->InternalItems(i))
        FNotedHeaderLooks[static_cast<size_t>(i)].state = static_cast<int>(item->GetActualState());
}

// Collects what a header cell's picture depends on. False means that the list cannot vouch for the
// picture, because a handler draws it or an item is missing, and it may then be incomplete.
bool TcxGridTableViewInfo::NoteHeaderLooks(std::vector<HeaderLook>& ALooks) {
  ALooks.clear();
  if (!FHeaderViewInfo) return false;
  TcxGridTableView* view = GridView();
  // A handler may draw the header from anything.
  if (view->HasCustomDrawColumnHeader() || view->HasCustomDrawPartBackground()) return false;
  for (int i = 0; i < FHeaderViewInfo->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = FHeaderViewInfo->InternalItems(i);
    if (!item) return false;
    TcxGridColumn* column = item->Column();
    if (column->HasCustomDrawHeader()) return false;
    ALooks.push_back(HeaderLook{column, item->Bounds, item->Text(), static_cast<int>(column->SortOrder()),
                                column->SortIndex(), item->IsFilterActive(), static_cast<int>(item->GetActualState())});
  }
  return true;
}

// True means that the repaint was arranged here; false means that nothing was invalidated and the
// caller has to repaint by other means. All tests are therefore made before the first rectangle is
// passed on.
bool TcxGridTableViewInfo::InvalidateDataChanges() {
  if (!FNotedHeaderLooksPlain || !FHeaderViewInfo || LeftPos() != FNotedLeftPos) return false;
  std::vector<WidthEdge> edges;
  GetWidthEdges(edges);
  if (edges.size() != FNotedWidthEdges.size()) return false;
  for (size_t i = 0; i < edges.size(); ++i)
    if (edges[i].bounds != FNotedWidthEdges[i].bounds) return false;
  std::vector<HeaderLook> looks;
  if (!NoteHeaderLooks(looks) || looks.size() != FNotedHeaderLooks.size()) return false;
  grid::TcxGridSite* site = GetSite();
  const TRect client = site->ClientRect();
  const TRect header = FHeaderViewInfo->Bounds;
  auto invalidate = [site, &client](const TRect& R) {
    TRect shown;
    // The rectangles are cut to the window, and what lies wholly outside is not passed on.
    if (core::cxRectIntersect(shown, R, client)) site->InvalidateRect(shown, false);
  };
  if (!FHeaderViewInfo->Visible() || header.bottom <= header.top) {
    invalidate(client);
    return true;
  }
  // The window is repainted around the header: above it, left and right of it, and below it.
  // Within the header only the cells whose look changed follow, so an unchanged header is not
  // drawn again.
  invalidate(TRect{client.left, client.top, client.right, header.top});
  invalidate(TRect{client.left, header.top, header.left, header.bottom});
  invalidate(TRect{header.right, header.top, client.right, header.bottom});
  // Down to the client's bottom: the navigator below it repaints what of it
  // changed itself, the scroll bars are windows of their own.
  invalidate(TRect{client.left, header.bottom, client.right, std::min(client.bottom, site->ClientBounds().bottom)});
  for (size_t i = 0; i < looks.size(); ++i)
    if (!(looks[i] == FNotedHeaderLooks[i])) invalidate(looks[i].bounds);
  return true;
}

bool TcxGridTableViewInfo::InvalidateWidthChanges() {
  if (!FNotedRowsPlain || LeftPos() != FNotedLeftPos) return false;
  std::vector<RowNote> rows;
  // The rows must show the same records at the same heights as before. If not, more than the part
  // right of a changed column is out of date.
  if (!NoteRows(rows) || rows != FNotedRows) return false;
  std::vector<WidthEdge> edges;
  GetWidthEdges(edges);
  if (edges.size() != FNotedWidthEdges.size()) return false;
  // The header, the rows and the footer: what scrolls sideways.
  const TRect area = GetScrollableAreaBoundsHorz();
  // The largest integer stands for no change. It becomes the left edge of the leftmost column that
  // differs.
  int left = INT_MAX;
  std::vector<TRect> headerStrips;
  for (size_t i = 0; i < edges.size(); ++i) {
    const WidthEdge& now = edges[i];
    const WidthEdge& was = FNotedWidthEdges[i];
    if (now.bounds == was.bounds) continue;
    // The smaller of the old and the new left edge is taken, so that both the former and the
    // present place of the column are covered. Everything to its right has moved and is repainted
    // to the end of the area.
    const int edgeLeft = std::min(now.bounds.left, was.bounds.left);
    if (now.headerOnly && was.headerOnly)
      headerStrips.push_back(TRect{edgeLeft, std::min(now.top, was.top), area.right, std::max(now.bottom, was.bottom)});
    else
      left = std::min(left, edgeLeft);
  }
  auto invalidate = [this, &area](TRect R) {
    R.left = std::max(R.left, area.left);
    R.top = std::max(R.top, area.top);
    R.bottom = std::min(R.bottom, area.bottom);
    if (R.right > R.left && R.bottom > R.top) GetSite()->InvalidateRect(R, false);
  };
  if (left != INT_MAX) invalidate(TRect{left, area.top, area.right, area.bottom});
  // Strips that begin inside the part already invalidated are left out; those further left concern
  // the header alone.
  for (const TRect& strip : headerStrips)
    if (strip.left < left) invalidate(strip);
  return true;
}

TRect TcxGridTableViewInfo::CalculateClientBounds() {
  TRect r = grid::TcxCustomGridTableViewInfo::CalculateClientBounds();
  // The indicator takes its room from the left of the client area, and the rows begin after it.
  if (FIndicatorViewInfo) r.left += FIndicatorViewInfo->GetWidth();
  return r;
}

grid::TcxCustomGridHitTest* TcxGridTableViewInfo::DoGetHitTest(const TPoint& P) {
  // The indicator is asked first and only within its own bounds. If it has no answer, the other
  // parts are tried.
  if (FIndicatorViewInfo && FIndicatorViewInfo->GetVisible() && FIndicatorViewInfo->Calculated() &&
      rectHas(FIndicatorViewInfo->Bounds, P))
    if (grid::TcxCustomGridHitTest* hit = FIndicatorViewInfo->GetHitTest(P)) return hit;
  return grid::TcxCustomGridTableViewInfo::DoGetHitTest(P);
}

int TcxGridTableViewInfo::GetNonRecordsAreaHeight(bool ACheckScrollBar) {
  int height = grid::TcxCustomGridTableViewInfo::GetNonRecordsAreaHeight(ACheckScrollBar);
  if (TcxGridRowsViewInfo* rows = RecordsViewInfo()) {
    // The special rows do not scroll with the records, so they are counted with the strips around
    // the list and not as part of it.
    if (rows->FilterRowViewInfo()) height += rows->FilterRowViewInfo()->GetHeight();
    if (rows->NewItemRowViewInfo()) height += rows->NewItemRowViewInfo()->GetHeight();
  }
  return height;
}

int TcxGridTableViewInfo::GetEqualHeightRecordScrollSize() { return RecordsViewInfo()->GetCommonDataRowHeight(); }

int TcxGridTableViewInfo::CalculateVisibleEqualHeightRecordCount() {
  const int size = GetEqualHeightRecordScrollSize();
  // The size is zero until the rows have been measured, and the division below could not be done.
  if (size <= 0) return 0;
  return (Bounds.bottom - Bounds.top - GetNonRecordsAreaHeight(false)) / size;
}

int TcxGridTableViewInfo::GetDefaultGridModeBufferCount() {
  const int height = RecordsViewInfo() ? RecordsViewInfo()->DataRowHeight() : 0;
  // The buffer must fill a screen whatever the window's size: a screen of 1080 and rows of 20 give
  // 54 and two more. If the row height is not known yet, the count is put off and 0 returned.
  if (height != 0) return ui::ScreenInstance()->Height() / height + 2;
  TableController()->PostGridModeBufferCountUpdate();
  return 0;
}

int TcxGridTableViewInfo::GetPopupHeight(int ARowCount) {
  int height = GetNonRecordsAreaHeight(true) + ARowCount * GetEqualHeightRecordScrollSize();
  const TcxGridLines lines = GridLines();
  if (lines != TcxGridLines::glNone && lines != TcxGridLines::glVertical) height += GridLineWidth();
  return height;
}

int TcxGridTableViewInfo::GetNearestPopupHeight(int AHeight, bool AAdditionalRecord) {
  const int nonRecords = GetNonRecordsAreaHeight(true);
  const int size = std::max(GetEqualHeightRecordScrollSize(), 1);
  // Rounds the wanted height down to whole rows: 215 with 30 for the other parts and rows of 20
  // gives 9 rows and a height of 210. At least one row is shown, unless the view has none.
  int rows = std::max((AHeight - nonRecords) / size, 1);
  const int available = GridView()->ViewData()->RowCount() + (AAdditionalRecord ? 1 : 0);
  if (available < rows) rows = available;
  return nonRecords + rows * size;
}

TRect TcxGridTableViewInfo::GetScrollableAreaBoundsHorz() {
  TRect r = grid::TcxCustomGridTableViewInfo::GetScrollableAreaBoundsHorz();
  // The area starts as that of the rows and is extended by the header above and the footer below,
  // because all three move sideways together.
  if (FHeaderViewInfo) r.top -= FHeaderViewInfo->Height();
  if (FFooterViewInfo) r.bottom += FFooterViewInfo->Height();
  return r;
}

TRect TcxGridTableViewInfo::GetOpaqueBounds() {
  TRect r = grid::TcxCustomGridTableViewInfo::GetOpaqueBounds();
  if (r.right <= r.left || r.bottom <= r.top || !FHeaderViewInfo || !FHeaderViewInfo->Visible()) return r;
  // The header's cells cover their bounds and the view's ground the rest of
  // the strip: the site need not fill it first (a width change repaints it
  // across most of the window).
  const TRect header = FHeaderViewInfo->Bounds;
  if (header.top < header.bottom && header.bottom == r.top && !HeaderDrawnByHandlers()) r.top = header.top;
  return r;
}

bool TcxGridTableViewInfo::HeaderDrawnByHandlers() {
  TcxGridTableView* view = GridView();
  if (view->HasCustomDrawColumnHeader()) return true;
  for (int i = 0; i < view->VisibleColumnCount(); ++i)
    if (view->VisibleColumns(i)->HasCustomDrawHeader()) return true;
  return false;
}

TRect TcxGridTableViewInfo::GetScrollableAreaBoundsVert() {
  TRect r = grid::TcxCustomGridTableViewInfo::GetScrollableAreaBoundsVert();
  // The vertical scroll moves the list alone, so the area begins below the filter row and the new
  // item row.
  r.top = RecordsViewInfo()->ContentBounds().top;
  return r;
}

void TcxGridTableViewInfo::GetOffsetBounds(int AItemsOffset, TRect& AOffsetBounds, TRect& AUpdateBounds) {
  AOffsetBounds = GetScrollableAreaBoundsVert();
  AUpdateBounds = AOffsetBounds;
  // The focused item is cut to the scrolled area, since its visible part is all that has to be
  // repainted.
  const TRect focused = rectIntersection(RecordsViewInfo()->PrevFocusedItemBounds(), AOffsetBounds);
  grid::TcxCustomGridTableController* controller = TableController();
  const bool repaintFocused =
      !rectEmpty(focused) && (controller->PrevFocusedRecordIndex() != controller->FocusedRecordIndex() ||
                              (AItemsOffset < 0 && focused.bottom > AOffsetBounds.bottom + AItemsOffset) ||
                              (AItemsOffset > 0 && focused.top < AOffsetBounds.top + AItemsOffset));
  // Example for an area from 100 to 300 and an offset of -40: the pixels from 140 to 300 are moved
  // up and 260 to 300 is repainted. If the focused item at 280 to 300 must be redrawn, the move
  // ends at 280 and the repaint starts at 240.
  if (AItemsOffset < 0) {
    AOffsetBounds.top -= AItemsOffset;
    if (repaintFocused) AOffsetBounds.bottom = focused.top;
    AUpdateBounds.top = AOffsetBounds.bottom + AItemsOffset;
  } else {
    AOffsetBounds.bottom -= AItemsOffset;
    if (repaintFocused) AOffsetBounds.top = focused.bottom;
    AUpdateBounds.bottom = AOffsetBounds.top + AItemsOffset;
  }
}

void TcxGridTableViewInfo::GetOffsetBounds(int DX, int, TRect& AOffsetBounds, TRect& AUpdateBounds) {
  AOffsetBounds = GetScrollableAreaBoundsHorz();
  AUpdateBounds = AOffsetBounds;
  if (DX < 0) {
    AOffsetBounds.left -= DX;
    // For an area from 0 to 500 a shift of -30 moves what begins at 30 and repaints 470 to 500. A
    // shift wider than the area is limited here, so that the whole area is repainted and not more.
    AUpdateBounds.left = std::max(AUpdateBounds.left, AUpdateBounds.right + DX);
  } else {
    AOffsetBounds.right -= DX;
    AUpdateBounds.right = std::min(AUpdateBounds.left + DX, AUpdateBounds.right);
  }
}

TRect TcxGridTableViewInfo::GetMultilineEditorBounds(const TRect& ACellEditBounds, int ACalculatedHeight,
                                                     grid::TcxInplaceEditAutoHeight AAutoHeight) {
  TRect r = ACellEditBounds;
  r.bottom = r.top + ACalculatedHeight;
  if (AAutoHeight == grid::TcxInplaceEditAutoHeight::eahEditor) RecordsViewInfo()->AdjustEditorBoundsToIntegralHeight(r);
  // The limit comes last, so that neither the measured height nor the rounding to whole rows can
  // take the editor below the list.
  r.bottom = std::min(r.bottom, RecordsViewInfo()->ContentBounds().bottom);
  return r;
}

void TcxGridTableViewInfo::Offset(int DX, int DY) {
  for (int i = 0; i < PartCount(); ++i)
    if (Parts(i)->GetIsScrollable()) Parts(i)->DoOffset(DX, 0);
  grid::TcxCustomGridTableViewInfo::Offset(DX, DY);
}

void TcxGridTableViewInfo::AfterOffset() {
  grid::TcxCustomGridTableViewInfo::AfterOffset();
  // A scroll moved the cells without a layout: the pointer is read anew.
  UpdateMousePos();
  TrackCellUnderRestingPointer();
}

}  // namespace gridviews
