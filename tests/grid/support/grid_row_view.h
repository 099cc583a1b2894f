#pragma once
// A minimal row view for the grid tests, the X11 program and the bench,
// standing in for the table view: records top-down at one height, one data
// cell per visible item at the item's width, bordered right and bottom.
// Up, Down, Ctrl+Home and Ctrl+End move the focus; the vertical scroll bar
// follows the controller's position. It counts the record view infos it
// makes, so tests can tell that nothing grows with the record count.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/win/constants.h"
#include "tests/grid/support/grid_table_view.h"

namespace grid_test {

class RowRecordViewInfo;

// Made record view infos, all kinds together.
inline int& rowViewInfosMade() {
  static int made = 0;
  return made;
}

// The cells of a row: the grid lines on their right and bottom.
class RowDataCell : public grid::TcxGridTableDataCellViewInfo {
 public:
  using grid::TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo;
  ui::TColor GetBorderColor(core::TcxBorder) override { return ui::TColor(0x00D0D0D0); }

 protected:
  core::TcxBorders GetBorders() override { return {core::bRight, core::bBottom}; }
  int GetBorderWidth(core::TcxBorder) override { return 1; }
};

class RowRecordViewInfo : public grid::TcxCustomGridRecordViewInfo {
 public:
  RowRecordViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo, grid::TcxCustomGridRecord* ARecord)
      : grid::TcxCustomGridRecordViewInfo(ARecordsViewInfo, ARecord) {
    ++rowViewInfosMade();
    grid::TcxCustomGridTableView* view = TableView();
    for (int i = 0; i < view->VisibleItemCount(); ++i)
      cells.push_back(std::make_unique<RowDataCell>(this, view->VisibleItems(i)));
  }
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override {
    grid::TcxCustomGridRecordViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    int x = ALeft;
    for (auto& cell : cells) {
      const int width = cell->Item()->Width();
      cell->Calculate(x, ATop, width, Bounds.bottom - Bounds.top);
      x += width;
    }
  }
  void BeforeRecalculation() override {
    if (onRecalculate) onRecalculate(this);
    grid::TcxCustomGridRecordViewInfo::BeforeRecalculation();
    for (auto& cell : cells) cell->BeforeRecalculation();
  }
  void Offset(int DX, int DY) override {
    grid::TcxCustomGridRecordViewInfo::Offset(DX, DY);
    for (auto& cell : cells) cell->DoOffset(DX, DY);
  }
  grid::TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(grid::TcxCustomGridTableItem* AItem) override {
    for (auto& cell : cells)
      if (cell->Item() == AItem) return cell.get();
    return nullptr;
  }
  ui::TRect GetBoundsForItem(grid::TcxCustomGridTableItem* AItem) override {
    grid::TcxGridTableDataCellViewInfo* cell = GetCellViewInfoByItem(AItem);
    return cell ? cell->Bounds : ui::TRect{};
  }
  grid::TcxCustomGridHitTest* GetHitTest(const ui::TPoint& P) override {
    const ui::TRect expand = GetExpandButtonAreaBounds();
    if (P.x >= expand.left && P.x < expand.right && P.y >= expand.top && P.y < expand.bottom)
      return grid::TcxCustomGridRecordViewInfo::GetHitTest(P);
    for (auto& cell : cells)
      if (grid::TcxCustomGridHitTest* hit = cell->GetHitTest(P)) return hit;
    return grid::TcxCustomGridRecordViewInfo::GetHitTest(P);
  }
  grid::TcxGridCellPainterClass GetPainterClass() override;
  // An expand button this many pixels wide at the row's left over the first
  // cell, for records that are expandable (0: none).
  ui::TRect GetExpandButtonAreaBounds() override {
    if (expandButtonWidth <= 0 || !GridRecord() || !GridRecord()->GetExpandable()) return ui::TRect{};
    return ui::TRect{Bounds.left, Bounds.top, Bounds.left + expandButtonWidth, Bounds.bottom};
  }
  static inline int expandButtonWidth = 0;
  std::vector<std::unique_ptr<grid::TcxGridTableDataCellViewInfo>> cells;
  // Told of every recalculation of a single row.
  static inline std::function<void(RowRecordViewInfo*)> onRecalculate;

