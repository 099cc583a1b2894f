// The controller's operations by item index: its filter criteria, the
// record filter event and the find panel filtering the record list, the
// incremental filter, sorting and grouping by item, interface queries and
// smart loading from a program-supplied record source.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataStorage.h"
#include "tests/data/data_controller_support.h"
#include "tests/data/record_list_support.h"

namespace {

using data::TcxFilterBoolOperatorKind;
using data::TcxFilterOperatorKind;
using data_test::kFloat;
using data_test::kInt;
using data_test::kMixed;
using data_test::kText;
using data_test::recordList;
using data_test::TestController;
using rtl::String;
using rtl::Variant;
using ControllerApiOp = TcxFilterOperatorKind;

// The expected lists of the filter tests are also measured against this count: a test that must
// show filtering took place checks for fewer rows than this.
constexpr int kControllerApiRecords = 400;  // above the threshold where the filter pass may use the pool

// The owner is declared before the controller, so it is built first and destroyed last. Two
// fixtures made with the default arguments fill from the same count and seed, and the tests that
// compare a source with a target rely on them holding the same values.
struct ControllerApiFixture {
  rtl::TComponent owner{nullptr};
  TestController c{&owner};
  explicit ControllerApiFixture(int count = kControllerApiRecords, unsigned seed = 7) { data_test::fillRandomRecords(c, count, seed); }
  // Turns an item index into the item object that the filter's AddItem takes. The lookup goes
  // through at(), so a bad index throws instead of reading past the items.
  rtl::TObject* item(int i) { return c.items.at(static_cast<size_t>(i)).get(); }
  std::vector<int> rows() { return recordList(*c.DataControllerInfo()); }
  // Tests records by index from 0 to GetRecordCount(), so the result is ascending and does not
  // depend on what the record list shows. It can be compared with rows() directly as long as
  // nothing is sorted or grouped.
  std::vector<int> recordsWhere(const std::function<bool(int)>& accept) {
    std::vector<int> out;
    for (int r = 0; r < c.GetRecordCount(); ++r)
      if (accept(r)) out.push_back(r);
    return out;
  }
};

bool isNull(const Variant& v) { return rtl::VarIsNull(v); }
int asInt(const Variant& v) { return v.AsInteger(); }
double asFloat(const Variant& v) { return v.AsDouble(); }
// A null becomes an empty string, so a null text matches neither "ab" nor a prefix of it. Null and
// empty text look the same here, which is why the blank test below asks isNull instead.
std::string asText(const Variant& v) { return isNull(v) ? std::string() : data_test::utf8(rtl::VarToStr(v)); }

// --- the controller's criteria ------------------------------------------------------------------
struct CriteriaCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  // Builds the conditions through the controller's filter.
  std::function<void(ControllerApiFixture&, data::TcxDataFilterCriteria*)> build;
  // The same test written by hand over the record's values.
  std::function<bool(TestController&, int)> expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a case; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const CriteriaCase& c, std::ostream* os) { *os << c.name; }

