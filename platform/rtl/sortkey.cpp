#include "platform/rtl/sortkey.h"

#include <unicode/coll.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/rtl/collation_internal.h"
#include "platform/rtl/formatsettings.h"

namespace rtl {

namespace {

// The characters of the folded form: space, digits and letters.
constexpr bool foldable(Char c) {
  return c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
constexpr unsigned char fold(Char c) { return static_cast<unsigned char>(c >= u'A' && c <= u'Z' ? c + 32 : c); }

// Without a collator AnsiCompareText compares code units: the key is the
// units, big-endian.
void ordinalKey(StringView text, std::string& out) {
  out.clear();
  out.reserve(text.size() * 2);
  for (Char c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
}

// The collator's key without its terminating zero byte, which would only
// repeat what the length says.
void collatorKey(icu::Collator& collator, StringView text, std::string& out) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
    ordinalKey(text, out);  // beyond what ICU takes in one call; never met in practice
    return;
  }
  const auto length = static_cast<int32_t>(text.size());
  out.resize(std::max<std::size_t>(out.capacity(), 16 + text.size() * 4));
  int32_t needed = collator.getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(out.data()),
                                       static_cast<int32_t>(out.size()));
  if (needed > static_cast<int32_t>(out.size())) {
    out.resize(static_cast<std::size_t>(needed));
    needed = collator.getSortKey(text.data(), length, reinterpret_cast<uint8_t*>(out.data()), needed);
  }
  out.resize(needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0);
}

// Whether the collator orders texts of foldable characters as their folded
// bytes order: the default order of space, digits and letters, case and the
// rest of the strength ignored, no contraction or tailoring on any of them,
// spaces not ignorable and digits not read as numbers.
bool foldsAsAscii(icu::Collator& collator) {
  UErrorCode err = U_ZERO_ERROR;
  const bool plain = collator.getAttribute(UCOL_ALTERNATE_HANDLING, err) == UCOL_NON_IGNORABLE &&
                     collator.getAttribute(UCOL_NUMERIC_COLLATION, err) == UCOL_OFF &&
                     collator.getAttribute(UCOL_CASE_LEVEL, err) == UCOL_OFF &&
                     collator.getAttribute(UCOL_STRENGTH, err) <= UCOL_SECONDARY;
  if (U_FAILURE(err) || !plain) return false;
  std::unique_ptr<icu::UnicodeSet> tailored(collator.getTailoredSet(err));
  if (U_FAILURE(err) || !tailored) return false;
  icu::UnicodeSetIterator it(*tailored);
  while (it.nextRange()) {
    if (it.isString()) {
      const icu::UnicodeString& s = it.getString();
      for (int32_t i = 0; i < s.length(); ++i)
        if (foldable(s.charAt(i))) return false;
      continue;
    }
    for (UChar32 c = it.getCodepoint(), end = std::min<UChar32>(it.getCodepointEnd(), 0x7F); c <= end; ++c)
      if (foldable(static_cast<Char>(c))) return false;
  }
  // The chain " " < "0" < ... < "9" < "a" < ... < "z", each upper-case
  // letter equal to its lower-case one.
  Char previous = 0;
  for (Char c = u' '; c <= u'z'; ++c) {
    if (!foldable(c)) continue;
    if (c >= u'A' && c <= u'Z') {
      const Char lower = static_cast<Char>(c + 32);
      if (collator.compare(&c, 1, &lower, 1, err) != UCOL_EQUAL) return false;
      continue;
    }
    if (previous != 0 && collator.compare(&previous, 1, &c, 1, err) != UCOL_LESS) return false;
    previous = c;
  }
  return U_SUCCESS(err);
}

// Checked once per thread and locale.
bool collatorFoldsAsAscii(icu::Collator* collator) {
  struct Cache {
    const icu::Collator* collator = nullptr;
    LCID locale = 0;
    bool folds = false;
  };
  thread_local Cache cache;
  const LCID locale = GetThreadLocale();
  if (collator == nullptr) return false;
  if (cache.collator != collator || cache.locale != locale) {
    cache.folds = foldsAsAscii(*collator);
    cache.collator = collator;
    cache.locale = locale;
  }
  return cache.folds;
}

void keyOf(icu::Collator* collator, StringView text, std::string& out) {
  if (collator == nullptr)
    ordinalKey(text, out);
  else
    collatorKey(*collator, text, out);
}

}  // namespace

std::string AnsiTextSortKey(StringView text) {
  std::string key;
  keyOf(internal::IgnoreCaseCollator(), text, key);
  return key;
}

void TAnsiTextSortKeys::set(std::size_t index, const unsigned char* key, std::size_t length, Array<unsigned char>& ATails) {
  std::uint64_t prefix = 0;
  for (std::size_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < length ? key[b] : 0u);
  FPrefixes[index] = prefix;
  FLengths[index] = static_cast<std::uint32_t>(std::min<std::size_t>(length, std::numeric_limits<std::uint32_t>::max()));
  FTailOffsets[index] = ATails.size();
  if (length > 8) ATails.insert(ATails.end(), key + 8, key + length);
}

void TAnsiTextSortKeys::Build(const StringView* texts, std::size_t count) {
  Build(texts, count, 1, [](int parts, const std::function<void(int)>& part) {
    for (int i = 0; i < parts; ++i) part(i);
  });
}

