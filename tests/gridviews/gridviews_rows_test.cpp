// The table view's rows: the row class per record, group rows and their
// keys, events and captions, the filter row's conditions, and editing of
// merged cells.
#include <gtest/gtest.h>

#include <functional>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataSummary.h"
#include "platform/win/constants.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridFilterRow;
using gridviews::TcxGridGroupRow;
using data::TcxFilterOperatorKind;

// Five records in three text columns, and the counts in the tests rest on them: Pendente occurs
// three times and Integrado twice, while Diesel occurs three times, twice under Pendente and once
// under Integrado. Changing a record here shifts the expected row counts in the grouping, caption
// and filter tests alike. A test that needs other data calls fill again.
class TableRows : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    status = addColumn("Status");
    product = addColumn("Produto");
    quantity = addColumn("Qtd");
    fill({{"Pendente", "Diesel", "10"},
          {"Pendente", "Diesel", "20"},
          {"Pendente", "Gasolina", "5"},
          {"Integrado", "Etanol", "7"},
          {"Integrado", "Diesel", "3"}});
  }
  // Status is the outer level and Produto the inner one. The groups come up collapsed, so right
  // after this only the two status rows count.
  void groupTwoLevels() {
    status->SetGroupIndex(0);
    product->SetGroupIndex(1);
  }
  // The controller changes its key argument in place, so the answer tells what became of the key:
  // 0 means it was used, the same code back means it went on to others.
  rtl::Word key(rtl::Word AKey) {
    view->Controller()->KeyDown(AKey, {});
    return AKey;
  }
  // Counts the rows as currently expanded: a collapsed group is one row, however many records it
  // holds.
  int rowCount() { return view->ViewData()->RowCount(); }
  TcxGridColumn* status = nullptr;
  TcxGridColumn* product = nullptr;
  TcxGridColumn* quantity = nullptr;
};

// Each case sets the view up, then compares the class of one row. After that the special rows are
// followed through being shown and hidden.
TEST_F(TableRows, RowClassFollowsTheRecordInfo) {
  struct Case {
    const char* name;
    std::function<void()> set;
    int row;
    // Compared by identity with the row's ClassType, so a row of a derived class would not pass
    // for its base.
    const rtl::ClassInfo* cls;
  };
  // The master view case has to stay last: the loop takes back the grouping but not the added
  // level, so a case placed after it would run on a master view.
  const Case cases[] = {
      {"ungrouped", [] {}, 0, &gridviews::TcxGridDataRow::classInfo()},
      {"group at the top", [&] { status->SetGroupIndex(0); }, 0, &gridviews::TcxGridGroupRow::classInfo()},
      {"record inside an expanded group",
       [&] {
         status->SetGroupIndex(0);
         // Row 1 is a record only once the groups are open. Collapsed, it would be the Pendente
         // group.
         view->DataController()->FullExpand();
       },
       1, &gridviews::TcxGridDataRow::classInfo()},
      {"master view", [&] { level->Add(); }, 0, &gridviews::TcxGridMasterDataRow::classInfo()},
  };
  for (const Case& c : cases) {
    c.set();
    gridviews::TcxCustomGridRow* row = view->ViewData()->Rows(c.row);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->ClassType(), c.cls) << c.name << ": " << rtl::StringToUtf8(row->ClassName());
    // Takes the grouping back so that the next case starts from plain records.
    status->SetGroupIndex(-1);
  }
  // The special rows.
  EXPECT_EQ(view->ViewData()->NewItemRow(), nullptr);
  EXPECT_EQ(view->ViewData()->FilterRow(), nullptr);
  // Both special rows exist in the view data only while their option is visible; until then their
  // getters answer null.
  view->NewItemRow()->SetVisible(true);
  view->FilterRow()->SetVisible(true);
  ASSERT_NE(view->ViewData()->NewItemRow(), nullptr);
  EXPECT_EQ(view->ViewData()->NewItemRow()->ClassType(), &gridviews::TcxGridNewItemRow::classInfo());
  TcxGridFilterRow* filterRow = view->ViewData()->FilterRow();
  ASSERT_NE(filterRow, nullptr);
  // The kind is checked in both directions, from row to kind and from kind to row, because the two
  // lookups must agree.
  EXPECT_EQ(view->ViewData()->GetRecordKind(filterRow), gridviews::rkFiltering);
  EXPECT_EQ(view->ViewData()->GetRecordByKind(gridviews::rkFiltering, 0), filterRow);
  EXPECT_EQ(view->ViewData()->GetRecordKind(view->ViewData()->NewItemRow()), gridviews::rkNewItem);
  EXPECT_TRUE(filterRow->IsSpecial());
  // The filter row stands for no record of the data controller, hence -1.
  EXPECT_EQ(filterRow->RecordIndex(), -1);
  // Hiding the row must remove it from the getter and from the lookup by kind. The pointer taken
  // above is not used again after this.
  view->FilterRow()->SetVisible(false);
  EXPECT_EQ(view->ViewData()->FilterRow(), nullptr);
  EXPECT_EQ(view->ViewData()->GetRecordByKind(gridviews::rkFiltering, 0), nullptr);
}