 protected:
  int CalculateWidth() override;
  int CalculateHeight() override;
};

class RowRecordPainter : public grid::TcxCustomGridRecordPainter {
 public:
  using grid::TcxCustomGridRecordPainter::TcxCustomGridRecordPainter;

 protected:
  void Paint() override {
    ++painted;
    for (auto& cell : static_cast<RowRecordViewInfo*>(ViewInfo())->cells) cell->Paint(Canvas());
  }

 public:
  // Rows painted (those the clip lets through), all views together.
  static inline int painted = 0;
};

inline grid::TcxGridCellPainterClass RowRecordViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<RowRecordPainter>;
}

class RowTableViewInfo;

// Rows from the first record down (or, for measuring, up) at one height.
class RowsViewInfo : public grid::TcxCustomGridRecordsViewInfo {
 public:
  using grid::TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo;
  // The height every row takes: one line of the content font.
  int RowHeight() {
    if (rowHeight == 0) {
      core::TcxViewParams params;
      GridView()->Styles()->GetViewParams(grid::TcxCustomGridTableViewStyles::vsContent, nullptr, params);
      core::TcxCanvas* canvas = GridViewInfo()->GetCanvas();
      rowHeight = GridView()->VisibleItemCount() > 0
                      ? GridView()->VisibleItems(0)->CalculateDefaultCellHeight(canvas, params.Font)
                      : 20;
      // The page that ends at the swing record, measured upward, is every
      // other time taller.
      if (swingRecord >= 0 && !GridViewInfo()->CalculateDown() && GridViewInfo()->GetFirstRecordIndex() == swingRecord)
        rowHeight += (swingCount++ % 2) * 20;
    }
    return rowHeight;
  }
  int ContentHeight() { return ContentBounds().bottom - ContentBounds().top; }
  // Heights that change with every layout, and a layout on screen that calls
  // at most that many rows fully visible (0: no limit; view infos for
  // measuring count them all), for the make-visible bound.
  static inline int swingRecord = -1;
  static inline int swingCount = 0;
  static inline int fullyVisibleLimit = 0;

 protected:
  void Calculate() override {
    grid::TcxCustomGridRecordsViewInfo::Calculate();
    rowHeight = 0;
    const int height = RowHeight();
    const int maxCount = MaxCount();
    const ui::TRect content = ContentBounds();
    const bool down = GridViewInfo()->CalculateDown();
    int count = 0;
    for (int i = 0; i < maxCount; ++i) {
      const int top = GetItemTopBound(i);
      if (down ? top >= content.bottom : top + height <= content.top) break;
      Items(i)->MainCalculate(GetItemLeftBound(i), top);
      ++count;
    }
    CalculateVisibleCount();
  }
  void CalculateVisibleCount() override {
    const int height = RowHeight();
    const ui::TRect content = ContentBounds();
    int full = 0;
    for (int i = 0; i < Count(); ++i) {
      const int top = GetItemTopBound(i);
      if (top + height <= content.bottom && top >= content.top) ++full;
    }
    if (fullyVisibleLimit > 0 && !GridViewInfo()->IsInternalUse()) full = std::min(full, fullyVisibleLimit);
    SetVisibleCounts(full, Count());
  }
  int GetItemLeftBound(int) override { return ContentBounds().left; }
  int GetItemTopBound(int AIndex) override {
    const int height = RowHeight();
    if (GridViewInfo()->CalculateDown())
      return ContentBounds().top + GridViewInfo()->GetPixelScrollRecordOffset() + AIndex * height;
    return ContentBounds().bottom - (AIndex + 1) * height;
  }
  int GetItemsOffset(int ARecordCountDelta) override { return -ARecordCountDelta * RowHeight(); }
  void OffsetItem(int AIndex, int AOffset) override {
    if (grid::TcxCustomGridRecordViewInfo* item = Items(AIndex)) item->DoOffset(0, AOffset);
  }
  grid::TcxGridRecordViewInfoClass GetRecordViewInfoClass(grid::TcxCustomGridRecord*) override {
    return [](grid::TcxCustomGridRecordsViewInfo* AOwner,
              grid::TcxCustomGridRecord* ARecord) -> grid::TcxCustomGridRecordViewInfo* {
      return new RowRecordViewInfo(AOwner, ARecord);
    };
  }

