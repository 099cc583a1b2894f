// The main window's own record grid: grdConsulta with viewConsulta, both
// made by the window's code, in grid mode over qryQuelora on the embedded
// database holding 1,000,000 staged rows in the window's first period (the
// week the start-up shows) and 1,000 in an earlier week. The window is
// headless at 1920 x 1080, logged in as the program's first show does.
//
// Three cases, each after its own floor in the same run: a full frame; a
// page down from random tops (the key through the grid's controller, the
// dataset's window moves, repaint); one column 8 px wider through
// ForceWidth (layout, repaint). A floor draws the same frame with plain
// platform calls: the background where no row lies, row backgrounds, each
// visible cell's display text clipped to its cell in the same font, the band
// and column headers through the same painter call, the grid lines in one
// poly-polyline, the navigator's buttons through the painter's button and
// glyph calls and its panel's text, column offsets by a prefix sum; the full
// frame and the resize from texts read once (the resize redraws, as the grid
// does, only the strip from the widened column's left edge rightwards, and
// the band headers from the left edge of the band that holds it), the
// page down from the page read out of the open query (MoveBy, the panel's
// "<record> de <count>" and the fields' display texts) in the timed part. A
// case fails when the grid
// painted other rows or fewer cells than its floor.
//
// Counters: cells painted, microseconds per cell, the measured side's time
// as a multiple of its floor's last run (x_bare), and Qt's time per cell
// over ours (x_qt; Qt 6's table took 6.0 ms for a warm 1080p frame of 144
// cells and 5.1 ms for a page). The report ends with floor/measured of the
// medians. PgDn and Ctrl+End are also timed at 1,000 and 1,000,000 rows, the
// keys through the grid's controller. Every case times only its own work:
// placing a random top, or going back to the first page, is not timed.
// At the query's source: a click on the KM header to the first sorted frame
// and a plate filter to its first frame, at 1,000 and 1,000,000 rows, and
// "Localizar" over 1,000,000 rows (with the process's peak memory), each
// against the bare driver running the same statement text and drawing its
// first page as the floor draws one. The frame's navigator and scroll bar
// tell the count: the floor counts with a plain count(*) of that text
// without its order once, untimed, and keeps it, as the program's readers
// keep the count of a statement already counted on files that did not
// change (every timed run repeats its statement on unchanged files). The
// bare driver opens the files as the program's readers do and keeps its
// statements prepared; each of these floors runs once untimed first, as the
// grid's first timed run follows it warm.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <stdlib.h>
#include <time.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/short_mode.h"
#include "app/forms/program.h"
#include "app/forms/uPrincipal.h"
#include "app/run/U_Global_Library.h"
#include "app/run/config.h"
#include "app/run/udmPrincipal.h"
#include "app/run/untThreadClass.h"
#include "bench/ratio_report.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/rtl.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "tests/support/demo_config.h"
#include "tests/support/locale_scope.h"

namespace {

namespace fs = std::filesystem;
using rtl::String;

// The big week holds ids 1 .. kBigRows, the small one the next kSmallRows;
// the query lists a week newest first, so record number n of the big week
// is id kBigRows + 1 - n.
// 20,000 in the short mode (bench/short_mode.h).
const int kBigRows = bench::Sized(1000000, 20000);
constexpr int kSmallRows = 1000;
constexpr int kOrderBase = 7000000;  // order_id = kOrderBase + id
// 2026-06-22 08:00:00 UTC: the start-up shows 2026-06-15 .. 2026-06-22.
constexpr rtl::Int64 kNowUnixMs = 1782115200000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kQtMicrosecondsPerCell = 6000.0 / 144.0;
constexpr double kQtPageMicrosecondsPerCell = 5100.0 / 144.0;
constexpr int kRandomTops = 32;

void writeFile(const fs::path& AFile, const std::string& AText) {
  fs::create_directories(AFile.parent_path());
  std::ofstream out(AFile, std::ios::binary);
  out << AText;
  if (!out) {
    std::fprintf(stderr, "app_grid_bench: cannot write %s\n", AFile.c_str());
    std::abort();
  }
}

void check(sqlite3* ADb, int ACode, const char* AWhat) {
  if (ACode == SQLITE_OK || ACode == SQLITE_DONE || ACode == SQLITE_ROW) return;
  std::fprintf(stderr, "app_grid_bench: %s: %s\n", AWhat, sqlite3_errmsg(ADb));
  std::abort();
}

// "yyyy-mm-dd hh:nn:ss" of ASeconds after midnight of day ADay of 2026-AMonth
// (the staged weeks stay inside their month).
std::string stamp(int AMonth, int ADay, int ASeconds) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-%02d-%02d %02d:%02d:%02d", AMonth, ADay + ASeconds / 86400,
                ASeconds % 86400 / 3600, ASeconds % 3600 / 60, ASeconds % 60);
  return text;
}

// The staged rows, straight into the schema's file in one transaction with
// one prepared insert: the big week from 2026-06-15, one row every 0.6 s,
// the small week from 2026-05-04, one every 10 minutes; all without error.
void stageRows(const fs::path& AFolder) {
  sqlite3* db = nullptr;
  check(db, sqlite3_open((AFolder / "vorna_mat.db").c_str(), &db), "open vorna_mat.db");
  check(db, sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), "begin");
  sqlite3_stmt* st = nullptr;
  check(db,
        sqlite3_prepare_v2(db,
                           "insert into quelora (id_quelora, order_id, status_integracao, data_processamento, "
                           "data_inicio, data_fim, codigo_empresa, quantidade, km, placa, codigo_material, "
                           "erro_integracao, log_erro_integracao, id_requisicao, ano_requisicao, "
                           "numero_requisicao) values (?1, ?2, ?3, ?4, ?5, ?6, 17, ?7, ?8, ?9, 50012, 0, ?10, "
                           "?1, 2026, ?11)",
                           -1, &st, nullptr),
        "prepare");
  static const char* const stages[] = {"Finalizado", "Requisição criada", "Importado"};
  static const char* const plates[] = {"ABC1D23", "QWE4R56", "ZXC7V89", "RTY2U34", "FGH5J67"};
  static const char* const logs[] = {"Requisição criada", "Requisição criada com aviso de saldo",
                                     "Requisição criada após nova tentativa"};
  for (int id = 1; id <= kBigRows + kSmallRows; ++id) {
    const bool big = id <= kBigRows;
    const int seconds = big ? id * 3 / 5 : (id - kBigRows) * 600;
    const std::string order = std::to_string(kOrderBase + id);
    const std::string start = big ? stamp(6, 15, seconds) : stamp(5, 4, seconds);
    const std::string end = big ? stamp(6, 15, seconds + 300) : stamp(5, 4, seconds + 300);
    const std::string processed = big ? stamp(6, 15, seconds + 900) : stamp(5, 4, seconds + 900);
    sqlite3_bind_int(st, 1, id);
    sqlite3_bind_text(st, 2, order.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, stages[id % 3], -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 4, processed.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, start.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 6, end.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 7, 20 + id % 4000 / 10.0);
    sqlite3_bind_int(st, 8, 10000 + id % 290000);
    sqlite3_bind_text(st, 9, plates[id % 5], -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 10, logs[id % 3], -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 11, id % 100000);
    check(db, sqlite3_step(st), "insert");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  check(db, sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), "commit");
  sqlite3_close(db);
}

// The main window whose first show logs in as the login window would, on
// the bench's alias.
class TBenchPrincipal : public integrador::TfrmPrincipal {
  RTL_CLASS(TBenchPrincipal, integrador::TfrmPrincipal)

 public:
  explicit TBenchPrincipal(rtl::TComponent* AOwner) : integrador::TfrmPrincipal(AOwner) {}

