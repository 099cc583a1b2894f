#pragma once
// The banded view's layout and painters. Band headers stand in rows, one per
// nesting level; under each bottom band its column headers stand in band
// rows, each row as many lines high as its tallest column. Left-fixed bands
// are laid from the left edge, right-fixed ones from the right edge, and the
// others between them, shifted by the horizontal scroll position. In every
// data row a cells area item lies under each bottom band, carrying the
// fixed-band separator and the grid lines between the band's rows.
#include <memory>
#include <vector>

#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/owned.h"

namespace gridviews {

class TcxGridBandedTableViewInfo;
class TcxGridBandedHeaderViewInfo;
class TcxGridBandsViewInfo;
class TcxGridBandViewInfo;
class TcxGridBandRowsViewInfo;
class TcxGridBandedRowsViewInfo;

constexpr int htBandedGridBase = 250;
constexpr int htColumnHeaderVertSizingEdge = htBandedGridBase + 1;
constexpr int htBand = htBandedGridBase + 2;
constexpr int htBandHeader = htBandedGridBase + 3;
constexpr int htBandHeaderSizingEdge = htBandedGridBase + 4;
constexpr int htIndicatorBandHeader = htBandedGridBase + 5;

enum class TcxGridBandContainerKind { bcHeader, bcCustomizationForm };
enum class TcxGridFixedBandsSeparatorLocation { slNone, slLeft, slRight };

// ---- hit tests ------------------------------------------------------------------------------------------
class TcxGridBandHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridBandHitTest, grid::TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htBand; }
  void Assign(grid::TcxCustomGridHitTest* ASource) override;
  TcxGridBand* Band = nullptr;
  TcxGridBandContainerKind BandContainerKind = TcxGridBandContainerKind::bcHeader;
  // The visible band row under the point; the row count just below the last
  // row; -1 off the rows.
  int VisibleRowIndex = -1;
};

class TcxGridBandHeaderHitTest : public TcxGridBandHitTest {
  RTL_CLASS(TcxGridBandHeaderHitTest, TcxGridBandHitTest)

 public:
  int GetHitTestCode() const override { return htBandHeader; }
};

class TcxGridBandHeaderSizingEdgeHitTest : public TcxGridBandHitTest {
  RTL_CLASS(TcxGridBandHeaderSizingEdgeHitTest, TcxGridBandHitTest)

 public:
  int GetHitTestCode() const override { return htBandHeaderSizingEdge; }
  ui::TCursor Cursor() const override { return grid::crcxGridHorzSize; }
  // The band sizing drag (the banded controller's).
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderVertSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
  RTL_CLASS(TcxGridColumnHeaderVertSizingEdgeHitTest, TcxCustomGridColumnHitTest)

 public:
  int GetHitTestCode() const override { return htColumnHeaderVertSizingEdge; }
  ui::TCursor Cursor() const override { return grid::crcxGridVertSize; }
  // The line-count sizing drag (the banded controller's).
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// A strip straddling a column header's bottom border: it takes no room and
// is not painted.
class TcxGridColumnHeaderVertSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_CLASS(TcxGridColumnHeaderVertSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)

 public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool CanShowContainerHint() override { return false; }
  bool OccupiesSpace() override { return false; }
  bool ResidesInContent() override { return false; }
  core::TcxAlignmentVert AreaAlignmentVert() override { return core::vaBottom; }
  TSize GetSize() override;
  void Calculate(const TRect& ABounds, TRect& ATextAreaBounds) override;
  using TcxGridColumnHeaderAreaViewInfo::Calculate;
  bool GetIsVisibleForPainting() override { return false; }

 protected:
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridColumnHeaderVertSizingEdgeHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridColumnHeaderVertSizingEdgeHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;
};

class TcxGridIndicatorBandHeaderHitTest : public TcxGridIndicatorHitTest {
  RTL_CLASS(TcxGridIndicatorBandHeaderHitTest, TcxGridIndicatorHitTest)

