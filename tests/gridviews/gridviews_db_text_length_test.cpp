// Texts typed or pasted into the cells of a table view bound to an SQLite
// query: a column declared without a length (TEXT, VARCHAR) takes a text of
// any length whole, shown, posted and read back, in a column as wide as one
// of twenty characters; a declared length refuses the keys typed past it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_db_fixture.h"

namespace {

using gridviews::TcxGridDBColumn;
using rtl::String;

class DBTextLength : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(640, 480, 600, 400);
    connection->ExecSQL(
        u"CREATE TABLE t (id INTEGER PRIMARY KEY, nota TEXT, obs VARCHAR, nome VARCHAR(10), codigo VARCHAR(20))");
    connection->ExecSQL(u"INSERT INTO t VALUES (1, 'a', 'b', 'c', 'g'), (2, 'd', 'e', 'f', 'h')");
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, nota, obs, nome, codigo from t order by id");
    query->SetUpdateTableName(u"t");
    query->SetKeyFields(u"id");
    query->Open();
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    for (const char16_t* name : {u"id", u"nota", u"obs", u"nome", u"codigo"})
      view->CreateColumn()->DataBinding()->SetFieldName(name);
    grid->SetFocus();
    Process();
  }

  // The first row's cell of AColumn focused, nothing being edited.
  void focusCell(int AColumn) {
    view->Controller()->SetFocusedRecordIndex(0);
    view->Controller()->SetFocusedItem(view->Items(AColumn));
    Process();
  }
  String editorText() {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
    return view->Controller()->IsEditing() && edit ? edit->Text() : u"<not editing>";
  }
  // The first record's value of AField as the table holds it.
  String stored(const char16_t* AField) {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(String(u"select ") + AField + u" from t where id = 1");
    read.Open();
    return read.Fields()->Fields(0)->AsString();
  }
  static String longText(std::size_t ALength) {
    String text;
    for (int i = 0; text.size() < ALength; ++i) text += u"Bomba " + rtl::IntToStr(i) + u"; ";
    text.resize(ALength);
    return text;
  }
};

struct LengthCase {
  const char16_t* field;
  int column;
  std::size_t typed;  // characters typed (or pasted)
  std::size_t kept;   // characters the cell, the dataset and the table end up with
};

// Typed key by key: a column without a declared length keeps them all, one of
// ten characters refuses those past the tenth.
TEST_F(DBTextLength, TypedTextIsKeptWholeUnlessALengthIsDeclared) {
  const LengthCase cases[] = {
      {u"nota", 1, 60, 60},
      {u"obs", 2, 45, 45},
      {u"nome", 3, 15, 10},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.field));
    focusCell(c.column);
    const String text = longText(c.typed);
    win::headless::TypeText(text);
    Process();
    EXPECT_EQ(editorText(), text.substr(0, c.kept));
    press(win::VK_DOWN);
    ASSERT_FALSE(view->Controller()->IsEditing());
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(view->DataController()->GetDisplayText(0, c.column), text.substr(0, c.kept));
    EXPECT_EQ(stored(c.field), text.substr(0, c.kept));
  }
}

// Pasted: twenty thousand characters go into a TEXT cell whole, are read back
// whole after the query is opened again, and open in the cell's editor whole.
TEST_F(DBTextLength, PastedLongTextIsStoredAndReadBackWhole) {
  const String text = longText(20'000);
  for (const LengthCase& c : {LengthCase{u"nota", 1, 0, 0}, LengthCase{u"obs", 2, 0, 0}}) {
    SCOPED_TRACE(rtl::StringToUtf8(c.field));
    focusCell(c.column);
    press(win::VK_RETURN);
    ASSERT_TRUE(view->Controller()->IsEditing());
    pressCtrl('A');
    ui::Clipboard()->SetAsText(text);
    pressCtrl('V');
    EXPECT_EQ(editorText().size(), text.size());
    press(win::VK_DOWN);
    ASSERT_FALSE(view->Controller()->IsEditing());
    EXPECT_EQ(stored(c.field).size(), text.size());
    EXPECT_TRUE(stored(c.field) == text);

    query->Close();
    query->Open();
    Process();
    EXPECT_TRUE(query->FieldByName(c.field)->AsString() == text);
    focusCell(c.column);
    press(win::VK_RETURN);
    ASSERT_TRUE(view->Controller()->IsEditing());
    EXPECT_TRUE(editorText() == text) << "the editor opens on the whole text";
    press(win::VK_ESCAPE);
  }
}

// Columns over text without a declared length open as wide as one over
// twenty characters, the width they always had.
TEST_F(DBTextLength, ColumnsWithoutALengthOpenAsWideAsTwentyCharacters) {
  const int twenty = view->Items(4)->Width();
  EXPECT_GT(twenty, view->Items(3)->Width());
  EXPECT_EQ(view->Items(1)->Width(), twenty);
  EXPECT_EQ(view->Items(2)->Width(), twenty);
}

}  // namespace
