// The layout view's cards over a SQLite query, used by mouse and keys as a
// person uses them: a filter picked from a card's filter button and then a
// value typed into the focused card lands in the record that card shows,
// Ctrl+End shows the last card whole and Page Down there stays on it, and
// keys pressed in a view left without records (its dataset closed under an
// open editor) raise no error; on a carousel crowded past a card a degree, a
// click on the front card edits it; a folded card or group follows its
// record through a sort.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "tests/gridviews/gridviews_layout_view_db_fixture.h"

namespace gridviews_test {
namespace {

// A filter that hides the focused record focuses the first record left; the
// navigator, the focused card and the dataset's current record all name it,
// so that what is typed into that card is stored in it and nowhere else.
TEST_F(LayoutViewDB, AFilterHidingTheFocusedCardMovesTheDatasetToTheCardShown) {
  fill(30);
  connection->ExecSQL(u"UPDATE itens SET tanque = 'T' || (id % 3)");
  open(false);
  cards->Navigator()->SetVisible(true);
  cards->Navigator()->InfoPanel()->SetVisible(true);
  cards->Navigator()->InfoPanel()->SetDisplayMask(u"[RecordIndex] de [RecordCount]");
  setMode(LayoutDBMode::lvvmMultiColumn);
  focusSite();
  // The second record (tank T2) is focused, then the cards keep tank T1 only.
  controller()->SetFocusedRecordIndex(1);
  Advance(1000);
  ASSERT_EQ(currentId(), 2);
  gridviews::TcxGridLayoutViewRecordViewInfo* focused = cardOf(1);
  ASSERT_NE(focused, nullptr);
  const ui::TRect button = focused->FilterButtonBounds(tank);
  ASSERT_GT(button.right, button.left);
  clickAt(centre(button));
  grid::TcxGridFilterPopup* popup = controller()->FilterPopup();
  ASSERT_TRUE(popup->IsVisible());
  const int index = popup->ListBox()->Items()->IndexOf(u"T1");
  ASSERT_GE(index, 0);
  const ui::TPoint p =
      popup->ListBox()->InnerListBox()->ClientToScreen(centre(popup->ListBox()->InnerListBox()->ItemRect(index)));
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  if (popup->IsVisible() && popup->Button() && popup->Button()->Visible()) {
    const ui::TPoint b =
        popup->Button()->ClientToScreen(ui::TPoint{popup->Button()->Width() / 2, popup->Button()->Height() / 2});
    win::headless::Click(b.x, b.y);
    Process();
  }
  relayout();
  ASSERT_TRUE(tank->DataBinding()->Filtered());
  ASSERT_EQ(cards->DB()->GetRowCount(), 10);
  EXPECT_EQ(focusedId(), 1);
  EXPECT_EQ(currentId(), 1) << "the dataset stands on the focused card's record";
  EXPECT_EQ(navigatorText(), "1 de 10");

  ASSERT_TRUE(openEditor(focusedRow(), product));
  type(u"+W");
  press(win::VK_NEXT);
  Advance(1000);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_EQ(stored(1), "P1+W");
  EXPECT_EQ(stored(2), "P2") << "the hidden record is left alone";
  EXPECT_EQ(focusedId(), currentId());
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
}

// The same filter by code in the table view over the dataset: the dataset
// follows the focus to the first row left, and an edit goes there.
TEST_F(LayoutViewDB, AFilterByCodeMovesATableViewsDatasetToTheRowFocused) {
  fill(30);
  connection->ExecSQL(u"UPDATE itens SET tanque = 'T' || (id % 3)");
  auto* table = grid->CreateView<gridviews::TcxGridDBTableView>();
  grid->Levels()->Items(0)->SetGridView(table);
  query = data_test::openItensQuery(connection.get(), u"select id, produto, tanque from itens order by id");
  source->SetDataSet(query.get());
  table->DataController()->SetDataSource(source.get());
  table->DataController()->CreateAllItems();
  Process();
  table->Controller()->SetFocusedRecordIndex(1);
  Process();
  ASSERT_EQ(currentId(), 2);
  data::TcxDataFilterCriteria* filter = table->DataController()->Filter();
  filter->BeginUpdate();
  filter->Root()->AddItem(table->GetColumnByFieldName(u"tanque"), data::TcxFilterOperatorKind::foEqual,
                          rtl::Variant(String(u"T1")), u"T1");
  filter->SetActive(true);
  filter->EndUpdate();
  Process();
  ASSERT_EQ(table->DataController()->GetRowCount(), 10);
  EXPECT_EQ(table->DataController()->GetFocusedRowIndex(), 0);
  EXPECT_EQ(currentId(), 1);
  // Written through the dataset's current record, as an editor writes.
  table->DataController()->Edit();
  query->FieldByName(u"produto")->SetAsString(u"P1+T");
  table->DataController()->Post();
  EXPECT_EQ(stored(1), "P1+T");
  EXPECT_EQ(stored(2), "P2");
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
}

// Ctrl+End focuses the last record and scrolls until its card shows whole,
// past the scroll bar the cards leave room for; Page Down there stays on it,
// and Page Up then Page Down come back to it. The navigator, the focused
// card and the dataset name the same record all the way.
TEST_F(LayoutViewDB, CtrlEndShowsTheLastCardWholeAndPageDownStaysThere) {
  fill(40);
  open(false);
  cards->Navigator()->SetVisible(true);
  cards->Navigator()->InfoPanel()->SetVisible(true);
  cards->Navigator()->InfoPanel()->SetDisplayMask(u"[RecordIndex] de [RecordCount]");
  const struct {
    const char* name;
    LayoutDBMode mode;
  } modes[] = {
      {"columns", LayoutDBMode::lvvmMultiColumn},
      {"rows", LayoutDBMode::lvvmMultiRow},
      {"one column", LayoutDBMode::lvvmSingleColumn},
      {"one row", LayoutDBMode::lvvmSingleRow},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    setMode(m.mode);
    focusSite();
    pressCtrl(win::VK_HOME);
    // The last card is whole on the screen: among the cards fully shown.
    auto expectLastShownWhole = [&](const char* AStep) {
      SCOPED_TRACE(AStep);
      EXPECT_EQ(focusedRow(), 39);
      EXPECT_EQ(currentId(), 40);
      EXPECT_EQ(navigatorText(), "40 de 40");
      const int first = controller()->TopRecordIndex();
      EXPECT_LE(first, 39);
      EXPECT_GT(first + records()->VisibleCount(), 39)
          << "top " << first << ", " << records()->VisibleCount() << " cards whole";
      gridviews::TcxGridLayoutViewRecordViewInfo* last = cardOf(39);
      ASSERT_NE(last, nullptr);
      EXPECT_LE(last->Bounds.right, cards->LayoutViewInfo()->Bounds.right);
      EXPECT_LE(last->Bounds.bottom, cards->LayoutViewInfo()->Bounds.bottom);
    };
    pressCtrl(win::VK_END);
    expectLastShownWhole("Ctrl+End");
    press(win::VK_NEXT);
    expectLastShownWhole("Page Down at the end");
    press(win::VK_PRIOR);
    EXPECT_LT(focusedRow(), 39);
    EXPECT_EQ(focusedId(), currentId());
    for (int i = 0; i < 40 && focusedRow() < 39; ++i) press(win::VK_NEXT);
    expectLastShownWhole("Page Up, then Page Down to the end");
  }
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
}

// The dataset closed while a card's editor shows: the typed value cannot be
// stored, and keys that move between records in the empty view, Page Down
// among them, raise nothing. The table view over the same likewise.
TEST_F(LayoutViewDB, KeysInAViewLeftWithoutRecordsRaiseNothing) {
  fill(20);
  struct Case {
    const char* name;
    LayoutDBMode mode;
    bool table;
  };
  const Case cases[] = {
      {"cards", LayoutDBMode::lvvmMultiColumn, false},
      {"one card", LayoutDBMode::lvvmSingleRecord, false},
      {"carousel", LayoutDBMode::lvvmCarousel, false},
      {"table", LayoutDBMode::lvvmMultiColumn, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(false);
    grid::TcxCustomGridTableView* shown = cards;
    if (c.table) {
      auto* table = grid->CreateView<gridviews::TcxGridDBTableView>();
      table->DataController()->SetDataSource(source.get());
      table->DataController()->CreateAllItems();
      grid->Levels()->Items(0)->SetGridView(table);
      shown = table;
      Process();
      table->Site()->SetFocus();
      table->Controller()->SetFocusedRecordIndex(1);
      Process();
    } else {
      setMode(c.mode);
      focusSite();
      controller()->SetFocusedRecordIndex(1);
      Advance(1000);
      ASSERT_TRUE(openEditor(1, product));
      type(u"K");
    }
    query->Close();
    Process();
    EXPECT_EQ(shown->ViewData()->RecordCount(), 0);
    for (rtl::Word key : {win::VK_NEXT, win::VK_PRIOR, win::VK_DOWN, win::VK_RIGHT, win::VK_END, win::VK_HOME}) {
      press(key);
      pressCtrl(key);
    }
    wheel(-120);
    EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
    EXPECT_EQ(shown->Controller()->FocusedRecordIndex(), -1);
    errors.messages.clear();
    query->Open();
    Process();
    EXPECT_EQ(stored(2), "P2");
    grid->Levels()->Items(0)->SetGridView(cards);
    if (shown != cards) shown->Free();
    cards->DB()->SetDataSource(nullptr);
    query.reset();
  }
}

// A ring set to hold more cards than there are degrees in a circle (or any
// number up to the largest) puts the neighbours of the front card within a
// degree of it: the front card still lies over them, so that a click on its
// value edits the focused record and the typed value is stored there.
TEST_F(LayoutViewDB, AClickOnTheFrontCardOfACrowdedRingEditsTheFocusedRecord) {
  fill(20);
  open(false);
  setMode(LayoutDBMode::lvvmCarousel);
  focusSite();
  gridviews::TcxGridLayoutViewCarouselMode* ring = cards->OptionsView()->CarouselMode();
  for (int count : {7, 361, 1000, INT_MAX}) {
    SCOPED_TRACE(count);
    ring->SetRecordCount(count);
    relayout();
    pressCtrl(win::VK_HOME);
    for (int i = 0; i < 5; ++i) press(win::VK_RIGHT);
    Advance(1000);
    ASSERT_EQ(focusedId(), 6);
    ASSERT_TRUE(openEditor(focusedRow(), product));
    EXPECT_EQ(editText(), "P6");
    type(u"+C");
    press(win::VK_RETURN);
    pressCtrl(win::VK_HOME);
    Advance(1000);
    EXPECT_EQ(stored(6), "P6+C");
    EXPECT_EQ(stored(5), "P5");
    EXPECT_EQ(stored(7), "P7");
    EXPECT_EQ(focusedId(), 1);
    EXPECT_EQ(currentId(), 1);
    connection->ExecSQL(u"UPDATE itens SET produto = 'P6' WHERE id = 6");
    query->Close();
    query->Open();
    Process();
  }
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
}

// A card folded by its caption's button and a group folded by its button in
// another card stay with their records when a sort reorders the cards: the
// cards that show those records are the ones folded, and no other.
TEST_F(LayoutViewDB, FoldedCardsAndGroupsStayWithTheirRecordsThroughASort) {
  fill(60);
  connection->ExecSQL(
      u"UPDATE itens SET tanque = CASE WHEN id IN (4, 6) THEN 'Z' || id ELSE 'A' || printf('%02d', id) END");
  open(false);
  cards->OptionsCustomize()->SetRecordExpanding(true);
  gridviews::TcxGridLayoutContainer* container = cards->Container();
  auto* group = static_cast<layout::TdxLayoutGroup*>(
      container->CreateItem(layout::TdxLayoutGroup::classInfo(), container->Root()));
  group->ButtonOptions()->SetShowExpandButton(true);
  tank->LayoutItem()->SetParent(group);
  setMode(LayoutDBMode::lvvmMultiColumn);
  focusSite();
  auto groupButton = [&](gridviews::TcxGridLayoutViewRecordViewInfo* ACard) {
    layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
    if (!ACard || !ACard->LayoutViewInfo()->FindItemViewInfo(group, viewInfo)) return ui::TRect{};
    auto* g = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(viewInfo);
    for (int i = 0; g && g->ButtonsViewInfo() && i < g->ButtonsViewInfo()->GetButtonViewInfoCount(); ++i)
      if (g->ButtonsViewInfo()->GetButtonViewInfos(i)->IsExpandButton())
        return g->ButtonsViewInfo()->GetButtonViewInfos(i)->BoundsRect();
    return ui::TRect{};
  };
  // The first nine (or last nine) cards wholly on the screen, in order: its
  // record's id, "-" when the card is folded to its caption, "g" when its
  // group hides the tank.
  auto shown = [&](bool ALast = false) {
    relayout();
    std::vector<std::string> all;
    for (int i = 0; i < records()->VisibleCount(); ++i) {
      gridviews::TcxGridLayoutViewRecordViewInfo* c = card(i);
      if (!c || !c->GridRecord()) continue;
      std::string text =
          rtl::StringToUtf8(cards->DB()->GetDisplayText(c->GridRecord()->RecordIndex(), id->Index()));
      if (c->CardTexts().empty())
        text += "-";
      else if (c->ValueBoundsOf(tank).right <= c->ValueBoundsOf(tank).left)
        text += "g";
      all.push_back(text);
    }
    std::string result;
    const size_t from = ALast && all.size() > 9 ? all.size() - 9 : 0;
    for (size_t i = from; i < all.size() && i < from + 9; ++i) result += (result.empty() ? "" : " ") + all[i];
    return result;
  };
  ASSERT_EQ(shown(), "1 2 3 4 5 6 7 8 9");
  gridviews::TcxGridLayoutViewRecordViewInfo* fourth = cardOf(3);
  ASSERT_NE(fourth, nullptr);
  clickAt(centre(fourth->ExpandButtonBounds()));
  const ui::TRect button = groupButton(cardOf(5));
  ASSERT_GT(button.right, button.left);
  clickAt(centre(button));
  ASSERT_EQ(shown(), "1 2 3 4- 5 6g 7 8 9");

  id->SetSortOrder(data::soDescending);
  Process();
  pressCtrl(win::VK_END);
  EXPECT_EQ(shown(true), "9 8 7 6g 5 4- 3 2 1");
  id->SetSortOrder(data::soNone);
  pressCtrl(win::VK_HOME);
  EXPECT_EQ(shown(), "1 2 3 4- 5 6g 7 8 9");
  // Sorted to rows no card has shown yet, the first record staying focused.
  tank->SetSortOrder(data::soAscending);
  Process();
  EXPECT_EQ(shown(), "1 2 3 5 7 8 9 10 11");
  pressCtrl(win::VK_END);
  EXPECT_EQ(shown(true), "54 55 56 57 58 59 60 4- 6g");
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
}

}  // namespace
}  // namespace gridviews_test
