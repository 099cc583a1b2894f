// The table view driven by injected keys and mouse on a headless grid: the
// special rows, horizontal scrolling, header-click sorting, the filter
// row's delayed filtering, header drags and sizing, and the columns page of
// the customization form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataGroups.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/core/cxCanvasText.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/win/constants.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using data::TdxSortOrder;
using gridviews::TcxGridTableController;
using gridviews::TScrollBarKind;
using gridviews::TScrollCode;

// Plays keys, mouse moves and clicks into a headless grid of five records and three columns, and
// reads the outcome from the controller, the view's layout and the data controller. The helpers
// run Process() after their input, so that bounds and focus read afterwards are those the input
// led to. Layout bounds are in the site's client coordinates while the mouse works in screen
// coordinates, with screen() between the two. Keys need the site focused first, which is what
// focusSite() is for. A drag may be left unfinished on purpose, and TearDown releases the button
// in that case.
class TableController : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    // This list keeps the order of creation. The view's own indexes change when headers are
    // dragged, so columns[0] stays Status wherever it stands.
    columns = {addColumn("Status"), addColumn("Produto"), addColumn("Qtd")};
    // The row counts expected from filters come from these texts: three Pendente and two
    // Integrado, three Diesel, one Gasolina and one Etanol.
    fill({{"Pendente", "Diesel", "10"},
          {"Pendente", "Diesel", "20"},
          {"Pendente", "Gasolina", "5"},
          {"Integrado", "Etanol", "7"},
          {"Integrado", "Diesel", "3"}});
    view->SetOnColumnPosChanged(
        gridviews::TcxGridColumnEvent::fromClosure(this, [this](TcxGridTableView*, TcxGridColumn*) { ++posChanged; }));
    Process();
  }
  void TearDown() override {
    // A test may end, or stop at a failed assertion, with the button still down; released here, it
    // does not carry over into the next test.
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    GridViewsTest::TearDown();
  }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }
  void focusSite() {
    view->Site()->SetFocus();
    Process();
  }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  // Where the focus is: "filter", "new" or the focused row index.
  std::string focus() {
    // The special rows are asked about first, and a plain row index is reported only when neither
    // has the focus.
    if (controller()->IsFilterRowFocused()) return "filter";
    if (controller()->IsNewItemRowFocused()) return "new";
    return std::to_string(controller()->FocusedRecordIndex());
  }
  // Returned by value, so a caller can keep the bounds from before a drag. After a layout they
  // have to be asked for again.
  ui::TRect headerBounds(int AVisibleIndex) { return info()->HeaderViewInfo()->Items(AVisibleIndex)->Bounds; }
  ui::TPoint screen(int X, int Y) { return view->Site()->ClientToScreen(ui::TPoint{X, Y}); }
  // The point lies ADx pixels from the header's left edge, at half its height: a header from 100
  // to 200 with ADx 50 gives x 150.
  ui::TPoint headerPoint(int AVisibleIndex, int ADx) {
    const ui::TRect r = headerBounds(AVisibleIndex);
    return screen(r.left + ADx, (r.top + r.bottom) / 2);
  }
  void click(const ui::TPoint& P, ui::TShiftState AShift = {}) {
    // Apart enough not to make a double click.
    Advance(1000);
    // The modifiers are pressed as real keys around the click and released in the reverse order,
    // so none is left held for the next step.
    if (AShift.contains(ui::ssShift)) win::headless::KeyDown(win::VK_SHIFT);
    if (AShift.contains(ui::ssCtrl)) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::MouseMove(P.x, P.y);
    win::headless::MouseDown(win::MouseButton::Left, P.x, P.y);
    win::headless::MouseUp(win::MouseButton::Left, P.x, P.y);
    if (AShift.contains(ui::ssCtrl)) win::headless::KeyUp(win::VK_CONTROL);
    if (AShift.contains(ui::ssShift)) win::headless::KeyUp(win::VK_SHIFT);
    Process();
  }
  // A mouse drag in steps, so that the drag threshold is passed.
  void drag(const ui::TPoint& AFrom, const ui::TPoint& ATo, bool ARelease = true) {
    Advance(1000);
    win::headless::MouseMove(AFrom.x, AFrom.y);
    win::headless::MouseDown(win::MouseButton::Left, AFrom.x, AFrom.y);
    Process();
    // Four equal steps: from x 50 to 150 the mouse passes 75, 100, 125 and 150. Multiplying before
    // dividing makes the last step land exactly on ATo.
    for (int step = 1; step <= 4; ++step) {
      const int x = AFrom.x + (ATo.x - AFrom.x) * step / 4;
      const int y = AFrom.y + (ATo.y - AFrom.y) * step / 4;
      win::headless::MouseMove(x, y);
      Process();
    }
    // Without the release the drag stays in progress for the test to inspect; the caller then ends
    // it with a release, Escape or a scroll.
    if (ARelease) {
      win::headless::MouseUp(win::MouseButton::Left, ATo.x, ATo.y);
      Process();
    }
  }
  // Lists the names in item order, hidden columns included and marked with a minus, as in
  // "Status,Produto,Qtd,Hidden-".
  std::string columnOrder() {
    std::string s;
    for (int i = 0; i < view->ColumnCount(); ++i) {
      if (!s.empty()) s += ",";
      s += rtl::StringToUtf8(view->Columns(i)->Name());
      if (!view->Columns(i)->Visible()) s += "-";
    }
    return s;
  }

  std::vector<TcxGridColumn*> columns;
  int posChanged = 0;
};

// From top to bottom the focus order is the filter row, the new item row and then the records;
// each step starts where the one before left the focus.
TEST_F(TableController, UpAndDownWalkThroughTheSpecialRowsAndPageUpStaysOnTheFilterRow) {
  view->FilterRow()->SetVisible(true);
  view->NewItemRow()->SetVisible(true);
  Process();
  controller()->SetFocusedRecordIndex(1);
  focusSite();
  struct Step {
    rtl::Word key;
    const char* focus;
  };
  // Page Up from record 1 goes to 0 first, then through the new item row to the filter row. Page
  // Down from the filter row takes the special rows one at a time as well, before it reaches
  // record 0.
  const Step steps[] = {
      {win::VK_UP, "0"},       {win::VK_UP, "new"},  {win::VK_UP, "filter"}, {win::VK_UP, "filter"},
      {win::VK_PRIOR, "filter"}, {win::VK_DOWN, "new"}, {win::VK_DOWN, "0"},    {win::VK_DOWN, "1"},
      {win::VK_PRIOR, "0"},    {win::VK_PRIOR, "new"}, {win::VK_PRIOR, "filter"}, {win::VK_NEXT, "new"},
      {win::VK_NEXT, "0"},
  };
  int n = 0;
  for (const Step& s : steps) {
    press(s.key);
    EXPECT_EQ(focus(), s.focus) << "step " << n;
    ++n;
  }
  // The focused record follows the special rows.
  press(win::VK_UP);
  // Two steps up from record 0: the new item row, then the filter row.
  press(win::VK_UP);
  EXPECT_EQ(controller()->FocusedRecord(), view->ViewData()->FilterRow());
  EXPECT_EQ(controller()->FocusedColumn(), view->VisibleColumns(0)) << "the filter row focuses its first cell";
  // The filter row stands for no record, so there is nothing to delete and no place to insert
  // while it has the focus.
  EXPECT_FALSE(controller()->CanDelete(false));
  EXPECT_FALSE(controller()->CanInsert(false));
  // Hiding the focused filter row leaves no focus on it.
  view->FilterRow()->SetVisible(false);
  Process();
  EXPECT_EQ(view->ViewData()->FilterRow(), nullptr);
  EXPECT_FALSE(controller()->IsFilterRowFocused());
  EXPECT_NE(controller()->FocusedRecord(), nullptr);
  // The new item row is still shown, and one step down from it reaches record 0.
  press(win::VK_DOWN);
  EXPECT_EQ(focus(), "0");
}

