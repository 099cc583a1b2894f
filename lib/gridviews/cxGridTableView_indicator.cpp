// The indicator column: its cells (header, rows, footer), the glyph of a
// row's state, the row sizing edge, and their painters.
#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/core/dxCore.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"

namespace gridviews {

namespace {

// The test is half-open: left and top belong to the rectangle, right and bottom do not. A
// rectangle spanning 0 to 20 holds 19 but not 20, so two rectangles that share an edge cannot both
// claim a point on it.
bool indicatorRectHas(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// Wraps the creation of a cell class in a plain function, so that the address of an instantiation
// can be handed to AddItem as the class to make. The new cell is not yet in the indicator's list;
// AddItem puts it there.
template <class T>
TcxCustomGridIndicatorItemViewInfo* makeIndicatorItem(TcxGridIndicatorViewInfo* AContainer) {
  return rtl::Create<T>(AContainer);
}

}  // namespace

// ---- cells ------------------------------------------------------------------------------------

TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AContainer)
    : grid::TcxCustomGridViewCellViewInfo(AContainer->TableGridViewInfo()), FContainer(AContainer) {}

// A cell takes itself off its container's list as it dies. The container's destructor and its
// Calculate both delete cells without touching the list themselves, so they depend on this call.
TcxCustomGridIndicatorItemViewInfo::~TcxCustomGridIndicatorItemViewInfo() {
  if (FContainer) FContainer->RemoveItem(this);
}

TcxGridTableView* TcxCustomGridIndicatorItemViewInfo::TableGridView() const { return FContainer->TableGridView(); }

// Cells take the width of the whole indicator, so header, rows and footer line up in one column.
int TcxCustomGridIndicatorItemViewInfo::CalculateWidth() { return FContainer->GetWidth(); }

void TcxCustomGridIndicatorItemViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TableGridView()->Styles()->GetViewParams(TcxGridTableViewStyles::vsIndicator, nullptr, AParams);
}

bool TcxCustomGridIndicatorItemViewInfo::HasCustomDraw() { return TableGridView()->HasCustomDrawIndicatorCell(); }

// The base class gets the first chance to draw. When it reports the cell as drawn, the
// short-circuit skips the view's own indicator event, so the two do not both paint.
bool TcxCustomGridIndicatorItemViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  return grid::TcxCustomGridViewCellViewInfo::CustomDraw(ACanvas) ||
         TableGridView()->DoCustomDrawIndicatorCell(ACanvas, this);
}

grid::TcxGridCellPainterClass TcxCustomGridIndicatorItemViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxCustomGridIndicatorItemPainter>;
}

bool TcxGridIndicatorHeaderItemViewInfo::SupportsQuickCustomization() {
  return TableGridView()->OptionsCustomize()->ColumnsQuickCustomization();
}

// The popup belongs to the controller and can outlive this cell, for example when Calculate
// deletes the header cell and makes a new one. Clearing the owner here keeps the popup from
// pointing at a destroyed cell. The controller is reached through a checked cast, so a null view
// or a controller of another kind just skips the step.
TcxGridIndicatorHeaderItemViewInfo::~TcxGridIndicatorHeaderItemViewInfo() {
  grid::TcxCustomGridView* view = grid::TcxCustomGridViewCellViewInfo::GridView();
  auto* controller = view ? dynamic_cast<grid::TcxCustomGridTableController*>(view->Controller()) : nullptr;
  if (controller && controller->HasItemsCustomizationPopup() && controller->ItemsCustomizationPopup()->Owner() == this)
    controller->ItemsCustomizationPopup()->SetOwner(nullptr);
}

grid::TcxCustomGridCustomizationPopup* TcxGridIndicatorHeaderItemViewInfo::GetDropDownWindow() {
  return TableGridView()->Controller()->ItemsCustomizationPopup();
}

bool TcxGridIndicatorHeaderItemViewInfo::DropDownWindowExists() {
  return TableGridView()->Controller()->HasItemsCustomizationPopup();
}

// True when the popup exists, is on screen and was opened by this very cell. Existence is asked
// first, so this query does not fetch a popup that is not there.
bool TcxGridIndicatorHeaderItemViewInfo::IsDropDownWindowOwner() {
  if (!DropDownWindowExists()) return false;
  grid::TcxCustomGridCustomizationPopup* popup = GetDropDownWindow();
  return popup->IsVisible() && popup->Owner() == this;
}

