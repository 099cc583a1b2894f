/*
 * Turns numbers into text and text into numbers for the rtl namespace. On the way out a value is
 * first checked for NaN and infinity, then becomes decimal digits with an exponent, is rounded in
 * decimal, and is laid out by a float format, a picture or a Format specifier. The digits live
 * either in a Decimal or, for most FloatToStrF forms, in a fixed DigitText buffer; both routes
 * follow the same rounding and layout rules, so a change to one has to be made in the other. On
 * the way in, one scanner splits a number into sign, digits and exponent for both doubles and
 * currency. Failures inside the parsers come back as false, and the public functions turn that
 * into an EConvertError, a default or a false result.
 */
#include "platform/rtl/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace rtl {
namespace {

// --- messages ----------------------------------------------------------------------
[[noreturn]] void raiseConvert(const char16_t* pattern, StringView arg) {
  // Only the first %s of the pattern is replaced, and the search runs before the insertion, so a
  // %s inside the user's text appears in the message as it stands.
  String msg(pattern);
  size_t at = msg.find(u"%s");
  if (at != String::npos) msg.replace(at, 2, arg);
  throw EConvertError(std::move(msg));
}

// Each pattern holds one %s. The Format messages receive the whole format string, the others the
// text that failed to parse.
constexpr const char16_t* kInvalidFormat = u"Format '%s' invalid or incompatible with argument";
constexpr const char16_t* kNoArgument = u"No argument for format '%s'";
constexpr const char16_t* kInvalidInteger = u"'%s' is not a valid integer value";
constexpr const char16_t* kInvalidFloat = u"'%s' is not a valid floating point value";
constexpr const char16_t* kInvalidBoolean = u"'%s' is not a valid boolean value";

// Widens byte by byte without decoding, so it suits plain ASCII such as digits and nothing else.
String ascii(std::string_view s) { return String(s.begin(), s.end()); }

// --- decimal digits of a value ----------------------------------------------------
// value = 0.d1d2d3... x 10^exponent; digits carry no trailing zeros and are
// empty for zero. Doubles give 18 significant digits, enough to round once,
// as the platform does, at whatever position a format asks for.
struct Decimal {
  // Can be set while the value is zero, for -0.0 or after rounding to nothing, so code that prints
  // a sign must test zero() as well.
  bool negative = false;
  std::string digits;
  // Position of the point relative to the first digit: 123.45 is "12345" with exponent 3, and
  // 0.00123 is "123" with exponent -2.
  int exponent = 0;
  bool zero() const { return digits.empty(); }
};

// Dropping zeros at the end does not move the point, because the digits count from the left of
// 0.d1d2d3. Resetting the exponent gives zero a single form.
void stripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Reads the digits and exponent of to_chars's scientific text of a positive
// value ("d[.ddd]e[+-]xx") into d, trailing zeros dropped; false when the
// text has no exponent.
bool readScientific(std::string_view text, Decimal& d) {
  // The digits are appended, so d must come in empty.
  const size_t e = text.find('e');
  if (e == std::string_view::npos || e + 1 >= text.size()) return false;
  d.digits.push_back(text[0]);
  // Index 1 is the point, hence the start at 2. For a single digit such as "5e+00" the 'e' sits at
  // index 1 and the loop does not run.
  for (size_t i = 2; i < e; ++i) d.digits.push_back(text[i]);
  int exp = 0;
  // from_chars accepts a minus but not a plus, so a plus is stepped over and a minus is left for
  // it to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp);
  // The scientific text has one digit before the point and Decimal has none: "1.5e+02" becomes
  // "15" with exponent 3.
  d.exponent = exp + 1;
  stripTrailingZeros(d);
  return true;
}

// The caller must have filtered NaN and infinities with specialText. Their text has no exponent,
// so readScientific would leave the digits empty and they would pass for zero.
Decimal decimalFromDouble(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) return d;
  char buf[64];
  // Seventeen digits after the point plus the one before it make 18. The double nearest 0.1 yields
  // 1.00000000000000006e-01, so its inexact tail is visible to the rounding that follows.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  readScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), d);
  return d;
}

// A decimal's canonical text ("-123.4500") as digits and exponent.
Decimal decimalFromBcdText(const String& text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && text[i] == u'-') {
    d.negative = true;
    ++i;
  }
  int intDigits = 0;
  int leadingZeros = 0;
  bool inFraction = false;
  for (; i < text.size(); ++i) {
    const Char c = text[i];
    if (c == u'.' && !inFraction) {
      inFraction = true;
      continue;
    }
    // A second point also ends up here, since the branch above takes just the first one.
    if (c < u'0' || c > u'9') throw EConvertError(u"'" + text + u"' is not a valid BCD value");
    if (!inFraction) ++intDigits;
    // Zeros ahead of the first significant digit are counted rather than stored, on either side of
    // the point.
    if (d.digits.empty() && c == u'0') {
      ++leadingZeros;
      continue;
    }
    d.digits.push_back(static_cast<char>(c));
  }
  // For "-123.4500" this is 3 - 0 = 3. For "0.05" there is one integer digit and two leading
  // zeros, so the exponent is -1 and the value 0.5 x 10^-1.
  d.exponent = intDigits - leadingZeros;
  stripTrailingZeros(d);
  return d;
}

// The currency value is an integer count of ten-thousandths, so the conversion is exact and
// involves no double.
Decimal decimalFromCurrency(Currency c) {
  Decimal d;
  d.negative = c.value < 0;
  // Negating in unsigned arithmetic gives the lowest Int64 a correct magnitude, where negating the
  // signed value would overflow.
  UInt64 magnitude = d.negative ? UInt64(0) - static_cast<UInt64>(c.value) : static_cast<UInt64>(c.value);
  if (magnitude == 0) return d;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.digits.assign(buf, r.ptr);
  // The last four digits are the fraction: 12345 has five digits and exponent 1, meaning 1.2345,
  // while 5 has exponent -3, meaning 0.0005.
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  stripTrailingZeros(d);
  return d;
}

// Keeps at most `precision` significant digits and `decimals` digits after
// the point, rounding half away from zero.
Decimal roundDecimal(Decimal d, int precision, int decimals) {
  if (d.zero()) return d;
  // The number of leading digits that survive. Callers pass 9999 decimals to say that only the
  // precision limits, and the sum is taken in long long so that it cannot overflow.
  long long keep = std::min<long long>(precision, static_cast<long long>(d.exponent) + decimals);
  // The rounding place lies left of even the first digit, so the result is zero. With keep equal
  // to 0 the first digit still decides: 0.005 at two decimals has exponent -2, keeps nothing, and
  // rounds up to 0.01.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return d;
  }
  // Nothing to cut. The digits are not padded here; the layout functions add the zeros a format
  // wants.
  if (static_cast<size_t>(keep) >= d.digits.size()) return d;
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      // The carry ran past the first digit. 999.5 at no decimals keeps "999", turns it into "000",
      // and becomes "1000" with exponent 4, which is then stripped to "1".
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  stripTrailingZeros(d);
  return d;
}

String digitsWithGrouping(std::string_view digits, Char separator, bool group) {
  String out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(static_cast<Char>(digits[i]));
    size_t left = n - 1 - i;
    // A separator follows a digit when a nonzero multiple of three digits is still to come:
    // 1234567 gets one after the 1 and one after the 4. A zero separator character switches
    // grouping off.
    if (group && left > 0 && left % 3 == 0 && separator) out.push_back(separator);
  }
  return out;
}

