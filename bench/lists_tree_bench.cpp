// The tree view over 100,000 nodes (1,000 branches of 99 leaves) against
// floors that do the same work without the control, each run as a multiple
// of its floor (counter x_bare):
//  - FullExpand with its one scroll-bar update, against setting the expanded
//    flags in a plain vector of nodes and counting the visible rows (aim: 3);
//  - one Page Down with its repaint, against drawing the same rows with plain
//    canvas calls (background, text) on the same window (aim: 2);
//  - cxTreeViewSetSelection of 10,000 data, against a hash-set pass over the
//    nodes (aim: 2);
//  - a chain 100,000 nodes deep (each the only child of the one before)
//    added to a tree view with a window in one update, against inserting
//    the same nodes into a plain tree of owned nodes (aim: 3).
// Run pinned to one core: taskset -c N build/dev/bench/lists_tree_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unordered_set>
#include <vector>

#include "bench/short_mode.h"
#include "lib/core/cxClasses.h"
#include "lib/lists/cxTreeView.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBranches = 1000;
constexpr int kLeaves = 99;
constexpr int kSelected = 10000;

struct TreeBenchWorld {
  TreeBenchWorld() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    ui::Application->Initialize();
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 400, 600);
    form->Show();
    tree = rtl::Create<lists::TcxTreeView>(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 400, 600);
    tree->HandleNeeded();
    tree->SetMultiSelect(true);
    ui::TTreeNodes* items = tree->Items();
    items->BeginUpdate();
    data.resize(size_t(kBranches) * (kLeaves + 1));
    int k = 0;
    for (int b = 0; b < kBranches; ++b) {
      ui::TTreeNode* branch = items->AddObject(nullptr, u"Branch " + rtl::IntToStr(b), &data[size_t(k++)]);
      for (int l = 0; l < kLeaves; ++l)
        items->AddChildObject(branch, u"Leaf " + rtl::IntToStr(l), &data[size_t(k++)]);
    }
    items->EndUpdate();
    // Each text is measured once per font, at its first showing: done here.
    tree->FullExpand();
    tree->FullCollapse();
    win::headless::ProcessMessages();
  }
  ~TreeBenchWorld() {
    form->Free();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  ui::TForm* form = nullptr;
  lists::TcxTreeView* tree = nullptr;
  std::vector<int> data;
};

TreeBenchWorld& world() {
  static TreeBenchWorld w;
  return w;
}

double gExpandFloor = 0, gPageFloor = 0, gSelectFloor = 0;

// ---- FullExpand

struct PlainNode {
  int parent;
  bool expanded;
  bool hasChildren;
  void* data;
  bool selected;
};

std::vector<PlainNode> plainNodes() {
  std::vector<PlainNode> nodes;
  nodes.reserve(size_t(kBranches) * (kLeaves + 1));
  for (int b = 0; b < kBranches; ++b) {
    const int parent = int(nodes.size());
    nodes.push_back({-1, false, true, nullptr, false});
    for (int l = 0; l < kLeaves; ++l) nodes.push_back({parent, false, false, nullptr, false});
  }
  return nodes;
}

void BM_FloorExpandFlags(benchmark::State& state) {
  std::vector<PlainNode> nodes = plainNodes();
  double total = 0;
  for (auto _ : state) {
    for (PlainNode& n : nodes) n.expanded = false;
    const auto start = Clock::now();
    for (PlainNode& n : nodes)
      if (n.hasChildren) n.expanded = true;
    int visible = 0;
    for (const PlainNode& n : nodes)
      if (n.parent < 0 || nodes[size_t(n.parent)].expanded) ++visible;
    benchmark::DoNotOptimize(visible);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gExpandFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorExpandFlags)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));

