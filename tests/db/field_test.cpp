// Field kinds: conversions, texts in pt-BR, empty text as NULL, display labels.
#include <gtest/gtest.h>

#include <functional>

#include "tests/db/db_test_util.h"

using namespace dbtest;

namespace {

// Gives each test a memory dataset with eight fields of different kinds, pt-BR format settings and
// one appended record still open for editing, so a test can write a field at once and read it back
// through another conversion. Text goes in through SetAsString or SetText and comes out as a typed
// value, as DisplayText for showing or as Text for editing. A test that wants stored values posts
// first, and calls Edit before it writes again. The tests further down that need other fields or
// no pt-BR settings build a dataset of their own.
class PtBrFields : public testing::Test {
 protected:
  void SetUp() override {
    ds = std::make_unique<db::TCustomMemDataSet>(nullptr);
    ds->SetFormatSettings(rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR));
    ds->FieldDefs()->Add(u"KM", db::ftFloat);
    ds->FieldDefs()->Add(u"QTD", db::ftInteger);
    ds->FieldDefs()->Add(u"DATA", db::ftDateTime);
    ds->FieldDefs()->Add(u"DIA", db::ftDate);
    ds->FieldDefs()->Add(u"NOME", db::ftString, 20);
    ds->FieldDefs()->Add(u"VALOR", db::ftBCD);
    ds->FieldDefs()->Add(u"ATIVO", db::ftBoolean);
    ds->FieldDefs()->Add(u"TOTAL", db::ftLargeint);
    // The fields come from the definitions, so every Add has to stand before this call.
    // FieldByName has nothing to find until it has run.
    ds->CreateDataSet();
    ds->Append();
  }
  db::TField* f(const char16_t* name) { return ds->FieldByName(name); }
  std::unique_ptr<db::TCustomMemDataSet> ds;
};

TEST_F(PtBrFields, TextIntoNumbersAndDatesUsesTheDatasetSettings) {
  f(u"KM")->SetAsString(u"45,5");
  EXPECT_DOUBLE_EQ(f(u"KM")->AsFloat(), 45.5);
  // The comma is the decimal separator, so this is 1.5 times 1000. AsString then gives 1500 with
  // neither an exponent nor a group separator.
  f(u"KM")->SetText(u"1,5E3");
  EXPECT_DOUBLE_EQ(f(u"KM")->AsFloat(), 1500.0);
  EXPECT_EQ(f(u"KM")->AsString(), u"1500");
  f(u"KM")->SetAsFloat(2.25);
  EXPECT_EQ(f(u"KM")->DisplayText(), u"2,25");
  // Day comes first: 05/03 is 5 March. Seconds may be left out and count as zero.
  f(u"DATA")->SetAsString(u"05/03/2024 14:30");
  EXPECT_DOUBLE_EQ(f(u"DATA")->AsDateTime(), rtl::EncodeDateTime(2024, 3, 5, 14, 30, 0, 0));
  f(u"DATA")->SetAsString(u"05/03/2024 14:30:15");
  EXPECT_EQ(f(u"DATA")->DisplayText(), u"05/03/2024 14:30:15");
  f(u"DIA")->SetAsString(u"31/12/2023");
  EXPECT_DOUBLE_EQ(f(u"DIA")->AsDateTime(), rtl::EncodeDate(2023, 12, 31));
  EXPECT_EQ(f(u"DIA")->Text(), u"31/12/2023");
  // Currency keeps four decimals as a whole number, 10.1234 * 10000 = 101234, so the comparison is
  // exact and needs no tolerance.
  f(u"VALOR")->SetAsString(u"10,1234");
  EXPECT_EQ(f(u"VALOR")->AsCurrency(), rtl::Currency::FromScaled(101234));
  f(u"QTD")->SetAsString(u" 42 ");
  EXPECT_EQ(f(u"QTD")->AsInteger(), 42);
}

// A text longer than a short string's inline room: every read hands out the
// stored text and leaves it stored, however often and in whichever form.
TEST_F(PtBrFields, AStringFieldsTextReadsTheSameEveryTime) {
  const rtl::String stored = u"Posto Rodovia Km 118";
  f(u"NOME")->SetAsString(stored);
  ds->Post();
  struct Read {
    const char* name;
    std::function<rtl::String()> read;
  };
  // Each entry looks the field up when it is called, not when the table is built, so the same four
  // reads serve for the posted record, the record in edit and the changed text.
  const Read reads[] = {
      {"as string", [&] { return f(u"NOME")->AsString(); }},
      {"display text", [&] { return f(u"NOME")->DisplayText(); }},
      {"text", [&] { return f(u"NOME")->Text(); }},
      {"value", [&] { return rtl::VarToStr(f(u"NOME")->Value()); }},
  };
  // The reads follow one another on the same stored text, so one that moved the text out would
  // make the next read fail. The second round catches the last entry of the table in the same way.
  for (int round = 0; round < 2; ++round)
    for (const Read& r : reads) EXPECT_EQ(r.read(), stored) << r.name << ", round " << round;
  // Being edited, the record's own buffer is read.
  ds->Edit();
  for (const Read& r : reads) EXPECT_EQ(r.read(), stored) << r.name << ", editing";
  // This text has 22 characters, two more than the size NOME was defined with, and the reads
  // expect it whole.
  f(u"NOME")->SetAsString(u"Outro posto de estrada");
  for (const Read& r : reads) EXPECT_EQ(r.read(), u"Outro posto de estrada") << r.name << ", changed";
}

