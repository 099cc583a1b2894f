// The native tree view on its own: keys, clicks and notifications as
// tables, label editing, its scroll state, and random operations checked
// against a plain model tree.
#include "platform/win/treeview.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/win/edit.h"
#include "platform/win/scrollinfo.h"
#include "tests/win/recorder.h"

using namespace wintest;

namespace {

// Puts a tree view under a parent window whose messages a recorder sees, drives it by messages or
// simulated keys and mouse, and reads the outcome back by asking the control. Make comes first in
// a test, since the helpers work on the window it leaves in the fixture. The parent's handler logs
// notification codes and edited texts, and returns the replies a test has chosen. Simulated input
// is followed by a run of the message queue, so the result can be checked on the next line. The
// random test also applies each operation to a model tree held in vectors and compares the two.
class TreeView : public WinTest {
 protected:
  HWND parent = nullptr;
  HWND tree = nullptr;
  std::vector<UINT> codes;  // WM_NOTIFY codes the parent got
  // Replies by notification code. A code with no entry gets 0, which lets an expansion, selection
  // or edit begin but refuses the text when an edit ends.
  std::map<UINT, LRESULT> answers;
  std::vector<std::u16string> edited;  // TVN_ENDLABELEDITW texts

  // May be called again within a test: parent and tree then name the new windows, while codes,
  // answers and edited keep what they held. The tests that loop over styles destroy the parent at
  // the end of each pass.
  HWND Make(DWORD style, int height = 100) {
    EnsureTreeViewClass();
    parent = Top("parent", 100, 100, 300, 300);
    tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | style, 10, 10,
                           150, height, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    rec.Name(tree, "tree");
    rec.handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->hwndFrom != tree) return false;
      // Custom draw notifications come with painting, so logging them would mix repaints into the
      // exact code lists the tests expect.
      if (hdr->code == NM_CUSTOMDRAW) return false;
      codes.push_back(hdr->code);
      if (hdr->code == TVN_ENDLABELEDITW) {
        auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
        // A null text means the edit was cancelled. It is stored as a marker so that one list
        // shows cancelled and finished edits in order.
        edited.push_back(info->item.pszText ? std::u16string(info->item.pszText) : u"<cancel>");
      }
      auto it = answers.find(hdr->code);
      *r = it == answers.end() ? 0 : it->second;
      return true;
    };
    return tree;
  }
  // The const is cast away because the same structure field also serves as an output buffer in
  // other messages; an insertion just reads it. The default position appends after the last
  // sibling.
  HTREEITEM Add(HTREEITEM parentItem, const char16_t* text, LPARAM data = 0, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTW ins;
    ins.hParent = parentItem;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<WCHAR*>(text);
    ins.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  std::u16string Text(HTREEITEM item) {
    // A null handle gives a marker text, so a missing caret shows up as a readable mismatch in the
    // comparison.
    if (!item) return u"<none>";
    WCHAR buffer[64] = {};
    TVITEMW it;
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = 64;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return buffer;
  }
  HTREEITEM Next(UINT code, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM Caret() { return Next(TVGN_CARET); }
  bool Expanded(HTREEITEM item) {
    TVITEMW it;
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return (it.state & TVIS_EXPANDED) != 0;
  }
  // The texts of every row a user could scroll to.
  std::vector<std::u16string> Rows() {
    std::vector<std::u16string> rows;
    // The next visible item means the next row under open branches, even when it is scrolled out
    // of the window. Children of a collapsed branch are skipped.
    for (HTREEITEM i = Next(TVGN_ROOT); i; i = Next(TVGN_NEXTVISIBLE, i)) rows.push_back(Text(i));
    return rows;
  }
  // The message takes its input and output in the same memory: the item handle is written over the
  // start of the rectangle, then replaced by the result. TRUE asks for the label's bounds instead
  // of the whole row.
  RECT LabelRect(HTREEITEM item) {
    RECT rc{};
    *reinterpret_cast<HTREEITEM*>(&rc) = item;
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    return rc;
  }
  // The simulated mouse takes screen positions, while the tests reckon in the tree's client
  // coordinates.
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(tree, &p);
    return p;
  }
  void Key(UINT vk) {
    headless::PressKey(vk);
    headless::ProcessMessages();
  }
  void ClickAt(int x, int y) {
    const POINT p = Screen(x, y);
    headless::Click(p.x, p.y);
    headless::ProcessMessages();
  }
  // A: A1, A2: A21; B; C
  HTREEITEM a, a1, a2, a21, b, c;
  // Nothing is expanded here, so the tree starts with three rows: Alpha, Beta and Gamma.
  void Sample() {
    a = Add(TVI_ROOT, u"Alpha");
    a1 = Add(a, u"Alpha one");
    a2 = Add(a, u"Alpha two");
    a21 = Add(a2, u"Deep");
    b = Add(TVI_ROOT, u"Beta");
    c = Add(TVI_ROOT, u"Gamma");
  }
};

