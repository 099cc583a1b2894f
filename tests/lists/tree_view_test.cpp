// The tree view in its container: input between the two, the library
// scroll bars following the tree, the settings kept for a later window, the
// routines that find and select nodes by data, and its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lib/lists/cxTreeView.h"
#include "platform/win/headless.h"
#include "platform/win/scrollinfo.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/lists/tree_form.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

using ui::TRect;

class ScrollableTreeView : public TcxTreeView {
 public:
  using TcxTreeView::TcxTreeView;
  using TcxTreeViewContainer::Scroll;
};

class TreeViewTest : public lookandfeel::testing::ControlTest {
 protected:
  ScrollableTreeView* MakeTree(int left, int top, int width, int height) {
    auto* tree = Place<ScrollableTreeView>(left, top, width, height);
    tree->Style()->LookAndFeel()->SetNativeStyle(false);
    Process();
    return tree;
  }
  // A branch of `children` leaves and two more roots.
  ui::TTreeNode* Fill(TcxCustomTreeView* tree, int children) {
    ui::TTreeNodes* items = tree->Items();
    items->BeginUpdate();
    ui::TTreeNode* branch = items->Add(nullptr, u"Tanks");
    for (int i = 0; i < children; ++i) items->AddChild(branch, u"Tank " + rtl::IntToStr(i + 1));
    items->Add(nullptr, u"Pumps");
    items->Add(nullptr, u"Nozzles");
    items->EndUpdate();
    Process();
    return branch;
  }
  static void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    win::headless::ProcessMessages();
  }
  static int Data(int i) { return i; }
};

TEST_F(TreeViewTest, TabNeverReachesTheTreeAndWithCtrlIsNotAskedFor) {
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 120);
  Fill(tree, 3);
  std::vector<int> presses, ups;
  tree->SetOnKeyPress(ui::TKeyPressEvent::fromClosure(tree, [&](rtl::TObject*, rtl::Char& k) { presses.push_back(k); }));
  tree->SetOnKeyUp(ui::TKeyEvent::fromClosure(tree, [&](rtl::TObject*, rtl::Word& k, ui::TShiftState) { ups.push_back(k); }));
  tree->InnerTreeView()->SetFocus();
  Process();
  const win::LRESULT plain = tree->InnerTreeView()->Perform(win::WM_GETDLGCODE, 0, 0);
  EXPECT_NE(plain & 0x0002, 0) << "Tab asked for";
  EXPECT_NE(plain & 0x0080, 0) << "characters asked for";
  win::headless::KeyDown(win::VK_CONTROL);
  Process();
  EXPECT_EQ(tree->InnerTreeView()->Perform(win::WM_GETDLGCODE, 0, 0) & 0x0002, 0) << "not with Ctrl";
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  Key(win::VK_TAB);
  Key(win::UINT(0x41));
  EXPECT_EQ(presses, (std::vector<int>{'a'}));
  EXPECT_EQ(std::count(ups.begin(), ups.end(), int(win::VK_TAB)), 0);
  EXPECT_EQ(std::count(ups.begin(), ups.end(), int(win::UINT(0x41))), 1);
}

// A chain of nodes deeper than the stack could follow call by call: built,
// shown down to its last node, cleared and freed.
TEST_F(TreeViewTest, AChainAHundredThousandDeepIsBuiltShownClearedAndFreed) {
  constexpr int kDepth = 100000;
  ScrollableTreeView* tree = MakeTree(10, 10, 200, 150);
  ui::TTreeNodes* items = tree->Items();
  auto build = [&] {
    items->BeginUpdate();
    ui::TTreeNode* node = nullptr;
    for (int i = 0; i < kDepth; ++i) node = items->AddChild(node, u"Node " + rtl::IntToStr(i));
    items->EndUpdate();
    return node;
  };
  ui::TTreeNode* last = build();
  Process();
  ASSERT_EQ(items->Count(), kDepth);
  EXPECT_EQ(last->Level(), kDepth - 1);
  EXPECT_EQ(items->GetFirstNode()->GetLastChild()->GetLastChild()->Text(), u"Node 2");
  last->MakeVisible();
  Process();
  EXPECT_TRUE(last->IsVisible());
  const ui::TRect shown = last->DisplayRect(false);
  EXPECT_GT(shown.bottom, shown.top);
  items->Clear();
  Process();
  EXPECT_EQ(items->Count(), 0);
  build();
  Process();
  tree->Free();  // with the chain in it
  Process();
}

