// The grid's popups: a list popup opened from a cell (width, whole rows on
// the screen, click and check rules) and the quick-customization popup of
// the row view (drop-down count, columns, reordering, checks).
#include <gtest/gtest.h>

#include <optional>

#include "lib/grid/cxGridPopup.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_tabs_scene.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

// The cell a popup opens from: a rectangle of the site.
class PopupOwnerCell : public grid::IcxCustomGridPopupOwner {
 public:
  explicit PopupOwnerCell(const ui::TRect& ABounds) : bounds(ABounds) {}
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(ui::TRect& R) override { R = bounds; }
  // Counts the notifications, so a test can tell one CloseUp from a popup that reports its closing
  // twice or not at all.
  void PopupClosed() override { ++closed; }
  ui::TRect bounds;
  int closed = 0;
};

// A list popup of plain and check rows (odd rows have checks) with a work
// area a test may set.
class ListPopup : public grid::TcxCustomGridPopup {
  RTL_CLASS(ListPopup, grid::TcxCustomGridPopup)

 public:
  using grid::TcxCustomGridPopup::TcxCustomGridPopup;
  class List : public grid::TcxGridPopupListBox {
   public:
    using grid::TcxGridPopupListBox::TcxGridPopupListBox;
    bool HasCheck(int AIndex) override { return AIndex % 2 == 1; }
  };
  // The list is made right after the inherited construction, so it exists before the popup is
  // first opened. The tests rely on that: they switch its checks on before calling Popup.
  void AfterConstruction() override {
    grid::TcxCustomGridPopup::AfterConstruction();
    list = rtl::Create<List>(this);
  }
  // An empty optional leaves the inherited work area. A set one stands in for the screen, which
  // lets a test place the lower edge of the screen at an exact pixel.
  ui::TRect GetWorkArea(const ui::TPoint& P) override { return workArea ? *workArea : grid::TcxCustomGridPopup::GetWorkArea(P); }
  // AHeight goes in as the room there is and comes out as the room taken. Integer division drops
  // the partial row: with rows of 16, a height of 56 gives 3 rows and comes back as 48, and less
  // than one row gives 0. The list is resized to the same height, so the popup and its content
  // agree.
  void UpdateInnerControlsHeight(int& AHeight) override {
    const int rows = AHeight / list->ItemHeight();
    AHeight = rows * list->ItemHeight();
    list->SetBounds(list->Left(), list->Top(), list->Width(), AHeight);
  }
  std::vector<rtl::String> texts;
  List* list = nullptr;
  std::optional<ui::TRect> workArea;
  std::vector<int> actions;

 protected:
  // Fills the list from texts. Clear comes before the adding, so a second run for a later opening
  // does not double the rows, and AdjustBounds comes after it because the size depends on the
  // rows.
  void InitPopup() override {
    grid::TcxCustomGridPopup::InitPopup();
    list->Clear();
    for (const rtl::String& t : texts) list->Items()->Add(t);
    list->AdjustBounds();
    // The row indexes collect in actions, which is not emptied here. What a test compares is
    // therefore the whole history of the popup, over several openings too.
    list->OnAction = grid::TcxGridPopupListBoxActionEvent::fromClosure(
        this, [this](grid::TcxGridPopupListBox*, int AIndex) { actions.push_back(AIndex); });
  }
};

// Changes nothing but the work area. The dragging, checking and column arithmetic under test all
// run in the library class.
class ItemsPopup : public grid::TcxCustomGridItemsCustomizationPopup {
  RTL_CLASS(ItemsPopup, grid::TcxCustomGridItemsCustomizationPopup)

 public:
  using grid::TcxCustomGridItemsCustomizationPopup::TcxCustomGridItemsCustomizationPopup;
  ui::TRect GetWorkArea(const ui::TPoint& P) override {
    return workArea ? *workArea : grid::TcxCustomGridItemsCustomizationPopup::GetWorkArea(P);
  }
  std::optional<ui::TRect> workArea;
};

