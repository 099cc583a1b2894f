/*
 * Declares the settings a record-based view keeps, in one object per area, and the classes that
 * work out how its cells look. An option is usually a private field with its default, an inline
 * getter and a setter defined in the sources; a few have no field and live in the data controller
 * or in a neighbouring option object. The filtering object reaches the filter dialogs through a
 * table of function pointers, and the filter builder calls back into it before, during and after
 * each apply. The style classes turn a record and an item into view parameters, with an event on
 * the view and on the item.
 */
#pragma once
// The option objects and styles of the record-based view, its date-time
// handling and the styles of its items.
#include "lib/grid/cxGridCustomView.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/owned.h"

namespace data {
// Only pointers to it appear in this header, so a forward declaration is enough.
class TcxFilterCriteria;
}  // namespace data

namespace grid {

class TcxCustomGridTableView;
class TcxCustomGridTableItem;
class TcxCustomGridRecord;
class TcxGridFilterMRUItems;

// Declares a property with its getter and a setter defined in the sources.
#define CX_GRID_OPTION(Type, Name) \
  Type Name() const { return F##Name; } \
  void Set##Name(Type AValue);

using lookandfeel::TcxLockedStateImageShowingMode;

// One picture mode for each of four operations of the view. They start at lsimPending, while a
// plain BeginUpdate of the grid defaults to lsimNever. These are public fields without setters:
// writing one runs no code, so a new mode counts from the next time it is read.
class TcxCustomGridTableShowLockedStateImageOptions : public TcxCustomGridShowLockedStateImageOptions {
  RTL_CLASS(TcxCustomGridTableShowLockedStateImageOptions, TcxCustomGridShowLockedStateImageOptions)

 public:
  using TcxCustomGridShowLockedStateImageOptions::TcxCustomGridShowLockedStateImageOptions;
  // Source is typed only as TPersistent, so an override must find out its real class before it
  // reads these fields. The same holds for the other Assign overrides in this header.
  void Assign(rtl::TPersistent* Source) override;
  TcxLockedStateImageShowingMode BestFit = TcxLockedStateImageShowingMode::lsimPending;
  TcxLockedStateImageShowingMode Filtering = TcxLockedStateImageShowingMode::lsimPending;
  TcxLockedStateImageShowingMode Grouping = TcxLockedStateImageShowingMode::lsimPending;
  TcxLockedStateImageShowingMode Sorting = TcxLockedStateImageShowingMode::lsimPending;
};

enum class TcxGridDragFocusing { dfNone, dfDragOver, dfDragDrop };
enum class TcxInplaceEditAutoHeight { eahNone, eahEditor, eahRow };
enum class TcxRecordScrollMode { rsmDefault, rsmByRecord, rsmByPixel };

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptionsBehavior {
  RTL_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptionsBehavior)

 public:
  using TcxCustomGridOptionsBehavior::TcxCustomGridOptionsBehavior;
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridTableShowLockedStateImageOptions* TableShowLockedStateImageOptions() const {
    // The cast is unchecked. It holds only while GetShowLockedStateImageOptionsClass, overridden
    // below, names this class or one derived from it, so a further override must keep to that.
    return static_cast<TcxCustomGridTableShowLockedStateImageOptions*>(ShowLockedStateImageOptions());
  }
  // The macro declares no field. A new option needs this line, a matching field below with its
  // default and a setter body in the sources: CellHints gives CellHints() over FCellHints, and
  // SetCellHints(bool).
  CX_GRID_OPTION(bool, AlwaysShowEditor)
  CX_GRID_OPTION(int, BestFitMaxRecordCount)
  CX_GRID_OPTION(bool, CellHints)
  CX_GRID_OPTION(bool, CopyCaptionsToClipboard)
  CX_GRID_OPTION(bool, CopyRecordsToClipboard)
  CX_GRID_OPTION(bool, DragDropText)
  CX_GRID_OPTION(TcxGridDragFocusing, DragFocusing)
  CX_GRID_OPTION(bool, DragHighlighting)
  CX_GRID_OPTION(bool, DragOpening)
  CX_GRID_OPTION(bool, DragScrolling)
  CX_GRID_OPTION(TcxInplaceEditAutoHeight, EditAutoHeight)
  CX_GRID_OPTION(bool, FocusCellOnCycle)
  CX_GRID_OPTION(bool, FocusCellOnTab)
  CX_GRID_OPTION(bool, FocusFirstCellOnNewRecord)
  CX_GRID_OPTION(bool, GoToNextCellOnEnter)
  CX_GRID_OPTION(bool, ImmediateEditor)
  CX_GRID_OPTION(bool, IncSearch)
  CX_GRID_OPTION(TcxCustomGridTableItem*, IncSearchItem)
  CX_GRID_OPTION(bool, NavigatorHints)
  CX_GRID_OPTION(bool, PullFocusing)
  CX_GRID_OPTION(TcxRecordScrollMode, RecordScrollMode)
  CX_GRID_OPTION(bool, RepaintVisibleRecordsOnScroll)

 protected:
  TcxGridShowLockedStateImageOptionsClass GetShowLockedStateImageOptionsClass() override;

 private:
  bool FAlwaysShowEditor = false;
  int FBestFitMaxRecordCount = 0;
  bool FCellHints = false;
  bool FCopyCaptionsToClipboard = true;
  bool FCopyRecordsToClipboard = true;
  bool FDragDropText = false;
  TcxGridDragFocusing FDragFocusing = TcxGridDragFocusing::dfNone;
  bool FDragHighlighting = true;
  // The view's own switch, held apart from the grid's DragOpening, which also starts as true;
  // changing one does not write the other's field.
  bool FDragOpening = true;
  bool FDragScrolling = true;
  TcxInplaceEditAutoHeight FEditAutoHeight = TcxInplaceEditAutoHeight::eahNone;
  bool FFocusCellOnCycle = false;
  bool FFocusCellOnTab = false;
  bool FFocusFirstCellOnNewRecord = false;
  bool FGoToNextCellOnEnter = false;
  bool FImmediateEditor = true;
  bool FIncSearch = false;
  // A bare pointer that does not keep the item alive, so it must not be left set once the item is
  // freed. Null means that no item is named.
  TcxCustomGridTableItem* FIncSearchItem = nullptr;
  bool FNavigatorHints = false;
  bool FPullFocusing = false;
  TcxRecordScrollMode FRecordScrollMode = TcxRecordScrollMode::rsmDefault;
  bool FRepaintVisibleRecordsOnScroll = false;
};

// Three states, while SupportsItemsQuickCustomizationReordering answers only yes or no. Code that
// needs a decision should ask that method, because the raw setting may be qcrDefault, which is
// neither.
enum class TcxGridQuickCustomizationReordering { qcrDefault, qcrEnabled, qcrDisabled };

class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(bool, ItemFiltering)
  CX_GRID_OPTION(bool, ItemGrouping)
  CX_GRID_OPTION(bool, ItemHiding)
  CX_GRID_OPTION(bool, ItemMoving)
  CX_GRID_OPTION(bool, ItemSorting)
  CX_GRID_OPTION(bool, ItemsQuickCustomization)
  CX_GRID_OPTION(int, ItemsQuickCustomizationMaxDropDownCount)
  CX_GRID_OPTION(TcxGridQuickCustomizationReordering, ItemsQuickCustomizationReordering)
  bool SupportsItemsQuickCustomizationReordering() const;

