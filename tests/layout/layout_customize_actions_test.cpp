// The customize form's actions driven as a person would on a headless screen:
// nodes picked by the mouse and keys, the toolbar's buttons clicked, and the
// layout that results; undo and redo; enablings inside a locked group; the
// trees following the layout's selection; renaming a node; and the form's
// hit test (a group node's thirds, another node's halves, their cursors).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutFloatForm.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutSelection.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/actions.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image_list.h"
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

// The nodes a person sees (not folded away), indented by depth.
std::vector<std::string> customizeActionsShownNodes(lists::TcxTreeView* ATree) {
  std::vector<std::string> lines;
  for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->IsVisible()) lines.push_back(std::string(2 * size_t(n->Level()), ' ') + customizeActionsU8(n->Text()));
  return lines;
}

std::uint32_t customizeActionsRgb(ui::TColor AColor) {
  return ((AColor & 0xFF) << 16) | (AColor & 0xFF00) | ((AColor >> 16) & 0xFF);
}

// Whether the picture AIndex of AImages shows, pixel for pixel, somewhere on
// the button's window.
bool customizeActionsPictureShown(ui::TWinControl* AButton, ui::TCustomImageList* AImages, int AIndex) {
  ui::TBitmap picture;
  picture.SetSize(16, 16);
  picture.Canvas()->Brush()->SetColor(ui::clFuchsia);
  picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
  AImages->Draw(picture.Canvas(), 0, 0, AIndex);
  const gdi::ImageBGRA shot = win::headless::Screenshot(AButton->Handle());
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) drawn += picture.Canvas()->Pixels(x, y) != ui::clFuchsia;
  if (drawn < 8) return false;
  for (int dy = 0; dy + 16 <= shot.height; ++dy)
    for (int dx = 0; dx + 16 <= shot.width; ++dx) {
      bool same = true;
      for (int y = 0; y < 16 && same; ++y)
        for (int x = 0; x < 16 && same; ++x) {
          const ui::TColor c = picture.Canvas()->Pixels(x, y);
          same = c == ui::clFuchsia || (shot.at(dx + x, dy + y) & 0xFFFFFF) == customizeActionsRgb(c);
        }
      if (same) return true;
    }
  return false;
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

// The trees' toolbars are rows of pictures: each button shows its action's
// picture (the text is its hint) and is on exactly while its action is.
// Clicked in turn, they fold and unfold each tree and show the available
// items as a plain list and back as a tree.
TEST_F(LayoutCustomizeActionsTest, TheTreesPictureButtonsFoldUnfoldAndListTheItems) {
  auto* spare = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), nullptr));
  spare->SetCaption(u"Reserva");
  item(u"Bomba", spare);
  item(u"Bico", spare);
  win::headless::ProcessMessages();
  for (const char16_t* name :
       {u"btnTreeViewExpandAll", u"btnTreeViewCollapseAll", u"btnTreeViewItemsDelete", u"btnGroup", u"btnUngroup",
        u"btnAvailableItemsExpandAll", u"btnAvailableItemsCollapseAll", u"btnAddGroup", u"btnAddCustomItem",
        u"btnAvailableItemsDelete", u"btnAvailableItemsViewAsList"}) {
    SCOPED_TRACE(customizeActionsU8(name));
    auto* button = dynamic_cast<editors::TcxButton*>(f->FindComponent(name));
    ASSERT_NE(button, nullptr);
    auto* action = dynamic_cast<ui::TAction*>(button->Action());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Enabled(), action->Enabled());
    EXPECT_EQ(customizeActionsU8(button->Hint()), customizeActionsU8(action->Hint()));
    EXPECT_GE(action->ImageIndex(), 0);
    if (button->Enabled())
      EXPECT_TRUE(customizeActionsPictureShown(button, f->ilActions(), action->ImageIndex()))
          << "the action's picture on the button";
  }
  // Hidden at run time with their actions, and their places with them.
  for (const char16_t* name : {u"btnAlignBy", u"btnAddItem"}) {
    SCOPED_TRACE(customizeActionsU8(name));
    auto* button = dynamic_cast<ui::TControl*>(f->FindComponent(name));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->Visible());
    EXPECT_FALSE(f->lcMain()->Container()->FindItem(String(u"lci") + (name + 3))->Visible());
  }

  struct Step {
    const char16_t* button;
    std::vector<std::string> layoutTree, availableItems;
    bool availableFolds;
  };
  const std::vector<std::string> layoutTree{"Root", "  Veiculo", "    Marca", "    Placa", "    Frota", "  Posto"};
  const std::vector<std::string> availableTree{"Reserva", "  Bomba", "  Bico"};
  const Step steps[] = {
      {u"btnTreeViewCollapseAll", {"Root"}, availableTree, true},
      {u"btnAvailableItemsCollapseAll", {"Root"}, {"Reserva"}, true},
      {u"btnTreeViewExpandAll", layoutTree, {"Reserva"}, true},
      {u"btnAvailableItemsExpandAll", layoutTree, availableTree, true},
      // A plain list: the group's items beside it, in natural order by kind.
      {u"btnAvailableItemsViewAsList", layoutTree, {"Reserva", "Bico", "Bomba"}, false},
      {u"btnAvailableItemsViewAsList", layoutTree, availableTree, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(customizeActionsU8(step.button));
    clickButton(step.button);
    EXPECT_EQ(customizeActionsShownNodes(f->tvVisibleItems()), step.layoutTree);
    EXPECT_EQ(customizeActionsShownNodes(f->tvAvailableItems()), step.availableItems);
    EXPECT_EQ(c->CustomizeAvailableItemsViewKind() == aivkTree, step.availableFolds);
    EXPECT_EQ(f->FindComponent(u"btnAvailableItemsCollapseAll") &&
                  static_cast<ui::TControl*>(f->FindComponent(u"btnAvailableItemsCollapseAll"))->Enabled(),
              step.availableFolds)
        << "a plain list has nothing to fold";
  }
}

