// The container: naming, finding, the update protocol as counted
// calculations, the auto-created group's reuse, clearing, floating
// containers, the customize form's place and the structure copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Numbers are counted per suffix, not per class: the auto-created group shares the suffix of the
// plain groups and so becomes Group3, while the other kinds start at 1.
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
    // The form owns the items, not the container. That is why their names must be unique among all
    // the form's components.
    EXPECT_EQ(item->Owner(), form.get());
    EXPECT_EQ(container->FindItem(String(c.name)), item);
  }
  // Names are looked up in any letter case. An empty name, an unknown one and the name of a
  // component that is no item all give null.
  EXPECT_EQ(container->FindItem(u"layout1_root"), root());
  EXPECT_EQ(container->FindItem(u"LAYOUT1GROUP2"), root()->Items(1));
  EXPECT_EQ(container->FindItem(u"NoSuchItem"), nullptr);
  EXPECT_EQ(container->FindItem(u""), nullptr);
  EXPECT_EQ(container->FindItem(u"Layout1"), nullptr) << "a component of the form that is no item";
}

// A panel holds the wanted name here, so a component of any class counts as a clash. The plain
// name is tried first, and numbering starts at 1 only when it is taken.
TEST_F(LayoutTest, ARootNameTakenOnTheFormGetsTheFirstFreeNumber) {
  auto* other = rtl::Create<ui::TPanel>(form.get());
  other->SetName(u"Second");
  auto* taken = rtl::Create<ui::TPanel>(form.get());
  taken->SetName(u"Second_Root");
  TestLayoutContainer* second = makeContainer(other);
  EXPECT_EQ(second->Root()->Name(), u"Second_Root1");
}

// Items 1 and 2 are freed in reverse order, yet 1 is given out first: the lowest gap wins, not the
// latest one. Number 3 is still in use, so the third new item skips to 4.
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

// An item is renamed when its name begins with the old layout name, and only that part is
// replaced: layout1Lower loses its first seven characters and becomes LayoutBLower. OtherItem1 has
// no such start and stays.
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
  // The lookup has to follow the rename in both directions: the new name finds the item and the
  // old one finds nothing.
  EXPECT_EQ(container->FindItem(u"LayoutBLabeledItem1"), item);
  EXPECT_EQ(container->FindItem(u"Layout1LabeledItem1"), nullptr);
  ASSERT_FALSE(container->posted.empty());
  EXPECT_TRUE(container->posted.back().contains(cfutCaption));
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// Each change kind as the calculations it costs.
TEST_F(LayoutTest, ChangeKindsCostWhatTheyShould) {
  // The item sits two groups deep, so a change sent to its parent can be told apart from one that
  // recalculates the whole layout.
  TdxLayoutGroup* outer = group(root());
  TdxLayoutGroup* inner = group(outer);
  auto* item = make<TdxLayoutLabeledItem>(inner);
  auto* other = make<TdxLayoutLabeledItem>(outer);
  // A first layout is needed before the view infos are fetched, and it gives the counters a
  // settled starting point.
  container->LayoutChanged(false);
  CountingViewInfo* viewInfo = container->countingViewInfo();
  CountingItemViewInfo* itemViewInfo = viewInfo->items[item].get();
  ASSERT_NE(itemViewInfo, nullptr);
  ASSERT_EQ(item->ViewInfo(), itemViewInfo);

  // This variable holds the expected total and is raised by hand wherever a step should cost a
  // whole calculation, so the later comparisons stay relative to the steps already taken.
  int calculations = container->calculations();
  item->SetCaption(u"hard");
  EXPECT_EQ(container->calculations(), ++calculations) << "hard: the whole layout";
  EXPECT_EQ(itemViewInfo->changes.back(), ictHard);

  const int itemCalculations = itemViewInfo->calculations;
  inner->SetEnabled(false);  // medium, sent to the parent (outer)
  EXPECT_EQ(container->calculations(), calculations) << "medium: no whole calculation";
  EXPECT_EQ(viewInfo->items[outer]->calculations, 1) << "the parent recalculates in its bounds";
  item->Changed(ictMedium);
  EXPECT_EQ(itemViewInfo->calculations, itemCalculations + 1);
  // A medium change recalculates the item inside the bounds it already had, so the previous and
  // the current bounds must be equal.
  EXPECT_EQ(itemViewInfo->Bounds(), itemViewInfo->PreviousBounds());

  item->Changed(ictLight);
  EXPECT_EQ(container->calculations(), calculations) << "light: a repaint only";
  EXPECT_EQ(itemViewInfo->changes.back(), ictLight);

  // Complex: the layout is measured again; when the item's parent keeps its
  // bounds only its controls are placed again.
  const int placements = container->placements;
  // The maximum width does not alter the parent's bounds here, so the cost ends after one
  // measuring pass and one round of placing controls.
  item->SizeOptions()->SetMaxWidth(50);
  EXPECT_EQ(container->calculations(), calculations + 1) << "one measuring pass";
  EXPECT_EQ(container->placements, placements + 1) << "the parent's controls only";
  ++calculations;
  // A complex change that moves the parent's bounds recalculates everything.
  viewInfo->heights[item] = 60;
  // The item's height has just been set to 60, so measuring finds that the parent's bounds have
  // moved and a whole calculation follows: two in all, where the change to 50 cost one.
  item->SizeOptions()->SetMaxWidth(40);
  EXPECT_EQ(container->calculations(), calculations + 2) << "measuring, then the whole layout";
  (void)other;
}

