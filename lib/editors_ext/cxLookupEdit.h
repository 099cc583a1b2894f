#pragma once
// The lookup editor's base: a combo box whose drop-down is a list grid with
// its own records. Its edit value is a key (here a record index of the
// list), its text the list text of the record with that key. Typed text
// finds (and, while the list is open, filters) the records whose list text
// begins with it, letter case aside.
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors_ext/cxLookupGrid.h"

namespace editors_ext {

class TcxCustomLookupEdit;
class TcxCustomLookupEditLookupData;

// Keys (single values or arrays of key field values) compare element by
// element and exactly; Null equals only Null; a pair that cannot be
// compared differs.
bool cxLookupKeysEqual(const Variant& A, const Variant& B);

class TcxCustomLookupEditProperties : public editors::TcxCustomComboBoxProperties {
  RTL_CLASS(TcxCustomLookupEditProperties, editors::TcxCustomComboBoxProperties)

 public:
  explicit TcxCustomLookupEditProperties(rtl::TPersistent* AOwner);

  // ---- the hooks a concrete lookup editor plugs its grid in through
  virtual ui::TWinControl* GetLookupGridActiveControl() { return GetLookupGridControl(); }
  virtual bool GetLookupGridCanResize() { return true; }
  virtual int GetLookupGridColumnCount() { return 0; }
  virtual TcxCustomLookupGrid* GetLookupGridControl() { return nullptr; }
  virtual data::TcxCustomDataController* GetLookupGridDataController() { return nullptr; }
  virtual int GetLookupGridVisualAreaPreferredWidth() { return 0; }
  virtual int GetLookupGridNearestPopupHeight(int AHeight) { return AHeight; }
  virtual int GetLookupGridPopupHeight(int ADropDownRowCount) { return 0; }
  virtual bool IsLookupGridMouseOverList(const TPoint& P) { return false; }
  virtual void LookupGridDeinitialize() {}
  virtual void LookupGridDroppedDown(const String& AFindStr) {}
  virtual void LookupGridInitEvents(rtl::TNotifyEvent AOnClick, rtl::TNotifyEvent AOnFocusedRowChanged,
                                    TcxLookupGridCloseUpEvent AOnCloseUp) {}
  virtual void LookupGridInitialize() {}
  virtual void LookupGridInitLookAndFeel(lookandfeel::TcxLookAndFeel* ALookAndFeel, ui::TColor AColor,
                                         ui::TFont* AFont) {}
  virtual void LookupGridLockMouseMove() {}
  virtual void LookupGridMakeFocusedRowVisible() {}
  virtual void LookupGridUnlockMouseMove() {}

  // ---- the list
  virtual void DeinitializeDataController();
  virtual void InitializeDataController();
  // The first record, in row order from the first row, whose text in the
  // item equals AText or (partial) begins with it, letter case aside; -1.
  virtual int FindByText(int AItemIndex, const String& AText, bool APartialCompare);
  virtual int GetDisplayColumnIndex() { return FDisplayColumnIndex; }
  virtual String GetDisplayLookupText(const Variant& AKey) { return {}; }
  virtual bool GetIncrementalFiltering() { return FIncrementalFiltering; }
  // The display column, or the last one when the index is past the columns.
  virtual int GetListIndex();
  virtual Variant GetNullKey() { return rtl::Null(); }
  virtual void GridDataChanged(rtl::TObject* Sender);
  virtual bool IsChangeLocked() { return FLockCount != 0; }
  virtual bool IsDataChangedPostponed();
  virtual bool IsPickMode() { return false; }
  virtual void LockDataChanged();
  virtual void UnlockDataChanged();
  // Clamped to the columns, then to 0.
  virtual void SetDisplayColumnIndex(int Value);
  virtual void UnlinkLookupGridControlParent();
  virtual bool IsDefinedByLookup() { return IsLookupField(); }
  virtual bool IsLookupField() { return false; }
  void CheckDisplayColumnIndex();

  // ---- settings
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { SetPopupAutoSize(Value); }
  int DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(int Value) { SetPopupHeight(Value); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value);
  int LockCount() const { return FLockCount; }
  void DisableChanging() { ++FLockCount; }
  void EnableChanging() { --FLockCount; }
  bool InGridDataChanged() const { return FInGridDataChanged; }
  // Signals a change of the list held back while its notices were locked
  // (the list open), once nothing holds them any longer.
  void FlushPostponedDataChanged();

  // ---- overrides
  editors::TcxCustomEditClass GetContainerClass() override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  editors::TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return {}; }
  bool IsEditValueConversionDependOnFocused() override { return false; }
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  // Page Up/Down and Up/Down without Alt; Home and End only with Ctrl.
  bool IsPopupKey(rtl::Word Key, ui::TShiftState Shift) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  bool FindLookupText(const String& AText) override;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomLookupEditProperties(AOwner);
  }

 private:
  int FDisplayColumnIndex = 0;
  bool FIncrementalFiltering = true;
  bool FInGridDataChanged = false;
  bool FDataChangedPostponed = false;
  int FLockCount = 0;
};

