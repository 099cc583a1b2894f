// The text a dataset-bound cell shows is the text its editor settings make
// of the same value: dates (none, before 1900, midnight and times, a display
// or edit format of the settings' own, a field with a display format of its
// own), texts under case, password, null-text and mask settings, settings
// of a class that formats, and the focused cell while its editor is open.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_db_fixture.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/locale_scope.h"
#include "tests/support/test_support.h"

namespace {

using gridviews::TcxGridDBColumn;
using gridviews::TcxGridDBTableView;
using rtl::String;

// Text settings of a class of their own that format what they show: a
// text handed in must go through them.
class BracketedTextProperties : public editors::TcxTextEditProperties {
 public:
  using editors::TcxTextEditProperties::TcxTextEditProperties;

 protected:
  void DoPrepareDisplayValue(const rtl::Variant& AEditValue, rtl::Variant& ADisplayValue,
                             bool AEditFocused) override {
    editors::TcxTextEditProperties::DoPrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    ADisplayValue = rtl::Variant(u"[" + rtl::VarToStr(ADisplayValue) + u"]");
  }
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new BracketedTextProperties(AOwner);
  }
};

// Text settings that take the record's value, not the data's display
// text, and show it in angle brackets.
class ValueTextProperties : public editors::TcxTextEditProperties {
 public:
  using editors::TcxTextEditProperties::TcxTextEditProperties;
  data::TcxDataEditValueSource GetEditValueSource(bool) override { return data::TcxDataEditValueSource::evsValue; }

 protected:
  void DoPrepareDisplayValue(const rtl::Variant& AEditValue, rtl::Variant& ADisplayValue,
                             bool AEditFocused) override {
    editors::TcxTextEditProperties::DoPrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    ADisplayValue = rtl::Variant(u"<" + rtl::VarToStr(ADisplayValue) + u">");
  }
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new ValueTextProperties(AOwner); }
};

using PropertiesMaker = grid::TcxCustomGridTableItem::TcxEditPropertiesFactory;

// A factory of settings of class P set up by ASetUp.
template <class P, void (*ASetUp)(P*)>
editors::TcxCustomEditProperties* made(rtl::TPersistent* AOwner) {
  P* properties = rtl::Create<P>(AOwner);
  ASetUp(properties);
  return properties;
}
template <class P>
void asCreated(P*) {}

using editors::TcxMaskEditProperties;
using editors::TcxTextEditProperties;
using editors_ext::TcxDateEditProperties;

void dateAndTime(TcxDateEditProperties* P) { P->SetKind(editors_ext::TcxCalendarKind::ckDateTime); }
void ownDisplayFormat(TcxDateEditProperties* P) { P->SetDisplayFormat(u"yyyy-mm-dd hh:nn"); }
void ownEditFormat(TcxDateEditProperties* P) { P->SetEditFormat(u"dd.mm.yyyy"); }
void bothFormats(TcxDateEditProperties* P) {
  P->SetDisplayFormat(u"yyyy-mm-dd");
  P->SetEditFormat(u"dd.mm.yyyy hh:nn");
}
void upperCase(TcxTextEditProperties* P) { P->SetCharCase(ui::TEditCharCase::ecUpperCase); }
void password(TcxTextEditProperties* P) { P->SetEchoMode(editors::TcxEditEchoMode::eemPassword); }
void nullString(TcxTextEditProperties* P) {
  P->SetUseNullString(true);
  P->SetNullstring(u"(none)");
}
void masked(TcxMaskEditProperties* P) { P->SetEditMask(u"!>aaaaa;0;_"); }
void lowerCase(TcxMaskEditProperties* P) { P->SetCharCase(ui::TEditCharCase::ecLowerCase); }