// Integer and fraction digits of a rounded decimal in fixed notation.
void splitFixed(const Decimal& d, std::string& intPart, std::string& fracPart) {
  // Zero leaves both parts empty, and a value below one leaves intPart empty; callers supply the
  // "0" before the point themselves.
  intPart.clear();
  fracPart.clear();
  if (d.zero()) return;
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > 0) {
    // The exponent may exceed the stored digits, because trailing zeros were stripped: "12" with
    // exponent 5 gives 12000.
    for (int i = 0; i < d.exponent; ++i) intPart.push_back(i < n ? d.digits[static_cast<size_t>(i)] : '0');
    if (n > d.exponent) fracPart = d.digits.substr(static_cast<size_t>(d.exponent));
  } else {
    // A negative exponent counts the zeros right after the point: "5" with exponent -2 gives the
    // fraction "005".
    fracPart.assign(static_cast<size_t>(-d.exponent), '0');
    fracPart += d.digits;
  }
}

String exponentText(int exp, int minDigits, bool alwaysSign) {
  String out;
  if (exp < 0)
    out.push_back(u'-');
  else if (alwaysSign)
    out.push_back(u'+');
  // minDigits is a lower bound and cuts nothing: 5 with three digits gives "005", while 308 with
  // one digit stays "308".
  String num = ascii(std::to_string(std::abs(exp)));
  if (static_cast<int>(num.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - num.size(), u'0');
  return out + num;
}

String generalText(const Decimal& raw, int precision, int expDigits, const TFormatSettings& fs) {
  // Rounding comes before the choice of form, because a carry can lengthen the number.
  // 999999999999999.9 at 15 digits becomes a one with 15 zeros, whose exponent 16 selects "1E15".
  Decimal d = roundDecimal(raw, precision, 9999);
  if (d.zero()) return u"0";
  String out;
  if (d.negative) out.push_back(u'-');
  // At precision 15 the value 1e14 has exponent 15 and is written out, while 1e15 goes scientific.
  // At the small end 0.00001 has exponent -4 and stays fixed, and 0.000001 becomes "1E-6".
  if (d.exponent > precision || d.exponent < -4) {
    out.push_back(static_cast<Char>(d.digits[0]));
    if (d.digits.size() > 1) {
      out.push_back(fs.DecimalSeparator);
      out += ascii(std::string_view(d.digits).substr(1));
    }
    out.push_back(u'E');
    out += exponentText(d.exponent - 1, expDigits, false);
    return out;
  }
  std::string intPart, fracPart;
  splitFixed(d, intPart, fracPart);
  out += intPart.empty() ? String(u"0") : ascii(intPart);
  if (!fracPart.empty()) {
    out.push_back(fs.DecimalSeparator);
    out += ascii(fracPart);
  }
  return out;
}

String exponentFormText(const Decimal& raw, int precision, int expDigits, const TFormatSettings& fs) {
  Decimal d = roundDecimal(raw, precision, 9999);
  String out;
  if (d.negative && !d.zero()) out.push_back(u'-');
  std::string digits = d.digits;
  // Puts back the stripped zeros, since this form shows exactly precision digits: 1.5 at four
  // digits with three exponent digits gives "1.500E+000". The precision must be at least 1 for
  // digits[0] below to exist; floatToText clamps it.
  digits.resize(static_cast<size_t>(precision), '0');
  out.push_back(static_cast<Char>(digits[0]));
  if (precision > 1) {
    out.push_back(fs.DecimalSeparator);
    out += ascii(std::string_view(digits).substr(1));
  }
  out.push_back(u'E');
  // Zero has no meaningful exponent, so it prints as exponent 0 rather than the -1 its stored form
  // would give.
  out += exponentText(d.zero() ? 0 : d.exponent - 1, expDigits, true);
  return out;
}

// Unsigned fixed text with `decimals` decimals, optionally grouped.
String fixedBody(const Decimal& d, int decimals, bool group, const TFormatSettings& fs) {
  // Expects d to be rounded to `decimals` already. The resize below would otherwise chop surplus
  // digits instead of rounding them.
  std::string intPart, fracPart;
  splitFixed(d, intPart, fracPart);
  String out = intPart.empty() ? String(u"0") : digitsWithGrouping(intPart, fs.ThousandSeparator, group);
  if (decimals > 0) {
    fracPart.resize(static_cast<size_t>(decimals), '0');
    out.push_back(fs.DecimalSeparator);
    out += ascii(fracPart);
  }
  return out;
}

// The amount arrives without a sign, and the NegCurrFormat pattern places the minus or the
// parentheses. With "$" and "1.00", code 5 gives "-1.00$". Values not listed, 0 among them, take
// the default: "$1.00", or "($1.00)" when negative.
String currencyText(const String& amount, bool negative, const TFormatSettings& fs) {
  const String& cur = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return amount + cur;
      case 2: return cur + u" " + amount;
      case 3: return amount + u" " + cur;
      default: return cur + amount;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1: return u"-" + cur + amount;
    case 2: return cur + u"-" + amount;
    case 3: return cur + amount + u"-";
    case 4: return u"(" + amount + cur + u")";
    case 5: return u"-" + amount + cur;
    case 6: return amount + u"-" + cur;
    case 7: return amount + cur + u"-";
    case 8: return u"-" + amount + u" " + cur;
    case 9: return u"-" + cur + u" " + amount;
    case 10: return amount + u" " + cur + u"-";
    case 11: return cur + u" " + amount + u"-";
    case 12: return cur + u" -" + amount;
    case 13: return amount + u"- " + cur;
    case 14: return u"(" + cur + u" " + amount + u")";
    case 15: return u"(" + amount + u" " + cur + u")";
    default: return u"(" + cur + amount + u")";
  }
}

// Has to run before a double is turned into digits. For finite values it returns false and leaves
// `out` alone.
bool specialText(double v, String& out) {
  if (std::isnan(v)) {
    out = u"NAN";
    return true;
  }
  if (std::isinf(v)) {
    out = v < 0 ? u"-INF" : u"INF";
    return true;
  }
  return false;
}

// The meaning of `digits` depends on the format: for general and exponent it is the minimum number
// of exponent digits, limited to 0 to 4, and for the others the number of decimals, limited to 0
// to 18.
String floatToText(const Decimal& raw, int maxPrecision, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, maxPrecision);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return generalText(raw, precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffExponent:
      return exponentFormText(raw, precision, std::clamp(digits, 0, 4), fs);
    default:
      break;
  }
  digits = std::clamp(digits, 0, 18);
  // Too many integer digits for the precision: the platform falls back to
  // the general (scientific) form.
  if (!raw.zero() && raw.exponent > precision) return generalText(raw, precision, 0, fs);
  Decimal d = roundDecimal(raw, precision, digits);
  // The sign is dropped when nothing is left after rounding, so -0.001 with two decimals gives
  // "0.00".
  const bool negative = raw.negative && !d.zero();
  String body = fixedBody(d, digits, format != TFloatFormat::ffFixed, fs);
  if (format == TFloatFormat::ffCurrency) return currencyText(body, negative, fs);
  return negative ? u"-" + body : body;
}

// Matches the 18 digits decimalFromDouble produces.
constexpr int kDoublePrecision = 18;
// An Int64 magnitude has at most 19 decimal digits, so this precision never rounds a currency
// value; only a limit on decimals can.
constexpr int kCurrencyPrecision = 19;
constexpr int kPictureDoublePrecision = 15;  // pictures show doubles to 15 digits

// --- the picture language of FormatFloat / FormatCurr -------------------------------
struct Section {
  // A view into the caller's picture, valid only as long as that text is.
  StringView text;
  int intPlaceholders = 0;
  int intMinDigits = 0;  // '0' placeholders force digits from the first '0' on
  int decPlaceholders = 0;
  int decMinDigits = 0;  // up to the last '0' after the point
  bool thousands = false;
  bool scientific = false;
  bool hasPlaceholders() const { return intPlaceholders + decPlaceholders > 0; }
};

bool isQuote(Char c) { return c == u'\'' || c == u'"'; }

