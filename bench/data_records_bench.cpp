// The record list of an unbound data controller over 100,000 and 1,000,000
// records of 7 items (Id: unique shuffled Integer, Code: Integer 0..999,
// Name: 8-16 ASCII letters of either case, City: one of 500 names, Amount:
// Currency, When: a day of three years, Flag: Boolean), made from a fixed
// seed. Each case runs its bare side first, with the standard library only
// on the same values extracted into vectors, then the controller doing the
// same work; the controller's case reports its time as a multiple of the
// bare one (counter x_bare; x_bare_best compares the fastest iterations)
// and fails when its result differs from the bare side's (order, rows,
// groups, sums). On 1,000,000 records a case also
// reports how its time grew from 100,000 (counter growth), and a pool case
// its thread count and its speed-up over the single-threaded controller.
// Times are wall times of the work alone (manual time): resetting the list
// between iterations and checking results are left out.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/ratio_report.h"
#include "lib/core/dxThreading.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataSummary.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace {

using rtl::String;
using rtl::Variant;
using Clock = std::chrono::steady_clock;

enum Item { kId, kCode, kName, kCity, kAmount, kWhen, kFlag, kItemCount };
constexpr int kSmall = 100000;
constexpr int kLarge = 1000000;
constexpr double kFirstDay = 44000;  // 2020-06-18

class RecordsController : public data::TcxDataController {
 public:
  RecordsController() : TcxDataController(nullptr) {
    const data::TcxValueTypeClass types[kItemCount] = {
        data::TcxIntegerValueType::Instance(),  data::TcxIntegerValueType::Instance(),
        data::TcxStringValueType::Instance(),   data::TcxStringValueType::Instance(),
        data::TcxCurrencyValueType::Instance(), data::TcxDateTimeValueType::Instance(),
        data::TcxBooleanValueType::Instance()};
    for (data::TcxValueTypeClass type : types) {
      items_.push_back(std::make_unique<rtl::TComponent>(nullptr));
      AddItem(items_.back().get())->SetValueTypeClass(type);
    }
  }
  rtl::TObject* GetItem(int AIndex) const override { return items_.at(static_cast<size_t>(AIndex)).get(); }

 private:
  std::vector<std::unique_ptr<rtl::TComponent>> items_;
};

String randomLetters(std::mt19937_64& random, int length, bool mixedCase) {
  String text(static_cast<size_t>(length), u'a');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto letter = static_cast<char16_t>(random() % 26);
    const bool upper = mixedCase ? (random() & 1) != 0 : i == 0;
    text[i] = static_cast<char16_t>((upper ? u'A' : u'a') + letter);
  }
  return text;
}

// The values column by column, and the controller holding the same.
struct Records {
  int count;
  std::vector<int> id, code, day;
  std::vector<String> name, city;
  std::vector<long long> amount;  // Currency, scaled by 10,000
  RecordsController controller;

  explicit Records(int n) : count(n) {
    std::mt19937_64 random(20261211);
    std::vector<String> cities;
    for (int i = 0; i < 500; ++i) cities.push_back(randomLetters(random, 5 + static_cast<int>(random() % 8), false));
    id.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) id[static_cast<size_t>(i)] = i;
    std::shuffle(id.begin(), id.end(), random);
    controller.BeginUpdate();
    controller.SetRecordCount(n);
    for (int r = 0; r < n; ++r) {
      code.push_back(static_cast<int>(random() % 1000));
      name.push_back(randomLetters(random, 8 + static_cast<int>(random() % 9), true));
      city.push_back(cities[random() % cities.size()]);
      amount.push_back(static_cast<long long>(random() % 10000000));
      day.push_back(static_cast<int>(random() % 1096));
      const size_t i = static_cast<size_t>(r);
      controller.SetValue(r, kId, Variant(id[i]));
      controller.SetValue(r, kCode, Variant(code[i]));
      controller.SetValue(r, kName, Variant(name[i]));
      controller.SetValue(r, kCity, Variant(city[i]));
      controller.SetValue(r, kAmount, Variant(rtl::Currency::FromScaled(amount[i])));
      controller.SetValue(r, kWhen, Variant::FromDateTime(kFirstDay + day[i]));
      controller.SetValue(r, kFlag, Variant((random() & 1) != 0));
    }
    controller.EndUpdate();
  }
  data::TcxCustomDataControllerInfo& info() { return *controller.DataControllerInfo(); }
  data::TcxCustomDataField* field(Item item) { return controller.GetItemField(item); }
};

// The records made so far; freed by main while the library still runs.
std::map<int, std::unique_ptr<Records>>& recordsMade() {
  static std::map<int, std::unique_ptr<Records>> made;
  return made;
}

Records& records(int n) {
  std::unique_ptr<Records>& slot = recordsMade()[n];
  if (!slot) slot = std::make_unique<Records>(n);
  return *slot;
}

// --- bookkeeping ----------------------------------------------------------------------------
// Every result is flattened to numbers: an order or a row list as record
// indexes, groups as their bounds, counts and sums.
using Result = std::vector<long long>;

struct Measured {
  double seconds = 0;  // mean per iteration
  double best = 0;     // the fastest iteration
  Result result;
};
std::map<std::string, Measured> bareRuns, controllerRuns;

std::string keyOf(const char* name, int n) { return std::string(name) + "/" + std::to_string(n); }

// The processors this process may run on, as the controller's pool counts
// them (a run under taskset gets fewer than the machine has).
int poolThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int allowed = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
  const int n = allowed > 0 ? allowed : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, 16);
}

