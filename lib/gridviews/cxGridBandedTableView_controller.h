#pragma once
// The banded view driven: its controller (focus moving in reading order
// across bands and band rows and in tab order band by band, Up and Down
// inside a record of several lines, the pressed band header, which bands and
// columns keep their widths while one is sized, design commands), the bands
// page of the customization form and the bands quick-customization popup.
#include <vector>

#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/ui/menus.h"

namespace gridviews {

class TcxGridBandsCustomizationPopup;
class TcxGridBandedTableController;
using TcxGridBandsCustomizationPopupClass = TcxGridBandsCustomizationPopup* (*)(grid::TcxCustomGridTableView*);

class TcxGridBandedTableController : public TcxGridTableController {
  RTL_CLASS(TcxGridBandedTableController, TcxGridTableController)

 public:
  explicit TcxGridBandedTableController(grid::TcxCustomGridView* AGridView);
  ~TcxGridBandedTableController() override;
  TcxGridBandedTableView* GridView() const;

  // ---- state of the mouse work on bands
  TcxGridBandsCustomizationPopup* BandsCustomizationPopup();
  bool HasBandsCustomizationPopup() const { return FBandsCustomizationPopup != nullptr; }
  // The band whose width is being forced (the view keeps it while it runs).
  TcxGridBand* ForcingWidthBand() const { return GridView()->ForcingWidthBand(); }
  TcxGridBand* MovingBand() const { return FMovingBand; }
  void SetMovingBand(TcxGridBand* AValue) { FMovingBand = AValue; }
  TcxGridBand* PressedBand() const { return FPressedBand; }
  // Repaints the header that stops being pressed and the one that becomes so.
  void SetPressedBand(TcxGridBand* AValue);
  TcxGridBand* SizingBand() const { return FSizingBand; }
  void SetSizingBand(TcxGridBand* AValue) { FSizingBand = AValue; }
  TcxGridBandedColumn* VertSizingColumn() const { return FVertSizingColumn; }
  void SetVertSizingColumn(TcxGridBandedColumn* AValue) { FVertSizingColumn = AValue; }
  void ItemRemoved(grid::TcxCustomGridTableItem* AItem) override;
  // A band pressed, moved or sized that goes is let go of.
  void BandRemoved(TcxGridBand* ABand);

  // ---- focus moving; indexes are among the view's visible columns, -1 none
  int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool AFollowVisualOrder,
                   bool& ACycleChanged) override;
  virtual int FindNextItemFollowVisualOrder(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                            bool& ACycleChanged);
  virtual int FindNextItemTabOrder(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycleChanged);
  // The columns after AColumn (or from the start without one) in reading
  // order: along the line through the bands to the right, then the next
  // row from the leftmost band; empty for a column not shown.
  virtual void GetColumnNeighbors(TcxGridBandedColumn* AColumn, bool AGoForward,
                                  std::vector<TcxGridBandedColumn*>& AList);
  // The column above or below in the focused column's band.
  virtual int FindNextColumnVertically(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle);
  bool FocusNextColumnVertically(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle);

  // ---- widths kept while a band or a column is force-sized
  virtual bool IsBandFixedDuringSizing(TcxGridBand* ABand);
  bool IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) override;

  // ---- keys and mouse
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void DoCancelMode() override;
  void EndDragAndDrop(bool Accepted) override;
  bool GetCellMultiSelect() const override;
  bool GetDesignHitTest(grid::TcxCustomGridHitTest* AHitTest) override;
  rtl::TObject* GetPatternObject(rtl::TObject* AObject) override;

  // ---- design commands (only while the view is designed)
  // The column and band header menu at design time: "Create Parent Band",
  // "Create Child Band" (only for one selected band), "Create Column", a
  // line and "Delete"; at run time it adds nothing.
  virtual void PopulateColumnHeaderDesignPopupMenu(ui::TMenuItem* AMenu);
  // Frees every selected band and column.
  void DeleteSelection() override;
  virtual void CreateChildBandForSelection();
  virtual void CreateParentBandForSelection();
  virtual void CreateGridViewItem();
  virtual void DeleteGridViewItem(rtl::TObject* AItem);
  // The commands' work on a given selection: a new band under the last
  // selected band; a new band holding the selected bands and columns; a new
  // column after the last selected column or in the last selected band.
  // Each answers what it made.
  TcxGridBand* CreateChildBand(const std::vector<rtl::TObject*>& ASelection);
  TcxGridBand* CreateParentBand(const std::vector<rtl::TObject*>& ASelection);
  TcxGridBandedColumn* CreateColumn(const std::vector<rtl::TObject*>& ASelection);

  // ---- drags: band headers move and size bands, column header bottoms size line counts
  static lookandfeel::TcxDragAndDropObjectClass GetBandedDragAndDropObjectClass(grid::TcxCustomGridHitTest* AHitTest);
  bool StartDragAndDrop(const TPoint& P) override;

  // ---- class factories
  virtual TcxGridBandsCustomizationPopupClass GetBandsCustomizationPopupClass();
  lookandfeel::TcxDragAndDropObjectClass GetColumnHeaderDragAndDropObjectClass() override;
  grid::TcxCustomGridCustomizationFormClass GetCustomizationFormClass() override;

 protected:
  void LeftPosChanged() override;

 private:
  void InvalidateBandHeader(TcxGridBand* ABand);
  bool IsDesigned();
  // The design menu's commands.
  void CreateParentBandClick(rtl::TObject*) { CreateParentBandForSelection(); }
  void CreateChildBandClick(rtl::TObject*) { CreateChildBandForSelection(); }
  void CreateColumnClick(rtl::TObject*) { CreateGridViewItem(); }
  void DeleteClick(rtl::TObject*) { DeleteSelection(); }
  // The focus test of the searches over a list of columns.
  static bool CanFocusListedColumn(grid::TcxCustomGridTableController* AController, int AIndex);

  TcxGridBandsCustomizationPopup* FBandsCustomizationPopup = nullptr;  // owned
  TcxGridBand* FMovingBand = nullptr;
  TcxGridBand* FPressedBand = nullptr;
  TcxGridBand* FSizingBand = nullptr;
  TcxGridBandedColumn* FVertSizingColumn = nullptr;
  TPoint FPressPos{};  // where the pressed band's header was pressed, site coordinates
  // The list a search runs over and the record it asks about.
  std::vector<TcxGridBandedColumn*> FSearchList;
  grid::TcxCustomGridRecord* FSearchRecord = nullptr;
};

