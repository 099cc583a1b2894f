// The record list of a data controller: load, filter, sort and group, with
// the rows, focus and selection kept over it. The list holds record indexes;
// every rebuild starts from the storage order, so a pipeline step never has
// to undo another.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "lib/core/dxThreading.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxDataSummary.h"
#include "lib/data/cxFilterLike.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/sortkey.h"
#include "platform/rtl/threads.h"
#include "platform/rtl/ustring.h"

namespace data {

using rtl::String;
using rtl::Variant;

namespace {

[[noreturn]] void rowIndexError() {
  TcxCustomDataController::InvalidOperation(core::cxGetResourceString(&cxSDataRowIndexError));
}

// A bottom-up merge sort over positions. It only ever reads inside the
// ranges it merges, so a comparison that contradicts itself (mixed variant
// types, a careless OnCompare handler) yields some order, never a stray
// read; and it is stable, which the tie by record index makes moot anyway.
template <class T, class Less>
void insertionSortRange(T* first, T* last, Less& less) {
  for (T* i = first + 1; i < last; ++i) {
    const T value = *i;
    T* j = i;
    while (j > first && less(value, *(j - 1))) {
      *j = *(j - 1);
      --j;
    }
    *j = value;
  }
}

template <class T, class Less>
void mergeRuns(const T* a, const T* aEnd, const T* b, const T* bEnd, T* out, Less& less) {
  // Without a branch on the comparison, which random keys would mispredict
  // half of the time.
  while (a < aEnd && b < bEnd) {
    const bool fromB = less(*b, *a);
    *out++ = fromB ? *b : *a;
    b += fromB;
    a += !fromB;
  }
  out = std::copy(a, aEnd, out);
  std::copy(b, bEnd, out);
}

// Scratch space that every pass writes before it reads: not zeroed first,
// which for a million slots is a serial pass of its own.
template <class T>
std::unique_ptr<T[]> sortScratch(int count) {
  static_assert(std::is_trivially_default_constructible_v<T>);
  return std::unique_ptr<T[]>(new T[static_cast<size_t>(count)]);
}

// A key and the list position it was read at.
struct KeyedPosition {
  std::uint64_t key;
  int position;
};

// A stable LSD radix sort by key. Its digits are windows of up to eleven
// bits laid over the bits in which the keys differ (ADiffering: the bits
// that are not the same in every key), so bits every key shares take no
// pass: eight letters a byte each, which differ in six bits of each byte,
// take six passes instead of eight. Equal keys keep their positions'
// order. AScratch is made when empty; the two swap when the last pass wrote
// into it.
//
// A long list is first split by its highest eight differing bits into
// buckets, and each bucket then takes the other passes on its own: a bucket
// stays in the processor's cache through its passes, where a pass over the
// whole list scatters its writes over all of it.
struct RadixDigit {
  unsigned shift = 0;
  unsigned width = 0;
  size_t of(std::uint64_t AKey) const { return static_cast<size_t>((AKey >> shift) & ((std::uint64_t{1} << width) - 1)); }
};

// The windows over ABits, lowest first.
size_t radixDigits(std::uint64_t ABits, RadixDigit* ADigits) {
  constexpr unsigned kDigitBits = 11;
  size_t count = 0;
  while (ABits != 0) {
    const unsigned shift = static_cast<unsigned>(__builtin_ctzll(ABits));
    const unsigned width = std::min(kDigitBits, 64 - shift);
    ADigits[count++] = RadixDigit{shift, width};
    ABits = width + shift >= 64 ? 0 : ABits & ~((std::uint64_t{1} << (shift + width)) - 1);
  }
  return count;
}

// The LSD passes of ADigits over [ABegin, AEnd), from AFrom to ATo and back;
// the range ends in ATo when the count of digits is odd.
// ATables holds a table of 2^11 counts for each digit; it may hold what an
// earlier range left.
void radixPasses(KeyedPosition* AFrom, KeyedPosition* ATo, size_t ABegin, size_t AEnd, const RadixDigit* ADigits,
                 size_t ADigitCount, std::uint32_t* ATables) {
  constexpr size_t kTable = size_t{1} << 11;
  for (size_t p = 0; p < ADigitCount; ++p) std::fill_n(ATables + p * kTable, size_t{1} << ADigits[p].width, 0u);
  for (size_t i = ABegin; i < AEnd; ++i)
    for (size_t p = 0; p < ADigitCount; ++p) ++ATables[p * kTable + ADigits[p].of(AFrom[i].key)];
  for (size_t p = 0; p < ADigitCount; ++p) {
    std::uint32_t* table = ATables + p * kTable;
    const size_t slots = size_t{1} << ADigits[p].width;
    std::uint32_t sum = static_cast<std::uint32_t>(ABegin);
    for (size_t slot = 0; slot < slots; ++slot) sum += std::exchange(table[slot], sum);
    const RadixDigit digit = ADigits[p];
    for (size_t i = ABegin; i < AEnd; ++i) ATo[table[digit.of(AFrom[i].key)]++] = AFrom[i];
    std::swap(AFrom, ATo);
  }
}

void radixSortKeyed(std::unique_ptr<KeyedPosition[]>& AEntries, std::unique_ptr<KeyedPosition[]>& AScratch,
                    size_t ACount, std::uint64_t ADiffering) {
  if (ADiffering == 0 || ACount < 2) return;
  if (!AScratch) AScratch.reset(new KeyedPosition[ACount]);
  RadixDigit digits[8];  // eleven bits or more each: six at most
  std::unique_ptr<std::uint32_t[]> tables(new std::uint32_t[8 << 11]);
  constexpr size_t kBucketedFrom = 65536;
  const unsigned high = 63 - static_cast<unsigned>(__builtin_clzll(ADiffering));
  if (ACount > kBucketedFrom && high >= 8) {
    // The first pass, on the highest eight bits, moves the list into
    // AScratch; every bucket then takes the same number of passes and ends
    // in the same array.
    const RadixDigit top{high - 7, 8};
    const size_t lower = radixDigits(ADiffering & ((std::uint64_t{1} << top.shift) - 1), digits);
    std::array<size_t, 257> bucketStart{};
    const KeyedPosition* from = AEntries.get();
    for (size_t i = 0; i < ACount; ++i) ++bucketStart[top.of(from[i].key) + 1];
    for (size_t b = 0; b < 256; ++b) bucketStart[b + 1] += bucketStart[b];
    {
      std::array<size_t, 256> at;
      std::copy(bucketStart.begin(), bucketStart.begin() + 256, at.begin());
      KeyedPosition* to = AScratch.get();
      for (size_t i = 0; i < ACount; ++i) to[at[top.of(from[i].key)]++] = from[i];
    }
    const bool endsInEntries = lower % 2 == 1;
    for (size_t bucket = 0; bucket < 256; ++bucket) {
      const size_t begin = bucketStart[bucket], end = bucketStart[bucket + 1];
      if (end - begin < 2) {
        if (end > begin && endsInEntries) AEntries[begin] = AScratch[begin];
        continue;
      }
      radixPasses(AScratch.get(), AEntries.get(), begin, end, digits, lower, tables.get());
    }
    if (!endsInEntries) AEntries.swap(AScratch);
    return;
  }
  const size_t passes = radixDigits(ADiffering, digits);
  radixPasses(AEntries.get(), AScratch.get(), 0, ACount, digits, passes, tables.get());
  if (passes % 2 == 1) AEntries.swap(AScratch);
}

// Whether the list ascends (equal neighbours allowed). It compares in blocks
// without a branch per pair, which the compiler turns into vector
// instructions: several times as fast as std::is_sorted on a long list.
bool ascends(const int* AData, size_t ACount) {
  constexpr size_t kBlock = 32;
  size_t i = 0;
  for (; i + kBlock < ACount; i += kBlock) {
    unsigned descents = 0;
    for (size_t k = 0; k < kBlock; ++k) descents |= AData[i + k + 1] < AData[i + k] ? 1u : 0u;
    if (descents != 0) return false;
  }
  for (; i + 1 < ACount; ++i)
    if (AData[i + 1] < AData[i]) return false;
  return true;
}

// The first position of AValue in the list, or -1; in blocks, as above.
int positionOf(const int* AData, size_t ACount, int AValue) {
  constexpr size_t kBlock = 32;
  size_t i = 0;
  for (; i + kBlock <= ACount; i += kBlock) {
    unsigned found = 0;
    for (size_t k = 0; k < kBlock; ++k) found |= AData[i + k] == AValue ? 1u : 0u;
    if (found != 0) break;
  }
  for (; i < ACount; ++i)
    if (AData[i] == AValue) return static_cast<int>(i);
  return -1;
}

// Runs this short are sorted by insertion before the merging starts.
constexpr int kMergeSortRun = 24;

// A stable merge sort that uses AScratch (count items) as its second buffer.
template <class T, class Less>
void mergeSort(T* data, int count, Less& less, T* AScratch) {
  constexpr int kRun = kMergeSortRun;
  for (int start = 0; start < count; start += kRun)
    insertionSortRange(data + start, data + std::min(count, start + kRun), less);
  if (count <= kRun) return;
  T* from = data;
  T* to = AScratch;
  for (int width = kRun; width < count; width *= 2) {
    for (int start = 0; start < count; start += 2 * width) {
      const int middle = std::min(count, start + width);
      const int end = std::min(count, start + 2 * width);
      mergeRuns(from + start, from + middle, from + middle, from + end, to + start, less);
    }
    std::swap(from, to);
  }
  if (from != data) std::copy(from, from + count, data);
}

// The same with scratch space of its own.
template <class T, class Less>
void mergeSort(T* data, int count, Less& less) {
  const std::unique_ptr<T[]> scratch = count > kMergeSortRun ? sortScratch<T>(count) : nullptr;
  mergeSort(data, count, less, scratch.get());
}

// The processors this process may run on (its CPU affinity), not all the
// machine has: more chunks than that only queue behind each other.
int threadCountForWork() { return std::clamp(rtl::ProcessorCount(), 1, 16); }

// The first exception a worker raised, carried back to the calling thread
// after every chunk has finished.
class WorkerFailure {
 public:
  void Capture() {
    std::lock_guard lock(FLock);
    if (!FException) FException = std::current_exception();
  }
  bool Failed() {
    std::lock_guard lock(FLock);
    return FException != nullptr;
  }
  void Rethrow() {
    if (FException) std::rethrow_exception(FException);
  }

 private:
  std::mutex FLock;
  std::exception_ptr FException;
};

// At most this many pieces of merging are queued in one round.
constexpr int dxMaxUserWorkItemsForMerge = core::dxMaxUserWorkItems;

// A part of one merge: the items of two sorted runs that fill out..out+n.
template <class T, class Less>
struct MergePiece {
  const T* a;
  const T* aEnd;
  const T* b;
  const T* bEnd;
  T* out;
  Less* less;
  WorkerFailure* failure;
};

// How many of the first `k` merged items come from run a, as mergeRuns
// takes them (a's item first on a tie): the smallest i at which a[i] no
// longer goes before b[k - i - 1].
template <class T, class Less>
int mergeSplit(const T* a, int aCount, const T* b, int bCount, int k, Less& less) {
  int low = std::max(0, k - bCount), high = std::min(k, aCount);
  while (low < high) {
    const int i = low + (high - low) / 2;
    if (!less(b[k - i - 1], a[i]))
      low = i + 1;
    else
      high = i;
  }
  return low;
}

// Cuts the merge of from[begin, middle) and from[middle, end) into `parts`
// pieces of about equal output. Each cut is clamped between its neighbours,
// so that comparisons that contradict each other still give pieces that
// read and write inside their ranges.
template <class T, class Less>
void appendMergePieces(T* from, int begin, int middle, int end, T* to, Less& less, int parts,
                       std::vector<MergePiece<T, Less>>& pieces) {
  const T* a = from + begin;
  const T* b = from + middle;
  const int aCount = middle - begin, bCount = end - middle, total = end - begin;
  int previousK = 0, previousI = 0;
  for (int part = 1; part <= parts; ++part) {
    const int k = static_cast<int>(static_cast<long long>(total) * part / parts);
    int i = part == parts ? aCount : mergeSplit(a, aCount, b, bCount, k, less);
    i = std::clamp(i, std::max(previousI, k - bCount), std::min(previousI + (k - previousK), aCount));
    pieces.push_back(MergePiece<T, Less>{a + previousI, a + i, b + (previousK - previousI), b + (k - i),
                                      to + begin + previousK, &less, nullptr});
    previousK = k;
    previousI = i;
  }
}

// Sorts chunks on the pool, then merges them pairwise on the pool, round by
// round; every round waits for all its items before the next starts.
template <class T, class Less>
void parallelMergeSort(T* data, int count, Less& less, int threadCount) {
  const int chunkCount = std::min(threadCount, count / 16 + 1);
  std::vector<int> bounds(static_cast<size_t>(chunkCount) + 1);
  for (int i = 0; i <= chunkCount; ++i)
    bounds[static_cast<size_t>(i)] = static_cast<int>(static_cast<long long>(count) * i / chunkCount);
  WorkerFailure failure;
  // Every copy is a pool item too: the merged list must end in `data`, so
  // with an odd number of rounds each chunk's sorter copies its chunk into
  // the scratch and the rounds start from there.
  int rounds = 0;
  for (int runCount = chunkCount; runCount > 1; runCount = (runCount + 1) / 2) ++rounds;
  const std::unique_ptr<T[]> scratch = sortScratch<T>(count);
  struct Item {
    T* data;
    int begin, middle, end;
    T* scratch;  // where the sorted chunk is copied, or null
    Less* less;
    WorkerFailure* failure;
  };
  std::vector<Item> items(static_cast<size_t>(chunkCount));
  {
    core::TdxThreadPoolHelper helper;
    helper.Initialize(chunkCount);
    for (int i = 0; i < chunkCount; ++i) {
      Item& item = items[static_cast<size_t>(i)];
      item = Item{data, bounds[static_cast<size_t>(i)], 0, bounds[static_cast<size_t>(i) + 1],
                  rounds % 2 == 1 ? scratch.get() : nullptr, &less, &failure};
      helper.QueueWorkItem(&item, [](void* p) {
        auto* it = static_cast<Item*>(p);
        try {
          mergeSort(it->data + it->begin, it->end - it->begin, *it->less);
          if (it->scratch != nullptr) std::copy(it->data + it->begin, it->data + it->end, it->scratch + it->begin);
        } catch (...) {
          it->failure->Capture();
        }
      });
    }
    helper.WaitForThreads(true);
  }
  failure.Rethrow();
  T* from = rounds % 2 == 1 ? scratch.get() : data;
  T* to = rounds % 2 == 1 ? data : scratch.get();
  std::vector<int> runs(bounds);
  while (runs.size() > 2) {
    std::vector<int> next;
    const int pairs = static_cast<int>((runs.size() - 1) / 2);
    // Each merge is cut into pieces so that every round, the last one with
    // its single merge too, keeps about threadCount workers busy.
    const int piecesPerMerge = std::max(1, std::min(threadCount, dxMaxUserWorkItemsForMerge) / pairs);
    std::vector<MergePiece<T, Less>> pieces;
    for (size_t i = 0; i + 2 < runs.size(); i += 2) {
      appendMergePieces(from, runs[i], runs[i + 1], runs[i + 2], to, less, piecesPerMerge, pieces);
      next.push_back(runs[i]);
    }
    if ((runs.size() - 1) % 2 == 1) {  // an odd run is copied across unchanged, as a merge with nothing
      const int b = runs[runs.size() - 2], e = runs.back();
      pieces.push_back(MergePiece<T, Less>{from + b, from + e, from + e, from + e, to + b, &less, nullptr});
      next.push_back(b);
    }
    next.push_back(count);
    core::TdxThreadPoolHelper helper;
    helper.Initialize(static_cast<int>(pieces.size()));
    for (MergePiece<T, Less>& piece : pieces) {
      piece.failure = &failure;
      helper.QueueWorkItem(&piece, [](void* p) {
        auto* it = static_cast<MergePiece<T, Less>*>(p);
        try {
          mergeRuns(it->a, it->aEnd, it->b, it->bEnd, it->out, *it->less);
        } catch (...) {
          it->failure->Capture();
        }
      });
    }
    helper.WaitForThreads(true);
    failure.Rethrow();
    std::swap(from, to);
    runs = std::move(next);
  }
  if (from != data) std::copy(from, from + count, data);
}

}  // namespace

namespace {
struct SingleIntegerLess {
  const long long* values;
  bool descending;
  bool operator()(int i, int j) const {
    const long long a = values[i], b = values[j];
    if (a != b) return descending ? a > b : a < b;
    return i < j;
  }
};

// One integer column whose values span less than 2^32, sorted as one 64-bit
// key per position: the value's offset in that span (from the top when
// descending) above the position. A comparison is then one compare of two
// neighbouring slots instead of two reads of scattered values, and equal
// values still order by position, as SingleIntegerLess orders them.
struct PackedIntegerLess {
  bool operator()(std::uint64_t a, std::uint64_t b) const { return a < b; }
};

class PackedIntegerKeys {
 public:
  // The span of the values.
  struct Range {
    long long low = 0, high = 0;
    bool empty = true;
  };
  // False when the values span too much: the caller sorts with the
  // comparison then.
  bool Prepare(const Range& ARange, int ACount, const SingleIntegerLess& ALess) {
    if (ARange.empty ||
        static_cast<unsigned long long>(ARange.high) - static_cast<unsigned long long>(ARange.low) > 0xFFFFFFFFull)
      return false;
    FValues = ALess.values;
    FBase = static_cast<unsigned long long>(ALess.descending ? ARange.high : ARange.low);
    FSpan = static_cast<unsigned long long>(ARange.high) - static_cast<unsigned long long>(ARange.low);
    FDescending = ALess.descending;
    FKeys = sortScratch<std::uint64_t>(ACount);
    return true;
  }
  // The key of position k.
  std::uint64_t KeyAt(int k) const {
    const auto value = static_cast<unsigned long long>(FValues[k]);
    const std::uint64_t offset = FDescending ? FBase - value : value - FBase;
    return (offset << 32) | static_cast<std::uint32_t>(k);
  }
  void Unpack(int* AData, int ABegin, int AEnd) const {
    for (int k = ABegin; k < AEnd; ++k) AData[k] = static_cast<int>(FKeys[static_cast<size_t>(k)] & 0xFFFFFFFFu);
  }
  std::uint64_t* Keys() { return FKeys.get(); }
  // Above every key: the span's top offset over the highest position.
  std::uint64_t HighestKey() const { return (FSpan << 32) | 0xFFFFFFFFu; }

