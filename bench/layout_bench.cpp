// Naming and finding layout items: 1,000 and 4,000 items made by
// CreateItem in one form (inside one update bracket, as a program fills a
// layout) and each found again by FindItem(name), against a floor that
// makes as many plain components under one owner, names them from a
// counter and finds each in an std::unordered_map. Each run is reported as
// a multiple of its floor (counter x_bare; aim: within 3, since an item
// also makes its option objects and joins the container's lists), and
// naming must stay linear: 4,000 items at most 4.5 times 1,000
// (BM_LayoutNamingGrowth measures both sizes of both sides in turns in one
// run and judges each by its best round).
// Undo: SaveToUndo then Undo on a form of 1,000 items (100 groups the
// user made, each holding 9 items of the form): two whole-layout stores, a
// restore into the same 100 groups and the form's items, and one
// calculation; against a floor that stores the same keys of 1,000 plain
// stored objects twice and restores them once through the same storage
// engine and stream format, plus one calculation of the same layout
// (x_bare; aim: within 1.5).
// Dragging: one mouse move of an item dragged over a 1,920 x 1,080 form of
// 1,000 labels (10 groups of 10 groups of 10): the drag's UpdateStates (hit
// test, drop part, destination, alignment), the destination marker painted
// into a selection layer of the client size and the layer blended onto the
// window; against a floor that finds the item under the point by scanning
// the same rectangles and blends the same marker, drawn into a bitmap of the
// client size, onto the window (x_bare; aim: within 2; the time per move is
// reported against a 16 ms frame as x_frame).
// The layout control: one page scrolled on a window of 1,000 labelled
// items in 100 groups (the calculated layout moved by SetOffset, hosted
// controls placed, the window repainted) against ScrollWindow plus the
// painting of the uncovered band; and Tab pressed across 300 edits hosted
// by a layout control against the same 300 edits straight on a form,
// ordered by the form's own FindNextControl (x_bare; aim: within 1.5).
// The 1,000-item form: 10 columns of 10 groups of 10 items on a 1,920 x
// 1,080 layout control, labels and captioned edits by turns, every third
// group tabbed; full layout and paint, a 10-px resize, one caption changed,
// and paint alone, against a floor on a plain window with the same edits
// and texts that measures each text once, stacks the rectangles by sums,
// moves the shown edits in one deferred batch and draws the captions (and
// the tabbed groups' tab captions) by DrawTextW (x_bare; aims: paint alone
// within 1.5, the three within 2; passes and LayoutChanged calls per
// iteration are reported).
// Customize form: RefreshItemsTreeView of the layout tree of the same
// 1,000-item form after one change (a caption), against filling the same
// kind of tree (a TcxTreeView on a form) with as many nodes of the same
// texts and nesting directly, the texts ready (x_bare; aim: within 1.5).
// Nesting: a whole layout and paint of a layout control holding 500, 1,000
// and 2,000 groups, each with a label, nested one in the next, against the
// same number of groups side by side in the root (floor/measured; aim: the
// same at every depth, i.e. linear in the depth). Before, each item asked
// all its parents whether they show and are expanded: 2,000 levels took
// 8.6 s against 15 ms (0.002), 500 levels 0.12 s against 3.4 ms (0.028).
// Run pinned to one core: taskset -c N build/dev/bench/layout_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/short_mode.h"
#include "bench/ratio_report.h"
#include "lib/core/dxLibraryUnits.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxStorage.h"
#include "lib/core/dxGDIPlusClasses.h"
#include "lib/layout/dxLayoutContainer.h"
#include "platform/ui/treeview.h"
#include "lib/lists/cxTreeView.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/win/window.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "platform/win/message_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr core::TdxLibraryUnit kLayoutBenchListsUnits[] = {
    {"cxPC", &lists::cxPCUnitStart, &lists::cxPCUnitStop},
};

class BenchLayoutContainer : public layout::TdxLayoutContainer {
  RTL_CLASS(BenchLayoutContainer, layout::TdxLayoutContainer)

 public:
  explicit BenchLayoutContainer(rtl::TComponent* AOwner) : layout::TdxLayoutContainer(AOwner) {}
  ~BenchLayoutContainer() override { UnregisterFonts(); }
  ui::TWinControl* itemsParent = nullptr;
  ui::TFont font;
  rtl::TComponent* GetItemsOwner() const override { return itemsParent->Owner(); }
  ui::TWinControl* GetItemsParent() const override { return itemsParent; }
  rtl::TComponent* GetItemsParentComponent() const override { return itemsParent; }
  ui::TFont* GetDefaultFont() override { return &font; }
};

struct LayoutBenchWorld {
  LayoutBenchWorld() {
    core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(),
                               editors::cxEditorsLibraryUnits(), editors_ext::cxEditorsExtLibraryUnits(),
                               kLayoutBenchListsUnits, layout::dxLayoutLibraryUnits()});
    ui::Application->Initialize();
  }
  win::headless::HeadlessScope screen;
};

LayoutBenchWorld& world() {
  static LayoutBenchWorld w;
  return w;
}

// A form with a panel named Layout1 and a container over it.
struct LayoutBenchForm {
  LayoutBenchForm() {
    form.reset(rtl::Create<ui::TForm>(nullptr));
    panel = rtl::Create<ui::TPanel>(form.get());
    panel->SetName(u"Layout1");
    panel->SetParent(form.get());
    container = rtl::Create<BenchLayoutContainer>(form.get());
    container->itemsParent = panel;
    container->Initialize();
  }
  std::unique_ptr<ui::TForm> form;
  ui::TPanel* panel = nullptr;
  BenchLayoutContainer* container = nullptr;
};

std::map<int, double> gFloor;  // seconds per iteration, by item count

// The growth from 1,000 to 4,000 is judged on each side's best iteration:
// the mean carries the machine's load and the allocator's moods.
std::map<int, double> gFloorBest, gMeasuredBest;

double layoutBenchNameFloor(int ACount);

void BM_FloorPlainComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double total = 0;
  double best = 1e9;
  for (auto _ : state) {
    const double seconds = layoutBenchNameFloor(count);
    if (seconds < 0) {
      state.SkipWithError("a component was not found");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    best = std::min(best, seconds);
  }
  gFloor[count] = total / double(state.iterations());
  gFloorBest[count] = best;
  if (count == 4000 && gFloorBest[1000] > 0) state.counters["best_x_1000"] = best / gFloorBest[1000];
}
BENCHMARK(BM_FloorPlainComponents)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

std::map<int, double> gMeasured;

void BM_LayoutCreateAndFindItems(benchmark::State& state) {
  world();
  const int count = static_cast<int>(state.range(0));
  double total = 0;
  double best = 1e9;
  for (auto _ : state) {
    LayoutBenchForm f;
    layout::TdxLayoutContainer* container = f.container;
    std::vector<rtl::String> names;
    names.reserve(size_t(count));
    const auto start = Clock::now();
    container->BeginUpdate();
    for (int i = 0; i < count; ++i)
      names.push_back(container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), container->Root())->Name());
    container->CancelUpdate();
    int found = 0;
    for (const rtl::String& name : names) found += container->FindItem(name) != nullptr;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(found);
    if (found != count) state.SkipWithError("an item was not found");
    if (names.back() != u"Layout1LabeledItem" + rtl::IntToStr(count)) state.SkipWithError("naming wrong");
    state.SetIterationTime(seconds);
    total += seconds;
    best = std::min(best, seconds);
  }
  const double perIteration = total / double(state.iterations());
  gMeasured[count] = perIteration;
  gMeasuredBest[count] = best;
  if (gFloor[count] > 0) state.counters["x_bare"] = perIteration / gFloor[count];
  if (gFloorBest[count] > 0) state.counters["best_x_bare"] = best / gFloorBest[count];
  if (count == 4000 && gMeasuredBest[1000] > 0) {
    state.counters["best_x_1000"] = best / gMeasuredBest[1000];
    if (gFloorBest[1000] > 0) state.counters["floor_best_x_1000"] = gFloorBest[4000] / gFloorBest[1000];
  }
}
BENCHMARK(BM_LayoutCreateAndFindItems)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

// The growth from 1,000 to 4,000 items on both sides in one run: each
// round makes and finds 1,000 and 4,000 plain components and 1,000 and
// 4,000 layout items, in turns, so that all four see the same load; each
// is judged by its best round. Counters: layout_4000_x_1000 (aim: at most
// 4.5) and floor_4000_x_1000 beside it.
double layoutBenchNameFloor(int ACount) {
  auto owner = std::make_unique<rtl::TComponent>(nullptr);
  std::unordered_map<rtl::String, rtl::TComponent*> byName;
  byName.reserve(size_t(ACount));
  std::vector<rtl::String> names;
  names.reserve(size_t(ACount));
  const auto start = Clock::now();
  for (int i = 1; i <= ACount; ++i) {
    auto* component = rtl::Create<rtl::TComponent>(owner.get());
    rtl::String name = u"Layout1Item" + rtl::IntToStr(i);
    component->SetName(name);
    byName.emplace(name, component);
    names.push_back(std::move(name));
  }
  int found = 0;
  for (const rtl::String& name : names) found += byName.find(name) != byName.end();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  benchmark::DoNotOptimize(found);
  return found == ACount ? seconds : -1;
}

double layoutBenchNameItems(int ACount) {
  LayoutBenchForm f;
  layout::TdxLayoutContainer* container = f.container;
  std::vector<rtl::String> names;
  names.reserve(size_t(ACount));
  const auto start = Clock::now();
  container->BeginUpdate();
  for (int i = 0; i < ACount; ++i)
    names.push_back(container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), container->Root())->Name());
  container->CancelUpdate();
  int found = 0;
  for (const rtl::String& name : names) found += container->FindItem(name) != nullptr;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return found == ACount ? seconds : -1;
}