// Each test works on one view with 20 records and creates the popup it needs itself, either popup
// or items. The other pointer stays null, which TearDown allows for.
class Popups : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    view = g->CreateView<HeaderRowView>();
    g->Levels()->Add()->SetGridView(view);
    FillRowWorld(view, 20, 4, 80);
    Process();
  }
  // The popups were created on the view, so they go before the base class takes the test's world
  // down.
  void TearDown() override {
    if (popup) popup->Free();
    if (items) items->Free();
    GridTest::TearDown();
  }
  // Adds items up to ACount and never removes any, so a view that already has more keeps them. The
  // captions count up in letters: item 0 is "Item A", item 5 "Item F", item 19 "Item T". The
  // scheme gives capital letters for up to 26 items.
  void makeItems(int ACount) {
    while (view->ItemCount() < ACount) view->CreateItem()->SetWidth(40);
    for (int i = 0; i < view->ItemCount(); ++i)
      view->Items(i)->SetCaption(rtl::String(u"Item ") + rtl::String(1, char16_t(u'A' + i)));
  }
  // The middle of a row in screen coordinates, which is what the headless mouse takes. ADy moves
  // the point up or down from the middle.
  ui::TPoint rowPoint(grid::TcxGridPopupListBox* AList, int AIndex, int ADy = 0) {
    const ui::TRect r = AList->InnerListBox()->ItemRect(AIndex);
    return AList->InnerListBox()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + ADy});
  }
  // A press at one point and a release at another. The move between them happens with the button
  // held, so different points make a drag and equal points a plain click. Afterwards the messages
  // are handled and a second of timer time passes, which keeps two clicks of a test a second
  // apart.
  void click(const ui::TPoint& AFrom, const ui::TPoint& ATo) {
    win::headless::MouseMove(AFrom.x, AFrom.y);
    win::headless::MouseDown(win::MouseButton::Left, AFrom.x, AFrom.y);
    win::headless::MouseMove(ATo.x, ATo.y);
    win::headless::MouseUp(win::MouseButton::Left, ATo.x, ATo.y);
    Process();
    Advance(1000);
  }
  // A point on the text of a row of a check list (ADy below its middle) and
  // the middle of its check.
  ui::TPoint textPoint(lists::TcxCheckListBox* AList, int AIndex, int ADy = 0) {
    // The x lies a quarter of the row's width in from the right edge: a row from 0 to 200 gives
    // 150. The y carries ADy, because a drop above or below the middle of a row means before or
    // after it.
    const ui::TRect r = AList->InnerCheckListBox()->ItemRect(AIndex);
    return AList->InnerCheckListBox()->ClientToScreen(
        ui::TPoint{r.right - (r.right - r.left) / 4, (r.top + r.bottom) / 2 + ADy});
  }
  ui::TPoint checkPoint(lists::TcxCheckListBox* AList, int AIndex) { return SceneCheckPoint(AList, AIndex); }
  static bool checked(lists::TcxCheckListBox* AList, int AIndex) { return AList->Items()->Items(AIndex)->Checked(); }
  // Creates the popup and gives it its cell but does not show it. The caller can still set the
  // work area or the options that Popup reads, and then opens it.
  ItemsPopup* openItems(PopupOwnerCell& AOwner) {
    items = rtl::Create<ItemsPopup>(view);
    items->SetOwner(&AOwner);
    return items;
  }
  grid::TcxGrid* g = nullptr;
  HeaderRowView* view = nullptr;
  ListPopup* popup = nullptr;
  ItemsPopup* items = nullptr;
};

TEST_F(Popups, AListPopupIsAtLeastAsWideAsItsCellAndFitsTheScreenInWholeRows) {
  PopupOwnerCell cell(ui::TRect{10, 10, 310, 30});
  popup = rtl::Create<ListPopup>(view);
  popup->SetOwner(&cell);
  popup->texts = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
  popup->Popup();
  Process();
  ASSERT_TRUE(popup->IsVisible());
  // The cell is 310 - 10 = 300 wide. The one-letter texts need less, so the cell decides the
  // width.
  EXPECT_EQ(popup->Width(), 300);
  const int rowHeight = popup->list->ItemHeight();
  EXPECT_EQ(popup->list->Height(), 8 * rowHeight);
  popup->CloseUp();
  EXPECT_EQ(cell.closed, 1);
  // A work area ending inside the list: shortened to whole rows, inside it.
  const ui::TPoint below = view->Site()->ClientToScreen(ui::TPoint{10, 30});
  // The room under the cell is three and a half rows. The half row takes the popup's frame without
  // leaving space for a fourth row, so rounding down must give exactly 3.
  popup->workArea = ui::TRect{0, 0, 800, below.y + 3 * rowHeight + rowHeight / 2};
  popup->Popup();
  Process();
  EXPECT_EQ(popup->Height() - popup->NonClientHeight(), 3 * rowHeight);
  EXPECT_LE(popup->Top() + popup->Height(), popup->workArea->bottom);
  popup->CloseUp();
  // A work area lower than the frame leaves an inner height of 0.
  core::TPoint position{10, 5};
  core::TSize size{100, 200};
  // The popup starts at y = 5 and the work area ends at 6, so one pixel is left, less than the
  // frame takes. The inner height must stop at 0 and not turn negative, which leaves the bare
  // frame as the height.
  popup->workArea = ui::TRect{0, 0, 800, 6};
  popup->CorrectBoundsWithDesktopWorkArea(position, size);
  EXPECT_EQ(size.cy, popup->NonClientHeight());
}

