// Window-less text cells and incremental search against their floors. A
// 1920 x 1080 frame of 600 text cells (30 rows x 20 columns, 8-16 letters,
// the grid's font) through CreateViewData, Calculate and the view info's
// Paint on an off-screen surface, against filling the same rectangles and
// drawing the same texts with FillRect and DrawTextW (same font, clip, end
// ellipsis) on the same surface; ms per frame. Incremental search in
// 50,000 lookup items, per typed key, against a plain loop of upper-case
// prefix compares over the same texts.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/ratio_report.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/win/headless.h"
#include "tests/editors/tiny_edit.h"

namespace {

using rtl::String;

// Rows and columns divide the surface without remainder: 1920 / 20 = 96 and 1080 / 30 = 36, so the
// cells cover the whole frame.
constexpr int kTextBenchRows = 30;
constexpr int kTextBenchColumns = 20;
constexpr int kTextBenchWidth = 1920;
constexpr int kTextBenchHeight = 1080;
// Must stay at or below 100,000, since searchBenchItems pads the numbers to five digits.
constexpr int kTextBenchItems = 50000;

// Holds the started units, the off-screen surface and the 600 texts that both frame benches draw.
// The search bench uses it only for the started units.
struct TextBenchEnvironment {
  TextBenchEnvironment() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    surface.SetPixelFormat(ui::pf32bit);
    surface.SetSize(kTextBenchWidth, kTextBenchHeight);
    // Wraps the bitmap's own canvas, so the bitmap gets its format and size first.
    canvas = std::make_unique<core::TcxCanvas>(surface.Canvas());
    // 8 to 16 letters each, the same every run.
    unsigned seed = 7;
    for (int i = 0; i < kTextBenchRows * kTextBenchColumns; ++i) {
      // Unsigned arithmetic wraps, which this generator relies on. The results are taken from bit
      // 16 up, because the low bits of such a sequence repeat after a few steps.
      seed = seed * 1103515245 + 12345;
      // The remainder is 0 to 8. From seed 7 the first step gives 52332 after the shift, 52332 % 9
      // is 6, and the first text has 14 letters.
      const int length = 8 + int((seed >> 16) % 9);
      String text;
      for (int k = 0; k < length; ++k) {
        seed = seed * 1103515245 + 12345;
        text += char16_t((k == 0 ? u'A' : u'a') + (seed >> 16) % 26);
      }
      texts.push_back(text);
    }
  }
  ~TextBenchEnvironment() {
    // Released by hand because members outlive this body: left to itself, the canvas would go only
    // after the units had stopped.
    canvas.reset();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  // Valid for i from 0 to 599; unlike a repeating walk, the row does not wrap. Cell 45 is column 5
  // of row 2: left 480, top 72, right 576, bottom 108.
  ui::TRect Cell(int i) const {
    const int w = kTextBenchWidth / kTextBenchColumns, h = kTextBenchHeight / kTextBenchRows;
    const int col = i % kTextBenchColumns, row = i / kTextBenchColumns;
    return ui::TRect{col * w, row * h, (col + 1) * w, (row + 1) * h};
  }
  win::headless::HeadlessScope screen;
  ui::TBitmap surface;
  std::unique_ptr<core::TcxCanvas> canvas;
  std::vector<String> texts;
};

// Shared by both frame benches, so they measure and draw the same glyphs.
void setTextBenchFont(ui::TFont* AFont) {
  AFont->SetName(u"DejaVu Sans");
  AFont->SetSize(8);
}

void BM_BareTextCells(benchmark::State& state) {
  TextBenchEnvironment env;
  ui::TFont font;
  setTextBenchFont(&font);
  gdi::HDC dc = env.canvas->Handle();
  for (auto _ : state) {
    // The font is declared after env and is destroyed before the surface, so each frame puts the
    // old object back and the device context never keeps a dead font.
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, font.Handle());
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (int i = 0; i < int(env.texts.size()); ++i) {
      const ui::TRect cell = env.Cell(i);
      env.canvas->FillRect(cell, ui::clWindow);
      // Leaves a margin of 2 pixels at the sides and 1 above and below, so the text gets 92 x 34
      // of the 96 x 36 cell.
      gdi::RECT r{cell.left + 2, cell.top + 1, cell.right - 2, cell.bottom - 1};
      gdi::DrawTextW(dc, env.texts[size_t(i)].data(), int(env.texts[size_t(i)].size()), &r,
                     gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_END_ELLIPSIS | gdi::DT_NOPREFIX);
    }
    gdi::SelectObject(dc, old);
  }
  // The rate divides by the timed seconds and the inversion turns it over, leaving milliseconds
  // per frame. For 200 frames in 0.5 s: 0.2 / 0.5 = 0.4, inverted 2.5 ms.
  state.counters["ms_per_frame"] = benchmark::Counter(double(state.iterations()) / 1000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareTextCells)->Unit(benchmark::kMillisecond);

// Properties, style and view info are made once, outside the timing. The view data is made and
// freed once per frame inside it, so its cost is spread over 600 cells.
void BM_TextEditCells(benchmark::State& state) {
  TextBenchEnvironment env;
  std::unique_ptr<editors::TcxTextEditProperties> properties(rtl::Create<editors::TcxTextEditProperties>(nullptr));
  editors::TcxEditStyle style(nullptr, false);
  style.LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  style.LookAndFeel()->SetNativeStyle(false);
  setTextBenchFont(style.GetFont());
  style.SetColor(ui::clWindow);
  std::unique_ptr<editors::TcxCustomTextEditViewInfo> viewInfo(
      static_cast<editors::TcxCustomTextEditViewInfo*>(properties->CreateViewInfo()));
  for (auto _ : state) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(properties->CreateViewData(&style, true));
    data->PaintOptions = {editors::TcxEditPaintOption::epoShowEndEllipsis};
    data->VertAlignment = editors::TcxEditVertAlignment::taVCenter;
    for (int i = 0; i < int(env.texts.size()); ++i) {
      // One view info serves all cells, so the order matters: put the value in, calculate for the
      // cell, then paint before the next cell overwrites it.
      data->EditValueToDrawValue(rtl::Variant(env.texts[size_t(i)]), viewInfo.get());
      data->Calculate(env.canvas.get(), env.Cell(i), lookandfeel::cxInvisiblePoint,
                      lookandfeel::TcxMouseButton::cxmbNone, {}, viewInfo.get(), false);
      viewInfo->Paint(env.canvas.get());
    }
  }
  state.counters["ms_per_frame"] = benchmark::Counter(double(state.iterations()) / 1000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextEditCells)->Unit(benchmark::kMillisecond);

// ---- incremental search ------------------------------------------------------------------------

// Items "Fuel 00000" .. "Fuel 49999"; the keys type the prefixes of items
// near the end, one character more per key.
std::vector<String> searchBenchItems() {
  std::vector<String> items;
  for (int i = 0; i < kTextBenchItems; ++i) {
    // Adding 100000 and dropping the first digit pads with zeros: 42 becomes "100042", then
    // "00042".
    String number = rtl::Utf8ToString(std::to_string(100000 + i).substr(1));
    items.push_back(u"Fuel " + number);
  }
  return items;
}

const std::vector<String>& searchBenchKeys() {
  static const std::vector<String> keys = [] {
    std::vector<String> k;
    // Each target has 10 characters and n runs from 6 to 10, so it gives 5 keys, 15 in all. The
    // first is "fuel 4". The differing case of the targets makes a case-blind compare necessary.
    for (const String& target : {String(u"fuel 49876"), String(u"FUEL 45555"), String(u"Fuel 39999")})
      for (size_t n = 6; n <= target.size(); ++n) k.push_back(target.substr(0, n));
    return k;
  }();
  return keys;
}

// A small editor whose properties are text edit properties. Both overrides must name the same
// class, and the static_cast in BM_LookupIncrementalSearch depends on it.
class TextBenchEdit : public editorstest::TTinyEdit {
  RTL_CLASS(TextBenchEdit, editorstest::TTinyEdit)