// The base handling runs for each press, whatever follows. The popup part needs quick
// customization to be on, the left button, and no double click; otherwise the base result is
// returned unchanged.
bool TcxGridIndicatorHeaderItemViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                   ui::TShiftState AShift) {
  const bool result = TcxCustomGridIndicatorItemViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (!SupportsQuickCustomization() || AButton != ui::TMouseButton::mbLeft || AShift.contains(ui::ssDouble))
    return result;
  // A press while this cell's own popup is open closes it, which makes the cell work as a toggle.
  if (IsDropDownWindowOwner()) {
    GetDropDownWindow()->CloseUp();
    return true;
  }
  grid::TcxCustomGridCustomizationPopup* popup = GetDropDownWindow();
  // The owner is set before the popup opens, so IsDropDownWindowOwner already answers for this
  // cell when the popup becomes visible.
  popup->SetOwner(this);
  popup->Popup();
  return true;
}

// Puts the cell back to its plain state, so the next paint no longer adds the pressed look in the
// header painter's DrawContent.
void TcxGridIndicatorHeaderItemViewInfo::PopupClosed() { SetState(grid::TcxGridCellState::gcsNone); }

String TcxGridIndicatorHeaderItemViewInfo::GetText() { return core::cxGetResourceString(&grid::scxGridColumnsQuickCustomizationHint); }

// Moves the cell's own rectangle down by its height plus 5, keeping its size. A cell from 0 to 20
// gives an offset of 25 and a hint from 25 to 45, which leaves a gap of 5 below the cell. The
// mouse point is ignored.
TRect TcxGridIndicatorHeaderItemViewInfo::GetHintTextRect(const TPoint&) {
  const int offset = Bounds.bottom - Bounds.top + 5;
  return TRect{Bounds.left, Bounds.top + offset, Bounds.right, Bounds.bottom + offset};
}

// The corner cell is styled like a column header but belongs to no column, so handlers of the
// header style event receive a null column for it.
void TcxGridIndicatorHeaderItemViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TableGridView()->Styles()->GetHeaderParams(nullptr, AParams);
}

grid::TcxGridCellPainterClass TcxGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridIndicatorHeaderItemPainter>;
}

// Tells the row that its cell is going before the base destructor takes the cell off the
// indicator's list. A cell without a row has nobody to tell.
TcxGridIndicatorRowItemViewInfo::~TcxGridIndicatorRowItemViewInfo() {
  if (FRowViewInfo) FRowViewInfo->IndicatorItemDestroyed();
}

void TcxGridIndicatorRowItemViewInfo::KeepWithRow() {
  ReleaseOutsideReferences();
  ForgetLayout();
}

grid::TcxCustomGridRecord* TcxGridIndicatorRowItemViewInfo::GridRecord() const {
  return FRowViewInfo ? FRowViewInfo->GridRecord() : nullptr;
}

// Picks the glyph by the first test that matches, so the order is the priority: filter row, new
// item row, editing, then focus and selection. With multiselect on, a focused and selected row
// gives ikMultiArrow, and a selected row without focus gives ikMultiDot. With multiselect off, a
// selected row without focus gives ikNone.
lookandfeel::TcxIndicatorKind TcxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  using lookandfeel::TcxIndicatorKind;
  grid::TcxCustomGridRecord* record = GridRecord();
  if (!record) return TcxIndicatorKind::ikNone;
  // The special rows are tested before IsEditing, so a filter row keeps its filter glyph while the
  // user types in it.
  if (dynamic_cast<TcxGridFilterRow*>(record)) return TcxIndicatorKind::ikFilter;
  if (dynamic_cast<TcxGridNewItemRow*>(record)) return TcxIndicatorKind::ikInsert;
  if (record->IsEditing())
    return TableGridView()->DataController()->GetEditState().contains(data::dceInsert) ? TcxIndicatorKind::ikInsert
                                                                                     : TcxIndicatorKind::ikEdit;
  // FRowViewInfo can be used without a check here: GridRecord returned a record, and it does so
  // just when the row is set.
  const bool multi = TableGridView()->OptionsSelection()->MultiSelect() && FRowViewInfo->Selected();
  if (record->Focused()) return multi ? TcxIndicatorKind::ikMultiArrow : TcxIndicatorKind::ikArrow;
  return multi ? TcxIndicatorKind::ikMultiDot : TcxIndicatorKind::ikNone;
}

