// A dataset-bound column shows its field's text of each value, the same with
// all records loaded as in grid mode, whatever process locale the program
// starts in and whether the dataset keeps settings of its own or takes the
// process's: numbers, dates, times, booleans and large integers; and so it
// stays when a field's text settings or the user's regional settings change
// while the records are shown. A cell's editor shows its value as the cell
// does and reads what is typed by the same settings, its dataset's own or
// the process's. A view over values its data controller holds itself
// spells them by the user's regional settings in force, and follows a
// change of them at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/win/clipboard.h"
#include "platform/win/constants.h"
#include "platform/win/message_loop.h"
#include "tests/gridviews/gridviews_db_fixture.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/locale_scope.h"
#include "tests/support/test_support.h"

namespace {

using gridviews::TcxGridDBColumn;
using rtl::String;
using rtl::Variant;

// The user's regional settings made those of ATo, and the windows told as
// the desktop tells them (the messages are processed by the caller).
void broadcastRegionalChange(rtl::LCID ATo) {
  rtl::SetUserDefaultLCID(ATo);
  static const char16_t kIntl[] = u"intl";
  win::SendMessageW(win::HWND_BROADCAST, win::WM_SETTINGCHANGE, 0, reinterpret_cast<win::LPARAM>(kIntl));
}

constexpr const char* kLangs[] = {nullptr, "C", "C.UTF-8", "pt_BR.UTF-8", "en_US.UTF-8"};

class ValueTexts : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override { OpenGrid(1800, 400, 1780, 380); }

  void bind(db::TDataSet* ADataSet, bool AGridMode) {
    view->DataController()->DataModeController()->SetGridMode(AGridMode);
    source->SetDataSet(ADataSet);
    view->DataController()->SetDataSource(source.get());
    grid->SetFocus();
    Process();
  }
  void addColumns(db::TDataSet* ADataSet) {
    for (int i = 0; i < ADataSet->FieldCount(); ++i) {
      TcxGridDBColumn* column = view->CreateColumn();
      column->DataBinding()->SetFieldName(ADataSet->Fields()->Fields(i)->FieldName());
      column->SetWidth(150);
    }
  }
  gridviews::TcxGridDataRowViewInfo* row(int AIndex) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    return AIndex < rows->Count() ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(AIndex)) : nullptr;
  }

  // What one layout shows, cell by cell, and what the field's text of each
  // cell's value is.
  struct Cell {
    std::string shown;      // the cell's text
    std::string data;       // the data controller's text of the record
    std::string field;      // the field's text of the record's value
    bool fallback = false;  // drawn with the grid's fallback text settings
  };
  std::vector<Cell> cells(db::TDataSet* ADataSet, int ARows) {
    std::vector<Cell> result;
    auto* dc = view->DataController();
    for (int r = 0; r < ARows; ++r) {
      gridviews::TcxGridDataRowViewInfo* info = row(r);
      EXPECT_NE(info, nullptr) << "row " << r;
      if (info == nullptr) return result;
      const int record = info->GridRecord()->RecordIndex();
      for (int i = 0; i < view->ItemCount(); ++i) {
        Cell cell;
        auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(info->CellViewInfos(i)->EditViewInfo());
        cell.shown = text ? rtl::StringToUtf8(text->Text) : "<no text>";
        cell.fallback = info->CellViewInfos(i)->Properties() == grid::cxGridFallbackEditProperties();
        cell.data = rtl::StringToUtf8(dc->GetDisplayText(record, i));
        cell.field = rtl::StringToUtf8(ADataSet->Fields()->Fields(i)->DisplayTextOf(dc->GetValue(record, i)));
        result.push_back(cell);
      }
    }
    return result;
  }

  // Each cell: the data controller answers its field's text, a cell drawn
  // with the fallback settings shows it, and, given what the same rows
  // showed with all records loaded, grid mode shows the same.
  void expectCellsShowFieldTexts(const std::vector<Cell>& AShown, const std::vector<Cell>* ALoaded) {
    for (size_t k = 0; k < AShown.size(); ++k) {
      SCOPED_TRACE("row " + std::to_string(k / view->ItemCount()) + ", item " +
                   std::to_string(k % view->ItemCount()));
      EXPECT_EQ(AShown[k].data, AShown[k].field);
      if (AShown[k].fallback) {
        EXPECT_EQ(AShown[k].shown, AShown[k].field);
      }
      if (ALoaded != nullptr) {
        EXPECT_EQ(AShown[k].shown, (*ALoaded)[k].shown);
      }
    }
  }

  // The dataset bound with all records loaded and in grid mode, in each
  // process locale, with its own settings and with the process's: the data
  // controller answers the field's text, a cell drawn with the fallback
  // settings shows it, and both modes show the same.
  void expectFieldTexts(db::TDataSet* ADataSet, int ARows, const std::function<void()>& AReopen) {
    addColumns(ADataSet);
    testing_support::ProgramLocale locale;
    const rtl::TFormatSettings own = ADataSet->FormatSettings();
    for (const char* lang : kLangs) {
      for (bool processSettings : {false, true}) {
        SCOPED_TRACE(std::string("LANG=") + (lang ? lang : "(unset)") +
                     (processSettings ? ", the process's settings" : ", the dataset's own settings"));
        locale.Start(lang);
        ADataSet->SetFormatSettings(processSettings ? rtl::FormatSettings() : own);
        AReopen();
        std::vector<Cell> loaded;
        for (bool gridMode : {false, true}) {
          SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
          bind(ADataSet, gridMode);
          const std::vector<Cell> shown = cells(ADataSet, ARows);
          ASSERT_EQ(shown.size(), static_cast<size_t>(ARows * view->ItemCount()));
          expectCellsShowFieldTexts(shown, gridMode ? &loaded : nullptr);
          if (!gridMode) loaded = shown;
          view->DataController()->SetDataSource(nullptr);
        }
      }
    }
  }
};

