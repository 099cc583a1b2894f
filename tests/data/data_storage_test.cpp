// Value types, value definitions, the record storage and its record stream,
// the lookup list and the value-type registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDataStorage.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"

namespace data {
namespace {

using Bytes = std::vector<Byte>;

// Copies Size() bytes and not the whole array, because the buffer behind a byte stream can be
// longer than what was written.
Bytes contents(rtl::TBytesStream& s) { return Bytes(s.Bytes().begin(), s.Bytes().begin() + s.Size()); }

// Takes the first six characters without the terminating zero. The argument must be at least six
// characters long, as "DXUFMT" and "DXAFMT" are.
Bytes marker(const char* m) { return Bytes(m, m + 6); }

// Joins the parts in order, so an expected record can be written as its marker followed by its
// field bytes.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// GoogleTest builds a new fixture for each test, so the storage starts without fields, records or
// identifiers, and record indexes and internal indexes begin afresh.
class Storage : public ::testing::Test {
 protected:
  // Adds a stored field at the end of the layout. With `textStored` the field also gets room for a
  // display text behind its value.
  TcxValueDef* add(TcxValueTypeClass type, bool textStored = false) {
    return storage.ValueDefs()->Add(type, true, textStored, nullptr);
  }
  // Returns the complete stream form of one record, marker included.
  Bytes write(int record) {
    rtl::TBytesStream s;
    storage.WriteData(record, &s);
    return contents(s);
  }
  // Feeds the bytes to ReadData from position 0. It does not check that all of them were consumed,
  // so a test that cares about leftovers has to look at the stream position itself.
  void read(int record, const Bytes& bytes) {
    rtl::TBytesStream s(rtl::TBytes(bytes.begin(), bytes.end()));
    storage.ReadData(record, &s);
  }
  TcxDataStorage storage;
};

// --- layout ------------------------------------------------------------------------

TEST_F(Storage, LayoutOfFixedFieldsWithAndWithoutIdentifiers) {
  // A record starts with one byte of its own. Each field then takes a flag byte followed by its
  // value: 1 + 4 for the integer, 1 + 1 for the Boolean and 1 + 8 for the date. This gives offsets
  // 1, 6 and 8 and a record of 17 bytes.
  TcxValueDef* i = add(TcxIntegerValueType::Instance());
  TcxValueDef* b = add(TcxBooleanValueType::Instance());
  TcxValueDef* d = add(TcxDateTimeValueType::Instance());
  EXPECT_EQ(storage.ValueDefs()->RecordOffset(), 1);
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 1 + 5 + 2 + 9);
  EXPECT_EQ(i->Offset(), 1);
  EXPECT_EQ(b->Offset(), 6);
  EXPECT_EQ(d->Offset(), 8);
  // The data offset skips the flag byte of the slot, so it is the offset plus one.
  EXPECT_EQ(d->DataOffset(), 9);

  // The identifier takes four bytes ahead of the first field. All offsets move by 4: the Boolean
  // goes from 6 to 10 and the record grows from 17 to 21 bytes.
  storage.SetUseRecordID(true);
  EXPECT_EQ(storage.ValueDefs()->RecordOffset(), 5);
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 21);
  EXPECT_EQ(b->Offset(), 10);

  b->SetTextStored(true);  // one reference after the Boolean's slot
  // The Boolean's slot covers bytes 10 and 11, so its text reference begins at 12. With 8-byte
  // references the date then starts at 20 and the record has 29 bytes.
  EXPECT_EQ(b->DisplayTextOffset(), 12);
  EXPECT_EQ(d->Offset(), 12 + static_cast<int>(sizeof(void*)));
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 21 + static_cast<int>(sizeof(void*)));
  // The internal twins follow the same layout.
  EXPECT_EQ(storage.InternalValueDefs()->Count(), 3);
  // Internal records use the twin definitions, so both lists must agree on the size of a record
  // after each change of layout.
  EXPECT_EQ(storage.InternalValueDefs()->RecordSize(), storage.ValueDefs()->RecordSize());
}

TEST_F(Storage, NullOnIntegerZeroesItsSlot) {
  TcxValueDef* i = add(TcxIntegerValueType::Instance());
  const int r = storage.AppendRecord();
  // The value -1 has all bits set, so the four FF bytes show exactly where the value lies and make
  // the later clearing visible.
  storage.SetValue(r, i, Variant(-1));
  // The pointer is taken once and used again after the field is set to null, so the test also
  // relies on the record keeping its block.
  const Byte* buffer = storage.RecordBuffer(r);
  EXPECT_EQ(buffer[1], 1);
  EXPECT_EQ(std::memcmp(buffer + 2, "\xFF\xFF\xFF\xFF", 4), 0);
  storage.SetValue(r, i, rtl::Null());
  // Byte 1 is the flag of the field, 1 for a value and 0 for null. The value bytes behind it are
  // cleared as well, not just hidden by the flag.
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(std::memcmp(buffer + 2, "\0\0\0\0", 4), 0);
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(r, i)));
  EXPECT_EQ(storage.GetDisplayText(r, i), u"");
}

TEST_F(Storage, RecordWithoutBufferReadsAsNull) {
  TcxValueDef* s = add(TcxStringValueType::Instance(), true);
  const int r = storage.AppendRecord();
  // A record gets its buffer with the first value written, so a new one has none. Callers of
  // RecordBuffer must expect a null pointer.
  EXPECT_EQ(storage.RecordBuffer(r), nullptr);
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(r, s)));
  EXPECT_EQ(storage.GetDisplayText(r, s), u"");
  EXPECT_EQ(storage.RecordBuffer(r), nullptr) << "reading creates no buffer";
}

TEST_F(Storage, FailedConversionLeavesTheFieldAsItWas) {
  TcxValueDef* i = add(TcxIntegerValueType::Instance());
  TcxValueDef* d = add(TcxDateTimeValueType::Instance());
  const int r = storage.AppendRecord();
  // The field is still null here. Its flag may not be set before the conversion has succeeded, or
  // a failed write would leave a value behind.
  EXPECT_ANY_THROW(storage.SetValue(r, i, Variant(u"not a number")));
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(r, i))) << "a null field stays null";
  storage.SetValue(r, d, Variant::FromDateTime(100.5));
  // The same failure on a field that already has a value: 100.5 must come through unchanged.
  EXPECT_ANY_THROW(storage.SetValue(r, d, Variant(u"no date")));
  EXPECT_EQ(storage.GetValue(r, d).AsDateTime(), 100.5) << "a value stays";
}

TEST_F(Storage, IndexesOutOfRangeRaise) {
  add(TcxIntegerValueType::Instance());
  storage.AppendRecord();
  EXPECT_THROW(storage.GetValue(1, storage.ValueDefs()->Items(0)), rtl::EListError);
  // Negative indexes belong to internal records. None has been added, so -1 is out of range just
  // as 1 is.
  EXPECT_THROW(storage.GetValue(-1, storage.ValueDefs()->Items(0)), rtl::EListError);
  // There is one record, so inserting at 3 would leave a gap and has to raise.
  EXPECT_THROW(storage.InsertRecord(3), rtl::EListError);
}

// --- value types ---------------------------------------------------------------------

struct TypeCase {
  const char* what;
  TcxValueTypeClass type;
  Variant value;
  // The variant type GetValue must hand out. It can differ from the type that was stored: an SQL
  // time stamp reads back as a date.
  TVarType readAs;
};

class ValueTypeRoundTrip : public ::testing::TestWithParam<TypeCase> {};

