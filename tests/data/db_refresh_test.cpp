// Smart refresh of the dataset-bound controller in loaded mode: deleting a
// record (the focused one, or a selection by key) and posting a record typed
// in the new-item row keep every other loaded record instead of reading the
// dataset again. Each case runs on a memory table and on an SQLite query.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lib/data/cxDBData.h"
#include "tests/data/db_controller_support.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "tests/support/test_support.h"

namespace {

using data::TcxDBDataController;
using rtl::String;
using rtl::Variant;

// Fills both sources and gives the expected counts. The delete cases name IDs chosen for twelve
// rows, such as 12 as the last one, so they must change along with this number.
constexpr int kDbRefreshRows = 12;

using DbRefreshController = data_test::CountingDBController;

enum class DbRefreshSource { Memory, SQLite };

// The result becomes part of the test names, so it has to stay free of spaces and punctuation.
std::string dbRefreshSourceName(DbRefreshSource ASource) {
  return ASource == DbRefreshSource::Memory ? "memory" : "sqlite";
}

// ID 1..12 and NAME "n<ID>" in ID order, loaded with ID as the key and smart
// refresh on. Sorted by NAME the rows show IDs 1 10 11 12 2 3 4 5 6 7 8 9,
// so a row's neighbours are records before and after it alike.
class DbRefreshFixture : public testing::Test {
 protected:
  // Fills `data` from either source with the same records, then sets up one controller on top, so
  // the tests need not know which source they run on. An ASSERT in here leaves only this function,
  // so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
  void open(DbRefreshSource ASource) {
    if (ASource == DbRefreshSource::Memory) {
      auto table = std::make_unique<db::TCustomMemDataSet>(nullptr);
      table->FieldDefs()->Add(u"ID", db::ftInteger);
      table->FieldDefs()->Add(u"NAME", db::ftString, 20);
      table->CreateDataSet();
      for (int i = 1; i <= kDbRefreshRows; ++i) table->AppendRecord({Variant(i), Variant(u"n" + rtl::IntToStr(i))});
      data = std::move(table);
    } else {
      connection = data_test::openSqliteConnection(folder.path());
      connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, name VARCHAR(20))");
      // The recursive query counts x from 1 up to kDbRefreshRows and stores 'n' || x as the name,
      // the same values the memory table gets.
      connection->ExecSQL(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                          rtl::IntToStr(kDbRefreshRows) + u") INSERT INTO itens (id, name) SELECT x, 'n' || x FROM c");
      data = data_test::openItensQuery(connection.get(), u"select id, name from itens order by id");
    }
    data->First();
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(data.get());
    dc = std::make_unique<DbRefreshController>();
    id = dc->addItem(u"ID");
    name = dc->addItem(u"NAME");
    dc->SetKeyFieldNames(u"ID");
    // Set before the data source is attached, so the first load already runs in this mode.
    dc->DataModeController()->SetSmartRefresh(true);
    dc->SetDataSource(source.get());
    // Checks that the mode is really in effect; without it the counts of loads below would test
    // something else.
    ASSERT_TRUE(dc->IsSmartRefresh());
    ASSERT_EQ(dc->GetRecordCount(), kDbRefreshRows);
  }
  void TearDown() override {
    dc.reset();
    source.reset();
    data.reset();
    connection.reset();
  }

  // The sorting itself may load records, so the counter starts over afterwards and only the tested
  // action is counted.
  void sortByName() {
    dc->ChangeSorting(name, data::soAscending);
    dc->loads = 0;
  }
  // Rows follow the sorting and records don't, so the row is first turned into its record index.
  int idAtRow(int row) { return dc->GetValue(dc->GetRowInfo(row).RecordIndex, id).AsInteger(); }
  int rowOfId(int value) {
    for (int r = 0; r < dc->GetRowCount(); ++r)
      if (idAtRow(r) == value) return r;
    return -1;
  }
  int focusedId() {
    const int record = dc->GetFocusedRecordIndex();
    return record >= 0 ? dc->GetValue(record, id).AsInteger() : -1;
  }
  // Where the dataset stands, as opposed to focusedId(), which is where the controller stands. The
  // tests compare both.
  int currentId() { return data->FieldByName(u"ID")->AsInteger(); }
  std::vector<int> rowIds() {
    std::vector<int> ids;
    for (int r = 0; r < dc->GetRowCount(); ++r) ids.push_back(idAtRow(r));
    return ids;
  }
  // Walks the whole dataset and leaves it at its end, so check the current record before calling
  // this.
  std::set<int> datasetIds() {
    std::set<int> ids;
    for (data->First(); !data->Eof(); data->Next()) ids.insert(currentId());
    return ids;
  }
  // What the rows would show without the deleted IDs.
  static std::vector<int> without(std::vector<int> rows, const std::set<int>& gone) {
    // remove_if keeps the order of the remaining IDs, so the result can be compared with the rows
    // one by one.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&gone](int v) { return gone.count(v) != 0; }), rows.end());
    return rows;
  }

