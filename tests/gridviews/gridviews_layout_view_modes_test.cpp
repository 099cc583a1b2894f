// The layout view's modes: which arrangement, separators and scrolling each
// takes, cards centred in spare room, separators between (never over) cards,
// the arrows moving between cards and between the items of a card, and each
// mode as the screen shows it.
#include <string>
#include <vector>

#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridLayoutViewModes.h"
#include "lib/layout/dxLayoutUnits.h"
#include "platform/rtl/format.h"
#include "tests/gridviews/gridviews_layout_view_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewItem;
using gridviews::TcxGridLayoutViewRecordViewInfo;
using Mode = gridviews::TcxGridLayoutViewViewMode;

// Strict comparisons make rectangles that merely share an edge count as apart: with A.right and
// B.left both 100, the test 100 < 100 fails. A separator may therefore touch a card without
// counting as over it.
bool layoutModesIntersect(const ui::TRect& A, const ui::TRect& B) {
  return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

// Fixture shared by the tests below: a card view named lvTanks with three text items and twelve
// records, laid out in a 600 by 420 grid. The tests change the mode, size or record count and then
// go through setMode or relayout before reading any geometry.
class LayoutViewModesTest : public LayoutViewFixture {
 protected:
  // The base SetUp runs first because the view, level and grid used here are inherited. The items
  // must be added in this order, since setRecords writes to columns 0, 1 and 2.
  void SetUp() override {
    LayoutViewFixture::SetUp();
    cards->SetName(u"lvTanks");
    product = addItem("Produto");
    tank = addItem("Tanque");
    litres = addItem("Litros");
    setRecords(12);
    level->SetGridView(cards);
    grid->SetBounds(0, 0, 600, 420);
    Process();
  }
  // Resizes the data set and rewrites every record, so it can be called again in mid-test.
  // Products repeat every three records: r = 4 gives "Gasolina", "T5" and "5000". A count of 0
  // writes no values. It does not lay the view out, so callers follow it with setMode or relayout.
  void setRecords(int ACount) {
    const char* products[] = {"Diesel", "Gasolina", "Etanol"};
    cards->DataController()->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) {
      cards->DataController()->SetValue(r, 0, rtl::Variant(rtl::S(products[r % 3])));
      cards->DataController()->SetValue(r, 1, rtl::Variant(u"T" + rtl::IntToStr(r + 1)));
      cards->DataController()->SetValue(r, 2, rtl::Variant(rtl::IntToStr(1000 * (r + 1))));
    }
  }
  // Fetched afresh on each call, because the class of the separators object differs from mode to
  // mode. A pointer kept across setMode could refer to the previous mode's object.
  gridviews::TcxGridCustomLayoutViewSeparatorsViewInfo* separators() {
    return cards->LayoutViewInfo()->SeparatorsViewInfo();
  }
  // The cast is unchecked and relies on the view creating a layout view controller.
  gridviews::TcxGridLayoutViewController* controller() {
    return static_cast<gridviews::TcxGridLayoutViewController*>(cards->Controller());
  }
  // Lays the view out at once, so cards, bands and separators read afterwards belong to the new
  // mode.
  void setMode(Mode AMode) {
    cards->OptionsView()->SetViewMode(AMode);
    relayout();
  }
  // Recalculates first and then lets pending work run, so that assertions see the settled layout.
  void relayout() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
  }
  // The cards shown, in record order.
  std::vector<ui::TRect> shownCards() {
    std::vector<ui::TRect> result;
    // Stops at the smaller of the two counts, so card(i) is not asked for an index outside either
    // one. Position k in the result is card(k), which callers rely on when they pair rectangles
    // with cards.
    for (int i = 0; i < records()->PartVisibleCount() && i < records()->Count(); ++i) result.push_back(card(i)->Bounds);
    return result;
  }
  // Processes after the key so that focus has moved before the caller checks it.
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }

  // Null until SetUp fills them. The tests use these pointers both to drive focus and as the
  // expected focused item.
  TcxGridLayoutViewItem* product = nullptr;
  TcxGridLayoutViewItem* tank = nullptr;
  TcxGridLayoutViewItem* litres = nullptr;
};

