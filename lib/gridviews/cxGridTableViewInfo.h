#pragma once
// The table view's layout: the view info with its parts (the column header
// row), the rows view info with the filter and new-item rows on top, the
// rows, their cells (merging equal neighbours of a column) and previews,
// and the view's per-record cache.
#include <climits>
#include <memory>
#include <vector>

#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridDetailsSite.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/row_paint_pack.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxAutoWidthItem;
}

namespace gridviews {

class TcxGridTableViewInfo;
class TcxGridRowsViewInfo;
class TcxCustomGridRowViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridHeaderViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridColumnContainerViewInfo;
class TcxGridIndicatorViewInfo;
class TcxGridIndicatorRowItemViewInfo;
class TcxGridGroupRowViewInfo;

constexpr int htPreview = 231;
// The line under an Office 11 group row.
constexpr int cxGridOffice11GroupRowSeparatorWidth = 2;
using ui::TPoint;
using ui::TRect;
using ui::TSize;
using grid::TcxBorder;
using grid::TcxBorders;
using grid::TcxGridCellState;

class TcxGridPreviewHitTest : public grid::TcxGridRecordCellHitTest {
  RTL_CLASS(TcxGridPreviewHitTest, grid::TcxGridRecordCellHitTest)

 public:
  int GetHitTestCode() const override { return htPreview; }
};

// ---- the per-record cache ---------------------------------------------------------------------
class TcxGridTableViewInfoCacheItem : public grid::TcxCustomGridTableViewInfoCacheItem {
  RTL_CLASS(TcxGridTableViewInfoCacheItem, grid::TcxCustomGridTableViewInfoCacheItem)

 public:
  using grid::TcxCustomGridTableViewInfoCacheItem::TcxCustomGridTableViewInfoCacheItem;
  void UnassignValues(bool AKeepMaster) override;
  int PreviewHeight() const { return FPreviewHeight; }
  void SetPreviewHeight(int AValue) {
    FPreviewHeight = AValue;
    FIsPreviewHeightAssigned = true;
  }
  bool IsPreviewHeightAssigned() const { return FIsPreviewHeightAssigned; }

 private:
  int FPreviewHeight = 0;
  bool FIsPreviewHeightAssigned = false;
};

// A master row's item: besides the row's heights, what its details site
// measured (so that a detail is not laid out off-screen on every pass) and
// what the site remembers across its rebuilds (the tabs' scroll position).
class TcxGridMasterTableViewInfoCacheItem : public TcxGridTableViewInfoCacheItem {
  RTL_CLASS(TcxGridMasterTableViewInfoCacheItem, TcxGridTableViewInfoCacheItem)

 public:
  using TcxGridTableViewInfoCacheItem::TcxGridTableViewInfoCacheItem;
  ~TcxGridMasterTableViewInfoCacheItem() override;
  // Also clears the cached layout of the row's detail; a call made while one
  // runs (the detail's cache calling back up) does nothing.
  void UnassignValues(bool AKeepMaster) override;

  bool IsDetailsSiteFullyVisibleAssigned() const { return FIsDetailsSiteFullyVisibleAssigned; }
  bool IsDetailsSiteHeightAssigned() const { return FIsDetailsSiteHeightAssigned; }
  bool IsDetailsSiteNormalHeightAssigned() const { return FIsDetailsSiteNormalHeightAssigned; }
  bool IsDetailsSiteWidthAssigned() const { return FIsDetailsSiteWidthAssigned; }
  bool DetailsSiteFullyVisible() const { return FDetailsSiteFullyVisible; }
  int DetailsSiteHeight() const { return FDetailsSiteHeight; }
  int DetailsSiteNormalHeight() const { return FDetailsSiteNormalHeight; }
  int DetailsSiteWidth() const { return FDetailsSiteWidth; }
  void SetDetailsSiteFullyVisible(bool AValue) {
    FDetailsSiteFullyVisible = AValue;
    FIsDetailsSiteFullyVisibleAssigned = true;
  }
  void SetDetailsSiteHeight(int AValue) {
    FDetailsSiteHeight = AValue;
    FIsDetailsSiteHeightAssigned = true;
  }
  void SetDetailsSiteNormalHeight(int AValue) {
    FDetailsSiteNormalHeight = AValue;
    FIsDetailsSiteNormalHeightAssigned = true;
  }
  void SetDetailsSiteWidth(int AValue) {
    FDetailsSiteWidth = AValue;
    FIsDetailsSiteWidthAssigned = true;
  }

  grid::TcxCustomGridDetailsSiteViewInfoCachedInfo* DetailsSiteCachedInfo() const { return FDetailsSiteCachedInfo.get(); }
  bool IsDetailsSiteCachedInfoAssigned() const { return FDetailsSiteCachedInfo != nullptr; }
  // Keeps AInfo unless information is stored already: then the stored one
  // stays, AInfo is freed and the refusal is counted.
  void StoreDetailsSiteCachedInfo(std::unique_ptr<grid::TcxCustomGridDetailsSiteViewInfoCachedInfo> AInfo);
  std::unique_ptr<grid::TcxCustomGridDetailsSiteViewInfoCachedInfo> TakeDetailsSiteCachedInfo() {
    return std::move(FDetailsSiteCachedInfo);
  }
  // Sites that went while information was stored already (their own was dropped).
  int RefusedDetailsSiteCachedInfoCount() const { return FRefusedDetailsSiteCachedInfoCount; }

 private:
  bool FIsDetailsSiteFullyVisibleAssigned = false;
  bool FIsDetailsSiteHeightAssigned = false;
  bool FIsDetailsSiteNormalHeightAssigned = false;
  bool FIsDetailsSiteWidthAssigned = false;
  bool FDetailsSiteFullyVisible = false;
  int FDetailsSiteHeight = 0;
  int FDetailsSiteNormalHeight = 0;
  int FDetailsSiteWidth = 0;
  rtl::OwnedPtr<grid::TcxCustomGridDetailsSiteViewInfoCachedInfo> FDetailsSiteCachedInfo;
  int FRefusedDetailsSiteCachedInfoCount = 0;
  bool FUnassigningValues = false;
};

class TcxGridTableViewInfoCache : public grid::TcxCustomGridTableViewInfoCache {
  RTL_CLASS(TcxGridTableViewInfoCache, grid::TcxCustomGridTableViewInfoCache)

 public:
  using grid::TcxCustomGridTableViewInfoCache::TcxCustomGridTableViewInfoCache;

 protected:
  grid::TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override;
};

// ---- column headers ---------------------------------------------------------------------------
// The strip of column headers (and the base of the group-by box and footer):
// one slot per column, its header view info made on first use.
class TcxGridColumnContainerViewInfo : public grid::TcxCustomGridPartViewInfo {
  RTL_CLASS(TcxGridColumnContainerViewInfo, grid::TcxCustomGridPartViewInfo)

 public:
  explicit TcxGridColumnContainerViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridColumnContainerViewInfo() override;
  void AfterConstruction() override;
  TcxGridTableView* GridView() const;
  TcxGridTableViewInfo* GridViewInfo() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridColumnHeaderViewInfo* Items(int AIndex);
  TcxGridColumnHeaderViewInfo* InternalItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int ItemHeight();
  int Kind() { return GetKind(); }

  // Whether the part shows; taken when it is made.
  virtual bool GetVisible() { return true; }
  virtual TcxGridColumn* GetColumn(int AIndex) = 0;
  virtual int GetColumnCount() = 0;
  virtual bool GetAutoHeight() { return false; }
  virtual int GetColumnAdditionalWidth(TcxGridColumn* AColumn);
  virtual int GetColumnMinWidth(TcxGridColumn* AColumn);
  virtual lookandfeel::TcxNeighbors GetColumnNeighbors(TcxGridColumn* AColumn) { return {}; }
  virtual int GetColumnWidth(TcxGridColumn* AColumn);
  virtual TRect GetItemAreaBounds(TcxGridColumnHeaderViewInfo* AItem);
  virtual bool GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo* AItem) { return false; }
  virtual TRect GetItemsAreaBounds() { return Bounds; }
  virtual TRect GetZonesAreaBounds();
  // Where a dragged column would be inserted for P: 0 before the first item
  // up to Count after the last; -1 outside the zones.
  virtual int GetZone(const TPoint& P);
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  void BeforeRecalculation() override;
  // Kept through a layout of widths alone: every item's width is measured
  // and its place laid out again, what it shows stays.
  virtual void PrepareForRelayout();
  // The kept items' height does not follow their widths.
  bool CanKeepThroughRelayout() { return !GetAutoHeight(); }
  // Whether its items stand for the columns it would show now, in their
  // order: a change of the data alone (a grouping) may hide or show some.
  virtual bool ShowsItsColumns();
  // Kept through a change of the data: each item's areas follow its column.
  void RenewItemAreas();
  bool GetIsPart() override { return true; }
  // The container's part of an item's hit test.
  void InitHitTestOf(grid::TcxCustomGridHitTest* AHitTest) { InitHitTest(AHitTest); }
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual TcxGridColumnHeaderViewInfo* CreateItem(int AIndex);
  virtual int CalculateItemHeight();
  virtual int GetKind() = 0;
  virtual grid::TcxCustomGridHitTest* GetItemsHitTest(const TPoint& P);
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  std::vector<std::unique_ptr<TcxGridColumnHeaderViewInfo>> FItems;
  int FItemHeight = -1;
};

class TcxGridHeaderViewInfoSpecific : public rtl::TObject {
  RTL_CLASS(TcxGridHeaderViewInfoSpecific, rtl::TObject)

 public:
  explicit TcxGridHeaderViewInfoSpecific(TcxGridHeaderViewInfo* AContainerViewInfo)
      : FContainerViewInfo(AContainerViewInfo) {}
  TcxGridHeaderViewInfo* ContainerViewInfo() const { return FContainerViewInfo; }
  virtual int CalculateHeight();
  virtual int GetHeight() { return CalculateHeight(); }

 private:
  TcxGridHeaderViewInfo* FContainerViewInfo;
};

// The column header row. It decides the columns' widths, also while hidden.
class TcxGridHeaderViewInfo : public TcxGridColumnContainerViewInfo {
  RTL_CLASS(TcxGridHeaderViewInfo, TcxGridColumnContainerViewInfo)

