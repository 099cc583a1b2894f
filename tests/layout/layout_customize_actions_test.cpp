// The customize form's actions driven as a person would on a headless screen:
// nodes picked by the mouse and keys, the toolbar's buttons clicked, and the
// layout that results; undo and redo; enablings inside a locked group; the
// trees following the layout's selection; renaming a node; and the form's
// hit test (a group node's thirds, another node's halves, their cursors).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutSelection.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/actions.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

std::string customizeActionsU8(const String& S) { return rtl::StringToUtf8(S); }

// The tree's nodes as "text" lines indented by depth.
std::vector<std::string> customizeActionsNodes(lists::TcxTreeView* ATree) {
  std::vector<std::string> lines;
  for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
    lines.push_back(std::string(2 * size_t(n->Level()), ' ') + customizeActionsU8(n->Text()));
  return lines;
}

// The layout as "caption" lines indented by depth (groups named by direction).
void customizeActionsLayout(TdxCustomLayoutItem* AItem, int ADepth, std::vector<std::string>& ALines) {
  std::string line(2 * size_t(ADepth), ' ');
  line += customizeActionsU8(AItem->Caption());
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem)) {
    line += group->LayoutDirection() == ldHorizontal ? " [h]" : group->LayoutDirection() == ldVertical ? " [v]" : " [t]";
    ALines.push_back(line);
    for (int i = 0; i < group->Count(); ++i) customizeActionsLayout(group->Items(i), ADepth + 1, ALines);
  } else {
    ALines.push_back(line);
  }
}

class LayoutCustomizeActionsTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetName(u"Layout3");
    control->SetParent(form.get());
    control->SetBounds(10, 10, 380, 300);
    c = control->Container();
    control->Items()->SetCaption(u"Root");
    group = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), control->Items()));
    group->SetCaption(u"Veiculo");
    group->SetLayoutDirection(ldHorizontal);
    item(u"Marca", group);
    placa = item(u"Placa", group);
    item(u"Frota", group);
    posto = item(u"Posto", control->Items());
    form->Show();
    win::headless::ProcessMessages();
    c->SetCustomization(true);
    win::headless::ProcessMessages();
    f = dynamic_cast<TdxLayoutControlCustomizeForm*>(c->GetCustomizeForm());
    ASSERT_NE(f, nullptr);
    win::headless::ProcessMessages();
  }
  TdxLayoutItem* item(const String& ACaption, TdxCustomLayoutGroup* AParent) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    auto* result = static_cast<TdxLayoutItem*>(c->CreateItem(TdxLayoutItem::classInfo(), AParent));
    result->SetCaption(ACaption);
    result->SetControl(edit);
    return result;
  }
  std::vector<std::string> layout() {
    std::vector<std::string> lines;
    customizeActionsLayout(c->Root(), 0, lines);
    return lines;
  }
  ui::TTreeNode* node(lists::TcxTreeView* ATree, const char* AText) {
    for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (customizeActionsU8(n->Text()) == AText) return n;
    return nullptr;
  }
  // The screen point of a node's text (at AFraction of its height).
  TPoint nodePoint(lists::TcxTreeView* ATree, const char* AText, double AFraction = 0.5) {
    ui::TTreeNode* n = node(ATree, AText);
    EXPECT_NE(n, nullptr) << AText;
    if (!n) return {};
    const TRect r = n->DisplayRect(true);
    return ATree->InnerTreeView()->ClientToScreen(
        TPoint{(r.left + r.right) / 2, r.top + int((r.bottom - r.top) * AFraction)});
  }
  void clickNode(lists::TcxTreeView* ATree, const char* AText, bool ACtrl = false) {
    const TPoint p = nodePoint(ATree, AText);
    if (ACtrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::Click(p.x, p.y);
    if (ACtrl) win::headless::KeyUp(win::VK_CONTROL);
    win::headless::ProcessMessages();
  }
  void clickButton(const char16_t* AName) {
    auto* button = dynamic_cast<ui::TControl*>(f->FindComponent(AName));
    ASSERT_NE(button, nullptr) << customizeActionsU8(AName);
    ASSERT_TRUE(button->Visible());
    const TPoint p = button->ClientToScreen(TPoint{button->Width() / 2, button->Height() / 2});
    win::headless::Click(p.x, p.y);
    win::headless::ProcessMessages();
  }
  bool enabled(const char16_t* AAction) { return f->FindAction(AAction)->Enabled(); }
  std::vector<std::string> layoutSelection() {
    std::vector<rtl::TComponent*> list;
    control->SelectionHelper()->GetSelection(list);
    std::vector<std::string> result;
    for (rtl::TComponent* component : list)
      result.push_back(customizeActionsU8(static_cast<TdxCustomLayoutItem*>(component)->Caption()));
    return result;
  }

  TdxLayoutControl* control = nullptr;
  TdxLayoutContainer* c = nullptr;
  TdxLayoutGroup* group = nullptr;
  TdxLayoutItem* placa = nullptr;
  TdxLayoutItem* posto = nullptr;
  TdxLayoutControlCustomizeForm* f = nullptr;
};

