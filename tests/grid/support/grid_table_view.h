/*
 * Derives from the grid's table classes just enough to run them without a real grid view.
 * TableView names the item, painter, view data and view info it wants through its class overrides,
 * and TableViewData names the record type in the same way; each override hands back a creation
 * function, so the base classes decide when an object is made. What tests set or read sits partly
 * on instances and partly in statics of TableRecord, which all views share and nothing here
 * resets. AngleProperties stands apart from the view, and StreamedTableView adds only published
 * properties.
 */
#pragma once
// A record-based view for the grid tests, standing in for the grid views:
// its records have cells, its view data may keep a new-item record, and
// its items are plain table items. Editor properties that show a value in
// angle brackets stand in for the editors.
#include <memory>

#include "lib/grid/cxGridCustomTableView.h"
#include "platform/rtl/variant.h"

namespace grid_test {

using rtl::String;

class TableItem : public grid::TcxCustomGridTableItem {
  RTL_CLASS(TableItem, grid::TcxCustomGridTableItem)

 public:
  using grid::TcxCustomGridTableItem::TcxCustomGridTableItem;
};

class TableRecord : public grid::TcxCustomGridRecord {
 public:
  using grid::TcxCustomGridRecord::TcxCustomGridRecord;
  bool GetHasCells() override { return true; }
  bool GetExpandable() override { return expandable; }
  bool GetExpanded() override { return expanded; }
  void SetExpanded(bool AValue) override { expanded = AValue; }
  bool expanded = false;
  // Shared by all records, so a change also reaches those already made and lasts into later tests
  // until it is put back.
  static inline bool expandable = false;
  // Raised by the creation function in TableViewData::GetRecordClass, not by a constructor, so a
  // record made any other way is not counted.
  static inline int made = 0;
  static inline int freed = 0;
  ~TableRecord() override { ++freed; }
};

class TableViewData : public grid::TcxCustomGridTableViewData {
 public:
  using grid::TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  bool HasNewItemRecord() override { return newItemRow; }
  // A plain field: writing it notifies nobody, so the view data takes it in only when
  // HasNewItemRecord is next asked.
  bool newItemRow = false;

 protected:
  grid::TcxGridRecordClass GetRecordClass(const data::TcxRowInfo&) override {
    return [](grid::TcxCustomGridTableViewData* AViewData, int AIndex,
              const data::TcxRowInfo& AInfo) -> grid::TcxCustomGridRecord* {
      ++TableRecord::made;
      return new TableRecord(AViewData, AIndex, AInfo);
    };
  }
  // Makes the same type as a data row but leaves TableRecord::made alone, so that counter follows
  // data rows only.
  grid::TcxGridRecordClass GetNewItemRecordClass() override {
    return [](grid::TcxCustomGridTableViewData* AViewData, int AIndex,
              const data::TcxRowInfo& AInfo) -> grid::TcxCustomGridRecord* {
      return new TableRecord(AViewData, AIndex, AInfo);
    };
  }
};

class TableView : public grid::TcxCustomGridTableView {
  RTL_CLASS(TableView, grid::TcxCustomGridTableView)

 public:
  explicit TableView(rtl::TComponent* AOwner) : grid::TcxCustomGridTableView(AOwner) {}
  // The cast holds because GetViewDataClass makes a TableViewData; a derived view that names
  // another class there must derive it from TableViewData.
  TableViewData* Data() const { return static_cast<TableViewData*>(ViewData()); }
  grid::TcxGridDataController* GridData() const {
    return static_cast<grid::TcxGridDataController*>(DataController());
  }
  std::vector<grid::TcxGridViewChangeKind> changeKinds;

 protected:
  // Records the kind before the base acts on it, so changes that the base raises in turn are
  // listed after their cause.
  void DoChanged(grid::TcxGridViewChangeKind AChangeKind) override {
    changeKinds.push_back(AChangeKind);
    grid::TcxCustomGridTableView::DoChanged(AChangeKind);
  }
  grid::TcxGridTableItemClass GetItemClass() override {
    return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* { return rtl::Create<TableItem>(AOwner); };
  }
  grid::TcxGridPainterClass GetPainterClass() override { return &grid::MakeGridPainter<grid::TcxCustomGridPainter>; }
  grid::TcxGridViewDataClass GetViewDataClass() override { return &grid::MakeGridViewData<TableViewData>; }
  // A plain view info without rows; a view that lays out and paints records overrides this and
  // GetPainterClass, as RowView does.
  grid::TcxGridViewInfoClass GetViewInfoClass() override { return &grid::MakeGridViewInfo<grid::TcxCustomGridViewInfo>; }
};

// Shows a value as "<value>"; sharable or not as asked.
class AngleProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(AngleProperties, editors::TcxCustomEditProperties)

 public:
  using editors::TcxCustomEditProperties::TcxCustomEditProperties;
  // Both flags are ignored, so the text depends on the value alone: 5 gives "<5>".
  String GetDisplayText(const rtl::Variant& AEditValue, bool, bool) override {
    return u"<" + rtl::VarToStr(AEditValue) + u">";
  }
  editors::TcxEditSupportedOperations GetSupportedOperations() override {
    return {editors::TcxEditSupportedOperation::esoFiltering, editors::TcxEditSupportedOperation::esoSorting};
  }
  bool AllowRepositorySharing() override { return sharable; }
  bool sharable = true;

 protected:
  // Passes on the owner only, so a new instance starts with sharable true even if this one has it
  // false.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new AngleProperties(AOwner);
  }
};

// Publishes the view's data controller so that a component stream carries it.
class StreamedTableView : public TableView {
  RTL_CLASS(StreamedTableView, TableView)

 public:
  using TableView::TableView;
  static void Published(rtl::PropTable<StreamedTableView>& p) {
    p.Object("DataController", &StreamedTableView::GridDataObject, &StreamedTableView::SetGridDataObject);
    p.Object("Filtering", &StreamedTableView::FilteringObject, &StreamedTableView::SetFilteringObject);
  }
  grid::TcxGridDataController* GridDataObject() const { return GridData(); }
  // Does nothing on purpose of ownership: the view keeps its own data controller, and a stream can
  // only fill the one the getter returns.
  void SetGridDataObject(grid::TcxGridDataController*) {}
  grid::TcxCustomGridTableFiltering* FilteringObject() const { return Filtering(); }
  void SetFilteringObject(grid::TcxCustomGridTableFiltering*) {}
};

inline editors::TcxCustomEditProperties* MakeAngleProperties(rtl::TPersistent* AOwner) {
  return rtl::Create<AngleProperties>(AOwner);
}

}  // namespace grid_test
