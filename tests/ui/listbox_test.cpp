// The list box: items kept by the native window, selection by keyboard and
// mouse through injected input, scrolling, owner drawing, and its picture.
#include "platform/ui/listbox.h"

#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/format.h"
#include "platform/win/listbox.h"
#include "tests/support/golden.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

class ListBoxTest : public UiTest {
 protected:
  // Builds the common scene: a shown form with one list and counters for its events. The handlers
  // capture this, so a Fixture must stay where it was built and not be copied or moved.
  struct Fixture {
    Owned<TForm> form = Make<TForm>(nullptr);
    TListBox* list = nullptr;
    int clicks = 0;
    int doubleClicks = 0;
    explicit Fixture(std::vector<rtl::String> items = {u"Gasolina", u"Etanol", u"Diesel S10", u"Diesel S500",
                                                       u"Arla 32", u"GNV"}) {
      form->SetBounds(100, 100, 200, 160);
      list = rtl::Create<TListBox>(form.get());
      list->SetParent(form.get());
      list->SetBounds(8, 8, 150, 100);
      for (const auto& s : items) list->Items()->Add(s);
      list->SetOnClick(TNotifyEvent::fromClosure(list, [this](rtl::TObject*) { ++clicks; }));
      list->SetOnDblClick(TNotifyEvent::fromClosure(list, [this](rtl::TObject*) { ++doubleClicks; }));
      form->Show();
      win::headless::ProcessMessages();
    }
    // Screen point for injected clicks. ItemRect follows the scroll position, so the item must be
    // in view for a click there to reach it.
    win::POINT ItemCentre(int index) {
      TRect r = list->ItemRect(index);
      win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      win::ClientToScreen(list->Handle(), &p);
      return p;
    }
  };
};

TEST_F(ListBoxTest, ItemsLiveInTheWindowAndAnswerTheListMessages) {
  Fixture f;
  TListBox* l = f.list;
  ASSERT_EQ(l->Items()->Count(), 6);
  EXPECT_EQ(l->Items()->Strings(2), u"Diesel S10");
  // The insertion moves every item down by one, so "Diesel S10" goes from 2 to 3; once it is
  // deleted, "Diesel S500" takes index 3 and "Arla 32" is at 4.
  l->Items()->Insert(0, u"Querosene");
  l->Items()->Delete(3);  // "Diesel S10"
  EXPECT_EQ(l->Items()->Count(), 6);
  EXPECT_EQ(l->Items()->Strings(0), u"Querosene");
  EXPECT_EQ(l->Items()->Strings(3), u"Diesel S500");
  EXPECT_EQ(l->Items()->IndexOf(u"arla 32"), 4) << "exact search ignores case";
  const win::HWND h = l->Handle();
  // -1 starts the search at the first item; "die" matches the beginning of "Diesel S500" without
  // regard to case.
  EXPECT_EQ(win::SendMessageW(h, win::LB_FINDSTRING, win::WPARAM(-1), win::LPARAM(u"die")), 3);
  // The prefix search starts after the given item and wraps round.
  EXPECT_EQ(win::SendMessageW(h, win::LB_FINDSTRING, 4, win::LPARAM(u"q")), 0);
  EXPECT_EQ(win::SendMessageW(h, win::LB_FINDSTRING, win::WPARAM(-1), win::LPARAM(u"xyz")), win::LB_ERR);
  auto* tag = reinterpret_cast<rtl::TObject*>(l);
  l->Items()->SetObjects(1, tag);
  EXPECT_EQ(l->Items()->Objects(1), tag);
  // Six items have the indices 0 to 5. For 6 the item list throws, while the window message
  // answers LB_ERR.
  EXPECT_THROW(l->Items()->Delete(6), rtl::EListError);
  EXPECT_EQ(win::SendMessageW(h, win::LB_GETTEXTLEN, 6, 0), win::LB_ERR);
  // A selected item moves with insertions above it and goes with its deletion.
  l->SetItemIndex(3);
  l->Items()->Insert(0, u"Novo");
  EXPECT_EQ(l->ItemIndex(), 4);
  l->Items()->Delete(4);
  EXPECT_EQ(l->ItemIndex(), -1);
  l->Items()->Clear();
  EXPECT_EQ(l->Count(), 0);
  EXPECT_EQ(l->ItemAtPos({5, 5}, true), -1);
}

