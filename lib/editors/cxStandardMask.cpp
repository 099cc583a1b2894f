/*
 * Turns a mask such as "00-00;0;_" into a list of items, one per character position, and uses that
 * list to lay out, check and convert text. Compile must run before the text methods, because they
 * read the items, the blank character and the literal-saving flag it sets. Format fits text onto
 * the positions, IsFullValid tests a laid-out text against them, and Format2 reduces a laid-out
 * text to its value form. Strings are UTF-16, but positions are code points, so the text methods
 * convert on entry and back on exit.
 */
#include "lib/editors/cxStandardMask.h"

#include <algorithm>

#include "lib/core/cxFormats.h"
#include "lib/core/dxCore.h"
#include "platform/rtl/ustring.h"

namespace editors {

namespace {

bool standardMaskIsHigh(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool standardMaskIsLow(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool standardMaskPairAt(StringView AText, size_t i) {
  return i + 1 < AText.size() && standardMaskIsHigh(AText[i]) && standardMaskIsLow(AText[i + 1]);
}

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose top bits
// give 0xD83D and low ten bits 0xDE00. Lone surrogates go through the other branch unchanged, so
// they survive a round trip with cxMaskChars.
void standardMaskAppend(String& AText, char32_t c) {
  if (c > 0xFFFF && c <= 0x10FFFF) {
    c -= 0x10000;
    AText += Char(0xD800 + (c >> 10));
    AText += Char(0xDC00 + (c & 0x3FF));
  } else {
    AText += Char(c);
  }
}

// The first character of a case mapping; AFallback when there is none.
char32_t standardMaskFirstOf(const String& AText, char32_t AFallback) {
  const TcxMaskChars chars = cxMaskChars(AText);
  return chars.empty() ? AFallback : chars[0];
}

}  // namespace

TcxMaskChars cxMaskChars(StringView AText) {
  TcxMaskChars result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    if (standardMaskPairAt(AText, i)) {
      result += char32_t(0x10000 + ((char32_t(AText[i]) - 0xD800) << 10) + (char32_t(AText[i + 1]) - 0xDC00));
      ++i;
    } else {
      result += char32_t(AText[i]);
    }
  }
  return result;
}

String cxMaskString(const TcxMaskChars& AChars) {
  String result;
  result.reserve(AChars.size());
  for (char32_t c : AChars) standardMaskAppend(result, c);
  return result;
}

// Converts a UTF-16 index to a mask position. In a text of "a", one surrogate pair and "b", index
// 3 gives position 2, while index 2, inside the pair, gives 1, the position of the pair itself.
int cxMaskPosOfIndex(StringView AText, int AIndex) {
  int pos = 0;
  // The clamp to zero has to come before the cast, or a negative index would turn into a huge
  // size_t and count the whole text.
  const size_t end = std::min<size_t>(size_t(std::max(AIndex, 0)), AText.size());
  for (size_t i = 0; i < end; ++i, ++pos)
    if (standardMaskPairAt(AText, i)) {
      if (i + 1 == end) break;  // the low half belongs to the pair
      ++i;
    }
  return pos;
}

// The reverse of cxMaskPosOfIndex: it steps over two units for a pair and one otherwise. A
// position past the end gives the text's length, a negative one gives 0.
int cxMaskIndexOfPos(StringView AText, int APos) {
  size_t i = 0;
  for (int pos = 0; pos < APos && i < AText.size(); ++pos) i += standardMaskPairAt(AText, i) ? 2 : 1;
  return int(i);
}

// --- items -----------------------------------------------------------------------------------

bool TcxStandardMaskManyItem::Check(char32_t& AChar) {
  // Acceptance is decided on the character as typed, before its case changes. The case change
  // happens even on refusal, so callers that try several items must keep their own copy of the
  // original.
  const bool result = Accepts(AChar);
  DoCaseControl(AChar);
  return result;
}

void TcxStandardMaskManyItem::DoCaseControl(char32_t& AChar) const {
  if (FCaseControl == TcxCaseControl::ccUserCase) return;
  String one;
  standardMaskAppend(one, AChar);
  // Only the first code point of the mapping is kept, so that one position still holds one
  // character if the mapping yields several.
  AChar = standardMaskFirstOf(
      FCaseControl == TcxCaseControl::ccUpperCase ? rtl::AnsiUpperCase(one) : rtl::AnsiLowerCase(one), AChar);
}

bool TcxStandardMaskAlphaItem::Accepts(char32_t AChar) const { return core::dxCodePointIsAlpha(AChar); }

bool TcxStandardMaskAlphaNumericItem::Accepts(char32_t AChar) const {
  return core::dxCodePointIsNumeric(AChar) || core::dxCodePointIsAlpha(AChar);
}

bool TcxStandardMaskNumericItem::Accepts(char32_t AChar) const { return core::dxCodePointIsNumeric(AChar); }

bool TcxStandardMaskNumericSymbolItem::Accepts(char32_t AChar) const {
  return core::dxCodePointIsNumeric(AChar) || AChar == u'+' || AChar == u'-';
}

// --- the mask ----------------------------------------------------------------------------------

void TcxStandardMask::Clear() {
  // Compiling overwrites the flag and the blank only when the mask ends in a section, so these
  // defaults stay in force for masks without one.
  FMask.clear();
  FLeading = false;
  FSaveLiteralCharacters = true;
  FBlank = cxDefaultBlank;
  FItems.clear();
}

void TcxStandardMask::Compile(StringView AMask) {
  Clear();
  FMask = String(AMask);
  String body(AMask);
  // The head goes first because it strips the "!" from the copy; left in, it would compile to a
  // literal. FMask keeps the full text.
  DoCompileHead(body);
  DoCompileBody(cxMaskChars(body));
}

void TcxStandardMask::DoCompileHead(String& AMask) {
  FLeading = !AMask.empty() && AMask[0] == u'!';
  if (FLeading) AMask.erase(0, 1);
}

// Case control is a running state: ">" and "<" add no item but apply to the items created after
// them, until "<>" restores the user's case.
void TcxStandardMask::DoCompileBody(const TcxMaskChars& AMask) {
  TcxCaseControl caseControl = TcxCaseControl::ccUserCase;
  const size_t n = AMask.size();
  auto literal = [this](char32_t c) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c)); };
  auto many = [this](std::unique_ptr<TcxStandardMaskCustomItem> item) { FItems.push_back(std::move(item)); };
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = AMask[i];
    switch (c) {
      case u'>':
        caseControl = TcxCaseControl::ccUpperCase;
        break;
      case u'<':
        if (i + 1 < n && AMask[i + 1] == u'>') {
          caseControl = TcxCaseControl::ccUserCase;
          ++i;
        } else {
          caseControl = TcxCaseControl::ccLowerCase;
        }
        break;
      case u'\\':
        // The escaped character is consumed here, so it never reaches the switch: "\;" cannot open
        // a section and "\0" is a plain zero.
        if (i + 1 < n) literal(AMask[++i]);
        break;
      case u'L':
      case u'l':
        many(std::make_unique<TcxStandardMaskAlphaItem>(caseControl, c == u'l'));
        break;
      case u'A':
      case u'a':
        many(std::make_unique<TcxStandardMaskAlphaNumericItem>(caseControl, c == u'a'));
        break;
      case u'C':
      case u'c':
        many(std::make_unique<TcxStandardMaskASCIIItem>(caseControl, c == u'c'));
        break;
      case u'0':
      case u'9':
        many(std::make_unique<TcxStandardMaskNumericItem>(caseControl, c == u'9'));
        break;
      case u'#':
        many(std::make_unique<TcxStandardMaskNumericSymbolItem>(caseControl));
        break;
      case u':':
        // The separator is read while compiling, so later changes to the format settings show only
        // after another Compile.
        literal(core::dxFormatSettings()->TimeSeparator);
        break;
      case u'/':
        literal(core::dxFormatSettings()->DateSeparator);
        break;
      case u';': {
        // Only ";S;B" or ";S" closing the mask is a section; any other ";"
        // is a literal.
        const size_t rest = n - i - 1;
        // For "00;0;_" the first ";" is at 2 of 6, leaving rest at 3: literals are not saved and
        // the blank is "_". Counting code points lets a blank outside the 16-bit range still count
        // as one.
        if (rest == 3 && AMask[i + 2] == u';' && (AMask[i + 1] == u'0' || AMask[i + 1] == u'1')) {
          FSaveLiteralCharacters = AMask[i + 1] != u'0';
          FBlank = AMask[i + 3];
          return;
        }
        if (rest == 1 && (AMask[i + 1] == u'0' || AMask[i + 1] == u'1')) {
          FSaveLiteralCharacters = AMask[i + 1] != u'0';
          return;
        }
        literal(c);
        break;
      }
      default:
        literal(c);
        break;
    }
  }
}

