// A person edits the dates and times of a dataset-bound grid in place: with
// the value editors the program starts (a date field's date editor, a time
// field's time editor) and with the grid's plain text editor (no value
// editors), in an en-US and a pt-BR process and over a dataset that spells
// its values by settings of its own. The editor opened by a click, F2 or a
// typed key shows the value its cell shows, in the same convention; what is
// typed there is stored exactly (read back from the SQLite file), and what
// it shows goes back unchanged. Garbage pasted, a cleared editor and Escape
// lose nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_db_fixture.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/locale_scope.h"

namespace date_time_editors_test {

using rtl::String;
using rtl::TDateTime;
using rtl::Variant;

// The columns, in the order of the query.
enum Column { kId, kDate, kTime, kMoment, kClock, kColumnCount };
const char16_t* const kFieldNames[kColumnCount] = {u"id", u"d", u"t", u"dt", u"h"};

TDateTime at(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0) {
  return rtl::EncodeDate(AYear, AMonth, ADay) + rtl::EncodeTime(AHour, AMinute, ASecond, 0);
}
TDateTime hms(int AHour, int AMinute, int ASecond) { return rtl::EncodeTime(AHour, AMinute, ASecond, 0); }
// Before 30 December 1899 the time of a day counts backwards from its midnight.
TDateTime oldAt(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond) {
  return rtl::EncodeDate(AYear, AMonth, ADay) - rtl::EncodeTime(AHour, AMinute, ASecond, 0);
}

// The value editors' units (the program starts them), stopped at the end.
class ValueEditorsScope {
 public:
  ValueEditorsScope() {
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
  }
  ~ValueEditorsScope() {
    const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
      if (unit->Stop) unit->Stop();
  }
  ValueEditorsScope(const ValueEditorsScope&) = delete;
  ValueEditorsScope& operator=(const ValueEditorsScope&) = delete;
};

// How a person opens a cell's editor.
enum class Opening { kClick, kF2, kTyping };
const char* openingName(Opening AOpening) {
  switch (AOpening) {
    case Opening::kClick:
      return "a click";
    case Opening::kF2:
      return "F2";
    case Opening::kTyping:
      return "typing";
  }
  return "?";
}

class DateTimeEditors : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(1000, 400, 980, 380);
    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, d DATE, t TIME, dt TIMESTAMP, h TIMESTAMP)");
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&DateTimeEditors::logError>(this));
  }
  void TearDown() override {
    ui::Application->SetOnException(nullptr);
    view->DataController()->SetDataSource(nullptr);
    source->SetDataSet(nullptr);
    query.reset();
    gridviews_test::DBGridTest::TearDown();
  }
  void logError(rtl::TObject*, rtl::Exception* E) { errors.push_back(rtl::StringToUtf8(E->Message())); }

  // The rows as they start: a 2-digit day and month, a 1-digit day and
  // month at midnight, a day before 1900 with the day's last second.
  void fill() {
    connection->ExecSQL(u"DELETE FROM itens");
    connection->ExecSQL(
        u"INSERT INTO itens (id, d, t, dt, h) VALUES "
        u"(1, '2026-06-22', '08:05:09', '2026-06-22 14:30:00', '1899-12-30 08:05:09'), "
        u"(2, '2026-01-05', '00:00:00', '2026-01-05 00:00:00', '1899-12-30 00:00:00'), "
        u"(3, '1850-03-04', '23:59:59', '1850-03-04 12:00:00', '1899-12-30 23:59:59')");
  }
  // The grid over the table's query, in grid mode or with all records
  // loaded; the query spells its values by a copy of the process's settings
  // (AOwn 0) or by those of the locale AOwn. The date-time "h" is shown as
  // a time.
  void open(rtl::LCID AOwn, bool AGridMode) {
    view->DataController()->SetDataSource(nullptr);
    source->SetDataSet(nullptr);
    fill();
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, d, t, dt, h from itens order by id");
    query->SetUpdateTableName(u"itens");
    query->SetKeyFields(u"id");
    query->SetFormatSettings(AOwn ? rtl::TFormatSettings::Create(AOwn) : rtl::FormatSettings());
    query->Open();
    static_cast<db::TDateTimeField*>(query->FieldByName(u"h"))->SetDisplayFormat(u"hh:nn:ss");
    view->DataController()->DataModeController()->SetGridMode(AGridMode);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    if (view->ItemCount() == 0) {
      for (const char16_t* name : kFieldNames) {
        gridviews::TcxGridDBColumn* column = view->CreateColumn();
        column->DataBinding()->SetFieldName(name);
        column->SetWidth(name == kFieldNames[kId] ? 40 : 170);
      }
    }
    grid->SetFocus();
    Process();
  }

  gridviews::TcxGridDataRowViewInfo* row(int AIndex) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    return AIndex < rows->Count() ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(AIndex)) : nullptr;
  }
  // What the row's cell shows as the grid laid it out.
  std::string cellText(int ARow, int AColumn) {
    Process();
    gridviews::TcxGridDataRowViewInfo* info = row(ARow);
    if (info == nullptr) return "<no row>";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(info->CellViewInfos(AColumn)->EditViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : "<no text>";
  }
  editors::TcxCustomTextEdit* editor() {
    return view->Controller()->IsEditing()
               ? dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit())
               : nullptr;
  }
  // What the open editor shows: its text, and the text in its window, as
  // they are (a stray blank at the end counts).
  std::string editText() {
    editors::TcxCustomTextEdit* edit = editor();
    return edit ? rtl::StringToUtf8(edit->Text()) : std::string("<no editor>");
  }
  std::string editWindowText() {
    editors::TcxCustomTextEdit* edit = editor();
    if (!edit || !edit->InnerTextEdit()) return "<no editor>";
    return rtl::StringToUtf8(rtl::VarToStr(edit->InnerTextEdit()->GetEditValue()));
  }
  bool editorIs(const std::type_info& AClass) {
    editors::TcxCustomEdit* edit = view->Controller()->EditingController()->Edit();
    return edit != nullptr && typeid(*edit) == AClass;
  }

  // A person's click at the middle of the row's cell.
  void click(int ARow, int AColumn) {
    gridviews::TcxGridDataRowViewInfo* info = row(ARow);
    ASSERT_NE(info, nullptr);
    const ui::TRect r = info->CellViewInfos(AColumn)->Bounds;
    const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win::headless::Click(p.x, p.y);
    Process();
  }
  void press(win::UINT AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  void pressWith(win::UINT AModifier, win::UINT AKey) {
    win::headless::KeyDown(AModifier);
    win::headless::PressKey(AKey);
    win::headless::KeyUp(AModifier);
    Process();
  }
  // The cell focused by a click, then its editor opened: by a second click,
  // by F2, or by typing AFirst (the editor then holds what was typed).
  void openEditor(int ARow, int AColumn, Opening AOpening, const String& AFirst = u"1") {
    click(ARow, AColumn);
    switch (AOpening) {
      case Opening::kClick:
        click(ARow, AColumn);
        break;
      case Opening::kF2:
        press(win::VK_F2);
        break;
      case Opening::kTyping:
        win::headless::TypeText(AFirst);
        Process();
        break;
    }
  }
  // The open editor's text typed over: all of it deleted, then AText typed.
  void typeOver(const String& AText) {
    press(win::VK_END);
    const size_t length = rtl::Utf8ToString(editText()).size();
    for (size_t i = 0; i < length; ++i) win::headless::PressKey(win::VK_BACK);
    press(win::VK_HOME);
    win::headless::TypeText(AText);
    Process();
  }
  // Enter, then the focus moved to another row: the record is posted.
  void postByLeavingTheRow(int ARow) {
    press(win::VK_RETURN);
    press(ARow == 0 ? win::VK_DOWN : win::VK_UP);
  }
  void paste(const String& AText) {
    testing_support::SetClipboardText(AText);
    pressWith(win::VK_CONTROL, 'V');
  }

  // The value the SQLite file holds for the record, read apart from the grid.
  Variant stored(int AId, int AColumn) {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(String(u"select ") + kFieldNames[AColumn] + u" from itens where id = " + rtl::IntToStr(AId));
    read.Open();
    return read.Fields()->Fields(0)->Value();
  }
  // To the second, as the file keeps it.
  static long long seconds(const Variant& AValue) {
    return rtl::VarIsNull(AValue) ? -1 : std::llround(AValue.AsDateTime() * 86400.0);
  }
  static long long seconds(TDateTime AValue) { return std::llround(AValue * 86400.0); }

  // Every case in every setting (see its definition).
  void expectEditorsShowAndStore(bool AValueEditors);
  // Garbage pasted, the editor cleared, Escape (see its definition).
  void expectNothingIsLost(bool AValueEditors);

  std::vector<std::string> errors;
};

