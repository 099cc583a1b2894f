#pragma once
// The grid's drop-down windows: a popup tied to a view and to the cell that
// opened it (at least as wide as that cell, fitted to the screen in whole
// rows), a list that acts on a click like a menu and may show a check in
// front of each row, and the quick-customization popup of a record-based
// view: one check per item (checked = shown), reordered by dragging, spread
// into columns when it is taller than the screen.
#include <functional>
#include <memory>
#include <vector>

#include "lib/grid/cxGridCustomTableView.h"
#include "lib/lists/cxCheckListBox.h"
#include "lib/lists/cxListBox.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "platform/rtl/owned.h"

namespace grid {

class TcxGridPopupListBox;

// The cell that owns an open popup.
class IcxCustomGridPopupOwner {
 public:
  virtual ~IcxCustomGridPopupOwner() = default;
  virtual bool ClosePopupWhenNilOwner() = 0;
  // In the coordinates of the popup's owner parent (the view's site).
  virtual void GetOwnerBounds(TRect& R) = 0;
  virtual void PopupClosed() = 0;
};

class TcxCustomGridPopup : public lookandfeel::TcxCustomPopupWindow {
  RTL_CLASS(TcxCustomGridPopup, lookandfeel::TcxCustomPopupWindow)

 public:
  explicit TcxCustomGridPopup(TcxCustomGridView* AGridView);
  TcxCustomGridView* GridView() const { return FGridView; }
  IcxCustomGridPopupOwner* Owner() const { return FOwner; }
  void SetOwner(IcxCustomGridPopupOwner* AValue);
  // The owner's rectangle taken when the popup opened.
  const TRect& PopupOwnerBounds() const { return FOwnerBounds; }
  int NonClientWidth() { return GetBorderWidth(core::bLeft) + GetBorderWidth(core::bRight); }
  int NonClientHeight() { return GetBorderWidth(core::bTop) + GetBorderWidth(core::bBottom); }

  virtual void CalculateOwnerBounds(TRect& R);
  // At least as wide as the cell that opened it.
  virtual int GetClientMinWidth();
  // May round an inner height, say to whole rows.
  virtual void UpdateInnerControlsHeight(int& AHeight) {}
  void Popup() override;
  void CorrectBoundsWithDesktopWorkArea(core::TPoint& APosition, core::TSize& ASize) override;
  // The work area the popup is fitted to; the monitor's at the point unless set.
  virtual TRect GetWorkArea(const TPoint& P);

 protected:
  void InitPopup() override;
  void VisibleChanged() override;
  void PaintWindow(win::HDC dc) override;

 private:
  TcxCustomGridView* FGridView;
  IcxCustomGridPopupOwner* FOwner = nullptr;
  TRect FOwnerBounds{};
};

using TcxGridPopupListBoxActionEvent = rtl::Method<void(TcxGridPopupListBox* Sender, int AItemIndex)>;

// A list acting on clicks: a plain row acts on release, a check row toggles
// only when pressed and released on itself.
class TcxGridPopupListBox : public lists::TcxListBox {
  RTL_CLASS(TcxGridPopupListBox, lists::TcxListBox)

 public:
  explicit TcxGridPopupListBox(TcxCustomGridPopup* APopup);
  void AfterConstruction() override;

  TcxCustomGridPopup* Popup() const { return FPopup; }
  TcxCustomGridView* GridView() const { return FPopup->GridView(); }
  bool Checked(int AIndex) const;
  void SetChecked(int AIndex, bool AValue);
  std::vector<int> CheckedIndexes() const { return FCheckedIndexes; }
  void SetCheckedIndexes(const std::vector<int>& AValue);
  bool ShowChecks() const { return FShowChecks; }
  void SetShowChecks(bool AValue);
  int PressedItemIndex() const { return FPressedItemIndex; }
  void SetPressedItemIndex(int AValue);
  int VisibleItemCount() const { return FVisibleItemCount; }
  void SetVisibleItemCount(int AValue) { FVisibleItemCount = AValue; }
  int VisibleWidth() const { return FVisibleWidth; }
  void SetVisibleWidth(int AValue) { FVisibleWidth = AValue; }
  int ItemTextOffsetLeft = 2;
  int ItemTextOffsetRight = 2;
  int ItemTextOffsetVert = 0;
  TcxGridPopupListBoxActionEvent OnAction;

  void InvalidateItem(int AIndex);
  bool IsCheck(int AItemIndex);
  int CheckAreaWidth();
  int CheckAreaHeight();
  // The items measured (the list's own when null).
  virtual void AdjustBounds(rtl::TStrings* AItems = nullptr);
  virtual int CalculateClientHeight(rtl::TStrings* AItems);
  virtual int CalculateClientWidth(rtl::TStrings* AItems);
  virtual int CalculateItemHeight();
  virtual void DoAction(int AItemIndex);
  virtual int GetVisibleItemCount(rtl::TStrings* AItems);
  virtual bool CanHaveCheck(int AItemIndex) { return FShowChecks; }
  virtual void ChangeChecked(int AItemIndex) { SetChecked(AItemIndex, !Checked(AItemIndex)); }
  virtual bool HasCheck(int AItemIndex) { return false; }

  bool DrawItem(core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect, ui::TOwnerDrawState AState) override;

