#pragma once
// The filter builder: a control that shows a filter criteria as rows of
// sentences (groups with their boolean operator, conditions with item,
// operator and values) and edits it by mouse and keys.
//
// The link (IcxFilterControl) is what a filtered control offers the
// builder: its filterable items (captions, links with their identifiers and
// names, field names, editor properties, value types) and the criteria the
// builder edits and applies. The builder never owns the control behind it.
//
// The builder keeps a working copy of the criteria; rows are built from it
// and it is built back from the rows before it is saved or applied. Its
// ".flt" files are the criteria's binary form with no header of its own.
#include <memory>
#include <vector>

#include "lib/data/cxDataStorage.h"
#include "lib/data/cxFilter.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxGraphics.h"
#include "lib/lists/dxCustomListBox.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/owned.h"

namespace editors {
class TcxInplaceEditList;
class TcxCustomEditData;
class TcxCustomEditViewInfo;
class TcxEditStyle;
class TcxCustomEdit;
}  // namespace editors

namespace lists {


class IcxFilterControl {
 public:
  virtual rtl::String GetCaption(int AIndex) = 0;
  virtual int GetCount() = 0;
  virtual data::TcxFilterCriteria* GetCriteria() = 0;
  virtual rtl::TObject* GetItemLink(int AIndex) = 0;
  virtual int GetItemLinkID(int AIndex) = 0;
  virtual rtl::String GetItemLinkName(int AIndex) = 0;
  virtual rtl::String GetFieldName(int AIndex) = 0;
  virtual editors::TcxCustomEditProperties* GetProperties(int AIndex) = 0;
  virtual data::TcxValueTypeClass GetValueType(int AIndex) = 0;

 protected:
  ~IcxFilterControl() = default;
};


class TcxCustomFilterControl;
class TcxCustomRowViewInfo;
class TcxGroupViewInfo;
class TcxConditionViewInfo;
class TcxValuesViewInfo;
class TcxFilterControlViewInfo;
class TcxFilterControlDropDownMenu;

using editors::TcxFilterControlOperator;
using editors::TcxFilterControlOperators;
using data::TcxFilterBoolOperatorKind;
using rtl::String;
using rtl::Variant;

// ---- the working criteria ------------------------------------------------------------------------

// A condition of the builder: never tests records; its item is found in the
// builder's link.
class TcxFilterControlCriteriaItem : public data::TcxFilterCriteriaItem {
  RTL_CLASS(TcxFilterControlCriteriaItem, data::TcxFilterCriteriaItem)

 public:
  using data::TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetDataValue(rtl::Int64 ARecordIndex) override;
  String GetFieldCaption() override;
  String GetFieldName() override;
  data::TcxFilterOperatorClass GetFilterOperatorClass() override;
  // While a file is read, a condition whose item the link does not know
  // stops the read (the plain reader would drop it silently).
  void SetItemLink(rtl::TObject* AValue) override;
  // The index of the item link in the link; -1 when absent or unlinked.
  int GetItemIndex();
  bool ValidItem();

 private:
  TcxCustomFilterControl* Control();
  IcxFilterControl* Link();
};

class TcxFilterControlCriteria : public data::TcxFilterCriteria {
  RTL_CLASS(TcxFilterControlCriteria, data::TcxFilterCriteria)

 public:
  explicit TcxFilterControlCriteria(TcxCustomFilterControl* AControl);
  TcxCustomFilterControl* Control() const { return FControl; }
  std::unique_ptr<data::TcxFilterCriteriaItem> CreateItem(data::TcxFilterCriteriaItemList* AParent,
                                                          rtl::TObject* AItemLink,
                                                          data::TcxFilterOperatorKind AOperatorKind,
                                                          const Variant& AValue,
                                                          const String& ADisplayValue) override;
  void AssignEvents(rtl::TPersistent* ASource) override {}
  int GetIDByItemLink(rtl::TObject* AItemLink) override;
  String GetNameByItemLink(rtl::TObject* AItemLink) override;
  rtl::TObject* GetItemLinkByID(int AID) override;
  rtl::TObject* GetItemLinkByName(const String& AName) override;
  bool ReadingFile() const { return FReadingFile; }
  void SetReadingFile(bool AValue) { FReadingFile = AValue; }