 public:
  explicit TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridHeaderViewInfo() override;
  TcxGridHeaderViewInfoSpecific* Specific() const { return FSpecific.get(); }
  TcxGridColumn* GetColumn(int AIndex) override;
  int GetColumnCount() override;
  grid::TcxGridPartAlignment GetAlignment() override { return grid::TcxGridPartAlignment::gpaTop; }
  bool GetIsAutoWidth() override { return false; }
  bool GetIsScrollable() override { return true; }
  bool GetAutoHeight() override;
  lookandfeel::TcxNeighbors GetColumnNeighbors(TcxGridColumn* AColumn) override;
  bool GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo* AItem) override { return IsHeightAssigned(); }
  TRect GetZonesAreaBounds() override;
  // The sum of the headers' widths.
  int GetWidth() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  void Offset(int DX, int DY) override;
  // Every column takes its header's width (keeps an automatic layout's widths).
  void AssignColumnWidths();
  // Gives the headers the auto widths of the columns' widths as they stand,
  // in the client they were laid out in, no layout made. False (nothing
  // changed) when the headers are not those of the visible columns in order.
  bool ShareOutColumnWidths();
  virtual bool IsAlwaysVisibleForCalculation() { return true; }
  virtual bool IsHeightAssigned();
  int CalculateItemHeight() override;
  bool GetVisible() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual void CalculateColumnAutoWidths();
  // The auto widths of the headers' widths as they stand, outside a layout.
  virtual void ShareOutAutoWidths() { CalculateColumnAutoWidths(); }
  virtual void CalculateColumnWidths();
  virtual void CalculateItems();
  virtual bool CanCalculateAutoWidths();
  int CalculateHeight() override;
  int CalculateWidth() override;
  void CalculateInvisible() override;
  void CalculateVisible() override;
  int GetKind() override { return ckHeader; }
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridHeaderHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridHeaderHitTest>();
  }

 private:
  rtl::OwnedPtr<TcxGridHeaderViewInfoSpecific> FSpecific;
};

class TcxGridColumnHeaderAreaViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridColumnHeaderAreaViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo);
  TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const { return FColumnHeaderViewInfo; }
  TcxGridTableView* GridView() const;
  virtual bool CanShowContainerHint() { return true; }
  virtual bool NeedsContainerHotTrack() { return false; }
  virtual bool OccupiesSpace() { return true; }
  virtual bool ResidesInContent() { return true; }
  // Takes its place in the header's bounds or text area, narrowing the text
  // area when it takes room.
  virtual void Calculate(const TRect& ABounds, TRect& ATextAreaBounds);
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  virtual ui::TAlignment AreaAlignmentHorz() { return ui::TAlignment::taRightJustify; }
  // False: the full height of what it lies in.
  virtual bool HasAreaAlignmentVert() { return true; }
  virtual core::TcxAlignmentVert AreaAlignmentVert() { return core::vaCenter; }
  virtual TSize GetSize() = 0;
  // Asked before the area takes its place: one shown only at times says
  // whether it shows now.
  virtual void UpdateVisibility() {}

 protected:
  int CalculateWidth() override { return GetSize().cx; }
  int CalculateHeight() override { return GetSize().cy; }

 private:
  TcxGridColumnHeaderViewInfo* FColumnHeaderViewInfo;
};

class TcxGridColumnHeaderHorzSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)

 public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool CanShowContainerHint() override { return false; }
  bool OccupiesSpace() override { return false; }
  bool ResidesInContent() override { return false; }
  bool HasAreaAlignmentVert() override { return false; }
  // A zone for the mouse only: painting it would cover the header's edge.
  bool GetIsVisibleForPainting() override { return false; }
  TSize GetSize() override;
  // Straddles the header's right border.
  void Calculate(const TRect& ABounds, TRect& ATextAreaBounds) override;
  using TcxGridColumnHeaderAreaViewInfo::Calculate;
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;

 protected:
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridColumnHeaderHorzSizingEdgeHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridColumnHeaderHorzSizingEdgeHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;
};

// Drops down the controller's filter popup under its header; it owns an
// open popup that shows its column and was opened from its kind of
// container (the header row or the group-by box).
class TcxGridColumnHeaderFilterButtonViewInfo : public TcxGridColumnHeaderAreaViewInfo,
                                                public grid::IcxCustomGridPopupOwner,
                                                public grid::IcxGridFilterPopupOwner {
  RTL_CLASS(TcxGridColumnHeaderFilterButtonViewInfo, TcxGridColumnHeaderAreaViewInfo)

 public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  // An open popup stays open; it only forgets this button.
  ~TcxGridColumnHeaderFilterButtonViewInfo() override;
  grid::TcxGridFilterPopup* GetDropDownWindow();
  bool IsDropDownWindowOwner();
  void DropDown();
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  // ---- the popup's owner
  bool ClosePopupWhenNilOwner() override { return false; }
  void GetOwnerBounds(TRect& R) override;
  void PopupClosed() override;
  grid::TcxCustomGridTableItem* GetItem() override;
  bool CanShowContainerHint() override { return false; }
  bool NeedsContainerHotTrack() override { return !GetAlwaysVisible(); }
  bool OccupiesSpace() override;
  bool IsSmartTag();
  bool Active();
  bool GetAlwaysVisible();
  // Always shown, or while its header is hot or pressed, or itself pressed,
  // or as a smart tag while its column filters.
  bool GetButtonVisible();
  void UpdateVisibility() override { SetVisible(GetButtonVisible()); }
  core::TcxAlignmentVert AreaAlignmentVert() override { return IsSmartTag() ? core::vaTop : core::vaCenter; }
  TSize GetSize() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  void StateChanged(grid::TcxGridCellState APrevState) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridColumnHeaderFilterButtonHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridColumnHeaderFilterButtonHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;
  bool GetVisibleForHitTest() override { return GetButtonVisible(); }
};

class TcxGridColumnHeaderSortingMarkViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_CLASS(TcxGridColumnHeaderSortingMarkViewInfo, TcxGridColumnHeaderAreaViewInfo)

 public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  data::TdxSortOrder SortOrder();
  TSize GetSize() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
};

// The column's header glyph, or its image of the view's image list.
class TcxGridColumnHeaderGlyphViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_CLASS(TcxGridColumnHeaderGlyphViewInfo, TcxGridColumnHeaderAreaViewInfo)

 public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool UseImages();
  ui::TBitmap* Glyph();
  ui::TCustomImageList* Images();
  int ImageIndex();
  ui::TAlignment AreaAlignmentHorz() override;
  core::TcxAlignmentVert AreaAlignmentVert() override;
  TSize GetSize() override;
  // A centred glyph beside a centred caption: both centred as one block.
  void Calculate(const TRect& ABounds, TRect& ATextAreaBounds) override;
  using TcxGridColumnHeaderAreaViewInfo::Calculate;
  grid::TcxGridCellPainterClass GetPainterClass() override;
};

class TcxGridColumnHeaderViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridColumnHeaderViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer, TcxGridColumn* AColumn);
  ~TcxGridColumnHeaderViewInfo() override;
  void AfterConstruction() override;
  TcxGridColumn* Column() const { return FColumn; }
  TcxGridColumnContainerViewInfo* Container() const { return FContainer; }
  TcxGridTableView* GridView() const;
  TcxGridTableViewInfo* GridViewInfo() const;
  int AreaViewInfoCount() const { return static_cast<int>(FAreaViewInfos.size()); }
  TcxGridColumnHeaderAreaViewInfo* AreaViewInfos(int AIndex) const {
    return FAreaViewInfos.at(static_cast<size_t>(AIndex)).get();
  }
  template <class T>
  T* FindArea() const {
    for (const auto& area : FAreaViewInfos)
      if (auto* found = dynamic_cast<T*>(area.get())) return found;
    return nullptr;
  }
  int Index() const;
  bool IsFixed();
  bool IsFilterActive() const { return FIsFilterActive; }
  bool IsPressed() { return GetIsPressed(); }
  lookandfeel::TcxNeighbors Neighbors() const { return FNeighbors; }
  int AdditionalWidthAtLeft() const { return FAdditionalWidthAtLeft; }
  int AdditionalHeightAtTop() const { return FAdditionalHeightAtTop; }
  bool HasTextOffsetLeft() { return CalculateHasTextOffset(ui::TAlignment::taLeftJustify); }
  bool HasTextOffsetRight() { return CalculateHasTextOffset(ui::TAlignment::taRightJustify); }
  const TRect& CellBoundsForHintValue() const { return FCellBoundsForHint; }
  int RealWidth();
  // Kept through a layout: measured and laid out again.
  void PrepareForRelayout();
  // Kept through a change of the data: the areas follow the column (a
  // sorting mark comes and goes with its sort order).
  void RenewAreas();
  // Where the column's cells start.
  int DataOffset() { return GetDataOffset(); }
  int MinWidth() { return GetMinWidth(); }
  int MaxWidth() { return GetMaxWidth(); }
  bool AutoWidthSizable() { return GetAutoWidthSizable(); }
  void InitAutoWidthItem(core::TcxAutoWidthItem* AItem);
  virtual void CheckWidth(int& AWidth);
  virtual bool CanFilter();
  virtual bool CanHorzSize();
  virtual bool CanPress() { return true; }
  virtual bool CanSort();
  virtual bool HasFixedContentSpace() { return false; }
  virtual bool HasGlyph();
  virtual String GetCaption();
  bool HasHeaderAsContainer();

  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  int CalculateWidth() override;
  int CalculateHeight() override;
  void SetWidth(int W) override;
  int GetWidth() override;
  int GetHeight() override;
  int GetCellHeight(int ATextHeight) override;
  static int GetCellBorderWidth(lookandfeel::TcxCustomLookAndFeelPainter* APainter);
  TRect GetTextAreaBounds() override { return FTextAreaBounds; }
  TcxGridCellState GetActualState() override;
  bool GetHotTrack() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  bool CanShowHint() override;
  String GetHintText() override;
  bool IsHintForText() override { return !HasCustomHint(); }
  // As every cell's, with the caption's measures kept (see CaptionMeasures).
  bool NeedShowHint(const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine, TRect& ATextRect) override;
  // The caption's width on one line and its height as painted in the text
  // area, kept through layouts (the header itself is kept through those for
  // the data alone) and measured again when the caption, its font's
  // description, its text attributes or the text area's size changed.
  TSize CaptionMeasures();
  // How often CaptionMeasures measured rather than answered what it kept.
  int CaptionMeasureCount() const { return FCaptionMeasureCount; }
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  int GetBestFitWidth() override;
  TRect GetRealBounds() override;
  // Whether it is the right-most of its row, for the painter.
  bool IsMostRight();
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual void CalculateCellBoundsForHint();
  virtual bool CalculateHasTextOffset(ui::TAlignment ASide);
  virtual void CalculateTextAreaBounds();
  virtual void CalculateVisible(int ALeft, int AWidth);
  // The borders the painter draws itself; the others are overlapped.
  virtual TcxBorders GetPainterBorders();
  virtual void CreateAreaViewInfos();
  // Which of the areas CreateAreaViewInfos makes the column has now, one
  // bit each.
  virtual unsigned AreaKinds();
  // Takes AArea over (a header of another view may carry areas of its own).
  void AddAreaViewInfo(TcxGridColumnHeaderAreaViewInfo* AArea) { FAreaViewInfos.emplace_back(AArea); }
  virtual bool GetAutoWidthSizable();
  virtual int GetDataOffset();
  virtual bool GetIsPressed();
  virtual int GetMaxWidth();
  virtual int GetMinWidth();
  virtual bool HasCustomHint();
  // The column's OnCustomDrawHeader first, then the view's
  // OnCustomDrawColumnHeader while the drawing is not done.
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
  bool CaptureMouseOnPress() override { return true; }
  void StateChanged(grid::TcxGridCellState APrevState) override;
  void DoCalculateParams() override;
  TcxBorders GetBorders() override;
  // A header's borders are as wide on every side (so are those of the cells
  // made like one): the width is asked once.
  TRect CalculateClientBounds() override;
  int GetBorderWidth(TcxBorder ASide) override;
  String GetText() override;
  // The column's header alignments.
  grid::TcxAlignmentHorz GetAlignmentHorz() override;
  core::TcxAlignmentVert GetAlignmentVert() override;
  bool GetShowEndEllipsis() override;
  bool GetMultiLine() override;
  bool GetMultiLinePainting() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  TRect GetAreaBounds() override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridColumnHeaderHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridColumnHeaderHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  int FAdditionalHeightAtTop = 0;
  int FAdditionalWidthAtLeft = 0;
  // What CaptionMeasures measured last, and what it measured it for.
  struct CaptionMeasure {
    bool Known = false;
    String Text;
    gdi::LOGFONTW Font{};
    int WidthFlags = 0;
    int HeightFlags = 0;
    int AreaWidth = 0;
    int AreaHeight = 0;
    TSize Size{};
  };
  // The last measures and those before them: a header whose text area
  // takes a sort mark and gives it back (a sort, then another column's)
  // finds both kept.
  CaptionMeasure FCaptionMeasure;
  CaptionMeasure FCaptionMeasureBefore;
  int FCaptionMeasureCount = 0;
  std::vector<std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>> FAreaViewInfos;
  // AreaKinds as the areas were made.
  unsigned FAreaKinds = 0;
  TRect FCellBoundsForHint{};
  TcxGridColumn* FColumn;
  TcxGridColumnContainerViewInfo* FContainer;
  bool FIsFilterActive = false;
  lookandfeel::TcxNeighbors FNeighbors;
  int FRealWidth = 0;
  TRect FTextAreaBounds{};
  int FWidth = -1;
};

