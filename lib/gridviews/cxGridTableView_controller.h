#pragma once
// The table view driven: its controller (special rows, keys, cell
// multi-selection, header-click sorting, the horizontal scroll position),
// the filter row's editing, the header drags that move, group and hide
// columns, the sizing drags of columns and rows, and the columns page of
// the customization form with the columns popup.
#include <memory>

#include "lib/grid/cxGridCustomizationForm.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "lib/grid/cxGridPopup.h"
#include "lib/gridviews/cxGridTableView.h"
#include "platform/rtl/owned.h"

namespace gridviews {

using grid::TPoint;
using grid::TRect;
using grid::TScrollBarKind;
using grid::TScrollCode;

// What has the focus inside the row or the edit form.
enum class TcxGridFocusedItemKind { fikNone, fikGridItem, fikUpdateButton, fikCancelButton };

class TcxGridTableEditingController;

class TcxGridTableController : public grid::TcxCustomGridTableController {
  RTL_CLASS(TcxGridTableController, grid::TcxCustomGridTableController)

 public:
  static constexpr int HorzScrollStep = 10;
  static constexpr int DragScrollMargin = 15;

  explicit TcxGridTableController(grid::TcxCustomGridView* AGridView);
  TcxGridTableView* GridView() const;
  TcxGridViewData* ViewData() const;
  TcxGridTableViewInfo* ViewInfo() const;
  TcxGridTableEditingController* EditingController() const;
  // Also a master row's detail tab: resting over it opens that detail.
  grid::TcxCustomGridDragOpenInfo* GetDragOpenInfo(grid::TcxCustomGridHitTest* AHitTest) override;

  TcxGridColumn* FocusedColumn() const { return static_cast<TcxGridColumn*>(FocusedItem()); }
  int FocusedColumnIndex() const { return FocusedItemIndex(); }
  TcxCustomGridRow* FocusedRow() const;
  int FocusedRowIndex() const { return FocusedRecordIndex(); }
  int SelectedColumnCount() const;
  TcxGridColumn* SelectedColumns(int AIndex) const;
  TcxGridColumn* PressedColumn() const { return FPressedColumn; }
  void SetPressedColumn(TcxGridColumn* AValue);
  // A column pressed or being sized that goes is let go of.
  void ItemRemoved(grid::TcxCustomGridTableItem* AItem) override;
  TcxGridColumn* HorzSizingColumn() const { return FHorzSizingColumn; }
  // While a column is force-sized: it and, unless it is the last, the
  // columns left of it keep their widths.
  virtual bool IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn);
  void SetHorzSizingColumn(TcxGridColumn* AValue) { FHorzSizingColumn = AValue; }
  TcxGridFocusedItemKind FocusedItemKind() const { return FFocusedItemKind; }
  void SetFocusedItemKind(TcxGridFocusedItemKind AValue);
  bool IsFilterPopupOpenedFromHeader() const { return FIsFilterPopupOpenedFromHeader; }
  void SetIsFilterPopupOpenedFromHeader(bool AValue) { FIsFilterPopupOpenedFromHeader = AValue; }
  bool KeepFilterRowFocusing() const { return FKeepFilterRowFocusing; }
  void SetKeepFilterRowFocusing(bool AValue) { FKeepFilterRowFocusing = AValue; }

