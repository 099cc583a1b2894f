// Editor defaults read from a dataset field: the answers per field class,
// dataset state and data source state, the dataset's own format settings
// and the text editor spelling by them, and a freed field or data source.
#include <gtest/gtest.h>

#include <memory>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "tests/support/locale_scope.h"

namespace editors_ext::testing {
namespace {

using editors::TcxBlobKind;

// The fixture leaves the provider with a data source but no field, so each test picks its field
// with SetField and can also ask for the answers given without one.
class DBEditDefaults : public ::testing::Test {
 protected:
  // The definitions must be complete before CreateDataSet, which makes the fields from them and
  // opens the dataset. No record is added, yet the dataset counts as having data available.
  DBEditDefaults() {
    ds.FieldDefs()->Add(u"NAME", db::ftString, 20);
    ds.FieldDefs()->Add(u"AMOUNT", db::ftFloat);
    ds.FieldDefs()->Add(u"PRICE", db::ftBCD);
    ds.FieldDefs()->Add(u"TOTAL", db::ftFMTBcd);
    ds.FieldDefs()->Add(u"WHEN", db::ftDateTime);
    ds.FieldDefs()->Add(u"QTY", db::ftInteger);
    ds.FieldDefs()->Add(u"NOTES", db::ftMemo);
    ds.FieldDefs()->Add(u"PHOTO", db::ftGraphic);
    ds.FieldDefs()->Add(u"RAW", db::ftBlob);
    ds.FieldDefs()->Add(u"LONGTEXT", db::ftWideMemo);
    ds.FieldDefs()->Add(u"WIDE", db::ftWideString, 30);
    ds.CreateDataSet();
    source.SetDataSet(&ds);
    provider.SetDataSource(&source);
  }
  // Tests cast the result to a concrete field class without a check, so the class must match the
  // type given for that name in the constructor.
  db::TField* F(const char16_t* name) { return ds.FieldByName(name); }

