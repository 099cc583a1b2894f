// Deleting a selection of 1,000 of 10,000 records through a program's own
// record source that reports each deleted record as a change of all its
// records (dcTotal), as a program does, against the plain way to do the same
// work in the same run (x_bare): the same rows marked gone in a vector and
// the remaining handles and values read once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/short_mode.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStorage.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace {

using Clock = std::chrono::steady_clock;

// The address of a row serves as its record handle, so a deleted row is only flagged and never
// erased: handles already given out keep pointing at a live object.
struct SourceBenchRow {
  int value;
  bool alive = true;
};

class SourceBenchSource : public data::TcxCustomDataSource {
 public:
  explicit SourceBenchSource(int ACount) {
    for (int i = 0; i < ACount; ++i) rows.push_back(std::make_unique<SourceBenchRow>(SourceBenchRow{i}));
  }
  // Rows flagged as gone are passed over here, which is how a deletion reaches the controller when
  // it loads the handles again.
  void LoadRecordHandles() override {
    for (auto& row : rows)
      if (row->alive) AddRecordHandle(row.get());
  }
  rtl::Variant GetValue(data::TcxDataRecordHandle AHandle, data::TcxDataItemHandle) override {
    return rtl::Variant(static_cast<SourceBenchRow*>(AHandle)->value);
  }
  // Flags the row first and reports second, so a reload set off by the report already leaves the
  // row out. The report names no single record: it passes dcTotal with -1 for both positions.
  void DeleteRecord(data::TcxDataRecordHandle AHandle) override {
    static_cast<SourceBenchRow*>(AHandle)->alive = false;
    GetDataController()->DataChanged(data::dcTotal, -1, -1);
  }
  // Each row has its own allocation, so its address stays the same when the vector grows.
  std::vector<std::unique_ptr<SourceBenchRow>> rows;
};

class SourceBenchController : public data::TcxDataController {
 public:
  SourceBenchController() : TcxDataController(nullptr) {
    data::TcxCustomDataField* field = AddItem(&item);
    field->SetValueTypeClass(data::TcxIntegerValueType::Instance());
  }
  // The controller has one item, so the index is ignored.
  rtl::TObject* GetItem(int) const override { return const_cast<rtl::TComponent*>(&item); }
  rtl::TComponent item{nullptr};
};

constexpr int kSourceStep = 10;  // every tenth record selected

// Mean seconds per iteration of the bare run. It stays 0 when that benchmark has not run, and
// x_bare is then left out.
double gSourceBare = 0;

void BM_BareDeleteSelection(benchmark::State& state) {
  const int count = bench::Sized(int(state.range(0)), 500);
  double total = 0;
  for (auto _ : state) {
    // Deleting changes the rows for good, so each iteration builds a new source before the clock
    // starts.
    SourceBenchSource source(count);
    const auto start = Clock::now();
    for (int i = 0; i < count; i += kSourceStep) source.rows[size_t(i)]->alive = false;
    std::vector<SourceBenchRow*> handles;
    for (auto& row : source.rows)
      if (row->alive) handles.push_back(row.get());
    std::int64_t sum = 0;
    for (SourceBenchRow* row : handles) sum += source.GetValue(row, nullptr).AsInteger();
    // Keeps the compiler from dropping the reads whose sum nobody uses.
    benchmark::DoNotOptimize(sum);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gSourceBare = total / double(state.iterations());
}
BENCHMARK(BM_BareDeleteSelection)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(bench::Iterations(5));

void BM_SourceDeleteSelection(benchmark::State& state) {
  const int count = bench::Sized(int(state.range(0)), 500);
  // Rounds up because row 0 is selected too: 10,000 rows give 1,000, and 505 would give 51 (rows 0
  // to 500).
  const int deleted = (count + kSourceStep - 1) / kSourceStep;
  double total = 0;
  for (auto _ : state) {
    SourceBenchSource source(count);
    SourceBenchController c;
    c.SetCustomDataSource(&source);
    c.SetMultiSelect(true);
    for (int row = 0; row < count; row += kSourceStep) c.ChangeRowSelection(row, true);
    const auto start = Clock::now();
    c.DeleteSelection();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Row 0 was selected, so the first record left must hold 1; of 10,000 records 9,000 must
    // remain.
    if (c.GetRecordCount() != count - deleted || c.GetValue(0, 0).AsInteger() != 1)
      state.SkipWithError("the records left are not those unselected");
    // Detaches the source while both objects still exist, outside the measured time.
    c.SetCustomDataSource(nullptr);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (gSourceBare > 0) state.counters["x_bare"] = total / double(state.iterations()) / gSourceBare;
}
BENCHMARK(BM_SourceDeleteSelection)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(bench::Iterations(5));

}  // namespace