  // ---- special rows
  bool IsFilterRowFocused() const;
  bool IsNewItemRowFocused() const;
  virtual bool IsSpecialRowFocused() const;
  grid::TcxCustomGridRecord* GetFocusedRecord() const override;
  void SetFocusedRecord(grid::TcxCustomGridRecord* ARecord) override;
  virtual bool FocusSpecialRow();
  virtual bool DefocusSpecialRow();
  virtual void FilterRowFocusChanging(bool AFocused);
  virtual void FilterRowFocusChanged();
  void FocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex, int APrevFocusedDataRecordIndex,
                            int AFocusedDataRecordIndex, bool ANewItemRecordFocusingChanged) override;
  void FocusedItemChanged(grid::TcxCustomGridTableItem* APrevFocusedItem) override;
  void RemoveFocus() override;

  // ---- permissions
  bool CanAppend(bool ACheckOptions) override;
  bool CanDelete(bool ACheckOptions) override;
  bool CanEdit() override;
  bool CanInsert(bool ACheckOptions) override;
  bool CanUseAutoHeightEditing() override { return !IsSpecialRowFocused(); }
  bool WantSpecialKey(rtl::Word AKey) override;
  // Every key, Tab too, while the edit form is open: it walks the form.
  int GetDlgCode() override;
  // While the edit form is open: a post needs its save question answered
  // Yes, a record change needs the form closed, a new record its close.
  bool CanDataPost() override;
  bool CanChangeFocusedRecordIndex(int APrevFocusedRecordIndex, int AFocusedRecordIndex) override;
  void CreateNewRecord(bool AtEnd) override;

  // ---- the edit form's focus: its fields, then Update (when enabled) and Cancel
  bool IsInplaceEditFormVisible() const;
  // The view index of the column the focus goes to from AIndex, or -1 for a
  // button (FocusedItemKind tells which).
  int GetNextInplaceEditFormItemIndex(int AIndex, bool AGoForward);
  // Moves the focus one field or button on; false when nothing has it.
  bool FocusNextInplaceEditFormItem(bool AGoForward);
  // The focused row's edit form area (null while the form is closed).
  TcxGridInplaceEditFormAreaViewInfo* FocusedInplaceEditFormArea() const;
  // The wheel over the open form scrolls the form's fields, not the rows.
  bool MouseWheelOverPart(ui::TShiftState AShift, int AWheelDelta, const TPoint& AMousePos) override;

  // ---- keys
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  bool IsKeyForMultiSelect(rtl::Word AKey, ui::TShiftState AShift, bool AFocusedRecordChanged) override;

  // ---- cell multi-selection
  virtual bool GetCellMultiSelect() const;
  virtual bool CanProcessCellMultiSelect(TcxGridColumn* APrevFocusedColumn);
  virtual void CellMultiSelectKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  void SelectColumns(TcxGridColumn* AFrom, TcxGridColumn* ATo);
  void SelectAllColumns();
  void ClearCellSelection();
  void DoNormalSelection() override;
  void DoMouseNormalSelection(grid::TcxCustomGridHitTest* AHitTest) override;
  void DoMouseRangeSelection(bool AClearSelection, grid::TcxCustomGridHitTest* AData) override;
  void MultiSelectKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  bool SupportsAdditiveSelection() override { return !GetCellMultiSelect(); }
  bool SupportsRecordSelectionToggling() override { return !GetCellMultiSelect(); }
  bool CanPostponeRecordSelection(ui::TShiftState AShift) override;
  void SelectAll() override;
  void ClearSelection() override;

  // ---- mouse: pressed headers and header-click sorting
  bool CanFocusOnClick(int X, int Y) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void DoCancelMode() override;
  void EndDragAndDrop(bool Accepted) override;
  // Sorts by a clicked header: Ctrl removes the column's sorting, Shift adds
  // it as a further key, a plain click replaces every other sorting.
  void DoColumnHeaderClickSorting(TcxGridColumn* AColumn, ui::TShiftState AShift);
  // The sorting change of a header click, in the view's sorting bracket,
  // without scrolling the focused row into view; false when the column
  // cannot sort.
  bool ChangeSortingByHeaderClick(TcxGridColumn* AColumn, ui::TShiftState AShift);
  // Whether the point lies on the header of the pressed column.
  bool IsPressedHeaderAt(int X, int Y);
  void ClearGrouping();

  // ---- horizontal scrolling
  int LeftPos() const { return FLeftPos; }
  void SetLeftPos(int AValue);
  void CheckLeftPos(int& AValue);
  void CheckCoordinates() override;
  bool CanScrollData(lookandfeel::TcxDirection ADirection) override;
  void ScrollData(lookandfeel::TcxDirection ADirection) override;
  void InitScrollBarsParameters() override;
  bool IsPixelScrollBar(TScrollBarKind AKind) override { return AKind == TScrollBarKind::sbHorizontal; }
  lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override {
    return lookandfeel::TcxMouseWheelScrollingKind::mwskVertical;
  }
  void MakeItemVisible(grid::TcxCustomGridTableItem* AItem) override;

  // ---- fixed groups: a row made visible stays below the group rows fixed on top
  void DoMakeRecordVisible(grid::TcxCustomGridRecord* ARecord) override;
  virtual void AdjustRowPositionForFixedGroupMode(grid::TcxCustomGridRecord* ARecord);
  bool IsFirstPageRecordFocused() override;
  // With fixed groups the top answers the group row the top row stands under.
  int TopRecordIndex() const override;

  // ---- the extra step that lets the last master row's detail come into view
  virtual bool NeedsAdditionalRowsScrolling(bool AIsCallFromMaster = false);
  int GetScrollBarRecordCount() override;
  int GetMaxTopRecordIndexValue() override;
  bool IsDataFullyVisible(bool AIsCallFromMaster = false) override;

  // ---- pull focusing: also across cells, scrolling sideways past the edges
  bool SupportsPullFocusing() override;
  bool GetPullFocusingScrollingDirection(int X, int Y, lookandfeel::TcxDirection& ADirection) override;
  void DoPullFocusingScrolling(lookandfeel::TcxDirection ADirection) override;
  lookandfeel::TcxDirection GetDragScrollDirection(int X, int Y) override;
  void CheckScrolling(const TPoint& P) override;

  // ---- class factories
  grid::TcxGridEditingControllerClass GetEditingControllerClass() override;
  virtual lookandfeel::TcxDragAndDropObjectClass GetColumnHeaderDragAndDropObjectClass();
  grid::TcxCustomGridCustomizationFormClass GetCustomizationFormClass() override;
  grid::TcxCustomGridItemsCustomizationPopupClass GetItemsCustomizationPopupClass() override;
  // The form stays below the column headers.
  void CheckCustomizationFormBounds(TRect& R) override;

 protected:
  int CheckInternalTopRecordIndex(int AValue) override;
  void DoScroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  virtual void LeftPosChanged();

 private:
  void ScrollHorz(int ADelta) { SetLeftPos(FLeftPos + ADelta); }
  void InvalidatePressedColumnHeaders(TcxGridColumn* AColumn);

  TcxGridFocusedItemKind FFocusedItemKind = TcxGridFocusedItemKind::fikNone;
  TcxGridColumn* FHorzSizingColumn = nullptr;
  bool FIsFilterPopupOpenedFromHeader = false;
  bool FKeepFilterRowFocusing = false;
  int FLeftPos = 0;
  TcxGridColumn* FPressedColumn = nullptr;
};