 private:
  IcxFilterControl* Link() const;
  TcxCustomFilterControl* FControl;
  bool FReadingFile = false;
};

// ---- rows -------------------------------------------------------------------------------------------

enum class TcxFilterControlHitTest {
  fhtNone, fhtButton, fhtBoolOperator, fhtItem, fhtOperator, fhtValue, fhtAddCondition, fhtAddValue
};

struct TcxFilterControlHitTestInfo {
  TcxFilterControlHitTest HitTest = TcxFilterControlHitTest::fhtNone;
  ui::TPoint Mouse{};
  ui::TShiftState Shift;
  TcxCustomRowViewInfo* Row = nullptr;
  int ValueIndex = -1;
};

class TcxCustomRowViewInfo : public rtl::TObject {
  RTL_CLASS(TcxCustomRowViewInfo, rtl::TObject)

 public:
  // Appended to the parent's rows; the parent owns it.
  TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AParent,
                       data::TcxCustomFilterCriteriaItem* ACriteriaItem);
  ~TcxCustomRowViewInfo() override;

  virtual int GetWidth();
  virtual void Calc(const ui::TRect& ARowRect);
  virtual void GetHitTestInfo(const ui::TPoint& P, TcxFilterControlHitTestInfo& AHitTestInfo);
  virtual bool Ready() { return true; }

  TcxCustomFilterControl* Control() const { return FControl; }
  TcxGroupViewInfo* Parent() const { return FParent; }
  data::TcxCustomFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  TcxConditionViewInfo* Condition();
  TcxGroupViewInfo* Group();
  bool IsLast();
  const String& ButtonText() const { return FButtonText; }
  const ui::TRect& ButtonRect() const { return FButtonRect; }
  lookandfeel::TcxButtonState ButtonState() const { return FButtonState; }
  int Level() const { return FLevel; }
  int Indent() const { return FIndent; }
  const ui::TRect& RowRect() const { return FRowRect; }

 protected:
  friend class TcxGroupViewInfo;
  TcxCustomFilterControl* FControl;
  TcxGroupViewInfo* FParent;
  data::TcxCustomFilterCriteriaItem* FCriteriaItem;
  String FButtonText;
  ui::TRect FButtonRect{};
  lookandfeel::TcxButtonState FButtonState = lookandfeel::TcxButtonState::cxbsNormal;
  int FButtonWidth = 0;
  int FLevel = 0;
  int FIndent = 0;
  ui::TRect FRowRect{};
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
  RTL_CLASS(TcxGroupViewInfo, TcxCustomRowViewInfo)

 public:
  TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AParent,
                   data::TcxFilterCriteriaItemList* ACriteriaItem);
  ~TcxGroupViewInfo() override;
  int GetWidth() override;
  void Calc(const ui::TRect& ARowRect) override;
  void GetHitTestInfo(const ui::TPoint& P, TcxFilterControlHitTestInfo& AHitTestInfo) override;

  void Add(std::unique_ptr<TcxCustomRowViewInfo> ARow);
  // Takes the row out (the caller owns it then).
  std::unique_ptr<TcxCustomRowViewInfo> Extract(TcxCustomRowViewInfo* ARow);
  // Frees the row when it is a child.
  void Remove(TcxCustomRowViewInfo* ARow);
  void Clear();
  TcxCustomRowViewInfo* Rows(int AIndex) const { return FRows[static_cast<size_t>(AIndex)].get(); }
  int RowCount() const { return static_cast<int>(FRows.size()); }
  int IndexOf(const TcxCustomRowViewInfo* ARow) const;

  TcxFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
  void SetBoolOperator(TcxFilterBoolOperatorKind AValue) { FBoolOperator = AValue; }
  const String& BoolOperatorText() const { return FBoolOperatorText; }
  const ui::TRect& BoolOperatorRect() const { return FBoolOperatorRect; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue) { FCaption = AValue; }
  const ui::TRect& CaptionRect() const { return FCaptionRect; }

 private:
  std::vector<std::unique_ptr<TcxCustomRowViewInfo>> FRows;
  TcxFilterBoolOperatorKind FBoolOperator = TcxFilterBoolOperatorKind::fboAnd;
  String FBoolOperatorText;
  ui::TRect FBoolOperatorRect{};
  String FCaption;
  ui::TRect FCaptionRect{};
};