TEST_F(TreeView, KeysMoveExpandCollapseAndClimb) {
  Make(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  Sample();
  // Key presses go to the window with the focus, so without this the tree would not get them.
  SetFocus(tree);
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  struct Step {
    UINT vk;
    const char16_t* caret;
    bool aExpanded;
  } const steps[] = {
      {VK_DOWN, u"Beta", false},       {VK_UP, u"Alpha", false},     {VK_RIGHT, u"Alpha", true},
      {VK_RIGHT, u"Alpha one", true},  {VK_DOWN, u"Alpha two", true}, {VK_RIGHT, u"Alpha two", true},
      {VK_RIGHT, u"Deep", true},       {VK_LEFT, u"Alpha two", true}, {VK_LEFT, u"Alpha two", true},
      {VK_LEFT, u"Alpha", true},       {VK_END, u"Gamma", true},      {VK_HOME, u"Alpha", true},
      {VK_LEFT, u"Alpha", false},      {VK_LEFT, u"Alpha", false},    {VK_NEXT, u"Gamma", false},
      {VK_PRIOR, u"Alpha", false},     {VK_ADD, u"Alpha", true},      {VK_SUBTRACT, u"Alpha", false},
  };
  int n = 0;
  // The steps build on one another. Right on collapsed Alpha opens it and stays, and a second
  // Right enters Alpha one. From Deep, the first Left climbs to Alpha two, the second closes that
  // branch, and the third climbs to Alpha. Left on collapsed Alpha changes nothing, since a root
  // has no parent to climb to.
  for (const Step& s : steps) {
    Key(s.vk);
    EXPECT_EQ(Text(Caret()), s.caret) << "step " << n;
    EXPECT_EQ(Expanded(a), s.aExpanded) << "step " << n;
    ++n;
  }
  // Collapsing a branch holding the caret moves it to the branch.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a1));
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(Caret(), a);
}

TEST_F(TreeView, NotifiesSelectionExpansionClicksAndDeletion) {
  Make(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  Sample();
  SetFocus(tree);
  // Drops whatever the insertions and the focus change reported.
  codes.clear();
  // The acts share one tree and run in table order. Right leaves Alpha open, the button click
  // closes it, and the double click opens it again, so moving a case changes what the later ones
  // must expect.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<UINT> expected;
  };
  const int h = int(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  const Case cases[] = {
      {"key down", [&] { Key(VK_DOWN); }, {TVN_KEYDOWN, TVN_SELCHANGINGW, TVN_SELCHANGEDW}},
      {"right expands", [&] { Key(VK_HOME); codes.clear(); Key(VK_RIGHT); },
       {TVN_KEYDOWN, TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}},
      {"button click collapses", [&] { ClickAt(19 / 2, h / 2); }, {TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}},
      {"label click selects", [&] { const RECT r = LabelRect(b); ClickAt(r.left + 3, (r.top + r.bottom) / 2); },
       {TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK}},
      {"double click toggles", [&] {
         const RECT r = LabelRect(a);
         const POINT p = Screen(r.left + 3, (r.top + r.bottom) / 2);
         headless::Click(p.x, p.y);
         // The clock does not advance between the two clicks, so they pair up: the first selects
         // Alpha, the second reports the double click and toggles the branch.
         headless::Click(p.x, p.y);
         headless::ProcessMessages();
       },
       {TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK, NM_DBLCLK, TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}},
      {"right click", [&] { const RECT r = LabelRect(c); const POINT p = Screen(r.left + 3, r.top + 2);
         headless::Click(p.x, p.y, MouseButton::Right); headless::ProcessMessages(); }, {NM_RCLICK}},
      {"delete a branch: children first", [&] { SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a2)); },
       {TVN_DELETEITEMW, TVN_DELETEITEMW}},
  };
  for (const Case& k : cases) {
    codes.clear();
    k.act();
    std::vector<UINT> got = codes;
    // Focus codes are taken out so that the expected lists hold just the effects of the act
    // itself.
    got.erase(std::remove_if(got.begin(), got.end(), [](UINT c) { return c == NM_SETFOCUS || c == NM_KILLFOCUS; }),
              got.end());
    EXPECT_EQ(got, k.expected) << k.what;
  }
  // The parent may refuse an expansion and a selection.
  answers[TVN_ITEMEXPANDINGW] = 1;
  // Starting from Gamma makes Home a real move to Alpha.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(c));
  SetFocus(tree);
  Key(VK_HOME);
  const bool before = Expanded(a);
  // Picks the key that would change the present state, Left on an open branch and Right on a
  // closed one, so that a refusal can be told from a key with no effect.
  Key(before ? VK_LEFT : VK_RIGHT);
  EXPECT_EQ(Expanded(a), before);
  // Set after Home, which still had to move the selection. End would now go to Gamma, and the
  // caret must stay on Alpha.
  answers[TVN_SELCHANGINGW] = 1;
  Key(VK_END);
  EXPECT_EQ(Caret(), a);
}