// Each entry states one test twice, once as filter conditions and once in plain C++, so the two
// sides share no comparison code.
const CriteriaCase kCriteria[] = {
    {"IntGreater",
     [](ControllerApiFixture& f, data::TcxDataFilterCriteria* flt) { flt->Root()->AddItem(f.item(kInt), ControllerApiOp::foGreater, Variant(2), u"2"); },
     [](TestController& c, int r) {
       // The null check comes first: a blank number must fail "greater than 2", and asInt is not
       // reached for it.
       const Variant v = c.GetValue(r, kInt);
       return !isNull(v) && asInt(v) > 2;
     }},
    {"TextEqual",
     [](ControllerApiFixture& f, data::TcxDataFilterCriteria* flt) {
       // The hand-written side compares exactly, so a record holding "AB" must be left out. The
       // find panel and the incremental filter further down ignore case.
       flt->Root()->AddItem(f.item(kText), ControllerApiOp::foEqual, Variant(String(u"ab")), u"ab");
     },
     [](TestController& c, int r) { return asText(c.GetValue(r, kText)) == "ab"; }},
    {"TextIsBlank",
     [](ControllerApiFixture& f, data::TcxDataFilterCriteria* flt) { flt->Root()->AddItem(f.item(kText), ControllerApiOp::foEqual, rtl::Null(), u""); },
     [](TestController& c, int r) { return isNull(c.GetValue(r, kText)); }},
    {"IntNotBlankAndFloatAtLeastOne",
     [](ControllerApiFixture& f, data::TcxDataFilterCriteria* flt) {
       // Not equal to null is how "is not blank" is written as a condition. No operator is set on
       // the root, and the expected side joins the two conditions with and.
       flt->Root()->AddItem(f.item(kInt), ControllerApiOp::foNotEqual, rtl::Null(), u"");
       flt->Root()->AddItem(f.item(kFloat), ControllerApiOp::foGreaterEqual, Variant(1.0), u"1");
     },
     [](TestController& c, int r) {
       const Variant v = c.GetValue(r, kFloat);
       return !isNull(c.GetValue(r, kInt)) && !isNull(v) && asFloat(v) >= 1.0;
     }},
    {"OrOfTextAndMixed",
     [](ControllerApiFixture& f, data::TcxDataFilterCriteria* flt) {
       // The operator belongs to the root list and so covers both conditions below. A record with
       // text "z" and mixed value 5 passes on the first, one with "ab" and 0.5 on the second, and
       // "ab" with 1 fails both.
       flt->Root()->SetBoolOperatorKind(TcxFilterBoolOperatorKind::fboOr);
       flt->Root()->AddItem(f.item(kText), ControllerApiOp::foEqual, Variant(String(u"z")), u"z");
       flt->Root()->AddItem(f.item(kMixed), ControllerApiOp::foLess, Variant(1), u"1");
     },
     [](TestController& c, int r) {
       return asText(c.GetValue(r, kText)) == "z" || asFloat(c.GetValue(r, kMixed)) < 1.0;
     }},
    {"NotAndNested",
     [](ControllerApiFixture& f, data::TcxDataFilterCriteria* flt) {
       // The nested list negates the conjunction as a whole. Int 0 with mixed 2 meets both inner
       // conditions and is dropped; int -1 with mixed 2 stays, and so does a null int, because the
       // first inner condition fails for it.
       data::TcxFilterCriteriaItemList* inner = flt->Root()->AddItemList(TcxFilterBoolOperatorKind::fboNotAnd);
       inner->AddItem(f.item(kInt), ControllerApiOp::foGreaterEqual, Variant(0), u"0");
       inner->AddItem(f.item(kMixed), ControllerApiOp::foGreater, Variant(1.5), u"1.5");
     },
     [](TestController& c, int r) {
       const Variant v = c.GetValue(r, kInt);
       return !(!isNull(v) && asInt(v) >= 0 && asFloat(c.GetValue(r, kMixed)) > 1.5);
     }},
};

class ControllerCriteria : public testing::TestWithParam<CriteriaCase> {};

// Runs the case once with multithreaded filtering allowed and once without; both must give the
// same records in the same order as the hand-written test.
TEST_P(ControllerCriteria, FiltersTheRecordListAsTheConditionsSay) {
  const CriteriaCase& cc = GetParam();
  for (const bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "pool" : "one thread");
    // A new fixture for each pass, so the conditions added in the first pass are not there in the
    // second.
    ControllerApiFixture f;
    f.c.DataControllerInfo()->SetMultiThreadedFiltering(threaded);
    data::TcxDataFilterCriteria* filter = f.c.Filter();
    // The conditions and the activation go into one update, so the list is compared after the
    // whole criteria has been set up.
    filter->BeginUpdate();
    cc.build(f, filter);
    filter->SetActive(true);
    filter->EndUpdate();
    // Computed while the filter is on. That works because recordsWhere reads records by index and
    // not through the filtered list.
    const std::vector<int> expected = f.recordsWhere([&](int r) { return cc.expected(f.c, r); });
    // A case that keeps nothing or keeps everything would prove little, since a filter that
    // ignores its conditions could pass it. The random data must split both ways.
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), static_cast<size_t>(kControllerApiRecords));
    EXPECT_EQ(f.rows(), expected);
    // Switching the criteria off gives every record back.
    filter->SetActive(false);
    EXPECT_EQ(f.rows(), data_test::allRecords(kControllerApiRecords));
  }
}

