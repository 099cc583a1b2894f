// Cards of the layout view with a template of two groups: each card's own
// layout state (a group folded in one card only), what each card draws, the
// hit tests of a card's parts and the caption's double click, by mouse.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/gridviews/cxGridLayoutViewStyles.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "tests/gridviews/gridviews_layout_view_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewItem;
using gridviews::TcxGridLayoutViewRecord;
using gridviews::TcxGridLayoutViewRecordViewInfo;

class LayoutCardsTest : public LayoutViewFixture {
 protected:
  void SetUp() override {
    LayoutViewFixture::SetUp();
    cards->SetName(u"lvFuel");
    // Columns of cards from the top left, as these cases were written for.
    cards->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmMultiColumn);
    cards->OptionsView()->SetCenterRecords(false);
    product = addItem("Produto");
    pump = addItem("Bomba");
    litres = addItem("Litros");
    price = addItem("Preco");
    // The template: the product alone, then a group "Abastecimento" with pump
    // and litres that can fold, then the price.
    layout::TdxLayoutContainer* container = cards->Container();
    supply = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
    supply->SetCaption(u"Abastecimento");
    supply->ButtonOptions()->SetShowExpandButton(true);
    supply->SetIndex(1);
    pump->LayoutItem()->SetParent(supply);
    litres->LayoutItem()->SetParent(supply);
    const char* products[] = {"Diesel", "Gasolina", "Etanol"};
    cards->DataController()->SetRecordCount(20);
    for (int r = 0; r < 20; ++r) {
      cards->DataController()->SetValue(r, 0, rtl::Variant(rtl::S(products[r % 3])));
      cards->DataController()->SetValue(r, 1, rtl::Variant(rtl::IntToStr(r + 1)));
      cards->DataController()->SetValue(r, 2, rtl::Variant(rtl::IntToStr(100 * (r + 1))));
      cards->DataController()->SetValue(r, 3, rtl::Variant(rtl::IntToStr(5 + r % 4)));
    }
    level->SetGridView(cards);
    grid->SetBounds(0, 0, 620, 440);
    Process();
    relayout();
  }
  TcxGridLayoutViewRecord* record(int AIndex) {
    return static_cast<TcxGridLayoutViewRecord*>(cards->ViewData()->GetRecord(AIndex));
  }
  void relayout() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
  }
  // The group's view info in a card's own layout.
  layout::TdxLayoutGroupViewInfo* supplyIn(int ACard) {
    layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
    if (!card(ACard)->LayoutViewInfo()->FindItemViewInfo(supply, viewInfo)) return nullptr;
    return dynamic_cast<layout::TdxLayoutGroupViewInfo*>(viewInfo);
  }
  ui::TRect supplyButtonIn(int ACard) {
    layout::TdxLayoutGroupViewInfo* group = supplyIn(ACard);
    if (!group || !group->ButtonsViewInfo()) return ui::TRect{};
    for (int i = 0; i < group->ButtonsViewInfo()->GetButtonViewInfoCount(); ++i) {
      layout::TdxLayoutGroupButtonViewInfo* button = group->ButtonsViewInfo()->GetButtonViewInfos(i);
      if (button->IsExpandButton()) return button->BoundsRect();
    }
    return ui::TRect{};
  }
  void clickAt(const ui::TPoint& AClientPoint) {
    const ui::TPoint p = cards->Site()->ClientToScreen(AClientPoint);
    // Apart enough from the last click not to make a double click.
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  void doubleClickAt(const ui::TPoint& AClientPoint) {
    const ui::TPoint p = cards->Site()->ClientToScreen(AClientPoint);
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    for (int i = 0; i < 2; ++i) {
      win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
      win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    }
    Process();
  }
  static ui::TPoint centre(const ui::TRect& R) { return ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  int height(int ACard) { return card(ACard)->Bounds.bottom - card(ACard)->Bounds.top; }

  TcxGridLayoutViewItem* product = nullptr;
  TcxGridLayoutViewItem* pump = nullptr;
  TcxGridLayoutViewItem* litres = nullptr;
  TcxGridLayoutViewItem* price = nullptr;
  layout::TdxLayoutGroup* supply = nullptr;
};

TEST_F(LayoutCardsTest, CardsHoldingTheTemplatesStateShareOneCalculation) {
  ASSERT_GE(records()->PartVisibleCount(), 4);
  const int calculations = cards->DefaultLayoutCalculationCount();
  EXPECT_GE(calculations, 1);
  // Every card is laid out as the template and stores nothing of its own.
  for (int i = 0; i < records()->PartVisibleCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(card(i)->IsDefaultCloneData());
    EXPECT_FALSE(record(i)->HasCloneData());
    EXPECT_EQ(height(i), height(0));
    ASSERT_NE(supplyIn(i), nullptr);
    EXPECT_TRUE(supplyIn(i)->IsExpanded());
  }
  // Two groups with clone data (the root and "Abastecimento"): 5 bytes each.
  EXPECT_EQ(cards->DefaultCloneData()->Size(), 10);
  relayout();
  shot();
  EXPECT_EQ(cards->DefaultLayoutCalculationCount(), calculations);
}

TEST_F(LayoutCardsTest, FoldingAGroupInOneCardChangesOnlyThatCard) {
  // Two cards down each column: card 1 under card 0, card 2 beside them.
  cards->OptionsView()->SetMaxRowCount(2);
  relayout();
  ASSERT_EQ(card(1)->Col(), 0);
  ASSERT_EQ(card(2)->Col(), 1);
  const int full = height(0);
  const int besideTop = card(2)->Bounds.top;
  const int belowTop = card(1)->Bounds.top;
  const ui::TRect button = supplyButtonIn(0);
  ASSERT_GT(button.right, button.left);
  clickAt(centre(button));
  // The record keeps its state; the template and the other cards do not change.
  EXPECT_TRUE(record(0)->HasCloneData());
  EXPECT_FALSE(record(1)->HasCloneData());
  EXPECT_FALSE(record(2)->HasCloneData());
  EXPECT_TRUE(supply->Expanded());
  ASSERT_NE(supplyIn(0), nullptr);
  EXPECT_FALSE(supplyIn(0)->IsExpanded());
  EXPECT_TRUE(supplyIn(1)->IsExpanded());
  EXPECT_FALSE(card(0)->IsDefaultCloneData());
  EXPECT_TRUE(card(1)->IsDefaultCloneData());
  // The card got shorter and the view was laid out anew: the card below moved up.
  EXPECT_LT(height(0), full);
  EXPECT_EQ(height(1), full);
  EXPECT_EQ(card(1)->Bounds.top, card(0)->Bounds.bottom + records()->RecordSpaceVert());
  EXPECT_LT(card(1)->Bounds.top, belowTop);
  EXPECT_EQ(card(2)->Bounds.top, besideTop);
  // Cards made anew (another layout of the view) still show the record's state.
  relayout();
  EXPECT_FALSE(supplyIn(0)->IsExpanded());
  EXPECT_LT(height(0), full);
  // And when the grid is resized, which lays the view out anew.
  grid->SetBounds(0, 0, 600, 430);
  Process();
  relayout();
  EXPECT_FALSE(supplyIn(0)->IsExpanded());
  EXPECT_TRUE(record(0)->HasCloneData());
  // The record keeps it while its card is scrolled away and back.
  cards->Controller()->SetTopRecordIndex(4);
  relayout();
  cards->Controller()->SetTopRecordIndex(0);
  relayout();
  EXPECT_FALSE(supplyIn(0)->IsExpanded());
  // Unfolding it by mouse again gives the template's layout back.
  clickAt(centre(supplyButtonIn(0)));
  EXPECT_TRUE(supplyIn(0)->IsExpanded());
  EXPECT_TRUE(card(0)->IsDefaultCloneData());
  EXPECT_EQ(height(0), full);
}

// Pixels of one colour within a rectangle of one picture of the site.
int layoutCardsCount(const gdi::ImageBGRA& AImage, const ui::TRect& R, std::uint32_t ARgb) {
  int n = 0;
  for (int y = std::max(0, R.top); y < std::min(R.bottom, AImage.height); ++y)
    for (int x = std::max(0, R.left); x < std::min(R.right, AImage.width); ++x)
      if ((AImage.at(x, y) & 0xFFFFFF) == ARgb) ++n;
  return n;
}

TEST_F(LayoutCardsTest, FocusedCardFocusedItemAndHotItemShowByMouse) {
  cards->OptionsSelection()->SetCellSelect(true);
  // What the focus looks like: a click focuses without opening an editor over the value.
  cards->OptionsBehavior()->SetImmediateEditor(false);
  lookandfeel::TcxCustomLookAndFeelPainter* p = cards->LookAndFeelPainter();
  const std::uint32_t selection = rgbOf(p->DefaultSelectionColor());
  const std::uint32_t separator = rgbOf(p->DefaultSeparatorColor());
  ASSERT_NE(selection, separator);
  auto site = [&] {
    cards->Site()->Invalidate();
    Process();
    return win::headless::Screenshot(cards->Site()->Handle());
  };
  auto textOf = [&](int ACard, TcxGridLayoutViewItem* AItem) {
    for (const gridviews::TcxGridLayoutViewCardText& t : card(ACard)->CardTexts())
      if (t.Item == AItem) return t;
    ADD_FAILURE() << "no text of the item";
    return gridviews::TcxGridLayoutViewCardText{};
  };
  auto outline = [&](const gdi::ImageBGRA& AImage, int ACard) {
    const ui::TRect b = card(ACard)->Bounds;
    return AImage.at(b.left, (b.top + b.bottom) / 2) & 0xFFFFFF;
  };
  // Before any click no card is selected: every outline is the separator's.
  gdi::ImageBGRA shot0 = site();
  EXPECT_EQ(outline(shot0, 0), separator);
  EXPECT_EQ(outline(shot0, 1), separator);

  // A click on card 1's litres value focuses the grid, the card and the item.
  const ui::TRect value = textOf(1, litres).ValueBounds;
  clickAt(ui::TPoint{value.right - 4, (value.top + value.bottom) / 2});
  ASSERT_TRUE(cards->IsControlFocused());
  EXPECT_EQ(cards->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(cards->Controller()->FocusedItem(), litres);
  EXPECT_EQ(card(1)->RecordState(), lookandfeel::TcxButtonState::cxbsHot);
  EXPECT_EQ(card(0)->RecordState(), lookandfeel::TcxButtonState::cxbsNormal);
  gdi::ImageBGRA shot1 = site();
  EXPECT_EQ(outline(shot1, 1), selection);
  EXPECT_EQ(outline(shot1, 0), separator);
  // The focused card's group frame is drawn as every other card's: the
  // selected caption's fill left the brush in the frame's colour.
  const std::uint32_t frame = rgbOf(ui::clHighlight);
  const ui::TRect group1 = supplyIn(1)->Bounds();
  EXPECT_EQ(shot1.at(group1.left, group1.bottom - 1) & 0xFFFFFF, frame);
  EXPECT_EQ(shot1.at(group1.right - 1, group1.bottom - 1) & 0xFFFFFF, frame);
  EXPECT_EQ(layoutCardsCount(shot1, supplyIn(0)->Bounds(), frame), layoutCardsCount(shot1, group1, frame) -
                                                                      layoutCardsCount(shot1, value, frame));
  // Only the focused item's value is drawn selected, and only in the focused card.
  const int area = (value.right - value.left) * (value.bottom - value.top);
  EXPECT_GT(layoutCardsCount(shot1, value, selection), area / 2);
  EXPECT_EQ(layoutCardsCount(shot1, textOf(1, pump).ValueBounds, selection), 0);
  EXPECT_EQ(layoutCardsCount(shot1, textOf(0, litres).ValueBounds, selection), 0);
  // The key moves the focused item: Up goes to the pump, whose value is now selected.
  win::headless::PressKey(win::VK_UP);
  Process();
  EXPECT_EQ(cards->Controller()->FocusedItem(), pump);
  gdi::ImageBGRA shot2 = site();
  EXPECT_EQ(layoutCardsCount(shot2, textOf(1, litres).ValueBounds, selection), 0);
  EXPECT_GT(layoutCardsCount(shot2, textOf(1, pump).ValueBounds, selection), 0);

  // The item under the mouse shows its caption in the hot item's style.
  rtl::TComponent owner(nullptr);
  auto* hot = rtl::Create<lookandfeel::TcxStyle>(&owner);
  hot->SetColor(ui::clYellow);
  cards->Styles()->SetItemHottrack(hot);
  relayout();
  const std::uint32_t yellow = rgbOf(ui::clYellow);
  const ui::TRect caption = textOf(2, product).CaptionBounds;
  ASSERT_GT(caption.right, caption.left);
  const ui::TPoint over = cards->Site()->ClientToScreen(centre(textOf(2, product).ValueBounds));
  win::headless::MouseMove(over.x, over.y);
  Process();
  gdi::ImageBGRA shot3 = site();
  EXPECT_GT(layoutCardsCount(shot3, caption, yellow), 0);
  EXPECT_EQ(layoutCardsCount(shot3, textOf(2, pump).CaptionBounds, yellow), 0);
  EXPECT_EQ(layoutCardsCount(shot3, textOf(0, product).CaptionBounds, yellow), 0);
  // The picture: card 2 of 20 framed in the selection's colour, its pump value
  // selected, card 3's "Produto:" on yellow.
  EXPECT_EQ(card(1)->CaptionText(), u"2 of 20");
  EXPECT_EQ(textOf(1, pump).Value, u"2");
  EXPECT_EQ(textOf(2, product).Caption, u"Produto:");
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_cards_focused_hot", textOptions(200)));
  // Off the items (the background below the cards) nothing is hot.
  const ui::TPoint away = cards->Site()->ClientToScreen(ui::TPoint{5, cards->Site()->ClientHeight() - 5});
  win::headless::MouseMove(away.x, away.y);
  Process();
  EXPECT_EQ(layoutCardsCount(site(), caption, yellow), 0);
  // Without hot tracking the style is not used.
  cards->OptionsBehavior()->SetItemHotTrack(false);
  relayout();
  win::headless::MouseMove(over.x, over.y);
  Process();
  EXPECT_EQ(layoutCardsCount(site(), caption, yellow), 0);
  cards->Styles()->SetItemHottrack(nullptr);
}

// The focused value's dotted frame has its dots where a direct paint puts
// them when the card is drawn from its picture, wherever the card stands:
// the pattern follows the view's pixels, not the picture's. The first card of
// the first column and the second, and the first of the second column, focused
// with the view's indent from 4 to 7 pixels: corners at even and odd places.
TEST_F(LayoutCardsTest, AFocusedCardsPictureShowsItsDottedFrameAsADirectPaint) {
  cards->OptionsSelection()->SetCellSelect(true);
  cards->OptionsBehavior()->SetImmediateEditor(false);
  cards->Site()->SetFocus();
  Process();
  ASSERT_TRUE(cards->IsControlFocused());
  gridviews::TcxGridLayoutViewCardPictures* pictures = cards->CardPictures();
  auto paint = [&] {
    cards->Site()->Invalidate();
    Process();
    return win::headless::Screenshot(cards->Site()->Handle());
  };
  auto differing = [](const gdi::ImageBGRA& A, const gdi::ImageBGRA& B, const ui::TRect& R) {
    int n = 0;
    for (int y = std::max(0, R.top); y < std::min(R.bottom, A.height); ++y)
      for (int x = std::max(0, R.left); x < std::min(R.right, A.width); ++x)
        n += (A.at(x, y) & 0xFFFFFF) != (B.at(x, y) & 0xFFFFFF);
    return n;
  };
  bool oddSum = false, evenSum = false, oddX = false, oddY = false;
  for (int indent = 4; indent <= 7; ++indent) {
    cards->OptionsView()->SetRecordIndent(indent);
    relayout();
    // The first card of the second column.
    int second = -1;
    for (int i = 1; i < records()->Count() && second < 0; ++i)
      if (card(i)->Bounds.left > card(0)->Bounds.left) second = i;
    ASSERT_GT(second, 1);
    for (int focused : {0, 1, second}) {
      cards->Controller()->SetFocusedRecordIndex(focused);
      cards->Controller()->SetFocusedItem(litres);
      Process();
      const ui::TRect b = card(focused)->Bounds;
      SCOPED_TRACE(testing::Message() << "indent " << indent << ", card " << focused << " at " << b.left << ","
                                      << b.top);
      ASSERT_TRUE(cards->IsItemCellSelected(record(focused), litres));
      ((b.left + b.top) % 2 ? oddSum : evenSum) = true;
      oddX |= b.left % 2 != 0;
      oddY |= b.top % 2 != 0;
      // Painted straight onto the view, then into its picture, then from it.
      pictures->Clear();
      const gdi::ImageBGRA direct = paint();
      const int painted = pictures->PaintCount();
      const gdi::ImageBGRA intoPicture = paint();
      EXPECT_GT(pictures->PaintCount(), painted);
      const gdi::ImageBGRA fromPicture = paint();
      EXPECT_EQ(differing(direct, intoPicture, b), 0);
      EXPECT_EQ(differing(direct, fromPicture, b), 0);
      // The frame is there: the value's edge is not all one colour.
      ui::TRect value{};
      for (const gridviews::TcxGridLayoutViewCardText& t : card(focused)->CardTexts())
        if (t.Item == litres) value = t.ValueBounds;
      ASSERT_GT(value.right, value.left);
      EXPECT_NE(direct.at(value.left + 2, value.top) & 0xFFFFFF, direct.at(value.left + 3, value.top) & 0xFFFFFF);
    }
  }
  EXPECT_TRUE(oddSum && evenSum && oddX && oddY);
}

TEST_F(LayoutCardsTest, GroupStylesPerRecordGiveEachCardItsOwnLook) {
  rtl::TComponent owner(nullptr);
  auto* aqua = rtl::Create<lookandfeel::TcxStyle>(&owner);
  aqua->SetColor(ui::clAqua);
  aqua->SetTextColor(ui::clRed);
  cards->Styles()->SetOnGetGroupStyle(grid::TcxGridGetCellStyleEvent::fromClosure(this,
      [&](grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
          lookandfeel::TcxStyle*& AStyle) {
        if (ARecord == record(2)) AStyle = aqua;
      }));
  relayout();
  ASSERT_TRUE(cards->HasRecordStyles());
  // Card 2 has its own look-and-feel with the record's group colours; the others share the view's.
  EXPECT_NE(card(2)->CardLayoutLookAndFeel(), cards->LayoutLookAndFeel());
  EXPECT_EQ(card(2)->CardLayoutLookAndFeel()->GroupOptions()->Color(), ui::clAqua);
  EXPECT_EQ(card(2)->CardLayoutLookAndFeel()->GroupOptions()->CaptionOptions()->TextColor(), ui::clRed);
  EXPECT_NE(card(1)->CardLayoutLookAndFeel()->GroupOptions()->Color(), ui::clAqua);
  EXPECT_EQ(cards->LayoutLookAndFeel()->GroupOptions()->Color(), ui::clDefault);
  // And the screen shows it: card 2's group is aqua with a red caption, card 1's is neither.
  cards->Site()->Invalidate();
  Process();
  const gdi::ImageBGRA shot = win::headless::Screenshot(cards->Site()->Handle());
  ASSERT_NE(supplyIn(2), nullptr);
  EXPECT_GT(layoutCardsCount(shot, supplyIn(2)->Bounds(), rgbOf(ui::clAqua)), 100);
  EXPECT_GT(layoutCardsCount(shot, supplyIn(2)->Bounds(), rgbOf(ui::clRed)), 0);
  EXPECT_EQ(layoutCardsCount(shot, supplyIn(1)->Bounds(), rgbOf(ui::clAqua)), 0);
  EXPECT_EQ(layoutCardsCount(shot, supplyIn(1)->Bounds(), rgbOf(ui::clRed)), 0);
  // Without the event every card shares the view's look again.
  cards->Styles()->SetOnGetGroupStyle(grid::TcxGridGetCellStyleEvent());
  relayout();
  EXPECT_FALSE(cards->HasRecordStyles());
  EXPECT_EQ(card(2)->CardLayoutLookAndFeel(), cards->LayoutLookAndFeel());
}

// Cards are drawn from pictures kept between paints: after each kind of
// change the screen is what a card painted afresh shows, never the old one.
TEST_F(LayoutCardsTest, KeptCardPicturesNeverShowAnOldCard) {
  auto kept = [&] {
    cards->Site()->Invalidate();
    Process();
    return win::headless::Screenshot(cards->Site()->Handle());
  };
  auto fresh = [&] {
    cards->CardPictures()->Clear();
    return kept();
  };
  auto differing = [](const gdi::ImageBGRA& A, const gdi::ImageBGRA& B) {
    if (A.width != B.width || A.height != B.height) return -1;
    int n = 0;
    for (size_t i = 0; i < A.pixels.size(); ++i) n += (A.pixels[i] & 0xFFFFFF) != (B.pixels[i] & 0xFFFFFF);
    return n;
  };
  gridviews::TcxGridLayoutViewCardPictures* pictures = cards->CardPictures();
  // A card is painted straight onto the view the first time, into its
  // picture the second; from then on it is drawn from the picture.
  pictures->Clear();
  const int before = pictures->PaintCount();
  kept();
  EXPECT_EQ(pictures->PaintCount(), before);
  kept();
  const int painted = pictures->PaintCount();
  ASSERT_GT(painted, before);
  const gdi::ImageBGRA first = kept();
  EXPECT_EQ(pictures->PaintCount(), painted);
  EXPECT_EQ(differing(first, fresh()), 0);
  EXPECT_LE(pictures->Count(), records()->Count());
  // Cards showing only their texts shared one picture of the rest.
  EXPECT_GT(pictures->BlankCount(), 0);

  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetTextColor(ui::clRed);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a record's value", [&] { cards->DataController()->SetValue(1, 1, rtl::Variant(u"98765")); }},
      {"a group folded in one card", [&] { clickAt(centre(supplyButtonIn(2))); }},
      {"a card's own folded group expanded", [&] { clickAt(centre(supplyButtonIn(2))); }},
      {"the template", [&] { litres->SetVisible(false); }},
      {"an item's style", [&] { cards->Styles()->SetItem(red); }},
      {"the cards' size", [&] { cards->OptionsView()->SetMinValueWidth(220); }},
      {"the look-and-feel", [&] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11); }},
      {"the focused card", [&] { clickAt(centre(card(3)->CaptionBounds())); }},
      {"the record count", [&] { cards->DataController()->SetRecordCount(21); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kept();
    const gdi::ImageBGRA before = kept();
    c.change();
    Process();
    const gdi::ImageBGRA after = kept();
    EXPECT_GT(differing(before, after), 0);
    EXPECT_EQ(differing(after, fresh()), 0);
    EXPECT_LE(pictures->Count(), records()->Count());
    // Cards holding the template's state, whatever layout they took, show
    // the template's places as it is calculated now.
    gridviews::TcxGridLayoutContainerCloneViewInfo* defaults = cards->DefaultLayoutViewInfo();
    ASSERT_NE(defaults, nullptr);
    for (int i = 0; i < records()->Count(); ++i) {
      if (!card(i)->IsDefaultCloneData() || !card(i)->GridRecord()->GetExpanded()) continue;
      gridviews::TcxGridLayoutContainerCloneViewInfo* own = card(i)->LayoutViewInfo();
      const int dx = own->Offset().x - defaults->Offset().x;
      const int dy = own->Offset().y - defaults->Offset().y;
      for (const gridviews::TcxGridLayoutViewCardText& t : card(i)->CardTexts()) {
        gridviews::TcxGridCustomLayoutItemViewInfo* place = defaults->ItemViewInfoOf(t.Item);
        ASSERT_NE(place, nullptr);
        const ui::TRect b = place->ControlViewInfo() ? place->ControlViewInfo()->ControlBounds() : place->Bounds();
        EXPECT_EQ(t.ValueBounds, (ui::TRect{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy})) << i;
      }
    }
  }
  // What the screen claims is the data: the changed value and the new count show.
  bool valueShown = false;
  for (int i = 0; i < records()->Count(); ++i) {
    EXPECT_EQ(card(i)->CaptionText(), rtl::IntToStr(card(i)->GridRecord()->Index() + 1) + u" of 21");
    if (card(i)->GridRecord()->Index() == 1)
      for (const gridviews::TcxGridLayoutViewCardText& t : card(i)->CardTexts()) valueShown |= t.Value == u"98765";
  }
  EXPECT_TRUE(valueShown);
  cards->Styles()->SetItem(nullptr);
}

// Cards made anew take layouts kept from cards that went: a folded group
// shows only in its own record's card, however the layouts were passed on.
TEST_F(LayoutCardsTest, LayoutsPassedToNewCardsShowOnlyTheirRecordsState) {
  cards->DataController()->SetRecordCount(200);
  relayout();
  clickAt(centre(supplyButtonIn(2)));
  ASSERT_TRUE(record(2)->HasCloneData());
  const int calculations = cards->DefaultLayoutCalculationCount();
  for (int top : {5, 0, 60, 3, 0, 120, 1, 0}) {
    SCOPED_TRACE(top);
    cards->Controller()->SetTopRecordIndex(top);
    relayout();
    for (int i = 0; i < records()->Count(); ++i) {
      const int index = card(i)->GridRecord()->Index();
      ASSERT_NE(supplyIn(i), nullptr);
      EXPECT_EQ(supplyIn(i)->IsExpanded(), index != 2) << index;
      EXPECT_EQ(card(i)->IsDefaultCloneData(), index != 2) << index;
    }
  }
  // The template itself was not laid out again for any of those cards.
  EXPECT_EQ(cards->DefaultLayoutCalculationCount(), calculations);
  // A template change reaches cards whose layouts were kept.
  litres->SetVisible(false);
  relayout();
  for (int i = 0; i < records()->Count(); ++i)
    for (const gridviews::TcxGridLayoutViewCardText& t : card(i)->CardTexts()) EXPECT_NE(t.Item, litres);
}

// Cards whose record holds a state of its own take layouts kept from cards
// holding the same state: each card still shows its own record's state,
// also after one of those records changes its state back.
TEST_F(LayoutCardsTest, LayoutsKeptForACardsOwnStateShowOnlyThatState) {
  cards->DataController()->SetRecordCount(200);
  relayout();
  clickAt(centre(supplyButtonIn(2)));
  clickAt(centre(supplyButtonIn(4)));
  ASSERT_TRUE(record(2)->HasCloneData());
  ASSERT_TRUE(record(4)->HasCloneData());
  auto check = [&](const std::vector<int>& AFolded) {
    for (int top : {0, 90, 1, 0, 150, 2}) {
      SCOPED_TRACE(top);
      cards->Controller()->SetTopRecordIndex(top);
      relayout();
      // Laid out twice from the same top: the second time from kept layouts.
      relayout();
      for (int i = 0; i < records()->Count(); ++i) {
        const int index = card(i)->GridRecord()->Index();
        const bool folded = std::find(AFolded.begin(), AFolded.end(), index) != AFolded.end();
        ASSERT_NE(supplyIn(i), nullptr);
        EXPECT_EQ(supplyIn(i)->IsExpanded(), !folded) << index;
        EXPECT_EQ(card(i)->IsDefaultCloneData(), !folded) << index;
        // The folded group's items show no value in that card.
        bool pumpShown = false;
        for (const gridviews::TcxGridLayoutViewCardText& t : card(i)->CardTexts()) pumpShown |= t.Item == pump;
        EXPECT_EQ(pumpShown, !folded) << index;
      }
    }
  };
  check({2, 4});
  EXPECT_GT(cards->StateCardLayoutCount(), 0);
  // Record 4 shows its group again: a kept layout of the folded state is not for it.
  cards->Controller()->SetTopRecordIndex(0);
  relayout();
  clickAt(centre(supplyButtonIn(4)));
  check({2});
  // The cards' size follows a change of the view in a card holding its own state.
  cards->Controller()->SetTopRecordIndex(0);
  relayout();
  ASSERT_EQ(card(2)->GridRecord()->Index(), 2);
  ASSERT_FALSE(supplyIn(2)->IsExpanded());
  const int before = height(2);
  cards->OptionsView()->SetRecordBorderWidth(cards->OptionsView()->RecordBorderWidth() + 3);
  relayout();
  EXPECT_EQ(height(2), before + 6);
  EXPECT_FALSE(supplyIn(2)->IsExpanded());
}

// The check that ends a layout takes the count of the cards just laid out
// instead of laying them out again to count them: in each arrangement that
// count is the one a layout made to count them gives, and the top record
// ends where that one would put it.
TEST_F(LayoutCardsTest, TheEndOfALayoutCountsTheCardsJustLaidOut) {
  using Mode = gridviews::TcxGridLayoutViewViewMode;
  struct Case {
    const char* name;
    Mode mode;
    int records;
    int top;
  };
  const Case cases[] = {
      {"columns, far from the end", Mode::lvvmMultiColumn, 200, 5},
      {"columns, near the end", Mode::lvvmMultiColumn, 200, 198},
      {"rows, far from the end", Mode::lvvmMultiRow, 200, 7},
      {"rows, near the end", Mode::lvvmMultiRow, 200, 199},
      {"one row", Mode::lvvmSingleRow, 200, 40},
      {"one column", Mode::lvvmSingleColumn, 200, 40},
      {"one card", Mode::lvvmSingleRecord, 200, 10},
      {"fewer records than fit", Mode::lvvmMultiColumn, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->OptionsView()->SetViewMode(c.mode);
    cards->DataController()->SetRecordCount(c.records);
    cards->Controller()->SetTopRecordIndex(0);
    relayout();
    // Record 2 holds a state of its own (its group folded): its card is smaller.
    rtl::TMemoryStream* defaults = cards->DefaultCloneData();
    rtl::TMemoryStream* stream = record(2)->CloneDataStream();
    stream->Clear();
    stream->SetSize(defaults->Size());
    std::memcpy(stream->Memory(), defaults->Memory(), static_cast<size_t>(defaults->Size()));
    // The root's five bytes, then the group's, its expanded flag first.
    ASSERT_EQ(defaults->Size(), 10);
    static_cast<unsigned char*>(stream->Memory())[5] = 0;
    cards->Controller()->SetTopRecordIndex(c.top);
    relayout();
    const int top = cards->Controller()->InternalTopRecordIndex();
    const int measures = cards->Controller()->VisibleRecordCountMeasureCount();
    relayout();
    // A layout from an unchanged top keeps it, counting nothing again while records follow the cards.
    EXPECT_EQ(cards->Controller()->InternalTopRecordIndex(), top);
    const int shown = cards->LayoutViewInfo()->VisibleRecordCount();
    if (c.records - top > shown) { EXPECT_EQ(cards->Controller()->VisibleRecordCountMeasureCount(), measures); }
    EXPECT_EQ(cards->Controller()->GetVisibleRecordCount(top, true), shown);
    // And the top is where the measuring check puts it.
    EXPECT_EQ(cards->Controller()->CheckTopRecordIndex(top), top);
  }
}

// The last top record that fills the view is laid out once and kept: after
// each change it is the one laying the last page out again gives.
TEST_F(LayoutCardsTest, TheKeptLastTopRecordFollowsEachChange) {
  cards->DataController()->SetRecordCount(200);
  relayout();
  grid::TcxCustomGridTableController* controller = cards->Controller();
  auto measured = [&] { return controller->grid::TcxCustomGridTableController::GetMaxTopRecordIndexValue(); };
  auto foldByCode = [&](int AFirst, int ALast) {
    rtl::TMemoryStream* defaults = cards->DefaultCloneData();
    for (int r = AFirst; r <= ALast && r < cards->ViewData()->RecordCount(); ++r) {
      rtl::TMemoryStream* stream = record(r)->CloneDataStream();
      stream->Clear();
      stream->SetSize(defaults->Size());
      std::memcpy(stream->Memory(), defaults->Memory(), static_cast<size_t>(defaults->Size()));
      static_cast<unsigned char*>(stream->Memory())[5] = 0;
    }
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"the last cards' groups folded by code", [&] { foldByCode(180, 199); }},
      {"the last card collapsed", [&] { record(199)->SetExpanded(false); }},
      {"the record count", [&] { cards->DataController()->SetRecordCount(150); }},
      {"the view's size", [&] { grid->SetBounds(0, 0, 900, 300); }},
      {"the record border", [&] { cards->OptionsView()->SetRecordBorderWidth(4); }},
      {"one row", [&] { cards->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmSingleRow); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Process();
    relayout();
    const int last = cards->ViewData()->RecordCount() - 1;
    controller->SetTopRecordIndex(last);
    relayout();
    const int kept = controller->GetMaxTopRecordIndexValue();
    EXPECT_EQ(kept, measured());
    EXPECT_EQ(controller->InternalTopRecordIndex(), std::max(kept, 0));
    // Asked again with nothing changed, nothing is laid out to answer.
    const int measures = controller->VisibleRecordCountMeasureCount();
    EXPECT_EQ(controller->GetMaxTopRecordIndexValue(), kept);
    EXPECT_EQ(controller->VisibleRecordCountMeasureCount(), measures);
    // The last record is on view.
    const int shown = records()->PartVisibleCount();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(card(shown - 1)->GridRecord()->Index(), last);
  }
}

// A card showing only its texts is drawn from the picture such cards share
// and its texts: the screen is the one every card painted alone gives.
TEST_F(LayoutCardsTest, CardsSharingAPictureLookAsPaintedAlone) {
  rtl::TComponent owner(nullptr);
  auto* bold = rtl::Create<lookandfeel::TcxStyle>(&owner);
  bold->SetTextColor(ui::clNavy);
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"UltraFlat", [&] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat); }},
      {"Office11", [&] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11); }},
      {"an item style", [&] { cards->Styles()->SetItem(bold); }},
      {"a wide record border", [&] { cards->OptionsView()->SetRecordBorderWidth(3); }},
  };
  grid->LookAndFeel()->SetNativeStyle(false);
  // The focused card, a card holding its own state and a hot item paint themselves.
  clickAt(centre(supplyButtonIn(2)));
  clickAt(centre(card(1)->CaptionBounds()));
  auto screen = [&] {
    cards->Site()->Invalidate();
    Process();
    return win::headless::Screenshot(cards->Site()->Handle());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    relayout();
    gridviews::TcxGridLayoutViewCardPictures* pictures = cards->CardPictures();
    pictures->Clear();
    const int blanks = pictures->BlankPaintCount();
    const gdi::ImageBGRA shared = screen();
    // Many cards, a picture for each size: folded or not.
    ASSERT_GE(records()->Count(), 6);
    EXPECT_GE(pictures->BlankPaintCount() - blanks, 1);
    EXPECT_LE(pictures->BlankPaintCount() - blanks, 2);
    // Styles answering per record (here: nothing) make every card paint itself.
    cards->Styles()->SetOnGetItemStyle(grid::TcxGridGetCellStyleEvent::fromClosure(
        this, [](grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord*, grid::TcxCustomGridTableItem*,
                 lookandfeel::TcxStyle*&) {}));
    relayout();
    const int before = pictures->BlankPaintCount();
    const gdi::ImageBGRA alone = screen();
    EXPECT_EQ(pictures->BlankPaintCount(), before);
    cards->Styles()->SetOnGetItemStyle(grid::TcxGridGetCellStyleEvent());
    relayout();
    ASSERT_EQ(shared.width, alone.width);
    ASSERT_EQ(shared.height, alone.height);
    int differing = 0;
    for (size_t i = 0; i < shared.pixels.size(); ++i) differing += (shared.pixels[i] & 0xFFFFFF) != (alone.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // What the cards claim is their records' data.
    for (int i = 0; i < records()->Count(); ++i) {
      const int index = card(i)->GridRecord()->Index();
      EXPECT_EQ(card(i)->CaptionText(), rtl::IntToStr(index + 1) + u" of 20");
      for (const gridviews::TcxGridLayoutViewCardText& t : card(i)->CardTexts())
        if (t.Item == pump) { EXPECT_EQ(t.Value, rtl::IntToStr(index + 1)); }
    }
  }
  cards->Styles()->SetItem(nullptr);
}

