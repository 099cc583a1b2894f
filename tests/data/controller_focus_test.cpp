// Focus kept on its record across rebuilds, group expansion kept by group
// values, rows found by record, the incremental search and the locate
// objects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataLocate.h"
#include "lib/data/cxDataStorage.h"
#include "platform/rtl/format.h"
#include "tests/data/data_controller_support.h"
#include "tests/data/record_list_support.h"

namespace {

using data::TcxFilterOperatorKind;
using data_test::kFloat;
using data_test::kInt;
using data_test::kMixed;
using data_test::kText;
using data_test::recordList;
using data_test::show;
using data_test::TestController;
using rtl::String;
using rtl::Variant;

// Shared setup for the controller tests: a controller filled with random records, plus helpers
// that find rows and groups by walking the shown rows, so the controller's own lookups can be
// checked against something independent.
struct ControllerFocusFixture {
  rtl::TComponent owner{nullptr};
  // Built with the address of owner, so owner must stay declared above it. Members are destroyed
  // in reverse order, which also ends the controller before its owner.
  TestController c{&owner};
  // Several tests rely on the defaults: they loop to 200 or add 200 to a row count, so a different
  // default count must be matched there.
  explicit ControllerFocusFixture(int count = 200, unsigned seed = 11) { data_test::fillRandomRecords(c, count, seed); }
  data::TcxCustomDataControllerInfo& info() { return *c.DataControllerInfo(); }
  rtl::TObject* item(int i) { return c.items.at(static_cast<size_t>(i)).get(); }
  // Splits group rows from data rows: a row whose Level is below this number is a group row, one
  // whose Level equals it is a data row. Without grouping it is 0, so every row is a data row.
  int levels() { return c.GetGroupingItemCount(); }
  // The record's row by walking every row.
  int linearRow(int record) {
    // Visits the rows one by one and answers -1 when no data row shows the record, be it filtered
    // out or inside a collapsed group.
    for (int row = 0; row < c.GetRowCount(); ++row) {
      const data::TcxRowInfo ri = c.GetRowInfo(row);
      // Group rows carry a RecordIndex too, so without the Level test a group row could be taken
      // for the record's own row.
      if (ri.Level == levels() && ri.RecordIndex == record) return row;
    }
    return -1;
  }
  // The shown expanded groups, each as the path of its group values.
  std::set<std::string> expandedGroups() {
    // A group is known by its values rather than its index, because indexes shift when groups are
    // reordered or filtered. With two levels an outer group gives "a/" and its inner group "a/b/",
    // so equal inner values under different outer groups stay apart.
    std::set<std::string> out;
    for (int row = 0; row < c.GetRowCount(); ++row) {
      const data::TcxRowInfo ri = c.GetRowInfo(row);
      // Only shown rows are walked, so an expanded group hidden inside a collapsed one is not
      // reported.
      if (ri.Level >= levels() || !ri.Expanded) continue;
      std::string path;
      for (int level = 0; level <= ri.Level; ++level)
        path += show(c.GetValue(ri.RecordIndex, c.GetGroupingItemIndex(level))) + "/";
      out.insert(path);
    }
    return out;
  }
  // Expands every n-th shown group row, from the bottom up so rows stay put.
  void expandEvery(int n) {
    // Expanding a row inserts rows below it, so going upward leaves the numbers still to be
    // visited unchanged. With ten collapsed groups and n = 3, rows 9, 6, 3 and 0 are opened.
    for (int row = c.GetRowCount() - 1; row >= 0; --row)
      if (c.GetRowInfo(row).Level < levels() && row % n == 0) c.ChangeExpanding(row, true, false);
  }
  void filterIntAbove(int value) {
    // The condition is added to the root and stays there when the filter is switched off, so a
    // test can turn the same filter on again with SetActive alone. A second call would add a
    // second condition.
    c.Filter()->Root()->AddItem(item(kInt), TcxFilterOperatorKind::foGreater, Variant(value), u"");
    c.Filter()->SetActive(true);
  }
};

// --- focus across rebuilds ---------------------------------------------------------------------------
struct ResortCase {
  const char* name;
  // Applied one after the other, the first key being the most significant in the expected order.
  std::vector<data_test::SortKey> keys;
  // Chooses both the option set on the controller and the branch of expectations that is checked.
  bool focusTop;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const ResortCase& c, std::ostream* os) { *os << c.name; }

class FocusAcrossResort : public testing::TestWithParam<ResortCase> {};

// Sorts by the case's keys, first checks the whole record order against a reference order, then
// checks where the focus ended up.
TEST_P(FocusAcrossResort, StaysOnTheRecordUnlessTheTopIsWanted) {
  const ResortCase& rc = GetParam();
  ControllerFocusFixture f;
  if (rc.focusTop) f.c.SetOptions(f.c.Options() + data::dcoFocusTopRowAfterSorting);
  f.c.SetMultiSelect(true);
  f.c.SetFocusedRowIndex(37);
  // Gives the list a selection, so that the zero count expected in the focus-top case shows that
  // sorting cleared something.
  f.c.ChangeRowSelection(5, true);
  const int record = f.c.GetFocusedRecordIndex();
  // The list is still unsorted and ungrouped here, so row 37 is record 37.
  ASSERT_EQ(record, 37);
  for (const data_test::SortKey& key : rc.keys) f.c.ChangeSorting(key.item, key.order);
  const std::vector<int> order = data_test::referenceOrder(f.c, rc.keys, false, data_test::allRecords(200));
  // Asserted rather than expected, because the row numbers below are derived from this order and
  // mean nothing if it differs.
  ASSERT_EQ(recordList(f.info()), order);
  if (rc.focusTop) {
    EXPECT_EQ(f.c.GetFocusedRowIndex(), 0);
    EXPECT_EQ(f.c.GetFocusedRecordIndex(), order.front());
    EXPECT_EQ(f.c.GetSelectedCount(), 0);
  } else {
    EXPECT_EQ(f.c.GetFocusedRecordIndex(), record);
    // The distance from the start of the expected order to the record is the row where the focus
    // must now be.
    EXPECT_EQ(f.c.GetFocusedRowIndex(), static_cast<int>(std::find(order.begin(), order.end(), record) - order.begin()));
  }
}

// The two-key case checks that a later ChangeSorting call adds to the earlier key instead of
// replacing it.
const ResortCase kResorts[] = {
    {"IntAscending", {{kInt, data::soAscending}}, false},
    {"TextDescending", {{kText, data::soDescending}}, false},
    {"FloatThenIntDescending", {{kFloat, data::soAscending}, {kInt, data::soDescending}}, false},
    {"FocusTopAfterSorting", {{kInt, data::soDescending}}, true},
};
// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Controller, FocusAcrossResort, testing::ValuesIn(kResorts),
                         [](const testing::TestParamInfo<ResortCase>& i) { return std::string(i.param.name); });

