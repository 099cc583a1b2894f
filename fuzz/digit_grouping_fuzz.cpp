// Typed number texts into the digit grouping. The first byte chooses the
// separators and a caret; the rest is UTF-8 text. Regrouping keeps the
// digits and their order, a grouped number groups again unchanged, and the
// caret stays within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"

namespace {

using rtl::String;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

String digitsOf(const String& AText) {
  String digits;
  for (rtl::Char c : AText)
    if (c >= u'0' && c <= u'9') digits += c;
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  if (size < 1) return 0;
  static const rtl::Char separators[][2] = {{u',', u'.'}, {u'.', u','}, {u' ', u','}, {u'\u00a0', u','}};
  core::TdxFormatSettings* fs = core::dxFormatSettings();
  fs->ThousandSeparator = separators[data[0] & 3][0];
  fs->DecimalSeparator = separators[data[0] & 3][1];
  const String input = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  String once = input;
  editors::InsertThousandSeparator(once);
  // A number, once grouped, stays as it is.
  if (editors::IsValidNumber(once)) {
    String twice = once;
    editors::InsertThousandSeparator(twice);
    require(twice == once);
  }
  // Only separators are added or taken away before the exponent.
  String plainIn = input, plainOut = once;
  editors::RemoveThousandSeparator(plainIn);
  editors::RemoveThousandSeparator(plainOut);
  require(digitsOf(plainIn) == digitsOf(plainOut));

  String typed = input;
  int caret = static_cast<int>(data[0] >> 2) % (static_cast<int>(input.size()) + 1);
  if (editors::SeparateDigitGroups(typed, caret)) {
    require(editors::IsValidNumber(typed));
    require(typed == once);
  } else {
    require(typed == input);
  }
  require(caret >= 0 && caret <= static_cast<int>(typed.size()));
  return 0;
}
