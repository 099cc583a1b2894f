/*
 * Binds the settings, columns, styles and summaries of a table to one view object. The view owns
 * the options of its edit form, filter row, new-item row and preview as well as the form itself,
 * and through its factory overrides it names the classes the base view builds the other parts
 * from. A column keeps what the table adds to a base item, while its summary reads and writes the
 * data controller. Style requests for footers go to the column's event before the view's. Hit
 * tests answer with a code, a cursor or a drag class, and carry the column, record or summary item
 * they concern.
 */
#pragma once
// The table view: records as rows under a row of column headers, its
// columns, the settings only a table view has (filter row, new-item row,
// preview, edit form), its styles and summary items, and the hit tests of
// its parts.
#include <memory>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/data/cxDataSummary.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/forward.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace gridviews {

using rtl::String;
using ui::TColor;
using grid::TcxGridViewChangeKind;
using grid::TcxGridTableItemChange;

// ---- hit-test codes of the table view's parts ----------------------------------------------------------
constexpr int htGroupByBox = 201;
// The codes run from 201 to 215 without a gap, and each is returned by one hit-test class at the
// end of this header. A code is narrower than a class test: TcxGridGroupFooterHitTest derives from
// TcxGridFooterHitTest but answers 207, so comparing with 205 misses group footers, while asking
// for the footer class finds both.
constexpr int htColumnHeader = 202;
constexpr int htColumnHeaderHorzSizingEdge = 203;
constexpr int htColumnHeaderFilterButton = 204;
constexpr int htFooter = 205;
constexpr int htFooterCell = 206;
constexpr int htGroupFooter = 207;
constexpr int htGroupFooterCell = 208;
constexpr int htRowIndicator = 209;
constexpr int htRowSizingEdge = 210;
constexpr int htIndicator = 211;
constexpr int htIndicatorHeader = 212;
constexpr int htRowLevelIndent = 213;
constexpr int htHeader = 214;
constexpr int htGroupSummary = 215;

// Where a column's cell lies, for column hit tests and column dragging.
constexpr int ckNone = 0;
// The kind goes into ColumnContainerKind of a column hit test, which starts at ckNone. One column
// can show in several places at once, so the column pointer alone does not tell which of its cells
// was hit.
constexpr int ckCustomizationForm = 1;
constexpr int ckHeader = 2;
constexpr int ckGroupByBox = 3;
constexpr int ckFooter = 4;

// The start value of IndicatorWidth. The width is held even while Indicator is off, which is how a
// view starts.
constexpr int cxGridDefaultIndicatorWidth = 12;
// The start value for the separator of the filter row and of the new-item row. The separator
// between data rows is another setting, RowSeparatorWidth, and that one starts at 0.
constexpr int cxGridCustomRowSeparatorDefaultWidth = 6;
// Ceilings of sizes and line counts set by code or read from a stored
// layout: beyond them the layout's sums could overflow.
constexpr int cxGridMaxSize = 32000;
// With each size held to 32000, a 32-bit int can add up 67,108 of them (2,147,456,000) before it
// would pass 2,147,483,647. Raising either ceiling shrinks that room.
constexpr int cxGridMaxLineCount = 100;
// The floor for SeparatorWidth of the special rows. RowSeparatorWidth starts at 0, below this
// floor, so the two settings do not share one rule.
constexpr int cxGridCustomRowSeparatorMinWidth = 2;
// The start values of a preview: indents of 20 and 5, which together take 25 from the width, and
// at most 3 lines.
constexpr int cxGridPreviewDefaultLeftIndent = 20;
constexpr int cxGridPreviewDefaultMaxLineCount = 3;
constexpr int cxGridPreviewDefaultRightIndent = 5;
// The last two values both count as edit form modes in
// TcxGridTableOptionsBehavior::IsInplaceEditFormMode, which compares with each by name. A further
// form mode has to be added to that test as well, or the view would treat it as plain in-place
// editing.
enum class TcxGridEditMode { emInplace, emInplaceEditForm, emInplaceEditFormHideCurrentRow };
enum class TcxGridLines { glBoth, glNone, glVertical, glHorizontal };
enum class TcxGridGroupByHeaderLayout { ghlVerticallyShifted, ghlHorizontal };
enum class TcxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
enum class TcxGridGroupRowStyle { grsStandard, grsOffice11 };
enum class TcxGridGroupSummaryLayout { gslStandard, gslAlignWithColumns, gslAlignWithColumnsAndDistribute };
enum class TcxGridFilterRowApplyChangesMode { fracOnCellExit, fracImmediately, fracDelayed };
enum class TcxGridPreviewPlace { ppBottom, ppTop };