TEST(FocusAcrossFilter, KeptWhenTheRecordPassesFirstRowWhenItGoes) {
  ControllerFocusFixture f;
  // A record that passes "int > 0", then one that does not.
  int passing = -1, failing = -1;
  // Takes the first record of each kind after record 20. That leaves records ahead of the passing
  // one which the filter can remove, as the check that its row moved up requires.
  for (int r = 0; r < 200; ++r) {
    const Variant v = f.c.GetValue(r, kInt);
    // Null is tested first, so AsInteger is not reached for it. A null value counts as failing the
    // condition.
    const bool passes = !rtl::VarIsNull(v) && v.AsInteger() > 0;
    if (passes && passing < 0 && r > 20) passing = r;
    if (!passes && failing < 0 && r > 20) failing = r;
  }
  f.c.SetFocusedRecordIndex(passing);
  f.filterIntAbove(0);
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), passing);
  // Without grouping there are no group rows in between, so the row index equals the position in
  // the filtered list.
  EXPECT_EQ(f.c.GetFocusedRowIndex(), f.info().GetFilteredIndexByRecordIndex(passing));
  EXPECT_LT(f.c.GetFocusedRowIndex(), passing);  // the row moved up with the records filtered out before it
  // Shows all records again, so the failing one can be focused before the same condition is
  // switched back on.
  f.c.Filter()->SetActive(false);
  f.c.SetFocusedRecordIndex(failing);
  f.c.Filter()->SetActive(true);
  // The focused record has left the list, so the focus falls back to the first row and to
  // whichever record is shown there.
  EXPECT_EQ(f.c.GetFocusedRowIndex(), 0);
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), recordList(f.info()).front());
}

TEST(FocusInGroups, CollapsingTheGroupOfTheFocusedRowFocusesTheGroupRow) {
  ControllerFocusFixture f;
  f.c.ChangeGroupIndex(kInt, 0);
  // Data rows exist only inside expanded groups. With one grouping item they are at Level 1 and
  // the group rows at Level 0.
  f.c.FullExpand();
  // A data row deep in the list.
  int row = f.c.GetRowCount() / 2;
  while (f.c.GetRowInfo(row).Level != 1) ++row;
  f.c.SetFocusedRowIndex(row);
  // Kept as a copy, because the row number stops meaning this record once the group is collapsed,
  // while the record index still does.
  const data::TcxRowInfo focused = f.c.GetRowInfo(row);
  // The group row above it.
  int groupRow = row;
  while (f.c.GetRowInfo(groupRow).Level != 0) --groupRow;
  // The focused row disappears with its group, and the nearest row still standing for it is the
  // group row.
  f.c.ChangeExpanding(groupRow, false, false);
  EXPECT_EQ(f.c.GetFocusedRowIndex(), groupRow);
  EXPECT_EQ(f.info().GetFocusedLevel(), 0);
  // Focusing the record again opens its group.
  f.c.SetFocusedRecordIndex(focused.RecordIndex);
  // The group was collapsed just before, so the record can be focused only if the call expanded it
  // again.
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), focused.RecordIndex);
  EXPECT_EQ(f.c.GetRowInfo(f.c.GetFocusedRowIndex()).Level, 1);
  // Everything collapsed: one row per group, the focus on the record's group.
  const int group = f.c.GetRowInfo(groupRow).GroupIndex;
  f.c.FullCollapse();
  // With a single grouping level and everything collapsed, each row is one group. Row index and
  // group index then coincide, which the next two checks use.
  ASSERT_EQ(f.c.GetRowCount(), f.info().GetDataGroupCount());
  EXPECT_EQ(f.c.GetFocusedRowIndex(), group);
  EXPECT_EQ(f.c.GetRowInfo(group).GroupIndex, group);
}

TEST(FocusInGroups, ResortKeepsAFocusedDataRowOnItsRecord) {
  ControllerFocusFixture f;
  f.c.ChangeGroupIndex(kText, 0);
  // Opens the groups so there is a data row to focus. The later sort by another item moves records
  // inside their groups.
  f.c.FullExpand();
  int row = 10;
  while (f.c.GetRowInfo(row).Level != 1) ++row;
  f.c.SetFocusedRowIndex(row);
  const int record = f.c.GetFocusedRecordIndex();
  f.c.ChangeSorting(kInt, data::soDescending);
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), record);
  // The new row is looked up by walking the rows, because a record's place within its group after
  // sorting is not known beforehand.
  EXPECT_EQ(f.c.GetFocusedRowIndex(), f.linearRow(record));
}

