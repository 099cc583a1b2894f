// The record-based view's copy of rows to the clipboard: the text's lines
// and fields, group rows, the keys that start it, and a failing display
// text that leaves the clipboard alone.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/grid/cxGrid.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/win/constants.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_table_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using rtl::String;

// Shows "<value>" and fails on its second text after the count is reset.
class FailingProperties : public AngleProperties {
  RTL_CLASS(FailingProperties, AngleProperties)

 public:
  using AngleProperties::AngleProperties;
  // The test is for exactly the second call. Later calls succeed again, so a count set past 2
  // turns the failure off.
  String GetDisplayText(const rtl::Variant& AEditValue, bool AFull, bool AIsInplace) override {
    if (++calls == 2) throw std::runtime_error("display text failed");
    return AngleProperties::GetDisplayText(AEditValue, AFull, AIsInplace);
  }
  // Static, so that a test can set the count without access to the instance the view creates; all
  // instances share it.
  static inline int calls = 0;

 protected:
  // An instance created through this override is of the failing class too. With the inherited one
  // it would neither count nor raise.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new FailingProperties(AOwner);
  }
};

editors::TcxCustomEditProperties* MakeFailingProperties(rtl::TPersistent* AOwner) {
  return rtl::Create<FailingProperties>(AOwner);
}

class ClipboardCopy : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 300, 200);
    view = g->CreateView<TableView>();
    g->Levels()->Add()->SetGridView(view);
    // Without multiple selection, select() could not hold two rows at once.
    view->OptionsSelection()->SetMultiSelect(true);
    Process();
  }
  // Items captioned by ACaptions; row r holds ARows[r].
  void make(const std::vector<String>& ACaptions, const std::vector<std::vector<String>>& ARows) {
    // Items come first because the values below are addressed by item index, and the record count
    // is set before the values so that each row exists when it is filled.
    for (const String& caption : ACaptions) view->CreateItem()->SetCaption(caption);
    grid::TcxGridDataController* dc = view->GridData();
    dc->BeginUpdate();
    dc->SetRecordCount(static_cast<int>(ARows.size()));
    for (size_t r = 0; r < ARows.size(); ++r)
      for (size_t i = 0; i < ARows[r].size(); ++i)
        dc->SetValue(static_cast<int>(r), static_cast<int>(i), rtl::Variant(ARows[r][i]));
    dc->EndUpdate();
    Process();
  }
  // Adds to the current selection and does not clear it. The numbers are row indexes, so group
  // rows count as well.
  void select(const std::vector<int>& ARows) {
    for (int row : ARows) view->GridData()->ChangeRowSelection(row, true);
  }
  static String clipboard() { return ui::Clipboard()->AsText(); }
  grid::TcxGrid* g = nullptr;
  TableView* view = nullptr;
};

// Line breaks stand between lines, not after them. Two selected rows with no visible item are two
// empty lines joined by one break, "\r\n", while one such row gives an empty text.
TEST_F(ClipboardCopy, TextHasCaptionsThenOneTabSeparatedLinePerRowWithoutAFinalBreak) {
  struct Case {
    const char* name;
    bool captions;
    bool all;
    std::vector<int> selected;
    std::vector<bool> visible;  // per item
    String expected;
  };
  const Case cases[] = {
      {"captions and two rows", true, false, {0, 1}, {true, true}, u"Name\tQty\r\nA\t1\r\nB\t2"},
      {"one row, no captions", false, false, {1}, {true, true}, u"B\t2"},
      {"rows in row order", false, false, {2, 0}, {true, true}, u"A\t1\r\nC\t3"},
      {"no selection, no captions", false, false, {}, {true, true}, u""},
      {"no selection, captions", true, false, {}, {true, true}, u"Name\tQty"},
      {"all rows", false, true, {1}, {true, true}, u"A\t1\r\nB\t2\r\nC\t3"},
      {"a hidden item is not copied", true, false, {0}, {false, true}, u"Qty\r\n1"},
      {"no item: each line is a break", false, false, {0, 1}, {false, false}, u"\r\n"},
      {"no item, one row", false, false, {0}, {false, false}, u""},
  };
  make({u"Name", u"Qty"}, {{u"A", u"1"}, {u"B", u"2"}, {u"C", u"3"}});
  for (const Case& c : cases) {
    // The cases share one view, so captions, visibility and selection are all set again for each;
    // otherwise one case would leak into the next.
    view->OptionsBehavior()->SetCopyCaptionsToClipboard(c.captions);
    for (int i = 0; i < 2; ++i) view->Items(i)->SetVisible(c.visible[static_cast<size_t>(i)]);
    view->GridData()->ClearSelection();
    select(c.selected);
    // With a known old text in place, an empty result proves that the copy replaced the clipboard
    // and did not just leave it alone.
    ui::Clipboard()->SetAsText(u"old");
    view->CopyToClipboard(c.all);
    EXPECT_EQ(rtl::StringToUtf8(clipboard()), rtl::StringToUtf8(c.expected)) << c.name;
  }
}