TEST_F(TableController, LeftAndRightOnAGroupRowScrollTenPixelsWithinTheLimits) {
  view->OptionsView()->SetColumnAutoWidth(false);
  // Fixed widths without auto width make the data wider than the client, so that there is
  // something to scroll.
  for (TcxGridColumn* c : columns) c->SetWidth(200);
  columns[0]->SetGroupIndex(0);
  view->DataController()->Groups()->FullExpand();
  Process();
  int leftPosChanged = 0;
  view->SetOnLeftPosChanged(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++leftPosChanged; }));
  controller()->SetFocusedRecordIndex(0);
  // With cells in the focused row the arrows would walk through them; a row without cells is what
  // makes them scroll.
  ASSERT_FALSE(controller()->FocusedRecord()->GetHasCells());
  focusSite();
  const int headerLeft = headerBounds(0).left;
  const ui::TRect client = info()->ClientBounds();
  // The farthest position is the part of the data that does not fit. With 400 pixels of data in a
  // client of 300 it would be 100.
  const int maxLeftPos = info()->DataWidth() - (client.right - client.left);
  ASSERT_GT(maxLeftPos, 20);
  struct Step {
    rtl::Word key;
    int leftPos;
    bool expanded;
  };
  // Left on an expanded group row collapses it instead of scrolling.
  const Step steps[] = {
      {win::VK_RIGHT, 10, true}, {win::VK_RIGHT, 20, true}, {win::VK_LEFT, 20, false},
      {win::VK_LEFT, 10, false}, {win::VK_LEFT, 0, false},  {win::VK_LEFT, 0, false},
  };
  int n = 0;
  for (const Step& s : steps) {
    press(s.key);
    EXPECT_EQ(controller()->LeftPos(), s.leftPos) << "step " << n;
    EXPECT_EQ(controller()->FocusedRecord()->GetExpanded(), s.expanded) << "step " << n;
    ++n;
  }
  // Six keys but four events: the Left that collapses the row and the last Left, already at 0, do
  // not move the position.
  EXPECT_EQ(leftPosChanged, 4);
  // The header and rows lay out that far to the left.
  controller()->SetLeftPos(30);
  Process();
  EXPECT_EQ(headerBounds(0).left, headerLeft - 30);
  // The scroll bar's codes, clamped at both ends.
  struct Scroll {
    TScrollCode code;
    int pos;
    int leftPos;
  };
  // A page is the width of the area that scrolls, not of the whole client.
  const int page = info()->GetScrollableAreaBoundsHorz().right - info()->GetScrollableAreaBoundsHorz().left;
  // Each case continues from the one before, starting at 30: a line is 10 pixels, tracking jumps
  // to the given position, and Page Up from 55 stops at 0.
  const Scroll scrolls[] = {
      {TScrollCode::scLineDown, 0, 40},
      {TScrollCode::scLineUp, 0, 30},
      {TScrollCode::scTrack, 55, 55},
      {TScrollCode::scPageUp, 0, 0},
      {TScrollCode::scPageDown, 0, std::min(page, maxLeftPos)},
      {TScrollCode::scTrack, 100000, maxLeftPos},
      {TScrollCode::scTrack, -5, 0},
  };
  for (const Scroll& s : scrolls) {
    // The position goes in by reference and comes back as the one really reached: 100000 returns
    // as the maximum and -5 as 0.
    int pos = s.pos;
    view->Controller()->Scroll(TScrollBarKind::sbHorizontal, s.code, pos);
    EXPECT_EQ(controller()->LeftPos(), s.leftPos) << static_cast<int>(s.code);
    EXPECT_EQ(pos, s.leftPos);
  }
}

TEST_F(TableController, HeaderClicksSortReplaceAddAndRemoveKeys) {
  struct Step {
    int column;
    ui::TShiftState shift;
    TdxSortOrder order[3];
  };
  using O = TdxSortOrder;
  // The steps build on each other. In the fifth, a plain click on column 1 drops the other two
  // keys and turns its own order from ascending to descending; Ctrl then removes the last key.
  const Step steps[] = {
      {0, {}, {O::soAscending, O::soNone, O::soNone}},
      {0, {}, {O::soDescending, O::soNone, O::soNone}},
      {1, {ui::ssShift}, {O::soDescending, O::soAscending, O::soNone}},
      {2, {ui::ssShift}, {O::soDescending, O::soAscending, O::soAscending}},
      {1, {}, {O::soNone, O::soDescending, O::soNone}},
      {1, {ui::ssCtrl}, {O::soNone, O::soNone, O::soNone}},
  };
  int clicks = 0;
  view->SetOnColumnHeaderClick(
      gridviews::TcxGridColumnEvent::fromClosure(this, [&](TcxGridTableView*, TcxGridColumn*) { ++clicks; }));
  int n = 0;
  for (const Step& s : steps) {
    click(headerPoint(s.column, 20), s.shift);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(columns[static_cast<size_t>(i)]->SortOrder(), s.order[i]) << "step " << n << " column " << i;
    EXPECT_EQ(controller()->PressedColumn(), nullptr);
    ++n;
  }
  // One event for each click, whichever modifier was held and whether sorting was added or
  // removed.
  EXPECT_EQ(clicks, 6);
  // A plain click keeps the sorting of grouped columns.
  columns[2]->SetGroupIndex(0);
  Process();
  // Headers are found by visible index, and grouping has just changed which columns are shown.
  const int visibleIndex = columns[0]->VisibleIndex();
  click(headerPoint(visibleIndex, 20));
  EXPECT_EQ(columns[0]->SortOrder(), O::soAscending);
  EXPECT_EQ(columns[2]->SortOrder(), O::soAscending);
}

// With this option a sorting click also makes the column the group, so sorting, grouping and
// visibility have to change together.
TEST_F(TableController, WithGroupBySortingAHeaderClickGroupsAndCtrlClickUngroups) {
  view->OptionsCustomize()->SetGroupBySorting(true);
  click(headerPoint(1, 20));
  EXPECT_EQ(columns[1]->GroupIndex(), 0);
  EXPECT_EQ(columns[1]->SortOrder(), TdxSortOrder::soAscending);
  // Sorting another column replaces the grouping.
  Process();
  // The visible index is asked for again because grouping column 1 may have changed which headers
  // stand in the row.
  click(headerPoint(columns[2]->VisibleIndex(), 20));
  EXPECT_EQ(columns[1]->GroupIndex(), -1);
  EXPECT_TRUE(columns[1]->Visible());
  EXPECT_EQ(columns[1]->SortOrder(), TdxSortOrder::soNone);
  EXPECT_EQ(columns[2]->GroupIndex(), 0);
  // Ctrl removes the sorting and with it the grouping.
  Process();
  // Grouping hides the column, and a hidden column has no header to click; shown again, it stays
  // grouped until the Ctrl click.
  columns[2]->SetVisible(true);
  Process();
  click(headerPoint(columns[2]->VisibleIndex(), 20), {ui::ssCtrl});
  EXPECT_EQ(columns[2]->GroupIndex(), -1);
  EXPECT_EQ(columns[2]->SortOrder(), TdxSortOrder::soNone);
  EXPECT_EQ(view->GroupedColumnCount(), 0);
}