TEST_F(Popups, ChecksToggleOnlyWherePressedAndPlainRowsActOnRelease) {
  PopupOwnerCell cell(ui::TRect{10, 10, 110, 30});
  popup = rtl::Create<ListPopup>(view);
  popup->SetOwner(&cell);
  popup->texts = {u"plain 0", u"check 1", u"plain 2", u"check 3"};
  popup->list->SetShowChecks(true);
  popup->Popup();
  Process();
  grid::TcxGridPopupListBox* list = popup->list;
  // The cases build on each other: checked and actions hold the totals after the case, not what it
  // added. Row 3, checked by the second case, is therefore still in the third, whose actions are 3
  // from before and 2 of its own.
  struct Case {
    const char* name;
    int from, to;
    std::vector<int> checked;
    std::vector<int> actions;
    bool visible;
  } cases[] = {
      {"press a check row, release on another", 1, 3, {}, {}, true},
      {"press and release on a check row", 3, 3, {3}, {3}, true},
      {"press a check row, release on a plain row", 1, 2, {3}, {3, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The action of a plain row closes the popup, so a case that follows such a row has to open it
    // again before it can click.
    if (!popup->IsVisible()) {
      popup->Popup();
      Process();
    }
    // A check row needs the press and the release on itself: from 1 to 3 neither changes. A plain
    // row looks at the release alone: from 1 to 2 row 2 acts and closes the popup, while row 1
    // stays unchecked.
    click(rowPoint(list, c.from), rowPoint(list, c.to));
    EXPECT_EQ(list->CheckedIndexes(), c.checked);
    EXPECT_EQ(popup->actions, c.actions);
    EXPECT_EQ(popup->IsVisible(), c.visible);
  }
  // Switching the checks off and on clears them.
  list->SetShowChecks(false);
  list->SetShowChecks(true);
  EXPECT_TRUE(list->CheckedIndexes().empty());
}

TEST_F(Popups, TheItemsPopupShowsTheDropDownCountWithAScrollBar) {
  makeItems(20);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  // A count of 5 for 20 items shows 5 rows and needs the bar. 0 sets no limit, and 25 is more than
  // there are items, so both show all 20 rows without a bar.
  struct Case {
    int dropDownCount;
    int rows;
    bool bar;
  } cases[] = {{5, 5, true}, {0, 20, false}, {25, 20, false}};
  openItems(cell);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropDownCount);
    view->OptionsCustomize()->SetItemsQuickCustomizationMaxDropDownCount(c.dropDownCount);
    items->Popup();
    Process();
    lists::TcxCheckListBox* list = items->CheckListBox();
    ASSERT_EQ(list->Count(), 20);
    EXPECT_EQ(list->Height(), list->GetHeight(c.rows));
    EXPECT_EQ(list->InnerCheckListBox()->ClientHeight(), c.rows * list->InnerCheckListBox()->ItemHeight());
    // The scroll bar's width is added to the best-fit width only when the bar is there, so the bar
    // does not take its room from the texts.
    EXPECT_EQ(list->Width(), list->GetBestFitWidth() + (c.bar ? win::GetSystemMetrics(win::SM_CXVSCROLL) : 0));
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(checked(list, i), view->Items(i)->Visible());
      // Each list row carries its view item as its object. The selection and the reordering hand
      // back these objects, so row i and item i have to stay in step.
      EXPECT_EQ(list->Items()->Objects(i), view->Items(i));
      EXPECT_EQ(list->Items()->Items(i)->Text(), view->Items(i)->AlternateCaption());
    }
    items->CloseUp();
    Process();
  }
}