// Declares a getter that returns F##Name and a setter whose body is written elsewhere. The field
// is not declared by the macro: CX_GRIDVIEWS_OPTION(bool, Footer) gives Footer() and
// SetFooter(bool) and needs a hand-written bool FFooter in the same class. The macro is undefined
// at the end of the header so that it does not reach the files that include it.
#define CX_GRIDVIEWS_OPTION(Type, Name) \
  Type Name() const { return F##Name; } \
  void Set##Name(Type AValue);

// ---- the in-place edit form (cxGridEditForm.h) ---------------------------------------------------------
// The view's EditForm: reads and writes the form's settings.
class TcxGridEditFormOptions : public grid::TcxCustomGridOptions {
  RTL_CLASS(TcxGridEditFormOptions, grid::TcxCustomGridOptions)

 public:
  using grid::TcxCustomGridOptions::TcxCustomGridOptions;
  // Source may be another view's options object, so the values have to go through to this view's
  // own form; the class has no fields of its own to copy them into.
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* TableView() const;
  int DefaultColumnCount() const;
  // 0 or less becomes 1; kept when an open form does not close.
  void SetDefaultColumnCount(int AValue);
  bool ItemHotTrack() const;
  void SetItemHotTrack(bool AValue);
  TcxGridMasterRowDblClickAction MasterRowDblClickAction() const;
  void SetMasterRowDblClickAction(TcxGridMasterRowDblClickAction AValue);
  TcxGridInplaceEditFormStretch DefaultStretch() const;
  void SetDefaultStretch(TcxGridInplaceEditFormStretch AValue);
  bool UseDefaultLayout() const;
  // Turning it on at design time asks first; No keeps it off.
  void SetUseDefaultLayout(bool AValue);
  bool IsAssigning() const { return FAssigning; }

 private:
  TcxGridTableViewInplaceEditForm* Form() const;
  // The only field here. The form's settings have none in this class, so what the getters return
  // comes from the form behind Form() and cannot fall out of step with it.
  bool FAssigning = false;
};

// ---- options ----------------------------------------------------------------------------------------------
class TcxGridTableShowLockedStateImageOptions : public grid::TcxCustomGridTableShowLockedStateImageOptions {
  // Adds no member to its base. It gives the table a type of its own, for the class factory that
  // TcxGridTableOptionsBehavior overrides.
  RTL_CLASS(TcxGridTableShowLockedStateImageOptions, grid::TcxCustomGridTableShowLockedStateImageOptions)

 public:
  using grid::TcxCustomGridTableShowLockedStateImageOptions::TcxCustomGridTableShowLockedStateImageOptions;
};

// How the table reacts to the user: header hints, copying the preview, expanding by double click
// and the way records are edited. The edit mode is stored as one value, and two predicates below
// turn it into the questions that other code asks.
class TcxGridTableOptionsBehavior : public grid::TcxCustomGridTableOptionsBehavior {
  RTL_CLASS(TcxGridTableOptionsBehavior, grid::TcxCustomGridTableOptionsBehavior)

 public:
  using grid::TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
  // A field added to this class has to be copied here too, or a view assigned from a pattern keeps
  // its old value for it. The same holds for the other Assign overrides in this header.
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* TableView() const;
  CX_GRIDVIEWS_OPTION(bool, ColumnHeaderHints)
  CX_GRIDVIEWS_OPTION(bool, CopyPreviewToClipboard)
  // An open edit form closes first; when it does not, the mode stays.
  CX_GRIDVIEWS_OPTION(TcxGridEditMode, EditMode)
  CX_GRIDVIEWS_OPTION(bool, ExpandMasterRowOnDblClick)
  CX_GRIDVIEWS_OPTION(bool, FixedGroups)
  bool IsInplaceEditFormMode() const {
    // False for emInplace and true for the two form modes. In the mode
    // emInplaceEditFormHideCurrentRow both this and NeedHideCurrentRow are true; in
    // emInplaceEditForm only this one is.
    return FEditMode == TcxGridEditMode::emInplaceEditForm ||
           FEditMode == TcxGridEditMode::emInplaceEditFormHideCurrentRow;
  }
  // Implies IsInplaceEditFormMode, so a caller that has found this true need not ask for the mode
  // as well.
  bool NeedHideCurrentRow() const { return FEditMode == TcxGridEditMode::emInplaceEditFormHideCurrentRow; }

 protected:
  grid::TcxGridShowLockedStateImageOptionsClass GetShowLockedStateImageOptionsClass() override;

 private:
  // The start values of a new view. Form editing is off at first, since FEditMode begins as
  // emInplace, and so both mode predicates begin false.
  bool FColumnHeaderHints = true;
  bool FCopyPreviewToClipboard = true;
  TcxGridEditMode FEditMode = TcxGridEditMode::emInplace;
  bool FExpandMasterRowOnDblClick = true;
  bool FFixedGroups = false;
};

// The column-named settings are the record-based view's item settings.
class TcxGridTableOptionsCustomize : public grid::TcxCustomGridTableOptionsCustomize {
  RTL_CLASS(TcxGridTableOptionsCustomize, grid::TcxCustomGridTableOptionsCustomize)

 public:
  using grid::TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* TableView() const;
  // From here to the reordering setting, each pair forwards to the base under another name and has
  // no field. Keeping a second copy in this class would let the column name and the item name of
  // one setting disagree.
  bool ColumnFiltering() const { return ItemFiltering(); }
  void SetColumnFiltering(bool AValue) { SetItemFiltering(AValue); }
  bool ColumnGrouping() const { return ItemGrouping(); }
  void SetColumnGrouping(bool AValue) { SetItemGrouping(AValue); }
  bool ColumnHiding() const { return ItemHiding(); }
  void SetColumnHiding(bool AValue) { SetItemHiding(AValue); }
  bool ColumnMoving() const { return ItemMoving(); }
  void SetColumnMoving(bool AValue) { SetItemMoving(AValue); }
  bool ColumnSorting() const { return ItemSorting(); }
  void SetColumnSorting(bool AValue) { SetItemSorting(AValue); }
  bool ColumnsQuickCustomization() const { return ItemsQuickCustomization(); }
  void SetColumnsQuickCustomization(bool AValue) { SetItemsQuickCustomization(AValue); }
  int ColumnsQuickCustomizationMaxDropDownCount() const { return ItemsQuickCustomizationMaxDropDownCount(); }
  void SetColumnsQuickCustomizationMaxDropDownCount(int AValue) {
    SetItemsQuickCustomizationMaxDropDownCount(AValue);
  }
  grid::TcxGridQuickCustomizationReordering ColumnsQuickCustomizationReordering() const {
    return ItemsQuickCustomizationReordering();
  }
  void SetColumnsQuickCustomizationReordering(grid::TcxGridQuickCustomizationReordering AValue) {
    SetItemsQuickCustomizationReordering(AValue);
  }
  CX_GRIDVIEWS_OPTION(bool, ColumnHidingOnGrouping)
  CX_GRIDVIEWS_OPTION(bool, ColumnHorzSizing)
  CX_GRIDVIEWS_OPTION(bool, DataRowSizing)
  // Turning it either way clears the grouping and the sorting.
  CX_GRIDVIEWS_OPTION(bool, GroupBySorting)
  CX_GRIDVIEWS_OPTION(bool, GroupRowSizing)

 private:
  // Just these five settings are the table's own and need fields. Columns can be sized from the
  // start, while sizing data rows and group rows has to be turned on.
  bool FColumnHidingOnGrouping = true;
  bool FColumnHorzSizing = true;
  bool FDataRowSizing = false;
  bool FGroupBySorting = false;
  bool FGroupRowSizing = false;
};

// Adds no setting. The separate type is what the view's OptionsData() returns, so the table's
// callers need no cast.
class TcxGridTableOptionsData : public grid::TcxCustomGridTableOptionsData {
  RTL_CLASS(TcxGridTableOptionsData, grid::TcxCustomGridTableOptionsData)

 public:
  using grid::TcxCustomGridTableOptionsData::TcxCustomGridTableOptionsData;
};

// CellMultiSelect binds CellSelect (on), InvertSelect (off) and
// MultiSelect (on) while it is on.
class TcxGridTableOptionsSelection : public grid::TcxCustomGridTableOptionsSelection {
  RTL_CLASS(TcxGridTableOptionsSelection, grid::TcxCustomGridTableOptionsSelection)

 public:
  using grid::TcxCustomGridTableOptionsSelection::TcxCustomGridTableOptionsSelection;
  void Assign(rtl::TPersistent* Source) override;
  bool CellMultiSelect() const { return FCellMultiSelect; }
  // Turning this on has to bring the three bound settings into line at once, because their own
  // setters act only on later assignments. A view with InvertSelect on, for example, would
  // otherwise keep it on next to cell selection.
  void SetCellMultiSelect(bool AValue);
  // The three overrides keep the binding from the other side: while Binding() is true, a caller
  // that sets one of these settings directly must not be able to leave it at a value that
  // contradicts cell multi-selection.
  void SetCellSelect(bool AValue) override;
  void SetInvertSelect(bool AValue) override;
  void SetMultiSelect(bool AValue) override;

 private:
  // The binding rests while the component loads. Stored settings arrive one after another in the
  // order of the file, so holding them to the rule midway could overwrite a value on the strength
  // of one that is not final yet.
  bool Binding() const { return FCellMultiSelect && !IsLoading(); }
  bool FCellMultiSelect = false;
};

// The look and layout settings of the table. Some are plain fields and some are base settings
// under header names. Others are worked out on reading: the grid line colour, the expand buttons
// and the group summary layout can read differently from what their fields hold, so code that
// copies or stores settings must know which of the two it needs.
class TcxGridTableOptionsView : public grid::TcxCustomGridTableOptionsView {
  RTL_CLASS(TcxGridTableOptionsView, grid::TcxCustomGridTableOptionsView)

 public:
  using grid::TcxCustomGridTableOptionsView::TcxCustomGridTableOptionsView;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* TableView() const;
  CX_GRIDVIEWS_OPTION(bool, ColumnAutoWidth)
  // 0 is automatic; a negative value becomes 0 and a positive one below the
  // rows' default height is raised to it (not while copying a pattern's).
  int DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(int AValue);
  // Read true only with the level's TabsForEmptyDetails on.
  bool ExpandButtonsForEmptyDetails() const;
  // The field starts true, but the getter also asks the level. Setting true and reading back false
  // is therefore no failed assignment: the wish is kept apart from whether it can take effect.
  void SetExpandButtonsForEmptyDetails(bool AValue);
  CX_GRIDVIEWS_OPTION(bool, Footer)
  CX_GRIDVIEWS_OPTION(bool, FooterAutoHeight)
  CX_GRIDVIEWS_OPTION(bool, FooterMultiSummaries)
  // clDefault reads as the painter's grid line colour.
  TColor GridLineColor() const;
  // Passing clDefault gives the choice back to the painter. Passing what GridLineColor() returned
  // does not, since that is already a definite colour and would stay when the painter changes.
  void SetGridLineColor(TColor AValue);
  CX_GRIDVIEWS_OPTION(TcxGridLines, GridLines)
  CX_GRIDVIEWS_OPTION(bool, GroupByBox)
  CX_GRIDVIEWS_OPTION(TcxGridGroupByHeaderLayout, GroupByHeaderLayout)
  CX_GRIDVIEWS_OPTION(bool, GroupFooterMultiSummaries)
  CX_GRIDVIEWS_OPTION(TcxGridGroupFootersMode, GroupFooters)
  int GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(int AValue);
  CX_GRIDVIEWS_OPTION(TcxGridGroupRowStyle, GroupRowStyle)
  // gslStandard unless the view lays group summaries out under columns.
  TcxGridGroupSummaryLayout GroupSummaryLayout() const;
  void SetGroupSummaryLayout(TcxGridGroupSummaryLayout AValue);
  CX_GRIDVIEWS_OPTION(bool, Header)
  bool HeaderAutoHeight() const { return ItemCaptionAutoHeight(); }
  void SetHeaderAutoHeight(bool AValue);
  bool HeaderEndEllipsis() const { return ItemCaptionEndEllipsis(); }
  void SetHeaderEndEllipsis(bool AValue) { SetItemCaptionEndEllipsis(AValue); }
  grid::TcxGridItemFilterButtonShowMode HeaderFilterButtonShowMode() const { return ItemFilterButtonShowMode(); }
  void SetHeaderFilterButtonShowMode(grid::TcxGridItemFilterButtonShowMode AValue) {
    SetItemFilterButtonShowMode(AValue);
  }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int AValue);
  CX_GRIDVIEWS_OPTION(bool, Indicator)
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int AValue);
  TColor RowSeparatorColor() const;
  void SetRowSeparatorColor(TColor AValue);
  int RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(int AValue);
  grid::TcxGridShowItemFilterButtons ShowColumnFilterButtons() const { return ShowItemFilterButtons(); }
  void SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons AValue) { SetShowItemFilterButtons(AValue); }
  bool CanShowFooterMultiSummaries() const;
  bool CanShowGroupFooterMultiSummaries() const;
  // The rows' default heights the row height settings are raised to.
  int DefaultDataRowHeight() const;
  // Depends on the view's current look, so a height accepted earlier can lie below the default
  // after the look has changed.
  int DefaultGroupRowHeight() const;

 protected:
  // Form files of older versions kept the new-item row's settings here; read
  // into the view's NewItemRow, never written.
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  // Shared by the two row heights, each with its own default. With a default of 18, a value of -5
  // becomes 0, 0 stays 0 for automatic, 10 is raised to 18 and 30 stays 30. The negative case has
  // to be settled first, or -5 would be raised to 18 instead of meaning automatic.
  int CheckRowHeight(int AValue, int ADefault) const;
  bool FColumnAutoWidth = false;
  // 0 is a real setting, automatic height, and not a missing value. Code that needs a height in
  // use must not take this field as it stands.
  int FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  bool FFooterAutoHeight = false;
  bool FFooterMultiSummaries = false;
  // Holds clDefault until a colour is chosen. Copying this field to another view lets that view
  // follow its own painter, while copying the getter's result would fix the colour.
  TColor FGridLineColor = ui::clDefault;
  TcxGridLines FGridLines = TcxGridLines::glBoth;
  bool FGroupByBox = true;
  TcxGridGroupByHeaderLayout FGroupByHeaderLayout = TcxGridGroupByHeaderLayout::ghlVerticallyShifted;
  bool FGroupFooterMultiSummaries = false;
  TcxGridGroupFootersMode FGroupFooters = TcxGridGroupFootersMode::gfInvisible;
  int FGroupRowHeight = 0;
  TcxGridGroupRowStyle FGroupRowStyle = TcxGridGroupRowStyle::grsStandard;
  TcxGridGroupSummaryLayout FGroupSummaryLayout = TcxGridGroupSummaryLayout::gslStandard;
  bool FHeader = true;
  int FHeaderHeight = 0;
  bool FIndicator = false;
  int FIndicatorWidth = cxGridDefaultIndicatorWidth;
  TColor FRowSeparatorColor = ui::clDefault;
  // 0 at the start, so data rows stand without a separator until a width is set.
  int FRowSeparatorWidth = 0;
};

// The column-named settings are the record-based view's item settings.
class TcxGridTableFiltering : public grid::TcxCustomGridTableFiltering {
  // Has no fields: each pair below forwards to the base. That is why this class, unlike most
  // option classes here, does not override Assign.
  RTL_CLASS(TcxGridTableFiltering, grid::TcxCustomGridTableFiltering)

 public:
  using grid::TcxCustomGridTableFiltering::TcxCustomGridTableFiltering;
  bool ColumnAddValueItems() const { return ItemAddValueItems(); }
  void SetColumnAddValueItems(bool AValue) { SetItemAddValueItems(AValue); }
  bool ColumnFilteredItemsList() const { return ItemFilteredItemsList(); }
  void SetColumnFilteredItemsList(bool AValue) { SetItemFilteredItemsList(AValue); }
  bool ColumnMRUItemsList() const { return ItemMRUItemsList(); }
  void SetColumnMRUItemsList(bool AValue) { SetItemMRUItemsList(AValue); }
  int ColumnMRUItemsListCount() const { return ItemMRUItemsListCount(); }
  void SetColumnMRUItemsListCount(int AValue) { SetItemMRUItemsListCount(AValue); }
  // Returns the base's own popup options, the same object ItemPopup() gives, so a change made
  // through one name shows under the other.
  grid::TcxGridItemFilterPopupOptions* ColumnPopup() const { return ItemPopup(); }
  void SetColumnPopup(grid::TcxGridItemFilterPopupOptions* AValue) { SetItemPopup(AValue); }

 protected:
  // Form files written with the older names.
  void DefineProperties(rtl::TFiler* Filer) override;
};

class TcxGridTableDateTimeHandling : public grid::TcxCustomGridTableDateTimeHandling {
  RTL_CLASS(TcxGridTableDateTimeHandling, grid::TcxCustomGridTableDateTimeHandling)

 public:
  using grid::TcxCustomGridTableDateTimeHandling::TcxCustomGridTableDateTimeHandling;
};

class TcxGridTableBackgroundBitmaps : public grid::TcxCustomGridTableBackgroundBitmaps {
  RTL_CLASS(TcxGridTableBackgroundBitmaps, grid::TcxCustomGridTableBackgroundBitmaps)

