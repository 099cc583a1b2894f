// The table view's painters: parts, headers, footers, rows and cells, the
// view with its grid lines drawn in one pass, and scrolling by moving pixels.
#include <algorithm>
#include <climits>
#include <typeinfo>

#include "lib/core/cxCanvasText.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/ui/colors.h"
#include "platform/win/paint.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

namespace {

bool painterRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

lookandfeel::TcxDrawBackgroundEvent backgroundHandler(grid::TcxCustomGridCellPainter* APainter) {
  return lookandfeel::TcxDrawBackgroundEvent::bind<&grid::TcxCustomGridCellPainter::DrawBackgroundHandler>(APainter);
}

// A grouped column whose groups are sorted by one of their summaries.
bool sortedByGroupSummary(TcxGridColumn* AColumn) {
  if (!AColumn || AColumn->GroupIndex() < 0) return false;
  data::TcxDataGroupSummaryItems* items =
      AColumn->GridView()->DataController()->Summary()->GetGroupSummaryItems(AColumn->GroupIndex());
  return items && items->SortedSummaryItem();
}

TcxGridTablePainter* tablePainterOf(grid::TcxCustomGridView* AView) {
  return rtl::CachedCast<TcxGridTablePainter>(AView->Painter());
}

}  // namespace

// ---- the view infos' painter classes -----------------------------------------------------------

grid::TcxGridCellPainterClass TcxGridColumnContainerViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridColumnContainerPainter>;
}
grid::TcxGridCellPainterClass TcxGridHeaderViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridHeaderPainter>;
}
grid::TcxGridCellPainterClass TcxGridGroupByBoxViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridGroupByBoxPainter>;
}
grid::TcxGridCellPainterClass TcxGridFooterViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridFooterPainter>;
}
grid::TcxGridCellPainterClass TcxGridColumnHeaderViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridColumnHeaderPainter>;
}
grid::TcxGridCellPainterClass TcxGridFooterCellViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridFooterCellPainter>;
}
grid::TcxGridCellPainterClass TcxGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridColumnHeaderSortingMarkPainter>;
}
grid::TcxGridCellPainterClass TcxGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridColumnHeaderFilterButtonPainter>;
}
grid::TcxGridCellPainterClass TcxGridColumnHeaderGlyphViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridColumnHeaderGlyphPainter>;
}
grid::TcxGridCellPainterClass TcxCustomGridRowViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxCustomGridRowPainter>;
}
grid::TcxGridCellPainterClass TcxGridDataRowViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridDataRowPainter>;
}
grid::TcxGridCellPainterClass TcxGridNewItemRowViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridNewItemRowPainter>;
}
grid::TcxGridCellPainterClass TcxGridDataCellViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridDataCellPainter>;
}

bool TcxGridColumnHeaderViewInfo::IsMostRight() { return FColumn && FColumn->GetIsMostRight(); }

grid::TcxAlignmentHorz TcxGridColumnHeaderViewInfo::GetAlignmentHorz() {
  return FColumn ? FColumn->HeaderAlignmentHorz() : ui::TAlignment::taLeftJustify;
}

core::TcxAlignmentVert TcxGridColumnHeaderViewInfo::GetAlignmentVert() {
  return FColumn ? FColumn->HeaderAlignmentVert() : core::vaCenter;
}

// ---- column containers ------------------------------------------------------------------------

lookandfeel::TcxCustomLookAndFeelPainter* TcxGridColumnContainerPainter::LookAndFeelPainter() const {
  return ContainerViewInfo()->GridView()->LookAndFeelPainter();
}

void TcxGridColumnContainerPainter::DrawContent() {
  core::TcxCanvas* canvas = Canvas();
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        canvas->IntersectClipRect(ViewInfo()->Bounds);
        if (DrawItemsFirst()) {
          DrawItems();
          grid::TcxCustomGridCellPainter::DrawContent();
        } else {
          grid::TcxCustomGridCellPainter::DrawContent();
          DrawItems();
        }
      },
      [canvas] { canvas->RestoreClipRegion(); });
}

void TcxGridColumnContainerPainter::DrawBackground(const TRect& R) {
  if (ViewInfo()->DoCustomDrawBackground(Canvas())) return;
  grid::TcxCustomGridCellPainter::DrawBackground(R);
}

void TcxGridColumnContainerPainter::DrawItems() {
  TcxGridColumnContainerViewInfo* info = ContainerViewInfo();
  for (int i = 0; i < info->Count(); ++i)
    if (TcxGridColumnHeaderViewInfo* item = info->InternalItems(i)) item->Paint(Canvas());
}

bool TcxGridHeaderPainter::DrawItemsFirst() { return LookAndFeelPainter()->GridDrawHeaderCellsFirst(); }

bool TcxGridGroupByBoxPainter::DrawItemsFirst() { return LookAndFeelPainter()->HeaderDrawCellsFirst(); }

void TcxGridGroupByBoxPainter::DrawBackground(const TRect& R) {
  grid::TcxCustomGridCellViewInfo* info = ViewInfo();
  LookAndFeelPainter()->DrawGroupByBox(Canvas(), R, info->GetTransparent(), info->Params.Color,
                                       info->GetBackgroundBitmap());
}

void TcxGridGroupByBoxPainter::DrawContent() {
  TcxGridColumnContainerPainter::DrawContent();
  DrawConnectors();
}

void TcxGridGroupByBoxPainter::DrawConnectors() {
  auto* box = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
  if (box->Count() < 2) return;
  const TColor color = ui::clBtnText;
  for (int i = 0; i < box->Count() - 1; ++i) {
    if (box->IsSingleLine()) {
      Canvas()->FillRect(box->GetLinkLineBounds(i, true), color);
    } else {
      Canvas()->FillRect(box->GetLinkLineBounds(i, false), color);
      Canvas()->FillRect(box->GetLinkLineBounds(i, true), color);
    }
  }
}

bool TcxGridFooterPainter::DrawItemsFirst() { return LookAndFeelPainter()->FooterDrawCellsFirst(); }

void TcxGridFooterPainter::DrawBackground(const TRect& R) {
  LookAndFeelPainter()->DrawFooterContent(Canvas(), R, ViewInfo()->Params);
}

void TcxGridFooterPainter::DrawBorders() {
  TcxGridFooterViewInfo* footer = FooterViewInfo();
  if (footer->HasSeparator()) DrawSeparator();
  LookAndFeelPainter()->DrawFooterBorderEx(Canvas(), footer->GetBordersBounds(), footer->Borders());
}

void TcxGridFooterPainter::DrawSeparator() {
  LookAndFeelPainter()->DrawFooterSeparator(Canvas(), FooterViewInfo()->GetSeparatorBounds());
}

// ---- column headers -----------------------------------------------------------------------------

lookandfeel::TcxCustomLookAndFeelPainter* TcxGridColumnHeaderPainter::LookAndFeelPainter() const {
  return HeaderViewInfo()->GridView()->LookAndFeelPainter();
}

void TcxGridColumnHeaderPainter::BeforePaint() {
  grid::TcxCustomGridCellPainter::BeforePaint();
  FDrawPressed = HeaderViewInfo()->IsPressed();
}

void TcxGridColumnHeaderPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* info = HeaderViewInfo();
  // A drag image shows the header at rest.
  const lookandfeel::TcxButtonState state =
      IsMainCanvasInUse() ? info->GetButtonState() : lookandfeel::TcxButtonState::cxbsNormal;
  const bool ellipsis = (info->GetTextAttributes(true) & core::cxShowEndEllipsis) != 0;
  LookAndFeelPainter()->DrawHeader(Canvas(), info->Bounds, info->GetTextAreaBounds(), info->Neighbors(),
                                   info->Borders(), state, info->AlignmentHorz(), info->AlignmentVert(),
                                   info->MultiLinePainting, ellipsis, info->GetTextForPainting(), info->Params.Font,
                                   info->Params.TextColor, info->Params.Color, backgroundHandler(this),
                                   info->IsMostRight(), info->Container()->Kind() == ckGroupByBox);
  DrawAreas();
}

