#pragma once
// The table view's painters: each turns one view info into pixels through
// the view's look-and-feel painter for one paint. The view paints its parts
// (group-by box, indicator, header, footer), then the rows; data cells hand
// their borders to the view's painter, which draws them all in one
// poly-polyline call at the end.
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/editors/cxPlainTextPaint.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/owned.h"

namespace gridviews {

class TcxGridIndicatorViewInfo;

// ---- indicator -------------------------------------------------------------------------------
class TcxGridIndicatorPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridIndicatorPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const;
  void DrawContent() override;
  virtual void DrawItems();
  virtual bool DrawItemsFirst();
  bool ExcludeFromClipRect() override { return true; }
};

class TcxCustomGridIndicatorItemPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxCustomGridIndicatorItemPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridIndicatorHeaderItemPainter : public TcxCustomGridIndicatorItemPainter {
  RTL_CLASS(TcxGridIndicatorHeaderItemPainter, TcxCustomGridIndicatorItemPainter)

 public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

 protected:
  void DrawContent() override;
  void DrawBorders() override {}
  virtual void DrawQuickCustomizationMark();
};

class TcxGridIndicatorRowItemPainter : public TcxCustomGridIndicatorItemPainter {
  RTL_CLASS(TcxGridIndicatorRowItemPainter, TcxCustomGridIndicatorItemPainter)

 public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

 protected:
  void DrawContent() override;
  void DrawBorders() override {}
};

class TcxGridIndicatorFooterItemPainter : public TcxCustomGridIndicatorItemPainter {
  RTL_CLASS(TcxGridIndicatorFooterItemPainter, TcxCustomGridIndicatorItemPainter)

 public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

 protected:
  void DrawContent() override;
  void DrawBorders() override;
};

// ---- column containers and headers ---------------------------------------------------------------
class TcxGridColumnContainerPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridColumnContainerPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridColumnContainerViewInfo* ContainerViewInfo() const {
    return static_cast<TcxGridColumnContainerViewInfo*>(ViewInfo());
  }
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  void DrawContent() override;
  void DrawBackground(const TRect& R) override;
  virtual void DrawItems();
  virtual bool DrawItemsFirst() { return true; }
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridHeaderPainter : public TcxGridColumnContainerPainter {
  RTL_CLASS(TcxGridHeaderPainter, TcxGridColumnContainerPainter)

 public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

 protected:
  bool DrawItemsFirst() override;
};

class TcxGridGroupByBoxPainter : public TcxGridColumnContainerPainter {
  RTL_CLASS(TcxGridGroupByBoxPainter, TcxGridColumnContainerPainter)

 public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

 protected:
  void DrawBackground(const TRect& R) override;
  void DrawContent() override;
  void DrawConnectors();
  bool DrawItemsFirst() override;
};

class TcxGridFooterPainter : public TcxGridColumnContainerPainter {
  RTL_CLASS(TcxGridFooterPainter, TcxGridColumnContainerPainter)

 public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

 protected:
  TcxGridFooterViewInfo* FooterViewInfo() const { return static_cast<TcxGridFooterViewInfo*>(ViewInfo()); }
  void DrawBackground(const TRect& R) override;
  void DrawBorders() override;
  bool DrawItemsFirst() override;
  virtual void DrawSeparator();
};

class TcxGridColumnHeaderPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridColumnHeaderPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridColumnHeaderViewInfo* HeaderViewInfo() const {
    return static_cast<TcxGridColumnHeaderViewInfo*>(ViewInfo());
  }
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  void BeforePaint() override;
  void DrawContent() override;
  void DrawBorders() override {}
  void Paint() override;
  bool ExcludeFromClipRect() override { return true; }
  virtual void DrawAreas();
  virtual void DrawPressed();

 private:
  bool FDrawPressed = false;
};

class TcxGridFooterCellPainter : public TcxGridColumnHeaderPainter {
  RTL_CLASS(TcxGridFooterCellPainter, TcxGridColumnHeaderPainter)

 public:
  using TcxGridColumnHeaderPainter::TcxGridColumnHeaderPainter;

 protected:
  void DrawContent() override;
};

class TcxGridColumnHeaderAreaPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridColumnHeaderAreaPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridColumnHeaderAreaViewInfo* AreaViewInfo() const {
    return static_cast<TcxGridColumnHeaderAreaViewInfo*>(ViewInfo());
  }
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridColumnHeaderSortingMarkPainter : public TcxGridColumnHeaderAreaPainter {
  RTL_CLASS(TcxGridColumnHeaderSortingMarkPainter, TcxGridColumnHeaderAreaPainter)

 public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

 protected:
  void DrawContent() override;
};