// The pause counts from the last keystroke, each one starting it anew, and one timer serves them
// all. Enter has to overtake a pending pause without leaving it to fire later.
TEST_F(TableController, DelayedFilteringAppliesOnceAfterThePauseWithOneReusedTimer) {
  editors::cxTextEditUnitStart();
  view->FilterRow()->SetVisible(true);
  view->FilterRow()->SetApplyChanges(gridviews::TcxGridFilterRowApplyChangesMode::fracDelayed);
  Process();
  focusSite();
  // The row is focused before the column, and both before ShowEdit, since the editor is opened for
  // the cell under the focus.
  controller()->SetFocusedRecord(view->ViewData()->FilterRow());
  controller()->SetFocusedItem(columns[0]);
  auto* editing = controller()->EditingController();
  ASSERT_NE(editing, nullptr);
  editing->ShowEdit(columns[0]);
  Process();
  ASSERT_TRUE(controller()->IsEditing());
  // Having a criteria item for column 0 is what counts as filtered; the text in the editor alone
  // does not.
  auto filtered = [&] { return columns[0]->DataBinding()->FilterCriteriaItem() != nullptr; };
  // Three quick keystrokes: nothing filters in between.
  core::TcxTimer* timer = nullptr;
  for (const char16_t* ch : {u"P", u"e", u"n"}) {
    win::headless::TypeText(ch);
    Process();
    ASSERT_TRUE(editing->IsDelayedFilteringPending());
    // The timer of the first keystroke is kept, so that the later ones can be compared with it.
    if (!timer) timer = editing->DelayedFilteringTimer();
    EXPECT_EQ(editing->DelayedFilteringTimer(), timer) << "one timer, switched on again";
    // Three pauses of 300 add up to 900 since the first key. With the 699 that follow, a timer
    // that was not restarted would have fired before the check.
    Advance(300);
    EXPECT_FALSE(filtered());
  }
  Advance(699);
  EXPECT_FALSE(filtered());
  EXPECT_EQ(view->DataController()->GetRowCount(), 5);
  // The last key is now 1001 milliseconds back, 300 and 699 and 2, just past the pause of 1000.
  Advance(2);
  ASSERT_TRUE(filtered());
  // The typed text is turned into a begins-with pattern by the percent sign at its end; it matches
  // the three Pendente records.
  EXPECT_EQ(rtl::VarToStr(columns[0]->DataBinding()->FilterCriteriaItem()->Value()), u"Pen%");
  EXPECT_EQ(view->DataController()->GetRowCount(), 3);
  // The timer outlived its own event, switched off; the filter row kept the focus.
  EXPECT_EQ(editing->DelayedFilteringTimer(), timer);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_TRUE(controller()->IsFilterRowFocused());
  // Enter applies the value at once and cancels the pending filtering.
  win::headless::TypeText(u"d");
  Process();
  ASSERT_TRUE(editing->IsDelayedFilteringPending());
  press(win::VK_RETURN);
  EXPECT_FALSE(editing->IsDelayedFilteringPending());
  EXPECT_EQ(rtl::VarToStr(columns[0]->DataBinding()->FilterCriteriaItem()->Value()), u"Pend%");
  // Well past the pause: a filtering that Enter had failed to cancel would have had time to run.
  Advance(2000);
  EXPECT_EQ(rtl::VarToStr(columns[0]->DataBinding()->FilterCriteriaItem()->Value()), u"Pend%");
  EXPECT_EQ(view->DataController()->GetRowCount(), 3);
  // The editor is closed before the text edit unit is stopped.
  editing->HideEdit(false);
  editors::cxTextEditUnitStop();
}

TEST_F(TableController, ImmediateFilteringAppliesEveryKeystroke) {
  editors::cxTextEditUnitStart();
  view->FilterRow()->SetVisible(true);
  view->FilterRow()->SetApplyChanges(gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately);
  Process();
  focusSite();
  controller()->SetFocusedRecord(view->ViewData()->FilterRow());
  controller()->SetFocusedItem(columns[1]);
  controller()->EditingController()->ShowEdit(columns[1]);
  Process();
  const struct {
    const char16_t* ch;
    // The count after each key: "D" and "Di" match the three Diesel records, and "Dix" matches
    // none.
    int rows;
  } keys[] = {{u"D", 3}, {u"i", 3}, {u"x", 0}};
  for (const auto& k : keys) {
    win::headless::TypeText(k.ch);
    Process();
    EXPECT_EQ(view->DataController()->GetRowCount(), k.rows) << rtl::StringToUtf8(rtl::String(k.ch));
    // In this mode the filter is applied with the key itself, so nothing may be waiting on the
    // timer.
    EXPECT_FALSE(controller()->EditingController()->IsDelayedFilteringPending());
  }
  // Holds even though the last key left no records to show.
  EXPECT_TRUE(controller()->IsFilterRowFocused());
  controller()->EditingController()->HideEdit(false);
  editors::cxTextEditUnitStop();
}

// A view set to the edit-form mode, while no edit form can be made, edits
// in place: Enter and F2 open the focused cell's editor.
TEST_F(TableController, EnterAndF2OpenTheEditorInTheEditFormModeWithoutAForm) {
  editors::cxTextEditUnitStart();
  view->OptionsBehavior()->SetEditMode(gridviews::TcxGridEditMode::emInplaceEditForm);
  // Switched off so that Enter is not taken for a move to the next cell.
  view->OptionsBehavior()->SetGoToNextCellOnEnter(false);
  Process();
  for (rtl::Word key : {rtl::Word(win::VK_RETURN), rtl::Word(win::VK_F2)}) {
    SCOPED_TRACE(key == win::VK_RETURN ? "Enter" : "F2");
    focusSite();
    controller()->SetFocusedRecordIndex(1);
    controller()->SetFocusedItem(columns[1]);
    // Each key has to start from a closed editor, or the check after it would pass without the key
    // doing anything.
    ASSERT_FALSE(controller()->IsEditing());
    press(key);
    EXPECT_TRUE(controller()->IsEditing());
    controller()->EditingController()->HideEdit(false);
    Process();
  }
  editors::cxTextEditUnitStop();
}

// The value the user settles on in the filter row (Enter, or leaving the
// cell) is stored among the recent filters; the filters applied while
// typing are not.
TEST_F(TableController, TheFilterRowsSettledValueGoesToTheRecentFilters) {
  editors::cxTextEditUnitStart();
  view->FilterRow()->SetVisible(true);
  Process();
  grid::TcxGridFilterMRUItems* recent = view->Filtering()->MRUItems();
  ASSERT_EQ(recent->Count(), 0);
  // The caption is looked for inside the filter's caption, so the words around the value do not
  // matter.
  struct Case {
    const char* name;
    gridviews::TcxGridFilterRowApplyChangesMode mode;
    const char16_t* text;
    const char16_t* caption;
  };
  const Case cases[] = {{"on leaving the cell", gridviews::TcxGridFilterRowApplyChangesMode::fracOnCellExit, u"Diesel", u"Diesel"},
                        {"while typing", gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately, u"Eta", u"Eta"}};
  // Counts the filters stored by the cases so far: the list is not emptied between them, so the
  // second case expects 1 while typing and 2 after Enter.
  int stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->FilterRow()->SetApplyChanges(c.mode);
    focusSite();
    controller()->SetFocusedRecord(view->ViewData()->FilterRow());
    controller()->SetFocusedItem(columns[1]);
    controller()->EditingController()->ShowEdit(columns[1]);
    Process();
    for (const char16_t* ch = c.text; *ch; ++ch) {
      // One character at a time with processing after each, so that filtering while typing gets
      // its chance on every key.
      win::headless::TypeText(std::u16string(1, *ch));
      Process();
    }
    EXPECT_EQ(recent->Count(), stored) << "nothing stored while typing";
    press(win::VK_RETURN);
    ASSERT_EQ(recent->Count(), ++stored);
    // The newest filter stands at index 0, ahead of those stored by earlier cases.
    EXPECT_NE(recent->Items(0)->Filter()->GetFilterCaption().find(c.caption), rtl::String::npos);
    EXPECT_LT(view->DataController()->GetRowCount(), 5);
    controller()->EditingController()->HideEdit(false);
    // Brings back all five records for the next case; the recent filters stay.
    view->DataController()->Filter()->Clear();
    Process();
  }
  editors::cxTextEditUnitStop();
}

// Adds a fourth, hidden column and gives all of them a width of 100 without auto width, so an
// offset of 10 falls in the left half of a header and 90 in the right half.
class HeaderDrags : public TableController {
 protected:
  void SetUp() override {
    TableController::SetUp();
    TcxGridColumn* hidden = addColumn("Hidden");
    hidden->SetVisible(false);
    view->OptionsView()->SetColumnAutoWidth(false);
    for (int i = 0; i < view->ColumnCount(); ++i) view->Columns(i)->SetWidth(100);
    Process();
  }
  // A point near the bottom of the rows' area, away from the header and the group-by box: a header
  // let go here is dropped off the view's headers.
  ui::TPoint rowsPoint() {
    const ui::TRect r = info()->RecordsViewInfo()->ContentBounds();
    return screen(r.left + 50, r.bottom - 5);
  }
};