 private:
  const long long* FValues = nullptr;
  unsigned long long FBase = 0;
  unsigned long long FSpan = 0;
  bool FDescending = false;
  std::unique_ptr<std::uint64_t[]> FKeys;
};

// Runs AWork(index) for index 0..count-1 (at most dxMaxUserWorkItems) on the
// pool, or here in order when threadCount is 1.
template <class Work>
void runItems(int count, int threadCount, Work& AWork) {
  if (threadCount <= 1) {
    for (int i = 0; i < count; ++i) AWork(i);
    return;
  }
  struct Item {
    Work* work;
    int index;
  };
  std::vector<Item> items(static_cast<size_t>(count));
  core::TdxThreadPoolHelper helper;
  helper.Initialize(count);
  for (int i = 0; i < count; ++i) {
    items[static_cast<size_t>(i)] = Item{&AWork, i};
    helper.QueueWorkItem(&items[static_cast<size_t>(i)], [](void* p) {
      auto* it = static_cast<Item*>(p);
      (*it->work)(it->index);
    });
  }
  helper.WaitForThreads(true);
}

// Orders the positions 0..count-1 into AOrder by one integer column whose
// span (ARange, lowest position 0) is known, as the comparison sort with
// ALess would: false, with AOrder untouched, when the span is too wide to
// pack.
//
// The packed keys are all different (the position is part of each), so a
// key's place in the order is fixed by the keys alone. They are cut at
// splitters taken from a sample into buckets of a size a processor's cache
// holds, each bucket is merge sorted on its own, in cache, and unpacked
// where it belongs. A key's bucket never falls as the key rises, so the
// buckets side by side are in order whatever the splitters: they only even
// out the buckets' sizes. One pass packs and counts, one distributes; on the pool
// the buckets outnumber the workers, so that a worker that starts late
// holds up little.
bool sortPositionsByInteger(int* AOrder, int count, SingleIntegerLess& ALess, int threadCount,
                            const PackedIntegerKeys::Range& ARange) {
  PackedIntegerKeys keys;
  if (!keys.Prepare(ARange, count, ALess)) return false;
  PackedIntegerLess less;
  constexpr int kBucketKeys = 32768;
  const int parts = std::clamp(threadCount, 1, core::dxMaxUserWorkItems);
  const int buckets = std::min({core::dxMaxUserWorkItems, std::max(count / kBucketKeys, parts > 1 ? 4 * parts : 1),
                                std::max(1, count / 64)});
  std::uint64_t* const packed = keys.Keys();
  if (buckets < 2) {
    for (int k = 0; k < count; ++k) packed[k] = keys.KeyAt(k);
    mergeSort(packed, count, less);
    keys.Unpack(AOrder, 0, count);
    return true;
  }
  // Splitters at the sample's quantiles: a strided sample of the positions
  // stands for the values' spread over the whole list.
  const int sampleCount = std::min(count, buckets * 64);
  std::vector<std::uint64_t> sample(static_cast<size_t>(sampleCount));
  for (int i = 0; i < sampleCount; ++i)
    sample[static_cast<size_t>(i)] =
        keys.KeyAt(static_cast<int>(static_cast<long long>(count) * i / sampleCount));
  std::sort(sample.begin(), sample.end());
  // Unused splitters lie above every key (a position is below 2^31): the
  // walk up from a bucket stops at the last one.
  std::array<std::uint64_t, core::dxMaxUserWorkItems> splitters;
  splitters.fill(~std::uint64_t{0});
  for (int b = 0; b + 1 < buckets; ++b)
    splitters[static_cast<size_t>(b)] = sample[static_cast<size_t>(static_cast<long long>(sampleCount) * (b + 1) / buckets)];
  // A key's bucket is looked up by its top bits, in a table of the bucket
  // of each cell's lowest key, then walked up past the splitters inside its
  // cell, seldom more than none: a search per key would mispredict at
  // every step.
  constexpr int kCellBits = 12;
  const std::uint64_t highestKey = keys.HighestKey();
  const int keyBits = 64 - std::countl_zero(highestKey | 1);
  const int shift = std::max(0, keyBits - kCellBits);
  std::vector<unsigned char> cellBucket(size_t{1} << kCellBits);
  for (size_t cell = 0, bucket = 0; cell < cellBucket.size(); ++cell) {
    const std::uint64_t lowest = static_cast<std::uint64_t>(cell) << shift;
    while (lowest >= splitters[bucket]) ++bucket;
    cellBucket[cell] = static_cast<unsigned char>(bucket);
  }
  auto bucketOf = [&splitters, &cellBucket, shift](std::uint64_t AKey) {
    size_t bucket = cellBucket[static_cast<size_t>(AKey >> shift)];
    while (AKey >= splitters[bucket]) ++bucket;
    return static_cast<int>(bucket);
  };
  // Each slice packs its keys and counts them per bucket...
  using Counts = std::array<int, core::dxMaxUserWorkItems>;
  std::vector<Counts> counts(static_cast<size_t>(parts), Counts{});
  const std::unique_ptr<unsigned char[]> bucketIds(new unsigned char[static_cast<size_t>(count)]);
  auto sliceBegin = [count, parts](int ASlice) { return static_cast<int>(static_cast<long long>(count) * ASlice / parts); };
  auto packAndCount = [&](int ASlice) {
    Counts own{};  // counted here: slices side by side would share cache lines
    for (int k = sliceBegin(ASlice), end = sliceBegin(ASlice + 1); k < end; ++k) {
      const std::uint64_t key = keys.KeyAt(k);
      const int bucket = bucketOf(key);
      packed[k] = key;
      bucketIds[static_cast<size_t>(k)] = static_cast<unsigned char>(bucket);
      ++own[static_cast<size_t>(bucket)];
    }
    counts[static_cast<size_t>(ASlice)] = own;
  };
  runItems(parts, parts, packAndCount);
  // ...then moves them to where its share of each bucket starts.
  std::vector<int> bucketStart(static_cast<size_t>(buckets) + 1, 0);
  std::vector<Counts> at(static_cast<size_t>(parts), Counts{});
  int next = 0;
  for (int b = 0; b < buckets; ++b) {
    bucketStart[static_cast<size_t>(b)] = next;
    for (int slice = 0; slice < parts; ++slice) {
      at[static_cast<size_t>(slice)][static_cast<size_t>(b)] = next;
      next += counts[static_cast<size_t>(slice)][static_cast<size_t>(b)];
    }
  }
  bucketStart[static_cast<size_t>(buckets)] = next;
  const std::unique_ptr<std::uint64_t[]> distributed = sortScratch<std::uint64_t>(count);
  auto distribute = [&](int ASlice) {
    Counts own = at[static_cast<size_t>(ASlice)];
    for (int k = sliceBegin(ASlice), end = sliceBegin(ASlice + 1); k < end; ++k)
      distributed[static_cast<size_t>(own[bucketIds[static_cast<size_t>(k)]]++)] = packed[k];
  };
  runItems(parts, parts, distribute);
  // Each bucket sorts with its own stretch of the packed keys as scratch.
  auto sortBucket = [&](int ABucket) {
    const int begin = bucketStart[static_cast<size_t>(ABucket)], end = bucketStart[static_cast<size_t>(ABucket) + 1];
    mergeSort(distributed.get() + begin, end - begin, less, packed + begin);
    for (int k = begin; k < end; ++k) AOrder[k] = static_cast<int>(distributed[static_cast<size_t>(k)] & 0xFFFFFFFFu);
  };
  runItems(buckets, parts, sortBucket);
  return true;
}

// One Float or DateTime column without nulls, as the storage compares reals
// (a NaN equals anything).
// The real whose 8 bytes are bits[i].
inline double realOf(const std::int64_t* ABits, size_t AIndex) {
  double value;
  std::memcpy(&value, ABits + AIndex, sizeof value);
  return value;
}

struct SingleRealLess {
  const std::int64_t* values;  // each real's 8 bytes
  bool descending;
  bool operator()(int i, int j) const {
    const double a = realOf(values, static_cast<size_t>(i)), b = realOf(values, static_cast<size_t>(j));
    if (a != b && !std::isnan(a) && !std::isnan(b)) return descending ? a > b : a < b;
    return i < j;
  }
};

// The same order as SingleRealLess on one thread, without comparisons: the
// reals become unsigned keys that order as the values do, and a stable
// radix sort over (key, position) pairs keeps ties in position order.
// Declines (false) when a NaN is present, which equals every value and so
// has no place in such an order.
std::uint64_t realSortKey(double AValue, bool ADescending) {
  const double value = AValue == 0 ? 0.0 : AValue;  // -0 equals +0
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
  return ADescending ? ~bits : bits;
}

// The ascending keys of a column of reals: their lowest, their highest and
// the bits in which any of them differs from the first. Found while the
// column is read, so that the sort need not read it once more for them.
struct RealKeyRange {
  std::uint64_t low = 0, high = 0, differing = 0;
};

// Keys that lie in a narrow range once their common low bits are dropped
// (dates of a few years, small whole numbers: what grouping columns mostly
// hold) are ordered by one stable counting pass over that range, writing
// positions straight into the order. The range, not the band of bits that
// differ, sizes the counters: a thousand days take a thousand counters,
// which stay in the nearest cache while every record bumps one.
constexpr std::uint64_t kRealKeyCountingBuckets = std::uint64_t{1} << 16;

}  // namespace

// The sums of Currency columns (no nulls, every listed record in them) over
// each run of equal keys, added while the counting pass reads the keys: in
// position order, which within a run is the order the sorted list keeps, so
// a group's sum is the very one its summary would add up record by record,
// overflow included.
struct TcxCustomDataControllerInfo::RunSums {
  struct Column {
    const TcxValueDef* valueDef = nullptr;
    const std::int64_t* bits = nullptr;  // by record index
    std::vector<long long> sums;         // by run, once the pass is done
    bool overflowed = false;
  };
  const std::vector<int>* list = nullptr;  // position -> record
  bool listIsStorage = false;              // the list is 0..n-1: positions are records
  std::vector<Column> columns;
  bool filled = false;
};

// The column the range was found in is held weakly: a column that went and a
// new one at the same address cannot be taken for each other.
struct TcxCustomDataControllerInfo::RealKeyCache {
  std::weak_ptr<const TcxFixedColumn> column;
  std::uint64_t low = 0, high = 0, differing = 0;
};

namespace {

// Each non-empty bucket is a run of equal values; their first positions go
// to ARuns, so that the grouping pass needs no comparison at all.
void countingSortRealKeys(const std::int64_t* AValues, size_t ACount, bool ADescending, std::uint64_t ALowKey, int ALowBit,
                          size_t ABuckets, std::vector<int>& AOrder, std::vector<int>& ARuns,
                          TcxCustomDataControllerInfo::RunSums* ASums) {
  const size_t count = ACount;
  // Every slot is written before it is read.
  const std::unique_ptr<std::uint16_t[]> digits(new std::uint16_t[count]);
  std::vector<int> offsets(ABuckets + 1, 0);
  std::vector<std::vector<long long>> bucketSums;
  auto digitOf = [&](size_t i) {
    return static_cast<std::uint16_t>((realSortKey(realOf(AValues, i), ADescending) - ALowKey) >> ALowBit);
  };
  if (ASums != nullptr && ASums->columns.size() == 1) {
    // The usual case of one summed field, added in the same pass.
    TcxCustomDataControllerInfo::RunSums::Column& column = ASums->columns[0];
    std::vector<long long>& sums = bucketSums.emplace_back(ABuckets, 0);
    const int* records = ASums->list->data();
    bool overflowed = false;
    auto pass = [&](auto recordOf) {
      for (size_t i = 0; i < count; ++i) {
        const std::uint16_t digit = digitOf(i);
        digits[i] = digit;
        ++offsets[size_t{digit} + 1];
        overflowed |= __builtin_add_overflow(sums[digit], column.bits[recordOf(i)], &sums[digit]);
      }
    };
    if (ASums->listIsStorage)
      pass([](size_t i) { return i; });
    else
      pass([records](size_t i) { return static_cast<size_t>(records[i]); });
    column.overflowed = overflowed;
  } else {
    for (size_t i = 0; i < count; ++i) {
      const std::uint16_t digit = digitOf(i);
      digits[i] = digit;
      ++offsets[size_t{digit} + 1];
    }
    if (ASums != nullptr) {
      const int* records = ASums->list->data();
      for (TcxCustomDataControllerInfo::RunSums::Column& column : ASums->columns) {
        std::vector<long long>& sums = bucketSums.emplace_back(ABuckets, 0);
        for (size_t i = 0; i < count && !column.overflowed; ++i)
          column.overflowed = __builtin_add_overflow(sums[digits[i]], column.bits[records[i]], &sums[digits[i]]);
      }
    }
  }
  for (size_t b = 1; b < offsets.size(); ++b) offsets[b] += offsets[b - 1];
  ARuns.clear();
  for (size_t b = 0; b + 1 < offsets.size(); ++b)
    if (offsets[b + 1] > offsets[b]) {
      ARuns.push_back(offsets[b]);
      if (ASums != nullptr)
        for (size_t c = 0; c < ASums->columns.size(); ++c) ASums->columns[c].sums.push_back(bucketSums[c][b]);
    }
  if (ASums != nullptr) ASums->filled = true;
  for (size_t i = 0; i < count; ++i) AOrder[static_cast<size_t>(offsets[digits[i]]++)] = static_cast<int>(i);
}

// ARuns: the first positions of the runs of equal values when the pass
// found them (left empty otherwise).
bool radixSortReals(const std::int64_t* AValues, size_t ACount, bool ADescending, std::vector<int>& AOrder,
                    std::vector<int>& ARuns, TcxCustomDataControllerInfo::RunSums* ASums, const RealKeyRange* AKnown) {
  const size_t count = ACount;
  if (count == 0) return true;
  const std::uint64_t firstKey = realSortKey(realOf(AValues, 0), ADescending);
  std::uint64_t differing = 0;  // the key bits that are not the same in every entry
  std::uint64_t lowKey = firstKey, highKey = firstKey;
  if (AKnown != nullptr) {
    // Descending keys are the ascending ones inverted: the ends swap, and
    // the bits that differ stay.
    lowKey = ADescending ? ~AKnown->high : AKnown->low;
    highKey = ADescending ? ~AKnown->low : AKnown->high;
    differing = AKnown->differing;
  } else {
    for (size_t i = 0; i < count; ++i) {
      const std::uint64_t key = realSortKey(realOf(AValues, i), ADescending);
      differing |= key ^ firstKey;
      lowKey = std::min(lowKey, key);
      highKey = std::max(highKey, key);
    }
  }
  // The keys of NaNs lie beyond those of both infinities.
  const double infinity = std::numeric_limits<double>::infinity();
  const std::uint64_t outerLow = std::min(realSortKey(-infinity, ADescending), realSortKey(infinity, ADescending));
  const std::uint64_t outerHigh = std::max(realSortKey(-infinity, ADescending), realSortKey(infinity, ADescending));
  if (lowKey < outerLow || highKey > outerHigh) return false;
  if (differing == 0) {
    for (size_t i = 0; i < count; ++i) AOrder[i] = static_cast<int>(i);  // all equal: position order
    ARuns.assign(1, 0);
    return true;
  }
  // Every key shares the bits below lowBit, so (key - lowKey) >> lowBit
  // keeps the keys' order and equalities exactly.
  const int lowBit = __builtin_ctzll(differing);
  const std::uint64_t span = (highKey - lowKey) >> lowBit;
  if (span < kRealKeyCountingBuckets) {
    countingSortRealKeys(AValues, count, ADescending, lowKey, lowBit, static_cast<size_t>(span) + 1, AOrder, ARuns, ASums);
    return true;
  }
  std::unique_ptr<KeyedPosition[]> entries(new KeyedPosition[count]);
  std::unique_ptr<KeyedPosition[]> scratch;
  for (size_t i = 0; i < count; ++i)
    entries[i] = KeyedPosition{realSortKey(realOf(AValues, i), ADescending), static_cast<int>(i)};
  radixSortKeyed(entries, scratch, count, differing);
  for (size_t i = 0; i < count; ++i) AOrder[i] = entries[i].position;
  return true;
}

// One case-insensitive text column: positions by their texts' collation
// keys (ARecords maps a position to its key, null when they are the same),
// nulls first, ties in position order; the order of the comparison sort
// over TcxTextSortKeyColumn::Compare, on AThreads workers.
//
// The sort moves (prefix, position) pairs: a null's prefix is the empty
// text's, so both fall in one run of equal prefixes, and inverted prefixes
// order descending. A long list is split by its highest eight differing
// bits into buckets on the pool (each slice counts, then moves its own
// pairs), and the buckets take their other radix passes in cache, several
// to a work item; each run of equal prefixes is then ordered by the keys'
// tails. A run too long for one worker is merge sorted on the pool once
// the buckets are done.
void sortPositionsByTextKeys(const TcxTextSortKeyColumn& AKeys, const int* ARecords, int ACount, bool ADescending,
                             int AThreads, int* AOrder) {
  const size_t count = static_cast<size_t>(ACount);
  if (count == 0) return;
  auto keyIndex = [ARecords](int APosition) {
    return ARecords != nullptr ? static_cast<size_t>(ARecords[APosition]) : static_cast<size_t>(APosition);
  };
  auto tieLess = [&AKeys, keyIndex, ADescending](const KeyedPosition& a, const KeyedPosition& b) {
    const int result = AKeys.Compare(keyIndex(a.position), keyIndex(b.position));
    if (result != 0) return ADescending ? result > 0 : result < 0;
    return a.position < b.position;
  };
  const int threads = std::max(1, AThreads);
  // The workers, and the slices of each pass over the whole list: four a
  // worker, so that one that starts late holds up little.
  const int parts = std::clamp(std::min(threads, ACount / 4096 + 1), 1, core::dxMaxUserWorkItems);
  const int slices = parts > 1 ? std::min(4 * parts, core::dxMaxUserWorkItems) : 1;
  auto sliceBegin = [count, slices](int ASlice) { return count * static_cast<size_t>(ASlice) / static_cast<size_t>(slices); };
  std::unique_ptr<KeyedPosition[]> entries(new KeyedPosition[count]);
  std::unique_ptr<KeyedPosition[]> scratch(new KeyedPosition[count]);
  const std::uint64_t flip = ADescending ? ~std::uint64_t{0} : 0;
  auto prefixAt = [&AKeys, keyIndex, flip](int APosition) {
    const size_t k = keyIndex(APosition);
    return (AKeys.IsNull(k) ? 0 : AKeys.keys.Prefix(k)) ^ flip;
  };
  const std::uint64_t firstKey = prefixAt(0);
  std::vector<std::uint64_t> sliceDiffering(static_cast<size_t>(slices), 0);
  auto fill = [&](int ASlice) {
    std::uint64_t differing = 0;
    for (size_t k = sliceBegin(ASlice), end = sliceBegin(ASlice + 1); k < end; ++k) {
      const std::uint64_t key = prefixAt(static_cast<int>(k));
      entries[k] = KeyedPosition{key, static_cast<int>(k)};
      differing |= key ^ firstKey;
    }
    sliceDiffering[static_cast<size_t>(ASlice)] = differing;
  };
  runItems(slices, parts, fill);
  std::uint64_t differing = 0;
  for (std::uint64_t d : sliceDiffering) differing |= d;
  // Runs of equal prefixes in [ABegin, AEnd) of AData ordered by their
  // tails; those longer than kLongRun only noted when ALong is given.
  constexpr size_t kLongRun = 16384;
  using Run = std::pair<size_t, size_t>;
  auto orderRuns = [&tieLess](KeyedPosition* AData, size_t ABegin, size_t AEnd, std::vector<Run>* ALong) {
    for (size_t begin = ABegin; begin < AEnd;) {
      size_t end = begin + 1;
      while (end < AEnd && AData[end].key == AData[begin].key) ++end;
      if (end - begin > 1) {
        if (ALong != nullptr && end - begin > kLongRun)
          ALong->emplace_back(begin, end);
        else
          std::sort(AData + begin, AData + end, tieLess);
      }
      begin = end;
    }
  };
  auto orderLongRuns = [&](KeyedPosition* AData, const std::vector<Run>& ARuns) {
    for (const Run& run : ARuns) {
      parallelMergeSort(AData + run.first, static_cast<int>(run.second - run.first), tieLess, threads);
      for (size_t k = run.first; k < run.second; ++k) AOrder[k] = AData[k].position;
    }
  };
  const unsigned high = differing == 0 ? 0 : 63 - static_cast<unsigned>(__builtin_clzll(differing));
  if (parts < 2 || count <= 65536 || high < 8) {
    radixSortKeyed(entries, scratch, count, differing);
    std::vector<Run> longRuns;
    orderRuns(entries.get(), 0, count, threads > 1 ? &longRuns : nullptr);
    for (size_t k = 0; k < count; ++k) AOrder[k] = entries[k].position;
    orderLongRuns(entries.get(), longRuns);
    return;
  }
  // The top pass: each slice counts its pairs per bucket, then moves them
  // to where its share of each bucket starts.
  const RadixDigit top{high - 7, 8};
  RadixDigit digits[8];
  const size_t lower = radixDigits(differing & ((std::uint64_t{1} << top.shift) - 1), digits);
  using Counts = std::array<size_t, 256>;
  std::vector<Counts> counts(static_cast<size_t>(slices), Counts{});
  auto countTop = [&](int ASlice) {
    Counts own{};
    for (size_t k = sliceBegin(ASlice), end = sliceBegin(ASlice + 1); k < end; ++k) ++own[top.of(entries[k].key)];
    counts[static_cast<size_t>(ASlice)] = own;
  };
  runItems(slices, parts, countTop);
  std::array<size_t, 257> bucketStart{};
  std::vector<Counts> at(static_cast<size_t>(slices), Counts{});
  size_t next = 0;
  for (size_t b = 0; b < 256; ++b) {
    bucketStart[b] = next;
    for (size_t slice = 0; slice < static_cast<size_t>(slices); ++slice) {
      at[slice][b] = next;
      next += counts[slice][b];
    }
  }
  bucketStart[256] = next;
  auto distribute = [&](int ASlice) {
    Counts own = at[static_cast<size_t>(ASlice)];
    for (size_t k = sliceBegin(ASlice), end = sliceBegin(ASlice + 1); k < end; ++k)
      scratch[own[top.of(entries[k].key)]++] = entries[k];
  };
  runItems(slices, parts, distribute);
  // Buckets side by side in work items of about equal size: more items than
  // workers, so that one that starts late holds up little.
  const int groups = std::min(core::dxMaxUserWorkItems, 4 * parts);
  std::vector<size_t> groupStart{0};
  for (size_t b = 1; b < 256 && static_cast<int>(groupStart.size()) < groups; ++b)
    if (bucketStart[b] >= count * groupStart.size() / static_cast<size_t>(groups)) groupStart.push_back(b);
  groupStart.push_back(256);
  const bool endsInEntries = lower % 2 == 1;
  KeyedPosition* const sorted = endsInEntries ? entries.get() : scratch.get();
  std::vector<std::vector<Run>> longRuns(groupStart.size() - 1);
  WorkerFailure failure;
  auto sortGroup = [&](int AGroup) {
    try {
      const std::unique_ptr<std::uint32_t[]> tables(new std::uint32_t[8 << 11]);
      const size_t firstBucket = groupStart[static_cast<size_t>(AGroup)];
      const size_t lastBucket = groupStart[static_cast<size_t>(AGroup) + 1];
      for (size_t bucket = firstBucket; bucket < lastBucket; ++bucket) {
        const size_t begin = bucketStart[bucket], end = bucketStart[bucket + 1];
        if (end - begin < 2) {
          if (end > begin && endsInEntries) entries[begin] = scratch[begin];
          continue;
        }
        radixPasses(scratch.get(), entries.get(), begin, end, digits, lower, tables.get());
        orderRuns(sorted, begin, end, &longRuns[static_cast<size_t>(AGroup)]);
      }
      for (size_t k = bucketStart[firstBucket]; k < bucketStart[lastBucket]; ++k) AOrder[k] = sorted[k].position;
    } catch (...) {
      failure.Capture();
    }
  };
  runItems(static_cast<int>(groupStart.size()) - 1, parts, sortGroup);
  failure.Rethrow();
  for (const std::vector<Run>& runs : longRuns) orderLongRuns(sorted, runs);
}

}  // namespace

// --- sort keys ---------------------------------------------------------------------------------
// The values of every sorting field read once per listed record, so that the
// sort compares in place instead of going through the storage (or building
// variants) on each of its n log n comparisons. Each column answers what
// CompareByField answers for the same two records.
struct TcxCustomDataControllerInfo::SortKeys {
  enum Kind { NativeInteger, NativeText, Native, Values, Generic, CaseText, NativeReal, Custom };
  // Integer-like values copied out of the record blocks, so that a
  // comparison reads two neighbouring array slots instead of two scattered
  // records.
  // A stored text's characters themselves, so that a comparison reads the
  // key and the characters, not the String object between them as well.
  struct TextKey {
    const char16_t* data = nullptr;
    size_t size = 0;
    unsigned char isNull = 0;
    unsigned char hasText = 0;  // 0 for an empty reference (and a null)
    rtl::StringView view() const { return rtl::StringView(data, size); }
    static TextKey Of(const String* AText, bool AIsNull) {
      TextKey key;
      key.isNull = AIsNull ? 1 : 0;
      if (AText != nullptr) {
        key.data = AText->data();
        key.size = AText->size();
        key.hasText = 1;
      }
      return key;
    }
  };
  struct Column {
    Kind kind = Generic;
    std::vector<long long> integers;
    std::vector<unsigned char> integerNulls;  // empty when no value is null (NativeReal too)
    // The lowest and highest of `integers`, when the copy found them.
    bool integerRangeKnown = false;
    long long integerLow = 0, integerHigh = 0;
    // Float and DateTime values by column index, as their 8 bytes: copied
    // out (realStore), or for a list of every record in storage order the
    // storage's own column (realSource).
    std::vector<std::int64_t> realStore;
    std::shared_ptr<const TcxFixedColumn> realSource;
    const std::int64_t* realBits = nullptr;
    bool realKeysKnown = false;                // realKeys describes reals
    RealKeyRange realKeys;
    std::vector<TextKey> textKeys;
    bool everyKeyHasText = false;  // no key is null or an empty reference
    // NativeText: each text's first four characters packed high to low
    // (missing ones as 0), or when every text's first eight are below U+0100
    // those eight a byte each; either way they order as the texts do
    // wherever they differ.
    std::vector<std::uint64_t> textPrefixes;
    bool descending = false;
    TcxCustomDataField* field = nullptr;
    TcxValueDef* valueDef = nullptr;
    std::vector<TcxPreparedValue> prepared;
    std::vector<unsigned char> isNull;
    std::vector<Variant> values;
    // Custom: `values` are the grouping values, these the values that order
    // the records of one group.
    std::vector<Variant> sortValues;
    std::vector<String> texts;
    std::vector<unsigned char> isText;
    // Values: the texts' collation keys, built once, stand in for
    // AnsiCompareText when texts compare ignoring case (empty otherwise).
    rtl::TAnsiTextSortKeys caseKeys;
    // CaseText: the keys of the listed texts, by record when the storage
    // keeps them for every record (textKeyRecords maps positions to records
    // then, empty when positions are records), else by position.
    std::shared_ptr<const TcxTextSortKeyColumn> textSortKeys;
    std::vector<int> textKeyRecords;
    size_t textKeyOf(int APosition) const {
      return textKeyRecords.empty() ? static_cast<size_t>(APosition)
                                    : static_cast<size_t>(textKeyRecords[static_cast<size_t>(APosition)]);
    }
  };
  // Integer-like and String values straight from the storage; the column
  // keeps the generic form for every other type.
  // AListIsStorage: the list is known to be every record in storage order.
  // ACache: where the key range of a whole column of reals is kept (may be null).
  static void extractNative(Column& AColumn, const TcxDataStorage* AStorage, const std::vector<int>& AList,
                            bool AListIsStorage, RealKeyCache* ACache);
  // Stored String values compared ignoring case: their collation keys,
  // those the storage keeps for the field when the list shows a good part
  // of the records (made on `threads` workers when missing), else made for
  // the list alone; what Values would answer.
  static void extractCaseText(Column& AColumn, const TcxDataStorage* AStorage, const std::vector<int>& AList,
                              bool AListIsStorage, int AThreads);
  // The column of one sorting field over the listed records, in the form
  // that field compares in.
  Column makeColumn(const TcxDataSortInfo& AEntry) const;