 private:
  int rowHeight = 0;
};

inline int RowRecordViewInfo::CalculateWidth() {
  int width = 0;
  for (auto& cell : cells) width += cell->Item()->Width();
  return width;
}

inline int RowRecordViewInfo::CalculateHeight() { return static_cast<RowsViewInfo*>(RecordsViewInfo())->RowHeight(); }

class RowTableViewInfo : public grid::TcxCustomGridTableViewInfo {
 public:
  using grid::TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo;
  RowsViewInfo* Rows() const { return static_cast<RowsViewInfo*>(RecordsViewInfo()); }
  int CalculateVisibleEqualHeightRecordCount() override {
    if (RowsViewInfo::swingRecord >= 0) return -1;
    const int height = Rows()->RowHeight();
    return height > 0 ? std::max(Rows()->ContentHeight() / height, 0) : 0;
  }
  int GetEqualHeightRecordScrollSize() override { return RowsViewInfo::swingRecord >= 0 ? -1 : Rows()->RowHeight(); }

 protected:
  grid::TcxGridRecordsViewInfoClass GetRecordsViewInfoClass() override {
    return [](grid::TcxCustomGridTableViewInfo* AOwner) -> grid::TcxCustomGridRecordsViewInfo* {
      return new RowsViewInfo(AOwner);
    };
  }
};

class RowController : public grid::TcxCustomGridTableController {
 public:
  using grid::TcxCustomGridTableController::TcxCustomGridTableController;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override {
    const bool ctrl = Shift.contains(ui::ssCtrl);
    switch (Key) {
      // The selection follows in the controller's multi-selection step.
      case win::VK_UP:
        GoToPrev(false, false);
        Key = 0;
        return;
      case win::VK_DOWN:
        GoToNext(false, false);
        Key = 0;
        return;
      case win::VK_HOME:
        if (ctrl) {
          GoToFirst(false);
          Key = 0;
          return;
        }
        break;
      case win::VK_END:
        if (ctrl) {
          GoToLast(false, false);
          Key = 0;
          return;
        }
        break;
      default:
        break;
    }
    grid::TcxCustomGridTableController::KeyDown(Key, Shift);
  }
  int GetDlgCode() override { return ui::DLGC_WANTARROWS; }
  void InitScrollBarsParameters() override {
    SetScrollBarInfo(core::TScrollBarKind::sbVertical, 0, GetScrollBarRecordCount() - 1, 1, VisibleDataScrollSize(),
                     GetScrollBarPos(), true, true);
  }

 protected:
  void DoScroll(core::TScrollBarKind AKind, ui::TScrollCode ACode, int& APos) override {
    if (AKind != core::TScrollBarKind::sbVertical) return;
    switch (ACode) {
      case ui::scLineUp: ScrollRecords(false, 1); break;
      case ui::scLineDown: ScrollRecords(true, 1); break;
      case ui::scPageUp: ScrollPage(false); break;
      case ui::scPageDown: ScrollPage(true); break;
      case ui::scTrack:
      case ui::scPosition: SetScrollBarPos(APos); break;
      default: break;
    }
    APos = GetScrollBarPos();
  }
};

class RowViewData : public TableViewData {
 public:
  using TableViewData::TableViewData;
};

class RowView : public TableView {
  RTL_CLASS(RowView, TableView)

 public:
  using TableView::TableView;
  RowTableViewInfo* Info() const { return static_cast<RowTableViewInfo*>(ViewInfo()); }
  RowController* Rows() const { return static_cast<RowController*>(Controller()); }

 protected:
  grid::TcxGridControllerClass GetControllerClass() override { return &grid::MakeGridController<RowController>; }
  grid::TcxGridPainterClass GetPainterClass() override {
    return &grid::MakeGridPainter<grid::TcxCustomGridTablePainter>;
  }
  grid::TcxGridViewInfoClass GetViewInfoClass() override { return &grid::MakeGridViewInfo<RowTableViewInfo>; }
};

}  // namespace grid_test
