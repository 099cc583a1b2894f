#pragma once
// The on-screen side of a record-based view: the hit tests of its records,
// the record changes it posts, the layout (table view info, the strips of
// its parts, the navigator site, the on-screen records and their cells) and
// the painters that draw it, and the navigator options of the view.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "platform/rtl/owned.h"

namespace editors {
class TcxCustomTextEditViewInfo;
class TcxDrawTextSpeller;
}

namespace grid {

class TcxCustomGridTableViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridRecordViewInfo;
class TcxGridTableDataCellViewInfo;
class TcxGridTakenLookRun;

// ---- hit tests of records -------------------------------------------------------------------
// Keeps the record by row index and kind, so that a kept hit test names the
// same row after the view data made its records again.
class TcxGridRecordHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridRecordHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htRecord; }
  void Assign(TcxCustomGridHitTest* ASource) override;
  virtual bool CanClick() { return true; }
  TcxCustomGridRecord* GridRecord() const;
  void SetGridRecord(TcxCustomGridRecord* AValue);
  int GridRecordIndex() const { return FGridRecordIndex; }
  int GridRecordKind() const { return FGridRecordKind; }

 private:
  int FGridRecordIndex = -1;
  int FGridRecordKind = -1;
  TcxCustomGridTableViewData* FViewData = nullptr;
};

class TcxGridRecordCellHitTest : public TcxGridRecordHitTest {
  RTL_CLASS(TcxGridRecordCellHitTest, TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htCell; }
  void Assign(TcxCustomGridHitTest* ASource) override;
  TcxCustomGridTableItem* Item = nullptr;
};

// A press on the expand button toggles the record; it is no click on it.
class TcxGridExpandButtonHitTest : public TcxGridRecordHitTest {
  RTL_CLASS(TcxGridExpandButtonHitTest, TcxGridRecordHitTest)

 public:
  int GetHitTestCode() const override { return htExpandButton; }
  bool CanClick() override { return false; }
};

// ---- record changes ---------------------------------------------------------------------------
// The row count changed. Never held back by an update bracket.
class TcxGridDataChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridDataChange, TcxCustomGridViewChange)

 public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  bool IsLockable() override { return false; }
};

// One record (or one cell of it) to recalculate and repaint, when it is
// still on screen.
class TcxGridRecordChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)

 public:
  bool RepaintsItself() override { return true; }
  // AFocusOnly: only the record's focus or selection (or, with AItem, the
  // item's focus) changed, not what it holds; a row laid out since then
  // seeing the present state is kept.
  TcxGridRecordChange(TcxCustomGridView* AGridView, TcxCustomGridRecord* ARecord, int ARecordIndex,
                      TcxCustomGridTableItem* AItem = nullptr, bool AFocusOnly = false)
      : TcxCustomGridViewChange(AGridView), FItem(AItem), FRecord(ARecord), FRecordIndex(ARecordIndex),
        FFocusOnly(AFocusOnly) {}
  bool ChangesOnlyFocus() override { return FFocusOnly; }
  void Execute() override;
  bool IsCompatibleWith(TcxCustomGridChange* AChange) override;
  bool IsEqual(TcxCustomGridChange* AChange) override;
  TcxCustomGridTableView* TableView() const;
  TcxCustomGridRecordViewInfo* RecordViewInfo() const;
  bool IsItemVisible() const;
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridRecord* Record() const { return FRecord; }
  int RecordIndex() const { return FRecordIndex; }

 private:
  TcxCustomGridTableItem* FItem;
  TcxCustomGridRecord* FRecord;
  int FRecordIndex;
  bool FFocusOnly;
};

// The focused record moved.
class TcxGridFocusedRecordChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)

 public:
  bool RepaintsItself() override { return true; }
  // What it scrolls or sizes asks for a layout of its own.
  bool ChangesOnlyFocus() override { return true; }
  TcxGridFocusedRecordChange(TcxCustomGridView* AGridView, int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                             int APrevFocusedDataRecordIndex, int AFocusedDataRecordIndex,
                             bool ANewItemRecordFocusingChanged)
      : TcxCustomGridViewChange(AGridView),
        FFocusedDataRecordIndex(AFocusedDataRecordIndex),
        FFocusedRecordIndex(AFocusedRecordIndex),
        FNewItemRecordFocusingChanged(ANewItemRecordFocusingChanged),
        FPrevFocusedDataRecordIndex(APrevFocusedDataRecordIndex),
        FPrevFocusedRecordIndex(APrevFocusedRecordIndex) {}
  bool CanExecuteWhenLocked() override { return false; }
  void Execute() override;

 private:
  int FFocusedDataRecordIndex;
  int FFocusedRecordIndex;
  bool FNewItemRecordFocusingChanged;
  int FPrevFocusedDataRecordIndex;
  int FPrevFocusedRecordIndex;
};

// ---- the per-row cache with the row's height -----------------------------------------------
class TcxCustomGridTableViewInfoCacheItem : public TcxCustomGridViewInfoCacheItem {
  RTL_CLASS(TcxCustomGridTableViewInfoCacheItem, TcxCustomGridViewInfoCacheItem)

 public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  void UnassignValues(bool AKeepMaster) override;
  int Height() const { return FHeight; }
  void SetHeight(int AValue) {
    FHeight = AValue;
    FIsHeightAssigned = true;
    ValuesAssigned();
  }
  bool IsHeightAssigned() const { return FIsHeightAssigned; }
  TcxCustomGridRecord* GridRecord() const;

 private:
  int FHeight = 0;
  bool FIsHeightAssigned = false;
};

class TcxCustomGridTableViewInfoCache : public TcxCustomGridViewInfoCache {
  RTL_CLASS(TcxCustomGridTableViewInfoCache, TcxCustomGridViewInfoCache)

 public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;

 protected:
  TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override;
};

// ---- parts: strips above or below the records ----------------------------------------------------
enum class TcxGridPartAlignment { gpaTop, gpaBottom };

class TcxCustomGridPartViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxCustomGridPartViewInfo, TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxCustomGridPartViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  ~TcxCustomGridPartViewInfo() override;
  // Adds itself to the view info's parts; a class that is no strip says so.
  void AfterConstruction() override;
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  int Index() const;
  void SetIndex(int AValue);
  int Height() const { return FHeight; }
  virtual TcxGridPartAlignment GetAlignment() = 0;
  virtual bool GetIsAutoWidth() = 0;
  virtual bool GetIsPart() { return true; }
  virtual bool GetIsScrollable() = 0;
  // Visible parts take their height and bounds; invisible ones none.
  void MainCalculate();
  // Asked by MainCalculate first; parts that show by their options answer.
  virtual bool CalculateVisibility() { return Visible(); }
  TcxGridCellPainterClass GetPainterClass() override;

 protected:
  // The view's OnCustomDrawPartBackground draws the background.
  bool HasCustomDrawBackground() override;
  bool CustomDrawBackground(core::TcxCanvas* ACanvas) override;
  virtual void CalculateBounds(TRect& ABounds);
  virtual void CalculateInvisible();
  virtual void CalculateVisible();

 private:
  int FHeight = 0;
  bool FAdded = false;
};

class TcxCustomGridPartPainter : public TcxCustomGridCellPainter {
  RTL_CLASS(TcxCustomGridPartPainter, TcxCustomGridCellPainter)

 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void DrawBackground(const TRect& R) override;
};

// ---- part containers: strips with buttons (the filter bar, the find panel) ---------------------------------
class TcxGridPartContainerViewInfo;
class TcxGridPartContainerItemViewInfo;

// The buttons of a container part, laid out from both ends towards the middle.
class TcxGridPartContainerButtonsViewInfo : public TObject {
  RTL_CLASS(TcxGridPartContainerButtonsViewInfo, TObject)

 public:
  explicit TcxGridPartContainerButtonsViewInfo(TcxGridPartContainerViewInfo* AOwner) : FOwner(AOwner) {}
  ~TcxGridPartContainerButtonsViewInfo() override;
  void AfterConstruction() override;
  TcxGridPartContainerViewInfo* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridPartContainerItemViewInfo* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  virtual void Calculate(const TRect& ABounds);
  virtual int CalculateHeight();
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual bool GetEnabled() { return true; }
  // The room the buttons of one side take.
  virtual int GetWidth(bool ALeft);
  int WidthLeftPart() { return GetWidth(true); }
  int WidthRightPart() { return GetWidth(false); }
  virtual int GetButtonsOffset() { return 0; }
  virtual int GetFirstOffset() { return 0; }
  void Paint(core::TcxCanvas* ACanvas);

 protected:
  virtual void AddItems() = 0;
  virtual bool CanCalculateItem(TcxGridPartContainerItemViewInfo* AItem);
  void Add(TcxGridPartContainerItemViewInfo* AItem);

 private:
  TcxGridPartContainerViewInfo* FOwner;
  std::vector<std::unique_ptr<TcxGridPartContainerItemViewInfo>> FItems;
};

class TcxGridPartContainerViewInfo : public TcxCustomGridPartViewInfo {
  RTL_CLASS(TcxGridPartContainerViewInfo, TcxCustomGridPartViewInfo)

 public:
  using TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo;
  ~TcxGridPartContainerViewInfo() override;
  void AfterConstruction() override;
  TcxGridPartContainerButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo.get(); }
  bool GetIsAutoWidth() override { return true; }
  bool GetIsScrollable() override { return false; }
  bool GetHotTrack() override { return true; }
  bool GetIsCheck() override { return true; }
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  ui::TBitmap* BackgroundBitmap() { return GetBackgroundBitmap(); }
  TcxBorders Borders() { return GetBorders(); }

 protected:
  virtual TcxGridPartContainerButtonsViewInfo* CreateButtonsViewInfo() = 0;
  int CalculateWidth() override;
  bool InvalidateOnStateChange() override { return false; }
  TcxAlignmentVert GetAlignmentVert() override { return TcxAlignmentVert::vaCenter; }
  ui::TBitmap* GetBackgroundBitmap() override;

 private:
  rtl::OwnedPtr<TcxGridPartContainerButtonsViewInfo> FButtonsViewInfo;
};

// An item inside a container part; left-aligned unless it says otherwise.
class TcxGridPartContainerItemViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridPartContainerItemViewInfo, TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridPartContainerItemViewInfo(TcxGridPartContainerButtonsViewInfo* AContainer);
  TcxGridPartContainerButtonsViewInfo* Container() const { return FContainer; }
  TcxGridPartContainerViewInfo* Part() const { return FContainer->Owner(); }
  TcxCustomGridTableView* TableView() const;
  // True: the item lies at the right end.
  virtual bool GetAlignment() { return false; }
  virtual bool IsItemVisible() { return true; }
  virtual bool GetFocused() { return false; }
  int MeasureWidth() { return CalculateWidth(); }
  int MeasureHeight() { return CalculateHeight(); }
  bool MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  bool MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  void MouseLeave() override;
  // The mouse is over the item when a hit test names it.
  bool HasMouse(TcxCustomGridHitTest* AHitTest) override { return AHitTest && AHitTest->ViewInfo() == this; }

 protected:
  void GetViewParams(core::TcxViewParams& AParams) override { AParams = Part()->Params; }

 private:
  TcxGridPartContainerButtonsViewInfo* FContainer;
};

