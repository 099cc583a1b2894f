// Wrapped text rows as a memo paints them (word and character breaks, edit
// control rows, top aligned, the rows that show): a 1,000,000-character line
// without spaces against the same text with a space every 8 characters, on
// a 400 x 300 surface; ms per paint. The spaced line is the floor: breaking
// a word wider than the row must cost about what breaking at spaces does
// (target: within 2x). A measuring pass of a 100,000-character line (all its
// rows laid out, as an automatic height asks) is reported the same way.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_report.h"
#include "lib/core/cxTextOut.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/graphics.h"

namespace {

constexpr int kRowsBenchLength = 1000000;
constexpr int kRowsBenchMeasureLength = 100000;
constexpr int kRowsBenchWidth = 400;
constexpr int kRowsBenchHeight = 300;
constexpr unsigned kRowsBenchFlags =
    core::CXTO_WORDBREAK | core::CXTO_CHARBREAK | core::CXTO_EDITCONTROL | core::CXTO_LEFT | core::CXTO_TOP;

std::u16string rowsBenchText(int ALength, bool ASpaces) {
  std::u16string s(size_t(ALength), u'x');
  for (int i = 0; i < ALength; ++i) s[size_t(i)] = ASpaces && i % 8 == 7 ? u' ' : char16_t(u'a' + i % 26);
  return s;
}

// A memory DC over a 32-bit bitmap with an 8-point sans face.
struct RowsBenchSurface {
  gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP bmp;
  gdi::HFONT font;
  gdi::HGDIOBJ oldBmp, oldFont;
  RowsBenchSurface() {
    bmp = gdi::CreateBitmap(kRowsBenchWidth, kRowsBenchHeight, 1, 32, nullptr);
    oldBmp = gdi::SelectObject(dc, bmp);
    gdi::LOGFONTW lf;
    lf.lfHeight = -11;
    const char16_t face[] = u"DejaVu Sans";
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
    font = gdi::CreateFontIndirectW(&lf);
    oldFont = gdi::SelectObject(dc, font);
  }
  ~RowsBenchSurface() {
    gdi::SelectObject(dc, oldFont);
    gdi::SelectObject(dc, oldBmp);
    gdi::DeleteObject(font);
    gdi::DeleteObject(bmp);
    gdi::DeleteDC(dc);
  }
};

void rowsBenchPaint(benchmark::State& state, bool ASpaces) {
  const std::u16string text = rowsBenchText(kRowsBenchLength, ASpaces);
  RowsBenchSurface s;
  int rows = 0;
  for (auto _ : state) {
    core::TRect r{0, 0, kRowsBenchWidth, kRowsBenchHeight};
    rows = core::cxTextOut(s.dc, text, r, kRowsBenchFlags, 0, 0, nullptr, ui::clDefault, ui::clDefault);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}

void BM_Baseline_PaintSpacedLine(benchmark::State& state) { rowsBenchPaint(state, true); }
void BM_PaintLineWithoutSpaces(benchmark::State& state) { rowsBenchPaint(state, false); }

void rowsBenchMeasure(benchmark::State& state, bool ASpaces) {
  const std::u16string text = rowsBenchText(kRowsBenchMeasureLength, ASpaces);
  RowsBenchSurface s;
  int rows = 0;
  for (auto _ : state) {
    core::TRect r{0, 0, kRowsBenchWidth, 0};
    rows = core::cxTextOut(s.dc, text, r, kRowsBenchFlags | core::CXTO_CALCROWCOUNT, 0, 0, nullptr, ui::clDefault,
                           ui::clDefault);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}

void BM_Baseline_MeasureSpacedLine(benchmark::State& state) { rowsBenchMeasure(state, true); }
void BM_MeasureLineWithoutSpaces(benchmark::State& state) { rowsBenchMeasure(state, false); }

}  // namespace

BENCHMARK(BM_Baseline_PaintSpacedLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLineWithoutSpaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_MeasureSpacedLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLineWithoutSpaces)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"paint 1,000,000 unbroken", "BM_Baseline_PaintSpacedLine", "BM_PaintLineWithoutSpaces"},
       {"measure 100,000 unbroken", "BM_Baseline_MeasureSpacedLine", "BM_MeasureLineWithoutSpaces"}});
}