// ---- group-by box and footers ---------------------------------------------------------------
class TcxGridGroupByBoxColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  RTL_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)

 public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  int CalculateHeight() override;
  String GetCaption() override;
  bool HasFixedContentSpace() override;
};

// The grouped columns' headers, as a staircase or on one line, or a prompt
// while nothing is grouped.
class TcxGridGroupByBoxViewInfo : public TcxGridColumnContainerViewInfo {
  RTL_CLASS(TcxGridGroupByBoxViewInfo, TcxGridColumnContainerViewInfo)

 public:
  using TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo;
  TcxGridColumn* GetColumn(int AIndex) override;
  int GetColumnCount() override;
  bool GetVisible() override;
  grid::TcxGridPartAlignment GetAlignment() override { return grid::TcxGridPartAlignment::gpaTop; }
  bool GetIsAutoWidth() override { return true; }
  bool GetIsScrollable() override { return false; }
  int GetColumnWidth(TcxGridColumn* AColumn) override;
  TRect GetItemAreaBounds(TcxGridColumnHeaderViewInfo* AItem) override { return TRect{}; }
  TRect GetTextAreaBounds() override;
  bool CalculatingColumnWidth() const { return FCalculatingColumnWidth; }
  int GroupByBoxVerOffset() { return ItemHeight() / 2; }
  virtual bool IsSingleLine();
  // The connector from header AIndex towards the next one.
  TRect GetLinkLineBounds(int AIndex, bool AHorizontal);
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TcxGridColumnContainerViewInfo::Calculate;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  TcxGridColumnHeaderViewInfo* CreateItem(int AIndex) override;
  int CalculateItemHeight() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetKind() override { return ckGroupByBox; }
  String GetText() override;
  core::TcxAlignmentVert GetAlignmentVert() override { return core::vaCenter; }
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridGroupByBoxHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridGroupByBoxHitTest>();
  }

 private:
  bool FCalculatingColumnWidth = false;
};

class TcxGridFooterViewInfo;

// A summary's text in the footer, under its column.
class TcxGridFooterCellViewInfo : public TcxGridColumnHeaderViewInfo {
  RTL_CLASS(TcxGridFooterCellViewInfo, TcxGridColumnHeaderViewInfo)

 public:
  TcxGridFooterCellViewInfo(TcxGridFooterViewInfo* AContainer, data::TcxDataSummaryItem* ASummaryItem);
  data::TcxDataSummaryItem* SummaryItem() const { return FSummaryItem; }
  TcxGridFooterViewInfo* Footer() const;
  bool CanPress() override { return false; }
  int GetBestFitWidth() override;
  int GetCellHeight(int ATextHeight) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  void AfterCalculateBounds() override;
  void CreateAreaViewInfos() override {}
  unsigned AreaKinds() override { return 0; }
  TcxBorders GetPainterBorders() override { return core::cxBordersAll; }
  TcxBorders GetBorders() override { return core::cxBordersAll; }
  int GetBorderWidth(TcxBorder ASide) override;
  bool GetIsPressed() override { return false; }
  bool HasCustomHint() override { return false; }
  // The column's OnCustomDrawFooterCell first, then the view's.
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
  grid::TcxAlignmentHorz GetAlignmentHorz() override;
  core::TcxAlignmentVert GetAlignmentVert() override { return core::vaTop; }
  String GetText() override;
  virtual String GetSummaryText();
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridFooterCellHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridFooterCellHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  data::TcxDataSummaryItem* FSummaryItem;
};

// The view's footer: a cell per shown footer summary, several lines of
// them when a column has several and the view allows it.
class TcxGridFooterViewInfo : public TcxGridHeaderViewInfo {
  RTL_CLASS(TcxGridFooterViewInfo, TcxGridHeaderViewInfo)

 public:
  explicit TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  void AfterConstruction() override;
  TcxGridFooterCellViewInfo* FooterItems(int AIndex) { return static_cast<TcxGridFooterCellViewInfo*>(Items(AIndex)); }
  int SummaryItemCount() const { return static_cast<int>(FSummaryItems.size()); }
  data::TcxDataSummaryItem* SummaryItems(int AIndex) const { return FSummaryItems.at(static_cast<size_t>(AIndex)); }
  bool MultipleSummaries() { return RowCount() > 1; }
  int RowCount();
  int RowHeight();
  TcxGridColumn* GetColumn(int AIndex) override;
  int GetColumnCount() override { return SummaryItemCount(); }
  bool GetVisible() override;
  grid::TcxGridPartAlignment GetAlignment() override { return grid::TcxGridPartAlignment::gpaBottom; }
  bool GetAutoHeight() override;
  int GetColumnWidth(TcxGridColumn* AColumn) override;
  TRect GetItemsAreaBounds() override;
  bool IsAlwaysVisibleForCalculation() override { return false; }
  bool IsHeightAssigned() override { return false; }
  // A cell spanning several of the view's lines wraps its text.
  bool GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo* AItem) override;
  int CalculateItemHeight() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

  virtual void PrepareSummaryItems(std::vector<data::TcxDataSummaryItem*>& AItems) {}
  virtual void CalculateItem(int AIndex);
  virtual int CalculateRowCount();
  virtual TRect GetBordersBounds();
  virtual int GetItemHeight(TcxGridColumn* AColumn);
  virtual int GetItemLeftBound(TcxGridColumn* AColumn);
  virtual int GetItemRowIndex(int AIndex);
  virtual int GetItemTopBound(TcxGridColumn* AColumn);
  virtual int GetItemTopBoundOf(int AIndex);
  virtual TRect GetSeparatorBounds();
  virtual int GetSeparatorWidth();
  virtual data::TcxDataSummaryItems* GetSummaryItems();
  virtual bool HasSeparator() { return true; }
  virtual bool IsColumnOnFirstLayer(int AColumnIndex) { return false; }
  virtual bool IsItemVisible(int AIndex);
  virtual bool IsMultilayerLayout() { return false; }
  virtual bool CanShowMultipleSummaries();
  virtual int GetCellBestFitWidth(TcxGridColumn* AColumn);
  virtual grid::TcxCustomGridHitTest* GetItemHitTestInstance() {
    return grid::GridHitTests()->GetInstance<TcxGridFooterCellHitTest>();
  }
  // The footer's part of a cell's hit test.
  void InitItemHitTest(grid::TcxCustomGridHitTest* AHitTest) { InitHitTest(AHitTest); }

 protected:
  TcxGridColumnHeaderViewInfo* CreateItem(int AIndex) override;
  void CalculateItems() override;
  bool CanCalculateAutoWidths() override { return false; }
  void CalculateBounds(TRect& ABounds) override;
  int CalculateHeight() override;
  int GetKind() override { return ckFooter; }
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridFooterHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridFooterHitTest>();
  }

 private:
  void CreateSummaryItems();
  int FRowCount = 0;
  std::vector<data::TcxDataSummaryItem*> FSummaryItems;
};

class TcxGridRowFootersViewInfo;

// A group's summaries under the row that closes the group.
class TcxGridRowFooterViewInfo : public TcxGridFooterViewInfo {
  RTL_CLASS(TcxGridRowFooterViewInfo, TcxGridFooterViewInfo)

 public:
  TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AContainer, int ALevel);
  TcxGridRowFootersViewInfo* FootersContainer() const { return FContainer; }
  TcxCustomGridRowViewInfo* RowViewInfo() const;
  grid::TcxCustomGridRecord* GridRecord() const;
  // 0: the innermost group the row closes.
  int Level() const { return FLevel; }
  // The data controller's grouping level whose summaries it shows.
  int GroupLevel();
  int VisualLevel() { return GetVisualLevel(); }
  int Indent();
  // Measured once.
  int FooterHeight() {
    if (FHeight == 0) CalculateHeight();
    return FHeight;
  }
  bool GetIsPart() override { return false; }
  bool GetVisible() override { return true; }
  bool HasSeparator() override { return false; }
  data::TcxDataSummaryItems* GetSummaryItems() override;
  bool CanShowMultipleSummaries() override;
  int GetColumnWidth(TcxGridColumn* AColumn) override;
  grid::TcxCustomGridHitTest* GetItemHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridGroupFooterCellHitTest>();
  }

 protected:
  virtual int GetVisualLevel();
  TcxGridColumnHeaderViewInfo* CreateItem(int AIndex) override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridGroupFooterHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridGroupFooterHitTest>();
  }

 private:
  TcxGridRowFootersViewInfo* FContainer;
  int FHeight = 0;
  int FLevel;
};

class TcxGridRowFooterCellViewInfo : public TcxGridFooterCellViewInfo {
  RTL_CLASS(TcxGridRowFooterCellViewInfo, TcxGridFooterCellViewInfo)

 public:
  using TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo;
  TcxGridRowFooterViewInfo* RowFooter() const { return static_cast<TcxGridRowFooterViewInfo*>(Container()); }

 protected:
  String GetSummaryText() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridGroupFooterCellHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridGroupFooterCellHitTest>();
  }
};

// The group footers under one row, the innermost group's first, stacked
// downwards, each indented by its group's visual level.
class TcxGridRowFootersViewInfo : public rtl::TObject {
  RTL_CLASS(TcxGridRowFootersViewInfo, rtl::TObject)

 public:
  explicit TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo);
  ~TcxGridRowFootersViewInfo() override;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridRowFooterViewInfo* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  int Height();
  virtual void BeforeRecalculation();
  virtual void Calculate(int ALeft, int ATop);
  virtual int CalculateHeight();
  virtual grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void Offset(int DX, int DY);
  // The top of the first footer of ALevel or an outer one; false: none.
  bool GetTopBound(int ALevel, int& ATop);
  int GetCellBestFitWidth(TcxGridColumn* AColumn);

 private:
  std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>> FItems;
  int FHeight = -1;
  TcxCustomGridRowViewInfo* FRowViewInfo;
};