// ReadDisplayText writes what DisplayText answers into a text already
// holding another (longer and shorter), for stored, null, edited and
// OnGetText-spelled values of each kind; IsNull agrees with the value read.
TEST_F(PtBrFields, ReadDisplayTextWritesWhatDisplayTextAnswers) {
  f(u"NOME")->SetAsString(u"Posto Rodovia Km 118");
  f(u"KM")->SetAsFloat(1234.5);
  f(u"QTD")->SetAsInteger(42);
  f(u"DATA")->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
  f(u"ATIVO")->SetAsBoolean(true);
  ds->Post();
  ds->Append();  // a record of nulls
  ds->Post();
  // TOTAL is never assigned, so it is null in the first record too, and the "stored" pass meets a
  // null among real values.
  const char16_t* const names[] = {u"NOME", u"KM", u"QTD", u"DATA", u"ATIVO", u"TOTAL"};
  const rtl::String before[] = {u"", u"x", u"a text well past a short string's inline room"};
  // Reads whatever record is current, so the caller moves or edits first. The argument only names
  // the stage in a failure message.
  const auto check = [&](const char* where) {
    for (const char16_t* name : names)
      for (const rtl::String& held : before) {
        // A fresh copy for each call, since ReadDisplayText overwrites its argument. Anything left
        // over from the held text would show as a difference from DisplayText.
        rtl::String text = held;
        f(name)->ReadDisplayText(text);
        EXPECT_EQ(text, f(name)->DisplayText()) << where << ", " << rtl::StringToUtf8(name);
        EXPECT_EQ(f(name)->IsNull(), rtl::VarIsNull(f(name)->Value())) << where << ", " << rtl::StringToUtf8(name);
      }
  };
  ds->First();
  check("stored");
  EXPECT_FALSE(f(u"NOME")->IsNull());
  ds->Last();
  check("nulls");
  EXPECT_TRUE(f(u"NOME")->IsNull());
  // Being edited, the record's own buffer is read, not the store.
  ds->First();
  ds->Edit();
  f(u"NOME")->SetAsString(u"Outro posto de estrada");
  f(u"KM")->Clear();
  check("editing");
  EXPECT_TRUE(f(u"KM")->IsNull());
  rtl::String text = u"x";
  f(u"NOME")->ReadDisplayText(text);
  EXPECT_EQ(text, u"Outro posto de estrada");
  // Drops the new NOME and the cleared KM together, so the handler below works on the posted text
  // again.
  ds->Cancel();
  // DisplayText and ReadDisplayText call the handler with display true, Text with false. The
  // handler reads through AsString because that bypasses it; asking for DisplayText here would
  // call it again without end.
  f(u"NOME")->SetOnGetText(db::TFieldGetTextEvent::fromClosure(ds.get(), [](db::TField* fld, String& out, bool display) {
    out = (display ? u"D:" : u"E:") + fld->AsString();
  }));
  check("spelled by OnGetText");
  // The variable still holds "Outro posto de estrada" from the earlier read, so the answer has to
  // replace it completely.
  f(u"NOME")->ReadDisplayText(text);
  EXPECT_EQ(text, u"D:Posto Rodovia Km 118");
}

// One text that a field must refuse. The message is compared whole, including the quoted input.
struct BadText {
  const char16_t* field;
  const char16_t* text;
  const char16_t* message;
};