class CellTexts : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(1800, 400, 1780, 380);
    connection->ExecSQL(u"CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(20), d TIMESTAMP)");
    // No date, before 1900, midnight, a time, the first second of a day
    // and the last one; texts in both cases, empty and none.
    connection->ExecSQL(
        u"INSERT INTO t (id, s, d) VALUES "
        u"(1, 'abc Def', NULL), (2, 'MixedCase text', '1850-03-04 00:00:00'), "
        u"(3, '', '2026-06-22 00:00:00'), (4, NULL, '2026-06-22 08:05:09'), "
        u"(5, '12345', '1999-12-31 23:59:59'), (6, 'ÁÉ ção', '1900-01-01 00:00:01')");
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, s, d, d as f from t order by id");
  }

  TcxGridDBColumn* addColumn(const String& AField, const PropertiesMaker& AProperties) {
    TcxGridDBColumn* column = view->CreateColumn();
    column->DataBinding()->SetFieldName(AField);
    column->SetWidth(90);
    if (AProperties) column->SetPropertiesClass(AProperties);
    return column;
  }
  void open() {
    query->Open();
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    grid->SetFocus();
    Process();
  }

  // A query of its own over AStatement (its fields start with no settings),
  // shown with all records loaded or in grid mode.
  void openOwnQuery(const String& AStatement, bool AGridMode) {
    auto opened = std::make_unique<dac::TQuery>(nullptr);
    opened->SetConnection(connection.get());
    opened->SQL().SetText(AStatement);
    view->DataController()->DataModeController()->SetGridMode(AGridMode);
    std::swap(query, opened);
    open();
    opened.reset();
  }
  int recordOf(int ARow) { return row(ARow)->GridRecord()->RecordIndex(); }
  // The record's id: in grid mode a row keeps its record index whichever
  // record it shows.
  String idOf(int ARow) { return rtl::VarToStr(view->DataController()->GetValue(recordOf(ARow), 0)); }

  gridviews::TcxGridDataRowViewInfo* row(int AIndex) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    return dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(AIndex));
  }
  String shown(int ARow, int AItem) {
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row(ARow)->CellViewInfos(AItem)->EditViewInfo());
    return text ? text->Text : u"<no text>";
  }
  // Every cell's text of the first ARows rows, row by row.
  std::vector<String> allShown(int ARows) {
    std::vector<String> texts;
    for (int r = 0; r < ARows; ++r)
      for (int i = 0; i < view->ItemCount(); ++i) texts.push_back(shown(r, i));
    return texts;
  }
  // Checks that a layout made from nothing shows ATaken (texts of
  // allShown) cell by cell; answers what it shows.
  std::vector<String> expectAFreshLayoutShows(const std::vector<String>& ATaken) {
    view->ViewInfo()->RecreateViewInfos();
    view->ViewInfo()->Recalculate();
    const std::vector<String> fresh = allShown(static_cast<int>(ATaken.size()) / view->ItemCount());
    EXPECT_EQ(fresh.size(), ATaken.size());
    for (size_t k = 0; k < fresh.size() && k < ATaken.size(); ++k)
      EXPECT_EQ(rtl::StringToUtf8(ATaken[k]), rtl::StringToUtf8(fresh[k]))
          << "row " << k / view->ItemCount() << ", item " << k % view->ItemCount();
    return fresh;
  }
  // What the cell's editor settings make of the record's value, unfocused,
  // through the settings' own way from a value to a text.
  String editorText(int ARow, int AItem) {
    auto* column = static_cast<TcxGridDBColumn*>(view->Items(AItem));
    // The settings the cell draws with: the column's or its field's kind's.
    editors::TcxCustomEditProperties* properties = row(ARow)->CellViewInfos(AItem)->Properties();
    column->UseOwnDefaultValues(properties);
    db::TField* field = query->FieldByName(column->DataBinding()->FieldName());
    const db::TBookmark mark = query->GetBookmark();
    // The row's record, wherever sorting placed it.
    query->SetRecNo(row(ARow)->GridRecord()->RecordIndex() + 1);
    // Settings that take text, and the fallback ones, are given the
    // record's display text.
    const bool ownProperties = properties != grid::cxGridFallbackEditProperties();
    const rtl::Variant value =
        !ownProperties || properties->GetEditValueSource(false) == data::TcxDataEditValueSource::evsText
            ? rtl::Variant(view->DataController()->GetDisplayText(row(ARow)->GridRecord()->RecordIndex(), AItem))
            : field->Value();
    String text = properties->IsValueFormattedByProvider() ? rtl::VarToStr(value)
                                                           : properties->GetDisplayText(value, true, true);
    query->GotoBookmark(mark);
    return text;
  }
  // Settings handed out by a handler, kept until the grid has gone.
  editors::TcxCustomEditProperties* keep(editors::TcxCustomEditProperties* AProperties) {
    handedOut_.emplace_back(AProperties);
    return AProperties;
  }

 private:
  std::vector<std::unique_ptr<editors::TcxCustomEditProperties>> handedOut_;
};

