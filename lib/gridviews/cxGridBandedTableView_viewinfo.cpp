// The banded view's layout: band header heights by level, band widths
// (natural, minimum, maximum, shared out among children and among the
// columns of every band row), positions of fixed and scrolling bands, the
// column headers in their band rows, cells placed by line, and the cells
// area items of a data row with their separators and inner lines.
#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView_controller.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

namespace {
// Lines times a line's height, kept within the ceiling of a record: a view
// of very many band rows must not overflow.
int bandedLinesHeight(int ALines, int ALineHeight) {
  // The product is formed in 64 bits before it is compared with the ceiling. Multiplied as int it
  // could wrap first, and the wrapped value would pass under the limit unnoticed.
  const long long height = static_cast<long long>(ALines) * ALineHeight;
  return static_cast<int>(std::min<long long>(height, static_cast<long long>(cxGridMaxSize) * cxGridMaxLineCount));
}
}  // namespace

namespace {

// Right and bottom edges are excluded, so two rectangles that merely touch do not both claim a
// point. An empty TRect{} contains no point, which lets GetSizingEdgeBounds and
// RowsDropStripBounds return one to mean that there is no such zone.
bool bandRectHas(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

TRect bandRectMoved(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}

TcxGridBandedColumn* bandedColumnOf(TcxGridColumn* AColumn) { return dynamic_cast<TcxGridBandedColumn*>(AColumn); }

// Gives null for a null column, for a column that is not banded, and for one whose position has no
// band. Callers use the result both as a test and as the band.
TcxGridBand* bandOf(TcxGridColumn* AColumn) {
  TcxGridBandedColumn* column = bandedColumnOf(AColumn);
  return column ? column->Position()->Band() : nullptr;
}

// The band reached from AStart by following last (or first) visible children
// down to ALevel; none when the path ends above it.
TcxGridBand* separatorBandAt(TcxGridBand* AStart, int ALevel, bool ALast) {
  // Level 0 gives AStart itself. One path is followed and nothing is searched: with ALast and
  // ALevel 2 the answer is the last child of the last child, and null if that last child has no
  // visible children, even when an earlier sibling goes deeper.
  TcxGridBand* band = AStart;
  for (int level = 0; band && level < ALevel; ++level) {
    if (band->VisibleChildBandCount() == 0) return nullptr;
    band = band->VisibleChildBands(ALast ? band->VisibleChildBandCount() - 1 : 0);
  }
  return band;
}

}  // namespace

// ---- hit tests ------------------------------------------------------------------------------------------

void TcxGridBandHitTest::Assign(grid::TcxCustomGridHitTest* ASource) {
  // The base part is copied from whatever source is given. The band fields change only when the
  // source is a band hit test as well; from another kind of source they keep their earlier values.
  grid::TcxCustomGridViewHitTest::Assign(ASource);
  if (auto* source = dynamic_cast<TcxGridBandHitTest*>(ASource)) {
    Band = source->Band;
    BandContainerKind = source->BandContainerKind;
    VisibleRowIndex = source->VisibleRowIndex;
  }
}

// ---- indicator ----------------------------------------------------------------------------------------------

bool TcxGridIndicatorBandHeaderItemViewInfo::SupportsQuickCustomization() {
  return static_cast<TcxGridBandedTableView*>(TableGridView())->OptionsCustomize()->BandsQuickCustomization();
}

// The controller's popup may still name this item as its owner when the item goes away with a
// layout. The link is cut here so that the popup does not keep a pointer to a destroyed object. A
// popup that belongs to another item is left alone, and a view without a banded controller needs
// nothing.
TcxGridIndicatorBandHeaderItemViewInfo::~TcxGridIndicatorBandHeaderItemViewInfo() {
  grid::TcxCustomGridView* view = grid::TcxCustomGridViewCellViewInfo::GridView();
  auto* controller = view ? dynamic_cast<TcxGridBandedTableController*>(view->Controller()) : nullptr;
  if (controller && controller->HasBandsCustomizationPopup() && controller->BandsCustomizationPopup()->Owner() == this)
    controller->BandsCustomizationPopup()->SetOwner(nullptr);
}

grid::TcxCustomGridCustomizationPopup* TcxGridIndicatorBandHeaderItemViewInfo::GetDropDownWindow() {
  return static_cast<TcxGridBandedTableController*>(TableGridView()->Controller())->BandsCustomizationPopup();
}

bool TcxGridIndicatorBandHeaderItemViewInfo::DropDownWindowExists() {
  return static_cast<TcxGridBandedTableController*>(TableGridView()->Controller())->HasBandsCustomizationPopup();
}

String TcxGridIndicatorBandHeaderItemViewInfo::GetText() {
  return core::cxGetResourceString(&grid::scxGridBandsQuickCustomizationHint);
}

void TcxGridIndicatorBandHeaderItemViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  static_cast<TcxGridBandedTableView*>(TableGridView())->Styles()->GetBandHeaderParams(nullptr, AParams);
}

ui::TBitmap* TcxGridIndicatorBandHeaderItemViewInfo::GetBackgroundBitmap() {
  auto* info = static_cast<TcxGridBandedTableViewInfo*>(Container()->TableGridViewInfo());
  TcxGridBandsViewInfo* bands = info->BandsViewInfo();
  return bands ? bands->GetBandHeaderBackgroundBitmap() : nullptr;
}

namespace {

template <class T>
TcxCustomGridIndicatorItemViewInfo* makeBandedIndicatorItem(TcxGridIndicatorViewInfo* AContainer) {
  return rtl::Create<T>(AContainer);
}

}  // namespace

// Bands quick customization is reached through the band header item of the indicator, so turning
// it on keeps the indicator shown even where the inherited rule would hide it.
bool TcxGridBandedIndicatorViewInfo::GetAlwaysVisible() {
  return TcxGridIndicatorViewInfo::GetAlwaysVisible() ||
         static_cast<TcxGridBandedTableView*>(TableGridView())->OptionsCustomize()->BandsQuickCustomization();
}

// The inherited calculation runs first and lays out the usual items. When the indicator is one
// that stays visible and the header has a height, its header items are then replaced by up to two:
// one beside the band headers and one beside the column headers. On an early return the inherited
// items stand as they are.
void TcxGridBandedIndicatorViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxGridIndicatorViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  auto* info = static_cast<TcxGridBandedTableViewInfo*>(TableGridViewInfo());
  TcxGridBandsViewInfo* bands = info->BandsViewInfo();
  TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  if (!GetAlwaysVisible() || !bands || !header || !header->Visible() || header->Height() <= 0) return;
  // Runs from the end, so that deleting an item does not shift the ones still to be looked at.
  for (int i = Count() - 1; i >= 0; --i)
    if (dynamic_cast<TcxGridIndicatorHeaderItemViewInfo*>(Items(i))) delete Items(i);
  const int bandHeaders = bands->BandHeadersAreaHeight();
  const int columnHeaders = bands->ColumnHeadersAreaHeight();
  int top = Bounds.top;
  if (bands->ShowBandHeaders() && bandHeaders > 0) {
    AddItem(top, bandHeaders, &makeBandedIndicatorItem<TcxGridIndicatorBandHeaderItemViewInfo>);
    // The two items share a border, as the band headers and column headers beside them do. With
    // band headers 40 high and an overlap of 1, the column header item starts 39 below the top.
    top += bandHeaders - info->BorderOverlapSize();
  }
  if (bands->ShowColumnHeaders() && columnHeaders > 0)
    AddItem(top, columnHeaders, &makeBandedIndicatorItem<TcxGridIndicatorHeaderItemViewInfo>);
}

// ---- band header ----------------------------------------------------------------------------------------

TcxGridBandHeaderViewInfo::TcxGridBandHeaderViewInfo(TcxGridBandViewInfo* ABandViewInfo)
    : grid::TcxCustomGridViewCellViewInfo(ABandViewInfo->GridViewInfo()), FBandViewInfo(ABandViewInfo) {}

TcxGridBand* TcxGridBandHeaderViewInfo::Band() const { return FBandViewInfo->Band(); }

TcxGridBandedTableView* TcxGridBandHeaderViewInfo::GridView() const { return FBandViewInfo->GridView(); }

// A band counts as pressed either through this cell's own state or because the controller holds it
// as its pressed band. GetActualState asks here first, so the header looks pressed in both cases.
bool TcxGridBandHeaderViewInfo::IsPressed() {
  if (State() == grid::TcxGridCellState::gcsPressed) return true;
  auto* controller = dynamic_cast<TcxGridBandedTableController*>(GridView()->Controller());
  return controller && controller->PressedBand() && controller->PressedBand() == Band();
}

bool TcxGridBandHeaderViewInfo::IsMostRight() { return Band()->IsMostRight(); }

// The look and feel's header border is added twice, for the top and the bottom edge.
// BaseBandHeaderHeight adds the same two borders when it has no header to measure.
int TcxGridBandHeaderViewInfo::GetCellHeight(int ATextHeight) {
  return grid::TcxCustomGridViewCellViewInfo::GetCellHeight(ATextHeight) +
         2 * GridView()->LookAndFeelPainter()->HeaderBorderSize();
}

grid::TcxGridCellState TcxGridBandHeaderViewInfo::GetActualState() {
  return IsPressed() ? grid::TcxGridCellState::gcsPressed : grid::TcxCustomGridViewCellViewInfo::GetActualState();
}

bool TcxGridBandHeaderViewInfo::GetHotTrack() { return GridView()->LookAndFeelPainter()->IsHeaderHotTrack(); }

bool TcxGridBandHeaderViewInfo::CanShowHint() { return GridView()->OptionsBehavior()->BandHeaderHints(); }

ui::TBitmap* TcxGridBandHeaderViewInfo::GetBackgroundBitmap() {
  return FBandViewInfo->BandsViewInfo()->GetBandHeaderBackgroundBitmap();
}

String TcxGridBandHeaderViewInfo::GetText() { return Band()->Caption(); }

grid::TcxAlignmentHorz TcxGridBandHeaderViewInfo::GetAlignmentHorz() { return Band()->HeaderAlignmentHorz(); }

core::TcxAlignmentVert TcxGridBandHeaderViewInfo::GetAlignmentVert() { return Band()->HeaderAlignmentVert(); }

int TcxGridBandHeaderViewInfo::GetBorderWidth(TcxBorder) { return GridView()->LookAndFeelPainter()->HeaderBorderSize(); }

// Texts wrap only in a header of assigned height.
bool TcxGridBandHeaderViewInfo::GetMultiLine() { return GridView()->OptionsView()->BandHeaderHeight() != 0; }

bool TcxGridBandHeaderViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->BandHeaderEndEllipsis(); }

void TcxGridBandHeaderViewInfo::GetViewParams(core::TcxViewParams& AParams) { Band()->Styles()->GetHeaderParams(AParams); }

bool TcxGridBandHeaderViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawBandHeader(); }

bool TcxGridBandHeaderViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  return GridView()->DoCustomDrawBandHeader(ACanvas, this);
}

// The zone is centred on the right edge, so half of it lies over whatever follows the band. With a
// scaled value of 8 and a right edge at 100 it covers x from 96 up to, but not including, 104. A
// band that cannot be sized gets an empty zone, which no point hits.
TRect TcxGridBandHeaderViewInfo::GetSizingEdgeBounds() {
  if (!Band()->CanSize()) return TRect{};
  const int half = core::cxGetValueCurrentDPI(8) / 2;
  return TRect{Bounds.right - half, Bounds.top, Bounds.right + half, Bounds.bottom};
}

// The sizing edge is asked before the header itself because the inner half of the zone lies inside
// the header; in the other order those points would count as plain header hits. Before the header
// is calculated its bounds mean nothing, so the edge is not tried.
grid::TcxCustomGridHitTest* TcxGridBandHeaderViewInfo::GetHitTest(const TPoint& P) {
  if (Calculated() && bandRectHas(GetSizingEdgeBounds(), P)) {
    auto* hit = grid::GridHitTests()->GetInstance<TcxGridBandHeaderSizingEdgeHitTest>();
    hit->Pos = P;
    InitHitTest(hit);
    return hit;
  }
  return grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

// The cast is unchecked: each hit test that reaches this method has to descend from
// TcxGridBandHitTest. Row index -1 says that the point is in no band row.
void TcxGridBandHeaderViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  auto* hit = static_cast<TcxGridBandHitTest*>(AHitTest);
  hit->Band = Band();
  hit->BandContainerKind = TcxGridBandContainerKind::bcHeader;
  hit->VisibleRowIndex = -1;
}

