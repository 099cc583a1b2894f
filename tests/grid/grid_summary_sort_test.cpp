// Groups ordered by a group summary: the grid's engine reorders the groups
// of each level that names a sorted summary item, within their parent, and
// breaks ties by the grouping values.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lib/data/cxDataGroups.h"
#include "lib/data/cxDataSummary.h"
#include "lib/grid/cxGrid.h"
#include "platform/rtl/ustring.h"
#include "tests/grid/support/grid_table_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

// Each value serves both as the index of an item of the view and as the column in the data
// controller, so SetUp must create three items in this order.
enum { kOuter, kInner, kAmount };

struct Rec {
  int outer, inner, amount;
};

class SummarySort : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 300, 200);
    view = g->CreateView<TableView>();
    g->Levels()->Add()->SetGridView(view);
    // All three columns hold integers, so keys and sums compare as numbers and groupRows can read
    // a key back with AsInteger.
    for (int i = 0; i < 3; ++i)
      view->CreateItem()->DataBinding()->SetValueTypeClass(data::TcxIntegerValueType::Instance());
    Process();
  }
  // Record r of the data controller is ARecords[r]. The copy in records is what reference and
  // expectSpansHold compare with, so data changed by another way than fill would make both wrong.
  void fill(const std::vector<Rec>& ARecords) {
    records = ARecords;
    grid::TcxGridDataController* dc = view->GridData();
    dc->BeginUpdate();
    dc->SetRecordCount(static_cast<int>(records.size()));
    for (size_t r = 0; r < records.size(); ++r) {
      dc->SetValue(static_cast<int>(r), kOuter, rtl::Variant(records[r].outer));
      dc->SetValue(static_cast<int>(r), kInner, rtl::Variant(records[r].inner));
      dc->SetValue(static_cast<int>(r), kAmount, rtl::Variant(records[r].amount));
    }
    dc->EndUpdate();
  }
  data::TcxDataSummary* summary() { return view->GridData()->Summary(); }
  // A sorted sum of the amounts for the groups of the item grouped at ALevelItem.
  void sortLevelBySum(int AGroupedItem) {
    data::TcxDataSummaryGroup* group = summary()->SummaryGroups()->Add();
    // The link ties this summary group to the level grouped by that item. Without it the sum would
    // belong to no particular level.
    group->Links()->Add()->SetItemLink(view->Items(AGroupedItem));
    group->SummaryItems()->Add(view->Items(kAmount), data::spGroup, data::skSum)->SetSorted(true);
  }
  void groupBoth() {
    view->Items(kOuter)->SetGroupIndex(0);
    view->Items(kInner)->SetGroupIndex(1);
    // Groups must be open, because groupRows walks the display rows and the inner groups of a
    // collapsed outer group are not among them.
    view->GridData()->FullExpand();
  }
  // The group rows, "o<key>" and "  i<key>", in display order.
  std::vector<std::string> groupRows() {
    grid::TcxGridDataController* dc = view->GridData();
    std::vector<std::string> rows;
    for (int row = 0; row < dc->GetRowCount(); ++row) {
      const data::TcxRowInfo info = dc->GetRowInfo(row);
      // With two grouping levels, the rows at level 2 are the records themselves.
      if (info.Level >= 2) continue;
      // A group row's RecordIndex names a record of that group, so its value in the grouping
      // column is the group's key.
      const int key = dc->GetValue(info.RecordIndex, info.Level == 0 ? kOuter : kInner).AsInteger();
      rows.push_back((info.Level == 0 ? "o" : "  i") + std::to_string(key));
    }
    return rows;
  }
  // Every group spans exactly its own records and subgroups.
  void expectSpansHold() {
    data::TcxDataControllerGroups* groups = view->GridData()->Groups();
    const data::TcxCustomDataControllerInfo& info = *view->GridData()->DataControllerInfo();
    for (int g = 0; g < info.GetDataGroupCount(); ++g) {
      const data::TcxDataGroupInfo& group = info.GetDataGroup(g);
      std::vector<int> list;
      groups->LoadRecordIndexes(list, g);
      // BeginRecordListIndex is a position in the sorted record list, not a record index. It has
      // to be mapped before records can be indexed with it.
      const Rec& first = records[static_cast<size_t>(info.GetInternalRecordIndex(group.BeginRecordListIndex))];
      int expected = 0;
      // Each comparison adds 0 or 1. A level 0 group counts by the outer key alone, a level 1
      // group by both keys.
      for (const Rec& r : records)
        expected += r.outer == first.outer && (group.Level == 0 || r.inner == first.inner);
      EXPECT_EQ(static_cast<int>(list.size()), expected) << "group " << g;
      for (int r : list) {
        EXPECT_EQ(records[static_cast<size_t>(r)].outer, first.outer) << "group " << g;
        if (group.Level == 1) { EXPECT_EQ(records[static_cast<size_t>(r)].inner, first.inner) << "group " << g; }
      }
      // Groups are listed parent first, so a deeper next group is the first child and must start
      // at its parent's first record.
      if (g + 1 < info.GetDataGroupCount() && info.GetDataGroup(g + 1).Level > group.Level)
        EXPECT_EQ(info.GetDataGroup(g + 1).BeginRecordListIndex, group.BeginRecordListIndex) << "group " << g;
    }
  }
  // What the rows must be: each level ordered by its sum (when sorted) in
  // ASumOrder, ties and unsorted levels by key in AKeyOrder.
  std::vector<std::string> reference(bool AOuterBySum, bool AInnerBySum, int ASumOrder, int AKeyOrder) {
    std::map<int, int> outerSum;
    std::map<std::pair<int, int>, int> innerSum;
    for (const Rec& r : records) outerSum[r.outer] += r.amount, innerSum[{r.outer, r.inner}] += r.amount;
    // The list is taken by value, so the caller's copy stays in key order. Keys are unique within
    // one list, which leaves exactly one valid order.
    auto order = [&](bool ABySum, std::vector<std::pair<int, int>> AKeySums) {  // key, sum
      std::sort(AKeySums.begin(), AKeySums.end(), [&](const auto& a, const auto& b) {
        // A factor of -1 turns the order round: sums 4 and 2 compare as -4 < -2, so 4 leads.
        if (ABySum && a.second != b.second) return ASumOrder * a.second < ASumOrder * b.second;
        return AKeyOrder * a.first < AKeyOrder * b.first;
      });
      return AKeySums;
    };
    std::vector<std::pair<int, int>> outers(outerSum.begin(), outerSum.end());
    std::vector<std::string> rows;
    for (const auto& [outer, sum] : order(AOuterBySum, outers)) {
      rows.push_back("o" + std::to_string(outer));
      std::vector<std::pair<int, int>> inners;
      for (const auto& [key, innerTotal] : innerSum)
        if (key.first == outer) inners.push_back({key.second, innerTotal});
      for (const auto& [inner, innerTotal] : order(AInnerBySum, inners)) rows.push_back("  i" + std::to_string(inner));
    }
    return rows;
  }
  grid::TcxGrid* g = nullptr;
  TableView* view = nullptr;
  std::vector<Rec> records;
};

