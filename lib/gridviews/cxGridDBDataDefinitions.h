#pragma once
// The dataset side of the grid views: the grid's data controller over a
// dataset (its items are the view's items, each bound to a field by name),
// the item binding that names the field, the editor defaults taken from the
// field and the filter criteria whose conditions know the view's items.
#include <optional>
#include <vector>

#include "lib/data/cxDBData.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

namespace gridviews {

class TcxGridDBDataController;

// ---- filter criteria ---------------------------------------------------------------------------------
// A condition may be tested on several threads only when its item's editor
// properties may be shared between threads as well.
class TcxGridDBDataFilterCriteriaItem : public data::TcxDBDataFilterCriteriaItem {
  RTL_CLASS(TcxGridDBDataFilterCriteriaItem, data::TcxDBDataFilterCriteriaItem)

 public:
  using data::TcxDBDataFilterCriteriaItem::TcxDBDataFilterCriteriaItem;
  bool SupportsMultiThreading() override;

 protected:
  // The item's properties allow repository sharing (no item: nothing stands against it).
  virtual bool IsItemSupportsMultiThreading();
};

class TcxGridDBDataFilterCriteria : public data::TcxDBDataFilterCriteria {
  RTL_CLASS(TcxGridDBDataFilterCriteria, data::TcxDBDataFilterCriteria)

 public:
  using data::TcxDBDataFilterCriteria::TcxDBDataFilterCriteria;
  std::unique_ptr<data::TcxFilterCriteriaItem> CreateItem(data::TcxFilterCriteriaItemList* AParent,
                                                          rtl::TObject* AItemLink,
                                                          data::TcxFilterOperatorKind AOperatorKind,
                                                          const rtl::Variant& AValue,
                                                          const rtl::String& ADisplayValue) override;
};

// ---- editor defaults of a bound item ------------------------------------------------------------------
class TcxGridItemDBDataBinding;

class TcxGridDBDefaultValuesProvider : public editors_ext::TcxCustomDBEditDefaultValuesProvider {
  RTL_CLASS(TcxGridDBDefaultValuesProvider, editors_ext::TcxCustomDBEditDefaultValuesProvider)

 public:
  explicit TcxGridDBDefaultValuesProvider(TcxGridItemDBDataBinding* ADataBinding);
  // Without a field name anything may be modified; otherwise the field says.
  bool DefaultCanModify() override;
  // The binding answers (its data controller knows the field's format).
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
  const rtl::String& FieldName() const { return FFieldName; }
  void SetFieldName(const rtl::String& AValue) { FFieldName = AValue; }

 private:
  TcxGridItemDBDataBinding* FDataBinding;
  rtl::String FFieldName;
};

// ---- the item binding ---------------------------------------------------------------------------------
class TcxGridItemDBDataBinding : public grid::TcxGridItemDataBinding {
  RTL_CLASS(TcxGridItemDBDataBinding, grid::TcxGridItemDataBinding)

 public:
  using grid::TcxGridItemDataBinding::TcxGridItemDataBinding;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridDBDataController* DataController() const;
  // The data controller's dataset field of the item; null when none matches.
  db::TField* Field() const;
  const rtl::String& FieldName() const { return FFieldName; }
  // Another name clears the item's recent filter values and binds the item
  // to the field of that name (the same text, case and all, changes nothing).
  void SetFieldName(const rtl::String& AValue);

  // The value type comes from the field.
  data::TcxValueTypeClass GetDefaultValueTypeClass() override { return nullptr; }
  bool IsValueTypeStored() override { return FFieldName.empty(); }
  rtl::String GetFilterFieldName() override;
  void Init() override;
  // The field's display name; without a field the field name.
  rtl::String DefaultCaption() override;
  // The editor registered for the field's type.
  rtl::TComponent* DefaultRepositoryItem() override;
  // With a field: its display width in "0" characters of the item's
  // content font, plus 4; then the item's width rules (its minimum).
  int DefaultWidth() override;

  // Whether the bound field was shown or hidden since the binding last
  // looked (the field's visibility is noted either way). A field seen for
  // the first time is only noted: an item bound by name keeps the
  // visibility it was given until its field is shown or hidden.
  bool FieldVisibleChanged();
  // The field's visibility the item was last made to follow or noted.
  void NoteFieldVisible(bool AVisible) { FFieldVisible = AVisible; }

