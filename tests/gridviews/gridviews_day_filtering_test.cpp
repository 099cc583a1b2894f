// Filtering a date-time column by day: with the view's and the column's
// IgnoreTimeForFiltering on, the filter value list offers each day once with
// its date text, and choosing a day keeps every row of that day, whatever
// its time; the dataset-bound view does the same over a DATETIME field.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/data/cxDataStorage.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/grid/cxGridFilterValues.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {
namespace {

// The division by 1440.0 turns minutes of the day into the fraction of a day that TDateTime adds
// to its date: 17:30 is 1050 minutes, so about 0.729. An integer divisor would truncate each of
// these times to midnight.
rtl::TDateTime dayFilteringAt(int ADay, int AHour, int AMinute) {
  return rtl::EncodeDate(2026, 12, ADay) + (AHour * 60 + AMinute) / 1440.0;
}

// The values part of the item's filter value list: "text" per entry.
std::vector<rtl::String> dayFilteringValues(grid::TcxCustomGridTableView* AView, grid::TcxCustomGridTableItem* AItem,
                                            std::unique_ptr<grid::TcxGridFilterValueList>& AList) {
  // The list goes back through AList, replacing the caller's previous one, because ApplyFilter
  // needs the same list and index that produced the texts.
  AList = AView->ViewData()->CreateFilterValueList();
  AItem->DataBinding()->GetFilterValues(AList.get(), false, true, true);
  std::vector<rtl::String> texts;
  // Entries before StartValueIndex are not column values, so the loop skips them.
  for (int i = AList->StartValueIndex(); i < AList->Count(); ++i) texts.push_back(AList->Items(i)->DisplayText());
  return texts;
}

// Expects the five rows both tests load: 08:00, 17:30 and 23:59 on day 1, and 09:15 twice on day
// 2. The view's option must be on at entry; the column's own option is left off on return.
void dayFilteringExpect(grid::TcxCustomGridTableView* AView, grid::TcxCustomGridTableItem* AItem) {
  editors::TcxCustomEditProperties* properties = AItem->GetProperties();
  ASSERT_NE(properties, nullptr);
  // The expected texts come from the column's own properties, so the check does not depend on the
  // date format in use.
  const rtl::String first = properties->GetDisplayText(rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 1)), true);
  const rtl::String second = properties->GetDisplayText(rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 2)), true);
  // With equal texts the list comparison below could not tell the two days apart.
  ASSERT_NE(first, second);
  std::unique_ptr<grid::TcxGridFilterValueList> list;
  EXPECT_EQ(dayFilteringValues(AView, AItem, list), (std::vector<rtl::String>{first, second}));
  // Choosing the first day keeps its three rows.
  list->ApplyFilter(AItem, list->StartValueIndex(), nullptr, true, true);
  EXPECT_EQ(AView->DataController()->GetRowCount(), 3);
  // Without this the day 1 filter would still hold while the next choice is counted.
  AView->DataController()->Filter()->Clear();
  // The column's own option off: every time is a value of its own.
  AItem->Options()->SetIgnoreTimeForFiltering(false);
  // Five rows give four values, since both 09:15 rows share one.
  EXPECT_EQ(dayFilteringValues(AView, AItem, list).size(), 4u);
  list->ApplyFilter(AItem, list->StartValueIndex(), nullptr, true, true);
  // The first value is now 08:00 on day 1, which a single row holds.
  EXPECT_EQ(AView->DataController()->GetRowCount(), 1);
  AView->DataController()->Filter()->Clear();
}

// The days are interleaved, so the rows of one day are not adjacent, and the repeated 09:15
// separates counting values from counting rows.
const rtl::TDateTime kDayFilteringTimes[] = {dayFilteringAt(1, 8, 0), dayFilteringAt(2, 9, 15), dayFilteringAt(1, 17, 30),
                                             dayFilteringAt(1, 23, 59), dayFilteringAt(2, 9, 15)};

TEST_F(GridViewsTest, AColumnIgnoringTheTimeFiltersByDay) {
  TcxGridColumn* day = addColumn("day");
  day->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors_ext::TcxDateEditProperties>(AOwner);
  });
  day->DataBinding()->SetValueTypeClass(data::TcxDateTimeValueType::Instance());
  view->DateTimeHandling()->SetFilters({});
  view->DateTimeHandling()->SetIgnoreTimeForFiltering(true);
  auto* dc = view->DataController();
  dc->SetRecordCount(5);
  for (int r = 0; r < 5; ++r) dc->SetValue(r, 0, rtl::VarFromDateTime(kDayFilteringTimes[r]));
  Process();
  dayFilteringExpect(view, day);
}

TEST_F(GridViewsTest, ADatasetBoundColumnIgnoringTheTimeFiltersByDay) {
  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection = data_test::openSqliteConnection(folder.path());
  connection->ExecSQL(u"CREATE TABLE d (id INTEGER PRIMARY KEY, at DATETIME)");
  for (int r = 0; r < 5; ++r) {
    // Repeats the day pattern of kDayFilteringTimes: r = 1 inserts (2, '2026-12-02 09:15:00'). The
    // literal 0 before the day suits one-digit days only.
    const int day = r == 1 || r == 4 ? 2 : 1;
    const char* times[] = {"08:00", "09:15", "17:30", "23:59", "09:15"};
    connection->ExecSQL(rtl::S("INSERT INTO d (id, at) VALUES (" + std::to_string(r + 1) + ", '2026-12-0" +
                               std::to_string(day) + " " + times[r] + ":00')"));
  }
  auto query = std::make_unique<dac::TQuery>(nullptr);
  query->SetConnection(connection.get());
  // Ordering by id keeps the records in insertion order.
  query->SQL().SetText(u"select at from d order by id");
  query->Open();
  auto source = std::make_unique<db::TDataSource>(nullptr);
  source->SetDataSet(query.get());
  auto* bound = grid->CreateView<gridviews::TcxGridDBTableView>();
  level->SetGridView(bound);
  bound->DateTimeHandling()->SetFilters({});
  bound->DateTimeHandling()->SetIgnoreTimeForFiltering(true);
  gridviews::TcxGridDBColumn* at = bound->CreateColumn();
  at->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors_ext::TcxDateEditProperties>(AOwner);
  });
  at->DataBinding()->SetFieldName(u"at");
  bound->DataController()->SetDataSource(source.get());
  Process();
  ASSERT_EQ(bound->DataController()->GetRecordCount(), 5);
  // Checked before the helper runs, while the column's own option is still untouched, so a failure
  // here points to the option and not to the value list.
  ASSERT_TRUE(at->CanIgnoreTimeForFiltering());
  dayFilteringExpect(bound, at);
  // The fixture's view returns to the level and the bound view lets go of its source before the
  // local source, query and connection are destroyed, in that order, at the end of the test.
  level->SetGridView(view);
  bound->DataController()->SetDataSource(nullptr);
  Process();
}

}  // namespace
}  // namespace gridviews_test
