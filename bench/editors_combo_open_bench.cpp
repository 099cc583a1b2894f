// The first opening of a combo box of 1,000,000 items (F4 on a fresh combo
// box to its painted popup: the list made, filled and sized), against the
// plain way to show the same rows in the same run (x_plain): a list box
// filled with the same texts in a popup form of the popup's size, shown and
// painted once.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/editor_units.h"
#include "bench/short_mode.h"
#include "lib/editors/cxDropDownEdit.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace {

using Clock = std::chrono::steady_clock;

// The screen, clock and units are members declared ahead of the form, so they are ready before the
// constructor body creates it. The destructor body frees the form first, and only then do the
// members go, in reverse order.
struct ComboOpenWorld {
  ComboOpenWorld() {
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    win::headless::ProcessMessages();
  }
  ~ComboOpenWorld() {
    form->Free();
    win::headless::ProcessMessages();
  }
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  bench::EditorUnits units;
  ui::TForm* form = nullptr;
};

// Built on the first call and shared by both benchmarks until the program exits.
ComboOpenWorld& comboOpenWorld() {
  static ComboOpenWorld w;
  return w;
}

// The tail of 0 to 16 letters makes the text widths vary without following the index: 16 gets
// sixteen, 17 gets none, and 20 gives "Abastecimento 20xxx".
rtl::String comboOpenText(int i) {
  return rtl::String(u"Abastecimento ") + rtl::IntToStr(i) + rtl::String(std::size_t(i % 17), u'x');
}

// Makes a filled, focused combo box that has not been opened yet. The focus matters because F4 is
// sent as a key press, not to a given control. The callers free the combo box themselves after
// each use.
editors::TcxComboBox* comboOpenMake(int ACount) {
  ComboOpenWorld& w = comboOpenWorld();
  auto* combo = rtl::Create<editors::TcxComboBox>(w.form);
  combo->SetParent(w.form);
  combo->SetBounds(10, 10, 160, 21);
  rtl::TStringList* items = combo->Properties()->Items();
  items->BeginUpdate();
  for (int i = 0; i < ACount; ++i) items->Add(comboOpenText(i));
  items->EndUpdate();
  combo->SetFocus();
  win::headless::ProcessMessages();
  return combo;
}

// Handles the pending messages before returning, so the work the key sets off falls within the
// caller's measured time. Callers press once to open and again before freeing the combo box.
void comboOpenPressF4() {
  win::headless::PressKey(win::VK_F4);
  win::headless::ProcessMessages();
}

// The popup's bounds at the first opening, taken once for the plain side.
ui::TRect gComboOpenBounds{};
// Mean seconds per iteration of the plain run, 0 until it has run.
double gComboOpenPlain = 0;

void BM_PlainListBoxFirstShow(benchmark::State& state) {
  const int count = bench::Sized(int(state.range(0)), 2000);
  // An empty rectangle means the bounds are not taken yet. A combo box of 50 items supplies them,
  // before any timing starts.
  if (gComboOpenBounds.right <= gComboOpenBounds.left) {
    editors::TcxComboBox* combo = comboOpenMake(50);
    comboOpenPressF4();
    gComboOpenBounds = combo->PopupWindow()->BoundsRect();
    comboOpenPressF4();
    combo->Free();
  }
  // The texts are made ahead of the clock, so the plain side pays for adding them to the list but
  // not for formatting them.
  std::vector<rtl::String> texts;
  texts.reserve(size_t(count));
  for (int i = 0; i < count; ++i) texts.push_back(comboOpenText(i));
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ui::TForm* popup = rtl::Create<ui::TForm>(nullptr);
    popup->SetBorderStyle(ui::bsNone);
    popup->SetFormStyle(ui::fsStayOnTop);
    popup->SetBoundsRect(gComboOpenBounds);
    auto* list = rtl::Create<ui::TListBox>(popup);
    list->SetParent(popup);
    list->SetAlign(ui::alClient);
    list->Items()->BeginUpdate();
    for (const rtl::String& text : texts) list->Items()->Add(text);
    list->Items()->EndUpdate();
    popup->Show();
    win::headless::ProcessMessages();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Checked after the clock has stopped, as is the freeing of the form below.
    if (list->Count() != count) state.SkipWithError("the plain list does not hold every text");
    popup->Free();
    win::headless::ProcessMessages();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gComboOpenPlain = total / double(state.iterations());
}
BENCHMARK(BM_PlainListBoxFirstShow)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(bench::Iterations(3));

void BM_ComboBoxFirstOpen(benchmark::State& state) {
  const int count = bench::Sized(int(state.range(0)), 2000);
  double total = 0;
  for (auto _ : state) {
    // A new combo box each time keeps every measured opening a first one; filling its items is not
    // timed.
    editors::TcxComboBox* combo = comboOpenMake(count);
    const auto start = Clock::now();
    comboOpenPressF4();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Read before the second F4, which would close the popup; a failure is reported only after the
    // combo box is freed.
    const bool opened = combo->DroppedDown();
    comboOpenPressF4();
    combo->Free();
    win::headless::ProcessMessages();
    if (!opened) state.SkipWithError("F4 did not open the popup");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  // A ratio of means: 30 ms here against 20 ms for the plain list would give 1.5.
  if (gComboOpenPlain > 0) state.counters["x_plain"] = total / double(state.iterations()) / gComboOpenPlain;
}
// Registered after the plain benchmark, so that the plain mean is there to divide by.
BENCHMARK(BM_ComboBoxFirstOpen)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(bench::Iterations(3));

}  // namespace
