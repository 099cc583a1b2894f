// The tree view: nodes kept by the class and mirrored into the window, the
// events that follow what a user does, multi-selection kept by the class,
// hit tests and label editing.
#include "platform/ui/treeview.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/win/scrollinfo.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// A node type that adds nothing but its own class info, so a dynamic_cast can tell whether the
// tree built a node from the class its owner named or from the plain one.
class PumpNode : public TTreeNode {
  RTL_CLASS(PumpNode, TTreeNode)
};

// Each test builds its own Fixture, acts on the tree by headless input or direct calls, and then
// compares two accounts of it: what the node objects say and what the window answers to tree-view
// messages sent through Perform. Input and painting take effect only when messages are pumped, so
// a pump stands between an act and its check wherever the window has to react first.
class TreeViewTest : public UiTest {
 protected:
  // The tree holds Fuels (Gasoline, Diesel (S10)) and Services. In depth-first order that is Fuels
  // 0, Gasoline 1, Diesel 2, S10 3, Services 4, and many expected values below rest on this shape.
  struct Fixture {
    Owned<TForm> form = Make<TForm>(nullptr);
    TTreeView* tree = nullptr;
    // Written by the handlers that Watch installs and emptied by Take. It stays empty in a test
    // that calls neither Watch nor a handler of its own that writes to it.
    std::vector<std::string> log;
    // Plain pointers that are not reset when a node goes. Deleting Diesel takes S10 with it, so
    // after that a test must use neither.
    TTreeNode *fuels = nullptr, *gasoline = nullptr, *diesel = nullptr, *s10 = nullptr, *services = nullptr;
    // The nodes are added before the form is shown and before any handler is attached, so building
    // the tree logs nothing.
    Fixture() {
      form->SetBounds(100, 100, 260, 220);
      tree = rtl::Create<TTreeView>(form.get());
      tree->SetParent(form.get());
      tree->SetBounds(8, 8, 200, 160);
      TTreeNodes* n = tree->Items();
      fuels = n->Add(nullptr, u"Fuels");
      gasoline = n->AddChild(fuels, u"Gasoline");
      diesel = n->AddChild(fuels, u"Diesel");
      s10 = n->AddChild(diesel, u"S10");
      services = n->Add(nullptr, u"Services");
      form->Show();
      // Handles what showing the form left in the queue, so a test starts from a settled window.
      win::headless::ProcessMessages();
    }
    // A null node reads as "-", which lets messages about the root list, where the parent is null,
    // use the same helper.
    std::string Name(TTreeNode* node) { return node ? rtl::StringToUtf8(node->Text()) : "-"; }
    // The closures capture this, so the fixture must stay where it was built while the tree can
    // raise events. Handlers with a bool parameter leave it alone and so neither refuse nor force
    // anything. A test that needs a refusal sets its own handler after this call, which replaces
    // the logging one.
    void Watch() {
      tree->SetOnChanging(TTVChangingEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n, bool&) {
        log.push_back("changing " + Name(n));
      }));
      tree->SetOnChange(TTVChangedEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n) {
        log.push_back("change " + Name(n));
      }));
      tree->SetOnExpanding(TTVExpandingEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n, bool&) {
        log.push_back("expanding " + Name(n));
      }));
      tree->SetOnExpanded(TTVExpandedEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n) {
        log.push_back("expanded " + Name(n));
      }));
      tree->SetOnCollapsing(TTVCollapsingEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n, bool&) {
        log.push_back("collapsing " + Name(n));
      }));
      tree->SetOnCollapsed(TTVExpandedEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n) {
        log.push_back("collapsed " + Name(n));
      }));
      tree->SetOnDeletion(TTVExpandedEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n) {
        log.push_back("deletion " + Name(n));
      }));
      tree->SetOnAddition(TTVChangedEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n) {
        log.push_back("addition " + Name(n));
      }));
      tree->SetOnEditing(TTVEditingEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode* n, bool&) {
        log.push_back("editing " + Name(n));
      }));
      // The text is logged before "!" is added through the reference. Typing "Fuel" therefore logs
      // "edited Fuel" but leaves the node with "Fuel!", which proves that the tree takes the
      // handler's version.
      tree->SetOnEdited(TTVEditedEvent::fromClosure(tree, [this](rtl::TObject*, TTreeNode*, String& s) {
        log.push_back("edited " + rtl::StringToUtf8(s));
        s += u"!";
      }));
      tree->SetOnCancelEdit(rtl::TNotifyEvent::fromClosure(tree, [this](rtl::TObject*) { log.push_back("cancel"); }));
    }
    // Swapping hands over the entries and empties the log in one go, so each check sees only the
    // events since the last one.
    std::vector<std::string> Take() {
      std::vector<std::string> out;
      out.swap(log);
      return out;
    }
    // The label's rectangle is in the tree's client coordinates, while the simulated mouse is
    // given screen coordinates. The node must have a row on show, so callers expand the tree
    // first.
    win::POINT LabelCentre(TTreeNode* node) {
      const TRect r = node->DisplayRect(true);
      win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      win::ClientToScreen(tree->Handle(), &p);
      return p;
    }
  };
  // Pumps after the press, so the events a key causes have been logged by the time this returns.
  static void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    win::headless::ProcessMessages();
  }
};