INSTANTIATE_TEST_SUITE_P(Controller, ControllerCriteria, testing::ValuesIn(kCriteria),
                         [](const testing::TestParamInfo<CriteriaCase>& i) { return std::string(i.param.name); });

// The condition was built on an item object of the source, yet the target has to apply it to its
// own records. Both fixtures hold the same data, so equal rows show that it does; the last check
// rules out two unfiltered lists.
TEST(ControllerFilter, CriteriaAssignedFromAnotherControllerFilterThisOne) {
  ControllerApiFixture source, target;
  source.c.Filter()->Root()->AddItem(source.item(kInt), ControllerApiOp::foGreater, Variant(2), u"2");
  source.c.Filter()->SetActive(true);
  target.c.SetFilter(source.c.Filter());
  EXPECT_TRUE(target.c.Filter()->IsFiltering());
  EXPECT_EQ(target.rows(), source.rows());
  EXPECT_LT(target.rows().size(), static_cast<size_t>(kControllerApiRecords));
}

// The Filter setter copies the conditions and settings only: the target's
// filter keeps its own handlers (and the source's never hear of the change),
// while assigning the whole controller brings the source filter's handlers
// along, which then hear the change as the target's own.
TEST(ControllerFilter, TheSetterKeepsTheTargetsFilterEventsAndAssignCopiesThem) {
  // The four rows cover both ways of copying, with and without handlers already on the target. The
  // expected string is what calling the target's two handlers writes to the log, in the order
  // changed, then list.
  struct Case {
    const char* name;
    bool targetHandlers;
    bool wholeController;
    const char* handlers;  // whose handlers the target's filter holds afterwards
  } cases[] = {
      {"setter, target with handlers", true, false, "target changed;target list;"},
      {"setter, target without", false, false, ""},
      {"controller assign, target with handlers", true, true, "source changed;source list;"},
      {"controller assign, target without", false, true, "source changed;source list;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerApiFixture source, target;
    std::string log;
    // Tags both handlers with the name of the side they were set on. The name is captured by value
    // because the closures outlive this call, while the log is shared by reference.
    auto hook = [&log](data::TcxDataFilterCriteria* filter, void* owner, const std::string& who) {
      filter->SetOnChanged(
          rtl::TNotifyEvent::fromClosure(owner, [&log, who](rtl::TObject*) { log += who + " changed;"; }));
      filter->SetOnGetValueList(data::TcxDataFilterGetValueListEvent::fromClosure(
          owner, [&log, who](data::TcxFilterCriteria*, int, data::TcxDataFilterValueList*) { log += who + " list;"; }));
    };
    hook(source.c.Filter(), &source, "source");
    if (c.targetHandlers) hook(target.c.Filter(), &target, "target");
    source.c.Filter()->Root()->AddItem(source.item(kInt), ControllerApiOp::foGreater, Variant(2), u"2");
    source.c.Filter()->SetActive(true);
    // Adding the condition and activating it may already have reached the source's own handlers,
    // so the log starts empty for the copy itself.
    log.clear();
    if (c.wholeController)
      target.c.Assign(&source.c);
    else
      target.c.SetFilter(source.c.Filter());
    // Checked for the setter only: after a whole assign the target holds the source's handlers, so
    // "source" entries are expected there.
    if (!c.wholeController) {
      EXPECT_EQ(log.find("source"), std::string::npos) << "the source's handlers heard the target's change: " << log;
    }
    EXPECT_TRUE(target.c.Filter()->IsFiltering());
    EXPECT_EQ(target.rows(), source.rows());
    log.clear();
    // Calls whatever handlers the target holds now, by hand. An unset one adds nothing, which
    // gives the empty string of the second case. The null value list is harmless because the
    // closure ignores its arguments.
    data::TcxDataFilterCriteria* filter = target.c.Filter();
    if (filter->OnChanged()) filter->OnChanged()(filter);
    if (filter->OnGetValueList()) filter->OnGetValueList()(filter, 0, nullptr);
    EXPECT_EQ(log, c.handlers);
  }
}

// A record has to pass both tests. Record 3 with int 5 stays, record 4 is refused by the handler
// whatever its value, and record 6 with int -1 is refused by the criteria.
TEST(ControllerFilter, RecordFilterEventCombinesWithTheCriteria) {
  ControllerApiFixture f;
  f.c.Filter()->Root()->AddItem(f.item(kInt), ControllerApiOp::foGreater, Variant(0), u"0");
  f.c.Filter()->SetActive(true);
  int calls = 0;
  f.c.SetOnFilterRecord(data::TcxDataFilterRecordEvent::fromClosure(
      &f, [&](data::TcxCustomDataController*, int record, bool& accept) {
        ++calls;
        accept = record % 3 == 0;
      }));
  EXPECT_GT(calls, 0);  // setting the handler filtered at once
  EXPECT_TRUE(f.c.HasRecordFilter());
  const std::vector<int> expected = f.recordsWhere([&](int r) {
    const Variant v = f.c.GetValue(r, kInt);
    return r % 3 == 0 && !isNull(v) && asInt(v) > 0;
  });
  EXPECT_EQ(f.rows(), expected);
  // Taking the handler off must refilter as well. Record 1 is accepted again although 1 % 3 is not
  // 0, and the rows fall back to what the criteria alone lets through.
  f.c.SetOnFilterRecord(nullptr);
  EXPECT_FALSE(f.c.HasRecordFilter());
  EXPECT_TRUE(f.c.DoFilterRecord(1));
  EXPECT_EQ(f.rows(), f.recordsWhere([&](int r) {
    const Variant v = f.c.GetValue(r, kInt);
    return !isNull(v) && asInt(v) > 0;
  }));
}

// --- find panel -----------------------------------------------------------------------------------
std::string lower(std::string s) {
  // The character is taken as unsigned char because std::tolower is undefined for negative values
  // other than EOF, which bytes of non-ASCII UTF-8 text can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

// The typed text mixes cases on purpose: the match ignores case and may lie anywhere in the item's
// text, but the getter has to return the text as it was typed.
TEST(ControllerFindPanel, TextOverTheSearchedItemsFiltersAndClears) {
  ControllerApiFixture f;
  f.c.AddFindFilterItem(kText);
  f.c.SetFindFilterText(u"aB");
  EXPECT_EQ(data_test::utf8(f.c.GetFindFilterText()), "aB");
  EXPECT_TRUE(f.c.IsFindFiltering());
  const std::vector<int> expected =
      f.recordsWhere([&](int r) { return lower(asText(f.c.GetValue(r, kText))).find("ab") != std::string::npos; });
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(f.rows(), expected);
  for (int record : expected) {
    // Starts with other content so the check below fails if the call leaves the out parameter
    // alone.
    String highlighted = u"stale";
    // The start is zero-based, so "xab" gives 1. The expected offset counts UTF-8 bytes, which
    // agrees with a character position as long as the characters before the match take one byte
    // each.
    const int start = f.c.GetFindFilterTextStartPosition(record, kText, highlighted);
    EXPECT_EQ(start, static_cast<int>(lower(asText(f.c.GetValue(record, kText))).find("ab"))) << record;
    EXPECT_EQ(lower(data_test::utf8(highlighted)), "ab") << record;
  }
  f.c.ClearFindFilterText();
  EXPECT_FALSE(f.c.IsFindFiltering());
  EXPECT_EQ(f.rows(), data_test::allRecords(kControllerApiRecords));
}

// The find text stays set through the whole test and only the searched items change, so each step
// shows that adding, removing or clearing items refilters at once.
TEST(ControllerFindPanel, WithoutItemsNothingIsFilteredAndRemovingTheItemStopsIt) {
  ControllerApiFixture f;
  f.c.SetFindFilterText(u"ab");
  EXPECT_EQ(f.rows(), data_test::allRecords(kControllerApiRecords));
  f.c.AddFindFilterItem(kText);
  EXPECT_LT(f.rows().size(), static_cast<size_t>(kControllerApiRecords));
  f.c.RemoveFindFilterItem(kText);
  EXPECT_EQ(f.rows(), data_test::allRecords(kControllerApiRecords));
  f.c.AddFindFilterItem(kText);
  f.c.ClearFindFilterItems();
  EXPECT_EQ(f.rows(), data_test::allRecords(kControllerApiRecords));
}

// --- incremental filter ---------------------------------------------------------------------------
TEST(ControllerIncrementalFilter, PrefixIgnoringCaseThenChangedThenReset) {
  ControllerApiFixture f;
  // rfind with position 0 can match at the very start only, which makes it a prefix test. A null
  // text reads as empty and so fails any non-empty prefix.
  auto startsWith = [&](const std::string& prefix) {
    return f.recordsWhere([&, prefix](int r) { return lower(asText(f.c.GetValue(r, kText))).rfind(prefix, 0) == 0; });
  };
  // Returns the first record that was kept. Comparing it with a.front() needs the data to hold at
  // least one text starting with "a".
  const int first = f.c.SetIncrementalFilter(kText, u"A");
  const std::vector<int> a = startsWith("a");
  EXPECT_EQ(f.rows(), a);
  EXPECT_EQ(first, a.front());
  EXPECT_TRUE(f.c.HasIncrementalFilter());
  EXPECT_FALSE(f.c.ChangeIncrementalFilterText(u"A"));  // the same text
  EXPECT_TRUE(f.c.ChangeIncrementalFilterText(u"ab"));
  EXPECT_EQ(f.rows(), startsWith("ab"));
  EXPECT_EQ(data_test::utf8(f.c.GetIncrementalFilterText()), "ab");
  // No text starts with "qqq", and -1 reports that no record was found.
  EXPECT_EQ(f.c.SetIncrementalFilter(kText, u"qqq"), -1);
  f.c.ResetIncrementalFilter();
  EXPECT_FALSE(f.c.HasIncrementalFilter());
  EXPECT_FALSE(f.c.ChangeIncrementalFilterText(u"a"));  // none active
  EXPECT_EQ(f.rows(), data_test::allRecords(kControllerApiRecords));
}

// --- sorting and grouping by item -------------------------------------------------------------------
TEST(ControllerSorting, ByItemIndexFollowsTheSortingListAndMatchesTheReference) {
  ControllerApiFixture f(120, 3);
  // The second call adds a key instead of replacing the first: int gets sorting index 0 and text
  // index 1, so text decides only between records with equal ints.
  f.c.ChangeSorting(kInt, data::soAscending);
  f.c.ChangeSorting(kText, data::soDescending);
  EXPECT_EQ(f.c.GetSortingItemCount(), 2);
  EXPECT_EQ(f.c.GetSortingItemIndex(0), kInt);
  EXPECT_EQ(f.c.GetItemSortingIndex(kText), 1);
  EXPECT_EQ(f.c.GetItemSortOrder(kText), data::soDescending);
  EXPECT_EQ(f.c.GetItemSortOrder(kFloat), data::soNone);
  EXPECT_EQ(f.rows(), data_test::referenceOrder(f.c, {{kInt, data::soAscending}, {kText, data::soDescending}}, false,
                                                data_test::allRecords(120)));
  // Moving text to index 0 pushes int to 1 and changes the order of the keys; both keep their
  // directions.
  f.c.ChangeItemSortingIndex(kText, 0);
  EXPECT_EQ(f.c.GetSortingItemIndex(0), kText);
  EXPECT_EQ(f.rows(), data_test::referenceOrder(f.c, {{kText, data::soDescending}, {kInt, data::soAscending}}, false,
                                                data_test::allRecords(120)));
  // Grouping by an item leads the order; its order is ascending unless the
  // item is sorted.
  f.c.ChangeGroupIndex(kFloat, 0);
  EXPECT_EQ(f.c.GetItemGroupIndex(kFloat), 0);
  EXPECT_EQ(f.c.GetGroupingItemCount(), 1);
  EXPECT_EQ(f.c.GetGroupingItemIndex(0), kFloat);
  EXPECT_EQ(f.c.GetItemSortOrder(kFloat), data::soAscending);
  EXPECT_EQ(f.rows(), data_test::referenceOrder(f.c,
                                                {{kFloat, data::soAscending}, {kText, data::soDescending},
                                                 {kInt, data::soAscending}},
                                                false, data_test::allRecords(120)));
  // Sorting the grouped item gives it a sorting entry of its own, which the partial clear below
  // must spare while it drops text and int.
  f.c.ChangeSorting(kFloat, data::soDescending);
  f.c.ClearSorting(true);  // keeps the grouped item's sorting only
  EXPECT_EQ(f.c.GetSortingItemCount(), 1);
  EXPECT_EQ(f.c.GetItemSortOrder(kFloat), data::soDescending);
  EXPECT_EQ(f.c.GetItemSortOrder(kInt), data::soNone);
  // Ungrouping comes first, then the full clear also removes the descending order of the float
  // item. With no keys left the list is back in record order.
  f.c.ClearGrouping();
  f.c.ClearSorting(false);
  EXPECT_EQ(f.c.GetGroupingItemCount(), 0);
  EXPECT_EQ(f.c.GetSortingItemCount(), 0);
  EXPECT_EQ(f.rows(), data_test::allRecords(120));
}

// Index 7 lies past the items and -2 below them. The last check shows that a refused call leaves
// no sorting entry behind.
TEST(ControllerSorting, ItemIndexOutOfRangeRaises) {
  ControllerApiFixture f(3);
  EXPECT_THROW(f.c.ChangeSorting(7, data::soAscending), data::EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.c.ChangeGroupIndex(-2, 0), data::EcxInvalidDataControllerOperation);
  EXPECT_EQ(f.c.GetSortingItemCount(), 0);
}

// --- interfaces ----------------------------------------------------------------------------------
class ISortedSource {
 public:
  virtual ~ISortedSource() = default;
  virtual int Answer() = 0;
};
// An interface the controller below does not implement, for the failing query.
class IOther {
 public:
  virtual ~IOther() = default;
};

class InterfacedController : public TestController, public ISortedSource {
 public:
  using TestController::TestController;
  int Answer() override { return 42; }
};

TEST(ControllerInterfaces, AnswersWithoutReferenceCounting) {
  rtl::TComponent owner(nullptr);
  InterfacedController c(&owner);
  // The type of the pointer passed in says which interface is asked for; the call fills it and
  // returns 0 on success.
  ISortedSource* sorted = nullptr;
  EXPECT_EQ(c.QueryInterface(sorted), 0);
  ASSERT_NE(sorted, nullptr);
  EXPECT_EQ(sorted->Answer(), 42);
  // Deliberately not null beforehand, so the check for nullptr proves that a failed query clears
  // the pointer. It is never dereferenced.
  IOther* other = reinterpret_cast<IOther*>(&c);
  EXPECT_EQ(c.QueryInterface(other), static_cast<int>(0x80004002u));
  EXPECT_EQ(other, nullptr);
  // Both return -1 in place of a count: the controller lives on the stack here, and its lifetime
  // does not depend on these calls.
  EXPECT_EQ(c._AddRef(), -1);
  EXPECT_EQ(c._Release(), -1);
}

// --- smart loading from a record source ----------------------------------------------------------------
struct Row {
  // The address of a Row serves as its record handle. Item 0 reads the id and item 1 the name.
  int id;
  String name;
};

// Hands out its rows one by one to a smart load.
class RowSource : public data::TcxCustomDataSource {
 public:
  // Keeps a reference, so the vector must outlive the source and must not reallocate while handles
  // to its elements are in use.
  explicit RowSource(std::vector<Row>& rows) : rows_(rows) {}
  Variant GetValue(data::TcxDataRecordHandle record, data::TcxDataItemHandle item) override {
    const Row& row = *static_cast<Row*>(record);
    return item == nullptr ? Variant(row.id) : Variant(row.name);
  }
  // The item handles are mere tags, null for the id and 1 for the name. GetValue compares them
  // with null and nothing dereferences them.
  data::TcxDataItemHandle GetItemHandle(int itemIndex) override {
    return itemIndex == 0 ? nullptr : reinterpret_cast<data::TcxDataItemHandle>(1);
  }
  // Each reader carries one row, and creating it moves next_ on by one. The position is not reset,
  // so a source serves its rows once, and at() throws when a reader is asked for beyond the last
  // row.
  std::unique_ptr<data::TcxDataRecordHandleReader> CreateSmartLoadReader() override {
    class Reader : public data::TcxDataRecordHandleReader {
     public:
      explicit Reader(Row* row) : row_(row) {}
      data::TcxDataRecordHandle GetRecordHandle() override { return row_; }

     private:
      Row* row_;
    };
    return std::make_unique<Reader>(&rows_.at(next_++));
  }

 private:
  std::vector<Row>& rows_;
  size_t next_ = 0;
};

class SmartController : public TestController {
 public:
  using TestController::TestController;
  bool IsSmartLoad() const override { return true; }
};

TEST(ControllerSmartLoad, ProviderModeLoadsOneRecordHandleAtATime) {
  std::vector<Row> rows = {{3, u"c"}, {1, u"a"}, {2, u"b"}, {4, u"d"}};
  rtl::TComponent owner(nullptr);
  SmartController c(&owner);
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxStringValueType::Instance());
  RowSource source(rows);
  c.SetCustomDataSource(&source);
  ASSERT_TRUE(c.IsProviderMode());
  EXPECT_EQ(c.GetRecordCount(), 0);  // a smart controller loads nothing by itself
  c.BeginSmartLoad();
  // Every append takes the next row from the source and returns the new record's index, 0 to 3.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(c.AppendRecord(), static_cast<int>(i));
  // Deleting from the middle during the load moves the later records down: {2, "b"} goes from 2 to
  // 1 and {4, "d"} from 3 to 2. The handles have to move with them, which the lookups below
  // confirm.
  c.DeleteRecord(1);  // the row {1, "a"} leaves again
  c.EndSmartLoad();
  ASSERT_EQ(c.GetRecordCount(), 3);
  EXPECT_EQ(c.GetRowCount(), 3);  // the record list was rebuilt
  std::vector<std::string> seen;
  for (int r = 0; r < c.GetRecordCount(); ++r)
    seen.push_back(data_test::show(c.GetValue(r, 0)) + data_test::show(c.GetValue(r, 1)));
  EXPECT_EQ(seen, (std::vector<std::string>{"3c", "2b", "4d"}));
  EXPECT_EQ(source.GetRecordIndexByHandle(&rows[3]), 2);
  EXPECT_EQ(source.GetRecordIndexByHandle(&rows[1]), -1);
  c.ChangeSorting(0, data::soAscending);
  // The ids by record are now 3, 2, 4, so ascending order is record 1, then 0, then 2.
  EXPECT_EQ(recordList(*c.DataControllerInfo()), (std::vector<int>{1, 0, 2}));
  // The source was declared after the controller and is destroyed before it, so it is detached
  // while both still exist.
  c.SetCustomDataSource(nullptr);
}

}  // namespace
