#pragma once
// Text of a byte source handed out as UTF-16LE pieces of at most `cb` bytes,
// as a stream-in callback must deliver them. The source is converted in
// whole characters: a character split between two reads waits for its rest,
// and converted bytes that do not fit the piece wait for the next call, so
// nothing is lost or doubled. A preamble is text like any other (U+FEFF):
// the window drops it at the start of the stream, once.
#include <functional>
#include <vector>

#include "platform/rtl/encoding.h"

namespace richedit {

class TextPieceReader {
 public:
  // `read` fills up to `count` bytes and answers how many (0 at the end).
  using ReadFn = std::function<int(rtl::Byte* buffer, int count)>;
  // `encoding` null: code page 1252.
  TextPieceReader(ReadFn read, rtl::TEncoding* encoding);
  // Up to `cb` bytes of UTF-16LE text; 0 when all is delivered.
  int Read(rtl::Byte* buffer, int cb);

 private:
  void convert(bool final);
  ReadFn read_;
  rtl::TEncoding* encoding_;
  std::vector<rtl::Byte> carry_;    // source bytes of a partly read character
  std::vector<rtl::Byte> pending_;  // converted bytes waiting for the next read
  std::size_t pendingAt_ = 0;
  bool eof_ = false;
};

}  // namespace richedit