 protected:
  ui::TModalResult ShowLogin() override {
    rtl::TStrings& p = integrador::Global_Library->DBXConnection->Params();
    p.Clear();
    p.Add(u"DATABASE=BENCH");
    p.Add(u"USER_NAME=bench");
    p.Add(u"PASSWORD=bench");
    p.Add(u"DEFAULT COMPANY=17");
    integrador::Global_Library->DBXConnection->Open();
    integrador::dtmPrincipal->FDConnPrincipal->SetParams(p);
    integrador::dtmPrincipal->FDConnPrincipal->Open();
    return ui::mrOk;
  }
};

struct World {
  World() {
    setenv("TZ", "UTC", 1);
    tzset();
    std::string pattern = (fs::temp_directory_path() / "app-grid-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    locale = std::make_unique<testing_support::LocaleScope>(rtl::LOCALE_PT_BR);
    screen = std::make_unique<win::headless::HeadlessScope>(kWidth, kHeight);
    clock = std::make_unique<rtl::TestClockScope>(kNowUnixMs);
    core::cxGraphicsInitialization();
    integrador::StartProgramLibrary();
    ui::Application->Initialize();
    ui::Application->SetTitle(u"Integrador");

    const fs::path home = folder / "home";
    integrador::SetHomeFolder(rtl::Utf8ToString(home.string()));
    writeFile(home / "config.json", testing_support::kDemoConfigJson);
    writeFile(home / "databases.ini", "[BENCH]\nDriver=sqlite\nDirectory=" + (folder / "db").string() + "\n");
    dac::SetDatabasesFile(rtl::Utf8ToString((home / "databases.ini").string()));
    {
      // The schema, as the driver makes it on first use.
      dac::TConnection schema(nullptr);
      schema.Params().Add(u"DATABASE=BENCH");
      schema.Params().Add(u"USER_NAME=bench");
      schema.Open();
    }
    stageRows(folder / "db");

    // As the start-up makes them: the data module, the window, the global
    // library bound to the data module's login statements.
    ui::Application->CreateForm(integrador::dtmPrincipal);
    ui::Application->CreateForm(window);
    integrador::frmPrincipal = window;
    ui::Application->CreateForm(integrador::Global_Library);
    integrador::dtmPrincipal->SetLoginConnection(integrador::Global_Library->DBXConnection);
    window->SetBounds(0, 0, kWidth, kHeight);
    window->Show();
    win::headless::ProcessMessages();
    win::headless::FocusIn(window->Handle());
    win::headless::ProcessMessages();
    // The scheduler's start would run the integration; the bench only looks.
    if (ui::TTimer* start = integrador::StartTimer()) start->SetEnabled(false);
    window->TimerThread->SetEnabled(false);
    view()->Site()->SetFocus();
    win::headless::ProcessMessages();
    win::UpdateWindow(site());
  }

  gridviews::TcxGridDBBandedTableView* view() const { return window->viewConsulta; }
  gridviews::TcxGridBandedTableViewInfo* info() const {
    return static_cast<gridviews::TcxGridBandedTableViewInfo*>(view()->ViewInfo());
  }
  db::TDataSet* dataSet() const { return integrador::dtmPrincipal->qryQuelora; }
  win::HWND site() const { return view()->Site()->Handle(); }

  void repaint() {
    view()->Site()->Invalidate();
    win::UpdateWindow(site());
  }
  void key(rtl::Word AKey, ui::TShiftState AShift = {}) {
    rtl::Word key = AKey;
    view()->Controller()->KeyDown(key, AShift);
    win::headless::ProcessMessages();
    win::UpdateWindow(site());
  }

  // The data rows on screen and their cells' texts, row by row in the
  // visible columns' order.
  int rowCount() {
    int count = 0;
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i))) ++count;
    return count;
  }
  std::vector<String> shownTexts() {
    std::vector<String> texts;
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        for (int c = 0; c < row->CellViewInfoCount(); ++c)
          if (gridviews::TcxGridDataCellViewInfo* cell = row->InternalCellViewInfos(c))
            texts.push_back(cell->Calculated() ? cell->Text() : String());
    return texts;
  }
  int paintedCells() {
    int count = 0;
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        for (int c = 0; c < row->CellViewInfoCount(); ++c)
          if (row->InternalCellViewInfos(c) && row->InternalCellViewInfos(c)->Calculated()) ++count;
    return count;
  }
  // The query's record number of the top row on screen (0: none), from its
  // order id.
  int topRecNo() {
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i))) {
        gridviews::TcxGridDataCellViewInfo* cell =
            row->FindCellViewInfo(window->viewConsultaORDER_ID);
        if (!cell) return 0;
        const int id = std::stoi(rtl::StringToUtf8(cell->Text())) - kOrderBase;
        return id <= kBigRows ? kBigRows + 1 - id : kBigRows + kSmallRows + 1 - id;
      }
    return 0;
  }

  // The week the filter bar searches, through the window's own search (the
  // start-up showed the big one).
  void showWeek(bool ABig) {
    if (ABig == bigWeek) return;
    bigWeek = ABig;
    const rtl::TDateTime first = ABig ? rtl::EncodeDate(2026, 6, 15) : rtl::EncodeDate(2026, 5, 4);
    window->cxDataInicial->SetDate(first);
    window->cxDataFinal->SetDate(rtl::IncDay(first, 7));
    window->btnLocalizar->Click();
    win::headless::ProcessMessages();
    win::UpdateWindow(site());
  }

  fs::path folder;
  std::unique_ptr<testing_support::LocaleScope> locale;
  std::unique_ptr<win::headless::HeadlessScope> screen;
  std::unique_ptr<rtl::TestClockScope> clock;
  TBenchPrincipal* window = nullptr;
  bool bigWeek = true;
};

World* theWorld = nullptr;
World& world() {
  if (!theWorld) theWorld = new World;
  return *theWorld;
}

// The rows from record ARecNo of the open query, the visible columns' fields'
// display texts row by row, the dataset's controls held off meanwhile.
void readPage(db::TDataSet* ADataSet, const std::vector<db::TField*>& AFields, int ARows,
              std::vector<String>& ATexts) {
  ATexts.clear();
  for (int r = 0; r < ARows && !ADataSet->Eof(); ++r) {
    for (db::TField* field : AFields) ATexts.push_back(field->DisplayText());
    ADataSet->MoveBy(1);
  }
}

