// The layout view: its registration, the card captions, the options, the
// template's items following the view's items, and cards as the screen
// shows them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/layout/dxLayoutUnits.h"
#include "platform/rtl/format.h"
#include "tests/gridviews/gridviews_layout_view_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewItem;
using gridviews::TcxGridLayoutViewRecordViewInfo;

// Every case starts from this state: twenty records, three items added in a fixed order, and the
// view attached to a sized grid. The order matters, because SetUp writes values by column number
// and later cases count on the numbering that follows from it. The item pointers are plain, so a
// case that frees an item must stop using its pointer.
class LayoutViewTest : public LayoutViewFixture {
 protected:
  void SetUp() override {
    LayoutViewFixture::SetUp();
    // The stored-layout cases search the INI text for names built on this one, such as
    // lvPumpsItem1 and lvPumpsLayoutItem3. Changing it here means changing those strings too.
    cards->SetName(u"lvPumps");
    // Columns of cards from the top left, as these cases were written for.
    cards->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmMultiColumn);
    cards->OptionsView()->SetCenterRecords(false);
    product = addItem("Produto");
    pump = addItem("Bomba");
    litres = addItem("Litros");
    const char* products[] = {"Diesel", "Gasolina", "Etanol"};
    cards->DataController()->SetRecordCount(20);
    for (int r = 0; r < 20; ++r) {
      // Column 0 cycles through three products, column 1 counts from 1 and column 2 counts in
      // hundreds. Record 11 thus holds Etanol (11 % 3 = 2), "12" and "1200", which lets a case
      // tell from a value which record a card shows.
      cards->DataController()->SetValue(r, 0, rtl::Variant(rtl::S(products[r % 3])));
      cards->DataController()->SetValue(r, 1, rtl::Variant(rtl::IntToStr(r + 1)));
      cards->DataController()->SetValue(r, 2, rtl::Variant(rtl::IntToStr(100 * (r + 1))));
    }
    level->SetGridView(cards);
    // The size decides how many cards fit. The picture cases depend on three whole cards to a
    // column here, so another height would move cards between columns and break their checks on
    // Col and Bounds.
    grid->SetBounds(0, 0, 600, 420);
    Process();
  }
  // Makes the view lay itself out again after a change in data or options, so that bounds and
  // heights read next are current. Cases fetch their cards again after calling it rather than keep
  // a card pointer from before.
  void relayout() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
  }

  TcxGridLayoutViewItem* product = nullptr;
  TcxGridLayoutViewItem* pump = nullptr;
  TcxGridLayoutViewItem* litres = nullptr;
};

TEST_F(LayoutViewTest, IsRegisteredOnceAsLayoutAndRemovedAtStop) {
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  // Counts by description and checks the class of each match on the way. The check is an EXPECT
  // because the lambda returns a number, and a fatal ASSERT can be used only where the function
  // returns void.
  auto countLayout = [&] {
    int n = 0;
    for (int i = 0; i < views->Count(); ++i)
      if (views->Descriptions(i) == u"Layout") {
        ++n;
        EXPECT_EQ(views->Items(i), &TcxGridLayoutView::classInfo());
      }
    return n;
  };
  EXPECT_EQ(countLayout(), 1);
  gridviews::cxGridLayoutViewUnitStart();  // a second start registers nothing more
  EXPECT_EQ(countLayout(), 1);
  // This stop pairs with the extra start above, and the one registration is expected to outlast
  // it.
  gridviews::cxGridLayoutViewUnitStop();
  EXPECT_EQ(countLayout(), 1);
}

TEST_F(LayoutViewTest, RecordCaptionFollowsItsMask) {
  gridviews::TcxGridLayoutViewRecordCaption* caption = cards->OptionsView()->RecordCaption();
  // The index in a caption counts from 1 while records count from 0: record 19 gives "20 of 20"
  // and record 2 gives "Card 3". A mask may name both placeholders, one of them or none.
  struct Case {
    const char16_t* mask;
    int record;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"[RecordIndex] of [RecordCount]", 0, u"1 of 20"},
      {u"[RecordIndex] of [RecordCount]", 19, u"20 of 20"},
      {u"Card [RecordIndex]", 2, u"Card 3"},           // no count asked for
      {u"[RecordCount] cards", 4, u"20 cards"},
      {u"100% of [RecordIndex]", 0, u"100% of 1"},      // a literal percent stays
      {u"no placeholders", 7, u"no placeholders"},
      {u"", 7, u""},
  };
  EXPECT_FALSE(caption->IsDisplayMaskStored());
  for (const Case& c : cases) {
    // The pointer difference gives the row number of a failing case. It works only because the
    // loop takes c by reference; a copy would not lie inside the array.
    SCOPED_TRACE(&c - cases);
    caption->SetDisplayMask(c.mask);
    EXPECT_EQ(caption->GetFormattedText(cards->ViewData()->GetRecord(c.record)), String(c.expected));
  }
  // The last mask set in the loop was the empty one, and it still counts as stored. An empty
  // caption that was chosen must be told apart from the untouched default checked before the loop.
  EXPECT_TRUE(caption->IsDisplayMaskStored());
  EXPECT_EQ(caption->GetFormattedText(nullptr), String());
}