// ---- banded column header ---------------------------------------------------------------------------------

TcxGridBandViewInfo* TcxGridBandedColumnHeaderViewInfo::BandViewInfo() {
  auto* header = dynamic_cast<TcxGridBandedHeaderViewInfo*>(Container());
  TcxGridBand* band = BandedColumn()->Position()->Band();
  return header && band ? header->BandsViewInfo()->ItemOf(band) : nullptr;
}

TSize TcxGridColumnHeaderVertSizingEdgeViewInfo::GetSize() { return TSize{0, core::cxGetValueCurrentDPI(8)}; }

// Once the inherited code has placed the area, it is moved down by half its own height: 4 when the
// height is 8.
void TcxGridColumnHeaderVertSizingEdgeViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  TcxGridColumnHeaderAreaViewInfo::Calculate(ABounds, ATextAreaBounds);
  DoOffset(0, GetSize().cy / 2);
}

// The container fills in the hit test first and the area after it, so where both set the same
// field the area's value is the one that stays. The column is set last, through an unchecked cast
// to a column hit test.
void TcxGridColumnHeaderVertSizingEdgeViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  ColumnHeaderViewInfo()->Container()->InitHitTestOf(AHitTest);
  TcxGridColumnHeaderAreaViewInfo::InitHitTest(AHitTest);
  static_cast<TcxCustomGridColumnHitTest*>(AHitTest)->Column = ColumnHeaderViewInfo()->Column();
}

void TcxGridBandedColumnHeaderViewInfo::CreateAreaViewInfos() {
  TcxGridColumnHeaderViewInfo::CreateAreaViewInfos();
  if (BandedColumn()->CanVertSize() && HasHeaderAsContainer()) AddAreaViewInfo(new TcxGridColumnHeaderVertSizingEdgeViewInfo(this));
}

// The extra bit is set under exactly the condition on which CreateAreaViewInfos adds the vertical
// sizing edge. Change the two together, or the mask will speak of an area that was not made, or
// miss one that was.
unsigned TcxGridBandedColumnHeaderViewInfo::AreaKinds() {
  return TcxGridColumnHeaderViewInfo::AreaKinds() |
         (BandedColumn()->CanVertSize() && HasHeaderAsContainer() ? 1u << 4 : 0u);
}

// How wide the column may become: the room in its band row less what the other columns of the row
// need, but not less than its own minimum. 32000 stands for no limit, and is given when neither
// the band nor a parent has an assigned width, or when the column has no place in a row.
int TcxGridBandedColumnHeaderViewInfo::GetMaxWidth() {
  TcxGridBand* band = BandedColumn()->Position()->Band();
  TcxGridBandViewInfo* bandInfo = BandViewInfo();
  if (!band || !bandInfo || (band->Width() == 0 && !band->HasParentWithAssignedWidth())) return 32000;
  TcxGridBandRow* row = BandedColumn()->Position()->Row();
  TcxGridBandRowsViewInfo* rows = bandInfo->RowsViewInfo();
  const int rowIndex = BandedColumn()->Position()->VisibleRowIndex();
  if (!row || !rows || rowIndex < 0 || rowIndex >= rows->Count()) return 32000;
  TcxGridBandRowViewInfo* rowInfo = rows->Items(rowIndex);
  // A band with an assigned width has a row frame that already shows the room. Without one, the
  // limit comes from a parent and is worked out through the band's GetMaxContentWidth.
  int width = band->Width() != 0 ? rowInfo->Bounds.right - rowInfo->Bounds.left : bandInfo->GetMaxContentWidth();
  const int count = rowInfo->ColumnViewInfoCount();
  const int index = BandedColumn()->Position()->VisibleColIndex();
  for (int i = 0; i < count; ++i) {
    if (i == index) continue;
    TcxGridColumnHeaderViewInfo* other = rowInfo->ColumnViewInfos(i);
    // Columns to the right can shrink and count at their minimum, while those to the left keep
    // their width. For the last column all the others count at their minimum. In a row of 300, a
    // middle column with 100 on its left and a minimum of 20 on its right may reach 180.
    if (index == count - 1 || i > index)
      width -= other->MinWidth();
    else
      width -= other->CalculateWidth();
  }
  return std::max(width, MinWidth());
}

bool TcxGridBandedColumnHeaderViewInfo::GetMultiLinePainting() {
  return TcxGridColumnHeaderViewInfo::GetMultiLinePainting() || BandedColumn()->Position()->LineCount() > 1;
}

TRect TcxGridBandedColumnHeaderViewInfo::GetAreaBounds() {
  if (TcxGridBandViewInfo* band = BandViewInfo()) return band->BandsViewInfo()->GetItemAreaBounds(band);
  return TcxGridColumnHeaderViewInfo::GetAreaBounds();
}

// ---- band rows ---------------------------------------------------------------------------------------------

TcxGridBandRowViewInfo::TcxGridBandRowViewInfo(TcxGridBandRowsViewInfo* ARowsViewInfo, int AIndex)
    : FIndex(AIndex), FRowsViewInfo(ARowsViewInfo) {}

// The row is looked up by index on each call instead of being kept. If the band's visible rows
// change, the same index means another row or none, so these view infos have to be rebuilt with
// the layout.
TcxGridBandRow* TcxGridBandRowViewInfo::BandRow() const {
  return FRowsViewInfo->BandViewInfo()->Band()->Rows()->VisibleItems(FIndex);
}

int TcxGridBandRowViewInfo::LineCount() const { return BandRow()->LineCount(); }

// Takes the headers from the header container by the columns' visible indexes, so the container
// must already have its items. A column whose index is out of range is skipped; the list can then
// be shorter than the row, and positions in the two need not agree.
void TcxGridBandRowViewInfo::AddColumnViewInfos() {
  FColumnViewInfos.clear();
  TcxGridBandRow* row = BandRow();
  TcxGridHeaderViewInfo* header = FRowsViewInfo->BandViewInfo()->BandsViewInfo()->ContainerViewInfo();
  for (int i = 0; i < row->VisibleCount(); ++i) {
    const int index = row->VisibleItems(i)->VisibleIndex();
    if (index >= 0 && index < header->Count()) FColumnViewInfos.push_back(header->Items(index));
  }
}

int TcxGridBandRowViewInfo::CalculateLineHeight() {
  return FRowsViewInfo->BandViewInfo()->BandsViewInfo()->ContainerViewInfo()->ItemHeight();
}

// Line height is the header's item height and is the same for each row, so a row of 2 lines at 20
// is 40 high.
int TcxGridBandRowViewInfo::CalculateHeight() { return LineCount() * CalculateLineHeight(); }

int TcxGridBandRowViewInfo::CalculateWidth() {
  int width = 0;
  for (TcxGridColumnHeaderViewInfo* item : FColumnViewInfos) width += item->CalculateWidth();
  return width;
}

int TcxGridBandRowViewInfo::CalculateMinWidth() {
  int width = 0;
  for (TcxGridColumnHeaderViewInfo* item : FColumnViewInfos) width += item->MinWidth();
  return width;
}

// Divides the band's content width among the row's columns, so the band must have its final width
// by now. Each row is divided on its own, which lets rows with different numbers of columns fill
// the same width.
void TcxGridBandRowViewInfo::CalculateColumnWidths() {
  if (FColumnViewInfos.empty()) return;
  core::TcxAutoWidthObject widths(ColumnViewInfoCount());
  for (TcxGridColumnHeaderViewInfo* item : FColumnViewInfos) item->InitAutoWidthItem(widths.AddItem());
  widths.SetAvailableWidth(FRowsViewInfo->BandViewInfo()->ContentWidth());
  widths.Calculate();
  // Results are read back by position, which works because the items were added in the order of
  // FColumnViewInfos.
  for (int i = 0; i < ColumnViewInfoCount(); ++i) FColumnViewInfos[static_cast<size_t>(i)]->SetWidth(widths.Items(i)->AutoWidth);
}

// Columns stand side by side from the left edge at the widths set before. Height is the column's
// own line count times the line height, so in a row of 2 lines at 20 a column of one line gets 20
// and a column of two gets 40. A column that is not banded counts as one line.
void TcxGridBandRowViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  const int lineHeight = CalculateLineHeight();
  int left = ABounds.left;
  for (TcxGridColumnHeaderViewInfo* item : FColumnViewInfos) {
    const int width = item->CalculateWidth();
    auto* column = bandedColumnOf(item->Column());
    const int lines = column ? column->Position()->LineCount() : 1;
    item->Calculate(left, ABounds.top, width, lines * lineHeight);
    left += width;
  }
}

// Only the frame moves here. The column headers belong to the header container, which places them
// again in its own Offset.
void TcxGridBandRowViewInfo::Offset(int DX, int DY) { Bounds = bandRectMoved(Bounds, DX, DY); }

// Builds one view info for each visible row of the band and ties it to its headers at once. The
// band view info must already know its band, and the header must have its items, or the rows stay
// without columns.
TcxGridBandRowsViewInfo::TcxGridBandRowsViewInfo(TcxGridBandViewInfo* ABandViewInfo) : FBandViewInfo(ABandViewInfo) {
  TcxGridBandRows* rows = ABandViewInfo->Band()->Rows();
  for (int i = 0; i < rows->VisibleCount(); ++i) {
    FItems.push_back(std::make_unique<TcxGridBandRowViewInfo>(this, i));
    FItems.back()->AddColumnViewInfos();
  }
}

TcxGridBandRowsViewInfo::~TcxGridBandRowsViewInfo() = default;

// The widest row decides: rows of 150 and 210 make the band's content 210, and the narrower row is
// stretched later when its columns share out the width. Without rows the result is 0.
int TcxGridBandRowsViewInfo::CalculateWidth() {
  int width = 0;
  for (auto& row : FItems) width = std::max(width, row->CalculateWidth());
  return width;
}

int TcxGridBandRowsViewInfo::CalculateMinWidth() {
  int width = 0;
  for (auto& row : FItems) width = std::max(width, row->CalculateMinWidth());
  return width;
}

void TcxGridBandRowsViewInfo::CalculateColumnWidths() {
  for (auto& row : FItems) row->CalculateColumnWidths();
}

// Rows are stacked from the top at their own heights. The bottom of the given rectangle is stored
// but does not limit them, so the last row may end above or below it.
void TcxGridBandRowsViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  int top = ABounds.top;
  for (auto& row : FItems) {
    const int height = row->Height();
    row->Calculate(TRect{ABounds.left, top, ABounds.right, top + height});
    top += height;
  }
}

void TcxGridBandRowsViewInfo::Offset(int DX, int DY) {
  Bounds = bandRectMoved(Bounds, DX, DY);
  for (auto& row : FItems) row->Offset(DX, DY);
}

// ---- band --------------------------------------------------------------------------------------------------

TcxGridBandViewInfo::TcxGridBandViewInfo(TcxGridBandsViewInfo* ABandsViewInfo, int AIndex)
    : FBandsViewInfo(ABandsViewInfo), FIndex(AIndex) {}

TcxGridBandViewInfo::~TcxGridBandViewInfo() = default;

// Links the band to its header and rows once the object is complete, since both take a pointer
// back to it. Only a bottom band gets a column list and rows; for a band with children
// FRowsViewInfo stays null, and the methods that use the rows test for it.
void TcxGridBandViewInfo::AfterConstruction() {
  grid::TcxCustomGridCellViewInfo::AfterConstruction();
  TcxGridBand* band = Band();
  if (band->IsVisibleBottom()) FBottomIndex = band->Bands()->IndexOfVisibleBottom(band);
  FHeaderViewInfo.reset(rtl::Create<TcxGridBandHeaderViewInfo>(this));
  if (IsBottom()) {
    AddColumnViewInfos();
    FRowsViewInfo = std::make_unique<TcxGridBandRowsViewInfo>(this);
  }
}

