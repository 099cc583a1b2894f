// The log pane's road: 10,000 log lines of 80 characters added one by one
// to the Lines of a shown 800 x 223 rich text editor (vertical scroll bar),
// the pane repainted after each, against a floor that appends the line to a
// std::vector<rtl::String> and draws the rows in view with ExtTextOutW in
// the same font into the pane's window. Then 10,000 more at the cap (the
// first line deleted per add, as the main window keeps 10,000 lines)
// against a std::deque floor that pops its front.
//
// Each run reports its time as a multiple of its floor's (counter x_bare;
// the aim is at most 3) and, for the editor, the time of its last 1,000
// appends as a multiple of its first 1,000 (counter x_first; the aim is at
// most 1.2: an append costs the same however full the pane is). A run
// fails when the pane does not hold the lines it was given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "bench/short_mode.h"
#include "lib/core/cxClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/text.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"

namespace {

using Clock = std::chrono::steady_clock;
using rtl::String;

// 2,000 in the short mode (bench/short_mode.h).
const int kRichBenchLines = bench::Sized(10000, 2000);
constexpr int kRichBenchWindow = 1000;

String richBenchLine(int i) {
  String line = u"08:00:01 - Registro " + rtl::Utf8ToString(std::to_string(1523000 + i)) + u" inserido com sucesso; situacao: ";
  while (line.size() < 80) line += u'=';
  line.resize(80);
  return line;
}

struct RichBenchWorld {
  win::headless::HeadlessScope screen;
  ui::TForm* form = nullptr;
  editors_ext::TcxRichEdit* pane = nullptr;

  RichBenchWorld() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 800, 223);
    form->Font()->SetName(u"Tahoma");
    form->Font()->SetSize(8);
    pane = rtl::Create<editors_ext::TcxRichEdit>(form);
    pane->SetParent(form);
    pane->SetAlign(ui::alClient);
    pane->Properties()->SetScrollBars(ui::TScrollStyle::ssVertical);
    form->Show();
    win::headless::ProcessMessages();
  }
  // The form goes and the units stop before the program's statics do: a
  // pane left alive would be told of a style controller freed at exit.
  ~RichBenchWorld() {
    form->Free();
    win::headless::ProcessMessages();
    const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it)
      if (it->Stop) it->Stop();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  win::HWND window() { return pane->RichInnerEdit()->Handle(); }
  void reset() {
    pane->Lines()->Clear();
    win::headless::ProcessMessages();
  }
};

std::unique_ptr<RichBenchWorld> gRichBenchWorld;

RichBenchWorld& richBenchWorld() {
  if (!gRichBenchWorld) gRichBenchWorld = std::make_unique<RichBenchWorld>();
  return *gRichBenchWorld;
}

// The floor's drawing: the rows in view of the newest lines.
template <class Lines>
void richBenchDrawRows(win::HDC dc, const Lines& lines, int rowHeight, const gdi::RECT& client, gdi::HBRUSH brush) {
  gdi::FillRect(dc, &client, brush);
  const int rows = std::max(1, int(client.bottom / rowHeight));
  const int first = std::max(0, int(lines.size()) - rows);
  for (int i = first, y = 0; i < int(lines.size()); ++i, y += rowHeight) {
    gdi::RECT r{0, y, client.right, y + rowHeight};
    gdi::ExtTextOutW(dc, 2, y, gdi::ETO_CLIPPED, &r, lines[size_t(i)].c_str(), unsigned(lines[size_t(i)].size()),
                     nullptr);
  }
}

double gRichBenchFloorAppend = 0;
double gRichBenchFloorCap = 0;

template <class Lines, bool kCap>
double richBenchFloorRun(RichBenchWorld& w, Lines& lines) {
  const win::HWND h = w.window();
  win::HDC dc = win::GetDC(h);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, w.pane->RichInnerEdit()->Font()->Handle());
  gdi::TEXTMETRICW tm{};
  gdi::GetTextMetricsW(dc, &tm);
  const int rowHeight = std::max<int>(1, tm.tmHeight);
  gdi::RECT client{0, 0, w.pane->RichInnerEdit()->ClientWidth(), w.pane->RichInnerEdit()->ClientHeight()};
  gdi::HBRUSH brush = gdi::CreateSolidBrush(0xFFFFFF);
  const auto start = Clock::now();
  for (int i = 0; i < kRichBenchLines; ++i) {
    lines.push_back(richBenchLine(i));
    if constexpr (kCap) lines.pop_front();
    richBenchDrawRows(dc, lines, rowHeight, client, brush);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  gdi::DeleteObject(brush);
  gdi::SelectObject(dc, old);
  win::ReleaseDC(h, dc);
  return seconds;
}