TEST_F(LayoutViewModesTest, EachModeTakesItsArrangementScrollBarAndSeparators) {
  cards->OptionsView()->SetCenterRecords(false);
  // One row per mode. The flag horizontalData stands for a pair of expectations: the data scroll
  // bar lies in that direction, and the other direction must not be one.
  struct Case {
    Mode mode;
    bool horizontalData;   // the data scroll bar
    bool pixelScrolling;   // allowed by the mode
    bool fullyVisible;     // always, whatever is clipped
    bool oneBand, oneRow;  // the arrangement's limits
    const char* separators;
  };
  const Case cases[] = {
      {Mode::lvvmSingleRecord, true, false, true, true, true, "TcxGridLayoutViewSingleRecordSeparatorsViewInfo"},
      {Mode::lvvmSingleRow, true, true, true, false, true, "TcxGridLayoutViewSingleRowRecordSeparatorsViewInfo"},
      {Mode::lvvmMultiRow, true, false, false, false, false, "TcxGridLayoutViewMultiRowRecordSeparatorsViewInfo"},
      {Mode::lvvmSingleColumn, false, true, false, true, false,
       "TcxGridLayoutViewSingleColumnRecordSeparatorsViewInfo"},
      {Mode::lvvmMultiColumn, false, false, false, false, false,
       "TcxGridLayoutViewMultiColumnRecordSeparatorsViewInfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    setMode(c.mode);
    // Read after setMode on every pass, so that the checks use the helper that serves the current
    // mode.
    gridviews::TcxGridCustomLayoutViewControllerHelper* helper = controller()->Helper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->IsDataScrollBar(core::TScrollBarKind::sbHorizontal), c.horizontalData);
    EXPECT_EQ(helper->IsDataScrollBar(core::TScrollBarKind::sbVertical), !c.horizontalData);
    // Only the data scroll bar is ever shown.
    EXPECT_FALSE(helper->CanScrollBarVisible(c.horizontalData ? core::TScrollBarKind::sbVertical
                                                              : core::TScrollBarKind::sbHorizontal));
    EXPECT_EQ(controller()->GetIsRecordsScrollHorizontal(), c.horizontalData);
    EXPECT_EQ(controller()->GetMouseWheelScrollingKind(),
              c.horizontalData ? lookandfeel::TcxMouseWheelScrollingKind::mwskHorizontal
                               : lookandfeel::TcxMouseWheelScrollingKind::mwskVertical);
    EXPECT_EQ(gridviews::cxGridLayoutViewModeAllowsPixelScrolling(c.mode), c.pixelScrolling);
    EXPECT_EQ(separators()->ClassName(), rtl::S(c.separators));
    gridviews::TcxGridCustomLayoutViewBands* bands = records()->Bands();
    ASSERT_GT(bands->GetVisibleCount(), 0);
    // A band is a column of cards. cardsShown is the sum over the bands and rowsShown the longest
    // band: bands holding 2, 2 and 1 cards give 5 and 2.
    int cardsShown = 0, rowsShown = 0;
    for (int b = 0; b < bands->GetVisibleCount(); ++b) {
      cardsShown += bands->Items(b)->GetVisibleCount();
      rowsShown = std::max(rowsShown, bands->Items(b)->GetVisibleCount());
    }
    // Comparing against the flag tests both directions: a mode without the one-band limit has to
    // show at least two bands here. The grid must stay large enough for that, and the same goes
    // for rows on the next line.
    EXPECT_EQ(bands->GetVisibleCount() == 1, c.oneBand);
    EXPECT_EQ(rowsShown == 1, c.oneRow);
    if (c.oneBand && c.oneRow) { EXPECT_EQ(cardsShown, 1); }
    // Checked one way only. For the other modes the answer may depend on what is clipped, so the
    // table makes no claim about them.
    if (c.fullyVisible) { EXPECT_TRUE(controller()->IsDataFullyVisible()); }
    // The cards read in record order along the mode's direction.
    const std::vector<ui::TRect> shown = shownCards();
    ASSERT_FALSE(shown.empty());
    if (shown.size() > 1) {
      // Single row is counted as column-wise but then excluded by !c.oneRow, so only multi-column
      // takes the first branch. Single row and multi-row both end in the last one, where the
      // second card must lie to the right at the same top.
      const bool columnWise = c.mode == Mode::lvvmSingleRow || c.mode == Mode::lvvmMultiColumn;
      if (columnWise && !c.oneRow) {
        EXPECT_GT(shown[1].top, shown[0].bottom);
        EXPECT_EQ(shown[1].left, shown[0].left);
      } else if (c.mode == Mode::lvvmSingleColumn) {
        EXPECT_GT(shown[1].top, shown[0].bottom);
      } else {
        EXPECT_GT(shown[1].left, shown[0].right);
        EXPECT_EQ(shown[1].top, shown[0].top);
      }
    }
    EXPECT_EQ(card(0)->CaptionText(), u"1 of 12");
  }
}

