// AutoDataSetFilter over real datasets, a memory table and an SQLite query:
// the dataset keeps exactly the rows the criteria keep themselves, for LIKE
// patterns with escaped and custom wildcards and for texts whose case folds
// beyond ASCII; switching it off gives the dataset all its rows back.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lib/data/cxDBData.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "tests/data/db_controller_support.h"
#include "tests/support/test_support.h"

namespace {

using data::TcxFilterCriteriaOption;
using data::TcxFilterOperatorKind;
using rtl::String;
using rtl::Variant;
using K = TcxFilterOperatorKind;

// Both kinds hold the rows of kDsfRows under the same IDs, so one set of expected IDs serves each
// test case whichever dataset it runs on.
enum class DsfSource { Memory, SQLite };

struct DsfRow {
  int id;
  const char16_t* name;  // none: a null name
};

// The case table names these rows by ID, so a row changed here can change several expected sets.
// Rows 1 to 4 and 20 differ only in the middle character (%, b, _, ! and *), which shows whether a
// wildcard was taken literally.
const DsfRow kDsfRows[] = {
    {1, u"a%c"},      {2, u"abc"},      {3, u"a_c"},      {4, u"a!c"},  {5, u"ab"},
    {6, u"abX"},      {7, u"É"},        {8, u"é"},        {9, u"e"},    {10, u"F"},
    {11, u"İstanbul"}, {12, u"istanbul"}, {13, u"Istanbul"}, {14, u"ıstanbul"}, {15, u"straße"},
    {16, u"STRASSE"}, {17, u"Zoë"},      {18, nullptr},    {19, u"50% off"}, {20, u"a*c"},
};
constexpr int kDsfRowCount = sizeof(kDsfRows) / sizeof(kDsfRows[0]);

// A null name must become the bare keyword: quoted, it would be stored as the four-letter text
// NULL, and row 18 would no longer test null.
String dsfSqlText(const char16_t* AText) {
  if (AText == nullptr) return u"NULL";
  return rtl::QuotedStr(String(AText));
}

// Holds the chain from dataset through data source to controller. There is no SetUp(), so a test
// must call open() before it touches data or dc.
class DsfFixture : public testing::Test {
 protected:
  void open(DsfSource ASource) {
    if (ASource == DsfSource::Memory) {
      auto table = std::make_unique<db::TCustomMemDataSet>(nullptr);
      table->FieldDefs()->Add(u"ID", db::ftInteger);
      table->FieldDefs()->Add(u"NAME", db::ftWideString, 30);
      table->CreateDataSet();
      for (const DsfRow& row : kDsfRows)
        table->AppendRecord({Variant(row.id), row.name ? Variant(String(row.name)) : rtl::Null()});
      data = std::move(table);
    } else {
      connection = data_test::openSqliteConnection(folder.path());
      // The columns are lower case while the items bind to ID and NAME, so the fields must be
      // found without regard to case.
      connection->ExecSQL(u"CREATE TABLE words (id INTEGER PRIMARY KEY, name VARCHAR(30))");
      for (const DsfRow& row : kDsfRows)
        connection->ExecSQL(u"INSERT INTO words (id, name) VALUES (" + rtl::IntToStr(row.id) + u", " +
                            dsfSqlText(row.name) + u")");
      auto query = std::make_unique<dac::TQuery>(nullptr);
      query->SetConnection(connection.get());
      query->SQL().SetText(u"select id, name from words order by id");
      query->Open();
      data = std::move(query);
    }
    data->First();
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(data.get());
    dc = std::make_unique<data_test::CountingDBController>();
    id = dc->addItem(u"ID");
    name = dc->addItem(u"NAME");
    dc->SetDataSource(source.get());
    // All 20 rows must have reached the controller before a filter is set, or a row missing later
    // could not be blamed on the filter.
    ASSERT_EQ(dc->GetRecordCount(), kDsfRowCount);
  }
  // Users go before what they use: controller, data source, dataset, connection. The folder is a
  // member and goes after TearDown(), so the SQLite connection is released before its directory.
  // For the memory table the connection is null and its reset does nothing.
  void TearDown() override {
    dc.reset();
    source.reset();
    data.reset();
    connection.reset();
  }
  // Rows are what the controller shows after its own filter; GetValue() wants a record index, so
  // each row is first mapped through GetRowInfo().
  std::set<int> rowIds() {
    std::set<int> ids;
    for (int r = 0; r < dc->GetRowCount(); ++r)
      ids.insert(dc->GetValue(dc->GetRowInfo(r).RecordIndex, id).AsInteger());
    return ids;
  }
  // Walks the dataset itself and so sees only what the dataset's own filter lets through. The
  // cursor is left at the end.
  std::set<int> dataSetIds() {
    std::set<int> ids;
    for (data->First(); !data->Eof(); data->Next()) ids.insert(data->FieldByName(u"ID")->AsInteger());
    return ids;
  }

  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<db::TDataSet> data;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<data_test::CountingDBController> dc;
  int id = -1, name = -1;
};

// The table fills this by position, so a new field belongs at the end with a default, as the
// shorter entries rely on the defaults.
struct DsfCase {
  const char* name;
  K op;
  std::vector<Variant> values;  // several: an array (BETWEEN, IN)
  std::set<int> expected;       // the IDs the criteria keep
  bool caseInsensitive = false;
  char16_t escape = 0;
  char16_t percent = u'%';
  char16_t underscore = u'_';
  const char16_t* dataSetText = nullptr;  // when given, the dataset's filter text
};

// GoogleTest finds these overloads by argument type and prints the case's name in place of the
// object's bytes.
void PrintTo(const DsfCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(DsfSource s, std::ostream* os) { *os << (s == DsfSource::Memory ? "memory" : "sqlite"); }

// The complement includes row 18, so a NOT LIKE case built with it expects the null name to be
// kept: dsfAllBut({1, 19}) gives 18 IDs.
std::set<int> dsfAllBut(std::set<int> AOut) {
  std::set<int> result;
  for (const DsfRow& row : kDsfRows)
    if (!AOut.count(row.id)) result.insert(row.id);
  return result;
}

// With '!' as escape, "a!%c" matches only "a%c" (1), and a pattern ending in a lone escape matches
// nothing. Case folding makes "%SS%" find both "straße" and "STRASSE". "Less than f" leaves out
// "F" (10), which folds to an equal text, but keeps the null row 18; BETWEEN a and f drops that
// row and also "50% off" (19), which sorts before a.
const DsfCase kDsfCases[] = {
    {"escapedPercent", K::foLike, {Variant(u"a!%c")}, {1}, false, u'!', u'%', u'_', u"(NAME LIKE 'a!%c' ESCAPE '!')"},
    {"escapedUnderscore", K::foLike, {Variant(u"a!_c")}, {3}, false, u'!'},
    {"escapedEscape", K::foLike, {Variant(u"%!!%")}, {4}, false, u'!'},
    {"escapeBeforeALetter", K::foLike, {Variant(u"!abc")}, {2}, false, u'!'},
    {"notLikeEscapedPercent", K::foNotLike, {Variant(u"%!%%")}, dsfAllBut({1, 19}), false, u'!'},
    {"findPanelEscape", K::foLike, {Variant(u"%50^%%")}, {19}, true, u'^'},
    {"endsInTwoPercents", K::foLike, {Variant(u"ab%%")}, {2, 6}},
    {"percentBeforeATrailingEscape", K::foLike, {Variant(u"a%!")}, {}, false, u'!'},
    {"customWildcardsAndALiteralPercent", K::foLike, {Variant(u"*%*")}, {1, 19}, false, 0, u'*', u'?'},
    {"customOneCharacter", K::foLike, {Variant(u"a?c")}, {1, 2, 3, 4, 20}, false, 0, u'*', u'?'},
    {"likeFoldsAccentedCapital", K::foLike, {Variant(u"é%")}, {7, 8}, true},
    {"likeFoldsSharpS", K::foLike, {Variant(u"%SS%")}, {15, 16}, true},
    {"equalFoldsDotlessI", K::foEqual, {Variant(u"istanbul")}, {12, 13, 14}, true},
    {"equalKeepsDottedCapitalI", K::foEqual, {Variant(u"İSTANBUL")}, {11}, true},
    {"lessOrdersFoldedCodeUnits", K::foLess, {Variant(u"f")}, {1, 2, 3, 4, 5, 6, 9, 18, 19, 20}, true},
    {"betweenFolded", K::foBetween, {Variant(u"a"), Variant(u"f")}, {1, 2, 3, 4, 5, 6, 9, 10, 20}, true},
    {"inListFolded", K::foInList, {Variant(u"strasse"), Variant(u"zoë")}, {15, 16, 17}, true},
};

class DsfRows : public DsfFixture, public testing::WithParamInterface<std::tuple<DsfSource, DsfCase>> {
 protected:
  void setCriteria(const DsfCase& c) {
    data::TcxDBDataFilterCriteria* f = dc->Filter();
    // The bracket makes options, wildcards and condition take effect as one change, so the pattern
    // is not evaluated with the previous wildcards.
    f->BeginUpdate();
    f->Clear();
    f->SetOptions(c.caseInsensitive ? data::TcxFilterCriteriaOptions{TcxFilterCriteriaOption::fcoCaseInsensitive}
                                    : data::TcxFilterCriteriaOptions{});
    f->SetEscapeWildcard(c.escape);
    f->SetPercentWildcard(c.percent);
    f->SetUnderscoreWildcard(c.underscore);
    // One value is passed plain; several become a variant array, the form BETWEEN and IN take.
    const Variant value = c.values.size() == 1 ? c.values.front() : rtl::VarArrayOf(c.values);
    f->AddItem(nullptr, dc->GetItem(name), c.op, value, rtl::VarToStr(c.values.front()));
    f->SetActive(true);
    f->EndUpdate();
  }
};

TEST_P(DsfRows, DatasetKeepsTheCriteriasOwnRows) {
  const DsfCase& c = std::get<1>(GetParam());
  open(std::get<0>(GetParam()));
  setCriteria(c);
  // Checked while AutoDataSetFilter is still off, so the expected set is first proved against the
  // controller's own filtering.
  EXPECT_EQ(rowIds(), c.expected) << "the criteria's own rows";
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  f->SetAutoDataSetFilter(true);
  const std::string text = rtl::StringToUtf8(data->Filter());
  ASSERT_TRUE(data->Filtered()) << text;
  // The dataset does the filtering now, so the controller must not filter a second time; its rows
  // still match because it only receives the kept records.
  EXPECT_FALSE(f->IsFiltering());
  EXPECT_EQ(dataSetIds(), c.expected) << text;
  EXPECT_EQ(rowIds(), c.expected) << text;
  // A query names its fields as the database does.
  if (c.dataSetText != nullptr && std::get<0>(GetParam()) == DsfSource::Memory) {
    EXPECT_EQ(data->Filter(), String(c.dataSetText));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DsfRows, testing::Combine(testing::Values(DsfSource::Memory, DsfSource::SQLite), testing::ValuesIn(kDsfCases)),
    [](const testing::TestParamInfo<std::tuple<DsfSource, DsfCase>>& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them
      // unique, hence the prefix: memory_escapedPercent and sqlite_escapedPercent.
      return std::string(std::get<0>(info.param) == DsfSource::Memory ? "memory_" : "sqlite_") +
             std::get<1>(info.param).name;
    });

class DsfSwitch : public DsfFixture, public testing::WithParamInterface<DsfSource> {};

// The dataset was filtered for the criteria: without AutoDataSetFilter the
// controller filters on its own and the dataset shows every row again.
TEST_P(DsfSwitch, SwitchingItOffClearsTheDatasetsFilter) {
  open(GetParam());
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  // Switched on before the condition exists, the reverse of DsfRows, so activating the criteria
  // must filter the dataset by itself.
  f->SetAutoDataSetFilter(true);
  f->AddItem(nullptr, dc->GetItem(name), K::foLike, Variant(u"a%"), u"a%");
  f->SetActive(true);
  ASSERT_TRUE(data->Filtered());
  ASSERT_EQ(dataSetIds(), (std::set<int>{1, 2, 3, 4, 5, 6, 20}));
  f->SetAutoDataSetFilter(false);
  EXPECT_FALSE(data->Filtered());
  EXPECT_EQ(data->Filter(), String());
  EXPECT_EQ(static_cast<int>(dataSetIds().size()), kDsfRowCount);
  EXPECT_TRUE(f->IsFiltering());
  // Records and rows part here: the controller holds all 20 records again, while its own filter
  // shows seven rows.
  EXPECT_EQ(dc->GetRecordCount(), kDsfRowCount);
  EXPECT_EQ(rowIds(), (std::set<int>{1, 2, 3, 4, 5, 6, 20}));
  // On again: the dataset filters once more.
  f->SetAutoDataSetFilter(true);
  EXPECT_TRUE(data->Filtered());
  EXPECT_EQ(dataSetIds(), (std::set<int>{1, 2, 3, 4, 5, 6, 20}));
}

INSTANTIATE_TEST_SUITE_P(Sources, DsfSwitch, testing::Values(DsfSource::Memory, DsfSource::SQLite),
                         [](const testing::TestParamInfo<DsfSource>& info) {
                           return std::string(info.param == DsfSource::Memory ? "memory" : "sqlite");
                         });

}  // namespace