bool TcxStandardMask::IsLiteral(int AIndex) const {
  return dynamic_cast<const TcxStandardMaskLiteralItem*>(FItems[AIndex].get()) != nullptr;
}

// Starts from the empty layout and places each character on the next item that accepts it; one
// that no remaining item takes is dropped. With mask "00-00" and blank "_", "1-2" becomes "1_-2_",
// as the "-" skips the second digit. With a leading "!" both text and items run from the right, so
// "12" under "!000" becomes "_12".
void TcxStandardMask::Format(String& AText, bool AChangeCharCase, bool AMatchForBlanksAndLiterals) {
  TcxMaskChars s = cxMaskChars(FullEmptyString());
  const TcxMaskChars text = cxMaskChars(AText);
  const int count = Count();
  const int textLength = static_cast<int>(text.size());
  const int step = FLeading ? -1 : 1;
  int itemIndex = FLeading ? count - 1 : 0;
  int textIndex = FLeading ? textLength - 1 : 0;
  // A value text stored without its literals is laid over the many items only.
  const bool skipLiterals =
      !FSaveLiteralCharacters && !AMatchForBlanksAndLiterals && s.size() != text.size();
  for (; textIndex >= 0 && textIndex < textLength; textIndex += step) {
    const char32_t original = text[textIndex];
    char32_t ch = original;
    const bool blank = IsBlank(ch);
    for (int k = itemIndex; k >= 0 && k < count; k += step) {
      const bool literal = IsLiteral(k);
      if (literal && skipLiterals) continue;
      if (FItems[k]->Check(ch)) {
        // A literal position keeps its literal, even when a refusing item
        // before it changed the case of the character that matched it.
        s[k] = AChangeCharCase || literal ? ch : original;
        itemIndex = k + step;
        break;
      }
      // A blank that an item refuses still uses up that position, which keeps its blank from the
      // empty layout, so the characters after it stay in their places.
      if (blank && !literal) {
        itemIndex = k + step;
        break;
      }
    }
  }
  AText = cxMaskString(s);
}