// The sizing band straddles the row's bottom edge. With a scaled value of 8, half is 4, and a row
// ending at 100 gets a band from 96 to 104, so its lower half reaches into the space of the row
// below.
TRect TcxGridIndicatorRowItemViewInfo::GetRowSizingEdgeBounds() {
  const int half = core::cxGetValueCurrentDPI(8) / 2;
  return TRect{Bounds.left, Bounds.bottom - half, Bounds.right, Bounds.bottom + half};
}

// The sizing edge is tested before the cell itself. Part of the band lies inside the cell, where
// the base test would otherwise report an ordinary indicator hit, and part lies below the cell's
// bounds.
grid::TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& P) {
  if (FRowViewInfo && FRowViewInfo->CanSize() && indicatorRectHas(GetRowSizingEdgeBounds(), P)) {
    // The hit test object is obtained from the shared hit test collection rather than made here,
    // so the position and the record data are filled in for each hit.
    auto* hit = grid::GridHitTests()->GetInstance<TcxGridRowSizingEdgeHitTest>();
    hit->Pos = P;
    InitHitTest(hit);
    return hit;
  }
  return TcxCustomGridIndicatorItemViewInfo::GetHitTest(P);
}

void TcxGridIndicatorRowItemViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridIndicatorItemViewInfo::InitHitTest(AHitTest);
  // The cast is unchecked: a class used as hit test for row cells must derive from
  // TcxGridRecordHitTest. The row indicator type carries extra fields and is told apart by the
  // checked cast below.
  auto* hit = static_cast<grid::TcxGridRecordHitTest*>(AHitTest);
  hit->SetGridRecord(GridRecord());
  if (auto* rowHit = dynamic_cast<TcxGridRowIndicatorHitTest*>(AHitTest)) {
    rowHit->SetViewInfo(FRowViewInfo);
    rowHit->MultiSelect = TableGridView()->Controller()->MultiSelect();
  }
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                ui::TShiftState AShift) {
  // The base runs first even for the double click on the sizing edge, whose answer is then true
  // whatever the base returned.
  const bool result = TcxCustomGridIndicatorItemViewInfo::MouseDown(AHitTest, AButton, AShift);
  // A double click on the edge returns the row to its automatic height.
  if (AButton == ui::TMouseButton::mbLeft && AShift.contains(ui::ssDouble) && AHitTest &&
      AHitTest->HitTestCode() == htRowSizingEdge && FRowViewInfo) {
    FRowViewInfo->SetRowHeight(0);
    return true;
  }
  return result;
}

ui::TBitmap* TcxGridIndicatorRowItemViewInfo::GetBackgroundBitmap() {
  return TableGridView()->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbIndicator);
}

grid::TcxGridCellPainterClass TcxGridIndicatorRowItemViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridIndicatorRowItemPainter>;
}

bool TcxGridIndicatorFooterItemViewInfo::HasSeparator() {
  TcxGridFooterViewInfo* footer = Container()->TableGridViewInfo()->FooterViewInfo();
  return footer && footer->HasSeparator();
}

// Gives 0 when there is no footer or no separator. GetSeparatorBounds then has no height and
// GetBordersBounds covers the whole cell, so callers need no separate case.
int TcxGridIndicatorFooterItemViewInfo::SeparatorWidth() {
  TcxGridFooterViewInfo* footer = Container()->TableGridViewInfo()->FooterViewInfo();
  return footer && HasSeparator() ? footer->GetSeparatorWidth() : 0;
}

TRect TcxGridIndicatorFooterItemViewInfo::GetSeparatorBounds() {
  return TRect{Bounds.left, Bounds.top, Bounds.right, Bounds.top + SeparatorWidth()};
}

// Together with GetSeparatorBounds this splits the cell without gap or overlap. A cell from 500 to
// 530 with a separator of 4 has its separator at 500 to 504 and its bordered part at 504 to 530.
TRect TcxGridIndicatorFooterItemViewInfo::GetBordersBounds() {
  return TRect{Bounds.left, Bounds.top + SeparatorWidth(), Bounds.right, Bounds.bottom};
}

ui::TBitmap* TcxGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() {
  TcxGridFooterViewInfo* footer = Container()->TableGridViewInfo()->FooterViewInfo();
  return footer ? footer->GetBackgroundBitmap() : nullptr;
}

// Starts from the look and feel's footer borders, drops the right side, where the footer itself
// continues, and forces the left side, so that cell and footer read as one band.
TcxBorders TcxGridIndicatorFooterItemViewInfo::GetBorders() {
  TcxBorders borders = TableGridView()->LookAndFeelPainter()->FooterBorders();
  borders.Exclude(core::bRight);
  borders.Include(core::bLeft);
  return borders;
}