TEST_F(ClipboardCopy, FieldsKeepTabsAndBreaksButANulBecomesASpace) {
  // A NUL would end the text on the clipboard and drop the rows after it.
  make({u"Name", u"Qty"}, {{String(u"a\0b", 3), u"1"}, {u"x\ty", u"2\r\n3"}, {u"last", u"9"}});
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  view->CopyToClipboard(true);
  // Fields are not quoted: the break inside "2\r\n3" looks just like the break between rows. The
  // NUL in the first field has become a space, and the row after it is still there.
  EXPECT_EQ(rtl::StringToUtf8(clipboard()), rtl::StringToUtf8(String(u"a b\t1\r\nx\ty\t2\r\n3\r\nlast\t9")));
  // Captions go through the same replacement. The length is given explicitly because a plain
  // literal would end at the NUL.
  view->Items(0)->SetCaption(String(u"N\0", 2));
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(true);
  view->GridData()->ClearSelection();
  select({2});
  view->CopyToClipboard(false);
  EXPECT_EQ(rtl::StringToUtf8(clipboard()), "N \tQty\r\nlast\t9");
}

TEST_F(ClipboardCopy, AGroupRowCopiesOnlyItsOwnText) {
  make({u"Region", u"City"}, {{u"North", u"Belem"}, {u"North", u"Manaus"}, {u"South", u"Curitiba"}});
  view->Items(0)->SetGroupIndex(0);
  // Rows inside a collapsed group are not in the row list, and the row numbers below count on all
  // five being there.
  view->GridData()->FullExpand();
  Process();
  // Rows: North, Belem, Manaus, South, Curitiba.
  grid::TcxGridDataController* dc = view->GridData();
  ASSERT_EQ(dc->GetRowCount(), 5);
  // Read from the data controller, so the expected text does not depend on how a group row is
  // worded.
  const String groupText = dc->GetRowDisplayText(dc->GetRowInfo(0), 1);
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  // Row 0 is the "North" group and row 2 is the record for Manaus.
  select({0, 2});
  view->CopyToClipboard(false);
  // The grouped item is still copied as a field of its records, hence "North" before "Manaus".
  EXPECT_EQ(rtl::StringToUtf8(clipboard()), rtl::StringToUtf8(groupText + u"\r\nNorth\tManaus"));
  // The first tab comes after the group text, the two break characters and the five letters of
  // "North", so the group row itself has no tab.
  EXPECT_EQ(clipboard().find(u'\t'), String(groupText + u"\r\nNorth").size());
  view->CopyToClipboard(true);
  const String south = dc->GetRowDisplayText(dc->GetRowInfo(3), 1);
  EXPECT_EQ(rtl::StringToUtf8(clipboard()),
            rtl::StringToUtf8(groupText + u"\r\nNorth\tBelem\r\nNorth\tManaus\r\n" + south + u"\r\nSouth\tCuritiba"));
}

