// A screen of rows: the view infos of the records on screen and their data
// cells, record hit tests, record changes, the table controller's focus,
// keys and scrolling, and the view's navigator, through the row view of the
// test support.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/data/cxDBData.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridStrs.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxCustomGridRecord;
using grid::TcxCustomGridRecordViewInfo;
using ui::TRect;

class RowsTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // These settings are static and outlive a test. They are reset before and after each one, so a
    // test that ends early cannot pass its expandable records or swinging heights on to the next.
    TableRecord::expandable = false;
    RowsViewInfo::swingRecord = -1;
    RowsViewInfo::fullyVisibleLimit = 0;
  }
  void TearDown() override {
    TableRecord::expandable = false;
    RowsViewInfo::swingRecord = -1;
    RowsViewInfo::fullyVisibleLimit = 0;
    GridTest::TearDown();
  }
  // A row view of AItems integer columns 60 wide; row r holds r*10+column.
  RowView* makeRows(int ARecords, int AItems = 3, int AWidth = 300, int AHeight = 200) {
    // Each call makes a new grid and points g and view at it. A test that calls it again frees the
    // old grid first.
    g = PlaceGrid(0, 0, AWidth, AHeight);
    view = g->CreateView<RowView>();
    g->Levels()->Add()->SetGridView(view);
    for (int i = 0; i < AItems; ++i) {
      grid::TcxCustomGridTableItem* item = view->CreateItem();
      // The items get an integer value type before the data controller is filled with numbers.
      item->DataBinding()->SetValueTypeClass(data::TcxIntegerValueType::Instance());
      item->SetWidth(60);
    }
    fill(ARecords);
    g->SetFocus();
    Process();
    return view;
  }
  // Replaces all records in one update, so the view hears of the finished data once and not of
  // every value. It also serves to change the record count in the middle of a test. Record 12
  // holds 122 in column 2.
  void fill(int ARecords) {
    grid::TcxGridDataController* dc = view->GridData();
    dc->BeginUpdate();
    dc->SetRecordCount(ARecords);
    for (int r = 0; r < ARecords; ++r)
      for (int i = 0; i < view->ItemCount(); ++i) dc->SetValue(r, i, rtl::Variant(r * 10 + i));
    dc->EndUpdate();
    Process();
  }
  RowsViewInfo* rows() { return view->Info()->Rows(); }
  // The index is a place on the screen, not a record: with record 10 on top, row(0) belongs to
  // record 10. The cast holds because the row view makes its record view infos of this class.
  RowRecordViewInfo* row(int AIndex) { return static_cast<RowRecordViewInfo*>(rows()->Items(AIndex)); }
  grid::TcxCustomGridTableController* controller() { return view->Controller(); }
  // KeyDown takes the key by reference and may change it, so it works on a local copy. Process
  // then brings the layout up to date before the test looks at it.
  void key(rtl::Word AKey, ui::TShiftState AShift = {}) {
    rtl::Word k = AKey;
    controller()->KeyDown(k, AShift);
    Process();
  }
  int focused() { return controller()->FocusedRecordIndex(); }
  int rowHeight() { return rows()->RowHeight(); }

  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
};

// ---- layout -------------------------------------------------------------------------------------

TEST_F(RowsTest, TheRecordsOnScreenAreLaidOutTopDownWithOneCellPerItem) {
  makeRows(100);
  const TRect client = view->Info()->ClientBounds();
  const int h = rowHeight();
  ASSERT_GT(h, 10);
  EXPECT_EQ(rows()->Bounds(), client);
  // The last row is partly visible.
  EXPECT_EQ(rows()->VisibleCount(), (client.bottom - client.top) / h);
  // The count rounds up where the visible count rounds down. In a client area of 200 with rows of
  // 18, 200 / 18 gives 11 whole rows and (200 + 17) / 18 gives 12 with the cut one.
  EXPECT_EQ(rows()->PartVisibleCount(), rows()->Count());
  EXPECT_EQ(rows()->Count(), (client.bottom - client.top + h - 1) / h);
  for (int i = 0; i < rows()->Count(); ++i) {
    RowRecordViewInfo* r = row(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GridRecord()->Index(), i);
    // The link runs both ways: the record knows the view info that shows it. Invalidating a record
    // depends on this to find its row on the screen.
    EXPECT_EQ(r->GridRecord()->ViewInfo(), r);
    EXPECT_EQ(r->Bounds.top, client.top + i * h);
    ASSERT_EQ(r->cells.size(), 3u);
    for (int c = 0; c < 3; ++c) {
      grid::TcxGridTableDataCellViewInfo* cell = r->cells[static_cast<size_t>(c)].get();
      // Columns are 60 wide and touch each other, so cell c runs from 60 * c to 60 * (c + 1)
      // within its row. Cell 1 of row 2 covers 60 to 120 and shows 21.
      EXPECT_EQ(cell->Bounds, (TRect{client.left + 60 * c, client.top + i * h, client.left + 60 * (c + 1),
                                     client.top + (i + 1) * h}));
      // The text comes from the cell's editor.
      EXPECT_EQ(cell->Text(), rtl::IntToStr(i * 10 + c));
      auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->Text, rtl::IntToStr(i * 10 + c));
    }
  }
  EXPECT_EQ(rows()->GetViewInfoIndexByRecordIndex(2), 2);
  // Below zero and one past the last laid-out record both give -1, so a caller can ask for any
  // record without checking the range first.
  EXPECT_EQ(rows()->GetViewInfoIndexByRecordIndex(-1), -1);
  EXPECT_EQ(rows()->GetViewInfoIndexByRecordIndex(rows()->Count()), -1);
  // Only the rows on screen have records.
  EXPECT_EQ(view->ViewData()->MadeRecordCount(), rows()->Count());
}

TEST_F(RowsTest, ARowAboveTheFirstLaidOutRowHasNoViewInfoAndHeightsComeFromTheCache) {
  makeRows(100);
  controller()->SetTopRecordIndex(10);
  Process();
  // The index counts from the top record: 10 is at place 0, and 9, just above it, is off the
  // screen.
  EXPECT_EQ(rows()->GetViewInfoIndexByRecordIndex(9), -1);
  EXPECT_EQ(rows()->GetViewInfoIndexByRecordIndex(10), 0);
  // A second view info of the same record leaves the back link alone.
  TcxCustomGridRecord* record = view->ViewData()->GetRecord(12);
  TcxCustomGridRecordViewInfo* first = record->ViewInfo();
  ASSERT_NE(first, nullptr);
  {
    // The second view info lives only in this block, so its destruction is tested too: it must not
    // clear a link that belongs to the first one.
    std::unique_ptr<TcxCustomGridRecordViewInfo> second(rows()->CreateRecordViewInfo(record));
    EXPECT_TRUE(second->IsRecordViewInfoAssigned());
    EXPECT_EQ(record->ViewInfo(), first);
  }
  EXPECT_EQ(record->ViewInfo(), first);
  // The height is measured once and then read from the cache.
  auto* cache = first->CacheItem();
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->IsHeightAssigned());
  EXPECT_EQ(cache->Height(), rowHeight());
  // 77 differs from the measured row height, so getting it back proves that GetHeight reads the
  // cache. Once the cached values are dropped, the height is measured anew and is the old one.
  cache->SetHeight(77);
  EXPECT_EQ(first->GetHeight(), 77);
  cache->UnassignValues(false);
  EXPECT_EQ(first->GetHeight(), rowHeight());
  // A view info for measuring lays out from its own first record, makes no
  // window and leaves the records' view infos alone.
  std::unique_ptr<grid::TcxCustomGridTableViewInfo> measure = view->CreateTemporaryViewInfo();
  // The first record is set on the view info itself, so the controller's top record, 10 at this
  // point, has no say in this layout and is not moved by it.
  measure->SetFirstRecordIndex(40);
  measure->MainCalculate(view->Site()->BoundsRect());
  EXPECT_TRUE(measure->IsInternalUse());
  EXPECT_FALSE(measure->GetSite()->HandleAllocated());
  EXPECT_EQ(measure->VisibleRecordCount(), view->Info()->VisibleRecordCount());
  EXPECT_EQ(measure->RecordsViewInfo()->Items(0)->GridRecord()->Index(), 40);
  // Now the layout runs upwards from the same start: item 0 is still record 40, but item 1 is the
  // record before it, 39.
  measure->SetCalculateDown(false);
  measure->MainCalculate(view->Site()->BoundsRect());
  EXPECT_EQ(measure->RecordsViewInfo()->Items(0)->GridRecord()->Index(), 40);
  EXPECT_EQ(measure->RecordsViewInfo()->Items(1)->GridRecord()->Index(), 39);
  // Freed before the last check, so that check covers the destruction of the measuring view info
  // as well.
  measure.reset();
  EXPECT_EQ(record->ViewInfo(), first);
}

