// The native list box on its own: notifications to its parent, owner-drawn
// measuring, the no-data style, and its scroll bar following the items.
#include "platform/win/listbox.h"

#include <vector>

#include "platform/win/scrollinfo.h"
#include "tests/win/recorder.h"

using namespace wintest;

namespace {

// Drives a real LISTBOX child window by messages and checks its answers, its item rectangles and
// the WM_COMMANDs its parent receives. A test starts with Make, which creates the list under a
// recorded window kept in `parent`; Add and plain SendMessageW calls then change the list.
// Notifications reads the shared recorder and empties it, so a test clears the recorder just
// before the part it wants to count.
class ListBox : public WinTest {
 protected:
  HWND parent = nullptr;
  // The class has to be registered before CreateWindowExW can find it. Notifications looks for the
  // control id 7, so the two must change together.
  HWND Make(DWORD style, int height = 100) {
    EnsureListBoxClass();
    parent = Top("parent", 100, 100, 300, 300);
    HWND h = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height, parent,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
    rec.Name(h, "list");
    return h;
  }
  void Add(HWND h, std::initializer_list<const char16_t*> items) {
    for (const char16_t* s : items) SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // The WM_COMMAND notifications the parent got, as their codes.
  std::vector<int> Notifications() {
    std::vector<int> codes;
    // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
    // high word.
    for (const Entry& e : rec.entries)
      if (e.window == "parent" && e.message == WM_COMMAND && LOWORD(e.wParam) == 7) codes.push_back(HIWORD(e.wParam));
    rec.Clear();
    return codes;
  }
};

TEST_F(ListBox, NotifiesItsParentOnlyWithTheNotifyStyle) {
  for (DWORD notify : {DWORD(0), LBS_NOTIFY}) {
    HWND h = Make(notify);
    Add(h, {u"um", u"dois", u"tres"});
    // Focus is taken before the record is cleared, so gaining it adds no code to `expected`.
    // Nothing is selected at first: Down goes to item 0, and giving the focus to the parent brings
    // LBN_KILLFOCUS last.
    SetFocus(h);
    rec.Clear();
    PostMessageW(h, WM_KEYDOWN, VK_DOWN, 0);
    headless::ProcessMessages();
    PostMessageW(h, WM_KEYDOWN, VK_UP, 0);  // already at item 0: no change, no notice
    headless::ProcessMessages();
    SetFocus(parent);
    const std::vector<int> expected =
        notify ? std::vector<int>{LBN_SELCHANGE, LBN_KILLFOCUS} : std::vector<int>{};
    EXPECT_EQ(Notifications(), expected) << notify;
    EXPECT_EQ(SendMessageW(h, LB_GETCURSEL, 0, 0), 0);
    DestroyWindow(parent);
  }
}

TEST_F(ListBox, VariableOwnerDrawnItemsAreMeasuredOneByOne) {
  // Set before the items are added, because a variable owner-drawn list asks for each height at
  // that moment. Items 0, 1 and 2 answer 10, 15 and 20, which puts their edges at 0, 10, 25 and
  // 45.
  rec.handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    if (msg != WM_MEASUREITEM) return false;
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    mi->itemHeight = 10 + 5 * mi->itemID;
    *r = TRUE;
    return true;
  };
  HWND h = Make(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
  Add(h, {u"a", u"b", u"c"});
  rec.handler = nullptr;
  struct RowCase {
    int index, top, bottom;
  };
  for (const RowCase& c : {RowCase{0, 0, 10}, RowCase{1, 10, 25}, RowCase{2, 25, 45}}) {
    RECT r{};
    ASSERT_EQ(SendMessageW(h, LB_GETITEMRECT, c.index, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(r.top, c.top) << c.index;
    EXPECT_EQ(r.bottom, c.bottom) << c.index;
  }
  // y = 30 lies between 25 and 45, hence item 2; a high word of 0 means the point is inside the
  // client area.
  EXPECT_EQ(LOWORD(SendMessageW(h, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30))), 2);
  EXPECT_EQ(HIWORD(SendMessageW(h, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30))), 0);
}

// Rows of one height scrolled: each row's rectangle counts from the top row,
// for rows above it, in view and far below it.
TEST_F(ListBox, FixedRowsArePlacedFromTheTopRow) {
  HWND h = Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  SendMessageW(h, LB_SETITEMHEIGHT, 0, MAKELPARAM(12, 0));
  for (int i = 0; i < 50; ++i) Add(h, {u"row"});
  SendMessageW(h, LB_SETTOPINDEX, 10, 0);
  ASSERT_EQ(SendMessageW(h, LB_GETTOPINDEX, 0, 0), 10);
  struct RowCase {
    int index, top;
  };
  // top = (index - 10) * 12, so index 0 gives -120 and index 49 gives 468, far below the 100-pixel
  // window.
  for (const RowCase& c : {RowCase{0, -120}, RowCase{9, -12}, RowCase{10, 0}, RowCase{12, 24}, RowCase{49, 468}}) {
    RECT r{};
    ASSERT_EQ(SendMessageW(h, LB_GETITEMRECT, c.index, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(r.top, c.top) << c.index;
    EXPECT_EQ(r.bottom, c.top + 12) << c.index;
  }
  EXPECT_EQ(LOWORD(SendMessageW(h, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30))), 12);
}

TEST_F(ListBox, ErrorsForWrongIndexesAndStyles) {
  HWND h = Make(0);
  Add(h, {u"um"});
  struct ErrorCase {
    UINT msg;
    WPARAM wParam;
  };
  // With one item, only index 0 is valid. LB_SETCOUNT needs LBS_NODATA, and LB_GETSELCOUNT and
  // LB_SETSEL need a multiple-selection list.
  const ErrorCase cases[] = {{LB_GETTEXTLEN, 1}, {LB_DELETESTRING, 5},  {LB_GETITEMDATA, WPARAM(-2)},
                             {LB_SETCOUNT, 10},  {LB_GETSELCOUNT, 0},   {LB_SETSEL, 1},
                             {LB_SETCURSEL, 3},  {LB_SETCARETINDEX, 2}};
  for (const ErrorCase& c : cases) EXPECT_EQ(SendMessageW(h, c.msg, c.wParam, 0), LB_ERR) << std::hex << c.msg;
  EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), 1) << "nothing was changed";
}

TEST_F(ListBox, NoDataListsKeepACountAndTheScrollBarFollowsIt) {
  HWND h = Make(LBS_OWNERDRAWFIXED | LBS_NODATA | WS_VSCROLL, 100);
  SendMessageW(h, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));
  SCROLLBARINFO info;
  GetScrollBarInfo(h, OBJID_VSCROLL, &info);
  EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "no items: no bar";
  EXPECT_EQ(SendMessageW(h, LB_SETCOUNT, 1000, 0), 0);
  EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), 1000);
  GetScrollBarInfo(h, OBJID_VSCROLL, &info);
  EXPECT_FALSE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  SendMessageW(h, LB_SETTOPINDEX, 500, 0);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  // Positions count items from 0, so nMax is 1000 - 1; a page is 100 / 20 = 5 rows, which makes
  // 995 the last top index.
  EXPECT_EQ(si.nMax, 999);
  EXPECT_EQ(si.nPage, 5u);
  EXPECT_EQ(si.nPos, 500);
  SendMessageW(h, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(SendMessageW(h, LB_GETTOPINDEX, 0, 0), 995);
  // 3 * 20 = 60 pixels fit in 100, so the top index has to fall back from 995 to 0 as well.
  SendMessageW(h, LB_SETCOUNT, 3, 0);
  GetScrollBarInfo(h, OBJID_VSCROLL, &info);
  EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "three rows fit: the bar goes";
  EXPECT_EQ(SendMessageW(h, LB_GETTOPINDEX, 0, 0), 0);
}

}  // namespace
