// Summaries in stored layouts: footer, default group and grouped summary
// items with their links, listed after the columns when asked for, made
// again by a restore that creates children, and never from a name whose
// group does not exist.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "lib/core/cxStorage.h"
#include "lib/data/cxDataSummary.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using grid::TcxGridStorageOption;

// Handed to both directions: StoreTo writes the summary names only with this option, and the
// restore helper passes it again to have them read back.
const grid::TcxGridStorageOptions kWithSummary{TcxGridStorageOption::gsoUseSummary};

// The process id keeps test processes that run at the same time off each other's file. Within one
// process the path never changes, so storing, restoring and TearDown all meet at the same file.
rtl::String summaryIniPath() {
  return rtl::S(testing::TempDir() + "gridviews_summary_" + std::to_string(::getpid()) + ".ini");
}

class SummaryLayout : public GridViewsTest {
 protected:
  // The name becomes part of the stored text: the column names searched for below start with
  // "Supplies/". The three columns are reached by creation order, so Columns(0) is Station,
  // Columns(1) Litres and Columns(2) Price.
  void SetUp() override {
    GridViewsTest::SetUp();
    view->SetName(u"Supplies");
    addColumn("Station");
    addColumn("Litres");
    addColumn("Price");
  }
  void TearDown() override {
    std::remove(rtl::StringToUtf8(summaryIniPath()).c_str());
    GridViewsTest::TearDown();
  }
  data::TcxDataSummary* summary() { return view->DataController()->Summary(); }
  // The old file goes first, so a store that writes nothing gives an empty string here and not the
  // text of an earlier call.
  std::string store(grid::TcxGridStorageOptions AOptions) {
    std::remove(rtl::StringToUtf8(summaryIniPath()).c_str());
    view->StoreTo(summaryIniPath(), nullptr, core::TcxStorageType::stIniFile, AOptions, u"", u"");
    std::ifstream in(rtl::StringToUtf8(summaryIniPath()), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void restore(const std::string& AText) {
    {
      // The inner block closes the stream before RestoreFrom opens the same path; without it part
      // of the text could still sit in the stream's buffer.
      std::ofstream out(rtl::StringToUtf8(summaryIniPath()), std::ios::binary | std::ios::trunc);
      out << AText;
    }
    view->RestoreFrom(summaryIniPath(), nullptr, core::TcxStorageType::stIniFile, true, false, kWithSummary, u"", u"");
  }
};

TEST_F(SummaryLayout, SummariesAreStoredAfterTheColumnsAndMadeAgainOnRestore) {
  // Each list gets its own mix of column and kind, so an item restored into the wrong list or
  // linked to the wrong column shows in the checks at the end.
  summary()->FooterSummaryItems()->Add(view->Columns(1), data::spFooter, data::skSum);
  summary()->FooterSummaryItems()->Add(view->Columns(2), data::spFooter, data::skMax);
  summary()->DefaultGroupSummaryItems()->Add(view->Columns(1), data::spGroup, data::skCount);
  data::TcxDataSummaryGroup* group = summary()->SummaryGroups()->Add();
  group->SummaryItems()->Add(view->Columns(2), data::spGroup, data::skAverage);
  group->Links()->Add()->SetItemLink(view->Columns(0));

  EXPECT_EQ(store({}).find("SummaryItem"), std::string::npos) << "only when asked for";
  const std::string text = store(kWithSummary);
  const char* const order[] = {"Supplies/Station:", "Supplies/Price:", "FooterSummaryItem0:", "FooterSummaryItem1:",
                               "DefaultGroupSummaryItem0:", "SummaryGroup0:", "SummaryGroup0_Item0:",
                               "SummaryGroup0_Link0:"};
  size_t at = 0;
  // Each search starts where the last name was found, so a name that stands only before its
  // predecessor counts as missing. That is how the loop checks the order and not just the
  // presence.
  for (const char* name : order) {
    const size_t found = text.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " after " << at << " in\n" << text;
    at = found;
  }

  // With all three lists emptied, the counts below can only come from items that the restore makes
  // anew.
  summary()->FooterSummaryItems()->Clear();
  summary()->DefaultGroupSummaryItems()->Clear();
  summary()->SummaryGroups()->Clear();
  restore(text);
  ASSERT_EQ(summary()->FooterSummaryItems()->Count(), 2);
  EXPECT_EQ(summary()->FooterSummaryItems()->Items(0)->Kind(), data::skSum);
  EXPECT_EQ(summary()->FooterSummaryItems()->Items(0)->ItemLink(), view->Columns(1));
  EXPECT_EQ(summary()->FooterSummaryItems()->Items(1)->Kind(), data::skMax);
  EXPECT_EQ(summary()->FooterSummaryItems()->Items(1)->ItemLink(), view->Columns(2));
  ASSERT_EQ(summary()->DefaultGroupSummaryItems()->Count(), 1);
  EXPECT_EQ(summary()->DefaultGroupSummaryItems()->Items(0)->Kind(), data::skCount);
  ASSERT_EQ(summary()->SummaryGroups()->Count(), 1);
  data::TcxDataSummaryGroup* restored = summary()->SummaryGroups()->Items(0);
  ASSERT_EQ(restored->SummaryItems()->Count(), 1);
  EXPECT_EQ(restored->SummaryItems()->Items(0)->Kind(), data::skAverage);
  EXPECT_EQ(restored->SummaryItems()->Items(0)->ItemLink(), view->Columns(2));
  ASSERT_EQ(restored->Links()->Count(), 1);
  EXPECT_EQ(restored->Links()->Items(0)->ItemLink(), view->Columns(0));
}

TEST_F(SummaryLayout, ANameWhoseGroupDoesNotExistMakesNothing) {
  data::TcxDataSummaryGroup* group = summary()->SummaryGroups()->Add();
  group->SummaryItems()->Add(view->Columns(1), data::spGroup, data::skSum);
  // The text holds one group with one item. The cases rename only the item, so the group's own
  // entry stays valid in each of them.
  std::string text = store(kWithSummary);
  summary()->SummaryGroups()->Clear();
  struct Case {
    const char* from;
    const char* to;
  } const cases[] = {
      {"SummaryGroup0_Item0:", "SummaryGroup7_Item0:"},   // out of range
      {"SummaryGroup0_Item0:", "SummaryGroupX_Item0:"},   // no number
      {"SummaryGroup0_Item0:", "SummaryGroup99999999999_Item0:"},  // too long a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string changed = text;
    const size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos) << text;
    changed.replace(at, std::string(c.from).size(), c.to);
    // The case before leaves its restored group behind, so the list is emptied again. The count of
    // 1 then shows that SummaryGroup0 was made, and its 0 items that the renamed item was neither
    // put there nor given a group of its own.
    summary()->SummaryGroups()->Clear();
    restore(changed);
    ASSERT_EQ(summary()->SummaryGroups()->Count(), 1);
    EXPECT_EQ(summary()->SummaryGroups()->Items(0)->SummaryItems()->Count(), 0);
  }
}

}  // namespace
}  // namespace gridviews_test