// Types SQLite declares: floats, booleans, dates, times, date-times and
// large integers, with negative, fractional, huge and tiny values, midnight
// and no value at all.
TEST_F(ValueTexts, SqliteColumnsShowTheFieldsTextInBothModesInEveryLocale) {
  connection->ExecSQL(
      u"CREATE TABLE v (id INTEGER PRIMARY KEY, r REAL, b BOOLEAN, d DATE, t TIME, dt TIMESTAMP, big BIGINT)");
  connection->ExecSQL(
      u"INSERT INTO v (id, r, b, d, t, dt, big) VALUES "
      u"(1, 40.5, 1, '2026-06-22', '08:05:09', '2026-06-22 14:30:00', 9007199254740993), "
      u"(2, -3.25, 0, '1850-03-04', '00:00:00', '2026-06-22 00:00:00', -42), "
      u"(3, 0.5, NULL, NULL, '23:59:59', '1899-12-30 12:00:00', NULL), "
      u"(4, 1234567.125, 1, '1999-12-31', NULL, NULL, 0), "
      u"(5, 1.5e-7, 0, '2000-02-29', '12:00:00', '1999-12-31 23:59:59', 1234567890123), "
      u"(6, NULL, 1, '1900-01-01', '00:00:01', '1900-01-01 00:00:01', -9223372036854775807)");
  query = std::make_unique<dac::TQuery>(nullptr);
  query->SetConnection(connection.get());
  query->SQL().SetText(u"select r, b, d, t, dt, big from v order by id");
  query->Open();
  expectFieldTexts(query.get(), 6, [this] {
    query->Close();
    query->Open();
  });
}

// Number types a dataset of the program's own may hold: currency-like
// BCD, FMTBcd, singles and floats, none of them formatted by the field but
// for one float spelled with fewer significant digits.
TEST_F(ValueTexts, MemoryDatasetNumbersShowTheFieldsTextInBothModesInEveryLocale) {
  auto table = std::make_unique<dac::TMemTable>(nullptr);
  table->FieldDefs()->Add(u"f", db::ftFloat);
  table->FieldDefs()->Add(u"bcd", db::ftBCD);
  table->FieldDefs()->Add(u"fmt", db::ftFMTBcd);
  table->FieldDefs()->Add(u"s", db::ftSingle);
  table->FieldDefs()->Add(u"p", db::ftFloat);
  table->CreateDataSet();
  auto* fewer = dynamic_cast<db::TFloatField*>(table->FieldByName(u"p"));
  ASSERT_NE(fewer, nullptr);
  fewer->SetPrecision(4);
  const struct {
    double f;
    const char* bcd;
    const char* fmt;
    float s;
  } rows[] = {
      {40.5, "40.5", "40.5", 40.5f},
      {-3.25, "-3.25", "-1234.0567", -3.25f},
      {0.1 + 0.2, "0.0001", "0.0001", 0.1f},
      {1e20, "922337203685477.5807", "123456789012345678", 1e20f},
      {-0.0, "0", "0", 1.5e-7f},
  };
  const rtl::TFormatSettings invariant = rtl::TFormatSettings::Invariant();
  for (const auto& r : rows)
    table->AppendRecord({Variant(r.f), Variant(rtl::StrToCurr(rtl::Utf8ToString(r.bcd), invariant)),
                         rtl::VarFMTBcdCreate(rtl::StrToBcd(rtl::Utf8ToString(r.fmt), invariant)), Variant(r.s),
                         Variant(r.f + 1234.5678)});
  table->First();
  const int count = static_cast<int>(std::size(rows));
  expectFieldTexts(table.get(), count, [] {});
}

// A dataset of the program's own with every kind whose texts its field's
// settings make: floats, a single, money, a BCD, a date-time, a date and a
// time, with a NULL of each and floats at the edge of their digits.
std::unique_ptr<db::TDataSet> textKindsTable(std::unique_ptr<db::TCustomMemDataSet> ATable) {
  ATable->FieldDefs()->Add(u"f", db::ftFloat);
  ATable->FieldDefs()->Add(u"s", db::ftSingle);
  ATable->FieldDefs()->Add(u"c", db::ftCurrency);
  ATable->FieldDefs()->Add(u"bcd", db::ftBCD);
  ATable->FieldDefs()->Add(u"dt", db::ftDateTime);
  ATable->FieldDefs()->Add(u"d", db::ftDate);
  ATable->FieldDefs()->Add(u"t", db::ftTime);
  ATable->CreateDataSet();
  const Variant null = rtl::Null();
  auto money = [](const char* AText) {
    return Variant(rtl::StrToCurr(rtl::Utf8ToString(AText), rtl::TFormatSettings::Invariant()));
  };
  auto at = [](int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond) {
    return rtl::EncodeDate(AYear, AMonth, ADay) + rtl::EncodeTime(AHour, AMinute, ASecond, 0);
  };
  const std::vector<std::vector<Variant>> rows = {
      {Variant(40.5), Variant(40.5f), money("1234.5"), money("40.5"), Variant::FromDateTime(at(2026, 6, 22, 14, 30, 0)),
       Variant::FromDateTime(at(2026, 6, 22, 0, 0, 0)), Variant::FromDateTime(at(1899, 12, 30, 8, 5, 9))},
      // 15 significant digits spell it 0.3, 17 do not.
      {Variant(0.1 + 0.2), Variant(0.1f), money("-0.005"), money("-3.25"),
       Variant::FromDateTime(at(1899, 12, 30, 0, 0, 0)), Variant::FromDateTime(at(1850, 3, 4, 0, 0, 0)),
       Variant::FromDateTime(at(1899, 12, 30, 0, 0, 0))},
      // Rounded up to the next power of ten at 15 digits; 7 digits of a single.
      {Variant(999999999999999.9), Variant(9999999.0f), money("922337203685477.5807"), money("0.0001"),
       Variant::FromDateTime(at(1999, 12, 31, 23, 59, 59)), Variant::FromDateTime(at(2000, 2, 29, 0, 0, 0)),
       Variant::FromDateTime(at(1899, 12, 30, 23, 59, 59))},
      {Variant(-1234.5678), Variant(1e20f), money("0"), money("-922337203685477.5807"), null, null, null},
      {null, null, null, null, Variant::FromDateTime(at(1900, 1, 1, 0, 0, 1)),
       Variant::FromDateTime(at(1900, 1, 1, 0, 0, 0)), Variant::FromDateTime(at(1899, 12, 30, 12, 0, 0))},
      // More whole digits than 15.
      {Variant(123456789012345678.0), Variant(1.5e-7f), money("7"), money("99.75"), null, null, null},
  };
  for (const auto& r : rows) ATable->AppendRecord(r);
  ATable->First();
  return ATable;
}