TEST_F(RowsTest, PixelScrollArithmetic) {
  makeRows(100);
  const int h = rowHeight();
  // A position is the top record and an offset of 0 or less, the pixels of that record hidden
  // above the edge. A negative delta goes forward: from 0, 0 by 2 * h + 1 pixels two whole records
  // pass and one pixel of the third is hidden, giving 2 and -1.
  struct Case {
    const char* name;
    int index, offset, delta;
    int wantIndex, wantOffset;
    bool wantOverPan;
  };
  // The furthest position is record 90 with 4 pixels hidden. Ten records forward from 88 would be
  // 98, so the result is held at 90 and -4 and over-panning is reported. At the other end, five
  // back from record 1 is held at 0 and 0.
  const int maxIndex = 90;
  const Case cases[] = {
      {"forward by one record height", 0, 0, -h, 1, 0, false},
      {"forward by one pixel less", 0, 0, -(h - 1), 0, -(h - 1), false},
      {"forward by two records and a pixel", 0, 0, -(2 * h + 1), 2, -1, false},
      {"back within the top record", 5, -3, 3, 5, 0, false},
      {"back by a record", 5, 0, h, 4, 0, false},
      {"back past the first record", 1, 0, 5 * h, 0, 0, true},
      {"forward past the last top", 88, 0, -(10 * h), maxIndex, -4, true},
  };
  for (const Case& c : cases) {
    int index = c.index, offset = c.offset;
    bool overPan = false;
    // The index, the offset and the over-pan flag are changed in place, hence the local copies of
    // the case's values.
    rows()->CalculatePixelScrollInfo(index, offset, maxIndex, -4, c.delta, overPan);
    EXPECT_EQ(index, c.wantIndex) << c.name;
    EXPECT_EQ(offset, c.wantOffset) << c.name;
    EXPECT_EQ(overPan, c.wantOverPan) << c.name;
  }
}

TEST_F(RowsTest, ScrollingByLessThanTheRowsOnScreenKeepsTheSurvivorsAndAWholePageLaysOutAgain) {
  makeRows(100);
  const int count = rows()->Count();
  // A shift by as many rows as are shown leaves none to keep, in either direction. One row fewer
  // leaves a single survivor, and that is enough.
  EXPECT_FALSE(view->Info()->CanOffsetView(count));
  EXPECT_FALSE(view->Info()->CanOffsetView(-count));
  EXPECT_TRUE(view->Info()->CanOffsetView(count - 1));
  // Record 3, taken while record 0 is on top. With 2 on top it must be at place 1 and with 1 on
  // top at place 2, as the same object each time.
  TcxCustomGridRecordViewInfo* third = row(3);
  const int madeBefore = rowViewInfosMade();
  controller()->SetTopRecordIndex(2);
  Process();
  // Rows 2.. survive and move up by two rows; two new rows come in.
  EXPECT_EQ(row(1), third);
  EXPECT_EQ(third->Bounds.top, view->Info()->ClientBounds().top + rowHeight());
  // The counter gives the view infos made for this scroll: two rows left at the top, so two are
  // made at the bottom and the rest are reused.
  EXPECT_EQ(rowViewInfosMade() - madeBefore, 2);
  EXPECT_EQ(rows()->ItemsOffset(), -2 * rowHeight());
  // The last place, count - 1, now shows the record two further on: count + 1. Its text is ten
  // times that in column 0.
  EXPECT_EQ(row(count - 1)->GridRecord()->Index(), count + 1);
  EXPECT_EQ(row(count - 1)->cells[0]->Text(), rtl::IntToStr((count + 1) * 10));
  // Back by one: the survivors move down.
  controller()->SetTopRecordIndex(1);
  Process();
  EXPECT_EQ(row(2), third);
  EXPECT_EQ(row(0)->GridRecord()->Index(), 1);
  // A jump by a whole screen lays every row out anew.
  const int madeBeforeJump = rowViewInfosMade();
  // From top 1 to 1 + count is a shift by a full screen, the case in which CanOffsetView refuses,
  // so no view info is carried over.
  controller()->SetTopRecordIndex(1 + count);
  Process();
  EXPECT_EQ(rowViewInfosMade() - madeBeforeJump, rows()->Count());
  EXPECT_EQ(row(0)->GridRecord()->Index(), 1 + count);
}

TEST_F(RowsTest, ScrollingByARowCopiesTheSurvivorsInTheWindowAndPaintsOnlyWhatCameIn) {
  makeRows(100);
  controller()->SetFocusedRecordIndex(0);
  Process();
  const int visible = rows()->Count();
  // The counter is set back only after the earlier painting is done, so it counts the scroll
  // alone.
  RowRecordPainter::painted = 0;
  controller()->SetTopRecordIndex(1);
  Process();
  // The row that came in at the bottom, and the partly shown one before it.
  EXPECT_LE(RowRecordPainter::painted, 2);
  // At least one row has to be painted, otherwise nothing new would have come in. With the upper
  // limit before it, this keeps the painting to the bottom edge.
  EXPECT_GE(RowRecordPainter::painted, 1);
  // Taken before the full repaint below, so it shows what the copying in the window left behind.
  const gdi::ImageBGRA scrolled = win::headless::Screenshot(view->Site()->Handle());
  // The same picture as a whole repaint.
  RowRecordPainter::painted = 0;
  view->Site()->Invalidate();
  Process();
  EXPECT_EQ(RowRecordPainter::painted, visible);
  const gdi::ImageBGRA repainted = win::headless::Screenshot(view->Site()->Handle());
  // The sizes must agree first, because the loop reads both pictures with the same coordinates.
  ASSERT_EQ(scrolled.width, repainted.width);
  ASSERT_EQ(scrolled.height, repainted.height);
  int differing = 0;
  for (int y = 0; y < scrolled.height; ++y)
    for (int x = 0; x < scrolled.width; ++x) differing += scrolled.at(x, y) != repainted.at(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
  // With the option to repaint the rows on scroll nothing is copied.
  view->OptionsBehavior()->SetRepaintVisibleRecordsOnScroll(true);
  Process();
  RowRecordPainter::painted = 0;
  controller()->SetTopRecordIndex(2);
  Process();
  // With the option on, a scroll by one row costs as many painted rows as a full repaint.
  EXPECT_EQ(RowRecordPainter::painted, rows()->Count());
}

TEST_F(RowsTest, TheTopRecordIsClampedToTheLastPage) {
  makeRows(100);
  // The number of whole rows. If it is 11, the last page of 100 records begins at 89, and that is
  // where a top of 1000 ends up; -5 ends at 0.
  const int page = view->Info()->VisibleRecordCount();
  controller()->SetTopRecordIndex(1000);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 100 - page);
  controller()->SetTopRecordIndex(-5);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  // A record below the screen comes in at the bottom; one above becomes the top.
  controller()->MakeRecordVisible(view->ViewData()->GetRecord(50));
  Process();
  // The record comes in as the last whole row: with a page of 11 the top becomes 50 - 11 + 1 = 40
  // and the page ends at 50.
  EXPECT_EQ(controller()->TopRecordIndex(), 50 - page + 1);
  EXPECT_EQ(controller()->LastVisibleRecordIndex(), 50);
  controller()->MakeRecordVisible(view->ViewData()->GetRecord(20));
  Process();
  // Record 20 lies above the page, so it moves down only as far as the top edge and becomes the
  // top record itself.
  EXPECT_EQ(controller()->TopRecordIndex(), 20);
}