 public:
  int GetHitTestCode() const override { return htIndicatorBandHeader; }
};

// ---- indicator ------------------------------------------------------------------------------------------
// The indicator's cell beside the band headers; it opens the bands popup
// when bands quick customization is on.
class TcxGridIndicatorBandHeaderItemViewInfo : public TcxGridIndicatorHeaderItemViewInfo {
  RTL_CLASS(TcxGridIndicatorBandHeaderItemViewInfo, TcxGridIndicatorHeaderItemViewInfo)

 public:
  using TcxGridIndicatorHeaderItemViewInfo::TcxGridIndicatorHeaderItemViewInfo;
  // An open bands popup stays open; it only forgets this cell.
  ~TcxGridIndicatorBandHeaderItemViewInfo() override;
  bool SupportsQuickCustomization() override;
  // The controller's bands popup, made on first use.
  grid::TcxCustomGridCustomizationPopup* GetDropDownWindow() override;
  bool DropDownWindowExists() override;
  // The band header picture, as the bands give it.
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  String GetText() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridIndicatorBandHeaderHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridIndicatorBandHeaderHitTest>();
  }
};

// While always shown, a cell beside the band headers and one beside the
// column headers instead of one beside the whole header.
class TcxGridBandedIndicatorViewInfo : public TcxGridIndicatorViewInfo {
  RTL_CLASS(TcxGridBandedIndicatorViewInfo, TcxGridIndicatorViewInfo)

 public:
  using TcxGridIndicatorViewInfo::TcxGridIndicatorViewInfo;
  bool GetAlwaysVisible() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TcxGridIndicatorViewInfo::Calculate;
};

// ---- band header, band rows, band ---------------------------------------------------------------------
class TcxGridBandHeaderViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridBandHeaderViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridBandHeaderViewInfo(TcxGridBandViewInfo* ABandViewInfo);
  TcxGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  TcxGridBand* Band() const;
  TcxGridBandedTableView* GridView() const;
  // Whether it is drawn pressed: its own state or the controller's pressed band.
  bool IsPressed();
  bool IsMostRight();
  int TextCellHeight() { return GetTextCellHeight(GridViewInfo()); }
  // Kept with its band through a layout of widths alone.
  void PrepareForRelayout() { SetCalculated(false); }
  int GetCellHeight(int ATextHeight) override;
  grid::TcxGridCellState GetActualState() override;
  bool GetHotTrack() override;
  bool CanShowHint() override;
  // The strip scaled 8 wide centred on its right border, while the band can be sized.
  TRect GetSizingEdgeBounds();
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  bool CaptureMouseOnPress() override { return true; }
  String GetText() override;
  grid::TcxAlignmentHorz GetAlignmentHorz() override;
  core::TcxAlignmentVert GetAlignmentVert() override;
  TcxBorders GetBorders() override { return core::cxBordersAll; }
  int GetBorderWidth(TcxBorder ASide) override;
  bool GetMultiLine() override;
  bool GetShowEndEllipsis() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridBandHeaderHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridBandHeaderHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  TcxGridBandViewInfo* FBandViewInfo;
};

// A band's column header that spans its column's lines and knows its row.
class TcxGridBandedColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  RTL_CLASS(TcxGridBandedColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)

 public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  TcxGridBandedColumn* BandedColumn() const { return static_cast<TcxGridBandedColumn*>(Column()); }
  TcxGridBandViewInfo* BandViewInfo();

 protected:
  void CreateAreaViewInfos() override;
  unsigned AreaKinds() override;
  int GetMaxWidth() override;
  bool GetMultiLinePainting() override;
  TRect GetAreaBounds() override;
};

class TcxGridBandRowViewInfo : public rtl::TObject {
  RTL_CLASS(TcxGridBandRowViewInfo, rtl::TObject)

