// A dataset-bound table view with all records loaded whose record, being
// edited, is changed by code (a button's handler setting a field, say): its
// row shows the values the record holds now, beside what is typed in its
// open editor, and the post stores them. Grouped, a record typed into
// another group leaves the groups expanded as they were. Ctrl+C copies the
// rows picked, the focused one alone without multi-select; Ctrl+F from a
// cell being typed into opens the find panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_db_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class DBRecordChanges : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(800, 600, 760, 560);
    // The editors the fields' types give, as in the program.
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    connection->ExecSQL(u"CREATE TABLE t (id INTEGER PRIMARY KEY, nome VARCHAR(20), qtd INTEGER, grupo VARCHAR(5))");
    connection->ExecSQL(u"INSERT INTO t VALUES (1, 'Ana', 10, 'X'), (2, 'Bia', 20, 'Y'), (3, 'Caio', 30, 'X')");
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, nome, qtd, grupo from t order by id");
    query->SetUpdateTableName(u"t");
    query->SetKeyFields(u"id");
    query->Open();
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    view->DataController()->CreateAllItems();
    grid->SetFocus();
    Process();
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    gridviews_test::DBGridTest::TearDown();
  }
  void beforeUnitsStop() override {
    const core::TdxLibraryUnitList ext = editors_ext::cxEditorsExtLibraryUnits();
    for (auto unit = ext.rbegin(); unit != ext.rend(); ++unit)
      if (unit->Stop) unit->Stop();
  }
  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }

  // The rows as the grid draws them, "id|nome|qtd|grupo" each (the visible
  // columns); an open editor's text in brackets in its cell; a group row its
  // caption.
  Lines shownRows() {
    grid->InvalidateWithChildren();
    Process();
    Lines lines;
    grid::TcxCustomGridTableController* controller = view->Controller();
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i) {
      if (auto* group = dynamic_cast<gridviews::TcxGridGroupRowViewInfo*>(rows->Items(i))) {
        lines.push_back(rtl::StringToUtf8(group->CellViewInfo()->Text()));
        continue;
      }
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i));
      if (!row) continue;
      std::string line;
      for (int c = 0; c < view->VisibleColumnCount(); ++c) {
        std::string text = "<?>";
        if (controller->IsEditing() && row->GridRecord() == controller->FocusedRecord() &&
            view->VisibleColumns(c) == controller->EditingController()->EditingItem()) {
          auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(controller->EditingController()->Edit());
          text = edit ? "[" + rtl::StringToUtf8(edit->Text()) + "]" : "<editor>";
        } else if (auto* t = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row->CellViewInfos(c)->EditViewInfo())) {
          text = rtl::StringToUtf8(t->Text);
        }
        line += (c ? "|" : "") + text;
      }
      lines.push_back(line);
    }
    return lines;
  }
  // The table as stored, "id|nome|qtd|grupo" per record in id order.
  Lines stored() {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(u"select id || '|' || nome || '|' || qtd || '|' || grupo as v from t order by id");
    read.Open();
    Lines rows;
    for (; !read.Eof(); read.Next()) rows.push_back(rtl::StringToUtf8(read.FieldByName(u"v")->AsString()));
    return rows;
  }
  void clickCell(int ARow, int AVisibleIndex) {
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(view->ViewData()->GetRecord(ARow)->ViewInfo());
    ASSERT_NE(row, nullptr);
    const ui::TRect r = row->CellViewInfos(AVisibleIndex)->Bounds;
    const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::Click(p.x, p.y);
    Process();
  }
};

