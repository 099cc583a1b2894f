// The card view base: cards arranged down columns or along rows, the visible
// and part-visible counts the arrangement leaves, the options, the expanded
// state of cards, and the controller's keys and scrolling, driven through a
// small card view whose cards have sizes the test chooses.
#include <functional>

#include "lib/gridviews/cxGridCustomLayoutView.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridCustomLayoutRecord;
using gridviews::TcxGridCustomLayoutRecordsViewInfo;
using gridviews::TcxGridCustomLayoutRecordViewInfo;
using gridviews::TcxGridCustomLayoutView;
using gridviews::TcxGridCustomLayoutViewController;
using gridviews::TcxGridCustomLayoutViewViewInfo;
using MWSK = lookandfeel::TcxMouseWheelScrollingKind;

// What the test card view is told to do.
struct CustomLayoutSetup {
  bool vertical = false;
  int maxColumns = 0;
  int maxRows = 0;
  std::function<int(int)> width = [](int) { return 100; };
  std::function<int(int)> height = [](int) { return 60; };
};
CustomLayoutSetup g_customLayoutSetup;

class CustomLayoutCardViewInfo : public TcxGridCustomLayoutRecordViewInfo {
  RTL_CLASS(CustomLayoutCardViewInfo, TcxGridCustomLayoutRecordViewInfo)

 public:
  using TcxGridCustomLayoutRecordViewInfo::TcxGridCustomLayoutRecordViewInfo;

 protected:
  int CalculateWidth() override { return g_customLayoutSetup.width(GridRecord() ? GridRecord()->Index() : 0); }
  int CalculateHeight() override { return g_customLayoutSetup.height(GridRecord() ? GridRecord()->Index() : 0); }
};

template <class Base>
class CustomLayoutLimitedCalculator : public Base {
 public:
  using Base::Base;

 protected:
  int GetMaxColumnCount() override { return g_customLayoutSetup.maxColumns; }
  int GetMaxRowCount() override { return g_customLayoutSetup.maxRows; }
};

class CustomLayoutCardsViewInfo : public TcxGridCustomLayoutRecordsViewInfo {
  RTL_CLASS(CustomLayoutCardsViewInfo, TcxGridCustomLayoutRecordsViewInfo)

 public:
  using TcxGridCustomLayoutRecordsViewInfo::TcxGridCustomLayoutRecordsViewInfo;

 protected:
  gridviews::TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass GetCalculatorClass() override {
    if (g_customLayoutSetup.vertical)
      return [](TcxGridCustomLayoutRecordsViewInfo* A) -> gridviews::TcxGridCustomLayoutRecordsViewInfoBasedCalculator* {
        return new CustomLayoutLimitedCalculator<gridviews::TcxGridCustomLayoutViewInfoVerticalCalculator>(A);
      };
    return [](TcxGridCustomLayoutRecordsViewInfo* A) -> gridviews::TcxGridCustomLayoutRecordsViewInfoBasedCalculator* {
      return new CustomLayoutLimitedCalculator<gridviews::TcxGridCustomLayoutViewInfoHorizontalCalculator>(A);
    };
  }
  grid::TcxGridRecordViewInfoClass GetItemViewInfoClass() override {
    return [](grid::TcxCustomGridRecordsViewInfo* A, grid::TcxCustomGridRecord* R) -> grid::TcxCustomGridRecordViewInfo* {
      return rtl::Create<CustomLayoutCardViewInfo>(A, R);
    };
  }
};

// A site whose drag state the test can set, as a drag starting on it would.
class CustomLayoutSiteUnderTest : public grid::TcxGridSite {
  RTL_CLASS(CustomLayoutSiteUnderTest, grid::TcxGridSite)

 public:
  using grid::TcxGridSite::TcxGridSite;
  using grid::TcxGridSite::SetDragAndDropState;
};

class CustomLayoutViewInfoUnderTest : public TcxGridCustomLayoutViewViewInfo {
  RTL_CLASS(CustomLayoutViewInfoUnderTest, TcxGridCustomLayoutViewViewInfo)

 public:
  using TcxGridCustomLayoutViewViewInfo::TcxGridCustomLayoutViewViewInfo;