TEST(FocusRows, NearestRowOfTheLastAndOfTheOnlyRow) {
  // Three rows give a last row and a first row to ask about; a single row leaves no neighbour.
  ControllerFocusFixture three(3), one(1);
  // The last row has nothing below it, so the row above is answered. Row 0 answers the row below,
  // and the only row answers -1.
  EXPECT_EQ(three.c.GetNearestRowIndex(2), 1);
  EXPECT_EQ(three.c.GetNearestRowIndex(0), 1);
  EXPECT_EQ(one.c.GetNearestRowIndex(0), -1);
}

TEST(FocusRows, CheckFocusedRowFocusesTheFirstRowWhenNoneIs) {
  ControllerFocusFixture f(5);
  // Loading records does not focus anything by itself; -1 stands for no focused row.
  EXPECT_EQ(f.c.GetFocusedRowIndex(), -1);
  f.c.CheckFocusedRow();
  EXPECT_EQ(f.c.GetFocusedRowIndex(), 0);
  EXPECT_EQ(f.c.GetFocusedDataRowIndex(), 0);
}

// --- expansion across rebuilds --------------------------------------------------------------------------
struct RebuildCase {
  const char* name;
  // Outermost group first: the position in the vector becomes the grouping level.
  std::vector<int> groupItems;
  // The step that rebuilds the list. A plain function pointer is enough because the lambdas in the
  // table capture nothing.
  void (*change)(ControllerFocusFixture&);
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

class ExpansionAcrossRebuild : public testing::TestWithParam<RebuildCase> {};

// Records which groups are open, rebuilds the list, then expects each group that was open and
// still has a row to be open, and no other group.
TEST_P(ExpansionAcrossRebuild, TheExpandedGroupsStayExpanded) {
  const RebuildCase& rc = GetParam();
  ControllerFocusFixture f;
  for (size_t i = 0; i < rc.groupItems.size(); ++i) f.c.ChangeGroupIndex(rc.groupItems[i], static_cast<int>(i));
  f.expandEvery(3);
  // The first pass opened outer groups only, as no inner row was shown yet. This pass walks the
  // longer list, so it can land on inner group rows.
  if (rc.groupItems.size() > 1) f.expandEvery(4);  // some inner groups too
  const std::set<std::string> before = f.expandedGroups();
  // Guards against a run in which too few groups were open to prove anything.
  ASSERT_GE(before.size(), 3u);
  rc.change(f);
  std::set<std::string> after = f.expandedGroups();
  // A filter may empty a group: it is gone, the others stay.
  std::set<std::string> expected;
  // Builds the expected set from the group rows that exist now, expanded or not, so groups emptied
  // by a filter drop out while a wrongly collapsed one still counts as missing.
  for (int row = 0; row < f.c.GetRowCount(); ++row) {
    const data::TcxRowInfo ri = f.c.GetRowInfo(row);
    if (ri.Level >= f.levels()) continue;
    std::string path;
    for (int level = 0; level <= ri.Level; ++level)
      path += show(f.c.GetValue(ri.RecordIndex, f.c.GetGroupingItemIndex(level))) + "/";
    // Keeps a group only if its path was open before. Matching by path still works when the group
    // has moved to another index.
    if (before.count(path) != 0) expected.insert(path);
  }
  // Without this, a rebuild that lost every group would compare two empty sets and pass.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(after, expected);
}

// Reversing the order of the grouped item changes the group indexes themselves, so expansion
// remembered by index would reopen the wrong groups.
const RebuildCase kRebuilds[] = {
    {"ResortWithinGroups", {kInt}, [](ControllerFocusFixture& f) { f.c.ChangeSorting(kText, data::soAscending); }},
    {"GroupOrderReversed", {kInt}, [](ControllerFocusFixture& f) { f.c.ChangeSorting(kInt, data::soDescending); }},
    {"Refiltered", {kText}, [](ControllerFocusFixture& f) { f.filterIntAbove(-2); }},
    {"Reloaded", {kInt}, [](ControllerFocusFixture& f) { f.c.Refresh(); }},
    {"TwoLevelsResorted", {kInt, kText}, [](ControllerFocusFixture& f) { f.c.ChangeSorting(kInt, data::soDescending); }},
    {"TwoLevelsRefiltered", {kText, kMixed}, [](ControllerFocusFixture& f) { f.filterIntAbove(0); }},
};
INSTANTIATE_TEST_SUITE_P(Controller, ExpansionAcrossRebuild, testing::ValuesIn(kRebuilds),
                         [](const testing::TestParamInfo<RebuildCase>& i) { return std::string(i.param.name); });

TEST(Expansion, RecursiveExpandOpensEveryDescendantOnly) {
  ControllerFocusFixture f;
  f.c.ChangeGroupIndex(kText, 0);
  f.c.ChangeGroupIndex(kInt, 1);
  // Nothing is expanded yet, so this is the number of outer groups.
  const int top = f.c.GetRowCount();
  f.c.ChangeExpanding(0, true, true);
  // A reference into the controller's group list, read before the next change of expansion.
  const data::TcxDataGroupInfo& first = f.info().GetDataGroup(0);
  int inner = 0;
  // Groups are stored with each outer group followed directly by its inner ones, so the walk from
  // index 1 stops at the next group of Level 0. The row count below then adds these inner rows and
  // the group's records; Begin and End are both inclusive, so 0 to 29 means 30 records.
  for (int g = 1; g < f.info().GetDataGroupCount() && f.info().GetDataGroup(g).Level > 0; ++g) {
    EXPECT_TRUE(f.info().GetDataGroup(g).Expanded) << g;
    ++inner;
  }
  // Every record of the first group shows, with its inner group rows.
  EXPECT_EQ(f.c.GetRowCount(), top + inner + (first.EndRecordListIndex - first.BeginRecordListIndex + 1));
  // The descendants are at indexes 1 to inner, so inner + 1 is the next outer group, which the
  // recursive call must leave closed.
  EXPECT_FALSE(f.info().GetDataGroup(inner + 1).Expanded);
  f.c.ChangeExpanding(0, false, false);
  // Collapsing the outer group hides its inner rows as well, although they had been expanded.
  EXPECT_EQ(f.c.GetRowCount(), top);
  // A data row is not a group: nothing changes.
  f.c.FullExpand();
  const int all = f.c.GetRowCount();
  // With two levels fully expanded, row 0 is the outer group, row 1 its first inner group and row
  // 2 the first data row.
  f.c.ChangeExpanding(2, false, false);
  EXPECT_EQ(f.c.GetRowCount(), all);
  // The row count is one past the last valid row index, so it is the smallest index that must
  // raise.
  EXPECT_THROW(f.c.ChangeExpanding(all, true, false), data::EcxInvalidDataControllerOperation);
}

TEST(ExpansionAcrossRebuild, GroupingByAnotherItemDropsIt) {
  ControllerFocusFixture f;
  f.c.ChangeGroupIndex(kInt, 0);
  f.c.FullExpand();
  // A group index of -1 takes the item out of the grouping.
  f.c.ChangeGroupIndex(kInt, -1);
  f.c.ChangeGroupIndex(kText, 0);
  // The open groups belonged to values of another item, so none of them may carry over to the new
  // grouping.
  EXPECT_TRUE(f.expandedGroups().empty());
}

TEST(ExpansionAcrossRebuild, WithoutSaveExpandingAReloadCollapses) {
  ControllerFocusFixture f;
  // With this option taken out, a reload no longer restores the open groups; the Reloaded case
  // above covers the same steps with the option left as it was.
  f.c.SetOptions(f.c.Options() - data::dcoSaveExpanding);
  f.c.ChangeGroupIndex(kInt, 0);
  f.c.FullExpand();
  f.c.Refresh();
  EXPECT_TRUE(f.expandedGroups().empty());
}

TEST(ExpansionAcrossRebuild, AlwaysExpandedGroupsIgnoreCollapsing) {
  ControllerFocusFixture f;
  f.c.SetOptions(f.c.Options() + data::dcoGroupsAlwaysExpanded);
  f.c.ChangeGroupIndex(kInt, 0);
  const int rows = f.c.GetRowCount();
  // Every group is open without any call to expand it: 200 data rows plus one row for each group.
  EXPECT_EQ(rows, 200 + f.info().GetDataGroupCount());
  f.c.FullCollapse();
  f.c.ChangeExpanding(0, false, false);
  // Neither collapsing everything nor collapsing a single row may hide anything while the option
  // is set.
  EXPECT_EQ(f.c.GetRowCount(), rows);
}

// --- rows by record --------------------------------------------------------------------------------
struct LookupCase {
  const char* name;
  // Brings the list into the state whose rows are looked up.
  void (*setup)(ControllerFocusFixture&);
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class RowByRecord : public testing::TestWithParam<LookupCase> {};

// Compares the direct lookup with a full walk for each record, then asks for some records to be
// made visible.
TEST_P(RowByRecord, EveryRecordAnswersWhatAWalkOverTheRowsFinds) {
  ControllerFocusFixture f(1500, 5);
  GetParam().setup(f);
  int shown = 0;
  for (int record = 0; record < 1500; ++record) {
    // With false the lookup leaves the groups alone, so a record in a collapsed group answers -1,
    // just as the walk does.
    const int row = f.c.GetRowIndexByRecordIndex(record, false);
    ASSERT_EQ(row, f.linearRow(record)) << record;
    if (row >= 0) ++shown;
  }
  // Two lookups that both answer -1 for everything would agree, so at least one record has to be
  // shown.
  EXPECT_GT(shown, 0);
  // Making one visible expands its group and answers a row that shows it.
  for (int record = 0; record < 1500; record += 97) {
    // Expanding groups cannot bring back a record that the filter removed, so only records in the
    // filtered list are asked for.
    if (f.info().GetFilteredIndexByRecordIndex(record) < 0) continue;
    // May expand groups and so shift rows. The answer is checked against the rows as they stand
    // after the call.
    const int row = f.c.GetRowIndexByRecordIndex(record, true);
    ASSERT_GE(row, 0);
    EXPECT_EQ(f.c.GetRowInfo(row).RecordIndex, record);
    EXPECT_EQ(f.c.GetRowInfo(row).Level, f.levels());
  }
}

const LookupCase kLookups[] = {
    {"Plain", [](ControllerFocusFixture&) {}},
    {"Sorted", [](ControllerFocusFixture& f) { f.c.ChangeSorting(kText, data::soDescending); }},
    {"Filtered", [](ControllerFocusFixture& f) { f.filterIntAbove(1); }},
    {"GroupedPartlyExpanded",
     [](ControllerFocusFixture& f) {
       f.c.ChangeGroupIndex(kInt, 0);
       // Opens the even rows only, so both shown records and records hidden in collapsed groups
       // are looked up.
       f.expandEvery(2);
     }},
    {"TwoLevelsFilteredResorted",
     [](ControllerFocusFixture& f) {
       f.c.ChangeGroupIndex(kText, 0);
       f.c.ChangeGroupIndex(kMixed, 1);
       // Everything is opened, one outer group is closed, and only then is the list filtered and
       // sorted. The lookup thus runs on a mix of open and closed groups that has been through two
       // rebuilds.
       f.c.FullExpand();
       f.c.ChangeExpanding(0, false, false);
       f.filterIntAbove(-3);
       f.c.ChangeSorting(kFloat, data::soDescending);
     }},
};
INSTANTIATE_TEST_SUITE_P(Controller, RowByRecord, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<LookupCase>& i) { return std::string(i.param.name); });

TEST(RowByRecordRange, RecordOutOfRangeRaises) {
  ControllerFocusFixture f(4);
  // Four records have the indexes 0 to 3, so 4 and -1 are the nearest values outside. They raise
  // instead of answering -1, which is kept for records that exist but are not shown.
  EXPECT_THROW(f.c.GetRowIndexByRecordIndex(4, false), data::EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.c.GetRowIndexByRecordIndex(-1, false), data::EcxInvalidDataControllerOperation);
}

// --- incremental search ------------------------------------------------------------------------------
// Texts in list order: 0 "bob", 1 "Anna", 2 "anton", 3 "Bert", 4 "abe", 5 "carl".
struct Names {
  rtl::TComponent owner{nullptr};
  TestController c{&owner};
  Names() {
    c.addItem(data::TcxStringValueType::Instance());
    // The records are appended in this order, and the expected indexes in the search tests depend
    // on it.
    for (const char16_t* name : {u"bob", u"Anna", u"anton", u"Bert", u"abe", u"carl"})
      c.SetValue(c.AppendRecord(), 0, Variant(String(name)));
  }
  data::TcxDataControllerSearch& search() { return *c.Search(); }
};

TEST(IncrementalSearch, TypingFurtherKeepsAMatchingFocusAndMissesLeaveItAlone) {
  Names n;
  n.c.SetFocusedRowIndex(2);
  // The focused record itself is tried first, so "anton" at 2 is found and not "Anna" at 1, which
  // also begins with A.
  EXPECT_TRUE(n.search().Locate(0, u"A"));  // from the focused record on: "anton"
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(n.search().Searching());
  // "anton" no longer matches, so the search goes on past "Bert" to "abe".
  EXPECT_TRUE(n.search().Locate(0, u"AB"));  // "abe"
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 4);
  EXPECT_TRUE(n.search().Locate(0, u"abe"));
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 4);
  // A miss keeps the focus, the running search and the last text that matched, so a mistyped
  // letter costs nothing.
  EXPECT_FALSE(n.search().Locate(0, u"abx"));
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 4);
  EXPECT_TRUE(n.search().Searching());
  EXPECT_EQ(data_test::utf8(n.search().SearchText()), "abe");
  // An empty text is refused as a search.
  EXPECT_FALSE(n.search().Locate(0, u""));
}