class TcxValueInfo : public rtl::TObject {
  RTL_CLASS(TcxValueInfo, rtl::TObject)

 public:
  TcxValueInfo();
  ~TcxValueInfo() override;
  Variant Value;
  String ValueText;
  ui::TRect ValueRect{};
  editors::TcxCustomEditViewInfo* ValueViewInfo() const { return FValueViewInfo.get(); }
  void SetValueViewInfo(std::unique_ptr<editors::TcxCustomEditViewInfo> AValue);

 private:
  rtl::OwnedPtr<editors::TcxCustomEditViewInfo> FValueViewInfo;
};

class TcxValuesViewInfo : public rtl::TObject {
  RTL_CLASS(TcxValuesViewInfo, rtl::TObject)

 public:
  explicit TcxValuesViewInfo(TcxConditionViewInfo* ACondition) : FCondition(ACondition) {}
  ~TcxValuesViewInfo() override;
  TcxValueInfo* AddValue();
  void RemoveValue(int AIndex);
  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  TcxValueInfo* Values(int AIndex) const { return FList[static_cast<size_t>(AIndex)].get(); }
  void Calc();
  TcxConditionViewInfo* Condition() const { return FCondition; }
  const String& Separator() const { return FSeparator; }
  const ui::TRect& AddButtonRect() const { return FAddButtonRect; }
  lookandfeel::TcxButtonState AddButtonState() const { return FAddButtonState; }

 private:
  TcxConditionViewInfo* FCondition;
  std::vector<std::unique_ptr<TcxValueInfo>> FList;
  String FSeparator;
  ui::TRect FAddButtonRect{};
  lookandfeel::TcxButtonState FAddButtonState = lookandfeel::TcxButtonState::cxbsNormal;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
  RTL_CLASS(TcxConditionViewInfo, TcxCustomRowViewInfo)

 public:
  // From a criteria condition (raises "Can't build filter from source" when
  // its item is not the link's, or its values do not suit its operator), or
  // a new condition on the first item with its default operator.
  TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxGroupViewInfo* AParent,
                       data::TcxFilterCriteriaItem* ACriteriaItem);
  ~TcxConditionViewInfo() override;
  int GetWidth() override;
  void Calc(const ui::TRect& ARowRect) override;
  void GetHitTestInfo(const ui::TPoint& P, TcxFilterControlHitTestInfo& AHitTestInfo) override;
  bool Ready() override { return !FItemText.empty() && !FOperatorText.empty(); }
  virtual bool HasDisplayValues();
  virtual void InternalInit();

  void SetItem(int AIndex);
  void SetOperator(TcxFilterControlOperator AValue);
  void InitValues(bool AKeep);
  // The value and display text the condition stores in a criteria.
  void GetCriteriaValue(Variant& AValue, String& ADisplayText);

  rtl::TObject* ItemLink() const { return FItemLink; }
  int ItemIndex() const { return FItemIndex; }
  const String& ItemText() const { return FItemText; }
  const ui::TRect& ItemRect() const { return FItemRect; }
  TcxFilterControlOperator Operator() const { return FOperator; }
  String OperatorText() const;
  const ui::TRect& OperatorRect() const { return FOperatorRect; }
  editors::TcxCustomFilterEditHelperClass EditorHelper() const { return FEditorHelper; }
  editors::TcxCustomEditProperties* EditorProperties() const { return FEditorProperties.get(); }
  data::TcxValueTypeClass ValueType() const { return FValueType; }
  TcxFilterControlOperators SupportedOperators() const { return FSupportedOperators; }
  TcxValuesViewInfo* Values() const { return FValues.get(); }
  editors::TcxCustomEditData*& ValueEditorData() { return FValueEditorData; }

 private:
  void FreeEditorData();
  rtl::TObject* FItemLink = nullptr;
  int FItemIndex = -1;
  String FItemText;
  ui::TRect FItemRect{};
  TcxFilterControlOperator FOperator = TcxFilterControlOperator::fcoNone;
  String FOperatorText;
  ui::TRect FOperatorRect{};
  editors::TcxCustomFilterEditHelperClass FEditorHelper = nullptr;
  rtl::OwnedPtr<editors::TcxCustomEditProperties> FEditorProperties;
  data::TcxValueTypeClass FValueType = nullptr;
  TcxFilterControlOperators FSupportedOperators;
  rtl::OwnedPtr<TcxValuesViewInfo> FValues;
  editors::TcxCustomEditData* FValueEditorData = nullptr;  // owned
};