template <class F>
double secondsOf(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One iteration: does the work, answers its seconds and fills the result.
using Body = double (*)(Records&, Result&);

struct Case {
  const char* name;
  Body bare;
  Body controller;
  bool pool;
  const char* singleName;  // the single-threaded controller case a pool case is compared with
};

void runBare(benchmark::State& state, const Case& c) {
  const int n = static_cast<int>(state.range(0));
  Records& data = records(n);
  Measured m;
  double total = 0;
  m.best = 1e9;
  for (auto _ : state) {
    const double s = c.bare(data, m.result);
    state.SetIterationTime(s);
    total += s;
    m.best = std::min(m.best, s);
  }
  m.seconds = total / static_cast<double>(state.iterations());
  if (c.pool) state.counters["threads"] = poolThreads();
  bareRuns[keyOf(c.name, n)] = std::move(m);
}

void runController(benchmark::State& state, const Case& c) {
  const int n = static_cast<int>(state.range(0));
  Records& data = records(n);
  const std::string key = keyOf(c.name, n);
  if (bareRuns.find(key) == bareRuns.end()) {  // the bare side was filtered out: its result still counts
    Measured m;
    c.bare(data, m.result);
    bareRuns[key] = std::move(m);
  }
  const Measured& bare = bareRuns[key];
  Measured m;
  double total = 0;
  m.best = 1e9;
  bool checked = false;
  for (auto _ : state) {
    const double s = c.controller(data, m.result);
    state.SetIterationTime(s);
    total += s;
    m.best = std::min(m.best, s);
    if (!checked) {
      checked = true;
      if (m.result != bare.result) {
        state.SkipWithError("the controller's result differs from the bare side's");
        return;
      }
    }
  }
  m.seconds = total / static_cast<double>(state.iterations());
  if (bare.seconds > 0) state.counters["x_bare"] = m.seconds / bare.seconds;
  // Fastest iteration against fastest iteration: on a machine whose other
  // load slows random reads now and then, the ratio of the two sides' work.
  if (bare.best > 0 && bare.best < 1e9) state.counters["x_bare_best"] = m.best / bare.best;
  if (n == kLarge) {
    const auto small = controllerRuns.find(keyOf(c.name, kSmall));
    if (small != controllerRuns.end()) state.counters["growth"] = m.seconds / small->second.seconds;
  }
  if (c.pool) {
    state.counters["threads"] = poolThreads();
    const auto single = controllerRuns.find(keyOf(c.singleName, n));
    if (single != controllerRuns.end()) {
      state.counters["speedup"] = single->second.seconds / m.seconds;
      state.counters["speedup_per_thread"] = single->second.seconds / m.seconds / poolThreads();
    }
  }
  controllerRuns[key] = std::move(m);
}

std::vector<int> rowIndexes(int n) {
  std::vector<int> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
  return rows;
}

void flattenList(data::TcxCustomDataControllerInfo& info, Result& out) {
  out.resize(static_cast<size_t>(info.GetFilteredRecordCount()));
  for (int i = 0; i < info.GetFilteredRecordCount(); ++i) out[static_cast<size_t>(i)] = info.GetFilteredRecordIndex(i);
}

// --- sorts ----------------------------------------------------------------------------------
// The controller sorts by one field; the timed part is the sort alone (the
// list is set back to storage order between iterations).
double controllerSort(Records& d, Item item, bool threads, bool caseInsensitive, Result& out) {
  data::TcxCustomDataControllerInfo& info = d.info();
  info.SetMultiThreadedSorting(threads);
  const data::TcxDataControllerOptions options = d.controller.Options();
  if (caseInsensitive) d.controller.SetOptions(options + data::dcoCaseInsensitive);
  const double s = secondsOf([&] { info.ChangeSorting(d.field(item), data::soAscending); });
  flattenList(info, out);
  info.ChangeSorting(d.field(item), data::soNone);
  d.controller.SetOptions(options);
  return s;
}

// The column packed with the row into one 64-bit key (value above the row)
// when its values span less than 2^32: one plain integer sort then orders
// by value and, on ties, by row. Wider spans compare the column itself.
bool barePackIntegerKeys(const std::vector<int>& AKeys, std::vector<std::uint64_t>& APacked) {
  if (AKeys.empty()) return false;
  const auto [low, high] = std::minmax_element(AKeys.begin(), AKeys.end());
  if (static_cast<long long>(*high) - static_cast<long long>(*low) > 0xFFFFFFFFLL) return false;
  const long long base = *low;
  APacked.resize(AKeys.size());
  for (size_t i = 0; i < AKeys.size(); ++i)
    APacked[i] = (static_cast<std::uint64_t>(static_cast<long long>(AKeys[i]) - base) << 32) | i;
  return true;
}

double bareSortInteger(Records& d, Result& out) {
  std::vector<int> rows;
  const double s = secondsOf([&] {
    std::vector<int> keys(d.id);  // the extracted column
    std::vector<std::uint64_t> packed;
    if (barePackIntegerKeys(keys, packed)) {
      std::sort(packed.begin(), packed.end());
      rows.resize(packed.size());
      for (size_t i = 0; i < packed.size(); ++i) rows[i] = static_cast<int>(packed[i] & 0xFFFFFFFFu);
      return;
    }
    rows = rowIndexes(d.count);
    std::sort(rows.begin(), rows.end(), [&keys](int a, int b) {
      const int x = keys[static_cast<size_t>(a)], y = keys[static_cast<size_t>(b)];
      return x != y ? x < y : a < b;
    });
  });
  out.assign(rows.begin(), rows.end());
  return s;
}

// How many of the first k items of the merge of a and b come from a, as
// std::merge takes them (a's item first on a tie).
template <class T, class Less>
size_t bareMergeSplit(const T* a, size_t aCount, const T* b, size_t bCount, size_t k, Less& less) {
  size_t low = k > bCount ? k - bCount : 0, high = std::min(k, aCount);
  while (low < high) {
    const size_t i = low + (high - low) / 2;
    if (!less(b[k - i - 1], a[i]))
      low = i + 1;
    else
      high = i;
  }
  return low;
}

// std::sort per chunk on as many threads as the controller's pool uses,
// then the chunks merged pairwise, round by round; each merge is cut into
// pieces of equal output so that every round, the last single merge too,
// keeps all the threads busy.
template <class T, class Less>
void bareParallelSort(std::vector<T>& rows, Less less, int threads) {
  std::vector<size_t> bounds;
  for (int t = 0; t <= threads; ++t) bounds.push_back(rows.size() * static_cast<size_t>(t) / static_cast<size_t>(threads));
  {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] { std::sort(rows.begin() + bounds[t], rows.begin() + bounds[t + 1], less); });
    for (std::thread& w : workers) w.join();
  }
  std::vector<T> scratch(rows.size());
  while (bounds.size() > 2) {
    std::vector<size_t> next;
    std::vector<std::thread> workers;
    const size_t pairs = (bounds.size() - 1) / 2;
    const size_t pieces = std::max<size_t>(1, static_cast<size_t>(threads) / pairs);
    for (size_t i = 0; i + 2 < bounds.size(); i += 2) {
      next.push_back(bounds[i]);
      const T* a = rows.data() + bounds[i];
      const T* b = rows.data() + bounds[i + 1];
      const size_t aCount = bounds[i + 1] - bounds[i], bCount = bounds[i + 2] - bounds[i + 1];
      size_t previousK = 0, previousI = 0;
      for (size_t piece = 1; piece <= pieces; ++piece) {
        const size_t k = (aCount + bCount) * piece / pieces;
        const size_t split = piece == pieces ? aCount : bareMergeSplit(a, aCount, b, bCount, k, less);
        T* target = scratch.data() + bounds[i] + previousK;
        workers.emplace_back([=, &less] {
          std::merge(a + previousI, a + split, b + (previousK - previousI), b + (k - split), target, less);
        });
        previousK = k;
        previousI = split;
      }
    }
    if ((bounds.size() - 1) % 2 == 1) {
      std::copy(rows.begin() + bounds[bounds.size() - 2], rows.end(), scratch.begin() + bounds[bounds.size() - 2]);
      next.push_back(bounds[bounds.size() - 2]);
    }
    next.push_back(rows.size());
    for (std::thread& w : workers) w.join();
    rows.swap(scratch);
    bounds = std::move(next);
  }
}