TEST_F(LayoutViewModesTest, ScrollDeltaIsCardsPerStepOfTheMode) {
  cards->OptionsView()->SetCenterRecords(false);
  // The taller grid gives a column room for more than one card; otherwise a delta of one column
  // could not be told from a delta of one card.
  grid->SetBounds(0, 0, 600, 560);
  setMode(Mode::lvvmMultiColumn);
  gridviews::TcxGridCustomLayoutViewBands* bands = records()->Bands();
  const int perColumn = bands->Items(0)->GetVisibleCount();
  ASSERT_GT(perColumn, 1);
  EXPECT_EQ(controller()->GetScrollDelta(), perColumn);
  setMode(Mode::lvvmMultiRow);
  // Bands are columns, so the number of bands is the number of cards in a row. With 3 bands of 2
  // cards, multi-column steps by 2 and multi-row by 3.
  const int perRow = records()->Bands()->GetVisibleCount();
  ASSERT_GT(perRow, 1);
  EXPECT_EQ(controller()->GetScrollDelta(), perRow);
  for (Mode m : {Mode::lvvmSingleRecord, Mode::lvvmSingleRow, Mode::lvvmSingleColumn}) {
    setMode(m);
    EXPECT_EQ(controller()->GetScrollDelta(), 1) << static_cast<int>(m);
  }
  // No records: nothing to step over and nothing to separate.
  for (Mode m : {Mode::lvvmMultiColumn, Mode::lvvmMultiRow, Mode::lvvmSingleRow, Mode::lvvmSingleColumn}) {
    // The records go before the mode is set, so that the layout runs on an empty view. Even the
    // modes that otherwise step by one card must then report 0.
    setRecords(0);
    setMode(m);
    EXPECT_EQ(controller()->GetScrollDelta(), 0) << static_cast<int>(m);
    EXPECT_EQ(separators()->Count(), 0) << static_cast<int>(m);
  }
}

TEST_F(LayoutViewModesTest, TheScrollBarArrowStepsByAColumnOfCards) {
  cards->OptionsView()->SetCenterRecords(false);
  // Enough records to overflow the view, so that there is a vertical bar to click.
  setRecords(60);
  grid->SetBounds(0, 0, 600, 440);  // inside the form, where the mouse reaches it
  setMode(Mode::lvvmMultiColumn);
  // Taken before the click, as it is the expected distance of one step.
  const int perColumn = records()->Bands()->Items(0)->GetVisibleCount();
  ASSERT_GT(perColumn, 1);
  grid::TcxGridSite* site = cards->Site();
  site->UpdateScrollBars();
  Process();
  ASSERT_TRUE(site->VScrollBarVisible());
  ui::TWinControl* bar = site->VScrollBar()->GetControl();
  ASSERT_NE(bar, nullptr);
  // The arrow at the bottom of the vertical bar, clicked as a person would.
  const ui::TPoint p = bar->ClientToScreen(ui::TPoint{bar->Width() / 2, bar->Height() - 4});
  Advance(1000);
  win::headless::MouseMove(p.x, p.y);
  // Press and release at the same point make a single click, hence a single step.
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  // The cards have to be laid out from the new top record before card(0) is read.
  relayout();
  // Record indexes count from 0 and captions from 1. With 2 cards per column, the top record
  // becomes 2 and the first caption reads "3 of 60".
  EXPECT_EQ(controller()->TopRecordIndex(), perColumn);
  EXPECT_EQ(card(0)->CaptionText(), rtl::IntToStr(perColumn + 1) + u" of 60");
}