 public:
  // Marks where the table's numbers begin and so equals bbFooter. Values 0 to 2 are left to the
  // base class. A further bitmap belongs after bbPreview, at 9, so that the existing numbers keep
  // their meaning.
  static constexpr int bbTableFirst = 3;
  static constexpr int bbFooter = 3;
  static constexpr int bbHeader = 4;
  static constexpr int bbGroup = 5;
  static constexpr int bbGroupByBox = 6;
  static constexpr int bbIndicator = 7;
  static constexpr int bbPreview = 8;
  using grid::TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
  // Needed because bitmaps and styles are numbered apart: bbFooter is 3 while vsFooter is 13, and
  // bbHeader is 4 while vsHeader is 19. The distance is not constant, so adding an offset would
  // not do.
  int GetBitmapStyleIndex(int Index) override;
};

// The table's navigator. Its filter button is off while the edit form
// shows; the view's edit form is kept hidden (it stands on the layout
// control), so the button follows the other rules alone.
class TcxGridTableViewNavigator : public grid::TcxGridViewNavigator {
  RTL_CLASS(TcxGridTableViewNavigator, grid::TcxGridViewNavigator)

 public:
  using grid::TcxGridViewNavigator::TcxGridViewNavigator;
};

// ---- special rows ----------------------------------------------------------------------------------------
class TcxGridSpecialRowOptions : public grid::TcxCustomGridOptions {
  // What the filter row and the new-item row share: a hint text, a separator and visibility. The
  // class is abstract; a concrete row supplies its default text and its reaction to being shown or
  // hidden.
  RTL_CLASS(TcxGridSpecialRowOptions, grid::TcxCustomGridOptions)

 public:
  using grid::TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* TableView() const;
  // The default text while none is assigned; a text equal to the default is
  // not assigned (and not stored).
  String InfoText() const { return FIsInfoTextAssigned ? FInfoText : DefaultInfoText(); }
  // Takes the default text as no assignment at all. The flag then stays false, and InfoText() goes
  // on asking DefaultInfoText() instead of holding a copy that would no longer match if the
  // default changed.
  void SetInfoText(const String& AValue);
  bool IsInfoTextAssigned() const { return FIsInfoTextAssigned; }
  // clDefault reads as the painter's header colour.
  TColor SeparatorColor() const;
  void SetSeparatorColor(TColor AValue);
  int SeparatorWidth() const { return FSeparatorWidth; }
  // Never below 2.
  void SetSeparatorWidth(int AValue);
  bool Visible() const { return FVisible; }
  // Both kinds of special row share this setter, and the part that differs between them is left to
  // VisibleChanged.
  void SetVisible(bool AValue);

 protected:
  // Asked at each reading of InfoText() while no text is assigned, so the result should be cheap
  // to get and must not rely on an earlier call.
  virtual String DefaultInfoText() const = 0;
  // Pure virtual because showing the filter row and showing the new-item row touch different parts
  // of the view, and no common reaction would be right for both.
  virtual void VisibleChanged() = 0;

 private:
  String FInfoText;
  // Kept apart from the text because an empty text can be assigned on purpose. InfoText() then
  // returns the empty text and does not fall back to the default, which a test for emptiness could
  // not tell apart.
  bool FIsInfoTextAssigned = false;
  TColor FSeparatorColor = ui::clDefault;
  int FSeparatorWidth = cxGridCustomRowSeparatorDefaultWidth;
  // Both special rows are hidden in a new view.
  bool FVisible = false;
};

// The new-item row needs no settings beyond the shared ones, so it adds no field and no Assign,
// just its own default text and reaction to visibility.
class TcxGridNewItemRowOptions : public TcxGridSpecialRowOptions {
  RTL_CLASS(TcxGridNewItemRowOptions, TcxGridSpecialRowOptions)

 public:
  using TcxGridSpecialRowOptions::TcxGridSpecialRowOptions;

 protected:
  String DefaultInfoText() const override;
  void VisibleChanged() override;
};

// Adds to the shared settings when a value typed into the filter row takes effect. Both additions
// are plain options with fields at the end of the class.
class TcxGridFilterRowOptions : public TcxGridSpecialRowOptions {
  RTL_CLASS(TcxGridFilterRowOptions, TcxGridSpecialRowOptions)

 public:
  using TcxGridSpecialRowOptions::TcxGridSpecialRowOptions;
  // Has two fields to copy beyond those of the special row: the apply mode and the delay.
  void Assign(rtl::TPersistent* Source) override;
  CX_GRIDVIEWS_OPTION(TcxGridFilterRowApplyChangesMode, ApplyChanges)
  CX_GRIDVIEWS_OPTION(int, ApplyInputDelay)

 protected:
  String DefaultInfoText() const override;
  void VisibleChanged() override;

 private:
  TcxGridFilterRowApplyChangesMode FApplyChanges = TcxGridFilterRowApplyChangesMode::fracOnCellExit;
  // Kept whatever the mode is. A new filter row starts in fracOnCellExit and not in fracDelayed,
  // so the delay is held ready without being the chosen mode.
  int FApplyInputDelay = 1000;
};

// ---- preview ----------------------------------------------------------------------------------------------
class TcxGridPreview : public grid::TcxCustomGridOptions {
  // Shows one column's text as a band of its own at each row, above or below the cells. Visible
  // and Column are set independently, and Active() joins them.
  RTL_CLASS(TcxGridPreview, grid::TcxCustomGridOptions)

 public:
  using grid::TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* TableView() const;
  // Both conditions are needed. Visible with no column has nothing to show, and a column without
  // Visible is merely remembered. Code that lays out or draws a preview should ask this and not
  // Visible(), or it would meet a null column.
  bool Active() const { return FVisible && FColumn != nullptr; }
  CX_GRIDVIEWS_OPTION(bool, AutoHeight)
  // A column of another view is taken as none.
  TcxGridColumn* Column() const { return FColumn; }
  // Null is a legal value and ends the preview without touching Visible, so assigning a column
  // again brings the preview back.
  void SetColumn(TcxGridColumn* AValue);
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int AValue);
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int AValue);
  CX_GRIDVIEWS_OPTION(TcxGridPreviewPlace, Place)
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int AValue);
  CX_GRIDVIEWS_OPTION(bool, Visible)
  // The height of a preview that does not grow with its text; 0 otherwise.
  int GetFixedHeight();
  // The preview column goes away.
  void ColumnRemoved(TcxGridColumn* AColumn);

 private:
  // Size when the preview shows, else only a repaint.
  void PreviewChanged();
  // On at the start, so GetFixedHeight() returns 0 in a new view. A caller has to read that 0 as a
  // height that varies with the text, not as a row without a preview.
  bool FAutoHeight = true;
  // Not owned. ColumnRemoved has to run before the column is gone; without it this pointer would
  // dangle while Active() still answered true.
  TcxGridColumn* FColumn = nullptr;
  int FLeftIndent = cxGridPreviewDefaultLeftIndent;
  int FMaxLineCount = cxGridPreviewDefaultMaxLineCount;
  TcxGridPreviewPlace FPlace = TcxGridPreviewPlace::ppBottom;
  int FRightIndent = cxGridPreviewDefaultRightIndent;
  bool FVisible = false;
};

// ---- styles ----------------------------------------------------------------------------------------------
using TcxGridGetCellStyleEvent = grid::TcxGridGetCellStyleEvent;
using TcxGridGetFooterStyleExEvent =
    rtl::Method<void(TcxGridTableView* Sender, TcxCustomGridRow* ARow, TcxGridColumn* AColumn,
                     int AFooterGroupLevel, lookandfeel::TcxStyle*& AStyle)>;
using TcxGridGetFooterSummaryStyleEvent =
    rtl::Method<void(TcxGridTableView* AView, TcxCustomGridRow* ARow, TcxGridColumn* AColumn, int AFooterGroupLevel,
                     data::TcxDataSummaryItem* ASummaryItem, lookandfeel::TcxStyle*& AStyle)>;
using TcxGridGetGroupStyleEvent = rtl::Method<void(TcxGridTableView* Sender, grid::TcxCustomGridRecord* ARecord,
                                                   int ALevel, lookandfeel::TcxStyle*& AStyle)>;
using TcxGridGetGroupSummaryStyleEvent =
    rtl::Method<void(TcxGridTableView* Sender, TcxGridGroupRow* ARow, TcxGridColumn* AColumn,
                     data::TcxDataSummaryItem* ASummaryItem, lookandfeel::TcxStyle*& AStyle)>;
using TcxGridGetHeaderStyleEvent =
    rtl::Method<void(TcxGridTableView* Sender, TcxGridColumn* AColumn, lookandfeel::TcxStyle*& AStyle)>;

// What a footer cell's style is asked for.
struct TcxGridRowFooterCellPos {
  // The pointers are borrowed for the length of one style request, and none of them is freed here.
  // They start null, so a part that was not filled in can be told from one that was.
  TcxCustomGridRow* Row = nullptr;
  TcxGridColumn* Column = nullptr;
  // Starts at -1, which cannot be mistaken for level 0, the outermost group.
  int FooterGroupLevel = -1;
  data::TcxDataSummaryItem* SummaryItem = nullptr;
};
// What a group summary cell's style is asked for.
struct TcxGridGroupSummaryInfo {
  // Holds together the two things a group summary's style depends on, so that they can travel
  // through the single untyped AData argument of GetDefaultViewParams. Neither pointer is owned.
  TcxGridGroupRow* Row = nullptr;
  data::TcxDataSummaryItem* SummaryItem = nullptr;
};

// Finds the look of the table's parts. The Get...Params methods fill an AParams that the caller
// provides, from the assigned styles, the events and the defaults. An event gets AStyle by
// reference: a handler chooses a style by assigning it and leaves the choice as it was by doing
// nothing.
class TcxGridTableViewStyles : public grid::TcxCustomGridTableViewStyles {
  RTL_CLASS(TcxGridTableViewStyles, grid::TcxCustomGridTableViewStyles)

 public:
  // Numbering goes on from the base's styles at 12 and ends at 25, which vsTableLast repeats so
  // that a descendant can begin at 26. The values follow from the order of the names: inserting
  // one in the middle would shift those behind it, so a new style belongs at the end, with
  // vsTableLast moved along.
  enum : int {
    vsFilterRowInfoText = 12, vsFooter, vsGroup, vsGroupByBox, vsGroupFooterSortedSummary, vsGroupSortedSummary,
    vsGroupSummary, vsHeader, vsNewItemRowInfoText, vsIndicator, vsPreview, vsInplaceEditFormGroup,
    vsInplaceEditFormItem, vsInplaceEditFormItemHotTrack, vsTableLast = vsInplaceEditFormItemHotTrack
  };
  using grid::TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
  void Assign(rtl::TPersistent* Source) override;
  // What AData points to depends on Index: a row record for one part, a small struct such as
  // TcxGridRowFooterCellPos for another. The compiler cannot check a void pointer, so the caller
  // and the branch for that index have to agree on the type.
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  TcxGridTableView* GridView() const;