// Follows the row count through the expanding keys. The groups are sorted by value, so row 0 is
// Integrado with two products of one record each, and row 1 is Pendente.
TEST_F(TableRows, NumpadMultiplyExpandsNestedGroupsAndEatsTheNextCharacter) {
  groupTwoLevels();
  ASSERT_EQ(rowCount(), 2);  // two collapsed status groups
  view->Controller()->SetFocusedRecordIndex(0);
  // Multiply opens the focused group with all its nested groups at once, where Right opens one
  // level. That is why the records show too.
  EXPECT_EQ(key(win::VK_MULTIPLY), 0);
  // Integrado, Diesel (1 record), Etanol (1), Pendente still collapsed.
  EXPECT_EQ(rowCount(), 1 + 1 + 1 + 1 + 1 + 1);
  // The same key press also delivers a character, which could otherwise start an edit or a search.
  // Only one character is swallowed: the star becomes 0, and the x after it arrives unchanged.
  rtl::Char ch = u'*';
  view->Controller()->KeyPress(ch);
  EXPECT_EQ(ch, 0);
  ch = u'x';
  view->Controller()->KeyPress(ch);
  EXPECT_EQ(ch, u'x');
  // Left collapses the focused group, Right expands it again (its groups
  // keep their own state).
  view->Controller()->SetFocusedRecordIndex(0);
  EXPECT_EQ(key(win::VK_LEFT), 0);
  EXPECT_EQ(rowCount(), 2);
  EXPECT_EQ(key(win::VK_RIGHT), 0);
  EXPECT_EQ(rowCount(), 6);
  // The numeric pad's plus and minus, as any expandable record.
  EXPECT_EQ(key(win::VK_SUBTRACT), 0);
  EXPECT_EQ(rowCount(), 2);
  EXPECT_EQ(key(win::VK_ADD), 0);
  EXPECT_EQ(rowCount(), 6);
  // Right on an expanded group and Left on a collapsed one go on.
  EXPECT_EQ(key(win::VK_RIGHT), win::VK_RIGHT);
  // A key the row does not use goes on.
  EXPECT_EQ(key(win::VK_F5), win::VK_F5);
}