TEST_F(LayoutViewModesTest, SpareRoomCentresTheCards) {
  // The two flags give the expected result for each axis separately. An axis that is not centred
  // must start exactly at the content's edge.
  struct Case {
    Mode mode;
    bool entireOnly;
    bool centredAcross, centredDown;
  };
  const Case cases[] = {
      {Mode::lvvmSingleRecord, true, true, true},
      {Mode::lvvmSingleRecord, false, true, true},
      {Mode::lvvmSingleRow, true, true, true},
      {Mode::lvvmSingleRow, false, false, true},  // a row that may show a part card is not centred across
      {Mode::lvvmSingleColumn, true, true, true},
      {Mode::lvvmSingleColumn, false, true, false},
  };
  // With just two records the cards leave room over, which centring can then share out.
  setRecords(2);
  for (const Case& c : cases) {
    // Traces the row number rather than the mode, because every mode appears twice in the table.
    SCOPED_TRACE(static_cast<int>(&c - cases));
    cards->OptionsView()->SetShowOnlyEntireRecords(c.entireOnly);
    setMode(c.mode);
    const ui::TRect content = records()->ContentBounds();
    const std::vector<ui::TRect> shown = shownCards();
    ASSERT_FALSE(shown.empty());
    // The box starts inside out, with left at the content's right edge and so on, so the first
    // card replaces all four values. The loop then grows it to enclose all shown cards, and it is
    // this group that is compared with the content.
    int left = content.right, right = content.left, top = content.bottom, bottom = content.top;
    for (const ui::TRect& r : shown) {
      left = std::min(left, r.left);
      right = std::max(right, r.right);
      top = std::min(top, r.top);
      bottom = std::max(bottom, r.bottom);
    }
    // Centred: the room either side differs by the rounding of the shares at most.
    if (c.centredAcross)
      EXPECT_LE(std::abs((left - content.left) - (content.right - right)), 2 * static_cast<int>(shown.size()) + 1);
    else
      EXPECT_EQ(left, content.left);
    // The tolerance grows with the number of cards: 3 pixels for one card, 5 for two. Margins of
    // 51 above and 48 below differ by 3 and would pass either way.
    if (c.centredDown)
      EXPECT_LE(std::abs((top - content.top) - (content.bottom - bottom)), 2 * static_cast<int>(shown.size()) + 1);
    else
      EXPECT_EQ(top, content.top);
  }
  // Centring off: the cards start at the top left of the content.
  cards->OptionsView()->SetCenterRecords(false);
  // Entire-records stays off here, left so by the last row of the table.
  setMode(Mode::lvvmSingleRecord);
  EXPECT_EQ(card(0)->Bounds.left, records()->ContentBounds().left);
  EXPECT_EQ(card(0)->Bounds.top, records()->ContentBounds().top);
}