  // Members are destroyed in reverse order, so the provider goes first, then the data source, then
  // the dataset they both refer to.
  db::TCustomMemDataSet ds{nullptr};
  db::TDataSource source{nullptr};
  TcxCustomDBEditDefaultValuesProvider provider;
};

TEST_F(DBEditDefaults, WithoutFieldTheAnswersAreTheNeutralOnesSaveBlobKindDataAndStorage) {
  editors::TcxCustomEditDefaultValuesProvider base;
  EXPECT_EQ(base.DefaultBlobKind(), TcxBlobKind::bkMemo);
  // The dataset-bound provider differs from its base class here: without a field it names no blob
  // kind, where the base answers memo.
  EXPECT_EQ(provider.DefaultBlobKind(), TcxBlobKind::bkNone);
  EXPECT_EQ(provider.DefaultPrecision(), 15);
  EXPECT_FALSE(provider.IsDataAvailable());
  EXPECT_FALSE(provider.DefaultCanModify());
  // Storage is reported even with no field, while data and the right to modify are not.
  EXPECT_TRUE(provider.IsDataStorage());
  EXPECT_FALSE(provider.IsDefaultDataAvailable());
  EXPECT_EQ(provider.DefaultAlignment(), ui::TAlignment::taLeftJustify);
  EXPECT_EQ(provider.DefaultMaxValue(), 0.0);
  EXPECT_TRUE(provider.IsValidChar(u'x'));
  EXPECT_FALSE(provider.IsDisplayFormatDefined(true));
}

TEST_F(DBEditDefaults, EditModeFollowsTheDataSource) {
  source.SetAutoEdit(true);
  // Edit mode is possible either because the data source may start editing by itself or because
  // the dataset is already being edited. AutoEdit is then switched off so that the second reason
  // can be seen alone.
  EXPECT_TRUE(provider.CanSetEditMode());
  source.SetAutoEdit(false);
  EXPECT_FALSE(provider.CanSetEditMode());
  ds.Append();
  EXPECT_TRUE(provider.CanSetEditMode());  // dsInsert
  // Cancelling leaves the insert state, and with AutoEdit still off the answer turns false again.
  ds.Cancel();
  EXPECT_FALSE(provider.CanSetEditMode());
  provider.SetDataSource(nullptr);
  EXPECT_FALSE(provider.CanSetEditMode());
}

TEST_F(DBEditDefaults, StringFieldGivesLengthMaskAlignmentAndCharacters) {
  db::TField* name = F(u"NAME");
  // The mask is handed on exactly as the field holds it, with its semicolon parts.
  name->SetEditMask(u"!>LL;0;_");
  name->SetAlignment(db::TAlignment::taCenter);
  name->SetRequired(true);
  provider.SetField(name);
  EXPECT_EQ(provider.DefaultMaxLength(), 20);
  EXPECT_EQ(provider.DefaultEditMask(), u"!>LL;0;_");
  EXPECT_EQ(provider.DefaultAlignment(), ui::TAlignment::taCenter);
  EXPECT_TRUE(provider.DefaultRequired());
  EXPECT_FALSE(provider.DefaultIsFloatValue());
  EXPECT_TRUE(provider.DefaultDisplayFormat().empty());
  EXPECT_TRUE(provider.IsDataAvailable());
  EXPECT_TRUE(provider.DefaultCanModify());
  provider.SetField(F(u"WIDE"));
  EXPECT_EQ(provider.DefaultMaxLength(), 30);
  provider.SetField(F(u"QTY"));
  // A field that is not text gives 0, meaning that it sets no length limit. The character check
  // follows the field class too: the integer field refuses a letter and accepts a digit.
  EXPECT_EQ(provider.DefaultMaxLength(), 0);
  EXPECT_FALSE(provider.IsValidChar(u'x'));
  EXPECT_TRUE(provider.IsValidChar(u'7'));
}

TEST_F(DBEditDefaults, NumericFieldsGiveFormatsLimitsPrecisionAndCurrency) {
  auto* amount = static_cast<db::TFloatField*>(F(u"AMOUNT"));
  amount->SetMaxValue(1234.5678);
  amount->SetMinValue(-0.123456789);
  // The limits come back rounded to this many significant digits, not decimals: 1234.5678 becomes
  // 1234.57 and -0.123456789 becomes -0.123457.
  amount->SetPrecision(6);
  amount->SetDisplayFormat(u"#,##0.00");
  amount->SetEditFormat(u"0.00");
  provider.SetField(amount);
  EXPECT_DOUBLE_EQ(provider.DefaultMaxValue(), 1234.57);
  EXPECT_DOUBLE_EQ(provider.DefaultMinValue(), -0.123457);
  EXPECT_EQ(provider.DefaultPrecision(), 6);
  EXPECT_EQ(provider.DefaultDisplayFormat(), u"#,##0.00");
  EXPECT_EQ(provider.DefaultEditFormat(), u"0.00");
  EXPECT_TRUE(provider.DefaultIsFloatValue());
  // A numeric field with a display format lets the editor format.
  EXPECT_TRUE(provider.IsDisplayFormatDefined(false));
  // The field leaves the formatting to the editor, so no text handler is reported. The date-time
  // field below behaves the other way.
  EXPECT_FALSE(provider.IsOnGetTextAssigned());

  // Currency without a display format: only where currency is accepted.
  amount->SetDisplayFormat(u"");
  amount->SetCurrency(true);
  EXPECT_TRUE(provider.IsCurrency());
  EXPECT_TRUE(provider.IsDisplayFormatDefined(true));
  EXPECT_FALSE(provider.IsDisplayFormatDefined(false));
  EXPECT_FALSE(provider.IsOnGetTextAssigned());

  auto* price = static_cast<db::TBCDField*>(F(u"PRICE"));
  // A Currency is stored as an integer scaled by 10,000, so 999900 stands for 99.99.
  price->SetMaxValue(rtl::Currency::FromScaled(999900));
  price->SetPrecision(10);
  provider.SetField(price);
  EXPECT_DOUBLE_EQ(provider.DefaultMaxValue(), 99.99);
  EXPECT_EQ(provider.DefaultPrecision(), 10);
  EXPECT_TRUE(provider.DefaultIsFloatValue());

  // Database numbers: formats, precision and currency from the field, no limits.
  auto* total = static_cast<db::TFMTBCDField*>(F(u"TOTAL"));
  total->SetDisplayFormat(u"0.000");
  total->SetPrecision(20);
  total->SetCurrency(true);
  provider.SetField(total);
  EXPECT_EQ(provider.DefaultDisplayFormat(), u"0.000");
  EXPECT_EQ(provider.DefaultPrecision(), 20);
  EXPECT_EQ(provider.DefaultMaxValue(), 0.0);
  EXPECT_EQ(provider.DefaultMinValue(), 0.0);
  // This field class is not reported as a float value, although the float and BCD fields above
  // are. Code that asks this question must not take false to mean a whole number.
  EXPECT_FALSE(provider.DefaultIsFloatValue());
  EXPECT_TRUE(provider.IsCurrency());

  auto* qty = static_cast<db::TIntegerField*>(F(u"QTY"));
  qty->SetMaxValue(500);
  qty->SetMinValue(-5);
  provider.SetField(qty);
  EXPECT_EQ(provider.DefaultMaxValue(), 500.0);
  EXPECT_EQ(provider.DefaultMinValue(), -5.0);
  // An integer field has limits but no precision of its own, so the answer is the same 15 that is
  // given without a field.
  EXPECT_EQ(provider.DefaultPrecision(), 15);
  EXPECT_FALSE(provider.IsCurrency());
}

TEST_F(DBEditDefaults, DateTimeFieldFormatsItsOwnText) {
  auto* when = static_cast<db::TDateTimeField*>(F(u"WHEN"));
  provider.SetField(when);
  EXPECT_FALSE(provider.IsDisplayFormatDefined(false));
  when->SetDisplayFormat(u"dd/mm/yyyy");
  // The format is withheld from the editor because the field writes its own text with it. The next
  // two answers say so: a format counts as defined and a text handler as assigned, although the
  // test sets no such handler.
  EXPECT_TRUE(provider.DefaultDisplayFormat().empty());
  EXPECT_TRUE(provider.IsDisplayFormatDefined(false));
  EXPECT_TRUE(provider.IsOnGetTextAssigned());
  EXPECT_FALSE(provider.IsOnSetTextAssigned());
  // An empty handler is enough, since only its presence is asked about. Unlike the answer for
  // reading text, this one stays false until a handler is really set.
  when->SetOnSetText(db::TFieldSetTextEvent::fromClosure(when, [](db::TField*, const rtl::String&) {}));
  EXPECT_TRUE(provider.IsOnSetTextAssigned());
}

TEST_F(DBEditDefaults, BlobKindFollowsTheDataType) {
  const std::pair<const char16_t*, TcxBlobKind> cases[] = {
      {u"NOTES", TcxBlobKind::bkMemo}, {u"LONGTEXT", TcxBlobKind::bkMemo}, {u"PHOTO", TcxBlobKind::bkGraphic},
      {u"RAW", TcxBlobKind::bkNone},   {u"NAME", TcxBlobKind::bkNone}};
  for (const auto& [name, kind] : cases) {
    provider.SetField(F(name));
    // The first three characters of the name label a failure, such as NOT for NOTES. Every name in
    // the table has at least three.
    EXPECT_EQ(provider.DefaultBlobKind(), kind) << std::string(name, name + 3);
  }
  // RAW is a blob whose kind is none, so the kind alone cannot tell a blob from an ordinary field,
  // and IsBlob has to be asked separately.
  provider.SetField(F(u"RAW"));
  EXPECT_TRUE(provider.IsBlob());
  provider.SetField(F(u"NAME"));
  EXPECT_FALSE(provider.IsBlob());
}

TEST_F(DBEditDefaults, ClosedDatasetStillGivesTheFieldsSettingsButNoData) {
  db::TField* name = F(u"NAME");
  name->SetReadOnly(true);
  provider.SetField(name);
  EXPECT_TRUE(provider.DefaultReadOnly());
  EXPECT_FALSE(provider.DefaultCanModify());
  // Read-only is cleared before the dataset is closed, so that the refusal to modify below can
  // come only from the closing.
  name->SetReadOnly(false);
  ds.Close();
  EXPECT_FALSE(provider.IsDataAvailable());
  EXPECT_FALSE(provider.DefaultCanModify());
  EXPECT_EQ(provider.DefaultMaxLength(), 20);
  // This answer depends on a field being set, not on an open dataset. It is false without a field.
  EXPECT_TRUE(provider.IsDefaultDataAvailable());
}

TEST(DBEditDefaultsLookup, LookupFieldIsEditedThroughItsKeyFieldsUnlessReadOnly) {
  db::TCustomMemDataSet cities(nullptr);
  cities.FieldDefs()->Add(u"ID", db::ftInteger);
  cities.FieldDefs()->Add(u"NAME", db::ftString, 20);
  cities.CreateDataSet();
  db::TCustomMemDataSet orders(nullptr);
  // Each field is named and attached to the dataset before CreateDataSet runs, so the dataset is
  // built from these fields and not from definitions.
  auto add = [&](auto* f, const char16_t* name) {
    f->SetFieldName(name);
    f->SetDataSet(&orders);
    return f;
  };
  db::TIntegerField* cityId = add(new db::TIntegerField(&orders), u"CITY_ID");
  db::TStringField* city = add(new db::TStringField(&orders), u"CITY");
  city->SetSize(20);
  // CITY stores nothing itself: the value of CITY_ID is looked up among the ID values of cities,
  // and the NAME found there is shown.
  city->SetFieldKind(db::fkLookup);
  city->SetLookupDataSet(&cities);
  city->SetKeyFields(u"CITY_ID");
  city->SetLookupKeyFields(u"ID");
  city->SetLookupResultField(u"NAME");
  orders.CreateDataSet();
  TcxCustomDBEditDefaultValuesProvider provider;
  provider.SetField(city);
  // The field says it cannot be modified, yet the provider allows editing, because an edit can be
  // carried out by changing CITY_ID.
  EXPECT_FALSE(city->CanModify());
  EXPECT_TRUE(provider.DefaultCanModify());
  cityId->SetReadOnly(true);
  EXPECT_FALSE(provider.DefaultCanModify());
  // The key field is made writable again so that the last check tests the lookup field's own
  // read-only flag by itself.
  cityId->SetReadOnly(false);
  city->SetReadOnly(true);
  EXPECT_FALSE(provider.DefaultCanModify());
}

TEST_F(DBEditDefaults, FreedFieldAndDataSourceAreForgotten) {
  auto* loose = new db::TFloatField(nullptr);
  loose->SetPrecision(4);
  provider.SetField(loose);
  EXPECT_EQ(provider.DefaultPrecision(), 4);
  // The provider must drop its pointer when the field is destroyed, or its next answer would read
  // freed memory. Afterwards the precision returns from 4 to the 15 given without a field.
  delete loose;
  EXPECT_EQ(provider.Field(), nullptr);
  EXPECT_EQ(provider.DefaultPrecision(), 15);

  auto* other = new db::TDataSource(nullptr);
  other->SetAutoEdit(true);
  provider.SetDataSource(other);
  EXPECT_TRUE(provider.CanSetEditMode());
  // The same holds for the data source. Edit mode was possible only through this source, so it is
  // refused once the source is gone.
  delete other;
  EXPECT_EQ(provider.DataSource(), nullptr);
  EXPECT_FALSE(provider.CanSetEditMode());
}

TEST_F(DBEditDefaults, EditorPropertiesTakeTheFieldsDefaults) {
  auto* amount = static_cast<db::TFloatField*>(F(u"AMOUNT"));
  amount->SetDisplayFormat(u"0.0");
  amount->SetReadOnly(true);
  provider.SetField(amount);
  // The properties are declared in the test body, so they are destroyed before the fixture's
  // provider that they refer to.
  std::unique_ptr<editors::TcxTextEditProperties> properties(rtl::Create<editors::TcxTextEditProperties>(nullptr));
  properties->SetIDefaultValuesProvider(&provider);
  EXPECT_EQ(properties->DisplayFormat(), u"0.0");
  EXPECT_TRUE(properties->ReadOnly());
  // A value set explicitly wins.
  properties->SetReadOnly(false);
  EXPECT_FALSE(properties->ReadOnly());
}

// A dataset that spells its values by settings of its own gives them, and
// the text editor's settings, whose text the field reads by them, spell a
// value by them too; the currency editor's, which read a typed number
// themselves, keep the process's. A dataset on the process's settings
// gives none, and the text editor spells by the process's.
TEST_F(DBEditDefaults, TextEditorSettingsSpellByTheDatasetsOwnSettings) {
  testing_support::LocaleScope locale(rtl::LOCALE_EN_US);
  std::unique_ptr<editors::TcxTextEditProperties> text(rtl::Create<editors::TcxTextEditProperties>(nullptr));
  std::unique_ptr<TcxCurrencyEditProperties> money(rtl::Create<TcxCurrencyEditProperties>(nullptr));
  text->SetIDefaultValuesProvider(&provider);
  money->SetIDefaultValuesProvider(&provider);
  // Returns the display value as UTF-8 so that it can be compared with plain literals. Both
  // editors go through this one path, so a difference in the result comes from their settings.
  auto shown = [](editors::TcxCustomTextEditProperties* AProperties, const rtl::Variant& AValue) {
    rtl::Variant display;
    AProperties->PrepareDisplayValue(AValue, display, true);
    return rtl::StringToUtf8(rtl::VarToStr(display));
  };
  // Day 22 cannot be a month and 14:30 differs between the 12-hour and 24-hour clocks, so the text
  // shows which settings spelled it.
  const rtl::Variant moment =
      rtl::Variant::FromDateTime(rtl::EncodeDate(2026, 6, 22) + rtl::EncodeTime(14, 30, 0, 0));
  provider.SetField(F(u"AMOUNT"));
  // A null pointer means that the process's settings apply.
  EXPECT_EQ(provider.DefaultFormatSettings(), nullptr);
  EXPECT_EQ(text->DataFormatSettings(), nullptr);
  EXPECT_EQ(shown(text.get(), rtl::Variant(40.5)), "40.5");
  EXPECT_EQ(shown(text.get(), moment), "6/22/2026 2:30:00 PM");

  ds.SetFormatSettings(rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR));
  // The addresses are compared: the provider hands out the dataset's own settings object and not a
  // copy, so the pointer is good only as long as the dataset lives.
  ASSERT_EQ(provider.DefaultFormatSettings(), &ds.FormatSettings());
  EXPECT_EQ(text->DataFormatSettings(), &ds.FormatSettings());
  EXPECT_EQ(shown(text.get(), rtl::Variant(40.5)), "40,5");
  EXPECT_EQ(rtl::StringToUtf8(text->GetDisplayText(rtl::Variant(40.5))), "40,5");
  EXPECT_EQ(shown(text.get(), moment), "22/06/2026 14:30:00");
  // A text is shown as it is.
  EXPECT_EQ(shown(text.get(), rtl::Variant(rtl::String(u"12.5"))), "12.5");
  EXPECT_EQ(money->DataFormatSettings(), nullptr);
  EXPECT_EQ(shown(money.get(), rtl::Variant(40.5)), "40.5");

  // The dataset still has its own settings here. They are reached through the field, so without
  // one the text editor spells by the process's again.
  provider.SetField(nullptr);
  EXPECT_EQ(provider.DefaultFormatSettings(), nullptr);
  EXPECT_EQ(shown(text.get(), rtl::Variant(40.5)), "40.5");
}

}  // namespace
}  // namespace editors_ext::testing
