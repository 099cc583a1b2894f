#pragma once
// The picture readers' targets lower the decoders' pixel limit to 512 x 512
// (as the bmp and gif targets do through their options): a header that
// claims a huge picture is then refused instead of allocated and filled for
// every input, and the refusal is a path of its own the search reaches. Set
// on the first input, before any decoding, so an input replays alone as it
// ran.
#include <cstdint>

#include "platform/gdiplus/codecs/codecs.h"

namespace fuzzpicture {

inline void LimitPictures() {
  static const bool limited = [] {
    gdiplus::codecs::setDefaultMaxPixels(std::uint64_t(1) << 18);
    return true;
  }();
  (void)limited;
}

}  // namespace fuzzpicture