// An E counts as an exponent only when a sign follows it directly; otherwise it is an ordinary
// literal.
bool isExponentAt(StringView s, size_t i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Returns one to three sections, possibly empty ones, so sections[0] can be used without a check.
// A semicolon inside quotes does not split, and text after a third separator is ignored.
std::vector<StringView> splitSections(StringView picture) {
  std::vector<StringView> sections;
  size_t start = 0;
  Char quote = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    Char c = picture[i];
    if (quote) {
      // Only the character that opened the literal closes it, so an apostrophe may stand inside
      // double quotes.
      if (c == quote) quote = 0;
    } else if (isQuote(c)) {
      quote = c;
    } else if (c == u';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
      if (sections.size() == 3) return sections;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

// Counts what the section asks for before any digit is produced, because rounding needs the number
// of placeholders. "#,##0.0#" gives four integer placeholders with one forced digit, two decimals
// with one forced, and grouping.
Section analyse(StringView text) {
  Section s;
  s.text = text;
  bool point = false;
  int firstZero = -1;
  Char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (isQuote(c)) {
      quote = c;
    } else if (s.scientific) {
      continue;  // everything after the exponent is its digits or literals
    } else if (c == u'0' || c == u'#') {
      if (!point) {
        // The index of the first '0' among the integer placeholders. In "#,##0" it is 3, so one
        // digit is forced, and in "#000" it is 1, so three are.
        if (c == u'0' && firstZero < 0) firstZero = s.intPlaceholders;
        ++s.intPlaceholders;
      } else {
        ++s.decPlaceholders;
        // Overwritten by each later '0', so a '#' before the last '0' is forced as well: "0.0#0"
        // demands three decimals.
        if (c == u'0') s.decMinDigits = s.decPlaceholders;
      }
    } else if (c == u'.') {
      point = true;
    } else if (c == u',') {
      // A comma anywhere outside quotes and before an exponent turns on grouping for the whole
      // section; its position does not matter.
      s.thousands = true;
    } else if (isExponentAt(text, i)) {
      s.scientific = true;
    }
  }
  if (firstZero >= 0) s.intMinDigits = s.intPlaceholders - firstZero;
  return s;
}

struct PictureDigits {
  std::string intPart;
  std::string fracPart;
  int exponent = 0;
  // Whether the value is zero after rounding to this section, which formatPicture uses to choose
  // another section.
  bool zero = true;
};

PictureDigits pictureDigits(const Section& sec, const Decimal& raw, int maxPrecision) {
  PictureDigits p;
  if (sec.scientific) {
    // Every placeholder shows one significant digit in scientific pictures. The lower bound covers
    // a picture with an exponent but no placeholders.
    int significant = std::clamp(sec.intPlaceholders + sec.decPlaceholders, 1, maxPrecision);
    Decimal d = roundDecimal(raw, significant, 9999);
    p.zero = d.zero();
    std::string digits = d.digits;
    digits.resize(static_cast<size_t>(significant), '0');
    p.intPart = digits.substr(0, static_cast<size_t>(std::min(sec.intPlaceholders, significant)));
    p.fracPart = digits.substr(p.intPart.size());
    // The exponent is reduced by the digits shown before the point. 12345 in "00.0E+0" keeps
    // "123", shows 12.3, and gets 5 - 2 = 3.
    p.exponent = d.zero() ? 0 : d.exponent - sec.intPlaceholders;
    size_t nz = p.intPart.find_first_not_of('0');
    // Nonzero digits begin with a nonzero one, so this clears intPart only for a zero value. The
    // padding further down then restores as many zeros as the picture forces.
    p.intPart = nz == std::string::npos ? std::string() : p.intPart.substr(nz);
  } else {
    Decimal d = roundDecimal(raw, maxPrecision, sec.decPlaceholders);
    p.zero = d.zero();
    splitFixed(d, p.intPart, p.fracPart);
  }
  // Fraction zeros stay only as far as the last '0' of the picture: 1.5 in "0.0#" keeps "5", and
  // in "0.00" it is padded to "50".
  while (static_cast<int>(p.fracPart.size()) > sec.decMinDigits && !p.fracPart.empty() && p.fracPart.back() == '0')
    p.fracPart.pop_back();
  if (static_cast<int>(p.fracPart.size()) < sec.decMinDigits) p.fracPart.resize(static_cast<size_t>(sec.decMinDigits), '0');
  if (static_cast<int>(p.intPart.size()) < sec.intMinDigits)
    p.intPart.insert(0, static_cast<size_t>(sec.intMinDigits) - p.intPart.size(), '0');
  return p;
}

// Walks the picture once and puts digits where placeholders stand. Forced zeros are already in p,
// so '0' and '#' are treated alike here.
String renderSection(const Section& sec, const PictureDigits& p, const TFormatSettings& fs) {
  String out;
  const StringView t = sec.text;
  const int n = sec.intPlaceholders;
  const int len = static_cast<int>(p.intPart.size());
  int intSeen = 0, decSeen = 0;
  bool point = false, intDone = false, exponentDone = false;
  auto emitInt = [&](int fromRight) {  // digit `fromRight` places left of the point
    out.push_back(static_cast<Char>(p.intPart[static_cast<size_t>(len - 1 - fromRight)]));
    // The separator goes after a digit with a multiple of three digits to its right, counted from
    // the point and not from the picture's commas.
    if (sec.thousands && fromRight > 0 && fromRight % 3 == 0 && fs.ThousandSeparator)
      out.push_back(fs.ThousandSeparator);
  };
  auto emitAllInt = [&] {
    for (int r = len - 1; r >= 0; --r) emitInt(r);
    intDone = true;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    Char c = t[i];
    if (isQuote(c)) {
      size_t close = t.find(c, i + 1);
      // An unclosed quote makes the rest of the section literal.
      if (close == StringView::npos) close = t.size();
      out.append(t.substr(i + 1, close - i - 1));
      i = close;
    } else if (exponentDone) {
      out.push_back(c);
    } else if ((c == u'0' || c == u'#') && !point) {
      // Digits beyond the number of placeholders all come out at the first one, so no integer
      // digit is lost. 12345 in "#,##0" writes the 1 here, then 2, the separator, 3, 4 and 5 from
      // the placeholders.
      if (intSeen == 0)
        for (int r = len - 1; r >= n; --r) emitInt(r);
      int r = n - 1 - intSeen;
      // A placeholder to the left of the number's first digit writes nothing: 7 in "###" appears
      // only at the third one.
      if (r < len) emitInt(r);
      if (++intSeen == n) intDone = true;
    } else if ((c == u'0' || c == u'#') && point) {
      if (decSeen < static_cast<int>(p.fracPart.size())) out.push_back(static_cast<Char>(p.fracPart[static_cast<size_t>(decSeen)]));
      ++decSeen;
    } else if (c == u'.') {
      if (point) continue;
      point = true;
      // Covers a picture with no integer placeholder: 12.5 in ".00" still shows "12.50", and 0.5
      // shows ".50".
      if (!intDone) emitAllInt();
      // No separator without fraction digits, so 5 in "0.##" is "5".
      if (!p.fracPart.empty()) out.push_back(fs.DecimalSeparator);
    } else if (c == u',') {
      // grouping flag only
    } else if (isExponentAt(t, i)) {
      if (!intDone) emitAllInt();
      int minDigits = 0;
      // Skips the E and its sign. The zeros after them set the minimum exponent width, capped at
      // 4, and i then stops on the last one so that the loop's increment moves past it.
      size_t j = i + 2;
      while (j < t.size() && t[j] == u'0') ++minDigits, ++j;
      out.push_back(c);
      out += exponentText(p.exponent, std::min(minDigits, 4), t[i + 1] == u'+');
      i = j - 1;
      exponentDone = true;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

String formatPicture(StringView picture, const Decimal& raw, int maxPrecision, const TFormatSettings& fs,
                     const String& generalFallback) {
  std::vector<StringView> sections = splitSections(picture);
  auto sectionText = [&](size_t index) -> StringView {
    // An absent or empty section falls back to the first, so "0.00;;" shows zero as "0.00".
    return index < sections.size() && !sections[index].empty() ? sections[index] : sections[0];
  };
  const bool hasZeroSection = sections.size() >= 3 && !sections[2].empty();
  const bool hasNegSection = sections.size() >= 2 && !sections[1].empty();
  Decimal magnitude = raw;
  // Digits are made from the magnitude. The sign comes from the negative section's own text or
  // from the minus added below.
  magnitude.negative = false;

  auto render = [&](StringView text, bool& roundedZero) -> String {
    if (text.empty()) {
      roundedZero = false;
      // An empty section means the general format, made from the signed value. That text carries
      // its own minus, which is why none is added below when sections[0] is empty.
      return generalFallback;
    }
    Section sec = analyse(text);
    PictureDigits p = pictureDigits(sec, magnitude, maxPrecision);
    roundedZero = p.zero;
    return renderSection(sec, p, fs);
  };

  bool roundedZero = false;
  if (raw.zero()) return render(sectionText(2), roundedZero);
  if (raw.negative) {
    String text = render(hasNegSection ? sections[1] : sections[0], roundedZero);
    // With "0.00;(0.00)" the value -1.5 shows as "(1.50)", the section supplying the sign; with
    // "0.00" alone the minus is put in front.
    if (!roundedZero) return hasNegSection || sections[0].empty() ? text : u"-" + text;
  } else {
    String text = render(sections[0], roundedZero);
    if (!roundedZero || !hasZeroSection) return text;
  }
  // The value disappears at the section's precision: it is shown as zero.
  if (hasZeroSection) return render(sections[2], roundedZero);
  // Reached by a negative value that rounds to nothing when no zero section exists: -0.001 in
  // "0.00" is rendered again by the first section and shows "0.00" without a minus.
  return render(sections[0], roundedZero);
}

// --- Format ----------------------------------------------------------------------------
constexpr int kMaxWidth = 1000000;  // guards against runaway sizes from outside text

String unsignedText(UInt64 v, int base) {
  // Room for decimal and hexadecimal; a base-2 text could need 64 characters and would not fit.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, base);
  String out(buf, r.ptr);
  for (auto& c : out)
    if (c >= u'a' && c <= u'f') c = static_cast<Char>(c - 32);
  return out;
}

String padDigits(String digits, int minDigits) {
  // A negative minDigits, which is how an absent precision arrives, leaves the digits unchanged.
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), u'0');
  return digits;
}

// Parses and runs specifiers of the form %[index:][-][width][.precision]type. It keeps views and a
// reference to the caller's format, arguments and settings, so it must not outlive them. Its two
// positions are not reset, so one object serves one run.
class Formatter {
 public:
  Formatter(StringView fmt, std::span<const FormatArg> args, const TFormatSettings& fs)
      : fmt_(fmt), args_(args), fs_(fs) {}

  String run() {
    String out;
    while (i_ < fmt_.size()) {
      Char c = fmt_[i_++];
      if (c != u'%') {
        out.push_back(c);
        continue;
      }
      if (i_ < fmt_.size() && fmt_[i_] == u'%') {
        out.push_back(u'%');
        ++i_;
        continue;
      }
      // A '%' at the very end also comes here and is raised as an invalid format.
      out += conversion();
    }
    return out;
  }

 private:
  [[noreturn]] void invalid() const { raiseConvert(kInvalidFormat, fmt_); }

  const FormatArg& nextArg() {
    if (argIndex_ >= args_.size()) raiseConvert(kNoArgument, fmt_);
    // Moves on after each use. An explicit index sets the same counter, so "%1:s %s" uses argument
    // 1 and then argument 2.
    return args_[argIndex_++];
  }

  // A number in the format, or '*' taking it from the arguments; -1 if absent.
  int number() {
    if (i_ < fmt_.size() && fmt_[i_] == u'*') {
      ++i_;
      const FormatArg& a = nextArg();
      // Only the signed integer kinds can supply a '*'; a UInt64 argument is refused like a
      // string.
      if (a.kind() != FormatArg::Kind::Integer && a.kind() != FormatArg::Kind::Int64) invalid();
      Int64 v = a.asInt();
      if (v > kMaxWidth) invalid();
      // A negative argument counts as 0 and does not switch to left alignment.
      return v < 0 ? 0 : static_cast<int>(v);
    }
    if (i_ >= fmt_.size() || !IsDigit(fmt_[i_])) return -1;
    Int64 v = 0;
    while (i_ < fmt_.size() && IsDigit(fmt_[i_])) {
      v = v * 10 + (fmt_[i_++] - u'0');
      // Checking after each digit keeps v small, so a long run of digits cannot overflow before it
      // is refused.
      if (v > kMaxWidth) invalid();
    }
    return static_cast<int>(v);
  }

  String conversion() {
    bool left = false;
    int width = -1, precision = -1;
    if (i_ < fmt_.size() && fmt_[i_] == u'-') {
      left = true;
      ++i_;
    }
    // This number may be an argument index or a width; only a ':' after it tells. A '-' before it
    // settles that it is a width.
    int first = number();
    if (!left && first >= 0 && i_ < fmt_.size() && fmt_[i_] == u':') {
      argIndex_ = static_cast<size_t>(first);
      ++i_;
      if (i_ < fmt_.size() && fmt_[i_] == u'-') {
        left = true;
        ++i_;
      }
      width = number();
    } else {
      width = first;
    }
    if (i_ < fmt_.size() && fmt_[i_] == u'.') {
      ++i_;
      precision = number();
      // A point with no number after it means precision 0, so "%.f" shows no decimals, whereas -1
      // stands for no precision and selects the type's default.
      if (precision < 0) precision = 0;
    }
    if (i_ >= fmt_.size()) invalid();
    Char type = fmt_[i_++];
    // Type letters are case-insensitive, so "%X" and "%x" give the same upper-case digits.
    if (type >= u'A' && type <= u'Z') type = static_cast<Char>(type + 32);
    // The value is taken after any '*' arguments: "%*d" with 5 and 42 reads the width first and
    // pads 42 to five characters.
    String text = convert(type, nextArg(), precision);
    // Width only pads. Longer text is left whole, and an absent width of -1 never applies.
    if (width > static_cast<int>(text.size())) {
      size_t pad = static_cast<size_t>(width) - text.size();
      if (left)
        text.append(pad, u' ');
      else
        text.insert(0, pad, u' ');
    }
    return text;
  }

  String convert(Char type, const FormatArg& a, int precision) {
    using K = FormatArg::Kind;
    const K k = a.kind();
    // Kinds are not converted into one another: an integer given to "%f" or a double given to "%d"
    // raises the invalid-format error.
    const bool integral = k == K::Integer || k == K::Int64 || k == K::UInt64;
    const bool floating = k == K::Double || k == K::Currency;
    switch (type) {
      case u'd': {
        if (!integral) invalid();
        // Handled apart so that values above the signed maximum do not pass through asInt.
        if (k == K::UInt64) return padDigits(unsignedText(a.asUInt(), 10), precision);
        Int64 v = a.asInt();
        // Unsigned negation again, for the lowest Int64. Precision pads the digits before the
        // minus is added, so -5 in "%.3d" gives "-005".
        UInt64 mag = v < 0 ? UInt64(0) - static_cast<UInt64>(v) : static_cast<UInt64>(v);
        String digits = padDigits(unsignedText(mag, 10), precision);
        return v < 0 ? u"-" + digits : digits;
      }
      case u'u':
      case u'x': {
        if (!integral) invalid();
        // A 32-bit argument is cut to 32 bits first, so -1 in "%x" gives eight F digits instead of
        // sixteen.
        UInt64 v = k == K::Integer ? static_cast<UInt64>(static_cast<std::uint32_t>(a.asInt()))
                                   : a.asUInt();
        return padDigits(unsignedText(v, type == u'u' ? 10 : 16), precision);
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        if (!floating) invalid();
        String special;
        // Precision has no effect on NAN and INF, but the width in conversion() still pads them.
        if (k == K::Double && specialText(a.asDouble(), special)) return special;
        Decimal raw = k == K::Double ? decimalFromDouble(a.asDouble()) : decimalFromCurrency(Currency{a.asInt()});
        const int maxPrecision = k == K::Double ? kDoublePrecision : kCurrencyPrecision;
        switch (type) {
          case u'e':
            // For 'e' and 'g' the precision counts significant digits, 15 by default, and the
            // exponent has at least three digits: 1.5 in "%.4e" gives "1.500E+000".
            return floatToText(raw, maxPrecision, TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3, fs_);
          case u'g':
            return floatToText(raw, maxPrecision, TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 3, fs_);
          case u'f':
            // For 'f', 'n' and 'm' the precision counts decimals, and the significant digits are
            // left at the kind's maximum.
            return floatToText(raw, maxPrecision, TFloatFormat::ffFixed, maxPrecision, precision < 0 ? 2 : precision, fs_);
          case u'n':
            return floatToText(raw, maxPrecision, TFloatFormat::ffNumber, maxPrecision, precision < 0 ? 2 : precision, fs_);
          default:
            return floatToText(raw, maxPrecision, TFloatFormat::ffCurrency, maxPrecision,
                               precision < 0 ? fs_.CurrencyDecimals : precision, fs_);
        }
      }
      case u'p': {
        if (k != K::Pointer) invalid();
        auto bits = static_cast<UInt64>(reinterpret_cast<std::uintptr_t>(a.asPointer()));
        // Two hex digits per byte, padded with zeros, so the width follows the host's pointer
        // size.
        return padDigits(unsignedText(bits, 16), static_cast<int>(sizeof(void*) * 2));
      }
      case u's': {
        String text;
        if (k == K::String)
          text = String(a.asString());
        else if (k == K::Char)
          text = String(1, static_cast<Char>(a.asInt()));
        else if (k == K::Boolean)
          text = BoolToStr(a.asInt() != 0, true);
        else
          invalid();
        // Precision is a maximum length for text: "%.2s" with "abc" gives "ab".
        if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text.resize(static_cast<size_t>(precision));
        return text;
      }
      default:
        invalid();
    }
  }

  StringView fmt_;
  std::span<const FormatArg> args_;
  // Held by reference, so the settings object has to live through run().
  const TFormatSettings& fs_;
  // Index of the next unread character; each parsing step moves it past what it consumed.
  size_t i_ = 0;
  size_t argIndex_ = 0;
};

// --- parsing ------------------------------------------------------------------------
bool isBlank(Char c) { return c <= u' '; }

// Writes `value` only on success. Leading blanks are skipped, but a trailing blank is an invalid
// digit, so " 12" parses and "12 " does not.
template <class T>
bool parseInteger(StringView s, T& value) {
  using U = std::make_unsigned_t<T>;
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool negative = false;
  // The sign comes before the base prefix: "-$10" is -16, while "$-10" fails.
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  int base = 10;
  if (i < s.size() && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Refuses text with no digits: an empty string, a lone sign, "$" or "0x".
  if (i >= s.size()) return false;
  // Hex covers the whole unsigned range (so "$FFFFFFFF" is -1); decimal
  // must fit the signed range.
  const UInt64 limit = base == 16 ? static_cast<UInt64>(std::numeric_limits<U>::max())
                                  : static_cast<UInt64>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  UInt64 v = 0;
  for (; i < s.size(); ++i) {
    Char c = s[i];
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    // Tests v * base + d > limit without computing it, so nothing wraps. For a 32-bit int,
    // 214748364 followed by 7 passes, and followed by 8 the bound drops to 214748363 and the text
    // is refused.
    if (v > (limit - static_cast<UInt64>(d)) / static_cast<UInt64>(base)) return false;
    v = v * static_cast<UInt64>(base) + static_cast<UInt64>(d);
  }
  U bits = static_cast<U>(v);
  // Negates modulo the type's width, which reaches the lowest value without signed overflow. With
  // hex it also means that "-$FFFFFFFF" as a 32-bit int is 1.
  if (negative) bits = static_cast<U>(U(0) - bits);
  value = static_cast<T>(bits);
  return true;
}

// The number syntax shared by floats and currency: blanks, sign, digits with
// the decimal separator, exponent, blanks.
struct NumberText {
  bool negative = false;
  // Empty when the number is zero. Trailing zeros are kept: "12.50" is "1250" with exponent -2.
  std::string digits;  // integer and fraction digits, no leading zeros
  long long exponent = 0;  // value = digits x 10^exponent
  bool special = false;
  double specialValue = 0;
};

// `word` must be in upper case, since only the text is folded. The 0x80 test comes first because
// toupper is defined just for values in the unsigned char range.
bool matchWord(StringView s, const char* word) {
  size_t n = std::strlen(word);
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] >= 0x80 || std::toupper(static_cast<int>(s[i])) != word[i]) return false;
  return true;
}

// Expects a fresh NumberText, because digits are appended. Returns false unless the whole trimmed
// text is one number; thousand separators are not accepted.
bool scanNumber(StringView s, Char decimalSeparator, bool allowSpecial, NumberText& n) {
  size_t i = 0, end = s.size();
  while (i < end && isBlank(s[i])) ++i;
  while (end > i && isBlank(s[end - 1])) --end;
  s = s.substr(i, end - i);
  i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) n.negative = s[i++] == u'-';
  if (allowSpecial) {
    StringView rest = s.substr(i);
    if (matchWord(rest, "INF") || matchWord(rest, "INFINITY")) {
      n.special = true;
      n.specialValue = n.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
      return true;
    }
    if (matchWord(rest, "NAN")) {
      n.special = true;
      n.specialValue = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
  }
  // Counts leading zeros too, so "0" is a number although its digits end up empty, while a lone
  // sign or separator is not. "5." and ".5" both pass with '.' as the separator.
  int digitCount = 0;
  long long fractionDigits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    Char c = s[i];
    if (IsDigit(c)) {
      ++digitCount;
      if (!(n.digits.empty() && c == u'0')) n.digits.push_back(static_cast<char>(c));
      // Counts zeros that were not stored as well, so "0.05" keeps the digit "5" with exponent -2.
      if (point) ++fractionDigits;
    } else if (c == decimalSeparator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digitCount == 0) return false;
  long long exp = 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) expNegative = s[i++] == u'-';
    int expDigits = 0;
    // The exponent stops growing once it reaches nine digits, so any length of exponent is
    // consumed without overflow and is still far out of range for the conversions.
    for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits)
      if (exp < 100000000) exp = exp * 10 + (s[i] - u'0');
    if (expDigits == 0) return false;
    if (expNegative) exp = -exp;
  }
  if (i != s.size()) return false;
  // Digits that were dropped as leading zeros still count for the position.
  n.exponent = exp - fractionDigits;
  if (n.digits.size() > 800) {  // far beyond double precision: keep the scale, drop noise
    // Each digit cut from the end makes the rest ten times smaller, so the exponent rises by one
    // for each.
    n.exponent += static_cast<long long>(n.digits.size() - 800);
    n.digits.resize(800);
  }
  return true;
}