void TcxGridColumnHeaderPainter::DrawAreas() {
  TcxGridColumnHeaderViewInfo* info = HeaderViewInfo();
  if (info->AreaViewInfoCount() == 0) return;
  core::TcxCanvas* canvas = Canvas();
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        for (int i = 0; i < info->AreaViewInfoCount(); ++i) info->AreaViewInfos(i)->Paint(canvas);
      },
      [canvas] { canvas->RestoreClipRegion(); });
}

void TcxGridColumnHeaderPainter::Paint() {
  grid::TcxCustomGridCellPainter::Paint();
  if (FDrawPressed && IsMainCanvasInUse()) DrawPressed();
}

void TcxGridColumnHeaderPainter::DrawPressed() { LookAndFeelPainter()->DrawHeaderPressed(Canvas(), ViewInfo()->Bounds); }

void TcxGridFooterCellPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* info = HeaderViewInfo();
  LookAndFeelPainter()->DrawFooterCell(Canvas(), info->Bounds, info->AlignmentHorz(), info->AlignmentVert(),
                                       info->MultiLinePainting, info->GetTextForPainting(), info->Params.Font,
                                       info->Params.TextColor, info->Params.Color, backgroundHandler(this));
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxGridColumnHeaderAreaPainter::LookAndFeelPainter() const {
  return AreaViewInfo()->GridView()->LookAndFeelPainter();
}

void TcxGridColumnHeaderSortingMarkPainter::DrawContent() {
  auto* mark = static_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(ViewInfo());
  const bool ascending = mark->SortOrder() == data::TdxSortOrder::soAscending;
  if (sortedByGroupSummary(mark->ColumnHeaderViewInfo()->Column()))
    LookAndFeelPainter()->DrawSummarySortingMark(Canvas(), mark->Bounds, ascending);
  else
    LookAndFeelPainter()->DrawSortingMark(Canvas(), mark->Bounds, ascending);
}

bool TcxGridColumnHeaderFilterButtonPainter::NeedsPainting() {
  return grid::TcxCustomGridCellPainter::NeedsPainting() &&
         static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(ViewInfo())->GetButtonVisible();
}

void TcxGridColumnHeaderFilterButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(ViewInfo());
  if (button->IsSmartTag()) {
    lookandfeel::TcxFilterSmartTagState state = lookandfeel::TcxFilterSmartTagState::fstsNormal;
    switch (button->State()) {
      case TcxGridCellState::gcsSelected: state = lookandfeel::TcxFilterSmartTagState::fstsHot; break;
      case TcxGridCellState::gcsPressed: state = lookandfeel::TcxFilterSmartTagState::fstsPressed; break;
      default:
        if (button->ColumnHeaderViewInfo()->State() == TcxGridCellState::gcsSelected)
          state = lookandfeel::TcxFilterSmartTagState::fstsParentHot;
    }
    LookAndFeelPainter()->DrawFilterSmartTag(Canvas(), button->Bounds, state, button->Active());
  } else {
    LookAndFeelPainter()->DrawFilterDropDownButton(Canvas(), button->Bounds, button->GetButtonState(),
                                                   button->Active());
  }
}

void TcxGridColumnHeaderGlyphPainter::DrawContent() {
  auto* glyph = static_cast<TcxGridColumnHeaderGlyphViewInfo*>(ViewInfo());
  if (glyph->UseImages()) {
    if (ui::TCustomImageList* images = glyph->Images()) images->Draw(Canvas()->Canvas(), glyph->Bounds.left,
                                                                     glyph->Bounds.top, glyph->ImageIndex());
  } else if (ui::TBitmap* bitmap = glyph->Glyph()) {
    Canvas()->Draw(glyph->Bounds.left, glyph->Bounds.top, bitmap);
  }
}

// ---- rows -----------------------------------------------------------------------------------------

void TcxCustomGridRowPainter::Paint() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  if (row->HasFooters()) DrawFooters();
  DrawIndent();
  if (row->HasLastHorzGridLine()) DrawLastHorzGridLine();
  if (row->HasSeparator()) DrawSeparator();
  grid::TcxCustomGridRecordPainter::Paint();
}

void TcxCustomGridRowPainter::DrawFooters() {
  TcxGridRowFootersViewInfo* footers = RowViewInfo()->FootersViewInfo();
  if (!footers) return;
  for (int i = 0; i < footers->Count(); ++i) footers->Items(i)->Paint(Canvas());
}

void TcxCustomGridRowPainter::DrawIndent() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  for (int i = 0; i < row->VisualLevel(); ++i) DrawIndentPart(i, row->LevelIndentBounds(i));
}

void TcxCustomGridRowPainter::DrawIndentPart(int ALevel, const TRect&) {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  TcxGridTableViewInfo* info = row->GridViewInfo();
  const TRect space = row->LevelIndentSpaceBounds(ALevel);
  if (ui::TBitmap* bitmap = info->LevelIndentBackgroundBitmap())
    Canvas()->FillRect(space, bitmap);
  else
    Canvas()->FillRect(space, info->LevelIndentColors(ALevel));
  Canvas()->FillRect(row->LevelIndentVertLineBounds(ALevel), info->LevelSeparatorColor());
  Canvas()->FillRect(row->LevelIndentHorzLineBounds(ALevel), info->GridLineColor());
}

void TcxCustomGridRowPainter::DrawLastHorzGridLine() {
  Canvas()->FillRect(RowViewInfo()->GetLastHorzGridLineBounds(), RowViewInfo()->GridViewInfo()->GridLineColor());
}

void TcxCustomGridRowPainter::DrawSeparator() {
  Canvas()->FillRect(RowViewInfo()->GetSeparatorBounds(), RowViewInfo()->GetSeparatorColor());
}

void TcxGridDataRowPainter::Paint() {
  if (GetShowCells()) {
    core::TcxCanvas* canvas = Canvas();
    canvas->SaveClipRegion();
    grid::TryFinally(
        [this] {
          DrawInplaceEditFormArea();
          DrawCells();
        },
        [canvas] { canvas->RestoreClipRegion(); });
  }
  TcxCustomGridRowPainter::Paint();
}

void TcxGridDataRowPainter::DrawInplaceEditFormArea() {
  TcxGridDataRowViewInfo* row = DataRowViewInfo();
  if (row->HasInplaceEditFormArea() && row->InplaceEditFormAreaViewInfo()->GetHeight() != 0)
    row->InplaceEditFormAreaViewInfo()->Paint(Canvas());
}

void TcxGridDataRowPainter::DrawCells() {
  TcxGridDataRowViewInfo* row = DataRowViewInfo();
  if (row->IsNeedHideTableRowCells()) return;
  TcxGridRowsPainter::DrawDataRowCells(Canvas(), row);
  if (row->HasPreview() && row->PreviewViewInfo()->GetHeight() != 0) row->PreviewViewInfo()->Paint(Canvas());
}

bool TcxGridNewItemRowPainter::GetShowCells() { return ViewInfo()->Text().empty(); }

void TcxGridNewItemRowPainter::DrawBackground() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  if (!GetShowCells() && !row->GetTransparent()) {
    Canvas()->FillRect(row->GetContentBounds(), row->Params.Color);
    return;
  }
  TcxGridDataRowPainter::DrawBackground();
}

void TcxGridNewItemRowPainter::DrawSeparator() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  row->GridView()->LookAndFeelPainter()->DrawFilterRowSeparator(Canvas(), row->GetSeparatorBounds(),
                                                                row->GetSeparatorColor());
}

