// The table view painting over the main window's twelve fields and widths
// with 1,000,000 unbound records from a fixed seed, UltraFlat, Verdana
// 11 px, on a 1920 x 1080 headless site, the site repainted through its
// window. Three cases, each after its own floor in the same run: a full
// frame; a one-page scroll from random tops (page step, layout, repaint);
// one column made 8 px wider through ForceWidth (layout, repaint). A floor
// draws the same frame with plain platform calls from the same texts kept
// in plain vectors: row backgrounds, each visible cell's text clipped to its
// cell in the same font, the header cells through the same painter call,
// the grid lines in one poly-polyline; column offsets by a prefix sum. The
// page scroll's floor reads the new page's display texts from the data
// controller in its timed part, as the view has to.
// Counters: cells painted, microseconds per cell, and Qt's time per cell
// over ours (Qt 6's QTableView took 6.0 ms for a warm 1080p frame of 144
// cells and 5.1 ms for a page scroll on the reference machine). A case
// fails when the view painted other rows or fewer cells than its floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/grid_scene.h"
#include "bench/ratio_report.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/colors.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"

namespace {

constexpr int kRecords = 1000000;
constexpr double kQtMicrosecondsPerCell = 6000.0 / 144.0;
constexpr double kQtPageMicrosecondsPerCell = 5100.0 / 144.0;
constexpr int kRandomTops = 32;

enum Kind { kInt, kFloat, kText, kDate };
struct Field {
  const char* caption;
  int width;
  Kind kind;
};
// The main window's columns, in band order.
constexpr Field kFields[] = {{"Empresa", 80, kInt},          {"Etapa", 100, kText},
                             {"Quelora Id", 90, kInt},       {"Data Inicio", 160, kDate},
                             {"Data Fim", 160, kDate},       {"Ano", 60, kInt},
                             {"Número", 80, kInt},           {"KM", 70, kInt},
                             {"Quantidade (Lt)", 110, kFloat}, {"Placa", 110, kText},
                             {"Data Integração", 160, kDate}, {"Log Integração", 500, kText}};
constexpr int kFieldCount = static_cast<int>(std::size(kFields));

data::TcxValueTypeClass valueType(Kind AKind) {
  switch (AKind) {
    case kInt: return data::TcxIntegerValueType::Instance();
    case kFloat: return data::TcxFloatValueType::Instance();
    case kText: return data::TcxStringValueType::Instance();
    default: return data::TcxDateTimeValueType::Instance();
  }
}

struct World {
  World() {
    static win::headless::HeadlessScope screen;
    static bool started = [] {
      lookandfeel::cxLookAndFeelPaintersUnitStart();
      lookandfeel::cxLookAndFeelsUnitStart();
      grid::cxGridUnitsStart();
      gridviews::cxGridTableViewUnitStart();
      ui::Application->Initialize();
      return true;
    }();
    (void)started;
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 1960, 1160);
    form->Show();
    grid = bench::MakeUltraFlatGrid(form.get(), 1920, 1080);
    view = grid->CreateView<gridviews::TcxGridTableView>();
    view->OptionsView()->SetGroupByBox(false);
    for (const Field& f : kFields) {
      gridviews::TcxGridColumn* column = view->CreateColumn();
      column->SetCaption(rtl::S(f.caption));
      column->DataBinding()->SetValueTypeClass(valueType(f.kind));
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      column->SetWidth(f.width);
    }
    static const char* const stages[] = {"Importado", "Requisição criada", "Erro", "Pendente"};
    static const char* const plates[] = {"ABC1D23", "QWE4R56", "ZXC7V89", "RTY2U34", "FGH5J67"};
    static const char* const logs[] = {"", "Timeout ao consultar a API", "Requisição 4471 criada",
                                       "Veículo sem centro de custo"};
    std::mt19937 random(64);
    auto* dc = view->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(kRecords);
    const double day = rtl::EncodeDate(2024, 1, 1);
    for (int r = 0; r < kRecords; ++r) {
      const unsigned v = random();
      dc->SetValue(r, 0, rtl::Variant(static_cast<int>(1 + v % 9)));
      dc->SetValue(r, 1, rtl::Variant(rtl::S(stages[v % 4])));
      dc->SetValue(r, 2, rtl::Variant(static_cast<int>(100000 + r)));
      dc->SetValue(r, 3, rtl::VarFromDateTime(day + (v % 700) + (v % 1440) / 1440.0));
      dc->SetValue(r, 4, rtl::VarFromDateTime(day + (v % 700) + 0.5));
      dc->SetValue(r, 5, rtl::Variant(static_cast<int>(2024 + v % 2)));
      dc->SetValue(r, 6, rtl::Variant(static_cast<int>(v % 5000)));
      dc->SetValue(r, 7, rtl::Variant(static_cast<int>(v % 300000)));
      dc->SetValue(r, 8, rtl::Variant((v % 100000) / 100.0));
      dc->SetValue(r, 9, rtl::Variant(rtl::S(plates[v % 5])));
      dc->SetValue(r, 10, rtl::VarFromDateTime(day + (v % 700) + 0.75));
      dc->SetValue(r, 11, rtl::Variant(rtl::S(logs[(v >> 8) % 4])));
    }
    dc->EndUpdate();
    grid->Levels()->Add()->SetGridView(view);
    win::headless::ProcessMessages();
    info()->Recalculate();
  }
  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }
  win::HWND site() { return view->Site()->Handle(); }
  // The data cells the rows on screen hold.
  int paintedCells() {
    int count = 0;
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        for (int c = 0; c < row->CellViewInfoCount(); ++c)
          if (row->InternalCellViewInfos(c) && row->InternalCellViewInfos(c)->Calculated()) ++count;
    return count;
  }
  std::unique_ptr<ui::TForm> form;
  grid::TcxGrid* grid = nullptr;
  gridviews::TcxGridTableView* view = nullptr;
};

