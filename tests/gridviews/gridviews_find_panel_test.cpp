// The find panel and the filter bar of a table view: their place among the
// parts, the buttons' layout, hit tests and clicks, and the find panel's
// keys, delayed find and display modes, on a real headless window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/gdi/png.h"
#include "platform/win/constants.h"
#include "platform/win/paint.h"
#include "tests/support/golden.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {
namespace {

using grid::TcxFindPanelDisplayMode;
using grid::TcxFindPanelFocusedItem;

// The edges are half-open, so right and bottom lie just outside the rectangle and the plain
// difference is the size in pixels.
int partWidth(const ui::TRect& R) { return R.right - R.left; }
int partHeight(const ui::TRect& R) { return R.bottom - R.top; }
// Integer division rounds down for the non-negative coordinates used here: edges 10 and 71 give
// 40. The tests aim their clicks, hovers and hit tests at this point, so the part must be laid out
// and visible before it is asked for.
ui::TPoint partCentre(const ui::TRect& R) { return ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

// Four records in two text columns, with the find panel and filter bar reached through the view's
// controller and view info. The helpers look a part up at each call, so a test can ask again after
// a click or a new layout. Those that change something end with Process(), which lets the pending
// messages and layout run before bounds or texts are read.
class FindPanel : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    populate();
  }
  void populate() {
    // The order matters: Name is column 0 and City column 1. The rows below are written in that
    // order, and filterCity takes the city's column by its index.
    addColumn("Name");
    addColumn("City");
    // The values are picked for the searches below: "abe" is found in Abel alone, "bru" in Bruno
    // alone, and "ar" in two rows, once by name (Carla) and once by city (Faro). A changed or
    // added row must keep these counts, or the row counts in the tests no longer hold.
    fill({{"Anna", "Porto"}, {"Bruno", "Lisboa"}, {"Carla", "Braga"}, {"Abel", "Faro"}});
    Process();
  }
  grid::TcxCustomGridTableViewInfo* info() {
    return static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
  }
  grid::TcxGridFindPanel* panel() { return view->Controller()->FindPanel(); }
  grid::TcxGridFindPanelViewInfo* panelInfo() { return info()->FindPanelViewInfo(); }
  grid::TcxGridFilterViewInfo* filterInfo() { return info()->FilterViewInfo(); }
  // Several cases end by setting the mode to fpdmNever, so the mode is set again here before the
  // panel is asked for. After the call the panel's box has the focus, and typed text goes there.
  void show(TcxFindPanelDisplayMode AMode = TcxFindPanelDisplayMode::fpdmManual) {
    view->FindPanel()->SetDisplayMode(AMode);
    view->Controller()->ShowFindPanel();
    Process();
  }
  // The modifiers go down before the key and come up after it, in the opposite order. Left down,
  // they would turn the next key pressed into a chord. Ctrl and Shift are the states handled here;
  // other members of AShift have no effect.
  void press(win::UINT AKey, ui::TShiftState AShift = {}) {
    if (AShift.contains(ui::ssCtrl)) win::headless::KeyDown(win::VK_CONTROL);
    if (AShift.contains(ui::ssShift)) win::headless::KeyDown(win::VK_SHIFT);
    win::headless::PressKey(AKey);
    if (AShift.contains(ui::ssShift)) win::headless::KeyUp(win::VK_SHIFT);
    if (AShift.contains(ui::ssCtrl)) win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  // This is the text applied to the records, not the one in the box. The two differ while a typed
  // text waits for its delay; the box's own text is panel()->Edit()->EditingText().
  String findText() { return view->DataController()->GetFindFilterText(); }
  // Adds a condition to those already there and clears none. A caller that wants another city must
  // call Clear() first, or the filter holds both City = Porto and City = Faro.
  void filterCity(const char* ACity) {
    data::TcxDataFilterCriteria* filter = view->DataController()->Filter();
    // The update bracket makes the new condition and the switch to active reach the view as one
    // change.
    filter->BeginUpdate();
    filter->Root()->AddItem(view->Columns(1), data::TcxFilterOperatorKind::foEqual, rtl::Variant(rtl::S(ACity)), rtl::S(ACity));
    filter->SetActive(true);
    filter->EndUpdate();
    Process();
  }
};

// Runs the filter bar's visibility settings with and without a filter. A hidden part is recognised
// by its height of zero; its place in the order of the parts stays the same whether it shows or
// not.
TEST_F(FindPanel, PartHeightsAndOrder) {
  struct Case {
    const char* name;
    grid::TcxGridFilterVisible filterVisible;
    bool filtered;
    bool findPanel;
    bool filterShown;
  };
  const Case cases[] = {
      {"non-empty only, no filter", grid::TcxGridFilterVisible::fvNonEmpty, false, false, false},
      {"always, no filter", grid::TcxGridFilterVisible::fvAlways, false, false, true},
      {"never, filtered", grid::TcxGridFilterVisible::fvNever, true, true, false},
      {"non-empty, filtered, with the find panel", grid::TcxGridFilterVisible::fvNonEmpty, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one view, so the former case's condition has to go first. Otherwise the last
    // case would hold Porto twice and its text would no longer be "(City = Porto)".
    view->DataController()->Filter()->Clear();
    view->FilterBox()->SetVisible(c.filterVisible);
    // The check that the find panel's bottom meets the filter bar's top needs the bar at the top.
    // Without this setting it lies below the records, as the picture tests further down expect.
    view->FilterBox()->SetPosition(grid::TcxGridFilterPosition::fpTop);
    if (c.filtered) filterCity("Porto");
    if (c.findPanel) show();
    Process();
    EXPECT_EQ(filterInfo()->Height() > 0, c.filterShown);
    EXPECT_EQ(panelInfo()->Height() > 0, c.findPanel);
    // The indexes are checked in each case, also when one or both parts have no height: hiding a
    // part does not renumber the other.
    EXPECT_EQ(panelInfo()->Index(), 0);
    EXPECT_EQ(filterInfo()->Index(), 1);
    if (c.filterShown)
      EXPECT_EQ(rtl::StringToUtf8(filterInfo()->GetText()), c.filtered ? "(City = Porto)" : "<Filter is Empty>");
    if (c.filterShown && c.findPanel) {
      // Both at the top: the find panel outermost, then the filter bar, then the records.
      EXPECT_EQ(panelInfo()->Bounds.bottom, filterInfo()->Bounds.top);
      EXPECT_LE(filterInfo()->Bounds.bottom, info()->ClientBounds().top);
    }
    // Takes the panel away again, so the next case starts without it and shows it only if its
    // findPanel flag says so.
    view->FindPanel()->SetDisplayMode(TcxFindPanelDisplayMode::fpdmNever);
    Process();
  }
}

// The bar is forced visible because an empty filter would otherwise give it no height. The
// filtered text is searched for its column and value only; the exact wording is checked in the
// test above.
TEST_F(FindPanel, FilterTextNamesTheConditionAndEmptyShowsTheEmptyText) {
  view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvAlways);
  Process();
  EXPECT_EQ(rtl::StringToUtf8(filterInfo()->GetText()), "<Filter is Empty>");
  filterCity("Porto");
  const std::string text = rtl::StringToUtf8(filterInfo()->GetText());
  EXPECT_NE(text.find("City"), std::string::npos) << text;
  EXPECT_NE(text.find("Porto"), std::string::npos) << text;
}

TEST_F(FindPanel, EditWidthIsClampedAndButtonsKeepTheirMinimumSize) {
  struct Case {
    int gridWidth;
    bool findButton;
    int editWidth;  // -1: between the limits
  };
  // The box takes the width the buttons leave, held between 52 and 348. A grid of 2000 hits the
  // upper limit and one of 120 the lower; at 400 the result depends on the buttons' widths, so -1
  // asks only for the range.
  const Case cases[] = {{2000, true, 348}, {120, true, 52}, {400, true, -1}, {400, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gridWidth) + (c.findButton ? " with Find" : " without Find"));
    // Width and button are set while the panel is hidden; show() then lays it out once with both
    // in force.
    grid->SetWidth(c.gridWidth);
    view->FindPanel()->SetShowFindButton(c.findButton);
    show();
    grid::TcxGridFindPanelButtonsViewInfo* buttons = panelInfo()->FindPanelButtons();
    const ui::TRect edit = buttons->EditViewInfo()->Bounds;
    if (c.editWidth != -1) { EXPECT_EQ(partWidth(edit), c.editWidth); }
    EXPECT_GE(partWidth(edit), 52);
    EXPECT_LE(partWidth(edit), 348);
    ASSERT_NE(panel()->Edit(), nullptr);
    EXPECT_TRUE(panel()->Edit()->Visible());
    // The box is a real editor control placed over the panel. It has to cover exactly the
    // rectangle the layout reserved for it.
    EXPECT_EQ(panel()->Edit()->BoundsRect(), edit);
    // Clear keeps index 3 even when the Find button is hidden. Hiding Find changes only the
    // positions: Clear then starts 4 pixels after the box instead of 4 pixels after Find.
    grid::TcxGridPartContainerItemViewInfo* clear = buttons->Items(3);
    EXPECT_GE(partWidth(clear->Bounds), 60);
    EXPECT_GE(partHeight(clear->Bounds), 22);
    EXPECT_EQ(buttons->FindButton()->Visible(), c.findButton);
    if (c.findButton) {
      EXPECT_GE(partWidth(buttons->FindButton()->Bounds), 60);
      EXPECT_EQ(buttons->FindButton()->Bounds.left, edit.right + 4);
      EXPECT_EQ(clear->Bounds.left, buttons->FindButton()->Bounds.right + 4);
    } else {
      EXPECT_EQ(clear->Bounds.left, edit.right + 4);
    }
    view->FindPanel()->SetDisplayMode(TcxFindPanelDisplayMode::fpdmNever);
    Process();
  }
}