void BM_LogFloorVector(benchmark::State& state) {
  RichBenchWorld& w = richBenchWorld();
  double total = 0;
  for (auto _ : state) {
    std::vector<String> lines;
    const double seconds = richBenchFloorRun<std::vector<String>, false>(w, lines);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gRichBenchFloorAppend = total / double(state.iterations());
}
BENCHMARK(BM_LogFloorVector)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(2));

void BM_LogPaneAdd(benchmark::State& state) {
  RichBenchWorld& w = richBenchWorld();
  double total = 0, first = 0, last = 0;
  for (auto _ : state) {
    w.reset();
    rtl::TStrings* lines = w.pane->Lines();
    const win::HWND h = w.window();
    double run = 0;
    for (int i = 0; i < kRichBenchLines; ++i) {
      const auto start = Clock::now();
      lines->Add(richBenchLine(i));
      win::UpdateWindow(h);
      const double s = std::chrono::duration<double>(Clock::now() - start).count();
      run += s;
      if (i < kRichBenchWindow) first += s;
      if (i >= kRichBenchLines - kRichBenchWindow) last += s;
    }
    if (lines->Count() != kRichBenchLines || lines->Strings(kRichBenchLines - 1) != richBenchLine(kRichBenchLines - 1))
      state.SkipWithError("the pane does not hold the lines added");
    state.SetIterationTime(run);
    total += run;
  }
  const double seconds = total / double(state.iterations());
  if (gRichBenchFloorAppend > 0) state.counters["x_bare"] = seconds / gRichBenchFloorAppend;
  if (first > 0) state.counters["x_first"] = last / first;
}
BENCHMARK(BM_LogPaneAdd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(2));

void BM_LogFloorDequeAtCap(benchmark::State& state) {
  RichBenchWorld& w = richBenchWorld();
  double total = 0;
  for (auto _ : state) {
    std::deque<String> lines(kRichBenchLines, richBenchLine(0));
    const double seconds = richBenchFloorRun<std::deque<String>, true>(w, lines);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gRichBenchFloorCap = total / double(state.iterations());
}
BENCHMARK(BM_LogFloorDequeAtCap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(2));

void BM_LogPaneAddAtCap(benchmark::State& state) {
  RichBenchWorld& w = richBenchWorld();
  double total = 0, first = 0, last = 0;
  for (auto _ : state) {
    w.reset();
    rtl::TStrings* lines = w.pane->Lines();
    for (int i = 0; i < kRichBenchLines; ++i) lines->Add(richBenchLine(i));
    win::headless::ProcessMessages();
    const win::HWND h = w.window();
    double run = 0;
    for (int i = 0; i < kRichBenchLines; ++i) {
      const auto start = Clock::now();
      lines->Add(richBenchLine(kRichBenchLines + i));
      lines->Delete(0);
      win::UpdateWindow(h);
      const double s = std::chrono::duration<double>(Clock::now() - start).count();
      run += s;
      if (i < kRichBenchWindow) first += s;
      if (i >= kRichBenchLines - kRichBenchWindow) last += s;
    }
    if (lines->Count() != kRichBenchLines || lines->Strings(0) != richBenchLine(kRichBenchLines))
      state.SkipWithError("the pane does not hold the last lines");
    state.SetIterationTime(run);
    total += run;
  }
  const double seconds = total / double(state.iterations());
  if (gRichBenchFloorCap > 0) state.counters["x_bare"] = seconds / gRichBenchFloorCap;
  if (first > 0) state.counters["x_first"] = last / first;
}
BENCHMARK(BM_LogPaneAddAtCap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(2));

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gRichBenchWorld.reset();
  return 0;
}