double bareSortIntegerPool(Records& d, Result& out) {
  const int threads = poolThreads();
  std::vector<int> rows;
  const double s = secondsOf([&] {
    std::vector<int> keys(d.id);
    std::vector<std::uint64_t> packed;
    if (barePackIntegerKeys(keys, packed)) {
      bareParallelSort(packed, std::less<std::uint64_t>(), threads);
      rows.resize(packed.size());
      for (size_t i = 0; i < packed.size(); ++i) rows[i] = static_cast<int>(packed[i] & 0xFFFFFFFFu);
      return;
    }
    rows = rowIndexes(d.count);
    bareParallelSort(
        rows,
        [&keys](int a, int b) {
          const int x = keys[static_cast<size_t>(a)], y = keys[static_cast<size_t>(b)];
          return x != y ? x < y : a < b;
        },
        threads);
  });
  out.assign(rows.begin(), rows.end());
  return s;
}

// Ordinal: (prefix, row) pairs in a stable radix sort; then each run of
// equal prefixes by CompareStr, ties by row. The prefix is the first eight
// code units a byte each when all texts' are below U+0100 (as here), else
// the first four of 16 bits; either orders as CompareStr wherever two differ.
// The radix digits are windows of up to eleven bits over the bits in which
// the prefixes differ (letters differ in six bits of a byte); a list of more
// than 65,536 pairs is first split by its highest eight such bits, and each
// bucket takes its other passes in cache. Building the pairs is timed.
double bareRadixSortOrdinal(Records& d, Result& out) {
  struct Pair {
    std::uint64_t key;
    int row;
  };
  struct Digit {
    unsigned shift, width;
    size_t of(std::uint64_t key) const { return static_cast<size_t>((key >> shift) & ((std::uint64_t{1} << width) - 1)); }
  };
  static constexpr size_t kTable = 2048;
  std::unique_ptr<Pair[]> pairs, scratch;
  size_t n = 0;
  const double s = secondsOf([&] {
    n = static_cast<size_t>(d.count);
    pairs.reset(new Pair[n]);
    scratch.reset(new Pair[n]);
    unsigned units = 0;
    for (size_t r = 0; r < n; ++r) {
      if (r + 16 < n) __builtin_prefetch(d.name[r + 16].data());  // the characters, a few texts early
      const String& text = d.name[r];
      std::uint64_t prefix = 0;
      for (size_t i = 0; i < 8; ++i) {
        const unsigned unit = i < text.size() ? text[i] : 0u;
        units |= unit;
        prefix = (prefix << 8) | (unit & 0xFF);
      }
      pairs[r] = {prefix, static_cast<int>(r)};
    }
    if (units >= 0x100)
      for (size_t r = 0; r < n; ++r) {
        const String& text = d.name[r];
        std::uint64_t prefix = 0;
        for (size_t i = 0; i < 4; ++i) prefix = (prefix << 16) | (i < text.size() ? text[i] : 0u);
        pairs[r].key = prefix;
      }
    std::uint64_t differing = 0;
    for (size_t r = 0; r < n; ++r) differing |= pairs[r].key ^ pairs[0].key;
    auto digitsOf = [](std::uint64_t bits, std::vector<Digit>& digits) {
      while (bits != 0) {
        const unsigned shift = static_cast<unsigned>(std::countr_zero(bits));
        const unsigned width = std::min(11u, 64 - shift);
        digits.push_back({shift, width});
        bits = shift + width >= 64 ? 0 : bits & ~((std::uint64_t{1} << (shift + width)) - 1);
      }
    };
    std::vector<std::uint32_t> tables(8 * kTable);
    // The passes of `digits` over [begin, end), from `from` to `to` and back.
    auto passes = [&tables](Pair* from, Pair* to, size_t begin, size_t end, const std::vector<Digit>& digits) {
      for (size_t k = 0; k < digits.size(); ++k) std::fill_n(tables.data() + k * kTable, size_t{1} << digits[k].width, 0u);
      for (size_t i = begin; i < end; ++i)
        for (size_t k = 0; k < digits.size(); ++k) ++tables[k * kTable + digits[k].of(from[i].key)];
      for (size_t k = 0; k < digits.size(); ++k) {
        std::uint32_t* table = tables.data() + k * kTable;
        std::uint32_t sum = static_cast<std::uint32_t>(begin);
        for (size_t slot = 0; slot < (size_t{1} << digits[k].width); ++slot) sum += std::exchange(table[slot], sum);
        for (size_t i = begin; i < end; ++i) to[table[digits[k].of(from[i].key)]++] = from[i];
        std::swap(from, to);
      }
    };
    std::vector<Digit> digits;
    const unsigned high = differing == 0 ? 0 : 63 - static_cast<unsigned>(std::countl_zero(differing));
    if (n > 65536 && high >= 8) {
      const Digit top{high - 7, 8};
      digitsOf(differing & ((std::uint64_t{1} << top.shift) - 1), digits);
      std::array<size_t, 257> start{};
      for (size_t i = 0; i < n; ++i) ++start[top.of(pairs[i].key) + 1];
      for (size_t b = 0; b < 256; ++b) start[b + 1] += start[b];
      std::array<size_t, 256> at;
      std::copy(start.begin(), start.begin() + 256, at.begin());
      for (size_t i = 0; i < n; ++i) scratch[at[top.of(pairs[i].key)]++] = pairs[i];
      const bool endsInPairs = digits.size() % 2 == 1;
      for (size_t b = 0; b < 256; ++b) {
        const size_t begin = start[b], end = start[b + 1];
        if (end - begin < 2) {
          if (end > begin && endsInPairs) pairs[begin] = scratch[begin];
          continue;
        }
        passes(scratch.get(), pairs.get(), begin, end, digits);
      }
      if (!endsInPairs) pairs.swap(scratch);
    } else if (differing != 0) {
      digitsOf(differing, digits);
      passes(pairs.get(), scratch.get(), 0, n, digits);
      if (digits.size() % 2 == 1) pairs.swap(scratch);
    }
    for (size_t begin = 0; begin < n;) {
      size_t end = begin + 1;
      while (end < n && pairs[end].key == pairs[begin].key) ++end;
      if (end - begin > 1)
        std::sort(pairs.get() + begin, pairs.get() + end, [&d](const Pair& a, const Pair& b) {
          const int r = rtl::CompareStr(d.name[static_cast<size_t>(a.row)], d.name[static_cast<size_t>(b.row)]);
          return r != 0 ? r < 0 : a.row < b.row;
        });
      begin = end;
    }
  });
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = pairs[i].row;
  return s;
}