void TcxGridNewItemRowPainter::Paint() {
  TcxGridDataRowPainter::Paint();
  if (!GetShowCells()) DrawText();
}

void TcxGridGroupRowPainter::Paint() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  row->CellViewInfo()->Paint(Canvas());
  DrawSummaryCells();
  TcxCustomGridRowPainter::Paint();
  if (row->HasFixedGroupIndicator()) DrawFixedGroupIndicator();
  DrawBorders();
}

void TcxGridGroupRowPainter::DrawSummaryCells() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  if (TcxGridGroupRowSpacerViewInfo* spacer = row->SummaryBeginningSpacerViewInfo())
    if (spacer->Calculated()) spacer->Paint(Canvas());
  for (int i = 0; i < row->SummaryCellViewInfoCount(); ++i)
    if (row->SummaryCellViewInfos(i)->Calculated()) row->SummaryCellViewInfos(i)->Paint(Canvas());
  if (TcxGridGroupRowSpacerViewInfo* spacer = row->SummaryEndingSpacerViewInfo())
    if (spacer->Calculated()) spacer->Paint(Canvas());
}

void TcxGridGroupRowPainter::DrawSeparator() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  const TRect indent = row->GetSeparatorIndentBounds();
  if (!painterRectEmpty(indent)) DrawIndentPart(row->Level(), indent);
  TcxCustomGridRowPainter::DrawSeparator();
}

void TcxGridGroupRowPainter::DrawFixedGroupIndicator() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  row->GridView()->LookAndFeelPainter()->DrawFixedGroupIndicator(Canvas(), row->GetFixedGroupIndicatorBounds());
}

bool TcxGridGroupRowPainter::ExcludeFromClipRect() { return GroupRowViewInfo()->IsFixedOnTop(); }

// ---- cells ----------------------------------------------------------------------------------------

bool TcxGridDataCellPainter::ExcludeFromClipRect() {
  TcxGridDataRowCellsAreaViewInfo* area = DataCellViewInfo()->RowViewInfo()->CellsAreaViewInfo();
  return area && area->Visible();
}

bool TcxGridDataCellPainter::CanDelayedDrawBorder() {
  return !ExcludeFromClipRect() && DataCellViewInfo()->RowViewInfo()->CanDelayedDrawDataCellBorders();
}

void TcxGridDataCellPainter::DrawBorder(TcxBorder ASide) {
  if (CanDelayedDrawBorder())
    if (TcxGridTablePainter* painter = tablePainterOf(DataCellViewInfo()->GridView()))
      if (painter->AddGridLine(ViewInfo()->GetBorderBounds(ASide))) return;
  grid::TcxGridTableDataCellPainter::DrawBorder(ASide);
}

void TcxGridGroupCellPainter::DrawBorder(TcxBorder ASide) {
  grid::TcxCustomGridCellPainter::DrawBorder(ASide);
  auto* cell = static_cast<TcxGridGroupCellViewInfo*>(ViewInfo());
  if (ASide != core::bBottom || !cell->RowViewInfo()->Expanded()) return;
  // The strip under an expanded caption continues its children's indent colour.
  TcxGridTableViewInfo* info = cell->RowViewInfo()->GridViewInfo();
  const TRect area = cell->GetExpandedAreaBounds();
  if (painterRectEmpty(area)) return;
  if (ui::TBitmap* bitmap = info->LevelIndentBackgroundBitmap())
    Canvas()->FillRect(area, bitmap);
  else
    Canvas()->FillRect(area, info->LevelIndentColors(cell->RowViewInfo()->Level()));
}

void TcxGridGroupSummaryCellPainter::Paint() {
  grid::TcxCustomGridCellPainter::Paint();
  auto* cell = static_cast<TcxGridGroupSummaryCellViewInfo*>(ViewInfo());
  if (cell->SeparatorViewInfo()->Calculated()) cell->SeparatorViewInfo()->Paint(Canvas());
}

// ---- rows painter ---------------------------------------------------------------------------------

namespace {
// The box the canvas's clip lies in; all of the plane when it has none.
TRect clipBoxOf(core::TcxCanvas* ACanvas) {
  TRect box{};
  if (gdi::GetClipBox(ACanvas->Handle(), &box) == gdi::ERROR) box = TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  return box;
}

// Asks the memory for AObject's first ABytes without waiting for them.
void prefetchObject(const void* AObject, size_t ABytes) {
  if (!AObject) return;
  const char* p = static_cast<const char*>(AObject);
  for (size_t offset = 0; offset < ABytes; offset += 64) __builtin_prefetch(p + offset);
}

// A data row's cells and their editors' view infos, on their way into the
// cache while the row before paints. Laid out anew they are seldom cached
// yet, and the cells' paint would otherwise wait for each of them in turn.
// Only the cells the paint reaches: AClip is the canvas's clip box.
void prefetchRowCells(TcxGridDataRowViewInfo* ARow, const TRect& AClip) {
  TcxGridDataRowViewInfo* row = ARow;
  if (!row || !row->Calculated()) return;
  for (int i = 0; i < row->CellViewInfoCount(); ++i)
    if (TcxGridDataCellViewInfo* cell = row->InternalCellViewInfos(i)) {
      if (cell->Bounds.right <= AClip.left || cell->Bounds.left >= AClip.right) continue;
      prefetchObject(cell, std::min<size_t>(sizeof(TcxGridDataCellViewInfo), 1024));
      prefetchObject(cell->EditViewInfoAddress(), std::min<size_t>(sizeof(editors::TcxCustomTextEditViewInfo), 1024));
    }
}

// A row's paint pack on its way into the cache, two rows ahead.
void prefetchRowPack(TcxGridDataRowViewInfo* ARow) {
  if (!ARow || !ARow->Calculated() || !TcxGridRowPackedCells::IsCurrent(ARow)) return;
  const std::vector<TcxGridPackedCell>& cells = ARow->PaintPack().Cells;
  prefetchObject(cells.data(), cells.size() * sizeof(TcxGridPackedCell));
}

// What the editors of the next row's plain cells read to draw their texts,
// found through the row's pack (fetched a row before); a row whose pack no
// longer holds has its cells fetched instead.
void prefetchRowTexts(TcxGridDataRowViewInfo* ARow, const TRect& AClip) {
  if (!ARow || !ARow->Calculated()) return;
  if (!TcxGridRowPackedCells::IsCurrent(ARow)) return prefetchRowCells(ARow, AClip);
  for (const TcxGridPackedCell& cell : ARow->PaintPack().Cells) {
    if (!(cell.Flags & TcxGridPackedCell::pcDrawsText)) continue;
    if (cell.Bounds.right <= AClip.left || cell.Bounds.left >= AClip.right) continue;
    // A text drawn from the pack reads only its characters; one its editor
    // draws, the editor's view info.
    if ((cell.Flags & TcxGridPackedCell::pcPackedText) &&
        cell.PlainText.State != editors::TcxPlainTextPaint::ptViewInfo) {
      __builtin_prefetch(cell.PlainText.Text);
      continue;
    }
    const auto* text = static_cast<const editors::TcxCustomTextEditViewInfo*>(cell.Edit);
    __builtin_prefetch(text);
    __builtin_prefetch(&text->Font);
    __builtin_prefetch(&text->DrawSelectionBar);
    __builtin_prefetch(&text->Text);
    prefetchObject(&text->TextOutData, sizeof(text->TextOutData));
  }
}

TcxGridDataRowViewInfo* dataRowOf(grid::TcxCustomGridRecordViewInfo* ARecord) {
  return rtl::CachedCast<TcxGridDataRowViewInfo>(ARecord);
}

// Whether a record's painter may paint anything under a clip whose box is
// AClip: what its NeedsPainting asks, told from the box alone. A master
// row's details lie outside its own area: it is always asked.
bool recordReaches(grid::TcxCustomGridRecordViewInfo* ARecord, const TRect& AClip) {
  if (!ARecord || !ARecord->Calculated()) return false;
  if (rtl::CachedCast<TcxGridMasterDataRowViewInfo>(ARecord)) return true;
  const TRect r = ARecord->GetAreaBoundsForPainting();
  return r.right > AClip.left && r.left < AClip.right && r.bottom > AClip.top && r.top < AClip.bottom;
}
}  // namespace

