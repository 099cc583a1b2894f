#pragma once
// The list grid a lookup editor drops down: columns over one record list,
// an optional header that sorts on click, one focused row, keyboard and
// wheel scrolling, hot tracking while it is a popup and auto-scrolling
// while a press drags past the rows. It owns its data controller, whose
// items are its columns.
#include <memory>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/editors/cxEdit.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/owned.h"

namespace editors {
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxEditRepositoryItem;
}  // namespace editors
namespace ui {
class TTimer;
}
namespace core {
class TcxFreeNotificator;
}

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

enum class TcxLookupGridLines { glNone, glBoth, glHorizontal, glVertical };

class TcxCustomLookupGrid;
class TcxLookupGridColumns;

class TcxLookupGridColumn : public rtl::TCollectionItem {
  RTL_CLASS(TcxLookupGridColumn, rtl::TCollectionItem)

 public:
  explicit TcxLookupGridColumn(rtl::TCollection* ACollection);
  ~TcxLookupGridColumn() override;
  // Whole now: the grid may lay it out.
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  // Form streams: what differs from the defaults.
  static void Published(rtl::PropTable<TcxLookupGridColumn>& p);
  bool IsCaptionStored() const { return FCaptionAssigned; }
  bool IsWidthStored() const { return FWidth > 0; }
  bool IsSortOrderStored() const { return SortOrder() != data::soNone; }

  TcxCustomLookupGrid* Grid() const;
  // The caption set, else the default one.
  String Caption() const { return FCaptionAssigned ? FCaption : DefaultCaption(); }
  void SetCaption(const String& Value);
  // The width set, else the default one; never below the minimal width.
  int Width() const;
  void SetWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  ui::TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(ui::TAlignment Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value) { FSorting = Value; }
  data::TdxSortOrder SortOrder() const;
  void SetSortOrder(data::TdxSortOrder Value);
  editors::TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(editors::TcxEditRepositoryItem* Value);
  // The properties the column's cells are drawn with: its item's, else its
  // default item's, else those of a text item the column owns; they take
  // their defaults from the column's provider.
  editors::TcxCustomEditProperties* GetRepositoryItemProperties();
  // The column's defaults provider, made on first use and brought up to
  // date on every request.
  editors::TcxCustomEditDefaultValuesProvider* DefaultValuesProvider();

  virtual editors::TcxEditRepositoryItem* DefaultRepositoryItem() { return nullptr; }
  virtual String DefaultCaption() const { return {}; }
  virtual int DefaultWidth() { return 64; }

 protected:
  String GetDisplayName() const override { return Caption(); }
  virtual std::unique_ptr<editors::TcxCustomEditDefaultValuesProvider> CreateDefaultValuesProvider();
  virtual void InitDefaultValuesProvider(editors::TcxCustomEditDefaultValuesProvider* AProvider) {}

 private:
  String FCaption;
  bool FCaptionAssigned = false;
  int FWidth = 0;  // 0: the default width
  int FMinWidth = 20;
  ui::TAlignment FHeaderAlignment = ui::TAlignment::taLeftJustify;
  bool FSorting = true;
  void RepositoryItemFreed(rtl::TComponent* Sender);

  editors::TcxEditRepositoryItem* FRepositoryItem = nullptr;  // not owned; forgotten when freed
  rtl::OwnedPtr<core::TcxFreeNotificator> FRepositoryItemNotificator;
  rtl::OwnedPtr<editors::TcxEditRepositoryItem> FInternalItem;
  rtl::OwnedPtr<editors::TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

// A column's defaults: whether a display format is defined is the grid's
// data controller's answer for the column's item.
class TcxLookupGridDefaultValuesProvider : public editors::TcxCustomEditDefaultValuesProvider {
  RTL_CLASS(TcxLookupGridDefaultValuesProvider, editors::TcxCustomEditDefaultValuesProvider)

 public:
  explicit TcxLookupGridDefaultValuesProvider(TcxLookupGridColumn* AColumn) : FColumn(AColumn) {}
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;

 private:
  TcxLookupGridColumn* FColumn;  // the owner
};

class TcxLookupGridColumns : public rtl::TOwnedCollection {
  RTL_CLASS(TcxLookupGridColumns, rtl::TOwnedCollection)

 public:
  TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, rtl::ClassRef<rtl::TCollectionItem> AItemClass);
  TcxLookupGridColumn* Items(int AIndex) const {
    return static_cast<TcxLookupGridColumn*>(rtl::TCollection::Items(AIndex));
  }
  TcxLookupGridColumn* Add() { return static_cast<TcxLookupGridColumn*>(rtl::TCollection::Add()); }
  TcxCustomLookupGrid* Grid() const { return FGrid; }
  void BeginUpdate() override;
  void EndUpdate() override;
  // Every column loses its own settings of caption, width and alignment.
  void RestoreDefaults();
  // The column being constructed, announced from its base constructor:
  // layout waits until ColumnConstructed.
  rtl::TCollectionItem* ColumnUnderConstruction() const { return FUnderConstruction; }
  void ColumnConstructed(TcxLookupGridColumn* AColumn);