// The same frame straight through the platform.
class Floor {
 public:
  explicit Floor(World& AWorld) : world_(AWorld) {
    gridviews::TcxGridBandedTableViewInfo* info = AWorld.info();
    gridviews::TcxGridBandedHeaderViewInfo* header = info->HeaderViewInfo();
    headerTop_ = header->Bounds.top;
    headerBottom_ = header->Bounds.bottom;
    offsets_.push_back(header->Items(0)->Bounds.left);
    for (int c = 0; c < header->Count(); ++c) {
      gridviews::TcxGridColumnHeaderViewInfo* item = header->Items(c);
      item->CalculateParams();
      widths_.push_back(item->Bounds.right - item->Bounds.left);
      offsets_.push_back(offsets_.back() + widths_.back());
      columnTop_.push_back(item->Bounds.top);
      columnBottom_.push_back(item->Bounds.bottom);
      captions_.push_back(item->Text());
      alignments_.push_back(item->Column()->HeaderAlignmentHorz());
      gridviews::TcxGridColumn* column = item->Column();
      fields_.push_back(AWorld.dataSet()->FieldByName(
          static_cast<gridviews::TcxGridDBBandedColumn*>(column)->DataBinding()->FieldName()));
      if (c == 0) {
        headerFont_ = item->Params.Font;
        headerColor_ = item->Params.Color;
        headerTextColor_ = item->Params.TextColor;
      }
    }
    gridviews::TcxGridBandsViewInfo* bands = info->BandsViewInfo();
    for (int b = 0; b < bands->Count(); ++b) {
      gridviews::TcxGridBandViewInfo* band = bands->Items(b);
      if (band->ColumnViewInfoCount() == 0) continue;
      Band out;
      out.first = columnIndex(header, band->ColumnViewInfos(0));
      out.last = columnIndex(header, band->ColumnViewInfos(band->ColumnViewInfoCount() - 1));
      out.top = band->HeaderBounds().top;
      out.bottom = band->HeaderBounds().bottom;
      out.caption = band->HeaderViewInfo()->Text();
      band->HeaderViewInfo()->CalculateParams();
      out.font = band->HeaderViewInfo()->Params.Font;
      out.color = band->HeaderViewInfo()->Params.Color;
      out.textColor = band->HeaderViewInfo()->Params.TextColor;
      bands_.push_back(out);
    }
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i));
      if (!row || !row->Calculated()) continue;
      gridviews::TcxGridDataCellViewInfo* cell = row->InternalCellViewInfos(0);
      cell->CalculateParams();
      Row out;
      out.top = row->Bounds.top;
      out.bottom = row->Bounds.bottom;
      out.cellTop = cell->Bounds.top;
      out.cellBottom = cell->Bounds.bottom;
      out.color = ui::ColorToRGB(cell->Params.Color);
      out.textColor = ui::ColorToRGB(cell->Params.TextColor);
      rows_.push_back(out);
    }
    // The navigator under the rows: its buttons and its info panel.
    data::TcxNavigatorViewInfo* navigator = info->NavigatorSiteViewInfo()->NavigatorViewInfo();
    lookandfeel::TcxCustomLookAndFeelPainter* painter = AWorld.view()->LookAndFeelPainter();
    for (int i = 0; i < navigator->ButtonCount(); ++i) {
      data::TcxNavigatorButtonViewInfo* button = navigator->Buttons(i);
      NavigatorButton out;
      out.bounds = button->Bounds;
      out.state = button->State();
      out.images = button->Button->GetInternalImages();
      out.imageIndex = button->Button->GetInternalImageIndex();
      out.userImages = button->Button->IsUserImageListUsed();
      if (button->Button->HasImage())
        out.glyph = lookandfeel::cxCentreRect(core::cxRectContent(out.bounds, painter->NavigatorButtonGlyphPadding()),
                                              button->Button->GetImageSize());
      else
        out.images = nullptr;
      buttons_.push_back(out);
    }
    panelBounds_ = navigator->InfoPanelViewInfo()->Bounds();
    panelText_ = navigator->InfoPanelViewInfo()->Text();
    const core::TcxViewParams panel = AWorld.view()->Navigator()->InfoPanel()->GetViewParams();
    panelColor_ = ui::ColorToRGB(panel.Color);
    panelTextColor_ = ui::ColorToRGB(panel.TextColor);
    panelFont_ = panel.Font ? panel.Font->Handle() : nullptr;
    clientRight_ = info->Bounds.right;
    clientBottom_ = info->Bounds.bottom;
    background_ = ui::ColorToRGB(info->GetBackgroundColor());
    lineColor_ = ui::ColorToRGB(info->GridLineColor());
    core::TcxViewParams params;
    AWorld.view()->Styles()->GetDataCellParams(nullptr, nullptr, params);
    font_ = params.Font ? params.Font->Handle() : nullptr;
  }

  int rowCount() const { return static_cast<int>(rows_.size()); }
  int cells() const { return static_cast<int>(texts_.size()); }
  const std::vector<String>& texts() const { return texts_; }
  std::vector<String>& mutableTexts() { return texts_; }
  const std::vector<db::TField*>& fields() const { return fields_; }
  // The page from record ARecNo, read once.
  void readOnce(int ARecNo) {
    db::TDataSet* ds = world_.dataSet();
    const db::TBookmark mark = ds->GetBookmark();
    ds->DisableControls();
    ds->SetRecNo(ARecNo);
    readPage(ds, fields_, rowCount(), texts_);
    ds->GotoBookmark(mark);
    ds->EnableControls();
    // The grid's answer to the dataset's return, before any timing.
    win::headless::ProcessMessages();
    win::UpdateWindow(world_.site());
  }
  // The navigator's panel text ("<record> de <count>").
  void setPanelText(const String& AText) { panelText_ = AText; }
  // Column AIndex ADelta pixels wider; the offsets follow by a prefix sum.
  void widen(int AIndex, int ADelta) {
    widths_[static_cast<size_t>(AIndex)] += ADelta;
    for (size_t c = 0; c < widths_.size(); ++c) offsets_[c + 1] = offsets_[c] + widths_[c];
  }

  // Drawn on the grid's own window, as its paint is. From column AFrom on
  // only: the strip a column's new width changes, from its left edge to the
  // right, the bands' top to the last row's bottom (the navigator below
  // stays as it is), and the band headers from the left edge of the band
  // holding that column (its caption is centred in the band's new width).
  void frame(size_t AFrom = 0) {
    const win::HWND site = world_.site();
    gdi::HDC dc = win::GetDC(site);
    canvas_.SetHandle(dc);
    core::TcxCanvas* canvas = &cxCanvas_;
    const size_t columns = fields_.size();
    const int left = AFrom == 0 ? 0 : offsets_[AFrom];
    int bandsLeft = left, bandsTop = headerTop_, bandsBottom = headerTop_;
    for (const Band& b : bands_) {
      if (static_cast<size_t>(b.first) <= AFrom && AFrom <= static_cast<size_t>(b.last))
        bandsLeft = std::min(bandsLeft, offsets_[static_cast<size_t>(b.first)]);
      bandsTop = std::min(bandsTop, b.top);
      bandsBottom = std::max(bandsBottom, b.bottom);
    }
    const int unclipped = gdi::SaveDC(dc);
    auto clipToStrip = [&] {
      if (AFrom > 0)
        gdi::IntersectClipRect(dc, left, bandsTop, clientRight_, rows_.empty() ? headerBottom_ : rows_.back().bottom);
    };
    clipToStrip();
    // The background where no row is drawn over it: every pixel is filled
    // once (the rows drawn are those the texts reach, runs of touching rows
    // left out as one rectangle).
    const size_t drawn = columns == 0 ? 0 : std::min(rows_.size(), (texts_.size() + columns - 1) / columns);
    const int saved = gdi::SaveDC(dc);
    for (size_t r = 0; r < drawn;) {
      const int top = rows_[r].top;
      int bottom = rows_[r].bottom;
      for (++r; r < drawn && rows_[r].top == bottom; ++r) bottom = rows_[r].bottom;
      gdi::ExcludeClipRect(dc, std::max(left, offsets_.front()), top, offsets_.back(), bottom);
    }
    fill(dc, gdi::RECT{left, 0, clientRight_, clientBottom_}, background_);
    gdi::RestoreDC(dc, saved);
    lookandfeel::TcxCustomLookAndFeelPainter* painter = world_.view()->LookAndFeelPainter();
    gdi::RestoreDC(dc, unclipped);
    const int bandsClip = gdi::SaveDC(dc);
    if (AFrom > 0) gdi::IntersectClipRect(dc, bandsLeft, bandsTop, clientRight_, bandsBottom);
    for (const Band& b : bands_) {
      if (offsets_[static_cast<size_t>(b.last) + 1] <= bandsLeft) continue;
      const ui::TRect r{offsets_[static_cast<size_t>(b.first)], b.top, offsets_[static_cast<size_t>(b.last) + 1],
                        b.bottom};
      painter->DrawHeader(canvas, r, r, lookandfeel::TcxNeighbors{}, core::cxBordersAll,
                          lookandfeel::TcxButtonState::cxbsNormal, ui::TAlignment::taCenter, core::vaCenter, true,
                          false, b.caption, b.font, b.textColor, b.color);
    }
    gdi::RestoreDC(dc, bandsClip);
    clipToStrip();
    for (size_t c = AFrom; c < captions_.size(); ++c) {
      const ui::TRect r{offsets_[c], columnTop_[c], offsets_[c + 1], columnBottom_[c]};
      painter->DrawHeader(canvas, r, r, lookandfeel::TcxNeighbors{}, core::cxBordersAll,
                          lookandfeel::TcxButtonState::cxbsNormal, alignments_[c], core::vaCenter, false, false,
                          captions_[c], headerFont_, headerTextColor_, headerColor_);
    }
    const gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font_);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    points_.clear();
    counts_.clear();
    size_t t = 0;
    for (const Row& row : rows_) {
      if (t >= texts_.size()) break;
      fill(dc, gdi::RECT{std::max(left, offsets_.front()), row.top, offsets_.back(), row.bottom}, row.color);
      gdi::SetTextColor(dc, row.textColor);
      t += std::min(AFrom, columns);
      for (size_t c = AFrom; c < columns && t < texts_.size(); ++c, ++t) {
        gdi::RECT text{offsets_[c] + 2, row.cellTop + 1, offsets_[c + 1] - 3, row.cellBottom - 1};
        const String& value = texts_[t];
        gdi::DrawTextW(dc, value.data(), static_cast<int>(value.size()), &text,
                       gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS);
        const int right = offsets_[c + 1] - 1;
        points_.push_back({right, row.top});
        points_.push_back({right, row.bottom});
        points_.push_back({offsets_[c], row.bottom - 1});
        points_.push_back({right + 1, row.bottom - 1});
        counts_.push_back(2);
        counts_.push_back(2);
      }
    }
    gdi::SelectObject(dc, oldFont);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, lineColor_);
    const gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
    gdi::PolyPolyline(dc, points_.data(), counts_.data(), static_cast<gdi::DWORD>(counts_.size()));
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
    // The navigator: each button through the painter, the panel's text.
    if (AFrom == 0)
      for (const NavigatorButton& b : buttons_) {
        painter->DrawNavigatorButton(canvas, b.bounds, b.state, ui::clWindow);
        if (b.images)
          painter->DrawNavigatorButtonGlyph(canvas, b.images, b.imageIndex, b.glyph,
                                            b.state != lookandfeel::TcxButtonState::cxbsDisabled, b.userImages);
      }
    if (AFrom == 0 && !panelText_.empty()) {
      fill(dc, gdi::RECT{panelBounds_.left, panelBounds_.top, panelBounds_.right, panelBounds_.bottom}, panelColor_);
      const gdi::HGDIOBJ oldPanelFont = gdi::SelectObject(dc, panelFont_);
      gdi::SetTextColor(dc, panelTextColor_);
      gdi::RECT text{panelBounds_.left, panelBounds_.top, panelBounds_.right, panelBounds_.bottom};
      gdi::DrawTextW(dc, panelText_.data(), static_cast<int>(panelText_.size()), &text,
                     gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_CENTER | gdi::DT_NOPREFIX);
      gdi::SelectObject(dc, oldPanelFont);
    }
    canvas_.SetHandle(nullptr);
    win::ReleaseDC(site, dc);
  }

 private:
  struct Band {
    int first = 0, last = 0, top = 0, bottom = 0;
    String caption;
    ui::TFont* font = nullptr;
    ui::TColor color = ui::clDefault, textColor = ui::clDefault;
  };
  struct Row {
    int top = 0, bottom = 0, cellTop = 0, cellBottom = 0;
    gdi::COLORREF color = 0, textColor = 0;
  };
  struct NavigatorButton {
    ui::TRect bounds{}, glyph{};
    lookandfeel::TcxButtonState state = lookandfeel::TcxButtonState::cxbsNormal;
    ui::TCustomImageList* images = nullptr;
    int imageIndex = -1;
    bool userImages = false;
  };
  static int columnIndex(gridviews::TcxGridBandedHeaderViewInfo* AHeader, gridviews::TcxGridColumnHeaderViewInfo* AItem) {
    for (int c = 0; c < AHeader->Count(); ++c)
      if (AHeader->Items(c) == AItem) return c;
    return 0;
  }
  void fill(gdi::HDC ADC, const gdi::RECT& R, gdi::COLORREF AColor) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(AColor);
    gdi::FillRect(ADC, &R, brush);
    gdi::DeleteObject(brush);
  }

  World& world_;
  ui::TCanvas canvas_;
  core::TcxCanvas cxCanvas_{&canvas_};
  int headerTop_ = 0, headerBottom_ = 0;
  std::vector<int> offsets_, widths_, columnTop_, columnBottom_;
  std::vector<String> captions_;
  std::vector<ui::TAlignment> alignments_;
  std::vector<db::TField*> fields_;
  std::vector<Band> bands_;
  std::vector<Row> rows_;
  std::vector<String> texts_;
  std::vector<gdi::POINT> points_;
  std::vector<gdi::DWORD> counts_;
  std::vector<NavigatorButton> buttons_;
  ui::TRect panelBounds_{};
  String panelText_;
  gdi::COLORREF panelColor_ = 0, panelTextColor_ = 0;
  gdi::HFONT panelFont_ = nullptr;
  ui::TFont* headerFont_ = nullptr;
  ui::TColor headerColor_ = ui::clDefault, headerTextColor_ = ui::clDefault;
  int clientRight_ = 0, clientBottom_ = 0;
  gdi::COLORREF background_ = 0, lineColor_ = 0;
  gdi::HFONT font_ = nullptr;
};