namespace {
thread_local unsigned currentRowsPaint = 0;
thread_local unsigned lastRowsPaint = 0;
}  // namespace

unsigned TcxGridRowsPainter::CurrentPaint() { return currentRowsPaint; }

void TcxGridRowsPainter::Paint() {
  // A paint of a detail's rows within a row of this one has a number of its
  // own; this one's comes back after it.
  struct Scope {
    unsigned outer = currentRowsPaint;
    Scope() {
      if (++lastRowsPaint == 0) ++lastRowsPaint;
      currentRowsPaint = lastRowsPaint;
    }
    ~Scope() { currentRowsPaint = outer; }
  } scope;
  auto* rows = static_cast<TcxGridRowsViewInfo*>(ViewInfo());
  if (rows->HasFilterRow() && rows->FilterRowViewInfo()->Calculated()) rows->FilterRowViewInfo()->Paint(Canvas());
  if (rows->HasNewItemRow() && rows->NewItemRowViewInfo()->Calculated()) rows->NewItemRowViewInfo()->Paint(Canvas());
  // The records in order, as every records painter paints them, what the
  // next row's cells read fetched ahead (and the pack of the row after).
  // A record the clip leaves out is passed over without a painter: a paint
  // of a header or of a few rows does not walk all of them.
  const int count = rows->Count();
  const TRect clip = clipBoxOf(Canvas());
  bool reaches = count > 0 && recordReaches(rows->Items(0), clip);
  if (reaches) {
    TcxGridDataRowViewInfo* first = dataRowOf(rows->Items(0));
    prefetchRowPack(first);
    if (count > 1) prefetchRowPack(dataRowOf(rows->Items(1)));
    prefetchRowTexts(first, clip);
  }
  for (int i = 0; i < count; ++i) {
    const bool nextReaches = i + 1 < count && recordReaches(rows->Items(i + 1), clip);
    if (nextReaches) {
      if (i + 2 < count) prefetchRowPack(dataRowOf(rows->Items(i + 2)));
      prefetchRowTexts(dataRowOf(rows->Items(i + 1)), clip);
    }
    if (reaches) rows->Items(i)->Paint(Canvas());
    reaches = nextReaches;
  }
}

namespace {
struct GroundCell {
  TcxGridDataCellViewInfo* cell = nullptr;
  editors::TcxCustomEditViewInfo* edit = nullptr;
  TRect bounds{};  // the editor's
  TColor color = ui::clNone;
};

// Whether B continues A's run: same colour and rows, B starting where A
// ends or right after A's one-pixel right border, which A's cell draws
// over A's whole height after its content.
bool groundJoins(const GroundCell& A, const GroundCell& B) {
  if (A.color != B.color || A.bounds.top != B.bounds.top || A.bounds.bottom != B.bounds.bottom) return false;
  if (B.bounds.left == A.bounds.right) return true;
  if (B.bounds.left != A.bounds.right + 1 || !A.cell->Borders().contains(core::bRight)) return false;
  const TRect border = A.cell->GetBorderBounds(core::bRight);
  return border.left == A.bounds.right && border.right == B.bounds.left && border.top <= A.bounds.top &&
         border.bottom >= A.bounds.bottom;
}

// The row's cells as the ground sees them, kept between rows.
std::vector<GroundCell>& groundCells() {
  static thread_local std::vector<GroundCell> cells;
  return cells;
}
}  // namespace

TcxGridRowCellsGround::TcxGridRowCellsGround(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo) {
  if (ARowViewInfo->HasInplaceEditFormArea()) return;
  std::vector<GroundCell>& cells = groundCells();
  cells.clear();
  // Cells the clip leaves out are painted by nobody: their editors are not read.
  const TRect clip = clipBoxOf(ACanvas);
  const bool viewDrawsCells = ARowViewInfo->TableView()->HasCustomDrawCell();
  for (int i = 0; i < ARowViewInfo->CellViewInfoCount(); ++i) {
    TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(i);
    if (!cell || !cell->Calculated()) continue;
    if (cell->Bounds.right <= clip.left || cell->Bounds.left >= clip.right || cell->Bounds.bottom <= clip.top ||
        cell->Bounds.top >= clip.bottom)
      continue;
    // A merged cell stands over the rows below its own: theirs lie under it.
    if (cell->IsMerging() || cell->IsMerged()) continue;
    editors::TcxCustomEditViewInfo* edit = cell->EditViewInfo();
    if (!edit || edit->BackgroundFilled) continue;
    const TColor color = edit->PlainBackgroundColor();
    if (color == ui::clNone || painterRectEmpty(edit->Bounds)) continue;
    // Only cells painted as TcxGridDataCellPainter paints them: content
    // first (the editor), then the borders; no handler, no picture.
    // The exact kind draws no background of its own: the view's answer,
    // asked once, serves its cells; any other asks its own.
    if (typeid(*cell) == typeid(TcxGridDataCellViewInfo)) {
      if (cell->HasCustomDrawIn(viewDrawsCells)) continue;
    } else if (cell->MayBeCustomDrawn() ||
               cell->GetPainterClass() != &grid::MakeGridCellPainter<TcxGridDataCellPainter>) {
      continue;
    }
    if (cell->GetTransparent() && cell->GetBackgroundBitmap()) continue;
    cells.push_back(GroundCell{cell, edit, edit->Bounds, color});
  }
  const auto byLeft = [](const GroundCell& A, const GroundCell& B) { return A.bounds.left < B.bounds.left; };
  if (!std::is_sorted(cells.begin(), cells.end(), byLeft)) std::sort(cells.begin(), cells.end(), byLeft);
  for (size_t first = 0; first < cells.size();) {
    size_t end = first + 1;
    while (end < cells.size() && groundJoins(cells[end - 1], cells[end])) ++end;
    if (end - first >= 2) {
      if (FFilled.empty()) FFilled.reserve(cells.size());
      const TRect run{cells[first].bounds.left, cells[first].bounds.top, cells[end - 1].bounds.right,
                      cells[first].bounds.bottom};
      editors::cxEditFillRect(ACanvas, run, cells[first].color);
      ++FFilledRuns;
      for (size_t i = first; i < end; ++i) {
        cells[i].edit->BackgroundFilled = true;
        FFilled.push_back(cells[i].cell);
      }
    }
    first = end;
  }
}

TcxGridRowCellsGround::~TcxGridRowCellsGround() {
  // Through the cells: a cell that made itself a new editor view info while
  // painting leaves the new one unmarked.
  for (TcxGridDataCellViewInfo* cell : FFilled)
    if (editors::TcxCustomEditViewInfo* edit = cell->EditViewInfo()) edit->BackgroundFilled = false;
}

TcxGridRowPlainCells::TcxGridRowPlainCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo)
    : FCanvas(ACanvas), FClipBox(clipBoxOf(ACanvas)) {
  // What TcxGridDataCellPainter asks for each cell and side, the same for
  // every cell of the row.
  TcxGridDataRowCellsAreaViewInfo* area = ARowViewInfo->CellsAreaViewInfo();
  FExcludeCells = area && area->Visible();
  if (!FExcludeCells && ARowViewInfo->CanDelayedDrawDataCellBorders()) FLines = tablePainterOf(ARowViewInfo->GridView());
  FRowFocused = ARowViewInfo->Focused();
  FViewDrawsCells = ARowViewInfo->TableView()->HasCustomDrawCell();
  TcxGridTableViewInfo* info = ARowViewInfo->GridViewInfo();
  FLineColor = info->GridLineColor();
  FLineWidth = info->GridLineWidth();
}