// The modifiers must match exactly: Ctrl together with Shift or Alt copies nothing. The selection
// is made once and serves all cases, because a copy does not clear it.
TEST_F(ClipboardCopy, CtrlCAndCtrlInsertCopyTheSelectionWhenTheOptionsAllow) {
  make({u"Name"}, {{u"A"}, {u"B"}});
  view->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  select({1});
  struct Case {
    const char* name;
    rtl::Word key;
    ui::TShiftState shift;
    bool copyRecords;
    bool copies;
  };
  const Case cases[] = {
      {"Ctrl+C", 'C', {ui::ssCtrl}, true, true},
      {"Ctrl+Insert", win::VK_INSERT, {ui::ssCtrl}, true, true},
      {"Ctrl+Shift+C", 'C', {ui::ssCtrl, ui::ssShift}, true, false},
      {"Ctrl+Alt+Insert", win::VK_INSERT, {ui::ssCtrl, ui::ssAlt}, true, false},
      {"C alone", 'C', {}, true, false},
      {"records not to be copied", 'C', {ui::ssCtrl}, false, false},
  };
  for (const Case& c : cases) {
    view->OptionsBehavior()->SetCopyRecordsToClipboard(c.copyRecords);
    ui::Clipboard()->SetAsText(u"old");
    rtl::Word key = c.key;
    view->Controller()->DoKeyDown(key, c.shift);
    EXPECT_EQ(rtl::StringToUtf8(clipboard()), c.copies ? "B" : "old") << c.name;
  }
}

TEST_F(ClipboardCopy, AFailingDisplayTextKeepsTheOldClipboardAndClosesTheGridsBracket) {
  make({u"Name", u"Qty"}, {{u"A", u"1"}, {u"B", u"2"}});
  FailingProperties::calls = 0;
  view->Items(1)->SetPropertiesClass(&MakeFailingProperties);
  select({0, 1});
  ui::Clipboard()->SetAsText(u"old");
  // Reset again just before the copy, since assigning the properties or selecting rows may already
  // have asked for texts. The copy then gets "<1>" for the first row and fails on the second row's
  // text.
  FailingProperties::calls = 0;
  EXPECT_THROW(view->CopyToClipboard(false), std::runtime_error);
  // The old text survives although the first row was already done, so the clipboard is written
  // only once the whole text has been built.
  EXPECT_EQ(rtl::StringToUtf8(clipboard()), "old");
  EXPECT_FALSE(g->UpdateLocked());
  // The next copy goes through.
  FailingProperties::calls = 10;
  // The count stands at 10, so the next two texts are calls 11 and 12 and neither fails. The
  // captions appear because the option is on by default and this test does not change it.
  view->CopyToClipboard(false);
  EXPECT_EQ(rtl::StringToUtf8(clipboard()), "Name\tQty\r\nA\t<1>\r\nB\t<2>");
}

TEST_F(ClipboardCopy, WhileAnEditorIsOpenCtrlCDoesNotCopyRecords) {
  // Placed below the fixture's grid, which ends at 200, so the two do not overlap.
  grid::TcxGrid* rowsGrid = PlaceGrid(0, 210, 300, 200);
  RowView* rows = rowsGrid->CreateView<RowView>();
  rowsGrid->Levels()->Add()->SetGridView(rows);
  rows->CreateItem()->SetWidth(80);
  rows->GridData()->SetRecordCount(3);
  for (int r = 0; r < 3; ++r) rows->GridData()->SetValue(r, 0, rtl::Variant(u"v" + rtl::String(1, u'0' + r)));
  rows->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  rowsGrid->SetFocus();
  Process();
  grid::TcxCustomGridTableController* controller = rows->Controller();
  // The focused record and item decide which cell the editor opens in, so both are set before
  // ShowEdit is called.
  controller->SetFocusedRecordIndex(1);
  controller->SetFocusedItemIndex(0);
  rows->OptionsSelection()->SetMultiSelect(true);
  rows->GridData()->ChangeRowSelection(1, true);
  Process();
  struct Case {
    const char* name;
    bool editing;
    const char* expected;
  };
  // The case without an editor runs first, because the second one leaves its editor open until the
  // end of the test.
  for (const Case c : {Case{"no editor", false, "v1"}, Case{"an open editor", true, "old"}}) {
    if (c.editing) controller->EditingController()->ShowEdit(rows->Items(0));
    Process();
    // Makes sure the editor really is in the state the case needs; otherwise "old" could be the
    // result for some other reason.
    ASSERT_EQ(controller->IsEditing(), c.editing) << c.name;
    ui::Clipboard()->SetAsText(u"old");
    rtl::Word key = 'C';
    // The key goes straight to the grid's controller and not to the editor, so it is the
    // controller that has to decline it while editing.
    controller->DoKeyDown(key, {ui::ssCtrl});
    EXPECT_EQ(rtl::StringToUtf8(clipboard()), c.expected) << c.name;
  }
  controller->EditingController()->HideEdit(false);
}

}  // namespace
}  // namespace grid_test