// A plain std::sort with CompareStr alone reads two scattered texts on every
// comparison and takes several times as long; so does a comparison sort of
// the (prefix, row) pairs at a million rows.
double bareSortOrdinal(Records& d, Result& out) { return bareRadixSortOrdinal(d, out); }

// --- case-insensitive sorts ----------------------------------------------------------------
// The names are ASCII letters, which the locale orders as their lower-case
// forms: a name's case-insensitive key is its folded text, and its first
// eight folded letters a byte each order the names wherever they differ.
std::uint64_t bareFoldedPrefix(const String& text) {
  std::uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i) {
    char16_t c = i < text.size() ? text[i] : 0;
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    prefix = (prefix << 8) | (c & 0xFF);
  }
  return prefix;
}

// Equal prefixes (seldom met): the folded texts past them, then the rows.
bool bareFoldedTieLess(const String& a, const String& b, int rowA, int rowB) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 8; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return rowA < rowB;
}

// Threads started once for the whole run, as the controller's pool is.
// run(items, f) runs f(0) .. f(items - 1), each once, on whichever of the
// threads (the calling one too) is free to take the next item, and returns
// when all are done. Between runs the threads look for work for 200 us,
// then sleep.
class BareTeam {
 public:
  explicit BareTeam(int threads) {
    for (int t = 1; t < threads; ++t) workers_.emplace_back([this] { loop(); });
  }
  ~BareTeam() {
    {
      std::lock_guard lock(lock_);
      stop_ = true;
      ++generation_;
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
  }
  void run(int items, const std::function<void(int)>& f) {
    if (workers_.empty() || items <= 1) {
      for (int i = 0; i < items; ++i) f(i);
      return;
    }
    {
      std::lock_guard lock(lock_);
      job_ = &f;
      items_ = items;
      next_ = 0;
      done_ = 0;
      ++generation_;
      posted_.fetch_add(1);
    }
    wake_.notify_all();
    while (work()) {
    }
    std::unique_lock lock(lock_);
    finished_.wait(lock, [this] { return done_ == items_; });
    job_ = nullptr;
  }

 private:
  // Takes and runs one item; false when none is left.
  bool work() {
    const std::function<void(int)>* job;
    int item;
    {
      std::lock_guard lock(lock_);
      if (job_ == nullptr || next_ >= items_) return false;
      job = job_;
      item = next_++;
    }
    (*job)(item);
    bool last;
    {
      std::lock_guard lock(lock_);
      last = ++done_ == items_;
    }
    if (last) finished_.notify_all();
    return true;
  }
  void loop() {
    for (;;) {
      while (work()) {
      }
      const std::uint64_t seen = posted_.load();
      const auto lookUntil = Clock::now() + std::chrono::microseconds(200);
      while (posted_.load() == seen && Clock::now() < lookUntil) {
      }
      if (posted_.load() != seen) continue;
      std::unique_lock lock(lock_);
      wake_.wait(lock, [this] { return stop_ || (job_ != nullptr && next_ < items_); });
      if (stop_) return;
    }
  }
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable wake_, finished_;
  std::atomic<std::uint64_t> posted_{0};
  std::uint64_t generation_ = 0;
  const std::function<void(int)>* job_ = nullptr;
  int items_ = 0, next_ = 0, done_ = 0;
  bool stop_ = false;
};

BareTeam& bareTeam() {
  static BareTeam team(poolThreads());
  return team;
}

// Runs f(0) .. f(items - 1) on the team, or here in order for one thread.
template <class F>
void bareItems(int threads, int items, F&& f) {
  if (threads <= 1) {
    for (int i = 0; i < items; ++i) f(i);
    return;
  }
  const std::function<void(int)> job = std::ref(f);
  bareTeam().run(items, job);
}

// (prefix, row) pairs by a stable radix sort, then each run of equal
// prefixes by the folded texts: the pairs are cut by their highest eight
// differing bits into buckets (each slice counts, then moves its own
// pairs), and each bucket takes its other passes, eleven bits a pass, in
// cache, in groups of buckets of about equal size. On several threads each
// step is four items a thread, taken by whichever thread is free, and what
// is done once is done between the steps. `prefixOf(row)` makes or reads a
// row's prefix.
template <class PrefixOf>
void bareRadixFolded(Records& d, PrefixOf prefixOf, int threads, std::vector<int>& rows) {
  struct Pair {
    std::uint64_t key;
    int row;
  };
  struct Digit {
    unsigned shift, width;
  };
  using Counts = std::array<size_t, 256>;
  const size_t n = static_cast<size_t>(d.count);
  const size_t slices = threads <= 1 ? 1 : 4 * static_cast<size_t>(threads);
  std::unique_ptr<Pair[]> pairs(new Pair[n]), scratch(new Pair[n]);
  auto sliceBegin = [n, slices](size_t s) { return n * s / slices; };
  const int items = static_cast<int>(slices);
  std::vector<std::uint64_t> sliceDiffering(slices, 0);
  const std::uint64_t first = prefixOf(0);
  bareItems(threads, items, [&](int t) {
    const size_t s = static_cast<size_t>(t);
    std::uint64_t differing = 0;
    for (size_t r = sliceBegin(s), end = sliceBegin(s + 1); r < end; ++r) {
      pairs[r] = {prefixOf(r), static_cast<int>(r)};
      differing |= pairs[r].key ^ first;
    }
    sliceDiffering[s] = differing;
  });
  std::uint64_t differing = 0;
  for (std::uint64_t x : sliceDiffering) differing |= x;
  const unsigned high = differing == 0 ? 0 : 63 - static_cast<unsigned>(std::countl_zero(differing));
  const unsigned topShift = high >= 7 ? high - 7 : 0;
  auto topOf = [topShift](std::uint64_t key) { return static_cast<size_t>((key >> topShift) & 0xFF); };
  std::vector<Counts> counts(slices, Counts{});
  bareItems(threads, items, [&](int t) {
    const size_t s = static_cast<size_t>(t);
    Counts own{};
    for (size_t r = sliceBegin(s), end = sliceBegin(s + 1); r < end; ++r) ++own[topOf(pairs[r].key)];
    counts[s] = own;
  });
  std::array<size_t, 257> start{};
  std::vector<Counts> at(slices, Counts{});
  size_t next = 0;
  for (size_t b = 0; b < 256; ++b) {
    start[b] = next;
    for (size_t s = 0; s < slices; ++s) {
      at[s][b] = next;
      next += counts[s][b];
    }
  }
  start[256] = next;
  bareItems(threads, items, [&](int t) {
    const size_t s = static_cast<size_t>(t);
    Counts own = at[s];
    for (size_t r = sliceBegin(s), end = sliceBegin(s + 1); r < end; ++r) scratch[own[topOf(pairs[r].key)]++] = pairs[r];
  });
  // The digits below the top eight bits.
  std::vector<Digit> digits;
  for (std::uint64_t bits = differing & ((std::uint64_t{1} << topShift) - 1); bits != 0;) {
    const unsigned shift = static_cast<unsigned>(std::countr_zero(bits));
    const unsigned width = std::min(11u, 64 - shift);
    digits.push_back({shift, width});
    bits = shift + width >= 64 ? 0 : bits & ~((std::uint64_t{1} << (shift + width)) - 1);
  }
  const bool endsInPairs = digits.size() % 2 == 1;
  Pair* const sorted = endsInPairs ? pairs.get() : scratch.get();
  std::vector<size_t> group{0};
  for (size_t b = 1; b < 256 && group.size() < slices; ++b)
    if (start[b] >= n * group.size() / slices) group.push_back(b);
  group.push_back(256);
  rows.resize(n);
  bareItems(threads, static_cast<int>(group.size()) - 1, [&](int g) {
    // One counting pass fills every digit's table; each digit then takes
    // one pass that moves the pairs.
    std::vector<std::uint32_t> tables(digits.size() * 2048);
    for (size_t b = group[static_cast<size_t>(g)]; b < group[static_cast<size_t>(g) + 1]; ++b) {
      const size_t begin = start[b], end = start[b + 1];
      Pair* from = scratch.get();
      Pair* to = pairs.get();
      if (end - begin > 1) {
        std::fill(tables.begin(), tables.end(), 0u);
        for (size_t i = begin; i < end; ++i)
          for (size_t k = 0; k < digits.size(); ++k)
            ++tables[k * 2048 + ((from[i].key >> digits[k].shift) & ((std::uint64_t{1} << digits[k].width) - 1))];
        for (size_t k = 0; k < digits.size(); ++k) {
          const Digit digit = digits[k];
          const std::uint64_t mask = (std::uint64_t{1} << digit.width) - 1;
          std::uint32_t* table = tables.data() + k * 2048;
          std::uint32_t sum = static_cast<std::uint32_t>(begin);
          for (size_t slot = 0; slot < (size_t{1} << digit.width); ++slot) sum += std::exchange(table[slot], sum);
          for (size_t i = begin; i < end; ++i) to[table[(from[i].key >> digit.shift) & mask]++] = from[i];
          std::swap(from, to);
        }
      } else if (end > begin && endsInPairs) {
        pairs[begin] = scratch[begin];
      }
      for (size_t i = begin; i < end;) {
        size_t j = i + 1;
        while (j < end && sorted[j].key == sorted[i].key) ++j;
        if (j - i > 1)
          std::sort(sorted + i, sorted + j, [&d](const Pair& x, const Pair& y) {
            return bareFoldedTieLess(d.name[static_cast<size_t>(x.row)], d.name[static_cast<size_t>(y.row)], x.row, y.row);
          });
        i = j;
      }
      for (size_t i = begin; i < end; ++i) rows[i] = sorted[i].row;
    }
  });
}

// The first sort: the keys are made in the timed part, each name's
// characters asked for a few names early.
double bareSortCaseInsensitiveWith(Records& d, int threads, Result& out) {
  std::vector<int> rows;
  const double s = secondsOf([&] {
    bareRadixFolded(
        d,
        [&d](size_t r) {
          if (r + 16 < d.name.size()) __builtin_prefetch(d.name[r + 16].data());
          return bareFoldedPrefix(d.name[r]);
        },
        threads, rows);
  });
  out.assign(rows.begin(), rows.end());
  return s;
}

// A repeated sort: the keys were made before.
double bareSortCaseInsensitiveAgainWith(Records& d, int threads, Result& out) {
  static std::map<int, std::vector<std::uint64_t>> made;
  std::vector<std::uint64_t>& prefixes = made[d.count];
  if (prefixes.empty())
    for (const String& name : d.name) prefixes.push_back(bareFoldedPrefix(name));
  std::vector<int> rows;
  const double s = secondsOf([&] {
    bareRadixFolded(d, [&prefixes](size_t r) { return prefixes[r]; }, threads, rows);
  });
  out.assign(rows.begin(), rows.end());
  return s;
}

double bareSortCaseInsensitive(Records& d, Result& out) { return bareSortCaseInsensitiveWith(d, 1, out); }
double bareSortCaseInsensitivePool(Records& d, Result& out) {
  return bareSortCaseInsensitiveWith(d, poolThreads(), out);
}
double bareSortCaseInsensitiveAgain(Records& d, Result& out) { return bareSortCaseInsensitiveAgainWith(d, 1, out); }
double bareSortCaseInsensitiveAgainPool(Records& d, Result& out) {
  return bareSortCaseInsensitiveAgainWith(d, poolThreads(), out);
}

// The controller's first sort makes the column's keys: a change to the
// column before it (the same value written back) drops the kept ones. A
// repeated sort finds them kept (one untimed sort makes them first).
double controllerSortCaseInsensitiveWith(Records& d, bool threads, bool again, Result& out) {
  data::TcxValueDef* valueDef = d.field(kName)->GetValueDef();
  const bool kept = d.controller.DataStorage()->KeptTextSortKeys(valueDef) != nullptr;
  if (!again && kept) d.controller.SetValue(0, kName, Variant(d.name[0]));
  if (again && !kept) controllerSort(d, kName, threads, true, out);
  return controllerSort(d, kName, threads, true, out);
}

double controllerSortCaseInsensitive(Records& d, Result& out) {
  return controllerSortCaseInsensitiveWith(d, false, false, out);
}
double controllerSortCaseInsensitivePool(Records& d, Result& out) {
  return controllerSortCaseInsensitiveWith(d, true, false, out);
}
double controllerSortCaseInsensitiveAgain(Records& d, Result& out) {
  return controllerSortCaseInsensitiveWith(d, false, true, out);
}
double controllerSortCaseInsensitiveAgainPool(Records& d, Result& out) {
  return controllerSortCaseInsensitiveWith(d, true, true, out);
}

double controllerSortInteger(Records& d, Result& out) { return controllerSort(d, kId, false, false, out); }
double controllerSortIntegerPool(Records& d, Result& out) { return controllerSort(d, kId, true, false, out); }
double controllerSortOrdinal(Records& d, Result& out) { return controllerSort(d, kName, false, false, out); }

// --- filters --------------------------------------------------------------------------------
// Rows whose text contains the folded needle, ASCII case ignored (the
// names and cities are ASCII letters): folded on the fly, nothing copied.
bool containsFolded(const String& text, std::u16string_view needle, String& /*buffer*/) {
  const size_t n = text.size(), m = needle.size();
  if (m > n) return false;
  if (m == 0) return true;
  // The first letter is looked for in both cases before anything is folded.
  const char16_t first = needle[0];
  const char16_t firstUpper = first >= u'a' && first <= u'z' ? static_cast<char16_t>(first - 32) : first;
  for (size_t i = 0; i + m <= n; ++i) {
    if (text[i] != first && text[i] != firstUpper) continue;
    size_t k = 1;
    while (k < m) {
      char16_t c = text[i + k];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      if (c != needle[k]) break;
      ++k;
    }
    if (k == m) return true;
  }
  return false;
}

// `ahead(r)` asks for row r's characters some rows before the test reads
// them, so that the reads of several rows overlap.
template <class Test, class Ahead>
double bareFilter(Records& d, bool pool, Test test, Ahead ahead, Result& out) {
  constexpr int kAhead = 16;
  std::vector<int> rows;
  const double s = secondsOf([&] {
    if (!pool) {
      String buffer;
      for (int r = 0; r < d.count; ++r) {
        if (r + kAhead < d.count) ahead(r + kAhead);
        if (test(r, buffer)) rows.push_back(r);
      }
      return;
    }
    const int threads = poolThreads();
    std::vector<std::vector<int>> parts(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        String buffer;
        const int begin = static_cast<int>(static_cast<long long>(d.count) * t / threads);
        const int end = static_cast<int>(static_cast<long long>(d.count) * (t + 1) / threads);
        for (int r = begin; r < end; ++r) {
          if (r + kAhead < end) ahead(r + kAhead);
          if (test(r, buffer)) parts[static_cast<size_t>(t)].push_back(r);
        }
      });
    for (std::thread& w : workers) w.join();
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  });
  out.assign(rows.begin(), rows.end());
  return s;
}