bool TcxGridRowPlainCells::Reaches(const TcxGridDataCellViewInfo* ACell) const {
  const TRect& r = ACell->Bounds;
  return ACell->Calculated() && r.right > FClipBox.left && r.left < FClipBox.right && r.bottom > FClipBox.top &&
         r.top < FClipBox.bottom;
}

void TcxGridRowPlainCells::DrawBorder(const TRect& ABounds) {
  if (FLines && FLines->AddGridLine(ABounds)) return;
  FCanvas->FillRect(ABounds, FLineColor);
}

namespace {

// The borders of ABorders, each AWidth wide, around a cell's client area
// AClient, as TcxGridDataCellPainter draws them: the left and right ones
// take the corners.
template <class Draw>
void drawCellBorders(const TRect& AClient, TcxBorders ABorders, int AWidth, Draw ADraw) {
  const TRect& c = AClient;
  const int w = AWidth;
  const int top = ABorders.contains(core::bTop) ? w : 0;
  const int bottom = ABorders.contains(core::bBottom) ? w : 0;
  if (ABorders.contains(core::bLeft)) ADraw(TRect{c.left - w, c.top - top, c.left, c.bottom + bottom});
  if (top) ADraw(TRect{c.left, c.top - w, c.right, c.top});
  if (ABorders.contains(core::bRight)) ADraw(TRect{c.right, c.top - top, c.right + w, c.bottom + bottom});
  if (bottom) ADraw(TRect{c.left, c.bottom, c.right, c.bottom + w});
}

}  // namespace

bool TcxGridRowPlainCells::Paint(TcxGridDataCellViewInfo* ACell) {
  // The exact kind: its painter is TcxGridDataCellPainter, its borders take
  // the grid line's colour and width and it is never design selected.
  if (typeid(*ACell) != typeid(TcxGridDataCellViewInfo)) return false;
  if (ACell->IsMerging() || ACell->IsMerged()) return false;
  editors::TcxCustomEditViewInfo* edit = ACell->EditViewInfo();
  if (!edit) return false;
  // A ground the row filled for the cell found it neither drawn by the
  // user's handler nor showing a picture; otherwise asked here. (This kind
  // draws no background of its own; the view's cell handler is the same
  // for the whole row.)
  const bool grounded = edit->BackgroundFilled;
  if (!grounded && ACell->HasCustomDrawIn(FViewDrawsCells)) return false;
  if (ACell->Item()->Editing() || (FRowFocused && ACell->GetFocused())) return false;
  if (!grounded && ACell->GetTransparent() && ACell->GetBackgroundBitmap()) return false;
  ++FPainted;
  if (!ACell->Visible() || !ACell->Calculated() || !FCanvas->RectVisible(ACell->Bounds)) return true;
  if (!editors::PaintFilledPlainText(edit, FCanvas)) edit->Paint(FCanvas);
  const TcxBorders borders = ACell->Borders();
  if (!borders.empty())
    drawCellBorders(ACell->ClientBounds(), borders, FLineWidth, [this](const TRect& R) { DrawBorder(R); });
  if (FExcludeCells) FCanvas->ExcludeClipRect(ACell->Bounds);
  return true;
}

// ---- the rows' paint pack --------------------------------------------------------------------------

namespace {

// The editor of a cell that paints as plain text over one colour: the
// exact text kind, in place, with nothing of its own around or over the
// text (as PaintFilledPlainText requires) and a ground one fill covers.
bool isPlainText(editors::TcxCustomEditViewInfo* AEdit) {
  if (typeid(*AEdit) != typeid(editors::TcxCustomTextEditViewInfo)) return false;
  auto* info = static_cast<editors::TcxCustomTextEditViewInfo*>(AEdit);
  return info->IsInplace && !info->OnPaint() && !info->HasError() && info->ButtonCount() == 0 &&
         !info->DrawSelectionBar && !(info->IsOwnerDrawing && info->CustomDrawHandler) &&
         !painterRectEmpty(info->Bounds);
}

// ABounds less the borders of ABorders, each AWidth wide.
TRect insideBorders(const TRect& ABounds, TcxBorders ABorders, int AWidth) {
  return TRect{ABounds.left + (ABorders.contains(core::bLeft) ? AWidth : 0),
               ABounds.top + (ABorders.contains(core::bTop) ? AWidth : 0),
               ABounds.right - (ABorders.contains(core::bRight) ? AWidth : 0),
               ABounds.bottom - (ABorders.contains(core::bBottom) ? AWidth : 0)};
}

TcxGridPackedCell packCell(TcxGridDataCellViewInfo* ACell) {
  TcxGridPackedCell packed;
  if (!ACell) return packed;
  packed.Bounds = ACell->Bounds;
  // Only the exact kind paints as TcxGridDataCellPainter paints it; a
  // merged cell stands over other rows; a hot or pressed one shows its state.
  if (typeid(*ACell) != typeid(TcxGridDataCellViewInfo) || ACell->IsMerging() || ACell->IsMerged() ||
      ACell->State() != grid::TcxGridCellState::gcsNone)
    return packed;
  editors::TcxCustomEditViewInfo* edit = ACell->EditViewInfo();
  if (!edit || (ACell->GetTransparent() && ACell->GetBackgroundBitmap())) return packed;
  const TcxBorders borders = ACell->Borders();
  // The borders are drawn from Bounds and the grid line's width.
  if (insideBorders(ACell->Bounds, borders, ACell->TableGridViewInfo()->GridLineWidth()) != ACell->ClientBounds())
    return packed;
  packed.Edit = edit;
  packed.Item = ACell->Item();
  packed.Borders = static_cast<std::uint8_t>(borders.Bits());
  packed.Flags = 0;
  if (!ACell->Visible() || !ACell->Calculated()) {
    packed.Flags = TcxGridPackedCell::pcHidden;
    return packed;
  }
  if (!isPlainText(edit)) return packed;
  const TColor ground = edit->PlainBackgroundColor();
  if (ground == ui::clNone) return packed;
  auto* text = static_cast<editors::TcxCustomTextEditViewInfo*>(edit);
  packed.Flags = TcxGridPackedCell::pcPlainText;
  if (text->IsDBEditPaintCopyDrawing || !text->HasInnerEdit || !text->IsEditClass) {
    packed.Flags |= TcxGridPackedCell::pcDrawsText;
    if (editors::TakePlainTextPaint(text, packed.PlainText)) packed.Flags |= TcxGridPackedCell::pcPackedText;
  }
  packed.Ground = ground;
  packed.EditBounds = edit->Bounds;
  if (borders.contains(core::bRight)) {
    const TRect border = ACell->GetBorderBounds(core::bRight);
    const TRect& e = packed.EditBounds;
    if (border.left == e.right && border.right == e.right + 1 && border.top <= e.top && border.bottom >= e.bottom)
      packed.Flags |= TcxGridPackedCell::pcRightBorderJoins;
  }
  return packed;
}

// Whether B's ground continues A's run: as groundJoins, from the pack.
bool packedGroundJoins(const TcxGridPackedCell& A, const TcxGridPackedCell& B) {
  const TRect& a = A.EditBounds;
  const TRect& b = B.EditBounds;
  if (A.Ground != B.Ground || a.top != b.top || a.bottom != b.bottom) return false;
  return b.left == a.right || (b.left == a.right + 1 && (A.Flags & TcxGridPackedCell::pcRightBorderJoins));
}

// The cells of a row whose grounds may be filled together, kept between rows.
std::vector<const TcxGridPackedCell*>& groundedPackedCells() {
  static thread_local std::vector<const TcxGridPackedCell*> cells;
  return cells;
}

}  // namespace