 protected:
  void Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) override;
  void Update(rtl::TCollectionItem* Item) override;

 private:
  TcxCustomLookupGrid* FGrid;
  rtl::TCollectionItem* FUnderConstruction = nullptr;
};

class TcxLookupGridOptions : public rtl::TPersistent {
  RTL_CLASS(TcxLookupGridOptions, rtl::TPersistent)

 public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxLookupGridOptions>& p);

  // Kept as the data controller's options.
  bool AnsiSort() const;
  void SetAnsiSort(bool Value);
  bool CaseInsensitive() const;
  void SetCaseInsensitive(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  void SetColumnSorting(bool Value) { set(FColumnSorting, Value); }
  bool FocusRowOnMouseMove() const { return FFocusRowOnMouseMove; }
  void SetFocusRowOnMouseMove(bool Value) { set(FFocusRowOnMouseMove, Value); }
  TcxLookupGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxLookupGridLines Value) { set(FGridLines, Value); }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { set(FRowSelect, Value); }
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value) { set(FShowHeader, Value); }
  TcxCustomLookupGrid* Grid() const { return FGrid; }

  rtl::TNotifyEvent OnChanged;

 protected:
  void Changed();

 private:
  template <class T>
  void set(T& AField, T AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  TcxCustomLookupGrid* FGrid;
  bool FColumnSorting = true;
  bool FFocusRowOnMouseMove = true;
  TcxLookupGridLines FGridLines = TcxLookupGridLines::glBoth;
  bool FRowSelect = true;
  bool FShowHeader = true;
};

// The grid's own records: its items are the grid's columns.
class TcxLookupGridDataController : public data::TcxCustomDataController {
  RTL_CLASS(TcxLookupGridDataController, data::TcxCustomDataController)

 public:
  explicit TcxLookupGridDataController(TcxCustomLookupGrid* AGrid);
  rtl::TObject* GetItem(int Index) const override;

 private:
  TcxCustomLookupGrid* FGrid;
};

// One laid-out cell and row of the grid.
struct TcxLookupGridCellViewInfo {
  TRect Bounds{};
  TRect ContentBounds{};
  bool RightBorder = false;
  bool BottomBorder = false;
  bool Selected = false;
  String Text;
  ui::TAlignment Alignment = ui::TAlignment::taLeftJustify;
  // The column editor's layout of the value in ContentBounds, which paints
  // the cell; shared by copies of the view info.
  std::shared_ptr<editors::TcxCustomEditViewInfo> EditViewInfo;
};

struct TcxLookupGridRowViewInfo {
  int RowIndex = -1;
  TRect Bounds{};
  bool Focused = false;
  bool Selected = false;
  std::vector<TcxLookupGridCellViewInfo> Cells;
};

struct TcxLookupGridColumnViewInfo {
  TRect Bounds{};
  TRect TextBounds{};  // where the caption is drawn
  TRect SortingMarkBounds{};  // empty without sorting
  data::TdxSortOrder SortOrder = data::soNone;
};

class TcxLookupGridViewInfo {
 public:
  TRect HeaderRect{};
  TRect RowsRect{};
  TRect VisibleRowsRect{};
  std::vector<TcxLookupGridColumnViewInfo> Columns;
  std::vector<TcxLookupGridRowViewInfo> Rows;
  int RowMinHeight = 0;
  int VisibleRowCount = 0;
  int PartVisibleRowCount = 0;
  bool CalcBackward = false;
};

using TcxLookupGridCloseUpEvent = rtl::Method<void(rtl::TObject* Sender, bool AAccept)>;

enum class TcxLookupGridScrollMode { smNone, smUp, smDown };

class TcxCustomLookupGrid : public lookandfeel::TcxControl {
  RTL_CLASS(TcxCustomLookupGrid, lookandfeel::TcxControl)