// ---- the control ---------------------------------------------------------------------------------

enum class TFilterControlState {
  fcsNormal, fcsSelectingAction, fcsSelectingItem, fcsSelectingBoolOperator, fcsSelectingCondition,
  fcsSelectingValue
};
enum class TcxFilterControlFont { fcfBoolOperator, fcfItem, fcfCondition, fcfValue };
using TcxFilterControlFonts = rtl::Set<TcxFilterControlFont, 4>;
enum class TcxActivateValueEditKind { aveEnter, aveKey, aveMouse };

// The one operation of a dialog that hosts a builder: what it filters.
class IcxFilterControlDialog {
 public:
  virtual void SetDialogLinkComponent(rtl::TComponent* AComponent) = 0;

 protected:
  ~IcxFilterControlDialog() = default;
};

class TcxCustomFilterControl : public lookandfeel::TcxControl,
                               public lookandfeel::IcxMouseTrackingCaller,
                               public core::IcxFormatControllerListener {
  RTL_CLASS(TcxCustomFilterControl, lookandfeel::TcxControl)

 public:
  explicit TcxCustomFilterControl(rtl::TComponent* AOwner);
  ~TcxCustomFilterControl() override;
  void BeforeDestruction() override;

  // ---- the model
  TcxFilterControlCriteria* Criteria() const { return FCriteria.get(); }
  TcxGroupViewInfo* Root() const { return FRoot.get(); }
  int RowCount() const { return static_cast<int>(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int AIndex) const { return FRows[static_cast<size_t>(AIndex)]; }
  int RowIndex(const TcxCustomRowViewInfo* ARow) const;
  virtual IcxFilterControl* GetFilterLink() { return nullptr; }
  bool HasItems();
  virtual editors::TcxCustomEditProperties* GetDefaultProperties();
  virtual void ValidateConditions(TcxFilterControlOperators& AOperators);
  virtual void CorrectOperatorClass(data::TcxFilterOperatorClass& AOperatorClass) {}
  editors::TcxInplaceEditList* InplaceEditors() const { return FInplaceEditors.get(); }

  // Rows from the criteria; on an error the rows and criteria stay as they were.
  virtual void BuildFromCriteria();
  // The criteria from the rows; false (criteria untouched) while a row is
  // not ready.
  bool BuildFromRows();
  void ApplyFilter();
  bool IsNeedSynchronize();
  void UpdateFilter();
  // The criteria's binary form; a failed load keeps the rows and criteria.
  void LoadFromStream(rtl::TStream* AStream);
  void SaveToStream(rtl::TStream* AStream);
  void LoadFromFile(const String& AFileName);
  // Through a temporary file beside the target: a failed save keeps the old file.
  void SaveToFile(const String& AFileName);
  String GetFilterCaption();
  String GetFilterText();
  virtual bool IsValid();
  virtual void Clear();

  // ---- editing
  void AddCondition(TcxCustomRowViewInfo* ARow);
  void AddGroup();
  void AddValue();
  void Remove();
  void RemoveRow();
  void RemoveValue();
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void LayoutChanged();
  void Localize();

  // ---- focus
  const TcxFilterControlHitTestInfo& FocusedInfo() const { return FFocusedInfo; }
  const TcxFilterControlHitTestInfo& HotTrack() const { return FHotTrack; }
  TcxCustomRowViewInfo* FocusedRow() const { return FFocusedInfo.Row; }
  void SetFocusedRow(TcxCustomRowViewInfo* ARow);
  int FocusedRowIndex() const;
  void FocusNext(bool ATab);
  void FocusPrev(bool ATab);
  void FocusDown(bool ATab);
  void FocusUp(bool ATab);
  void RowNavigate(TcxFilterControlHitTest APart, int AValueIndex = -1);
  void ProcessHitTest(TcxFilterControlHitTest APart, rtl::Char AKey);
  TFilterControlState State() const { return FState; }
  void SetState(TFilterControlState AValue) { FState = AValue; }
  bool HotTrackPossible();
  editors::TcxCustomEdit* ValueEditor() const { return FValueEditor; }
  bool WasError() const { return FWasError; }

  // ---- menus
  TcxFilterControlDropDownMenu* DropDownMenu() const { return FDropDownMenu; }
  virtual void DropDownMenuItemClick(int AIndex);
  virtual void FillFilterItemList(std::vector<std::pair<String, int>>& AList);
  virtual void FillConditionList(std::vector<std::pair<String, int>>& AList);

  // ---- layout
  TcxFilterControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int AValue);
  int TopVisibleRow() const { return FTopVisibleRow; }
  void SetTopVisibleRow(int AValue);
  void EnsureRowVisible();
  ui::TFont* FontBoolOperator() const { return FFonts[0].get(); }
  ui::TFont* FontItem() const { return FFonts[1].get(); }
  ui::TFont* FontCondition() const { return FFonts[2].get(); }
  ui::TFont* FontValue() const { return FFonts[3].get(); }
  TcxFilterControlFonts AssignedFonts() const { return FAssignedFonts; }
  void SetAssignedFonts(TcxFilterControlFonts AValue);
  editors::TcxEditStyle* ValueEditorStyle() const { return FValueEditorStyle.get(); }

  // ---- settings
  bool HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool AValue) { FHotTrackOnUnfocused = AValue; }
  const String& NullString() const { return FNullString; }
  void SetNullString(const String& AValue);
  bool ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(bool AValue);
  bool SortItems() const { return FSortItems; }
  void SetSortItems(bool AValue) { FSortItems = AValue; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValue);
  const rtl::TNotifyEvent& OnApplyFilter() const { return FOnApplyFilter; }
  void SetOnApplyFilter(const rtl::TNotifyEvent& AValue) { FOnApplyFilter = AValue; }

  // IcxMouseTrackingCaller
  void MouseLeave() override;
  void Scroll(lookandfeel::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) override;
  // IcxFormatControllerListener: values are shown in the regional formats.
  void FormatChanged() override { LayoutChanged(); }

 protected:
  virtual void DoLayoutChange();
  virtual void CreateInternalControls();
  virtual void DestroyInternalControls();
  virtual void DoApplyFilter();
  virtual void SelectAction();
  virtual void SelectBoolOperator(rtl::Char AKey);
  virtual void SelectCondition(rtl::Char AKey);
  virtual void SelectItem(rtl::Char AKey);
  virtual void SelectValue(TcxActivateValueEditKind AKind, rtl::Char AKey);

  void Paint() override;
  bool HasBackground() override { return false; }
  void EraseBackground(gdi::HDC DC) override {}
  void InitScrollBarsParameters() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  void FocusChanged() override;
  void FontChanged() override;
  void Resize() override;
  void CreateWnd() override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;
  void WndProc(ui::TMessage& Message) override;
  void CMEnabledChanged(ui::TMessage& Message) override;
  void TranslationChanged() override { Localize(); }

  void ValueEditorInit();
  void ValueEditorHide(bool AAccept);
  void RefreshRowList();
  void ClearRows();
  void InvalidateRow(TcxCustomRowViewInfo* ARow);

 private:
  void BuildRows(TcxFilterControlCriteria* ACriteria, TcxGroupViewInfo* ARoot);
  // Rows built from the criteria, then both put in place.
  void ReplaceCriteria(std::unique_ptr<TcxFilterControlCriteria> ACriteria);
  void BuildGroup(TcxGroupViewInfo* AGroup, data::TcxFilterCriteriaItemList* AList, int ADepth);
  void FontChangedHandler(rtl::TObject* Sender);
  void ValueEditorKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);
  void ValueEditorAfterKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);
  void ValueEditorExit(rtl::TObject* Sender);
  void UpdateFonts();
  TcxGroupViewInfo* GroupOf(TcxCustomRowViewInfo* ARow);
  void CheckFocusedValueIndex();
  void MakeFocusedPartVisible();

  rtl::OwnedPtr<TcxFilterControlCriteria> FCriteria;
  rtl::OwnedPtr<TcxGroupViewInfo> FRoot;
  std::vector<TcxCustomRowViewInfo*> FRows;
  rtl::OwnedPtr<TcxFilterControlViewInfo> FViewInfo;
  TcxFilterControlDropDownMenu* FDropDownMenu = nullptr;  // owned as a component
  rtl::OwnedPtr<editors::TcxInplaceEditList> FInplaceEditors;
  rtl::OwnedPtr<editors::TcxCustomEditProperties> FTextEditProperties;
  editors::TcxCustomEdit* FValueEditor = nullptr;
  rtl::OwnedPtr<editors::TcxEditStyle> FValueEditorStyle;
  rtl::OwnedPtr<ui::TFont> FFonts[4];
  TcxFilterControlFonts FAssignedFonts;
  bool FIsFontsChangedLocked = false;
  int FLeftOffset = 0;
  int FTopVisibleRow = 0;
  int FLockCount = 0;
  bool FWasError = false;
  // Where the value pressed on lay at the press: the layout may move it
  // away from the pointer before its editor opens.
  ui::TPoint FValuePressOrigin{};
  TFilterControlState FState = TFilterControlState::fcsNormal;
  TcxFilterControlHitTestInfo FFocusedInfo;
  TcxFilterControlHitTestInfo FHotTrack;
  bool FHotTrackOnUnfocused = true;
  String FNullString;
  String FLocalizedNullString;
  bool FShowLevelLines = true;
  bool FSortItems = false;
  bool FWantTabs = false;
  rtl::TNotifyEvent FOnApplyFilter;
};