TEST_F(RowsTest, MakingARecordVisibleEndsWhenHeightsSwingWithTheTop) {
  makeRows(60);
  // Every layout takes another row height, so the page that ends at the
  // record keeps changing its size, and the screen never shows the record
  // (only its top row counts as fully visible): the top swings between two
  // places.
  RowsViewInfo::swingRecord = 45;
  // At most one row counts as fully visible, so no layout satisfies the request and the search
  // must end by its own limit.
  RowsViewInfo::fullyVisibleLimit = 1;
  int topChanges = 0;
  // A search that never ended would hang the test. The handler counts the moves of the top and
  // throws after 1000, which turns the endless loop into a failure.
  view->SetOnTopRecordIndexChanged(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
    if (++topChanges > 1000) throw std::runtime_error("the top swings for ever");
  }));
  controller()->SetTopRecordIndex(0);
  Process();
  // The move to record 0 has been counted too, so the count starts anew for the call under test.
  topChanges = 0;
  EXPECT_NO_THROW(controller()->MakeRecordVisible(view->ViewData()->GetRecord(45)));
  Process();
  // The limit depends on the record count: no more moves than there are records, and two to spare.
  EXPECT_LE(topChanges, 60 + 2);
  EXPECT_GT(controller()->TopRecordIndex(), 0);
  // The handler holds a reference to the local counter, so it is taken off before the counter goes
  // out of scope.
  view->SetOnTopRecordIndexChanged(nullptr);
}

TEST_F(RowsTest, TheScrollBarCountsRecordsOrPixels) {
  makeRows(100);
  EXPECT_EQ(controller()->GetScrollBarRecordCount(), 100);
  // Counting records, the position of the bar is simply the index of the top record.
  controller()->SetScrollBarPos(30);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 30);
  EXPECT_EQ(controller()->GetScrollBarPos(), 30);
  EXPECT_EQ(controller()->DataScrollSize(), 100);
  // Pixel scrolling with fewer records than content pixels counts pixels.
  view->OptionsBehavior()->SetRecordScrollMode(grid::TcxRecordScrollMode::rsmByPixel);
  Process();
  ASSERT_TRUE(controller()->IsPixelBasedScrollDataPos());
  const int h = rowHeight();
  // Now the range is the height of all the records, and a position is a distance in pixels from
  // the first.
  EXPECT_EQ(controller()->DataScrollSize(), 100 * h);
  controller()->SetScrollBarPos(3 * h + 5);
  Process();
  // With rows of 18 the position is 3 * 18 + 5 = 59: three whole records have gone by and 5 pixels
  // of record 3 are hidden. The offset is -5, the first row starts 5 pixels above the client area,
  // and the position reads back as 59.
  EXPECT_EQ(controller()->TopRecordIndex(), 3);
  EXPECT_EQ(controller()->PixelScrollRecordOffset(), -5);
  EXPECT_EQ(controller()->GetScrollBarPos(), 3 * h + 5);
  EXPECT_EQ(rows()->Items(0)->Bounds.top, view->Info()->ClientBounds().top - 5);
  // Scrolling back by a record from a partly hidden top record only shows the rest of it.
  controller()->ScrollRecords(false, 1);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 3);
  EXPECT_EQ(controller()->PixelScrollRecordOffset(), 0);
  // With at least as many records as content pixels the bar counts records.
  fill(1000);
  // The option still says pixels, but 1000 records are more than the 200 pixels of the grid's
  // height, so the position falls back to records.
  EXPECT_FALSE(controller()->IsPixelBasedScrollDataPos());
  EXPECT_EQ(controller()->DataScrollSize(), 1000);
}

// ---- keys -----------------------------------------------------------------------------------------

TEST_F(RowsTest, PageDownFocusesTheLastVisibleRowThenShowsTheNextPage) {
  makeRows(100);
  controller()->SetFocusedRecordIndex(0);
  Process();
  // With a page of 11 the keys go like this: the focus moves from 0 to 10 with the top unchanged,
  // then to 21 with 11 on top. Going up it first returns to 11, the top row, and then to 0 with
  // the first page shown.
  const int page = view->Info()->VisibleRecordCount();
  key(win::VK_NEXT);
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  EXPECT_EQ(focused(), page - 1);
  key(win::VK_NEXT);
  EXPECT_EQ(controller()->TopRecordIndex(), page);
  EXPECT_EQ(focused(), 2 * page - 1);
  key(win::VK_PRIOR);
  EXPECT_EQ(focused(), page);
  EXPECT_EQ(controller()->TopRecordIndex(), page);
  key(win::VK_PRIOR);
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  EXPECT_EQ(focused(), 0);
}