class TcxGridColumnHeaderFilterButtonPainter : public TcxGridColumnHeaderAreaPainter {
  RTL_CLASS(TcxGridColumnHeaderFilterButtonPainter, TcxGridColumnHeaderAreaPainter)

 public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

 protected:
  bool NeedsPainting() override;
  void DrawContent() override;
};

class TcxGridColumnHeaderGlyphPainter : public TcxGridColumnHeaderAreaPainter {
  RTL_CLASS(TcxGridColumnHeaderGlyphPainter, TcxGridColumnHeaderAreaPainter)

 public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

 protected:
  void DrawContent() override;
};

// ---- rows and cells ---------------------------------------------------------------------------
class TcxCustomGridRowPainter : public grid::TcxCustomGridRecordPainter {
  RTL_CLASS(TcxCustomGridRowPainter, grid::TcxCustomGridRecordPainter)

 public:
  using grid::TcxCustomGridRecordPainter::TcxCustomGridRecordPainter;

 protected:
  TcxCustomGridRowViewInfo* RowViewInfo() const { return static_cast<TcxCustomGridRowViewInfo*>(ViewInfo()); }
  void Paint() override;
  virtual void DrawFooters();
  virtual void DrawIndent();
  virtual void DrawIndentPart(int ALevel, const TRect& ABounds);
  virtual void DrawLastHorzGridLine();
  virtual void DrawSeparator();
};

class TcxGridDataRowPainter : public TcxCustomGridRowPainter {
  RTL_CLASS(TcxGridDataRowPainter, TcxCustomGridRowPainter)

 public:
  using TcxCustomGridRowPainter::TcxCustomGridRowPainter;

 protected:
  TcxGridDataRowViewInfo* DataRowViewInfo() const { return static_cast<TcxGridDataRowViewInfo*>(ViewInfo()); }
  void Paint() override;
  virtual void DrawCells();
  virtual void DrawInplaceEditFormArea();
  virtual bool GetShowCells() { return true; }
};

// Also the filter row's.
class TcxGridNewItemRowPainter : public TcxGridDataRowPainter {
  RTL_CLASS(TcxGridNewItemRowPainter, TcxGridDataRowPainter)

 public:
  using TcxGridDataRowPainter::TcxGridDataRowPainter;

 protected:
  void DrawBackground() override;
  void DrawSeparator() override;
  void Paint() override;
  bool GetShowCells() override;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridGroupRowPainter : public TcxCustomGridRowPainter {
  RTL_CLASS(TcxGridGroupRowPainter, TcxCustomGridRowPainter)

 public:
  using TcxCustomGridRowPainter::TcxCustomGridRowPainter;

 protected:
  TcxGridGroupRowViewInfo* GroupRowViewInfo() const { return static_cast<TcxGridGroupRowViewInfo*>(ViewInfo()); }
  void DrawBackground() override {}
  void DrawSeparator() override;
  void Paint() override;
  bool ExcludeFromClipRect() override;
  virtual void DrawFixedGroupIndicator();
  virtual void DrawSummaryCells();
};

// A master row: its detail first (a row whose cells are clipped away still
// paints when its detail is exposed), then the data row, then its expand
// button column beside the cells.
class TcxGridMasterDataRowPainter : public TcxGridDataRowPainter {
  RTL_CLASS(TcxGridMasterDataRowPainter, TcxGridDataRowPainter)

 public:
  using TcxGridDataRowPainter::TcxGridDataRowPainter;

 protected:
  TcxGridMasterDataRowViewInfo* MasterRowViewInfo() const {
    return static_cast<TcxGridMasterDataRowViewInfo*>(ViewInfo());
  }
  bool NeedsPainting() override;
  void Paint() override;
  void DrawCells() override;
  virtual void DrawDetailsSite();
  virtual void DrawExpandButtonCell();
};

// Fills the right border's column beside the row's data part with the
// cell's background.
class TcxGridExpandButtonCellPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridExpandButtonCellPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void DrawBorder(TcxBorder ASide) override;
};

class TcxGridMasterDataRowDetailsSiteTabsPainter : public grid::TcxGridDetailsSiteTabsPainter {
  RTL_CLASS(TcxGridMasterDataRowDetailsSiteTabsPainter, grid::TcxGridDetailsSiteTabsPainter)