  void GetFooterParams(TcxCustomGridRow* ARow, TcxGridColumn* AColumn, int AFooterGroupLevel,
                       data::TcxDataSummaryItem* ASummaryItem, core::TcxViewParams& AParams);
  void GetFooterCellParams(TcxCustomGridRow* ARow, TcxGridColumn* AColumn, int AFooterGroupLevel,
                           data::TcxDataSummaryItem* ASummaryItem, core::TcxViewParams& AParams);
  // Takes the level beside the record because a group row is indented past the levels above it,
  // and each of these can have its own look.
  void GetGroupParams(grid::TcxCustomGridRecord* ARecord, int ALevel, core::TcxViewParams& AParams);
  void GetGroupSummaryParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                             core::TcxViewParams& AParams);
  void GetGroupSummaryCellContentParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                                        core::TcxViewParams& AParams);
  // The cell as a whole, while GetGroupSummaryCellContentParams is asked for the content look
  // alone. When the cell is selected, the content look still has to come through under the
  // selection's colours.
  void GetGroupSummaryCellParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                                 core::TcxViewParams& AParams);
  void GetHeaderParams(TcxGridColumn* AColumn, core::TcxViewParams& AParams);
  void GetPreviewParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                        core::TcxViewParams& AParams);
  // The preview column's cells take the preview's look; group rows the group's.
  void GetTableContentParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                             core::TcxViewParams& AParams);
  void GetInplaceEditFormGroupParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                     core::TcxViewParams& AParams);
  void GetInplaceEditFormItemParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                    core::TcxViewParams& AParams);
  void GetInplaceEditFormItemHottrackParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                            core::TcxViewParams& AParams);

// Pastes Name behind vs, so each name listed below needs an entry in the enum: Footer makes
// Footer() read GetStyle(vsFooter), which is index 13. A misspelt name fails to compile. The macro
// is undefined right after the list.
#define CX_GRIDVIEWS_STYLE(Name)                                               \
  lookandfeel::TcxStyle* Name() const { return GetStyle(vs##Name); }           \
  void Set##Name(lookandfeel::TcxStyle* AValue) { SetStyle(vs##Name, AValue); }
  CX_GRIDVIEWS_STYLE(FilterRowInfoText)
  CX_GRIDVIEWS_STYLE(Footer)
  CX_GRIDVIEWS_STYLE(Group)
  CX_GRIDVIEWS_STYLE(GroupByBox)
  CX_GRIDVIEWS_STYLE(GroupFooterSortedSummary)
  CX_GRIDVIEWS_STYLE(GroupSortedSummary)
  CX_GRIDVIEWS_STYLE(GroupSummary)
  CX_GRIDVIEWS_STYLE(Header)
  CX_GRIDVIEWS_STYLE(NewItemRowInfoText)
  CX_GRIDVIEWS_STYLE(Indicator)
  CX_GRIDVIEWS_STYLE(Preview)
  CX_GRIDVIEWS_STYLE(InplaceEditFormGroup)
  CX_GRIDVIEWS_STYLE(InplaceEditFormItem)
  CX_GRIDVIEWS_STYLE(InplaceEditFormItemHotTrack)
#undef CX_GRIDVIEWS_STYLE

  const TcxGridGetCellStyleEvent& OnGetFooterStyle() const { return FOnGetFooterStyle; }
  // This setter and those below differ only in the event's type, which is why the work lies in the
  // SetEvent template.
  void SetOnGetFooterStyle(const TcxGridGetCellStyleEvent& AValue);
  const TcxGridGetFooterStyleExEvent& OnGetFooterStyleEx() const { return FOnGetFooterStyleEx; }
  void SetOnGetFooterStyleEx(const TcxGridGetFooterStyleExEvent& AValue);
  const TcxGridGetFooterSummaryStyleEvent& OnGetFooterSummaryStyle() const { return FOnGetFooterSummaryStyle; }
  void SetOnGetFooterSummaryStyle(const TcxGridGetFooterSummaryStyleEvent& AValue);
  const TcxGridGetGroupStyleEvent& OnGetGroupStyle() const { return FOnGetGroupStyle; }
  void SetOnGetGroupStyle(const TcxGridGetGroupStyleEvent& AValue);
  const TcxGridGetGroupSummaryStyleEvent& OnGetGroupSummaryStyle() const { return FOnGetGroupSummaryStyle; }
  void SetOnGetGroupSummaryStyle(const TcxGridGetGroupSummaryStyleEvent& AValue);
  const TcxGridGetHeaderStyleEvent& OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(const TcxGridGetHeaderStyleEvent& AValue);
  const TcxGridGetCellStyleEvent& OnGetInplaceEditFormGroupStyle() const { return FOnGetInplaceEditFormGroupStyle; }
  void SetOnGetInplaceEditFormGroupStyle(const TcxGridGetCellStyleEvent& AValue);
  const TcxGridGetCellStyleEvent& OnGetInplaceEditFormItemStyle() const { return FOnGetInplaceEditFormItemStyle; }
  void SetOnGetInplaceEditFormItemStyle(const TcxGridGetCellStyleEvent& AValue);
  const TcxGridGetCellStyleEvent& OnGetPreviewStyle() const { return FOnGetPreviewStyle; }
  void SetOnGetPreviewStyle(const TcxGridGetCellStyleEvent& AValue);

 private:
  // Declared without a body, so it can be used only where the definition can be seen. Since it is
  // private, that place is the source file holding this class's setters.
  template <class E>
  void SetEvent(E& AField, const E& AValue);
  TcxGridGetCellStyleEvent FOnGetFooterStyle;
  TcxGridGetFooterStyleExEvent FOnGetFooterStyleEx;
  TcxGridGetFooterSummaryStyleEvent FOnGetFooterSummaryStyle;
  TcxGridGetGroupStyleEvent FOnGetGroupStyle;
  TcxGridGetGroupSummaryStyleEvent FOnGetGroupSummaryStyle;
  TcxGridGetHeaderStyleEvent FOnGetHeaderStyle;
  TcxGridGetCellStyleEvent FOnGetInplaceEditFormGroupStyle;
  TcxGridGetCellStyleEvent FOnGetInplaceEditFormItemStyle;
  TcxGridGetCellStyleEvent FOnGetPreviewStyle;
  bool FProcessingGroupSortedSummary = false;
  // The group summary cell whose selection look is being asked for: the
  // selection keeps that summary's own content look under its colours.
  const TcxGridGroupSummaryInfo* FSelectedGroupSummary = nullptr;
};

class TcxGridTableViewStyleSheet : public lookandfeel::TcxCustomStyleSheet {
  RTL_CLASS(TcxGridTableViewStyleSheet, lookandfeel::TcxCustomStyleSheet)

 public:
  using lookandfeel::TcxCustomStyleSheet::TcxCustomStyleSheet;
  // Styles() casts to TcxGridTableViewStyles without a check. A descendant that returns another
  // class here must choose one derived from it, or the cast would be wrong.
  const rtl::ClassInfo& GetStylesClass() const override { return TcxGridTableViewStyles::classInfo(); }
  TcxGridTableViewStyles* Styles() { return static_cast<TcxGridTableViewStyles*>(GetStyles()); }
};

// ---- summary items ---------------------------------------------------------------------------------------
class TcxGridTableSummaryItem : public data::TcxDataSummaryItem, public core::IcxStoredObject {
  // A summary item that knows its column and can be written into a stored layout. The column is
  // kept as the base's item link and not in a field of this class.
  RTL_CLASS(TcxGridTableSummaryItem, data::TcxDataSummaryItem)

 public:
  explicit TcxGridTableSummaryItem(rtl::TCollection* ACollection) : data::TcxDataSummaryItem(ACollection) {}
  void Assign(rtl::TPersistent* ASource) override;
  TcxGridTableView* GridView() const;
  TcxGridColumn* Column() const;
  // TcxGridColumn is only forward-declared at this point, so the compiler knows no bases for a
  // static_cast. The reinterpret_cast changes no address and thus relies on the TObject part lying
  // at the very start of a column.
  void SetColumn(TcxGridColumn* AValue) { SetItemLink(reinterpret_cast<rtl::TObject*>(AValue)); }
  const String& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const String& AValue);
  // Returns a copy, where DisplayText() returns a reference to the field. The copy stays good
  // after the item is changed or deleted; the reference does not.
  String GetDisplayText() const { return FDisplayText; }
  bool VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(bool AValue);
  // Stored under an empty name; "Column" by the column's stored name.
  String GetObjectName() override { return {}; }
  // The names listed here are the contract for the two methods that follow: a name missing in
  // GetPropertyValue is stored without a value, and one missing in SetPropertyValue is lost on
  // reading.
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  // A column pointer would mean nothing in a later run, hence the stored name. The name can be
  // matched only with columns the view has at that moment, so the columns have to be there first.
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;

 private:
  String FDisplayText;
  bool FVisibleForCustomization = true;
};

// Ties a summary group to a column and can be stored like a summary item. It adds no field, so
// what it stores comes from the base link.
class TcxGridTableSummaryGroupItemLink : public data::TcxDataSummaryGroupItemLink, public core::IcxStoredObject {
  RTL_CLASS(TcxGridTableSummaryGroupItemLink, data::TcxDataSummaryGroupItemLink)

 public:
  explicit TcxGridTableSummaryGroupItemLink(rtl::TCollection* ACollection)
      : data::TcxDataSummaryGroupItemLink(ACollection) {}
  TcxGridTableView* GridView() const;
  TcxGridColumn* Column() const;
  String GetObjectName() override { return {}; }
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
};

// ---- columns ---------------------------------------------------------------------------------------------
class TcxCustomGridColumnOptions : public grid::TcxCustomGridTableItemOptions {
  // A column's own word on sizing, merging and group footers. The view has settings for some of
  // the same matters, such as ColumnHorzSizing next to HorzSizing here, and the column answers for
  // itself alone.
  RTL_CLASS(TcxCustomGridColumnOptions, grid::TcxCustomGridTableItemOptions)

 public:
  using grid::TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  void Assign(rtl::TPersistent* Source) override;
  CX_GRIDVIEWS_OPTION(bool, AutoWidthSizable)
  CX_GRIDVIEWS_OPTION(bool, CellMerging)
  CX_GRIDVIEWS_OPTION(bool, GroupFooters)
  CX_GRIDVIEWS_OPTION(bool, HorzSizing)

 private:
  // A new column can be sized and takes part in auto width and group footers; merging equal cells
  // has to be asked for.
  bool FAutoWidthSizable = true;
  bool FCellMerging = false;
  bool FGroupFooters = true;
  bool FHorzSizing = true;
};

// Adds no setting. TcxGridColumn::Options() returns this type through an unchecked cast, so the
// column's GetOptionsClass has to name this class or one derived from it.
class TcxGridColumnOptions : public TcxCustomGridColumnOptions {
  RTL_CLASS(TcxGridColumnOptions, TcxCustomGridColumnOptions)

 public:
  using TcxCustomGridColumnOptions::TcxCustomGridColumnOptions;
};