auto nameContainsAb(Records& d) {
  return [&d](int r, String& buffer) { return containsFolded(d.name[static_cast<size_t>(r)], u"ab", buffer); };
}
auto nameOrCityContainsAnn(Records& d) {
  return [&d](int r, String& buffer) {
    return containsFolded(d.name[static_cast<size_t>(r)], u"ann", buffer) ||
           containsFolded(d.city[static_cast<size_t>(r)], u"ann", buffer);
  };
}

auto nameAhead(Records& d) {
  return [&d](int r) { __builtin_prefetch(d.name[static_cast<size_t>(r)].data()); };
}
auto nameAndCityAhead(Records& d) {
  return [&d](int r) {
    __builtin_prefetch(d.name[static_cast<size_t>(r)].data());
    __builtin_prefetch(d.city[static_cast<size_t>(r)].data());
  };
}

double bareContains(Records& d, Result& out) { return bareFilter(d, false, nameContainsAb(d), nameAhead(d), out); }
double bareContainsPool(Records& d, Result& out) { return bareFilter(d, true, nameContainsAb(d), nameAhead(d), out); }
double bareFindPanel(Records& d, Result& out) {
  return bareFilter(d, false, nameOrCityContainsAnn(d), nameAndCityAhead(d), out);
}
double bareFindPanelPool(Records& d, Result& out) {
  return bareFilter(d, true, nameOrCityContainsAnn(d), nameAndCityAhead(d), out);
}