TEST_F(TreeViewTest, NodesLiveInTheClassAndSurviveANewWindow) {
  Fixture f;
  EXPECT_EQ(f.tree->Items()->Count(), 5);
  // The window counts its items whether or not their branches are open: nothing is expanded yet
  // and the answer is still 5.
  EXPECT_EQ(f.tree->Perform(win::TVM_GETCOUNT, 0, 0), 5);
  // Levels start at 0 for a root: Fuels 0, Diesel 1, S10 2.
  EXPECT_EQ(f.s10->Level(), 2);
  EXPECT_EQ(f.fuels->GetNext(), f.gasoline);
  // S10 has no child and no later sibling, and neither has Diesel, so the walk climbs to Fuels and
  // takes its next sibling.
  EXPECT_EQ(f.s10->GetNext(), f.services);
  EXPECT_EQ(f.tree->Items()->Item(3), f.s10);
  // Diesel is opened while its parent Fuels is still shut. Selecting S10 next is what has to open
  // Fuels.
  f.diesel->SetExpanded(true);
  f.tree->Select(f.s10);
  // Any distinct address will do, since it is only compared after the window has been replaced.
  f.s10->SetData(&f);
  f.tree->SetIndent(25);
  EXPECT_TRUE(f.fuels->Expanded()) << "a selected node shows its parents";
  // Drops the window, and HandleNeeded makes sure there is a new one. Every check from here to the
  // deletion is about state that had to be carried across: items, selection, data, indent and
  // expansion.
  f.tree->RecreateWnd();
  f.tree->HandleNeeded();
  win::headless::ProcessMessages();
  EXPECT_EQ(f.tree->Perform(win::TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(f.tree->Selected(), f.s10);
  // Asks the new window for its caret item and maps that handle back to a node, so the selection
  // is proved in the window and not just in the class.
  EXPECT_EQ(f.tree->Items()->GetNodeFromHandle(reinterpret_cast<win::HTREEITEM>(
                f.tree->Perform(win::TVM_GETNEXTITEM, win::TVGN_CARET, 0))),
            f.s10);
  EXPECT_EQ(f.s10->Data(), &f);
  EXPECT_EQ(f.tree->Indent(), 25);
  EXPECT_TRUE(f.diesel->Expanded());
  // Deleting a branch takes its nodes out of both.
  f.diesel->Delete();
  // Diesel and S10 go, so 5 becomes 3.
  EXPECT_EQ(f.tree->Items()->Count(), 3);
  EXPECT_EQ(f.tree->Perform(win::TVM_GETCOUNT, 0, 0), 3);
  // The selected node was inside the deleted branch. The selection ends empty and does not move to
  // a neighbour.
  EXPECT_EQ(f.tree->Selected(), nullptr);
  EXPECT_EQ(f.tree->SelectionCount(), 0);
}

TEST_F(TreeViewTest, EventsFollowKeysClicksAndEditing) {
  Fixture f;
  f.Watch();
  // Keys go to the focused window. The log is not emptied after this, so the first step also
  // proves that gaining focus reports no change.
  f.tree->SetFocus();
  win::headless::ProcessMessages();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // The steps share one tree and each starts where the last one stopped, so their order matters.
  // Left on Gasoline moves up to Fuels, and only a second Left shuts Fuels. The escaped edit logs
  // "editing Fuel!" because the step before it stored that text. A deleted branch reports its
  // child before itself: S10, then Diesel.
  const Step steps[] = {
      {"down selects", [&] { Key(win::VK_DOWN); }, {"changing Fuels", "change Fuels"}},
      {"right expands", [&] { Key(win::VK_RIGHT); }, {"expanding Fuels", "expanded Fuels"}},
      {"right again enters", [&] { Key(win::VK_RIGHT); }, {"changing Gasoline", "change Gasoline"}},
      {"left climbs", [&] { Key(win::VK_LEFT); }, {"changing Fuels", "change Fuels"}},
      {"left collapses", [&] { Key(win::VK_LEFT); }, {"collapsing Fuels", "collapsed Fuels"}},
      {"program expand", [&] { f.diesel->Expand(false); }, {"expanding Diesel", "expanded Diesel"}},
      {"f2 and enter", [&] {
         // Editing starts with the whole label replaced by what is typed: the result is "Fuel",
         // not "FuelsFuel".
         Key(win::VK_F2);
         win::headless::TypeText(u"Fuel");
         win::headless::ProcessMessages();
         Key(win::VK_RETURN);
       },
       {"editing Fuels", "edited Fuel"}},
      {"f2 and escape", [&] { Key(win::VK_F2); Key(win::VK_ESCAPE); }, {"editing Fuel!", "cancel"}},
      {"add", [&] { f.tree->Items()->AddChild(f.services, u"Wash"); }, {"addition Wash"}},
      {"delete branch", [&] { f.diesel->Delete(); }, {"deletion S10", "deletion Diesel"}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(f.Take(), s.expected) << s.what;
  }
  // The escaped edit left the text of the accepted one in place.
  EXPECT_EQ(f.fuels->Text(), u"Fuel!");
  // A refusing handler keeps the node collapsed; a read-only tree edits nothing.
  f.tree->SetOnExpanding(TTVExpandingEvent::fromClosure(f.tree, [](rtl::TObject*, TTreeNode*, bool& allow) {
    allow = false;
  }));
  // Fuels is still the selected node and was shut by an earlier step, so Right asks to expand it
  // and meets the refusal.
  Key(win::VK_RIGHT);
  EXPECT_FALSE(f.fuels->Expanded());
  f.tree->SetReadOnly(true);
  Key(win::VK_F2);
  EXPECT_FALSE(f.tree->IsEditing());
}

TEST_F(TreeViewTest, TheOwnerChoosesTheNodeClass) {
  Fixture f;
  // The handler picks the class by writing to the reference it is given. It is asked for each node
  // added later and does not touch the five already there.
  f.tree->SetOnCreateNodeClass(TTVCreateNodeClassEvent::fromClosure(
      f.tree, [](TCustomTreeView*, rtl::TClass& nodeClass) { nodeClass = &PumpNode::classInfo(); }));
  TTreeNode* node = f.tree->Items()->AddChild(f.fuels, u"Pump");
  // An assertion that stops the test, because the lines below dereference the node.
  ASSERT_NE(dynamic_cast<PumpNode*>(node), nullptr);
  EXPECT_EQ(node->Owner(), f.tree->Items());
  EXPECT_EQ(node->Parent(), f.fuels);
  // A node of the chosen class is registered under its window handle just as a plain one is.
  EXPECT_EQ(f.tree->Items()->GetNodeFromHandle(node->ItemId()), node);
  EXPECT_EQ(dynamic_cast<PumpNode*>(f.tree->Items()->Add(nullptr, u"x")) != nullptr, true);
  // No choice: the plain class.
  f.tree->SetOnCreateNodeClass({});
  EXPECT_EQ(dynamic_cast<PumpNode*>(f.tree->Items()->Add(nullptr, u"y")), nullptr);
}

// The "changing" event comes at once with each key, while "change" waits until the delay has
// passed.
TEST_F(TreeViewTest, ChangeWaitsForTheDelayAndReportsTheLastNode) {
  Fixture f;
  f.Watch();
  f.tree->SetChangeDelay(200);
  f.tree->SetFocus();
  win::headless::ProcessMessages();
  // Fuels is shut, so the first Down selects Fuels and the second goes straight to Services, past
  // the hidden children.
  Key(win::VK_DOWN);
  // Only 100 of the 200 have passed, so the report for Fuels is still waiting when the second key
  // arrives, and the pump gives an early one the chance to show up in the log.
  clock->Advance(100);
  win::headless::ProcessMessages();
  Key(win::VK_DOWN);
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"changing Fuels", "changing Services"}));
  // 250 after the second key is past the delay. One report comes, for Services, and the one for
  // Fuels never does.
  clock->Advance(250);
  win::headless::ProcessMessages();
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"change Services"}));
}