bool textToFloat(StringView s, double& value, const TFormatSettings& fs) {
  NumberText n;
  if (!scanNumber(s, fs.DecimalSeparator, true, n)) return false;
  if (n.special) {
    value = n.specialValue;
    return true;
  }
  // Zero is settled here, which keeps the sign of "-0" and makes a huge exponent on zero harmless.
  if (n.digits.empty()) {
    value = n.negative ? -0.0 : 0.0;
    return true;
  }
  // Rebuilt without any separator, so "12,5" under a comma setting becomes "125e-1" and from_chars
  // does not depend on the settings.
  std::string text = n.digits + "e" + std::to_string(n.exponent);
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow is zero; overflow is not a valid value.
    long long magnitude = static_cast<long long>(n.digits.size()) + n.exponent;
    if (magnitude > 0) return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return false;
  }
  value = n.negative ? -v : v;
  return true;
}

// Works on the decimal digits throughout, so no rounding through a double occurs. "1.23456" has
// shift -1, splits into 12345 and "6", and rounds to 12346, meaning 1.2346.
bool textToCurrency(StringView s, Currency& value, const TFormatSettings& fs) {
  NumberText n;
  if (!scanNumber(s, fs.DecimalSeparator, false, n)) return false;
  const long long shift = n.exponent + 4;  // scaled = digits x 10^shift
  std::string head = n.digits, tail;
  if (shift >= 0) {
    if (head.empty()) {
      value = Currency{0};
      return true;
    }
    // Checked before appending, so a large exponent cannot ask for a huge string.
    if (static_cast<long long>(head.size()) + shift > 19) return false;
    head.append(static_cast<size_t>(shift), '0');
  } else {
    long long cut = static_cast<long long>(head.size()) + shift;
    if (cut < 0) {
      head.clear();  // everything lies below half a unit
    } else {
      tail = head.substr(static_cast<size_t>(cut));
      head.resize(static_cast<size_t>(cut));
    }
  }
  // Both strings have 19 characters here, so comparing them as text orders them as numbers. The
  // bound is the magnitude of the lowest Int64; the sign is taken into account further down.
  if (head.size() > 19 || (head.size() == 19 && head > "9223372036854775808")) return false;
  UInt64 mag = 0;
  for (char c : head) mag = mag * 10 + static_cast<UInt64>(c - '0');
  if (!tail.empty()) {
    // Unlike the output side, ties go to the even unit: "0.00005" becomes 0 and "0.00015" becomes
    // 0.0002.
    bool up;
    if (tail[0] != '5')
      up = tail[0] > '5';
    else if (tail.find_first_not_of('0', 1) != std::string::npos)
      up = true;
    else
      up = (mag & 1) != 0;  // exactly half: to even
    if (up) ++mag;
  }
  // Tested after rounding, since the increment can push the magnitude past the limit. Negative
  // values may be one larger.
  const UInt64 limit = static_cast<UInt64>(std::numeric_limits<Int64>::max()) + (n.negative ? 1 : 0);
  if (mag > limit) return false;
  value = Currency{n.negative ? static_cast<Int64>(UInt64(0) - mag) : static_cast<Int64>(mag)};
  return true;
}