// A drop on the left half of a header means the place before it, on the right half the place after
// it. The event must come only when that place differs from the old one.
TEST_F(HeaderDrags, ADroppedHeaderMovesOnlyWhenItsPlaceChanges) {
  struct Case {
    const char* name;
    int from;        // visible index dragged
    int to;          // visible index dropped on
    int dx;          // into that header: 10 is its left half, 90 its right half
    const char* order;
    int events;
  };
  // Dropping Status before its right neighbour Produto leaves it where it was, so the second case
  // expects no event. After the last visible header means behind the hidden column too.
  const Case cases[] = {
      {"on its own place", 0, 0, 10, "Status,Produto,Qtd,Hidden-", 0},
      {"directly right of itself", 0, 1, 10, "Status,Produto,Qtd,Hidden-", 0},
      {"before the first", 2, 0, 10, "Qtd,Status,Produto,Hidden-", 1},
      {"after the last visible: last of all", 0, 2, 90, "Produto,Qtd,Hidden-,Status", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posChanged = 0;
    const std::string before = columnOrder();
    // The header is picked up at its middle, clear of the edge where the drag would size it.
    drag(headerPoint(c.from, 50), headerPoint(c.to, c.dx));
    EXPECT_EQ(columnOrder(), c.order);
    EXPECT_EQ(posChanged, c.events);
    EXPECT_EQ(view->Controller()->DragAndDropObject(), nullptr);
    EXPECT_EQ(controller()->MovingItem(), nullptr);
    // Back to the start for the next case.
    const char* names[] = {"Status", "Produto", "Qtd", "Hidden"};
    // Places are settled from left to right, each column coming from its own place or further
    // right, so those already set stay put. From Qtd,Status,Produto, moving Status to 0 and
    // Produto to 1 leaves Qtd at 2.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < view->ColumnCount(); ++j)
        if (rtl::StringToUtf8(view->Columns(j)->Name()) == names[i]) view->Columns(j)->SetIndex(i);
    Process();
    (void)before;
  }
}

// Either condition is enough to hide the column. With neither, the drop leaves it visible and
// tells no one.
TEST_F(HeaderDrags, OffTheViewAHeaderHidesOnlyWithColumnHidingOrTheFormOpen) {
  struct Case {
    bool columnHiding;
    bool formOpen;
    bool hidden;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columnHiding) + std::to_string(c.formOpen));
    // The case before may have hidden the column, and without a header there is nothing to drag.
    columns[1]->SetVisible(true);
    view->OptionsCustomize()->SetColumnHiding(c.columnHiding);
    controller()->SetCustomization(c.formOpen);
    Process();
    posChanged = 0;
    drag(headerPoint(columns[1]->VisibleIndex(), 50), rowsPoint());
    EXPECT_EQ(columns[1]->Visible(), !c.hidden);
    EXPECT_EQ(posChanged, c.hidden ? 1 : 0);
    controller()->SetCustomization(false);
    Process();
  }
}

TEST_F(HeaderDrags, FromTheGroupByBoxOntoTheHeaderAColumnUngroupsAndShows) {
  view->OptionsView()->SetGroupByBox(true);
  columns[1]->GroupBy(0);
  Process();
  ASSERT_FALSE(columns[1]->Visible()) << "grouping hides the column";
  // The bounds of the item while it is in the box; they are used once more below, when the box has
  // no item to ask.
  const ui::TRect item = info()->GroupByBoxViewInfo()->Items(0)->Bounds;
  drag(screen((item.left + item.right) / 2, (item.top + item.bottom) / 2), headerPoint(0, 10));
  EXPECT_EQ(columns[1]->GroupIndex(), -1);
  EXPECT_TRUE(columns[1]->Visible());
  EXPECT_EQ(columns[1]->VisibleIndex(), 0);
  // One event for the whole drag, although it both ungroups and moves the column; the GroupBy call
  // made by code above counted none.
  EXPECT_EQ(posChanged, 1);
  // Into the box again: grouped, and back out onto the rows without
  // ColumnHiding it comes back visible.
  drag(headerPoint(0, 50), screen(item.left + 5, (item.top + item.bottom) / 2));
  EXPECT_EQ(columns[1]->GroupIndex(), 0);
  Process();
  // The column was grouped anew by the drag, so its item's bounds are read again.
  const ui::TRect again = info()->GroupByBoxViewInfo()->Items(0)->Bounds;
  drag(screen((again.left + again.right) / 2, (again.top + again.bottom) / 2), rowsPoint());
  EXPECT_EQ(columns[1]->GroupIndex(), -1);
  EXPECT_TRUE(columns[1]->Visible());
}