// The brackets are counted. After two BeginUpdate calls the first EndUpdate leaves one open and
// calculates nothing, and the second pays once for all three changes made in between.
TEST_F(LayoutTest, NestedBracketsRecalculateOnceAndCancellingNever) {
  const int before = container->calculations();
  container->BeginUpdate();
  container->BeginUpdate();
  auto* a = make<TdxLayoutLabeledItem>(root());
  a->SetCaption(u"a");
  group(root(), ldHorizontal);
  container->EndUpdate(false);
  EXPECT_EQ(container->calculations(), before);
  container->EndUpdate(false);
  EXPECT_EQ(container->calculations(), before + 1);
  container->BeginUpdate();
  a->SetCaption(u"b");
  // Cancelling closes the bracket without the calculation an EndUpdate would bring, although the
  // caption did change. The lock must still be released, or later changes would wait forever.
  container->CancelUpdate();
  EXPECT_EQ(container->calculations(), before + 1);
  EXPECT_FALSE(container->IsUpdateLocked());
  // Each change outside a bracket is a calculation of its own.
  a->SetVisible(false);
  a->SetVisible(true);
  // One calculation came from the brackets and one from each of the two visibility changes, which
  // makes three.
  EXPECT_EQ(container->calculations(), before + 3);
  int changedEvents = 0;
  int token;
  container->SetOnChanged(rtl::TNotifyEvent::fromClosure(&token, [&](rtl::TObject*) { ++changedEvents; }));
  a->SetAlignHorz(ahRight);
  EXPECT_EQ(changedEvents, 1);
}

