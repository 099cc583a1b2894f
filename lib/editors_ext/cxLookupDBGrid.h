#pragma once
// The lookup grid bound to a data source: each column names a field of the
// list dataset and takes its caption, width and editor from that field; in
// grid mode its scroll bar follows the dataset's record numbers.
#include <memory>

#include "lib/data/cxDBData.h"
#include "lib/editors_ext/cxLookupGrid.h"
#include "platform/rtl/owned.h"

namespace db {
class TDataSource;
class TField;
}  // namespace db

namespace editors_ext {

class TcxCustomLookupDBGrid;

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  RTL_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)

 public:
  explicit TcxLookupDBGridColumn(rtl::TCollection* ACollection);
  ~TcxLookupDBGridColumn() override;
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxLookupDBGridColumn>& p);

  TcxCustomLookupDBGrid* DBGrid() const;
  String FieldName() const;
  void SetFieldName(const String& Value);
  // The list dataset's field of that name, or none.
  db::TField* Field() const;

  // The default editor of the field's kind; a masked text item of the
  // column's own without a field or a registered editor.
  editors::TcxEditRepositoryItem* DefaultRepositoryItem() override;
  String DefaultCaption() const override;
  // The widest display text of the records around the focused one (100
  // each side), or the field's display width in "0"s, plus 4; at least the
  // header's width with a header; 64 without a field.
  int DefaultWidth() override;

 protected:
  // The field's defaults: the grid's data source first, then the field.
  std::unique_ptr<editors::TcxCustomEditDefaultValuesProvider> CreateDefaultValuesProvider() override;
  void InitDefaultValuesProvider(editors::TcxCustomEditDefaultValuesProvider* AProvider) override;

 private:
  String FPendingFieldName;  // named before the controller knew the column
  rtl::OwnedPtr<editors::TcxEditRepositoryItem> FDefaultItem;
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  RTL_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)

 public:
  using TcxLookupGridColumns::TcxLookupGridColumns;
  TcxLookupDBGridColumn* Items(int AIndex) const {
    return static_cast<TcxLookupDBGridColumn*>(rtl::TCollection::Items(AIndex));
  }
  TcxLookupDBGridColumn* Add() { return static_cast<TcxLookupDBGridColumn*>(rtl::TCollection::Add()); }
  // The first column whose field name matches, letter case aside; none.
  TcxLookupDBGridColumn* ColumnByFieldName(const String& AFieldName) const;
};

class TcxLookupGridDBDataController : public data::TcxDBDataController {
  RTL_CLASS(TcxLookupGridDBDataController, data::TcxDBDataController)

 public:
  explicit TcxLookupGridDBDataController(TcxCustomLookupDBGrid* AGrid);
  rtl::TObject* GetItem(int Index) const override;
  void UpdateScrollBars() override;

 private:
  TcxCustomLookupDBGrid* FGrid;
};

class TcxLookupDBGridOptions : public TcxLookupGridOptions {
  RTL_CLASS(TcxLookupDBGridOptions, TcxLookupGridOptions)

 public:
  using TcxLookupGridOptions::TcxLookupGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxLookupDBGridOptions>& p);
  bool SyncMode() const;
  void SetSyncMode(bool Value);
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  RTL_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)

 public:
  using TcxCustomLookupGrid::TcxCustomLookupGrid;

  TcxLookupDBGridColumns* Columns() const { return static_cast<TcxLookupDBGridColumns*>(TcxCustomLookupGrid::Columns()); }
  TcxLookupDBGridOptions* Options() const { return static_cast<TcxLookupDBGridOptions*>(TcxCustomLookupGrid::Options()); }
  TcxLookupGridDBDataController* DataController() const {
    return static_cast<TcxLookupGridDBDataController*>(TcxCustomLookupGrid::DataController());
  }
  db::TDataSource* DataSource() const { return DataController()->DataSource(); }
  void SetDataSource(db::TDataSource* Value) { DataController()->SetDataSource(Value); }
  String KeyFieldNames() const { return DataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const String& Value) { DataController()->SetKeyFieldNames(Value); }
  // One column per name of the ";" list, in order (none for an empty text).
  void CreateColumnsByFieldNames(const String& AFieldNames);
  // Grid mode over a dataset that knows record numbers.
  bool IsRecNoScrolling() const;

 protected:
  std::unique_ptr<TcxLookupGridColumns> CreateColumns() override;
  std::unique_ptr<TcxLookupGridOptions> CreateOptions() override;
  std::unique_ptr<data::TcxCustomDataController> CreateDataController() override;
  void InitScrollBarsParameters() override;
  void Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) override;
};

}  // namespace editors_ext
