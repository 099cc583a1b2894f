// Stored check-state values against item captions. The first byte chooses
// the format and whether the value is a number; the second the number of
// captions; the rest is UTF-8: the captions, one per line, then the value.
// Decoding never raises and a failure leaves every item unchecked; a value
// that decodes encodes again to one that decodes to the same states.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lib/editors_ext/cxCheckBox.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace {

using rtl::String;
using editors_ext::TcxCheckBoxState;
using editors_ext::TcxCheckStates;
using editors_ext::TcxCheckStatesValueFormat;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

struct FuzzItems final : editors_ext::IcxCheckItems {
  std::vector<String> captions;
  String GetCaption(int Index) override { return captions.at(std::size_t(Index)); }
  int GetCount() override { return int(captions.size()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto format = TcxCheckStatesValueFormat(data[0] % 5);
  const bool asNumber = (data[0] & 0x80) != 0;
  const std::size_t wanted = data[1] % 24;
  const String text = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));

  // Captions one per line; equal ones (ignoring case) are made distinct, as
  // a list's captions must be for the captions format to name them.
  FuzzItems items;
  std::size_t pos = 0;
  while (items.captions.size() < wanted) {
    const std::size_t end = text.find(u'\n', pos);
    String caption = text.substr(pos, end == String::npos ? String::npos : end - pos);
    while (std::any_of(items.captions.begin(), items.captions.end(),
                       [&](const String& c) { return rtl::AnsiCompareText(c, caption) == 0; }))
      caption += u'#';
    items.captions.push_back(caption);
    if (end == String::npos) {
      pos = text.size();
      break;
    }
    pos = end + 1;
  }
  while (items.captions.size() < wanted) items.captions.push_back(rtl::IntToStr(rtl::Int64(items.captions.size())));
  const String valueText = pos < text.size() ? text.substr(pos) : String();
  rtl::Variant value(valueText);
  if (asNumber) {
    rtl::Int64 n = 0;
    for (std::size_t i = 2; i < size && i < 10; ++i) n = (n << 8) | data[i];
    value = rtl::Variant(static_cast<long long>(n));
  }

  TcxCheckStates states;
  const bool ok = editors_ext::CalculateCheckStates(value, &items, format, states);
  require(states.size() == items.captions.size());
  if (!ok) {
    for (TcxCheckBoxState s : states) require(s == TcxCheckBoxState::cbsUnchecked);
    return 0;
  }
  const rtl::Variant again = editors_ext::CalculateCheckStatesValue(states, &items, format);
  TcxCheckStates back;
  require(editors_ext::CalculateCheckStates(again, &items, format, back));
  if (format == TcxCheckStatesValueFormat::cvfInteger) {
    // Items past the 64th are not kept.
    for (std::size_t i = 64; i < states.size(); ++i) states[i] = TcxCheckBoxState::cbsUnchecked;
  }
  require(back == states);
  return 0;
}