void BM_FullExpand(benchmark::State& state) {
  TreeBenchWorld& w = world();
  double total = 0;
  for (auto _ : state) {
    w.tree->FullCollapse();
    const auto start = Clock::now();
    w.tree->FullExpand();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (w.tree->VScrollBar()->GetMax() != kBranches * (kLeaves + 1) - 1) state.SkipWithError("bar range wrong");
  if (gExpandFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gExpandFloor;
}
BENCHMARK(BM_FullExpand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));

// ---- Page Down

void BM_FloorDrawRows(benchmark::State& state) {
  TreeBenchWorld& w = world();
  w.tree->FullExpand();
  win::HWND h = w.tree->InnerTreeView()->Handle();
  const int rowHeight = int(win::SendMessageW(h, win::TVM_GETITEMHEIGHT, 0, 0));
  win::RECT client;
  win::GetClientRect(h, &client);
  const int rows = client.bottom / rowHeight + 1;
  std::vector<rtl::String> texts;
  for (int i = 0; i < rows; ++i) texts.push_back(u"Leaf " + rtl::IntToStr(i));
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    gdi::HDC dc = win::GetDC(h);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, w.tree->InnerTreeView()->Font()->Handle());
    gdi::HBRUSH back = gdi::CreateSolidBrush(gdi::GetSysColor(gdi::COLOR_WINDOW));
    gdi::FillRect(dc, &client, back);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (int i = 0; i < rows; ++i)
      gdi::TextOutW(dc, 40, i * rowHeight, texts[size_t(i)].c_str(), int(texts[size_t(i)].size()));
    gdi::DeleteObject(back);
    gdi::SelectObject(dc, old);
    win::ReleaseDC(h, dc);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gPageFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorDrawRows)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(200));

void BM_PageDownRepaint(benchmark::State& state) {
  TreeBenchWorld& w = world();
  w.tree->FullExpand();
  ui::TWinControl* inner = w.tree->InnerTreeView();
  w.tree->Select(w.tree->Items()->GetFirstNode());
  win::headless::ProcessMessages();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    inner->Perform(win::WM_KEYDOWN, win::VK_NEXT, 0);
    win::UpdateWindow(inner->Handle());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (gPageFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gPageFloor;
}
BENCHMARK(BM_PageDownRepaint)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(200));

// ---- selection by data

void BM_FloorHashSetPass(benchmark::State& state) {
  TreeBenchWorld& w = world();
  std::vector<PlainNode> nodes = plainNodes();
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i].data = &w.data[i];
  std::vector<void*> wanted;
  for (int i = 0; i < kSelected; ++i) wanted.push_back(&w.data[size_t(i) * 10]);
  double total = 0;
  for (auto _ : state) {
    for (PlainNode& n : nodes) n.selected = false;
    const auto start = Clock::now();
    std::unordered_set<void*> set;
    set.reserve(wanted.size() * 2);
    for (void* d : wanted) set.insert(d);
    int count = 0;
    for (PlainNode& n : nodes) {
      n.selected = set.count(n.data) > 0;
      count += n.selected;
    }
    benchmark::DoNotOptimize(count);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gSelectFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorHashSetPass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));