// Scrolling through many records keeps pictures only of the cards on view.
TEST_F(LayoutCardsTest, KeptCardPicturesAreOnlyThoseOnView) {
  cards->DataController()->SetRecordCount(2000);
  relayout();
  for (int top = 0; top < 2000; top += 37) {
    cards->Controller()->SetTopRecordIndex(top);
    relayout();
    cards->Site()->Invalidate();
    Process();
    ASSERT_LE(cards->CardPictures()->Count(), records()->Count());
  }
  EXPECT_GT(cards->CardPictures()->Count(), 0);
}

TEST_F(LayoutCardsTest, ACardsStateGoesWhenTheTemplateChanges) {
  clickAt(centre(supplyButtonIn(2)));
  ASSERT_TRUE(record(2)->HasCloneData());
  // A new item in the template changes the shape of the clone data.
  litres->SetVisible(false);
  relayout();
  EXPECT_FALSE(record(2)->HasCloneData());
  EXPECT_TRUE(supplyIn(2)->IsExpanded());
  EXPECT_EQ(height(2), height(0));
}

TEST_F(LayoutCardsTest, EachCardDrawsItsOwnRecordsValues) {
  clickAt(centre(supplyButtonIn(1)));
  // What the picture shows: folded card 2 shows product and price but no pump.
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_cards_private_group", textOptions(200)));
  struct Case {
    int card;
    std::vector<std::u16string> texts;
  };
  const Case cases[] = {
      {0, {u"Produto:", u"Diesel", u"Bomba:", u"1", u"Litros:", u"100", u"Preco:", u"5"}},
      {1, {u"Produto:", u"Gasolina", u"Preco:", u"6"}},
      {2, {u"Produto:", u"Etanol", u"Bomba:", u"3", u"Litros:", u"300", u"Preco:", u"7"}},
      {4, {u"Produto:", u"Gasolina", u"Bomba:", u"5", u"Litros:", u"500", u"Preco:", u"5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    std::vector<std::u16string> texts;
    for (const auto& text : card(c.card)->CardTexts()) {
      texts.push_back(text.Caption);
      texts.push_back(text.Value);
      // Drawn inside the card, the value right of its caption with room between.
      EXPECT_GE(text.CaptionBounds.left, card(c.card)->Bounds.left);
      EXPECT_LE(text.ValueBounds.right, card(c.card)->Bounds.right);
      EXPECT_GE(text.ValueBounds.left, text.CaptionBounds.right + 2);
    }
    EXPECT_EQ(texts, c.texts);
  }
  EXPECT_EQ(card(3)->CaptionText(), u"4 of 20");
}

TEST_F(LayoutCardsTest, HitTestsOfACardsParts) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  relayout();
  TcxGridLayoutViewRecordViewInfo* target = card(4);
  const ui::TRect caption = target->CaptionBounds();
  gridviews::TcxGridCustomLayoutItemViewInfo* litresPlace = target->LayoutViewInfo()->ItemViewInfoOf(litres);
  ASSERT_NE(litresPlace, nullptr);
  struct Case {
    const char* where;
    ui::TPoint p;
    int code;
    TcxGridLayoutViewItem* item;
  };
  const Case cases[] = {
      {"caption bar", ui::TPoint{caption.left + 3, (caption.top + caption.bottom) / 2}, gridviews::htLayoutViewRecordCaption,
       nullptr},
      {"expand button", centre(target->ExpandButtonBounds()), grid::htExpandButton, nullptr},
      {"item litres", centre(litresPlace->Bounds()), gridviews::htLayoutViewItem, litres},
      {"card's bottom edge", ui::TPoint{target->Bounds.left + 1, target->Bounds.bottom - 1}, grid::htRecord, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    grid::TcxCustomGridHitTest* hit = cards->LayoutViewInfo()->GetHitTest(c.p);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->HitTestCode(), c.code);
    if (auto* recordHit = dynamic_cast<grid::TcxGridRecordHitTest*>(hit)) {
      EXPECT_EQ(recordHit->GridRecord(), target->GridRecord());
    }
    if (c.item) { EXPECT_EQ(static_cast<grid::TcxGridRecordCellHitTest*>(hit)->Item, c.item); }
  }
  // Without folding there is no caption hit test: the bar is the record's.
  cards->OptionsCustomize()->SetRecordExpanding(false);
  relayout();
  EXPECT_EQ(cards->LayoutViewInfo()->GetHitTest(ui::TPoint{caption.left + 3, caption.top + 3})->HitTestCode(),
            grid::htRecord);
}

TEST_F(LayoutCardsTest, CaptionDoubleClickFoldsTheCardOnlyWhenAllowed) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  relayout();
  cards->Site()->SetFocus();
  Process();
  struct Case {
    bool allowed;
    bool expandedAfter;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.allowed);
    record(1)->SetExpanded(true);
    cards->OptionsBehavior()->SetExpandRecordOnDblClick(c.allowed);
    relayout();
    const ui::TRect caption = card(1)->CaptionBounds();
    doubleClickAt(ui::TPoint{caption.left + 10, (caption.top + caption.bottom) / 2});
    EXPECT_EQ(record(1)->GetExpanded(), c.expandedAfter);
    EXPECT_EQ(cards->Controller()->FocusedRecordIndex(), 1);
    relayout();
    if (!c.expandedAfter) { EXPECT_EQ(height(1), cards->GetRecordCaptionHeight()); }
  }
  // A single click on the caption only focuses.
  record(1)->SetExpanded(true);
  cards->OptionsBehavior()->SetExpandRecordOnDblClick(true);
  relayout();
  clickAt(ui::TPoint{card(2)->CaptionBounds().left + 10, card(2)->CaptionBounds().top + 4});
  EXPECT_TRUE(record(2)->GetExpanded());
  EXPECT_EQ(cards->Controller()->FocusedRecordIndex(), 2);
}

