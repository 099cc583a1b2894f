// The library-drawn list and its drop-down on the headless screen: row
// geometry, the navigation keys, the typed search on the test clock, the
// mouse, and the popup's picks and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/lists/dxCustomListBox.h"
#include "platform/win/constants.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/colors.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lists::testing {
namespace {

using lookandfeel::testing::ControlTest;

// Fixture for the list tests and, by inheritance, for the popup tests. Its helpers send input
// through the headless screen and call Process() before returning, so a test can assert straight
// after a call.
class DropListTest : public ControlTest {
 protected:
  // Turning native style off makes the library's own painter draw the rows. Each list goes to the
  // same spot with width 150, so a test that makes two has them overlapping and should not aim the
  // mouse at the lower one.
  TdxCustomListBox* MakeList(int height, std::vector<const char16_t*> captions) {
    auto* list = Place<TdxCustomListBox>(10, 10, 150, height);
    list->LookAndFeel()->SetNativeStyle(false);
    list->BeginUpdate();
    for (const char16_t* c : captions) list->Items()->Add(c);
    list->EndUpdate();
    Process();
    return list;
  }
  // Focus is set first because the key is pressed on the screen as a whole, not sent to a control.
  // Ctrl is held as a real key around the press; ssCtrl is the one member of shift looked at, and
  // others are ignored.
  void Key(ui::TWinControl* c, rtl::Word vk, ui::TShiftState shift = {}) {
    c->SetFocus();
    Process();
    if (shift.contains(ui::ssCtrl)) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(vk);
    if (shift.contains(ui::ssCtrl)) win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  // The test clock is not advanced here, so consecutive calls extend one search text unless the
  // test calls Advance between them.
  void Type(ui::TWinControl* c, const char16_t* text) {
    c->SetFocus();
    Process();
    win::headless::TypeText(text);
    Process();
  }
};

// Tests refer to these rows by index, so order and count matter: 2 is Etanol, 3 and 4 share the
// prefix "Diesel S", 6 is GNV, 7 Querosene and 9 Metanol. Ten rows are also more than the popup's
// eight.
const std::vector<const char16_t*> kFuels = {u"Gasolina", u"Gasolina aditivada", u"Etanol", u"Diesel S10",
                                             u"Diesel S500", u"Arla 32", u"GNV", u"Querosene", u"Biodiesel",
                                             u"Metanol"};

TEST_F(DropListTest, RowsStackFromTheTopIndexAndOnlyWholeRowsCount) {
  // Ten 16-pixel rows in a client 80 - 2 * border high.
  TdxCustomListBox* list = MakeList(84, kFuels);
  const TRect area = list->ClientBounds();
  // Integer division drops a cut row at the bottom, which must not count towards the page.
  const int whole = (area.bottom - area.top) / 16;
  EXPECT_EQ(list->PageSize(), whole);
  // With the top index at 0 the whole rows are 0 to whole - 1, so the bottom index is one past the
  // last of them.
  EXPECT_EQ(list->GetBottomIndex(), whole);
  EXPECT_EQ(list->MaxTopIndex(), 10 - whole);
  EXPECT_EQ(list->ItemRect(2).top, area.top + 32);
  EXPECT_EQ(list->ItemRect(2).bottom, area.top + 48);
  list->SetTopIndex(3);
  EXPECT_EQ(list->TopIndex(), 3);
  EXPECT_EQ(list->ItemRect(3).top, area.top);
  // A row above the top is the empty rectangle at the top.
  EXPECT_EQ(list->ItemRect(1), (TRect{area.left, area.top, area.right, area.top}));
  // The top index is clamped so that the last page stays full.
  list->SetTopIndex(50);
  EXPECT_EQ(list->TopIndex(), list->MaxTopIndex());
  // Hit test: row part only, -1 outside, Count below the rows when asked.
  list->SetTopIndex(0);
  // Rows are 16 pixels high, so offset 17 is the second pixel line of row 1.
  EXPECT_EQ(list->ItemAtPos(TPoint{area.left + 5, area.top + 17}), 1);
  EXPECT_EQ(list->ItemAtPos(TPoint{area.right + 50, area.top + 17}), -1);
}

TEST_F(DropListTest, ZeroHighRowsStopAtTheLastRow) {
  TdxCustomListBox* list = MakeList(84, kFuels);
  // A negative height is stored as 0, which leads into the case of rows without height.
  list->SetItemHeight(-5);
  EXPECT_EQ(list->ItemHeight(), 0);
  // Rows of no height all "fit": the walk ends at Count, not in a loop.
  EXPECT_EQ(list->GetBottomIndex(), list->Count());
  EXPECT_EQ(list->PageSize(), list->Count());
}

TEST_F(DropListTest, EmptyListAnswersSafeValues) {
  TdxCustomListBox* list = MakeList(84, {});
  // The page size stays at least 1 even without rows.
  EXPECT_EQ(list->PageSize(), 1);
  EXPECT_EQ(list->TopIndex(), 0);
  for (rtl::Word vk : {win::VK_HOME, win::VK_END, win::VK_UP, win::VK_DOWN}) {
    Key(list, vk);
    // Both 0 and -1 are accepted as the index of an empty list; the keys must not move it outside
    // that range.
    EXPECT_LE(list->ItemIndex(), 0) << vk;
    EXPECT_GE(list->ItemIndex(), -1) << vk;
  }
}

TEST_F(DropListTest, SeparatorsAddHeightButNeverToTheLastRowAndAreNotHit) {
  TdxCustomListBox* list = MakeList(200, {u"A", u"B", u"C"});
  list->Items()->Items(0)->SetHasSeparator(true);
  // This marks row 2, the last one, whose separator adds no height: it stays at 16 while row 0
  // grows to 16 + sep.
  list->Items()->AddSeparator();  // the last row: never shown
  const int sep = list->LookAndFeelPainter()->DropDownListBoxSeparatorSize();
  ASSERT_GT(sep, 0);
  EXPECT_TRUE(list->ItemHasSeparator(0));
  EXPECT_FALSE(list->ItemHasSeparator(2));
  EXPECT_EQ(list->GetItemsHeight(0), 16 + sep);
  EXPECT_EQ(list->GetItemsHeight(2), 16);
  const TRect r0 = list->ItemRect(0);
  // The separator strip at the bottom of row 0 belongs to no row.
  EXPECT_EQ(list->ItemAtPos(TPoint{r0.left + 3, r0.bottom - 1}, true), -1);
  // Row 0's rectangle includes its separator, so bottom - sep - 1 is the last pixel line of the
  // row part, 15 below its top.
  EXPECT_EQ(list->ItemAtPos(TPoint{r0.left + 3, r0.bottom - sep - 1}, true), 0);
}

TEST_F(DropListTest, NavigationKeys) {
  struct Case {
    rtl::Word vk;
    bool ctrl;
    bool looped;
    int from, to;
  };
  // Up and Down stop at the ends, or wrap when looped: Down from 9 stays at 9 or goes to 0. Ctrl
  // with a page key jumps to the end of the list, not by a page.
  const Case cases[] = {
      {win::VK_DOWN, false, false, 9, 9}, {win::VK_DOWN, false, true, 9, 0}, {win::VK_UP, false, false, 0, 0},
      {win::VK_UP, false, true, 0, 9},    {win::VK_HOME, false, false, 6, 0}, {win::VK_END, false, false, 2, 9},
      {win::VK_NEXT, true, false, 2, 9},  {win::VK_PRIOR, true, false, 7, 0}, {win::VK_DOWN, false, false, 4, 5},
  };
  TdxCustomListBox* list = MakeList(84, kFuels);
  for (const Case& c : cases) {
    list->SetLoopedNavigation(c.looped);
    list->SetItemIndexValue(c.from);
    Key(list, c.vk, c.ctrl ? ui::TShiftState{ui::ssCtrl} : ui::TShiftState{});
    EXPECT_EQ(list->ItemIndex(), c.to) << "key " << c.vk << " from " << c.from;
  }
  // Page keys move by the page and keep the row in view.
  list->SetLoopedNavigation(false);
  list->SetItemIndexValue(0);
  Key(list, win::VK_NEXT);
  // From row 0 the step is a full page, so the focus lands on the first row that was not wholly
  // visible and the list has to scroll.
  EXPECT_EQ(list->ItemIndex(), list->PageSize());
  EXPECT_GE(list->ItemIndex(), list->TopIndex());
  EXPECT_LT(list->ItemIndex(), list->TopIndex() + list->PageSize());
}

// Each search starts after the focused row and wraps. "d" from row 0 finds 3, and "di" moves on to
// 4 although row 3 still matches. "diesel S1" fits row 3 alone, reached from 4 by wrapping.
TEST_F(DropListTest, TypedSearchWithinASecondWrapsAndRestartsAfterAPause) {
  TdxCustomListBox* list = MakeList(84, kFuels);
  list->SetItemIndexValue(0);
  Type(list, u"d");
  EXPECT_EQ(list->ItemIndex(), 3);  // Diesel S10
  Type(list, u"i");
  EXPECT_EQ(list->ItemIndex(), 4);  // "di": the next one after the focused
  Advance(400);
  Type(list, u"esel S1");
  EXPECT_EQ(list->ItemIndex(), 3);  // wrapped to the rows before
  EXPECT_EQ(list->SearchText(), u"diesel S1");
  // Just over a second has passed, so the next letter starts a new text instead of extending
  // "diesel S1".
  Advance(1001);
  Type(list, u"g");
  EXPECT_EQ(list->SearchText(), u"g");
  // Rows 0 and 1 also start with G, but the search begins after row 3 and meets GNV first.
  EXPECT_EQ(list->ItemIndex(), 6);  // GNV, after Diesel
  Advance(1001);
  Type(list, u"x");
  EXPECT_EQ(list->ItemIndex(), 6);  // no match: unchanged
  // With nothing focused every row is searched once.
  Advance(1001);
  list->SetItemIndexValue(-1);
  Type(list, u"m");
  EXPECT_EQ(list->ItemIndex(), 9);
  // A navigation key clears the search text.
  Key(list, win::VK_UP);
  EXPECT_TRUE(list->SearchText().empty());
}

TEST(DropListSearchText, PrefixesMatchIgnoringCaseBeyondAsciiToo) {
  struct Case {
    const char16_t* text;
    const char16_t* upperPrefix;
    bool match;
  };
  // The prefixes are given in upper case already. Accents count, so "Etanol" does not match "ÉTA",
  // and an empty prefix matches. The bracket rows guard against folding case by flipping a bit:
  // '[' and '{' differ by 0x20 just as 'A' and 'a' do.
  const Case cases[] = {
      {u"Diesel S10", u"DIESEL S", true}, {u"diesel", u"DIESEL", true},   {u"Die", u"DIESEL", false},
      {u"étanol", u"ÉTA", true},          {u"Etanol", u"ÉTA", false},     {u"GNV", u"", true},
      {u"arla 32", u"ARLA 3", true},      {u"arla 32", u"ARLA 4", false}, {u"[x]", u"[X", true},
      {u"{x}", u"[X", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dxTextStartsWithUpper(c.text, c.upperPrefix), c.match) << rtl::StringToUtf8(c.text);
}

TEST_F(DropListTest, OnlyACaptionWiderThanItsTextRectangleHasAHint) {
  TdxCustomListBox* list = MakeList(84, {u"GNV", u"Gasolina aditivada premium de alta octanagem com detergente"});
  EXPECT_FALSE(list->CanShowHint(0));
  EXPECT_TRUE(list->CanShowHint(1));
  // Index 2 equals the row count and -1 is no row; both must answer false.
  EXPECT_FALSE(list->CanShowHint(2));
  EXPECT_FALSE(list->CanShowHint(-1));
}

TEST_F(DropListTest, ClickFocusesTheRowUnderThePointer) {
  TdxCustomListBox* list = MakeList(84, kFuels);
  const TRect r = list->ItemRect(2);
  MouseDown(list, r.left + 5, r.top + 3);
  MouseUp(list, r.left + 5, r.top + 3);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->HotIndex(), 2);
}

TEST_F(DropListTest, SortedItemsGoBeforeEqualCaptions) {
  TdxCustomListBox* list = MakeList(84, {});
  list->Items()->SetSorted(true);
  list->Items()->Add(u"b", -1, reinterpret_cast<void*>(1));
  list->Items()->Add(u"a");
  list->Items()->Add(u"B");
  list->Items()->Add(u"b", -1, reinterpret_cast<void*>(2));
  std::u16string order;
  for (int i = 0; i < list->Count(); ++i) order += list->Items()->Items(i)->Caption();
  // Sorting is case-sensitive here: 'B' comes before 'a', which comes before 'b'. The second "b"
  // goes in front of the first, so row 2 carries data 2.
  EXPECT_EQ(order, u"Babb");
  EXPECT_EQ(list->Items()->Items(2)->Data(), reinterpret_cast<void*>(2));
  // Lookup ignores case by default and finds "a" for "A"; passing true asks for the exact case,
  // which no row has.
  EXPECT_EQ(list->Items()->IndexOfCaption(u"A"), 1);
  EXPECT_EQ(list->Items()->IndexOfCaption(u"A", true), -1);
}

// A row knows its place after rows are inserted before it, sorted in or
// deleted; a row of another list is in none of this one's places.
TEST_F(DropListTest, RowsKnowTheirPlaceThroughInsertsAndDeletes) {
  TdxCustomListBox* list = MakeList(84, kFuels);
  TdxCustomListBox* other = MakeList(84, {u"x"});
  TdxCustomListBoxItem* etanol = list->Items()->Items(2);
  // Checks both directions for every row: the index the row reports and the index the list finds
  // for it.
  auto expectNumbered = [&](const char* step) {
    SCOPED_TRACE(step);
    for (int i = 0; i < list->Count(); ++i) {
      EXPECT_EQ(list->Items()->Items(i)->Index(), i);
      EXPECT_EQ(list->Items()->IndexOf(list->Items()->Items(i)), i);
    }
  };
  list->Items()->Insert(0, u"Primeiro");
  // Position 5 lies behind Etanol, so only the insert at 0 moves it, from 2 to 3.
  list->Items()->Insert(5, u"Meio");
  expectNumbered("inserted");
  EXPECT_EQ(etanol->Index(), 3);
  list->Items()->Delete(0);
  // After the first delete, row 3 is Diesel S10, right behind Etanol, which therefore stays at 2.
  list->Items()->Delete(3);
  expectNumbered("deleted");
  EXPECT_EQ(etanol->Index(), 2);
  // Turning sorting on leaves existing rows where they are. "AAA" goes in at 0 and shifts Etanol
  // from 2 to 3; a full re-sort would have put it at 4, behind Arla 32, Biodiesel and Diesel S500.
  list->Items()->SetSorted(true);
  list->Items()->Add(u"AAA");
  expectNumbered("sorted in");
  EXPECT_EQ(list->Items()->Items(0)->Caption(), u"AAA");
  EXPECT_EQ(etanol->Index(), 3);
  // The foreign row is number 0 in its own list, so the lookup must not trust the row's own index
  // alone.
  EXPECT_EQ(list->Items()->IndexOf(other->Items()->Items(0)), -1);
  EXPECT_EQ(list->Items()->IndexOf(nullptr), -1);
}

TEST_F(DropListTest, PaintingLeavesACutLastRowAsBackground) {
  TdxCustomListBox* list = MakeList(84, kFuels);
  list->SetItemIndexValue(0);
  Process();
  const TRect area = list->ClientBounds();
  const int whole = list->PageSize();
  gdi::HDC dc = win::GetDC(list->Handle());
  // Released on scope exit because a failing ASSERT_EQ below returns from the test early.
  rtl::ScopeExit release([&] { win::ReleaseDC(list->Handle(), dc); });
  auto pixel = [&](int x, int y) { return gdi::GetPixel(dc, x, y); };
  // The focused row is filled with the selection colour.
  const gdi::COLORREF selection = ui::ColorToRGB(list->LookAndFeelPainter()->DefaultSelectionColor());
  // The point is well to the right of the short caption, so it shows the fill and not a glyph.
  EXPECT_EQ(pixel(area.left + 120, area.top + 1), selection);
  // Below the last whole row only background: no text pixels in that strip.
  const gdi::COLORREF back = pixel(area.left + 1, area.top + whole * 16 + 1);
  for (int y = area.top + whole * 16; y < area.bottom; ++y)
    for (int x = area.left; x < area.left + 100; ++x) ASSERT_EQ(pixel(x, y), back) << x << "," << y;
}

// ---- the drop-down

class DropDownHostTest : public DropListTest {
 protected:
  // The popup gets the owner control at creation, so the owner is placed first. Both events are
  // bound to this fixture and write to log.
  void SetUp() override {
    DropListTest::SetUp();
    owner = Place<lookandfeel::TcxControl>(20, 20, 100, 20);
    drop = rtl::Create<TdxCustomDropDownListBox>(owner);
    drop->SetOnSelectItem(TdxListBoxSelectItemEvent::bind<&DropDownHostTest::Selected>(this));
    drop->SetOnCloseUp(TdxListBoxCloseUpEvent::bind<&DropDownHostTest::Closed>(this));
  }
  // The popup is closed and freed before the base fixture takes down the screen, and while log
  // still exists for a close event.
  void TearDown() override {
    if (drop->IsVisible()) drop->CloseUp(false);
    drop->Free();
    DropListTest::TearDown();
  }
  void Fill(std::vector<const char16_t*> captions) {
    drop->BeginUpdate();
    for (const char16_t* c : captions) drop->Items()->Add(c);
    drop->EndUpdate();
  }
  // The rectangle covers the whole 100 by 20 owner, so the popup opens right under it. A nonzero
  // key is the character that opened the list and may start a search.
  void Open(rtl::Char key = 0) {
    // In the owner's client coordinates.
    drop->PopupForBounds(TRect{0, 0, 100, 20}, key);
    Process();
  }
  void Selected(rtl::TObject*, TdxCustomListBoxItem* item, bool keyboard) {
    log.push_back("select " + std::to_string(item->Index()) + (keyboard ? " key" : " mouse"));
  }