TEST_F(RowsTest, TabAndEnterMoveBetweenCellsAndRecords) {
  // The start and the wanted cell are a record and an item. In the appending case the grid begins
  // at the last cell of record 4 and ends on record 5, which did not exist before, so the count
  // grows from 5 to 6.
  struct Case {
    const char* name;
    bool tab, cycle, appending;
    rtl::Word key;
    ui::TShiftState shift;
    int startRecord, startItem;
    int wantRecord, wantItem;
    bool wantLeft;  // the focus left the grid
    int wantRecordCount;
  };
  const ui::TShiftState none{};
  const ui::TShiftState shift{ui::ssShift};
  const Case cases[] = {
      {"Tab to the next cell", true, false, false, win::VK_TAB, none, 1, 0, 1, 1, false, 5},
      {"Tab at the last cell leaves the grid", true, false, false, win::VK_TAB, none, 1, 2, 1, 2, true, 5},
      {"Tab at the last cell cycles to the next record", true, true, false, win::VK_TAB, none, 1, 2, 2, 0, false,
       5},
      {"Shift+Tab at the first cell cycles back", true, true, false, win::VK_TAB, shift, 1, 0, 0, 2, false, 5},
      {"Shift+Tab at the first cell leaves the grid", true, false, false, win::VK_TAB, shift, 1, 0, 1, 0, true, 5},
      {"Tab on the last record appends", true, true, true, win::VK_TAB, none, 4, 2, 5, 0, false, 6},
      {"Enter at the last cell stays", false, false, false, win::VK_RETURN, none, 1, 2, 1, 2, false, 5},
      {"Enter to the next cell", false, false, false, win::VK_RETURN, none, 1, 1, 1, 2, false, 5},
      {"Enter cycles to the next record", false, true, false, win::VK_RETURN, none, 3, 2, 4, 0, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for every case, so that neither the focus nor an appended record carries over to
    // the next one.
    makeRows(5);
    // The edit gives the focus somewhere to go. Without another control on the form, leaving the
    // grid with Tab could not be told from staying in it.
    auto* edit = rtl::Create<ui::TEdit>(form());
    edit->SetParent(form());
    edit->SetBounds(400, 10, 80, 20);
    view->OptionsBehavior()->SetFocusCellOnTab(c.tab);
    // The two options are set opposite to each other, so each case moves by one key only.
    view->OptionsBehavior()->SetGoToNextCellOnEnter(!c.tab);
    view->OptionsBehavior()->SetFocusCellOnCycle(c.cycle);
    view->OptionsData()->SetAppending(c.appending);
    // Read-only cells: Enter on an editable cell opens its editor instead
    // (the editing tests cover that).
    view->OptionsData()->SetEditing(false);
    g->SetFocus();
    controller()->SetFocusedRecordIndex(c.startRecord);
    controller()->SetFocusedItemIndex(c.startItem);
    Process();
    ASSERT_TRUE(g->IsFocused());
    key(c.key, c.shift);
    EXPECT_EQ(focused(), c.wantRecord);
    EXPECT_EQ(controller()->FocusedItemIndex(), c.wantItem);
    EXPECT_EQ(view->DataController()->GetRowCount(), c.wantRecordCount);
    EXPECT_EQ(!g->IsFocused(), c.wantLeft);
    if (c.wantLeft) { EXPECT_TRUE(edit->Focused()); }
    // The appended record is still being edited. That edit is cancelled before the grid is freed.
    if (view->DataController()->IsEditing()) view->DataController()->Cancel();
    g->Free();
    edit->Free();
    Process();
  }
}

TEST_F(RowsTest, EscDropsAnUntouchedInsertedRecordAndSelectsTheFocusedOne) {
  makeRows(5);
  // With multi-selection on, the focus and the selection are separate things, so the test has to
  // ask whether Esc selected the focused record as well.
  view->OptionsSelection()->SetMultiSelect(true);
  controller()->SetFocusedRecordIndex(2);
  Process();
  key(win::VK_INSERT);
  ASSERT_TRUE(view->DataController()->GetEditState().contains(data::dceInsert));
  // The inserted record counts as a row at once, though nothing has been entered or posted.
  EXPECT_EQ(view->DataController()->GetRowCount(), 6);
  key(win::VK_ESCAPE);
  EXPECT_FALSE(view->DataController()->IsEditing());
  // Nothing was typed, so Esc does not leave an empty record behind: the row goes and the count is
  // back at 5.
  EXPECT_EQ(view->DataController()->GetRowCount(), 5);
  ASSERT_NE(controller()->FocusedRecord(), nullptr);
  EXPECT_TRUE(controller()->IsRecordSelected(controller()->FocusedRecord()));
  // Ins alone inserts only with Inserting on.
  view->OptionsData()->SetInserting(false);
  key(win::VK_INSERT);
  EXPECT_FALSE(view->DataController()->IsEditing());
}

TEST_F(RowsTest, LeavingAnUntouchedAppendedRecordUpDropsItDownKeepsIt) {
  makeRows(5);
  view->OptionsData()->SetAppending(true);
  controller()->SetFocusedRecordIndex(4);
  Process();
  controller()->CreateNewRecord(true);
  Process();
  ASSERT_EQ(view->DataController()->GetRowCount(), 6);
  ASSERT_EQ(focused(), 5);
  // Moving up from a new record without any input gives it up: the count falls back to 5 and the
  // editing ends.
  controller()->GoToPrev();
  Process();
  EXPECT_EQ(view->DataController()->GetRowCount(), 5);
  EXPECT_FALSE(view->DataController()->IsEditing());
  controller()->CreateNewRecord(true);
  Process();
  ASSERT_EQ(view->DataController()->GetRowCount(), 6);
  // There is no record below the new one, so going down cannot leave it. It stays, and so does the
  // editing.
  controller()->GoToNext();
  Process();
  EXPECT_EQ(view->DataController()->GetRowCount(), 6);
  EXPECT_TRUE(view->DataController()->IsEditing());
  view->DataController()->Cancel();
}

TEST_F(RowsTest, DeleteWithoutConfirmationAndGoToLastSkipsRecordsThatCannotBeFocused) {
  makeRows(10);
  // With the confirmation off, the Del key deletes at once and does not stop to ask.
  view->OptionsData()->SetDeletingConfirmation(false);
  controller()->SetFocusedRecordIndex(3);
  Process();
  key(win::VK_DELETE);
  EXPECT_EQ(view->DataController()->GetRowCount(), 9);
  // Nine records are left, 0 to 8, and the handler lets only 0 to 5 take the focus.
  view->SetOnCanFocusRecord(grid::TcxCustomGridTableView::TCanFocusRecordEvent::fromClosure(
      this, [](grid::TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, bool& AAllow) {
        AAllow = ARecord->Index() < 6;
      }));
  controller()->GoToLast();
  Process();
  EXPECT_EQ(focused(), 5);
  // The end is meant for the focus and not for the data: 5 is the finish because none of 6 to 8
  // can be focused.
  EXPECT_TRUE(controller()->IsFinish());
  controller()->GoToFirst();
  Process();
  EXPECT_EQ(focused(), 0);
  EXPECT_TRUE(controller()->IsStart());
}

TEST_F(RowsTest, FindNextCustomItemWrapsOnlyOnceAndSkipsWhatCannotBeFocused) {
  // A focused index of -1 means none: forward starts at 0, backward finds nothing without cycle
  // and the last item with it, and neither counts as cycled. From 0 backward with 3 refused, the
  // search wraps to 3, passes over it and takes 2, cycled. A single item cycles to itself, and an
  // empty list finds nothing.
  struct Case {
    int focused, count;
    bool forward, cycle;
    int skip;  // an index the test refuses, -1 none
    int want;
    bool wantCycled;
  };
  const Case cases[] = {
      {-1, 4, true, false, -1, 0, false}, {-1, 4, false, false, -1, -1, false}, {-1, 4, false, true, -1, 3, false},
      {3, 4, true, false, -1, -1, false}, {3, 4, true, true, -1, 0, true},      {0, 4, false, true, 3, 2, true},
      {1, 4, true, true, 2, 3, false},    {0, 0, true, true, -1, -1, false},
      {0, 1, true, true, -1, 0, true},
  };
  // A static, so the predicate below can read it without a capture.
  static int skipped = -1;
  for (const Case& c : cases) {
    skipped = c.skip;
    int index = -2;
    bool cycled = false;
    const bool found = grid::TcxCustomGridTableController::FindNextCustomItem(
        c.focused, c.count, c.forward, c.cycle,
        [](grid::TcxCustomGridTableController*, int AIndex) { return AIndex != skipped; }, nullptr, index, cycled);
    EXPECT_EQ(found, c.want != -1) << c.focused << " " << c.count;
    EXPECT_EQ(found ? index : -1, c.want) << c.focused << " " << c.count;
    // The flag is compared only when something was found, as the table makes no claim about it
    // otherwise.
    if (found) { EXPECT_EQ(cycled, c.wantCycled) << c.focused << " " << c.count; }
  }
}

// ---- hit tests --------------------------------------------------------------------------------------

TEST_F(RowsTest, RecordHitTestsNameTheRowCellAndExpandButton) {
  TableRecord::expandable = true;
  makeRows(20, 2);
  const TRect client = view->Info()->ClientBounds();
  const int h = rowHeight();
  // Two columns of 60 end at 120. An x of 5 is in the first, 65 in the second, and 150 is beside
  // the cells, so even at the height of a row nothing is hit.
  struct Case {
    int x, y;
    int code;
    int record;
    int item;
  };
  const Case cases[] = {
      {client.left + 5, client.top + 2, grid::htCell, 0, 0},
      {client.left + 65, client.top + h + 2, grid::htCell, 1, 1},
      {client.left + 150, client.top + 2 * h + 2, grid::htNone, -1, -1},
  };
  for (const Case& c : cases) {
    grid::TcxCustomGridHitTest* hit = view->GetHitTest(c.x, c.y);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), c.code) << c.x << "," << c.y;
    // The cast holds only for a hit test with the cell code, so the record and item are not read
    // for any other.
    if (c.code == grid::htCell) {
      auto* cell = static_cast<grid::TcxGridRecordCellHitTest*>(hit);
      EXPECT_EQ(cell->GridRecord()->Index(), c.record);
      EXPECT_EQ(cell->Item, view->VisibleItems(c.item));
      EXPECT_TRUE(cell->CanClick());
    }
  }
  // A record hit test outlives a refresh: it gives the new record of its row.
  auto* hit = static_cast<grid::TcxGridRecordHitTest*>(view->GetHitTest(client.left + 5, client.top + 3 * h + 2));
  grid::TcxGridRecordHitTest kept;
  // Assign takes over which record was hit, so the copy can be asked again after the records have
  // changed.
  kept.Assign(hit);
  TcxCustomGridRecord* before = kept.GridRecord();
  view->ViewData()->RefreshRecords();
  TcxCustomGridRecord* after = kept.GridRecord();
  ASSERT_NE(after, nullptr);
  // The hit test finds its record again by the row's index and does not rely on the record object
  // it met first, so the fourth row still answers with 3.
  EXPECT_EQ(after->Index(), 3);
  EXPECT_EQ(kept.GridRecordKind(), 0);
  (void)before;
  // Assigning a cell hit test from a plain record hit test keeps its item.
  grid::TcxGridRecordCellHitTest cell;
  cell.Item = view->VisibleItems(1);
  cell.Assign(&kept);
  EXPECT_EQ(cell.Item, view->VisibleItems(1));
  EXPECT_EQ(cell.GridRecordIndex(), 3);
  // The expand button: a record view info that shows one answers 108 over it.
  class ExpandRow : public RowRecordViewInfo {
   public:
    using RowRecordViewInfo::RowRecordViewInfo;
    TRect GetExpandButtonAreaBounds() override { return TRect{Bounds.left, Bounds.top, Bounds.left + 9, Bounds.bottom}; }
  };
  ExpandRow expandRow(rows(), view->ViewData()->GetRecord(0));
  // The button's area is derived from Bounds, so the row must be laid out before the hit test. The
  // area is 9 pixels wide, and the point 3 pixels in lies within it.
  expandRow.MainCalculate(client.left, client.top);
  grid::TcxCustomGridHitTest* expand = expandRow.GetHitTest(ui::TPoint{client.left + 3, client.top + 3});
  ASSERT_NE(expand, nullptr);
  EXPECT_EQ(expand->HitTestCode(), grid::htExpandButton);
  EXPECT_FALSE(static_cast<grid::TcxGridExpandButtonHitTest*>(expand)->CanClick());
  // A left press there toggles the record without focusing it.
  const int focusedBefore = focused();
  // The focus is put on another record first. Were it on record 0, a press that focused its record
  // would go unnoticed.
  controller()->SetFocusedRecordIndex(5);
  Process();
  EXPECT_TRUE(expandRow.MouseDown(expand, ui::TMouseButton::mbLeft, {}));
  EXPECT_TRUE(view->ViewData()->GetRecord(0)->GetExpanded());
  EXPECT_EQ(focused(), 5);
  (void)focusedBefore;
}

