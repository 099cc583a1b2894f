// The edit form's area in its row: heights, scroll bars, the buttons panel
// and its buttons, hit tests and painting.
#include <algorithm>
#include <cmath>
#include <utility>

#include "lib/core/dxCore.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace gridviews {

namespace {
// The record the hit tests of the form's parts belong to.
void editFormSetHitRecord(grid::TcxCustomGridHitTest* AHitTest, TcxGridDataRowViewInfo* ARow) {
  // A hit test of another kind, or a null one, fails the cast and is left as it is, so callers can
  // pass on whatever hit test they were given.
  if (auto* hit = dynamic_cast<grid::TcxGridRecordHitTest*>(AHitTest)) hit->SetGridRecord(ARow->GridRecord());
}

// To the nearest integer, a half to the even neighbour.
int editFormRound(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }

// A null form counts as not stretched, so callers may hand over the view's form untested. A form
// stretched in both directions (fsClient) counts the same as one stretched down.
bool editFormStretchedVertically(TcxGridTableViewInplaceEditForm* AForm) {
  return AForm && (AForm->DefaultStretch() == TcxGridInplaceEditFormStretch::fsVertical ||
                   AForm->DefaultStretch() == TcxGridInplaceEditFormStretch::fsClient);
}
}  // namespace

// ---- scroll bars -----------------------------------------------------------------------------------------

// What the helper asks of its host: the grid's site and the view's look.
class TcxGridInplaceEditFormAreaScrollBarViewInfo::Owner : public lookandfeel::IcxScrollBarOwner {
 public:
  // Nothing is read from the view info here, since it is still under construction when it makes
  // this object. The site and the look are looked up anew at each request.
  explicit Owner(TcxGridInplaceEditFormAreaScrollBarViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  ui::TWinControl* GetControl() override { return FViewInfo->GridViewInfo()->GetSite(); }
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() override { return FViewInfo->GridView()->LookAndFeel(); }

 private:
  // Not owned: the view info holds this object in its FOwner, so the pointer stays good as long as
  // the object itself does.
  TcxGridInplaceEditFormAreaScrollBarViewInfo* FViewInfo;
};

// The area is kept as a plain pointer for Scroll to report to. The bar belongs to a view info that
// the area owns through its scroll bars, so the area outlives it.
TcxGridInplaceEditFormAreaScrollBar::TcxGridInplaceEditFormAreaScrollBar(lookandfeel::IcxScrollBarOwner* AOwner,
                                                                         TcxGridInplaceEditFormAreaViewInfo* AArea)
    : lookandfeel::TcxControlScrollBarHelper(AOwner), FArea(AArea) {
  CreateParts();
  SetUnlimitedTracking(true);
}

// The base class handles the scroll code first and may alter the position. The result is then
// limited and goes back to the caller through the reference, so the stored position and the shown
// one agree.
void TcxGridInplaceEditFormAreaScrollBar::Scroll(ui::TScrollCode AScrollCode, int& AScrollPos) {
  lookandfeel::TcxControlScrollBarHelper::Scroll(AScrollCode, AScrollPos);
  // The last valid position is a page short of the end: with a range of 0 to 400 and a page of
  // 100, a request for 350 becomes 300. Min is applied last and wins if the page exceeds the
  // range.
  AScrollPos = std::max(Min(), std::min(AScrollPos, Max() - PageSize()));
  // The layout follows the new position at once, before the controller
  // stores it (a dragged thumb has stored it already).
  SetPositionDirect(AScrollPos);
  // The area reads the bar's position back to place the layout, so the position has to be set
  // before this call.
  FArea->ScrollBarPositionChanged();
}

TcxGridInplaceEditFormAreaScrollBarViewInfo::TcxGridInplaceEditFormAreaScrollBarViewInfo(
    TcxGridInplaceEditFormAreaScrollBars* AScrollBars, core::TScrollBarKind AKind)
    : grid::TcxCustomGridViewCellViewInfo(AScrollBars->Area()->GridViewInfo()),
      FScrollBars(AScrollBars),
      FOwner(std::make_unique<Owner>(this)) {
  // The helper takes a raw pointer to the owner, which the initializer list has already made. The
  // kind is set right after, because the sizes and the layout of the bar depend on it.
  FScrollBar = std::make_unique<TcxGridInplaceEditFormAreaScrollBar>(FOwner.get(), AScrollBars->Area());
  FScrollBar->SetKind(AKind);
  FScrollBar->SetVisible(true);
}

TcxGridInplaceEditFormAreaScrollBarViewInfo::~TcxGridInplaceEditFormAreaScrollBarViewInfo() {
  // A drag in progress ends with the bar: its timer must not fire later.
  if (FScrollBar && FScrollBar->Controller() && FScrollBar->Controller()->Timer())
    FScrollBar->Controller()->Timer()->SetEnabled(false);
  // The helper goes here in the body, while FOwner, which it points to, still exists.
  FScrollBar.reset();
}

// Across its direction the bar has the common scroll bar thickness; along it, the length last
// given to the helper. CalculateWidth does the same with the directions swapped.
int TcxGridInplaceEditFormAreaScrollBarViewInfo::CalculateHeight() {
  return Kind() == core::TScrollBarKind::sbHorizontal ? lookandfeel::GetScrollBarSize().cy
                                                     : FScrollBar->GetHeight();
}

int TcxGridInplaceEditFormAreaScrollBarViewInfo::CalculateWidth() {
  return Kind() == core::TScrollBarKind::sbVertical ? lookandfeel::GetScrollBarSize().cx : FScrollBar->GetWidth();
}

// The cell and the helper each keep a size of their own. Both are set, or the bar would be drawn
// and hit at a size other than its cell's.
void TcxGridInplaceEditFormAreaScrollBarViewInfo::SetWidth(int W) {
  grid::TcxCustomGridViewCellViewInfo::SetWidth(W);
  FScrollBar->SetWidth(W);
}

void TcxGridInplaceEditFormAreaScrollBarViewInfo::SetHeight(int H) {
  grid::TcxCustomGridViewCellViewInfo::SetHeight(H);
  FScrollBar->SetHeight(H);
}

// The base class settles Bounds first and the helper copies them. The steps of 50 and 4 are in
// units of the bar, not pixels of the content: with a length of 400, data of 400 and content of
// 800 the range left to scroll is 200, so a step of 4 moves the layout by 8 pixels.
void TcxGridInplaceEditFormAreaScrollBarViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  FScrollBar->SetBoundsRect(Bounds);
  FScrollBar->SetLargeChange(50);
  FScrollBar->SetSmallChange(4);
  FScrollBar->Calculate();
}

// The helper holds a copy of the bounds, so it is placed again from the shifted ones. Its range,
// page and position are not touched.
void TcxGridInplaceEditFormAreaScrollBarViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  FScrollBar->SetBoundsRect(Bounds);
  FScrollBar->Calculate();
}

// The record is added so that a hit on the bar still tells which row the form belongs to.
void TcxGridInplaceEditFormAreaScrollBarViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, FScrollBars->Area()->RecordViewInfo());
}

// Mouse messages can come without a hit test, and then the cursor's present place is taken, in the
// site's coordinates. Without a site the answer is the point (0, 0).
TPoint TcxGridInplaceEditFormAreaScrollBarViewInfo::MousePoint(grid::TcxCustomGridHitTest* AHitTest) {
  if (AHitTest) return AHitTest->Pos;
  grid::TcxGridSite* site = GridViewInfo()->GetSite();
  return site ? site->ScreenToClient(core::GetMouseCursorPos()) : TPoint{};
}