TEST_F(LayoutViewModesTest, SeparatorsLieBetweenCardsAndNeverOverThem) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  // The folded second card is shorter than its neighbours, so separators placed as if all cards
  // were equally high would show up as overlaps or wrong counts.
  cards->ViewData()->GetRecord(1)->SetExpanded(false);  // cards of two heights
  grid->SetBounds(0, 0, 600, 560);
  struct Case {
    Mode mode;
    bool upright, flat;  // between bands / between the cards of a band
  };
  const Case cases[] = {
      {Mode::lvvmSingleRecord, false, false}, {Mode::lvvmSingleRow, true, false},
      {Mode::lvvmSingleColumn, false, true},  {Mode::lvvmMultiColumn, true, true},
      {Mode::lvvmMultiRow, true, true},
  };
  // Centring shifts the cards, and the separators have to shift with them, so every mode is
  // checked both ways.
  for (bool centred : {false, true}) {
    cards->OptionsView()->SetCenterRecords(centred);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (centred ? " centred" : ""));
      setMode(c.mode);
      const std::vector<ui::TRect> shown = shownCards();
      int upright = 0, flat = 0;
      for (int i = 0; i < separators()->Count(); ++i) {
        const ui::TRect s = separators()->Items(i);
        // A separator is told apart by its width alone: exactly SeparatorWidth means upright,
        // anything else flat. This holds as long as a flat separator is longer than
        // SeparatorWidth.
        const bool isUpright = s.right - s.left == cards->OptionsView()->SeparatorWidth();
        (isUpright ? upright : flat)++;
        for (size_t k = 0; k < shown.size(); ++k)
          EXPECT_FALSE(layoutModesIntersect(s, shown[k])) << "separator " << i << " over card " << k;
      }
      gridviews::TcxGridCustomLayoutViewBands* bands = records()->Bands();
      // The expected counts come from the bands actually shown, not from fixed numbers, so they
      // hold for whatever number of cards fits. Modes not named below expect none.
      int expectedUpright = 0, expectedFlat = 0;
      // Here one upright separator stands between neighbouring bands: 3 bands give 2.
      if (c.mode == Mode::lvvmSingleRow || c.mode == Mode::lvvmMultiColumn) expectedUpright = bands->GetVisibleCount() - 1;
      // In these modes a flat separator is shared by the whole row, so the first band's card count
      // decides: 2 rows give 1.
      if (c.mode == Mode::lvvmSingleColumn || c.mode == Mode::lvvmMultiRow)
        expectedFlat = bands->Items(0)->GetVisibleCount() - 1;
      // Here flat separators belong to their own column and are summed over the bands: 2, 2 and 1
      // cards give 1 + 1 + 0 = 2.
      if (c.mode == Mode::lvvmMultiColumn)
        for (int b = 0; b < bands->GetVisibleCount(); ++b) expectedFlat += bands->Items(b)->GetVisibleCount() - 1;
      // In multi-row the upright separators are cut per row, one for every card outside the first
      // band: bands of 2, 2 and 1 cards give 2 + 1 = 3.
      if (c.mode == Mode::lvvmMultiRow)
        for (int b = 1; b < bands->GetVisibleCount(); ++b) expectedUpright += bands->Items(b)->GetVisibleCount();
      EXPECT_EQ(upright, expectedUpright);
      EXPECT_EQ(flat, expectedFlat);
      // The counts above would also agree at 0 if just one card fitted. The table's flags make
      // sure that separators are really present where the mode has them.
      EXPECT_EQ(upright > 0, c.upright);
      EXPECT_EQ(flat > 0, c.flat);
    }
  }
  // What the picture shows: the separators' colour between the first two cards of a column.
  cards->OptionsView()->SetCenterRecords(false);
  setMode(Mode::lvvmMultiColumn);
  // Both cards must be in the first column, or the midpoint computed next would not lie in a gap
  // between them.
  ASSERT_EQ(card(1)->Col(), 0);
  // Halfway down the gap: a bottom of 150 and a top of 160 give 155, clear of both card borders.
  const int y = (card(0)->Bounds.bottom + card(1)->Bounds.top) / 2;
  EXPECT_EQ(sitePixel((card(0)->Bounds.left + card(0)->Bounds.right) / 2, y),
            rgbOf(cards->OptionsView()->GetSeparatorColor()));
}

