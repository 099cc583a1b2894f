#pragma once
// The record-based view: its items, their data binding, the grid's data
// controller for unbound data, records made on demand and the view data
// that keeps them, and the controller's focused record and item.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxNavigator.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxInplaceEdit.h"
#include "lib/editors/cxMRUEdit.h"
#include "lib/grid/cxGridCustomTableOptions.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/lists/cxFilterControl.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/owned.h"

namespace grid {

class TcxCustomGridTableView;
class TcxCustomGridTableItem;
class TcxCustomGridTableController;
class TcxCustomGridTableViewData;
class TcxCustomGridRecord;
class TcxGridItemDataBinding;
class TcxCustomGridRecordViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridTableViewInfo;
class TcxGridTableDataCellViewInfo;
class TcxGridViewNavigator;
class TcxCustomGridItemsCustomizationPopup;
class TcxGridEditingController;
class TcxCustomGridDragOpenInfo;
class TcxCustomGridHitTest;
class TcxGridRecordHitTest;
class TcxGridFilterMRUValueItems;
class TcxGridFilterValueList;
class TcxGridFilteringDateRanges;
class TcxGridGroupingDateRanges;
class TcxGridDateRanges;
class TcxGridFilterPopup;
class TcxGridFilterMRUItemsPopup;
using TcxGridFilterValueListClass = TcxGridFilterValueList* (*)(data::TcxDataFilterCriteria*);
using TcxGridFilterPopupClass = TcxGridFilterPopup* (*)(TcxCustomGridTableView*);
using TcxGridFilterMRUItemsPopupClass = TcxGridFilterMRUItemsPopup* (*)(TcxCustomGridTableView*);
using TcxGridEditingControllerClass = TcxGridEditingController* (*)(TcxCustomGridTableController*);
using TcxCustomGridItemsCustomizationPopupClass = TcxCustomGridItemsCustomizationPopup* (*)(TcxCustomGridTableView*);
using TcxGridRecordViewInfoClass = TcxCustomGridRecordViewInfo* (*)(TcxCustomGridRecordsViewInfo*,
                                                                    TcxCustomGridRecord*);

// ---- where an item finds editor properties that are not its own ---------------------------------
// The properties of a repository item (by default those an edit repository
// item holds), and the repository item registered for a value type (by
// default the editors' registry of default editors; with none registered an
// item without own properties or repository item shows the data
// controller's texts).
struct TcxGridEditRepositoryLink {
  editors::TcxCustomEditProperties* (*RepositoryItemProperties)(rtl::TComponent* ARepositoryItem) = nullptr;
  rtl::TComponent* (*DefaultRepositoryItem)(data::TcxValueTypeClass AValueTypeClass) = nullptr;
};
void cxGridSetEditRepositoryLink(const TcxGridEditRepositoryLink& ALink);
// The link a process starts with.
TcxGridEditRepositoryLink cxGridDefaultEditRepositoryLink();
const TcxGridEditRepositoryLink& cxGridEditRepositoryLink();

// The editor properties of items that have none: a text editor showing the
// data controller's texts.
editors::TcxCustomEditProperties* cxGridFallbackEditProperties();

// ---- the data controller interface a record-based view asks of its data controller ----------------
using TcxGridItemDataBindingClass = TcxGridItemDataBinding* (*)(TcxCustomGridTableItem*);
using TcxGridDefaultValuesProviderClass = editors::TcxCustomEditDefaultValuesProvider* (*)(TcxGridItemDataBinding*);

class IcxCustomGridDataController {
 public:
  virtual TcxCustomGridView* GetGridView() = 0;
  virtual bool HasAllItems() = 0;
  virtual bool IsDataChangeable() = 0;
  virtual bool IsDataLinked() = 0;
  virtual bool SupportsCreateAllItems() = 0;
  virtual void DeleteAllItems() = 0;
  virtual void GetFakeComponentLinks(std::vector<rtl::TComponent*>& AList) = 0;

 protected:
  ~IcxCustomGridDataController() = default;
};

class IcxGridDataController {
 public:
  virtual void CheckGridModeBufferCount() = 0;
  virtual bool DoScroll(bool AForward) = 0;
  virtual bool DoScrollPage(bool AForward) = 0;
  virtual TcxGridItemDataBindingClass GetItemDataBindingClass() = 0;
  virtual TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() = 0;
  virtual bool GetNavigatorIsBof() = 0;
  virtual bool GetNavigatorIsEof() = 0;
  virtual int GetScrollBarPos() = 0;
  virtual int GetScrollBarRecordCount() = 0;
  virtual bool SetScrollBarPos(int Value) = 0;

 protected:
  ~IcxGridDataController() = default;
};

// ---- item options -----------------------------------------------------------------------------------
enum class TcxGridTableItemChange { ticProperty, ticLayout, ticSize };
enum class TcxItemInplaceEditAutoHeight { ieahDefault, ieahNone };
enum class TcxGridItemShowEditButtons { isebDefault, isebNever, isebAlways };
enum class TcxGridItemSortByDisplayText { isbtDefault, isbtOn, isbtOff };

class TcxCustomGridTableItemCustomOptions : public rtl::TPersistent {
  RTL_CLASS(TcxCustomGridTableItemCustomOptions, rtl::TPersistent)

 public:
  explicit TcxCustomGridTableItemCustomOptions(TcxCustomGridTableItem* AItem) : FItem(AItem) {}
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridTableItem* Item() const { return FItem; }

 protected:
  virtual void Changed(TcxGridTableItemChange AChange);

 private:
  TcxCustomGridTableItem* FItem;
};

class TcxCustomGridTableItemOptions : public TcxCustomGridTableItemCustomOptions {
  RTL_CLASS(TcxCustomGridTableItemOptions, TcxCustomGridTableItemCustomOptions)

 public:
  using TcxCustomGridTableItemCustomOptions::TcxCustomGridTableItemCustomOptions;
  void Assign(rtl::TPersistent* Source) override;
#define CX_GRID_ITEM_OPTION(Type, Name) \
  Type Name() const { return F##Name; } \
  void Set##Name(Type AValue);
  CX_GRID_ITEM_OPTION(TcxItemInplaceEditAutoHeight, EditAutoHeight)
  CX_GRID_ITEM_OPTION(bool, Editing)
  CX_GRID_ITEM_OPTION(bool, Filtering)
  CX_GRID_ITEM_OPTION(bool, FilteringAddValueItems)
  CX_GRID_ITEM_OPTION(bool, FilteringFilteredItemsList)
  CX_GRID_ITEM_OPTION(bool, FilteringMRUItemsList)
  CX_GRID_ITEM_OPTION(bool, FilteringPopup)
  CX_GRID_ITEM_OPTION(bool, FilteringPopupMultiSelect)
  CX_GRID_ITEM_OPTION(bool, FilteringWithFindPanel)
  CX_GRID_ITEM_OPTION(bool, Focusing)
  CX_GRID_ITEM_OPTION(bool, Grouping)
  CX_GRID_ITEM_OPTION(bool, IgnoreTimeForFiltering)
  CX_GRID_ITEM_OPTION(bool, IncSearch)
  CX_GRID_ITEM_OPTION(bool, Moving)
  CX_GRID_ITEM_OPTION(bool, ShowCaption)
  CX_GRID_ITEM_OPTION(TcxGridItemShowEditButtons, ShowEditButtons)
  CX_GRID_ITEM_OPTION(TcxGridItemSortByDisplayText, SortByDisplayText)
  CX_GRID_ITEM_OPTION(bool, Sorting)
#undef CX_GRID_ITEM_OPTION

 protected:
  virtual void BeforeShowCaptionChange() {}

 private:
  TcxItemInplaceEditAutoHeight FEditAutoHeight = TcxItemInplaceEditAutoHeight::ieahDefault;
  bool FEditing = true;
  bool FFiltering = true;
  bool FFilteringAddValueItems = true;
  bool FFilteringFilteredItemsList = true;
  bool FFilteringMRUItemsList = true;
  bool FFilteringPopup = true;
  bool FFilteringPopupMultiSelect = true;
  bool FFilteringWithFindPanel = true;
  bool FFocusing = true;
  bool FGrouping = true;
  bool FIgnoreTimeForFiltering = true;
  bool FIncSearch = true;
  bool FMoving = true;
  bool FShowCaption = true;
  TcxGridItemShowEditButtons FShowEditButtons = TcxGridItemShowEditButtons::isebDefault;
  TcxGridItemSortByDisplayText FSortByDisplayText = TcxGridItemSortByDisplayText::isbtDefault;
  bool FSorting = true;
};
using TcxGridTableItemOptionsClass = TcxCustomGridTableItemOptions* (*)(TcxCustomGridTableItem*);

// ---- data binding -----------------------------------------------------------------------------------
class TcxGridDefaultValuesProvider : public editors::TcxCustomEditDefaultValuesProvider {
  RTL_CLASS(TcxGridDefaultValuesProvider, editors::TcxCustomEditDefaultValuesProvider)

 public:
  explicit TcxGridDefaultValuesProvider(TcxGridItemDataBinding* ADataBinding);
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding; }
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;

 private:
  TcxGridItemDataBinding* FDataBinding;
};

// Ties an item to its item of the view's data controller.
class TcxGridItemDataBinding : public rtl::TPersistent {
  RTL_CLASS(TcxGridItemDataBinding, rtl::TPersistent)

 public:
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem);
  ~TcxGridItemDataBinding() override;
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GridView() const;
  data::TcxCustomDataController* DataController() const;
  rtl::TObject* Data() const { return FData; }
  void SetData(rtl::TObject* AValue);
  data::TcxValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(data::TcxValueTypeClass AValue);
  // The value type's caption; an unknown caption sets nothing.
  String ValueType() const;
  void SetValueType(const String& AValue);
  virtual data::TcxValueTypeClass GetDefaultValueTypeClass() { return data::TcxStringValueType::Instance(); }
  virtual bool IsValueTypeStored() { return ValueTypeClass() != GetDefaultValueTypeClass(); }
  virtual String GetFilterFieldName() { return {}; }
  virtual void Init() {}
  virtual String DefaultCaption() { return {}; }
  virtual int DefaultWidth() { return 64; }
  // The repository item registered for the value type, when the edit
  // repository answers.
  virtual rtl::TComponent* DefaultRepositoryItem();
  editors::IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted);
  // The filter's first condition on the item.
  data::TcxFilterCriteria* Filter() const;
  data::TcxFilterCriteriaItem* FilterCriteriaItem() const;
  bool Filtered() const { return FilterCriteriaItem() != nullptr; }
  // Off removes every condition on the item; on does nothing.
  void SetFiltered(bool AValue);
  data::TcxFilterCriteriaItem* AddToFilter(data::TcxFilterCriteriaItemList* AParent,
                                           data::TcxFilterOperatorKind AOperatorKind, const rtl::Variant& AValue,
                                           const String& ADisplayText = String(), bool AReplaceExistent = true);
  void GetFilterDisplayText(const rtl::Variant& AValue, String& ADisplayText);
  // The item's recent filter values, as many as the view's
  // Filtering.ItemMRUItemsListCount.
  TcxGridFilterMRUValueItems* FilterMRUValueItems() const { return FFilterMRUValueItems.get(); }
  // The drop-down's entries: loaded for the item, changed by the item's
  // handler, then either only the values or the recent values added too.
  void GetFilterValues(TcxGridFilterValueList* AValueList, bool AValuesOnly, bool AInitSortByDisplayText,
                       bool ACanUseFilteredValues);
  // The entries' texts, each with its entry as the object.
  void GetFilterStrings(rtl::TStrings* AStrings, TcxGridFilterValueList* AValueList);
  // The entries of the item's conditions (the first, or all of an OR list).
  void GetFilterActiveValueIndexes(TcxGridFilterValueList* AValueList, std::vector<int>& AIndexes);
  // Replaces the item's conditions by the entries (several joined by OR).
  void SetFilterActiveValueIndexes(TcxGridFilterValueList* AValueList, const std::vector<int>& AIndexes);

 private:
  TcxCustomGridTableItem* FItem;
  rtl::TObject* FData = nullptr;
  rtl::OwnedPtr<editors::TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
  rtl::OwnedPtr<TcxGridFilterMRUValueItems> FFilterMRUValueItems;
};

// ---- items --------------------------------------------------------------------------------------------
class TcxCustomGridTableItem : public core::TcxComponent, public core::IcxStoredObject {
  RTL_CLASS(TcxCustomGridTableItem, core::TcxComponent)

 public:
  explicit TcxCustomGridTableItem(rtl::TComponent* AOwner);
  ~TcxCustomGridTableItem() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Assign(rtl::TPersistent* Source) override;

  TcxCustomGridTableView* GridView() const { return FGridView; }
  TcxCustomGridTableController* Controller() const;
  data::TcxCustomDataController* DataController() const;
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  TcxCustomGridTableItemOptions* Options() const { return FOptions.get(); }
  TcxCustomGridTableItemStyles* Styles() const { return FStyles.get(); }
  // The item's own grouping of dates, or the view's when it is dtgDefault.
  TcxGridDateTimeGrouping DateTimeGrouping() const { return FDateTimeGrouping; }
  void SetDateTimeGrouping(TcxGridDateTimeGrouping AValue);
  TcxGridDateTimeGrouping GetDateTimeGrouping() const;
  virtual void DateTimeGroupingChanged();
  int ID() const { return FID; }
  int Index() const { return FIndex; }
  void SetIndex(int AValue);
  int VisibleIndex() const { return FVisibleIndex; }
  bool IsLoading() const;
  bool IsDestroying() const;
  // After Visible changed, before the view takes the change.
  virtual void VisibleChanged() {}
  // While positions read earlier are applied, the item acts as loaded.
  void SetIgnoreLoadingStatus(bool AValue) { FIgnoreLoadingStatus = AValue; }

