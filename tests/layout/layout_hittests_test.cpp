// What lies under a point of a laid-out form: each kind of hit test with
// its code, item and insert group, the shared objects, the sizing markers
// of a selected item, splitters in and out of customization, tabs, locked
// groups, and a container that allows no hit test.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

class HitTestContainer : public TestLayoutContainer {
  RTL_CLASS(HitTestContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  // The library's own view info works out real rectangles, and the tests take their points from
  // these instead of writing coordinates down.
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutItem::classInfo(); }
  // Follows the panel, and is empty as long as no parent is set. SetUp therefore sets itemsParent
  // before Initialize.
  TRect GetClientBounds() const override { return itemsParent ? itemsParent->ClientRect() : TRect{}; }
  TRect GetClientRect() const override { return GetClientBounds(); }
};

// Selects what it is told to, as a selection helper would.
class HitTestSelection : public IdxLayoutDesignerHelper {
 public:
  // Components are only added here, and the shift state is ignored. Nothing leaves the selection
  // before ClearSelection empties it.
  std::set<TComponent*> selected;
  bool IsComponentSelected(TComponent* AComponent) override { return selected.count(AComponent) > 0; }
  void SelectComponent(TComponent* AComponent, ui::TShiftState) override { selected.insert(AComponent); }
  void ClearSelection() override { selected.clear(); }
};

// Halves are rounded towards zero: edges 10 and 15 give 12. For a rectangle with some width and
// height the point lies inside it.
TPoint centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

class LayoutHitTestTest : public LayoutTest {
 protected:
  // Builds one form for all the tests: an edit item, a label, a row of label, splitter and label,
  // and a group of two tabs, all under the root.
  void SetUp() override {
    LayoutTest::SetUp();
    hc = rtl::Create<HitTestContainer>(form.get());
    hc->itemsParent = panel;
    // A fixed font name and height, so the text sizes that the layout is built from do not follow
    // a default.
    hc->font.SetName(u"Tahoma");
    hc->font.SetHeight(-11);
    hc->Initialize();
    hc->SetSelectionHelper(&selection);
    // Holds the layout back while the tree is being built. EndUpdate then calculates it, and only
    // after that do the items have bounds to take points from.
    hc->BeginUpdate();
    // The root keeps its content size, so that the panel has free client area.
    hc->Root()->SetAlignHorz(ahLeft);
    hc->Root()->SetAlignVert(avTop);
    edit = rtl::Create<ui::TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(0, 0, 120, 21);
    editItem = static_cast<TdxLayoutItem*>(hc->CreateItem(TdxLayoutItem::classInfo(), hc->Root()));
    editItem->SetCaption(u"Nome");
    editItem->SetControl(edit);
    label = static_cast<TdxLayoutLabeledItem*>(hc->CreateItem(TdxLayoutLabeledItem::classInfo(), hc->Root()));
    label->SetCaption(u"Etiqueta");
    row = static_cast<TdxLayoutGroup*>(hc->CreateGroup(nullptr, hc->Root()));
    row->SetLayoutDirection(ldHorizontal);
    row->SetCaption(u"Linha");
    left = static_cast<TdxLayoutLabeledItem*>(hc->CreateItem(TdxLayoutLabeledItem::classInfo(), row));
    left->SetCaption(u"Esquerda");
    splitter = static_cast<TdxLayoutSplitterItem*>(hc->CreateItem(TdxLayoutSplitterItem::classInfo(), row));
    right = static_cast<TdxLayoutLabeledItem*>(hc->CreateItem(TdxLayoutLabeledItem::classInfo(), row));
    right->SetCaption(u"Direita");
    tabs = static_cast<TdxLayoutGroup*>(hc->CreateGroup(nullptr, hc->Root()));
    tabs->SetLayoutDirection(ldTabbed);
    for (const char16_t* caption : {u"Geral", u"Fiscal"}) {
      auto* page = static_cast<TdxLayoutGroup*>(hc->CreateGroup(nullptr, tabs));
      page->SetCaption(caption);
      // Kept in the order of the tabs, so pages[i] is the page behind tab i.
      pages.push_back(page);
      auto* item = static_cast<TdxLayoutLabeledItem*>(hc->CreateItem(TdxLayoutLabeledItem::classInfo(), page));
      item->SetCaption(String(u"Campo ") + caption);
    }
    hc->EndUpdate();
    // Without valid view info every point below would be meaningless. A fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_TRUE(hc->ViewInfo()->IsValid());
  }
  // Goes down in the reverse order of SetUp. The helper belongs to the fixture, so the container
  // lets go of it first, and the container is freed before the base class takes the form apart.
  void TearDown() override {
    hc->SetSelectionHelper(nullptr);
    hc->Free();
    LayoutTest::TearDown();
  }
  // Reads the bounds as they are now, so it must be called again after anything that lays the form
  // out anew.
  static TRect bounds(TdxCustomLayoutItem* AItem) { return AItem->ViewInfo()->Bounds(); }
  // The tab rectangles are relative to the tab control, so its origin is added: a control at left
  // 10 with a tab from 40 to 80 gives 10 + 60 = 70. Needs a tabbed group that has been laid out,
  // since the cast gives null for another kind. The index counts visible tabs only.
  static TPoint tabCentre(TdxLayoutGroup* ATabbed, int AVisibleIndex) {
    auto* specific = dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(
        static_cast<TdxLayoutGroupViewInfo*>(ATabbed->ViewInfo())->Specific());
    const TRect r = specific->TabViewInfo()->TabViewInfo(AVisibleIndex)->VisibleRect();
    const TRect b = specific->TabControlBounds();
    return TPoint{b.left + (r.left + r.right) / 2, b.top + (r.top + r.bottom) / 2};
  }

