// The customize form's actions driven as a person would on a headless screen:
// nodes picked by the mouse and keys, the toolbar's buttons clicked, and the
// layout that results; undo and redo; enablings inside a locked group; the
// trees following the layout's selection; renaming a node; a drag from the
// tree interrupted by code; and the form's hit test (a group node's thirds,
// another node's halves, their cursors).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutFloatForm.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutSelection.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/rtl/clock.h"
#include "platform/ui/actions.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/forms.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image_list.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "platform/win/headless.h"
#include "platform/win/treeview.h"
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
  // A click on a check box's mark.
  void clickCheckBox(ui::TControl* ABox) {
    ASSERT_TRUE(ABox->Visible());
    const TPoint p = ABox->ClientToScreen(TPoint{7, ABox->Height() / 2});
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
  const std::vector<std::string> before = layout();
  auto* extra = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), control->Items()));
  extra->SetCaption(u"Extra");
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), extra)->SetCaption(u"Nota");
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), extra)->SetCaption(u"Aviso");
  win::headless::ProcessMessages();
  clickNode(f->tvVisibleItems(), "Extra");
  clickNode(f->tvVisibleItems(), "Nota", true);  // a child of the group too
  ASSERT_TRUE(enabled(u"acTreeViewItemsDelete"));
  clickButton(u"btnTreeViewItemsDelete");
  EXPECT_EQ(layout(), before);
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo", "    Marca", "    Placa", "    Frota", "  Posto"}));
  // The root itself is never deleted.
  clickNode(f->tvVisibleItems(), "Root");
  EXPECT_FALSE(enabled(u"acTreeViewItemsDelete"));
}

// At run time an item hosting a control may be hidden, not deleted: freeing
// it left its edit standing over the layout, and an undo brought back an
// empty item. Neither the button nor the Delete key in the tree or on the
// layout window takes it, nor a group holding one.
TEST_F(LayoutCustomizeActionsTest, AtRunTimeItemsHostingControlsAreNotDeleted) {
  const std::vector<std::string> before = layout();
  ui::TControl* edit = placa->Control();
  const TRect placed = edit->BoundsRect();
  auto* nota = c->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
  nota->SetCaption(u"Nota");
  win::headless::ProcessMessages();
  win::headless::FocusIn(f->Handle());
  struct Case {
    const char* node;
    bool ctrl;
  };
  for (const Case& k : {Case{"Placa", false}, Case{"Veiculo", false}, Case{"Nota", true}}) {
    clickNode(f->tvVisibleItems(), k.node, k.ctrl);
    EXPECT_FALSE(enabled(u"acTreeViewItemsDelete")) << k.node;
    clickButton(u"btnTreeViewItemsDelete");
    f->tvVisibleItems()->InnerTreeView()->SetFocus();
    win::headless::PressKey(win::VK_DELETE);
    win::headless::ProcessMessages();
  }
  control->SetFocus();
  win::headless::PressKey(win::VK_DELETE);
  win::headless::ProcessMessages();
  std::vector<std::string> withNota = before;
  withNota.push_back("  Nota");
  EXPECT_EQ(layout(), withNota);
  EXPECT_EQ(control->FindItem(edit), placa);
  EXPECT_EQ(edit->Parent(), control);
  EXPECT_EQ(edit->BoundsRect(), placed);

  // The user's label alone goes.
  win::headless::FocusIn(f->Handle());
  clickNode(f->tvVisibleItems(), "Posto");
  clickNode(f->tvVisibleItems(), "Nota");

  ASSERT_TRUE(enabled(u"acTreeViewItemsDelete"));
  clickButton(u"btnTreeViewItemsDelete");
  EXPECT_EQ(layout(), before);
}

TEST_F(LayoutCustomizeActionsTest, NothingInsideALockedGroupMayBeChanged) {
  group->SetLocked(true);
  // Labels of the user's, which may be deleted at run time, inside and outside the group.
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), group)->SetCaption(u"Nota");
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items())->SetCaption(u"Aviso");
  win::headless::ProcessMessages();
  clickNode(f->tvVisibleItems(), "Nota");
  EXPECT_FALSE(enabled(u"acTreeViewItemsDelete"));
  clickNode(f->tvVisibleItems(), "Placa");
  ASSERT_EQ(layoutSelection(), (std::vector<std::string>{"Placa"}));
  for (const char16_t* action : {u"acGroup", u"acTreeViewItemRename", u"acAddGroup", u"acAlignLeftSide",
                                 u"acVisibleItemsMakeFloat"})
    EXPECT_FALSE(enabled(action)) << customizeActionsU8(action);
  // The same actions for an item outside it.
  clickNode(f->tvVisibleItems(), "Posto");
  for (const char16_t* action : {u"acGroup", u"acTreeViewItemRename", u"acAddGroup"})
    EXPECT_TRUE(enabled(action)) << customizeActionsU8(action);
  clickNode(f->tvVisibleItems(), "Aviso");
  EXPECT_TRUE(enabled(u"acTreeViewItemsDelete"));
}