// One value of a row's cell: the texts a pt-BR and an en-US editor show
// of it, what a person types there in each convention and what is stored.
struct ValueCase {
  Column column;
  int row;
  const char* pt;  // the value's text in the pt-BR convention
  const char* en;  // and in the en-US one
  const char16_t* typedPt;
  const char16_t* typedEn;
  TDateTime typed;  // the value typed, as the file keeps it
};

// The value editors: a date and a date-time by the process's convention, a
// time field's time on its dataset's clock (a 12-hour one in an en-US
// dataset, whatever the process's convention), and a date-time shown as a
// time as its display format shows it.
const ValueCase kValueEditorCases[] = {
    {kDate, 0, "22/06/2026", "6/22/2026", u"05/01/2026", u"1/5/2026", at(2026, 1, 5)},
    {kDate, 1, "05/01/2026", "1/5/2026", u"31/12/1899", u"12/31/1899", at(1899, 12, 31)},
    {kDate, 2, "04/03/1850", "3/4/1850", u"07/08/1850", u"8/7/1850", at(1850, 8, 7)},
    {kTime, 0, "08:05:09", "08:05:09 AM", u"23:59:59", u"11:59:59 PM", hms(23, 59, 59)},
    {kTime, 1, "00:00:00", "12:00:00 AM", u"12:00:00", u"12:00:00 PM", hms(12, 0, 0)},
    {kTime, 2, "23:59:59", "11:59:59 PM", u"00:00:00", u"12:00:00 AM", 0},
    {kMoment, 0, "22/06/2026 14:30:00", "6/22/2026 2:30:00 PM", u"23/06/2026 09:15:00", u"6/23/2026 9:15:00 AM",
     at(2026, 6, 23, 9, 15, 0)},
    {kMoment, 1, "05/01/2026", "1/5/2026", u"05/01/2026 23:59:59", u"1/5/2026 11:59:59 PM", at(2026, 1, 5, 23, 59, 59)},
    {kMoment, 2, "04/03/1850 12:00:00", "3/4/1850 12:00:00 PM", u"01/01/1850 23:59:59", u"1/1/1850 11:59:59 PM",
     oldAt(1850, 1, 1, 23, 59, 59)},
    {kClock, 0, "08:05:09", "08:05:09", u"17:30:05", u"17:30:05", hms(17, 30, 5)},
    {kClock, 1, "00:00:00", "00:00:00", u"23:59:59", u"23:59:59", hms(23, 59, 59)},
};

