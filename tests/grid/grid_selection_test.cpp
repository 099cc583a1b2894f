// Multi-selection of the row view by keys and mouse, pull focusing against
// the test clock, records dragged over the view (scrolling, highlighting,
// opening an expand button after the grid's wait) and incremental search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "platform/rtl/format.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using lookandfeel::TcxDirection;
using ui::TShiftState;

const TShiftState kNone{};
const TShiftState kShift{ui::ssShift};
const TShiftState kCtrl{ui::ssCtrl};
const TShiftState kShiftCtrl{ui::ssShift, ui::ssCtrl};

// Fixture of the tests below: makeRows() builds the grid, and the helpers then reach its
// controller, data and rows through view. A test that builds several grids in a loop frees g at
// the end of each round.
class SelectionTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // These two are static members, so a value set by one test would reach the next. They are
    // reset both before and after each test, and the expand button test turns them on for itself.
    TableRecord::expandable = false;
    RowRecordViewInfo::expandButtonWidth = 0;
  }
  void TearDown() override {
    TableRecord::expandable = false;
    RowRecordViewInfo::expandButtonWidth = 0;
    GridTest::TearDown();
  }
  // Text columns; row r holds "Rr-c" with r in three digits.
  RowView* makeRows(int ARecords, int AItems = 2, int AHeight = 200, int ATop = 0) {
    // A second call overwrites g and view without freeing the earlier grid, so the looping tests
    // call g->Free() and Process() before they build the next one.
    g = PlaceGrid(0, ATop, 300, AHeight);
    view = g->CreateView<RowView>();
    g->Levels()->Add()->SetGridView(view);
    for (int i = 0; i < AItems; ++i) {
      grid::TcxCustomGridTableItem* item = view->CreateItem();
      item->SetWidth(80);
    }
    grid::TcxGridDataController* dc = view->GridData();
    // The whole fill runs inside one update, so the view is not brought up to date for each of up
    // to 300 records.
    dc->BeginUpdate();
    dc->SetRecordCount(ARecords);
    for (int r = 0; r < ARecords; ++r)
      for (int i = 0; i < AItems; ++i) dc->SetValue(r, i, rtl::Variant(text(r, i)));
    dc->EndUpdate();
    // Multi-selection is the default for these tests; the two typing tests switch it off again
    // after this call.
    view->OptionsSelection()->SetMultiSelect(true);
    g->SetFocus();
    Process();
    return view;
  }
  static rtl::String text(int ARow, int AItem) {
    // Adding 1000 and dropping the first digit pads with zeros: row 7 gives "1007", then "007", so
    // item 0 reads "R007-0". This holds for rows 0 to 999; row 1000 would give "000" again.
    std::string s = "R" + std::to_string(1000 + ARow).substr(1) + "-" + std::to_string(AItem);
    return rtl::S(s);
  }
  grid::TcxCustomGridTableController* controller() { return view->Controller(); }
  data::TcxCustomDataController* dc() { return view->DataController(); }
  // AIndex counts the rows laid out on screen, not the records. The two agree only while the top
  // record is 0; with record 3 at the top, row(0) is record 3. The cast is unchecked.
  RowRecordViewInfo* row(int AIndex) { return static_cast<RowRecordViewInfo*>(view->Info()->Rows()->Items(AIndex)); }
  int rowHeight() { return view->Info()->Rows()->RowHeight(); }
  // Rows are walked from first to last, so the result is ascending whatever order they were
  // selected in. Expected lists must be written in ascending order too.
  std::vector<int> selected() {
    std::vector<int> rows;
    for (int i = 0; i < dc()->GetRowCount(); ++i)
      if (dc()->IsRowSelected(i)) rows.push_back(i);
    return rows;
  }
  // Calls the controller's key handler directly, so no character message and no key release
  // follow. Tests that depend on those send the key through win::headless instead.
  void key(rtl::Word AKey, TShiftState AShift = {}) {
    rtl::Word k = AKey;
    controller()->DoKeyDown(k, AShift);
    Process();
  }
  // A point in a row on screen (view-info index), in site coordinates.
  ui::TPoint rowPoint(int ARow, int AItem = 1) {
    // The centre of the cell is used, clear of its edges. The row must be laid out on screen, and
    // the default AItem of 1 needs a view with at least two items.
    const ui::TRect r = row(ARow)->cells[static_cast<size_t>(AItem)]->Bounds;
    return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Headless mouse input takes screen coordinates, while the controller's DragOver() is given site
  // coordinates, so the drag tests pass rowPoint() without this conversion.
  ui::TPoint screen(ui::TPoint P) { return view->Site()->ClientToScreen(P); }
  // A headless click with modifier keys held.
  void click(int ARow, TShiftState AShift = {}) {
    const ui::TPoint p = screen(rowPoint(ARow));
    // The modifiers are down before the click and stay down until Process() has handled it, so
    // both the press and the release are seen with them held.
    holdModifiers(AShift, true);
    win::headless::Click(p.x, p.y);
    Process();
    holdModifiers(AShift, false);
  }
  void holdModifiers(TShiftState AShift, bool ADown) {
    // Only Shift and Ctrl are turned into keys; other states in AShift are ignored. With an empty
    // set no key is sent and only the pending messages are handled.
    for (auto [state, vk] : {std::pair{ui::ssShift, win::VK_SHIFT}, std::pair{ui::ssCtrl, win::VK_CONTROL}})
      if (AShift.contains(state)) {
        if (ADown)
          win::headless::KeyDown(vk);
        else
          win::headless::KeyUp(vk);
      }
    Process();
  }

  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
};