TEST_F(FindPanel, HitTestsOfThePanelAndTheFilterBar) {
  view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvAlways);
  // A filter is needed here: with an empty one the bar shows its customize button but not the
  // close and activate buttons, and there would be nothing to hit.
  filterCity("Porto");
  show();
  grid::TcxGridFindPanelButtonsViewInfo* find = panelInfo()->FindPanelButtons();
  grid::TcxGridFilterButtonsViewInfo* filter = filterInfo()->FilterButtons();
  struct Case {
    const char* name;
    ui::TPoint p;
    int code;
  };
  // For the panel's own code the point lies 2 pixels in from the right end and 1 below the top, on
  // ground that no button covers.
  const ui::TRect panelBounds = panelInfo()->Bounds;
  const Case cases[] = {
      {"close", partCentre(find->Items(0)->Bounds), grid::htFindPanelCloseButton},
      {"find", partCentre(find->FindButton()->Bounds), grid::htFindPanelFindButton},
      {"clear", partCentre(find->Items(3)->Bounds), grid::htFindPanelClearButton},
      {"panel", ui::TPoint{panelBounds.right - 2, panelBounds.top + 1}, grid::htFindPanel},
      {"customize", partCentre(filter->Items(0)->Bounds), grid::htFilterCustomizeButton},
      {"filter close", partCentre(filter->Items(1)->Bounds), grid::htFilterCloseButton},
      {"activate", partCentre(filter->Items(2)->Bounds), grid::htFilterActivateButton},
      {"filter text", partCentre(filterInfo()->GetTextAreaBounds()), grid::htFilter},
  };
  for (const Case& c : cases) {
    // GetHitTest takes the site's client coordinates, the same ones the bounds are in, so the
    // points go in as they are. The mouse clicks in the other tests must be converted to the
    // screen first.
    grid::TcxCustomGridHitTest* hit = view->GetHitTest(c.p.x, c.p.y);
    ASSERT_NE(hit, nullptr) << c.name;
    EXPECT_EQ(hit->HitTestCode(), c.code) << c.name;
  }
}