// The filter row's editing: the editor always opens there, and its changes
// filter at once, after a pause in typing, or when the cell is left.
class TcxGridTableEditingController : public grid::TcxGridEditingController {
  RTL_CLASS(TcxGridTableEditingController, grid::TcxGridEditingController)

 public:
  explicit TcxGridTableEditingController(grid::TcxCustomGridTableController* AController);
  ~TcxGridTableEditingController() override;
  TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(grid::TcxGridEditingController::Controller()); }
  bool IsFilterRowEditing() const;
  // The one pause timer; on while a delayed filtering waits.
  core::TcxTimer* DelayedFilteringTimer() const { return FDelayedFilteringTimer.get(); }
  bool IsDelayedFilteringPending() const;
  void ApplyFilterRowFiltering();
  void StartDelayingFiltering();
  void CancelDelayingFiltering();
  // While typing in the filter row filters at once (or after the pause).
  bool ApplyingImmediateFiltering() const { return FApplyingImmediateFiltering; }

  bool CanInitEditing() override;
  bool CanUpdateEditValue() override;
  void InitEdit() override;
  void DoEditChanged() override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void HideEdit(bool Accept) override;
  // The edit form's Update button repaints when the record's modified state changes.
  void CheckInvalidateUpdateButton();
  using grid::TcxGridEditingController::ValidateEditVisibility;
  void ResetUpdateButtonEnabled() { FUpdateButtonEnabled = false; }
  void PostEditingData() override;
  bool IsNeedInvokeEditChangedEventsBeforePost() override;
  bool GetHideEditOnFocusedRecordChange() override;

 private:
  void DelayedFilteringTimerHandler(rtl::TObject* Sender);

  rtl::OwnedPtr<core::TcxTimer> FDelayedFilteringTimer;
  bool FApplyingImmediateFiltering = false;
  bool FUpdateButtonEnabled = false;
  // The record the editor was shown on.
  int FEditRecordIndex = -1;
  int FEditRecordCount = 0;
  rtl::Variant FFilterValueBeforeEditing;
};