// Zero minimum exponent digits, so the exponent is as short as it can be.
String generalOf(const Decimal& raw, int precision, const TFormatSettings& fs) {
  return generalText(raw, precision, 0, fs);
}

}  // namespace

// --- Format ----------------------------------------------------------------------------
String Format(StringView fmt, std::initializer_list<FormatArg> args) {
  return Format(fmt, std::span<const FormatArg>(args.begin(), args.size()), FormatSettings());
}

String Format(StringView fmt, std::initializer_list<FormatArg> args, const TFormatSettings& fs) {
  return Format(fmt, std::span<const FormatArg>(args.begin(), args.size()), fs);
}

String Format(StringView fmt, std::span<const FormatArg> args, const TFormatSettings& fs) {
  // All Format overloads end here, each run with its own Formatter and therefore its own argument
  // position.
  return Formatter(fmt, args, fs).run();
}

// --- integers ------------------------------------------------------------------------
String IntToStr(Int64 value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return String(buf, r.ptr);
}

String IntToHex(Int64 value, int digits) { return padDigits(unsignedText(static_cast<UInt64>(value), 16), digits); }

// Goes through 32 bits, so an int of -1 gives eight F digits, where the Int64 overload gives
// sixteen. The digit count is a minimum in both.
String IntToHex(int value, int digits) {
  return padDigits(unsignedText(static_cast<std::uint32_t>(value), 16), digits);
}