// Values below a setter's lower limit are raised to that limit rather than refused: a width of 3
// becomes 8, while negative counts and a negative indent become 0.
TEST_F(LayoutViewTest, OptionsClampAndStretchFlags) {
  auto* options = cards->OptionsView();
  EXPECT_EQ(options->MinValueWidth(), 80);
  options->SetMinValueWidth(3);
  EXPECT_EQ(options->MinValueWidth(), 8);
  options->SetMaxColumnCount(-1);
  EXPECT_EQ(options->MaxColumnCount(), 0);
  options->SetMaxRowCount(-4);
  EXPECT_EQ(options->MaxRowCount(), 0);
  options->SetRecordIndent(-5);
  EXPECT_EQ(options->Indent(), 0);
  using Mode = gridviews::TcxGridLayoutViewViewMode;
  using Stretch = gridviews::TcxGridLayoutViewSingleRecordStretch;
  // The two flags are the expected results. The last row pairs the strongest stretch with several
  // columns and expects neither flag, because stretching applies to the single-record mode alone.
  struct Case {
    Mode mode;
    Stretch stretch;
    bool width, height;
  };
  const Case cases[] = {
      {Mode::lvvmSingleRecord, Stretch::srsNone, false, false},
      {Mode::lvvmSingleRecord, Stretch::srsHorizontal, true, false},
      {Mode::lvvmSingleRecord, Stretch::srsVertical, false, true},
      {Mode::lvvmSingleRecord, Stretch::srsClient, true, true},
      {Mode::lvvmMultiColumn, Stretch::srsClient, false, false},
  };
  for (const Case& c : cases) {
    options->SetViewMode(c.mode);
    options->SetSingleRecordStretch(c.stretch);
    EXPECT_EQ(options->NeedStretchRecordWidth(), c.width);
    EXPECT_EQ(options->NeedStretchRecordHeight(), c.height);
  }
  // A copy takes the caption too.
  options->RecordCaption()->SetDisplayMask(u"[RecordIndex]");
  auto* other = grid->CreateView<TcxGridLayoutView>();
  other->OptionsView()->Assign(options);
  EXPECT_EQ(other->OptionsView()->RecordCaption()->DisplayMask(), u"[RecordIndex]");
  // The 8 is what the clamp left in the source view further up. It differs from the default of 80,
  // so finding it here shows that the value was copied and not merely initialised.
  EXPECT_EQ(other->OptionsView()->MinValueWidth(), 8);
}

TEST_F(LayoutViewTest, ItemCaptionsShowTheSeparator) {
  EXPECT_EQ(product->CaptionToDisplayCaption(product->Caption()), u"Produto:");
  // The two conversions undo each other: showing a caption appends the separator and reading it
  // back strips it. An editor can thus hand back "Produto:" without the colon ending up in the
  // stored caption.
  EXPECT_EQ(product->DisplayCaptionToCaption(u"Produto:"), u"Produto");
  EXPECT_EQ(product->LayoutItem()->CaptionToDisplayCaption(u"Produto"), u"Produto:");
  // A separator of 0 means none. Both conversions then return their text unchanged, and an empty
  // caption stays empty.
  cards->OptionsView()->SetCaptionSeparator(0);
  EXPECT_EQ(product->CaptionToDisplayCaption(u"Produto"), u"Produto");
  EXPECT_EQ(product->DisplayCaptionToCaption(u"Produto"), u"Produto");
  EXPECT_EQ(product->DisplayCaptionToCaption(u""), u"");
}

TEST_F(LayoutViewTest, ItemsHaveLayoutItemsThatFollowTheirVisibility) {
  // The link is checked from both ends, since the item and its layout item each hold a pointer to
  // the other, and a shown item's place hangs directly under the root.
  for (TcxGridLayoutViewItem* item : {product, pump, litres}) {
    ASSERT_NE(item->LayoutItem(), nullptr);
    EXPECT_EQ(item->LayoutItem()->GridViewItem(), item);
    EXPECT_EQ(item->LayoutItem()->Parent(), cards->Container()->Root());
  }
  pump->SetVisible(false);
  // Hiding an item takes its place out of the tree but does not free it. The layout item lives on
  // without a parent, still available, and goes back under the root when the item is shown again.
  EXPECT_EQ(pump->LayoutItem()->Parent(), nullptr);
  EXPECT_TRUE(pump->LayoutItem()->IsAvailable());
  pump->SetVisible(true);
  EXPECT_EQ(pump->LayoutItem()->Parent(), cards->Container()->Root());
  // A layout item freed leaves its view item without one, and the cards without it.
  pump->LayoutItem()->Free();
  EXPECT_EQ(pump->LayoutItem(), nullptr);
  relayout();
  shot();
  // Freeing a layout item does not free the view item it stood for, so the view still has three
  // items although two have a place.
  EXPECT_EQ(cards->ItemCount(), 3);
  // An item freed takes its layout item out of the template.
  const int before = cards->Container()->Root()->Count();
  litres->Free();
  // Free leaves the plain pointer dangling, so it is cleared at once.
  litres = nullptr;
  EXPECT_EQ(cards->ItemCount(), 2);
  // The count was taken after pump had lost its place, so it falls from 2 to 1 here.
  EXPECT_EQ(cards->Container()->Root()->Count(), before - 1);
  relayout();
  shot();
}