// A button-like item: pressed with the mouse captured, hot-tracked, and at
// least the touch size in touch mode.
class TcxGridPartCustomCellViewInfo : public TcxGridPartContainerItemViewInfo {
  RTL_CLASS(TcxGridPartCustomCellViewInfo, TcxGridPartContainerItemViewInfo)

 public:
  using TcxGridPartContainerItemViewInfo::TcxGridPartContainerItemViewInfo;
  bool GetHotTrack() override { return true; }
  lookandfeel::TcxButtonState GetButtonState() override;
  virtual bool GetEnabled() { return true; }
  // Lets go of the mouse before the click runs: a click may hide the part
  // or make the view's cells again.
  bool MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  TcxGridCellPainterClass GetPainterClass() override;

 protected:
  virtual int DoCalculateHeight() = 0;
  virtual int DoCalculateWidth() = 0;
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool CaptureMouseOnPress() override { return true; }
};

class TcxGridPartCloseButtonViewInfo : public TcxGridPartCustomCellViewInfo {
  RTL_CLASS(TcxGridPartCloseButtonViewInfo, TcxGridPartCustomCellViewInfo)

 public:
  using TcxGridPartCustomCellViewInfo::TcxGridPartCustomCellViewInfo;
  TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int DoCalculateHeight() override;
  int DoCalculateWidth() override;
};

// A captioned button sized to its text.
class TcxGridPartButtonViewInfo : public TcxGridPartCustomCellViewInfo {
  RTL_CLASS(TcxGridPartButtonViewInfo, TcxGridPartCustomCellViewInfo)

 public:
  using TcxGridPartCustomCellViewInfo::TcxGridPartCustomCellViewInfo;
  TcxGridCellPainterClass GetPainterClass() override;
  TcxAlignmentHorz GetAlignmentHorz() override { return ui::TAlignment::taCenter; }
  TcxAlignmentVert GetAlignmentVert() override { return TcxAlignmentVert::vaCenter; }

 protected:
  int DoCalculateHeight() override;
  int DoCalculateWidth() override;
};

// ---- the find panel's items
class TcxGridFindPanelHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFindPanelHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFindPanel; }
};
class TcxGridFindPanelCloseButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFindPanelCloseButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFindPanelCloseButton; }
};
class TcxGridFindPanelFindButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFindPanelFindButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFindPanelFindButton; }
};
class TcxGridFindPanelClearButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFindPanelClearButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFindPanelClearButton; }
};

class TcxGridFindPanelCloseButtonViewInfo : public TcxGridPartCloseButtonViewInfo {
  RTL_CLASS(TcxGridFindPanelCloseButtonViewInfo, TcxGridPartCloseButtonViewInfo)

 public:
  using TcxGridPartCloseButtonViewInfo::TcxGridPartCloseButtonViewInfo;
  bool IsItemVisible() override;
  bool GetFocused() override;

 protected:
  void Click() override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFindPanelCloseButtonHitTest>();
  }
};

// Find and Clear: at least 60 x 22, at the right.
class TcxGridFindPanelButtonViewInfo : public TcxGridPartButtonViewInfo {
  RTL_CLASS(TcxGridFindPanelButtonViewInfo, TcxGridPartButtonViewInfo)

 public:
  using TcxGridPartButtonViewInfo::TcxGridPartButtonViewInfo;
  bool GetAlignment() override { return true; }

 protected:
  int DoCalculateHeight() override;
  int DoCalculateWidth() override;
};

class TcxGridFindPanelFindButtonViewInfo : public TcxGridFindPanelButtonViewInfo {
  RTL_CLASS(TcxGridFindPanelFindButtonViewInfo, TcxGridFindPanelButtonViewInfo)

 public:
  using TcxGridFindPanelButtonViewInfo::TcxGridFindPanelButtonViewInfo;
  bool IsItemVisible() override;
  bool GetFocused() override;

 protected:
  String GetText() override;
  void Click() override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFindPanelFindButtonHitTest>();
  }
};

class TcxGridFindPanelClearButtonViewInfo : public TcxGridFindPanelButtonViewInfo {
  RTL_CLASS(TcxGridFindPanelClearButtonViewInfo, TcxGridFindPanelButtonViewInfo)

 public:
  using TcxGridFindPanelButtonViewInfo::TcxGridFindPanelButtonViewInfo;
  bool IsItemVisible() override;
  bool GetFocused() override;

 protected:
  String GetText() override;
  void Click() override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFindPanelClearButtonHitTest>();
  }
};

// Where the search box goes; the box itself paints and takes the mouse.
class TcxGridFindPanelEditViewInfo : public TcxGridPartCustomCellViewInfo {
  RTL_CLASS(TcxGridFindPanelEditViewInfo, TcxGridPartCustomCellViewInfo)

 public:
  using TcxGridPartCustomCellViewInfo::TcxGridPartCustomCellViewInfo;
  bool GetFocused() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override { return nullptr; }
  bool GetIsVisibleForPainting() override { return false; }

 protected:
  int DoCalculateHeight() override;
  int DoCalculateWidth() override { return 348; }
};

class TcxGridFindPanelButtonsViewInfo : public TcxGridPartContainerButtonsViewInfo {
  RTL_CLASS(TcxGridFindPanelButtonsViewInfo, TcxGridPartContainerButtonsViewInfo)

 public:
  using TcxGridPartContainerButtonsViewInfo::TcxGridPartContainerButtonsViewInfo;
  TcxGridFindPanelEditViewInfo* EditViewInfo() const { return FEditViewInfo; }
  TcxGridFindPanelFindButtonViewInfo* FindButton() const { return FFindButton; }
  void Calculate(const TRect& ABounds) override;
  int GetWidth(bool ALeft) override;
  int GetButtonsOffset() override { return 4; }
  int GetFirstOffset() override { return 12; }

 protected:
  void AddItems() override;
  bool CanCalculateItem(TcxGridPartContainerItemViewInfo* AItem) override;

 private:
  TcxGridFindPanelEditViewInfo* FEditViewInfo = nullptr;
  TcxGridFindPanelFindButtonViewInfo* FFindButton = nullptr;
};

class TcxGridFindPanelViewInfo : public TcxGridPartContainerViewInfo {
  RTL_CLASS(TcxGridFindPanelViewInfo, TcxGridPartContainerViewInfo)

 public:
  using TcxGridPartContainerViewInfo::TcxGridPartContainerViewInfo;
  TcxGridFindPanelButtonsViewInfo* FindPanelButtons() const {
    return static_cast<TcxGridFindPanelButtonsViewInfo*>(ButtonsViewInfo());
  }
  TcxGridFindPanel* FindPanel() const;
  TcxGridPartAlignment GetAlignment() override;
  bool CalculateVisibility() override;
  TcxGridCellPainterClass GetPainterClass() override;
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder ASide) override { return 1; }

 protected:
  TcxGridPartContainerButtonsViewInfo* CreateButtonsViewInfo() override;
  int CalculateHeight() override;
  void CalculateVisible() override;
  void CalculateInvisible() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  TcxCustomGridHitTest* GetHitTestInstance() override { return GridHitTests()->GetInstance<TcxGridFindPanelHitTest>(); }
};

// ---- the filter bar's items
class TcxGridFilterHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFilterHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFilter; }
};
class TcxGridFilterActivateButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFilterActivateButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFilterActivateButton; }
};
class TcxGridFilterCloseButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFilterCloseButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFilterCloseButton; }
};
class TcxGridFilterDropDownButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFilterDropDownButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFilterDropDownButton; }
};
class TcxGridFilterCustomizeButtonHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridFilterCustomizeButtonHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htFilterCustomizeButton; }
};

class TcxGridFilterCloseButtonViewInfo : public TcxGridPartCloseButtonViewInfo {
  RTL_CLASS(TcxGridFilterCloseButtonViewInfo, TcxGridPartCloseButtonViewInfo)

 public:
  using TcxGridPartCloseButtonViewInfo::TcxGridPartCloseButtonViewInfo;
  bool IsItemVisible() override;
  bool GetEnabled() override;

 protected:
  void Click() override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFilterCloseButtonHitTest>();
  }
};

class TcxGridFilterActivateButtonViewInfo : public TcxGridPartCustomCellViewInfo {
  RTL_CLASS(TcxGridFilterActivateButtonViewInfo, TcxGridPartCustomCellViewInfo)

 public:
  using TcxGridPartCustomCellViewInfo::TcxGridPartCustomCellViewInfo;
  bool IsItemVisible() override;
  bool GetEnabled() override;
  bool Checked();
  TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int DoCalculateHeight() override;
  int DoCalculateWidth() override;
  void Click() override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFilterActivateButtonHitTest>();
  }
};

class TcxGridFilterDropDownPopupOwner;

// Drops the recent filters down, aligned with the filter's text.
class TcxGridFilterDropDownButtonViewInfo : public TcxGridPartCloseButtonViewInfo {
  RTL_CLASS(TcxGridFilterDropDownButtonViewInfo, TcxGridPartCloseButtonViewInfo)

 public:
  explicit TcxGridFilterDropDownButtonViewInfo(TcxGridPartContainerButtonsViewInfo* AContainer);
  ~TcxGridFilterDropDownButtonViewInfo() override;
  // Where the popup drops from, in the site's coordinates.
  TRect GetPopupOwnerBounds();
  bool IsPopupOwner() const;
  bool GetAlignment() override { return true; }
  bool IsItemVisible() override;
  bool GetEnabled() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  TcxGridCellPainterClass GetPainterClass() override;

 protected:
  bool CaptureMouseOnPress() override { return false; }
  void StateChanged(TcxGridCellState APrevState) override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFilterDropDownButtonHitTest>();
  }

 private:
  rtl::OwnedPtr<TcxGridFilterDropDownPopupOwner> FPopupOwner;
};

class TcxGridFilterCustomizeButtonViewInfo : public TcxGridPartButtonViewInfo {
  RTL_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxGridPartButtonViewInfo)

 public:
  using TcxGridPartButtonViewInfo::TcxGridPartButtonViewInfo;
  bool GetAlignment() override;
  bool IsItemVisible() override;
  bool GetEnabled() override;

 protected:
  String GetText() override;
  void Click() override;
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridFilterCustomizeButtonHitTest>();
  }
};

class TcxGridFilterButtonsViewInfo : public TcxGridPartContainerButtonsViewInfo {
  RTL_CLASS(TcxGridFilterButtonsViewInfo, TcxGridPartContainerButtonsViewInfo)

 public:
  using TcxGridPartContainerButtonsViewInfo::TcxGridPartContainerButtonsViewInfo;
  TcxGridFilterDropDownButtonViewInfo* DropDownButtonViewInfo() const { return FDropDownButtonViewInfo; }
  int GetWidth(bool ALeft) override;
  int GetButtonsOffset() override { return 4; }
  int GetFirstOffset() override { return 4; }
  bool GetEnabled() override;

