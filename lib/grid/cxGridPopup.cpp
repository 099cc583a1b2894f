/*
 * Provides the drop-down windows of a grid view: a base popup that sizes itself to its owner and
 * the desktop, a list with optional check marks, and a window of checkable items that can be
 * reordered by dragging. InitPopup prepares fonts, entries and sizes, then
 * CorrectBoundsWithDesktopWorkArea fits the result to the screen. The inner list boxes receive the
 * mouse and keys and pass them to the outer classes, which turn them into checks, moves or
 * closing. During a drag the insertion index, the scroll direction and the last pointer position
 * are shared between the drag events and a scroll timer, and EndItemsDrag has to clear them.
 */
#include "lib/grid/cxGridPopup.h"

#include <algorithm>
#include <cstdlib>

#include "lib/core/cxCanvasText.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/grid/cxGrid.h"
#include "platform/ui/mouse.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"

namespace grid {

// ---- the popup ----------------------------------------------------------------------------------

TcxCustomGridPopup::TcxCustomGridPopup(TcxCustomGridView* AGridView)
    : lookandfeel::TcxCustomPopupWindow(AGridView->Site()), FGridView(AGridView) {
  SetColor(ui::clWindow);
  SetIsTopMost(true);
  // Shown while the application's own loop runs: it closes by its clicks.
  SetModalMode(false);
  SetOwnerParent(AGridView->Site());
}

void TcxCustomGridPopup::SetOwner(IcxCustomGridPopupOwner* AValue) {
  if (FOwner == AValue) return;
  // Closes while the old owner is still set, so VisibleChanged can report PopupClosed to it.
  if (!AValue && IsVisible() && FOwner && FOwner->ClosePopupWhenNilOwner()) CloseUp();
  FOwner = AValue;
}

void TcxCustomGridPopup::CalculateOwnerBounds(TRect& R) {
  // Without an owner R stays as it came in, which lets InitPopup keep the bounds it already had.
  if (FOwner) FOwner->GetOwnerBounds(R);
}

// The smallest inner width that makes the window as wide as its owner: an owner 120 wide and a
// frame of 2 give 118.
int TcxCustomGridPopup::GetClientMinWidth() { return (FOwnerBounds.right - FOwnerBounds.left) - NonClientWidth(); }

void TcxCustomGridPopup::InitPopup() {
  lookandfeel::TcxCustomPopupWindow::InitPopup();
  // The border is set before the lists are sized, since their minimum width is the owner's width
  // less the frame.
  SetBorderStyle(FGridView->LookAndFeelPainter()->PopupBorderStyle());
  if (TcxCustomGrid* grid = FGridView->Control()) Font()->Assign(grid->Font());
  TRect r = FOwnerBounds;
  CalculateOwnerBounds(r);
  FOwnerBounds = r;
  SetOwnerBounds(r);
}

void TcxCustomGridPopup::Popup() {
  // A control that holds the mouse capture would go on receiving the mouse messages meant for the
  // popup.
  if (ui::TControl* capture = ui::TControl::CaptureControl()) capture->SetMouseCapture(false);
  lookandfeel::TcxCustomPopupWindow::Popup(nullptr);
}

void TcxCustomGridPopup::VisibleChanged() {
  lookandfeel::TcxCustomPopupWindow::VisibleChanged();
  // The owner hears only of the hiding, after the base class has handled it.
  if (!Visible() && FOwner) FOwner->PopupClosed();
}

void TcxCustomGridPopup::PaintWindow(win::HDC dc) {
  lookandfeel::TcxCustomPopupWindow::PaintWindow(dc);
}

TRect TcxCustomGridPopup::GetWorkArea(const TPoint& P) { return core::GetDesktopWorkArea(P); }

void TcxCustomGridPopup::CorrectBoundsWithDesktopWorkArea(core::TPoint& APosition, core::TSize& ASize) {
  const TRect area = GetWorkArea(APosition);
  // Room from the popup's top down to the lower edge. If the popup starts above the area, the part
  // outside is taken off: top 0, bottom 1000 and y -50 give 1050, then 1000, with y moved to 0.
  int available = area.bottom - APosition.y;
  if (APosition.y < area.top) {
    available -= area.top - APosition.y;
    APosition.y = area.top;
  }
  available = std::min(available, area.bottom - APosition.y);
  if (available < ASize.cy) {
    // A work area lower than the frame leaves no room inside, never less.
    int inner = std::max(available - NonClientHeight(), 0);
    UpdateInnerControlsHeight(inner);
    // Built from inner as it stands after the controls were resized, so the window encloses the
    // height they were given.
    ASize.cy = NonClientHeight() + inner;
    // For a popup at the upper edge this keeps the bottom on the area's bottom: with an area from
    // 0 to 300 and a height of 280, y becomes 20.
    if (ASize.cy != available && APosition.y == area.top) APosition.y += available - ASize.cy;
  }
}

// ---- the list -----------------------------------------------------------------------------------

namespace {

// Sits inside the popup list and hands mouse and key events to it, so that the rules for pressing,
// checking and closing stay in the outer class.
class PopupInnerListBox : public lists::TcxInnerListBox {
 public:
  using lists::TcxInnerListBox::TcxInnerListBox;
  // The cast holds because this class is handed out only by
  // TcxGridPopupListBox::GetInnerListBoxClass.
  TcxGridPopupListBox* List() const { return static_cast<TcxGridPopupListBox*>(GetContainer()); }