// A plain click on one of several picked nodes picks it alone, in the tree
// and the layout, also when it is the node picked last: the tree then showed
// nothing picked while the layout kept both items and the buttons their old
// state.
TEST_F(LayoutCustomizeActionsTest, APlainClickOnOneOfSeveralPickedNodesPicksItAlone) {
  rtl::TestClockScope time;  // clicks far enough apart not to be double clicks
  for (const char* last : {"Posto", "Marca"}) {
    const char* other = std::string(last) == "Posto" ? "Marca" : "Posto";
    clickNode(f->tvVisibleItems(), other);
    time.Advance(1000);
    clickNode(f->tvVisibleItems(), last, true);
    ASSERT_EQ(f->tvVisibleItems()->SelectionCount(), 2);
    EXPECT_FALSE(enabled(u"acUngroup"));
    time.Advance(1000);
    clickNode(f->tvVisibleItems(), last);
    EXPECT_EQ(layoutSelection(), (std::vector<std::string>{last}));
    ASSERT_EQ(f->tvVisibleItems()->SelectionCount(), 1) << last;
    EXPECT_EQ(customizeActionsU8(f->tvVisibleItems()->Selected()->Text()), last);
    EXPECT_EQ(customizeActionsU8(f->tvVisibleItems()->GetSelection(0)->Text()), last);
    time.Advance(1000);
  }
  // The one node picked, its group button groups it alone.
  clickButton(u"btnGroup");
  EXPECT_EQ(layout(), (std::vector<std::string>{"Root [v]", "  Veiculo [h]", "    New Group [v]", "      Marca",
                                                "    Placa", "    Frota", "  Posto"}));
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

// A tree's node shows the caption without its accelerator marks, "<empty>"
// for none; the edit box F2 opens holds the caption itself, so that Enter
// keeps it as it was (it lost the accelerator, or became "<empty>") and
// Escape leaves the node as it showed.
TEST_F(LayoutCustomizeActionsTest, RenamingInATreeStartsFromTheCaptionItself) {
  posto->SetCaption(u"&Posto");
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items())->SetCaption(u"");
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items())->SetCaption(u"P&&D");
  win::headless::ProcessMessages();
  win::headless::FocusIn(f->Handle());
  struct Case {
    const char* node;
    const char* caption;
    win::UINT key;
  };
  for (const Case& k : {Case{"Posto", "&Posto", win::VK_RETURN}, Case{"<empty>", "", win::VK_RETURN},
                        Case{"P&D", "P&&D", win::VK_RETURN}, Case{"Posto", "&Posto", win::VK_ESCAPE}}) {
    SCOPED_TRACE(std::string(k.node) + (k.key == win::VK_ESCAPE ? ", Escape" : ", Enter"));
    auto* item = static_cast<TdxCustomLayoutItem*>(node(f->tvVisibleItems(), k.node)->Data());
    clickNode(f->tvVisibleItems(), k.node);
    win::headless::PressKey(win::VK_F2);
    win::headless::ProcessMessages();
    ASSERT_TRUE(f->tvVisibleItems()->IsEditing());
    const win::HWND edit = win::HWND(
        win::SendMessageW(f->tvVisibleItems()->InnerTreeView()->Handle(), win::TVM_GETEDITCONTROL, 0, 0));
    char16_t text[64] = {};
    win::GetWindowTextW(edit, text, 64);
    EXPECT_EQ(customizeActionsU8(text), k.caption) << "the edit box";
    win::headless::PressKey(k.key);
    win::headless::ProcessMessages();
    EXPECT_FALSE(f->tvVisibleItems()->IsEditing());
    EXPECT_EQ(customizeActionsU8(item->Caption()), k.caption);
    ui::TTreeNode* shown = f->tvVisibleItems()->Items()->GetFirstNode();
    while (shown && shown->Data() != item) shown = shown->GetNext();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(customizeActionsU8(shown->Text()), k.node) << "the node";
  }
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

// A drag from the layout tree interrupted by code halfway over the layout:
// the dragged item or the item under the pointer freed, customization
// ended, or the layout window freed. The drag ends harmlessly (or lands
// where it is let go) and the layout keeps every item the code left, each
// once.
enum class TreeDragChange { DraggedItemFreed, TargetItemFreed, CustomizationEnded, WindowFreed };

struct TreeDragChangeCase {
  const char* name;
  TreeDragChange change;
  std::vector<std::string> layout;  // empty: the window is gone
};

class LayoutCustomizeTreeDragChanged : public LayoutCustomizeActionsTest,
                                       public ::testing::WithParamInterface<TreeDragChangeCase> {};