bool TcxGridInplaceEditFormAreaScrollBarViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest,
                                                            ui::TMouseButton AButton, ui::TShiftState AShift) {
  // The cell's own handling runs first and its answer is kept in a local variable, as is the
  // point, so the return needs no member of the bar after the helper has scrolled.
  const bool result = grid::TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  const TPoint p = MousePoint(AHitTest);
  // The scrolling may make the area anew: nothing of this bar is used after it.
  FScrollBar->MouseDown(AButton, AShift, p.x, p.y);
  return result;
}

bool TcxGridInplaceEditFormAreaScrollBarViewInfo::MouseMove(grid::TcxCustomGridHitTest* AHitTest,
                                                            ui::TShiftState AShift) {
  // The helper gets each move the cell gets, whatever the base class answers, so a dragged thumb
  // can follow the mouse.
  const bool result = grid::TcxCustomGridViewCellViewInfo::MouseMove(AHitTest, AShift);
  const TPoint p = MousePoint(AHitTest);
  FScrollBar->MouseMove(AShift, p.x, p.y);
  return result;
}

bool TcxGridInplaceEditFormAreaScrollBarViewInfo::MouseUp(grid::TcxCustomGridHitTest* AHitTest,
                                                          ui::TMouseButton AButton, ui::TShiftState AShift) {
  const bool result = grid::TcxCustomGridViewCellViewInfo::MouseUp(AHitTest, AButton, AShift);
  const TPoint p = MousePoint(AHitTest);
  // The capture is let go before the helper handles the release, and the point has been worked out
  // before both.
  SetMouseCapture(false);
  FScrollBar->MouseUp(AButton, AShift, p.x, p.y);
  return result;
}

void TcxGridInplaceEditFormAreaScrollBarViewInfo::MouseLeave() {
  grid::TcxCustomGridViewCellViewInfo::MouseLeave();
  // The helper hears of the leaving just when the cell has come back to the plain state. In any
  // other state, such as a press still going on, it keeps its own state.
  if (State() == grid::TcxGridCellState::gcsNone) FScrollBar->MouseLeave(nullptr);
}

// Both the cell and the helper hold mouse state, so a cancelled operation has to be ended in each
// of them.
void TcxGridInplaceEditFormAreaScrollBarViewInfo::DoCancelMode() {
  grid::TcxCustomGridViewCellViewInfo::DoCancelMode();
  FScrollBar->CancelMode();
}

grid::TcxGridCellPainterClass TcxGridInplaceEditFormAreaScrollBarViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormAreaScrollBarPainter>;
}

void TcxGridInplaceEditFormAreaScrollBarPainter::DrawContent() {
  grid::TcxCustomGridCellPainter::DrawContent();
  // The cast relies on this painter being handed out by the scroll bar view info's
  // GetPainterClass.
  static_cast<TcxGridInplaceEditFormAreaScrollBarViewInfo*>(ViewInfo())->ScrollBar()->DoPaint(Canvas());
}

TcxGridInplaceEditFormAreaScrollBars::TcxGridInplaceEditFormAreaScrollBars(TcxGridInplaceEditFormAreaViewInfo* AArea)
    : FArea(AArea) {
  // The area's two flags must be settled before this object is made, as they are read here to
  // decide which bars exist. A null pointer stands for a bar that is not needed, and the other
  // methods test for it.
  if (AArea->NeedHorizontalScrollBar())
    FHorizontal = std::make_unique<TcxGridInplaceEditFormAreaScrollBarViewInfo>(this, core::TScrollBarKind::sbHorizontal);
  if (AArea->NeedVerticalScrollBar())
    FVertical = std::make_unique<TcxGridInplaceEditFormAreaScrollBarViewInfo>(this, core::TScrollBarKind::sbVertical);
}

TcxGridInplaceEditFormAreaScrollBars::~TcxGridInplaceEditFormAreaScrollBars() {
  FVertical.reset();
  FHorizontal.reset();
}

// The height follows from whether the bar exists, not from its calculated bounds, so it can be
// asked for before the bar is placed.
int TcxGridInplaceEditFormAreaScrollBars::GetHorizontalScrollBarHeight() {
  return FHorizontal ? lookandfeel::GetScrollBarSize().cy : 0;
}

int TcxGridInplaceEditFormAreaScrollBars::GetVerticalScrollBarWidth() {
  return FVertical ? lookandfeel::GetScrollBarSize().cx : 0;
}

namespace {
// A bar's range is its length, its page the part of it the data shows; a
// content that no longer exceeds the data leaves nothing to scroll.
void editFormSetBarParams(lookandfeel::TcxScrollBarHelper* ABar, int ALength, int AData, int AContent) {
  // With a length of 400, data of 400 and content of 1000, the page is 160 and the position is
  // kept within 0 to 240. Content of 300 would give a page of 533, which is cut to 400 and leaves
  // position 0 alone. Empty content takes the whole length as page, which also avoids a division
  // by zero.
  const int length = std::max(ALength, 0);
  int page = AContent > 0 ? editFormRound(static_cast<double>(length) * AData / AContent) : length;
  page = std::clamp(page, 0, length);
  // The position the bar already had is carried over and cut to the new range, so a new
  // calculation keeps the user's place as far as it still exists.
  ABar->SetScrollParams(0, length, std::clamp(ABar->Position(), 0, length - page), page, false);
}

// The layout's edge for a bar's position, and back.
int editFormOffsetFromPosition(lookandfeel::TcxScrollBarHelper* ABar, int AEdge, int AContent, int AData) {
  // Without a bar the layout starts at the area's edge. Otherwise it moves back in proportion:
  // edge 10, content 1000, data 400, scrolling range 240 and position 120 give 10 - 600 * 120 /
  // 240 = -290.
  if (!ABar) return AEdge;
  const int range = ABar->Max() - ABar->Min() - ABar->PageSize();
  // An empty range would divide by zero, and content that fits has nothing to shift, so in both
  // cases the layout stays at the edge.
  if (range <= 0 || AContent <= AData) return AEdge;
  return AEdge - editFormRound(static_cast<double>(AContent - AData) * ABar->Position() / range);
}

// The inverse of the function above: edge 10 and offset -290 give 300 * 240 / 600 = 120. Several
// offsets can round to one position, so going there and back need not return the same offset.
// Unlike its counterpart it needs a bar that exists.
int editFormPositionFromOffset(lookandfeel::TcxScrollBarHelper* ABar, int AEdge, int AOffset, int AContent, int AData) {
  const int range = ABar->Max() - ABar->Min() - ABar->PageSize();
  if (range <= 0 || AContent <= AData) return 0;
  return std::clamp(editFormRound(static_cast<double>(AEdge - AOffset) * range / (AContent - AData)), 0, range);
}
}  // namespace

// The bar runs the full width of the area, also beneath the vertical bar, and lies right under the
// data. Its length can therefore exceed the data width: an area of 417 with a vertical bar of 17
// shows 400 of content 1000, and the page is 417 * 400 / 1000, rounded to 167.
void TcxGridInplaceEditFormAreaScrollBars::CalculateHorizontalScrollBar() {
  const TRect& area = FArea->Bounds;
  const int length = area.right - area.left;
  editFormSetBarParams(FHorizontal->ScrollBar(), length, FArea->GetDataWidth(), FArea->GetContentWidth());
  FHorizontal->Calculate(area.left, area.top + FArea->GetDataHeight(), length, GetHorizontalScrollBarHeight());
}

