/*
 * Fits a banded table view for dataset use by handing the grid its database-aware controller,
 * column and summary item classes. The first two go out as factories that the base view can call,
 * the last as class information. The start and stop functions count their callers, so registration
 * happens on the first start and is undone on the last stop.
 */
#include "lib/gridviews/cxGridDBBandedTableView.h"

#include "lib/grid/cxGridCommon.h"
#include "platform/rtl/classes.h"

namespace gridviews {

TcxGridDBBandedColumn::TcxGridDBBandedColumn(rtl::TComponent* AOwner) : TcxGridBandedColumn(AOwner) {}

TcxGridDBBandedTableView::TcxGridDBBandedTableView(rtl::TComponent* AOwner) : TcxGridBandedTableView(AOwner) {}

grid::TcxGridDataControllerClass TcxGridDBBandedTableView::GetDataControllerClass() {
  return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
    return rtl::Create<TcxGridDBDataController>(AView);
  };
}

grid::TcxGridTableItemClass TcxGridDBBandedTableView::GetItemClass() {
  return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* {
    return rtl::Create<TcxGridDBBandedColumn>(AOwner);
  };
}

const rtl::ClassInfo& TcxGridDBBandedTableView::GetSummaryItemClass() {
  return TcxGridDBTableSummaryItem::classInfo();
}

// ---- the module ---------------------------------------------------------------------------------------

namespace {
int gDBBandedTableViewStarts = 0;
}  // namespace

// The count rises even on the early return: after two starts, one stop leaves the view registered.
// Both base modules start before anything here registers.
void cxGridDBBandedTableViewUnitStart() {
  if (gDBBandedTableViewStarts++ != 0) return;
  cxGridBandedTableViewUnitStart();
  cxGridDBTableViewUnitStart();
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Register(&TcxGridDBBandedTableView::classInfo(), u"DB Banded Table");
  rtl::RegisterClass(TcxGridDBBandedColumn::classInfo());
}

// A stop without a start does nothing. Teardown runs in the reverse order of the start.
void cxGridDBBandedTableViewUnitStop() {
  if (gDBBandedTableViewStarts == 0 || --gDBBandedTableViewStarts != 0) return;
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Unregister(&TcxGridDBBandedTableView::classInfo());
  cxGridDBTableViewUnitStop();
  cxGridBandedTableViewUnitStop();
}

}  // namespace gridviews