// One editor's view of its list: the current key, locating typed text,
// moving through the rows and the open list's grid.
class TcxCustomLookupEditLookupData : public editors::TcxComboBoxLookupData {
  RTL_CLASS(TcxCustomLookupEditLookupData, editors::TcxComboBoxLookupData)

 public:
  explicit TcxCustomLookupEditLookupData(editors::TcxCustomEdit* AOwner);

  // ---- the text editor's lookup interface
  bool CanResizeVisualArea(TSize& NewSize, int AMaxHeight = 0, int AMaxWidth = 0) override;
  void CloseUp() override;
  void Deinitialize() override;
  void DropDown() override;
  void DroppedDown(const String& AFindStr) override;
  bool Find(const String& AText) override;
  ui::TWinControl* GetActiveControl() override;
  Variant GetCurrentKey() override { return FCurrentKey; }
  String GetDisplayText(const Variant& AKey) override;
  int GetSelectedItem() override;
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth = 0) override;
  void Go(editors::TcxEditLookupDataGoDirection ADirection, bool ACircular) override;
  void Initialize(ui::TWinControl* AVisualControlsParent) override;
  bool IsEmpty() override;
  bool IsMouseOverList(const TPoint& P) override;
  bool Locate(String& AText, String& ATail, bool ANext) override;
  void PositionVisualArea(const TRect& AClientRect) override;
  // The open list follows the changed settings.
  void PropertiesChanged() override;
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void SetSelectedItem(int Value) override;
  void TextChanged() override;
  editors::TcxCustomEditListBoxClass GetListBoxClass() override { return nullptr; }
  void ListChanged() override {}

  // Focuses the record whose list text is AText (letter case aside).
  virtual bool LocateText(const String& AText);
  virtual void ResetIncrementalFilter();
  virtual void SyncGrid();
  virtual void SyncSelected();
  virtual void UpdateDropDownCount();
  virtual bool IsKeySelected();

  void DisableChanging();
  void EnableChanging();
  data::TcxCustomDataController* GetDataController();
  TcxCustomLookupEdit* GetEdit() const;
  int GetFocusedRecordIndex();
  int GetListIndex();
  TcxCustomLookupEditProperties* GetProperties();
  bool Visible() const { return FVisible; }

 protected:
  virtual void DoCurrentKeyChanged();
  virtual void DoSetCurrentKey(int ARecordIndex);
  virtual void DoSyncGrid();
  virtual void GridClick(rtl::TObject* Sender);
  virtual void GridCloseUp(rtl::TObject* Sender, bool AAccept);
  // Moving the focus in the open list changes nothing of the editor until a
  // row is picked (a click or Enter).
  virtual void GridFocusedRowChanged(rtl::TObject* Sender) {}
  void DoSetKeySelection(bool AKeySelected);
  void SetCurrentKeyValue(const Variant& AKey) { FCurrentKey = AKey; }

 private:
  int setGridFilter(int AItemIndex, const String& AText);
  // The last located text: what was typed and the record's whole text the
  // editor completes it to. The completed text filters by what was typed.
  String FLocatedTyped;
  String FLocatedWhole;
  Variant FCurrentKey = rtl::Null();
  bool FVisible = false;
};

class TcxCustomLookupEdit : public editors::TcxCustomComboBox {
  RTL_CLASS(TcxCustomLookupEdit, editors::TcxCustomComboBox)

 public:
  using editors::TcxCustomComboBox::TcxCustomComboBox;
  TcxCustomLookupEditProperties* ActiveProperties() {
    return static_cast<TcxCustomLookupEditProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomLookupEditProperties* Properties() const {
    return static_cast<TcxCustomLookupEditProperties*>(editors::TcxCustomEdit::Properties());
  }
  TcxCustomLookupEditLookupData* ILookupDataObject() const {
    return static_cast<TcxCustomLookupEditLookupData*>(LookupData());
  }
  // Pick mode: the text; else the current key when its text is the given
  // one; else the key of the record with that text; else the null key.
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void DropDown() override;
  void SynchronizeDisplayValue() override;
  Variant LookupKeyToEditValue(const Variant& AKey) override { return AKey; }
  bool IsLookupDataChanging() const { return FLookupDataChanging; }
  // What the open list takes from its editor.
  ui::TColor ListBackgroundColor() { return GetBackgroundColor(); }
  ui::TFont* ListFont() { return GetVisibleFont(); }
  // Sizes and places the open popup again (its rows changed).
  void SetupPopupWindowAgain() { SetupPopupWindow(); }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomLookupEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomLookupEditProperties::classInfo(); }
  std::unique_ptr<editors::TcxCustomTextEditLookupData> CreateLookupData() override;
  void Initialize() override;
  Variant InternalGetEditingValue() override;
  bool NeedResetInvalidTextWhenPropertiesChanged() override { return false; }
  Variant ItemIndexToLookupKey(int AItemIndex) override { return Variant(AItemIndex); }
  void HandleSelectItem(rtl::TObject* Sender) override;

  bool FLookupDataChanging = false;
};

}  // namespace editors_ext