// Found by index among the visible bands on each call. If bands are shown or hidden afterwards,
// the index can mean another band, which is why the container checks InSync before it lays
// anything out.
TcxGridBand* TcxGridBandViewInfo::Band() const { return GridView()->Bands()->VisibleItems(FIndex); }

TcxGridBandedTableView* TcxGridBandViewInfo::GridView() const { return FBandsViewInfo->GridView(); }

TcxGridBandedTableViewInfo* TcxGridBandViewInfo::GridViewInfo() const { return FBandsViewInfo->GridViewInfo(); }

core::TcxCanvas* TcxGridBandViewInfo::GetCanvas() { return GridViewInfo()->GetCanvas(); }

int TcxGridBandViewInfo::ChildCount() const { return Band()->VisibleChildBandCount(); }

// Goes through ItemOf, so a child's view info is made the first time it is asked for.
TcxGridBandViewInfo* TcxGridBandViewInfo::Children(int AIndex) const {
  return FBandsViewInfo->ItemOf(Band()->VisibleChildBands(AIndex));
}

// Gathers the headers of the columns in this band, ordered by band row, then by place in the row,
// then by visible index. The header lists them in its own order, so the sort is what makes the
// list follow the rows.
void TcxGridBandViewInfo::AddColumnViewInfos() {
  FColumnViewInfos.clear();
  TcxGridBandedHeaderViewInfo* header = FBandsViewInfo->ContainerViewInfo();
  TcxGridBand* band = Band();
  for (int i = 0; i < header->Count(); ++i)
    if (bandOf(header->Items(i)->Column()) == band) FColumnViewInfos.push_back(header->Items(i));
  std::stable_sort(FColumnViewInfos.begin(), FColumnViewInfos.end(),
                   [](TcxGridColumnHeaderViewInfo* A, TcxGridColumnHeaderViewInfo* B) {
                     // No null check is needed: a header got into the list because bandOf found
                     // this band for its column, so the column is a banded one.
                     auto* a = bandedColumnOf(A->Column())->Position();
                     auto* b = bandedColumnOf(B->Column())->Position();
                     if (a->VisibleRowIndex() != b->VisibleRowIndex()) return a->VisibleRowIndex() < b->VisibleRowIndex();
                     if (a->VisibleColIndex() != b->VisibleColIndex()) return a->VisibleColIndex() < b->VisibleColIndex();
                     return A->Column()->VisibleIndex() < B->Column()->VisibleIndex();
                   });
}

// A separator stands in two places only: right of the last left-fixed root band and left of the
// first right-fixed one. On deeper levels it belongs to the band at that edge, found by following
// last or first children. With left-fixed roots A and B, only B and the last band of each level
// under it get a right border. The widths below count this border through BorderSize.
TcxBorders TcxGridBandViewInfo::GetBorders() {
  TcxGridBand* band = Band();
  TcxGridBands* bands = band->Bands();
  const int level = band->BandLevelIndex();
  TcxBorders result;
  if (band->FixedKind() == TcxGridBandFixedKind::fkLeft) {
    const int last = bands->GetLastVisibleRootIndex(TcxGridBandFixedKind::fkLeft);
    if (last >= 0 && last < bands->VisibleRootItemCount() &&
        separatorBandAt(bands->VisibleRootItems(last), level, true) == band)
      result += core::bRight;
  } else if (band->FixedKind() == TcxGridBandFixedKind::fkRight) {
    const int first = bands->GetFirstVisibleRootIndex(TcxGridBandFixedKind::fkRight);
    if (first >= 0 && first < bands->VisibleRootItemCount() &&
        separatorBandAt(bands->VisibleRootItems(first), level, false) == band)
      result += core::bLeft;
  }
  return result;
}

int TcxGridBandViewInfo::GetBorderWidth(TcxBorder) { return GridViewInfo()->FixedBandSeparatorWidth(); }

TColor TcxGridBandViewInfo::GetBorderColor(TcxBorder) { return GridViewInfo()->FixedBandSeparatorColor(); }

void TcxGridBandViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  Band()->Styles()->GetViewParams(TcxGridBandStyles::bsBackground, nullptr, AParams);
}

// The bitmap set for bands in the view goes before the inherited background.
ui::TBitmap* TcxGridBandViewInfo::GetBackgroundBitmap() {
  if (ui::TBitmap* bitmap = FBandsViewInfo->GetBandBackgroundBitmap()) return bitmap;
  return grid::TcxCustomGridCellViewInfo::GetBackgroundBitmap();
}

bool TcxGridBandViewInfo::HasCustomDrawBackground() { return GridView()->HasCustomDrawPartBackground(); }

bool TcxGridBandViewInfo::CustomDrawBackground(core::TcxCanvas* ACanvas) {
  return GridView()->DoCustomDrawPartBackground(ACanvas, this);
}

// -1 marks a width not yet measured. The first call measures the natural width, and later calls
// give the stored value until SetWidth replaces it or ForgetWidth drops it.
int TcxGridBandViewInfo::Width() {
  if (FWidth == -1) FWidth = CalculateWidth();
  return FWidth;
}

// FWidth is set along with the inherited width, because Width() answers from FWidth and would
// otherwise go on giving the natural one.
void TcxGridBandViewInfo::SetWidth(int W) {
  grid::TcxCustomGridCellViewInfo::SetWidth(W);
  FWidth = W;
}

int TcxGridBandViewInfo::AutoWidthItemWidth() {
  // A band held while a column in it is forced keeps the width it showed.
  TcxGridBand* band = Band();
  if (band->HeldWidth() > 0 && band->Fixed()) return band->HeldWidth();
  return Width();
}

// The natural width, before any sharing out. An assigned width wins, then the rows of a bottom
// band, then the sum of the children. Whatever the source, the result is raised to GetMinWidth.
int TcxGridBandViewInfo::CalculateWidth() {
  TcxGridBand* band = Band();
  const int borders = BorderSize(core::bLeft) + BorderSize(core::bRight);
  int width;
  if (band->Width() != 0) {
    // The assigned width is that of the content, and a separator comes on top of it: 120 assigned
    // with a separator of 2 gives 122.
    width = band->Width() + borders;
  } else if (IsBottom()) {
    // A bottom band without visible rows still gets 50, so that an empty band has something to
    // show and to take hold of.
    width = borders + (FRowsViewInfo && FRowsViewInfo->Count() != 0 ? FRowsViewInfo->Width() : 50);
  } else {
    // The children share their borders where they meet, as they are laid out.
    width = 0;
    // Children of 100, 80 and 60 with an overlap of 1 have two shared borders, which makes 238.
    for (int i = 0; i < ChildCount(); ++i) width += Children(i)->Width();
    if (ChildCount() > 1) width -= (ChildCount() - 1) * GridViewInfo()->BorderOverlapSize();
  }
  return std::max(width, GetMinWidth());
}

// The narrowest content that still holds everything: for a bottom band the widest of its rows at
// minimum widths, for a parent the sum of its children's minimums. The band's own MinWidth can
// raise the result but not lower it.
int TcxGridBandViewInfo::GetMinContentWidth() {
  int width = 0;
  if (IsBottom()) {
    if (FRowsViewInfo) width = FRowsViewInfo->CalculateMinWidth();
    // The very first bottom band also has to hold the additional width that its first column
    // carries.
    if (FBottomIndex == 0) width = std::max(width, GridViewInfo()->FirstItemAdditionalWidth());
  } else {
    for (int i = 0; i < ChildCount(); ++i) width += Children(i)->GetMinContentWidth();
  }
  return std::max(width, Band()->MinWidth());
}

int TcxGridBandViewInfo::GetMinWidth() {
  return GetMinContentWidth() + BorderSize(core::bLeft) + BorderSize(core::bRight);
}

// How wide the band may become beside its siblings. The room is the client width for a root band
// and the parent's width for a child; what the siblings need is taken off. 32000 means no limit,
// given when columns do not share the client width and no parent has an assigned one.
int TcxGridBandViewInfo::GetMaxWidth() {
  TcxGridBand* band = Band();
  if (!GridView()->OptionsView()->ColumnAutoWidth() && !band->HasParentWithAssignedWidth()) return 32000;
  int width;
  TcxGridBand* parent = band->ParentBand();
  if (!parent) {
    const TRect client = GridViewInfo()->ClientBounds();
    width = client.right - client.left;
  } else {
    TcxGridBandViewInfo* parentInfo = FBandsViewInfo->ItemOf(parent);
    // A parent without an assigned width is asked for its own limit, so the question climbs until
    // it meets an assigned width or the client area.
    width = parent->Width() != 0 ? parentInfo->Width() : parentInfo->GetMaxWidth();
  }
  const int count = parent ? parent->VisibleChildBandCount() : band->Bands()->VisibleRootItemCount();
  const int index = parent ? parent->VisibleColIndexOf(band) : band->Bands()->IndexOfVisibleRoot(band);
  for (int i = 0; i < count; ++i) {
    if (i == index) continue;
    TcxGridBand* sibling = parent ? parent->VisibleChildBands(i) : band->Bands()->VisibleRootItems(i);
    TcxGridBandViewInfo* info = FBandsViewInfo->ItemOf(sibling);
    // Siblings to the right count at their minimum, those to the left at their present width, and
    // for the last band all count at their minimum. With 400 to share, a middle band that has 120
    // on its left and a minimum of 50 on its right may reach 230.
    if (index == count - 1 || i > index)
      width -= info->GetMinWidth();
    else
      width -= info->Width();
  }
  return std::max(width, GetMinWidth());
}

int TcxGridBandViewInfo::GetMaxContentWidth() {
  return GetMaxWidth() - BorderSize(core::bLeft) - BorderSize(core::bRight);
}

// The minimum is applied after the maximum, so it wins should the two conflict. Both are content
// widths without borders, and the caller's value has to be one too.
void TcxGridBandViewInfo::CheckWidth(int& AWidth) {
  AWidth = std::min(AWidth, GetMaxContentWidth());
  AWidth = std::max(AWidth, GetMinContentWidth());
}

bool TcxGridBandViewInfo::CanSize() { return Band()->CanSize(); }

// A band without columns answers true, since nothing in it can change its width.
bool TcxGridBandViewInfo::GetAreAllColumnsFixed() {
  for (TcxGridColumnHeaderViewInfo* item : FColumnViewInfos)
    if (!item->IsFixed()) return false;
  return true;
}

// A bottom band's header reaches from its own level down to the deepest one, so that all columns
// start at the same height. With levels of 20, 18 and 18 and an overlap of 1, a bottom band on
// level 1 gets 18 + 18 - 1 = 35. A band with children takes just the height of its level.
int TcxGridBandViewInfo::HeaderHeight() {
  if (!FBandsViewInfo->ShowBandHeaders()) return 0;
  const int level = Band()->BandLevelIndex();
  const int levels = FBandsViewInfo->LevelCount();
  if (!IsBottom()) return FBandsViewInfo->BandHeaderRowHeights(level);
  int height = 0;
  for (int i = level; i < levels; ++i) height += FBandsViewInfo->BandHeaderRowHeights(i);
  const int joins = levels - level - 1;
  if (joins > 0) height -= joins * GridViewInfo()->BorderOverlapSize();
  return height;
}

// Only the left and right borders come off, as a band's separators stand at its sides; top and
// bottom stay as they are.
TRect TcxGridBandViewInfo::ContentAreaBounds() {
  TRect r = Bounds;
  r.left += BorderSize(core::bLeft);
  r.right -= BorderSize(core::bRight);
  return r;
}

// Must run before the columns or child bands are placed, because both start from the bottom of
// these bounds. With band headers off the height is 0 and the bounds become a line at the top of
// the content, so the same arithmetic still works.
void TcxGridBandViewInfo::CalculateHeaderBounds() {
  const TRect content = ContentAreaBounds();
  FHeaderBounds = TRect{content.left, content.top, content.right, content.top + HeaderHeight()};
  if (FBandsViewInfo->ShowBandHeaders())
    FHeaderViewInfo->Calculate(FHeaderBounds);
}

void TcxGridBandViewInfo::CalculateColumnWidths() {
  if (FRowsViewInfo) FRowsViewInfo->CalculateColumnWidths();
}