  // Caption: the stored one when assigned, else the binding's default.
  String Caption() const;
  void SetCaption(const String& AValue);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  String AlternateCaption() const { return FAlternateCaption.empty() ? Caption() : FAlternateCaption; }
  void SetAlternateCaption(const String& AValue);
  String FilterCaption() const { return AlternateCaption(); }

  // Widths: never below the minimum; MinWidth never negative; neither above
  // MaxWidth, so that sums of widths stay far from overflowing.
  static constexpr int MaxWidth = 32000;
  int Width() const;
  void SetWidth(int AValue);
  // Raises a width to the minimum (0 for an item of fixed width).
  virtual void CheckWidthValue(int& AValue);
  bool IsWidthAssigned() const { return FIsWidthAssigned; }
  int MinWidth() const;
  void SetMinWidth(int AValue);
  int BestFitMaxWidth() const { return FBestFitMaxWidth; }
  void SetBestFitMaxWidth(int AValue);
  virtual bool HasFixedWidth() { return false; }
  // The caption's place in the header: left and centred until assigned.
  ui::TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(ui::TAlignment AValue);
  bool IsHeaderAlignmentHorzAssigned() const { return FIsHeaderAlignmentHorzAssigned; }
  core::TcxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(core::TcxAlignmentVert AValue);
  bool IsHeaderAlignmentVertAssigned() const { return FIsHeaderAlignmentVertAssigned; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // Offered in the customization form and the quick-customization popup.
  bool VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(bool AValue);
  virtual bool GetVisibleInQuickCustomizationPopup() { return FVisibleForCustomization; }
  virtual bool GetActuallyVisible() { return FVisible; }
  bool Focused() const;
  void SetFocused(bool AValue);
  bool ActuallyVisibleCache() const { return FSavedVisible; }

  // Sorting and grouping live in the data controller.
  int SortIndex() const;
  void SetSortIndex(int AValue);
  data::TdxSortOrder SortOrder() const;
  void SetSortOrder(data::TdxSortOrder AValue);
  int GroupIndex() const;
  void SetGroupIndex(int AValue);

  // Editor properties: own, else the repository item's, else the default
  // for the value type (a private copy when the default may not be shared).
  editors::TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  using TcxEditPropertiesFactory = editors::TcxCustomEditProperties* (*)(rtl::TPersistent* AOwner);
  void SetPropertiesClass(TcxEditPropertiesFactory AFactory);
  rtl::TComponent* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(rtl::TComponent* AValue);
  rtl::TComponent* GetRepositoryItem() const;
  editors::TcxCustomEditProperties* GetProperties();
  editors::TcxCustomEditProperties* GetProperties(TcxCustomGridRecord* ARecord);
  editors::TcxCustomEditProperties* GetProperties(int ARecordIndex);
  // The properties a record's cell is drawn with, without pointing them at
  // this item's defaults: enough to tell whether a cell's editor is still
  // the one for them (a handler is asked as GetProperties asks it).
  editors::TcxCustomEditProperties* PropertiesFor(TcxCustomGridRecord* ARecord) {
    return FOnGetProperties ? GetProperties(ARecord) : FPropertiesValue;
  }
  // Points AProperties at this item's default values (alignment, display
  // format, max length, precision). Properties shared by several items (a
  // field type's default editor, the fallback text editor) answer through
  // the item that asked last: every read for this item's cells follows this.
  void UseOwnDefaultValues(editors::TcxCustomEditProperties* AProperties);
  // Whether the display text AData makes is left as its properties make it
  // (no display-text handler of this item's, nor another, changes it).
  bool LeavesEditViewDataText(const editors::TcxCustomEditViewData* AData);
  // Recomputes which properties show the item's values.
  void PropertiesValueChanged();
  void RepositoryItemChanged();

  // Events.
  using TGetDataTextEvent = rtl::Method<void(TcxCustomGridTableItem* Sender, int ARecordIndex, String& AText)>;
  using TGetDisplayTextEvent =
      rtl::Method<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, String& AText)>;
  using TGetPropertiesEvent = rtl::Method<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                               editors::TcxCustomEditProperties*& AProperties)>;
  const TGetDataTextEvent& OnGetDataText() const { return FOnGetDataText; }
  void SetOnGetDataText(const TGetDataTextEvent& AValue);
  const TGetDisplayTextEvent& OnGetDisplayText() const { return FOnGetDisplayText; }
  void SetOnGetDisplayText(const TGetDisplayTextEvent& AValue);
  const TGetPropertiesEvent& OnGetProperties() const { return FOnGetProperties; }
  using TGetFilterDisplayTextEvent =
      rtl::Method<void(TcxCustomGridTableItem* Sender, const rtl::Variant& AValue, String& ADisplayText)>;
  void SetOnGetFilterDisplayText(const TGetFilterDisplayTextEvent& AValue);
  virtual void GetFilterDisplayText(const rtl::Variant& AValue, String& ADisplayText);
  void SetOnGetProperties(const TGetPropertiesEvent& AValue);
  virtual void DoGetDataText(int ARecordIndex, String& AText);
  virtual void DoGetDisplayText(TcxCustomGridRecord* ARecord, String& AText);
  // The user's drawing of the item's cells (Sender is the view).
  using TCustomDrawCellEvent = rtl::Method<void(TcxCustomGridTableView* Sender, core::TcxCanvas* ACanvas,
                                                TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;
  const TCustomDrawCellEvent& OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(const TCustomDrawCellEvent& AValue);
  virtual bool DoCustomDrawCell(core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo);
  // The hint of one of the item's cells.
  using TGetCellHintEvent = rtl::Method<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                             TcxGridTableDataCellViewInfo* ACellViewInfo, const ui::TPoint& AMousePos,
                                             String& AHintText, bool& AIsHintMultiLine, ui::TRect& AHintTextRect)>;
  const TGetCellHintEvent& OnGetCellHint() const { return FOnGetCellHint; }
  void SetOnGetCellHint(const TGetCellHintEvent& AValue);
  bool HasCellHintHandler() const { return static_cast<bool>(FOnGetCellHint); }
  virtual void DoGetCellHint(TcxCustomGridRecord* ARecord, TcxGridTableDataCellViewInfo* ACellViewInfo,
                             const ui::TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                             ui::TRect& AHintTextRect);
  // The editor properties the focused record's cell is edited with.
  const TGetPropertiesEvent& OnGetPropertiesForEdit() const { return FOnGetPropertiesForEdit; }
  void SetOnGetPropertiesForEdit(const TGetPropertiesEvent& AValue);
  virtual void DoGetPropertiesForEdit(TcxCustomGridRecord* ARecord, editors::TcxCustomEditProperties*& AProperties);
  // Marks a value the cells draw as an error (the editor shows its icon).
  using TValidateDrawValueEvent = rtl::Method<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                                   const rtl::Variant& AValue, editors::TcxEditValidateInfo* AData)>;
  const TValidateDrawValueEvent& OnValidateDrawValue() const { return FOnValidateDrawValue; }
  void SetOnValidateDrawValue(const TValidateDrawValueEvent& AValue);
  bool HasValidateDrawValueHandler() const { return static_cast<bool>(FOnValidateDrawValue); }
  virtual void DoValidateDrawValue(TcxCustomGridRecord* ARecord, const rtl::Variant& AValue,
                                   editors::TcxEditValidateInfo* AData);

  // Capabilities.
  virtual bool CanEdit();
  bool GetEditable();
  virtual bool CanFilter(bool AVisually);
  bool GetFilterable() { return CanFilter(false); }
  virtual bool CanFocus(TcxCustomGridRecord* ARecord);
  virtual bool CanSort();
  virtual bool CanGroup();
  bool CanMove();
  bool CanSearch();
  virtual bool CanIncSearch();
  bool IsSortingByDisplayText(bool ASortByDisplayText);
  bool CanHide();
  bool CanHorzSize() { return !HasFixedWidth(); }
  bool CanFilterUsingChecks();
  bool CanFilterMRUValueItems();
  bool UseFilteredValuesForFilterValueList();
  bool UseValueItemsForFilterValueList();
  bool CanIgnoreTimeForFiltering();
  // Whether the item's cells move with the view's horizontal scrolling.
  virtual bool CanScroll() { return true; }
  bool ShowOnUngrouping() { return true; }
  // "Always", or at the default the view's rule for the focused record.
  bool ShowButtons(bool AFocusedRecord);
  bool SupportsDateTimeFilters(bool ARelative);
  // A date-time item grouped by ranges: asked for handlers, whether a
  // grouping-ranges handler is set on the view or the item; otherwise
  // whether its grouping ranges hold any.
  bool SupportsGroupingDateRanges(bool ACheckHandlers);
  virtual TcxGridDateTimeFilters GetDateTimeFilters();
  // The ranges the item's dates are filtered and grouped by; Init...
  // rebuilds them for "today" and lets the view's and the item's handlers
  // add their own (view first).
  TcxGridFilteringDateRanges* FilteringDateRanges();
  TcxGridGroupingDateRanges* GroupingDateRanges();
  virtual void InitFilteringDateRanges();
  virtual void InitGroupingDateRanges();
  using TInitDateRangesEvent = rtl::Method<void(TcxCustomGridTableItem* Sender, TcxGridDateRanges* ADateRanges)>;
  TInitDateRangesEvent OnInitFilteringDateRanges;
  TInitDateRangesEvent OnInitGroupingDateRanges;
  // The drop-down's user entries.
  using TUserFilteringEvent =
      rtl::Method<void(TcxCustomGridTableItem* Sender, const rtl::Variant& AValue, const String& ADisplayText)>;
  using TUserFilteringExEvent =
      rtl::Method<void(TcxCustomGridTableItem* Sender, data::TcxFilterCriteriaItemList* AFilterList,
                       const rtl::Variant& AValue, const String& ADisplayText)>;
  using TGetFilterValuesEvent = rtl::Method<void(TcxCustomGridTableItem* Sender, data::TcxDataFilterValueList* AValueList)>;
  TUserFilteringEvent OnUserFiltering;
  TUserFilteringExEvent OnUserFilteringEx;
  TGetFilterValuesEvent OnGetFilterValues;
  virtual void DoUserFiltering(const rtl::Variant& AValue, const String& ADisplayText);
  virtual void DoUserFilteringEx(data::TcxFilterCriteriaItemList* AFilterList, const rtl::Variant& AValue,
                                 const String& ADisplayText);
  virtual void DoGetFilterValues(data::TcxDataFilterValueList* AValueList);

  // What the cells of a calculation share: one edit view data for the
  // item's own properties, offered from before each calculation of the
  // records until after it and made when a cell of the item first asks (a
  // layout after widths alone lays out the cells of the columns sized);
  // cells of records with other properties get a copy. The data keeps
  // defaults read when it is made (the alignment among them), so it is
  // made, and handed out, with the properties on this item's defaults.
  void CreateEditViewData();
  void DestroyEditViewData();
  editors::TcxCustomEditViewData* EditViewData() const { return FEditViewData.get(); }
  editors::TcxCustomEditViewData* GetEditViewData(editors::TcxCustomEditProperties* AProperties,
                                                  bool& AIsLocalCopy);
  void ReleaseEditViewData(editors::TcxCustomEditViewData* AViewData, bool AIsLocalCopy);
  // Edit view data made for the item's cells takes the item as the source
  // of its display texts: the text made for a record goes through the
  // item's display-text event for that record.
  void InitEditViewData(editors::TcxCustomEditViewData* AViewData);
  // The cells' edit style, shared by the item's cells.
  editors::TcxCustomEditStyle* GetCellStyle() { return CellStyle(); }
  void InitStyle(editors::TcxCustomEditStyle* AStyle, const core::TcxViewParams& AParams);
  // A cell's height for one line of AFont.
  virtual int CalculateDefaultCellHeight(core::TcxCanvas* ACanvas, ui::TFont* AFont);
  bool CanAutoHeight();
  // The data cell of the focused record on screen.
  TcxGridTableDataCellViewInfo* FocusedCellViewInfo() const;
  bool IsVisibleForRecordChange() { return GetActuallyVisible(); }

  // In-place editing. Editing: the editing controller edits this item;
  // setting it asks the controller to start (or, for this item, to end).
  bool Editing() const;
  void SetEditing(bool AValue);
  bool IncSearching() const;
  // What the item's editor keeps between activations; made by the editor,
  // owned by the item, dropped when the item edits with other properties.
  editors::TcxCustomEditData*& EditData() { return FEditData; }
  void ValidateEditData(editors::TcxCustomEditProperties* AEditProperties);
  // The properties of the focused record.
  virtual editors::TcxCustomEditProperties* GetPropertiesForEdit();
  virtual bool CanInitEditing();
  virtual bool CanEditAutoHeight();
  // The focused cell is on screen but its editor would not fit wholly in
  // the view's area for editors.
  virtual bool GetEditPartVisible();
  virtual rtl::Variant GetEditValue();
  virtual void SetEditValue(const rtl::Variant& AValue);
  void FocusWithSelection();

  // Best fit: the widest display text of the measured records, +2.
  void ApplyBestFit(bool ACheckSizingAbility = false, bool AFireEvents = false);
  // After a best fit changed the width; views tell their listeners.
  virtual void BestFitApplied(bool AFireEvents) {}
  virtual int CalculateBestFitWidth();
  int GetBestFitWidth();
  void GetBestFitRecordRange(int& AFirstIndex, int& ALastIndex);

  void RestoreDefaults();
  virtual void Changed(TcxGridTableItemChange AChange);
  virtual void DataChanged();
  virtual void ValueTypeClassChanged();
  void CheckUsingInFindFiltering();

  // The view sets these.
  void SetGridView(TcxCustomGridTableView* AValue);
  void SetID(int AValue) { FID = AValue; }
  void SetIndexValue(int AValue) { FIndex = AValue; }
  void SetVisibleIndexValue(int AValue) { FVisibleIndex = AValue; }
  void SaveVisible() { FSavedVisible = GetActuallyVisible(); }
  bool SavedVisible() const { return FSavedVisible; }
  // Tells the view when the item's actual visibility differs from the saved one.
  void CheckVisible();

  // Stored layouts: the item's ID in storing-name mode, else its name.
  String GetObjectName() override;
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  bool WasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
  void SetWasVisibleBeforeGrouping(bool AValue) { FWasVisibleBeforeGrouping = AValue; }

  bool HasParent() const override { return FGridView != nullptr; }
  rtl::TComponent* GetParentComponent() const override;
  void SetParentComponent(rtl::TComponent* AParent) override;

 protected:
  // A repository item that goes: the assigned one is cleared, the default
  // one is looked up again.
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
  virtual TcxGridTableItemOptionsClass GetOptionsClass();
  using TcxGridTableItemStylesClass = TcxCustomGridTableItemStyles* (*)(TcxCustomGridTableItem*);
  virtual TcxGridTableItemStylesClass GetStylesClass();
  virtual int DefaultWidth();
  virtual String DefaultCaption();
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  void PropertiesChanged();
  void CreateOwnProperties(TcxEditPropertiesFactory AFactory);
  // A stored horizontal alignment (0 left, 1 right, 2 centre; others ignored).
  void RestoreAlignmentHorz(int AValue);
  bool MeasureRecord(core::TcxCanvas* ACanvas, editors::TcxCustomEditProperties* AProperties, int ARecordIndex,
                     int& AMaxWidth);
  // Best fit through the item's editor: the content sizes of the range's
  // records, the editor's minimum and its constant part.
  int CalculateEditorBestFitWidth(core::TcxCanvas* ACanvas, editors::TcxCustomEditProperties* AProperties,
                                  int AFirst, int ALast);

  TcxCustomGridTableView* FGridView = nullptr;
  rtl::OwnedPtr<TcxGridItemDataBinding> FDataBinding;
  rtl::OwnedPtr<TcxCustomGridTableItemOptions> FOptions;
  rtl::OwnedPtr<TcxCustomGridTableItemStyles> FStyles;
  TcxGridDateTimeGrouping FDateTimeGrouping = TcxGridDateTimeGrouping::dtgDefault;
  int FID = -1;
  int FIndex = -1;
  int FVisibleIndex = -1;
  String FCaption;
  bool FIsCaptionAssigned = false;
  String FAlternateCaption;
  bool FVisibleForCustomization = true;
  int FWidth = 0;
  bool FIsWidthAssigned = false;
  int FMinWidth = 20;
  int FBestFitMaxWidth = 0;
  ui::TAlignment FHeaderAlignmentHorz = ui::TAlignment::taLeftJustify;
  core::TcxAlignmentVert FHeaderAlignmentVert = core::vaCenter;
  bool FIsHeaderAlignmentHorzAssigned = false;
  bool FIsHeaderAlignmentVertAssigned = false;
  bool FVisible = true;
  bool FSavedVisible = false;
  bool FIgnoreLoadingStatus = false;
  bool FWasVisibleBeforeGrouping = false;
  rtl::OwnedPtr<editors::TcxCustomEditProperties> FProperties;
  TcxEditPropertiesFactory FPropertiesClass = nullptr;
  rtl::TComponent* FRepositoryItem = nullptr;
  rtl::TComponent* FLastUsedDefaultRepositoryItem = nullptr;
  rtl::OwnedPtr<editors::TcxCustomEditProperties> FPropertiesPrivateCopy;
  editors::TcxCustomEditProperties* FPropertiesValue = nullptr;
  TGetDataTextEvent FOnGetDataText;
  TGetDisplayTextEvent FOnGetDisplayText;
  TGetPropertiesEvent FOnGetProperties;
  TGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  TCustomDrawCellEvent FOnCustomDrawCell;
  TGetCellHintEvent FOnGetCellHint;
  TValidateDrawValueEvent FOnValidateDrawValue;
  TGetPropertiesEvent FOnGetPropertiesForEdit;
  editors::TcxCustomEditStyle* CellStyle();
  rtl::OwnedPtr<editors::TcxCustomEditViewData> FEditViewData;
  bool FEditViewDataOffered = false;
  void MakeEditViewData();
  void EditViewDataGetDisplayText(editors::TcxCustomEditViewData* ASender, String& AText);
  rtl::OwnedPtr<editors::TcxCustomEditStyle> FCellStyle;
  editors::TcxCustomEditData* FEditData = nullptr;  // owned
  editors::TcxCustomEditProperties* FEditDataProperties = nullptr;
  rtl::OwnedPtr<TcxGridFilteringDateRanges> FFilteringDateRanges;
  rtl::OwnedPtr<TcxGridGroupingDateRanges> FGroupingDateRanges;
};