TEST_F(LayoutCardsTest, FilterButtonOfAnItemFiltersTheCards) {
  // Only the focused card shows filter buttons.
  cards->Site()->SetFocus();
  clickAt(ui::TPoint{card(1)->Bounds.left + 3, card(1)->Bounds.bottom - 3});
  ASSERT_EQ(cards->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(card(0)->FilterButtonBounds(product).right - card(0)->FilterButtonBounds(product).left, 0);
  const ui::TRect button = card(1)->FilterButtonBounds(product);
  ASSERT_GT(button.right, button.left);
  grid::TcxCustomGridHitTest* hit = cards->LayoutViewInfo()->GetHitTest(centre(button));
  EXPECT_EQ(hit->HitTestCode(), gridviews::htLayoutViewItemFilterButton);
  // Every item of the focused card has one, at its right end.
  for (TcxGridLayoutViewItem* item : {product, pump, litres, price}) {
    const ui::TRect b = card(1)->FilterButtonBounds(item);
    EXPECT_GT(b.right, b.left);
    EXPECT_GT(b.bottom, b.top);
    EXPECT_LE(b.right, card(1)->Bounds.right);
  }
  // A press drops the product's values down.
  clickAt(centre(button));
  grid::TcxGridFilterPopup* popup = cards->Controller()->FilterPopup();
  ASSERT_TRUE(popup->IsVisible());
  EXPECT_EQ(popup->Item(), product);
  const int index = popup->ListBox()->Items()->IndexOf(u"Etanol");
  ASSERT_GE(index, 0);
  const ui::TRect row = popup->ListBox()->InnerListBox()->ItemRect(index);
  const ui::TPoint p =
      popup->ListBox()->InnerListBox()->ClientToScreen(ui::TPoint{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  if (popup->IsVisible() && popup->Button() && popup->Button()->Visible()) {
    const ui::TPoint b = popup->Button()->ClientToScreen(ui::TPoint{popup->Button()->Width() / 2, popup->Button()->Height() / 2});
    win::headless::Click(b.x, b.y);
    Process();
  }
  relayout();
  // The rows that stay: records 3, 6, 9, ... 18 (every third from the third), in order.
  EXPECT_TRUE(product->DataBinding()->Filtered());
  ASSERT_EQ(cards->DataController()->GetRowCount(), 6);
  for (int i = 0; i < records()->PartVisibleCount(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::u16string> texts;
    for (const auto& text : card(i)->CardTexts()) texts.push_back(text.Value);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"Etanol");
    EXPECT_EQ(texts[1], rtl::IntToStr(3 * (i + 1)));
    EXPECT_EQ(card(i)->CaptionText(), rtl::Format(u"%s of 6", {rtl::IntToStr(i + 1)}));
  }
}

TEST_F(LayoutCardsTest, AHitTestFollowsTheFilterPopupToAnotherItem) {
  // The open item's button shows on every card: where the pump's shows on
  // an unfocused card while its values are dropped down.
  cards->Site()->SetFocus();
  clickAt(ui::TPoint{card(1)->Bounds.left + 3, card(1)->Bounds.bottom - 3});
  ASSERT_EQ(cards->Controller()->FocusedRecordIndex(), 1);
  clickAt(centre(card(1)->FilterButtonBounds(pump)));
  grid::TcxGridFilterPopup* popup = cards->Controller()->FilterPopup();
  ASSERT_TRUE(popup->IsVisible());
  ASSERT_EQ(popup->Item(), pump);
  const ui::TRect pumpButton = card(0)->FilterButtonBounds(pump);
  ASSERT_GT(pumpButton.right, pumpButton.left);
  const ui::TPoint p = centre(pumpButton);
  // The product's values dropped down instead: no pump button there.
  cards->FilterButtonOwner()->Open(product, card(1)->FilterButtonBounds(product));
  Process();
  ASSERT_TRUE(popup->IsVisible());
  ASSERT_EQ(popup->Item(), product);
  EXPECT_EQ(card(0)->FilterButtonBounds(pump).right - card(0)->FilterButtonBounds(pump).left, 0);
  grid::TcxCustomGridHitTest* hit = cards->LayoutViewInfo()->GetHitTest(p);
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit->HitTestCode(), gridviews::htLayoutViewItemFilterButton);
  // Back to the pump's while the popup stays up: the same point is its
  // button again, as a fresh walk over the cards finds.
  cards->FilterButtonOwner()->Open(pump, card(1)->FilterButtonBounds(pump));
  Process();
  ASSERT_TRUE(popup->IsVisible());
  ASSERT_EQ(popup->Item(), pump);
  hit = cards->LayoutViewInfo()->GetHitTest(p);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), gridviews::htLayoutViewItemFilterButton);
  popup->CloseUp();
  Process();
}

