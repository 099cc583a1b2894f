// A link's text as the hyperlink editor hands it to the desktop's opener.
// The first byte splits the input: that many bytes (at most 16) of UTF-8
// are the prefix, the rest the link. Completing it never fails; the result
// is trimmed, begins with a trimmed prefix whenever there is text, and
// completing it again changes nothing. The opener then receives exactly
// that text, as one target, unless it starts with '-'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/editors_ext/cxHyperLinkEdit.h"
#include "lib/core/dxCore.h"
#include "platform/rtl/ustring.h"
#include "platform/win/shell.h"

namespace {

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t prefixLength = std::min<std::size_t>(data[0] % 17, size - 1);
  const auto bytes = [&](std::size_t from, std::size_t count) {
    return rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + from), count));
  };
  const rtl::String prefix = rtl::Trim(bytes(1, prefixLength));
  const rtl::String text = bytes(1 + prefixLength, size - 1 - prefixLength);

  editors_ext::TcxHyperLinkEditProperties properties(nullptr);
  properties.SetPrefix(prefix);
  const rtl::String link = properties.AddPrefixTo(text);
  require(link == rtl::Trim(link));
  require(link.empty() == rtl::Trim(text).empty());
  if (!link.empty() && !prefix.empty()) require(link.starts_with(prefix));
  require(properties.AddPrefixTo(link) == link);

  std::string received;
  int calls = 0;
  const win::ShellLauncher previous = win::SetShellLauncher([&](const std::string& target) {
    received = target;
    ++calls;
    return true;
  });
  const bool opened = core::dxShellExecute(link, 3);
  win::SetShellLauncher(previous);
  // A link with a NUL ends there as the platform's wide strings do.
  const rtl::String sent = link.substr(0, link.find(u'\0'));
  // One that starts with '-' would read as the opener's option: never sent.
  const bool sendable = !sent.empty() && sent[0] != u'-';
  require(opened == sendable);
  require(calls == (sendable ? 1 : 0));
  if (calls) require(received == rtl::StringToUtf8(sent));
  return 0;
}