// Stores a value and a text, reads them back, then writes the record to a stream and reads it into
// a second storage with the same field. Three things are compared: the value with its source, the
// copy with the original, and the text.
TEST_P(ValueTypeRoundTrip, StoresReadsAndStreamsTheValue) {
  const TypeCase& c = GetParam();
  TcxDataStorage storage;
  // The field also keeps a display text, so the stream has to carry both the value and the text.
  TcxValueDef* def = storage.ValueDefs()->Add(c.type, true, true, nullptr);
  const int r = storage.AppendRecord();
  storage.SetValue(r, def, c.value);
  storage.SetDisplayText(r, def, u"shown");
  const Variant stored = storage.GetValue(r, def);
  EXPECT_EQ(rtl::VarType(stored), c.readAs) << c.what;
  EXPECT_EQ(VarCompare(stored, c.value), 0) << c.what;

  rtl::TBytesStream s;
  storage.WriteData(r, &s);
  // Writing leaves the position at the end, so the stream has to be rewound before it can be read.
  s.SetPosition(0);
  TcxDataStorage copy;
  TcxValueDef* copyDef = copy.ValueDefs()->Add(c.type, true, true, nullptr);
  copy.SetRecordCount(1);
  copy.ReadData(0, &s);
  // The reader must use up exactly the bytes the writer made. One byte more or less would go
  // unseen here but would misplace each following record in a longer stream.
  EXPECT_EQ(s.Position(), s.Size()) << c.what;
  // Comparing the record with itself must give 0, which runs the type's comparison on a value that
  // came from the stream.
  EXPECT_EQ(copy.CompareRecords(0, 0, copyDef), 0);
  EXPECT_EQ(VarCompare(copy.GetValue(0, copyDef), stored), 0) << c.what;
  EXPECT_EQ(copy.GetDisplayText(0, copyDef), u"shown") << c.what;
}

// Each stamp has the same hour, so two of them differ in their date alone. Callers have to pass
// values that fit the narrower fields, as the casts do not check.
rtl::TSQLTimeStamp stamp(int year, int month, int day) {
  rtl::TSQLTimeStamp s;
  s.Year = static_cast<rtl::SmallInt>(year);
  s.Month = static_cast<rtl::Word>(month);
  s.Day = static_cast<rtl::Word>(day);
  s.Hour = 10;
  return s;
}

// Many values sit where a wrong size or sign would show: the lowest Smallint, Integer and
// LargeInt, the highest Word, the smallest denormal double and a negative currency, where the
// scaled -99999 means -9.9999. The BLOB passes its length of 3 explicitly, because its first byte
// is zero and would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueTypeRoundTrip,
    ::testing::Values(
        TypeCase{"String", TcxStringValueType::Instance(), Variant(u"ação"), rtl::varUString},
        TypeCase{"empty String", TcxStringValueType::Instance(), Variant(String()), rtl::varUString},
        TypeCase{"WideString", TcxWideStringValueType::Instance(), Variant(u"x\u20acy"), rtl::varOleStr},
        TypeCase{"Smallint", TcxSmallintValueType::Instance(), Variant(static_cast<short>(-32768)), rtl::varSmallint},
        TypeCase{"Integer", TcxIntegerValueType::Instance(), Variant(std::numeric_limits<int>::min()), rtl::varInteger},
        TypeCase{"Word", TcxWordValueType::Instance(), Variant(static_cast<unsigned short>(65535)), rtl::varWord},
        TypeCase{"Boolean", TcxBooleanValueType::Instance(), Variant(true), rtl::varBoolean},
        TypeCase{"Single", TcxSingleValueType::Instance(), Variant(-1.25f), rtl::varSingle},
        TypeCase{"Float", TcxFloatValueType::Instance(), Variant(1.0 / 3.0), rtl::varDouble},
        TypeCase{"denormal Float", TcxFloatValueType::Instance(),
                 Variant(std::numeric_limits<double>::denorm_min()), rtl::varDouble},
        TypeCase{"Currency", TcxCurrencyValueType::Instance(), Variant(rtl::Currency::FromScaled(-99999)),
                 rtl::varCurrency},
        TypeCase{"DateTime", TcxDateTimeValueType::Instance(), Variant::FromDateTime(45000.25), rtl::varDate},
        TypeCase{"LargeInt", TcxLargeIntValueType::Instance(), Variant(std::numeric_limits<long long>::min()),
                 rtl::varInt64},
        TypeCase{"FMTBcd", TcxFMTBcdValueType::Instance(), rtl::VarFMTBcdCreate(u"-1234.0567", 18, 4),
                 rtl::VarFMTBcd()},
        TypeCase{"SQLTimeStamp", TcxSQLTimeStampValueType::Instance(),
                 rtl::VarSQLTimeStampCreate(stamp(2024, 2, 29)), rtl::varDate},
        TypeCase{"Variant holding text", TcxVariantValueType::Instance(), Variant(u"v"), rtl::varUString},
        TypeCase{"Variant holding an array", TcxVariantValueType::Instance(), rtl::VarArrayOf({1, Variant(u"a")}),
                 rtl::varArray | rtl::varVariant},
        TypeCase{"BLOB", TcxBLOBValueType::Instance(), Variant::FromAnsiString(std::string("\0\xFF\x01", 3)),
                 rtl::varString}));

struct OrderCase {
  const char* what;
  TcxValueTypeClass type;
  Variant a, b;
  // The exact result and not just its sign, so a type that answers with a difference is held to
  // that difference.
  int expected;
};

class ValueTypeOrder : public ::testing::TestWithParam<OrderCase> {};

// The two values go into two records of one storage and are compared along two paths, through the
// prepared values of CompareRecords and directly on the buffers. Both have to give the same
// number.
TEST_P(ValueTypeOrder, ComparesStoredValues) {
  const OrderCase& c = GetParam();
  TcxDataStorage storage;
  TcxValueDef* def = storage.ValueDefs()->Add(c.type, true, false, nullptr);
  storage.SetRecordCount(2);
  storage.SetValue(0, def, c.a);
  storage.SetValue(1, def, c.b);
  EXPECT_EQ(storage.CompareRecords(0, 1, def), c.expected) << c.what;
  // The literal comparison of the two buffers agrees with the prepared one.
  EXPECT_EQ(def->Compare(storage.RecordBuffer(0), storage.RecordBuffer(1)), c.expected) << c.what;
}