class TcxGridColumnStyles : public grid::TcxCustomGridTableItemStyles {
  RTL_CLASS(TcxGridColumnStyles, grid::TcxCustomGridTableItemStyles)

 public:
  // Marks the start of the column's numbers and so equals isFooter; 0 is left to the base. The
  // range ends at isColumnLast, 3, and a descendant continues at 4. These numbers are unrelated to
  // the vs values of the view's styles: the header is 3 here and 19 there.
  static constexpr int isColumnFirst = 1;
  static constexpr int isFooter = 1;
  static constexpr int isGroupSummary = 2;
  static constexpr int isHeader = 3;
  static constexpr int isColumnLast = 3;
  using grid::TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
  void Assign(rtl::TPersistent* Source) override;
  // The fallback when neither an event nor a style of this column decides. AData has to fit Index,
  // as it does in the view's styles.
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  TcxGridColumn* Column() const;
  TcxGridTableView* GridView() const;
  lookandfeel::TcxStyle* Footer() const { return GetStyle(isFooter); }
  void SetFooter(lookandfeel::TcxStyle* AValue) { SetStyle(isFooter, AValue); }
  lookandfeel::TcxStyle* GroupSummary() const { return GetStyle(isGroupSummary); }
  void SetGroupSummary(lookandfeel::TcxStyle* AValue) { SetStyle(isGroupSummary, AValue); }
  lookandfeel::TcxStyle* Header() const { return GetStyle(isHeader); }
  void SetHeader(lookandfeel::TcxStyle* AValue) { SetStyle(isHeader, AValue); }
  // The column's event first, then the view's.
  void GetFooterParams(TcxCustomGridRow* ARow, int AFooterGroupLevel, data::TcxDataSummaryItem* ASummaryItem,
                       core::TcxViewParams& AParams);
  void GetGroupSummaryParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                             core::TcxViewParams& AParams);
  void GetHeaderParams(core::TcxViewParams& AParams);
  void SetOnGetFooterStyle(const TcxGridGetCellStyleEvent& AValue);
  void SetOnGetFooterStyleEx(const TcxGridGetFooterStyleExEvent& AValue);
  void SetOnGetFooterSummaryStyle(const TcxGridGetFooterSummaryStyleEvent& AValue);
  void SetOnGetGroupSummaryStyle(const TcxGridGetGroupSummaryStyleEvent& AValue);
  void SetOnGetHeaderStyle(const TcxGridGetHeaderStyleEvent& AValue);

 private:
  // The column's own copy of the view styles' helper, for the five events below. It too can be
  // used only where its definition is in sight.
  template <class E>
  void SetEvent(E& AField, const E& AValue);
  TcxGridGetCellStyleEvent FOnGetFooterStyle;
  TcxGridGetFooterStyleExEvent FOnGetFooterStyleEx;
  TcxGridGetFooterSummaryStyleEvent FOnGetFooterSummaryStyle;
  TcxGridGetGroupSummaryStyleEvent FOnGetGroupSummaryStyle;
  TcxGridGetHeaderStyleEvent FOnGetHeaderStyle;
};

// Reads and writes the data controller's summary for the column: footer
// (0), group footer (1) and group (2).
class TcxGridColumnSummary : public rtl::TPersistent {
  // A view onto the data controller, not a store: the one field is the column. Reading a kind
  // after someone has changed the controller's summary items therefore gives the new state.
  RTL_CLASS(TcxGridColumnSummary, rtl::TPersistent)

 public:
  // The column owns this object through FSummary, so the plain pointer back cannot outlive its
  // target.
  explicit TcxGridColumnSummary(TcxCustomGridColumn* AColumn) : FColumn(AColumn) {}
  // Copies by writing to this column's summary items in the data controller, so assigning from
  // another column changes the data side and not only an options object.
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridColumn* Column() const { return FColumn; }
  // AIndex must be 0, 1 or 2. The named accessors below are fixed uses of it:
  // SetGroupFooterKind(v) is SetKind(1, v) and GroupFormat() is Format(2).
  data::TcxSummaryKind Kind(int AIndex) const;
  void SetKind(int AIndex, data::TcxSummaryKind AValue);
  String Format(int AIndex) const;
  void SetFormat(int AIndex, const String& AValue);
  data::TcxSummaryKind FooterKind() const { return Kind(0); }
  void SetFooterKind(data::TcxSummaryKind AValue) { SetKind(0, AValue); }
  String FooterFormat() const { return Format(0); }
  void SetFooterFormat(const String& AValue) { SetFormat(0, AValue); }
  data::TcxSummaryKind GroupFooterKind() const { return Kind(1); }
  void SetGroupFooterKind(data::TcxSummaryKind AValue) { SetKind(1, AValue); }
  String GroupFooterFormat() const { return Format(1); }
  void SetGroupFooterFormat(const String& AValue) { SetFormat(1, AValue); }
  data::TcxSummaryKind GroupKind() const { return Kind(2); }
  void SetGroupKind(data::TcxSummaryKind AValue) { SetKind(2, AValue); }
  String GroupFormat() const { return Format(2); }
  void SetGroupFormat(const String& AValue) { SetFormat(2, AValue); }
  // Sorting by the group footer's summary and sorting by the group's own are separate questions,
  // since the two summaries of one column can be of different kinds.
  bool SortByGroupFooterSummary() const;
  void SetSortByGroupFooterSummary(bool AValue);
  bool SortByGroupSummary() const;
  void SetSortByGroupSummary(bool AValue);

 private:
  // Together with Position this turns an index into a place: this picks the list of summary items,
  // the other the position within that list. Both must read 0, 1 and 2 alike, or a footer setting
  // would land on a group summary.
  data::TcxDataSummaryItems* SummaryItems(int AIndex) const;
  data::TcxSummaryPosition Position(int AIndex) const;
  int ItemIndex() const;
  TcxCustomGridColumn* FColumn;
};

using TcxGridColumnCompareValuesEvent =
    rtl::Method<void(TcxGridColumn* Sender, editors::TcxCustomEditProperties* AProperties1,
                     const rtl::Variant& AValue1, editors::TcxCustomEditProperties* AProperties2,
                     const rtl::Variant& AValue2, bool& AAreEqual)>;
using TcxGridColumnCompareRowValuesEvent =
    rtl::Method<void(TcxGridColumn* Sender, TcxGridDataRow* ARow1, editors::TcxCustomEditProperties* AProperties1,
                     const rtl::Variant& AValue1, TcxGridDataRow* ARow2,
                     editors::TcxCustomEditProperties* AProperties2, const rtl::Variant& AValue2,
                     bool& AAreEqual)>;