TEST_F(Popups, ATooTallItemsPopupGoesMultiColumnAndFittingEnds) {
  makeItems(20);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  openItems(cell);
  const ui::TPoint top = view->Site()->ClientToScreen(ui::TPoint{0, 20});
  // 150 pixels under the cell are too few for 20 rows, so the rows must be spread over at least
  // two columns. The area is 1000 wide to give those columns room.
  items->workArea = ui::TRect{0, 0, 1000, top.y + 150};
  items->Popup();
  Process();
  lists::TcxCheckListBox* list = items->CheckListBox();
  EXPECT_GE(list->Columns(), 2);
  EXPECT_LE(items->Top() + items->Height(), items->workArea->bottom);
  EXPECT_EQ(list->Width(), items->GetCheckListBoxColumnWidth() * list->Columns());
  items->CloseUp();
  Process();
  // Closing takes the column count back to 0, so the next opening works out its columns from the
  // start and does not begin with those of the last one.
  EXPECT_EQ(list->Columns(), 0);
  // Not even one row fits: the column count stops at one row per column.
  items->workArea = ui::TRect{0, 0, 100000, top.y + 2};
  items->Popup();
  Process();
  // Two pixels of height hold no row at all. The search for a column count ends when each of the
  // 20 items has its own column, and the work area of 100000 pixels keeps the width from
  // mattering.
  EXPECT_EQ(list->Columns(), 20);
  items->CloseUp();
  Process();
}