// The bar is as long as the data is high and ends where the horizontal bar begins. It takes the
// right edge of the area, the strip that GetDataWidth leaves free.
void TcxGridInplaceEditFormAreaScrollBars::CalculateVerticalScrollBar() {
  const TRect& area = FArea->Bounds;
  const int length = FArea->GetDataHeight();
  const int width = GetVerticalScrollBarWidth();
  editFormSetBarParams(FVertical->ScrollBar(), length, length, FArea->GetContentHeight());
  FVertical->Calculate(area.right - width, area.top, width, length);
}

// The area must have its bounds and its measured layout by now, since length, page and range are
// all taken from them. The container offset is read after this.
void TcxGridInplaceEditFormAreaScrollBars::Calculate() {
  if (FHorizontal) CalculateHorizontalScrollBar();
  if (FVertical) CalculateVerticalScrollBar();
}

// The two directions are independent: one without a bar, or with nothing to scroll, starts at the
// area's own edge. The result is in the grid's coordinates, not relative to the area.
TPoint TcxGridInplaceEditFormAreaScrollBars::GetContainerOffset() {
  const TRect& area = FArea->Bounds;
  return TPoint{editFormOffsetFromPosition(FHorizontal ? FHorizontal->ScrollBar() : nullptr, area.left,
                                           FArea->GetContentWidth(), FArea->GetDataWidth()),
                editFormOffsetFromPosition(FVertical ? FVertical->ScrollBar() : nullptr, area.top,
                                           FArea->GetContentHeight(), FArea->GetDataHeight())};
}

// Here the layout has moved first and the bar follows: the position is worked out from the
// container offset, while range and page stay as they were. The bar must exist, which
// CheckPosition makes sure of.
void TcxGridInplaceEditFormAreaScrollBars::CheckHorizontalScrollPosition() {
  lookandfeel::TcxScrollBarHelper* bar = FHorizontal->ScrollBar();
  const int position = editFormPositionFromOffset(bar, FArea->Bounds.left, FArea->ContainerOffset().x,
                                                  FArea->GetContentWidth(), FArea->GetDataWidth());
  bar->SetScrollParams(bar->Min(), bar->Max(), position, bar->PageSize(), false);
  bar->Calculate();
}

void TcxGridInplaceEditFormAreaScrollBars::CheckVerticalScrollPosition() {
  lookandfeel::TcxScrollBarHelper* bar = FVertical->ScrollBar();
  const int position = editFormPositionFromOffset(bar, FArea->Bounds.top, FArea->ContainerOffset().y,
                                                  FArea->GetContentHeight(), FArea->GetDataHeight());
  bar->SetScrollParams(bar->Min(), bar->Max(), position, bar->PageSize(), false);
  bar->Calculate();
}

// To be called after the container offset has changed by other means than a bar. It does not
// report back to the area, so the offset just set is not replaced by the rounded one.
void TcxGridInplaceEditFormAreaScrollBars::CheckPosition() {
  if (FHorizontal) CheckHorizontalScrollPosition();
  if (FVertical) CheckVerticalScrollPosition();
}

// A bar that does not exist or has not been placed yet is passed over. A null answer lets the area
// go on to its panel and its fields.
grid::TcxCustomGridHitTest* TcxGridInplaceEditFormAreaScrollBars::GetHitTest(const TPoint& P) {
  for (TcxGridInplaceEditFormAreaScrollBarViewInfo* bar : {FHorizontal.get(), FVertical.get()})
    if (bar && bar->Calculated())
      if (grid::TcxCustomGridHitTest* hit = bar->GetHitTest(P)) return hit;
  return nullptr;
}

void TcxGridInplaceEditFormAreaScrollBars::Offset(int DX, int DY) {
  if (FHorizontal) FHorizontal->DoOffset(DX, DY);
  if (FVertical) FVertical->DoOffset(DX, DY);
}

// The area paints its bars through here, and one that has no calculated place yet is left out.
void TcxGridInplaceEditFormAreaScrollBars::Paint(core::TcxCanvas* ACanvas) {
  if (FHorizontal && FHorizontal->Calculated()) FHorizontal->Paint(ACanvas);
  if (FVertical && FVertical->Calculated()) FVertical->Paint(ACanvas);
}

// ---- buttons ---------------------------------------------------------------------------------------------

TcxGridInplaceEditFormButtonViewInfo::TcxGridInplaceEditFormButtonViewInfo(
    TcxGridInplaceEditFormButtonsPanelViewInfo* APanel)
    : grid::TcxCustomGridViewCellViewInfo(APanel->GridViewInfo()), FPanel(APanel) {}

// Found through the panel and the area at each call, so the button keeps no row pointer of its
// own.
TcxGridDataRowViewInfo* TcxGridInplaceEditFormButtonViewInfo::RowViewInfo() const {
  return FPanel->Area()->RecordViewInfo();
}

// May be null when the view has no edit form; the buttons test it before use.
TcxGridTableViewInplaceEditForm* TcxGridInplaceEditFormButtonViewInfo::Form() const {
  return FPanel->Area()->InplaceEditForm();
}

void TcxGridInplaceEditFormButtonViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

void TcxGridInplaceEditFormButtonViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, RowViewInfo());
}

// The parameters are brought up to date before the text is measured. With a text offset of 5 and a
// text 40 wide the button needs 50, unless the minimum width is larger.
int TcxGridInplaceEditFormButtonViewInfo::CalculateButtonWidth() {
  CalculateParams();
  const int offset = GridView()->LookAndFeelPainter()->ButtonTextOffset();
  return std::max(2 * offset + TextWidthWithOffset(), cxGridInplaceEditFormButtonMinWidth);
}

// The same reckoning for the height. The panel asks for it both when it measures itself and when
// it places the buttons, so it must not depend on the button's bounds.
int TcxGridInplaceEditFormButtonViewInfo::CalculateButtonHeight() {
  CalculateParams();
  const int offset = GridView()->LookAndFeelPainter()->ButtonTextOffset();
  return std::max(2 * offset + TextHeightWithOffset(), cxGridInplaceEditFormButtonMinHeight);
}

// Being disabled outranks the states that the mouse gives a cell, so a disabled button never looks
// hot or pressed.
lookandfeel::TcxButtonState TcxGridInplaceEditFormButtonViewInfo::GetButtonState() {
  if (!IsEnabled()) return lookandfeel::TcxButtonState::cxbsDisabled;
  return grid::TcxCustomGridViewCellViewInfo::GetButtonState();
}

TcxGridInplaceEditFormCancelButtonViewInfo::TcxGridInplaceEditFormCancelButtonViewInfo(
    TcxGridInplaceEditFormButtonsPanelViewInfo* APanel)
    : TcxGridInplaceEditFormButtonViewInfo(APanel) {
  // The caption is chosen once, when the button is made: with an Update button beside it there is
  // something to cancel, without one the button just closes. The form is reached through the panel
  // and the area, whose pointers are set before the buttons are made.
  TcxGridTableViewInplaceEditForm* form = Form();
  SetButtonText(core::cxGetResourceString(form && form->IsUpdateButtonVisible()
                                              ? &grid::scxGridInplaceEditFormButtonCancel
                                              : &grid::scxGridInplaceEditFormButtonClose));
}

