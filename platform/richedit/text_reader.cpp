/*
 * Turns bytes pulled from a callback into UTF-16LE. Read appends each chunk to carry_, convert
 * decodes what is complete there into pending_, and Read copies out from pendingAt_ onward. An
 * unfinished UTF-8 or UTF-16 tail stays in carry_ until more bytes or the end of the source
 * arrive.
 */
#include "platform/richedit/text_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace richedit {

TextPieceReader::TextPieceReader(ReadFn read, rtl::TEncoding* encoding)
    : read_(std::move(read)), encoding_(encoding ? encoding : rtl::TEncoding::ANSI()) {}

void TextPieceReader::convert(bool final) {
  std::size_t whole = carry_.size();
  const int cp = encoding_->CodePage();
  if (!final) {
    if (cp == 65001) {
      // Back to the last lead byte; keep it when its sequence is incomplete.
      for (std::size_t back = 1; back <= std::min<std::size_t>(4, carry_.size()); ++back) {
        const rtl::Byte b = carry_[carry_.size() - back];
        if ((b & 0xC0) == 0x80) continue;
        // With a tail of E2 82, back 1 is a continuation byte; at back 2, E2 needs 3 bytes, so
        // both stay in carry_.
        const std::size_t need = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        if (need > back) whole = carry_.size() - back;
        break;
      }
    } else if (cp == 1200 || cp == 1201) {
      whole &= ~std::size_t(1);
      if (whole >= 2) {
        const std::size_t i = whole - 2;
        const unsigned unit = cp == 1200 ? (carry_[i] | (carry_[i + 1] << 8)) : ((carry_[i] << 8) | carry_[i + 1]);
        if (unit >= 0xD800 && unit <= 0xDBFF) whole -= 2;  // a pair stays together
      }
    }
  }
  if (whole == 0) return;
  const rtl::String text = encoding_->GetString(carry_.data(), whole);
  carry_.erase(carry_.begin(), carry_.begin() + std::ptrdiff_t(whole));
  // Bytes already handed out are dropped here, so pending_ does not grow with the whole stream.
  if (pendingAt_ > 0) {
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingAt_));
    pendingAt_ = 0;
  }
  for (char16_t c : text) {
    pending_.push_back(rtl::Byte(c & 0xFF));
    pending_.push_back(rtl::Byte(c >> 8));
  }
}

int TextPieceReader::Read(rtl::Byte* buffer, int cb) {
  if (!buffer || cb <= 0) return 0;
  // Single-byte text doubles in UTF-16, so cb / 2 source bytes fill cb; the minimum of 4 keeps the
  // chunk from being empty when cb is 1.
  std::vector<rtl::Byte> chunk(std::size_t(std::max(cb / 2, 4)));
  while (pending_.size() - pendingAt_ < std::size_t(cb) && !eof_) {
    const int n = read_(chunk.data(), int(chunk.size()));
    if (n < 0 || n > int(chunk.size())) throw std::runtime_error("text source reported a bad byte count");
    if (n == 0) {
      eof_ = true;
      // No more bytes can complete the tail, so it is decoded as it stands.
      convert(true);
      break;
    }
    carry_.insert(carry_.end(), chunk.begin(), chunk.begin() + n);
    convert(false);
  }
  const std::size_t give = std::min(std::size_t(cb), pending_.size() - pendingAt_);
  if (give) std::memcpy(buffer, pending_.data() + pendingAt_, give);
  pendingAt_ += give;
  return int(give);
}

}  // namespace richedit