TEST_F(TreeView, SecondClickOnTheSelectedLabelEditsAndEnterCommits) {
  Make(TVS_HASBUTTONS | TVS_EDITLABELS | TVS_LINESATROOT);
  Sample();
  answers[TVN_ENDLABELEDITW] = 1;  // accept
  SetFocus(tree);
  const RECT r = LabelRect(b);
  // The first click just selects Beta; an edit starts from a click on a label that is already
  // selected.
  ClickAt(r.left + 3, (r.top + r.bottom) / 2);
  EXPECT_EQ(Caret(), b);
  clock->Advance(GetDoubleClickTime() + 10);  // not a double click
  ClickAt(r.left + 3, (r.top + r.bottom) / 2);
  EXPECT_EQ(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0), 0) << "not before the double-click time";
  // The edit waits until a double click can no longer follow. Moving the clock past that time
  // makes the delay fall due, and running the queue lets the edit open.
  clock->Advance(GetDoubleClickTime() + 10);
  headless::ProcessMessages();
  HWND edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetFocus(), edit);
  // The typed letters replace Beta entirely, so the edit must open with its whole text selected.
  headless::TypeText(u"Bravo");
  headless::ProcessMessages();
  Key(VK_RETURN);
  EXPECT_EQ(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_EQ(Text(b), u"Bravo");
  // The focus has to be back on the tree, or the F2 that follows would not reach it.
  EXPECT_EQ(GetFocus(), tree);

  // F2, Escape: the text stays; a refused edit keeps the old text too.
  Key(VK_F2);
  ASSERT_NE(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  headless::TypeText(u"zz");
  headless::ProcessMessages();
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(b), u"Bravo");
  answers[TVN_ENDLABELEDITW] = 0;
  Key(VK_F2);
  headless::TypeText(u"Nope");
  headless::ProcessMessages();
  Key(VK_RETURN);
  EXPECT_EQ(Text(b), u"Bravo");
  // Each of the three edits reports its end once. The refused one still delivers its text, so
  // refusal happens after the parent has seen it.
  EXPECT_EQ(edited, (std::vector<std::u16string>{u"Bravo", u"<cancel>", u"Nope"}));
  // The parent may refuse to start.
  answers[TVN_BEGINLABELEDITW] = 1;
  Key(VK_F2);
  EXPECT_EQ(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(TreeView, DragStartsOnlyBeyondTheThresholdAndNotWithTheStyle) {
  for (DWORD style : {DWORD(0), TVS_DISABLEDRAGDROP}) {
    Make(TVS_LINESATROOT | style);
    Sample();
    const RECT r = LabelRect(b);
    const POINT p = Screen(r.left + 3, (r.top + r.bottom) / 2);
    codes.clear();
    headless::MouseDown(MouseButton::Left, p.x, p.y);
    // Two pixels with the button held is still within the drag threshold, so this must count as a
    // click in progress.
    headless::MouseMove(p.x + 2, p.y);
    headless::ProcessMessages();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TVN_BEGINDRAGW), 0);
    // Twenty pixels from the press is beyond the threshold. The button has not been released in
    // between, so this continues the same press.
    headless::MouseMove(p.x + 20, p.y + 3);
    headless::ProcessMessages();
    headless::MouseUp(MouseButton::Left, p.x + 20, p.y + 3);
    headless::ProcessMessages();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TVN_BEGINDRAGW), style ? 0 : 1) << style;
    DestroyWindow(parent);
  }
}