  TcxCustomDataControllerInfo* info = nullptr;
  const std::vector<int>* list = nullptr;
  // After a sort by one column that found them: the sorted positions where
  // a run of equal values of that column starts (empty when unknown).
  std::vector<int> firstColumnRuns;
  bool wholeRecords = false;  // editing anchors: compare through CompareRecords
  // What the keys serve: a grouping pass compares custom columns by their
  // grouping values alone.
  TcxDataControllerComparisonMode mode = dccmSorting;
  bool listIsStorage = false;  // the list is known to be 0..n-1
  int threads = 1;             // the workers a column may be made on
  std::vector<Column> columns;

  int compareColumn(const Column& c, int i, int j) const {
    const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(j);
    switch (c.kind) {
      case NativeInteger: {
        if (!c.integerNulls.empty() && (c.integerNulls[a] || c.integerNulls[b]))
          return c.integerNulls[a] == c.integerNulls[b] ? 0 : (c.integerNulls[a] ? -1 : 1);
        const long long x = c.integers[a], y = c.integers[b];
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      case NativeReal: {
        if (!c.integerNulls.empty() && (c.integerNulls[a] || c.integerNulls[b]))
          return c.integerNulls[a] == c.integerNulls[b] ? 0 : (c.integerNulls[a] ? -1 : 1);
        // As the storage compares reals: a NaN equals anything.
        const double x = realOf(c.realBits, a), y = realOf(c.realBits, b);
        if (x == y || std::isnan(x) || std::isnan(y)) return 0;
        return x > y ? 1 : -1;
      }
      case NativeText: {
        const TextKey& x = c.textKeys[a];
        const TextKey& y = c.textKeys[b];
        if (x.isNull || y.isNull) return x.isNull == y.isNull ? 0 : (x.isNull ? -1 : 1);
        if (!x.hasText || !y.hasText) return x.hasText == y.hasText ? 0 : (x.hasText ? 1 : -1);
        if (c.textPrefixes[a] != c.textPrefixes[b]) return c.textPrefixes[a] < c.textPrefixes[b] ? -1 : 1;
        return rtl::CompareStr(x.view(), y.view());
      }
      case Native:
        if (c.valueDef == nullptr) return 0;
        return c.valueDef->CompareValues(c.isNull[a] != 0, c.isNull[b] != 0, c.prepared[a], c.prepared[b]);
      case CaseText: return c.textSortKeys->Compare(c.textKeyOf(i), c.textKeyOf(j));
      case Custom: {
        const int result = VarSortCompare(c.values[a], c.values[b]);
        if (result != 0 || mode == dccmGrouping) return result;
        return VarSortCompare(c.sortValues[a], c.sortValues[b]);
      }
      case Values:
        if (c.isText[a] && c.isText[b])
          return c.caseKeys.Count() != 0 ? c.caseKeys.Compare(a, b) : info->StringCompare(c.texts[a], c.texts[b]);
        return VarSortCompare(c.values[a], c.values[b]);
      default:
        return info->CompareByField((*list)[a], (*list)[b], c.field, mode);
    }
  }
  // Asks early for the key of a column index that a comparison will read
  // soon (the grouping pass reads them in sorted, not column, order).
  static void prefetch(const Column& c, int i) {
    const size_t a = static_cast<size_t>(i);
    switch (c.kind) {
      case NativeInteger: __builtin_prefetch(c.integers.data() + a); break;
      case NativeReal: __builtin_prefetch(c.realBits + a); break;
      case NativeText: __builtin_prefetch(c.textKeys.data() + a); break;
      case CaseText: __builtin_prefetch(c.textKeyRecords.data() + a); break;
      default: break;
    }
  }
  // The list is in ascending record order when the sort starts, so a tie
  // between positions is the tie between record indexes.
  bool operator()(int i, int j) const {
    if (wholeRecords) return info->CompareRecords((*list)[static_cast<size_t>(i)], (*list)[static_cast<size_t>(j)]) < 0;
    for (const Column& c : columns) {
      const int result = compareColumn(c, i, j);
      if (result != 0) return c.descending ? result > 0 : result < 0;
    }
    return i < j;
  }
};

// --- construction and the update cycle ---------------------------------------------------------
TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

void TcxCustomDataControllerInfo::EndUpdate() {
  --FLockCount;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::Change(TcxDataControllerInfoChanges AChanges) {
  FChanges += AChanges;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::CheckUpdate() {
  if (FLockCount != 0 || FInUpdate || FChanges.empty()) return;
  // A controller on its way out rebuilds nothing.
  if (FDataController->IsDestroying()) return;
  Update();
}

void TcxCustomDataControllerInfo::Refresh() {
  TcxDataControllerInfoChanges changes{dcicLoad};
  if (!FSortingFieldList.empty()) changes += dcicSorting;
  if (!FGroupingFieldList.empty()) changes += dcicGrouping;
  Change(changes);
}

void TcxCustomDataControllerInfo::Update() {
  {
    // The rebuild runs under the shared counter, so that what the controller
    // reports meanwhile waits for the forwarded set.
    rtl::ScopedValue<bool> inUpdate(FInUpdate, true);
    rtl::ScopedValue<bool> calculating(FInfoCalculation, true);
    ++FLockCount;
    rtl::ScopeExit unlock([this] { --FLockCount; });
    FDataController->CheckMode(FGridMode);
    // A change of what orders the groups sorts again; leaving the summary
    // order also rebuilds the groups and their values in the plain order.
    if (FDataController->FSortingBySummaryChangedFlag) {
      FChanges += dcicSorting;
      if (!IsSortingBySummary()) FChanges += TcxDataControllerInfoChanges{dcicSummary, dcicGrouping};
    }
    const bool ordering = FChanges.contains(dcicSorting) || FChanges.contains(dcicGrouping);
    // Summaries are owed for a reload, a summary change and new groups (the
    // groups carry their values); they read the finished list.
    const bool regrouping = FChanges.contains(dcicGrouping) ||
                            (IsGrouped() && (FChanges.contains(dcicLoad) || FChanges.contains(dcicSorting)));
    const bool summary = FDataController->IsSummaryCalculationNeeded(FChanges, regrouping);
    // Group sums the sort added up for the summary serve this update only.
    rtl::ScopedValue<bool> summaryOwed(FSummaryOwed, summary);
    rtl::ScopeExit dropColumns([this] {
      if (TcxDataSummary* owned = FDataController->SummaryIfCreated()) owned->DropPreparedRunSums();
    });
    DoUpdate();
    if (summary) FDataController->CalculateSummaryOfRecordList();
    // The engine reads the group summaries just calculated.
    if ((ordering || summary) && IsGrouped() && IsSortingBySummary()) DoSortBySummary();
  }
  // A single selected row may sit on another row now.
  if (!(FChanges * TcxDataControllerInfoChanges{dcicLoad, dcicSorting, dcicExpanding}).empty())
    FDataController->CorrectPrevSelectionChangedInfo();
  ForwardChanges();
}

void TcxCustomDataControllerInfo::DoUpdate() {
  const bool load = FChanges.contains(dcicLoad);
  const bool sorting = FChanges.contains(dcicSorting);
  const bool grouping = FChanges.contains(dcicGrouping);
  // The groups are rebuilt from scratch below: their expansion is saved by
  // group values first and restored by them afterwards.
  saveExpanding();
  if (load) {
    DoLoad();
    DoFilter();
  }
  const bool regrouped = grouping || ((load || sorting) && IsGrouped());
  if (sorting || grouping || regrouped) FDataController->PrepareCustomDataComparison();
  if (sorting || grouping) DoSort();
  if (regrouped) {
    if (grouping) FDataController->BeforeGroupingNotification();
    DoGrouping();
    FGroupsFields.clear();
    for (const TcxDataSortInfo& entry : FGroupingFieldList) FGroupsFields.push_back(entry.Field);
    // A focused group row of the old grouping means nothing in the new one.
    if (grouping) FFocusedLevel = -1;
  }
  rebuildPositions();
  if (regrouped)
    restoreExpanding();
  else if (FExpansionSavedBeforeChange && FStateInfoLockCount == 0)
    FExpansionSaved = false;  // nothing regrouped: what was saved serves no later rebuild
  FExpansionSavedBeforeChange = false;
  rebuildRows();
  RecalcSelection();
  // A bookmarked record filtered out (or gone) is no longer a bookmark.
  FDataController->CheckBookmarkValid(-1);
  if (FDataController->NewItemRowFocused()) return;
  // A focused record that has gone focuses nothing.
  if (FFocusingInfo.RecordIndex >= FDataController->GetRecordCount()) FFocusingInfo.RecordIndex = -1;
  const bool focusTop = (sorting || grouping || FDataController->LoadedStorage()) &&
                        FDataController->GetFocusTopRowAfterSortingSetting() && !FDataController->InNotifyControl();
  checkFocusing(focusTop);
}

void TcxCustomDataControllerInfo::ForwardChanges() {
  TcxDataControllerInfoChanges changes = FChanges;
  FChanges = {};
  FDataController->ForwardInfoChanges(changes);
}

// --- load and filter ---------------------------------------------------------------------------
void TcxCustomDataControllerInfo::DoLoad() {
  const int count = FDataController->GetRecordCount();
  FRecordList.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) FRecordList[static_cast<size_t>(i)] = i;
}

namespace {
// The texts of the incremental filter's field for the pass under way, by
// record index, when the storage holds them as they are shown (plain
// strings: no provider, no grid mode, no separate display texts). Set by
// the pass on the main thread before any worker reads it.
struct IncrementalFilterTexts {
  const TcxCustomDataControllerInfo* info;
  std::shared_ptr<const std::vector<const String*>> texts;
};
const IncrementalFilterTexts* incrementalFilterTexts = nullptr;
}  // namespace

bool TcxCustomDataControllerInfo::acceptsRecord(int ARecordIndex) {
  // Called within DoFilter's pass only: whether each filter takes part was
  // asked once for the pass.
  if (FFilter != nullptr && FFilter->PassFiltering() && !FFilter->Accepts(ARecordIndex)) return false;
  if (!FGridMode && FDataController->FOnFilterRecord) {
    bool accept = true;
    FDataController->FOnFilterRecord(FDataController, ARecordIndex, accept);
    if (!accept) return false;
  }
  if (HasIncrementalFilter()) {
    // The filter text upper-cased once per text and thread (a pass may run
    // on workers), not once per record: the locale's case mapping is what
    // an incremental filter over many records spends its time on.
    thread_local String filterSource, filterUpper;
    if (filterSource != FIncrementalFilterText || filterUpper.empty()) {
      filterSource = FIncrementalFilterText;
      filterUpper = rtl::AnsiUpperCase(FIncrementalFilterText);
    }
    // The record's text is mapped in place, only as far as it is compared;
    // a stored text is read where it lies, without a copy.
    rtl::StringView view;
    String copy;
    if (const IncrementalFilterTexts* pass = incrementalFilterTexts; pass != nullptr && pass->info == this) {
      const size_t record = static_cast<size_t>(static_cast<unsigned>(ARecordIndex));
      if (record < pass->texts->size() && (*pass->texts)[record] != nullptr) view = *(*pass->texts)[record];
    } else {
      copy = FDataController->GetInternalDisplayText(ARecordIndex, FIncrementalFilterField);
      view = copy;
    }
    if (filterUpper.empty() ? !view.empty() : !rtl::AnsiUpperCaseStartsWith(view, filterUpper)) return false;
  }
  if (FFindFilter != nullptr && FFindFilter->PassFiltering() && !FFindFilter->Accepts(ARecordIndex)) return false;
  return true;
}

void TcxCustomDataControllerInfo::DoFilter() {
  if (FRecordList.empty()) return;
  // The filters fix for the pass what is the same for every record; their
  // pass ends however this function leaves.
  const TcxRecordListFilter::TPass criteriaPass(FFilter);
  const TcxRecordListFilter::TPass findPanelPass(FFindFilter);
  const bool criteria = criteriaPass.Filtering();
  const bool findPanel = findPanelPass.Filtering();
  const bool recordFilter = !FGridMode && static_cast<bool>(FDataController->FOnFilterRecord);
  if (!criteria && !findPanel && !recordFilter && !HasIncrementalFilter()) return;
  IncrementalFilterTexts texts{this, nullptr};
  if (HasIncrementalFilter() && !FDataController->IsProviderMode() && !FDataController->IsGridMode()) {
    TcxValueDef* def = FIncrementalFilterField->GetValueDef();
    if (def != nullptr && def->ValueTypeClass() == TcxStringValueType::Instance() && !def->LayoutTextStored())
      texts.texts = FDataController->DataStorage()->TextColumn(def);
  }
  const IncrementalFilterTexts* outerTexts = incrementalFilterTexts;
  incrementalFilterTexts = texts.texts ? &texts : nullptr;
  rtl::ScopeExit restoreTexts([outerTexts] { incrementalFilterTexts = outerTexts; });
  const int editing = FDataController->Provider()->EditingRecordIndex();
  const size_t before = FRecordList.size();
  int* const list = FRecordList.data();
  // Tests the entries [ABegin, AEnd) and moves those that pass to the front
  // of the range, in order; AKept is how many stay. When a test raises, the
  // entries not yet tested stay too, and the exception goes on.
  auto filterRange = [list, editing, this](size_t ABegin, size_t AEnd, size_t& AKept) {
    size_t out = ABegin, i = ABegin;
    rtl::ScopeExit close([&] { AKept = static_cast<size_t>(std::copy(list + i, list + AEnd, list + out) - (list + ABegin)); });
    for (; i < AEnd; ++i) {
      const int entry = list[i];
      if (entry == editing || acceptsRecord(entry)) list[out++] = entry;
    }
  };
  core::TdxMultithreadedListIterator* iterator = core::dxListIterator();
  const bool threaded = FMultiThreadedFiltering && iterator != nullptr && FDataController->IsMultiThreadedFiltering() &&
                        (!criteria || FFilter->SupportsMultiThreading()) &&
                        (!findPanel || FFindFilter->SupportsMultiThreading());
  if (threaded) {
    // The list in a block per worker, each tested and packed by its worker:
    // only the entries that stay move afterwards. Packed even when a test
    // raises: a half-filtered list must not survive.
    struct Block {
      size_t begin, end, kept;
    };
    const size_t blockCount = std::min(before, static_cast<size_t>(std::max(1, iterator->ThreadCount())));
    std::vector<Block> blocks(blockCount);
    for (size_t b = 0; b < blockCount; ++b) {
      blocks[b].begin = before * b / blockCount;
      blocks[b].end = before * (b + 1) / blockCount;
      blocks[b].kept = blocks[b].end - blocks[b].begin;  // a block not reached keeps all
    }
    rtl::ScopeExit pack([this, &blocks, list] {
      size_t out = 0;
      for (const Block& block : blocks) {
        std::copy(list + block.begin, list + block.begin + block.kept, list + out);
        out += block.kept;
      }
      FRecordList.resize(out);
    });
    WorkerFailure failure;
    struct Context {
      decltype(filterRange)* run;
      Block* blocks;
      WorkerFailure* failure;
    } context{&filterRange, blocks.data(), &failure};
    auto item = [](void* AContext, int AIndex) -> bool {
      auto* c = static_cast<Context*>(AContext);
      Block& block = c->blocks[AIndex];
      try {
        (*c->run)(block.begin, block.end, block.kept);
        return false;
      } catch (...) {
        c->failure->Capture();
        return true;  // the other chunks may stop early: the pass has failed
      }
    };
    using ItemFunc = bool (*)(void*, int);
    static_assert(std::is_convertible_v<decltype(item), ItemFunc>);
    iterator->Iterate(&context, static_cast<int>(blockCount), false,
                      core::TdxIteratorItemFunc::fromFunction(static_cast<ItemFunc>(item)));
    failure.Rethrow();
  } else {
    size_t kept = before;
    rtl::ScopeExit pack([this, &kept] { FRecordList.resize(kept); });
    filterRange(0, before, kept);
  }
  if (FRecordList.size() < before) {
    CheckSelectedCount();
    if (FDataController->TakeCheckFocusingAfterFilterNeeded()) FDataController->SetFilterChangedFlag();
  }
}

void TcxCustomDataControllerInfo::SetFilter(TcxRecordListFilter* AFilter) {
  FFilter = AFilter;
  FDataController->SetCheckFocusingAfterFilterNeeded();
  Refresh();
}

void TcxCustomDataControllerInfo::SetFindFilter(TcxRecordListFilter* AFilter) {
  FFindFilter = AFilter;
  FDataController->SetCheckFocusingAfterFilterNeeded();
  FChanges += dcicFindFilter;
  Refresh();
}

int TcxCustomDataControllerInfo::SetIncrementalFilter(TcxCustomDataField* AField, const String& AText) {
  FIncrementalFilterField = AField;
  FIncrementalFilterText = AText;
  FDataController->SetCheckFocusingAfterFilterNeeded();
  Refresh();
  return FRecordList.empty() ? -1 : FRecordList.front();
}

void TcxCustomDataControllerInfo::ResetIncrementalFilter() {
  const bool active = HasIncrementalFilter();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (active && !FDataController->IsDestroying()) Refresh();
}

// --- comparison ----------------------------------------------------------------------------------
bool TcxCustomDataControllerInfo::editingAnchorsSet() const {
  const TcxCustomDataProvider* provider = FDataController->Provider();
  return provider->EditingRecordIndex1() != cxNullEditingRecordIndex ||
         provider->EditingRecordIndex2() != cxNullEditingRecordIndex;
}

int TcxCustomDataControllerInfo::StringCompare(const String& S1, const String& S2) const {
  if (FDataController->GetCaseInsensitiveSetting()) return rtl::AnsiCompareText(S1, S2);
  if (FDataController->GetAnsiSortSetting()) return rtl::AnsiCompareStr(S1, S2);
  return rtl::CompareStr(S1, S2);
}

namespace {
bool isSortByDisplayTextNeeded(const TcxCustomDataController* AController, TcxCustomDataField* AField) {
  if (AField->IsInternal()) return false;
  return AController->GetItemSortByDisplayText(AField->GetIndex(), AController->GetSortByDisplayTextSetting());
}

bool isStringConversionNeeded(const TcxCustomDataController* AController, TcxCustomDataField* AField) {
  if (!AController->GetAnsiSortSetting() && !AController->GetCaseInsensitiveSetting()) return false;
  const TcxValueTypeClass type = AField->GetValueTypeClass();
  return type != nullptr && type->IsString();
}
}  // namespace

bool TcxCustomDataControllerInfo::IsConversionNeededForCompare(TcxCustomDataField* AField) const {
  const int flag = AField->NeedConversionFlag();
  if (flag != cfUndefined) return flag == cfNeeded || flag == cfSortByDisplayText;
  if (AField->NeedConversion() || isStringConversionNeeded(FDataController, AField) ||
      isSortByDisplayTextNeeded(FDataController, AField))
    return true;
  TcxCustomDataSource* source = FDataController->GetCustomDataSource();
  return source != nullptr && !source->IsNativeCompare();
}

Variant TcxCustomDataControllerInfo::GetComparedValue(int ARecordIndex, TcxCustomDataField* AField) const {
  if (AField->NeedConversionFlag() == cfSortByDisplayText)
    return Variant(FDataController->GetInternalDisplayText(ARecordIndex, AField));
  return FDataController->GetInternalValue(ARecordIndex, AField);
}

bool TcxCustomDataControllerInfo::IsCustomGroupingField(TcxCustomDataField* AField) const {
  if (AField == nullptr) return false;
  const bool grouping = std::any_of(FGroupingFieldList.begin(), FGroupingFieldList.end(),
                                    [AField](const TcxDataSortInfo& AEntry) { return AEntry.Field == AField; });
  return grouping && FDataController->NeedsCustomDataComparison(AField, dccmGrouping);
}

int TcxCustomDataControllerInfo::CompareByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField,
                                                TcxDataControllerComparisonMode AMode) {
  TcxCustomDataController& dc = *FDataController;
  if (AMode != dccmOther && IsCustomGroupingField(AField)) {
    // Records of one group lie together: the grouping values decide first,
    // also when sorting, and only then what orders a group's records.
    const Variant v1 = dc.GetInternalValue(ARecordIndex1, AField);
    const Variant v2 = dc.GetInternalValue(ARecordIndex2, AField);
    const int result = VarSortCompare(dc.GetCustomComparedValue(AField, v1, dccmGrouping),
                                      dc.GetCustomComparedValue(AField, v2, dccmGrouping));
    if (result != 0 || AMode == dccmGrouping) return result;
    if (dc.NeedsCustomDataComparison(AField, dccmSorting))
      return VarSortCompare(dc.GetCustomComparedValue(AField, v1, dccmSorting),
                            dc.GetCustomComparedValue(AField, v2, dccmSorting));
    return VarSortCompare(v1, v2);
  }
  const bool handler = static_cast<bool>(dc.FOnCompare) && !AField->IsInternal();
  if (handler || IsConversionNeededForCompare(AField)) {
    TcxCustomDataSource* source = dc.GetCustomDataSource();
    if (!handler && source != nullptr && source->IsNativeCompareFunc() && ARecordIndex1 >= 0 && ARecordIndex2 >= 0)
      return dc.Provider()->NativeCompareFunc(ARecordIndex1, ARecordIndex2, AField);
    const Variant v1 = GetComparedValue(ARecordIndex1, AField);
    const Variant v2 = GetComparedValue(ARecordIndex2, AField);
    if (handler) {
      int result = 0;
      dc.FOnCompare(&dc, ARecordIndex1, ARecordIndex2, AField->GetIndex(), v1, v2, result);
      return result;
    }
    if (rtl::VarIsStr(v1) && rtl::VarIsStr(v2)) return StringCompare(rtl::VarToStr(v1), rtl::VarToStr(v2));
    return VarSortCompare(v1, v2);
  }
  TcxValueDef* valueDef = AField->GetValueDef();
  if (dc.IsProviderMode()) return dc.Provider()->NativeCompare(ARecordIndex1, ARecordIndex2, AField);
  if (valueDef == nullptr) return 0;
  return dc.DataStorage()->CompareRecords(ARecordIndex1, ARecordIndex2, valueDef);
}

int TcxCustomDataControllerInfo::CompareRecords(int ARecordIndex1, int ARecordIndex2) {
  if (ARecordIndex1 == ARecordIndex2) return 0;
  if (editingAnchorsSet()) {
    const TcxCustomDataProvider* provider = FDataController->Provider();
    const int editing = provider->EditingRecordIndex();
    if (ARecordIndex1 == editing || ARecordIndex2 == editing) {
      if (provider->EditingRecordIndex1() != cxNullEditingRecordIndex) return ARecordIndex1 == editing ? 1 : -1;
      const int anchor = provider->EditingRecordIndex2();
      if (ARecordIndex1 == editing) {
        if (ARecordIndex2 == anchor) return -1;
        ARecordIndex1 = anchor;
      } else {
        if (ARecordIndex1 == anchor) return 1;
        ARecordIndex2 = anchor;
      }
    }
  }
  for (const TcxDataSortInfo& entry : FTotalSortingFieldList) {
    const int result = CompareByField(ARecordIndex1, ARecordIndex2, entry.Field, dccmSorting);
    if (result != 0) return entry.SortOrder == soDescending ? -result : result;
  }
  return ARecordIndex1 < ARecordIndex2 ? -1 : (ARecordIndex1 > ARecordIndex2 ? 1 : 0);
}

int TcxCustomDataControllerInfo::CompareGroupRecords(int ARecordIndex1, int ARecordIndex2, int ALevel) {
  if (ARecordIndex1 == ARecordIndex2) return 0;
  const TcxCustomDataProvider* provider = FDataController->Provider();
  const int editing = provider->EditingRecordIndex();
  if (provider->SavedRecordIndex() != 0) {
    // The edited record still belongs where its values before the edit put it.
    if (ARecordIndex1 == editing) ARecordIndex1 = provider->SavedRecordIndex();
    if (ARecordIndex2 == editing) ARecordIndex2 = provider->SavedRecordIndex();
  } else if (provider->IsInserting() && editingAnchorsSet() &&
             (ARecordIndex1 == editing || ARecordIndex2 == editing)) {
    if (provider->EditingRecordIndex1() != cxNullEditingRecordIndex) return 0;
    if (ARecordIndex1 == editing) ARecordIndex1 = provider->EditingRecordIndex2();
    if (ARecordIndex2 == editing) ARecordIndex2 = provider->EditingRecordIndex2();
  }
  const TcxDataSortInfo& entry = FTotalSortingFieldList.at(static_cast<size_t>(ALevel));
  const int result = CompareByField(ARecordIndex1, ARecordIndex2, entry.Field, dccmGrouping);
  return entry.SortOrder == soDescending ? -result : result;
}

void TcxCustomDataControllerInfo::PrepareSorting(TcxDataControllerComparisonMode) {
  for (const TcxDataSortInfo& entry : FTotalSortingFieldList) {
    TcxCustomDataField* field = entry.Field;
    field->ResetComparison();
    int flag = cfNotNeeded;
    if (IsConversionNeededForCompare(field))
      flag = isSortByDisplayTextNeeded(FDataController, field) ? cfSortByDisplayText : cfNeeded;
    field->PrepareComparison(flag);
  }
}

void TcxCustomDataControllerInfo::UnprepareSorting() {
  for (const TcxDataSortInfo& entry : FTotalSortingFieldList) entry.Field->ResetComparison();
}

// --- sorting -------------------------------------------------------------------------------------
namespace {
// The reader of a slot of an integer-like type; null for other types.
using IntegerRead = long long (*)(TcxPreparedValue);
template <class T>
long long readInteger(TcxPreparedValue p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return static_cast<long long>(value);
}

IntegerRead integerReader(TcxValueTypeClass AType) {
  if (AType == TcxIntegerValueType::Instance()) return &readInteger<std::int32_t>;
  if (AType == TcxSmallintValueType::Instance()) return &readInteger<std::int16_t>;
  if (AType == TcxWordValueType::Instance()) return &readInteger<std::uint16_t>;
  if (AType == TcxLargeIntValueType::Instance() || AType == TcxCurrencyValueType::Instance())
    return &readInteger<std::int64_t>;
  if (AType == TcxBooleanValueType::Instance()) return &readInteger<std::uint8_t>;
  return nullptr;
}
}  // namespace

void TcxCustomDataControllerInfo::SortKeys::extractNative(Column& AColumn, const TcxDataStorage* AStorage,
                                                          const std::vector<int>& AList, bool AListIsStorage,
                                                          RealKeyCache* ACache) {
  const TcxValueTypeClass type = AColumn.valueDef->ValueTypeClass();
  const size_t count = AList.size();
  // The storage's copy of the field, when it keeps one, stands in for the
  // record blocks (internal records are not in it). Making one pays only
  // for a list that shows a good part of the records.
  std::shared_ptr<const TcxFixedColumn> fixed;
  if (AStorage->IsFixedColumnField(AColumn.valueDef))
    fixed = count >= static_cast<size_t>(AStorage->RecordCount() / 4) ? AStorage->FixedColumn(AColumn.valueDef)
                                                                     : AStorage->KeptFixedColumn(AColumn.valueDef);
  auto compareInfo = [&](int ARecord, TcxPreparedValue& APrepared) {
    const size_t slot = static_cast<size_t>(static_cast<unsigned>(ARecord));
    if (fixed != nullptr && slot < fixed->slots.size()) {
      if (!fixed->nulls.empty() && fixed->nulls[slot] != 0) return true;
      APrepared = fixed->slots.data() + slot;
      return false;
    }
    return AStorage->GetCompareInfo(ARecord, AColumn.valueDef, APrepared);
  };
  if (const IntegerRead read = integerReader(type)) {
    AColumn.kind = SortKeys::NativeInteger;
    const bool inColumn = fixed != nullptr && fixed->nulls.empty() &&
                          ((AListIsStorage && count <= fixed->slots.size()) ||
                           std::all_of(AList.begin(), AList.end(), [&fixed](int ARecord) {
                             return static_cast<size_t>(static_cast<unsigned>(ARecord)) < fixed->slots.size();
                           }));
    if (inColumn) {
      // No nulls and only plain records: one tight loop per slot type over
      // the column's bytes instead of a call per value.
      AColumn.integers.resize(count);
      long long* out = AColumn.integers.data();
      const std::int64_t* slots = fixed->slots.data();
      // The span comes out of the same pass: a sort packs the values by it.
      auto copy = [&](auto AType) {
        using T = decltype(AType);
        T low = std::numeric_limits<T>::max(), high = std::numeric_limits<T>::lowest();
        if (AListIsStorage) {
          for (size_t i = 0; i < count; ++i) {
            const T value = static_cast<T>(slots[i]);
            out[i] = static_cast<long long>(value);
            low = std::min(low, value);
            high = std::max(high, value);
          }
        } else {
          for (size_t i = 0; i < count; ++i) {
            const T value = static_cast<T>(slots[AList[i]]);
            out[i] = static_cast<long long>(value);
            low = std::min(low, value);
            high = std::max(high, value);
          }
        }
        AColumn.integerRangeKnown = count > 0;
        AColumn.integerLow = static_cast<long long>(low);
        AColumn.integerHigh = static_cast<long long>(high);
      };
      // A slot holds the value's bytes, zero above its size: the low bytes
      // taken as the type are the value.
      if (read == &readInteger<std::int32_t>)
        copy(std::int32_t{});
      else if (read == &readInteger<std::int16_t>)
        copy(std::int16_t{});
      else if (read == &readInteger<std::uint16_t>)
        copy(std::uint16_t{});
      else if (read == &readInteger<std::uint8_t>)
        copy(std::uint8_t{});
      else
        copy(std::int64_t{});
      return;
    }
    AColumn.integers.reserve(count);
    long long low = std::numeric_limits<long long>::max(), high = std::numeric_limits<long long>::min();
    for (size_t i = 0; i < count; ++i) {
      TcxPreparedValue prepared = nullptr;
      const bool isNull = compareInfo(AList[i], prepared);
      if (isNull && AColumn.integerNulls.empty()) AColumn.integerNulls.assign(count, 0);
      if (isNull) AColumn.integerNulls[i] = 1;
      const long long value = isNull ? 0 : read(prepared);
      AColumn.integers.push_back(value);
      low = std::min(low, value);
      high = std::max(high, value);
    }
    AColumn.integerRangeKnown = count > 0 && AColumn.integerNulls.empty();
    AColumn.integerLow = low;
    AColumn.integerHigh = high;
  } else if (type == TcxFloatValueType::Instance() || type == TcxDateTimeValueType::Instance()) {
    AColumn.kind = SortKeys::NativeReal;
    if (fixed != nullptr && fixed->nulls.empty() &&
        std::all_of(AList.begin(), AList.end(), [&fixed](int ARecord) {
          return static_cast<size_t>(static_cast<unsigned>(ARecord)) < fixed->slots.size();
        })) {
      // No nulls and only plain records: the values are the column's
      // bytes, and a list of every record in storage order reads the
      // column itself.
      const std::int64_t* slots = fixed->slots.data();
      bool whole = count == fixed->slots.size();
      if (whole && !AListIsStorage) {
        unsigned differs = 0;  // without a branch per entry, so that it runs several a step
        for (size_t i = 0; i < count; ++i) differs |= static_cast<unsigned>(AList[i]) ^ static_cast<unsigned>(i);
        whole = differs == 0;
      }
      if (whole) {
        AColumn.realSource = fixed;
        AColumn.realBits = slots;
        // The same column read whole before: its keys' range is known.
        if (ACache != nullptr && ACache->column.lock() == fixed) {
          AColumn.realKeys = RealKeyRange{ACache->low, ACache->high, ACache->differing};
          AColumn.realKeysKnown = true;
          return;
        }
      } else {
        AColumn.realStore.resize(count);
        for (size_t i = 0; i < count; ++i) AColumn.realStore[i] = slots[AList[i]];
        AColumn.realBits = AColumn.realStore.data();
      }
      RealKeyRange range;
      const std::uint64_t first = count != 0 ? realSortKey(realOf(AColumn.realBits, 0), false) : 0;
      range.low = range.high = first;
      for (size_t i = 0; i < count; ++i) {
        const std::uint64_t key = realSortKey(realOf(AColumn.realBits, i), false);
        range.differing |= key ^ first;
        range.low = std::min(range.low, key);
        range.high = std::max(range.high, key);
      }
      AColumn.realKeys = range;
      AColumn.realKeysKnown = true;
      if (whole && ACache != nullptr) {
        ACache->column = fixed;
        ACache->low = range.low;
        ACache->high = range.high;
        ACache->differing = range.differing;
      }
      return;
    }
    AColumn.realStore.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      TcxPreparedValue prepared = nullptr;
      const bool isNull = compareInfo(AList[i], prepared);
      if (isNull && AColumn.integerNulls.empty()) AColumn.integerNulls.assign(count, 0);
      if (isNull) AColumn.integerNulls[i] = 1;
      std::int64_t bits = 0;  // a null reads as 0.0
      if (!isNull) std::memcpy(&bits, prepared, sizeof bits);
      AColumn.realStore.push_back(bits);
    }
    AColumn.realBits = AColumn.realStore.data();
  } else if (type == TcxStringValueType::Instance()) {
    AColumn.kind = SortKeys::NativeText;
    AColumn.textKeys.reserve(count);
    AColumn.textPrefixes.reserve(count);
    auto wide = [](const TextKey& AKey) {  // four code units, 16 bits each
      std::uint64_t prefix = 0;
      for (size_t k = 0; k < 4; ++k) prefix = (prefix << 16) | (k < AKey.size ? AKey.data[k] : 0u);
      return prefix;
    };
    // Eight code units a byte each while every text's first eight are below
    // U+0100 (most texts): twice as many characters decide before the texts
    // are read. The first text that is not so packs all texts as above.
    //
    // Each text lies apart from its record and from the other texts, so in
    // a long list nearly every read waits for memory. The reads are staged
    // instead, each asked for kAhead records before the next one needs it:
    // the record's bytes, then its String (and the line after it, where the
    // characters mostly follow), then the characters; so many records' reads
    // are on their way at once. Each record is still read once.
    constexpr size_t kAhead = 16;
    struct Read {
      const String* text = nullptr;
      bool isNull = false;
    };
    std::array<Read, 2 * kAhead> reads{};
    auto readAhead = [&](size_t i) {
      TcxPreparedValue prepared = nullptr;
      Read& read = reads[i % reads.size()];
      read.isNull = AStorage->GetCompareInfo(AList[i], AColumn.valueDef, prepared);
      read.text = read.isNull ? nullptr : TcxStringValueType::StringOf(prepared);
      if (read.text != nullptr) {
        __builtin_prefetch(read.text);
        __builtin_prefetch(reinterpret_cast<const char*>(read.text) + 64);
      }
    };
    auto keyAhead = [&](size_t i) {
      const Read& read = reads[i % reads.size()];
      AColumn.textKeys.push_back(TextKey::Of(read.text, read.isNull));
      __builtin_prefetch(AColumn.textKeys.back().data);
    };
    for (size_t i = 0; i < std::min(count, 3 * kAhead); ++i) AStorage->PrefetchCompareInfo(AList[i], AColumn.valueDef);
    for (size_t i = 0; i < std::min(count, 2 * kAhead); ++i) readAhead(i);
    for (size_t i = 0; i < std::min(count, kAhead); ++i) keyAhead(i);
    bool narrow = true;
    unsigned char everyKeyHasText = 1;
    for (size_t i = 0; i < count; ++i) {
      if (i + 3 * kAhead < count) AStorage->PrefetchCompareInfo(AList[i + 3 * kAhead], AColumn.valueDef);
      if (i + 2 * kAhead < count) readAhead(i + 2 * kAhead);
      if (i + kAhead < count) keyAhead(i + kAhead);
      const TextKey key = AColumn.textKeys[i];
      everyKeyHasText &= key.hasText;
      if (narrow) {
        std::uint64_t prefix = 0;
        unsigned bits = 0;
        for (size_t k = 0; k < 8; ++k) {
          const unsigned unit = k < key.size ? key.data[k] : 0u;
          bits |= unit;
          prefix = (prefix << 8) | (unit & 0xFF);
        }
        if (bits < 0x100) {
          AColumn.textPrefixes.push_back(prefix);
          continue;
        }
        narrow = false;
        for (size_t j = 0; j < i; ++j) AColumn.textPrefixes[j] = wide(AColumn.textKeys[j]);
      }
      AColumn.textPrefixes.push_back(wide(key));
    }
    AColumn.everyKeyHasText = everyKeyHasText != 0;
  }
}

void TcxCustomDataControllerInfo::SortKeys::extractCaseText(Column& AColumn, const TcxDataStorage* AStorage,
                                                            const std::vector<int>& AList, bool AListIsStorage,
                                                            int AThreads) {
  const size_t count = AList.size();
  std::shared_ptr<const TcxTextSortKeyColumn> kept =
      count >= static_cast<size_t>(AStorage->RecordCount() / 4) ? AStorage->TextSortKeys(AColumn.valueDef, AThreads)
                                                                : AStorage->KeptTextSortKeys(AColumn.valueDef);
  if (kept != nullptr) {
    if (!AListIsStorage) AColumn.textKeyRecords = AList;
    AColumn.textSortKeys = std::move(kept);
    return;
  }
  AColumn.textSortKeys = AStorage->MakeTextSortKeys(AColumn.valueDef, AList.data(), count, AThreads);
}

namespace {
// Whether a sorting field converts only because texts compare ignoring case:
// a stored String field of the storage, no display texts, no conversion of
// its own, listed records only.
bool isPlainCaseInsensitiveText(TcxCustomDataController& ADataController, TcxCustomDataField* AField,
                                const std::vector<int>& AList) {
  if (!ADataController.GetCaseInsensitiveSetting() || ADataController.IsProviderMode() || AField->NeedConversion() ||
      AField->NeedConversionFlag() == cfSortByDisplayText || isSortByDisplayTextNeeded(&ADataController, AField))
    return false;
  TcxCustomDataSource* source = ADataController.GetCustomDataSource();
  if (source != nullptr && !source->IsNativeCompare()) return false;
  const TcxValueDef* valueDef = AField->GetValueDef();
  if (valueDef == nullptr || valueDef->ValueTypeClass() != TcxStringValueType::Instance()) return false;
  return std::all_of(AList.begin(), AList.end(), [](int ARecord) { return ARecord >= 0; });
}
}  // namespace

TcxCustomDataControllerInfo::SortKeys::Column TcxCustomDataControllerInfo::SortKeys::makeColumn(
    const TcxDataSortInfo& AEntry) const {
  TcxCustomDataController& dc = *info->FDataController;
  const size_t count = list->size();
  Column column;
  column.field = AEntry.Field;
  column.descending = AEntry.SortOrder == soDescending;
  const bool handler = static_cast<bool>(dc.FOnCompare) && !AEntry.Field->IsInternal();
  if (info->IsCustomGroupingField(AEntry.Field)) {
    // Each record's two custom values made once, here, on this thread.
    column.kind = Custom;
    column.values.resize(count);
    column.sortValues.resize(count);
    const bool customSorting = dc.NeedsCustomDataComparison(AEntry.Field, dccmSorting);
    for (size_t i = 0; i < count; ++i) {
      const Variant value = dc.GetInternalValue((*list)[i], AEntry.Field);
      column.values[i] = dc.GetCustomComparedValue(AEntry.Field, value, dccmGrouping);
      column.sortValues[i] = customSorting ? dc.GetCustomComparedValue(AEntry.Field, value, dccmSorting) : value;
    }
  } else if (handler || dc.IsProviderMode()) {
    column.kind = Generic;
  } else if (info->IsConversionNeededForCompare(AEntry.Field) && isPlainCaseInsensitiveText(dc, AEntry.Field, *list)) {
    column.kind = CaseText;
    column.valueDef = AEntry.Field->GetValueDef();
    extractCaseText(column, dc.DataStorage(), *list, listIsStorage, threads);
  } else if (info->IsConversionNeededForCompare(AEntry.Field)) {
    column.kind = Values;
    column.values.resize(count);
    column.texts.resize(count);
    column.isText.resize(count);
    for (size_t i = 0; i < count; ++i) {
      column.values[i] = info->GetComparedValue((*list)[i], AEntry.Field);
      if (rtl::VarIsStr(column.values[i])) {
        column.isText[i] = 1;
        column.texts[i] = rtl::VarToStr(column.values[i]);
      }
    }
    if (dc.GetCaseInsensitiveSetting()) {
      // Non-text entries compare as variants and never read their key.
      const std::vector<rtl::StringView> views(column.texts.begin(), column.texts.end());
      column.caseKeys.Build(views.data(), views.size());
    }
  } else {
    column.kind = Native;
    column.valueDef = AEntry.Field->GetValueDef();
    if (column.valueDef != nullptr) {
      if (!info->FRealKeyCache) info->FRealKeyCache = std::make_unique<RealKeyCache>();
      extractNative(column, dc.DataStorage(), *list, listIsStorage, info->FRealKeyCache.get());
    }
    if (column.valueDef != nullptr && column.kind == Native) {
      column.prepared.resize(count);
      column.isNull.resize(count);
      const TcxDataStorage* storage = dc.DataStorage();
      for (size_t i = 0; i < count; ++i) {
        TcxPreparedValue prepared = nullptr;
        column.isNull[i] = storage->GetCompareInfo((*list)[i], column.valueDef, prepared) ? 1 : 0;
        column.prepared[i] = prepared;
      }
    }
  }
  return column;
}

void TcxCustomDataControllerInfo::DoSort() {
  FGroupingKeys.reset();
  FGroupingKeyOrder.clear();
  FGroupingKeyOrderIsList = false;
  FTotalSortingFieldList = FGroupingFieldList;
  FTotalSortingFieldList.insert(FTotalSortingFieldList.end(), FSortingFieldList.begin(), FSortingFieldList.end());
  FLastSortThreaded = false;
  if (FGridMode || FRecordList.size() < 2) return;
  if (FTotalSortingFieldList.empty()) {
    // The last sorting field went away: back to the storage order.
    restoreStorageOrder();
    return;
  }
  PrepareSorting(dccmSorting);
  rtl::ScopeExit unprepare([this] { UnprepareSorting(); });
  TcxCustomDataController& dc = *FDataController;
  if (dc.IsProviderMode() && dc.Provider()->IsCustomSorting()) {
    dc.Provider()->CustomSort();
    return;
  }
  // A re-sort starts from the storage order, as a fresh load would.
  if (!ascends(FRecordList.data(), FRecordList.size())) restoreStorageOrder();
  const int count = static_cast<int>(FRecordList.size());
  // A list of every record in storage order (sorted above, so 0..count-1
  // when its ends are) is its own position map: the sorted positions are the
  // records, with no pass through the old list.
  const bool wholeStorage = FRecordList.front() == 0 && FRecordList.back() == count - 1;
  SortKeys keys;
  keys.info = this;
  keys.list = &FRecordList;
  keys.listIsStorage = wholeStorage;
  keys.wholeRecords = editingAnchorsSet();
  TcxDataSummary* summary = dc.SummaryIfCreated();
  const int recordCount = dc.GetRecordCount();
  if (summary != nullptr && FSummaryOwed && !keys.wholeRecords && count >= recordCount / 4) {
    // The sort and the summary that follows it read the storage's columns:
    // the sorting fields and the summed ones are copied out in one pass.
    const std::vector<TcxValueDef*> summed = summary->ColumnValueDefs();
    std::vector<const TcxValueDef*> wanted(summed.begin(), summed.end());
    for (const TcxDataSortInfo& entry : FTotalSortingFieldList) wanted.push_back(entry.Field->GetValueDef());
    dc.DataStorage()->MakeFixedColumns(wanted.data(), wanted.size());
  }
  bool fieldsAllowThreads = true;
  // A custom grouping field compared record by record would run the
  // controller's own code on the workers.
  for (const TcxDataSortInfo& entry : FTotalSortingFieldList)
    fieldsAllowThreads = fieldsAllowThreads && entry.Field->SupportsMultiThreading() &&
                         !(keys.wholeRecords && IsCustomGroupingField(entry.Field));
  const bool threaded = FMultiThreadedSorting && fieldsAllowThreads && count > 32 && dc.IsMultiThreadedSorting();
  const int threads = threaded ? threadCountForWork() : 1;
  FLastSortThreaded = threads > 1;
  keys.threads = threads;
  if (!keys.wholeRecords)
    for (const TcxDataSortInfo& entry : FTotalSortingFieldList) keys.columns.push_back(keys.makeColumn(entry));
  // Positions in list order for a comparison sort; a counting pass writes
  // its order whole.
  std::vector<int> order(static_cast<size_t>(count));
  auto run = [&](auto& less) {
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    if (threads > 1)
      parallelMergeSort(order.data(), count, less, threads);
    else
      mergeSort(order.data(), count, less);
  };
  if (keys.columns.size() == 1 && keys.columns[0].kind == SortKeys::NativeInteger &&
      keys.columns[0].integerNulls.empty()) {
    // The common case of one integer column without nulls compares plain
    // array values.
    SingleIntegerLess less{keys.columns[0].integers.data(), keys.columns[0].descending};
    PackedIntegerKeys::Range range;
    range.empty = !keys.columns[0].integerRangeKnown;
    range.low = keys.columns[0].integerLow;
    range.high = keys.columns[0].integerHigh;
    if (!sortPositionsByInteger(order.data(), count, less, threads, range)) run(less);
  } else if (keys.columns.size() == 1 && keys.columns[0].kind == SortKeys::NativeReal &&
             keys.columns[0].integerNulls.empty()) {
    SingleRealLess less{keys.columns[0].realBits, keys.columns[0].descending};
    // Grouped by this column alone, the runs are the groups: the summary's
    // Currency sums per group come out of the same pass.
    RunSums runSums;
    runSums.list = &FRecordList;
    runSums.listIsStorage = wholeStorage;
    const bool withSums = summary != nullptr && FSummaryOwed && FGroupingFieldList.size() == 1 &&
                          FTotalSortingFieldList.size() == 1 && count >= recordCount / 4;
    std::vector<std::shared_ptr<const TcxFixedColumn>> summed;
    if (withSums)
      for (TcxValueDef* valueDef : summary->ColumnValueDefs())
        if (valueDef->ValueTypeClass() == TcxCurrencyValueType::Instance())
          if (auto column = dc.DataStorage()->KeptFixedColumn(valueDef);
              column != nullptr && column->nulls.empty() && FRecordList.front() >= 0 &&
              static_cast<size_t>(FRecordList.back()) < column->slots.size()) {  // ascending: its ends bound it
            runSums.columns.push_back({valueDef, column->slots.data(), {}, false});
            summed.push_back(std::move(column));
          }
    if (threads > 1 || !radixSortReals(keys.columns[0].realBits, static_cast<size_t>(count), keys.columns[0].descending,
                                       order, keys.firstColumnRuns,
                                       runSums.columns.empty() ? nullptr : &runSums,
                                       keys.columns[0].realKeysKnown ? &keys.columns[0].realKeys : nullptr))
      run(less);
    else if (runSums.filled)
      for (RunSums::Column& column : runSums.columns)
        if (!column.overflowed) summary->PrepareRunSums(column.valueDef, keys.firstColumnRuns, std::move(column.sums), count);
  } else if (keys.columns.size() == 1 && keys.columns[0].kind == SortKeys::CaseText) {
    const SortKeys::Column& column = keys.columns[0];
    sortPositionsByTextKeys(*column.textSortKeys, column.textKeyRecords.empty() ? nullptr : column.textKeyRecords.data(),
                            count, column.descending, threads, order.data());
  } else if (keys.columns.size() == 1 && keys.columns[0].kind == SortKeys::NativeText &&
             keys.columns[0].everyKeyHasText) {
    // One text column without nulls or empty references: ordinal order of
    // the characters, ties by position. The sort moves (prefix, position)
    // pairs, and only pairs with equal prefixes read their texts. Inverted
    // prefixes order descending.
    const SortKeys::TextKey* textKeys = keys.columns[0].textKeys.data();
    const std::uint64_t* prefixes = keys.columns[0].textPrefixes.data();
    const bool descending = keys.columns[0].descending;
    const std::uint64_t flip = descending ? ~std::uint64_t{0} : 0;
    std::unique_ptr<KeyedPosition[]> entries(new KeyedPosition[static_cast<size_t>(count)]);
    std::uint64_t differing = 0;
    for (int i = 0; i < count; ++i) {
      entries[static_cast<size_t>(i)] = KeyedPosition{prefixes[i] ^ flip, i};
      differing |= prefixes[i] ^ prefixes[0];
    }
    auto textLess = [textKeys, descending](const KeyedPosition& a, const KeyedPosition& b) {
      const int result = rtl::CompareStr(textKeys[a.position].view(), textKeys[b.position].view());
      return descending ? result > 0 : result < 0;
    };
    if (threads > 1) {
      auto less = [textKeys, descending](const KeyedPosition& a, const KeyedPosition& b) {
        if (a.key != b.key) return a.key < b.key;
        const int result = rtl::CompareStr(textKeys[a.position].view(), textKeys[b.position].view());
        if (result != 0) return descending ? result > 0 : result < 0;
        return a.position < b.position;
      };
      parallelMergeSort(entries.get(), count, less, threads);
      for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = entries[static_cast<size_t>(i)].position;
    } else {
      // In linear time by prefix; then each run of equal prefixes by its
      // texts, stably, so that equal texts keep their positions' order.
      std::unique_ptr<KeyedPosition[]> scratch;
      radixSortKeyed(entries, scratch, static_cast<size_t>(count), differing);
      KeyedPosition* const sorted = entries.get();
      for (int begin = 0; begin < count;) {
        int end = begin + 1;
        while (end < count && sorted[end].key == sorted[begin].key) ++end;
        if (end - begin > 1 && !std::is_sorted(sorted + begin, sorted + end, textLess))
          std::stable_sort(sorted + begin, sorted + end, textLess);
        for (int i = begin; i < end; ++i) order[static_cast<size_t>(i)] = sorted[i].position;
        begin = end;
      }
    }
  } else {
    run(keys);
  }
  // The grouping pass that follows finds its boundaries on these keys.
  if (!FGroupingFieldList.empty() && keys.columns.size() >= FGroupingFieldList.size()) {
    if (!wholeStorage) FGroupingKeyOrder = order;
    FGroupingKeyOrderIsList = wholeStorage;
    FGroupingKeys = std::make_unique<SortKeys>(std::move(keys));
  }
  if (!wholeStorage)
    for (int& entry : order) entry = FRecordList[static_cast<size_t>(entry)];
  FRecordList = std::move(order);
}

// --- grouping ------------------------------------------------------------------------------------
void TcxCustomDataControllerInfo::DoGrouping() {
  // The sort's keys serve this pass only: they describe the list as it was sorted.
  std::unique_ptr<SortKeys> sortedKeys = std::move(FGroupingKeys);
  std::vector<int> sortedOrder = std::move(FGroupingKeyOrder);
  const bool orderIsList = FGroupingKeyOrderIsList;
  FGroupingKeys.reset();
  FGroupingKeyOrder.clear();
  FGroupingKeyOrderIsList = false;
  FDataGroups.clear();
  FTopLevelGroupCount = 0;
  const int levels = static_cast<int>(FGroupingFieldList.size());
  const int count = static_cast<int>(FRecordList.size());
  if (count == 0 || levels == 0) return;
  if (FTotalSortingFieldList.size() < static_cast<size_t>(levels)) {
    FTotalSortingFieldList = FGroupingFieldList;
    FTotalSortingFieldList.insert(FTotalSortingFieldList.end(), FSortingFieldList.begin(), FSortingFieldList.end());
  }
  PrepareSorting(dccmGrouping);
  rtl::ScopeExit unprepare([this] { UnprepareSorting(); });
  // The grouping values read once into columns over the list, so that each
  // boundary test compares two array slots instead of two stored records.
  // An edited record that stands in for another compares record by record.
  const TcxCustomDataProvider* provider = FDataController->Provider();
  SortKeys keys;
  keys.info = this;
  keys.list = &FRecordList;
  TcxCustomDataSource* source = FDataController->GetCustomDataSource();
  const bool keyed = provider->SavedRecordIndex() == 0 && !editingAnchorsSet() &&
                     (source == nullptr || !source->IsNativeCompareFunc());
  // The sort's own columns, when it made them for this very list; a column
  // that compares record by record (Generic) goes through the records.
  const bool reuse = keyed && sortedKeys != nullptr && sortedKeys->columns.size() >= static_cast<size_t>(levels) &&
                     (orderIsList || sortedOrder.size() == static_cast<size_t>(count));
  const int* keyOrder = orderIsList ? FRecordList.data() : sortedOrder.data();
  keys.mode = dccmGrouping;
  if (sortedKeys != nullptr) sortedKeys->mode = dccmGrouping;
  if (keyed && !reuse)
    for (int level = 0; level < levels; ++level)
      keys.columns.push_back(keys.makeColumn(FTotalSortingFieldList[static_cast<size_t>(level)]));
  auto differ = [&](int AFirst, int APosition, int ALevel) {
    if (reuse) {
      const SortKeys::Column& column = sortedKeys->columns[static_cast<size_t>(ALevel)];
      if (column.kind != SortKeys::Generic)
        return sortedKeys->compareColumn(column, keyOrder[AFirst], keyOrder[APosition]) != 0;
    } else if (keyed) {
      return keys.compareColumn(keys.columns[static_cast<size_t>(ALevel)], AFirst, APosition) != 0;
    }
    return CompareGroupRecords(FRecordList[static_cast<size_t>(AFirst)], FRecordList[static_cast<size_t>(APosition)],
                               ALevel) != 0;
  };
  std::vector<int> open(static_cast<size_t>(levels));  // group index open at each level
  auto openFrom = [&](int ALevel, int APosition) {
    for (int level = ALevel; level < levels; ++level) {
      open[static_cast<size_t>(level)] = static_cast<int>(FDataGroups.size());
      FDataGroups.push_back(TcxDataGroupInfo{level, APosition, APosition, false});
    }
    if (ALevel == 0) ++FTopLevelGroupCount;
  };
  auto closeFrom = [&](int ALevel, int APosition) {
    for (int level = levels - 1; level >= ALevel; --level)
      FDataGroups[static_cast<size_t>(open[static_cast<size_t>(level)])].EndRecordListIndex = APosition;
  };
  if (reuse && levels == 1 && !sortedKeys->firstColumnRuns.empty() && sortedKeys->firstColumnRuns.front() == 0 &&
      sortedKeys->firstColumnRuns.back() < count) {
    // The sort's buckets of equal values are the groups themselves.
    const std::vector<int>& runs = sortedKeys->firstColumnRuns;
    FDataGroups.reserve(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
      const int end = r + 1 < runs.size() ? runs[r + 1] - 1 : count - 1;
      FDataGroups.push_back(TcxDataGroupInfo{0, runs[r], end, false});
    }
    FTopLevelGroupCount = static_cast<int>(runs.size());
    return;
  }
  openFrom(0, 0);
  constexpr int kGroupingReadAhead = 16;
  // The first level's key when it is a plain number column without nulls:
  // most records continue the open top group, and that test is then one
  // inline comparison (a NaN equals anything, as the column compares).
  const SortKeys::Column* top = reuse ? &sortedKeys->columns[0] : nullptr;
  const std::int64_t* topReals = top != nullptr && top->kind == SortKeys::NativeReal && top->integerNulls.empty()
                                     ? top->realBits : nullptr;
  const long long* topIntegers = top != nullptr && top->kind == SortKeys::NativeInteger && top->integerNulls.empty()
                                     ? top->integers.data() : nullptr;
  auto topContinues = [&](int AFirst, int APosition) {
    if (topReals != nullptr) {
      const double x = realOf(topReals, static_cast<size_t>(keyOrder[AFirst]));
      const double y = realOf(topReals, static_cast<size_t>(keyOrder[APosition]));
      return x == y || std::isnan(x) || std::isnan(y);
    }
    return topIntegers[keyOrder[AFirst]] == topIntegers[keyOrder[APosition]];
  };
  const bool fastTop = topReals != nullptr || topIntegers != nullptr;
  for (int position = 1; position < count; ++position) {
    if (reuse && position + kGroupingReadAhead < count)
      SortKeys::prefetch(sortedKeys->columns[0], keyOrder[position + kGroupingReadAhead]);
    for (int level = 0; level < levels; ++level) {
      const TcxDataGroupInfo& group = FDataGroups[static_cast<size_t>(open[static_cast<size_t>(level)])];
      const bool differs = level == 0 && fastTop ? !topContinues(group.BeginRecordListIndex, position)
                                                 : differ(group.BeginRecordListIndex, position, level);
      if (differs) {
        closeFrom(level, position - 1);
        openFrom(level, position);
        break;
      }
    }
  }
  closeFrom(0, count - 1);
}

// --- groups ordered by a summary -----------------------------------------------------------------
TcxCustomDataController* TcxSortingBySummaryEngine::GetDataController() const {
  return FDataControllerInfo->DataController();
}

bool TcxCustomDataControllerInfo::IsSortingBySummary() const {
  const TcxDataSummary* summary = FDataController->SummaryIfCreated();
  if (summary == nullptr) return false;
  const TcxSummaryOptions options = summary->Options();
  if (options.contains(soSelectedRecords) || options.contains(soMultipleSelectedRecords)) return false;
  for (int level = 0; level < static_cast<int>(FGroupingFieldList.size()); ++level) {
    const TcxDataGroupSummaryItems* items = summary->GetGroupSummaryItems(level);
    if (items != nullptr && items->SortedSummaryItem() != nullptr) return true;
  }
  return false;
}

void TcxCustomDataControllerInfo::DoSortBySummary() {
  if (const TcxSortingBySummaryEngineClass engineClass = FDataController->GetSortingBySummaryEngineClass())
    if (const std::unique_ptr<TcxSortingBySummaryEngine> engine = engineClass(this)) engine->Sort();
  checkInfoAfterReorder();
}

void TcxCustomDataControllerInfo::checkInfoAfterReorder() {
  rebuildPositions();
  rebuildRows();
  RecalcSelection();
  FDataController->CheckBookmarkValid(-1);
  if (FDataController->NewItemRowFocused()) return;
  checkFocusing(false);
}

void TcxCustomDataControllerInfo::ReorderChildGroups(int AParentGroup, const std::vector<int>& ANewOrder) {
  const int groupCount = static_cast<int>(FDataGroups.size());
  if (AParentGroup < -1 || AParentGroup >= groupCount)
    TcxCustomDataController::InvalidOperation(u"Group index out of range");
  // Pre-order: a group's subtree runs up to the next group of its level or above.
  const int childLevel = AParentGroup == -1 ? 0 : FDataGroups[static_cast<size_t>(AParentGroup)].Level + 1;
  const int first = AParentGroup + 1;
  int last = first;
  while (last < groupCount && FDataGroups[static_cast<size_t>(last)].Level >= childLevel) ++last;
  std::vector<int> children;
  for (int g = first; g < last; ++g)
    if (FDataGroups[static_cast<size_t>(g)].Level == childLevel) children.push_back(g);
  std::vector<char> taken(children.size(), 0);
  bool permutation = ANewOrder.size() == children.size();
  for (size_t k = 0; permutation && k < ANewOrder.size(); ++k) {
    const int child = ANewOrder[k];
    permutation = child >= 0 && static_cast<size_t>(child) < children.size() && taken[static_cast<size_t>(child)] == 0;
    if (permutation) taken[static_cast<size_t>(child)] = 1;
  }
  if (!permutation) TcxCustomDataController::InvalidOperation(u"The new group order is not one of the children");
  if (children.empty()) return;
  // The children cover their parent's records, one contiguous range each.
  const int recordBegin = FDataGroups[static_cast<size_t>(children.front())].BeginRecordListIndex;
  std::vector<TcxDataGroupInfo> groups;
  groups.reserve(static_cast<size_t>(last - first));
  std::vector<int> records;
  std::vector<int> oldIndexes(FDataGroups.size());
  for (size_t g = 0; g < oldIndexes.size(); ++g) oldIndexes[g] = static_cast<int>(g);
  for (const int k : ANewOrder) {
    const int child = children[static_cast<size_t>(k)];
    const int end = static_cast<size_t>(k) + 1 < children.size() ? children[static_cast<size_t>(k) + 1] : last;
    const TcxDataGroupInfo& head = FDataGroups[static_cast<size_t>(child)];
    const int shift = recordBegin + static_cast<int>(records.size()) - head.BeginRecordListIndex;
    records.insert(records.end(), FRecordList.begin() + head.BeginRecordListIndex,
                   FRecordList.begin() + head.EndRecordListIndex + 1);
    for (int g = child; g < end; ++g) {
      oldIndexes[static_cast<size_t>(first) + groups.size()] = g;
      TcxDataGroupInfo moved = FDataGroups[static_cast<size_t>(g)];
      moved.BeginRecordListIndex += shift;
      moved.EndRecordListIndex += shift;
      groups.push_back(moved);
    }
  }
  std::copy(groups.begin(), groups.end(), FDataGroups.begin() + first);
  std::copy(records.begin(), records.end(), FRecordList.begin() + recordBegin);
  if (TcxDataSummary* summary = FDataController->SummaryIfCreated()) summary->MoveGroupValues(oldIndexes);
}

int TcxCustomDataControllerInfo::FindGroupRecord(int ABufferRecordIndex, int AGroupItemCount,
                                                 bool AIsGroupDataSorted) {
  if (FRecordList.empty() || AGroupItemCount <= 0) return -1;
  AGroupItemCount = std::min<int>(AGroupItemCount, static_cast<int>(FGroupingFieldList.size()));
  if (FTotalSortingFieldList.size() < FGroupingFieldList.size()) {
    FTotalSortingFieldList = FGroupingFieldList;
    FTotalSortingFieldList.insert(FTotalSortingFieldList.end(), FSortingFieldList.begin(), FSortingFieldList.end());
  }
  PrepareSorting(dccmGrouping);
  rtl::ScopeExit unprepare([this] { UnprepareSorting(); });
  auto compare = [&](int ARecordIndex) {
    for (int level = 0; level < AGroupItemCount; ++level) {
      const int result = CompareGroupRecords(ARecordIndex, ABufferRecordIndex, level);
      if (result != 0) return result;
    }
    return 0;
  };
  if (AIsGroupDataSorted) {
    int low = 0, high = static_cast<int>(FRecordList.size()) - 1;
    while (low <= high) {
      const int middle = low + (high - low) / 2;
      const int record = FRecordList[static_cast<size_t>(middle)];
      const int result = compare(record);
      if (result == 0) return record;
      if (result < 0)
        low = middle + 1;
      else
        high = middle - 1;
    }
    return -1;
  }
  for (const int record : FRecordList)
    if (compare(record) == 0) return record;
  return -1;
}

int TcxCustomDataControllerInfo::FindRecordByFields(int ABufferRecordIndex,
                                                    const std::vector<TcxCustomDataField*>& AFields) {
  if (AFields.empty()) return -1;
  for (int record = 0, n = FDataController->GetRecordCount(); record < n; ++record) {
    bool equal = true;
    for (TcxCustomDataField* field : AFields)
      if (CompareByField(record, ABufferRecordIndex, field, dccmOther) != 0) {
        equal = false;
        break;
      }
    if (equal) return record;
  }
  return -1;
}

// --- sorting and grouping fields -----------------------------------------------------------------
namespace {
int indexOfField(const TcxSortingFieldList& AList, const TcxCustomDataField* AField) {
  for (size_t i = 0; i < AList.size(); ++i)
    if (AList[i].Field == AField) return static_cast<int>(i);
  return -1;
}
}  // namespace

TdxSortOrder TcxCustomDataControllerInfo::GetFieldSortOrder(TcxCustomDataField* AField) const {
  int index = indexOfField(FSortingFieldList, AField);
  if (index >= 0) return FSortingFieldList[static_cast<size_t>(index)].SortOrder;
  index = indexOfField(FGroupingFieldList, AField);
  return index >= 0 ? FGroupingFieldList[static_cast<size_t>(index)].SortOrder : soNone;
}

int TcxCustomDataControllerInfo::GetFieldSortingIndex(TcxCustomDataField* AField) const {
  return indexOfField(FSortingFieldList, AField);
}

int TcxCustomDataControllerInfo::GetFieldGroupIndex(TcxCustomDataField* AField) const {
  return indexOfField(FGroupingFieldList, AField);
}

void TcxCustomDataControllerInfo::syncGroupingOrders() {
  for (TcxDataSortInfo& entry : FGroupingFieldList) {
    const int index = indexOfField(FSortingFieldList, entry.Field);
    entry.SortOrder = index >= 0 ? FSortingFieldList[static_cast<size_t>(index)].SortOrder : soAscending;
  }
}

void TcxCustomDataControllerInfo::sortingFieldsChanged() {
  FDataController->SetSortingChangedFlag();
  syncGroupingOrders();
  Change({dcicSorting});
}

void TcxCustomDataControllerInfo::groupingFieldsChanged() {
  FDataController->SetGroupingChangedFlag();
  syncGroupingOrders();
  Change({dcicGrouping, dcicSorting, dcicSummary});
}

void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* AField, TdxSortOrder ASortOrder) {
  const int index = indexOfField(FSortingFieldList, AField);
  const TdxSortOrder current = index >= 0 ? FSortingFieldList[static_cast<size_t>(index)].SortOrder : soNone;
  if (current == ASortOrder) return;
  if (ASortOrder == soNone)
    FSortingFieldList.erase(FSortingFieldList.begin() + index);
  else if (index >= 0)
    FSortingFieldList[static_cast<size_t>(index)].SortOrder = ASortOrder;
  else
    FSortingFieldList.push_back(TcxDataSortInfo{AField, ASortOrder});
  sortingFieldsChanged();
}

