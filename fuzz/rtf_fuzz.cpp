// Arbitrary bytes through the RTF reader. What it accepts, the writer must
// write as plain ASCII, and that must read back as the same document and
// write again as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/richedit/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  richedit::CharFormat base;
  richedit::Document doc;
  try {
    doc = richedit::ReadRtf(data, size, base);
  } catch (const richedit::RtfError&) {
    return 0;
  }
  for (bool plain : {false, true}) {
    const std::string rtf = richedit::WriteRtf(doc, plain);
    for (unsigned char c : rtf)
      if (c >= 0x80 || (c < 0x20 && c != '\r' && c != '\n')) std::abort();
    richedit::Document back;
    try {
      back = richedit::ReadRtf(rtf, base);
    } catch (const richedit::RtfError&) {
      std::abort();
    }
    if (!(back == doc)) std::abort();
    if (richedit::WriteRtf(back, plain) != rtf) std::abort();
  }
  return 0;
}
