// The row view of the grid tests in a 1920 x 1080 window over 1,000,000
// records of four kinds (twelve 160-pixel items): a full frame, a frame
// after a relayout, a page scroll and a one-row scroll, each against a floor
// that draws the same cells straight through the canvas (filled, bordered,
// texts in the same font, alignment and clipping, off screen, then copied
// once to the window); the two frames are compared within the goldens'
// tolerance before timing. Keys at 1,000 and at 1,000,000 records are timed
// per key; their counter x_1000 is the ratio to the 1,000-record run.
//
// Best fit of a text column over 1,000,000 records (BestFitMaxRecordCount 0:
// every record is measured) against its floor: the same display texts,
// taken out into a vector beforehand, measured with the canvas's text width
// in a loop, with the same font. The best fit reports its time as a
// multiple of the floor's (counter x_bare; the aim is at most 1.5) and
// fails when its width is not the floor's widest text plus the cell's
// margins, or when it left a record object behind.
//
// Incremental search: one typed character over 1,000,000 records whose
// only match lies near the end (locate through each row's display text,
// make the record visible, repaint) against a floor in the same run: a
// plain case-insensitive prefix scan over the same display texts, taken out
// beforehand, then the same page drawn straight through the canvas (x_bare,
// the aim is at most 2). Shift+Ctrl+End over 1,000,000 records (the range
// selection with its repaint) against the data controller's own
// SelectFromAnchor of the same range (x_bare).
//
// The filter popup of a text item over 1,000,000 records holding 100,000
// distinct values, from its opening to its first paint, against a floor in
// the same run: the distinct texts by a hash set over the values read
// straight from the storage, sorted, each measured once in the popup's
// font, 15 rows drawn through the canvas (x_bare, the aim is at most 2; the
// popup's values must be the floor's texts in the floor's order). Reported
// beside it: the popup of a date item over 1,000 days with relative, month
// and year entries, and one value applied through the popup's list against
// the data controller's own filter of it (x_bare).
//
// One more letter in the find panel: see its section (x_bare, the aim is at
// most 2).
//
// Copying 10,000 and 100,000 selected rows of ten text items to the
// clipboard, each against a floor in the same run: the same rows' texts
// from GetRowDisplayText into one reserved string, set on the clipboard
// (x_bare, the aim is at most 1.5); the 100,000-row copy also reports its
// time as a multiple of the 10,000-row copy's (x_10000, the aim is at most
// 12). The copy must equal the floor's text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/short_mode.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/core/cxCanvasText.h"
#include "lib/core/dxThreading.h"
#include "lib/data/cxVariants.h"
#include "tests/grid/support/grid_filter_button.h"
#include <unordered_set>
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/win/paint.h"
#include "platform/win/win.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_table_view.h"

namespace {

using Clock = std::chrono::steady_clock;
// 20,000 in the short mode (bench/short_mode.h).
const int kRecords = bench::Sized(1000000, 20000);

// One headless screen and one start of the units for every world.
win::headless::HeadlessScope& benchScreen() {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)started;
  return screen;
}

struct GridBenchWorld {
  GridBenchWorld() : screen(benchScreen()) {
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    form->Show();
    g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 600, 400);
    g->HandleNeeded();
    view = g->CreateView<grid_test::TableView>();
    g->Levels()->Add()->SetGridView(view);
    item = view->CreateItem();
    grid::TcxGridDataController* data = view->GridData();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    // Fuel names, numbered, of varying length, from a fixed rule.
    const char* const names[] = {"Diesel S10", "Gasolina comum", "Etanol hidratado", "Gasolina aditivada premium",
                                 "Arla 32", "GNV"};
    for (int r = 0; r < kRecords; ++r)
      data->SetValue(r, 0, rtl::Variant(rtl::S(std::string(names[(r * 7) % 6]) + " " + std::to_string(r % 9973))));
    data->EndUpdate();
    screen.ProcessMessages();
  }
  ~GridBenchWorld() {
    form->Free();
    screen.ProcessMessages();
  }
  win::headless::HeadlessScope& screen;
  ui::TForm* form = nullptr;
  grid::TcxGrid* g = nullptr;
  grid_test::TableView* view = nullptr;
  grid::TcxCustomGridTableItem* item = nullptr;
};

GridBenchWorld& world() {
  static GridBenchWorld instance;
  return instance;
}

double floorSeconds = 0;
int floorWidest = 0;

// The floor: the same texts, already extracted, measured one by one.
void BM_BestFitFloorTextWidth(benchmark::State& state) {
  GridBenchWorld& w = world();
  core::TcxCanvas* canvas = w.view->ViewInfo()->GetCanvas();
  core::TcxViewParams params;
  w.view->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, params);
  canvas->Font()->Assign(params.Font);
  std::vector<rtl::String> texts;
  texts.reserve(kRecords);
  for (int r = 0; r < kRecords; ++r) texts.push_back(w.view->GridData()->GetDisplayText(r, 0));
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    int widest = 0;
    for (const rtl::String& text : texts) widest = std::max(widest, canvas->TextWidth(text));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    floorWidest = widest;
    benchmark::DoNotOptimize(widest);
  }
  floorSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BestFitFloorTextWidth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

void BM_BestFitTextColumn(benchmark::State& state) {
  GridBenchWorld& w = world();
  w.view->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.item->ApplyBestFit();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (w.view->ViewData()->MadeRecordCount() != 0) state.SkipWithError("best fit left records behind");
  if (floorWidest > 0 && w.item->Width() != floorWidest + 2 * grid::cxGridCellTextOffset + 2)
    state.SkipWithError("best fit width differs from the floor's");
  const double seconds = total / static_cast<double>(state.iterations());
  if (floorSeconds > 0) state.counters["x_bare"] = seconds / floorSeconds;
}
BENCHMARK(BM_BestFitTextColumn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));


// ---- a screen of rows ----------------------------------------------------------------------------
constexpr int kRowItems = 12;
constexpr int kRowItemWidth = 160;

// How a world's items are made: the row world's four kinds in turn, or text
// items only (each item's texts from its own rows of the text rule).
enum class RowItemKinds { Mixed, Text };

