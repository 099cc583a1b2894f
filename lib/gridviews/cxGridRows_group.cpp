// Group rows: the caption cell with the expand button, the group summaries
// inline after the caption or under their columns, the fixed-group
// indicator and the bottom border under a fixed group row.
#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/ui/forms.h"

namespace gridviews {

namespace {

// A rectangle with swapped edges counts as empty too.
bool groupRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
// The left and top edges belong to the rectangle, the right and bottom ones do not. Of two cells
// at 10..50 and 50..90, only the second has x = 50.
bool groupRectHas(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
bool isOffice11(TcxGridTableView* AView) {
  return AView->OptionsView()->GroupRowStyle() == TcxGridGroupRowStyle::grsOffice11;
}

}  // namespace

// ---- group cell ---------------------------------------------------------------------------------

TcxGridGroupCellViewInfo::TcxGridGroupCellViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo)
    : grid::TcxGridTableCellViewInfo(ARowViewInfo) {}

TcxGridGroupRowViewInfo* TcxGridGroupCellViewInfo::RowViewInfo() const {
  // The static cast is valid because the constructor takes nothing but a group row's view info.
  return static_cast<TcxGridGroupRowViewInfo*>(RecordViewInfo());
}

TcxGridTableView* TcxGridGroupCellViewInfo::TableGridView() const { return RowViewInfo()->GridView(); }

int TcxGridGroupCellViewInfo::CalculateHeight() { return RowViewInfo()->GetDataHeight(); }

// The row places this cell LevelIndent() to the right of its own left edge, so the same amount
// comes off the width to end the cell at the row's right edge.
int TcxGridGroupCellViewInfo::CalculateWidth() { return RowViewInfo()->GetWidth() - RowViewInfo()->LevelIndent(); }

String TcxGridGroupCellViewInfo::GetText() {
  auto* row = RowViewInfo()->GroupRow();
  if (!row) return String();
  String text = row->GetDisplayCaption();
  // The grouped column can still change the caption here, so widths must be measured from the
  // cell's text and not from GetDisplayCaption().
  if (TcxGridColumn* column = row->GroupedColumn()) grid::TcxCustomGridTableItemAccess::DoGetDisplayText(column, row, text);
  return text;
}

// With a level indent of 18, a text area starting at 100 starts at 118 in an expandable row. The
// summaries are laid out from this rectangle as well, so they move along with the caption.
TRect TcxGridGroupCellViewInfo::GetTextAreaBounds() {
  TRect r = grid::TcxGridTableCellViewInfo::GetTextAreaBounds();
  // Room for the expand button.
  if (GridRecord() && GridRecord()->GetExpandable()) r.left += RowViewInfo()->GridViewInfo()->LevelIndent();
  return r;
}

core::TcxAlignmentVert TcxGridGroupCellViewInfo::GetAlignmentVert() {
  // In the Office 11 style the text sits at the bottom, and CalculateExpandButtonBounds puts the
  // button on that same line; the two have to change together.
  return isOffice11(TableGridView()) ? core::vaBottom : core::vaCenter;
}

ui::TBitmap* TcxGridGroupCellViewInfo::GetBackgroundBitmap() { return RowViewInfo()->GetBackgroundBitmap(); }

TcxBorders TcxGridGroupCellViewInfo::GetBorders() {
  TcxBorders borders = RowViewInfo()->GridViewInfo()->GetCellBorders(true, true);
  // The Office 11 style needs its separator line even when the grid line options give the cell no
  // bottom border.
  if (isOffice11(TableGridView())) borders.Include(core::bBottom);
  return borders;
}

TRect TcxGridGroupCellViewInfo::GetBorderBounds(TcxBorder ASide) {
  TRect r = grid::TcxGridTableCellViewInfo::GetBorderBounds(ASide);
  // Under an expanded group the line runs under the children's indent only
  // from the group's own level line on.
  if (ASide == core::bBottom && !isOffice11(TableGridView()) && RowViewInfo()->Expanded()) {
    TcxGridGroupRowViewInfo* row = RowViewInfo();
    // Only the left end moves; GetExpandedAreaBounds below finds the part left out by comparing
    // this result with the inherited one.
    r.left = row->LevelIndentVertLineBounds(row->Level()).left;
  }
  return r;
}

TRect TcxGridGroupCellViewInfo::GetExpandedAreaBounds() {
  // The strip lies between the full border's left end and the shortened one's. A full line from 20
  // and an own line from 38 give 20..38; in a collapsed row or the Office 11 style both start
  // alike and the strip is empty.
  const TRect own = GetBorderBounds(core::bBottom);
  TRect r = grid::TcxGridTableCellViewInfo::GetBorderBounds(core::bBottom);
  r.right = std::max(r.left, own.left);
  return r;
}

TColor TcxGridGroupCellViewInfo::GetBorderColor(TcxBorder ASide) {
  // The test is the same as in GetBorderWidth, so the separator's colour and its width are chosen
  // together; everywhere else the ordinary grid line is used.
  if (ASide == core::bBottom && isOffice11(TableGridView()))
    return TableGridView()->LookAndFeelPainter()->GridGroupRowStyleOffice11SeparatorColor();
  return RowViewInfo()->GridViewInfo()->GridLineColor();
}

int TcxGridGroupCellViewInfo::GetBorderWidth(TcxBorder ASide) {
  if (ASide == core::bBottom && isOffice11(TableGridView()))
    return RowViewInfo()->RowsViewInfo()->GetGroupRowSeparatorWidth();
  return RowViewInfo()->GridViewInfo()->GridLineWidth();
}

void TcxGridGroupCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TableGridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, AParams);
}