TEST(IncrementalSearch, LocateWrapsOnceLocateNextDoesNot) {
  Names n;
  // Starting on "carl", the last record, means the search for "b" can succeed only by wrapping.
  n.c.SetFocusedRowIndex(5);
  EXPECT_TRUE(n.search().Locate(0, u"b"));  // past the end, from the top: "bob"
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 0);
  // Unlike Locate, this starts after the focused record, otherwise it would find "bob" again.
  EXPECT_TRUE(n.search().LocateNext(true));  // "Bert"
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 3);
  // After "Bert" only "abe" and "carl" remain, and the search does not go on to "bob" at the top.
  EXPECT_FALSE(n.search().LocateNext(true));  // no wrap
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 3);
  EXPECT_TRUE(n.search().LocateNext(false));
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 0);
  EXPECT_TRUE(n.search().Locate(0, u"ert", true));  // anywhere in the text
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 3);
  n.search().Cancel();
  EXPECT_FALSE(n.search().Searching());
  // Once cancelled there is no search text left to continue with.
  EXPECT_FALSE(n.search().LocateNext(true));
}

TEST(IncrementalSearch, FocusMovedElsewhereEndsTheSearch) {
  Names n;
  ASSERT_TRUE(n.search().Locate(0, u"bo"));
  ASSERT_TRUE(n.search().Searching());
  // Setting the focus to the row it is already on must not count as leaving the found record.
  n.c.SetFocusedRowIndex(n.c.GetFocusedRowIndex());  // no move: still searching
  EXPECT_TRUE(n.search().Searching());
  n.c.SetFocusedRowIndex(3);
  EXPECT_FALSE(n.search().Searching());
  EXPECT_TRUE(n.search().SearchText().empty());
}

