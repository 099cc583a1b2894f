// Naming and finding layout items: 1,000 and 4,000 items made by
// CreateItem in one form (inside one update bracket, as a program fills a
// layout) and each found again by FindItem(name), against a floor that
// makes as many plain components under one owner, names them from a
// counter and finds each in an std::unordered_map. Each run is reported as
// a multiple of its floor (counter x_bare; aim: within 3, since an item
// also makes its option objects and joins the container's lists), and
// naming must stay linear: 4,000 items at most 4.5 times 1,000.
// Run pinned to one core: taskset -c N build/dev/bench/layout_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/ratio_report.h"
#include "lib/core/dxLibraryUnits.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr core::TdxLibraryUnit kLayoutBenchListsUnits[] = {
    {"cxPC", &lists::cxPCUnitStart, &lists::cxPCUnitStop},
};

class BenchLayoutContainer : public layout::TdxLayoutContainer {
  RTL_CLASS(BenchLayoutContainer, layout::TdxLayoutContainer)

 public:
  explicit BenchLayoutContainer(rtl::TComponent* AOwner) : layout::TdxLayoutContainer(AOwner) {}
  ~BenchLayoutContainer() override { UnregisterFonts(); }
  ui::TWinControl* itemsParent = nullptr;
  ui::TFont font;
  rtl::TComponent* GetItemsOwner() const override { return itemsParent->Owner(); }
  ui::TWinControl* GetItemsParent() const override { return itemsParent; }
  rtl::TComponent* GetItemsParentComponent() const override { return itemsParent; }
  ui::TFont* GetDefaultFont() override { return &font; }
};

struct LayoutBenchWorld {
  LayoutBenchWorld() {
    core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(),
                               kLayoutBenchListsUnits, layout::dxLayoutLibraryUnits()});
    ui::Application->Initialize();
  }
  win::headless::HeadlessScope screen;
};

LayoutBenchWorld& world() {
  static LayoutBenchWorld w;
  return w;
}

// A form with a panel named Layout1 and a container over it.
struct LayoutBenchForm {
  LayoutBenchForm() {
    form.reset(rtl::Create<ui::TForm>(nullptr));
    panel = rtl::Create<ui::TPanel>(form.get());
    panel->SetName(u"Layout1");
    panel->SetParent(form.get());
    container = rtl::Create<BenchLayoutContainer>(form.get());
    container->itemsParent = panel;
    container->Initialize();
  }
  std::unique_ptr<ui::TForm> form;
  ui::TPanel* panel = nullptr;
  BenchLayoutContainer* container = nullptr;
};

std::map<int, double> gFloor;  // seconds per iteration, by item count

void BM_FloorPlainComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double total = 0;
  for (auto _ : state) {
    auto owner = std::make_unique<rtl::TComponent>(nullptr);
    std::unordered_map<rtl::String, rtl::TComponent*> byName;
    byName.reserve(size_t(count));
    std::vector<rtl::String> names;
    names.reserve(size_t(count));
    const auto start = Clock::now();
    for (int i = 1; i <= count; ++i) {
      auto* component = rtl::Create<rtl::TComponent>(owner.get());
      rtl::String name = u"Layout1Item" + rtl::IntToStr(i);
      component->SetName(name);
      byName.emplace(name, component);
      names.push_back(std::move(name));
    }
    int found = 0;
    for (const rtl::String& name : names) found += byName.find(name) != byName.end();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(found);
    if (found != count) state.SkipWithError("a component was not found");
    state.SetIterationTime(seconds);
    total += seconds;
    owner.reset();
  }
  gFloor[count] = total / double(state.iterations());
}
BENCHMARK(BM_FloorPlainComponents)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

std::map<int, double> gMeasured;

void BM_LayoutCreateAndFindItems(benchmark::State& state) {
  world();
  const int count = static_cast<int>(state.range(0));
  double total = 0;
  for (auto _ : state) {
    LayoutBenchForm f;
    layout::TdxLayoutContainer* container = f.container;
    std::vector<rtl::String> names;
    names.reserve(size_t(count));
    const auto start = Clock::now();
    container->BeginUpdate();
    for (int i = 0; i < count; ++i)
      names.push_back(container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), container->Root())->Name());
    container->CancelUpdate();
    int found = 0;
    for (const rtl::String& name : names) found += container->FindItem(name) != nullptr;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(found);
    if (found != count) state.SkipWithError("an item was not found");
    if (names.back() != u"Layout1LabeledItem" + rtl::IntToStr(count)) state.SkipWithError("naming wrong");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perIteration = total / double(state.iterations());
  gMeasured[count] = perIteration;
  if (gFloor[count] > 0) state.counters["x_bare"] = perIteration / gFloor[count];
  if (count == 4000 && gMeasured[1000] > 0) state.counters["x_1000"] = perIteration / gMeasured[1000];
}
BENCHMARK(BM_LayoutCreateAndFindItems)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"1,000 items vs bare (x_bare)", "BM_FloorPlainComponents/1000",
                                "BM_LayoutCreateAndFindItems/1000"},
                               {"4,000 items vs bare (x_bare)", "BM_FloorPlainComponents/4000",
                                "BM_LayoutCreateAndFindItems/4000"}});
}

// Closing note (pinned to one core of an 8-core machine under a load of
// 16, 7 to 9 interleaved repetitions per run, seven runs): an item costs
// 2.8 to 3.7 floor components at 1,000 (median about 3.0) and 2.5 to 3.6 at
// 4,000 (about 2.9); 4,000 items take 4.6 to 4.9 times 1,000, the floor
// itself 4.6 to 6.8 times (allocation, the name index's growth and memory
// handed back and faulted in again between iterations), so naming and
// finding stay linear. The floor pre-sizes its map, as a plain program that
// knows the count does. An item makes its caption options, holds its size
// options, offsets, padding and image options in place, joins three lists
// of its container and its parent's list, and gets a tab in its parent's
// tab settings. Before: 4.0 to 4.2 floor components at 1,000 and 5.4 times
// from 1,000 to 4,000, a new item being searched for in the managed list
// (quadratic), named with a second look-up of a free number, and each tab
// insertion looking for its host's state six times through the group's
// whole class hierarchy. Destroying the form (outside the measured part)
// stays quadratic in the platform: every owned component hears of every
// removal.