// The record list's view of a criteria, as the controller hands its own
// filter and its find panel to the list.
class CriteriaFilter : public data::TcxRecordListFilter {
 public:
  explicit CriteriaFilter(data::TcxDataFilterCriteria* ACriteria) : criteria_(ACriteria) {}
  bool IsFiltering() override { return criteria_->IsFiltering(); }
  bool SupportsMultiThreading() override { return criteria_->SupportsMultiThreading(); }
  bool Accepts(int ARecordIndex) override { return criteria_->DoFilterRecord(ARecordIndex); }

 protected:
  void OnBeginPass() override { criteria_->BeginPass(); }
  void OnEndPass() override { criteria_->EndPass(); }

 private:
  data::TcxDataFilterCriteria* criteria_;
};

double controllerFilter(Records& d, data::TcxRecordListFilter& filter, bool findPanel, bool threads, Result& out) {
  data::TcxCustomDataControllerInfo& info = d.info();
  info.SetMultiThreadedFiltering(threads);
  const double s = secondsOf([&] {
    if (findPanel)
      info.SetFindFilter(&filter);
    else
      info.SetFilter(&filter);
  });
  flattenList(info, out);
  if (findPanel)
    info.SetFindFilter(nullptr);
  else
    info.SetFilter(nullptr);
  return s;
}