// ---- keys ----------------------------------------------------------------------------------------

TEST_F(SelectionTest, KeysSelectLikeATable) {
  struct Step {
    rtl::Word key;
    TShiftState shift;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int focused;
    // Left empty in the End case, which is checked by count and by its borders instead.
    std::vector<int> selected;
  };
  // Every case starts with record 2 focused and selected. For example Ctrl+Down twice moves focus
  // and anchor to 4 while 2 stays selected; Shift+Down then selects from anchor 4 to 5 and drops
  // 2, giving {4, 5}.
  const Case cases[] = {
      {"Down selects only the new record", {{win::VK_DOWN, kNone}, {win::VK_DOWN, kNone}}, 4, {4}},
      {"Shift+Down extends from the anchor", {{win::VK_DOWN, kShift}, {win::VK_DOWN, kShift}}, 4, {2, 3, 4}},
      {"Shift+Up extends upward", {{win::VK_UP, kShift}, {win::VK_UP, kShift}}, 0, {0, 1, 2}},
      {"Ctrl+Down moves focus and anchor only", {{win::VK_DOWN, kCtrl}, {win::VK_DOWN, kCtrl}}, 4, {2}},
      {"Ctrl moves the anchor, Shift extends from it",
       {{win::VK_DOWN, kCtrl}, {win::VK_DOWN, kCtrl}, {win::VK_DOWN, kShift}},
       5,
       {4, 5}},
      {"Ctrl+Space toggles the focused record",
       {{win::VK_DOWN, kCtrl}, {win::VK_SPACE, kCtrl}, {win::VK_DOWN, kCtrl}, {win::VK_SPACE, kCtrl}},
       4,
       {2, 3, 4}},
      {"Ctrl+Space twice unselects", {{win::VK_SPACE, kCtrl}}, 2, {}},
      {"Shift+Ctrl+End selects to the last", {{win::VK_END, kShiftCtrl}}, 29, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeRows(30);
    controller()->FocusRecord(2, true);
    Process();
    ASSERT_EQ(selected(), std::vector<int>{2});
    for (const Step& s : c.steps) key(s.key, s.shift);
    EXPECT_EQ(controller()->FocusedRecordIndex(), c.focused);
    // The branch is chosen by the case's name. The search is case-sensitive, so "extends" in other
    // names does not match; a new case with "End" in its name would be checked against the counts
    // here.
    if (std::string(c.name).find("End") != std::string::npos) {
      // Records 2 to 29 inclusive: 29 - 2 + 1 = 28. The checks on 1, 2 and 29 fix where the range
      // begins and ends.
      EXPECT_EQ(dc()->GetSelectedCount(), 28);
      EXPECT_TRUE(dc()->IsRowSelected(2));
      EXPECT_TRUE(dc()->IsRowSelected(29));
      EXPECT_FALSE(dc()->IsRowSelected(1));
    } else {
      EXPECT_EQ(selected(), c.selected);
    }
    g->Free();
    Process();
  }
}

TEST_F(SelectionTest, CtrlSpaceSwallowsTheSpaceThatFollows) {
  makeRows(10);
  view->OptionsBehavior()->SetIncSearch(true);
  // Record 3 starts out selected, so the Ctrl+Space below has to unselect it and leave nothing
  // selected.
  controller()->FocusRecord(3, true);
  Process();
  // Through the window: key down, its character, key up.
  win::headless::KeyDown(win::VK_CONTROL);
  // Passing the character makes this a full key stroke. Incremental search is on, so a space that
  // got through would show up as a search or an open editor.
  win::headless::PressKey(win::VK_SPACE, u" ");
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  EXPECT_TRUE(selected().empty());
  EXPECT_FALSE(controller()->IsIncSearching());
  EXPECT_FALSE(controller()->IsEditing());
  // The flag must be down again once the one character is swallowed, or the next character typed
  // would be lost as well.
  EXPECT_FALSE(controller()->FEatKeyPress);
  // A later space is an ordinary character again: it opens the editor.
  view->OptionsBehavior()->SetIncSearch(false);
  // With searching off, the editor is what an ordinary character leads to, so its opening proves
  // that the character arrived.
  win::headless::PressKey(win::VK_SPACE, u" ");
  Process();
  EXPECT_TRUE(controller()->IsEditing());
}

// ---- mouse ---------------------------------------------------------------------------------------

TEST_F(SelectionTest, ClicksSelectWithShiftAndCtrl) {
  makeRows(30);
  // Keeps the clicks from opening a cell editor, so that only selection is tested; the IsEditing()
  // check further down relies on it.
  view->OptionsBehavior()->SetImmediateEditor(false);
  click(1);
  EXPECT_EQ(selected(), std::vector<int>{1});
  click(4, kShift);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 4);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4}));
  click(6, kCtrl);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 6}));
  // Ctrl+Shift adds the range from the new anchor (6).
  click(8, kShiftCtrl);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
  // Shift alone replaces the selection with the range.
  click(5, kShift);
  // The anchor is still 6, although the last click was on 8: Ctrl+Shift extended from it without
  // moving it. The range to 5 is therefore {5, 6}.
  EXPECT_EQ(selected(), (std::vector<int>{5, 6}));
  // Ctrl+click on a selected record unselects it on release.
  click(5, kCtrl);
  EXPECT_EQ(selected(), std::vector<int>{6});
  EXPECT_FALSE(controller()->IsEditing());
  // The controller tells the selected records as the view's records.
  click(2, kCtrl);
  // Selected are now 6, left from before, and 2, added last. SelectedRecords() still returns 2
  // first, since it follows row order and not the order of selecting.
  ASSERT_EQ(controller()->SelectedRecordCount(), 2);
  EXPECT_EQ(controller()->SelectedRecords(0)->Index(), 2);
  EXPECT_EQ(controller()->SelectedRecords(1)->Index(), 6);
  EXPECT_EQ(controller()->SelectedRecords(1)->Index(), view->DataController()->GetSelectedRowIndex(1));
  // An index outside 0 to SelectedRecordCount() - 1 gives null, at either end.
  EXPECT_EQ(controller()->SelectedRecords(2), nullptr);
  EXPECT_EQ(controller()->SelectedRecords(-1), nullptr);
}

