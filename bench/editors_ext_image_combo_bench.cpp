// The image combo box's drop-down rows with word-wrapped descriptions:
// 10,000 rows measured and drawn (image and text) against the plain way to
// do the same work: DrawTextW measuring each text with the same flags and
// width, then a fill, the image list's Draw and DrawTextW per row on the
// same surface. And the list's widest row over 10,000 descriptions against
// GetTextExtentPoint32W over the same texts with one device context.
// Milliseconds per pass; the ratio line shows the floor's time over each
// side's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/editor_units.h"
#include "bench/ratio_report.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/rtl/format.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/forms.h"
#include "platform/ui/image_list.h"
#include "platform/win/headless.h"

namespace {

// Two pairs of timings share one environment: a headless screen, a bitmap with a canvas on it, and
// a shown form whose combo box holds the items. In each pair a plain GDI loop sets the floor and a
// library call is timed on the same descriptions. The row pair draws on the bitmap; the width pair
// measures through a screen canvas and through the combo box's own list, which is obtained by
// dropping it down once. The main function passes the pairs by benchmark name to the ratio report.
constexpr int kImageComboBenchItems = 10000;
constexpr int kImageComboBenchWidth = 180;

// The run of x's is 0 to 22 long, so the texts differ in width and need not wrap alike: i = 25
// gives 25 % 23 = 2, "xx". The tab gives DT_EXPANDTABS something to expand.
rtl::String imageComboBenchText(int i) {
  return rtl::String(u"Abastecimento ") + rtl::IntToStr(i) + u" de diesel S10 no posto " +
         rtl::String(std::size_t(i % 23), u'x') + u" com\tnota";
}

// Members are destroyed in reverse order after the destructor's body, so the screen, declared
// first, goes last. The form and combo box are raw pointers, and the destructor frees the form by
// hand.
struct ImageComboBenchEnvironment {
  win::headless::HeadlessScope screen;
  bench::EditorUnits units;
  ui::TBitmap surface;
  std::unique_ptr<core::TcxCanvas> canvas;
  std::unique_ptr<ui::TCustomImageList> images;
  ui::TForm* form = nullptr;
  editors_ext::TcxImageComboBox* combo = nullptr;

  ImageComboBenchEnvironment() {
    // The library's units start before its canvas and combo box are created. A unit may have no
    // Start, hence the test.
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    surface.SetPixelFormat(ui::pf32bit);
    surface.SetSize(kImageComboBenchWidth, 200);
    canvas = std::make_unique<core::TcxCanvas>(surface.Canvas());
    canvas->Font()->SetName(u"DejaVu Sans");
    canvas->Font()->SetSize(8);
    images = std::make_unique<ui::TCustomImageList>(16, 16);
    ui::TBitmap strip;
    strip.SetPixelFormat(ui::pf24bit);
    // The strip is 64 pixels wide and the list's images are 16, so one Add yields four images,
    // indexes 0 to 3. The i % 4 used for the items and in the floor stays in that range.
    strip.SetSize(16 * 4, 16);
    images->Add(&strip, nullptr);
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    combo = rtl::Create<editors_ext::TcxImageComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, kImageComboBenchWidth, 21);
    editors_ext::TcxImageComboBoxProperties* p = combo->Properties();
    p->SetImages(images.get());
    // Wrapping makes a row's height depend on its text, so heights have to be measured row by row.
    p->SetMultiLineText(true);
    p->Items()->BeginUpdate();
    for (int i = 0; i < kImageComboBenchItems; ++i) {
      editors_ext::TcxImageComboBoxItem* item = p->Items()->Add();
      item->SetDescription(imageComboBenchText(i));
      item->SetValue(rtl::Variant(i));
      item->SetImageIndex(i % 4);
    }
    p->Items()->EndUpdate();
    win::headless::ProcessMessages();
  }
  ~ImageComboBenchEnvironment() {
    // The image list belongs to this struct and outlives the form, so the properties drop their
    // pointer to it while the combo box still exists.
    combo->Properties()->SetImages(nullptr);
    form->Free();
    win::headless::ProcessMessages();
    canvas.reset();
    // Units stop in the reverse of their starting order, after the form and the canvas are gone.
    const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it)
      if (it->Stop) it->Stop();
  }
  editors_ext::TcxImageComboBoxProperties* Properties() { return combo->Properties(); }
};

// Built on the first call and kept until the program exits. The benchmarks call it before their
// timed loops, so filling 10,000 items is not part of a pass.
ImageComboBenchEnvironment& imageComboBenchEnvironment() {
  static ImageComboBenchEnvironment env;
  return env;
}