 protected:
  grid::TcxGridRecordsViewInfoClass GetRecordsViewInfoClass() override {
    return [](grid::TcxCustomGridTableViewInfo* A) -> grid::TcxCustomGridRecordsViewInfo* {
      return rtl::Create<CustomLayoutCardsViewInfo>(A);
    };
  }
  grid::TcxGridSiteClass GetSiteClass() override {
    return [](grid::TcxCustomGridViewInfo* A) -> grid::TcxGridSite* { return rtl::Create<CustomLayoutSiteUnderTest>(A); };
  }
};

class CustomLayoutHelperUnderTest : public gridviews::TcxGridCustomLayoutViewControllerHelper {
 public:
  using gridviews::TcxGridCustomLayoutViewControllerHelper::TcxGridCustomLayoutViewControllerHelper;
  MWSK GetMouseWheelScrollingKind() override { return g_customLayoutSetup.vertical ? MWSK::mwskVertical : MWSK::mwskHorizontal; }
  int GetScrollDelta() override { return 1; }
};

class CustomLayoutControllerUnderTest : public TcxGridCustomLayoutViewController {
  RTL_CLASS(CustomLayoutControllerUnderTest, TcxGridCustomLayoutViewController)

 public:
  using TcxGridCustomLayoutViewController::TcxGridCustomLayoutViewController;

 protected:
  gridviews::TcxGridCustomLayoutViewControllerHelperClass GetHelperClass() override {
    return [](TcxGridCustomLayoutViewController* C) -> gridviews::TcxGridCustomLayoutViewControllerHelper* {
      return new CustomLayoutHelperUnderTest(C);
    };
  }
};

class CustomLayoutCardView : public TcxGridCustomLayoutView {
  RTL_CLASS(CustomLayoutCardView, TcxGridCustomLayoutView)

 public:
  using TcxGridCustomLayoutView::TcxGridCustomLayoutView;
  Kinds changeKinds;

 protected:
  grid::TcxGridControllerClass GetControllerClass() override { return &grid::MakeGridController<CustomLayoutControllerUnderTest>; }
  grid::TcxGridViewInfoClass GetViewInfoClass() override { return &grid::MakeGridViewInfo<CustomLayoutViewInfoUnderTest>; }
  grid::TcxGridTableItemClass GetItemClass() override {
    return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* { return rtl::Create<TcxGridColumn>(AOwner); };
  }
  void DoChanged(grid::TcxGridViewChangeKind AChangeKind) override {
    changeKinds.push_back(AChangeKind);
    TcxGridCustomLayoutView::DoChanged(AChangeKind);
  }
};

class CustomLayoutViewTest : public GridViewsTest {
 protected:
  void SetUp() override {
    g_customLayoutSetup = CustomLayoutSetup{};
    GridViewsTest::SetUp();
    cards = grid->CreateView<CustomLayoutCardView>();
    level->SetGridView(cards);
    Process();
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    GridViewsTest::TearDown();
    g_customLayoutSetup = CustomLayoutSetup{};
  }
  grid::TcxCustomGridView* shownView() override { return cards; }
  // Record count, then a fresh layout.
  void show(int ARecordCount) {
    cards->DataController()->SetRecordCount(ARecordCount);
    relayout();
  }
  void relayout() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
  }
  TcxGridCustomLayoutRecordsViewInfo* records() { return cards->LayoutViewInfo()->LayoutRecordsViewInfo(); }
  CustomLayoutControllerUnderTest* controller() { return static_cast<CustomLayoutControllerUnderTest*>(cards->Controller()); }
  ui::TRect content() { return records()->ContentBounds(); }
  // Where each laid-out card is: "band/slot@x,y".
  std::string placement(int AIndex) {
    TcxGridCustomLayoutRecordViewInfo* item = records()->LayoutItems(AIndex);
    if (!item) return "none";
    const ui::TRect r = item->Bounds;
    return std::to_string(item->Col()) + "/" + std::to_string(item->Row()) + "@" +
           std::to_string(r.left - content().left) + "," + std::to_string(r.top - content().top);
  }
  void press(rtl::Word AKey) {
    cards->Site()->SetFocus();
    Process();
    win::headless::PressKey(AKey);
    Process();
  }

  CustomLayoutCardView* cards = nullptr;
};

