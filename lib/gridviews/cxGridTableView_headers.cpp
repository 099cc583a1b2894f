// The column header row of the table view: the column containers, the
// headers' widths (automatic ones shared out over the client width), the
// headers with their areas (sizing edge, filter button, sorting mark).
#include <algorithm>
#include <utility>
#include <cstring>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/ui/forms.h"

namespace gridviews {

namespace {

// The right and bottom edges are outside. Two rectangles that meet at x = 100 therefore don't both
// claim that point: it belongs to the one that starts there.
bool headerRectHas(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

}  // namespace

// ---- container ------------------------------------------------------------------------------

TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : grid::TcxCustomGridPartViewInfo(AGridViewInfo) {}

TcxGridColumnContainerViewInfo::~TcxGridColumnContainerViewInfo() = default;

void TcxGridColumnContainerViewInfo::AfterConstruction() {
  grid::TcxCustomGridPartViewInfo::AfterConstruction();
  SetVisible(GetVisible());
  // One empty slot for each column; Items fills them on demand. A negative count is taken as 0,
  // since the cast to size_t would turn it into a huge size.
  FItems.resize(static_cast<size_t>(std::max(GetColumnCount(), 0)));
}

TcxGridTableView* TcxGridColumnContainerViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(grid::TcxCustomGridPartViewInfo::GridView());
}

TcxGridTableViewInfo* TcxGridColumnContainerViewInfo::GridViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(TableViewInfo());
}

TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::Items(int AIndex) {
  // The header is made at the first request and owned by its slot. An index out of range throws
  // from at(). Code that must not create headers goes through InternalItems and tests for null.
  std::unique_ptr<TcxGridColumnHeaderViewInfo>& slot = FItems.at(static_cast<size_t>(AIndex));
  if (!slot) slot.reset(CreateItem(AIndex));
  return slot.get();
}

TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::CreateItem(int AIndex) {
  return rtl::Create<TcxGridColumnHeaderViewInfo>(this, GetColumn(AIndex));
}

int TcxGridColumnContainerViewInfo::ItemHeight() {
  // -1 stands for a height not calculated yet, so the headers are measured once and later calls
  // read the kept figure.
  if (FItemHeight == -1) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

int TcxGridColumnContainerViewInfo::CalculateItemHeight() {
  // The params go first because the font measured below is taken from them. A font height of 13, a
  // text offset of 2 and a border of 1 would give 13 + 4 + 2 = 19.
  CalculateParams();
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GridView()->LookAndFeelPainter();
  return GridViewInfo()->GetFontHeight(Params.Font) + 2 * grid::cxGridCellTextOffset +
         2 * TcxGridColumnHeaderViewInfo::GetCellBorderWidth(painter);
}

int TcxGridColumnContainerViewInfo::GetColumnAdditionalWidth(TcxGridColumn* AColumn) {
  // The extra width belongs to the leftmost column alone. GetColumnMinWidth and GetColumnWidth
  // both add it, so the two can be compared, and RealWidth of the header takes it off again.
  return AColumn->GetIsMostLeft() ? GridViewInfo()->FirstItemAdditionalWidth() : 0;
}

int TcxGridColumnContainerViewInfo::GetColumnMinWidth(TcxGridColumn* AColumn) {
  return AColumn->MinWidth() + GetColumnAdditionalWidth(AColumn);
}

int TcxGridColumnContainerViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  return AColumn->Width() + GetColumnAdditionalWidth(AColumn);
}

TRect TcxGridColumnContainerViewInfo::GetItemAreaBounds(TcxGridColumnHeaderViewInfo*) {
  return GridViewInfo()->GetScrollableAreaBoundsHorz();
}

TRect TcxGridColumnContainerViewInfo::GetZonesAreaBounds() {
  TRect r = Bounds;
  // Stretched to the client's right edge, so that a point in the empty space behind the last
  // header still finds a zone: the one after the last column.
  r.right = GridViewInfo()->ClientBounds().right;
  return r;
}

// The zone is the place among the headers that a point stands for, with the middle of a header as
// the divide. With headers at 0 to 100 and 100 to 200, x = 49 gives 0, x = 50 to 149 gives 1 and
// from 150 on it is 2, the count. A hidden container or a point outside gives -1.
int TcxGridColumnContainerViewInfo::GetZone(const TPoint& P) {
  if (!Visible()) return -1;
  const TRect area = GetZonesAreaBounds();
  if (!headerRectHas(area, P)) return -1;
  for (int i = 0; i < Count(); ++i) {
    const TRect r = Items(i)->Bounds;
    if (P.x < (r.left + r.right) / 2) return i;
  }
  return Count();
}

grid::TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetItemsHitTest(const TPoint& P) {
  for (int i = 0; i < Count(); ++i) {
    // A hit test must not bring headers into being, so empty slots are passed over, as are headers
    // that have no calculated bounds to test against.
    TcxGridColumnHeaderViewInfo* item = InternalItems(i);
    if (item && item->Calculated())
      if (grid::TcxCustomGridHitTest* hit = item->GetHitTest(P)) return hit;
  }
  return nullptr;
}

grid::TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetHitTest(const TPoint& P) {
  // The headers lie on top of the container, so they are asked first; the container's own answer
  // would otherwise cover them.
  if (grid::TcxCustomGridHitTest* hit = GetItemsHitTest(P)) return hit;
  return grid::TcxCustomGridPartViewInfo::GetHitTest(P);
}

void TcxGridColumnContainerViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridPartViewInfo::InitHitTest(AHitTest);
  // Hit tests without column fields pass through untouched; the cast picks out those that can
  // carry the container's kind.
  if (auto* column = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) column->ColumnContainerKind = GetKind();
}

void TcxGridColumnContainerViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridPartViewInfo::Offset(DX, DY);
  // Headers not made yet need no shift: they take their place from the container when they are
  // calculated.
  for (auto& item : FItems)
    if (item) item->DoOffset(DX, DY);
}

// Keeps the header objects but drops what was laid out. Visibility is read again from the options,
// and the headers forget their widths, so the next calculation starts from the columns.
void TcxGridColumnContainerViewInfo::PrepareForRelayout() {
  SetVisible(GetVisible());
  SetCalculated(false);
  for (auto& item : FItems)
    if (item) item->PrepareForRelayout();
}

void TcxGridColumnContainerViewInfo::RenewItemAreas() {
  for (auto& item : FItems)
    if (item) item->RenewAreas();
}

// Tells whether the kept headers still stand for the present columns, in number and in order.
// After columns A and B change places, slot 0 still holds A while GetColumn(0) is B, and the
// answer is false.
bool TcxGridColumnContainerViewInfo::ShowsItsColumns() {
  if (GetColumnCount() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const std::unique_ptr<TcxGridColumnHeaderViewInfo>& item = FItems[static_cast<size_t>(i)];
    // An empty slot cannot disagree: its header will be made from the column found at that index
    // when it is asked for.
    if (item && item->Column() != GetColumn(i)) return false;
  }
  return true;
}

void TcxGridColumnContainerViewInfo::BeforeRecalculation() {
  grid::TcxCustomGridPartViewInfo::BeforeRecalculation();
  for (auto& item : FItems)
    if (item) item->BeforeRecalculation();
}

// ---- header row -----------------------------------------------------------------------------

int TcxGridHeaderViewInfoSpecific::CalculateHeight() { return FContainerViewInfo->ItemHeight(); }

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo) {
  // The height calculation sits in a separate object whose class the grid view info chooses. It
  // gets this header row and, unless it is of a class with its own way, answers with the row's
  // ItemHeight.
  FSpecific.reset(AGridViewInfo->GetHeaderViewInfoSpecificClass()(this));
}

TcxGridHeaderViewInfo::~TcxGridHeaderViewInfo() = default;

TcxGridColumn* TcxGridHeaderViewInfo::GetColumn(int AIndex) { return GridView()->VisibleColumns(AIndex); }

int TcxGridHeaderViewInfo::GetColumnCount() { return GridView()->VisibleColumnCount(); }

bool TcxGridHeaderViewInfo::GetVisible() { return GridView()->OptionsView()->Header(); }

bool TcxGridHeaderViewInfo::GetAutoHeight() {
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsView()->HeaderAutoHeight();
}

// A HeaderHeight of 0 means that no height is set and that CalculateItemHeight has to measure the
// headers.
bool TcxGridHeaderViewInfo::IsHeightAssigned() { return GridView()->OptionsView()->HeaderHeight() != 0; }

lookandfeel::TcxNeighbors TcxGridHeaderViewInfo::GetColumnNeighbors(TcxGridColumn* AColumn) {
  lookandfeel::TcxNeighbors result;
  // The first column also reports a left neighbour when the view overlaps its first border. The
  // header's Calculate relies on this: a border the painter leaves to a neighbour is one the
  // header grows over.
  if (!AColumn->GetIsLeft() || GridViewInfo()->HasFirstBorderOverlap()) result += (lookandfeel::TcxNeighbor::nLeft);
  if (!AColumn->GetIsRight()) result += (lookandfeel::TcxNeighbor::nRight);
  return result;
}

TRect TcxGridHeaderViewInfo::GetZonesAreaBounds() {
  TRect r = TcxGridColumnContainerViewInfo::GetZonesAreaBounds();
  r.left = GridViewInfo()->ClientBounds().left;
  // A point that strays a little above or below the row still finds a zone. A row from y = 0 to 20
  // accepts y from -15 to 34, and the area starts at the client's left edge however far the row
  // has scrolled.
  r.top -= 15;
  r.bottom += 15;
  return r;
}

int TcxGridHeaderViewInfo::GetWidth() {
  int width = 0;
  // Adds up the widths without placing a header, so the sum can be had before the layout. It makes
  // headers that don't exist yet.
  for (int i = 0; i < Count(); ++i) width += Items(i)->CalculateWidth();
  return width;
}