class TcxFilterControl : public TcxCustomFilterControl, public IcxFilterControlDialog {
  RTL_CLASS(TcxFilterControl, TcxCustomFilterControl)

 public:
  explicit TcxFilterControl(rtl::TComponent* AOwner) : TcxCustomFilterControl(AOwner) {}
  ~TcxFilterControl() override;
  rtl::TComponent* LinkComponent() const { return FLinkComponent; }
  // A component that offers no IcxFilterControl counts as none.
  void SetLinkComponent(rtl::TComponent* AValue);
  IcxFilterControl* GetFilterLink() override;
  void SetDialogLinkComponent(rtl::TComponent* AComponent) override { SetLinkComponent(AComponent); }

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;

 private:
  rtl::TComponent* FLinkComponent = nullptr;
};

// ---- layout and painting -------------------------------------------------------------------------

class TcxFilterControlPainter : public rtl::TObject {
  RTL_CLASS(TcxFilterControlPainter, rtl::TObject)

 public:
  explicit TcxFilterControlPainter(TcxCustomFilterControl* AControl) : FControl(AControl) {}
  virtual ui::TColor GetContentColor();
  virtual void DrawRow(core::TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow);

 protected:
  void DrawGroup(core::TcxCanvas* ACanvas, TcxGroupViewInfo* AGroup);
  void DrawCondition(core::TcxCanvas* ACanvas, TcxConditionViewInfo* ACondition);
  void DrawLevelLines(core::TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow);
  void DrawText(core::TcxCanvas* ACanvas, int X, int Y, const String& AText, ui::TFont* AFont);
  TcxCustomFilterControl* FControl;
};