void TcxGridRowPackedCells::Take(TcxGridDataRowViewInfo* ARowViewInfo) {
  TcxGridRowPaintPack& pack = ARowViewInfo->PaintPack();
  const int count = ARowViewInfo->CellViewInfoCount();
  pack.Cells.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(i);
    // A cell refreshed once all rows are placed is taken then (Retake).
    pack.Cells[static_cast<size_t>(i)] =
        cell && cell->TakesRecordKeepingLook() ? TcxGridPackedCell{} : packCell(cell);
  }
  pack.Stamp = ARowViewInfo->CellsLookStamp();
  pack.Taken = true;
}

bool TcxGridRowPackedCells::IsCurrent(TcxGridDataRowViewInfo* ARowViewInfo) {
  const TcxGridRowPaintPack& pack = ARowViewInfo->PaintPack();
  return pack.Taken && pack.Stamp == ARowViewInfo->CellsLookStamp() &&
         pack.Cells.size() == static_cast<size_t>(ARowViewInfo->CellViewInfoCount());
}

void TcxGridRowPackedCells::Retake(TcxGridDataRowViewInfo* ARowViewInfo, int AIndex) {
  TcxGridRowPaintPack& pack = ARowViewInfo->PaintPack();
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= pack.Cells.size()) return;
  TcxGridPackedCell& packed = pack.Cells[static_cast<size_t>(AIndex)];
  TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(AIndex);
  // Where the cell took its record keeping its bounds and look, and the
  // editor was placed and drew the text from the pack, the text alone is
  // taken anew: the editor's text, with no part selected (a cell taking its
  // record keeping its look selects none), is all of it that changed since
  // the pack took it.
  const bool textAlone = cell && cell->TookRecordKeepingLook() && (packed.Flags & TcxGridPackedCell::pcPackedText) &&
                         !(packed.Flags & TcxGridPackedCell::pcPlaceEditor) && packed.Bounds == cell->Bounds &&
                         packed.Edit == cell->EditViewInfo();
  if (textAlone) {
    editors::RetakePlainTextPaint(static_cast<editors::TcxCustomTextEditViewInfo*>(packed.Edit), packed.PlainText);
    packed.Flags &= static_cast<std::uint8_t>(~TcxGridPackedCell::pcOwnPainter);
  } else {
    packed = packCell(cell);
  }
  pack.Stamp = ARowViewInfo->CellsLookStamp();
}

void TcxGridRowPackedCells::TakeAfterWidths(TcxGridDataRowViewInfo* ARowViewInfo, const std::vector<bool>& AFollowed) {
  TcxGridRowPaintPack& pack = ARowViewInfo->PaintPack();
  const int count = ARowViewInfo->CellViewInfoCount();
  if (pack.Cells.size() != static_cast<size_t>(count) || AFollowed.size() != static_cast<size_t>(count))
    return Take(ARowViewInfo);
  for (int i = 0; i < count; ++i) {
    TcxGridPackedCell& packed = pack.Cells[static_cast<size_t>(i)];
    TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(i);
    if (!AFollowed[static_cast<size_t>(i)] || !cell) {
      packed = packCell(cell);
      continue;
    }
    // Moved as a whole (its size and look kept): its editor's view info
    // follows when it is next asked for.
    const int dx = cell->Bounds.left - packed.Bounds.left;
    const int dy = cell->Bounds.top - packed.Bounds.top;
    if (dx == 0 && dy == 0) continue;
    packed.Bounds = TRect{packed.Bounds.left + dx, packed.Bounds.top + dy, packed.Bounds.right + dx,
                          packed.Bounds.bottom + dy};
    packed.EditBounds = TRect{packed.EditBounds.left + dx, packed.EditBounds.top + dy, packed.EditBounds.right + dx,
                              packed.EditBounds.bottom + dy};
    if (packed.Edit) packed.Flags |= TcxGridPackedCell::pcPlaceEditor;
    if (packed.Flags & TcxGridPackedCell::pcPackedText) editors::OffsetPlainTextPaint(packed.PlainText, dx, dy);
  }
  pack.Stamp = ARowViewInfo->CellsLookStamp();
  pack.Taken = true;
}

void TcxGridRowPackedCells::TakeAfterRecords(TcxGridDataRowViewInfo* ARowViewInfo, const std::vector<bool>& AKeptLook) {
  TcxGridRowPaintPack& pack = ARowViewInfo->PaintPack();
  const int count = ARowViewInfo->CellViewInfoCount();
  if (pack.Cells.size() != static_cast<size_t>(count) || AKeptLook.size() != static_cast<size_t>(count))
    return Take(ARowViewInfo);
  for (int i = 0; i < count; ++i) {
    // A cell that is to take its record keeping its look keeps its part
    // until its text is read (Retake), painting itself meanwhile.
    if (AKeptLook[static_cast<size_t>(i)]) {
      pack.Cells[static_cast<size_t>(i)].Flags |= TcxGridPackedCell::pcOwnPainter;
      continue;
    }
    TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(i);
    pack.Cells[static_cast<size_t>(i)] =
        cell && cell->TakesRecordKeepingLook() ? TcxGridPackedCell{} : packCell(cell);
  }
  pack.Stamp = ARowViewInfo->CellsLookStamp();
  pack.Taken = true;
}

TcxGridRowPackedCells::TcxGridRowPackedCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo)
    : FCanvas(ACanvas), FRow(ARowViewInfo), FTexts(ACanvas) {
  if (!IsCurrent(ARowViewInfo) || ARowViewInfo->HasInplaceEditFormArea() ||
      ARowViewInfo->TableView()->HasCustomDrawCell())
    return;
  FPack = &ARowViewInfo->PaintPack();
  // What TcxGridDataCellPainter asks for each cell and side, the same for
  // every cell of the row.
  TcxGridDataRowCellsAreaViewInfo* area = ARowViewInfo->CellsAreaViewInfo();
  FExcludeCells = area && area->Visible();
  if (!FExcludeCells && ARowViewInfo->CanDelayedDrawDataCellBorders()) FLines = tablePainterOf(ARowViewInfo->GridView());
  TcxGridTableViewInfo* info = ARowViewInfo->GridViewInfo();
  FLineColor = info->GridLineColor();
  FLineWidth = info->GridLineWidth();
  const size_t count = FPack->Cells.size();
  if (count <= sizeof(FInlineDecisions)) {
    FDecisions = FInlineDecisions;
  } else {
    FMoreDecisions.resize(count);
    FDecisions = FMoreDecisions.data();
  }
  const bool rowFocused = ARowViewInfo->Focused();
  const TRect clip = clipBoxOf(ACanvas);
  for (size_t i = 0; i < count; ++i) {
    const TcxGridPackedCell& cell = FPack->Cells[i];
    Decision decision = dOwnPainter;
    if (!(cell.Flags & TcxGridPackedCell::pcOwnPainter) && !cell.Item->Editing() && !cell.Item->OnCustomDrawCell() &&
        !(rowFocused && ARowViewInfo->InternalCellViewInfos(static_cast<int>(i))->GetFocused())) {
      const TRect& b = cell.Bounds;
      if ((cell.Flags & TcxGridPackedCell::pcHidden) || b.right <= clip.left || b.left >= clip.right ||
          b.bottom <= clip.top || b.top >= clip.bottom)
        decision = dNothing;
      else
        decision = dPaint;
    }
    FDecisions[i] = decision;
  }
  // The texts first drawn now are laid out together before any is drawn.
  for (size_t i = 0; i < count; ++i) {
    TcxGridPackedCell& cell = FPack->Cells[i];
    if (FDecisions[i] == dPaint && (cell.Flags & TcxGridPackedCell::pcPackedText) &&
        cell.PlainText.State == editors::TcxPlainTextPaint::ptUnplaced)
      FTexts.Place(cell.PlainText, static_cast<editors::TcxCustomTextEditViewInfo*>(cell.Edit));
  }
  FillGrounds();
}