// Within outer 1 the inner sums are 10 -> 5 - 1 = 4, 20 -> 1 and 30 -> 3, giving 20, 30, 10.
// Within outer 2 they are 1 and 2, so key order stays.
TEST_F(SummarySort, OnlyTheInnerLevelIsReorderedWithinEachOuterGroup) {
  // Outer 1 sums 9, outer 2 sums 3: had the outer level been sorted, 2 would lead.
  fill({{1, 10, 5}, {1, 20, 1}, {1, 30, 3}, {2, 10, 1}, {2, 20, 2}, {1, 10, -1}});
  sortLevelBySum(kInner);
  groupBoth();
  const std::vector<std::string> expected = {"o1", "  i20", "  i30", "  i10", "o2", "  i10", "  i20"};
  EXPECT_EQ(groupRows(), expected);
  // The hand-written list also checks the reference itself, which the random test relies on alone.
  EXPECT_EQ(groupRows(), reference(false, true, 1, 1));
  expectSpansHold();
}

// The direction comes from the amount item's sort order and the ties from the grouping item, which
// stays ascending. So 7 comes before 9 and 5 before 8 in both cases.
TEST_F(SummarySort, TiesKeepTheGroupingOrderWhateverTheSummaryOrder) {
  struct Case {
    const char* name;
    data::TdxSortOrder amountOrder;  // the order of the item sorted by summary
    std::vector<std::string> expected;
  };
  // Sums: 7 -> 4, 8 -> 2, 9 -> 4, 5 -> 2.
  const Case cases[] = {
      {"ascending", data::soAscending, {"o5", "o8", "o7", "o9"}},
      {"descending", data::soDescending, {"o7", "o9", "o5", "o8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill({{9, 0, 4}, {7, 0, 3}, {8, 0, 2}, {7, 0, 1}, {5, 0, 2}});
    summary()->DefaultGroupSummaryItems()->Add(view->Items(kAmount), data::spGroup, data::skSum);
    view->Items(kAmount)->SetSortOrder(c.amountOrder);
    view->GridData()->SetSortingBySummaryDataItemIndex(kAmount);
    // The groups stay collapsed. With one grouping level the records would sit at level 1, and
    // groupRows would list them as inner groups.
    view->Items(kOuter)->SetGroupIndex(0);
    std::vector<std::string> rows = groupRows();
    EXPECT_EQ(rows, c.expected);
    expectSpansHold();
    // Each case must leave the view ungrouped and without summary items, or the next Add would put
    // a second sum beside the first.
    view->Items(kOuter)->SetGroupIndex(-1);
    view->GridData()->SetSortingBySummaryDataItemIndex(-1);
    summary()->DefaultGroupSummaryItems()->Clear();
  }
}

TEST_F(SummarySort, RandomGroupsAgreeWithAReferenceSort) {
  struct Case {
    const char* name;
    bool outer, inner;
    data::TdxSortOrder grouping;  // both levels; the sums follow it, so do the ties
  };
  const Case cases[] = {
      {"both levels ascending", true, true, data::soAscending},
      {"both levels descending", true, true, data::soDescending},
      {"outer only", true, false, data::soAscending},
      {"inner only, descending", false, true, data::soDescending},
  };
  // A fixed seed gives the same records on each run, so a failure can be repeated.
  std::mt19937 random(61);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rec> data(300);
    // 300 records fall on 7 * 9 = 63 key pairs, and amounts from -5 to 5 make equal sums likely,
    // so ties are tested too. The cast comes before the subtraction, since unsigned values would
    // wrap below zero.
    for (Rec& r : data) r = {int(random() % 7), int(random() % 9), int(random() % 11) - 5};
    view->DataController()->BeginUpdate();
    // The summary groups of the previous case would otherwise still sort their levels.
    summary()->SummaryGroups()->Clear();
    if (c.outer) sortLevelBySum(kOuter);
    if (c.inner) sortLevelBySum(kInner);
    view->DataController()->EndUpdate();
    fill(data);
    groupBoth();
    view->Items(kOuter)->SetSortOrder(c.grouping);
    view->Items(kInner)->SetSortOrder(c.grouping);
    // Expanded again after the order changes, so that the inner groups are among the rows that are
    // compared.
    view->GridData()->FullExpand();
    const int direction = c.grouping == data::soDescending ? -1 : 1;
    EXPECT_EQ(groupRows(), reference(c.outer, c.inner, direction, direction));
    expectSpansHold();
    view->Items(kOuter)->SetGroupIndex(-1);
    view->Items(kInner)->SetGroupIndex(-1);
  }
}

TEST_F(SummarySort, TheEngineNamesEachLevelsSummaryItemAndLeavesNoGroupsAlone) {
  fill({{1, 1, 1}, {2, 1, 2}});
  sortLevelBySum(kInner);
  groupBoth();
  // This engine is separate from the one the data controller uses. It works on the same, already
  // sorted groups, and its infos can be read after Sort.
  grid::TcxGridSortingBySummaryEngine engine(view->GridData()->DataControllerInfo());
  engine.Sort();
  // One info for each grouping level: -1 for the outer level, which has no sorted summary, and 0
  // for the inner level, whose sorted sum is the first item.
  ASSERT_EQ(engine.InfoCount(), 2);
  EXPECT_EQ(engine.Infos(0).SummaryItemIndex, -1);
  EXPECT_EQ(engine.Infos(1).SummaryItemIndex, 0);
  EXPECT_EQ(engine.Infos(1).SortOrder, data::soAscending);
  // Without groups nothing is touched (and nothing read).
  view->Items(kOuter)->SetGroupIndex(-1);
  view->Items(kInner)->SetGroupIndex(-1);
  grid::TcxGridSortingBySummaryEngine idle(view->GridData()->DataControllerInfo());
  idle.Sort();
  EXPECT_EQ(idle.InfoCount(), 0);
  // Ungrouped, the two rows are the two records.
  EXPECT_EQ(view->GridData()->GetRowCount(), 2);
}

}  // namespace
}  // namespace grid_test
