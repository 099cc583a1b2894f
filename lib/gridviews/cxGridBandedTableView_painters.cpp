// The banded view's painters: the header paints fixed bands before the
// scrolling ones, each band its header, its column headers or child bands and
// then its own background, cutting itself out of the clip so that what is
// painted later never covers it; rows paint their cells band by band with
// the cells area items' separators and inner lines; the footer paints the
// fixed bands' cells before the others.
#include <algorithm>
#include <optional>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

namespace {

// The header, the footer and the data rows all go through the bands in this order. Unfixed bands
// come last because they can scroll under the fixed ones, whose area is out of the clip by then.
constexpr TcxGridBandFixedKind kPaintOrder[] = {TcxGridBandFixedKind::fkLeft, TcxGridBandFixedKind::fkRight,
                                                TcxGridBandFixedKind::fkNone};

// Null for a column that is not banded or has no band; the footer then paints it with the unfixed
// ones.
TcxGridBand* footerBandOf(TcxGridColumnHeaderViewInfo* AItem) {
  auto* column = dynamic_cast<TcxGridBandedColumn*>(AItem->Column());
  return column ? column->Position()->Band() : nullptr;
}

}  // namespace

// Each of these methods names the painter type for its cell by the address of a maker function, so
// the painter is created only when the cell is painted.
grid::TcxGridCellPainterClass TcxGridBandedHeaderViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridBandedHeaderPainter>;
}
grid::TcxGridCellPainterClass TcxGridBandViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridBandPainter>;
}
grid::TcxGridCellPainterClass TcxGridBandHeaderViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridBandHeaderPainter>;
}
grid::TcxGridCellPainterClass TcxGridBandedFooterViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridBandedFooterPainter>;
}
grid::TcxGridCellPainterClass TcxGridIndicatorBandHeaderItemViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridIndicatorBandHeaderItemPainter>;
}
grid::TcxGridCellPainterClass TcxGridBandedDataRowCellsAreaItemViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridBandedDataRowCellsAreaItemPainter>;
}

// ---- header -----------------------------------------------------------------------------------------------

void TcxGridBandedHeaderPainter::DrawItems() { DrawBands(); }

void TcxGridBandedHeaderPainter::DrawBands() {
  auto* header = static_cast<TcxGridBandedHeaderViewInfo*>(ViewInfo());
  TcxGridBandsViewInfo* bands = header->BandsViewInfo();
  TcxGridBands* model = header->BandedGridView()->Bands();
  // The view infos must match the model's bands, since each visible root band is looked up and
  // used without a null test. Until they do, no band is painted.
  if (!bands->InSync()) return;
  for (TcxGridBandFixedKind kind : kPaintOrder)
    for (int i = 0; i < model->VisibleRootItemCount(); ++i) {
      TcxGridBand* band = model->VisibleRootItems(i);
      if (band->FixedKind() == kind) bands->ItemOf(band)->Paint(Canvas());
    }
}

void TcxGridBandPainter::Paint() {
  DrawHeader();
  // A bottom band holds columns and any other band holds child bands, so just one of the two is
  // drawn. The inherited Paint comes last and fills what they left in the clip.
  if (BandViewInfo()->IsBottom())
    DrawColumnHeaders();
  else
    DrawChildBands();
  grid::TcxCustomGridCellPainter::Paint();
}

void TcxGridBandPainter::DrawHeader() {
  TcxGridBandViewInfo* band = BandViewInfo();
  // A header that has not been calculated has no usable bounds yet and is left out.
  if (band->BandsViewInfo()->ShowBandHeaders() && band->HeaderViewInfo()->Calculated())
    band->HeaderViewInfo()->Paint(Canvas());
}

void TcxGridBandPainter::DrawColumnHeaders() {
  TcxGridBandViewInfo* band = BandViewInfo();
  if (!band->BandsViewInfo()->ShowColumnHeaders() || !band->RowsViewInfo()) return;
  for (int r = 0; r < band->RowsViewInfo()->Count(); ++r) {
    TcxGridBandRowViewInfo* row = band->RowsViewInfo()->Items(r);
    for (int c = 0; c < row->ColumnViewInfoCount(); ++c)
      if (row->ColumnViewInfos(c)->Calculated()) row->ColumnViewInfos(c)->Paint(Canvas());
  }
}