void TcxCustomDataControllerInfo::ChangeSortingIndex(TcxCustomDataField* AField, int AIndex) {
  int index = indexOfField(FSortingFieldList, AField);
  if (index == AIndex) return;
  const TdxSortOrder order = GetFieldSortOrder(AField);
  if (GetFieldGroupIndex(AField) >= 0 && order == soAscending && AIndex == -1) {
    ChangeSorting(AField, soNone);
    return;
  }
  if (index < 0) {
    if (order == soNone) return;
    FSortingFieldList.push_back(TcxDataSortInfo{AField, order});
    index = static_cast<int>(FSortingFieldList.size()) - 1;
  }
  const int target = std::clamp(AIndex, 0, static_cast<int>(FSortingFieldList.size()) - 1);
  const TcxDataSortInfo entry = FSortingFieldList[static_cast<size_t>(index)];
  FSortingFieldList.erase(FSortingFieldList.begin() + index);
  FSortingFieldList.insert(FSortingFieldList.begin() + target, entry);
  sortingFieldsChanged();
}

void TcxCustomDataControllerInfo::ClearSorting(bool AKeepGroupedItems) {
  const size_t before = FSortingFieldList.size();
  if (AKeepGroupedItems) {
    for (int i = static_cast<int>(FSortingFieldList.size()) - 1; i >= 0; --i)
      if (GetFieldGroupIndex(FSortingFieldList[static_cast<size_t>(i)].Field) < 0)
        FSortingFieldList.erase(FSortingFieldList.begin() + i);
  } else {
    FSortingFieldList.clear();
  }
  if (FSortingFieldList.size() != before) sortingFieldsChanged();
}