  // The first member, hence destroyed last, after the connection to the database in this folder.
  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<db::TDataSet> data;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<DbRefreshController> dc;
  int id = -1, name = -1;
};

// --- deleting the focused record ---------------------------------------------------------------------
struct DbRefreshDeleteCase {
  const char* what;
  bool sorted;
  int deletedId;
  int focusedAfter;  // the next row's record, the previous row's for the last row
};

// In the sorted cases the neighbour comes from 1 10 11 12 2 ... 9: after 12 the next row is 2, a
// record loaded earlier, and 9 is last, so the focus falls back to 8.
const DbRefreshDeleteCase kDbRefreshDeleteCases[] = {
    {"unsortedMiddleRow", false, 5, 6},
    {"unsortedLastRow", false, 12, 11},
    {"unsortedFirstRow", false, 1, 2},
    {"sortedFirstRow", true, 1, 10},
    {"sortedNextRowHoldsALaterRecord", true, 10, 11},
    {"sortedNextRowHoldsAnEarlierRecord", true, 12, 2},
    {"sortedLastRow", true, 9, 8},
};

class DbRefreshDelete
    : public DbRefreshFixture,
      public testing::WithParamInterface<std::tuple<DbRefreshSource, DbRefreshDeleteCase>> {};

TEST_P(DbRefreshDelete, DeletingTheFocusedRecordDropsItAloneAndFocusesItsNeighbour) {
  const DbRefreshDeleteCase& c = std::get<1>(GetParam());
  ASSERT_NO_FATAL_FAILURE(open(std::get<0>(GetParam())));
  if (c.sorted) sortByName();
  dc->loads = 0;
  const std::vector<int> before = rowIds();
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(rowOfId(c.deletedId)));
  ASSERT_EQ(currentId(), c.deletedId);
  // The dataset goes from the deleted record to the one after it (the one
  // before, for its last record) and from there only to the new focus.
  std::set<int> visited;
  // Attached after the focus has been set, so the list holds only the records the deletion passes
  // through.
  data->SetAfterScroll(db::TDataSetNotifyEvent::fromClosure(
      &visited, [this, &visited](db::TDataSet*) { visited.insert(currentId()); }));
  dc->DeleteFocused();
  // Must be gone before datasetIds() walks the dataset, which would report every record, and
  // before `visited` goes out of scope.
  data->SetAfterScroll({});
  // Follows the dataset's ID order and not the rows. Deleting 12 in the sorted case gives 11 here,
  // while the focus goes to 2, so both are allowed.
  const int following = c.deletedId < kDbRefreshRows ? c.deletedId + 1 : c.deletedId - 1;
  visited.erase(following);
  visited.erase(c.focusedAfter);
  // The message is built only on failure, when the set has an element, so begin() can be read.
  EXPECT_TRUE(visited.empty()) << "visited " << *visited.begin();
  EXPECT_EQ(dc->loads, 0) << "no full reload";
  EXPECT_EQ(dc->GetRecordCount(), kDbRefreshRows - 1);
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(c.deletedId)), -1);
  EXPECT_EQ(rowIds(), without(before, {c.deletedId}));
  EXPECT_EQ(focusedId(), c.focusedAfter);
  EXPECT_EQ(currentId(), c.focusedAfter) << "the dataset stands on the focused record";
  EXPECT_EQ(dc->GetFocusedRowIndex(), rowOfId(c.focusedAfter));
  const std::set<int> left = datasetIds();
  EXPECT_EQ(left.count(c.deletedId), 0u);
  EXPECT_EQ(left.size(), static_cast<size_t>(kDbRefreshRows - 1));
}

// --- deleting a selection by key ----------------------------------------------------------------------
class DbRefreshOnSource : public DbRefreshFixture, public testing::WithParamInterface<DbRefreshSource> {
 protected:
  // A fatal failure in open() makes SetUp fail fatally, and then the test body is not run.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(GetParam())); }
};
using DbRefreshSelection = DbRefreshOnSource;