TEST_F(SelectionTest, PressingASelectedRecordKeepsTheSelectionUntilRelease) {
  makeRows(30);
  view->OptionsBehavior()->SetImmediateEditor(false);
  click(2);
  click(5, kShift);
  ASSERT_EQ(selected(), (std::vector<int>{2, 3, 4, 5}));
  // Record 3 lies inside the selected group 2 to 5. At the press the controller cannot know yet
  // whether a drag or a plain click will follow, so reducing the selection has to wait for the
  // release.
  const ui::TPoint p = screen(rowPoint(3));
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5})) << "the group stays for a drag";
  // This state marks the reduction as pending; the release on the same record carries it out and
  // clears it.
  EXPECT_TRUE(controller()->IsRecordUnselecting());
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(selected(), std::vector<int>{3});
  EXPECT_FALSE(controller()->IsRecordUnselecting());
  // Released over another record: the selection stays as it was.
  click(6, kShift);
  // The release above left 3 as the anchor, so Shift+click on 6 selects 3 to 6.
  ASSERT_EQ(selected(), (std::vector<int>{3, 4, 5, 6}));
  const ui::TPoint from = screen(rowPoint(4));
  const ui::TPoint to = screen(rowPoint(0, 0));
  // A press with pull focusing off, released elsewhere, leaves the group.
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  Process();
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  Process();
  // The pending reduction is carried out only when the button comes up over the pressed record.
  // Here it was pressed on 4 and released on 0, so neither record becomes the sole selection.
  EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(SelectionTest, LeavingTheViewUnselectsALoneFocusedRecord) {
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "several selected" : "only the focused record");
    makeRows(10);
    controller()->FocusRecord(4, true);
    // Selects record 6 without moving the focus from 4, so the two rounds differ only in the
    // number of selected records.
    if (several) controller()->ChangeRecordSelection(view->ViewData()->GetRecord(6), true);
    Process();
    controller()->RemoveFocus();
    Process();
    // RemoveFocus() clears a selection that is just the focused record, but a selection of several
    // is kept whole.
    EXPECT_EQ(selected(), several ? (std::vector<int>{4, 6}) : std::vector<int>{});
    g->Free();
    Process();
  }
}

