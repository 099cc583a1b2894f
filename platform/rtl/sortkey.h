#pragma once
// Sort keys for the case-insensitive order of AnsiCompareText. Comparing two
// texts through the collator costs far more than comparing two byte strings,
// and a sort compares each text about log2(n) times: a set of texts gets its
// keys built once, then compares as bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/types.h"

namespace rtl {

// The key of one text: for any two texts a and b under one thread locale,
// comparing AnsiTextSortKey(a) with AnsiTextSortKey(b) as byte strings
// (std::string's operator<, shorter prefix first) has the sign of
// AnsiCompareText(a, b). Keys made under different locales do not compare.
std::string AnsiTextSortKey(StringView text);

// The keys of a whole set of texts, kept side by side. When every text of the
// set is made of ASCII letters, digits and spaces and the locale orders those
// as the default collation does (no tailoring touches them), a key is the
// folded text itself, which the collator would order the same way; otherwise
// it is AnsiTextSortKey's. Either way Compare(i, j) has the sign of
// AnsiCompareText(texts[i], texts[j]) under the thread locale of the build.
class TAnsiTextSortKeys {
 public:
  TAnsiTextSortKeys() = default;
  TAnsiTextSortKeys(const StringView* texts, std::size_t count) { Build(texts, count); }

  void Build(const StringView* texts, std::size_t count);
  // Runs part(0) .. part(parts - 1), each once, on any threads, and returns
  // once all have finished (rethrowing what one of them threw).
  using PartRunner = std::function<void(int parts, const std::function<void(int part)>& part)>;
  // The same keys, each pass cut into `parts` slices of the texts that `run`
  // runs: a long set is read on several threads at once. The thread locale
  // is the process's, so every thread keys under the same one.
  void Build(const StringView* texts, std::size_t count, int parts, const PartRunner& run);
  // The same with the texts read through textsOf(first, n, out), which
  // fills out[0] .. out[n - 1] with texts first .. first + n - 1. It is
  // called for blocks of at most kTextBlock texts in ascending order within
  // each slice (once or, where the folded form fails, twice per text), from
  // the slice's thread: a block's texts are all looked up before any is
  // keyed, so that their bytes are on their way together, and it may ask
  // for later texts' bytes early.
  static constexpr std::size_t kTextBlock = 128;
  using TextSource = std::function<void(std::size_t first, std::size_t n, StringView* out)>;
  void Build(std::size_t count, int parts, const PartRunner& run, const TextSource& textsOf);
  std::size_t Count() const { return FPrefixes.size(); }
  // Whether the last build took the folded-ASCII form (for tests and benches).
  bool FoldedAscii() const { return FFoldedAscii; }

  // -1, 0 or 1.
  int Compare(std::size_t i, std::size_t j) const {
    const std::uint64_t a = FPrefixes[i], b = FPrefixes[j];
    if (a != b) return a < b ? -1 : 1;
    return compareTails(i, j);
  }
  bool Less(std::size_t i, std::size_t j) const { return Compare(i, j) < 0; }
  // The first eight bytes of key i, big-endian, zero-padded: a sort may
  // order by these alone and call Compare only where two are equal.
  std::uint64_t Prefix(std::size_t i) const { return FPrefixes[i]; }

 private:
  // Arrays of a million entries that every build writes whole: left
  // unset when they grow instead of cleared first.
  template <class T>
  struct Unset : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = Unset<U>;
    };
    Unset() = default;
    template <class U>
    Unset(const Unset<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  template <class T>
  using Array = std::vector<T, Unset<T>>;
  // Bytes past the first eight, then the lengths (a key that is a prefix of
  // another sorts first).
  int compareTails(std::size_t i, std::size_t j) const;
  // Key i's prefix and length, its tail appended to ATails.
  void set(std::size_t index, const unsigned char* key, std::size_t length, Array<unsigned char>& ATails);

  // The first eight bytes of each key, big-endian, zero-padded.
  Array<std::uint64_t> FPrefixes;
  Array<std::uint32_t> FLengths;
  Array<std::size_t> FTailOffsets;
  Array<unsigned char> FTails;
  bool FFoldedAscii = false;
};

}  // namespace rtl
