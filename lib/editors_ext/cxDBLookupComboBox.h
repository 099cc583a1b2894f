#pragma once
// The data-aware lookup editor and the lookup combo box: for a key value
// they show the list field of the record of a second dataset (the list
// source) whose key fields hold it. A dataset lookup field being edited
// defines the key fields, list field and list source itself. In grid mode
// key texts come from a cache filled by locating the list dataset.
#include <memory>

#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxLookupDBGrid.h"
#include "lib/editors_ext/cxLookupEdit.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxFreeNotificator;
}
namespace db {
class TDataSet;
class TDataSource;
class TField;
}  // namespace db

namespace editors_ext {

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  RTL_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)

 public:
  explicit TcxCustomDBLookupEditProperties(rtl::TPersistent* AOwner);
  ~TcxCustomDBLookupEditProperties() override;

  // ---- the hooks the lookup combo box fills from its grid
  virtual void DBLookupGridBeginUpdate() {}
  virtual void DBLookupGridCheckColumnByFieldName(const String& AFieldName) {}
  virtual void DBLookupGridCreateColumnsByFieldNames(const String& AFieldNames) {}
  virtual void DBLookupGridEndUpdate() {}
  virtual db::TField* GetDBLookupGridColumnField(int AIndex) { return nullptr; }
  virtual String GetDBLookupGridColumnFieldName(int AIndex) { return {}; }
  virtual int GetDBLookupGridColumnIndexByFieldName(const String& AFieldName) { return -1; }
  virtual data::TcxDBDataController* GetDBLookupGridDataController() { return nullptr; }
  // Takes the lookup field's definition when the edited field is one.
  virtual void CheckLookup();
  // A column for the lookup result field, added first when missing.
  virtual void CheckLookupColumn();
  virtual void LookupSourceFreeNotification(rtl::TComponent* Sender);

  // ---- fields
  // The field the editor's defaults provider is bound to, or none.
  db::TField* GetDataField();
  // That field when it is a lookup field, else none.
  db::TField* GetLookupField();
  db::TField* GetListField();
  bool IsLookupField() override { return GetLookupField() != nullptr; }

  // ---- settings
  bool CaseSensitiveSearch() const { return FCaseSensitiveSearch; }
  void SetCaseSensitiveSearch(bool Value);
  String KeyFieldNames();
  // Refused ("Property already defined by lookup field") while a lookup
  // field defines the list.
  void SetKeyFieldNames(const String& Value);
  String ListFieldNames();
  void SetListFieldNames(const String& Value);
  int ListFieldIndex() { return GetDisplayColumnIndex(); }
  void SetListFieldIndex(int Value);
  db::TDataSource* ListSource();
  // Refused as above, and ("Circular datalinks are not allowed") for a
  // source that leads back to the edited field's dataset.
  void SetListSource(db::TDataSource* Value);
  data::TcxLookupList* LookupList() const { return FLookupList.get(); }

  // ---- keys and texts
  // The record's key values, else the null key.
  void GetKeyByRecordIndex(int ARecordIndex, Variant& AKey);
  // -1 when no record has the key or the key cannot be compared.
  int GetRecordIndexByKey(const Variant& AKey);
  // One key field: Null; several: an array of Nulls, one per field.
  Variant GetNullKey() override;
  String GetDisplayLookupText(const Variant& AKey) override;
  int FindByText(int AItemIndex, const String& AText, bool APartialCompare) override;
  bool GetIncrementalFiltering() override;
  // One key field that is the list field, of a string field or with lsEditList.
  bool CanDisplayArbitraryEditValue();
  bool IsPickMode() override;
  bool IsGridMode();
  void LockDataChanged() override;
  void UnlockDataChanged() override;
  void SetDisplayColumnIndex(int Value) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  bool AllowRepositorySharing() override { return false; }
  void DefaultValuesProviderDestroyed() override;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  void DoChanged() override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomDBLookupEditProperties(AOwner);
  }
  // The lookup cache empties; grid mode follows the setting.
  void RefreshNonShareable() override;
  void SetLookupField(db::TField* AField);
  // Raises when the list source leads back to the edited field's dataset.
  void CheckCircularLinks(db::TDataSource* ASource);
  bool FGridMode = false;
  rtl::OwnedPtr<data::TcxLookupList> FLookupList;

 private:
  bool FCaseSensitiveSearch = false;
  int FLockGridModeCount = 0;
  db::TField* FLookupField = nullptr;  // not owned
  rtl::OwnedPtr<db::TDataSource> FCachedLookupSource;
  db::TDataSource* FLookupSource = nullptr;
  rtl::OwnedPtr<core::TcxFreeNotificator> FLookupSourceFreeNotificator;
  bool FSyncLookup = false;
  bool FInCheckLookup = false;
};

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  RTL_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)

 public:
  explicit TcxLookupComboBoxProperties(rtl::TPersistent* AOwner);
  ~TcxLookupComboBoxProperties() override;
  // Form streams: the list's definition (left out while a lookup field
  // gives it), its columns and options, and the combo box's settings.
  static void Published(rtl::PropTable<TcxLookupComboBoxProperties>& p);
  bool IsListDefinitionStored() const;

  TcxCustomLookupDBGrid* Grid() const { return FGrid.get(); }
  TcxLookupDBGridColumns* ListColumns() const { return FGrid->Columns(); }
  void SetListColumns(TcxLookupDBGridColumns* Value) { FGrid->Columns()->Assign(Value); }
  TcxLookupDBGridOptions* ListOptions() const { return FGrid->Options(); }
  void SetListOptions(TcxLookupDBGridOptions* Value) { FGrid->Options()->Assign(Value); }
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool Value);
  rtl::TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(rtl::TNotifyEvent Value);

  // ---- the grid behind the hooks
  TcxCustomLookupGrid* GetLookupGridControl() override { return FGrid.get(); }
  int GetLookupGridColumnCount() override { return FGrid->Columns()->Count(); }
  data::TcxCustomDataController* GetLookupGridDataController() override { return FGrid->DataController(); }
  int GetLookupGridVisualAreaPreferredWidth() override;
  int GetLookupGridNearestPopupHeight(int AHeight) override { return FGrid->GetNearestPopupHeight(AHeight); }
  int GetLookupGridPopupHeight(int ADropDownRowCount) override { return FGrid->GetPopupHeight(ADropDownRowCount); }
  bool IsLookupGridMouseOverList(const TPoint& P) override { return FGrid->IsMouseOverList(P); }
  void LookupGridDeinitialize() override;
  void LookupGridInitEvents(rtl::TNotifyEvent AOnClick, rtl::TNotifyEvent AOnFocusedRowChanged,
                            TcxLookupGridCloseUpEvent AOnCloseUp) override;
  void LookupGridInitialize() override;
  void LookupGridInitLookAndFeel(lookandfeel::TcxLookAndFeel* ALookAndFeel, ui::TColor AColor,
                                 ui::TFont* AFont) override;
  void LookupGridLockMouseMove() override { FGrid->LockPopupMouseMove(); }
  void LookupGridMakeFocusedRowVisible() override { FGrid->MakeFocusedRowVisible(); }
  void LookupGridUnlockMouseMove() override { FGrid->UnlockPopupMouseMove(); }

  void DBLookupGridBeginUpdate() override { FGrid->BeginUpdate(); }
  void DBLookupGridCheckColumnByFieldName(const String& AFieldName) override;
  void DBLookupGridCreateColumnsByFieldNames(const String& AFieldNames) override {
    FGrid->CreateColumnsByFieldNames(AFieldNames);
  }
  void DBLookupGridEndUpdate() override { FGrid->EndUpdate(); }
  db::TField* GetDBLookupGridColumnField(int AIndex) override;
  String GetDBLookupGridColumnFieldName(int AIndex) override;
  int GetDBLookupGridColumnIndexByFieldName(const String& AFieldName) override;
  data::TcxDBDataController* GetDBLookupGridDataController() override { return FGrid->DataController(); }
  editors::TcxCustomEditClass GetContainerClass() override;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxLookupComboBoxProperties(AOwner);
  }
  void ListOptionsChanged(rtl::TObject* Sender) { Changed(); }

 private:
  rtl::OwnedPtr<TcxCustomLookupDBGrid> FGrid;
};