// ---- pull focusing -----------------------------------------------------------------------------------

TEST_F(SelectionTest, PullFocusingMovesTheFocusAndScrollsEveryFiftyMilliseconds) {
  makeRows(100);
  view->OptionsBehavior()->SetPullFocusing(true);
  view->OptionsBehavior()->SetImmediateEditor(false);
  // Record 2 is where the pull starts and stays its anchor; the counts below are measured from it.
  const ui::TPoint start = screen(rowPoint(2));
  win::headless::MouseDown(win::MouseButton::Left, start.x, start.y);
  Process();
  ASSERT_TRUE(controller()->IsPullFocusing());
  const ui::TPoint mid = screen(rowPoint(5));
  win::headless::MouseMove(mid.x, mid.y);
  Process();
  EXPECT_EQ(controller()->FocusedRecordIndex(), 5);
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5}));
  // Below the records: a timer scrolls and focuses downward.
  const ui::TRect content = view->Info()->Rows()->ContentBounds();
  const ui::TPoint below = screen(ui::TPoint{40, content.bottom + 2 * rowHeight()});
  win::headless::MouseMove(below.x, below.y);
  Process();
  ASSERT_NE(controller()->PullFocusingScrollingTimer(), nullptr);
  EXPECT_EQ(controller()->PullFocusingScrollingTimer()->Interval(), 50u);
  // Read before the first tick, while the rows laid out are still those from before the scrolling.
  const int last = controller()->LastVisibleRecordIndex();
  // The test clock stops 1 ms short of the first tick, so the focus read next is the one before
  // any scrolling. Advancing 2 more passes 50 ms and gives exactly one tick, and the later 50
  // gives the second.
  Advance(49);
  const int before = controller()->FocusedRecordIndex();
  Advance(2);
  // The move below the rows may or may not have put the focus on the last visible record already.
  // Taking the larger of the two values makes the expectation hold either way: the tick goes one
  // record past it.
  EXPECT_EQ(controller()->FocusedRecordIndex(), std::max(before, last) + 1);
  Advance(50);
  EXPECT_EQ(controller()->FocusedRecordIndex(), std::max(before, last) + 2);
  const int focused = controller()->FocusedRecordIndex();
  EXPECT_GT(controller()->TopRecordIndex(), 0);
  // The selection runs from anchor 2 to the focused record, both included: with the focus on 12
  // that would be 11 records.
  EXPECT_EQ(static_cast<int>(selected().size()), focused - 2 + 1);
  win::headless::MouseUp(win::MouseButton::Left, below.x, below.y);
  Process();
  EXPECT_FALSE(controller()->IsPullFocusing());
  EXPECT_EQ(controller()->PullFocusingScrollingTimer(), nullptr);
  // Four timer intervals pass after the release; a timer still alive would have moved the focus
  // on.
  Advance(200);
  EXPECT_EQ(controller()->FocusedRecordIndex(), focused);
}

TEST_F(SelectionTest, PullFocusingUpwardNeverAppends) {
  // Room above the grid for the pointer.
  makeRows(4, 2, 200, 60);
  view->OptionsBehavior()->SetPullFocusing(true);
  // Appending is allowed here, so pulling below the last record could add one if the pull were
  // handled like an ordinary move down.
  view->OptionsData()->SetAppending(true);
  view->OptionsBehavior()->SetImmediateEditor(false);
  const ui::TPoint start = screen(rowPoint(3));
  win::headless::MouseDown(win::MouseButton::Left, start.x, start.y);
  Process();
  const ui::TRect content = view->Info()->Rows()->ContentBounds();
  const ui::TPoint above = screen(ui::TPoint{40, content.top - 3});
  ASSERT_TRUE(controller()->IsPullFocusing());
  win::headless::MouseMove(above.x, above.y);
  Process();
  // At 50 ms a tick this is six ticks, more than the three steps from record 3 to 0, so the focus
  // also has to hold at the top.
  Advance(300);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 0);
  // Pulled past the last record, no new record is made.
  const ui::TPoint below = screen(ui::TPoint{40, content.bottom + 2 * rowHeight()});
  win::headless::MouseMove(below.x, below.y);
  Process();
  // Eight ticks, where three bring the focus from 0 to 3. The rest push against the end, where an
  // appended record would show in the row count or in IsEditing().
  Advance(400);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
  EXPECT_EQ(dc()->GetRowCount(), 4);
  EXPECT_FALSE(dc()->IsEditing());
  win::headless::MouseUp(win::MouseButton::Left, below.x, below.y);
  Process();
}