void TcxCustomDataControllerInfo::ChangeGrouping(TcxCustomDataField* AField, int AGroupIndex) {
  const int index = indexOfField(FGroupingFieldList, AField);
  const int count = static_cast<int>(FGroupingFieldList.size());
  if (AGroupIndex < 0) {
    if (index < 0) return;
    FGroupingFieldList.erase(FGroupingFieldList.begin() + index);
  } else if (index < 0) {
    FGroupingFieldList.insert(FGroupingFieldList.begin() + std::min(AGroupIndex, count),
                              TcxDataSortInfo{AField, soAscending});
  } else {
    const int target = std::min(AGroupIndex, count - 1);
    if (target == index) return;
    const TcxDataSortInfo entry = FGroupingFieldList[static_cast<size_t>(index)];
    FGroupingFieldList.erase(FGroupingFieldList.begin() + index);
    FGroupingFieldList.insert(FGroupingFieldList.begin() + target, entry);
  }
  groupingFieldsChanged();
}

void TcxCustomDataControllerInfo::ClearGrouping() {
  if (FGroupingFieldList.empty()) return;
  FGroupingFieldList.clear();
  groupingFieldsChanged();
}

void TcxCustomDataControllerInfo::UpdateField(TcxCustomDataField*) { Refresh(); }

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField) {
  // The field is going away: no list may keep a pointer to it.
  auto drop = [AField](TcxSortingFieldList& AList) {
    AList.erase(std::remove_if(AList.begin(), AList.end(), [AField](const TcxDataSortInfo& e) { return e.Field == AField; }),
                AList.end());
  };
  drop(FSortingFieldList);
  if (GetFieldGroupIndex(AField) >= 0) {
    FSelection->InternalClear();
    FChanges += dcicSelection;
    FChanges += dcicGrouping;
  }
  drop(FGroupingFieldList);
  drop(FTotalSortingFieldList);
  syncGroupingOrders();
  if (FIncrementalFilterField == AField) {
    FIncrementalFilterField = nullptr;
    FIncrementalFilterText.clear();
  }
  Refresh();
}

