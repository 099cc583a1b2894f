#pragma once
// The indicator: the narrow column at the table view's left edge with a
// cell per shown row (its glyph tells the row's state, its lower edge sizes
// the row), a cell beside the column headers and one beside the footer.
#include <vector>

#include "lib/grid/cxGridPopup.h"
#include "lib/gridviews/cxGridTableViewInfo.h"

namespace gridviews {

class TcxGridIndicatorViewInfo;

class TcxCustomGridIndicatorItemViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxCustomGridIndicatorItemViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AContainer);
  // Leaves the indicator's list.
  ~TcxCustomGridIndicatorItemViewInfo() override;
  TcxGridIndicatorViewInfo* Container() const { return FContainer; }
  TcxGridTableView* TableGridView() const;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateWidth() override;
  int CalculateHeight() override { return 0; }
  void GetViewParams(core::TcxViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridIndicatorHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridIndicatorHitTest>();
  }

 private:
  TcxGridIndicatorViewInfo* FContainer;
};
using TcxGridIndicatorItemViewInfoClass = TcxCustomGridIndicatorItemViewInfo* (*)(TcxGridIndicatorViewInfo*);

// Beside the header row; opens the columns popup when quick customization is on.
// A press drops the controller's columns popup down under it, a second one
// closes it.
class TcxGridIndicatorHeaderItemViewInfo : public TcxCustomGridIndicatorItemViewInfo,
                                           public grid::IcxCustomGridPopupOwner {
  RTL_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)

 public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  // An open popup stays open; it only forgets this cell.
  ~TcxGridIndicatorHeaderItemViewInfo() override;
  virtual bool SupportsQuickCustomization();
  // The controller's columns popup, made on first use.
  virtual grid::TcxCustomGridCustomizationPopup* GetDropDownWindow();
  virtual bool DropDownWindowExists();
  // The popup is open and was opened from this cell.
  bool IsDropDownWindowOwner();
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  // ---- the popup's owner
  bool ClosePopupWhenNilOwner() override { return false; }
  void GetOwnerBounds(TRect& R) override { R = Bounds; }
  void PopupClosed() override;
  bool GetHotTrack() override { return SupportsQuickCustomization(); }
  bool CanShowHint() override { return SupportsQuickCustomization(); }
  bool IsHintForText() override { return false; }
  bool IsHintMultiLine() override { return false; }
  TRect GetCellBoundsForHint() override { return Bounds; }
  // Just below the cell.
  TRect GetHintTextRect(const TPoint& AMousePos) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  String GetText() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridIndicatorHeaderHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridIndicatorHeaderHitTest>();
  }
};

// A row's cell: its glyph, and the sizing edge on its lower border.
class TcxGridIndicatorRowItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  RTL_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)

 public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  // Clears the row's reference to it.
  ~TcxGridIndicatorRowItemViewInfo() override;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  void SetRowViewInfo(TcxCustomGridRowViewInfo* AValue) { FRowViewInfo = AValue; }
  // Kept with its row through a layout in which the indicator is kept too:
  // back to what a cell just made for the row knows.
  void KeepWithRow();
  grid::TcxCustomGridRecord* GridRecord() const;
  virtual lookandfeel::TcxIndicatorKind GetIndicatorKind();
  // A strip 8 pixels (at 96 DPI) high centred on the cell's bottom edge.
  virtual TRect GetRowSizingEdgeBounds();
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridRowIndicatorHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridRowIndicatorHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  TcxCustomGridRowViewInfo* FRowViewInfo = nullptr;
};

// Beside the view's footer, drawn like the footer's left end.
class TcxGridIndicatorFooterItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  RTL_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)

 public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  bool HasSeparator();
  int SeparatorWidth();
  virtual TRect GetBordersBounds();
  virtual TRect GetSeparatorBounds();
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
};

class TcxGridIndicatorViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridIndicatorViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridIndicatorViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  // Frees the cells still listed, the last one first.
  ~TcxGridIndicatorViewInfo() override;
  TcxGridTableView* TableGridView() const;
  TcxGridTableViewInfo* TableGridViewInfo() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridIndicatorItemViewInfo* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  bool AlwaysVisible() { return GetAlwaysVisible(); }
  bool GetVisible();
  virtual bool GetAlwaysVisible();
  virtual TcxGridIndicatorItemViewInfoClass GetRowItemClass();
  // The width it takes from the client area: 0 while hidden.
  int GetWidth() override { return CalculateWidth(); }
  TcxCustomGridIndicatorItemViewInfo* AddItem(TcxGridIndicatorItemViewInfoClass AItemClass);
  TcxCustomGridIndicatorItemViewInfo* AddItem(int ATop, int AHeight, TcxGridIndicatorItemViewInfoClass AItemClass);
  TcxGridIndicatorRowItemViewInfo* AddRowItem(TcxCustomGridRowViewInfo* ARowViewInfo);
  // A kept row's cell listed again last, where a cell made for the row now would be.
  void RelistRowItem(TcxGridIndicatorRowItemViewInfo* AItem);
  void CalculateRowItem(TcxCustomGridRowViewInfo* ARowViewInfo, TcxCustomGridIndicatorItemViewInfo* AItem);
  // Empty when the record has no cell.
  TRect GetRowItemBounds(grid::TcxCustomGridRecord* AGridRecord);
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  // Called by a cell as it goes.
  void RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem);

 protected:
  int CalculateWidth() override;
  int CalculateHeight() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridIndicatorHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridIndicatorHitTest>();
  }

 private:
  std::vector<TcxCustomGridIndicatorItemViewInfo*> FItems;
};

}  // namespace gridviews
