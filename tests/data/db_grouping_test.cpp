// The dataset-bound controller over an SQLite query when it groups: grid
// mode gives way to every record while an item is grouped, a new record takes
// the focused group's value into the dataset, the previous selection follows
// the window when it scrolls, and a filter's text events travel with it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/data/cxDBData.h"
#include "lib/data/cxDataGroups.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "tests/data/db_controller_support.h"
#include "tests/support/test_support.h"

namespace {

using rtl::String;
using rtl::Variant;

// Each fixture test calls open, which fills a SQLite table in a temporary folder and chains
// connection, query, data source and controller over it. The tests then drive the controller and
// check three places: its rows and groups, the dataset's edit buffer, and the table itself through
// a second query. TearDown takes the chain apart from the controller end. The last test needs no
// dataset: it builds controllers directly and checks which part classes they were given.
constexpr int kDbGroupRows = 250;

// itens: ID 1..250, NAME "n<ID>", CITY Porto, Lisboa, Braga by ID % 3.
class DbGroupingFixture : public testing::Test {
 protected:
  // Can run more than once in a test, since the table is dropped and rebuilt first. A window of 0
  // leaves the buffer count at 0, with which grid mode holds 100 records here.
  void open(bool gridMode, bool multiSelect = false, int window = 0) {
    connection = data_test::openSqliteConnection(folder.path());
    connection->ExecSQL(u"DROP TABLE IF EXISTS itens");
    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(20))");
    connection->ExecSQL(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                        rtl::IntToStr(kDbGroupRows) +
                        u") INSERT INTO itens (id, name, city) SELECT x, 'n' || x, "
                        u"CASE x % 3 WHEN 0 THEN 'Porto' WHEN 1 THEN 'Lisboa' ELSE 'Braga' END FROM c");
    query = data_test::openItensQuery(connection.get(), u"select id, name, city from itens order by id");
    query->First();
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(query.get());
    dc = std::make_unique<data_test::CountingDBController>();
    id = dc->addItem(u"ID");
    name = dc->addItem(u"NAME");
    city = dc->addItem(u"CITY");
    dc->DataModeController()->SetGridModeBufferCount(window);
    dc->DataModeController()->SetGridMode(gridMode);
    dc->SetMultiSelect(multiSelect);
    // Attached last, so the items, the grid mode and the buffer count are already in place when
    // the controller meets the data.
    dc->SetDataSource(source.get());
  }
  // Users go before what they use: the controller refers to the source, the source to the query,
  // the query to the connection. The connection is closed but kept, so a second call closes it
  // again.
  void TearDown() override {
    dc.reset();
    source.reset();
    query.reset();
    if (connection) connection->Close();
  }
  int idOf(int record) const { return static_cast<int>(dc->GetValue(record, id).AsInteger()); }
  // Finds the visible row showing a given ID, or -1. Rows with a negative RecordIndex have no
  // record to read an ID from, so that test must come before idOf.
  int rowOfId(int value) const {
    for (int r = 0; r < dc->GetRowCount(); ++r)
      if (dc->GetRowInfo(r).RecordIndex >= 0 && idOf(dc->GetRowInfo(r).RecordIndex) == value) return r;
    return -1;
  }
  String cityInTable(int value) {
    auto q = std::make_unique<dac::TQuery>(nullptr);
    q->SetConnection(connection.get());
    q->SQL().SetText(u"select city from itens where id = " + rtl::IntToStr(value));
    q->Open();
    return q->Eof() ? String(u"<none>") : q->FieldByName(u"CITY")->AsString();
  }

  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<dac::TQuery> query;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<data_test::CountingDBController> dc;
  int id = -1, name = -1, city = -1;
};

