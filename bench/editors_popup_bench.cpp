// The combo box's popup against its floors. F4 to the painted popup of a
// combo box of 10,000 items (every opening after the first; F4 again
// closes it), against showing, painting and hiding an already filled list
// box of 10,000 items in a plain popup form of the same size. The preferred
// popup width over 100,000 items, against measuring the same texts with
// GetTextExtentPoint32W in a loop on one device context.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/editor_units.h"
#include "bench/ratio_report.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxDropDownEdit.h"
#include "platform/gdi/text.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace {

constexpr int kPopupItems = 10000;
constexpr int kWidthItems = 100000;

struct PopupBenchEnvironment {
  PopupBenchEnvironment() {
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    win::headless::ProcessMessages();
  }
  ~PopupBenchEnvironment() {
    form->Free();
    win::headless::ProcessMessages();
  }
  editors::TcxComboBox* Combo(int AItems) {
    auto* combo = rtl::Create<editors::TcxComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 160, 21);
    rtl::TStringList* items = combo->Properties()->Items();
    items->BeginUpdate();
    for (int i = 0; i < AItems; ++i) items->Add(PopupBenchText(i));
    items->EndUpdate();
    combo->SetFocus();
    win::headless::ProcessMessages();
    return combo;
  }
  static rtl::String PopupBenchText(int i) {
    return rtl::String(u"Abastecimento ") + rtl::IntToStr(i) + rtl::String(std::size_t(i % 17), u'x');
  }
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  bench::EditorUnits units;
  ui::TForm* form = nullptr;
};

void PressF4() {
  win::headless::PressKey(win::VK_F4);
  win::headless::ProcessMessages();
}

void BM_PlainListBoxInPopupForm(benchmark::State& state) {
  PopupBenchEnvironment env;
  // The size the combo box's popup takes.
  editors::TcxComboBox* combo = env.Combo(kPopupItems);
  PressF4();
  const ui::TRect bounds = combo->PopupWindow()->BoundsRect();
  PressF4();
  ui::TForm* popup = rtl::Create<ui::TForm>(nullptr);
  popup->SetBorderStyle(ui::bsNone);
  popup->SetFormStyle(ui::fsStayOnTop);
  popup->SetBoundsRect(bounds);
  auto* list = rtl::Create<ui::TListBox>(popup);
  list->SetParent(popup);
  list->SetAlign(ui::alClient);
  list->Items()->BeginUpdate();
  for (int i = 0; i < kPopupItems; ++i) list->Items()->Add(PopupBenchEnvironment::PopupBenchText(i));
  list->Items()->EndUpdate();
  int shown = 0;
  for (auto _ : state) {
    popup->Show();
    win::headless::ProcessMessages();
    shown += popup->Visible();
    popup->Hide();
    win::headless::ProcessMessages();
  }
  if (shown == 0) state.SkipWithError("the popup form never showed");
  popup->Free();
}
BENCHMARK(BM_PlainListBoxInPopupForm)->Unit(benchmark::kMillisecond);

void BM_ComboBoxF4ToPaintedPopup(benchmark::State& state) {
  PopupBenchEnvironment env;
  editors::TcxComboBox* combo = env.Combo(kPopupItems);
  // The first opening makes the popup and its list; the bench measures the next.
  PressF4();
  PressF4();
  int opened = 0;
  for (auto _ : state) {
    PressF4();
    opened += combo->DroppedDown();
    PressF4();
  }
  if (opened != int(state.iterations())) state.SkipWithError("F4 did not open the popup every time");
}
BENCHMARK(BM_ComboBoxF4ToPaintedPopup)->Unit(benchmark::kMillisecond);

void BM_TextExtentLoop(benchmark::State& state) {
  PopupBenchEnvironment env;
  editors::TcxComboBox* combo = env.Combo(kWidthItems);
  rtl::TStringList* items = combo->Properties()->Items();
  core::TcxScreenCanvas canvas;
  canvas.SetFont(combo->Font());
  const gdi::HDC dc = canvas.Handle();
  const gdi::HGDIOBJ old = gdi::SelectObject(dc, canvas.Font()->Handle());
  int widest = 0;
  for (auto _ : state) {
    widest = 0;
    for (int i = 0; i < items->Count(); ++i) {
      const rtl::String& text = items->Strings(i);
      gdi::SIZE size{};
      gdi::GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
      widest = std::max<int>(widest, size.cx);
    }
  }
  gdi::SelectObject(dc, old);
  benchmark::DoNotOptimize(widest);
}
BENCHMARK(BM_TextExtentLoop)->Unit(benchmark::kMillisecond);

void BM_PreferredPopupWidth(benchmark::State& state) {
  PopupBenchEnvironment env;
  editors::TcxComboBox* combo = env.Combo(kWidthItems);
  // The list exists once the popup has been opened.
  PressF4();
  PressF4();
  editors::TcxComboBoxLookupData* lookup = combo->GetLookupData();
  int width = 0;
  for (auto _ : state) {
    // Measured afresh each time (the list keeps the width for its items).
    lookup->ComboList()->InvalidateItemsWidth();
    width = lookup->GetVisualAreaPreferredSize(0, 0).cx;
  }
  if (width <= 4) state.SkipWithError("no width measured");
  benchmark::DoNotOptimize(width);
}
BENCHMARK(BM_PreferredPopupWidth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"F4 to the painted popup of 10,000 items vs plain list box popup", "BM_PlainListBoxInPopupForm",
        "BM_ComboBoxF4ToPaintedPopup"},
       {"preferred popup width of 100,000 items vs GetTextExtentPoint32W loop", "BM_TextExtentLoop",
        "BM_PreferredPopupWidth"}});
}
