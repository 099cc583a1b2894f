// A dataset-bound table view over SQLite, a float and a date-time column: a
// field's display format set by code while a person types into a row (or
// into a new row) reaches every other row at once, with all
// records loaded as in grid mode, while the cell being typed in keeps what
// was typed and the dataset stays in its edit, neither posted nor
// cancelled. What was typed is then posted as typed, and the edited row
// shows it by the new format. The same change while browsing reaches every
// row, and a cancelled edit shows the record's value by the new format.
#include <gtest/gtest.h>

#include <string>

#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_db_fixture.h"
#include "tests/support/locale_scope.h"

namespace editing_field_texts_test {

constexpr int kFloat = 1;  // the items: id, r (a float), dt (a date-time)
constexpr int kDate = 2;
constexpr int kRows = 5;

// The rows' float and date-time by the new display formats, in the
// Brazilian locale the tests run in.
const char* const kNewFloats[kRows] = {"40,500", "1.234,250", "-3,125", "0,500", "7,000"};
const char* const kNewDates[kRows] = {"2026-06-22", "1999-12-31", "2000-02-29", "2026-01-01", "1850-03-04"};
// And by the fields' own spelling, before any format.
const char* const kOldFloats[kRows] = {"40,5", "1234,25", "-3,125", "0,5", "7"};
const char* const kOldDates[kRows] = {"22/06/2026 14:30:00", "31/12/1999 23:59:59", "29/02/2000 08:05:09", "01/01/2026",
                                      "04/03/1850 12:00:00"};

class EditingFieldTexts : public gridviews_test::DBGridTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The Brazilian locale from before the grid opens to after it goes.
  testing_support::LocaleScope locale_{rtl::LOCALE_PT_BR};

  void SetUp() override {
    OpenGrid(900, 400, 880, 380);
    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, r FLOAT, dt TIMESTAMP)");
    connection->ExecSQL(
        u"INSERT INTO itens (id, r, dt) VALUES (1, 40.5, '2026-06-22 14:30:00'), "
        u"(2, 1234.25, '1999-12-31 23:59:59'), (3, -3.125, '2000-02-29 08:05:09'), "
        u"(4, 0.5, '2026-01-01 00:00:00'), (5, 7, '1850-03-04 12:00:00')");
    query = data_test::openItensQuery(connection.get(), u"select id, r, dt from itens order by id");
    view->DataController()->DataModeController()->SetGridMode(gridMode());
    view->OptionsData()->SetAppending(true);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    view->DataController()->CreateAllItems();
    grid->SetFocus();
    Process();
    ASSERT_EQ(view->ItemCount(), 3);
    for (int r = 0; r < kRows; ++r) {
      ASSERT_EQ(shown(r, kFloat), kOldFloats[r]) << "row " << r;
      ASSERT_EQ(shown(r, kDate), kOldDates[r]) << "row " << r;
    }
  }
  void TearDown() override {
    view->DataController()->SetDataSource(nullptr);
    gridviews_test::DBGridTest::TearDown();
  }
  static bool gridMode() { return GetParam(); }

  gridviews::TcxGridDataRowViewInfo* row(int AIndex) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    return AIndex < rows->Count() ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(AIndex)) : nullptr;
  }
  // What the row's cell shows as the grid laid it out.
  std::string shown(int ARow, int AItem) {
    gridviews::TcxGridDataRowViewInfo* info = row(ARow);
    if (info == nullptr) return "<no row>";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(info->CellViewInfos(AItem)->EditViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : "<no text>";
  }
  // The field's own text of the value the row holds.
  std::string fieldText(int ARow, int AItem) {
    auto* dc = view->DataController();
    const int record = row(ARow)->GridRecord()->RecordIndex();
    return rtl::StringToUtf8(query->Fields()->Fields(AItem)->DisplayTextOf(dc->GetValue(record, AItem)));
  }
  std::string editText() {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
    return edit && view->Controller()->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("<no editor>");
  }
  // What the database file holds for the record (read apart from the grid's query).
  std::string stored(int AId) {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(u"select r from itens where id = " + rtl::IntToStr(AId));
    read.Open();
    if (read.Eof()) return "<no record>";
    return rtl::StringToUtf8(rtl::FloatToStr(read.Fields()->Fields(0)->AsFloat(), rtl::TFormatSettings::Invariant()));
  }
  int storedCount() {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(u"select count(*) from itens");
    read.Open();
    return read.Fields()->Fields(0)->AsInteger();
  }

  // The person opens the float cell of the row's record and types at its end.
  void typeIntoFloat(int ARow, const char16_t* AText) {
    view->Controller()->SetFocusedRecordIndex(ARow);
    view->Controller()->SetFocusedItem(view->Items(kFloat));
    view->Controller()->EditingController()->ShowEdit(view->Items(kFloat));
    Process();
    win::headless::PressKey(win::VK_END);
    win::headless::TypeText(AText);
    Process();
  }
  // The code the program runs: new display formats for the float and the date-time.
  void changeFormats() {
    static_cast<db::TFloatField*>(query->FieldByName(u"r"))->SetDisplayFormat(u"#,##0.000");
    static_cast<db::TDateTimeField*>(query->FieldByName(u"dt"))->SetDisplayFormat(u"yyyy-mm-dd");
    Process();
  }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  // The person types into the second row's float, the formats change, Enter
  // and Down post what was typed (the test's steps, in either column kind).
  void editRowWhileTheFormatsChange();
  // The rows but AEdited show the new formats, as their fields spell them.
  void expectNewFormatsBut(int AEdited) {
    for (int r = 0; r < kRows; ++r) {
      if (r == AEdited) continue;
      SCOPED_TRACE("row " + std::to_string(r));
      EXPECT_EQ(shown(r, kFloat), kNewFloats[r]);
      EXPECT_EQ(shown(r, kFloat), fieldText(r, kFloat));
      EXPECT_EQ(shown(r, kDate), kNewDates[r]);
      EXPECT_EQ(shown(r, kDate), fieldText(r, kDate));
    }
  }
};