// Each case times its own work, so that the set-up of an iteration (a
// random top placed, the way back) counts on neither side.
// Under `perf record --control fd:CTL,ACK -D -1` with PERF_CTL and PERF_ACK
// naming those descriptors (scripts/profile-timed), the profiler samples the
// timed work alone: each command waits for perf's acknowledgement.
void perfControl(const char* ACommand) {
  static const int control = std::getenv("PERF_CTL") ? std::atoi(std::getenv("PERF_CTL")) : -1;
  static const int ack = std::getenv("PERF_ACK") ? std::atoi(std::getenv("PERF_ACK")) : -1;
  if (control < 0 || ack < 0) return;
  const std::string line = std::string(ACommand) + "\n";
  char reply[16];
  if (::write(control, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return;
  if (::read(ack, reply, sizeof reply) <= 0) return;
}

class Timer {
 public:
  explicit Timer(benchmark::State& AState) : state_(AState) {}
  // Under callgrind started with --collect-atstart=no only the timed work
  // is counted, each run of it in a profile of its own (the macros do
  // nothing outside valgrind). Started with --instr-atstart=no as well, the
  // set-up runs uninstrumented: the caches are simulated from the first
  // timed run on, so a later run's profile is as a fully simulated one's
  // (scripts/model-picks prices those profiles).
  template <class F>
  void operator()(F&& AWork) {
    CALLGRIND_START_INSTRUMENTATION;
    perfControl("enable");
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    AWork();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    perfControl("disable");
    state_.SetIterationTime(seconds);
    total_ += seconds;
    ++count_;
  }
  double perIteration() const { return count_ ? total_ / count_ : 0; }

 private:
  benchmark::State& state_;
  double total_ = 0;
  int count_ = 0;
};

// Seconds per iteration of each case's floor in its last run, for the
// measured side's x_bare (its time as a multiple of the floor's).
std::map<std::string, double> floorSeconds;

void setBare(benchmark::State& state, const std::string& ACase, const Timer& ATimer) {
  const auto floor = floorSeconds.find(ACase);
  if (floor != floorSeconds.end() && floor->second > 0)
    state.counters["x_bare"] = ATimer.perIteration() / floor->second;
}

void setCellCounters(benchmark::State& state, int ACells, double AQtMicrosecondsPerCell) {
  state.counters["cells"] = ACells;
  state.counters["us_per_cell"] =
      benchmark::Counter(ACells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["x_qt"] =
      benchmark::Counter(AQtMicrosecondsPerCell * 1e-6 * ACells, benchmark::Counter::kIsIterationInvariantRate);
}

// What a case's grid showed against its floor's texts: an error message, or
// empty when the grid painted the same rows and at least as many cells.
std::string compare(World& AWorld, const Floor& AFloor) {
  const std::vector<String> shown = AWorld.shownTexts();
  const int cells = AWorld.paintedCells();
  if (cells < AFloor.cells())
    return "the grid painted " + std::to_string(cells) + " cells, fewer than the floor's " +
           std::to_string(AFloor.cells());
  for (size_t i = 0; i < static_cast<size_t>(AFloor.cells()); ++i)
    if (shown[i] != AFloor.texts()[i])
      return "the grid painted other rows: cell " + std::to_string(i) + " shows \"" +
             rtl::StringToUtf8(shown[i]) + "\" where the query holds \"" +
             rtl::StringToUtf8(AFloor.texts()[i]) + "\"";
  return {};
}

// The grid back on the first page, the first record focused.
void home(World& AWorld) {
  AWorld.key(win::VK_HOME, {ui::ssCtrl});
}

// The big week's first page.
World& bigWeekHome() {
  World& w = world();
  w.showWeek(true);
  home(w);
  return w;
}

// Whether the query lists the big week whole (the cases' frames are taken
// from it); otherwise the case fails.
bool listsBigWeek(World& AWorld, benchmark::State& state) {
  const int rows = AWorld.dataSet()->RecordCount();
  if (rows == kBigRows) return true;
  state.SkipWithError(("the grid's query lists " + std::to_string(rows) + " rows, not " +
                       std::to_string(kBigRows)).c_str());
  return false;
}

// ---- full frame ------------------------------------------------------------------------------

void BM_FullFrameFloor(benchmark::State& state) {
  World& w = bigWeekHome();
  if (!listsBigWeek(w, state)) return;
  Floor floor(w);
  floor.readOnce(w.topRecNo());
  Timer timer(state);
  for (auto _ : state) timer([&] { floor.frame(); });
  floorSeconds["frame"] = timer.perIteration();
  setCellCounters(state, floor.cells(), kQtMicrosecondsPerCell);
}
BENCHMARK(BM_FullFrameFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FullFrame(benchmark::State& state) {
  World& w = bigWeekHome();
  if (!listsBigWeek(w, state)) return;
  Floor floor(w);
  floor.readOnce(w.topRecNo());
  Timer timer(state);
  for (auto _ : state) timer([&] { w.repaint(); });
  if (std::string error = compare(w, floor); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  setCellCounters(state, w.paintedCells(), kQtMicrosecondsPerCell);
  setBare(state, "frame", timer);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same rows' first frame after they are laid out anew (untimed), as a
// sort, a filter or a page leaves them: what a repaint finds kept, the
// texts' layouts first of all, is made as they paint. Its floor is the
// repaint of the same rows (BM_FullFrame).
void BM_FirstFrame(benchmark::State& state) {
  World& w = bigWeekHome();
  if (!listsBigWeek(w, state)) return;
  Floor floor(w);
  floor.readOnce(w.topRecNo());
  Timer timer(state);
  for (auto _ : state) {
    w.view()->LayoutChanged();
    timer([&] { w.repaint(); });
  }
  if (std::string error = compare(w, floor); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  setCellCounters(state, w.paintedCells(), kQtMicrosecondsPerCell);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- page down from random tops --------------------------------------------------------------

// Random records from a fixed seed, each leaving two pages below it.
std::vector<int> randomRecords(int ARows, int APageRows) {
  std::mt19937 random(66);
  std::vector<int> records;
  for (int i = 0; i < kRandomTops; ++i) records.push_back(1 + static_cast<int>(random() % (ARows - 3 * APageRows)));
  return records;
}

// The grid with record ARecNo focused on the bottom row of the page, so that
// the next page down brings the rows after it; returns the top's record.
// (Moving the query brings its record into the grid's rows; the first page
// down focuses the page's bottom row, the next one scrolls.)
int placeBottom(World& AWorld, int ARecNo) {
  AWorld.dataSet()->SetRecNo(ARecNo);
  win::headless::ProcessMessages();
  AWorld.key(win::VK_NEXT);
  return AWorld.topRecNo();
}

// How far a page down moves the top from a placed page; the grid is left
// on the page it moved to.
int measurePageStep(World& AWorld) {
  AWorld.showWeek(true);
  const int top = placeBottom(AWorld, kBigRows / 2);
  AWorld.key(win::VK_NEXT);
  return AWorld.topRecNo() - top;
}

void BM_PageDownFloor(benchmark::State& state) {
  World& w = world();
  const int step = measurePageStep(w);
  if (!listsBigWeek(w, state)) return;
  // The page's geometry as a page down leaves it.
  Floor floor(w);
  const std::vector<int> records = randomRecords(kBigRows, floor.rowCount());
  std::vector<int> tops;
  for (int record : records) tops.push_back(placeBottom(w, record));
  home(w);
  db::TDataSet* ds = w.dataSet();
  const db::TBookmark mark = ds->GetBookmark();
  ds->DisableControls();
  Timer timer(state);
  size_t i = 0;
  for (auto _ : state) {
    ds->SetRecNo(tops[i++ % tops.size()]);
    timer([&] {
      ds->MoveBy(step);
      // The panel tells the focused record, the page's last.
      floor.setPanelText(rtl::IntToStr(ds->RecNo() + floor.rowCount() - 1) + u" de " +
                         rtl::IntToStr(ds->RecordCount()));
      readPage(ds, floor.fields(), floor.rowCount(), floor.mutableTexts());
      floor.frame();
    });
  }
  floorSeconds["page"] = timer.perIteration();
  ds->GotoBookmark(mark);
  ds->EnableControls();
  win::headless::ProcessMessages();
  setCellCounters(state, floor.cells(), kQtPageMicrosecondsPerCell);
}
BENCHMARK(BM_PageDownFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PageDown(benchmark::State& state) {
  World& w = world();
  const int step = measurePageStep(w);
  if (!listsBigWeek(w, state)) return;
  if (step <= 0) {
    state.SkipWithError("a page down did not move the grid's rows");
    return;
  }
  const std::vector<int> records = randomRecords(kBigRows, w.rowCount());
  Timer timer(state);
  size_t i = 0;
  int expectedTop = 0;
  for (auto _ : state) {
    expectedTop = placeBottom(w, records[i++ % records.size()]) + step;
    timer([&] { w.key(win::VK_NEXT); });
  }
  const int top = w.topRecNo();
  Floor floor(w);
  floor.readOnce(expectedTop);
  std::string error = top != expectedTop ? "the grid showed record " + std::to_string(top) +
                                               " on top after the page down, not " + std::to_string(expectedTop)
                                         : compare(w, floor);
  const int cells = w.paintedCells();
  home(w);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  setCellCounters(state, cells, kQtPageMicrosecondsPerCell);
  setBare(state, "page", timer);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- one column 8 px wider -------------------------------------------------------------------

// The column between the dates, widened and narrowed by turns so that the
// frame stays the same size.
constexpr int kResizedColumn = 4;
constexpr int kResizeDelta = 8;

void BM_ColumnResizeFloor(benchmark::State& state) {
  World& w = bigWeekHome();
  if (!listsBigWeek(w, state)) return;
  Floor floor(w);
  floor.readOnce(w.topRecNo());
  int delta = kResizeDelta;
  Timer timer(state);
  for (auto _ : state) {
    timer([&] {
      floor.widen(kResizedColumn, delta);
      floor.frame(kResizedColumn);
    });
    delta = -delta;
  }
  floorSeconds["resize"] = timer.perIteration();
  setCellCounters(state, floor.cells(), kQtMicrosecondsPerCell);
}
BENCHMARK(BM_ColumnResizeFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ColumnResize(benchmark::State& state) {
  World& w = bigWeekHome();
  if (!listsBigWeek(w, state)) return;
  Floor floor(w);
  floor.readOnce(w.topRecNo());
  gridviews::TcxGridColumn* column = w.view()->VisibleColumns(kResizedColumn);
  const int start = w.info()->HeaderViewInfo()->Items(kResizedColumn)->GetWidth();
  int width = start;
  bool followed = true;
  Timer timer(state);
  for (auto _ : state) {
    width = width == start ? start + kResizeDelta : start;
    timer([&] {
      column->ForceWidth(width);
      win::headless::ProcessMessages();
      win::UpdateWindow(w.site());
    });
    followed = followed && w.info()->HeaderViewInfo()->Items(kResizedColumn)->GetWidth() == width;
  }
  std::string error = followed ? compare(w, floor) : "the grid did not show the column at its new width";
  const int cells = w.paintedCells();
  column->ForceWidth(start);
  win::headless::ProcessMessages();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  setCellCounters(state, cells, kQtMicrosecondsPerCell);
  setBare(state, "resize", timer);
}
BENCHMARK(BM_ColumnResize)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- keys at 1,000 and 1,000,000 rows --------------------------------------------------------

// A page down from the first page's bottom row (the rows scroll by a page),
// or Ctrl+End from the first record, on the week with that many rows; the
// key through the grid's controller and the repaint timed, the way back not.
void Keys(benchmark::State& state, bool ABig, bool AEnd) {
  World& w = world();
  w.showWeek(ABig);
  const int rows = w.dataSet()->RecordCount();
  const int expected = ABig ? kBigRows : kSmallRows;
  if (rows != expected) {
    state.SkipWithError(("the week lists " + std::to_string(rows) + " rows, not " + std::to_string(expected)).c_str());
    return;
  }
  int before = 0;
  Timer timer(state);
  for (auto _ : state) {
    home(w);
    if (!AEnd) w.key(win::VK_NEXT);
    before = w.topRecNo();
    timer([&] {
      if (AEnd)
        w.key(win::VK_END, {ui::ssCtrl});
      else
        w.key(win::VK_NEXT);
    });
  }
  const int top = w.topRecNo();
  const int focused = w.dataSet()->RecNo();
  const int pageRows = w.rowCount();
  home(w);
  // Ctrl+End shows the last page with the last record focused; a page down
  // from the bottom row shows the next page with its bottom row focused.
  const bool reached = AEnd ? focused == rows && top + pageRows - 1 >= rows
                            : top > before && focused == top + pageRows - 1;
  if (!reached) {
    state.SkipWithError(("the key left record " + std::to_string(top) + " on top and " +
                         std::to_string(focused) + " focused")
                            .c_str());
    return;
  }
  state.counters["rows"] = rows;
  // Ctrl+End reads the last page, not the rows between.
  state.counters["rows_read"] = static_cast<double>(static_cast<dac::TQuery*>(w.dataSet())->RowsRead());
}
BENCHMARK_CAPTURE(Keys, PageDown_1000, false, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(Keys, CtrlEnd_1000, false, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(Keys, PageDown_1000000, true, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(Keys, CtrlEnd_1000000, true, true)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- sorting, filtering and searching at the query's source ------------------------------------

// The bare driver on the staged files: the same statement text the query
// runs (its parameters and the filter's values bound by hand), its first
// page stepped and its visible columns' texts read, the way the floor then
// draws them. It opens the files as the program's readers do (erp.db with
// the others attached, no connection mutex), and keeps each statement
// prepared between runs. A plain ASCII upper-case function stands in for
// the program's (the staged plates are ASCII).
class BareDriver {
 public:
  // A result column and how the window spells its values.
  struct ResultColumn {
    int index = 0;
    enum Spelling { asStored, dateTime, number } spelling = asStored;
  };

  explicit BareDriver(const fs::path& AFolder) {
    check(db_,
          sqlite3_open_v2((AFolder / "erp.db").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
          "open");
    const std::string attach = "ATTACH '" + (AFolder / "vorna_mat.db").string() + "' AS vorna_mat";
    check(db_, sqlite3_exec(db_, attach.c_str(), nullptr, nullptr, nullptr), "attach");
    check(db_,
          sqlite3_create_function_v2(
              db_, "vorna_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
              // Folded into a buffer kept from row to row, which the engine
              // copies into the result it keeps: a row allocates nothing.
              [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                const unsigned char* text = sqlite3_value_text(argv[0]);
                if (!text) return sqlite3_result_null(ctx);
                const int bytes = sqlite3_value_bytes(argv[0]);
                thread_local std::string out;
                if (out.size() < static_cast<size_t>(bytes)) out.resize(static_cast<size_t>(bytes));
                for (int i = 0; i < bytes; ++i)
                  out[static_cast<size_t>(i)] =
                      static_cast<char>(text[i] >= 'a' && text[i] <= 'z' ? text[i] - ('a' - 'A') : text[i]);
                sqlite3_result_text(ctx, out.data(), bytes, SQLITE_TRANSIENT);
              },
              nullptr, nullptr, nullptr),
          "function");
  }
  ~BareDriver() {
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  // Runs ASql with the window's period, "erro" 0 and AText values after
  // them; the first ARows rows' columns AColumns into ATexts, spelt as the
  // window shows them. Answers the first row's order id (empty for none).
  std::string firstPage(const std::string& ASql, const std::vector<std::string>& AText, int ARows,
                        const std::vector<ResultColumn>& AColumns, std::vector<String>& ATexts,
                        const std::string& AFrom, const std::string& ATo) {
    sqlite3_stmt* st = bound(ASql, AText, AFrom, ATo);
    ATexts.clear();
    std::string first;
    for (int r = 0; r < ARows && sqlite3_step(st) == SQLITE_ROW; ++r) {
      if (r == 0) first = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      for (const ResultColumn& c : AColumns) ATexts.push_back(spelt(st, c));
    }
    sqlite3_reset(st);
    return first;
  }

  // The count ACountSql answers, bound as firstPage binds.
  long long count(const std::string& ACountSql, const std::vector<std::string>& AText, const std::string& AFrom,
                  const std::string& ATo) {
    sqlite3_stmt* st = bound(ACountSql, AText, AFrom, ATo);
    const long long rows = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return rows;
  }

 private:
  // Column AColumn's value as the window shows it, the plain way: a moment
  // stored as "yyyy-mm-dd hh:nn:ss" reordered to the program's
  // "dd/mm/yyyy hh:nn:ss" (midnight as the day alone), a number in 15 significant digits with a decimal
  // comma; any other spelling as stored (the grid's texts are compared with
  // these, so a spelling missed here shows as an error, not as a cheaper floor).
  static String spelt(sqlite3_stmt* ASt, const ResultColumn& AColumn) {
    const int type = sqlite3_column_type(ASt, AColumn.index);
    if (type == SQLITE_NULL) return String();
    if (AColumn.spelling == ResultColumn::number && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      char digits[32];
      const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_double(ASt, AColumn.index),
                                     std::chars_format::general, 15);
      String out(digits, end.ptr);
      std::replace(out.begin(), out.end(), u'.', u',');
      return out;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(ASt, AColumn.index));
    const int bytes = sqlite3_column_bytes(ASt, AColumn.index);
    if (AColumn.spelling == ResultColumn::dateTime && bytes == 19 && text[4] == '-' && text[7] == '-' &&
        (text[10] == ' ' || text[10] == 'T')) {
      // Midnight shows as the day alone.
      const size_t length = std::memcmp(text + 11, "00:00:00", 8) == 0 ? 10 : 19;
      String out(length, u' ');
      const int from[19] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3, -1, 11, 12, 13, 14, 15, 16, 17, 18};
      for (size_t i = 0; i < length; ++i) out[i] = from[i] < 0 ? (i == 10 ? u' ' : u'/') : text[from[i]];
      return out;
    }
    return rtl::Utf8ToString(std::string_view(text, static_cast<size_t>(bytes)));
  }

  // ASql prepared once, its parameters bound afresh.
  sqlite3_stmt* bound(const std::string& ASql, const std::vector<std::string>& AText, const std::string& AFrom,
                      const std::string& ATo) {
    sqlite3_stmt*& st = statements_[ASql];
    if (!st) check(db_, sqlite3_prepare_v3(db_, ASql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), "prepare");
    sqlite3_bind_text(st, 1, AFrom.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, ATo.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, 0);
    for (size_t i = 0; i < AText.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i + 4), AText[i].c_str(), -1, SQLITE_TRANSIENT);
    return st;
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

BareDriver& bare() {
  static BareDriver* driver = new BareDriver(world().folder / "db");
  return *driver;
}

// The result column of each visible column's field, and how it is spelt.
std::vector<BareDriver::ResultColumn> resultColumns(World& AWorld, const Floor& AFloor) {
  std::vector<BareDriver::ResultColumn> columns;
  for (db::TField* field : AFloor.fields()) {
    BareDriver::ResultColumn column;
    column.index = AWorld.dataSet()->FieldDefs()->Find(field->FieldName())->Index();
    if (field->DataType() == db::TFieldType::ftDateTime) column.spelling = BareDriver::ResultColumn::dateTime;
    if (field->DataType() == db::TFieldType::ftFloat) column.spelling = BareDriver::ResultColumn::number;
    columns.push_back(column);
  }
  return columns;
}

std::string isoDate(rtl::TDateTime ADate) {
  return rtl::StringToUtf8(rtl::FormatDateTime(u"yyyy-mm-dd", ADate, rtl::TFormatSettings::Invariant()));
}

// A person's click on a column's header (with Ctrl: the sort goes).
// A person's pause since the last click, so that two clicks are no double
// click. Not timed: the timers that run meanwhile (a hot header's tracking
// of the pointer resting on it) are the pause's, not the click's.
void pause(World& AWorld) { AWorld.clock->clock().Advance(1000); }

// The pointer brought onto the column's header and the button pressed
// there, the window showing the pressed header, as it does long before a
// person's finger lets go. Answers where the button goes up.
ui::TPoint pressHeader(World& AWorld, gridviews::TcxGridColumn* AColumn, bool ACtrl) {
  const ui::TRect r = AWorld.info()->HeaderViewInfo()->Items(AColumn->VisibleIndex())->Bounds;
  const ui::TPoint p = AWorld.view()->Site()->ClientToScreen(ui::TPoint{r.left + 10, (r.top + r.bottom) / 2});
  win::headless::MouseMove(p.x, p.y);
  if (ACtrl) win::headless::KeyDown(win::VK_CONTROL);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::ProcessMessages();
  win::UpdateWindow(AWorld.site());
  return p;
}

// The button let go there, to the frame it leads to: the click's own
// work, the sort and its first frame.
void releaseHeader(World& AWorld, ui::TPoint APoint, bool ACtrl) {
  win::headless::MouseUp(win::MouseButton::Left, APoint.x, APoint.y);
  if (ACtrl) win::headless::KeyUp(win::VK_CONTROL);
  win::headless::ProcessMessages();
  win::UpdateWindow(AWorld.site());
}

void clickHeader(World& AWorld, gridviews::TcxGridColumn* AColumn, bool ACtrl) {
  releaseHeader(AWorld, pressHeader(AWorld, AColumn, ACtrl), ACtrl);
}

int expectedRows(bool ABig) { return ABig ? kBigRows : kSmallRows; }

bool listsWeek(World& AWorld, bool ABig, benchmark::State& state) {
  // Each case starts from the statement's own order and every row.
  AWorld.view()->DataController()->ClearSorting(false);
  AWorld.view()->DataController()->Filter()->Clear();
  AWorld.showWeek(ABig);
  home(AWorld);
  const int rows = AWorld.dataSet()->RecordCount();
  if (rows == expectedRows(ABig)) return true;
  state.SkipWithError(("the week lists " + std::to_string(rows) + " rows").c_str());
  return false;
}

// The statement's text without its closing "order by 1 desc": a count needs
// no order, and counting the rows sorted would make the floor do more than
// the plain way does.
String unordered(const String& ASql) {
  const std::size_t order = rtl::LowerCase(ASql).rfind(u"order by");
  return order == String::npos ? ASql : ASql.substr(0, order);
}

std::string caseName(const char* AWhat, bool ABig) { return std::string(AWhat) + (ABig ? "_1000000" : "_1000"); }

// The bare driver running the statement the query runs with the KM order
// (or the plate filter), its first page drawn.
void SourceFloor(benchmark::State& state, bool ABig, bool AFilter) {
  World& w = world();
  if (!listsWeek(w, ABig, state)) return;
  Floor floor(w);
  floor.readOnce(1);
  auto* query = static_cast<dac::TQuery*>(w.dataSet());
  // The text the query runs with that order or filter (its values bound).
  std::vector<std::string> values;
  String sql, count;
  // The plain way counts the rows unsorted.
  if (AFilter) {
    values.push_back("QWE4R56");
    sql = u"select * from (" + query->DriverSQL() +
          u"\n) src where (vorna_upper(\"placa\") = vorna_upper(?4)) order by 1 desc";
    count = u"select count(*) from (" + unordered(query->DriverSQL()) +
            u"\n) src where (vorna_upper(\"placa\") = vorna_upper(?4))";
  } else {
    sql = u"select * from (" + query->DriverSQL() + u"\n) src order by \"km\" ASC NULLS FIRST, 1 DESC";
    count = u"select count(*) from (" + unordered(query->DriverSQL()) + u"\n)";
  }
  const std::string text = rtl::StringToUtf8(sql);
  const std::string countText = rtl::StringToUtf8(count);
  const std::string from = isoDate(w.window->cxDataInicial->Date());
  const std::string to = isoDate(w.window->cxDataFinal->Date());
  const std::vector<BareDriver::ResultColumn> columns = resultColumns(w, floor);
  const auto run = [&] { bare().firstPage(text, values, floor.rowCount(), columns, floor.mutableTexts(), from, to); };
  // The statement in its own order, unfiltered, its first page drawn: what
  // the grid's take-back shows between two timed clicks, so that each timed
  // run of either side starts from the same rows on screen and the same
  // other statement run last (not from its own result still warm).
  const std::string ownText = rtl::StringToUtf8(query->DriverSQL());
  const auto takeBack = [&] {
    bare().firstPage(ownText, {}, floor.rowCount(), columns, floor.mutableTexts(), from, to);
    floor.frame();
  };
  // Once untimed: the grid's first timed run comes after this case and
  // finds the files' pages read and the heap grown; so does the floor's.
  // The count is made then and kept.
  run();
  const long long counted = bare().count(countText, values, from, to);
  Timer timer(state);
  for (auto _ : state) {
    takeBack();
    timer([&] {
      run();
      floor.frame();
    });
  }
  state.counters["rows"] = static_cast<double>(counted);
  floorSeconds[caseName(AFilter ? "filter" : "sort", ABig)] = timer.perIteration();
}

// The same through the window: a header click on KM to its first frame, or
// a plate picked from the plate column's filter list to its first frame;
// the sort or filter taken back (untimed) after each.
void SourceGrid(benchmark::State& state, bool ABig, bool AFilter) {
  World& w = world();
  if (!listsWeek(w, ABig, state)) return;
  gridviews::TcxGridDBBandedTableView* view = w.view();
  data::TcxDataFilterCriteria* criteria = view->DataController()->Filter();
  const auto apply = [&] {
    if (AFilter) {
      criteria->BeginUpdate();
      criteria->Root()->Clear();
      criteria->AddItem(nullptr, w.window->viewConsultaPLACA, data::TcxFilterOperatorKind::foEqual,
                        rtl::Variant(String(u"QWE4R56")), u"QWE4R56");
      criteria->SetActive(true);
      criteria->EndUpdate();
      win::headless::ProcessMessages();
      win::UpdateWindow(w.site());
    } else {
      clickHeader(w, w.window->viewConsultaKM, false);
    }
  };
  const auto takeBack = [&] {
    if (AFilter) {
      criteria->Clear();
    } else {
      pause(w);
      clickHeader(w, w.window->viewConsultaKM, true);
    }
    win::headless::ProcessMessages();
  };
  // Once untimed, as the floor's case runs its statement and count before
  // its timed runs: the statement is prepared on the reader and the count
  // the navigator shows is made and kept there. Otherwise the first timed
  // run alone counts the rows (of 1,000,000 rows, a third of three runs).
  if (!AFilter) pause(w);
  apply();
  takeBack();
  Timer timer(state);
  // Timed: a header click from its release (the press shown before it, as
  // a person's press is), or the filter's pick.
  const auto timed = [&] {
    if (AFilter) {
      timer(apply);
      return;
    }
    const ui::TPoint at = pressHeader(w, w.window->viewConsultaKM, false);
    timer([&] { releaseHeader(w, at, false); });
  };
  for (auto _ : state) {
    if (!AFilter) pause(w);
    timed();
    takeBack();
  }
  // Once more untimed: the grid shows the bare driver's first page, every
  // cell spelt as the floor spells it.
  if (!AFilter) pause(w);
  apply();
  const std::vector<String> shown = w.shownTexts();
  const int painted = w.paintedCells();
  takeBack();
  Floor floor(w);
  std::vector<String> texts;
  const std::vector<BareDriver::ResultColumn> columns = resultColumns(w, floor);
  String sql = AFilter ? u"select * from (" + static_cast<dac::TQuery*>(w.dataSet())->DriverSQL() +
                             u"\n) src where (vorna_upper(\"placa\") = vorna_upper(?4)) order by 1 desc"
                       : u"select * from (" + static_cast<dac::TQuery*>(w.dataSet())->DriverSQL() +
                             u"\n) src order by \"km\" ASC NULLS FIRST, 1 DESC";
  bare().firstPage(rtl::StringToUtf8(sql),
                   AFilter ? std::vector<std::string>{"QWE4R56"} : std::vector<std::string>{}, floor.rowCount(),
                   columns, texts, isoDate(w.window->cxDataInicial->Date()), isoDate(w.window->cxDataFinal->Date()));
  if (painted < static_cast<int>(texts.size())) {
    state.SkipWithError(("the grid painted " + std::to_string(painted) + " cells, fewer than the driver's " +
                         std::to_string(texts.size()))
                            .c_str());
    return;
  }
  for (size_t i = 0; i < texts.size(); ++i)
    if (shown[i] != texts[i]) {
      state.SkipWithError(("cell " + std::to_string(i) + " of the grid shows \"" + rtl::StringToUtf8(shown[i]) +
                           "\" where the driver's page holds \"" + rtl::StringToUtf8(texts[i]) + "\"")
                              .c_str());
      return;
    }
  setBare(state, caseName(AFilter ? "filter" : "sort", ABig), timer);
}

// Under callgrind a pick takes seconds, so the time-based count would run
// one: INTEGRADOR_BENCH_PICKS fixes the number of timed picks instead.
void picks(benchmark::internal::Benchmark* ACase) {
  ACase->Unit(benchmark::kMillisecond)->UseManualTime();
  if (const char* count = std::getenv("INTEGRADOR_BENCH_PICKS"); count && std::atoi(count) > 0)
    ACase->Iterations(std::atoi(count));
}

BENCHMARK_CAPTURE(SourceFloor, sort_1000, false, false)->Apply(picks);
BENCHMARK_CAPTURE(SourceGrid, sort_1000, false, false)->Apply(picks);
BENCHMARK_CAPTURE(SourceFloor, filter_1000, false, true)->Apply(picks);
BENCHMARK_CAPTURE(SourceGrid, filter_1000, false, true)->Apply(picks);
BENCHMARK_CAPTURE(SourceFloor, sort_1000000, true, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK_CAPTURE(SourceGrid, sort_1000000, true, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK_CAPTURE(SourceFloor, filter_1000000, true, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK_CAPTURE(SourceGrid, filter_1000000, true, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

// The process's peak resident memory so far, in MB (VmHWM).
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Starts the peak over from what the process holds now (the rows an earlier
// case read handed back first).
void resetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// "Localizar" over the 1,000,000 rows to its first frame, against the bare
// driver's first page of the plain statement.
void BM_LocalizarFloor(benchmark::State& state) {
  World& w = world();
  if (!listsWeek(w, true, state)) return;
  Floor floor(w);
  floor.readOnce(1);
  const std::string sql = rtl::StringToUtf8(static_cast<dac::TQuery*>(w.dataSet())->DriverSQL());
  const std::string countText =
      rtl::StringToUtf8(u"select count(*) from (" + unordered(static_cast<dac::TQuery*>(w.dataSet())->DriverSQL()) + u"\n)");
  const std::string from = isoDate(w.window->cxDataInicial->Date());
  const std::string to = isoDate(w.window->cxDataFinal->Date());
  const std::vector<BareDriver::ResultColumn> columns = resultColumns(w, floor);
  const auto run = [&] { bare().firstPage(sql, {}, floor.rowCount(), columns, floor.mutableTexts(), from, to); };
  // Once untimed, as in SourceFloor, the count with it.
  run();
  const long long counted = bare().count(countText, {}, from, to);
  Timer timer(state);
  for (auto _ : state)
    timer([&] {
      run();
      floor.frame();
    });
  state.counters["rows"] = static_cast<double>(counted);
  floorSeconds["localizar"] = timer.perIteration();
}
BENCHMARK(BM_LocalizarFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

void BM_Localizar(benchmark::State& state) {
  World& w = world();
  if (!listsWeek(w, true, state)) return;
  // The peak counts what "Localizar" holds, not the rows Ctrl+End read.
  w.dataSet()->Close();
  resetPeak();
  const double before = peakMegabytes();
  Timer timer(state);
  for (auto _ : state)
    timer([&] {
      w.window->btnLocalizar->Click();
      win::headless::ProcessMessages();
      win::UpdateWindow(w.site());
    });
  if (w.dataSet()->RecordCount() != kBigRows) {
    state.SkipWithError("Localizar did not list the week");
    return;
  }
  state.counters["peak_MB"] = peakMegabytes();
  state.counters["held_before_MB"] = before;
  state.counters["rows_read"] = static_cast<double>(static_cast<dac::TQuery*>(w.dataSet())->RowsRead());
  setBare(state, "localizar", timer);
}
BENCHMARK(BM_Localizar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

// Everything the application owns, newest first, the library's units, then
// the temporary folder.
void tearDown() {
  if (!theWorld) return;
  integrador::TThreadXML::TerminateAll();
  integrador::TThreadXML::WaitForAll(30000);
  win::headless::ProcessMessages();
  while (ui::Application->ComponentCount() > 0)
    ui::Application->Components(ui::Application->ComponentCount() - 1)->Free();
  integrador::dtmPrincipal = nullptr;
  integrador::Global_Library = nullptr;
  win::headless::ProcessMessages();
  // As the program ends: the library's units stopped in reverse order.
  integrador::StopProgramLibrary();
  const fs::path folder = theWorld->folder;
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace

int main(int argc, char** argv) {
  const int status =
      bench::RunWithRatios(argc, argv,
                           {{"full frame vs bare (x_bare)", "BM_FullFrameFloor", "BM_FullFrame"},
                            {"first frame after a layout vs a repaint", "BM_FullFrame", "BM_FirstFrame"},
                            {"page down vs bare (x_bare)", "BM_PageDownFloor", "BM_PageDown"},
                            {"column resize vs bare (x_bare)", "BM_ColumnResizeFloor", "BM_ColumnResize"},
                            {"sort click, 1,000 rows, vs bare", "SourceFloor/sort_1000", "SourceGrid/sort_1000"},
                            {"filter pick, 1,000 rows, vs bare", "SourceFloor/filter_1000", "SourceGrid/filter_1000"},
                            {"sort click, 1,000,000 rows, vs bare", "SourceFloor/sort_1000000",
                             "SourceGrid/sort_1000000"},
                            {"filter pick, 1,000,000 rows, vs bare", "SourceFloor/filter_1000000",
                             "SourceGrid/filter_1000000"},
                            {"Localizar, 1,000,000 rows, vs bare", "BM_LocalizarFloor", "BM_Localizar"}});
  tearDown();
  return status;
}