constexpr int kRows = 6;

TEST_F(CellTexts, EveryCellShowsWhatItsEditorMakesOfTheValue) {
  struct Column {
    const char* name;
    const char16_t* field;
    PropertiesMaker properties;
  };
  const Column columns[] = {
      {"date, the field's settings", u"d", nullptr},
      {"date editor", u"d", made<TcxDateEditProperties, asCreated>},
      {"date editor, date and time", u"d", made<TcxDateEditProperties, dateAndTime>},
      {"date editor, own display format", u"d", made<TcxDateEditProperties, ownDisplayFormat>},
      {"date editor, own edit format", u"d", made<TcxDateEditProperties, ownEditFormat>},
      {"text, the field's settings", u"s", nullptr},
      {"text editor", u"s", made<TcxTextEditProperties, asCreated>},
      {"text editor, upper case", u"s", made<TcxTextEditProperties, upperCase>},
      {"text editor, password", u"s", made<TcxTextEditProperties, password>},
      {"text editor, none shows a text", u"s", made<TcxTextEditProperties, nullString>},
      {"mask editor, unmasked", u"s", made<TcxMaskEditProperties, asCreated>},
      {"mask editor, masked", u"s", made<TcxMaskEditProperties, masked>},
      {"mask editor, lower case", u"s", made<TcxMaskEditProperties, lowerCase>},
      {"text settings of a class that formats", u"s", made<BracketedTextProperties, asCreated>},
      {"date by the field's format", u"f", nullptr},
      {"date editor over the field's format", u"f", made<TcxDateEditProperties, asCreated>},
  };
  for (const Column& c : columns) addColumn(c.field, c.properties);
  open();
  // The second date field shows by a display format of its own.
  auto* date = dynamic_cast<db::TDateTimeField*>(query->FieldByName(u"f"));
  ASSERT_NE(date, nullptr);
  date->SetDisplayFormat(u"dd/mm/yyyy hh:nn:ss");
  grid->LayoutChanged();
  Process();

  ASSERT_EQ(view->ItemCount(), static_cast<int>(std::size(columns)));
  for (int r = 0; r < kRows; ++r) {
    ASSERT_NE(row(r), nullptr) << "row " << r;
    for (int i = 0; i < view->ItemCount(); ++i)
      EXPECT_EQ(rtl::StringToUtf8(shown(r, i)), rtl::StringToUtf8(editorText(r, i)))
          << columns[i].name << ", row " << r;
  }
  // The table shows what it means to: the formats in force differ.
  const std::vector<std::string> second = {rtl::StringToUtf8(shown(1, 1)), rtl::StringToUtf8(shown(1, 3)),
                                           rtl::StringToUtf8(shown(1, 14))};
  EXPECT_NE(second[0], second[1]);
  EXPECT_NE(second[1], second[2]);
  EXPECT_EQ(rtl::StringToUtf8(shown(0, 7)), "ABC DEF");
  EXPECT_EQ(rtl::StringToUtf8(shown(0, 13)), "[abc Def]");
  // The field's own display format is the one its column shows, whichever
  // editor settings the column has.
  EXPECT_EQ(rtl::StringToUtf8(shown(1, 14)), "04/03/1850 00:00:00");
  EXPECT_EQ(rtl::StringToUtf8(shown(3, 14)), "22/06/2026 08:05:09");
  // A date editor of the column's own shows it too: the field formats.
  EXPECT_EQ(rtl::StringToUtf8(shown(1, 15)), "04/03/1850 00:00:00");
}