TEST_F(FindPanel, FilterBarClicksSwitchOffAndClearTheFilter) {
  filterCity("Porto");
  ASSERT_GT(filterInfo()->Height(), 0);
  EXPECT_EQ(view->DataController()->GetRowCount(), 1);
  // The simulated mouse works in screen coordinates, while a cell's bounds are relative to the
  // site. Process() then lets the click take effect and the layout follow before the next check.
  auto click = [&](grid::TcxCustomGridCellViewInfo* ACell) {
    const ui::TPoint p = view->Site()->ClientToScreen(partCentre(ACell->Bounds));
    win::headless::Click(p.x, p.y);
    Process();
  };
  grid::TcxGridFilterButtonsViewInfo* buttons = filterInfo()->FilterButtons();
  // Item 2 toggles the filter without losing its condition: four rows while off, and the second
  // click brings back the single Porto row with nothing added. Item 1 removes the condition
  // itself, and the bar, with nothing left to show, shrinks to height zero.
  click(buttons->Items(2));  // activate: off
  EXPECT_FALSE(view->DataController()->Filter()->Active());
  EXPECT_EQ(view->DataController()->GetRowCount(), 4);
  click(filterInfo()->FilterButtons()->Items(2));  // on again
  EXPECT_TRUE(view->DataController()->Filter()->Active());
  EXPECT_EQ(view->DataController()->GetRowCount(), 1);
  click(filterInfo()->FilterButtons()->Items(1));  // close: the filter goes
  EXPECT_TRUE(view->DataController()->Filter()->IsEmpty());
  EXPECT_EQ(view->DataController()->GetRowCount(), 4);
  EXPECT_EQ(filterInfo()->Height(), 0);
}

TEST_F(FindPanel, DropDownButtonOpensTheRecentFiltersAlignedWithTheText) {
  view->Filtering()->SetMRUItemsList(true);
  filterCity("Porto");
  view->Filtering()->MRUItems()->Add(view->DataController()->Filter());
  // Without this the second recent filter would hold both cities instead of Faro alone.
  view->DataController()->Filter()->Clear();
  filterCity("Faro");
  view->Filtering()->MRUItems()->Add(view->DataController()->Filter());
  Process();
  ASSERT_TRUE(view->Filtering()->IsMRUItemsListAvailable());
  // The button belongs to the list of recent filters, so it is asked for only after the list is
  // known to be available.
  grid::TcxGridFilterDropDownButtonViewInfo* button = filterInfo()->FilterButtons()->DropDownButtonViewInfo();
  ASSERT_TRUE(button->Visible());
  // The button follows the short text rather than the right end.
  EXPECT_LT(button->Bounds.left, filterInfo()->Bounds.right / 2);
  const ui::TPoint p = view->Site()->ClientToScreen(partCentre(button->Bounds));
  win::headless::Click(p.x, p.y);
  Process();
  ASSERT_TRUE(view->Controller()->HasFilterMRUItemsPopup());
  grid::TcxGridFilterMRUItemsPopup* popup = view->Controller()->FilterMRUItemsPopup();
  EXPECT_TRUE(popup->Visible());
  EXPECT_TRUE(filterInfo()->FilterButtons()->DropDownButtonViewInfo()->IsPopupOwner());
  // The popup is moved left by its own text offset so that its lines stand exactly under the
  // filter text. With the text at 30 and an offset of 3 it opens at 27, and its text begins at 30
  // again.
  EXPECT_EQ(popup->PopupOwnerBounds().left, filterInfo()->GetTextAreaBounds().left - popup->GetTextOffsetHorz());
  // Faro was added last and is the filter in force, yet the first line offered is Porto, the other
  // one.
  EXPECT_EQ(rtl::StringToUtf8(popup->ListBox()->Items()->Strings(0)).find("Porto") != std::string::npos, true);
  popup->CloseUp();
  Process();
}