// The second row's name typed into (its editor open) or the row put into
// editing by code alone; then code sets the quantity. The row shows the new
// quantity at once, and moving off the row stores both.
TEST_F(DBRecordChanges, AFieldSetByCodeShowsInTheRowBeingEdited) {
  struct Case {
    const char* name;
    bool typed;  // the name typed into its cell; else the editor closed and the record edited by code
    const char* shown;
    const char* storedRow;
  };
  const Case cases[] = {
      {"a name typed, its editor open", true, "2|[Bete]|77|Y", "2|Bete|77|Y"},
      {"no editor, the record edited by code", false, "2|Bia|77|Y", "2|Bia|77|Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection->ExecSQL(u"UPDATE t SET nome = 'Bia', qtd = 20, grupo = 'Y' WHERE id = 2");
    query->Close();
    query->Open();
    Process();
    clickCell(1, 1);
    if (c.typed) {
      type(u"Bete");
    } else {
      press(win::VK_ESCAPE);
      ASSERT_FALSE(view->Controller()->IsEditing());
      query->Edit();
    }
    ASSERT_EQ(query->State(), db::dsEdit);
    ASSERT_EQ(query->FieldByName(u"id")->AsInteger(), 2);

    query->FieldByName(u"qtd")->SetAsInteger(77);
    Process();
    EXPECT_EQ(shownRows(), (Lines{"1|Ana|10|X", c.shown, "3|Caio|30|X"}));

    press(win::VK_DOWN);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(stored(), (Lines{"1|Ana|10|X", c.storedRow, "3|Caio|30|X"}));
    EXPECT_EQ(shownRows(), (Lines{"1|Ana|10|X", c.storedRow, "3|Caio|30|X"}));
  }
}

// The second row's name cell opened with nothing typed in it, then code
// sets that name: the open editor shows what the record now holds, and
// moving off the row stores it. Text the person typed stays theirs.
TEST_F(DBRecordChanges, AFieldSetByCodeShowsInItsOpenEditorUntilSomethingIsTyped) {
  struct Case {
    const char* name;
    const char16_t* typed;
    const char* shown;
    const char* storedRow;
  };
  const Case cases[] = {
      {"nothing typed", nullptr, "2|[Bob]|20|Y", "2|Bob|20|Y"},
      {"a name typed", u"Bete", "2|[Bete]|20|Y", "2|Bete|20|Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection->ExecSQL(u"UPDATE t SET nome = 'Bia', qtd = 20, grupo = 'Y' WHERE id = 2");
    query->Close();
    query->Open();
    Process();
    clickCell(1, 1);
    if (!view->Controller()->IsEditing()) clickCell(1, 1);
    ASSERT_TRUE(view->Controller()->IsEditing());
    if (c.typed) type(c.typed);
    ASSERT_EQ(query->FieldByName(u"id")->AsInteger(), 2);

    if (query->State() != db::dsEdit) query->Edit();
    query->FieldByName(u"nome")->SetAsString(u"Bob");
    Process();
    EXPECT_EQ(shownRows(), (Lines{"1|Ana|10|X", c.shown, "3|Caio|30|X"}));

    press(win::VK_DOWN);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(stored(), (Lines{"1|Ana|10|X", c.storedRow, "3|Caio|30|X"}));
  }
}

// Grouped by a column shown beside the others, every group expanded: a
// record typed into another group moves there, and both groups stay
// expanded, whichever of its group's records it was.
TEST_F(DBRecordChanges, ARecordTypedIntoAnotherGroupLeavesTheGroupsExpanded) {
  gridviews::TcxGridDBColumn* grupo = view->GetColumnByFieldName(u"grupo");
  grupo->GroupBy(0);
  grupo->SetVisible(true);
  view->DataController()->FullExpand();
  Process();
  ASSERT_EQ(shownRows(), (Lines{"grupo : X", "1|Ana|10|X", "3|Caio|30|X", "grupo : Y", "2|Bia|20|Y"}));
  struct Case {
    const char* name;
    int row;  // the row typed into, as shown
    Lines shown;
  };
  const Case cases[] = {
      {"the first of its group", 1, {"grupo : X", "3|Caio|30|X", "grupo : Y", "1|Ana|10|Y", "2|Bia|20|Y"}},
      {"the last of its group", 2, {"grupo : X", "1|Ana|10|X", "grupo : Y", "2|Bia|20|Y", "3|Caio|30|Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection->ExecSQL(u"UPDATE t SET grupo = CASE id WHEN 2 THEN 'Y' ELSE 'X' END");
    query->Close();
    query->Open();
    view->DataController()->FullExpand();
    Process();
    clickCell(c.row, grupo->VisibleIndex());
    type(u"Y");
    press(win::VK_RETURN);
    press(win::VK_UP);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(shownRows(), c.shown);
  }
}

// A row clicked, with Shift+Down after it under multi-select, then Ctrl+C:
// the clipboard holds the captions and the rows picked, the focused row
// alone without multi-select.
TEST_F(DBRecordChanges, CtrlCCopiesTheRowsPickedTheFocusedOneWithoutMultiSelect) {
  struct Case {
    const char* name;
    bool multiSelect;
    const char* copied;
  };
  const Case cases[] = {
      {"without multi-select", false, "id\tnome\tqtd\tgrupo\r\n2\tBia\t20\tY"},
      {"with multi-select", true, "id\tnome\tqtd\tgrupo\r\n2\tBia\t20\tY\r\n3\tCaio\t30\tX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->OptionsSelection()->SetMultiSelect(c.multiSelect);
    Process();
    clickCell(1, 1);
    press(win::VK_ESCAPE);
    if (c.multiSelect) {
      win::headless::KeyDown(win::VK_SHIFT);
      win::headless::PressKey(win::VK_DOWN);
      win::headless::KeyUp(win::VK_SHIFT);
      Process();
    }
    ASSERT_FALSE(view->Controller()->IsEditing());
    ui::Clipboard()->SetAsText(u"old");
    pressCtrl('C');
    EXPECT_EQ(rtl::StringToUtf8(ui::Clipboard()->AsText()), c.copied);
  }
}

// A name typed into a cell, then Ctrl+F with the find panel allowed: the
// panel opens and takes what is typed next, the cell keeps the name, and
// the rows found are those holding the text found.
TEST_F(DBRecordChanges, CtrlFFromACellBeingTypedIntoOpensTheFindPanel) {
  view->FindPanel()->SetDisplayMode(grid::TcxFindPanelDisplayMode::fpdmManual);
  Process();
  clickCell(1, 1);
  type(u"Bete");
  ASSERT_TRUE(view->Controller()->IsEditing());
  pressCtrl('F');
  EXPECT_TRUE(view->Controller()->IsFindPanelVisible());
  type(u"et");
  press(win::VK_RETURN);
  EXPECT_EQ(rtl::StringToUtf8(view->DataController()->GetFindFilterText()), "et");
  press(win::VK_DOWN);
  EXPECT_EQ(shownRows(), (Lines{"2|Bete|20|Y"}));
  EXPECT_EQ(stored(), (Lines{"1|Ana|10|X", "2|Bete|20|Y", "3|Caio|30|X"}));
}

}  // namespace