TEST(IncrementalSearch, MultiSelectKeepsOnlyTheFoundRowSelected) {
  Names n;
  n.c.SetMultiSelect(true);
  n.c.ChangeRowSelection(0, true);
  n.c.ChangeRowSelection(5, true);
  // The found row replaces both rows selected before; one of them happens to be the found row
  // itself.
  ASSERT_TRUE(n.search().Locate(0, u"carl"));
  ASSERT_EQ(n.c.GetSelectedCount(), 1);
  EXPECT_EQ(n.c.GetSelectedRowIndex(0), 5);
}

TEST(IncrementalSearch, FollowsTheSortedList) {
  Names n;
  // The sort is ordinal, so capitals come after all small letters in descending order, while the
  // search ignores case. "anton" is therefore the first match in list order, at row 2.
  n.c.ChangeSorting(0, data::soDescending);  // ordinal: carl bob anton abe Bert Anna
  n.c.SetFocusedRowIndex(0);
  ASSERT_TRUE(n.search().Locate(0, u"a"));
  EXPECT_EQ(n.c.GetFocusedRecordIndex(), 2);  // "anton" comes first now
  EXPECT_EQ(n.c.GetFocusedRowIndex(), 2);
}

// Case folding and texts beyond ASCII, in a text, a wide-text and a number
// item: records in list order, 0 null, 1 "Stra\u00dfe", 2 "\u00e7\u00e3o",
// 3 "\ufb01nal", 4 "\u0131\u015f\u0131k", 5 "\U00010428x", 6 "zebra" (the
// numbers 7, 12, 120, ...).
struct FoldedNames {
  rtl::TComponent owner{nullptr};
  TestController c{&owner};
  // Indexes of the three items. Text and wide hold the same strings, so a search must give the
  // same answer in both.
  int text, wide, number;
  FoldedNames() {
    text = c.addItem(data::TcxStringValueType::Instance());
    wide = c.addItem(data::TcxWideStringValueType::Instance());
    number = c.addItem(data::TcxIntegerValueType::Instance());
    // Runs in parallel with the numbers below; both must have as many entries as the loop has
    // rounds.
    const char16_t* names[] = {nullptr,  u"Stra\u00dfe", u"\u00e7\u00e3o",       u"\ufb01nal",
                               u"\u0131\u015f\u0131k", u"\U00010428x",   u"zebra"};
    const int numbers[] = {7, 12, 120, 3, 1200, 45, 9};
    for (int r = 0; r < 7; ++r) {
      c.AppendRecord();
      // The null entry sets nothing, which leaves record 0 with null in both text items.
      if (names[r]) {
        c.SetValue(r, text, Variant(String(names[r])));
        c.SetValue(r, wide, Variant(String(names[r])));
      }
      c.SetValue(r, number, Variant(numbers[r]));
    }
  }
};