TEST_P(LayoutCustomizeTreeDragChanged, TheDragEndsHarmlesslyAndNothingElseIsLost) {
  const TreeDragChangeCase& k = GetParam();
  f->tvVisibleItems()->Select(node(f->tvVisibleItems(), "Placa"));
  win::headless::ProcessMessages();
  const TPoint from = nodePoint(f->tvVisibleItems(), "Placa");
  const TRect r = posto->ViewInfo()->Bounds();
  const TPoint to = control->ClientToScreen(TPoint{(r.left + r.right) / 2, r.bottom - 2});
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  for (int i = 1; i <= 8; ++i) {
    win::headless::MouseMove(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
    win::headless::ProcessMessages();
    if (i != 5) continue;
    ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
    switch (k.change) {
      case TreeDragChange::DraggedItemFreed: placa->Free(); break;
      case TreeDragChange::TargetItemFreed: posto->Free(); break;
      case TreeDragChange::CustomizationEnded: c->SetCustomization(false); break;
      case TreeDragChange::WindowFreed: control->Free(); break;
    }
    win::headless::ProcessMessages();
  }
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(dxLayoutDragAndDropObject, nullptr);
  if (k.layout.empty()) return;
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  EXPECT_EQ(layout(), k.layout);
}

const TreeDragChangeCase kTreeDragChangeCases[] = {
    {"DraggedItemFreed", TreeDragChange::DraggedItemFreed,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Frota", "  Posto"}},
    // The drag goes on and lands where the pointer is let go, below the group.
    {"TargetItemFreed", TreeDragChange::TargetItemFreed,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Frota", "  Placa"}},
    {"CustomizationEnded", TreeDragChange::CustomizationEnded,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Placa", "    Frota", "  Posto"}},
    {"WindowFreed", TreeDragChange::WindowFreed, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCustomizeTreeDragChanged, ::testing::ValuesIn(kTreeDragChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The check box under the trees puts them on two tabs and back; the choice
// stays with the layout for the form's next opening.
TEST_F(LayoutCustomizeActionsTest, TheTabbedViewPutsTheTwoTreesOnTabs) {
  ui::TAction* tabbed = f->FindAction(u"acTabbedView");
  ASSERT_TRUE(tabbed->Enabled());
  auto* box = dynamic_cast<editors_ext::TcxCheckBox*>(f->FindComponent(u"cbTabbedView"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(customizeActionsU8(box->Caption()), "&Tabbed View");
  EXPECT_FALSE(box->Checked());
  // Under the trees, at the left.
  EXPECT_GT(box->Top(), f->tvVisibleItems()->Top() + f->tvVisibleItems()->Height());
  EXPECT_LT(box->Left(), f->tvVisibleItems()->Left() + 20);
  clickCheckBox(box);
  EXPECT_TRUE(box->Checked());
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
  // Opened again, the form shows its trees on tabs, the box checked.
  c->SetCustomization(false);
  win::headless::ProcessMessages();
  c->SetCustomization(true);
  win::headless::ProcessMessages();
  f = dynamic_cast<TdxLayoutControlCustomizeForm*>(c->GetCustomizeForm());
  ASSERT_NE(f, nullptr);
  box = dynamic_cast<editors_ext::TcxCheckBox*>(f->FindComponent(u"cbTabbedView"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Checked());
  trees = static_cast<TdxCustomLayoutGroup*>(f->lcMain()->Container()->FindItem(u"lcMainGroup1"));
  EXPECT_EQ(trees->LayoutDirection(), ldTabbed);
  clickCheckBox(box);
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(c->CustomizeFormTabbedView());
  EXPECT_EQ(trees->LayoutDirection(), ldHorizontal);
  win::headless::ProcessMessages();
  EXPECT_TRUE(win::IsWindowVisible(f->tvAvailableItems()->Handle())) << "side by side again";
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


// ---- the top row, the row under the trees, and what only a designer uses --------------------------

// The pixels of a control's window whose colour is strong (a picture's ink,
// not a grey face or frame).
int customizeActionsColouredPixels(ui::TWinControl* AControl) {
  const gdi::ImageBGRA shot = win::headless::Screenshot(AControl->Handle());
  int result = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t c = shot.at(x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      result += std::max({r, g, b}) - std::min({r, g, b}) > 40;
    }
  return result;
}

// Undo, redo, store and restore are picture buttons with their texts as
// hints, a line after redo; a button that may not act shows its picture
// greyed, and in colour once it may.
TEST_F(LayoutCustomizeActionsTest, TheTopRowShowsPicturesGreyedWhileTheyMayNotAct) {
  // The focus in the tree: no focus frame over a button's picture.
  f->tvVisibleItems()->InnerTreeView()->SetFocus();
  win::headless::ProcessMessages();
  const struct {
    const char16_t* button;
    const char* hint;
    bool enabled;
  } buttons[] = {{u"btnUndo", "Undo", false},
                 {u"btnRedo", "Redo", false},
                 {u"btnStore", "Store Layout", true},
                 {u"btnRestore", "Restore Layout", false}};
  int left = -1;
  for (const auto& b : buttons) {
    SCOPED_TRACE(customizeActionsU8(b.button));
    auto* button = dynamic_cast<editors::TcxButton*>(f->FindComponent(b.button));
    ASSERT_NE(button, nullptr);
    auto* action = dynamic_cast<ui::TAction*>(button->Action());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->PaintStyle(), editors::TcxButtonPaintStyle::bpsGlyph) << "a picture, no text";
    EXPECT_EQ(customizeActionsU8(button->Hint()), b.hint);
    EXPECT_EQ(button->Enabled(), b.enabled);
    EXPECT_GT(button->Left(), left) << "in the row's order";
    left = button->Left();
    if (b.enabled) {
      EXPECT_TRUE(customizeActionsPictureShown(button, f->ilActions(), action->ImageIndex()));
    } else {
      EXPECT_EQ(customizeActionsColouredPixels(button), 0) << "greyed";
    }
  }
  // The line stands between redo and store.
  TdxCustomLayoutItem* line = f->lcMain()->Container()->FindItem(u"lsSeparator4");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->Visible());
  auto* redo = static_cast<ui::TControl*>(f->FindComponent(u"btnRedo"));
  auto* store = static_cast<ui::TControl*>(f->FindComponent(u"btnStore"));
  const TRect r = line->ViewInfo()->Bounds();
  EXPECT_GE(r.left, redo->Left() + redo->Width());
  EXPECT_LE(r.right, store->Left());

  // A change makes undo possible: its picture shows in colour.
  clickNode(f->tvVisibleItems(), "Posto");
  clickButton(u"btnGroup");
  auto* undo = static_cast<editors::TcxButton*>(f->FindComponent(u"btnUndo"));
  ASSERT_TRUE(undo->Enabled());
  EXPECT_TRUE(customizeActionsPictureShown(undo, f->ilActions(), f->FindAction(u"acUndo")->ImageIndex()));
  EXPECT_GT(customizeActionsColouredPixels(undo), 8);
  // Stored, then restorable.
  clickButton(u"btnStore");
  EXPECT_TRUE(static_cast<ui::TControl*>(f->FindComponent(u"btnRestore"))->Enabled());
}

// The close button ends customization as the person's closing of the window
// does; the form goes once the click is done, and opens again where it was.
TEST_F(LayoutCustomizeActionsTest, TheCloseButtonClosesTheFormAfterItsClick) {
  auto* close = dynamic_cast<editors::TcxButton*>(f->FindComponent(u"btnClose"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(customizeActionsU8(close->Caption()), "&Close");
  // Under the trees, at the right.
  EXPECT_GT(close->Top(), f->tvAvailableItems()->Top() + f->tvAvailableItems()->Height());
  EXPECT_GE(close->Left() + close->Width(), f->tvAvailableItems()->Left() + f->tvAvailableItems()->Width() - 2);
  f->SetBounds(30, 40, 500, 360);
  win::headless::ProcessMessages();
  const win::HWND window = f->Handle();
  clickButton(u"btnClose");
  EXPECT_FALSE(c->IsCustomization());
  EXPECT_EQ(c->GetCustomizeForm(), nullptr);
  EXPECT_FALSE(win::IsWindow(window)) << "freed once the click was done";
  EXPECT_EQ(layout().size(), 6u) << "the layout is untouched";
  c->SetCustomization(true);
  win::headless::ProcessMessages();
  f = dynamic_cast<TdxLayoutControlCustomizeForm*>(c->GetCustomizeForm());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->BoundsRect(), (TRect{30, 40, 530, 400}));
}

// A layout designed as in a form designer (the component's own switch).
struct CustomizeActionsDesigner : rtl::TComponent {
  static void Design(rtl::TComponent* AComponent) {
    void (rtl::TComponent::*setDesigning)(bool, bool) = &CustomizeActionsDesigner::SetDesigning;
    (AComponent->*setDesigning)(true, false);
  }
};

// A designer's switches show only while the layout is designed, undo, redo,
// store and restore only at run time, and the line after redo only with
// something on both sides.
TEST_F(LayoutCustomizeActionsTest, TheDesignersSwitchesShowOnlyWhileDesigning) {
  const auto shown = [this](const char16_t* AName) {
    auto* control = dynamic_cast<ui::TControl*>(f->FindComponent(AName));
    EXPECT_NE(control, nullptr) << customizeActionsU8(AName);
    return control && control->Visible();
  };
  const auto lineShown = [this] { return f->lcMain()->Container()->FindItem(u"lsSeparator4")->Visible(); };
  for (const char16_t* name :
       {u"btnHighlightRoot", u"btnShowDesignSelectors", u"btnShowItemNames", u"btnAddItem", u"btnAlignBy"})
    EXPECT_FALSE(shown(name)) << customizeActionsU8(name);
  for (const char16_t* name : {u"btnUndo", u"btnRedo", u"btnStore", u"btnRestore"})
    EXPECT_TRUE(shown(name)) << customizeActionsU8(name);
  EXPECT_TRUE(lineShown());

  CustomizeActionsDesigner::Design(c);
  f->UpdateView();
  win::headless::ProcessMessages();
  for (const char16_t* name :
       {u"btnHighlightRoot", u"btnShowDesignSelectors", u"btnShowItemNames", u"btnAddItem", u"btnAlignBy"})
    EXPECT_TRUE(shown(name)) << customizeActionsU8(name);
  for (const char16_t* name : {u"btnUndo", u"btnRedo", u"btnStore", u"btnRestore"})
    EXPECT_FALSE(shown(name)) << customizeActionsU8(name);
  EXPECT_FALSE(lineShown()) << "nothing before it";
  EXPECT_EQ(customizeActionsU8(static_cast<ui::TControl*>(f->FindComponent(u"btnHighlightRoot"))->Hint()),
            "Highlight Root");
  EXPECT_EQ(customizeActionsU8(static_cast<ui::TControl*>(f->FindComponent(u"btnShowDesignSelectors"))->Hint()),
            "Show Design Selectors");
  // Each switch turns its setting of the layout, and its button shows it.
  struct Switch {
    const char16_t* button;
    const char16_t* action;
    std::function<bool()> setting;
  } switches[] = {{u"btnShowItemNames", u"acShowItemNames", [this] { return f->ShowItemNames(); }},
                  {u"btnShowDesignSelectors", u"acShowDesignSelectors", [this] { return c->ShowDesignSelectors(); }},
                  {u"btnHighlightRoot", u"acHighlightRoot", [this] { return c->HighlightRoot(); }}};
  for (const Switch& k : switches) {
    SCOPED_TRACE(customizeActionsU8(k.button));
    const bool before = k.setting();
    EXPECT_EQ(f->FindAction(k.action)->Checked(), before);
    clickButton(k.button);
    EXPECT_NE(k.setting(), before);
    EXPECT_EQ(f->FindAction(k.action)->Checked(), !before);
  }
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems())[5], "  " + customizeActionsU8(posto->Name()))
      << "the names are listed";
}

// While designing, the form's buttons go on answering clicks after Highlight
// Root has been clicked: each switch turns, in any order, and the button
// last clicked takes the next click too.
TEST_F(LayoutCustomizeActionsTest, WhileDesigningTheButtonsAnswerClicksAfterHighlightRoot) {
  CustomizeActionsDesigner::Design(c);
  for (int i = 0; i < c->AbsoluteItemCount(); ++i) CustomizeActionsDesigner::Design(c->AbsoluteItems(i));
  f->UpdateView();
  win::headless::ProcessMessages();
  // A designed layout places its controls once the change's messages are
  // done, and the queue then runs dry.
  ui::TControl* edit = placa->Control();
  const TRect placed = edit->BoundsRect();
  edit->SetBounds(0, 0, edit->Width(), edit->Height());
  c->LayoutChanged(false);
  EXPECT_LT(win::headless::ProcessMessages(), 100);
  EXPECT_EQ(edit->BoundsRect(), placed);
  const bool highlight = c->HighlightRoot(), selectors = c->ShowDesignSelectors(), names = f->ShowItemNames();
  clickButton(u"btnHighlightRoot");
  ASSERT_NE(c->HighlightRoot(), highlight);
  clickButton(u"btnShowItemNames");
  EXPECT_NE(f->ShowItemNames(), names) << "the click after Highlight Root";
  clickButton(u"btnHighlightRoot");
  EXPECT_EQ(c->HighlightRoot(), highlight) << "Highlight Root again";
  clickButton(u"btnShowDesignSelectors");
  EXPECT_NE(c->ShowDesignSelectors(), selectors);
  clickButton(u"btnHighlightRoot");
  clickButton(u"btnHighlightRoot");
  EXPECT_EQ(c->HighlightRoot(), highlight) << "twice in a row";
  // A node picked, then a button acting on it.
  clickButton(u"btnHighlightRoot");
  clickNode(f->tvVisibleItems(), customizeActionsU8(f->NodeText(placa)).c_str());
  EXPECT_EQ(layoutSelection(), (std::vector<std::string>{"Placa"}));
  clickButton(u"btnTreeViewItemsDelete");
  const std::vector<std::string> after = layout();
  EXPECT_EQ(std::count(after.begin(), after.end(), "    Placa"), 0) << "deleted";
}

// ---- drops from the layout onto the trees' nodes -----------------------------------------------

struct CustomizeActionsNodeDrop {
  const char* name;
  const char16_t* dragged;
  bool layoutTree;  // else the available items
  const char* node;  // none: the tree's empty space
  double at;         // where in the node's height
  ui::TCursor cursor;
  std::vector<std::string> layout;
  std::vector<std::string> available;
};

const CustomizeActionsNodeDrop kCustomizeActionsNodeDrops[] = {
    {"BeforeAnItem", u"Posto", true, "Placa", 0.25, crdxLayoutControlDropBefore,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Posto", "    Placa", "    Frota"}, {}},
    {"AfterAnItem", u"Posto", true, "Placa", 0.75, crdxLayoutControlDropAfter,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Placa", "    Posto", "    Frota"}, {}},
    {"IntoAGroup", u"Posto", true, "Veiculo", 0.5, crdxLayoutControlDropInside,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Placa", "    Frota", "    Posto"}, {}},
    {"BeforeAGroup", u"Marca", true, "Veiculo", 0.12, crdxLayoutControlDropBefore,
     {"Root [v]", "  Marca", "  Veiculo [h]", "    Placa", "    Frota", "  Posto"}, {}},
    {"AfterAGroup", u"Marca", true, "Veiculo", 0.88, crdxLayoutControlDropAfter,
     {"Root [v]", "  Veiculo [h]", "    Placa", "    Frota", "  Marca", "  Posto"}, {}},
    {"IntoTheRoot", u"Marca", true, "Root", 0.2, crdxLayoutControlDropInside,
     {"Root [v]", "  Veiculo [h]", "    Placa", "    Frota", "  Posto", "  Marca"}, {}},
    {"ToTheAvailableItems", u"Posto", false, nullptr, 0, crdxLayoutControlRemove,
     {"Root [v]", "  Veiculo [h]", "    Marca", "    Placa", "    Frota"}, {"Posto"}},
};

// Items carried from the layout window by the mouse.
class LayoutCustomizeLayoutDrag : public LayoutCustomizeActionsTest {
 protected:
  void SetUp() override {
    LayoutCustomizeActionsTest::SetUp();
    // The form stands clear of the layout's window, which a press brings forward.
    f->SetBounds(660, 20, 470, 420);
    win::headless::ProcessMessages();
  }
  TdxCustomLayoutItem* byCaption(const char16_t* ACaption) {
    for (int i = 0; i < c->AbsoluteItemCount(); ++i)
      if (c->AbsoluteItems(i)->Caption() == ACaption) return c->AbsoluteItems(i);
    return nullptr;
  }
  // Pressed on the item's caption in the layout window and carried past the
  // drag threshold: the drag is in process.
  TPoint lift(TdxCustomLayoutItem* AItem, int AInset = 8) {
    const TRect r = AItem->ViewInfo()->Bounds();
    const TPoint a = control->ClientToScreen(TPoint{r.left + AInset, (r.top + r.bottom) / 2});
    win::headless::MouseMove(a.x, a.y);
    win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
    win::headless::ProcessMessages();
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(a.x + 3 * step, a.y + 3 * step);
      win::headless::ProcessMessages();
    }
    return TPoint{a.x + 12, a.y + 12};
  }
  // The mouse carried from AFrom to where ATo says once there.
  template <class Target>
  TPoint carry(TPoint AFrom, Target ATo) {
    TPoint to = ATo();
    for (int step = 1; step <= 6; ++step) {
      win::headless::MouseMove(AFrom.x + (to.x - AFrom.x) * step / 6, AFrom.y + (to.y - AFrom.y) * step / 6);
      win::headless::ProcessMessages();
    }
    // The trees may have moved under it (the item left its place).
    to = ATo();
    win::headless::MouseMove(to.x, to.y);
    win::headless::ProcessMessages();
    return to;
  }
};

class LayoutCustomizeNodeDrop : public LayoutCustomizeLayoutDrag,
                                public ::testing::WithParamInterface<CustomizeActionsNodeDrop> {};

// An item dragged from the layout window onto a node lands where the node's
// thirds (a group's) or halves (another item's) say, showing the cursor of
// that place; onto the available items it leaves the layout.
TEST_P(LayoutCustomizeNodeDrop, LandsWhereTheNodesPartSays) {
  const CustomizeActionsNodeDrop& k = GetParam();
  TdxCustomLayoutItem* dragged = byCaption(k.dragged);
  ASSERT_NE(dragged, nullptr);
  lists::TcxTreeView* tree = k.layoutTree ? f->tvVisibleItems() : f->tvAvailableItems();
  const TPoint from = lift(dragged);
  ASSERT_NE(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone) << "the drag runs";
  const TPoint to = carry(from, [&] {
    if (k.node) return nodePoint(tree, k.node, k.at);
    ui::TTreeView* inner = tree->InnerTreeView();
    return inner->ClientToScreen(TPoint{inner->ClientWidth() / 2, inner->ClientHeight() - 8});
  });
  EXPECT_EQ(ui::Screen->Cursor(), k.cursor);
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  EXPECT_EQ(layout(), k.layout);
  // Both trees show where it went: the layout tree as the layout.
  std::vector<std::string> nodes;
  for (std::string line : k.layout) {
    if (line.size() > 4 && line[line.size() - 1] == ']') line.resize(line.size() - 4);
    nodes.push_back(line);
  }
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()), nodes);
  EXPECT_EQ(customizeActionsNodes(f->tvAvailableItems()), k.available);
  // One undo step takes the drop back.
  ASSERT_TRUE(enabled(u"acUndo"));
  clickButton(u"btnUndo");
  EXPECT_EQ(layout(), (std::vector<std::string>{"Root [v]", "  Veiculo [h]", "    Marca", "    Placa", "    Frota",
                                                "  Posto"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCustomizeNodeDrop, ::testing::ValuesIn(kCustomizeActionsNodeDrops),
                         [](const ::testing::TestParamInfo<CustomizeActionsNodeDrop>& AInfo) {
                           return std::string(AInfo.param.name);
                         });

// The form closed while an item is carried (by code, by the window's close,
// by Escape in the form): the drag ends where it began, nothing is lost, and
// letting the mouse go afterwards changes nothing.
TEST_F(LayoutCustomizeLayoutDrag, ClosingTheFormDuringADragPutsTheItemBack) {
  const std::vector<std::string> before = layout();
  const struct {
    const char* how;
    bool fromTree;
    std::function<void()> close;
  } ways[] = {
      {"by code", false, [this] { c->SetCustomization(false); }},
      {"by the window's close", false, [this] { win::headless::CloseRequest(f->Handle()); }},
      {"by Escape in the form", true, [] { win::headless::PressKey(win::VK_ESCAPE); }},
  };
  int inset = 4;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Each press elsewhere: two presses in one place would be a double click.
    inset += 8;
    if (!c->IsCustomization()) {
      c->SetCustomization(true);
      win::headless::ProcessMessages();
      f = dynamic_cast<TdxLayoutControlCustomizeForm*>(c->GetCustomizeForm());
      ASSERT_NE(f, nullptr);
    }
    TPoint at;
    TdxCustomLayoutItem* carried = posto;
    if (way.fromTree) {
      // An available item, pressed on its node and carried over the layout tree.
      carried = item(u"Bico", nullptr);
      win::headless::ProcessMessages();
      win::headless::FocusIn(f->Handle());
      f->tvAvailableItems()->InnerTreeView()->SetFocus();
      f->tvAvailableItems()->Select(node(f->tvAvailableItems(), "Bico"));
      win::headless::ProcessMessages();
      at = nodePoint(f->tvAvailableItems(), "Bico");
      win::headless::MouseDown(win::MouseButton::Left, at.x, at.y);
      win::headless::ProcessMessages();
    } else {
      at = lift(posto, inset);
    }
    at = carry(at, [&] { return nodePoint(f->tvVisibleItems(), "Placa", 0.25); });
    ASSERT_NE(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
    const win::HWND window = f->Handle();
    way.close();
    win::headless::ProcessMessages();
    EXPECT_FALSE(c->IsCustomization());
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
    win::headless::MouseMove(at.x + 5, at.y + 5);
    win::headless::MouseUp(win::MouseButton::Left, at.x + 5, at.y + 5);
    win::headless::ProcessMessages();
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(carried->Parent() == nullptr, way.fromTree) << "where it was taken from";
    if (way.fromTree) {
      EXPECT_TRUE(carried->IsAvailable());
      carried->Free();
    }
  }
}

// ---- hostile names and changes by code ----------------------------------------------------------

// Renaming in the tree: an empty caption reads "<empty>"; a caption of
// 10,000 characters (pasted) is kept whole through store and restore; an
// empty name, when names are listed, is refused (stored layouts find items
// by name).
TEST_F(LayoutCustomizeActionsTest, RenamingToAnEmptyOrAHugeTextKeepsTheItemWhole) {
  win::headless::FocusIn(f->Handle());
  const String postoName = posto->Name(), placaName = placa->Name();
  // F2 on the item's node (clicked at its text's start), the text replaced
  // by APasted, Enter.
  const auto rename = [&](const String& AName, const String& APasted) {
    ui::TTreeNode* n = f->FindNode(f->tvVisibleItems(), c->FindItem(AName));
    ASSERT_NE(n, nullptr);
    if (f->tvVisibleItems()->Selected() != n || f->tvVisibleItems()->SelectionCount() != 1) {
      const TRect r = n->DisplayRect(true);
      const TPoint p =
          f->tvVisibleItems()->InnerTreeView()->ClientToScreen(TPoint{r.left + 6, (r.top + r.bottom) / 2});
      win::headless::Click(p.x, p.y);
      win::headless::ProcessMessages();
    }
    win::headless::PressKey(win::VK_F2);
    win::headless::ProcessMessages();
    ASSERT_TRUE(f->tvVisibleItems()->IsEditing());
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(u'A');
    win::headless::KeyUp(win::VK_CONTROL);
    win::headless::PressKey(win::VK_DELETE);
    if (!APasted.empty()) {
      ui::Clipboard()->SetAsText(APasted);
      win::headless::KeyDown(win::VK_CONTROL);
      win::headless::PressKey(u'V');
      win::headless::KeyUp(win::VK_CONTROL);
    }
    win::headless::PressKey(win::VK_RETURN);
    win::headless::ProcessMessages();
    EXPECT_FALSE(f->tvVisibleItems()->IsEditing());
  };
  rename(postoName, String());
  EXPECT_EQ(posto->Caption(), u"");
  EXPECT_NE(node(f->tvVisibleItems(), "<empty>"), nullptr);
  EXPECT_TRUE(enabled(u"acUndo"));

  const String huge = u"Bomba " + String(10000, u'x');
  rename(postoName, huge);
  EXPECT_EQ(posto->Caption(), huge);
  ui::TTreeNode* hugeNode = f->FindNode(f->tvVisibleItems(), posto);
  ASSERT_NE(hugeNode, nullptr);
  EXPECT_EQ(hugeNode->Text(), huge);
  clickButton(u"btnStore");
  rename(postoName, u"Curto");
  EXPECT_EQ(posto->Caption(), u"Curto");
  ASSERT_TRUE(enabled(u"acRestore"));
  clickButton(u"btnRestore");
  TdxCustomLayoutItem* restored = c->FindItem(postoName);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Caption(), huge);
  ui::TTreeNode* restoredNode = f->FindNode(f->tvVisibleItems(), restored);
  ASSERT_NE(restoredNode, nullptr);
  EXPECT_EQ(restoredNode->Text(), huge);

  // Names listed: an empty one is refused, without an undo step.
  f->SetShowItemNames(true);
  win::headless::ProcessMessages();
  const int steps = c->UndoRedoManager()->GetUndoCount();
  rename(placaName, String());
  ASSERT_NE(c->FindItem(placaName), nullptr) << "the item keeps its name";
  EXPECT_NE(node(f->tvVisibleItems(), customizeActionsU8(placaName).c_str()), nullptr);
  EXPECT_EQ(c->UndoRedoManager()->GetUndoCount(), steps);
}

// The layout changed by code while the form is open: an item freed while its
// node is renamed ends the renaming; a group freed while a drag hovers its
// node leaves the drag to land elsewhere; 1,000 items added at once are all
// listed, and a group of 100 of them deleted from the tree and undone.
TEST_F(LayoutCustomizeActionsTest, ChangesByCodeWhileTheFormIsUsedLoseNothing) {
  win::headless::FocusIn(f->Handle());
  clickNode(f->tvVisibleItems(), "Posto");
  win::headless::PressKey(win::VK_F2);
  win::headless::ProcessMessages();
  ASSERT_TRUE(f->tvVisibleItems()->IsEditing());
  win::headless::TypeText(u"Bomba");
  posto->Free();
  posto = nullptr;
  win::headless::ProcessMessages();
  EXPECT_FALSE(f->tvVisibleItems()->IsEditing());
  win::headless::PressKey(win::VK_RETURN);
  win::headless::ProcessMessages();
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()),
            (std::vector<std::string>{"Root", "  Veiculo", "    Marca", "    Placa", "    Frota"}));
  EXPECT_EQ(node(f->tvVisibleItems(), "Bomba"), nullptr);

  // 1,000 items in 10 groups, made by code in one bracket.
  c->BeginUpdate();
  for (int g = 0; g < 10; ++g) {
    auto* lot = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), c->Root()));
    lot->SetCaption(u"Lote " + rtl::IntToStr(g));
    for (int i = 0; i < 100; ++i)
      c->CreateItem(TdxLayoutLabeledItem::classInfo(), lot)->SetCaption(u"Bico " + rtl::IntToStr(g * 100 + i));
  }
  c->EndUpdate();
  win::headless::ProcessMessages();
  EXPECT_EQ(f->tvVisibleItems()->Items()->Count(), 5 + 10 + 1000);
  EXPECT_EQ(customizeActionsNodes(f->tvVisibleItems()).back(), "    Bico 999");
  // Folded, picked and deleted by the Delete key: its hundred items go.
  clickButton(u"btnTreeViewCollapseAll");
  ui::TTreeNode* root = f->tvVisibleItems()->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  root->SetExpanded(true);
  win::headless::ProcessMessages();
  clickNode(f->tvVisibleItems(), "Lote 9");
  f->tvVisibleItems()->InnerTreeView()->SetFocus();
  win::headless::PressKey(win::VK_DELETE);
  win::headless::ProcessMessages();
  EXPECT_EQ(f->tvVisibleItems()->Items()->Count(), 5 + 9 + 900);
  EXPECT_EQ(node(f->tvVisibleItems(), "Bico 950"), nullptr);
  clickButton(u"btnUndo");
  EXPECT_EQ(f->tvVisibleItems()->Items()->Count(), 5 + 10 + 1000);
  EXPECT_EQ(layout().size(), size_t(5 + 10 + 1000));
}

}  // namespace
}  // namespace layout_test