bool TcxGridGroupCellViewInfo::HasCustomDraw() { return TableGridView()->HasCustomDrawGroupCell(); }

bool TcxGridGroupCellViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  // The view's handler is asked only when the inherited drawing has not already dealt with the
  // cell.
  return grid::TcxGridTableCellViewInfo::CustomDraw(ACanvas) || TableGridView()->DoCustomDrawGroupCell(ACanvas, this);
}

grid::TcxGridCellPainterClass TcxGridGroupCellViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridGroupCellPainter>;
}

// ---- spacer -----------------------------------------------------------------------------------

TcxGridGroupRowSpacerViewInfo::TcxGridGroupRowSpacerViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo,
                                                             const String& AText)
    : grid::TcxCustomGridViewCellViewInfo(ARowViewInfo->GridViewInfo()), FRowViewInfo(ARowViewInfo), FText(AText) {}

void TcxGridGroupRowSpacerViewInfo::SetSpacerText(const String& AValue) {
  FText = AValue;
  // The spacer's width is measured from its text, so the parameters have to be worked out again
  // once the text changes.
  CalculateParamsNeeded();
}

int TcxGridGroupRowSpacerViewInfo::CalculateWidth() {
  // The parameters must be ready before TextWidth() measures with them; an empty text takes no
  // room at all.
  CalculateParams();
  return FText.empty() ? 0 : TextWidth();
}

// The height is read from the caption cell's bounds, so the caption has to be calculated before
// any spacer. The row's Calculate keeps that order.
int TcxGridGroupRowSpacerViewInfo::CalculateHeight() { return FRowViewInfo->CellViewInfo()->Bounds.bottom -
                                                              FRowViewInfo->CellViewInfo()->Bounds.top; }

core::TcxAlignmentVert TcxGridGroupRowSpacerViewInfo::GetAlignmentVert() {
  // Taken from the caption cell, as the summary cells do, so that caption, spacers and summaries
  // share one text line.
  return FRowViewInfo->CellViewInfo()->GroupAlignmentVert();
}

TRect TcxGridGroupRowSpacerViewInfo::GetTextAreaBounds() {
  const TRect r = ContentBounds();
  // The inset of 2 pixels at the top and bottom matches the summary cell's text area; a different
  // value here would set the brackets off from the summary text.
  return TRect{r.left, r.top + 2, r.right, r.bottom - 2};
}

void TcxGridGroupRowSpacerViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  FRowViewInfo->GridView()->Styles()->GetGroupSummaryParams(FRowViewInfo->GroupRow(), nullptr, AParams);
}

// ---- summary cell -------------------------------------------------------------------------------

TcxGridGroupSummaryCellViewInfo::TcxGridGroupSummaryCellViewInfo(TcxGridGroupRowViewInfo* ARowViewInfo,
                                                                 data::TcxDataSummaryItem* ASummaryItem,
                                                                 const rtl::Variant& AValue)
    : grid::TcxCustomGridViewCellViewInfo(ARowViewInfo->GridViewInfo()),
      FRowViewInfo(ARowViewInfo),
      FSummaryItem(ASummaryItem),
      FValue(AValue) {
  // GetSeparatorText() reads FRowViewInfo, so the separator can only be made once that field is
  // set.
  FSeparatorViewInfo = std::make_unique<TcxGridGroupRowSpacerViewInfo>(ARowViewInfo, GetSeparatorText());
}

TcxGridGroupSummaryCellViewInfo::~TcxGridGroupSummaryCellViewInfo() = default;

String TcxGridGroupSummaryCellViewInfo::GetSeparatorText() {
  // The last cell of a run has no separator. The others get the items' separator and a space, so
  // "," becomes ", "; without summary items a single space is left.
  if (FIsLast) return String();
  data::TcxDataGroupSummaryItems* items = nullptr;
  const data::TcxDataSummaryValues* values = nullptr;
  TcxGridGroupRow* row = FRowViewInfo->GroupRow();
  if (!row || !row->GetGroupSummaryInfo(items, values) || !items) return String(u" ");
  return items->Separator() + u" ";
}

void TcxGridGroupSummaryCellViewInfo::SetIsLast(bool AValue) {
  if (FIsLast == AValue) return;
  FIsLast = AValue;
  // The separator's text depends on the flag, so it is replaced at once. The flag must be settled
  // before the cells' widths are collected, as the separator is part of the width.
  FSeparatorViewInfo->SetSpacerText(GetSeparatorText());
}