// A field's text settings changed after its dataset is open and bound (its
// digits, display format, money, a text handler set and taken away) reach
// every row's cell the same with all records loaded as in grid mode: the
// data controller answers the field's new text and the cells show it,
// without the grid being told anything but what the field's setter tells.
TEST_F(ValueTexts, FieldTextSettingsChangedAfterTheLoadReachEveryRowInBothModes) {
  const auto hashed = db::TFieldGetTextEvent::fromClosure(this, [](db::TField* AField, String& AText, bool) {
    AText = AField->IsNull() ? String(u"-") : u"#" + AField->AsString();
  });
  struct Case {
    const char* what;
    const char16_t* field;
    std::function<void(db::TField*)> change;
  };
  auto floatOf = [](db::TField* F) { return static_cast<db::TFloatField*>(F); };
  const Case cases[] = {
      {"a float's digits fewer", u"f", [&](db::TField* F) { floatOf(F)->SetPrecision(4); }},
      {"the float's digits more than its value's own text has", u"f",
       [&](db::TField* F) { floatOf(F)->SetPrecision(17); }},
      {"the float's digits back to its value's own", u"f", [&](db::TField* F) { floatOf(F)->SetPrecision(15); }},
      {"a single's digits fewer", u"s", [&](db::TField* F) { floatOf(F)->SetPrecision(3); }},
      {"the float's display format", u"f",
       [](db::TField* F) { static_cast<db::TNumericField*>(F)->SetDisplayFormat(u"#,##0.00"); }},
      {"the float's display format cleared", u"f",
       [](db::TField* F) { static_cast<db::TNumericField*>(F)->SetDisplayFormat(u""); }},
      {"the float shown as money", u"f", [&](db::TField* F) { floatOf(F)->SetCurrency(true); }},
      {"the money field shown as a number", u"c", [&](db::TField* F) { floatOf(F)->SetCurrency(false); }},
      {"the BCD shown as money", u"bcd", [](db::TField* F) { static_cast<db::TBCDField*>(F)->SetCurrency(true); }},
      {"the date-time's display format", u"dt",
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u"dd mmm yyyy hh:nn"); }},
      {"the date's display format", u"d",
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u"yyyy"); }},
      {"the time's display format", u"t",
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u"hh:nn"); }},
      {"a handler makes the float's texts", u"f", [&](db::TField* F) { F->SetOnGetText(hashed); }},
      {"a handler makes the single's texts", u"s", [&](db::TField* F) { F->SetOnGetText(hashed); }},
      {"the float's handler taken away", u"f", [](db::TField* F) { F->SetOnGetText(nullptr); }},
      {"the date-time's format cleared", u"dt",
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u""); }},
  };
  const int count = 6;
  std::vector<std::vector<Cell>> loaded;
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
    // A table of its own: its fields start with no settings.
    auto table = textKindsTable(std::make_unique<dac::TMemTable>(nullptr));
    if (!gridMode) addColumns(table.get());
    bind(table.get(), gridMode);
    std::vector<Cell> before = cells(table.get(), count);
    for (size_t c = 0; c < std::size(cases); ++c) {
      const Case& step = cases[c];
      SCOPED_TRACE(step.what);
      db::TField* field = table->FieldByName(step.field);
      ASSERT_NE(field, nullptr);
      step.change(field);
      Process();
      const std::vector<Cell> shown = cells(table.get(), count);
      ASSERT_EQ(shown.size(), before.size());
      expectCellsShowFieldTexts(shown, gridMode ? &loaded[c] : nullptr);
      bool changed = false;
      for (size_t k = 0; k < shown.size(); ++k)
        if (static_cast<int>(k) % view->ItemCount() == field->Index() && shown[k].field != before[k].field)
          changed = true;
      EXPECT_TRUE(changed) << "the change shows in no row's field text";
      if (!gridMode) loaded.push_back(shown);
      before = shown;
    }
    view->DataController()->SetDataSource(nullptr);
  }
}