// Each mode is checked for three things: whether Ctrl+F brings the panel, whether it has a close
// button, and whether HideFindPanel leaves it standing. Only fpdmAlways refuses to hide, and it is
// also the mode without the close button.
TEST_F(FindPanel, DisplayModesDecideCtrlFAndTheCloseButton) {
  struct Case {
    TcxFindPanelDisplayMode mode;
    bool shownByCtrlF;
    bool closeButton;
    bool hideRefused;
  };
  const Case cases[] = {
      {TcxFindPanelDisplayMode::fpdmNever, false, true, false},
      {TcxFindPanelDisplayMode::fpdmManual, true, true, false},
      {TcxFindPanelDisplayMode::fpdmAlways, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    view->FindPanel()->SetDisplayMode(c.mode);
    // Ctrl+F is sent to whatever has the focus, so the site must have it before the key is
    // pressed.
    view->Site()->SetFocus();
    Process();
    press('F', {ui::ssCtrl});
    EXPECT_EQ(view->Controller()->IsFindPanelVisible(), c.shownByCtrlF);
    EXPECT_EQ(view->FindPanel()->IsCloseButtonVisible(), c.closeButton);
    if (!c.shownByCtrlF) continue;
    EXPECT_EQ(panel()->FocusedItem(), TcxFindPanelFocusedItem::fpfiFindEdit);
    // Tab from the box walks the buttons; a hidden close button is skipped.
    std::vector<TcxFindPanelFocusedItem> walk;
    // Four steps are one full round when the close button is there: Find, Clear, Close and back to
    // the box. Without it the round has three stops, so the fourth Tab is already on Find again.
    for (int i = 0; i < 4; ++i) {
      rtl::Word key = win::VK_TAB;
      panel()->KeyDown(key, {});
      walk.push_back(panel()->FocusedItem());
    }
    using F = TcxFindPanelFocusedItem;
    const std::vector<F> expected = c.closeButton
                                        ? std::vector<F>{F::fpfiFindButton, F::fpfiClearButton, F::fpfiCloseButton, F::fpfiFindEdit}
                                        : std::vector<F>{F::fpfiFindButton, F::fpfiClearButton, F::fpfiFindEdit, F::fpfiFindButton};
    EXPECT_EQ(walk, expected);
    view->Controller()->HideFindPanel();
    // Despite the local name, this compares the panel's visibility after the hide: still visible
    // is expected exactly where the hide is refused.
    EXPECT_EQ(view->Controller()->IsFindPanelVisible(), c.hideRefused);
  }
}

// The delay is 1000 on the test clock and starts again with each letter. The last letter, "e",
// comes at 600; 300 pass in the loop and 699 after it, which makes 999 and still nothing applied.
// One more completes it. Counted from the first letter, the find would have run during the long
// wait.
TEST_F(FindPanel, TypingAppliesOnceAfterTheDelayEnterAtOnce) {
  show();
  ASSERT_NE(panel()->Edit(), nullptr);
  ASSERT_TRUE(panel()->Edit()->Focused());
  std::vector<std::string> applied;
  for (const char* letter : {"a", "b", "e"}) {
    win::headless::TypeText(rtl::S(letter));
    Process();
    Advance(300);
    applied.push_back(rtl::StringToUtf8(findText()));
  }
  EXPECT_EQ(applied, (std::vector<std::string>{"", "", ""}));
  Advance(699);
  EXPECT_EQ(rtl::StringToUtf8(findText()), "");
  Advance(1);
  EXPECT_EQ(rtl::StringToUtf8(findText()), "abe");
  EXPECT_FALSE(panel()->IsDelayedFilteringActive());
  EXPECT_EQ(view->DataController()->GetRowCount(), 1);  // Abel
  // Enter applies the text with no time passed, and it also ends the delay the new letter had
  // started, so the same text is not applied a second time later.
  win::headless::TypeText(u"l");
  press(win::VK_RETURN);
  EXPECT_EQ(rtl::StringToUtf8(findText()), "abel");
  EXPECT_FALSE(panel()->IsDelayedFilteringActive());
}

TEST_F(FindPanel, CellsHighlightTheMatchUnlessSwitchedOff) {
  show();
  win::headless::TypeText(u"AR");
  press(win::VK_RETURN);
  ASSERT_EQ(view->DataController()->GetRowCount(), 2);  // Carla / Braga, Abel / Faro
  // Gives a cell's highlighted range as start+length, counted from zero. "AR" in Carla covers the
  // second and third letters, hence 1+2; a cell without a match gives 0+0.
  auto selection = [&](int ARow, int AItem) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(ARow));
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row->CellViewInfos(AItem)->EditViewInfo());
    return text ? std::to_string(text->SelStart) + "+" + std::to_string(text->SelLength) : std::string("none");
  };
  struct Case {
    bool highlight;
    std::vector<std::string> expected;  // row 0 name, city; row 1 name, city
  };
  // Name and city are both searched, so the match is in the first cell of one row and the second
  // cell of the other. Switching the highlight off removes the ranges only; the same two rows stay
  // found.
  const Case cases[] = {{true, {"1+2", "0+0", "0+0", "1+2"}}, {false, {"0+0", "0+0", "0+0", "0+0"}}};
  for (const Case& c : cases) {
    view->FindPanel()->SetHighlightSearchResults(c.highlight);
    Process();
    EXPECT_EQ((std::vector<std::string>{selection(0, 0), selection(0, 1), selection(1, 0), selection(1, 1)}),
              c.expected)
        << c.highlight;
  }
}