// The handlers write to a log, so the test can check which events fire and in which order. With
// one level of grouping, row 0 is Integrado and row 1 is Pendente.
TEST_F(TableRows, AVetoedChangeFiresNoEventAndGroupsAlwaysExpandedCannotCollapse) {
  status->SetGroupIndex(0);
  std::vector<std::string> log;
  // Captured by reference, so changing it later changes the answer of handlers that are already
  // attached.
  bool allow = true;
  view->FOnGroupRowExpanding = gridviews::TcxGridGroupRowChangingEvent::fromClosure(
      this, [&](TcxGridTableView*, TcxGridGroupRow* AGroup, bool& AAllow) {
        log.push_back("expanding " + std::to_string(AGroup->Index()));
        AAllow = allow;
      });
  view->FOnGroupRowExpanded = gridviews::TcxGridGroupRowEvent::fromClosure(
      this, [&](TcxGridTableView*, TcxGridGroupRow* AGroup) {
        // The state is read inside the handler: "open" in the log shows that the group had already
        // changed when this event fired.
        log.push_back("expanded " + std::to_string(AGroup ? AGroup->Index() : -1) +
                      (AGroup && AGroup->GetExpanded() ? " open" : " shut"));
      });
  view->FOnGroupRowCollapsing = gridviews::TcxGridGroupRowChangingEvent::fromClosure(
      this, [&](TcxGridTableView*, TcxGridGroupRow*, bool& AAllow) {
        log.push_back("collapsing");
        AAllow = allow;
      });
  view->FOnGroupRowCollapsed = gridviews::TcxGridGroupRowEvent::fromClosure(
      this, [&](TcxGridTableView*, TcxGridGroupRow*) { log.push_back("collapsed"); });
  view->ViewData()->Rows(1)->SetExpanded(true);
  EXPECT_EQ(log, (std::vector<std::string>{"expanding 1", "expanded 1 open"}));
  log.clear();
  allow = false;
  // The refusal leaves a single log entry: the question is asked, no "collapsed" follows, and the
  // group stays open.
  view->ViewData()->Rows(1)->SetExpanded(false);
  EXPECT_EQ(log, (std::vector<std::string>{"collapsing"}));
  EXPECT_TRUE(view->ViewData()->Rows(1)->GetExpanded());
  // The handlers still refuse from here on, but the empty log below shows that they were not even
  // called, not merely that nothing changed.
  log.clear();
  // Already in the asked state: nothing is asked.
  view->ViewData()->Rows(1)->SetExpanded(true);
  EXPECT_TRUE(log.empty());
  // Groups that are always expanded are not expandable.
  view->DataController()->SetOptions(view->DataController()->Options() + data::dcoGroupsAlwaysExpanded);
  EXPECT_FALSE(view->ViewData()->Rows(0)->GetExpandable());
}