 public:
  explicit TcxCustomLookupGrid(rtl::TComponent* AOwner);
  ~TcxCustomLookupGrid() override;
  void AfterConstruction() override;

  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  data::TcxCustomDataController* DataController() const { return FDataController.get(); }
  const TcxLookupGridViewInfo& ViewInfo() const { return FViewInfo; }

  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FLockCount > 0; }
  // Lays the grid out again now (the header, the rows from the top row).
  void LayoutChanged();

  // ---- sizes
  int GetHeaderHeight();
  int GetRowHeight();
  int GetPopupHeight(int ADropDownRowCount);
  int GetNearestPopupHeight(int AHeight);

  // ---- rows and focus
  int RowCount() const;
  int FocusedRowIndex() const;
  void SetFocusedRowIndex(int Value);
  int FocusedColumnIndex() const { return FFocusedColumnIndex; }
  void SetFocusedColumnIndex(int Value);
  TcxLookupGridColumn* FocusedColumn() const;
  int TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(int Value);
  bool IsRowVisible(int ARowIndex) const;
  void MakeRowVisible(int ARowIndex);
  void MakeFocusedRowVisible() { MakeRowVisible(FocusedRowIndex()); }
  bool IsMouseOverList(const TPoint& P);
  void LockPopupMouseMove() { FPopupMouseMoveLocked = true; }
  void UnlockPopupMouseMove() { FPopupMouseMoveLocked = false; }
  bool IsPopupControl() const { return FIsPopupControl; }
  void SetIsPopupControl(bool Value) { FIsPopupControl = Value; }
  // The focused row is the only selected one.
  virtual void SyncSelected();
  TcxLookupGridScrollMode ScrollMode() const { return FScrollMode; }

  // ---- the row and column under a client point (-1: none)
  int GetRowIndexAt(int X, int Y) const;
  int GetHeaderColumnIndexAt(int X, int Y) const;

  // The row in the list one place before or after the focused one; in grid
  // mode the window of records scrolls at its ends.
  void FocusNextRow(bool AGoForward);
  void FocusNextPage(bool AGoForward);

  rtl::TNotifyEvent OnClick;
  TcxLookupGridCloseUpEvent OnCloseUp;
  rtl::TNotifyEvent OnFocusedRowChanged;

  // ---- the update protocol of the data controller
  virtual void UpdateControl(data::TcxUpdateControlInfo* AInfo);
  // The header was clicked: sorts by the column (Ctrl removes, Shift adds).
  virtual void DoHeaderClick(int AColumnIndex, ui::TShiftState AShift);
  virtual void DoCellClick(int AColumnIndex, int ARowIndex);

  // A column as its collection announces it: an added one is announced from
  // its base's constructor, so it is passed as the collection item it is.
  virtual void AddColumn(rtl::TCollectionItem* AColumn);
  virtual void RemoveColumn(rtl::TCollectionItem* AColumn);

 protected:
  enum class TChange { ctLayout, ctSize, ctData };
  virtual void Change(TChange AChange);
  virtual std::unique_ptr<TcxLookupGridColumns> CreateColumns();
  virtual std::unique_ptr<TcxLookupGridOptions> CreateOptions();
  virtual std::unique_ptr<data::TcxCustomDataController> CreateDataController();
  virtual void DataChanged();
  virtual void DataLayoutChanged();
  virtual void DoClick();
  virtual void DoCloseUp(bool AAccept);
  virtual void DoFocusedRowChanged();
  virtual void FocusedRowChanged(int APrevFocusedRowIndex, int AFocusedRowIndex);
  virtual void SelectionChanged();
  virtual bool IsHotTrack() const { return FIsPopupControl && FOptions->FocusRowOnMouseMove(); }
  virtual void SetScrollMode(TcxLookupGridScrollMode Value);
  virtual void CheckSetTopRowIndex(int& Value);
  // The cell's text: the display text, or the value shown by the column's properties.
  virtual String GetCellText(int ARowIndex, int AColumnIndex);
  // The column editor's layout of the cell's value (its display text when
  // the properties take text) in the cell's content, in the cell's colours.
  std::shared_ptr<editors::TcxCustomEditViewInfo> CalcCellEditViewInfo(editors::TcxCustomEditViewData* AViewData,
                                                                       int ARowIndex, int AColumnIndex,
                                                                       const TcxLookupGridCellViewInfo& ACell);

  void Paint() override;
  void Resize() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  bool InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;
  void FontChanged() override;
  bool NeedsScrollBars() override { return true; }
  void InitScrollBarsParameters() override;
  void Scroll(core::TScrollBarKind AScrollBarKind, ui::TScrollCode AScrollCode, int& AScrollPos) override;

  void Calculate();
  int CalcRowMinHeight();
  void CalcRows();

 private:
  void dataControllerUpdate(data::TcxUpdateControlInfo* AInfo) { UpdateControl(AInfo); }
  void optionsChanged(rtl::TObject*);
  void scrollTimer(rtl::TObject*);
  void drawHeader(core::TcxCanvas* ACanvas, int AIndex);
  void drawRow(core::TcxCanvas* ACanvas, const TcxLookupGridRowViewInfo& ARow);

  rtl::OwnedPtr<TcxLookupGridColumns> FColumns;
  rtl::OwnedPtr<TcxLookupGridOptions> FOptions;
  rtl::OwnedPtr<data::TcxCustomDataController> FDataController;
  rtl::OwnedPtr<editors::TcxCustomEditStyle> FEditStyle;
  rtl::OwnedPtr<ui::TTimer> FScrollTimer;
  TcxLookupGridViewInfo FViewInfo;
  int FLockCount = 0;
  bool FChanged = false;
  int FFocusedColumnIndex = 0;
  int FTopRowIndex = 0;
  bool FIsPopupControl = false;
  bool FMousePressed = false;
  bool FPopupMouseMoveLocked = false;
  TPoint FPrevMousePos{-1, -1};
  TcxLookupGridScrollMode FScrollMode = TcxLookupGridScrollMode::smNone;
  bool FInLayout = false;
  bool FDestroying = false;  // the columns leaving on destruction lay nothing out
};

}  // namespace editors_ext