// The grid's text editor: every value as its dataset spells it, a time
// field's and a date-time shown as a time as a time alone.
const ValueCase kTextEditorCases[] = {
    {kDate, 0, "22/06/2026", "6/22/2026", u"05/01/2026", u"1/5/2026", at(2026, 1, 5)},
    {kDate, 2, "04/03/1850", "3/4/1850", u"31/12/1899", u"12/31/1899", at(1899, 12, 31)},
    {kTime, 0, "08:05:09", "8:05:09 AM", u"23:59:59", u"11:59:59 PM", hms(23, 59, 59)},
    {kTime, 1, "00:00:00", "12:00:00 AM", u"12:00:00", u"12:00:00 PM", hms(12, 0, 0)},
    {kTime, 2, "23:59:59", "11:59:59 PM", u"00:00:00", u"12:00:00 AM", 0},
    {kMoment, 0, "22/06/2026 14:30:00", "6/22/2026 2:30:00 PM", u"23/06/2026 09:15:00", u"6/23/2026 9:15:00 AM",
     at(2026, 6, 23, 9, 15, 0)},
    {kMoment, 1, "05/01/2026", "1/5/2026", u"05/01/2026 23:59:59", u"1/5/2026 11:59:59 PM", at(2026, 1, 5, 23, 59, 59)},
    {kMoment, 2, "04/03/1850 12:00:00", "3/4/1850 12:00:00 PM", u"01/01/1850 23:59:59", u"1/1/1850 11:59:59 PM",
     oldAt(1850, 1, 1, 23, 59, 59)},
    {kClock, 0, "08:05:09", "08:05:09", u"17:30:05", u"17:30:05", hms(17, 30, 5)},
    {kClock, 1, "00:00:00", "00:00:00", u"23:59:59", u"23:59:59", hms(23, 59, 59)},
    {kClock, 2, "23:59:59", "23:59:59", u"00:00:00", u"00:00:00", 0},
};