// ---- records dragged over the view -------------------------------------------------------------------

TEST_F(SelectionTest, ADragRestingOnAnExpandButtonExpandsItsRecord) {
  // Set before makeRows(), so that the records and their rows are created with expand buttons.
  TableRecord::expandable = true;
  RowRecordViewInfo::expandButtonWidth = 9;
  makeRows(10);
  g->SetDragOpeningWaitTime(300);
  bool accept = false;
  auto over = [&](int ARow, int AX, ui::TDragState AState = ui::dsDragMove) {
    // The bounds are read at each call, so the point stays on the row even after expanding a
    // record has changed the layout. AX counts from the row's left edge: with a button 9 wide, 3
    // and 5 fall on it and 40 does not.
    const ui::TRect b = row(ARow)->Bounds;
    controller()->DragOver(nullptr, b.left + AX, (b.top + b.bottom) / 2, AState, accept);
  };
  auto expanded = [&](int AIndex) { return view->ViewData()->GetRecord(AIndex)->GetExpanded(); };
  grid::TcxGridController* gridController = g->Controller();
  over(2, 3);
  ASSERT_NE(gridController->DragOpenInfo(), nullptr);
  EXPECT_EQ(static_cast<grid::TcxGridDragOpenInfoExpand*>(gridController->DragOpenInfo())->GridRecord,
            view->ViewData()->GetRecord(2));
  Advance(200);
  // Moving on the same button keeps the wait running.
  over(2, 5);
  // 200 + 120 = 320 ms since the first move, past the wait of 300. Had the second move restarted
  // the wait, only 120 would have passed and the record would still be closed.
  Advance(120);
  EXPECT_TRUE(expanded(2));
  EXPECT_EQ(gridController->DragOpenInfo(), nullptr);
  // Another button restarts the wait.
  over(3, 3);
  Advance(200);
  over(4, 3);
  // 400 ms in all, but only 200 on each button, so neither record opens. Another 120 on record 4
  // then makes 320 and opens it.
  Advance(200);
  EXPECT_FALSE(expanded(3));
  EXPECT_FALSE(expanded(4));
  Advance(120);
  EXPECT_TRUE(expanded(4));
  // Leaving the button, or the view, cancels.
  over(5, 3);
  Advance(100);
  over(5, 40);
  EXPECT_EQ(gridController->DragOpenInfo(), nullptr);
  over(6, 3);
  Advance(100);
  over(6, 3, ui::dsDragLeave);
  // Longer than the whole wait, so a wait that had survived either cancellation would have
  // expanded record 5 or 6 by now.
  Advance(400);
  EXPECT_FALSE(expanded(5));
  EXPECT_FALSE(expanded(6));
  // With drag opening off nothing waits.
  view->OptionsBehavior()->SetDragOpening(false);
  over(7, 3);
  EXPECT_EQ(gridController->DragOpenInfo(), nullptr);
}

TEST_F(SelectionTest, ADragNearTheEdgesScrollsEveryTwentyMilliseconds) {
  makeRows(100);
  view->OptionsBehavior()->SetDragScrolling(true);
  bool accept = false;
  // The index of the last row on screen, not of a record; with the top record at 0 both are the
  // same.
  const int last = view->Info()->Rows()->VisibleCount() - 1;
  controller()->DragOver(nullptr, rowPoint(last).x, rowPoint(last).y, ui::dsDragMove, accept);
  ASSERT_NE(controller()->DragScrollTimer(), nullptr);
  EXPECT_EQ(controller()->DragScrollTimer()->Interval(), 20u);
  EXPECT_EQ(controller()->DragScrollDirection(), TcxDirection::dirDown);
  // 19 ms is just short of the first tick; 2 more pass 20 and scroll by one. The next 40 bring the
  // total to 61 and add the ticks at 40 and 60, which makes 3.
  Advance(19);
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  Advance(2);
  EXPECT_EQ(controller()->TopRecordIndex(), 1);
  Advance(40);
  EXPECT_EQ(controller()->TopRecordIndex(), 3);
  // Moving to the top record turns it round; the middle stops it.
  controller()->DragOver(nullptr, rowPoint(0).x, rowPoint(0).y, ui::dsDragMove, accept);
  // Row 0 on screen is record 3 by now, so there is still room to scroll up. The following 21 ms
  // hold one tick and take the top record from 3 to 2.
  EXPECT_EQ(controller()->DragScrollDirection(), TcxDirection::dirUp);
  Advance(21);
  EXPECT_EQ(controller()->TopRecordIndex(), 2);
  controller()->DragOver(nullptr, rowPoint(3).x, rowPoint(3).y, ui::dsDragMove, accept);
  EXPECT_EQ(controller()->DragScrollTimer(), nullptr);
  Advance(100);
  EXPECT_EQ(controller()->TopRecordIndex(), 2);
}