void BM_SetSelection(benchmark::State& state) {
  TreeBenchWorld& w = world();
  rtl::TList wanted;
  for (int i = 0; i < kSelected; ++i) wanted.Add(&w.data[size_t(i) * 10]);
  double total = 0;
  for (auto _ : state) {
    w.tree->Items()->BeginUpdate();
    w.tree->ClearSelection();
    w.tree->Items()->EndUpdate();
    const auto start = Clock::now();
    lists::cxTreeViewSetSelection(w.tree, &wanted);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (w.tree->SelectionCount() != kSelected) state.SkipWithError("selection count wrong");
  if (gSelectFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gSelectFloor;
}
BENCHMARK(BM_SetSelection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(10));

// ---- a chain 100,000 deep

constexpr int kChainDepth = 100000;
double gChainFloor = 0;
// The first build of a process meets fresh memory on both sides (each page
// touched for the first time), a refill finds it kept: reported apart too.
double gChainFloorFirst = 0;
double gChainFloorRefill = 0;

// The plainest tree: each node owned by its parent through the child links
// (no list of children to grow), its text moved in.
struct PlainTreeNode {
  PlainTreeNode* parent = nullptr;
  PlainTreeNode* first = nullptr;  // owned, with their next siblings
  PlainTreeNode* last = nullptr;
  PlainTreeNode* next = nullptr;
  rtl::String text;
  void* data = nullptr;
};

// Each node the only child of the one before, as the tree view gets them.
void BM_FloorChainInsert(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    PlainTreeNode root;
    PlainTreeNode* node = &root;
    for (int i = 0; i < kChainDepth; ++i) {
      auto* child = new PlainTreeNode;
      child->parent = node;
      child->text = u"Node " + rtl::IntToStr(i);
      if (node->last) node->last->next = child; else node->first = child;
      node->last = child;
      node = child;
    }
    benchmark::DoNotOptimize(node);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (gChainFloorFirst == 0) gChainFloorFirst = seconds; else gChainFloorRefill += seconds;
    // Freed from the top without recursion, untimed.
    std::vector<PlainTreeNode*> pending;
    for (PlainTreeNode* c = root.first; c; c = c->next) pending.push_back(c);
    while (!pending.empty()) {
      PlainTreeNode* n = pending.back();
      pending.pop_back();
      for (PlainTreeNode* c = n->first; c; c = c->next) pending.push_back(c);
      delete n;
    }
  }
  gChainFloor = total / double(state.iterations());
  if (state.iterations() > 1) gChainFloorRefill /= double(state.iterations() - 1);
}
BENCHMARK(BM_FloorChainInsert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

// The same chain added to a tree view with a window, in one update; its
// clearing is left out of the time but must not fail.
void BM_ChainBuild(benchmark::State& state) {
  TreeBenchWorld& w = world();
  auto* tree = rtl::Create<lists::TcxTreeView>(w.form);
  tree->SetParent(w.form);
  tree->SetBounds(0, 0, 400, 600);
  tree->HandleNeeded();
  double total = 0, first = 0, refill = 0;
  for (auto _ : state) {
    ui::TTreeNodes* items = tree->Items();
    const auto start = Clock::now();
    items->BeginUpdate();
    ui::TTreeNode* node = nullptr;
    for (int i = 0; i < kChainDepth; ++i) node = items->AddChildObject(node, u"Node " + rtl::IntToStr(i), nullptr);
    items->EndUpdate();
    win::headless::ProcessMessages();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    if (first == 0) first = seconds; else refill += seconds;
    if (items->Count() != kChainDepth || node->Level() != kChainDepth - 1) state.SkipWithError("chain wrong");
    items->Clear();
  }
  tree->Free();
  if (gChainFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gChainFloor;
  if (gChainFloorFirst > 0) state.counters["x_bare_first"] = first / gChainFloorFirst;
  if (gChainFloorRefill > 0 && state.iterations() > 1)
    state.counters["x_bare_refill"] = refill / double(state.iterations() - 1) / gChainFloorRefill;
}
BENCHMARK(BM_ChainBuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(3));

}  // namespace

// Closing note (pinned to one core on a loaded 8-core machine): FullExpand
// runs at 1.6x to 1.9x its floor (aim 3; about 0.28 ms against 0.15 to
// 0.18 ms): the class visits only the nodes with children (each keeps a
// count of its children that have children), marks the window's items
// directly and the window rebuilds its rows once, copying each run of leaves
// whole with the widest of them kept per parent. Page Down with its repaint
// runs at about 1.3x (aim 2). cxTreeViewSetSelection runs at 1.15x to 1.25x
// (aim 2; about 0.78 ms against 0.64 to 0.67 ms): it reads the collection's
// depth-first list of data through an open-addressed set and touches only
// the matching and the formerly selected nodes.
//
// The chain (same machine, heavily loaded, medians of several runs): about
// 0.12 to 0.2 s against a 0.03 to 0.06 s floor, 3.3x to 4.5x (it took 30 s:
// each added node walked up the whole chain to learn whether it was last in
// depth-first order, and clearing it recursed once per level). The floor is
// a linked tree of nodes each made with new, its text moved in: about 1.7x
// faster than the same tree keeping a vector of owned children. The text a
// caller hands over is moved into the node and the window reads it there;
// nodes and window items come from reused blocks.
//
// Later (same machine, load average near 20; the build before and after
// run in turns, 16 runs each): the chain at 1.5x to 3.0x its floor, median
// 2.5 (before: 2.1x to 6.0x, median 3.6). The collection's node keeps its
// children through the sibling links with a count, and the window keeps a
// list of children only for a parent of two or more (a run of leaves is
// still copied whole for FullExpand) and its text as one pointer with an
// owned copy when needed: a node of a chain now costs the node, the item
// and the text, and about 1,460 instructions against 2,040 before (the
// floor 790, most of it the text both sides make). What is left: each
// insertion passes through the control's message handling (about 250
// instructions a node) so descendants see it, and the window's item and
// the class's node are two objects of about 130 bytes each. FullExpand,
// Page Down and cxTreeViewSetSelection unchanged within the noise.