// ---- customization -----------------------------------------------------------------------------------------
// The hidden bands of the customization form, drawn as band headers.
class TcxGridBandedTableBandsListBox : public TcxGridTableItemsListBox {
  RTL_CLASS(TcxGridBandedTableBandsListBox, TcxGridTableItemsListBox)

 public:
  using TcxGridTableItemsListBox::TcxGridTableItemsListBox;
  TcxGridBandedTableView* GridView() const;
  // Movable bands offered for customization and hidden, in collection order.
  void DoRefreshItems() override;
  // A band header hit test at (-1, -1) naming the dragged band from the form.
  grid::TcxCustomGridHitTest* GetDragAndDropParams() override;

 protected:
  bool DrawItemDrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds) override;
  bool GetItemEndEllipsis() override;
};
using TcxGridBandedTableBandsListBoxClass = TcxGridBandedTableBandsListBox* (*)(rtl::TComponent* AOwner);

class TcxGridBandedTableCustomizationForm : public TcxGridTableCustomizationForm {
  RTL_CLASS(TcxGridBandedTableCustomizationForm, TcxGridTableCustomizationForm)

 public:
  using TcxGridTableCustomizationForm::TcxGridTableCustomizationForm;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedTableBandsListBox* BandsListBox() const { return FBandsListBox; }
  lists::TcxTabSheet* BandsPage() const { return FBandsPage; }
  void ActivateBandsPage() { ActivatePage(FBandsPage); }
  void RefreshData() override;

 protected:
  virtual TcxGridBandedTableBandsListBoxClass GetBandsListBoxClass();
  void CreateControls() override;
  void InitPageControl() override;

 private:
  TcxGridBandedTableBandsListBox* FBandsListBox = nullptr;  // a child component of the form
  lists::TcxTabSheet* FBandsPage = nullptr;
};

// The bands quick-customization popup: a check box per band offered for
// customization, children under a shown band after it; checking shows a
// band, moving an entry moves it in the collection.
class TcxGridBandsCustomizationPopup : public grid::TcxCustomGridCustomizationPopup {
  RTL_CLASS(TcxGridBandsCustomizationPopup, grid::TcxCustomGridCustomizationPopup)

 public:
  using grid::TcxCustomGridCustomizationPopup::TcxCustomGridCustomizationPopup;
  TcxGridBandedTableView* GridView() const;
  void AddCheckListBoxItems() override;
  bool CanMoveItem(rtl::TObject* AItem) override;
  int GetDropDownCount() override;
  bool SupportsItemMoving() override;
  void ItemClicked(rtl::TObject* AItem, bool AChecked) override;
  int GetItemIndex(rtl::TObject* AItem) override;
  void SetItemIndex(rtl::TObject* AItem, int AIndex) override;
};

// ---- moving and sizing ----------------------------------------------------------------------------------------
class TcxGridBandsViewInfo;
class TcxGridBandViewInfo;
class TcxGridBandedTableViewInfo;

// Where a dragged column lands in the header: before visible column ColIndex
// of visible row RowIndex of Band; an item index of -1 inserts a new band
// row at RowIndex.
class TcxGridBandedColumnContainerZone : public grid::TcxGridItemContainerZone {
  RTL_CLASS(TcxGridBandedColumnContainerZone, grid::TcxGridItemContainerZone)

 public:
  TcxGridBandedColumnContainerZone(int AItemIndex, TcxGridBand* ABand, int AColIndex, int ARowIndex)
      : grid::TcxGridItemContainerZone(AItemIndex), Band(ABand), ColIndex(AColIndex), RowIndex(ARowIndex) {}
  bool IsEqual(grid::TcxGridItemContainerZone* AZone) override;
  TcxGridBand* Band;
  int ColIndex;
  int RowIndex;
};