TEST_F(PtBrFields, BadTextRaisesAConversionErrorAndKeepsTheValue) {
  f(u"KM")->SetAsFloat(1);
  // A text can look right and still fail: "4,5" is a number in this locale but not a whole one,
  // and February 2024 ends on the 29th.
  const BadText cases[] = {
      {u"KM", u"45.5x", u"'45.5x' is not a valid floating point value"},
      {u"QTD", u"4,5", u"'4,5' is not a valid integer value"},
      {u"DATA", u"31/02/2024", u"'31/02/2024' is not a valid date and time"},
      {u"DIA", u"ontem", u"'ontem' is not a valid date"},
      {u"ATIVO", u"talvez", u"'talvez' is not a valid boolean value"},
  };
  for (const BadText& c : cases) {
    try {
      f(c.field)->SetAsString(c.text);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << rtl::StringToUtf8(c.field);
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // KM is the one field given a value before the loop, so it shows that a refused text leaves the
  // old value in place.
  EXPECT_DOUBLE_EQ(f(u"KM")->AsFloat(), 1.0);
}

TEST_F(PtBrFields, EmptyTextIsNullInEveryKindUnlessSwitchedOff) {
  for (const char16_t* name : {u"KM", u"QTD", u"DATA", u"NOME", u"VALOR", u"ATIVO"}) {
    f(name)->SetAsString(u"");
    EXPECT_TRUE(f(name)->IsNull()) << rtl::StringToUtf8(name);
  }
  // A real value goes in first, so the null checked next must come from the empty Variant and not
  // from the newly appended record.
  f(u"NOME")->SetAsString(u"x");
  f(u"NOME")->SetValue(Variant(u""));
  EXPECT_TRUE(f(u"NOME")->IsNull());
  f(u"NOME")->SetText(u"");
  EXPECT_TRUE(f(u"NOME")->IsNull());
  // With the switch off, a string field keeps the empty text as a value distinct from null. An
  // integer has no such value, so the empty text is converted like any other and fails.
  ds->SetEmptyTextAsNull(false);
  f(u"NOME")->SetAsString(u"");
  EXPECT_FALSE(f(u"NOME")->IsNull());
  EXPECT_EQ(f(u"NOME")->AsString(), u"");
  EXPECT_THROW(f(u"QTD")->SetAsString(u""), rtl::EConvertError);
}

TEST_F(PtBrFields, RangesOfIntegerKinds) {
  f(u"TOTAL")->SetAsLargeInt(9000000000LL);
  EXPECT_EQ(f(u"TOTAL")->AsLargeInt(), 9000000000LL);
  // QTD holds 32 bits, at most 2147483647, so nine billion is refused and not cut down to its low
  // bits.
  EXPECT_THROW(f(u"QTD")->SetAsLargeInt(9000000000LL), db::EDatabaseError);
  // A fraction is rounded, not truncated: 2.6 becomes 3.
  f(u"QTD")->SetAsFloat(2.6);
  EXPECT_EQ(f(u"QTD")->AsInteger(), 3);
}

TEST_F(PtBrFields, DisplayFormatsAndBooleanTexts) {
  // The static_cast checks nothing, so these casts must agree with the kinds given in SetUp.
  auto* km = static_cast<db::TFloatField*>(f(u"KM"));
  km->SetAsFloat(1234.5);
  // The pattern is written with a comma for groups and a point for decimals in every locale. The
  // dataset's settings decide what is printed, here 1.234,50. Text ignores this format and stays
  // ungrouped until an edit format is set.
  km->SetDisplayFormat(u"#,##0.00");
  EXPECT_EQ(km->DisplayText(), u"1.234,50");
  EXPECT_EQ(km->Text(), u"1234,5");
  km->SetEditFormat(u"0.000");
  EXPECT_EQ(km->Text(), u"1234,500");
  auto* data = static_cast<db::TDateTimeField*>(f(u"DATA"));
  data->SetAsDateTime(rtl::EncodeDate(2024, 1, 2));
  data->SetDisplayFormat(u"yyyy-mm-dd");
  EXPECT_EQ(data->DisplayText(), u"2024-01-02");
  auto* ativo = static_cast<db::TBooleanField*>(f(u"ATIVO"));
  // The text for true comes first, then the one for false. Input matches without regard to case,
  // and the single letter S is enough for "Sim".
  ativo->SetDisplayValues(u"Sim;Não");
  ativo->SetAsString(u"não");
  EXPECT_FALSE(ativo->AsBoolean());
  EXPECT_EQ(ativo->DisplayText(), u"Não");
  ativo->SetAsString(u"S");
  EXPECT_TRUE(ativo->AsBoolean());
}

TEST_F(PtBrFields, OnGetTextAndOnSetTextReplaceTheConversion) {
  f(u"NOME")->SetOnGetText(db::TFieldGetTextEvent::fromClosure(ds.get(), [](db::TField* fld, String& text, bool display) {
    text = (display ? u"D:" : u"E:") + fld->AsString();
  }));
  // SetText hands its text to this handler, which must store it through SetAsString. Calling
  // SetText from here would come straight back to the handler.
  f(u"NOME")->SetOnSetText(db::TFieldSetTextEvent::fromClosure(ds.get(), [](db::TField* fld, const String& text) {
    fld->SetAsString(rtl::AnsiUpperCase(text));
  }));
  f(u"NOME")->SetText(u"abc");
  EXPECT_EQ(f(u"NOME")->AsString(), u"ABC");
  EXPECT_EQ(f(u"NOME")->DisplayText(), u"D:ABC");
  EXPECT_EQ(f(u"NOME")->Text(), u"E:ABC");
}

TEST(Fields, SqliteTextReadsAsIsoDateTime) {
  db::TCustomMemDataSet ds(nullptr);
  // A string field of 19 characters, just the length of "2024-03-05 06:07:08". The date is parsed
  // out of the text when it is read.
  ds.FieldDefs()->Add(u"STAMP", db::ftString, 19);
  ds.CreateDataSet();
  ds.AppendRecord({Variant(u"2024-03-05 06:07:08")});
  EXPECT_DOUBLE_EQ(ds.FieldByName(u"STAMP")->AsDateTime(), rtl::EncodeDateTime(2024, 3, 5, 6, 7, 8, 0));
}

TEST(Fields, DisplayLabelIsTheNameOrItsCapitals) {
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"km", db::ftFloat);
  ds.CreateDataSet();
  // The lookup ignores case: the field was defined as "km".
  db::TField* km = ds.FieldByName(u"KM");
  EXPECT_EQ(km->DisplayLabel(), u"km");
  // The label is worked out on each read, so the switch also affects a field that already exists.
  // A label set explicitly wins over it and keeps its own case.
  ds.SetUpperCaseDisplayLabels(true);
  EXPECT_EQ(km->DisplayLabel(), u"KM");
  km->SetDisplayLabel(u"Quilometragem");
  EXPECT_EQ(km->DisplayLabel(), u"Quilometragem");
}

TEST(Fields, KindsAndTypesKeepThePlatformOrder) {
  // These numbers pin places in the enumeration. A kind inserted ahead of one of them shifts it
  // and fails here.
  EXPECT_EQ(static_cast<int>(db::ftBlob), 15);
  EXPECT_EQ(static_cast<int>(db::ftCursor), 22);
  EXPECT_EQ(static_cast<int>(db::ftWideString), 24);
  EXPECT_EQ(static_cast<int>(db::ftFMTBcd), 37);
  EXPECT_EQ(static_cast<int>(db::ftSingle), 51);
  EXPECT_EQ(db::FieldTypeName(db::ftFMTBcd), u"ftFMTBcd");
  EXPECT_EQ(db::DefaultFieldClass(db::ftOraClob)->ClassName(), u"TWideMemoField");
  EXPECT_FALSE(db::DefaultFieldClass(db::ftADT));
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"MEMO", db::ftMemo);
  ds.FieldDefs()->Add(u"BIN", db::ftBlob);
  ds.FieldDefs()->Add(u"N", db::ftFMTBcd, 2);
  ds.CreateDataSet();
  ds.AppendRecord({Variant(u"long text"), Variant::FromAnsiString(std::string("\x01\x02", 2)), Variant(u"12.5")});
  EXPECT_TRUE(ds.FieldByName(u"MEMO")->IsBlob());
  // A blob field displays only a placeholder for its kind, while Text and AsBytes give the
  // content.
  EXPECT_EQ(ds.FieldByName(u"MEMO")->DisplayText(), u"(MEMO)");
  EXPECT_EQ(ds.FieldByName(u"MEMO")->Text(), u"long text");
  EXPECT_EQ(ds.FieldByName(u"BIN")->AsBytes(), std::string("\x01\x02", 2));
  EXPECT_EQ(ds.FieldByName(u"BIN")->DisplayText(), u"(BLOB)");
  EXPECT_DOUBLE_EQ(ds.FieldByName(u"N")->AsFloat(), 12.5);
  EXPECT_THROW(ds.FieldByName(u"MEMO")->AsDateTime(), db::EDatabaseError);
}

TEST(Fields, ValidCharsOfNumbers) {
  // The fields belong to no dataset, as the accepted characters depend on the kind alone. U+00E9
  // fits in one byte and U+4E2D does not, so the string field is tried on both sides of that
  // limit.
  db::TIntegerField i(nullptr);
  db::TStringField s(nullptr);
  EXPECT_TRUE(i.IsValidChar(u'7'));
  EXPECT_TRUE(i.IsValidChar(u'-'));
  EXPECT_FALSE(i.IsValidChar(u'a'));
  EXPECT_FALSE(i.IsValidChar(u'\u00e9'));
  EXPECT_TRUE(s.IsValidChar(u'\u00e9'));
  EXPECT_TRUE(s.IsValidChar(u'\u4e2d'));
}

}  // namespace