// ---- records ---------------------------------------------------------------------------------------------
// Makes the record of a row: the view data's choice for the row's info.
using TcxGridRecordClass = TcxCustomGridRecord* (*)(TcxCustomGridTableViewData*, int, const data::TcxRowInfo&);

class TcxCustomGridRecord : public TObject {
  RTL_CLASS(TcxCustomGridRecord, TObject)

 public:
  TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const data::TcxRowInfo& ARecordInfo);
  // A view info that still shows the record forgets it.
  ~TcxCustomGridRecord() override;
  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  TcxCustomGridTableView* GridView() const;
  data::TcxCustomDataController* DataController() const;
  TcxCustomGridTableController* Controller() const;
  int Index() const { return FIndex; }
  int RecordIndex() const { return RecordInfo.RecordIndex; }
  int Level() const { return RecordInfo.Level; }
  bool IsNewItemRecord() const;
  bool IsEditing() const;
  bool IsValid() const;
  bool Focused() const;
  void SetFocused(bool AValue);
  virtual void RefreshRecordInfo();
  virtual bool GetExpandable() { return false; }
  virtual bool GetExpanded() { return false; }
  // Only records that can expand (GetExpandable) change.
  virtual void SetExpanded(bool AValue) {}
  virtual bool GetHasCells() { return false; }
  virtual bool GetIsData() { return true; }
  virtual bool GetIsParent() { return false; }
  bool IsFirst() const { return FIndex == 0; }
  bool IsLast() const;
  virtual TcxCustomGridRecord* GetParentRecord();
  bool IsParentRecordLast(int AIndex);
  int LastParentRecordCount();
  virtual bool CanFocus();
  virtual bool CanFocusCells();
  virtual String GetDisplayText(int AItemIndex);
  virtual rtl::Variant GetValue(int AItemIndex);
  virtual void SetValue(int AItemIndex, const rtl::Variant& AValue);
  virtual void SetDisplayText(int AItemIndex, const String& AValue);
  int GetValueCount() const;
  // The view info of the record on screen (the first one made for it).
  TcxCustomGridRecordViewInfo* ViewInfo() const { return FViewInfo; }
  void SetViewInfo(TcxCustomGridRecordViewInfo* AValue) { FViewInfo = AValue; }
  // Repaints the record (or one cell of it) through a record change, when
  // it is on screen.
  // AFocusOnly: only the focus moved onto or off the item's cell.
  void Invalidate(TcxCustomGridTableItem* AItem = nullptr, bool AFocusOnly = false);
  virtual TcxGridRecordViewInfoClass GetViewInfoClass() { return nullptr; }
  // The focused record's keys, before the controller's: the numeric pad's
  // plus expands and its minus collapses an expandable record. A handled
  // key is cleared.
  virtual void KeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual void Expand(bool ARecurse) { SetExpanded(true); }
  virtual void Collapse(bool ARecurse) { SetExpanded(false); }
  // The record to focus when focus moves into the record's details (first)
  // or back into them from below (last); none for a record without details.
  virtual TcxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) { return nullptr; }

  data::TcxRowInfo RecordInfo{};

 private:
  friend class TcxCustomGridTableViewData;
  TcxCustomGridTableViewData* FViewData;
  int FIndex;
  TcxCustomGridRecordViewInfo* FViewInfo = nullptr;
  // What the view data made it with, for its row's info then.
  TcxGridRecordClass FMadeAs = nullptr;
};

// What the data controller asks a custom value or text for.
enum TcxGridDataOperation { doSorting, doGrouping, doFiltering };

// One slot per row; a record is made when first asked for. Clearing visits
// only the made records.
class TcxCustomGridTableViewData : public TcxCustomGridViewData {
  RTL_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)

 public:
  explicit TcxCustomGridTableViewData(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableViewData() override;
  TcxCustomGridTableView* GridView() const;
  bool IsEmpty() override { return RecordCount() == 0; }
  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  // Makes the record of a row on first access; none outside the rows.
  TcxCustomGridRecord* GetRecord(int AIndex);
  TcxCustomGridRecord* InternalRecord(int AIndex) const;
  // Counts the times made records were freed: a view info laid out at an
  // older count may hold records that are gone.
  int RecordsGeneration() const { return FRecordsGeneration; }
  TcxCustomGridRecord* GetRecordByIndex(int AIndex) { return IsIndexValid(AIndex) ? GetRecord(AIndex) : nullptr; }
  TcxCustomGridRecord* GetRecordByRecordIndex(int ARecordIndex);
  virtual TcxCustomGridRecord* GetRecordByKind(int AKind, int AIndex);
  virtual int GetRecordKind(TcxCustomGridRecord* ARecord) { return ARecord == FNewItemRecord.get() ? 1 : 0; }
  bool IsIndexValid(int AIndex) const { return AIndex >= 0 && AIndex < RecordCount(); }
  bool IsRecordIndexValid(int AIndex) const { return IsIndexValid(AIndex); }
  // How many records are made now.
  int MadeRecordCount() const { return static_cast<int>(FMade.size()); }
  TcxCustomGridRecord* NewItemRecord() const { return FNewItemRecord.get(); }
  TcxCustomGridRecord* EditingRecord() const { return FEditingRecord; }
  virtual bool HasNewItemRecord() { return false; }
  void CheckNewItemRecord();
  void CreateNewItemRecord();
  void AssignEditingRecord();
  virtual void Refresh(int ARecordCount);
  // False, changing nothing, when a row needs a record of another kind now
  // (a group row where a data row stood): the records are to be made again.
  [[nodiscard]] bool RefreshRecords();
  // The display text the data controller asks for; false: its own text.
  virtual bool GetDisplayText(int ARecordIndex, int AItemIndex, String& AText);
  // Whether the data controller's own text of the item is what it shows
  // for every record: GetDisplayText above and the item's data-text
  // handler leave it (a class whose GetDisplayText answers otherwise
  // answers here too).
  virtual bool LeavesDataText(int AItemIndex);

  // Date-range hooks: an item grouped by date ranges groups its records by
  // the range that holds each date, and shows the range's text.
  bool HasCustomDataHandling(TcxCustomGridTableItem* AItem, TcxGridDataOperation AOperation);
  bool HasCustomDataHandling(data::TcxCustomDataField* AField, TcxGridDataOperation AOperation);
  rtl::Variant GetCustomDataValue(TcxCustomGridTableItem* AItem, const rtl::Variant& AValue,
                                  TcxGridDataOperation AOperation);
  rtl::Variant GetCustomDataValue(data::TcxCustomDataField* AField, const rtl::Variant& AValue,
                                  TcxGridDataOperation AOperation);
  // The text of the grouping range that holds the value; empty for a null
  // value or a date no range holds.
  String GetCustomDataDisplayText(int AItemIndex, const rtl::Variant& AValue);
  // For grouping, the range's text; failing that (or for another operation)
  // the text of the record's custom value.
  String GetCustomDataDisplayText(int ARecordIndex, int AItemIndex, TcxGridDataOperation AOperation);
  bool NeedsCustomDataComparison(data::TcxCustomDataField* AField, data::TcxDataControllerComparisonMode AMode);
  // A condition on AItem, with the value as text when no text is given.
  data::TcxFilterCriteriaItem* AddItemToFilter(data::TcxFilterCriteriaItemList* AParent,
                                               TcxCustomGridTableItem* AItem,
                                               data::TcxFilterOperatorKind AOperatorKind, const rtl::Variant& AValue,
                                               String ADisplayText, bool AReplaceExistent);
  // A new value list on the data controller's filter.
  std::unique_ptr<TcxGridFilterValueList> CreateFilterValueList();

 protected:
  virtual TcxGridFilterValueListClass GetFilterValueListClass();
  virtual TcxGridRecordClass GetRecordClass(const data::TcxRowInfo& ARecordInfo) = 0;
  virtual TcxGridRecordClass GetNewItemRecordClass() { return nullptr; }
  // Around RefreshRecords, given the made records: a record stays in its row
  // while the row may show another data record now (a sort reordered them).
  virtual void BeforeRecordsRefresh(const std::vector<TcxCustomGridRecord*>&) {}
  virtual void AfterRecordsRefresh(const std::vector<TcxCustomGridRecord*>&) {}

 private:
  void DestroyRecords();
  int FRecordsGeneration = 0;
  std::vector<TcxCustomGridRecord*> FRecords;
  // The slots that hold a record, in the order they were made.
  std::vector<int> FMade;
  rtl::OwnedPtr<TcxCustomGridRecord> FNewItemRecord;
  TcxCustomGridRecord* FEditingRecord = nullptr;
};