TEST_F(LayoutViewTest, CardsShareOneTemplateLayout) {
  relayout();
  // Sharing means something only when more than one card is on screen.
  ASSERT_GT(records()->PartVisibleCount(), 1);
  // The count is taken after a first layout and compared after a second one with painting. What
  // matters is that it does not grow; its starting value need only be at least 1.
  const int calculations = cards->Container()->TemplateCalculationCount();
  EXPECT_GE(calculations, 1);
  TcxGridLayoutViewRecordViewInfo* first = card(0);
  const ui::TSize size = cards->Container()->TemplateSize();
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  EXPECT_EQ(first->Bounds.right - first->Bounds.left, size.cx);
  // The template covers the body of a card and knows nothing of the caption bar, so the bar's
  // height comes on top. The width is the template's own.
  EXPECT_EQ(first->Bounds.bottom - first->Bounds.top, size.cy + cards->GetRecordCaptionHeight());
  // Laying out and painting every card again does not lay out the template again.
  relayout();
  shot();
  EXPECT_EQ(cards->Container()->TemplateCalculationCount(), calculations);
  first = card(0);
  EXPECT_EQ(first->CaptionText(), u"1 of 20");
  EXPECT_EQ(card(1)->CaptionText(), u"2 of 20");
}

TEST_F(LayoutViewTest, CollapsedCardShowsOnlyItsCaption) {
  // Record expanding has to be switched on before a record is collapsed, as the other collapsing
  // cases do too.
  cards->OptionsCustomize()->SetRecordExpanding(true);
  relayout();
  // The full height is measured before the collapse, to be compared with the folded height
  // afterwards.
  const int full = card(1)->GetHeight();
  cards->ViewData()->GetRecord(1)->SetExpanded(false);
  Process();
  relayout();
  EXPECT_EQ(card(1)->GetHeight(), cards->GetRecordCaptionHeight());
  EXPECT_LT(card(1)->GetHeight(), full);
  // Without a caption bar there is nothing to collapse to: cards show whole.
  cards->OptionsView()->RecordCaption()->SetVisible(false);
  EXPECT_EQ(cards->GetRecordCaptionHeight(), 0);
}

TEST_F(LayoutViewTest, MillionRecordsLayOutOnlyWhatShows) {
  cards->DataController()->SetRecordCount(1000000);
  relayout();
  EXPECT_EQ(card(0)->CaptionText(), u"1 of 1000000");
  // Only the cards on screen are made.
  EXPECT_LT(records()->Count(), 40);
  // This counts the record objects behind the cards, which must stay near one screenful whatever
  // the record count. The limit is loose on purpose: it tells a hundred from a million, not one
  // card more or less.
  EXPECT_LT(cards->ViewData()->MadeRecordCount(), 100);
  // End goes to the last card, which then shows.
  cards->Site()->SetFocus();
  Process();
  // The key goes to the focused window, so the view's site must hold the focus first.
  win::headless::PressKey(win::VK_END);
  Process();
  EXPECT_EQ(cards->Controller()->FocusedRecordIndex(), 999999);
  relayout();
  TcxGridLayoutViewRecordViewInfo* last =
      static_cast<TcxGridLayoutViewRecordViewInfo*>(records()->GetRealItem(cards->ViewData()->GetRecord(999999)));
  // The card for the last record may not exist if End did not scroll there. The fatal check stops
  // the case before the pointer is used.
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->Calculated());
  EXPECT_EQ(last->CaptionText(), u"1000000 of 1000000");
  // The limit is higher than the one before End, because the jump makes records for a second
  // screenful. Making the records in between would run far past it.
  EXPECT_LT(cards->ViewData()->MadeRecordCount(), 200);
}

TEST_F(LayoutViewTest, ClickOnACardFocusesItsRecord) {
  relayout();
  TcxGridLayoutViewRecordViewInfo* target = card(4);
  ASSERT_TRUE(target->Calculated());
  // The point is the middle of the card's width, four pixels above its bottom edge. It is
  // converted because the simulated mouse takes screen coordinates, while card bounds are relative
  // to the site.
  const ui::TPoint p = cards->Site()->ClientToScreen(
      ui::TPoint{(target->Bounds.left + target->Bounds.right) / 2, target->Bounds.bottom - 4});
  Advance(1000);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(cards->Controller()->FocusedRecordIndex(), 4);
}

TEST_F(LayoutViewTest, ExpandButtonOnTheCaptionFoldsAndUnfoldsTheCard) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  relayout();
  // The card is looked up again on every click, since folding changes the layout and the button's
  // bounds must be those of the moment. The bounds are checked before use, because a button
  // without width would put the click on an edge.
  auto clickButton = [&](int ACard) {
    TcxGridLayoutViewRecordViewInfo* target = card(ACard);
    const ui::TRect b = target->ExpandButtonBounds();
    EXPECT_GT(b.right, b.left);
    // On the caption bar, at its right.
    EXPECT_GE(b.top, target->CaptionBounds().top);
    EXPECT_LE(b.bottom, target->CaptionBounds().bottom);
    EXPECT_GT(b.left, (target->Bounds.left + target->Bounds.right) / 2);
    const ui::TPoint p = cards->Site()->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  };
  const int full = card(1)->GetHeight();
  clickButton(1);
  EXPECT_FALSE(cards->ViewData()->GetRecord(1)->GetExpanded());
  // No relayout call stands between the click and this check, so the click itself must have led to
  // the new layout.
  EXPECT_EQ(card(1)->GetHeight(), cards->GetRecordCaptionHeight());
  // The card below moved up; the card beside did not change.
  EXPECT_EQ(card(2)->Bounds.top, card(1)->Bounds.bottom + records()->RecordSpaceVert());
  // Folding is a matter for one record: the card above keeps its full height, and the heights are
  // not made equal across cards.
  EXPECT_EQ(card(0)->GetHeight(), full);
  clickButton(1);
  EXPECT_TRUE(cards->ViewData()->GetRecord(1)->GetExpanded());
  EXPECT_EQ(card(1)->GetHeight(), full);
  // Without a caption bar a card has no button and shows whole.
  cards->ViewData()->GetRecord(1)->SetExpanded(false);
  cards->OptionsView()->RecordCaption()->SetVisible(false);
  relayout();
  // The record was told to collapse just before, yet it reports itself expanded. While the caption
  // is hidden nothing could unfold the card, so the collapsed state does not count.
  EXPECT_TRUE(cards->ViewData()->GetRecord(1)->GetExpanded());
  // A button that is not there is recognised by bounds of no width.
  EXPECT_EQ(card(1)->ExpandButtonBounds().right - card(1)->ExpandButtonBounds().left, 0);
}