// NaN is neither less nor greater than a number, and the table pins the outcome of such a
// comparison to 0, that is equal.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Smallint, Word and Boolean answer with the difference, 5 - 2 = 3 or -32768 - 32767 = -65535.
// Integer gives a sign, since the difference of its extremes does not fit in 32 bits. "Z" against
// "a" is 90 - 97 = -7. The BLOB row compares 128 with 127; taken as signed bytes the order would
// flip. In the Variant row 3 comes before the text "10", which holds for numbers but not for
// texts.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueTypeOrder,
    ::testing::Values(
        OrderCase{"Smallint difference", TcxSmallintValueType::Instance(), Variant(5), Variant(2), 3},
        OrderCase{"Smallint extremes", TcxSmallintValueType::Instance(), Variant(-32768), Variant(32767), -65535},
        OrderCase{"Word difference", TcxWordValueType::Instance(), Variant(1), Variant(65535), -65534},
        OrderCase{"Boolean difference", TcxBooleanValueType::Instance(), Variant(true), Variant(false), 1},
        OrderCase{"Integer sign only", TcxIntegerValueType::Instance(), Variant(-2147483647 - 1),
                  Variant(2147483647), -1},
        OrderCase{"LargeInt sign only", TcxLargeIntValueType::Instance(), Variant(9000000000LL), Variant(-1), 1},
        OrderCase{"Currency", TcxCurrencyValueType::Instance(), Variant(rtl::Currency::FromScaled(1)),
                  Variant(rtl::Currency::FromScaled(2)), -1},
        OrderCase{"Float NaN equals", TcxFloatValueType::Instance(), Variant(kNaN), Variant(1.0), 0},
        OrderCase{"Float", TcxFloatValueType::Instance(), Variant(2.5), Variant(-1.0), 1},
        OrderCase{"Single", TcxSingleValueType::Instance(), Variant(1.0f), Variant(1.0f), 0},
        OrderCase{"DateTime", TcxDateTimeValueType::Instance(), Variant::FromDateTime(1),
                  Variant::FromDateTime(2), -1},
        OrderCase{"String ordinal, the code-unit difference", TcxStringValueType::Instance(), Variant(u"Z"),
                  Variant(u"a"), 'Z' - 'a'},
        OrderCase{"String Null first", TcxStringValueType::Instance(), rtl::Null(), Variant(String()), -1},
        OrderCase{"WideString", TcxWideStringValueType::Instance(), Variant(u"b"), Variant(u"a"), 1},
        OrderCase{"BLOB bytes unsigned", TcxBLOBValueType::Instance(), Variant::FromAnsiString("\x80"),
                  Variant::FromAnsiString("\x7F"), 1},
        OrderCase{"Variant", TcxVariantValueType::Instance(), Variant(3), Variant(u"10"), -1},
        OrderCase{"FMTBcd", TcxFMTBcdValueType::Instance(), rtl::VarFMTBcdCreate(u"-0.5", 10, 2),
                  rtl::VarFMTBcdCreate(u"0.25", 10, 2), -1},
        OrderCase{"SQL time stamps two months apart", TcxSQLTimeStampValueType::Instance(),
                  rtl::VarSQLTimeStampCreate(stamp(2024, 5, 1)), rtl::VarSQLTimeStampCreate(stamp(2024, 3, 1)), 2},
        OrderCase{"SQL time stamps, earlier first", TcxSQLTimeStampValueType::Instance(),
                  rtl::VarSQLTimeStampCreate(stamp(2024, 3, 1)), rtl::VarSQLTimeStampCreate(stamp(2024, 5, 1)),
                  -2}));

// --- reading without the type object ------------------------------------------------------

// Reads a stored integer doubled: a type derived from a built-in one must
// still be read through its own GetDataValue.
class DoublingIntegerType : public TcxIntegerValueType {
 public:
  // One shared object, built on first use and never replaced. Type classes are passed around as
  // pointers to such objects, so each type needs a single address.
  static TcxValueTypeClass Instance() {
    static const DoublingIntegerType instance;
    return &instance;
  }
  // A stored -21 reads as -42. A storage that treated this type as a plain Integer would return
  // -21 and fail the test below.
  Variant GetDataValue(TcxConstDataPtr slot) const override {
    return Variant(2 * TcxIntegerValueType::GetDataValue(slot).AsInteger());
  }

 private:
  // Private, so that Instance stays the one source of objects of this type.
  DoublingIntegerType() : TcxIntegerValueType(u"DoublingInteger") {}
};

class DirectReads : public ::testing::TestWithParam<TypeCase> {};

// The storage reads values and prepares them without asking the type; what
// it hands out must be exactly what the type itself makes of the slot, for
// plain and internal records, with and without a display-text slot, at an
// odd offset behind another field.
TEST_P(DirectReads, AgreeWithTheTypeObject) {
  const TypeCase& c = GetParam();
  // Both layouts are tried, because a text slot changes what follows the value and where the
  // display text comes from.
  for (const bool textStored : {false, true}) {
    TcxDataStorage storage;
    // Stands in front of the field under test to shift it. With 8-byte references the record byte,
    // the Boolean's 2 bytes and its text reference add up to 11, so the data of the second field
    // begins at 12, which is not a multiple of 8.
    storage.ValueDefs()->Add(TcxBooleanValueType::Instance(), true, true, nullptr);
    TcxValueDef* def = storage.ValueDefs()->Add(c.type, true, textStored, nullptr);
    // Plain records are numbered from 0 up and internal ones from -1 down; the trace text below
    // relies on that sign.
    const int plain = storage.AppendRecord();
    const int internal = storage.AddInternalRecord();
    for (const int r : {plain, internal}) {
      SCOPED_TRACE(std::string(c.what) + (textStored ? ", text stored" : "") + (r < 0 ? ", internal" : ""));
      storage.SetValue(r, def, c.value);
      storage.SetDisplayText(r, def, u"shown");
      // For an internal record this returns the internal twin and not `def`. The slot address has
      // to be worked out from the definition that matches the record.
      const TcxValueDef* layout = storage.CheckValueDef(r, def);
      ASSERT_NE(layout, nullptr);
      const Byte* slot = storage.RecordBuffer(r) + layout->DataOffset();
      const Variant read = storage.GetValue(r, def);
      EXPECT_EQ(rtl::VarType(read), c.readAs);
      // The type's own reading of the slot is the reference, so the expected value is not spelled
      // out a second time. For the derived type this is the doubled value.
      EXPECT_TRUE(VarEqualsExact(read, c.type->GetDataValue(slot)));
      TcxPreparedValue prepared = nullptr;
      // GetCompareInfo returns true for null, so false means that `prepared` has been filled and
      // may be used.
      ASSERT_FALSE(storage.GetCompareInfo(r, def, prepared));
      EXPECT_EQ(prepared, c.type->PrepareValueBuffer(slot));
      // A field without a text slot has nowhere to keep "shown"; it answers with the default text
      // made from its value.
      EXPECT_EQ(storage.GetDisplayText(r, def),
                textStored ? u"shown" : c.type->GetDefaultDisplayText(slot, rtl::FormatSettings()));
      // Null is checked last, on the field that has just held a value, so an old value that still
      // shone through would be noticed.
      storage.SetValue(r, def, rtl::Null());
      EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(r, def)));
      EXPECT_TRUE(storage.GetCompareInfo(r, def, prepared));
    }
  }
}