void TcxGridBandViewInfo::CalculateColumnsBounds() {
  if (!FRowsViewInfo) return;
  const TRect content = ContentAreaBounds();
  int top = FHeaderBounds.bottom;
  // Column headers rise over the bottom border of the band header by the overlap. Without a band
  // header there is no border to share.
  if (FBandsViewInfo->ShowBandHeaders()) top -= GridViewInfo()->BorderOverlapSize();
  // The bottom is kept at or below the top, so a band lower than its header gives an empty
  // rectangle and not a reversed one.
  FRowsViewInfo->Calculate(TRect{content.left, top, content.right, std::max(top, Bounds.bottom)});
}

// The rows keep a width of their own, so both have to be dropped for the next Width() to measure
// afresh. Child bands are not touched here; the container goes over every band.
void TcxGridBandViewInfo::ForgetWidth() {
  FWidth = -1;
  if (FRowsViewInfo) FRowsViewInfo->ForgetWidth();
}

void TcxGridBandViewInfo::PrepareForRelayout() {
  ForgetWidth();
  SetCalculated(false);
  FHeaderViewInfo->PrepareForRelayout();
}

// Divides widths down the tree without placing anything. A parent sets its children's widths
// before they go on to divide their own, so the order has to be from the top down.
void TcxGridBandViewInfo::ShareOutWidth() {
  if (IsBottom()) {
    CalculateColumnWidths();
    return;
  }
  CalculateChildBandWidths();
  for (int i = 0; i < ChildCount(); ++i) Children(i)->ShareOutWidth();
}

// Shares this band's width among its children, respecting their minimums and fixed widths. All the
// widths are read before any is set.
void TcxGridBandViewInfo::CalculateChildBandWidths() {
  const int count = ChildCount();
  if (count == 0) return;
  core::TcxAutoWidthObject widths(count);
  for (int i = 0; i < count; ++i) {
    TcxGridBandViewInfo* child = Children(i);
    core::TcxAutoWidthItem* item = widths.AddItem();
    item->MinWidth = child->GetMinWidth();
    item->Width = child->AutoWidthItemWidth();
    item->Fixed = child->Band()->Fixed();
  }
  const int overlap = count >= 2 ? (count - 1) * GridViewInfo()->BorderOverlapSize() : 0;
  // The overlaps are added because neighbours are later laid over each other by that much. A band
  // of 300 with three children and an overlap of 1 shares out 302, and the two joins bring it back
  // to 300.
  widths.SetAvailableWidth(Width() + overlap);
  widths.Calculate();
  for (int i = 0; i < count; ++i) Children(i)->SetWidth(widths.Items(i)->AutoWidth);
}

// Places the children side by side under the header at the widths set by CalculateChildBandWidths,
// each starting on the last border of the one before. Each child's Calculate then goes on with its
// own part of the tree.
void TcxGridBandViewInfo::CalculateChildBands() {
  const int overlap = GridViewInfo()->BorderOverlapSize();
  const TRect content = ContentAreaBounds();
  int top = FHeaderBounds.bottom;
  if (FBandsViewInfo->ShowBandHeaders()) top -= overlap;
  int left = content.left;
  for (int i = 0; i < ChildCount(); ++i) {
    TcxGridBandViewInfo* child = Children(i);
    // A band too low for its header leaves its children a height of 0, not a negative one.
    child->Calculate(left, top, child->Width(), std::max(Bounds.bottom - top, 0));
    left = child->Bounds.right - overlap;
  }
}

// A width of -1 means the band's own. The steps depend on one another: the header bounds come
// first since all below starts at their bottom, then the widths, then the places that use those
// widths.
void TcxGridBandViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth == -1) AWidth = Width();
  grid::TcxCustomGridCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The params pass of a first layout measures the band's own width again;
  // the width it is laid out at (a share of the client under column auto
  // width) is the one its rows and child bands divide.
  FWidth = AWidth;
  CalculateHeaderBounds();
  if (IsBottom()) {
    CalculateColumnWidths();
    CalculateColumnsBounds();
  } else {
    CalculateChildBandWidths();
    CalculateChildBands();
  }
  // The area the band answers for gives up the border it shares with the next band, so a band
  // ending at 200 with an overlap of 1 excludes up to 199. Only the last bottom band keeps its
  // right edge; a parent band gives its border up even when it stands last.
  FExcludeBounds = Bounds;
  TcxGridBands* bands = Band()->Bands();
  const bool lastBottom = IsBottom() && FBottomIndex == bands->VisibleBottomItemCount() - 1;
  if (!lastBottom) FExcludeBounds.right -= GridViewInfo()->BorderOverlapSize();
}

// Moves what belongs to this band alone. Child bands are moved by the container, which goes over
// the bands of all levels, and column headers by the header; moving them from here as well would
// shift them twice.
void TcxGridBandViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridCellViewInfo::Offset(DX, DY);
  FExcludeBounds = bandRectMoved(FExcludeBounds, DX, DY);
  FHeaderBounds = bandRectMoved(FHeaderBounds, DX, DY);
  if (FHeaderViewInfo->Calculated()) FHeaderViewInfo->DoOffset(DX, DY);
  if (FRowsViewInfo) FRowsViewInfo->Offset(DX, DY);
}

// A strip under the last row, there only while a column is being dragged and the band has rows. At
// other times it is empty and GetHitTest finds nothing in it.
TRect TcxGridBandViewInfo::RowsDropStripBounds() {
  if (!FRowsViewInfo || FRowsViewInfo->Count() == 0) return TRect{};
  auto* controller = dynamic_cast<grid::TcxCustomGridTableController*>(GridView()->Controller());
  if (!controller || !controller->IsItemMoving()) return TRect{};
  const int bottom = FRowsViewInfo->Items(FRowsViewInfo->Count() - 1)->Bounds.bottom;
  return TRect{Bounds.left, bottom, Bounds.right, bottom + RowsDropStripHeight};
}

grid::TcxCustomGridHitTest* TcxGridBandViewInfo::GetHitTest(const TPoint& P) {
  if (!Calculated()) return nullptr;
  // A column dragged just below the band's last row makes a new row there.
  if (!bandRectHas(Bounds, P) && IsBottom() && bandRectHas(RowsDropStripBounds(), P)) {
    auto* hit = grid::GridHitTests()->GetInstance<TcxGridBandHitTest>();
    hit->Pos = P;
    InitHitTest(hit);
    return hit;
  }
  // The header's sizing edge reaches past the band's right edge.
  if (!bandRectHas(Bounds, P) && !bandRectHas(FHeaderViewInfo->GetSizingEdgeBounds(), P)) return nullptr;
  // The header goes first, since its sizing edge lies partly outside the band and would otherwise
  // be lost to the tests that follow.
  if (FHeaderViewInfo->Calculated())
    if (grid::TcxCustomGridHitTest* hit = FHeaderViewInfo->GetHitTest(P)) return hit;
  if (!IsBottom()) {
    // A band with children answers only through them.
    for (int i = 0; i < ChildCount(); ++i)
      if (grid::TcxCustomGridHitTest* hit = Children(i)->GetHitTest(P)) return hit;
    return nullptr;
  }
  // With column headers switched off they are not asked, even though they may have been
  // calculated, and the point falls through to the band itself.
  if (FBandsViewInfo->ShowColumnHeaders())
    for (TcxGridColumnHeaderViewInfo* item : FColumnViewInfos)
      if (item->Calculated())
        if (grid::TcxCustomGridHitTest* hit = item->GetHitTest(P)) return hit;
  return grid::TcxCustomGridCellViewInfo::GetHitTest(P);
}

// Tells the band and the row under the point from Pos.y, so Pos has to be set before the call.
// With rows from 40 to 60 and 60 to 80, y = 65 gives row 1, y = 30 gives -1 and y = 80 gives 2.
void TcxGridBandViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  auto* hit = static_cast<TcxGridBandHitTest*>(AHitTest);
  hit->GridView = GridView();
  hit->Band = Band();
  hit->BandContainerKind = TcxGridBandContainerKind::bcHeader;
  hit->VisibleRowIndex = -1;
  if (!FRowsViewInfo) return;
  for (int i = 0; i < FRowsViewInfo->Count(); ++i) {
    const TRect r = FRowsViewInfo->Items(i)->Bounds;
    if (AHitTest->Pos.y >= r.top && AHitTest->Pos.y < r.bottom) {
      hit->VisibleRowIndex = i;
      return;
    }
  }
  // Below the last row the index is the row count, one past the last valid row. A dragged column
  // is put in a new row by it, so anyone who uses the index to look up a row must check it first.
  if (FRowsViewInfo->Count() != 0 && AHitTest->Pos.y >= FRowsViewInfo->Items(FRowsViewInfo->Count() - 1)->Bounds.bottom)
    hit->VisibleRowIndex = FRowsViewInfo->Count();
}

// ---- bands -------------------------------------------------------------------------------------------------

TcxGridBandsViewInfo::TcxGridBandsViewInfo(TcxGridBandedHeaderViewInfo* AContainerViewInfo)
    : FContainerViewInfo(AContainerViewInfo) {
  // Only empty slots are made here, one for each band visible now; the band view infos follow on
  // first use. The number of slots is what InSync later compares with the view.
  FItems.resize(static_cast<size_t>(GridView()->Bands()->VisibleCount()));
}

TcxGridBandsViewInfo::~TcxGridBandsViewInfo() = default;

TcxGridBandedTableView* TcxGridBandsViewInfo::GridView() const { return FContainerViewInfo->BandedGridView(); }

TcxGridBandedTableViewInfo* TcxGridBandsViewInfo::GridViewInfo() const {
  return FContainerViewInfo->BandedGridViewInfo();
}

// Makes the view info on first use and keeps it in its slot. An index past the slots makes at()
// throw, so callers stay below Count().
TcxGridBandViewInfo* TcxGridBandsViewInfo::Items(int AIndex) {
  std::unique_ptr<TcxGridBandViewInfo>& slot = FItems.at(static_cast<size_t>(AIndex));
  if (!slot) slot.reset(rtl::Create<TcxGridBandViewInfo>(this, AIndex));
  return slot.get();
}

// Null for a band that is not visible or lies past the slots made at construction. Code that uses
// the result unchecked relies on InSync having been tested before.
TcxGridBandViewInfo* TcxGridBandsViewInfo::ItemOf(TcxGridBand* ABand) {
  const int index = GridView()->Bands()->IndexOfVisible(ABand);
  return index >= 0 && index < Count() ? Items(index) : nullptr;
}

ui::TBitmap* TcxGridBandsViewInfo::GetBandBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandBackground);
}

ui::TBitmap* TcxGridBandsViewInfo::GetBandHeaderBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandHeader);
}

// The result says whether the background was painted; without a bitmap nothing is drawn and the
// caller has to fill the area itself.
bool TcxGridBandsViewInfo::DrawBandHeaderBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds) {
  ui::TBitmap* bitmap = GetBandHeaderBackgroundBitmap();
  if (!bitmap) return false;
  ACanvas->FillRect(ABounds, bitmap);
  return true;
}

bool TcxGridBandsViewInfo::ShowBandHeaders() { return GridView()->OptionsView()->BandHeaders(); }

bool TcxGridBandsViewInfo::ShowColumnHeaders() { return GridView()->OptionsView()->Header(); }

bool TcxGridBandsViewInfo::IsBandHeaderHeightAssigned() { return GridView()->OptionsView()->BandHeaderHeight() != 0; }

// -1 means not asked yet. After the first call the kept number is given, not the view's present
// one.
int TcxGridBandsViewInfo::LineCount() {
  if (FLineCount == -1) FLineCount = GridView()->Bands()->LineCount();
  return FLineCount;
}

int TcxGridBandsViewInfo::RowCount() {
  if (FRowCount == -1) FRowCount = GridView()->Bands()->VisibleRowCount();
  return FRowCount;
}