void TcxGridBandPainter::DrawChildBands() {
  TcxGridBandViewInfo* band = BandViewInfo();
  // Each child goes through the same Paint, so a tree of any depth is drawn from the innermost
  // bands outwards.
  for (int i = 0; i < band->ChildCount(); ++i) band->Children(i)->Paint(Canvas());
}

void TcxGridBandPainter::DrawBorders() {
  // Only the sides can have a border, and a side of zero width is skipped.
  TcxGridBandViewInfo* band = BandViewInfo();
  for (TcxBorder side : {core::bLeft, core::bRight})
    if (band->BorderSize(side) > 0) DrawBorder(side);
}

void TcxGridBandPainter::DoExcludeFromClipRect() { Canvas()->ExcludeClipRect(BandViewInfo()->ExcludeBounds()); }

void TcxGridBandHeaderPainter::BeforePaint() {
  grid::TcxCustomGridCellPainter::BeforePaint();
  // Taken once before painting, so Paint decides about the pressed look from the same state even
  // after the content is drawn.
  FDrawPressed = HeaderViewInfo()->IsPressed();
}

void TcxGridBandHeaderPainter::DrawContent() {
  TcxGridBandHeaderViewInfo* info = HeaderViewInfo();
  // The hot and pressed looks belong to the screen. On any other canvas the header is drawn in its
  // normal state.
  const lookandfeel::TcxButtonState state =
      IsMainCanvasInUse() ? info->GetButtonState() : lookandfeel::TcxButtonState::cxbsNormal;
  const bool ellipsis = (info->GetTextAttributes(true) & core::cxShowEndEllipsis) != 0;
  info->GridView()->LookAndFeelPainter()->DrawHeader(
      Canvas(), info->Bounds, info->GetTextAreaBounds(), {}, core::cxBordersAll, state, info->AlignmentHorz(),
      info->AlignmentVert(), info->MultiLinePainting, ellipsis, info->GetTextForPainting(), info->Params.Font,
      info->Params.TextColor, info->Params.Color,
      lookandfeel::TcxDrawBackgroundEvent::bind<&grid::TcxCustomGridCellPainter::DrawBackgroundHandler>(this),
      info->IsMostRight(), false);
}

void TcxGridBandHeaderPainter::Paint() {
  grid::TcxCustomGridCellPainter::Paint();
  // The pressed look goes over the finished header, so it has to follow the inherited Paint.
  if (FDrawPressed && IsMainCanvasInUse()) DrawPressed();
}

void TcxGridBandHeaderPainter::DrawPressed() {
  HeaderViewInfo()->GridView()->LookAndFeelPainter()->DrawHeaderPressed(Canvas(), ViewInfo()->Bounds);
}

// The bands' view info draws the background, so band headers and the indicator's item beside them
// share one ground.
bool TcxGridBandHeaderPainter::DrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& R) {
  return HeaderViewInfo()->BandViewInfo()->BandsViewInfo()->DrawBandHeaderBackgroundHandler(ACanvas, R);
}

// ---- indicator ---------------------------------------------------------------------------------------------

bool TcxGridIndicatorBandHeaderItemPainter::DrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& R) {
  auto* item = static_cast<TcxGridIndicatorBandHeaderItemViewInfo*>(ViewInfo());
  auto* info = static_cast<TcxGridBandedTableViewInfo*>(item->Container()->TableGridViewInfo());
  TcxGridBandsViewInfo* bands = info->BandsViewInfo();
  // Without bands view info the answer is false, as nothing has been drawn.
  return bands && bands->DrawBandHeaderBackgroundHandler(ACanvas, R);
}

// ---- footer -----------------------------------------------------------------------------------------------