// An item freed by code while its values are dropped down from a card's
// filter button: the popup goes up with it, a click where its list stood
// filters nothing, and another item's button drops its own values down.
TEST_F(LayoutCardsTest, AnItemFreedWhileItsFilterPopupShowsClosesThePopup) {
  cards->Site()->SetFocus();
  clickAt(ui::TPoint{card(1)->Bounds.left + 3, card(1)->Bounds.bottom - 3});
  ASSERT_EQ(cards->Controller()->FocusedRecordIndex(), 1);
  clickAt(centre(card(1)->FilterButtonBounds(pump)));
  grid::TcxGridFilterPopup* popup = cards->Controller()->FilterPopup();
  ASSERT_TRUE(popup->IsVisible());
  ASSERT_EQ(popup->Item(), pump);
  const int index = popup->ListBox()->Items()->IndexOf(u"3");
  ASSERT_GE(index, 0);
  const ui::TRect row = popup->ListBox()->InnerListBox()->ItemRect(index);
  const ui::TPoint inList = popup->ListBox()->InnerListBox()->ClientToScreen(centre(row));

  pump->Free();
  pump = nullptr;
  Process();
  EXPECT_FALSE(popup->IsVisible());
  win::headless::Click(inList.x, inList.y);
  Process();
  EXPECT_EQ(cards->DataController()->GetRowCount(), 20) << "nothing filtered";
  EXPECT_FALSE(cards->DataController()->Filter()->Active());

  relayout();
  clickAt(centre(card(1)->FilterButtonBounds(product)));
  ASSERT_TRUE(popup->IsVisible());
  EXPECT_EQ(popup->Item(), product);
  EXPECT_GE(popup->ListBox()->Items()->IndexOf(u"Etanol"), 0);
  popup->CloseUp();
  Process();
}

