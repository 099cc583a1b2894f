// Down on the last row of a dataset-bound table view appends a record: the
// focus goes to the new row, what is typed there is posted into the new
// record, and Escape takes the new record back and the focus with it. In grid
// mode (a window of the dataset's records) as with all records loaded, over a
// short table the window holds whole and over a long one it scrolls through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_db_fixture.h"

namespace {

using gridviews::TcxGridDBColumn;
using rtl::String;

class DBAppend : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(640, 480, 600, 400);
    connection->ExecSQL(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a VARCHAR(20))");
  }

  // The table with ARows records, bound in the given mode, the grid focused
  // on the text column.
  void open(int ARows, bool AGridMode) {
    view->DataController()->SetDataSource(nullptr);
    view->ClearItems();
    query.reset();
    connection->ExecSQL(u"DELETE FROM t");
    connection->ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                        rtl::IntToStr(ARows) + u") INSERT INTO t (id, a) SELECT x, 'a' || x FROM n");
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, a from t order by id");
    query->SetUpdateTableName(u"t");
    query->SetKeyFields(u"id");
    query->Open();
    view->OptionsData()->SetAppending(true);
    view->DataController()->DataModeController()->SetGridMode(AGridMode);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    for (const char16_t* name : {u"id", u"a"}) {
      TcxGridDBColumn* column = view->CreateColumn();
      column->DataBinding()->SetFieldName(name);
    }
    grid->SetFocus();
    Process();
    view->Controller()->SetFocusedItem(view->Items(1));
  }


  // What the focused row draws in the text column (its editor's text while
  // one is open), "<none>" without a focused row on the screen.
  std::string focusedText() {
    if (view->Controller()->IsEditing()) {
      auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
      return edit ? rtl::StringToUtf8(edit->Text()) : "<no text editor>";
    }
    grid::TcxCustomGridRecord* record = view->Controller()->FocusedRecord();
    auto* row = record ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(record->ViewInfo()) : nullptr;
    if (row == nullptr) return "<none>";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row->CellViewInfos(1)->EditViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : "<no text>";
  }
  // What the focused row draws in its key column.
  std::string focusedKey() {
    grid::TcxCustomGridRecord* record = view->Controller()->FocusedRecord();
    auto* row = record ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(record->ViewInfo()) : nullptr;
    if (row == nullptr) return "<none>";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row->CellViewInfos(0)->EditViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : "<no text>";
  }
  // What the data controller holds for the focused row's text.
  std::string focusedValue() {
    grid::TcxCustomGridRecord* record = view->Controller()->FocusedRecord();
    return record ? rtl::StringToUtf8(record->GetDisplayText(1)) : "<none>";
  }
  // Whether the focused row is the last one the view has.
  bool focusedIsLast() {
    grid::TcxCustomGridRecord* record = view->Controller()->FocusedRecord();
    return record && record->Index() == view->ViewData()->RecordCount() - 1;
  }
  // The table as stored, "id:a" per record in id order.
  std::vector<std::string> stored() {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(u"select id, coalesce(a, '') as a from t order by id");
    read.Open();
    std::vector<std::string> rows;
    for (; !read.Eof(); read.Next())
      rows.push_back(
          rtl::StringToUtf8(read.FieldByName(u"id")->AsString() + u":" + read.FieldByName(u"a")->AsString()));
    return rows;
  }
  static std::vector<std::string> numbered(int ARows) {
    std::vector<std::string> rows;
    for (int i = 1; i <= ARows; ++i) rows.push_back(std::to_string(i) + ":a" + std::to_string(i));
    return rows;
  }
};

struct AppendCase {
  const char* name;
  bool gridMode;
  int rows;  // 3: the window holds them all; 60: the window scrolls to the end
};
constexpr AppendCase kAppendCases[] = {
    {"grid mode, short table", true, 3},
    {"grid mode, long table", true, 60},
    {"all records loaded, short table", false, 3},
    {"all records loaded, long table", false, 60},
};

// Down on the last row: the new, empty row is focused and is the record the
// dataset inserts; typed text goes into it and Up posts it as a record of its
// own, the former last record unchanged.
TEST_F(DBAppend, DownOnTheLastRowFocusesTheNewRecordAndTypingGoesIntoIt) {
  for (const AppendCase& c : kAppendCases) {
    SCOPED_TRACE(c.name);
    open(c.rows, c.gridMode);
    pressCtrl(win::VK_END);
    const std::string last = "a" + std::to_string(c.rows);
    ASSERT_EQ(focusedText(), last);
    ASSERT_EQ(query->FieldByName(u"a")->AsString(), rtl::Utf8ToString(last));

    press(win::VK_DOWN);
    EXPECT_EQ(query->State(), db::dsInsert);
    EXPECT_TRUE(query->FieldByName(u"a")->IsNull()) << "the dataset is on the new record";
    EXPECT_EQ(focusedText(), "") << "the focused row is the new one";
    EXPECT_EQ(focusedValue(), "");
    EXPECT_TRUE(focusedIsLast());

    win::headless::TypeText(u"novo");
    Process();
    EXPECT_EQ(focusedText(), "novo");
    EXPECT_TRUE(focusedIsLast());
    EXPECT_EQ(query->State(), db::dsInsert);
    press(win::VK_UP);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(focusedText(), last) << "Up goes to the former last row";
    EXPECT_EQ(focusedValue(), last);

    std::vector<std::string> expected = numbered(c.rows);
    expected.push_back(std::to_string(c.rows + 1) + ":novo");
    EXPECT_EQ(stored(), expected);
    press(win::VK_DOWN);
    EXPECT_EQ(focusedText(), "novo") << "the posted record is the last row";
    EXPECT_EQ(query->State(), db::dsBrowse);
  }
}