// The controller remembers the focused button even while the focus is elsewhere, so the control
// itself must have the focus too. A controller of another class gives false.
bool TcxGridInplaceEditFormCancelButtonViewInfo::IsFocused() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return controller && controller->FocusedItemKind() == TcxGridFocusedItemKind::fikCancelButton &&
         GridView()->IsControlFocused();
}

void TcxGridInplaceEditFormCancelButtonViewInfo::Click() {
  // The action closes the form, which frees this button with its row: the
  // mouse is let go first, so that nothing holds on to the freed button.
  TcxGridTableViewInplaceEditForm* form = Form();
  SetMouseCapture(false);
  // The form was fetched while the button still existed, and no member is touched after this call.
  // Without a form the click does nothing.
  if (form) form->CancelExecute();
}

TcxGridInplaceEditFormUpdateButtonViewInfo::TcxGridInplaceEditFormUpdateButtonViewInfo(
    TcxGridInplaceEditFormButtonsPanelViewInfo* APanel)
    : TcxGridInplaceEditFormButtonViewInfo(APanel) {
  SetButtonText(core::cxGetResourceString(&grid::scxGridInplaceEditFormButtonUpdate));
}

// Without a form the button counts as disabled, and by the same rule in IsVisible as hidden.
bool TcxGridInplaceEditFormUpdateButtonViewInfo::IsEnabled() {
  TcxGridTableViewInplaceEditForm* form = Form();
  return form && form->IsUpdateButtonEnabled();
}

// The panel leaves a hidden button out of its height, hit test and painting, and gives it empty
// bounds.
bool TcxGridInplaceEditFormUpdateButtonViewInfo::IsVisible() {
  TcxGridTableViewInplaceEditForm* form = Form();
  return form && form->IsUpdateButtonVisible();
}

bool TcxGridInplaceEditFormUpdateButtonViewInfo::IsFocused() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return controller && controller->FocusedItemKind() == TcxGridFocusedItemKind::fikUpdateButton &&
         GridView()->IsControlFocused();
}

void TcxGridInplaceEditFormUpdateButtonViewInfo::Click() {
  // A post that closes the form frees this button, one that fails raises:
  // either way the mouse is let go first.
  TcxGridTableViewInplaceEditForm* form = Form();
  SetMouseCapture(false);
  if (form) form->UpdateExecute();
}

// ---- the buttons panel -----------------------------------------------------------------------------------

TcxGridInplaceEditFormButtonsPanelViewInfo::TcxGridInplaceEditFormButtonsPanelViewInfo(
    TcxGridInplaceEditFormAreaViewInfo* AArea)
    : grid::TcxCustomGridViewCellViewInfo(AArea->GridViewInfo()), FArea(AArea) {
  // The buttons read the form through FArea while they are made, so this runs after the
  // initializer list has set it.
  CreateButtons();
}

TcxGridInplaceEditFormButtonsPanelViewInfo::~TcxGridInplaceEditFormButtonsPanelViewInfo() { FButtons.clear(); }

// The order counts twice: the first button is placed rightmost, and InvalidateUpdateButtonInfo
// finds the Update button by its index 1.
void TcxGridInplaceEditFormButtonsPanelViewInfo::CreateButtons() {
  FButtons.push_back(std::make_unique<TcxGridInplaceEditFormCancelButtonViewInfo>(this));
  FButtons.push_back(std::make_unique<TcxGridInplaceEditFormUpdateButtonViewInfo>(this));
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, FArea->RecordViewInfo());
}

// Shared by the outermost button and the separator, so that the line ends flush with the button's
// right side.
int TcxGridInplaceEditFormButtonsPanelViewInfo::GetRightIndent() const {
  return cxGridInplaceEditFormRootItemsAreaOffsetHorz + cxGridInplaceEditFormItemOffset;
}

// A panel without a visible button has no height at all, not even for its separator. Otherwise the
// tallest visible button counts, plus the separator and the extra space. The area subtracts this
// height before it knows the panel's place.
int TcxGridInplaceEditFormButtonsPanelViewInfo::CalculateHeight() {
  int height = 0;
  for (auto& button : FButtons)
    if (button->IsVisible()) height = std::max(height, button->CalculateButtonHeight());
  return height == 0 ? 0 : height + cxGridInplaceEditFormSeparatorHeight + cxGridInplaceEditFormButtonsPanelExtraHeight;
}

// The buttons are placed from Bounds, so the base class has to set those first.
void TcxGridInplaceEditFormButtonsPanelViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateButtons();
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::CalculateButtons() {
  // The buttons share one width and one height, the largest found. Hidden buttons are measured as
  // well, so a hidden button with a longer text still widens the visible one.
  int width = 0;
  int height = 0;
  for (auto& button : FButtons) {
    width = std::max(width, button->CalculateButtonWidth());
    height = std::max(height, button->CalculateButtonHeight());
  }
  // Placing goes from right to left. With a right edge of 500, an indent of 20, an interval of 8
  // and a width of 80, the first visible button spans 400 to 480 and the next 312 to 392.
  int right = Bounds.right;
  bool first = true;
  for (auto& button : FButtons) {
    if (!button->IsVisible()) {
      // Empty bounds wipe out a place from an earlier calculation. The flag stays as it is, so the
      // next visible button still gets the outer indent and not the interval.
      button->Bounds = TRect{};
      continue;
    }
    right -= first ? GetRightIndent() : cxGridInplaceEditFormButtonsInterval;
    first = false;
    right -= width;
    button->Calculate(right, Bounds.top + cxGridInplaceEditFormSeparatorHeight + cxGridInplaceEditFormButtonsTopOffset,
                      width, height);
  }
}

// The line lies at the very top of the panel, indented equally at both sides. The buttons begin
// below it, by the same separator height.
TRect TcxGridInplaceEditFormButtonsPanelViewInfo::GetSeparatorBound() {
  TRect r = Bounds;
  r.left += GetRightIndent();
  r.right -= GetRightIndent();
  r.bottom = r.top + cxGridInplaceEditFormSeparatorHeight;
  return r;
}

grid::TcxCustomGridHitTest* TcxGridInplaceEditFormButtonsPanelViewInfo::GetHitTest(const TPoint& P) {
  grid::TcxCustomGridHitTest* hit = grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
  // A miss, or a hit the base class gave another code, goes back as it is. Only a plain hit on the
  // panel is narrowed down to one of its buttons.
  if (!hit || hit->HitTestCode() != htInplaceEditFormButtonsPanel) return hit;
  for (auto& button : FButtons)
    if (button->IsVisible())
      if (grid::TcxCustomGridHitTest* buttonHit = button->GetHitTest(P)) return buttonHit;
  return hit;
}

// The buttons keep bounds of their own in the grid's coordinates and have to move along with the
// panel.
void TcxGridInplaceEditFormButtonsPanelViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  for (auto& button : FButtons) button->DoOffset(DX, DY);
}

// ---- the area ----------------------------------------------------------------------------------------------