// --- grouping leaves grid mode --------------------------------------------------------------------
TEST_F(DbGroupingFixture, GroupingInGridModeGroupsEveryRecord) {
  open(true);
  ASSERT_TRUE(dc->IsGridMode());
  ASSERT_EQ(dc->GetRecordCount(), 100) << "the window";
  int gridModeChanges = 0;
  dc->FOnGridModeChanged = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++gridModeChanges; });

  dc->ChangeGroupIndex(city, 0);
  EXPECT_FALSE(dc->IsGridMode());
  EXPECT_TRUE(dc->DataModeController()->GridMode()) << "the setting stays";
  EXPECT_EQ(gridModeChanges, 1);
  ASSERT_EQ(dc->GetRecordCount(), kDbGroupRows);
  data::TcxDataControllerGroups* groups = dc->Groups();
  // The parent index -1 stands for the top level, so this counts the city groups.
  ASSERT_EQ(groups->GetChildCount(-1), 3);
  int records = 0;
  std::set<std::string> cities;
  for (int g = 0; g < 3; ++g) {
    const int group = groups->GetChildDataGroupIndex(-1, g);
    records += groups->GetChildCount(group);
    cities.insert(data_test::utf8(groups->GetGroupDisplayText(group)));
  }
  // The remainders of 1..250 by 3 give 83 Porto, 84 Lisboa and 83 Braga, 250 in all. A grouping
  // made from the window alone would add up to 100.
  EXPECT_EQ(records, kDbGroupRows);
  EXPECT_EQ(cities, (std::set<std::string>{"Braga", "Lisboa", "Porto"}));

  // Without grouping the window comes back.
  dc->ClearGrouping();
  EXPECT_TRUE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), 100);
  EXPECT_EQ(gridModeChanges, 2);
  EXPECT_EQ(dc->Groups()->GetChildCount(-1), 0);
}

// --- a new record in a grouped list -------------------------------------------------------------------
TEST_F(DbGroupingFixture, NewRecordTakesTheGroupValueIntoTheDataset) {
  struct Case {
    const char* name;
    bool append;
    const char* city;  // Insert: the focused record's (ID 8, Braga); Append: the last record's (ID 250, Lisboa)
  };
  const Case cases[] = {{"insert", false, "Braga"}, {"append", true, "Lisboa"}};
  // Every case builds its own data and ends with an explicit TearDown; the framework calls
  // TearDown once more after the last one.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    open(false);
    dc->ChangeGroupIndex(city, 0);
    dc->FullExpand();
    // The groups were expanded beforehand because rowOfId searches only the rows currently listed.
    const int row = rowOfId(8);
    ASSERT_NE(row, -1);
    ASSERT_TRUE(dc->ChangeFocusedRowIndex(row));
    if (tc.append)
      dc->Append();
    else
      dc->Insert();
    ASSERT_EQ(query->State(), db::dsInsert);
    // Checked before Post: the city must already be in the edit buffer, though the test never sets
    // it.
    EXPECT_EQ(data_test::utf8(query->FieldByName(u"CITY")->AsString()), tc.city);
    // 1000 lies outside 1..250, so the primary key is free and cityInTable can only find the new
    // record.
    query->FieldByName(u"ID")->SetValue(Variant(1000));
    query->FieldByName(u"NAME")->SetValue(Variant(u"new"));
    dc->Post();
    ASSERT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(data_test::utf8(cityInTable(1000)), tc.city);
    TearDown();
  }
}

// --- the previous selection after the window scrolls ------------------------------------------------
TEST_F(DbGroupingFixture, ScrollingTheWindowMovesThePreviousSelectionWithIt) {
  open(true, true, 20);
  ASSERT_EQ(dc->GetRecordCount(), 20);
  // Rows count from 0 and IDs from 1, so row 5 shows ID 6. After scrolling by 5 the same record is
  // at row 0.
  dc->ChangeRowSelection(5, true);  // ID 6
  std::vector<std::string> notes;
  dc->FOnUpdateControl = data::TcxDataControllerUpdateControlEvent::fromClosure(this, [&](data::TcxUpdateControlInfo* info) {
    if (dynamic_cast<data::TcxSelectionChangedInfo*>(info)) notes.push_back(data_test::RecordingView::describe(info));
  });
  dc->Scroll(5);  // the window now starts at ID 6
  const int row = rowOfId(6);
  ASSERT_EQ(row, 0);
  // Drops whatever the scroll reported, so the first note left comes from ClearSelection. It must
  // name row 0; a previous selection left unshifted would name row 5.
  notes.clear();
  dc->ClearSelection();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), "selection [0]") << "the row that showed the selected record is repainted";
  // The handler writes to the local notes, while the controller lives until TearDown, so it is
  // detached before the test body ends.
  dc->FOnUpdateControl = nullptr;
}