// ---- the grid's data controller for unbound data ----------------------------------------------------------
class TcxGridDataController : public data::TcxDataController,
                              public IcxCustomGridDataController,
                              public IcxGridDataController,
                              public core::IcxFormatControllerListener {
  RTL_CLASS(TcxGridDataController, data::TcxDataController)

 public:
  explicit TcxGridDataController(rtl::TComponent* AOwner);
  TcxGridDataController(rtl::TComponent* AOwner, const data::TcxDataControllerParts& AParts);
  ~TcxGridDataController() override;
  TcxCustomGridTableView* GridView() const;
  rtl::TObject* GetItem(int Index) const override;
  int GetItemID(rtl::TObject* AItem) const override;
  rtl::String GetDisplayText(int ARecordIndex, int AItemIndex) const override;
  data::TcxCustomDataField* GetDisplayTextField(int AItemIndex) const override;
  // An item without an editor of its own that makes the text, and without
  // a data-text handler, shows (and is searched by) its stored text.
  bool IsIncrementalSearchTextStored(int AItemIndex) const override;
  // Grouping by date ranges, through the view data.
  bool NeedsCustomDataComparison(data::TcxCustomDataField* AField,
                                 data::TcxDataControllerComparisonMode AMode) const override;
  rtl::Variant GetCustomComparedValue(data::TcxCustomDataField* AField, const rtl::Variant& AValue,
                                      data::TcxDataControllerComparisonMode AMode) const override;
  // The grouped date items' ranges made again for the pass (today's date).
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
  // The view's can-select-record answer.
  bool CanSelectRow(int ARowIndex) override;
  void BeginFullUpdate() override;
  void EndFullUpdate() override;
  void Loaded() override;
  // The editor's typed value goes into the record first, whichever way the
  // record is posted (a key that leaves the cell, a navigator's Post).
  void UpdateData() override;
  // Then the view hears of it.
  void FilterChanged() override;
  const rtl::ClassInfo& GetSummaryItemClass() const override;
  const rtl::ClassInfo& GetSummaryGroupItemLinkClass() const override;
  // Details: the relation's level makes the clone of its view for the
  // master record; the clone's data controller is the detail's.
  std::unique_ptr<rtl::TObject> CreateDetailLinkObject(data::TcxCustomDataRelation* ARelation,
                                                       int ARecordIndex) override;
  data::TcxCustomDataController* GetDetailDataControllerByLinkObject(rtl::TObject* ALinkObject) override;
  // The view's default active detail index.
  int GetDefaultActiveRelationIndex() const override;
  // The view data's engine.
  data::TcxSortingBySummaryEngineClass GetSortingBySummaryEngineClass() const override;
  // Copies another controller's records.
  void AssignData(data::TcxCustomDataController* ADataController);
  // The user's regional settings changed: the records' texts are spelled
  // by the process's settings as they are read, so the rows are made again
  // (sorted, grouped and filtered by their texts) and the view lays out
  // every row anew with them.
  void FormatChanged() override;

  // IcxCustomGridDataController
  TcxCustomGridView* GetGridView() override;
  bool HasAllItems() override { return true; }
  bool IsDataChangeable() override { return true; }
  bool IsDataLinked() override { return true; }
  bool SupportsCreateAllItems() override { return false; }
  void DeleteAllItems() override {}
  void GetFakeComponentLinks(std::vector<rtl::TComponent*>& AList) override {}
  // IcxGridDataController
  void CheckGridModeBufferCount() override {}
  bool DoScroll(bool AForward) override { return false; }
  bool DoScrollPage(bool AForward) override { return false; }
  TcxGridItemDataBindingClass GetItemDataBindingClass() override;
  TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override;
  bool GetNavigatorIsBof() override;
  bool GetNavigatorIsEof() override;
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetScrollBarPos(int Value) override { return false; }

  // The "Data" property: a 32-bit length, then that many bytes of the
  // records' stream. A short or corrupt property raises a read error and
  // leaves the records as they were.
  void ReadData(rtl::TStream* AStream);
  void WriteData(rtl::TStream* AStream);
  bool HasLoadedData() const { return FLoadedData != nullptr; }

 protected:
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  friend class TcxCustomGridTableView;
  rtl::OwnedPtr<rtl::TMemoryStream> FLoadedData;
  // The owning view, found once: display texts ask for it per record. The
  // view lets go of it when it is destroyed.
  mutable TcxCustomGridTableView* FGridView = nullptr;
  mutable bool FGridViewKnown = false;
};

// ---- the table controller: focus, keys and scrolling ---------------------------------------------------
// The focused record is always the data controller's focused row; the
// controller keeps the top position (record index and, when records scroll
// by pixel, the top record's offset) and the focused item.
// ---- the find panel ---------------------------------------------------------------------------------------------
enum class TcxFindPanelFocusedItem { fpfiNone, fpfiCloseButton, fpfiFindEdit, fpfiFindButton, fpfiClearButton };
class TcxGridFindPanel;

// The find panel's search box: a recent-texts combo without an ellipsis,
// shown by the panel's view info at the place it calculated.
class TcxGridFindPanelMRUEdit : public editors::TcxCustomMRUEdit {
  RTL_CLASS(TcxGridFindPanelMRUEdit, editors::TcxCustomMRUEdit)

 public:
  TcxGridFindPanelMRUEdit(rtl::TComponent* AOwner, TcxGridFindPanel* AFindPanel);
  void AfterConstruction() override;
  TcxGridFindPanel* FindPanel() const { return FFindPanel; }
  // The texts the panel keeps follow the box's list.
  void AddItem(const String& AText) override;
  void ShowEdit(ui::TWinControl* AParent, const TRect& ABounds);
  void HideEdit();
  // Set while the box's height must be measured again.
  bool NeedRecalculated() const { return FNeedRecalculated; }
  void SetNeedRecalculated(bool AValue) { FNeedRecalculated = AValue; }
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  // Inside its own key event: it must not be freed before the event returns.
  bool InKeyEvent() const { return FKeyDepth > 0; }

 protected:
  bool NeedsInvokeAfterKeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  // Tab moves between the panel's elements rather than out of the grid.
  bool TabsNeeded() override { return true; }
  // A text picked from the drop-down filters at once.
  void HandleSelectItem(rtl::TObject* Sender) override;
  void FocusChanged() override;

 private:
  TcxGridFindPanel* FFindPanel;
  int FKeyDepth = 0;
  bool FNeedRecalculated = true;
};

// The find panel's state and behaviour: visibility, the focused element,
// the delayed find and the search box, which exists only while it shows.
class TcxGridFindPanel {
 public:
  explicit TcxGridFindPanel(TcxCustomGridTableController* AController);
  virtual ~TcxGridFindPanel();
  TcxGridFindPanel(const TcxGridFindPanel&) = delete;
  TcxGridFindPanel& operator=(const TcxGridFindPanel&) = delete;
  TcxCustomGridTableController* Controller() const { return FController; }
  TcxCustomGridTableView* GridView() const;
  TcxGridFindPanelOptions* Options() const;
  TcxGridFindPanelMRUEdit* Edit() const { return FEdit; }
  bool Visible() const { return FVisible; }
  TcxFindPanelFocusedItem FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TcxFindPanelFocusedItem AValue);
  bool IsFocused() const { return FFocusedItem != TcxFindPanelFocusedItem::fpfiNone; }
  bool IsEditUpdating() const { return FIsEditUpdatingCount > 0; }
  // Runs only between a key and the find it delays.
  bool IsDelayedFilteringActive() const { return FDelayedFilteringTimer && FDelayedFilteringTimer->Enabled(); }
  String GetFindFilterText();

  void Show();
  void Hide();
  void ClearButtonExecute();
  void CloseButtonExecute();
  void FindButtonExecute();
  // The data controller's find text changed.
  void FindFilterChanged();
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift);
  void LookAndFeelChanged();
  void StylesChanged();
  void StartDelayingFiltering();
  void StopDelayingFiltering();
  // The options' display mode changed: the panel follows it.
  void DisplayModeChanged();
  virtual void UpdateEdit();
  virtual void UpdateTextHint();
  // The search box's key events.
  void EditKeyDown(rtl::Word& Key, ui::TShiftState Shift) { KeyDown(Key, Shift); }
  void EditAfterKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  void EditFocusChanged(bool AFocused);

 protected:
  virtual void AdjustEditValueByFindFilter();
  virtual void AddFindFilterTextInEditDropDownList();
  virtual void AdjustFindFilterByEditValue();
  virtual void AdjustFocusedRecord();
  virtual void ApplyFindFilter(const String& AText);
  virtual bool CanHide();
  virtual bool CanShow();
  virtual void Changed(TcxGridViewChangeKind AKind);
  virtual void ClearFindFilter();
  virtual void DoButtonsExecute();
  virtual void FocusFirstGridRow();
  virtual void FocusedNextItem();
  virtual void FocusedPreviewItem();
  virtual void UpdateStyles(TcxGridFindPanelMRUEdit* AEdit);
  virtual void ValidateFocusedItem(bool AGoForward);
  virtual TcxGridFindPanelMRUEdit* CreateEdit();

 private:
  void SetVisible(bool AValue);
  void SetEdit(TcxGridFindPanelMRUEdit* AEdit);
  void EditFreed(rtl::TComponent* ASender);
  void FreeEdit(TcxGridFindPanelMRUEdit* AEdit);
  void EditAfterKeyDownHandler(rtl::TObject* ASender, rtl::Word& Key, ui::TShiftState Shift);
  void DelayedFilteringTimerHandler(rtl::TObject* ASender);
  bool IsItemHidden(TcxFindPanelFocusedItem AItem);

  TcxCustomGridTableController* FController;
  rtl::OwnedPtr<core::TcxTimer> FDelayedFilteringTimer;
  TcxGridFindPanelMRUEdit* FEdit = nullptr;
  // A box hidden from inside its own key event, freed at the next show or with the panel.
  TcxGridFindPanelMRUEdit* FReleasedEdit = nullptr;
  TcxFindPanelFocusedItem FFocusedItem = TcxFindPanelFocusedItem::fpfiNone;
  rtl::OwnedPtr<core::TcxFreeNotificator> FFreeNotificator;
  int FIsEditUpdatingCount = 0;
  int FLockChangedCount = 0;
  bool FVisible = false;
};

class TcxCustomGridTableController : public TcxCustomGridController {
  RTL_CLASS(TcxCustomGridTableController, TcxCustomGridController)