// The site's client is 400 x 300 less its borders; the content sits one
// indent (7) in; cards are spaced by indent + separator + indent = 16.
TEST_F(CustomLayoutViewTest, ArrangementCountsAndPlacesCards) {
  struct Case {
    const char* name;
    bool vertical;
    int maxColumns, maxRows, cardWidth, records;
  };
  // The content's own size decides the counts: they are worked out from it
  // here by the rule a person would state ("as many whole cards as fit").
  const Case cases[] = {
      {"columns", false, 0, 0, 100, 20},
      {"columns, two at most", false, 2, 0, 100, 20},
      {"rows", true, 0, 0, 100, 20},
      {"rows, two at most", true, 0, 2, 100, 20},
      {"fewer records than room", false, 0, 0, 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_customLayoutSetup.vertical = c.vertical;
    g_customLayoutSetup.maxColumns = c.maxColumns;
    g_customLayoutSetup.maxRows = c.maxRows;
    g_customLayoutSetup.width = [w = c.cardWidth](int) { return w; };
    show(c.records);
    const ui::TRect r = content();
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Whole cards per column (down) and per row (across).
    const int down = std::max(1, (h + 16) / (60 + 16));
    const int across = std::max(1, (w + 16) / (100 + 16));
    int visible, partVisible;
    if (!c.vertical) {
      const int cols = c.maxColumns > 0 ? std::min(across, c.maxColumns) : across;
      visible = std::min(c.records, cols * down);
      // The column that does not fit is laid out but only part-visible,
      // unless the column limit cut it off.
      partVisible = c.maxColumns > 0 && across >= c.maxColumns ? visible : std::min(c.records, (cols + 1) * down);
    } else {
      const int rows = c.maxRows > 0 ? std::min(down, c.maxRows) : down;
      visible = std::min(c.records, rows * across);
      partVisible = std::min(c.records, (rows + 1) * across);
    }
    EXPECT_EQ(records()->VisibleCount(), visible);
    EXPECT_EQ(records()->PartVisibleCount(), partVisible);
    // The first cards: down the first column, or along the first row.
    EXPECT_EQ(placement(0), "0/0@0,0");
    if (c.records > 1) { EXPECT_EQ(placement(1), c.vertical ? "1/0@116,0" : "0/1@0,76"); }
    // Every part-visible card is calculated where the arrangement put it; none outside.
    for (int i = 0; i < records()->Count(); ++i) {
      TcxGridCustomLayoutRecordViewInfo* item = records()->LayoutItems(i);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Calculated(), i < partVisible) << "card " << i;
    }
  }
}

TEST_F(CustomLayoutViewTest, ContentSizeIsAsExpectedForTheFixture) {
  // The numbers the arrangement table above rests on.
  show(1);
  const ui::TRect r = content();
  EXPECT_EQ(r.left, records()->Bounds().left + 7);
  EXPECT_EQ(r.top, records()->Bounds().top + 7);
  EXPECT_EQ(r.bottom, records()->Bounds().bottom - 7);  // columns: the bottom too
  EXPECT_EQ(r.right, records()->Bounds().right);
  g_customLayoutSetup.vertical = true;
  relayout();
  EXPECT_EQ(content().right, records()->Bounds().right - 7);  // rows: the right instead
  EXPECT_EQ(content().bottom, records()->Bounds().bottom);
}

TEST_F(CustomLayoutViewTest, ColumnLimitStopsAtTheThirdColumnWithoutCountingIt) {
  g_customLayoutSetup.maxColumns = 2;
  show(40);
  const int down = (content().bottom - content().top + 16) / 76;
  EXPECT_EQ(records()->VisibleCount(), 2 * down);
  EXPECT_EQ(records()->PartVisibleCount(), 2 * down);
  // The third column is placed (the arrangement ends with it) but shows nothing.
  TcxGridCustomLayoutRecordViewInfo* third = records()->LayoutItems(2 * down);
  EXPECT_EQ(third->Col(), 2);
  EXPECT_EQ(third->CalculationPosition().x - content().left, 232);
  EXPECT_FALSE(third->Calculated());
  EXPECT_EQ(records()->LayoutItems(3 * down - 1)->Col(), 2);
  // No fourth column.
  EXPECT_EQ(records()->Bands()->Count(), 3);
  EXPECT_EQ(records()->LayoutItems(3 * down)->Col(), -1);
  EXPECT_EQ(records()->Bands()->GetVisibleCount(), 2);
}