// ---- column moving ------------------------------------------------------------------------------
class TcxGridColumnHeaderMovingObject : public grid::TcxCustomGridTableItemMovingObject {
  RTL_CLASS(TcxGridColumnHeaderMovingObject, grid::TcxCustomGridTableItemMovingObject)

 public:
  using grid::TcxCustomGridTableItemMovingObject::TcxCustomGridTableItemMovingObject;
  TcxGridColumn* SourceItem() const { return static_cast<TcxGridColumn*>(grid::TcxCustomGridMovingObject::SourceItem()); }
  TcxGridTableView* GridView() const { return static_cast<TcxGridTableView*>(grid::TcxCustomGridDragAndDropObject::GridView()); }
  TcxGridTableViewInfo* ViewInfo() const;
  TcxGridTableController* Controller() const;
  void Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) override;
  bool CanRemove() override;
  bool IsValidDestination() override;

 protected:
  virtual void DoColumnMoving();
  virtual TRect GetArrowAreaBoundsForHeader(lookandfeel::TcxArrowPlace APlace);
  virtual bool IsValidDestinationForVisibleSource();
  void CalculateDestParams(grid::TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                           grid::TcxGridItemContainerZone*& AZone) override;
  void CheckDestItemContainerKind(int& AValue) override;
  void GetArrowAreaBounds(lookandfeel::TcxArrowPlace APlace, TRect& R) override;
  void GetArrowsClientRect(TRect& R) override;
  grid::TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  int DestZoneIndex() const { return DestZone() ? DestZone()->ItemIndex : -1; }
  bool DoColumnGrouping();
  bool DoColumnRemoving();
};

// ---- sizing -------------------------------------------------------------------------------------
// A drag that resizes something, from the press on, with a mark drawn by
// inverting pixels so that drawing it again removes it.
class TcxCustomGridSizingObject : public grid::TcxCustomGridDragAndDropObject {
  RTL_CLASS(TcxCustomGridSizingObject, grid::TcxCustomGridDragAndDropObject)

 public:
  using grid::TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
  void Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) override;
  int CurrentSize() { return GetCurrentSize(); }
  int DeltaSize() { return GetDeltaSize(); }
  bool IsHorizontalSizing() { return GetIsHorizontalSizing(); }
  int OriginalSize() const { return FOriginalSize; }
  int DestPointX() const { return FDestPointX; }
  int DestPointY() const { return FDestPointY; }
  TRect SizingMarkBounds() { return GetSizingMarkBounds(); }
  void BeforeScrolling() override;

 protected:
  virtual int GetCurrentSize() { return FOriginalSize + GetDeltaSize(); }
  virtual int GetDeltaSize();
  virtual TRect GetHorzSizingMarkBounds();
  virtual bool GetIsHorizontalSizing() { return true; }
  virtual TRect GetSizingItemBounds() = 0;
  virtual TRect GetSizingMarkBounds();
  virtual int GetSizingMarkWidth() = 0;
  virtual TRect GetVertSizingMarkBounds();
  void SetDestPointX(int AValue);
  void SetDestPointY(int AValue);
  void SetOriginalSize(int AValue) { FOriginalSize = AValue; }

  bool GetImmediateStart() override { return true; }
  ui::TCursor GetDragAndDropCursor(bool Accepted) override;
  void DirtyChanged() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;

 private:
  int FDestPointX = 0;
  int FDestPointY = 0;
  int FOriginalSize = 0;
};

class TcxCustomGridColumnSizingObject : public TcxCustomGridSizingObject {
  RTL_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)

 public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridColumn* Column() const { return FColumn; }
  void Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) override;

 protected:
  TcxGridColumnHeaderViewInfo* GetColumnHeaderViewInfo();
  TRect GetSizingItemBounds() override;
  int GetSizingMarkWidth() override { return 1; }

 private:
  TcxGridColumn* FColumn = nullptr;
};

class TcxGridColumnHorzSizingObject : public TcxCustomGridColumnSizingObject {
  RTL_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)

 public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;

 protected:
  int CalculateRealWidth(int AWidth);
  int GetCurrentSize() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};