// Escape right after Down takes the new record back: the former last row is
// focused again, and nothing is added.
TEST_F(DBAppend, EscapeAfterDownOnTheLastRowGoesBackToItAndAddsNothing) {
  for (const AppendCase& c : kAppendCases) {
    SCOPED_TRACE(c.name);
    open(c.rows, c.gridMode);
    pressCtrl(win::VK_END);
    const int rowsShown = view->ViewData()->RecordCount();
    const std::string last = "a" + std::to_string(c.rows);
    press(win::VK_DOWN);
    ASSERT_EQ(query->State(), db::dsInsert);
    ASSERT_EQ(focusedText(), "");

    press(win::VK_ESCAPE);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(focusedText(), last);
    EXPECT_EQ(focusedValue(), last);
    EXPECT_TRUE(focusedIsLast());
    EXPECT_EQ(view->ViewData()->RecordCount(), rowsShown);
    EXPECT_EQ(query->FieldByName(u"a")->AsString(), rtl::Utf8ToString(last));
    EXPECT_EQ(stored(), numbered(c.rows));
  }
}


// Down on the last row while its editor holds a typed change: the change is
// posted into that record first, then the new row is appended and focused.
// Escape takes the new record back; the former last row is focused again and
// shows what was posted.
TEST_F(DBAppend, DownWithATypedChangeOnTheLastRowPostsItThenAppends) {
  for (const AppendCase& c : kAppendCases) {
    SCOPED_TRACE(c.name);
    open(c.rows, c.gridMode);
    pressCtrl(win::VK_END);
    const int rowsShown = view->ViewData()->RecordCount();
    const std::string typed = "a" + std::to_string(c.rows) + "x";
    press(win::VK_F2);
    ASSERT_TRUE(view->Controller()->IsEditing());
    press(win::VK_END);
    win::headless::TypeText(u"x");
    Process();
    ASSERT_EQ(focusedText(), typed);
    ASSERT_EQ(query->State(), db::dsEdit);

    press(win::VK_DOWN);
    std::vector<std::string> expected = numbered(c.rows);
    expected.back() = std::to_string(c.rows) + ":" + typed;
    EXPECT_EQ(stored(), expected) << "the typed change is posted";
    EXPECT_EQ(query->State(), db::dsInsert);
    EXPECT_TRUE(query->FieldByName(u"a")->IsNull()) << "the dataset is on the new record";
    EXPECT_EQ(focusedText(), "") << "the focused row is the new one";
    EXPECT_EQ(focusedValue(), "");
    EXPECT_TRUE(focusedIsLast());
    EXPECT_EQ(view->Controller()->FocusedItem(), view->Items(1)) << "the column keeps the focus";

    press(win::VK_ESCAPE);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_FALSE(view->Controller()->IsEditing());
    EXPECT_EQ(focusedText(), typed) << "the former last row shows the posted text";
    EXPECT_EQ(focusedValue(), typed);
    EXPECT_TRUE(focusedIsLast());
    EXPECT_EQ(view->ViewData()->RecordCount(), rowsShown);
    EXPECT_EQ(query->FieldByName(u"a")->AsString(), rtl::Utf8ToString(typed));
    EXPECT_EQ(stored(), expected) << "nothing is added";
  }
}

// The new record's key is left to the table: once posted, the row shows the
// key the table gave it, and the record can be changed and deleted like the
// others.
TEST_F(DBAppend, APostedNewRecordShowsItsGivenKeyAndCanBeChangedAndDeleted) {
  for (const AppendCase& c : kAppendCases) {
    SCOPED_TRACE(c.name);
    open(c.rows, c.gridMode);
    pressCtrl(win::VK_END);
    press(win::VK_DOWN);
    win::headless::TypeText(u"novo");
    Process();
    press(win::VK_UP);
    press(win::VK_DOWN);
    ASSERT_EQ(focusedText(), "novo");
    const std::string key = std::to_string(c.rows + 1);
    EXPECT_EQ(focusedKey(), key);
    EXPECT_EQ(query->FieldByName(u"id")->AsString(), rtl::Utf8ToString(key));

    press(win::VK_F2);
    press(win::VK_END);
    win::headless::TypeText(u"x");
    Process();
    press(win::VK_UP);
    std::vector<std::string> expected = numbered(c.rows);
    expected.push_back(key + ":novox");
    EXPECT_EQ(stored(), expected) << "the change reaches the new record";

    press(win::VK_DOWN);
    ASSERT_EQ(focusedText(), "novox");
    win::headless::QueueMessageBoxAnswer(ui::mrOk);
    pressCtrl(win::VK_DELETE);
    EXPECT_EQ(stored(), numbered(c.rows)) << "the new record is deleted";
    if (!c.gridMode) EXPECT_EQ(view->ViewData()->RecordCount(), c.rows);
  }
}

}  // namespace