TEST_F(TreeView, HitTestNamesThePartUnderThePoint) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT);
  Sample();
  const int h = int(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  const RECT label = LabelRect(a);
  // Points are in client coordinates, with all branches closed. The three rows end at h * 3, so
  // two pixels lower is inside the window but on no item, while y = 500 lies beneath a window 100
  // high.
  struct Case {
    int x, y;
    UINT flags;
    HTREEITEM item;
  } const cases[] = {
      {19 / 2, h / 2, TVHT_ONITEMBUTTON, a},  {1, h / 2, TVHT_ONITEMINDENT, a},
      {label.left + 2, h / 2, TVHT_ONITEMLABEL, a}, {label.right + 5, h / 2, TVHT_ONITEMRIGHT, a},
      {30, h * 3 + 2, TVHT_NOWHERE, nullptr},  {-3, 5, TVHT_TOLEFT, nullptr},
      {30, 500, TVHT_BELOW, nullptr},
  };
  for (const Case& k : cases) {
    TVHITTESTINFO info;
    info.pt = POINT{k.x, k.y};
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    // The answer comes in two ways, the part in the structure's flags and the item as the message
    // result, and they must agree.
    EXPECT_EQ(info.flags, k.flags) << k.x << "," << k.y;
    EXPECT_EQ(item, k.item) << k.x << "," << k.y;
  }
}

TEST_F(TreeView, TypeAheadFindsTheNextVisiblePrefix) {
  Make(TVS_LINESATROOT);
  Add(TVI_ROOT, u"apple");
  Add(TVI_ROOT, u"banana");
  Add(TVI_ROOT, u"blueberry");
  Add(TVI_ROOT, u"cherry");
  SetFocus(tree);
  struct Step {
    const char16_t* typed;
    int waitMs;
    const char16_t* caret;
  } const steps[] = {{u"b", 0, u"banana"}, {u"b", 2000, u"blueberry"}, {u"c", 2000, u"cherry"},
                     {u"bl", 2000, u"blueberry"}, {u"x", 2000, u"blueberry"}};
  for (const Step& s : steps) {
    // The wait comes before the typing, and 2000 ms ends the prefix typed so far. The second b is
    // thus a new search that goes on from banana to blueberry. The letters of bl come with no wait
    // and form one prefix, found by wrapping round from cherry. No item starts with x, so the
    // caret stays.
    clock->Advance(s.waitMs);
    headless::TypeText(s.typed);
    headless::ProcessMessages();
    EXPECT_EQ(Text(Caret()), s.caret) << rtl::StringToUtf8(s.typed);
  }
}