// Collapsing the layout tree leaves one node selected, in the tree and in
// the layout alike.
TEST_F(LayoutCustomizeActionsTest, CollapsingTheLayoutTreeKeepsOnlyTheFocusedNodeSelected) {
  clickNode(f->tvVisibleItems(), "Posto");
  clickNode(f->tvVisibleItems(), "Veiculo", true);
  ASSERT_EQ(layoutSelection(), (std::vector<std::string>{"Posto", "Veiculo"}));
  clickButton(u"btnTreeViewCollapseAll");
  EXPECT_EQ(f->tvVisibleItems()->SelectionCount(), 1);
  ui::TTreeNode* selected = f->tvVisibleItems()->Selected();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(layoutSelection(),
            (std::vector<std::string>{customizeActionsU8(static_cast<TdxCustomLayoutItem*>(selected->Data())->Caption())}));
}

// A hidden group's node reads in italics: its text is drawn differently
// from a shown group's of the same caption, until it is shown.
TEST_F(LayoutCustomizeActionsTest, HiddenGroupsReadInItalics) {
  c->BeginUpdate();
  auto* hidden = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), c->Root()));
  hidden->SetCaption(u"Grupo");
  hidden->SetHidden(true);
  // Two items each: a hidden group of one would be packed away.
  item(u"Tanque", hidden);
  item(u"Bico", hidden);
  auto* shown = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), c->Root()));
  shown->SetCaption(u"Grupo");
  item(u"Bomba", shown);
  item(u"Placa2", shown);
  c->EndUpdate();
  win::headless::ProcessMessages();
  ui::TTreeView* inner = f->tvVisibleItems()->InnerTreeView();
  const std::uint32_t window = customizeActionsRgb(ui::ColorToRGB(ui::clWindow));
  // The pixels of a node's text that are not the window's colour.
  const auto ink = [&](TdxCustomLayoutItem* AItem) {
    ui::TTreeNode* n = f->FindNode(f->tvVisibleItems(), AItem);
    EXPECT_NE(n, nullptr);
    std::vector<bool> result;
    if (!n) return result;
    const TRect r = n->DisplayRect(true);
    const gdi::ImageBGRA shot = win::headless::Screenshot(inner->Handle());
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 40 && x < shot.width; ++x) result.push_back((shot.at(x, y) & 0xFFFFFF) != window);
    return result;
  };
  const std::vector<bool> italic = ink(hidden), upright = ink(shown);
  ASSERT_FALSE(upright.empty());
  ASSERT_FALSE(italic.empty());
  EXPECT_GT(std::count(upright.begin(), upright.end(), true), 20) << "the caption is drawn";
  EXPECT_NE(italic, upright) << "the hidden group's caption leans";
  hidden->SetHidden(false);
  win::headless::ProcessMessages();
  EXPECT_EQ(ink(hidden), upright) << "shown, it reads as any other group";
}

// While an item is dragged over the layout tree, the node it would land at
// is drawn in the highlight colours, and only that node; over the layout
// window no node is marked.
TEST_F(LayoutCustomizeActionsTest, TheDragsDestinationNodeIsHighlightedInTheTree) {
  TdxLayoutItem* bico = item(u"Bico", nullptr);
  win::headless::ProcessMessages();
  f->tvAvailableItems()->Select(node(f->tvAvailableItems(), "Bico"));
  win::headless::ProcessMessages();
  ui::TTreeView* inner = f->tvVisibleItems()->InnerTreeView();
  const std::uint32_t highlight = customizeActionsRgb(ui::ColorToRGB(ui::clHighlight));
  // Which nodes of the layout tree show the highlight behind their text.
  const auto marked = [&] {
    const gdi::ImageBGRA shot = win::headless::Screenshot(inner->Handle());
    std::vector<std::string> result;
    for (ui::TTreeNode* n = f->tvVisibleItems()->Items()->GetFirstNode(); n; n = n->GetNext()) {
      const TRect r = n->DisplayRect(true);
      if ((shot.at(r.left + 1, r.top + 1) & 0xFFFFFF) == highlight) result.push_back(customizeActionsU8(n->Text()));
    }
    return result;
  };
  TPoint at = nodePoint(f->tvAvailableItems(), "Bico");
  const auto moveTo = [&](const TPoint& ATo) {
    for (int i = 1; i <= 6; ++i) {
      win::headless::MouseMove(at.x + (ATo.x - at.x) * i / 6, at.y + (ATo.y - at.y) * i / 6);
      win::headless::ProcessMessages();
    }
    at = ATo;
  };
  win::headless::MouseDown(win::MouseButton::Left, at.x, at.y);
  win::headless::ProcessMessages();
  EXPECT_TRUE(marked().empty());
  moveTo(nodePoint(f->tvVisibleItems(), "Placa"));
  EXPECT_EQ(f->DragDestinationItem(), placa);
  EXPECT_EQ(marked(), std::vector<std::string>{"Placa"});
  moveTo(nodePoint(f->tvVisibleItems(), "Posto"));
  EXPECT_EQ(marked(), std::vector<std::string>{"Posto"}) << "the node left is drawn as before";
  const TRect r = posto->ViewInfo()->Bounds();
  moveTo(control->ClientToScreen(TPoint{(r.left + r.right) / 2, r.bottom - 2}));
  EXPECT_TRUE(marked().empty()) << "over the layout window";
  win::headless::MouseUp(win::MouseButton::Left, at.x, at.y);
  win::headless::ProcessMessages();
  EXPECT_FALSE(bico->IsAvailable());
  EXPECT_TRUE(marked().empty());
}