World& world() {
  static World w;
  return w;
}

// The same frame straight through the platform.
class Floor {
 public:
  explicit Floor(World& AWorld) : world_(AWorld) {
    gridviews::TcxGridTableViewInfo* info = AWorld.info();
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    gridviews::TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
    left_ = header->Bounds.left;
    headerBounds_ = header->Bounds;
    offsets_.push_back(left_);
    for (int c = 0; c < header->Count(); ++c) {
      offsets_.push_back(offsets_.back() + header->Items(c)->Bounds.right - header->Items(c)->Bounds.left);
      captions_.push_back(header->Items(c)->Text());
    }
    for (int c = 0; c < header->Count(); ++c) widths_.push_back(offsets_[static_cast<size_t>(c) + 1] - offsets_[static_cast<size_t>(c)]);
    for (int i = 0; i < rows->Count(); ++i) {
      grid::TcxCustomGridRecordViewInfo* row = rows->Items(i);
      if (!row || !row->Calculated()) continue;
      tops_.push_back(row->Bounds.top);
      bottoms_.push_back(row->Bounds.bottom);
    }
    texts_ = pageTexts(AWorld.view->Controller()->TopRecordIndex());
    clientRight_ = info->Bounds.right;
    clientBottom_ = info->Bounds.bottom;
    background_ = ui::ColorToRGB(info->GetBackgroundColor());
    rowColor_ = ui::ColorToRGB(ui::clWindow);
    lineColor_ = ui::ColorToRGB(info->GridLineColor());
    core::TcxViewParams params;
    AWorld.view->Styles()->GetDataCellParams(nullptr, nullptr, params);
    font_ = params.Font ? params.Font->Handle() : nullptr;
    header->Items(0)->CalculateParams();
    headerFont_ = header->Items(0)->Params.Font;
    headerColor_ = header->Items(0)->Params.Color;
    headerTextColor_ = header->Items(0)->Params.TextColor;
  }
  int cells() const { return static_cast<int>(texts_.size()); }
  int rowCount() const { return static_cast<int>(tops_.size()); }
  // The texts of the rows from record ATop on, as the view formats them.
  std::vector<rtl::String> pageTexts(int ATop) {
    auto* dc = world_.view->DataController();
    std::vector<rtl::String> texts;
    for (size_t i = 0; i < tops_.size(); ++i)
      for (int c = 0; c < kFieldCount; ++c) texts.push_back(dc->GetDisplayText(ATop + static_cast<int>(i), c));
    return texts;
  }
  // The rows from record ATop on read into the frame's texts, as a page
  // step must read them: each cell's display text from the data controller.
  void readPage(int ATop) {
    auto* dc = world_.view->DataController();
    size_t t = 0;
    for (size_t i = 0; i < tops_.size(); ++i)
      for (int c = 0; c < kFieldCount; ++c, ++t) texts_[t] = dc->GetDisplayText(ATop + static_cast<int>(i), c);
  }
  // Column AIndex ADelta pixels wider; the offsets follow by a prefix sum.
  void widen(int AIndex, int ADelta) {
    widths_[static_cast<size_t>(AIndex)] += ADelta;
    for (size_t c = 0; c < widths_.size(); ++c) offsets_[c + 1] = offsets_[c] + widths_[c];
  }
  void frame() {
    core::TcxCanvas* canvas = world_.info()->GetCanvas();
    gdi::HDC dc = canvas->Handle();
    fill(dc, gdi::RECT{0, 0, clientRight_, clientBottom_}, background_);
    lookandfeel::TcxCustomLookAndFeelPainter* painter = world_.view->LookAndFeelPainter();
    for (size_t c = 0; c < captions_.size(); ++c) {
      const ui::TRect r{offsets_[c], headerBounds_.top, offsets_[c + 1], headerBounds_.bottom};
      painter->DrawHeader(canvas, r, r, lookandfeel::TcxNeighbors{}, core::cxBordersAll,
                          lookandfeel::TcxButtonState::cxbsNormal, ui::TAlignment::taLeftJustify, core::vaCenter,
                          false, false, captions_[c], headerFont_, headerTextColor_, headerColor_);
    }
    const gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font_);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, 0);
    std::vector<gdi::POINT> points;
    std::vector<gdi::DWORD> counts;
    size_t t = 0;
    for (size_t r = 0; r < tops_.size(); ++r) {
      fill(dc, gdi::RECT{left_, tops_[r], offsets_.back(), bottoms_[r]}, rowColor_);
      for (int c = 0; c < kFieldCount; ++c, ++t) {
        gdi::RECT text{offsets_[static_cast<size_t>(c)] + 2, tops_[r] + 1, offsets_[static_cast<size_t>(c) + 1] - 3,
                       bottoms_[r] - 2};
        const rtl::String& value = texts_[t];
        gdi::DrawTextW(dc, value.data(), static_cast<int>(value.size()), &text,
                       gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS);
        const int right = offsets_[static_cast<size_t>(c) + 1] - 1;
        points.push_back({right, tops_[r]});
        points.push_back({right, bottoms_[r]});
        points.push_back({offsets_[static_cast<size_t>(c)], bottoms_[r] - 1});
        points.push_back({right + 1, bottoms_[r] - 1});
        counts.push_back(2);
        counts.push_back(2);
      }
    }
    gdi::SelectObject(dc, oldFont);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, lineColor_);
    const gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    gdi::PolyPolyline(dc, points.data(), counts.data(), static_cast<gdi::DWORD>(counts.size()));
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
  }

 private:
  void fill(gdi::HDC ADC, const gdi::RECT& R, gdi::COLORREF AColor) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(AColor);
    gdi::FillRect(ADC, &R, brush);
    gdi::DeleteObject(brush);
  }
  World& world_;
  int left_ = 0;
  ui::TRect headerBounds_{};
  std::vector<int> offsets_;
  std::vector<rtl::String> captions_;
  std::vector<int> widths_;
  std::vector<int> tops_;
  std::vector<int> bottoms_;
  std::vector<rtl::String> texts_;
  int clientRight_ = 0;
  int clientBottom_ = 0;
  gdi::COLORREF background_ = 0;
  gdi::COLORREF rowColor_ = 0;
  gdi::COLORREF lineColor_ = 0;
  gdi::HFONT font_ = nullptr;
  ui::TFont* headerFont_ = nullptr;
  ui::TColor headerColor_ = ui::clDefault;
  ui::TColor headerTextColor_ = ui::clDefault;
};