void BM_LayoutNamingGrowth(benchmark::State& state) {
  world();
  double best[4] = {1e9, 1e9, 1e9, 1e9};  // floor 1,000, floor 4,000, layout 1,000, layout 4,000
  for (auto _ : state) {
    double total = 0;
    const double times[4] = {layoutBenchNameFloor(1000), layoutBenchNameFloor(4000), layoutBenchNameItems(1000),
                             layoutBenchNameItems(4000)};
    for (int k = 0; k < 4; ++k) {
      if (times[k] < 0) state.SkipWithError("a name was not found");
      best[k] = std::min(best[k], times[k]);
      total += times[k];
    }
    state.SetIterationTime(total);
  }
  state.counters["floor_4000_x_1000"] = best[1] / best[0];
  state.counters["layout_4000_x_1000"] = best[3] / best[2];
  state.counters["best_x_bare_1000"] = best[2] / best[0];
  state.counters["best_x_bare_4000"] = best[3] / best[1];
}
BENCHMARK(BM_LayoutNamingGrowth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(25));

// ---- undo ------------------------------------------------------------------------------------

// 100 user groups of 9 form items each, under the root.
void layoutBenchFillUndoForm(layout::TdxLayoutContainer* AContainer) {
  AContainer->BeginUpdate();
  for (int g = 0; g < 100; ++g) {
    auto* group = AContainer->CreateGroup(nullptr, AContainer->Root());
    for (int i = 0; i < 9; ++i) {
      layout::TdxCustomLayoutItem* item = AContainer->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), group);
      item->SetCaption(u"Field " + rtl::IntToStr(g * 9 + i));
      item->SetIsUserDefined(false);
    }
  }
  AContainer->EndUpdate();
}

// A stored object with the keys of a layout item, and no layout behind it.
class BenchStoredObject : public rtl::TObject, public core::IcxStoredObject {
 public:
  BenchStoredObject(rtl::String AName, std::vector<std::pair<rtl::String, rtl::Variant>> AValues)
      : name(std::move(AName)), values(std::move(AValues)) {}
  rtl::String GetObjectName() override { return name; }
  bool GetProperties(rtl::TStrings* AProperties) override {
    for (const auto& value : values) AProperties->Add(value.first);
    return true;
  }
  void GetPropertyValue(const rtl::String& AName, rtl::Variant& AValue) override {
    for (const auto& value : values)
      if (value.first == AName) AValue = value.second;
  }
  void SetPropertyValue(const rtl::String& AName, const rtl::Variant& AValue) override {
    for (auto& value : values)
      if (value.first == AName) value.second = AValue;
  }
  rtl::String name;
  std::vector<std::pair<rtl::String, rtl::Variant>> values;
};

class BenchStoredTree : public BenchStoredObject, public core::IcxStoredParent {
 public:
  using BenchStoredObject::BenchStoredObject;
  rtl::TObject* CreateChild(const rtl::String&, const rtl::String&) override { return nullptr; }
  void DeleteChild(const rtl::String&, rtl::TObject*) override {}
  void GetChildren(rtl::TStringList* AChildren) override {
    for (auto& child : children) AChildren->AddObject(child->name, child.get());
  }
  std::vector<std::unique_ptr<BenchStoredObject>> children;
};

// The floor's tree: the same objects, names and keys as the layout's store.
std::unique_ptr<BenchStoredTree> layoutBenchFloorTree(layout::TdxLayoutContainer* AContainer) {
  auto tree = std::make_unique<BenchStoredTree>(AContainer->GetObjectName(),
                                                std::vector<std::pair<rtl::String, rtl::Variant>>{{u"Version", 3}});
  rtl::TStringList children;
  AContainer->GetChildren(&children);
  for (int i = 0; i < children.Count(); ++i) {
    auto* item = static_cast<layout::TdxCustomLayoutItem*>(children.Objects(i));
    rtl::TStringList keys;
    item->GetProperties(&keys);
    std::vector<std::pair<rtl::String, rtl::Variant>> values;
    for (int k = 0; k < keys.Count(); ++k) {
      rtl::Variant value;
      item->GetPropertyValue(keys[k], value);
      values.emplace_back(keys[k], value);
    }
    tree->children.push_back(std::make_unique<BenchStoredObject>(children[i], std::move(values)));
  }
  return tree;
}

double gUndoFloor = 0;

void BM_FloorStoreRestorePlainObjects(benchmark::State& state) {
  world();
  LayoutBenchForm f;
  layoutBenchFillUndoForm(f.container);
  std::unique_ptr<BenchStoredTree> tree = layoutBenchFloorTree(f.container);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rtl::TMemoryStream first, second;
    for (rtl::TMemoryStream* stream : {&first, &second}) {
      core::TcxStorage storage(rtl::String(), stream);
      storage.SetNamePrefix(u"Form1");
      storage.SetUseInterfaceOnly(true);
      storage.StoreTo(tree.get(), core::TcxStorageType::stStream);
    }
    first.SetPosition(0);
    core::TcxStorage storage(rtl::String(), &first);
    storage.SetNamePrefix(u"Form1");
    storage.SetUseInterfaceOnly(true);
    storage.RestoreFrom(tree.get(), core::TcxStorageType::stStream);
    f.container->LayoutChanged(false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gUndoFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorStoreRestorePlainObjects)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_LayoutSaveToUndoThenUndo(benchmark::State& state) {
  world();
  LayoutBenchForm f;
  layoutBenchFillUndoForm(f.container);
  double total = 0;
  std::int64_t snapshotBytes = 0;
  for (auto _ : state) {
    layout::TdxUndoRedoManager* undo = f.container->UndoRedoManager();
    undo->Clear();
    const auto start = Clock::now();
    if (!f.container->SaveToUndo()) state.SkipWithError("nothing stored");
    undo->Undo();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (f.container->Root()->Count() != 100 || undo->GetRedoCount() != 1) state.SkipWithError("undo lost the layout");
    snapshotBytes = undo->RestorePointSize(0);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perIteration = total / double(state.iterations());
  if (gUndoFloor > 0) state.counters["x_bare"] = perIteration / gUndoFloor;
  state.counters["snapshot_bytes"] = double(snapshotBytes);
}
BENCHMARK(BM_LayoutSaveToUndoThenUndo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// ---- dragging -----------------------------------------------------------------------------------

// The layout's window: it owns the drag, as the layout control does.
class LayoutBenchDragHost : public lookandfeel::TcxControl, public layout::IdxLayoutContainerOwner {
  RTL_CLASS(LayoutBenchDragHost, lookandfeel::TcxControl)

 public:
  explicit LayoutBenchDragHost(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {}
  layout::TdxLayoutContainer* container = nullptr;
  layout::TdxLayoutContainer* GetContainer() override { return container; }
};

class LayoutBenchDragContainer : public BenchLayoutContainer {
  RTL_CLASS(LayoutBenchDragContainer, BenchLayoutContainer)

 public:
  using BenchLayoutContainer::BenchLayoutContainer;
  std::unique_ptr<layout::TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<layout::TdxLayoutContainerViewInfo>(this);
  }
  ui::TRect GetClientBounds() const override { return ui::TRect{0, 0, 1920, 1080}; }
  ui::TRect GetClientRect() const override { return GetClientBounds(); }
};

struct LayoutBenchDragForm {
  LayoutBenchDragForm() {
    world();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 1940, 1100);
    host = rtl::Create<LayoutBenchDragHost>(form.get());
    host->SetName(u"Layout1");
    host->SetParent(form.get());
    host->SetBounds(0, 0, 1920, 1080);
    form->Show();
    container = rtl::Create<LayoutBenchDragContainer>(form.get());
    container->itemsParent = host;
    container->font.SetName(u"Tahoma");
    container->font.SetHeight(-11);
    container->Initialize();
    host->container = container;
    container->BeginUpdate();
    container->Root()->SetLayoutDirection(layout::ldHorizontal);
    container->Root()->SetAlignHorz(layout::ahClient);
    container->Root()->SetAlignVert(layout::avClient);
    for (int i = 0; i < 10; ++i) {
      auto* outer = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
      outer->SetAlignHorz(layout::ahClient);
      for (int j = 0; j < 10; ++j) {
        auto* inner = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, outer));
        inner->SetLayoutDirection(j % 2 ? layout::ldHorizontal : layout::ldVertical);
        for (int k = 0; k < 10; ++k)
          container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), inner)
              ->SetCaption(u"Campo " + rtl::IntToStr(i * 100 + j * 10 + k));
      }
    }
    container->SetCustomization(true);
    container->EndUpdate(false);
    win::headless::ProcessMessages();
    // Points spread over the form, the mouse's path.
    for (int y = 40; y < 1060; y += 97)
      for (int x = 30; x < 1900; x += 173) points.push_back(ui::TPoint{x, y});
  }
  ~LayoutBenchDragForm() { container = nullptr; }
  std::unique_ptr<ui::TForm> form;
  LayoutBenchDragHost* host = nullptr;
  LayoutBenchDragContainer* container = nullptr;
  std::vector<ui::TPoint> points;
};

// The layer a move shows: cleared, marked, blended onto the window.
void layoutBenchShowLayer(core::TcxBitmap32& ALayer, gdi::HDC AWindowDC) {
  gdi::BLENDFUNCTION blend;
  blend.AlphaFormat = gdi::AC_SRC_ALPHA;
  gdi::AlphaBlend(AWindowDC, 0, 0, 1920, 1080, ALayer.cxCanvas()->Handle(), 0, 0, 1920, 1080, blend);
}

// The markers the drag showed, by point: the floor draws the same ones.
struct LayoutBenchMarker {
  ui::TRect bounds;
  layout::TdxLayoutAlign align;
};
std::vector<LayoutBenchMarker> gDragMarkers;
double gDragMeasured = 0;