// A floating container and its master share one lock and calculate together, and the master
// answers for the floating one's names and events.
TEST_F(LayoutTest, AFloatingContainerLocksItsMaster) {
  auto* floatPanel = rtl::Create<ui::TPanel>(form.get());
  floatPanel->SetName(u"Float1");
  TestLayoutContainer* floating = makeContainer(floatPanel);
  floating->SetMasterContainer(container);
  EXPECT_EQ(container->FloatContainerCount(), 1);
  EXPECT_EQ(floating->GetRealContainer(), container);
  const int masterBefore = container->calculations(), floatBefore = floating->calculations();
  floating->BeginUpdate();
  EXPECT_TRUE(container->IsUpdateLocked());
  EXPECT_TRUE(floating->IsUpdateLocked());
  // The change is made in the master while only the floating container's bracket is open, which
  // shows that the lock holds the master's calculations back too.
  make<TdxLayoutLabeledItem>(root())->SetCaption(u"while locked");
  EXPECT_EQ(container->calculations(), masterBefore);
  // Closing the floating container's bracket releases the master, and each of the two calculates
  // exactly once.
  floating->EndUpdate(false);
  EXPECT_FALSE(container->IsUpdateLocked());
  EXPECT_EQ(container->calculations(), masterBefore + 1);
  EXPECT_EQ(floating->calculations(), floatBefore + 1) << "the floating one calculates with its master";
  // Items of the floating container are managed by the master.
  auto* floated = static_cast<TdxCustomLayoutItem*>(floating->CreateItem(TdxLayoutLabeledItem::classInfo(), floating->Root()));
  // The name comes from the floating container's own panel, though the master can find the item by
  // it.
  EXPECT_EQ(floated->Name(), u"Float1LabeledItem1");
  EXPECT_EQ(container->FindItem(u"Float1LabeledItem1"), floated);
  EXPECT_EQ(floating->AbsoluteItemCount(), 1);
  // Each container counts its own items. The master's single item is the label made while it was
  // locked, not the floated one.
  EXPECT_EQ(container->AbsoluteItemCount(), 1);
  // Item events reach the master's handler.
  std::vector<TdxCustomLayoutItem*> changed;
  int token;
  container->SetOnItemChanged(TdxLayoutItemEvent::fromClosure(&token, [&](rtl::TObject*, TdxCustomLayoutItem* AItem) {
    changed.push_back(AItem);
  }));
  floated->SetCaption(u"told");
  // The list must hold something before back() is called on it. The handler was set on the master
  // alone, so any entry has travelled there from the floating container.
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back(), floated);
  floating->SetCustomization(true);
  EXPECT_FALSE(floating->Customization()) << "a floating container follows its master";
}

// The root is in none of these counts. The group, its label, the image and the space item make
// four, and the space item, made without a parent, is the one available item.
TEST_F(LayoutTest, ClearFreesTheItemsAndKeepsTheRoot) {
  TdxLayoutGroup* g = group(root());
  make<TdxLayoutLabeledItem>(g);
  make<TdxLayoutImageItem>(root());
  make<TdxLayoutEmptySpaceItem>();
  EXPECT_EQ(container->AbsoluteItemCount(), 4);
  EXPECT_EQ(container->AvailableItemCount(), 1);
  container->Clear();
  EXPECT_EQ(container->AbsoluteItemCount(), 0);
  EXPECT_EQ(container->AvailableItemCount(), 0);
  EXPECT_EQ(container->ManagedItemCount(), 0);
  EXPECT_EQ(root()->Count(), 0);
  // Clear keeps the same root object, still registered under its name, so pointers to it remain
  // valid.
  EXPECT_EQ(container->FindItem(u"Layout1_Root"), root());
  // Freeing the root from outside gets the container a new one.
  root()->Free();
  ASSERT_NE(root(), nullptr);
  // Only the start of the name is checked, so a number after it is accepted for the replacement
  // root.
  EXPECT_TRUE(rtl::StartsStr(u"Layout1_Root", root()->Name()));
  EXPECT_EQ(container->FindItem(root()->Name()), root());
  EXPECT_TRUE(root()->Hidden());
}

