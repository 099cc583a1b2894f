// The customize form of a layout control on a headless screen: its texts,
// the layout tree nested as the layout and the available items in natural
// order, collapsed nodes and the top node kept across refreshes, "<empty>"
// captions, and a form closed by its user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

// Builds a small layout (group Veiculo holding Placa and Frota, with Posto beside it), opens its
// customize form and compares the form's trees as flattened text lines. Switching customization on
// creates the form, and changes made to the layout by code reach its trees through a posted
// update. The tests therefore pump messages between a change and its check. Node pointers are
// looked up again after a refresh, and positions are compared by text.
std::string customizeU8(const String& S) { return rtl::StringToUtf8(S); }

// The tree's nodes as "text" lines indented by depth.
std::vector<std::string> customizeNodes(lists::TcxTreeView* ATree) {
  std::vector<std::string> lines;
  // The walk is depth first, parents before children. Placa at level 2 gets four spaces, so one
  // list of lines checks both order and nesting.
  for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
    lines.push_back(std::string(2 * size_t(n->Level()), ' ') + customizeU8(n->Text()));
  return lines;
}

class LayoutCustomizeFormTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetName(u"Layout2");
    control->SetParent(form.get());
    control->SetBounds(10, 10, 380, 300);
    c = control->Container();
    group = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), control->Items()));
    group->SetCaption(u"&Veiculo");
    for (const char16_t* caption : {u"Placa", u"Frota"}) item(caption, group);
    item(u"Posto", control->Items());
    win::headless::ProcessMessages();
  }
  // AParent may be null. The tests then also call SetParent(nullptr) on the result to put it among
  // the available items.
  TdxLayoutItem* item(const String& ACaption, TdxCustomLayoutGroup* AParent) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    auto* result = static_cast<TdxLayoutItem*>(c->CreateItem(TdxLayoutItem::classInfo(), AParent));
    result->SetCaption(ACaption);
    result->SetControl(edit);
    return result;
  }
  // Gives null when there is no customize form or it is of another class, so callers assert on the
  // result before using it.
  TdxLayoutControlCustomizeForm* customize() {
    control->Container()->SetCustomization(true);
    win::headless::ProcessMessages();
    return dynamic_cast<TdxLayoutControlCustomizeForm*>(c->GetCustomizeForm());
  }

  TdxLayoutControl* control = nullptr;
  TdxLayoutContainer* c = nullptr;
  TdxLayoutGroup* group = nullptr;
};