void fillTextWorld(grid::TcxCustomGridTableView* AView, int ARecords, int AItems, int AWidth) {
  for (int i = 0; i < AItems; ++i) {
    grid::TcxCustomGridTableItem* item = AView->CreateItem();
    item->DataBinding()->SetValueTypeClass(data::TcxStringValueType::Instance());
    item->SetWidth(AWidth);
  }
  auto* dc = static_cast<data::TcxDataController*>(AView->DataController());
  dc->BeginUpdate();
  dc->SetRecordCount(ARecords);
  for (int r = 0; r < ARecords; ++r)
    for (int i = 0; i < AItems; ++i) dc->SetValue(r, i, grid_test::RowWorldValue(r * 13 + i * 7, 2));
  dc->EndUpdate();
}

struct RowBenchWorld {
  explicit RowBenchWorld(int ARecords, int AItems = kRowItems, RowItemKinds AKinds = RowItemKinds::Mixed)
      : screen(benchScreen()), items(AItems) {
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 1920, 1080);
    form->Show();
    g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 1920, 1080);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    g->HandleNeeded();
    view = g->CreateView<grid_test::RowView>();
    g->Levels()->Add()->SetGridView(view);
    if (AKinds == RowItemKinds::Text)
      fillTextWorld(view, ARecords, AItems, kRowItemWidth);
    else
      grid_test::FillRowWorld(view, ARecords, AItems, kRowItemWidth);
    screen.ProcessMessages();
    g->SetFocus();
    view->Controller()->SetFocusedRecordIndex(0);
    view->Controller()->SetFocusedItemIndex(0);
    screen.ProcessMessages();
  }
  // Freed before the process's statics that its cells use.
  ~RowBenchWorld() {
    form->Free();
    screen.ProcessMessages();
  }
  win::HWND site() const { return view->Site()->Handle(); }
  void paint() { win::UpdateWindow(site()); }
  void key(rtl::Word AKey, ui::TShiftState AShift = {}) {
    rtl::Word k = AKey;
    view->Controller()->KeyDown(k, AShift);
    paint();
  }
  int cells() { return view->Info()->Rows()->Count() * items; }
  win::headless::HeadlessScope& screen;
  int items = kRowItems;
  ui::TForm* form = nullptr;
  grid::TcxGrid* g = nullptr;
  grid_test::RowView* view = nullptr;
};

RowBenchWorld& rowWorld(int ARecords) {
  if (ARecords == 1000) {
    static RowBenchWorld small(1000);
    return small;
  }
  static RowBenchWorld large(bench::Sized(1000000, 20000));
  return large;
}

// What the floor draws of a cell: taken from the laid-out view once.
struct FloorCell {
  gdi::RECT bounds, content, text;
  gdi::COLORREF back, color, border;
  gdi::UINT flags;
  int item;
  rtl::String value;
};
struct FloorRow {
  int top = 0;
  bool focused = false;
  gdi::RECT bounds{};
  std::vector<FloorCell> cells;
};

// Draws rows straight through the DC: fills, right and bottom borders, texts
// in the cells' font with their alignment and clipping, the focus rectangle.
class RowsFloor {
 public:
  explicit RowsFloor(RowBenchWorld& AWorld) : world(AWorld) {
    grid_test::RowsViewInfo* rows = AWorld.view->Info()->Rows();
    for (int i = 0; i < rows->Count(); ++i) {
      auto* row = static_cast<grid_test::RowRecordViewInfo*>(rows->Items(i));
      FloorRow floorRow;
      floorRow.focused = row->Focused();
      floorRow.bounds = toRect(row->Bounds);
      floorRow.top = row->Bounds.top;
      for (int c = 0; c < static_cast<int>(row->cells.size()); ++c) {
        grid::TcxGridTableDataCellViewInfo* cell = row->cells[static_cast<size_t>(c)].get();
        auto* edit = static_cast<editors::TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
        FloorCell f;
        f.bounds = toRect(cell->Bounds);
        f.content = toRect(cell->ContentBounds());
        f.text = toRect(edit->TextRect);
        f.back = ui::ColorToRGB(edit->BackgroundColor());
        f.color = ui::ColorToRGB(edit->TextColor);
        f.border = ui::ColorToRGB(cell->GetBorderColor(core::bRight));
        f.flags = editors::cxTextOutFlagsToDrawTextFlags(edit->DrawTextFlags);
        f.item = c;
        f.value = edit->Text;
        floorRow.cells.push_back(f);
      }
      rowsOnScreen.push_back(floorRow);
    }
    firstRecord = AWorld.view->Controller()->TopRecordIndex();
    font = AWorld.view->Info()->Rows()->Items(0)->GetCanvas()->Font()->Handle();
    if (auto* first = static_cast<grid_test::RowRecordViewInfo*>(rows->Items(0)))
      font = first->cells[0]->Style()->GetFont()->Handle();
    background = ui::ColorToRGB(AWorld.view->ViewInfo()->GetBackgroundColor());
    win::RECT client;
    win::GetClientRect(AWorld.site(), &client);
    width = client.right;
    height = client.bottom;
    win::HDC windowDC = win::GetDC(AWorld.site());
    mem = gdi::CreateCompatibleDC(windowDC);
    bitmap = gdi::CreateCompatibleBitmap(windowDC, width, height);
    old = gdi::SelectObject(mem, bitmap);
    win::ReleaseDC(AWorld.site(), windowDC);
  }
  ~RowsFloor() {
    gdi::SelectObject(mem, old);
    gdi::DeleteObject(bitmap);
    gdi::DeleteDC(mem);
    for (auto& b : brushes) gdi::DeleteObject(b.second);
  }
  // The rows on screen from record AFirst; with AReadValues the texts are
  // read and formatted from the data controller.
  void drawRows(int AFirst, bool AReadValues, int AFromRow = 0, int AToRow = -1) {
    if (AToRow < 0) AToRow = static_cast<int>(rowsOnScreen.size());
    const gdi::HGDIOBJ oldFont = gdi::SelectObject(mem, font);
    gdi::SetBkMode(mem, gdi::TRANSPARENT);
    data::TcxCustomDataController* dc = world.view->DataController();
    for (int r = AFromRow; r < AToRow; ++r) {
      FloorRow& row = rowsOnScreen[static_cast<size_t>(r)];
      const int record = AFirst + r;
      for (FloorCell& cell : row.cells) {
        if (AReadValues) cell.value = dc->GetDisplayText(record, cell.item);
        fill(cell.content, cell.back);
        fill(gdi::RECT{cell.bounds.right - 1, cell.bounds.top, cell.bounds.right, cell.bounds.bottom}, cell.border);
        fill(gdi::RECT{cell.bounds.left, cell.bounds.bottom - 1, cell.bounds.right - 1, cell.bounds.bottom},
             cell.border);
        gdi::SetTextColor(mem, cell.color);
        gdi::RECT text = cell.text;
        gdi::DrawTextW(mem, cell.value.data(), static_cast<int>(cell.value.size()), &text, cell.flags);
      }
      if (row.focused) gdi::DrawFocusRect(mem, &row.bounds);
    }
    gdi::SelectObject(mem, oldFont);
  }
  // A whole frame: the background, the rows, one copy to the window.
  void frame(int AFirst, bool AReadValues) {
    fill(gdi::RECT{0, 0, width, height}, background);
    drawRows(AFirst, AReadValues);
    present(0, height);
  }
  void present(int ATop, int ABottom) {
    win::HDC windowDC = win::GetDC(world.site());
    gdi::BitBlt(windowDC, 0, ATop, width, ABottom - ATop, mem, 0, ATop, gdi::SRCCOPY);
    win::ReleaseDC(world.site(), windowDC);
  }
  void fill(const gdi::RECT& r, gdi::COLORREF color) {
    auto it = brushes.find(color);
    if (it == brushes.end()) it = brushes.emplace(color, gdi::CreateSolidBrush(color)).first;
    gdi::FillRect(mem, &r, it->second);
  }
  static gdi::RECT toRect(const ui::TRect& r) { return gdi::RECT{r.left, r.top, r.right, r.bottom}; }