TEST_F(CellTexts, TheFocusedCellUnderItsEditorShowsTheEditTextAndTheOthersTheirDisplayText) {
  addColumn(u"s", nullptr);
  TcxGridDBColumn* column = addColumn(u"d", made<TcxDateEditProperties, bothFormats>);
  open();
  editors::TcxCustomEditProperties* properties = column->GetProperties();
  ASSERT_NE(properties, nullptr);
  const String display = shown(3, 1);
  EXPECT_EQ(rtl::StringToUtf8(display), "2026-06-22");

  view->DataController()->SetFocusedRecordIndex(3);
  column->SetFocused(true);
  view->Controller()->EditingController()->ShowEdit(column);
  Process();
  ASSERT_TRUE(column->Editing());
  auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
  ASSERT_NE(edit, nullptr);
  // The editor over the cell shows the edit format; the rows around it
  // keep the display format.
  rtl::Variant editText;
  properties->PrepareDisplayValue(rtl::VarFromDateTime(rtl::EncodeDateTime(2026, 6, 22, 8, 5, 9, 0)), editText, true);
  EXPECT_EQ(rtl::StringToUtf8(edit->Text()), rtl::StringToUtf8(rtl::VarToStr(editText)));
  EXPECT_EQ(rtl::StringToUtf8(edit->Text()).substr(0, 10), "22.06.2026");
  EXPECT_EQ(rtl::StringToUtf8(shown(2, 1)), "2026-06-22");
  EXPECT_EQ(rtl::StringToUtf8(shown(4, 1)), "1999-12-31");
}

// Between layouts the field's display format, the locale and the order of
// the records change; every cell shows what its editor makes of its present
// record then, never a text an earlier layout resolved.
TEST_F(CellTexts, CellsFollowTheFormatsTheLocaleAndTheOrderInForceAtEachLayout) {
  addColumn(u"id", nullptr);
  addColumn(u"f", made<TcxDateEditProperties, asCreated>);
  addColumn(u"s", nullptr);
  open();
  auto* date = dynamic_cast<db::TDateTimeField*>(query->FieldByName(u"f"));
  ASSERT_NE(date, nullptr);
  std::unique_ptr<testing_support::LocaleScope> locale;
  const rtl::LCID otherLocale =
      rtl::GetThreadLocale() == rtl::LOCALE_PT_BR ? rtl::LOCALE_EN_US : rtl::LOCALE_PT_BR;
  const String firstDate = shown(3, 1);
  grid::TcxCustomGridTableItem* byId = view->Items(0);
  // Rows without a text show the handler's marker, asked at every layout.
  String marker = u"<none>";
  struct Step {
    const char* what;
    std::function<void()> apply;
    // Row 3's date (empty where only the editor's own text is checked) and
    // row 4's text.
    const char* date;
    const char* text;
  };
  const Step steps[] = {
      {"the editor's own format", [] {}, "", "12345"},
      {"the field's format", [&] { date->SetDisplayFormat(u"yyyy"); }, "2026", "12345"},
      {"another field format", [&] { date->SetDisplayFormat(u"dd/mm/yy"); }, "22/06/26", "12345"},
      {"the field's format cleared", [&] { date->SetDisplayFormat(u""); }, "", "12345"},
      {"the other locale", [&] { locale = std::make_unique<testing_support::LocaleScope>(otherLocale); }, "",
       "12345"},
      {"sorted down by id", [&] { byId->SetSortOrder(data::soDescending); }, "", "MixedCase text"},
      {"the rows' texts changed by their handler", [&] { marker = u"<empty>"; }, "", "MixedCase text"},
      {"sorted up by id", [&] { byId->SetSortOrder(data::soAscending); }, "", "12345"},
  };
  view->Items(2)->SetOnGetDisplayText(grid::TcxCustomGridTableItem::TGetDisplayTextEvent::fromClosure(
      this, [&marker](grid::TcxCustomGridTableItem*, grid::TcxCustomGridRecord*, String& AText) {
        if (AText.empty()) AText = marker;
      }));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    grid->LayoutChanged();
    Process();
    for (int r = 0; r < kRows; ++r)
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(rtl::StringToUtf8(shown(r, i)), rtl::StringToUtf8(editorText(r, i))) << "row " << r << ", item " << i;
    if (*step.date) EXPECT_EQ(rtl::StringToUtf8(shown(3, 1)), step.date);
    EXPECT_EQ(rtl::StringToUtf8(shown(4, 2)), step.text);
    // Rows 2 and 3 hold no text in either order.
    for (int r : {2, 3}) EXPECT_EQ(rtl::StringToUtf8(shown(r, 2)), rtl::StringToUtf8(marker)) << "row " << r;
  }
  // The other locale's date differs from the one the grid showed first.
  EXPECT_NE(rtl::StringToUtf8(shown(3, 1)), rtl::StringToUtf8(firstDate));
}