// Escape works in two stages. With a text present it empties both the box and the applied find and
// leaves the panel open; with the box already empty it closes the panel, and the box's editor goes
// with it.
TEST_F(FindPanel, EscapeClearsThenHidesAndDownFocusesTheFirstRecord) {
  show();
  win::headless::TypeText(u"r");
  press(win::VK_RETURN);
  EXPECT_EQ(rtl::StringToUtf8(findText()), "r");
  press(win::VK_ESCAPE);
  EXPECT_EQ(rtl::StringToUtf8(findText()), "");
  EXPECT_TRUE(view->Controller()->IsFindPanelVisible());
  EXPECT_EQ(rtl::StringToUtf8(panel()->Edit()->EditingText()), "");
  press(win::VK_ESCAPE);
  EXPECT_FALSE(view->Controller()->IsFindPanelVisible());
  EXPECT_EQ(panel()->Edit(), nullptr);

  // The focus starts on record 2 so that the result tells the two possible moves apart: Down from
  // the box goes to the first record, 0, and not on to record 3.
  view->Controller()->SetFocusedRecordIndex(2);
  show();
  press(win::VK_DOWN);
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(panel()->FocusedItem(), TcxFindPanelFocusedItem::fpfiNone);
  EXPECT_TRUE(view->Site()->Focused());
}

TEST_F(FindPanel, ButtonClicksFindClearAndClose) {
  // Gives the list of recent texts room for entries, so that the text applied by the Find button
  // can be looked up in it.
  view->FindPanel()->SetMRUItemsListCount(5);
  show();
  win::headless::TypeText(u"bru");
  Process();
  auto click = [&](grid::TcxCustomGridCellViewInfo* ACell) {
    const ui::TPoint p = view->Site()->ClientToScreen(partCentre(ACell->Bounds));
    win::headless::Click(p.x, p.y);
    Process();
  };
  grid::TcxGridFindPanelButtonsViewInfo* buttons = panelInfo()->FindPanelButtons();
  click(buttons->FindButton());
  EXPECT_EQ(rtl::StringToUtf8(findText()), "bru");
  EXPECT_EQ(view->DataController()->GetRowCount(), 1);
  ASSERT_EQ(view->FindPanel()->MRUItems()->Count(), 1);  // the applied text is remembered
  EXPECT_EQ(rtl::StringToUtf8(view->FindPanel()->MRUItems()->Strings(0)), "bru");
  EXPECT_TRUE(panel()->Edit()->Focused());
  // Clear acts at once and needs no delay: box and applied text are empty, the four rows are back
  // and the caret stays in the box for the next text.
  click(panelInfo()->FindPanelButtons()->Items(3));  // Clear
  EXPECT_EQ(rtl::StringToUtf8(findText()), "");
  EXPECT_EQ(rtl::StringToUtf8(panel()->Edit()->EditingText()), "");
  EXPECT_EQ(view->DataController()->GetRowCount(), 4);
  EXPECT_TRUE(panel()->Edit()->Focused());
  click(panelInfo()->FindPanelButtons()->Items(0));  // Close
  EXPECT_FALSE(view->Controller()->IsFindPanelVisible());
  EXPECT_EQ(panelInfo()->Height(), 0);
  // The recent texts outlive the box.
  EXPECT_EQ(view->FindPanel()->MRUItems()->Count(), 1);
}

TEST_F(FindPanel, OptionsAndTabHandling) {
  // A count of 0 is raised to 1, so the drop-down list has at least one line.
  view->FindPanel()->SetMRUItemsListDropDownCount(0);
  EXPECT_EQ(view->FindPanel()->MRUItemsListDropDownCount(), 1);
  // With this option off, the cells do not ask for Tab themselves, so the key wanted while the
  // panel is open comes from the panel. The former state is remembered and compared, which shows
  // that hiding the panel restores it.
  view->OptionsBehavior()->SetFocusCellOnTab(false);
  const bool tabBefore = view->Site()->Keys().contains(lookandfeel::TcxKey::kTab);
  show();
  EXPECT_TRUE(view->Site()->Keys().contains(lookandfeel::TcxKey::kTab));
  view->Controller()->HideFindPanel();
  EXPECT_EQ(view->Site()->Keys().contains(lookandfeel::TcxKey::kTab), tabBefore);
}

// ---- pictures -----------------------------------------------------------------------------------