TEST_F(ListBoxTest, SortedListKeepsItemsInOrderAcrossARecreatedWindow) {
  Fixture f({u"b", u"C", u"a"});
  f.list->SetSorted(true);  // recreates the window: the items come back sorted
  std::vector<rtl::String> got;
  for (int i = 0; i < f.list->Count(); ++i) got.push_back(f.list->Items()->Strings(i));
  // The order ignores case: by character code "C" would come before "a". "B2" then lands between
  // "b" and "C", at index 2.
  EXPECT_EQ(got, (std::vector<rtl::String>{u"a", u"b", u"C"}));
  f.list->Items()->Add(u"B2");
  EXPECT_EQ(f.list->Items()->Strings(2), u"B2");
}

TEST_F(ListBoxTest, MouseAndKeysSelectAndRaiseClicks) {
  Fixture f;
  f.list->SetHeight(3 * f.list->ItemHeight());  // three rows of six items: moving scrolls
  Process();
  const win::POINT p = f.ItemCentre(2);
  screen->Click(p.x, p.y);
  Process();
  EXPECT_EQ(f.list->ItemIndex(), 2);
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(win::GetFocus(), f.list->Handle()) << "a click focuses the list box";

  // index and top are the selection and the first visible row expected after the key. The cases
  // run on one list, so each starts where the one before it ended.
  struct KeyCase {
    win::UINT vk;
    int index;
    int top;
    bool click;  // only a change of the selection raises the click
  };
  // From item 2 with top 0, Down to 3 scrolls the three rows to top 1; Up then moves inside the
  // view. Page keys move by two, the rows less one: 0 to 2, 2 to 4, then back to 2. Up on item 0
  // changes nothing and raises no click.
  const KeyCase keys[] = {{win::VK_DOWN, 3, 1, true}, {win::VK_UP, 2, 1, true},  {win::VK_END, 5, 3, true},
                          {win::VK_HOME, 0, 0, true}, {win::VK_UP, 0, 0, false}, {win::VK_NEXT, 2, 0, true},
                          {win::VK_NEXT, 4, 2, true}, {win::VK_PRIOR, 2, 2, true}};
  for (const KeyCase& k : keys) {
    const int clicks = f.clicks;
    win::headless::PressKey(k.vk);
    Process();
    EXPECT_EQ(f.list->ItemIndex(), k.index) << "key " << k.vk;
    EXPECT_EQ(f.list->TopIndex(), k.top) << "key " << k.vk;
    EXPECT_EQ(f.clicks, clicks + (k.click ? 1 : 0)) << "key " << k.vk;
  }

  const win::POINT q = f.ItemCentre(f.list->TopIndex());
  win::headless::Click(q.x, q.y);
  win::headless::Click(q.x, q.y);
  Process();
  EXPECT_EQ(f.doubleClicks, 1);
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControlClicks) {
  Fixture f;
  f.list->SetMultiSelect(true);  // extended by default
  ASSERT_EQ(f.list->Count(), 6) << "recreating the window keeps the items";
  auto click = [&](int index, win::UINT modifier) {
    // The modifier goes down before the click and up after it, so the click is injected while the
    // key is held; 0 means a plain click.
    if (modifier) win::headless::KeyDown(modifier);
    const win::POINT p = f.ItemCentre(index);
    win::headless::Click(p.x, p.y);
    if (modifier) win::headless::KeyUp(modifier);
    Process();
    // A second click at once would be a double click.
    clock->Advance(1000);
  };
  // Item 1 becomes the anchor, Shift extends to 1..3, then Control adds 5 and takes 2 out, leaving
  // 1, 3 and 5.
  click(1, 0);
  click(3, win::VK_SHIFT);
  EXPECT_EQ(f.list->SelCount(), 3);
  click(5, win::VK_CONTROL);
  click(2, win::VK_CONTROL);
  std::vector<bool> sel;
  for (int i = 0; i < 6; ++i) sel.push_back(f.list->Selected(i));
  EXPECT_EQ(sel, (std::vector<bool>{false, true, false, true, false, true}));
  click(4, 0);
  EXPECT_EQ(f.list->SelCount(), 1);
  EXPECT_TRUE(f.list->Selected(4));
  f.list->SelectAll();
  EXPECT_EQ(f.list->SelCount(), 6);
  f.list->ClearSelection();
  EXPECT_EQ(f.list->SelCount(), 0);
}