// Height of one header line. Without a header to measure it is put together from the font of the
// general band header style, the text offset above and below, and the two borders.
int TcxGridBandsViewInfo::BaseBandHeaderHeight(TcxGridBandHeaderViewInfo* AHeader) {
  int height;
  if (AHeader) {
    height = AHeader->TextCellHeight();
  } else {
    core::TcxViewParams params;
    GridView()->Styles()->GetBandHeaderParams(nullptr, params);
    height = GridViewInfo()->GetFontHeight(params.Font) + 2 * grid::cxGridCellTextOffset +
             2 * GridView()->LookAndFeelPainter()->HeaderBorderSize();
  }
  if (lookandfeel::cxIsTouchModeEnabled) {
    // Four pixels are kept out of the touch adjustment and put back after it, so a height of 20
    // has 16 adjusted. A height of 4 or less leaves nothing to adjust and comes out unchanged.
    height -= 4;
    if (height > 0) lookandfeel::dxAdjustToTouchableSize(height);
    height += 4;
  }
  return height;
}

// An assigned height is used as it is, without the line count or the touch adjustment. Otherwise
// the line height is multiplied: 2 lines at 20 make 40.
int TcxGridBandsViewInfo::CalculateBandHeaderHeight(TcxGridBandHeaderViewInfo* AHeader) {
  const int assigned = GridView()->OptionsView()->BandHeaderHeight();
  if (assigned != 0) return assigned;
  return GridView()->OptionsView()->BandHeaderLineCount() * BaseBandHeaderHeight(AHeader);
}

// Each level is as high as its highest header, so that the headers of one level line up. The list
// grows as deeper levels turn up, and a level skipped on the way is filled with 0. Every band's
// view info is made in passing, as its header is needed for measuring.
void TcxGridBandsViewInfo::CalculateBandHeaderRowHeights() {
  FBandHeaderRowHeights.clear();
  for (int i = 0; i < Count(); ++i) {
    TcxGridBandViewInfo* item = Items(i);
    const size_t level = static_cast<size_t>(item->Band()->BandLevelIndex());
    if (FBandHeaderRowHeights.size() <= level) FBandHeaderRowHeights.resize(level + 1, 0);
    FBandHeaderRowHeights[level] = std::max(FBandHeaderRowHeights[level], CalculateBandHeaderHeight(item->HeaderViewInfo()));
  }
  FBandHeaderRowHeightsCalculated = true;
}

// Works the heights out on the first call. A level outside the known ones gives 0, so callers may
// ask without checking.
int TcxGridBandsViewInfo::BandHeaderRowHeights(int ALevel) {
  if (!FBandHeaderRowHeightsCalculated) CalculateBandHeaderRowHeights();
  return ALevel >= 0 && ALevel < LevelCount() ? FBandHeaderRowHeights[static_cast<size_t>(ALevel)] : 0;
}

int TcxGridBandsViewInfo::CalculateBandHeadersAreaHeight() {
  if (!ShowBandHeaders()) return 0;
  if (!FBandHeaderRowHeightsCalculated) CalculateBandHeaderRowHeights();
  int height = 0;
  for (int value : FBandHeaderRowHeights) height += value;
  // With no visible band there is nothing to measure; the area still gets the height of one
  // default header and does not collapse.
  if (height == 0) return CalculateBandHeaderHeight(nullptr);
  // Levels share their borders: heights of 20 and 18 with an overlap of 1 make 37.
  return height - (LevelCount() - 1) * GridViewInfo()->BorderOverlapSize();
}

int TcxGridBandsViewInfo::BandHeadersAreaHeight() {
  if (FBandHeadersAreaHeight == -1) FBandHeadersAreaHeight = CalculateBandHeadersAreaHeight();
  return FBandHeadersAreaHeight;
}

int TcxGridBandsViewInfo::ColumnHeadersAreaHeight() {
  if (!ShowColumnHeaders()) return 0;
  return FContainerViewInfo->Specific()->GetHeight();
}

// The two areas share one border, but only when both have a height. Band headers of 37 and column
// headers of 20 with an overlap of 1 give 56; with either of them hidden, the other counts in
// full.
int TcxGridBandsViewInfo::CalculateHeight() {
  const int bandHeaders = BandHeadersAreaHeight();
  const int columnHeaders = ColumnHeadersAreaHeight();
  int height = bandHeaders + columnHeaders;
  if (bandHeaders > 0 && columnHeaders > 0) height -= GridViewInfo()->BorderOverlapSize();
  return height;
}

// Total width that root bands lose by lying over each other's borders. Three bands with an overlap
// of 1 have two joins, or 3 pixels when the first band also lies over the border at its left.
// Without bands the second form would be negative, hence the floor of 0.
int TcxGridBandsViewInfo::RootOverlap() {
  const int count = GridView()->Bands()->VisibleRootItemCount();
  const int overlap = GridViewInfo()->BorderOverlapSize();
  const int result = GridViewInfo()->HasFirstBorderOverlap() ? count * overlap : (count - 1) * overlap;
  return std::max(result, 0);
}

// False when the number of visible bands has changed since the slots were made. Indexes no longer
// match then, and the layout methods do nothing until a new view info is built. Only the count is
// compared, not which bands they are.
bool TcxGridBandsViewInfo::InSync() const { return Count() == GridView()->Bands()->VisibleCount(); }

// Natural width of all root bands together. While the view is loading, or out of step with its
// bands, the answer is 0 and not a half-measured sum.
int TcxGridBandsViewInfo::CalculateWidth() {
  if (GridView()->IsLoading() || !InSync()) return 0;
  TcxGridBands* bands = GridView()->Bands();
  int width = 0;
  for (int i = 0; i < bands->VisibleRootItemCount(); ++i) width += ItemOf(bands->VisibleRootItems(i))->Width();
  return width - RootOverlap();
}

// Shares the client width out among the root bands, with their minimums and fixed widths
// respected. Children are left as they were; ShareOutWidth or Calculate takes the new widths
// further down.
void TcxGridBandsViewInfo::CalculateColumnWidths() {
  if (!InSync()) return;
  TcxGridBands* bands = GridView()->Bands();
  const int count = bands->VisibleRootItemCount();
  if (count == 0) return;
  core::TcxAutoWidthObject widths(count);
  for (int i = 0; i < count; ++i) {
    TcxGridBandViewInfo* band = ItemOf(bands->VisibleRootItems(i));
    core::TcxAutoWidthItem* item = widths.AddItem();
    item->MinWidth = band->GetMinWidth();
    item->Width = band->AutoWidthItemWidth();
    item->Fixed = band->Band()->Fixed();
  }
  const TRect client = GridViewInfo()->ClientBounds();
  // The overlap is added for the same reason as among child bands: with a client width of 500 and
  // two joins of 1, the bands get 502 and cover 500 when laid out.
  widths.SetAvailableWidth(client.right - client.left + RootOverlap());
  widths.Calculate();
  for (int i = 0; i < count; ++i) ItemOf(bands->VisibleRootItems(i))->SetWidth(widths.Items(i)->AutoWidth);
}

void TcxGridBandsViewInfo::PrepareForRelayout() {
  // Slots without a view info have nothing to forget and are passed over, so that preparing a
  // relayout does not build bands.
  for (auto& item : FItems)
    if (item) item->PrepareForRelayout();
}

// Divides widths anew through the whole tree without moving what is on screen. The bounds of every
// band are set aside first and put back at the end, as setting a width may change them.
void TcxGridBandsViewInfo::ShareOutWidths() {
  if (!InSync()) return;
  // As the headers, the bands keep the bounds they are shown at.
  std::vector<TRect> shown;
  for (int i = 0; i < Count(); ++i) {
    shown.push_back(Items(i)->Bounds);
    // All widths are dropped before the first one is measured. A parent's natural width is summed
    // from its children, and a child not yet cleared would bring the old shared width back in.
    Items(i)->ForgetWidth();
  }
  CalculateColumnWidths();
  TcxGridBands* bands = GridView()->Bands();
  for (int i = 0; i < bands->VisibleRootItemCount(); ++i) ItemOf(bands->VisibleRootItems(i))->ShareOutWidth();
  for (int i = 0; i < Count(); ++i) Items(i)->Bounds = shown[static_cast<size_t>(i)];
}

// Places the root bands in three groups: left-fixed from the left edge, right-fixed inward from
// the right edge, and the scrolling ones after the left-fixed. Each band lays out its own
// children, columns and rows, and its width has to be settled beforehand.
void TcxGridBandsViewInfo::Calculate(const TRect& ABounds) {
  if (!InSync()) return;
  TcxGridBands* bands = GridView()->Bands();
  const int overlap = GridViewInfo()->BorderOverlapSize();
  TRect area = ABounds;
  // The first band starts on the border at its left, so the area begins earlier by the overlap.
  // RootOverlap counts the same extra join, and the two must agree for the bands to end at the
  // right edge.
  if (GridViewInfo()->HasFirstBorderOverlap()) area.left -= overlap;
  const int height = area.bottom - area.top;
  const int count = bands->VisibleRootItemCount();
  const int leftFixed = bands->VisibleRootLeftFixedCount();
  const int rightFixed = bands->VisibleRootRightFixedCount();
  int left = area.left;
  for (int i = 0; i < leftFixed && i < count; ++i) {
    TcxGridBandViewInfo* band = ItemOf(bands->VisibleRootItems(i));
    band->Calculate(left, area.top, band->Width(), height);
    left = band->Bounds.right - overlap;
  }
  int right = area.right;
  // The second condition stops the loop at the left-fixed bands, so that no root band is placed
  // twice.
  for (int i = count - 1; i >= count - rightFixed && i >= leftFixed; --i) {
    TcxGridBandViewInfo* band = ItemOf(bands->VisibleRootItems(i));
    // Placed by its right edge, so the left is that edge less the band's width; the next band then
    // ends on this one's left border.
    band->Calculate(right - band->Width(), area.top, band->Width(), height);
    right = band->Bounds.left + overlap;
  }
  // A scrollable header is shifted as a whole by its container, and taking LeftPos off again would
  // move the bands twice. Otherwise the shift is made here: with the fixed bands ending at 150 and
  // LeftPos at 40, the first scrolling band starts at 110, under the fixed ones.
  if (!FContainerViewInfo->GetIsScrollable()) left -= GridViewInfo()->LeftPos();
  for (int i = leftFixed; i < count - rightFixed; ++i) {
    TcxGridBandViewInfo* band = ItemOf(bands->VisibleRootItems(i));
    band->Calculate(left, area.top, band->Width(), height);
    left = band->Bounds.right - overlap;
  }
}

// Where the left-fixed bands end and the scrolling ones come into view. Without left-fixed bands,
// or out of step with the view, the left of the whole scrollable area is given. The bands must be
// laid out already, as the answer is read from their bounds.
int TcxGridBandsViewInfo::LeftFixedRight() {
  TcxGridBands* bands = GridView()->Bands();
  const int last = bands->VisibleRootLeftFixedCount() - 1;
  if (last < 0 || !InSync()) return GridViewInfo()->GetScrollableAreaBoundsHorz().left;
  return ItemOf(bands->VisibleRootItems(last))->Bounds.right;
}

int TcxGridBandsViewInfo::RightFixedLeft() {
  TcxGridBands* bands = GridView()->Bands();
  const int count = bands->VisibleRootItemCount();
  if (bands->VisibleRootRightFixedCount() == 0 || !InSync()) return GridViewInfo()->GetScrollableAreaBoundsHorz().right;
  // Right-fixed bands stand last among the roots, so the first of them is at the count less their
  // number: of 6 roots with 2 fixed, index 4.
  return ItemOf(bands->VisibleRootItems(count - bands->VisibleRootRightFixedCount()))->Bounds.left;
}

// The part of the view in which the band may show. A scrolling band is limited to the space
// between the fixed ones, while a fixed band may use its own width wherever it stands.
TRect TcxGridBandsViewInfo::GetItemAreaBounds(TcxGridBandViewInfo* AItem) {
  TRect r = GridViewInfo()->GetScrollableAreaBoundsHorz();
  if (AItem->Band()->FixedKind() == TcxGridBandFixedKind::fkNone) return GridViewInfo()->GetScrollableBandsAreaBounds();
  r.left = AItem->Bounds.left;
  r.right = AItem->Bounds.right;
  return r;
}