int StrToInt(StringView s) {
  // Left unset on purpose of the flow below: it is read only after a successful parse, and
  // raiseConvert does not return.
  int v;
  if (!parseInteger(s, v)) raiseConvert(kInvalidInteger, s);
  return v;
}

int StrToIntDef(StringView s, int defaultValue) {
  int v;
  // Out-of-range numbers take the default just as malformed text does.
  return parseInteger(s, v) ? v : defaultValue;
}

bool TryStrToInt(StringView s, int& value) { return parseInteger(s, value); }

Int64 StrToInt64(StringView s) {
  Int64 v;
  if (!parseInteger(s, v)) raiseConvert(kInvalidInteger, s);
  return v;
}

Int64 StrToInt64Def(StringView s, Int64 defaultValue) {
  Int64 v;
  return parseInteger(s, v) ? v : defaultValue;
}

bool TryStrToInt64(StringView s, Int64& value) { return parseInteger(s, value); }

// --- floating point ---------------------------------------------------------------------
String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

namespace {

// The digits a text of FloatToStrF keeps, read straight from the shortest
// digits that give the value back, when they are sure to be what the 18
// digits of decimalFromDouble round to: they fit in the digits the format
// keeps, that cut is at most the 15th significant digit, and the value is
// normal. A normal double lies within 1.2 units of its 16th digit of those
// shortest digits, so rounding at the 15th digit or earlier lands on them.
// A lone 1 may stand for 18 digits just under a power of ten, whose
// exponent is one less; it takes the long way, as do subnormals (their
// shortest digits are coarser) and every cut past the 15th digit.
bool shortestDecimal(double v, TFloatFormat format, int precision, int digits, Decimal& d) {
  // Clamped as floatToText will clamp it, so the decision is made for the precision that is really
  // used.
  precision = std::clamp(precision, 1, kDoublePrecision);
  if (precision > 15) return false;
  const double magnitude = std::fabs(v);
  if (magnitude != 0 && magnitude < std::numeric_limits<double>::min()) return false;
  d.negative = std::signbit(v);
  // readScientific appends, so old digits must go. After a false result d may be half filled and
  // the caller has to replace it.
  d.digits.clear();
  d.exponent = 0;
  if (magnitude == 0) return true;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  if (!readScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), d)) return false;
  if (d.digits == "1") return false;
  int keep = precision;
  const bool fixed = format == TFloatFormat::ffFixed || format == TFloatFormat::ffNumber ||
                     format == TFloatFormat::ffCurrency;
  // 0.125 at two decimals keeps 0 + 2 = 2 digits but has three, so it is refused and the 18-digit
  // route does the rounding.
  if (fixed && d.exponent <= precision) keep = std::min(precision, d.exponent + std::clamp(digits, 0, 18));
  return static_cast<int>(d.digits.size()) <= keep;
}

// The decimal digits of a value in a buffer of their own, as Decimal holds
// them (value = 0.digits x 10^exponent, no trailing zeros, none for zero),
// for the texts written straight into a buffer below.
struct DigitText {
  bool negative = false;
  // Holds the 18 digits of the long route with room to spare; the functions below keep count
  // within it.
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// Reads to_chars's scientific text of a positive value into d; false when
// it is not one.
bool readDigits(const char* from, const char* to, DigitText& d) {
  const char* e = std::find(from, to, 'e');
  if (e == to || e + 1 >= to) return false;
  // Starts afresh, so d may hold the result of an earlier attempt. The sign is left untouched.
  d.count = 0;
  d.digits[d.count++] = from[0];
  for (const char* p = from + 2; p < e && d.count < static_cast<int>(sizeof d.digits); ++p) d.digits[d.count++] = *p;
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  int exp = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), to, exp);
  d.exponent = d.count > 0 ? exp + 1 : 0;
  return true;
}