 private:
  bool FItemFiltering = true;
  bool FItemGrouping = true;
  bool FItemHiding = false;
  bool FItemMoving = true;
  bool FItemSorting = true;
  bool FItemsQuickCustomization = false;
  int FItemsQuickCustomizationMaxDropDownCount = 0;
  TcxGridQuickCustomizationReordering FItemsQuickCustomizationReordering =
      TcxGridQuickCustomizationReordering::qcrDefault;
};

class TcxCustomGridTableOptionsData : public TcxCustomGridOptionsData {
  RTL_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptionsData)

 public:
  using TcxCustomGridOptionsData::TcxCustomGridOptionsData;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(bool, Appending)
  CX_GRID_OPTION(bool, CancelOnExit)
  CX_GRID_OPTION(bool, Deleting)
  CX_GRID_OPTION(bool, DeletingConfirmation)
  CX_GRID_OPTION(bool, Editing)
  CX_GRID_OPTION(bool, Inserting)

 private:
  // The only one of these six that starts off, so a view must be told to append but can insert,
  // edit and delete by its defaults.
  bool FAppending = false;
  bool FCancelOnExit = true;
  bool FDeleting = true;
  bool FDeletingConfirmation = true;
  bool FEditing = true;
  bool FInserting = true;
};

class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
  RTL_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)

 public:
  using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
  void Assign(rtl::TPersistent* Source) override;
  bool CellSelect() const { return FCellSelect; }
  // Written out because the macro makes only non-virtual setters. CellSelect, InvertSelect and
  // MultiSelect have virtual ones, so a derived selection class can add to what a change of them
  // does; an override that does not call the inherited setter has to store the value some other
  // way, as the fields are private.
  virtual void SetCellSelect(bool AValue);
  CX_GRID_OPTION(bool, HideFocusRectOnExit)
  bool HideFocusRect() const { return HideFocusRectOnExit(); }
  // A second name for HideFocusRectOnExit, with no field of its own: a change through either name
  // is seen through both.
  void SetHideFocusRect(bool AValue) { SetHideFocusRectOnExit(AValue); }
  CX_GRID_OPTION(bool, HideSelection)
  bool InvertSelect() const { return FInvertSelect; }
  virtual void SetInvertSelect(bool AValue);
  // Kept by the data controller.
  bool MultiSelect() const;
  // There is no field for it below, unlike MultiSelect of the filter drop-down, which is a
  // separate setting with its own field. Adding one here would give two answers that can drift
  // apart.
  virtual void SetMultiSelect(bool AValue);
  CX_GRID_OPTION(bool, UnselectFocusedRecordOnExit)

 private:
  bool FCellSelect = true;
  bool FHideFocusRectOnExit = true;
  bool FHideSelection = false;
  bool FInvertSelect = true;
  bool FUnselectFocusedRecordOnExit = true;
};