// Records deleted by code from a grouped view: every group keeps its own
// expansion, though the records after the deleted ones move up a place.
TEST_F(TableRows, DeletingRecordsByCodeKeepsEachGroupsExpansion) {
  struct Case {
    const char* name;
    std::function<void(data::TcxCustomDataController*)> remove;
    std::vector<std::string> shown;
  };
  // Alfa owns records 0 and 4, so deleting record 0 leaves its group alive through a2, while
  // Bravo, Charlie and Delta move from 1, 2, 3 to 0, 1, 2. Deleting 0 and 2 also takes Charlie's
  // only record, and that group disappears. An expansion remembered by record position would open
  // the wrong groups here.
  const std::vector<Case> cases = {
      {"one record of an earlier group", [](auto* dc) { dc->DeleteRecord(0); },
       {"+Alfa", "-Bravo", "b1", "+Charlie", "-Delta", "d1"}},
      {"records of two groups", [](auto* dc) { dc->DeleteRecords({0, 2}); },
       {"+Alfa", "-Bravo", "b1", "-Delta", "d1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one view, so the grouping is dropped, the records are refilled and the
    // groups are collapsed again before each deletion.
    status->SetGroupIndex(-1);
    fill({{"Alfa", "a1", "1"}, {"Bravo", "b1", "2"}, {"Charlie", "c1", "3"}, {"Delta", "d1", "4"}, {"Alfa", "a2", "5"}});
    status->SetGroupIndex(0);
    view->DataController()->FullCollapse();
    Process();
    // Writes the visible rows as text, so that one comparison covers order, expansion and content.
    const auto shown = [&] {
      std::vector<std::string> texts;
      for (int i = 0; i < rowCount(); ++i) {
        auto* row = view->ViewData()->Rows(i);
        // A group row: its value after its expand sign; a record: its product.
        auto* group = dynamic_cast<TcxGridGroupRow*>(row);
        const std::string sign = group ? (group->GetExpanded() ? "-" : "+") : "";
        texts.push_back(sign + rtl::StringToUtf8(rtl::VarToStr(row->GetValue((group ? status : product)->Index()))));
      }
      return texts;
    };
    ASSERT_EQ(shown(), (std::vector<std::string>{"+Alfa", "+Bravo", "+Charlie", "+Delta"}));
    view->ViewData()->Rows(1)->SetExpanded(true);
    // Delta was row 3, but opening Bravo put b1 in at row 2 and moved it to row 4.
    view->ViewData()->Rows(4)->SetExpanded(true);
    ASSERT_EQ(shown(), (std::vector<std::string>{"+Alfa", "-Bravo", "b1", "+Charlie", "-Delta", "d1"}));
    c.remove(view->DataController());
    Process();
    EXPECT_EQ(shown(), c.shown);
  }
}

// A group row's text is the column caption, the group value and then the summary, if there is one.
// Each part is checked alone before the whole.
TEST_F(TableRows, GroupCaptionCarriesTheSummaryText) {
  status->SetGroupIndex(0);
  // Takes the place of "Status" in the group row's text, as the expected captions show.
  status->SetAlternateCaption(u"Situação");
  data::TcxDataSummaryItem* count =
      view->DataController()->Summary()->DefaultGroupSummaryItems()->Add(quantity, data::spGroup, data::skCount);
  // The summary must create the table view's own item class, even though the item was added
  // through the general data interface.
  ASSERT_NE(dynamic_cast<gridviews::TcxGridTableSummaryItem*>(count), nullptr);
  auto* group = dynamic_cast<TcxGridGroupRow*>(view->ViewData()->Rows(1));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GroupedColumn(), status);
  EXPECT_EQ(group->GetDisplayCaption(), u"Situação : Pendente");
  // Group 1 is Pendente with three records, so the count must put a 3 somewhere in the text. The
  // exact format is left open.
  const String summary = view->DataController()->Summary()->GetGroupSummaryText(1);
  ASSERT_FALSE(summary.empty());
  EXPECT_NE(summary.find(u"3"), String::npos) << rtl::StringToUtf8(summary);
  EXPECT_EQ(group->GetDisplayTextValue(), u"Situação : Pendente " + summary);
  EXPECT_EQ(rtl::VarToStr(group->GetValue(status->Index())), u"Pendente");
  EXPECT_EQ(group->GroupSummaryItems(), view->DataController()->Summary()->DefaultGroupSummaryItems());
  // Without a summary: the caption alone.
  count->Free();
  // The row is looked up again after the summary has changed instead of reusing the earlier
  // pointer. Row 0 is Integrado this time.
  group = dynamic_cast<TcxGridGroupRow*>(view->ViewData()->Rows(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetDisplayTextValue(), u"Situação : Integrado");
}

// Values are written into the filter row's cells, then the condition on the column and the number
// of records left are checked.
TEST_F(TableRows, FilterRowConditionsAreEqualityOrLikeOnePerColumn) {
  view->FilterRow()->SetVisible(true);
  TcxGridFilterRow* row = view->ViewData()->FilterRow();
  ASSERT_NE(row, nullptr);
  // Answers the column's condition in the data filter, or null when it has none.
  auto condition = [&](TcxGridColumn* AColumn) { return AColumn->DataBinding()->FilterCriteriaItem(); };
  struct Case {
    const char* value;
    TcxFilterOperatorKind kind;
    int rows;
  };
  // A % or _ in the text chooses LIKE, anything else equality. "Pen%" finds the three Pendente and
  // "_ntegrado" the two Integrado, but a bare "Pen" equals no whole value and finds nothing.
  const Case cases[] = {
      {"Pendente", TcxFilterOperatorKind::foEqual, 3},
      {"Pen%", TcxFilterOperatorKind::foLike, 3},
      {"_ntegrado", TcxFilterOperatorKind::foLike, 2},
      {"Pen", TcxFilterOperatorKind::foEqual, 0},
  };
  for (const Case& c : cases) {
    // A new value replaces the column's condition rather than adding to it: "Pen%" and "_ntegrado"
    // together would leave 0 rows, not 2.
    row->SetValue(status->Index(), rtl::Variant(rtl::S(c.value)));
    data::TcxFilterCriteriaItem* item = condition(status);
    ASSERT_NE(item, nullptr) << c.value;
    EXPECT_EQ(item->OperatorKind(), c.kind) << c.value;
    EXPECT_EQ(view->DataController()->GetRowCount(), c.rows) << c.value;
    EXPECT_EQ(rtl::VarToStr(row->GetValue(status->Index())), rtl::S(c.value));
    EXPECT_EQ(row->GetDisplayText(status->Index()), rtl::S(c.value));
  }
  EXPECT_FALSE(row->IsEmpty());
  // Clearing one cell removes only that column's condition.
  row->SetValue(status->Index(), rtl::Variant(u"Pendente"));
  // Conditions on different columns must all hold: three Pendente and three Diesel have two
  // records in common.
  row->SetValue(product->Index(), rtl::Variant(u"Diesel"));
  EXPECT_EQ(view->DataController()->GetRowCount(), 2);
  row->SetValue(status->Index(), rtl::Variant(u""));
  EXPECT_EQ(condition(status), nullptr);
  ASSERT_NE(condition(product), nullptr);
  // Diesel alone is left, which is three records across both statuses.
  EXPECT_EQ(view->DataController()->GetRowCount(), 3);
  // Null clears a cell just as the empty text did above.
  row->SetValue(product->Index(), rtl::Null());
  EXPECT_TRUE(row->IsEmpty());
  // A condition of another operator set elsewhere is not shown.
  quantity->DataBinding()->AddToFilter(nullptr, TcxFilterOperatorKind::foGreater, rtl::Variant(u"4"));
  ASSERT_NE(condition(quantity), nullptr);
  // The condition is in the filter, yet the row answers null for it, so its cell stays blank
  // instead of showing a 4 that would read as equality.
  EXPECT_EQ(row->GetFilterCriteriaItem(quantity->Index()), nullptr);
  EXPECT_TRUE(rtl::VarIsNull(row->GetValue(quantity->Index())));
  EXPECT_EQ(row->GetDisplayText(quantity->Index()), u"");
  // Numbers filter with equality.
  EXPECT_EQ(row->GetFilterOperatorKind(rtl::Variant(5), true), TcxFilterOperatorKind::foEqual);
  EXPECT_FALSE(row->IsFilterOperatorSupported(TcxFilterOperatorKind::foLike, rtl::Variant(5)));
}

// Sets the edit value as an editor would and checks what reaches the filter in each apply mode.
TEST_F(TableRows, TypingIntoTheFilterRowFiltersByBeginningWhenImmediate) {
  // The text editor's filter helper offers LIKE for strings.
  editors::cxTextEditUnitStart();
  status->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  view->FilterRow()->SetVisible(true);
  TcxGridFilterRow* row = view->ViewData()->FilterRow();
  // With the filter row selected, the column's edit value goes to that row's condition instead of
  // to a record.
  row->SetSelected(true);
  struct Case {
    gridviews::TcxGridFilterRowApplyChangesMode mode;
    const char16_t* stored;
    TcxFilterOperatorKind kind;
    int rows;
  };
  // The two modes that filter during typing store "Pe%", so that unfinished text already finds the
  // three Pendente. On cell exit the text counts as finished: "Pe" is stored as it is and equals
  // nothing.
  const Case cases[] = {
      {gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately, u"Pe%", TcxFilterOperatorKind::foLike, 3},
      {gridviews::TcxGridFilterRowApplyChangesMode::fracDelayed, u"Pe%", TcxFilterOperatorKind::foLike, 3},
      {gridviews::TcxGridFilterRowApplyChangesMode::fracOnCellExit, u"Pe", TcxFilterOperatorKind::foEqual, 0},
  };
  for (const Case& c : cases) {
    view->FilterRow()->SetApplyChanges(c.mode);
    status->SetEditValue(rtl::Variant(u"Pe"));
    data::TcxFilterCriteriaItem* item = status->DataBinding()->FilterCriteriaItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(rtl::VarToStr(item->Value()), c.stored);
    EXPECT_EQ(item->OperatorKind(), c.kind);
    EXPECT_EQ(view->DataController()->GetRowCount(), c.rows);
    // The editor shows the letters without the mask.
    EXPECT_EQ(rtl::VarToStr(status->GetEditValue()), u"Pe");
  }
  // Without a helper that filters the value type with LIKE there is no mask.
  editors::cxTextEditUnitStop();
  // The loop ended in the cell exit mode, which adds no mask anyway. Only in an immediate mode
  // does the missing mask show that the helper decides it.
  view->FilterRow()->SetApplyChanges(gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately);
  status->SetEditValue(rtl::Variant(u"Pe"));
  EXPECT_EQ(rtl::VarToStr(status->DataBinding()->FilterCriteriaItem()->Value()), u"Pe");
}

// Merging blocks editing in data rows only, so the test moves between a data row and the filter
// row while merging is switched on and off.
TEST_F(TableRows, AMergingColumnIsReadOnlyInDataRowsAndEditableInTheFilterRow) {
  view->Controller()->SetFocusedRecordIndex(0);
  ASSERT_NE(view->Controller()->FocusedRecord(), nullptr);
  EXPECT_TRUE(status->CanEdit());
  status->Options()->SetCellMerging(true);
  EXPECT_FALSE(status->CanEdit());
  // Merging stops with a row separator, and editing comes back.
  view->OptionsView()->SetRowSeparatorWidth(1);
  EXPECT_TRUE(status->CanEdit());
  // Brings merging back into force. Otherwise the column would be editable because of the
  // separator, and the filter row check would prove nothing.
  view->OptionsView()->SetRowSeparatorWidth(0);
  view->FilterRow()->SetVisible(true);
  TcxGridFilterRow* row = view->ViewData()->FilterRow();
  row->SetSelected(true);
  EXPECT_TRUE(status->CanEdit());
  EXPECT_TRUE(status->CanFocus(row));
  // A column that may not be filtered has nothing to enter in the filter row, so its cell there
  // refuses the focus.
  status->Options()->SetFiltering(false);
  EXPECT_FALSE(status->CanFocus(row));
  // Without the filter row the question is about data rows again, where merging still forbids
  // editing.
  row->SetSelected(false);
  EXPECT_FALSE(status->CanEdit());
  // Escape leaves the filter row.
  row->SetSelected(true);
  // KeyDown changes its argument, so it needs a variable; 0 afterwards means the row used the key.
  rtl::Word escape = win::VK_ESCAPE;
  row->KeyDown(escape, {});
  EXPECT_EQ(escape, 0);
  EXPECT_FALSE(row->Selected());
}

// The grid's multi-line editor, which grows with its text, edits the cells
// of data rows; the filter row's and the new-item row's editors stay plain.
TEST_F(TableRows, TheGrowingEditorServesDataRowsButNotTheSpecialRows) {
  auto* table = static_cast<gridviews::TcxGridTableController*>(view->Controller());
  view->OptionsBehavior()->SetEditAutoHeight(grid::TcxInplaceEditAutoHeight::eahEditor);
  view->Controller()->SetFocusedRecordIndex(1);
  view->Controller()->SetFocusedItemIndex(product->Index());
  grid->SetFocus();
  Process();
  // Asked once before any editor is open: the answer depends on the focused row, not on editing
  // being under way.
  EXPECT_TRUE(table->CanUseAutoHeightEditing());
  grid::TcxGridEditingController* editing = view->Controller()->EditingController();
  editing->ShowEdit(product);
  Process();
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_TRUE(editing->IsEditAutoHeight());
  EXPECT_EQ(editing->Edit(), editing->MultiLineEdit());
  EXPECT_EQ(rtl::VarToStr(editing->Edit()->EditValue()), u"Diesel");
  // The editor is closed before the focus moves on to the special rows.
  editing->HideEdit(false);
  // Special rows, each focused in turn.
  struct Case {
    const char* name;
    // Each case brings its own way back, because the loop also checks that the growing editor is
    // available again once the special row has lost the focus.
    std::function<void()> focus, unfocus;
  } cases[] = {
      {"filter row",
       [&] {
         view->FilterRow()->SetVisible(true);
         view->ViewData()->FilterRow()->SetSelected(true);
       },
       [&] {
         view->ViewData()->FilterRow()->SetSelected(false);
         view->FilterRow()->SetVisible(false);
       }},
      {"new-item row",
       [&] {
         view->NewItemRow()->SetVisible(true);
         view->Controller()->SetNewItemRecordFocused(true);
       },
       [&] {
         view->Controller()->SetNewItemRecordFocused(false);
         view->NewItemRow()->SetVisible(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.focus();
    Process();
    EXPECT_TRUE(table->IsSpecialRowFocused());
    EXPECT_FALSE(table->CanUseAutoHeightEditing());
    c.unfocus();
    Process();
    EXPECT_FALSE(table->IsSpecialRowFocused());
    EXPECT_TRUE(table->CanUseAutoHeightEditing());
  }
}

// Without an event, two cells merge only when they share the properties object and show the same
// text. An event has the last word in both directions: it can join cells with different properties
// and part cells with equal text.
TEST_F(TableRows, CellMergingComparesThroughTheEventChain) {
  // Created without an owner, so the test must free it itself at the end.
  auto* other = rtl::Create<editors::TcxTextEditProperties>(nullptr);
  // The qualified name calls this class's own GetProperties and passes over whatever the column
  // class puts in its place.
  editors::TcxCustomEditProperties* own = status->grid::TcxCustomGridTableItem::GetProperties();
  struct Case {
    const char* name;
    editors::TcxCustomEditProperties* second;
    const char* value2;
    int eventAnswer;  // -1 none, else the event's verdict
    bool merge;
  };
  const Case cases[] = {
      {"same properties, same text", own, "Pendente", -1, true},
      {"same properties, other text", own, "Integrado", -1, false},
      {"other properties, same text", other, "Pendente", -1, false},
      {"other properties, event says equal", other, "Pendente", 1, true},
      {"same text, event says different", own, "Pendente", 0, false},
  };
  for (const Case& c : cases) {
    // Set anew for each case. The empty event for -1 also removes the handler of the case before.
    status->SetOnCompareRowValuesForCellMerging(
        c.eventAnswer < 0 ? gridviews::TcxGridColumnCompareRowValuesEvent()
                          : gridviews::TcxGridColumnCompareRowValuesEvent::fromClosure(
                                this, [answer = c.eventAnswer](TcxGridColumn*, gridviews::TcxGridDataRow*,
                                                               editors::TcxCustomEditProperties*, const rtl::Variant&,
                                                               gridviews::TcxGridDataRow*,
                                                               editors::TcxCustomEditProperties*, const rtl::Variant&,
                                                               bool& AEqual) { AEqual = answer == 1; }));
    // No rows are needed here: the verdict comes from the properties, the values and the event,
    // whose handler ignores its row arguments.
    EXPECT_EQ(status->DoCompareValuesForCellMerging(nullptr, own, rtl::Variant(u"Pendente"), nullptr, c.second,
                                                    rtl::Variant(rtl::S(c.value2))),
              c.merge)
        << c.name;
  }
  other->Free();
}

}  // namespace
}  // namespace gridviews_test