TEST_F(LayoutViewTest, CardsAsTheScreenShowsThem) {
  relayout();
  // What the picture shows: three cards down each column, in record order,
  // each with its caption and its record's values.
  EXPECT_EQ(card(0)->CaptionText(), u"1 of 20");
  // With three cards to a column, cards 0 to 2 fill the first and card 3 opens the second, level
  // with card 0 and to its right.
  EXPECT_EQ(card(3)->CaptionText(), u"4 of 20");
  EXPECT_EQ(card(1)->Bounds.left, card(0)->Bounds.left);
  EXPECT_GT(card(1)->Bounds.top, card(0)->Bounds.bottom);
  EXPECT_GT(card(3)->Bounds.left, card(0)->Bounds.right);
  EXPECT_EQ(card(3)->Bounds.top, card(0)->Bounds.top);
  EXPECT_EQ(card(0)->GridRecord()->GetDisplayText(product->Index()), u"Diesel");
  EXPECT_EQ(card(1)->GridRecord()->GetDisplayText(product->Index()), u"Gasolina");
  // Record 11 holds 100 * 12. Asking by the item's index rather than a plain number ties the check
  // to the litres item.
  EXPECT_EQ(card(11)->GridRecord()->GetDisplayText(litres->Index()), u"1200");
  // The layout item holds the caption as shown, with the separator, while the view item keeps the
  // bare "Produto".
  EXPECT_EQ(product->LayoutItem()->CaptionOptions()->GetText(), u"Produto:");
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_cards_ultraflat", textOptions(200)));
}

TEST_F(LayoutViewTest, CollapsedCardAsTheScreenShowsIt) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  cards->OptionsView()->RecordCaption()->SetDisplayMask(u"Bomba [RecordIndex]");
  cards->ViewData()->GetRecord(1)->SetExpanded(false);
  relayout();
  // The picture: card 2 folded to its caption, card 3 right under it, buttons on every caption.
  EXPECT_EQ(card(1)->CaptionText(), u"Bomba 2");
  EXPECT_EQ(card(1)->GetHeight(), cards->GetRecordCaptionHeight());
  EXPECT_EQ(card(2)->Bounds.top, card(1)->Bounds.bottom + records()->RecordSpaceVert());
  // The room it left takes a fourth card into the first column.
  EXPECT_EQ(card(3)->Col(), 0);
  EXPECT_EQ(card(4)->Col(), 1);
  EXPECT_EQ(card(4)->CaptionText(), u"Bomba 5");
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_cards_collapsed", textOptions(200)));
}

TEST_F(LayoutViewTest, CardsInOffice11AsTheScreenShowsThem) {
  // Native style is switched off first, since otherwise the system theme and not the chosen kind
  // would decide the look.
  grid->LookAndFeel()->SetNativeStyle(false);
  grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11);
  cards->OptionsCustomize()->SetRecordExpanding(true);
  relayout();
  EXPECT_EQ(card(0)->CaptionText(), u"1 of 20");
  EXPECT_EQ(card(2)->CaptionText(), u"3 of 20");
  EXPECT_EQ(card(2)->GridRecord()->GetDisplayText(product->Index()), u"Etanol");
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_cards_office11", textOptions(200)));
}


// ---- stored layouts -----------------------------------------------------------------------------------

namespace {
// The process id in the name keeps test programs running at the same time apart. Within one
// process the cases share the path, so each removes the file when done with it.
std::string layoutViewIniPath() {
  return (std::filesystem::temp_directory_path() / ("gridviews_layout_view_" + std::to_string(getpid()) + ".ini")).string();
}

// Reads the bytes as they are, without newline conversion. A file that cannot be opened gives an
// empty string, which shows up in the callers as a search that finds nothing.
std::string layoutViewReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream closes as the function returns, so the text is on file
// before a caller restores from it.
void layoutViewWriteFile(const std::string& APath, const std::string& AText) {
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  out << AText;
}
}  // namespace