enum class TcxGridItemFilterButtonShowMode { fbmButton, fbmSmartTag };
enum class TcxGridShowEditButtons { gsebNever, gsebForFocusedRecord, gsebAlways };
enum class TcxGridShowItemFilterButtons { sfbAlways, sfbWhenSelected };

class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
  RTL_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)

 public:
  using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(bool, CellAutoHeight)
  CX_GRID_OPTION(bool, CellEndEllipsis)
  CX_GRID_OPTION(int, CellTextMaxLineCount)
  CX_GRID_OPTION(TColor, EditAutoHeightBorderColor)
  CX_GRID_OPTION(bool, FocusRect)
  CX_GRID_OPTION(bool, ItemCaptionAutoHeight)
  CX_GRID_OPTION(bool, ItemCaptionEndEllipsis)
  CX_GRID_OPTION(TcxGridItemFilterButtonShowMode, ItemFilterButtonShowMode)
  CX_GRID_OPTION(int, NavigatorOffset)
  CX_GRID_OPTION(TcxGridShowEditButtons, ShowEditButtons)
  CX_GRID_OPTION(TcxGridShowItemFilterButtons, ShowItemFilterButtons)
  // The stored text when it differs from the built-in one, else the
  // current (perhaps translated) resource text.
  String NoDataToDisplayInfoText() const;
  void SetNoDataToDisplayInfoText(const String& AValue);
  bool IsNoDataToDisplayInfoTextStored() const { return FIsNoDataToDisplayInfoTextAssigned; }
  TColor GetGridLineColor() const;

 private:
  bool FCellAutoHeight = false;
  bool FCellEndEllipsis = false;
  int FCellTextMaxLineCount = 0;
  // clDefault is a marker and not a colour to draw with, so code that paints the border has to
  // replace it with a real one first.
  TColor FEditAutoHeightBorderColor = ui::clDefault;
  bool FFocusRect = true;
  bool FItemCaptionAutoHeight = false;
  bool FItemCaptionEndEllipsis = false;
  TcxGridItemFilterButtonShowMode FItemFilterButtonShowMode = TcxGridItemFilterButtonShowMode::fbmSmartTag;
  int FNavigatorOffset = 50;
  TcxGridShowEditButtons FShowEditButtons = TcxGridShowEditButtons::gsebNever;
  TcxGridShowItemFilterButtons FShowItemFilterButtons = TcxGridShowItemFilterButtons::sfbWhenSelected;
  // Empty: the built-in text.
  String FNoDataToDisplayInfoText;
  // IsNoDataToDisplayInfoTextStored answers from this flag and not from the text, so whatever
  // changes the text must keep the flag in step with it.
  bool FIsNoDataToDisplayInfoTextAssigned = false;
};