void TAnsiTextSortKeys::Build(const StringView* texts, std::size_t count, int parts, const PartRunner& run) {
  Build(count, parts, run, [texts](std::size_t first, std::size_t n, StringView* out) {
    // Each text's characters lie apart: all of a block's are asked for
    // before the first is keyed.
    for (std::size_t k = 0; k < n; ++k) {
      out[k] = texts[first + k];
      __builtin_prefetch(out[k].data());
    }
  });
}

void TAnsiTextSortKeys::Build(std::size_t count, int parts, const PartRunner& run, const TextSource& textsOf) {
  FPrefixes.resize(count);
  FLengths.resize(count);
  FTailOffsets.resize(count);
  FTails.clear();
  parts = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), 1, std::max<std::size_t>(count, 1)));
  auto bound = [count, parts](int APart) { return count * static_cast<std::size_t>(APart) / static_cast<std::size_t>(parts); };
  // Each slice gathers its tails apart, offsets from its own start; they
  // are joined once every slice is done.
  std::vector<Array<unsigned char>> tails(static_cast<std::size_t>(parts));
  // The form is the whole set's: folded keys and the collator's do not
  // compare with each other. Texts are folded in the hope that all fold;
  // the first block that does not stops every slice, and the collator keys
  // all.
  icu::Collator* collator = internal::IgnoreCaseCollator();
  FFoldedAscii = collatorFoldsAsAscii(collator);
  if (FFoldedAscii) {
    static constexpr std::array<unsigned char, 128> kFolded = [] {
      std::array<unsigned char, 128> table{};
      for (Char c = 0; c < 128; ++c)
        if (foldable(c)) table[c] = fold(c);
      return table;
    }();
    auto foldedOf = [](Char c) -> unsigned { return c < 128 ? kFolded[c] : 0u; };
    std::atomic<bool> unfoldable{false};
    run(parts, [&](int APart) {
      Array<unsigned char>& own = tails[static_cast<std::size_t>(APart)];
      const std::size_t begin = bound(APart), end = bound(APart + 1);
      StringView block[kTextBlock];
      for (std::size_t first = begin; first < end; first += kTextBlock) {
        const std::size_t n = std::min(kTextBlock, end - first);
        textsOf(first, n, block);
        unsigned missing = 0;  // a character without a folded form
        for (std::size_t k = 0; k < n; ++k) {
          const StringView text = block[k];
          const std::size_t i = first + k, size = text.size();
          std::uint64_t prefix = 0;
          for (std::size_t c = 0; c < 8; ++c) {
            const unsigned folded = c < size ? foldedOf(text[c]) : 0u;
            missing |= c < size && folded == 0 ? 1u : 0u;
            prefix = (prefix << 8) | folded;
          }
          FPrefixes[i] = prefix;
          FLengths[i] = static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
          FTailOffsets[i] = own.size();
          if (size > 8) {
            const std::size_t at = own.size();
            own.resize(at + size - 8);
            unsigned char* tail = own.data() + at;
            for (std::size_t c = 8; c < size; ++c) {
              const unsigned folded = foldedOf(text[c]);
              missing |= folded == 0 ? 1u : 0u;
              tail[c - 8] = static_cast<unsigned char>(folded);
            }
          }
        }
        if (missing != 0 || unfoldable.load(std::memory_order_relaxed)) {
          unfoldable.store(true, std::memory_order_relaxed);
          return;
        }
      }
    });
    FFoldedAscii = !unfoldable.load();
  }
  if (!FFoldedAscii)
    run(parts, [&](int APart) {
      Array<unsigned char>& own = tails[static_cast<std::size_t>(APart)];
      own.clear();
      icu::Collator* threadCollator = internal::IgnoreCaseCollator();  // this thread's, under the same locale
      std::string key;
      StringView block[kTextBlock];
      for (std::size_t first = bound(APart), end = bound(APart + 1); first < end; first += kTextBlock) {
        const std::size_t n = std::min(kTextBlock, end - first);
        textsOf(first, n, block);
        for (std::size_t k = 0; k < n; ++k) {
          keyOf(threadCollator, block[k], key);
          set(first + k, reinterpret_cast<const unsigned char*>(key.data()), key.size(), own);
        }
      }
    });
  if (parts == 1) {
    FTails.swap(tails[0]);
    return;
  }
  std::vector<std::size_t> tailStart(static_cast<std::size_t>(parts) + 1, 0);
  for (int p = 0; p < parts; ++p)
    tailStart[static_cast<std::size_t>(p) + 1] = tailStart[static_cast<std::size_t>(p)] + tails[static_cast<std::size_t>(p)].size();
  FTails.resize(tailStart.back());
  run(parts, [&](int APart) {
    const Array<unsigned char>& own = tails[static_cast<std::size_t>(APart)];
    const std::size_t base = tailStart[static_cast<std::size_t>(APart)];
    if (!own.empty()) std::memcpy(FTails.data() + base, own.data(), own.size());
    if (base != 0)
      for (std::size_t i = bound(APart), end = bound(APart + 1); i < end; ++i) FTailOffsets[i] += base;
  });
}

int TAnsiTextSortKeys::compareTails(std::size_t i, std::size_t j) const {
  const std::size_t a = FLengths[i], b = FLengths[j];
  if (a > 8 && b > 8) {
    const std::size_t n = std::min(a, b) - 8;
    if (const int r = std::memcmp(FTails.data() + FTailOffsets[i], FTails.data() + FTailOffsets[j], n); r != 0)
      return r < 0 ? -1 : 1;
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace rtl
