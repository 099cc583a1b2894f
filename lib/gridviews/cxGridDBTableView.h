#pragma once
// The table view over a dataset: its data controller is the grid's dataset
// data controller, its columns name their fields, its footer summaries may
// sum a field no column shows.
#include "lib/gridviews/cxGridDBDataDefinitions.h"
#include "lib/gridviews/cxGridTableView.h"

namespace gridviews {

// A summary over a dataset field, with the table summary's column, text and
// stored "Column" value.
class TcxGridDBTableSummaryItem : public data::TcxDBDataSummaryItem, public core::IcxStoredObject {
  RTL_CLASS(TcxGridDBTableSummaryItem, data::TcxDBDataSummaryItem)

 public:
  explicit TcxGridDBTableSummaryItem(rtl::TCollection* ACollection) : data::TcxDBDataSummaryItem(ACollection) {}
  void Assign(rtl::TPersistent* ASource) override;
  TcxGridTableView* GridView() const;
  TcxGridColumn* Column() const;
  void SetColumn(TcxGridColumn* AValue) { SetItemLink(AValue); }
  const String& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const String& AValue);
  String GetDisplayText() const { return FDisplayText; }
  bool VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(bool AValue);
  String GetObjectName() override { return {}; }
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;

 private:
  String FDisplayText;
  bool FVisibleForCustomization = true;
};

class TcxGridDBColumn : public TcxGridColumn {
  RTL_CLASS(TcxGridDBColumn, TcxGridColumn)

 public:
  using TcxGridColumn::TcxGridColumn;
  TcxGridItemDBDataBinding* DataBinding() const {
    return static_cast<TcxGridItemDBDataBinding*>(grid::TcxCustomGridTableItem::DataBinding());
  }
  void SetDataBinding(TcxGridItemDBDataBinding* AValue) { DataBinding()->Assign(AValue); }
};

class TcxGridDBTableView : public TcxGridTableView {
  RTL_CLASS(TcxGridDBTableView, TcxGridTableView)

 public:
  using TcxGridTableView::TcxGridTableView;
  TcxGridDBDataController* DataController() const {
    return static_cast<TcxGridDBDataController*>(grid::TcxCustomGridTableView::DataController());
  }
  // Copies into the view's own controller.
  void SetDataController(TcxGridDBDataController* AValue) { DataController()->Assign(AValue); }
  TcxGridDBColumn* CreateColumn() { return static_cast<TcxGridDBColumn*>(CreateItem()); }
  TcxGridDBColumn* GetColumnByFieldName(const String& AFieldName) const {
    return dynamic_cast<TcxGridDBColumn*>(DataController()->GetItemByFieldName(AFieldName));
  }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override;
  grid::TcxGridTableItemClass GetItemClass() override;
  const rtl::ClassInfo& GetSummaryItemClass() override;
};

// The module's start and stop: "DB Table" registered with the grid's views,
// the binding and the column with the class registry.
void cxGridDBTableViewUnitStart();
void cxGridDBTableViewUnitStop();

}  // namespace gridviews
