// Best fit of a text column over 1,000,000 records (BestFitMaxRecordCount 0:
// every record is measured) against its floor: the same display texts,
// taken out into a vector beforehand, measured with the canvas's text width
// in a loop, with the same font. The best fit reports its time as a
// multiple of the floor's (counter x_bare; the aim is at most 1.5) and
// fails when its width is not the floor's widest text plus the cell's
// margins, or when it left a record object behind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/grid/support/grid_table_view.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecords = 1000000;

struct GridBenchWorld {
  GridBenchWorld() {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    form->Show();
    g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 600, 400);
    g->HandleNeeded();
    view = g->CreateView<grid_test::TableView>();
    g->Levels()->Add()->SetGridView(view);
    item = view->CreateItem();
    grid::TcxGridDataController* data = view->GridData();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    // Fuel names, numbered, of varying length, from a fixed rule.
    const char* const names[] = {"Diesel S10", "Gasolina comum", "Etanol hidratado", "Gasolina aditivada premium",
                                 "Arla 32", "GNV"};
    for (int r = 0; r < kRecords; ++r)
      data->SetValue(r, 0, rtl::Variant(rtl::S(std::string(names[(r * 7) % 6]) + " " + std::to_string(r % 9973))));
    data->EndUpdate();
    screen.ProcessMessages();
  }
  win::headless::HeadlessScope screen;
  ui::TForm* form = nullptr;
  grid::TcxGrid* g = nullptr;
  grid_test::TableView* view = nullptr;
  grid::TcxCustomGridTableItem* item = nullptr;
};

GridBenchWorld& world() {
  static GridBenchWorld instance;
  return instance;
}

double floorSeconds = 0;
int floorWidest = 0;

// The floor: the same texts, already extracted, measured one by one.
void BM_BestFitFloorTextWidth(benchmark::State& state) {
  GridBenchWorld& w = world();
  core::TcxCanvas* canvas = w.view->ViewInfo()->GetCanvas();
  core::TcxViewParams params;
  w.view->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, params);
  canvas->Font()->Assign(params.Font);
  std::vector<rtl::String> texts;
  texts.reserve(kRecords);
  for (int r = 0; r < kRecords; ++r) texts.push_back(w.view->GridData()->GetDisplayText(r, 0));
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    int widest = 0;
    for (const rtl::String& text : texts) widest = std::max(widest, canvas->TextWidth(text));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    floorWidest = widest;
    benchmark::DoNotOptimize(widest);
  }
  floorSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BestFitFloorTextWidth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BestFitTextColumn(benchmark::State& state) {
  GridBenchWorld& w = world();
  w.view->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.item->ApplyBestFit();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (w.view->ViewData()->MadeRecordCount() != 0) state.SkipWithError("best fit left records behind");
  if (floorWidest > 0 && w.item->Width() != floorWidest + 2 * grid::cxGridCellTextOffset + 2)
    state.SkipWithError("best fit width differs from the floor's");
  const double seconds = total / static_cast<double>(state.iterations());
  if (floorSeconds > 0) state.counters["x_bare"] = seconds / floorSeconds;
}
BENCHMARK(BM_BestFitTextColumn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