TEST_F(LayoutCardsTest, StylesGiveDefaultsEventsAndHelperLooks) {
  using gridviews::TcxGridLayoutViewStyles;
  TcxGridLayoutViewStyles* styles = cards->Styles();
  lookandfeel::TcxCustomLookAndFeelPainter* p = cards->LookAndFeelPainter();
  using lookandfeel::TcxButtonState;
  struct Case {
    int index;
    ui::TColor color;
    ui::TColor textColor;
  };
  const Case cases[] = {
      {TcxGridLayoutViewStyles::vsGroup, ui::clDefault, ui::clDefault},
      {TcxGridLayoutViewStyles::vsItem, ui::clDefault, p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsNormal)},
      {TcxGridLayoutViewStyles::vsRecordBorder, p->DefaultLayoutViewContentColor(),
       p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsNormal)},
      {TcxGridLayoutViewStyles::vsRecordCaption, p->DefaultLayoutViewContentColor(),
       p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsNormal)},
      {TcxGridLayoutViewStyles::vsItemHottrack, ui::clDefault, p->DefaultLayoutViewContentTextColor(TcxButtonState::cxbsHot)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    core::TcxViewParams params;
    styles->GetDefaultViewParams(c.index, nullptr, params);
    if (c.color != ui::clDefault || c.index == TcxGridLayoutViewStyles::vsGroup) { EXPECT_EQ(params.Color, c.color); }
    EXPECT_EQ(params.TextColor, c.textColor);
  }
  // A style, then the event for one record over it.
  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetTextColor(ui::clRed);
  auto* blue = rtl::Create<lookandfeel::TcxStyle>(&owner);
  blue->SetTextColor(ui::clBlue);
  styles->SetItem(red);
  core::TcxViewParams params;
  styles->GetItemParams(record(3), litres, params);
  EXPECT_EQ(params.TextColor, ui::clRed);
  styles->SetOnGetItemStyle(grid::TcxGridGetCellStyleEvent::fromClosure(this,
      [&](grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
          lookandfeel::TcxStyle*& AStyle) {
        if (ARecord == record(3)) AStyle = blue;
      }));
  styles->GetItemParams(record(3), litres, params);
  EXPECT_EQ(params.TextColor, ui::clBlue);
  styles->GetItemParams(record(4), litres, params);
  EXPECT_EQ(params.TextColor, ui::clRed);
  // An attached helper answers instead of the styles.
  struct Helper : gridviews::IcxGridLayoutViewStylesHelper {
    void GetContentParams(grid::TcxCustomGridRecord*, grid::TcxCustomGridTableItem*, core::TcxViewParams& A) override {
      A.TextColor = ui::clGreen;
    }
    void GetGroupParams(grid::TcxCustomGridRecord*, grid::TcxCustomGridTableItem*, core::TcxViewParams& A) override {
      A.TextColor = ui::clGreen;
    }
    void GetItemParams(grid::TcxCustomGridRecord*, grid::TcxCustomGridTableItem*, core::TcxViewParams& A) override {
      A.TextColor = ui::clGreen;
    }
    void GetRecordCaptionParams(grid::TcxCustomGridRecord*, core::TcxViewParams& A) override {
      A.TextColor = ui::clGreen;
    }
  } helper;
  cards->StylesAdapter()->SetHelper(&helper);
  core::TcxViewParams viaAdapter;
  cards->StylesAdapter()->GetItemParams(record(3), litres, viaAdapter);
  EXPECT_EQ(viaAdapter.TextColor, ui::clGreen);
  cards->StylesAdapter()->SetHelper(nullptr);
  cards->StylesAdapter()->GetItemParams(record(3), litres, viaAdapter);
  EXPECT_EQ(viaAdapter.TextColor, ui::clBlue);
  styles->SetOnGetItemStyle(grid::TcxGridGetCellStyleEvent());
  styles->SetItem(nullptr);
}

