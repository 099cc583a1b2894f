#include "lib/editors/cxStandardMask.h"

#include <algorithm>

#include "lib/core/cxFormats.h"
#include "lib/core/dxCore.h"
#include "platform/rtl/ustring.h"

namespace editors {

namespace {

Char standardMaskFirstOf(const String& AText, Char AFallback) { return AText.empty() ? AFallback : AText[0]; }

}  // namespace

// --- items -----------------------------------------------------------------------------------

bool TcxStandardMaskManyItem::Check(Char& AChar) {
  const bool result = Accepts(AChar);
  DoCaseControl(AChar);
  return result;
}

void TcxStandardMaskManyItem::DoCaseControl(Char& AChar) const {
  switch (FCaseControl) {
    case TcxCaseControl::ccUpperCase:
      AChar = standardMaskFirstOf(rtl::AnsiUpperCase(StringView(&AChar, 1)), AChar);
      break;
    case TcxCaseControl::ccLowerCase:
      AChar = standardMaskFirstOf(rtl::AnsiLowerCase(StringView(&AChar, 1)), AChar);
      break;
    case TcxCaseControl::ccUserCase:
      break;
  }
}

bool TcxStandardMaskAlphaItem::Accepts(Char AChar) const { return core::dxCharIsAlpha(AChar); }

bool TcxStandardMaskAlphaNumericItem::Accepts(Char AChar) const {
  return core::dxCharIsNumeric(AChar) || core::dxCharIsAlpha(AChar);
}

bool TcxStandardMaskNumericItem::Accepts(Char AChar) const { return core::dxCharIsNumeric(AChar); }

bool TcxStandardMaskNumericSymbolItem::Accepts(Char AChar) const {
  return core::dxCharIsNumeric(AChar) || core::dxCharInSet(AChar, u"+-");
}

// --- the mask ----------------------------------------------------------------------------------

void TcxStandardMask::Clear() {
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
  DoCompileHead(body);
  DoCompileBody(body);
}

void TcxStandardMask::DoCompileHead(String& AMask) {
  FLeading = !AMask.empty() && AMask[0] == u'!';
  if (FLeading) AMask.erase(0, 1);
}

void TcxStandardMask::DoCompileBody(StringView AMask) {
  TcxCaseControl caseControl = TcxCaseControl::ccUserCase;
  const size_t n = AMask.size();
  auto literal = [this](Char c) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c)); };
  auto many = [this](std::unique_ptr<TcxStandardMaskCustomItem> item) { FItems.push_back(std::move(item)); };
  for (size_t i = 0; i < n; ++i) {
    const Char c = AMask[i];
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
        literal(core::dxFormatSettings()->TimeSeparator);
        break;
      case u'/':
        literal(core::dxFormatSettings()->DateSeparator);
        break;
      case u';': {
        // Only ";S;B" or ";S" closing the mask is a section; any other ";"
        // is a literal.
        const size_t rest = n - i - 1;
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

void TcxStandardMask::Format(String& AText, bool AChangeCharCase, bool AMatchForBlanksAndLiterals) {
  String s = FullEmptyString();
  const int count = Count();
  const int textLength = static_cast<int>(AText.size());
  const int step = FLeading ? -1 : 1;
  int itemIndex = FLeading ? count - 1 : 0;
  int textIndex = FLeading ? textLength - 1 : 0;
  // A value text stored without its literals is laid over the many items only.
  const bool skipLiterals =
      !FSaveLiteralCharacters && !AMatchForBlanksAndLiterals && s.size() != AText.size();
  for (; textIndex >= 0 && textIndex < textLength; textIndex += step) {
    const Char original = AText[textIndex];
    Char ch = original;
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
      if (blank && !literal) {
        itemIndex = k + step;
        break;
      }
    }
  }
  AText = std::move(s);
}

void TcxStandardMask::Format2(String& AText) const {
  String result;
  const int n = std::min(Count(), static_cast<int>(AText.size()));
  result.reserve(n);
  for (int i = 0; i < n; ++i) {
    const bool literal = IsLiteral(i);
    if (literal && !FSaveLiteralCharacters) continue;
    result += !literal && AText[i] == FBlank ? u' ' : AText[i];
  }
  AText = std::move(result);
}

bool TcxStandardMask::IsFullValid(String& AText) const {
  if (static_cast<int>(AText.size()) != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    if (FItems[i]->Check(AText[i])) continue;
    auto* many = dynamic_cast<const TcxStandardMaskManyItem*>(FItems[i].get());
    if (!(many && many->Optional() && IsBlank(AText[i]))) return false;
  }
  return true;
}

String TcxStandardMask::EmptyString() const {
  String result;
  for (const auto& item : FItems) {
    if (auto* literal = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get())) {
      if (FSaveLiteralCharacters) result += literal->Literal();
    } else {
      result += u' ';
    }
  }
  return result;
}

String TcxStandardMask::FullEmptyString() const {
  String result;
  for (const auto& item : FItems) {
    auto* literal = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get());
    result += literal ? literal->Literal() : FBlank;
  }
  return result;
}

}  // namespace editors