// A sort hands the rows other records, whose cells keep their look and read
// their values again, a column's texts made one after another. Between
// sorts a column's settings change their format, the locale changes and
// a field takes a display format of its own while its dataset is open;
// beside the text columns stand a check box (an editor that draws more than
// a text) and a column drawn by a handler of its own. After every sort each cell shows what a layout made
// afresh shows, and each text cell what its editor makes of its record.
TEST_F(CellTexts, RowsTakingOtherRecordsShowWhatAFreshLayoutShows) {
  auto* ownDate = static_cast<TcxDateEditProperties*>(
      addColumn(u"d", made<TcxDateEditProperties, dateAndTime>)->GetProperties());
  addColumn(u"f", nullptr);
  addColumn(u"s", made<TcxTextEditProperties, upperCase>);
  addColumn(u"id", made<editors_ext::TcxCheckBoxProperties, asCreated>);
  TcxGridDBColumn* drawn = addColumn(u"s", made<BracketedTextProperties, asCreated>);
  grid::TcxCustomGridTableItem* byId = addColumn(u"id", nullptr);
  // The count outlives the test's frame: the fixture's last paint, after
  // the test, still asks the handler.
  auto drawnCells = std::make_shared<int>(0);
  view->SetOnCustomDrawCell(grid::TcxCustomGridTableView::TCustomDrawCellEvent::fromClosure(
      this, [drawnCells, drawn](grid::TcxCustomGridTableView*, core::TcxCanvas*,
                                grid::TcxGridTableDataCellViewInfo* ACell, bool& ADone) {
        if (ACell->Item() != drawn) return;
        ++*drawnCells;
        ADone = false;
      }));
  open();
  ASSERT_NE(ownDate, nullptr);
  std::unique_ptr<testing_support::LocaleScope> locale;
  const rtl::LCID otherLocale =
      rtl::GetThreadLocale() == rtl::LOCALE_PT_BR ? rtl::LOCALE_EN_US : rtl::LOCALE_PT_BR;
  const int checkBox = 3;
  struct Step {
    const char* what;
    std::function<void()> change;  // made before the sort
    data::TdxSortOrder order;
  };
  const Step steps[] = {
      {"sorted down", [] {}, data::soDescending},
      {"the settings' own format, sorted up", [&] { ownDate->SetDisplayFormat(u"yyyy/mm/dd hh:nn"); },
       data::soAscending},
      {"the other locale, sorted down",
       [&] { locale = std::make_unique<testing_support::LocaleScope>(otherLocale); }, data::soDescending},
      {"the settings' format cleared, sorted up", [&] { ownDate->SetDisplayFormat(u""); }, data::soAscending},
      {"the field's format, sorted down",
       [&] {
         static_cast<db::TDateTimeField*>(query->FieldByName(u"f"))->SetDisplayFormat(u"dd-mm-yy");
         grid->LayoutChanged();
       },
       data::soDescending},
  };
  std::vector<String> before = allShown(kRows);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    byId->SetSortOrder(step.order);
    Process();
    const std::vector<String> taken = allShown(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int i = 0; i < view->ItemCount(); ++i)
        if (i != checkBox) {
          EXPECT_EQ(rtl::StringToUtf8(shown(r, i)), rtl::StringToUtf8(editorText(r, i))) << "row " << r << ", item " << i;
        }
    // The rows show other records than before the step.
    EXPECT_NE(taken, before);
    before = expectAFreshLayoutShows(taken);
  }
  // The handler was asked for its column's cells.
  EXPECT_GT(*drawnCells, 0);
}