 protected:
  void AddItems() override;

 private:
  TcxGridFilterDropDownButtonViewInfo* FDropDownButtonViewInfo = nullptr;
};

class TcxGridFilterViewInfo : public TcxGridPartContainerViewInfo {
  RTL_CLASS(TcxGridFilterViewInfo, TcxGridPartContainerViewInfo)

 public:
  using TcxGridPartContainerViewInfo::TcxGridPartContainerViewInfo;
  TcxGridFilterButtonsViewInfo* FilterButtons() const {
    return static_cast<TcxGridFilterButtonsViewInfo*>(ButtonsViewInfo());
  }
  TcxGridPartAlignment GetAlignment() override;
  bool CalculateVisibility() override;
  TcxGridCellPainterClass GetPainterClass() override;
  bool IsFilterEmpty();
  String GetText() override;
  TRect GetTextAreaBounds() override;
  bool HasMouse(TcxCustomGridHitTest* AHitTest) override;
  bool GetHotTrack() override;

 protected:
  TcxGridPartContainerButtonsViewInfo* CreateButtonsViewInfo() override;
  int CalculateHeight() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  void StateChanged(TcxGridCellState APrevState) override;
  TcxCustomGridHitTest* GetHitTestInstance() override { return GridHitTests()->GetInstance<TcxGridFilterHitTest>(); }
};

// ---- the navigator site --------------------------------------------------------------------------
class TcxNavigatorSiteViewInfo;

class TcxGridCustomTableNavigatorViewInfo : public data::TcxInplaceNavigatorViewInfo {
  RTL_CLASS(TcxGridCustomTableNavigatorViewInfo, data::TcxInplaceNavigatorViewInfo)

 public:
  explicit TcxGridCustomTableNavigatorViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  lookandfeel::TcxControl* GetControl() override;
  lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  int GetNavigatorOffset() override;
  void UpdateNavigatorSiteBounds(const TRect& ABounds) override;

 private:
  TcxCustomGridTableViewInfo* FGridViewInfo;
};
using TcxGridNavigatorViewInfoClass = TcxGridCustomTableNavigatorViewInfo* (*)(TcxCustomGridTableViewInfo*);

// Hosts the view's navigator in the strip of the horizontal scroll bar.
class TcxNavigatorSiteViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxNavigatorSiteViewInfo, TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  ~TcxNavigatorSiteViewInfo() override;
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  TcxGridCustomTableNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo.get(); }
  bool GetVisible();
  // Measured once per calculation of the view.
  int Height();
  int Width();
  void ResetCalculatedHeight() { FCalculatedHeight = 0; }
  // Its size, while the view is laid out; CalculateNavigator places it once
  // the horizontal scroll bar beside it is placed.
  void MeasureNavigator();
  void CalculateNavigator();
  TRect GetNavigatorBounds();
  bool IsNavigatorSizeChanged();
  void NavigatorStateChanged();
  bool GetHotTrack() override { return true; }
  bool MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  bool MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  void MouseLeave() override;
  TcxGridCellPainterClass GetPainterClass() override;
  int MeasureCount() const { return FMeasureCount; }

 protected:
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridNavigatorHitTest::classInfo(); }
  TcxCustomGridHitTest* GetHitTestInstance() override { return GridHitTests()->GetInstance<TcxGridNavigatorHitTest>(); }

 private:
  int FCalculatedHeight = 0;
  int FMeasureCount = 0;
  rtl::OwnedPtr<TcxGridCustomTableNavigatorViewInfo> FNavigatorViewInfo;
};

// The painted navigator is clipped out of the rest of the view's painting.
class TcxNavigatorSitePainter : public TcxCustomGridCellPainter {
  RTL_CLASS(TcxNavigatorSitePainter, TcxCustomGridCellPainter)

 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  bool ExcludeFromClipRect() override { return true; }
  void Paint() override;
};

// ---- records -------------------------------------------------------------------------------------
class TcxCustomGridRecordViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxCustomGridRecordViewInfo, TcxCustomGridViewCellViewInfo)

 public:
  TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);
  // Told by its record as the record goes.
  void RecordDestroyed() { FRecord = nullptr; }
  ~TcxCustomGridRecordViewInfo() override;
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  TcxCustomGridTableView* TableView() const;
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  TcxCustomGridTableController* Controller() const;
  int Index() const;
  bool Focused();
  bool Selected();
  bool Expanded();
  TcxCustomGridTableViewInfoCacheItem* CacheItem() const;
  const TRect& ExpandButtonBounds() const { return FExpandButtonBounds; }
  bool IsRecordViewInfoAssigned() const { return FIsRecordViewInfoAssigned; }
  // Moves on whenever one of its cells may look otherwise: laid out, moved,
  // hot or pressed, selected, handed to or taken from the record. What a
  // painter took from the cells holds while this stays where it was.
  unsigned CellsLookStamp() const { return FCellsLookStamp; }
  void CellLookChanged() { ++FCellsLookStamp; }

  // Height: from the cache when assigned there, else measured and kept.
  int GetHeight() override;
  virtual void MainCalculate(int ALeftBound, int ATopBound);
  void Recalculate();
  void BeforeRecalculation() override;
  virtual bool AdjustToIntegralBottomBound(int& ABound);
  virtual int CalculateMultilineEditMinHeight() { return GetHeight(); }
  virtual bool CanShowDataCellHint();
  virtual void ControlFocusChanged() {}
  virtual TRect GetBackgroundBounds() { return Bounds; }
  virtual TRect GetBackgroundBitmapBounds() { return ContentBounds(); }
  virtual bool GetCellTransparent(TcxCustomGridCellViewInfo* ACell) { return GetTransparent(); }
  virtual TRect GetContentBounds() { return Bounds; }
  virtual TRect GetExpandButtonAreaBounds() { return TRect{}; }
  virtual TRect GetFocusRectBounds() { return Bounds; }
  virtual bool GetFullyVisible();
  virtual bool GetHideFocusRectOnExit();
  virtual int GetPixelScrollSize() { return GetHeight(); }
  virtual bool HasFocusRect();
  virtual bool IsClickHitTest(TcxCustomGridHitTest* AHitTest);
  virtual bool IsDetailVisible(TcxCustomGridView* ADetail) { return false; }
  // Whether the record was laid out in the present layout seeing its
  // present focus and selection in every part that shows them: then a
  // change of focus alone need not lay it out again. Rows that cannot tell
  // answer false.
  virtual bool ShowsCurrentState() { return false; }
  virtual void VisibilityChanged(bool AVisible) {}
  // A layout that follows changes of widths alone lays the rows still
  // showing the same records at the same places out again in place: whether
  // this row can be (its parts are made for its record's present state and
  // the present columns), and its move to ARecordsViewInfo, the records of
  // the new layout, after which it is laid out as a row just made is.
  virtual bool CanKeepThroughRelayout() { return false; }
  // A layout that follows the data's notifications alone (a sort, another
  // page) hands a row to whatever record its place shows now: whether this
  // row can show ARecord (a row of ARecord would be of its class, with the
  // same parts), and the change of record, after which it is laid out as a
  // row just made for ARecord is. Nothing the row showed is kept.
  virtual bool CanTakeRecord(TcxCustomGridRecord* ARecord) { return false; }
  void TakeRecord(TcxCustomGridRecord* ARecord);
  // Handed to the records view info made to replace its own: what refers to
  // the parts that went is dropped or made anew.
  virtual void MoveToRecords(TcxCustomGridRecordsViewInfo* ARecordsViewInfo) { FRecordsViewInfo = ARecordsViewInfo; }
  virtual void KeepThroughRelayout();
  // What each of its cells asks of the record, its focus and selection and
  // of the view's layout while the row places its cells: asked once for
  // them all (none outside that).
  struct PlacingStates {
    int Generation = -1;
    int LookGeneration = -1;
    TcxCustomGridRecord* Record = nullptr;
    int RecordIndex = -1;
    bool RecordHasFocus = false;
    bool ControlFocused = false;
    // The record's cells' selection, asked without an item.
    bool CellsSelected = false;
  };
  const PlacingStates* CellPlacingStates() const { return FPlacingStates; }
  // The states a placing held for its cells refreshed after the rows (see
  // PlacingCells::HoldForLaterCells) are asked anew from here on.
  void LetGoOfHeldPlacingStates() {
    if (FPlacingStates == &FHeldPlacingStates) FPlacingStates = nullptr;
  }
  using TcxCustomGridViewCellViewInfo::Click;
  virtual bool Click(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift);
  virtual TRect GetBoundsForInvalidate(TcxCustomGridTableItem* AItem);
  virtual TRect GetBoundsForItem(TcxCustomGridTableItem* AItem) { return TRect{}; }
  virtual TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) { return nullptr; }
  virtual bool ProcessDialogChar(rtl::Word ACharCode) { return false; }
  virtual bool GetAutoHeight() { return false; }
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  void Offset(int DX, int DY) override;
  ui::TBitmap* GetBackgroundBitmap() override;
  core::TcxCanvas* GetCanvas() override;
  TcxGridCellPainterClass GetPainterClass() override;
  bool GetIsVisibleForPainting() override { return true; }

 protected:
  virtual void CalculateExpandButtonBounds(TRect& ABounds) { ABounds = TRect{}; }
  virtual bool CalculateSelected();
  virtual bool CanGenerateExpandButtonHitTest() { return true; }
  // The measured height (cells decide in the derived views).
  int CalculateHeight() override { return TcxCustomGridViewCellViewInfo::CalculateHeight(); }
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridRecordHitTest::classInfo(); }
  TcxCustomGridHitTest* GetHitTestInstance() override { return GridHitTests()->GetInstance<TcxGridRecordHitTest>(); }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  bool GetVisibleForHitTest() override { return true; }
  // Answers CellPlacingStates until the returned guard goes.
  class PlacingCells {
   public:
    explicit PlacingCells(TcxCustomGridRecordViewInfo* ARow);
    ~PlacingCells() {
      if (!FHeld) FRow->FPlacingStates = nullptr;
    }
    PlacingCells(const PlacingCells&) = delete;
    PlacingCells& operator=(const PlacingCells&) = delete;
    // The row's cells left to be refreshed once all the rows are placed ask
    // what its cells asked, unchanged in between, until the row lets go
    // (LetGoOfHeldPlacingStates).
    void HoldForLaterCells() {
      FRow->FHeldPlacingStates = FStates;
      FRow->FPlacingStates = &FRow->FHeldPlacingStates;
      FHeld = true;
    }

   private:
    TcxCustomGridRecordViewInfo* FRow;
    PlacingStates FStates;
    bool FHeld = false;
  };

 private:
  const PlacingStates* FPlacingStates = nullptr;
  PlacingStates FHeldPlacingStates;
  TRect FExpandButtonBounds{};
  bool FExpanded = false;
  bool FExpandedCalculated = false;
  bool FIsRecordViewInfoAssigned = false;
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo;
  bool FSelected = false;
  bool FSelectedCalculated = false;
  unsigned FCellsLookStamp = 0;
  TcxCustomGridRecord* FRecord;
};
using TcxGridRecordViewInfoClass = TcxCustomGridRecordViewInfo* (*)(TcxCustomGridRecordsViewInfo*,
                                                                    TcxCustomGridRecord*);