class FindPanelGolden : public FindPanel {
 protected:
  // Skips FindPanel::SetUp and calls the base fixture, because smallGridWithFilterBar() fills the
  // grid itself. Going through FindPanel would add the two columns and the four records twice.
  void SetUp() override {
    GridViewsTest::SetUp();
    smallGridWithFilterBar();
    Process();
  }
  // The people listed in a small grid, drawn by the library, its filter bar always shown.
  void smallGridWithFilterBar() {
    populate();
    // The size is fixed because the pictures are compared with stored ones, and the layout depends
    // on it.
    grid->SetBounds(0, 0, 420, 200);
    grid->LookAndFeel()->SetNativeStyle(false);
    view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvAlways);
  }
  // What the picture shows besides the pixels: the texts and the matches.
  void expectTexts() {
    EXPECT_EQ(rtl::StringToUtf8(panel()->Edit()->EditingText()), "ar");
    EXPECT_EQ(rtl::StringToUtf8(findText()), "ar");
    EXPECT_EQ(rtl::StringToUtf8(filterInfo()->GetText()), "<Filter is Empty>");
    grid::TcxGridFindPanelButtonsViewInfo* buttons = panelInfo()->FindPanelButtons();
    EXPECT_EQ(rtl::StringToUtf8(buttons->FindButton()->Text()), "Find");
    EXPECT_EQ(rtl::StringToUtf8(buttons->Items(3)->Text()), "Clear");
    grid::TcxGridFilterButtonsViewInfo* filterButtons = filterInfo()->FilterButtons();
    EXPECT_TRUE(filterButtons->Items(0)->Visible());
    EXPECT_EQ(rtl::StringToUtf8(filterButtons->Items(0)->Text()), "Customize...");
    // With an empty filter only the customize button, item 0, has something to do; the others must
    // be hidden.
    for (int i = 1; i < filterButtons->Count(); ++i) EXPECT_FALSE(filterButtons->Items(i)->Visible()) << i;
    auto* tableInfo = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    EXPECT_EQ(rtl::StringToUtf8(tableInfo->GroupByBoxViewInfo()->Text()),
              "Drag a column header here to group by that column");
    gridviews::TcxGridHeaderViewInfo* headers = tableInfo->HeaderViewInfo();
    // A failed ASSERT leaves this helper only, not the test that called it. It is here to keep the
    // header texts from being read out of range.
    ASSERT_EQ(headers->Count(), 2);
    EXPECT_EQ(rtl::StringToUtf8(headers->Items(0)->Text()), "Name");
    EXPECT_EQ(rtl::StringToUtf8(headers->Items(1)->Text()), "City");
    ASSERT_EQ(view->DataController()->GetRowCount(), 2);  // Carla / Braga (by name) and Abel / Faro (by city)
    std::vector<std::string> matches;
    for (int row = 0; row < 2; ++row) {
      // Rows count what the find left, records count the whole data. Row 0 is Carla, record 2, and
      // row 1 is Abel, record 3. The find position is asked by record, so the row must be
      // translated first.
      const int record = view->DataController()->GetRowInfo(row).RecordIndex;
      for (int item = 0; item < 2; ++item) {
        String matched;
        const int start = view->Controller()->GetFindFilterStartPosition(record, item, matched);
        matches.push_back(std::to_string(start) + ":" + rtl::StringToUtf8(matched));
      }
    }
    // Each entry is the zero-based start and the matched text, and -1 with an empty text means no
    // match. Carla gives 1:ar and Braga -1:, then Abel -1: and Faro 1:ar.
    EXPECT_EQ(matches, (std::vector<std::string>{"1:ar", "-1:", "-1:", "1:ar"}));
    EXPECT_GT(filterInfo()->Bounds.top, panelInfo()->Bounds.bottom);  // the filter bar below the records
  }
  // Enter applies the text at once, so the pictures do not depend on how far the delay has run.
  void typeAndApply() {
    show();
    win::headless::TypeText(u"ar");
    press(win::VK_RETURN);
  }
};

TEST_F(FindPanelGolden, TypedFindTextAboveAFilterBar) {
  struct Case {
    const char* name;
    lookandfeel::TcxLookAndFeelKind kind;
  };
  const Case cases[] = {{"find_panel_standard", lookandfeel::TcxLookAndFeelKind::lfStandard},
                        {"find_panel_ultraflat", lookandfeel::TcxLookAndFeelKind::lfUltraFlat}};
  // Typed once for both looks: changing the look must keep the text and the matches, which
  // expectTexts() checks again for each.
  typeAndApply();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->LookAndFeel()->SetKind(c.kind);
    Process();
    expectTexts();
    EXPECT_GOLDEN(shot(), "gridviews", c.name, textOptions(60));
  }
}

TEST_F(FindPanelGolden, PanelFocusedOnFind) {
  grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  typeAndApply();
  press(win::VK_TAB);
  EXPECT_EQ(panel()->FocusedItem(), TcxFindPanelFocusedItem::fpfiFindButton);
  // The panel's buttons take no window focus of their own. While one is marked as focused, the
  // site holds the keyboard focus and passes the keys on.
  EXPECT_TRUE(view->Site()->Focused());
  EXPECT_TRUE(panelInfo()->FindPanelButtons()->FindButton()->GetFocused());
  expectTexts();
  EXPECT_GOLDEN(shot(), "gridviews", "find_panel_focused_find", textOptions(60));
  // Space on the focused button runs it and types nothing into the records.
  win::headless::TypeText(u"x");
  Process();
  press(win::VK_SPACE);
  // Neither the letter nor the space may start an incremental search or open a cell's editor,
  // although the site, which normally takes such keys for the records, has the focus.
  EXPECT_FALSE(view->Controller()->IsIncSearching());
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(panel()->FocusedItem(), TcxFindPanelFocusedItem::fpfiFindEdit);  // Find took the focus back to the box
  EXPECT_EQ(rtl::StringToUtf8(findText()), "ar");
}


// ---- ground and text, painted whole and repainted in part --------------------------------------