// The view's parts with pictures: background, content and filter box.
class TcxCustomGridTableBackgroundBitmaps : public TcxCustomGridBackgroundBitmaps {
  RTL_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)

 public:
  // Picture indexes of this class end at bbFilterBox, 2, so a derived class that adds parts has to
  // go on from 3.
  static constexpr int bbContent = 1;
  static constexpr int bbFilterBox = 2;
  using TcxCustomGridBackgroundBitmaps::TcxCustomGridBackgroundBitmaps;
  void Assign(rtl::TPersistent* Source) override;
  // Pictures and styles are numbered apart, hence the mapping: the filter box is 2 as a picture,
  // but vsFilterBox, counted on from vsContent = 1, is 4. A part added to one numbering needs its
  // case here.
  int GetBitmapStyleIndex(int Index) override;
};

// ---- date-time handling ---------------------------------------------------------------------------------
enum class TcxGridDateTimeFilter {
  // Eight values, which is the size given to the set below; a ninth needs that number raised as
  // well.
  dtfRelativeDays, dtfRelativeDayPeriods, dtfRelativeWeeks, dtfRelativeMonths, dtfRelativeYears, dtfPastFuture,
  dtfMonths, dtfYears
};
using TcxGridDateTimeFilters = rtl::Set<TcxGridDateTimeFilter, 8>;
enum class TcxGridDateTimeGrouping {
  dtgDefault, dtgByDateAndTime, dtgRelativeToToday, dtgByHour, dtgByDate, dtgByMonth, dtgByYear
};

// Holds both the stored date settings and the calls that give the formats to use. DateFormat()
// returns the field as it was set, while GetDateFormat() and its three companions are worked out
// in the sources, so the two kinds are not interchangeable.
class TcxCustomGridTableDateTimeHandling : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridTableDateTimeHandling, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(String, DateFormat)
  CX_GRID_OPTION(TcxGridDateTimeFilters, Filters)
  // dtgDefault is stored as dtgByDateAndTime: the view's grouping is never "default".
  CX_GRID_OPTION(TcxGridDateTimeGrouping, Grouping)
  CX_GRID_OPTION(String, HourFormat)
  CX_GRID_OPTION(bool, IgnoreTimeForFiltering)
  CX_GRID_OPTION(String, MonthFormat)
  CX_GRID_OPTION(bool, UseLongDateFormat)
  CX_GRID_OPTION(bool, UseShortTimeFormat)
  CX_GRID_OPTION(String, YearFormat)
  String GetDateFormat() const;
  String GetHourFormat() const;
  String GetMonthFormat() const;
  String GetYearFormat() const;

 protected:
  // Virtual so that a derived class can react when the grouping changes.
  virtual void GroupingChanged();

 private:
  String FDateFormat;
  TcxGridDateTimeFilters FFilters;
  // Starts at the value that dtgDefault is turned into, so the rule that the view's grouping is
  // never dtgDefault holds even before the setter has run.
  TcxGridDateTimeGrouping FGrouping = TcxGridDateTimeGrouping::dtgByDateAndTime;
  String FHourFormat;
  bool FIgnoreTimeForFiltering = false;
  String FMonthFormat;
  bool FUseLongDateFormat = true;
  bool FUseShortTimeFormat = true;
  String FYearFormat;
};

// ---- filtering ---------------------------------------------------------------------------------------------
enum class TcxGridFilterButtonAlignment { fbaLeft, fbaRight };
enum class TcxGridFilterPosition { fpTop, fpBottom };
enum class TcxGridFilterVisible { fvNever, fvNonEmpty, fvAlways };
enum class TcxGridItemFilterPopupApplyChangesMode { fpacImmediately, fpacOnButtonClick };