TEST_F(TreeView, ScrollStateFollowsTheRowsAndWaitsWhileRedrawIsOff) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT, 100);
  // A fixed row height makes the page size computable whatever the font: a client area 100 high
  // holds 5 rows.
  SendMessageW(tree, TVM_SETITEMHEIGHT, 20, 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 20);
  HTREEITEM branch = Add(TVI_ROOT, u"branch");
  for (int i = 0; i < 30; ++i) Add(branch, u"leaf");
  // Asks the window afresh at each call, so each check sees the state after the last message.
  auto vert = [&] {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tree, SB_VERT, &si);
    return si;
  };
  RECT client;
  GetClientRect(tree, &client);
  const int page = int(client.bottom) / 20;
  // With one row there must be nothing to scroll: either the range has at most one position or the
  // page covers all of it.
  EXPECT_EQ(vert().nMax - vert().nMin + 1 <= 1 || int(vert().nPage) >= vert().nMax + 1, true);
  SendMessageW(tree, WM_SETREDRAW, 0, 0);
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
  EXPECT_LT(vert().nMax, 30) << "bars wait while redraw is off";
  SendMessageW(tree, WM_SETREDRAW, 1, 0);
  EXPECT_EQ(vert().nMax, 30);  // 31 rows
  EXPECT_EQ(int(vert().nPage), page);
  // A thumb drag reaches the rows.
  SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0);
  // Row 0 is the branch and rows 1 to 30 are leaves, so position 7 shows a leaf at the top.
  EXPECT_EQ(Text(Next(TVGN_FIRSTVISIBLE)), u"leaf");
  EXPECT_EQ(vert().nPos, 7);
  SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  // The last position still fills the page: 31 rows with a page of 5 stop at 26, and one wheel
  // notch up from there gives 23.
  EXPECT_EQ(vert().nPos, 31 - page);
  // The wheel scrolls three rows a notch.
  SendMessageW(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(vert().nPos, 31 - page - 3);
  // Ensure-visible brings the first row back.
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(branch));
  EXPECT_EQ(vert().nPos, 0);
  // Minus one asks for the default height again. The check relies on that default not being 20.
  SendMessageW(tree, TVM_SETITEMHEIGHT, WPARAM(-1), 0);
  EXPECT_NE(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 20);
}

TEST_F(TreeView, SortsByTextOrByTheCallback) {
  Make(TVS_LINESATROOT);
  Add(TVI_ROOT, u"pear", 3);
  Add(TVI_ROOT, u"Apple", 1);
  Add(TVI_ROOT, u"fig", 2);
  SendMessageW(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Apple", u"fig", u"pear"}));
  TVSORTCB cb;
  cb.hParent = TVI_ROOT;
  // Subtracting the first value from the second sorts the item data downwards: pear with 3, fig
  // with 2, Apple with 1.
  cb.lpfnCompare = [](LPARAM x, LPARAM y, LPARAM) { return int(y - x); };
  SendMessageW(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb));
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"pear", u"fig", u"Apple"}));
  // Back to text order first, because a sorted insertion finds its place by comparing with
  // siblings that are already in order. Kiwi then lands between fig and pear, at index 2.
  SendMessageW(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  Add(TVI_ROOT, u"kiwi", 4, TVI_SORT);
  EXPECT_EQ(Rows()[2], u"kiwi");
}

// ---- random operations against a plain model

struct ModelNode {
  std::u16string text;
  // May stay true after the last child is deleted. Code that reads it to show or walk children
  // therefore also checks that there are some.
  bool expanded = false;
  // An index into the model's nodes, or -1 for a root.
  int parent = -1;
  std::vector<int> children;
  HTREEITEM handle = nullptr;
  // Deleted nodes are marked and stay in the vector, so the indices held in child lists and in the
  // caret do not shift.
  bool alive = true;
};

struct Model {
  std::vector<ModelNode> nodes;
  std::vector<int> roots;
  int caret = -1;
  // The reference can point into a node, so it is no longer valid once nodes has grown.
  std::vector<int>& listOf(int parent) { return parent < 0 ? roots : nodes[size_t(parent)].children; }
  // Lists a node before its children and descends just into open ones, which is the order of the
  // rows on screen.
  void rows(const std::vector<int>& list, std::vector<int>& out) const {
    for (int i : list) {
      out.push_back(i);
      if (nodes[size_t(i)].expanded && !nodes[size_t(i)].children.empty()) rows(nodes[size_t(i)].children, out);
    }
  }
  std::vector<int> rows() const {
    std::vector<int> out;
    rows(roots, out);
    return out;
  }
  // Marks the whole branch dead and clears a caret inside it. It does not unlink the node, so the
  // caller takes it out of its parent's list.
  void erase(int i) {
    for (int c : nodes[size_t(i)].children) erase(c);
    nodes[size_t(i)].alive = false;
    if (caret == i) caret = -1;
  }
  // Strict: a node is not under itself, so collapsing the caret's own item leaves the caret alone.
  bool under(int i, int ancestor) const {
    for (int p = nodes[size_t(i)].parent; p >= 0; p = nodes[size_t(p)].parent)
      if (p == ancestor) return true;
    return false;
  }
};