int TcxGridHeaderViewInfo::CalculateWidth() { return GridViewInfo()->DataWidth(); }

int TcxGridHeaderViewInfo::CalculateHeight() { return FSpecific->GetHeight(); }

int TcxGridHeaderViewInfo::CalculateItemHeight() {
  const int assigned = GridView()->OptionsView()->HeaderHeight();
  // A height set in the options wins and no header is measured.
  if (assigned != 0) return assigned;
  CalculateParams();
  int height = 0;
  for (int i = 0; i < Count(); ++i) height = std::max(height, Items(i)->CalculateHeight());
  // With no columns the tallest header is 0 high; the container's height, taken from the font,
  // keeps the row from collapsing.
  return height != 0 ? height : TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

void TcxGridHeaderViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetHeaderParams(nullptr, AParams);
}

bool TcxGridHeaderViewInfo::CanCalculateAutoWidths() { return GridView()->OptionsView()->ColumnAutoWidth(); }

void TcxGridHeaderViewInfo::CalculateColumnWidths() {
  if (CanCalculateAutoWidths()) CalculateColumnAutoWidths();
}

void TcxGridHeaderViewInfo::CalculateColumnAutoWidths() {
  core::TcxAutoWidthObject widths(Count());
  // The items are added in header order, so item i answers for header i when the shared widths are
  // read back below.
  for (int i = 0; i < Count(); ++i) Items(i)->InitAutoWidthItem(widths.AddItem());
  const TRect client = GridViewInfo()->ClientBounds();
  widths.SetAvailableWidth(client.right - client.left);
  widths.Calculate();
  // The share replaces the width kept in the header. A second run without a reset would start from
  // these figures and not from the columns' own; PrepareForRelayout or ShareOutColumnWidths makes
  // that reset.
  for (int i = 0; i < Count(); ++i) Items(i)->SetWidth(widths.Items(i)->AutoWidth);
}

void TcxGridHeaderViewInfo::CalculateVisible() {
  // Widths come before the base step, because whatever is placed from then on reads them through
  // CalculateWidth.
  CalculateColumnWidths();
  TcxGridColumnContainerViewInfo::CalculateVisible();
}

void TcxGridHeaderViewInfo::CalculateInvisible() {
  // The rows take their cells' places from the headers, shown or not.
  if (IsAlwaysVisibleForCalculation()) CalculateVisible();
  TcxGridColumnContainerViewInfo::CalculateInvisible();
}

void TcxGridHeaderViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxGridColumnContainerViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The headers are placed inside the row's bounds, so those have to be set by the base step
  // before.
  CalculateItems();
}

void TcxGridHeaderViewInfo::CalculateItems() {
  const TRect area = GetItemsAreaBounds();
  int left = area.left;
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    const int width = item->CalculateWidth();
    item->Calculate(left, area.top, width, ItemHeight());
    // Steps on by the laid out width and not by the header's Bounds, which may reach over the
    // neighbour's border. Widths of 100 and 80 from 0 place the headers at 0 and 100, even where
    // the second one's Bounds start at 99.
    left += width;
  }
}

void TcxGridHeaderViewInfo::Offset(int DX, int DY) {
  TcxGridColumnContainerViewInfo::Offset(DX, DY);
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = InternalItems(i);
    // A header's own Offset moves it without testing whether it is still inside the client area.
    // Calculated headers are worked out again after the move, and slots still empty stay empty.
    if (item && item->Calculated()) item->Recalculate();
  }
}

// Makes the widths on the screen the columns' own. The whole run stands inside one update of the
// view, and the finally part closes that update even when a setter throws.
void TcxGridHeaderViewInfo::AssignColumnWidths() {
  GridView()->BeginUpdate();
  grid::TryFinally(
      [this] {
        // The leftmost column's extra width is left out, as GetColumnWidth adds it again later. A
        // header 120 wide with an extra of 20 stores 100, and the next layout is back at 120.
        for (int i = 0; i < Count(); ++i) Items(i)->Column()->SetWidth(Items(i)->RealWidth());
      },
      [this] { GridView()->EndUpdate(); });
}

bool TcxGridHeaderViewInfo::ShareOutColumnWidths() {
  if (!CanCalculateAutoWidths()) return false;
  TcxGridTableView* view = GridView();
  // Widths may be shared only among headers that match the visible columns one for one. If the
  // count or a column differs, false is returned before any header is touched.
  if (Count() != view->VisibleColumnCount()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column() != view->VisibleColumns(i)) return false;
  // The headers keep the bounds they are shown at until the layout that
  // follows: it repaints from what the screen shows.
  std::vector<TRect> shown;
  for (int i = 0; i < Count(); ++i) shown.push_back(Items(i)->Bounds);
  // The headers still hold the last share, so each is put back to its column's width first. The
  // new share then starts from what the columns ask for.
  for (int i = 0; i < Count(); ++i) Items(i)->SetWidth(GetColumnWidth(Items(i)->Column()));
  ShareOutAutoWidths();
  for (int i = 0; i < Count(); ++i) Items(i)->Bounds = shown[static_cast<size_t>(i)];
  return true;
}

// ---- header areas ---------------------------------------------------------------------------

TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AColumnHeaderViewInfo)
    : grid::TcxCustomGridViewCellViewInfo(AColumnHeaderViewInfo->GridViewInfo()),
      FColumnHeaderViewInfo(AColumnHeaderViewInfo) {}

TcxGridTableView* TcxGridColumnHeaderAreaViewInfo::GridView() const { return FColumnHeaderViewInfo->GridView(); }

// Cuts a place for the area out of the header. An area that occupies space takes it from the
// caption's rectangle, so the next one finds what is left: from a content area of 0 to 100, a
// right aligned area 16 wide gets 84 to 100 and leaves 0 to 84. A centred one takes nothing off.
void TcxGridColumnHeaderAreaViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  TRect r = ResidesInContent() ? ATextAreaBounds : ABounds;
  const TSize size = GetSize();
  if (size.cx != 0) {
    switch (AreaAlignmentHorz()) {
      case ui::TAlignment::taLeftJustify:
        r.right = r.left + size.cx;
        if (OccupiesSpace()) ATextAreaBounds.left = r.right;
        break;
      case ui::TAlignment::taRightJustify:
        r.left = r.right - size.cx;
        if (OccupiesSpace()) ATextAreaBounds.right = r.left;
        break;
      case ui::TAlignment::taCenter:
        r.left += (r.right - r.left - size.cx) / 2;
        r.right = r.left + size.cx;
        break;
    }
  }
  // A height of 0 means the area has none of its own and keeps the full height of the rectangle it
  // started from.
  if (HasAreaAlignmentVert() && size.cy != 0) {
    switch (AreaAlignmentVert()) {
      case core::vaTop: r.bottom = r.top + size.cy; break;
      case core::vaBottom: r.top = r.bottom - size.cy; break;
      case core::vaCenter:
        r.top += (r.bottom - r.top - size.cy) / 2;
        r.bottom = r.top + size.cy;
        break;
    }
  }
  grid::TcxCustomGridViewCellViewInfo::Calculate(r);
}

// Eight pixels scaled to the current DPI. The height of 0 lets the edge run down the whole header.
TSize TcxGridColumnHeaderHorzSizingEdgeViewInfo::GetSize() { return TSize{core::cxGetValueCurrentDPI(8), 0}; }

void TcxGridColumnHeaderHorzSizingEdgeViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  TcxGridColumnHeaderAreaViewInfo::Calculate(ABounds, ATextAreaBounds);
  // Moves the edge by half its width, so that it can be caught from both sides of the line. An
  // edge placed at 92 to 100 ends up at 96 to 104. The part over the next header still works, as
  // the container asks its headers from left to right.
  DoOffset(GetSize().cx / 2, 0);
}

bool TcxGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest,
                                                         ui::TMouseButton AButton, ui::TShiftState AShift) {
  const bool result = TcxGridColumnHeaderAreaViewInfo::MouseDown(AHitTest, AButton, AShift);
  // The base step has already had the press. A left double click then fits the column to its
  // contents and counts as handled, whatever the base step answered.
  if (AButton == ui::TMouseButton::mbLeft && AShift.contains(ui::ssDouble)) {
    ColumnHeaderViewInfo()->Column()->ApplyBestFit(true, true);
    return true;
  }
  return result;
}

void TcxGridColumnHeaderHorzSizingEdgeViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  // The container's fields first: its own step would name the container as
  // the cell hit, and the press would never reach this area.
  ColumnHeaderViewInfo()->Container()->InitHitTestOf(AHitTest);
  TcxGridColumnHeaderAreaViewInfo::InitHitTest(AHitTest);
  // The cast is unchecked: this area's hit test has to be one of the column hit tests. Column is
  // set last, after the steps that fill in the general fields.
  static_cast<TcxCustomGridColumnHitTest*>(AHitTest)->Column = ColumnHeaderViewInfo()->Column();
}

bool TcxGridColumnHeaderFilterButtonViewInfo::IsSmartTag() {
  return GridView()->OptionsView()->HeaderFilterButtonShowMode() == grid::TcxGridItemFilterButtonShowMode::fbmSmartTag;
}

bool TcxGridColumnHeaderFilterButtonViewInfo::Active() { return ColumnHeaderViewInfo()->IsFilterActive(); }

bool TcxGridColumnHeaderFilterButtonViewInfo::GetAlwaysVisible() {
  return GridView()->OptionsView()->ShowColumnFilterButtons() == grid::TcxGridShowItemFilterButtons::sfbAlways;
}