// The separator counts as part of the top border, which moves the content below it. With a border
// size of 1 and a separator of 4, the top takes 5 and the other sides 1.
int TcxGridIndicatorFooterItemViewInfo::GetBorderWidth(TcxBorder ASide) {
  int width = TableGridView()->LookAndFeelPainter()->FooterBorderSize();
  if (ASide == core::bTop) width += SeparatorWidth();
  return width;
}

grid::TcxGridCellPainterClass TcxGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridIndicatorFooterItemPainter>;
}

// ---- the indicator ----------------------------------------------------------------------------

TcxGridIndicatorViewInfo::TcxGridIndicatorViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : grid::TcxCustomGridViewCellViewInfo(AGridViewInfo) {}

// The indicator owns its cells. The loop ends because each cell's destructor calls RemoveItem;
// without that call the same pointer would be deleted again.
TcxGridIndicatorViewInfo::~TcxGridIndicatorViewInfo() {
  // Each cell leaves the list as it goes.
  while (!FItems.empty()) delete FItems.back();
}

TcxGridTableView* TcxGridIndicatorViewInfo::TableGridView() const {
  return static_cast<TcxGridTableView*>(GridView());
}

TcxGridTableViewInfo* TcxGridIndicatorViewInfo::TableGridViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}

bool TcxGridIndicatorViewInfo::GetAlwaysVisible() {
  return TableGridView()->OptionsCustomize()->ColumnsQuickCustomization();
}

// Quick customization keeps the column shown even when the Indicator option is off, because the
// header cell is what opens the customization popup.
bool TcxGridIndicatorViewInfo::GetVisible() { return TableGridView()->OptionsView()->Indicator() || GetAlwaysVisible(); }

TcxGridIndicatorItemViewInfoClass TcxGridIndicatorViewInfo::GetRowItemClass() {
  return &makeIndicatorItem<TcxGridIndicatorRowItemViewInfo>;
}

// The option holds an unscaled width, which is brought to the current DPI here. A hidden indicator
// has width 0.
int TcxGridIndicatorViewInfo::CalculateWidth() {
  return GetVisible() ? core::cxGetValueCurrentDPI(TableGridView()->OptionsView()->IndicatorWidth()) : 0;
}

// The column runs beside the header and the footer as well as the rows. Client bounds 400 high
// with a header of 20 and a footer of 25 give 445; a missing part adds nothing.
int TcxGridIndicatorViewInfo::CalculateHeight() {
  TcxGridTableViewInfo* info = TableGridViewInfo();
  const TRect client = info->ClientBounds();
  int height = client.bottom - client.top;
  if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo()) height += header->Height();
  if (TcxGridFooterViewInfo* footer = info->FooterViewInfo()) height += footer->Height();
  return height;
}

void TcxGridIndicatorViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  AParams = core::TcxViewParams{};
  AParams.Color = TableGridViewInfo()->GetBackgroundColor();
}

ui::TBitmap* TcxGridIndicatorViewInfo::GetBackgroundBitmap() { return TableGridViewInfo()->GetBackgroundBitmap(); }

// The indicator becomes the owner of the new cell, which has no bounds until it is calculated.
TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddItem(TcxGridIndicatorItemViewInfoClass AItemClass) {
  TcxCustomGridIndicatorItemViewInfo* item = AItemClass(this);
  FItems.push_back(item);
  return item;
}

// Left edge and width come from the indicator, so its own bounds must be set before this is
// called.
TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddItem(int ATop, int AHeight,
                                                                      TcxGridIndicatorItemViewInfoClass AItemClass) {
  TcxCustomGridIndicatorItemViewInfo* item = AddItem(AItemClass);
  item->Calculate(Bounds.left, ATop, GetWidth(), AHeight);
  return item;
}

// The cast is unchecked, so the class given by GetRowItemClass must be
// TcxGridIndicatorRowItemViewInfo or derive from it. The cell gets its place later, through
// CalculateRowItem.
TcxGridIndicatorRowItemViewInfo* TcxGridIndicatorViewInfo::AddRowItem(TcxCustomGridRowViewInfo* ARowViewInfo) {
  auto* item = static_cast<TcxGridIndicatorRowItemViewInfo*>(AddItem(GetRowItemClass()));
  item->SetRowViewInfo(ARowViewInfo);
  return item;
}

