#pragma once
// The base of the card views: records shown as individually sized cards in
// bands (a band is a column of cards), with separators between them. A
// calculator arranges the cards down columns (scrolling horizontally) or
// along rows (scrolling vertically); a controller helper, exchangeable when
// the arrangement changes, scrolls and takes the mouse.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "lib/grid/cxGridCustomTableOptions.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridViewLayoutContainer.h"
#include "platform/rtl/owned.h"
#include "platform/rtl/streams.h"

namespace gridviews {

class TcxGridCustomLayoutView;
class TcxGridCustomLayoutRecordViewInfo;
class TcxGridCustomLayoutRecordsViewInfo;
class TcxGridCustomLayoutViewViewInfo;
class TcxGridCustomLayoutViewController;
class TcxGridCustomLayoutViewOptionsView;
class TcxGridCustomLayoutViewOptionsCustomize;

using rtl::TObject;
using ui::TPoint;
using ui::TRect;

// ---- bands --------------------------------------------------------------------------------------------
// One column of cards; a slot may be empty.
class TcxGridCustomLayoutViewBand : public TObject {
  RTL_CLASS(TcxGridCustomLayoutViewBand, TObject)

 public:
  explicit TcxGridCustomLayoutViewBand(int AIndex) : FIndex(AIndex) {}
  int Index() const { return FIndex; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridCustomLayoutRecordViewInfo* Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)] : nullptr;
  }
  // Below the count the slot is replaced; past it, empty slots fill the gap
  // and the card learns its band and slot.
  void SetItem(int AIndex, TcxGridCustomLayoutRecordViewInfo* AValue);
  bool IsItemVisible(int AIndex) const;
  int GetFirstVisible() const;
  int GetLastVisible() const;
  int GetVisibleCount() const;

 private:
  int FIndex;
  std::vector<TcxGridCustomLayoutRecordViewInfo*> FItems;
};

class TcxGridCustomLayoutViewBands : public TObject {
  RTL_CLASS(TcxGridCustomLayoutViewBands, TObject)

 public:
  explicit TcxGridCustomLayoutViewBands(TcxGridCustomLayoutRecordsViewInfo* ARecordsViewInfo)
      : FRecordsViewInfo(ARecordsViewInfo) {}
  TcxGridCustomLayoutRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Made on demand: asking past the count appends the band of that index
  // (callers ask in increasing order).
  TcxGridCustomLayoutViewBand* GetItem(int AIndex);
  TcxGridCustomLayoutViewBand* Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
  }
  // Up to the last band with a visible card; trailing empty bands do not count.
  int GetVisibleCount() const;
  TcxGridCustomLayoutViewBand* GetLastVisible() const;
  bool IsItemVisible(int ABand, int ASlot) const;
  void Clear() { FItems.clear(); }

 protected:
  virtual TcxGridCustomLayoutViewBand* CreateBand(int AIndex) { return rtl::Create<TcxGridCustomLayoutViewBand>(AIndex); }

 private:
  TcxGridCustomLayoutRecordsViewInfo* FRecordsViewInfo;
  std::vector<std::unique_ptr<TcxGridCustomLayoutViewBand>> FItems;
};

// ---- records ------------------------------------------------------------------------------------------
class TcxGridCustomLayoutViewViewData : public grid::TcxCustomGridTableViewData {
  RTL_CLASS(TcxGridCustomLayoutViewViewData, grid::TcxCustomGridTableViewData)

 public:
  using grid::TcxCustomGridTableViewData::TcxCustomGridTableViewData;

  struct TRecordState;

 protected:
  grid::TcxGridRecordClass GetRecordClass(const data::TcxRowInfo& ARecordInfo) override;
  // A card's own state (folded, its layout's own state) goes with its data
  // record to the row that shows it now, not with the row.
  void BeforeRecordsRefresh(const std::vector<grid::TcxCustomGridRecord*>& ARecords) override;
  void AfterRecordsRefresh(const std::vector<grid::TcxCustomGridRecord*>& ARecords) override;

 private:
  std::map<int, TRecordState> FMovingStates;
};

// What a card holds of its own, apart from its data.
struct TcxGridCustomLayoutViewViewData::TRecordState {
  bool Expanded = true;
  rtl::OwnedPtr<rtl::TMemoryStream> CloneData;
};

