// The filter builder against floors that do the same work without it, each
// run as a multiple of its floor (counter x_bare):
//  - relayout and repaint after a value edit in a builder of 1,000
//    conditions in 100 groups (one in-list of 200 values), against measuring
//    the same texts, drawing the visible ones with DrawTextW and framing the
//    same buttons into a bitmap of the same size (aim: 3);
//  - one keystroke in an item menu of 5,000 captions (search and repaint),
//    against a prefix loop over pre-upper-cased captions plus drawing one
//    page of them (aim: 2).
// Run pinned to one core: taskset -c N build/dev/bench/lists_filter_bench.
// Closing note (dev build, one core, a loaded machine): the relayout runs at
// about 1.3 x its floor (drawing into a 24-bit bitmap had made it 30 x: each
// drawing call converted the whole bitmap); the keystroke at about 1.7 x
// (median of seven runs; 3.35 x before, same machine and load): a row's
// height no longer searches the list for the row's index, the bold font is
// measured once rather than at every scroll, a scroll updates the bars once,
// and a fitting caption is measured once and drawn once (the highlighted
// prefix had drawn the whole caption twice, through the general text
// output). What is left is mostly glyph drawing: a row costs about 1.8
// times the floor's (its font and a clipped, double-buffered paint), and
// the look-and-feel control still makes a bitmap per paint.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/short_mode.h"
#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/data/cxVariants.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "platform/win/win.h"
#include "tests/lists/filter_control_form.h"

namespace {

using Clock = std::chrono::steady_clock;
using FOK = data::TcxFilterOperatorKind;
constexpr int kGroups = 100;
constexpr int kPerGroup = 10;
constexpr int kListValues = 200;
constexpr int kMenuItems = 5000;

struct FilterBenchWorld {
  FilterBenchWorld() {
    core::cxClassesUnitStart();
    core::dxGDIPlusClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    units = std::make_unique<lists::testing::FilterUnitsScope>();
    ui::Application->Initialize();
    link.AddStandardItems();
    data::TcxFilterCriteria* c = link.GetCriteria();
    for (int g = 0; g < kGroups; ++g) {
      data::TcxFilterCriteriaItemList* group = c->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboOr);
      for (int i = 0; i < kPerGroup; ++i) {
        if (g == 0 && i == 0) {
          rtl::Variant list = data::VarListArrayCreate(rtl::Variant(0));
          rtl::String text = u"0";
          for (int v = 1; v < kListValues; ++v) {
            data::VarListArrayAddValue(list, rtl::Variant(v));
            text += u";" + rtl::IntToStr(v);
          }
          c->AddItem(group, link.LinkOf(4), FOK::foInList, list, text);
        } else {
          c->AddItem(group, link.LinkOf(0), FOK::foEqual, rtl::Variant(u"Fuel " + rtl::IntToStr(i)),
                     u"Fuel " + rtl::IntToStr(i));
        }
      }
    }
    form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 640, 480);
    form->Show();
    builder = lists::testing::BuildFilterForm(form, &link);
    builder->SetBounds(0, 0, 640, 480);
    win::headless::ProcessMessages();
  }
  ~FilterBenchWorld() {
    builder->SetLinkComponent(nullptr);
    form->Free();
    units.reset();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock;
  std::unique_ptr<lists::testing::FilterUnitsScope> units;
  lists::testing::FakeFilterLink link;
  ui::TForm* form = nullptr;
  lists::TcxFilterControl* builder = nullptr;
};

// Made once and kept to the end: nothing is measured or drawn while the
// process exits.
FilterBenchWorld& world() {
  static FilterBenchWorld* w = new FilterBenchWorld;
  return *w;
}

double gLayoutFloor = 0, gKeyFloor = 0;

// ---- relayout and repaint after a value edit

