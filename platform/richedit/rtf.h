#pragma once
// Our RTF reader and writer. The writer's output is pure ASCII: characters
// outside it are written as \uN with a '?' fallback. The reader refuses input
// that does not start with "{\rtf", nests groups too deeply, has a \binN
// running past the end or numbers too long; it throws RtfError then.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/richedit/document.h"

namespace richedit {

class RtfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kRtfMaxDepth = 128;

// Reads a document; `base` is the format \plain returns to.
Document ReadRtf(const std::uint8_t* data, std::size_t size, const CharFormat& base);
inline Document ReadRtf(const std::string& text, const CharFormat& base) {
  return ReadRtf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), base);
}
// `plain`: only the words every reader knows (no language or view words).
std::string WriteRtf(const Document& doc, bool plain = false);

}  // namespace richedit