 public:
  TcxGridBandRowViewInfo(TcxGridBandRowsViewInfo* ARowsViewInfo, int AIndex);
  TcxGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo; }
  TcxGridBandRow* BandRow() const;
  int Index() const { return FIndex; }
  int ColumnViewInfoCount() const { return static_cast<int>(FColumnViewInfos.size()); }
  TcxGridColumnHeaderViewInfo* ColumnViewInfos(int AIndex) const {
    return FColumnViewInfos.at(static_cast<size_t>(AIndex));
  }
  int Height() {
    if (FHeight == -1) FHeight = CalculateHeight();
    return FHeight;
  }
  int LineCount() const;
  TRect Bounds{};

  virtual void AddColumnViewInfos();
  virtual void Calculate(const TRect& ABounds);
  // Shares the band's content width among the row's headers.
  virtual void CalculateColumnWidths();
  virtual int CalculateHeight();
  virtual int CalculateLineHeight();
  // The sum of the headers' natural widths.
  virtual int CalculateWidth();
  int CalculateMinWidth();
  virtual void Offset(int DX, int DY);

 private:
  std::vector<TcxGridColumnHeaderViewInfo*> FColumnViewInfos;
  int FHeight = -1;
  int FIndex;
  TcxGridBandRowsViewInfo* FRowsViewInfo;
};

class TcxGridBandRowsViewInfo : public rtl::TObject {
  RTL_CLASS(TcxGridBandRowsViewInfo, rtl::TObject)

 public:
  explicit TcxGridBandRowsViewInfo(TcxGridBandViewInfo* ABandViewInfo);
  ~TcxGridBandRowsViewInfo() override;
  TcxGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridBandRowViewInfo* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int Width() {
    if (FWidth == -1) FWidth = CalculateWidth();
    return FWidth;
  }
  void ForgetWidth() { FWidth = -1; }
  TRect Bounds{};

  virtual void Calculate(const TRect& ABounds);
  virtual void CalculateColumnWidths();
  // The widest row; 0 without rows.
  virtual int CalculateWidth();
  int CalculateMinWidth();
  virtual void Offset(int DX, int DY);

 private:
  TcxGridBandViewInfo* FBandViewInfo;
  std::vector<std::unique_ptr<TcxGridBandRowViewInfo>> FItems;
  int FWidth = -1;
};

class TcxGridBandViewInfo : public grid::TcxCustomGridCellViewInfo {
  RTL_CLASS(TcxGridBandViewInfo, grid::TcxCustomGridCellViewInfo)

