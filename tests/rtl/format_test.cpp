/*
 * Pins the exact text that number, currency and boolean conversions produce and accept, using
 * literal tables run under en-US and pt-BR settings. Many tests build a table of inputs and wanted
 * results, then loop over it, passing the settings explicitly so that rows do not depend on
 * process state. Two tests go through the process-wide settings instead, and a scope object swaps
 * those in and puts the old ones back. Error cases run through one helper that turns a thrown
 * conversion error into its message. The last FloatToStrF tests compare two implementations with
 * each other, so the literal tables before them are what fix the right answer.
 */
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace rtl {
namespace {

// Built on the first call and then shared by reference for the rest of the run. A test that needs
// to change a field must work on its own copy, as NegativeCurrencyPatterns does, or later tests
// would see the change.
const TFormatSettings& formatEnUS() {
  static const TFormatSettings fs = TFormatSettings::Create(LOCALE_EN_US);
  return fs;
}

const TFormatSettings& formatPtBR() {
  static const TFormatSettings fs = TFormatSettings::Create(LOCALE_PT_BR);
  return fs;
}

// Replaces the process-wide settings for one test.
class ScopedFormatSettings {
 public:
  // The member initializer copies the current settings before the body replaces them; the other
  // way round, the destructor would restore the test's own settings.
  explicit ScopedFormatSettings(const TFormatSettings& fs) : saved_(FormatSettings()) { SetFormatSettings(fs); }
  // Restoring in the destructor means the old settings come back even when a fatal assertion
  // returns early or an exception leaves the test body.
  ~ScopedFormatSettings() { SetFormatSettings(saved_); }

 private:
  TFormatSettings saved_;
};

// Runs fn and returns the message of the EConvertError it throws. When nothing is thrown it
// returns a marker text that matches no expected message, so a missing error shows up as a failed
// comparison. Exceptions of unrelated types are not caught here and fail the test by themselves.
template <class Fn>
String convertErrorOf(Fn fn) {
  try {
    fn();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return u"<no EConvertError>";
}

// --- Format ------------------------------------------------------------------------

TEST(Format, IntegerConversions) {
  const auto& fs = formatEnUS();
  // The got fields are computed while the array is initialized, so a Format call that throws ends
  // the test before any row is compared. The rows show that precision pads digits and leaves the
  // sign out of the count (-42 with %.4d is -0042), and that the argument's width decides unsigned
  // and hex output: -1 as int gives eight F digits, as long long sixteen.
  struct Case {
    String got;
    const char16_t* want;
  } cases[] = {
      {Format(u"%d", {42}, fs), u"42"},
      {Format(u"%5d|", {42}, fs), u"   42|"},
      {Format(u"%-5d|", {42}, fs), u"42   |"},
      {Format(u"%.4d", {-42}, fs), u"-0042"},
      {Format(u"%d", {std::numeric_limits<int>::min()}, fs), u"-2147483648"},
      {Format(u"%d", {std::numeric_limits<long long>::min()}, fs), u"-9223372036854775808"},
      {Format(u"%d", {18446744073709551615ull}, fs), u"18446744073709551615"},
      {Format(u"%u", {-1}, fs), u"4294967295"},
      {Format(u"%u", {4000000000u}, fs), u"4000000000"},
      {Format(u"%x", {255}, fs), u"FF"},
      {Format(u"%X", {255}, fs), u"FF"},
      {Format(u"%.4x", {255}, fs), u"00FF"},
      {Format(u"%x", {-1}, fs), u"FFFFFFFF"},
      {Format(u"%x", {-1LL}, fs), u"FFFFFFFFFFFFFFFF"},
      {Format(u"%D", {7}, fs), u"7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, TextPointerAndLiterals) {
  const auto& fs = formatEnUS();
  const String owned = u"abc";
  // For text, precision is a maximum length (%.2s cuts abc to ab) while width is a minimum, padded
  // on the left unless a minus is given. A pointer prints as sixteen hex digits, so 0x1234 gets
  // twelve leading zeros. The last row shows that an argument no conversion uses is not an error.
  struct Case {
    String got;
    const char16_t* want;
  } cases[] = {
      {Format(u"%s", {owned}, fs), u"abc"},
      {Format(u"%s", {StringView(u"view")}, fs), u"view"},
      {Format(u"%.2s", {u"abc"}, fs), u"ab"},
      {Format(u"%5s|", {u"abc"}, fs), u"  abc|"},
      {Format(u"%-5s|", {u"abc"}, fs), u"abc  |"},
      {Format(u"%s", {Char(u'\u00e7')}, fs), u"\u00e7"},
      {Format(u"%s/%s", {true, false}, fs), u"True/False"},
      {Format(u"%s", {String(u"temp") + u"orary"}, fs), u"temporary"},
      {Format(u"%p", {reinterpret_cast<const void*>(0x1234)}, fs), u"0000000000001234"},
      {Format(u"100%% %d%%", {5}, fs), u"100% 5%"},
      {Format(u"no conversions", {}, fs), u"no conversions"},
      {Format(u"", {1}, fs), u""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, IndexesAndStars) {
  const auto& fs = formatEnUS();
  // Indexes count from zero, so %1 picks the second argument.
  EXPECT_EQ(Format(u"%1:s %0:s", {u"a", u"b"}, fs), u"b a");
  // After an index the following conversions continue from it.
  EXPECT_EQ(Format(u"%1:s %s", {u"a", u"b", u"c"}, fs), u"b c");
  // An explicit index can go back to an argument already used, which lets one argument fill two
  // places.
  EXPECT_EQ(Format(u"%0:s-%0:s", {u"x"}, fs), u"x-x");
  // A star takes its number from the argument list ahead of the value it applies to: here 5 is the
  // width and 42 the value.
  EXPECT_EQ(Format(u"%*d", {5, 42}, fs), u"   42");
  EXPECT_EQ(Format(u"%-*d|", {4, 7}, fs), u"7   |");
  // With two stars the order is width, precision, value. 3.14159 at three decimals is 3.142, five
  // characters, so three blanks fill the width of 8.
  EXPECT_EQ(Format(u"%*.*f", {8, 3, 3.14159}, fs), u"   3.142");
  // The index has to come before the minus and the width; the result is b followed by five blanks.
  EXPECT_EQ(Format(u"%1:-6s|", {u"a", u"b"}, fs), u"b     |");
}

TEST(Format, FloatConversions) {
  const auto& en = formatEnUS();
  const auto& pt = formatPtBR();
  // Without a precision, %f, %n and %m give two decimals, and %e gives fifteen significant digits.
  // In %e the precision counts all significant digits, not decimals: 12345 with %.3e is 1.23E+004.
  // Rounding comes before grouping and sign, so -999.999 carries to -1,000.00 and -0.001 loses its
  // minus. Currency values are in ten-thousandths: 12350 is 1.2350, a tie that goes up to 1.24.
  struct Case {
    String got;
    const char16_t* want;
  } cases[] = {
      {Format(u"%f", {1.0}, en), u"1.00"},
      {Format(u"%.0f", {2.5}, en), u"3"},         // halves away from zero
      {Format(u"%.1f", {2.25}, en), u"2.3"},
      {Format(u"%.2f", {-0.001}, en), u"0.00"},  // no sign on a rounded zero
      {Format(u"%f", {45.5}, pt), u"45,50"},
      {Format(u"%e", {1.0}, en), u"1.00000000000000E+000"},
      {Format(u"%.3e", {12345.0}, en), u"1.23E+004"},
      {Format(u"%.2e", {-0.000123}, en), u"-1.2E-004"},
      {Format(u"%g", {0.5}, en), u"0.5"},
      {Format(u"%g", {123.456}, en), u"123.456"},
      {Format(u"%n", {1234567.891}, en), u"1,234,567.89"},
      {Format(u"%n", {1234567.891}, pt), u"1.234.567,89"},
      {Format(u"%.0n", {1234.5}, en), u"1,235"},
      {Format(u"%n", {-999.999}, en), u"-1,000.00"},
      {Format(u"%m", {1234.5}, en), u"$1,234.50"},
      {Format(u"%m", {-1234.5}, en), u"($1,234.50)"},
      {Format(u"%m", {1234.5}, pt), u"R$ 1.234,50"},
      {Format(u"%m", {-1234.5}, pt), u"-R$ 1.234,50"},
      {Format(u"%.0m", {2.5}, en), u"$3"},
      {Format(u"%m", {Currency::FromScaled(12345000)}, pt), u"R$ 1.234,50"},
      {Format(u"%f", {Currency::FromScaled(12350)}, en), u"1.24"},
      {Format(u"%10.2f|", {3.14159}, en), u"      3.14|"},
      {Format(u"%f", {std::nan("")}, en), u"NAN"},
      {Format(u"%f", {-std::numeric_limits<double>::infinity()}, en), u"-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, NegativeCurrencyPatterns) {
  // A copy, because the loops below overwrite its fields and the en-US object is shared by other
  // tests.
  TFormatSettings fs = formatEnUS();
  fs.CurrencyString = u"$";
  // The position in the array is the NegCurrFormat value, so the order of the entries is part of
  // the test. For example, 0 puts the amount in parentheses and 8 puts the minus first and the
  // symbol last, after a blank.
  const char16_t* want[16] = {u"($1.50)", u"-$1.50", u"$-1.50", u"$1.50-",  u"(1.50$)",  u"-1.50$",
                              u"1.50-$",  u"1.50$-", u"-1.50 $", u"-$ 1.50", u"1.50 $-", u"$ 1.50-",
                              u"$ -1.50", u"1.50- $", u"($ 1.50)", u"(1.50 $)"};
  for (int i = 0; i < 16; ++i) {
    fs.NegCurrFormat = static_cast<Byte>(i);
    EXPECT_EQ(Format(u"%m", {-1.5}, fs), want[i]) << "NegCurrFormat " << i;
  }
  const char16_t* positive[4] = {u"$1.50", u"1.50$", u"$ 1.50", u"1.50 $"};
  // NegCurrFormat is still 15 from the loop above, which does not matter here because the amount
  // is positive.
  for (int i = 0; i < 4; ++i) {
    fs.CurrencyFormat = static_cast<Byte>(i);
    EXPECT_EQ(Format(u"%m", {1.5}, fs), positive[i]) << "CurrencyFormat " << i;
  }
}

TEST(Format, ErrorsNameTheFormat) {
  const auto& fs = formatEnUS();
  // Two messages are told apart: one for a malformed conversion or an argument of the wrong kind,
  // one for running out of arguments. No conversion happens between integers and floats, so 1.5
  // fails for %d and 1 fails for %f. A star needs an integer argument too, and a width as large as
  // 99999999 is refused rather than padded. The message quotes the whole format, not just the
  // conversion that failed.
  struct Case {
    const char16_t* fmt;
    std::vector<FormatArg> args;
    const char16_t* message;
  } cases[] = {
      {u"%d", {1.5}, u"Format '%d' invalid or incompatible with argument"},
      {u"%f", {1}, u"Format '%f' invalid or incompatible with argument"},
      {u"%s", {1}, u"Format '%s' invalid or incompatible with argument"},
      {u"%d", {u"1"}, u"Format '%d' invalid or incompatible with argument"},
      {u"%p", {1}, u"Format '%p' invalid or incompatible with argument"},
      {u"%x", {1.0}, u"Format '%x' invalid or incompatible with argument"},
      {u"%q", {1}, u"Format '%q' invalid or incompatible with argument"},
      {u"abc %", {1}, u"Format 'abc %' invalid or incompatible with argument"},
      {u"%5", {1}, u"Format '%5' invalid or incompatible with argument"},
      {u"%*d", {u"x", 1}, u"Format '%*d' invalid or incompatible with argument"},
      {u"%d %d", {1}, u"No argument for format '%d %d'"},
      {u"%5:s", {u"a"}, u"No argument for format '%5:s'"},
      {u"%*d", {}, u"No argument for format '%*d'"},
      {u"%99999999d", {1}, u"Format '%99999999d' invalid or incompatible with argument"},
  };
  for (const auto& c : cases) {
    // The arguments differ in number from row to row, so they are held in a vector and passed as a
    // span instead of a braced list.
    EXPECT_EQ(convertErrorOf([&] { Format(c.fmt, std::span<const FormatArg>(c.args), fs); }), c.message)
        << StringToUtf8(c.fmt);
  }
}

TEST(Format, DefaultOverloadUsesProcessSettings) {
  // Must stay alive for all three calls, since these overloads take no settings. Under en-US
  // settings the text 45,5 would be rejected, because a comma is not a decimal separator there.
  ScopedFormatSettings scope(formatPtBR());
  EXPECT_EQ(Format(u"%.1f", {45.5}), u"45,5");
  EXPECT_EQ(FloatToStr(45.5), u"45,5");
  EXPECT_EQ(StrToFloat(u"45,5"), 45.5);
}

// --- integers ----------------------------------------------------------------------

TEST(IntegerText, IntToStrAndIntToHex) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-5), u"-5");
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), u"-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  // The digit count is a minimum: six hex digits are kept although only 2 are asked for.
  EXPECT_EQ(IntToHex(0xABCDEF, 2), u"ABCDEF");
  EXPECT_EQ(IntToHex(-1, 2), u"FFFFFFFF");
  // The Int64 type of the argument selects the 64-bit form, giving sixteen digits where the int
  // call above gives eight.
  EXPECT_EQ(IntToHex(Int64{-1}, 2), u"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(Int64{0x1234567890}, 12), u"001234567890");
}

TEST(IntegerText, StrToIntAcceptsThePlatformSyntax) {
  // Hex text may fill all 32 bits and is then taken as a bit pattern, so $FFFFFFFF is -1, while
  // decimal text must fit the signed range. A minus also works before hex: -$10 is -16. Leading
  // blanks are allowed here; trailing ones are in the rejected list of the next test.
  struct Case {
    const char16_t* text;
    int want;
  } cases[] = {
      {u"123", 123},        {u"  42", 42},        {u"-17", -17},       {u"+5", 5},
      {u"$FF", 255},        {u"$ff", 255},        {u"0x1A", 26},       {u"0X1a", 26},
      {u"-$10", -16},       {u"$FFFFFFFF", -1},   {u"007", 7},         {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.want) << StringToUtf8(c.text);
    // No row expects 0, so the comparison below can only pass if TryStrToInt stored its result.
    int v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v));
    EXPECT_EQ(v, c.want);
  }
}

TEST(IntegerText, StrToIntRejectsWithThePlatformMessage) {
  // Covers the values just outside the signed range (2147483648 and -2147483649), a hex number
  // that needs a 33rd bit ($100000000), prefixes and signs with no digits after them, and a
  // full-width digit, which shows that not every Unicode digit counts.
  for (const char16_t* text : {u"", u" ", u"12 ", u"2147483648", u"-2147483649", u"1.5", u"abc", u"$", u"0x",
                               u"$100000000", u"-", u"1 2", u"\uff11"}) {
    EXPECT_EQ(convertErrorOf([&] { StrToInt(text); }), u"'" + String(text) + u"' is not a valid integer value");
    int v = 99;
    EXPECT_FALSE(TryStrToInt(text, v));
    EXPECT_EQ(StrToIntDef(text, -7), -7);
  }
}

TEST(IntegerText, Int64Range) {
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), std::numeric_limits<Int64>::min());
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  // This is 2 to the power 32, one more than 32 bits can hold, so a parser that narrows along the
  // way would return 0.
  EXPECT_EQ(StrToInt64(u"4294967296"), 4294967296LL);
  // One above the Int64 maximum. The hex text in the next check needs 65 bits, so both overflow
  // and give the default.
  EXPECT_EQ(StrToInt64Def(u"9223372036854775808", 3), 3);
  EXPECT_EQ(StrToInt64Def(u"$10000000000000000", 3), 3);
  EXPECT_EQ(convertErrorOf([] { StrToInt64(u"x1"); }), u"'x1' is not a valid integer value");
}

// --- FloatToStr / FloatToStrF ---------------------------------------------------------

TEST(FloatToStr, FifteenSignificantDigits) {
  // The value is rounded to fifteen significant digits and trailing zeros are dropped, so 0.1 +
  // 0.2, stored slightly above 0.3, prints as 0.3. Plain notation ends where the rounded number
  // needs more than fifteen integer digits: 999999999999999.9 rounds up to 1E15. On the small side
  // 0.00001 is still plain and 0.000001 becomes 1E-6. Negative zero prints without a sign.
  struct Case {
    double value;
    const char16_t* en;
    const char16_t* pt;
  } cases[] = {
      {0.0, u"0", u"0"},
      {-0.0, u"0", u"0"},
      {45.5, u"45.5", u"45,5"},
      {-45.5, u"-45.5", u"-45,5"},
      {1523.0, u"1523", u"1523"},
      {0.1, u"0.1", u"0,1"},
      {0.1 + 0.2, u"0.3", u"0,3"},
      {1.0 / 3.0, u"0.333333333333333", u"0,333333333333333"},
      {2.0 / 3.0, u"0.666666666666667", u"0,666666666666667"},
      {1234567.125, u"1234567.125", u"1234567,125"},
      {123456789012345.0, u"123456789012345", u"123456789012345"},
      {999999999999999.9, u"1E15", u"1E15"},
      {1e15, u"1E15", u"1E15"},
      {1e20, u"1E20", u"1E20"},
      {-2.5e100, u"-2.5E100", u"-2,5E100"},
      {1.5e-10, u"1.5E-10", u"1,5E-10"},
      {0.0001, u"0.0001", u"0,0001"},
      {0.00001, u"0.00001", u"0,00001"},
      {0.000001, u"1E-6", u"1E-6"},
      {std::numeric_limits<double>::max(), u"1.79769313486232E308", u"1,79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324", u"4,94065645841247E-324"},
      {std::nan(""), u"NAN", u"NAN"},
      {std::numeric_limits<double>::infinity(), u"INF", u"INF"},
      {-std::numeric_limits<double>::infinity(), u"-INF", u"-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStr(c.value, formatEnUS()), c.en) << c.value;
    EXPECT_EQ(FloatToStr(c.value, formatPtBR()), c.pt) << c.value;
  }
}

TEST(FloatToStr, TextReadsBackToTheSameFifteenDigits) {
  for (double v : {45.5, -1.25e-7, 3.14159265358979, 1e300, 123456.789, 0.1 + 0.2}) {
    for (const TFormatSettings* fs : {&formatEnUS(), &formatPtBR()}) {
      String text = FloatToStr(v, *fs);
      // Compares texts rather than numbers, because fifteen digits need not identify a double: 0.1
      // + 0.2 prints as 0.3, which reads back as a different value but prints the same again.
      EXPECT_EQ(FloatToStr(StrToFloat(text, *fs), *fs), text);
    }
  }
}

TEST(FloatToStrF, EachFormat) {
  using F = TFloatFormat;
  // The meaning of digits depends on the format. For fixed, number and currency it is the count of
  // decimals; for exponent, and for general once it switches to exponent form, it is the minimum
  // count of exponent digits, so 2 gives E+03 and 0 gives E-4. Precision is applied before the
  // decimals: at 4 digits 1234.5678 is already 1235, and the two decimals are then zeros.
  struct Case {
    double value;
    F format;
    int precision, digits;
    const char16_t* en;
    const char16_t* pt;
  } cases[] = {
      {1234.5678, F::ffFixed, 15, 2, u"1234.57", u"1234,57"},
      {0.5, F::ffFixed, 15, 0, u"1", u"1"},
      {-0.5, F::ffFixed, 15, 0, u"-1", u"-1"},
      {0.125, F::ffFixed, 15, 2, u"0.13", u"0,13"},
      {1e20, F::ffFixed, 15, 2, u"1E20", u"1E20"},
      {1234.5678, F::ffFixed, 4, 2, u"1235.00", u"1235,00"},  // precision rounds first
      {1234.5678, F::ffFixed, 3, 2, u"1.23E3", u"1,23E3"},    // too many integer digits
      {1234567.891, F::ffNumber, 15, 2, u"1,234,567.89", u"1.234.567,89"},
      {-123.0, F::ffNumber, 15, 0, u"-123", u"-123"},
      {1234.5678, F::ffExponent, 5, 2, u"1.2346E+03", u"1,2346E+03"},
      {0.00012, F::ffExponent, 3, 0, u"1.20E-4", u"1,20E-4"},
      {0.0, F::ffExponent, 3, 2, u"0.00E+00", u"0,00E+00"},
      {1234.5678, F::ffGeneral, 6, 0, u"1234.57", u"1234,57"},
      {1234.5678, F::ffGeneral, 3, 2, u"1.23E03", u"1,23E03"},
      {1234.5, F::ffCurrency, 15, 2, u"$1,234.50", u"R$ 1.234,50"},
      {-1234.5, F::ffCurrency, 15, 2, u"($1,234.50)", u"-R$ 1.234,50"},
      {std::nan(""), F::ffCurrency, 15, 2, u"NAN", u"NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, formatEnUS()), c.en) << c.value;
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, formatPtBR()), c.pt) << c.value;
  }
}

// Values whose shortest digits (the fewest that read back as the value) and
// 18 significant digits round differently, or that sit at the edges of a
// double's range: each text is the 18 digits rounded where the format cuts.
TEST(FloatToStrF, DigitsAreTheLongFormRounded) {
  using F = TFloatFormat;
  // The smallest positive double. Its shortest digits are just 5E-324, while the long form gives
  // 4.94065645841247E-324 at fifteen digits, so it shows clearly which digits were used.
  const double denormal = std::numeric_limits<double>::denorm_min();
  const double smallest = std::numeric_limits<double>::min();
  // Digits beyond the precision come out as zeros, never as more of the stored value: -98765.4321
  // at precision 6 is 98765.4, and three decimals make it 98,765.400. With 0.1 + 0.2, sixteen
  // digits end in a zero that general format drops, giving 0.3, whereas seventeen reach the final
  // 4.
  struct Case {
    double value;
    F format;
    int precision, digits;
    const char16_t* en;
  } cases[] = {
      // 1.005 is 1.00499999999999989...: two decimals give 1.00, not 1.01.
      {1.005, F::ffFixed, 15, 2, u"1.00"},
      {-1.005, F::ffNumber, 15, 2, u"-1.00"},
      {2.675, F::ffCurrency, 15, 2, u"$2.67"},
      {1.005, F::ffGeneral, 3, 0, u"1"},
      {1.005, F::ffGeneral, 4, 0, u"1.005"},
      {0.125, F::ffFixed, 15, 2, u"0.13"},
      {0.1 + 0.2, F::ffGeneral, 15, 0, u"0.3"},
      {0.1 + 0.2, F::ffGeneral, 17, 0, u"0.30000000000000004"},
      {0.1 + 0.2, F::ffGeneral, 16, 0, u"0.3"},
      {0.1, F::ffGeneral, 18, 0, u"0.100000000000000006"},
      {1.0 / 3.0, F::ffFixed, 15, 18, u"0.333333333333333000"},
      {123456789012345.0, F::ffGeneral, 15, 0, u"123456789012345"},
      {1234567890123456.0, F::ffGeneral, 15, 0, u"1.23456789012346E15"},
      {-98765.4321, F::ffNumber, 15, 3, u"-98,765.432"},
      {-98765.4321, F::ffNumber, 6, 3, u"-98,765.400"},
      // 1e23 is stored as 9.9999999999999992e22.
      {1e23, F::ffGeneral, 15, 0, u"1E23"},
      {1e23, F::ffFixed, 15, 2, u"1E23"},
      {1e23, F::ffExponent, 15, 2, u"1.00000000000000E+23"},
      {9.999999999999999e22, F::ffGeneral, 15, 0, u"1E23"},
      {-1e300, F::ffGeneral, 15, 0, u"-1E300"},
      {1e14, F::ffFixed, 15, 0, u"100000000000000"},
      {1e15, F::ffFixed, 15, 0, u"1E15"},
      {-std::numeric_limits<double>::max(), F::ffNumber, 15, 2, u"-1.79769313486232E308"},
      // Below the normal range the shortest digits are far coarser.
      {denormal, F::ffGeneral, 15, 0, u"4.94065645841247E-324"},
      {-denormal * 3, F::ffExponent, 4, 2, u"-1.482E-323"},
      {1e-310, F::ffGeneral, 15, 0, u"9.99999999999997E-311"},
      {smallest, F::ffGeneral, 15, 0, u"2.2250738585072E-308"},
      {-0.0, F::ffFixed, 15, 2, u"0.00"},
      {-0.0, F::ffCurrency, 15, 2, u"$0.00"},
      {std::nan(""), F::ffGeneral, 15, 0, u"NAN"},
      {-std::numeric_limits<double>::infinity(), F::ffFixed, 15, 2, u"-INF"},
      {std::numeric_limits<double>::infinity(), F::ffNumber, 15, 2, u"INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, formatEnUS()), c.en)
        << c.value << " format " << int(c.format) << " precision " << c.precision << " digits " << c.digits;
}

// Every form, precision and digit count that the short ways answer, over
// values at the places where shortest digits and the long form part:
// rounding at a half, a digit count just at the precision, powers of ten and
// the numbers just under them, the ends of a double's range, and both
// separators' settings. The short ways must give the long way's text.
TEST(FloatToStrF, ShortWaysGiveTheLongWaysText) {
  using F = TFloatFormat;
  // Negative zero, NaN and both infinities are included because a short way has to answer them, or
  // pass them on, with exactly the same text.
  const double values[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.375, 1.005, 2.675, 1.115, 0.045, -0.045,
      45.5, 1523.0, 1234.5678, -1234.5678, 0.1, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 999.9995, 999999.5, 9.5,
      99.95, 0.0001, 0.00001, 0.000015, 1.5e-10, 123456789012345.0, 999999999999999.9, 1234567890123456.0,
      1e14, 1e15, 1e16, 1e20, 1e22, 1e23, -2.5e100, 1e300, 0.1e-4, 12345.678901234567, 3.14159265358979,
      100.0, 10.0, 1000000.0, -98765.4321, 7e-5, 0.99999999999999989, 9.999999999999999e22,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), 1e-310, std::numeric_limits<double>::epsilon(),
      std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      // Whole numbers of tenths to 10^-15 with 15 digits or about as many,
      // and values just past 15 digits or just off such a number.
      123456789012.345, -0.000123456789012345, 999999999999999.0, 99999999999999.95, 999999999999999.5,
      0.1234567890123456, 1e-15, 1.5e-15, 1.0000000000000002, 0.30000000000000004, 4503599627370495.5,
      40.5, -3.25, 1234567.125, 0.07, 8.2, 1e-16};
  // Together with the loops below this gives 1200 comparisons for one value: two settings, five
  // formats, twelve precisions and ten digit counts. Extremes such as precision 0 or 19 and digits
  // -1 or 20 only have to be treated alike by both ways. The assertion is fatal, so the first
  // mismatch stops the run instead of flooding the log.
  const F formats[] = {F::ffGeneral, F::ffExponent, F::ffFixed, F::ffNumber, F::ffCurrency};
  for (const TFormatSettings* fs : {&formatEnUS(), &formatPtBR()})
    for (double v : values)
      for (F f : formats)
        for (int precision : {0, 1, 2, 3, 5, 7, 10, 14, 15, 16, 18, 19})
          for (int digits : {-1, 0, 1, 2, 3, 4, 6, 15, 18, 20})
            ASSERT_EQ(FloatToStrF(v, f, precision, digits, *fs), detail::FloatToStrFLongWay(v, f, precision, digits, *fs))
                << v << " format " << int(f) << " precision " << precision << " digits " << digits;
}

// Random doubles of every magnitude (any bit pattern), and random amounts
// with two to four decimals as a grid shows them: the short ways against
// the long way, from a fixed seed.
TEST(FloatToStrF, ShortWaysAgreeOnRandomValues) {
  using F = TFloatFormat;
  // The generator's sequence is fixed by the C++ standard, but the distributions' use of it is
  // not, so another standard library may test different values from the same seed.
  std::mt19937_64 random(20261216);
  // formatOf draws 0 to 4 and is cast straight to TFloatFormat, so it relies on the five formats
  // having those values.
  std::uniform_int_distribution<int> precisionOf(1, 18), digitsOf(0, 18), formatOf(0, 4), scaleOf(0, 4);
  std::uniform_int_distribution<long long> cents(-10000000000LL, 10000000000LL);
  // Divisors for the whole-number draw: 1234567 over 100 becomes 12345.67. The largest divisor,
  // 10000, leaves at most four decimals.
  const double scales[] = {1, 10, 100, 1000, 10000};
  for (int k = 0; k < 200000; ++k) {
    double v;
    if (k % 2) {
      // Odd rounds use 64 raw bits as a double, which also reaches subnormals, infinities and NaN.
      // A NaN does no harm because texts are compared, not numbers.
      const std::uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
    } else {
      v = static_cast<double>(cents(random)) / scales[scaleOf(random)];
    }
    const F f = static_cast<F>(formatOf(random));
    // Two rounds out of three use precision 15, and then nothing is drawn for it. Adding, removing
    // or reordering a draw therefore changes the values of all later rounds.
    const int precision = k % 3 ? 15 : precisionOf(random);
    const int digits = digitsOf(random);
    // Taking k modulo 4 rather than 2 gives both settings both kinds of value: remainders 0 and 1
    // use pt-BR, 2 and 3 en-US, and each pair holds one even and one odd round.
    const TFormatSettings& fs = k % 4 < 2 ? formatPtBR() : formatEnUS();
    ASSERT_EQ(FloatToStrF(v, f, precision, digits, fs), detail::FloatToStrFLongWay(v, f, precision, digits, fs))
        << v << " format " << int(f) << " precision " << precision << " digits " << digits;
  }
}

// --- FormatFloat / FormatCurr -----------------------------------------------------------

TEST(FormatFloat, PictureLanguage) {
  // A 0 in the picture forces a digit and a # shows one only if needed: 0.5 in #.## is .5, and 0
  // in # is empty. The value is rounded before a section is picked, so 0.4 lands in the zero
  // section. A negative section supplies its own marks and gets no automatic minus, but a fallback
  // to the first section does. Literals keep their place among the digits (123-456), and % does
  // not scale. In 00.0E+0 two integer digits lower the exponent by one, so 12345 is 12.3E+3.
  struct Case {
    const char16_t* picture;
    double value;
    const char16_t* want;
  } cases[] = {
      {u"0.00", 1234.5, u"1234.50"},
      {u"#,##0.00", 1234567.891, u"1,234,567.89"},
      {u"#,##0.00", 0.5, u"0.50"},
      {u"#,##0", 999999.5, u"1,000,000"},
      {u"#.##", 0.5, u".5"},
      {u"#", 0.0, u""},
      {u"0", 0.4, u"0"},
      {u"0", 2.5, u"3"},
      {u"0", -2.5, u"-3"},
      {u"0.##", 1.0, u"1"},
      {u"0.0#", 1.5, u"1.5"},
      {u"0.0#", 1.257, u"1.26"},
      {u"000", 7.0, u"007"},
      {u"0,000", 5.0, u"0,005"},
      {u"#,##0", -1234.0, u"-1,234"},
      {u"0.00", -0.001, u"0.00"},
      {u"0.00", 1e-20, u"0.00"},
      {u"0.0000000000000000000", 0.1, u"0.1000000000000000000"},  // 15 significant digits
      {u"0", 1e20, u"100000000000000000000"},
      {u"000-000", 123456.0, u"123-456"},
      {u"0%", 50.0, u"50%"},
      {u"'Total: '0.00", 5.0, u"Total: 5.00"},
      {u"\"#0;\"0", 5.0, u"#0;5"},  // quoted text is not picture
      {u"0.00 'kg'", 2.0, u"2.00 kg"},
      {u".00", 12.5, u"12.50"},
      // Sections: positive; negative; zero. An empty section falls back to the first.
      {u"#,##0;(#,##0)", -1234.0, u"(1,234)"},
      {u"#,##0;(#,##0)", 1234.0, u"1,234"},
      {u"#,##0;(#,##0);Zero", 0.0, u"Zero"},
      {u"#,##0;(#,##0);Zero", 0.4, u"Zero"},  // rounds to zero
      {u"#,##0;(#,##0);Zero", -0.4, u"Zero"},
      {u"0.00;;Zero", -1.5, u"-1.50"},
      {u"0.00;(0.00)", -0.001, u"0.00"},
      {u"0.00;(0.00)", 0.0, u"0.00"},
      // Scientific.
      {u"0.00E+00", 12345.0, u"1.23E+04"},
      {u"0.00E+00", 0.000123, u"1.23E-04"},
      {u"0.00E-00", 12345.0, u"1.23E04"},
      {u"0.00E-00", 0.000123, u"1.23E-04"},
      {u"0.00e+000", 12345.0, u"1.23e+004"},
      {u"00.0E+0", 12345.0, u"12.3E+3"},
      {u"0.###E+00", 1.5, u"1.5E+00"},
      {u"0.00E+00", 0.0, u"0.00E+00"},
      {u"0.00E+00", -12345.0, u"-1.23E+04"},
      // No picture, or special values: the general form.
      {u"", 45.5, u"45.5"},
      {u"0.00", std::nan(""), u"NAN"},
      {u"0.00", std::numeric_limits<double>::infinity(), u"INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.picture, c.value, formatEnUS()), c.want) << StringToUtf8(c.picture) << " " << c.value;
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
  // In a picture the comma and the point are roles, not characters: the comma asks for grouping,
  // the point marks the decimals, and the settings supply what is printed.
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891, formatPtBR()), u"1.234.567,89");
  // The currency symbol here is quoted literal text from the picture; it does not come from the
  // settings.
  EXPECT_EQ(FormatFloat(u"\"R$\" #,##0.00", 1234.5, formatPtBR()), u"R$ 1.234,50");
  EXPECT_EQ(FormatFloat(u"0.00E+00", 12345.0, formatPtBR()), u"1,23E+04");
  EXPECT_EQ(FormatFloat(u"", 45.5, formatPtBR()), u"45,5");
}

TEST(FormatCurr, ExactDecimals) {
  // The extremes have nineteen significant digits, more than a double can hold, so they print
  // correctly only if the amount never passes through floating point. The minimum also has no
  // positive counterpart in Int64, so its magnitude cannot be had by plain negation.
  const Currency max = Currency::FromScaled(std::numeric_limits<Int64>::max());
  const Currency min = Currency::FromScaled(std::numeric_limits<Int64>::min());
  EXPECT_EQ(FormatCurr(u"#,##0.00", Currency::FromScaled(12345678), formatEnUS()), u"1,234.57");
  EXPECT_EQ(FormatCurr(u"0.0000", max, formatEnUS()), u"922337203685477.5807");
  EXPECT_EQ(FormatCurr(u"#,##0.0000", min, formatEnUS()), u"-922,337,203,685,477.5808");
  // -1234550 is -123.4550, an exact tie at two decimals, and it rounds away from zero to -123.46.
  EXPECT_EQ(FormatCurr(u"#,##0.00", Currency::FromScaled(-1234550), formatEnUS()), u"-123.46");
  EXPECT_EQ(FormatCurr(u"#,##0.00;(#,##0.00)", Currency::FromScaled(-1234550), formatPtBR()), u"(123,46)");
  EXPECT_EQ(FormatCurr(u"", Currency::FromScaled(12345), formatPtBR()), u"1,2345");
}

TEST(CurrToStr, GeneralFormWithUpToFourDecimals) {
  // Trailing zeros are dropped, so 12345000 prints as 1234.5, while a single unit still shows all
  // four decimals as 0.0001.
  struct Case {
    Int64 scaled;
    const char16_t* en;
    const char16_t* pt;
  } cases[] = {
      {0, u"0", u"0"},
      {12345000, u"1234.5", u"1234,5"},
      {-1, u"-0.0001", u"-0,0001"},
      {std::numeric_limits<Int64>::max(), u"922337203685477.5807", u"922337203685477,5807"},
      {std::numeric_limits<Int64>::min(), u"-922337203685477.5808", u"-922337203685477,5808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrToStr(Currency::FromScaled(c.scaled), formatEnUS()), c.en);
    EXPECT_EQ(CurrToStr(Currency::FromScaled(c.scaled), formatPtBR()), c.pt);
  }
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345000), TFloatFormat::ffCurrency, 2, formatPtBR()), u"R$ 1.234,50");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345000), TFloatFormat::ffNumber, 1, formatEnUS()), u"1,234.5");
}