class TcxFilterControlViewInfo : public rtl::TObject {
  RTL_CLASS(TcxFilterControlViewInfo, rtl::TObject)

 public:
  explicit TcxFilterControlViewInfo(TcxCustomFilterControl* AControl);
  ~TcxFilterControlViewInfo() override;
  void Calc();
  void Paint(core::TcxCanvas* ACanvas);
  void Update();
  void GetHitTestInfo(ui::TShiftState AShift, const ui::TPoint& P, TcxFilterControlHitTestInfo& AInfo);
  void InvalidateRow(TcxCustomRowViewInfo* ARow);
  void ResetContentWidth() { FContentWidth = -1; }
  // The text's size plus 2 both ways, in the font.
  ui::TSize TextSize(const String& AText, ui::TFont* AFont);
  int ButtonHeight() const;
  // A rectangle of the height centred in the row (rounding down).
  static ui::TRect CentreInRow(const ui::TRect& ARow, int ALeft, int AWidth, int AHeight);

  TcxCustomFilterControl* Control() const { return FControl; }
  TcxFilterControlPainter* Painter() const { return FPainter.get(); }
  bool Enabled() const { return FEnabled; }
  int RowHeight() const { return FRowHeight; }
  int MinValueWidth() const { return FMinValueWidth; }
  int ContentWidth() const { return FContentWidth; }
  int MaxRowWidth() const { return FMaxRowWidth; }
  const ui::TRect& AddConditionRect() const { return FAddConditionRect; }
  const String& AddConditionCaption() const { return FAddConditionCaption; }
  lookandfeel::TcxButtonState ButtonState() const { return FButtonState; }
  const ui::TRect& FocusRect() const { return FFocusRect; }
  core::TcxCanvas* Canvas() const { return FBitmapCanvas; }