TcxGridInplaceEditFormAreaViewInfo::TcxGridInplaceEditFormAreaViewInfo(TcxGridTableViewInfo* AGridViewInfo,
                                                                       TcxGridDataRowViewInfo* ARowViewInfo)
    : grid::TcxCustomGridViewCellViewInfo(AGridViewInfo), FRecordViewInfo(ARowViewInfo) {
  // A cell for every placed column item, then the layout measured with them.
  if (TcxGridTableViewInplaceEditForm* form = InplaceEditForm()) form->AreaCreated(this);
  if (TcxGridTableViewInplaceEditForm* form = InplaceEditForm())
    if (TcxGridInplaceEditFormContainer* container = form->Container())
      for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
        auto* item = dynamic_cast<TcxGridInplaceEditFormLayoutItem*>(container->AbsoluteItems(i));
        // An item without a parent is not placed in the layout, and one without a grid item has no
        // column to show: neither gets a cell. Items of other classes, which fail the cast, are
        // passed over too.
        if (!item || !item->Parent() || !item->GridViewItem()) continue;
        FCells.push_back(std::make_unique<TcxGridTableViewInplaceEditFormDataCellViewInfo>(
            ARowViewInfo, item->GridViewItem(), this));
      }
  // Has to come after the cells are made and before the scroll bar flags are worked out, because
  // the content sizes are zero until the layout is bound to this area.
  CalculateLayoutContainerViewInfo();
  FButtonsPanel = std::make_unique<TcxGridInplaceEditFormButtonsPanelViewInfo>(this);
  // Whether the bars are needed: first across without the vertical bar,
  // then down (the data height counts the horizontal bar), then across
  // again once the vertical bar takes its width.
  FNeedHorizontalScrollBar = GetDataWidth() < GetContentWidth();
  // The data height already takes off the buttons panel, so the panel must exist by this line. The
  // bars themselves do not yet: until then their sizes come from the flags and the common scroll
  // bar size.
  FNeedVerticalScrollBar = GetDataHeight() < GetContentHeight();
  // With a width of 400 and content of 390 no horizontal bar is needed at first, but a vertical
  // bar of 17 leaves 383 and makes it necessary. No further round is needed: the added bar only
  // lowers the data height, and the vertical bar is there already.
  if (FNeedVerticalScrollBar && !FNeedHorizontalScrollBar) FNeedHorizontalScrollBar = GetDataWidth() < GetContentWidth();
  // Made last, since its constructor reads both flags.
  FScrollBars = std::make_unique<TcxGridInplaceEditFormAreaScrollBars>(this);
}

TcxGridInplaceEditFormAreaViewInfo::~TcxGridInplaceEditFormAreaViewInfo() {
  // The layout's item view infos know this area's cells: they go first.
  // An area a measuring pass made and drops gives the layout back to the
  // view's own area, which would otherwise show its fields unplaced.
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  // The form is told first and names the area that takes over, or null if there is none.
  TcxGridInplaceEditFormAreaViewInfo* next = form ? form->AreaDestroyed(this) : nullptr;
  if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo())
    if (containerViewInfo->Area() == this) {
      // Reached just when the layout is still bound to this area; a layout that another area has
      // taken over is left alone. The link is cut before the item view infos go, and the layout is
      // marked invalid before the next area lays it out for itself.
      containerViewInfo->SetArea(nullptr);
      containerViewInfo->DestroyViewInfos();
      containerViewInfo->SetIsValid(false);
      if (next) next->CalculateLayoutContainerViewInfo();
    }
  // The parts go explicitly while the area's other members still exist, since they point back to
  // it.
  FScrollBars.reset();
  FButtonsPanel.reset();
  FCells.clear();
}

// Null without a form or without a container. The layout belongs to the form, not to the area, so
// several areas can share it and users have to check which one it is bound to.
TcxGridInplaceEditFormContainerViewInfo* TcxGridInplaceEditFormAreaViewInfo::ContainerViewInfo() const {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  return form && form->Container() ? form->Container()->FormViewInfo() : nullptr;
}

void TcxGridInplaceEditFormAreaViewInfo::CalculateLayoutContainerViewInfo() {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  TcxGridInplaceEditFormContainer* container = form ? form->Container() : nullptr;
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  // Without a layout to measure, the bounds and the record of the last layout stay as they were.
  if (!containerViewInfo || !container->Root()) return;
  // Client bounds, area and offset are all set before the root is calculated, so the layout is
  // measured for this area at its present offset. An area not placed yet gives an empty rectangle.
  FLayoutClientBounds = Calculated() ? GetInplaceEditFormClientBounds() : TRect{};
  containerViewInfo->SetArea(this);
  containerViewInfo->SetOffset(FContainerOffset);
  container->DoCalculateRoot(false);
  // The size is remembered so that LayOutContainer can tell later whether a new measuring is
  // needed.
  FLaidOutClientSize = TSize{FLayoutClientBounds.right - FLayoutClientBounds.left,
                             FLayoutClientBounds.bottom - FLayoutClientBounds.top};
  FLaidOut = true;
}

// Having laid out once is not enough: another area may have taken the layout since, it may have
// been marked invalid or lost its item view infos, or its offset may differ from the one kept
// here. Any of these calls for a full layout.
bool TcxGridInplaceEditFormAreaViewInfo::IsLayoutLaidOutHere() const {
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  return FLaidOut && containerViewInfo && containerViewInfo->Area() == this && containerViewInfo->IsValid() &&
         containerViewInfo->ItemsViewInfo() && containerViewInfo->Offset() == FContainerOffset;
}

// Returns true when the layout was measured anew and false when the old one was kept. Calculate
// uses the answer to decide whether the cells must be refreshed.
bool TcxGridInplaceEditFormAreaViewInfo::LayOutContainer() {
  // The layout's sizes follow from the data rectangle's size alone (its
  // place comes from the offset): a rectangle that only moved, or a record
  // that changed a value or its focused field, leaves them as they are.
  const TRect client = Calculated() ? GetInplaceEditFormClientBounds() : TRect{};
  const TSize size{client.right - client.left, client.bottom - client.top};
  // A rectangle of 400 by 300 that moves from (0, 0) to (0, 50) keeps its size: its new place is
  // noted and the costlier layout is spared.
  if (IsLayoutLaidOutHere() && size == FLaidOutClientSize) {
    FLayoutClientBounds = client;
    return false;
  }
  CalculateLayoutContainerViewInfo();
  return true;
}

void TcxGridInplaceEditFormAreaViewInfo::MoveContainer(const TPoint& AOffset) {
  // A layout that is not this area's, or no longer valid, cannot just be shifted. The new offset
  // is stored first, and the full layout then uses it.
  if (!IsLayoutLaidOutHere()) {
    FContainerOffset = AOffset;
    CalculateLayoutContainerViewInfo();
    return;
  }
  const int dx = AOffset.x - FContainerOffset.x;
  const int dy = AOffset.y - FContainerOffset.y;
  if (dx == 0 && dy == 0) return;
  // Both copies of the offset change together; if they differed, IsLayoutLaidOutHere would fail
  // and force a full layout the next time.
  FContainerOffset = AOffset;
  ContainerViewInfo()->SetOffset(AOffset);
  // The cells lie over their items: they go along.
  for (auto& cell : FCells)
    if (cell->Calculated()) cell->DoOffset(dx, dy);
}

