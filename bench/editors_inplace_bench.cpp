// In-place editing against its floor: 10,000 cycles of showing an editor
// over a cell of a 20 x 5 host (20 columns on 5 properties objects),
// activating it by a key, posting the value through the data controller and
// hiding it, against one plain edit moved over the same cells, given a text,
// focused and read back. After the first round over the cells no editor may
// be made any more (the edit list reuses them); the bench checks it.
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"
#include "lib/core/cxClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/editors/inplace_host.h"

namespace {

using editorstest::kHostCellHeight;
using editorstest::kHostCellWidth;
using editorstest::kHostColumns;
using editorstest::kHostRows;
using editorstest::TInplaceHost;

constexpr int kCycles = 10000;
// One full round over the host. With i counted from 0, cycle kCells - 1 is the last that meets a
// cell for the first time.
constexpr int kCells = kHostColumns * kHostRows;

// Starts the library units in order and stops them in reverse, with the form living strictly in
// between. Both benches build their own instance, so neither inherits windows from the other.
struct InplaceBenchEnvironment {
  InplaceBenchEnvironment() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, kHostColumns * kHostCellWidth, kHostRows * kHostCellHeight);
    form->Show();
    win::headless::ProcessMessages();
  }
  ~InplaceBenchEnvironment() {
    // Goes before the units stop, because the benches create their controls with this form as
    // owner.
    form->Free();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  // Members are built before the constructor body and destroyed after the destructor body, so
  // screen and clock are there for every unit start and stop and for the whole life of the form.
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  ui::TForm* form = nullptr;
};

// Walks along a row, then down, and wraps after the last row. With 20 columns and 5 rows, 45 gives
// column 5 of row 2, and 100 is back at the first cell.
ui::TRect InplaceBenchCell(int i) {
  const int col = i % kHostColumns, row = (i / kHostColumns) % kHostRows;
  return ui::TRect{col * kHostCellWidth, row * kHostCellHeight, (col + 1) * kHostCellWidth,
                   (row + 1) * kHostCellHeight};
}

void BM_PlainEditOverCells(benchmark::State& state) {
  InplaceBenchEnvironment env;
  ui::TEdit* edit = rtl::Create<ui::TEdit>(env.form);
  edit->SetParent(env.form);
  // Makes the window before timing, so the loop measures moving one edit and not creating it.
  edit->HandleNeeded();
  std::size_t length = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCycles; ++i) {
      edit->SetBoundsRect(InplaceBenchCell(i));
      edit->SetText(rtl::String(1, static_cast<char16_t>(u'a' + i % 26)));
      edit->SetFocus();
      length += edit->Text().size();
    }
  }
  benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_PlainEditOverCells)->Unit(benchmark::kMillisecond);

void BM_InplaceEditCycles(benchmark::State& state) {
  InplaceBenchEnvironment env;
  TInplaceHost* host = rtl::Create<TInplaceHost>(env.form);
  host->SetParent(env.form);
  host->SetBounds(0, 0, kHostColumns * kHostCellWidth, kHostRows * kHostCellHeight);
  host->HandleNeeded();
  host->SetFocus();
  win::headless::ProcessMessages();
  editorstest::TInplaceHostEditingController* controller = host->controller.get();
  // -1 means not recorded yet.
  int createdAfterFirstRound = -1;
  for (auto _ : state) {
    for (int i = 0; i < kCycles; ++i) {
      // The same walk as InplaceBenchCell, so both benches visit the cells in the same order.
      host->focusedCol = i % kHostColumns;
      host->focusedRow = (i / kHostColumns) % kHostRows;
      host->ShowEditByKey(static_cast<char16_t>(u'a' + i % 26));
      controller->HideEdit(true);
      // Every iteration passes this index, but only the first records. Later iterations must
      // therefore get by with the editors of that first round. kCycles must be at least kCells, or
      // the count stays -1 and the check after the loop fails.
      if (i == kCells - 1 && createdAfterFirstRound < 0)
        createdAfterFirstRound = editors::TcxInplaceEditList::CreatedEditCount();
    }
  }
  if (controller->writes == 0) state.SkipWithError("no value was written back");
  // Compared with a count taken in this same run, not with a fixed number, so editors counted
  // before the loop do no harm.
  if (editors::TcxInplaceEditList::CreatedEditCount() != createdAfterFirstRound)
    state.SkipWithError("an editor was made after the first round over the cells");
  if (controller->EditList()->Count() != 5) state.SkipWithError("not one editor per properties object");
}
BENCHMARK(BM_InplaceEditCycles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv, {{"10,000 in-place cycles vs plain edit", "BM_PlainEditOverCells", "BM_InplaceEditCycles"}});
}