// The value each case starts from, as the file keeps it.
TDateTime startValue(Column AColumn, int ARow) {
  const TDateTime values[3][kColumnCount] = {
      {0, at(2026, 6, 22), hms(8, 5, 9), at(2026, 6, 22, 14, 30, 0), hms(8, 5, 9)},
      {0, at(2026, 1, 5), 0, at(2026, 1, 5), 0},
      {0, at(1850, 3, 4), hms(23, 59, 59), oldAt(1850, 3, 4, 12, 0, 0), hms(23, 59, 59)},
  };
  return values[ARow][AColumn];
}

// The process's convention and the dataset's: the dataset spells by a copy
// of the process's settings, or by the other convention's of its own.
struct Setting {
  const char* lang;
  bool processIsPt;
  rtl::LCID own;  // 0: a copy of the process's settings
  bool datasetIsPt;
};
const Setting kSettings[] = {
    {"pt_BR.UTF-8", true, 0, true},
    {"en_US.UTF-8", false, 0, false},
    {"pt_BR.UTF-8", true, rtl::LOCALE_EN_US, false},
    {"en_US.UTF-8", false, rtl::LOCALE_PT_BR, true},
};

// Each case in each setting, the editor opened by a click, F2 or typing in
// turn, with all records loaded and in grid mode in turn: the editor opened
// by a click or F2 shows the value as its cell shows it, in the expected
// convention (a time field's time editor edits on the clock its dataset
// spells it on, keeping two digits for the hour); what it shows, typed
// again, stores the value unchanged; the new value typed is stored exactly
// and no error comes up.
void DateTimeEditors::expectEditorsShowAndStore(bool AValueEditors) {
  const std::span<const ValueCase> cases =
      AValueEditors ? std::span<const ValueCase>(kValueEditorCases) : std::span<const ValueCase>(kTextEditorCases);
  const Opening openings[] = {Opening::kClick, Opening::kF2, Opening::kTyping};
  int turn = 0;
  for (const Setting& setting : kSettings) {
    SCOPED_TRACE(std::string("LANG=") + setting.lang +
                 (setting.own ? ", a dataset of the other convention" : ", a dataset on a copy of the process's"));
    testing_support::ProgramLocale locale;
    locale.Start(setting.lang);
    const bool gridMode = (turn++ % 2) != 0;
    open(setting.own, gridMode);
    for (const ValueCase& c : cases) {
      const Opening opening = openings[turn++ % 3];
      const int id = c.row + 1;
      SCOPED_TRACE(rtl::StringToUtf8(kFieldNames[c.column]) + " of row " + std::to_string(id) + ", opened by " +
                   openingName(opening) + (gridMode ? ", grid mode" : ", all records loaded"));
      // Dates edit in the editor's convention: the process's for the date
      // editor, the dataset's for the text editor; times as the tables say.
      bool pt = AValueEditors ? setting.processIsPt : setting.datasetIsPt;
      if (AValueEditors && c.column == kTime) pt = setting.datasetIsPt;
      const std::string shown = pt ? c.pt : c.en;
      const String typed = pt ? c.typedPt : c.typedEn;
      const bool cellSpellsAsEditor = !(AValueEditors && c.column == kTime && !setting.datasetIsPt);
      if (cellSpellsAsEditor) {
        EXPECT_EQ(cellText(c.row, c.column), shown);
      }

      // What the editor shows goes back unchanged.
      openEditor(c.row, c.column, opening == Opening::kTyping ? Opening::kF2 : opening);
      EXPECT_EQ(editText(), shown);
      EXPECT_EQ(editWindowText(), shown);
      if (AValueEditors) {
        EXPECT_TRUE(editorIs(c.column == kDate || c.column == kMoment ? typeid(editors_ext::TcxDateEdit)
                                                                      : typeid(editors_ext::TcxTimeEdit)));
      } else {
        EXPECT_TRUE(editorIs(typeid(editors::TcxTextEdit)));
      }
      typeOver(rtl::Utf8ToString(shown));
      // Once a whole day is typed the date-and-time mask stands ready for a
      // time, with its blank.
      EXPECT_EQ(rtl::StringToUtf8(rtl::TrimRight(rtl::Utf8ToString(editText()))), shown);
      postByLeavingTheRow(c.row);
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(seconds(stored(id, c.column)), seconds(startValue(c.column, c.row)));
      if (cellSpellsAsEditor) {
        EXPECT_EQ(cellText(c.row, c.column), shown);
      }

      // A new value typed is stored as typed.
      if (opening == Opening::kTyping) {
        openEditor(c.row, c.column, opening, typed.substr(0, 1));
        win::headless::TypeText(typed.substr(1));
        Process();
      } else {
        openEditor(c.row, c.column, opening);
        typeOver(typed);
      }
      EXPECT_EQ(editText(), rtl::StringToUtf8(typed));
      postByLeavingTheRow(c.row);
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(seconds(stored(id, c.column)), seconds(c.typed));
      if (!AValueEditors) {
        EXPECT_EQ(cellText(c.row, c.column), rtl::StringToUtf8(typed));
      }
      EXPECT_TRUE(errors.empty()) << errors.front();
      errors.clear();
      open(setting.own, gridMode);
    }
  }
}