 public:
  explicit TcxCustomGridTableController(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableController() override;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewData* ViewData() const;
  data::TcxCustomDataController* DataController() const { return TcxCustomGridController::DataController(); }
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  // The data controller's grid interface, when it has one.
  IcxGridDataController* GridDataController() const;

  // ---- moving items
  TcxCustomGridTableItem* MovingItem() const { return FMovingItem; }
  void SetMovingItem(TcxCustomGridTableItem* AValue) { FMovingItem = AValue; }
  bool IsItemMoving() const { return FMovingItem != nullptr; }
  // Lets a view scroll while something is moved near its edge.
  virtual void CheckScrolling(const TPoint& P) {}
  // The quick-customization popup, made on first use.
  TcxCustomGridItemsCustomizationPopup* ItemsCustomizationPopup();
  bool HasItemsCustomizationPopup() const { return FItemsCustomizationPopup != nullptr; }
  virtual TcxCustomGridItemsCustomizationPopupClass GetItemsCustomizationPopupClass();
  // An item's filter drop-down and the recent-filter drop-down, made on first use.
  TcxGridFilterPopup* FilterPopup();
  TcxGridFilterMRUItemsPopup* FilterMRUItemsPopup();
  bool HasFilterPopup() const { return FFilterPopup != nullptr; }
  bool HasFilterMRUItemsPopup() const { return FFilterMRUItemsPopup != nullptr; }
  virtual TcxGridFilterPopupClass GetFilterPopupClass();
  virtual TcxGridFilterMRUItemsPopupClass GetFilterMRUItemsPopupClass();
  void FreeFilterPopups();

  // ---- focus
  int FocusedRecordIndex() const;
  void SetFocusedRecordIndex(int AValue);
  TcxCustomGridRecord* FocusedRecord() const { return GetFocusedRecord(); }
  // The record at the focused index; a view with rows outside the data
  // (a filter row) answers those while they have the focus.
  virtual TcxCustomGridRecord* GetFocusedRecord() const;
  virtual void SetFocusedRecord(TcxCustomGridRecord* AValue);
  // The selected rows in row order, as the view's records.
  int SelectedRecordCount() const;
  TcxCustomGridRecord* SelectedRecords(int AIndex) const;
  TcxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TcxCustomGridTableItem* AValue);
  int FocusedItemIndex() const;
  void SetFocusedItemIndex(int AValue);
  bool FocusRecord(int AIndex, bool ASyncSelection);
  int PrevFocusedRecordIndex() const { return FPrevFocusedRecordIndex == -1 ? FocusedRecordIndex() : FPrevFocusedRecordIndex; }
  void SetPrevFocusedRecordIndex(int AValue) { FPrevFocusedRecordIndex = AValue; }
  bool MultiSelect() const;
  bool NewItemRecordFocused() const;
  void SetNewItemRecordFocused(bool AValue);
  bool IsReadyForImmediateEditing() const { return FIsReadyForImmediateEditing; }
  void SetReadyForImmediateEditing(bool AValue) { FIsReadyForImmediateEditing = AValue; }
  bool FocusOnRecordFocusing() const { return FFocusOnRecordFocusing; }
  void SetFocusOnRecordFocusing(bool AValue) { FFocusOnRecordFocusing = AValue; }
  virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem);
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                    int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                                    bool ANewItemRecordFocusingChanged);
  void MakeFocusedItemVisible();
  void MakeFocusedRecordVisible();
  void MakeRecordVisible(TcxCustomGridRecord* ARecord);
  virtual void MakeItemVisible(TcxCustomGridTableItem* AItem) {}
  bool IsRecordSelected(TcxCustomGridRecord* ARecord) const;
  void ChangeRecordSelection(TcxCustomGridRecord* ARecord, bool AValue);
  void SelectFocusedRecord();
  virtual void SelectAll();
  virtual void ClearSelection();
  // The item that stops being usable loses the focus; a drag of it ends
  // as if cancelled.
  virtual void ItemRemoved(TcxCustomGridTableItem* AItem);
  // Ends a drag under way on the site as Escape would.
  void CancelDragAndDrop();

  // ---- in-place editing (the editing controller is made after construction)
  void AfterConstruction() override;
  TcxGridEditingController* EditingController() const { return FEditingController; }
  virtual TcxGridEditingControllerClass GetEditingControllerClass();
  TcxCustomGridTableItem* EditingItem() const;
  void SetEditingItem(TcxCustomGridTableItem* AValue);
  bool IsEditing() const;
  virtual bool CanEditFocusedItem();
  // Ctrl+C and Ctrl+Insert copy the selected records while no editor is open.
  virtual bool CanCopyToClipboard();
  // The multi-line editor that grows with its text; views with rows answer.
  virtual bool CanUseAutoHeightEditing() { return false; }
  // The keys an active editor hands back.
  virtual bool IsKeyForController(rtl::Word AKey, ui::TShiftState AShift);
  // With AlwaysShowEditor an editor stays open on the focused cell.
  virtual void CheckEdit();
  void PostCheckEdit();
  void CancelCheckEditPost() { FCheckEditNeeded = false; }
  void ProcessCheckEditPost();
  bool IsCheckEditPosted() const { return FCheckEditNeeded; }
  bool AllowCheckEdit() const { return FAllowCheckEdit; }
  void SetAllowCheckEdit(bool AValue) { FAllowCheckEdit = AValue; }
  bool BlockRecordKeyboardHandling() const { return FBlockRecordKeyboardHandling; }
  void SetBlockRecordKeyboardHandling(bool AValue) { FBlockRecordKeyboardHandling = AValue; }
  bool IMEStartComposition() override;
  bool IMEComposition(ui::TMessage& AMessage) override;
  void DoEnter() override;
  void SetFocus(bool ANotifyMaster) override;
  bool MayFocus() override;
  bool HasFocusedControls() override;
  void RemoveFocus() override;
  void ControlFocusChanged() override;
  void BeforePaint() override;
  void AfterPaint() override;
  bool WantSpecialKey(rtl::Word AKey) override;
  void DoKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  // The data cell last pressed, known again after a recalculation by its
  // item and record index.
  TcxGridTableDataCellViewInfo* ClickedCellViewInfo() const { return FClickedCellViewInfo; }
  void SetClickedCellInfo(TcxGridTableDataCellViewInfo* ACell);
  bool IsClickedCell(TcxGridTableDataCellViewInfo* ACell) const;

  // ---- mouse
  void WndProc(ui::TMessage& Message) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void DoCancelMode() override;
  bool IsClickableRecordHitTest(TcxCustomGridHitTest* AHitTest);
  // Whether a second press at X, Y within the double-click time lands on
  // the record the first press focused, or on the one it pressed (a handler
  // may have kept it from the focus) with the rows and the focus as that
  // press left them: not when the rows moved under the pointer between the
  // two.
  bool IsDblClickOnPressedRecord(int X, int Y);
  // The record a left press at X, Y focuses: none off the records, on
  // another view's or where the press drags (a row's sizing edge).
  TcxCustomGridRecord* RecordPressedAt(int X, int Y);

  // ---- multi-selection
  bool CanProcessMultiSelect(bool AIsKeyboard);
  bool CanProcessMultiSelect(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift);
  bool CanProcessMultiSelect(rtl::Word AKey, ui::TShiftState AShift, bool AFocusedRecordChanged);
  virtual bool IsKeyForMultiSelect(rtl::Word AKey, ui::TShiftState AShift, bool AFocusedRecordChanged);
  virtual void MultiSelectKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual void MultiSelectMouseDown(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift);
  virtual void MultiSelectMouseUp(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift);
  virtual bool CanPostponeRecordSelection(ui::TShiftState AShift);
  virtual bool SupportsAdditiveSelection() { return true; }
  virtual bool SupportsRecordSelectionToggling() { return true; }
  virtual void DoNormalSelection();
  void DoNormalSelectionWithAnchor(bool ASelect);
  void DoToggleRecordSelection();
  void DoRangeSelection(bool AClearSelection);
  virtual void DoMouseNormalSelection(TcxCustomGridHitTest* AHitTest);
  virtual void DoMouseRangeSelection(bool AClearSelection, TcxCustomGridHitTest* AData);
  virtual void FinishSelection() { FIsRecordUnselecting = false; }
  bool IsRecordUnselecting() const { return FIsRecordUnselecting; }
  int UnselectingRecordIndex() const { return FUnselectingRecordIndex; }
  void SetSelectionAnchor(int AGridRecordIndex);
  void InvalidateFocusedRecord();
  void InvalidateSelection();
  void CheckFocusedRecordSelectionWhenExit(TcxCustomGridRecord* ARecord);

  // ---- pull focusing: the pressed mouse dragged across records
  virtual bool SupportsPullFocusing();
  bool IsPullFocusing() const { return FIsPullFocusing; }
  void StartPullFocusing(TcxCustomGridHitTest* AHitTest);
  virtual void DoPullFocusing(TcxGridRecordHitTest* AHitTest);
  void StopPullFocusing();
  virtual bool GetPullFocusingScrollingDirection(int X, int Y, lookandfeel::TcxDirection& ADirection);
  void StartPullFocusingScrolling(lookandfeel::TcxDirection ADirection);
  void StopPullFocusingScrolling();
  virtual void DoPullFocusingScrolling(lookandfeel::TcxDirection ADirection);
  core::TcxTimer* PullFocusingScrollingTimer() const { return FPullFocusingScrollingTimer.get(); }
  lookandfeel::TcxDirection PullFocusingScrollingDirection() const { return FPullFocusingScrollingDirection; }

  // ---- records dragged over the view (the platform's drag of the site)
  bool CanDrag(int X, int Y) override;
  void StartDrag(ui::TDragObject* ADragObject) override;
  void DragOver(rtl::TObject* ASource, int X, int Y, ui::TDragState AState, bool& AAccept) override;
  void DragDrop(rtl::TObject* ASource, int X, int Y) override;
  void EndDrag(rtl::TObject* ATarget, int X, int Y) override;
  void EndDragAndDrop(bool Accepted) override;
  // An edited record is posted (or cancelled) before the platform's drag.
  void BeforeStartDrag() override;
  // The grid's own drag hides the editor with its value first.
  void BeginDragAndDrop() override;
  bool CanCancelDragStartOnCaptureObjectClear() override;
  virtual String GetDragDropText();
  virtual void GetDragDropTextViewParams(core::TcxViewParams& AParams);
  const String& DragDropText() const { return FDragDropText; }
  bool HasDragImages() override { return true; }
  ui::TSize GetDragImagesSize() override;
  void DrawDragImage(core::TcxCanvas* ACanvas, const TRect& R) override;
  virtual lookandfeel::TcxDirection GetDragScrollDirection(int X, int Y);
  virtual int GetDragScrollInterval() { return 20; }
  virtual bool IsFirstRecordForDragScroll(TcxCustomGridRecord* ARecord);
  virtual bool IsLastRecordForDragScroll(TcxCustomGridRecord* ARecord);
  void StartDragScroll(lookandfeel::TcxDirection ADirection);
  void StopDragScroll();
  core::TcxTimer* DragScrollTimer() const { return FDragScrollTimer.get(); }
  lookandfeel::TcxDirection DragScrollDirection() const { return FDragScrollDirection; }
  TcxCustomGridRecord* DragHighlightedRecord() const { return FDragHighlightedRecord; }
  void SetDragHighlightedRecord(TcxCustomGridRecord* AValue);
  void ProcessDragFocusing(int X, int Y);
  // An expand button under a drag opens its record after the grid's wait.
  virtual TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest);
  bool IsDragOpenHitTest(TcxCustomGridHitTest* AHitTest, TcxCustomGridDragOpenInfo*& ADragOpenInfo);
  // Timed data scrolling while something is moved near an edge.
  lookandfeel::TcxDirection ScrollDirection() const { return FScrollDirection; }
  void SetScrollDirection(lookandfeel::TcxDirection AValue);
  core::TcxTimer* ScrollTimer() const { return FScrollTimer.get(); }
  virtual int GetScrollDataTimeInterval(lookandfeel::TcxDirection ADirection) { return 35; }
  virtual bool CanScrollData(lookandfeel::TcxDirection ADirection) { return false; }
  virtual void ScrollData(lookandfeel::TcxDirection ADirection) {}

  // ---- the find panel and the find filter
  TcxGridFindPanel* FindPanel() const { return FFindPanel.get(); }
  void ApplyFindFilterText(const String& AText);
  void ClearFindFilterText();
  String GetFindFilterText();
  bool IsFindPanelVisible() const { return FFindPanel && FFindPanel->Visible(); }
  void ShowFindPanel();
  void HideFindPanel();
  // Where the find text starts in the record's text of the item, -1 when it does not.
  int GetFindFilterStartPosition(int ARecordIndex, int AItemIndex, String& AHighlightedText);

  // ---- incremental search
  virtual TcxCustomGridTableItem* GetItemForIncSearching();
  bool IsIncSearching() const;
  TcxCustomGridTableItem* IncSearchingItem() const;
  String IncSearchingText() const;
  void SetIncSearchingText(const String& AValue);
  void CancelIncSearching();
  virtual void IncSearchKeyDown(rtl::Word& Key, ui::TShiftState Shift);

  // ---- permissions
  virtual bool CanAppend(bool ACheckOptions);
  virtual bool CanInsert(bool ACheckOptions);
  virtual bool CanDelete(bool ACheckOptions);
  virtual bool CanEdit();
  virtual bool CanDataPost() { return true; }
  virtual bool CanChangeFocusedRecordIndex(int APrevFocusedRecordIndex, int AFocusedRecordIndex);
  virtual bool CanMakeRecordVisible(TcxCustomGridRecord* ARecord);
  virtual bool CanFocusNextItem(int AFocusedItemIndex, int ANextItemIndex, bool AGoForward, bool AGoOnCycle,
                                bool AGoToNextRecordOnCycle);
  virtual bool CanHScrollBarHide();
  virtual bool CheckBrowseModeOnRecordChanging() { return true; }
  virtual bool GetCancelEditingOnExit();
  // Records run top to bottom unless a view lays them out side by side.
  virtual bool GetIsRecordsScrollHorizontal() { return false; }

  // ---- keys and navigation
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  // Swallows the character of a key a record handled when it asked so.
  void KeyPress(rtl::Char& Key) override;
  bool FEatKeyPress = false;
  void DoExit() override;
  bool FocusNextCell(bool AGoForward, bool AProcessCellsOnly = false, bool AAllowCellsCycle = true,
                     bool AFollowVisualOrder = false, bool ANeedNormalizeSelection = false);
  bool FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle = false,
                     bool AGoToNextRecordOnCycle = false, bool AFollowVisualOrder = false,
                     bool ANeedNormalizeSelection = false);
  bool FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool AGoIntoDetail,
                       bool AGoOutOfDetail);
  bool FocusNextRecordWithSelection(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool AGoIntoDetail,
                                    bool ASyncSelection = true);
  virtual int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool AFollowVisualOrder,
                           bool& ACycleChanged);
  int FindNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool& ACycleChanged);
  using TcxGridCanFocusTest = bool (*)(TcxCustomGridTableController* AController, int AIndex);
  static bool FindNextCustomItem(int AFocusedItemIndex, int AItemCount, bool AGoForward, bool AGoOnCycle,
                                 TcxGridCanFocusTest ACanFocus, TcxCustomGridTableController* AData,
                                 int& AItemIndex, bool& ACycleChanged);
  bool FocusFirstAvailableItem();
  bool FocusedRecordHasCells(bool ACheckCellSelectAbility);
  // Leaving an edited record: true when the caller must stop.
  bool CheckEditing(int& ARecordIndex, bool AGoForward);
  void GoToFirst(bool ASyncSelection = true);
  void GoToLast(bool AGoIntoDetail = false, bool ASyncSelection = true);
  void GoToNext(bool AGoIntoDetail = false, bool ASyncSelection = true);
  void GoToPrev(bool AGoIntoDetail = false, bool ASyncSelection = true);
  bool IsStart() const;
  bool IsFinish() const;
  virtual void CreateNewRecord(bool AtEnd);
  virtual void DeleteSelection();
  // The grid's way out of the view: to the next or previous control.
  void RemoveFocusFromGrid(bool AGoForward);

  // ---- top record and scrolling
  // The top record as callers see it; a view that keeps rows fixed on top
  // answers the row they stand for. Scrolling works on the internal index.
  virtual int TopRecordIndex() const { return InternalTopRecordIndex(); }
  void SetTopRecordIndex(int AValue);
  int InternalTopRecordIndex() const;
  void SetInternalTopRecordIndex(int AValue);
  int PixelScrollRecordOffset() const { return FPixelScrollRecordOffset; }
  void SetTopRecordIndexWithOffset(int ATopRecordIndex, int ATopRecordOffset);
  virtual void CheckTopRecordIndexAndOffset(int& AIndex, int& AOffset);
  // True while the top's check moves the grid-mode window: the rows then
  // show other records in the same places, and nothing else changes.
  bool IsScrollingGridModeWindow() const { return scrollingGridModeWindow_; }
  int CheckTopRecordIndex(int AValue);
  int LastVisibleRecordIndex();
  bool IsDataFullyVisible(bool AIsCallFromMaster = false) override;
  bool IsRecordPixelScrolling() const;
  bool IsPixelBasedScrollDataPos();
  void CheckCoordinates() override;
  virtual int GetMaxTopRecordIndexValue();
  void GetPixelScrollTopRecordIndexAndOffsetByBottomRecord(int ABottomRecordIndex, int& ATopRecordIndex,
                                                           int& ATopRecordOffset);
  void GetPixelScrollTopRecordIndexAndOffsetMaxValues(int& ARecordIndex, int& ARecordOffset);
  int GetVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown = true);
  int GetPageVisibleRecordCount(int AFirstRecordIndex, bool ACalculateDown = true);
  virtual void DoMakeRecordVisible(TcxCustomGridRecord* ARecord);
  // Pages.
  virtual int GetPageRecordCount();
  virtual bool IsFirstPageRecordFocused();
  virtual void ShowNextPage();
  virtual void ShowPrevPage();
  virtual void ScrollPage(bool AForward);
  virtual void FocusNextPage(bool ASyncSelection);
  virtual void FocusPrevPage(bool ASyncSelection);
  // The vertical scroll bar of the records.
  virtual int GetScrollBarPos();
  virtual int GetScrollBarRecordCount();
  virtual void SetScrollBarPos(int AValue);
  virtual int DataScrollSize();
  virtual int VisibleDataScrollSize();
  virtual int GetScrollDelta() { return 1; }
  int GetScrollBarOffsetBegin();
  int GetScrollBarOffsetEnd();
  virtual void ScrollRecords(bool AForward, int ACount);
  // Gestures.
  void BeginGestureScroll(const TPoint& APos) override;
  void ScrollContentByGesture(TScrollBarKind AScrollKind, int ADelta) override;
  virtual void DoOverpan(TScrollBarKind AScrollKind, int ADelta);
  bool AllowPan(TScrollBarKind AScrollKind) override;
  // Grid mode: the data controller recounts its buffer once after a change.
  void PostGridModeBufferCountUpdate();
  void CancelGridModeBufferCountUpdate();
  void CheckGridModeBufferCountUpdatePost();
  bool IsGridModeBufferCountUpdatePending() const { return FGridModeBufferCountUpdateNeeded; }
  // Around an offset of the view.
  virtual void BeforeOffset();
  virtual void AfterOffset();
  // Counted for the checks that nothing costs more with more records.
  int VisibleRecordCountMeasureCount() const { return FVisibleRecordCountMeasureCount; }

 protected:
  virtual int DoGetScrollBarPos();
  virtual void DoSetScrollBarPos(int AValue);
  virtual bool NeedCheckInternalTopRecordIndex() const;
  // A stored top index that is no longer valid, made valid.
  virtual int CheckInternalTopRecordIndex(int AValue) { return CheckTopRecordIndex(AValue); }
  void SetAllowAppendRecord(bool AValue) { FAllowAppendRecord = AValue; }
  bool AllowAppendRecord() const { return FAllowAppendRecord; }

 private:
  void PullFocusingScrollingTimerHandler(rtl::TObject* Sender);
  void DragScrollTimerHandler(rtl::TObject* Sender);
  void ScrollTimerHandler(rtl::TObject* Sender);
  bool IsPullFocusingPosChanged();
  void SavePullFocusingPos();

  TcxGridEditingController* FEditingController = nullptr;  // owned
  rtl::OwnedPtr<TcxGridFindPanel> FFindPanel;
  bool FAllowCheckEdit = true;
  bool FBlockRecordKeyboardHandling = false;
  bool FCheckEditNeeded = false;
  TcxGridTableDataCellViewInfo* FClickedCellViewInfo = nullptr;
  TcxCustomGridTableItem* FClickedCellItem = nullptr;
  int FClickedCellRecordIndex = -1;
  bool FIsRecordUnselecting = false;
  int FUnselectingRecordIndex = -1;
  // The record the last left press landed on (its row and record index)
  // and, as the press left them, the focused record and the data
  // controller's generation: in grid mode a row keeps its indexes while
  // the window over the dataset moves, the generation does not.
  struct TPressedRecordPlace {
    int RowIndex = -1;
    int RecordIndex = -1;
    int FocusedRecordIndex = -1;
    unsigned DataGeneration = 0;
  };
  TPressedRecordPlace FPressedRecordPlace;
  bool FIsPullFocusing = false;
  TcxCustomGridTableItem* FPullFocusingItem = nullptr;
  TPoint FPullFocusingMousePos{};
  int FPullFocusingOriginRecordIndex = -1;
  rtl::Variant FPullFocusingRecordId;
  lookandfeel::TcxDirection FPullFocusingScrollingDirection = lookandfeel::TcxDirection::dirNone;
  rtl::OwnedPtr<core::TcxTimer> FPullFocusingScrollingTimer;
  lookandfeel::TcxDirection FScrollDirection = lookandfeel::TcxDirection::dirNone;
  rtl::OwnedPtr<core::TcxTimer> FScrollTimer;
  lookandfeel::TcxDirection FDragScrollDirection = lookandfeel::TcxDirection::dirNone;
  rtl::OwnedPtr<core::TcxTimer> FDragScrollTimer;
  TcxCustomGridRecord* FDragHighlightedRecord = nullptr;
  String FDragDropText;
  TcxCustomGridTableItem* FMovingItem = nullptr;
  TcxCustomGridItemsCustomizationPopup* FItemsCustomizationPopup = nullptr;  // owned
  TcxGridFilterPopup* FFilterPopup = nullptr;                                // owned
  TcxGridFilterMRUItemsPopup* FFilterMRUItemsPopup = nullptr;                // owned
  void GridModeBufferCountUpdateTimerHandler(rtl::TObject* Sender);
  bool IsTabOrEnterHandled(rtl::Word AKey);

  bool FAllowAppendRecord = true;
  bool FCheckingCoordinate = false;
  bool scrollingGridModeWindow_ = false;
  bool canFocusRowNow(int AIndex);
  bool FFocusOnRecordFocusing = true;
  TcxCustomGridTableItem* FFocusedItem = nullptr;
  bool FGridModeBufferCountUpdateNeeded = false;
  rtl::OwnedPtr<core::TcxTimer> FGridModeBufferCountUpdateTimer;
  mutable int FInternalTopRecordIndex = 0;
  bool FIsReadyForImmediateEditing = false;
  int FPixelScrollRecordOffset = 0;
  int FPixelScrollTopRecordIndexMaxValue = 0;
  int FPixelScrollTopRecordOffsetMaxValue = 0;
  int FPrevFocusedRecordIndex = -1;
  int FVisibleRecordCountMeasureCount = 0;
};

}  // namespace grid