// Each cell is calculated again over the bounds of its layout item, with no new measuring. A cell
// whose item has no view info at present is passed over.
void TcxGridInplaceEditFormAreaViewInfo::RecalculateCells() {
  for (auto& cell : FCells)
    if (TcxGridCustomLayoutItemViewInfo* itemViewInfo = cell->GetLayoutItemViewInfoInstance()) {
      const TRect r = itemViewInfo->OriginalBounds();
      cell->Calculate(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

// Zero unless the layout is bound to this area and has its item view infos, so an area never takes
// over the size that was measured for another. GetContentWidth follows the same rule.
int TcxGridInplaceEditFormAreaViewInfo::GetContentHeight() {
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  return containerViewInfo && containerViewInfo->Area() == this && containerViewInfo->ItemsViewInfo()
             ? std::max(containerViewInfo->GetContentHeight(), 0)
             : 0;
}

int TcxGridInplaceEditFormAreaViewInfo::GetContentWidth() {
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  return containerViewInfo && containerViewInfo->Area() == this && containerViewInfo->ItemsViewInfo()
             ? std::max(containerViewInfo->GetContentWidth(), 0)
             : 0;
}

// Null when the item has no cell here, as with a column that is not placed in the layout.
TcxGridInplaceEditFormDataCellViewInfo* TcxGridInplaceEditFormAreaViewInfo::FindCellViewInfo(
    grid::TcxCustomGridTableItem* AItem) const {
  for (const auto& cell : FCells)
    if (cell->Item() == AItem) return cell.get();
  return nullptr;
}

TRect TcxGridInplaceEditFormAreaViewInfo::GetBoundsForGridItem(grid::TcxCustomGridTableItem* AItem) {
  TcxGridInplaceEditFormDataCellViewInfo* cell = FindCellViewInfo(AItem);
  return cell ? cell->ContentBounds() : TRect{};
}

// The visible part of the layout: the data rectangle, cut at the right and bottom where the
// content ends sooner. A scrolled layout starts left of or above the area, so those two sides stay
// at the area's edges.
TRect TcxGridInplaceEditFormAreaViewInfo::GetLayoutContainerBounds() {
  TRect r{Bounds.left, Bounds.top, Bounds.left + GetDataWidth(), Bounds.top + GetDataHeight()};
  if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo()) {
    const TRect content = containerViewInfo->GetContentBounds();
    r.right = std::min(r.right, content.right);
    r.bottom = std::min(r.bottom, content.bottom);
  }
  return r;
}

// The area's cells are not reached by the base class call, so they are told one by one.
void TcxGridInplaceEditFormAreaViewInfo::BeforeRecalculation() {
  grid::TcxCustomGridViewCellViewInfo::BeforeRecalculation();
  for (auto& cell : FCells) cell->BeforeRecalculation();
}

grid::TcxCustomGridHitTest* TcxGridInplaceEditFormAreaViewInfo::GetGridItemHitTest(const TPoint& P) {
  for (auto& cell : FCells) {
    TcxGridCustomLayoutItemViewInfo* itemViewInfo = cell->GetLayoutItemViewInfoInstance();
    // A cell keeps its bounds while its layout item is hidden, so the item's visibility is asked
    // too. Otherwise an invisible field could take the hit.
    if (!itemViewInfo || !itemViewInfo->ActuallyVisible() || !cell->Calculated()) continue;
    if (grid::TcxCustomGridHitTest* hit = cell->GetHitTest(P)) return hit;
  }
  return nullptr;
}

// Taken from the view at each call and not stored, so a form that has gone is seen as null. The
// callers test for that.
TcxGridTableViewInplaceEditForm* TcxGridInplaceEditFormAreaViewInfo::InplaceEditForm() const {
  return FRecordViewInfo->GridView()->InplaceEditForm();
}

void TcxGridInplaceEditFormAreaViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

void TcxGridInplaceEditFormAreaViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, FRecordViewInfo);
}

// Starts from the whole height for records. Unless the current row is hidden while it is edited,
// the row's own cells and its preview take their share: 600 less a row of 20 and a preview of 30
// leaves 550. The result can be negative in a very small grid; the callers limit it.
int TcxGridInplaceEditFormAreaViewInfo::CalculateAvailableHeight() {
  const TRect content = FRecordViewInfo->GridViewInfo()->RecordsViewInfo()->ContentBounds();
  int height = content.bottom - content.top;
  if (!FRecordViewInfo->GridView()->OptionsBehavior()->NeedHideCurrentRow()) {
    height -= FRecordViewInfo->GetCellHeightValue();
    if (FRecordViewInfo->HasPreview()) height -= FRecordViewInfo->PreviewViewInfo()->GetHeight();
  }
  return height;
}

int TcxGridInplaceEditFormAreaViewInfo::GetAvailableHeight() {
  // Worked out at the first call and kept. While the flag is set, a change in the height for
  // records does not show here.
  if (!FAvailableHeightAssigned) {
    FAvailableHeight = CalculateAvailableHeight();
    FAvailableHeightAssigned = true;
  }
  return FAvailableHeight;
}

// A stretched form takes all the height there is. Any other takes what it needs, up to that:
// content 300, a horizontal bar of 17 and a panel of 40 make 357 when 550 is available, but 320
// when 320 is.
int TcxGridInplaceEditFormAreaViewInfo::CalculateHeight() {
  int height = GetAvailableHeight();
  if (!editFormStretchedVertically(InplaceEditForm()))
    height = std::min(height, GetContentHeight() + GetHorizontalScrollBarHeight() + FButtonsPanel->CalculateHeight());
  return std::max(height, 0);
}

int TcxGridInplaceEditFormAreaViewInfo::GetHeight() {
  // The height is also kept from the first call on. It uses the buttons panel and the scroll bar
  // flags, so it must not be asked for before the constructor has settled them.
  if (!FHeightAssigned) {
    FHeight = CalculateHeight();
    FHeightAssigned = true;
  }
  return FHeight;
}

int TcxGridInplaceEditFormAreaViewInfo::CalculateWidth() {
  TcxGridTableViewInfo* info = FRecordViewInfo->GridViewInfo();
  TRect client = info->ClientBounds();
  // A scroll bar of the grid shown since the view was laid out lies over
  // the client's edge: the form's own bar stays left of it.
  if (grid::TcxGridSite* site = info->GetSite()) client.right = std::min(client.right, site->ClientBounds().right);
  TcxGridTableView* view = FRecordViewInfo->GridView();
  const int indicator = view->OptionsView()->Indicator() ? view->OptionsView()->IndicatorWidth() : 0;
  // The form starts at the row's data indent, and what that lies beyond the client's left edge and
  // the indicator is lost: a client of 0 to 800, an indicator of 12 and an indent of 32 give a
  // shift of 20 and a width of 780. A smaller indent never widens the form.
  const int shift = std::max(0, FRecordViewInfo->GetDataIndent() - (client.left + indicator));
  return std::max(0, (client.right - client.left) - shift);
}

// Not kept, unlike the height: a change of the client's width shows at the next call.
int TcxGridInplaceEditFormAreaViewInfo::GetWidth() { return CalculateWidth(); }

// While the constructor decides on the bars, the flag may be set before the bars exist. The common
// scroll bar size stands in then, so the sizes agree before and after.
int TcxGridInplaceEditFormAreaViewInfo::GetHorizontalScrollBarHeight() {
  if (!FNeedHorizontalScrollBar) return 0;
  return FScrollBars ? FScrollBars->GetHorizontalScrollBarHeight() : lookandfeel::GetScrollBarSize().cy;
}

int TcxGridInplaceEditFormAreaViewInfo::GetVerticalScrollBarWidth() {
  if (!FNeedVerticalScrollBar) return 0;
  return FScrollBars ? FScrollBars->GetVerticalScrollBarWidth() : lookandfeel::GetScrollBarSize().cx;
}