// ---- rows -------------------------------------------------------------------------------------
class TcxCustomGridRowViewInfo : public grid::TcxCustomGridRecordViewInfo {
  RTL_CLASS(TcxCustomGridRowViewInfo, grid::TcxCustomGridRecordViewInfo)

 public:
  TcxCustomGridRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo, grid::TcxCustomGridRecord* ARecord);
  // Frees its indicator cell.
  ~TcxCustomGridRowViewInfo() override;
  TcxGridTableView* GridView() const;
  // Its cell in the indicator column (owned); none while the indicator is gone.
  TcxGridIndicatorRowItemViewInfo* IndicatorItem() const { return FIndicatorItem; }
  void IndicatorItemDestroyed() { FIndicatorItem = nullptr; }
  TcxGridTableViewInfo* GridViewInfo() const;
  TcxGridRowsViewInfo* RowsViewInfo() const;
  TcxCustomGridRow* Row() const;
  TcxGridRowFootersViewInfo* FootersViewInfo() const { return FFootersViewInfo.get(); }
  bool IsFixedOnTop() const { return FIsFixedOnTop; }
  void SetIsFixedOnTop(bool AValue) { FIsFixedOnTop = AValue && CanFixedOnTop(); }
  int Level();
  int VisualLevel();
  int LevelIndent();
  TRect LevelIndentBounds(int ALevel);
  TRect LevelIndentSpaceBounds(int ALevel);
  TRect LevelIndentVertLineBounds(int ALevel);
  TRect LevelIndentHorzLineBounds(int ALevel);

  virtual void AfterRowsViewInfoCalculate() {}
  virtual void AfterRowsViewInfoOffset() {}
  // After the rows' layout: cells kept where they were that it did not
  // place let go of what others hold of them.
  virtual void LeaveKeptPlaces() {}
  // Its footers, made for the footer part that went, go too; its indicator
  // cell went with the indicator and is made again as the row is kept.
  void MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) override;
  void KeepThroughRelayout() override;
  // The whole row takes its indicator cell with it: the cell's glyph shows
  // the row's focus and editing.
  TRect GetBoundsForInvalidate(grid::TcxCustomGridTableItem* AItem) override;
  virtual bool CanFixedOnTop() { return false; }
  virtual bool CanSize() { return false; }
  virtual void CheckRowHeight(int& AValue);
  virtual int GetBaseHeight() { return GetDataHeight(); }
  virtual int GetBottomPartHeight();
  virtual int GetContentIndent();
  virtual int GetContentWidth();
  virtual int GetDataHeight();
  virtual int GetDataIndent() { return GetContentIndent(); }
  virtual int GetDataWidth() { return GetContentWidth(); }
  virtual TRect GetLastHorzGridLineBounds();
  virtual int GetMaxHeight() { return GetHeight(); }
  virtual int GetNonBaseHeight() { return GetHeight() - GetBaseHeight(); }
  virtual int GetRowHeight() { return GetHeight(); }
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual int GetSeparatorWidth();
  virtual bool GetShowSeparator() { return true; }
  // ALevel counts the enclosing groups from the innermost (0).
  virtual bool HasFooter(int ALevel);
  virtual bool HasFooters() { return true; }
  bool HasAnyFooter(int ALevel);
  bool HasSeparator() { return GetSeparatorWidth() != 0; }
  virtual bool HasLastHorzGridLine();
  virtual bool IsFullyVisible() { return GetHeight() == GetMaxHeight(); }
  virtual void SetRowHeight(int AValue) = 0;

  TRect GetContentBounds() override;
  TRect GetFocusRectBounds() override;
  int GetWidth() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool Click(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  bool GetCellTransparent(grid::TcxCustomGridCellViewInfo* ACell) override;
  bool GetAutoHeight() override;
  void AfterConstruction() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridRecordViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  void BeforeRecalculation() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual void DoToggleExpanded();
  virtual bool NeedToggleExpandRecord(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                      ui::TShiftState AShift);
  int CalculateHeight() override { return GetBottomPartHeight(); }
  // Rows are as wide as the data.
  int CalculateWidth() override { return GetWidth(); }
  void CalculateExpandButtonBounds(TRect& ABounds) override;

 private:
  void RecreateFooters();
  rtl::OwnedPtr<TcxGridRowFootersViewInfo> FFootersViewInfo;
  TcxGridIndicatorRowItemViewInfo* FIndicatorItem = nullptr;
  bool FIsFixedOnTop = false;
};

// The background behind a row's cells; shown only while no column is.
class TcxGridDataRowCellsAreaViewInfo : public grid::TcxGridTableCellViewInfo {
  RTL_CLASS(TcxGridDataRowCellsAreaViewInfo, grid::TcxGridTableCellViewInfo)

 public:
  explicit TcxGridDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo);
  TcxGridDataRowViewInfo* RowViewInfo() const;
  virtual bool CalculateVisible();
  virtual bool GetIsBottom();
  virtual bool DrawMergedCells();
  // Paints the row's cells itself (a view whose cells need an order of their
  // own); false leaves them to the rows painter.
  virtual bool DrawRowCells(core::TcxCanvas* ACanvas) { return false; }
  bool CanDrawSelected() override { return true; }
  TColor GetBorderColor(TcxBorder ASide) override;
  // For a row kept through a layout that made the view's parts anew: back
  // to the state of an area just made for the row (nothing held of it by
  // others, no bounds, params or hot state). False when it must be made
  // again instead (the parts it stands on are not those it was made on).
  virtual bool RenewForLayout();

 protected:
  int CalculateHeight() override { return 0; }
  int CalculateWidth() override { return 0; }
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;
};

class TcxGridDataCellViewInfo : public grid::TcxGridTableDataCellViewInfo {
  RTL_CLASS(TcxGridDataCellViewInfo, grid::TcxGridTableDataCellViewInfo)

 public:
  TcxGridDataCellViewInfo(grid::TcxCustomGridRecordViewInfo* ARecordViewInfo, grid::TcxCustomGridTableItem* AItem);
  ~TcxGridDataCellViewInfo() override;
  TcxGridDataRowViewInfo* RowViewInfo() const;
  TcxGridColumn* Column() const;
  TcxGridTableViewInfo* TableGridViewInfo() const;
  bool IsMerged() const { return FIsMerged; }
  bool IsMerging() const { return FIsMerging; }
  TcxGridDataCellViewInfo* MergingCell() const { return FMergingCell; }
  int MergedCellCount() const { return static_cast<int>(FMergedCells.size()); }
  TcxGridDataCellViewInfo* MergedCells(int AIndex) const { return FMergedCells.at(static_cast<size_t>(AIndex)); }

 private:
  // Asked of every cell of a layout: next to the fields the layout reads.
  // The lists of a merge (FMergedCells, FMergingCell) come last, on a line
  // of their own that a cell of no merge leaves untouched.
  bool FIsMerged = false;
  bool FIsMerging = false;

 public:
  TRect OriginalBounds{};
  // The height of its last layout before any merge (OriginalBounds').
  int OriginalHeight() const { return OriginalBounds.bottom - OriginalBounds.top; }
  // The height the cell's content asks for.
  int MeasureHeight() { return CalculateHeight(); }

  virtual void AfterRowsViewInfoCalculate();
  virtual void AfterRowsViewInfoOffset();
  virtual bool CanBeMergingCell();
  virtual bool CanCellMerging();
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxGridTableDataCellViewInfo::Calculate;
  void BeforeRecalculation() override;
  // Leaves the merge it was part of; taken back for another row, it starts
  // unmerged and the row's merging pass places it again.
  void Retire() override;
  void Reuse(grid::TcxCustomGridRecordViewInfo* ARecordViewInfo) override;
  void LeaveShownRecord() override;
  // TakeRecordKeepingPlace for a cell of a row that answered its part of
  // the question for all its cells: its record handed to cells keeping
  // their look (see IsLookKeepable), ALookGeneration the layout's.
  // ACellsMayMerge: a column of the view merges cells (else the cell is in
  // no merge: cells merge only under such a column, and one that stops
  // merging starts a new look generation, whose layout leaves every cell
  // out of merges).
  bool TakeRowRecordKeepingPlace(int ALeft, int ATop, int ALookGeneration, bool ACellsMayMerge);
  bool HasHitTestPoint(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  bool GetIsVisibleForPainting() override;
  bool MouseMove(grid::TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  bool GetFocused() override;
  TColor GetBorderColor(TcxBorder ASide) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  // Under an open edit form the record is edited there: its row shows no
  // selection (an inverted selection shows it whole).
  bool CanDrawSelected() override;

 protected:
  bool GetAlwaysSelected() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  // Not while merging: the merge makes the cells' bounds again.
  bool CanKeepLayout() override;
  bool CanTakeRecordKeepingLook() override;
  int CalculateWidth() override;
  bool CalculateSelected() override;
  int GetBorderWidth(TcxBorder ASide) override;
  bool GetMultiLine() override;
  bool GetVisibleForHitTest() override { return Visible(); }
  void UpdateBounds();

 public:
  // The borders its layout gives it in its row (asked once for a column's
  // cells refreshed together).
  TcxBorders GetBorders() override;

 private:
  void ClearMerging();
  // Takes the cell out of the merge it is part of, on both sides.
  void leaveMerge();
  std::vector<TcxGridDataCellViewInfo*> FMergedCells;
  TcxGridDataCellViewInfo* FMergingCell = nullptr;
};

class TcxGridPreviewCellViewInfo : public TcxGridDataCellViewInfo {
  RTL_CLASS(TcxGridPreviewCellViewInfo, TcxGridDataCellViewInfo)

 public:
  using TcxGridDataCellViewInfo::TcxGridDataCellViewInfo;
  int GetHeight() override;
  int GetMaxLineCount() override;
  TRect GetTextAreaBounds() override;
  TRect GetEditViewDataContentOffsets() override;
  bool SupportsZeroHeight() override { return true; }
  bool CanCellMerging() override { return false; }
  ui::TBitmap* GetBackgroundBitmap() override;

 protected:
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool GetMultiLine() override { return true; }
  TcxBorders GetBorders() override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridPreviewHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridPreviewHitTest>();
  }
};

// Where a data row's cell of a column goes while the rows follow widths:
// its left, width and height, and its top below the row's cells area's.
struct TcxGridFollowedCellPlace {
  bool Visible = false;
  int Left = 0, Width = 0, TopOffset = 0, Height = 0;
};

// What a data row answers alike for its cells that take its record keeping
// their look and are refreshed after the rows (see
// TcxGridRowsViewInfo::DeferCellRefresh and
// grid::TcxGridTableDataCellViewInfo::TakenLookPlace), asked as it places
// them: whether its cells area ends at the row's bottom (the cells' bottom
// borders follow), and the cells' selection, transparency and params' look
// for the record.
struct TcxGridKeptLookRowAnswers {
  bool AreaBottom = true;
  bool Selected = false;
  bool Transparent = false;
  signed char Look = -1;
};

class TcxGridDataRowViewInfo : public TcxCustomGridRowViewInfo {
  RTL_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)