namespace editors_ext {
class TcxAutoHeightInplaceEdit;
}  // namespace editors_ext

namespace grid {

// ---- in-place editing -------------------------------------------------------------------------------
// Shows, places, feeds and hides the one in-place editor of a record-based
// view over its focused cell. The editor stays in the base's list for reuse
// and is only detached when it hides.
class TcxGridEditingController : public editors::TcxCustomEditingController {
  RTL_CLASS(TcxGridEditingController, editors::TcxCustomEditingController)

 public:
  explicit TcxGridEditingController(TcxCustomGridTableController* AController);
  ~TcxGridEditingController() override;
  TcxCustomGridTableController* Controller() const { return FController; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableItem* EditingItem() const { return FEditingItem; }
  void SetEditingItem(TcxCustomGridTableItem* AValue);
  editors::TcxCustomEditProperties* EditingProperties();
  TcxCustomGridTableItem* EditShowingTimerItem() const { return FEditShowingTimerItem; }
  bool EditingItemSetting() const { return FEditingItemSetting; }
  bool IsEditAutoHeight() const { return FIsEditAutoHeight; }
  TcxInplaceEditAutoHeight GetAutoHeight();
  // The memo that stands in for the item's editor while a cell grows with
  // its text; it lives as long as the controller.
  editors_ext::TcxAutoHeightInplaceEdit* MultiLineEdit() const { return FMultiLineEdit; }
  int MultiLineEditMinHeight() const { return FMultiLineEditMinHeight; }

  void ShowEdit() override;
  void ShowEdit(TcxCustomGridTableItem* AItem);
  void ShowEdit(TcxCustomGridTableItem* AItem, rtl::Char AKey);
  void ShowEdit(TcxCustomGridTableItem* AItem, ui::TShiftState AShift, int X, int Y);
  void StartEditShowingTimer(TcxCustomGridTableItem* AItem);
  void HideEdit(bool Accept) override;
  // The always-show-editor check: an editor open on the focused cell.
  void CheckEdit();
  bool IsRecordModified();

  virtual bool CanUseAutoHeightEditor();
  virtual void AfterViewInfoCalculate();
  virtual void BeforeViewInfoCalculate();
  virtual editors_ext::TcxAutoHeightInplaceEdit* CreateMultilineEdit();
  virtual void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual void FocusedRecordChanged();
  virtual bool GetHideEditOnFocusedRecordChange();
  virtual void InitMultilineEdit();
  virtual void PostEditingData();
  virtual bool PrepareEdit(TcxCustomGridTableItem* AItem, bool AOnMouseEvent);

  bool CanInitEditing() override;
  bool CanUpdateEditValue() override;
  void ClearEditingItem() override { SetEditingItem(nullptr); }
  void DoHideEdit(bool Accept) override;
  void DoUpdateEdit() override;
  bool GetCancelEditingOnExit() override;
  ui::TWinControl* GetEditParent() override;
  TRect GetFocusRectBounds() override;
  TRect GetFocusedCellBounds() override;
  bool GetHideEditOnExit() override { return true; }
  bool GetIsEditing() override { return FEditingItem != nullptr; }
  void InitEdit() override;
  bool IsNeedInvokeEditChangedEventsBeforePost() override;
  void MultilineEditTextChanged() override;
  void StartEditAutoHeight(bool AHeightChanged) override;
  void StartEditingByTimer() override;
  void UpdateInplaceParamsPosition() override;
  data::TcxCustomDataController* GetDataController() override;
  rtl::Variant GetValue() override;
  void SetValue(const rtl::Variant& AValue) override;
  void EditAfterKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) override;
  void EditChanged(rtl::TObject* Sender) override;
  void EditDblClick(rtl::TObject* Sender) override;
  void EditFocusChanged(rtl::TObject* Sender) override;
  void EditKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) override;
  void EditKeyPress(rtl::TObject* Sender, rtl::Char& Key) override;
  void EditKeyUp(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) override;
  void EditValueChanged(rtl::TObject* Sender) override;

 protected:
  // The cell's rectangle for the editor: one pixel larger on every side when
  // the editor grows over the following cells, so that its border covers
  // the cell's.
  TRect CellEditBoundsToEditBounds(const TRect& R);
  void UpdateEditStyle(TcxGridTableDataCellViewInfo* ACell);
  void ValidateEditVisibility();
  // Puts the memo in place of the chosen editor when the edit qualifies.
  void CheckUsingMultilineEdit();
  void BeforeAssignMultilineEditProperties();
  void AfterAssignMultilineEditProperties();
  bool CanUpdateMultilineEditHeight();
  // The memo's bounds for its text, as the view info allows them.
  TRect GetAdjustedMultilineEditBounds(const TRect& R);
  void UpdateMultilineEditBounds(TRect R);

 private:
  TcxCustomGridTableController* FController;
  TcxCustomGridTableItem* FEditingItem = nullptr;
  bool FEditingItemSetting = false;
  TcxCustomGridTableItem* FEditShowingTimerItem = nullptr;
  bool FIsEditAutoHeight = false;
  // Owned; freed like the list's editors, taken off its parent first.
  editors_ext::TcxAutoHeightInplaceEdit* FMultiLineEdit = nullptr;
  int FMultiLineEditMinHeight = -1;
  bool FIsEditPlacedInCalculation = false;
  bool FUpdateEditStyleNeeded = false;
};

template <class T>
TcxGridEditingController* MakeGridEditingController(TcxCustomGridTableController* AController) {
  return rtl::Create<T>(AController);
}

// Items by position, with gaps: setting a position past the end grows the
// list with empty entries first.
class TcxGridOpenTableItemList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // None for a gap or a position past the end.
  TcxCustomGridTableItem* Items(int AIndex) const;
  void SetItems(int AIndex, TcxCustomGridTableItem* AItem);
  void Clear() { FItems.clear(); }

 private:
  std::vector<TcxCustomGridTableItem*> FItems;
};