// Background, expand button and focus rectangle around the cells that
// derived painters draw.
class TcxCustomGridRecordPainter : public TcxCustomGridCellPainter {
  RTL_CLASS(TcxCustomGridRecordPainter, TcxCustomGridCellPainter)

 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridRecordViewInfo* RecordViewInfo() const {
    return static_cast<TcxCustomGridRecordViewInfo*>(ViewInfo());
  }

 protected:
  void BeforePaint() override;
  void AfterPaint() override;
  void Paint() override {}
  void DrawBackground() override;
  virtual void DrawExpandButton();
  virtual bool DrawExpandButtonBeforePaint() { return false; }
  virtual void DrawFocusRect();
};

// ---- cells of records ---------------------------------------------------------------------------
class TcxGridTableCellViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridTableCellViewInfo, TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo);
  TcxCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TcxCustomGridRecord* GridRecord() const { return FRecordViewInfo->GridRecord(); }
  TcxCustomGridTableView* TableView() const { return FRecordViewInfo->TableView(); }
  bool Selected();
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  bool GetTransparent() override { return FRecordViewInfo->GetCellTransparent(this); }
  virtual bool CanDrawSelected() { return false; }
  // The record takes the press first (focusing it), then the cell.
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  // Back to the state of a cell just made for its row: nothing held of it
  // by others, no bounds, params, selection or hot state. Only the cells
  // around a row's values are renewed so (their areas): the row's cells
  // look stamp, of its value cells, stays.
  void RenewForRow() {
    CancelOwnHint();
    ReleaseOutsideReferences();
    ForgetLayout();
    FSelected = false;
    FSelectedCalculated = false;
  }

 protected:
  virtual bool CalculateSelected();
  virtual bool GetAlwaysSelected() { return false; }
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridRecordHitTest::classInfo(); }
  TcxCustomGridHitTest* GetHitTestInstance() override { return GridHitTests()->GetInstance<TcxGridRecordHitTest>(); }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The row the cell now shows a value of; none while a kept cell waits.
  void SetRecordViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo) {
    LookChanged();
    FRecordViewInfo = ARecordViewInfo;
    FSelected = false;
    FSelectedCalculated = false;
    LookChanged();
  }
  // The answer Selected gives until the next layout, asked by the caller.
  void SetSelected(bool AValue) {
    LookChanged();
    FSelected = AValue;
    FSelectedCalculated = true;
  }
  // Tells the row that the cell may look otherwise than when it was last asked.
  void LookChanged() {
    if (FRecordViewInfo) FRecordViewInfo->CellLookChanged();
  }

 private:
  TcxCustomGridRecordViewInfo* FRecordViewInfo;
  bool FSelected = false;
  bool FSelectedCalculated = false;
};