TEST_F(ListBoxTest, ScrollingKeepsTheTopIndexWithinTheItems) {
  std::vector<rtl::String> many;
  for (int i = 0; i < 40; ++i) many.push_back(rtl::String(u"Item ") + rtl::IntToStr(i));
  Fixture f(many);
  // Whole rows in view; with 7 of them the largest top index for 40 items is 33, so asking for 39
  // is cut back to it.
  const int rows = f.list->ClientHeight() / f.list->ItemHeight();
  f.list->SetTopIndex(39);
  EXPECT_EQ(f.list->TopIndex(), 40 - rows) << "never scrolls past a full last page";
  win::SendMessageW(f.list->Handle(), win::WM_VSCROLL, win::SB_TOP, 0);
  EXPECT_EQ(f.list->TopIndex(), 0);
  win::SendMessageW(f.list->Handle(), win::WM_VSCROLL, win::SB_PAGEDOWN, 0);
  EXPECT_EQ(f.list->TopIndex(), rows);
  const win::POINT p = f.ItemCentre(f.list->TopIndex());
  // One notch towards the user, a negative delta, scrolls three rows. The pointer is placed over a
  // visible item so the list receives the wheel.
  win::headless::Wheel(-win::WHEEL_DELTA, p.x, p.y);
  Process();
  EXPECT_EQ(f.list->TopIndex(), rows + 3);
  f.list->SetItemIndex(0);
  EXPECT_EQ(f.list->TopIndex(), 0) << "selecting an item scrolls it into view";
  EXPECT_EQ(f.list->ItemAtPos({4, f.list->ItemHeight() * 2 + 1}, true), 2);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreDrawnByTheHandlerWithTheirState) {
  Fixture f;
  f.list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  f.list->SetItemHeight(20);
  struct Drawn {
    int index;
    bool selected;
    int height;
  };
  std::vector<Drawn> drawn;
  f.list->SetOnDrawItem(TDrawItemEvent::fromClosure(
      f.list, [&](TWinControl*, int index, const TRect& r, TOwnerDrawState state) {
        drawn.push_back({index, state.contains(TOwnerDrawStateItem::odSelected), int(r.bottom - r.top)});
      }));
  f.list->SetItemIndex(1);
  // UpdateWindow paints at once, without the message loop. The handler has not run before, so the
  // records come from this one paint: one for each of the five visible rows, while the sixth item
  // lies below.
  win::InvalidateRect(f.list->Handle(), nullptr, win::TRUE);
  win::UpdateWindow(f.list->Handle());
  ASSERT_EQ(drawn.size(), 5u) << "100 pixels show five rows of 20";
  for (const Drawn& d : drawn) {
    EXPECT_EQ(d.selected, d.index == 1) << d.index;
    EXPECT_EQ(d.height, 20);
  }
  EXPECT_EQ(f.list->ItemAtPos({4, 45}, true), 2);
}

TEST_F(ListBoxTest, PictureShowsTheItemsAndTheHighlightedSelection) {
  Fixture f({u"Gasolina", u"Etanol", u"Diesel S10"});
  f.list->SetItemIndex(1);
  Process();
  ASSERT_EQ(f.list->Items()->Strings(0), u"Gasolina");
  ASSERT_EQ(f.list->Items()->Strings(1), u"Etanol");
  ASSERT_EQ(f.list->Items()->Strings(2), u"Diesel S10");
  const gdi::ImageBGRA shot = screen->Screenshot(f.list->Handle());
  // The selected row is filled with the highlight colour right to its edge.
  const TRect r = f.list->ItemRect(1);
  const gdi::COLORREF hl = gdi::GetSysColor(gdi::COLOR_HIGHLIGHT);
  const std::uint32_t px = shot.at(r.right - 2, (r.top + r.bottom) / 2);
  // COLORREF keeps red in the low byte, the image in the third: 0x302010 has to become 0x102030
  // before the two can be compared.
  const std::uint32_t want = (gdi::GetRValue(hl) << 16) | (gdi::GetGValue(hl) << 8) | gdi::GetBValue(hl);
  EXPECT_EQ(px & 0xFFFFFFu, want);
  testing_support::GoldenOptions fuzzy;
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 40;
  EXPECT_GOLDEN(shot, "ui", "listbox_selection", fuzzy);
}

}  // namespace