grid::TcxCustomGridHitTest* TcxGridBandsViewInfo::GetHitTest(const TPoint& P) {
  if (!InSync()) return nullptr;
  // Fixed bands lie over the scrolling ones.
  TcxGridBands* bands = GridView()->Bands();
  for (TcxGridBandFixedKind kind :
       {TcxGridBandFixedKind::fkLeft, TcxGridBandFixedKind::fkRight, TcxGridBandFixedKind::fkNone})
    for (int i = 0; i < bands->VisibleRootItemCount(); ++i) {
      TcxGridBand* band = bands->VisibleRootItems(i);
      if (band->FixedKind() != kind) continue;
      if (grid::TcxCustomGridHitTest* hit = ItemOf(band)->GetHitTest(P)) return hit;
    }
  return nullptr;
}

// The slots hold the bands of all levels, so one flat pass moves parents and children alike. Bands
// not made or not laid out have no place to move.
void TcxGridBandsViewInfo::Offset(int DX, int DY) {
  for (auto& item : FItems)
    if (item && item->Calculated()) item->DoOffset(DX, DY);
}

// ---- banded header ---------------------------------------------------------------------------------------

int TcxGridBandedHeaderViewInfoSpecific::CalculateHeight() {
  // Counts at least one line, so a view without band rows still gets a column header line.
  auto* view = static_cast<TcxGridBandedTableView*>(ContainerViewInfo()->GridView());
  return bandedLinesHeight(std::max(1, view->Bands()->LineCount()), ContainerViewInfo()->ItemHeight());
}

TcxGridBandedHeaderViewInfo::TcxGridBandedHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridHeaderViewInfo(AGridViewInfo) {
  FBandsViewInfo.reset(CreateBandsViewInfo());
}

// The bands go while the header and its items are still alive, because bands and rows keep plain
// pointers to the column headers.
TcxGridBandedHeaderViewInfo::~TcxGridBandedHeaderViewInfo() { FBandsViewInfo.reset(); }

TcxGridBandsViewInfo* TcxGridBandedHeaderViewInfo::CreateBandsViewInfo() { return new TcxGridBandsViewInfo(this); }

TcxGridBandedTableViewInfo* TcxGridBandedHeaderViewInfo::BandedGridViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo());
}

TcxGridColumnHeaderViewInfo* TcxGridBandedHeaderViewInfo::CreateItem(int AIndex) {
  return rtl::Create<TcxGridBandedColumnHeaderViewInfo>(this, GetColumn(AIndex));
}

int TcxGridBandedHeaderViewInfo::GetWidth() { return FBandsViewInfo->CalculateWidth(); }

// The width the header takes on screen, which with fixed bands depends on the scroll position.
// GetWidth above gives the full width of the bands instead.
int TcxGridBandedHeaderViewInfo::CalculateWidth() {
  return BandedGridViewInfo()->GetBandsRowWidth(GridViewInfo()->DataWidth());
}

int TcxGridBandedHeaderViewInfo::CalculateHeight() { return FBandsViewInfo->CalculateHeight(); }

bool TcxGridBandedHeaderViewInfo::GetVisible() {
  return FBandsViewInfo->ShowBandHeaders() || FBandsViewInfo->ShowColumnHeaders();
}

// True when the container itself moves with horizontal scrolling. With a left-fixed band it has to
// stay in place, and TcxGridBandsViewInfo::Calculate then shifts the scrolling bands alone.
bool TcxGridBandedHeaderViewInfo::GetIsScrollable() {
  const TcxGridBandsLayout layout = BandedGridView()->Bands()->Layout();
  return layout == TcxGridBandsLayout::blNonFixed || layout == TcxGridBandsLayout::blRightFixed;
}

// An assigned header height is honoured for a single line of columns; from two lines on, the
// height is measured.
bool TcxGridBandedHeaderViewInfo::IsHeightAssigned() {
  return TcxGridHeaderViewInfo::IsHeightAssigned() && FBandsViewInfo->LineCount() < 2;
}

// One line's height, taken from the highest column header, so all lines are equal. The params are
// calculated first, before any header is measured. With no columns the maximum stays 0 and the
// inherited height is used.
int TcxGridBandedHeaderViewInfo::CalculateItemHeight() {
  if (IsHeightAssigned()) return GridView()->OptionsView()->HeaderHeight();
  CalculateParams();
  int height = 0;
  for (int i = 0; i < Count(); ++i) height = std::max(height, Items(i)->CalculateHeight());
  return height != 0 ? height : TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

// The leftmost column of all is asked about first, as it takes the first item's additional width
// in place of the plain overlap. GetColumnFooterWidth has matching cases and should be kept in
// step.
int TcxGridBandedHeaderViewInfo::GetColumnAdditionalWidth(TcxGridColumn* AColumn) {
  if (AColumn->GetIsMostLeft()) return GridViewInfo()->FirstItemAdditionalWidth();
  if (AColumn->GetIsLeft()) return GridViewInfo()->BorderOverlapSize();
  return 0;
}

lookandfeel::TcxNeighbors TcxGridBandedHeaderViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn) {
  lookandfeel::TcxNeighbors result;
  if (!AColumn->GetIsLeft()) result += lookandfeel::TcxNeighbor::nLeft;
  if (!AColumn->GetIsTop()) result += lookandfeel::TcxNeighbor::nTop;
  if (!AColumn->GetIsRight()) result += lookandfeel::TcxNeighbor::nRight;
  if (!AColumn->GetIsBottom()) result += lookandfeel::TcxNeighbor::nBottom;
  return result;
}

// A column's limits are those of its band, so headers in scrolling bands are cut off at the fixed
// ones. The inherited area is used for a column without a visible band.
TRect TcxGridBandedHeaderViewInfo::GetItemAreaBounds(TcxGridColumnHeaderViewInfo* AItem) {
  if (TcxGridBand* band = bandOf(AItem->Column()))
    if (TcxGridBandViewInfo* info = FBandsViewInfo->ItemOf(band)) return FBandsViewInfo->GetItemAreaBounds(info);
  return TcxGridHeaderViewInfo::GetItemAreaBounds(AItem);
}

void TcxGridBandedHeaderViewInfo::CalculateColumnAutoWidths() { FBandsViewInfo->CalculateColumnWidths(); }

void TcxGridBandedHeaderViewInfo::ShareOutAutoWidths() { FBandsViewInfo->ShareOutWidths(); }

void TcxGridBandedHeaderViewInfo::PrepareForRelayout() {
  TcxGridHeaderViewInfo::PrepareForRelayout();
  FBandsViewInfo->PrepareForRelayout();
}

// The inherited test looks at the columns; here the number of bands must match too, or the header
// would be kept with slots for bands no longer shown.
bool TcxGridBandedHeaderViewInfo::ShowsItsColumns() {
  return TcxGridHeaderViewInfo::ShowsItsColumns() && FBandsViewInfo->Count() == BandedGridView()->Bands()->VisibleCount();
}

void TcxGridBandedHeaderViewInfo::CalculateColumnWidths() {
  if (CanCalculateAutoWidths()) CalculateColumnAutoWidths();
}

// Headers are not placed one after another as in a plain table. The bands place their rows, and
// the rows place the headers, so a column whose band has no row for it gets no place here.
void TcxGridBandedHeaderViewInfo::CalculateItems() { FBandsViewInfo->Calculate(Bounds); }

grid::TcxCustomGridHitTest* TcxGridBandedHeaderViewInfo::GetHitTest(const TPoint& P) {
  // The bands answer for their column headers.
  if (grid::TcxCustomGridHitTest* hit = FBandsViewInfo->GetHitTest(P)) return hit;
  // Reached when no band claims the point, for instance in empty space to the right of the last
  // band.
  return grid::TcxCustomGridPartViewInfo::GetHitTest(P);
}

void TcxGridBandedHeaderViewInfo::Offset(int DX, int DY) {
  TcxGridColumnContainerViewInfo::Offset(DX, DY);
  FBandsViewInfo->Offset(DX, DY);
  // Each header is placed again at its moved frame (the part it shares with
  // a neighbour taken off, as its calculation adds it), which also tells
  // whether it shows now.
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = InternalItems(i);
    if (!item || !item->Calculated()) continue;
    const TRect r = item->GetRealBounds();
    item->BeforeRecalculation();
    item->Calculate(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

// ---- footer ------------------------------------------------------------------------------------------------

bool TcxGridBandedFooterViewInfo::IsColumnOnFirstLayer(int AColumnIndex) {
  TcxGridBand* band = bandOf(GridView()->VisibleColumns(AColumnIndex));
  return band && band->FixedKind() != TcxGridBandFixedKind::fkNone;
}

void TcxGridBandedFooterViewInfo::PrepareSummaryItems(std::vector<data::TcxDataSummaryItem*>& AItems) {
  // Summaries follow the visible order of their columns, and those of one column keep their own
  // index order. An item not linked to a table item gets -1 and comes before the rest.
  std::stable_sort(AItems.begin(), AItems.end(), [](data::TcxDataSummaryItem* A, data::TcxDataSummaryItem* B) {
    auto* a = dynamic_cast<grid::TcxCustomGridTableItem*>(A->ItemLink());
    auto* b = dynamic_cast<grid::TcxCustomGridTableItem*>(B->ItemLink());
    const int ia = a ? a->VisibleIndex() : -1;
    const int ib = b ? b->VisibleIndex() : -1;
    if (ia != ib) return ia < ib;
    return A->Index() < B->Index();
  });
}

// ---- cells area --------------------------------------------------------------------------------------------

TcxGridBandedDataRowCellsAreaItemViewInfo::TcxGridBandedDataRowCellsAreaItemViewInfo(
    TcxGridBandedDataRowCellsAreaViewInfo* ACellsAreaViewInfo, TcxGridBandViewInfo* ABandViewInfo)
    : grid::TcxGridTableCellViewInfo(ACellsAreaViewInfo->RecordViewInfo()),
      FBandViewInfo(ABandViewInfo),
      FCellsAreaViewInfo(ACellsAreaViewInfo) {}

TcxGridDataRowViewInfo* TcxGridBandedDataRowCellsAreaItemViewInfo::RowViewInfo() const {
  return FCellsAreaViewInfo->RowViewInfo();
}

// Taken from the borders of the band, so the separator in the rows stands at the same side as in
// the header.
TcxGridFixedBandsSeparatorLocation TcxGridBandedDataRowCellsAreaItemViewInfo::SeparatorLocation() {
  const TcxBorders borders = FBandViewInfo->SeparatorBorders();
  if (borders.contains(core::bRight)) return TcxGridFixedBandsSeparatorLocation::slRight;
  if (borders.contains(core::bLeft)) return TcxGridFixedBandsSeparatorLocation::slLeft;
  return TcxGridFixedBandsSeparatorLocation::slNone;
}

TColor TcxGridBandedDataRowCellsAreaItemViewInfo::SeparatorColor() {
  return FCellsAreaViewInfo->GridViewInfo()->FixedBandSeparatorColor();
}

// A strip of the separator's width along one side of the content. Content from 100 to 200 with a
// width of 2 gives 198 to 200 for a right separator and 100 to 102 for a left one.
TRect TcxGridBandedDataRowCellsAreaItemViewInfo::GetFixedBandsSeparatorBounds() {
  TRect r = ContentBounds();
  const int width = FCellsAreaViewInfo->GridViewInfo()->FixedBandSeparatorWidth();
  switch (SeparatorLocation()) {
    case TcxGridFixedBandsSeparatorLocation::slRight: r.left = r.right - width; break;
    case TcxGridFixedBandsSeparatorLocation::slLeft: r.right = r.left + width; break;
    case TcxGridFixedBandsSeparatorLocation::slNone: return TRect{};
  }
  return r;
}

TcxBorders TcxGridBandedDataRowCellsAreaItemViewInfo::GetBorders() {
  TcxGridBandedTableViewInfo* info = FCellsAreaViewInfo->GridViewInfo();
  TcxBorders result = info->GetCellBorders(FBandViewInfo->Band()->IsLast(), FCellsAreaViewInfo->GetIsBottom());
  // A separator stands in place of the grid line on its side, so that border is dropped. With a
  // separator width of 0 nothing would be drawn there, and the grid line stays.
  if (info->FixedBandSeparatorWidth() != 0) {
    const TcxBorders own = FBandViewInfo->SeparatorBorders();
    if (own.contains(core::bLeft)) result -= core::bLeft;
    if (own.contains(core::bRight)) result -= core::bRight;
  }
  return result;
}

int TcxGridBandedDataRowCellsAreaItemViewInfo::GetBorderWidth(TcxBorder) {
  return FCellsAreaViewInfo->GridViewInfo()->GridLineWidth();
}

TColor TcxGridBandedDataRowCellsAreaItemViewInfo::GetBorderColor(TcxBorder) {
  return FCellsAreaViewInfo->GridViewInfo()->GridLineColor();
}

// A selected record takes the data cell look, without an item, so that the space between cells
// matches the selection. Otherwise the band's content style decides. The data passed with it lives
// on the stack and is valid during the call only.
void TcxGridBandedDataRowCellsAreaItemViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  if (Selected()) {
    RowViewInfo()->GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, AParams);
    return;
  }
  TcxGridBandContentParamsData cell{GridRecord(), nullptr};
  FBandViewInfo->Band()->Styles()->GetViewParams(TcxGridBandStyles::bsContent, &cell, AParams);
}