  // What the inner list hears (list coordinates).
  virtual void ListMouseMove(ui::TShiftState AShift, int X, int Y);
  virtual void ListMouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y);
  virtual void ListMouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y);
  virtual void ListMouseLeave();
  virtual bool ListKeyDown(rtl::Word AKey, ui::TShiftState AShift);

 protected:
  virtual void DrawItemCheck(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, ui::TOwnerDrawState AState);
  virtual void DrawItemContent(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, ui::TOwnerDrawState AState);
  virtual void Init();
  lists::TcxInnerListBoxClass GetInnerListBoxClass() const override;

 private:
  std::vector<int> FCheckedIndexes;
  int FMinWidth = 0;
  TcxCustomGridPopup* FPopup;
  int FPressedItemIndex = -1;
  TPoint FPrevMousePos{-10000, -10000};
  bool FShowChecks = false;
  int FVisibleItemCount = 0;
  int FVisibleWidth = 0;
};

// ---- quick customization ----------------------------------------------------------------------------

class TcxCustomGridCustomizationPopup : public TcxCustomGridPopup {
  RTL_CLASS(TcxCustomGridCustomizationPopup, TcxCustomGridPopup)

 public:
  static constexpr int ScrollingInterval = 400;
  static constexpr int ScrollingAreaWidth = 15;

  explicit TcxCustomGridCustomizationPopup(TcxCustomGridView* AGridView);
  ~TcxCustomGridCustomizationPopup() override;
  void AfterConstruction() override;

  lists::TcxCheckListBox* CheckListBox() const { return FCheckListBox; }
  int DragItemIndex() const { return FDragItemIndex; }
  int ScrollDirection() const { return FScrollDirection; }
  core::TcxTimer* ScrollTimer() const { return FScrollTimer.get(); }
  TObject* CheckListBoxItemObject(int AIndex) const;
  // The items chosen in the list, by their objects.
  std::vector<TObject*> GetCheckListBoxSelectedItems() const;
  void SetCheckListBoxSelectedItems(const std::vector<TObject*>& AItems);
  void RefreshCheckListBoxItems();
  // The row under (X, Y) (inner list coordinates), -1 none.
  int ItemAt(int X, int Y);
  // Where a drop at (X, Y) (inner list coordinates) inserts, -1 nowhere.
  int GetItemInsertionIndex(int X, int Y);
  void Popup() override;
  void CorrectBoundsWithDesktopWorkArea(core::TPoint& APosition, core::TSize& ASize) override;

  // The reordering drag, driven by the list's drag events (inner list
  // coordinates). A drag not starting over an item is cancelled.
  virtual bool BeginItemsDrag(int X, int Y);
  virtual void ItemsDragOver(int X, int Y, bool& AAccept);
  virtual void ItemsDragDrop(int X, int Y);
  virtual void EndItemsDrag();

  virtual void AddCheckListBoxItems() = 0;
  virtual void AdjustCheckListBoxSize(bool AColumnsMode);
  virtual bool CanMoveItem(TObject* AItem) { return true; }
  virtual bool CanMoveItems(const std::vector<TObject*>& AItems);
  virtual void CheckClicked(int AIndex, bool AChecked);
  virtual int GetCheckListBoxColumnWidth() { return FCheckListBox->GetBestFitWidth() + 10; }
  virtual int GetDropDownCount() = 0;
  virtual bool SupportsItemMoving() = 0;
  virtual void ItemClicked(TObject* AItem, bool AChecked) = 0;
  virtual int GetItemIndex(TObject* AItem) = 0;
  virtual void SetItemIndex(TObject* AItem, int AIndex) = 0;

 protected:
  virtual lists::TcxCheckListBox* CreateCheckListBox();
  void InitPopup() override;
  void VisibleChanged() override;

 private:
  void SetDragItemIndex(int AValue);
  void SetScrollDirection(int AValue);
  void ScrollTimerHandler(TObject* Sender);
  TRect InsertionMarkBounds(int AIndex);
  TPoint ToInnerList(int X, int Y) const;
  // The check list box's events.
  void CheckListBoxClickCheck(TObject* Sender, int AIndex, lists::TcxCheckBoxState APrevState,
                              lists::TcxCheckBoxState ANewState);
  void CheckListBoxDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void CheckListBoxDragOver(TObject* Sender, TObject* Source, int X, int Y, ui::TDragState State, bool& Accept);
  void CheckListBoxEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void CheckListBoxKeyDown(TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);
  void CheckListBoxMouseDown(TObject* Sender, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  void CheckListBoxStartDrag(TObject* Sender, std::unique_ptr<ui::TDragObject>& DragObject);

  lists::TcxCheckListBox* FCheckListBox = nullptr;  // owned by the popup, freed with it
  int FDragItemIndex = -1;
  int FScrollDirection = 0;
  rtl::OwnedPtr<core::TcxTimer> FScrollTimer;
  rtl::OwnedPtr<lookandfeel::TcxDragAndDropArrow> FArrows[2];
  TPoint FLastDragPos{};
  TPoint FPressPos{-1, -1};  // the last left press on the list, inner list coordinates
};

class TcxCustomGridItemsCustomizationPopup : public TcxCustomGridCustomizationPopup {
  RTL_CLASS(TcxCustomGridItemsCustomizationPopup, TcxCustomGridCustomizationPopup)

 public:
  using TcxCustomGridCustomizationPopup::TcxCustomGridCustomizationPopup;
  TcxCustomGridTableView* GridView() const { return static_cast<TcxCustomGridTableView*>(TcxCustomGridPopup::GridView()); }
  void AddCheckListBoxItems() override;
  int GetDropDownCount() override;
  bool SupportsItemMoving() override;
  void ItemClicked(TObject* AItem, bool AChecked) override;
  int GetItemIndex(TObject* AItem) override;
  void SetItemIndex(TObject* AItem, int AIndex) override;
  bool CanMoveItem(TObject* AItem) override;
};

}  // namespace grid