int TcxGridInplaceEditFormAreaViewInfo::GetDataHeight() {
  const int panel = FButtonsPanel ? FButtonsPanel->CalculateHeight() : 0;
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  const bool stretched = editFormStretchedVertically(form);
  // Any stretch other than fsNone starts from the form's minimum height, and no stretch or no form
  // from the content's height.
  int height = form && form->DefaultStretch() != TcxGridInplaceEditFormStretch::fsNone ? form->MinHeight()
                                                                                       : GetContentHeight();
  const int needed = height + panel + GetHorizontalScrollBarHeight();
  // If everything does not fit, the data gives way while panel and bar keep their height: with 500
  // available, a panel of 40, a bar of 17 and content of 600, the data gets 443. Content of 300
  // needs 357 and keeps its 300. A vertically stretched form gets the remainder in either case.
  if (stretched || GetAvailableHeight() < needed) height = GetAvailableHeight() - panel - GetHorizontalScrollBarHeight();
  return std::max(height, 0);
}

int TcxGridInplaceEditFormAreaViewInfo::GetDataWidth() { return std::max(GetWidth() - GetVerticalScrollBarWidth(), 0); }

// The part of the area left for the fields, without the bars and the buttons panel. The layout is
// measured against it, and it does not depend on the scroll position.
TRect TcxGridInplaceEditFormAreaViewInfo::GetInplaceEditFormClientBounds() {
  return TRect{Bounds.left, Bounds.top, Bounds.left + GetDataWidth(), Bounds.top + GetDataHeight()};
}

// An editor is cut at the right and bottom so that it does not cover the bars or the panel. The
// left and top sides are kept as given, even when the field is scrolled partly out there.
TRect TcxGridInplaceEditFormAreaViewInfo::GetBoundsForEdit(const TRect& ABounds) {
  TRect r = ABounds;
  r.right = std::min(r.right, Bounds.left + GetDataWidth());
  r.bottom = std::min(r.bottom, Bounds.top + GetDataHeight());
  return r;
}

void TcxGridInplaceEditFormAreaViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // A negative size asks for the area's own.
  if (AWidth < 0) AWidth = GetWidth();
  if (AHeight < 0) AHeight = GetHeight();
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The panel sits at the bottom edge over the full width. In a stretched form any spare height
  // thus goes to the data above it.
  const int panel = FButtonsPanel->CalculateHeight();
  FButtonsPanel->Calculate(Bounds.left, Bounds.bottom - panel, Bounds.right - Bounds.left, panel);
  // The layout is bound to this area and measured first: the bars' pages
  // and the offset follow from its size.
  const bool measured = LayOutContainer();
  FScrollBars->Calculate();
  // The bars give a rounded offset. The exact shift kept by OffsetContainer replaces it below,
  // provided the bars still stand where they stood then and the shift is still in range: with data
  // of 400 and content of 1000 it must lie between -600 and 0.
  TPoint offset = FScrollBars->GetContainerOffset();
  // A kept place holds only within the scrolling range.
  if (FHasKeptContainerShift && ScrollPositions() == FKeptScrollPositions &&
      FKeptContainerShift.x <= 0 && FKeptContainerShift.x >= std::min(0, GetDataWidth() - GetContentWidth()) &&
      FKeptContainerShift.y <= 0 && FKeptContainerShift.y >= std::min(0, GetDataHeight() - GetContentHeight()))
    offset = TPoint{Bounds.left + FKeptContainerShift.x, Bounds.top + FKeptContainerShift.y};
  MoveContainer(offset);
  // A layout kept as it was placed its cells when it was measured: they
  // show what the record holds now.
  if (!measured) RecalculateCells();
  // Done last, when bars and layout have their places. The pending item is cleared before the
  // call, and since the area is calculated by now, MakeItemVisible scrolls at once and does not
  // put it off again.
  if (grid::TcxCustomGridTableItem* pending = std::exchange(FPendingVisibleItem, nullptr)) MakeItemVisible(pending);
}

// A missing bar gives -1, which no real position equals, as those start at 0. So when a bar comes
// or goes, the comparison in Calculate fails and the kept shift is not used.
TPoint TcxGridInplaceEditFormAreaViewInfo::ScrollPositions() const {
  TcxGridInplaceEditFormAreaScrollBarViewInfo* h = FScrollBars ? FScrollBars->HorizontalScrollBar() : nullptr;
  TcxGridInplaceEditFormAreaScrollBarViewInfo* v = FScrollBars ? FScrollBars->VerticalScrollBar() : nullptr;
  return TPoint{h ? h->ScrollBar()->Position() : -1, v ? v->ScrollBar()->Position() : -1};
}

// The whole area moves, so panel, bars and layout go by the same distance and the scroll positions
// stay. The kept shift is relative to Bounds and remains right without a change.
void TcxGridInplaceEditFormAreaViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  FButtonsPanel->Offset(DX, DY);
  FScrollBars->Offset(DX, DY);
  // Updated before the layout moves, in step with the new bounds.
  if (Calculated()) FLayoutClientBounds = GetInplaceEditFormClientBounds();
  MoveContainer(TPoint{FContainerOffset.x + DX, FContainerOffset.y + DY});
}

// Scrolls the layout by pixels and lets the bars follow, the reverse of ScrollBarPositionChanged.
// With content of 1000, data of 400 and a scrolling range of 240, one bar unit is 2.5 pixels, so
// the exact place is kept apart from the bar's position.
void TcxGridInplaceEditFormAreaViewInfo::OffsetContainer(int DX, int DY) {
  MoveContainer(TPoint{FContainerOffset.x + DX, FContainerOffset.y + DY});
  FScrollBars->CheckPosition();
  // Stored relative to the area, so that it survives a move of the row. The scroll positions are
  // taken after CheckPosition has updated them, since they tell Calculate whether the shift still
  // applies.
  FKeptContainerShift = TPoint{FContainerOffset.x - Bounds.left, FContainerOffset.y - Bounds.top};
  FKeptScrollPositions = ScrollPositions();
  FHasKeptContainerShift = true;
  Invalidate();
}

void TcxGridInplaceEditFormAreaViewInfo::ScrollBarPositionChanged() {
  // A bar moved by the user decides the place from now on; a shift kept from an earlier move must
  // not override it at the next calculation.
  FHasKeptContainerShift = false;
  MoveContainer(FScrollBars->GetContainerOffset());
  // Asked after the layout has moved, so that the form judges the editor by the field's new place.
  if (TcxGridTableViewInplaceEditForm* form = InplaceEditForm()) form->ValidateEditVisibility();
  Invalidate();
}

namespace {
// How far a span must move to show within [AStart, AStart + ASize): none
// when it shows, else its far edge meets the far end, or its near edge the
// near end when it starts before or does not fit.
int editFormVisibleShift(int ASpanStart, int ASpanEnd, int AStart, int ASize) {
  // For a window from 0 to 100, a span of -30 to 10 moves by 30 and one of 120 to 150 by -50. A
  // span of 80 to 200 does not fit, so it moves by -80 and shows its beginning.
  if (ASpanStart < AStart) return AStart - ASpanStart;
  if (ASpanEnd <= AStart + ASize) return 0;
  if (ASpanEnd - ASpanStart >= ASize) return AStart - ASpanStart;
  return AStart + ASize - ASpanEnd;
}
}  // namespace