// ---- the view ---------------------------------------------------------------------------------------
using TcxGridTableItemClass = TcxCustomGridTableItem* (*)(rtl::TComponent* AOwner);

class TcxCustomGridTableView : public TcxCustomGridView,
                               public lists::IcxFilterControl,
                               public data::IcxNavigator,
                               public data::IcxNavigatorRecordPosition {
  RTL_CLASS(TcxCustomGridTableView, TcxCustomGridView)

 public:
  explicit TcxCustomGridTableView(rtl::TComponent* AOwner);
  ~TcxCustomGridTableView() override;
  void BeforeDestruction() override;

  TcxCustomGridTableController* Controller() const {
    return static_cast<TcxCustomGridTableController*>(TcxCustomGridView::Controller());
  }
  TcxCustomGridTableViewData* ViewData() const {
    return static_cast<TcxCustomGridTableViewData*>(TcxCustomGridView::ViewData());
  }
  TcxCustomGridTableOptionsBehavior* OptionsBehavior() const {
    return static_cast<TcxCustomGridTableOptionsBehavior*>(TcxCustomGridView::OptionsBehavior());
  }
  TcxCustomGridTableOptionsData* OptionsData() const {
    return static_cast<TcxCustomGridTableOptionsData*>(TcxCustomGridView::OptionsData());
  }
  TcxCustomGridTableOptionsSelection* OptionsSelection() const {
    return static_cast<TcxCustomGridTableOptionsSelection*>(TcxCustomGridView::OptionsSelection());
  }
  TcxCustomGridTableOptionsView* OptionsView() const {
    return static_cast<TcxCustomGridTableOptionsView*>(TcxCustomGridView::OptionsView());
  }
  TcxCustomGridTableBackgroundBitmaps* BackgroundBitmaps() const {
    return static_cast<TcxCustomGridTableBackgroundBitmaps*>(TcxCustomGridView::BackgroundBitmaps());
  }
  TcxCustomGridTableViewStyles* Styles() const {
    return static_cast<TcxCustomGridTableViewStyles*>(TcxCustomGridView::Styles());
  }
  TcxCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize.get(); }
  TcxCustomGridTableDateTimeHandling* DateTimeHandling() const { return FDateTimeHandling.get(); }
  TcxGridFilterBox* FilterBox() const { return FFilterBox.get(); }
  TcxCustomGridTableFiltering* Filtering() const { return FFiltering.get(); }
  TcxGridFindPanelOptions* FindPanel() const { return FFindPanel.get(); }
  TcxGridViewNavigator* Navigator() const { return FNavigator.get(); }
  data::TcxCustomNavigatorButtons* NavigatorButtons() const;
  TcxCustomGridTableViewInfo* TableViewInfo() const;

  // The navigator's questions and its buttons' actions (button indexes
  // 0..15: first, prior page, prior, next, next page, last, insert, append,
  // delete, edit, post, cancel, refresh, the two bookmarks, filter).
  bool IsActive() override;
  bool IsBof() override;
  bool IsEof() override;
  bool CanInsert() override;
  bool CanAppend() override;
  bool CanDelete() override;
  bool CanEdit() override;
  bool IsEditing() override;
  bool IsBookmarkAvailable() override;
  void ClearBookmark() override;
  void DoAction(int AButtonIndex) override;
  bool IsActionSupported(int AButtonIndex) override;
  // The focused data row and the data row count.
  int GetRecordIndex() override;
  int GetRecordCount() override;

  // Layout questions of the records.
  virtual bool IsEqualHeightRecords() { return true; }
  virtual bool IsRecordHeightDependsOnFocus() { return false; }
  // Shifts the laid-out records by whole records or pixels when the view
  // info and the painter allow it; otherwise lays them out again.
  virtual bool CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta);
  void Offset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta, int DX = 0, int DY = 0);
  virtual void DoTopRecordIndexChanged();
  void SetOnTopRecordIndexChanged(const rtl::TNotifyEvent& AValue) { FOnTopRecordIndexChanged = AValue; }
  // A view info of this view's class for measuring: made without a window,
  // never shown, freed by the caller.
  std::unique_ptr<TcxCustomGridTableViewInfo> CreateTemporaryViewInfo();

  // Items.
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridTableItem* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  int VisibleItemCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  // Moves on whenever the visible items or their order change.
  int VisibleItemsGeneration() const { return visibleItemsGeneration_; }
  int FilterableItemCount() const { return static_cast<int>(FFilterableItems.size()); }
  TcxCustomGridTableItem* FilterableItems(int AIndex) const {
    return FFilterableItems.at(static_cast<size_t>(AIndex));
  }
  int SortedItemCount() const;
  TcxCustomGridTableItem* SortedItems(int AIndex) const;
  int GroupedItemCount() const;
  TcxCustomGridTableItem* GroupedItems(int AIndex) const;
  int IndexOfItem(TcxCustomGridTableItem* AItem) const;
  TcxCustomGridTableItem* CreateItem();
  TcxCustomGridTableItem* FindItemByID(int AID) const;
  TcxCustomGridTableItem* FindItemByName(const String& AName) const;
  // In storing-name mode the name is an ID in decimal; a name that is not
  // one finds nothing.
  virtual TcxCustomGridTableItem* FindItemByObjectName(const String& AName) const;
  void ClearItems();
  int NextID() const { return FNextID; }
  void ChangeItemIndex(TcxCustomGridTableItem* AItem, int ANewIndex);
  virtual void AddItem(TcxCustomGridTableItem* AItem);
  virtual void RemoveItem(TcxCustomGridTableItem* AItem);
  void RefreshVisibleItemsList();
  void RefreshFilterableItemsList();
  void SaveItemVisibles();
  void CheckItemVisibles();
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible);
  void ItemCaptionChanged(TcxCustomGridTableItem* AItem);
  void ApplyBestFit(TcxCustomGridTableItem* AItem = nullptr, bool ACheckSizingAbility = false,
                    bool AFireEvents = false);
  void RestoreDefaults() override;

  // Item assignment: group and sort positions met while it runs wait for its end.
  void BeginAssignItems();
  void EndAssignItems();
  bool IsAssigningItems() const { return FAssigningItems > 0; }
  void AddPendingSortedItem(TcxCustomGridTableItem* AItem, int AIndex);
  void AddPendingGroupedItem(TcxCustomGridTableItem* AItem, int AIndex);
  // A restored sort order of an item whose grouping still waits: applied
  // after the grouping, so it orders the group and adds no sort of its own.
  // False when the item has no grouping waiting.
  bool AddPendingGroupSortOrder(TcxCustomGridTableItem* AItem, data::TdxSortOrder AOrder);
  // A restored "Index" waits for the end of the restore.
  void AddRestoredItemIndex(TcxCustomGridTableItem* AItem, int AIndex);

  // Stored layouts: the items are the view's children.
  void GetChildren(rtl::TStringList* AChildren) override;
  // With the filter among the storage options: "FilterActive", "Filter" and
  // the recent filters (last first), before the base view's names. A
  // damaged filter text is refused as it is read; what was read takes
  // effect at the end of the restore (ApplyRestoredFilter).
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;

  // The filter builder sees the filterable items.
  String GetCaption(int AIndex) override { return FilterableItems(AIndex)->FilterCaption(); }
  int GetCount() override { return FilterableItemCount(); }
  data::TcxFilterCriteria* GetCriteria() override;
  rtl::TObject* GetItemLink(int AIndex) override { return FilterableItems(AIndex); }
  int GetItemLinkID(int AIndex) override { return FilterableItems(AIndex)->ID(); }
  String GetItemLinkName(int AIndex) override { return FilterableItems(AIndex)->Name(); }
  String GetFieldName(int AIndex) override;
  editors::TcxCustomEditProperties* GetProperties(int AIndex) override { return FilterableItems(AIndex)->GetProperties(); }
  using TcxCustomGridView::GetProperties;
  data::TcxValueTypeClass GetValueType(int AIndex) override;

  // Brackets around long operations.
  void BeginBestFitUpdate();
  void EndBestFitUpdate();
  void BeginSortingUpdate();
  void EndSortingUpdate();
  void BeginGroupingUpdate();
  void EndGroupingUpdate();
  void BeginFilteringUpdate();
  void EndFilteringUpdate();

  // Filtering by the user. A handler that sets ADone does the work itself.
  using TFilterDialogEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& ADone)>;
  using TFilterCustomizationEvent = rtl::Method<void(TcxCustomGridTableView* Sender, bool& ADone)>;
  TFilterDialogEvent OnFilterDialogShow;
  TFilterCustomizationEvent OnFilterCustomization;
  rtl::TNotifyEvent OnFilterControlDialogShow;
  TcxCustomGridTableItem::TInitDateRangesEvent OnInitFilteringDateRanges;
  TcxCustomGridTableItem::TInitDateRangesEvent OnInitGroupingDateRanges;
  virtual bool DoFilterDialogShow(TcxCustomGridTableItem* AItem);
  virtual bool DoFilterCustomization();
  // The data controller's filter changed.
  virtual void FilterChanged();

  // What the data controller asks.
  TcxGridItemDataBindingClass GetItemDataBindingClass();
  virtual bool GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayText);
  virtual void ItemValueTypeClassChanged(int AItemIndex);
  // An item without an editor of its own that makes the text, and without
  // a data-text handler, shows (and is searched by) its stored text.
  bool IsItemIncrementalSearchTextStored(int AItemIndex);
  // The grouped date items' ranges made again for a comparison pass
  // (today's date).
  void PrepareGroupingDateRanges();
  void RecordCountChanged();
  // The row count changed: a data change that no update bracket holds back.
  void PostDataChange();
  // A record being edited is posted when the view loses the focus.
  void Deactivate() override;
  // Items named after the view are renamed with it.
  void SetName(const String& AValue) override;
  bool DontMakeMasterRecordVisible() const { return FDontMakeMasterRecordVisible; }

  // By OptionsBehavior.RecordScrollMode; the default follows touch mode. Never in grid mode.
  bool IsRecordPixelScrolling() override;
  // A detail view shows when its master record's view info shows it.
  bool IsDetailVisible(TcxCustomGridView* AGridView) override;
  // eahRow counts only with OptionsView.CellAutoHeight.
  TcxInplaceEditAutoHeight GetEditAutoHeight();
  // Filtering a sorted or grouped view takes a while.
  bool IsLongFilterOperation();

  // Selection drawing.
  bool DrawSelection();
  bool DrawRecordFocused(TcxCustomGridRecord* ARecord);
  bool DrawRecordSelected(TcxCustomGridRecord* ARecord);
  bool DrawRecordActive(TcxCustomGridRecord* ARecord);
  virtual bool CalculateDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem);
  bool DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem);

  // Events.
  using TFocusedRecordChangedEvent =
      rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                       TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
  using TFocusedItemChangedEvent = rtl::Method<void(TcxCustomGridTableView* Sender,
                                                    TcxCustomGridTableItem* APrevFocusedItem,
                                                    TcxCustomGridTableItem* AFocusedItem)>;
  using TCanFocusRecordEvent =
      rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;
  using TCanSelectRecordEvent = TCanFocusRecordEvent;
  void SetOnCanSelectRecord(const TCanSelectRecordEvent& AValue);
  virtual bool CanSelectRecord(int ARecordIndex);
  // The index of the first visible child level, or -1.
  virtual int GetDefaultActiveDetailIndex();
  void SetOnFocusedRecordChanged(const TFocusedRecordChangedEvent& AValue);
  void SetOnFocusedItemChanged(const TFocusedItemChangedEvent& AValue);
  void SetOnSelectionChanged(const rtl::TNotifyEvent& AValue);
  void SetOnCanFocusRecord(const TCanFocusRecordEvent& AValue);
  const TFocusedRecordChangedEvent& OnFocusedRecordChanged() const { return FOnFocusedRecordChanged; }
  const rtl::TNotifyEvent& OnSelectionChanged() const { return FOnSelectionChanged; }
  virtual bool DoCanFocusRecord(TcxCustomGridRecord* ARecord);
  virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem, TcxCustomGridTableItem* AFocusedItem);
  virtual void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                    int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                                    bool ANewItemRecordFocusingChanged);
  void DoFocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                              int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                              bool ANewItemRecordFocusingChanged);
  virtual void DoSelectionChanged();
  void NotifySelectionChanged(data::TcxSelectionChangedInfo* AInfo);

  // Clicks on data cells, the user's drawing of them and their heights.
  using TCellClickEvent =
      rtl::Method<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                       ui::TMouseButton AButton, ui::TShiftState AShift, bool& AHandled)>;
  using TCustomDrawCellEvent = TcxCustomGridTableItem::TCustomDrawCellEvent;
  using TGetCellHeightEvent =
      rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                       TcxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight)>;
  const TCellClickEvent& OnCellClick() const { return FOnCellClick; }
  void SetOnCellClick(const TCellClickEvent& AValue);
  const TCellClickEvent& OnCellDblClick() const { return FOnCellDblClick; }
  void SetOnCellDblClick(const TCellClickEvent& AValue);
  const TCustomDrawCellEvent& OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(const TCustomDrawCellEvent& AValue);
  const TGetCellHeightEvent& OnGetCellHeight() const { return FOnGetCellHeight; }
  void SetOnGetCellHeight(const TGetCellHeightEvent& AValue);
  // Whether a handler took the click.
  virtual bool DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, ui::TMouseButton AButton,
                           ui::TShiftState AShift);
  virtual bool DoCellDblClick(TcxGridTableDataCellViewInfo* ACellViewInfo, ui::TMouseButton AButton,
                              ui::TShiftState AShift);
  // Whether a handler drew the cell.
  virtual bool DoCustomDrawCell(core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo);
  bool HasCustomDrawCell() const { return static_cast<bool>(FOnCustomDrawCell); }
  virtual void DoGetCellHeight(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                               TcxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight);
  // The user's drawing of a part's background (the strips above and below
  // the records).
  using TCustomDrawPartBackgroundEvent = rtl::Method<void(
      TcxCustomGridTableView* Sender, core::TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
  const TCustomDrawPartBackgroundEvent& OnCustomDrawPartBackground() const { return FOnCustomDrawPartBackground; }
  void SetOnCustomDrawPartBackground(const TCustomDrawPartBackgroundEvent& AValue);
  bool HasCustomDrawPartBackground() const { return static_cast<bool>(FOnCustomDrawPartBackground); }
  virtual bool DoCustomDrawPartBackground(core::TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo);

  // In-place editing events (no handler: nothing changes).
  using TEditingEvent =
      rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
  using TEditEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                      editors::TcxCustomEdit* AEdit)>;
  using TEditKeyEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                         editors::TcxCustomEdit* AEdit, rtl::Word& Key, ui::TShiftState Shift)>;
  using TEditKeyPressEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                              editors::TcxCustomEdit* AEdit, rtl::Char& Key)>;
  using TInitEditValueEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem,
                                               editors::TcxCustomEdit* AEdit, rtl::Variant& AValue)>;
  using TGetDragDropTextEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                 TcxCustomGridTableItem* AItem, String& AText)>;
  TEditingEvent OnEditing;
  TEditEvent OnInitEdit;
  TEditEvent OnUpdateEdit;
  TEditEvent OnEditChanged;
  TEditEvent OnEditValueChanged;
  TEditEvent OnEditDblClick;
  TEditKeyEvent OnEditKeyDown;
  TEditKeyEvent OnEditKeyUp;
  TEditKeyPressEvent OnEditKeyPress;
  TInitEditValueEvent OnInitEditValue;
  TGetDragDropTextEvent OnGetDragDropText;
  using TFindPanelVisibilityChangedEvent = rtl::Method<void(TcxCustomGridTableView* Sender, bool AVisible)>;
  TFindPanelVisibilityChangedEvent OnFindPanelVisibilityChanged;
  virtual void FindPanelVisibilityChanged(bool AVisible) {
    if (OnFindPanelVisibilityChanged) OnFindPanelVisibilityChanged(this, AVisible);
  }
  virtual bool DoEditing(TcxCustomGridTableItem* AItem);
  virtual void DoInitEdit(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit);
  virtual void DoUpdateEdit(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit);
  virtual void DoEditChanged(TcxCustomGridTableItem* AItem);
  virtual void DoEditValueChanged(TcxCustomGridTableItem* AItem);
  virtual void DoEditDblClick(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit);
  virtual void DoEditKeyDown(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit, rtl::Word& Key,
                             ui::TShiftState Shift);
  virtual void DoEditKeyUp(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit, rtl::Word& Key,
                           ui::TShiftState Shift);
  virtual void DoEditKeyPress(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit, rtl::Char& Key);
  virtual void DoInitEditValue(TcxCustomGridTableItem* AItem, editors::TcxCustomEdit* AEdit, rtl::Variant& AValue);
  virtual void DoGetDragDropText(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, String& AText);

  // Reactions to the data controller.
  void UpdateControl(data::TcxUpdateControlInfo* AInfo) override;
  // UpdateControl's answer to each kind of notification.
  void NotifyOfData(data::TcxUpdateControlInfo* AInfo);
  virtual void DataChanged();
  virtual void DataLayoutChanged();
  // Whether the rows alone can show other records of equal count in their
  // places, the rest of the view staying as laid out: nothing else on
  // screen may follow the records' data (heights, merged cells, summaries).
  virtual bool CanShowOtherRecordsInPlace();
  virtual void SelectionChanged(data::TcxSelectionChangedInfo* AInfo);
  virtual void RecordChanged(int ARecordIndex);
  virtual void GroupingChanging();
  // The focused record's searched cell is drawn again.
  virtual void SearchChanged();

  // Copies the selected rows, or all with ACopyAll, to the clipboard as text:
  // fields split by TAB, lines by CR LF, a caption line first when the
  // behaviour options ask for it. A failing step leaves the clipboard as it was.
  void CopyToClipboard(bool ACopyAll);
  // The text CopyToClipboard puts on the clipboard.
  String GetClipboardText(bool ACopyAll);

 protected:
  virtual TcxGridTableItemClass GetItemClass() = 0;
  // The visible items in display order; they come in item order. Their
  // visible indexes still hold the previous order while this runs.
  virtual void SortVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) {}
  // After the items were assigned from another view.
  virtual void DoItemsAssigned() {}
  // The items copied to the clipboard: the visible ones, in visible order.
  virtual void GetItemsListForClipboard(std::vector<TcxCustomGridTableItem*>& AItems, bool ACopyAll);
  TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) override;
  void BeforeRestoring() override;
  void AfterRestoring() override;
  virtual void ApplyRestoredFilter();
  void CreateOptions() override;
  void DestroyOptions() override;
  TcxGridBackgroundBitmapsClass GetBackgroundBitmapsClass() override;
  TcxGridOptionsBehaviorClass GetOptionsBehaviorClass() override;
  TcxGridOptionsDataClass GetOptionsDataClass() override;
  TcxGridOptionsSelectionClass GetOptionsSelectionClass() override;
  TcxGridOptionsViewClass GetOptionsViewClass() override;
  TcxGridViewStylesClass GetStylesClass() override;
  virtual TcxGridOptionsFactory<TcxCustomGridTableDateTimeHandling> GetDateTimeHandlingClass();
  virtual TcxGridOptionsFactory<TcxCustomGridTableOptionsCustomize> GetOptionsCustomizeClass();
  virtual TcxGridOptionsFactory<TcxGridFilterBox> GetFilterBoxClass();
  virtual TcxGridOptionsFactory<TcxCustomGridTableFiltering> GetFilteringClass();
  virtual TcxGridOptionsFactory<TcxGridFindPanelOptions> GetFindPanelClass();
  virtual TcxGridOptionsFactory<TcxGridViewNavigator> GetNavigatorClass();
  // The classes the data controller's summary makes its items of.
  virtual const rtl::ClassInfo& GetSummaryItemClass();
  virtual const rtl::ClassInfo& GetSummaryGroupItemLinkClass();
  TcxGridViewInfoCacheClass GetViewInfoCacheClass() override;
  void DoAssign(TcxCustomGridView* ASource) override;
  void DoUnlockNotification(TObject* AObject) override;
  void Init() override;
  TcxGridControllerClass GetControllerClass() override;
  TcxGridDataControllerClass GetDataControllerClass() override;
  void GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) override;
  using TcxCustomGridView::GetChildren;

 private:
  friend class TcxGridDataController;
  friend class TcxCustomGridTableViewAccess;
  void ItemIndexChanged();
  void ReleaseID(int AID);
  void ApplyPendingPositions();
  void OnDataControllerUpdate(data::TcxUpdateControlInfo* AInfo);

  rtl::OwnedPtr<TcxCustomGridTableDateTimeHandling> FDateTimeHandling;
  rtl::OwnedPtr<TcxGridFilterBox> FFilterBox;
  rtl::OwnedPtr<TcxCustomGridTableFiltering> FFiltering;
  rtl::OwnedPtr<TcxGridFindPanelOptions> FFindPanel;
  rtl::OwnedPtr<TcxGridViewNavigator> FNavigator;
  rtl::TNotifyEvent FOnTopRecordIndexChanged;
  rtl::OwnedPtr<TcxCustomGridTableOptionsCustomize> FOptionsCustomize;
  std::vector<TcxCustomGridTableItem*> FItems;
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  int visibleItemsGeneration_ = 0;
  std::vector<TcxCustomGridTableItem*> FFilterableItems;
  int FNextID = 0;
  int FAssigningItems = 0;
  bool FApplyingPendingPositions = false;
  bool FDontMakeMasterRecordVisible = false;
  // A record refused while the grid goes is reported once: the grid then
  // deactivates the view again as its focus leaves it.
  bool FRefusalReportedAsGridGoes = false;
  TcxGridOpenTableItemList FPendingSorted;
  TcxGridOpenTableItemList FPendingGrouped;
  std::vector<std::pair<TcxCustomGridTableItem*, data::TdxSortOrder>> FPendingGroupSortOrders;
  // Restored "Index" values in the order read; the out-of-range ones are
  // dropped when they are applied.
  std::vector<std::pair<int, TcxCustomGridTableItem*>> FRestoredIndexes;
  struct TcxGridRestoredFilter;
  struct TcxGridRestoredFilterDeleter {
    void operator()(TcxGridRestoredFilter* AFilter) const;
  };
  // The filter values read by a restore, until it ends.
  std::unique_ptr<TcxGridRestoredFilter, TcxGridRestoredFilterDeleter> FRestoredFilter;
  void ResetRestoredFilter(bool ANew);
  TFocusedRecordChangedEvent FOnFocusedRecordChanged;
  TFocusedItemChangedEvent FOnFocusedItemChanged;
  rtl::TNotifyEvent FOnSelectionChanged;
  TCanFocusRecordEvent FOnCanFocusRecord;
  TCanSelectRecordEvent FOnCanSelectRecord;
  TCellClickEvent FOnCellClick;
  TCellClickEvent FOnCellDblClick;
  TCustomDrawCellEvent FOnCustomDrawCell;
  TGetCellHeightEvent FOnGetCellHeight;
  TCustomDrawPartBackgroundEvent FOnCustomDrawPartBackground;
};