  RowBenchWorld& world;
  std::vector<FloorRow> rowsOnScreen;
  int firstRecord = 0;
  int width = 0, height = 0;
  gdi::HFONT font = nullptr;
  gdi::COLORREF background = 0;
  gdi::HDC mem = nullptr;
  gdi::HBITMAP bitmap = nullptr;
  gdi::HGDIOBJ old = nullptr;
  std::map<gdi::COLORREF, gdi::HBRUSH> brushes;
};

// Within the goldens' tolerance: 48 per channel, 60 pixels beyond it.
bool rowFramesAlike(const gdi::ImageBGRA& a, const gdi::ImageBGRA& b, int& differing) {
  differing = 0;
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 48) {
          ++differing;
          break;
        }
    }
  return differing <= 60;
}

// The view's frame and the floor's frame of the same screen must agree.
bool checkRowFrames(benchmark::State& state, RowBenchWorld& AWorld, RowsFloor& AFloor) {
  AWorld.view->Site()->Invalidate();
  AWorld.paint();
  const gdi::ImageBGRA viewFrame = win::headless::Screenshot(AWorld.site());
  AFloor.frame(AWorld.view->Controller()->TopRecordIndex(), true);
  const gdi::ImageBGRA floorFrame = win::headless::Screenshot(AWorld.site());
  int differing = 0;
  if (!rowFramesAlike(viewFrame, floorFrame, differing)) {
    state.SkipWithError(("the floor's frame differs from the view's in " + std::to_string(differing) + " pixels")
                            .c_str());
    return false;
  }
  return true;
}

std::map<std::string, double> rowFloorSeconds;

template <class F>
double timeRowIterations(benchmark::State& state, F&& AStep) {
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    AStep();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  return total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void reportRowCase(benchmark::State& state, const std::string& ACase, double ASeconds, int ACells) {
  state.counters["cells"] = ACells;
  state.counters["us_per_cell"] = ACells > 0 ? ASeconds * 1e6 / ACells : 0;
  const double floor = rowFloorSeconds[ACase];
  if (floor > 0) state.counters["x_bare"] = ASeconds / floor;
}

void resetRowWorld(RowBenchWorld& AWorld) {
  AWorld.key(win::VK_HOME, {ui::ssCtrl});
  AWorld.view->Controller()->SetFocusedItemIndex(0);
  AWorld.view->LayoutChanged();
  AWorld.paint();
}

// Full frame: the whole view invalidated and painted; floor: texts prepared once.
void BM_RowsFullFrameFloor(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  RowsFloor floor(w);
  if (!checkRowFrames(state, w, floor)) return;
  const int top = w.view->Controller()->TopRecordIndex();
  rowFloorSeconds["full"] = timeRowIterations(state, [&] { floor.frame(top, false); });
  state.counters["cells"] = w.cells();
}
void BM_RowsFullFrame(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  const double seconds = timeRowIterations(state, [&] {
    w.view->Site()->Invalidate();
    w.paint();
  });
  reportRowCase(state, "full", seconds, w.cells());
}
BENCHMARK(BM_RowsFullFrameFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(40));
BENCHMARK(BM_RowsFullFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(40));

// A frame with relayout (as after a resize); floor: values read and formatted each frame.
void BM_RowsRelayoutFrameFloor(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  RowsFloor floor(w);
  if (!checkRowFrames(state, w, floor)) return;
  const int top = w.view->Controller()->TopRecordIndex();
  rowFloorSeconds["relayout"] = timeRowIterations(state, [&] { floor.frame(top, true); });
  state.counters["cells"] = w.cells();
}
void BM_RowsRelayoutFrame(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  const double seconds = timeRowIterations(state, [&] {
    w.view->LayoutChanged();
    w.view->Site()->Invalidate();
    w.paint();
  });
  reportRowCase(state, "relayout", seconds, w.cells());
}
BENCHMARK(BM_RowsRelayoutFrameFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(40));
BENCHMARK(BM_RowsRelayoutFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(40));

// One-page scroll: PgDn with the focus on the last visible row; floor: the
// next page's values read, formatted, drawn.
void BM_RowsPageScrollFloor(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  RowsFloor floor(w);
  if (!checkRowFrames(state, w, floor)) return;
  const int page = w.view->Info()->VisibleRecordCount();
  int top = 0;
  rowFloorSeconds["page"] = timeRowIterations(state, [&] {
    top += page;
    floor.frame(top, true);
  });
  state.counters["cells"] = w.cells();
}
void BM_RowsPageScroll(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  w.key(win::VK_NEXT);  // the focus on the last visible row
  const double seconds = timeRowIterations(state, [&] { w.key(win::VK_NEXT); });
  reportRowCase(state, "page", seconds, w.cells());
  if (w.view->Controller()->FocusedRecordIndex() != w.view->Controller()->LastVisibleRecordIndex())
    state.SkipWithError("PgDn did not keep the focus on the last visible row");
}
BENCHMARK(BM_RowsPageScrollFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(100));
BENCHMARK(BM_RowsPageScroll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(100));

// One-row scroll: Down at the bottom, copy-scroll plus one row; floor: the
// same blit and one row.
void BM_RowsRowScrollFloor(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  RowsFloor floor(w);
  if (!checkRowFrames(state, w, floor)) return;
  const int rows = w.view->Info()->VisibleRecordCount();
  const FloorRow& last = floor.rowsOnScreen[static_cast<size_t>(rows - 1)];
  const int h = last.bounds.bottom - last.bounds.top;
  int top = 0;
  rowFloorSeconds["row"] = timeRowIterations(state, [&] {
    ++top;
    const win::RECT area{0, 0, floor.width, rows * h};
    win::ScrollWindowEx(w.site(), 0, -h, &area, &area, nullptr, nullptr, 0);
    floor.drawRows(top, true, rows - 1, rows);
    floor.present(last.bounds.top, last.bounds.bottom);
  });
  state.counters["cells"] = kRowItems;
}
void BM_RowsRowScroll(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  w.key(win::VK_NEXT);
  const double seconds = timeRowIterations(state, [&] { w.key(win::VK_DOWN); });
  reportRowCase(state, "row", seconds, kRowItems);
}
BENCHMARK(BM_RowsRowScrollFloor)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(300));
BENCHMARK(BM_RowsRowScroll)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(300));