TcxGridColumn* TcxGridGroupSummaryCellViewInfo::GetColumn() {
  // Null when the summary is linked to no column; the callers then fall back to what the view
  // provides.
  return dynamic_cast<TcxGridColumn*>(FSummaryItem->ItemLink());
}

int TcxGridGroupSummaryCellViewInfo::CalculateWidth() {
  // -1 means not measured yet. The kept width leaves the separator out, because SetIsLast can
  // change that part without touching the summary text.
  if (FTextWidth == -1) {
    CalculateParams();
    FTextWidth = Text().empty() ? 0 : TextWidth();
  }
  return FSeparatorViewInfo->Width() + FTextWidth;
}

// The height comes from the rectangle the row assigned and is not measured from the text.
int TcxGridGroupSummaryCellViewInfo::CalculateHeight() { return Bounds.bottom - Bounds.top; }

String TcxGridGroupSummaryCellViewInfo::GetText() {
  // A value that fails to format is reported and the cell keeps its text.
  try {
    return FSummaryItem->FormatValue(FValue, false);
  } catch (...) {
    ui::Application->HandleException(std::current_exception(), this);
  }
  return Text();
}

grid::TcxAlignmentHorz TcxGridGroupSummaryCellViewInfo::GetAlignmentHorz() {
  TcxGridColumn* column = GetColumn();
  // The column's alignment matters inside the cell only in the distributing layout, where a cell
  // can be wider than its text. In the other layouts the row shifts the cells as a block instead.
  if (column && FRowViewInfo->SummaryCellLayout() == TcxGridGroupSummaryLayout::gslAlignWithColumnsAndDistribute)
    return column->GroupSummaryAlignment();
  return ui::TAlignment::taLeftJustify;
}

core::TcxAlignmentVert TcxGridGroupSummaryCellViewInfo::GetAlignmentVert() {
  return FRowViewInfo->CellViewInfo()->GroupAlignmentVert();
}

TRect TcxGridGroupSummaryCellViewInfo::GetTextAreaBounds() {
  const TRect r = ContentBounds();
  // Room for the separator is kept at the right: a content area of 100..160 with a separator of 10
  // leaves the text 100..150. A cell narrower than its separator gets an empty text area and not
  // an inverted one.
  TRect text{r.left, r.top + 2, r.right - FSeparatorViewInfo->Width(), r.bottom - 2};
  text.right = std::max(text.right, text.left);
  return text;
}

TRect TcxGridGroupSummaryCellViewInfo::GetSeparatorBounds() {
  const TRect area = GetTextAreaBounds();
  CalculateParams();
  const int textRight = area.left + (Text().empty() ? 0 : TextWidth());
  // A text too long for its area puts the separator at the area's right edge: with an area of
  // 100..150 and a text of 80 it starts at 150 and not at 180.
  const int left = std::min(textRight, area.right);
  return TRect{left, Bounds.top, left + FSeparatorViewInfo->Width(), Bounds.bottom};
}

void TcxGridGroupSummaryCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The inherited call sets Bounds, which GetSeparatorBounds() reads, so it has to come first.
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  FSeparatorViewInfo->Calculate(GetSeparatorBounds());
}

void TcxGridGroupSummaryCellViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  // The separator keeps bounds of its own and would stay behind when the row scrolls.
  FSeparatorViewInfo->DoOffset(DX, DY);
}

void TcxGridGroupSummaryCellViewInfo::BeforeRecalculation() {
  grid::TcxCustomGridViewCellViewInfo::BeforeRecalculation();
  FSeparatorViewInfo->BeforeRecalculation();
}

void TcxGridGroupSummaryCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  FRowViewInfo->GridView()->Styles()->GetGroupSummaryCellParams(FRowViewInfo->GroupRow(), FSummaryItem, AParams);
}

bool TcxGridGroupSummaryCellViewInfo::HasCustomDraw() {
  TcxGridColumn* column = GetColumn();
  return (column && column->HasCustomDrawGroupSummaryCell()) || FRowViewInfo->GridView()->HasCustomDrawGroupSummaryCell();
}

bool TcxGridGroupSummaryCellViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  // The first one to handle the drawing ends the chain: the inherited code, then the summary's
  // column, then the view.
  if (grid::TcxCustomGridViewCellViewInfo::CustomDraw(ACanvas)) return true;
  TcxGridGroupRow* row = FRowViewInfo->GroupRow();
  TcxGridColumn* column = GetColumn();
  if (column && column->DoCustomDrawGroupSummaryCell(ACanvas, row, FSummaryItem, this)) return true;
  return FRowViewInfo->GridView()->DoCustomDrawGroupSummaryCell(ACanvas, row, column, FSummaryItem, this);
}

void TcxGridGroupSummaryCellViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  // The cast relies on this cell's hit tests being created as TcxGridGroupSummaryHitTest; a change
  // of the hit test class has to keep that.
  auto* hit = static_cast<TcxGridGroupSummaryHitTest*>(AHitTest);
  // The hit reports the whole row's view info and record, and the summary item tells which summary
  // was hit.
  hit->SetViewInfo(FRowViewInfo);
  hit->SetGridRecord(FRowViewInfo->GridRecord());
  hit->SummaryItem = FSummaryItem;
}

grid::TcxGridCellPainterClass TcxGridGroupSummaryCellViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridGroupSummaryCellPainter>;
}

// ---- group row ------------------------------------------------------------------------------------

TcxGridGroupRowViewInfo::TcxGridGroupRowViewInfo(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                 grid::TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARecordsViewInfo, ARecord) {
  // The order counts: whether spacers are needed is decided from the summary cells, so those are
  // created before them.
  FCellViewInfo = std::make_unique<TcxGridGroupCellViewInfo>(this);
  CreateSummaryCellViewInfos();
  CreateSpacerViewInfos();
}

TcxGridGroupRowViewInfo::~TcxGridGroupRowViewInfo() {
  // The two lists of plain pointers are emptied before the vector that owns the cells, so they
  // never hold pointers to freed cells.
  FSummaryEndingSpacerViewInfo.reset();
  FSummaryBeginningSpacerViewInfo.reset();
  FAllSummaryCells.clear();
  FSummaryCellsWithoutColumns.clear();
  FSummaryCellViewInfos.clear();
  FCellViewInfo.reset();
}

// Null when the record is not a group row, which the callers below check.
TcxGridGroupRow* TcxGridGroupRowViewInfo::GroupRow() const { return dynamic_cast<TcxGridGroupRow*>(GridRecord()); }

TcxGridGroupRowStyle TcxGridGroupRowViewInfo::RowStyle() { return GridView()->OptionsView()->GroupRowStyle(); }

TcxGridGroupSummaryLayout TcxGridGroupRowViewInfo::SummaryCellLayout() {
  // A view info that cannot align summaries with columns gets the standard layout whatever the
  // option says, so the layout must be asked for here and not read from the options.
  if (!GridViewInfo()->SupportsGroupSummariesAlignedWithColumns()) return TcxGridGroupSummaryLayout::gslStandard;
  return GridView()->OptionsView()->GroupSummaryLayout();
}

void TcxGridGroupRowViewInfo::CreateSummaryCellViewInfos() {
  TcxGridGroupRow* row = GroupRow();
  data::TcxDataGroupSummaryItems* items = nullptr;
  const data::TcxDataSummaryValues* values = nullptr;
  if (!row || !row->GetGroupSummaryInfo(items, values) || !items || !values) return;
  for (int i = 0; i < items->Count(); ++i) {
    auto* item = static_cast<data::TcxDataSummaryItem*>(items->Items(i));
    // Skipped items still advance i, because the values are stored by item position: if item 0
    // belongs to a footer and item 1 to the group, the only cell made takes value 1.
    if (item->Position() != data::spGroup) continue;
    // Values missing from the array (items added since the last summing) show nothing.
    const rtl::Variant value = static_cast<size_t>(i) < values->size() ? (*values)[static_cast<size_t>(i)] : rtl::Variant();
    // This vector owns the cells; the other two lists point into it. As each cell is allocated on
    // its own, the pointers stay good while the vector grows.
    FSummaryCellViewInfos.push_back(std::make_unique<TcxGridGroupSummaryCellViewInfo>(this, item, value));
    FAllSummaryCells.push_back(FSummaryCellViewInfos.back().get());
    if (!FSummaryCellViewInfos.back()->CanAlignWithColumn())
      FSummaryCellsWithoutColumns.push_back(FSummaryCellViewInfos.back().get());
  }
}

void TcxGridGroupRowViewInfo::CreateSpacerViewInfos() {
  // CalculateSummaryCells uses both spacers without a null check under this same condition, so its
  // outcome must not change during the life of the view info.
  if (!HasUnalignableSummaryCells()) return;
  FSummaryBeginningSpacerViewInfo =
      std::make_unique<TcxGridGroupRowSpacerViewInfo>(this, GetSummaryBeginningSpacerText());
  FSummaryEndingSpacerViewInfo = std::make_unique<TcxGridGroupRowSpacerViewInfo>(this, GetSummaryEndingSpacerText());
}

String TcxGridGroupRowViewInfo::GetSummaryBeginningSpacerText() {
  data::TcxDataGroupSummaryItems* items = nullptr;
  const data::TcxDataSummaryValues* values = nullptr;
  if (!GroupRow() || !GroupRow()->GetGroupSummaryInfo(items, values) || !items) return String(u" ");
  // The space parts the summaries from the caption. With begin text "(", separator "," and end
  // text ")" a row reads "City : Rome (Sum=5, Count=2)".
  return String(u" ") + items->BeginText();
}