TEST_F(TreeViewTest, SeveralSelectedNodesAreKeptByTheClass) {
  Fixture f;
  f.tree->SetMultiSelect(true);
  f.tree->SetMultiSelectStyle({TMultiSelectStyles::msControlSelect, TMultiSelectStyles::msShiftSelect});
  // Opens every branch so that each node has a row to click and a Shift range can take in S10.
  f.tree->FullExpand();
  win::headless::ProcessMessages();
  // The modifier is held until the click has been pumped, since the tree must see it down while it
  // handles the click. A modifier of 0 means a plain click.
  auto click = [&](TTreeNode* node, win::UINT modifier) {
    if (modifier) win::headless::KeyDown(modifier);
    const win::POINT p = f.LabelCentre(node);
    win::headless::Click(p.x, p.y);
    win::headless::ProcessMessages();
    if (modifier) win::headless::KeyUp(modifier);
    win::headless::ProcessMessages();
    // Sets the next click well apart in time, so two clicks in a row are not taken as one gesture.
    clock->Advance(1000);
  };
  // Keeps the order of Selections, so the comparisons below check the order as well as the
  // members.
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < f.tree->SelectionCount(); ++i) out.push_back(f.Name(f.tree->Selections(i)));
    return out;
  };
  click(f.gasoline, 0);
  click(f.s10, win::VK_CONTROL);
  click(f.services, win::VK_CONTROL);
  EXPECT_EQ(names(), (std::vector<std::string>{"Gasoline", "S10", "Services"}));
  // The node clicked last becomes the primary selection, while S10 still counts as selected.
  EXPECT_EQ(f.tree->Selected(), f.services);
  EXPECT_TRUE(f.s10->Selected());
  click(f.s10, win::VK_CONTROL);  // toggles off
  EXPECT_EQ(names(), (std::vector<std::string>{"Gasoline", "Services"}));
  // A plain click drops the earlier selection and becomes the start of the range. Shift on
  // Services then takes the rows from there down: Diesel, S10, Services.
  click(f.diesel, 0);
  click(f.services, win::VK_SHIFT);
  EXPECT_EQ(names(), (std::vector<std::string>{"Diesel", "S10", "Services"}));
  // The window shows every selected node.
  for (TTreeNode* node : {f.diesel, f.s10, f.services}) {
    // Reads the selected bit from the window's own item, one node at a time, since the list above
    // comes from the class alone.
    win::TVITEMW it;
    it.mask = win::TVIF_STATE;
    it.hItem = node->ItemId();
    it.stateMask = win::TVIS_SELECTED;
    f.tree->Perform(win::TVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&it));
    EXPECT_EQ(it.state & win::TVIS_SELECTED, win::TVIS_SELECTED) << f.Name(node);
  }
  // Selecting from a list replaces the old selection. Fuels, the first in the list, is the primary
  // one and stays so when Gasoline is taken out.
  f.tree->Select(std::vector<TTreeNode*>{f.fuels, f.gasoline});
  EXPECT_EQ(names(), (std::vector<std::string>{"Fuels", "Gasoline"}));
  f.tree->Deselect(f.gasoline);
  EXPECT_EQ(names(), (std::vector<std::string>{"Fuels"}));
  EXPECT_EQ(f.tree->Selected(), f.fuels);
  f.tree->ClearSelection();
  EXPECT_EQ(f.tree->SelectionCount(), 0);
  // A node is proposed even though nothing is selected: Services, the root after Fuels, and not
  // Fuels' own child.
  EXPECT_EQ(f.tree->FindNextToSelect(), f.services);
}