// A field's text settings changed while its dataset is open (a display
// format set, changed or cleared, money shown, a handler that makes the
// text set and taken away, the texts of true and false) reach every row
// the next layout shows, rows that take other records by the sort made
// after it among them, with all records loaded and in grid mode.
TEST_F(CellTexts, FieldTextSettingsChangedWhileOpenReachEveryRow) {
  connection->ExecSQL(u"CREATE TABLE m (id INTEGER PRIMARY KEY, amount REAL, code VARCHAR(10), paid BOOLEAN, d TIMESTAMP)");
  // The codes sort otherwise than the ids.
  connection->ExecSQL(
      u"INSERT INTO m (id, amount, code, paid, d) VALUES "
      u"(1, 1234.25, 'delta', 1, '2026-06-22 08:05:09'), (2, 0.5, 'alpha', 0, '1999-12-31 23:59:59'), "
      u"(3, NULL, 'foxtrot', NULL, NULL), (4, -42, 'charlie', 1, '1850-03-04 00:00:00'), "
      u"(5, 7, 'bravo', 0, '2000-02-29 12:00:00'), (6, 99.75, 'echo', 1, '1900-01-01 00:00:01')");
  const String statement = u"select id, amount, code, paid, d from m order by id";
  addColumn(u"id", nullptr);
  addColumn(u"amount", nullptr);
  grid::TcxCustomGridTableItem* byCode = addColumn(u"code", nullptr);
  // True and false show as texts under a text editor.
  addColumn(u"paid", made<TcxTextEditProperties, asCreated>);
  addColumn(u"d", nullptr);
  const auto hashed = db::TFieldGetTextEvent::fromClosure(
      this, [](db::TField* AField, String& AText, bool) { AText = u"#" + AField->AsString(); });
  struct Case {
    const char* what;
    int item;
    std::function<void(db::TField*)> change;
    // The text of the record with id 1, where the locale does not decide
    // it; none where the column shows its texts from before any change.
    const char* first;
    bool formatted = true;  // the field's display text shows
  };
  const Case cases[] = {
      {"a date's display format set", 4,
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u"dd-mm-yy"); }, "22-06-26"},
      {"the date's format changed", 4,
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u"yyyy"); }, "2026"},
      {"a whole number's display format", 0,
       [](db::TField* F) { static_cast<db::TNumericField*>(F)->SetDisplayFormat(u"000"); }, "001"},
      {"a fraction's display format", 1,
       [](db::TField* F) { static_cast<db::TNumericField*>(F)->SetDisplayFormat(u"0"); }, "1234"},
      {"the fraction's format cleared, money shown", 1,
       [](db::TField* F) {
         static_cast<db::TNumericField*>(F)->SetDisplayFormat(u"");
         static_cast<db::TFloatField*>(F)->SetCurrency(true);
       },
       nullptr},
      {"a handler makes the texts", 2, [&](db::TField* F) { F->SetOnGetText(hashed); }, "#delta"},
      {"the texts of true and false", 3,
       [](db::TField* F) { static_cast<db::TBooleanField*>(F)->SetDisplayValues(u"yes;no"); }, "yes"},
      {"the handler taken away", 2, [](db::TField* F) { F->SetOnGetText(nullptr); }, "delta"},
      {"the date's format cleared", 4,
       [](db::TField* F) { static_cast<db::TDateTimeField*>(F)->SetDisplayFormat(u""); }, nullptr, false},
  };
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
    openOwnQuery(statement, gridMode);
    byCode->SetSortOrder(data::soDescending);
    grid->LayoutChanged();
    Process();
    // Each record's texts before any change, by id and item.
    std::map<std::pair<String, int>, String> unchanged;
    for (int r = 0; r < kRows; ++r)
      for (int i = 0; i < view->ItemCount(); ++i) unchanged[{idOf(r), i}] = shown(r, i);
    data::TdxSortOrder order = data::soDescending;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<String> before;
      for (int r = 0; r < kRows; ++r) before.push_back(idOf(r));
      db::TField* field = query->FieldByName(static_cast<TcxGridDBColumn*>(view->Items(c.item))->DataBinding()->FieldName());
      c.change(field);
      grid->LayoutChanged();
      order = order == data::soAscending ? data::soDescending : data::soAscending;
      byCode->SetSortOrder(order);
      Process();
      const std::vector<String> taken = allShown(kRows);
      for (int r = 0; r < kRows; ++r) {
        ASSERT_NE(row(r), nullptr) << "row " << r;
        const rtl::Variant value = view->DataController()->GetValue(recordOf(r), c.item);
        const String expected = c.formatted ? field->DisplayTextOf(value) : unchanged[{idOf(r), c.item}];
        EXPECT_EQ(rtl::StringToUtf8(shown(r, c.item)), rtl::StringToUtf8(expected)) << "row " << r;
        if (c.first && idOf(r) == u"1") EXPECT_EQ(rtl::StringToUtf8(shown(r, c.item)), c.first) << "row " << r;
        // Every row shows another record than before the sort.
        EXPECT_NE(rtl::StringToUtf8(idOf(r)), rtl::StringToUtf8(before[static_cast<size_t>(r)])) << "row " << r;
      }
      expectAFreshLayoutShows(taken);
    }
  }
}