// Runs each row through both kinds of record and both layouts. The final row is the derived type,
// for which the stored -21 must come out as -42 along the direct path as well.
INSTANTIATE_TEST_SUITE_P(
    Types, DirectReads,
    ::testing::Values(
        TypeCase{"String", TcxStringValueType::Instance(), Variant(u"ação"), rtl::varUString},
        TypeCase{"empty String", TcxStringValueType::Instance(), Variant(String()), rtl::varUString},
        TypeCase{"WideString", TcxWideStringValueType::Instance(), Variant(u"x\u20acy"), rtl::varOleStr},
        TypeCase{"Smallint", TcxSmallintValueType::Instance(), Variant(static_cast<short>(-32768)), rtl::varSmallint},
        TypeCase{"Integer", TcxIntegerValueType::Instance(), Variant(std::numeric_limits<int>::min()), rtl::varInteger},
        TypeCase{"Word", TcxWordValueType::Instance(), Variant(static_cast<unsigned short>(65535)), rtl::varWord},
        TypeCase{"Boolean", TcxBooleanValueType::Instance(), Variant(true), rtl::varBoolean},
        TypeCase{"Single", TcxSingleValueType::Instance(), Variant(-1.25f), rtl::varSingle},
        TypeCase{"Float", TcxFloatValueType::Instance(), Variant(-1.0 / 3.0), rtl::varDouble},
        TypeCase{"Currency", TcxCurrencyValueType::Instance(),
                 Variant(rtl::Currency::FromScaled(std::numeric_limits<rtl::Int64>::min())), rtl::varCurrency},
        TypeCase{"DateTime", TcxDateTimeValueType::Instance(), Variant::FromDateTime(-2.75), rtl::varDate},
        TypeCase{"LargeInt", TcxLargeIntValueType::Instance(), Variant(std::numeric_limits<long long>::max()),
                 rtl::varInt64},
        TypeCase{"FMTBcd", TcxFMTBcdValueType::Instance(), rtl::VarFMTBcdCreate(u"-1234.0567", 18, 4),
                 rtl::VarFMTBcd()},
        TypeCase{"SQLTimeStamp", TcxSQLTimeStampValueType::Instance(),
                 rtl::VarSQLTimeStampCreate(stamp(2024, 2, 29)), rtl::varDate},
        TypeCase{"Variant", TcxVariantValueType::Instance(), rtl::VarArrayOf({1, Variant(u"a")}),
                 rtl::varArray | rtl::varVariant},
        TypeCase{"BLOB", TcxBLOBValueType::Instance(), Variant::FromAnsiString(std::string("\0\xFF\x01", 3)),
                 rtl::varString},
        TypeCase{"type derived from Integer", DoublingIntegerType::Instance(), Variant(-21), rtl::varInteger}));

// Internal records reach a field through its internal twin; the twin must
// follow fields coming and going and a twin linked elsewhere.
TEST_F(Storage, InternalRecordsFindTheirFieldsAfterChanges) {
  // The integer lies in front of the string, so removing it later moves the string's slot while
  // the internal record already holds a value.
  TcxValueDef* a = add(TcxIntegerValueType::Instance());
  TcxValueDef* b = add(TcxStringValueType::Instance());
  const int r = storage.AddInternalRecord();
  storage.SetValue(r, b, Variant(u"kept"));
  // Frees the field in front. The internal record must keep "kept" even though the string has a
  // new offset.
  a->Free();
  EXPECT_EQ(storage.GetValue(r, b).AsString(), u"kept");
  // Added after the internal record, which therefore has to be widened and needs a twin for the
  // new field before the value 7 can be stored.
  TcxValueDef* c = add(TcxIntegerValueType::Instance());
  storage.SetValue(r, c, Variant(7));
  EXPECT_EQ(storage.GetValue(r, c).AsInteger(), 7);
  EXPECT_EQ(storage.CheckValueDef(r, c), storage.InternalValueDefs()->FindByLinkObject(c));
  // b's twin now mirrors c; the later twin of c still wins the search.
  storage.InternalValueDefs()->FindByLinkObject(b)->SetLinkObject(c);
  // No twin points to b any more, so b has no place in internal records. It must read as null and
  // not fall back to the bytes of another field.
  EXPECT_EQ(storage.CheckValueDef(r, b), nullptr);
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(r, b)));
  EXPECT_EQ(storage.GetValue(r, c).AsInteger(), 7);
}

// A prepared string refers to the text inside the record and is no copy. Comparisons can then run
// without creating strings, but the pointer stays tied to the stored field.
TEST(ValueTypes, StringFieldsAreReadInPlace) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Instance(), true, false, nullptr);
  storage.SetRecordCount(2);
  storage.SetValue(0, s, Variant(u"first"));
  TcxPreparedValue p = nullptr;
  ASSERT_FALSE(storage.GetCompareInfo(0, s, p));
  const String* text = TcxStringValueType::StringOf(p);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, u"first");
  // `text` was obtained before this write and is read after it. It shows the new value because the
  // write assigns to the same String object.
  storage.SetValue(0, s, Variant(u"second"));
  EXPECT_EQ(*text, u"second") << "the block is reused, not copied";
  // Record 1 exists but was never written, so it counts as null here and `p` is not to be used.
  EXPECT_TRUE(storage.GetCompareInfo(1, s, p)) << "a record without a buffer is null";
}

TEST(ValueTypes, ObjectReferencesKeepAll64Bits) {
  TcxDataStorage storage;
  TcxValueDef* o = storage.ValueDefs()->Add(TcxObjectValueType::Instance(), true, false, nullptr);
  const int r = storage.AppendRecord();
  // The unique pointer owns the object until it is handed to the storage. The raw pointer serves
  // for comparing addresses and owns nothing.
  auto owned = std::make_unique<rtl::TObject>();
  rtl::TObject* object = owned.get();
  storage.SetValue(r, o, TcxObjectValueType::VarFromObject(owned.release()));  // the record owns it now
  // The variant carries the address as a 64-bit integer and takes no ownership. After the record
  // is deleted below, neither `v` nor `object` may be followed.
  const Variant v = storage.GetValue(r, o);
  EXPECT_EQ(rtl::VarType(v), rtl::varInt64);
  EXPECT_EQ(TcxObjectValueType::ObjectOf(v), object);
  EXPECT_EQ(o->ValueTypeClass()->Caption(), u"Object");
  storage.DeleteRecord(r);  // frees the object (the leak checker of the sanitizer build watches)
}

TEST(ValueTypes, DisplayTextsAndValidity) {
  TcxDataStorage storage;
  TcxValueDef* b = storage.ValueDefs()->Add(TcxBooleanValueType::Instance(), true, false, nullptr);
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Instance(), true, false, nullptr);
  const int r = storage.AppendRecord();
  storage.SetValue(r, b, Variant(true));
  // The text is converted on the way in: the field stores the integer 42, and the display text is
  // made from that number.
  storage.SetValue(r, i, Variant(u"42"));
  EXPECT_EQ(storage.GetDisplayText(r, b), u"True");
  EXPECT_EQ(storage.GetDisplayText(r, i), u"42");
  // The field was added without a text slot, so the call has no effect and raises nothing; the
  // text still comes from the value.
  storage.SetDisplayText(r, i, u"ignored: no text is kept");
  EXPECT_EQ(storage.GetDisplayText(r, i), u"42");

  Variant good(u"17");
  // IsValueValid takes the variant by reference and converts it on success. The text "17" has
  // become an integer afterwards, so callers must expect their variant to change.
  EXPECT_TRUE(TcxIntegerValueType::Instance()->IsValueValid(good));
  EXPECT_EQ(rtl::VarType(good), rtl::varInteger);
  Variant bad(u"x");
  EXPECT_FALSE(TcxIntegerValueType::Instance()->IsValueValid(bad));
  Variant null = rtl::Null();
  // Null is valid for an Integer field although it holds no number.
  EXPECT_TRUE(TcxIntegerValueType::Instance()->IsValueValid(null));
  Variant anything(u"x");
  // The Variant type takes the same text "x" that the Integer type has just refused.
  EXPECT_TRUE(TcxVariantValueType::Instance()->IsValueValid(anything));
  EXPECT_TRUE(TcxStringValueType::Instance()->IsString());
  EXPECT_TRUE(TcxBLOBValueType::Instance()->IsString());
  EXPECT_FALSE(TcxIntegerValueType::Instance()->IsString());
}