// The bar that shows the active filter.
class TcxGridFilterBox : public TcxCustomGridOptions {
  RTL_CLASS(TcxGridFilterBox, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(TcxGridFilterButtonAlignment, CustomizeButtonAlignment)
  CX_GRID_OPTION(bool, CustomizeDialog)
  CX_GRID_OPTION(int, MRUItemsListDropDownCount)
  CX_GRID_OPTION(TcxGridFilterPosition, Position)
  CX_GRID_OPTION(TcxGridFilterVisible, Visible)

 private:
  TcxGridFilterButtonAlignment FCustomizeButtonAlignment = TcxGridFilterButtonAlignment::fbaRight;
  bool FCustomizeDialog = true;
  int FMRUItemsListDropDownCount = 0;
  TcxGridFilterPosition FPosition = TcxGridFilterPosition::fpBottom;
  TcxGridFilterVisible FVisible = TcxGridFilterVisible::fvNonEmpty;
};

// How an item's filter drop-down looks and behaves.
class TcxGridItemFilterPopupOptions : public TcxCustomGridOptions {
  RTL_CLASS(TcxGridItemFilterPopupOptions, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(TcxGridItemFilterPopupApplyChangesMode, ApplyMultiSelectChanges)
  CX_GRID_OPTION(int, DropDownWidth)
  CX_GRID_OPTION(int, MaxDropDownItemCount)
  CX_GRID_OPTION(bool, MultiSelect)

 private:
  TcxGridItemFilterPopupApplyChangesMode FApplyMultiSelectChanges =
      TcxGridItemFilterPopupApplyChangesMode::fpacImmediately;
  int FDropDownWidth = 0;
  int FMaxDropDownItemCount = 15;
  bool FMultiSelect = true;
};

// The filter dialogs, from the list controls' dialogs: whether a filter
// needs the filter builder, the two-condition dialog for an item (true on
// OK) and the filter builder for a view, which calls the filtering
// object's three apply callbacks around each apply (true on OK). Without
// a link the dialogs are not offered.
struct TcxGridFilterDialogLink {
  // All three pointers start null, and a link made without arguments is the unlinked state, so a
  // pointer must be tested before a call goes through it.
  bool (*IsFilterControlDialogNeeded)(data::TcxFilterCriteria* ACriteria) = nullptr;
  bool (*ShowFilterDialog)(TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem) = nullptr;
  // The word "class" in the parameter list declares TcxCustomGridTableFiltering in this namespace,
  // because its definition comes only further down; without it the name would be unknown here.
  bool (*ExecuteFilterControlDialog)(TcxCustomGridTableView* AView, class TcxCustomGridTableFiltering* AFiltering) =
      nullptr;
};
// Takes a whole link and not single dialogs. To replace just one, copy cxGridFilterDialogLink(),
// change that pointer and pass the copy, or the other two will be null.
void cxGridSetFilterDialogLink(const TcxGridFilterDialogLink& ALink);
const TcxGridFilterDialogLink& cxGridFilterDialogLink();
// The list controls' dialogs: the filter dialog for one item, the filter
// builder (with the view's look-and-feel, the grid's font and the view's
// OnFilterControlDialogShow) for the view. The grid units set it at start.
TcxGridFilterDialogLink cxGridListsFilterDialogLink();

// The view's filtering by the user: the defaults of every item's drop-down
// and the recent whole filters offered.
class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)