// The digits of a positive value that is a whole number n of 10^-k, n of
// at most 15 digits, read off n: no other decimal of 15 significant digits
// or fewer names the same double, so they are its shortest digits too, got
// without to_chars's search. False for other values (thirds, tiny or huge
// ones), which take to_chars.
bool wholeTenthsDigits(double magnitude, DigitText& d) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr double kLimit = 1e15;
  // Written as a negation so that NaN is refused too.
  if (!(magnitude < kLimit)) return false;
  for (int k = 0; k < 16; ++k) {
    const double n = magnitude * kTens[k];
    // The product grows with k, so no later power could fit either.
    if (n >= kLimit) return false;
    // Tries the smallest power first. For 0.25 the products are 0.25, 2.5 and 25; the third is
    // whole and 25 / 100 gives 0.25 back. The division catches products that only became whole by
    // rounding.
    const auto whole = static_cast<long long>(n);
    // Division by an exact power of ten rounds as reading "n e-k" does.
    if (static_cast<double>(whole) != n || whole == 0 || n / kTens[k] != magnitude) continue;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, whole);
    const int length = static_cast<int>(r.ptr - buf);
    int count = length;
    while (buf[count - 1] == '0') --count;
    std::memcpy(d.digits, buf, static_cast<size_t>(count));
    d.count = count;
    // Uses the length before the zeros were cut: 1500 at k = 0 has length 4 and digits "15", so
    // the exponent is 4, and 0.25 has length 2 less k = 2, so it is 0.
    d.exponent = length - k;
    return true;
  }
  return false;
}

// The shortest digits of v when shortestDecimal would take them for the
// format (the same conditions, for the same reasons); false otherwise.
bool shortDigits(double magnitude, TFloatFormat format, int precision, int digits, DigitText& d) {
  // Expects a positive magnitude and arguments already clamped by digitFloatText; unlike
  // shortestDecimal it does not clamp them itself.
  if (precision > 15 || magnitude < std::numeric_limits<double>::min()) return false;
  if (!wholeTenthsDigits(magnitude, d)) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    if (!readDigits(buf, r.ptr, d)) return false;
  }
  if (d.count == 0) return false;
  if (d.count == 1 && d.digits[0] == '1') return false;
  int keep = precision;
  const bool fixed = format == TFloatFormat::ffFixed || format == TFloatFormat::ffNumber ||
                     format == TFloatFormat::ffCurrency;
  if (fixed && d.exponent <= precision) keep = std::min(precision, d.exponent + digits);
  return d.count <= keep;
}

// The digits of a value, the short way when it gives the same text, else
// its 18 significant digits as decimalFromDouble reads them.
void valueDigits(double v, TFloatFormat format, int precision, int digits, DigitText& d) {
  d.negative = std::signbit(v);
  d.count = 0;
  d.exponent = 0;
  const double magnitude = std::fabs(v);
  // A refused attempt may leave digits in d, which readDigits below overwrites.
  if (magnitude == 0 || shortDigits(magnitude, format, precision, digits, d)) return;
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
  if (!readDigits(buf, r.ptr, d)) d.count = d.exponent = 0;
}

// roundDecimal on the buffer: at most `precision` significant digits and
// `decimals` digits after the point, half away from zero.
void roundDigits(DigitText& d, int precision, int decimals) {
  // Must keep giving the results of roundDecimal, since FloatToStrF and floatToText are expected
  // to agree on every text.
  if (d.count == 0) return;
  const long long keep = std::min<long long>(precision, static_cast<long long>(d.exponent) + decimals);
  if (keep < 0) {
    d.count = d.exponent = 0;
    return;
  }
  if (keep >= d.count) return;
  const bool up = d.digits[keep] >= '5';
  // Shortening first frees at least one place, so the shift for a carry below stays inside the
  // array.
  d.count = static_cast<int>(keep);
  if (up) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // All nines: one digit more, a power of ten.
      std::memmove(d.digits + 1, d.digits, static_cast<size_t>(d.count));
      d.digits[0] = '1';
      ++d.count;
      ++d.exponent;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.exponent = 0;
}

// Appends text to a buffer sized for the longest form written here.
class ShortText {
 public:
  // Neither put checks the capacity. Precision and decimals of at most 18 keep the longest text,
  // with sign, separators and point, under 50 characters; raising those limits means resizing
  // text_.
  void put(Char c) { text_[size_++] = c; }
  void put(char c) { text_[size_++] = static_cast<Char>(c); }
  void put(const char* from, int count) {
    for (int i = 0; i < count; ++i) put(from[i]);
  }
  // A negative count writes nothing, which callers rely on when the text is already long enough.
  void zeros(int count) {
    for (int i = 0; i < count; ++i) put(u'0');
  }
  // An exponent as exponentText writes it.
  void exponent(int exp, int minDigits, bool alwaysSign) {
    if (exp < 0) put(u'-');
    else if (alwaysSign) put(u'+');
    char buf[8];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(exp));
    zeros(minDigits - static_cast<int>(r.ptr - buf));
    put(buf, static_cast<int>(r.ptr - buf));
  }
  String take() const { return String(text_, static_cast<size_t>(size_)); }

 private:
  Char text_[96];
  int size_ = 0;
};

// generalText of digits that need no rounding.
void shortGeneral(const DigitText& d, int precision, int expDigits, const TFormatSettings& fs, ShortText& out) {
  // Zero returns before the sign is written, so a negative zero shows as "0".
  if (d.count == 0) {
    out.put(u'0');
    return;
  }
  if (d.negative) out.put(u'-');
  if (d.exponent > precision || d.exponent < -4) {
    out.put(d.digits[0]);
    if (d.count > 1) {
      out.put(fs.DecimalSeparator);
      out.put(d.digits + 1, d.count - 1);
    }
    out.put(u'E');
    out.exponent(d.exponent - 1, expDigits, false);
    return;
  }
  if (d.exponent > 0) {
    // Trailing zeros are not stored, so 1200 has two digits and exponent 4: both digits are copied
    // and two zeros added.
    const int whole = std::min(d.exponent, d.count);
    out.put(d.digits, whole);
    out.zeros(d.exponent - whole);
    if (d.count > d.exponent) {
      out.put(fs.DecimalSeparator);
      out.put(d.digits + d.exponent, d.count - d.exponent);
    }
    return;
  }
  out.put(u'0');
  out.put(fs.DecimalSeparator);
  // For 0.05 the exponent is -1, giving one zero between the separator and the 5.
  out.zeros(-d.exponent);
  out.put(d.digits, d.count);
}

// fixedBody of digits that need no rounding.
void shortFixedBody(const DigitText& d, int decimals, bool group, const TFormatSettings& fs, ShortText& out) {
  const int whole = d.exponent > 0 ? d.exponent : 0;
  if (d.count == 0 || whole == 0) {
    out.put(u'0');
  } else {
    const bool separate = group && fs.ThousandSeparator;
    for (int i = 0; i < whole; ++i) {
      // Positions beyond the stored digits are the stripped zeros of a whole number.
      out.put(i < d.count ? d.digits[i] : '0');
      const int left = whole - 1 - i;
      if (separate && left > 0 && left % 3 == 0) out.put(fs.ThousandSeparator);
    }
  }
  if (decimals <= 0) return;
  out.put(fs.DecimalSeparator);
  int written = 0;
  if (d.count > 0) {
    // Zeros between the point and the first digit, limited to the decimals asked for.
    const int leading = d.exponent < 0 ? std::min(-d.exponent, decimals) : 0;
    out.zeros(leading);
    written = leading;
    // Starts after the integer digits. 12.5 at three decimals has whole = 2, writes the 5, and
    // leaves two zeros for the last line.
    for (int i = whole; i < d.count && written < decimals; ++i, ++written) out.put(d.digits[i]);
  }
  out.zeros(decimals - written);
}