// The user's regional settings changed while a dataset is loaded: a
// dataset on the process's settings spells its fields' texts by the new
// ones, one that took a copy of them at its open keeps the former; either
// way what the rows show is what the fields show, with all records loaded
// as in grid mode, for the values spelled by the settings as for the
// texts kept from the load (a time, a float of fewer digits, money, a
// formatted date-time) and for NULLs; also where a record was being edited
// at the change and is posted after it, with only changed records read
// again at a post or all of them.
TEST_F(ValueTexts, RegionalSettingsChangedWhileLoadedShowTheFieldsTextInBothModes) {
  struct Change {
    const char* from;
    rtl::LCID to;
  };
  const Change changes[] = {{"pt_BR.UTF-8", rtl::LOCALE_EN_US}, {"en_US.UTF-8", rtl::LOCALE_PT_BR}};
  struct Moment {
    const char* what;
    std::function<void(db::TDataSet*)> before;  // with the former settings
    bool smartRefresh = false;
  };
  // The record's time written again as it was: the rows keep their values.
  const auto edit = [](db::TDataSet* ADataSet) {
    ADataSet->SetRecNo(2);
    ADataSet->Edit();
    db::TField* time = ADataSet->FieldByName(u"t");
    time->SetAsDateTime(time->AsDateTime());
  };
  const auto append = [](db::TDataSet* ADataSet) {
    ADataSet->Append();
    ADataSet->FieldByName(u"f")->SetAsFloat(2.5);
    ADataSet->FieldByName(u"t")->SetAsDateTime(rtl::EncodeTime(17, 45, 0, 0));
  };
  const Moment moments[] = {{"browsing", nullptr},
                            {"a record edited, posted after", edit},
                            {"a record edited, posted after, changed records read again", edit, true},
                            {"a record appended, posted after", append}};
  const int count = 6;
  testing_support::ProgramLocale locale;
  for (bool follows : {true, false}) {
    for (const Change& change : changes) {
      for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(follows ? "the process's settings" : "a copy of the process's settings") +
                     ", from " + change.from + ", " + moment.what);
        std::vector<Cell> loaded;
        for (bool gridMode : {false, true}) {
          SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
          locale.Start(change.from);
          auto plain = std::make_unique<db::TCustomMemDataSet>(nullptr);
          if (!follows) plain->SetFormatSettings(rtl::FormatSettings());
          auto table = textKindsTable(std::move(plain));
          static_cast<db::TFloatField*>(table->FieldByName(u"s"))->SetPrecision(3);
          static_cast<db::TBCDField*>(table->FieldByName(u"bcd"))->SetCurrency(true);
          static_cast<db::TDateTimeField*>(table->FieldByName(u"dt"))->SetDisplayFormat(u"ddddd t");
          if (view->ItemCount() == 0) addColumns(table.get());
          view->DataController()->DataModeController()->SetSmartRefresh(moment.smartRefresh);
          bind(table.get(), gridMode);
          const std::vector<Cell> before = cells(table.get(), count);
          if (moment.before) moment.before(table.get());
          core::cxFormatController();
          broadcastRegionalChange(change.to);
          Process();
          if (moment.before) {
            table->Post();
            Process();
          }
          // A record appended is one record, whenever the change came.
          if (!gridMode) {
            EXPECT_EQ(view->DataController()->GetRecordCount(), table->RecordCount());
          }
          const std::vector<Cell> shown = cells(table.get(), count);
          ASSERT_EQ(shown.size(), before.size());
          expectCellsShowFieldTexts(shown, gridMode ? &loaded : nullptr);
          int changed = 0;
          for (size_t k = 0; k < shown.size(); ++k)
            if (shown[k].field != before[k].field) ++changed;
          if (follows) {
            EXPECT_GT(changed, 0) << "no field spells its values otherwise";
          } else {
            EXPECT_EQ(changed, 0) << "a field spells its values by other settings than its dataset's";
          }
          if (!gridMode) loaded = shown;
          view->DataController()->SetDataSource(nullptr);
          view->DataController()->DataModeController()->SetSmartRefresh(false);
        }
      }
    }
  }
}

}  // namespace

namespace {

// A person typing in a cell when the user's regional settings change keeps
// what they typed (the editor does not spell the record's value again over
// it), with all records loaded as in grid mode; what they then type by the
// new settings is stored, and Escape brings the record's value back.
TEST_F(ValueTexts, ATextBeingTypedWhenTheRegionalSettingsChangeStaysAsTyped) {
  testing_support::ProgramLocale locale;
  // No error box comes up: the change neither posts nor reads what is typed.
  struct Errors {
    void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
    std::vector<std::string> messages;
  } errors;
  ui::Application->SetOnException(ui::TExceptionEvent::bind<&Errors::Add>(&errors));
  rtl::ScopeExit noHandler([] { ui::Application->SetOnException(nullptr); });
  auto editText = [this] {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
    return edit && view->Controller()->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("<no editor>");
  };
  auto changeSettings = [this](rtl::LCID ATo) {
    broadcastRegionalChange(ATo);
    Process();
  };
  for (bool follows : {true, false}) {
    for (bool gridMode : {false, true}) {
      SCOPED_TRACE(std::string(follows ? "the process's settings" : "a copy of them") +
                   (gridMode ? ", grid mode" : ", all records loaded"));
      locale.Start("pt_BR.UTF-8");
      auto plain = std::make_unique<db::TCustomMemDataSet>(nullptr);
      if (!follows) plain->SetFormatSettings(rtl::FormatSettings());
      auto table = textKindsTable(std::move(plain));
      if (view->ItemCount() == 0) addColumns(table.get());
      bind(table.get(), gridMode);
      view->Controller()->SetFocusedItem(view->Items(0));
      view->Controller()->EditingController()->ShowEdit(view->Items(0));
      Process();
      win::headless::PressKey(win::VK_END);
      win::headless::TypeText(u"7");
      Process();
      ASSERT_EQ(editText(), "40,57");
      changeSettings(rtl::LOCALE_EN_US);
      EXPECT_EQ(editText(), "40,57");
      EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
      // Escape: the record's value, spelled as its field spells it now;
      // Escape again leaves the record unchanged.
      win::headless::PressKey(win::VK_ESCAPE);
      Process();
      EXPECT_FALSE(view->Controller()->IsEditing());
      win::headless::PressKey(win::VK_ESCAPE);
      Process();
      EXPECT_EQ(table->State(), db::dsBrowse);
      table->First();
      EXPECT_EQ(table->FieldByName(u"f")->AsFloat(), 40.5);
      // Typed again by the new settings, the value is stored.
      if (!follows) {
        view->DataController()->SetDataSource(nullptr);
        continue;
      }
      view->Controller()->EditingController()->ShowEdit(view->Items(0));
      Process();
      win::headless::PressKey(win::VK_END);
      for (int i = 0; i < 8; ++i) win::headless::PressKey(win::VK_BACK);
      win::headless::TypeText(u"12.25");
      Process();
      win::headless::PressKey(win::VK_RETURN);
      Process();
      if (table->State() != db::dsBrowse) table->Post();
      table->First();
      EXPECT_EQ(table->FieldByName(u"f")->AsFloat(), 12.25);
      view->DataController()->SetDataSource(nullptr);
    }
  }
}

}  // namespace