// The filter bar and the find panel over a filtered list with a recent
// filter, so that every button shows and the filter text is hot-tracked.
class PartRepaints : public FindPanelGolden {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    smallGridWithFilterBar();
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    view->Filtering()->SetMRUItemsList(true);
    // Each filter is cleared, built and remembered in turn. At the end Faro is in force and Porto
    // is the other recent filter, which is what makes the drop-down button appear.
    for (const char* city : {"Porto", "Faro"}) {
      view->DataController()->Filter()->Clear();
      filterCity(city);
      view->Filtering()->MRUItems()->Add(view->DataController()->Filter());
    }
    show();
    ASSERT_TRUE(view->Filtering()->IsMRUItemsListAvailable());
    // The records keep the focus: the find box's caret would blink in the pictures.
    view->Site()->SetFocus();
    Process();
  }
  // What the screen shows now, painted as the changes asked; no whole repaint first.
  gdi::ImageBGRA shown() {
    Process();
    // UpdateWindow paints only what has been marked as needing it. If a change forgot to mark its
    // cell, the old pixels stay and the comparison with a whole paint finds them.
    win::UpdateWindow(view->Site()->Handle());
    return win::headless::Screenshot(grid->Handle());
  }
  void hover(grid::TcxCustomGridCellViewInfo* ACell) { hoverAt(partCentre(ACell->Bounds)); }
  // The pointer brought to rest at a point: what it left lets go of its hot
  // look as the tracking sees it gone.
  void hoverAt(ui::TPoint AClientPoint) {
    const ui::TPoint p = view->Site()->ClientToScreen(AClientPoint);
    win::headless::MouseMove(p.x, p.y);
    Process();
    Advance(50);
  }
  grid::TcxGridFilterButtonsViewInfo* filterButtons() { return filterInfo()->FilterButtons(); }
  grid::TcxGridFindPanelButtonsViewInfo* findButtons() { return panelInfo()->FindPanelButtons(); }
  // The pixels of AImage within R (in the site's coordinates) by colour.
  static std::map<std::uint32_t, int> colours(const gdi::ImageBGRA& AImage, const ui::TRect& R) {
    // The mask drops the top byte, so the keys compare directly with rgbOf(). Coordinates index
    // the picture without an offset or a range check, so R must lie inside it and the site must
    // begin at the picture's corner.
    std::map<std::uint32_t, int> counts;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) ++counts[AImage.at(x, y) & 0xFFFFFF];
    return counts;
  }
  // Where the two pictures differ, written out for a look.
  static void expectSame(const gdi::ImageBGRA& AShown, const gdi::ImageBGRA& AWhole, const std::string& AStep) {
    const int differing = differingPixels(AShown, AWhole);
    // An EXPECT, not an ASSERT, so that the function goes on to write the two pictures when they
    // differ.
    EXPECT_EQ(differing, 0) << AStep;
    if (differing != 0) {
      std::string stem = testing_support::FailureOutputFolder() + "part-repaint-";
      // The step's name becomes part of a file name, with other characters replaced: "office 11
      // hot" gives "office-11-hot". The cast is needed because isalnum is undefined for negative
      // char values.
      for (char c : AStep) stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
      gdi::WritePngFile(AShown, stem + "-shown.png");
      gdi::WritePngFile(AWhole, stem + "-whole.png");
      ADD_FAILURE() << "pictures in " << stem << "-shown.png and -whole.png";
    }
  }
};

// Each step repaints no more than the changed cells; the screen must then
// show what a whole paint of the same grid shows, pixel for pixel.
TEST_F(PartRepaints, RepaintsInPartShowWhatAWholePaintShows) {
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  // The order counts, since each step starts from the state the one before left. Moving from one
  // button to the next must repaint two cells: the one that turns hot and the one that cools down.
  const Step steps[] = {
      {"the filter bar's close button hot", [this] { hover(filterButtons()->Items(1)); }},
      {"the filter bar's activate button hot", [this] { hover(filterButtons()->Items(2)); }},
      {"the customize button hot", [this] { hover(filterButtons()->Items(0)); }},
      {"the filter text hot",
       [this] { hoverAt(ui::TPoint{filterInfo()->GetTextAreaBounds().left + 4, partCentre(filterInfo()->Bounds).y}); }},
      {"the recent filters button hot",
       [this] { hover(filterButtons()->DropDownButtonViewInfo()); }},
      {"the find button hot", [this] { hover(findButtons()->FindButton()); }},
      {"the clear button hot", [this] { hover(findButtons()->Items(3)); }},
      {"the find panel's close button hot", [this] { hover(findButtons()->Items(0)); }},
      {"the mouse off the parts", [this] { hoverAt(partCentre(info()->ClientBounds())); }},
      {"the filter switched off", [this] { view->DataController()->Filter()->SetActive(false); }},
      {"the filter text changed",
       [this] {
         view->DataController()->Filter()->Clear();
         filterCity("Porto");
       }},
      {"a find text typed",
       [this] {
         // The fixture left the focus on the records, so the box must take it first or the letters
         // would go to the grid.
         panel()->Edit()->SetFocus();
         Process();
         win::headless::TypeText(u"an");
         Process();
       }},
      {"the typed text applied", [this] { Advance(2000); }},
  };
  // Starts from a whole paint, so that the first step's partial repaint has a complete picture
  // beneath it.
  shot();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    // The partial picture has to be taken before shot() is called. The whole paint would cover up
    // the very pixels a missing repaint leaves behind.
    const gdi::ImageBGRA now = shown();
    expectSame(now, shot(), s.name);
  }
  // Confirms that the last steps really happened; pictures that agree because nothing changed
  // would prove little.
  EXPECT_EQ(rtl::StringToUtf8(filterInfo()->GetText()), "(City = Porto)");
  EXPECT_EQ(rtl::StringToUtf8(panel()->Edit()->EditingText()), "an");
}