void BM_LayoutDragMouseMove(benchmark::State& state) {
  LayoutBenchDragForm f;
  // A label of the last group is carried, as a person picks one up.
  layout::TdxCustomLayoutItem* source = f.container->AbsoluteItems(f.container->AbsoluteItemCount() - 1);
  auto* object = static_cast<layout::TdxLayoutDragAndDropObject*>(layout::dxLayoutCreateDragAndDropObject(f.host));
  object->Init(source, source->ViewInfo() ? ui::TPoint{source->ViewInfo()->Bounds().left + 2, source->ViewInfo()->Bounds().top + 2} : ui::TPoint{});
  object->DoBeginDragAndDrop();
  layout::TdxLayoutCustomDragAndDropController* controller = object->Controller();
  core::TcxBitmap32 layer(1920, 1080, false);
  gdi::HDC dc = win::GetDC(f.host->Handle());
  size_t next = 0;
  double total = 0;
  int moves = 0, marked = 0;
  for (auto _ : state) {
    const ui::TPoint p = f.host->ClientToScreen(f.points[next++ % f.points.size()]);
    const auto start = Clock::now();
    controller->UpdateStatesAt(p);
    layer.cxCanvas()->FillRect(ui::TRect{0, 0, 1920, 1080}, ui::clBlack);
    controller->PaintDestinationArea(layer.cxCanvas());
    layoutBenchShowLayer(layer, dc);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    marked += controller->CanDrop() && !core::cxRectIsEmpty(controller->GetDestinationBounds());
    if (gDragMarkers.size() < f.points.size())
      gDragMarkers.push_back({controller->GetDestinationBounds(), controller->DragDropInfo().ExpectedAlign});
    state.SetIterationTime(seconds);
    total += seconds;
    ++moves;
  }
  win::ReleaseDC(f.host->Handle(), dc);
  object->DoEndDragAndDrop(false);
  object->Free();
  if (marked == 0) state.SkipWithError("no move found a destination");
  const double perMove = total / double(moves);
  gDragMeasured = perMove;
  state.counters["x_frame"] = perMove / 0.016;
  state.counters["marked"] = double(marked) / double(moves);
}
BENCHMARK(BM_LayoutDragMouseMove)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(400));

void BM_FloorScanAndBlendMarker(benchmark::State& state) {
  LayoutBenchDragForm f;
  // The same rectangles the layout's view infos hold, in tree order.
  std::vector<ui::TRect> rects;
  for (int i = 0; i < f.container->AbsoluteItemCount(); ++i)
    if (layout::TdxCustomLayoutItemViewInfo* v = f.container->AbsoluteItems(i)->ViewInfo()) rects.push_back(v->Bounds());
  core::TcxBitmap32 layer(1920, 1080, false);
  gdi::HDC dc = win::GetDC(f.host->Handle());
  size_t next = 0;
  double total = 0;
  int moves = 0;
  if (gDragMarkers.empty()) state.SkipWithError("the drag's markers are needed first");
  for (auto _ : state) {
    if (gDragMarkers.empty()) break;
    const ui::TPoint p = f.points[next++ % f.points.size()];
    const auto start = Clock::now();
    // The item under the point: the smallest rectangle holding it.
    const ui::TRect* found = nullptr;
    long long foundArea = 0;
    for (const ui::TRect& r : rects)
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
        const long long area = static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
        if (!found || area < foundArea) {
          found = &r;
          foundArea = area;
        }
      }
    layer.cxCanvas()->FillRect(ui::TRect{0, 0, 1920, 1080}, ui::clBlack);
    const LayoutBenchMarker& marker = gDragMarkers[(next - 1) % gDragMarkers.size()];
    if (found && !core::cxRectIsEmpty(marker.bounds)) {
      const ui::TRect& r = marker.bounds;
      core::TdxGPPaintCanvas* gp = core::dxGPPaintCanvas();
      gp->BeginPaint(layer.cxCanvas()->Handle(), ui::TRect{r.left - 8, r.top - 8, r.right + 8, r.bottom + 8});
      gp->SetSmoothingMode(core::TdxGPSmoothingMode::smAntiAlias);
      gp->RoundRect(r, 0x59, ui::clNone, 5, 5, 1, 255, 0);
      static constexpr ui::TPoint arrow[] = {{0, 0}, {0, 6}, {1, 6}, {2, 5}, {3, 5}, {5, 7},
                                             {7, 5}, {5, 3}, {5, 2}, {6, 1}, {6, 0}};
      const auto horz = layout::dxLayoutAlignHorz(marker.align);
      const auto vert = layout::dxLayoutAlignVert(marker.align);
      for (const auto& [corner, sx, sy] : {std::tuple{ui::TPoint{r.left, r.top}, -1, -1},
                                           std::tuple{ui::TPoint{r.right, r.top}, 1, -1},
                                           std::tuple{ui::TPoint{r.left, r.bottom}, -1, 1},
                                           std::tuple{ui::TPoint{r.right, r.bottom}, 1, 1}}) {
        if ((horz == layout::ahLeft && sx > 0) || (horz == layout::ahRight && sx < 0)) continue;
        if ((vert == layout::avTop && sy > 0) || (vert == layout::avBottom && sy < 0)) continue;
        std::vector<ui::TPoint> points;
        for (const ui::TPoint& a : arrow) points.push_back(ui::TPoint{corner.x + a.x * sx, corner.y + a.y * sy});
        gp->Polygon(points, 0x000000, 0x00FF00);
      }
      gp->EndPaint();
    }
    layoutBenchShowLayer(layer, dc);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(found);
    state.SetIterationTime(seconds);
    total += seconds;
    ++moves;
  }
  win::ReleaseDC(f.host->Handle(), dc);
  const double perMove = total / double(moves);
  if (perMove > 0) state.counters["x_bare"] = gDragMeasured / perMove;
}
BENCHMARK(BM_FloorScanAndBlendMarker)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(400));

// ---- the layout control: scrolling a page and Tab across hosted controls ----------------------

// A shown form with a layout control of 1,000 labelled items in 100 groups.
struct LayoutControlBenchForm {
  LayoutControlBenchForm() {
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetName(u"Form1");
    form->SetBounds(0, 0, 640, 480);
    control = rtl::Create<layout::TdxLayoutControl>(form.get());
    control->SetName(u"Layout1");
    control->SetParent(form.get());
    control->SetBounds(0, 0, 600, 440);
    form->Show();
    layout::TdxLayoutContainer* container = control->Container();
    container->BeginUpdate();
    for (int g = 0; g < 100; ++g) {
      layout::TdxCustomLayoutGroup* group = container->CreateGroup(nullptr, container->Root());
      group->SetCaption(u"Grupo " + rtl::IntToStr(g));
      for (int i = 0; i < 10; ++i)
        container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), group)
            ->SetCaption(u"Campo " + rtl::IntToStr(g * 10 + i));
    }
    container->EndUpdate();
    win::headless::ProcessMessages();
  }
  ~LayoutControlBenchForm() {
    form.reset();
    win::headless::ProcessMessages();
  }
  std::unique_ptr<ui::TForm> form;
  layout::TdxLayoutControl* control = nullptr;
};

// The floor: the window's pixels moved by a page and the uncovered band
// painted, the layout left where it was.
void BM_FloorScrollWindowPage(benchmark::State& state) {
  world();
  LayoutControlBenchForm f;
  const int page = f.control->ClientSize().cy;
  const ui::TRect client = f.control->ClientBounds();
  int direction = -1;
  for (auto _ : state) {
    const auto start = Clock::now();
    f.control->ScrollWindow(0, direction * page, client);
    f.control->Update();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    direction = -direction;
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FloorScrollWindowPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(200));

// One page down or up: the calculated layout moved by SetOffset, its hosted
// controls placed, the scroll bar set, the window repainted. Each
// iteration also runs the floor's step on the same window just before
// (timed apart, not counted in this run's time), and x_bare is the median
// of these steps against the median of the floor's: both see the same
// load, and a step that the scheduler cut in two weighs no more than any
// other (on a busy machine the floor's own run swings by 2 to 3 times from
// one run to the next, and single steps by far more).
void BM_LayoutControlScrollPage(benchmark::State& state) {
  world();
  LayoutControlBenchForm f;
  const int page = f.control->ClientSize().cy;
  const ui::TRect client = f.control->ClientBounds();
  if (f.control->ContentSize().cy < 2 * page) state.SkipWithError("content shorter than two pages");
  std::vector<double> steps, floorSteps;
  bool down = true;
  for (auto _ : state) {
    const auto floorStart = Clock::now();
    f.control->ScrollWindow(0, down ? -page : page, client);
    f.control->Update();
    floorSteps.push_back(std::chrono::duration<double>(Clock::now() - floorStart).count());
    const auto start = Clock::now();
    f.control->SetTopPos(down ? page : 0);
    f.control->Update();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (f.control->TopPos() != (down ? page : 0)) state.SkipWithError("no scroll");
    down = !down;
    state.SetIterationTime(seconds);
    steps.push_back(seconds);
  }
  const double floorMedian = floorSteps.empty() ? 0 : bench::RatioReporter::median(floorSteps);
  if (floorMedian > 0) state.counters["x_bare"] = bench::RatioReporter::median(steps) / floorMedian;
}
BENCHMARK(BM_LayoutControlScrollPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(200));

constexpr int kLayoutBenchTabEdits = 300;

// Tab pressed once per edit, as a person presses it: the focus goes round once.
double layoutBenchTabRound(ui::TForm* AForm, ui::TWinControl* AFirst) {
  AForm->SetActiveControl(AFirst);
  win::headless::ProcessMessages();
  const auto start = Clock::now();
  for (int i = 0; i < kLayoutBenchTabEdits; ++i) {
    win::headless::PressKey(win::VK_TAB);
    win::headless::ProcessMessages();
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double gTabFloor = 0;

// The floor: 300 edits straight on a form, ordered by the form's own FindNextControl.
void BM_FloorFormTab300(benchmark::State& state) {
  world();
  std::unique_ptr<ui::TForm> form(rtl::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 640, 480);
  std::vector<ui::TEdit*> edits;
  for (int i = 0; i < kLayoutBenchTabEdits; ++i) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10 + (i % 6) * 100, 10 + (i / 6) * 8, 90, 21);
    edits.push_back(edit);
  }
  form->Show();
  win::headless::ProcessMessages();
  double total = 0;
  for (auto _ : state) {
    const double seconds = layoutBenchTabRound(form.get(), edits[0]);
    if (form->ActiveControl() != edits[0]) state.SkipWithError("the focus did not go round");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gTabFloor = total / double(state.iterations());
  form.reset();
  win::headless::ProcessMessages();
}
BENCHMARK(BM_FloorFormTab300)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));