 public:
  void Throw(rtl::TObject*, TdxCustomListBoxItem*, bool) { throw rtl::Exception(u"handler failed"); }
  void Closed(rtl::TObject*, bool keyboard) { log.push_back(keyboard ? "close key" : "close mouse"); }

  lookandfeel::TcxControl* owner = nullptr;
  TdxCustomDropDownListBox* drop = nullptr;
  // Events in the order they arrived; the tests compare the whole vector, so an extra or swapped
  // event fails too.
  std::vector<std::string> log;
};

TEST_F(DropDownHostTest, SizesToEightRowsBelowTheOwner) {
  Fill(kFuels);
  Open();
  ASSERT_TRUE(drop->IsVisible());
  TdxCustomDropDownInnerListBox* inner = drop->InnerListBox();
  // Row heights are summed through the list instead of assuming 16, since the popup sizes its rows
  // from the font.
  int eight = 0;
  for (int i = 0; i < 8; ++i) eight += inner->GetItemsHeight(i);
  EXPECT_EQ(drop->Height(), eight + 2 * inner->GetListBorderSize());
  const TPoint p = owner->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(drop->Top(), p.y + 20);
  EXPECT_EQ(drop->Left(), p.x);
  // The row height follows the bold font's text height.
  EXPECT_EQ(inner->ItemHeight(), inner->CalculateItemHeight());
  // The maximum width limits it.
  drop->CloseUp(false);
  // Set while closed, as the size is worked out on opening. 60 is less than the owner's 100, so
  // the limit wins over the owner's width.
  drop->SetMaxWidth(60);
  Open();
  EXPECT_EQ(drop->Width(), 60);
}

// The row height is measured once per font: a bigger font, or bold text,
// gives taller rows at the next opening.
TEST_F(DropDownHostTest, AnotherFontIsMeasuredAgain) {
  Fill(kFuels);
  Open();
  TdxCustomDropDownInnerListBox* inner = drop->InnerListBox();
  const int before = inner->ItemHeight();
  drop->CloseUp(false);
  inner->Font()->SetSize(inner->Font()->Size() * 3);
  Open();
  ASSERT_TRUE(drop->IsVisible());
  EXPECT_GT(inner->ItemHeight(), before + 8);
  EXPECT_EQ(drop->Height(), 8 * inner->ItemHeight() + 2 * inner->GetListBorderSize());
}

TEST_F(DropDownHostTest, EmptyListOpensOffScreen) {
  Open();
  // With no rows the popup is placed far outside the screen, so no empty box appears under the
  // owner.
  EXPECT_EQ(drop->Left(), 30000);
  EXPECT_EQ(drop->Top(), 30000);
}

TEST_F(DropDownHostTest, SpaceDoesNotStartASearchALetterDoes) {
  Fill(kFuels);
  drop->SetItemIndex(2);
  Open(u' ');
  EXPECT_EQ(drop->ItemIndex(), 2);
  drop->CloseUp(false);
  // The opening key is searched at once: "q" moves the selection from Etanol to Querosene, row 7.
  Open(u'q');
  EXPECT_EQ(drop->ItemIndex(), 7);
}

TEST_F(DropDownHostTest, EnterPicksAndClosesEscapeOnlyCloses) {
  Fill(kFuels);
  drop->SetItemIndex(1);
  Open();
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  Process();
  EXPECT_FALSE(drop->IsVisible());
  // The pick is reported before the close, and both carry the keyboard flag.
  EXPECT_EQ(log, (std::vector<std::string>{"select 2 key", "close key"}));
  log.clear();
  Open();
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_FALSE(drop->IsVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"close key"}));
}