 public:
  explicit TcxCustomGridTableFiltering(TcxCustomGridView* AGridView);
  // Defined in the sources because TcxGridFilterMRUItems is only forward-declared here, and
  // freeing the owned list needs its full type.
  ~TcxCustomGridTableFiltering() override;
  // Runs when the object is complete, so GetItemPopupClass and CreateMRUItems called from here
  // reach a derived class's overrides. Called from this class's constructor they would run the
  // versions of this class instead.
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(bool, ItemAddValueItems)
  CX_GRID_OPTION(bool, ItemFilteredItemsList)
  CX_GRID_OPTION(bool, ItemMRUItemsList)
  CX_GRID_OPTION(int, ItemMRUItemsListCount)
  CX_GRID_OPTION(bool, MRUItemsList)
  CX_GRID_OPTION(int, MRUItemsListCount)
  TcxGridItemFilterPopupOptions* ItemPopup() const { return FItemPopup.get(); }
  // Copies AValue's settings into the owned object and does not adopt the pointer: the caller
  // keeps AValue, and ItemPopup() goes on returning the same object.
  void SetItemPopup(TcxGridItemFilterPopupOptions* AValue) { FItemPopup->Assign(AValue); }
  // Constant and not virtual, so it tells nothing about the filter box's Visible setting; read
  // that one to learn whether the box may show.
  bool IsFilterBoxEnabled() const { return true; }
  // Kept for forms that stored them here: they go to the filter box and the drop-down.
  void SetCustomizeDialog(bool AValue);
  void SetMRUItemsListDropDownCount(int AValue);
  void SetPosition(TcxGridFilterPosition AValue);
  void SetVisible(TcxGridFilterVisible AValue);
  // No field here keeps the width. The call goes straight through FItemPopup, so the drop-down
  // options must already exist.
  void SetItemPopupDropDownWidth(int AValue) { FItemPopup->SetDropDownWidth(AValue); }
  void SetItemPopupMaxDropDownItemCount(int AValue) { FItemPopup->SetMaxDropDownItemCount(AValue); }

  // The recent whole filters; MRUItemsListCount of them are offered, one
  // more is kept for the filter now applied.
  TcxGridFilterMRUItems* MRUItems() const { return FMRUItems.get(); }
  // The view's filter changed.
  void FilterChanged();
  // With MRUItemsList, when some recent filter is offered.
  bool IsMRUItemsListAvailable() const;
  // Gets both counts so that an override can tell the list appearing or vanishing, such as 0 to 1
  // or 1 to 0, from a mere change of length, such as 3 to 4.
  virtual void MRUItemsVisibleCountChanged(int AOldCount, int ANewCount);
  // AFilter, or the view's filter when none is given; empty filters are not kept.
  void AddFilterToMRUItems(data::TcxFilterCriteria* AFilter = nullptr);
  // The filter builder for the view (no item, or a filter the two-condition
  // dialog cannot show), else the two-condition dialog for the item.
  virtual void RunCustomizeDialog(TcxCustomGridTableItem* AItem = nullptr);
  // Around each apply of the filter builder.
  // With ANeedSynchronize (the builder applies while it is edited) a
  // filtering bracket stays open until the apply ends.
  void BeforeFilterControlDialogApply(bool ANeedSynchronize);
  // Belongs between the other two callbacks, once for each apply. The order matters because the
  // first may open the filtering bracket under which this one runs.
  void FilterControlDialogApply();
  // Has to follow each BeforeFilterControlDialogApply, also when the apply fails, since a bracket
  // opened with ANeedSynchronize would otherwise stay open.
  void AfterFilterControlDialogApply();
  bool SynchronizeWithControlDialog() const { return FSynchronizeWithControlDialog; }

 protected:
  // Returns a factory and not an object, so a derived class can have its own kind of drop-down
  // options made. They must derive from TcxGridItemFilterPopupOptions, the type FItemPopup holds.
  virtual TcxGridOptionsFactory<TcxGridItemFilterPopupOptions> GetItemPopupClass();
  // The result is meant for FMRUItems, which owns what it holds, so an override must return a new
  // object and not one that something else frees.
  virtual TcxGridFilterMRUItems* CreateMRUItems();
  // Six properties older forms stored here, read into the filter box and
  // the drop-down options, never written.
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  bool FItemAddValueItems = true;
  bool FItemFilteredItemsList = false;
  bool FItemMRUItemsList = true;
  int FItemMRUItemsListCount = 5;
  bool FMRUItemsList = true;
  // With the default 10, up to 11 filters are kept: when the one now applied is left out, ten
  // others can still be offered.
  int FMRUItemsListCount = 10;
  rtl::OwnedPtr<TcxGridItemFilterPopupOptions> FItemPopup;
  rtl::OwnedPtr<TcxGridFilterMRUItems> FMRUItems;
  // The last two apply callbacks take no arguments, so this flag is where they, and code outside,
  // can learn whether the current apply synchronizes.
  bool FSynchronizeWithControlDialog = false;
};