TEST_F(LayoutCustomizeFormTest, TheFormShowsItsTextsAndTheLayoutTreeNestedAsTheLayout) {
  TdxLayoutControlCustomizeForm* f = customize();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Caption(), u"Customize");
  EXPECT_EQ(f->ClientWidth(), 461);
  EXPECT_EQ(f->lcMain()->Name(), u"lcMain");
  EXPECT_EQ(f->lcMain()->Align(), ui::alClient);
  // FindItem maps a control to the layout item that holds it, and that item's parent is the
  // captioned group. Captions read this way keep their "&", unlike the node texts below.
  EXPECT_EQ(f->lcMain()->FindItem(f->tvVisibleItems())->Parent()->Caption(), u"&Layout Tree View");
  EXPECT_EQ(f->lcMain()->FindItem(f->tvAvailableItems())->Parent()->Caption(), u"&Available Items");
  EXPECT_EQ(customizeNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo", "    Placa", "    Frota", "  Posto"}))
      << "accelerator marks are not shown";
  EXPECT_TRUE(customizeNodes(f->tvAvailableItems()).empty());
  // The toolbar buttons: their texts, and which of them may act now.
  const struct {
    const char16_t* button;
    const char16_t* text;
    bool enabled;
  } buttons[] = {{u"btnUndo", u"Undo", false},
                 {u"btnRedo", u"Redo", false},
                 {u"btnStore", u"Store Layout", true},
                 {u"btnRestore", u"Restore Layout", false},
                 {u"cbTabbedView", u"&Tabbed View", true},
                 {u"btnClose", u"&Close", true},
                 {u"btnTreeViewItemsDelete", u"Delete", false},
                 {u"btnGroup", u"Group", false},
                 {u"btnUngroup", u"Ungroup", false},
                 {u"btnAddGroup", u"Add Group", true},
                 {u"btnAvailableItemsDelete", u"Delete", false}};
  for (const auto& b : buttons) {
    // The cast gives null both for an unknown name and for a component that is not a control, so
    // the assert covers either case.
    auto* button = dynamic_cast<ui::TControl*>(f->FindComponent(b.button));
    ASSERT_NE(button, nullptr) << customizeU8(b.button);
    EXPECT_EQ(button->Caption(), b.text);
    EXPECT_EQ(button->Enabled(), b.enabled) << customizeU8(b.button);
  }
  // What a person sees: both groups with their trees (texts checked above).
  f->SetBounds(20, 20, 480, 300);
  // Lets the new size be laid out and painted before the screenshot is taken.
  win::headless::ProcessMessages();
  EXPECT_GOLDEN(win::headless::Screenshot(f->Handle()), "layout", "customize_tree_view");

  // Changes by code reach the trees through the posted update.
  group->SetCaption(u"Veiculo da frota");
  // Index 0 of the root is the group, so index 1 is Posto. Without a parent it leaves the layout
  // tree and turns up among the available items.
  c->Root()->Items(1)->SetParent(nullptr);
  win::headless::ProcessMessages();
  EXPECT_EQ(customizeNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo da frota", "    Placa", "    Frota"}));
  EXPECT_EQ(customizeNodes(f->tvAvailableItems()), (std::vector<std::string>{"Posto"}));

  // With names shown, the names; an item without a caption reads "<empty>".
  item(u"", nullptr)->SetParent(nullptr);
  win::headless::ProcessMessages();
  EXPECT_EQ(customizeNodes(f->tvAvailableItems()), (std::vector<std::string>{"<empty>", "Posto"}));
  f->SetShowItemNames(true);
  EXPECT_EQ(customizeNodes(f->tvVisibleItems())[1], "  " + customizeU8(group->Name()));
}

TEST_F(LayoutCustomizeFormTest, AvailableItemsComeInNaturalOrder) {
  for (const char16_t* caption : {u"Item10", u"item9", u"Item2", u"Bomba", u"Item", u"Item99999999999999999999"})
    item(caption, nullptr)->SetParent(nullptr);
  TdxLayoutControlCustomizeForm* f = customize();
  ASSERT_NE(f, nullptr);
  // Case is ignored and digit runs count as numbers, so item9 falls between Item2 and Item10. The
  // long run of nines is far beyond a 32-bit integer and must still sort last.
  EXPECT_EQ(customizeNodes(f->tvAvailableItems()),
            (std::vector<std::string>{"Bomba", "Item", "Item2", "item9", "Item10", "Item99999999999999999999"}));

  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  for (const Case& k : {Case{u"Item9", u"Item10", -1}, Case{u"ITEM2", u"item2", 0}, Case{u"Item", u"Item1", -1},
                        Case{u"Abc", u"Abd", -1}, Case{u"x20", u"x3", 1}}) {
    // Only the sign of the result matters, so it is reduced to -1, 0 or 1. For x20 against x3,
    // comparing characters would put x20 first, but 20 is greater than 3 and the sign is 1.
    const int r = dxLayoutCompareCustomizeTexts(k.a, k.b);
    EXPECT_EQ((r > 0) - (r < 0), k.sign) << customizeU8(k.a) << " vs " << customizeU8(k.b);
  }
}

TEST_F(LayoutCustomizeFormTest, CollapsedNodesAndTheTopNodeStayAcrossRefreshes) {
  // Enough items to overflow the 300 pixel high form, so that the tree can really scroll.
  for (int i = 0; i < 40; ++i) item(u"Campo " + rtl::IntToStr(i), control->Items());
  TdxLayoutControlCustomizeForm* f = customize();
  ASSERT_NE(f, nullptr);
  lists::TcxTreeView* tree = f->tvVisibleItems();
  f->SetBounds(f->Left(), f->Top(), 461, 300);
  win::headless::ProcessMessages();
  // A person collapses the group's node and scrolls down.
  ui::TTreeNode* groupNode = f->FindNode(tree, group);
  ASSERT_NE(groupNode, nullptr);
  groupNode->SetExpanded(false);
  // The root holds Veiculo at 0, Posto at 1 and Campo 0 at 2, so index 22 is Campo 20.
  ui::TTreeNode* campo20 = f->FindNode(tree, c->FindItem(c->Root()->Items(22)->Name()));
  ASSERT_NE(campo20, nullptr);
  tree->InnerTreeView()->SetTopItem(campo20);
  // Confirms that the scroll took effect; otherwise the check after the refresh would prove
  // nothing.
  ASSERT_EQ(tree->InnerTreeView()->TopItem(), campo20);

  item(u"Novo campo", control->Items());
  win::headless::ProcessMessages();
  // The refresh may replace nodes, so the group's node is looked up anew instead of using the
  // earlier pointer.
  groupNode = f->FindNode(tree, group);
  ASSERT_NE(groupNode, nullptr);
  EXPECT_FALSE(groupNode->Expanded()) << "still collapsed";
  // The walk reaches the new item as the last child of the root, so its arrival shows that the
  // refresh did run.
  EXPECT_EQ(customizeNodes(tree).back(), "  Novo campo");
  ASSERT_NE(tree->InnerTreeView()->TopItem(), nullptr);
  EXPECT_EQ(tree->InnerTreeView()->TopItem()->Text(), u"Campo 20") << "the same top node";
}

TEST_F(LayoutCustomizeFormTest, AFormClosedByItsUserEndsCustomizationAndGoesAfterTheMessage) {
  TdxLayoutControlCustomizeForm* f = customize();
  ASSERT_NE(f, nullptr);
  // The handle is taken while the form still exists, because f must not be used once the close has
  // been processed.
  const win::HWND window = f->Handle();
  win::headless::CloseRequest(window);
  win::headless::ProcessMessages();
  EXPECT_FALSE(c->Customization());
  EXPECT_EQ(c->GetCustomizeForm(), nullptr);
  EXPECT_FALSE(win::IsWindow(window)) << "freed once its close was done";
  // Customizing again makes a new form with the layout's current state.
  group->SetCaption(u"Frota");
  TdxLayoutControlCustomizeForm* again = customize();
  ASSERT_NE(again, nullptr);
  // The group now shares its caption with its child Frota. The two-space indent tells the group's
  // line from the child's, which has four.
  EXPECT_EQ(customizeNodes(again->tvVisibleItems())[1], "  Frota");
  // This time customization is ended by code, and the pump lets pending messages finish before the
  // fixture is torn down.
  c->SetCustomization(false);
  win::headless::ProcessMessages();
}

}  // namespace
}  // namespace layout_test