TEST_F(LayoutViewModesTest, ArrowsMoveBetweenCardsAndThroughTheItemsOfACard) {
  // Cell selection is needed for focus to rest on an item of a card and not just on the card.
  cards->OptionsSelection()->SetCellSelect(true);
  setMode(Mode::lvvmSingleRow);
  // The view needs keyboard focus for the simulated keys to reach it.
  cards->Site()->SetFocus();
  Process();
  controller()->SetFocusedRecordIndex(0);
  // Starts on the last item, so that the first Down already has to cross into the next card.
  controller()->SetFocusedItem(litres);
  Process();
  struct Step {
    rtl::Word key;
    int record;
    TcxGridLayoutViewItem* item;
  };
  // Down at the last item enters the next card at its first; Up at the first
  // enters the previous card at its last; Left and Right change only the card.
  const Step steps[] = {
      {win::VK_DOWN, 1, product}, {win::VK_DOWN, 1, tank},   {win::VK_UP, 1, product},
      {win::VK_UP, 0, litres},    {win::VK_RIGHT, 1, litres}, {win::VK_RIGHT, 2, litres},
      {win::VK_LEFT, 1, litres},
  };
  // The steps form one walk: each starts where the previous one ended, so their order matters and
  // one wrong move can make later steps fail too.
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(&s - steps));
    press(s.key);
    EXPECT_EQ(controller()->FocusedRecordIndex(), s.record);
    EXPECT_EQ(controller()->FocusedItem(), s.item);
  }
  // Tab order follows the template, not the items' order in the view.
  bool cycled = false;
  std::vector<grid::TcxCustomGridTableItem*> order;
  controller()->PopulateTabOrderList(order);
  ASSERT_EQ(order.size(), 3u);
  // A from of -1 means no item is focused, and an expected -1 means there is nowhere to go.
  // Entering from -1 does not count as cycling even with cycle on; only running past an end and
  // coming back in at the other does.
  struct NextCase {
    int from;
    bool forward, cycle;
    int expected;
    bool cycled;
  };
  const NextCase nextCases[] = {
      {-1, true, false, product->VisibleIndex(), false}, {-1, false, false, -1, false},
      {-1, false, true, litres->VisibleIndex(), false},  {litres->VisibleIndex(), true, false, -1, false},
      {litres->VisibleIndex(), true, true, product->VisibleIndex(), true},
      {product->VisibleIndex(), false, true, litres->VisibleIndex(), true},
      {tank->VisibleIndex(), false, false, product->VisibleIndex(), false},
  };
  for (const NextCase& n : nextCases) {
    SCOPED_TRACE(static_cast<int>(&n - nextCases));
    // cycled is an output that is reused between the cases, so the call has to write false as well
    // as true for the next check to hold.
    EXPECT_EQ(controller()->GetNextIndex(n.from, n.forward, cycled, n.cycle), n.expected);
    EXPECT_EQ(cycled, n.cycled);
  }
  // Reordered in the template, the walk follows.
  litres->LayoutItem()->SetIndex(0);
  Process();
  // The expectation asks the item for its index instead of naming a number, so the check is about
  // which item comes first and not about how the view numbers it.
  EXPECT_EQ(controller()->GetNextIndex(-1, true, cycled, false), litres->VisibleIndex());
}

TEST_F(LayoutViewModesTest, FocusLeavesAFoldedGroupForTheFirstItemAroundIt) {
  cards->OptionsSelection()->SetCellSelect(true);
  setMode(Mode::lvvmSingleRecord);
  gridviews::TcxGridLayoutContainer* container = cards->Container();
  auto* group = static_cast<layout::TdxLayoutGroup*>(container->CreateItem(layout::TdxLayoutGroup::classInfo(),
                                                                           container->Root()));
  // Two items move into the group while product stays outside it, which makes product the one item
  // left to take focus when the group folds.
  tank->LayoutItem()->SetParent(group);
  litres->LayoutItem()->SetParent(group);
  Process();
  // Carries the changed template into the cards before focus is set on an item inside the group.
  relayout();
  controller()->SetFocusedRecordIndex(0);
  controller()->SetFocusedItem(litres);
  // If focus were not on an item of the group to begin with, the check after folding would prove
  // nothing.
  ASSERT_EQ(controller()->FocusedItem(), litres);
  group->SetExpanded(false);
  Process();
  relayout();
  EXPECT_EQ(controller()->FocusedItem(), product);
  // Nothing left to focus: no item.
  controller()->SetFocusedItem(tank);
  // The group is still folded, so hiding product leaves none of the three items able to take
  // focus.
  product->SetVisible(false);
  Process();
  relayout();
  EXPECT_EQ(controller()->FocusedItem(), nullptr);
}