 public:
  TcxGridDataRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo, grid::TcxCustomGridRecord* ARecord);
  ~TcxGridDataRowViewInfo() override;
  void AfterConstruction() override;
  int CellHeight() const { return FCellHeight; }
  const TRect& CellsAreaBounds() const { return FCellsAreaBounds; }
  TcxGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsAreaViewInfo.get(); }
  int CellViewInfoCount() const { return static_cast<int>(FCellViewInfos.size()); }
  // The cell of visible column AIndex, made on first use.
  TcxGridDataCellViewInfo* CellViewInfos(int AIndex);
  TcxGridDataCellViewInfo* InternalCellViewInfos(int AIndex) const {
    return FCellViewInfos.at(static_cast<size_t>(AIndex)).get();
  }
  bool HasPreview() const { return FPreviewViewInfo != nullptr; }
  TcxGridPreviewCellViewInfo* PreviewViewInfo() const { return FPreviewViewInfo.get(); }
  // The open edit form's area, under the cells or in their place.
  bool HasInplaceEditFormArea() const { return FInplaceEditFormAreaViewInfo != nullptr; }
  TcxGridInplaceEditFormAreaViewInfo* InplaceEditFormAreaViewInfo() const { return FInplaceEditFormAreaViewInfo.get(); }
  virtual bool GetShowInplaceEditFormContainer();
  virtual bool IsNeedHideTableRowCells();
  virtual int GetInplaceEditFormLeftPosition();
  virtual int GetInplaceEditFormTopPosition();
  virtual void CalculateInplaceEditForm();
  TRect GetInplaceEditFormClientBounds();
  void CancelInplaceEditFormEditing();
  void UpdateInplaceEditFormEditing();
  bool HasFocusRect() override;
  // Every cell laid out in the present layout seeing the row as it is now;
  // a row with a preview or an edit form tells nothing.
  bool ShowsCurrentState() override;
  // With the form open the row reaches the view's right edge; its cells keep the rows' width.
  int GetWidth() override;
  int GetDataWidth() override;
  // A plain data row (not of a derived kind, no preview, no edit form, not
  // fixed on top) whose cells are still those of the visible columns; its
  // cells keep what they show as cells taken back by their record's row do.
  bool CanKeepThroughRelayout() override;
  bool CanTakeRecord(grid::TcxCustomGridRecord* ARecord) override;
  void MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) override;
  void KeepThroughRelayout() override;

  virtual void CalculateCellViewInfo(int AIndex);
  // What the row answers alike for its cells handed its record keeping
  // their look, ACell the first of them (see TcxGridRowsViewInfo::DeferCellRefresh).
  TcxGridKeptLookRowAnswers KeptLookAnswers(TcxGridDataCellViewInfo* ACell);
  // The places of the row's cells while the rows follow widths (see
  // TcxGridRowsViewInfo::FollowedCellPlaces), made by the first row asking.
  const std::vector<TcxGridFollowedCellPlace>& FollowedCellPlaces();
  virtual bool CanDelayedDrawDataCellBorders() { return true; }
  // What the rows' painter reads of the cells, taken where they are laid
  // out (see TcxGridRowPackedCells).
  TcxGridRowPaintPack& PaintPack() { return FPaintPack; }
  virtual TcxGridDataCellViewInfo* FindCellViewInfo(grid::TcxCustomGridTableItem* AItem);
  // The height of cell AIndex (a row has no text of its own to measure).
  int GetCellHeight(int AIndex) override;
  virtual int GetCellHeightValue();
  virtual int GetCellLeftBound(int AIndex);
  virtual int GetCellTopBound(int AIndex);
  virtual TRect GetCellsAreaBounds();
  virtual int GetCellWidth(int AIndex);
  virtual bool GetShowPreview();
  virtual bool IsCellVisible(int AIndex);
  virtual void BeforeCellRecalculation() {}
  virtual TcxBorders GetCellBorders(bool AIsRight, bool AIsBottom);
  int CalculateDataAutoHeight(bool ACheckEditingCell);

  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TcxCustomGridRowViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  void AfterRowsViewInfoCalculate() override;
  void AfterRowsViewInfoOffset() override;
  void LeaveKeptPlaces() override;
  void BeforeRecalculation() override;
  int GetBaseHeight() override;
  void CheckRowHeight(int& AValue) override;
  void SetRowHeight(int AValue) override;
  bool CanSize() override;
  bool GetAutoHeight() override;
  int CalculateMultilineEditMinHeight() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TRect GetBoundsForInvalidate(grid::TcxCustomGridTableItem* AItem) override;
  TRect GetBoundsForItem(grid::TcxCustomGridTableItem* AItem) override;
  grid::TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(grid::TcxCustomGridTableItem* AItem) override;
  TRect GetAreaBoundsForPainting() override;
  TRect GetBackgroundBitmapBounds() override;
  bool AdjustToIntegralBottomBound(int& ABound) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateHeight() override;

 private:
  int FCellHeight = 0;
  // False once the cells were merged for the last layout or offset and
  // none of them stands over the rows below (a cell merges only then).
  bool FMayHaveMergingCell = true;
  // Some cell may still hold a place it was kept in: the row was kept
  // through a layout and has not placed every cell since.
  bool FCellsLeftUnplaced = true;
  // The visible columns' generation (see
  // TcxCustomGridTableView::VisibleItemsGeneration) at which every cell of
  // the row was last found to be of the column at its place.
  int cellItemsGeneration_ = -1;
  // Kept through a layout whose cells are kept with it as they are placed,
  // so that the layout visits each cell once (see KeepCellsWithRow).
  bool FCellsToKeep = false;
  // The cells' part of KeepThroughRelayout when the layout has not placed
  // them: before anything else reads them.
  void KeepCellsWithRow();
  TRect FCellsAreaBounds{};
  rtl::OwnedPtr<TcxGridDataRowCellsAreaViewInfo> FCellsAreaViewInfo;
  std::vector<std::unique_ptr<TcxGridDataCellViewInfo>> FCellViewInfos;
  TcxGridRowPaintPack FPaintPack;
  // The cells the last layout of widths alone only moved (see Calculate).
  std::vector<bool> FFollowedCells;
  // The cells that took the row's record keeping their look, in a layout
  // after the data alone changed (see TcxGridRowPackedCells::TakeAfterRecords).
  std::vector<bool> FKeptLookCells;
  rtl::OwnedPtr<TcxGridPreviewCellViewInfo> FPreviewViewInfo;
  rtl::OwnedPtr<TcxGridInplaceEditFormAreaViewInfo> FInplaceEditFormAreaViewInfo;
};

// The new-item row: its info text while not focused, centred over the
// visible width; not indented, so its first cell covers the header's indent.
class TcxGridNewItemRowViewInfo : public TcxGridDataRowViewInfo {
  RTL_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)

 public:
  using TcxGridDataRowViewInfo::TcxGridDataRowViewInfo;
  virtual String GetInfoText() { return GetOptions()->InfoText(); }
  virtual TcxGridSpecialRowOptions* GetOptions();
  virtual bool GetShowInfoText();
  virtual int GetStyleIndex();
  int GetHeight() override;
  int GetCellLeftBound(int AIndex) override;
  int GetCellWidth(int AIndex) override;
  bool GetShowPreview() override { return false; }
  bool HasFooters() override { return false; }
  bool GetAutoHeight() override { return false; }
  bool HasLastHorzGridLine() override { return false; }
  TColor GetSeparatorColor() override;
  int GetSeparatorWidth() override;
  bool CanDelayedDrawDataCellBorders() override { return false; }
  bool CanShowDataCellHint() override;
  TRect GetTextAreaBounds() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  String GetText() override;
  grid::TcxAlignmentHorz GetAlignmentHorz() override { return ui::TAlignment::taCenter; }
  core::TcxAlignmentVert GetAlignmentVert() override { return core::vaCenter; }
  void GetViewParams(core::TcxViewParams& AParams) override;

 private:
  int FHeight = 0;
};

class TcxGridFilterRowViewInfo : public TcxGridNewItemRowViewInfo {
  RTL_CLASS(TcxGridFilterRowViewInfo, TcxGridNewItemRowViewInfo)

 public:
  using TcxGridNewItemRowViewInfo::TcxGridNewItemRowViewInfo;
  TcxGridSpecialRowOptions* GetOptions() override;
  bool GetShowInfoText() override;
  int GetStyleIndex() override;

 protected:
  bool CalculateSelected() override;
};

// ---- master rows --------------------------------------------------------------------------------
class TcxGridMasterDataRowViewInfo;

// The column of a master row that holds its expand button: it runs down the
// whole row beside the detail, and its right edge stays at one place of the
// client area while the cells scroll sideways.
class TcxGridExpandButtonCellViewInfo : public grid::TcxGridTableCellViewInfo {
  RTL_CLASS(TcxGridExpandButtonCellViewInfo, grid::TcxGridTableCellViewInfo)

 public:
  explicit TcxGridExpandButtonCellViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo);
  TcxGridMasterDataRowViewInfo* RowViewInfo() const;
  virtual int GetBaseWidth();
  // The right border's column beside the row's data part (the border itself
  // runs only beside the detail).
  TRect GetRightBorderRestSpaceBounds();
  TRect GetBorderBounds(TcxBorder ASide) override;
  TColor GetBorderColor(TcxBorder ASide) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;
};

// The room of the details site, with the closing line under it.
class TcxGridDetailsAreaViewInfo : public grid::TcxGridTableCellViewInfo {
  RTL_CLASS(TcxGridDetailsAreaViewInfo, grid::TcxGridTableCellViewInfo)

 public:
  explicit TcxGridDetailsAreaViewInfo(TcxGridMasterDataRowViewInfo* ARowViewInfo);
  TcxGridMasterDataRowViewInfo* RowViewInfo() const;
  TColor GetBorderColor(TcxBorder ASide) override;

 protected:
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;
};

// The details site inside an expanded master row: the active detail of the
// row's record with the child levels' tabs. What it measures is kept in the
// row's cache item.
class TcxGridDetailsSiteViewInfo : public grid::TcxCustomGridDetailsSiteViewInfo {
  RTL_CLASS(TcxGridDetailsSiteViewInfo, grid::TcxCustomGridDetailsSiteViewInfo)