class TcxGridRowSizingObject : public TcxCustomGridSizingObject {
  RTL_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)

 public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxCustomGridRow* Row() const { return FRow; }
  void Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) override;

 protected:
  TcxCustomGridRowViewInfo* GetRowViewInfo();
  int GetCurrentSize() override;
  bool GetIsHorizontalSizing() override { return false; }
  TRect GetSizingItemBounds() override;
  int GetSizingMarkWidth() override { return 1; }
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  TcxCustomGridRow* FRow = nullptr;
};

// ---- columns customization ----------------------------------------------------------------------
// A list of the customization form drawn as column headers.
class TcxGridTableItemsListBox : public grid::TcxCustomGridTableItemsListBox {
  RTL_CLASS(TcxGridTableItemsListBox, grid::TcxCustomGridTableItemsListBox)

 public:
  using grid::TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  void AfterConstruction() override;
  int CalculateItemHeight() override;
  void PaintItem(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) override;
  // The painter's list background, taken again when the look changes.
  void UpdateColors();

 protected:
  virtual bool DrawItemDrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds) = 0;
  virtual bool GetItemEndEllipsis() = 0;
  ui::TColor ItemTextColor();
};

class TcxGridTableColumnsListBox : public TcxGridTableItemsListBox {
  RTL_CLASS(TcxGridTableColumnsListBox, TcxGridTableItemsListBox)

 public:
  using TcxGridTableItemsListBox::TcxGridTableItemsListBox;
  TcxGridTableView* GridView() const { return static_cast<TcxGridTableView*>(TcxGridTableItemsListBox::GridView()); }
  // The shared column header hit test at (-1, -1), naming the dragged
  // column from the customization form.
  grid::TcxCustomGridHitTest* GetDragAndDropParams() override;

 protected:
  bool DrawItemDrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds) override;
  bool GetItemEndEllipsis() override;
  lookandfeel::TcxDragAndDropObjectClass GetItemMovingObjectClass() override;
};

class TcxGridTableCustomizationForm : public grid::TcxCustomGridTableCustomizationForm {
  RTL_CLASS(TcxGridTableCustomizationForm, grid::TcxCustomGridTableCustomizationForm)

 public:
  using grid::TcxCustomGridTableCustomizationForm::TcxCustomGridTableCustomizationForm;
  TcxGridTableColumnsListBox* ColumnsListBox() const { return static_cast<TcxGridTableColumnsListBox*>(ItemsListBox()); }

 protected:
  grid::TcxCustomGridTableItemsListBoxClass GetItemsListBoxClass() override;
  String GetItemsPageCaption() override;
};

// Opens a master row's detail tab after something dragged from outside
// rested over it.
class TcxGridDragOpenInfoMasterDataRowTab : public grid::TcxGridDragOpenInfoTab {
  RTL_CLASS(TcxGridDragOpenInfoMasterDataRowTab, grid::TcxGridDragOpenInfoTab)

 public:
  TcxGridDragOpenInfoMasterDataRowTab(grid::TcxGridLevel* ALevel, TcxGridMasterDataRow* AGridRow)
      : grid::TcxGridDragOpenInfoTab(ALevel), GridRow(AGridRow) {}
  // The same tab of the same row.
  bool Equals(grid::TcxCustomGridDragOpenInfo* AInfo) override;
  void Run() override;
  TcxGridMasterDataRow* GridRow;
};

// The columns quick-customization popup: checking shows a column, moving an
// entry moves it, and either tells the view the column's place changed.
class TcxGridColumnsCustomizationPopup : public grid::TcxCustomGridItemsCustomizationPopup {
  RTL_CLASS(TcxGridColumnsCustomizationPopup, grid::TcxCustomGridItemsCustomizationPopup)

 public:
  using grid::TcxCustomGridItemsCustomizationPopup::TcxCustomGridItemsCustomizationPopup;
  TcxGridTableView* GridView() const { return static_cast<TcxGridTableView*>(grid::TcxCustomGridItemsCustomizationPopup::GridView()); }
  void ItemClicked(rtl::TObject* AItem, bool AChecked) override;
  void SetItemIndex(rtl::TObject* AItem, int AIndex) override;
};

}  // namespace gridviews
