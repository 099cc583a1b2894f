// The banded view painting the main window's screen: five root bands (band
// headers two lines high) over its twelve columns, 55 rows of 2,000 unbound
// records from a fixed seed, UltraFlat, Verdana 11 px, on a 1280-wide
// headless site (1080 high, and as much higher as the band headers take)
// repainted through its window. The floor is the table view painting the
// same columns and rows on a site of its own in the same run:
// what the bands add is their headers, the band-by-band cell order and the
// clip juggling of fixed bands. Three cases: the table view (floor), the
// banded view as the main window has it, and the banded view with its first
// band fixed left and its last fixed right. A case fails when the view
// painted fewer cells than the table view.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/grid_scene.h"
#include "bench/ratio_report.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"

namespace {

constexpr int kRecords = 2000;

struct Field {
  const char* caption;
  int band;
  int width;
};
// The main window's columns in their bands.
constexpr Field kFields[] = {{"Empresa", 0, 80},          {"Etapa", 0, 100},         {"Quelora Id", 1, 90},
                             {"Data Inicio", 1, 160},     {"Data Fim", 1, 160},      {"Ano", 2, 60},
                             {"Número", 2, 80},           {"KM", 3, 70},             {"Quantidade (Lt)", 3, 110},
                             {"Placa", 3, 110},           {"Data Integração", 4, 160}, {"Log Integração", 4, 500}};
constexpr const char* kBands[] = {"Status Integração", "Integração", "Requisição", "Abastecimento", ""};

void startUnits() {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    gridviews::cxGridTableViewUnitStart();
    gridviews::cxGridBandedTableViewUnitStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)started;
}

void fill(data::TcxCustomDataController* ADataController) {
  static const char* const stages[] = {"Importado", "Requisição criada", "Erro", "Pendente"};
  static const char* const plates[] = {"ABC1D23", "QWE4R56", "ZXC7V89", "RTY2U34", "FGH5J67"};
  std::mt19937 random(65);
  ADataController->BeginUpdate();
  ADataController->SetRecordCount(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    const unsigned v = random();
    for (int c = 0; c < static_cast<int>(std::size(kFields)); ++c) {
      switch (c) {
        case 1: ADataController->SetValue(r, c, rtl::Variant(rtl::S(stages[v % 4]))); break;
        case 9: ADataController->SetValue(r, c, rtl::Variant(rtl::S(plates[v % 5]))); break;
        case 11: ADataController->SetValue(r, c, rtl::Variant(rtl::S((v % 3) ? "" : "Timeout ao consultar a API"))); break;
        default: ADataController->SetValue(r, c, rtl::Variant(static_cast<int>((v >> c) % 100000))); break;
      }
    }
  }
  ADataController->EndUpdate();
}

template <class Column>
void setUp(Column* AColumn, const Field& AField) {
  AColumn->SetCaption(rtl::S(AField.caption));
  AColumn->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  AColumn->SetWidth(AField.width);
}

// One view on a grid on a form of its own.
struct Scene {
  explicit Scene(bool ABanded, bool AFixed) {
    startUnits();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 1320, 1120);
    form->Show();
    grid = bench::MakeUltraFlatGrid(form.get(), 1280, 1080);
    if (ABanded) {
      auto* banded = grid->CreateView<gridviews::TcxGridBandedTableView>();
      std::vector<gridviews::TcxGridBand*> bands;
      for (const char* caption : kBands) {
        bands.push_back(banded->Bands()->Add());
        bands.back()->SetCaption(rtl::S(caption));
      }
      if (AFixed) {
        bands.front()->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft);
        bands.back()->SetFixedKind(gridviews::TcxGridBandFixedKind::fkRight);
        bands.back()->SetWidth(300);
      }
      for (const Field& f : kFields) {
        gridviews::TcxGridBandedColumn* column = banded->CreateColumn();
        setUp(column, f);
        column->Position()->SetBandIndex(bands[static_cast<size_t>(f.band)]->Index());
      }
      banded->OptionsView()->SetBandHeaderLineCount(2);
      banded->OptionsView()->SetFixedBandSeparatorWidth(AFixed ? 2 : 0);
      view = banded;
    } else {
      view = grid->CreateView<gridviews::TcxGridTableView>();
      for (const Field& f : kFields) setUp(view->CreateColumn(), f);
    }
    view->OptionsView()->SetGroupByBox(false);
    fill(view->DataController());
    grid->Levels()->Add()->SetGridView(view);
    win::headless::ProcessMessages();
    info()->Recalculate();
  }
  // As many rows as the other scene: the site grows by the difference of
  // the header heights.
  void matchRows(Scene& AOther) {
    const int delta = info()->HeaderViewInfo()->Height() - AOther.info()->HeaderViewInfo()->Height();
    grid->SetBounds(0, 0, 1280, 1080 + delta);
    win::headless::ProcessMessages();
    info()->Recalculate();
  }
  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }
  int rows() { return info()->RecordsViewInfo()->Count(); }
  int paintedCells() {
    int count = 0;
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        for (int c = 0; c < row->CellViewInfoCount(); ++c)
          if (row->InternalCellViewInfos(c) && row->InternalCellViewInfos(c)->Calculated()) ++count;
    return count;
  }
  void frame() {
    view->Site()->Invalidate();
    win::UpdateWindow(view->Site()->Handle());
  }
  std::unique_ptr<ui::TForm> form;
  grid::TcxGrid* grid = nullptr;
  gridviews::TcxGridTableView* view = nullptr;
};

Scene& tableScene() {
  static Scene scene(false, false);
  return scene;
}
Scene& bandedScene() {
  static Scene scene = [] {
    Scene s(true, false);
    s.matchRows(tableScene());
    return s;
  }();
  return scene;
}
Scene& fixedScene() {
  static Scene scene = [] {
    Scene s(true, true);
    s.matchRows(tableScene());
    return s;
  }();
  return scene;
}

void run(benchmark::State& state, Scene& AScene) {
  const int floorCells = tableScene().paintedCells();
  for (auto _ : state) AScene.frame();
  const int cells = AScene.paintedCells();
  if (cells < floorCells) {
    state.SkipWithError("the view painted fewer cells than the table view");
    return;
  }
  state.counters["rows"] = AScene.rows();
  state.counters["cells"] = cells;
  state.counters["us_per_cell"] =
      benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TableFrameFloor(benchmark::State& state) { run(state, tableScene()); }
BENCHMARK(BM_TableFrameFloor)->Unit(benchmark::kMillisecond);

void BM_BandedFrame(benchmark::State& state) { run(state, bandedScene()); }
BENCHMARK(BM_BandedFrame)->Unit(benchmark::kMillisecond);

void BM_FixedBandsFrame(benchmark::State& state) { run(state, fixedScene()); }
BENCHMARK(BM_FixedBandsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"banded frame vs table frame (x_table)", "BM_TableFrameFloor", "BM_BandedFrame"},
                               {"fixed bands vs banded frame (x_banded)", "BM_BandedFrame", "BM_FixedBandsFrame"}});
}