TEST_F(RowsTest, AClickOnACellFocusesItsRecordAndItem) {
  makeRows(100);
  controller()->SetFocusedRecordIndex(0);
  controller()->SetFocusedItemIndex(0);
  Process();
  const int h = rowHeight();
  RowRecordViewInfo* target = row(4);
  const ui::TRect cell = target->cells[2]->Bounds;
  // The headless mouse works in screen coordinates, while the cell's bounds are those of the site.
  const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{cell.left + 5, cell.top + h / 2});
  win::headless::Click(p.x, p.y);
  Process();
  EXPECT_EQ(focused(), 4);
  EXPECT_EQ(controller()->FocusedItemIndex(), 2);
  // The row is looked up again after the click and not taken from target, as the focus change may
  // have brought a new layout.
  EXPECT_TRUE(row(4)->cells[2]->GetFocused());
  EXPECT_FALSE(row(0)->Focused());
}

TEST_F(RowsTest, AHitTestOnTheNewItemRowGivesTheNewItemRecord) {
  makeRows(3);
  view->Data()->newItemRow = true;
  // The flag alone makes no record. This call brings the view data in line with it, and only then
  // does NewItemRecord give one.
  view->ViewData()->CheckNewItemRecord();
  TcxCustomGridRecord* newItem = view->ViewData()->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  grid::TcxGridRecordHitTest hit;
  hit.SetGridRecord(newItem);
  // The kind keeps the two sorts of record apart: 1 for the new-item record, 0 for an ordinary one
  // as in the test above. An index alone would not name the new-item record.
  EXPECT_EQ(hit.GridRecordKind(), 1);
  EXPECT_EQ(hit.GridRecord(), newItem);
  hit.SetGridRecord(nullptr);
  // Null is a permitted record: it clears the hit test, and the index then reads -1.
  EXPECT_EQ(hit.GridRecord(), nullptr);
  EXPECT_EQ(hit.GridRecordIndex(), -1);
}

// ---- record changes ---------------------------------------------------------------------------------

TEST_F(RowsTest, RecordChangesRepaintOnlyRecordsOnScreen) {
  makeRows(100);
  // Off screen: nothing is posted.
  g->BeginUpdate();
  view->ViewData()->GetRecord(80)->Invalidate();
  // The update is locked, so changes wait and can be counted. Record 80 is below the screen and
  // adds none; record 1 is visible and adds one.
  EXPECT_EQ(g->PendingChangeCount(), 0);
  view->ViewData()->GetRecord(1)->Invalidate();
  EXPECT_EQ(g->PendingChangeCount(), 1);
  view->ViewData()->GetRecord(1)->Invalidate();
  g->EndUpdate();
  Process();
  // Compatibility with other changes of the same view.
  grid::TcxGridRecordChange change(view, view->ViewData()->GetRecord(1), 1);
  grid::TcxGridLayoutChange layout(view);
  grid::TcxGridSizeChange size(view);
  grid::TcxGridDataChange dataChange(view);
  RowView* other = g->CreateView<RowView>();
  grid::TcxGridLayoutChange otherLayout(other);
  grid::TcxGridLayoutChange noView(nullptr);
  // Changes are compatible when they belong to the same view, whatever their kind. A layout change
  // of another view or of no view is not.
  EXPECT_TRUE(change.IsCompatibleWith(&layout));
  EXPECT_TRUE(change.IsCompatibleWith(&size));
  EXPECT_TRUE(change.IsCompatibleWith(&dataChange));
  EXPECT_FALSE(change.IsCompatibleWith(&otherLayout));
  EXPECT_FALSE(change.IsCompatibleWith(&noView));
  EXPECT_FALSE(dataChange.IsLockable());
  grid::TcxGridFocusedRecordChange focusChange(view, 0, 1, 0, 1, false);
  EXPECT_FALSE(focusChange.CanExecuteWhenLocked());
  // A record that left the screen before its change runs is not touched.
  grid::TcxGridRecordChange late(view, view->ViewData()->GetRecord(2), 2);
  // The change was made while record 2 was on the screen. By the time it runs the record has no
  // view info, and Execute must cope with that null.
  controller()->SetTopRecordIndex(50);
  Process();
  EXPECT_EQ(late.RecordViewInfo(), nullptr);
  late.Execute();
  other->Free();
}

TEST_F(RowsTest, MovingTheFocusBetweenTwoRowsOnScreenRepaintsThoseTwo) {
  makeRows(100);
  controller()->SetFocusedRecordIndex(2);
  controller()->SetFocusedItemIndex(0);
  Process();
  std::vector<int> recalculated;
  // The hook is static and notes the record of every view info that is recalculated.
  RowRecordViewInfo::onRecalculate = [&](RowRecordViewInfo* r) { recalculated.push_back(r->GridRecord()->Index()); };
  int focusEvents = 0;
  // The handler checks the order of its arguments too: the record that lost the focus comes first,
  // then the one that got it.
  view->SetOnFocusedRecordChanged(grid::TcxCustomGridTableView::TFocusedRecordChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableView*, TcxCustomGridRecord* APrev, TcxCustomGridRecord* AFocused, bool) {
        ++focusEvents;
        EXPECT_EQ(APrev->Index(), 2);
        EXPECT_EQ(AFocused->Index(), 5);
      }));
  controller()->SetFocusedRecordIndex(5);
  Process();
  // The hook refers to the local vector, so it is taken off as soon as the move is done.
  RowRecordViewInfo::onRecalculate = nullptr;
  // Which of the two rows is recalculated first does not matter, so the indexes are sorted before
  // they are compared.
  std::sort(recalculated.begin(), recalculated.end());
  EXPECT_EQ(recalculated, (std::vector<int>{2, 5}));
  EXPECT_EQ(focusEvents, 1);
  // The focused row's cells show the selection colours, the others not.
  EXPECT_TRUE(row(5)->Focused());
  EXPECT_TRUE(row(5)->Selected());
  EXPECT_FALSE(row(2)->Selected());
  // The focused cell itself keeps the content look (InvertSelect).
  ASSERT_EQ(controller()->FocusedItemIndex(), 0);
  // Item 0 has the focus, so its cell is left out of the selection colours, while item 1 in the
  // same row takes them.
  EXPECT_FALSE(view->DrawDataCellSelected(row(5)->GridRecord(), view->VisibleItems(0)));
  EXPECT_TRUE(view->DrawDataCellSelected(row(5)->GridRecord(), view->VisibleItems(1)));
  EXPECT_NE(row(5)->cells[1]->Params.Color, row(2)->cells[1]->Params.Color);
  core::TcxViewParams selection;
  view->Styles()->GetSelectionParams(row(5)->GridRecord(), view->VisibleItems(1), selection);
  // The colour is compared with what the styles give for the selection, in the cell itself and in
  // the style its editor draws with. The two have to agree, or the text would stand on another
  // background.
  EXPECT_EQ(row(5)->cells[1]->Params.Color, selection.Color);
  EXPECT_EQ(row(5)->cells[1]->Style()->GetColor(), selection.Color);
}