// --- rows ----------------------------------------------------------------------------------------
void TcxCustomDataControllerInfo::rebuildPositions() {
  FPositionsMade = false;
  FPositionScans = 0;
}

// Writing a position for every listed record is a scattered write per
// record once the list is sorted: several times the cost of one scan of the
// list. An update that looks up no record (or only the focused one) should
// not pay for it, so the map waits until lookups come in numbers.
void TcxCustomDataControllerInfo::makePositions() const {
  FRecordPositions.assign(static_cast<size_t>(std::max(0, FDataController->GetRecordCount())), -1);
  for (size_t i = 0; i < FRecordList.size(); ++i) {
    const int record = FRecordList[i];
    if (record >= 0 && static_cast<size_t>(record) < FRecordPositions.size())
      FRecordPositions[static_cast<size_t>(record)] = static_cast<int>(i);
  }
  FPositionsMade = true;
}

void TcxCustomDataControllerInfo::restoreStorageOrder() {
  // The list holds distinct record indexes: marking them in a map of the
  // storage and reading the map back is one pass each, where a sort of a
  // shuffled million takes dozens. Anything else (an internal record being
  // edited, an index out of range, a repeat) is sorted.
  const int recordCount = FDataController->GetRecordCount();
  std::vector<unsigned char> listed(static_cast<size_t>(std::max(0, recordCount)), 0);
  for (const int record : FRecordList) {
    if (record < 0 || record >= recordCount || listed[static_cast<size_t>(record)] != 0) {
      std::sort(FRecordList.begin(), FRecordList.end());
      return;
    }
    listed[static_cast<size_t>(record)] = 1;
  }
  size_t out = 0;
  for (int record = 0; record < recordCount; ++record)
    if (listed[static_cast<size_t>(record)] != 0) FRecordList[out++] = record;
}