 public:
  TcxGridBandViewInfo(TcxGridBandsViewInfo* ABandsViewInfo, int AIndex);
  ~TcxGridBandViewInfo() override;
  void AfterConstruction() override;
  TcxGridBandsViewInfo* BandsViewInfo() const { return FBandsViewInfo; }
  TcxGridBand* Band() const;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedTableViewInfo* GridViewInfo() const;
  int Index() const { return FIndex; }
  int BottomIndex() const { return FBottomIndex; }
  bool IsBottom() const { return FBottomIndex != -1; }
  TcxGridBandHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo.get(); }
  TcxGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo.get(); }
  int ColumnViewInfoCount() const { return static_cast<int>(FColumnViewInfos.size()); }
  TcxGridColumnHeaderViewInfo* ColumnViewInfos(int AIndex) const {
    return FColumnViewInfos.at(static_cast<size_t>(AIndex));
  }
  const TRect& ExcludeBounds() const { return FExcludeBounds; }
  // While a column is dragged: the strip under a bottom band's last row
  // where a drop makes a new row (empty otherwise).
  static constexpr int RowsDropStripHeight = 20;
  TRect RowsDropStripBounds();
  int ChildCount() const;
  TcxGridBandViewInfo* Children(int AIndex) const;
  // Its natural width with borders (the computed one once set).
  int Width();
  void SetWidth(int W) override;
  // Its width as an item of its siblings' auto widths.
  int AutoWidthItemWidth();
  int ContentWidth() { return Width() - BorderSize(core::bLeft) - BorderSize(core::bRight); }
  int BorderSize(TcxBorder ASide) { return SeparatorBorders().contains(ASide) ? GetBorderWidth(ASide) : 0; }
  TcxBorders SeparatorBorders() { return GetBorders(); }
  int HeaderHeight();
  TRect HeaderBounds() const { return FHeaderBounds; }
  TRect ContentAreaBounds();
  // The colour of the fixed-band separator on its sides.
  TColor GetBorderColor(TcxBorder ASide) override;

  // Its columns' or child bands' share of the width it is given now, its
  // natural width measured again from its columns first when asked.
  void ShareOutWidth();
  void ForgetWidth();
  // Kept with the header through a layout of widths alone.
  void PrepareForRelayout();
  virtual void AddColumnViewInfos();
  virtual void CalculateChildBandWidths();
  virtual void CalculateChildBands();
  virtual void CalculateColumnsBounds();
  virtual void CalculateColumnWidths();
  virtual void CalculateHeaderBounds();
  virtual bool CanSize();
  // Clamps a content width to what the band may take while sized.
  virtual void CheckWidth(int& AWidth);
  virtual bool GetAreAllColumnsFixed();
  virtual int GetMaxContentWidth();
  virtual int GetMaxWidth();
  virtual int GetMinContentWidth();
  virtual int GetMinWidth();
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridCellViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  core::TcxCanvas* GetCanvas() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateWidth() override;
  // A band's own background goes through the view's part background event.
  bool HasCustomDrawBackground() override;
  bool CustomDrawBackground(core::TcxCanvas* ACanvas) override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridBandHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridBandHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  TcxGridBandsViewInfo* FBandsViewInfo;
  int FBottomIndex = -1;
  std::vector<TcxGridColumnHeaderViewInfo*> FColumnViewInfos;
  TRect FExcludeBounds{};
  TRect FHeaderBounds{};
  rtl::OwnedPtr<TcxGridBandHeaderViewInfo> FHeaderViewInfo;
  int FIndex;
  rtl::OwnedPtr<TcxGridBandRowsViewInfo> FRowsViewInfo;
  int FWidth = -1;
};

// Every visible band of the banded header.
class TcxGridBandsViewInfo : public rtl::TObject {
  RTL_CLASS(TcxGridBandsViewInfo, rtl::TObject)

 public:
  explicit TcxGridBandsViewInfo(TcxGridBandedHeaderViewInfo* AContainerViewInfo);
  ~TcxGridBandsViewInfo() override;
  TcxGridBandedHeaderViewInfo* ContainerViewInfo() const { return FContainerViewInfo; }
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedTableViewInfo* GridViewInfo() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // The view info of visible band AIndex, made on first use.
  TcxGridBandViewInfo* Items(int AIndex);
  TcxGridBandViewInfo* ItemOf(TcxGridBand* ABand);
  // Made for the bands shown now: a band shown or hidden since waits for the
  // next calculation, which makes the view infos anew.
  bool InSync() const;
  int BandHeadersAreaHeight();
  int ColumnHeadersAreaHeight();
  int LineCount();
  int RowCount();
  int LevelCount() const { return static_cast<int>(FBandHeaderRowHeights.size()); }
  int BandHeaderRowHeights(int ALevel);
  // Overlapped by the visible root bands at their joins.
  int RootOverlap();
  // The left and right fixed strips' edges (no fixed band: the header's edges).
  int LeftFixedRight();
  int RightFixedLeft();