TEST_F(CustomLayoutViewTest, RowLimitCountsTheThirdRowAsPartVisible) {
  g_customLayoutSetup.vertical = true;
  g_customLayoutSetup.maxRows = 2;
  g_customLayoutSetup.height = [](int) { return 40; };
  show(40);
  const int across = (content().right - content().left + 16) / 116;
  EXPECT_EQ(records()->VisibleCount(), 2 * across);
  EXPECT_EQ(records()->PartVisibleCount(), 3 * across);
  EXPECT_EQ(placement(2 * across), "0/2@0,112");
}

TEST_F(CustomLayoutViewTest, CardWiderThanTheViewStillShowsInTheFirstColumn) {
  g_customLayoutSetup.width = [](int) { return 2000; };
  show(10);
  const int down = (content().bottom - content().top + 16) / 76;
  EXPECT_EQ(records()->VisibleCount(), down);
  EXPECT_EQ(records()->PartVisibleCount(), down);
  EXPECT_TRUE(records()->LayoutItems(0)->Calculated());
  EXPECT_EQ(records()->LayoutItems(0)->Bounds.right - records()->LayoutItems(0)->Bounds.left, 2000);
}

TEST_F(CustomLayoutViewTest, ColumnsTakeTheWidestCardOfThePreviousColumn) {
  // Card 1 is wide: the second column starts after it, not after card 0.
  g_customLayoutSetup.width = [](int i) { return i == 1 ? 150 : 100; };
  show(20);
  const int down = (content().bottom - content().top + 16) / 76;
  ASSERT_GE(down, 2);
  EXPECT_EQ(placement(down), "1/0@166,0");
  EXPECT_EQ(records()->GetMaxRecordWidth(0), 150);
  EXPECT_EQ(records()->GetMaxRecordWidth(99), 0);
  EXPECT_EQ(records()->GetMaxRecordHeight(0), 60);
}

TEST_F(CustomLayoutViewTest, NoRecordsLeaveBandsEmptyAndNoSeparators) {
  show(0);
  EXPECT_EQ(records()->Bands()->Count(), 0);
  EXPECT_EQ(records()->VisibleCount(), 0);
  bool fully = true;
  EXPECT_EQ(records()->CalculateHeight(fully), 2 * 7 + records()->RecordHeight());
  EXPECT_EQ(records()->CalculateWidth(500), 0);
  EXPECT_EQ(cards->LayoutViewInfo()->SeparatorsViewInfo()->Count(), 0);
  // The height and width the records need with cards: the lowest card's bottom plus
  // an indent, and the right edge of the last column's first card plus an indent.
  show(3);
  EXPECT_EQ(records()->CalculateHeight(fully), records()->LayoutItems(2)->Bounds.bottom + 7);
  EXPECT_EQ(records()->CalculateWidth(500), records()->LayoutItems(0)->Bounds.right + 7);
}

TEST_F(CustomLayoutViewTest, BandsMakeBandsOnDemandAndCountOnlyUpToTheLastShowingOne) {
  show(3);
  gridviews::TcxGridCustomLayoutViewBands* bands = records()->Bands();
  EXPECT_EQ(bands->Count(), 1);
  gridviews::TcxGridCustomLayoutViewBand* band = bands->GetItem(2);  // makes bands 1 and 2
  EXPECT_EQ(bands->Count(), 3);
  EXPECT_EQ(band->Index(), 2);
  EXPECT_EQ(bands->GetVisibleCount(), 1);  // trailing empty bands do not count
  EXPECT_EQ(bands->GetLastVisible(), bands->Items(0));
  // A slot past the end leaves empty slots before it and tells the card where it is.
  TcxGridCustomLayoutRecordViewInfo* card = records()->LayoutItems(1);
  band->SetItem(3, card);
  EXPECT_EQ(band->Count(), 4);
  EXPECT_EQ(band->Items(0), nullptr);
  EXPECT_EQ(card->Col(), 2);
  EXPECT_EQ(card->Row(), 3);
  EXPECT_FALSE(band->IsItemVisible(0));
  EXPECT_TRUE(band->IsItemVisible(3));
  EXPECT_EQ(band->GetFirstVisible(), 3);
  EXPECT_EQ(bands->GetVisibleCount(), 3);
  EXPECT_TRUE(bands->IsItemVisible(2, 3));
  EXPECT_FALSE(bands->IsItemVisible(1, 0));
  EXPECT_FALSE(bands->IsItemVisible(5, 0));
}

