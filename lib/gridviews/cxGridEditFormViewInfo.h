#pragma once
// The edit form's area inside the row of the record it edits: its heights,
// the scroll bars of a layout that does not fit, the buttons panel with its
// separator and the Cancel and Update buttons, hit tests and painting.
#include <memory>
#include <vector>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/owned.h"

namespace gridviews {

class TcxGridInplaceEditFormDataCellViewInfo;
class TcxGridInplaceEditFormContainerViewInfo;
class TcxGridInplaceEditFormAreaScrollBars;
class TcxGridInplaceEditFormAreaScrollBarViewInfo;

constexpr int htInplaceEditFormAreaScrollBar = 232;
constexpr int htInplaceEditFormButton = 233;
constexpr int htInplaceEditFormCancelButton = 234;
constexpr int htInplaceEditFormUpdateButton = 235;
constexpr int htInplaceEditFormButtonsPanel = 236;
constexpr int htInplaceEditFormArea = 237;

// The buttons' least size, the gaps of the panel around them.
constexpr int cxGridInplaceEditFormButtonMinWidth = 76;
constexpr int cxGridInplaceEditFormButtonMinHeight = 23;
constexpr int cxGridInplaceEditFormButtonsInterval = 15;
constexpr int cxGridInplaceEditFormButtonsTopOffset = 7;
constexpr int cxGridInplaceEditFormButtonsPanelExtraHeight = 18;
// The layout's separator height and the right indent of the panel (the
// root items' horizontal offset plus the item offset of the form's layout).
constexpr int cxGridInplaceEditFormSeparatorHeight = 6;
constexpr int cxGridInplaceEditFormRootItemsAreaOffsetHorz = 13;
constexpr int cxGridInplaceEditFormRootItemsAreaOffsetVert = 10;
constexpr int cxGridInplaceEditFormItemOffset = 4;

class TcxGridInplaceEditFormAreaHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridInplaceEditFormAreaHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htInplaceEditFormArea; }
};

class TcxGridInplaceEditFormButtonsPanelHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridInplaceEditFormButtonsPanelHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htInplaceEditFormButtonsPanel; }
};

class TcxGridInplaceEditFormButtonHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridInplaceEditFormButtonHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htInplaceEditFormButton; }
};

class TcxGridInplaceEditFormCancelButtonHitTest : public TcxGridInplaceEditFormButtonHitTest {
  RTL_CLASS(TcxGridInplaceEditFormCancelButtonHitTest, TcxGridInplaceEditFormButtonHitTest)

 public:
  int GetHitTestCode() const override { return htInplaceEditFormCancelButton; }
};

class TcxGridInplaceEditFormUpdateButtonHitTest : public TcxGridInplaceEditFormButtonHitTest {
  RTL_CLASS(TcxGridInplaceEditFormUpdateButtonHitTest, TcxGridInplaceEditFormButtonHitTest)

 public:
  int GetHitTestCode() const override { return htInplaceEditFormUpdateButton; }
};

class TcxGridInplaceEditFormAreaScrollBarHitTest : public grid::TcxGridRecordHitTest {
  RTL_CLASS(TcxGridInplaceEditFormAreaScrollBarHitTest, grid::TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htInplaceEditFormAreaScrollBar; }
};

// The helper behind one bar of the area: its scrolling moves the form's
// layout, never past the last page.
class TcxGridInplaceEditFormAreaScrollBar : public lookandfeel::TcxControlScrollBarHelper {
  RTL_CLASS(TcxGridInplaceEditFormAreaScrollBar, lookandfeel::TcxControlScrollBarHelper)

 public:
  TcxGridInplaceEditFormAreaScrollBar(lookandfeel::IcxScrollBarOwner* AOwner, TcxGridInplaceEditFormAreaViewInfo* AArea);
  void Scroll(ui::TScrollCode AScrollCode, int& AScrollPos) override;

 private:
  TcxGridInplaceEditFormAreaViewInfo* FArea;
};