// With the value editors' units started before the process's convention is
// chosen (their default editors made under the former one).
TEST_F(DateTimeEditors, TheValueEditorsShowTheCellsValueAndStoreWhatIsTyped) {
  ValueEditorsScope valueEditors;
  expectEditorsShowAndStore(true);
}

// Columns without editors of their own: the grid's one text editor.
TEST_F(DateTimeEditors, TheTextEditorShowsTheCellsTextAndStoresWhatIsTyped) { expectEditorsShowAndStore(false); }

// A person tries to break the editors of the first row's cells: text that
// is no date or time pasted, the editor cleared, Escape. A value editor
// refuses the paste whole (its text stays); the text editor takes it and
// the field refuses it at Enter with a message naming it; Escape then
// brings the record's value back. A cleared editor left with Escape loses
// nothing; one taken with Enter stores what it shows: no value, or a time
// editor's midnight.
void DateTimeEditors::expectNothingIsLost(bool AValueEditors) {
  for (const char* lang : {"pt_BR.UTF-8", "en_US.UTF-8"}) {
    testing_support::ProgramLocale locale;
    locale.Start(lang);
    for (Column column : {kDate, kTime, kMoment, kClock}) {
      const bool timeEditor = AValueEditors && (column == kTime || column == kClock);
      std::vector<const char16_t*> garbage = {u"xyz!?", u"31/02/2026 25:61:00", u"99999999999999999999"};
      if (column == kTime || column == kClock) garbage.push_back(u"99:99:99");
      for (const char16_t* pasted : garbage) {
        SCOPED_TRACE(std::string("LANG=") + lang + ", " + rtl::StringToUtf8(kFieldNames[column]) + ", \"" +
                     rtl::StringToUtf8(pasted) + "\" pasted");
        open(0, false);
        const std::string shown = cellText(0, column);
        openEditor(0, column, Opening::kF2);
        const std::string before = editText();
        pressWith(win::VK_CONTROL, 'A');
        paste(pasted);
        if (AValueEditors) {
          EXPECT_EQ(editText(), before) << "the paste is refused whole";
          press(win::VK_RETURN);
          EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
          EXPECT_EQ(editText(), rtl::StringToUtf8(pasted));
          press(win::VK_RETURN);
          ASSERT_EQ(errors.size(), 1u);
          EXPECT_NE(errors.front().find(rtl::StringToUtf8(pasted)), std::string::npos) << errors.front();
          EXPECT_TRUE(view->Controller()->IsEditing()) << "the text stays to be mended";
        }
        press(win::VK_ESCAPE);
        press(win::VK_ESCAPE);
        EXPECT_FALSE(view->Controller()->IsEditing());
        EXPECT_EQ(query->State(), db::dsBrowse);
        EXPECT_EQ(seconds(stored(1, column)), seconds(startValue(column, 0)));
        EXPECT_EQ(cellText(0, column), shown);
        errors.clear();
      }
      SCOPED_TRACE(std::string("LANG=") + lang + ", " + rtl::StringToUtf8(kFieldNames[column]) + " cleared");
      open(0, false);
      const std::string shown = cellText(0, column);
      // Cleared, then Escape twice: nothing changed.
      openEditor(0, column, Opening::kF2);
      pressWith(win::VK_CONTROL, 'A');
      press(win::VK_DELETE);
      press(win::VK_ESCAPE);
      press(win::VK_ESCAPE);
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(seconds(stored(1, column)), seconds(startValue(column, 0)));
      EXPECT_EQ(cellText(0, column), shown);
      // Cleared, then taken and posted: what the editor showed is stored.
      openEditor(0, column, Opening::kF2);
      pressWith(win::VK_CONTROL, 'A');
      press(win::VK_DELETE);
      const std::string cleared = editText();
      if (timeEditor) {
        EXPECT_TRUE(cleared == "00:00:00" || cleared == "00:00:00 AM") << cleared;
      } else {
        EXPECT_EQ(cleared, "");
      }
      postByLeavingTheRow(0);
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(seconds(stored(1, column)), timeEditor ? 0 : -1);
      EXPECT_TRUE(errors.empty()) << errors.front();
      errors.clear();
    }
  }
}