 public:
  explicit TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterDataRowViewInfo);
  // Leaves what it remembers in the row's cache item.
  ~TcxGridDetailsSiteViewInfo() override;
  TcxGridMasterDataRowViewInfo* MasterDataRowViewInfo() const { return FMasterDataRowViewInfo; }
  TcxGridMasterDataRow* MasterGridRecord() const;
  TcxGridMasterTableViewInfoCacheItem* CacheItem() const;
  // Takes what the cache item remembers for it, freeing it there.
  void RestoreCachedInfo();
  bool HasMaxHeight();
  // Forgets its own measurements (the cache item's stay until unassigned).
  void ResetMeasurements() { FHeightMeasured = FWidthMeasured = false; }
  // Told by the row once placed: the tabs' bounds are worth keeping only for
  // a row shown whole. Asking the row when the site goes would lay it out
  // again while the rows are being freed.
  void SetMasterRowFullyVisible(bool AValue) { FMasterRowFullyVisible = AValue; }
  virtual void ControlFocusChanged();

  int CalculateHeight() override;
  int CalculateWidth() override;
  bool FullyVisible() override;
  int NormalHeight() override;
  bool ActiveGridViewExists() override;
  bool GetVisible() override;
  bool SupportsTabAccelerators() override;
  void VisibilityChanged(bool AVisible) override;
  int GetMaxNormalHeight() override;
  bool NeedCachedTabsBounds() override;
  core::TcxCanvas* GetCanvas() override;
  grid::TcxControl* GetContainer() override;
  grid::TcxCustomGridDesignController* GetDesignController() override;
  int GetMasterRecord() override;
  int GetMaxHeight() override;
  int GetMaxWidth() override;
  grid::TcxCustomGridView* GetActiveGridView() override;
  grid::TcxGridLevel* GetActiveLevel() override;
  void ChangeActiveTab(grid::TcxGridLevel* ALevel, bool AFocusView) override;
  bool DetailHasData(grid::TcxGridLevel* ALevel) override;

 protected:
  TcxGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass() override;

 private:
  int CheckHeight(int AValue);
  TcxGridMasterDataRowViewInfo* FMasterDataRowViewInfo;
  bool FDestroying = false;
  bool FHeightMeasured = false;
  bool FWidthMeasured = false;
  int FHeight = 0;
  int FWidth = 0;
  bool FFullyVisible = true;
  int FNormalHeight = 0;
  bool FMasterRowFullyVisible = false;
};

// Tabs at the left of a master row's detail, closed by the row's grid line.
class TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo : public grid::TcxGridDetailsSiteLeftTabsViewInfo {
  RTL_CLASS(TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo, grid::TcxGridDetailsSiteLeftTabsViewInfo)

 public:
  using grid::TcxGridDetailsSiteLeftTabsViewInfo::TcxGridDetailsSiteLeftTabsViewInfo;
  TcxGridDetailsSiteViewInfo* MasterSiteViewInfo() const {
    return static_cast<TcxGridDetailsSiteViewInfo*>(SiteViewInfo());
  }
  virtual TRect GetBottomGridLineBounds();
  virtual bool HasBottomGridLine();
  TColor GetBottomGridLineColor();
  int GetBottomGridLineWidth();
  TRect GetBoundsRect() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateHeight() override;
};

// A data row of a view with detail levels: while expanded it shows the
// active detail under its cells, one level indent to the right of its
// expand button column.
class TcxGridMasterDataRowViewInfo : public TcxGridDataRowViewInfo {
  RTL_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)

 public:
  using TcxGridDetailsAreaViewInfoClass = TcxGridDetailsAreaViewInfo* (*)(TcxGridMasterDataRowViewInfo*);
  using TcxGridDetailsSiteViewInfoClass = TcxGridDetailsSiteViewInfo* (*)(TcxGridMasterDataRowViewInfo*);
  using TcxGridExpandButtonCellViewInfoClass = TcxGridExpandButtonCellViewInfo* (*)(TcxGridMasterDataRowViewInfo*);

  TcxGridMasterDataRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo, grid::TcxCustomGridRecord* ARecord);
  ~TcxGridMasterDataRowViewInfo() override;
  void AfterConstruction() override;
  TcxGridMasterDataRow* MasterRow() const;
  TcxGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsAreaViewInfo.get(); }
  TcxGridDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSiteViewInfo.get(); }
  TcxGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const { return FExpandButtonCellViewInfo.get(); }
  int RestHeight() const { return FRestHeight; }
  // The row's cache item when the view keeps master items.
  TcxGridMasterTableViewInfoCacheItem* MasterCacheItem() const;
  int DetailsSiteHeight() { return FDetailsSiteViewInfo ? FDetailsSiteViewInfo->GetHeight() : 0; }

  virtual int CalculateRestHeight(int ARowHeight);
  virtual bool GetDetailsSiteVisible();
  virtual TcxGridDetailsAreaViewInfoClass GetDetailsAreaViewInfoClass();
  virtual TcxGridDetailsSiteViewInfoClass GetDetailsSiteViewInfoClass();
  virtual TcxGridExpandButtonCellViewInfoClass GetExpandButtonCellViewInfoClass();
  virtual bool SupportsTabAccelerators();

  int GetDataHeight() override;
  int GetDataIndent() override;
  int GetDataWidth() override;
  TRect GetExpandButtonAreaBounds() override;
  int GetMaxHeight() override;
  int GetPixelScrollSize() override { return GetMaxHeight(); }
  bool IsFullyVisible() override;
  bool IsDetailVisible(grid::TcxCustomGridView* AView) override;
  void VisibilityChanged(bool AVisible) override;
  void ControlFocusChanged() override;
  void BeforeRecalculation() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool ProcessDialogChar(rtl::Word ACharCode) override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TcxGridDataRowViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateHeight() override;

 private:
  bool NeedCalculateDetail();
  void CalculateDetail(int ATop);
  rtl::OwnedPtr<TcxGridDetailsAreaViewInfo> FDetailsAreaViewInfo;
  rtl::OwnedPtr<TcxGridDetailsSiteViewInfo> FDetailsSiteViewInfo;
  rtl::OwnedPtr<TcxGridExpandButtonCellViewInfo> FExpandButtonCellViewInfo;
  int FRestHeight = 0;
  bool FDetailCalculated = false;
};

// The caption of a group row: "<column> : <value>", right of the expand button.
class TcxGridGroupCellViewInfo : public grid::TcxGridTableCellViewInfo {
  RTL_CLASS(TcxGridGroupCellViewInfo, grid::TcxGridTableCellViewInfo)

 public:
  explicit TcxGridGroupCellViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo);
  TcxGridGroupRowViewInfo* RowViewInfo() const;
  TcxGridTableView* TableGridView() const;
  TRect GetTextAreaBounds() override;
  // The strip under the caption left of the cell's own bottom border.
  TRect GetExpandedAreaBounds();
  TRect GetBorderBounds(TcxBorder ASide) override;
  TColor GetBorderColor(TcxBorder ASide) override;
  bool CanDrawSelected() override { return true; }
  ui::TBitmap* GetBackgroundBitmap() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  core::TcxAlignmentVert GroupAlignmentVert() { return GetAlignmentVert(); }

 protected:
  int CalculateHeight() override;
  int CalculateWidth() override;
  String GetText() override;
  core::TcxAlignmentVert GetAlignmentVert() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
};

// The text before or after the inline group summaries.
class TcxGridGroupRowSpacerViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridGroupRowSpacerViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  TcxGridGroupRowSpacerViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo, const String& AText);
  TcxGridGroupRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  void SetSpacerText(const String& AValue);
  int Width() { return CalculateWidth(); }
  TRect GetTextAreaBounds() override;
  bool HasBackground() override { return false; }

 protected:
  int CalculateWidth() override;
  int CalculateHeight() override;
  String GetText() override { return FText; }
  core::TcxAlignmentVert GetAlignmentVert() override;
  void GetViewParams(core::TcxViewParams& AParams) override;

 private:
  TcxGridGroupRowViewInfo* FRowViewInfo;
  String FText;
};

// One group summary's value in a group row, followed by its separator.
class TcxGridGroupSummaryCellViewInfo : public grid::TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridGroupSummaryCellViewInfo, grid::TcxCustomGridViewCellViewInfo)

 public:
  TcxGridGroupSummaryCellViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo, data::TcxDataSummaryItem* ASummaryItem,
                                  const rtl::Variant& AValue);
  ~TcxGridGroupSummaryCellViewInfo() override;
  TcxGridGroupRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  data::TcxDataSummaryItem* SummaryItem() const { return FSummaryItem; }
  const rtl::Variant& Value() const { return FValue; }
  TcxGridGroupRowSpacerViewInfo* SeparatorViewInfo() const { return FSeparatorViewInfo.get(); }
  bool IsLast() const { return FIsLast; }
  void SetIsLast(bool AValue);
  TcxGridColumn* GetColumn();
  bool CanAlignWithColumn() { return GetColumn() != nullptr; }
  int Width() { return CalculateWidth(); }
  virtual TRect GetSeparatorBounds();
  virtual String GetSeparatorText();
  TRect GetTextAreaBounds() override;
  bool HasBackground() override { return false; }
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using grid::TcxCustomGridViewCellViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  void BeforeRecalculation() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateWidth() override;
  int CalculateHeight() override;
  String GetText() override;
  grid::TcxAlignmentHorz GetAlignmentHorz() override;
  core::TcxAlignmentVert GetAlignmentVert() override;
  bool GetShowEndEllipsis() override { return true; }
  void GetViewParams(core::TcxViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridGroupSummaryHitTest::classInfo(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<TcxGridGroupSummaryHitTest>();
  }
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override;

 private:
  bool FIsLast = false;
  TcxGridGroupRowViewInfo* FRowViewInfo;
  rtl::OwnedPtr<TcxGridGroupRowSpacerViewInfo> FSeparatorViewInfo;
  data::TcxDataSummaryItem* FSummaryItem;
  int FTextWidth = -1;
  rtl::Variant FValue;
};