void TcxGridInplaceEditFormAreaViewInfo::MakeDataCellVisible(TcxGridInplaceEditFormDataCellViewInfo* ACell) {
  // Only a placed area can be scrolled, and only along a bar.
  if (!ACell || !Calculated() || !FScrollBars) return;
  // The layout's places are this area's (another area of the record may
  // have laid it out since).
  if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo())
    if (containerViewInfo->Area() != this) CalculateLayoutContainerViewInfo();
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = ACell->GetLayoutItemViewInfoInstance();
  const TRect r = itemViewInfo ? itemViewInfo->Bounds() : TRect{};
  // A direction without a bar is never scrolled, as its layout has to stay at the area's edge.
  const int dx = FScrollBars->HorizontalScrollBar() ? editFormVisibleShift(r.left, r.right, Bounds.left, GetDataWidth()) : 0;
  const int dy = FScrollBars->VerticalScrollBar() ? editFormVisibleShift(r.top, r.bottom, Bounds.top, GetDataHeight()) : 0;
  // A field that already shows gives zero both ways; then neither the kept shift nor the bars
  // change and nothing is repainted.
  if (dx != 0 || dy != 0) OffsetContainer(dx, dy);
}

void TcxGridInplaceEditFormAreaViewInfo::MakeItemVisible(grid::TcxCustomGridTableItem* AItem) {
  // An area made anew for the focus change is placed later: the field is
  // brought into view then.
  if (!Calculated()) {
    // One item is remembered, so a later request before the area is placed replaces the earlier
    // one.
    FPendingVisibleItem = AItem;
    return;
  }
  if (TcxGridInplaceEditFormDataCellViewInfo* cell = FindCellViewInfo(AItem)) MakeDataCellVisible(cell);
}

grid::TcxCustomGridHitTest* TcxGridInplaceEditFormAreaViewInfo::GetHitTest(const TPoint& P) {
  grid::TcxCustomGridHitTest* hit = grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
  // A miss, or a hit the base class gave another code, is passed on unchanged. For the area itself
  // the parts are asked from the top down: bars, then panel, then fields.
  if (!hit || hit->HitTestCode() != htInplaceEditFormArea) return hit;
  if (grid::TcxCustomGridHitTest* barHit = FScrollBars->GetHitTest(P)) return barHit;
  if (grid::TcxCustomGridHitTest* panelHit = FButtonsPanel->GetHitTest(P)) return panelHit;
  // Fields are hit within the visible part of the layout alone. One scrolled out beneath the bars
  // or the panel still has bounds there and would otherwise answer. The right and bottom edges do
  // not belong to the rectangle.
  const TRect layoutBounds = GetLayoutContainerBounds();
  if (P.x >= layoutBounds.left && P.x < layoutBounds.right && P.y >= layoutBounds.top && P.y < layoutBounds.bottom)
    if (grid::TcxCustomGridHitTest* cellHit = GetGridItemHitTest(P)) return cellHit;
  return hit;
}

void TcxGridInplaceEditFormAreaViewInfo::InvalidateUpdateButtonInfo() {
  // Index 1 is the Update button by the order in CreateButtons. The count is checked before it is
  // used.
  if (FButtonsPanel->ButtonCount() > 1) FButtonsPanel->Buttons(1)->Invalidate();
}

// ---- painters --------------------------------------------------------------------------------------------

grid::TcxGridCellPainterClass TcxGridInplaceEditFormAreaViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormAreaPainter>;
}
grid::TcxGridCellPainterClass TcxGridInplaceEditFormButtonsPanelViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormButtonsPanelPainter>;
}
grid::TcxGridCellPainterClass TcxGridInplaceEditFormButtonViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormButtonPainter>;
}

void TcxGridInplaceEditFormAreaPainter::DrawBackground() {
  TcxGridInplaceEditFormAreaViewInfo* area = AreaViewInfo();
  core::TcxCanvas* canvas = Canvas();
  TRect r = area->Bounds;
  // The frame is drawn one pixel wider on each side and those two columns are clipped away, so its
  // side edges do not show. Bounds of 10 to 410 become 9 to 411, with columns 9 and 410 excluded.
  r.left -= 1;
  r.right += 1;
  canvas->SaveClipRegion();
  // Restoring the clip region is handed over as the closing step, so that a drawing error does not
  // leave the canvas clipped for what is painted next.
  grid::TryFinally(
      [&] {
        canvas->ExcludeClipRect(TRect{r.left, r.top, r.left + 1, r.bottom});
        canvas->ExcludeClipRect(TRect{r.right - 1, r.top, r.right, r.bottom});
        area->GridView()->LookAndFeelPainter()->LayoutViewDrawRecordContent(
            canvas, r, lookandfeel::TcxGroupBoxCaptionPosition::cxgpCenter, lookandfeel::TcxButtonState::cxbsNormal,
            core::TcxBorders{core::TcxBorder::bTop, core::TcxBorder::bBottom});
      },
      [canvas] { canvas->RestoreClipRegion(); });
}

void TcxGridInplaceEditFormAreaPainter::DrawContent() {
  grid::TcxCustomGridCellPainter::DrawContent();
  TcxGridInplaceEditFormAreaViewInfo* area = AreaViewInfo();
  core::TcxCanvas* canvas = Canvas();
  // The layout inside the area, off the buttons panel and the top line.
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        // The line at the top was drawn with the background, so the content starts one pixel
        // lower. The panel's bounds are cut out because a scrolled layout can reach under it.
        TRect r = area->Bounds;
        r.top += 1;
        canvas->IntersectClipRect(r);
        canvas->ExcludeClipRect(area->ButtonsPanelViewInfo()->Bounds);
        // The layout is painted just while it is bound to this area; its places would be wrong for
        // any other.
        if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = area->ContainerViewInfo())
          if (containerViewInfo->Area() == area) containerViewInfo->Paint(canvas);
        for (int i = 0; i < area->CellCount(); ++i) {
          TcxGridInplaceEditFormDataCellViewInfo* cell = area->Cells(i);
          // The cells are painted after the layout, as they lie over its items. One without a
          // place, or not visible, is left out.
          if (cell->Calculated() && cell->Visible()) cell->Paint(canvas);
        }
      },
      [canvas] { canvas->RestoreClipRegion(); });
  // Painted after the clip region is restored, as the panel's bounds were excluded from it. The
  // bars come last and lie over whatever the layout drew beneath them.
  area->ButtonsPanelViewInfo()->Paint(canvas);
  area->ScrollBars()->Paint(canvas);
}

void TcxGridInplaceEditFormButtonsPanelPainter::DrawContent() {
  grid::TcxCustomGridCellPainter::DrawContent();
  auto* panel = static_cast<TcxGridInplaceEditFormButtonsPanelViewInfo*>(ViewInfo());
  // The separator is drawn before the buttons, which start below it.
  panel->GridView()->LookAndFeelPainter()->DrawSeparator(Canvas(), panel->GetSeparatorBound(), false);
  for (int i = 0; i < panel->ButtonCount(); ++i)
    if (panel->Buttons(i)->IsVisible()) panel->Buttons(i)->Paint(Canvas());
}

void TcxGridInplaceEditFormButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridInplaceEditFormButtonViewInfo*>(ViewInfo());
  core::TcxCanvas* canvas = Canvas();
  canvas->SetFont(button->Params.Font);
  // The painter draws face and text together, in the state GetButtonState gives, so a disabled
  // Update button shows as such.
  button->GridView()->LookAndFeelPainter()->DrawButton(canvas, button->Bounds, button->Text(),
                                                       button->GetButtonState());
  // The focus rectangle goes over the finished button, at the place the current look gives for it.
  if (button->IsFocused())
    canvas->DrawFocusRect(button->GridView()->LookAndFeelPainter()->ButtonFocusRect(canvas, button->Bounds));
}

}  // namespace gridviews