void TcxGridBandedFooterPainter::DrawItems() {
  TcxGridFooterViewInfo* footer = FooterViewInfo();
  auto* info = static_cast<TcxGridBandedTableViewInfo*>(footer->GridViewInfo());
  TcxGridBandsViewInfo* bands = info->BandsViewInfo();
  TcxGridBands* model = info->GridView()->Bands();
  core::TcxCanvas* canvas = Canvas();
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        for (TcxGridBandFixedKind kind : kPaintOrder) {
          // Each pass first cuts out the fixed area painted before it, and the cuts add up. In a
          // footer from 0 to 600 with left bands up to 150 and right bands from 500, the right
          // cells can paint from 150 on and the unfixed ones only between 150 and 500.
          if (kind == TcxGridBandFixedKind::fkRight && bands && model->VisibleRootLeftFixedCount() != 0) {
            TRect r = footer->Bounds;
            r.right = bands->LeftFixedRight();
            canvas->ExcludeClipRect(r);
          }
          if (kind == TcxGridBandFixedKind::fkNone && bands && model->VisibleRootRightFixedCount() != 0) {
            TRect r = footer->Bounds;
            r.left = bands->RightFixedLeft();
            canvas->ExcludeClipRect(r);
          }
          for (int i = 0; i < footer->Count(); ++i) {
            TcxGridColumnHeaderViewInfo* item = footer->InternalItems(i);
            if (!item) continue;
            TcxGridBand* band = footerBandOf(item);
            // A footer cell without a band scrolls with the others, so it is painted in the last
            // pass.
            const TcxGridBandFixedKind itemKind = band ? band->FixedKind() : TcxGridBandFixedKind::fkNone;
            if (itemKind == kind) item->Paint(canvas);
          }
        }
      },
      [canvas, footer] {
        // The restore has to come first, as it would undo any cut made before it. It also takes
        // back the cuts of whole fixed areas, so the ground can still be drawn between the cells
        // there.
        canvas->RestoreClipRegion();
        // The cells stay out of the clip as their painters left them: a look
        // that draws the cells first draws the footer's ground after them.
        for (int i = 0; i < footer->Count(); ++i)
          if (TcxGridColumnHeaderViewInfo* item = footer->InternalItems(i);
              item && item->Calculated() && item->GetIsVisibleForPainting())
            canvas->ExcludeClipRect(item->Bounds);
      });
}

// ---- rows -------------------------------------------------------------------------------------------------