 public:
  using editorstest::TTinyEdit::TTinyEdit;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<editors::TcxTextEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &editors::TcxTextEditProperties::classInfo(); }
};

// Scans from the first item for every key and stops at the first match. "fuel 4" ends at item
// 40000 and "fuel 49876" at item 49876, so the targets near the end keep the scans long.
void BM_PlainPrefixSearch(benchmark::State& state) {
  win::headless::HeadlessScope screen;
  const std::vector<String> items = searchBenchItems();
  const std::vector<String>& keys = searchBenchKeys();
  int found = 0;
  for (auto _ : state) {
    for (const String& key : keys) {
      const String wanted = rtl::AnsiUpperCase(key);
      for (int i = 0; i < int(items.size()); ++i) {
        const String& item = items[size_t(i)];
        // The length test comes first, so an item shorter than the key is passed over without the
        // upper-casing.
        if (item.size() >= key.size() && rtl::AnsiUpperCase(item.substr(0, key.size())) == wanted) {
          found += i;
          break;
        }
      }
    }
  }
  benchmark::DoNotOptimize(found);
  // Inverted like ms_per_frame, but counted per key: 100 iterations of 15 keys in 0.003 s give
  // 0.0015 / 0.003 = 0.5, inverted 2 us.
  state.counters["us_per_key"] = benchmark::Counter(double(state.iterations() * keys.size()) / 1e6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainPrefixSearch)->Unit(benchmark::kMillisecond);

void BM_LookupIncrementalSearch(benchmark::State& state) {
  TextBenchEnvironment env;
  std::unique_ptr<TextBenchEdit> edit(rtl::Create<TextBenchEdit>(nullptr));
  auto* properties = static_cast<editors::TcxTextEditProperties*>(edit->ActiveProperties());
  for (const String& item : searchBenchItems()) properties->LookupItems()->Add(item);
  // Works on the edit through a plain pointer. Declared after it, the lookup is destroyed first,
  // and both go before env stops the units.
  editors::TcxCustomTextEditLookupData lookup(edit.get());
  const std::vector<String>& keys = searchBenchKeys();
  int found = 0;
  for (auto _ : state) {
    for (const String& key : keys) {
      // A fresh copy of the key and an empty tail for each call, so nothing Locate leaves in them
      // reaches the next key.
      String text = key, tail;
      if (lookup.Locate(text, tail, false)) found += lookup.CurrentKey();
    }
  }
  benchmark::DoNotOptimize(found);
  state.counters["us_per_key"] = benchmark::Counter(double(state.iterations() * keys.size()) / 1e6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookupIncrementalSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // In each pair the floor comes first and the measured bench second, spelled like the functions
  // registered above.
  return bench::RunWithRatios(argc, argv,
                              {{"600 text cells vs bare", "BM_BareTextCells", "BM_TextEditCells"},
                               {"search 50,000 items vs loop", "BM_PlainPrefixSearch", "BM_LookupIncrementalSearch"}});
}