// One item's value in one record, laid out and drawn by the item's editor.
// A frame retakes and paints hundreds of these: each starts a cache line, so
// that it spans no more lines than its size needs.
class alignas(64) TcxGridTableDataCellViewInfo : public TcxGridTableCellViewInfo {
  RTL_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)

 public:
  // Whether the user's drawing may draw it, the view's answer (the same for
  // all its cells) given.
  bool HasCustomDrawIn(bool AViewDrawsCells) const { return AViewDrawsCells || FItem->OnCustomDrawCell(); }
  TcxGridTableDataCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo, TcxCustomGridTableItem* AItem);
  ~TcxGridTableDataCellViewInfo() override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  editors::TcxCustomEditProperties* Properties() const { return FProperties; }
  // Placed where the cell is: an offset of the cell still pending for it is
  // applied first.
  editors::TcxCustomEditViewInfo* EditViewInfo() const {
    if (FEditOffset.x != 0 || FEditOffset.y != 0) PlaceEditViewInfo();
    return FEditViewInfo.get();
  }
  // Where the editor view info lives, for fetching it into the cache ahead
  // of its paint; read through this address it is not moved to the cell.
  const void* EditViewInfoAddress() const { return FEditViewInfo.get(); }
  editors::TcxCustomEditStyle* Style() const { return FStyle; }
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  void BeforeRecalculation() override;
  void Invalidate(bool ARecalculate);
  bool CanDrawSelected() override { return true; }
  void BeforeStateChange() override {
    LookChanged();
    TcxGridTableCellViewInfo::BeforeStateChange();
  }
  void Offset(int DX, int DY) override;
  // Its row's control while it has a row (the same view's site).
  lookandfeel::TcxControl* GetControl() override;
  TcxGridCellPainterClass GetPainterClass() override;
  bool CanShowHint() override;
  bool NeedShowHint(const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine, TRect& ATextRect) override;
  bool GetHotTrack() override;
  // A press that the record took focuses the cell's item too.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  // A click on a focused cell opens its editor: at once with ImmediateEditor,
  // else after the double-click interval.
  bool MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  virtual bool CanActivateEditOnMouseDown(ui::TMouseButton AButton);
  bool WasFocusedBeforeClick() const { return FWasFocusedBeforeClick; }
  // Kept through a layout pass for another row of its item: drops what
  // others hold of it and leaves its row.
  virtual void Retire();
  // Kept by its row for another record: drops what others hold of it and
  // what it held for the record it showed (see TakeRecordKeepingPlace).
  virtual void LeaveShownRecord();
  // Taken back by ARecordViewInfo: a cell never laid out for that record,
  // keeping its editor view info when the record's properties are the ones
  // it was made for. A cell taken back by its own record in a layout that
  // followed changes of widths only keeps what it shows (params, text,
  // editor view info) and is moved to its place when its size stays.
  virtual void Reuse(TcxCustomGridRecordViewInfo* ARecordViewInfo);
  // Its row is kept through a layout of widths alone. A cell that may keep
  // what it shows stays where it is with what others hold of it (its hint,
  // the mouse's tracking, a press on it) until the layout places it: when
  // its bounds stay, all of it stays; else it lets go of them then. Any
  // other cell is as if retired and taken back by that row.
  void KeepWithRow();
  // In a layout after nothing but widths changed, a cell of its row kept in
  // place that showed this record at this size keeps all it shows: where
  // its column stayed, it is left as it is; where the column moved, it is
  // moved there and lets go of what others hold of it. False: it is laid out
  // as any kept cell is (another size, a state or the mouse over it, an
  // editor or a handler that may answer otherwise).
  bool FollowWidths(int ALeft, int ATop, int AWidth, int AHeight);
  // A cell kept with its row that the layout did not place (its column out
  // of sight, its row not laid out) lets go of what others hold of it and
  // of the place it had: it shows nothing until it is laid out again.
  void LeaveKeptPlace() {
    if (FKeptInPlace) LetGoOfHeld();
    if (FLayoutKept && !Calculated()) ForgetShown();
  }
  // Laid out for ARecord in the current layout generation (the pool hands
  // such a cell back to the row of its record first).
  bool ShowsRecord(TcxCustomGridRecord* ARecord) const { return FShown.Record == ARecord && ARecord; }
  // Handed another record that its next Calculate reads while keeping the
  // look (see CanTakeRecordKeepingLook): that Calculate touches the value
  // alone and may come after its row's.
  bool TakesRecordKeepingLook() const { return FRecordTaken; }
  // Its last Calculate took its record keeping its bounds and look: only
  // its text was read again.
  bool TookRecordKeepingLook() const { return FTookRecordKeepingLook; }
  // The text its next Calculate shows when it takes its record keeping the
  // look, made ahead of that Calculate into its editor's view info (which
  // that Calculate lays out anew from the value if it cannot keep the look):
  // the rows' layout makes a column's texts one after another, so that the
  // value's conversion stays in the cache from one cell to the next. False
  // (and nothing made) for a cell that will not take its record that way or
  // whose conversion fails (its Calculate meets the failure in its turn).
  bool PrepareTakenText();
  // What the row of a cell taking its record keeping its look answers for
  // the cell as it places it (see TakeRecordKeepingLookInRun): the answers
  // the cell's own virtual calls would give for its new record, asked once
  // for the row or the column.
  struct TakenLookPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TcxBorders Borders;
    // Selected and GetTransparent for the record.
    bool Selected = false;
    bool Transparent = false;
    // The look its params come in for the record (a
    // TcxGridDataCellParamsCache::Look), or -1: asked of the view for the
    // cell's item.
    int Look = -1;
  };
  // Starts ARun with this cell, handed its record keeping its look: what
  // every cell of its item and properties asks alike is asked now. False:
  // the item's cells take their records through Calculate.
  bool BeginTakenLookRun(TcxGridTakenLookRun& ARun);
  // What PrepareTakenText and Calculate do for a cell handed its record
  // keeping its look, with ARun's and APlace's answers instead of the
  // cell's own questions. False, the cell left as it was: they are to be
  // called (the cell is laid out anew, or the text's conversion failed and
  // fails there again).
  bool TakeRecordKeepingLookInRun(TcxGridTakenLookRun& ARun, const TakenLookPlace& APlace);
  // In a layout of its row keeping its cells, a cell at rest at ALeft, ATop
  // that showed another record of the row in the present look is handed
  // the row's record as KeepWithRow would hand it: its next Calculate takes
  // it keeping the look. False: nothing changed, KeepWithRow decides.
  bool TakeRecordKeepingPlace(int ALeft, int ATop);
  TcxCustomGridRecord* ShownRecord() const { return FShown.Record; }
  // The record it was laid out for in its layout generation, while that is
  // the present one (a later generation lays every cell out anew); none
  // outside a row.
  TcxCustomGridRecord* RecordShownThisGeneration() const;
  // Laid out in the present layout generation seeing its record's present
  // place, focus and selection, its item's focus and the control's.
  bool ShowsCurrentState();

  virtual void CalculateEditViewInfo(editors::TcxCustomEditViewInfo* AEditViewInfo, const TPoint& AMousePos);
  virtual bool CanAutoHeight();
  virtual bool CanShowEdit() { return true; }
  virtual bool GetAutoHeight();
  virtual rtl::Variant GetDisplayValue();
  // Whether the cell hands its editor the record's value rather than the
  // data's display text (its own properties given their defaults first).
  bool ShowsValue();
  virtual TRect GetEditBounds();
  virtual TRect GetEditViewDataBounds() { return ContentBounds(); }
  virtual TRect GetEditViewDataContentOffsets() { return TRect{1, 1, 1, 1}; }
  // The cell's item and its record's index in the data controller.
  virtual editors::TcxInplaceEditPosition GetInplaceEditPosition();
  virtual bool GetFocused();
  virtual int GetMaxLineCount();
  virtual rtl::Variant GetValue();
  virtual bool HasFocusRect();
  virtual void InitTextSelection(editors::TcxCustomEditViewData* AViewData);
  virtual bool IsTextSelected();
  // The find panel's match is highlighted in this cell.
  virtual bool NeedHighlightFindFilterText();
  virtual bool SupportsZeroHeight() { return false; }
  virtual bool CanShowAutoHint() { return RecordViewInfo()->CanShowDataCellHint(); }
  // The item's cell-hint handler may give a hint of its own.
  virtual bool CanShowCustomHint();
  virtual void InitStyle();
  virtual void ValidateDrawValue();
  virtual bool SupportsEditing() { return true; }

 protected:
  // Whether what the cell shows may be kept through a layout that changed
  // widths only (not while it merges with others, for example).
  virtual bool CanKeepLayout();
  // Whether the cell may keep its geometry, params and editor layout for
  // another record at its place and read only the new value, when nothing
  // but the data changed since it was laid out: the cells of plain table
  // rows, whose look comes from their params and states alone.
  virtual bool CanTakeRecordKeepingLook() { return false; }
  // TakeRecordKeepingPlace's steps, for rows that answer their part once
  // for all their cells. Whether the cell at rest at ALeft, ATop showed
  // another record than its row's (the row's record given):
  bool ShowedAnotherRecordAt(int ALeft, int ATop);
  // IsLookKeepable but for the row's part (its record, its own height, the
  // row's side of CanTakeRecordKeepingLook), ALookGeneration the layout's:
  bool IsOwnLookKeepable(TcxCustomGridRecord* ARecord, int ALookGeneration);
  // The record handed once the cell left the one it showed (LeaveShownRecord).
  void RecordTakenKeepingPlace();
  int CalculateHeight() override;
  void DoCalculateParams() override;
  bool GetMultiLine() override;
  bool GetShowEndEllipsis() override;
  void GetViewParams(core::TcxViewParams& AParams) override;
  TRect GetAreaBounds() override;
  TRect GetCellBoundsForHint() override { return ContentBounds(); }
  bool InvalidateOnStateChange() override { return false; }
  // Back to the normal state, a cell whose editor was laid out under the
  // mouse is laid out again where the mouse is now: the editor's hot look
  // (a check box's) goes with the mouse.
  void StateChanged(TcxGridCellState APrevState) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridRecordCellHitTest::classInfo(); }
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridRecordCellHitTest>();
  }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The editor's text, as the last layout took it.
  String GetText() override { return Text(); }
  // The user's drawing: the item's handler, then the view's; they draw with
  // the editor's colours and font and may change them.
  bool HasCustomDraw() override;
  bool CustomDraw(core::TcxCanvas* ACanvas) override;
  void BeforeCustomDraw(core::TcxCanvas* ACanvas) override;
  void AfterCustomDraw(core::TcxCanvas* ACanvas) override;
  void SaveParams() override;
  void RestoreParams() override;

 private:
  friend class TcxGridTableDataCellPainter;
  // The edit view data of one calculation: the item's shared one or a copy.
  editors::TcxCustomEditViewData* AcquireEditViewData(bool& AIsLocalCopy);
  void ReleaseEditViewData(editors::TcxCustomEditViewData* AViewData, bool AIsLocalCopy);

  // What a layout that keeps the cell reads (how it is kept, its item,
  // properties, editor view info and what it showed) lies together, on the
  // line of its row's fields: the flags first, in the room the row's
  // fields leave before the next word.
  // Taken back with what it shows: the next Calculate moves it when it can.
  bool FLayoutKept = false;
  // Kept by its row still holding its hint, the mouse's tracking and a
  // press (see KeepWithRow).
  bool FKeptInPlace = false;
  // Its editor view info is a text editor's (TextEditViewInfo): told by a
  // flag kept with the view info, so that retaking the cell reads nothing
  // of the editor but the lines of its text (not its class).
  bool FEditIsText = false;
  // Taken by a row showing another record after layouts of the data alone:
  // at the same size, in the same look and states, only its value is read
  // again (see CanTakeRecordKeepingLook).
  bool FRecordTaken = false;
  bool FTakenTextPrepared = false;
  bool FTookRecordKeepingLook = false;
  TcxCustomGridTableItem* FItem;
  editors::TcxCustomEditProperties* FProperties;
  // Every paint of the cell reads its editor view info: next to its item.
  rtl::OwnedPtr<editors::TcxCustomEditViewInfo> FEditViewInfo;
  // What the cell was last laid out for: the layout generation, its record
  // and the states its look came from.
  // Its states in one byte: with them it takes three words of the cell.
  struct Shown {
    TcxCustomGridRecord* Record = nullptr;
    int Generation = -1;
    // The look generation it was laid out in (see LookGeneration).
    int LookGeneration = -1;
    int RecordIndex = -1;
    bool RecordFocused : 1 = false;
    // The focused cell's look follows the record's focus even while the
    // control has none (the focus drawn is then off).
    bool RecordHasFocus : 1 = false;
    bool Selected : 1 = false;
    bool ItemFocused : 1 = false;
    bool ControlFocused : 1 = false;
    // What that layout left in the editor's view info, kept here so that a
    // cell taking another record keeping its look reads nothing of the
    // editor but its text: a text editor's text with no part selected, and
    // its transparency. Not states the look came from: left out of ==.
    bool EditTextPlain : 1 = false;
    bool EditTransparent : 1 = false;
    // The states the look came from are those of A.
    bool SameStates(const Shown& A) const {
      return RecordFocused == A.RecordFocused && RecordHasFocus == A.RecordHasFocus && Selected == A.Selected &&
             ItemFocused == A.ItemFocused && ControlFocused == A.ControlFocused;
    }
    bool operator==(const Shown& A) const {
      return Record == A.Record && Generation == A.Generation && LookGeneration == A.LookGeneration &&
             RecordIndex == A.RecordIndex && SameStates(A);
    }
  };
  Shown FShown;
  // How far the cell moved since its editor view info was last placed.
  mutable TPoint FEditOffset{};
  editors::TcxCustomTextEditViewInfo* TextEditViewInfo() const;
  void SetEditViewInfo(editors::TcxCustomEditViewInfo* AEditViewInfo);
  // The view info the cell belongs to, read of its row while it has one:
  // the rows' fields are at hand as they lay out their cells, and the
  // cell's line that holds its own copy is then left untouched.
  TcxCustomGridViewInfo* RowGridViewInfo() const;
  void LetGoOfHeld();
  // AJustLaidOut: taken by the layout that has just run, whose answers are
  // current.
  Shown CurrentShown(bool AJustLaidOut = false);
  // AAnyState: also while hot or pressed.
  bool IsShownKeepable(TcxCustomGridRecordViewInfo* ARecordViewInfo, bool AAnyState = false);
  bool IsLookKeepable(TcxCustomGridRecordViewInfo* ARecordViewInfo);
  // CanKeepLayout and the item's part of NeedHighlightFindFilterText,
  // asked once per item in a layout.
  bool ItemKeepsLayout();
  bool ItemMarksFoundText();
  // The record's text as its editor would draw it, read straight from the
  // item's data field where neither the grid nor the editor has a say in
  // it (resolved once per item in a layout); false: take the full path.
  bool ReadDataTextAsIs(String& AText);
  // ATextTaken: PrepareTakenText made the record's text into the editor's
  // view info.
  bool TakeRecordKeepingLook(int ALeft, int ATop, int AWidth, int AHeight, bool ATextTaken);
  // What a kept cell can keep at its new place: all it showed (moved), its
  // value drawn by the editor and its params (only its width changed: the
  // text is cut to the new width again), or nothing.
  enum class KeptLayout { Moved, Resized, None };
  // AInPlace: kept by its row holding on to what others hold of it.
  KeptLayout MoveKeptLayout(int ALeft, int ATop, int AWidth, int AHeight, bool AInPlace);
  void ForgetShown();
  // The editor view info holds the value drawn for the shown record: its
  // layout is calculated again without the value read anew.
  bool FDrawValueKept = false;
  // Set while the cell lays itself out; then the params it calculates have
  // just been given to its item's cell style, which its editor view info
  // reads next (no other cell's in between).
  bool FCalculating = false;
  bool FStyleSetByParams = false;
  bool FWasFocusedBeforeClick = false;
  // The editor view info was last calculated with the mouse over the cell.
  bool FEditLaidOutUnderMouse = false;
  void PlaceEditViewInfo() const;
  editors::TcxCustomEditStyle* FStyle;
  // The editor's look kept over the user's drawing, and the font it drew
  // with when it changed the font: made for cells the user's drawing
  // reaches, the first time it does.
  struct TcxSavedEditLook {
    ui::TColor BackgroundColor = ui::clDefault;
    ui::TColor TextColor = ui::clDefault;
    ui::TFont* Font = nullptr;
    rtl::OwnedPtr<ui::TFont> CustomDrawFont;
  };
  TcxSavedEditLook& SavedEditLook();
  rtl::OwnedPtr<TcxSavedEditLook> FSavedEditLook;
};

// The editor's picture of the cell, then its focus rectangle.
class TcxGridTableDataCellPainter : public TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridTableDataCellPainter, TcxCustomGridCellPainter)

 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridTableDataCellViewInfo* CellViewInfo() const {
    return static_cast<TcxGridTableDataCellViewInfo*>(ViewInfo());
  }

 protected:
  void DrawContent() override;
  void Paint() override;
  virtual bool CanDrawFocusRect();
  virtual void DoDrawFocusRect();
  virtual TRect GetFocusRect() { return CellViewInfo()->ContentBounds(); }
};

// ---- data cells kept through a layout pass -------------------------------------------------------
// A layout pass frees the rows on screen and makes those of the new top or
// size; their data cells are many, so the cells of the rows that go are kept
// here and taken back, per item, by the rows the same pass makes. A cell
// taken back is laid out anew for its new record; what a pass leaves is
// freed as it ends. Outside a pass, rows free their cells.
class DataCellPool {
 public:
  DataCellPool() = default;
  DataCellPool(const DataCellPool&) = delete;
  DataCellPool& operator=(const DataCellPool&) = delete;
  ~DataCellPool() { FreeKept(); }

  // One layout pass; passes nest, the outermost frees what is left.
  class Pass {
   public:
    explicit Pass(DataCellPool& APool) : FPool(APool) { ++FPool.FDepth; }
    ~Pass() {
      if (--FPool.FDepth == 0) FPool.FreeKept();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    DataCellPool& FPool;
  };

  bool IsOpen() const { return FDepth > 0; }
  int KeptCount() const;
  // Retires the cell and keeps it until the pass ends.
  void Keep(std::unique_ptr<TcxGridTableDataCellViewInfo> ACell);
  // A kept cell of AItem and of class AClass, reused for ARecordViewInfo; none when there is none.
  std::unique_ptr<TcxGridTableDataCellViewInfo> Take(TcxCustomGridTableItem* AItem, const rtl::ClassInfo* AClass,
                                                     TcxCustomGridRecordViewInfo* ARecordViewInfo);