// Moves the cell to the end of the list, or adds it if it was not listed. Removing it first keeps
// it from being listed twice: it would be painted twice, and its destructor would take off just
// one of the entries.
void TcxGridIndicatorViewInfo::RelistRowItem(TcxGridIndicatorRowItemViewInfo* AItem) {
  RemoveItem(AItem);
  FItems.push_back(AItem);
}

// Takes top and height from the row so that the glyph stays level with it. A null item, for a row
// without a cell, is allowed.
void TcxGridIndicatorViewInfo::CalculateRowItem(TcxCustomGridRowViewInfo* ARowViewInfo,
                                                TcxCustomGridIndicatorItemViewInfo* AItem) {
  if (AItem) AItem->Calculate(Bounds.left, ARowViewInfo->Bounds.top, GetWidth(), ARowViewInfo->GetHeight());
}

// Returns the bounds of the first calculated row cell that shows the record. A null record, or one
// without such a cell, gives an empty rectangle.
TRect TcxGridIndicatorViewInfo::GetRowItemBounds(grid::TcxCustomGridRecord* AGridRecord) {
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (auto* rowItem = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item))
      if (AGridRecord && rowItem->GridRecord() == AGridRecord && rowItem->Calculated()) return rowItem->Bounds;
  return TRect{};
}

// Takes the cell off the list without deleting it. A cell that is not listed is no error.
void TcxGridIndicatorViewInfo::RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
}

void TcxGridIndicatorViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // A second calculation makes the header and footer cells again.
  for (int i = Count() - 1; i >= 0; --i)
    if (!dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(Items(i))) delete Items(i);
  // The base sets Bounds, which the AddItem calls below read, so it must run before them. Row
  // cells survive the clean-up above, whose loop counts down because each delete shortens the
  // list; counting up would skip the cell after a deleted one.
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  TcxGridTableViewInfo* info = TableGridViewInfo();
  TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  if (header && header->Visible() && header->Height() > 0)
    AddItem(Bounds.top, header->Height(), &makeIndicatorItem<TcxGridIndicatorHeaderItemViewInfo>);
  // The footer cell is placed from the bottom up: with the indicator ending at 445 and a footer of
  // 25, it starts at 420.
  TcxGridFooterViewInfo* footer = info->FooterViewInfo();
  if (footer && footer->Visible() && footer->Height() > 0)
    AddItem(Bounds.bottom - footer->Height(), footer->Height(), &makeIndicatorItem<TcxGridIndicatorFooterItemViewInfo>);
}

// The first cell in list order that claims the point wins. This matters where a row's sizing band
// overlaps the next row's cell. Cells without a layout are passed over, and a point no cell claims
// goes to the indicator itself.
grid::TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetHitTest(const TPoint& P) {
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (item->Calculated())
      if (grid::TcxCustomGridHitTest* hit = item->GetHitTest(P)) return hit;
  return grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

grid::TcxGridCellPainterClass TcxGridIndicatorViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridIndicatorPainter>;
}

// ---- painters ---------------------------------------------------------------------------------

TcxGridIndicatorViewInfo* TcxGridIndicatorPainter::IndicatorViewInfo() const {
  return static_cast<TcxGridIndicatorViewInfo*>(ViewInfo());
}

bool TcxGridIndicatorPainter::DrawItemsFirst() {
  return IndicatorViewInfo()->TableGridView()->LookAndFeelPainter()->IndicatorDrawItemsFirst();
}

void TcxGridIndicatorPainter::DrawItems() {
  TcxGridIndicatorViewInfo* info = IndicatorViewInfo();
  const TRect& bounds = info->Bounds;
  for (int i = 0; i < info->Count(); ++i) {
    TcxCustomGridIndicatorItemViewInfo* item = info->Items(i);
    const TRect& r = item->Bounds;
    // The check is vertical. In an indicator from 0 to 445, a row from 400 to 430 paints directly,
    // while one from 430 to 460 takes the clipped path below.
    if (r.top >= bounds.top && r.bottom <= bounds.bottom) {
      item->Paint(Canvas());
      continue;
    }
    // A row cut by the parts below the rows (the filter box, the footer)
    // has its item cut with it: the item paints within the indicator only,
    // and only that part leaves the clip.
    Canvas()->SaveClipRegion();
    Canvas()->IntersectClipRect(bounds);
    item->Paint(Canvas());
    Canvas()->RestoreClipRegion();
    // The exclusion has to follow RestoreClipRegion, which would undo it. For the row from 430 to
    // 460 the excluded part is 430 to 445; a cell wholly outside excludes nothing.
    TRect shown;
    if (core::cxRectIntersect(shown, r, bounds)) Canvas()->ExcludeClipRect(shown);
  }
}