// What the grid and the editor have a say in, for a column without settings
// of its own, changed between two layouts (a data-text handler, a
// display-text handler, settings of its own set and taken away, settings
// handed out record by record, the case of the settings it draws with),
// reaches every
// row the next layout shows, rows that take other records by the sort made
// after it among them, with all records loaded and in grid mode; every
// column shows what a fresh layout shows.
TEST_F(CellTexts, ColumnTextSettingsChangedBetweenLayoutsReachEveryRow) {
  connection->ExecSQL(u"CREATE TABLE c (id INTEGER PRIMARY KEY, code VARCHAR(10), n REAL)");
  connection->ExecSQL(
      u"INSERT INTO c (id, code, n) VALUES (1, 'delta', 40.5), (2, 'alpha', 7), (3, 'foxtrot', NULL), "
      u"(4, 'charlie', -3.25), (5, 'bravo', 12), (6, 'echo', 0.5)");
  grid::TcxCustomGridTableItem* byId = addColumn(u"id", nullptr);
  TcxGridDBColumn* code = addColumn(u"code", nullptr);
  addColumn(u"n", nullptr);
  const int codeItem = code->Index();
  using Item = grid::TcxCustomGridTableItem;
  const auto prefixed = Item::TGetDataTextEvent::fromClosure(
      this, [](Item*, int, String& AText) { AText = u"d:" + AText; });
  const auto marked =
      Item::TGetDisplayTextEvent::fromClosure(this, [](Item*, grid::TcxCustomGridRecord*, String& AText) {
        AText += u"!";
      });
  editors::TcxCustomEditProperties* upper = keep(made<TcxTextEditProperties, upperCase>(nullptr));
  // Odd records draw upper case.
  const auto oddUpper = Item::TGetPropertiesEvent::fromClosure(
      this, [upper](Item*, grid::TcxCustomGridRecord* ARecord, editors::TcxCustomEditProperties*& AProperties) {
        if (ARecord && ARecord->RecordIndex() % 2 == 1) AProperties = upper;
      });
  // The settings the column's cells draw with (the grid's own for a column
  // without any), their case changed.
  const auto caseOf = [this](TcxGridDBColumn* AColumn, ui::TEditCharCase ACase) {
    auto* properties =
        dynamic_cast<editors::TcxCustomTextEditProperties*>(row(0)->CellViewInfos(AColumn->Index())->Properties());
    ASSERT_NE(properties, nullptr);
    properties->SetCharCase(ACase);
  };
  enum class Shows { field, prefixed, marked, upper, oddUpper, editor };
  struct Case {
    const char* what;
    std::function<void(db::TField*)> change;
    Shows shows;
  };
  const Case cases[] = {
      {"a data-text handler set", [&](db::TField*) { code->SetOnGetDataText(prefixed); }, Shows::prefixed},
      {"the data-text handler taken away", [&](db::TField*) { code->SetOnGetDataText({}); }, Shows::field},
      {"a display-text handler set", [&](db::TField*) { code->SetOnGetDisplayText(marked); }, Shows::marked},
      {"the display-text handler taken away", [&](db::TField*) { code->SetOnGetDisplayText({}); }, Shows::field},
      {"settings of its own set",
       [&](db::TField*) { code->SetPropertiesClass(made<TcxTextEditProperties, upperCase>); }, Shows::upper},
      {"its settings taken away", [&](db::TField*) { code->SetPropertiesClass(nullptr); }, Shows::field},
      {"settings handed out for odd records", [&](db::TField*) { code->SetOnGetProperties(oddUpper); },
       Shows::oddUpper},
      {"the handing out stopped", [&](db::TField*) { code->SetOnGetProperties({}); }, Shows::field},
      {"the case of the settings it draws with changed",
       [&](db::TField*) { caseOf(code, ui::TEditCharCase::ecUpperCase); }, Shows::editor},
      {"their case set back", [&](db::TField*) { caseOf(code, ui::TEditCharCase::ecNormal); }, Shows::field},
  };
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
    openOwnQuery(u"select id, code, n from c order by id", gridMode);
    // Sorted down from the order the statement gave.
    byId->SetSortOrder(data::soNone);
    data::TdxSortOrder order = data::soDescending;
    byId->SetSortOrder(order);
    Process();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<String> before;
      for (int r = 0; r < kRows; ++r) before.push_back(idOf(r));
      db::TField* field = query->FieldByName(u"code");
      c.change(field);
      order = order == data::soAscending ? data::soDescending : data::soAscending;
      byId->SetSortOrder(order);
      Process();
      const std::vector<String> taken = allShown(kRows);
      for (int r = 0; r < kRows; ++r) {
        ASSERT_NE(row(r), nullptr) << "row " << r;
        // Every row shows another record than before the sort.
        EXPECT_NE(rtl::StringToUtf8(idOf(r)), rtl::StringToUtf8(before[static_cast<size_t>(r)])) << "row " << r;
        const String text = field->DisplayTextOf(view->DataController()->GetValue(recordOf(r), codeItem));
        String expected = text;
        switch (c.shows) {
          case Shows::field: break;
          case Shows::prefixed: expected = u"d:" + text; break;
          case Shows::marked: expected = text + u"!"; break;
          case Shows::upper: expected = rtl::UpperCase(text); break;
          case Shows::oddUpper: expected = recordOf(r) % 2 == 1 ? rtl::UpperCase(text) : text; break;
          case Shows::editor: expected = editorText(r, codeItem); break;
        }
        EXPECT_EQ(rtl::StringToUtf8(shown(r, codeItem)), rtl::StringToUtf8(expected)) << "row " << r;
      }
      // The settings change what the column shows.
      if (c.shows == Shows::editor) {
        bool changed = false;
        for (int r = 0; r < kRows; ++r)
          changed |=
              shown(r, codeItem) != field->DisplayTextOf(view->DataController()->GetValue(recordOf(r), codeItem));
        EXPECT_TRUE(changed);
      }
      expectAFreshLayoutShows(taken);
    }
  }
}