 private:
  void FreeKept();
  // An item's kept cells in the order they were kept; a cell taken leaves
  // its slot empty (emptied slots at the end are dropped). The rows of a
  // pass ask for their own records' cells, so each shelf finds a record's
  // cells through an index sorted by record, not by looking at every cell.
  struct Shelf {
    TcxCustomGridTableItem* Item;
    std::vector<std::unique_ptr<TcxGridTableDataCellViewInfo>> Cells;
    // (the record a cell was laid out for, its slot), in the order kept
    // until sorted; an entry whose slot was emptied or reused is skipped.
    std::vector<std::pair<TcxCustomGridRecord*, size_t>> ByRecord;
    bool Sorted = true;
    size_t Count = 0;
  };
  std::unique_ptr<TcxGridTableDataCellViewInfo> TakeFrom(Shelf& AShelf, size_t ASlot,
                                                         TcxCustomGridRecordViewInfo* ARecordViewInfo);
  // Rows keep and take their cells item after item: the shelf after the
  // one used last is looked at first.
  Shelf* FindShelf(const TcxCustomGridTableItem* AItem);
  std::vector<Shelf> FShelves;
  size_t FNextShelf = 0;
  int FDepth = 0;
};

// ---- the on-screen records -------------------------------------------------------------------
// What data cells resolve alike while the records are laid out: without a
// style event a cell's look follows from its item, its record's parity and
// whether it is drawn selected (active or not) alone; whether its text may
// take several lines and where its item lies among the columns from its
// item alone; whether it shows its value or the data's text from its item
// and its editor's properties. Nothing that decides these changes within one layout, so each
// is resolved once an item a layout instead of once a cell. Items are found
// by their index, checked.
class TcxGridDataCellParamsCache {
 public:
  // How a cell is drawn: in its content's look, or selected with the
  // control active or not.
  enum Look : int { lkContent, lkSelectedActive, lkSelectedInactive, lkCount };
  const core::TcxViewParams* Find(const TcxCustomGridTableItem* AItem, int AIndex, bool AEven, Look ALook) const {
    const Entry* e = entry(AItem, AIndex);
    const int at = slot(AEven, ALook);
    return e && (e->Known & (1u << at)) ? &e->Params[at] : nullptr;
  }
  void Add(const TcxCustomGridTableItem* AItem, int AIndex, bool AEven, Look ALook, const core::TcxViewParams& AParams) {
    Entry& e = make(AItem, AIndex);
    const int at = slot(AEven, ALook);
    e.Params[at] = AParams;
    e.Known |= 1u << at;
  }
  // -1 when not resolved yet, else 0 or 1.
  int MultiLine(const TcxCustomGridTableItem* AItem, int AIndex) const {
    const Entry* e = entry(AItem, AIndex);
    return e ? e->MultiLine : -1;
  }
  void SetMultiLine(const TcxCustomGridTableItem* AItem, int AIndex, bool AValue) {
    make(AItem, AIndex).MultiLine = AValue ? 1 : 0;
  }
  // Whether the item lies at the right and at the bottom edge of the rows'
  // columns, as its cells' borders ask: -1 when not resolved yet, else a
  // bit each (1 right, 2 bottom).
  int Edges(const TcxCustomGridTableItem* AItem, int AIndex) const {
    const Entry* e = entry(AItem, AIndex);
    return e ? e->Edges : -1;
  }
  void SetEdges(const TcxCustomGridTableItem* AItem, int AIndex, bool ARight, bool ABottom) {
    make(AItem, AIndex).Edges = (ARight ? 1 : 0) | (ABottom ? 2 : 0);
  }
  // Whether the item's cells under AProperties show the record's value
  // (and let the editor make its text) rather than the data's display
  // text: -1 when not resolved yet for those properties, else 0 or 1.
  int ShowsValue(const TcxCustomGridTableItem* AItem, int AIndex,
                 const editors::TcxCustomEditProperties* AProperties) const {
    const Entry* e = entry(AItem, AIndex);
    return e && e->ValueSourceOf == AProperties ? e->ShowsValue : -1;
  }
  void SetShowsValue(const TcxCustomGridTableItem* AItem, int AIndex,
                     const editors::TcxCustomEditProperties* AProperties, bool AValue) {
    Entry& e = make(AItem, AIndex);
    e.ValueSourceOf = AProperties;
    e.ShowsValue = AValue ? 1 : 0;
  }
  // Whether the item's cells may keep their layout (no handler or editor
  // answers otherwise record by record), and whether a find text may mark
  // a part of their texts: AAsk answers once per item, the answer is kept.
  template <class Ask>
  bool KeepsLayout(const TcxCustomGridTableItem* AItem, int AIndex, Ask AAsk) {
    return remembered(&Entry::KeepsLayout, AItem, AIndex, AAsk);
  }
  template <class Ask>
  bool MarksFoundText(const TcxCustomGridTableItem* AItem, int AIndex, Ask AAsk) {
    return remembered(&Entry::MarksFoundText, AItem, AIndex, AAsk);
  }
  // The field the item's cells read their data texts from, as the data
  // controller's GetDisplayTextField answers (AAsk, asked once); nullptr
  // when they take the full path.
  template <class Ask>
  data::TcxCustomDataField* TextField(const TcxCustomGridTableItem* AItem, int AIndex, Ask AAsk) {
    if (const Entry* e = entry(AItem, AIndex))
      if (e->TextFieldKnown) return e->TextField;
    data::TcxCustomDataField* field = AAsk();
    Entry& e = make(AItem, AIndex);
    e.TextField = field;
    e.TextFieldKnown = true;
    return field;
  }
  // Whether the item's editor under AProperties draws a data text handed to
  // it as it is (AAsk, asked once for those properties).
  template <class Ask>
  bool DrawsTextAsIs(const TcxCustomGridTableItem* AItem, int AIndex,
                     const editors::TcxCustomEditProperties* AProperties, Ask AAsk) {
    if (const Entry* e = entry(AItem, AIndex))
      if (e->TextAsIsOf == AProperties && e->TextAsIs >= 0) return e->TextAsIs != 0;
    const bool answer = AAsk();
    Entry& e = make(AItem, AIndex);
    e.TextAsIsOf = AProperties;
    e.TextAsIs = answer ? 1 : 0;
    return answer;
  }
  void Clear() { FEntries.clear(); }

 private:
  static constexpr int kSlots = 2 * lkCount;
  struct Entry {
    const TcxCustomGridTableItem* Item = nullptr;
    unsigned Known = 0;
    int MultiLine = -1;
    int Edges = -1;
    int KeepsLayout = -1;
    int MarksFoundText = -1;
    const editors::TcxCustomEditProperties* ValueSourceOf = nullptr;
    int ShowsValue = -1;
    bool TextFieldKnown = false;
    data::TcxCustomDataField* TextField = nullptr;
    const editors::TcxCustomEditProperties* TextAsIsOf = nullptr;
    int TextAsIs = -1;
    core::TcxViewParams Params[kSlots];
  };
  static int slot(bool AEven, Look ALook) { return (AEven ? 0 : lkCount) + ALook; }
  const Entry* entry(const TcxCustomGridTableItem* AItem, int AIndex) const {
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FEntries.size()) return nullptr;
    const Entry& e = FEntries[static_cast<size_t>(AIndex)];
    return e.Item == AItem ? &e : nullptr;
  }
  Entry& make(const TcxCustomGridTableItem* AItem, int AIndex) {
    const size_t at = static_cast<size_t>(std::max(AIndex, 0));
    // Grown for the items of a row at once rather than one at a time.
    if (at >= FEntries.size()) FEntries.resize(std::max(at + 1, FEntries.size() + 16));
    Entry& e = FEntries[at];
    if (e.Item != AItem) {
      e = Entry();
      e.Item = AItem;
    }
    return e;
  }
  // The answer kept in AField (-1 while not asked), asked of AAsk once.
  template <class Ask>
  bool remembered(int Entry::*AField, const TcxCustomGridTableItem* AItem, int AIndex, Ask& AAsk) {
    if (const Entry* e = entry(AItem, AIndex))
      if (e->*AField >= 0) return e->*AField != 0;
    const bool answer = AAsk();
    make(AItem, AIndex).*AField = answer ? 1 : 0;
    return answer;
  }
  std::vector<Entry> FEntries;
};

// What the cells of one item that take the records of their rows keeping
// their look in a layout ask alike (see
// TcxGridTableDataCellViewInfo::TakeRecordKeepingLookInRun), asked by the
// first of a run of them: the item's edit view data is held until End.
class TcxGridTakenLookRun {
 public:
  TcxGridTakenLookRun();
  TcxGridTakenLookRun(const TcxGridTakenLookRun&) = delete;
  TcxGridTakenLookRun& operator=(const TcxGridTakenLookRun&) = delete;
  ~TcxGridTakenLookRun();
  // Begun (BeginTakenLookRun answered true) and not ended.
  bool Started() const { return Data != nullptr; }
  // Lets go of the item's edit view data.
  void End();

  // The cells of the run: of this item, under these properties.
  TcxCustomGridTableItem* Item = nullptr;
  editors::TcxCustomEditProperties* Properties = nullptr;
  int ItemIndex = -1;
  editors::TcxCustomEditViewData* Data = nullptr;
  bool DataIsLocalCopy = false;
  // The data field the texts are read from as they stand; none: the
  // editor makes them from the values (ValueShown: the record's value,
  // else the data's display text).
  data::TcxCustomDataField* TextField = nullptr;
  bool ValueShown = false;
  // The editor's speller of the values shown (ValueShown), where it has
  // one for the item's data as they stand.
  std::unique_ptr<editors::TcxDrawTextSpeller> Speller;
  bool ItemFocused = false;
  TPoint MousePos{};
  // The params of the item's cells by record parity and look, as the
  // first cell asking for them found them.
  const core::TcxViewParams* FindParams(bool AEven, int ALook) const {
    const int at = slot(AEven, ALook);
    return paramsKnown_ & (1u << at) ? &params_[at] : nullptr;
  }
  void KeepParams(bool AEven, int ALook, const core::TcxViewParams& AParams) {
    const int at = slot(AEven, ALook);
    params_[at] = AParams;
    paramsKnown_ |= 1u << at;
  }

 private:
  static constexpr int kLooks = TcxGridDataCellParamsCache::lkCount;
  static int slot(bool AEven, int ALook) { return (AEven ? 0 : kLooks) + ALook; }
  core::TcxViewParams params_[2 * kLooks];
  unsigned paramsKnown_ = 0;
};

// The record view infos of the rows on screen, made on demand in ascending
// order. Scrolling by whole records keeps the surviving ones and makes only
// the missing rows.
class TcxCustomGridRecordsViewInfo : public TObject {
  RTL_CLASS(TcxCustomGridRecordsViewInfo, TObject)

 public:
  explicit TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  ~TcxCustomGridRecordsViewInfo() override;
  TcxCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableViewData* ViewData() const;