// Escape while a node is renamed cancels the renaming and nothing else:
// the form (whose close key it is) stays open, the item keeps its caption.
TEST_F(LayoutCustomizeActionsTest, EscapeCancelsARenamingAndLeavesTheFormOpen) {
  win::headless::FocusIn(f->Handle());
  clickNode(f->tvVisibleItems(), "Posto");
  win::headless::PressKey(win::VK_F2);
  win::headless::ProcessMessages();
  ASSERT_TRUE(f->tvVisibleItems()->IsEditing());
  win::headless::TypeText(u"Bomba");
  win::headless::PressKey(win::VK_ESCAPE);
  win::headless::ProcessMessages();
  EXPECT_FALSE(f->tvVisibleItems()->IsEditing());
  EXPECT_EQ(c->GetCustomizeForm(), f);
  EXPECT_TRUE(f->Visible()) << "Escape ended the renaming only";
  EXPECT_TRUE(c->IsCustomization());
  EXPECT_EQ(posto->Caption(), u"Posto");
  EXPECT_NE(node(f->tvVisibleItems(), "Posto"), nullptr);
  EXPECT_FALSE(enabled(u"acUndo")) << "no undo step";
  // Not renaming, Escape closes the form.
  win::headless::PressKey(win::VK_ESCAPE);
  win::headless::ProcessMessages();
  EXPECT_FALSE(c->IsCustomization());
}

// Items placed or taken away by code inside an update bracket show where
// they went in both trees once the bracket ends.
TEST_F(LayoutCustomizeActionsTest, ChangesMadeByCodeInsideAnUpdateShowInTheTrees) {
  c->BeginUpdate();
  auto* tanks = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), c->Root()));
  tanks->SetCaption(u"Tanques");
  item(u"Tanque 1", tanks);
  item(u"Tanque 2", tanks);
  c->EndUpdate();
  win::headless::ProcessMessages();
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo", "    Marca", "    Placa", "    Frota", "  Posto", "  Tanques",
                                      "    Tanque 1", "    Tanque 2"}));
  c->BeginUpdate();
  posto->SetParent(nullptr);
  c->EndUpdate();
  win::headless::ProcessMessages();
  EXPECT_EQ(node(f->tvVisibleItems(), "Posto"), nullptr);
  EXPECT_EQ(customizeActionsNodes(f->tvAvailableItems()), std::vector<std::string>{"Posto"});
}

// Where groups may float, the layout tree's float button shows and floats
// the picked group into its own window; clicked again it docks it where it
// stood.
TEST_F(LayoutCustomizeActionsTest, TheFloatButtonFloatsAndDocksThePickedGroup) {
  auto* button = dynamic_cast<ui::TControl*>(f->FindComponent(u"btnVisibleItemsMakeFloat"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Visible()) << "floating not allowed";
  control->OptionsItem()->SetAllowFloatingGroups(true);
  group->SetAllowFloating(true);
  f->UpdateView();
  win::headless::ProcessMessages();
  ASSERT_TRUE(button->Visible());
  const std::vector<std::string> before = layout();
  clickNode(f->tvVisibleItems(), "Veiculo");
  ASSERT_TRUE(button->Enabled());
  clickButton(u"btnVisibleItemsMakeFloat");
  EXPECT_TRUE(group->IsFloat());
  EXPECT_NE(group->FloatForm(), nullptr);
  EXPECT_EQ(layout(), (std::vector<std::string>{"Root [v]", "  Posto"}));
  EXPECT_TRUE(f->FindAction(u"acVisibleItemsMakeFloat")->Checked());
  clickNode(f->tvVisibleItems(), "Veiculo");
  clickButton(u"btnVisibleItemsMakeFloat");
  EXPECT_FALSE(group->IsFloat());
  EXPECT_EQ(layout(), before);
}

}  // namespace
}  // namespace layout_test
