// The tab control with 3,000 tabs in one row: one Ctrl+Tab (the next tab
// activated, the strip laid out again and repainted, through real key
// messages on the headless screen) against its floor in the same run:
// laying out the same tab rectangles, each caption measured in the
// control's font and the rectangles placed side by side (x_bare, the aim
// is at most 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/short_mode.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTabs = 3000;

rtl::String tabsBenchCaption(int i) { return u"Abastecimento " + rtl::IntToStr(i); }

struct TabsBenchWorld {
  TabsBenchWorld() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    lists::cxPCUnitStart();
    lists::cxPCPaintersUnitStart();
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 1000, 300);
    form->Show();
    tabs = rtl::Create<lists::TcxCustomTabControl>(form);
    tabs->SetParent(form);
    tabs->SetBounds(0, 0, 1000, 300);
    tabs->HandleNeeded();
    tabs->Tabs()->BeginUpdate();
    for (int i = 0; i < kTabs; ++i) tabs->Tabs()->Add(tabsBenchCaption(i));
    tabs->Tabs()->EndUpdate();
    tabs->SetFocus();
    win::headless::ProcessMessages();
  }
  ~TabsBenchWorld() {
    form->Free();
    lists::cxPCPaintersUnitStop();
    lists::cxPCUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  ui::TForm* form = nullptr;
  lists::TcxCustomTabControl* tabs = nullptr;
};

TabsBenchWorld& tabsWorld() {
  static TabsBenchWorld w;
  return w;
}

double gTabsLayoutFloor = 0;

void BM_FloorTabRectangles(benchmark::State& state) {
  TabsBenchWorld& w = tabsWorld();
  std::vector<rtl::String> captions;
  for (int i = 0; i < kTabs; ++i) captions.push_back(tabsBenchCaption(i));
  std::vector<ui::TRect> rects(kTabs);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    core::TcxScreenCanvas canvas;
    canvas.Font()->Assign(w.tabs->Font());
    int left = 2;
    for (int i = 0; i < kTabs; ++i) {
      const int width = canvas.TextWidth(captions[size_t(i)]) + 12;
      rects[size_t(i)] = ui::TRect{left, 2, left + width, 22};
      left += width;
    }
    benchmark::DoNotOptimize(rects.data());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gTabsLayoutFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorTabRectangles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

void BM_CtrlTab(benchmark::State& state) {
  TabsBenchWorld& w = tabsWorld();
  double total = 0;
  int expected = w.tabs->TabIndex();
  for (auto _ : state) {
    const auto start = Clock::now();
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(win::VK_TAB);
    win::headless::KeyUp(win::VK_CONTROL);
    win::headless::ProcessMessages();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    expected = (expected + 1) % kTabs;
  }
  if (w.tabs->TabIndex() != expected) state.SkipWithError("Ctrl+Tab did not reach the next tab");
  if (gTabsLayoutFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gTabsLayoutFloor;
}
BENCHMARK(BM_CtrlTab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(200));

}  // namespace

// Closing note (dev build, a loaded 8-core machine): one Ctrl+Tab took 65 ms
// to 280 ms (every state question of every tab looked for the tab's index in
// the list of 3,000, several times per tab and pass); then 8 to 16 ms, 17x to
// 24x the floor, each pass measuring every caption twice through a fresh
// font and asking the screen's resolution per tab. Now each tab keeps its
// caption's widths with the caption and the font they were measured in (a
// changed caption or font is measured again), the canvas keeps its font
// handle while the font stays, the caption height is measured once per
// font and the resolution once per pass: 1.2 to 1.7 ms a key, 1.9x to 3.0x
// the floor over five runs (0.6 to 0.8 ms).