TEST_F(SelectionTest, ADragHighlightsAndFocusesTheRecordUnderIt) {
  makeRows(20);
  view->OptionsBehavior()->SetDragHighlighting(true);
  view->OptionsBehavior()->SetDragFocusing(grid::TcxGridDragFocusing::dfDragOver);
  bool accept = false;
  controller()->DragOver(nullptr, rowPoint(3).x, rowPoint(3).y, ui::dsDragMove, accept);
  EXPECT_EQ(controller()->DragHighlightedRecord(), view->ViewData()->GetRecord(3));
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
  // The leave is sent at the same point as the move, so it is the drag state and not the position
  // that clears the highlight.
  controller()->DragOver(nullptr, rowPoint(3).x, rowPoint(3).y, ui::dsDragLeave, accept);
  EXPECT_EQ(controller()->DragHighlightedRecord(), nullptr);
  // Highlights a record again, so that EndDrag() has something to clear; it must do so with a null
  // target too.
  controller()->DragOver(nullptr, rowPoint(5).x, rowPoint(5).y, ui::dsDragMove, accept);
  controller()->EndDrag(nullptr, 0, 0);
  EXPECT_EQ(controller()->DragHighlightedRecord(), nullptr);
}

TEST_F(SelectionTest, TheDragImageIsTheDragTextWithItsFrame) {
  makeRows(5);
  struct Text {
    void Get(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
             rtl::String& AText) {
      // Gives -1 when no record is passed, so a missing record would show in the text instead of
      // failing on a null pointer.
      AText = u"Moving " + rtl::IntToStr(ARecord ? ARecord->Index() : -1);
    }
  } text;
  view->OnGetDragDropText = grid::TcxCustomGridTableView::TGetDragDropTextEvent::bind<&Text::Get>(&text);
  controller()->FocusRecord(2, true);
  // The handler is bound in both rounds. With the option off, the text stays empty and the image
  // has no size.
  for (bool on : {false, true}) {
    view->OptionsBehavior()->SetDragDropText(on);
    controller()->StartDrag(nullptr);
    EXPECT_EQ(controller()->DragDropText(), on ? u"Moving 2" : u"");
    const ui::TSize size = controller()->GetDragImagesSize();
    if (!on) {
      EXPECT_EQ(size.cx, 0);
      EXPECT_EQ(size.cy, 0);
      continue;
    }
    core::TcxCanvas* canvas = view->Info()->GetCanvas();
    // The text is measured on the view's own canvas, so the expectation does not depend on the
    // font. The frame adds 35 to the width and 10 to the height: a text 60 wide gives an image 95
    // wide.
    EXPECT_EQ(size.cx, canvas->TextWidth(u"Moving 2") + 35);
    EXPECT_EQ(size.cy, canvas->TextHeight(u"Moving 2") + 10);
  }
}