TEST_F(TreeView, RandomOperationsAgreeWithAPlainModelTree) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT, 120);
  SendMessageW(tree, TVM_SETITEMHEIGHT, 16, 0);
  SetFocus(tree);
  Model m;
  // The fixed seed repeats the same operations in each run, so a failing step number can be
  // reached again.
  std::mt19937 random(20261212);
  // Gives -1 when there is nothing to pick. An insertion then makes a root, while a deletion,
  // expansion or selection skips the step.
  auto pick = [&](bool visibleOnly) -> int {
    std::vector<int> pool;
    if (visibleOnly) {
      pool = m.rows();
    } else {
      for (int i = 0; i < int(m.nodes.size()); ++i)
        if (m.nodes[size_t(i)].alive) pool.push_back(i);
    }
    if (pool.empty()) return -1;
    return pool[random() % pool.size()];
  };
  RECT client;
  GetClientRect(tree, &client);
  // Whole rows only: a client area 120 high gives 120 / 16 = 7, and the 8 pixels left over do not
  // count.
  const int page = int(client.bottom) / 16;
  for (int step = 0; step < 600; ++step) {
    // Of the nine values, 0 to 2 insert, 3 to 6 are one operation each, and 7 and 8 press a key.
    // Insertions outnumber deletions three to one, so the tree tends to grow.
    const int op = int(random() % 9);
    if (op <= 2 || m.nodes.empty()) {  // insert
      const int parent = random() % 4 == 0 ? -1 : pick(false);
      ModelNode node;
      node.text = u"n" + rtl::IntToStr(int(random() % 1000));
      node.parent = parent;
      // Last, first or after one of the siblings: a list grows at either
      // end and in the middle, from one child to many.
      const size_t siblings = m.listOf(parent).size();
      HTREEITEM after = TVI_LAST;
      // Starts as an append, which also holds when the random choice is to follow a sibling but
      // there is none.
      size_t at = siblings;
      if (const unsigned where = random() % 3; where == 1) {
        after = TVI_FIRST;
        at = 0;
      } else if (where == 2 && siblings > 0) {
        // With three siblings and index 1 drawn, the handle is that of sibling 1, and the
        // increment leaves 2, the place the new node takes in the model's list.
        at = random() % siblings;
        after = m.nodes[size_t(m.listOf(parent)[at++])].handle;
      }
      node.handle = Add(parent < 0 ? TVI_ROOT : m.nodes[size_t(parent)].handle, node.text.c_str(), 0, after);
      m.nodes.push_back(node);
      // Fetched again after the push, which may have moved the nodes in memory.
      auto& list = m.listOf(parent);
      list.insert(list.begin() + std::ptrdiff_t(at), int(m.nodes.size()) - 1);
    } else if (op == 3) {  // delete
      const int i = pick(false);
      if (i < 0) continue;
      SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(m.nodes[size_t(i)].handle));
      auto& list = m.listOf(m.nodes[size_t(i)].parent);
      list.erase(std::find(list.begin(), list.end(), i));
      // If the caret was in the deleted branch the model now has none, so the tree must report no
      // caret instead of choosing a neighbour.
      m.erase(i);
    } else if (op == 4) {  // expand or collapse
      const int i = pick(false);
      if (i < 0) continue;
      ModelNode& n = m.nodes[size_t(i)];
      const bool expand = !n.expanded;
      SendMessageW(tree, TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(n.handle));
      // Expanding a node without children leaves the model as it was. Collapsing always clears the
      // flag, and a caret further down moves up to the collapsed node.
      if (!n.children.empty() || !expand) {
        n.expanded = expand && !n.children.empty();
        if (!expand && m.caret >= 0 && m.under(m.caret, i)) m.caret = i;
      }
    } else if (op == 5) {  // select
      const int i = pick(false);
      if (i < 0) continue;
      SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m.nodes[size_t(i)].handle));
      m.caret = i;
      // Selecting a hidden item opens the branches above it, but not the item itself.
      for (int p = m.nodes[size_t(i)].parent; p >= 0; p = m.nodes[size_t(p)].parent)
        if (!m.nodes[size_t(p)].children.empty()) m.nodes[size_t(p)].expanded = true;
    } else if (op == 6) {  // sort a list
      const int parent = random() % 3 == 0 ? -1 : pick(false);
      SendMessageW(tree, TVM_SORTCHILDREN, 0,
                   reinterpret_cast<LPARAM>(parent < 0 ? TVI_ROOT : m.nodes[size_t(parent)].handle));
      auto& list = m.listOf(parent);
      // Texts can repeat, so the sort must be stable: equal ones keep their order, which decides
      // where later keys take the caret.
      std::stable_sort(list.begin(), list.end(), [&](int x, int y) {
        return rtl::CompareText(m.nodes[size_t(x)].text, m.nodes[size_t(y)].text) < 0;
      });
    } else {  // keys
      const UINT keys[] = {VK_UP, VK_DOWN, VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_LEFT, VK_RIGHT};
      const UINT vk = keys[random() % 8];
      std::vector<int> rows = m.rows();
      // With no rows there is nothing for a key to move to, so the step ends without pressing it.
      if (rows.empty()) continue;
      // An existing caret is always among the rows, since selecting opens the branches above it
      // and collapsing one of them moves it up.
      int row = m.caret < 0 ? -1 : int(std::find(rows.begin(), rows.end(), m.caret) - rows.begin());
      const int last = int(rows.size()) - 1;
      auto to = [&](int r) { m.caret = rows[size_t(std::clamp(r, 0, last))]; };
      switch (vk) {
        case VK_UP: to(row < 0 ? 0 : row - 1); break;
        case VK_DOWN: to(row < 0 ? 0 : row + 1); break;
        // A page key moves one row less than a page, so a page of 7 goes from row 3 to row 9, or
        // to the last row if that comes first. At least one row is moved even when the page is
        // tiny.
        case VK_NEXT: to(row < 0 ? 0 : row + std::max(1, page - 1)); break;
        case VK_PRIOR: to(row < 0 ? 0 : row - std::max(1, page - 1)); break;
        case VK_HOME: to(0); break;
        case VK_END: to(last); break;
        case VK_LEFT:
          // Left and Right do nothing without a caret, whereas the other keys then go to the first
          // row, or to the last for End.
          if (m.caret >= 0) {
            ModelNode& n = m.nodes[size_t(m.caret)];
            if (n.expanded && !n.children.empty()) n.expanded = false;
            else if (n.parent >= 0) m.caret = n.parent;
          }
          break;
        case VK_RIGHT:
          if (m.caret >= 0) {
            ModelNode& n = m.nodes[size_t(m.caret)];
            if (!n.expanded && !n.children.empty()) n.expanded = true;
            else if (n.expanded && !n.children.empty()) m.caret = n.children.front();
          }
          break;
        default: break;
      }
      Key(vk);
    }
    // Compare rows, caret and the scroll range.
    const std::vector<int> rows = m.rows();
    std::vector<std::u16string> expected;
    for (int i : rows) expected.push_back(m.nodes[size_t(i)].text);
    ASSERT_EQ(Rows(), expected) << "step " << step;
    ASSERT_EQ(Caret(), m.caret < 0 ? nullptr : m.nodes[size_t(m.caret)].handle) << "step " << step;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tree, SB_VERT, &si);
    // The bar's numbers are compared just when the rows overflow the page; with fewer there is
    // nothing to scroll.
    if (int(rows.size()) > page) {
      ASSERT_EQ(si.nMax + 1, int(rows.size())) << "step " << step;
      ASSERT_EQ(int(si.nPage), page) << "step " << step;
      // Deleting or collapsing can shorten the list under the current position, which must then be
      // pulled back. With 31 rows and a page of 7 it may be 24 at most.
      ASSERT_LE(si.nPos, int(rows.size()) - page) << "step " << step;
    }
    // The count takes in items hidden in closed branches, so it is compared with the living nodes
    // and not with the rows.
    ASSERT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0),
              std::count_if(m.nodes.begin(), m.nodes.end(), [](const ModelNode& n) { return n.alive; }));
  }
}

}  // namespace