// An item is available as long as it has no parent. Giving it one and taking it away moves it
// between the tree and the available list, and the customize form is told of it.
TEST_F(LayoutTest, AvailableItemsFollowTheirParentsAndPostTheirUpdates) {
  auto* item = make<TdxLayoutLabeledItem>();
  EXPECT_EQ(container->AvailableItemCount(), 1);
  EXPECT_TRUE(item->IsAvailable());
  // Making the item has already posted updates. They are cleared so that front() is the first one
  // caused by the new parent.
  container->posted.clear();
  item->SetParent(root());
  EXPECT_EQ(container->AvailableItemCount(), 0);
  EXPECT_FALSE(item->IsAvailable());
  ASSERT_FALSE(container->posted.empty());
  EXPECT_TRUE(container->posted.front().contains(cfutAvailableItems));
  item->SetParent(nullptr);
  EXPECT_EQ(container->AvailableItemCount(), 1);
  container->posted.clear();
  container->SetCustomizeAvailableItemsViewKind(aivkList);
  ASSERT_EQ(container->posted.size(), 1u);
  // The whole set is compared, so a missing kind fails and so does an extra one. Changing the view
  // posts a single update carrying all three kinds.
  EXPECT_EQ(container->posted[0], (TdxLayoutCustomizeFormUpdateTypes{cfutAvailableItems, cfutSelection, cfutView}));
  EXPECT_EQ(container->CustomizeAvailableItemsViewKind(), aivkList);
  // 1023 is 2 to the power of 10 minus 1: the ten lowest bits are set and no other.
  EXPECT_EQ(container->MenuItems().Bits(), 1023u);
}

// Form updates asked for inside a bracket are merged into one pending set, so two requests leave
// two kinds waiting and not two separate updates.
TEST_F(LayoutTest, CustomizationTellsEveryItemAndCollectsFormUpdatesWhileLocked) {
  auto* item = make<TdxLayoutLabeledItem>(root());
  container->SetCustomization(true);
  EXPECT_TRUE(container->Customization());
  EXPECT_TRUE(container->IsStandardCustomization());
  EXPECT_TRUE(item->Customization());
  EXPECT_TRUE(root()->Customization());
  container->BeginUpdate();
  container->CustomizeFormUpdate({cfutCaption});
  container->CustomizeFormUpdate({cfutSelection});
  EXPECT_EQ(container->PendingCustomizeFormUpdates(), (TdxLayoutCustomizeFormUpdateTypes{cfutCaption, cfutSelection}));
  container->CancelUpdate();
  // An empty request adds no kind of its own. Made outside the bracket, it leaves nothing pending
  // of what had been collected.
  container->CustomizeFormUpdate({});
  EXPECT_TRUE(container->PendingCustomizeFormUpdates().empty());
  container->SetCustomization(false);
  EXPECT_FALSE(item->Customization());
  container->CustomizeFormUpdate({cfutView});
  EXPECT_TRUE(container->PendingCustomizeFormUpdates().empty()) << "nothing while not customizing";
  // Quick customization switches customization with it.
  container->SetQuickCustomization(true);
  EXPECT_TRUE(container->Customization());
  EXPECT_TRUE(container->IsQuickCustomization());
  EXPECT_FALSE(container->IsStandardCustomization());
  container->SetQuickCustomization(false);
  EXPECT_FALSE(container->Customization());
}