TEST_P(DbRefreshSelection, DeletedSelectionLeavesTheControllerRecordByRecord) {
  sortByName();
  dc->SetMultiSelect(true);
  const std::vector<int> before = rowIds();
  // In name order these IDs are rows 5, 2 and 3, all above ID 5 at row 7. The focused record
  // therefore moves up to row 4 and must keep the focus although its row index changes.
  const std::set<int> gone = {3, 11, 12};
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(rowOfId(5)));
  // Starts from an empty selection, whatever the focus move has left selected, so the count below
  // is exactly three.
  dc->ClearSelection();
  for (int value : gone) dc->ChangeRowSelection(rowOfId(value), true);
  ASSERT_EQ(dc->GetSelectedCount(), 3);
  dc->DeleteSelection();
  EXPECT_EQ(dc->loads, 0) << "no full reload";
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_EQ(dc->GetRecordCount(), kDbRefreshRows - 3);
  EXPECT_EQ(rowIds(), without(before, gone));
  EXPECT_EQ(focusedId(), 5) << "the focused record was not selected and stays focused";
  EXPECT_EQ(currentId(), 5);
  const std::set<int> left = datasetIds();
  for (int value : gone) EXPECT_EQ(left.count(value), 0u) << value;
  EXPECT_EQ(left.size(), static_cast<size_t>(kDbRefreshRows - 3));
}

// --- a record typed in the new-item row ---------------------------------------------------------------
using DbRefreshNewItemRow = DbRefreshOnSource;

TEST_P(DbRefreshNewItemRow, PostedRecordJoinsTheLoadedRecordsWithoutAReload) {
  sortByName();
  dc->SetUseNewItemRowForEditing(true);
  dc->SetNewItemRowFocused(true);
  // The first value typed in the new-item row is what puts the dataset into insert, as the next
  // check shows.
  ASSERT_TRUE(dc->SetEditValue(id, Variant(50), data::evsValue));
  ASSERT_EQ(data->State(), db::dsInsert);
  ASSERT_TRUE(dc->SetEditValue(name, Variant(u"a50"), data::evsValue));
  dc->Post();
  ASSERT_EQ(data->State(), db::dsBrowse);
  EXPECT_EQ(dc->loads, 0) << "no full reload";
  EXPECT_EQ(dc->GetRecordCount(), kDbRefreshRows + 1);
  const int record = dc->FindRecordIndexByKey(Variant(50));
  ASSERT_NE(record, -1) << "the new record is a real record of the controller";
  EXPECT_EQ(dc->GetValue(record, name), Variant(u"a50"));
  // "a50" sorts before "n1", so the record belongs in row 0. Had it only been added at the end, it
  // would show last.
  EXPECT_EQ(dc->GetRowInfo(0).RecordIndex, record) << "sorted in among the others";
  EXPECT_EQ(dc->Provider()->EditingRecordIndex(), data::cxNullEditingRecordIndex);
  EXPECT_EQ(datasetIds().count(50), 1u);
  // Typed again: a second record, the first one kept.
  dc->SetNewItemRowFocused(true);
  ASSERT_TRUE(dc->SetEditValue(id, Variant(51), data::evsValue));
  ASSERT_TRUE(dc->SetEditValue(name, Variant(u"a51"), data::evsValue));
  dc->Post();
  // The counter has not been reset since the sorting, so this covers both posts.
  EXPECT_EQ(dc->loads, 0);
  EXPECT_EQ(dc->GetRecordCount(), kDbRefreshRows + 2);
  // "a51" comes right after "a50", hence row 1.
  EXPECT_EQ(dc->GetValue(dc->GetRowInfo(1).RecordIndex, id), Variant(51));
  EXPECT_EQ(dc->GetValue(dc->FindRecordIndexByKey(Variant(50)), name), Variant(u"a50"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DbRefreshDelete,
                         testing::Combine(testing::Values(DbRefreshSource::Memory, DbRefreshSource::SQLite),
                                          testing::ValuesIn(kDbRefreshDeleteCases)),
                         [](const auto& info) {
                           // Gives names such as "memory_sortedLastRow".
                           return dbRefreshSourceName(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).what;
                         });

INSTANTIATE_TEST_SUITE_P(Sources, DbRefreshSelection,
                         testing::Values(DbRefreshSource::Memory, DbRefreshSource::SQLite),
                         [](const auto& info) { return dbRefreshSourceName(info.param); });

INSTANTIATE_TEST_SUITE_P(Sources, DbRefreshNewItemRow,
                         testing::Values(DbRefreshSource::Memory, DbRefreshSource::SQLite),
                         [](const auto& info) { return dbRefreshSourceName(info.param); });

}  // namespace