// The same 300 edits hosted by a layout control, ordered by the layout.
void BM_LayoutControlTab300(benchmark::State& state) {
  world();
  std::unique_ptr<ui::TForm> form(rtl::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 640, 480);
  auto* control = rtl::Create<layout::TdxLayoutControl>(form.get());
  control->SetName(u"Layout1");
  control->SetParent(form.get());
  control->SetBounds(0, 0, 620, 460);
  form->Show();
  std::vector<ui::TEdit*> edits;
  layout::TdxLayoutContainer* container = control->Container();
  container->BeginUpdate();
  for (int i = 0; i < kLayoutBenchTabEdits; ++i) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    auto* item = static_cast<layout::TdxLayoutItem*>(
        container->CreateItem(layout::TdxLayoutItem::classInfo(), container->Root()));
    item->SetCaption(u"Campo " + rtl::IntToStr(i));
    item->SetControl(edit);
    edits.push_back(edit);
  }
  container->EndUpdate();
  // The whole layout shows, as the floor's edits do: Tab never scrolls.
  control->SetAutoSize(true);
  win::headless::ProcessMessages();
  if (control->ClientSize().cy < control->ContentSize().cy) state.SkipWithError("the layout scrolls");
  double total = 0;
  for (auto _ : state) {
    const double seconds = layoutBenchTabRound(form.get(), edits[0]);
    if (form->ActiveControl() != edits[0]) state.SkipWithError("the focus did not go round");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (gTabFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gTabFloor;
  form.reset();
  win::headless::ProcessMessages();
}
BENCHMARK(BM_LayoutControlTab300)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));

// ---- the 1,000-item form: layout, resize, a caption, paint ------------------------------------

// Counts the whole-layout calculations and LayoutChanged calls of a case.
class LayoutFormBenchViewInfo : public layout::TdxLayoutContainerViewInfo {
 public:
  using layout::TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  static inline int passes = 0;
  void Calculate(bool ARecreate) override {
    ++passes;
    layout::TdxLayoutContainerViewInfo::Calculate(ARecreate);
  }
};

class LayoutFormBenchContainer : public layout::TdxLayoutControlContainer {
  RTL_CLASS(LayoutFormBenchContainer, layout::TdxLayoutControlContainer)

 public:
  using layout::TdxLayoutControlContainer::TdxLayoutControlContainer;
  static inline int layoutChanges = 0;
  std::unique_ptr<layout::TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<LayoutFormBenchViewInfo>(this);
  }
  void LayoutChanged(bool APack) override {
    ++layoutChanges;
    layout::TdxLayoutControlContainer::LayoutChanged(APack);
  }
};

class LayoutFormBenchControl : public layout::TdxLayoutControl {
  RTL_CLASS(LayoutFormBenchControl, layout::TdxLayoutControl)

 public:
  using layout::TdxLayoutControl::TdxLayoutControl;

 protected:
  std::unique_ptr<layout::TdxLayoutControlContainer> CreateContainer() override {
    return std::unique_ptr<layout::TdxLayoutControlContainer>(rtl::Create<LayoutFormBenchContainer>(nullptr));
  }
};

constexpr int kLayoutFormBenchWidth = 1920, kLayoutFormBenchHeight = 1080;

rtl::String layoutFormBenchCaption(int AIndex) { return u"Campo " + rtl::IntToStr(AIndex); }

// 10 columns of 10 groups of 10 items, labels and captioned edits by turns,
// every third group tabbed, on a 1,920 x 1,080 form.
struct LayoutFormBench {
  LayoutFormBench() {
    world();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetName(u"Form1");
    form->SetBounds(0, 0, kLayoutFormBenchWidth + 20, kLayoutFormBenchHeight + 40);
    control = rtl::Create<LayoutFormBenchControl>(form.get());
    control->SetName(u"Layout1");
    control->SetParent(form.get());
    control->SetBounds(0, 0, kLayoutFormBenchWidth, kLayoutFormBenchHeight);
    control->Font()->SetName(u"Tahoma");
    control->Font()->SetHeight(-11);
    form->Show();
    layout::TdxLayoutContainer* container = control->Container();
    container->BeginUpdate();
    container->Root()->SetLayoutDirection(layout::ldHorizontal);
    for (int i = 0; i < 10; ++i) {
      auto* column = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
      column->SetAlignHorz(layout::ahClient);
      for (int j = 0; j < 10; ++j) {
        auto* group = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, column));
        group->SetCaption(u"Grupo " + rtl::IntToStr(i * 10 + j));
        if (j % 3 == 0) group->SetLayoutDirection(layout::ldTabbed);
        for (int k = 0; k < 10; ++k) {
          const int n = i * 100 + j * 10 + k;
          if (k % 2 == 0) {
            container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), group)->SetCaption(layoutFormBenchCaption(n));
          } else {
            auto* edit = rtl::Create<ui::TEdit>(form.get());
            auto* item = static_cast<layout::TdxLayoutItem*>(container->CreateItem(layout::TdxLayoutItem::classInfo(), group));
            item->SetCaption(layoutFormBenchCaption(n));
            item->SetControl(edit);
            edits.push_back(edit);
          }
        }
      }
    }
    container->EndUpdate();
    win::headless::ProcessMessages();
  }
  ~LayoutFormBench() {
    form.reset();
    win::headless::ProcessMessages();
  }
  std::unique_ptr<ui::TForm> form;
  LayoutFormBenchControl* control = nullptr;
  std::vector<ui::TEdit*> edits;
};

// The floor's window: captions drawn by DrawTextW at rectangles it stacked.
class LayoutFormFloorWindow : public ui::TCustomControl {
 public:
  using ui::TCustomControl::TCustomControl;
  struct Caption {
    rtl::String text;
    ui::TRect bounds;
  };
  std::vector<Caption> captions;

 protected:
  void Paint() override {
    ui::TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(ui::clBtnFace);
    canvas->FillRect(ClientRect());
    canvas->Font()->Assign(Font());
    gdi::SetBkMode(canvas->Handle(), gdi::TRANSPARENT);
    const ui::TRect clip = canvas->ClipRect();
    for (Caption& c : captions) {
      if (c.bounds.top >= clip.bottom || c.bounds.bottom <= clip.top || c.bounds.left >= clip.right ||
          c.bounds.right <= clip.left)
        continue;
      gdi::RECT r{c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom};
      gdi::DrawTextW(canvas->Handle(), reinterpret_cast<const gdi::WCHAR*>(c.text.c_str()), int(c.text.size()), &r,
                     gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
    }
  }
};

// The same items without a layout: each caption and edit measured once,
// their rectangles stacked by sums, the edits moved in one deferred batch,
// the captions drawn by DrawTextW.
struct LayoutFormFloor {
  LayoutFormFloor() {
    world();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, kLayoutFormBenchWidth + 20, kLayoutFormBenchHeight + 40);
    window = rtl::Create<LayoutFormFloorWindow>(form.get());
    window->SetParent(form.get());
    window->SetBounds(0, 0, kLayoutFormBenchWidth, kLayoutFormBenchHeight);
    window->Font()->SetName(u"Tahoma");
    window->Font()->SetHeight(-11);
    form->Show();
    for (int n = 0; n < 1000; ++n) {
      texts.push_back(layoutFormBenchCaption(n));
      if (n % 2) {
        auto* edit = rtl::Create<ui::TEdit>(form.get());
        edit->SetParent(window);
        // The edits of tabbed groups are on pages that do not show.
        if ((n / 10) % 10 % 3 == 0) edit->SetVisible(false);
        edits.push_back(edit);
      }
    }
    for (int j = 0; j < 100; ++j) texts.push_back(u"Grupo " + rtl::IntToStr(j));
    win::headless::ProcessMessages();
  }
  ~LayoutFormFloor() {
    form.reset();
    win::headless::ProcessMessages();
  }
  // Measures, stacks, moves, draws: one relayout of the whole form.
  void layOut(int AWidth) {
    gdi::HDC dc = win::GetDC(window->Handle());
    gdi::HGDIOBJ old = gdi::SelectObject(dc, window->Font()->Handle());
    std::vector<int> widths(texts.size());
    int textHeight = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
      gdi::SIZE size{};
      gdi::GetTextExtentPoint32W(dc, reinterpret_cast<const gdi::WCHAR*>(texts[t].c_str()), int(texts[t].size()), &size);
      widths[t] = size.cx;
      textHeight = std::max(textHeight, int(size.cy));
    }
    gdi::SelectObject(dc, old);
    win::ReleaseDC(window->Handle(), dc);
    const int editHeight = edits.front()->Height();
    const int row = std::max(textHeight, editHeight) + 4;
    const int columnWidth = AWidth / 10;
    window->captions.clear();
    win::HDWP batch = win::BeginDeferWindowPos(int(edits.size()));
    size_t edit = 0;
    for (int i = 0; i < 10; ++i) {
      const int x = i * columnWidth;
      int y = 0;
      for (int j = 0; j < 10; ++j) {
        const int group = 1000 + i * 10 + j;
        window->captions.push_back({texts[size_t(group)], ui::TRect{x + 4, y, x + 4 + widths[size_t(group)], y + textHeight}});
        y += textHeight + 4;
        // A caption column as wide as the group's widest caption.
        int captionWidth = 0;
        for (int k = 0; k < 10; ++k) captionWidth = std::max(captionWidth, widths[size_t(i * 100 + j * 10 + k)]);
        const bool tabbed = j % 3 == 0;
        if (tabbed) {
          // The tab captions in a row; the first page shows.
          int tabLeft = x + 8;
          for (int k = 0; k < 10; ++k) {
            const int n = i * 100 + j * 10 + k;
            window->captions.push_back({texts[size_t(n)], ui::TRect{tabLeft, y, tabLeft + widths[size_t(n)], y + row}});
            tabLeft += widths[size_t(n)] + 12;
          }
          y += row;
        }
        for (int k = 0; k < 10; ++k) {
          const int n = i * 100 + j * 10 + k;
          const bool shown = !tabbed || k == 0;
          if (n % 2) {
            ui::TEdit* e = edits[edit++];
            if (!shown) continue;  // hidden once, never moved
            const int left = x + 8 + captionWidth + 4;
            batch = win::DeferWindowPos(batch, e->Handle(), nullptr, left, y, e->Width(), editHeight,
                                        win::SWP_NOZORDER | win::SWP_NOACTIVATE);
          }
          if (!shown) continue;
          window->captions.push_back({texts[size_t(n)], ui::TRect{x + 8, y, x + 8 + widths[size_t(n)], y + row}});
          y += row;
        }
        y += 6;
      }
    }
    win::EndDeferWindowPos(batch);
    window->Invalidate();
    window->Update();
  }
  void paint() {
    window->Invalidate();
    window->Update();
  }
  std::unique_ptr<ui::TForm> form;
  LayoutFormFloorWindow* window = nullptr;
  std::vector<rtl::String> texts;
  std::vector<ui::TEdit*> edits;
};