// A whole branch expanded and collapsed at once, as deep as such a chain:
// every node follows, and the branch opens each node before its children
// and closes them before it, as one node at a time would.
TEST_F(TreeViewTest, AChainAHundredThousandDeepExpandsAndCollapsesAsOneBranch) {
  constexpr int kDepth = 100000;
  ScrollableTreeView* tree = MakeTree(10, 10, 200, 150);
  ui::TTreeNodes* items = tree->Items();
  items->BeginUpdate();
  ui::TTreeNode* last = nullptr;
  for (int i = 0; i < kDepth; ++i) last = items->AddChild(last, u"Node " + rtl::IntToStr(i));
  items->EndUpdate();
  Process();
  ui::TTreeNode* root = items->GetFirstNode();
  root->Expand(true);
  Process();
  EXPECT_TRUE(last->Parent()->Expanded());
  EXPECT_TRUE(last->IsVisible());
  int expanded = 0;
  for (ui::TTreeNode* n = root; n; n = n->GetNext()) expanded += n->Expanded() ? 1 : 0;
  EXPECT_EQ(expanded, kDepth - 1);  // the last has no children
  root->Collapse(true);
  Process();
  expanded = 0;
  for (ui::TTreeNode* n = root; n; n = n->GetNext()) expanded += n->Expanded() ? 1 : 0;
  EXPECT_EQ(expanded, 0);
  EXPECT_FALSE(last->IsVisible());

  // The order on a small branch: each node opened before its children,
  // closed after them.
  items->Clear();
  ui::TTreeNode* a = items->Add(nullptr, u"a");
  ui::TTreeNode* b = items->AddChild(a, u"b");
  items->AddChild(b, u"c");
  items->AddChild(a, u"d");
  ui::TTreeNode* d = a->GetLastChild();
  items->AddChild(d, u"e");
  std::vector<std::string> seen;
  tree->SetOnExpanded(ui::TTVExpandedEvent::fromClosure(
      tree, [&](rtl::TObject*, ui::TTreeNode* n) { seen.push_back("+" + rtl::StringToUtf8(n->Text())); }));
  tree->SetOnCollapsed(ui::TTVExpandedEvent::fromClosure(
      tree, [&](rtl::TObject*, ui::TTreeNode* n) { seen.push_back("-" + rtl::StringToUtf8(n->Text())); }));
  a->Expand(true);
  a->Collapse(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"+a", "+b", "+d", "-b", "-d", "-a"}));
}

TEST_F(TreeViewTest, AKeyboardExpandUpdatesTheLibraryBar) {
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 120);
  ui::TTreeNode* branch = Fill(tree, 30);
  tree->InnerTreeView()->SetFocus();
  tree->Select(branch);
  Process();
  lookandfeel::IcxControlScrollBar* bar = tree->VScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->GetVisible());
  Key(win::VK_RIGHT);
  ASSERT_TRUE(branch->Expanded());
  ASSERT_TRUE(bar->GetVisible());
  win::SCROLLINFO si;
  si.fMask = win::SIF_ALL;
  win::GetScrollInfo(tree->InnerTreeView()->Handle(), win::SB_VERT, &si);
  EXPECT_EQ(si.nMax, 32);  // 33 rows
  EXPECT_EQ(bar->GetMax(), si.nMax);
  // A thumb drag on the library bar reaches the tree.
  int pos = 10;
  tree->Scroll(lookandfeel::TScrollBarKind::sbVertical, ui::TScrollCode::scTrack, pos);
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(tree->TopItem(), branch->Item(9));
  EXPECT_EQ(bar->GetPosition(), 10);
  // The wheel scrolls the tree and the bar follows.
  const TPoint centre = tree->ClientToScreen(TPoint{60, 60});
  win::headless::Wheel(-120, centre.x, centre.y);
  Process();
  EXPECT_EQ(bar->GetPosition(), 13);
}

