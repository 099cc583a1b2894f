// The check list box on the headless screen, filled with 4,000 and 16,000
// captioned items one at a time (Items()->Add()->SetText, no BeginUpdate
// around them), against the same adds inside BeginUpdate/EndUpdate in the
// same run (x_update), the way a program fills it when it knows the whole
// list. Each add outside an update costs the same however many items there
// are: the fill grows with the count, as the one inside an update does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "bench/lookandfeel_units.h"
#include "bench/short_mode.h"
#include "lib/core/dxCore.h"
#include "lib/lists/cxCheckListBox.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

struct CheckBenchWorld {
  CheckBenchWorld() {
    core::dxCoreInitialization();
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 400, 400);
    form->Show();
  }
  ~CheckBenchWorld() {
    form->Free();
  }
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  bench::LookAndFeelUnits units;
  ui::TForm* form = nullptr;
};

CheckBenchWorld& checkWorld() {
  static CheckBenchWorld w;
  return w;
}

rtl::String checkBenchCaption(int i) { return u"Posto " + rtl::IntToStr(i); }

// One fill of a fresh list of ACount items, timed from the first add to the
// list shown; the list is freed outside the timing.
double checkBenchFill(int ACount, bool AInUpdate, benchmark::State& state) {
  CheckBenchWorld& w = checkWorld();
  auto* list = rtl::Create<lists::TcxCheckListBox>(w.form);
  list->SetParent(w.form);
  list->SetBounds(0, 0, 300, 300);
  list->SetEditValueFormat(lists::TcxCheckStatesValueFormat::cvfStatesString);
  list->HandleNeeded();
  win::headless::ProcessMessages();
  const auto start = Clock::now();
  if (AInUpdate) list->Items()->BeginUpdate();
  for (int i = 0; i < ACount; ++i) list->Items()->Add()->SetText(checkBenchCaption(i));
  if (AInUpdate) list->Items()->EndUpdate();
  win::headless::ProcessMessages();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (list->InnerCheckListBox()->Count() != ACount) state.SkipWithError("the list does not show every item");
  list->Free();
  return seconds;
}

// The in-update fill by its item count.
std::map<int, double> gCheckInUpdate;

void BM_CheckListAddInUpdate(benchmark::State& state) {
  const int count = bench::Sized(int(state.range(0)), 200);
  double total = 0;
  for (auto _ : state) {
    const double seconds = checkBenchFill(count, true, state);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gCheckInUpdate[int(state.range(0))] = total / double(state.iterations());
}
BENCHMARK(BM_CheckListAddInUpdate)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(bench::Iterations(5));

void BM_CheckListAddOneByOne(benchmark::State& state) {
  const int count = bench::Sized(int(state.range(0)), 200);
  double total = 0;
  for (auto _ : state) {
    const double seconds = checkBenchFill(count, false, state);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const auto floor = gCheckInUpdate.find(int(state.range(0)));
  if (floor != gCheckInUpdate.end() && floor->second > 0)
    state.counters["x_update"] = total / double(state.iterations()) / floor->second;
}
BENCHMARK(BM_CheckListAddOneByOne)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(bench::Iterations(5));

}  // namespace