// A group row: its caption cell with the expand button, its summaries inline
// after the caption or under the columns they summarise, its height (the
// rows' group row height) and its sizing.
class TcxGridGroupRowViewInfo : public TcxCustomGridRowViewInfo {
  RTL_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)

 public:
  TcxGridGroupRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo, grid::TcxCustomGridRecord* ARecord);
  ~TcxGridGroupRowViewInfo() override;
  TcxGridGroupRow* GroupRow() const;
  TcxGridGroupCellViewInfo* CellViewInfo() const { return FCellViewInfo.get(); }
  TcxGridGroupRowStyle RowStyle();
  TcxGridGroupSummaryLayout SummaryCellLayout();
  int SummaryCellViewInfoCount() const { return static_cast<int>(FSummaryCellViewInfos.size()); }
  TcxGridGroupSummaryCellViewInfo* SummaryCellViewInfos(int AIndex) const {
    return FSummaryCellViewInfos.at(static_cast<size_t>(AIndex)).get();
  }
  TcxGridGroupRowSpacerViewInfo* SummaryBeginningSpacerViewInfo() const { return FSummaryBeginningSpacerViewInfo.get(); }
  TcxGridGroupRowSpacerViewInfo* SummaryEndingSpacerViewInfo() const { return FSummaryEndingSpacerViewInfo.get(); }

  virtual TRect GetFixedGroupIndicatorBounds();
  virtual TRect GetSeparatorIndentBounds();
  virtual bool HasElongateBottomBorder() { return FBottomBorderLeftPosition != kNoBottomBorderLeft; }
  virtual bool HasFixedGroupIndicator();
  virtual TRect GetColumnSummaryCellsAreaBounds(TcxGridColumnHeaderViewInfo* AHeader);
  virtual TRect GetSummaryBeginningSpacerBounds();
  virtual TRect GetSummaryEndingSpacerBounds();
  virtual String GetSummaryBeginningSpacerText();
  virtual String GetSummaryEndingSpacerText();
  virtual bool GetSummaryCellAutoWidth();
  // Inline (AForAlignableCells false) or aligned with the columns.
  virtual TRect GetSummaryCellsAreaBounds(bool AForAlignableCells);
  virtual bool HasUnalignableSummaryCells();
  const std::vector<TcxGridGroupSummaryCellViewInfo*>& GetUnalignableSummaryCells();

  bool CanFixedOnTop() override { return true; }
  bool CanSize() override;
  void CheckRowHeight(int& AValue) override;
  bool GetShowSeparator() override;
  TRect GetSeparatorBounds() override;
  bool HasFooter(int ALevel) override;
  void SetRowHeight(int AValue) override;
  TRect GetExpandButtonAreaBounds() override;
  TRect GetFocusRectBounds() override;
  bool HasFocusRect() override { return true; }
  bool GetAutoHeight() override;
  TRect GetBorderBounds(TcxBorder ASide) override;
  TColor GetBorderColor(TcxBorder ASide) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TcxCustomGridRowViewInfo::Calculate;
  void Offset(int DX, int DY) override;
  void BeforeRecalculation() override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  static constexpr int kNoBottomBorderLeft = INT_MIN;
  virtual void CalculateBottomBorderLeftPosition();
  virtual void CreateSpacerViewInfos();
  virtual void CreateSummaryCellViewInfos();
  virtual void CalculateSummaryCells();
  virtual void CalculateSummaryCells(const std::vector<TcxGridGroupSummaryCellViewInfo*>& ACells, const TRect& AAreaBounds,
                                     ui::TAlignment AAlignment, bool AAutoWidth);
  virtual void CalculateSummaryCellWidths(const std::vector<TcxGridGroupSummaryCellViewInfo*>& ACells, int AAvailableWidth,
                                          bool AAutoWidth, std::vector<int>& AWidths);
  void CalculateExpandButtonBounds(TRect& ABounds) override;
  int CalculateHeight() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override;

 private:
  int FBottomBorderLeftPosition = kNoBottomBorderLeft;
  rtl::OwnedPtr<TcxGridGroupCellViewInfo> FCellViewInfo;
  rtl::OwnedPtr<TcxGridGroupRowSpacerViewInfo> FSummaryBeginningSpacerViewInfo;
  std::vector<TcxGridGroupSummaryCellViewInfo*> FSummaryCellsWithoutColumns;
  std::vector<std::unique_ptr<TcxGridGroupSummaryCellViewInfo>> FSummaryCellViewInfos;
  std::vector<TcxGridGroupSummaryCellViewInfo*> FAllSummaryCells;
  rtl::OwnedPtr<TcxGridGroupRowSpacerViewInfo> FSummaryEndingSpacerViewInfo;
};

// ---- the rows -----------------------------------------------------------------------------------
class TcxGridRowsViewInfo : public grid::TcxCustomGridRecordsViewInfo {
  RTL_CLASS(TcxGridRowsViewInfo, grid::TcxCustomGridRecordsViewInfo)

 public:
  explicit TcxGridRowsViewInfo(grid::TcxCustomGridTableViewInfo* AGridViewInfo);
  ~TcxGridRowsViewInfo() override;
  TcxGridTableView* GridView() const;
  TcxGridTableViewInfo* GridViewInfo() const;
  TcxGridHeaderViewInfo* HeaderViewInfo() const;
  TcxCustomGridRowViewInfo* Items(int AIndex);
  // Whether ARecord's row would be a plain data row.
  bool MakesPlainDataRowFor(grid::TcxCustomGridRecord* ARecord);
  int CommonPreviewHeight() const { return FCommonPreviewHeight; }
  int DataRowHeight() const { return FDataRowHeight; }
  int GroupRowHeight() const { return FGroupRowHeight; }
  int RowHeight() const { return FRowHeight; }
  int RestHeight() const { return FRestHeight; }
  bool IsFirstRowFullyVisible() const { return FIsFirstRowFullyVisible; }
  TcxGridDataRowViewInfo* FilterRowViewInfo() const;
  TcxGridDataRowViewInfo* NewItemRowViewInfo() const;
  bool HasFilterRow() const { return FilterRowViewInfo() != nullptr; }
  bool HasNewItemRow() const { return NewItemRowViewInfo() != nullptr; }
  int FixedGroupsCount();
  int FixedGroupsBottomBound();
  // A cell partly hidden under the fixed group rows.
  bool IsCellPartVisibleForFixedGroupsMode(grid::TcxCustomGridCellViewInfo* ACell);
  // Where to scroll so that ARecord shows below the fixed group rows.
  int GetAdjustedScrollPositionForFixedGroupMode(grid::TcxCustomGridRecord* ARecord, int APos);
  TcxCustomGridRowViewInfo* CreateFixedRowViewInfo(grid::TcxCustomGridRecord* ARecord, bool ACalculate, int ATop,
                                                   int ALeft);
  int GetViewInfoIndexByRecordIndex(int ARecordIndex) override;
  // The widest cell of the column over the group footers of the rows.
  int GetFooterCellBestFitWidth(TcxGridColumn* AColumn);

  virtual int GetCommonDataRowHeight();
  virtual int GetGroupRowSeparatorWidth();
  virtual ui::TBitmap* GetGroupBackgroundBitmap();
  virtual bool GetIsScrollable();
  virtual int GetRowWidth();
  virtual int GetSeparatorWidth();
  virtual bool HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow);
  virtual bool IsFilterRowVisible();
  virtual bool IsNewItemRowVisible();
  virtual bool IsRowLocatedInGroup(int ARowIndex, int AGroupIndex, int ALevel);
  virtual int CalculateCustomGroupRowHeight(bool AFlag, const core::TcxViewParams& AParams);
  virtual bool CanDataRowSize();
  virtual int GetRestHeight(int ATop);
  virtual bool IsDataRowHeightAssigned();
  // The background behind a data row's cells.
  virtual TcxGridDataRowCellsAreaViewInfo* CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo);
  // The grid line a row's height includes under glBoth and glHorizontal.
  int GetCellHeight(int ACellContentHeight) override;
  bool GetAutoDataCellHeight() override;
  bool IsCellMultiLine(grid::TcxCustomGridTableItem* AItem) override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  void AfterOffset() override;
  // While the rows of a layout are placed, a plain data row leaves here the
  // cells handed another record that keep their look; they are refreshed
  // once every row is placed, column by column, so that one column's value
  // reading and text making run for all its cells in a row.
  bool DefersCellRefresh() const { return FDeferringCells; }
  // Whether cells of the rows being finished may merge: not in a layout with
  // no column that merges cells, where rows taken back cleared their cells'
  // merging and new rows' cells have none.
  bool CellsMayMerge() const { return FCellsMayMerge; }
  // While the rows are placed (DefersCellRefresh): whether a column of the
  // view merges cells, asked once for the rows.
  bool ColumnsMergeCells() const { return columnsMergeCells_; }
  // Whether the rows being placed follow a change of nothing but widths, in
  // a view whose cells do not merge: kept rows move their kept cells only
  // where their columns moved (see TcxGridTableDataCellViewInfo::FollowWidths).
  bool FollowsWidths() const { return FFollowingWidths; }
  // Where a followed row's cells go, column by column, for rows whose cells
  // are ACellHeight high: worked out once for the rows of such a layout
  // (not for every cell from the header and the bands) and forgotten at its end.
  const std::vector<TcxGridFollowedCellPlace>* FollowedCellPlaces(int ACellHeight) const {
    return FFollowedCellPlacesMade && ACellHeight == FFollowedCellPlacesHeight ? &FFollowedCellPlaces : nullptr;
  }
  const std::vector<TcxGridFollowedCellPlace>& KeepFollowedCellPlaces(int ACellHeight,
                                                                std::vector<TcxGridFollowedCellPlace> APlaces) {
    FFollowedCellPlaces = std::move(APlaces);
    FFollowedCellPlacesHeight = ACellHeight;
    FFollowedCellPlacesMade = true;
    return FFollowedCellPlaces;
  }
  using DeferredRowAnswers = TcxGridKeptLookRowAnswers;
  void DeferCellRefresh(TcxGridDataCellViewInfo* ACell, int AColumn, int ALeft, int ATop, int AHeight,
                        DeferredRowAnswers ARow = {}) {
    FDeferredCells.push_back({ACell, AColumn, ALeft, ATop, AHeight, ARow});
  }

 protected:
  virtual void CalculateConsts();
  virtual int CalculateDataRowHeight() { return FRowHeight; }
  virtual int CalculateGroupRowDefaultHeight();
  virtual int CalculateGroupRowHeight();
  virtual int CalculatePreviewDefaultHeight();
  virtual int CalculateRestHeight(int ATop);
  virtual int CalculateRowDefaultHeight();
  virtual int CalculateRowHeight();
  // A default height (a group row's, else a data row's) with the touch
  // margin, kept by the view info through layouts of widths alone.
  int MeasureDefaultRowHeight(bool AGroup);
  virtual void UpdateVisibleCount();
  virtual void CalculateFixedGroups();
  virtual void CalculateFixedGroupsForRecordScrolling();
  virtual void CalculateFixedGroupsForPixelScrolling();
  void AfterCalculate() override;
  void Calculate() override;
  TRect CalculateBounds() override;
  TRect CalculateContentBounds() override;
  void CalculateVisibleCount() override;
  int GetItemLeftBound(int AIndex) override;
  int GetItemsOffset(int ARecordCountDelta) override;
  int GetItemTopBound(int AIndex) override;
  void OffsetItem(int AIndex, int AOffset) override;
  grid::TcxGridRecordViewInfoClass GetRecordViewInfoClass(grid::TcxCustomGridRecord* ARecord) override;

 private:
  void CreateSpecialRows();
  int IndexOfRecord(grid::TcxCustomGridRecord* ARecord);
  void DeleteRowOfRecord(grid::TcxCustomGridRecord* ARecord);
  void RecalculateItems();
  void CreateMissingItems();
  // The rows of [0, ACount), the cells left by DeferCellRefresh refreshed
  // after them.
  void CalculateRows(int ACount);
  struct DeferredCell {
    TcxGridDataCellViewInfo* Cell;
    int Column, Left, Top, Height;
    DeferredRowAnswers Row;
  };
  // Refreshes the deferred cells of one column, [ABegin, AEnd) of
  // FDeferredOrder: those that take their records keeping their look as a
  // run of the column's cells, the rest through Calculate.
  void RefreshDeferredColumn(size_t ABegin, size_t AEnd);
  std::vector<DeferredCell> FDeferredCells;
  // The counting sort's room, kept between layouts.
  std::vector<size_t> FDeferredStarts;
  std::vector<const DeferredCell*> FDeferredOrder;
  bool FDeferringCells = false;
  bool columnsMergeCells_ = true;
  // False while a layout's rows finish it with no column that merges cells.
  bool FCellsMayMerge = true;
  bool FFollowingWidths = false;
  std::vector<TcxGridFollowedCellPlace> FFollowedCellPlaces;
  int FFollowedCellPlacesHeight = 0;
  bool FFollowedCellPlacesMade = false;
  int RowHeightOf(int ARowIndex);
  int FCommonPreviewHeight = 0;
  int FDataRowHeight = 0;
  rtl::OwnedPtr<TcxGridDataRowViewInfo> FFilterRowViewInfo;
  int FGroupRowHeight = 0;
  bool FIsFirstRowFullyVisible = true;
  rtl::OwnedPtr<TcxGridDataRowViewInfo> FNewItemRowViewInfo;
  int FRestHeight = 0;
  int FRowHeight = 0;
  bool FSpecialRowsCreated = false;
};