// A card that may be collapsed to its caption when the view lets cards expand.
class TcxGridCustomLayoutRecord : public grid::TcxCustomGridRecord {
  RTL_CLASS(TcxGridCustomLayoutRecord, grid::TcxCustomGridRecord)

 public:
  using grid::TcxCustomGridRecord::TcxCustomGridRecord;
  TcxGridCustomLayoutView* LayoutView() const;
  bool GetExpandable() override;
  bool GetExpanded() override { return !GetExpandable() || FExpanded; }
  void SetExpanded(bool AValue) override;
  bool GetHasCells() override { return true; }
  grid::TcxGridRecordViewInfoClass GetViewInfoClass() override;
  // Whether the card holds a state of its own; exchanges it with AState.
  virtual bool HasOwnState() const { return !FExpanded; }
  virtual void ExchangeState(TcxGridCustomLayoutViewViewData::TRecordState& AState) {
    std::swap(FExpanded, AState.Expanded);
  }

 protected:
  virtual void DoExpand() { SetExpandedState(true); }
  virtual void DoCollapse() { SetExpandedState(false); }

 private:
  void SetExpandedState(bool AValue);
  bool FExpanded = true;
};

// The per-record cache; card views keep more in it.
class TcxGridCustomLayoutViewInfoCacheItem : public grid::TcxCustomGridTableViewInfoCacheItem {
  RTL_CLASS(TcxGridCustomLayoutViewInfoCacheItem, grid::TcxCustomGridTableViewInfoCacheItem)

 public:
  using grid::TcxCustomGridTableViewInfoCacheItem::TcxCustomGridTableViewInfoCacheItem;
};

class TcxGridCustomLayoutViewInfoCache : public grid::TcxCustomGridTableViewInfoCache {
  RTL_CLASS(TcxGridCustomLayoutViewInfoCache, grid::TcxCustomGridTableViewInfoCache)

 public:
  using grid::TcxCustomGridTableViewInfoCache::TcxCustomGridTableViewInfoCache;

 protected:
  grid::TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override;
  // A card's item holds only its height.
  bool ListsAssignedItems() const override { return true; }
};

class TcxGridCustomLayoutRecordViewInfo : public grid::TcxCustomGridRecordViewInfo {
  RTL_CLASS(TcxGridCustomLayoutRecordViewInfo, grid::TcxCustomGridRecordViewInfo)

 public:
  using grid::TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo;
  TcxGridCustomLayoutRecordsViewInfo* LayoutRecordsViewInfo() const;
  TcxGridCustomLayoutView* LayoutView() const;
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  const TPoint& CalculationPosition() const { return FCalculationPosition; }
  void SetCalculationPosition(const TPoint& AValue) { FCalculationPosition = AValue; }
  // Visible: among the part-visible cards; fully visible: no taller than
  // the room the records have.
  bool IsVisible();
  bool GetFullyVisible() override;
  int GetPixelScrollSize() override;
  virtual int GetExpandButtonSize();
  // The card's measures before it is placed.
  int RecordWidth() { return CalculateWidth(); }
  int RecordHeight() { return GetHeight(); }
  // A card kept through a layout forgets its column, row and place; the
  // layout places it again.
  void KeepThroughRelayout() override;

 private:
  friend class TcxGridCustomLayoutViewBand;
  int FCol = -1;
  int FRow = -1;
  TPoint FCalculationPosition{};
};

// ---- the arrangement ----------------------------------------------------------------------------------
class TcxGridCustomLayoutRecordsViewInfoBasedCalculator : public TObject {
  RTL_CLASS(TcxGridCustomLayoutRecordsViewInfoBasedCalculator, TObject)

 public:
  explicit TcxGridCustomLayoutRecordsViewInfoBasedCalculator(TcxGridCustomLayoutRecordsViewInfo* ARecordsViewInfo)
      : FRecordsViewInfo(ARecordsViewInfo) {}
  TcxGridCustomLayoutRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  void Calculate(const TRect& ABounds);
  virtual void AdjustContentBounds(TRect& ABounds);
  virtual int GetRecordSpaceHorz();
  virtual int GetRecordSpaceVert();

 protected:
  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  virtual void DoCalculate(const TRect& ABounds) = 0;
  // 0: no limit.
  virtual int GetMaxColumnCount() { return 0; }
  virtual int GetMaxRowCount() { return 0; }
  // Puts the card of record index AIndex into a band slot and, when laying
  // out downwards, notes where it is calculated.
  TcxGridCustomLayoutRecordViewInfo* PlaceRecord(int AIndex, int ACol, int ARow, int X, int Y);
  void SetVisibleCounts(int AVisibleCount, int APartVisibleCount);

