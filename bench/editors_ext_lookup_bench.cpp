// The lookup combo box over a memory list of 100,000 records (key, a name
// with Portuguese accents), each side as a multiple of a floor measured in
// the same run (counter x_bare):
//  - one keystroke in the dropped-down lsEditList list ("S" after
//    "Posto ": located, filtered and repainted) against keeping, from the
//    same names upper-cased beforehand, those beginning with the typed text
//    and drawing one page of them (aim: 3);
//  - dropping the list down (its controller loaded from the dataset, the
//    first page drawn, closed again) against reading both fields of every
//    record into vectors and drawing one page (aim: 3);
//  - the display texts of 10,000 grid cells in grid mode (500 distinct
//    keys, so the cache answers) against looking the same keys up in a
//    std::unordered_map (aim: 2).
// Run pinned to one core: taskset -c N build/dev/bench/editors_ext_lookup_bench.
// Closing note (dev build, a loaded 8-core machine, load 14 to 18, three runs
// pinned to one core): the drop-down runs at about 1.0-1.5 x its floor; the
// cached texts at about 0.7-2.6 x (the floor itself varies 140-480 us there);
// the keystroke at about 2.2-3.4 x, 8-9.5 ms a key. It was 3.9-5.6 x and
// 16-18 ms while the list's filter and the exact search of the typed text
// copied every record's text out of the storage and upper-cased every
// candidate whole; both now read the stored texts in place, and a text with
// more characters than the typed text has units is no whole match without
// being mapped (every character maps to one unit or more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/editor_units.h"
#include "bench/short_mode.h"
#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
using rtl::String;
using rtl::Variant;

constexpr int kRecords = 100000;
constexpr int kCells = 10000;
constexpr int kDistinctKeys = 500;
const char16_t* const kWords[] = {u"Posto São João", u"Auto Posto Ação", u"Combustíveis Irmãos",
                                  u"Rede Avião", u"Posto Três Corações", u"Lubrificação Ãnima"};

struct LookupBenchWorld {
  win::headless::HeadlessScope screen;
  bench::EditorUnits units;
  db::TCustomMemDataSet list{nullptr};
  db::TDataSource source{nullptr};
  ui::TForm* form = nullptr;
  editors_ext::TcxLookupComboBox* edit = nullptr;
  std::vector<String> names;

  LookupBenchWorld() {
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    list.FieldDefs()->Add(u"ID", db::ftInteger);
    list.FieldDefs()->Add(u"NAME", db::ftString, 60);
    list.CreateDataSet();
    names.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      const String name = String(kWords[i % 6]) + u" " + rtl::IntToStr(100000 + i);
      names.push_back(name);
      list.AppendRecord({Variant(i + 1), Variant(name)});
    }
    list.First();
    source.SetDataSet(&list);
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    edit = rtl::Create<editors_ext::TcxLookupComboBox>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 250, 21);
    editors_ext::TcxLookupComboBoxProperties* p = edit->Properties();
    p->SetListSource(&source);
    p->SetKeyFieldNames(u"ID");
    p->SetListFieldNames(u"NAME");
    p->SetDropDownListStyle(editors::TcxEditDropDownListStyle::lsEditList);
    edit->HandleNeeded();
    win::headless::ProcessMessages();
  }
  ~LookupBenchWorld() {
    form->Free();
    win::headless::ProcessMessages();
    const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it)
      if (it->Stop) it->Stop();
  }
  void Key(win::UINT vk, const String& text = {}) {
    win::headless::PressKey(vk, text);
    win::headless::ProcessMessages();
  }
  // One page of rows drawn straight through a canvas: background, grid
  // lines and the two texts of each row.
  static void DrawPage(core::TcxCanvas* ACanvas, const std::vector<int>& AIds, const std::vector<String>& ANames,
                       size_t AFirst) {
    ACanvas->FillRect(ui::TRect{0, 0, 250, 8 * 18}, ui::clWindow);
    for (size_t r = 0; r < 8 && AFirst + r < ANames.size(); ++r) {
      const int top = int(r) * 18;
      ACanvas->FillRect(ui::TRect{0, top + 17, 250, top + 18}, ui::clBtnShadow);
      ACanvas->DrawText(rtl::IntToStr(AIds.empty() ? int(r) : AIds[AFirst + r]), ui::TRect{1, top + 1, 40, top + 16},
                        core::cxAlignLeft | core::cxSingleLine);
      ACanvas->DrawText(ANames[AFirst + r], ui::TRect{41, top + 1, 249, top + 16},
                        core::cxAlignLeft | core::cxSingleLine);
    }
  }
};

LookupBenchWorld& world() {
  static LookupBenchWorld w;
  return w;
}

struct PageSurface {
  PageSurface() {
    bitmap.SetPixelFormat(ui::pf32bit);
    bitmap.SetSize(250, 8 * 18);
    canvas = std::make_unique<core::TcxCanvas>(bitmap.Canvas());
  }
  ui::TBitmap bitmap;
  std::unique_ptr<core::TcxCanvas> canvas;
};

double keystrokeFloorSeconds = 0;
double dropDownFloorSeconds = 0;
double cellsFloorSeconds = 0;

// ---- a keystroke ---------------------------------------------------------------------------

const String kTyped = u"Posto ";