// Expects text already laid out by position, since it pairs character i with item i. With literals
// not saved, "12-3_" under "00-00" becomes "123 ": the blank turns into a space to hold its place.
void TcxStandardMask::Format2(String& AText) const {
  const TcxMaskChars text = cxMaskChars(AText);
  TcxMaskChars result;
  const int n = std::min(Count(), static_cast<int>(text.size()));
  result.reserve(n);
  for (int i = 0; i < n; ++i) {
    const bool literal = IsLiteral(i);
    if (literal && !FSaveLiteralCharacters) continue;
    result += !literal && text[i] == FBlank ? U' ' : text[i];
  }
  AText = cxMaskString(result);
}

// Every position must be accepted, except that optional items may be blank. AText gets the case
// changes made up to the first failure even when the result is false; only a wrong length leaves
// it untouched.
bool TcxStandardMask::IsFullValid(String& AText) const {
  TcxMaskChars text = cxMaskChars(AText);
  if (static_cast<int>(text.size()) != Count()) return false;
  bool result = true;
  for (int i = 0; i < Count() && result; ++i) {
    if (FItems[i]->Check(text[i])) continue;
    auto* many = dynamic_cast<const TcxStandardMaskManyItem*>(FItems[i].get());
    if (!(many && many->Optional() && IsBlank(text[i]))) result = false;
  }
  AText = cxMaskString(text);
  return result;
}

// Value form of an unfilled mask, matching what Format2 makes of FullEmptyString: spaces for the
// input positions, and literals only if they are saved.
String TcxStandardMask::EmptyString() const {
  TcxMaskChars result;
  for (const auto& item : FItems) {
    if (auto* literal = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get())) {
      if (FSaveLiteralCharacters) result += literal->Literal();
    } else {
      result += U' ';
    }
  }
  return cxMaskString(result);
}

// Literals are included whatever the saving flag says, giving one character per item. Format
// depends on that when it writes to the result by item index.
String TcxStandardMask::FullEmptyString() const {
  TcxMaskChars result;
  for (const auto& item : FItems) {
    auto* literal = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get());
    result += literal ? literal->Literal() : FBlank;
  }
  return cxMaskString(result);
}

}  // namespace editors