// The parts' ground is their style's colour (or the parts' picture when one
// is set) and the filter's text its style's text colour, as the look's
// defaults give them or as a style of the view sets them; the filter text is
// underlined while hot, in its own colour too.
TEST_F(PartRepaints, GroundAndTextTakeTheirStylesColours) {
  rtl::TComponent owner(nullptr);
  auto* filterStyle = rtl::Create<lookandfeel::TcxStyle>(&owner);
  filterStyle->SetColor(ui::clYellow);
  filterStyle->SetTextColor(ui::clRed);
  auto* findStyle = rtl::Create<lookandfeel::TcxStyle>(&owner);
  findStyle->SetColor(ui::clAqua);
  // Squares of two colours, four pixels a side.
  ui::TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(ui::clLime);
  picture.Canvas()->FillRect(ui::TRect{0, 0, 8, 8});
  picture.Canvas()->Brush()->SetColor(ui::clFuchsia);
  picture.Canvas()->FillRect(ui::TRect{0, 0, 4, 4});
  picture.Canvas()->FillRect(ui::TRect{4, 4, 8, 8});
  struct Case {
    const char* name;
    lookandfeel::TcxLookAndFeelKind kind;
    bool styled;
    bool picture;
  };
  const Case cases[] = {{"standard", lookandfeel::TcxLookAndFeelKind::lfStandard, false, false},
                        {"ultra flat", lookandfeel::TcxLookAndFeelKind::lfUltraFlat, false, false},
                        {"office 11", lookandfeel::TcxLookAndFeelKind::lfOffice11, false, false},
                        {"styles of the view", lookandfeel::TcxLookAndFeelKind::lfStandard, true, false},
                        {"a picture of the parts", lookandfeel::TcxLookAndFeelKind::lfStandard, false, true}};
  using Styles = grid::TcxCustomGridTableViewStyles;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->LookAndFeel()->SetKind(c.kind);
    // A null entry gives the part back to the look's default, so a style set for one case does not
    // reach the next.
    view->Styles()->SetValue(Styles::vsFilterBox, c.styled ? filterStyle : nullptr);
    view->Styles()->SetValue(Styles::vsFindPanel, c.styled ? findStyle : nullptr);
    view->BackgroundBitmaps()->SetValue(grid::TcxCustomGridTableBackgroundBitmaps::bbFilterBox,
                                        c.picture ? &picture : nullptr);
    // Brings the pointer to rest over the records, so that the filter text is not still hot from
    // the case before when the plain picture is taken.
    hoverAt(partCentre(info()->ClientBounds()));
    const gdi::ImageBGRA whole = shot();
    const std::uint32_t filterText = rgbOf(filterInfo()->Params.TextColor);
    if (c.styled) {
      EXPECT_EQ(rgbOf(filterInfo()->Params.Color), rgbOf(ui::clYellow));
      EXPECT_EQ(filterText, rgbOf(ui::clRed));
      EXPECT_EQ(rgbOf(panelInfo()->Params.Color), rgbOf(ui::clAqua));
    }
    // How many pixels of R in APicture show the part's ground.
    const auto ground = [&](const gdi::ImageBGRA& APicture, const ui::TRect& R, ui::TColor AColor) {
      std::map<std::uint32_t, int> in = colours(APicture, R);
      return c.picture ? in[rgbOf(ui::clLime)] + in[rgbOf(ui::clFuchsia)] : in[rgbOf(AColor)];
    };
    const ui::TRect text = filterInfo()->GetTextAreaBounds();
    const int textArea = (text.right - text.left) * (text.bottom - text.top);
    std::map<std::uint32_t, int> inText = colours(whole, text);
    // Glyphs and their edges take up some of the area, so only more than half of it is required to
    // be ground.
    EXPECT_GT(ground(whole, text, filterInfo()->Params.Color), textArea / 2);
    EXPECT_GT(inText[filterText], 40) << "the filter text in its style's text colour";
    // Black can be ruled out because the filter's text colour is not black in these cases; the
    // check above would otherwise contradict this one. Black pixels here would mean the text was
    // drawn with the buttons' colour.
    EXPECT_EQ(inText[0x000000], 0) << "nothing in the buttons' text colour";
    // The find panel's ground between its last button and its right end.
    const ui::TRect panel = panelInfo()->Bounds;
    // The strip is drawn in by 2 pixels on each side to stay clear of borders and the last button.
    // No text falls in it, so here each pixel must be ground, not just a majority.
    const ui::TRect panelFree{findButtons()->Items(3)->Bounds.right + 2, panel.top + 2, panel.right - 2, panel.bottom - 2};
    EXPECT_EQ(ground(whole, panelFree, panelInfo()->Params.Color),
              (panelFree.right - panelFree.left) * (panelFree.bottom - panelFree.top));

    // Hot: the text repainted alone gains its underline, in the text colour.
    hoverAt(ui::TPoint{text.left + 4, partCentre(filterInfo()->Bounds).y});
    // If the pointer missed the text there would be no underline to measure, so the case stops
    // here rather than at a pixel count.
    ASSERT_NE(filterInfo()->State(), grid::TcxGridCellState::gcsNone);
    // Uses shown() and not shot(): the underline has to appear through the repaint that the hover
    // itself asked for.
    const gdi::ImageBGRA hot = shown();
    std::map<std::uint32_t, int> inHotText = colours(hot, text);
    EXPECT_EQ(inHotText[0x000000], 0);
    EXPECT_GT(inHotText[filterText], inText[filterText] + 40) << "an underline under the whole text";
    // Finds the longest unbroken stretch of text colour in a line of pixels; the count falls to 0
    // at each other colour and at each new line. Two matching pixels, a gap and three more give 3.
    // Letters alone give short stretches, so more than 50 means a continuous line.
    int longestRun = 0;
    for (int y = text.top; y < text.bottom; ++y) {
      int run = 0;
      for (int x = text.left; x < text.right; ++x) {
        run = (hot.at(x, y) & 0xFFFFFF) == filterText ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
      }
    }
    EXPECT_GT(longestRun, 50) << "the underline is one unbroken line";
    expectSame(hot, shot(), std::string(c.name) + " hot");
  }
}

}  // namespace
}  // namespace gridviews_test