// The button shows with the option set to always, while the header is selected or pressed, and
// while the button itself is held down, so it does not vanish under a press. As a smart tag it
// also stays on a filtered column.
bool TcxGridColumnHeaderFilterButtonViewInfo::GetButtonVisible() {
  if (GetAlwaysVisible()) return true;
  const grid::TcxGridCellState headerState = ColumnHeaderViewInfo()->State();
  if (headerState == grid::TcxGridCellState::gcsSelected || headerState == grid::TcxGridCellState::gcsPressed ||
      ColumnHeaderViewInfo()->IsPressed())
    return true;
  if (State() == grid::TcxGridCellState::gcsPressed) return true;
  return IsSmartTag() && ColumnHeaderViewInfo()->Column()->DataBinding()->Filtered();
}

bool TcxGridColumnHeaderFilterButtonViewInfo::OccupiesSpace() {
  // Space can be kept for a button that is not showing. The group-by box asks for that while it
  // measures, so a header does not need more width when the button appears.
  return ColumnHeaderViewInfo()->HasFixedContentSpace() || GetButtonVisible();
}

TSize TcxGridColumnHeaderFilterButtonViewInfo::GetSize() {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GridView()->LookAndFeelPainter();
  return IsSmartTag() ? painter->FilterSmartTagSize() : painter->FilterDropDownButtonSize();
}

void TcxGridColumnHeaderFilterButtonViewInfo::StateChanged(grid::TcxGridCellState APrevState) {
  TcxGridColumnHeaderAreaViewInfo::StateChanged(APrevState);
  // Once the button is gone, its place belongs to the header's face and caption again, so the
  // header is updated as a whole.
  if (!GetButtonVisible()) ColumnHeaderViewInfo()->Update();
}

void TcxGridColumnHeaderFilterButtonViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  // The container's fields first: its own step would name the container as
  // the cell hit, and the press would never reach this area.
  ColumnHeaderViewInfo()->Container()->InitHitTestOf(AHitTest);
  TcxGridColumnHeaderAreaViewInfo::InitHitTest(AHitTest);
  static_cast<TcxCustomGridColumnHitTest*>(AHitTest)->Column = ColumnHeaderViewInfo()->Column();
}

data::TdxSortOrder TcxGridColumnHeaderSortingMarkViewInfo::SortOrder() {
  return ColumnHeaderViewInfo()->Column()->SortOrder();
}

TSize TcxGridColumnHeaderSortingMarkViewInfo::GetSize() { return GridView()->LookAndFeelPainter()->SortingMarkAreaSize(); }

// A glyph of the column's own goes before the image list; the list is used when that glyph is
// empty.
bool TcxGridColumnHeaderGlyphViewInfo::UseImages() { return ColumnHeaderViewInfo()->Column()->HeaderGlyph()->Empty(); }

ui::TBitmap* TcxGridColumnHeaderGlyphViewInfo::Glyph() { return ColumnHeaderViewInfo()->Column()->HeaderGlyph(); }

ui::TCustomImageList* TcxGridColumnHeaderGlyphViewInfo::Images() { return GridView()->Images(); }

int TcxGridColumnHeaderGlyphViewInfo::ImageIndex() { return ColumnHeaderViewInfo()->Column()->HeaderImageIndex(); }

ui::TAlignment TcxGridColumnHeaderGlyphViewInfo::AreaAlignmentHorz() {
  return ColumnHeaderViewInfo()->Column()->HeaderGlyphAlignmentHorz();
}

core::TcxAlignmentVert TcxGridColumnHeaderGlyphViewInfo::AreaAlignmentVert() {
  return ColumnHeaderViewInfo()->Column()->HeaderGlyphAlignmentVert();
}

TSize TcxGridColumnHeaderGlyphViewInfo::GetSize() {
  if (!UseImages()) return TSize{Glyph()->Width(), Glyph()->Height()};
  ui::TCustomImageList* images = Images();
  // Without an image list the size is 0 by 0, and the placing code then takes no room from the
  // caption.
  return images ? TSize{images->Width(), images->Height()} : TSize{0, 0};
}

void TcxGridColumnHeaderGlyphViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  TcxGridColumnHeaderViewInfo* header = ColumnHeaderViewInfo();
  const TSize size = GetSize();
  // The special layout is for a centred glyph beside a centred, non-empty caption. In the other
  // cases the common rule for areas is enough.
  const bool block = AreaAlignmentHorz() == ui::TAlignment::taCenter && OccupiesSpace() && size.cx != 0 &&
                     header->AlignmentHorz() == ui::TAlignment::taCenter && !header->Text().empty();
  if (!block) {
    TcxGridColumnHeaderAreaViewInfo::Calculate(ABounds, ATextAreaBounds);
    return;
  }
  // The glyph and the caption (with its offset) share one line, centred.
  TRect r = ATextAreaBounds;
  const int caption = header->TextWidthWithOffset();
  const int space = r.right - r.left;
  // The pair is centred if it fits: in an area of 0 to 100, a glyph of 16 and a caption of 40
  // leave 44, so the glyph goes to 22 to 38 and the caption to 38 to 78. A pair too wide starts at
  // the left edge.
  if (size.cx + caption < space) r.left += (space - size.cx - caption) / 2;
  r.right = r.left + size.cx;
  ATextAreaBounds.left = r.right;
  // The caption's rectangle shrinks to the caption itself, which keeps it next to the glyph. The
  // minimum holds it inside the area when the caption is too long.
  ATextAreaBounds.right = std::min(ATextAreaBounds.right, ATextAreaBounds.left + caption);
  if (size.cy != 0) {
    switch (AreaAlignmentVert()) {
      case core::vaTop: r.bottom = r.top + size.cy; break;
      case core::vaBottom: r.top = r.bottom - size.cy; break;
      case core::vaCenter:
        r.top += (r.bottom - r.top - size.cy) / 2;
        r.bottom = r.top + size.cy;
        break;
    }
  }
  // Goes straight to the cell's Calculate. The area's version would align the glyph a second time
  // and cut the caption's rectangle again.
  grid::TcxCustomGridViewCellViewInfo::Calculate(r);
}

// ---- column header --------------------------------------------------------------------------

TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo(TcxGridColumnContainerViewInfo* AContainer,
                                                         TcxGridColumn* AColumn)
    : grid::TcxCustomGridViewCellViewInfo(AContainer->GridViewInfo()), FColumn(AColumn), FContainer(AContainer) {}

TcxGridColumnHeaderViewInfo::~TcxGridColumnHeaderViewInfo() = default;

void TcxGridColumnHeaderViewInfo::AfterConstruction() {
  grid::TcxCustomGridViewCellViewInfo::AfterConstruction();
  CreateAreaViewInfos();
  // Records which areas were made, so that RenewAreas can later tell whether the set has changed.
  FAreaKinds = AreaKinds();
}

void TcxGridColumnHeaderViewInfo::PrepareForRelayout() {
  // -1 and 0 mark the two widths as unknown; CalculateWidth and RealWidth fill them in again when
  // asked.
  FWidth = -1;
  FRealWidth = 0;
  SetCalculated(false);
}

void TcxGridColumnHeaderViewInfo::RenewAreas() {
  const unsigned kinds = AreaKinds();
  // With the same kinds the areas stay as they are, along with their state. Otherwise the old ones
  // are dropped, so nobody may hold on to an area across this call.
  if (kinds == FAreaKinds) return;
  FAreaViewInfos.clear();
  CreateAreaViewInfos();
  FAreaKinds = kinds;
}

TcxBorders TcxGridColumnHeaderViewInfo::GetPainterBorders() {
  return GridView()->LookAndFeelPainter()->HeaderBorders(FNeighbors);
}

// The order counts twice. Areas made earlier take their room from the caption first, and they are
// asked first in a hit test, so the sizing edge wins a point it shares with the filter button. The
// conditions have to match those in AreaKinds.
void TcxGridColumnHeaderViewInfo::CreateAreaViewInfos() {
  if (CanHorzSize()) FAreaViewInfos.emplace_back(new TcxGridColumnHeaderHorzSizingEdgeViewInfo(this));
  if (CanFilter()) FAreaViewInfos.emplace_back(new TcxGridColumnHeaderFilterButtonViewInfo(this));
  if (CanSort()) FAreaViewInfos.emplace_back(new TcxGridColumnHeaderSortingMarkViewInfo(this));
  if (HasGlyph()) FAreaViewInfos.emplace_back(new TcxGridColumnHeaderGlyphViewInfo(this));
}

unsigned TcxGridColumnHeaderViewInfo::AreaKinds() {
  // One bit per kind of area: 1 for sizing, 2 for the filter, 4 for sorting and 8 for the glyph. A
  // column that can be sized and is sorted gives 5.
  return (CanHorzSize() ? 1u : 0u) | (CanFilter() ? 2u : 0u) | (CanSort() ? 4u : 0u) | (HasGlyph() ? 8u : 0u);
}

TcxGridTableView* TcxGridColumnHeaderViewInfo::GridView() const { return FContainer->GridView(); }

TcxGridTableViewInfo* TcxGridColumnHeaderViewInfo::GridViewInfo() const { return FContainer->GridViewInfo(); }

int TcxGridColumnHeaderViewInfo::Index() const { return FColumn->VisibleIndex(); }

bool TcxGridColumnHeaderViewInfo::IsFixed() { return FColumn->GetFixed(); }

bool TcxGridColumnHeaderViewInfo::CanFilter() { return FColumn->CanFilter(true); }

bool TcxGridColumnHeaderViewInfo::CanHorzSize() {
  // Sizing is for headers in the header row. The same column shown in another container, such as
  // the group-by box, gets no sizing edge.
  return FColumn->CanHorzSize() && FContainer == GridViewInfo()->HeaderViewInfo();
}

bool TcxGridColumnHeaderViewInfo::CanSort() { return FColumn->SortOrder() != data::TdxSortOrder::soNone; }

bool TcxGridColumnHeaderViewInfo::HasGlyph() { return FColumn->HasGlyph(); }

String TcxGridColumnHeaderViewInfo::GetCaption() { return FColumn->Caption(); }

bool TcxGridColumnHeaderViewInfo::HasHeaderAsContainer() { return FContainer == GridViewInfo()->HeaderViewInfo(); }