TEST_F(DateTimeEditors, TheValueEditorsLoseNothingToGarbageClearingOrEscape) {
  ValueEditorsScope valueEditors;
  expectNothingIsLost(true);
}

TEST_F(DateTimeEditors, TheTextEditorLosesNothingToGarbageClearingOrEscape) { expectNothingIsLost(false); }

// A time typed alone into a date-time cell's text editor is that time of
// the record's day, a day before 1899 included; a field without a value
// takes the time alone.
TEST_F(DateTimeEditors, ATimeTypedAloneKeepsTheRecordsDay) {
  for (const char* lang : {"pt_BR.UTF-8", "en_US.UTF-8"}) {
    SCOPED_TRACE(std::string("LANG=") + lang);
    testing_support::ProgramLocale locale;
    locale.Start(lang);
    const bool pt = std::string(lang).starts_with("pt");
    const String typed = pt ? u"08:05" : u"8:05 AM";
    open(0, false);
    // Row 2's date-time cleared and posted: it holds no value.
    openEditor(1, kMoment, Opening::kF2);
    pressWith(win::VK_CONTROL, 'A');
    press(win::VK_DELETE);
    postByLeavingTheRow(1);
    ASSERT_EQ(seconds(stored(2, kMoment)), -1);
    const TDateTime expected[] = {at(2026, 6, 22, 8, 5, 0), hms(8, 5, 0), oldAt(1850, 3, 4, 8, 5, 0)};
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE("row " + std::to_string(r + 1));
      openEditor(r, kMoment, Opening::kF2);
      typeOver(typed);
      postByLeavingTheRow(r);
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(seconds(stored(r + 1, kMoment)), seconds(expected[r]));
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    errors.clear();
  }
}