 private:
  rtl::String FFieldName;
  // The bound field's visibility as last seen; none before a field was seen.
  std::optional<bool> FFieldVisible;
};

// ---- the data controller ------------------------------------------------------------------------------
class TcxGridDBDataController : public data::TcxDBDataController,
                                public grid::IcxCustomGridDataController,
                                public grid::IcxGridDataController {
  RTL_CLASS(TcxGridDBDataController, data::TcxDBDataController)

 public:
  explicit TcxGridDBDataController(rtl::TComponent* AOwner);
  ~TcxGridDBDataController() override;
  // The owning view; null while it is built or after it was taken down.
  grid::TcxCustomGridTableView* GridView() const;

  // Items from fields.
  // An item of the view's item class bound to the field, named after the
  // view and the field, visible when the field is.
  grid::TcxCustomGridTableItem* CreateItemByField(db::TField* AField);
  // One item per field of the linked dataset, in field order; with
  // AMissingItemsOnly none for a field that already has one.
  void CreateAllItems(bool AMissingItemsOnly = false);
  // A designer's drop of fields: items for those that have none.
  virtual bool CreateFieldControls(const std::vector<db::TField*>& AFields, rtl::TComponent* ADataSource);
  // Only in grid mode over a dataset with record numbers and with rows of
  // one height does the controller drive the vertical scroll bar.
  virtual bool SupportsScrollBarParams();

  // The base's parts, where the view has its say.
  rtl::TObject* GetItem(int Index) const override;
  int GetItemID(rtl::TObject* AItem) const override;
  rtl::String GetDisplayText(int ARecordIndex, int AItemIndex) const override;
  data::TcxCustomDataField* GetDisplayTextField(int AItemIndex) const override;
  bool IsIncrementalSearchTextStored(int AItemIndex) const override;
  bool NeedsCustomDataComparison(data::TcxCustomDataField* AField,
                                 data::TcxDataControllerComparisonMode AMode) const override;
  rtl::Variant GetCustomComparedValue(data::TcxCustomDataField* AField, const rtl::Variant& AValue,
                                      data::TcxDataControllerComparisonMode AMode) const override;
  void PrepareCustomDataComparison() override;
  rtl::String GetGroupingDisplayText(int ARecordIndex, data::TcxCustomDataField* AField) const override;
  // Filtering by day: an item that ignores the time filters by the date
  // part, and its value list shows the days.
  rtl::Variant GetFilterDataValue(int ARecordIndex, data::TcxCustomDataField* AField) const override;
  rtl::String GetFilterDisplayText(int ARecordIndex, int AItemIndex) const override;
  bool CanReadFilterValuesInPlace(data::TcxCustomDataField* AField) const override;
  rtl::String GetFilterItemFieldCaption(rtl::TObject* AItem) const override;
  bool GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayText) const override;
  void DoValueTypeClassChanged(int AItemIndex) override;
  bool CanSelectRow(int ARowIndex) override;
  void BeginFullUpdate() override;
  void EndFullUpdate() override;
  void FilterChanged() override;
  void UpdateData() override;
  void FocusControl(int AItemIndex, bool& ADone) override;
  bool SyncDetailsFocusWithMaster() const override;
  const rtl::ClassInfo& GetSummaryItemClass() const override;
  const rtl::ClassInfo& GetSummaryGroupItemLinkClass() const override;
  std::unique_ptr<rtl::TObject> CreateDetailLinkObject(data::TcxCustomDataRelation* ARelation,
                                                       int ARecordIndex) override;
  data::TcxCustomDataController* GetDetailDataControllerByLinkObject(rtl::TObject* ALinkObject) override;
  int GetDefaultActiveRelationIndex() const override;
  data::TcxSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const override;
  // Dataset hooks.
  void DoDataSetCurrentChanged(bool AIsCurrent) override;
  // Binds the fields, then lets the items follow their fields' visibility
  // once the controller is out of its updates.
  void UpdateFields() override;
  void UpdateControl(data::TcxUpdateControlInfo* AInfo) override;
  // The view info's buffer count when it knows one, else the base's.
  int GetDefaultGridModeBufferCount() const override;
  void UpdateScrollBars() override;

  // IcxCustomGridDataController
  grid::TcxCustomGridView* GetGridView() override { return GridView(); }
  bool HasAllItems() override;
  // A dataset's records are never replaced by a designer's copy.
  bool IsDataChangeable() override { return false; }
  bool IsDataLinked() override;
  bool SupportsCreateAllItems() override { return true; }
  void DeleteAllItems() override;
  // The data source's owner when it is not the view's.
  void GetFakeComponentLinks(std::vector<rtl::TComponent*>& AList) override;
  // IcxGridDataController
  void CheckGridModeBufferCount() override;
  bool DoScroll(bool AForward) override;
  bool DoScrollPage(bool AForward) override;
  grid::TcxGridItemDataBindingClass GetItemDataBindingClass() override;
  grid::TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override;
  bool GetNavigatorIsBof() override;
  bool GetNavigatorIsEof() override;
  int GetScrollBarPos() override;
  int GetScrollBarRecordCount() override;
  bool SetScrollBarPos(int Value) override;

 private:
  // Shows the items whose fields were shown and hides those whose fields
  // were hidden since the last look.
  void CheckItemsFieldVisible();

  mutable int FPrevScrollBarPos = -1;
  // The fields were bound again: their visibility is to be looked at.
  bool FItemsFieldVisibleCheckNeeded = false;
};

}  // namespace gridviews