// ---- module routines ------------------------------------------------------------------------------
// The last capitalised word of the view's item class name ("Column" for a
// column class); a name without a capital letter stays whole.
String GetViewItemName(TcxCustomGridTableView* AView);
// A new item of the view named uniquely in the view's owner after
// GetViewItemName.
TcxCustomGridTableItem* CreateViewItem(TcxCustomGridTableView* AView);
// The item and record tests of focus movement, and an item by index.
bool cxCustomGridTableControllerCanFocusItem(TcxCustomGridTableView* AOwner, int AItemIndex,
                                             TcxCustomGridRecord* AData);
bool cxCustomGridTableControllerCanFocusRecord(TcxCustomGridTableView* AView, int AIndex);
TcxCustomGridTableItem* cxCustomGridTableViewGetItem(TcxCustomGridTableView* AView, int AIndex);
// A new memory stream holding the filter's criteria as the filter writes them.
std::unique_ptr<rtl::TMemoryStream> GetFilterStream(data::TcxFilterCriteria* AFilter);

// ---- access for the grid's other modules -----------------------------------------------------------
// Each operation calls one operation of its target.
class TcxCustomGridTableControllerAccess {
 public:
  static void FocusNextPage(TcxCustomGridTableController* AController, bool ASyncSelection) {
    AController->FocusNextPage(ASyncSelection);
  }
  static void FocusPrevPage(TcxCustomGridTableController* AController, bool ASyncSelection) {
    AController->FocusPrevPage(ASyncSelection);
  }
};

class TcxCustomGridTableItemAccess {
 public:
  static void CheckWidthValue(TcxCustomGridTableItem* AItem, int& AValue) { AItem->CheckWidthValue(AValue); }
  static void DoGetDataText(TcxCustomGridTableItem* AItem, int ARecordIndex, String& AText) {
    AItem->DoGetDataText(ARecordIndex, AText);
  }
  static void DoGetDisplayText(TcxCustomGridTableItem* AItem, TcxCustomGridRecord* ARecord, String& AText) {
    AItem->DoGetDisplayText(ARecord, AText);
  }
  static String GetFilterCaption(TcxCustomGridTableItem* AItem) { return AItem->FilterCaption(); }
};

class TcxCustomGridTableViewAccess {
 public:
  static bool CanSelectRecord(TcxCustomGridTableView* AView, int ARecordIndex) {
    return AView->CanSelectRecord(ARecordIndex);
  }
  static TcxCustomGridTableItem* FindItemByObjectName(TcxCustomGridTableView* AView, const String& AName) {
    return AView->FindItemByObjectName(AName);
  }
  static int GetDefaultActiveDetailIndex(TcxCustomGridTableView* AView) { return AView->GetDefaultActiveDetailIndex(); }
  static TcxGridTableItemClass GetItemClass(TcxCustomGridTableView* AView) { return AView->GetItemClass(); }
  static bool GetItemSortByDisplayText(TcxCustomGridTableView* AView, int AItemIndex, bool ASortByDisplayText) {
    return AView->GetItemSortByDisplayText(AItemIndex, ASortByDisplayText);
  }
  static const rtl::ClassInfo& GetSummaryGroupItemLinkClass(TcxCustomGridTableView* AView) {
    return AView->GetSummaryGroupItemLinkClass();
  }
  static const rtl::ClassInfo& GetSummaryItemClass(TcxCustomGridTableView* AView) {
    return AView->GetSummaryItemClass();
  }
  static bool IsEqualHeightRecords(TcxCustomGridTableView* AView) { return AView->IsEqualHeightRecords(); }
  static void ItemValueTypeClassChanged(TcxCustomGridTableView* AView, int AItemIndex) {
    AView->ItemValueTypeClassChanged(AItemIndex);
  }
};

}  // namespace grid