TEST_F(TreeViewTest, RedrawOffHoldsTheBarsAndItemHeightWaitsForTheWindow) {
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 120);
  ui::TTreeNode* branch = Fill(tree, 30);
  lookandfeel::IcxControlScrollBar* bar = tree->VScrollBar();
  tree->Items()->BeginUpdate();
  branch->Expand(false);
  EXPECT_FALSE(bar->GetVisible()) << "held while redraw is off";
  tree->Items()->EndUpdate();
  Process();
  EXPECT_TRUE(bar->GetVisible());
  EXPECT_EQ(bar->GetMax(), 32);

  auto* late = rtl::Create<TcxTreeView>(form());
  late->SetItemHeight(30);
  EXPECT_EQ(late->ItemHeight(), 30);
  late->SetParent(form());
  late->SetBounds(200, 10, 150, 120);
  late->HandleNeeded();
  Process();
  EXPECT_EQ(late->GetInnerTreeView()->Perform(win::TVM_GETITEMHEIGHT, 0, 0), 30);
  late->SetItemHeight(-1);
  EXPECT_NE(late->GetInnerTreeView()->Perform(win::TVM_GETITEMHEIGHT, 0, 0), 30);
}

TEST_F(TreeViewTest, RoutinesFindAndSelectNodesByData) {
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 120);
  int data[4] = {0, 1, 2, 3};
  ui::TTreeNodes* items = tree->Items();
  ui::TTreeNode* a = items->AddObject(nullptr, u"A", &data[0]);
  ui::TTreeNode* a1 = items->AddChildObject(a, u"A1", &data[1]);
  ui::TTreeNode* a11 = items->AddChildObject(a1, u"A11", &data[2]);
  ui::TTreeNode* b = items->AddObject(nullptr, u"B", &data[2]);  // the same data as A11
  ui::TTreeNode* c = items->AddObject(nullptr, u"C", &data[3]);
  items->AddObject(nullptr, u"none", nullptr);
  Process();
  ui::TTreeNode* found = nullptr;
  EXPECT_TRUE(cxTreeViewFindNodeByData(tree, &data[2], found));
  EXPECT_EQ(found, a11) << "depth first: the nested one comes before B";
  EXPECT_FALSE(cxTreeViewFindNodeByData(tree, &found, found));
  EXPECT_EQ(found, nullptr);

  tree->SetMultiSelect(true);
  rtl::TList wanted;
  wanted.Add(&data[3]);
  wanted.Add(&data[2]);
  cxTreeViewSetSelection(tree, &wanted);
  EXPECT_EQ(tree->SelectionCount(), 3);
  EXPECT_TRUE(a11->Selected());
  EXPECT_TRUE(b->Selected());
  EXPECT_TRUE(c->Selected());
  EXPECT_FALSE(a->Selected());
  EXPECT_TRUE(c->Focused());
  EXPECT_FALSE(a->Focused());
  rtl::TList got;
  cxTreeViewGetSelection(tree, &got);
  ASSERT_EQ(got.Count(), 3);
  EXPECT_EQ(got.Get(0), &data[2]);  // in selection order
  EXPECT_EQ(got.Get(2), &data[3]);
  // A new list deselects what is not in it.
  rtl::TList other;
  other.Add(&data[1]);
  cxTreeViewSetSelection(tree, &other);
  EXPECT_EQ(tree->SelectionCount(), 1);
  EXPECT_EQ(tree->Selected(), a1);
  EXPECT_FALSE(c->Selected());
  // An empty list leaves nothing selected and no focused node.
  rtl::TList empty;
  cxTreeViewSetSelection(tree, &empty);
  EXPECT_EQ(tree->SelectionCount(), 0);
  EXPECT_EQ(tree->Selected(), nullptr);
  // Single selection: the last match is the one.
  tree->SetMultiSelect(false);
  cxTreeViewSetSelection(tree, &wanted);
  EXPECT_EQ(tree->SelectionCount(), 1);
  EXPECT_EQ(tree->Selected(), c);
}

// The selection by data, node by node over the depth-first order: every
// match joins as with Ctrl, every other selected node leaves, each node's
// focus mark follows whether it matched, the caret ends on the last match.
void treeViewReferenceSelection(ui::TCustomTreeView* tree, const std::vector<void*>& list) {
  ui::TTreeNode* last = nullptr;
  for (ui::TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext()) {
    const bool match = node->Data() && std::find(list.begin(), list.end(), node->Data()) != list.end();
    if (match) {
      last = node;
      if (tree->MultiSelect() && !node->Selected()) tree->Subselect(node);
    } else if (node->Selected()) {
      tree->Deselect(node);
    }
    node->SetFocused(match);
  }
  if (last && !tree->MultiSelect())
    tree->Select(last);
  else if (last)
    tree->MakeCaret(last);
  if (tree->SelectionCount() == 0) tree->SetSelected(nullptr);
}