void TcxCustomDataControllerInfo::rebuildRows() {
  FRows.clear();
  FRowGroups.clear();
  FGroupRows.assign(FDataGroups.size(), -1);
  rebuildGroupParents();
  if (!IsGrouped()) return;
  const int deepest = static_cast<int>(FGroupingFieldList.size()) - 1;
  std::vector<char> openAt(FGroupingFieldList.size(), 0);
  for (size_t g = 0; g < FDataGroups.size(); ++g) {
    const TcxDataGroupInfo& group = FDataGroups[g];
    const size_t level = static_cast<size_t>(group.Level);
    const bool visible = level == 0 || openAt[level - 1] != 0;
    openAt[level] = visible && group.Expanded ? 1 : 0;
    if (!visible) continue;
    FGroupRows[g] = static_cast<int>(FRows.size());
    FRows.push_back(static_cast<int>(g));
    FRowGroups.push_back(static_cast<int>(g));
    // An open group of the deepest level shows its data rows right after
    // its own row (GetRowIndexByRecordIndex counts on it).
    if (group.Level == deepest && group.Expanded)
      for (int d = group.BeginRecordListIndex; d <= group.EndRecordListIndex; ++d) {
        FRows.push_back(-(d + 1));
        FRowGroups.push_back(static_cast<int>(g));
      }
  }
}