// FloatToStrF for the general, fixed, number and currency forms, written
// straight into one buffer: floatToText's steps on the digits' own buffer.
String digitFloatText(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kDoublePrecision);
  DigitText d;
  ShortText out;
  if (format == TFloatFormat::ffGeneral) {
    valueDigits(v, format, precision, digits, d);
    roundDigits(d, precision, 9999);
    shortGeneral(d, precision, std::clamp(digits, 0, 4), fs, out);
    return out.take();
  }
  digits = std::clamp(digits, 0, 18);
  valueDigits(v, format, precision, digits, d);
  // Too many integer digits for the precision: the general form.
  if (d.count > 0 && d.exponent > precision) {
    roundDigits(d, precision, 9999);
    shortGeneral(d, precision, 0, fs, out);
    return out.take();
  }
  roundDigits(d, precision, digits);
  const bool negative = d.negative && d.count > 0;
  // Currency leaves the sign to currencyText, which may place it elsewhere or use parentheses. The
  // currency string is added there too, outside the fixed buffer.
  if (negative && format != TFloatFormat::ffCurrency) out.put(u'-');
  shortFixedBody(d, digits, format != TFloatFormat::ffFixed, fs, out);
  return format == TFloatFormat::ffCurrency ? currencyText(out.take(), negative, fs) : out.take();
}

}  // namespace

String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  String text;
  if (specialText(value, text)) return text;
  if (format != TFloatFormat::ffExponent) return digitFloatText(value, format, precision, digits, fs);
  Decimal raw;
  // Only the exponent form gets this far. A refused attempt is replaced whole by the 18-digit
  // reading.
  if (!shortestDecimal(value, format, precision, digits, raw)) raw = decimalFromDouble(value);
  return floatToText(raw, kDoublePrecision, format, precision, digits, fs);
}

String detail::FloatToStrFLongWay(double value, TFloatFormat format, int precision, int digits,
                                  const TFormatSettings& fs) {
  String text;
  if (specialText(value, text)) return text;
  // Takes the 18-digit route for every format, with no attempt at shortest digits.
  return floatToText(decimalFromDouble(value), kDoublePrecision, format, precision, digits, fs);
}

String FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

String FloatToStr(double value, const TFormatSettings& fs) {
  // Fifteen digits hide the usual binary tail, so 0.1 + 0.2 shows as "0.3", but the text does not
  // identify every double exactly.
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

String FormatFloat(StringView picture, double value) { return FormatFloat(picture, value, FormatSettings()); }

String FormatFloat(StringView picture, double value, const TFormatSettings& fs) {
  String special;
  if (specialText(value, special)) return special;
  // Starts from 18 digits and rounds once to the picture. The double for 1.005 reads
  // 1.00499999999999989, so "0.00" shows "1.00".
  Decimal raw = decimalFromDouble(value);
  // Needed even with a picture, since formatPicture uses it for an empty section.
  String general = generalOf(raw, 15, fs);
  if (picture.empty()) return general;
  return formatPicture(picture, raw, kPictureDoublePrecision, fs, general);
}

double StrToFloat(StringView s) { return StrToFloat(s, FormatSettings()); }

double StrToFloat(StringView s, const TFormatSettings& fs) {
  double v;
  // A number too large for a double raises here as well, while one too small has already become
  // zero.
  if (!textToFloat(s, v, fs)) raiseConvert(kInvalidFloat, s);
  return v;
}

double StrToFloatDef(StringView s, double defaultValue) { return StrToFloatDef(s, defaultValue, FormatSettings()); }

double StrToFloatDef(StringView s, double defaultValue, const TFormatSettings& fs) {
  double v;
  return textToFloat(s, v, fs) ? v : defaultValue;
}

bool TryStrToFloat(StringView s, double& value) { return textToFloat(s, value, FormatSettings()); }
bool TryStrToFloat(StringView s, double& value, const TFormatSettings& fs) { return textToFloat(s, value, fs); }

// --- currency ----------------------------------------------------------------------------
String FormatCurr(StringView picture, Currency value) { return FormatCurr(picture, value, FormatSettings()); }

String FormatCurr(StringView picture, Currency value, const TFormatSettings& fs) {
  Decimal raw = decimalFromCurrency(value);
  String general = generalOf(raw, kCurrencyPrecision, fs);
  if (picture.empty()) return general;
  return formatPicture(picture, raw, kCurrencyPrecision, fs, general);
}

String CurrToStr(Currency value) { return CurrToStr(value, FormatSettings()); }

String CurrToStr(Currency value, const TFormatSettings& fs) {
  // Exact for every currency value. Its exponent lies between -3 and 15, so the scientific form is
  // not reached: one ten-thousandth shows as "0.0001".
  return generalOf(decimalFromCurrency(value), kCurrencyPrecision, fs);
}

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings());
}

String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  // Precision 19 covers the largest value, so `digits` alone decides the rounding, half away from
  // zero.
  return floatToText(decimalFromCurrency(value), kCurrencyPrecision, format, kCurrencyPrecision, digits, fs);
}

Currency StrToCurr(StringView s) { return StrToCurr(s, FormatSettings()); }

Currency StrToCurr(StringView s, const TFormatSettings& fs) {
  Currency c;
  // Raised for malformed text and for amounts outside the Int64 range of ten-thousandths; both use
  // the floating point message.
  if (!textToCurrency(s, c, fs)) raiseConvert(kInvalidFloat, s);
  return c;
}

Currency StrToCurrDef(StringView s, Currency defaultValue) { return StrToCurrDef(s, defaultValue, FormatSettings()); }

Currency StrToCurrDef(StringView s, Currency defaultValue, const TFormatSettings& fs) {
  Currency c;
  return textToCurrency(s, c, fs) ? c : defaultValue;
}

bool TryStrToCurr(StringView s, Currency& value) { return textToCurrency(s, value, FormatSettings()); }
bool TryStrToCurr(StringView s, Currency& value, const TFormatSettings& fs) { return textToCurrency(s, value, fs); }

// --- Boolean ------------------------------------------------------------------------------
String BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? u"True" : u"False";
  // The numeric forms read back through TryStrToBool, where any nonzero number is true.
  return value ? u"-1" : u"0";
}

bool TryStrToBool(StringView s, bool& value) {
  if (SameText(s, u"True")) {
    value = true;
    return true;
  }
  if (SameText(s, u"False")) {
    value = false;
    return true;
  }
  double d;
  // Other text counts as a number in the global settings' notation. INF is nonzero and so true,
  // while NaN is refused.
  if (!textToFloat(s, d, FormatSettings()) || std::isnan(d)) return false;
  value = d != 0;
  return true;
}

bool StrToBool(StringView s) {
  bool v;
  if (!TryStrToBool(s, v)) raiseConvert(kInvalidBoolean, s);
  return v;
}

bool StrToBoolDef(StringView s, bool defaultValue) {
  bool v;
  return TryStrToBool(s, v) ? v : defaultValue;
}

String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  // Caps the significant digits at 64. The decimals are still limited to 18 by floatToText, and
  // text in bcd.Value that is not a plain decimal raises EConvertError.
  constexpr int kBcdPrecision = 64;
  return floatToText(decimalFromBcdText(bcd.Value), kBcdPrecision, format, precision, digits, fs);
}

String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits) {
  return BcdToStrF(bcd, format, precision, digits, FormatSettings());
}

}  // namespace rtl