// Every layout item shows one item that names it back, and every item has at most one.
void layoutViewExpectBound(TcxGridLayoutView* AView) {
  // The walk goes from the layout items to the view items and then back, so a link broken at
  // either end is found. View items without a layout item pass, because some cases leave one that
  // way on purpose.
  gridviews::TcxGridLayoutContainer* container = AView->Container();
  std::set<grid::TcxCustomGridTableItem*> shown;
  for (int i = 0; i < container->ManagedItemCount(); ++i) {
    auto* layoutItem = dynamic_cast<gridviews::TcxGridLayoutItem*>(container->ManagedItems(i));
    // The container manages groups as well, and those show no view item.
    if (!layoutItem) continue;
    auto* item = dynamic_cast<TcxGridLayoutViewItem*>(layoutItem->GridViewItem());
    // This must be fatal, as the next line uses the pointer. It ends only this helper, not the
    // case that called it.
    ASSERT_NE(item, nullptr) << rtl::StringToUtf8(layoutItem->Name());
    EXPECT_EQ(item->LayoutItem(), layoutItem) << rtl::StringToUtf8(layoutItem->Name());
    // The insert reports false when the item was seen before, which means two layout items show
    // the same one.
    EXPECT_TRUE(shown.insert(item).second) << rtl::StringToUtf8(layoutItem->Name());
  }
  for (int i = 0; i < AView->ItemCount(); ++i)
    if (gridviews::TcxGridLayoutItem* layoutItem = AView->LayoutItems(i)->LayoutItem())
      EXPECT_EQ(layoutItem->GridViewItem(), AView->LayoutItems(i));
}

int layoutViewLayoutItemCount(TcxGridLayoutView* AView) {
  // Only layout items that stand for view items are counted; groups and the root fail the cast.
  int count = 0;
  for (int i = 0; i < AView->Container()->ManagedItemCount(); ++i)
    if (dynamic_cast<gridviews::TcxGridLayoutItem*>(AView->Container()->ManagedItems(i))) ++count;
  return count;
}

// Replaces the first AWhat after AAfter; the case fails when either is missing.
bool layoutViewReplace(std::string& AText, const std::string& AAfter, const std::string& AWhat,
                       const std::string& AWith) {
  const size_t from = AText.find(AAfter);
  if (from == std::string::npos) return false;
  // The search starts at the beginning of AAfter and is not bound to one section. It can therefore
  // match within the rest of a heading line, as the case that changes a stored class name needs,
  // and it can also run on into later sections.
  const size_t at = AText.find(AWhat, from);
  if (at == std::string::npos) return false;
  AText.replace(at, AWhat.size(), AWith);
  return true;
}

// The template's items are named after the view: renaming the view renames
// them (one the user named otherwise keeps its name), and a layout stored
// under the new name restores the template.
TEST_F(LayoutViewTest, RenamedViewRenamesItsTemplatesItems) {
  layout::TdxLayoutContainer* container = cards->Container();
  pump->LayoutItem()->SetName(u"liBomba");
  // Names are recorded by position, so the comparison below also relies on the rename leaving the
  // order of the items alone.
  std::vector<std::string> before;
  for (int i = 0; i < container->AbsoluteItemCount(); ++i)
    before.push_back(rtl::StringToUtf8(container->AbsoluteItems(i)->Name()));
  ASSERT_GE(before.size(), 3u);
  // Searching backwards from position 0 is a test for a prefix. Two names match, those of product
  // and litres; pump's was changed just above and no longer starts with the view's name.
  ASSERT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& AName) { return AName.rfind("lvPumps", 0) == 0; }), 2);

  cards->SetName(u"lvBombas");
  for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
    const std::string& old = before[static_cast<size_t>(i)];
    SCOPED_TRACE(old);
    const std::string now = rtl::StringToUtf8(container->AbsoluteItems(i)->Name());
    // The prefix lvPumps has seven characters, so lvPumpsLayoutItem1 becomes lvBombas plus
    // LayoutItem1. A name without the prefix must come through unchanged.
    EXPECT_EQ(now, old.rfind("lvPumps", 0) == 0 ? "lvBombas" + old.substr(7) : old);
  }
  EXPECT_EQ(pump->LayoutItem()->Name(), u"liBomba");

  rtl::TMemoryStream stream;
  cards->StoreTo(String(), &stream, core::TcxStorageType::stStream, {}, u"", u"");
  // The order is disturbed after storing; otherwise the restore could do nothing and the checks
  // would still hold.
  litres->LayoutItem()->SetIndex(0);
  ASSERT_EQ(container->Root()->Items(0), litres->LayoutItem());
  // Storing leaves the stream at its end, so it has to go back to the start before it can be read.
  stream.SetPosition(0);
  cards->RestoreFrom(String(), &stream, core::TcxStorageType::stStream, false, false, {}, u"", u"");
  relayout();
  EXPECT_EQ(container->Root()->Items(0), product->LayoutItem());
  EXPECT_EQ(container->Root()->Items(2), litres->LayoutItem());
}