 private:
  TcxGridCustomLayoutRecordsViewInfo* FRecordsViewInfo;
};
using TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass =
    TcxGridCustomLayoutRecordsViewInfoBasedCalculator* (*)(TcxGridCustomLayoutRecordsViewInfo*);

// Cards go down a column, then on to the next column to the right.
class TcxGridCustomLayoutViewInfoHorizontalCalculator : public TcxGridCustomLayoutRecordsViewInfoBasedCalculator {
  RTL_CLASS(TcxGridCustomLayoutViewInfoHorizontalCalculator, TcxGridCustomLayoutRecordsViewInfoBasedCalculator)

 public:
  using TcxGridCustomLayoutRecordsViewInfoBasedCalculator::TcxGridCustomLayoutRecordsViewInfoBasedCalculator;
  void AdjustContentBounds(TRect& ABounds) override;

 protected:
  void DoCalculate(const TRect& ABounds) override;
};

// Cards go along a row, then on to the next row below.
class TcxGridCustomLayoutViewInfoVerticalCalculator : public TcxGridCustomLayoutRecordsViewInfoBasedCalculator {
  RTL_CLASS(TcxGridCustomLayoutViewInfoVerticalCalculator, TcxGridCustomLayoutRecordsViewInfoBasedCalculator)

 public:
  using TcxGridCustomLayoutRecordsViewInfoBasedCalculator::TcxGridCustomLayoutRecordsViewInfoBasedCalculator;
  void AdjustContentBounds(TRect& ABounds) override;

 protected:
  void DoCalculate(const TRect& ABounds) override;
};

class TcxGridCustomLayoutRecordsViewInfo : public grid::TcxCustomGridRecordsViewInfo {
  RTL_CLASS(TcxGridCustomLayoutRecordsViewInfo, grid::TcxCustomGridRecordsViewInfo)

 public:
  explicit TcxGridCustomLayoutRecordsViewInfo(grid::TcxCustomGridTableViewInfo* AGridViewInfo);
  ~TcxGridCustomLayoutRecordsViewInfo() override;
  TcxGridCustomLayoutViewViewInfo* LayoutViewInfo() const;
  TcxGridCustomLayoutView* LayoutView() const;
  TcxGridCustomLayoutViewBands* Bands() const { return FBands.get(); }
  TcxGridCustomLayoutRecordsViewInfoBasedCalculator* Calculator() const { return FCalculator; }
  TcxGridCustomLayoutRecordViewInfo* LayoutItems(int AIndex) {
    return static_cast<TcxGridCustomLayoutRecordViewInfo*>(Items(AIndex));
  }
  int MaxRecordHeight() const { return FMaxRecordHeight; }
  int RecordHeight() const { return FRecordHeight; }
  int RecordWidth() const { return FRecordWidth; }
  int RecordSpaceHorz() const { return FRecordSpaceHorz; }
  int RecordSpaceVert() const { return FRecordSpaceVert; }