TEST(ValueTypeRegistry, SixteenTypesByCaption) {
  TcxValueTypeClassList* list = cxValueTypeClassList();
  ASSERT_EQ(list->Count(), 16);
  // The positions are part of what is tested: String comes first and BLOB last, with the others in
  // the order of the captions below.
  EXPECT_EQ(list->Items(0), TcxStringValueType::Instance());
  EXPECT_EQ(list->Items(15), TcxBLOBValueType::Instance());
  const char16_t* captions[] = {u"String",   u"WideString", u"Smallint", u"Integer",      u"Word",    u"Boolean",
                                u"Single",   u"Float",      u"Currency", u"DateTime",     u"LargeInt", u"FMTBcd",
                                u"SQLTimeStamp", u"Variant", u"Object",  u"BLOB"};
  // Finding item k under caption k proves the order and also that no caption is taken by an
  // earlier type.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(list->ItemByCaption(captions[k]), list->Items(k)) << k;
  EXPECT_EQ(list->ItemByCaption(u"Integer"), TcxIntegerValueType::Instance());
  // Captions are matched with regard to case, so "integer" finds nothing and the answer is a null
  // pointer.
  EXPECT_EQ(list->ItemByCaption(u"integer"), nullptr);
  // Registering a type again must not add a second entry.
  list->RegisterItem(TcxIntegerValueType::Instance());
  EXPECT_EQ(list->Count(), 16) << "registered once";
  EXPECT_TRUE(IsDateTimeValueTypeClass(TcxDateTimeValueType::Instance()));
  EXPECT_TRUE(IsDateTimeValueTypeClass(TcxSQLTimeStampValueType::Instance()));
  EXPECT_FALSE(IsDateTimeValueTypeClass(TcxFloatValueType::Instance()));
  // Drops the whole list, so `list` must not be used from here on. The next call of
  // cxValueTypeClassList builds a new one with the same 16 types.
  cxDataStorageFinalization();
  EXPECT_EQ(cxValueTypeClassList()->Count(), 16) << "made anew on the next use";
}

// --- adding and removing fields ----------------------------------------------------------

TEST_F(Storage, AddingAFieldWidensRecordsWithANullField) {
  TcxValueDef* s = add(TcxStringValueType::Instance());
  storage.SetRecordCount(2);
  storage.SetValue(0, s, Variant(u"kept"));
  // The records already exist, and record 0 has a buffer of the old size. Adding the field must
  // widen that buffer, keep the string and start the new field as null.
  TcxValueDef* i = add(TcxIntegerValueType::Instance());
  EXPECT_EQ(storage.GetValue(0, s).AsString(), u"kept");
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(0, i)));
  // Writing to the new field shows that the buffer really grew and that both fields can be used
  // side by side.
  storage.SetValue(0, i, Variant(9));
  EXPECT_EQ(storage.GetValue(0, i).AsInteger(), 9);
}

TEST_F(Storage, RemovingTheOnlyStoredFieldFreesEveryBuffer) {
  TcxValueDef* s = add(TcxStringValueType::Instance());
  storage.SetRecordCount(2);
  storage.SetValue(0, s, Variant(u"gone"));
  // Without any field left there is nothing to keep in a buffer, so the buffers go, but both
  // records stay in the storage.
  s->Free();
  EXPECT_EQ(storage.RecordBuffer(0), nullptr);
  EXPECT_EQ(storage.RecordCount(), 2);
  EXPECT_EQ(storage.InternalValueDefs()->Count(), 0) << "the twin goes first";
}

TEST_F(Storage, RemovingOneOfTwoFieldsKeepsTheOther) {
  TcxValueDef* s = add(TcxStringValueType::Instance(), true);
  TcxValueDef* i = add(TcxIntegerValueType::Instance(), true);
  // A third field behind the integer, so that two slots of different kinds have to move when the
  // first field goes.
  TcxValueDef* w = add(TcxWideStringValueType::Instance());
  storage.SetRecordCount(2);
  storage.SetValue(1, s, Variant(u"dropped"));
  storage.SetDisplayText(1, s, u"dropped text");
  storage.SetValue(1, i, Variant(77));
  storage.SetDisplayText(1, i, u"seventy-seven");
  storage.SetValue(1, w, Variant(u"wide"));
  // The string and its text belong to the record and are dropped with the field, while the
  // integer, its text and the wide string move to lower offsets and keep their contents.
  s->Free();
  EXPECT_EQ(storage.GetValue(1, i).AsInteger(), 77);
  EXPECT_EQ(storage.GetDisplayText(1, i), u"seventy-seven");
  EXPECT_EQ(storage.GetValue(1, w).AsString(), u"wide");
  // The record byte, then 5 bytes and a text reference for the integer, then a flag and a
  // reference for the wide string: 23 bytes with 8-byte references.
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 1 + 5 + static_cast<int>(sizeof(void*)) + 1 +
                                                   static_cast<int>(sizeof(void*)));
}

TEST_F(Storage, UnstoredFieldsTakeNoBytesInStoredValuesOnlyMode) {
  TcxValueDef* kept = add(TcxIntegerValueType::Instance());
  // Added as not stored, but with a display text. Outside the stored-values-only mode such a field
  // holds values like any other.
  TcxValueDef* loose = storage.ValueDefs()->Add(TcxStringValueType::Instance(), false, true, nullptr);
  const int r = storage.AppendRecord();
  storage.SetValue(r, loose, Variant(u"v"));
  EXPECT_EQ(storage.GetValue(r, loose).AsString(), u"v");
  // From now on the field marked as not stored gets no slot. What remains is the record byte and
  // the integer's 5 bytes, 6 in all.
  storage.SetStoredValuesOnly(true);
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 6);
  EXPECT_EQ(storage.RecordBuffer(r), nullptr) << "a layout change frees the buffers";
  // The write is accepted without an error and has no effect, as the null read below shows. The
  // stored field next to it still takes its value.
  storage.SetValue(r, loose, Variant(u"w"));
  storage.SetValue(r, kept, Variant(1));
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(r, loose)));
  // Reads as false in this mode although the field was added with a text, because it has no slot
  // that a text could follow.
  EXPECT_FALSE(loose->GetTextStored());
  EXPECT_EQ(storage.ValueDefs()->StoredCount(), 1);
}

// --- record identifiers and internal records ---------------------------------------------

TEST_F(Storage, RecordIdentifiersCountAndStartAgain) {
  add(TcxIntegerValueType::Instance());
  storage.SetUseRecordID(true);
  // Each new record takes the next identifier, so the three records get 1, 2 and 3.
  storage.SetRecordCount(3);
  EXPECT_EQ(storage.GetRecordID(0), 1);
  EXPECT_EQ(storage.GetRecordID(2), 3);
  // An identifier follows the order of creation and not the position: the record inserted at 0
  // gets 4.
  storage.InsertRecord(0);
  EXPECT_EQ(storage.GetRecordID(0), 4);
  // Emptying the storage starts the counter again, so the next record gets 1.
  storage.SetRecordCount(0);
  EXPECT_EQ(storage.GetRecordID(storage.AppendRecord()), 1);

  storage.ClearRecords(false);  // records stay with fresh identifiers
  EXPECT_EQ(storage.RecordCount(), 1);
  EXPECT_EQ(storage.GetRecordID(0), 2);

  // A record with identifier 40 read from a stream moves the counter on.
  Bytes record = concat({marker("DXUFMT"), {0, 40, 0, 0, 0, 1}});
  // After the marker, 0 says that the record has a buffer, the next four bytes are identifier 40
  // with the low byte first, and the final 1 marks the integer as null.
  read(0, record);
  EXPECT_EQ(storage.GetRecordID(0), 40);
  EXPECT_EQ(storage.GetRecordID(storage.AppendRecord()), 41);
}