  virtual int CalculateBandHeaderHeight(TcxGridBandHeaderViewInfo* AHeader);
  virtual void CalculateBandHeaderRowHeights();
  virtual int CalculateBandHeadersAreaHeight();
  virtual void CalculateColumnWidths();
  // Outside a layout: the bands' natural widths measured again from their
  // columns' widths, then the client shared out down to every column.
  void ShareOutWidths();
  // Kept with its header through a layout of widths alone.
  void PrepareForRelayout();
  virtual int CalculateHeight();
  virtual int CalculateWidth();
  // The view's pictures for band backgrounds and band headers (nil: none).
  virtual ui::TBitmap* GetBandBackgroundBitmap();
  virtual ui::TBitmap* GetBandHeaderBackgroundBitmap();
  // Tiles the band header picture over ABounds; false without one, and the
  // caller fills the header's colour.
  virtual bool DrawBandHeaderBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds);
  virtual bool IsBandHeaderHeightAssigned();
  virtual bool ShowBandHeaders();
  virtual bool ShowColumnHeaders();
  virtual void Calculate(const TRect& ABounds);
  virtual grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual TRect GetItemAreaBounds(TcxGridBandViewInfo* AItem);
  virtual void Offset(int DX, int DY);

 private:
  int BaseBandHeaderHeight(TcxGridBandHeaderViewInfo* AHeader);
  std::vector<int> FBandHeaderRowHeights;
  bool FBandHeaderRowHeightsCalculated = false;
  int FBandHeadersAreaHeight = -1;
  TcxGridBandedHeaderViewInfo* FContainerViewInfo;
  std::vector<std::unique_ptr<TcxGridBandViewInfo>> FItems;
  int FLineCount = -1;
  int FRowCount = -1;
};

// The height of the header's (or footer's) band rows: as many of its lines
// as the bands' records have, at least one.
class TcxGridBandedHeaderViewInfoSpecific : public TcxGridHeaderViewInfoSpecific {
  RTL_CLASS(TcxGridBandedHeaderViewInfoSpecific, TcxGridHeaderViewInfoSpecific)

 public:
  using TcxGridHeaderViewInfoSpecific::TcxGridHeaderViewInfoSpecific;
  int CalculateHeight() override;
};

class TcxGridBandedHeaderViewInfo : public TcxGridHeaderViewInfo {
  RTL_CLASS(TcxGridBandedHeaderViewInfo, TcxGridHeaderViewInfo)

 public:
  explicit TcxGridBandedHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridBandedHeaderViewInfo() override;
  TcxGridBandedTableView* BandedGridView() const { return static_cast<TcxGridBandedTableView*>(GridView()); }
  TcxGridBandedTableViewInfo* BandedGridViewInfo() const;
  TcxGridBandsViewInfo* BandsViewInfo() const { return FBandsViewInfo.get(); }
  TcxGridBandedColumnHeaderViewInfo* BandedItems(int AIndex) {
    return static_cast<TcxGridBandedColumnHeaderViewInfo*>(Items(AIndex));
  }
  // The natural width of the bands.
  int GetWidth() override;
  bool GetVisible() override;
  bool GetIsScrollable() override;
  bool IsHeightAssigned() override;
  int CalculateItemHeight() override;
  int GetColumnAdditionalWidth(TcxGridColumn* AColumn) override;
  lookandfeel::TcxNeighbors GetColumnNeighbors(TcxGridColumn* AColumn) override;
  TRect GetItemAreaBounds(TcxGridColumnHeaderViewInfo* AItem) override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  void PrepareForRelayout() override;
  // And its bands are the bands shown now.
  bool ShowsItsColumns() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  virtual TcxGridBandsViewInfo* CreateBandsViewInfo();

 protected:
  TcxGridColumnHeaderViewInfo* CreateItem(int AIndex) override;
  void CalculateColumnAutoWidths() override;
  void ShareOutAutoWidths() override;
  void CalculateColumnWidths() override;
  void CalculateItems() override;
  int CalculateHeight() override;
  int CalculateWidth() override;

 private:
  rtl::OwnedPtr<TcxGridBandsViewInfo> FBandsViewInfo;
};

// ---- footer ---------------------------------------------------------------------------------------------
class TcxGridBandedFooterViewInfo : public TcxGridFooterViewInfo {
  RTL_CLASS(TcxGridBandedFooterViewInfo, TcxGridFooterViewInfo)