namespace {

TEST_F(TreeView, TrackSelectDrawsTheItemUnderThePointerHot) {
  for (DWORD style : {DWORD(0), TVS_TRACKSELECT}) {
    Make(TVS_LINESATROOT | style);
    Sample();
    std::vector<HTREEITEM> hot;
    // Takes the place of the handler Make installed, so codes are not logged here. It refers to a
    // list local to this pass and is removed before that list goes away.
    rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
      if (msg != WM_NOTIFY) return false;
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
      if (cd->nmcd.hdr.code != NM_CUSTOMDRAW) return false;
      // The control asks once before painting. Unless this reply requests it, no notifications for
      // single items follow.
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *r = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (cd->nmcd.uItemState & CDIS_HOT) hot.push_back(reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec));
      *r = CDRF_DODEFAULT;
      return true;
    };
    const RECT r = LabelRect(b);
    const POINT p = Screen(r.left + 3, (r.top + r.bottom) / 2);
    headless::MouseMove(p.x, p.y);
    headless::ProcessMessages();
    // Paints at once, so the list is filled before the check. Beta is expected exactly once, so it
    // must not be drawn hot twice.
    UpdateWindow(tree);
    EXPECT_EQ(hot, style ? std::vector<HTREEITEM>{b} : std::vector<HTREEITEM>{}) << style;
    // Off the items: nothing hot.
    hot.clear();
    headless::MouseMove(p.x, p.y + 60);
    headless::ProcessMessages();
    UpdateWindow(tree);
    EXPECT_TRUE(hot.empty()) << style;
    rec.handler = nullptr;
    DestroyWindow(parent);
  }
}

}  // namespace