double controllerContainsWith(Records& d, bool threads, Result& out) {
  std::unique_ptr<data::TcxDataFilterCriteria> criteria = d.controller.CreateFilter();
  criteria->SetInternal(true);
  criteria->BeginUpdate();
  criteria->SetOptions(criteria->Options() + data::TcxFilterCriteriaOption::fcoCaseInsensitive);
  criteria->AddItem(criteria->Root(), d.controller.GetItem(kName), data::TcxFilterOperatorKind::foLike,
                    Variant(String(u"%ab%")), u"%ab%");
  criteria->SetActive(true);
  criteria->EndUpdate();
  CriteriaFilter filter(criteria.get());
  return controllerFilter(d, filter, false, threads, out);
}

double controllerFindPanelWith(Records& d, bool threads, Result& out) {
  data::TcxDataFindFilterCriteria* find = d.controller.FindFilterCriteria();
  find->AddItem(kName);
  find->AddItem(kCity);
  find->SetText(u"ann");
  CriteriaFilter filter(find->Filter());
  const double s = controllerFilter(d, filter, true, threads, out);
  find->SetText(String());
  find->ClearItems();
  return s;
}

double controllerContains(Records& d, Result& out) { return controllerContainsWith(d, false, out); }
double controllerContainsPool(Records& d, Result& out) { return controllerContainsWith(d, true, out); }
double controllerFindPanel(Records& d, Result& out) { return controllerFindPanelWith(d, false, out); }
double controllerFindPanelPool(Records& d, Result& out) { return controllerFindPanelWith(d, true, out); }

// --- grouping -------------------------------------------------------------------------------
// By day: each group as its first and last list position, its record count
// and its sum of Amount (scaled).
double bareGroupByDay(Records& d, Result& out) {
  out.clear();
  return secondsOf([&] {
    // The days span a few years: a stable counting sort is the plain floor.
    int lastDay = 0;
    for (int r = 0; r < d.count; ++r) lastDay = std::max(lastDay, d.day[static_cast<size_t>(r)]);
    std::vector<int> starts(static_cast<size_t>(lastDay) + 2, 0);
    for (int r = 0; r < d.count; ++r) ++starts[static_cast<size_t>(d.day[static_cast<size_t>(r)]) + 1];
    for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    std::vector<int> rows(static_cast<size_t>(d.count));
    for (int r = 0; r < d.count; ++r) rows[static_cast<size_t>(starts[static_cast<size_t>(d.day[static_cast<size_t>(r)])]++)] = r;
    // The scan: each day's rows end where the counting put the next day's
    // first, so only the amounts are read through the sorted rows.
    size_t begin = 0;
    for (size_t day = 0; day + 1 < starts.size(); ++day) {
      const size_t end = static_cast<size_t>(starts[day]);
      if (end == begin) continue;
      long long sum = 0;
      for (size_t i = begin; i < end; ++i) sum += d.amount[static_cast<size_t>(rows[i])];
      out.insert(out.end(), {static_cast<long long>(begin), static_cast<long long>(end - 1),
                             static_cast<long long>(end - begin), sum});
      begin = end;
    }
  });
}