// A single card stretched to the view follows the window's size: its items are
// laid out again for the new size, while a card of its own size keeps the
// template's layout and costs no new calculation.
TEST_F(LayoutViewModesTest, ASiteResizeLaysAStretchedTemplateOutAgain) {
  using Stretch = gridviews::TcxGridLayoutViewSingleRecordStretch;
  ASSERT_NE(dynamic_cast<gridviews::TcxGridLayoutViewSite*>(cards->Site()), nullptr);
  struct Case {
    Stretch stretch;
    bool wider, taller;
  };
  const Case cases[] = {
      {Stretch::srsNone, false, false},
      {Stretch::srsHorizontal, true, false},
      {Stretch::srsVertical, false, true},
      {Stretch::srsClient, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stretch));
    // Undoes the growth to 800 by 560 from the previous pass, so that every stretch starts from
    // the same size.
    grid->SetBounds(0, 0, 600, 420);
    Process();
    cards->OptionsView()->SetSingleRecordStretch(c.stretch);
    setMode(Mode::lvvmSingleRecord);
    const ui::TRect before = card(0)->Bounds;
    // Held by value, so the old positions remain available after the resize has changed the card.
    const auto valueBefore = card(0)->CardTexts();
    ASSERT_EQ(valueBefore.size(), 3u);
    // Taken after the mode's own layout has settled, so that any later increase comes from the
    // resize.
    const int calculations = cards->DefaultLayoutCalculationCount();
    // The window grows as a person would size its form: no call on the view.
    grid->SetBounds(0, 0, 800, 560);
    Process();
    const ui::TRect after = card(0)->Bounds;
    const auto valueAfter = card(0)->CardTexts();
    ASSERT_EQ(valueAfter.size(), 3u);
    // Compared with the flag, so a card that grows in a direction its stretch does not cover fails
    // as well.
    EXPECT_EQ(after.right - after.left > before.right - before.left, c.wider);
    EXPECT_EQ(after.bottom - after.top > before.bottom - before.top, c.taller);
    // The values stretch with the card's layout, up to its border.
    const int grownBy = (after.right - after.left) - (before.right - before.left);
    for (size_t i = 0; i < valueAfter.size(); ++i) {
      SCOPED_TRACE(i);
      // Right edges are measured from the card's left, which cancels any shift of the card itself.
      // If a card goes from 500 to 700 wide, a value ending at offset 490 must now end at 690.
      EXPECT_EQ((valueAfter[i].ValueBounds.right - after.left) - (valueBefore[i].ValueBounds.right - before.left),
                grownBy);
    }
    // An unstretched card must add no calculation at all, while a stretched one must add at least
    // one; how many more is left open.
    if (!c.wider && !c.taller) EXPECT_EQ(cards->DefaultLayoutCalculationCount(), calculations);
    else EXPECT_GT(cards->DefaultLayoutCalculationCount(), calculations);
    // Either way the template's layout has to be valid again once the resize has been processed.
    EXPECT_TRUE(cards->IsDefaultViewInfoCalculated());
  }
}

TEST_F(LayoutViewModesTest, EachModeAsTheScreenShowsIt) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  struct Case {
    Mode mode;
    const char* golden;
    bool collapseSecond;
    int shownFirst, shownLast;  // records whose captions show
  };
  const Case cases[] = {
      {Mode::lvvmSingleRecord, "layout_view_mode_single_record", false, 0, 0},
      {Mode::lvvmSingleRow, "layout_view_mode_single_row", true, 0, 2},
      {Mode::lvvmMultiRow, "layout_view_mode_multi_row", false, 0, 5},
      {Mode::lvvmSingleColumn, "layout_view_mode_single_column", false, 0, 2},
      {Mode::lvvmMultiColumn, "layout_view_mode_multi_column", false, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Set in both directions on every pass, so the card folded for the single row is open again
    // for the modes that follow.
    cards->ViewData()->GetRecord(1)->SetExpanded(!c.collapseSecond);
    setMode(c.mode);
    // Stops the test before the loop asks for cards that were not laid out.
    ASSERT_GE(records()->PartVisibleCount(), c.shownLast + 1);
    for (int i = c.shownFirst; i <= c.shownLast; ++i) {
      EXPECT_EQ(card(i)->CaptionText(), rtl::IntToStr(i + 1) + u" of 12");
      // Ties the card to its data as well: the caption shows the position, while the tank text
      // comes from the record behind the card.
      EXPECT_EQ(card(i)->GridRecord()->GetDisplayText(tank->Index()), u"T" + rtl::IntToStr(i + 1));
    }
    // A folded card shrinks to its caption, so its height must equal the caption height exactly.
    if (c.collapseSecond) { EXPECT_EQ(card(1)->GetHeight(), cards->GetRecordCaptionHeight()); }
    EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", c.golden, textOptions(200)));
  }
}

}  // namespace
}  // namespace gridviews_test