void TcxGridBandedDataRowCellsAreaItemPainter::Paint() {
  // The separator and the lines are filled and cut out of the clip first, so the inherited Paint
  // cannot draw its background over them.
  if (ItemViewInfo()->HasSeparator()) DrawFixedBandsSeparator();
  DrawLines();
  grid::TcxCustomGridCellPainter::Paint();
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawFixedBandsSeparator() {
  TcxGridBandedDataRowCellsAreaItemViewInfo* item = ItemViewInfo();
  const TRect separator = item->GetFixedBandsSeparatorBounds();
  Canvas()->FillRect(separator, item->SeparatorColor());
  Canvas()->ExcludeClipRect(separator);
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawLines() {
  TcxGridBandedDataRowCellsAreaItemViewInfo* item = ItemViewInfo();
  const TColor lineColor = item->GetBorderColor(core::bLeft);
  for (int i = 0; i < item->LineCount(); ++i) {
    // Filled before it is cut out; the other way round, the clip would keep the line from being
    // drawn.
    Canvas()->FillRect(item->LineBounds(i), lineColor);
    Canvas()->ExcludeClipRect(item->LineBounds(i));
  }
}

namespace {

// The order a banded view's data rows paint their cells and cells area items
// in, the same for all of them: each step a cell's visible column, or
// ~i for the area's item i, which paints after its band's cells.
struct BandedCellsOrder {
  // The rows paint it was worked out in (TcxGridRowsPainter::CurrentPaint).
  unsigned paint = 0;
  // The bands of the area's items, in the items' order.
  std::vector<TcxGridBandViewInfo*> bands;
  // The sign tells the two kinds apart: columns are 0 or more, while area items 0, 1 and 2 become
  // -1, -2 and -3.
  std::vector<int> steps;

  // Holds for the same rows paint and the same bands in the same order. A paint number of 0 never
  // matches, so the order is then worked out again for each row. The stored band pointers are only
  // compared here, never followed.
  bool Holds(TcxGridBandedDataRowCellsAreaViewInfo* AArea) const {
    if (paint == 0 || paint != TcxGridRowsPainter::CurrentPaint() ||
        bands.size() != static_cast<size_t>(AArea->Count()))
      return false;
    for (int i = 0; i < AArea->Count(); ++i)
      if (AArea->Items(i)->BandViewInfo() != bands[static_cast<size_t>(i)]) return false;
    return true;
  }
  // If item 0 is an unfixed band with columns 2 and 3, and item 1 a left fixed band with columns 0
  // and 1, the steps are 0, 1, -2, 2, 3, -1.
  void Take(TcxGridBandedDataRowCellsAreaViewInfo* AArea) {
    paint = TcxGridRowsPainter::CurrentPaint();
    bands.clear();
    steps.clear();
    for (int i = 0; i < AArea->Count(); ++i) bands.push_back(AArea->Items(i)->BandViewInfo());
    for (TcxGridBandFixedKind kind : kPaintOrder)
      for (int i = 0; i < AArea->Count(); ++i) {
        TcxGridBandViewInfo* band = bands[static_cast<size_t>(i)];
        if (band->Band()->FixedKind() != kind) continue;
        for (int c = 0; c < band->ColumnViewInfoCount(); ++c) {
          grid::TcxCustomGridTableItem* column = band->ColumnViewInfos(c)->Column();
          if (!column) continue;
          const int index = column->VisibleIndex();
          // A column that is not visible has a negative index. It must stay out of the list, where
          // it would be read as an area item.
          if (index >= 0) steps.push_back(index);
        }
        steps.push_back(~i);
      }
  }
};

BandedCellsOrder& bandedCellsOrder() {
  // One order per thread, shared by the banded views painted on it. Holds tells whether it fits
  // the row at hand.
  static thread_local BandedCellsOrder order;
  return order;
}

}  // namespace

void TcxGridBandedRowsPainter::DrawDataRowCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo) {
  auto* area = rtl::CachedCast<TcxGridBandedDataRowCellsAreaViewInfo>(ARowViewInfo->CellsAreaViewInfo());
  // An area that is missing, hidden or not calculated gets no clipping, and its items are not
  // painted, but the cells of an existing area still are.
  const bool areaVisible = area && area->Visible() && area->Calculated();
  if (areaVisible) {
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(area->Bounds);
  }
  // From the row's paint pack while it holds; else the cells are read.
  TcxGridRowPackedCells packed(ACanvas, ARowViewInfo);
  std::optional<TcxGridRowCellsGround> ground;
  std::optional<TcxGridRowPlainCells> plain;
  // The ground and the plain cell painter are set up only for a row without a valid pack. Both
  // then live until the end of the method.
  if (!packed.Valid()) {
    ground.emplace(ACanvas, ARowViewInfo);
    plain.emplace(ACanvas, ARowViewInfo);
  }
  if (area) {
    // Worked out by the paint's first row, read by the others; out of a rows
    // paint, for this row alone.
    BandedCellsOrder& order = bandedCellsOrder();
    if (!order.Holds(area)) order.Take(area);
    const int count = ARowViewInfo->CellViewInfoCount();
    for (const int step : order.steps) {
      if (step < 0) {
        TcxGridBandedDataRowCellsAreaItemViewInfo* item = area->Items(~step);
        if (areaVisible && item->Calculated()) {
          // The pack's texts are ended before the item draws its separator and lines and changes
          // the clip.
          packed.EndTexts();
          item->Paint(ACanvas);
        }
        continue;
      }
      // The order may come from another row, so a step past this row's cells is skipped. When the
      // pack has painted the cell, nothing is left to do.
      if (step >= count || packed.Paint(step)) continue;
      if (TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(step))
        if (!plain || (plain->Reaches(cell) && !plain->Paint(cell))) cell->Paint(ACanvas);
    }
  }
  packed.EndTexts();
  if (areaVisible) {
    // The area can be cut out only after the restore, which would otherwise bring it back into the
    // clip.
    ACanvas->RestoreClipRegion();
    ACanvas->ExcludeClipRect(area->Bounds);
    area->Paint(ACanvas);
  }
}

// ---- the view ---------------------------------------------------------------------------------------------

bool TcxGridBandedTablePainter::CanOffset(int AItemsOffset, int DX, int DY) {
  if (!TcxGridTablePainter::CanOffset(AItemsOffset, DX, DY)) return false;
  // An offset by items needs no more than the inherited consent. The tests below matter only when
  // the rows stay the same and the content shifts.
  if (AItemsOffset != 0) return true;
  auto* view = static_cast<TcxGridBandedTableView*>(GridViewInfo()->GridView());
  TcxGridBandedTableBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  // A band background or band header bitmap rules the shift out.
  if (bitmaps->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandBackground) ||
      bitmaps->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandHeader))
    return false;
  // Fixed bands stay in place while the rest moves. With grouped columns or an active preview as
  // well, the shift is refused; fixed bands alone do not prevent it.
  return !(view->Bands()->HaveFixedItems() && (view->GroupedColumnCount() != 0 || view->Preview()->Active()));
}

}  // namespace gridviews