  HitTestSelection selection;
  HitTestContainer* hc = nullptr;
  ui::TEdit* edit = nullptr;
  TdxLayoutItem* editItem = nullptr;
  TdxLayoutLabeledItem* label = nullptr;
  TdxLayoutGroup* row = nullptr;
  TdxLayoutLabeledItem* left = nullptr;
  TdxLayoutSplitterItem* splitter = nullptr;
  TdxLayoutLabeledItem* right = nullptr;
  TdxLayoutGroup* tabs = nullptr;
  std::vector<TdxLayoutGroup*> pages;
};

TEST_F(LayoutHitTestTest, EachKindAnswersItsItemCodeAndInsertGroup) {
  // The row's caption band is the group itself; its children answer first.
  const TRect rowBounds = bounds(row);
  // The code alone does not tell the kinds apart, as labels and splitters both have 60 and groups
  // and tabbed groups both have 20. That is why the class is compared too. A null insertGroup
  // means that nothing can be dropped there, as on the splitter.
  struct Case {
    const char* what;
    TPoint point;
    const rtl::ClassInfo* kind;
    int code;
    TdxCustomLayoutItem* item;
    TdxCustomLayoutGroup* insertGroup;
  } cases[] = {
      {"item hosting a control", centre(bounds(editItem)), &TdxLayoutItemHitTest::classInfo(), 10, editItem,
       hc->Root()},
      {"label", centre(bounds(label)), &TdxLayoutBasicItemHitTest::classInfo(), 60, label, hc->Root()},
      {"item of a row", centre(bounds(left)), &TdxLayoutBasicItemHitTest::classInfo(), 60, left, row},
      {"splitter", centre(bounds(splitter)), &TdxLayoutSplitterHitTest::classInfo(), 60, splitter, nullptr},
      {"group caption", TPoint{rowBounds.left + 2, rowBounds.top + 2}, &TdxLayoutGroupHitTest::classInfo(), 20, row,
       row},
      {"tabbed group", tabCentre(tabs, 1), &TdxLayoutTabbedGroupHitTest::classInfo(), 20, tabs, tabs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is a shared object that the next call fills again, so each case checks it
    // completely before going on.
    TdxCustomLayoutHitTest* hit = hc->GetHitTest(c.point);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->ClassType(), c.kind);
    EXPECT_EQ(hit->HitTestCode(), c.code);
    EXPECT_EQ(hit->Item(), c.item);
    EXPECT_EQ(hit->ViewInfo(), c.item->ViewInfo());
    EXPECT_EQ(hit->Pos(), c.point);
    EXPECT_EQ(hit->GetGroupForInsert(), c.insertGroup);
  }
}