void TcxCustomDataControllerInfo::ChangeExpanding(int AGroupIndex, bool AExpanded) {
  TcxDataGroupInfo& group = FDataGroups.at(static_cast<size_t>(AGroupIndex));
  if (group.Expanded == AExpanded) return;
  group.Expanded = AExpanded;
  rebuildRows();
  if (!AExpanded) checkAfterCollapsing();
  Change({dcicExpanding});
}

void TcxCustomDataControllerInfo::setAllExpanded(bool AExpanded) {
  for (TcxDataGroupInfo& group : FDataGroups) group.Expanded = AExpanded;
  rebuildRows();
  if (!AExpanded) checkAfterCollapsing();
  Change({dcicExpanding});
}

int TcxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? static_cast<int>(FRows.size()) : static_cast<int>(FRecordList.size());
}

int TcxCustomDataControllerInfo::recordAtRow(int ARowIndex) const {
  if (!IsGrouped()) return FRecordList[static_cast<size_t>(ARowIndex)];
  const int row = FRows[static_cast<size_t>(ARowIndex)];
  const int dataRow = row >= 0 ? FDataGroups[static_cast<size_t>(row)].BeginRecordListIndex : -row - 1;
  return FRecordList[static_cast<size_t>(dataRow)];
}

TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(int ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) rowIndexError();
  TcxRowInfo result;
  result.RowIndex = ARowIndex;
  if (!IsGrouped()) {
    result.DataRowIndex = ARowIndex;
    result.RecordIndex = FRecordList[static_cast<size_t>(ARowIndex)];
    result.GroupIndex = 0;
    return result;
  }
  const int row = FRows[static_cast<size_t>(ARowIndex)];
  if (row >= 0) {
    const TcxDataGroupInfo& group = FDataGroups[static_cast<size_t>(row)];
    result.Level = group.Level;
    result.Expanded = group.Expanded;
    result.DataRowIndex = group.BeginRecordListIndex;
    result.GroupIndex = row;
  } else {
    result.Level = static_cast<int>(FGroupingFieldList.size());
    result.DataRowIndex = -row - 1;
    result.GroupIndex = FRowGroups[static_cast<size_t>(ARowIndex)];
  }
  result.RecordIndex = FRecordList[static_cast<size_t>(result.DataRowIndex)];
  return result;
}

int TcxCustomDataControllerInfo::GetFilteredIndexByRecordIndex(int ARecordIndex) const {
  auto scan = [this, ARecordIndex] { return positionOf(FRecordList.data(), FRecordList.size(), ARecordIndex); };
  // Internal records (negative) are listed only while being edited.
  if (ARecordIndex < 0) return scan();
  if (!FPositionsMade) {
    // A scan reads the list in order; the map writes it scattered. Four
    // scans cost about what making the map does.
    constexpr int kScansBeforeMap = 4;
    if (FPositionScans < kScansBeforeMap) {
      ++FPositionScans;
      return scan();
    }
    makePositions();
  }
  if (static_cast<size_t>(ARecordIndex) >= FRecordPositions.size()) return scan();
  const int position = FRecordPositions[static_cast<size_t>(ARecordIndex)];
  // Positions are rebuilt once per pipeline run; a list changed since then
  // (never by this class) would be caught here.
  if (position >= 0 && static_cast<size_t>(position) < FRecordList.size() &&
      FRecordList[static_cast<size_t>(position)] == ARecordIndex)
    return position;
  return -1;
}

int TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(int ARecordIndex) const {
  const int position = GetFilteredIndexByRecordIndex(ARecordIndex);
  if (position < 0 || !IsGrouped()) return position;
  // A data row shows when its group of the deepest level shows its row and
  // is open; its rows follow that row in list order (see rebuildRows).
  const int group = FindDataGroup(position);
  if (group < 0 || static_cast<size_t>(group) >= FGroupRows.size()) return -1;
  const TcxDataGroupInfo& info = FDataGroups[static_cast<size_t>(group)];
  const int groupRow = FGroupRows[static_cast<size_t>(group)];
  if (groupRow < 0 || !info.Expanded || info.Level != static_cast<int>(FGroupingFieldList.size()) - 1) return -1;
  return groupRow + 1 + (position - info.BeginRecordListIndex);
}

// --- focus and selection -------------------------------------------------------------------------
void TcxCustomDataControllerInfo::ChangeFocusedRowIndex(int ARowIndex) {
  if (ARowIndex < -1 || ARowIndex >= GetRowCount()) rowIndexError();
  // Focusing a row leaves the new-item row without posting (a view that
  // leaves it on purpose calls SetNewItemRowFocused, which posts). No row is
  // focused while the new-item row is: focusing none changes nothing.
  if (FDataController->NewItemRowFocused()) {
    if (ARowIndex == -1) return;
    FDataController->ResetNewItemRowFocused();
    FFocusingInfo.Changed = true;
  }
  if (ARowIndex == FFocusingInfo.RowIndex && !FFocusingInfo.Changed) return;
  FFocusingInfo.RowIndex = ARowIndex;
  FFocusingInfo.RecordIndex = ARowIndex >= 0 ? recordAtRow(ARowIndex) : -1;
  FFocusedLevel = ARowIndex >= 0 ? GetRowInfo(ARowIndex).Level : -1;
  // With one selectable row, the row just focused is the selected one.
  FDataController->SyncSelected(true);
  Change({dcicFocusedRow});
}

void TcxCustomDataControllerInfo::ChangeFocusedRecordIndex(int ARecordIndex) {
  ChangeFocusedRowIndex(GetRowIndexByRecordIndex(ARecordIndex));
}

void TcxCustomDataControllerInfo::FocusNewItemRecord(int ARecordIndex) {
  FFocusingInfo.RowIndex = -1;
  FFocusingInfo.RecordIndex = ARecordIndex;
  FFocusingInfo.Changed = true;
  Change({dcicFocusedRecord});
}

// The selection's upkeep is in cxDataSelection.cpp.

}  // namespace data