void TcxGridRowPackedCells::FillGrounds() {
  std::vector<const TcxGridPackedCell*>& cells = groundedPackedCells();
  cells.clear();
  const size_t count = FPack->Cells.size();
  for (size_t i = 0; i < count; ++i)
    if (FDecisions[i] == dPaint && (FPack->Cells[i].Flags & TcxGridPackedCell::pcPlainText))
      cells.push_back(&FPack->Cells[i]);
  const auto byLeft = [](const TcxGridPackedCell* A, const TcxGridPackedCell* B) {
    return A->EditBounds.left < B->EditBounds.left;
  };
  if (!std::is_sorted(cells.begin(), cells.end(), byLeft)) std::stable_sort(cells.begin(), cells.end(), byLeft);
  // Runs of two or more are filled now; a cell alone fills its own ground
  // as it paints, where its editor would.
  for (size_t first = 0; first < cells.size();) {
    size_t end = first + 1;
    while (end < cells.size() && packedGroundJoins(*cells[end - 1], *cells[end])) ++end;
    if (end - first >= 2) {
      const TRect run{cells[first]->EditBounds.left, cells[first]->EditBounds.top, cells[end - 1]->EditBounds.right,
                      cells[first]->EditBounds.bottom};
      editors::cxEditFillRect(FCanvas, run, cells[first]->Ground);
      ++FFilledRuns;
      for (size_t i = first; i < end; ++i) FDecisions[cells[i] - FPack->Cells.data()] = dPaintOverGround;
    }
    first = end;
  }
}

void TcxGridRowPackedCells::DrawBorder(const TRect& ABounds) {
  if (FLines && FLines->AddGridLine(ABounds)) return;
  // The canvas sets the DC up for its own fill (its background mode and
  // colour among it): the texts set theirs again after.
  FTexts.End();
  FCanvas->FillRect(ABounds, FLineColor);
}

bool TcxGridRowPackedCells::Paint(int AIndex) {
  if (!FPack || AIndex < 0 || static_cast<size_t>(AIndex) >= FPack->Cells.size()) {
    FTexts.End();
    return false;
  }
  const Decision decision = static_cast<Decision>(FDecisions[AIndex]);
  if (decision == dOwnPainter) {
    FTexts.End();
    return false;
  }
  ++FPainted;
  if (decision == dNothing) return true;
  TcxGridPackedCell& cell = FPack->Cells[static_cast<size_t>(AIndex)];
  // The editor placed where the cell moved only when it draws: a text drawn
  // from the pack leaves it to follow whenever the cell hands it out.
  const auto placedEditor = [&]() {
    FTexts.End();
    if (cell.Flags & TcxGridPackedCell::pcPlaceEditor) {
      FRow->InternalCellViewInfos(AIndex)->EditViewInfo();
      cell.Flags &= ~TcxGridPackedCell::pcPlaceEditor;
    }
    return cell.Edit;
  };
  if (cell.Flags & TcxGridPackedCell::pcPlainText) {
    if (decision == dPaint) editors::cxEditFillRect(FCanvas, cell.EditBounds, cell.Ground);
    // From the pack when it holds a lone plain row; else the exact kind
    // (see isPlainText): its own DrawText.
    if ((cell.Flags & TcxGridPackedCell::pcDrawsText) &&
        (!(cell.Flags & TcxGridPackedCell::pcPackedText) || !FTexts.Draw(cell.PlainText)))
      static_cast<editors::TcxCustomTextEditViewInfo*>(placedEditor())
          ->editors::TcxCustomTextEditViewInfo::DrawText(FCanvas);
  } else {
    placedEditor()->Paint(FCanvas);
  }
  const TcxBorders borders = TcxBorders::FromBits(cell.Borders);
  if (!borders.empty())
    drawCellBorders(insideBorders(cell.Bounds, borders, FLineWidth), borders, FLineWidth,
                    [this](const TRect& R) { DrawBorder(R); });
  if (FExcludeCells) {
    FTexts.End();
    FCanvas->ExcludeClipRect(cell.Bounds);
  }
  return true;
}

void TcxGridRowsPainter::DrawDataRowCells(core::TcxCanvas* ACanvas, TcxGridDataRowViewInfo* ARowViewInfo) {
  if (TcxGridDataRowCellsAreaViewInfo* area = ARowViewInfo->CellsAreaViewInfo())
    if (area->DrawRowCells(ACanvas)) return;
  TcxGridRowPackedCells packed(ACanvas, ARowViewInfo);
  if (packed.Valid()) {
    for (int i = 0; i < ARowViewInfo->CellViewInfoCount(); ++i)
      if (!packed.Paint(i))
        if (TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(i)) cell->Paint(ACanvas);
    packed.EndTexts();
  } else {
    const TcxGridRowCellsGround ground(ACanvas, ARowViewInfo);
    TcxGridRowPlainCells plain(ACanvas, ARowViewInfo);
    for (int i = 0; i < ARowViewInfo->CellViewInfoCount(); ++i)
      if (TcxGridDataCellViewInfo* cell = ARowViewInfo->InternalCellViewInfos(i))
        if (plain.Reaches(cell) && !plain.Paint(cell)) cell->Paint(ACanvas);
  }
  if (TcxGridDataRowCellsAreaViewInfo* area = ARowViewInfo->CellsAreaViewInfo()) area->Paint(ACanvas);
}

// ---- the view ---------------------------------------------------------------------------------------

TcxGridTablePainter::~TcxGridTablePainter() = default;

bool TcxGridTablePainter::AddGridLine(const TRect& ABounds) {
  if (!FGridLines) return false;
  FGridLines->push_back(ABounds);
  return true;
}

void TcxGridTablePainter::PaintContent() {
  DrawGroupByBox();
  DrawIndicator();
  DrawHeader();
  DrawFooter();
  grid::TcxCustomGridTablePainter::PaintContent();
}

void TcxGridTablePainter::DrawGroupByBox() {
  if (TcxGridGroupByBoxViewInfo* box = GridViewInfo()->GroupByBoxViewInfo())
    if (box->Visible() && box->Height() > 0) box->Paint(Canvas());
}

void TcxGridTablePainter::DrawIndicator() {
  if (TcxGridIndicatorViewInfo* indicator = GridViewInfo()->IndicatorViewInfo())
    if (indicator->GetVisible() && indicator->Calculated()) indicator->Paint(Canvas());
}

void TcxGridTablePainter::DrawHeader() {
  if (TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo())
    if (header->Visible() && header->Height() > 0) header->Paint(Canvas());
}

void TcxGridTablePainter::DrawFooter() {
  if (TcxGridFooterViewInfo* footer = GridViewInfo()->FooterViewInfo())
    if (footer->Visible() && footer->Height() > 0) footer->Paint(Canvas());
}

void TcxGridTablePainter::DrawRecords() {
  FGridLines = std::make_unique<std::vector<TRect>>();
  // About as many lines as the last frame's: the list is not grown step by step.
  FGridLines->reserve(static_cast<size_t>(FLastGridLineCount) + 64);
  grid::TryFinally(
      [this] {
        TcxGridRowsPainter rows(Canvas(), GridViewInfo()->RecordsViewInfo());
        rows.Paint();
        DrawGridLines();
      },
      [this] { FGridLines.reset(); });
}