// The customize form opens beside the layout: right when it fits, left
// when the left has more room, never above the work area.
TEST_F(LayoutTest, TheCustomizeFormIsPlacedBesideTheLayout) {
  const TRect work = core::GetDesktopWorkArea(TPoint{0, 0});
  // The distance between this point and the form's left edge is the panel's offset within the
  // form. Subtracting it in the loop puts the panel itself at the wanted place: with an offset of
  // 8 and a target of 10 the form goes to 2.
  const TPoint origin = panel->ClientToScreen(TPoint{0, 0});
  struct Case {
    const char* what;
    int left, width, height;
    bool onRight;
  };
  const int screenWidth = work.right - work.left;
  const Case cases[] = {
      {"fits on the right", work.left + 10, 200, 100, true},
      {"too wide on the right, more room on the left", work.right - 420, 300, 100, false},
      {"too wide for both: the right when it has more room", work.left + 10, screenWidth, 100, true},
  };
  for (const Case& c : cases) {
    form->SetBounds(c.left - (origin.x - form->Left()), 100, 640, 480);
    const TPoint topLeft = panel->ClientToScreen(TPoint{0, 0});
    // The expected places are worked out from where the panel really ended up, so they do not
    // depend on the form having landed exactly as asked.
    const TRect layout{topLeft.x, topLeft.y, topLeft.x + panel->Width(), topLeft.y + panel->Height()};
    TRect bounds;
    container->CalculateCustomizeFormBounds(TRect{0, 0, c.width, c.height}, bounds);
    EXPECT_EQ(bounds.right - bounds.left, c.width) << c.what;
    EXPECT_EQ(bounds.bottom - bounds.top, c.height) << c.what;
    // A form as wide as the work area fits on neither side, so its exact horizontal place is not
    // checked, only that it does not start left of the work area.
    if (c.width < screenWidth) {
      // On the right the form touches the layout's edge unless it would run out of the work area.
      // With a right limit of 1920 and a width of 200 it starts at 1720 at the latest. On the left
      // its right edge meets the layout.
      if (c.onRight)
        EXPECT_EQ(bounds.left, std::min<int>(layout.right, work.right - c.width)) << c.what;
      else
        EXPECT_EQ(bounds.right, layout.left) << c.what;
    }
    EXPECT_GE(bounds.left, work.left) << c.what;
    // The form is centred on the layout's height: a layout from 100 to 300 and a form 100 high
    // give (400 - 100) / 2 = 150. A result above the work area is replaced by its top.
    EXPECT_EQ(bounds.top, std::max<int>((layout.top + layout.bottom - c.height) / 2, work.top)) << c.what;
  }
  // A tall form near the top is moved down into the work area.
  form->SetBounds(work.left + 10, work.top, 640, 480);
  TRect bounds;
  // A height of 2000 makes the centred position negative for a layout near the top: one from 0 to
  // 300 would give -850. The top of the work area is used in its place.
  container->CalculateCustomizeFormBounds(TRect{0, 0, 100, 2000}, bounds);
  EXPECT_EQ(bounds.top, work.top);
}