// ---- data cells ----------------------------------------------------------------------------------------

TEST_F(RowsTest, DataCellsMeasureThroughTheirEditorAndDrawTheFocusRectOnlyWithoutInvertSelect) {
  makeRows(10);
  grid::TcxGridTableDataCellViewInfo* cell = row(1)->cells[1].get();
  // Without auto height the item's default height; a cell too narrow for any
  // text measures nothing and falls back to it too.
  EXPECT_EQ(cell->GetHeight(), rowHeight());
  view->OptionsView()->SetCellAutoHeight(true);
  Process();
  view->VisibleItems(1)->SetWidth(view->VisibleItems(1)->MinWidth());
  Process();
  // The cell is fetched again after each change of layout, because the view infos may have been
  // made anew.
  cell = row(1)->cells[1].get();
  EXPECT_TRUE(cell->CanAutoHeight());
  // At its smallest width the cell may have no room for text to measure. It must still report a
  // height above 0.
  EXPECT_GT(cell->GetHeight(), 0);
  view->OptionsView()->SetCellAutoHeight(false);
  controller()->SetFocusedRecordIndex(1);
  controller()->SetFocusedItemIndex(1);
  Process();
  cell = row(1)->cells[1].get();
  EXPECT_TRUE(cell->GetFocused());
  EXPECT_FALSE(row(1)->cells[0]->GetFocused());
  // Exactly one of the two draws the rectangle: with InvertSelect on it is the row, with it off
  // the focused cell. The checks below show the change-over.
  EXPECT_FALSE(cell->HasFocusRect());  // InvertSelect is on by default
  EXPECT_TRUE(row(1)->HasFocusRect());
  view->OptionsSelection()->SetInvertSelect(false);
  Process();
  cell = row(1)->cells[1].get();
  EXPECT_TRUE(cell->HasFocusRect());
  EXPECT_FALSE(row(1)->HasFocusRect());
}

TEST_F(RowsTest, AnEmptyViewShowsTheNoDataTextAndThenCannotCopyScroll) {
  makeRows(0);
  auto* painter = static_cast<grid::TcxCustomGridTablePainter*>(view->Painter());
  EXPECT_TRUE(view->Info()->GetNoDataInfoTextAreaVisible());
  EXPECT_EQ(view->Info()->GetNoDataInfoText(), u"<No data to display>");
  EXPECT_EQ(view->Info()->GetNoDataInfoTextAreaBounds(), view->Info()->ClientBounds());
  // While the text is shown it takes up the whole client area, and the content may not be moved by
  // copying. Once the text is taken away the same shift is allowed.
  EXPECT_FALSE(painter->CanOffset(1, 0, 0));
  view->OptionsView()->SetNoDataToDisplayInfoText(u"");
  EXPECT_FALSE(view->Info()->GetNoDataInfoTextAreaVisible());
  EXPECT_TRUE(painter->CanOffset(1, 0, 0));
}

// ---- parts ---------------------------------------------------------------------------------------------

class StripPart : public grid::TcxCustomGridPartViewInfo {
 public:
  // A strip of fixed height at a chosen side. It takes the full width and does not scroll
  // sideways, so only its height and its place in the stack decide its bounds.
  StripPart(grid::TcxCustomGridTableViewInfo* AInfo, grid::TcxGridPartAlignment AAlignment, int AHeight)
      : grid::TcxCustomGridPartViewInfo(AInfo), alignment(AAlignment), height(AHeight) {}
  grid::TcxGridPartAlignment GetAlignment() override { return alignment; }
  bool GetIsAutoWidth() override { return true; }
  bool GetIsScrollable() override { return false; }
  grid::TcxGridPartAlignment alignment;
  int height;

 protected:
  int CalculateHeight() override { return height; }
};

TEST_F(RowsTest, PartsStackAboveAndBelowTheRecordsTheFirstOutermost) {
  makeRows(10);
  grid::TcxCustomGridTableViewInfo* info = view->Info();
  const TRect bounds = info->Bounds;
  // The view may have parts of its own. The new ones come after them, so before is also the index
  // of the first strip.
  const int before = info->PartCount();
  auto* outerTop = rtl::Create<StripPart>(info, grid::TcxGridPartAlignment::gpaTop, 10);
  auto* innerTop = rtl::Create<StripPart>(info, grid::TcxGridPartAlignment::gpaTop, 7);
  auto* outerBottom = rtl::Create<StripPart>(info, grid::TcxGridPartAlignment::gpaBottom, 5);
  auto* innerBottom = rtl::Create<StripPart>(info, grid::TcxGridPartAlignment::gpaBottom, 4);
  ASSERT_EQ(info->PartCount(), before + 4);
  for (auto* part : {outerTop, innerTop, outerBottom, innerBottom}) part->MainCalculate();
  // 10 + 7 above and 5 + 4 below. These sums are needed before the client area can be set, so the
  // parts are calculated once for their heights and again for their places.
  EXPECT_EQ(info->PartsTopHeight(), 17);
  EXPECT_EQ(info->PartsBottomHeight(), 9);
  info->SetClientBounds(TRect{bounds.left, bounds.top + 17, bounds.right, bounds.bottom - 9});
  for (auto* part : {outerTop, innerTop, outerBottom, innerBottom}) part->MainCalculate();
  EXPECT_EQ(outerTop->Bounds, (TRect{bounds.left, bounds.top, bounds.right, bounds.top + 10}));
  EXPECT_EQ(innerTop->Bounds, (TRect{bounds.left, bounds.top + 10, bounds.right, bounds.top + 17}));
  EXPECT_EQ(outerBottom->Bounds, (TRect{bounds.left, bounds.bottom - 5, bounds.right, bounds.bottom}));
  // The strips at the bottom stack upwards from the edge: the first takes the last 5 pixels, the
  // second the 4 above them, from bottom - 9 to bottom - 5.
  EXPECT_EQ(innerBottom->Bounds, (TRect{bounds.left, bounds.bottom - 9, bounds.right, bounds.bottom - 5}));
  // Moving a part changes its place in the stack.
  innerTop->SetIndex(before);
  EXPECT_EQ(innerTop->Index(), before);
  for (auto* part : {outerTop, innerTop, outerBottom, innerBottom}) part->MainCalculate();
  // At index before, the inner strip comes ahead of the outer one and takes the top edge.
  EXPECT_EQ(innerTop->Bounds.top, bounds.top);
  for (auto* part : {outerTop, innerTop, outerBottom, innerBottom}) part->Free();
  // Freeing a part takes it out of the view info's list, so the view is left as it was found.
  EXPECT_EQ(info->PartCount(), before);
}

// ---- navigator -----------------------------------------------------------------------------------------