TEST_F(LayoutCustomizeActionsTest, GroupingTwoPickedNodesByTheToolbarThenUndoAndRedo) {
  const std::vector<std::string> before = layout();
  clickNode(f->tvVisibleItems(), "Placa");
  clickNode(f->tvVisibleItems(), "Frota", true);
  EXPECT_EQ(layoutSelection(), (std::vector<std::string>{"Placa", "Frota"})) << "the layout follows the tree";
  EXPECT_TRUE(enabled(u"acGroup"));
  EXPECT_FALSE(enabled(u"acUngroup")) << "two nodes";

  clickButton(u"btnGroup");
  // A vertical group across the horizontal one, where Placa stood.
  const std::vector<std::string> grouped{"Root [v]", "  Veiculo [h]", "    Marca", "    New Group [v]", "      Placa",
                                         "      Frota",   "  Posto"};
  EXPECT_EQ(layout(), grouped);
  win::headless::ProcessMessages();
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo", "    Marca", "    New Group", "      Placa", "      Frota",
                                      "  Posto"}));

  ASSERT_TRUE(enabled(u"acUndo"));
  clickButton(u"btnUndo");
  EXPECT_EQ(layout(), before);
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo", "    Marca", "    Placa", "    Frota", "  Posto"}));
  ASSERT_TRUE(enabled(u"acRedo"));
  clickButton(u"btnRedo");
  EXPECT_EQ(layout(), grouped);

  // Ungrouped again: its children go back where it stood.
  clickNode(f->tvVisibleItems(), "New Group");
  ASSERT_TRUE(enabled(u"acUngroup"));
  clickButton(u"btnUngroup");
  EXPECT_EQ(layout(), before);
}

TEST_F(LayoutCustomizeActionsTest, AltGAddsAnAvailableGroupAndDeleteInItsTreeRemovesIt) {
  ASSERT_TRUE(f->HandleAllocated());
  win::headless::FocusIn(f->Handle());
  f->tvAvailableItems()->InnerTreeView()->SetFocus();
  win::headless::ProcessMessages();
  win::headless::KeyDown(win::VK_MENU);
  win::headless::PressKey(u'G');
  win::headless::KeyUp(win::VK_MENU);
  win::headless::ProcessMessages();
  ASSERT_EQ(c->AvailableItemCount(), 1);
  EXPECT_EQ(c->AvailableItems(0)->Caption(), u"New Group");
  EXPECT_EQ(customizeActionsNodes(f->tvAvailableItems()), (std::vector<std::string>{"New Group"}));
  EXPECT_EQ(layoutSelection(), (std::vector<std::string>{"New Group"})) << "the new item is selected alone";
  ASSERT_NE(f->tvAvailableItems()->Selected(), nullptr);

  f->tvAvailableItems()->InnerTreeView()->SetFocus();
  win::headless::PressKey(win::VK_DELETE);
  win::headless::ProcessMessages();
  EXPECT_EQ(c->AvailableItemCount(), 0);
  EXPECT_TRUE(customizeActionsNodes(f->tvAvailableItems()).empty());
  EXPECT_EQ(layout().size(), 6u) << "the layout itself is untouched";

  c->UndoRedoManager()->Undo();
  win::headless::ProcessMessages();
  EXPECT_EQ(c->AvailableItemCount(), 1) << "the deletion is one undo step";
}

TEST_F(LayoutCustomizeActionsTest, DeletingAGroupFromTheLayoutTreeTakesItsChildrenAlong) {
  clickNode(f->tvVisibleItems(), "Veiculo");
  clickNode(f->tvVisibleItems(), "Placa", true);  // a child of the group too
  ASSERT_TRUE(enabled(u"acTreeViewItemsDelete"));
  clickButton(u"btnTreeViewItemsDelete");
  EXPECT_EQ(layout(), (std::vector<std::string>{"Root [v]", "  Posto"}));
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()), (std::vector<std::string>{"Root", "  Posto"}));
  // The root itself is never deleted.
  clickNode(f->tvVisibleItems(), "Root");
  EXPECT_FALSE(enabled(u"acTreeViewItemsDelete"));
}