void TcxGridTablePainter::DrawGridLines() {
  const std::vector<TRect>& lines = *FGridLines;
  FLastGridLineCount = static_cast<int>(lines.size());
  if (lines.empty()) return;
  std::vector<gdi::POINT> points;
  std::vector<gdi::DWORD> counts(lines.size(), 2);
  points.reserve(lines.size() * 2);
  for (const TRect& r : lines) {
    points.push_back(gdi::POINT{r.left, r.top});
    // A line one pixel high is horizontal; anything else a one-pixel vertical.
    if (r.bottom - r.top == 1)
      points.push_back(gdi::POINT{r.right, r.top});
    else
      points.push_back(gdi::POINT{r.left, r.bottom});
  }
  core::TcxCanvas* canvas = Canvas();
  ui::TPen* pen = canvas->Pen();
  pen->SetStyle(ui::TPenStyle::psSolid);
  pen->SetWidth(1);
  pen->SetColor(GridViewInfo()->GridLineColor());
  gdi::PolyPolyline(canvas->Handle(), points.data(), counts.data(), static_cast<gdi::DWORD>(counts.size()));
}

bool TcxGridTablePainter::CanOffset(int AItemsOffset, int DX, int DY) {
  if (!grid::TcxCustomGridTablePainter::CanOffset(AItemsOffset, DX, DY)) return false;
  TcxGridTableViewInfo* info = GridViewInfo();
  auto* view = static_cast<TcxGridTableView*>(GridView());
  TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
  if (AItemsOffset == 0) {
    if (view->IsMasterView()) return false;
    if (info->HeaderViewInfo() && info->HeaderViewInfo()->GetBackgroundBitmap()) return false;
    if (rows->HasFilterRow() && !rows->FilterRowViewInfo()->Text().empty()) return false;
    if (rows->HasNewItemRow() && !rows->NewItemRowViewInfo()->Text().empty()) return false;
  }
  if (rows->GetGroupBackgroundBitmap()) return false;
  if (info->FooterViewInfo() && info->FooterViewInfo()->GetBackgroundBitmap()) return false;
  if (AItemsOffset != 0 && view->HasCellMerging()) return false;
  return !view->IsInplaceEditFormMode() && !view->IsFixedGroupsMode();
}

void TcxGridTablePainter::Offset(int) {
  TcxGridTableViewInfo* info = GridViewInfo();
  TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
  grid::TcxGridSite* site = Site();
  const int delta = rows->ItemsOffset();
  TRect offsetBounds, updateBounds;
  info->GetOffsetBounds(delta, offsetBounds, updateBounds);
  if (delta == 0) {
    GridView()->ViewChanged();
    return;
  }
  // Moved a page or more (a sort or a jump far away): no row stays, and
  // nothing but the rows and their indicator shows where the top is.
  if (std::abs(delta) >= offsetBounds.bottom - offsetBounds.top + std::abs(delta)) {
    InvalidateRecords();
    return;
  }
  // The pixels that stay move within the rectangle they come from and go to.
  const win::RECT scroll{offsetBounds.left, std::min(offsetBounds.top, offsetBounds.top + delta), offsetBounds.right,
                         std::max(offsetBounds.bottom, offsetBounds.bottom + delta)};
  // The pixels move: a locked picture the window still shows is taken first.
  if (grid::TcxCustomGrid* grid = GridView()->Control()) grid->LockedStatePaintHelper()->KeepImage();
  win::ScrollWindowEx(site->Handle(), 0, delta, &scroll, &scroll, nullptr, nullptr, 0);
  site->SkippedAreaScrolled(0, delta, scroll);
  const win::RECT update{updateBounds.left, updateBounds.top, updateBounds.right, updateBounds.bottom};
  win::InvalidateRect(site->Handle(), &update, true);
  // A row partly under the horizontal scroll bar shows the bar's pixels
  // there, not its own: where they land after the move it is drawn anew.
  if (site->HScrollBarVisible()) {
    const TRect bar = site->HScrollBar()->GetBoundsRect();
    win::RECT hidden{};
    if (gdi::IntersectRect(&hidden, &bar, &offsetBounds)) {
      hidden.top += delta;
      hidden.bottom += delta;
      win::InvalidateRect(site->Handle(), &hidden, true);
    }
  }
  // The indicator stands left of the moved area, yet its cells belong to the
  // rows: it is drawn again over the rows' height, or a row's mark stays
  // where the row was.
  TcxGridIndicatorViewInfo* indicator = info->IndicatorViewInfo();
  if (indicator && indicator->GetVisible()) {
    const TRect rowsArea = info->GetScrollableAreaBoundsVert();
    const win::RECT column{indicator->Bounds.left, rowsArea.top, indicator->Bounds.right, rowsArea.bottom};
    win::InvalidateRect(site->Handle(), &column, true);
  }
  auto* controller = static_cast<TcxGridTableView*>(GridView())->Controller();
  if (grid::TcxCustomGridRecordViewInfo* focused = rows->GetRealItem(controller->FocusedRecord()))
    Invalidate(focused->Bounds);
  if (grid::TcxGridEditingController* editing = controller->EditingController())
    if (editing->GetIsEditing() && editing->Edit() && editing->Edit()->HandleAllocated())
      win::RedrawWindow(editing->Edit()->Handle(), nullptr, nullptr,
                        win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN | win::RDW_ERASE);
}

void TcxGridTablePainter::InvalidateRecords() {
  TcxGridTableViewInfo* info = GridViewInfo();
  grid::TcxGridSite* site = Site();
  if (!site || !site->HandleAllocated()) return;
  // The rows' area with the indicator beside it, whose marks belong to the rows.
  TRect rows = info->GetScrollableAreaBoundsVert();
  if (TcxGridIndicatorViewInfo* indicator = info->IndicatorViewInfo())
    if (indicator->GetVisible()) rows.left = std::min(rows.left, indicator->Bounds.left);
  Invalidate(rows);
  auto* controller = static_cast<TcxGridTableView*>(GridView())->Controller();
  if (grid::TcxGridEditingController* editing = controller->EditingController())
    if (editing->GetIsEditing() && editing->Edit() && editing->Edit()->HandleAllocated())
      win::InvalidateRect(editing->Edit()->Handle(), nullptr, true);
}

void TcxGridTablePainter::Offset(int DX, int DY) {
  TcxGridTableViewInfo* info = GridViewInfo();
  grid::TcxGridSite* site = Site();
  TRect offsetBounds, updateBounds;
  info->GetOffsetBounds(DX, DY, offsetBounds, updateBounds);
  if (!painterRectEmpty(offsetBounds)) {
    const win::RECT scroll{std::min(offsetBounds.left, offsetBounds.left + DX), offsetBounds.top,
                           std::max(offsetBounds.right, offsetBounds.right + DX), offsetBounds.bottom};
    // The pixels move: a locked picture the window still shows is taken first.
    if (grid::TcxCustomGrid* grid = GridView()->Control()) grid->LockedStatePaintHelper()->KeepImage();
    win::ScrollWindowEx(site->Handle(), DX, 0, &scroll, &scroll, nullptr, nullptr, 0);
    site->SkippedAreaScrolled(DX, 0, scroll);
  }
  if (!painterRectEmpty(updateBounds)) {
    const win::RECT update{updateBounds.left, updateBounds.top, updateBounds.right, updateBounds.bottom};
    win::InvalidateRect(site->Handle(), &update, true);
  }
  auto* controller = static_cast<TcxGridTableView*>(GridView())->Controller();
  if (grid::TcxCustomGridRecordViewInfo* focused = info->RecordsViewInfo()->GetRealItem(controller->FocusedRecord()))
    Invalidate(focused->Bounds);
  // A locked grid's window paints nothing but its ground: what was invalidated
  // here waits for the lock's end, when the layout repaints only what it
  // changed.
  if (!GridView()->IsControlLocked()) win::UpdateWindow(site->Handle());
}

}  // namespace gridviews