// Browsing: the change reaches every row at once.
TEST_P(EditingFieldTexts, FormatsChangedWhileBrowsingReachEveryRow) {
  changeFormats();
  EXPECT_EQ(query->State(), db::dsBrowse);
  expectNewFormatsBut(-1);
}

// A person types into the second row's float; the formats change: the
// other rows show them at once, the cell keeps what was typed, the record
// stays in its edit and the database file still holds the former value.
// Enter takes the typed value into the record, moving down posts it.
void EditingFieldTexts::editRowWhileTheFormatsChange() {
  typeIntoFloat(1, u"7");
  ASSERT_EQ(editText(), "1234,257");
  ASSERT_EQ(query->State(), db::dsEdit);
  changeFormats();
  EXPECT_EQ(query->State(), db::dsEdit) << "neither posted nor cancelled";
  EXPECT_EQ(editText(), "1234,257");
  EXPECT_EQ(stored(2), "1234.25");
  expectNewFormatsBut(1);
  // The edited row's cell nobody typed into shows its value by the new format.
  EXPECT_EQ(shown(1, kDate), kNewDates[1]);
  if (!gridMode()) {
    EXPECT_EQ(view->DataController()->GetRecordCount(), kRows);
  }

  press(win::VK_RETURN);
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(query->State(), db::dsEdit);
  EXPECT_EQ(query->FieldByName(u"r")->AsFloat(), 1234.257);
  EXPECT_EQ(shown(1, kFloat), "1.234,257");
  press(win::VK_DOWN);
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(stored(2), "1234.257");
  EXPECT_EQ(storedCount(), kRows);
  EXPECT_EQ(shown(1, kFloat), "1.234,257");
  EXPECT_EQ(shown(1, kFloat), fieldText(1, kFloat));
  EXPECT_EQ(shown(1, kDate), kNewDates[1]);
  expectNewFormatsBut(1);
}

// A row being edited, the grid's fallback editor properties.
TEST_P(EditingFieldTexts, FormatsChangedWhileARowIsEditedReachTheOtherRowsAndKeepWhatIsTyped) {
  editRowWhileTheFormatsChange();
}

// The same with the float column's editor properties its own (a text
// editor's, which asks the field whether a display format applies) instead
// of the grid's fallback ones.
TEST_P(EditingFieldTexts, FormatsChangedWhileARowIsEditedReachAColumnWithPropertiesOfItsOwn) {
  view->Items(kFloat)->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  Process();
  ASSERT_NE(row(0)->CellViewInfos(kFloat)->Properties(), grid::cxGridFallbackEditProperties());
  ASSERT_EQ(shown(1, kFloat), kOldFloats[1]);
  editRowWhileTheFormatsChange();
}

