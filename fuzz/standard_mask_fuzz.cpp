// Picture masks and texts into the standard mask. The first byte chooses
// Format's two switches; the rest is UTF-8: the mask up to the first line
// feed, then texts, one a line. Any mask compiles; Format always answers
// exactly Count characters (a surrogate pair is one); the value form and the
// validity test keep their rules for every text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxStandardMask.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"

namespace {

using editors::cxMaskChars;
using editors::TcxMaskChars;
using editors::TcxStandardMask;
using editors::TcxStandardMaskLiteralItem;
using editors::TcxStandardMaskManyItem;
using rtl::String;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

bool isLiteral(const TcxStandardMask& AMask, int AIndex) {
  return dynamic_cast<TcxStandardMaskLiteralItem*>(AMask.Items(AIndex)) != nullptr;
}

void checkFormat2(const TcxStandardMask& AMask, const String& AString) {
  String formatted = AString;
  AMask.Format2(formatted);
  const TcxMaskChars value = cxMaskChars(formatted);
  const TcxMaskChars AText = cxMaskChars(AString);
  const int n = std::min(AMask.Count(), static_cast<int>(AText.size()));
  size_t expected = 0;
  for (int i = 0; i < n; ++i)
    if (AMask.SaveLiteralCharacters() || !isLiteral(AMask, i)) ++expected;
  require(value.size() == expected);
  for (size_t i = 0, k = 0; k < value.size(); ++i) {
    if (!AMask.SaveLiteralCharacters() && isLiteral(AMask, static_cast<int>(i))) continue;
    if (isLiteral(AMask, static_cast<int>(i)))
      require(value[k] == AText[i]);
    else
      require(value[k] == (AText[i] == AMask.Blank() ? U' ' : AText[i]));
    ++k;
  }
}

void checkText(TcxStandardMask& AMask, const String& AText, bool AChangeCase, bool AMatch) {
  String formatted = AText;
  AMask.Format(formatted, AChangeCase, AMatch);
  const TcxMaskChars laid = cxMaskChars(formatted), empty = cxMaskChars(AMask.FullEmptyString());
  require(static_cast<int>(laid.size()) == AMask.Count());
  // Literals stay in place.
  for (int i = 0; i < AMask.Count(); ++i)
    if (isLiteral(AMask, i)) require(laid[i] == empty[i]);
  checkFormat2(AMask, AText);
  checkFormat2(AMask, formatted);
  String other = AText;
  const bool valid = AMask.IsFullValid(other);
  if (static_cast<int>(cxMaskChars(AText).size()) != AMask.Count()) require(!valid);
  const TcxMaskChars checked = cxMaskChars(other);
  require(checked.size() == cxMaskChars(AText).size());
  // A valid text holds its literals and no blank at a required position.
  if (valid)
    for (int i = 0; i < AMask.Count(); ++i) {
      auto* many = dynamic_cast<TcxStandardMaskManyItem*>(AMask.Items(i));
      if (!many) require(checked[i] == empty[i]);
    }
  String again = formatted;
  (void)AMask.IsFullValid(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  if (size < 1) return 0;
  const bool changeCase = data[0] & 1, match = data[0] & 2;
  const String input = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const size_t lineEnd = input.find(u'\n');
  TcxStandardMask mask;
  mask.Compile(input.substr(0, lineEnd));
  require(cxMaskChars(mask.FullEmptyString()).size() == static_cast<size_t>(mask.Count()));
  require(cxMaskChars(mask.EmptyString()).size() <= static_cast<size_t>(mask.Count()));
  String empty;
  mask.Format(empty, changeCase, match);
  require(empty == mask.FullEmptyString());
  if (lineEnd == String::npos) return 0;
  size_t start = lineEnd + 1;
  while (start <= input.size()) {
    const size_t end = std::min(input.find(u'\n', start), input.size());
    checkText(mask, input.substr(start, end - start), changeCase, match);
    start = end + 1;
  }
  return 0;
}