TEST_F(RowsTest, TheNavigatorSharesTheScrollBarStripAndTellsTheRecordPosition) {
  makeRows(100);
  grid::TcxGridViewNavigator* navigator = view->Navigator();
  EXPECT_FALSE(navigator->Visible());
  // The navigator's own question is off by default. The view has its own option for confirming a
  // deletion, and the user should not be asked twice.
  EXPECT_FALSE(navigator->Buttons()->ConfirmDelete());
  EXPECT_EQ(view->NavigatorButtons(), navigator->Buttons());
  grid::TcxNavigatorSiteViewInfo* site = view->Info()->NavigatorSiteViewInfo();
  const TRect clientWithout = view->Info()->ClientBounds();
  view->changeKinds.clear();
  navigator->SetVisible(true);
  navigator->SetVisible(true);
  // The second call sets what is already set and reports nothing, so only one size change is
  // noted.
  EXPECT_EQ(view->changeKinds, (std::vector<grid::TcxGridViewChangeKind>{grid::TcxGridViewChangeKind::vcSize}));
  Process();
  ASSERT_TRUE(site->GetVisible());
  const int height = site->Height();
  EXPECT_GT(height, 0);
  // The strip takes its height from the bottom of the client area, and the rows lose exactly that
  // much.
  EXPECT_EQ(view->Info()->ClientBounds().bottom, clientWithout.bottom - height);
  // Measured once per calculation of the view.
  const int measured = site->MeasureCount();
  view->LayoutChanged();
  Process();
  // The height is asked for several times during a calculation but measured once. The difference
  // is taken so that earlier calculations do not count.
  EXPECT_EQ(site->MeasureCount() - measured, 1);
  // Its hit test answers under it.
  const TRect nav = site->Bounds;
  grid::TcxCustomGridHitTest* hit = view->GetHitTest((nav.left + nav.right) / 2, (nav.top + nav.bottom) / 2);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), grid::htNavigator);
  // The info panel reads the focused data row and the row count.
  navigator->InfoPanel()->SetDisplayMask(u"[RecordIndex] de [RecordCount]");
  navigator->InfoPanel()->SetVisible(true);
  controller()->SetFocusedRecordIndex(2);
  Process();
  // The panel counts from 1, so record index 2 reads as 3.
  EXPECT_EQ(navigator->InfoPanel()->GetFormattedText(), u"3 de 100");
  // A size change of the navigator relayouts; a change of its properties repaints.
  view->changeKinds.clear();
  view->Info()->NavigatorChanged(data::TcxNavigatorChangeType::nctSize);
  view->Info()->NavigatorChanged(data::TcxNavigatorChangeType::nctProperties);
  EXPECT_EQ(view->changeKinds, (std::vector<grid::TcxGridViewChangeKind>{grid::TcxGridViewChangeKind::vcLayout,
                                                                         grid::TcxGridViewChangeKind::vcProperty}));
  // Its buttons act on the view; delete asks nothing more than the view's option.
  view->OptionsData()->SetDeletingConfirmation(false);
  view->DoAction(data::NBDI_DELETE);
  // The delete button removed record 2 without a question. 99 records are left, so the last one is
  // 98.
  EXPECT_EQ(view->DataController()->GetRowCount(), 99);
  view->DoAction(data::NBDI_LAST);
  Process();
  EXPECT_EQ(focused(), 98);
  view->DoAction(data::NBDI_FIRST);
  Process();
  EXPECT_EQ(focused(), 0);
  view->DoAction(data::NBDI_NEXT);
  Process();
  EXPECT_EQ(focused(), 1);
  // Record 1 of 99 has neighbours on both sides, so it is neither the beginning nor the end.
  EXPECT_TRUE(view->IsBof() == false && view->IsEof() == false);
  // Hidden again: it takes no room and gets no mouse.
  navigator->SetVisible(false);
  Process();
  EXPECT_EQ(view->Info()->ClientBounds().bottom, clientWithout.bottom);
}

// ---- a million records -------------------------------------------------------------------------------

class MillionRows : public RowsTest {
 protected:
  // Records and record view infos each key makes, at most.
  struct Counts {
    int maxRecords = 0;
    int maxViewInfos = 0;
  };
  // Runs the same keys over any number of records and returns the largest cost of a single step.
  // The result of a short table can then be compared with that of a very long one.
  Counts run(int ARecords) {
    makeRows(ARecords, 1, 300, 400);
    controller()->SetFocusedRecordIndex(0);
    Process();
    Counts counts;
    // The made counters only matter as differences, so they are read before and after the action.
    // Process belongs to the step, because the layout it triggers is where the records and view
    // infos are made.
    auto step = [&](auto&& AAction) {
      const int records = TableRecord::made;
      const int infos = rowViewInfosMade();
      AAction();
      Process();
      counts.maxRecords = std::max(counts.maxRecords, TableRecord::made - records);
      counts.maxViewInfos = std::max(counts.maxViewInfos, rowViewInfosMade() - infos);
    };
    step([&] { key(win::VK_END, {ui::ssCtrl}); });
    EXPECT_EQ(focused(), ARecords - 1);
    EXPECT_EQ(controller()->LastVisibleRecordIndex(), ARecords - 1);
    step([&] { key(win::VK_HOME, {ui::ssCtrl}); });
    EXPECT_EQ(focused(), 0);
    EXPECT_EQ(controller()->TopRecordIndex(), 0);
    for (int i = 0; i < 50; ++i) step([&] { key(win::VK_NEXT); });
    const int page = view->Info()->VisibleRecordCount();
    // The first press only moves the focus to the last visible row, page - 1. Each of the other 49
    // adds a page, which makes 50 * page - 1.
    EXPECT_EQ(focused(), 50 * page - 1);
    // The thumb dragged to the middle.
    step([&] {
      // Scroll takes the position by reference, so it needs a variable.
      int pos = ARecords / 2;
      view->Controller()->Scroll(core::TScrollBarKind::sbVertical, ui::scTrack, pos);
    });
    EXPECT_EQ(controller()->TopRecordIndex(), ARecords / 2);
    controller()->SetFocusedRecordIndex(ARecords / 2);
    Process();
    for (int i = 0; i < 200; ++i) step([&] { key(win::VK_DOWN); });
    EXPECT_EQ(focused(), ARecords / 2 + 200);
    EXPECT_EQ(controller()->LastVisibleRecordIndex(), ARecords / 2 + 200);
    // The focus came down to the bottom row, so the top record is page - 1 above it. The view has
    // one column, so the text is ten times the record's index.
    EXPECT_EQ(row(0)->cells[0]->Text(), rtl::IntToStr((ARecords / 2 + 200 - page + 1) * 10));
    return counts;
  }
};

TEST_F(MillionRows, KeysAndTheThumbMakeAtMostAPageOrTwoOfRecordsAndViewInfos) {
  const Counts small = run(1000);
  // The first grid is freed before the second run makes its own and takes over g and view.
  g->Free();
  Process();
  const Counts large = run(1000000);
  const int page = view->Info()->VisibleRecordCount();
  // A jump lays out one screen; nothing grows with the record count.
  EXPECT_LE(large.maxViewInfos, page + 2);
  EXPECT_LE(large.maxRecords, page + 2);
  // A thousand times as many records must not cost one view info more in a single step.
  EXPECT_EQ(large.maxViewInfos, small.maxViewInfos);
  EXPECT_LE(small.maxRecords, page + 2);
  // Over the whole run the records that stay made are limited by the number of screens shown, a
  // small part of the million.
  EXPECT_LE(view->ViewData()->MadeRecordCount(), 60 * (page + 2));
  EXPECT_EQ(controller()->VisibleRecordCountMeasureCount(), 0);
}


// ---- grid mode ----------------------------------------------------------------------------------------