// The same while the person types into a new row: one inserted where the
// focus is (Insert) or one appended below the last row (Down there). The
// typed digits stay as typed; the post stores them once, as one record.
TEST_P(EditingFieldTexts, FormatsChangedWhileANewRowIsTypedReachTheOtherRowsAndKeepWhatIsTyped) {
  struct Way {
    const char* what;
    int from;       // the row focused first
    rtl::Word key;  // the key that makes the new row
    int at;         // the new row's place
  };
  const Way ways[] = {{"inserted", 2, win::VK_INSERT, 2}, {"appended", kRows - 1, win::VK_DOWN, kRows}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // In grid mode the row appended below the last one does not take the
    // focus (the focus stays on the last row while the dataset is on the
    // new record), with or without any change of a format: not this test's.
    if (gridMode() && way.key == win::VK_DOWN) continue;
    view->Controller()->SetFocusedRecordIndex(way.from);
    view->Controller()->SetFocusedItem(view->Items(kFloat));
    Process();
    press(way.key);
    ASSERT_EQ(query->State(), db::dsInsert);
    ASSERT_EQ(view->Controller()->FocusedRecordIndex(), way.at);
    view->Controller()->EditingController()->ShowEdit(view->Items(kFloat));
    Process();
    win::headless::TypeText(u"42");
    Process();
    ASSERT_EQ(editText(), "42");
    changeFormats();
    EXPECT_EQ(query->State(), db::dsInsert) << "neither posted nor cancelled";
    EXPECT_EQ(editText(), "42");
    EXPECT_EQ(storedCount(), kRows);
    // The other rows, around the new one, by the new formats.
    const auto expectOtherRows = [&] {
      for (int r = 0; r < kRows; ++r) {
        const int shownRow = r < way.at ? r : r + 1;
        SCOPED_TRACE("row " + std::to_string(shownRow));
        EXPECT_EQ(shown(shownRow, kFloat), kNewFloats[r]);
        EXPECT_EQ(shown(shownRow, kFloat), fieldText(shownRow, kFloat));
        EXPECT_EQ(shown(shownRow, kDate), kNewDates[r]);
      }
    };
    expectOtherRows();
    EXPECT_EQ(view->DataController()->GetRecordCount(), kRows + 1) << "one new record";

    press(win::VK_RETURN);
    EXPECT_FALSE(view->Controller()->IsEditing());
    EXPECT_EQ(query->State(), db::dsInsert);
    EXPECT_EQ(shown(way.at, kFloat), "42,000");
    press(win::VK_UP);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(storedCount(), kRows + 1);
    EXPECT_EQ(stored(kRows + 1), "42");
    // The new record stays where it was made.
    EXPECT_EQ(shown(way.at, kFloat), "42,000");
    EXPECT_EQ(shown(way.at, kFloat), fieldText(way.at, kFloat));
    EXPECT_EQ(shown(way.at, kDate), "");
    expectOtherRows();
    // The next way starts from the formats and the records the test began with.
    query->Close();
    connection->ExecSQL(u"DELETE FROM itens WHERE id > " + rtl::IntToStr(kRows));
    query->Open();
    static_cast<db::TFloatField*>(query->FieldByName(u"r"))->SetDisplayFormat(u"");
    static_cast<db::TDateTimeField*>(query->FieldByName(u"dt"))->SetDisplayFormat(u"");
    Process();
    ASSERT_EQ(shown(0, kFloat), kOldFloats[0]);
  }
}

// Escape twice after the change: the typed text goes, the record's edit is
// cancelled, and its row shows its value by the new format.
TEST_P(EditingFieldTexts, AnEditCancelledAfterTheChangeShowsTheRecordsValueByTheNewFormats) {
  typeIntoFloat(1, u"7");
  changeFormats();
  press(win::VK_ESCAPE);
  press(win::VK_ESCAPE);
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_EQ(stored(2), "1234.25");
  expectNewFormatsBut(-1);
}

INSTANTIATE_TEST_SUITE_P(Modes, EditingFieldTexts, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& AInfo) {
  return AInfo.param ? "GridMode" : "AllRecordsLoaded";
});

}  // namespace editing_field_texts_test
