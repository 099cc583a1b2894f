// Layout groups: superfluous groups and packing, children into a hidden
// group, hiding, the current tab, expanding and the direction helpers.
#include <gtest/gtest.h>

#include <functional>

#include "lib/core/dxCore.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

class LayoutGroupsTest : public LayoutTest {
 protected:
  // A hidden group under a vertical root holding one label, as the tests
  // below vary it.
  TdxCustomLayoutGroup* hiddenWithOne(TdxCustomLayoutItemClass AClass = TdxLayoutGroup::classInfo()) {
    // AClass must be a group class, as the cast is not checked. Each call adds two children to the
    // root, the group and a neighbour.
    auto* result = static_cast<TdxCustomLayoutGroup*>(container->CreateItem(AClass, root()));
    result->SetHidden(true);
    make<TdxLayoutLabeledItem>(result)->SetCaption(u"inside");
    // The neighbour keeps the group from being the only child of its parent, which would make it
    // superfluous by another rule and hide what the case tests.
    make<TdxLayoutLabeledItem>(root())->SetCaption(u"neighbour");
    return result;
  }
};

// Cases two to six start from the same superfluous group and change one thing at a time, so each
// shows that one property is enough to keep a group.
TEST_F(LayoutGroupsTest, SuperfluousRulesWithAlignmentChecked) {
  struct Case {
    const char* what;
    // A function and not a ready group, so that each tree is built only when its case runs. The
    // trees stay under the one root, which therefore has more children with every case.
    std::function<TdxCustomLayoutGroup*()> build;
    bool superfluous;
  };
  const Case cases[] = {
      {"the root", [&] { return static_cast<TdxCustomLayoutGroup*>(root()); }, false},
      {"a hidden group whose one child matches its alignment", [&] { return hiddenWithOne(); }, true},
      {"a shown group", [&] {
         TdxCustomLayoutGroup* g = hiddenWithOne();
         g->SetHidden(false);
         return g;
       }, false},
      {"a locked group", [&] {
         TdxCustomLayoutGroup* g = hiddenWithOne();
         g->SetLocked(true);
         return g;
       }, false},
      {"a group with its own look-and-feel", [&] {
         TdxCustomLayoutGroup* g = hiddenWithOne();
         g->SetLayoutLookAndFeel(rtl::Create<TdxLayoutWebLookAndFeel>(form.get()));
         return g;
       }, false},
      {"a group that allows quick customization", [&] {
         TdxCustomLayoutGroup* g = hiddenWithOne();
         g->SetAllowQuickCustomize(true);
         return g;
       }, false},
      {"an empty hidden group", [&] {
         // Built without hiddenWithOne because the group must have no child at all. Such a group
         // holds nothing together, so it may go.
         TdxCustomLayoutGroup* g = group(root());
         g->SetHidden(true);
         return g;
       }, true},
      {"a hidden group of two in a parent of two", [&] {
         // The second child makes the difference. An ordinary hidden group of two beside a
         // neighbour stays, while the auto-created one further down goes when the directions
         // agree.
         TdxCustomLayoutGroup* g = hiddenWithOne();
         make<TdxLayoutLabeledItem>(g);
         return g;
       }, false},
      {"a hidden horizontal group of two, the only child of its parent", [&] {
         // A parent of its own makes the group an only child. That is enough for it to be
         // superfluous, even with two children.
         TdxLayoutGroup* parent = group(root());
         TdxCustomLayoutGroup* g = group(parent, ldHorizontal);
         g->SetHidden(true);
         make<TdxLayoutLabeledItem>(g);
         make<TdxLayoutLabeledItem>(g);
         return g;
       }, true},
      {"an auto-created group of two in a parent of the same direction", [&] {
         TdxCustomLayoutGroup* g = hiddenWithOne(TdxLayoutAutoCreatedGroup::classInfo());
         make<TdxLayoutLabeledItem>(g);
         return g;
       }, true},
      {"an auto-created horizontal group of two in a vertical parent", [&] {
         TdxCustomLayoutGroup* g = hiddenWithOne(TdxLayoutAutoCreatedGroup::classInfo());
         // The root is vertical, so moving the two children up would put them below each other
         // instead of side by side. The group has to stay.
         g->SetLayoutDirection(ldHorizontal);
         make<TdxLayoutLabeledItem>(g)->SetAlignVert(avBottom);
         return g;
       }, false},
  };
  for (const Case& c : cases) {
    TdxCustomLayoutGroup* g = c.build();
    // The first argument asks for alignment to be checked, and it is what the next test turns off.
    // The second is true throughout these tests.
    EXPECT_EQ(g->IsSuperfluous(true, true), c.superfluous) << c.what;
  }
}