 public:
  using TcxGridFooterViewInfo::TcxGridFooterViewInfo;
  bool IsMultilayerLayout() override { return true; }
  bool IsColumnOnFirstLayer(int AColumnIndex) override;
  void PrepareSummaryItems(std::vector<data::TcxDataSummaryItem*>& AItems) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
};

// ---- the rows --------------------------------------------------------------------------------------------
class TcxGridBandedDataRowCellsAreaViewInfo;

// The part of a data row's cells area under one bottom band.
class TcxGridBandedDataRowCellsAreaItemViewInfo : public grid::TcxGridTableCellViewInfo {
  RTL_CLASS(TcxGridBandedDataRowCellsAreaItemViewInfo, grid::TcxGridTableCellViewInfo)

 public:
  TcxGridBandedDataRowCellsAreaItemViewInfo(TcxGridBandedDataRowCellsAreaViewInfo* ACellsAreaViewInfo,
                                            TcxGridBandViewInfo* ABandViewInfo);
  TcxGridBandedDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsAreaViewInfo; }
  TcxGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  TcxGridDataRowViewInfo* RowViewInfo() const;
  int LineCount() const { return static_cast<int>(FLineBounds.size()); }
  const TRect& LineBounds(int AIndex) const { return FLineBounds.at(static_cast<size_t>(AIndex)); }
  TcxGridFixedBandsSeparatorLocation SeparatorLocation();
  bool HasSeparator() { return SeparatorLocation() != TcxGridFixedBandsSeparatorLocation::slNone; }
  TColor SeparatorColor();
  virtual void AddLines();
  virtual TRect GetFixedBandsSeparatorBounds();
  bool CanDrawSelected() override { return true; }
  TColor GetBorderColor(TcxBorder ASide) override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxGridTableCellViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  // As made for ABandViewInfo under its row's area.
  void RenewForBand(TcxGridBandViewInfo* ABandViewInfo);

 protected:
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;

 private:
  TcxGridBandViewInfo* FBandViewInfo;
  TcxGridBandedDataRowCellsAreaViewInfo* FCellsAreaViewInfo;
  std::vector<TRect> FLineBounds;
};

class TcxGridBandedDataRowCellsAreaViewInfo : public TcxGridDataRowCellsAreaViewInfo {
  RTL_CLASS(TcxGridBandedDataRowCellsAreaViewInfo, TcxGridDataRowCellsAreaViewInfo)

 public:
  explicit TcxGridBandedDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo);
  ~TcxGridBandedDataRowCellsAreaViewInfo() override;
  TcxGridBandedTableViewInfo* GridViewInfo() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridBandedDataRowCellsAreaItemViewInfo* Items(int AIndex) const {
    return FItems.at(static_cast<size_t>(AIndex)).get();
  }
  bool CalculateVisible() override;
  bool DrawMergedCells() override { return true; }
  bool DrawRowCells(core::TcxCanvas* ACanvas) override;
  void BeforeRecalculation() override;
  // Each part turns to the view info of its band made anew; false when the
  // bottom bands shown are others.
  bool RenewForLayout() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TcxGridDataRowCellsAreaViewInfo::Calculate;
  void Offset(int DX, int DY) override;

 private:
  // The bottom bands' view infos, as the row's rows view info knows them.
  std::vector<TcxGridBandViewInfo*> BottomBands() const;
  std::vector<std::unique_ptr<TcxGridBandedDataRowCellsAreaItemViewInfo>> FItems;
  // The bands' view infos the parts were made or renewed for, and whether
  // any part was laid out since: parts left as they were renewed, for the
  // same bands, have nothing to renew (read here, not of the parts).
  std::vector<TcxGridBandViewInfo*> itemBands_;
  bool itemsLaidOut_ = false;
};

class TcxGridBandedRowsViewInfo : public TcxGridRowsViewInfo {
  RTL_CLASS(TcxGridBandedRowsViewInfo, TcxGridRowsViewInfo)