TEST_F(Storage, IdentifierAtTheIntegerLimitIsAReadError) {
  add(TcxIntegerValueType::Instance());
  storage.SetUseRecordID(true);
  storage.AppendRecord();
  try {
    // The four bytes give 2147483647, the largest 32-bit integer. The counter would have to move
    // one past it, so reading has to fail instead of accepting the identifier.
    read(0, concat({marker("DXUFMT"), {0, 0xFF, 0xFF, 0xFF, 0x7F, 1}}));
    FAIL() << "no error";
  } catch (const rtl::EReadError& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  // The record made before the failed read had identifier 1, so 2 shows that the counter was left
  // alone.
  EXPECT_EQ(storage.GetRecordID(storage.AppendRecord()), 2) << "the counter did not wrap";
}

TEST_F(Storage, InternalRecordsAreReused) {
  TcxValueDef* i = add(TcxIntegerValueType::Instance());
  // Internal records are numbered downwards from -1, which keeps them apart from plain records,
  // whose indexes start at 0.
  EXPECT_EQ(storage.AddInternalRecord(), -1);
  EXPECT_EQ(storage.AddInternalRecord(), -2);
  storage.SetValue(-2, i, Variant(5));  // through the internal twin
  EXPECT_EQ(storage.GetValue(-2, i).AsInteger(), 5);
  // Frees one number between live records. The next request takes -1 again, and after that the
  // numbering goes on at -3, because -2 is still in use.
  storage.DeleteInternalRecord(-1);
  EXPECT_EQ(storage.AddInternalRecord(), -1);
  EXPECT_EQ(storage.AddInternalRecord(), -3);
  EXPECT_EQ(storage.GetValue(-2, i).AsInteger(), 5) << "other internal records keep their values";

  int cleared = 0;
  // A small receiver, since the event is bound here to a method of an object. It must outlive the
  // binding, as the event keeps its address.
  struct Counter {
    int* count;
    void Handle(rtl::TObject*) { ++*count; }
  } counter{&cleared};
  storage.OnClearInternalRecords = rtl::TNotifyEvent::bind<&Counter::Handle>(&counter);
  // Clearing removes the internal records too and fires the event once for all of them, not once
  // per record. The numbering then starts at -1 again.
  storage.Clear(false);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(storage.InternalRecordCount(), 0);
  EXPECT_EQ(storage.AddInternalRecord(), -1);
}

TEST_F(Storage, InternalRecordsSurviveALayoutChange) {
  add(TcxIntegerValueType::Instance());
  EXPECT_EQ(storage.AddInternalRecord(), -1);
  // The change of layout may free the buffers of internal records, but their numbers stay taken.
  // Handing out -1 twice would make two owners share one record.
  storage.SetUseRecordID(true);
  EXPECT_EQ(storage.AddInternalRecord(), -2) << "-1 is still in use";
}

// --- record stream ---------------------------------------------------------------------

TEST_F(Storage, NeverWrittenRecordIsTheMarkerAndOneByte) {
  add(TcxIntegerValueType::Instance());
  storage.AppendRecord();
  // The single 1 says that the record has no buffer. No field bytes follow it, and the identifier
  // is left out as none is in use.
  EXPECT_EQ(write(0), concat({marker("DXUFMT"), {1}}));
}

TEST_F(Storage, StringFieldInUnicodeAndAnsiForms) {
  TcxValueDef* s = add(TcxStringValueType::Instance());
  storage.SetRecordCount(2);
  storage.SetValue(0, s, Variant(u"abc"));
  // After the marker, 0 says there is a buffer and the next 0 that the string is not null. The
  // length 3 takes four bytes, low byte first, and counts characters and not bytes; each character
  // then takes two bytes.
  EXPECT_EQ(write(0), concat({marker("DXUFMT"), {0, 0, 3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}}));

  // The layout is the same as above but with one byte per character, so the three characters take
  // three bytes and 0xE7 becomes U+00E7.
  read(1, Bytes{0, 0, 3, 0, 0, 0, 'x', 'y', 0xE7});  // no marker: ANSI form
  EXPECT_EQ(storage.GetValue(1, s).AsString(), u"xy\u00e7");
  // The second byte, 1, marks the string as null, so the text read just before must be gone.
  read(1, concat({marker("DXAFMT"), {0, 1, 0, 0, 0, 0}}));
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(1, s)));
  // A record that was written without a buffer must lose its buffer when read, not merely have its
  // fields set to null.
  read(1, concat({marker("DXUFMT"), {1}}));
  EXPECT_EQ(storage.RecordBuffer(1), nullptr);
}

TEST_F(Storage, TextIsWrittenForNullFieldsAndUnstreamedFieldsAreSkipped) {
  // This field never gets a value, just a display text, so its stream form has to carry a text
  // beside a null.
  TcxValueDef* i = add(TcxIntegerValueType::Instance(), true);
  TcxValueDef* hidden = add(TcxIntegerValueType::Instance());
  hidden->SetStreamStored(false);
  const int r = storage.AppendRecord();
  storage.SetDisplayText(r, i, u"n");
  storage.SetValue(r, hidden, Variant(3));
  // The leading 0 means a buffer exists, the 1 that the value is null, then come the text length 1
  // in four bytes and "n" in two. The hidden field adds nothing, although it holds 3.
  EXPECT_EQ(write(r), concat({marker("DXUFMT"), {0, 1, 1, 0, 0, 0, 'n', 0}}));
}

TEST_F(Storage, StreamingOrderComesFromTheCaller) {
  TcxValueDef* a = add(TcxSmallintValueType::Instance());
  TcxValueDef* b = add(TcxBooleanValueType::Instance());
  const int r = storage.AppendRecord();
  storage.SetValue(r, a, Variant(0x0102));
  storage.SetValue(r, b, Variant(true));
  // The function orders by falling offset, so the Boolean comes before the Smallint. The
  // definitions stay in that order until EndStreaming is called.
  storage.BeginStreaming([](const TcxValueDef* x, const TcxValueDef* y) { return y->Offset() - x->Offset(); });
  EXPECT_EQ(storage.ValueDefs()->Items(0), b);
  // The Boolean comes first as flag 0 and value 1, then the Smallint as flag 0 and the bytes 2 and
  // 1, which is 0x0102 with the low byte first.
  EXPECT_EQ(write(r), concat({marker("DXUFMT"), {0, 0, 1, 0, 2, 1}}));
  // Puts the definitions back into their former order; the stored records are not touched by the
  // detour.
  storage.EndStreaming();
  EXPECT_EQ(storage.ValueDefs()->Items(0), a);
}

struct BadRecord {
  const char* what;
  Bytes bytes;
};

class RecordReadErrors : public ::testing::TestWithParam<BadRecord> {};

// The fields are String, Variant and BLOB in this order. The byte strings depend on it, since a
// case for a later field has to pass the earlier ones first, usually with a 1 for null.
TEST_P(RecordReadErrors, RaiseReadErrors) {
  TcxDataStorage storage;
  storage.ValueDefs()->Add(TcxStringValueType::Instance(), true, false, nullptr);
  storage.ValueDefs()->Add(TcxVariantValueType::Instance(), true, false, nullptr);
  storage.ValueDefs()->Add(TcxBLOBValueType::Instance(), true, false, nullptr);
  storage.AppendRecord();
  rtl::TBytesStream s(rtl::TBytes(GetParam().bytes.begin(), GetParam().bytes.end()));
  EXPECT_THROW(storage.ReadData(0, &s), rtl::EReadError) << GetParam().what;
}