String TcxGridGroupRowViewInfo::GetSummaryEndingSpacerText() {
  data::TcxDataGroupSummaryItems* items = nullptr;
  const data::TcxDataSummaryValues* values = nullptr;
  if (!GroupRow() || !GroupRow()->GetGroupSummaryInfo(items, values) || !items) return String();
  return items->EndText();
}

bool TcxGridGroupRowViewInfo::HasUnalignableSummaryCells() {
  if (FSummaryCellViewInfos.empty()) return false;
  // In the standard layout every summary goes inline after the caption, including those linked to
  // a column.
  if (SummaryCellLayout() == TcxGridGroupSummaryLayout::gslStandard) return true;
  return !FSummaryCellsWithoutColumns.empty();
}

const std::vector<TcxGridGroupSummaryCellViewInfo*>& TcxGridGroupRowViewInfo::GetUnalignableSummaryCells() {
  // This must agree with HasUnalignableSummaryCells(): whenever that answers true, the list chosen
  // here has at least one cell.
  return SummaryCellLayout() == TcxGridGroupSummaryLayout::gslStandard ? FAllSummaryCells
                                                                        : FSummaryCellsWithoutColumns;
}

bool TcxGridGroupRowViewInfo::GetSummaryCellAutoWidth() {
  return SummaryCellLayout() == TcxGridGroupSummaryLayout::gslAlignWithColumnsAndDistribute;
}

bool TcxGridGroupRowViewInfo::GetAutoHeight() {
  // A group row height of 0 in the options stands for automatic; any other value fixes the height.
  return TcxCustomGridRowViewInfo::GetAutoHeight() && GridView()->OptionsView()->GroupRowHeight() == 0;
}

int TcxGridGroupRowViewInfo::CalculateHeight() {
  int height;
  if (GetAutoHeight()) {
    // Params is read on the next line, so it has to be worked out first.
    FCellViewInfo->CalculateParams();
    height = RowsViewInfo()->CalculateCustomGroupRowHeight(false, FCellViewInfo->Params);
    // Only the automatic height is adjusted for touch; a height given by the options is taken as
    // it is.
    lookandfeel::dxAdjustToTouchableSize(height);
  } else {
    height = RowsViewInfo()->GroupRowHeight();
  }
  return height + TcxCustomGridRowViewInfo::CalculateHeight();
}

bool TcxGridGroupRowViewInfo::CanSize() { return GridView()->OptionsCustomize()->GroupRowSizing(); }

void TcxGridGroupRowViewInfo::CheckRowHeight(int& AValue) {
  const int nonBase = GetNonBaseHeight();
  // The limit applies to the row without its non-base part. With 20 non-base and a default of 18,
  // a wish for 15 becomes 38, while 60 stays 60.
  AValue = std::max(std::max(AValue - nonBase, 1), GridView()->OptionsView()->DefaultGroupRowHeight()) + nonBase;
}

// The Office 11 style draws its line as the group cell's bottom border, so a separator here would
// be a second one.
bool TcxGridGroupRowViewInfo::GetShowSeparator() { return !isOffice11(GridView()); }

TRect TcxGridGroupRowViewInfo::GetSeparatorBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetSeparatorBounds();
  // Below an expanded row the separator starts one level further in; GetSeparatorIndentBounds
  // covers the piece this leaves at the left.
  if (Expanded()) r.left += GridViewInfo()->LevelIndent();
  return r;
}

TRect TcxGridGroupRowViewInfo::GetSeparatorIndentBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetSeparatorBounds();
  // With a full separator of 0..200 and an indent of 18, an expanded row gets 0..18 here and
  // 18..200 above; a collapsed row gets an empty strip.
  r.right = GetSeparatorBounds().left;
  return r;
}

bool TcxGridGroupRowViewInfo::HasFooter(int ALevel) {
  if (TcxCustomGridRowViewInfo::HasFooter(ALevel)) return true;
  // A collapsed group shows its own footer.
  TcxGridTableView* view = GridView();
  TcxGridGroupRow* row = GroupRow();
  // Once the row is expanded, or for any other level, the inherited answer stands.
  if (view->OptionsView()->GroupFooters() != TcxGridGroupFootersMode::gfAlwaysVisible || ALevel != 0 || !row ||
      row->GetExpanded())
    return false;
  TcxGridColumn* column = row->GroupedColumn();
  return column && column->CanShowGroupFooters();
}

void TcxGridGroupRowViewInfo::SetRowHeight(int AValue) {
  // The option holds the height without the non-base part, so 45 with 20 non-base stores 25, and
  // it applies to all group rows of the view. An unchanged height is not written, which keeps an
  // automatic height automatic.
  if (AValue != GetRowHeight()) GridView()->OptionsView()->SetGroupRowHeight(AValue - GetNonBaseHeight());
}

TRect TcxGridGroupRowViewInfo::GetExpandButtonAreaBounds() {
  TRect r = FCellViewInfo->ContentBounds();
  // The area is the whole strip that GetTextAreaBounds keeps free of text, wider than the button
  // drawn in it.
  r.right = r.left + GridViewInfo()->LevelIndent();
  return r;
}