// Keys are the list's key values; the grid follows the current key by
// locating it.
class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  RTL_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)

 public:
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;
  TcxCustomDBLookupEditProperties* GetDBProperties() {
    return static_cast<TcxCustomDBLookupEditProperties*>(GetProperties());
  }

 protected:
  void DoSetCurrentKey(int ARecordIndex) override;
  void DoSyncGrid() override;
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  RTL_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)

 public:
  using TcxCustomLookupEdit::TcxCustomLookupEdit;
  TcxCustomDBLookupEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDBLookupEditProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  Variant LookupKeyToEditValue(const Variant& AKey) override { return AKey; }
  // With several key fields clearing gives one Null per key field.
  Variant GetClearValue() override;

 protected:
  std::unique_ptr<editors::TcxCustomTextEditLookupData> CreateLookupData() override;
  Variant ItemIndexToLookupKey(int AItemIndex) override;
  int LookupKeyToItemIndex(const Variant& AKey) override;
  void PopupWindowClosed(rtl::TObject* Sender) override;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  RTL_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)

 public:
  using TcxCustomDBLookupEdit::TcxCustomDBLookupEdit;
  TcxLookupComboBoxProperties* ActiveProperties() {
    return static_cast<TcxLookupComboBoxProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxLookupComboBoxProperties* Properties() const {
    return static_cast<TcxLookupComboBoxProperties*>(editors::TcxCustomEdit::Properties());
  }
  void SetProperties(TcxLookupComboBoxProperties* Value) { editors::TcxCustomEdit::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxLookupComboBoxProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxLookupComboBoxProperties::classInfo(); }
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  RTL_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)

 public:
  using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
  static void Published(rtl::PropTable<TcxLookupComboBox>& p);
};