TEST(IncrementalSearch, FoldsCaseBeyondAsciiAsTheWholeTextWould) {
  struct Case {
    const char16_t* typed;
    bool anywhere;
    // Also decides the expected result: -1 means that Locate must answer false.
    int textRecord;  // in the text and the wide-text item; -1: none
  } cases[] = {
      {u"strass", false, 1},  {u"STRASSE", false, 1}, {u"stra\u00df", false, 1}, {u"se", true, 1},
      {u"\u00c7\u00c3", false, 2}, {u"\u00e7a", false, -1},  // accents count
      {u"FI", false, 3},      {u"fin", false, 3},     {u"in", true, 3},
      {u"i", false, 4},  // the dotless i upper-cases to I
      {u"I\u015e", false, 4}, {u"\U00010400", false, 5}, {u"\U00010428X", false, 5},
      {u"ZEB", false, 6},     {u"zebras", false, -1}, {u"EBR", true, 6},
  };
  for (const Case& k : cases) {
    for (const bool wideItem : {false, true}) {
      // A fresh controller for each case, so no focus or running search carries over from the one
      // before.
      FoldedNames f;
      const int item = wideItem ? f.wide : f.text;
      f.c.SetFocusedRowIndex(0);
      SCOPED_TRACE(data_test::utf8(k.typed) + (wideItem ? " wide" : " text"));
      EXPECT_EQ(f.c.Search()->Locate(item, k.typed, k.anywhere), k.textRecord >= 0);
      // The focus starts on record 0, whose text is null and matches none of the typed texts, so a
      // miss leaves it at 0.
      EXPECT_EQ(f.c.GetFocusedRecordIndex(), k.textRecord >= 0 ? k.textRecord : 0);
    }
  }
}

TEST(IncrementalSearch, SearchesANumberItemByItsTextAndAnEmptyTextFindsOnlyEmptyValues) {
  FoldedNames f;
  f.c.SetFocusedRowIndex(2);
  // The number is compared as text from its start: 120 begins with "12" and is the focused record,
  // so 12 at record 1 is not taken.
  ASSERT_TRUE(f.c.Search()->Locate(f.number, u"12"));  // from the focused record on: 120
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), 2);
  ASSERT_TRUE(f.c.Search()->LocateNext(true));  // 1200
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), 4);
  // Back from 1200 at record 4, the search skips 3 and stops at 120, then at 12 on the next call.
  EXPECT_TRUE(f.c.Search()->LocateNext(false));  // 120
  EXPECT_TRUE(f.c.Search()->LocateNext(false));  // 12
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), 1);
  // The typed text is never empty; asked directly, an empty text matches
  // the null value only, in either direction.
  f.c.Search()->SetItemIndex(f.text);
  // Forward from 1 there is no empty text, so nothing is found. The two calls below go backward
  // from 6 and reach the null text at 0.
  EXPECT_EQ(f.c.Search()->DoSearch(1, -1, false, true, u""), -1);
  EXPECT_EQ(f.c.Search()->DoSearch(6, -1, false, false, u""), 0);
  EXPECT_EQ(f.c.Search()->DoSearch(6, -1, true, false, u""), 0);
  // A null value is displayed as an empty text, which is why the empty search text matches it.
  EXPECT_EQ(f.c.GetDisplayText(0, f.text), u"");
  EXPECT_EQ(f.c.GetDisplayText(0, f.wide), u"");
  EXPECT_EQ(f.c.GetDisplayText(1, f.wide), u"Stra\u00dfe");
}

// A controller that may say its search texts are the stored ones, counting
// the texts it is asked to make one by one.
class StoredSearchController : public TestController {
 public:
  using TestController::TestController;
  // Switches between the two ways of getting search texts, so the same class serves as both
  // subject and reference.
  bool stored = false;
  int made = 0;
  // Answers for every item, the number item included, although numbers still have to be turned
  // into text.
  bool IsIncrementalSearchTextStored(int) const override { return stored; }
  String GetIncrementalSearchText(int ARecordIndex, int AItemIndex) override {
    // Counts the request before handing it on, so a count of 0 shows that no text was made one by
    // one.
    ++made;
    return TestController::GetIncrementalSearchText(ARecordIndex, AItemIndex);
  }
};