void TcxGridGroupRowViewInfo::CalculateExpandButtonBounds(TRect& ABounds) {
  // A row without an area gets an empty button rectangle, since centring would otherwise still
  // give one of full size.
  if (groupRectEmpty(Bounds)) {
    ABounds = TRect{};
    return;
  }
  TRect area = FCellViewInfo->ContentBounds();
  // The Office 11 button sits on the text line at the bottom.
  if (isOffice11(GridView())) area.top = area.bottom - FCellViewInfo->TextHeightWithOffset();
  const int size = GridView()->LookAndFeelPainter()->ExpandButtonSize();
  const int left = area.left + GridViewInfo()->ExpandButtonIndent();
  // With an area of 100..130 and a button of 9, the top is 100 + 21 / 2 = 110. In the Office 11
  // style with a text height of 16 the area is 114..130 and the top 117.
  const int top = area.top + (area.bottom - area.top - size) / 2;
  ABounds = TRect{left, top, left + size, top + size};
}

TRect TcxGridGroupRowViewInfo::GetFocusRectBounds() {
  TRect r = TcxCustomGridRowViewInfo::GetFocusRectBounds();
  // The focus rectangle ends with the caption cell's content, leaving out the cell's bottom border
  // and whatever the row has below it.
  r.bottom = FCellViewInfo->ContentBounds().bottom;
  return r;
}

ui::TBitmap* TcxGridGroupRowViewInfo::GetBackgroundBitmap() { return RowsViewInfo()->GetGroupBackgroundBitmap(); }

TcxBorders TcxGridGroupRowViewInfo::GetBorders() {
  // The row has a border of its own only in the elongated case; GetBorderBounds makes the same
  // test before it uses the stored left position.
  return HasElongateBottomBorder() ? TcxBorders{core::bBottom} : TcxBorders{};
}

TRect TcxGridGroupRowViewInfo::GetBorderBounds(TcxBorder ASide) {
  TRect r = TcxCustomGridRowViewInfo::GetBorderBounds(ASide);
  if (HasElongateBottomBorder()) r.left = FBottomBorderLeftPosition;
  return r;
}

TColor TcxGridGroupRowViewInfo::GetBorderColor(TcxBorder) { return GridViewInfo()->GridLineColor(); }

int TcxGridGroupRowViewInfo::GetBorderWidth(TcxBorder) { return GridViewInfo()->GridLineWidth(); }

bool TcxGridGroupRowViewInfo::HasFixedGroupIndicator() {
  if (!IsFixedOnTop()) return false;
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  const int index = Index();
  // The last row shown has no row after it to compare with, so it gets no indicator.
  if (index < 0 || index + 1 >= rows->Count()) return false;
  TcxCustomGridRowViewInfo* next = rows->Items(index + 1);
  if (!next || !next->GridRecord() || !GridRecord()) return false;
  // Either sign shows that rows are hidden beneath the fixed group: a gap in the record indexes,
  // such as record 5 followed by 9, or a next row whose content has already slid up under this
  // one.
  return next->GridRecord()->Index() > GridRecord()->Index() + 1 ||
         next->GetContentBounds().top < GetContentBounds().bottom;
}

TRect TcxGridGroupRowViewInfo::GetFixedGroupIndicatorBounds() {
  const ui::TSize size = GridView()->LookAndFeelPainter()->GetFixedGroupIndicatorSize();
  const TRect content = GetContentBounds();
  // The indicator keeps 4 pixels from the right edge that is visible: with content to 900 and a
  // client area to 600 it ends at 596.
  const int right = std::min(content.right, GridViewInfo()->ClientBounds().right) - 4;
  const int top = content.top + (content.bottom - content.top - size.cy) / 2;
  return TRect{right - size.cx, top, right, top + size.cy};
}

void TcxGridGroupRowViewInfo::CalculateBottomBorderLeftPosition() {
  // The position is reset on each pass, so a row that is no longer fixed does not keep an old
  // border.
  FBottomBorderLeftPosition = kNoBottomBorderLeft;
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  const int index = Index();
  if (index < 0 || index + 1 >= rows->Count() || !HasFixedGroupIndicator()) return;
  TcxCustomGridRowViewInfo* next = rows->Items(index + 1);
  // A deeper next row still belongs to this group, and the border is left unset; only a row of the
  // same or a higher level has its indent bridged.
  if (!next || next->Level() > Level()) return;
  // The border reaches over the indents of the rows that scroll under it.
  FBottomBorderLeftPosition = Bounds.left + GridViewInfo()->GetVisualLevel(next->Level()) * GridViewInfo()->LevelIndent();
}

void TcxGridGroupRowViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  CalculateBottomBorderLeftPosition();
  TcxCustomGridRowViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The caption cell comes before the summaries, because their area is measured from its bounds
  // and its text.
  FCellViewInfo->Calculate(ALeft + LevelIndent(), ATop);
  CalculateSummaryCells();
}

