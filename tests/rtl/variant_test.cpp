/*
 * Exercises the Variant type with GoogleTest: type codes, conversions, comparison, addition,
 * arrays, references and the two custom types for SQL timestamps and decimals. Most tests walk a
 * local table of cases, run one operation per row and compare the result type, the text or the
 * raised error with the row. Errors are checked as plain strings: a helper turns a raised
 * exception into its class name and message, and two builders spell the expected cast and overflow
 * texts. Locale-dependent checks pass fixed pt-BR or en-US settings, so those results don't depend
 * on the machine's locale. Failure output goes through the printer defined first, which the case
 * tables also use for their traces.
 */
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// Failure messages show the type and the text of a variant.
void PrintTo(const Variant& v, std::ostream* os) {
  *os << StringToUtf8(VarTypeAsText(VarType(v)));
  // The type name is already written when the text is attempted. Some variants have no text, for
  // instance an array, whose VarToStr raises a cast error; swallowing it keeps a failure message
  // from raising a second error of its own.
  try {
    *os << " " << StringToUtf8(VarToStr(v, TFormatSettings::Create(LOCALE_EN_US)));
  } catch (const Exception&) {
  }
}

namespace {

// Decimal comma and day before month. The settings are built on the first call and the same object
// is returned by reference afterwards, so tests must not expect a fresh copy.
const TFormatSettings& variantPtBR() {
  static const TFormatSettings s = TFormatSettings::Create(LOCALE_PT_BR);
  return s;
}
// Decimal point, month before day and a 12-hour clock, the counterpart that shows whether a
// conversion really used the settings it was given.
const TFormatSettings& variantEnUS() {
  static const TFormatSettings s = TFormatSettings::Create(LOCALE_EN_US);
  return s;
}

// "ClassName: message" of what `f` raises, or "" when it raises nothing.
String errorOf(const std::function<void()>& f) {
  // Only the library's Exception and its descendants become text. Anything else thrown by `f`
  // passes through and fails the test in GoogleTest itself.
  try {
    f();
  } catch (const Exception& e) {
    // ClassName() is part of the result, so an expectation fails when the message is right but the
    // exception class is not.
    return S(e.ClassName()) + u": " + e.Message();
  }
  return String();
}

// Takes the names VarTypeAsText gives. castError("Null", "Integer") is "EVariantTypeCastError:
// Could not convert variant of type (Null) into type (Integer)".
String castError(const char* from, const char* to) {
  return S("EVariantTypeCastError: Could not convert variant of type (") + S(from) + u") into type (" + S(to) + u")";
}
// Expected when the source was readable as a number but lies outside the target's range; castError
// is for sources that cannot be read as the target at all.
String overflowError(const char* from, const char* to) {
  return S("EVariantOverflowError: Overflow while converting variant of type (") + S(from) + u") into type (" +
         S(to) + u")";
}

// The literal is parsed with en-US settings, so decimals in the tables are written with a point
// even where the test itself converts with pt-BR.
Variant bcd(const char16_t* text) { return VarFMTBcdCreate(StrToBcd(text, variantEnUS())); }

// 9223372036854775807 and, below, 18446744073709551615: the edges where sums change type and
// conversions start to overflow.
constexpr Int64 kInt64Max = std::numeric_limits<Int64>::max();
constexpr UInt64 kUInt64Max = std::numeric_limits<UInt64>::max();

// --- types -----------------------------------------------------------------------

TEST(Variant, ConstructorsChooseThePlatformTypeCodes) {
  // A Date, OleStr, Error or AnsiString value needs a named factory because a plain constructor
  // would pick another type: 45000.5 alone gives Double, and 5 alone gives Integer. FromScaled
  // takes ten-thousandths, so 15000 is 1.5.
  struct Case {
    Variant v;
    TVarType type;
    const char* name;
  } cases[] = {
      {Variant(), varEmpty, "Empty"},
      {Null(), varNull, "Null"},
      {Variant(true), varBoolean, "Boolean"},
      {Variant(static_cast<short>(-5)), varSmallint, "Smallint"},
      {Variant(5), varInteger, "Integer"},
      {Variant(1.5f), varSingle, "Single"},
      {Variant(1.5), varDouble, "Double"},
      {Variant(Currency::FromScaled(15000)), varCurrency, "Currency"},
      {Variant::FromDateTime(45000.5), varDate, "Date"},
      {Variant::FromOleStr(u"x"), varOleStr, "OleStr"},
      {Variant::FromError(5), varError, "Error"},
      {Variant(static_cast<signed char>(-5)), varShortInt, "ShortInt"},
      {Variant(static_cast<unsigned char>(5)), varByte, "Byte"},
      {Variant(static_cast<unsigned short>(5)), varWord, "Word"},
      {Variant(5u), varLongWord, "LongWord"},
      {Variant(Int64{5}), varInt64, "Int64"},
      {Variant(5LL), varInt64, "Int64"},
      {Variant(UInt64{5}), varUInt64, "UInt64"},
      {Variant::FromAnsiString("x"), varString, "String"},
      {Variant(u"x"), varUString, "UnicodeString"},
      {Variant(String(u"x")), varUString, "UnicodeString"},
      {Variant(u'x'), varUString, "UnicodeString"},
      {VarArrayOf({1, 2}), varArray | varVariant, "Array Variant"},
      {VarArrayCreate({0, 1}, varDouble), varArray | varDouble, "Array Double"},
      {VarSQLTimeStampCreate(TSQLTimeStamp{2026, 1, 2, 3, 4, 5, 6}), VarSQLTimeStamp(), "SQLTimeStampVariantType"},
      {bcd(u"1.5"), VarFMTBcd(), "FMTBcdVariantType"},
  };
  // The code and its printed name are checked separately; the name is what the cast and overflow
  // messages quote.
  for (const Case& c : cases) {
    EXPECT_EQ(VarType(c.v), c.type) << c.name;
    EXPECT_EQ(VarTypeAsText(VarType(c.v)), S(c.name));
  }
  // A code without a known name is shown as a dollar sign and four hex digits.
  EXPECT_EQ(VarTypeAsText(0x0FF0), u"$0FF0");
  EXPECT_NE(VarSQLTimeStamp(), VarFMTBcd());
  // Array and reference are flag bits combined with a base type code, as in varArray | varDouble.
  // A custom type code overlapping them would be taken for an array or a reference.
  EXPECT_EQ(VarSQLTimeStamp() & (varArray | varByRef), 0);
}

TEST(Variant, TypeTests) {
  // Boolean counts as ordinal and numeric, while Currency and decimals count as floating. A Date
  // belongs to none of the groups although it converts to a number, and an array is only an array
  // whatever it holds.
  struct Case {
    Variant v;
    bool null, empty, numeric, ordinal, floating, str, array;
  } cases[] = {
      {Variant(), false, true, false, false, false, false, false},
      {Null(), true, false, false, false, false, false, false},
      {Variant(1), false, false, true, true, false, false, false},
      {Variant(true), false, false, true, true, false, false, false},
      {Variant(1.5), false, false, true, false, true, false, false},
      {Variant(Currency{}), false, false, true, false, true, false, false},
      {bcd(u"1"), false, false, true, false, true, false, false},
      {Variant::FromDateTime(1), false, false, false, false, false, false, false},
      {Variant(u"1"), false, false, false, false, false, true, false},
      {Variant::FromOleStr(u"1"), false, false, false, false, false, true, false},
      {Variant::FromAnsiString("1"), false, false, false, false, false, true, false},
      {VarArrayOf({}), false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v));
    EXPECT_EQ(VarIsNull(c.v), c.null);
    EXPECT_EQ(VarIsEmpty(c.v), c.empty);
    // Null is not clear: VarIsClear follows VarIsEmpty in these rows, so the Null row expects
    // false here.
    EXPECT_EQ(VarIsClear(c.v), c.empty);
    EXPECT_EQ(VarIsNumeric(c.v), c.numeric);
    EXPECT_EQ(VarIsOrdinal(c.v), c.ordinal);
    EXPECT_EQ(VarIsFloat(c.v), c.floating);
    EXPECT_EQ(VarIsStr(c.v), c.str);
    EXPECT_EQ(VarIsArray(c.v), c.array);
  }
}