 public:
  using grid::TcxGridDetailsSiteTabsPainter::TcxGridDetailsSiteTabsPainter;

 protected:
  void Paint() override;
  virtual void DrawBottomGridLine();
};

// Borders go to the view's painter while the rows are drawn.
class TcxGridDataCellPainter : public grid::TcxGridTableDataCellPainter {
  RTL_CLASS(TcxGridDataCellPainter, grid::TcxGridTableDataCellPainter)

 public:
  using grid::TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;
  bool CanDelayedDrawBorder();

 protected:
  TcxGridDataCellViewInfo* DataCellViewInfo() const { return static_cast<TcxGridDataCellViewInfo*>(ViewInfo()); }
  void DrawBorder(TcxBorder ASide) override;
  bool ExcludeFromClipRect() override;
};

class TcxGridGroupCellPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridGroupCellPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void DrawBorder(TcxBorder ASide) override;
};

class TcxGridGroupSummaryCellPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridGroupSummaryCellPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void Paint() override;
};

// The grounds of a data row's cells, filled before the cells paint: each
// run of cells side by side whose editors would start by filling their
// bounds with one colour, with no gap between them but the right borders
// their cells draw over later, is filled in one go, and those editors skip
// their own fill until this object goes. A row of plain cells costs one fill
// instead of one per cell.
class TcxGridRowCellsGround {
 public:
  TcxGridRowCellsGround(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo);
  ~TcxGridRowCellsGround();
  TcxGridRowCellsGround(const TcxGridRowCellsGround&) = delete;
  TcxGridRowCellsGround& operator=(const TcxGridRowCellsGround&) = delete;
  // The runs filled (for tests).
  int FilledRuns() const { return FFilledRuns; }

 private:
  std::vector<TcxGridDataCellViewInfo*> FFilled;
  int FFilledRuns = 0;
};

class TcxGridTablePainter;

// A data row's plain cells painted by the row itself: cells of the plain
// data cell kind, no handler, no background picture, not merged, not focused
// and not being edited. Their editors draw their content and the row draws
// their borders with the grid line's colour and width worked out once for
// the row, in the order and to the places the cells' own painters would:
// no painter is built per cell and no border is asked for side by side.
// Any other cell is left to paint itself.
class TcxGridRowPlainCells {
 public:
  TcxGridRowPlainCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo);
  // Paints ACell when it is plain; false leaves it to its own painter.
  bool Paint(TcxGridDataCellViewInfo* ACell);
  // Whether ACell is laid out and reaches into the clip the row started
  // with: a cell that does not paints nothing, by the row or by its own
  // painter, and is passed over without reading more of it.
  bool Reaches(const TcxGridDataCellViewInfo* ACell) const;
  // The cells painted here (for tests).
  int PaintedCount() const { return FPainted; }

 private:
  void DrawBorder(const TRect& ABounds);
  core::TcxCanvas* FCanvas;
  // The clip's box as the row's cells start painting; it only shrinks after.
  TRect FClipBox{};
  // Where the grid lines go when the view collects them; null: drawn at once.
  TcxGridTablePainter* FLines = nullptr;
  bool FExcludeCells = false;
  bool FRowFocused = false;
  bool FViewDrawsCells = false;
  TColor FLineColor = ui::clNone;
  int FLineWidth = 0;
  int FPainted = 0;
};