TEST_F(LayoutGroupsTest, SuperfluousRulesWithoutAlignment) {
  // The same group is superfluous in the test above. Without the alignment check an ordinary group
  // stays, even a hidden one with a single child.
  TdxCustomLayoutGroup* plain = hiddenWithOne();
  EXPECT_FALSE(plain->IsSuperfluous(false, true)) << "only auto-created groups";
  TdxCustomLayoutGroup* autoCreated = hiddenWithOne(TdxLayoutAutoCreatedGroup::classInfo());
  EXPECT_TRUE(autoCreated->IsSuperfluous(false, true)) << "one child of the same declared alignment";
  // The child now declares another alignment than its group, so putting it in the group's place
  // would not be the same.
  autoCreated->Items(0)->SetAlignHorz(ahRight);
  EXPECT_FALSE(autoCreated->IsSuperfluous(false, true));
  // An auto-created group that is the only child of an auto-created parent.
  TdxLayoutAutoCreatedGroup* outer = container->GetAutoCreatedGroup();
  outer->SetParent(root());
  auto* inner = static_cast<TdxCustomLayoutGroup*>(container->CreateItem(TdxLayoutAutoCreatedGroup::classInfo(), outer));
  make<TdxLayoutLabeledItem>(inner);
  // The two children differ in alignment on purpose: for the only child of an auto-created parent
  // this no longer counts.
  make<TdxLayoutLabeledItem>(inner)->SetAlignHorz(ahRight);
  EXPECT_TRUE(inner->IsSuperfluous(false, true));
}

TEST_F(LayoutGroupsTest, PackingRemovesSuperfluousGroupsAndKeepsTheOthers) {
  auto* first = make<TdxLayoutLabeledItem>(root());
  TdxCustomLayoutGroup* superfluous = hiddenWithOne();
  // The child and, below, the group's name are fetched before packing. Pack frees the group, so
  // afterwards it can be looked up only by name, never through the pointer.
  TdxCustomLayoutItem* inside = superfluous->Items(0);
  TdxCustomLayoutGroup* locked = hiddenWithOne();
  locked->SetLocked(true);
  TdxCustomLayoutGroup* shown = hiddenWithOne();
  shown->SetHidden(false);
  TdxCustomLayoutGroup* ownLook = hiddenWithOne();
  ownLook->SetLayoutLookAndFeel(rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get()));
  const String superfluousName = superfluous->Name();
  root()->Pack();
  EXPECT_EQ(container->FindItem(superfluousName), nullptr) << "freed";
  EXPECT_EQ(inside->Parent(), root());
  // The root starts as first, superfluous, neighbour and so on. The child takes over index 1 from
  // its group, so the neighbour behind it does not move.
  EXPECT_EQ(inside->Index(), 1) << "in the group's place";
  EXPECT_EQ(root()->Items(0), first);
  EXPECT_EQ(locked->Parent(), root());
  EXPECT_EQ(shown->Parent(), root());
  EXPECT_EQ(ownLook->Parent(), root());
  // A group that stays also keeps its content: the locked one still holds its label.
  EXPECT_EQ(locked->Count(), 1);
}

// The two update brackets change nothing themselves, so the argument of EndUpdate alone decides
// whether the group is packed away.
TEST_F(LayoutGroupsTest, EndUpdateWithPackingPacksAndWithoutLeavesTheGroup) {
  TdxCustomLayoutGroup* autoCreated = hiddenWithOne(TdxLayoutAutoCreatedGroup::classInfo());
  const String name = autoCreated->Name();
  container->BeginUpdate();
  container->EndUpdate(false);
  EXPECT_NE(container->FindItem(name), nullptr);
  container->BeginUpdate();
  container->EndUpdate(true);
  EXPECT_EQ(container->FindItem(name), nullptr);
}