TEST_F(LayoutCardsTest, TemplateLookFollowsTheViewAndItsStyles) {
  gridviews::TcxGridLayoutLookAndFeel* look = cards->LayoutLookAndFeel();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(cards->Container()->GetLayoutLookAndFeel(), look);
  EXPECT_EQ(look->Offsets()->ControlOffsetHorz(), 2);
  EXPECT_EQ(look->Offsets()->ItemOffset(), 0);
  EXPECT_EQ(look->Offsets()->RootItemsAreaOffsetHorz(), 4);
  EXPECT_EQ(look->LookAndFeel()->MasterLookAndFeel(), cards->LookAndFeel());
  // The group style's colours reach the template's groups.
  rtl::TComponent owner(nullptr);
  auto* group = rtl::Create<lookandfeel::TcxStyle>(&owner);
  group->SetColor(ui::clYellow);
  group->SetTextColor(ui::clNavy);
  cards->Styles()->SetGroup(group);
  EXPECT_EQ(look->GroupOptions()->Color(), ui::clYellow);
  EXPECT_EQ(look->GroupOptions()->CaptionOptions()->TextColor(), ui::clNavy);
  cards->Styles()->SetGroup(nullptr);
  EXPECT_EQ(look->GroupOptions()->Color(), ui::clDefault);
}