// A drag of the site shows, over a control that accepts it, the grid's drag
// cursor for one selected record and its multi-drag cursor for more.
TEST_F(SelectionTest, ADragOfRecordsShowsTheGridsCursorForOneOrMany) {
  struct Case {
    std::vector<int> rows;
    ui::TCursor cursor;
  } cases[] = {{{}, grid::crcxGridDrag}, {{2}, grid::crcxGridDrag}, {{1, 2, 4}, grid::crcxGridMultiDrag}};
  makeRows(10);
  auto* target = rtl::Create<ui::TPanel>(form());
  target->SetParent(form());
  // The grid is 300 wide from the left edge, so a panel at 400 does not overlap it and the pointer
  // is over the panel alone.
  target->SetBounds(400, 10, 100, 100);
  Process();
  for (const Case& c : cases) {
    dc()->ClearSelection();
    for (int r : c.rows) dc()->ChangeRowSelection(r, true);
    std::vector<ui::TCursor> cursors;
    std::vector<win::HCURSOR> shown;
    bool accept = false;
    // Refuses, then accepts, then refuses; each move shows the previous
    // answer's cursor.
    target->SetOnDragOver(ui::TDragOverEvent::fromClosure(
        target, [&](rtl::TObject*, rtl::TObject* src, int, int, ui::TDragState, bool& a) {
          auto* object = static_cast<ui::TDragObject*>(src);
          // Calls made before the panel has become the drag's target are not recorded, but they
          // still take their turn in the answers below.
          if (object->DragTarget() == target) {
            cursors.push_back(object->DragCursor());
            shown.push_back(win::GetCursor());
          }
          // The cursor is recorded before this answer is given, so each entry shows the effect of
          // the call before. The answers alternate, starting with a refusal.
          a = accept;
          accept = !accept;
          // Cancels once the refusal's and the acceptance's cursors are both recorded. The cancel
          // makes the panel's handler run once more for the leave, which adds the third entry.
          if (cursors.size() == 2) view->Site()->EndDrag(false);
        }));
    const ui::TPoint start = target->ClientToScreen(ui::TPoint{50, 50});
    win::headless::MouseMove(start.x, start.y);
    Process();
    // The input is sent before the drag begins and without Process(), so it is waiting when
    // BeginDrag() starts. The key strokes separate the moves from one another in the queue.
    for (int i = 1; i <= 3; ++i) {
      win::headless::MouseMove(start.x + i, start.y);
      win::headless::PressKey(win::VK_SHIFT);
    }
    view->Site()->BeginDrag(true);
    SCOPED_TRACE(c.rows.size());
    // The refusal's cursor, the acceptance's, and the refusal's again, which
    // the leave of the cancel sees.
    EXPECT_EQ(cursors, (std::vector<ui::TCursor>{ui::crNoDrop, c.cursor, ui::crNoDrop}));
    EXPECT_EQ(view->Site()->DragCursor(), c.cursor);
    ASSERT_EQ(shown.size(), 3u);
    // Compares the cursor really shown with the one registered under the grid's number; the next
    // check makes sure that it is not merely the standard drag cursor.
    EXPECT_EQ(shown[1], ui::ScreenInstance()->Cursors(c.cursor));
    EXPECT_NE(shown[1], ui::ScreenInstance()->Cursors(ui::crDrag));
    Process();
  }
}

TEST_F(SelectionTest, TimedDataScrollingKeepsOneTimerWhileItsDirectionChanges) {
  makeRows(10);
  controller()->SetScrollDirection(TcxDirection::dirDown);
  core::TcxTimer* timer = controller()->ScrollTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 35u);
  controller()->SetScrollDirection(TcxDirection::dirDown);
  // Setting the same direction again keeps the very same timer object, so repeated calls while the
  // pointer rests do not create another.
  EXPECT_EQ(controller()->ScrollTimer(), timer);
  controller()->SetScrollDirection(TcxDirection::dirUp);
  EXPECT_NE(controller()->ScrollTimer(), nullptr);
  EXPECT_EQ(controller()->ScrollDirection(), TcxDirection::dirUp);
  // The record-based view scrolls no data by itself: the ticks change nothing.
  Advance(200);
  // 200 ms hold five ticks of 35, each of which would have had its chance to scroll.
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  controller()->EndDragAndDrop(false);
  EXPECT_EQ(controller()->ScrollTimer(), nullptr);
  EXPECT_EQ(controller()->ScrollDirection(), TcxDirection::dirNone);
}

// ---- incremental search ------------------------------------------------------------------------------