namespace grid_mode {

// A dataset-bound data controller answering the grid's interface: it counts
// what the table controller asks of it and may take page scrolls itself.
class GridModeDataController : public data::TcxDBDataController, public grid::IcxGridDataController {
 public:
  explicit GridModeDataController(rtl::TComponent* AOwner) : data::TcxDBDataController(AOwner) {}
  // The factory of GridModeRowView creates the controller with the view as its owner, which is
  // what makes this cast valid.
  grid::TcxCustomGridTableView* View() const { return static_cast<grid::TcxCustomGridTableView*>(GetOwner()); }
  rtl::TObject* GetItem(int AIndex) const override { return View()->Items(AIndex); }
  void CheckGridModeBufferCount() override { ++recounts; }
  // False leaves a scroll by one record to the table controller.
  bool DoScroll(bool) override { return false; }
  // Notes every offer, taken or not. When it takes one it moves by 7 records, and the return value
  // tells the table controller whether the page scroll has been dealt with.
  bool DoScrollPage(bool AForward) override {
    pageScrolls.push_back(AForward);
    if (takePages) Scroll(AForward ? 7 : -7);
    return takePages;
  }
  grid::TcxGridItemDataBindingClass GetItemDataBindingClass() override {
    return [](grid::TcxCustomGridTableItem* AItem) { return rtl::Create<grid::TcxGridItemDataBinding>(AItem); };
  }
  grid::TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override {
    return [](grid::TcxGridItemDataBinding* ABinding) -> editors::TcxCustomEditDefaultValuesProvider* {
      return rtl::Create<grid::TcxGridDefaultValuesProvider>(ABinding);
    };
  }
  bool GetNavigatorIsBof() override { return IsBOF(); }
  bool GetNavigatorIsEof() override { return IsEOF(); }
  // The -1 here and below, and the false of SetScrollBarPos, say that this controller has no
  // scroll bar figures of its own. The table controller then works them out from the buffer and
  // its open ends.
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetScrollBarPos(int) override { return false; }
  int recounts = 0;
  bool takePages = false;
  std::vector<bool> pageScrolls;
};

class GridModeRowView : public RowView {
  RTL_CLASS(GridModeRowView, RowView)

 public:
  using RowView::RowView;
  GridModeDataController* Grid() const { return static_cast<GridModeDataController*>(DataController()); }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override {
    return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
      return rtl::Create<GridModeDataController>(AView);
    };
  }
};

}  // namespace grid_mode

class GridModeRows : public RowsTest {
 protected:
  // Builds a table with the IDs 1 to ARows and a view on it that loads ABuffer records at a time.
  // The ID is one more than the record's place in the table, so the record at place 0 has ID 1.
  void bind(int ARows, int ABuffer) {
    table = std::make_unique<db::TCustomMemDataSet>(nullptr);
    table->FieldDefs()->Add(u"ID", db::ftInteger);
    table->CreateDataSet();
    for (int i = 1; i <= ARows; ++i) table->AppendRecord({rtl::Variant(i)});
    table->First();
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(table.get());
    g = PlaceGrid(0, 0, 300, 200);
    gridView = g->CreateView<grid_mode::GridModeRowView>();
    g->Levels()->Add()->SetGridView(gridView);
    // The helpers of RowsTest work on view, so it points to the same object as gridView.
    view = gridView;
    grid::TcxCustomGridTableItem* item = gridView->CreateItem();
    item->SetWidth(80);
    gridView->Grid()->ChangeFieldName(item->Index(), u"ID");
    // The field, the buffer size and the grid mode are set before the data source, so the first
    // loading of data already works with the buffer.
    gridView->Grid()->DataModeController()->SetGridModeBufferCount(ABuffer);
    gridView->Grid()->DataModeController()->SetGridMode(true);
    gridView->Grid()->SetDataSource(source.get());
    g->SetFocus();
    Process();
  }
  void TearDown() override {
    // The grid reads through the source from the table, so it is freed first, then the source,
    // then the table. A test that ended before its grid was made has nothing to free here.
    if (g) g->Free();
    Process();
    source.reset();
    table.reset();
    RowsTest::TearDown();
  }
  int currentId() { return table->FieldByName(u"ID")->AsInteger(); }
  std::unique_ptr<db::TCustomMemDataSet> table;
  std::unique_ptr<db::TDataSource> source;
  grid_mode::GridModeRowView* gridView = nullptr;
};

TEST_F(GridModeRows, TheScrollBarHasAnExtraPositionPerOpenEndAndPagesGoToTheDataControllerFirst) {
  bind(200, 20);
  grid::TcxCustomGridTableController* c = gridView->Controller();
  ASSERT_TRUE(gridView->DataController()->IsGridMode());
  // The table has 200 records, but the view knows only the 20 in the buffer.
  ASSERT_EQ(gridView->ViewData()->RecordCount(), 20);
  // At the start only the end is open.
  EXPECT_TRUE(gridView->DataController()->IsBOF());
  EXPECT_EQ(c->GetScrollBarOffsetBegin(), 0);
  EXPECT_EQ(c->GetScrollBarOffsetEnd(), 1);
  // 20 buffered records, nothing extra at the beginning and one position for the records that
  // follow: 21. With both ends open it is 22.
  EXPECT_EQ(c->GetScrollBarRecordCount(), 21);
  // Down past the buffer's last record scrolls the data set: both ends open.
  c->SetFocusedRecordIndex(19);
  Process();
  c->GoToNext();
  Process();
  // Buffer record 19 is ID 20. There is no next record in the buffer, so the data set moves on to
  // ID 21, and the start of the table is no longer in view.
  EXPECT_EQ(currentId(), 21);
  EXPECT_FALSE(gridView->DataController()->IsBOF());
  EXPECT_EQ(c->GetScrollBarOffsetBegin(), 1);
  EXPECT_EQ(c->GetScrollBarRecordCount(), 22);
  // A page scroll is offered to the data controller first.
  gridView->Grid()->takePages = true;
  const int before = currentId();
  c->ScrollPage(true);
  Process();
  EXPECT_EQ(gridView->Grid()->pageScrolls, std::vector<bool>{true});
  // The data controller took the page and moved the data set itself, so the current record is
  // another one.
  EXPECT_NE(currentId(), before);
  gridView->Grid()->takePages = false;
  const int top = c->TopRecordIndex();
  c->ScrollPage(true);
  Process();
  // The offer is made again and refused, and the table controller then does the page scroll
  // itself.
  EXPECT_EQ(gridView->Grid()->pageScrolls.size(), 2u);
  EXPECT_GE(c->TopRecordIndex(), top);
  // At the end only the beginning is open.
  c->GoToLast();
  Process();
  EXPECT_TRUE(gridView->DataController()->IsEOF());
  EXPECT_EQ(currentId(), 200);
  // At the last record nothing follows, so the extra position at the end is gone, while the one at
  // the beginning remains.
  EXPECT_EQ(c->GetScrollBarOffsetEnd(), 0);
  EXPECT_EQ(c->GetScrollBarOffsetBegin(), 1);
}

TEST_F(GridModeRows, TheBufferRecountRunsOnceAfterThePostAndCanBeCancelled) {
  bind(100, 20);
  grid::TcxCustomGridTableController* c = gridView->Controller();
  c->PostGridModeBufferCountUpdate();
  c->PostGridModeBufferCountUpdate();
  // The two posts become one pending recount, and nothing runs inside the call itself.
  EXPECT_TRUE(c->IsGridModeBufferCountUpdatePending());
  EXPECT_EQ(gridView->Grid()->recounts, 0);
  // A short while of timer time lets the pending recount run. It runs once for both posts and
  // clears the pending state.
  Advance(20);
  EXPECT_FALSE(c->IsGridModeBufferCountUpdatePending());
  EXPECT_EQ(gridView->Grid()->recounts, 1);
  c->PostGridModeBufferCountUpdate();
  // The cancel comes before any time has passed, so the posted recount never runs and the count
  // stays at 1.
  c->CancelGridModeBufferCountUpdate();
  Advance(20);
  EXPECT_EQ(gridView->Grid()->recounts, 1);
}
}  // namespace
}  // namespace grid_test