// Each record seen keeps a cache item with its card's height. A resize
// forgets the heights measured since the last one, visiting those cards only
// (not one item per record ever seen), and a change of size that changes the
// cards' height shows on the cards of every page seen before it.
TEST_F(LayoutCardsTest, ResizesForgetTheCardHeightsMeasuredSinceTheLast) {
  cards->DataController()->SetRecordCount(2000);
  Process();
  grid::TcxCustomGridViewInfoCache* cache = cards->ViewInfoCache();
  ASSERT_NE(cache, nullptr);
  auto assignedItems = [&] {
    std::vector<int> result;
    for (int r = 0; r < cache->Count(); ++r)
      if (auto* item = dynamic_cast<grid::TcxCustomGridTableViewInfoCacheItem*>(cache->FindItem(r)))
        if (item->IsHeightAssigned()) result.push_back(r);
    return result;
  };
  auto shownRecords = [&] {
    std::vector<int> result;
    for (int i = 0; i < records()->PartVisibleCount(); ++i) result.push_back(card(i)->GridRecord()->Index());
    std::sort(result.begin(), result.end());
    return result;
  };
  for (int top = 0; top < 2000; top += 100) {
    cards->Controller()->SetTopRecordIndex(top);
    relayout();
  }
  const int shown = records()->PartVisibleCount();
  ASSERT_GT(shown, 2);
  ASSERT_LT(shown, 50);
  EXPECT_GE(cache->MadeCount(), 20 * shown);
  EXPECT_EQ(cache->AssignedCount(), static_cast<int>(assignedItems().size()));
  const int before = height(0);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool taller;
  };
  const Step steps[] = {
      {"narrower grid", [&] { grid->SetBounds(0, 0, 500, 440); }, false},
      {"wider grid", [&] { grid->SetBounds(0, 0, 700, 440); }, false},
      {"larger font", [&] { grid->Font()->SetHeight(grid->Font()->Height() - 6); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Process();
    relayout();
    // What is still measured is what this layout measured: the cards shown
    // and the one after the last, measured to find that it does not fit.
    const std::vector<int> assigned = assignedItems();
    const std::vector<int> on = shownRecords();
    ASSERT_FALSE(assigned.empty());
    EXPECT_GE(assigned.front(), on.front());
    EXPECT_LE(assigned.back(), on.back() + 1);
    EXPECT_GE(assigned.size(), on.size());
    EXPECT_EQ(cache->AssignedCount(), static_cast<int>(assigned.size()));
    // Back on a page seen before, its cards are as tall as those of a page never seen.
    cards->Controller()->SetTopRecordIndex(1050);
    relayout();
    const int unseen = height(0);
    cards->Controller()->SetTopRecordIndex(1000);
    relayout();
    EXPECT_EQ(height(0), unseen);
    if (step.taller) { EXPECT_GT(height(0), before); }
  }
}

}  // namespace
}  // namespace gridviews_test