// Random trees (shared, missing and repeated data), random earlier
// selections and stray focus marks, both selection modes: the routine and
// the reference leave twin trees alike.
TEST_F(TreeViewTest, SetSelectionAgreesWithANodeByNodePass) {
  int data[12] = {};
  std::mt19937 random(54);
  for (int round = 0; round < 60; ++round) {
    ScrollableTreeView* trees[2] = {MakeTree(10, 10, 150, 120), MakeTree(170, 10, 150, 120)};
    const bool multi = round % 3 != 0;
    std::vector<std::pair<int, int>> shape;  // parent index (-1: root), data index (-1: none)
    const int count = 5 + int(random() % 40);
    for (int i = 0; i < count; ++i)
      shape.emplace_back(i == 0 ? -1 : int(random() % (i + 1)) - 1, int(random() % 13) - 1);
    std::vector<int> preselect, prefocus;
    for (int i = 0; i < count; ++i) {
      if (random() % 5 == 0) preselect.push_back(i);
      if (random() % 7 == 0) prefocus.push_back(i);
    }
    std::vector<void*> list;
    const int wanted = int(random() % 6);
    for (int i = 0; i < wanted; ++i) list.push_back(random() % 8 == 0 ? nullptr : &data[random() % 12]);
    std::vector<ui::TTreeNode*> nodes[2];
    for (int t = 0; t < 2; ++t) {
      ui::TCustomTreeView* inner = trees[t]->GetInnerTreeView();
      trees[t]->SetMultiSelect(multi);
      for (const auto& [parent, d] : shape) {
        void* value = d < 0 ? nullptr : &data[d];
        nodes[t].push_back(parent < 0 ? inner->Items()->AddObject(nullptr, u"n", value)
                                      : inner->Items()->AddChildObject(nodes[t][size_t(parent)], u"n", value));
      }
      for (int i : preselect) inner->Select(nodes[t][size_t(i)], ui::TShiftState{ui::TShiftStateItem::ssCtrl});
      for (int i : prefocus) nodes[t][size_t(i)]->SetFocused(true);
    }
    rtl::TList asked;
    for (void* value : list) asked.Add(value);
    cxTreeViewSetSelection(trees[0], &asked);
    if (list.empty())
      trees[1]->GetInnerTreeView()->ClearSelection(), trees[1]->GetInnerTreeView()->SetSelected(nullptr);
    else
      treeViewReferenceSelection(trees[1]->GetInnerTreeView(), list);
    auto indexOf = [&](int t, ui::TTreeNode* node) {
      return int(std::find(nodes[t].begin(), nodes[t].end(), node) - nodes[t].begin());
    };
    for (size_t i = 0; i < nodes[0].size(); ++i) {
      EXPECT_EQ(nodes[0][i]->Selected(), nodes[1][i]->Selected()) << "round " << round << " node " << i;
      EXPECT_EQ(nodes[0][i]->Focused(), nodes[1][i]->Focused()) << "round " << round << " node " << i;
    }
    ASSERT_EQ(trees[0]->SelectionCount(), trees[1]->SelectionCount()) << "round " << round;
    for (int i = 0; i < trees[0]->SelectionCount(); ++i)
      EXPECT_EQ(indexOf(0, trees[0]->GetSelection(i)), indexOf(1, trees[1]->GetSelection(i))) << "round " << round;
    EXPECT_EQ(indexOf(0, trees[0]->Selected()), indexOf(1, trees[1]->Selected())) << "round " << round;
    // The window marks the same items.
    for (size_t i = 0; i < nodes[0].size(); ++i) {
      win::TVITEMW item[2];
      for (int t = 0; t < 2; ++t) {
        item[t].mask = win::TVIF_STATE;
        item[t].hItem = nodes[t][i]->ItemId();
        item[t].stateMask = win::TVIS_SELECTED;
        trees[t]->InnerTreeView()->Perform(win::TVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&item[t]));
      }
      EXPECT_EQ(item[0].state, item[1].state) << "round " << round << " node " << i;
    }
    for (ScrollableTreeView* tree : trees) tree->Free();
  }
}