// Keys at 1,000 and at 1,000,000 records, per key, painted.
std::map<std::string, double> rowKeySeconds;

void rowKeyCase(benchmark::State& state, const std::string& AName, int ARecords,
                const std::function<void(RowBenchWorld&)>& AKey) {
  RowBenchWorld& w = rowWorld(ARecords);
  resetRowWorld(w);
  const double seconds = timeRowIterations(state, [&] { AKey(w); });
  if (ARecords == 1000)
    rowKeySeconds[AName] = seconds;
  else if (rowKeySeconds[AName] > 0)
    state.counters["x_1000"] = seconds / rowKeySeconds[AName];
}
void BM_RowsKeyCtrlEndHome(benchmark::State& state) {
  rowKeyCase(state, "ends", static_cast<int>(state.range(0)), [](RowBenchWorld& w) {
    w.key(win::VK_END, {ui::ssCtrl});
    w.key(win::VK_HOME, {ui::ssCtrl});
  });
}
void BM_RowsKeyPgDn(benchmark::State& state) {
  int presses = 0;
  rowKeyCase(state, "pgdn", static_cast<int>(state.range(0)), [&](RowBenchWorld& w) {
    // Within the first thousand records at both sizes.
    if (++presses % 15 == 0) w.key(win::VK_HOME, {ui::ssCtrl});
    w.key(win::VK_NEXT);
  });
}
void BM_RowsKeyDown(benchmark::State& state) {
  rowKeyCase(state, "down", static_cast<int>(state.range(0)), [](RowBenchWorld& w) { w.key(win::VK_DOWN); });
}
BENCHMARK(BM_RowsKeyCtrlEndHome)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(40));
BENCHMARK(BM_RowsKeyPgDn)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(60));
BENCHMARK(BM_RowsKeyDown)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(300));

// ---- one more letter in the find panel ----------------------------------------------------------------
// The find panel over a million records of ten text items, all searched,
// "ab" applied, then "c" typed and applied (delayed find off), to the
// repainted view; against a floor in the same run: a plain loop over the
// same display texts, taken out beforehand, testing for "abc" ignoring case
// on as many threads as the filter pass uses, then the first page drawn
// through the canvas. One record in a thousand holds the text in one of its
// items; the generated texts alternate consonants and vowels, so "ab" is
// found in many records and "abc" in no other.
//
// Both sides run with the shared workers started, as the program starts
// them with the core units: the filter pass then tests its blocks on the
// list iterator's threads, and the floor takes as many. The workers stop
// again after the find cases when these started them, so that the cases
// after them run as before.
constexpr int kFindEvery = 1000;
constexpr int kFindItems = 10;

struct FindWorkersScope {
  FindWorkersScope() : started(core::dxListIterator() == nullptr) {
    if (started) core::dxThreadingInitialization();
  }
  ~FindWorkersScope() {
    if (started) core::dxThreadingFinalization();
  }
  FindWorkersScope(const FindWorkersScope&) = delete;
  FindWorkersScope& operator=(const FindWorkersScope&) = delete;
  // The threads a filter pass tests its records on.
  static int PassThreads() {
    core::TdxMultithreadedListIterator* iterator = core::dxListIterator();
    return core::dxCanUseMultiThreading() && iterator != nullptr ? std::max(1, iterator->ThreadCount()) : 1;
  }
  bool started;
};

RowBenchWorld& findWorld() {
  static RowBenchWorld w(bench::Sized(1000000, 20000), kFindItems, RowItemKinds::Text);
  static bool prepared = [&] {
    data::TcxCustomDataController* dc = w.view->DataController();
    dc->BeginUpdate();
    for (int r = 0; r < dc->GetRecordCount(); r += kFindEvery)
      dc->SetValue(r, (r / kFindEvery) % kFindItems, rtl::Variant(rtl::String(u"Labcoat")));
    dc->EndUpdate();
    for (int i = 0; i < w.view->ItemCount(); ++i) w.view->Items(i)->Options()->SetFilteringWithFindPanel(true);
    w.view->FindPanel()->SetUseDelayedFind(false);
    w.view->FindPanel()->SetDisplayMode(grid::TcxFindPanelDisplayMode::fpdmManual);
    return true;
  }();
  (void)prepared;
  return w;
}

std::vector<int> findTextItems(RowBenchWorld& AWorld) {
  std::vector<int> items;
  for (int i = 0; i < AWorld.view->ItemCount(); ++i) items.push_back(i);
  return items;
}

double findFloorSeconds = 0;
int findFloorMatches = 0;

