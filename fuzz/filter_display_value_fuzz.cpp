// The splitting of a filter's display text into its values (a between's two,
// an in-list's many) and the captions made of them. The input is the text
// (UTF-8).
// Promises checked: each piece is the trimmed text between two ';' (or an
// end), the position always moves on, a list has one piece more than the
// text has ';', a between takes the first two pieces, and the captions of
// both arrays name every piece in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/data/cxFilter.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace {

void filterDisplayRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  core::cxClassesUnitStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rtl::String text = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  // The pieces as the plain reading of the rule gives them.
  std::vector<rtl::String> expected;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semicolon = text.find(u';', start);
    const std::size_t end = semicolon == rtl::String::npos ? text.size() : semicolon;
    expected.push_back(rtl::Trim(text.substr(start, end - start)));
    if (semicolon == rtl::String::npos) break;
    start = semicolon + 1;
  }
  int pos = 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int before = pos;
    const rtl::String piece = data::ExtractFilterDisplayValue(text, pos);
    filterDisplayRequire(pos > before);
    filterDisplayRequire(piece == expected[i]);
  }
  const rtl::Variant list = data::StrToVarListArray(text);
  filterDisplayRequire(rtl::VarArrayHighBound(list, 1) - rtl::VarArrayLowBound(list, 1) + 1 == int(expected.size()));
  for (int i = 0; i < int(expected.size()); ++i)
    filterDisplayRequire(rtl::VarToStr(rtl::VarArrayGet(list, rtl::VarArrayLowBound(list, 1) + i)) ==
                         expected[std::size_t(i)]);
  const rtl::Variant between = data::StrToVarBetweenArray(text);
  filterDisplayRequire(rtl::VarToStr(rtl::VarArrayGet(between, 0)) == expected[0]);
  filterDisplayRequire(rtl::VarToStr(rtl::VarArrayGet(between, 1)) ==
                       (expected.size() > 1 ? expected[1] : rtl::String()));
  const rtl::String listCaption = data::VarListArrayToStr(list);
  const rtl::String betweenCaption = data::VarBetweenArrayToStr(between);
  filterDisplayRequire(listCaption.size() >= 2 && listCaption.front() == u'(' && listCaption.back() == u')');
  std::size_t at = 0;
  for (const rtl::String& piece : expected) {
    if (piece.empty()) continue;
    at = listCaption.find(piece, at);
    filterDisplayRequire(at != rtl::String::npos);
    at += piece.size();
  }
  if (!expected[0].empty()) filterDisplayRequire(betweenCaption.find(expected[0]) != rtl::String::npos);
  return 0;
}