// --- text to numbers ---------------------------------------------------------------

TEST(StrToFloat, AcceptedTexts) {
  // Blanks are accepted on both sides, unlike in StrToInt. A number too small for a double,
  // 1e-400, reads as 0, whereas the too large 1e400 is in the rejected table below.
  struct Case {
    const char16_t* text;
    const TFormatSettings* fs;
    double want;
  } cases[] = {
      {u"45.5", &formatEnUS(), 45.5},      {u"45,5", &formatPtBR(), 45.5},      {u" 12 ", &formatEnUS(), 12.0},
      {u"-1.5E3", &formatEnUS(), -1500.0}, {u"2e-2", &formatEnUS(), 0.02},      {u"+.5", &formatEnUS(), 0.5},
      {u"5.", &formatEnUS(), 5.0},         {u"1e-400", &formatEnUS(), 0.0},     {u"000123.4500", &formatEnUS(), 123.45},
      {u"INF", &formatEnUS(), std::numeric_limits<double>::infinity()},
      {u"-inf", &formatPtBR(), -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToFloat(c.text, *c.fs), c.want) << StringToUtf8(c.text);
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(c.text, v, *c.fs));
  }
  // Kept out of the table because NaN is not equal to itself, so an equality check could not pass.
  EXPECT_TRUE(std::isnan(StrToFloat(u"NaN", formatEnUS())));
}