TEST_F(Popups, ItemsPopupChecksShowAndHideAtOnce) {
  makeItems(6);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  openItems(cell);
  // Item 3 carries its state from case to case: the second hides it and the third shows it again.
  // Item 1 is made visible after every case, so each begins with it checked.
  struct Case {
    const char* name;
    grid::TcxGridQuickCustomizationReordering reordering;
    int from, to;
    std::vector<bool> visible;  // of items 1 and 3 afterwards
  } cases[] = {
      {"manual: press one check, release on another", grid::TcxGridQuickCustomizationReordering::qcrDisabled, 1, 3,
       {true, true}},
      {"manual: press and release one check", grid::TcxGridQuickCustomizationReordering::qcrDisabled, 3, 3,
       {true, false}},
      {"manual: again shows it", grid::TcxGridQuickCustomizationReordering::qcrDisabled, 3, 3, {true, true}},
      {"reordering: the press decides", grid::TcxGridQuickCustomizationReordering::qcrEnabled, 1, 3,
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->OptionsCustomize()->SetItemsQuickCustomizationReordering(c.reordering);
    items->Popup();
    Process();
    lists::TcxCheckListBox* list = items->CheckListBox();
    ASSERT_EQ(list->Count(), 6);
    // Without reordering, a check changes only when the press and the release hit the same one, so
    // from 1 to 3 nothing happens. With reordering on, the press alone toggles item 1, and the
    // release on 3 counts for nothing.
    click(checkPoint(list, c.from), checkPoint(list, c.to));
    EXPECT_EQ(view->Items(1)->Visible(), c.visible[0]);
    EXPECT_EQ(view->Items(3)->Visible(), c.visible[1]);
    EXPECT_EQ(checked(list, 1), c.visible[0]);
    EXPECT_EQ(checked(list, 3), c.visible[1]);
    EXPECT_TRUE(items->IsVisible());
    items->CloseUp();
    Process();
    view->Items(1)->SetVisible(true);
  }
  // Escape closes it.
  items->Popup();
  Process();
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_FALSE(items->IsVisible());
}

TEST_F(Popups, DraggingInTheItemsPopupReorders) {
  makeItems(6);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  openItems(cell);
  items->Popup();
  Process();
  lists::TcxCheckListBox* list = items->CheckListBox();
  // The reordering option is untouched here, so this is its default: the list starts drags by
  // itself and lets several rows be selected. The end of the test switches reordering off and
  // finds both properties the other way round.
  EXPECT_EQ(list->DragMode(), ui::dmAutomatic);
  EXPECT_TRUE(list->InnerCheckListBox()->MultiSelect());
  // A drag starting off the items is refused.
  EXPECT_FALSE(items->BeginItemsDrag(-5, 2));
  EXPECT_TRUE(items->BeginItemsDrag(5, 2));
  // The accepted drag is ended before the mouse is used, so the drags below begin with none under
  // way.
  items->EndItemsDrag();
  // A drop just below the middle of row 3 puts row 0 after it.
  grid::TcxCustomGridTableItem* a = view->Items(0);
  grid::TcxCustomGridTableItem* d = view->Items(3);
  click(textPoint(list, 0), textPoint(list, 3, 2));
  // A B C D E F becomes B C D A E F. Taking A out moves D from 3 to 2, and A then goes in behind
  // it at 3.
  EXPECT_EQ(d->Index(), 2);
  EXPECT_EQ(a->Index(), 3);
  EXPECT_EQ(list->Items()->Objects(3), a);
  // The selection goes with the moved item to its new row and does not stay on row 0, where the
  // drag began.
  EXPECT_TRUE(list->Selected(3));
  EXPECT_EQ(items->GetCheckListBoxSelectedItems(), std::vector<rtl::TObject*>{a});
  // Just above the middle of row 1: before it.
  click(textPoint(list, 3), textPoint(list, 1, -2));
  // From B C D A E F, A is dropped on the upper half of row 1, which is C, and goes before it: B A
  // C D E F.
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(items->DragItemIndex(), -1);
  // An item that may not move stays where it is.
  a->Options()->SetMoving(false);
  click(textPoint(list, 1), textPoint(list, 5, 2));
  // The drop below the middle of the last row would have put A at the end, index 5. With moving
  // off for the item the drag changes nothing.
  EXPECT_EQ(a->Index(), 1);
  EXPECT_TRUE(items->IsVisible());
  // Without reordering nothing is dragged.
  a->Options()->SetMoving(true);
  items->CloseUp();
  // The option changes while the popup is closed, and the next Popup brings the list in line with
  // it. The popup keeps its list box, so the pointer taken earlier is still the one to look at.
  view->OptionsCustomize()->SetItemsQuickCustomizationReordering(grid::TcxGridQuickCustomizationReordering::qcrDisabled);
  items->Popup();
  Process();
  EXPECT_EQ(list->DragMode(), ui::dmManual);
  EXPECT_FALSE(list->InnerCheckListBox()->MultiSelect());
  click(textPoint(list, 1), textPoint(list, 5, 2));
  EXPECT_EQ(a->Index(), 1);
}

TEST_F(Popups, TwoSelectedItemsMoveTogetherInListOrder) {
  makeItems(6);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  openItems(cell);
  items->Popup();
  Process();
  lists::TcxCheckListBox* list = items->CheckListBox();
  grid::TcxCustomGridTableItem* c = view->Items(2);
  grid::TcxCustomGridTableItem* e = view->Items(4);
  // E chosen first, C added with Ctrl and dragged below the middle of the last row.
  click(textPoint(list, 4), textPoint(list, 4));
  // Both points are taken before Ctrl goes down. The drag is written out here because the key must
  // be held from before the press until after the release.
  const ui::TPoint from = textPoint(list, 2), to = textPoint(list, 5, 2);
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::MouseMove(from.x, from.y);
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::MouseMove(to.x, to.y);
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  Advance(1000);
  std::vector<rtl::String> order;
  for (int i = 0; i < view->ItemCount(); ++i) order.push_back(view->Items(i)->Caption());
  // Without C and E the rest is A B D F. The drop is behind F, so the two go in at 4 and 5, in the
  // order of the list and not in the order they were clicked, E first.
  EXPECT_EQ(order, (std::vector<rtl::String>{u"Item A", u"Item B", u"Item D", u"Item F", u"Item C", u"Item E"}));
  EXPECT_EQ(items->GetCheckListBoxSelectedItems(), (std::vector<rtl::TObject*>{c, e}));
  EXPECT_TRUE(list->Selected(4));
  EXPECT_TRUE(list->Selected(5));
  EXPECT_FALSE(list->Selected(3));
}

// Dragging near either side of a list in columns scrolls it every 400 ms by
// one timer that is switched off and on, never made anew.
TEST_F(Popups, TheItemsPopupScrollsItsColumnsWhileDragging) {
  makeItems(20);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  openItems(cell);
  const ui::TPoint top = view->Site()->ClientToScreen(ui::TPoint{0, 20});
  // A low and narrow work area: the height forces the 20 rows into columns, and 170 pixels of
  // width do not show all of these at once, so there is something to scroll to.
  items->workArea = ui::TRect{0, 0, top.x + 170, top.y + 100};
  items->Popup();
  Process();
  lists::TcxCheckListBox* list = items->CheckListBox();
  lists::TcxCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  ASSERT_GE(list->Columns(), 1);
  ASSERT_GT(list->Count(), 0);
  core::TcxTimer* timer = items->ScrollTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->Enabled());
  // The drag below is driven by direct calls, with no mouse press to select a row, so row 0 is
  // selected by hand.
  list->SetSelected(0, true);
  const int width = inner->ClientWidth();
  const int y = inner->ItemRect(0).top + 2;
  bool accept = false;
  ASSERT_TRUE(items->BeginItemsDrag(width / 2, y));
  items->ItemsDragOver(width - 3, y, accept);
  EXPECT_TRUE(accept);
  // The direction is 2 towards the end, 1 towards the start and 0 for standing still. A list in a
  // single column has nothing to scroll sideways and would stay at 0.
  EXPECT_EQ(items->ScrollDirection(), list->Columns() >= 2 ? 2 : 0);
  ASSERT_GE(list->Columns(), 2);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(inner->TopIndex(), 0);
  // The timer ticks every 400 ms. After 390 the list must not have moved; the 20 that follow make
  // 410 and pass the first tick.
  Advance(390);
  EXPECT_EQ(inner->TopIndex(), 0);
  Advance(20);
  const int scrolled = inner->TopIndex();
  EXPECT_GT(scrolled, 0);
  // Back towards the start.
  items->ItemsDragOver(3, y, accept);
  EXPECT_EQ(items->ScrollDirection(), 1);
  EXPECT_EQ(items->ScrollTimer(), timer);
  // A little over one interval again, enough for a tick in the new direction.
  Advance(410);
  EXPECT_LT(inner->TopIndex(), scrolled);
  // In the middle the scrolling stops; the same timer is off.
  items->ItemsDragOver(width / 2, y, accept);
  EXPECT_EQ(items->ScrollDirection(), 0);
  EXPECT_FALSE(timer->Enabled());
  const int still = inner->TopIndex();
  // A second would hold two ticks of 400 ms, so an unchanged top index shows that the timer is
  // really off.
  Advance(1000);
  EXPECT_EQ(inner->TopIndex(), still);
  items->ItemsDragOver(width - 3, y, accept);
  EXPECT_TRUE(timer->Enabled());
  // The drag ends while the timer is running. EndItemsDrag has to switch it off but keep the
  // object for the next drag, so the pointer is compared as well.
  items->EndItemsDrag();
  EXPECT_EQ(items->ScrollDirection(), 0);
  EXPECT_EQ(items->ScrollTimer(), timer);
  EXPECT_FALSE(timer->Enabled());
  items->CloseUp();
  Process();
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// The quick-customization popup in one column and, on a low screen, in
// several, its texts checked through the list.
TEST_F(Popups, GoldenTheItemsPopupInOneAndSeveralColumns) {
  // The native style is off and the look is named, so the picture does not depend on the theme of
  // the machine.
  g->LookAndFeel()->SetNativeStyle(false);
  g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  makeItems(12);
  view->Items(2)->SetVisible(false);
  view->Items(7)->SetVisible(false);
  PopupOwnerCell cell(ui::TRect{0, 0, 20, 20});
  openItems(cell);
  struct Case {
    const char* name;
    int height;  // of the work area below the cell, 0 for the whole screen
  } cases[] = {{"items_popup_one_column", 0}, {"items_popup_columns", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::TPoint top = view->Site()->ClientToScreen(ui::TPoint{0, 20});
    // The first case leaves the work area unset and gets the whole screen. The area is not cleared
    // afterwards, so a case with height 0 has to come before those that set one.
    if (c.height) items->workArea = ui::TRect{0, 0, 1000, top.y + c.height};
    items->Popup();
    Process();
    lists::TcxCheckListBox* list = items->CheckListBox();
    ASSERT_EQ(list->Count(), 12);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(list->Items()->Items(i)->Text(), view->Items(i)->AlternateCaption());
      EXPECT_EQ(checked(list, i), i != 2 && i != 7);
    }
    EXPECT_EQ(list->Columns() >= 2, c.height != 0);
    // The frame and the inner list are separate windows, so each is invalidated, and Process
    // paints them before the picture is taken.
    items->Invalidate();
    list->InnerCheckListBox()->Invalidate();
    Process();
    testing_support::GoldenOptions o;
    o.channelTolerance = 48;
    o.maxDifferingPixels = 60;
    EXPECT_GOLDEN(win::headless::Screenshot(items->Handle()), "grid", c.name, o);
    items->CloseUp();
    Process();
  }
}

}  // namespace
}  // namespace grid_test