TEST_F(LayoutCustomizeActionsTest, NothingInsideALockedGroupMayBeChanged) {
  group->SetLocked(true);
  win::headless::ProcessMessages();
  clickNode(f->tvVisibleItems(), "Placa");
  ASSERT_EQ(layoutSelection(), (std::vector<std::string>{"Placa"}));
  for (const char16_t* action : {u"acTreeViewItemsDelete", u"acGroup", u"acTreeViewItemRename", u"acAddGroup",
                                 u"acAlignLeftSide", u"acVisibleItemsMakeFloat"})
    EXPECT_FALSE(enabled(action)) << customizeActionsU8(action);
  // The same actions for an item outside it.
  clickNode(f->tvVisibleItems(), "Posto");
  for (const char16_t* action : {u"acTreeViewItemsDelete", u"acGroup", u"acTreeViewItemRename", u"acAddGroup"})
    EXPECT_TRUE(enabled(action)) << customizeActionsU8(action);
}

TEST_F(LayoutCustomizeActionsTest, TheTreesFollowTheLayoutsSelection) {
  control->SelectionHelper()->SelectComponent(placa, {});
  win::headless::ProcessMessages();
  ui::TTreeNode* selected = f->tvVisibleItems()->Selected();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->Text(), u"Placa");
  EXPECT_EQ(f->tvVisibleItems()->SelectionCount(), 1);
  control->SelectionHelper()->ClearSelection();
  win::headless::ProcessMessages();
  EXPECT_EQ(f->tvVisibleItems()->SelectionCount(), 0);
}

TEST_F(LayoutCustomizeActionsTest, F2RenamesTheNodeAndItsItem) {
  win::headless::FocusIn(f->Handle());
  clickNode(f->tvVisibleItems(), "Posto");
  win::headless::PressKey(win::VK_F2);
  win::headless::ProcessMessages();
  ASSERT_TRUE(f->tvVisibleItems()->IsEditing());
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey(u'A');
  win::headless::KeyUp(win::VK_CONTROL);
  win::headless::TypeText(u"Bomba");
  win::headless::PressKey(win::VK_RETURN);
  win::headless::ProcessMessages();
  EXPECT_FALSE(f->tvVisibleItems()->IsEditing());
  EXPECT_EQ(posto->Caption(), u"Bomba");
  EXPECT_NE(node(f->tvVisibleItems(), "Bomba"), nullptr);
  EXPECT_TRUE(enabled(u"acUndo"));

  // Showing names, a text that is no identifier leaves the item its name.
  const String name = posto->Name();
  const int undoSteps = c->UndoRedoManager()->GetUndoCount();
  f->SetShowItemNames(true);
  win::headless::ProcessMessages();
  clickNode(f->tvVisibleItems(), rtl::StringToUtf8(name).c_str());
  win::headless::PressKey(win::VK_F2);
  win::headless::ProcessMessages();
  ASSERT_TRUE(f->tvVisibleItems()->IsEditing());
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey(u'A');
  win::headless::KeyUp(win::VK_CONTROL);
  win::headless::TypeText(u"9 bad name");
  win::headless::PressKey(win::VK_RETURN);
  win::headless::ProcessMessages();
  EXPECT_EQ(posto->Name(), name);
  EXPECT_EQ(posto->Caption(), u"Bomba");
  EXPECT_NE(node(f->tvVisibleItems(), rtl::StringToUtf8(name).c_str()), nullptr) << "the node shows the name it kept";
  EXPECT_EQ(c->UndoRedoManager()->GetUndoCount(), undoSteps) << "no undo step for a refused name";
}