  int Count() const { return static_cast<int>(FItems.size()); }
  // The rows of the records view info a layout of widths alone replaces,
  // handed over before that one goes: the next layout takes back each row
  // still showing the same record at the same place, the rest go as it ends.
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> ReleaseRows();
  // Every row lets go of the states it held for cells refreshed after the
  // rows (see TcxCustomGridRecordViewInfo::PlacingCells).
  void LetGoOfHeldPlacingStates() {
    for (TcxCustomGridRecordViewInfo* item : FItems)
      if (item) item->LetGoOfHeldPlacingStates();
  }
  // AAnyRecord: a row may be taken back for another record at its place
  // (see TcxCustomGridRecordViewInfo::CanTakeRecord).
  void AdoptRows(std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> ARows, bool AAnyRecord = false);
  // Its own rows handed back to its next layout, each for any record (a
  // scroll that shows other records at the rows' places).
  void AdoptOwnRows();
  // The adopted rows this records view info's layouts took back.
  int KeptRowCount() const { return FKeptRowCount; }
  // Below Count: the view info there (none when it has no record); at or
  // past Count: takes back the adopted row of that place and record or makes
  // and appends the view info of that row.
  TcxCustomGridRecordViewInfo* Items(int AIndex);
  int MaxCount();
  int TopRecordIndex() const;
  int VisibleCount() const { return FVisibleCount; }
  int PartVisibleCount() const { return FPartVisibleCount; }
  const TRect& Bounds() const { return FBounds; }
  const TRect& ContentBounds() const { return FContentBounds; }
  int ItemsOffset() const { return FItemsOffset; }
  const TRect& PrevFocusedItemBounds() const { return FPrevFocusedItemBounds; }
  int GetRecordIndex(int AViewInfoIndex);
  virtual int GetViewInfoIndexByRecordIndex(int ARecordIndex);
  int GetRecordScrollSize(int ARecordIndex);
  void AdjustEditorBoundsToIntegralHeight(TRect& AEditorBounds);
  TcxGridTableDataCellViewInfo* IncSearchingCellViewInfo();
  void Paint(core::TcxCanvas* ACanvas);
  // The data cells' looks of the layout under way; nil outside a layout of
  // the records (a row laid out alone resolves its cells' looks itself).
  TcxGridDataCellParamsCache* DataCellParamsCache() { return FLayoutDepth > 0 ? &FDataCellParams : nullptr; }

  virtual void MainCalculate();
  virtual bool AllowPan(TScrollBarKind AScrollKind) { return true; }
  virtual void BeforeItemRecalculation();
  virtual void AfterOffset() {}
  virtual void BeforeOffset();
  virtual void CalculatePixelScrollInfo(int& ARecordIndex, int& ARecordOffset, int AMaxRecordIndex,
                                        int AMaxRecordOffset, int ADelta, bool& AOverPan);
  virtual bool GetAutoDataCellHeight() { return GetAutoRecordHeight(); }
  virtual bool GetAutoDataRecordHeight() { return GetAutoRecordHeight(); }
  virtual bool GetAutoRecordHeight();
  virtual ui::TBitmap* GetBackgroundBitmap() { return FBackgroundBitmap; }
  virtual int GetPixelScrollContentSize() { return FContentBounds.bottom - FContentBounds.top; }
  // While the heights of the records for pixel scrolling are measured.
  bool IsPixelScrollInfoCalculating() const { return FIsPixelScrollInfoCalculating; }
  virtual TRect GetAreaBoundsForCell(TcxCustomGridCellViewInfo* ACellViewInfo);
  virtual bool IsEmpty() { return FItems.empty(); }
  virtual void ControlFocusChanged();
  virtual void VisibilityChanged(bool AVisible);
  virtual bool CanOffset(int ARecordCountDelta);
  virtual int GetCellHeight(int ACellContentHeight) { return ACellContentHeight; }
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  TcxCustomGridRecordViewInfo* GetRealItem(TcxCustomGridRecord* ARecord);
  virtual bool IsCellMultiLine(TcxCustomGridTableItem* AItem) { return false; }
  virtual void Offset(int DX, int DY);
  virtual void OffsetRecords(int ARecordCountDelta, int APixelScrollRecordOffsetDelta);
  // Makes a record view info of the record's class that is not kept in the list.
  TcxCustomGridRecordViewInfo* CreateRecordViewInfo(TcxCustomGridRecord* ARecord);

 protected:
  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  virtual void Calculate();
  virtual TRect CalculateBounds();
  virtual TRect CalculateContentBounds() { return FBounds; }
  // The focused record's cell of the item being searched, while a search runs.
  virtual TcxGridTableDataCellViewInfo* CalculateIncSearchingCellViewInfo();
  virtual void CalculateVisibleCount() { FVisibleCount = 0; FPartVisibleCount = 0; }
  virtual void DeleteItem(int AIndex);
  virtual int GetItemLeftBound(int AIndex) = 0;
  virtual int GetItemsOffset(int ARecordCountDelta) = 0;
  virtual int GetItemTopBound(int AIndex) = 0;
  virtual void InsertItem(int AIndex, TcxCustomGridRecordViewInfo* AItem);
  virtual void OffsetItem(int AIndex, int AOffset) = 0;
  virtual TcxGridRecordViewInfoClass GetRecordViewInfoClass(TcxCustomGridRecord* ARecord) = 0;
  void SetVisibleCounts(int AVisibleCount, int APartVisibleCount) {
    FVisibleCount = AVisibleCount;
    FPartVisibleCount = APartVisibleCount;
  }
  void SetContentBounds(const TRect& R) { FContentBounds = R; }
  void SetItemsOffset(int AValue);
  void CreateItems();
  // A layout of the records; looks resolved in one never serve the next.
  class LayoutScope {
   public:
    explicit LayoutScope(TcxCustomGridRecordsViewInfo& AOwner) : FOwner(AOwner) {
      if (FOwner.FLayoutDepth++ == 0) FOwner.FDataCellParams.Clear();
    }
    ~LayoutScope() {
      if (--FOwner.FLayoutDepth == 0) FOwner.FDataCellParams.Clear();
    }
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;

   private:
    TcxCustomGridRecordsViewInfo& FOwner;
  };

 private:
  ui::TBitmap* FBackgroundBitmap = nullptr;
  TRect FBounds{};
  TRect FContentBounds{};
  TcxCustomGridTableViewInfo* FGridViewInfo;
  TcxGridTableDataCellViewInfo* FIncSearchingCellViewInfo = nullptr;
  bool FIsIncSearchingCellViewInfoCalculated = false;
  bool FIsPixelScrollInfoCalculating = false;
  // The table view info's: its room outlives the records view infos a
  // layout makes anew.
  TcxGridDataCellParamsCache& FDataCellParams;
  int FLayoutDepth = 0;
  TcxCustomGridRecordViewInfo* TakeAdoptedRow(TcxCustomGridRecord* ARecord);
  void LetGoOfAdoptedRowOf(TcxCustomGridRecord* ARecord);
  std::vector<TcxCustomGridRecordViewInfo*> FItems;
  // Indexed by the place each row had.
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> FAdoptedRows;
  int FKeptRowCount = 0;
  bool FAdoptedForAnyRecord = false;
  int FItemsOffset = 0;
  TRect FPrevFocusedItemBounds{};
  int FPartVisibleCount = 0;
  int FVisibleCount = 0;

  friend class TcxCustomGridTableViewInfo;
  friend class TcxCustomGridRecordViewInfo;
};
using TcxGridRecordsViewInfoClass = TcxCustomGridRecordsViewInfo* (*)(TcxCustomGridTableViewInfo*);

// Paints every calculated record view info in list order.
class TcxCustomGridRecordsPainter {
 public:
  TcxCustomGridRecordsPainter(core::TcxCanvas* ACanvas, TcxCustomGridRecordsViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  virtual ~TcxCustomGridRecordsPainter() = default;
  virtual void Paint();

 protected:
  core::TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridRecordsViewInfo* ViewInfo() const { return FViewInfo; }

 private:
  core::TcxCanvas* FCanvas;
  TcxCustomGridRecordsViewInfo* FViewInfo;
};

// ---- the table view info ---------------------------------------------------------------------
class TcxCustomGridTableViewInfo : public TcxCustomGridViewInfo, public data::IcxNavigatorOwner2 {
  RTL_CLASS(TcxCustomGridTableViewInfo, TcxCustomGridViewInfo)