  virtual int CalculateHeight(bool& AFullyVisible);
  virtual int CalculateWidth(int AWidth);
  virtual int GetMaxRecordWidth(int ABand);
  virtual int GetMaxRecordHeight(int ARow);
  virtual int GetRecordIndent();
  virtual int GetSeparatorWidth();
  bool IsVertical();
  int GetPixelScrollContentSize() override;
  bool CanOffset(int ARecordCountDelta) override { return false; }
  // What lies under P among the cards. A mouse move asks for its point more
  // than once (its handler, the helper's, the cursor): the answer found is
  // kept for that point until the cards are laid out or moved, or the
  // focused record, the top record or the filter popup (or its item) changes.
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) final;
  // The cards' places changed: the kept answer is found anew.
  void ForgetHitTest() {
    FHitKept = false;
    ++FHitForgets;
  }
  // The walks over the cards hit tests have made.
  int HitTestWalkCount() const { return FHitTestWalks; }

 protected:
  // The walk over the cards for what lies under P.
  virtual grid::TcxCustomGridHitTest* FindHitTest(const TPoint& P);
  void Calculate() override;
  // What a hit test found while the cards were being laid out is not kept.
  void AfterCalculate() override;
  TRect CalculateContentBounds() override;
  virtual int CalculateMaxRecordHeight();
  virtual int CalculateRecordHeight() { return 0; }
  virtual int CalculateRecordWidth() { return 0; }
  virtual TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass GetCalculatorClass();
  virtual TcxGridCustomLayoutViewBands* CreateBands() { return rtl::Create<TcxGridCustomLayoutViewBands>(this); }
  virtual grid::TcxGridRecordViewInfoClass GetItemViewInfoClass() = 0;
  int GetItemLeftBound(int AIndex) override;
  int GetItemTopBound(int AIndex) override;
  int GetItemsOffset(int ARecordCountDelta) override { return 0; }
  void OffsetItem(int AIndex, int AOffset) override {}
  grid::TcxGridRecordViewInfoClass GetRecordViewInfoClass(grid::TcxCustomGridRecord* ARecord) override {
    return GetItemViewInfoClass();
  }

 private:
  friend class TcxGridCustomLayoutRecordsViewInfoBasedCalculator;
  friend class TcxGridCustomLayoutRecord;
  rtl::OwnedPtr<TcxGridCustomLayoutViewBands> FBands;
  TcxGridCustomLayoutRecordsViewInfoBasedCalculator* FCalculator = nullptr;
  int FMaxRecordHeight = 0;
  int FRecordHeight = -1;
  int FRecordSpaceHorz = 0;
  int FRecordSpaceVert = 0;
  int FRecordWidth = 0;
  // The last answer and what it was found for. The hit test object is the
  // shared one of its class, which any later query of that class refills:
  // it is handed out again only while it still holds this answer.
  struct KeptHitTest {
    TPoint Pos{};
    grid::TcxCustomGridHitTest* Hit = nullptr;
    const rtl::ClassInfo* Class = nullptr;
    grid::TcxCustomGridCellViewInfo* ViewInfo = nullptr;
    grid::TcxCustomGridRecord* Focused = nullptr;
    int Top = 0;
    // The filter popup's item while it shows (the popup itself for none).
    const void* FilterPopup = nullptr;
  };
  bool KeepsHitTestFor(const KeptHitTest& AState) const;
  KeptHitTest HitTestState(const TPoint& P) const;
  bool FHitKept = false;
  KeptHitTest FHit;
  int FHitTestWalks = 0;
  int FHitForgets = 0;  // counts the kept answers forgotten, to see one forgotten during a walk
};

// ---- view info, separators, painter --------------------------------------------------------------------
class TcxGridCustomLayoutViewSeparatorsViewInfo : public TObject {
  RTL_CLASS(TcxGridCustomLayoutViewSeparatorsViewInfo, TObject)

 public:
  explicit TcxGridCustomLayoutViewSeparatorsViewInfo(TcxGridCustomLayoutViewViewInfo* AGridViewInfo)
      : FGridViewInfo(AGridViewInfo) {}
  TcxGridCustomLayoutViewViewInfo* GridViewInfo() const { return FGridViewInfo; }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TRect& Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  // Only while the bands show a card.
  void Calculate();
  void Add(const TRect& R) { FItems.push_back(R); }
  virtual TRect GetBounds();
  virtual ui::TColor GetColor();
  virtual int GetWidth();

 protected:
  virtual void DoCalculate() { FItems.clear(); }

 private:
  TcxGridCustomLayoutViewViewInfo* FGridViewInfo;
  std::vector<TRect> FItems;
};

class TcxGridCustomLayoutViewViewInfo : public grid::TcxCustomGridTableViewInfo {
  RTL_CLASS(TcxGridCustomLayoutViewViewInfo, grid::TcxCustomGridTableViewInfo)