namespace {

// How one dataset spells its values, against the process's settings, and
// what a person sees and types in its cells: 40.5 and 1234.5 (the latter
// under a display format grouping thousands) as numbers, 22 June 2026
// 14:30 as a date and time.
struct SpellingCase {
  const char* what;
  const char* process;                 // LANG the program starts with
  rtl::LCID own;                       // a SQLite query's own settings; 0: an in-memory dataset on the process's
  const char* number;                  // 40.5, its cell's text and its editor's
  const char16_t* typedNumber;         // 12.25 typed
  const char* storedNumber;            // 12.25 in its cell
  const char* grouped;                 // 1234.5 in its cell
  const char* groupedEdited;           // 1234.5 in its editor
  const char16_t* typedGrouped;        // 2345.75 typed
  const char* storedGrouped;           // 2345.75 in its cell
  const char* moment;                  // 22/06/2026 14:30, its cell's text and its editor's
  const char16_t* typedMoment;         // 23/06/2026 09:15 typed
  const char* storedMoment;            // 23/06/2026 09:15 in its cell
};

const SpellingCase kSpellingCases[] = {
    {"a pt-BR query in an en-US process", "en_US.UTF-8", rtl::LOCALE_PT_BR, "40,5", u"12,25", "12,25", "1.234,50",
     "1234,5", u"2345,75", "2.345,75", "22/06/2026 14:30:00", u"23/06/2026 09:15:00", "23/06/2026 09:15:00"},
    {"an en-US query in a pt-BR process", "pt_BR.UTF-8", rtl::LOCALE_EN_US, "40.5", u"12.25", "12.25", "1,234.50",
     "1234.5", u"2345.75", "2,345.75", "6/22/2026 2:30:00 PM", u"6/23/2026 9:15:00 AM", "6/23/2026 9:15:00 AM"},
    {"a dataset on the settings of a pt-BR process", "pt_BR.UTF-8", 0, "40,5", u"12,25", "12,25", "1.234,50", "1234,5",
     u"2345,75", "2.345,75", "22/06/2026 14:30:00", u"23/06/2026 09:15:00", "23/06/2026 09:15:00"},
    {"a dataset on the settings of an en-US process", "en_US.UTF-8", 0, "40.5", u"12.25", "12.25", "1,234.50",
     "1234.5", u"2345.75", "2,345.75", "6/22/2026 2:30:00 PM", u"6/23/2026 9:15:00 AM", "6/23/2026 9:15:00 AM"},
};

// The value editors' units (the program starts them: a number's column
// edits with the mask editor, a date's with the date editor), stopped at
// the end.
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

// A person edits the cells of a row in a grid over a SQLite table's query
// that spells its values by settings of its own, other than the process's,
// or over an in-memory dataset that spells them by the process's: the
// editor of a cell shows its value as the cell does, and what is typed
// there is read by the same settings, stored and shown so by the cell.
class CellEditorTexts : public ValueTexts {
 protected:
  void SetUp() override {
    ValueTexts::SetUp();
    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, r REAL, m REAL, dt TIMESTAMP, t TIME)");
  }
  void TearDown() override {
    view->DataController()->SetDataSource(nullptr);
    source->SetDataSet(nullptr);
    memory_.reset();
    ValueTexts::TearDown();
  }