TEST_F(HeaderDrags, SizingAHeaderChangesTheWidthWithinItsLimits) {
  int sized = 0;
  view->SetOnColumnSizeChanged(
      gridviews::TcxGridColumnEvent::fromClosure(this, [&](TcxGridTableView*, TcxGridColumn*) { ++sized; }));
  columns[0]->SetMinWidth(40);
  struct Case {
    const char* name;
    int dx;
    int width;
    int events;
  };
  // The cases build on each other's width: 100 becomes 130, then stays 130, and then 130 less 100
  // would be 30, which the minimum raises to 40.
  const Case cases[] = {
      {"30 wider", 30, 130, 1},
      {"back to the start", 0, 130, 0},
      {"below the minimum stops there", -100, 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sized = 0;
    const ui::TRect r = headerBounds(0);
    // The right bound lies just outside the header, so the last pixel belonging to it is one to
    // the left.
    const ui::TPoint edge = screen(r.right - 1, (r.top + r.bottom) / 2);
    // Out and back in one drag ends where it began.
    drag(edge, ui::TPoint{edge.x + c.dx + (c.dx == 0 ? 25 : 0), edge.y}, c.dx != 0);
    // This drag went 25 pixels out and was not released; the mouse goes back to the edge and lets
    // go there, which must neither change the width nor raise the event.
    if (c.dx == 0) {
      win::headless::MouseMove(edge.x, edge.y);
      Process();
      win::headless::MouseUp(win::MouseButton::Left, edge.x, edge.y);
      Process();
    }
    EXPECT_EQ(columns[0]->Width(), c.width);
    EXPECT_EQ(sized, c.events);
    EXPECT_EQ(controller()->HorzSizingColumn(), nullptr);
  }
}

// With auto width, a dragged edge lands where the mouse lets go: the
// columns left of it keep their widths and those right of it give way.
TEST_F(HeaderDrags, WithAutoWidthTheDraggedEdgeFollowsTheMouse) {
  view->OptionsView()->SetColumnAutoWidth(true);
  Process();
  const ui::TRect client = info()->ClientBounds();
  struct Case {
    const char* name;
    int column;
    int dx;
  };
  for (const Case& c : {Case{"the middle column 40 wider", 1, 40}, Case{"the middle column 30 narrower", 1, -30},
                        Case{"the first column 25 wider", 0, 25}}) {
    SCOPED_TRACE(c.name);
    // Every case starts from equal widths again, whatever the drag before it left.
    for (TcxGridColumn* column : columns) column->SetWidth(100);
    Process();
    // Lays out at once, so that the header bounds read next already show the widths just set.
    info()->Recalculate();
    std::vector<int> before;
    for (int i = 0; i < 3; ++i) before.push_back(headerBounds(i).right - headerBounds(i).left);
    const ui::TRect r = headerBounds(c.column);
    const ui::TPoint edge = screen(r.right - 1, (r.top + r.bottom) / 2);
    drag(edge, ui::TPoint{edge.x + c.dx, edge.y});
    info()->Recalculate();
    const ui::TRect after = headerBounds(c.column);
    // One pixel either way is allowed, since widths shared out among columns are whole numbers.
    EXPECT_NEAR(after.right, r.right + c.dx, 1) << "the edge is where the mouse let go";
    // For the middle column this checks the first one; for the first column there is nothing to
    // its left and the loop does not run.
    for (int i = 0; i < c.column; ++i) EXPECT_EQ(headerBounds(i).right - headerBounds(i).left, before[static_cast<size_t>(i)]);
    EXPECT_EQ(headerBounds(2).right, client.right) << "the columns still fill the client";
    EXPECT_EQ(controller()->HorzSizingColumn(), nullptr);
    // The column whose width is forced is remembered for the sizing alone and must be forgotten
    // after it.
    EXPECT_EQ(view->ForcingWidthItem(), nullptr);
  }
}

// The scroll has to end the sizing as a cancel: the later release of the button finds no drag and
// must not apply the 40 pixels.
TEST_F(HeaderDrags, ScrollingCancelsASizingDrag) {
  int sized = 0;
  view->SetOnColumnSizeChanged(
      gridviews::TcxGridColumnEvent::fromClosure(this, [&](TcxGridTableView*, TcxGridColumn*) { ++sized; }));
  const ui::TRect r = headerBounds(0);
  const ui::TPoint edge = screen(r.right - 1, (r.top + r.bottom) / 2);
  drag(edge, ui::TPoint{edge.x + 40, edge.y}, false);
  // The drag is still held, so the object doing the sizing can be looked at and the column it
  // belongs to checked.
  auto* sizing = dynamic_cast<gridviews::TcxGridColumnHorzSizingObject*>(view->Controller()->DragAndDropObject());
  ASSERT_NE(sizing, nullptr);
  EXPECT_EQ(controller()->HorzSizingColumn(), columns[0]);
  int pos = 0;
  view->Controller()->Scroll(TScrollBarKind::sbHorizontal, TScrollCode::scLineDown, pos);
  Process();
  EXPECT_EQ(view->Controller()->DragAndDropObject(), nullptr);
  // Released where the mouse stopped, at a width that would be 140 if the drag were still alive.
  win::headless::MouseUp(win::MouseButton::Left, edge.x + 40, edge.y);
  Process();
  EXPECT_EQ(columns[0]->Width(), 100);
  EXPECT_EQ(sized, 0);
}

TEST_F(TableController, TheColumnsPageListsHiddenMovableColumnsInItemOrder) {
  TcxGridColumn* d = addColumn("D");
  TcxGridColumn* e = addColumn("E");
  // Hidden in another order than the items'.
  e->SetVisible(false);
  columns[1]->SetVisible(false);
  d->SetVisible(false);
  columns[2]->SetVisible(false);
  // Qtd is hidden but may not be moved, and E is hidden but kept out of customization. Of the four
  // hidden columns that leaves D and Produto for the list.
  columns[2]->Options()->SetMoving(false);
  e->SetVisibleForCustomization(false);
  controller()->SetCustomization(true);
  Process();
  auto* form = dynamic_cast<gridviews::TcxGridTableCustomizationForm*>(controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ItemsPage()->Caption(), u"Columns");
  rtl::TStrings* items = form->ColumnsListBox()->Items();
  // Filled in item order; the grid's items list shows its entries sorted.
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(0), u"D");
  EXPECT_EQ(items->Strings(1), u"Produto");
  EXPECT_EQ(items->Objects(0), d);
  EXPECT_EQ(items->Objects(1), columns[1]);
  // Showing a column takes it off the list.
  columns[1]->SetVisible(true);
  // The open form is refreshed explicitly here before the list is read again.
  controller()->RefreshCustomizationForm();
  Process();
  ASSERT_EQ(items->Count(), 1);
  EXPECT_EQ(items->Objects(0), d);
  // The list's rows are drawn as headers: two borders, the text and 4 pixels.
  auto* painter = view->LookAndFeelPainter();
  int height = 2 * painter->HeaderBorderSize() + core::cxTextHeight(form->ColumnsListBox()->InnerListBox()->Font()) + 4;
  // Adjusts the height in place, as the expected value has to follow the same touch size rule as
  // the list's own height.
  lookandfeel::dxAdjustToTouchableSize(height);
  EXPECT_EQ(form->ColumnsListBox()->CalculateItemHeight(), height);
  controller()->SetCustomization(false);
  Process();
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

// Group levels follow the same drop rule as headers: a place directly beside the dragged item is
// its own and raises no event.
TEST_F(HeaderDrags, IntoTheGroupByBoxAtAPlaceThatMovesIt) {
  view->OptionsView()->SetGroupByBox(true);
  columns[0]->GroupBy(0);
  columns[1]->GroupBy(1);
  Process();
  auto boxPoint = [&](int AIndex, int ADx) {
    const ui::TRect r = info()->GroupByBoxViewInfo()->Items(AIndex)->Bounds;
    return screen(r.left + ADx, (r.top + r.bottom) / 2);
  };
  struct Case {
    const char* name;
    int from;          // group index dragged
    int to;            // onto that item of the box
    int dx;            // 5: its left half; a wide right half puts it after
    int firstGroupIndex;  // the first dragged column's group index afterwards
    int events;
  };
  // With two groups, dropping the first on the left half of the second changes nothing. The offset
  // of 200 lands in the right half, which makes the first column group index 1.
  const Case cases[] = {
      {"on its own place", 0, 0, 5, 0, 0},
      {"right of itself", 0, 1, 5, 0, 0},
      {"after the last", 0, 1, 200, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posChanged = 0;
    // The column itself is kept, because its group index is what the drag may change.
    TcxGridColumn* dragged = view->GroupedColumns(c.from);
    const ui::TRect target = info()->GroupByBoxViewInfo()->Items(c.to)->Bounds;
    // Keeps the drop inside the item: for one 80 pixels wide, 200 becomes 78, still in its right
    // half.
    const int dx = std::min(c.dx, target.right - target.left - 2);
    drag(boxPoint(c.from, 10), boxPoint(c.to, dx));
    EXPECT_EQ(dragged->GroupIndex(), c.firstGroupIndex);
    EXPECT_EQ(posChanged, c.events);
    Process();
  }
  // A column that cannot group finds no place in the box, and a header
  // drag over it hides nothing.
  columns[2]->Options()->SetGrouping(false);
  Process();
  drag(headerPoint(columns[2]->VisibleIndex(), 50), boxPoint(0, 5));
  EXPECT_EQ(columns[2]->GroupIndex(), -1);
  EXPECT_TRUE(columns[2]->Visible());
  // Both earlier groups are still there after the refused drop.
  EXPECT_EQ(view->GroupedColumnCount(), 2);
}

TEST_F(TableController, AFilterButtonDropsTheColumnsFilterPopupUnderItsHeader) {
  // Shown always, the button is there to be found without the mouse first resting on the header.
  view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways);
  Process();
  gridviews::TcxGridColumnHeaderViewInfo* header = info()->HeaderViewInfo()->Items(1);
  auto* button = header->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
  ASSERT_NE(button, nullptr);
  const ui::TRect b = button->Bounds;
  click(screen((b.left + b.right) / 2, (b.top + b.bottom) / 2));
  ASSERT_TRUE(controller()->HasFilterPopup());
  grid::TcxGridFilterPopup* popup = controller()->FilterPopup();
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_EQ(popup->Item(), columns[1]);
  EXPECT_TRUE(controller()->IsFilterPopupOpenedFromHeader());
  // Dropped under the header, taking its left and right as the owner's
  // bounds, and at least as wide.
  EXPECT_EQ(popup->PopupOwnerBounds(), header->Bounds);
  const ui::TPoint headerLeft = screen(header->Bounds.left, header->Bounds.bottom);
  const ui::TPoint headerRight = screen(header->Bounds.right, header->Bounds.bottom);
  const ui::TRect shown = popup->BoundsRect();
  // Either edge may line up with the header, the popup being at least as wide as it.
  EXPECT_TRUE(shown.left == headerLeft.x || shown.right == headerRight.x) << shown.left << " " << shown.right;
  EXPECT_EQ(shown.top, headerLeft.y);
  EXPECT_GE(shown.right - shown.left, header->Bounds.right - header->Bounds.left);
  EXPECT_TRUE(info()->HeaderViewInfo()->Items(1)->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>()
                  ->IsDropDownWindowOwner());
  // The button is asked for in each header, so that only the one clicked counts as the popup's
  // owner.
  EXPECT_FALSE(info()->HeaderViewInfo()->Items(0)->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>()
                   ->IsDropDownWindowOwner());
  // A relayout makes new buttons: the popup stays open, owned by none.
  view->LayoutChanged();
  Process();
  EXPECT_TRUE(popup->IsVisible());
  popup->CloseUp();
  Process();
}

TEST_F(TableController, ShiftWithArrowsSelectsARangeOfColumnsFromTheAnchor) {
  view->OptionsSelection()->SetCellMultiSelect(true);
  // A fourth column, so that End from the third still has a column to add and Home has some way to
  // go back.
  view->CreateColumn()->SetName(u"Quarta");
  Process();
  controller()->SetFocusedRecordIndex(0);
  controller()->SetFocusedItem(columns[0]);
  focusSite();
  auto selected = [&] {
    std::string s;
    for (int i = 0; i < view->VisibleColumnCount(); ++i) s += view->VisibleColumns(i)->Selected() ? "x" : ".";
    return s;
  };
  struct Step {
    rtl::Word key;
    bool shift;
    const char* columns;
  };
  // Shift extends from the anchor and the opposite key shrinks the range again. A plain Right
  // moves from column 1 to 2 and sets a new anchor there, so Shift+End selects the last two.
  const Step steps[] = {
      {win::VK_RIGHT, true, "xx.."}, {win::VK_RIGHT, true, "xxx."}, {win::VK_LEFT, true, "xx.."},
      {win::VK_RIGHT, false, "..x."}, {win::VK_END, true, "..xx"}, {win::VK_HOME, false, "x..."},
  };
  int n = 0;
  for (const Step& s : steps) {
    // Shift is held only for the one key, so that the steps without it really start a new
    // selection.
    if (s.shift) win::headless::KeyDown(win::VK_SHIFT);
    press(s.key);
    if (s.shift) win::headless::KeyUp(win::VK_SHIFT);
    Process();
    EXPECT_EQ(selected(), s.columns) << "step " << n;
    ++n;
  }
  // Ctrl+A takes every record and every column.
  win::headless::KeyDown(win::VK_CONTROL);
  press('A');
  win::headless::KeyUp(win::VK_CONTROL);
  EXPECT_EQ(selected(), "xxxx");
  EXPECT_EQ(view->DataController()->GetSelectedCount(), 5);
}

// The sizing object is made and driven by hand, without the mouse, so each stage of the drag can
// be checked: the original size, the limited size and what is stored at the end.
TEST_F(TableController, RowSizingStoresTheDraggedHeightNeverBelowTheRowsOwn) {
  view->OptionsCustomize()->SetDataRowSizing(true);
  Process();
  auto* row = static_cast<gridviews::TcxCustomGridRowViewInfo*>(info()->RecordsViewInfo()->Items(1));
  const int height = row->GetRowHeight();
  struct Case {
    int dy;
    bool accepted;
    int stored;  // OptionsView.DataRowHeight afterwards; -1: unchanged
  };
  // The row stores a height that differs from its own.
  const Case cases[] = {{12, true, height + 12}, {0, true, -1}, {-400, true, -1}, {20, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    // Sets the height option back to 0, so that every case starts from the rows' own height and an
    // unchanged option reads as 0.
    view->OptionsView()->SetDataRowHeight(0);
    Process();
    // Fetched again after the layout, since the bounds below must be the current ones.
    row = static_cast<gridviews::TcxCustomGridRowViewInfo*>(info()->RecordsViewInfo()->Items(1));
    auto* hitTest = grid::TcxCustomGridHitTest::Instance<gridviews::TcxGridRowSizingEdgeHitTest>(
        ui::TPoint{5, row->Bounds.bottom});
    hitTest->GridView = view;
    // The hit test is filled in with the view and the row, from which the sizing object learns
    // what it sizes.
    hitTest->SetGridRecord(view->ViewData()->Rows(1));
    const ui::TPoint start{5, row->Bounds.bottom};
    // The hit test names the class to create; the object belongs to this test and is freed at the
    // end of each case.
    std::unique_ptr<gridviews::TcxGridRowSizingObject> sizing(
        static_cast<gridviews::TcxGridRowSizingObject*>(hitTest->DragAndDropObjectClass()(view->Site())));
    sizing->Init(start, hitTest);
    sizing->DoBeginDragAndDrop();
    EXPECT_EQ(sizing->OriginalSize(), height);
    bool accepted = false;
    sizing->DoDragAndDrop(ui::TPoint{5, start.y + c.dy}, accepted);
    EXPECT_TRUE(accepted);
    // Never lower than the rows' own height.
    EXPECT_EQ(sizing->CurrentSize(), std::max(height + c.dy, height));
    // The drag itself was accepted every time; the last case ends it as refused, and its 20 pixels
    // must not be stored.
    sizing->DoEndDragAndDrop(c.accepted);
    EXPECT_EQ(view->OptionsView()->DataRowHeight(), c.stored == -1 ? 0 : c.stored);
  }
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(TableController, EscapeInTheFilterRowTakesBackWhatWasTypedWhenFilteringWhileTyping) {
  editors::cxTextEditUnitStart();
  view->FilterRow()->SetVisible(true);
  view->FilterRow()->SetApplyChanges(gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately);
  Process();
  focusSite();
  controller()->SetFocusedRecord(view->ViewData()->FilterRow());
  controller()->SetFocusedItem(columns[1]);
  controller()->EditingController()->ShowEdit(columns[1]);
  Process();
  win::headless::TypeText(u"Et");
  Process();
  // Only Etanol begins with "Et", which shows that the filter was at work before Escape.
  ASSERT_EQ(view->DataController()->GetRowCount(), 1);
  press(win::VK_ESCAPE);
  // The criteria item is gone and not merely emptied, so all five records are back.
  EXPECT_EQ(columns[1]->DataBinding()->FilterCriteriaItem(), nullptr);
  EXPECT_EQ(view->DataController()->GetRowCount(), 5);
  controller()->EditingController()->HideEdit(false);
  editors::cxTextEditUnitStop();
}

TEST_F(TableController, TheColumnsPopupShowsHidesAndMovesColumnsAndTellsTheView) {
  auto* popup = dynamic_cast<gridviews::TcxGridColumnsCustomizationPopup*>(controller()->ItemsCustomizationPopup());
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> log;
  // Takes the place of the fixture's counter, so that the log shows which column was reported as
  // well as how often.
  view->SetOnColumnPosChanged(gridviews::TcxGridColumnEvent::fromClosure(
      &log, [&](TcxGridTableView*, TcxGridColumn* AColumn) { log.push_back(rtl::StringToUtf8(AColumn->Name())); }));
  popup->ItemClicked(columns[1], false);
  EXPECT_FALSE(columns[1]->Visible());
  popup->ItemClicked(columns[1], true);
  EXPECT_TRUE(columns[1]->Visible());
  // Moved below its old place, the index counts without it.
  popup->SetItemIndex(columns[0], 2);
  // Place 2 is counted with Status still at 0. Taken out first, it goes in at 1, which gives
  // Produto, Status, Qtd.
  EXPECT_EQ(columns[0]->Index(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Produto", "Produto", "Status"}));
}

TEST_F(HeaderDrags, ADoubleClickOnTheSizingEdgeFitsTheColumnToItsTexts) {
  columns[0]->SetWidth(250);
  Process();
  const int bestFit = columns[0]->CalculateBestFitWidth();
  // The column has to start wider than its best fit, or the double click would have nothing to
  // change.
  ASSERT_LT(bestFit, 250);
  const ui::TRect r = headerBounds(0);
  const ui::TPoint edge = screen(r.right - 1, (r.top + r.bottom) / 2);
  Advance(1000);
  win::headless::MouseMove(edge.x, edge.y);
  // No time passes between the two clicks, so they make a double click; the pause before them
  // keeps the first from pairing with an earlier one.
  for (int i = 0; i < 2; ++i) {
    win::headless::MouseDown(win::MouseButton::Left, edge.x, edge.y);
    win::headless::MouseUp(win::MouseButton::Left, edge.x, edge.y);
    Process();
  }
  EXPECT_EQ(columns[0]->Width(), bestFit);
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(TableController, FilteringOnCellExitTheEditorOffersTheColumnsValues) {
  editors::cxTextEditUnitStart();
  view->FilterRow()->SetVisible(true);
  Process();
  focusSite();
  controller()->SetFocusedRecord(view->ViewData()->FilterRow());
  controller()->SetFocusedItem(columns[1]);
  controller()->EditingController()->ShowEdit(columns[1]);
  Process();
  editors::TcxCustomEdit* edit = controller()->EditingController()->Edit();
  ASSERT_NE(edit, nullptr);
  // These are the properties the editor works with at the moment, which need not be the column's
  // own.
  auto* text = dynamic_cast<editors::TcxCustomTextEditProperties*>(edit->ActiveProperties());
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->ReadOnly());
  // Five records but three entries: Diesel occurs three times and is offered once, and the values
  // come sorted.
  ASSERT_EQ(text->LookupItems()->Count(), 3);
  EXPECT_EQ(text->LookupItems()->Strings(0), u"Diesel");
  EXPECT_EQ(text->LookupItems()->Strings(1), u"Etanol");
  EXPECT_EQ(text->LookupItems()->Strings(2), u"Gasolina");
  // The column's own properties keep no values.
  auto* own = dynamic_cast<editors::TcxCustomTextEditProperties*>(columns[1]->Properties());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->LookupItems()->Count(), 0);
  controller()->EditingController()->HideEdit(false);
  editors::cxTextEditUnitStop();
}

TEST_F(TableController, FocusingAColumnOutOfSightScrollsItIn) {
  view->OptionsView()->SetColumnAutoWidth(false);
  // Three columns of 250 pixels are wider than the client, so focusing one beyond the edge has to
  // scroll.
  for (TcxGridColumn* c : columns) c->SetWidth(250);
  Process();
  controller()->SetFocusedRecordIndex(0);
  struct Step {
    int column;
    bool rightEdgesMeet;  // else the left edges
  };
  // Going right, the column is brought in just far enough for its right edge to meet the area's;
  // going left, the left edges meet.
  const Step steps[] = {{1, true}, {2, true}, {1, false}, {0, false}};
  int previous = controller()->LeftPos();
  for (const Step& s : steps) {
    controller()->SetFocusedItem(columns[static_cast<size_t>(s.column)]);
    Process();
    const ui::TRect area = info()->GetScrollableAreaBoundsHorz();
    const ui::TRect header = headerBounds(s.column);
    // Every step is chosen to need a scroll, so a position that stays the same is a failure.
    EXPECT_NE(controller()->LeftPos(), previous) << s.column;
    if (s.rightEdgesMeet)
      EXPECT_EQ(header.right, area.right) << s.column;
    else
      EXPECT_EQ(header.left, area.left) << s.column;
    previous = controller()->LeftPos();
  }
  EXPECT_EQ(controller()->LeftPos(), 0);
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(TableController, TheCustomizationFormStaysBelowTheColumnHeaders) {
  // The limit is taken in screen coordinates, the same as the bounds the form is given.
  const int headerBottom = screen(0, info()->HeaderViewInfo()->Bounds.bottom).y;
  struct Case {
    int top;       // asked for, relative to the header bottom
    int expected;  // where it opens, relative to the header bottom
  };
  // A top above the headers' bottom is moved down to it, and one already below is left alone.
  const Case cases[] = {{-100, 0}, {-1, 0}, {0, 0}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    controller()->SetCustomizationFormBounds(ui::TRect{10, headerBottom + c.top, 190, headerBottom + c.top + 200});
    const ui::TRect r = controller()->GetCustomizationFormBounds();
    EXPECT_EQ(r.top, headerBottom + c.expected);
    EXPECT_EQ(r.bottom - r.top, 200) << "moved, not shrunk";
  }
}

TEST_F(TableController, TheVerticalScrollBarScrollsRecordsAndPages) {
  // Sixty records, enough for the page steps and for tracking to 20 without meeting the end.
  std::vector<std::vector<const char*>> rows(60, std::vector<const char*>{"a", "b", "1"});
  fill(rows);
  Process();
  const int page = controller()->GetPageRecordCount();
  ASSERT_GT(page, 2);
  struct Scroll {
    TScrollCode code;
    int pos;
    int top;
  };
  // Each case goes on from the last: 1, 2, 1, one page further, straight to 20, a page back, a
  // line back. The last value is 19 less a page, so a page may hold at most 19 records here.
  const Scroll scrolls[] = {
      {TScrollCode::scLineDown, 0, 1},   {TScrollCode::scLineDown, 0, 2},    {TScrollCode::scLineUp, 0, 1},
      {TScrollCode::scPageDown, 0, 1 + page}, {TScrollCode::scTrack, 20, 20}, {TScrollCode::scPageUp, 0, 20 - page},
      {TScrollCode::scLineUp, 0, 19 - page},
  };
  for (const Scroll& s : scrolls) {
    int pos = s.pos;
    view->Controller()->Scroll(TScrollBarKind::sbVertical, s.code, pos);
    Process();
    EXPECT_EQ(controller()->TopRecordIndex(), s.top) << static_cast<int>(s.code);
    // The position handed back is in the scroll bar's own terms, so it is compared with
    // GetScrollBarPos and not with the top record.
    EXPECT_EQ(pos, controller()->GetScrollBarPos());
  }
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(TableController, WithFixedGroupsAFocusedRowIsNeverHiddenUnderTheGroupRows) {
  std::vector<std::vector<const char*>> rows;
  // Two groups of 20 records: with everything expanded, thirty steps up from the last row cross
  // from group B into group A, where the group row on top changes.
  for (int i = 0; i < 40; ++i) rows.push_back({i < 20 ? "A" : "B", "x", "1"});
  fill(rows);
  columns[0]->SetGroupIndex(0);
  view->DataController()->Groups()->FullExpand();
  view->OptionsBehavior()->SetFixedGroups(true);
  Process();
  ASSERT_TRUE(view->IsFixedGroupsMode());
  controller()->GoToLast(false);
  focusSite();
  for (int step = 0; step < 30; ++step) {
    press(win::VK_UP);
    auto* row = dynamic_cast<gridviews::TcxCustomGridRowViewInfo*>(
        info()->RecordsViewInfo()->GetRealItem(controller()->FocusedRecord()));
    // No item would mean that the focused row was not laid out at all, so this also checks that it
    // was scrolled into sight.
    ASSERT_NE(row, nullptr) << "step " << step;
    // A group row held at the top is part of the fixed band itself, so the bound does not apply to
    // it.
    if (!row->IsFixedOnTop()) {
      EXPECT_GE(row->Bounds.top, info()->RecordsViewInfo()->FixedGroupsBottomBound()) << step;
    }
  }
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(HeaderDrags, WithAutoWidthSizingStopsAtTheHeadersMaximum) {
  view->OptionsView()->SetColumnAutoWidth(true);
  Process();
  gridviews::TcxGridColumnHeaderViewInfo* header = info()->HeaderViewInfo()->Items(0);
  const int maxWidth = header->MaxWidth();
  ASSERT_LT(maxWidth, 32000);
  const ui::TRect r = headerBounds(0);
  const ui::TPoint edge = screen(r.right - 1, (r.top + r.bottom) / 2);
  const ui::TRect client = info()->ClientBounds();
  // Dragged almost to the right edge of the client and held there, which asks for more than the
  // header's maximum.
  drag(edge, screen(client.right - 2, (r.top + r.bottom) / 2), false);
  auto* sizing = dynamic_cast<gridviews::TcxGridColumnHorzSizingObject*>(view->Controller()->DragAndDropObject());
  ASSERT_NE(sizing, nullptr);
  EXPECT_EQ(sizing->CurrentSize(), maxWidth);
  // DeltaSize follows the mouse while CurrentSize is limited. With an original of 200 and a
  // maximum of 400, a pull of 300 gives a delta of 300 and a size of 400.
  EXPECT_GT(sizing->DeltaSize(), maxWidth - sizing->OriginalSize()) << "dragged past the maximum";
  // The mark is a one-pixel line at the sized width, down to the rows' bottom.
  const ui::TRect mark = sizing->SizingMarkBounds();
  EXPECT_EQ(mark.right, r.left + maxWidth);
  EXPECT_EQ(mark.right - mark.left, 1);
  EXPECT_EQ(mark.top, r.top);
  // The button is still down, so Escape ends the drag as a cancel.
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(view->Controller()->DragAndDropObject(), nullptr);
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(TableController, TheHorizontalScrollBarSpansTheDataWidthInPixels) {
  struct Case {
    bool autoWidth;
    int leftPos;
    bool shown;
  };
  // The second case holds the bar at 37 pixels, no multiple of a line step. With auto width the
  // columns fit the client and no bar is shown.
  const Case cases[] = {{false, 0, true}, {false, 37, true}, {true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoWidth);
    view->OptionsView()->SetColumnAutoWidth(c.autoWidth);
    for (TcxGridColumn* col : columns) col->SetWidth(200);
    Process();
    controller()->SetLeftPos(c.leftPos);
    view->Site()->UpdateScrollBars();
    Process();
    lookandfeel::IcxControlScrollBar* bar = view->Site()->HScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(view->Site()->HScrollBarVisible(), c.shown);
    // A hidden bar has no range worth checking.
    if (!c.shown) continue;
    const ui::TRect client = info()->ClientBounds();
    EXPECT_EQ(bar->GetMin(), 0);
    // Positions start at 0, so data 640 pixels wide ends at 639. With a page as wide as the
    // client, the last position the bar reaches is the data width less the client's.
    EXPECT_EQ(bar->GetMax(), info()->DataWidth() - 1);
    EXPECT_EQ(bar->GetPageSize(), client.right - client.left);
    EXPECT_EQ(bar->GetPosition(), c.leftPos);
    EXPECT_TRUE(controller()->IsPixelScrollBar(TScrollBarKind::sbHorizontal));
  }
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(HeaderDrags, TheArrowsPointAtTheDropPlaceAndHideOverNone) {
  view->OptionsView()->SetGroupByBox(true);
  columns[1]->GroupBy(0);
  columns[2]->GroupBy(1);
  Process();
  ASSERT_EQ(view->VisibleColumnCount(), 1);
  TcxGridColumn* dragged = columns[0];
  // Two of the three columns are grouped and hidden, so this one provides the second header that
  // the dragged column can be dropped behind.
  addColumn("Extra");
  Process();
  gridviews::TcxGridGroupByBoxViewInfo* box = info()->GroupByBoxViewInfo();
  auto boxItem = [&](int AIndex) { return box->Items(AIndex)->Bounds; };
  // Items in the box step down from one to the next; an arrow between two of them points half a
  // step higher than the second item.
  const int half = box->GroupByBoxVerOffset() / 2;
  const ui::TRect client = info()->ClientBounds();
  struct Case {
    const char* name;
    ui::TPoint target;        // site coordinates
    bool shown;
    ui::TRect area;           // where the arrows point, site coordinates
  };
  // Measured once for all cases, which holds because every drag below is cancelled and the layout
  // stays as it is.
  const ui::TRect h0 = headerBounds(0), h1 = headerBounds(1);
  const ui::TRect b0 = boxItem(0), b1 = boxItem(1);
  // The area is the thin place the arrows point to: right at the header's edge, or 2 pixels
  // outside a box item. With a half step of 4, an item at left 60 and top 30 gives 58 and 26.
  const Case cases[] = {
      {"own place in the header", {h0.left + 5, (h0.top + h0.bottom) / 2}, false, {}},
      {"after the last header", {h1.right - 5, (h1.top + h1.bottom) / 2}, true, {h1.right, h1.top, h1.right, h1.bottom}},
      {"before the first group", {b0.left + 3, (b0.top + b0.bottom) / 2}, true,
       {b0.left - 2, b0.top, b0.right, b0.bottom}},
      {"between two steps", {b1.left + 3, (b1.top + b1.bottom) / 2}, true,
       {b1.left - 2, b1.top - half, b1.right, b1.bottom - half}},
      {"after the last group", {b1.right - 3, (b1.top + b1.bottom) / 2}, true,
       {b1.right + 2, b1.top, b1.right, b1.bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag(headerPoint(dragged->VisibleIndex(), 20), screen(c.target.x, c.target.y), false);
    auto* moving = dynamic_cast<gridviews::TcxGridColumnHeaderMovingObject*>(view->Controller()->DragAndDropObject());
    ASSERT_NE(moving, nullptr);
    lookandfeel::TcxDragAndDropArrow* arrow = moving->Arrows(grid::TcxGridArrowNumber::anFirst);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->ImageVisible(), c.shown);
    if (c.shown) {
      // The arrow's bounds come from the library's own function, so the test checks the chosen
      // place and not the size of the arrow image.
      const ui::TRect expected = lookandfeel::GetDragAndDropArrowBounds(c.area, client, lookandfeel::TcxArrowPlace::apTop);
      // The arrow is placed in screen coordinates, so the site's origin is added to the expected
      // bounds.
      const ui::TPoint origin = screen(0, 0);
      EXPECT_EQ(arrow->BoundsRect(), (ui::TRect{expected.left + origin.x, expected.top + origin.y,
                                                expected.right + origin.x, expected.bottom + origin.y}));
    }
    win::headless::PressKey(win::VK_ESCAPE);
    Process();
  }
  EXPECT_EQ(posChanged, 0) << "every drag was cancelled";
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

TEST_F(HeaderDrags, AColumnDraggedFromTheFormOntoTheHeaderShowsThere) {
  controller()->SetCustomization(true);
  Process();
  auto* form = dynamic_cast<gridviews::TcxGridTableCustomizationForm*>(controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  lists::TcxInnerListBox* list = form->ColumnsListBox()->InnerListBox();
  // The one entry is the column the fixture hid, which makes row 0 the right place to start the
  // drag.
  ASSERT_EQ(form->ColumnsListBox()->Items()->Count(), 1);
  const ui::TRect item = list->ItemRect(0);
  const ui::TPoint from = list->ClientToScreen(ui::TPoint{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  // Taken before the drag, because the list loses its entry once the column is shown.
  TcxGridColumn* hidden = static_cast<TcxGridColumn*>(form->ColumnsListBox()->Items()->Objects(0));
  posChanged = 0;
  // Let go on the left half of the second header, so the column takes visible index 1 and pushes
  // that header to the right.
  drag(from, headerPoint(1, 10));
  EXPECT_TRUE(hidden->Visible());
  EXPECT_EQ(hidden->VisibleIndex(), 1);
  EXPECT_EQ(posChanged, 1);
  Process();
  EXPECT_EQ(form->ColumnsListBox()->Items()->Count(), 0) << "the list follows";
  // Back onto the form: hidden again, and listed.
  const ui::TPoint onForm = list->ClientToScreen(ui::TPoint{item.left + 10, item.top + 5});
  drag(headerPoint(1, 50), onForm);
  // The form is open, so a header dropped on it hides the column without the ColumnHiding option.
  EXPECT_FALSE(hidden->Visible());
  Process();
  EXPECT_EQ(form->ColumnsListBox()->Items()->Count(), 1);
  controller()->SetCustomization(false);
  Process();
}

// Records inserted or deleted by code while the user types into a cell: what
// was typed goes to the record being edited, wherever the change moved it,
// and no other record is touched.
TEST_F(TableController, RecordsInsertedOrDeletedByCodeLeaveTheTypedValueOnItsRecord) {
  // The text edit unit is started once for all the cases and stopped after the last editor is
  // closed.
  editors::cxTextEditUnitStart();
  struct Case {
    const char* name;
    std::function<void(data::TcxCustomDataController*)> change;
    std::vector<std::string> products;  // as the rows show them afterwards
  };
  // Record 1 is the one being edited. With records 0 and 3 deleted it becomes row 0 and Etanol is
  // gone, which leaves DieselX, Gasolina and Diesel; an insertion at 0 moves it to row 2 behind a
  // blank one.
  const Case cases[] = {
      {"a record deleted before it", [](auto* dc) { dc->DeleteRecord(0); },
       {"DieselX", "Gasolina", "Etanol", "Diesel"}},
      {"two records deleted, one before it", [](auto* dc) { dc->DeleteRecords({0, 3}); },
       {"DieselX", "Gasolina", "Diesel"}},
      {"a record inserted before it", [](auto* dc) { dc->InsertRecord(0); },
       {"", "Diesel", "DieselX", "Gasolina", "Etanol", "Diesel"}},
      {"a record deleted after it", [](auto* dc) { dc->DeleteRecord(3); },
       {"Diesel", "DieselX", "Gasolina", "Diesel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The records are filled in anew for each case, since the one before deleted or inserted some
    // and stored an X.
    fill({{"Pendente", "Diesel", "10"},
          {"Pendente", "Diesel", "20"},
          {"Pendente", "Gasolina", "5"},
          {"Integrado", "Etanol", "7"},
          {"Integrado", "Diesel", "3"}});
    Process();
    focusSite();
    controller()->SetFocusedRecordIndex(1);
    controller()->SetFocusedItem(columns[1]);
    press(win::VK_F2);
    ASSERT_TRUE(controller()->IsEditing());
    // Puts the caret behind the text, so that the X is added to Diesel and does not replace a
    // selected text.
    press(win::VK_END);
    win::headless::TypeText(u"X");
    Process();
    // Changes the records while the editor is open and its text is not yet stored; Enter comes
    // only afterwards.
    c.change(view->DataController());
    Process();
    press(win::VK_RETURN);
    std::vector<std::string> shown;
    for (int i = 0; i < view->ViewData()->RowCount(); ++i)
      shown.push_back(rtl::StringToUtf8(view->ViewData()->Rows(i)->GetDisplayText(columns[1]->Index())));
    EXPECT_EQ(shown, c.products);
    controller()->EditingController()->HideEdit(false);
    // Ends any edit still open in the data controller before the next case fills the table again.
    view->DataController()->Cancel();
    Process();
  }
  editors::cxTextEditUnitStop();
}

}  // namespace
}  // namespace gridviews_test
