#pragma once
// The banded table view over a dataset.
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"

namespace gridviews {

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
  RTL_CLASS(TcxGridDBBandedColumn, TcxGridBandedColumn)

 public:
  explicit TcxGridDBBandedColumn(rtl::TComponent* AOwner);
  TcxGridItemDBDataBinding* DataBinding() const {
    return static_cast<TcxGridItemDBDataBinding*>(grid::TcxCustomGridTableItem::DataBinding());
  }
  void SetDataBinding(TcxGridItemDBDataBinding* AValue) { DataBinding()->Assign(AValue); }
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
  RTL_CLASS(TcxGridDBBandedTableView, TcxGridBandedTableView)

 public:
  explicit TcxGridDBBandedTableView(rtl::TComponent* AOwner);
  TcxGridDBDataController* DataController() const {
    return static_cast<TcxGridDBDataController*>(grid::TcxCustomGridTableView::DataController());
  }
  // Copies into the view's own controller.
  void SetDataController(TcxGridDBDataController* AValue) { DataController()->Assign(AValue); }
  TcxGridDBBandedColumn* CreateColumn() { return static_cast<TcxGridDBBandedColumn*>(CreateItem()); }
  TcxGridDBBandedColumn* GetColumnByFieldName(const String& AFieldName) const {
    return dynamic_cast<TcxGridDBBandedColumn*>(DataController()->GetItemByFieldName(AFieldName));
  }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override;
  grid::TcxGridTableItemClass GetItemClass() override;
  const rtl::ClassInfo& GetSummaryItemClass() override;
};

// The module's start and stop: "DB Banded Table" registered with the grid's
// views, the banded column with the class registry.
void cxGridDBBandedTableViewUnitStart();
void cxGridDBBandedTableViewUnitStop();

}  // namespace gridviews