 public:
  explicit TcxGridCustomLayoutViewViewInfo(grid::TcxCustomGridView* AGridView);
  ~TcxGridCustomLayoutViewViewInfo() override;
  TcxGridCustomLayoutView* LayoutView() const;
  TcxGridCustomLayoutViewController* LayoutController() const;
  TcxGridCustomLayoutRecordsViewInfo* LayoutRecordsViewInfo() const {
    return static_cast<TcxGridCustomLayoutRecordsViewInfo*>(RecordsViewInfo());
  }
  TcxGridCustomLayoutViewSeparatorsViewInfo* SeparatorsViewInfo() const { return FSeparatorsViewInfo.get(); }
  int CalculateWidth(const TPoint& AMaxSize) override;
  int CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) override;
  // True while the check that ends this layout runs: the cards just laid
  // out from the top record stand as they were calculated.
  bool IsCheckingLaidOutCards() const { return FCheckingLaidOutCards; }

 protected:
  void CreateViewInfos() override;
  void DestroyViewInfos() override;
  void BeforeCalculating() override;
  void AfterCalculating() override;
  void Calculate() override;
  // Whether the cards of this layout go over to the next one, which takes
  // back those of records still at their places (see RecreateViewInfosKeepingRows).
  virtual bool KeepsCardsThroughLayout() { return false; }
  virtual TcxGridCustomLayoutViewSeparatorsViewInfo* CreateSeparatorsViewInfo() {
    return rtl::Create<TcxGridCustomLayoutViewSeparatorsViewInfo>(this);
  }

 private:
  rtl::OwnedPtr<TcxGridCustomLayoutViewSeparatorsViewInfo> FSeparatorsViewInfo;
  int FPrevRecordHeight = -1;
  bool FCheckingLaidOutCards = false;
};

class TcxGridCustomLayoutViewPainter : public grid::TcxCustomGridTablePainter {
  RTL_CLASS(TcxGridCustomLayoutViewPainter, grid::TcxCustomGridTablePainter)

 public:
  using grid::TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  TcxGridCustomLayoutViewViewInfo* LayoutViewInfo() const {
    return static_cast<TcxGridCustomLayoutViewViewInfo*>(TableViewInfo());
  }

 protected:
  void DrawBackground() override;
  virtual void DrawSeparators();
};

// ---- controller ---------------------------------------------------------------------------------------
// The arrangement's part of the controller: scroll bars, wheel and mouse.
class TcxGridCustomLayoutViewControllerHelper : public TObject {
  RTL_CLASS(TcxGridCustomLayoutViewControllerHelper, TObject)

 public:
  explicit TcxGridCustomLayoutViewControllerHelper(TcxGridCustomLayoutViewController* AController)
      : FController(AController) {}
  TcxGridCustomLayoutViewController* Controller() const { return FController; }
  void InitScrollBarsParameters();
  virtual bool CanScrollBarVisible(core::TScrollBarKind AKind) { return IsDataScrollBar(AKind); }
  virtual int GetPageRecordCount(int ARecordCount) { return ARecordCount; }
  virtual void DoInitScrollBarParameters(core::TScrollBarKind AKind, bool AAllowHide);
  virtual bool IsDataScrollBar(core::TScrollBarKind AKind);
  virtual bool GetIsRecordsScrollHorizontal() { return !IsDataScrollBar(core::TScrollBarKind::sbVertical); }
  virtual lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() = 0;
  virtual int GetScrollDelta() = 0;
  virtual void KeyDown(rtl::Word& Key, ui::TShiftState Shift) {}
  virtual void MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) {}
  virtual void MouseMove(grid::TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {}
  virtual void MouseUp(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) {}

 private:
  TcxGridCustomLayoutViewController* FController;
};
using TcxGridCustomLayoutViewControllerHelperClass =
    TcxGridCustomLayoutViewControllerHelper* (*)(TcxGridCustomLayoutViewController*);

class TcxGridCustomLayoutViewController : public TcxGridCustomLayoutController {
  RTL_CLASS(TcxGridCustomLayoutViewController, TcxGridCustomLayoutController)

 public:
  explicit TcxGridCustomLayoutViewController(grid::TcxCustomGridView* AGridView);
  ~TcxGridCustomLayoutViewController() override;
  TcxGridCustomLayoutView* LayoutView() const;
  TcxGridCustomLayoutViewViewInfo* LayoutViewInfo() const;
  TcxGridCustomLayoutViewControllerHelper* Helper() const { return FHelper.get(); }
  // The arrangement changed: the helper of the new one takes over.
  void LayoutDirectionChanged();

  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void InitScrollBarsParameters() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  int GetDragScrollInterval() override { return 300; }
  bool GetIsRecordsScrollHorizontal() override;
  lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  int GetScrollDelta() override;
  int GetPageRecordCount() override;
  bool IsDataFullyVisible(bool AIsCallFromMaster = false) override;
  void ScrollData(lookandfeel::TcxDirection ADirection) override;
  bool CanHScrollBarHide() override { return grid::TcxCustomGridTableController::CanHScrollBarHide(); }
  void MakeItemVisible(grid::TcxCustomGridTableItem* AItem) override { MakeFocusedRecordVisible(); }
  // At the end of a layout the cards just laid out tell whether the top
  // record stays; no second layout is made to count them.
  void CheckTopRecordIndexAndOffset(int& AIndex, int& AOffset) override;