 protected:
  void MouseMove(ui::TShiftState Shift, int X, int Y) override {
    lists::TcxInnerListBox::MouseMove(Shift, X, Y);
    if (List()) List()->ListMouseMove(Shift, X, Y);
  }
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override {
    // Told before the base class, so a repaint caused by the base handler already sees the new
    // pressed row.
    if (List()) List()->ListMouseDown(Button, Shift, X, Y);
    lists::TcxInnerListBox::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override {
    lists::TcxInnerListBox::MouseUp(Button, Shift, X, Y);
    if (List()) List()->ListMouseUp(Button, Shift, X, Y);
  }
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override {
    if (List() && List()->ListKeyDown(Key, Shift)) {
      // A key the popup list has used is cleared and kept from the base class, which would
      // otherwise act on it too.
      Key = 0;
      return;
    }
    lists::TcxInnerListBox::KeyDown(Key, Shift);
  }
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == ui::CM_MOUSELEAVE && List()) List()->ListMouseLeave();
    lists::TcxInnerListBox::WndProc(Message);
  }
};

}  // namespace

TcxGridPopupListBox::TcxGridPopupListBox(TcxCustomGridPopup* APopup) : lists::TcxListBox(APopup), FPopup(APopup) {}

void TcxGridPopupListBox::AfterConstruction() {
  lists::TcxListBox::AfterConstruction();
  Init();
  SetParent(FPopup);
}

lists::TcxInnerListBoxClass TcxGridPopupListBox::GetInnerListBoxClass() const {
  return [](rtl::TComponent* AOwner) -> lists::TcxInnerListBox* { return rtl::Create<PopupInnerListBox>(AOwner); };
}

void TcxGridPopupListBox::Init() {
  LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  // Rows are drawn by DrawItem and share one height, which AdjustBounds sets.
  SetListStyle(ui::TListBoxStyle::lbOwnerDrawFixed);
  Style()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  StyleFocused()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  StyleHot()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  Style()->SetHotTrack(false);
  Style()->SetTransparentBorder(false);
  SetParentFont(true);
}

bool TcxGridPopupListBox::Checked(int AIndex) const {
  return std::find(FCheckedIndexes.begin(), FCheckedIndexes.end(), AIndex) != FCheckedIndexes.end();
}

void TcxGridPopupListBox::SetChecked(int AIndex, bool AValue) {
  // The test keeps this method from adding an index twice and makes sure the erase below finds its
  // entry.
  if (Checked(AIndex) == AValue) return;
  if (AValue) FCheckedIndexes.push_back(AIndex);
  else FCheckedIndexes.erase(std::find(FCheckedIndexes.begin(), FCheckedIndexes.end(), AIndex));
  InvalidateItem(AIndex);
}

void TcxGridPopupListBox::SetCheckedIndexes(const std::vector<int>& AValue) {
  FCheckedIndexes = AValue;
  // Rows of both the old and the new set may look different, so the whole list is redrawn.
  InnerListBox()->Invalidate();
}

void TcxGridPopupListBox::SetShowChecks(bool AValue) {
  if (FShowChecks == AValue) return;
  FShowChecks = AValue;
  // Checks are dropped when switching either way; a caller has to set them after this, not before.
  FCheckedIndexes.clear();
  InnerListBox()->Invalidate();
}

void TcxGridPopupListBox::SetPressedItemIndex(int AValue) {
  if (FPressedItemIndex == AValue) return;
  const int previous = FPressedItemIndex;
  FPressedItemIndex = AValue;
  // Both the row that loses the pressed look and the one that gains it are redrawn; InvalidateItem
  // ignores -1.
  InvalidateItem(previous);
  InvalidateItem(AValue);
}

void TcxGridPopupListBox::InvalidateItem(int AIndex) {
  // Lets callers pass -1 or a stale index, and avoids touching the list before it has a window.
  if (AIndex < 0 || AIndex >= Count() || !InnerListBox()->HandleAllocated()) return;
  const win::RECT r = InnerListBox()->ItemRect(AIndex);
  win::InvalidateRect(InnerListBox()->Handle(), &r, 0);
}

// CanHaveCheck reserves the check column and HasCheck says whether this row uses it. A row with
// only the first is drawn indented, but acts as a plain one.
bool TcxGridPopupListBox::IsCheck(int AItemIndex) {
  return AItemIndex != -1 && CanHaveCheck(AItemIndex) && HasCheck(AItemIndex);
}

int TcxGridPopupListBox::CheckAreaWidth() {
  // DrawItemCheck centres the button, so the 4 extra pixels leave 2 on either side: a button 13
  // wide asks for 17 before the touch adjustment.
  int width = GridView()->LookAndFeelPainter()->CheckButtonSize().cx + 4;
  lookandfeel::dxAdjustToTouchableSize(width);
  return width;
}