TEST_F(LayoutCustomizeActionsTest, TheFormsHitTestSplitsGroupNodesInThirdsAndOthersInHalves) {
  struct Case {
    const char* node;
    double at;
    TdxLayoutDropAreaPart part;
    ui::TCursor cursor;
  } cases[] = {
      {"Veiculo", 0.1, apBefore, crdxLayoutControlDropBefore},
      {"Veiculo", 0.5, apLastChild, crdxLayoutControlDropInside},
      {"Veiculo", 0.9, apAfter, crdxLayoutControlDropAfter},
      {"Placa", 0.3, apBefore, crdxLayoutControlDropBefore},
      {"Placa", 0.7, apAfter, crdxLayoutControlDropAfter},
      {"Root", 0.1, apLastChild, crdxLayoutControlDropInside},
  };
  for (const Case& k : cases) {
    const TPoint screen = nodePoint(f->tvVisibleItems(), k.node, k.at);
    TdxCustomLayoutHitTest* hit = c->GetHitTest(control->ScreenToClient(screen));
    ASSERT_NE(hit, nullptr) << k.node;
    EXPECT_EQ(hit->HitTestCode(), 50) << k.node;
    EXPECT_EQ(hit->GetDestinationItem(), static_cast<TdxCustomLayoutItem*>(node(f->tvVisibleItems(), k.node)->Data()));
    EXPECT_EQ(hit->GetDropAreaPart(), k.part) << k.node << " at " << k.at;
    EXPECT_EQ(hit->GetDropCursor(), k.cursor) << k.node << " at " << k.at;
  }
  // Over the available items' tree: its own kind.
  const TPoint empty = f->tvAvailableItems()->ClientToScreen(TPoint{20, 20});
  TdxCustomLayoutHitTest* hit = c->GetHitTest(control->ScreenToClient(empty));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), 40);
  // Off the form, the layout answers.
  const TPoint onLayout = control->ClientToScreen(TPoint{5, 5});
  EXPECT_LT(c->GetHitTest(control->ScreenToClient(onLayout))->HitTestCode(), 40);
}

TEST_F(LayoutCustomizeActionsTest, HoveringACollapsedGroupNodeWhileDraggingOpensIt) {
  ui::TTreeNode* veiculo = node(f->tvVisibleItems(), "Veiculo");
  veiculo->SetExpanded(false);
  f->ToggleHotTrackState(group);
  EXPECT_TRUE(veiculo->Expanded());
}

TEST_F(LayoutCustomizeActionsTest, AnAvailableItemDraggedFromItsTreeLandsWhereItIsDropped) {
  TdxLayoutItem* bico = item(u"Bico", nullptr);
  win::headless::ProcessMessages();
  ASSERT_TRUE(bico->IsAvailable());
  ASSERT_NE(node(f->tvAvailableItems(), "Bico"), nullptr);
  // Selected beforehand (a click right before the press would make a double click).
  f->tvAvailableItems()->Select(node(f->tvAvailableItems(), "Bico"));
  win::headless::ProcessMessages();
  // Pressed on the selected node, carried over the layout past the drag
  // threshold, and let go on the lower half of Posto.
  const TPoint from = nodePoint(f->tvAvailableItems(), "Bico");
  TdxCustomLayoutItemViewInfo* postoInfo = posto->ViewInfo();
  ASSERT_NE(postoInfo, nullptr);
  const TRect r = postoInfo->Bounds();
  const TPoint to = control->ClientToScreen(TPoint{(r.left + r.right) / 2, r.bottom - 2});
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  for (int i = 1; i <= 8; ++i) {
    win::headless::MouseMove(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
    win::headless::ProcessMessages();
  }
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::ProcessMessages();
  EXPECT_FALSE(bico->IsAvailable());
  EXPECT_EQ(layout(), (std::vector<std::string>{"Root [v]", "  Veiculo [h]", "    Marca", "    Placa", "    Frota",
                                                "  Posto", "  Bico"}));
  EXPECT_TRUE(customizeActionsNodes(f->tvAvailableItems()).empty());
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()).back(), "  Bico");
  // The control it hosts shows under Posto's.
  EXPECT_GT(bico->Control()->Top(), posto->Control()->Top());
}

TEST_F(LayoutCustomizeActionsTest, TheTabbedViewPutsTheTwoTreesOnTabs) {
  ui::TAction* tabbed = f->FindAction(u"acTabbedView");
  ASSERT_TRUE(tabbed->Enabled());
  clickButton(u"btnTabbedView");
  EXPECT_TRUE(c->CustomizeFormTabbedView());
  auto* trees = static_cast<TdxCustomLayoutGroup*>(f->lcMain()->Container()->FindItem(u"lcMainGroup1"));
  ASSERT_NE(trees, nullptr);
  EXPECT_EQ(trees->LayoutDirection(), ldTabbed);
  win::headless::ProcessMessages();
  EXPECT_TRUE(win::IsWindowVisible(f->tvVisibleItems()->Handle()));
  EXPECT_FALSE(win::IsWindowVisible(f->tvAvailableItems()->Handle())) << "the second tab is behind";
  f->SetBounds(20, 20, 480, 300);
  win::headless::ProcessMessages();
  EXPECT_GOLDEN(win::headless::Screenshot(f->Handle()), "layout", "customize_tabbed_view");
  clickButton(u"btnTabbedView");
  EXPECT_FALSE(c->CustomizeFormTabbedView());
  EXPECT_EQ(trees->LayoutDirection(), ldHorizontal);
}

}  // namespace
}  // namespace layout_test