// ---- find panel ---------------------------------------------------------------------------------------------
enum class TcxFindPanelDisplayMode { fpdmNever, fpdmManual, fpdmAlways };
enum class TcxFindPanelPosition { fppTop, fppBottom };

// Settings of the find panel together with its recent search texts. The texts are owned here,
// while the extended-syntax switch has no field and is read through the data controller, so
// copying the fields alone does not carry everything over.
class TcxGridFindPanelOptions : public TcxCustomGridOptions {
  RTL_CLASS(TcxGridFindPanelOptions, TcxCustomGridOptions)

 public:
  explicit TcxGridFindPanelOptions(TcxCustomGridView* AGridView);
  ~TcxGridFindPanelOptions() override;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRID_OPTION(int, ApplyInputDelay)
  CX_GRID_OPTION(bool, ClearFindFilterTextOnClose)
  CX_GRID_OPTION(TcxFindPanelDisplayMode, DisplayMode)
  CX_GRID_OPTION(bool, FocusViewOnApplyFilter)
  CX_GRID_OPTION(bool, HighlightSearchResults)
  CX_GRID_OPTION(int, MRUItemsListCount)
  CX_GRID_OPTION(int, MRUItemsListDropDownCount)
  CX_GRID_OPTION(TcxFindPanelPosition, Position)
  CX_GRID_OPTION(bool, ShowClearButton)
  CX_GRID_OPTION(bool, ShowCloseButton)
  CX_GRID_OPTION(bool, ShowFindButton)
  CX_GRID_OPTION(bool, UseDelayedFind)
  // The default text unless one was assigned; only an assigned one is stored.
  String InfoText() const;
  void SetInfoText(const String& AValue);
  bool IsInfoTextStored() const { return FInfoTextAssigned; }
  // Kept by the data controller.
  bool UseExtendedSyntax() const;
  void SetUseExtendedSyntax(bool AValue);
  // The recent search texts.
  rtl::TStringList* MRUItems() const { return FMRUItems.get(); }
  // AValue may be any TStrings, while the owned list is a TStringList, so its texts can be copied
  // but the object itself is not taken over and stays the caller's.
  void SetMRUItems(rtl::TStrings* AValue);
  bool IsCloseButtonVisible() const {
    // A panel in fpdmAlways mode has no close button whatever the setting says. With
    // ShowCloseButton on, fpdmManual gives true and fpdmAlways gives false; FShowCloseButton
    // itself stays unchanged, so the button is back when the mode changes.
    return FShowCloseButton && FDisplayMode != TcxFindPanelDisplayMode::fpdmAlways;
  }

 private:
  void TrimMRUItems();
  int FApplyInputDelay = 1000;
  bool FClearFindFilterTextOnClose = true;
  TcxFindPanelDisplayMode FDisplayMode = TcxFindPanelDisplayMode::fpdmNever;
  bool FFocusViewOnApplyFilter = false;
  bool FHighlightSearchResults = true;
  String FInfoText;
  // Tells an assigned text from the default without comparing the two; IsInfoTextStored reads only
  // this, so FInfoText must not be changed without it.
  bool FInfoTextAssigned = false;
  int FMRUItemsListCount = 0;
  int FMRUItemsListDropDownCount = 8;
  TcxFindPanelPosition FPosition = TcxFindPanelPosition::fppTop;
  bool FShowClearButton = true;
  bool FShowCloseButton = true;
  bool FShowFindButton = true;
  bool FUseDelayedFind = true;
  rtl::OwnedPtr<rtl::TStringList> FMRUItems;
};

#undef CX_GRID_OPTION

// ---- styles -----------------------------------------------------------------------------------------
// The cell a style is looked up for.
struct TcxGridCellPos {
  // Both pointers start null and own nothing, so a position is good only while its record and item
  // live. Keep one for a single lookup and do not store it across changes of the view.
  TcxCustomGridRecord* GridRecord = nullptr;
  TcxCustomGridTableItem* Item = nullptr;
};
using TcxGridDataCellPos = TcxGridCellPos;