TRect TcxGridGroupRowViewInfo::GetSummaryCellsAreaBounds(bool AForAlignableCells) {
  TRect r = FCellViewInfo->ContentBounds();
  const TRect textArea = FCellViewInfo->GetTextAreaBounds();
  r.right = textArea.right;
  // The caption's text and width are read just below, so the parameters must be ready by then.
  FCellViewInfo->CalculateParams();
  const String& caption = FCellViewInfo->Text();
  const int textRight = textArea.left + (caption.empty() ? 0 : FCellViewInfo->TextWidthWithOffset());
  // The summaries begin where the caption ends: a text area of 118..400 and a caption 90 wide give
  // 208. A caption that fills the area leaves them nothing.
  r.left = std::min(textRight, r.right);
  if (AForAlignableCells) {
    // Column summaries start after the inline ones, so the ending spacer must already have its
    // final bounds. The 4 pixels added next keep them apart from the text before.
    if (HasUnalignableSummaryCells() && FSummaryEndingSpacerViewInfo) r.left = FSummaryEndingSpacerViewInfo->Bounds.right;
    r.left += 4;
  } else {
    // The inline cells give up room for both spacers: 208..400 with spacers of 6 and 5 becomes
    // 214..395.
    if (FSummaryBeginningSpacerViewInfo) r.left += FSummaryBeginningSpacerViewInfo->Width();
    if (FSummaryEndingSpacerViewInfo) r.right -= FSummaryEndingSpacerViewInfo->Width();
    r.right = std::max(r.right, r.left);
  }
  return r;
}

TRect TcxGridGroupRowViewInfo::GetColumnSummaryCellsAreaBounds(TcxGridColumnHeaderViewInfo* AHeader) {
  TRect r = GetSummaryCellsAreaBounds(true);
  // The header's data area, less 2 pixels on each side, is cut by the caption's end: a header
  // whose data spans 180..260 leaves 208..258 after a caption area that starts at 208. The result
  // can be inverted, which the caller corrects.
  r.left = std::max(r.left, AHeader->DataOffset() + 2);
  r.right = std::min(r.right, AHeader->Bounds.right - 2);
  return r;
}

TRect TcxGridGroupRowViewInfo::GetSummaryBeginningSpacerBounds() {
  const TRect area = GetSummaryCellsAreaBounds(false);
  const int right = FCellViewInfo->GetTextAreaBounds().right;
  // The area already starts behind this spacer, so its width is taken off again to get back to the
  // caption's end: 214 - 6 = 208.
  const int left = std::min(area.left - FSummaryBeginningSpacerViewInfo->Width(), right);
  return TRect{left, area.top, std::min(area.left, right), area.bottom};
}

TRect TcxGridGroupRowViewInfo::GetSummaryEndingSpacerBounds() {
  const TRect area = GetSummaryCellsAreaBounds(false);
  const std::vector<TcxGridGroupSummaryCellViewInfo*>& cells = GetUnalignableSummaryCells();
  const int right = FCellViewInfo->GetTextAreaBounds().right;
  // The spacer follows the last cell as it was actually placed, so the cells have to be calculated
  // before this is called.
  const int left = std::min(cells.empty() ? area.left : cells.back()->Bounds.right, right);
  return TRect{left, area.top, std::min(left + FSummaryEndingSpacerViewInfo->Width(), right), area.bottom};
}

void TcxGridGroupRowViewInfo::CalculateSummaryCellWidths(const std::vector<TcxGridGroupSummaryCellViewInfo*>& ACells,
                                                         int AAvailableWidth, bool AAutoWidth, std::vector<int>& AWidths) {
  AWidths.clear();
  core::TcxAutoWidthObject autoWidth(static_cast<int>(ACells.size()));
  autoWidth.SetAvailableWidth(AAvailableWidth);
  for (TcxGridGroupSummaryCellViewInfo* cell : ACells) {
    core::TcxAutoWidthItem* item = autoWidth.AddItem();
    item->Width = cell->Width();
    // The natural width is also the minimum, so distributing the area is not meant to squeeze a
    // cell below its text and separator.
    item->MinWidth = item->Width;
  }
  if (AAutoWidth) autoWidth.Calculate();
  for (int i = 0; i < autoWidth.Count(); ++i)
    AWidths.push_back(AAutoWidth ? autoWidth.Items(i)->AutoWidth : autoWidth.Items(i)->Width);
}