  // The row as it starts, in the case's dataset, bound to the view, whose
  // columns end with the time: the last one laid out, whose field takes
  // no ',' from the keyboard.
  void open(const SpellingCase& ACase, bool AGridMode) {
    view->DataController()->SetDataSource(nullptr);
    source->SetDataSet(nullptr);
    if (ACase.own != 0) {
      connection->ExecSQL(u"DELETE FROM itens");
      connection->ExecSQL(
          u"INSERT INTO itens (id, r, m, dt, t) VALUES (1, 40.5, 1234.5, '2026-06-22 14:30:00', '08:05:09')");
      query = std::make_unique<dac::TQuery>(nullptr);
      query->SetConnection(connection.get());
      query->SQL().SetText(u"select r, m, dt, t, id from itens order by id");
      query->SetUpdateTableName(u"itens");
      query->SetKeyFields(u"id");
      query->SetFormatSettings(rtl::TFormatSettings::Create(ACase.own));
      query->Open();
      dataSet_ = query.get();
    } else {
      memory_ = std::make_unique<db::TCustomMemDataSet>(nullptr);
      memory_->FieldDefs()->Add(u"r", db::ftFloat);
      memory_->FieldDefs()->Add(u"m", db::ftFloat);
      memory_->FieldDefs()->Add(u"dt", db::ftDateTime);
      memory_->FieldDefs()->Add(u"t", db::ftTime);
      memory_->FieldDefs()->Add(u"id", db::ftInteger);
      memory_->CreateDataSet();
      memory_->AppendRecord({Variant(40.5), Variant(1234.5),
                             Variant::FromDateTime(rtl::EncodeDate(2026, 6, 22) + rtl::EncodeTime(14, 30, 0, 0)),
                             Variant::FromDateTime(rtl::EncodeTime(8, 5, 9, 0)), Variant(1)});
      memory_->First();
      dataSet_ = memory_.get();
    }
    ASSERT_EQ(dataSet_->HasOwnFormatSettings(), ACase.own != 0);
    static_cast<db::TNumericField*>(dataSet_->FieldByName(u"m"))->SetDisplayFormat(u"#,##0.00");
    if (view->ItemCount() == 0) {
      for (const char16_t* name : {u"r", u"m", u"dt", u"t"}) {
        TcxGridDBColumn* column = view->CreateColumn();
        column->DataBinding()->SetFieldName(name);
        column->SetWidth(180);
      }
    }
    bind(dataSet_, AGridMode);
  }

  // What the first row's cell of the item shows.
  std::string cellText(int AItem) {
    gridviews::TcxGridDataRowViewInfo* info = row(0);
    if (info == nullptr) return "<no row>";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(info->CellViewInfos(AItem)->EditViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : "<no text>";
  }
  std::string editText() {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
    return edit && view->Controller()->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("<no editor>");
  }
  // The editor of the first row's cell of the item, as it opens.
  std::string openEditor(int AItem) {
    view->DataController()->SetFocusedRecordIndex(0);
    view->Controller()->SetFocusedItem(view->Items(AItem));
    view->Controller()->EditingController()->ShowEdit(view->Items(AItem));
    Process();
    return editText();
  }
  // The open editor's text typed over with AText, then Enter: the record
  // is posted.
  void typeOver(const String& AText) {
    win::headless::PressKey(win::VK_END);
    const size_t length = rtl::Utf8ToString(editText()).size();
    for (size_t i = 0; i < length; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(AText);
    Process();
    win::headless::PressKey(win::VK_RETURN);
    Process();
    EXPECT_FALSE(view->Controller()->IsEditing());
    if (dataSet_->State() != db::dsBrowse) dataSet_->Post();
    Process();
  }
  // The field's value of the row: in the table, read by a query of its
  // own, or in the in-memory dataset.
  Variant stored(const char16_t* AField) {
    if (dataSet_ != query.get()) return dataSet_->FieldByName(AField)->Value();
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(String(u"select ") + AField + u" from itens where id = 1");
    read.Open();
    return read.Fields()->Fields(0)->Value();
  }

  // Every case, with all records loaded and in grid mode: the numbers, and
  // the date where it edits as text (not with the value editors).
  void expectEditorsAgreeWithTheirCells(bool AValueEditors) {
    auto editorIs = [this](const std::type_info& AClass) {
      editors::TcxCustomEdit* edit = view->Controller()->EditingController()->Edit();
      return edit != nullptr && typeid(*edit) == AClass;
    };
    const std::type_info& numberEditor =
        AValueEditors ? typeid(editors::TcxMaskEdit) : typeid(editors::TcxTextEdit);
    for (const SpellingCase& c : kSpellingCases) {
      for (bool gridMode : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (gridMode ? ", grid mode" : ", all records loaded"));
        testing_support::ProgramLocale locale;
        locale.Start(c.process);
        open(c, gridMode);
        // A number: the editor shows the cell's text; what is typed by the
        // same settings is stored and shown so.
        ASSERT_EQ(cellText(0), c.number);
        EXPECT_EQ(openEditor(0), c.number);
        EXPECT_TRUE(editorIs(numberEditor));
        typeOver(c.typedNumber);
        EXPECT_DOUBLE_EQ(dataSet_->FieldByName(u"r")->AsFloat(), 12.25);
        EXPECT_DOUBLE_EQ(stored(u"r").AsDouble(), 12.25);
        EXPECT_EQ(cellText(0), c.storedNumber);
        // A number under a display format: the editor shows the plain value
        // with the cell's decimal separator.
        EXPECT_EQ(cellText(1), c.grouped);
        EXPECT_EQ(openEditor(1), c.groupedEdited);
        typeOver(c.typedGrouped);
        EXPECT_DOUBLE_EQ(stored(u"m").AsDouble(), 2345.75);
        EXPECT_EQ(cellText(1), c.storedGrouped);
        if (!AValueEditors) {
          EXPECT_EQ(cellText(2), c.moment);
          EXPECT_EQ(openEditor(2), c.moment);
          EXPECT_TRUE(editorIs(typeid(editors::TcxTextEdit)));
          typeOver(c.typedMoment);
          EXPECT_EQ(stored(u"dt").AsDateTime(), rtl::EncodeDate(2026, 6, 23) + rtl::EncodeTime(9, 15, 0, 0));
          EXPECT_EQ(cellText(2), c.storedMoment);
        }
        view->DataController()->SetDataSource(nullptr);
      }
    }
  }

 protected:
  db::TDataSet* dataSet() { return dataSet_; }

 private:
  std::unique_ptr<db::TCustomMemDataSet> memory_;
  db::TDataSet* dataSet_ = nullptr;
};

// Columns without editor settings of their own: the grid's text editor,
// shared by them all, edits numbers and dates alike.
TEST_F(CellEditorTexts, TheTextEditorShowsAndReadsByTheDatasetsSettings) { expectEditorsAgreeWithTheirCells(false); }

// With the value editors the program starts: numbers edit with the mask
// editor, which hands its text to the field as the text editor does. (A
// date edits with the date editor, which shows and reads it by the
// process's settings, its cell as well.)
TEST_F(CellEditorTexts, TheMaskEditorShowsAndReadsByTheDatasetsSettings) {
  ValueEditorsScope valueEditors;
  expectEditorsAgreeWithTheirCells(true);
}

// A money cell edits with the currency editor: a person's paste by either
// key stores the number the editor shows, with its decimals; a paste that is
// no number leaves the stored value as it was.
TEST_F(CellEditorTexts, APasteIntoAMoneyCellStoresTheNumberItShows) {
  ValueEditorsScope valueEditors;
  const SpellingCase& spelling = kSpellingCases[2];
  testing_support::ProgramLocale locale;
  locale.Start(spelling.process);
  open(spelling, false);
  view->Items(1)->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors_ext::TcxCurrencyEditProperties>(AOwner);
  });
  struct Case {
    const char* name;
    const char16_t* clipboard;
    double stored;
  } const cases[] = {
      {"a third decimal", u"1234,567", 1234.57},
      {"letters", u"abc", 1234.57},
      {"a number with a unit", u"12 kg", 1234.57},
  };
  for (bool shiftInsert : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (shiftInsert ? " by Shift+Insert" : " by Ctrl+V"));
      openEditor(1);
      auto* edit = dynamic_cast<editors_ext::TcxCurrencyEdit*>(view->Controller()->EditingController()->Edit());
      ASSERT_NE(edit, nullptr);
      edit->SelectAll();
      testing_support::SetClipboardText(c.clipboard);
      const win::UINT modifier = shiftInsert ? win::VK_SHIFT : win::VK_CONTROL;
      win::headless::KeyDown(modifier);
      win::headless::PressKey(shiftInsert ? win::VK_INSERT : win::UINT('V'));
      win::headless::KeyUp(modifier);
      Process();
      win::headless::PressKey(win::VK_RETURN);
      Process();
      EXPECT_FALSE(view->Controller()->IsEditing());
      if (dataSet()->State() != db::dsBrowse) dataSet()->Post();
      Process();
      EXPECT_DOUBLE_EQ(stored(u"m").AsDouble(), c.stored);
    }
  }
}

}  // namespace