 protected:
  virtual void CalcFocusRect();
  void CalcButtonState();

 private:
  void CheckBitmap();
  TcxCustomFilterControl* FControl;
  rtl::OwnedPtr<core::TcxBitmap> FBitmap;
  core::TcxCanvas* FBitmapCanvas = nullptr;
  rtl::OwnedPtr<TcxFilterControlPainter> FPainter;
  bool FEnabled = false;
  int FRowHeight = 0;
  int FMinValueWidth = 0;
  int FContentWidth = -1;
  int FMaxRowWidth = 0;
  ui::TRect FAddConditionRect{};
  String FAddConditionCaption;
  lookandfeel::TcxButtonState FButtonState = lookandfeel::TcxButtonState::cxbsNormal;
  ui::TRect FFocusRect{};
};

// The level lines' dotted pattern: a pixel whose column and row have the
// same parity takes the first colour, any other the second (the inverse of
// the core's halftone brush).
inline ui::TColor cxFilterControlHalftoneColor(int X, int Y, ui::TColor ASame, ui::TColor AOther) {
  return ((X ^ Y) & 1) == 0 ? ASame : AOther;
}
// That pattern as an 8 x 8 monochrome brush, black where the parities agree:
// filled with it, those pixels take the text colour and the others the
// background colour. Made at the unit's start, deleted at its stop.
gdi::HBRUSH cxFilterControlHalftoneBrush();
// The builders' shared image strip (21 x 16, 29 images).
ui::TCustomImageList* cxFilterControlImages();
// Registers the texts, fills the cached operator texts, loads the image
// strip (EReadError "Failed to read ImageList data from stream" when it
// yields no image); the stop undoes it.
void cxFilterControlUnitStart();
void cxFilterControlUnitStop();

// ---- menus ----------------------------------------------------------------------------------------

// The menu's list: accelerators in the action menu, a type-ahead search
// with the typed prefix highlighted in the others.
class TcxFilterControlDropDownMenuInnerListBox : public TdxCustomDropDownInnerListBox {
  RTL_CLASS(TcxFilterControlDropDownMenuInnerListBox, TdxCustomDropDownInnerListBox)