void TcxGridIndicatorPainter::DrawContent() {
  // Each cell takes itself out of the clip, so the background fills only the rest.
  if (DrawItemsFirst()) {
    DrawItems();
    grid::TcxCustomGridCellPainter::DrawContent();
  } else {
    // In this order the background goes down first and the cells are painted over it.
    grid::TcxCustomGridCellPainter::DrawContent();
    DrawItems();
  }
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomGridIndicatorItemPainter::LookAndFeelPainter() const {
  return static_cast<TcxCustomGridIndicatorItemViewInfo*>(ViewInfo())->TableGridView()->LookAndFeelPainter();
}

// The look and feel draws the cell as a header with no text and a neighbour on its right. The
// customization mark goes on top of that, and the pressed look comes last so that it covers both.
void TcxGridIndicatorHeaderItemPainter::DrawContent() {
  grid::TcxCustomGridCellViewInfo* info = ViewInfo();
  lookandfeel::TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  painter->DrawHeader(Canvas(), info->Bounds, info->Bounds, lookandfeel::TcxNeighbors{lookandfeel::TcxNeighbor::nRight},
                      core::cxBordersAll, info->GetButtonState(), ui::TAlignment::taLeftJustify, core::vaCenter, false,
                      false, String(), nullptr, ui::clNone, info->Params.Color,
                      lookandfeel::TcxDrawBackgroundEvent::bind<&grid::TcxCustomGridCellPainter::DrawBackgroundHandler>(
                          this));
  auto* header = static_cast<TcxGridIndicatorHeaderItemViewInfo*>(info);
  if (header->SupportsQuickCustomization()) DrawQuickCustomizationMark();
  if (info->State() == TcxGridCellState::gcsPressed) painter->DrawHeaderPressed(Canvas(), info->Bounds);
}

void TcxGridIndicatorHeaderItemPainter::DrawQuickCustomizationMark() {
  LookAndFeelPainter()->DrawIndicatorCustomizationMark(Canvas(), ViewInfo()->Bounds, ViewInfo()->Params.TextColor);
}

// The glyph is worked out on each paint, so it follows the record's current state with nothing to
// keep in step.
void TcxGridIndicatorRowItemPainter::DrawContent() {
  auto* info = static_cast<TcxGridIndicatorRowItemViewInfo*>(ViewInfo());
  LookAndFeelPainter()->DrawIndicatorItem(
      Canvas(), info->Bounds, info->GetIndicatorKind(), info->Params.Color,
      lookandfeel::TcxDrawBackgroundEvent::bind<&grid::TcxCustomGridCellPainter::DrawBackgroundHandler>(this));
}

// With a skin the cell is drawn as an empty header without borders or neighbours; otherwise the
// standard cell content is used.
void TcxGridIndicatorFooterItemPainter::DrawContent() {
  grid::TcxCustomGridCellViewInfo* info = ViewInfo();
  auto* footer = static_cast<TcxGridIndicatorFooterItemViewInfo*>(info);
  if (footer->TableGridView()->LookAndFeel()->SkinPainter()) {
    LookAndFeelPainter()->DrawHeader(
        Canvas(), info->Bounds, info->Bounds, lookandfeel::TcxNeighbors{}, TcxBorders{},
        lookandfeel::TcxButtonState::cxbsNormal, ui::TAlignment::taLeftJustify, core::vaCenter, false, false, String(),
        nullptr, ui::clNone, info->Params.Color,
        lookandfeel::TcxDrawBackgroundEvent::bind<&grid::TcxCustomGridCellPainter::DrawBackgroundHandler>(this));
    return;
  }
  grid::TcxCustomGridCellPainter::DrawContent();
}

// Separator and border get the two rectangles that divide the cell, so neither paints over the
// other.
void TcxGridIndicatorFooterItemPainter::DrawBorders() {
  auto* footer = static_cast<TcxGridIndicatorFooterItemViewInfo*>(ViewInfo());
  if (footer->HasSeparator()) LookAndFeelPainter()->DrawFooterSeparator(Canvas(), footer->GetSeparatorBounds());
  LookAndFeelPainter()->DrawFooterBorderEx(Canvas(), footer->GetBordersBounds(), footer->Borders());
}

}  // namespace gridviews