TEST_F(SelectionTest, TypingFindsRecordsByThePrefixOfTheSearchItem) {
  // 300 records make "R2" the prefix of 200 to 299 and "R25" that of 250 to 259, so each longer
  // text narrows the matches.
  makeRows(300);
  view->OptionsBehavior()->SetIncSearch(true);
  view->OptionsSelection()->SetMultiSelect(false);
  controller()->FocusRecord(0, false);
  // The search looks in the focused item, so item 0 is the one whose texts are compared.
  controller()->SetFocusedItemIndex(0);
  Process();
  win::headless::TypeText(u"r2");
  Process();
  EXPECT_TRUE(controller()->IsIncSearching());
  EXPECT_EQ(controller()->IncSearchingText(), u"r2");
  EXPECT_EQ(controller()->IncSearchingItem(), view->VisibleItems(0));
  // The typed "r" is lower case and the texts begin with "R", so case is ignored. Record 200, with
  // "R200-0", is the first to match.
  EXPECT_EQ(controller()->FocusedRecordIndex(), 200);
  EXPECT_FALSE(controller()->IsEditing());
  win::headless::TypeText(u"51");
  Process();
  EXPECT_EQ(controller()->FocusedRecordIndex(), 251);
  // Shown on screen, the typed part of its text highlighted.
  ASSERT_NE(view->ViewData()->GetRecord(251)->ViewInfo(), nullptr);
  grid::TcxGridTableDataCellViewInfo* found = view->Info()->Rows()->IncSearchingCellViewInfo();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->RecordViewInfo()->GridRecord(), view->ViewData()->GetRecord(251));
  EXPECT_EQ(found->Item(), view->VisibleItems(0));
  EXPECT_TRUE(found->IsTextSelected());
  auto* foundText = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(found->EditViewInfo());
  ASSERT_NE(foundText, nullptr);
  EXPECT_EQ(foundText->SelStart, 0);
  // Four characters are typed by now, "r251", so "R251" is highlighted and "-0" is not.
  EXPECT_EQ(foundText->SelLength, 4);
  EXPECT_EQ(found->Text(), u"R251-0");
  // Backspace goes back to the shorter text; the match stays where it is.
  win::headless::PressKey(win::VK_BACK, u"\b");
  Process();
  EXPECT_EQ(controller()->IncSearchingText(), u"r25");
  // "R251-0" also begins with "r25", so the focus need not return to 250, the first record with
  // that prefix.
  EXPECT_EQ(controller()->FocusedRecordIndex(), 251);
  // Ctrl+Down and Ctrl+Up go to the next and previous match.
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(controller()->FocusedRecordIndex(), 252);
  win::headless::PressKey(win::VK_UP);
  win::headless::PressKey(win::VK_UP);
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  // Two steps back from 252 pass 251 and reach 250, the first match for "r25".
  EXPECT_EQ(controller()->FocusedRecordIndex(), 250);
  EXPECT_TRUE(controller()->IsIncSearching());
  // A change of the focused item ends the search, and its highlight.
  controller()->SetFocusedItemIndex(1);
  Process();
  EXPECT_FALSE(controller()->IsIncSearching());
  EXPECT_EQ(controller()->IncSearchingItem(), nullptr);
  EXPECT_EQ(view->Info()->Rows()->IncSearchingCellViewInfo(), nullptr);
}

TEST_F(SelectionTest, BackspaceOnOneCharacterAndEscCancelTheSearch) {
  for (rtl::Word cancel : {static_cast<rtl::Word>(win::VK_BACK), static_cast<rtl::Word>(win::VK_ESCAPE)}) {
    SCOPED_TRACE(cancel);
    makeRows(30);
    view->OptionsBehavior()->SetIncSearch(true);
    view->OptionsSelection()->SetMultiSelect(false);
    controller()->FocusRecord(5, false);
    Process();
    rtl::Char c = u'r';
    controller()->KeyPress(c);
    // The controller sets the character to 0 to show that it has used it, so it goes no further.
    EXPECT_EQ(c, 0);
    ASSERT_TRUE(controller()->IsIncSearching());
    // Only one character is in the search text, so Backspace empties it, and an empty text ends
    // the search just as Esc does.
    key(cancel);
    EXPECT_FALSE(controller()->IsIncSearching());
    EXPECT_EQ(controller()->IncSearchingText(), u"");
    g->Free();
    Process();
  }
}

TEST_F(SelectionTest, TheSearchItemFollowsCellSelectAndTheBehaviourOption) {
  makeRows(5, 3);
  controller()->SetFocusedItemIndex(2);
  // With cell selection on, the search uses the focused item.
  EXPECT_EQ(controller()->GetItemForIncSearching(), view->VisibleItems(2));
  view->OptionsSelection()->SetCellSelect(false);
  // Without cell selection the focused item no longer counts, even though it is still 2 here, and
  // the first visible item is used.
  EXPECT_EQ(controller()->GetItemForIncSearching(), view->VisibleItems(0));
  view->OptionsBehavior()->SetIncSearchItem(view->VisibleItems(1));
  // Cell selection is still off, so this shows the item set in the options taking the place of the
  // first visible one.
  EXPECT_EQ(controller()->GetItemForIncSearching(), view->VisibleItems(1));
}

}  // namespace
}  // namespace grid_test