TEST(StrToFloat, RejectedTexts) {
  // Thousands separators are not accepted on input, not even the right one for the settings:
  // 1.234,5 fails under pt-BR although FormatFloat can write such text.
  struct Case {
    const char16_t* text;
    const TFormatSettings* fs;
  } cases[] = {
      {u"", &formatEnUS()},     {u"   ", &formatEnUS()},   {u"abc", &formatEnUS()},  {u"1e", &formatEnUS()},     {u"1.2.3", &formatEnUS()},
      {u"1e400", &formatEnUS()}, {u"--1", &formatEnUS()},  {u"1 2", &formatEnUS()},  {u".", &formatEnUS()},      {u"1,5", &formatEnUS()},
      {u"45.5", &formatPtBR()}, {u"1.234,5", &formatPtBR()}, {u"0x10", &formatEnUS()}, {u"INFX", &formatEnUS()}, {u"\u0661", &formatEnUS()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertErrorOf([&] { StrToFloat(c.text, *c.fs); }),
              u"'" + String(c.text) + u"' is not a valid floating point value");
    double v = 0;
    EXPECT_FALSE(TryStrToFloat(c.text, v, *c.fs));
    EXPECT_EQ(StrToFloatDef(c.text, -1.0, *c.fs), -1.0);
  }
}