// The template, the items' captions and which items show come back from an
// INI file and from a stream alike.
TEST_F(LayoutViewTest, StoredLayoutBringsBackTemplateCaptionsAndVisibility) {
  for (const core::TcxStorageType type : {core::TcxStorageType::stIniFile, core::TcxStorageType::stStream}) {
    SCOPED_TRACE(static_cast<int>(type));
    // The state to be stored differs from the usual one in three ways: an item hidden, a caption
    // changed and litres moved to the front.
    pump->SetVisible(false);
    product->SetCaption(u"Combustível");
    litres->LayoutItem()->SetIndex(0);
    const std::string path = layoutViewIniPath();
    rtl::TMemoryStream stream;
    const bool ini = type == core::TcxStorageType::stIniFile;
    // Storage goes either to a file or to a stream, so one of the two arguments is empty or null,
    // depending on the type.
    cards->StoreTo(ini ? rtl::S(path) : String(), ini ? nullptr : &stream, type, {}, u"", u"");
    if (ini) { EXPECT_NE(layoutViewReadFile(path).find("[lvPumps/Layout/_Root: TdxLayoutGroup]"), std::string::npos); }

    // Each of the three changes is undone, so what is found after the restore can only have come
    // from the store.
    pump->SetVisible(true);
    product->SetCaption(u"Produto");
    product->LayoutItem()->SetIndex(0);
    ASSERT_EQ(cards->Container()->Root()->Count(), 3);
    stream.SetPosition(0);
    cards->RestoreFrom(ini ? rtl::S(path) : String(), ini ? nullptr : &stream, type, false, false, {}, u"", u"");
    // The file goes before the checks, because a fatal one would leave the case and the file
    // behind.
    std::remove(path.c_str());

    EXPECT_FALSE(pump->Visible());
    ASSERT_NE(pump->LayoutItem(), nullptr);
    EXPECT_EQ(pump->LayoutItem()->Parent(), nullptr);
    EXPECT_EQ(product->Caption(), u"Combustível");
    // The hidden pump takes up no place under the root. The count is fatal since the next lines
    // index into the root.
    ASSERT_EQ(cards->Container()->Root()->Count(), 2);
    EXPECT_EQ(cards->Container()->Root()->Items(0), litres->LayoutItem());
    EXPECT_EQ(cards->Container()->Root()->Items(1), product->LayoutItem());
    layoutViewExpectBound(cards);
    // The cards show what was restored.
    relayout();
    EXPECT_EQ(product->LayoutItem()->Caption(), u"Combustível:");
    shot();
    // The next pass hides pump itself and should start with it visible.
    pump->SetVisible(true);
  }
}

// A stored sort order is taken only as 0, 1 or 2; anything else changes nothing.
TEST_F(LayoutViewTest, StoredSortOrderOutsideItsRangeChangesNothing) {
  // Accepted values start from a different order, so the change is visible. Refused ones, such as
  // 7 and -1, expect the order they started from. Quoted text is refused as well, even when it
  // spells the name of an order.
  struct Case {
    const char* stored;
    data::TdxSortOrder before;
    data::TdxSortOrder after;
  };
  const Case cases[] = {
      {"0", data::soAscending, data::soNone},       {"1", data::soNone, data::soAscending},
      {"2", data::soNone, data::soDescending},      {"7", data::soAscending, data::soAscending},
      {"-1", data::soDescending, data::soDescending}, {"\"soAscending\"", data::soNone, data::soNone},
      {"\"\"", data::soDescending, data::soDescending},
  };
  const std::string path = layoutViewIniPath();
  // The replacement below looks for SortOrder=0, so the file must be written while product is
  // unsorted.
  product->SetSortOrder(data::soNone);
  cards->StoreTo(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, {}, u"", u"");
  const std::string stored = layoutViewReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string text = stored;
    // The search begins at product's own section, because other items may store the same setting.
    // For the row "7" the line turns from SortOrder=0 into SortOrder=7.
    ASSERT_TRUE(layoutViewReplace(text, "[lvPumps/lvPumpsItem1:", "SortOrder=0", std::string("SortOrder=") + c.stored));
    layoutViewWriteFile(path, text);
    product->SetSortOrder(c.before);
    cards->RestoreFrom(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, false, false, {}, u"", u"");
    EXPECT_EQ(product->SortOrder(), c.after);
    layoutViewExpectBound(cards);
  }
  std::remove(path.c_str());
}

// A stored layout item naming an item that is gone is freed; one naming an
// item that another layout item already shows is freed once all are bound.
TEST_F(LayoutViewTest, StoredLayoutItemsNamingNoItemOrOneTwiceAreFreed) {
  // Each row rewrites one stored reference and says which items should still have a place. In the
  // second row litres' place claims pump: pump keeps one place and litres ends with none. An empty
  // name, in contrast, costs product nothing.
  struct Case {
    const char* name;
    std::string from, to;
    bool productShown, pumpShown, litresShown;
  };
  const Case cases[] = {
      {"missing item", "GridViewItem=\"lvPumpsItem2\"", "GridViewItem=\"lvGone\"", true, false, true},
      {"item twice", "GridViewItem=\"lvPumpsItem3\"", "GridViewItem=\"lvPumpsItem2\"", true, true, false},
      {"empty name", "GridViewItem=\"lvPumpsItem1\"", "GridViewItem=\"\"", true, true, true},
  };
  const std::string path = layoutViewIniPath();
  cards->StoreTo(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, {}, u"", u"");
  const std::string stored = layoutViewReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = stored;
    ASSERT_TRUE(layoutViewReplace(text, "[lvPumps/Layout/", c.from, c.to));
    layoutViewWriteFile(path, text);
    cards->RestoreFrom(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, false, false, {}, u"", u"");
    layoutViewExpectBound(cards);
    EXPECT_EQ(product->LayoutItem() != nullptr, c.productShown);
    EXPECT_EQ(pump->LayoutItem() != nullptr, c.pumpShown);
    EXPECT_EQ(litres->LayoutItem() != nullptr, c.litresShown);
    // Counting catches a layout item that was left behind unbound. For the missing item this is 1
    // + 0 + 1 = 2.
    EXPECT_EQ(layoutViewLayoutItemCount(cards), int(c.productShown) + int(c.pumpShown) + int(c.litresShown));
    relayout();
    shot();
    // Back to one layout item per item for the next case.
    for (TcxGridLayoutViewItem* item : {product, pump, litres}) {
      if (item->LayoutItem()) continue;
      auto* layoutItem = static_cast<gridviews::TcxGridLayoutItem*>(
          cards->Container()->CreateItem(gridviews::TcxGridLayoutItem::classInfo(), cards->Container()->Root()));
      // The replacement is marked as the view's own and not as one the user made, before it is
      // tied to its item.
      layoutItem->SetIsUserDefined(false);
      item->SetLayoutItem(layoutItem);
    }
    // This store only proves that the repair worked, with all three items named again. The next
    // case edits the text saved before the loop, not this one.
    cards->StoreTo(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, {}, u"", u"");
    text = layoutViewReadFile(path);
    for (const char* name : {"lvPumpsItem1", "lvPumpsItem2", "lvPumpsItem3"})
      EXPECT_NE(text.find(std::string("GridViewItem=\"") + name + "\""), std::string::npos) << name;
  }
  std::remove(path.c_str());
}