// Texts read in place find what the texts made one by one find: both
// directions, anywhere or from the start, nulls and empty texts, over a
// sorted list long enough to read ahead; a number item's texts are still
// made record by record.
TEST(IncrementalSearch, StoredTextsReadInPlaceFindWhatMadeTextsFind) {
  // Two of these are filled alike and differ only in the stored flag, so any difference in results
  // comes from the way the texts are read.
  struct World {
    rtl::TComponent owner{nullptr};
    StoredSearchController c{&owner};
    int text, number;
    explicit World(bool AStored) {
      c.stored = AStored;
      text = c.addItem(data::TcxStringValueType::Instance());
      number = c.addItem(data::TcxIntegerValueType::Instance());
      const char16_t* stems[] = {u"Diesel", u"gasolina", u"\u00c9tanol", u"", u"querosene", u"Stra\u00dfe"};
      for (int r = 0; r < 200; ++r) {
        c.AppendRecord();
        // Leaves every seventh record null, starting with record 3. Record 9 gets the empty stem
        // without a number, so the list holds both nulls and empty texts.
        if (r % 7 != 3) {
          const String name = String(stems[r % 6]) + (r % 6 == 3 ? String() : rtl::IntToStr(r));
          c.SetValue(r, text, Variant(name));
        }
        c.SetValue(r, number, Variant(r * 3));
      }
      // Turns the list round: record 199 comes first, so list positions and record indexes differ.
      c.ChangeSorting(number, data::soDescending);
    }
  };
  World plain(false), stored(true);
  struct Case {
    // First and last position of the search. The case from 5 to 5 covers a range of a single
    // record.
    int start, end;
    bool anywhere, forward;
    const char16_t* typed;
  } cases[] = {
      {0, -1, false, true, u"GAS"},     {0, -1, false, true, u"gasolina19"}, {199, -1, false, false, u"d"},
      {150, 20, false, false, u"que"},  {0, -1, true, true, u"OL"},          {0, -1, false, true, u"\u00e9t"},
      {0, -1, false, true, u"strass"},  {0, -1, false, true, u""},           {40, -1, false, true, u"nada"},
      {199, -1, true, false, u"sel1"},  {5, 5, false, true, u"x"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(data_test::utf8(k.typed) + " from " + std::to_string(k.start));
    // DoSearch takes no item, so the item has to be set on both controllers first.
    for (World* w : {&plain, &stored}) w->c.Search()->SetItemIndex(w->text);
    stored.c.made = 0;
    EXPECT_EQ(stored.c.Search()->DoSearch(k.start, k.end, k.anywhere, k.forward, k.typed),
              plain.c.Search()->DoSearch(k.start, k.end, k.anywhere, k.forward, k.typed));
    // Proves that the stored texts were really read in place; equal results alone would not show
    // it.
    EXPECT_EQ(stored.c.made, 0);
  }
  // The texts kept between searches follow a change.
  for (World* w : {&plain, &stored}) {
    // Record 10 was null and record 190 held another text. Searching from both ends makes each of
    // the two changes count, and the sort order stays, since the number item is untouched.
    w->c.SetValue(10, w->text, Variant(String(u"Zz")));
    w->c.SetValue(190, w->text, Variant(String(u"zZ")));
  }
  for (const bool forward : {true, false}) {
    const int found = stored.c.Search()->DoSearch(forward ? 0 : 199, -1, false, forward, u"zz");
    EXPECT_EQ(found, plain.c.Search()->DoSearch(forward ? 0 : 199, -1, false, forward, u"zz"));
    // Two searches that both miss would agree, so a real match is required too.
    EXPECT_NE(found, -1);
  }
  EXPECT_EQ(stored.c.made, 0);
  for (World* w : {&plain, &stored}) w->c.Search()->SetItemIndex(w->number);
  stored.c.made = 0;
  EXPECT_EQ(stored.c.Search()->DoSearch(0, -1, false, true, u"9"), plain.c.Search()->DoSearch(0, -1, false, true, u"9"));
  // The flag says stored for this item as well, yet its texts are made on request, because the
  // item holds integers.
  EXPECT_GT(stored.c.made, 0);
}

struct FindTextCase {
  const char* name;
  int start;
  const char16_t* text;
  // partial accepts a text that only begins with the search text, circular goes on at the other
  // end of the list, and forward gives the direction.
  bool partial, circular, forward;
  int record;
};

void PrintTo(const FindTextCase& c, std::ostream* os) { *os << c.name; }

class FindRecordByText : public testing::TestWithParam<FindTextCase> {};

TEST_P(FindRecordByText, AnswersTheRecord) {
  const FindTextCase& fc = GetParam();
  Names n;
  // Works on the unsorted names, so start positions and record indexes are the same.
  EXPECT_EQ(n.c.FindRecordIndexByText(fc.start, 0, fc.text, fc.partial, fc.circular, fc.forward), fc.record);
}

// The start record itself is tried: "an" from 2 finds 2. Backward from 3 passes "Bert" and finds
// "anton" at 2; backward from 0 with wrapping goes on at 5. A start outside 0 to 5 finds nothing,
// even when circular.
const FindTextCase kFindTexts[] = {
    {"PrefixForward", 0, u"AN", true, false, true, 1},
    {"PrefixFromAStart", 2, u"an", true, false, true, 2},
    {"WholeTextIgnoringCase", 0, u"BERT", false, false, true, 3},
    {"WholeTextNeedsAllOfIt", 0, u"ber", false, false, true, -1},
    {"WholeTextNoLongerThanTheRecords", 0, u"berta", false, false, true, -1},
    {"PrefixLongerThanEveryRecord", 0, u"antonia", true, true, true, -1},
    {"NoWrapWithoutCircular", 4, u"bob", true, false, true, -1},
    {"WrapsWhenCircular", 4, u"bob", true, true, true, 0},
    {"Backward", 3, u"an", true, false, false, 2},
    {"BackwardWraps", 0, u"carl", true, true, false, 5},
    {"StartOutsideTheList", 6, u"bob", true, true, true, -1},
    {"NegativeStart", -1, u"bob", true, true, true, -1},
};
INSTANTIATE_TEST_SUITE_P(Controller, FindRecordByText, testing::ValuesIn(kFindTexts),
                         [](const testing::TestParamInfo<FindTextCase>& i) { return std::string(i.param.name); });

// Whole texts whose capitals are longer or shorter in units than the text
// itself, and a Null text, read where the storage holds them.
TEST(FindRecordByText, WholeTextsAreMatchedByTheirCapitalsAndANullTextIsEmpty) {
  rtl::TComponent owner{nullptr};
  TestController c{&owner};
  c.addItem(data::TcxStringValueType::Instance());
  // The capitals "STRASSE" have seven units against six in the text, so a whole-text match cannot
  // be ruled out by comparing lengths.
  c.SetValue(c.AppendRecord(), 0, Variant(String(u"Stra\u00dfe")));
  c.AppendRecord();  // its text stays Null
  // The first character takes two UTF-16 units, so the text is three units long although it shows
  // two characters.
  c.SetValue(c.AppendRecord(), 0, Variant(String(u"\U0001D400b")));
  c.SetValue(c.AppendRecord(), 0, Variant(String(u"stra\u00dfen")));
  const struct {
    const char16_t* text;
    bool partial;
    int record;
  } cases[] = {
      {u"STRASSE", false, 0},        {u"stra\u00dfe", false, 0}, {u"strassen", false, 3},
      {u"STRASS", false, -1},        {u"", false, 1},             {u"\U0001D400B", false, 2},
      {u"\U0001D400", false, -1},    {u"STRAS", true, 0},         {u"\U0001D400", true, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(data_test::utf8(k.text));
    // The empty text as a whole text finds record 1, whose Null counts as empty. "STRASS" finds
    // nothing as a whole text, while "STRAS" as a partial one finds record 0.
    EXPECT_EQ(c.FindRecordIndexByText(0, 0, k.text, k.partial, false, true), k.record);
  }
}

// --- locate objects ----------------------------------------------------------------------------------
TEST(LocateObjects, KeyLocateFindsTheFirstEqualRecord) {
  ControllerFocusFixture f(300, 9);
  data::TcxDataControllerKeyLocateObject locate(&f.c);
  EXPECT_EQ(locate.FindRecordIndex(), -1);  // nothing read yet
  // The fields to compare have to be set before ReadData, which fills them from the reader.
  locate.Fields() = {f.c.GetItemField(kInt), f.c.GetItemField(kText)};
  data::TcxValueDefUnboundReader reader;
  reader.SetValue(f.c.GetItemField(kInt)->GetValueDef(), f.c.GetValue(123, kInt));
  reader.SetValue(f.c.GetItemField(kText)->GetValueDef(), f.c.GetValue(123, kText));
  locate.ReadData(&reader);
  // The values looked for are held under a negative index, apart from the real records, which
  // start at 0.
  EXPECT_LT(locate.InternalRecordIndex(), 0);
  // Plain scan for the first record equal in both fields. It may come before 123, since random
  // values can repeat.
  int expected = -1;
  for (int r = 0; r < 300 && expected < 0; ++r)
    if (data::VarCompare(f.c.GetValue(r, kInt), f.c.GetValue(123, kInt)) == 0 &&
        data::VarCompare(f.c.GetValue(r, kText), f.c.GetValue(123, kText)) == 0)
      expected = r;
  EXPECT_EQ(locate.FindRecordIndex(), expected);
  locate.Clear();
  // Index 0 after Clear means no values are held any more, so the search finds nothing.
  EXPECT_EQ(locate.InternalRecordIndex(), 0);
  EXPECT_EQ(locate.FindRecordIndex(), -1);
}

TEST(LocateObjects, GroupLocateFindsARecordOfTheGroupAtItsLevel) {
  ControllerFocusFixture f(300, 9);
  f.c.ChangeGroupIndex(kInt, 0);
  f.c.ChangeGroupIndex(kText, 1);
  data::TcxDataControllerGroupLocateObject locate(&f.c);
  EXPECT_TRUE(locate.IsGroupDataSorted());
  // Covers the first and last record and two in between.
  for (int probe : {0, 57, 201, 299}) {
    data::TcxValueDefUnboundReader reader;
    reader.SetValue(f.c.GetItemField(kInt)->GetValueDef(), f.c.GetValue(probe, kInt));
    reader.SetValue(f.c.GetItemField(kText)->GetValueDef(), f.c.GetValue(probe, kText));
    for (int level : {0, 1}) {
      // The level is set before the values are read, and they are read again for each level.
      locate.SetLevel(level);
      locate.ReadData(&reader);
      const int found = locate.FindRecordIndex();
      ASSERT_GE(found, 0) << probe;
      EXPECT_EQ(data::VarCompare(f.c.GetValue(found, kInt), f.c.GetValue(probe, kInt)), 0);
      // At level 0 only the outer value has to match, so the record found may have another text
      // than the probe.
      if (level == 1) {
        EXPECT_EQ(data::VarCompare(f.c.GetValue(found, kText), f.c.GetValue(probe, kText)), 0);
      }
    }
  }
  // Values no record has.
  data::TcxValueDefUnboundReader reader;
  // Only the outer value is given, which is enough because the search below runs at level 0.
  reader.SetValue(f.c.GetItemField(kInt)->GetValueDef(), Variant(1000));
  locate.SetLevel(0);
  locate.ReadData(&reader);
  EXPECT_EQ(locate.FindRecordIndex(), -1);
  // The range checks take internal records again only while a locate runs.
  EXPECT_FALSE(f.c.InternalFindRecord());
  // Outside a running locate, the index of the held values is refused like any other index out of
  // range.
  EXPECT_THROW(f.c.GetValue(locate.InternalRecordIndex(), kInt), data::EcxInvalidDataControllerOperation);
}

}  // namespace