// The new group takes over the direction of g. Without that the row would turn into a column once
// its children sit one level deeper.
TEST_F(LayoutGroupsTest, ChildrenGoIntoOneHiddenGroupInTheirOrder) {
  TdxLayoutGroup* g = group(root(), ldHorizontal);
  auto* a = make<TdxLayoutLabeledItem>(g);
  auto* b = make<TdxLayoutLabeledItem>(g);
  auto* c = make<TdxLayoutLabeledItem>(g);
  TdxLayoutAutoCreatedGroup* hidden = g->PutChildrenIntoHiddenGroup();
  ASSERT_EQ(g->Count(), 1);
  EXPECT_EQ(g->Items(0), hidden);
  EXPECT_TRUE(hidden->Hidden());
  EXPECT_EQ(hidden->LayoutDirection(), ldHorizontal);
  ASSERT_EQ(hidden->Count(), 3);
  EXPECT_EQ(hidden->Items(0), a);
  EXPECT_EQ(hidden->Items(1), b);
  EXPECT_EQ(hidden->Items(2), c);
  // And back: the children in front of the group, in order.
  hidden->MoveChildrenToParent(true);
  EXPECT_EQ(names(g), (std::vector<std::string>{"Layout1LabeledItem1", "Layout1LabeledItem2",
                                                  "Layout1LabeledItem3", rtl::StringToUtf8(hidden->Name())}));
}

// Disposing takes the group from its parent and keeps it for reuse instead of freeing it, so the
// pointer stays good. Because asking does not use it up, two requests in a row give the same
// object, and a caller that needs two groups must place the first before asking for the second.
TEST_F(LayoutGroupsTest, AnAutoCreatedGroupDisposedOfIsHandedOutAgain) {
  TdxLayoutAutoCreatedGroup* first = container->GetAutoCreatedGroup();
  first->SetParent(root());
  container->DisposeGroup(first);
  EXPECT_EQ(first->Parent(), nullptr);
  EXPECT_TRUE(container->IsInGarbage(first));
  EXPECT_EQ(container->GetAutoCreatedGroup(), first);
  TdxLayoutAutoCreatedGroup* fresh = container->GetAutoCreatedGroup();
  EXPECT_EQ(fresh, first) << "it stays in the garbage until used";
}

// The caption "Hidden Group" is filled in only where there is none; "Details" is kept. The root
// gets no caption and its change causes no recalculation, which the counter shows.
TEST_F(LayoutGroupsTest, HidingCaptionsAnUncaptionedGroupButNotTheRoot) {
  TdxLayoutGroup* g = group(root());
  g->SetHidden(true);
  EXPECT_EQ(g->Caption(), u"Hidden Group");
  EXPECT_FALSE(g->ShowBorder());
  TdxLayoutGroup* named = group(root());
  named->SetCaption(u"Details");
  named->SetHidden(true);
  EXPECT_EQ(named->Caption(), u"Details");
  const int before = container->calculations();
  root()->SetHidden(false);
  EXPECT_FALSE(root()->Hidden());
  EXPECT_EQ(root()->Caption(), u"");
  EXPECT_EQ(container->calculations(), before) << "the root only stores it";
  // A hidden group without visible children is invisible; the root is not.
  EXPECT_FALSE(g->GetVisible());
  // One visible child is enough to make the hidden group visible again.
  make<TdxLayoutLabeledItem>(g);
  EXPECT_TRUE(g->GetVisible());
}

// Hiding the current tab moves the index to a visible child before it, or else to one after it.
// From 1 it goes to 0, then to 2, and to -2 when none is left. The moves to 0 and 2 do not raise
// the event, so the count goes from 1 to 2 only at the end.
TEST_F(LayoutGroupsTest, TheCurrentTabMovesToTheNearestVisibleChild) {
  TdxLayoutGroup* tabbed = group(root(), ldTabbed);
  auto* a = make<TdxLayoutLabeledItem>(tabbed);
  auto* b = make<TdxLayoutLabeledItem>(tabbed);
  auto* c = make<TdxLayoutLabeledItem>(tabbed);
  int tabChanges = 0;
  // Only the address is used, to tell the handler apart. The value is never read.
  int token;
  tabbed->SetOnTabChanged(rtl::TNotifyEvent::fromClosure(&token, [&](rtl::TObject*) { ++tabChanges; }));
  container->LayoutChanged(false);
  EXPECT_EQ(tabbed->ItemIndex(), 0);
  EXPECT_EQ(tabbed->TabbedOptions()->Tabs()->Count(), 3);
  tabbed->SetItemIndex(1);
  EXPECT_EQ(tabChanges, 1);
  b->SetVisible(false);
  EXPECT_EQ(tabbed->ItemIndex(), 0) << "the one before";
  a->SetVisible(false);
  EXPECT_EQ(tabbed->ItemIndex(), 2) << "none before: the one after";
  c->SetVisible(false);
  EXPECT_EQ(tabbed->ItemIndex(), -2);
  EXPECT_EQ(tabChanges, 2) << "told once when no child is left";
  // Tabs follow the children's order and captions.
  a->SetVisible(true);
  c->SetVisible(true);
  c->SetCaption(u"Third");
  // The index passed is the place among the children. The moved item must also become the first
  // tab, with its caption still found by item.
  c->Move(tabbed, 0);
  EXPECT_EQ(tabbed->TabbedOptions()->GetItem(0), c);
  EXPECT_EQ(tabbed->TabbedOptions()->GetItemCaption(c), u"Third");
  // Closing a tab takes its item out of the layout.
  container->SetCustomization(false);
  // Starts as false, so that true can come only from the handler.
  bool canClose = false;
  tabbed->TabbedOptions()->OnCanClose(tabbed->TabbedOptions(), 0, canClose);
  EXPECT_TRUE(canClose);
  // Closing does not free the item. It loses its parent and is kept among the available items, so
  // c can still be used below.
  tabbed->TabbedOptions()->OnClose(tabbed->TabbedOptions(), 0);
  EXPECT_EQ(c->Parent(), nullptr);
  EXPECT_TRUE(c->IsAvailable());
}