// Filter conditions on a lookup combo box column: equal, not equal and
// blanks; the value is the key, shown by its list text.
class TcxFilterLookupComboBoxHelper : public editors::TcxFilterComboBoxHelper {
  RTL_CLASS(TcxFilterLookupComboBoxHelper, editors::TcxFilterComboBoxHelper)

 public:
  static const TcxFilterLookupComboBoxHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  editors::TcxFilterControlOperators GetSupportedFilterOperators(editors::TcxCustomEditProperties* AProperties,
                                                                 data::TcxValueTypeClass AValueTypeClass,
                                                                 bool AExtendedSet = false) const override;
  void GetFilterValue(editors::TcxCustomEdit* AEdit, editors::TcxCustomEditProperties* AEditProperties,
                      Variant& AValue, String& ADisplayText) const override;
  bool IsValueValid(data::TcxValueTypeClass AValueTypeClass, Variant& AValue) const override { return true; }
  bool IsIDefaultValuesProviderNeeded(editors::TcxCustomEditProperties* AEditProperties) const override;
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

// A repository's lookup combo box settings (each editor keeps its own copy).
class TcxEditRepositoryLookupComboBoxItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryLookupComboBoxItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryLookupComboBoxItem>& p) {
    p.Object("Properties", &TcxEditRepositoryLookupComboBoxItem::Properties,
             &TcxEditRepositoryLookupComboBoxItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxLookupComboBoxProperties* Properties() const {
    return static_cast<TcxLookupComboBoxProperties*>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxLookupComboBoxProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxLookupComboBoxProperties>(this);
  }
};

void cxLookupComboBoxUnitStart();
void cxLookupComboBoxUnitStop();

}  // namespace editors_ext
