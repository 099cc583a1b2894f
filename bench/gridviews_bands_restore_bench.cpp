// Restoring a banded view's stored layout of many bands: 5,000 and 20,000
// bands, flat (all root bands), nested (each band the only child of the
// one before) and reversed (flat, stored in the opposite order to the
// view's), from the storage's stream form, onto a view of as many bands,
// all at the root.
// The floor is reading the same keys: the stream parsed and every stored
// property of every object read through the reader. The restore applies
// each band's stored index, parent and place; it should stay within a
// small factor of the floor and grow linearly with the band count.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/short_mode.h"
#include "bench/ratio_report.h"
#include "lib/core/cxStorage.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"

namespace {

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

// A banded view of ACount bands, its stored layout and a view to restore into.
struct BandsLayout {
  enum Shape { kFlat, kNested, kReversed };
  BandsLayout(int ACount, int AShape) {
    const bool nested = AShape == kNested;
    startUnits();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 800, 600);
    grid = rtl::Create<grid::TcxGrid>(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 780, 580);
    source = makeView(ACount);
    source->BeginUpdate();
    gridviews::TcxGridBands* bands = source->Bands();
    // The parents are recorded while the bands are assigned and placed at
    // its end.
    source->BeginAssignBands();
    if (nested)
      for (int i = 1; i < ACount; ++i) bands->Items(i)->Position()->SetBandIndex(i - 1);
    source->EndAssignBands();
    if (AShape == kReversed) {
      bands->BeginListsUpdate();
      for (int i = 0; i < ACount - 1; ++i) bands->Items(ACount - 1)->SetIndex(i);
      bands->EndListsUpdate();
    }
    source->EndUpdate();
    rtl::TMemoryStream stream;
    core::TcxStorage(u"", &stream).StoreTo(source, core::TcxStorageType::stStream);
    stored.assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    target = makeView(ACount);
  }
  gridviews::TcxGridBandedTableView* makeView(int ACount) {
    auto* view = grid->CreateView<gridviews::TcxGridBandedTableView>();
    view->SetName(rtl::S("bands" + std::to_string(++views)));
    view->BeginUpdate();
    // The band lists made once, not after each band.
    view->Bands()->BeginListsUpdate();
    for (int i = 0; i < ACount; ++i) view->Bands()->Add()->SetCaption(rtl::S("b" + std::to_string(i)));
    view->Bands()->EndListsUpdate();
    view->EndUpdate();
    return view;
  }
  // The target's bands back at the root (their order is the stored one).
  void reset() {
    target->BeginUpdate();
    gridviews::TcxGridBands* bands = target->Bands();
    target->BeginAssignBands();
    for (int i = 0; i < bands->Count(); ++i) bands->Items(i)->Position()->SetBandIndex(-1);
    target->EndAssignBands();
    target->EndUpdate();
  }
  void restore() {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(stored.data(), static_cast<rtl::Int64>(stored.size()));
    stream.SetPosition(0);
    // Stored under the source's name.
    target->RestoreFrom(u"", &stream, core::TcxStorageType::stStream, false, false, {}, source->Name(), u"");
  }
  // Reads every property of every stored object.
  static int readAll(core::TcxCustomReader* AReader, const rtl::String& AName) {
    int count = 0;
    rtl::TStringList names;
    AReader->ReadProperties(AName, u"", &names);
    for (int i = 0; i < names.Count(); ++i)
      if (!rtl::VarIsNull(AReader->ReadProperty(AName, u"", names[i]))) ++count;
    rtl::TStringList children, classes;
    AReader->ReadChildren(AName, u"", &children, &classes);
    for (int i = 0; i < children.Count(); ++i) count += readAll(AReader, AName + u"/" + children[i]);
    return count;
  }
  int read() {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(stored.data(), static_cast<rtl::Int64>(stored.size()));
    stream.SetPosition(0);
    core::TcxStreamReader reader(u"", &stream);
    reader.BeginRead();
    const int count = readAll(&reader, source->Name());
    reader.EndRead();
    return count;
  }
  bool sameAsSource() {
    gridviews::TcxGridBands* a = source->Bands();
    gridviews::TcxGridBands* b = target->Bands();
    if (a->Count() != b->Count()) return false;
    for (int i = 0; i < a->Count(); ++i) {
      gridviews::TcxGridBand* x = a->Items(i);
      gridviews::TcxGridBand* y = b->Items(i);
      if (x->ID() != y->ID()) return false;
      if ((x->ParentBand() ? x->ParentBand()->ID() : -1) != (y->ParentBand() ? y->ParentBand()->ID() : -1)) return false;
    }
    return true;
  }

  std::unique_ptr<ui::TForm> form;
  grid::TcxGrid* grid = nullptr;
  gridviews::TcxGridBandedTableView* source = nullptr;
  gridviews::TcxGridBandedTableView* target = nullptr;
  std::string stored;
  int views = 0;
};

// The layouts made so far; freed by main while the library still runs (freed
// by the process's exit they would reach services already gone).
std::map<std::pair<int, int>, std::unique_ptr<BandsLayout>>& layouts() {
  static std::map<std::pair<int, int>, std::unique_ptr<BandsLayout>> made;
  return made;
}

BandsLayout& layout(int ACount, int AShape) {
  auto& slot = layouts()[{ACount, AShape}];
  if (!slot) slot = std::make_unique<BandsLayout>(ACount, AShape);
  return *slot;
}

void BM_ReadBandKeysFloor(benchmark::State& state) {
  BandsLayout& l = layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int keys = 0;
  for (auto _ : state) keys = l.read();
  state.counters["keys"] = keys;
}

void BM_RestoreBands(benchmark::State& state) {
  BandsLayout& l = layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    l.reset();
    state.ResumeTiming();
    l.restore();
  }
  if (!l.sameAsSource()) state.SkipWithError("the restored bands differ from the stored ones");
}

void bandArgs(benchmark::internal::Benchmark* b) {
  for (int shape : {0, 1, 2})
    for (int count : {5000, 20000}) b->Args({bench::Sized(count, count / 10), shape});
  b->ArgNames({"bands", "shape"})->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));
}
BENCHMARK(BM_ReadBandKeysFloor)->Apply(bandArgs);
BENCHMARK(BM_RestoreBands)->Apply(bandArgs);

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  const char* const shapes[] = {"flat ", "nested ", "reversed "};
  for (int shape = 0; shape < 3; ++shape)
    for (const char* count : {"5000", "20000"}) {
      const std::string args = std::string("/bands:") + count + "/shape:" + std::to_string(shape);
      pairs.push_back({std::string(shapes[shape]) + count + " restore vs read", "BM_ReadBandKeysFloor" + args,
                       "BM_RestoreBands" + args});
    }
  const int status = bench::RunWithRatios(argc, argv, pairs);
  layouts().clear();
  return status;
}