TEST_F(LayoutGroupsTest, ExpandingAsksFirstAndRecalculatesOnConsent) {
  TdxLayoutGroup* g = group(root());
  // The collapsing handler copies this into its by-reference argument. While it is false the group
  // stays expanded and nothing is recalculated; once true, the collapse is reported once and costs
  // exactly one calculation.
  bool allow = false;
  int collapsed = 0;
  // One address for each handler, so that the two closures are distinct.
  int tokens[2];
  g->SetOnCollapsing(TdxLayoutGroupCollapsingEvent::fromClosure(&tokens[0], [&](rtl::TObject*, bool& AAllow) { AAllow = allow; }));
  g->SetOnCollapsed(rtl::TNotifyEvent::fromClosure(&tokens[1], [&](rtl::TObject*) { ++collapsed; }));
  const int before = container->calculations();
  g->SetExpanded(false);
  EXPECT_TRUE(g->Expanded());
  EXPECT_EQ(container->calculations(), before);
  allow = true;
  g->SetExpanded(false);
  EXPECT_FALSE(g->Expanded());
  EXPECT_EQ(collapsed, 1);
  EXPECT_EQ(container->calculations(), before + 1);
}

// Needs no form or container, so it is a plain TEST. Children fill the layout across its direction
// and start at its near end along it: left and full height in a row, top and full width in a
// column. On tabs they fill both ways, and the orthogonal direction is tabbed again.
TEST(LayoutGroupHelpers, ChildAlignmentAndOrthogonalDirectionPerDirection) {
  struct Case {
    const TdxLayoutGroupHelper& helper;
    TdxLayoutAlignHorz horz;
    TdxLayoutAlignVert vert;
    TdxLayoutDirection orthogonal;
  };
  const Case cases[] = {
      {dxLayoutBaseGroupHelper(), ahClient, avClient, ldVertical},
      {dxLayoutGroupHelper(ldHorizontal), ahLeft, avClient, ldVertical},
      {dxLayoutGroupHelper(ldVertical), ahClient, avTop, ldHorizontal},
      {dxLayoutGroupHelper(ldTabbed), ahClient, avClient, ldTabbed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.helper.GetChildItemsAlignHorz(), c.horz);
    EXPECT_EQ(c.helper.GetChildItemsAlignVert(), c.vert);
    EXPECT_EQ(c.helper.GetOrthogonalDirection(), c.orthogonal);
  }
  try {
    // A value outside the known directions has to throw, with exactly this message. If it returns,
    // the next line records the failure.
    dxLayoutGroupHelper(static_cast<TdxLayoutDirection>(7));
    ADD_FAILURE() << "no exception";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(e.Message(), u"TdxCustomLayoutGroup.GetHelperClass fails");
  }
}

TEST_F(LayoutGroupsTest, TabbedOptionsKeepTheirDefaults) {
  TdxLayoutTabbedOptions* options = group(root(), ldTabbed)->TabbedOptions();
  // Compares the whole set at once, so changing any default option, or the order of the options
  // behind the bits, shows up here.
  EXPECT_EQ(options->Options().Bits(), 177u);
  EXPECT_EQ(options->TabPosition(), lists::TcxTabPosition::tpTop);
  EXPECT_FALSE(options->HideTabs());
  EXPECT_FALSE(options->ShowFrame());
  EXPECT_EQ(options->TabCaptionAlignment(), ui::TAlignment::taCenter);
}

}  // namespace
}  // namespace layout_test
