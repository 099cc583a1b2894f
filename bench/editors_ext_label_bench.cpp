// A label cell with an extrude effect of depth 50 (50 copies of the text a
// pixel apart, then the text): its repaint through the cell cache, and a
// repaint after a new layout (the cache drawn again), against the plain
// way to draw the same picture: 51 DrawTextW calls of the same text, font
// and rectangle on the same surface. Microseconds per paint; the ratio
// line shows the floor's time over each side's (the cached repaint should
// be well above 1, the full one near it).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ratio_report.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxLabel.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/bitmap.h"
#include "platform/win/headless.h"

namespace {

// One label cell is painted on an off-screen bitmap in three ways: by direct DrawTextW calls, from
// a view info laid out once, and from a view info laid out anew before each paint. The shared
// environment holds the canvas, style and label properties, and its Layout fills a view info that
// the benchmark then paints. The library's units must run for as long as those objects live, so
// the environment starts them first and stops them last.
constexpr int kLabelBenchDepth = 50;
// The cell is 400 x 80, which leaves a 10-pixel margin on each side of the 420 x 100 bitmap.
const ui::TRect kLabelBenchCell{10, 10, 410, 90};
constexpr const char16_t* kLabelBenchText = u"Abastecimentos integrados";

struct LabelBenchEnvironment {
  win::headless::HeadlessScope screen;
  ui::TBitmap surface;
  std::unique_ptr<core::TcxCanvas> canvas;
  rtl::TObject* properties = nullptr;
  std::unique_ptr<editors_ext::TcxLabelEditStyle> style;

  LabelBenchEnvironment() {
    // These units are started one by one, before the editors_ext list; the destructor stops them
    // in exactly the opposite order.
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    surface.SetPixelFormat(ui::pf32bit);
    surface.SetSize(420, 100);
    canvas = std::make_unique<core::TcxCanvas>(surface.Canvas());
    style = std::make_unique<editors_ext::TcxLabelEditStyle>(nullptr, false);
    style->GetFont()->SetName(u"DejaVu Sans");
    // A negative height sets the character height, 20 pixels here, rather than the height of the
    // whole line cell.
    style->GetFont()->SetHeight(-20);
    auto* p = rtl::Create<editors_ext::TcxLabelProperties>(nullptr);
    p->SetLabelEffect(editors_ext::TcxLabelEffect::cxleExtrude);
    p->SetDepth(kLabelBenchDepth);
    p->SetShadowedColor(ui::clGray);
    properties = p;
  }
  ~LabelBenchEnvironment() {
    // Properties, style and canvas are released while the units are still running.
    properties->Free();
    style.reset();
    canvas.reset();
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
  // The cast holds because the constructor stores nothing but a TcxLabelProperties in this
  // pointer.
  editors_ext::TcxLabelProperties* Properties() { return static_cast<editors_ext::TcxLabelProperties*>(properties); }
  // Lays the cell out and paints it once.
  void Layout(editors_ext::TcxCustomLabelViewInfo& vi) {
    // The view data lives only for this call, while the caller's view info keeps the result.
    // Painting is left to the caller, which calls Paint on that view info afterwards.
    std::unique_ptr<editors::TcxCustomEditViewData> data(Properties()->CreateViewData(style.get(), true));
    data->EditValueToDrawValue(rtl::Variant(rtl::String(kLabelBenchText)), &vi);
    data->Calculate(canvas.get(), kLabelBenchCell, lookandfeel::cxInvisiblePoint,
                    lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
  }
};

LabelBenchEnvironment& labelBenchEnvironment() {
  static LabelBenchEnvironment env;
  return env;
}

void BM_LabelFloorDrawText(benchmark::State& state) {
  LabelBenchEnvironment& env = labelBenchEnvironment();
  const rtl::String text = kLabelBenchText;
  for (auto _ : state) {
    env.canvas->FillRect(kLabelBenchCell, ui::clWindow);
    env.canvas->SetFont(env.style->GetFont());
    const gdi::HDC dc = env.canvas->Handle();
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    // Counting down draws the farthest copy first and the black text last, on top. At i = 50 the
    // copy starts at (60, 60), at i = 0 at (10, 10), which makes 51 calls.
    for (int i = kLabelBenchDepth; i >= 0; --i) {
      gdi::SetTextColor(dc, i == 0 ? gdi::RGB(0, 0, 0) : gdi::RGB(128, 128, 128));
      // Only the left and top edges move, so the rectangle shrinks as i grows: at i = 50 it is 350
      // x 30, still ending at the cell's corner.
      gdi::RECT r{kLabelBenchCell.left + i, kLabelBenchCell.top + i, kLabelBenchCell.right, kLabelBenchCell.bottom};
      gdi::DrawTextW(dc, text.c_str(), int(text.size()), &r, gdi::DT_LEFT | gdi::DT_TOP | gdi::DT_NOPREFIX);
    }
  }
}
BENCHMARK(BM_LabelFloorDrawText)->Unit(benchmark::kMicrosecond);

void BM_LabelCachedRepaint(benchmark::State& state) {
  LabelBenchEnvironment& env = labelBenchEnvironment();
  editors_ext::TcxCustomLabelViewInfo vi;
  env.Layout(vi);
  // This first paint fills the cache outside the timed loop, and the count taken after it is the
  // baseline for the check at the end.
  vi.Paint(env.canvas.get());
  const int drawn = vi.CacheDrawCount();
  for (auto _ : state) vi.Paint(env.canvas.get());
  // A higher count means that some timed paint redrew the cache, so the run is reported as an
  // error instead of passing for a cached time.
  if (vi.CacheDrawCount() != drawn) state.SkipWithError("the cache was drawn again for an unchanged cell");
}
BENCHMARK(BM_LabelCachedRepaint)->Unit(benchmark::kMicrosecond);

// Layout runs inside the timed loop on the same view info, so creating the view data and
// calculating the cell are part of the measured time.
void BM_LabelLayoutAndPaint(benchmark::State& state) {
  LabelBenchEnvironment& env = labelBenchEnvironment();
  editors_ext::TcxCustomLabelViewInfo vi;
  for (auto _ : state) {
    env.Layout(vi);
    vi.Paint(env.canvas.get());
  }
}
BENCHMARK(BM_LabelLayoutAndPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

// Both ratios use the same floor. The names must match the benchmark functions, and the 50 and 51
// in the titles have to be changed by hand along with kLabelBenchDepth.
int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"depth-50 label, cached repaint vs 51 DrawTextW", "BM_LabelFloorDrawText",
                                "BM_LabelCachedRepaint"},
                               {"depth-50 label, layout and paint vs 51 DrawTextW", "BM_LabelFloorDrawText",
                                "BM_LabelLayoutAndPaint"}});
}
