// Automatic wrapping: rows that fit the width, one row when all fit, the
// rebalancing of a tall item with the row before, the groups that never
// wrap, and no wrapping while the layout is customized.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// A container whose client width each test sets by hand through clientWidth, while the height
// stays at 600. It builds a TdxLayoutContainerViewInfo, so wrapping is worked out from that width.
class WrappingContainer : public TestLayoutContainer {
 public:
  using TestLayoutContainer::TestLayoutContainer;
  int clientWidth = 250;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  TRect GetClientBounds() const override { return TRect{0, 0, clientWidth, 600}; }
  // The answer is taken from the root group, so the root's switch and its state during
  // customization decide for the container too. Without a root the answer is false.
  bool AllowWrapItems() const override { return Root() && Root()->IsWrapItemsAllowed(); }
};

class LayoutWrappingTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    wc = rtl::Create<WrappingContainer>(form.get());
    wc->itemsParent = panel;
    wc->Initialize();
    auto* look = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
    // With every offset at zero the widths simply add up: two boxes of 100 take exactly 200. Any
    // other offset would change the row counts the tests expect.
    look->Offsets()->SetItemOffset(0);
    look->Offsets()->SetItemsAreaOffsetHorz(0);
    look->Offsets()->SetItemsAreaOffsetVert(0);
    look->Offsets()->SetRootItemsAreaOffsetHorz(0);
    look->Offsets()->SetRootItemsAreaOffsetVert(0);
    wc->SetLayoutLookAndFeel(look);
    wc->Root()->SetAllowWrapItems(true);
  }
  // Without a parent the box goes into the root group. Left and top alignment matter: the first
  // test shows that a client-aligned item left over at the end gets no row of its own.
  TdxLayoutEmptySpaceItem* box(int AWidth, int AHeight = 20, TdxCustomLayoutGroup* AParent = nullptr) {
    auto* item = static_cast<TdxLayoutEmptySpaceItem*>(
        wc->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), AParent ? AParent : wc->Root()));
    item->SizeOptions()->SetWidth(AWidth);
    item->SizeOptions()->SetHeight(AHeight);
    item->SetAlignHorz(ahLeft);
    item->SetAlignVert(avTop);
    return item;
  }
  // The rows of a group: how many items each holds ("c2" for a column of two).
  static std::vector<std::string> rows(TdxCustomLayoutGroup* AGroup) {
    std::vector<std::string> result;
    for (int i = 0; i < AGroup->Count(); ++i) {
      auto* row = dynamic_cast<TdxCustomLayoutGroup*>(AGroup->Items(i));
      // An ordinary group counts as "item" as well, since only groups created for wrapping are
      // rows.
      if (!row || !row->IsAutoCreatedForWrap()) {
        result.push_back("item");
        continue;
      }
      std::string text;
      for (int j = 0; j < row->Count(); ++j) {
        auto* column = dynamic_cast<TdxCustomLayoutGroup*>(row->Items(j));
        // The conditional covers the whole right-hand side, so a column of two followed by a plain
        // item gives "c2" and then "i", which is "c2i".
        text += column ? "c" + std::to_string(column->Count()) : "i";
      }
      result.push_back(text);
    }
    return result;
  }
  // The tests read rows and bounds straight after this, so the calculation has to be complete when
  // it returns.
  void calculate() { wc->LayoutChanged(false); }

  WrappingContainer* wc = nullptr;
};

TEST_F(LayoutWrappingTest, ItemsWrapIntoRowsThatFitTheWidthAndBackIntoOneRowWhenTheyAllFit) {
  std::vector<TdxLayoutEmptySpaceItem*> items;
  for (int i = 0; i < 5; ++i) items.push_back(box(100));
  struct Case {
    int width;
    std::vector<std::string> rows;
  };
  // Five boxes of 100 need 500. A width of 250 holds two per row, 320 holds three, and 520 holds
  // all five. The repeated 250 checks that a single row or longer rows split up again.
  const Case cases[] = {
      {250, {"ii", "ii", "i"}},
      {520, {"iiiii"}},
      {320, {"iii", "ii"}},
      {250, {"ii", "ii", "i"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    wc->clientWidth = c.width;
    calculate();
    EXPECT_EQ(rows(wc->Root()), c.rows);
    for (TdxLayoutEmptySpaceItem* item : items) {
      const TRect r = item->ViewInfo()->Bounds();
      EXPECT_LE(r.right, c.width) << "every item lies within the width";
    }
    // The state is the same at 520, where the single row is still a group created for wrapping.
    EXPECT_EQ(wc->Root()->WrappingState(), wsPopulated);
  }
  // A row of one goes only when its item is aligned as the row is.
  items[4]->SetAlign(dxLayoutAlign(ahClient, avParentManaged));
  // The width is still 250 from the last case, so only the new alignment of the fifth item can
  // change the result.
  calculate();
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "ii", "item"}));
  // Rows of two: the third item sits under the first.
  EXPECT_EQ(items[2]->ViewInfo()->Bounds().left, items[0]->ViewInfo()->Bounds().left);
  EXPECT_GT(items[2]->ViewInfo()->Bounds().top, items[0]->ViewInfo()->Bounds().top);
}