using TcxGridColumnCustomDrawHeaderEvent = rtl::Method<void(
    TcxGridTableView* Sender, core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridGroupSummaryCellCustomDrawEvent =
    rtl::Method<void(rtl::TObject* Sender, core::TcxCanvas* ACanvas, TcxGridGroupRow* ARow, TcxGridColumn* AColumn,
                     data::TcxDataSummaryItem* ASummaryItem, grid::TcxCustomGridViewCellViewInfo* AViewInfo,
                     bool& ADone)>;

// The table's part of a column: header look, summary alignment, grouping, cell selection, merging
// and widths. It builds its options, styles and summary through virtual factories so that a
// descendant can replace them, and leaves the click and drawing events to TcxGridColumn.
class TcxCustomGridColumn : public grid::TcxCustomGridTableItem {
  RTL_CLASS(TcxCustomGridColumn, grid::TcxCustomGridTableItem)

 public:
  explicit TcxCustomGridColumn(rtl::TComponent* AOwner);
  ~TcxCustomGridColumn() override;
  // A virtual call made inside a constructor does not reach a descendant's override. Work that
  // needs the final class, such as the factories GetOptionsClass and CreateSummary, therefore has
  // to wait for this step.
  void AfterConstruction() override;
  // The counterpart of AfterConstruction: it runs while the object is still complete, so overrides
  // in descendants can still be reached, which is no longer so inside the destructor of this
  // class.
  void BeforeDestruction() override;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridTableView* GridView() const;
  // The cast is unchecked and holds because GetOptionsClass decides which class the base creates.
  // An override there that returns something not derived from TcxCustomGridColumnOptions would
  // break this accessor.
  TcxCustomGridColumnOptions* Options() const {
    return static_cast<TcxCustomGridColumnOptions*>(grid::TcxCustomGridTableItem::Options());
  }
  TcxGridColumnStyles* Styles() const {
    return static_cast<TcxGridColumnStyles*>(grid::TcxCustomGridTableItem::Styles());
  }
  TcxGridColumnSummary* Summary() const { return FSummary.get(); }
  // Copies the values into the column's own summary object. The caller keeps AValue, and a pointer
  // obtained earlier from Summary() stays good.
  void SetSummary(TcxGridColumnSummary* AValue) { FSummary->Assign(AValue); }

  // Footer and group summary alignment: the editor's while not set.
  ui::TAlignment FooterAlignmentHorz() const;
  // Also marks the alignment as assigned, so choosing left is remembered as a choice even though
  // the field already holds that value.
  void SetFooterAlignmentHorz(ui::TAlignment AValue);
  bool IsFooterAlignmentHorzAssigned() const { return FIsFooterAlignmentHorzAssigned; }
  ui::TAlignment GroupSummaryAlignment() const;
  void SetGroupSummaryAlignment(ui::TAlignment AValue);
  bool IsGroupSummaryAlignmentAssigned() const { return FIsGroupSummaryAlignmentAssigned; }
  ui::TBitmap* HeaderGlyph() const { return FHeaderGlyph.get(); }
  // The picture is copied into the column's bitmap, so the caller keeps AValue and may free it.
  // The bitmap object itself stays the same for the life of the column.
  void SetHeaderGlyph(ui::TBitmap* AValue) { FHeaderGlyph->Assign(AValue); }
  ui::TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(ui::TAlignment AValue);
  core::TcxAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(core::TcxAlignmentVert AValue);
  int HeaderImageIndex() const { return FHeaderImageIndex; }
  void SetHeaderImageIndex(int AValue);
  const String& HeaderHint() const { return FHeaderHint; }
  void SetHeaderHint(const String& AValue) { FHeaderHint = AValue; }
  core::TdxDefaultBoolean VisibleForEditForm() const { return FVisibleForEditForm; }
  void SetVisibleForEditForm(core::TdxDefaultBoolean AValue);
  // Turns the three-state setting into yes or no. bDefault has no answer of its own, so callers
  // should ask this and not compare VisibleForEditForm() with true.
  bool IsVisibleForEditForm() const;

  // Grouping: hides the column on grouping and shows it again on
  // ungrouping as the options say. False when the column cannot group.
  bool GroupBy(int AGroupIndex, bool ACanShow = true);
  // Cell multi-selection.
  bool Selected() const { return FSelected; }
  // Has to keep two records in step: the flag in the column and the view's list of selected
  // columns. Changing the flag alone would leave SelectedColumnCount() wrong.
  void SetSelected(bool AValue);
  bool IsPreview() const;
  // There is no flag for this in the column. The view's preview holds a single column pointer, so
  // making one column the preview takes the role from the one that had it.
  void SetIsPreview(bool AValue);
  void FocusWithSelection();
  bool HasGlyph() const;

  virtual bool CanCellMerging();
  virtual bool CanShowGroupFooters();
  virtual bool HideOnGrouping();
  virtual bool GetIsLeft();
  // Left and right depend on the column's place among the visible ones, and so have no constant
  // answer like GetIsTop and GetIsBottom below.
  virtual bool GetIsRight();
  // Headers of a plain table stand in one line, so each column touches both the top and the bottom
  // edge. A view with several header lines has to override this.
  virtual bool GetIsTop() { return true; }
  virtual bool GetIsBottom() { return true; }
  // The Most... forms fall back on the simpler question. A descendant that overrides GetIsLeft
  // alone gets a matching answer here without more work.
  virtual bool GetIsMostLeft() { return GetIsLeft(); }
  virtual bool GetIsMostRight() { return GetIsRight(); }
  virtual bool GetIsMostBottom() { return GetIsBottom(); }
  // Whether two vertically adjacent cells merge.
  bool DoCompareValuesForCellMerging(TcxGridDataRow* ARow1, editors::TcxCustomEditProperties* AProperties1,
                                     const rtl::Variant& AValue1, TcxGridDataRow* ARow2,
                                     editors::TcxCustomEditProperties* AProperties2, const rtl::Variant& AValue2);

  // Capabilities refined for the table.
  bool CanEdit() override;
  bool CanFocus(grid::TcxCustomGridRecord* ARecord) override;
  bool CanFilter(bool AVisually) override;
  bool CanGroup() override;
  bool CanSort() override;
  bool CanIncSearch() override;
  // Asks whether the user may drag the column's edge. That is apart from HasFixedWidth, which
  // concerns how the widths are worked out.
  bool CanHorzSize();
  bool HasFixedWidth() override;
  bool GetActuallyVisible() override;

  // While the filter row is focused, what its editor shows and writes: the
  // filter row's value, without (and with) the begins-with mask when the
  // filter row filters while typing.
  rtl::Variant GetEditValue() override;
  // Must undo exactly what GetEditValue does. If one of them changed alone, the mask would show up
  // in the editor or be added again each time the value passes through.
  void SetEditValue(const rtl::Variant& AValue) override;
  // Asked for one record because the mask concerns the filter row only; in an ordinary data row
  // the value is edited as it is.
  bool SupportsBeginsWithFilterOperator(grid::TcxCustomGridRecord* ARecord);

  // The widest of header, footer and cells; forced widths keep the others.
  int CalculateBestFitWidth() override;
  void BestFitApplied(bool AFireEvents) override;
  // Sets the width the user sized to. With auto width on, every column's
  // displayed width is made its own before and after, so that the others keep
  // what they showed; a descendant marks the column as the one sized for the
  // time of the assignment.
  virtual void ForceWidth(int AValue);
  // Without auto width: whether no layout reads the forced column between its
  // new width and the closing change, so one update bracket may hold both.
  virtual bool ForcedWidthIsLaidOutOnce() { return true; }
  // Makes the displayed widths the columns' own widths.
  virtual void AssignColumnWidths();
  // Under auto width in an update bracket, where no layout follows the new
  // width: shares the client out again from the widths as they stand, this
  // column held, so that AssignColumnWidths takes them. False when the laid
  // out headers are not those of the visible columns: nothing to take then.
  virtual bool ShareOutAutoWidths();
  // Keeps its width while the widths of the columns are spread: a fixed
  // width, or the controller keeps it while a column is force-sized.
  virtual bool GetFixed();

  // Stored layouts: "GroupIndex" and "Width" before the item's keys.
  using grid::TcxCustomGridTableItem::GetProperties;
  // GroupIndex and Width are names of this class; other names belong to the base and must be
  // passed on to it in the two methods that follow, or the item's own keys would be lost from
  // stored layouts.
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;

  const TcxGridColumnCompareValuesEvent& OnCompareValuesForCellMerging() const {
    return FOnCompareValuesForCellMerging;
  }
  void SetOnCompareValuesForCellMerging(const TcxGridColumnCompareValuesEvent& AValue) {
    FOnCompareValuesForCellMerging = AValue;
  }
  const TcxGridColumnCompareRowValuesEvent& OnCompareRowValuesForCellMerging() const {
    return FOnCompareRowValuesForCellMerging;
  }
  void SetOnCompareRowValuesForCellMerging(const TcxGridColumnCompareRowValuesEvent& AValue) {
    FOnCompareRowValuesForCellMerging = AValue;
  }

 protected:
  grid::TcxGridTableItemOptionsClass GetOptionsClass() override;
  TcxGridTableItemStylesClass GetStylesClass() override;
  // The object returned goes into FSummary, which owns and frees it. A descendant can return its
  // own class here, derived from TcxGridColumnSummary.
  virtual TcxGridColumnSummary* CreateSummary();

 private:
  friend class TcxGridColumn;
  // Has the form of a notify event so that the bitmap can report a change made to it directly,
  // without SetHeaderGlyph being called.
  void HeaderGlyphChanged(rtl::TObject* Sender);
  bool IsEditFormVisible() const;
  ui::TAlignment DefaultAlignment() const;
  rtl::OwnedPtr<TcxGridColumnSummary> FSummary;
  rtl::OwnedPtr<ui::TBitmap> FHeaderGlyph;
  ui::TAlignment FFooterAlignmentHorz = ui::TAlignment::taLeftJustify;
  ui::TAlignment FGroupSummaryAlignment = ui::TAlignment::taLeftJustify;
  ui::TAlignment FHeaderGlyphAlignmentHorz = ui::TAlignment::taLeftJustify;
  core::TcxAlignmentVert FHeaderGlyphAlignmentVert = core::TcxAlignmentVert::vaCenter;
  // -1 means no image. 0 cannot serve for that, being the index of the first image in a list.
  int FHeaderImageIndex = -1;
  String FHeaderHint;
  // This flag and the next are needed because taLeftJustify is both the start value of the fields
  // and a valid choice. The value alone could not show whether to follow the editor: a
  // right-aligned number column would jump to the left.
  bool FIsFooterAlignmentHorzAssigned = false;
  bool FIsGroupSummaryAlignmentAssigned = false;
  // Repeats what the view's FSelectedColumns says, so that a cell being drawn can be tested
  // without searching the list.
  bool FSelected = false;
  core::TdxDefaultBoolean FVisibleForEditForm = core::TdxDefaultBoolean::bDefault;
  TcxGridColumnCompareValuesEvent FOnCompareValuesForCellMerging;
  TcxGridColumnCompareRowValuesEvent FOnCompareRowValuesForCellMerging;
};

// The column class the view's accessors return. It adds the header click and the custom drawing
// events; drawing and clicking concern the column first and the view afterwards.
class TcxGridColumn : public TcxCustomGridColumn {
  RTL_CLASS(TcxGridColumn, TcxCustomGridColumn)

 public:
  using TcxCustomGridColumn::TcxCustomGridColumn;
  void Assign(rtl::TPersistent* Source) override;
  TcxGridColumnOptions* Options() const {
    return static_cast<TcxGridColumnOptions*>(grid::TcxCustomGridTableItem::Options());
  }
  using THeaderClickEvent = rtl::TNotifyEvent;
  void SetOnHeaderClick(const rtl::TNotifyEvent& AValue) { FOnHeaderClick = AValue; }
  void SetOnCustomDrawHeader(const TcxGridColumnCustomDrawHeaderEvent& AValue) { FOnCustomDrawHeader = AValue; }
  void SetOnCustomDrawFooterCell(const TcxGridColumnCustomDrawHeaderEvent& AValue) {
    FOnCustomDrawFooterCell = AValue;
  }
  void SetOnCustomDrawGroupSummaryCell(const TcxGridGroupSummaryCellCustomDrawEvent& AValue) {
    FOnCustomDrawGroupSummaryCell = AValue;
  }
  // Tells whether a handler is set, without drawing. The view has methods of the same names for
  // its own handlers, and a cell is custom drawn when either side has one.
  bool HasCustomDrawHeader() const { return static_cast<bool>(FOnCustomDrawHeader); }
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(FOnCustomDrawFooterCell); }
  bool HasCustomDrawGroupSummaryCell() const { return static_cast<bool>(FOnCustomDrawGroupSummaryCell); }
  // The handlers report through ADone, and the result passes that on: true means the cell has been
  // drawn and the default drawing must not cover it.
  virtual bool DoCustomDrawFooterCell(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  virtual bool DoCustomDrawGroupSummaryCell(core::TcxCanvas* ACanvas, TcxGridGroupRow* ARow,
                                            data::TcxDataSummaryItem* ASummaryItem,
                                            grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  virtual bool DoCustomDrawHeader(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  // The column's event, then the view's.
  virtual void DoHeaderClick();

 protected:
  grid::TcxGridTableItemOptionsClass GetOptionsClass() override;

 private:
  rtl::TNotifyEvent FOnHeaderClick;
  TcxGridColumnCustomDrawHeaderEvent FOnCustomDrawHeader;
  TcxGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TcxGridGroupSummaryCellCustomDrawEvent FOnCustomDrawGroupSummaryCell;
};

// ---- the view ----------------------------------------------------------------------------------------------
using TcxGridColumnEvent = rtl::Method<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridGroupRowChangingEvent =
    rtl::Method<void(TcxGridTableView* Sender, TcxGridGroupRow* AGroup, bool& AAllow)>;
using TcxGridGroupRowEvent = rtl::Method<void(TcxGridTableView* Sender, TcxGridGroupRow* AGroup)>;
using TcxGridTableCellCustomDrawEvent = rtl::Method<void(
    TcxGridTableView* Sender, core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo, bool& ADone)>;

class TcxGridTableView : public grid::TcxCustomGridTableView {
  RTL_CLASS(TcxGridTableView, grid::TcxCustomGridTableView)

 public:
  explicit TcxGridTableView(rtl::TComponent* AOwner);
  ~TcxGridTableView() override;

  // ---- typed accessors
  int ColumnCount() const { return ItemCount(); }
  // Three numberings exist side by side. With the columns Id, Name and City and Id hidden,
  // Columns(0) is Id but VisibleColumns(0) is Name, and GroupedColumns counts only those grouped
  // by. An index taken from one must not be used with another. The casts are unchecked and rely on
  // GetItemClass.
  TcxGridColumn* Columns(int AIndex) const { return static_cast<TcxGridColumn*>(Items(AIndex)); }
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TcxGridColumn* VisibleColumns(int AIndex) const { return static_cast<TcxGridColumn*>(VisibleItems(AIndex)); }
  int GroupedColumnCount() const { return GroupedItemCount(); }
  TcxGridColumn* GroupedColumns(int AIndex) const { return static_cast<TcxGridColumn*>(GroupedItems(AIndex)); }
  TcxGridColumn* CreateColumn() { return static_cast<TcxGridColumn*>(CreateItem()); }
  // The typed accessors from here on spare callers a cast from the base's type. Each has to fit
  // the class that the matching factory override below names.
  TcxGridViewData* ViewData() const;
  TcxGridTableOptionsBehavior* OptionsBehavior() const;
  TcxGridTableOptionsCustomize* OptionsCustomize() const;
  TcxGridTableOptionsData* OptionsData() const;
  TcxGridTableOptionsSelection* OptionsSelection() const;
  TcxGridTableOptionsView* OptionsView() const;
  TcxGridTableFiltering* Filtering() const;
  TcxGridTableDateTimeHandling* DateTimeHandling() const;
  TcxGridTableBackgroundBitmaps* BackgroundBitmaps() const;
  TcxGridTableViewStyles* Styles() const;
  TcxGridTableViewNavigator* Navigator() const;
  // The unbound grid data controller or a dataset-bound one: what both share.
  data::TcxCustomDataController* DataController() const { return grid::TcxCustomGridTableView::DataController(); }
  TcxGridEditFormOptions* EditForm() const { return FEditForm.get(); }
  // As with the three setters like it below, the values are copied into the object the view owns.
  // The object is not replaced, so pointers handed out before stay good and AValue remains the
  // caller's.
  void SetEditForm(TcxGridEditFormOptions* AValue) { FEditForm->Assign(AValue); }
  TcxGridFilterRowOptions* FilterRow() const { return FFilterRow.get(); }
  void SetFilterRow(TcxGridFilterRowOptions* AValue) { FFilterRow->Assign(AValue); }
  TcxGridNewItemRowOptions* NewItemRow() const { return FNewItemRow.get(); }
  void SetNewItemRow(TcxGridNewItemRowOptions* AValue) { FNewItemRow->Assign(AValue); }
  TcxGridPreview* Preview() const { return FPreview.get(); }
  void SetPreview(TcxGridPreview* AValue) { FPreview->Assign(AValue); }
  // The view owns the form; the pointer is only lent, and the caller must not delete it.
  TcxGridTableViewInplaceEditForm* InplaceEditForm() const { return FInplaceEditForm.get(); }
  bool AllowCellMerging() const { return FAllowCellMerging; }

  // ---- predicates
  virtual bool CanCellMerging();
  // Whether any merging is in use, as opposed to CanCellMerging, which says whether the view
  // permits it. It is not virtual: a descendant changes the answer through CanCellMerging.
  bool HasCellMerging();
  bool CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) override;
  bool CanShowOtherRecordsInPlace() override;
  virtual bool CanOffsetHorz();
  virtual bool IsFixedGroupsMode();
  // The column whose width is being set by force (sized by the user or best
  // fit), for the time of the assignment.
  grid::TcxCustomGridTableItem* ForcingWidthItem() const { return FForcingWidthItem; }
  // Has to be set back to null when the width has been assigned. A column left here would go on
  // being held at its width each time the others are spread.
  void SetForcingWidthItem(grid::TcxCustomGridTableItem* AValue) { FForcingWidthItem = AValue; }
  bool GetResizeOnBoundsChange() override;
  virtual bool IsRecordHeightDependsOnData();
  bool IsPreviewHeightFixed();
  // A view where this is true can find a row's place by multiplying. It cannot hold when a row's
  // height depends on its data, as with a preview that grows with its text.
  bool IsEqualHeightRecords() override;
  bool UseRestHeightForDetails();
  virtual bool UpdateOnDetailDataChange();
  void DetailDataChanged(grid::TcxCustomGridView* ADetail) override;
  bool CanBeLookupList() { return true; }
  bool IsMasterView() const;
  bool GetCellMultiSelect() const;
  // The view's answer, which a descendant can override. The method of the same name in the
  // behaviour options looks at the stored mode alone, so code that lays out or edits should ask
  // here.
  virtual bool IsInplaceEditFormMode();
  virtual TcxGridMasterRowDblClickAction MasterRowDblClickAction();
  virtual bool CanShowInplaceEditForm();
  virtual void GetInplaceEditFormClientBounds(ui::TRect& R);
  // Returns by value what GetInplaceEditFormClientBounds fills in by reference. Only the latter is
  // virtual, so a descendant that moves the form overrides that one and this follows.
  ui::TRect GetInplaceEditFormClientRect();
  // With cell multi-selection a cell counts as selected only where a selected record meets a
  // selected column; without it the record decides, and the columns' flags do not matter.
  bool CalculateDataCellSelected(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem) override;
  void ItemVisibilityChanged(grid::TcxCustomGridTableItem* AItem, bool AVisible) override;
  // The columns copied: visible ones in order, only the selected with cell
  // multi-selection unless all are copied, the preview column at the end.
  void GetItemsListForClipboard(std::vector<grid::TcxCustomGridTableItem*>& AList, bool ACopyAll) override;
  String GetLayoutCustomizationFormButtonCaption() { return u"Columns customization"; }
  // The layout editor takes back an edited copy.
  void AssignLayout(grid::TcxCustomGridView* ALayoutView) override;
  void BeforeEditLayout(grid::TcxCustomGridView* ALayoutView) override;

  void AddItem(grid::TcxCustomGridTableItem* AItem) override;
  // Columns are held by plain pointers in the list of selected ones, in the selection anchor and
  // in the preview. Each of these has to let go of a column that leaves, or it would point to
  // freed memory; Preview()->ColumnRemoved does so for the preview.
  void RemoveItem(grid::TcxCustomGridTableItem* AItem) override;
  // The data controller's news also open and close the edit form.
  void UpdateControl(data::TcxUpdateControlInfo* AInfo) override;
  // Split from UpdateControl so that a descendant can change how the form follows the data without
  // touching the rest of the update.
  virtual void UpdateInplaceEditForm(data::TcxUpdateControlInfo* AInfo);
  // Opens a bracket that AfterRestoring closes. In between, the properties of a layout arrive one
  // by one, so the view passes through combinations that the finished layout never has.
  void BeforeRestoring() override;
  void AfterRestoring() override;
  // Stored layouts add the edit form's kept layout as the child "Layout".
  void GetChildren(rtl::TStringList* AChildren) override;
  using grid::TcxCustomGridTableView::GetChildren;
  // Deals with a child that the stored layout does not contain, and must let the base handle the
  // children it does not know itself.
  void DeleteChild(const String& AObjectName, rtl::TObject* AObject) override;
  // The columns and the edit form's layout items are named after the view: they follow a rename.
  void SetName(const String& AValue) override;
  // The object a press on a movable column's header drags: the controller's.
  virtual lookandfeel::TcxDragAndDropObjectClass GetColumnHeaderDragAndDropObjectClass();

  // ---- cell selection of columns (cell multi-selection)
  int SelectedColumnCount() const { return static_cast<int>(FSelectedColumns.size()); }
  // Checks its range: a negative index turns into a huge size_t, so -1 makes at() throw
  // std::out_of_range just as an index past the end does. The order is that of the list, not that
  // of the columns on screen.
  TcxGridColumn* SelectedColumns(int AIndex) const { return FSelectedColumns.at(static_cast<size_t>(AIndex)); }
  // Emptying the list is not enough, since each selected column carries its own flag. If the flags
  // stayed set, those cells would go on looking selected.
  void ClearCellSelection();
  TcxGridColumn* CellSelectionAnchor() const { return FCellSelectionAnchor; }
  // The fixed end from which a range of columns is extended. The pointer is borrowed and null when
  // there is no anchor, so it must be dropped when its column is removed.
  void SetCellSelectionAnchor(TcxGridColumn* AValue) { FCellSelectionAnchor = AValue; }

  // ---- events
  void SetOnColumnHeaderClick(const TcxGridColumnEvent& AValue);
  void SetOnColumnPosChanged(const TcxGridColumnEvent& AValue);
  void SetOnColumnSizeChanged(const TcxGridColumnEvent& AValue);
  void SetOnCustomDrawColumnHeader(const TcxGridTableCellCustomDrawEvent& AValue);
  void SetOnCustomDrawFooterCell(const TcxGridTableCellCustomDrawEvent& AValue);
  void SetOnCustomDrawGroupCell(const TcxGridTableCellCustomDrawEvent& AValue);
  void SetOnCustomDrawGroupSummaryCell(const TcxGridGroupSummaryCellCustomDrawEvent& AValue);
  void SetOnCustomDrawIndicatorCell(const TcxGridTableCellCustomDrawEvent& AValue);
  void SetOnLeftPosChanged(const rtl::TNotifyEvent& AValue);
  // These four are assigned directly, so the view is not told when a handler changes. That is
  // enough here: they are looked up at the moment a group opens or closes and do not affect what
  // is already drawn.
  TcxGridGroupRowEvent FOnGroupRowCollapsed;
  TcxGridGroupRowChangingEvent FOnGroupRowCollapsing;
  TcxGridGroupRowEvent FOnGroupRowExpanded;
  TcxGridGroupRowChangingEvent FOnGroupRowExpanding;
  bool HasCustomDrawColumnHeader() const { return static_cast<bool>(FOnCustomDrawColumnHeader); }
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(FOnCustomDrawFooterCell); }
  bool HasCustomDrawGroupCell() const { return static_cast<bool>(FOnCustomDrawGroupCell); }
  bool HasCustomDrawGroupSummaryCell() const { return static_cast<bool>(FOnCustomDrawGroupSummaryCell); }
  bool HasCustomDrawIndicatorCell() const { return static_cast<bool>(FOnCustomDrawIndicatorCell); }
  // The view's half of a header click: the column's DoHeaderClick raises its own event first and
  // then comes here.
  virtual void DoColumnHeaderClick(TcxGridColumn* AColumn);
  virtual void DoColumnPosChanged(TcxGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TcxGridColumn* AColumn);
  virtual bool DoCustomDrawColumnHeader(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  // Works like the column's method of the same name, with true meaning drawn, but the handler gets
  // the view as Sender.
  virtual bool DoCustomDrawFooterCell(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  virtual bool DoCustomDrawGroupCell(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  virtual bool DoCustomDrawGroupSummaryCell(core::TcxCanvas* ACanvas, TcxGridGroupRow* ARow, TcxGridColumn* AColumn,
                                            data::TcxDataSummaryItem* ASummaryItem,
                                            grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  virtual bool DoCustomDrawIndicatorCell(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo);
  virtual void DoLeftPosChanged();
  virtual void DoGroupRowCollapsed(TcxGridGroupRow* AGroup);
  // Comes before the change and returns the handler's AAllow, so false keeps the group open.
  // DoGroupRowCollapsed follows only after the group has closed and can no longer stop it.
  virtual bool DoGroupRowCollapsing(TcxGridGroupRow* AGroup);
  virtual void DoGroupRowExpanded(TcxGridGroupRow* AGroup);
  virtual bool DoGroupRowExpanding(TcxGridGroupRow* AGroup);

  // ---- stored layouts
  using grid::TcxCustomGridTableView::GetProperties;
  // As with columns, the names listed here, read in GetPropertyValue and taken in SetPropertyValue
  // must be the same set, with unknown names left to the base.
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;

 protected:
  // Makes the table's own option objects beside those of the base. What is made here has to be
  // released in DestroyOptions, and not used after that by a late notification.
  void CreateOptions() override;
  void DestroyOptions() override;
  void CreateHandlers() override;
  void DestroyHandlers() override;
  void DoAssign(grid::TcxCustomGridView* ASource) override;
  // The second half of copying a view. Column pointers of the source are no use here: the preview,
  // for one, takes a column of another view as none. They have to be replaced by this view's
  // counterparts, which exist only once the columns have been copied.
  void AfterAssign(grid::TcxCustomGridView* ASource) override;
  // Class factories.
  grid::TcxGridControllerClass GetControllerClass() override;
  // The base builds each part from the class named by its factory. Changing one to a class outside
  // the expected line compiles here but breaks the typed accessor that casts the part.
  grid::TcxGridDataControllerClass GetDataControllerClass() override;
  grid::TcxGridPainterClass GetPainterClass() override;
  grid::TcxGridViewDataClass GetViewDataClass() override;
  grid::TcxGridViewInfoClass GetViewInfoClass() override;
  grid::TcxGridViewInfoCacheClass GetViewInfoCacheClass() override;
  grid::TcxGridBackgroundBitmapsClass GetBackgroundBitmapsClass() override;
  grid::TcxGridOptionsBehaviorClass GetOptionsBehaviorClass() override;
  grid::TcxGridOptionsDataClass GetOptionsDataClass() override;
  grid::TcxGridOptionsSelectionClass GetOptionsSelectionClass() override;
  grid::TcxGridOptionsViewClass GetOptionsViewClass() override;
  grid::TcxGridViewStylesClass GetStylesClass() override;
  grid::TcxGridOptionsFactory<grid::TcxCustomGridTableDateTimeHandling> GetDateTimeHandlingClass() override;
  grid::TcxGridOptionsFactory<grid::TcxCustomGridTableFiltering> GetFilteringClass() override;
  grid::TcxGridOptionsFactory<grid::TcxGridViewNavigator> GetNavigatorClass() override;
  grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize> GetOptionsCustomizeClass() override;
  const rtl::ClassInfo& GetSummaryGroupItemLinkClass() override;
  const rtl::ClassInfo& GetSummaryItemClass() override;
  // Columns(), VisibleColumns(), GroupedColumns() and CreateColumn() cast to TcxGridColumn
  // unchecked, so an override must name that class or one derived from it.
  grid::TcxGridTableItemClass GetItemClass() override;
  // This factory and those after it are new in the table view, for parts the base does not know.
  // They are virtual so that a descendant can put its own class in place.
  virtual grid::TcxGridOptionsFactory<TcxGridFilterRowOptions> GetFilterRowOptionsClass();
  using TcxGridInplaceEditFormClass = TcxGridTableViewInplaceEditForm* (*)(TcxGridTableView*);
  // Gives a plain function pointer that takes the view and returns a new form. The form goes into
  // FInplaceEditForm, which owns it, so the function must not return one that is shared.
  virtual TcxGridInplaceEditFormClass GetInplaceEditFormClass();
  virtual grid::TcxGridOptionsFactory<TcxGridNewItemRowOptions> GetNewItemRowOptionsClass();
  virtual grid::TcxGridOptionsFactory<TcxGridPreview> GetPreviewClass();

 private:
  // Lets a column reach AddSelectedColumn and RemoveSelectedColumn, which stay private because the
  // list and the column's flag must change together.
  friend class TcxCustomGridColumn;
  template <class E>
  void SetEvent(E& AField, const E& AValue);
  void RemoveSelectedColumn(TcxGridColumn* AColumn);
  void AddSelectedColumn(TcxGridColumn* AColumn);

  bool FAllowCellMerging = true;
  grid::TcxCustomGridTableItem* FForcingWidthItem = nullptr;
  // Members are destroyed in reverse order of declaration, so unless DestroyOptions has released
  // them before, the preview goes first and these options last. The form itself is gone before the
  // options that refer to it.
  rtl::OwnedPtr<TcxGridEditFormOptions> FEditForm;
  rtl::OwnedPtr<TcxGridFilterRowOptions> FFilterRow;
  rtl::OwnedPtr<TcxGridTableViewInplaceEditForm> FInplaceEditForm;
  rtl::OwnedPtr<TcxGridNewItemRowOptions> FNewItemRow;
  rtl::OwnedPtr<TcxGridPreview> FPreview;
  // One list for the whole view, not one for each row. The same columns apply in each selected
  // row: 3 rows and 2 columns make 6 selected cells.
  std::vector<TcxGridColumn*> FSelectedColumns;
  TcxGridColumn* FCellSelectionAnchor = nullptr;
  TcxGridColumnEvent FOnColumnHeaderClick;
  TcxGridColumnEvent FOnColumnPosChanged;
  TcxGridColumnEvent FOnColumnSizeChanged;
  TcxGridTableCellCustomDrawEvent FOnCustomDrawColumnHeader;
  TcxGridTableCellCustomDrawEvent FOnCustomDrawFooterCell;
  TcxGridTableCellCustomDrawEvent FOnCustomDrawGroupCell;
  TcxGridGroupSummaryCellCustomDrawEvent FOnCustomDrawGroupSummaryCell;
  TcxGridTableCellCustomDrawEvent FOnCustomDrawIndicatorCell;
  rtl::TNotifyEvent FOnLeftPosChanged;
};

// ---- hit tests ------------------------------------------------------------------------------------------
class TcxGridGroupByBoxHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridGroupByBoxHitTest, grid::TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htGroupByBox; }
};

// Base of the hits that concern a column. It sets no code of its own and leaves that to its
// descendants, so code that needs just the column can test for this class.
class TcxCustomGridColumnHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(TcxCustomGridColumnHitTest, grid::TcxCustomGridViewHitTest)

 public:
  // ASource comes as the general hit-test type, so the two fields can be taken only from a source
  // that is a column hit test itself.
  void Assign(grid::TcxCustomGridHitTest* ASource) override;
  // Filled in from outside by whoever makes the hit test, and not owned. Null until then.
  TcxGridColumn* Column = nullptr;
  int ColumnContainerKind = ckNone;
};

// A press on a movable column's header drags it (the view's moving object).
class TcxGridColumnHeaderHitTest : public TcxCustomGridColumnHitTest {
  RTL_CLASS(TcxGridColumnHeaderHitTest, TcxCustomGridColumnHitTest)

 public:
  int GetHitTestCode() const override { return htColumnHeader; }
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderHorzSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
  RTL_CLASS(TcxGridColumnHeaderHorzSizingEdgeHitTest, TcxCustomGridColumnHitTest)

 public:
  int GetHitTestCode() const override { return htColumnHeaderHorzSizingEdge; }
  ui::TCursor Cursor() const override { return grid::crcxGridHorzSize; }
  // A press on the edge starts sizing and not moving: this class stands beside the header hit
  // test, not below it, and names its own drag class.
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// Not derived from the header hit test although the button lies in the header. It overrides
// neither the cursor nor the drag class, so a press on the button does not begin to move the
// column.
class TcxGridColumnHeaderFilterButtonHitTest : public TcxCustomGridColumnHitTest {
  RTL_CLASS(TcxGridColumnHeaderFilterButtonHitTest, TcxCustomGridColumnHitTest)

 public:
  int GetHitTestCode() const override { return htColumnHeaderFilterButton; }
};

class TcxGridFooterHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFooterHitTest, grid::TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFooter; }
};

class TcxGridFooterCellHitTest : public TcxCustomGridColumnHitTest {
  RTL_CLASS(TcxGridFooterCellHitTest, TcxCustomGridColumnHitTest)

 public:
  int GetHitTestCode() const override { return htFooterCell; }
  // Copies the summary item on top of what the column hit test copies. Leaving out the inherited
  // part would lose the column.
  void Assign(grid::TcxCustomGridHitTest* ASource) override;
  // Null until filled in. Where a footer cell shows several summaries, the column alone would not
  // say which one was hit.
  data::TcxDataSummaryItem* SummaryItem = nullptr;
};

class TcxGridGroupFooterHitTest : public TcxGridFooterHitTest {
  RTL_CLASS(TcxGridGroupFooterHitTest, TcxGridFooterHitTest)

 public:
  int GetHitTestCode() const override { return htGroupFooter; }
};

// Differs from the footer cell only by its code. Column, container kind, summary item and the
// copying of them are inherited, so no Assign is needed.
class TcxGridGroupFooterCellHitTest : public TcxGridFooterCellHitTest {
  RTL_CLASS(TcxGridGroupFooterCellHitTest, TcxGridFooterCellHitTest)

 public:
  int GetHitTestCode() const override { return htGroupFooterCell; }
};

class TcxGridRowIndicatorHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridRowIndicatorHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htRowIndicator; }
  void Assign(grid::TcxCustomGridHitTest* ASource) override;
  // Decides from the field alone, without asking the view. The field therefore has to be set when
  // the hit test is filled in; as it starts false, forgetting this shows the default cursor.
  ui::TCursor Cursor() const override { return MultiSelect ? grid::crcxGridSelectRow : ui::crDefault; }
  bool MultiSelect = false;
};

class TcxGridRowSizingEdgeHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridRowSizingEdgeHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htRowSizingEdge; }
  ui::TCursor Cursor() const override { return grid::crcxGridVertSize; }
  // Names the drag object for changing a row's height. The record it applies to comes from the
  // inherited record hit test.
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TcxGridIndicatorHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridIndicatorHitTest, grid::TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htIndicator; }
};

// The corner where the indicator meets the headers. It is an indicator hit by class and is told
// apart only by its code, so a test for the class covers both.
class TcxGridIndicatorHeaderHitTest : public TcxGridIndicatorHitTest {
  RTL_CLASS(TcxGridIndicatorHeaderHitTest, TcxGridIndicatorHitTest)

 public:
  int GetHitTestCode() const override { return htIndicatorHeader; }
};

// The level indent beside a row is no click on the row.
class TcxGridRowLevelIndentHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridRowLevelIndentHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htRowLevelIndent; }
  bool CanClick() override { return false; }
};

class TcxGridHeaderHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridHeaderHitTest, grid::TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htHeader; }
};

// A hit on a summary inside a group row. Being a record hit test it still knows the row, and the
// summary item says which of the row's summaries was meant.
class TcxGridGroupSummaryHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridGroupSummaryHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htGroupSummary; }
  // Has to copy the record through the inherited Assign as well as the summary item; the item
  // without its row would not identify a value.
  void Assign(grid::TcxCustomGridHitTest* ASource) override;
  data::TcxDataSummaryItem* SummaryItem = nullptr;
};

#undef CX_GRIDVIEWS_OPTION

// The module's start and stop: the view registered as "Table", the column
// and the style sheet with the class registry; both run once however often
// they are called.
void cxGridTableViewUnitStart();
// Takes back what the start registered. Classes can be found by name only between the two calls,
// so reading a form or a stored layout belongs in that span.
void cxGridTableViewUnitStop();

}  // namespace gridviews