namespace {

struct HeldColumn {
  const char* name;
  data::TcxValueTypeClass type;
  bool ownProperties;  // text settings of its own, else the grid's fallback ones
};

// A table or banded view over values its data controller holds itself,
// floats and date-times in columns with text settings of their own and
// without (the grid's fallback ones).
class HeldValueTexts : public gridviews_test::GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
    // Room for every column.
    grid->SetBounds(0, 0, 630, 300);
  }
  void TearDown() override {
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }

  static constexpr int kRows = 4;
  // A fresh view of the kind on the level, its columns and its rows.
  gridviews::TcxGridTableView* show(bool ABanded, const std::vector<HeldColumn>& AColumns) {
    gridviews::TcxGridTableView* shown = nullptr;
    gridviews::TcxGridBand* band = nullptr;
    if (ABanded) {
      auto* banded = grid->CreateView<gridviews::TcxGridBandedTableView>();
      band = banded->Bands()->Add();
      shown = banded;
    } else {
      shown = grid->CreateView<gridviews::TcxGridTableView>();
    }
    level->SetGridView(shown);
    for (const HeldColumn& c : AColumns) {
      gridviews::TcxGridColumn* column = shown->CreateColumn();
      column->SetCaption(rtl::S(c.name));
      column->DataBinding()->SetValueTypeClass(c.type);
      column->SetWidth(150);
      if (c.ownProperties)
        column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
          return rtl::Create<editors::TcxTextEditProperties>(AOwner);
        });
      if (band) static_cast<gridviews::TcxGridBandedColumn*>(column)->Position()->SetBandIndex(band->Index());
    }
    const auto at = [](int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond) {
      return Variant::FromDateTime(rtl::EncodeDate(AYear, AMonth, ADay) + rtl::EncodeTime(AHour, AMinute, ASecond, 0));
    };
    const Variant floats[kRows] = {Variant(40.5), Variant(-1234.25), Variant(0.1 + 0.2), rtl::Null()};
    const Variant dates[kRows] = {at(2026, 6, 22, 0, 0, 0), at(1999, 12, 31, 23, 59, 59), at(1899, 12, 30, 8, 5, 9),
                                  at(2000, 2, 29, 14, 30, 0)};
    data::TcxCustomDataController* dc = shown->DataController();
    dc->SetRecordCount(kRows);
    for (int r = 0; r < kRows; ++r)
      for (size_t i = 0; i < AColumns.size(); ++i)
        dc->SetValue(r, static_cast<int>(i),
                     AColumns[i].type == data::TcxFloatValueType::Instance() ? floats[r] : dates[r]);
    grid->SetFocus();
    Process();
    return shown;
  }
  static gridviews::TcxGridDataRowViewInfo* rowOf(gridviews::TcxGridTableView* AView, int AIndex) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(AView->ViewInfo())->RecordsViewInfo();
    return AIndex < rows->Count() ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(AIndex)) : nullptr;
  }
  // What the cell of the row and item shows as its layout left it.
  static std::string shownText(gridviews::TcxGridTableView* AView, int ARow, int AItem) {
    gridviews::TcxGridDataRowViewInfo* row = rowOf(AView, ARow);
    if (row == nullptr) return "<no row>";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row->CellViewInfos(AItem)->EditViewInfo());
    return text ? rtl::StringToUtf8(text->Text) : "<no text>";
  }
  // The cell's value spelled by the process's settings in force.
  static std::string spelled(gridviews::TcxGridTableView* AView, int ARow, int AItem) {
    data::TcxCustomDataController* dc = AView->DataController();
    return rtl::StringToUtf8(rtl::VarToStr(dc->GetValue(rowOf(AView, ARow)->GridRecord()->RecordIndex(), AItem),
                                           rtl::FormatSettings()));
  }
  void changeRegionalSettings(rtl::LCID ATo) {
    broadcastRegionalChange(ATo);
    Process();
  }
};