// ---- the table view info -----------------------------------------------------------------------
using TcxGridHeaderViewInfoSpecificClass = TcxGridHeaderViewInfoSpecific* (*)(TcxGridHeaderViewInfo*);

class TcxGridTableViewInfo : public grid::TcxCustomGridTableViewInfo {
  RTL_CLASS(TcxGridTableViewInfo, grid::TcxCustomGridTableViewInfo)

 public:
  explicit TcxGridTableViewInfo(grid::TcxCustomGridView* AGridView);
  ~TcxGridTableViewInfo() override;
  // The part of the header (and footer) rows that gives their line height;
  // the banded view's counts the lines of its band rows.
  virtual TcxGridHeaderViewInfoSpecificClass GetHeaderViewInfoSpecificClass();
  TcxGridTableView* GridView() const;
  TcxGridRowsViewInfo* RecordsViewInfo() const {
    return static_cast<TcxGridRowsViewInfo*>(grid::TcxCustomGridTableViewInfo::RecordsViewInfo());
  }
  TcxGridHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo.get(); }
  TcxGridGroupByBoxViewInfo* GroupByBoxViewInfo() const { return FGroupByBoxViewInfo.get(); }
  TcxGridFooterViewInfo* FooterViewInfo() const { return FFooterViewInfo.get(); }
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicatorViewInfo.get(); }
  // A footer cell's width under its column: the header's, less the
  // footer's outer borders at the ends.
  virtual int GetColumnFooterWidth(TcxGridFooterViewInfo* AFooter, TcxGridColumn* AColumn);
  int BorderOverlapSize() const { return FBorderOverlapSize; }
  int DataWidth();
  // The rows' default heights as the last layout of this look measured them
  // from the fonts and editors (-1: none, or another look or other columns
  // since).
  enum class RowKind { Data, Group };
  int KeptDefaultRowHeight(RowKind AKind);
  void KeepDefaultRowHeight(RowKind AKind, int AHeight);
  // How often the view's own layouts measured a default height (data and
  // group rows counted apart) rather than taking the one kept.
  int DefaultRowHeightMeasureCount() const { return FDefaultRowHeightMeasures; }
  // The controller's horizontal scroll position: the header, footer and
  // rows are laid out that far to the left.
  int LeftPos() { return GetLeftPos(); }
  virtual int GetLeftPos();
  void CalculatePartBounds(grid::TcxCustomGridPartViewInfo* APart, TRect& ABounds) override;
  int ExpandButtonIndent() const { return FExpandButtonIndent; }
  int LevelIndent() const { return FLevelIndent; }
  int FirstItemAdditionalWidth() { return GetFirstItemAdditionalWidth(); }
  TcxGridLines GridLines();
  TColor GridLineColor();
  int GridLineWidth() { return GetGridLineWidth(); }
  TColor LevelSeparatorColor() { return GetLevelSeparatorColor(); }
  ui::TBitmap* LevelIndentBackgroundBitmap();
  TColor LevelIndentColors(int ALevel);
  int VisualLevelCount() { return GetVisualLevelCount(); }
  bool HasFirstBorderOverlap();

  virtual int GetFirstItemAdditionalWidth();
  virtual int GetGridLineWidth() { return 1; }
  virtual TColor GetLevelSeparatorColor() { return GridLineColor(); }
  virtual int GetVisualLevelCount();
  virtual bool SupportsAutoHeight() { return true; }
  virtual bool SupportsGroupSummariesAlignedWithColumns() { return true; }
  virtual bool SupportsMultipleFooterSummaries() { return true; }
  virtual TcxBorders GetCellBorders(bool AIsRight, bool AIsBottom);
  virtual int GetCellHeight(int AIndex, int ACellHeight) { return ACellHeight; }
  // Where a cell of one-line height ACellHeight starts in its record.
  virtual int GetCellTopOffset(int AIndex, int ACellHeight) { return 0; }
  // Scrolling vertically by AItemsOffset: what may move and what to repaint.
  virtual void GetOffsetBounds(int AItemsOffset, TRect& AOffsetBounds, TRect& AUpdateBounds);
  // Scrolling horizontally by DX.
  virtual void GetOffsetBounds(int DX, int DY, TRect& AOffsetBounds, TRect& AUpdateBounds);
  virtual int GetVisualLevel(int ALevel);
  int GetPopupHeight(int ARowCount);
  int GetNearestPopupHeight(int AHeight, bool AAdditionalRecord);

  int GetNonRecordsAreaHeight(bool ACheckScrollBar) override;
  int GetEqualHeightRecordScrollSize() override;
  int CalculateVisibleEqualHeightRecordCount() override;
  int GetDefaultGridModeBufferCount() override;
  TRect GetScrollableAreaBoundsHorz() override;
  TRect GetScrollableAreaBoundsVert() override;
  // The rows' area and the header strip right over it, when the header's
  // cells are drawn by the painters alone.
  TRect GetOpaqueBounds() override;
  TRect GetMultilineEditorBounds(const TRect& ACellEditBounds, int ACalculatedHeight,
                                 grid::TcxInplaceEditAutoHeight AAutoHeight) override;
  // Measuring for a detail in a master row.
  int MeasureHeight(const TPoint& AMaxSize, bool& AFullyVisible) { return CalculateHeight(AMaxSize, AFullyVisible); }
  int MeasureWidth(const TPoint& AMaxSize) { return CalculateWidth(AMaxSize); }
  void OffsetBy(int DX, int DY) { Offset(DX, DY); }
  void NoteLayout() override;
  // Whether the last layout kept the group-by box, the header and the
  // footer and laid them out again in place (after changes of widths or of
  // the data alone).
  bool PartsKept() const { return FPartsKept; }

 protected:
  // What a change of widths moves or sizes: a header cell, whose column is
  // repainted from its left edge across the header, rows and footer; or a
  // band's header, which alone is repainted from its left edge when its
  // columns fill the band (their cells cover whatever else the band shows).
  struct WidthEdge {
    TRect bounds{};
    // A band header's: only the strip from top to bottom changes with it.
    bool headerOnly = false;
    int top = 0;
    int bottom = 0;
  };
  // The header cells, left to right; the banded view adds its bands'.
  virtual void GetWidthEdges(std::vector<WidthEdge>& AEdges);
  // From the leftmost header cell the new widths moved or sized rightwards,
  // across the header, rows and footer, when the rows stand as they stood
  // (the same records at the same heights, none but data rows) and the view
  // did not scroll sideways.
  bool InvalidateWidthChanges() override;
  // All the site's window but the header strip, and in the strip the cells
  // whose caption, sort mark, filter mark or state changed, when the header
  // cells and bands stand where they stood.
  bool InvalidateDataChanges() override;
  virtual int CalculateBorderOverlapSize();
  virtual int CalculateDataWidth();
  // Whether a handler may draw a header cell (and so leave a pixel of it as
  // it was).
  virtual bool HeaderDrawnByHandlers();
  virtual void CalculateExpandButtonParams();
  virtual void CalculateParts();
  virtual TcxGridHeaderViewInfo* CreateHeaderViewInfo();
  virtual TcxGridFooterViewInfo* CreateFooterViewInfo();
  virtual TcxGridIndicatorViewInfo* CreateIndicatorViewInfo();
  void CreateViewInfos() override;
  void DestroyViewInfos() override;
  void BeforeCalculating() override;
  void AfterCalculating() override;
  void Calculate() override;
  int CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) override;
  int CalculateWidth(const TPoint& AMaxSize) override;
  // Less the indicator at the left.
  TRect CalculateClientBounds() override;
  grid::TcxCustomGridHitTest* DoGetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  void AfterOffset() override;
  grid::TcxGridRecordsViewInfoClass GetRecordsViewInfoClass() override;

 private:
  int FBorderOverlapSize = 0;
  int FDataWidth = 0;
  int FExpandButtonIndent = 0;
  // Also listed with the parts.
  rtl::OwnedPtr<TcxGridGroupByBoxViewInfo> FGroupByBoxViewInfo;
  rtl::OwnedPtr<TcxGridHeaderViewInfo> FHeaderViewInfo;
  rtl::OwnedPtr<TcxGridFooterViewInfo> FFooterViewInfo;
  // The parts above on their way through a layout of widths alone.
  rtl::OwnedPtr<TcxGridGroupByBoxViewInfo> FKeptGroupByBoxViewInfo;
  rtl::OwnedPtr<TcxGridHeaderViewInfo> FKeptHeaderViewInfo;
  rtl::OwnedPtr<TcxGridFooterViewInfo> FKeptFooterViewInfo;
  bool FKeepPartsThroughRecreate = false;
  // Kept through a layout of the data alone: only while they show the same columns.
  bool FKeepPartsForData = false;
  bool FPartsKept = false;
  // Made before the rows and freed after them: each row's cell is listed in it.
  rtl::OwnedPtr<TcxGridIndicatorViewInfo> FIndicatorViewInfo;
  // The indicator on its way through a layout that keeps the rows.
  rtl::OwnedPtr<TcxGridIndicatorViewInfo> FKeptIndicatorViewInfo;
  int FLevelIndent = 0;
  int FPrevDataRowHeight = 0;
  struct DefaultRowHeight {
    int height = -1;
    int lookGeneration = -1;
    int columnCount = -1;
  };
  DefaultRowHeight FDefaultRowHeights[2];
  int FDefaultRowHeightMeasures = 0;
  // What NoteLayout saw for a layout of widths only.
  struct RowNote {
    int recordIndex = -1;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const RowNote&, const RowNote&) = default;
  };
  // The rows on screen; false when one is other than a plain data row.
  bool NoteRows(std::vector<RowNote>& ARows);
  // A layout or a scroll (new widths, a sort, a filter, new rows, a new
  // look) may have put a hot-tracking cell under a pointer that did not
  // move: that cell turns hot now, as a move would make it. (A popup gone
  // from over the pointer needs nothing here: the window system sends the
  // site a move.) Not while a button is held or a drag goes on: the
  // pointer's next move carries those.
  void TrackCellUnderRestingPointer();
  // What a header cell shows that the data controller may change.
  struct HeaderLook {
    const TcxGridColumn* column = nullptr;
    TRect bounds{};
    String text;
    int sortOrder = 0;
    int sortIndex = -1;
    bool filtered = false;
    int state = 0;
    friend bool operator==(const HeaderLook&, const HeaderLook&) = default;
  };
  // The header's cells; false when a handler draws any of them.
  bool NoteHeaderLooks(std::vector<HeaderLook>& ALooks);
  std::vector<HeaderLook> FLaidOutHeaderLooks;
  bool FLaidOutHeaderLooksPlain = false;
  std::vector<HeaderLook> FNotedHeaderLooks;
  bool FNotedHeaderLooksPlain = false;
  std::vector<WidthEdge> FNotedWidthEdges;
  std::vector<RowNote> FNotedRows;
  bool FNotedRowsPlain = false;
  // The view data's records generation the rows were last laid out at.
  int FCalculatedRecordsGeneration = -1;
  int FNotedLeftPos = 0;
};

}  // namespace gridviews