// The floor's test of one text for the upper-cased key: an ASCII text is
// searched with its letters folded as they are read; a text with any other
// character takes the full case mapping.
bool findFloorContains(rtl::StringView AText, rtl::StringView AUpperKey) {
  char16_t bits = 0;
  for (const char16_t c : AText) bits |= c;
  if ((bits & 0xFF80) != 0) return rtl::AnsiUpperCaseContains(AText, AUpperKey);
  return std::search(AText.begin(), AText.end(), AUpperKey.begin(), AUpperKey.end(), [](char16_t a, char16_t b) {
           return (a >= u'a' && a <= u'z' ? static_cast<char16_t>(a - 32) : a) == b;
         }) != AText.end();
}

void BM_FindPanelLetterFloor(benchmark::State& state) {
  RowBenchWorld& w = findWorld();
  resetRowWorld(w);
  data::TcxCustomDataController* dc = w.view->DataController();
  const std::vector<int> items = findTextItems(w);
  const int records = dc->GetRecordCount();
  std::vector<rtl::String> texts(static_cast<size_t>(records) * items.size());
  for (int r = 0; r < records; ++r)
    for (size_t k = 0; k < items.size(); ++k)
      texts[static_cast<size_t>(r) * items.size() + k] = dc->GetDisplayText(r, items[k]);
  const FindWorkersScope pool;
  const int threads = FindWorkersScope::PassThreads();
  RowsFloor floor(w);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const rtl::String key = rtl::AnsiUpperCase(u"abc");
    std::vector<std::vector<int>> found(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        const int from = static_cast<int>(static_cast<long long>(records) * t / threads);
        const int to = static_cast<int>(static_cast<long long>(records) * (t + 1) / threads);
        for (int r = from; r < to; ++r)
          for (size_t k = 0; k < items.size(); ++k)
            if (findFloorContains(texts[static_cast<size_t>(r) * items.size() + k], key)) {
              found[static_cast<size_t>(t)].push_back(r);
              break;
            }
      });
    for (std::thread& worker : workers) worker.join();
    int matches = 0;
    for (const std::vector<int>& part : found) matches += static_cast<int>(part.size());
    findFloorMatches = matches;
    floor.frame(0, true);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  findFloorSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_FindPanelLetter(benchmark::State& state) {
  RowBenchWorld& w = findWorld();
  resetRowWorld(w);
  const FindWorkersScope pool;
  grid::TcxCustomGridTableController* controller = w.view->Controller();
  controller->ShowFindPanel();
  grid::TcxGridFindPanel* panel = controller->FindPanel();
  if (!panel->Edit()) {
    state.SkipWithError("the find panel has no search box");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    controller->ApplyFindFilterText(u"ab");
    w.paint();
    panel->Edit()->SetEditValue(rtl::Variant(rtl::String(u"abc")));
    const auto start = Clock::now();
    rtl::Word key = win::VK_RETURN;
    panel->KeyDown(key, {});
    w.paint();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (w.view->DataController()->GetRowCount() != findFloorMatches || findFloorMatches == 0) {
      state.SkipWithError(("the find filter kept " + std::to_string(w.view->DataController()->GetRowCount()) + " records, the floor " + std::to_string(findFloorMatches)).c_str());
      break;
    }
  }
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (findFloorSeconds > 0) state.counters["x_bare"] = seconds / findFloorSeconds;
  controller->ClearFindFilterText();
  controller->HideFindPanel();
}
BENCHMARK(BM_FindPanelLetterFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));
BENCHMARK(BM_FindPanelLetter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

// ---- incremental search and range selection ------------------------------------------------------------
const int kSearchMatch = kRecords - 10;
constexpr int kSearchItem = 2;  // a text column

// The search world: the large row world with one text that starts with "Z".
RowBenchWorld& searchWorld() {
  RowBenchWorld& w = rowWorld(1000000);
  static bool prepared = [&] {
    w.view->DataController()->SetValue(kSearchMatch, kSearchItem, rtl::Variant(rtl::String(u"Zebra diesel")));
    w.view->OptionsBehavior()->SetIncSearch(true);
    return true;
  }();
  (void)prepared;
  return w;
}

double searchFloorSeconds = 0;

void BM_IncSearchFloor(benchmark::State& state) {
  RowBenchWorld& w = searchWorld();
  resetRowWorld(w);
  data::TcxCustomDataController* dc = w.view->DataController();
  std::vector<rtl::String> texts(static_cast<size_t>(dc->GetRecordCount()));
  for (int r = 0; r < dc->GetRecordCount(); ++r) texts[static_cast<size_t>(r)] = dc->GetDisplayText(r, kSearchItem);
  RowsFloor floor(w);
  double total = 0;
  int found = -1;
  for (auto _ : state) {
    const auto start = Clock::now();
    const rtl::String key = rtl::AnsiUpperCase(u"z");
    found = -1;
    for (size_t r = 0; r < texts.size(); ++r)
      if (rtl::AnsiUpperCaseStartsWith(texts[r], key)) {
        found = static_cast<int>(r);
        break;
      }
    // The page that shows the match, as many rows as the view shows.
    const int rows = static_cast<int>(floor.rowsOnScreen.size());
    floor.frame(std::max(0, std::min(found, static_cast<int>(texts.size()) - rows)), true);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (found != kSearchMatch) state.SkipWithError("the floor's scan missed the match");
  searchFloorSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_IncSearch(benchmark::State& state) {
  RowBenchWorld& w = searchWorld();
  resetRowWorld(w);
  grid::TcxCustomGridTableController* controller = w.view->Controller();
  w.view->OptionsSelection()->SetCellSelect(true);
  controller->SetFocusedItemIndex(kSearchItem);
  double total = 0;
  for (auto _ : state) {
    controller->CancelIncSearching();
    controller->FocusRecord(0, false);
    w.paint();
    const auto start = Clock::now();
    rtl::Char key = u'z';
    controller->KeyPress(key);
    w.paint();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (controller->FocusedRecordIndex() != kSearchMatch) {
      state.SkipWithError("the search did not find the record near the end");
      return;
    }
  }
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (searchFloorSeconds > 0) state.counters["x_bare"] = seconds / searchFloorSeconds;
  controller->CancelIncSearching();
}
BENCHMARK(BM_IncSearchFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));
BENCHMARK(BM_IncSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

double rangeFloorSeconds = 0;

void BM_RangeSelectionFloor(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  w.view->OptionsSelection()->SetMultiSelect(true);
  data::TcxCustomDataController* dc = w.view->DataController();
  double total = 0;
  for (auto _ : state) {
    dc->ClearSelection();
    dc->SetSelectionAnchor(0);
    const auto start = Clock::now();
    dc->SelectFromAnchor(dc->GetRowCount() - 1, false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (dc->GetSelectedCount() != dc->GetRowCount()) state.SkipWithError("the floor did not select the range");
  dc->ClearSelection();
  w.view->OptionsSelection()->SetMultiSelect(false);
  rangeFloorSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_RangeSelectionShiftCtrlEnd(benchmark::State& state) {
  RowBenchWorld& w = rowWorld(1000000);
  resetRowWorld(w);
  w.view->OptionsSelection()->SetMultiSelect(true);
  grid::TcxCustomGridTableController* controller = w.view->Controller();
  data::TcxCustomDataController* dc = w.view->DataController();
  double total = 0;
  for (auto _ : state) {
    controller->FocusRecord(0, true);
    w.paint();
    const auto start = Clock::now();
    rtl::Word key = win::VK_END;
    controller->DoKeyDown(key, {ui::ssShift, ui::ssCtrl});
    w.paint();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (dc->GetSelectedCount() != dc->GetRowCount()) state.SkipWithError("Shift+Ctrl+End did not select every record");
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (rangeFloorSeconds > 0) state.counters["x_bare"] = seconds / rangeFloorSeconds;
  dc->ClearSelection();
  w.view->OptionsSelection()->SetMultiSelect(false);
}
BENCHMARK(BM_RangeSelectionFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));
BENCHMARK(BM_RangeSelectionShiftCtrlEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

// ---- filter popups ---------------------------------------------------------------------------------------
// Each text equally often: ten times, four in the short mode ("Fuel 004242"
// among them).
const int kFilterDistinct = bench::Sized(100000, 5000);

struct FilterBenchWorld {
  FilterBenchWorld() : screen(benchScreen()) {
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 800, 600);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    g->HandleNeeded();
    view = g->CreateView<grid_test::TableView>();
    g->Levels()->Add()->SetGridView(view);
    text = view->CreateItem();
    date = view->CreateItem();
    date->DataBinding()->SetValueTypeClass(data::TcxDateTimeValueType::Instance());
    view->DateTimeHandling()->SetFilters({grid::TcxGridDateTimeFilter::dtfRelativeDays,
                                          grid::TcxGridDateTimeFilter::dtfRelativeWeeks,
                                          grid::TcxGridDateTimeFilter::dtfMonths, grid::TcxGridDateTimeFilter::dtfYears});
    grid::TcxGridDataController* data = view->GridData();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      const int v = static_cast<int>((static_cast<long long>(r) * 7919) % kFilterDistinct);
      std::string t = std::to_string(v);
      data->SetValue(r, 0, rtl::Variant(rtl::S("Fuel " + std::string(6 - t.size(), '0') + t)));
      data->SetValue(r, 1, rtl::VarFromDateTime(rtl::EncodeDate(2023, 6, 1) + r % 1000));
    }
    data->EndUpdate();
    screen.ProcessMessages();
  }
  ~FilterBenchWorld() {
    form->Free();
    screen.ProcessMessages();
  }
  data::TcxDataController* dc() const { return view->GridData(); }
  win::headless::HeadlessScope& screen;
  ui::TForm* form = nullptr;
  grid::TcxGrid* g = nullptr;
  grid_test::TableView* view = nullptr;
  grid::TcxCustomGridTableItem* text = nullptr;
  grid::TcxCustomGridTableItem* date = nullptr;
};

FilterBenchWorld& filterWorld() {
  static FilterBenchWorld instance;
  return instance;
}

double filterFloorSeconds = 0;
std::vector<rtl::String> filterFloorTexts;

void BM_FilterPopupFloor(benchmark::State& state) {
  FilterBenchWorld& w = filterWorld();
  data::TcxDataController* dc = w.dc();
  grid::TcxGridFilterPopup* popup = w.view->Controller()->FilterPopup();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::unordered_set<std::u16string> distinct;
    for (int r = 0; r < kRecords; ++r) {
      const rtl::String t = rtl::VarToStr(dc->GetValue(r, 0));
      distinct.emplace(t.data(), t.size());
    }
    std::vector<rtl::String> texts;
    texts.reserve(distinct.size());
    for (const std::u16string& t : distinct) texts.emplace_back(t.data(), t.size());
    std::sort(texts.begin(), texts.end(), [](const rtl::String& a, const rtl::String& b) {
      return data::VarCompare(rtl::Variant(a), rtl::Variant(b)) < 0;
    });
    core::TcxScreenCanvas screenCanvas;
    core::TcxCanvas* canvas = &screenCanvas;
    canvas->Font()->Assign(popup->Font());
    int widest = 0;
    for (const rtl::String& t : texts) widest = std::max(widest, canvas->TextWidth(t));
    const int rowHeight = canvas->TextHeight(u"Wg");
    for (int i = 0; i < 15; ++i) {
      const ui::TRect r{0, i * rowHeight, widest + 4, (i + 1) * rowHeight};
      canvas->FillRect(r, ui::clWindow);
      canvas->DrawText(texts[static_cast<size_t>(i)], r, core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    filterFloorTexts = std::move(texts);
  }
  if (filterFloorTexts.size() != static_cast<size_t>(kFilterDistinct)) state.SkipWithError("the floor did not find every distinct text");
  filterFloorSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Opens the item's popup and paints it; ms to the first paint.
double openFilterPopup(FilterBenchWorld& w, grid_test::FilterButtonCell& AButton) {
  grid::TcxGridFilterPopup* popup = w.view->Controller()->FilterPopup();
  if (popup->IsVisible()) popup->CloseUp();
  w.screen.ProcessMessages();
  const auto start = Clock::now();
  popup = AButton.Open();
  win::UpdateWindow(popup->Handle());
  win::UpdateWindow(popup->ListBox()->InnerListBox()->Handle());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FilterPopupText(benchmark::State& state) {
  FilterBenchWorld& w = filterWorld();
  w.view->Filtering()->ItemPopup()->SetMultiSelect(false);
  grid_test::FilterButtonCell button(w.text, ui::TRect{0, 0, 120, 20});
  double total = 0;
  for (auto _ : state) {
    const double seconds = openFilterPopup(w, button);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  grid::TcxGridFilterPopup* popup = w.view->Controller()->FilterPopup();
  rtl::TStrings* items = popup->ListBox()->Items();
  const int start = popup->ValueList()->StartValueIndex();
  bool same = static_cast<size_t>(items->Count() - start) == filterFloorTexts.size();
  for (size_t i = 0; same && i < filterFloorTexts.size(); ++i)
    same = items->Strings(start + static_cast<int>(i)) == filterFloorTexts[i];
  popup->CloseUp();
  popup->SetOwner(nullptr);
  if (!same) {
    state.SkipWithError("the popup's values are not the floor's texts in the floor's order");
    return;
  }
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ms"] = seconds * 1000;
  if (filterFloorSeconds > 0) state.counters["x_bare"] = seconds / filterFloorSeconds;
}

void BM_FilterPopupDates(benchmark::State& state) {
  FilterBenchWorld& w = filterWorld();
  grid_test::FilterButtonCell button(w.date, ui::TRect{0, 0, 120, 20});
  double total = 0;
  for (auto _ : state) {
    const double seconds = openFilterPopup(w, button);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  grid::TcxGridFilterPopup* popup = w.view->Controller()->FilterPopup();
  const int entries = popup->ListBox()->Items()->Count();
  popup->CloseUp();
  popup->SetOwner(nullptr);
  // 1,000 days from June 2023: 34 months, 3 years, 8 relative entries, a
  // separator, the general entries and the days.
  if (entries != 2 + 8 + 1 + 3 + 34 + 1000) state.SkipWithError("the date popup lists other entries");
  state.counters["ms"] = total * 1000 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

double filterApplyFloorSeconds = 0;
const rtl::String kAppliedValue = u"Fuel 004242";

void BM_FilterApplyFloor(benchmark::State& state) {
  FilterBenchWorld& w = filterWorld();
  data::TcxDataFilterCriteria* filter = w.dc()->Filter();
  double total = 0;
  for (auto _ : state) {
    filter->Clear();
    const auto start = Clock::now();
    filter->BeginUpdate();
    filter->AddItem(nullptr, w.text, data::TcxFilterOperatorKind::foEqual, rtl::Variant(kAppliedValue), kAppliedValue);
    filter->SetActive(true);
    filter->EndUpdate();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (w.dc()->GetRowCount() != kRecords / kFilterDistinct) state.SkipWithError("the floor's filter kept other rows");
  filter->Clear();
  filterApplyFloorSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_FilterApplyValue(benchmark::State& state) {
  FilterBenchWorld& w = filterWorld();
  data::TcxDataFilterCriteria* filter = w.dc()->Filter();
  std::unique_ptr<grid::TcxGridFilterValueList> list = w.view->ViewData()->CreateFilterValueList();
  w.text->DataBinding()->GetFilterValues(list.get(), false, true, true);
  int index = -1;
  for (int i = 0; i < list->Count() && index < 0; ++i)
    if (list->Items(i)->DisplayText() == kAppliedValue) index = i;
  if (index < 0) {
    state.SkipWithError("the value is not listed");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    filter->Clear();
    const auto start = Clock::now();
    list->ApplyFilter(w.text, index, nullptr, true, false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (w.dc()->GetRowCount() != kRecords / kFilterDistinct) state.SkipWithError("applying kept other rows");
  filter->Clear();
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (filterApplyFloorSeconds > 0) state.counters["x_bare"] = seconds / filterApplyFloorSeconds;
}
// The popup of a text item whose 1,000,000 records are all distinct, opened
// and painted, then scrolled (Page Down ten times and End, each repainted),
// against the plain way to its values in the same run: the texts copied out
// of the storage, sorted and made distinct (x_bare; the aim is at most 3, and
// no freeze: a scroll is reported in ms).
// Closing note (dev build, a loaded machine): opening took 13.6 s (6.5x):
// every text was measured for the popup's width, and each entry copied its
// value and text four more times. A list of thousands of entries now
// measures only its widest candidates (bounded by their letters' advances),
// the entries take the prepared forms already made, and texts sharing a
// start are sorted by what follows it: 5.1 to 5.7 s, 3.6x to 5.7x the floor
// (0.9 to 1.6 s) over three runs; a Page Down or End 0.15 to 0.3 ms (worst
// 4.4 ms). Then each entry held its value, its text and their prepared
// forms (five allocations against the floor's one); under a case-sensitive
// filter the prepared forms are now the value and text themselves (three):
// 2.7x to 3.1x in CPU time over three runs (wall 1.2x to 3.2x, the machine
// loaded), against 4.4x before in the same
// session. The list box still takes each text by a message of its own.
struct MillionFilterWorld {
  MillionFilterWorld() : screen(benchScreen()) {
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 800, 600);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    g->HandleNeeded();
    view = g->CreateView<grid_test::TableView>();
    g->Levels()->Add()->SetGridView(view);
    text = view->CreateItem();
    grid::TcxGridDataController* data = view->GridData();
    data->BeginUpdate();
    data->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      const int v = static_cast<int>((static_cast<long long>(r) * 7919) % kRecords);
      std::string t = std::to_string(v);
      data->SetValue(r, 0, rtl::Variant(rtl::S("Fuel " + std::string(7 - t.size(), '0') + t)));
    }
    data->EndUpdate();
    screen.ProcessMessages();
  }
  ~MillionFilterWorld() {
    form->Free();
    screen.ProcessMessages();
  }
  win::headless::HeadlessScope& screen;
  ui::TForm* form = nullptr;
  grid::TcxGrid* g = nullptr;
  grid_test::TableView* view = nullptr;
  grid::TcxCustomGridTableItem* text = nullptr;
};

MillionFilterWorld& millionFilterWorld() {
  static MillionFilterWorld instance;
  return instance;
}

double millionFloorSeconds = 0;
std::vector<rtl::String> millionFloorTexts;

void BM_FilterMillionFloor(benchmark::State& state) {
  MillionFilterWorld& w = millionFilterWorld();
  data::TcxDataController* dc = w.view->GridData();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<rtl::String> texts;
    texts.reserve(kRecords);
    for (int r = 0; r < kRecords; ++r) texts.push_back(rtl::VarToStr(dc->GetValue(r, 0)));
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    millionFloorTexts = std::move(texts);
  }
  if (millionFloorTexts.size() != static_cast<size_t>(kRecords)) state.SkipWithError("the floor did not find every distinct text");
  millionFloorSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_FilterMillionOpen(benchmark::State& state) {
  MillionFilterWorld& w = millionFilterWorld();
  w.view->Filtering()->ItemPopup()->SetMultiSelect(false);
  grid_test::FilterButtonCell button(w.text, ui::TRect{0, 0, 120, 20});
  grid::TcxGridFilterPopup* popup = w.view->Controller()->FilterPopup();
  double total = 0, scrollTotal = 0, scrollWorst = 0;
  int scrolls = 0;
  bool same = true;
  for (auto _ : state) {
    if (popup->IsVisible()) popup->CloseUp();
    w.screen.ProcessMessages();
    const auto start = Clock::now();
    popup = button.Open();
    win::UpdateWindow(popup->Handle());
    win::UpdateWindow(popup->ListBox()->InnerListBox()->Handle());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    state.PauseTiming();
    // Scrolled as a person would: ten pages down, then to the end.
    ui::TWinControl* list = popup->ListBox()->InnerListBox();
    for (int k = 0; k < 11; ++k) {
      const auto at = Clock::now();
      list->Perform(win::WM_KEYDOWN, k < 10 ? win::VK_NEXT : win::VK_END, 0);
      win::UpdateWindow(list->Handle());
      const double s = std::chrono::duration<double>(Clock::now() - at).count();
      scrollTotal += s;
      scrollWorst = std::max(scrollWorst, s);
      ++scrolls;
    }
    rtl::TStrings* items = popup->ListBox()->Items();
    const int first = popup->ValueList()->StartValueIndex();
    same = static_cast<size_t>(items->Count() - first) == millionFloorTexts.size();
    for (size_t i = 0; same && i < millionFloorTexts.size(); i += 997)
      same = items->Strings(first + static_cast<int>(i)) == millionFloorTexts[i];
    same = same && items->Strings(items->Count() - 1) == millionFloorTexts.back();
    state.ResumeTiming();
  }
  popup->CloseUp();
  popup->SetOwner(nullptr);
  if (!same) {
    state.SkipWithError("the popup's values are not the floor's texts in the floor's order");
    return;
  }
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ms"] = seconds * 1000;
  state.counters["scroll_ms"] = scrollTotal * 1000 / std::max(scrolls, 1);
  state.counters["scroll_worst_ms"] = scrollWorst * 1000;
  if (millionFloorSeconds > 0) state.counters["x_bare"] = seconds / millionFloorSeconds;
}
BENCHMARK(BM_FilterMillionFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK(BM_FilterMillionOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

BENCHMARK(BM_FilterPopupFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK(BM_FilterPopupText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK(BM_FilterPopupDates)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));
BENCHMARK(BM_FilterApplyFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));
BENCHMARK(BM_FilterApplyValue)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

// ---- clipboard copy --------------------------------------------------------------------------------------
constexpr int kCopyItems = 10;

struct CopyBenchWorld {
  CopyBenchWorld() : screen(benchScreen()) {
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 800, 600);
    g->HandleNeeded();
    view = g->CreateView<grid_test::TableView>();
    g->Levels()->Add()->SetGridView(view);
    view->OptionsSelection()->SetMultiSelect(true);
    view->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
    for (int i = 0; i < kCopyItems; ++i) view->CreateItem();
    grid::TcxGridDataController* data = view->GridData();
    data->BeginUpdate();
    data->SetRecordCount(100000);
    for (int r = 0; r < 100000; ++r)
      for (int i = 0; i < kCopyItems; ++i)
        data->SetValue(r, i, rtl::Variant(rtl::S("Fuel " + std::to_string(r) + "/" + std::to_string(i))));
    data->EndUpdate();
    screen.ProcessMessages();
  }
  ~CopyBenchWorld() {
    form->Free();
    screen.ProcessMessages();
  }
  void select(int ARows) {
    if (selected == ARows) return;
    grid::TcxGridDataController* data = view->GridData();
    data->ClearSelection();
    data->BeginUpdate();
    for (int r = 0; r < ARows; ++r) data->ChangeRowSelection(r, true);
    data->EndUpdate();
    selected = ARows;
  }
  win::headless::HeadlessScope& screen;
  ui::TForm* form = nullptr;
  grid::TcxGrid* g = nullptr;
  grid_test::TableView* view = nullptr;
  int selected = -1;
};

CopyBenchWorld& copyWorld() {
  static CopyBenchWorld instance;
  return instance;
}

std::map<int, double> copyFloorSeconds;
std::map<int, double> copySeconds;
std::map<int, rtl::String> copyFloorText;

void BM_CopyRowsFloor(benchmark::State& state) {
  CopyBenchWorld& w = copyWorld();
  const int rows = static_cast<int>(state.range(0));
  w.select(rows);
  data::TcxCustomDataController* dc = w.view->DataController();
  double total = 0;
  rtl::String text;
  for (auto _ : state) {
    const auto start = Clock::now();
    text.clear();
    text.reserve(static_cast<size_t>(rows) * kCopyItems * 16);
    for (int r = 0; r < rows; ++r) {
      const data::TcxRowInfo info = dc->GetRowInfo(r);
      for (int i = 0; i < kCopyItems; ++i) {
        text += dc->GetRowDisplayText(info, i);
        text += i + 1 < kCopyItems ? u"\t" : u"\r\n";
      }
    }
    text.resize(text.size() - 2);
    ui::Clipboard()->SetAsText(text);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  copyFloorText[rows] = text;
  copyFloorSeconds[rows] = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_CopyRows(benchmark::State& state) {
  CopyBenchWorld& w = copyWorld();
  const int rows = static_cast<int>(state.range(0));
  w.select(rows);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.view->CopyToClipboard(false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (ui::Clipboard()->AsText() != copyFloorText[rows]) {
    state.SkipWithError("the copy is not the floor's text");
    return;
  }
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  copySeconds[rows] = seconds;
  if (copyFloorSeconds[rows] > 0) state.counters["x_bare"] = seconds / copyFloorSeconds[rows];
  if (rows == 100000 && copySeconds[10000] > 0) state.counters["x_10000"] = seconds / copySeconds[10000];
}
BENCHMARK(BM_CopyRowsFloor)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));
BENCHMARK(BM_CopyRows)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));
BENCHMARK(BM_CopyRowsFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));
BENCHMARK(BM_CopyRows)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

}  // namespace