const std::vector<HeldColumn> kHeldColumns = {
    {"float", data::TcxFloatValueType::Instance(), false},
    {"float, own settings", data::TcxFloatValueType::Instance(), true},
    {"date", data::TcxDateTimeValueType::Instance(), false},
    {"date, own settings", data::TcxDateTimeValueType::Instance(), true},
};

// The user's regional settings changed while a view shows values its data
// controller holds: once the messages are processed, with nothing else
// done, every row's cell shows its value spelled by the new settings, in
// columns with text settings of their own as in those without.
TEST_F(HeldValueTexts, RegionalSettingsChangedWhileShownSpellEveryCellByTheNewOnesAtOnce) {
  struct Change {
    const char* from;
    rtl::LCID to;
    const char* fortyAndAHalf;  // 40.5 spelled by the settings changed to
  };
  const Change changes[] = {{"pt_BR.UTF-8", rtl::LOCALE_EN_US, "40.5"}, {"en_US.UTF-8", rtl::LOCALE_PT_BR, "40,5"}};
  testing_support::ProgramLocale locale;
  for (bool banded : {false, true}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(banded ? "banded view" : "table view") + ", from " + change.from);
      locale.Start(change.from);
      // The format controller hears the broadcast.
      core::cxFormatController();
      gridviews::TcxGridTableView* shown = show(banded, kHeldColumns);
      std::vector<std::string> before;
      for (int r = 0; r < kRows; ++r)
        for (size_t i = 0; i < kHeldColumns.size(); ++i) {
          before.push_back(shownText(shown, r, static_cast<int>(i)));
          ASSERT_EQ(before.back(), spelled(shown, r, static_cast<int>(i)));
        }
      changeRegionalSettings(change.to);
      ASSERT_EQ(spelled(shown, 0, 0), change.fortyAndAHalf);
      int changed = 0;
      for (int r = 0; r < kRows; ++r)
        for (size_t i = 0; i < kHeldColumns.size(); ++i) {
          SCOPED_TRACE("row " + std::to_string(r) + ", " + kHeldColumns[i].name);
          const std::string now = spelled(shown, r, static_cast<int>(i));
          EXPECT_EQ(shownText(shown, r, static_cast<int>(i)), now);
          if (now != before[r * kHeldColumns.size() + i]) ++changed;
        }
      EXPECT_GT(changed, 0) << "no value is spelled otherwise by the new settings";
    }
  }
}

// A person typing in a cell when the user's regional settings change keeps
// what they typed, while the rows around it are spelled by the new
// settings; Escape shows the cell's value by them too.
TEST_F(HeldValueTexts, ATextBeingTypedWhenTheRegionalSettingsChangeStaysAsTyped) {
  testing_support::ProgramLocale locale;
  for (bool banded : {false, true}) {
    for (bool ownProperties : {false, true}) {
      SCOPED_TRACE(std::string(banded ? "banded view" : "table view") +
                   (ownProperties ? ", settings of its own" : ", the grid's fallback settings"));
      locale.Start("pt_BR.UTF-8");
      // The format controller hears the broadcast.
      core::cxFormatController();
      const std::vector<HeldColumn> columns = {{"float", data::TcxFloatValueType::Instance(), ownProperties},
                                               {"date", data::TcxDateTimeValueType::Instance(), false}};
      gridviews::TcxGridTableView* shown = show(banded, columns);
      shown->DataController()->SetFocusedRecordIndex(0);
      shown->Columns(0)->SetFocused(true);
      shown->Controller()->EditingController()->ShowEdit(shown->Columns(0));
      Process();
      win::headless::PressKey(win::VK_END);
      win::headless::TypeText(u"7");
      Process();
      auto editText = [shown] {
        auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(shown->Controller()->EditingController()->Edit());
        return edit && shown->Controller()->IsEditing() ? rtl::StringToUtf8(edit->Text())
                                                        : std::string("<no editor>");
      };
      ASSERT_EQ(editText(), "40,57");
      changeRegionalSettings(rtl::LOCALE_EN_US);
      EXPECT_EQ(editText(), "40,57");
      for (int r = 1; r < kRows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(shownText(shown, r, 0), spelled(shown, r, 0));
        EXPECT_EQ(shownText(shown, r, 1), spelled(shown, r, 1));
      }
      EXPECT_EQ(shownText(shown, 0, 1), spelled(shown, 0, 1));
      win::headless::PressKey(win::VK_ESCAPE);
      Process();
      EXPECT_FALSE(shown->Controller()->IsEditing());
      EXPECT_EQ(shown->DataController()->GetValue(0, 0).AsDouble(), 40.5);
      EXPECT_EQ(shownText(shown, 0, 0), "40.5");
    }
  }
}

}  // namespace