// A letter typed after "Posto " narrows the open list (filtered and
// repainted); the text is put back outside the timed part.
void BM_KeystrokeFloorPrefixScan(benchmark::State& state) {
  LookupBenchWorld& w = world();
  std::vector<String> upper;
  upper.reserve(w.names.size());
  for (const String& name : w.names) upper.push_back(rtl::AnsiUpperCase(name));
  PageSurface page;
  const String text = rtl::AnsiUpperCase(kTyped + u"S");
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<String> kept;
    for (const String& name : upper)
      if (name.compare(0, text.size(), text) == 0) kept.push_back(name);
    LookupBenchWorld::DrawPage(page.canvas.get(), {}, kept, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  keystrokeFloorSeconds = total / double(state.iterations());
}
BENCHMARK(BM_KeystrokeFloorPrefixScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

void BM_KeystrokeInOpenList(benchmark::State& state) {
  LookupBenchWorld& w = world();
  w.edit->SetFocus();
  win::headless::ProcessMessages();
  w.Key(win::VK_F4);
  if (!w.edit->DroppedDown()) {
    state.SkipWithError("the list did not drop down");
    return;
  }
  data::TcxCustomDataController* dc = w.edit->Properties()->Grid()->DataController();
  double total = 0;
  int narrow = 0;
  std::string typed;
  for (auto _ : state) {
    w.edit->SetEditingText(kTyped);
    w.edit->SetSelStart(int(kTyped.size()));
    w.edit->SetSelLength(0);
    win::headless::ProcessMessages();
    const auto start = Clock::now();
    w.Key('S', u"S");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    narrow = dc->GetRowCount();
    typed = rtl::StringToUtf8(w.edit->Text());
    state.SetIterationTime(seconds);
    total += seconds;
  }
  w.Key(win::VK_ESCAPE);
  if (narrow != kRecords / 6 + 1)
    state.SkipWithError(("the typed letter left " + std::to_string(narrow) + " rows, text \"" + typed + "\"").c_str());
  if (keystrokeFloorSeconds > 0) state.counters["x_bare"] = total / double(state.iterations()) / keystrokeFloorSeconds;
}
BENCHMARK(BM_KeystrokeInOpenList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

// ---- dropping the list down ----------------------------------------------------------------

void BM_DropDownFloorReadAll(benchmark::State& state) {
  LookupBenchWorld& w = world();
  PageSurface page;
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<int> ids;
    std::vector<String> names;
    ids.reserve(kRecords);
    names.reserve(kRecords);
    db::TField* id = w.list.FieldByName(u"ID");
    db::TField* name = w.list.FieldByName(u"NAME");
    for (w.list.First(); !w.list.Eof(); w.list.Next()) {
      ids.push_back(id->AsInteger());
      names.push_back(name->AsString());
    }
    LookupBenchWorld::DrawPage(page.canvas.get(), ids, names, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  w.list.First();
  dropDownFloorSeconds = total / double(state.iterations());
}
BENCHMARK(BM_DropDownFloorReadAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

void BM_DropDownList(benchmark::State& state) {
  LookupBenchWorld& w = world();
  editors_ext::TcxLookupComboBoxProperties* p = w.edit->Properties();
  w.edit->SetFocus();
  win::headless::ProcessMessages();
  double total = 0;
  bool shown = true;
  for (auto _ : state) {
    const auto start = Clock::now();
    // The list's controller loads the dataset again, as for a list first shown.
    p->SetListSource(nullptr);
    p->SetListSource(&w.source);
    w.Key(win::VK_F4);
    shown = shown && w.edit->DroppedDown() && p->Grid()->DataController()->GetRecordCount() == kRecords;
    w.Key(win::VK_ESCAPE);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (!shown) state.SkipWithError("the list did not drop down with every record");
  if (dropDownFloorSeconds > 0) state.counters["x_bare"] = total / double(state.iterations()) / dropDownFloorSeconds;
}
BENCHMARK(BM_DropDownList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

// ---- display texts of grid cells in grid mode ----------------------------------------------

std::vector<int> cellKeys() {
  std::vector<int> keys;
  keys.reserve(kCells);
  for (int i = 0; i < kCells; ++i) keys.push_back(1 + (i * 7919) % kDistinctKeys * 193);
  return keys;
}

void BM_CellsFloorUnorderedMap(benchmark::State& state) {
  LookupBenchWorld& w = world();
  std::unordered_map<int, String> map;
  for (int key : cellKeys()) map.emplace(key, w.names[size_t(key - 1)]);
  const std::vector<int> keys = cellKeys();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    size_t length = 0;
    for (int key : keys) {
      const auto it = map.find(key);
      const String text = it == map.end() ? String() : it->second;
      length += text.size();
    }
    benchmark::DoNotOptimize(length);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  cellsFloorSeconds = total / double(state.iterations());
}
BENCHMARK(BM_CellsFloorUnorderedMap)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(20));

void BM_CellsGridModeDisplayText(benchmark::State& state) {
  LookupBenchWorld& w = world();
  editors_ext::TcxLookupComboBoxProperties* p = w.edit->Properties();
  p->SetGridMode(true);
  const std::vector<int> keys = cellKeys();
  std::vector<Variant> variants(keys.begin(), keys.end());
  for (const Variant& key : variants) p->GetDisplayLookupText(key);  // the cache is filled once
  bool right = true;
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    size_t length = 0;
    for (const Variant& key : variants) length += p->GetDisplayLookupText(key).size();
    benchmark::DoNotOptimize(length);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  right = p->GetDisplayLookupText(Variant(keys[3])) == w.names[size_t(keys[3] - 1)];
  p->SetGridMode(false);
  if (!right) state.SkipWithError("a cached text is not the record's");
  if (cellsFloorSeconds > 0) state.counters["x_bare"] = total / double(state.iterations()) / cellsFloorSeconds;
}
BENCHMARK(BM_CellsGridModeDisplayText)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(20));

}  // namespace