void BM_FloorMeasureAndDraw(benchmark::State& state) {
  FilterBenchWorld& w = world();
  lists::TcxFilterControl* b = w.builder;
  // The texts of every row, as the builder shows them.
  std::vector<std::vector<rtl::String>> texts;
  for (int i = 0; i < b->RowCount(); ++i) {
    std::vector<rtl::String> row{b->Rows(i)->ButtonText()};
    if (auto* g = b->Rows(i)->Group()) {
      row.push_back(g->BoolOperatorText());
      row.push_back(g->Caption());
    } else if (auto* c = b->Rows(i)->Condition()) {
      row.push_back(c->ItemText());
      row.push_back(c->OperatorText());
      for (int v = 0; v < c->Values()->Count(); ++v) row.push_back(rtl::VarToStr(c->Values()->Values(v)->Value));
    }
    texts.push_back(std::move(row));
  }
  const int rowHeight = b->ViewInfo()->RowHeight();
  const int visible = b->Height() / rowHeight + 1;
  gdi::HDC screen = win::GetDC(nullptr);
  gdi::HDC dc = gdi::CreateCompatibleDC(screen);
  gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(screen, b->Width(), b->Height());
  win::ReleaseDC(nullptr, screen);
  gdi::HGDIOBJ oldBitmap = gdi::SelectObject(dc, bitmap);
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, b->Font()->Handle());
  gdi::HBRUSH frame = gdi::CreateSolidBrush(0);
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    long width = 0;
    for (const auto& row : texts)
      for (const rtl::String& t : row) {
        gdi::SIZE size;
        gdi::GetTextExtentPoint32W(dc, t.c_str(), int(t.size()), &size);
        width += size.cx;
      }
    benchmark::DoNotOptimize(width);
    for (int r = 0; r < visible && r < int(texts.size()); ++r) {
      int x = 4;
      for (const rtl::String& t : texts[size_t(r)]) {
        gdi::RECT rc{x, r * rowHeight, x + 80, (r + 1) * rowHeight};
        gdi::DrawTextW(dc, t.c_str(), int(t.size()), &rc, 0);
        x += 84;
      }
      gdi::RECT button{4, r * rowHeight + 2, 24, (r + 1) * rowHeight - 2};
      gdi::FrameRect(dc, &button, frame);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gdi::DeleteObject(frame);
  gdi::SelectObject(dc, oldFont);
  gdi::SelectObject(dc, oldBitmap);
  gdi::DeleteObject(bitmap);
  gdi::DeleteDC(dc);
  gLayoutFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorMeasureAndDraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

void BM_ValueEditRelayout(benchmark::State& state) {
  FilterBenchWorld& w = world();
  lists::TcxFilterControl* b = w.builder;
  auto* condition = b->Rows(3)->Condition();
  if (!condition) {
    state.SkipWithError("no condition");
    return;
  }
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    condition->Values()->Values(0)->Value = rtl::Variant(u"Edited " + rtl::IntToStr(n++));
    const auto start = Clock::now();
    b->LayoutChanged();
    win::UpdateWindow(b->Handle());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (b->RowCount() != 1 + kGroups * (kPerGroup + 1)) state.SkipWithError("rows missing");
  if (gLayoutFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gLayoutFloor;
}
BENCHMARK(BM_ValueEditRelayout)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(20));

// ---- a keystroke in an item menu of 5,000 captions

struct MenuWorld {
  MenuWorld() {
    FilterBenchWorld& w = world();
    for (int i = 0; i < kMenuItems; ++i)
      link.Add(u"Campo " + rtl::IntToStr(100000 + i), 1000 + i, u"Field" + rtl::IntToStr(i),
               lists::testing::FakeFilterLink::text(), data::TcxStringValueType::Instance());
    builder = lists::testing::BuildFilterForm(w.form, &link);
    builder->SetBounds(0, 0, 640, 480);
    builder->AddCondition(nullptr);
    builder->SetFocus();
    win::headless::ProcessMessages();
  }
  lists::testing::FakeFilterLink link;
  lists::TcxFilterControl* builder = nullptr;
};

MenuWorld& menuWorld() {
  static MenuWorld* m = new MenuWorld;
  return *m;
}

void BM_FloorPrefixLoopAndPage(benchmark::State& state) {
  MenuWorld& m = menuWorld();
  std::vector<rtl::String> upper;
  for (int i = 0; i < m.link.GetCount(); ++i) upper.push_back(rtl::AnsiUpperCase(m.link.GetCaption(i)));
  gdi::HDC screen = win::GetDC(nullptr);
  gdi::HDC dc = gdi::CreateCompatibleDC(screen);
  gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(screen, 200, 240);
  win::ReleaseDC(nullptr, screen);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, bitmap);
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const rtl::String prefix = rtl::AnsiUpperCase(u"campo 10" + rtl::IntToStr(n++ % 5));
    const auto start = Clock::now();
    int found = -1;
    for (int i = 0; i < int(upper.size()) && found < 0; ++i)
      if (upper[size_t(i)].compare(0, prefix.size(), prefix) == 0) found = i;
    if (found < 0) found = 0;
    for (int r = 0; r < 12; ++r) {
      const rtl::String& t = upper[size_t((found + r) % int(upper.size()))];
      gdi::RECT rc{0, r * 20, 200, (r + 1) * 20};
      gdi::DrawTextW(dc, t.c_str(), int(t.size()), &rc, 0);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(bitmap);
  gdi::DeleteDC(dc);
  gKeyFloor = total / double(state.iterations());
}
BENCHMARK(BM_FloorPrefixLoopAndPage)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(200));

void BM_ItemMenuKeystroke(benchmark::State& state) {
  MenuWorld& m = menuWorld();
  lists::TcxFilterControl* b = m.builder;
  b->ProcessHitTest(lists::TcxFilterControlHitTest::fhtItem, 0);
  lists::TcxFilterControlDropDownMenu* menu = b->DropDownMenu();
  if (!menu->IsVisible() || menu->Count() != kMenuItems) {
    std::fprintf(stderr, "visible %d count %d state %d\n", int(menu->IsVisible()), menu->Count(), int(b->State()));
    state.SkipWithError("menu not open");
    return;
  }
  lists::TcxFilterControlDropDownMenuInnerListBox* list = menu->MenuList();
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    list->ClearIncrementalSearch();
    for (const char16_t* c = u"campo 10"; *c; ++c) list->DoIncrementalSearch(*c);
    const rtl::Char last = rtl::Char(u'0' + n++ % 5);
    const auto start = Clock::now();
    list->DoIncrementalSearch(last);
    win::UpdateWindow(list->Handle());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  menu->CloseUp(false);
  if (gKeyFloor > 0) state.counters["x_bare"] = total / double(state.iterations()) / gKeyFloor;
}
BENCHMARK(BM_ItemMenuKeystroke)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(bench::Iterations(200));

}  // namespace