 public:
  explicit TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView);
  ~TcxCustomGridTableViewInfo() override;
  TcxCustomGridTableView* TableView() const;
  TcxCustomGridTableController* TableController() const;
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo.get(); }
  // The data cells kept through a layout pass.
  DataCellPool& CellPool() { return FCellPool; }
  // The looks and answers a layout of the records resolves per item (see
  // TcxCustomGridRecordsViewInfo::DataCellParamsCache).
  TcxGridDataCellParamsCache& DataCellParamsStore() { return FDataCellParams; }
  // Counts the whole layouts; a layout after changes of widths only keeps
  // the number, so that cells laid out in it may be kept as they were.
  int LayoutGeneration() const { return FLayoutGeneration; }
  // Advanced by every layout but those following changes of widths or of
  // the data alone (a sort, a filter, other records): cells laid out in the
  // present look generation were laid out with the view's present settings.
  int LookGeneration() const { return FLookGeneration; }
  TcxNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo.get(); }
  TcxGridFindPanelViewInfo* FindPanelViewInfo() const { return FFindPanelViewInfo.get(); }
  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo.get(); }
  virtual TcxGridFindPanelViewInfo* CreateFindPanelViewInfo();
  virtual TcxGridFilterViewInfo* CreateFilterViewInfo();
  // The find panel and the filter bar; views with parts of their own call it in their Calculate.
  void CalculateOwnParts();

  // Parts stack in list order, the first outermost.
  int PartCount() const { return static_cast<int>(FParts.size()); }
  TcxCustomGridPartViewInfo* Parts(int AIndex) const { return FParts.at(static_cast<size_t>(AIndex)); }
  void AddPart(TcxCustomGridPartViewInfo* APart);
  void RemovePart(TcxCustomGridPartViewInfo* APart);
  void MovePart(TcxCustomGridPartViewInfo* APart, int AIndex);
  int PartsTopHeight();
  int PartsBottomHeight();
  virtual void CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& ABounds);

  bool CalculateDown() const { return FCalculateDown; }
  void SetCalculateDown(bool AValue) { FCalculateDown = AValue; }
  virtual int GetFirstRecordIndex();
  void SetFirstRecordIndex(int AValue);
  bool IsFirstRecordIndexAssigned() const { return FFirstRecordIndex != -1; }
  virtual int GetPixelScrollRecordOffset();
  void SetPixelScrollRecordOffset(int AValue) { FPixelScrollRecordOffset = AValue; }
  bool IsPixelScrollRecordOffsetAssigned() const { return FPixelScrollRecordOffset != INT_MAX; }
  int VisibleRecordCount() const { return FRecordsViewInfo ? FRecordsViewInfo->VisibleCount() : 0; }
  int ScrollableAreaWidth() { const TRect r = GetScrollableAreaBounds(); return r.right - r.left; }
  TRect GetContentBounds() override;

  virtual int GetEqualHeightRecordScrollSize() { return -1; }
  virtual int CalculateVisibleEqualHeightRecordCount() { return -1; }
  virtual int GetDefaultGridModeBufferCount() { return 0; }
  virtual int GetNavigatorOffset();
  virtual String GetNoDataInfoText();
  virtual TRect GetNoDataInfoTextAreaBounds();
  virtual void GetNoDataInfoTextParams(core::TcxViewParams& AParams);
  virtual bool GetNoDataInfoTextAreaVisible();
  virtual int GetNonRecordsAreaHeight(bool ACheckScrollBar);
  virtual TRect GetScrollableAreaBounds() { return ClientBounds(); }
  virtual TRect GetScrollableAreaBoundsForEdit() { return GetScrollableAreaBounds(); }
  // Where a multi-line editor over the cell may reach for a text of that
  // height; views whose rows can make room answer.
  virtual TRect GetMultilineEditorBounds(const TRect& ACellEditBounds, int ACalculatedHeight,
                                         TcxInplaceEditAutoHeight AAutoHeight) {
    return ACellEditBounds;
  }
  virtual TRect GetScrollableAreaBoundsHorz() { return GetScrollableAreaBounds(); }
  virtual TRect GetScrollableAreaBoundsVert() { return GetScrollableAreaBounds(); }
  TRect GetOpaqueBounds() override;
  void GetHScrollBarBounds(TRect& R) override;

  // Offsetting after a change of the top position.
  virtual bool CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) { return true; }
  virtual bool CanOffsetView(int ARecordCountDelta);
  void DoOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta, int DX, int DY);
  // The rows laid out again where they are, for the records now in their
  // places; the other parts keep their layout.
  void RecalculateRecords();
  virtual void ControlFocusChanged() override;

  // The navigator's owner.
  TRect GetNavigatorBounds() override;
  data::TcxCustomNavigatorButtons* GetNavigatorButtons() override;
  ui::TCanvas* GetNavigatorCanvas() override;
  ui::TWinControl* GetNavigatorControl() override;
  bool GetNavigatorFocused() override { return false; }
  lookandfeel::TcxLookAndFeel* GetNavigatorLookAndFeel() override;
  rtl::TComponent* GetNavigatorOwner() override;
  bool GetNavigatorShowHint() override;
  bool GetNavigatorTabStop() override { return false; }
  void NavigatorChanged(data::TcxNavigatorChangeType AChangeType) override;
  void NavigatorStateChanged() override;
  void RefreshNavigator() override;
  data::TcxCustomNavigatorInfoPanel* GetNavigatorInfoPanel() override;
  virtual TcxGridNavigatorViewInfoClass GetNavigatorViewInfoClass();
  // A layout that left the strips where they were repaints, after a layout
  // of widths only, what the view says moved; after any other, the site's
  // own window (rows, strips, navigator), not its scroll bars, which
  // repaint themselves as their ranges change.
  void NoteLayout() override;
  bool InvalidateLayoutChanges() override;

 protected:
  // After a layout that only changed widths: invalidates what the new widths
  // moved or sized; false: the view cannot tell.
  virtual bool InvalidateWidthChanges() { return false; }
  // After a layout that only the data controller's notifications asked for
  // (a sort, a filter, other records): invalidates the rows and whatever
  // else tells of the data, leaving what shows only the view's settings;
  // false: the view cannot tell.
  virtual bool InvalidateDataChanges() { return false; }
  // The view infos made anew, the rows of the records handed from the old
  // records view info to the new one (see ReleaseRows); AAnyRecord: each
  // for whatever record its place shows now (see AdoptRows).
  void RecreateViewInfosKeepingRows(bool AAnyRecord = false);
  void CreateViewInfos() override;
  void DestroyViewInfos() override;
  void BeforeCalculating() override;
  void AfterCalculating() override;
  void Calculate() override;
  TRect CalculateClientBounds() override;
  int CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) override;
  int GetBottomNonClientHeight() override;
  TcxCustomGridHitTest* DoGetHitTest(const TPoint& P) override;
  void VisibilityChanged(bool AVisible) override;
  virtual TcxGridRecordsViewInfoClass GetRecordsViewInfoClass() = 0;
  virtual void AfterOffset() {}
  virtual void BeforeOffset() {}
  virtual void Offset(int DX, int DY);
  virtual void OffsetRecords(int ARecordCountDelta, int APixelScrollRecordOffsetDelta);

 private:
  bool FCalculateDown = true;
  int FFirstRecordIndex = -1;
  rtl::OwnedPtr<TcxNavigatorSiteViewInfo> FNavigatorSiteViewInfo;
  // The navigator's site, kept through a recreation that keeps the rows for
  // the view infos made next: the navigator is measured and placed again,
  // its buttons' view infos taking over what they showed.
  rtl::OwnedPtr<TcxNavigatorSiteViewInfo> FKeptNavigatorSiteViewInfo;
  std::vector<TcxCustomGridPartViewInfo*> FParts;
  int FPixelScrollRecordOffset = INT_MAX;
  // Before the records, whose rows hand it their cells as they go.
  DataCellPool FCellPool;
  TcxGridDataCellParamsCache FDataCellParams;
  // The navigator's buttons as they were shown, from the view infos a new
  // layout frees to the ones it makes.
  std::vector<data::TcxNavigatorViewInfo::ShownButton> FShownNavigatorButtons;
  data::TcxNavigatorViewInfo::ShownInfoPanel FShownNavigatorPanel;
  int FLayoutGeneration = 0;
  int FLookGeneration = 0;
  bool FKeepRowsThroughRecreate = false;
  bool FKeepRowsForAnyRecord = false;
  // Rows on their way from the records view info that goes to the one made next.
  std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> FRowsInPassing;
  // Counts the layouts asked for by more than changes of widths, which
  // repaint the view's whole window.
  int FWholeRepaintGeneration = 0;
  // What NoteLayout saw: that count and each part's visibility, top and
  // bottom.
  int FNotedRepaintGeneration = 0;
  std::vector<TRect> FNotedPartStrips;
  rtl::OwnedPtr<TcxCustomGridRecordsViewInfo> FRecordsViewInfo;
  // Last, so that they leave the part list while it still exists.
  rtl::OwnedPtr<TcxGridFilterViewInfo> FFilterViewInfo;
  rtl::OwnedPtr<TcxGridFindPanelViewInfo> FFindPanelViewInfo;
};

// Paints the navigator, the records, the background and the no-data text;
// scrolls by copying the window's surviving rows when it may.
class TcxCustomGridTablePainter : public TcxCustomGridPainter {
  RTL_CLASS(TcxCustomGridTablePainter, TcxCustomGridPainter)

 public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  virtual bool CanOffset(int AItemCountDelta, int DX, int DY);
  void DoOffset(int AItemCountDelta, int DX, int DY);
  // The rows' area is painted again; the rest of the view stays as painted.
  virtual void InvalidateRecords();
  void DrawFocusRect(const TRect& R, bool AHideFocusRect) override;

 protected:
  void PaintBefore() override;
  void PaintContent() override;
  void DrawBackground() override;
  virtual void DrawNavigator();
  virtual void DrawRecords();
  virtual void DrawInfoText();
  // The surviving rows move by the records' offset in the window itself;
  // the rows that came in (and the focus that moved) are repainted.
  virtual void Offset(int AItemCountDelta);
  virtual void Offset(int DX, int DY);
};

// ---- the view's navigator --------------------------------------------------------------------
class TcxGridViewNavigatorButtons : public data::TcxNavigatorControlButtons {
  RTL_CLASS(TcxGridViewNavigatorButtons, data::TcxNavigatorControlButtons)

 public:
  TcxGridViewNavigatorButtons(TcxCustomGridTableView* AGridView, data::IcxNavigatorOwner* ANavigatorOwner);
  TcxCustomGridTableView* GridView() const { return FGridView; }

 private:
  TcxCustomGridTableView* FGridView;
};

class TcxGridViewNavigatorInfoPanel : public data::TcxCustomNavigatorInfoPanel {
  RTL_CLASS(TcxGridViewNavigatorInfoPanel, data::TcxCustomNavigatorInfoPanel)

 public:
  TcxGridViewNavigatorInfoPanel(TcxCustomGridTableView* AGridView, data::IcxNavigatorOwner* ANavigatorOwner);
  core::TcxViewParams GetViewParams() override;
  TcxCustomGridTableView* GridView() const { return FGridView; }

 private:
  TcxCustomGridTableView* FGridView;
};

// The navigator a record-based view shows in its scroll-bar strip. Its
// buttons and panel are made with the options, before the view has a view
// info, so the navigator answers as their owner and passes every question
// on to the view's table view info.
class TcxGridViewNavigator : public TcxCustomGridOptions, public data::IcxNavigatorOwner2 {
  RTL_CLASS(TcxGridViewNavigator, TcxCustomGridOptions)

 public:
  explicit TcxGridViewNavigator(TcxCustomGridView* AGridView);
  ~TcxGridViewNavigator() override;
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridTableView* TableView() const;
  TcxGridViewNavigatorButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TcxGridViewNavigatorButtons* AValue) { FButtons->Assign(AValue); }
  TcxGridViewNavigatorInfoPanel* InfoPanel() const { return FInfoPanel.get(); }
  void SetInfoPanel(TcxGridViewNavigatorInfoPanel* AValue) { FInfoPanel->Assign(AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  TRect GetNavigatorBounds() override;
  data::TcxCustomNavigatorButtons* GetNavigatorButtons() override { return FButtons.get(); }
  ui::TCanvas* GetNavigatorCanvas() override;
  ui::TWinControl* GetNavigatorControl() override;
  bool GetNavigatorFocused() override { return false; }
  lookandfeel::TcxLookAndFeel* GetNavigatorLookAndFeel() override;
  rtl::TComponent* GetNavigatorOwner() override;
  bool GetNavigatorShowHint() override;
  bool GetNavigatorTabStop() override { return false; }
  void NavigatorChanged(data::TcxNavigatorChangeType AChangeType) override;
  void NavigatorStateChanged() override;
  void RefreshNavigator() override;
  data::TcxCustomNavigatorInfoPanel* GetNavigatorInfoPanel() override { return FInfoPanel.get(); }

 private:
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  data::IcxNavigatorRecordPosition* GetIRecordPosition();
  data::IcxNavigator* GetNavigatorIntf();

  rtl::OwnedPtr<TcxGridViewNavigatorButtons> FButtons;
  rtl::OwnedPtr<TcxGridViewNavigatorInfoPanel> FInfoPanel;
  bool FVisible = false;
};

// The view info's operations the grid's other modules use.
class TcxCustomGridTableViewInfoAccess {
 public:
  static int GetDefaultGridModeBufferCount(TcxCustomGridTableViewInfo* AViewInfo) {
    return AViewInfo->GetDefaultGridModeBufferCount();
  }
};

}  // namespace grid