TEST_F(TreeViewTest, HitNodesInContainerCoordinatesAndNoneWhenDisabled) {
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 120);
  Fill(tree, 2);
  ui::TTreeNode* pumps = tree->Items()->GetFirstNode()->GetNextSibling();
  const TRect label = pumps->DisplayRect(true);
  TcxCustomInnerTreeView* inner = tree->GetInnerTreeView();
  // In the coordinates of the container's parent.
  const TPoint p{tree->Left() + inner->Left() + label.left + 3, tree->Top() + inner->Top() + label.top + 3};
  EXPECT_EQ(cxTreeViewGetHitNode(tree, p), pumps);
  EXPECT_TRUE(tree->GetHitTestInfoAt(p.x - tree->Left(), p.y - tree->Top()).contains(ui::THitTest::htOnLabel));
  EXPECT_EQ(cxTreeViewGetHitNode(inner, TPoint{label.left + 3, label.top + 3}), pumps);
  // On the indent there is a node but not an item hit.
  EXPECT_EQ(cxTreeViewGetHitNode(inner, TPoint{1, label.top + 3}), nullptr);
  tree->SetEnabled(false);
  Process();
  EXPECT_EQ(cxTreeViewGetHitNode(tree, p), nullptr);
  EXPECT_EQ(tree->GetNodeAt(p.x - tree->Left(), p.y - tree->Top()), nullptr);
  win::TVHITTESTINFO info;
  info.pt = win::POINT{label.left + 3, label.top + 3};
  EXPECT_EQ(inner->Perform(win::TVM_HITTEST, 0, reinterpret_cast<win::LPARAM>(&info)), 0);
}

TEST_F(TreeViewTest, ReadOnlyRefreshesTheContainerAndStopsEditing) {
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 120);
  Fill(tree, 2);
  EXPECT_FALSE(tree->IsReadOnly());
  tree->SetReadOnly(true);
  EXPECT_TRUE(tree->IsReadOnly());
  EXPECT_TRUE(tree->GetInnerTreeView()->ReadOnly());
  tree->InnerTreeView()->SetFocus();
  tree->Select(tree->Items()->GetFirstNode());
  Key(win::VK_F2);
  EXPECT_FALSE(tree->IsEditing());
  tree->SetReadOnly(false);
  Key(win::VK_F2);
  EXPECT_TRUE(tree->IsEditing());
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(tree->IsEditing());
}

// ---- pictures

ui::TCustomImageList* treeImages(rtl::TComponent* AOwner) {
  auto* images = rtl::Create<ui::TCustomImageList>(AOwner);
  images->SetSize(12, 12);
  for (ui::TColor color : {ui::clOlive, ui::clTeal}) {
    ui::TBitmap picture;
    picture.SetSize(12, 12);
    picture.Canvas()->Brush()->SetColor(color);
    picture.Canvas()->FillRect(TRect{1, 1, 11, 11});
    images->Add(&picture, nullptr);
  }
  return images;
}

// Typing selects the next node whose text starts with what was typed,
// ignoring case in any script (accents still count) and taking a character
// beyond the basic plane whole: no node sharing only its first half is
// selected on the way.
TEST_F(TreeViewTest, TypingSelectsNodesByTheirTextsInAnyScript) {
  ScrollableTreeView* tree = MakeTree(10, 10, 200, 200);
  for (const char16_t* text : {u"\U0001F600 sorriso", u"Água", u"\U0001F525 fogo", u"etapa", u"Étanol", u"Ölen"})
    tree->Items()->Add(nullptr, text);
  std::vector<std::string> changes;
  tree->SetOnChange(ui::TTVChangedEvent::fromClosure(
      tree, [&](rtl::TObject*, ui::TTreeNode* ANode) { changes.push_back(rtl::StringToUtf8(ANode->Text())); }));
  tree->InnerTreeView()->SetFocus();
  Process();
  struct Case {
    const char16_t* typed;
    const char* selected;
  } const cases[] = {
      {u"é", "Étanol"}, {u"\u00E1gua", "Água"}, {u"\U0001F525", "\U0001F525 fogo"}, {u"ö", "Ölen"}, {u"E", "etapa"},
  };
  for (const Case& c : cases) {
    Advance(3000);  // a new search
    changes.clear();
    win::headless::TypeText(c.typed);
    Process();
    ASSERT_NE(tree->Selected(), nullptr) << rtl::StringToUtf8(c.typed);
    EXPECT_EQ(rtl::StringToUtf8(tree->Selected()->Text()), c.selected);
    EXPECT_EQ(changes, std::vector<std::string>{c.selected}) << rtl::StringToUtf8(c.typed);
  }
}

struct TreeLook {
  const char* name;
  lookandfeel::TcxLookAndFeelKind kind;
  bool editing;
};

class TreeViewGolden : public TreeViewTest, public ::testing::WithParamInterface<TreeLook> {};