  virtual bool FocusNextItemHorizontally(bool AGoForward, bool AGoOnCycle) { return false; }
  virtual bool FocusNextItemVertically(bool AGoForward, bool AGoOnCycle) { return false; }
  virtual bool CanScrollFocusedRecord(bool ADown) { return false; }
  virtual bool ScrollFocusedRecord(bool ADown) { return false; }

 protected:
  void DoScroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) override;
  virtual void CreateHelper();
  virtual void DestroyHelper() { FHelper.reset(); }
  virtual TcxGridCustomLayoutViewControllerHelperClass GetHelperClass() = 0;
  virtual void InternalKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual bool ProcessFocusedItemKeys(rtl::Word& Key, ui::TShiftState Shift, bool ARecordChanged);

 private:
  rtl::OwnedPtr<TcxGridCustomLayoutViewControllerHelper> FHelper;
};

// ---- options ------------------------------------------------------------------------------------------
class TcxGridCustomLayoutViewOptionsView : public grid::TcxCustomGridTableOptionsView {
  RTL_CLASS(TcxGridCustomLayoutViewOptionsView, grid::TcxCustomGridTableOptionsView)

 public:
  using grid::TcxCustomGridTableOptionsView::TcxCustomGridTableOptionsView;
  void Assign(rtl::TPersistent* Source) override;
  rtl::Char CaptionSeparator() const { return FCaptionSeparator; }
  void SetCaptionSeparator(rtl::Char AValue);
  int Indent() const { return FIndent; }
  void SetIndent(int AValue);
  ui::TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(ui::TColor AValue);
  int SeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(int AValue);
  // clDefault resolved to the look and feel's separator colour.
  ui::TColor GetSeparatorColor();

 private:
  rtl::Char FCaptionSeparator = u':';
  int FIndent = 7;
  ui::TColor FSeparatorColor = ui::clDefault;
  int FSeparatorWidth = 2;
};

class TcxGridCustomLayoutViewOptionsCustomize : public grid::TcxCustomGridTableOptionsCustomize {
  RTL_CLASS(TcxGridCustomLayoutViewOptionsCustomize, grid::TcxCustomGridTableOptionsCustomize)

 public:
  using grid::TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
  void Assign(rtl::TPersistent* Source) override;
  bool Expandable() const { return FExpandable; }
  void SetExpandable(bool AValue);

 private:
  bool FExpandable = false;
};

// ---- the view -----------------------------------------------------------------------------------------
class TcxGridCustomLayoutView : public grid::TcxCustomGridTableView {
  RTL_CLASS(TcxGridCustomLayoutView, grid::TcxCustomGridTableView)

 public:
  using grid::TcxCustomGridTableView::TcxCustomGridTableView;
  TcxGridCustomLayoutViewController* Controller() const {
    return static_cast<TcxGridCustomLayoutViewController*>(grid::TcxCustomGridTableView::Controller());
  }
  TcxGridCustomLayoutViewOptionsView* OptionsView() const {
    return static_cast<TcxGridCustomLayoutViewOptionsView*>(grid::TcxCustomGridTableView::OptionsView());
  }
  TcxGridCustomLayoutViewOptionsCustomize* OptionsCustomize() const {
    return static_cast<TcxGridCustomLayoutViewOptionsCustomize*>(grid::TcxCustomGridTableView::OptionsCustomize());
  }
  TcxGridCustomLayoutViewViewInfo* LayoutViewInfo() const;
  // The cards are laid out again.
  void Reposition() { Changed(grid::TcxGridViewChangeKind::vcSize); }

 protected:
  grid::TcxGridControllerClass GetControllerClass() override = 0;
  grid::TcxGridPainterClass GetPainterClass() override;
  grid::TcxGridViewDataClass GetViewDataClass() override;
  grid::TcxGridViewInfoClass GetViewInfoClass() override = 0;
  grid::TcxGridViewInfoCacheClass GetViewInfoCacheClass() override;
  grid::TcxGridOptionsViewClass GetOptionsViewClass() override;
  grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize> GetOptionsCustomizeClass() override;
};

}  // namespace gridviews