// caption: a new text as wide as the old one (digits); captionWidth: a
// text of another width, which moves the items after it.
enum class LayoutFormCase { full, resize, caption, paint, captionWidth };

rtl::String layoutFormBenchWiderCaption(int ARound) {
  return ARound % 2 ? layoutFormBenchCaption(501) + u" (mais largo)" : layoutFormBenchCaption(501);
}

std::map<LayoutFormCase, double> gLayoutFormFloor;

// One measured step of each side, kept out of line so that a profiler can
// count it alone (valgrind --tool=callgrind --toggle-collect=...Step*).
[[gnu::noinline]] void layoutFormFloorStep(LayoutFormFloor& AFloor, LayoutFormCase AKind, int ARound) {
  if (AKind == LayoutFormCase::paint)
    AFloor.paint();
  else
    AFloor.layOut(AKind == LayoutFormCase::resize ? kLayoutFormBenchWidth - (ARound % 2) * 10 : kLayoutFormBenchWidth);
}

[[gnu::noinline]] void layoutFormStep(LayoutFormBench& AForm, layout::TdxCustomLayoutItem* AChanged,
                                      LayoutFormCase AKind, int ARound) {
  switch (AKind) {
    case LayoutFormCase::full:
      AForm.control->Container()->LayoutChanged(false);
      AForm.control->Invalidate();
      break;
    case LayoutFormCase::resize:
      AForm.control->SetBounds(0, 0, kLayoutFormBenchWidth - (ARound % 2) * 10, kLayoutFormBenchHeight);
      break;
    case LayoutFormCase::caption:
      AChanged->SetCaption(layoutFormBenchCaption(501) + rtl::IntToStr(ARound % 7));
      break;
    case LayoutFormCase::paint:
      AForm.control->Invalidate();
      break;
    case LayoutFormCase::captionWidth:
      AChanged->SetCaption(layoutFormBenchWiderCaption(ARound));
      break;
  }
  AForm.control->Update();
}

void BM_FloorLayoutForm(benchmark::State& state) {
  const auto kind = static_cast<LayoutFormCase>(state.range(0));
  LayoutFormFloor f;
  f.layOut(kLayoutFormBenchWidth);
  double total = 0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    if (kind == LayoutFormCase::caption) f.texts[501] = layoutFormBenchCaption(501) + rtl::IntToStr(round % 7);
    if (kind == LayoutFormCase::captionWidth) f.texts[501] = layoutFormBenchWiderCaption(round);
    const auto start = Clock::now();
    layoutFormFloorStep(f, kind, round);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gLayoutFormFloor[kind] = total / double(state.iterations());
}

void BM_LayoutForm(benchmark::State& state) {
  const auto kind = static_cast<LayoutFormCase>(state.range(0));
  LayoutFormBench f;
  layout::TdxLayoutContainer* container = f.control->Container();
  // The edit item that shows caption 501.
  layout::TdxCustomLayoutItem* changed = nullptr;
  for (int i = 0; i < container->AbsoluteItemCount() && !changed; ++i)
    if (container->AbsoluteItems(i)->Caption() == layoutFormBenchCaption(501)) changed = container->AbsoluteItems(i);
  double total = 0;
  int round = 0;
  LayoutFormBenchViewInfo::passes = 0;
  LayoutFormBenchContainer::layoutChanges = 0;
  for (auto _ : state) {
    ++round;
    const auto start = Clock::now();
    layoutFormStep(f, changed, kind, round);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perIteration = total / double(state.iterations());
  if (gLayoutFormFloor[kind] > 0) state.counters["x_bare"] = perIteration / gLayoutFormFloor[kind];
  state.counters["passes"] = double(LayoutFormBenchViewInfo::passes) / double(state.iterations());
  state.counters["LayoutChanged"] = double(LayoutFormBenchContainer::layoutChanges) / double(state.iterations());
  if (!changed || f.edits[5]->Left() >= 10000) state.SkipWithError("an edit of the second group is not placed");
}

BENCHMARK(BM_FloorLayoutForm)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));
BENCHMARK(BM_LayoutForm)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

// ---- customize form ------------------------------------------------------------------------------

double gTreeFloor = 0;

// The same texts and nesting as the customize form's layout tree of the
// undo form: "Root", then 100 groups ("<empty>") of 9 fields each.
void BM_FloorFillTreeView(benchmark::State& state) {
  world();
  std::unique_ptr<ui::TForm> form(rtl::Create<ui::TForm>(nullptr));
  auto* tree = rtl::Create<lists::TcxTreeView>(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(0, 0, 200, 400);
  form->Show();
  std::vector<rtl::String> texts;
  for (int i = 0; i < 900; ++i) texts.push_back(u"Field " + rtl::IntToStr(i));
  const rtl::String empty = u"<empty>";
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ui::TTreeNodes* nodes = tree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    ui::TTreeNode* root = nodes->AddChildObject(nullptr, u"Root", nullptr);
    for (int g = 0; g < 100; ++g) {
      ui::TTreeNode* group = nodes->AddChildObject(root, empty, nullptr);
      for (int i = 0; i < 9; ++i) nodes->AddChildObject(group, texts[size_t(g * 9 + i)], nullptr);
    }
    tree->InnerTreeView()->FullExpand();
    nodes->EndUpdate();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (nodes->Count() != 1001) state.SkipWithError("nodes lost");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gTreeFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorFillTreeView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

void BM_LayoutRefreshItemsTreeView(benchmark::State& state) {
  world();
  LayoutBenchForm f;
  layoutBenchFillUndoForm(f.container);
  auto* customize = rtl::Create<layout::TdxLayoutControlCustomizeForm>(f.form.get());
  customize->SetContainer(f.container);
  customize->Show();
  layout::TdxCustomLayoutItem* changed = f.container->Root()->Items(50)->Parent();
  auto* field = static_cast<layout::TdxCustomLayoutGroup*>(f.container->Root()->Items(50))->Items(4);
  (void)changed;
  double total = 0;
  int round = 0;
  for (auto _ : state) {
    field->SetCaption(u"Campo " + rtl::IntToStr(++round));
    const auto start = Clock::now();
    customize->UpdateVisibleItems();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (customize->tvVisibleItems()->Items()->Count() != 1001) state.SkipWithError("nodes lost");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perIteration = total / double(state.iterations());
  if (gTreeFloor > 0) state.counters["x_bare"] = perIteration / gTreeFloor;
  customize->SetContainer(nullptr);
}
BENCHMARK(BM_LayoutRefreshItemsTreeView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

// ---- groups nested deep -----------------------------------------------------------------------

// A layout control holding ACount groups, each with one label: nested one in
// the next (every group holds its label and the next group) or side by side
// in the root (the floor: as many items, two levels deep).
struct LayoutNestBench {
  LayoutNestBench(int ACount, bool ADeep) {
    world();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetName(u"Form1");
    form->SetBounds(0, 0, 1000, 700);
    control = rtl::Create<layout::TdxLayoutControl>(form.get());
    control->SetName(u"Layout1");
    control->SetParent(form.get());
    control->SetBounds(0, 0, 960, 660);
    form->Show();
    layout::TdxLayoutContainer* container = control->Container();
    container->BeginUpdate();
    layout::TdxCustomLayoutGroup* parent = container->Root();
    for (int i = 0; i < ACount; ++i) {
      layout::TdxCustomLayoutGroup* group = container->CreateGroup(nullptr, parent);
      group->SetCaption(u"Grupo " + rtl::IntToStr(i));
      container->CreateItem(layout::TdxLayoutLabeledItem::classInfo(), group)->SetCaption(u"Campo " + rtl::IntToStr(i));
      if (ADeep) parent = group;
    }
    container->EndUpdate();
    win::headless::ProcessMessages();
  }
  ~LayoutNestBench() {
    form.reset();
    win::headless::ProcessMessages();
  }
  std::unique_ptr<ui::TForm> form;
  layout::TdxLayoutControl* control = nullptr;
};

// A whole layout and paint of the window.
void layoutNestBenchRun(benchmark::State& state, bool ADeep) {
  LayoutNestBench f(bench::Sized(int(state.range(0)), 50), ADeep);
  for (auto _ : state) {
    const auto start = Clock::now();
    f.control->Container()->LayoutChanged(false);
    f.control->Invalidate();
    f.control->Update();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_FloorLayoutFlatGroups(benchmark::State& state) { layoutNestBenchRun(state, false); }
void BM_LayoutNestedGroups(benchmark::State& state) { layoutNestBenchRun(state, true); }
BENCHMARK(BM_FloorLayoutFlatGroups)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));
BENCHMARK(BM_LayoutNestedGroups)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"1,000 items vs bare (x_bare)", "BM_FloorPlainComponents/1000",
                                "BM_LayoutCreateAndFindItems/1000"},
                               {"4,000 items vs bare (x_bare)", "BM_FloorPlainComponents/4000",
                                "BM_LayoutCreateAndFindItems/4000"},
                               {"SaveToUndo + Undo, 1,000 items vs bare (x_bare)", "BM_FloorStoreRestorePlainObjects",
                                "BM_LayoutSaveToUndoThenUndo"},
                               {"customize form tree of 1,000 items vs a direct fill (x_bare)", "BM_FloorFillTreeView",
                                "BM_LayoutRefreshItemsTreeView"},
                               {"drag mouse move, 1,000 items vs bare (x_bare)", "BM_FloorScanAndBlendMarker",
                                "BM_LayoutDragMouseMove"},
                               {"page scroll, 1,000 items vs ScrollWindow + band (x_bare)", "BM_FloorScrollWindowPage",
                                "BM_LayoutControlScrollPage"},
                               {"Tab across 300 hosted edits vs the form's own (x_bare)", "BM_FloorFormTab300",
                                "BM_LayoutControlTab300"},
                               {"1,000-item form: full layout and paint (x_bare)", "BM_FloorLayoutForm/0",
                                "BM_LayoutForm/0"},
                               {"1,000-item form: 10-px resize (x_bare)", "BM_FloorLayoutForm/1", "BM_LayoutForm/1"},
                               {"1,000-item form: one caption changed (x_bare)", "BM_FloorLayoutForm/2",
                                "BM_LayoutForm/2"},
                               {"1,000-item form: paint alone (x_bare)", "BM_FloorLayoutForm/3", "BM_LayoutForm/3"},
                               {"1,000-item form: one caption made wider or narrower (x_bare)", "BM_FloorLayoutForm/4",
                                "BM_LayoutForm/4"},
                               {"500 groups nested vs side by side (x_bare)", "BM_FloorLayoutFlatGroups/500",
                                "BM_LayoutNestedGroups/500"},
                               {"2,000 groups nested vs side by side (x_bare)", "BM_FloorLayoutFlatGroups/2000",
                                "BM_LayoutNestedGroups/2000"}});
}