TEST_F(LayoutWrappingTest, ATallItemIsTriedWithTheRowBeforeAndKeptOnlyWhenTheRowsGetNoTaller) {
  box(100, 20);
  box(100, 20);
  box(100, 100);
  // Side by side the three boxes need 300, too much for 250. With the short ones stacked, the
  // width is 100 + 100 = 200 and the column is 40 high, well below the tall box.
  wc->clientWidth = 250;
  calculate();
  // Together the three fit as a column of the two short ones beside the
  // tall one: one row, 100 high, instead of 20 + 100.
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"c2i"}));

  wc->SetAllowOptimizeWrappedItems(false);
  calculate();
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "i"}));
}

TEST_F(LayoutWrappingTest, GroupsThatAreAvailableOrHoldOneOrdinaryChildNeverWrap) {
  auto* single = static_cast<TdxCustomLayoutGroup*>(wc->CreateItem(TdxLayoutGroup::classInfo(), wc->Root()));
  // Wrapping is switched on for both groups, so a refusal comes from their place or content and
  // not from the switch.
  single->SetAllowWrapItems(true);
  single->SetAlignHorz(ahClient);
  // At 300 the box is wider than the container's 250, yet it must stay a direct child.
  box(300, 20, single);
  auto* available = static_cast<TdxCustomLayoutGroup*>(wc->CreateItem(TdxLayoutGroup::classInfo(), nullptr));
  available->SetAllowWrapItems(true);
  box(100, 20, available);
  box(100, 20, available);
  // This gives the root a second child beside the group, and the root is expected to be able to
  // wrap.
  box(100);
  EXPECT_FALSE(single->CanWrapItems());
  EXPECT_FALSE(available->CanWrapItems());
  EXPECT_TRUE(wc->Root()->CanWrapItems());
  calculate();
  EXPECT_EQ(rows(single), std::vector<std::string>({"item"}));
  EXPECT_EQ(rows(available), std::vector<std::string>({"item", "item"}));
}

TEST_F(LayoutWrappingTest, WhileCustomizingTheLastRowsStayAndTheFirstCalculationAfterWrapsAnew) {
  for (int i = 0; i < 4; ++i) box(100);
  wc->clientWidth = 250;
  calculate();
  ASSERT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "ii"}));
  wc->SetCustomization(true);
  EXPECT_FALSE(wc->Root()->IsWrapItemsAllowed());
  // All four boxes need 400 and would fit one row here, so two unchanged rows prove that no
  // wrapping took place.
  wc->clientWidth = 520;
  calculate();
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "ii"})) << "the rows stay as plain groups";
  wc->SetCustomization(false);
  // The width has not changed since the last calculation, so the single row results from leaving
  // customization alone.
  calculate();
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"iiii"}));
}

TEST_F(LayoutWrappingTest, AStoreHoldsTheItemsWithoutTheirRowsAndARestoreWrapsThemAgain) {
  for (int i = 0; i < 5; ++i) box(100)->SetName(u"Box" + rtl::IntToStr(i));
  calculate();
  ASSERT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "ii", "i"}));
  // The bytes are copied with an explicit length, because the stream ends with the call and its
  // data may contain zeros.
  auto store = [&] {
    rtl::TMemoryStream stream;
    wc->StoreToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  };
  const std::string bytes = store();
  EXPECT_EQ(bytes.find("TdxLayoutAutoCreatedGroup"), std::string::npos);
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "ii", "i"})) << "wrapped again after storing";
  // Taking one box out of the tree makes the restore do real work: the rows below can only match
  // if Box0 comes back.
  wc->FindItem(u"Box0")->SetParent(nullptr);
  rtl::TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<rtl::Int64>(bytes.size()));
  // Writing leaves the position at the end, and the restore has to read from the start.
  stream.SetPosition(0);
  wc->RestoreFromStream(&stream);
  // There is no calculate() before this check, so the restore itself must have wrapped the items
  // again.
  EXPECT_EQ(rows(wc->Root()), std::vector<std::string>({"ii", "ii", "i"}));
  // Equal bytes show that a store and restore round trip changes nothing that is stored, even with
  // the rows present again.
  EXPECT_EQ(store(), bytes);
}

}  // namespace
}  // namespace layout_test