int TcxGridColumnHeaderViewInfo::CalculateWidth() {
  if (FWidth == -1) FWidth = FContainer->GetColumnWidth(FColumn);
  return FWidth;
}

void TcxGridColumnHeaderViewInfo::SetWidth(int W) {
  grid::TcxCustomGridViewCellViewInfo::SetWidth(W);
  // Besides the base step, the kept width is replaced, and the real width is marked unknown so
  // that it follows the new figure.
  FWidth = W;
  FRealWidth = 0;
}

int TcxGridColumnHeaderViewInfo::RealWidth() {
  // The column's width without the extra of the leftmost place. 0 means unknown here, so a width
  // that really is 0 is just worked out again at each call.
  if (FRealWidth == 0) FRealWidth = CalculateWidth() - FContainer->GetColumnAdditionalWidth(FColumn);
  return FRealWidth;
}

// The x where the column's own data begins, right of the leftmost column's extra. Bounds from 0 to
// 120 with a real width of 100 give 20.
int TcxGridColumnHeaderViewInfo::GetDataOffset() { return Bounds.right - RealWidth(); }

int TcxGridColumnHeaderViewInfo::GetWidth() {
  // The overlap that Calculate adds at the left is no part of the column's place in the layout and
  // is taken off again; GetHeight does the same for the top.
  return grid::TcxCustomGridViewCellViewInfo::GetWidth() - FAdditionalWidthAtLeft;
}

int TcxGridColumnHeaderViewInfo::GetHeight() {
  return grid::TcxCustomGridViewCellViewInfo::GetHeight() - FAdditionalHeightAtTop;
}

// The bounds as laid out, before the header grew over its neighbours' borders. The footer lines up
// its cells by this left edge.
TRect TcxGridColumnHeaderViewInfo::GetRealBounds() {
  TRect r = Bounds;
  r.left += FAdditionalWidthAtLeft;
  r.top += FAdditionalHeightAtTop;
  return r;
}

int TcxGridColumnHeaderViewInfo::CalculateHeight() {
  int height = GetTextCellHeight(GridViewInfo());
  if (lookandfeel::cxIsTouchModeEnabled) {
    // The touch adjustment works on the height less 4 pixels, which are put back afterwards. A
    // height of 20 is thus adjusted as 16 and then gets its 4 again.
    height -= 4;
    lookandfeel::dxAdjustToTouchableSize(height);
    height += 4;
  }
  return height;
}

int TcxGridColumnHeaderViewInfo::GetCellBorderWidth(lookandfeel::TcxCustomLookAndFeelPainter* APainter) {
  return APainter->HeaderBorderSize();
}

int TcxGridColumnHeaderViewInfo::GetCellHeight(int ATextHeight) {
  return grid::TcxCustomGridViewCellViewInfo::GetCellHeight(ATextHeight) +
         2 * GetCellBorderWidth(GridView()->LookAndFeelPainter());
}

TcxBorders TcxGridColumnHeaderViewInfo::GetBorders() {
  TcxBorders borders = GridView()->LookAndFeelPainter()->HeaderBorders(FNeighbors);
  // A border left to the neighbour is overlapped and drawn here as well.
  if (FAdditionalWidthAtLeft > 0) borders += (core::bLeft);
  if (FAdditionalHeightAtTop > 0) borders += (core::bTop);
  return borders;
}

TRect TcxGridColumnHeaderViewInfo::CalculateClientBounds() {
  TRect r = Bounds;
  const TcxBorders borders = Borders();
  if (borders.empty()) return r;
  // One width serves all four sides, since GetBorderWidth does not look at its argument. Only the
  // sides that have a border are moved in: Bounds of 0 to 100 with left and right borders of 1
  // give 1 to 99.
  const int width = GetBorderWidth(core::bLeft);
  if (borders.contains(core::bLeft)) r.left += width;
  if (borders.contains(core::bTop)) r.top += width;
  if (borders.contains(core::bRight)) r.right -= width;
  if (borders.contains(core::bBottom)) r.bottom -= width;
  return r;
}

int TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder) {
  return GetCellBorderWidth(GridView()->LookAndFeelPainter());
}

String TcxGridColumnHeaderViewInfo::GetText() {
  // A hidden caption is an empty text, which also switches off the 2 pixel gaps beside the areas.
  return FColumn->Options()->ShowCaption() ? GetCaption() : String();
}

bool TcxGridColumnHeaderViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->HeaderEndEllipsis(); }

bool TcxGridColumnHeaderViewInfo::GetMultiLine() { return FContainer->GetAutoHeight(); }

bool TcxGridColumnHeaderViewInfo::GetMultiLinePainting() {
  return grid::TcxCustomGridViewCellViewInfo::GetMultiLinePainting() || FContainer->GetItemMultiLinePainting(this);
}

void TcxGridColumnHeaderViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetHeaderParams(FColumn, AParams);
}

TRect TcxGridColumnHeaderViewInfo::GetAreaBounds() { return FContainer->GetItemAreaBounds(this); }

bool TcxGridColumnHeaderViewInfo::GetHotTrack() {
  // The header follows the mouse if the painter wants it or if one of its areas does. Without the
  // second case, a filter button shown on hover would not come up under a painter with no hot
  // look.
  if (GridView()->LookAndFeelPainter()->IsHeaderHotTrack()) return true;
  for (auto& area : FAreaViewInfos)
    if (area->NeedsContainerHotTrack()) return true;
  return false;
}

bool TcxGridColumnHeaderViewInfo::GetIsPressed() { return State() == grid::TcxGridCellState::gcsPressed; }

grid::TcxGridCellState TcxGridColumnHeaderViewInfo::GetActualState() {
  return GetIsPressed() ? grid::TcxGridCellState::gcsPressed : grid::TcxCustomGridViewCellViewInfo::GetActualState();
}

bool TcxGridColumnHeaderViewInfo::GetAutoWidthSizable() {
  return FColumn->Options()->AutoWidthSizable() && !IsFixed();
}

int TcxGridColumnHeaderViewInfo::GetMinWidth() {
  // A fixed column's least width is the width it has, so sharing out the client width cannot
  // narrow it.
  return IsFixed() ? CalculateWidth() : FContainer->GetColumnMinWidth(FColumn);
}

// With automatic widths a column may grow until the others have no more to give. Those to its
// right count with their least width and those to its left with their present one; for the last
// column all others count with the least. In a client of 300 with three columns of 100, least 20,
// the limits are 260, 180 and 260.
int TcxGridColumnHeaderViewInfo::GetMaxWidth() {
  if (!GridView()->OptionsView()->ColumnAutoWidth()) return 32000;
  const TRect client = GridViewInfo()->ClientBounds();
  int width = client.right - client.left;
  const int count = FContainer->Count();
  const int index = Index();
  for (int i = 0; i < count; ++i) {
    if (i == index) continue;
    TcxGridColumnHeaderViewInfo* other = FContainer->Items(i);
    if (index == count - 1 || i > index)
      width -= other->MinWidth();
    else
      width -= other->CalculateWidth();
  }
  // In a client too narrow for the columns the remainder can fall below the least width or even
  // below 0, so the least width is the floor.
  return std::max(width, MinWidth());
}

void TcxGridColumnHeaderViewInfo::CheckWidth(int& AWidth) {
  // Raised to the minimum first and cut to the maximum last, so the maximum has the final word.
  AWidth = std::max(AWidth, MinWidth());
  AWidth = std::min(AWidth, MaxWidth());
}

void TcxGridColumnHeaderViewInfo::InitAutoWidthItem(core::TcxAutoWidthItem* AItem) {
  AItem->MinWidth = MinWidth();
  AItem->Width = CalculateWidth();
  // A fixed item keeps its width in the share; that covers fixed columns and those whose options
  // rule out automatic sizing.
  AItem->Fixed = !AutoWidthSizable();
}

bool TcxGridColumnHeaderViewInfo::CanShowHint() { return GridView()->OptionsBehavior()->ColumnHeaderHints(); }

bool TcxGridColumnHeaderViewInfo::HasCustomHint() { return !FColumn->HeaderHint().empty(); }

bool TcxGridColumnHeaderViewInfo::HasCustomDraw() {
  return FColumn->HasCustomDrawHeader() || GridView()->HasCustomDrawColumnHeader();
}

bool TcxGridColumnHeaderViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  // The base step is asked first, then the column, then the view. The first that reports the
  // header as drawn ends the chain.
  if (grid::TcxCustomGridViewCellViewInfo::CustomDraw(ACanvas)) return true;
  if (FColumn->DoCustomDrawHeader(ACanvas, this)) return true;
  return GridView()->DoCustomDrawColumnHeader(ACanvas, this);
}

String TcxGridColumnHeaderViewInfo::GetHintText() {
  return HasCustomHint() ? FColumn->HeaderHint() : grid::TcxCustomGridViewCellViewInfo::GetHintText();
}

TSize TcxGridColumnHeaderViewInfo::CaptionMeasures() {
  CalculateParams();
  const TRect area = GetTextAreaBounds();
  const int widthFlags = GetTextAttributes(false), heightFlags = GetTextAttributes(true);
  // Without a font of its own the caption is measured in whatever font the
  // canvas holds: nothing is kept then.
  gdi::LOGFONTW font{};
  if (Params.Font) font = Params.Font->LogFont();
  // A kept measure is good only for the same text, font, flags and area size. The font is compared
  // byte by byte, and a measure taken without a font is not marked as known.
  const auto holds = [&](const CaptionMeasure& AKept) {
    return Params.Font && AKept.Known && AKept.Text == Text() && std::memcmp(&AKept.Font, &font, sizeof font) == 0 &&
           AKept.WidthFlags == widthFlags && AKept.HeightFlags == heightFlags &&
           AKept.AreaWidth == area.right - area.left && AKept.AreaHeight == area.bottom - area.top;
  };
  if (holds(FCaptionMeasure)) return FCaptionMeasure.Size;
  // Two measures are kept, so a header whose caption area switches between two sizes, as when a
  // filter button comes and goes, need not measure at each change. With A current and B before, a
  // request for C swaps the two, overwrites B and keeps A.
  std::swap(FCaptionMeasure, FCaptionMeasureBefore);
  if (holds(FCaptionMeasure)) return FCaptionMeasure.Size;
  ++FCaptionMeasureCount;
  // Neither kept measure fits, so the caption is really measured. The counter above goes up in
  // this case alone.
  const TSize size{CalculateTextWidth(0), CalculateTextHeight(true)};
  FCaptionMeasure = CaptionMeasure{Params.Font != nullptr, Text(), font, widthFlags, heightFlags,
                                   area.right - area.left, area.bottom - area.top, size};
  return size;
}