TEST_F(LayoutHitTestTest, FreeClientAreaDropsIntoTheRootAndANotReadyContainerGivesNone) {
  const TRect root = bounds(hc->Root());
  const TRect client = panel->ClientRect();
  // The point 5 to the right of the root must still lie on the panel. SetUp aligns the root left
  // and top to leave this room.
  ASSERT_LT(root.right + 5, client.right);
  TdxCustomLayoutHitTest* hit = hc->GetHitTest(TPoint{root.right + 5, root.top + 5});
  EXPECT_EQ(hit->ClassType(), &TdxLayoutClientAreaHitTest::classInfo());
  EXPECT_EQ(hit->HitTestCode(), 30);
  EXPECT_EQ(hit->GetDestinationItem(), hc->Root());
  EXPECT_EQ(hit->GetGroupForInsert(), hc->Root());
  EXPECT_EQ(hit->GetSourceItem(), nullptr);

  // An open update makes the container not ready. Even the centre of the label, which is hit in
  // other tests, then gives the none object, never a null pointer.
  hc->BeginUpdate();
  hit = hc->GetHitTest(centre(bounds(label)));
  EXPECT_EQ(hit->ClassType(), &TdxLayoutNoneHitTest::classInfo());
  EXPECT_EQ(hit->HitTestCode(), 0);
  EXPECT_EQ(hit->Item(), nullptr);
  hc->CancelUpdate();
}

TEST_F(LayoutHitTestTest, OneSharedObjectPerClassRefilledByTheNextHit) {
  TdxCustomLayoutHitTest* first = hc->GetHitTest(centre(bounds(left)));
  TdxCustomLayoutHitTest* second = hc->GetHitTest(centre(bounds(right)));
  EXPECT_EQ(first, second);
  // The first pointer now tells of the second point. Whoever needs an answer for longer must copy
  // its values before asking again.
  EXPECT_EQ(first->Item(), right);
  EXPECT_EQ(first, TdxCustomLayoutHitTest::Instance<TdxLayoutBasicItemHitTest>());
  // Another class is another object; a subclass is not its parent's object.
  EXPECT_NE(static_cast<TdxCustomLayoutHitTest*>(TdxCustomLayoutHitTest::Instance<TdxLayoutItemHitTest>()), first);
}

TEST_F(LayoutHitTestTest, ASelectedItemSizesOnlyOnItsMarkersWhileCustomizing) {
  hc->BeginUpdate();
  // Sizable both ways and stretched to no side, the label offers all eight markers. The count
  // after the loop depends on it.
  label->SizeOptions()->SetSizableHorz(true);
  label->SizeOptions()->SetSizableVert(true);
  label->SetAlignHorz(ahCenter);
  label->SetAlignVert(avCenter);
  hc->EndUpdate();
  hc->SetCustomization(true);
  hc->SelectComponent(label);
  std::vector<TRect> selectable, fixed;
  label->ViewInfo()->GetSelectionMarkers(selectable, fixed);
  // In the order of the markers. Opposite ones are four apart and share a cursor, as 0 and 4 do.
  const ui::TCursor expected[8] = {ui::crSizeNWSE, ui::crSizeNS, ui::crSizeNESW, ui::crSizeWE,
                                   ui::crSizeNWSE, ui::crSizeNS, ui::crSizeNESW, ui::crSizeWE};
  int tested = 0;
  for (int i = 0; i < 8; ++i) {
    // An empty rectangle means that there is no marker in this place. The count keeps the loop
    // from passing without having tested anything.
    if (selectable[i] == TRect{}) continue;
    SCOPED_TRACE(i);
    ++tested;
    TdxCustomLayoutHitTest* hit = hc->GetHitTest(centre(selectable[i]));
    EXPECT_EQ(hit->ClassType(), &TdxLayoutSizeHitTest::classInfo());
    EXPECT_EQ(hit->HitTestCode(), 70);
    EXPECT_EQ(hit->Item(), label);
    EXPECT_EQ(hit->GetCursor(), expected[i]);
  }
  EXPECT_EQ(tested, 8);
  // Between its markers a selected item answers like any other item.
  TdxCustomLayoutHitTest* hit = hc->GetHitTest(centre(bounds(label)));
  EXPECT_EQ(hit->ClassType(), &TdxLayoutBasicItemHitTest::classInfo());
  EXPECT_EQ(hit->GetCursor(), ui::crDefault);
  // Not selected: no markers even in customization.
  hc->ClearSelection();
  // The old rectangle is used on purpose: this point sized the label a moment ago, and without the
  // selection it no longer may.
  hit = hc->GetHitTest(centre(selectable[1]));
  EXPECT_NE(hit->ClassType(), &TdxLayoutSizeHitTest::classInfo());
  hc->SetCustomization(false);
}