 public:
  using TdxCustomDropDownInnerListBox::TdxCustomDropDownInnerListBox;
  bool ShowShortCut() const { return FShowShortCut; }
  void SetShowShortCut(bool AValue) { FShowShortCut = AValue; }
  bool IsSearchActive() const;
  void ClearIncrementalSearch() override;
  bool DoIncrementalSearch(rtl::Char AKey) override;
  bool ProcessKeyPress(rtl::Char AKey) override;
  bool ProcessNavigationKey(rtl::Word& AKey, ui::TShiftState AShift) override;

 protected:
  bool IsIncSearchChar(rtl::Char AKey) override { return AKey > 31 || AKey == 8; }
  int GetTextFlags() override;
  void DrawItemText(core::TcxCanvas* ACanvas, const ui::TRect& R, TdxCustomListBoxItem* AItem,
                    lookandfeel::TcxButtonState AState) override;

 private:
  bool SearchFrom(int AStart, int AStop, int AStep);
  // The caption left-aligned and centred, its first APrefix characters
  // highlighted; false, drawing nothing, when it does not fit the rectangle.
  bool DrawFittingText(core::TcxCanvas* ACanvas, const ui::TRect& R, TdxCustomListBoxItem* AItem, int APrefix);
  // The size of a row's caption in the font it is drawn with, measured once
  // while the caption, the font's style and the font stay the same.
  ui::TSize CaptionSize(gdi::HDC ADC, int AIndex, const String& ACaption, ui::TFont* AFont);
  struct TCaptionSize {
    String Caption;
    int Style = -1;
    ui::TSize Size{};
  };
  std::vector<TCaptionSize> FCaptionSizes;
  String FCaptionSizesFont;
  bool FShowShortCut = false;
};

class TcxFilterControlDropDownMenu : public TdxCustomDropDownListBox {
  RTL_CLASS(TcxFilterControlDropDownMenu, TdxCustomDropDownListBox)

 public:
  explicit TcxFilterControlDropDownMenu(TcxCustomFilterControl* AFilterControl);
  void CreateActionMenu();
  void CreateBoolOperatorList();
  void CreateItemList(const std::vector<std::pair<String, int>>& AList);
  void CreateConditionList(const std::vector<std::pair<String, int>>& AList);
  using TdxCustomDropDownListBox::Popup;
  void Popup(const ui::TRect& ABounds, const String& ACaption, rtl::Char AKey);
  bool IsSameDroppedInfo(const TcxFilterControlHitTestInfo& AInfo) const;
  void SaveDroppedInfo();
  void ClearDroppedInfo();
  const TcxFilterControlHitTestInfo& DroppedInfo() const { return FDroppedInfo; }
  TcxFilterControlDropDownMenuInnerListBox* MenuList() const;

 protected:
  TdxCustomDropDownInnerListBox* CreateInnerListBox() override;
  void DoSelectItem(TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard) override;
  void DoCloseUp(bool AClosedViaKeyboard) override;

 private:
  TcxCustomFilterControl* FFilterControl;
  TcxFilterControlHitTestInfo FDroppedInfo;
};

// Posted to the builder when its menu closed.
inline constexpr unsigned CM_FILTERCONTROL_MENUCLOSED = 0x8190;

// Whether a builder operator shows values (not blanks, non-blanks and the
// date ranges).
bool cxFilterOperatorHasDisplayValues(TcxFilterControlOperator AOperator);
inline bool cxFilterOperatorIsBetween(TcxFilterControlOperator AOperator) {
  return AOperator == TcxFilterControlOperator::fcoBetween || AOperator == TcxFilterControlOperator::fcoNotBetween;
}
inline bool cxFilterOperatorIsInList(TcxFilterControlOperator AOperator) {
  return AOperator == TcxFilterControlOperator::fcoInList || AOperator == TcxFilterControlOperator::fcoNotInList;
}

}  // namespace lists