// The test of every cell's (a caption cut short, or reaching out of the
// bounds for hints), on the caption's kept measures.
bool TcxGridColumnHeaderViewInfo::NeedShowHint(const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                                               TRect& ATextRect) {
  if (!IsHintForText())
    return grid::TcxCustomGridViewCellViewInfo::NeedShowHint(AMousePos, AHintText, AIsHintMultiLine, ATextRect);
  // No hint without a text, away from the hint's place, or while the header is pressed. These
  // cheap tests come before the caption is measured.
  if (GetHintText().empty() || !HasHintPoint(AMousePos) || State() == grid::TcxGridCellState::gcsPressed) return false;
  const TSize caption = CaptionMeasures();
  const TRect area = GetTextAreaBounds();
  // A caption taller than its area is cut short, and so is one that is wider and does not wrap: 60
  // pixels in an area of 50 call for the hint.
  bool needed = (area.bottom - area.top) < caption.cy || (!MultiLinePainting && (area.right - area.left) < caption.cx);
  if (!needed) {
    // Where the caption is drawn (GetTextBounds on the measures kept).
    TRect text = area;
    // A wrapped caption wider than the area fills the area, so the whole area is the rectangle to
    // test. Otherwise the caption's own size is aligned in it: centred in 10 to 110, a width of 40
    // lies at 40 to 80.
    if (!(MultiLinePainting && caption.cx > area.right - area.left)) {
      switch (AlignmentHorz()) {
        case ui::TAlignment::taLeftJustify: text.right = text.left + caption.cx; break;
        case ui::TAlignment::taRightJustify: text.left = text.right - caption.cx; break;
        case ui::TAlignment::taCenter:
          text.left = (text.left + text.right - caption.cx) / 2;
          text.right = text.left + caption.cx;
          break;
      }
      switch (AlignmentVert()) {
        case core::vaTop: text.bottom = text.top + caption.cy; break;
        case core::vaBottom: text.top = text.bottom - caption.cy; break;
        case core::vaCenter:
          text.top = (text.top + text.bottom - caption.cy) / 2;
          text.bottom = text.top + caption.cy;
          break;
      }
    }
    const TRect bounds = GetBoundsForHint();
    needed = !(text.left >= bounds.left && text.top >= bounds.top && text.right <= bounds.right &&
               text.bottom <= bounds.bottom);
  }
  // The three results are written only when a hint is due; on false the caller's values stay as
  // they were.
  if (needed) {
    AHintText = GetHintText();
    AIsHintMultiLine = IsHintMultiLine();
    ATextRect = GetHintTextRect(AMousePos);
  }
  return needed;
}

void TcxGridColumnHeaderViewInfo::DoCalculateParams() {
  // The neighbours go first because GetBorders reads them. The caption's rectangle follows last,
  // since it depends on the params just calculated.
  FNeighbors = FContainer->GetColumnNeighbors(FColumn);
  grid::TcxCustomGridViewCellViewInfo::DoCalculateParams();
  CalculateTextAreaBounds();
}

void TcxGridColumnHeaderViewInfo::CalculateVisible(int ALeft, int AWidth) {
  const TRect client = GridViewInfo()->ClientBounds();
  // A header that merely touches the client's edge is hidden. With a client from 0 to 200, one at
  // -100 and 100 wide ends at 0 and does not count as visible.
  SetVisible(ALeft < client.right && client.left < ALeft + AWidth);
}

void TcxGridColumnHeaderViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The overlaps are cleared before each run, since Calculate can run many times on one header and
  // adds to them below.
  FAdditionalWidthAtLeft = 0;
  FAdditionalHeightAtTop = 0;
  if (AWidth == -1) AWidth = CalculateWidth();
  // Tested on the place in the layout, before the overlap is added, so a header does not become
  // visible by its border alone.
  CalculateVisible(ALeft, AWidth);
  FIsFilterActive = FColumn->DataBinding()->Filtered();
  // A border the painter leaves to the neighbour is overlapped: the header
  // grows over it and draws a whole frame. The painter's borders follow the
  // neighbours alone, so the overlap is known before the params, which are
  // then calculated once, with the borders it adds.
  FNeighbors = FContainer->GetColumnNeighbors(FColumn);
  const TcxBorders painterBorders = GetPainterBorders();
  const int borderWidth = GetCellBorderWidth(GridView()->LookAndFeelPainter());
  // With a border of 1, a header due at 100 and 80 wide becomes one at 99 and 81 wide. Its right
  // edge stays at 180 and the 1 is remembered as overlap.
  if (!painterBorders.contains(core::bLeft)) {
    ALeft -= borderWidth;
    AWidth += borderWidth;
    FAdditionalWidthAtLeft += borderWidth;
  }
  // A height of -1 means that it is not given, so there is nothing to extend, and adding to it
  // would spoil the mark.
  if (!painterBorders.contains(core::bTop) && AHeight != -1) {
    ATop -= borderWidth;
    AHeight += borderWidth;
    FAdditionalHeightAtTop += borderWidth;
  }
  CalculateParamsNeeded();
  CalculateParams();
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // Needs the Bounds that the base step has just set. The hint's bounds come after it, because
  // they are cut at the areas placed here.
  CalculateTextAreaBounds();
  CalculateCellBoundsForHint();
}

// Asks whether the caption has an area beside it on the given side and so needs a gap. Areas that
// take no space or lie outside the content don't count, and an empty caption needs no gap.
bool TcxGridColumnHeaderViewInfo::CalculateHasTextOffset(ui::TAlignment ASide) {
  if (Text().empty()) return false;
  for (auto& area : FAreaViewInfos) {
    if (!area->OccupiesSpace() || !area->ResidesInContent()) continue;
    if (area->AreaAlignmentHorz() == ASide) return true;
  }
  return false;
}

void TcxGridColumnHeaderViewInfo::CalculateTextAreaBounds() {
  // Starts again from the cell's full text area, so a repeated call does not cut it twice. Each
  // area then takes its part in turn, after its visibility has been brought up to date.
  FTextAreaBounds = grid::TcxCustomGridViewCellViewInfo::GetTextAreaBounds();
  for (auto& area : FAreaViewInfos) {
    area->UpdateVisibility();
    area->Calculate(Bounds, FTextAreaBounds);
  }
  // The gap goes in after the areas: a glyph ending at 18 puts the caption's left edge at 20.
  if (HasTextOffsetLeft()) FTextAreaBounds.left += 2;
  if (HasTextOffsetRight()) FTextAreaBounds.right -= 2;
}

void TcxGridColumnHeaderViewInfo::CalculateCellBoundsForHint() {
  if (IsHintForText()) {
    FCellBoundsForHint = grid::TcxCustomGridViewCellViewInfo::GetCellBoundsForHint();
    return;
  }
  TRect r = ClientBounds();
  r.left += 2;
  r.top += 2;
  r.right -= 2;
  r.bottom -= 2;
  for (auto& area : FAreaViewInfos) {
    // Areas that let the header's hint show through leave the place for hints alone; the others
    // cut it off at their inner edge.
    if (!area->OccupiesSpace() || area->CanShowContainerHint()) continue;
    if (area->AreaAlignmentHorz() == ui::TAlignment::taLeftJustify)
      r.left = std::max(r.left, area->Bounds.right);
    else if (area->AreaAlignmentHorz() == ui::TAlignment::taRightJustify)
      r.right = std::min(r.right, area->Bounds.left);
  }
  FCellBoundsForHint = r;
}

grid::TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::GetHitTest(const TPoint& P) {
  // The areas lie over the header and are asked first, in the order they were made. Those not
  // calculated have no bounds to test.
  for (auto& area : FAreaViewInfos)
    if (area->Calculated())
      if (grid::TcxCustomGridHitTest* hit = area->GetHitTest(P)) return hit;
  return grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

void TcxGridColumnHeaderViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  // The container fills in its fields first, so the cell's own step, which follows, has the last
  // word on what was hit.
  FContainer->InitHitTestOf(AHitTest);
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  static_cast<TcxCustomGridColumnHitTest*>(AHitTest)->Column = FColumn;
}

void TcxGridColumnHeaderViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  // The caption's rectangle is kept apart from Bounds and has to be moved by hand, or the caption
  // would stay behind when the view scrolls.
  FTextAreaBounds = TRect{FTextAreaBounds.left + DX, FTextAreaBounds.top + DY, FTextAreaBounds.right + DX,
                          FTextAreaBounds.bottom + DY};
  for (auto& area : FAreaViewInfos) area->DoOffset(DX, DY);
}

void TcxGridColumnHeaderViewInfo::StateChanged(grid::TcxGridCellState APrevState) {
  grid::TcxCustomGridViewCellViewInfo::StateChanged(APrevState);
  // An area shown only while the header is hot takes its room now.
  for (auto& area : FAreaViewInfos)
    if (area->NeedsContainerHotTrack() && Calculated()) {
      CalculateTextAreaBounds();
      // One calculation places all the areas, so the first that depends on the mouse is enough.
      break;
    }
}

bool TcxGridColumnHeaderViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                            ui::TShiftState AShift) {
  const bool result = grid::TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  // A double click, or a header that cannot be pressed, is left to the base step's answer.
  // Otherwise a left press counts as handled even if the base step did not take it.
  if (AShift.contains(ui::ssDouble) || !CanPress()) return result;
  return result || AButton == ui::TMouseButton::mbLeft;
}

int TcxGridColumnHeaderViewInfo::GetBestFitWidth() {
  // The overlap is no part of the column's width and comes off first; then the gaps and the areas
  // that take space are added. A base width of 61 with an overlap of 1, one gap and a button of 16
  // gives 60 + 2 + 16 = 78.
  int width = grid::TcxCustomGridViewCellViewInfo::GetBestFitWidth() - FAdditionalWidthAtLeft;
  if (HasTextOffsetLeft()) width += 2;
  if (HasTextOffsetRight()) width += 2;
  for (auto& area : FAreaViewInfos)
    if (area->OccupiesSpace()) width += area->GetSize().cx;
  return width;
}

// ---- group-by box --------------------------------------------------------------------------

int TcxGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() { return Container()->ItemHeight(); }

String TcxGridGroupByBoxColumnHeaderViewInfo::GetCaption() { return Column()->AlternateCaption(); }

bool TcxGridGroupByBoxColumnHeaderViewInfo::HasFixedContentSpace() {
  // True only while the box measures a column, so room for the filter button goes into the width
  // without being held when the header is laid out.
  return static_cast<TcxGridGroupByBoxViewInfo*>(Container())->CalculatingColumnWidth();
}

TcxGridColumn* TcxGridGroupByBoxViewInfo::GetColumn(int AIndex) { return GridView()->GroupedColumns(AIndex); }

int TcxGridGroupByBoxViewInfo::GetColumnCount() { return GridView()->GroupedColumnCount(); }

bool TcxGridGroupByBoxViewInfo::GetVisible() { return GridView()->OptionsView()->GroupByBox(); }

TcxGridColumnHeaderViewInfo* TcxGridGroupByBoxViewInfo::CreateItem(int AIndex) {
  return rtl::Create<TcxGridGroupByBoxColumnHeaderViewInfo>(this, GetColumn(AIndex));
}

bool TcxGridGroupByBoxViewInfo::IsSingleLine() {
  return GridView()->OptionsView()->GroupByHeaderLayout() == TcxGridGroupByHeaderLayout::ghlHorizontal;
}

int TcxGridGroupByBoxViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  // Measured with room for a filter button that shows only under the mouse.
  const bool saved = FCalculatingColumnWidth;
  FCalculatingColumnWidth = true;
  int width = 0;
  // The group index is also the index of the header in this box, so the column has to be one of
  // the grouped ones.
  grid::TryFinally([&] { width = Items(AColumn->GroupIndex())->GetBestFitWidth(); },
                   [&] { FCalculatingColumnWidth = saved; });
  return width;
}

int TcxGridGroupByBoxViewInfo::CalculateItemHeight() {
  CalculateParams();
  int height = 0;
  // The call names the header's own version on purpose. The group-by header overrides
  // CalculateHeight to return the container's ItemHeight, which would lead straight back here
  // without end.
  for (int i = 0; i < Count(); ++i) height = std::max(height, Items(i)->TcxGridColumnHeaderViewInfo::CalculateHeight());
  return height != 0 ? height : TcxGridColumnContainerViewInfo::CalculateItemHeight();
}

int TcxGridGroupByBoxViewInfo::CalculateHeight() {
  // With nothing grouped the box is sized for its one line of prompt text.
  if (Count() == 0) {
    CalculateParams();
    return GridViewInfo()->GetFontHeight(Params.Font) + 2 * grid::cxGridCellTextOffset + 2 + 16;
  }
  const int h = ItemHeight();
  const int steps = IsSingleLine() ? 2 : Count() + 1;
  // Steps of half a header plus 16 for the margins. Headers 21 high need 10 * 2 + 1 + 16 = 37 in a
  // single line; three staggered ones need 10 * 4 + 1 + 16 = 57. The h % 2 gives back the pixel
  // lost in halving.
  return (h / 2) * steps + h % 2 + 16;
}

int TcxGridGroupByBoxViewInfo::CalculateWidth() {
  const TRect client = GridViewInfo()->ClientBounds();
  return client.right - client.left;
}

String TcxGridGroupByBoxViewInfo::GetText() {
  // The prompt is shown only while no column is grouped; after that the headers take its place.
  return GridView()->GroupedColumnCount() == 0 ? core::cxGetResourceString(&grid::scxGridGroupByBoxCaption) : String();
}

TRect TcxGridGroupByBoxViewInfo::GetTextAreaBounds() {
  TRect r = TcxGridColumnContainerViewInfo::GetTextAreaBounds();
  // The same 6 pixels at which Calculate places the first header, so prompt and headers start at
  // one line.
  r.left += 6;
  return r;
}

void TcxGridGroupByBoxViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(TcxGridTableViewStyles::vsGroupByBox, nullptr, AParams);
}

ui::TBitmap* TcxGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbGroupByBox);
}

void TcxGridGroupByBoxViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxGridColumnContainerViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  int left = Bounds.left + 6;
  int top = Bounds.top + 8;
  for (int i = 0; i < Count(); ++i) {
    TcxGridColumnHeaderViewInfo* item = Items(i);
    const int width = item->CalculateWidth();
    item->Calculate(left, top, width, ItemHeight());
    // Four pixels between headers, which GetLinkLineBounds bridges with its lines. Widths of 80
    // and 60 in a box starting at 0 put the headers at 6 and 90.
    left += width + 4;
    if (!IsSingleLine()) top += GroupByBoxVerOffset();
  }
}

TRect TcxGridGroupByBoxViewInfo::GetLinkLineBounds(int AIndex, bool AHorizontal) {
  const TRect r = Items(AIndex)->Bounds;
  if (IsSingleLine()) {
    // In a single line the link is one pixel high and spans the 4 pixel gap to the next header.
    const int y = r.top + GroupByBoxVerOffset();
    return TRect{r.right, y, r.right + 4, y + 1};
  }
  // Staggered headers are joined by two pieces: one goes down 4 pixels from the bottom, 8 pixels
  // in from the right edge, and the other runs from its foot to where the next header starts. Both
  // contain the corner pixel, so the line has no break.
  if (!AHorizontal) return TRect{r.right - 8, r.bottom, r.right - 7, r.bottom + 4};
  return TRect{r.right - 8, r.bottom + 3, r.right + 4, r.bottom + 4};
}

// ---- footer cells ---------------------------------------------------------------------------

TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo(TcxGridFooterViewInfo* AContainer,
                                                     data::TcxDataSummaryItem* ASummaryItem)
    : TcxGridColumnHeaderViewInfo(AContainer, static_cast<TcxGridColumn*>(ASummaryItem->ItemLink())),
      FSummaryItem(ASummaryItem) {}

TcxGridFooterViewInfo* TcxGridFooterCellViewInfo::Footer() const {
  return static_cast<TcxGridFooterViewInfo*>(Container());
}

int TcxGridFooterCellViewInfo::GetCellHeight(int ATextHeight) {
  // Skips the header's version and goes to the cell's, since that one would add the header's
  // borders to those of a footer cell.
  return grid::TcxCustomGridViewCellViewInfo::GetCellHeight(ATextHeight) +
         2 * GridView()->LookAndFeelPainter()->FooterCellBorderSize();
}

int TcxGridFooterCellViewInfo::GetBorderWidth(TcxBorder) { return GridView()->LookAndFeelPainter()->FooterCellBorderSize(); }

grid::TcxAlignmentHorz TcxGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

ui::TBitmap* TcxGridFooterCellViewInfo::GetBackgroundBitmap() { return Footer()->GetBackgroundBitmap(); }

void TcxGridFooterCellViewInfo::AfterCalculateBounds() {
  TcxGridColumnHeaderViewInfo::AfterCalculateBounds();
  const int offset = GridView()->LookAndFeelPainter()->FooterCellOffset();
  // The cell is moved in on all sides, so Bounds are smaller than the place it was given: 0 to 100
  // with an offset of 1 becomes 1 to 99. GetBestFitWidth and the footer's CalculateItemHeight add
  // the offset back.
  Bounds = TRect{Bounds.left + offset, Bounds.top + offset, Bounds.right - offset, Bounds.bottom - offset};
}

int TcxGridFooterCellViewInfo::GetBestFitWidth() {
  return TcxGridColumnHeaderViewInfo::GetBestFitWidth() + 2 * GridView()->LookAndFeelPainter()->FooterCellOffset();
}

String TcxGridFooterCellViewInfo::GetSummaryText() {
  return GridView()->DataController()->Summary()->GetFooterSummaryText(FSummaryItem->Index());
}

String TcxGridFooterCellViewInfo::GetText() {
  // A summary that fails to format is reported; the cell keeps its text.
  try {
    return GetSummaryText();
  } catch (...) {
    ui::Application->HandleException(std::current_exception(), this);
    return Text();
  }
}

bool TcxGridFooterCellViewInfo::HasCustomDraw() {
  return Column()->HasCustomDrawFooterCell() || GridView()->HasCustomDrawFooterCell();
}

bool TcxGridFooterCellViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  if (Column()->DoCustomDrawFooterCell(ACanvas, this)) return true;
  return GridView()->DoCustomDrawFooterCell(ACanvas, this);
}

void TcxGridFooterCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  // The null row and the level of -1 stand for the footer of the whole view; the cells of a
  // group's footer pass their row and level.
  GridView()->Styles()->GetFooterCellParams(nullptr, Column(), -1, FSummaryItem, AParams);
}

void TcxGridFooterCellViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  TcxGridColumnHeaderViewInfo::InitHitTest(AHitTest);
  if (auto* hit = dynamic_cast<TcxGridFooterCellHitTest*>(AHitTest)) hit->SummaryItem = FSummaryItem;
}