namespace {
// Draws nothing: the test needs the image sizes for the row widths, not the pictures.
void treeTestNoDraw(void*, HDC, int, int, int, bool) {}
}  // namespace

// The horizontal range is the widest shown row: it follows a state image
// shown or hidden, a wider child put amid the others, deletions, sorting,
// collapsing and expanding again, and a state image list of another size.
TEST_F(TreeView, HorizontalRangeFollowsTheWidestShownRow) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT, 100);
  HTREEITEM branch = Add(TVI_ROOT, u"branch");
  HTREEITEM first = Add(branch, u"one");
  HTREEITEM wide = Add(branch, u"a rather longer label");
  Add(branch, u"two");
  // The children must be shown, as rows in a closed branch do not count towards the width.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
  TVIMAGELIST states;
  states.cx = 16;
  states.cy = 16;
  states.count = 4;
  states.draw = &treeTestNoDraw;
  SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(&states));
  auto range = [&] {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(tree, SB_HORZ, &si);
    return si.nMax;
  };
  auto setStateImage = [&](HTREEITEM item, UINT index) {
    TVITEMW it;
    it.mask = TVIF_STATE;
    it.hItem = item;
    // The mask limits the change to the image index, so other state bits, such as expanded, are
    // left alone. Index 0 means no image.
    it.stateMask = TVIS_STATEIMAGEMASK;
    it.state = INDEXTOSTATEIMAGEMASK(index);
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  };
  const int plain = range();
  setStateImage(wide, 1);
  EXPECT_EQ(range(), plain + 16) << "a state image shown";
  setStateImage(wide, 2);
  // The second image takes the place of the first, so the width grows by 16 once, not by 32.
  EXPECT_EQ(range(), plain + 16) << "another state image";
  setStateImage(wide, 0);
  EXPECT_EQ(range(), plain) << "no state image";
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(branch));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
  EXPECT_EQ(range(), plain) << "collapsed and expanded again";
  // Goes in right after the first child, so a width worked out from the first or last child alone
  // would miss it.
  HTREEITEM wider = Add(branch, u"a rather longer label, and longer still", 0, first);
  const int widest = range();
  EXPECT_GT(widest, plain) << "a wider child amid the others";
  SendMessageW(tree, TVM_SORTCHILDREN, 1, reinterpret_cast<LPARAM>(branch));
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(branch));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
  EXPECT_EQ(range(), widest) << "sorted";
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(wider));
  // With the widest row gone, the range must fall back to the next widest one, not keep the old
  // maximum.
  EXPECT_EQ(range(), plain) << "the wider child deleted";
  setStateImage(wide, 1);
  // Changes the local structure only; the message that follows hands the new size to the tree. The
  // label's row then needs 24 for its image in place of 16.
  states.cx = 24;
  SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(&states));
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(branch));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
  EXPECT_EQ(range(), plain + 24) << "a wider state image list";
}