TEST_F(TreeViewTest, HitTestsNodesAndFullExpansion) {
  Fixture f;
  f.tree->FullExpand();
  EXPECT_TRUE(f.fuels->Expanded());
  EXPECT_TRUE(f.diesel->Expanded());
  // With everything open, the last item in the expanded tree is the last root, Services.
  EXPECT_EQ(f.tree->Perform(win::TVM_GETNEXTITEM, win::TVGN_LASTVISIBLE, 0),
            reinterpret_cast<win::LRESULT>(f.services->ItemId()));
  // The points are derived from S10's label, not fixed numbers: two pixels into the text for the
  // item, and x = 2 on the same row for the indent, since S10 sits two levels deep.
  const TRect label = f.s10->DisplayRect(true);
  const int y = (label.top + label.bottom) / 2;
  EXPECT_EQ(f.tree->GetNodeAt(label.left + 2, y), f.s10);
  EXPECT_TRUE(f.tree->GetHitTestInfoAt(label.left + 2, y).contains(THitTest::htOnItem));
  EXPECT_TRUE(f.tree->GetHitTestInfoAt(label.left + 2, y).contains(THitTest::htOnLabel));
  EXPECT_TRUE(f.tree->GetHitTestInfoAt(2, y).contains(THitTest::htOnIndent));
  EXPECT_FALSE(f.tree->GetHitTestInfoAt(2, y).contains(THitTest::htOnItem));
  // The five rows end above y = 150 in a tree 160 high, so this point is below them all.
  EXPECT_EQ(f.tree->GetHitTestInfoAt(20, 150), THitTests{THitTest::htNowhere});
  EXPECT_EQ(f.tree->GetNodeAt(20, 150), nullptr);
  f.tree->FullCollapse();
  EXPECT_FALSE(f.fuels->Expanded());
  EXPECT_FALSE(f.diesel->Expanded());
  // Sorting by text, children too.
  f.tree->Items()->AddChild(f.fuels, u"Biodiesel");
  f.tree->AlphaSort();
  // Biodiesel was added last, after Gasoline and Diesel, so it can be first only if sorting
  // reached the children. The next check asks the window for the same first child.
  EXPECT_EQ(f.fuels->GetFirstChild()->Text(), u"Biodiesel");
  EXPECT_EQ(f.tree->Items()->GetNodeFromHandle(reinterpret_cast<win::HTREEITEM>(f.tree->Perform(
                win::TVM_GETNEXTITEM, win::TVGN_CHILD, reinterpret_cast<win::LPARAM>(f.fuels->ItemId())))),
            f.fuels->GetFirstChild());
}

TEST_F(TreeViewTest, CustomDrawItemColoursTheLabel) {
  Fixture f;
  f.tree->SetOnCustomDrawItem(TTVCustomDrawItemEvent::fromClosure(
      f.tree, [&](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState, bool&) {
        // Only the brush of the canvas is changed, and only for Services. The label's background
        // has to pick it up without the handler drawing anything.
        if (node == f.services) sender->Canvas()->Brush()->SetColor(clRed);
      }));
  f.tree->Invalidate();
  win::headless::ProcessMessages();
  const TRect r = f.services->DisplayRect(true);
  const auto shot = win::headless::Screenshot(f.tree->Handle());
  // A point in the label's corner, away from the letters, so it shows the background and not the
  // text colour.
  const std::uint32_t c = shot.at(r.right - 2, r.top + 1);  // BGRA: 0x00RRGGBB
  EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u);
}