// A band header dragged to another place in the band tree, to the
// customization form (hiding the band) or into a view without bands.
class TcxGridBandHeaderMovingObject : public grid::TcxCustomGridTableMovingObject {
  RTL_CLASS(TcxGridBandHeaderMovingObject, grid::TcxCustomGridTableMovingObject)

 public:
  using grid::TcxCustomGridTableMovingObject::TcxCustomGridTableMovingObject;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedTableController* Controller() const;
  TcxGridBandedTableViewInfo* ViewInfo() const;
  TcxGridBand* SourceBand() const { return static_cast<TcxGridBand*>(SourceItem()); }
  TcxGridBand* DestBand() const { return FDestBand; }
  TcxGridBandContainerKind DestBandContainerKind() const { return FDestBandContainerKind; }
  core::TcxPosition DestInsertPosition() const { return FDestInsertPosition; }
  bool IsEmptyViewInsert() const { return FIsEmptyViewInsert; }
  TcxGridBandContainerKind SourceBandContainerKind() const { return FSourceBandContainerKind; }
  void Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) override;
  bool CanRemove() override;
  bool IsValidDestination() override;

 protected:
  virtual void CalculateDestParams(const TPoint& P);
  virtual void DoBandMoving();
  bool AreArrowsVertical() override;
  void GetArrowAreaBounds(lookandfeel::TcxArrowPlace APlace, TRect& R) override;
  void GetArrowsClientRect(TRect& R) override;
  grid::TcxCustomGridItemsListBox* GetCustomizationFormListBox() override;
  grid::TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  bool IsSourceCustomizationForm() override {
    return FSourceBandContainerKind == TcxGridBandContainerKind::bcCustomizationForm;
  }
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  TcxGridBandsViewInfo* BandsViewInfo() const;
  TRect GetBandHeaderBounds(TcxGridBand* ABand) const;
  // The band whose insert area holds P, asking children when nested.
  TcxGridBand* FindInsertBand(TcxGridBand* ABand, const TPoint& P, core::TcxPosition& APosition);
  bool MovesColumnsAgainstOwnership(TcxGridBand* ADest, core::TcxPosition APosition);
  void SetDestBand(TcxGridBand* AValue);
  void SetDestBandContainerKind(TcxGridBandContainerKind AValue);
  void SetDestInsertPosition(core::TcxPosition AValue);
  void SetIsEmptyViewInsert(bool AValue);

  TcxGridBand* FDestBand = nullptr;
  TcxGridBandContainerKind FDestBandContainerKind = TcxGridBandContainerKind::bcHeader;
  core::TcxPosition FDestInsertPosition = core::TcxPosition::posNone;
  bool FIsEmptyViewInsert = false;
  TcxGridBandContainerKind FSourceBandContainerKind = TcxGridBandContainerKind::bcHeader;
};

// A column header dragged between band rows and bands.
class TcxGridBandedColumnHeaderMovingObject : public TcxGridColumnHeaderMovingObject {
  RTL_CLASS(TcxGridBandedColumnHeaderMovingObject, TcxGridColumnHeaderMovingObject)

 public:
  using TcxGridColumnHeaderMovingObject::TcxGridColumnHeaderMovingObject;
  TcxGridBandedTableView* BandedGridView() const;
  TcxGridBandedColumn* SourceColumn() const;
  TcxGridBandedColumnContainerZone* BandedDestZone() const;

 protected:
  void CalculateDestParams(grid::TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                           grid::TcxGridItemContainerZone*& AZone) override;
  void CheckDestItemContainerKind(int& AValue) override;
  bool IsValidDestinationForVisibleSource() override;
  void DoColumnMoving() override;
  bool AreArrowsVertical() override;
  TRect GetArrowAreaBoundsForHeader(lookandfeel::TcxArrowPlace APlace) override;
  void GetArrowsClientRect(TRect& R) override;

 private:
  TcxGridBandsViewInfo* BandsViewInfo() const;
};

// A band's width sized by its header's right edge.
class TcxGridBandSizingObject : public TcxCustomGridSizingObject {
  RTL_CLASS(TcxGridBandSizingObject, TcxCustomGridSizingObject)

 public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridBand* Band() const { return FBand; }
  void Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) override;

 protected:
  TcxGridBandViewInfo* BandViewInfo();
  int GetCurrentSize() override;
  TRect GetSizingItemBounds() override;
  int GetSizingMarkWidth() override { return 2; }
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  TcxGridBand* FBand = nullptr;
};

// A column header's height sized in whole lines by its bottom edge.
class TcxGridColumnVertSizingObject : public TcxCustomGridColumnSizingObject {
  RTL_CLASS(TcxGridColumnVertSizingObject, TcxCustomGridColumnSizingObject)

 public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  // The nearest whole number of lines, halves away from zero, at least one.
  static int SizeToLines(int ASize, int ALineHeight);

 protected:
  int LineHeight();
  int GetCurrentSize() override;
  bool GetIsHorizontalSizing() override { return false; }
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};

}  // namespace gridviews