TEST_P(TreeViewGolden, Looks) {
  const TreeLook& c = GetParam();
  ScrollableTreeView* tree = MakeTree(10, 10, 150, 110);
  tree->Style()->LookAndFeel()->SetKind(c.kind);
  tree->SetImages(treeImages(form()));
  ui::TTreeNodes* items = tree->Items();
  items->BeginUpdate();
  ui::TTreeNode* stations = items->Add(nullptr, u"Stations of the northern region");
  for (int i = 0; i < 3; ++i) {
    ui::TTreeNode* station = items->AddChild(stations, u"Station " + rtl::IntToStr(i + 1));
    station->SetImageIndex(0);
    station->SetSelectedIndex(1);
    for (int j = 0; j < 3; ++j) items->AddChild(station, u"Pump " + rtl::IntToStr(j + 1))->SetImageIndex(1);
  }
  items->Add(nullptr, u"Suppliers")->SetImageIndex(0);
  items->EndUpdate();
  stations->Expand(false);
  stations->Item(0)->Expand(false);
  tree->InnerTreeView()->SetFocus();
  tree->Select(stations->Item(0)->Item(1));
  Process();
  if (c.editing) {
    stations->Item(1)->EditText();
    Process();
    ASSERT_TRUE(tree->IsEditing());
  }
  // Both bars and the grip between them.
  EXPECT_TRUE(tree->VScrollBar()->GetVisible());
  EXPECT_TRUE(tree->HScrollBar()->GetVisible());
  EXPECT_TRUE(tree->SizeGripData().Visible);
  // The labels lie right of their images and inside the tree.
  for (ui::TTreeNode* n = items->GetFirstNode(); n; n = n->GetNextVisible()) {
    const TRect label = n->DisplayRect(true);
    const TRect row = n->DisplayRect(false);
    if (label.bottom <= 0 || label.top >= tree->GetInnerTreeView()->ClientHeight()) continue;
    EXPECT_EQ(label.top, row.top) << rtl::StringToUtf8(n->Text());
    EXPECT_GE(label.left, (n->Level() + 1) * tree->Indent() + 12) << rtl::StringToUtf8(n->Text());
  }
  tree->Invalidate();
  tree->GetInnerTreeView()->Invalidate();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(tree->Handle()), "lists", std::string("tree_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Looks, TreeViewGolden,
                         ::testing::Values(TreeLook{"standard", lookandfeel::TcxLookAndFeelKind::lfStandard, false},
                                           TreeLook{"ultraflat_editing", lookandfeel::TcxLookAndFeelKind::lfUltraFlat,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

// The reference picture of the tree's X11 test: the same steps on the
// headless screen.
TEST_F(TreeViewTest, TreeFormAfterClicksKeysRenameAndWheel) {
  form()->SetBounds(0, 0, kTreeFormWidth, kTreeFormHeight);
  TcxTreeView* tree = BuildTreeForm(form());
  Process();
  ui::TTreeNode* tanks = tree->Items()->GetFirstNode();
  ui::TTreeNode* pumps = tanks->GetNextSibling();
  // Expand Tanks by its button.
  const TPoint button = TreeFormButtonCentre(tree, tanks);
  MouseDown(tree, button.x, button.y);
  MouseUp(tree, button.x, button.y);
  EXPECT_TRUE(tanks->Expanded());
  // Select Pumps by its label, expand it by a key, rename it.
  const TPoint label = TreeFormLabelCentre(tree, pumps);
  MouseDown(tree, label.x, label.y);
  MouseUp(tree, label.x, label.y);
  EXPECT_EQ(tree->Selected(), pumps);
  Key(win::VK_RIGHT);
  EXPECT_TRUE(pumps->Expanded());
  Key(win::VK_F2);
  ASSERT_TRUE(tree->IsEditing());
  win::headless::TypeText(u"bombas");
  Process();
  Key(win::VK_RETURN);
  EXPECT_EQ(pumps->Text(), u"bombas");
  // One notch of the wheel down.
  const TPoint centre = tree->ClientToScreen(TPoint{60, 60});
  win::headless::Wheel(-120, centre.x, centre.y);
  Process();
  EXPECT_EQ(tree->VScrollBar()->GetPosition(), 3);
  MouseMove(form(), kTreeFormWidth - 1, kTreeFormHeight - 1);
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "x11_tree_form");
}

}  // namespace
}  // namespace lists::testing