// A font the handler gives one item (bold here) draws that item's text,
// and the items after it are drawn in the tree's own font again.
TEST_F(TreeViewTest, CustomDrawItemDrawsTheLabelInTheFontItWasGiven) {
  Fixture f;
  // Three nodes with one text, in the order plain, bold, plain, so any difference between their
  // pixels comes from the font alone.
  TTreeNode* first = f.tree->Items()->Add(nullptr, u"Tanque");
  TTreeNode* bold = f.tree->Items()->Add(nullptr, u"Tanque");
  TTreeNode* last = f.tree->Items()->Add(nullptr, u"Tanque");
  f.tree->SetOnCustomDrawItem(TTVCustomDrawItemEvent::fromClosure(
      f.tree, [&](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState, bool&) {
        // Adds bold to the style already there. The handler does not put the font back, so the
        // third node shows whether the tree does.
        if (node == bold) sender->Canvas()->Font()->SetStyle(sender->Canvas()->Font()->Style() + fsBold);
      }));
  f.tree->Invalidate();
  win::headless::ProcessMessages();
  const auto shot = win::headless::Screenshot(f.tree->Handle());
  // The bottom right corner lies below the five rows shown and gives the plain window colour.
  const std::uint32_t back = shot.at(f.tree->ClientWidth() - 2, f.tree->ClientHeight() - 2) & 0xFFFFFF;
  // The pixels of a node's text row that differ from the window's colour.
  const auto ink = [&](TTreeNode* ANode) {
    // Starts at the label's left edge but always reads 60 columns, because a bold label may be
    // wider and the vectors must have equal length to be compared pixel by pixel.
    const TRect r = ANode->DisplayRect(true);
    std::vector<bool> result;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 60; ++x) result.push_back((shot.at(x, y) & 0xFFFFFF) != back);
    return result;
  };
  const std::vector<bool> plain = ink(first);
  // Guards against a blank picture, in which all three rows would match for the wrong reason.
  EXPECT_GT(std::count(plain.begin(), plain.end(), true), 20);
  const std::vector<bool> heavy = ink(bold);
  EXPECT_NE(heavy, plain) << "the bold item";
  EXPECT_GT(std::count(heavy.begin(), heavy.end(), true), std::count(plain.begin(), plain.end(), true));
  EXPECT_EQ(ink(last), plain) << "the tree's own font after it";
}

}  // namespace

namespace {

// The rows the window shows, from the first down.
std::vector<TTreeNode*> treeWindowRows(TTreeView* tree) {
  std::vector<TTreeNode*> rows;
  auto item = reinterpret_cast<win::HTREEITEM>(tree->Perform(win::TVM_GETNEXTITEM, win::TVGN_ROOT, 0));
  while (item) {
    rows.push_back(tree->Items()->GetNodeFromHandle(item));
    // Follows the expanded items downwards, including those scrolled out of view, and ends when
    // the window returns a null handle.
    item = reinterpret_cast<win::HTREEITEM>(
        tree->Perform(win::TVM_GETNEXTITEM, win::TVGN_NEXTVISIBLE, reinterpret_cast<win::LPARAM>(item)));
  }
  return rows;
}

// Returns the top of the bar's range, not a size. For the vertical bar that is the last row's
// number: 17 rows give 16.
int treeScrollMax(TTreeView* tree, int bar) {
  win::SCROLLINFO si;
  si.fMask = win::SIF_RANGE;
  win::GetScrollInfo(tree->Handle(), bar, &si);
  return si.nMax;
}

}  // namespace

// FullExpand visits only the nodes with children: branches among leaves, a
// node that only claims children, a deep chain, nodes that stopped having
// children; a refused node stays shut while its children open.
TEST_F(TreeViewTest, FullExpandOpensExactlyTheNodesWithChildren) {
  Fixture f;
  TTreeNodes* n = f.tree->Items();
  n->AddChild(f.services, u"Freight");
  TTreeNode* lonely = n->AddChild(f.services, u"Lonely");
  n->AddChild(lonely, u"Gone")->Delete();  // no children any more
  TTreeNode* claims = n->AddChild(f.services, u"Claims");
  // Claims has no child node, only the flag, yet it has to be visited and count as expanded.
  claims->SetHasChildren(true);
  TTreeNode* dropped = n->AddChild(f.services, u"Dropped");
  dropped->SetHasChildren(true);
  dropped->SetHasChildren(false);
  TTreeNode* chain = n->Add(nullptr, u"Chain");
  // Each new link goes under the one before, and the variable ends at Link 5. Chain and Links 0 to
  // 4 have children, Link 5 has none.
  for (int i = 0; i < 6; ++i) chain = n->AddChild(chain, u"Link " + rtl::IntToStr(i));
  // Put under Gasoline, which makes that former leaf a branch. Deeper lies inside the refused node
  // and must still be opened.
  TTreeNode* refused = n->AddChild(f.gasoline, u"Refused");
  n->AddChild(refused, u"Inside");
  n->AddChild(n->AddChild(refused, u"Deeper"), u"Deepest");
  // The walk over branches meets exactly the nodes with children, in order.
  std::vector<TTreeNode*> withChildren, branches;
  for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNext())
    if (node->HasChildren()) withChildren.push_back(node);
  for (TTreeNode* node = n->GetFirstBranch(); node; node = n->GetNextBranch(node)) branches.push_back(node);
  EXPECT_EQ(branches, withChildren);
  // Fuels, Gasoline, Refused, Deeper, Diesel, Services and Claims make 7, and Chain with Links 0
  // to 4 makes 6 more.
  EXPECT_EQ(withChildren.size(), 13u);
  f.Watch();
  // Takes the place of the logging handler from Watch, so it has to write the log entry itself
  // before it decides.
  f.tree->SetOnExpanding(TTVExpandingEvent::fromClosure(f.tree, [&f, refused](rtl::TObject*, TTreeNode* node, bool& allow) {
    f.log.push_back("expanding " + f.Name(node));
    allow = node != refused;
  }));
  f.tree->FullExpand();
  // The expected log is built from the depth-first walk: a pair of entries for each node with
  // children, but only the question for the refused one. This fixes the order in which FullExpand
  // goes as well as the set.
  std::vector<std::string> expected;
  for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNext()) {
    EXPECT_EQ(node->Expanded(), node->HasChildren() && node != refused) << f.Name(node);
    if (!node->HasChildren()) continue;
    expected.push_back("expanding " + f.Name(node));
    if (node != refused) expected.push_back("expanded " + f.Name(node));
  }
  EXPECT_EQ(f.Take(), expected);
  // The window shows what the class says is visible, and its bar counts it.
  std::vector<TTreeNode*> visible;
  // Three of the 20 nodes, Inside, Deeper and Deepest, stay hidden under the refused one, which
  // leaves 17 rows.
  for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNextVisible()) visible.push_back(node);
  EXPECT_EQ(treeWindowRows(f.tree), visible);
  EXPECT_EQ(treeScrollMax(f.tree, win::SB_VERT), int(visible.size()) - 1);
  // A second time asks only the refused node again.
  f.tree->FullExpand();
  // Nodes already open raise no event, Claims and the hidden Deeper included.
  EXPECT_EQ(f.Take(), std::vector<std::string>{"expanding Refused"});
  f.tree->FullCollapse();
  // The three roots: Fuels, Services and Chain.
  EXPECT_EQ(treeWindowRows(f.tree).size(), 3u);
}