// --- conversions ---------------------------------------------------------------------

TEST(VariantConversion, ToInteger) {
  // Fractions round to the nearest integer with ties to even, whatever the source: 2.5 gives 2,
  // 3.5 gives 4, the text "2,5" gives 2 and the decimal -12.5 gives -12. The scaled Currency
  // -25001 is -2.5001, past the tie, so it gives -3. NaN is reported as an overflow, not as a cast
  // error, and so is numeric text that is too large. `want` is ignored in rows with an error.
  struct Case {
    Variant v;
    Integer want;
    String error;
  } cases[] = {
      {Variant(), 0, u""},
      {Variant(true), -1, u""},
      {Variant(false), 0, u""},
      {Variant(2.5), 2, u""},  // half to even
      {Variant(3.5), 4, u""},
      {Variant(-2.5), -2, u""},
      {Variant(Currency::FromScaled(15000)), 2, u""},
      {Variant(Currency::FromScaled(-25001)), -3, u""},
      {Variant(u"42"), 42, u""},
      {Variant(u" -42"), -42, u""},
      {Variant(u"2,5"), 2, u""},
      {Variant(u"1e3"), 1000, u""},
      {Variant::FromAnsiString("7"), 7, u""},
      {Variant::FromDateTime(45000.75), 45001, u""},
      {bcd(u"-12.5"), -12, u""},
      {Variant(Int64{2147483647}), 2147483647, u""},
      {Variant(u"abc"), 0, castError("UnicodeString", "Integer")},
      {Variant(u""), 0, castError("UnicodeString", "Integer")},
      {Variant::FromOleStr(u"x"), 0, castError("OleStr", "Integer")},
      {Null(), 0, castError("Null", "Integer")},
      {Variant(Int64{2147483648}), 0, overflowError("Int64", "Integer")},
      {Variant(1e10), 0, overflowError("Double", "Integer")},
      {Variant(std::nan("")), 0, overflowError("Double", "Integer")},
      {Variant(u"3000000000"), 0, overflowError("UnicodeString", "Integer")},
      {VarFMTBcdCreate(DoubleToBcd(1e20)), 0, overflowError("FMTBcdVariantType", "Integer")},
      {VarArrayOf({1}), 0, castError("Array Variant", "Integer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v));
    // No row wants 12345, so a comparison cannot pass on the starting value.
    Integer got = 12345;
    EXPECT_EQ(errorOf([&] { got = c.v.AsInteger(variantPtBR()); }), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(got, c.want);
    }
  }
}

TEST(VariantConversion, ToInt64AndUnsignedRanges) {
  // A UInt64 fits Int64 as long as its value does; the type alone is no reason to refuse it. The
  // largest UInt64 below does overflow.
  EXPECT_EQ(Variant(UInt64{kInt64Max}).AsInt64(), kInt64Max);
  EXPECT_EQ(Variant(u"-9223372036854775808").AsInt64(), std::numeric_limits<Int64>::min());
  EXPECT_EQ(errorOf([] { Variant(kUInt64Max).AsInt64(); }), overflowError("UInt64", "Int64"));
  EXPECT_EQ(errorOf([] { Variant(1e19).AsInt64(); }), overflowError("Double", "Int64"));
  EXPECT_EQ(VarAsType(Variant(-1), varInt64).AsInt64(), -1);
  // A negative value is refused rather than wrapped to 18446744073709551615.
  EXPECT_EQ(errorOf([] { VarAsType(Variant(-1), varUInt64); }), overflowError("Integer", "UInt64"));
  // 1.8e19 lies above the Int64 maximum of about 9.22e18 but below the UInt64 maximum of about
  // 1.84e19, so this fails if the conversion passes through Int64.
  EXPECT_EQ(VarToStr(VarAsType(Variant(1.8e19), varUInt64)), u"18000000000000000000");
  EXPECT_EQ(VarToStr(Variant(kUInt64Max)), u"18446744073709551615");
}

TEST(VariantConversion, ToDoubleCurrencyAndDate) {
  EXPECT_EQ(Variant(u"1,5").AsDouble(variantPtBR()), 1.5);
  EXPECT_EQ(Variant(u"1.5").AsDouble(variantEnUS()), 1.5);
  EXPECT_EQ(Variant(Currency::FromScaled(123456)).AsDouble(), 12.3456);
  // True converts to -1, not 1, in numeric conversions; sums depend on this too.
  EXPECT_EQ(Variant(true).AsDouble(), -1);
  EXPECT_EQ(Variant().AsDouble(), 0);
  EXPECT_EQ(bcd(u"0.125").AsDouble(), 0.125);
  // The comma is not the en-US decimal separator, so the text is refused rather than read as 15 or
  // cut to 1.
  EXPECT_EQ(errorOf([] { Variant(u"1,5").AsDouble(variantEnUS()); }), castError("UnicodeString", "Double"));
  EXPECT_EQ(errorOf([] { Null().AsDouble(); }), castError("Null", "Double"));

  // `value` holds ten-thousandths: 1.23456 scales to 12345.6 and rounds to 12346.
  EXPECT_EQ(Variant(1.23456).AsCurrency().value, 12346);
  EXPECT_EQ(Variant(0.00005).AsCurrency().value, 0);  // half to even
  // Both texts are exact ties after scaling: 12345.5 goes up to the even 12346 and 12344.5 goes
  // down to the even 12344.
  EXPECT_EQ(Variant(u"1,23455").AsCurrency(variantPtBR()).value, 12346);
  EXPECT_EQ(Variant(u"1,23445").AsCurrency(variantPtBR()).value, 12344);
  EXPECT_EQ(Variant(7).AsCurrency().value, 70000);
  // -0.00015 scales to -1.5, whose even neighbour is -2.
  EXPECT_EQ(bcd(u"-0.00015").AsCurrency().value, -2);
  EXPECT_EQ(errorOf([] { Variant(1e300).AsCurrency(); }), overflowError("Double", "Currency"));
  // The integer itself fits in 64 bits, but Currency multiplies it by 10000 and that product
  // doesn't.
  EXPECT_EQ(errorOf([] { Variant(kInt64Max).AsCurrency(); }), overflowError("Int64", "Currency"));
  EXPECT_EQ(errorOf([] { Variant(u"x").AsCurrency(variantPtBR()); }), castError("UnicodeString", "Currency"));

  // Day first under pt-BR and month first under en-US: "05/03/2026" and "3/5/2026" both mean 5
  // March 2026.
  EXPECT_EQ(Variant(u"05/03/2026 14:07:09").AsDateTime(variantPtBR()), EncodeDateTime(2026, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(Variant(u"3/5/2026").AsDateTime(variantEnUS()), EncodeDate(2026, 3, 5));
  // Text holding a plain number is accepted as a day count with a fraction, here noon of day
  // 45000.
  EXPECT_EQ(Variant(u"45000,5").AsDateTime(variantPtBR()), 45000.5);
  EXPECT_EQ(Variant(45000).AsDateTime(), 45000);
  EXPECT_EQ(VarToDateTime(VarSQLTimeStampCreate(TSQLTimeStamp{2026, 3, 5, 0, 0, 0, 0})), EncodeDate(2026, 3, 5));
  // The format is right but February has no day 31; an impossible date is a cast error and does
  // not roll over into March.
  EXPECT_EQ(errorOf([] { Variant(u"31/02/2026").AsDateTime(variantPtBR()); }), castError("UnicodeString", "Date"));
  EXPECT_EQ(errorOf([] { Null().AsDateTime(); }), castError("Null", "Date"));
}

TEST(VariantConversion, ToBoolean) {
  // Numbers are true when not zero, down to the smallest Currency step, and negative zero is
  // false. Text may be True or False in either case shown, or a number such as "0"; other words
  // like "yes" raise.
  struct Case {
    Variant v;
    bool want;
    String error;
  } cases[] = {
      {Variant(), false, u""},
      {Variant(0), false, u""},
      {Variant(2), true, u""},
      {Variant(-0.0), false, u""},
      {Variant(0.001), true, u""},
      {Variant(Currency::FromScaled(1)), true, u""},
      {bcd(u"0.000"), false, u""},
      {Variant(u"True"), true, u""},
      {Variant(u"false"), false, u""},
      {Variant(u"0"), false, u""},
      {Variant(u"yes"), false, castError("UnicodeString", "Boolean")},
      {Null(), false, castError("Null", "Boolean")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v));
    // Starts as the opposite of the wanted value, so the check passes only when the conversion
    // really delivered a result.
    bool got = !c.want;
    EXPECT_EQ(errorOf([&] { got = c.v.AsBoolean(variantPtBR()); }), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(got, c.want);
    }
  }
}

TEST(VariantConversion, ToStringThroughTheSettings) {
  const TDateTime when = EncodeDateTime(2026, 3, 5, 14, 7, 9, 0);
  // A Single prints its own short digits, 0.1 rather than the longer double expansion, and a
  // Double prints at most fifteen: 1/3 ends after fifteen threes. Trailing zeros of Currency and
  // decimals are dropped. A date at midnight prints without a time part.
  struct Case {
    Variant v;
    const char16_t* pt;
    const char16_t* en;
  } cases[] = {
      {Variant(), u"", u""},
      {Variant(true), u"True", u"True"},
      {Variant(false), u"False", u"False"},
      {Variant(-42), u"-42", u"-42"},
      {Variant(1.5), u"1,5", u"1.5"},
      {Variant(0.1f), u"0,1", u"0.1"},
      {Variant(1.0 / 3), u"0,333333333333333", u"0.333333333333333"},
      {Variant(Currency::FromScaled(12345000)), u"1234,5", u"1234.5"},
      {Variant::FromDateTime(when), u"05/03/2026 14:07:09", u"3/5/2026 2:07:09 PM"},
      {Variant::FromDateTime(EncodeDate(2026, 3, 5)), u"05/03/2026", u"3/5/2026"},
      {Variant::FromAnsiString("caf\xe9"), u"caf\u00e9", u"caf\u00e9"},
      {Variant::FromOleStr(u"ole"), u"ole", u"ole"},
      {bcd(u"-1234.500"), u"-1234,5", u"-1234.5"},
      {VarSQLTimeStampCreate(when), u"05/03/2026 14:07:09", u"3/5/2026 2:07:09 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.AsString(variantPtBR()), c.pt);
    EXPECT_EQ(VarToStr(c.v, variantEnUS()), c.en);
  }
  // The member function refuses Null, while VarToStr maps it to empty text. VarToStrDef uses its
  // default for Null only; an Empty variant still gives "".
  EXPECT_EQ(errorOf([] { Null().AsString(); }), castError("Null", "UnicodeString"));
  EXPECT_EQ(VarToStr(Null()), u"");
  EXPECT_EQ(VarToStrDef(Null(), u"n/a"), u"n/a");
  EXPECT_EQ(VarToStrDef(Variant(), u"n/a"), u"");
  EXPECT_EQ(VarToStrDef(Variant(7), u"n/a"), u"7");
  // The reverse of the FromAnsiString row above: U+00E9 becomes the single byte E9.
  EXPECT_EQ(Variant(u"caf\u00e9").AsAnsiString(), "caf\xe9");
}

TEST(VariantConversion, VarAsTypeChecksTheTargetRange) {
  // Integer targets accept their full range and raise beyond it: 255 fits Byte and 300 does not,
  // and 4294967295.0 is the last value LongWord takes. 3.4e39 exceeds the Single maximum of about
  // 3.4e38. Null converts to Null but not to Integer. Rows that raise leave `text` null, since it
  // is never read.
  struct Case {
    Variant v;
    TVarType type;
    const char16_t* text;  // the result shown with pt-BR settings
    String error;
  } cases[] = {
      {Variant(u"12"), varSmallint, u"12", u""},
      {Variant(255), varByte, u"255", u""},
      {Variant(300), varByte, nullptr, overflowError("Integer", "Byte")},
      {Variant(-1), varWord, nullptr, overflowError("Integer", "Word")},
      {Variant(-129), varShortInt, nullptr, overflowError("Integer", "ShortInt")},
      {Variant(40000), varSmallint, nullptr, overflowError("Integer", "Smallint")},
      {Variant(4294967295.0), varLongWord, u"4294967295", u""},
      {Variant(1.5), varUString, u"1,5", u""},
      {Variant(42), varOleStr, u"42", u""},
      {Variant(u"True"), varBoolean, u"True", u""},
      {Variant(u"2,5"), varCurrency, u"2,5", u""},
      {Variant(u"05/03/2026"), varDate, u"05/03/2026", u""},
      {Variant(3.4e39), varSingle, nullptr, overflowError("Double", "Single")},
      {Variant(1.5), varSingle, u"1,5", u""},
      {Null(), varInteger, nullptr, castError("Null", "Integer")},
      {Null(), varNull, u"", u""},
      {Variant(5), varEmpty, u"", u""},
      {Variant(5), varVariant, u"5", u""},
      {Variant(u"abc"), varString, u"abc", u""},
      {VarArrayOf({1}), varInteger, nullptr, castError("Array Variant", "Integer")},
      {Variant(5), varDispatch, nullptr, castError("Integer", "Dispatch")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v) + " as " + StringToUtf8(VarTypeAsText(c.type)));
    Variant got;
    EXPECT_EQ(errorOf([&] { got = VarAsType(c.v, c.type, variantPtBR()); }), c.error);
    if (c.error.empty()) {
      // Asking for varVariant keeps the value as it is, so the result reports the source's type
      // and not varVariant.
      EXPECT_EQ(VarType(got), c.type == varVariant ? VarType(c.v) : c.type);
      EXPECT_EQ(VarToStr(got, variantPtBR()), c.text);
    }
  }
}

// --- comparison --------------------------------------------------------------------------

TEST(VariantCompare, CompareValueAcrossTypes) {
  const double nan = std::nan("");
  // Empty and Null each equal only themselves here; against anything else the answer is
  // vrNotEqual, without an order, and NaN behaves alike. Mixed numbers compare by value across
  // signedness, so the largest UInt64 is greater than -1. The two long decimals differ in the last
  // digit only, which a double would lose. The date text "5/5/2026" reads the same with day or
  // month first, which matters because no settings are passed.
  struct Case {
    Variant a, b;
    TVariantRelationship want;
  } cases[] = {
      {Variant(), Variant(), vrEqual},
      {Null(), Null(), vrEqual},
      {Variant(), Null(), vrNotEqual},
      {Null(), Variant(), vrNotEqual},
      {Null(), Variant(0), vrNotEqual},
      {Variant(0), Variant(), vrNotEqual},
      {Variant(u""), Variant(), vrNotEqual},
      {Variant(1), Variant(2), vrLessThan},
      {Variant(2), Variant(1.5), vrGreaterThan},
      {Variant(1), Variant(1.0), vrEqual},
      {Variant(static_cast<short>(7)), Variant(Int64{7}), vrEqual},
      {Variant(kInt64Max), Variant(kUInt64Max), vrLessThan},
      {Variant(kUInt64Max), Variant(-1), vrGreaterThan},
      {Variant(kUInt64Max - 1), Variant(kUInt64Max), vrLessThan},  // beyond double precision
      {Variant(Currency::FromScaled(15000)), Variant(1.5), vrEqual},
      {Variant(Currency::FromScaled(10001)), Variant(1), vrGreaterThan},
      {Variant(u"10"), Variant(9), vrGreaterThan},  // text read as a number
      {Variant(u"abc"), Variant(u"abd"), vrLessThan},
      {Variant(u"a"), Variant(u"B"), vrGreaterThan},  // ordinal, case counts
      {Variant::FromOleStr(u"x"), Variant(u"x"), vrEqual},
      {Variant::FromAnsiString("x"), Variant(u"x"), vrEqual},
      {Variant(true), Variant(false), vrGreaterThan},
      {Variant(u"True"), Variant(true), vrEqual},
      {Variant::FromDateTime(45000.5), Variant(45000.5), vrEqual},
      {Variant::FromDateTime(EncodeDate(2026, 3, 5)), Variant(u"5/5/2026"), vrLessThan},
      {bcd(u"1.10"), Variant(1.1), vrEqual},
      {bcd(u"10.5"), bcd(u"9.75"), vrGreaterThan},
      {bcd(u"-0.5"), bcd(u"0.25"), vrLessThan},
      {bcd(u"12345678901234567890.1"), bcd(u"12345678901234567890.2"), vrLessThan},
      {bcd(u"2"), Variant(Currency::FromScaled(20000)), vrEqual},
      {VarSQLTimeStampCreate(45000.25), Variant::FromDateTime(45000.25), vrEqual},
      {Variant(nan), Variant(1.0), vrNotEqual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.want);
    // VarSameValue must agree with vrEqual alone; vrNotEqual and both orderings count as
    // different.
    EXPECT_EQ(VarSameValue(c.a, c.b), c.want == vrEqual);
  }
}

TEST(VariantCompare, InvalidComparisonsRaise) {
  // Against a number the text is read as a Double, which is why the message names Double although
  // the other operand is an Integer.
  EXPECT_EQ(errorOf([] { VarCompareValue(Variant(u"abc"), Variant(1)); }), castError("UnicodeString", "Double"));
  EXPECT_EQ(errorOf([] { VarCompareValue(VarArrayOf({1}), Variant(1)); }),
            u"EVariantInvalidOpError: Invalid variant operation");
  // Even equality between two arrays raises instead of comparing elements. The cast to void
  // discards the unused result.
  EXPECT_EQ(errorOf([] { (void)(VarArrayOf({1}) == VarArrayOf({1})); }),
            u"EVariantInvalidOpError: Invalid variant operation");
}

TEST(VariantCompare, OperatorsUseLooseNullRules) {
  // Unlike VarCompareValue, the operators give Null and Empty a place in the order. Null equals
  // Null and is less than everything else here, Empty included. Empty takes the neutral value of
  // the other side: 0, "" or False.
  struct Case {
    Variant a, b;
    bool equal, less;
  } cases[] = {
      {Null(), Null(), true, false},
      {Null(), Variant(0), false, true},  // Null sorts first
      {Variant(0), Null(), false, false},
      {Null(), Variant(), false, true},
      {Variant(), Variant(0), true, false},  // Empty acts as zero
      {Variant(), Variant(u""), true, false},
      {Variant(), Variant(1), false, true},
      {Variant(), Variant(false), true, false},
      {Variant(1), Variant(u"1"), true, false},
      {Variant(1.5), Variant(2), false, true},
      {Variant(u"b"), Variant(u"a"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.a >= c.b, !c.less);
  }
  // Sorting needs `<` to be consistent across mixed types: Null first, then -2, 1.5, the text "2"
  // read as a number, and 3.
  std::vector<Variant> values = {Variant(3), Null(), Variant(1.5), Variant(Int64{-2}), Null(), Variant(u"2")};
  std::stable_sort(values.begin(), values.end());
  std::vector<String> shown;
  // VarToStr would show Null as empty text, so it is spelled out to stay visible in the list.
  for (const Variant& v : values) shown.push_back(VarIsNull(v) ? u"Null" : VarToStr(v, variantEnUS()));
  EXPECT_EQ(shown, (std::vector<String>{u"Null", u"Null", u"-2", u"1.5", u"2", u"3"}));
}

// --- addition ------------------------------------------------------------------------------

TEST(VariantAdd, TypesOfSums) {
  const TDateTime day = EncodeDate(2026, 3, 5);
  // Integer sums widen instead of wrapping: Byte 200 + 100 is the Integer 300, 2147483647 + 1
  // becomes Int64, the Int64 maximum + 1 becomes UInt64, and beyond that Double. Currency stays
  // Currency with an integer but turns into Double with a Double. Two texts concatenate; a text
  // and a number add. True + 1 is 0 because True is -1. Empty yields the other operand, Null
  // yields Null, and a decimal keeps the sum decimal even with a Double.
  struct Case {
    Variant a, b;
    TVarType type;
    const char16_t* text;  // en-US
  } cases[] = {
      {Variant(1), Variant(2), varInteger, u"3"},
      {Variant(static_cast<unsigned char>(200)), Variant(static_cast<unsigned char>(100)), varInteger, u"300"},
      {Variant(2147483647), Variant(1), varInt64, u"2147483648"},
      {Variant(-2147483647 - 1), Variant(-1), varInt64, u"-2147483649"},
      {Variant(kInt64Max), Variant(1), varUInt64, u"9223372036854775808"},
      {Variant(kUInt64Max), Variant(1), varDouble, u"1.84467440737096E19"},
      {Variant(UInt64{5}), Variant(-10), varInt64, u"-5"},
      {Variant(1), Variant(2.5), varDouble, u"3.5"},
      {Variant(1.5f), Variant(1.25f), varSingle, u"2.75"},
      {Variant(Currency::FromScaled(11000)), Variant(Currency::FromScaled(22000)), varCurrency, u"3.3"},
      {Variant(Currency::FromScaled(11000)), Variant(2), varCurrency, u"3.1"},
      {Variant(Currency::FromScaled(11000)), Variant(0.5), varDouble, u"1.6"},
      {Variant(u"ab"), Variant(u"cd"), varUString, u"abcd"},
      {Variant::FromOleStr(u"ab"), Variant::FromOleStr(u"cd"), varOleStr, u"abcd"},
      {Variant::FromAnsiString("ab"), Variant::FromAnsiString("cd"), varString, u"abcd"},
      {Variant::FromAnsiString("ab"), Variant(u"cd"), varUString, u"abcd"},
      {Variant(u"1"), Variant(2), varDouble, u"3"},  // text with a number adds numerically
      {Variant(2), Variant(u"1"), varDouble, u"3"},
      {Variant(u"1"), Variant(Currency::FromScaled(5000)), varCurrency, u"1.5"},
      {Variant(true), Variant(1), varInteger, u"0"},
      {Variant(), Variant(5), varInteger, u"5"},
      {Variant(u"x"), Variant(), varUString, u"x"},
      {Variant(), Variant(), varEmpty, u""},
      {Null(), Variant(1), varNull, u""},
      {Variant(u"x"), Null(), varNull, u""},
      {Variant::FromDateTime(day), Variant(1), varDate, u"3/6/2026"},
      {Variant::FromDateTime(day), Variant(0.5), varDate, u"3/5/2026 12:00:00 PM"},
      {bcd(u"0.1"), bcd(u"0.2"), VarFMTBcd(), u"0.3"},
      {bcd(u"1.5"), Variant(2), VarFMTBcd(), u"3.5"},
      {bcd(u"1.5"), Variant(-1.75), VarFMTBcd(), u"-0.25"},
      {bcd(u"99999999999999999999"), Variant(1), VarFMTBcd(), u"100000000000000000000"},
      {VarSQLTimeStampCreate(day), Variant(1), VarSQLTimeStamp(), u"3/6/2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " + " + testing::PrintToString(c.b));
    const Variant sum = c.a + c.b;
    // Comparing type names rather than codes makes a mismatch readable in the failure message.
    EXPECT_EQ(VarTypeAsText(VarType(sum)), VarTypeAsText(c.type));
    EXPECT_EQ(VarToStr(sum, variantEnUS()), c.text);
  }
}

TEST(VariantAdd, ErrorsAndSummaries) {
  EXPECT_EQ(errorOf([] { (void)(Variant(u"abc") + Variant(1)); }), castError("UnicodeString", "Double"));
  EXPECT_EQ(errorOf([] { (void)(VarArrayOf({1}) + Variant(1)); }),
            u"EVariantInvalidOpError: Invalid variant operation");
  // Currency has no wider type to move to, so one step past the largest scaled value raises. The
  // message names no types, unlike the conversion overflows.
  EXPECT_EQ(errorOf([] { (void)(Variant(Currency::FromScaled(kInt64Max)) + Variant(Currency::FromScaled(1))); }),
            u"EVariantOverflowError: Variant overflow");

  // A summary starts empty and adds field values; decimals stay exact.
  Variant total;
  // The first addition meets an Empty total and takes over the decimal type. Ten times 0.1 is then
  // exactly 1, where a binary double would end at 0.9999999999999999.
  for (int i = 0; i < 10; ++i) total += bcd(u"0.1");
  EXPECT_EQ(VarCompareValue(total, Variant(1)), vrEqual);
  EXPECT_EQ(VarToStr(total, variantPtBR()), u"1");
  Variant money;
  // A scaled 100 is 0.01, so a thousand additions give 10, stored as 100000.
  for (int i = 0; i < 1000; ++i) money += Variant(Currency::FromScaled(100));  // 0.01
  EXPECT_EQ(money.AsCurrency().value, 100000);
  // One Null makes the whole sum Null.
  Variant withNull = Variant(1) + Null() + Variant(2);
  EXPECT_TRUE(VarIsNull(withNull));
}

// --- arrays ----------------------------------------------------------------------------------

TEST(VariantArray, TypedArraysConvertWhatTheyStore) {
  // Bounds are inclusive: {1, 3} makes three elements, numbered 1 to 3. Integer elements start as
  // 0, not as Empty.
  Variant a = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(VarType(a[i]), varInteger);
    EXPECT_EQ(a[i].AsInteger(), 0);
  }
  // The value comes before the index. The text "7" is converted to the array's element type on the
  // way in, so reading it back gives an Integer.
  VarArrayPut(a, Variant(u"7"), 2);
  EXPECT_EQ(VarType(a[2]), varInteger);
  EXPECT_EQ(a[2].AsInteger(), 7);
  // A failed conversion must leave the element as it was, which the next check confirms: it still
  // holds 0.
  EXPECT_EQ(errorOf([&] { VarArrayPut(a, Variant(u"x"), 3); }), castError("UnicodeString", "Integer"));
  EXPECT_EQ(a[3].AsInteger(), 0);

  const String badIndex = u"EVariantBadIndexError: Variant or safe array index out of bounds";
  EXPECT_EQ(errorOf([&] { (void)a[0]; }), badIndex);
  EXPECT_EQ(errorOf([&] { (void)a[4]; }), badIndex);
  EXPECT_EQ(errorOf([&] { VarArrayPut(a, Variant(1), 4); }), badIndex);
  // Dimensions count from 1, and asking for one the array doesn't have raises the same error as an
  // index outside the bounds.
  EXPECT_EQ(errorOf([&] { VarArrayHighBound(a, 2); }), badIndex);

  // Elements report the array's type even before anything is stored, and the integer 12 is kept as
  // the text "12".
  Variant s = VarArrayCreate({0, 1}, varOleStr);
  EXPECT_EQ(VarType(s[0]), varOleStr);
  VarArrayPut(s, Variant(12), 1);
  EXPECT_EQ(VarType(s[1]), varOleStr);
  EXPECT_EQ(VarToStr(s[1]), u"12");
}

TEST(VariantArray, CopiesAreIndependent) {
  // VarArrayOf numbers from 0 and keeps the type of each item, so Integer, text and Null can sit
  // side by side.
  Variant a = VarArrayOf({1, u"two", Null()});
  EXPECT_EQ(VarType(a), varArray | varVariant);
  EXPECT_EQ(VarArrayLowBound(a, 1), 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(VarType(a[0]), varInteger);
  EXPECT_EQ(VarType(a[1]), varUString);
  EXPECT_TRUE(VarIsNull(a[2]));

  // A copied array must not share elements with its source: changes and resizes of `b` below leave
  // `a` with its 1 and its upper bound of 2.
  Variant b = a;
  VarArrayPut(b, Variant(u"changed"), 0);
  EXPECT_EQ(VarToStr(b[0]), u"changed");
  EXPECT_EQ(a[0].AsInteger(), 1);
  // The argument is the new upper bound, not a count: 4 gives five elements, and the added ones
  // are Empty in a Variant array. Likewise 0 below leaves one element.
  VarArrayRedim(b, 4);
  EXPECT_EQ(VarArrayHighBound(b, 1), 4);
  EXPECT_TRUE(VarIsEmpty(b[4]));
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  VarArrayRedim(b, 0);
  EXPECT_EQ(VarArrayHighBound(b, 1), 0);

  // An upper bound one below the lower is the accepted way to write an array without elements; {3,
  // 1} in the next test is further apart and raises.
  Variant empty = VarArrayCreate({5, 4}, varVariant);
  EXPECT_EQ(VarArrayLowBound(empty, 1), 5);
  EXPECT_EQ(VarArrayHighBound(empty, 1), 4);
}

TEST(VariantArray, MisuseRaises) {
  const String notArray = u"EVariantError: Variant is not an array";
  // Asking for the dimension count is the one query that accepts a non-array, answering 0; bounds,
  // indexing and storing raise.
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
  EXPECT_EQ(errorOf([] { VarArrayLowBound(Variant(1), 1); }), notArray);
  EXPECT_EQ(errorOf([] { (void)Variant(u"abc")[0]; }), notArray);
  Variant n = Null();
  EXPECT_EQ(errorOf([&] { VarArrayPut(n, Variant(1), 0); }), notArray);
  // Bounds come as low and high pairs. A lone bound, a second dimension, a reversed range and an
  // element type that cannot hold values are refused in turn.
  EXPECT_THROW(VarArrayCreate({0}, varInteger), EVariantError);
  EXPECT_THROW(VarArrayCreate({0, 1, 0, 1}, varInteger), EVariantError);
  EXPECT_THROW(VarArrayCreate({3, 1}, varInteger), EVariantError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantError);
  EXPECT_EQ(errorOf([] { VarToStr(VarArrayOf({1})); }), castError("Array Variant", "UnicodeString"));
}

TEST(VariantByRef, ReadsSeeTheTarget) {
  // `ref` sees later changes of `target`, including changes of type, so `target` has to outlive
  // it.
  Variant target = 5;
  const Variant ref = Variant::ByRef(target);
  // VarType describes the reference itself, while VarIsStr, VarIsNull, the conversions and the
  // operators look through it to the target.
  EXPECT_EQ(VarType(ref), varByRef | varVariant);
  EXPECT_EQ(VarTypeAsText(VarType(ref)), u"ByRef Variant");
  EXPECT_TRUE(VarIsByRef(ref));
  EXPECT_EQ(ref.AsInteger(), 5);
  target = u"abc";
  EXPECT_TRUE(VarIsStr(ref));
  EXPECT_EQ(VarToStr(ref), u"abc");
  EXPECT_TRUE(ref == Variant(u"abc"));
  target = Null();
  EXPECT_TRUE(VarIsNull(ref));
  EXPECT_EQ(VarToStr(ref), u"");
}

// --- custom types --------------------------------------------------------------------------------

TEST(VariantSQLTimeStamp, ConvertsLikeADate) {
  // The last field is 45 so that a conversion dropping the part below a second would show up in
  // the checks below.
  const TSQLTimeStamp stamp{2026, 3, 5, 14, 7, 9, 45};
  const Variant v = VarSQLTimeStampCreate(stamp);
  EXPECT_TRUE(VarIsSQLTimeStamp(v));
  EXPECT_FALSE(VarIsSQLTimeStamp(Variant::FromDateTime(1)));
  EXPECT_EQ(VarToSQLTimeStamp(v), stamp);
  EXPECT_EQ(v.AsDateTime(), EncodeDateTime(2026, 3, 5, 14, 7, 9, 45));
  // The way back from a day fraction has to land on exactly the same fields, the last one
  // included.
  EXPECT_EQ(VarToSQLTimeStamp(Variant::FromDateTime(EncodeDateTime(2026, 3, 5, 14, 7, 9, 45))), stamp);
  EXPECT_EQ(VarToSQLTimeStamp(VarAsType(Variant(u"05/03/2026 14:07:09"), VarSQLTimeStamp(), variantPtBR())),
            (TSQLTimeStamp{2026, 3, 5, 14, 7, 9, 0}));
  EXPECT_EQ(VarType(VarAsType(v, varDate)), varDate);
  EXPECT_EQ(errorOf([] { VarAsType(Null(), VarSQLTimeStamp()); }), castError("Null", "SQLTimeStampVariantType"));
  // Boolean has no conversion to a timestamp and is refused, rather than passing through its
  // numeric value as a day count.
  EXPECT_EQ(errorOf([] { VarToSQLTimeStamp(Variant(true)); }), castError("Boolean", "SQLTimeStampVariantType"));
}

TEST(VariantFMTBcd, DecimalTextPrecisionAndScale) {
  // The stored value uses a point and has no superfluous leading zeros or sign on zero, while
  // trailing zeros stay. Precision counts the digits without a lone zero before the separator:
  // "-0,05" has precision 2 and scale 2, ",5" has 1 and 1. Zero itself counts as one digit.
  struct Case {
    const char16_t* text;
    const char16_t* value;
    Word precision, scale;
  } cases[] = {
      {u"123,456", u"123.456", 6, 3},  {u"-0,05", u"-0.05", 2, 2}, {u"  42 ", u"42", 2, 0},
      {u"000,10", u"0.10", 2, 2},      {u"-0", u"0", 1, 0},         {u",5", u"0.5", 1, 1},
  };
  for (const Case& c : cases) {
    TBcd b;
    ASSERT_TRUE(TryStrToBcd(c.text, b, variantPtBR())) << StringToUtf8(c.text);
    EXPECT_EQ(b.Value, c.value);
    EXPECT_EQ(b.Precision, c.precision) << StringToUtf8(c.text);
    EXPECT_EQ(b.Scale, c.scale) << StringToUtf8(c.text);
  }
  TBcd b;
  // Under pt-BR the point is not a decimal separator, so "1.5" is refused, as are exponents, a
  // bare sign and a second separator. The Try form returns false where StrToBcd raises.
  for (const char16_t* bad : {u"", u"-", u"1.5", u"1,2,3", u"1e5", u"abc"})
    EXPECT_FALSE(TryStrToBcd(bad, b, variantPtBR())) << StringToUtf8(bad);
  EXPECT_EQ(errorOf([] { StrToBcd(u"x1", variantPtBR()); }), u"EConvertError: 'x1' is not a valid BCD value");

  // The arguments are total precision and scale. Digits beyond the scale are rounded, and missing
  // ones are filled with zeros, as 7 becomes 7.000.
  EXPECT_EQ(NormalizeBcd(StrToBcd(u"123.456", variantEnUS()), 10, 2).Value, u"123.46");
  EXPECT_EQ(NormalizeBcd(StrToBcd(u"-0.125", variantEnUS()), 10, 2).Value, u"-0.13");  // half away from zero
  EXPECT_EQ(NormalizeBcd(StrToBcd(u"7", variantEnUS()), 10, 3).Value, u"7.000");
  // Precision 5 with scale 2 leaves three digits before the point, and 12345.6 needs five.
  EXPECT_EQ(errorOf([] { NormalizeBcd(StrToBcd(u"12345.6", variantEnUS()), 5, 2); }), u"EOverflow: BCD overflow");

  // Very large and very small doubles become plain digits, never an exponent.
  EXPECT_EQ(DoubleToBcd(1e20).Value, u"100000000000000000000");
  EXPECT_EQ(DoubleToBcd(1.5e-7).Value, u"0.00000015");
  EXPECT_EQ(DoubleToBcd(-2.5).Value, u"-2.5");
  EXPECT_EQ(BcdToDouble(StrToBcd(u"-2.5", variantEnUS())), -2.5);
  EXPECT_EQ(CurrToBcd(Currency::FromScaled(-12345)).Value, u"-1.2345");
  EXPECT_EQ(BcdToCurr(StrToBcd(u"1.23455", variantEnUS())).value, 12346);
  // 1000000000000000 times 10000 is 1e19, above the Int64 limit of about 9.22e18 that the scaled
  // value has to respect.
  EXPECT_EQ(errorOf([] { BcdToCurr(StrToBcd(u"1000000000000000", variantEnUS())); }), u"EOverflow: BCD overflow");
  // Comparison is by value, so a trailing zero makes no difference.
  EXPECT_EQ(BcdCompare(StrToBcd(u"1.50", variantEnUS()), StrToBcd(u"1.5", variantEnUS())), 0);
  EXPECT_EQ(BcdToStr(BcdAdd(StrToBcd(u"0.75", variantEnUS()), StrToBcd(u"-1", variantEnUS())), variantPtBR()), u"-0,25");
}

TEST(VariantFMTBcd, VariantConversions) {
  const Variant v = VarFMTBcdCreate(StrToBcd(u"123,456", variantPtBR()));
  EXPECT_TRUE(VarIsFMTBcd(v));
  EXPECT_EQ(VarType(v), VarFMTBcd());
  EXPECT_EQ(v.AsString(variantPtBR()), u"123,456");
  // 123.456 in ten-thousandths is 1234560; the Integer conversion below rounds the same value to
  // 123.
  EXPECT_EQ(v.AsCurrency().value, 1234560);
  EXPECT_EQ(v.AsInteger(), 123);
  EXPECT_EQ(v.AsDouble(), 123.456);
  EXPECT_EQ(VarToBcd(VarAsType(Variant(u"9,99"), VarFMTBcd(), variantPtBR())), StrToBcd(u"9.99", variantEnUS()));
  EXPECT_EQ(VarToBcd(Variant(Currency::FromScaled(5))).Value, u"0.0005");
  EXPECT_EQ(VarToBcd(Variant(-7)).Value, u"-7");
  // The double nearest to 1.005 lies slightly below it and would round to 1.00. Getting 1.01
  // requires turning it into the short decimal 1.005 first and rounding that half away from zero.
  EXPECT_EQ(VarToBcd(VarFMTBcdCreate(1.005, 18, 2)).Value, u"1.01");
  EXPECT_EQ(errorOf([] { VarToBcd(Null()); }), castError("Null", "FMTBcdVariantType"));
  EXPECT_EQ(errorOf([] { VarFMTBcdCreate(DoubleToBcd(1e30)).AsInt64(); }), overflowError("FMTBcdVariantType", "Int64"));
}

// Decimal text in the fixed and general forms: exact beyond a double's
// digits, rounded half away from zero to the precision, the settings'
// decimal separator.
TEST(VariantFMTBcd, TextInFixedAndGeneralForms) {
  // Fixed form switches to an exponent when the integer part has more digits than the precision:
  // 1234567.891 with precision 5 becomes 1,2346E6. General form does likewise, so 1234567.5 with
  // precision 4 becomes 1,235E6, and it drops trailing zeros. Fixed form pads to `digits` instead,
  // and 0.001 with two digits shows as 0,00.
  struct Case {
    const char16_t* value;
    TFloatFormat format;
    int precision, digits;
    const char16_t* text;
  } cases[] = {
      {u"12.5", TFloatFormat::ffFixed, 15, 2, u"12,50"},
      {u"-0.125", TFloatFormat::ffFixed, 15, 2, u"-0,13"},
      {u"0.001", TFloatFormat::ffFixed, 15, 2, u"0,00"},
      {u"0", TFloatFormat::ffFixed, 15, 2, u"0,00"},
      {u"1234567.891", TFloatFormat::ffFixed, 5, 2, u"1,2346E6"},
      {u"12345678901234567890.25", TFloatFormat::ffFixed, 30, 1, u"12345678901234567890,3"},
      {u"1234567.5", TFloatFormat::ffGeneral, 15, 0, u"1234567,5"},
      {u"1234567.5000", TFloatFormat::ffGeneral, 4, 0, u"1,235E6"},
      {u"0.00012", TFloatFormat::ffGeneral, 15, 0, u"0,00012"},
      {u"-12.3400", TFloatFormat::ffGeneral, 15, 0, u"-12,34"},
      {u"12345678901234567890", TFloatFormat::ffGeneral, 20, 0, u"12345678901234567890"},
  };
  // Values are parsed with en-US and shown with pt-BR, so an output with a point would mean the
  // given settings were ignored.
  for (const Case& c : cases)
    EXPECT_EQ(BcdToStrF(StrToBcd(c.value, variantEnUS()), c.format, c.precision, c.digits, variantPtBR()), c.text)
        << StringToUtf8(c.value);
}

}  // namespace
}  // namespace rtl