int TcxGridPopupListBox::CheckAreaHeight() {
  int height = GridView()->LookAndFeelPainter()->CheckButtonSize().cy + 4;
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

int TcxGridPopupListBox::CalculateItemHeight() {
  core::TcxScreenCanvas screen;
  core::TcxCanvas* canvas = &screen;
  canvas->Font()->Assign(Font());
  int height = canvas->TextHeight(u"Wg") + 2 * ItemTextOffsetVert;
  // The taller of text and check decides: 17 for the text and 20 for the check give 20.
  if (FShowChecks) height = std::max(height, CheckAreaHeight());
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

int TcxGridPopupListBox::GetVisibleItemCount(rtl::TStrings* AItems) {
  const int count = AItems->Count();
  // A limit of 0 means none. With a limit of 8, 20 entries show 8 and 5 entries show 5.
  return FVisibleItemCount > 0 && count >= FVisibleItemCount ? FVisibleItemCount : count;
}

int TcxGridPopupListBox::CalculateClientHeight(rtl::TStrings* AItems) {
  return GetVisibleItemCount(AItems) * ItemHeight();
}

int TcxGridPopupListBox::CalculateClientWidth(rtl::TStrings* AItems) {
  core::TcxScreenCanvas screen;
  core::TcxCanvas* canvas = &screen;
  canvas->Font()->Assign(Font());
  int width = 0;
  for (int i = 0; i < AItems->Count(); ++i) width = std::max(width, canvas->TextWidth(AItems->Strings(i)));
  width += ItemTextOffsetLeft + ItemTextOffsetRight;
  if (FShowChecks) width += CheckAreaWidth();
  // The cap covers text and check column only. The scroll bar is added afterwards, so the result
  // can exceed FVisibleWidth by the width of the bar.
  if (FVisibleWidth > 0) width = std::min(width, FVisibleWidth);
  const int bar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  if (GetVisibleItemCount(AItems) < AItems->Count()) width += bar;
  // An empty or very narrow list is still as wide as a scroll bar.
  return std::max(width, bar);
}

void TcxGridPopupListBox::AdjustBounds(rtl::TStrings* AItems) {
  // Null means the list's own entries; a caller may pass other strings to size the list for them.
  if (!AItems) AItems = Items();
  InnerListBox()->cxCanvas()->Font()->Assign(Font());
  // Has to come before CalculateClientHeight, which multiplies the number of visible rows by this
  // height.
  SetItemHeight(CalculateItemHeight());
  const int height = CalculateClientHeight(AItems);
  int width = CalculateClientWidth(AItems);
  SetIntegralHeight(true);
  FMinWidth = FPopup->GetClientMinWidth();
  // Applied last, so the owner's width wins over the FVisibleWidth cap.
  width = std::max(width, FMinWidth);
  SetBounds(Left(), Top(), width, height);
}

void TcxGridPopupListBox::DoAction(int AItemIndex) {
  if (AItemIndex == -1) return;
  // A check row toggles and leaves the popup open for more clicks. Another row closes it first, so
  // OnAction then runs with the popup already told to close.
  if (IsCheck(AItemIndex)) ChangeChecked(AItemIndex);
  else FPopup->CloseUp();
  if (OnAction) OnAction(this, AItemIndex);
}

void TcxGridPopupListBox::ListMouseMove(ui::TShiftState, int X, int Y) {
  const TPoint p{X, Y};
  // A move message can arrive without any movement. Ignoring it keeps a row chosen by keyboard
  // from jumping back under the resting pointer.
  if (p.x != FPrevMousePos.x || p.y != FPrevMousePos.y) {
    const int index = InnerListBox()->ItemAtPos(p, true);
    if (index != -1 && index != ItemIndex()) SetItemIndex(index);
  }
  // Sliding off the pressed row ends the press. Coming back does not restore it, so a check then
  // needs a new click.
  if (ItemIndex() != FPressedItemIndex) SetPressedItemIndex(-1);
  FPrevMousePos = p;
}

void TcxGridPopupListBox::ListMouseLeave() {
  // A point far outside the list, so the next move inside it counts as a real one.
  FPrevMousePos = TPoint{-10000, -10000};
  SetItemIndex(-1);
  SetPressedItemIndex(-1);
}

void TcxGridPopupListBox::ListMouseDown(ui::TMouseButton, ui::TShiftState, int X, int Y) {
  SetPressedItemIndex(InnerListBox()->ItemAtPos(TPoint{X, Y}, true));
}

void TcxGridPopupListBox::ListMouseUp(ui::TMouseButton, ui::TShiftState, int X, int Y) {
  const int index = InnerListBox()->ItemAtPos(TPoint{X, Y}, true);
  // Compared before the pressed index is reset on the next line.
  const bool pressedHere = index == FPressedItemIndex;
  SetPressedItemIndex(-1);
  // A check row reacts only if the press began on it, a plain row to any release over it. Pressing
  // row 2 and letting go over row 4 runs a plain row 4 but leaves a check row 4 unchanged.
  if (index != -1 && !(IsCheck(index) && !pressedHere)) DoAction(index);
}

bool TcxGridPopupListBox::ListKeyDown(rtl::Word AKey, ui::TShiftState) {
  switch (AKey) {
    case win::VK_RETURN:
    // Acts on the current row like a click; with no current row, DoAction ignores the -1, but the
    // key still counts as used.
    case win::VK_SPACE: DoAction(ItemIndex()); return true;
    case win::VK_ESCAPE: FPopup->CloseUp(); return true;
    default: return false;
  }
}

bool TcxGridPopupListBox::DrawItem(core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect,
                                   ui::TOwnerDrawState AState) {
  // True from the base class means the row is already drawn.
  if (lists::TcxListBox::DrawItem(ACanvas, AIndex, ARect, AState)) return true;
  TRect content = ARect;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GridView()->LookAndFeelPainter();
  // Plain rows show the pointer's row selected; check rows show their checks.
  const bool selected = AState.contains(ui::TOwnerDrawStateItem::odSelected) && !IsCheck(AIndex);
  ACanvas->Brush()->SetColor(selected ? ui::clHighlight : InnerListBox()->Color());
  ACanvas->Font()->SetColor(selected ? ui::clHighlightText : Font()->Color());
  if (CanHaveCheck(AIndex)) {
    TRect check = content;
    check.right = check.left + CheckAreaWidth();
    // The text starts to the right of the check column even when this row shows no check, so the
    // captions line up.
    content.left = check.right;
    if (IsCheck(AIndex)) DrawItemCheck(ACanvas, check, AIndex, AState);
    if (IsCheck(AIndex) && Checked(AIndex)) {
      // A checked row takes the selection colours for its text part; the check column is filled
      // separately with the list's colour.
      ACanvas->Brush()->SetColor(painter->DefaultSelectionColor());
      ACanvas->Font()->SetColor(painter->DefaultSelectionTextColor());
    }
  }
  DrawItemContent(ACanvas, content, AIndex, AState);
  // Drawn over the whole row, check column included, once the content can no longer paint over it.
  if (AState.contains(ui::TOwnerDrawStateItem::odFocused)) ACanvas->DrawFocusRect(ARect);
  return true;
}

void TcxGridPopupListBox::DrawItemCheck(core::TcxCanvas* ACanvas, const TRect& R, int AIndex,
                                        ui::TOwnerDrawState AState) {
  ACanvas->FillRect(R, InnerListBox()->Color());
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GridView()->LookAndFeelPainter();
  // The button lights up only on the row that is both selected and focused; a pressed row that is
  // not hot is drawn as normal.
  const bool hot = AState.contains(ui::TOwnerDrawStateItem::odSelected) &&
                   AState.contains(ui::TOwnerDrawStateItem::odFocused);
  lookandfeel::TcxButtonState state = lookandfeel::TcxButtonState::cxbsNormal;
  if (hot) state = AIndex == FPressedItemIndex ? lookandfeel::TcxButtonState::cxbsPressed
                                               : lookandfeel::TcxButtonState::cxbsHot;
  const ui::TSize size = painter->CheckButtonSize();
  painter->DrawCheckButton(ACanvas, core::cxRectCenter(R, size.cx, size.cy), state, Checked(AIndex));
}

void TcxGridPopupListBox::DrawItemContent(core::TcxCanvas* ACanvas, const TRect& R, int AIndex,
                                          ui::TOwnerDrawState) {
  ACanvas->FillRect(R);
  TRect text = R;
  text.left += ItemTextOffsetLeft;
  text.right -= ItemTextOffsetRight;
  // The background is already filled, so the text goes on with a clear brush. The solid style is
  // put back for the next row's fill.
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  ACanvas->DrawText(Items()->Strings(AIndex), text, core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
}

// ---- the customization popup --------------------------------------------------------------------------

TcxCustomGridCustomizationPopup::TcxCustomGridCustomizationPopup(TcxCustomGridView* AGridView)
    : TcxCustomGridPopup(AGridView) {}

TcxCustomGridCustomizationPopup::~TcxCustomGridCustomizationPopup() {
  // Stopped first, so no tick calls into a popup that is being taken apart.
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
}

void TcxCustomGridCustomizationPopup::AfterConstruction() {
  TcxCustomGridPopup::AfterConstruction();
  // Created once and switched off; SetScrollDirection uses it without a null test.
  FScrollTimer = std::make_unique<core::TcxTimer>(nullptr);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(ScrollingInterval);
  FScrollTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TcxCustomGridCustomizationPopup::ScrollTimerHandler>(this));
  FCheckListBox = CreateCheckListBox();
}

lists::TcxCheckListBox* TcxCustomGridCustomizationPopup::CreateCheckListBox() {
  auto* list = rtl::Create<lists::TcxCheckListBox>(this);
  list->SetEditValueFormat(lists::TcxCheckStatesValueFormat::cvfIndices);
  list->Style()->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  list->Style()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  list->StyleFocused()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  list->StyleHot()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  list->Style()->SetHotTrack(false);
  list->Style()->SetTransparentBorder(false);
  list->SetParentFont(true);
  // The mouse and drag handlers get container coordinates and convert them with ToInnerList before
  // the rows are looked up.
  list->SetOnClickCheck(
      lists::TcxClickCheckEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxClickCheck>(this));
  list->SetOnDragDrop(ui::TDragDropEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxDragDrop>(this));
  list->SetOnDragOver(ui::TDragOverEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxDragOver>(this));
  list->SetOnEndDrag(ui::TEndDragEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxEndDrag>(this));
  list->SetOnKeyDown(ui::TKeyEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxKeyDown>(this));
  list->SetOnMouseDown(ui::TMouseEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxMouseDown>(this));
  list->SetOnStartDrag(ui::TStartDragEvent::bind<&TcxCustomGridCustomizationPopup::CheckListBoxStartDrag>(this));
  list->SetParent(this);
  return list;
}

void TcxCustomGridCustomizationPopup::CheckClicked(int AIndex, bool AChecked) {
  ItemClicked(CheckListBoxItemObject(AIndex), AChecked);
}

TObject* TcxCustomGridCustomizationPopup::CheckListBoxItemObject(int AIndex) const {
  // An index outside the list, such as -1 or the count, gives null instead of reaching into the
  // entries.
  return AIndex >= 0 && AIndex < FCheckListBox->Count() ? FCheckListBox->Items()->Objects(AIndex) : nullptr;
}

bool TcxCustomGridCustomizationPopup::CanMoveItems(const std::vector<TObject*>& AItems) {
  // True for an empty list as well, which is why ItemsDragDrop tests for that separately.
  return std::all_of(AItems.begin(), AItems.end(), [this](TObject* AItem) { return CanMoveItem(AItem); });
}

// The result is in list order, not in the order of clicking; the drop relies on this to keep the
// dragged items in sequence.
std::vector<TObject*> TcxCustomGridCustomizationPopup::GetCheckListBoxSelectedItems() const {
  std::vector<TObject*> result;
  for (int i = 0; i < FCheckListBox->Count(); ++i)
    if (FCheckListBox->Selected(i))
      if (TObject* item = CheckListBoxItemObject(i)) result.push_back(item);
  return result;
}

void TcxCustomGridCustomizationPopup::SetCheckListBoxSelectedItems(const std::vector<TObject*>& AItems) {
  lookandfeel::TcxCustomInnerListBox* inner = FCheckListBox->InnerCheckListBox();
  if (inner->MultiSelect()) {
    // The old selection is cleared first, then items are found by object. One that is no longer
    // listed is skipped.
    for (int i = 0; i < FCheckListBox->Count(); ++i) FCheckListBox->SetSelected(i, false);
    for (TObject* item : AItems) {
      const int index = FCheckListBox->Items()->IndexOfObject(item);
      if (index >= 0) FCheckListBox->SetSelected(index, true);
    }
  } else if (!AItems.empty()) {
    // Without multiple selection only the first item can be restored.
    FCheckListBox->SetItemIndex(FCheckListBox->Items()->IndexOfObject(AItems.front()));
  }
}

void TcxCustomGridCustomizationPopup::RefreshCheckListBoxItems() {
  FCheckListBox->Items()->BeginUpdate();
  TryFinally(
      [this] {
        // Clearing also loses the selection, so a caller that needs it has to save the objects and
        // select them again.
        FCheckListBox->Clear();
        AddCheckListBoxItems();
      },
      [this] { FCheckListBox->Items()->EndUpdate(); });
}

void TcxCustomGridCustomizationPopup::InitPopup() {
  TcxCustomGridPopup::InitPopup();
  // The base call has just copied the grid's font to the popup; the list and its measuring canvas
  // need it before the sizes are worked out.
  FCheckListBox->Font()->Assign(Font());
  FCheckListBox->InnerCheckListBox()->cxCanvas()->Font()->Assign(Font());
  const bool moving = SupportsItemMoving();
  FCheckListBox->SetDragMode(moving ? ui::dmAutomatic : ui::dmManual);
  // Several rows can be selected only when they can also be moved.
  FCheckListBox->InnerCheckListBox()->SetMultiSelect(moving);
  RefreshCheckListBoxItems();
  // Comes after the filling because rows and width depend on the entries.
  AdjustCheckListBoxSize(false);
}

void TcxCustomGridCustomizationPopup::Popup() {
  GridView()->Controller()->DoSetFocus(false);
  TcxCustomGridPopup::Popup();
}

void TcxCustomGridCustomizationPopup::AdjustCheckListBoxSize(bool AColumnsMode) {
  const int count = FCheckListBox->Count();
  const int columns = FCheckListBox->Columns();
  int rows;
  if (AColumnsMode) {
    // Marks that the height stays as it is, with room added below for a horizontal scroll bar.
    rows = -1;
  } else if (columns < 2) {
    const int dropDown = GetDropDownCount();
    // A drop-down count of 0 or less shows every row; otherwise 8 with 20 entries gives 8.
    rows = dropDown > 0 ? std::min(dropDown, count) : count;
  } else {
    // Rounded up so that the last, shorter column fits: 10 entries in 3 columns need (10 + 2) / 3
    // = 4 rows.
    rows = (count + columns - 1) / columns;
  }
  int width;
  if (columns < 2) {
    width = FCheckListBox->GetBestFitWidth();
    // Room for the vertical bar is needed only when some rows stay out of sight.
    if (rows != -1 && rows < count) width += win::GetSystemMetrics(win::SM_CXVSCROLL);
  } else {
    width = GetCheckListBoxColumnWidth() * columns;
  }
  width = std::max(width, GetClientMinWidth());
  const int height = rows == -1 ? FCheckListBox->Height() + win::GetSystemMetrics(win::SM_CYHSCROLL)
                                : FCheckListBox->GetHeight(rows);
  FCheckListBox->SetBounds(0, 0, width, height);
}

void TcxCustomGridCustomizationPopup::CorrectBoundsWithDesktopWorkArea(core::TPoint& APosition,
                                                                       core::TSize& ASize) {
  const TRect area = GetWorkArea(APosition);
  const int count = FCheckListBox->Count();
  // Run after each resize of the list: the window size follows from the controls, and the position
  // from that size, so the order matters.
  auto recompute = [&] {
    RestoreControlsBounds();
    ASize = CalculateSize();
    APosition = CalculatePosition(ASize);
  };
  auto sticksOut = [&] { return APosition.y < area.top || APosition.y + ASize.cy > area.bottom; };
  if (sticksOut() && count > 0) {
    const int available = std::max(area.bottom - area.top - NonClientHeight(), 1);
    // First guess, rounded up: a list 900 high with 400 available gives (900 + 399) / 400 = 3
    // columns. The loop adds more while the window still sticks out.
    int columns = std::max((FCheckListBox->Height() + available - 1) / available, 1);
    // At one row per column the list cannot get lower: stop there.
    for (;;) {
      columns = std::min(columns, count);
      FCheckListBox->SetColumns(columns);
      AdjustCheckListBoxSize(false);
      recompute();
      if (!sticksOut() || columns >= count) break;
      ++columns;
    }
  }
  if (APosition.x + ASize.cx > area.right) {
    const int frame = NonClientWidth();
    const int columnWidth = std::max(GetCheckListBoxColumnWidth(), 1);
    // As many whole columns as fit up to the right edge, at least one. With the edge at 1000, x at
    // 700, a frame of 4 and columns of 120, 296 / 120 gives 2.
    FCheckListBox->SetColumns(std::max((area.right - APosition.x - frame) / columnWidth, 1));
    // The height is kept in this mode; the columns that no longer fit are reached by the
    // horizontal bar.
    AdjustCheckListBoxSize(true);
    recompute();
  }
  // The base class cuts the height if the window is still too low for the area.
  TcxCustomGridPopup::CorrectBoundsWithDesktopWorkArea(APosition, ASize);
}

void TcxCustomGridCustomizationPopup::VisibleChanged() {
  TcxCustomGridPopup::VisibleChanged();
  if (Visible()) return;
  // The entries are rebuilt at the next opening. The columns are reset even if clearing throws, so
  // that opening starts again from a single list.
  TryFinally([this] { FCheckListBox->Clear(); }, [this] { FCheckListBox->SetColumns(0); });
}

int TcxCustomGridCustomizationPopup::ItemAt(int X, int Y) {
  // Only a point inside the row counts, not one beside the list.
  lookandfeel::TcxCustomInnerListBox* inner = FCheckListBox->InnerCheckListBox();
  const int index = inner->ItemAtPos(TPoint{X, Y}, true);
  if (index == -1) return -1;
  const TRect r = inner->ItemRect(index);
  // Right and bottom edges are outside, so a point on the border between two rows belongs to the
  // lower one.
  return X >= r.left && X < r.right && Y >= r.top && Y < r.bottom ? index : -1;
}

// Gives a gap, not a row: 0 is before the first entry, the count is after the last, and -1 means
// no place to drop.
int TcxCustomGridCustomizationPopup::GetItemInsertionIndex(int X, int Y) {
  lookandfeel::TcxCustomInnerListBox* inner = FCheckListBox->InnerCheckListBox();
  const int index = ItemAt(X, Y);
  if (index != -1) {
    const TRect r = inner->ItemRect(index);
    // The lower half of a row means the gap after it. For a row from 40 to 60, y 50 gives the
    // index and y 51 gives the index plus one.
    return Y > (r.top + r.bottom) / 2 ? index + 1 : index;
  }
  const TRect client = inner->ClientRect();
  const int count = FCheckListBox->Count();
  // Empty space below the last row, still inside the list, means the end.
  if (count > 0 && X >= client.left && X < client.right && Y >= client.top && Y < client.bottom &&
      Y >= inner->ItemRect(count - 1).bottom)
    return count;
  return -1;
}

TRect TcxCustomGridCustomizationPopup::InsertionMarkBounds(int AIndex) {
  lookandfeel::TcxCustomInnerListBox* inner = FCheckListBox->InnerCheckListBox();
  const int count = FCheckListBox->Count();
  // The mark is a rectangle of no height on the row's upper edge. The gap after the last entry has
  // no row, so the lower edge of the last one is used; the list must not be empty then.
  if (AIndex < count) {
    const TRect r = inner->ItemRect(AIndex);
    return TRect{r.left, r.top, r.right, r.top};
  }
  const TRect r = inner->ItemRect(count - 1);
  return TRect{r.left, r.bottom, r.right, r.bottom};
}

void TcxCustomGridCustomizationPopup::SetDragItemIndex(int AValue) {
  if (FDragItemIndex == AValue) return;
  // The arrows of the old gap are hidden before new ones are placed, and also when the new index
  // is -1.
  for (auto& arrow : FArrows)
    if (arrow) arrow->HideImage();
  FDragItemIndex = AValue;
  if (AValue == -1 || FCheckListBox->Count() == 0) return;
  lookandfeel::TcxCustomInnerListBox* inner = FCheckListBox->InnerCheckListBox();
  const TRect area = InsertionMarkBounds(AValue);
  const lookandfeel::TcxArrowPlace places[2] = {lookandfeel::TcxArrowPlace::apLeft,
                                                lookandfeel::TcxArrowPlace::apRight};
  for (int i = 0; i < 2; ++i) {
    // Created at first need and reused while the drag lasts; EndItemsDrag releases them.
    if (!FArrows[i]) FArrows[i] = std::make_unique<lookandfeel::TcxDragAndDropArrow>(true);
    FArrows[i]->Init(inner, area, inner->ClientRect(), places[i]);
    FArrows[i]->ShowImage();
  }
}

// 0 stands still, 1 scrolls towards the start, 2 towards the end. An unchanged direction returns
// early, so repeated drag events do not restart the timer.
void TcxCustomGridCustomizationPopup::SetScrollDirection(int AValue) {
  if (FScrollDirection == AValue) return;
  FScrollDirection = AValue;
  // One timer, switched off and on: never freed inside its own event.
  FScrollTimer->SetEnabled(false);
  if (AValue != 0) FScrollTimer->SetEnabled(true);
}

bool TcxCustomGridCustomizationPopup::BeginItemsDrag(int X, int Y) {
  // A drag has to begin on a row; a press beside the rows is turned down.
  if (ItemAt(X, Y) == -1) return false;
  SetDragItemIndex(-1);
  return true;
}

void TcxCustomGridCustomizationPopup::ItemsDragOver(int X, int Y, bool& AAccept) {
  // Kept for the timer, which has no pointer position of its own.
  FLastDragPos = TPoint{X, Y};
  const int index = GetItemInsertionIndex(X, Y);
  AAccept = index != -1 && CanMoveItems(GetCheckListBoxSelectedItems());
  SetDragItemIndex(AAccept ? index : -1);
  // Scrolling is sideways, so it applies only with two or more columns and while a drop is
  // possible here; the zones are strips along the left and right edges.
  if (FDragItemIndex != -1 && FCheckListBox->Columns() >= 2) {
    const int width = FCheckListBox->InnerCheckListBox()->ClientWidth();
    SetScrollDirection(X < ScrollingAreaWidth ? 1 : X >= width - ScrollingAreaWidth ? 2 : 0);
  } else {
    SetScrollDirection(0);
  }
}

void TcxCustomGridCustomizationPopup::ScrollTimerHandler(TObject*) {
  lookandfeel::TcxCustomInnerListBox* inner = FCheckListBox->InnerCheckListBox();
  const int top = inner->TopIndex();
  if (FScrollDirection == 1) {
    inner->SetTopIndex(std::max(top - 1, 0));
  } else if (FScrollDirection == 2) {
    // The list may refuse an index that does not start a column, so the next ones are tried until
    // one holds. If columns have 10 rows and the top is 0, 1 to 9 fall back and 10 stays.
    for (int wanted = top + 1; wanted < FCheckListBox->Count(); ++wanted) {
      inner->SetTopIndex(wanted);
      if (inner->TopIndex() == wanted) break;
    }
  }
  bool accept = false;
  // The rows have moved under a pointer that may be still, so the gap and the direction are worked
  // out again. This can also stop the timer.
  ItemsDragOver(FLastDragPos.x, FLastDragPos.y, accept);
}

void TcxCustomGridCustomizationPopup::ItemsDragDrop(int X, int Y) {
  const int insertion = GetItemInsertionIndex(X, Y);
  const std::vector<TObject*> items = GetCheckListBoxSelectedItems();
  // The same conditions as while dragging, tested again for the drop point. An empty list gives -1
  // and stops here, so count - 1 below is a valid index.
  if (insertion == -1 || items.empty() || !CanMoveItems(items)) return;
  const int count = FCheckListBox->Count();
  // Turns the gap into an index in the view, which differs when some items are not listed. With A,
  // B, C in the view and B unlisted, the gap before C is 1 in the list but 2 in the view.
  int target = insertion < count ? GetItemIndex(CheckListBoxItemObject(insertion))
                                 : GetItemIndex(CheckListBoxItemObject(count - 1)) + 1;
  GridView()->BeginUpdate();
  TryFinally(
      [&] {
        // In list order, each after the one moved before it.
        for (TObject* item : items) {
          // The target is read back after each move because the items shift. Dragging A and C to
          // the end of A B C D starts at 4 and gives B C D A, then 4 again and B D A C.
          SetItemIndex(item, target);
          target = GetItemIndex(item) + 1;
        }
      },
      [&] { GridView()->EndUpdate(); });
  FCheckListBox->SetItemIndex(std::min(insertion, count - 1));
  RefreshCheckListBoxItems();
  // Selected again by object, as the rows now have other indexes.
  SetCheckListBoxSelectedItems(items);
}

void TcxCustomGridCustomizationPopup::EndItemsDrag() {
  SetScrollDirection(0);
  // Hides the arrows while they still exist; they are released on the next line.
  SetDragItemIndex(-1);
  for (auto& arrow : FArrows) arrow.reset();
}

TPoint TcxCustomGridCustomizationPopup::ToInnerList(int X, int Y) const {
  // The list's events come in the container's coordinates.
  const lists::TcxCustomInnerCheckListBox* inner = FCheckListBox->InnerCheckListBox();
  // With the inner list at (1, 1), the point (21, 11) becomes (20, 10).
  return TPoint{X - inner->Left(), Y - inner->Top()};
}

void TcxCustomGridCustomizationPopup::CheckListBoxClickCheck(TObject*, int AIndex, lists::TcxCheckBoxState,
                                                             lists::TcxCheckBoxState ANewState) {
  // A state other than checked, the grayed one included, is passed on as unchecked.
  CheckClicked(AIndex, ANewState == lists::TcxCheckBoxState::cbsChecked);
}

void TcxCustomGridCustomizationPopup::CheckListBoxDragDrop(TObject*, TObject*, int X, int Y) {
  const TPoint p = ToInnerList(X, Y);
  ItemsDragDrop(p.x, p.y);
}

void TcxCustomGridCustomizationPopup::CheckListBoxDragOver(TObject*, TObject*, int X, int Y, ui::TDragState State,
                                                           bool& Accept) {
  if (State == ui::dsDragLeave) {
    // Without this the mark would stay and the timer would go on scrolling after the pointer has
    // left.
    SetDragItemIndex(-1);
    SetScrollDirection(0);
    Accept = false;
    return;
  }
  const TPoint p = ToInnerList(X, Y);
  ItemsDragOver(p.x, p.y, Accept);
}

void TcxCustomGridCustomizationPopup::CheckListBoxEndDrag(TObject*, TObject*, int, int) { EndItemsDrag(); }

void TcxCustomGridCustomizationPopup::CheckListBoxKeyDown(TObject*, rtl::Word& Key, ui::TShiftState) {
  if (Key == win::VK_ESCAPE) CloseUp();
}

void TcxCustomGridCustomizationPopup::CheckListBoxMouseDown(TObject*, ui::TMouseButton Button, ui::TShiftState,
                                                            int X, int Y) {
  // The list starts no drag from a press on its rows: a press on a selected
  // row, off its check, picks up the selection once the pointer leaves the
  // drag square.
  if (Button != ui::mbLeft || FCheckListBox->Dragging()) return;
  const TPoint p = ToInnerList(X, Y);
  // Remembered for CheckListBoxStartDrag, before the tests below can return.
  FPressPos = p;
  if (FCheckListBox->DragMode() != ui::dmAutomatic) return;
  lists::TcxCustomInnerCheckListBox* inner = FCheckListBox->InnerCheckListBox();
  const int index = ItemAt(p.x, p.y);
  // A press on the check must stay a click, and a press on an unselected row only selects it, so
  // neither starts a drag.
  if (index == -1 || inner->GetCheckAt(p.x, p.y) != -1 || !FCheckListBox->Selected(index)) return;
  lookandfeel::TcxContainerAccess::BeginAutoDrag(FCheckListBox, inner->ClientToScreen(p));
}

void TcxCustomGridCustomizationPopup::CheckListBoxStartDrag(TObject*, std::unique_ptr<ui::TDragObject>&) {
  // Judged where the button went down: the pointer has left the drag square by now.
  if (!BeginItemsDrag(FPressPos.x, FPressPos.y)) FCheckListBox->EndDrag(false);
}

// ---- the items popup ----------------------------------------------------------------------------------

void TcxCustomGridItemsCustomizationPopup::AddCheckListBoxItems() {
  TcxCustomGridTableView* view = GridView();
  lists::TcxCheckListBoxItems* entries = CheckListBox()->Items();
  entries->BeginUpdate();
  TryFinally(
      [&] {
        for (int i = 0; i < view->ItemCount(); ++i) {
          TcxCustomGridTableItem* item = view->Items(i);
          // Skipped items make list indexes differ from view indexes; the object stored with each
          // entry links the two.
          if (!item->GetVisibleInQuickCustomizationPopup()) continue;
          lists::TcxCheckListBoxItem* entry = entries->Add();
          entry->SetText(item->AlternateCaption());
          entry->SetItemObject(item);
          entry->SetChecked(item->Visible());
        }
      },
      [&] { entries->EndUpdate(); });
}

int TcxCustomGridItemsCustomizationPopup::GetDropDownCount() {
  return GridView()->OptionsCustomize()->ItemsQuickCustomizationMaxDropDownCount();
}

bool TcxCustomGridItemsCustomizationPopup::SupportsItemMoving() {
  return GridView()->OptionsCustomize()->SupportsItemsQuickCustomizationReordering();
}

void TcxCustomGridItemsCustomizationPopup::ItemClicked(TObject* AItem, bool AChecked) {
  // Takes effect on the view at once, without waiting for the popup to close. A null or foreign
  // object is ignored.
  if (auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem)) item->SetVisible(AChecked);
}

int TcxCustomGridItemsCustomizationPopup::GetItemIndex(TObject* AItem) {
  // The cast relies on AddCheckListBoxItems, which stores only table items; null is not allowed
  // here.
  return static_cast<TcxCustomGridTableItem*>(AItem)->Index();
}

void TcxCustomGridItemsCustomizationPopup::SetItemIndex(TObject* AItem, int AIndex) {
  auto* item = static_cast<TcxCustomGridTableItem*>(AItem);
  // AIndex is the gap as counted before the move. Taking the item out from below it shifts the gap
  // down by one: from 1 to gap 4 means index 3, while from 5 to gap 2 stays 2.
  if (item->Index() < AIndex) --AIndex;
  item->SetIndex(AIndex);
}

bool TcxCustomGridItemsCustomizationPopup::CanMoveItem(TObject* AItem) {
  // Both the item's own option and the base rule must agree; one fixed item in the selection
  // blocks the whole drag through CanMoveItems.
  return static_cast<TcxCustomGridTableItem*>(AItem)->Options()->Moving() &&
         TcxCustomGridCustomizationPopup::CanMoveItem(AItem);
}

}  // namespace grid