TEST_F(CustomLayoutViewTest, OptionsClampReportTheirChangeAndAssign) {
  auto* options = cards->OptionsView();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<int()> read;
    int expected;
    grid::TcxGridViewChangeKind kind;
  };
  const Case cases[] = {
      {"indent -5", [&] { options->SetIndent(-5); }, [&] { return options->Indent(); }, 0,
       grid::TcxGridViewChangeKind::vcSize},
      {"separator width -5", [&] { options->SetSeparatorWidth(-5); }, [&] { return options->SeparatorWidth(); }, 0,
       grid::TcxGridViewChangeKind::vcLayout},
      {"caption separator #0", [&] { options->SetCaptionSeparator(0); },
       [&] { return static_cast<int>(options->CaptionSeparator()); }, 0, grid::TcxGridViewChangeKind::vcSize},
      {"separator colour", [&] { options->SetSeparatorColor(ui::clRed); },
       [&] { return static_cast<int>(options->SeparatorColor()); }, static_cast<int>(ui::clRed),
       grid::TcxGridViewChangeKind::vcLayout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->changeKinds.clear();
    c.set();
    EXPECT_EQ(c.read(), c.expected);
    ASSERT_FALSE(cards->changeKinds.empty());
    EXPECT_EQ(cards->changeKinds.back(), c.kind);
  }
  // The same value again reports nothing.
  cards->changeKinds.clear();
  options->SetIndent(0);
  EXPECT_TRUE(cards->changeKinds.empty());

  // A copy takes every field.
  CustomLayoutCardView* other = grid->CreateView<CustomLayoutCardView>();
  other->OptionsView()->Assign(options);
  EXPECT_EQ(other->OptionsView()->Indent(), 0);
  EXPECT_EQ(other->OptionsView()->SeparatorWidth(), 0);
  EXPECT_EQ(other->OptionsView()->CaptionSeparator(), 0);
  EXPECT_EQ(other->OptionsView()->SeparatorColor(), ui::clRed);
  cards->OptionsCustomize()->SetExpandable(true);
  other->OptionsCustomize()->Assign(cards->OptionsCustomize());
  EXPECT_TRUE(other->OptionsCustomize()->Expandable());
  // The default colour is the look and feel's separator colour.
  EXPECT_EQ(other->OptionsView()->GetSeparatorColor(), ui::clRed);
}

TEST_F(CustomLayoutViewTest, DefaultOptionsAndSeparatorColour) {
  auto* options = cards->OptionsView();
  EXPECT_EQ(options->CaptionSeparator(), u':');
  EXPECT_EQ(options->Indent(), 7);
  EXPECT_EQ(options->SeparatorWidth(), 2);
  EXPECT_EQ(options->SeparatorColor(), ui::clDefault);
  EXPECT_EQ(options->GetSeparatorColor(), cards->LookAndFeelPainter()->DefaultSeparatorColor());
  EXPECT_FALSE(cards->OptionsCustomize()->Expandable());
  // The spacing follows the options.
  options->SetIndent(3);
  options->SetSeparatorWidth(4);
  show(5);
  EXPECT_EQ(records()->RecordSpaceVert(), 3 + 4 + 3);
  EXPECT_EQ(placement(1), "0/1@0,70");
}