double controllerGroupByDay(Records& d, Result& out) {
  data::TcxCustomDataControllerInfo& info = d.info();
  info.SetMultiThreadedSorting(false);
  data::TcxDataSummary* summary = d.controller.Summary();
  data::TcxDataGroupSummaryItems* items = summary->DefaultGroupSummaryItems();
  items->Clear();
  data::TcxDataSummaryItem* count = items->Add();
  count->SetItemLink(d.controller.GetItem(kAmount));
  count->SetKind(data::skCount);
  data::TcxDataSummaryItem* sum = items->Add();
  sum->SetItemLink(d.controller.GetItem(kAmount));
  sum->SetKind(data::skSum);
  const double s = secondsOf([&] { info.ChangeGrouping(d.field(kWhen), 0); });
  out.clear();
  for (int g = 0; g < info.GetDataGroupCount(); ++g) {
    const data::TcxDataGroupInfo& group = info.GetDataGroup(g);
    const data::TcxDataSummaryValues* values = summary->GetGroupSummaryValues(g);
    long long count = -1, total = -1;
    if (values != nullptr && values->size() >= 2) {
      count = (*values)[0].AsInt64();
      total = (*values)[1].AsCurrency().value;
    }
    out.insert(out.end(), {group.BeginRecordListIndex, group.EndRecordListIndex, count, total});
  }
  info.ChangeGrouping(d.field(kWhen), -1);
  items->Clear();
  return s;
}

// By Code, then City (ordinal): each group as its level and bounds, in the
// order the groups open.
double bareGroupByCodeCity(Records& d, Result& out) {
  out.clear();
  return secondsOf([&] {
    std::vector<int> rows = rowIndexes(d.count);
    std::stable_sort(rows.begin(), rows.end(), [&d](int a, int b) {
      const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
      if (d.code[x] != d.code[y]) return d.code[x] < d.code[y];
      return rtl::CompareStr(d.city[x], d.city[y]) < 0;
    });
    size_t open[2] = {0, 0};
    for (size_t i = 0; i < rows.size(); ++i) {
      const size_t r = static_cast<size_t>(rows[i]);
      if (i == 0 || d.code[r] != d.code[static_cast<size_t>(rows[i - 1])]) {
        open[0] = out.size();
        out.insert(out.end(), {0, static_cast<long long>(i), 0});
        open[1] = out.size();
        out.insert(out.end(), {1, static_cast<long long>(i), 0});
      } else if (d.city[r] != d.city[static_cast<size_t>(rows[i - 1])]) {
        open[1] = out.size();
        out.insert(out.end(), {1, static_cast<long long>(i), 0});
      }
      out[open[0] + 2] = static_cast<long long>(i);
      out[open[1] + 2] = static_cast<long long>(i);
    }
  });
}

double controllerGroupByCodeCity(Records& d, Result& out) {
  data::TcxCustomDataControllerInfo& info = d.info();
  info.SetMultiThreadedSorting(false);
  const double s = secondsOf([&] {
    d.controller.BeginUpdate();
    info.ChangeGrouping(d.field(kCode), 0);
    info.ChangeGrouping(d.field(kCity), 1);
    d.controller.EndUpdate();
  });
  out.clear();
  for (int g = 0; g < info.GetDataGroupCount(); ++g) {
    const data::TcxDataGroupInfo& group = info.GetDataGroup(g);
    out.insert(out.end(), {group.Level, group.BeginRecordListIndex, group.EndRecordListIndex});
  }
  d.controller.BeginUpdate();
  info.ChangeGrouping(d.field(kCity), -1);
  info.ChangeGrouping(d.field(kCode), -1);
  d.controller.EndUpdate();
  return s;
}

// --- registration ---------------------------------------------------------------------------
const Case kCases[] = {
    {"SortInteger", bareSortInteger, controllerSortInteger, false, nullptr},
    {"SortIntegerPool", bareSortIntegerPool, controllerSortIntegerPool, true, "SortInteger"},
    {"SortOrdinal", bareSortOrdinal, controllerSortOrdinal, false, nullptr},
    {"SortCaseInsensitive", bareSortCaseInsensitive, controllerSortCaseInsensitive, false, nullptr},
    {"SortCaseInsensitivePool", bareSortCaseInsensitivePool, controllerSortCaseInsensitivePool, true,
     "SortCaseInsensitive"},
    {"SortCaseInsensitiveAgain", bareSortCaseInsensitiveAgain, controllerSortCaseInsensitiveAgain, false, nullptr},
    {"SortCaseInsensitiveAgainPool", bareSortCaseInsensitiveAgainPool, controllerSortCaseInsensitiveAgainPool, true,
     "SortCaseInsensitiveAgain"},
    {"FilterContains", bareContains, controllerContains, false, nullptr},
    {"FilterContainsPool", bareContainsPool, controllerContainsPool, true, "FilterContains"},
    {"FindPanel", bareFindPanel, controllerFindPanel, false, nullptr},
    {"FindPanelPool", bareFindPanelPool, controllerFindPanelPool, true, "FindPanel"},
    {"GroupByDay", bareGroupByDay, controllerGroupByDay, false, nullptr},
    {"GroupByCodeCity", bareGroupByCodeCity, controllerGroupByCodeCity, false, nullptr},
};

void registerCases() {
  for (const Case& c : kCases) {
    for (const char* side : {"Bare", "Controller"}) {
      const bool bare = side[0] == 'B';
      benchmark::RegisterBenchmark((std::string("BM_") + c.name + "_" + side).c_str(),
                                   [&c, bare](benchmark::State& state) {
                                     if (bare)
                                       runBare(state, c);
                                     else
                                       runController(state, c);
                                   })
          ->Arg(kSmall)
          ->Arg(kLarge)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides allocate lists of a million entries per iteration. Left to
  // itself, the allocator maps and unmaps each such block, and whether an
  // iteration pays a thousand page faults depends on what ran before: the
  // same case then measures twice as slow from one run to the next. Kept in
  // the heap, the blocks are reused and every side is timed at its work.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The shared workers the record list filters and sorts on in its pool cases.
  core::dxThreadingInitialization();
  registerCases();
  std::vector<bench::RatioPair> pairs;
  for (const Case& c : kCases)
    for (int n : {kSmall, kLarge}) {
      const std::string arg = "/" + std::to_string(n);
      pairs.push_back({std::string(c.name) + arg, std::string("BM_") + c.name + "_Bare" + arg,
                       std::string("BM_") + c.name + "_Controller" + arg});
    }
  const int status = bench::RunWithRatios(argc, argv, pairs);
  recordsMade().clear();
  return status;
}