// The copy is made of new items linked to their sources through PatternItem. Those links are what
// later lets changes be carried back to the original items.
TEST_F(LayoutTest, CopyingTheStructureCopiesEveryItemAndItsPlace) {
  TdxLayoutGroup* g = group(root(), ldHorizontal);
  g->SetCaption(u"Address");
  auto* street = make<TdxLayoutLabeledItem>(g);
  street->SetCaption(u"Street");
  make<TdxLayoutSeparatorItem>(g);
  make<TdxLayoutEmptySpaceItem>(root());
  make<TdxLayoutLabeledItem>()->SetCaption(u"Spare");
  auto* copyPanel = rtl::Create<ui::TPanel>(form.get());
  copyPanel->SetName(u"Copy");
  TestLayoutContainer* copy = makeContainer(copyPanel);
  copy->CopyStructure(container);
  EXPECT_EQ(copy->Pattern(), container);
  // The mode is back to none once the copy is finished.
  EXPECT_EQ(copy->AssignLayoutMode(), almNone);
  ASSERT_EQ(copy->Root()->Count(), 2);
  auto* copiedGroup = dynamic_cast<TdxLayoutGroup*>(copy->Root()->Items(0));
  ASSERT_NE(copiedGroup, nullptr);
  EXPECT_EQ(copiedGroup->Caption(), u"Address");
  EXPECT_EQ(copiedGroup->LayoutDirection(), ldHorizontal);
  ASSERT_EQ(copiedGroup->Count(), 2);
  EXPECT_EQ(copiedGroup->Items(0)->Caption(), u"Street");
  EXPECT_EQ(copiedGroup->Items(0)->PatternItem(), street);
  EXPECT_NE(dynamic_cast<TdxLayoutSeparatorItem*>(copiedGroup->Items(1)), nullptr);
  EXPECT_NE(dynamic_cast<TdxLayoutEmptySpaceItem*>(copy->Root()->Items(1)), nullptr);
  ASSERT_EQ(copy->AvailableItemCount(), 1);
  EXPECT_EQ(copy->AvailableItems(0)->Caption(), u"Spare");
  // Copying again replaces the copy, it does not add to it.
  copy->CopyStructure(container);
  // Five is the group, its two children, the space item and the available one. A copy that added
  // to the earlier one would have more.
  EXPECT_EQ(copy->AbsoluteItemCount(), 5);
  // Changes made in the copy go back to the pattern.
  copiedGroup = static_cast<TdxLayoutGroup*>(copy->Root()->Items(0));
  // The group was fetched again above because the second copy replaced the items, and a pointer
  // from the first copy could be dangling.
  copiedGroup->Items(0)->SetCaption(u"Road");
  copiedGroup->Items(0)->Move(copy->Root(), 0);
  container->CopyStructure(copy);
  // The pointers are compared, not just the captions: copying back moves and changes the original
  // item and does not put a new one in its place.
  EXPECT_EQ(root()->Items(0), street);
  EXPECT_EQ(street->Caption(), u"Road");
  // The pattern going clears the links.
  container->Free();
  // The pointer is cleared because the container is already freed, so later code that tests it
  // does not meet a dangling one.
  container = nullptr;
  // The links are plain pointers seen from the copy, so both the container's and the items' must
  // be null once the pattern is gone.
  EXPECT_EQ(copy->Pattern(), nullptr);
  EXPECT_EQ(copy->Root()->Items(0)->PatternItem(), nullptr);
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// Freeing parts of a layout in any order leaves the lists, the names and
// the look-and-feel users consistent.
TEST_F(LayoutTest, FreeingGroupsItemsAndLookAndFeelsLeavesNothingBehind) {
  auto* list = rtl::Create<TdxLayoutLookAndFeelList>(form.get());
  TdxCustomLayoutLookAndFeel* lf = list->CreateItem(TdxLayoutWebLookAndFeel::classInfo());
  container->SetLayoutLookAndFeel(lf);
  TdxLayoutGroup* tabbed = group(root(), ldTabbed);
  auto* page = group(tabbed);
  auto* label = make<TdxLayoutLabeledItem>(page);
  label->SetLayoutLookAndFeel(lf);
  make<TdxLayoutImageItem>(tabbed);
  // The name is copied now because the label is freed along with its page, and the lookups that
  // follow need it.
  const String labelName = label->Name();
  EXPECT_EQ(container->AbsoluteItemCount(), 4);
  page->Free();  // with its child
  // Tabbed group, page, label and image made four. Freeing the page takes its label along and
  // leaves two, and the tab count drops to the one remaining child.
  EXPECT_EQ(container->AbsoluteItemCount(), 2);
  EXPECT_EQ(container->ManagedItemCount(), 2);
  EXPECT_EQ(container->FindItem(labelName), nullptr);
  EXPECT_EQ(tabbed->Count(), 1);
  EXPECT_EQ(tabbed->TabbedOptions()->Tabs()->Count(), 1);
  // The container and the label were both users. The one that is left is the container.
  EXPECT_EQ(lf->UserCount(), 1) << "the freed label left the users";
  list->Free();  // frees the look-and-feel the container uses
  // The container must let go of the freed look-and-feel and fall back to the default one, or the
  // layout pass below would use a dead object.
  EXPECT_EQ(container->GetLayoutLookAndFeel(), dxLayoutDefaultLookAndFeel());
  make<TdxLayoutLabeledItem>(tabbed)->SetCaption(u"still works");
  container->LayoutChanged(true);
  // The image from before and the new label are both visible, so the group still takes children
  // and lays them out after all that freeing.
  EXPECT_EQ(tabbed->VisibleCount(), 2);
  // The container going first leaves the form's other components alone.
  container->Free();
  container = nullptr;
  // The items belong to the form, so the container has to free them itself. Neither a label nor
  // the root may stay behind as a component, while the panel, which the container only uses,
  // remains.
  EXPECT_EQ(form->FindComponent(labelName), nullptr);
  EXPECT_EQ(form->FindComponent(u"Layout1_Root"), nullptr);
  EXPECT_NE(form->FindComponent(u"Layout1"), nullptr);
}

}  // namespace
}  // namespace layout_test