using TcxGridGetCellStyleEvent = rtl::Method<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                  TcxCustomGridTableItem* AItem, lookandfeel::TcxStyle*& AStyle)>;

// Works out the look of each cell from the view's styles. Drawing code enters through
// GetDataCellParams, which chooses between the selection's look and the content's;
// AIgnoreSelection leaves the selection out, for the cell's look as if it were not selected. The
// overload with a cache exists because the same look recurs over many cells.
class TcxCustomGridTableViewStyles : public TcxCustomGridViewStyles {
  RTL_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)

 public:
  // Counted on from vsContent = 1, so vsFindPanel and vsLast are 11 and a derived class can number
  // its own styles from vsLast + 1 = 12. A value put in the middle shifts all later ones, and one
  // added at the end needs vsLast moved to it.
  enum : int {
    vsContent = 1, vsContentEven, vsContentOdd, vsFilterBox, vsInactive, vsIncSearch, vsNavigator, vsSelection,
    vsNavigatorInfoPanel, vsSearchResultHighlight, vsFindPanel, vsLast = vsFindPanel
  };
  using TcxCustomGridViewStyles::TcxCustomGridViewStyles;
  void Assign(rtl::TPersistent* Source) override;
  // AData is untyped, so the caller and the override must agree, for each Index, on what it points
  // to; the compiler cannot catch a mismatch.
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  TcxCustomGridTableView* TableView() const;

  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, core::TcxViewParams& AParams);
  void GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                              core::TcxViewParams& AParams) {
    // Only another name for GetContentParams: whatever that method does with a null record or item
    // holds here too.
    GetContentParams(ARecord, AItem, AParams);
  }
  void GetDataCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                core::TcxViewParams& AParams);
  void GetCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                            core::TcxViewParams& AParams);
  void GetSelectionParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, core::TcxViewParams& AParams);
  // Selected cells take the selection's look, the others their content's.
  void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, core::TcxViewParams& AParams,
                         bool AIgnoreSelection = false);
  // The same, a cell's look taken from ACache when it was resolved for the
  // item, the record's parity and the same selected look before, and kept
  // there otherwise.
  void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, core::TcxViewParams& AParams,
                         bool AIgnoreSelection, TcxGridDataCellParamsCache* ACache);
  const TcxGridGetCellStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  // The handler receives AStyle by reference, so it can put another style in its place or leave
  // the one it was given.
  void SetOnGetContentStyle(const TcxGridGetCellStyleEvent& AValue);

 private:
  TcxGridGetCellStyleEvent FOnGetContentStyle;
};

// The styles of a single item, which stand beside the view's own. This object hangs on an item and
// not on a view, so GetGridView is overridden to find the view by way of that item.
class TcxCustomGridTableItemStyles : public TcxCustomGridStyles {
  RTL_CLASS(TcxCustomGridTableItemStyles, TcxCustomGridStyles)

 public:
  // The item's styles are numbered apart from the view's, where content is vsContent, 1. An index
  // of one class must not be passed to the other.
  static constexpr int isContent = 0;
  explicit TcxCustomGridTableItemStyles(TcxCustomGridTableItem* AItem);
  TcxCustomGridView* GetGridView() const override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  void Assign(rtl::TPersistent* Source) override;
  using TcxCustomGridStyles::Changed;
  // This override alone would hide the base class's other Changed overloads by name; the using
  // line above keeps them callable.
  void Changed(int Index) override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  void GetContentParams(TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams);
  // Content and SetContent keep no state here; they read and write slot isContent of the base
  // class. This is the assigned style only, whereas GetContentParams gives the parameters a cell
  // is drawn with.
  lookandfeel::TcxStyle* Content() const { return GetStyle(isContent); }
  void SetContent(lookandfeel::TcxStyle* AValue) { SetStyle(isContent, AValue); }
  const TcxGridGetCellStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TcxGridGetCellStyleEvent& AValue);

 private:
  // Not owned. The item has to outlive this object, because the view is reached through it.
  TcxCustomGridTableItem* FItem;
  // Separate from the view's event of the same name, so a handler set on one is not set on the
  // other.
  TcxGridGetCellStyleEvent FOnGetContentStyle;
};

}  // namespace grid