// One bar of the area as a cell of the grid: it takes the mouse on press,
// hot-tracks and hands the mouse to its helper's controller.
class TcxGridInplaceEditFormAreaScrollBarViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormAreaScrollBarViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  TcxGridInplaceEditFormAreaScrollBarViewInfo(TcxGridInplaceEditFormAreaScrollBars* AScrollBars,
                                              core::TScrollBarKind AKind);
  ~TcxGridInplaceEditFormAreaScrollBarViewInfo() override;
  TcxGridInplaceEditFormAreaScrollBar* ScrollBar() const { return FScrollBar.get(); }
  lookandfeel::TcxScrollBarController* ScrollBarController() const { return FScrollBar->Controller(); }
  core::TScrollBarKind Kind() const { return FScrollBar->Kind(); }
  TcxGridInplaceEditFormAreaScrollBars* ScrollBars() const { return FScrollBars; }
  // The helper's thickness.
  int CalculateHeight() override;
  int CalculateWidth() override;
  void SetWidth(int W) override;
  void SetHeight(int H) override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  bool GetHotTrack() override { return true; }
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  bool MouseMove(grid::TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  bool MouseUp(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  void MouseLeave() override;
  void DoCancelMode() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  bool CaptureMouseOnPress() override { return true; }
  bool HasBackground() override { return false; }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridInplaceEditFormAreaScrollBarHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridInplaceEditFormAreaScrollBarHitTest>();
  }

 private:
  class Owner;
  // Where the mouse is, in the site's client coordinates.
  TPoint MousePoint(grid::TcxCustomGridHitTest* AHitTest);
  TcxGridInplaceEditFormAreaScrollBars* FScrollBars;
  rtl::OwnedPtr<Owner> FOwner;
  rtl::OwnedPtr<TcxGridInplaceEditFormAreaScrollBar> FScrollBar;
};

class TcxGridInplaceEditFormAreaScrollBarPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridInplaceEditFormAreaScrollBarPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void DrawBackground() override {}
  void DrawContent() override;
};

// The area's bars (each only when needed) and the layout's place they give.
class TcxGridInplaceEditFormAreaScrollBars : public rtl::TObject {
  RTL_CLASS(TcxGridInplaceEditFormAreaScrollBars, rtl::TObject)

 public:
  explicit TcxGridInplaceEditFormAreaScrollBars(TcxGridInplaceEditFormAreaViewInfo* AArea);
  ~TcxGridInplaceEditFormAreaScrollBars() override;
  TcxGridInplaceEditFormAreaViewInfo* Area() const { return FArea; }
  TcxGridInplaceEditFormAreaScrollBarViewInfo* HorizontalScrollBar() const { return FHorizontal.get(); }
  TcxGridInplaceEditFormAreaScrollBarViewInfo* VerticalScrollBar() const { return FVertical.get(); }
  virtual int GetHorizontalScrollBarHeight();
  virtual int GetVerticalScrollBarWidth();
  void Calculate();
  // The layout's top-left corner for the bars' positions.
  TPoint GetContainerOffset();
  // The bars' positions for the layout's top-left corner.
  virtual void CheckPosition();
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  void Offset(int DX, int DY);
  void Paint(core::TcxCanvas* ACanvas);

 protected:
  virtual void CalculateHorizontalScrollBar();
  virtual void CalculateVerticalScrollBar();
  virtual void CheckHorizontalScrollPosition();
  virtual void CheckVerticalScrollPosition();

 private:
  TcxGridInplaceEditFormAreaViewInfo* FArea;
  rtl::OwnedPtr<TcxGridInplaceEditFormAreaScrollBarViewInfo> FHorizontal;
  rtl::OwnedPtr<TcxGridInplaceEditFormAreaScrollBarViewInfo> FVertical;
};

// A push button of the panel.
class TcxGridInplaceEditFormButtonViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormButtonViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridInplaceEditFormButtonViewInfo(TcxGridInplaceEditFormButtonsPanelViewInfo* APanel);
  TcxGridInplaceEditFormButtonsPanelViewInfo* Panel() const { return FPanel; }
  TcxGridDataRowViewInfo* RowViewInfo() const;
  TcxGridTableViewInplaceEditForm* Form() const;
  virtual bool IsEnabled() { return true; }
  virtual bool IsVisible() { return true; }
  virtual bool IsFocused() { return false; }
  // The size its text needs, at least 76 x 23.
  int CalculateButtonWidth();
  int CalculateButtonHeight();
  bool GetHotTrack() override { return IsEnabled(); }
  lookandfeel::TcxButtonState GetButtonState() override;
  bool HasPoint(const TPoint& P) override { return IsVisible() && grid::TcxCustomGridViewCellViewInfo::HasPoint(P); }
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  String GetText() override { return FText; }
  void GetViewParams(core::TcxViewParams& AParams) override;
  bool CaptureMouseOnPress() override { return true; }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;
  void SetButtonText(const String& AText) { FText = AText; }

 private:
  TcxGridInplaceEditFormButtonsPanelViewInfo* FPanel;
  String FText;
};