// ---- footer ---------------------------------------------------------------------------------

TcxGridFooterViewInfo::TcxGridFooterViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridHeaderViewInfo(AGridViewInfo) {}

void TcxGridFooterViewInfo::AfterConstruction() {
  // Items, GetColumn and the slots all go by this list, so it has to be ready before the base step
  // sizes the slots.
  CreateSummaryItems();
  TcxGridHeaderViewInfo::AfterConstruction();
}

// Picks the summaries the footer shows: those placed in the footer and linked to a visible column.
// Their order sets the index of the cells. The check of the link here is what the unchecked casts
// of ItemLink in GetColumn and in the cell's constructor rely on.
void TcxGridFooterViewInfo::CreateSummaryItems() {
  FSummaryItems.clear();
  FRowCount = 0;
  data::TcxDataSummaryItems* items = GetSummaryItems();
  if (!items) return;
  const bool multiple = CanShowMultipleSummaries();
  std::vector<TcxGridColumn*> taken;
  for (int i = 0; i < items->Count(); ++i) {
    auto* item = static_cast<data::TcxDataSummaryItem*>(items->Items(i));
    if (item->Position() != data::spFooter) continue;
    auto* column = dynamic_cast<TcxGridColumn*>(item->ItemLink());
    if (!column || column->VisibleIndex() == -1) continue;
    // Where one summary per column is allowed, the first one wins: from A sum, A count and B sum,
    // the A count is dropped.
    if (!multiple && std::find(taken.begin(), taken.end(), column) != taken.end()) continue;
    taken.push_back(column);
    FSummaryItems.push_back(item);
  }
  PrepareSummaryItems(FSummaryItems);
}

TcxGridColumnHeaderViewInfo* TcxGridFooterViewInfo::CreateItem(int AIndex) {
  return rtl::Create<TcxGridFooterCellViewInfo>(this, SummaryItems(AIndex));
}

TcxGridColumn* TcxGridFooterViewInfo::GetColumn(int AIndex) {
  return static_cast<TcxGridColumn*>(SummaryItems(AIndex)->ItemLink());
}

data::TcxDataSummaryItems* TcxGridFooterViewInfo::GetSummaryItems() {
  return GridView()->DataController()->Summary()->FooterSummaryItems();
}

bool TcxGridFooterViewInfo::GetVisible() { return GridView()->OptionsView()->Footer(); }

bool TcxGridFooterViewInfo::CanShowMultipleSummaries() { return GridView()->OptionsView()->CanShowFooterMultiSummaries(); }

int TcxGridFooterViewInfo::CalculateRowCount() {
  // At least one row, so a footer without summaries keeps its height. It also lets RowCount use 0
  // as its mark for not calculated.
  int rows = 1;
  for (int i = 0; i < SummaryItemCount(); ++i) rows = std::max(rows, GetItemRowIndex(i) + 1);
  return rows;
}

int TcxGridFooterViewInfo::RowCount() {
  if (FRowCount == 0) FRowCount = CalculateRowCount();
  return FRowCount;
}

// A cell's row is the number of earlier summaries for the same column. Summaries for A, B, A and A
// get rows 0, 0, 1 and 2, which makes three rows in all.
int TcxGridFooterViewInfo::GetItemRowIndex(int AIndex) {
  int row = 0;
  TcxGridColumn* column = GetColumn(AIndex);
  for (int i = 0; i < AIndex; ++i)
    if (GetColumn(i) == column) ++row;
  return row;
}

int TcxGridFooterViewInfo::RowHeight() { return MultipleSummaries() ? ItemHeight() : Specific()->CalculateHeight(); }

bool TcxGridFooterViewInfo::GetItemMultiLinePainting(TcxGridColumnHeaderViewInfo* AItem) {
  return TcxGridHeaderViewInfo::GetItemMultiLinePainting(AItem) ||
         GridViewInfo()->GetCellHeight(AItem->Column()->VisibleIndex(), 1) > 1;
}

bool TcxGridFooterViewInfo::GetAutoHeight() {
  // Several summaries per column are stacked in rows of equal height, so automatic height is off
  // for them.
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsView()->FooterAutoHeight() && !MultipleSummaries();
}

int TcxGridFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  return GridViewInfo()->GetColumnFooterWidth(this, AColumn);
}

int TcxGridFooterViewInfo::CalculateItemHeight() {
  CalculateParams();
  int height = 0;
  for (int i = 0; i < Count(); ++i)
    if (IsItemVisible(i)) height = std::max(height, Items(i)->CalculateHeight());
  if (height == 0) height = TcxGridColumnContainerViewInfo::CalculateItemHeight();
  // The cells are moved in by this offset above and below, so the row has to be that much higher.
  return height + 2 * GridView()->LookAndFeelPainter()->FooterCellOffset();
}

TcxBorders TcxGridFooterViewInfo::GetBorders() {
  TcxBorders borders = GridView()->LookAndFeelPainter()->FooterBorders();
  // The left border is added to the painter's own unless the view overlaps its first border.
  if (!GridViewInfo()->HasFirstBorderOverlap()) borders += core::bLeft;
  return borders;
}

int TcxGridFooterViewInfo::GetBorderWidth(TcxBorder) { return GridView()->LookAndFeelPainter()->FooterBorderSize(); }

int TcxGridFooterViewInfo::GetSeparatorWidth() {
  return HasSeparator() ? GridView()->LookAndFeelPainter()->FooterSeparatorSize() : 0;
}

// The separator takes the top of the bounds, and the borders start below it. GetSeparatorWidth is
// 0 without a separator, which leaves this rectangle empty.
TRect TcxGridFooterViewInfo::GetSeparatorBounds() {
  return TRect{Bounds.left, Bounds.top, Bounds.right, Bounds.top + GetSeparatorWidth()};
}

TRect TcxGridFooterViewInfo::GetBordersBounds() {
  TRect r = Bounds;
  r.top += GetSeparatorWidth();
  return r;
}

// What remains for the cells after separator and borders. A footer from 0 to 44 with a separator
// of 2 and borders of 1 leaves 3 to 43 for them.
TRect TcxGridFooterViewInfo::GetItemsAreaBounds() {
  TRect r = GetBordersBounds();
  r.left += GetBorderSize(core::bLeft);
  r.top += GetBorderSize(core::bTop);
  r.right -= GetBorderSize(core::bRight);
  r.bottom -= GetBorderSize(core::bBottom);
  return r;
}

int TcxGridFooterViewInfo::CalculateHeight() {
  CalculateParams();
  // The counterpart of GetItemsAreaBounds: two rows of 20, borders of 1 and a separator of 2 give
  // 1 + 40 + 1 + 2 = 44. A part added to one has to go into the other.
  return GetBorderSize(core::bTop) + RowCount() * RowHeight() + GetBorderSize(core::bBottom) + GetSeparatorWidth();
}

void TcxGridFooterViewInfo::CalculateBounds(TRect& ABounds) {
  TcxGridHeaderViewInfo::CalculateBounds(ABounds);
  TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo();
  // The footer scrolls with the header, shown or not.
  const int left = GridViewInfo()->ClientBounds().left;
  // A hidden header row has no bounds to follow, so the client's left edge and the data width take
  // their place.
  ABounds.left = header && header->Visible() ? header->Bounds.left : left;
  ABounds.right = header && header->Visible() ? header->Bounds.right : left + GridViewInfo()->DataWidth();
}

void TcxGridFooterViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(nullptr, nullptr, -1, nullptr, AParams);
}

ui::TBitmap* TcxGridFooterViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbFooter);
}

bool TcxGridFooterViewInfo::IsItemVisible(int AIndex) {
  TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo();
  const int index = GetColumn(AIndex)->VisibleIndex();
  // A cell is visible when its column's header is. The index is tested first because Items throws
  // outside its range, and without a header row no cell counts as visible.
  return header && index >= 0 && index < header->Count() && header->Items(index)->Visible();
}

// Cells follow the headers. The leftmost one starts at the inner edge of the footer's own border,
// the others at the header's left edge without its overlap. For those others the header row has to
// exist and the column has to be visible.
int TcxGridFooterViewInfo::GetItemLeftBound(TcxGridColumn* AColumn) {
  if (AColumn->GetIsMostLeft()) return GetItemsAreaBounds().left;
  int left = GridViewInfo()->HeaderViewInfo()->Items(AColumn->VisibleIndex())->GetRealBounds().left;
  if (AColumn->GetIsLeft()) left += GridViewInfo()->BorderOverlapSize();
  return left;
}

int TcxGridFooterViewInfo::GetItemTopBound(TcxGridColumn* AColumn) {
  return GetItemsAreaBounds().top + GridViewInfo()->GetCellTopOffset(AColumn->VisibleIndex(), ItemHeight());
}

int TcxGridFooterViewInfo::GetItemTopBoundOf(int AIndex) {
  // The place of the column's first cell, lowered by one row for each earlier summary of that
  // column. With rows of 20, the third summary stands 40 lower.
  return GetItemTopBound(GetColumn(AIndex)) + GetItemRowIndex(AIndex) * RowHeight();
}

int TcxGridFooterViewInfo::GetItemHeight(TcxGridColumn* AColumn) {
  if (MultipleSummaries()) return ItemHeight();
  return GridViewInfo()->GetCellHeight(AColumn->VisibleIndex(), ItemHeight());
}

void TcxGridFooterViewInfo::CalculateItem(int AIndex) {
  TcxGridColumn* column = GetColumn(AIndex);
  TcxGridColumnHeaderViewInfo* item = Items(AIndex);
  // The cell is given its full place here; its own AfterCalculateBounds then moves it in by the
  // painter's offset.
  item->Calculate(GetItemLeftBound(column), GetItemTopBoundOf(AIndex), item->CalculateWidth(), GetItemHeight(column));
}