 public:
  explicit TcxGridBandedRowsViewInfo(grid::TcxCustomGridTableViewInfo* AGridViewInfo);
  TcxGridBandedTableView* BandedGridView() const { return static_cast<TcxGridBandedTableView*>(GridView()); }
  bool RowCellsAreaVisible() const { return FRowCellsAreaVisible; }
  virtual bool CalculateRowCellsAreaVisible();
  virtual bool GetShowBandSeparators();
  virtual bool GetShowCellLeftLines();
  virtual bool GetShowCellTopLines();
  // A cell of several lines wraps its text.
  bool IsCellMultiLine(grid::TcxCustomGridTableItem* AItem) override;
  // A cell of a scrolling band shows (and is hit) only between the fixed bands.
  TRect GetAreaBoundsForCell(grid::TcxCustomGridCellViewInfo* ACellViewInfo) override;
  int GetRowWidth() override;
  TcxGridDataRowCellsAreaViewInfo* CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo) override;
  // The view infos of the bottom bands shown, left to right: the same for
  // every row these rows make or keep, looked up for the first of them. The
  // bands' view infos live as long as the header, made before these rows and
  // gone after them.
  const std::vector<TcxGridBandViewInfo*>& BottomBandViewInfos();

 protected:
  int CalculateDataRowHeight() override;

 private:
  bool FRowCellsAreaVisible = false;
  std::vector<TcxGridBandViewInfo*> FBottomBandViewInfos;
  bool FBottomBandViewInfosKnown = false;
};

// ---- the view info -----------------------------------------------------------------------------------
class TcxGridBandedTableViewInfo : public TcxGridTableViewInfo {
  RTL_CLASS(TcxGridBandedTableViewInfo, TcxGridTableViewInfo)

 public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  TcxGridBandedTableView* GridView() const {
    return static_cast<TcxGridBandedTableView*>(TcxGridTableViewInfo::GridView());
  }
  TcxGridBandedHeaderViewInfo* HeaderViewInfo() const {
    return static_cast<TcxGridBandedHeaderViewInfo*>(TcxGridTableViewInfo::HeaderViewInfo());
  }
  TcxGridBandsViewInfo* BandsViewInfo() const { return HeaderViewInfo() ? HeaderViewInfo()->BandsViewInfo() : nullptr; }
  TcxGridBandedRowsViewInfo* RecordsViewInfo() const {
    return static_cast<TcxGridBandedRowsViewInfo*>(TcxGridTableViewInfo::RecordsViewInfo());
  }
  TColor FixedBandSeparatorColor();
  int FixedBandSeparatorWidth();
  // A row of the bands: the natural width w, as the scroll position shows it.
  int GetBandsRowWidth(int AWidth);
  // The area a header or cell of a non-fixed band may show in.
  TRect GetScrollableBandsAreaBounds();

  // The header and footer as wide as a row of the bands.
  void CalculatePartBounds(grid::TcxCustomGridPartViewInfo* APart, TRect& ABounds) override;
  int GetColumnFooterWidth(TcxGridFooterViewInfo* AFooter, TcxGridColumn* AColumn) override;
  int GetFirstItemAdditionalWidth() override;
  bool SupportsAutoHeight() override;
  bool SupportsGroupSummariesAlignedWithColumns() override;
  bool SupportsMultipleFooterSummaries() override;
  int GetCellHeight(int AIndex, int ACellHeight) override;
  int GetCellTopOffset(int AIndex, int ACellHeight) override;
  TcxGridHeaderViewInfoSpecificClass GetHeaderViewInfoSpecificClass() override;
  // Moving the painted image would move fixed bands with it: refused while
  // no records move and nothing scrolls sideways in a view with fixed bands.
  virtual bool CanOffset(int ARecordCountDelta, int DX, int DY);
  // Offsetting by records or pixel rows (never sideways).
  bool CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) override;

 protected:
  TcxGridHeaderViewInfo* CreateHeaderViewInfo() override;
  TcxGridFooterViewInfo* CreateFooterViewInfo() override;
  TcxGridIndicatorViewInfo* CreateIndicatorViewInfo() override;
  grid::TcxGridRecordsViewInfoClass GetRecordsViewInfoClass() override;
  // The column headers and the bands over them.
  void GetWidthEdges(std::vector<WidthEdge>& AEdges) override;
  // The bands' headers too.
  bool HeaderDrawnByHandlers() override;
};