// A stream cut anywhere, or naming a class that is no layout item, leaves
// the template, the items and their captions as they were.
TEST_F(LayoutViewTest, StoredLayoutThatCannotBeReadChangesNothing) {
  pump->SetVisible(false);
  product->SetCaption(u"Combustível");
  rtl::TMemoryStream stream;
  cards->StoreTo(String(), &stream, core::TcxStorageType::stStream, {}, u"", u"");
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  // Beyond 64 bytes the five cuts are sure to differ and to rise. A stream of 90 bytes would be
  // cut at 1, 8, 30, 45 and 89.
  ASSERT_GT(bytes.size(), 64u);
  // The live state is made unlike the stored one, so a restore that applied even part of the
  // damaged data would show.
  pump->SetVisible(true);
  product->SetCaption(u"Produto");
  litres->LayoutItem()->SetIndex(0);
  for (const size_t cut : {size_t(1), size_t(8), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    rtl::TBytesStream in(rtl::TBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    // The restore may report the damage or return quietly; both are accepted. What counts is the
    // state checked afterwards, and it is the same for every cut, as nothing is reset between
    // them.
    try {
      cards->RestoreFrom(String(), &in, core::TcxStorageType::stStream, false, false, {}, u"", u"");
    } catch (const rtl::Exception&) {
      // The storage's own report of the damage.
    }
    EXPECT_TRUE(pump->Visible());
    EXPECT_EQ(product->Caption(), u"Produto");
    ASSERT_EQ(cards->Container()->Root()->Count(), 3);
    EXPECT_EQ(cards->Container()->Root()->Items(0), litres->LayoutItem());
    EXPECT_EQ(pump->LayoutItem()->Parent(), cards->Container()->Root());
    layoutViewExpectBound(cards);
  }
  // A stored child of a class that is no layout item is skipped.
  const std::string path = layoutViewIniPath();
  cards->StoreTo(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, {}, u"", u"");
  std::string text = layoutViewReadFile(path);
  // The heading of litres' layout item is changed to name the view's class, which exists but is no
  // layout item.
  ASSERT_TRUE(layoutViewReplace(text, "[lvPumps/Layout/lvPumpsLayoutItem3", ": TcxGridLayoutItem]", ": TcxGridLayoutView]"));
  layoutViewWriteFile(path, text);
  // The restore is allowed to make children here, so the stored class name really comes into play.
  EXPECT_NO_THROW(
      cards->RestoreFrom(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, true, false, {}, u"", u""));
  std::remove(path.c_str());
  layoutViewExpectBound(cards);
  EXPECT_EQ(product->LayoutItem()->Parent(), cards->Container()->Root());
}

// A store without the template, restored with unstored children deleted,
// leaves the view its template and every item its place.
TEST_F(LayoutViewTest, StoreWithoutTheTemplateKeepsIt) {
  const std::string path = layoutViewIniPath();
  cards->StoreTo(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, {}, u"", u"");
  std::string text = layoutViewReadFile(path);
  const size_t at = text.find("[lvPumps/Layout");
  ASSERT_NE(at, std::string::npos);
  // Everything from the template's first section to the end of the file goes, so what is left are
  // the sections written before it.
  text.erase(at);
  layoutViewWriteFile(path, text);
  gridviews::TcxGridLayoutContainer* container = cards->Container();
  cards->RestoreFrom(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, true, true, {}, u"", u"");
  std::remove(path.c_str());
  // The same container object must survive, since deleting unstored children could otherwise take
  // it as one that the store does not know.
  EXPECT_EQ(cards->Container(), container);
  EXPECT_EQ(cards->ItemCount(), 3);
  EXPECT_EQ(container->Root()->Count(), 3);
  layoutViewExpectBound(cards);
  relayout();
  shot();
}

// The groups the user made in the template come back from the view's own
// store in the same objects, with their items, whether the restore may make
// children or not; one put aside (no parent) stays aside. The store after
// the restore is the store before it.
TEST_F(LayoutViewTest, StoredLayoutKeepsTheUsersGroups) {
  gridviews::TcxGridLayoutContainer* container = cards->Container();
  layout::TdxCustomLayoutGroup* group = container->CreateGroup(nullptr, container->Root());
  group->SetCaption(u"Abastecimento");
  pump->LayoutItem()->SetParent(group);
  litres->LayoutItem()->SetParent(group);
  // With no parent given, the group belongs to the container but stands outside the tree, like the
  // place of a hidden item.
  layout::TdxCustomLayoutGroup* aside = container->CreateGroup(nullptr, nullptr);
  aside->SetCaption(u"Reserva");
  aside->SetHidden(true);
  ASSERT_TRUE(group->IsUserDefined());
  ASSERT_TRUE(aside->IsUserDefined());
  // The names are copied now, because the lookups after a restore must not read them from groups
  // that might be gone.
  const String groupName = group->Name(), asideName = aside->Name();
  for (const core::TcxStorageType type : {core::TcxStorageType::stIniFile, core::TcxStorageType::stStream})
    for (const bool creating : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << " creating " << creating);
      const bool ini = type == core::TcxStorageType::stIniFile;
      const std::string path = layoutViewIniPath();
      rtl::TMemoryStream stored, again;
      // The stream is written in the INI passes too, where it serves only as the reference for the
      // comparison at the end.
      cards->StoreTo(u"", &stored, core::TcxStorageType::stStream, {}, u"", u"");
      if (ini) cards->StoreTo(rtl::S(path), nullptr, type, {}, u"", u"");
      stored.SetPosition(0);
      cards->RestoreFrom(ini ? rtl::S(path) : String(), ini ? nullptr : &stored, type, creating, false, {}, u"", u"");
      std::remove(path.c_str());

      // Comparing the pointers comes first and is fatal: if the restore had freed the group and
      // made a new one, the checks below would read a freed object.
      ASSERT_EQ(container->FindItem(groupName), group) << "the group is the same object";
      ASSERT_EQ(container->FindItem(asideName), aside);
      EXPECT_EQ(group->Parent(), container->Root());
      EXPECT_EQ(group->Caption(), u"Abastecimento");
      EXPECT_EQ(pump->LayoutItem()->Parent(), group);
      EXPECT_EQ(litres->LayoutItem()->Parent(), group);
      EXPECT_TRUE(pump->Visible());
      EXPECT_TRUE(litres->Visible());
      EXPECT_EQ(aside->Parent(), nullptr);
      EXPECT_EQ(aside->Caption(), u"Reserva");
      EXPECT_TRUE(aside->Hidden());
      layoutViewExpectBound(cards);
      cards->StoreTo(u"", &again, core::TcxStorageType::stStream, {}, u"", u"");
      // The size is compared apart from the bytes, which gives a short message when the lengths
      // differ.
      EXPECT_EQ(again.Size(), stored.Size());
      EXPECT_EQ(std::string(static_cast<const char*>(again.Memory()), static_cast<size_t>(again.Size())),
                std::string(static_cast<const char*>(stored.Memory()), static_cast<size_t>(stored.Size())));
    }
}

// The place of a designed item of a detail pattern cannot be deleted on its
// own; the item, the view, or a view that is not designed takes it freely.
TEST_F(LayoutViewTest, InternalLayoutItemOfADesignedPatternIsNotDeleted) {
  // SetDesigning is not open to outside callers. Taking its address through a derived class is
  // allowed, and the resulting pointer has the base class's type, so it can be called on any
  // component.
  struct Design : rtl::TComponent {
    static void Set(rtl::TComponent* AComponent, bool AValue) {
      void (rtl::TComponent::*set)(bool, bool) = &Design::SetDesigning;
      (AComponent->*set)(AValue, true);
    }
  };
  grid::TcxGridLevel* detailLevel = level->Add();
  auto* detail = grid->CreateView<TcxGridLayoutView>();
  detail->SetName(u"lvDetail");
  detailLevel->SetGridView(detail);
  // The refusal applies to patterns, so the case means nothing unless the view on the detail level
  // is one.
  ASSERT_TRUE(detail->IsPattern());
  TcxGridLayoutViewItem* a = detail->CreateItem();
  TcxGridLayoutViewItem* b = detail->CreateItem();
  // Only a is marked as designed. The other item stays unmarked and shows further down that a
  // pattern alone does not prevent deletion.
  Design::Set(a, true);
  gridviews::TcxGridLayoutItem* place = a->LayoutItem();
  ASSERT_NE(place, nullptr);
  try {
    place->Free();
    // This line is reached only if Free did not throw. The failure it records is not an exception,
    // so the handler below does not swallow it.
    ADD_FAILURE() << "deleted";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), u"Can't delete internal component");
  }
  // Nothing of it was torn down.
  EXPECT_EQ(a->LayoutItem(), place);
  EXPECT_EQ(place->GridViewItem(), a);
  EXPECT_EQ(place->Parent(), detail->Container()->Root());
  // The refusal has to come before destruction starts; a component already marked as being
  // destroyed would be of no use even with its links intact.
  EXPECT_FALSE(place->ComponentState().contains(rtl::TComponentStateItem::csDestroying));
  // Outside design, and in a view that is no pattern, it goes.
  b->LayoutItem()->Free();
  EXPECT_EQ(b->LayoutItem(), nullptr);
  // Here the item is designed but its view is no pattern, the opposite of the pairing just tried.
  Design::Set(pump, true);
  pump->LayoutItem()->Free();
  EXPECT_EQ(pump->LayoutItem(), nullptr);
  // The designed item itself, and then the whole view, take their places along.
  const int before = layoutViewLayoutItemCount(detail);
  a->Free();
  // The count before no longer includes b's place, so the drop of one is a's alone.
  EXPECT_EQ(layoutViewLayoutItemCount(detail), before - 1);
  TcxGridLayoutViewItem* c = detail->CreateItem();
  Design::Set(c, true);
  // The view is taken off its level before it is freed. It still holds the designed item c, whose
  // place must not stop the whole view from going.
  detailLevel->SetGridView(nullptr);
  EXPECT_NO_THROW(detail->Free());
}

}  // namespace
}  // namespace gridviews_test