int floorCells = 0;

void BM_FullFrameFloor(benchmark::State& state) {
  World& w = world();
  Floor floor(w);
  floorCells = floor.cells();
  for (auto _ : state) floor.frame();
  state.counters["cells"] = floor.cells();
  state.counters["us_per_cell"] = benchmark::Counter(floor.cells(), benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullFrameFloor)->Unit(benchmark::kMillisecond);

void BM_FullFrame(benchmark::State& state) {
  World& w = world();
  if (floorCells == 0) floorCells = Floor(w).cells();
  for (auto _ : state) {
    w.view->Site()->Invalidate();
    win::UpdateWindow(w.site());
  }
  const int cells = w.paintedCells();
  if (cells < floorCells) {
    state.SkipWithError("the view painted fewer cells than the floor");
    return;
  }
  state.counters["cells"] = cells;
  state.counters["us_per_cell"] =
      benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Filled in per run by the reporter's ratio; here the Qt comparison.
  state.counters["x_qt"] = benchmark::Counter(kQtMicrosecondsPerCell * 1e-6 * cells,
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// Random tops from a fixed seed, each leaving a whole page below it.
std::vector<int> randomTops(int APageRows) {
  std::mt19937 random(63);
  std::vector<int> tops;
  for (int i = 0; i < kRandomTops; ++i) tops.push_back(static_cast<int>(random() % (kRecords - 2 * APageRows)));
  return tops;
}

void setCellCounters(benchmark::State& state, int ACells, double AQtMicrosecondsPerCell) {
  state.counters["cells"] = ACells;
  state.counters["us_per_cell"] =
      benchmark::Counter(ACells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["x_qt"] =
      benchmark::Counter(AQtMicrosecondsPerCell * 1e-6 * ACells, benchmark::Counter::kIsIterationInvariantRate);
}

// The view's page: back at the top when the case ends.
void showTop(World& AWorld, int ATop) {
  AWorld.view->Controller()->SetTopRecordIndex(ATop);
  win::headless::ProcessMessages();
  win::UpdateWindow(AWorld.site());
}

// How far the view's page step moves the top.
int pageStep(World& AWorld) {
  showTop(AWorld, 0);
  AWorld.view->Controller()->ShowNextPage();
  win::headless::ProcessMessages();
  const int step = AWorld.view->Controller()->TopRecordIndex();
  showTop(AWorld, 0);
  return step;
}

int pageFloorCells = 0;

// The timed steps of the page scroll, apart so that callgrind can count them
// alone (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*pageScrollStep*' --toggle-collect='*pageScrollFloorStep*').
[[gnu::noinline]] void pageScrollFloorStep(Floor& AFloor, int ATop) {
  AFloor.readPage(ATop);
  AFloor.frame();
}

[[gnu::noinline]] void pageScrollStep(World& AWorld) {
  AWorld.view->Controller()->ShowNextPage();
  win::headless::ProcessMessages();
  win::UpdateWindow(AWorld.site());
}

void BM_PageScrollFloor(benchmark::State& state) {
  World& w = world();
  const int step = pageStep(w);
  Floor floor(w);
  const std::vector<int> tops = randomTops(floor.rowCount());
  pageFloorCells = floor.cells();
  size_t i = 0;
  for (auto _ : state) {
    // The page step: the next page's texts read, its rows at the positions
    // the row height gives.
    pageScrollFloorStep(floor, tops[i % tops.size()] + step);
    ++i;
  }
  setCellCounters(state, floor.cells(), kQtPageMicrosecondsPerCell);
}
BENCHMARK(BM_PageScrollFloor)->Unit(benchmark::kMillisecond);

void BM_PageScroll(benchmark::State& state) {
  World& w = world();
  const int step = pageStep(w);
  const std::vector<int> tops = randomTops(Floor(w).rowCount());
  size_t i = 0;
  int expectedTop = 0;
  for (auto _ : state) {
    state.PauseTiming();
    showTop(w, tops[i % tops.size()]);
    expectedTop = tops[i % tops.size()] + step;
    state.ResumeTiming();
    pageScrollStep(w);
    ++i;
  }
  const int cells = w.paintedCells();
  const int top = w.view->Controller()->TopRecordIndex();
  showTop(w, 0);
  if (top != expectedTop) {
    state.SkipWithError("the view showed other rows than the page after the top");
    return;
  }
  if (cells < pageFloorCells) {
    const std::string message = "the view painted " + std::to_string(cells) + " cells, fewer than the floor's " +
                                std::to_string(pageFloorCells);
    state.SkipWithError(message.c_str());
    return;
  }
  setCellCounters(state, cells, kQtPageMicrosecondsPerCell);
}
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMillisecond);

// The column between the dates, widened and narrowed by turns so that the
// frame stays the same size.
constexpr int kResizedColumn = 5;
constexpr int kResizeDelta = 8;
int resizeFloorCells = 0;

void BM_ColumnResizeFloor(benchmark::State& state) {
  World& w = world();
  showTop(w, 0);
  Floor floor(w);
  resizeFloorCells = floor.cells();
  int delta = kResizeDelta;
  for (auto _ : state) {
    floor.widen(kResizedColumn, delta);
    floor.frame();
    delta = -delta;
  }
  setCellCounters(state, floor.cells(), kQtMicrosecondsPerCell);
}
BENCHMARK(BM_ColumnResizeFloor)->Unit(benchmark::kMillisecond);

void BM_ColumnResize(benchmark::State& state) {
  World& w = world();
  showTop(w, 0);
  auto* column = w.view->VisibleColumns(kResizedColumn);
  const int start = w.info()->HeaderViewInfo()->Items(kResizedColumn)->GetWidth();
  int width = start;
  bool followed = true;
  for (auto _ : state) {
    width = width == start ? start + kResizeDelta : start;
    column->ForceWidth(width);
    win::headless::ProcessMessages();
    win::UpdateWindow(w.site());
    followed = followed && w.info()->HeaderViewInfo()->Items(kResizedColumn)->GetWidth() == width;
  }
  const int cells = w.paintedCells();
  const int top = w.view->Controller()->TopRecordIndex();
  column->ForceWidth(start);
  win::headless::ProcessMessages();
  if (!followed || top != 0) {
    state.SkipWithError("the view did not show the resized column over the same rows");
    return;
  }
  if (cells < resizeFloorCells) {
    state.SkipWithError("the view painted fewer cells than the floor");
    return;
  }
  setCellCounters(state, cells, kQtMicrosecondsPerCell);
}
BENCHMARK(BM_ColumnResize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"full frame vs bare (x_bare)", "BM_FullFrameFloor", "BM_FullFrame"},
                               {"page scroll vs bare (x_bare)", "BM_PageScrollFloor", "BM_PageScroll"},
                               {"column resize vs bare (x_bare)", "BM_ColumnResizeFloor", "BM_ColumnResize"}});
}
