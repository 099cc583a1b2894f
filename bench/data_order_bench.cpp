// The order sorting and grouping give variant values, beside the plain
// variant comparison: values it can compare must cost what they cost there
// (only pairs it cannot order take another way).
//   build/dev/bench/data_order_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/ratio_report.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace {

using rtl::String;
using rtl::Variant;

constexpr int kOrderPairs = 1000000;
constexpr int kOrderRecords = 200000;

// Values every pair of which the variant comparison can order: integers,
// reals, numeric texts and plain texts, texts only against texts or numbers
// only against numbers and numeric texts.
Variant orderValue(std::mt19937& g, bool textual) {
  const unsigned r = g();
  if (textual) return Variant(u"t" + rtl::IntToStr(static_cast<int>(r % 50000)));
  switch (r % 3) {
    case 0: return Variant(static_cast<int>(r % 100000));
    case 1: return Variant(static_cast<double>(r % 100000) / 3.0);
    default: return Variant(rtl::IntToStr(static_cast<int>(r % 100000)));
  }
}

struct OrderPairs {
  std::vector<Variant> a, b;
  OrderPairs() {
    std::mt19937 g(7);
    a.reserve(kOrderPairs);
    b.reserve(kOrderPairs);
    for (int i = 0; i < kOrderPairs; ++i) {
      const bool textual = i % 4 == 0;
      a.push_back(orderValue(g, textual));
      b.push_back(orderValue(g, textual));
    }
  }
};

OrderPairs& orderPairs() {
  static OrderPairs pairs;
  return pairs;
}

template <int (*Compare)(const Variant&, const Variant&)>
void comparePairs(benchmark::State& state) {
  OrderPairs& p = orderPairs();
  for (auto _ : state) {
    long long sum = 0;
    for (int i = 0; i < kOrderPairs; ++i) sum += Compare(p.a[static_cast<size_t>(i)], p.b[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Order_VarCompare(benchmark::State& state) { comparePairs<&data::VarCompare>(state); }
void BM_Order_VarSortCompare(benchmark::State& state) { comparePairs<&data::VarSortCompare>(state); }
BENCHMARK(BM_Order_VarCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order_VarSortCompare)->Unit(benchmark::kMillisecond);

// --- a column of variants sorted by the controller -------------------------------------------
class OrderController : public data::TcxDataController {
 public:
  OrderController() : TcxDataController(nullptr) {}
  rtl::TObject* GetItem(int) const override { return const_cast<rtl::TComponent*>(&item_); }
  rtl::TComponent item_{nullptr};
};

struct OrderColumn {
  std::vector<Variant> values;
  OrderController controller;
  OrderColumn() {
    std::mt19937 g(11);
    for (int i = 0; i < kOrderRecords; ++i) values.push_back(orderValue(g, false));
    controller.AddItem(&controller.item_)->SetValueTypeClass(data::TcxVariantValueType::Instance());
    controller.BeginUpdate();
    controller.SetRecordCount(kOrderRecords);
    for (int r = 0; r < kOrderRecords; ++r) controller.SetValue(r, 0, values[static_cast<size_t>(r)]);
    controller.EndUpdate();
    controller.DataControllerInfo()->SetMultiThreadedSorting(false);
  }
};

OrderColumn& orderColumn() {
  static OrderColumn column;
  return column;
}

// The floor: a stable sort of the same values by the plain comparison.
void BM_Order_SortFloor(benchmark::State& state) {
  OrderColumn& c = orderColumn();
  for (auto _ : state) {
    std::vector<int> order(static_cast<size_t>(kOrderRecords));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&c](int x, int y) {
      return data::VarCompare(c.values[static_cast<size_t>(x)], c.values[static_cast<size_t>(y)]) < 0;
    });
    benchmark::DoNotOptimize(order.data());
  }
}

void BM_Order_SortController(benchmark::State& state) {
  OrderColumn& c = orderColumn();
  data::TcxCustomDataControllerInfo& info = *c.controller.DataControllerInfo();
  data::TcxCustomDataField* field = c.controller.GetItemField(0);
  for (auto _ : state) {
    info.ChangeSorting(field, data::soAscending);
    state.PauseTiming();
    info.ChangeSorting(field, data::soNone);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Order_SortFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order_SortController)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"pairs: sort order", "BM_Order_VarCompare", "BM_Order_VarSortCompare"},
                               {"variant column sort", "BM_Order_SortFloor", "BM_Order_SortController"}});
}