void BM_ImageComboRowsFloor(benchmark::State& state) {
  ImageComboBenchEnvironment& env = imageComboBenchEnvironment();
  editors_ext::TcxImageComboBoxItems* items = env.Properties()->Items();
  const gdi::UINT flags = gdi::DT_WORDBREAK | gdi::DT_EXPANDTABS | gdi::DT_NOPREFIX | gdi::DT_LEFT;
  // 180 - 2 - 20 = 158, the same width as the drawing rectangle below, which runs from 22 to 180.
  // If the two differed, a text could wrap into more lines than were measured.
  const int textWidth = kImageComboBenchWidth - 2 - (16 + 4);
  for (auto _ : state) {
    const gdi::HDC dc = env.canvas->Handle();
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, env.canvas->Font()->Handle());
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    int y = 0;
    for (int i = 0; i < items->Count(); ++i) {
      const rtl::String& text = items->Items(i)->Description();
      // With DT_CALCRECT nothing is drawn; DrawTextW moves the bottom edge to fit the wrapped
      // text. As top is 0, bottom is then the text's height.
      gdi::RECT measured{0, 0, textWidth, 0};
      gdi::DrawTextW(dc, text.c_str(), int(text.size()), &measured, flags | gdi::DT_CALCRECT);
      // 18 leaves room for the 16-pixel image plus 2. A text 26 pixels high gives a row of 28,
      // with the image (28 - 16) / 2 = 6 below its top.
      const int height = std::max<int>(measured.bottom + 2, 18);
      // 200 is the bitmap's height. A row that would pass it starts again at the top: y = 180 with
      // height 28 would end at 208, so y becomes 0.
      if (y + height > 200) y = 0;
      const ui::TRect row{0, y, kImageComboBenchWidth, y + height};
      env.canvas->FillRect(row, ui::clWindow);
      env.images->Draw(env.canvas->Canvas(), 2, y + (height - 16) / 2, i % 4, true);
      gdi::RECT r{22, y, kImageComboBenchWidth, y + height};
      gdi::DrawTextW(dc, text.c_str(), int(text.size()), &r, flags);
      y += height;
    }
    gdi::SelectObject(dc, old);
  }
}
BENCHMARK(BM_ImageComboRowsFloor)->Unit(benchmark::kMillisecond);

// Rows are stacked and restarted at the top just as in the floor, and the height comes from the
// same width the row is drawn with.
void BM_ImageComboRows(benchmark::State& state) {
  ImageComboBenchEnvironment& env = imageComboBenchEnvironment();
  editors_ext::TcxImageComboBoxProperties* p = env.Properties();
  const int count = p->Items()->Count();
  for (auto _ : state) {
    int y = 0;
    for (int i = 0; i < count; ++i) {
      const int height = editors_ext::cxImageComboItemHeight(env.canvas.get(), p, i, kImageComboBenchWidth);
      if (y + height > 200) y = 0;
      editors_ext::cxImageComboDrawItem(env.canvas.get(), p, i, ui::TRect{0, y, kImageComboBenchWidth, y + height},
                                        ui::clWindow);
      y += height;
    }
  }
}
BENCHMARK(BM_ImageComboRows)->Unit(benchmark::kMillisecond);

void BM_ImageComboWidestFloor(benchmark::State& state) {
  ImageComboBenchEnvironment& env = imageComboBenchEnvironment();
  editors_ext::TcxImageComboBoxItems* items = env.Properties()->Items();
  for (auto _ : state) {
    // The screen canvas is made inside the loop, so acquiring its device context counts in the
    // floor's time.
    core::TcxScreenCanvas screen;
    screen.SetFont(env.canvas->Font());
    const gdi::HDC dc = screen.Handle();
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, screen.Font()->Handle());
    int widest = 0;
    for (int i = 0; i < items->Count(); ++i) {
      const rtl::String& text = items->Items(i)->Description();
      gdi::SIZE size{};
      gdi::GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
      widest = std::max<int>(widest, size.cx);
    }
    gdi::SelectObject(dc, old);
    benchmark::DoNotOptimize(widest);
  }
}
BENCHMARK(BM_ImageComboWidestFloor)->Unit(benchmark::kMillisecond);

void BM_ImageComboWidest(benchmark::State& state) {
  ImageComboBenchEnvironment& env = imageComboBenchEnvironment();
  // The list exists once the editor has dropped down.
  env.combo->DropDown();
  win::headless::ProcessMessages();
  // The pointer is used after CloseUp, so this relies on the list outliving the closing. A missing
  // list, or one of another class, gives null and ends the benchmark with an error.
  auto* list = dynamic_cast<editors_ext::TcxImageComboBoxListBox*>(env.combo->ImageLookupData()->List());
  env.combo->CloseUp(editors::TcxEditCloseUpReason::crCancel);
  win::headless::ProcessMessages();
  if (!list) {
    state.SkipWithError("no drop-down list");
    return;
  }
  // The list takes the font that the floor measures with; otherwise the two widths would come from
  // different fonts.
  list->Font()->Assign(env.canvas->Font());
  for (auto _ : state) benchmark::DoNotOptimize(list->GetMaxItemWidth());
}
BENCHMARK(BM_ImageComboWidest)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must match the benchmark functions above, floor first. The 10,000 in the titles is
// plain text and does not follow kImageComboBenchItems.
int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"10,000 word-wrapped rows measured and drawn vs DrawTextW and the image list",
                                "BM_ImageComboRowsFloor", "BM_ImageComboRows"},
                               {"widest of 10,000 rows vs GetTextExtentPoint32W on one DC", "BM_ImageComboWidestFloor",
                                "BM_ImageComboWidest"}});
}