// The lengths are 2147483647 and -2 for the text, and 9 for a BLOB with a single byte left. They
// must be refused before that much is read or allocated. In the tag case the string is null, the
// variant is present and 7 is no tag it knows. The last case ends after the string's flag, where
// the variant's flag should follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReadErrors,
    ::testing::Values(BadRecord{"empty", {}},
                      BadRecord{"text length past the end", concat({marker("DXUFMT"), {0, 0, 0xFF, 0xFF, 0xFF, 0x7F}})},
                      BadRecord{"negative text length", concat({marker("DXUFMT"), {0, 0, 0xFE, 0xFF, 0xFF, 0xFF}})},
                      BadRecord{"unknown variant tag", concat({marker("DXUFMT"), {0, 1, 0, 7}})},
                      BadRecord{"BLOB past the end", concat({marker("DXUFMT"), {0, 1, 1, 0, 9, 0, 0, 0, 1}})},
                      BadRecord{"missing field", concat({marker("DXUFMT"), {0, 1}})}));

// --- lookup list -------------------------------------------------------------------------

// --- fixed columns ----------------------------------------------------------------------
// A kept column must always read as the records do: every change to the
// storage drops it, and the next request copies the records anew.
struct FixedColumnChange {
  const char* name;
  // A plain function pointer, so the entries of the table cannot capture anything and work on the
  // storage and field they are given.
  void (*change)(TcxDataStorage&, TcxValueDef*);
};

// The changes run on four records, so the indexes used must stay within 0 to 3. An operation that
// alters the records or their layout belongs in this table, because a kept column that survived it
// would return old values.
const FixedColumnChange kFixedColumnChanges[] = {
    {"SetValue", [](TcxDataStorage& s, TcxValueDef* d) { s.SetValue(1, d, Variant(99)); }},
    {"SetNull", [](TcxDataStorage& s, TcxValueDef* d) { s.SetValue(2, d, rtl::Null()); }},
    {"InsertRecord", [](TcxDataStorage& s, TcxValueDef*) { s.InsertRecord(0); }},
    {"AppendRecord", [](TcxDataStorage& s, TcxValueDef*) { s.AppendRecord(); }},
    {"DeleteRecord", [](TcxDataStorage& s, TcxValueDef*) { s.DeleteRecord(0); }},
    {"DeleteRecords", [](TcxDataStorage& s, TcxValueDef*) { s.DeleteRecords({0, 2}); }},
    {"SetRecordCount", [](TcxDataStorage& s, TcxValueDef*) { s.SetRecordCount(2); }},
    {"ClearRecords", [](TcxDataStorage& s, TcxValueDef*) { s.ClearRecords(false); }},
    {"ReadData", [](TcxDataStorage& s, TcxValueDef*) {
       rtl::TBytesStream out;
       // Copies record 3 over record 0 by way of a stream, so the number in record 0 changes from
       // -15 to 15.
       s.WriteData(3, &out);
       rtl::TBytesStream in(rtl::TBytes(out.Bytes().begin(), out.Bytes().begin() + out.Size()));
       s.ReadData(0, &in);
     }},
    {"UseRecordID", [](TcxDataStorage& s, TcxValueDef*) { s.SetUseRecordID(true); }},
    {"AddField", [](TcxDataStorage& s, TcxValueDef*) { s.ValueDefs()->Add(TcxFloatValueType::Instance(), true, false, nullptr); }},
};

class FixedColumnAfterChange : public ::testing::TestWithParam<FixedColumnChange> {};

TEST_P(FixedColumnAfterChange, ReadsWhatTheRecordsHold) {
  TcxDataStorage storage;
  // The text field comes first, which puts the number behind another slot; it also serves below as
  // a field for which no column can be made.
  TcxValueDef* text = storage.ValueDefs()->Add(TcxStringValueType::Instance(), true, false, nullptr);
  TcxValueDef* number = storage.ValueDefs()->Add(TcxIntegerValueType::Instance(), true, false, nullptr);
  storage.SetRecordCount(4);
  for (int r = 0; r < 4; ++r) {
    // Gives -15, -5, 5 and 15, so negative numbers are covered too.
    storage.SetValue(r, number, Variant(10 * r - 15));
    storage.SetValue(r, text, Variant(String(u"t")));
  }
  // Compares the column with the records one by one. An ASSERT inside the lambda leaves just the
  // lambda, so the test goes on with its later checks after such a failure.
  auto expectMatches = [&](const char* when) {
    const std::shared_ptr<const TcxFixedColumn> column = storage.FixedColumn(number);
    ASSERT_NE(column, nullptr) << when;
    ASSERT_EQ(column->slots.size(), static_cast<size_t>(storage.RecordCount())) << when;
    for (int r = 0; r < storage.RecordCount(); ++r) {
      const Variant value = storage.GetValue(r, number);
      // An empty `nulls` means that the column has no null at all, so the vector must be checked
      // for being empty before it is indexed.
      const bool isNull = !column->nulls.empty() && column->nulls[static_cast<size_t>(r)] != 0;
      ASSERT_EQ(isNull, rtl::VarIsNull(value)) << when << ", record " << r;
      std::int32_t slot;
      // The slot is wider than the integer, which lies in its first four bytes. Copying the bytes
      // avoids reading the slot through a pointer of another type.
      std::memcpy(&slot, &column->slots[static_cast<size_t>(r)], sizeof slot);
      // For a null record the content of the slot has no meaning and is not compared.
      if (!isNull) {
        EXPECT_EQ(slot, value.AsInteger()) << when << ", record " << r;
      }
    }
  };
  expectMatches("before");
  const std::shared_ptr<const TcxFixedColumn> before = storage.FixedColumn(number);
  // The same pointer shows that the second request returned the kept column and did not build
  // another.
  EXPECT_EQ(storage.FixedColumn(number), before) << "kept while nothing changes";
  GetParam().change(storage, number);
  // KeptFixedColumn looks without building, unlike FixedColumn. The check has to come before
  // expectMatches, which would make a new column and hide one that was wrongly kept.
  EXPECT_EQ(storage.KeptFixedColumn(number), nullptr) << "dropped by the change";
  expectMatches("after");
  // A null pointer is the normal answer for a field whose values vary in length, so callers need
  // another way to read it.
  EXPECT_EQ(storage.FixedColumn(text), nullptr) << "texts are not fixed-size";
}

INSTANTIATE_TEST_SUITE_P(Storage, FixedColumnAfterChange, ::testing::ValuesIn(kFixedColumnChanges),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FixedColumns, ManyFieldsInOnePassAndAHeldColumnOutlivesTheCache) {
  TcxDataStorage storage;
  std::vector<const TcxValueDef*> defs;
  // Six fields, one more than the five columns built together below, with values of 100 * field +
  // record.
  for (int f = 0; f < 6; ++f) defs.push_back(storage.ValueDefs()->Add(TcxLargeIntValueType::Instance(), true, false, nullptr));
  storage.SetRecordCount(3);
  for (int r = 0; r < 3; ++r)
    for (int f = 0; f < 6; ++f)
      storage.SetValue(r, const_cast<TcxValueDef*>(defs[static_cast<size_t>(f)]), Variant(static_cast<long long>(100 * f + r)));
  // The shared pointer keeps this column alive on its own, whatever the storage does with its own
  // reference.
  const std::shared_ptr<const TcxFixedColumn> first = storage.FixedColumn(defs[0]);
  // Skips the first definition and builds the other five in one pass. That pushes the first column
  // out, while the last one asked for must still be there.
  storage.MakeFixedColumns(defs.data() + 1, defs.size() - 1);  // more than are kept: the oldest go
  EXPECT_EQ(storage.KeptFixedColumn(defs[0]), nullptr);
  ASSERT_NE(storage.KeptFixedColumn(defs[5]), nullptr);
  // Field 5, record 2: 100 * 5 + 2 = 502.
  EXPECT_EQ(storage.KeptFixedColumn(defs[5])->slots[2], 502);
  ASSERT_NE(first, nullptr);
  // Field 0, record 1 gives 1. The storage has dropped this column by now, so the value comes from
  // the pointer held here.
  EXPECT_EQ(first->slots[1], 1) << "a column handed out stays whole";
}

