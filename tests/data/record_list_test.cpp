// The record list: load, filter, sort and group, checked against a plain
// reference on random data and on the small cases whose order is easy to
// get wrong (ties, case, descending, nulls).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "tests/data/record_list_support.h"

namespace data_test {
namespace {

using data::soAscending;
using data::soDescending;
using data::soNone;
using data::TcxCustomDataControllerInfo;
using data::TcxCustomDataField;

// Fills a TestController, changes sorting, filters or grouping through its DataControllerInfo, and
// compares the record indexes read back by recordList with an expected list. On random records the
// expectation comes from referenceOrder and referenceGroups, which read the values out of the same
// controller, so a test finishes its edits before it asks for them. Cases small enough to work out
// by hand carry a literal list instead. Filters and handlers are locals or lambdas of a test that
// the controller refers to, so they have to stay alive while it may call them.
TcxCustomDataField* field(TestController& c, int item) { return c.GetItemField(item); }

// --- sorting against the reference --------------------------------------------------------------
struct SortCase {
  const char* name;
  // The most significant key comes first; a later key decides where the earlier ones tie, both in
  // referenceOrder and in the sorting list built from it.
  std::vector<SortKey> keys;
  // Reaches the String item alone in the reference; numbers and the Variant item compare the same
  // way with it or without.
  bool caseInsensitive;
};

const SortCase kSortCases[] = {
    {"IntegerAscending", {{kInt, soAscending}}, false},
    {"IntegerDescending", {{kInt, soDescending}}, false},
    {"TextOrdinal", {{kText, soAscending}}, false},
    {"TextCaseInsensitiveDescending", {{kText, soDescending}}, true},
    {"FloatThenText", {{kFloat, soAscending}, {kText, soDescending}}, false},
    {"MixedVariants", {{kMixed, soAscending}}, false},
    {"ThreeKeys", {{kInt, soDescending}, {kText, soAscending}, {kFloat, soDescending}}, true},
};

class RecordListSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(RecordListSort, MatchesStableReferenceOnRandomRecords) {
  const SortCase& param = GetParam();
  for (unsigned seed : {1u, 7u}) {
    TestController c(nullptr);
    fillRandomRecords(c, 400, seed);
    // Adding to the present options keeps the controller's other options as they are.
    if (param.caseInsensitive) c.SetOptions(c.Options() + data::dcoCaseInsensitive);
    TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    c.BeginUpdate();
    // The fields are added in the order of param.keys, because the order of the calls sets which
    // field is compared first.
    for (const SortKey& key : param.keys) info.ChangeSorting(field(c, key.item), key.order);
    c.EndUpdate();
    EXPECT_EQ(recordList(info), referenceOrder(c, param.keys, param.caseInsensitive, allRecords(400)))
        << "seed " << seed;
    // A reload (new data, same fields) sorts again.
    c.SetValue(0, kInt, Variant(-100));
    // The new values lie outside what fillRandomRecords stores: -100 is below its integers of -6
    // to 6, "0" sorts before the letters and -1.0 is below its floats of 0 to 2. Record 0
    // therefore has to move to one end of the non-null values, whichever field is sorted first.
    c.SetValue(0, kText, Variant(String(u"0")));
    c.SetValue(0, kFloat, Variant(-1.0));
    c.SetValue(0, kMixed, Variant(-100));
    // The reference is computed anew here, since it reads the values just changed; the order from
    // before would no longer hold.
    EXPECT_EQ(recordList(info), referenceOrder(c, param.keys, param.caseInsensitive, allRecords(400)))
        << "after a change, seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListSort, ::testing::ValuesIn(kSortCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- small orders ---------------------------------------------------------------------------------
struct SmallOrderCase {
  const char* name;
  std::vector<Variant> values;
  data::TcxValueTypeClass type;
  data::TdxSortOrder order;
  bool caseInsensitive;
  // Record indexes in list order: {2, 0, 1} means that record 2 comes first, then records 0 and 1.
  std::vector<int> expected;
};

// With "b", "B", "a" the case-insensitive order is 2, 0, 1, as "b" and "B" tie and stay in record
// order; ordinally "B" (0x42) precedes "a" (0x61) and "b" (0x62), giving 1, 2, 0. Descending 1, 2,
// 2, 3 gives 3, 1, 2, 0, which is not the ascending list reversed: that would put record 2 before
// record 1.
const SmallOrderCase kSmallOrders[] = {
    {"CaseInsensitiveKeepsRecordOrderOfEqualTexts",
     {Variant(String(u"b")), Variant(String(u"B")), Variant(String(u"a"))}, data::TcxStringValueType::Instance(),
     soAscending, true, {2, 0, 1}},
    {"OrdinalPutsCapitalsFirst",
     {Variant(String(u"b")), Variant(String(u"B")), Variant(String(u"a"))}, data::TcxStringValueType::Instance(),
     soAscending, false, {1, 2, 0}},
    {"DescendingKeepsTiesInRecordOrder", {Variant(1), Variant(2), Variant(2), Variant(3)},
     data::TcxIntegerValueType::Instance(), soDescending, false, {3, 1, 2, 0}},
    {"IntegersWithoutNullsTieInRecordOrder", {Variant(3), Variant(1), Variant(2), Variant(1)},
     data::TcxIntegerValueType::Instance(), soAscending, false, {1, 3, 2, 0}},
    {"NullsFirstAscending", {Variant(2), rtl::Null(), Variant(1), rtl::Null()},
     data::TcxIntegerValueType::Instance(), soAscending, false, {1, 3, 2, 0}},
    {"NullsLastDescending", {Variant(2), rtl::Null(), Variant(1), rtl::Null()},
     data::TcxIntegerValueType::Instance(), soDescending, false, {0, 2, 1, 3}},
};

class RecordListSmallOrder : public ::testing::TestWithParam<SmallOrderCase> {};

TEST_P(RecordListSmallOrder, SortsAsExpected) {
  const SmallOrderCase& param = GetParam();
  TestController c(nullptr);
  c.addItem(param.type);
  if (param.caseInsensitive) c.SetOptions(c.Options() + data::dcoCaseInsensitive);
  // The records must exist before SetValue can address them by index.
  c.SetRecordCount(static_cast<int>(param.values.size()));
  for (size_t r = 0; r < param.values.size(); ++r) c.SetValue(static_cast<int>(r), 0, param.values[r]);
  c.DataControllerInfo()->ChangeSorting(field(c, 0), param.order);
  EXPECT_EQ(recordList(*c.DataControllerInfo()), param.expected);
  // Without a sorting field the list is back in storage order.
  c.DataControllerInfo()->ChangeSorting(field(c, 0), soNone);
  // allRecords is 0, 1, 2 and so on, so this fails if anything of the previous order is left in
  // the list.
  EXPECT_EQ(recordList(*c.DataControllerInfo()), allRecords(static_cast<int>(param.values.size())));
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListSmallOrder, ::testing::ValuesIn(kSmallOrders),
                         [](const auto& i) { return std::string(i.param.name); });

// Ties keep the storage order even when the list was sorted by another field
// before: a sort starts from the storage order. The old order swaps two
// neighbours that tie, at the list's start or end, which the check for an
// ascending list meets in its first block, its last block or its tail.
TEST(RecordList, AResortTiesInStorageOrder) {
  for (const int count : {40, 97, 1000}) {
    TestController c(nullptr);
    c.addItem(data::TcxIntegerValueType::Instance());  // runs of ten equal values
    c.addItem(data::TcxIntegerValueType::Instance());  // all different
    c.SetRecordCount(count);
    for (int r = 0; r < count; ++r) {
      c.SetValue(r, 0, Variant(r / 10));
      // 7919 is prime and divides none of the counts, so the products modulo count are all
      // different. With 40 records, record 1 gets 39 and record 2 gets 38.
      c.SetValue(r, 1, Variant((r * 7919) % count));
    }
    TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    // -1 has to come first: it needs the scattered values stored above, which the other two rounds
    // overwrite. The pairs they swap tie in the first field: with 97 records, descentAt is 95, and
    // records 95 and 96 both hold 9.
    for (const int descentAt : {-1, 0, count - 2}) {
      // The first order: by the second field, or storage order with one
      // pair swapped.
      c.BeginUpdate();
      // Removes the sort that the previous round left on the first field; on the first round there
      // is none yet.
      info.ChangeSorting(field(c, 0), soNone);
      if (descentAt < 0) info.ChangeSorting(field(c, 1), soDescending);
      c.EndUpdate();
      if (descentAt >= 0) {
        // Stores each record's own number except for the swapped pair. With descentAt 0 the values
        // run 1, 0, 2, 3, so sorting by them lists the records as 1, 0, 2, 3.
        for (int r = 0; r < count; ++r) c.SetValue(r, 1, Variant(r == descentAt ? r + 1 : r == descentAt + 1 ? r - 1 : r));
        info.ChangeSorting(field(c, 1), soAscending);
      }
      // Both changes belong in one update. Removing the only sorting field by itself puts the list
      // back in storage order, and the old order this test needs would be gone before the new sort
      // begins.
      c.BeginUpdate();
      info.ChangeSorting(field(c, 1), soNone);
      info.ChangeSorting(field(c, 0), soAscending);
      c.EndUpdate();
      // r / 10 never falls as r grows, so the right list is simply 0 to count - 1; a pair still
      // swapped from the old order shows up at once.
      EXPECT_EQ(recordList(info), referenceOrder(c, {{0, soAscending}}, false, allRecords(count)))
          << count << " records, descent at " << descentAt;
    }
  }
}

TEST(RecordList, SortingFieldListOperations) {
  TestController c(nullptr);
  fillRandomRecords(c, 50, 3);
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  info.ChangeSorting(field(c, kInt), soAscending);
  info.ChangeSorting(field(c, kText), soDescending);
  // Moves the text field ahead of the integer field, so the text becomes the first key although it
  // was added second.
  info.ChangeSortingIndex(field(c, kText), 0);
  ASSERT_EQ(info.SortingFieldList().size(), 2u);
  EXPECT_EQ(info.GetFieldSortingIndex(field(c, kText)), 0);
  EXPECT_EQ(recordList(info), referenceOrder(c, {{kText, soDescending}, {kInt, soAscending}}, false, allRecords(50)));
  // A grouped field keeps an order even when it leaves the sorting list.
  info.ChangeGrouping(field(c, kInt), 0);
  // With false the text field loses its order, while the integer field still reports ascending
  // through its grouping entry.
  info.ClearSorting(false);
  EXPECT_EQ(info.GetFieldSortOrder(field(c, kInt)), soAscending);
  EXPECT_EQ(info.GetFieldSortOrder(field(c, kText)), soNone);
  // Sorting a grouped field also has to change the order kept in the grouping list, which the next
  // line reads.
  info.ChangeSorting(field(c, kInt), soDescending);
  EXPECT_EQ(info.GroupingFieldList()[0].SortOrder, soDescending);
  info.ChangeSorting(field(c, kText), soAscending);
  // With true the grouped integer field keeps its place in the sorting list and the ungrouped text
  // field is dropped.
  info.ClearSorting(true);
  ASSERT_EQ(info.SortingFieldList().size(), 1u);
  EXPECT_EQ(info.SortingFieldList()[0].Field, field(c, kInt));
}

TEST(RecordList, RemovedItemLeavesTheSortingAndGroupingLists) {
  TestController c(nullptr);
  fillRandomRecords(c, 40, 5);
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  info.ChangeGrouping(field(c, kFloat), 0);
  info.ChangeSorting(field(c, kText), soAscending);
  // The float field now stands in both lists, so its removal has to clear two entries and leave
  // the text field's alone.
  info.ChangeSorting(field(c, kFloat), soDescending);
  // kFloat serves as an index into c.items because fillRandomRecords added the items in the order
  // of RecordListItem.
  c.RemoveItem(c.items[kFloat].get());
  EXPECT_TRUE(info.GroupingFieldList().empty());
  ASSERT_EQ(info.SortingFieldList().size(), 1u);
  c.Refresh();  // would read the freed field if a list still held it
  EXPECT_EQ(info.GetFilteredRecordCount(), 40);
  // As many rows as records means that no group row is left over from the removed field.
  EXPECT_EQ(info.GetRowCount(), 40);
}

// A handler that answers at random breaks every ordering rule; the sort must
// still return each record exactly once.
TEST(RecordList, ContradictoryCompareHandlerStillYieldsAPermutation) {
  TestController c(nullptr);
  fillRandomRecords(c, 300, 9);
  // The handler holds this variable by reference, so it must outlive each sort that may call it.
  // The fixed start value makes the sequence of answers depend on nothing but the calls.
  unsigned state = 12345;
  c.FOnCompare = data::TcxDataControllerCompareEvent::fromClosure(
      &state, [&state](data::TcxCustomDataController*, int, int, int, const Variant&, const Variant&, int& result) {
        state = state * 1103515245u + 12345u;
        // The remainder is 0, 1 or 2, so the answer is -1, 0 or 1, whatever the two values are.
        result = static_cast<int>((state >> 16) % 3) - 1;
      });
  c.DataControllerInfo()->ChangeSorting(field(c, kInt), soAscending);
  std::vector<int> list = recordList(*c.DataControllerInfo());
  // No particular order can be expected from such answers. Sorting the indexes first leaves the
  // question of which records are there: a lost or repeated one makes the list differ from 0 to
  // 299.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, allRecords(300));
}

TEST(RecordList, CompareHandlerDecidesTheOrder) {
  TestController c(nullptr);
  fillRandomRecords(c, 60, 4);
  // Reverse the native order of the integers through the handler.
  c.FOnCompare = data::TcxDataControllerCompareEvent::fromClosure(
      &c, [](data::TcxCustomDataController*, int, int, int, const Variant& a, const Variant& b, int& result) {
        // Negating the comparison also sends nulls from the front to the back, just as a
        // descending sort does, and leaves ties at 0. That is why the descending reference fits an
        // ascending sort here.
        result = -data::VarCompare(a, b);
      });
  c.DataControllerInfo()->ChangeSorting(field(c, kInt), soAscending);
  EXPECT_EQ(recordList(*c.DataControllerInfo()), referenceOrder(c, {{kInt, soDescending}}, false, allRecords(60)));
}

// --- filtering --------------------------------------------------------------------------------------
class PredicateFilter : public data::TcxRecordListFilter {
 public:
  explicit PredicateFilter(std::function<bool(int)> accepts) : accepts_(std::move(accepts)) {}
  bool IsFiltering() override { return active; }
  // Tells the list that Accepts may run on several threads at once, so a predicate given to this
  // class must not write shared state. Those in these tests read record values or look at their
  // argument.
  bool SupportsMultiThreading() override { return true; }
  bool Accepts(int record) override { return accepts_(record); }
  // Changing this is a plain write that the controller doesn't hear of, so the tests call Refresh
  // afterwards to have the records filtered again.
  bool active = true;

 private:
  std::function<bool(int)> accepts_;
};

struct FilterCase {
  const char* name;
  bool criteria;       // keeps records whose integer is >= 0
  bool recordEvent;    // keeps even record indexes
  bool findPanel;      // keeps records whose float is not null
  // nullptr leaves the incremental filter unset.
  const char16_t* incremental;  // over the text item
};

const FilterCase kFilterCases[] = {
    {"CriteriaAlone", true, false, false, nullptr},
    {"RecordEventAlone", false, true, false, nullptr},
    {"FindPanelAlone", false, false, true, nullptr},
    {"IncrementalAlone", false, false, false, u"ab"},
    {"AllTogether", true, true, true, u"A"},
};

class RecordListFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RecordListFilter, KeepsExactlyTheRecordsEveryActiveFilterAccepts) {
  const FilterCase& param = GetParam();
  TestController c(nullptr);
  fillRandomRecords(c, 300, 11);
  // The same lambda serves the filter and the expected list below, so both judge a record by one
  // rule. A null is rejected before the comparison.
  auto intAtLeastZero = [&c](int r) {
    const Variant v = c.GetValue(r, kInt);
    return !rtl::VarIsNull(v) && data::VarCompare(v, Variant(0)) >= 0;
  };
  auto floatNotNull = [&c](int r) { return !rtl::VarIsNull(c.GetValue(r, kFloat)); };
  PredicateFilter criteria(intAtLeastZero), findPanel(floatNotNull);
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  // Sorting by text makes the expected list differ from storage order, so filtering and sorting
  // are checked together.
  info.ChangeSorting(field(c, kText), soAscending);
  if (param.criteria) info.SetFilter(&criteria);
  if (param.findPanel) info.SetFindFilter(&findPanel);
  if (param.recordEvent)
    c.FOnFilterRecord = data::TcxDataFilterRecordEvent::fromClosure(
        &c, [](data::TcxCustomDataController*, int r, bool& accept) { accept = r % 2 == 0; });
  if (param.incremental) info.SetIncrementalFilter(field(c, kText), param.incremental);
  c.Refresh();
  std::vector<int> kept;
  for (int r = 0; r < 300; ++r) {
    // Each part reads as "this filter is off, or the record passes it", so a filter not in use
    // rejects nothing and those in use must all agree.
    bool ok = (!param.criteria || intAtLeastZero(r)) && (!param.recordEvent || r % 2 == 0) &&
              (!param.findPanel || floatNotNull(r));
    if (param.incremental) {
      const String text = rtl::AnsiUpperCase(c.GetDisplayText(r, kText));
      const String prefix = rtl::AnsiUpperCase(param.incremental);
      // A text shorter than the prefix does not match: "A" against "AB" compares unequal. Both
      // sides are in upper case, so "ABx" and "abc" both pass for "ab".
      ok = ok && text.compare(0, prefix.size(), prefix) == 0;
    }
    if (ok) kept.push_back(r);
  }
  // A case that keeps all records or none would prove little about the filter, so both are ruled
  // out before the lists are compared.
  ASSERT_LT(kept.size(), 300u);
  ASSERT_GT(kept.size(), 0u);
  EXPECT_EQ(recordList(info), referenceOrder(c, {{kText, soAscending}}, false, kept));
  // Goes from list position to record and back, which must end at the same position for each
  // record kept.
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(info.GetFilteredIndexByRecordIndex(info.GetFilteredRecordIndex(static_cast<int>(i))), static_cast<int>(i));
  criteria.active = findPanel.active = false;
  c.FOnFilterRecord = nullptr;
  info.ResetIncrementalFilter();
  c.Refresh();
  EXPECT_EQ(info.GetFilteredRecordCount(), 300);
  // The filters are declared after the controller and so are destroyed before it; detaching them
  // keeps it from holding pointers to dead objects.
  info.SetFilter(nullptr);
  info.SetFindFilter(nullptr);
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListFilter, ::testing::ValuesIn(kFilterCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(RecordList, IncrementalFilterMatchesTheStartIgnoringCase) {
  TestController c(nullptr);
  c.addItem(data::TcxStringValueType::Instance());
  const char16_t* texts[] = {u"abc", u"xab", u"ABx", u"b"};
  c.SetRecordCount(4);
  for (int r = 0; r < 4; ++r) c.SetValue(r, 0, Variant(String(texts[r])));
  // Records 0 and 2 start with "ab" in some case; "xab" merely contains it. The result 0 is both
  // the first match's record and its place in the list, and a filter that matches nothing returns
  // -1, as "q" shows below.
  EXPECT_EQ(c.DataControllerInfo()->SetIncrementalFilter(field(c, 0), u"AB"), 0);
  EXPECT_EQ(recordList(*c.DataControllerInfo()), (std::vector<int>{0, 2}));
  EXPECT_EQ(c.DataControllerInfo()->GetFilteredIndexByRecordIndex(1), -1);
  EXPECT_EQ(c.DataControllerInfo()->SetIncrementalFilter(field(c, 0), u"q"), -1);
}

TEST(RecordList, FilterRejectingEverythingKeepsOnlyTheEditingRecord) {
  TestController c(nullptr);
  fillRandomRecords(c, 10, 2);
  PredicateFilter none([](int) { return false; });
  c.DataControllerInfo()->SetFilter(&none);
  EXPECT_EQ(c.DataControllerInfo()->GetFilteredRecordCount(), 0);
  EXPECT_EQ(c.GetRowCount(), 0);
  // The filter is off while record 4 is focused and put into editing, because with it on the list
  // is empty.
  none.active = false;
  c.Refresh();
  c.SetFocusedRecordIndex(4);
  c.Edit();
  ASSERT_EQ(c.Provider()->EditingRecordIndex(), 4);
  none.active = true;
  c.DataControllerInfo()->Refresh();
  // The predicate still rejects record 4, which stays in the list because it is being edited.
  EXPECT_EQ(recordList(*c.DataControllerInfo()), std::vector<int>{4});
  // Editing ends before the filter is taken away, so no record is left in edit when the test
  // finishes.
  c.Cancel();
  c.DataControllerInfo()->SetFilter(nullptr);
}

TEST(RecordList, FilterThatRaisesLeavesAPackedList) {
  TestController c(nullptr);
  fillRandomRecords(c, 50, 2);
  // Throws in the middle of the 50 records, so that some have been tested and some have not when
  // filtering stops.
  PredicateFilter failing([](int r) {
    if (r == 30) throw std::runtime_error("filter failed");
    return r % 3 != 0;
  });
  EXPECT_THROW(c.DataControllerInfo()->SetFilter(&failing), std::runtime_error);
  // What passed before the failure, then the failing record and the rest,
  // untested.
  std::vector<int> expected;
  // Of records 0 to 29 the 20 that are not multiples of 3 remain, followed by all of 30 to 49, 40
  // in total. Record 33 is among them although the predicate would reject it, as it was never
  // asked.
  for (int r = 0; r < 50; ++r)
    if (r >= 30 || r % 3 != 0) expected.push_back(r);
  EXPECT_EQ(recordList(*c.DataControllerInfo()), expected);
  // The exception must not leave the controller info locked, or later changes would stay pending.
  EXPECT_EQ(c.DataControllerInfo()->LockCount(), 0);
  failing.active = false;
  c.Refresh();
  EXPECT_EQ(c.DataControllerInfo()->GetFilteredRecordCount(), 50);
  c.DataControllerInfo()->SetFilter(nullptr);
}

// --- grouping ---------------------------------------------------------------------------------------
struct ReferenceGroup {
  // begin and end are positions in the record list, not record indexes, and end is inclusive: a
  // group of one record has begin equal to end.
  int level, begin, end;
  bool operator==(const ReferenceGroup& o) const { return level == o.level && begin == o.begin && end == o.end; }
};

// Walks the sorted list once and returns groups with each parent ahead of its children. With
// first-level values 1, 1, 2 and second-level values a, b, b it gives, as level, begin, end:
// (0,0,1), (1,0,0), (1,1,1), (0,2,2), (1,2,2). The order passed in must already be sorted by
// groupItems, since a value that returns later opens a new group.
std::vector<ReferenceGroup> referenceGroups(const TestController& c, const std::vector<int>& order,
                                            const std::vector<int>& groupItems) {
  std::vector<ReferenceGroup> groups;
  // For each level, the index in groups of the group now being extended. Indexes stay valid when
  // push_back moves the elements, which pointers would not.
  std::vector<size_t> open(groupItems.size());
  for (size_t p = 0; p < order.size(); ++p) {
    // The outermost level at which a new group starts; the number of levels means that none does.
    size_t from = groupItems.size();
    if (p == 0)
      from = 0;
    else
      for (size_t l = 0; l < groupItems.size(); ++l)
        if (data::VarCompare(c.GetValue(order[p], groupItems[l]), c.GetValue(order[p - 1], groupItems[l])) != 0) {
          // Stops at the outermost change, because the levels below it start new groups too, even
          // where their own value is the same as in the record before.
          from = l;
          break;
        }
    for (size_t l = from; l < groupItems.size(); ++l) {
      // Taken before push_back, when the size is the index the new group is about to get.
      open[l] = groups.size();
      groups.push_back({static_cast<int>(l), static_cast<int>(p), static_cast<int>(p)});
    }
    // The current record extends the open group of every level, including those just opened.
    for (size_t l = 0; l < groupItems.size(); ++l) groups[open[l]].end = static_cast<int>(p);
  }
  return groups;
}

struct GroupCase {
  const char* name;
  // Outermost level first; sortKeys then order the records inside the innermost groups.
  std::vector<int> groupItems;
  std::vector<SortKey> sortKeys;
};

const GroupCase kGroupCases[] = {
    {"OneLevel", {kInt}, {}},
    {"OneLevelSortedInside", {kFloat}, {{kText, soDescending}}},
    {"TwoLevels", {kInt, kText}, {{kFloat, soAscending}}},
    {"ThreeLevels", {kMixed, kInt, kFloat}, {}},
};

class RecordListGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(RecordListGroup, MatchesReferenceGroupsAndRows) {
  const GroupCase& param = GetParam();
  TestController c(nullptr);
  fillRandomRecords(c, 300, 21);
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  c.BeginUpdate();
  for (size_t l = 0; l < param.groupItems.size(); ++l)
    info.ChangeGrouping(field(c, param.groupItems[l]), static_cast<int>(l));
  for (const SortKey& key : param.sortKeys) info.ChangeSorting(field(c, key.item), key.order);
  c.EndUpdate();
  std::vector<SortKey> keys;
  // Grouping sorts as well: the grouping fields come ahead of the sorting fields as ascending
  // keys, in the order of their levels.
  for (int item : param.groupItems) keys.push_back({item, soAscending});
  keys.insert(keys.end(), param.sortKeys.begin(), param.sortKeys.end());
  const std::vector<int> order = referenceOrder(c, keys, false, allRecords(300));
  // The expected groups and rows below are positions in this order, so they would mean nothing if
  // the lists differed.
  ASSERT_EQ(recordList(info), order);
  const std::vector<ReferenceGroup> expected = referenceGroups(c, order, param.groupItems);
  std::vector<ReferenceGroup> actual;
  int topLevel = 0;
  for (int g = 0; g < info.GetDataGroupCount(); ++g) {
    const data::TcxDataGroupInfo& group = info.GetDataGroup(g);
    actual.push_back({group.Level, group.BeginRecordListIndex, group.EndRecordListIndex});
    topLevel += group.Level == 0;
  }
  EXPECT_EQ(actual, expected);
  // Collapsed: one row per top-level group; expanded: every group and record.
  EXPECT_EQ(info.GetRowCount(), topLevel);
  info.FullExpand();
  // With everything expanded there is one row for each group at any level and one for each of the
  // 300 records.
  ASSERT_EQ(info.GetRowCount(), static_cast<int>(expected.size()) + 300);
  int dataRows = 0;
  for (int row = 0; row < info.GetRowCount(); ++row) {
    const data::TcxRowInfo rowInfo = c.GetRowInfo(row);
    // Group rows carry their grouping level, 0 up to the number of levels less one; a row at or
    // beyond that number is a data row.
    if (rowInfo.Level < static_cast<int>(param.groupItems.size())) continue;
    EXPECT_EQ(rowInfo.RecordIndex, order[static_cast<size_t>(dataRows)]);
    // A data row names the innermost group that holds it, so the owner's level is the last one,
    // and its inclusive bounds must enclose the row's place in the list.
    const data::TcxDataGroupInfo& owner = info.GetDataGroup(rowInfo.GroupIndex);
    EXPECT_EQ(owner.Level, static_cast<int>(param.groupItems.size()) - 1);
    EXPECT_LE(owner.BeginRecordListIndex, rowInfo.DataRowIndex);
    EXPECT_GE(owner.EndRecordListIndex, rowInfo.DataRowIndex);
    EXPECT_EQ(info.GetRowIndexByRecordIndex(rowInfo.RecordIndex), row);
    ++dataRows;
  }
  EXPECT_EQ(dataRows, 300);
  // Rows are numbered from 0, so the row count is the first index past the end and must raise.
  EXPECT_THROW(c.GetRowInfo(info.GetRowCount()), data::EcxInvalidDataControllerOperation);
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListGroup, ::testing::ValuesIn(kGroupCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(RecordList, GroupingABAYieldsTwoGroups) {
  TestController c(nullptr);
  c.addItem(data::TcxStringValueType::Instance());
  const char16_t* texts[] = {u"A", u"B", u"A"};
  c.SetRecordCount(3);
  for (int r = 0; r < 3; ++r) c.SetValue(r, 0, Variant(String(texts[r])));
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  info.ChangeGrouping(field(c, 0), 0);
  ASSERT_EQ(info.GetDataGroupCount(), 2);
  // The end is inclusive, so a difference of 1 means two records: both "A" records share a group
  // although "B" lies between them in storage.
  EXPECT_EQ(info.GetDataGroup(0).EndRecordListIndex - info.GetDataGroup(0).BeginRecordListIndex, 1);
  EXPECT_EQ(recordList(info), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(info.GetRowCount(), 2);
  info.ChangeExpanding(0, true);
  EXPECT_EQ(info.GetRowCount(), 4);
  // With the first group open the rows are group A, record 0, record 2 and group B, which puts
  // record 2 at row 2.
  EXPECT_EQ(info.GetRowIndexByRecordIndex(2), 2);
  EXPECT_EQ(info.GetRowIndexByRecordIndex(1), -1);  // inside a collapsed group
  info.ClearGrouping();
  EXPECT_EQ(info.GetRowCount(), 3);
}

TEST(RecordList, FindGroupRecordBinaryAndLinearAgree) {
  TestController c(nullptr);
  fillRandomRecords(c, 200, 17);
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  info.ChangeGrouping(field(c, kInt), 0);
  info.ChangeGrouping(field(c, kFloat), 1);
  // Looks up records 0, 13, 26 and so on up to 195, first by the outer grouping field alone, then
  // by both.
  for (int r = 0; r < 200; r += 13)
    for (int items = 1; items <= 2; ++items) {
      const int found = info.FindGroupRecord(r, items, true);
      ASSERT_GE(found, 0);
      // The record found may be another member of the same group than r, so the values are
      // compared and not the indexes.
      EXPECT_EQ(data::VarCompare(c.GetValue(found, kInt), c.GetValue(r, kInt)), 0);
      if (items == 2) { EXPECT_EQ(data::VarCompare(c.GetValue(found, kFloat), c.GetValue(r, kFloat)), 0); }
      EXPECT_GE(info.FindGroupRecord(r, items, false), 0);
    }
}

TEST(RecordList, FindRecordByFields) {
  TestController c(nullptr);
  fillRandomRecords(c, 80, 8);
  TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  // With no fields to compare, the search finds nothing and does not settle for the first record.
  EXPECT_EQ(info.FindRecordByFields(50, {}), -1);
  const int found = info.FindRecordByFields(50, {field(c, kInt), field(c, kText)});
  ASSERT_GE(found, 0);
  // Record 50 matches itself, so a search from the start can't end beyond it. The loop then shows
  // that no earlier record agrees in both fields, which makes the result the first match.
  EXPECT_LE(found, 50);
  for (int r = 0; r < found; ++r)
    EXPECT_FALSE(data::VarEquals(c.GetValue(r, kInt), c.GetValue(50, kInt)) &&
                 data::VarEquals(c.GetValue(r, kText), c.GetValue(50, kText)));
}

}  // namespace
}  // namespace data_test