// A data row's plain cells painted from its paint pack (see
// row_paint_pack.h), the cells' view infos left unread: the grounds of
// plain-text cells side by side filled in runs first (as
// TcxGridRowCellsGround fills them), then each cell's text drawn by its
// editor and its borders drawn as TcxGridRowPlainCells draws them. A cell
// being edited, drawn by its item's handler or focused in the focused row is
// left to its own painter, asked anew at every paint. A row whose pack no
// longer holds, that shows an edit form or whose cells the view's handler
// draws is not painted from its pack at all (Valid is false).
class TcxGridRowPackedCells {
 public:
  TcxGridRowPackedCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo);
  TcxGridRowPackedCells(const TcxGridRowPackedCells&) = delete;
  TcxGridRowPackedCells& operator=(const TcxGridRowPackedCells&) = delete;
  bool Valid() const { return FPack != nullptr; }
  // Paints the cell of visible column AIndex when the pack answers for it;
  // false leaves it to its own painter (the canvas handed back as EndTexts
  // leaves it).
  bool Paint(int AIndex);
  // The canvas's DC handed back with the font, text colour and background
  // mode it had before the cells' texts: before anything else draws on the
  // canvas or widens its clip while this object lives.
  void EndTexts() { FTexts.End(); }
  // The cells answered for and the runs of grounds filled (for tests).
  int PaintedCount() const { return FPainted; }
  int FilledRuns() const { return FFilledRuns; }

  // Takes ARowViewInfo's pack from its cells; called where the row's cells
  // were just laid out or moved (the end of the row's Calculate and Offset,
  // after its merging pass).
  static void Take(TcxGridDataRowViewInfo* ARowViewInfo);
  // Whether the pack still holds for the row's cells.
  static bool IsCurrent(TcxGridDataRowViewInfo* ARowViewInfo);
  // Takes the part of cell AIndex again, keeping the rest: for a cell laid
  // out after its row while the rest of the pack held. Of a cell that took
  // its record keeping its look, the text alone is taken again.
  static void Retake(TcxGridDataRowViewInfo* ARowViewInfo, int AIndex);
  // Takes the pack again after a layout of widths alone, in which the cells
  // AFollowed marks only followed their columns (staying or moving): their
  // parts are moved with them, the rest taken anew. The pack must have held
  // as the row's layout began.
  static void TakeAfterWidths(TcxGridDataRowViewInfo* ARowViewInfo, const std::vector<bool>& AFollowed);
  // Takes the pack again after its row took another record, but for the
  // cells AKeptLook marks: handed the record keeping their bounds and look,
  // they keep their parts until they read their texts (Retake), painting
  // themselves meanwhile. The pack must have held as the row's layout began.
  static void TakeAfterRecords(TcxGridDataRowViewInfo* ARowViewInfo, const std::vector<bool>& AKeptLook);

 private:
  enum Decision : std::uint8_t { dOwnPainter, dNothing, dPaint, dPaintOverGround };
  void FillGrounds();
  void DrawBorder(const TRect& ABounds);
  core::TcxCanvas* FCanvas;
  TcxGridDataRowViewInfo* FRow;
  TcxGridRowPaintPack* FPack = nullptr;
  // Where the grid lines go when the view collects them; null: drawn at once.
  TcxGridTablePainter* FLines = nullptr;
  bool FExcludeCells = false;
  TColor FLineColor = ui::clNone;
  int FLineWidth = 0;
  int FPainted = 0;
  int FFilledRuns = 0;
  // The texts drawn from the pack, one after another with the DC set up once.
  editors::TcxPlainTextRun FTexts;
  // What Paint does with each cell, decided once for the row.
  std::uint8_t* FDecisions = nullptr;
  std::uint8_t FInlineDecisions[48];
  std::vector<std::uint8_t> FMoreDecisions;
};

class TcxGridRowsPainter : public grid::TcxCustomGridRecordsPainter {
 public:
  using grid::TcxCustomGridRecordsPainter::TcxCustomGridRecordsPainter;
  void Paint() override;
  // The row's made cells in column order, then its cells area.
  static void DrawDataRowCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo);
  // A number of its own for the paint of rows under way on this thread, 0
  // outside any: what the rows' cells painters work out once for all rows of
  // one paint is kept under it, and holds for no other paint.
  static unsigned CurrentPaint();
};

// ---- the view -----------------------------------------------------------------------------
class TcxGridTablePainter : public grid::TcxCustomGridTablePainter {
  RTL_CLASS(TcxGridTablePainter, grid::TcxCustomGridTablePainter)

 public:
  using grid::TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  ~TcxGridTablePainter() override;
  TcxGridTableViewInfo* GridViewInfo() const { return static_cast<TcxGridTableViewInfo*>(TableViewInfo()); }
  // Collected while the records are drawn; false outside (the caller draws the line).
  bool AddGridLine(const TRect& ABounds);
  bool CanOffset(int AItemsOffset, int DX, int DY) override;
  void InvalidateRecords() override;
  // The lines drawn by the last records pass, counted for tests and benches.
  int LastGridLineCount() const { return FLastGridLineCount; }

 protected:
  void PaintContent() override;
  void DrawRecords() override;
  virtual void DrawFooter();
  virtual void DrawGroupByBox();
  virtual void DrawHeader();
  virtual void DrawIndicator();
  virtual void DrawGridLines();
  void Offset(int AItemsOffset) override;
  void Offset(int DX, int DY) override;

 private:
  rtl::OwnedPtr<std::vector<TRect>> FGridLines;
  int FLastGridLineCount = 0;
};

}  // namespace gridviews