// ---- painters -----------------------------------------------------------------------------------------
class TcxGridBandedHeaderPainter : public TcxGridHeaderPainter {
  RTL_CLASS(TcxGridBandedHeaderPainter, TcxGridHeaderPainter)

 public:
  using TcxGridHeaderPainter::TcxGridHeaderPainter;

 protected:
  void DrawItems() override;
  // The root bands: left-fixed, right-fixed, then the others.
  virtual void DrawBands();
};

class TcxGridBandPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridBandPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridBandViewInfo* BandViewInfo() const { return static_cast<TcxGridBandViewInfo*>(ViewInfo()); }
  void Paint() override;
  virtual void DrawChildBands();
  // A bottom band's column headers, row by row.
  virtual void DrawColumnHeaders();
  virtual void DrawHeader();
  void DrawBorders() override;
  void DoExcludeFromClipRect() override;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridBandHeaderPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridBandHeaderPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridBandHeaderViewInfo* HeaderViewInfo() const { return static_cast<TcxGridBandHeaderViewInfo*>(ViewInfo()); }
  void BeforePaint() override;
  void DrawContent() override;
  void DrawBorders() override {}
  void Paint() override;
  // The pressed look over the painted header.
  virtual void DrawPressed();
  // The bands' band header picture under the text.
  bool DrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& R) override;
  bool ExcludeFromClipRect() override { return true; }

 private:
  bool FDrawPressed = false;
};

// The indicator's cell beside the band headers: a header like the one
// beside the column headers, over the band header picture.
class TcxGridIndicatorBandHeaderItemPainter : public TcxGridIndicatorHeaderItemPainter {
  RTL_CLASS(TcxGridIndicatorBandHeaderItemPainter, TcxGridIndicatorHeaderItemPainter)

 public:
  using TcxGridIndicatorHeaderItemPainter::TcxGridIndicatorHeaderItemPainter;

 protected:
  bool DrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& R) override;
};

class TcxGridBandedFooterPainter : public TcxGridFooterPainter {
  RTL_CLASS(TcxGridBandedFooterPainter, TcxGridFooterPainter)

 public:
  using TcxGridFooterPainter::TcxGridFooterPainter;

 protected:
  void DrawItems() override;
};

class TcxGridBandedDataRowCellsAreaItemPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridBandedDataRowCellsAreaItemPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridBandedDataRowCellsAreaItemViewInfo* ItemViewInfo() const {
    return static_cast<TcxGridBandedDataRowCellsAreaItemViewInfo*>(ViewInfo());
  }
  void Paint() override;
  // Each fills its rectangles and cuts them out of the clip.
  virtual void DrawFixedBandsSeparator();
  virtual void DrawLines();
};

// The banded rows paint a data row's cells band by band; the table rows
// painter reaches this through the row's cells area (DrawRowCells).
class TcxGridBandedRowsPainter : public TcxGridRowsPainter {
 public:
  using TcxGridRowsPainter::TcxGridRowsPainter;
  // The row's cells band by band: left-fixed, right-fixed, then the others,
  // each band's cells area item after its cells.
  static void DrawDataRowCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo);
};

class TcxGridBandedTablePainter : public TcxGridTablePainter {
  RTL_CLASS(TcxGridBandedTablePainter, TcxGridTablePainter)

 public:
  using TcxGridTablePainter::TcxGridTablePainter;
  bool CanOffset(int AItemsOffset, int DX, int DY) override;
};

}  // namespace gridviews