// --- the filter's events travel with it -----------------------------------------------------------------
TEST_F(DbGroupingFixture, AssignedFilterKeepsItsTextEvent) {
  open(false);
  for (int item : {id, name, city}) dc->items[static_cast<size_t>(item)]->SetName(dc->GetItemFieldName(item));
  std::unique_ptr<data::TcxDataFilterCriteria> made = dc->CreateFilter();
  auto* from = dynamic_cast<data::TcxDBDataFilterCriteria*>(made.get());
  ASSERT_NE(from, nullptr);
  // Set on the source filter only, so UPPER in the target's text can only have come through
  // Assign. The text arrives already quoted: 'porto' becomes UPPER('porto').
  from->SetOnFormatFilterTextValue(data::TcxDBDataFilterCriteria::TcxDBDataFilterFormatFilterTextValueEvent::fromClosure(
      this, [](data::TcxDBDataFilterCriteria*, data::TcxFilterCriteriaItem*, const Variant& value, String& text) {
        if (rtl::VarIsStr(value)) text = u"UPPER(" + text + u")";
      }));
  from->AddItem(nullptr, dc->GetItem(city), data::TcxFilterOperatorKind::foEqual, Variant(u"porto"), u"porto");
  data::TcxDBDataFilterCriteria* to = dc->Filter();
  to->Assign(from);
  EXPECT_EQ(data_test::utf8(to->GetFilterText()), "(city = UPPER('porto'))");
}

// --- part classes of a dataset controller's descendant ------------------------------------------
class DbPartsGroups : public data::TcxDataControllerGroups {
  // Adds no behaviour; the distinct type is what lets a dynamic_cast tell that the part was
  // replaced.
  RTL_CLASS(DbPartsGroups, data::TcxDataControllerGroups)

 public:
  using TcxDataControllerGroups::TcxDataControllerGroups;
};

class DbPartsController : public data::TcxDBDataController {
 public:
  // parts() runs before the base class is constructed, so it is static and touches no member.
  DbPartsController() : TcxDBDataController(nullptr, parts()) {}
  rtl::TObject* GetItem(int) const override { return nullptr; }
  static data::TcxDataControllerParts parts() {
    // Starts from the dataset controller's own set and swaps one entry. Starting from an empty set
    // would lose the dataset filter and provider that the test below expects.
    data::TcxDataControllerParts p = TcxDBDataController::DefaultParts();
    p.Groups = [](data::TcxCustomDataController* c) {
      return std::unique_ptr<data::TcxDataControllerGroups, data::TcxDataSummaryDeleter>(new DbPartsGroups(c));
    };
    return p;
  }
};

TEST(DbGroupingParts, ADescendantReplacesSomePartsAndKeepsTheDatasetOnes) {
  DbPartsController c;
  EXPECT_NE(dynamic_cast<DbPartsGroups*>(c.Groups()), nullptr);
  // Filter() on the derived class already returns the dataset type; going through the base class
  // makes the cast a real check of the object created.
  EXPECT_NE(dynamic_cast<data::TcxDBDataFilterCriteria*>(static_cast<data::TcxCustomDataController&>(c).Filter()),
            nullptr);
  EXPECT_NE(dynamic_cast<data::TcxDBDataProvider*>(static_cast<data::TcxCustomDataController&>(c).Provider()), nullptr);
  data_test::CountingDBController plain;
  // Compares the exact class, because a dynamic_cast to the base would accept DbPartsGroups as
  // well.
  EXPECT_EQ(plain.Groups()->ClassType(), &data::TcxDataControllerGroups::classInfo());
  EXPECT_NE(dynamic_cast<data::TcxDBDataFilterCriteria*>(plain.CreateFilter().get()), nullptr);
}

}  // namespace