// The widest row after texts, children and expansion change in a branch of
// leaves whose width the window keeps.
TEST_F(TreeViewTest, HorizontalRangeFollowsTheWidestLeaf) {
  Fixture f;
  TTreeNodes* n = f.tree->Items();
  for (int i = 0; i < 5; ++i) n->AddChild(f.services, u"Leaf " + rtl::IntToStr(i));
  f.tree->FullExpand();
  win::headless::ProcessMessages();
  // The range with only short leaves, kept as the value to come back to once the long ones are
  // gone.
  const int narrow = treeScrollMax(f.tree, win::SB_HORZ);
  TTreeNode* leaf = f.services->Item(2);
  // A leaf in the middle of the branch, so looking at just the first or last one would miss the
  // new width.
  leaf->SetText(u"A leaf with a text much wider than the window shows");
  const int wide = treeScrollMax(f.tree, win::SB_HORZ);
  EXPECT_GT(wide, narrow + 100);
  // Shut and opened again: the kept width is the new one.
  f.services->Collapse(false);
  // Leaves of a shut branch have no rows and must not widen the range.
  EXPECT_LT(treeScrollMax(f.tree, win::SB_HORZ), wide);
  f.services->Expand(false);
  EXPECT_EQ(treeScrollMax(f.tree, win::SB_HORZ), wide);
  f.tree->FullCollapse();
  f.tree->FullExpand();
  EXPECT_EQ(treeScrollMax(f.tree, win::SB_HORZ), wide);
  // A wider leaf added, then both gone.
  TTreeNode* wider = n->AddChild(f.services, u"A leaf with a text much wider than the window shows, and more");
  f.tree->FullCollapse();
  f.tree->FullExpand();
  const int widest = treeScrollMax(f.tree, win::SB_HORZ);
  EXPECT_GT(widest, wide);
  // With both long leaves gone, the range must shrink to exactly its first value, so no old width
  // may survive the reopening.
  wider->Delete();
  leaf->Delete();
  f.tree->FullCollapse();
  f.tree->FullExpand();
  EXPECT_EQ(treeScrollMax(f.tree, win::SB_HORZ), narrow);
}

// The collection's list of data in depth-first order, kept while nodes come
// and go at the end and made again after any other change: after each step
// it is what walking the nodes gives.
TEST_F(TreeViewTest, DataOrderFollowsEveryChangeOfTheNodes) {
  Fixture f;
  TTreeNodes* n = f.tree->Items();
  // Only the addresses matter: each gives a node a distinct data pointer.
  int data[8] = {};
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  // Set by the first step and used by later ones, which is why the closures capture it by
  // reference and the steps cannot be reordered.
  TTreeNode* tail = nullptr;
  // "Child appended amid" adds S500 as Diesel's last child, yet it lands in the middle of the
  // depth-first order. After sorting, Tail is still the last root, so the appended branch is again
  // at the end. Clearing ends the fixture's node pointers, and the step after it uses only the
  // collection.
  const std::vector<Step> steps = {
      {"root appended", [&] { tail = n->AddObject(nullptr, u"Tail", &data[0]); }},
      {"child appended at the end", [&] { n->AddChildObject(tail, u"End", &data[1]); }},
      {"child appended amid", [&] { n->AddChildObject(f.diesel, u"S500", &data[2]); }},
      {"first child", [&] { n->AddChildFirst(f.fuels, u"Ethanol"); }},
      {"inserted", [&] { n->Insert(f.services, u"Lubricants"); }},
      {"data changed", [&] { f.gasoline->SetData(&data[3]); }},
      {"last deleted", [&] { tail->GetLastChild()->Delete(); }},
      {"middle deleted", [&] { f.s10->Delete(); }},
      {"sorted", [&] { f.tree->AlphaSort(); }},
      {"branch appended", [&] { n->AddChildObject(n->AddChildObject(tail, u"Deep", &data[4]), u"Deeper", &data[5]); }},
      {"branch deleted", [&] { tail->Delete(); }},
      {"cleared", [&] { n->Clear(); }},
      {"added after clearing", [&] { n->AddObject(nullptr, u"Again", &data[6]); }},
  };
  for (const Step& step : steps) {
    step.run();
    std::vector<std::pair<TTreeNode*, void*>> walked, kept;
    for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNext()) walked.emplace_back(node, node->Data());
    // The list is asked for after every step, so each change meets a list that was already built
    // and must either keep it right or have it made again.
    for (const TTreeNodes::TNodeData& entry : n->DataOrder()) kept.emplace_back(entry.node, entry.data);
    EXPECT_EQ(kept, walked) << step.name;
  }
}