TEST_F(DropDownHostTest, SelectionFollowsTheMouseAndAReleasePicks) {
  Fill(kFuels);
  Open();
  TdxCustomDropDownInnerListBox* inner = drop->InnerListBox();
  const TRect r = inner->ItemRect(3);
  MouseMove(inner, r.left + 10, r.top + 4);
  // Moving over a row selects it without a button press, but nothing is picked until the release.
  EXPECT_EQ(drop->ItemIndex(), 3);
  MouseDown(inner, r.left + 10, r.top + 4);
  MouseUp(inner, r.left + 10, r.top + 4);
  EXPECT_EQ(log, (std::vector<std::string>{"select 3 mouse", "close mouse"}));
  EXPECT_FALSE(drop->IsVisible());
}

TEST_F(DropDownHostTest, AThrowingHandlerStillClosesThePopup) {
  Fill(kFuels);
  drop->SetOnSelectItem(TdxListBoxSelectItemEvent::bind<&DropDownHostTest::Throw>(this));
  drop->SetItemIndex(0);
  Open();
  // Called directly so that the handler's exception reaches EXPECT_THROW. The popup must be hidden
  // by the time it gets here.
  EXPECT_THROW(drop->InnerListBox()->DoSelectItem(true), rtl::Exception);
  EXPECT_FALSE(drop->IsVisible());
}

}  // namespace
}  // namespace lists::testing