void TcxGridFooterViewInfo::CalculateItems() {
  for (int i = 0; i < Count(); ++i)
    if (IsItemVisible(i)) CalculateItem(i);
}

void TcxGridFooterViewInfo::Offset(int DX, int DY) {
  // The cells move as they are (a recalculation would take their offsets
  // again); those whose columns scrolled in come into being.
  TcxGridColumnContainerViewInfo::Offset(DX, DY);
  // A move up or down brings no new columns into view, so the shift alone is enough.
  if (DX == 0) return;
  for (int i = 0; i < Count(); ++i) {
    if (!IsItemVisible(i)) {
      // Goes through InternalItems so that no cell is made just to be hidden.
      if (InternalItems(i)) InternalItems(i)->SetVisible(false);
    } else if (!Items(i)->Calculated()) {
      CalculateItem(i);
    } else {
      Items(i)->SetVisible(true);
    }
  }
}

grid::TcxCustomGridHitTest* TcxGridFooterViewInfo::GetHitTest(const TPoint& P) {
  if (grid::TcxCustomGridHitTest* hit = GetItemsHitTest(P)) return hit;
  grid::TcxCustomGridHitTest* result = grid::TcxCustomGridPartViewInfo::GetHitTest(P);
  // The footer's own bounds decide from here on: a point outside them ends the search and no
  // column is looked for.
  if (!result) return nullptr;
  // An empty place under a column still names the column.
  const TRect area = GetItemsAreaBounds();
  TcxGridTableView* view = GridView();
  for (int i = 0; i < view->VisibleColumnCount(); ++i) {
    TcxGridColumn* column = view->VisibleColumns(i);
    const int left = GetItemLeftBound(column);
    // With several summaries per column the whole height of the footer belongs to the column.
    // Otherwise the place is narrowed to the one cell.
    TRect r{left, area.top, left + GetColumnWidth(column), area.bottom};
    if (!MultipleSummaries()) {
      r.top = GetItemTopBound(column);
      r.bottom = r.top + GetItemHeight(column);
    }
    if (!(P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom)) continue;
    auto* cell = static_cast<TcxGridFooterCellHitTest*>(GetItemHitTestInstance());
    cell->Pos = P;
    // Fills in the footer's fields before the column is set. The null summary item tells an empty
    // place from a cell that was hit.
    InitHitTest(cell);
    cell->Column = column;
    cell->SummaryItem = nullptr;
    result = cell;
    // In a layout with several layers the search goes on, and the last column that contains the
    // point wins. In one layer the first match settles it.
    if (!IsMultilayerLayout()) break;
  }
  return result;
}

int TcxGridFooterViewInfo::GetCellBestFitWidth(TcxGridColumn* AColumn) {
  int width = 0;
  for (int i = 0; i < Count(); ++i)
    if (GetColumn(i) == AColumn) width = std::max(width, Items(i)->GetBestFitWidth());
  // 0 says that the column has no summary here. The borders are left out then, so an empty footer
  // does not widen the column.
  if (width == 0) return 0;
  if (AColumn->GetIsMostLeft()) width += GetBorderSize(core::bLeft);
  if (AColumn->GetIsMostRight()) width += GetBorderSize(core::bRight);
  return width;
}

// ---- row footers ---------------------------------------------------------------------------

TcxGridRowFooterViewInfo::TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* AContainer, int ALevel)
    : TcxGridFooterViewInfo(AContainer->RowViewInfo()->GridViewInfo()), FContainer(AContainer), FLevel(ALevel) {}

TcxCustomGridRowViewInfo* TcxGridRowFooterViewInfo::RowViewInfo() const { return FContainer->RowViewInfo(); }

grid::TcxCustomGridRecord* TcxGridRowFooterViewInfo::GridRecord() const { return RowViewInfo()->GridRecord(); }

int TcxGridRowFooterViewInfo::GroupLevel() {
  const bool whenExpanded =
      GridView()->OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfVisibleWhenExpanded;
  // The footer's own level counts upward from the row. For a row at level 2, footers 0 and 1
  // belong to groups 2 and 1, or to 1 and 0 in the mode that shows footers of expanded groups.
  return RowViewInfo()->Level() - (whenExpanded ? 1 : 0) - FLevel;
}

// Leaves out the step down for expanded groups that GroupLevel makes, so the indent follows the
// row's level and the footer's in both modes.
int TcxGridRowFooterViewInfo::GetVisualLevel() { return GridViewInfo()->GetVisualLevel(RowViewInfo()->Level() - FLevel); }

int TcxGridRowFooterViewInfo::Indent() { return VisualLevel() * GridViewInfo()->LevelIndent(); }

data::TcxDataSummaryItems* TcxGridRowFooterViewInfo::GetSummaryItems() {
  return GridView()->DataController()->Summary()->GetGroupSummaryItems(GroupLevel());
}

bool TcxGridRowFooterViewInfo::CanShowMultipleSummaries() {
  return GridView()->OptionsView()->CanShowGroupFooterMultiSummaries();
}

int TcxGridRowFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  int width = GridViewInfo()->GetColumnFooterWidth(this, AColumn);
  // The footer starts further right by its indent, and the leftmost column alone gives up that
  // width. The columns after it stay in line with their headers.
  if (AColumn->GetIsMostLeft()) width -= Indent();
  return width;
}

TcxGridColumnHeaderViewInfo* TcxGridRowFooterViewInfo::CreateItem(int AIndex) {
  return rtl::Create<TcxGridRowFooterCellViewInfo>(this, SummaryItems(AIndex));
}

int TcxGridRowFooterViewInfo::CalculateHeight() {
  FHeight = TcxGridFooterViewInfo::CalculateHeight();
  return FHeight;
}

int TcxGridRowFooterViewInfo::CalculateWidth() {
  TcxGridHeaderViewInfo* header = GridViewInfo()->HeaderViewInfo();
  // Narrower by the same indent that moves its left edge, so the right edge does not shift: 500
  // with an indent of 40 runs from 40 to 500.
  return (header ? header->GetWidth() : GridViewInfo()->DataWidth()) - Indent();
}

TcxBorders TcxGridRowFooterViewInfo::GetBorders() {
  TcxBorders borders = GridView()->LookAndFeelPainter()->FooterBorders();
  // An indented footer gets no extra left border; that is kept for visual level 0 in a view that
  // does not overlap its first border.
  if (!GridViewInfo()->HasFirstBorderOverlap() && VisualLevel() == 0) borders += core::bLeft;
  return borders;
}

void TcxGridRowFooterViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(static_cast<TcxCustomGridRow*>(GridRecord()), nullptr, GroupLevel(), nullptr,
                                        AParams);
}

String TcxGridRowFooterCellViewInfo::GetSummaryText() {
  TcxGridRowFooterViewInfo* footer = RowFooter();
  // The text belongs to one group, so the record's index and the group level go along with the
  // summary's index.
  return GridView()->DataController()->Summary()->GetGroupFooterSummaryText(footer->GridRecord()->Index(),
                                                                            footer->GroupLevel(), SummaryItem()->Index());
}

void TcxGridRowFooterCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TcxGridRowFooterViewInfo* footer = RowFooter();
  GridView()->Styles()->GetFooterCellParams(static_cast<TcxCustomGridRow*>(footer->GridRecord()), Column(),
                                            footer->GroupLevel(), SummaryItem(), AParams);
}

TcxGridRowFootersViewInfo::TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARowViewInfo)
    : FRowViewInfo(ARowViewInfo) {
  // Goes from level 0 up to the row's own level and skips those without a footer. The list is
  // therefore in rising order, which GetTopBound depends on.
  for (int level = 0; level <= ARowViewInfo->Level(); ++level)
    if (ARowViewInfo->HasFooter(level)) FItems.emplace_back(rtl::Create<TcxGridRowFooterViewInfo>(this, level));
}

TcxGridRowFootersViewInfo::~TcxGridRowFootersViewInfo() = default;

int TcxGridRowFootersViewInfo::CalculateHeight() {
  int height = 0;
  for (auto& item : FItems) height += item->FooterHeight();
  return height;
}

int TcxGridRowFootersViewInfo::Height() {
  // -1 marks a height not added up yet; the sum is then kept for later calls.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

void TcxGridRowFootersViewInfo::Calculate(int ALeft, int ATop) {
  int top = ATop;
  for (auto& item : FItems) {
    // Each footer is indented by its own level and set right below the one before, by the height
    // it really got.
    item->Calculate(ALeft + item->Indent(), top);
    top += item->Bounds.bottom - item->Bounds.top;
  }
}

bool TcxGridRowFootersViewInfo::GetTopBound(int ALevel, int& ATop) {
  // Finds the first footer at the given level or above. With footers at levels 0 and 2, asking for
  // 1 gives the top of the one at 2. If there is none, ATop is left as it was.
  for (auto& item : FItems)
    if (item->Level() >= ALevel) {
      ATop = item->Bounds.top;
      return true;
    }
  return false;
}

grid::TcxCustomGridHitTest* TcxGridRowFootersViewInfo::GetHitTest(const TPoint& P) {
  for (auto& item : FItems)
    if (item->Calculated())
      if (grid::TcxCustomGridHitTest* hit = item->GetHitTest(P)) return hit;
  return nullptr;
}

void TcxGridRowFootersViewInfo::Offset(int DX, int DY) {
  for (auto& item : FItems) item->DoOffset(DX, DY);
}

void TcxGridRowFootersViewInfo::BeforeRecalculation() {
  for (auto& item : FItems) item->BeforeRecalculation();
}

int TcxGridRowFootersViewInfo::GetCellBestFitWidth(TcxGridColumn* AColumn) {
  int width = 0;
  // The widest of the row's footers decides; a footer with no summary for the column adds 0.
  for (auto& item : FItems) width = std::max(width, item->GetCellBestFitWidth(AColumn));
  return width;
}

}  // namespace gridviews