TEST_F(LayoutHitTestTest, ASplitterResizesOutsideCustomizationAndMovesInIt) {
  const TPoint p = centre(bounds(splitter));
  TdxCustomLayoutHitTest* hit = hc->GetHitTest(p);
  ASSERT_EQ(hit->ClassType(), &TdxLayoutSplitterHitTest::classInfo());
  // A vertical splitter is moved sideways, hence the horizontal split cursor.
  EXPECT_EQ(hit->GetCursor(), splitter->IsVertical() ? ui::crHSplit : ui::crVSplit);
  EXPECT_TRUE(hit->CanDragAndDrop(splitter, p));

  hc->SetCustomization(true);
  hit = hc->GetHitTest(p);
  // In customization the splitter is an item to be moved like the rest, so the kind changes while
  // the item stays the same.
  EXPECT_EQ(hit->ClassType(), &TdxLayoutBasicItemHitTest::classInfo());
  EXPECT_EQ(hit->Item(), splitter);
  // Takes the shared splitter object directly, as GetHitTest no longer answers it here. Resizing
  // is refused while customizing, and moving through the basic object is allowed.
  EXPECT_FALSE(TdxCustomLayoutHitTest::Instance<TdxLayoutSplitterHitTest>()->CanDragAndDrop(splitter, p));
  EXPECT_TRUE(hit->CanDragAndDrop(splitter, p));
  hc->SetCustomization(false);
  // A plain item is dragged only while customizing (or where quick customizing allows it).
  EXPECT_FALSE(hc->GetHitTest(centre(bounds(label)))->CanDragAndDrop(label, p));
}

// The hit belongs to the tabbed group, but dragging and dropping concern the page behind the tab:
// over tab 1 both are pages[1], the one captioned "Fiscal".
TEST_F(LayoutHitTestTest, OverATabThePageIsSourceAndDestination) {
  for (int i = 0; i < 2; ++i) {
    TdxCustomLayoutHitTest* hit = hc->GetHitTest(tabCentre(tabs, i));
    ASSERT_EQ(hit->ClassType(), &TdxLayoutTabbedGroupHitTest::classInfo());
    EXPECT_EQ(hit->Item(), tabs);
    EXPECT_EQ(hit->GetDestinationItem(), pages[i]);
    EXPECT_EQ(hit->GetSourceItem(), pages[i]);
  }
}

TEST_F(LayoutHitTestTest, ALockedGroupAnswersForItsChildrenWhileCustomizing) {
  row->SetLocked(true);
  EXPECT_EQ(hc->GetHitTest(centre(bounds(left)))->Item(), left);
  hc->SetCustomization(true);
  // The same point as before gives another answer once customizing starts: the locked row stands
  // in for its child, so the child cannot be picked out of it.
  TdxCustomLayoutHitTest* hit = hc->GetHitTest(centre(bounds(left)));
  EXPECT_EQ(hit->Item(), row);
  EXPECT_EQ(hit->ClassType(), &TdxLayoutGroupHitTest::classInfo());
  hc->SetCustomization(false);
}

TEST_F(LayoutHitTestTest, CustomizeFormCursorsByArea) {
  // These objects need no laid-out form. The area is set by hand: -1 drops before the item, 0
  // inside it and 1 after it.
  auto* hit = TdxCustomLayoutHitTest::Instance<TdxLayoutCustomizeFormTreeViewItemsHitTest>();
  EXPECT_EQ(hit->HitTestCode(), 50);
  EXPECT_TRUE(hit->IsDropAreaPartDetermined());
  const std::pair<int, ui::TCursor> areas[] = {
      {-1, crdxLayoutControlDropBefore}, {0, crdxLayoutControlDropInside}, {1, crdxLayoutControlDropAfter}};
  for (auto [area, cursor] : areas) {
    hit->SetHitTestArea(area);
    EXPECT_EQ(hit->GetDropCursor(), cursor);
  }
  EXPECT_EQ(TdxCustomLayoutHitTest::Instance<TdxLayoutCustomizeFormAvailableItemsHitTest>()->HitTestCode(), 40);
}

}  // namespace
}  // namespace layout_test