// Records of one column may draw with settings of their own: one set takes
// the data's display text, another the record's value, in alternate rows of
// the same layout.
TEST_F(CellTexts, RecordsOfOneColumnWithSettingsOfTheirOwnEachShowTheirSettingsText) {
  TcxGridDBColumn* column = addColumn(u"f", nullptr);
  open();
  auto* date = dynamic_cast<db::TDateTimeField*>(query->FieldByName(u"f"));
  ASSERT_NE(date, nullptr);
  date->SetDisplayFormat(u"yyyy");
  editors::TcxCustomEditProperties* byValue = keep(rtl::Create<ValueTextProperties>(nullptr));
  editors::TcxCustomEditProperties* byText = keep(rtl::Create<BracketedTextProperties>(nullptr));
  column->SetOnGetProperties(grid::TcxCustomGridTableItem::TGetPropertiesEvent::fromClosure(
      this, [=](grid::TcxCustomGridTableItem*, grid::TcxCustomGridRecord* ARecord,
                editors::TcxCustomEditProperties*& AProperties) {
        if (ARecord) AProperties = ARecord->Index() % 2 == 0 ? byText : byValue;
      }));
  for (bool downward : {false, true}) {
    SCOPED_TRACE(downward ? "sorted down" : "sorted up");
    column->SetSortOrder(downward ? data::soDescending : data::soAscending);
    grid->LayoutChanged();
    Process();
    for (int r = 0; r < kRows; ++r) {
      query->SetRecNo(row(r)->GridRecord()->RecordIndex() + 1);
      // The year the field's format makes, or the value's own text.
      const String expected = r % 2 == 0 ? u"[" + date->DisplayText() + u"]"
                                         : u"<" + rtl::VarToStr(date->Value()) + u">";
      EXPECT_EQ(rtl::StringToUtf8(shown(r, 0)), rtl::StringToUtf8(expected)) << "row " << r;
    }
  }
  // The two settings' texts differ in the rows of dates.
  EXPECT_EQ(rtl::StringToUtf8(shown(0, 0)).size(), 6u);
  EXPECT_GT(rtl::StringToUtf8(shown(1, 0)).size(), 6u);
}

}  // namespace