// Works out the grid lines between the cells of one band. The first column and the first row get
// none, as there the band's own edge takes over. A cell whose left is at 100 gets its line from 99
// to 100 when lines are 1 wide.
void TcxGridBandedDataRowCellsAreaItemViewInfo::AddLines() {
  FLineBounds.clear();
  if (Borders().empty()) return;
  auto* rows = static_cast<TcxGridBandedRowsViewInfo*>(RowViewInfo()->RowsViewInfo());
  const bool leftLines = rows->GetShowCellLeftLines();
  const bool topLines = rows->GetShowCellTopLines();
  if (!leftLines && !topLines) return;
  const int width = FCellsAreaViewInfo->GridViewInfo()->GridLineWidth();
  for (int i = 0; i < FBandViewInfo->ColumnViewInfoCount(); ++i) {
    TcxGridColumn* column = FBandViewInfo->ColumnViewInfos(i)->Column();
    TcxGridDataCellViewInfo* cell = RowViewInfo()->FindCellViewInfo(column);
    // Lines are derived from the places of the cells, so the cells have to be laid out before; a
    // cell without a place gets no line.
    if (!cell || !cell->Calculated()) continue;
    auto* position = bandedColumnOf(column)->Position();
    const TRect r = cell->Bounds;
    if (leftLines && position->VisibleColIndex() > 0) FLineBounds.push_back(TRect{r.left - width, r.top, r.left, r.bottom});
    if (topLines && position->VisibleRowIndex() > 0) FLineBounds.push_back(TRect{r.left, r.top - width, r.right, r.top});
  }
}

void TcxGridBandedDataRowCellsAreaItemViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // Behind a left separator the part starts later by the overlap and ends where it did before. A
  // width of -1 means that the part finds its own, so it must not be reduced.
  if (SeparatorLocation() == TcxGridFixedBandsSeparatorLocation::slLeft) {
    const int overlap = FCellsAreaViewInfo->GridViewInfo()->BorderOverlapSize();
    ALeft += overlap;
    if (AWidth != -1) AWidth -= overlap;
  }
  grid::TcxGridTableCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  AddLines();
}

void TcxGridBandedDataRowCellsAreaItemViewInfo::Offset(int DX, int DY) {
  grid::TcxGridTableCellViewInfo::Offset(DX, DY);
  // The lines are kept as absolute rectangles and are worked out again from the cells, not
  // shifted. They come out right only if the cells have their new places at this moment.
  AddLines();
}

// Makes a kept part ready for another layout. The band pointer is replaced because the header may
// have built new band view infos, and the old lines belong to the former places.
void TcxGridBandedDataRowCellsAreaItemViewInfo::RenewForBand(TcxGridBandViewInfo* ABandViewInfo) {
  RenewForRow();
  FBandViewInfo = ABandViewInfo;
  FLineBounds.clear();
}

namespace {
// The view infos of the bottom bands shown, left to right.
std::vector<TcxGridBandViewInfo*> bottomBandViewInfos(TcxGridBandedTableViewInfo* AViewInfo) {
  std::vector<TcxGridBandViewInfo*> result;
  TcxGridBandsViewInfo* bands = AViewInfo->BandsViewInfo();
  // Without a header there are no bands yet, and the list is empty.
  if (!bands) return result;
  TcxGridBands* model = AViewInfo->GridView()->Bands();
  for (int i = 0; i < model->VisibleBottomItemCount(); ++i)
    if (TcxGridBandViewInfo* band = bands->ItemOf(model->VisibleBottomItems(i))) result.push_back(band);
  return result;
}
}  // namespace

// One part is made for each bottom band, in order from left to right. itemBands_ remembers which
// bands the parts were made for, and its order matches FItems.
TcxGridBandedDataRowCellsAreaViewInfo::TcxGridBandedDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo)
    : TcxGridDataRowCellsAreaViewInfo(ARowViewInfo), itemBands_(BottomBands()) {
  for (TcxGridBandViewInfo* band : itemBands_)
    FItems.push_back(std::make_unique<TcxGridBandedDataRowCellsAreaItemViewInfo>(this, band));
}

std::vector<TcxGridBandViewInfo*> TcxGridBandedDataRowCellsAreaViewInfo::BottomBands() const {
  if (auto* rows = rtl::CachedCast<TcxGridBandedRowsViewInfo>(RowViewInfo()->RowsViewInfo()))
    return rows->BottomBandViewInfos();
  return bottomBandViewInfos(GridViewInfo());
}

bool TcxGridBandedDataRowCellsAreaViewInfo::RenewForLayout() {
  // The rows' own list, not a copy: every kept row asks in every layout.
  std::vector<TcxGridBandViewInfo*> made;
  const std::vector<TcxGridBandViewInfo*>* shown = &made;
  if (auto* rows = rtl::CachedCast<TcxGridBandedRowsViewInfo>(RowViewInfo()->RowsViewInfo()))
    shown = &rows->BottomBandViewInfos();
  else
    made = bottomBandViewInfos(GridViewInfo());
  const std::vector<TcxGridBandViewInfo*>& bands = *shown;
  // A different number of bands cannot be served by the kept parts. The refusal comes before
  // anything is changed, so the caller finds the area as it was.
  if (bands.size() != FItems.size()) return false;
  TcxGridDataRowCellsAreaViewInfo::RenewForLayout();
  // Parts never laid out since they were renewed for these same bands (a
  // cells area that does not show, kept with its header) are as renewed:
  // nothing outside holds them, they have no place, look or text.
  if (!itemsLaidOut_ && itemBands_ == bands) return true;
  // Equal numbers do not mean equal bands, so every part is given its band again. The list and the
  // flag are brought up to date together, as the shortcut above depends on both.
  for (size_t i = 0; i < bands.size(); ++i) FItems[i]->RenewForBand(bands[i]);
  itemBands_ = bands;
  itemsLaidOut_ = false;
  return true;
}

TcxGridBandedDataRowCellsAreaViewInfo::~TcxGridBandedDataRowCellsAreaViewInfo() = default;

TcxGridBandedTableViewInfo* TcxGridBandedDataRowCellsAreaViewInfo::GridViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(RowViewInfo()->GridViewInfo());
}

// Asks the rows, which decide once for all of them. If the records view info is not a banded one,
// the area does not show.
bool TcxGridBandedDataRowCellsAreaViewInfo::CalculateVisible() {
  auto* rows = rtl::CachedCast<TcxGridBandedRowsViewInfo>(RowViewInfo()->RowsViewInfo());
  return rows && rows->RowCellsAreaVisible();
}

// Horizontal places come from the bands in the header, vertical ones from the row, so the bands
// have to be laid out first. The flag is set so that RenewForLayout knows the parts hold places
// and must be renewed.
void TcxGridBandedDataRowCellsAreaViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  itemsLaidOut_ = true;
  TcxGridDataRowCellsAreaViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  for (int i = 0; i < Count(); ++i) {
    TcxGridBandedDataRowCellsAreaItemViewInfo* item = Items(i);
    const TRect band = item->BandViewInfo()->Bounds;
    // The first part begins at the area's own left edge, so nothing is left uncovered before the
    // first band. With the area at 10 and the band from 24 to 124, the part is 114 wide.
    const int left = i == 0 ? Bounds.left : band.left;
    item->Calculate(left, Bounds.top, std::max(band.right - left, 0), Bounds.bottom - Bounds.top);
  }
}

void TcxGridBandedDataRowCellsAreaViewInfo::BeforeRecalculation() {
  TcxGridDataRowCellsAreaViewInfo::BeforeRecalculation();
  // Each band's part looks selected with its record as the area does.
  for (auto& item : FItems) item->BeforeRecalculation();
}

void TcxGridBandedDataRowCellsAreaViewInfo::Offset(int DX, int DY) {
  TcxGridDataRowCellsAreaViewInfo::Offset(DX, DY);
  for (auto& item : FItems) item->DoOffset(DX, DY);
}

// True tells the caller that the cells have been drawn here.
bool TcxGridBandedDataRowCellsAreaViewInfo::DrawRowCells(core::TcxCanvas* ACanvas) {
  TcxGridBandedRowsPainter::DrawDataRowCells(ACanvas, RowViewInfo());
  return true;
}

// ---- rows --------------------------------------------------------------------------------------------------

TcxGridBandedRowsViewInfo::TcxGridBandedRowsViewInfo(grid::TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxGridRowsViewInfo(AGridViewInfo) {
  // Decided once, when the rows are made, and read by each row afterwards. The header should exist
  // by then; without its bands the answer is simply to show the area.
  FRowCellsAreaVisible = CalculateRowCellsAreaVisible();
}

// The area can be left out only when there is a single line and each band scrolls, has columns,
// and has at least one column that is not fixed. As soon as one band fails this, all rows get the
// area.
bool TcxGridBandedRowsViewInfo::CalculateRowCellsAreaVisible() {
  auto* info = static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo());
  TcxGridBandsViewInfo* bands = info->BandsViewInfo();
  if (!bands || bands->LineCount() > 1 || bands->Count() == 0) return true;
  for (int i = 0; i < bands->Count(); ++i) {
    TcxGridBandViewInfo* band = bands->Items(i);
    if (band->ColumnViewInfoCount() == 0 || band->Band()->FixedKind() != TcxGridBandFixedKind::fkNone ||
        band->GetAreAllColumnsFixed())
      return true;
  }
  return false;
}

// Lines between cells in a band are drawn by the cells area in layouts of several lines. Band
// separators follow the same answer.
bool TcxGridBandedRowsViewInfo::GetShowCellLeftLines() {
  const TcxGridLines lines = GridViewInfo()->GridLines();
  return BandedGridView()->Bands()->LineCount() > 1 &&
         (lines == TcxGridLines::glBoth || lines == TcxGridLines::glVertical);
}

bool TcxGridBandedRowsViewInfo::GetShowCellTopLines() {
  // Lines above cells need at least two band rows. One row holding a column of two lines has left
  // lines but no top lines. Purely horizontal grid lines do not bring them either, since only
  // glBoth is accepted.
  return BandedGridView()->Bands()->VisibleRowCount() >= 2 && GridViewInfo()->GridLines() == TcxGridLines::glBoth;
}

bool TcxGridBandedRowsViewInfo::GetShowBandSeparators() { return GetShowCellLeftLines(); }

TRect TcxGridBandedRowsViewInfo::GetAreaBoundsForCell(grid::TcxCustomGridCellViewInfo* ACellViewInfo) {
  TRect r = TcxGridRowsViewInfo::GetAreaBoundsForCell(ACellViewInfo);
  auto* cell = dynamic_cast<grid::TcxGridTableDataCellViewInfo*>(ACellViewInfo);
  TcxGridBand* band = cell ? bandOf(dynamic_cast<TcxGridColumn*>(cell->Item())) : nullptr;
  // A cell in a fixed band, or without a band, may use the whole inherited area; only cells that
  // scroll can slide under the fixed bands and need cutting.
  if (!band || band->FixedKind() != TcxGridBandFixedKind::fkNone) return r;
  const TRect area = static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo())->GetScrollableBandsAreaBounds();
  if (area.right <= area.left) {
    // The fixed bands leave no room: an empty area would mean no limit, so
    // the cell keeps a sliver just left of the area, under the left-fixed
    // band (painted and hit before it) or outside the site.
    r.right = area.left;
    r.left = area.left - 1;
    return r;
  }
  // Cuts the cell's area down to the gap between the fixed bands: an area from 0 to 500 and a gap
  // from 150 to 400 leave 150 to 400.
  r.left = std::max(r.left, area.left);
  r.right = std::min(r.right, area.right);
  return r;
}