class TcxGridInplaceEditFormCancelButtonViewInfo : public TcxGridInplaceEditFormButtonViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormCancelButtonViewInfo, TcxGridInplaceEditFormButtonViewInfo)

 public:
  explicit TcxGridInplaceEditFormCancelButtonViewInfo(TcxGridInplaceEditFormButtonsPanelViewInfo* APanel);
  bool IsFocused() override;

 protected:
  void Click() override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridInplaceEditFormCancelButtonHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridInplaceEditFormCancelButtonHitTest>();
  }
};

class TcxGridInplaceEditFormUpdateButtonViewInfo : public TcxGridInplaceEditFormButtonViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormUpdateButtonViewInfo, TcxGridInplaceEditFormButtonViewInfo)

 public:
  explicit TcxGridInplaceEditFormUpdateButtonViewInfo(TcxGridInplaceEditFormButtonsPanelViewInfo* APanel);
  bool IsEnabled() override;
  bool IsVisible() override;
  bool IsFocused() override;

 protected:
  // A failing post lets the mouse go before the error goes on.
  void Click() override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridInplaceEditFormUpdateButtonHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridInplaceEditFormUpdateButtonHitTest>();
  }
};

// The strip at the area's bottom: a separator, then the buttons from the right.
class TcxGridInplaceEditFormButtonsPanelViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormButtonsPanelViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridInplaceEditFormButtonsPanelViewInfo(TcxGridInplaceEditFormAreaViewInfo* AArea);
  ~TcxGridInplaceEditFormButtonsPanelViewInfo() override;
  TcxGridInplaceEditFormAreaViewInfo* Area() const { return FArea; }
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  // Cancel first, then Update.
  TcxGridInplaceEditFormButtonViewInfo* Buttons(int AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)).get(); }
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  virtual TRect GetSeparatorBound();
  int GetRightIndent() const;
  int CalculateHeight() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual void CreateButtons();
  virtual void CalculateButtons();
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridInplaceEditFormButtonsPanelHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridInplaceEditFormButtonsPanelHitTest>();
  }
  bool HasBackground() override { return false; }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  TcxGridInplaceEditFormAreaViewInfo* FArea;
  std::vector<std::unique_ptr<TcxGridInplaceEditFormButtonViewInfo>> FButtons;
};