// The value editors made under one convention edit under the one chosen
// after them: a time on the clock and with the names of the halves of the
// day its cell shows, a date by the new convention; what is typed is stored.
TEST_F(DateTimeEditors, TheValueEditorsFollowAConventionChosenAfterThem) {
  struct Change {
    const char* before;
    const char* after;
    const char* time;  // the time field's editor under the later convention
    const char16_t* typedTime;
    const char* date;
  };
  const Change changes[] = {
      {"pt_BR.UTF-8", "en_US.UTF-8", "08:05:09 AM", u"11:59:59 PM", "6/22/2026"},
      {"en_US.UTF-8", "pt_BR.UTF-8", "08:05:09", u"23:59:59", "22/06/2026"},
      // A suffix of one letter in the former convention, two in the later.
      {"ar_SA.UTF-8", "en_US.UTF-8", "08:05:09 AM", u"11:59:59 PM", "6/22/2026"},
      // The halves of the day named in the locale's own words.
      {"pt_BR.UTF-8", "ko_KR.UTF-8", "08:05:09 오전", u"11:59:59 오후", "2026-06-22"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(std::string(change.before) + " then " + change.after);
    testing_support::ProgramLocale before;
    before.Start(change.before);
    ValueEditorsScope valueEditors;
    testing_support::ProgramLocale after;
    after.Start(change.after);
    open(0, false);
    openEditor(0, kTime, Opening::kF2);
    EXPECT_TRUE(editorIs(typeid(editors_ext::TcxTimeEdit)));
    EXPECT_EQ(editText(), change.time);
    EXPECT_EQ(editWindowText(), change.time);
    typeOver(change.typedTime);
    EXPECT_EQ(editText(), rtl::StringToUtf8(change.typedTime));
    postByLeavingTheRow(0);
    EXPECT_EQ(seconds(stored(1, kTime)), seconds(hms(23, 59, 59)));
    if (change.date) {
      openEditor(0, kDate, Opening::kF2);
      EXPECT_EQ(editText(), change.date);
      press(win::VK_ESCAPE);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    errors.clear();
  }
}

// The convention changes while an editor is open with a value typed: the
// value typed is stored as typed, in the time editor and the text editor
// (which hands its text to the dataset, that reads it by its own settings).
TEST_F(DateTimeEditors, AConventionChangedWhileEditingLosesNothingTyped) {
  for (bool valueEditors : {true, false}) {
    SCOPED_TRACE(valueEditors ? "value editors" : "the text editor");
    std::unique_ptr<ValueEditorsScope> scope;
    if (valueEditors) scope = std::make_unique<ValueEditorsScope>();
    testing_support::ProgramLocale locale;
    locale.Start("pt_BR.UTF-8");
    open(0, false);
    struct Typed {
      Column column;
      const char16_t* text;
      TDateTime value;
    };
    for (const Typed& t : {Typed{kDate, u"05/01/2026", at(2026, 1, 5)}, Typed{kClock, u"17:30:05", hms(17, 30, 5)},
                           Typed{kMoment, u"23/06/2026 09:15:00", at(2026, 6, 23, 9, 15, 0)}}) {
      if (valueEditors && t.column != kClock) continue;
      SCOPED_TRACE(rtl::StringToUtf8(kFieldNames[t.column]));
      openEditor(0, t.column, Opening::kF2);
      typeOver(t.text);
      {
        testing_support::ProgramLocale changed;
        changed.Start("en_US.UTF-8");
        Process();
        EXPECT_EQ(editText(), rtl::StringToUtf8(t.text));
        postByLeavingTheRow(0);
      }
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(seconds(stored(1, t.column)), seconds(t.value));
      EXPECT_TRUE(errors.empty()) << errors.front();
      errors.clear();
    }
    scope.reset();
  }
}

}  // namespace date_time_editors_test