namespace {

// Columns: the items flow down a column and on into the next; the column
// width follows the width and the count; clicks and Right keys find items
// across columns, and the horizontal bar scrolls by whole columns.
TEST_F(ListBoxTest, ColumnsFlowItemsDownAndAcross) {
  std::vector<rtl::String> items;
  for (int i = 0; i < 40; ++i) items.push_back(u"Item " + rtl::IntToStr(i));
  Fixture f(items);
  TListBox* l = f.list;
  const int h = l->ItemHeight();
  l->SetColumns(3);
  win::headless::ProcessMessages();
  EXPECT_EQ(l->Columns(), 3);
  EXPECT_EQ(l->Items()->Count(), 40);
  const TRect client = l->ClientRect();
  // Integer division gives the whole rows and the column width. Item n stands in column n / rows
  // at row n % rows: with 7 rows, item 8 is in column 1, row 1, the item that rows + 1 names.
  const int rows = client.bottom / h;
  const int width = client.right / 3;
  ASSERT_GT(rows, 1);
  EXPECT_EQ(l->ItemRect(0), (TRect{0, 0, width, h}));
  EXPECT_EQ(l->ItemRect(rows), (TRect{width, 0, 2 * width, h}));
  EXPECT_EQ(l->ItemRect(rows + 1), (TRect{width, h, 2 * width, 2 * h}));
  EXPECT_EQ(l->ItemAtPos(TPoint{width + 3, h + 2}, true), rows + 1);
  // A click in the second column, then Right goes one column on.
  const win::POINT p = f.ItemCentre(rows + 1);
  win::headless::Click(p.x, p.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(l->ItemIndex(), rows + 1);
  // Right adds rows to the index: with 7 rows, 8 becomes 15, in the last of the three visible
  // columns.
  win::headless::PressKey(win::VK_RIGHT);
  win::headless::ProcessMessages();
  EXPECT_EQ(l->ItemIndex(), 2 * rows + 1);
  // Past the visible columns the list scrolls by a column.
  win::headless::PressKey(win::VK_RIGHT);
  win::headless::ProcessMessages();
  // With 7 rows this is item 22 in the fourth column, so the first column scrolls out and the top
  // index becomes 7.
  EXPECT_EQ(l->ItemIndex(), 3 * rows + 1);
  EXPECT_EQ(l->TopIndex(), rows);
  win::SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = win::SIF_ALL;
  ASSERT_TRUE(win::GetScrollInfo(l->Handle(), win::SB_HORZ, &si));
  // Position and range count columns, not items. 40 items in columns of 7 need (40 + 6) / 7 = 6
  // columns, so nMax is 5.
  EXPECT_EQ(si.nPos, 1);
  EXPECT_EQ(int(si.nMax), (40 + rows - 1) / rows - 1);
  // One column again: the list goes back to rows.
  l->SetColumns(0);
  win::headless::ProcessMessages();
  EXPECT_EQ(l->ItemRect(1).top - l->ItemRect(0).top, h);
  EXPECT_EQ(l->Items()->Count(), 40);
}

// Tab stops: text after a tab starts at the stop, TabWidth dialog units
// (a quarter of the average character width each) from the left.
TEST_F(ListBoxTest, TabWidthSetsTheTabStops) {
  Fixture f({u"a\tb", u"x"});
  TListBox* l = f.list;
  l->SetTabWidth(40);
  // No item is highlighted, so a pixel that is not white can be taken as ink.
  l->SetItemIndex(-1);
  win::headless::ProcessMessages();
  EXPECT_EQ(l->TabWidth(), 40);
  EXPECT_EQ(l->Items()->Strings(0), u"a\tb");
  // The first ink right of the first letter begins at the stop.
  gdi::HDC dc = win::GetDC(l->Handle());
  // The list's font has to be in the DC, or the metrics would be those of another font; the old
  // one goes back before the DC is released.
  gdi::HGDIOBJ old = gdi::SelectObject(dc, l->Font()->Handle());
  gdi::TEXTMETRICW tm;
  gdi::GetTextMetricsW(dc, &tm);
  gdi::SelectObject(dc, old);
  // 2 pixels of margin plus 40 quarters of the average width: at an average of 6 that is 2 + 60 =
  // 62.
  const int stop = 2 + 40 * tm.tmAveCharWidth / 4;
  const TRect r = l->ItemRect(0);
  auto ink = [&](int x) {
    for (int y = r.top; y < r.bottom; ++y)
      if ((gdi::GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  };
  int firstAfter = -1;
  // Starts one maximum character width in, so the ink of "a" is not taken for that of "b".
  for (int x = 2 + tm.tmMaxCharWidth; x < r.right; ++x)
    if (ink(x)) {
      firstAfter = x;
      break;
    }
  win::ReleaseDC(l->Handle(), dc);
  EXPECT_GE(firstAfter, stop);
  EXPECT_LT(firstAfter, stop + tm.tmMaxCharWidth);
}

// ScrollWidth: the horizontal extent; wider than the list, the bar shows.
TEST_F(ListBoxTest, ScrollWidthIsTheHorizontalExtent) {
  Fixture f;
  TListBox* l = f.list;
  EXPECT_EQ(l->ScrollWidth(), 0);
  l->SetScrollWidth(400);
  EXPECT_EQ(l->ScrollWidth(), 400);
  EXPECT_EQ(win::SendMessageW(l->Handle(), win::LB_GETHORIZONTALEXTENT, 0, 0), 400);
  win::headless::ProcessMessages();
  EXPECT_TRUE(win::GetWindowLongPtrW(l->Handle(), win::GWL_STYLE) & win::WS_HSCROLL);
  // Kept across a recreated window.
  l->SetSorted(true);
  win::headless::ProcessMessages();
  // The new window has to be given the extent again, or the message would answer 0.
  EXPECT_EQ(win::SendMessageW(l->Handle(), win::LB_GETHORIZONTALEXTENT, 0, 0), 400);
}

// Variable heights come from OnMeasureItem, for added and restored items.
TEST_F(ListBoxTest, VariableHeightsComeFromTheMeasureEvent) {
  Fixture f(std::vector<rtl::String>{});
  TListBox* l = f.list;
  // Style and handler come before the items, since a height is asked for when an item is added.
  l->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  l->SetOnMeasureItem(TMeasureItemEvent::fromClosure(
      l, [](TWinControl*, int index, int& height) { height = 10 + 5 * index; }));
  for (int i = 0; i < 4; ++i) l->Items()->Add(u"Row " + rtl::IntToStr(i));
  EXPECT_EQ(l->ItemRect(0).bottom - l->ItemRect(0).top, 10);
  EXPECT_EQ(l->ItemRect(3).bottom - l->ItemRect(3).top, 25);
  EXPECT_EQ(l->ItemRect(2).top, 10 + 15);
  l->Items()->Insert(0, u"First");
  EXPECT_EQ(l->ItemRect(0).bottom - l->ItemRect(0).top, 10);
  // "Row 3" was measured at index 3 as 25. It now stands at index 4, and a fresh measurement gives
  // 10 + 5 * 4 = 30.
  l->SetSorted(true);  // a new window: measured again
  EXPECT_EQ(l->ItemRect(4).bottom - l->ItemRect(4).top, 30);
}

// Virtual styles: the objects of items come from OnDataObject.
TEST_F(ListBoxTest, VirtualItemsTakeTheirObjectsFromTheDataObjectEvent) {
  Fixture f(std::vector<rtl::String>{});
  TListBox* l = f.list;
  l->SetStyle(TListBoxStyle::lbVirtual);
  l->SetCount(3);
  rtl::TObject marker;
  // Answers index 1 with the marker and other indices with null, so the two checks show that the
  // index reaches the handler and its answer comes back.
  l->SetOnDataObject(TLBGetDataObjectEvent::fromClosure(
      l, [&marker](TWinControl*, int index, rtl::TObject*& object) { object = index == 1 ? &marker : nullptr; }));
  EXPECT_EQ(l->Items()->Objects(1), &marker);
  EXPECT_EQ(l->Items()->Objects(0), nullptr);
}

}  // namespace