// Closing note (pinned to one core of an 8-core machine under a load of
// 16, 7 to 9 interleaved repetitions per run, seven runs): an item costs
// 2.8 to 3.7 floor components at 1,000 (median about 3.0) and 2.5 to 3.6 at
// 4,000 (about 2.9); 4,000 items take 4.6 to 4.9 times 1,000, the floor
// itself 4.6 to 6.8 times (allocation, the name index's growth and memory
// handed back and faulted in again between iterations), so naming and
// finding stay linear. The floor pre-sizes its map, as a plain program that
// knows the count does. An item makes its caption options, joins three
// lists of its container and its parent's list, and gets a tab in its
// parent's tab settings; its size options, offsets, padding and image
// options wait for their first use (see the last naming note). Before: 4.0 to 4.2 floor components at 1,000 and 5.4 times
// from 1,000 to 4,000, a new item being searched for in the managed list
// (quadratic), named with a second look-up of a free number, and each tab
// insertion looking for its host's state six times through the group's
// whole class hierarchy. Destroying the form (outside the measured part)
// stays quadratic in the platform: every owned component hears of every
// removal.
//
// Undo (same conditions, 20 iterations, dev build, load average 18): the
// floor takes 28-30 ms (two stores and a restore of 1,000 plain objects'
// keys, and one calculation), SaveToUndo then Undo 42-50 ms: 1.35 times the
// floor before groups had button options and caption bands, 1.45 to 1.6
// since (CPU time 1.5): at the aim of 1.5, not safely within it. The rest is the layout's own share of a restore: freeing
// and making the 100 user groups again (names, option objects, lists), the
// items leaving and joining their parents, and the class check of every
// stored child before the layout is touched. One snapshot takes 303 KB.
// Since: a stored key is told from the 17 names by its length before its
// letters are compared (every key of every item was compared
// case-insensitively with up to 17 names, in two stores and a restore), and
// an owner's removal broadcast walks the free-notification lists only of
// components linked with the one that goes (each of the form's 1,100
// components walked two lists for each of the 100 freed groups). Quiet
// machine (load under 2 on the other cores): 1.40 to 1.53, CPU time alike;
// under a load of 14 to 17 the ratio swings from 1.25 to 1.7 between runs
// (the measured side allocates and frees far more), so the aim of 1.5 is met
// only on a quiet machine, not safely.
//
// Dragging (pinned to one core, load average 17, dev build, 400 moves over
// 121 points of the form, two runs): a move takes 39-40 ms against a floor
// of 37-38 ms, 1.04 to 1.09 times the floor (aim: within 2), 2.4 to 2.5
// frames of 16 ms. Nearly all of both is blending the 1,920 x 1,080 layer
// onto the window and drawing the anti-aliased marker; the 2 to 3 ms more
// than the floor are the drag's own decisions (hit test of 1,111 view
// infos, part, destination, alignment) beyond the floor's plain scan. The floor draws the very markers the drag showed
// (their rectangles and arrows, recorded by the measured run, which
// therefore runs first): a floor drawing four arrows where the drag shows
// one or two was slower than the drag.
// Layout control (one core, load average about 20, three repetitions):
// a page scrolled takes 0.25-0.27 ms against a floor of 0.15 ms, 1.7 to 1.8
// times: above the aim of 1.5. Both repaint the whole client; the rest is
// the layout's own: every item view info and its elements moved by the
// offset, the placing pass over the tree, and the scroll bars set to the
// new position. Tab across 300 hosted edits: 0.97 to 1.2 times the form's
// own (the layout answers the form's tab list from its items, in layout
// order); with a layout taller than its window every Tab also scrolls the
// focused edit into view, and that run is a scroll per key, not a Tab.
//
// Customize form (pinned to one core under a load of 12, seven repetitions
// of 20 iterations, two runs): refreshing the layout tree of 1,000 items
// takes 1.1 to 1.4 times the direct fill of the same 1,001 nodes (0.86 ms
// against 0.79 ms, 0.67 ms against 0.49 ms); the refresh also notes the collapsed nodes and the top node
// before clearing and puts them back after, and sorts nothing (the layout
// tree keeps the layout's order). The first single run, cold, can show the
// floor slower; repetitions settle it.
// Layout control (one core, load average about 20, three repetitions):
// a page scrolled takes 0.25-0.27 ms against a floor of 0.15 ms, 1.7 to 1.8
// times: above the aim of 1.5. Both repaint the whole client; the rest is
// the layout's own: every item view info and its elements moved by the
// offset, the placing pass over the tree, and the scroll bars set to the
// new position. Tab across 300 hosted edits: 0.97 to 1.2 times the form's
// own (the layout answers the form's tab list from its items, in layout
// order); with a layout taller than its window every Tab also scrolls the
// focused edit into view, and that run is a scroll per key, not a Tab.
// Dragging (pinned to one core, load average 17, dev build, 400 moves over
// 121 points of the form, two runs): a move takes 39-40 ms against a floor
// of 37-38 ms, 1.04 to 1.09 times the floor (aim: within 2), 2.4 to 2.5
// frames of 16 ms. Nearly all of both is blending the 1,920 x 1,080 layer
// onto the window and drawing the anti-aliased marker; the 2 to 3 ms more
// than the floor are the drag's own decisions (hit test of 1,111 view
// infos, part, destination, alignment) beyond the floor's plain scan. The floor draws the very markers the drag showed
// (their rectangles and arrows, recorded by the measured run, which
// therefore runs first): a floor drawing four arrows where the drag shows
// one or two was slower than the drag.
//
// Later runs (dev build, pinned to core 7, load average 17 to 23: wall
// times 1.3 to 3 times the CPU times, so every ratio swings between runs;
// 5 interleaved repetitions a run, three runs, measured over floor):
// - Naming: 1,000 items 1.5, 2.0, 2.0 (a fourth run of 3 repetitions: 3.7);
//   4,000 items 1.8, 2.4, 2.2 (3.4): within 3 in all but the noisiest.
//   4,000 against 1,000: 6.1, 6.5, 4.5 (4.2), the floor's own 5.0, 5.5, 4.2
//   (4.5): naming grows as the plain components do, above 4.5 only in the
//   runs where the floor is also far above 4. A naming-only run of 9
//   repetitions: 1,000 items 3.2 (the floor's 1,000 unusually quick),
//   4,000 items 2.2, 4,000 against 1,000 3.7 (floor 5.4).
// - SaveToUndo + Undo: 1.88, 2.12, 1.73 (1.01): not within 1.5 under this
//   load; the storage engine, which the floor shares, is most of both sides
//   (the stream's growth, strings and allocation); the calculation both
//   make is cheaper now that captions keep their measurements.
// - Page scroll: 0.54, 1.55, 1.47 (2.2); before, 1.7 to 1.8. Placing the
//   hosted controls no longer casts each of the 1,111 view infos twice to
//   find the control areas (half the placing time). Left over: the view
//   infos moved by the offset and the scroll bar repainted, which the floor
//   does not do. A page scroll uncovers the whole client, so moving the
//   pixels that stay would save nothing here.
// - Page scroll, later: a profile (perf, pinned to core 7, 3,000 steps of
//   each side) gives the same paint on both sides (469 against 471
//   samples) and, on the layout's side only, 168 more: the scroll bar set
//   and repainted (97) and the view infos moved by the offset (about 55);
//   about 1.2 times the floor in CPU. The runs' spread (0.54 to 1.64) was
//   the load: the floor ran apart from the measured side, and single steps
//   cut by the scheduler weighed in the means. The floor's step now runs on
//   the same window just before each measured one, and x_bare is the ratio
//   of the medians: 1.30, 1.33, 1.32, 1.34, 1.36, 1.28 in six runs under a
//   load of 19 to 23, and 1.31, 1.28, 1.22, 1.26, 1.22 in five more under
//   23 (aim 1.5: met in each).
// - The 1,000-item form (passes 1 and LayoutChanged 1 for each change,
//   none for paint alone): full layout and paint 7.2, 7.4, 5.4; one caption
//   changed 4.5, 10.6, 7.0; paint alone 3.7, 3.1, 2.1; 10-px resize 0.96,
//   0.58, 0.56 (both sides are mostly the window layer moving ~330 edits).
//   Not within the aims. A caption measured its text through the shared
//   screen canvas (a device context taken and given back) every time the
//   calculation asked, several times per item. Keeping its last one-line
//   measurement with the text and font it was made for took full layout
//   and paint from 36 to 18 ms on a quiet core (runs under a load of 20 to
//   23: full layout and paint 4.9, 5.4; one caption changed 5.7, 5.8; paint
//   alone 4.4, 2.7), but it was taken out again: the grid's edit form lost
//   its offsets when captions did not measure. The cause: a measurer that
//   kept the screen canvas's context (a cell's height) left it past the
//   headless screen it came from, and the next screen's text metrics read
//   as zero; the screen's context now stays valid until given back, and
//   captions keep their measurements again, shared by every layout of the
//   process. Four runs after that (load 23 to 24, wall times 2 to 4 times
//   the CPU times): full layout and paint 10.9, 6.0, 3.9, 2.2; one caption
//   changed 8.8, 3.3, 13.3, 32.0; paint alone 2.9, 8.8, 3.9, 4.9; resize
//   0.48, 0.64, 1.81, 0.69; SaveToUndo + Undo 0.97, 0.70, 0.91, 1.30;
//   naming, each side's best iteration, 4,000 against 1,000: 6.0, 4.5,
//   6.0, 2.9 (the floor's 4.5, 5.6, 2.7, 4.8). The swings are the load's,
//   not the code's: CPU time per full layout and paint is 17 to 38 ms
//   against the floor's 4.3. What remains: every
//   calculation makes the
//   whole view-info tree again, the painter makes a painter object per item and
//   saves and restores the canvas per caption, the library's DrawText
//   measures the text again to place it, and the window paints through a
//   buffer the floor does not use.
//
// Later still (dev build, pinned to core 7, load average 29 to 31; three
// runs of 3 interleaved repetitions; measured over floor, wall then CPU):
// - The 1,000-item form: full layout and paint 3.9, 3.9, 4.9 (CPU 4.3, 4.2,
//   4.3; 17.6, 11.2, 12.7 ms against the floor's 4.1, 2.7, 3.0); one caption
//   changed 7.7, 5.6, 5.3 (CPU 7.7, 5.3, 5.2); paint alone 2.8, 3.8, 3.1
//   (CPU 3.2, 3.2, 3.2); 10-px resize 0.29, 0.45, 0.44. Still above the aims
//   (2 and 1.5). Before in CPU: 28 to 38 ms a full layout and paint against
//   4.4. What went: caption levelling calculated every levelling group again
//   in turn (each column, then the root, then the whole tree once more:
//   about four passes over every item); now the tree levels first and is
//   calculated once more (two passes). A caption asked for its size ten and
//   more times per pass, each time copying its text and building its font's
//   description to check a kept size; within a pass it answers the size it
//   took. Levelling compared every pair of items by walking up the tree for
//   their stability; it takes each item's edges and stability once. What is
//   left (profile of a full layout and paint): about 55 % the calculation
//   (its two passes over sizes and bounds, and the view-info tree made and
//   freed each time: about 12 %), about 40 % painting (per caption a saved
//   and restored canvas and a DrawText that measures the text again to place
//   it: 14 %; the buffer filled and blitted to the window, which the floor
//   does not do). A caption change costs what a full layout and paint does:
//   it is one whole-layout change.
// - SaveToUndo + Undo: 1.02, 1.37, 0.99 (CPU 1.0, 1.37, 1.21): within 1.5.
//   The restore now puts the 100 groups back into their objects.
// - Naming, BM_LayoutNamingGrowth (both sides, both sizes in turns, best of
//   25 rounds each): 4,000 against 1,000 items 4.6, 4.7, 4.2, 4.5, 4.4, 4.4,
//   4.8, 4.7 (one round of 7.0 while the machine was busiest) against the
//   floor's 4.2, 4.0, 3.9, 4.0, 3.8, 3.7, 3.9, 4.2 in the same runs: the
//   items grow 1.05 to 1.2 times as fast as plain components. A profile of
//   4,000 items shows no search growing with the count: allocation and the
//   page faults of a growing heap. Each item costs 1.8 to 2.1 plain
//   components at 1,000 and 2.0 to 2.4 at 4,000 (aim 3: met).
//
// Later (dev build, pinned to core 7, load average 9 to 12, three runs of
// 20 iterations; CPU time, measured over floor):
// - The 1,000-item form: full layout and paint 4.0, 3.4, 3.3 (13.3, 13.3,
//   12.1 ms against 3.3, 3.9, 3.6); paint alone 2.0, 1.7, 2.3; 10-px resize
//   0.42, 0.38, 0.85; one caption changed 0.47, 0.42, 0.77: a new text as
//   wide as the old one (the case's digits) is repainted in place, its
//   group's tab strip measured again where it stands, with no calculation
//   (passes 0.05: the first round's text is wider than the form's). A new
//   case, a caption made wider and narrower by turns, 8.7, 8.9, 9.9: a
//   profile gives three fifths of it to placing the hosted edits that move
//   (each window moved redraws what it uncovers), which the floor's
//   unchanged rectangles never do. What went from paint: each caption saved
//   and restored the whole canvas (its device context's clip of one
//   rectangle per hosted edit, three graphic objects made and assigned) and
//   measured its text twice more to place it; a font assigned the same
//   description made a new handle; the window painted into a second buffer
//   copied whole to its surface, which already is the back buffer. Left
//   (profile of full layout and paint): the calculation about half (sizes
//   asked through the tree, the view-info tree made anew), painting about
//   a quarter, a tenth of it the captions' text.
// - SaveToUndo + Undo 1.34, 1.24, 1.43 (aim 1.5: met). Naming 4,000 against
//   1,000 items 5.0, 5.6, 4.8, the floor's 4.7, 4.5, 4.3.
//
// Later (dev build, pinned to core 7 under a load average of 33 to 38;
// each side's CPU time per iteration, best and median of 5 repetitions,
// the build before and after run in turns; measured over floor):
// - The 1,000-item form: full layout and paint 2.7 (median 2.8), before
//   4.3 (4.4): the measured side 12.1 -> 8.8 ms. A caption made wider or
//   narrower 2.9 (3.2), before 6.6 (6.1): 33.3 -> 9.4 ms. A 10-px resize
//   2.1 (1.8), before 0.37 (0.32): the measured side 14.2 -> 10.9 ms, the
//   floor's own 38 -> 5 ms (it moves 150 edits, and paid what the layout
//   paid, below). Paint alone 2.2 (1.9), before 1.3 (1.3): the measured
//   side the same 4.5 ms both times, the floor's 2.1 to 3.5 ms swinging
//   with the load. A caption of the same width 0.13, before 0.45. Passes
//   and LayoutChanged calls: 1 and 1 per change, 0.05 for the same-width
//   caption (the first round's text is wider), none for paint alone.
//   What went: every calculation made the whole view-info tree anew (a
//   sixth of a full layout's time, making and freeing); it now renews the
//   tree it made before and makes view infos only for new items, so the
//   captions also keep their measurements between calculations. Each
//   hosted window moved by the window layer's deferred batch invalidated
//   its old place in its parent at once, and every such invalidation
//   walked all 500 of the parent's children, making regions for each: the
//   batch now gathers the places and invalidates each parent once at its
//   end, and the walk passes over children outside the area's box without
//   making a region. Left (profile of a full layout and paint): the
//   calculation about 45 % (its two passes over sizes and bounds, many
//   small questions per item), painting about as much: the captions' text
//   (as the floor's), each hosted edit's border drawn as four rectangles,
//   the group frames; the hosted windows a changed width resizes (all of
//   them: the columns share the width by their sizes) each still repaint
//   themselves and are told of their move.
//
// Later, naming (load average near 20, the build before and after run in
// turns, BM_LayoutNamingGrowth, 11 runs each): 4,000 against 1,000 items
// 4.2 to 4.9, median 4.4, before 4.3 to 5.7, median 4.6; the later build
// lower in 6 of the 11 pairs, so the gain is within the load's swings.
// The owner's name index no longer copies each name into an upper-case key
// (twice per name given, once per look-up) nor allocates a node per name:
// it is an open table of (hash, component) reading the name in place, and
// a component's free-notification partners get room for four at once. An
// item costs about 7,300 instructions instead of 8,800 at both sizes
// (linear: 4.03 times from 1,000 to 4,000), and the floor, which names its
// components through the same index, gained as much, so each item costs
// 2.1 to 2.3 floor components (before 1.9 to 2.0). What grows is memory:
// a simulated cache sees about 900 bytes of fresh lines written per item
// at 4,000 (the item of 656 bytes with its options held in place, its
// caption options, its tab) and almost none at 1,000, whose heap the
// rounds before left in place.
//
// Later (dev build; the machine under a load of 17 to 19 on 8 cores, wall
// times 2 to 4 times the CPU times, so the wall ratios swung from 1.0 to
// 3.3 between runs of the same binary; instruction counts by callgrind of
// the measured steps alone, layoutFormStep and layoutFormFloorStep, 20
// iterations, measured over floor):
// - The 1,000-item form: full layout and paint 961 M instructions, 2.33
//   times the floor's 413 M, now 871 M, 2.11; paint alone 460 M, 1.45 times
//   the floor's 316 M, now 427 M, 1.35; 10-px resize now 940 M, 1.43 times
//   the floor's 656 M. CPU time in two runs of each build in turns: full
//   2.8 and 2.7 before, 3.1 and 2.2 after; paint alone 2.2 and 1.9 before,
//   1.8 and 1.8 after; resize 2.2 and 2.4 before, 2.4 and 1.9 after; a
//   caption of the same width 0.15 to 0.2 both. Passes and LayoutChanged 1
//   and 1 for full and resize, 0.05 for the caption, none for paint.
//   What went: the control's background was filled under the root, which
//   fills its own over nearly all of it (a whole 1,920 x 1,080 fill, memory
//   bound: the wall time lost more than the instructions say); a brush
//   turned between two colours (an edit's border, light and dark sides)
//   made and freed a handle at each turn; counting a clip's rectangles
//   copied the window's visible region (a rectangle per hosted edit); the
//   look-and-feel's text metrics built and compared a font description at
//   each of the 6,600 questions of a calculation; a labeled caption cast
//   its options at each of thousands of questions. Left: painting's own
//   share is the captions' text (as the floor's), the group frames drawn
//   by the theme, and per caption the canvas's font saved and put back and
//   its kept size checked; the calculation's many small questions per item
//   (the look-and-feel found through the parents, casts of view infos).
//
// Later, naming (dev build, load average 13 to 21; BM_LayoutNamingGrowth,
// the build before and after run in turns, ten runs each): 4,000 against
// 1,000 items 3.97 to 4.19 (median 4.04), before 4.17 to 5.49 (median
// 4.52); the floor in the same runs 3.86 to 4.98. An earlier set of nine
// runs under a load of 7 to 11 gave 3.1 to 5.8 (three above 4.3, the floor
// then 4.0 to 4.8). An item costs 2.06 to 2.63 floor components at 1,000
// (median 2.13) and 1.89 to 2.48 at 4,000 (2.00), before 2.35 and 2.45.
// What went is memory written per item: the item held its offsets, padding and size options in place and the state
// of loading, floating, its events and pattern in its own body (656
// bytes); the options are now made together when first asked for, the
// rarely set state in two side blocks made on a first value other than the
// default (248 bytes), the caption's image options on first use (caption
// options 88 bytes instead of 136) and a tab's handler collection when a
// view info first watches it (88 instead of 128). A simulated 1 MB cache
// (callgrind, CreateItem and FindItem alone, one fresh run of 4,000) sees
// 11.8 lines written per item instead of 19.9 and 6.7 read instead of 7.6;
// the instructions stay at about 7,300 per item. A first calculation makes
// each item's option block once (layoutFormStep over the five BM_LayoutForm
// kinds in the short mode: 202 M instructions instead of 208 M; SaveToUndo
// and Undo the same).
// Later (dev build; load average 14 to 19 on 8 cores; instruction counts
// by callgrind of layoutFormStep and layoutFormFloorStep, 20 iterations,
// measured over floor; CPU time the median of 5 runs of each build in turns
// on one core):
// - The 1,000-item form: full layout and paint 880 M instructions, 2.13
//   times the floor's 412 M, now 735 M, 1.78 (CPU 3.3 before, 2.4 after);
//   10-px resize 1.43, now 1.21 (CPU 1.95 and 2.0); paint alone 1.38, now
//   1.31 (CPU 2.05 and 2.14); a caption made wider or narrower 2.32, now
//   1.96 (CPU 3.0 and 2.6); a caption of the same width 0.12, now 0.10.
//   Passes and LayoutChanged 1 and 1 for full, resize and the wider
//   caption, 0.05 for the caption, none for paint. What went: each item
//   found its look-and-feel through all its parents at each of some 46,000
//   questions a layout and paint asked (it keeps the one it found until an
//   item's parent, container, root or a look-and-feel changes), and whether
//   it is out of the tree likewise; position stability walked the rows
//   before the item and up the tree at each question (kept for the rest of a
//   calculation); captions asked whether they and their image show at each
//   size they took; casts chose each painter's class, told group view infos
//   from the others and found an item's windowed control; an image option
//   without an index looked for its container's image list. Left: CPU time
//   stays above the instructions' ratio (the layout's objects are spread
//   over the heap; the floor's are a few vectors); painting's own share is
//   the group frames (the theme saves, clips and restores the device
//   context for each, on a clip of one hole per hosted edit), the edit
//   borders (eight fills each on the same clip) and per caption the canvas
//   font saved and put back.
//
// Later, paint (dev build; instruction counts by callgrind of layoutFormStep
// and layoutFormFloorStep over the four BM_LayoutForm kinds, 20 iterations
// each, in one run per side and build; measured over floor):
// - The 1,000-item form: full layout and paint 1.75, now 1.65 (36.2 -> 33.8
//   M instructions per iteration); 10-px resize 1.21, now 1.15 (39.7 ->
//   37.3 M); a caption of the same width 0.100, now 0.094; paint alone
//   1.31, now 1.16 (20.8 -> 18.3 M against the floor's 15.8 M). Passes and
//   LayoutChanged calls 1 and 1 for full and resize, 0.05 for the caption,
//   none for paint. Wall time of paint alone on one core at a quieter
//   moment: 6.5 ms, then 4.3 ms, against the floor's 3.3 and 2.8 ms (1.97,
//   then 1.55); under a load that kept all six shared cores busy the floor
//   itself swung from 7 to 17 ms and the wall ratios mean little.
//   What went: the theme's group box frame saved the device context (its
//   clip of a rectangle per hosted edit), clipped it to the frame and
//   restored it, and made and freed a brush for each of its four sides;
//   parts that keep to their rectangle are now drawn without the clip, one
//   brush for the four sides. Each hosted edit's border was eight fills
//   through the canvas (a brush coloured, selected and looked up per side);
//   an edge of a rectangle at least a pixel each way is now the device
//   context's own edge, one call. A clip put back (a saved clip or state
//   restored) intersected the window's visible region anew; the device
//   context keeps the effective clip made before the current one and takes
//   it again. Edge lines and narrow columns are filled box by box and pixel
//   by pixel instead of a clip lookup and a fill call per row. Left: the
//   paint's share of missed instruction cache (a simulated 32 KB cache
//   misses 4.6 M times over the 20 paints against the floor's 0.6 M): the
//   floor draws its texts in one loop, the layout walks painters, view
//   infos and canvas state between every two; each group frame still takes
//   its caption out of a clip of a rectangle per hosted edit.
//
// Later, a caption of another width (dev build; instruction counts by
// callgrind of layoutFormStep and layoutFormFloorStep, 20 iterations per
// kind, the build before and after in the same session; wall and CPU time
// the median of 5 runs of each build in turns, each pinned to one core,
// under a load average of 13 to 17; measured over floor):
// - One caption made wider or narrower (it stands on a hidden page of a
//   tabbed group in the sixth column: the content grows past the window's
//   width by 59 pixels, and the sixth to tenth columns move): 37.7 M
//   instructions per change, 1.93 times the floor's 19.6 M, now 28.0 M,
//   1.43; wall 2.17 and 2.74 in two sets of runs, now 1.66 and 1.78 (the
//   runs of the later build 1.14 to 1.82, the earlier 1.24 to 3.36). One
//   calculation and one LayoutChanged per change, as before; the hosted
//   edits moved were already only those whose rectangles changed (157 per
//   change, in one deferred batch). What went: every change of one item
//   painted the whole window again (16 M instructions per change). The
//   container now takes the places of the calculated layout before and
//   after such a calculation (each view info's bounds, its elements' and
//   whether it paints) and the window paints again only where they differ:
//   an item moved or changed where it was and where it is, its children
//   inside it; a group that draws nothing but a plain fill (the root here)
//   only where it newly or no longer stands; the changed item and its
//   group whole. A change of anything else (fonts, look-and-feel, room,
//   scroll, customization) paints the whole window as before; so does the
//   next change after items changed while the layout could not be
//   calculated. The paint fell to 5.6 M per change; left: the calculation
//   of the whole tree (15.4 M, against the floor's sums of 4 M), the 157
//   edits moved and each painting itself (4.3 M).
// - Full layout and paint 1.72, now 1.69 (33.7 -> 33.1 M): tab orders
//   asked whether each child shows up through all its parents; and a
//   caption's font is assigned to the canvas only when the canvas does not
//   already draw with it. Wall 2.40 and 1.55 before, 1.98 and 2.17 after:
//   the swings of the load are larger than the change. 10-px resize 1.17,
//   now 1.16; paint alone 1.16 as before; a caption of the same width
//   0.097, now 0.072 (its first, wider text is one item's change); wall
//   1.5 to 1.9 for resize and paint in both builds. Passes and
//   LayoutChanged calls per step unchanged: 1 and 1 for full, resize and
//   the wider caption, 0.05 for the caption, none for paint. Left in paint (16 M against
//   the floor's 12.5 M): per caption the canvas font saved and put back
//   around its colour, the text's size checked against the kept one, the
//   group frames' clips.
//
// Later, the calculation and the paint's walk (dev build; instruction counts
// by callgrind of layoutFormStep and layoutFormFloorStep, 20 iterations per
// kind, both builds in the same session; measured over floor):
// - Full layout and paint 652 M against the floor's 390 M, 1.67, now 554 M,
//   1.42: the calculation 15.4 M per change, now 10.6 M. Levelling the
//   captions of each column found every caption already as wide as the
//   widest (the digits measure alike) and the whole tree was calculated a
//   second time all the same; it is calculated again now only when a
//   levelled caption's size changed. A caption made wider or narrower 553
//   M, 1.42, now 453 M, 1.16; 10-px resize 718 M, 1.15, now 613 M, 0.98; a
//   caption of the same width 0.059. Passes and LayoutChanged calls per
//   step unchanged: 1 and 1 for full, resize and the wider caption, 0.05
//   for the caption, none for paint.
// - Paint alone 347 M, 1.13, now 341 M, 1.11 (the floor's 306.5 M): each
//   child asked whether it shows by walking up through all its parents,
//   twice per paint; a group that shows now answers for its children. A
//   simulated 32 KB instruction cache still misses 4.5 M times over the 20
//   paints against the floor's 0.05 M (4.4 M before), and the data cache
//   1.15 M reads against 0.63 M: the wall gap of paint alone is the long
//   path per item (painter, view info, canvas state, clip, text), not its
//   instructions. A measuring pass held over the paint (captions and font
//   metrics answering once) saved 0.1 % and was not kept.
// - Wall times under a load of 12 to 15 on 8 cores swung by half between
//   runs of the same binary (full layout and paint, best of 10 repetitions:
//   4.9 and 6.4 ms before, 4.2 and 7.6 ms after; the floor 2.6 to 3.2 ms);
//   medians of five interleaved runs on one core, full 1.72 before and 2.13
//   after, paint alone 1.52 and 1.67, with the floor itself swinging from 2
//   to 35 ms. No wall ratio of this session separates the builds.