TEST(LookupList, FindsKeysOrTheirInsertionPlace) {
  TcxLookupList list;
  // Insert puts an entry where it is told and the caller keeps the order. The three calls give the
  // keys 1, 3, 5, which the searches below depend on.
  list.Insert(0, Variant(5), u"five");
  list.Insert(0, Variant(1), u"one");
  list.Insert(1, Variant(3), u"three");
  int index = -1;
  EXPECT_TRUE(list.Find(Variant(3), index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.Items(index).DisplayText, u"three");
  // When a key is not found, the index is the place where it would have to go: 4 belongs between 3
  // and 5, so 2. For 9 that is 3, one past the end, so the index may be used for an insertion but
  // not for reading an item.
  EXPECT_FALSE(list.Find(Variant(4), index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(list.Find(Variant(0), index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(list.Find(Variant(9), index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Find(rtl::Null(), index)) << "Null sorts before numbers";
  EXPECT_EQ(index, 0);
  list.Clear();
  EXPECT_FALSE(list.Find(Variant(1), index));
  EXPECT_EQ(index, 0);
}

TEST(LookupList, TextsOfIntegerAndOtherKeysAreFoundAlike) {
  TcxLookupList list;
  int index = -1;
  // Integer keys, one of them beyond 32 bits, are mixed with float and text keys, so that a
  // shortcut for integers can be checked against the general search.
  const std::pair<Variant, const char16_t*> items[] = {{Variant(7), u"seven"},
                                                       {Variant(rtl::Int64(1) << 40), u"big"},
                                                       {Variant(2.5), u"two and a half"},
                                                       {Variant(5.0), u"five as a float"},
                                                       {Variant(String(u"K")), u"a text key"}};
  for (const auto& [key, text] : items) {
    // The failed search supplies the place for the insertion, which keeps the list sorted whatever
    // the order of the items.
    ASSERT_FALSE(list.Find(key, index));
    list.Insert(index, key, text);
  }
  struct Case {
    Variant key;
    const char16_t* text;  // nullptr: not kept
  };
  // Keys match by value and not by variant type: 7.0 finds the integer key 7, and the integer 5
  // finds the key kept as 5.0. A lookup that went by integer keys alone would miss the second.
  const Case cases[] = {{Variant(7), u"seven"},
                        {Variant(7.0), u"seven"},  // a float equal to an integer key
                        {Variant(rtl::Int64(1) << 40), u"big"},
                        {Variant(5), u"five as a float"},  // an integer kept under a float key
                        {Variant(2.5), u"two and a half"},
                        {Variant(String(u"K")), u"a text key"},
                        {Variant(8), nullptr},
                        {rtl::Null(), nullptr}};
  for (const Case& c : cases) {
    // The result points to the text or is null when the key is not kept, as for 8 and for Null. A
    // missing key is no error.
    const String* text = list.FindText(c.key);
    if (!c.text) {
      EXPECT_EQ(text, nullptr) << rtl::StringToUtf8(rtl::VarToStr(c.key));
      continue;
    }
    ASSERT_NE(text, nullptr) << rtl::StringToUtf8(rtl::VarToStr(c.key));
    EXPECT_EQ(*text, c.text);
  }
  list.Clear();
  // The key 7 was found before the clearing, so a separate index for integers that was not emptied
  // would still answer here.
  EXPECT_EQ(list.FindText(Variant(7)), nullptr) << "clearing forgets the integer keys too";
}

}  // namespace
}  // namespace data

namespace data {
namespace {

TEST(RecordBlockPool, CarvesBlocksInOrderAndReusesThemZeroed) {
  TcxRecordBlockPool pool;
  Byte* a = pool.Allocate(10);
  Byte* b = pool.Allocate(10);
  Byte* c = pool.Allocate(10);
  // Blocks of one size follow each other without gaps or headers, so the second begins exactly 10
  // bytes after the first.
  EXPECT_EQ(b, a + 10);
  EXPECT_EQ(c, b + 10);
  Byte* other = pool.Allocate(24);  // another size has blocks of its own
  EXPECT_TRUE(other < a || other >= c + 10);
  // Fills the block with a nonzero pattern before giving it back, so that the zero check after the
  // reuse means something.
  std::memset(b, 0xAB, 10);
  // Release has to be told the size the block was allocated with, since the blocks of each size
  // are managed separately.
  pool.Release(b, 10);
  Byte* again = pool.Allocate(10);
  // The freed block is handed out again before new memory is carved.
  EXPECT_EQ(again, b);
  EXPECT_EQ(std::count(again, again + 10, 0), 10) << "a reused block is zero-filled";
  std::vector<Byte*> many;
  // Enough blocks to need further chunks, so the zero fill is checked beyond the first of them.
  for (int i = 0; i < 1000; ++i) many.push_back(pool.Allocate(10));  // past the first chunks
  for (Byte* p : many) EXPECT_EQ(std::count(p, p + 10, 0), 10);
  for (Byte* p : many) pool.Release(p, 10);
  // `again` is the same address as b, so b itself must not be released a second time.
  pool.Release(a, 10);
  pool.Release(again, 10);
  pool.Release(c, 10);
  pool.Release(other, 24);
  // No block is in use at this point, so the pool may have given its chunks up. Allocating must
  // still work and must still return zeroed memory.
  Byte* fresh = pool.Allocate(10);  // after the last block went, chunks start over
  EXPECT_EQ(std::count(fresh, fresh + 10, 0), 10);
  pool.Release(fresh, 10);
}

TEST(RecordBlockPool, StorageRecordsReuseFreedBlocksAsNullRecords) {
  TcxDataStorage storage;
  TcxValueDef* s = storage.ValueDefs()->Add(TcxStringValueType::Instance(), true, true, nullptr);
  TcxValueDef* i = storage.ValueDefs()->Add(TcxIntegerValueType::Instance(), true, false, nullptr);
  storage.SetRecordCount(3);
  for (int r = 0; r < 3; ++r) {
    storage.SetValue(r, s, Variant(u"text"));
    storage.SetDisplayText(r, s, u"shown");
    storage.SetValue(r, i, Variant(r + 1));
  }
  // Frees the middle record together with its string, its text and its block. The former record 2
  // moves to index 1.
  storage.DeleteRecord(1);
  const int fresh = storage.AppendRecord();
  // The first write gives the new record its buffer, which may be the block just freed. Old bytes
  // in it would appear as a string or text that the record no longer owns, so both have to read as
  // empty.
  storage.SetValue(fresh, i, Variant(9));
  EXPECT_TRUE(rtl::VarIsNull(storage.GetValue(fresh, s)));
  EXPECT_EQ(storage.GetDisplayText(fresh, s), u"");
  EXPECT_EQ(storage.GetValue(0, i).AsInteger(), 1);
  // The value 3 belonged to record 2 and has moved down with it; neither the deletion nor the
  // reuse may disturb the other records.
  EXPECT_EQ(storage.GetValue(1, i).AsInteger(), 3);
}

}  // namespace
}  // namespace data
