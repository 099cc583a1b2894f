// The text a dataset-bound cell shows is the text its editor settings make
// of the same value: dates (none, before 1900, midnight and times, a display
// or edit format of the settings' own, a field with a display format of its
// own), texts under case, password, null-text and mask settings, settings
// of a class that formats, and the focused cell while its editor is open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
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

  gridviews::TcxGridDataRowViewInfo* row(int AIndex) {
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    return dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(AIndex));
  }
  String shown(int ARow, int AItem) {
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row(ARow)->CellViewInfos(AItem)->EditViewInfo());
    return text ? text->Text : u"<no text>";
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
    query->SetRecNo(ARow + 1);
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

}  // namespace