void TcxGridGroupRowViewInfo::CalculateSummaryCells(const std::vector<TcxGridGroupSummaryCellViewInfo*>& ACells,
                                                    const TRect& AAreaBounds, ui::TAlignment AAlignment,
                                                    bool AAutoWidth) {
  std::vector<int> widths;
  CalculateSummaryCellWidths(ACells, AAreaBounds.right - AAreaBounds.left, AAutoWidth, widths);
  int total = 0;
  for (int w : widths) total += w;
  int left = AAreaBounds.left;
  // Alignment has a meaning only when room is left over and is not distributed. For 200..300 and a
  // total of 60 the cells start at 240 when aligned right and at 220 when centred; otherwise they
  // start at the left.
  if (!AAutoWidth && total < AAreaBounds.right - AAreaBounds.left) {
    if (AAlignment == ui::TAlignment::taRightJustify)
      left = AAreaBounds.right - total;
    else if (AAlignment == ui::TAlignment::taCenter)
      left = (AAreaBounds.left + AAreaBounds.right - total) / 2;
  }
  for (size_t i = 0; i < ACells.size(); ++i) {
    // Cells that do not fit are cut at the area's right edge. Two cells of 60 in 200..300 get
    // 200..260 and 260..300, and a third gets the empty 300..300, so each still receives defined
    // bounds.
    const int right = std::min(left + widths[i], AAreaBounds.right);
    ACells[i]->Calculate(TRect{left, AAreaBounds.top, std::max(right, left), AAreaBounds.bottom});
    left = std::max(right, left);
  }
}

void TcxGridGroupRowViewInfo::CalculateSummaryCells() {
  if (FSummaryCellViewInfos.empty()) return;
  if (HasUnalignableSummaryCells()) {
    const std::vector<TcxGridGroupSummaryCellViewInfo*>& cells = GetUnalignableSummaryCells();
    FSummaryBeginningSpacerViewInfo->Calculate(GetSummaryBeginningSpacerBounds());
    // The flags are set before the widths are collected in the next call, since the last cell is
    // narrower by its separator.
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->SetIsLast(i + 1 == cells.size());
    CalculateSummaryCells(cells, GetSummaryCellsAreaBounds(false), ui::TAlignment::taLeftJustify, false);
    // This has to follow the cells, whose last bounds it reads, and precede the column pass below,
    // which starts behind this spacer.
    FSummaryEndingSpacerViewInfo->Calculate(GetSummaryEndingSpacerBounds());
  }
  if (SummaryCellLayout() == TcxGridGroupSummaryLayout::gslStandard) return;
  TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo();
  // Without a header the column summaries are not calculated in this pass; GetHitTest asks each
  // cell for that before it uses its bounds.
  if (!header) return;
  for (int i = 0; i < header->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = header->Items(i);
    std::vector<TcxGridGroupSummaryCellViewInfo*> cells;
    for (TcxGridGroupSummaryCellViewInfo* cell : FAllSummaryCells)
      if (cell->GetColumn() == item->Column()) cells.push_back(cell);
    if (cells.empty()) continue;
    // Last is counted within each column here, so two summaries under one column are separated
    // while neighbouring columns are not.
    for (size_t k = 0; k < cells.size(); ++k) cells[k]->SetIsLast(k + 1 == cells.size());
    // A column scrolled out of view leaves its summaries an empty area.
    TRect area = GetColumnSummaryCellsAreaBounds(item);
    if (area.right < area.left) area.right = area.left;
    CalculateSummaryCells(cells, area, item->Column()->GroupSummaryAlignment(), GetSummaryCellAutoWidth());
  }
}

void TcxGridGroupRowViewInfo::Offset(int DX, int DY) {
  TcxCustomGridRowViewInfo::Offset(DX, DY);
  FCellViewInfo->DoOffset(DX, DY);
  if (FSummaryBeginningSpacerViewInfo) FSummaryBeginningSpacerViewInfo->DoOffset(DX, DY);
  // Only the owning vector is walked. The two pointer lists name the same cells, and going through
  // them as well would move those cells twice.
  for (auto& cell : FSummaryCellViewInfos) cell->DoOffset(DX, DY);
  if (FSummaryEndingSpacerViewInfo) FSummaryEndingSpacerViewInfo->DoOffset(DX, DY);
}

void TcxGridGroupRowViewInfo::BeforeRecalculation() {
  TcxCustomGridRowViewInfo::BeforeRecalculation();
  FCellViewInfo->BeforeRecalculation();
  for (auto& cell : FSummaryCellViewInfos) cell->BeforeRecalculation();
}

grid::TcxCustomGridHitTest* TcxGridGroupRowViewInfo::GetHitTest(const TPoint& P) {
  grid::TcxCustomGridHitTest* hit = TcxCustomGridRowViewInfo::GetHitTest(P);
  // Only a plain hit on the record is refined, so a more specific inherited hit keeps its
  // priority, and the record hit remains when no summary cell answers.
  if (hit && hit->HitTestCode() == grid::htRecord)
    for (auto& cell : FSummaryCellViewInfos)
      if (cell->Calculated() && groupRectHas(cell->Bounds, P))
        if (grid::TcxCustomGridHitTest* summaryHit = cell->GetHitTest(P)) return summaryHit;
  return hit;
}

grid::TcxGridCellPainterClass TcxGridGroupRowViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridGroupRowPainter>;
}

}  // namespace gridviews
