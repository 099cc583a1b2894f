// A whole layout of the table view (group-by box, header with its column
// headers, rows with their cells) in a 1920 x 1080 grid over 100,000
// records of four kinds (twelve 160-pixel columns), against the floor of
// the grid tests' minimal row view laying out the same records and cells
// in the same window (one data cell per item, no parts). The table's time
// is reported as a ratio to the floor's. A horizontal offset by 10 pixels
// (headers, rows and cells moved, cells made and freed at the edges) is
// timed on its own.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ratio_report.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kColumns = 12;
constexpr int kColumnWidth = 160;

win::headless::HeadlessScope& benchScreen() {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    gridviews::cxGridTableViewUnitStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)started;
  return screen;
}

// A grid on a form with one view of class T over the records.
template <class T>
struct World {
  World() {
    benchScreen();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 1920, 1080);
    form->Show();
    grid = rtl::Create<grid::TcxGrid>(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 1920, 1080);
    grid->HandleNeeded();
    view = grid->CreateView<T>();
    grid_test::FillRowWorld(view, kRecords, kColumns, kColumnWidth);
    grid->Levels()->Add()->SetGridView(view);
    win::headless::ProcessMessages();
    view->ViewInfo()->Recalculate();
  }
  std::unique_ptr<ui::TForm> form;
  grid::TcxGrid* grid = nullptr;
  T* view = nullptr;
};

void BM_RowViewLayout(benchmark::State& state) {
  static World<grid_test::RowView> world;
  for (auto _ : state) {
    world.view->ViewInfo()->Recalculate();
    benchmark::DoNotOptimize(world.view->ViewInfo()->Bounds);
  }
}
BENCHMARK(BM_RowViewLayout)->Unit(benchmark::kMillisecond);

void BM_TableViewLayout(benchmark::State& state) {
  static World<gridviews::TcxGridTableView> world;
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(world.view->ViewInfo());
  if (info->RecordsViewInfo()->VisibleCount() < 20 || info->HeaderViewInfo()->Count() != kColumns) {
    state.SkipWithError("the table laid out too few rows or headers");
    return;
  }
  for (auto _ : state) {
    info->Recalculate();
    benchmark::DoNotOptimize(info->Bounds);
  }
  state.counters["rows"] = info->RecordsViewInfo()->VisibleCount();
}
BENCHMARK(BM_TableViewLayout)->Unit(benchmark::kMillisecond);

void BM_TableViewHorizontalOffset(benchmark::State& state) {
  static World<gridviews::TcxGridTableView> world;
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(world.view->ViewInfo());
  int direction = -10;
  for (auto _ : state) {
    info->OffsetBy(direction, 0);
    direction = -direction;
  }
}
BENCHMARK(BM_TableViewHorizontalOffset)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"table layout vs row view", "BM_RowViewLayout", "BM_TableViewLayout"}});
}
