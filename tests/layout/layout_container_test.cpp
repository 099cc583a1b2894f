// The container: naming, finding, the update protocol as counted
// calculations, the auto-created group's reuse, clearing, floating
// containers, the customize form's place and the structure copy.
#include <gtest/gtest.h>

#include "lib/core/dxCore.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

TEST_F(LayoutTest, ItemsAreNamedAfterTheItemsParentWithTheirClassSuffixAndTheRootWithRoot) {
  EXPECT_EQ(root()->Name(), u"Layout1_Root");
  EXPECT_TRUE(root()->Hidden());
  struct Case {
    TdxCustomLayoutItemClass cls;
    const char16_t* name;
  };
  const Case cases[] = {
      {TdxLayoutGroup::classInfo(), u"Layout1Group1"},
      {TdxLayoutGroup::classInfo(), u"Layout1Group2"},
      {TdxLayoutEmptySpaceItem::classInfo(), u"Layout1SpaceItem1"},
      {TdxLayoutSeparatorItem::classInfo(), u"Layout1SeparatorItem1"},
      {TdxLayoutSplitterItem::classInfo(), u"Layout1SplitterItem1"},
      {TdxLayoutLabeledItem::classInfo(), u"Layout1LabeledItem1"},
      {TdxLayoutImageItem::classInfo(), u"Layout1ImageItem1"},
      {TdxLayoutAutoCreatedGroup::classInfo(), u"Layout1Group3"},
  };
  for (const Case& c : cases) {
    TdxCustomLayoutItem* item = container->CreateItem(c.cls, root());
    EXPECT_EQ(item->Name(), c.name);
    EXPECT_EQ(item->Owner(), form.get());
    EXPECT_EQ(container->FindItem(String(c.name)), item);
  }
  EXPECT_EQ(container->FindItem(u"layout1_root"), root());
  EXPECT_EQ(container->FindItem(u"LAYOUT1GROUP2"), root()->Items(1));
  EXPECT_EQ(container->FindItem(u"NoSuchItem"), nullptr);
  EXPECT_EQ(container->FindItem(u""), nullptr);
  EXPECT_EQ(container->FindItem(u"Layout1"), nullptr) << "a component of the form that is no item";
}

TEST_F(LayoutTest, ARootNameTakenOnTheFormGetsTheFirstFreeNumber) {
  auto* other = rtl::Create<ui::TPanel>(form.get());
  other->SetName(u"Second");
  auto* taken = rtl::Create<ui::TPanel>(form.get());
  taken->SetName(u"Second_Root");
  TestLayoutContainer* second = makeContainer(other);
  EXPECT_EQ(second->Root()->Name(), u"Second_Root1");
}

TEST_F(LayoutTest, NumbersFreedByDeletedItemsAreGivenAgainFromTheLowest) {
  auto* a = make<TdxLayoutLabeledItem>(root());
  auto* b = make<TdxLayoutLabeledItem>(root());
  make<TdxLayoutLabeledItem>(root());
  EXPECT_EQ(b->Name(), u"Layout1LabeledItem2");
  b->Free();
  a->Free();
  EXPECT_EQ(make<TdxLayoutLabeledItem>(root())->Name(), u"Layout1LabeledItem1");
  EXPECT_EQ(make<TdxLayoutLabeledItem>(root())->Name(), u"Layout1LabeledItem2");
  EXPECT_EQ(make<TdxLayoutLabeledItem>(root())->Name(), u"Layout1LabeledItem4");
}

TEST_F(LayoutTest, RenamingTheLayoutRenamesOnlyTheItemsNamedAfterIt) {
  auto* item = make<TdxLayoutLabeledItem>(root());
  auto* other = make<TdxLayoutLabeledItem>(root());
  other->SetName(u"OtherItem1");
  auto* lower = make<TdxLayoutLabeledItem>(root());
  lower->SetName(u"layout1Lower");
  panel->SetName(u"LayoutB");
  container->CheckItemNames(u"Layout1", u"LayoutB");
  EXPECT_EQ(item->Name(), u"LayoutBLabeledItem1");
  EXPECT_EQ(other->Name(), u"OtherItem1");
  EXPECT_EQ(lower->Name(), u"LayoutBLower") << "the old name matches in any case";
  EXPECT_EQ(root()->Name(), u"LayoutB_Root");
  EXPECT_EQ(container->FindItem(u"LayoutBLabeledItem1"), item);
  EXPECT_EQ(container->FindItem(u"Layout1LabeledItem1"), nullptr);
  ASSERT_FALSE(container->posted.empty());
  EXPECT_TRUE(container->posted.back().contains(cfutCaption));
}

}  // namespace
}  // namespace layout_test