// Each list of children, as the class links it and as the window holds
// it, after every way a list grows, shrinks or is reordered (a first and a
// second child, a last one left, a node put before another, sorting).
TEST_F(TreeViewTest, ChildListsOfTheClassAndTheWindowAgreeThroughEveryChange) {
  Fixture f;
  TTreeNodes* n = f.tree->Items();
  TTreeNode* lone = nullptr;
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  // Services goes from Freight to Audit, Freight and then Audit, Cleaning, Freight. Both deletions
  // take the current first child, Audit and then Cleaning, so Freight alone is left. Truck, added
  // and deleted at once, leaves Freight with an empty list again before the chain grows under it.
  const std::vector<Step> steps = {
      {"a first child", [&] { lone = n->AddChild(f.services, u"Freight"); }},
      {"a second child before it", [&] { n->AddChildFirst(f.services, u"Audit"); }},
      {"put before the last", [&] { n->Insert(lone, u"Cleaning"); }},
      {"put before the first", [&] { n->Insert(f.fuels, u"Accounts"); }},
      {"the first deleted", [&] { f.services->GetFirstChild()->Delete(); }},
      {"the middle deleted", [&] { f.services->GetFirstChild()->Delete(); }},
      {"one child left again", [&] { n->AddChild(lone, u"Truck")->Delete(); }},
      {"a chain", [&] {
         TTreeNode* link = lone;
         for (int i = 0; i < 5; ++i) link = n->AddChild(link, u"Link " + rtl::IntToStr(i));
       }},
      {"sorted", [&] { f.tree->AlphaSort(); }},
      {"added in text order", [&] {
         // From here on, new children are placed by text. Ethanol, Biodiesel and Zeta arrive out
         // of order, so the class and the window have to agree on places other than the end.
         f.tree->SetSortType(TSortType::stText);
         n->AddChild(f.fuels, u"Ethanol");
         n->AddChild(f.fuels, u"Biodiesel");
         n->AddChild(f.fuels, u"Zeta");
       }},
      {"a branch deleted", [&] { f.diesel->Delete(); }},
  };
  // Turns one step in the window's links into a node. A null result ends the loops that use it.
  auto windowChild = [&](win::HTREEITEM item, win::UINT code) {
    return n->GetNodeFromHandle(reinterpret_cast<win::HTREEITEM>(
        f.tree->Perform(win::TVM_GETNEXTITEM, code, reinterpret_cast<win::LPARAM>(item))));
  };
  for (const Step& step : steps) {
    step.run();
    // The null entry stands for the list of roots, so it gets the same checks as any node's
    // children.
    std::vector<TTreeNode*> parents{nullptr};
    for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNext()) parents.push_back(node);
    for (TTreeNode* parent : parents) {
      std::vector<TTreeNode*> linked, indexed, inWindow, backwards;
      for (TTreeNode* c = parent ? parent->GetFirstChild() : n->GetFirstNode(); c; c = c->GetNextSibling()) {
        EXPECT_EQ(c->Parent(), parent) << step.name;
        EXPECT_EQ(c->Index(), int(linked.size())) << step.name;
        linked.push_back(c);
      }
      if (parent) {  // the roots have no Count or Item of their own
        EXPECT_EQ(parent->Count(), int(linked.size())) << step.name;
        for (int i = 0; i < parent->Count(); ++i) indexed.push_back(parent->Item(i));
        EXPECT_EQ(indexed, linked) << step.name << ": " << f.Name(parent);
        // Valid indexes run from 0 to Count - 1. Both neighbours of that range must throw, also
        // for a leaf, where 0 is already out of range.
        EXPECT_THROW(parent->Item(parent->Count()), rtl::EListError) << step.name;
        EXPECT_THROW(parent->Item(-1), rtl::EListError) << step.name;
        // Walks from the last child back and inserts at the front, so sound backward links give
        // the same order as the forward ones.
        for (TTreeNode* c = parent->GetLastChild(); c; c = c->GetPrevSibling()) backwards.insert(backwards.begin(), c);
        EXPECT_EQ(backwards, linked) << step.name << ": " << f.Name(parent);
        // The flag must go off again once the last child is deleted.
        EXPECT_EQ(parent->HasChildren(), !linked.empty()) << step.name;
      }
      // Handles are read from the nodes at each step, and TVI_ROOT stands in for the parent of the
      // roots.
      for (TTreeNode* c = windowChild(parent ? parent->ItemId() : win::TVI_ROOT, win::TVGN_CHILD); c;
           c = windowChild(c->ItemId(), win::TVGN_NEXT))
        inWindow.push_back(c);
      EXPECT_EQ(inWindow, linked) << step.name << ": " << f.Name(parent);
    }
    // Opened whole, the window's rows are the class's depth-first order.
    f.tree->FullExpand();
    // The tree stays open after this, so every step but the first changes a tree that was fully
    // expanded before it.
    std::vector<TTreeNode*> all;
    for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNext()) all.push_back(node);
    EXPECT_EQ(treeWindowRows(f.tree), all) << step.name;
    EXPECT_EQ(n->Count(), int(all.size())) << step.name;
  }
}

