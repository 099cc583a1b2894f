// What a grouped controller gives its view and its new records: the values
// group rows show, the group values a new record takes, the order of values
// the variant comparison cannot order, the focus a cancel leaves while a
// focus change asks, leaving the new-item row, and the part classes a
// descendant chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataGroups.h"
#include "lib/data/cxDataSummary.h"
#include "tests/data/data_controller_support.h"

namespace data_test {
namespace {

using namespace data;

// City (text), kind (integer) and name (text) of five records:
//   0 Porto 1 a, 1 Lisboa 2 b, 2 Porto 2 c, 3 Braga 1 d, 4 Lisboa 2 e.
enum GroupedItem { kCity = 0, kKind = 1, kName = 2 };

struct GroupedRows {
  TestController c{nullptr};
  explicit GroupedRows(bool groupByKind = true) {
    c.addItem(TcxStringValueType::Instance());
    c.addItem(TcxIntegerValueType::Instance());
    c.addItem(TcxStringValueType::Instance());
    static const char16_t* const cities[] = {u"Porto", u"Lisboa", u"Porto", u"Braga", u"Lisboa"};
    static const int kinds[] = {1, 2, 2, 1, 2};
    static const char16_t* const names[] = {u"a", u"b", u"c", u"d", u"e"};
    c.BeginUpdate();
    c.SetRecordCount(5);
    for (int r = 0; r < 5; ++r) {
      c.SetValue(r, kCity, Variant(String(cities[r])));
      c.SetValue(r, kKind, Variant(kinds[r]));
      c.SetValue(r, kName, Variant(String(names[r])));
    }
    c.ChangeGroupIndex(kCity, 0);
    if (groupByKind) c.ChangeGroupIndex(kKind, 1);
    c.EndUpdate();
    c.FullExpand();
  }
  void focusRecord(int record) { ASSERT_TRUE(c.ChangeFocusedRecordIndex(record)); }
};

// --- group rows ----------------------------------------------------------------------------------
// Expanded rows: 0 Braga, 1 kind 1, 2 d; 3 Lisboa, 4 kind 2, 5 b, 6 e;
// 7 Porto, 8 kind 1, 9 a, 10 kind 2, 11 c.
TEST(ControllerGrouping, GroupRowsShowTheGroupingItemOfTheirLevel) {
  GroupedRows f;
  ASSERT_EQ(f.c.GetRowCount(), 12);
  struct Case {
    int row;
    int item;
    const char* shown;
  };
  const Case cases[] = {
      {0, kName, "Braga"}, {0, kKind, "Braga"}, {1, kName, "1"}, {1, kCity, "1"}, {2, kName, "d"},
      {2, kCity, "Braga"}, {7, kName, "Porto"}, {10, kName, "2"}, {11, kName, "c"}, {11, kKind, "2"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE("row " + std::to_string(tc.row) + " item " + std::to_string(tc.item));
    const TcxRowInfo info = f.c.GetRowInfo(tc.row);
    EXPECT_EQ(show(f.c.GetRowValue(info, tc.item)), tc.shown);
    EXPECT_EQ(utf8(f.c.GetRowDisplayText(info, tc.item)), tc.shown);
  }
  // The group row's own answers, level by level.
  EXPECT_EQ(show(f.c.GetGroupRowValue(f.c.GetRowInfo(8))), "1");
  EXPECT_EQ(utf8(f.c.GetGroupRowDisplayText(f.c.GetRowInfo(7))), "Porto");
  // The row of the new-item record is a record's row, whatever level it says.
  const int newItem = f.c.GetNewItemRecordIndex();
  f.c.SetValue(newItem, kName, Variant(u"typed"));
  TcxRowInfo newItemRow;
  newItemRow.Level = 0;
  newItemRow.RecordIndex = newItem;
  EXPECT_EQ(show(f.c.GetRowValue(newItemRow, kName)), "typed");
}

// --- group values of new records ---------------------------------------------------------------------
TEST(ControllerGrouping, GroupValuesAreOnePerLevelAndNullOutsideTheRecords) {
  GroupedRows f;
  std::vector<Variant> values;
  EXPECT_TRUE(f.c.GetGroupValues(2, values));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(show(values[0]), "Porto");
  EXPECT_EQ(show(values[1]), "2");
  for (const int outside : {-1, 5}) {
    EXPECT_FALSE(f.c.GetGroupValues(outside, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(rtl::VarIsNull(values[0]) && rtl::VarIsNull(values[1]));
  }
}

struct NewRecordCase {
  const char* name;
  bool append;
  bool newItemRow;
  bool assignOption;
  const char* city;  // the new record's values ("null": none given)
  const char* kind;
};

class ControllerGroupValues : public testing::TestWithParam<NewRecordCase> {};

TEST_P(ControllerGroupValues, NewRecordTakesTheGroupOfItsReference) {
  const NewRecordCase& tc = GetParam();
  GroupedRows f;
  if (!tc.assignOption) f.c.SetOptions(f.c.Options() - dcoAssignGroupingValues);
  f.c.SetUseNewItemRowForEditing(tc.newItemRow);
  f.focusRecord(2);  // Porto, 2
  // The new-record event already sees the group's values.
  std::string seenByEvent;
  f.c.FOnNewRecord = TcxDataControllerRecordEvent::fromClosure(
      &f, [&](TcxCustomDataController* c, int record) { seenByEvent = show(c->GetValue(record, kCity)); });
  if (tc.append)
    f.c.Append();
  else
    f.c.Insert();
  ASSERT_TRUE(f.c.IsEditing());
  const int record = f.c.Provider()->EditingRecordIndex();
  EXPECT_EQ(show(f.c.GetValue(record, kCity)), tc.city);
  EXPECT_EQ(show(f.c.GetValue(record, kKind)), tc.kind);
  EXPECT_EQ(show(f.c.GetValue(record, kName)), "null");
  EXPECT_EQ(seenByEvent, tc.city);
  // Given values do not make the record modified: an untouched insert still goes away.
  EXPECT_FALSE(f.c.GetEditState().contains(dceModified));
}

// Appending refers to the last record (4: Lisboa, 2), inserting and the
// new-item row to the focused one (2: Porto, 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerGroupValues,
    testing::Values(NewRecordCase{"insert", false, false, true, "Porto", "2"},
                    NewRecordCase{"append", true, false, true, "Lisboa", "2"},
                    NewRecordCase{"newItemRow", false, true, true, "Porto", "2"},
                    NewRecordCase{"insertWithoutOption", false, false, false, "null", "null"},
                    NewRecordCase{"appendWithoutOption", true, false, false, "null", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerGrouping, PostedNewRecordJoinsItsGroup) {
  GroupedRows f(false);
  f.focusRecord(3);  // Braga
  f.c.Insert();
  ASSERT_TRUE(f.c.SetEditValue(kName, Variant(u"f"), evsValue));
  f.c.Post();
  ASSERT_EQ(f.c.GetRecordCount(), 6);
  TcxDataControllerGroups* groups = f.c.Groups();
  ASSERT_EQ(groups->GetChildCount(-1), 3);
  const int braga = groups->GetChildDataGroupIndex(-1, 0);
  EXPECT_EQ(utf8(groups->GetGroupDisplayText(braga)), "Braga");
  EXPECT_EQ(groups->GetChildCount(braga), 2) << "the new record sits in the group it was typed in";
}

// --- values the variant comparison cannot order ------------------------------------------------------
// 200 records cycling through 5, "abc", 2.5 and "10": a number against a
// text that is no number cannot be compared, yet equal values must meet.
struct MixedOrderCase {
  const char* name;
  bool converted;  // compared as values rather than by the storage
  TdxSortOrder order;
};

class ControllerMixedValues : public testing::TestWithParam<MixedOrderCase> {
 protected:
  void fill() { fill({Variant(5), Variant(u"abc"), Variant(2.5), Variant(u"10")}, 200); }
  void fill(const std::vector<Variant>& values, int count) {
    c.addItem(TcxVariantValueType::Instance());
    c.addItem(TcxIntegerValueType::Instance());
    if (GetParam().converted) c.ChangeNeedConversion(0, true);
    c.BeginUpdate();
    c.SetRecordCount(count);
    for (int r = 0; r < count; ++r) {
      c.SetValue(r, 0, values[static_cast<size_t>(r) % values.size()]);
      c.SetValue(r, 1, Variant(r));
    }
    c.EndUpdate();
  }
  // The value kinds (record % 4) of the runs of equal values along the list.
  std::vector<int> runs() {
    std::vector<int> kinds;
    TcxCustomDataControllerInfo* info = c.DataControllerInfo();
    for (int i = 0; i < info->GetFilteredRecordCount(); ++i) {
      const int kind = info->GetFilteredRecordIndex(i) % 4;
      if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    }
    return kinds;
  }
  TestController c{nullptr};
};

TEST_P(ControllerMixedValues, SortingKeepsEqualValuesTogether) {
  fill();
  c.ChangeSorting(0, GetParam().order);
  // Numbers by value, then texts by text: 2.5, 5, "10", "abc".
  const std::vector<int> ascending{2, 0, 3, 1};
  EXPECT_EQ(runs(), GetParam().order == soAscending ? ascending : std::vector<int>(ascending.rbegin(), ascending.rend()));
  // Ties keep record order inside each run.
  TcxCustomDataControllerInfo* info = c.DataControllerInfo();
  for (int i = 1; i < info->GetFilteredRecordCount(); ++i) {
    const int a = info->GetFilteredRecordIndex(i - 1), b = info->GetFilteredRecordIndex(i);
    if (a % 4 == b % 4) {
      EXPECT_LT(a, b);
    }
  }
}

TEST_P(ControllerMixedValues, GroupingMakesOneGroupPerValue) {
  fill();
  c.ChangeSorting(0, GetParam().order);
  c.ChangeGroupIndex(0, 0);
  TcxDataControllerGroups* groups = c.Groups();
  ASSERT_EQ(groups->GetChildCount(-1), 4);
  for (int g = 0; g < 4; ++g) EXPECT_EQ(groups->GetChildCount(groups->GetChildDataGroupIndex(-1, g)), 50);
}

// A Boolean is -1 against a number but "True" against a text, and a numeric
// text is a number against a number: compared pairwise they go round in a
// circle (true < 5 < "10" < true). Each still makes one group.
TEST_P(ControllerMixedValues, GroupingBooleansNumbersAndNumericTextsMakesOneGroupPerValue) {
  fill({Variant(5), Variant(true), Variant(u"10")}, 150);
  c.ChangeSorting(0, GetParam().order);
  c.ChangeGroupIndex(0, 0);
  TcxDataControllerGroups* groups = c.Groups();
  ASSERT_EQ(groups->GetChildCount(-1), 3);
  for (int g = 0; g < 3; ++g) {
    const int group = groups->GetChildDataGroupIndex(-1, g);
    EXPECT_EQ(groups->GetChildCount(group), 50) << utf8(groups->GetGroupDisplayText(group));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerMixedValues,
                         testing::Values(MixedOrderCase{"stored", false, soAscending},
                                         MixedOrderCase{"storedDescending", false, soDescending},
                                         MixedOrderCase{"converted", true, soAscending},
                                         MixedOrderCase{"convertedDescending", true, soDescending}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- leaving the new-item row ------------------------------------------------------------------------
TEST(ControllerGrouping, LeavingTheNewItemRowPostsWhatWasTyped) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed);
    GroupedRows f(false);
    f.c.SetUseNewItemRowForEditing(true);
    f.c.SetNewItemRowFocused(true);
    if (typed) {
      ASSERT_TRUE(f.c.SetEditValue(kName, Variant(u"typed"), evsValue));
    }
    ASSERT_TRUE(f.c.NewItemRowFocused());
    f.c.SetNewItemRowFocused(false);
    EXPECT_FALSE(f.c.IsEditing());
    EXPECT_FALSE(f.c.NewItemRowFocused());
    ASSERT_EQ(f.c.GetRecordCount(), typed ? 6 : 5);
    if (typed) {
      EXPECT_EQ(show(f.c.GetValue(5, kName)), "typed");
    }
  }
}

// --- a cancel while a focus change asks -----------------------------------------------------------------
// A view that drops a pending edit when the user leaves its row.
class CancellingView : public TestController {
 public:
  CancellingView() : TestController(nullptr) {}
  bool CanFocusedRowChanging(int ARowIndex) override {
    ++asks;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (dropEdits && IsEditing()) Cancel();
    --depth;
    return true;
  }
  bool dropEdits = false;
  int asks = 0, depth = 0, maxDepth = 0;
};

TEST(ControllerGrouping, CancelDuringAFocusChangeLeavesTheFocusToIt) {
  CancellingView c;
  c.addItem(TcxIntegerValueType::Instance());
  c.SetRecordCount(10);
  for (int r = 0; r < 10; ++r) c.SetValue(r, 0, Variant(r));
  c.ChangeFocusedRowIndex(9);
  c.Append();  // a new last row, focused
  ASSERT_EQ(c.GetFocusedRowIndex(), 10);
  c.asks = 0;
  c.dropEdits = true;
  RecordingView view(c);
  ASSERT_TRUE(c.ChangeFocusedRowIndex(3));
  EXPECT_FALSE(c.IsEditing());
  EXPECT_EQ(c.GetRecordCount(), 10);
  EXPECT_EQ(c.GetFocusedRowIndex(), 3);
  EXPECT_EQ(c.asks, 1) << "the cancel moved the focus itself";
  EXPECT_EQ(c.maxDepth, 1);
  // No detour through another row on the way (the cancelled row itself
  // goes, which leaves no row focused for a moment).
  for (const std::string& line : view.log)
    if (line.rfind("focusedRow", 0) == 0) {
      const std::string to = line.substr(line.find('>'));
      EXPECT_TRUE(to == ">3" || to == ">-1") << line;
    }
}

// --- part classes ------------------------------------------------------------------------------------
class PartsGroups : public TcxDataControllerGroups {
  RTL_CLASS(PartsGroups, TcxDataControllerGroups)

 public:
  using TcxDataControllerGroups::TcxDataControllerGroups;
};
class PartsFilter : public TcxDataFilterCriteria {
  RTL_CLASS(PartsFilter, TcxDataFilterCriteria)

 public:
  using TcxDataFilterCriteria::TcxDataFilterCriteria;
};
class PartsSearch : public TcxDataControllerSearch {
  RTL_CLASS(PartsSearch, TcxDataControllerSearch)

 public:
  using TcxDataControllerSearch::TcxDataControllerSearch;
};
class PartsSummary : public TcxDataSummary {
  RTL_CLASS(PartsSummary, TcxDataSummary)

 public:
  using TcxDataSummary::TcxDataSummary;
};

class PartsController : public TcxCustomDataController {
 public:
  PartsController() : TcxCustomDataController(nullptr, parts()) { ActiveChanged(true); }
  rtl::TObject* GetItem(int) const override { return nullptr; }
  static TcxDataControllerParts parts() {
    TcxDataControllerParts p = TcxDataControllerParts::Default();
    p.Groups = [](TcxCustomDataController* c) {
      return std::unique_ptr<TcxDataControllerGroups, TcxDataSummaryDeleter>(new PartsGroups(c));
    };
    p.FilterCriteria = [](TcxCustomDataController* c) { return std::make_unique<PartsFilter>(c); };
    p.Search = [](TcxCustomDataController* c) { return std::make_unique<PartsSearch>(c); };
    p.Summary = [](TcxCustomDataController* c) {
      return std::unique_ptr<TcxDataSummary, TcxDataSummaryDeleter>(new PartsSummary(c));
    };
    return p;
  }
};

TEST(ControllerGrouping, ADescendantChoosesTheClassesOfItsParts) {
  PartsController c;
  EXPECT_NE(dynamic_cast<PartsGroups*>(c.Groups()), nullptr);
  EXPECT_NE(dynamic_cast<PartsFilter*>(c.Filter()), nullptr);
  EXPECT_NE(dynamic_cast<PartsFilter*>(c.CreateFilter().get()), nullptr) << "further filters are of the same class";
  EXPECT_NE(dynamic_cast<PartsSearch*>(c.Search()), nullptr);
  EXPECT_NE(dynamic_cast<PartsSummary*>(c.Summary()), nullptr);
  EXPECT_EQ(c.Groups()->DataController(), &c);
  // The base classes otherwise.
  TestController plain(nullptr);
  EXPECT_EQ(plain.Groups()->ClassType(), &TcxDataControllerGroups::classInfo());
  EXPECT_EQ(plain.Filter()->ClassType(), &TcxDataFilterCriteria::classInfo());
}

}  // namespace
}  // namespace data_test