TEST_F(CustomLayoutViewTest, CardsExpandOnlyWhenTheViewLetsThem) {
  // A collapsed card is short.
  g_customLayoutSetup.height = [this](int i) { return cards->ViewData()->GetRecord(i)->GetExpanded() ? 60 : 20; };
  show(5);
  auto* record = static_cast<TcxGridCustomLayoutRecord*>(cards->ViewData()->GetRecord(1));
  // Not expandable: always expanded, collapsing does nothing.
  record->SetExpanded(false);
  EXPECT_TRUE(record->GetExpanded());
  cards->OptionsCustomize()->SetExpandable(true);
  EXPECT_TRUE(record->GetExpanded());
  record->SetExpanded(true);  // already expanded: nothing happens
  EXPECT_TRUE(record->GetExpanded());
  record->SetExpanded(false);
  Process();
  EXPECT_FALSE(record->GetExpanded());
  // The cards are laid out again: the card below moved up.
  EXPECT_EQ(records()->LayoutItems(1)->GetHeight(), 20);
  EXPECT_EQ(placement(2), "0/2@0,112");
  // Focus inside a card that folds goes; the record stays focused.
  controller()->SetFocusedRecordIndex(3);
  auto* focused = static_cast<TcxGridCustomLayoutRecord*>(cards->ViewData()->GetRecord(3));
  focused->SetExpanded(false);
  EXPECT_EQ(controller()->FocusedItem(), nullptr);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
  // Taking the option away shows every card expanded again.
  cards->OptionsCustomize()->SetExpandable(false);
  EXPECT_TRUE(record->GetExpanded());
}

TEST_F(CustomLayoutViewTest, HomeAndEndKeysGoToTheFirstAndLastCard) {
  show(20);
  controller()->SetFocusedRecordIndex(5);
  Process();
  press(win::VK_END);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 19);
  press(win::VK_HOME);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 0);
}

TEST_F(CustomLayoutViewTest, DataScrollBarScrollsByCardsButNotWhileADragStarts) {
  show(200);
  ASSERT_EQ(controller()->TopRecordIndex(), 0);
  int pos = 0;
  controller()->Scroll(core::TScrollBarKind::sbHorizontal, ui::TScrollCode::scLineDown, pos);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 1);
  EXPECT_EQ(pos, controller()->GetScrollBarPos());
  // The other bar is not the data bar: it does nothing.
  controller()->Scroll(core::TScrollBarKind::sbVertical, ui::TScrollCode::scLineDown, pos);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 1);
  // While a drag is starting the data stays put.
  static_cast<CustomLayoutSiteUnderTest*>(cards->Site())->SetDragAndDropState(lookandfeel::TcxDragAndDropState::ddsStarting);
  controller()->Scroll(core::TScrollBarKind::sbHorizontal, ui::TScrollCode::scLineDown, pos);
  static_cast<CustomLayoutSiteUnderTest*>(cards->Site())->SetDragAndDropState(lookandfeel::TcxDragAndDropState::ddsNone);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 1);
  controller()->Scroll(core::TScrollBarKind::sbHorizontal, ui::TScrollCode::scLineUp, pos);
  Process();
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  EXPECT_EQ(controller()->GetDragScrollInterval(), 300);
}

TEST_F(CustomLayoutViewTest, ClickOnACardFocusesItsRecord) {
  show(20);
  TcxGridCustomLayoutRecordViewInfo* card = records()->LayoutItems(3);
  ASSERT_TRUE(card->Calculated());
  const ui::TPoint p =
      cards->Site()->ClientToScreen(ui::TPoint{(card->Bounds.left + card->Bounds.right) / 2, card->Bounds.top + 5});
  Advance(1000);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
}

TEST_F(CustomLayoutViewTest, FullyVisibleFollowsTheRoomTheCardsHave) {
  g_customLayoutSetup.height = [](int i) { return i == 0 ? 5000 : 60; };
  show(3);
  EXPECT_FALSE(records()->LayoutItems(0)->GetFullyVisible());
  EXPECT_FALSE(controller()->IsDataFullyVisible());
  g_customLayoutSetup.height = [](int) { return 60; };
  cards->SizeChanged();
  relayout();
  EXPECT_TRUE(records()->LayoutItems(0)->GetFullyVisible());
  EXPECT_TRUE(controller()->IsDataFullyVisible());
  // The pixel-scroll size of a card is its width and the space after it
  // when cards scroll sideways, its height and the space below when they scroll down.
  EXPECT_EQ(records()->LayoutItems(0)->GetPixelScrollSize(), 100 + 16);
  g_customLayoutSetup.vertical = true;
  relayout();
  EXPECT_EQ(records()->LayoutItems(0)->GetPixelScrollSize(), 60 + 16);
}

}  // namespace
}  // namespace gridviews_test