// The form's rectangle in the row: the fields' data area on top, the
// buttons panel below it.
class TcxGridInplaceEditFormAreaViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormAreaViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  TcxGridInplaceEditFormAreaViewInfo(TcxGridTableViewInfo* AGridViewInfo, TcxGridDataRowViewInfo* ARowViewInfo);
  ~TcxGridInplaceEditFormAreaViewInfo() override;
  TcxGridDataRowViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TcxGridTableViewInplaceEditForm* InplaceEditForm() const;
  TcxGridInplaceEditFormButtonsPanelViewInfo* ButtonsPanelViewInfo() const { return FButtonsPanel.get(); }
  TcxGridInplaceEditFormAreaScrollBars* ScrollBars() const { return FScrollBars.get(); }
  // Decided once, as the area is made.
  bool NeedHorizontalScrollBar() const { return FNeedHorizontalScrollBar; }
  bool NeedVerticalScrollBar() const { return FNeedVerticalScrollBar; }
  // Where the layout's top-left corner is: the area's corner less the scrolling.
  TPoint ContainerOffset() const { return FContainerOffset; }
  // Scrolls the layout so that the field's cell shows whole (or its
  // top-left part when it is larger than the data rectangle).
  void MakeDataCellVisible(TcxGridInplaceEditFormDataCellViewInfo* ACell);
  void MakeItemVisible(grid::TcxCustomGridTableItem* AItem);
  // Moves the layout by (DX, DY) within the area, which stays in place.
  void OffsetContainer(int DX, int DY);
  // A bar moved: the layout follows, the editor is checked, the area repaints.
  void ScrollBarPositionChanged();

  // The room the rows leave it (kept for the area's life).
  virtual int GetAvailableHeight();
  // The size of the form's laid-out fields.
  virtual int GetContentHeight();
  virtual int GetContentWidth();
  // The form's layout, laid out for this area.
  TcxGridInplaceEditFormContainerViewInfo* ContainerViewInfo() const;
  // The data cells, one per placed layout item, in the container's order.
  int CellCount() const { return static_cast<int>(FCells.size()); }
  TcxGridInplaceEditFormDataCellViewInfo* Cells(int AIndex) const { return FCells.at(static_cast<size_t>(AIndex)).get(); }
  TcxGridInplaceEditFormDataCellViewInfo* FindCellViewInfo(grid::TcxCustomGridTableItem* AItem) const;
  TRect GetBoundsForGridItem(grid::TcxCustomGridTableItem* AItem);
  // From the area's top-left corner to the end of the data rectangle or
  // of the laid-out content, whichever comes first.
  TRect GetLayoutContainerBounds();
  // The rectangle the layout is laid out in, fixed before each layout pass
  // (the pass itself must not ask for the content it is measuring).
  TRect LayoutClientBounds() const { return FLayoutClientBounds; }
  void BeforeRecalculation() override;
  virtual int GetDataHeight();
  virtual int GetDataWidth();
  // The bars' thickness as the data rectangle counts it (the system's
  // before the bars exist).
  int GetHorizontalScrollBarHeight();
  int GetVerticalScrollBarWidth();
  TRect GetInplaceEditFormClientBounds();
  // An editor's bounds clipped to the data rectangle.
  TRect GetBoundsForEdit(const TRect& ABounds);
  void InvalidateUpdateButtonInfo();

  int GetHeight() override;
  int GetWidth() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual int CalculateAvailableHeight();
  virtual void CalculateLayoutContainerViewInfo();
  virtual grid::TcxCustomGridHitTest* GetGridItemHitTest(const TPoint& P);
  int CalculateHeight() override;
  int CalculateWidth() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridInplaceEditFormAreaHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridInplaceEditFormAreaHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  TcxGridDataRowViewInfo* FRecordViewInfo;
  std::vector<std::unique_ptr<TcxGridInplaceEditFormDataCellViewInfo>> FCells;
  rtl::OwnedPtr<TcxGridInplaceEditFormButtonsPanelViewInfo> FButtonsPanel;
  rtl::OwnedPtr<TcxGridInplaceEditFormAreaScrollBars> FScrollBars;
  bool FNeedHorizontalScrollBar = false;
  bool FNeedVerticalScrollBar = false;
  // A field brought into view places the layout to the pixel; the bars'
  // rounded positions would not give that place back, so it is kept (from
  // the area's corner) while the bars stay where that left them.
  TPoint ScrollPositions() const;
  // Whether the form's layout is laid out for this area now (by this area,
  // still valid): it then only moves, its items measured once.
  bool IsLayoutLaidOutHere() const;
  // Lays the layout out for the data rectangle the area has now, unless it
  // is laid out here for one of that size already; true when it measured.
  bool LayOutContainer();
  // Places the layout's top-left corner at AOffset: a layout laid out here
  // moves with its cells, nothing measured again.
  void MoveContainer(const TPoint& AOffset);
  // The cells show the record's values and states anew where they are.
  void RecalculateCells();
  // A field to bring into view once the area is placed (compared, never read).
  grid::TcxCustomGridTableItem* FPendingVisibleItem = nullptr;
  // The data rectangle's size at this area's last layout pass (none before it).
  TSize FLaidOutClientSize{};
  bool FLaidOut = false;
  TPoint FKeptContainerShift{};
  TPoint FKeptScrollPositions{};
  bool FHasKeptContainerShift = false;
  // Where the layout is placed: the area's corner less the scroll positions.
  TPoint FContainerOffset{};
  TRect FLayoutClientBounds{};
  int FAvailableHeight = 0;
  bool FAvailableHeightAssigned = false;
  int FHeight = 0;
  bool FHeightAssigned = false;
};

class TcxGridInplaceEditFormAreaPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridInplaceEditFormAreaPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridInplaceEditFormAreaViewInfo* AreaViewInfo() const {
    return static_cast<TcxGridInplaceEditFormAreaViewInfo*>(ViewInfo());
  }
  void DrawBackground() override;
  void DrawContent() override;
};

class TcxGridInplaceEditFormButtonsPanelPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridInplaceEditFormButtonsPanelPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void DrawContent() override;
};

class TcxGridInplaceEditFormButtonPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridInplaceEditFormButtonPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void DrawBackground() override {}
  void DrawContent() override;
};

}  // namespace gridviews