TEST(StrToCurr, ExactWithHalfEvenAtTheFourthDecimal) {
  // A tie at the fourth decimal goes to the even neighbour, unlike output, which rounds ties away
  // from zero: 1.23455 is 12345.5 units and becomes 12346, 1.23445 is 12344.5 and becomes 12344.
  // Anything past the tie rounds up, as in 1.234451. Ties like these have no exact double, so the
  // decision has to be made on the decimal text.
  struct Case {
    const char16_t* text;
    const TFormatSettings* fs;
    Int64 scaled;
  } cases[] = {
      {u"1234.5678", &formatEnUS(), 12345678},
      {u"1234,5", &formatPtBR(), 12345000},
      {u"1.23455", &formatEnUS(), 12346},
      {u"1.23445", &formatEnUS(), 12344},
      {u"1.234451", &formatEnUS(), 12345},
      {u"0.00004", &formatEnUS(), 0},
      {u"0.00005", &formatEnUS(), 0},
      {u"0.00015", &formatEnUS(), 2},
      {u"-0.00015", &formatEnUS(), -2},
      {u"1e3", &formatEnUS(), 10000000},
      {u" -7 ", &formatEnUS(), -70000},
      {u"922337203685477.5807", &formatEnUS(), std::numeric_limits<Int64>::max()},
      {u"-922337203685477.5808", &formatEnUS(), std::numeric_limits<Int64>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToCurr(c.text, *c.fs).value, c.scaled) << StringToUtf8(c.text);
  // The first text is one unit above the maximum, though the same digits with a minus are valid.
  // INF is a valid float but has no Currency value, and it fails with the floating point message.
  for (const char16_t* bad : {u"922337203685477.5808", u"1e20", u"abc", u"INF", u""}) {
    EXPECT_EQ(convertErrorOf([&] { StrToCurr(bad, formatEnUS()); }),
              u"'" + String(bad) + u"' is not a valid floating point value");
    Currency c;
    EXPECT_FALSE(TryStrToCurr(bad, c, formatEnUS()));
  }
  // The grouping point makes the text invalid, so the default comes back, compared through its raw
  // units.
  EXPECT_EQ(StrToCurrDef(u"1.234,5", Currency::FromScaled(9), formatPtBR()).value, 9);
}

// --- Boolean ------------------------------------------------------------------------

TEST(BoolText, BoolToStrAndBack) {
  // The boolean calls take no settings, so the process-wide ones are pinned to en-US, whose
  // decimal point matches the 0.0 in the table.
  ScopedFormatSettings scope(formatEnUS());
  EXPECT_EQ(BoolToStr(true), u"-1");
  EXPECT_EQ(BoolToStr(false), u"0");
  EXPECT_EQ(BoolToStr(true, true), u"True");
  EXPECT_EQ(BoolToStr(false, true), u"False");
  // Words match in either case, and numbers count by value: 2 is true just like -1, and 0.0 is
  // false. Abbreviations and words with extra letters are rejected below.
  struct Case {
    const char16_t* text;
    bool want;
  } cases[] = {{u"True", true}, {u"true", true}, {u"FALSE", false}, {u"-1", true},
               {u"0", false},   {u"2", true},    {u"0.0", false}};
  for (const auto& c : cases) EXPECT_EQ(StrToBool(c.text), c.want) << StringToUtf8(c.text);
  for (const char16_t* bad : {u"yes", u"", u"T", u"Truee"}) {
    EXPECT_EQ(convertErrorOf([&] { StrToBool(bad); }), u"'" + String(bad) + u"' is not a valid boolean value");
    bool v;
    EXPECT_FALSE(TryStrToBool(bad, v));
    // The default is true so that the result cannot be confused with a plain false for unreadable
    // text.
    EXPECT_TRUE(StrToBoolDef(bad, true));
  }
}

}  // namespace
}  // namespace rtl