bool TcxGridBandedRowsViewInfo::IsCellMultiLine(grid::TcxCustomGridTableItem* AItem) {
  auto* column = rtl::CachedCast<TcxGridBandedColumn>(AItem);
  return TcxGridRowsViewInfo::IsCellMultiLine(AItem) || (column && column->Position()->LineCount() > 1);
}

int TcxGridBandedRowsViewInfo::CalculateDataRowHeight() {
  const int lines = BandedGridView()->Bands()->LineCount();
  const int height = TcxGridRowsViewInfo::CalculateDataRowHeight();
  // The inherited height is that of one line; three lines at 18 make 54, up to the ceiling. With
  // no lines it is used unchanged, as multiplying would bring the row down to 0.
  return lines != 0 ? bandedLinesHeight(lines, height) : height;
}

int TcxGridBandedRowsViewInfo::GetRowWidth() {
  return static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo())->GetBandsRowWidth(TcxGridRowsViewInfo::GetRowWidth());
}

TcxGridDataRowCellsAreaViewInfo* TcxGridBandedRowsViewInfo::CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARowViewInfo) {
  return new TcxGridBandedDataRowCellsAreaViewInfo(ARowViewInfo);
}

// The list is filled once and given out by reference, so asking costs a row nothing. The pointers
// belong to the header's bands, and the reference lasts as long as the rows do.
const std::vector<TcxGridBandViewInfo*>& TcxGridBandedRowsViewInfo::BottomBandViewInfos() {
  if (!FBottomBandViewInfosKnown) {
    FBottomBandViewInfos = bottomBandViewInfos(static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo()));
    // Asked before the header has its bands, the answer is asked again.
    FBottomBandViewInfosKnown = static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo())->BandsViewInfo() != nullptr;
  }
  return FBottomBandViewInfos;
}

// ---- the view info ----------------------------------------------------------------------------------------

TcxGridHeaderViewInfo* TcxGridBandedTableViewInfo::CreateHeaderViewInfo() {
  return rtl::Create<TcxGridBandedHeaderViewInfo>(this);
}

TcxGridFooterViewInfo* TcxGridBandedTableViewInfo::CreateFooterViewInfo() {
  return rtl::Create<TcxGridBandedFooterViewInfo>(this);
}

TcxGridIndicatorViewInfo* TcxGridBandedTableViewInfo::CreateIndicatorViewInfo() {
  return rtl::Create<TcxGridBandedIndicatorViewInfo>(this);
}

grid::TcxGridRecordsViewInfoClass TcxGridBandedTableViewInfo::GetRecordsViewInfoClass() {
  return [](grid::TcxCustomGridTableViewInfo* AOwner) -> grid::TcxCustomGridRecordsViewInfo* {
    return rtl::Create<TcxGridBandedRowsViewInfo>(AOwner);
  };
}

TColor TcxGridBandedTableViewInfo::FixedBandSeparatorColor() { return GridView()->OptionsView()->GetFixedBandSeparatorColor(); }

int TcxGridBandedTableViewInfo::FixedBandSeparatorWidth() { return GridView()->OptionsView()->FixedBandSeparatorWidth(); }

// The width of a row or header on screen when the bands total AWidth. A total that fits the client
// area is returned unchanged. Suppose the total is 800, the client 500 and LeftPos 100: the result
// is 700 with left-fixed bands, 600 with right-fixed, 500 with both and 800 with none.
int TcxGridBandedTableViewInfo::GetBandsRowWidth(int AWidth) {
  const TRect client = ClientBounds();
  const int clientWidth = client.right - client.left;
  if (clientWidth >= AWidth) return AWidth;
  switch (GridView()->Bands()->Layout()) {
    // The part starts at the client's left while its scrolling bands are shifted by LeftPos, so
    // their end moves in by the same amount.
    case TcxGridBandsLayout::blLeftFixed: return AWidth - LeftPos();
    // Here the part itself is shifted left by LeftPos; the extra width keeps its right edge, where
    // the right-fixed bands stand, at the client's right.
    case TcxGridBandsLayout::blRightFixed: return clientWidth + LeftPos();
    case TcxGridBandsLayout::blLeftRightFixed: return clientWidth;
    case TcxGridBandsLayout::blNonFixed: return AWidth;
  }
  return AWidth;
}

void TcxGridBandedTableViewInfo::CalculatePartBounds(grid::TcxCustomGridPartViewInfo* APart, TRect& ABounds) {
  // The inherited bounds are taken first and only the right edge of the header and footer is
  // changed, so that both end where the rows do.
  TcxGridTableViewInfo::CalculatePartBounds(APart, ABounds);
  if (APart == TcxGridTableViewInfo::HeaderViewInfo() || APart == FooterViewInfo())
    ABounds.right = ABounds.left + GetBandsRowWidth(DataWidth());
}

// The space left between the fixed bands. If they take up the whole width, the right can come out
// at or before the left, and callers have to allow for that as GetAreaBoundsForCell does.
TRect TcxGridBandedTableViewInfo::GetScrollableBandsAreaBounds() {
  TRect r = GetScrollableAreaBoundsHorz();
  if (TcxGridBandsViewInfo* bands = BandsViewInfo()) {
    TcxGridBands* model = GridView()->Bands();
    if (model->VisibleRootLeftFixedCount() != 0) r.left = bands->LeftFixedRight();
    if (model->VisibleRootRightFixedCount() != 0) r.right = bands->RightFixedLeft();
  }
  return r;
}

// Starts from the header's width and takes off what the footer cell does not cover: the overlap at
// the left of a band, or the footer's own border at the outer sides. A header of 100 that is
// leftmost in its band, but not in the view, gives 99 with an overlap of 1.
int TcxGridBandedTableViewInfo::GetColumnFooterWidth(TcxGridFooterViewInfo* AFooter, TcxGridColumn* AColumn) {
  int width = HeaderViewInfo()->Items(AColumn->VisibleIndex())->GetWidth();
  if (AColumn->GetIsMostLeft()) {
    if (HasFirstBorderOverlap()) width -= AFooter->GetBorderSize(core::bLeft);
  } else if (AColumn->GetIsLeft()) {
    width -= BorderOverlapSize();
  }
  if (AColumn->GetIsMostRight()) width -= AFooter->GetBorderSize(core::bRight);
  return width;
}

int TcxGridBandedTableViewInfo::GetFirstItemAdditionalWidth() {
  // The bands start earlier by the overlap when the first border is shared, so the first column
  // has to be wider by the same amount to end in the right place.
  return TcxGridTableViewInfo::GetFirstItemAdditionalWidth() + (HasFirstBorderOverlap() ? BorderOverlapSize() : 0);
}

bool TcxGridBandedTableViewInfo::HeaderDrawnByHandlers() {
  return GridView()->HasCustomDrawBandHeader() || TcxGridTableViewInfo::HeaderDrawnByHandlers();
}

bool TcxGridBandedTableViewInfo::SupportsAutoHeight() { return GridView()->Bands()->LineCount() <= 1; }

bool TcxGridBandedTableViewInfo::SupportsGroupSummariesAlignedWithColumns() {
  // Aligned group summaries need one place per column on a single line, so several band rows rule
  // them out, and so does any fixed band.
  TcxGridBands* bands = GridView()->Bands();
  return bands->VisibleRowCount() == 1 && bands->Layout() == TcxGridBandsLayout::blNonFixed;
}

bool TcxGridBandedTableViewInfo::SupportsMultipleFooterSummaries() { return GridView()->Bands()->VisibleRowCount() == 1; }

// A cell covers as many lines as its column: 2 lines at 18 give 36. GetCellTopOffset uses the same
// line height, so cells in one row fit together.
int TcxGridBandedTableViewInfo::GetCellHeight(int AIndex, int ACellHeight) {
  TcxGridBandedColumn* column = GridView()->VisibleColumns(AIndex);
  return column->Position()->LineCount() * ACellHeight;
}

TcxGridHeaderViewInfoSpecificClass TcxGridBandedTableViewInfo::GetHeaderViewInfoSpecificClass() {
  return [](TcxGridHeaderViewInfo* AContainer) -> TcxGridHeaderViewInfoSpecific* {
    return rtl::Create<TcxGridBandedHeaderViewInfoSpecific>(AContainer);
  };
}

// Besides the inherited conditions, a move with neither a record step nor a sideways part is
// refused when some band is fixed, and the view is then laid out again. With a left-fixed band,
// (0, 0, -5) is refused, while (1, 0, 0) gets the inherited answer.
bool TcxGridBandedTableViewInfo::CanOffset(int ARecordCountDelta, int DX, int DY) {
  if (!TcxGridTableViewInfo::CanOffset(ARecordCountDelta, DY)) return false;
  return !(ARecordCountDelta == 0 && DX == 0 && GridView()->Bands()->Layout() != TcxGridBandsLayout::blNonFixed);
}

bool TcxGridBandedTableViewInfo::CanOffset(int ARecordCountDelta, int APixelScrollRecordOffsetDelta) {
  // No sideways move is known here, so DX is passed as 0; with fixed bands and no record step the
  // result is therefore false.
  return CanOffset(ARecordCountDelta, 0, APixelScrollRecordOffsetDelta);
}

int TcxGridBandedTableViewInfo::GetCellTopOffset(int AIndex, int ACellHeight) {
  TcxGridBandRow* row = GridView()->VisibleColumns(AIndex)->Position()->Row();
  return row ? row->LineOffset() * ACellHeight : 0;
}

// ---- the view's classes --------------------------------------------------------------------------------------

grid::TcxGridViewInfoClass TcxGridBandedTableView::GetViewInfoClass() {
  return &grid::MakeGridViewInfo<TcxGridBandedTableViewInfo>;
}

grid::TcxGridPainterClass TcxGridBandedTableView::GetPainterClass() {
  return &grid::MakeGridPainter<TcxGridBandedTablePainter>;
}

namespace {
// Whether the band's columns cover its width in each of its rows without a
// gap (neighbours may share a border): then the rows show nothing of the
// band's own between their cells.
bool columnsFillBand(TcxGridBandViewInfo* ABand) {
  TcxGridBandRowsViewInfo* rows = ABand->RowsViewInfo();
  if (!rows || rows->Count() == 0) return false;
  for (int r = 0; r < rows->Count(); ++r) {
    TcxGridBandRowViewInfo* row = rows->Items(r);
    if (row->ColumnViewInfoCount() == 0) return false;
    // Follows how far the row is covered so far. In a band from 0 to 200, columns 0 to 100 and 99
    // to 200 fill it, while a second column starting at 101 leaves a gap and ends the test.
    int right = ABand->Bounds.left;
    for (int c = 0; c < row->ColumnViewInfoCount(); ++c) {
      const TRect& column = row->ColumnViewInfos(c)->Bounds;
      if (column.left > right) return false;
      // The maximum keeps the covered part from shrinking when a column ends before an earlier one
      // does.
      right = std::max(right, column.right);
    }
    if (right < ABand->Bounds.right) return false;
  }
  return true;
}
}  // namespace

void TcxGridBandedTableViewInfo::GetWidthEdges(std::vector<WidthEdge>& AEdges) {
  // The inherited edges come first, and one for each band of every level is appended to them.
  TcxGridTableViewInfo::GetWidthEdges(AEdges);
  if (TcxGridBandsViewInfo* bands = BandsViewInfo())
    for (int i = 0; i < bands->Count(); ++i) {
      TcxGridBandViewInfo* band = bands->Items(i);
      WidthEdge edge;
      edge.bounds = band->Bounds;
      // A band filled by its columns shows nothing of its own in the rows, so its edge matters in
      // the header alone. A band with children has no rows and gets false.
      edge.headerOnly = columnsFillBand(band);
      // These are the limits of the band's header; with band headers off both are the same, as the
      // header bounds then have no height.
      edge.top = band->HeaderBounds().top;
      edge.bottom = band->HeaderBounds().bottom;
      AEdges.push_back(edge);
    }
}

}  // namespace gridviews