// The count of focus marks follows every way a mark is set or cleared.
TEST_F(TreeViewTest, FocusedCountFollowsTheMarks) {
  Fixture f;
  f.tree->SetMultiSelect(true);
  // Counts afresh by walking all nodes, each mark adding 1, as a check on the number the tree
  // keeps.
  auto marked = [&] {
    int count = 0;
    for (TTreeNode* node = f.tree->Items()->GetFirstNode(); node; node = node->GetNext()) count += node->Focused();
    return count;
  };
  // Marking Gasoline twice must count once. The steps build on each other, and Gasoline is not
  // touched after the step that deletes it.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"set", [&] { f.gasoline->SetFocused(true); }},
      {"set twice", [&] { f.gasoline->SetFocused(true); }},
      {"selected", [&] { f.tree->Select(f.diesel, TShiftState{TShiftStateItem::ssCtrl}); }},
      {"another selected", [&] { f.tree->Select(f.services, TShiftState{TShiftStateItem::ssCtrl}); }},
      {"deselected", [&] { f.tree->Deselect(f.services); }},
      {"focused node deleted", [&] { f.gasoline->Delete(); }},
      {"selection cleared", [&] { f.tree->ClearSelection(); }},
      {"cleared by hand", [&] { f.s10->SetFocused(true), f.s10->SetFocused(false); }},
  };
  for (const auto& [name, run] : steps) {
    run();
    EXPECT_EQ(f.tree->FocusedCount(), marked()) << name;
  }
}

namespace {
std::u16string TreeWindowText(TTreeView* tree, TTreeNode* node) {
  win::WCHAR buffer[256] = {};
  win::TVITEMW it;
  it.mask = win::TVIF_TEXT;
  it.hItem = node->ItemId();
  it.pszText = buffer;
  it.cchTextMax = 256;
  if (!tree->Perform(win::TVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&it))) return u"<none>";
  return buffer;
}
}  // namespace

// The window reads each node's text in place: it must follow every change of
// the text, short or long, a label edited by the user, and a new window.
TEST_F(TreeViewTest, WindowTextFollowsTheNodeText) {
  Fixture f;
  TTreeNodes* n = f.tree->Items();
  // Joined at run time, so the text is a string the node has to hold on to and not a literal that
  // lives for the whole program.
  TTreeNode* made = n->AddChild(f.services, rtl::String(u"Lubricants for ") + u"heavy engines");
  EXPECT_EQ(TreeWindowText(f.tree, made), u"Lubricants for heavy engines");
  // Goes from short to long to empty to short, so the text's storage has to change between reads.
  for (const char16_t* text : {u"Oil", u"A text long enough to live outside the string itself", u"", u"AdBlue"}) {
    made->SetText(text);
    EXPECT_EQ(TreeWindowText(f.tree, made), text);
  }
  // A label edited by the user.
  f.tree->SetReadOnly(false);
  // The label needs a row on show before it can be edited.
  f.services->Expand(false);
  ASSERT_TRUE(made->EditText());
  win::HWND edit = reinterpret_cast<win::HWND>(f.tree->Perform(win::TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  // Puts the text straight into the edit control in place of typed keys.
  win::SetWindowTextW(edit, u"Arla 32, typed by the user");
  // False means the edit is accepted, not cancelled. Watch was not called, so no handler adds to
  // the text.
  made->EndEdit(false);
  EXPECT_EQ(made->Text(), u"Arla 32, typed by the user");
  EXPECT_EQ(TreeWindowText(f.tree, made), u"Arla 32, typed by the user");
  // A change by the program after the user's edit must win in the window too.
  made->SetText(u"AdBlue");
  EXPECT_EQ(TreeWindowText(f.tree, made), u"AdBlue");
  // A new window reads the texts the nodes kept.
  f.tree->RecreateWnd();
  f.tree->HandleNeeded();
  // AdBlue was set after the first window was made, so the new window can only have it from the
  // node. S10 covers a node whose text never changed.
  EXPECT_EQ(TreeWindowText(f.tree, made), u"AdBlue");
  EXPECT_EQ(TreeWindowText(f.tree, f.s10), u"S10");
  // Freed while its window lives: the window goes first, painting nothing
  // from freed nodes.
  f.tree->Free();
  // Lets anything still queued for the old window run now, inside the test. The fixture's tree and
  // node pointers are dead from here on.
  win::headless::ProcessMessages();
}
