// The layout view's cards over 1,000,000 unbound records from a fixed seed:
// a template of six items in two groups, UltraFlat, Verdana 11 px, the grid
// at 1920 x 1080 on the headless screen.
//
// Three cases, each after its own floor in the same run: a full frame of
// cards (the site invalidated and painted); a page of cards from random
// tops (the top placed, the cards laid out and painted); a frame in which
// one card in ten holds its own layout (its second group folded), laid out
// and painted. A floor draws the same card rectangles, caption bars, group
// frames, captions and values with plain canvas calls on the grid's window:
// the item and group rectangles of the template computed once and moved to
// each card's origin, the texts of a fixed frame read once, those of a
// random page read from the data controller in the timed part. A case fails
// when the view painted other records or fewer cards than its floor.
//
// The carousel, on the same records and cards (15 on the ring), each case
// after its floor: frames while the ring turns by one record (the turn's
// animation stepped by the test clock one timer step a frame, so that a
// frame is one painting of the ring, as the floor's is one drawing of it;
// the cards behind drawn from their kept pictures) against 15 pre-rendered card pictures
// drawn scaled and faded through the GDI+ canvas into the same places, back
// to front; the first frame after the grid is resized against the window
// filled and the cards drawn, the front card painted in its place with plain
// calls and the others from pictures painted with plain calls (kept across
// the resize when the cards keep their sizes, as the view keeps its own).
// Reported besides:
// milliseconds a frame against the 16.7 ms of 60 frames a second, and the
// card pictures and the ring's scaled images held after turning through
// 10,000 records.
//
// Counters: cards per frame, microseconds per card, template calculations a
// frame, and the measured side as a multiple of its floor (x_bare). The
// report ends with floor/measured of the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/ratio_report.h"
#include "bench/short_mode.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/win/paint.h"
#include "lib/core/cxCanvasText.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxSmartImage.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mainloop.h"
#include "platform/rtl/streams.h"
#include "platform/ui/canvas.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"

namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewRecordViewInfo;
using rtl::String;
using ui::TRect;

// The short mode keeps the paths with fewer records.
const int kRecords = bench::ShortMode() ? 20000 : 1000000;
constexpr int kItems = 6;

win::headless::HeadlessScope& layoutViewBenchScreen() {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    grid::cxGridUnitsStart();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    gridviews::cxGridLayoutViewUnitStart();
    ui::Application->Initialize();
    return true;
  }();
  (void)started;
  return screen;
}

TRect layoutViewBenchMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}

// What a card shows, relative to its origin, as the floor draws it.
struct FloorCard {
  int record = -1;
  TRect bounds{};
  TRect caption{};
  String captionText;
  std::vector<TRect> groups;
  std::vector<TRect> itemCaptions;
  std::vector<TRect> values;
  std::vector<String> captions;
  std::vector<String> texts;
};

struct LayoutViewWorld {
  LayoutViewWorld() {
    layoutViewBenchScreen();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 1920, 1080);
    form->Show();
    grid = rtl::Create<grid::TcxGrid>(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 1920, 1080);
    grid->Font()->SetName(u"Verdana");
    grid->Font()->SetHeight(-11);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    grid->HandleNeeded();
    view = grid->CreateView<TcxGridLayoutView>();
    // Columns of cards from the top left, as written for.
    view->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmMultiColumn);
    view->OptionsView()->SetCenterRecords(false);
    const char* names[kItems] = {"Produto", "Bomba", "Bico", "Litros", "Preco", "Total"};
    for (int i = 0; i < kItems; ++i) {
      gridviews::TcxGridLayoutViewItem* item = view->CreateItem();
      item->SetCaption(rtl::S(names[i]));
      item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
    }
    // Two groups of three items.
    layout::TdxLayoutContainer* container = view->Container();
    for (int g = 0; g < 2; ++g) {
      auto* group = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
      group->SetCaption(g == 0 ? u"Abastecimento" : u"Valores");
      groups.push_back(group);
      for (int i = 0; i < 3; ++i) view->LayoutItems(g * 3 + i)->LayoutItem()->SetParent(group);
    }
    std::mt19937 random(20261213);
    const char* products[] = {"Diesel S10", "Gasolina", "Etanol", "Diesel S500"};
    data::TcxCustomDataController* dc = view->DataController();
    // One change for the whole fill.
    dc->BeginUpdate();
    dc->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      const unsigned v = random();
      dc->SetValue(r, 0, rtl::Variant(rtl::S(products[v % 4])));
      dc->SetValue(r, 1, rtl::Variant(rtl::IntToStr(1 + static_cast<int>(v % 12))));
      dc->SetValue(r, 2, rtl::Variant(rtl::IntToStr(1 + static_cast<int>((v >> 4) % 4))));
      dc->SetValue(r, 3, rtl::Variant(rtl::IntToStr(static_cast<int>((v >> 8) % 500))));
      dc->SetValue(r, 4, rtl::Variant(rtl::IntToStr(5 + static_cast<int>((v >> 16) % 3))));
      dc->SetValue(r, 5, rtl::Variant(rtl::IntToStr(static_cast<int>((v >> 8) % 500) * 6)));
    }
    dc->EndUpdate();
    grid->Levels()->Add()->SetGridView(view);
    win::headless::ProcessMessages();
    relayout();
  }
  void relayout() {
    view->LayoutViewInfo()->Recalculate();
    win::headless::ProcessMessages();
  }
  win::HWND site() const { return view->Site()->Handle(); }
  void repaint() {
    view->Site()->Invalidate();
    win::UpdateWindow(site());
  }
  gridviews::TcxGridCustomLayoutRecordsViewInfo* records() const {
    return view->LayoutViewInfo()->LayoutRecordsViewInfo();
  }
  int cardCount() const { return records()->PartVisibleCount(); }
  TcxGridLayoutViewRecordViewInfo* card(int AIndex) const {
    return static_cast<TcxGridLayoutViewRecordViewInfo*>(records()->LayoutItems(AIndex));
  }
  // The cards as the view laid them out, with their texts.
  std::vector<FloorCard> readCards() const {
    std::vector<FloorCard> result;
    for (int i = 0; i < cardCount(); ++i) {
      TcxGridLayoutViewRecordViewInfo* c = card(i);
      FloorCard f;
      f.record = c->GridRecord()->Index();
      f.bounds = c->Bounds;
      f.caption = c->CaptionBounds();
      f.captionText = c->CaptionText();
      for (layout::TdxLayoutGroup* group : groups) {
        layout::TdxCustomLayoutItemViewInfo* g = nullptr;
        if (c->LayoutViewInfo()->FindItemViewInfo(group, g)) f.groups.push_back(g->Bounds());
      }
      for (const gridviews::TcxGridLayoutViewCardText& t : c->CardTexts()) {
        f.itemCaptions.push_back(t.CaptionBounds);
        f.values.push_back(t.ValueBounds);
        f.captions.push_back(t.Caption);
        f.texts.push_back(t.Value);
      }
      result.push_back(std::move(f));
    }
    return result;
  }

  std::unique_ptr<ui::TForm> form;
  grid::TcxGrid* grid = nullptr;
  TcxGridLayoutView* view = nullptr;
  std::vector<layout::TdxLayoutGroup*> groups;
};

LayoutViewWorld& layoutViewWorld() {
  static LayoutViewWorld world;
  return world;
}

// The floor's drawing: backgrounds, frames, caption bars and texts with the
// canvas's own calls, on the grid's window as its paint is.
class LayoutViewFloor {
 public:
  explicit LayoutViewFloor(LayoutViewWorld& AWorld) : FWorld(AWorld) {
    lookandfeel::TcxCustomLookAndFeelPainter* p = AWorld.view->LookAndFeelPainter();
    FContent = p->DefaultLayoutViewContentColor();
    FLine = p->DefaultSeparatorColor();
    FHeader = p->DefaultHeaderColor();
    FBackground = p->DefaultContentColor();
    FFont.Assign(AWorld.grid->Font());
  }
  void draw(const std::vector<FloorCard>& ACards) {
    const win::HWND site = FWorld.site();
    gdi::HDC dc = win::GetDC(site);
    FCanvas.SetHandle(dc);
    core::TcxCanvas* canvas = &FCxCanvas;
    const TRect client = FWorld.view->Site()->ClientRect();
    canvas->FillRect(client, FBackground);
    canvas->Font()->Assign(&FFont);
    for (const FloorCard& c : ACards) {
      canvas->FillRect(c.bounds, FContent);
      canvas->FrameRect(c.bounds, FLine);
      canvas->FillRect(c.caption, FHeader);
      canvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
      canvas->DrawText(c.captionText, TRect{c.caption.left + 4, c.caption.top, c.caption.right - 4, c.caption.bottom},
                       core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
      for (const TRect& g : c.groups) canvas->FrameRect(g, FLine);
      for (size_t i = 0; i < c.texts.size(); ++i) {
        canvas->DrawText(c.captions[i], c.itemCaptions[i], core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
        canvas->DrawText(c.texts[i], c.values[i], core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
      }
    }
    FCanvas.SetHandle(nullptr);
    win::ReleaseDC(site, dc);
  }

 private:
  LayoutViewWorld& FWorld;
  ui::TCanvas FCanvas;
  core::TcxCanvas FCxCanvas{&FCanvas};
  ui::TFont FFont;
  ui::TColor FContent, FLine, FHeader, FBackground;
};

double gFloorFrameSeconds = 0;
double gFloorPageSeconds = 0;
double gFloorPrivateSeconds = 0;

void layoutViewReport(benchmark::State& state, int ACards, int ACalculations) {
  state.counters["cards"] = ACards;
  state.counters["us_per_card"] =
      benchmark::Counter(static_cast<double>(ACards) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  state.counters["template_calcs_per_frame"] =
      state.iterations() ? static_cast<double>(ACalculations) / static_cast<double>(state.iterations()) : 0;
}

// ---- a full frame ----

void BM_FloorFrame(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  world.view->Controller()->SetTopRecordIndex(0);
  world.relayout();
  const std::vector<FloorCard> cards = world.readCards();
  LayoutViewFloor floor(world);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) floor.draw(cards);
  gFloorFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                       static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["cards"] = static_cast<double>(cards.size());
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond);

void BM_CardsFrame(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  world.view->Controller()->SetTopRecordIndex(0);
  world.relayout();
  const int expected = static_cast<int>(world.readCards().size());
  const int calculations = world.view->DefaultLayoutCalculationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) world.repaint();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (world.cardCount() < expected || world.card(0)->GridRecord()->Index() != 0) {
    state.SkipWithError("the view painted other records or fewer cards than its floor");
    return;
  }
  layoutViewReport(state, world.cardCount(), world.view->DefaultLayoutCalculationCount() - calculations);
  if (gFloorFrameSeconds > 0) state.counters["x_bare"] = seconds / gFloorFrameSeconds;
}
BENCHMARK(BM_CardsFrame)->Unit(benchmark::kMillisecond);

// ---- a page from random tops ----

void BM_FloorPage(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  world.view->Controller()->SetTopRecordIndex(0);
  world.relayout();
  // Slots and the template's places read once; each page's texts read in the timed part.
  std::vector<FloorCard> cards = world.readCards();
  data::TcxCustomDataController* dc = world.view->DataController();
  LayoutViewFloor floor(world);
  std::mt19937 random(7);
  const int page = static_cast<int>(cards.size());
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int top = static_cast<int>(random() % static_cast<unsigned>(kRecords - page));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < page; ++i) {
      FloorCard& c = cards[static_cast<size_t>(i)];
      c.record = top + i;
      c.captionText = rtl::Format(u"%s of %s", {rtl::IntToStr(top + i + 1), rtl::IntToStr(kRecords)});
      for (int k = 0; k < static_cast<int>(c.texts.size()); ++k)
        c.texts[static_cast<size_t>(k)] = dc->GetDisplayText(top + i, k);
    }
    floor.draw(cards);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  gFloorPageSeconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["cards"] = page;
}
BENCHMARK(BM_FloorPage)->Unit(benchmark::kMillisecond);

void BM_CardsPage(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  std::mt19937 random(7);
  world.view->Controller()->SetTopRecordIndex(0);
  world.relayout();
  const int page = world.cardCount();
  const int calculations = world.view->DefaultLayoutCalculationCount();
  double total = 0;
  int lastTop = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lastTop = static_cast<int>(random() % static_cast<unsigned>(kRecords - page));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    world.view->Controller()->SetTopRecordIndex(lastTop);
    world.view->LayoutViewInfo()->Recalculate();
    world.repaint();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (world.cardCount() < page || world.card(0)->GridRecord()->Index() != lastTop) {
    state.SkipWithError("the view painted other records or fewer cards than its floor");
    return;
  }
  const double seconds = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  layoutViewReport(state, world.cardCount(), world.view->DefaultLayoutCalculationCount() - calculations);
  if (gFloorPageSeconds > 0) state.counters["x_bare"] = seconds / gFloorPageSeconds;
}
BENCHMARK(BM_CardsPage)->Unit(benchmark::kMillisecond);

// ---- one card in ten with its own layout ----

// Folds the second group in every tenth record's clone data.
void layoutViewFoldEveryTenth(LayoutViewWorld& AWorld, int AFirst, int ACount) {
  rtl::TMemoryStream* defaults = AWorld.view->DefaultCloneData();
  for (int r = AFirst; r < AFirst + ACount; ++r) {
    if (r % 10 != 0) continue;
    auto* record = static_cast<gridviews::TcxGridLayoutViewRecord*>(AWorld.view->ViewData()->GetRecord(r));
    rtl::TMemoryStream* stream = record->CloneDataStream();
    stream->Clear();
    stream->SetSize(defaults->Size());
    std::memcpy(stream->Memory(), defaults->Memory(), static_cast<size_t>(defaults->Size()));
    // Root, first group, second group: 5 bytes each, the expanded flag first.
    if (defaults->Size() >= 15) static_cast<unsigned char*>(stream->Memory())[10] = 0;
  }
}

void BM_FloorPrivateFrame(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  world.view->Controller()->SetTopRecordIndex(0);
  world.relayout();
  layoutViewFoldEveryTenth(world, 0, 200);
  world.relayout();
  const std::vector<FloorCard> cards = world.readCards();
  LayoutViewFloor floor(world);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) floor.draw(cards);
  gFloorPrivateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["cards"] = static_cast<double>(cards.size());
}
BENCHMARK(BM_FloorPrivateFrame)->Unit(benchmark::kMillisecond);

void BM_CardsPrivateFrame(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  world.view->Controller()->SetTopRecordIndex(0);
  layoutViewFoldEveryTenth(world, 0, 200);
  world.relayout();
  const std::vector<FloorCard> expected = world.readCards();
  const int calculations = world.view->DefaultLayoutCalculationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    world.view->LayoutViewInfo()->Recalculate();
    world.repaint();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const std::vector<FloorCard> painted = world.readCards();
  bool same = painted.size() >= expected.size();
  for (size_t i = 0; same && i < expected.size(); ++i)
    same = painted[i].record == expected[i].record && painted[i].bounds == expected[i].bounds;
  if (!same) {
    state.SkipWithError("the view painted other records or fewer cards than its floor");
    return;
  }
  layoutViewReport(state, world.cardCount(), world.view->DefaultLayoutCalculationCount() - calculations);
  if (gFloorPrivateSeconds > 0) state.counters["x_bare"] = seconds / gFloorPrivateSeconds;
}
BENCHMARK(BM_CardsPrivateFrame)->Unit(benchmark::kMillisecond);

// ---- the carousel ----

// The animation's timer steps every 10 ms (the shortest a timer waits) and
// the ring repaints at each step: a frame here is one step, one painting.
// Stepped by 17 ms, a frame would hold one or two paintings against the
// floor's one drawing.
constexpr int kCarouselFrameMs = static_cast<int>(rtl::USER_TIMER_MINIMUM);
constexpr double kCarouselFrameBudgetMs = 1000.0 / 60;

// Counts the animation's steps, to show that a frame is one step.
class AnimationStepCounter : public lookandfeel::IdxAnimationListener {
 public:
  AnimationStepCounter() { lookandfeel::dxAnimationController()->AddListener(this); }
  ~AnimationStepCounter() {
    if (lookandfeel::TdxAnimationController* c = lookandfeel::dxAnimationControllerIfExists()) c->RemoveListener(this);
  }
  AnimationStepCounter(const AnimationStepCounter&) = delete;
  AnimationStepCounter& operator=(const AnimationStepCounter&) = delete;
  void AfterAnimation(lookandfeel::TdxAnimationController*) override { ++steps; }
  void BeforeAnimation(lookandfeel::TdxAnimationController*) override {}
  void DestroyAnimation(lookandfeel::TdxAnimationTransition*) override {}
  long steps = 0;
};

// The shared world turned into a carousel for one case, on the test clock,
// and back into columns afterwards.
class CarouselScope {
 public:
  explicit CarouselScope(LayoutViewWorld& AWorld) : FWorld(AWorld) {
    FWorld.view->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmCarousel);
    FWorld.view->Controller()->SetTopRecordIndex(kTop);
    settle();
  }
  ~CarouselScope() {
    settle();
    FWorld.view->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmMultiColumn);
    FWorld.view->Controller()->SetTopRecordIndex(0);
    FWorld.relayout();
  }
  gridviews::TcxGridLayoutViewControllerCarouselHelper* helper() const {
    return dynamic_cast<gridviews::TcxGridLayoutViewControllerCarouselHelper*>(FWorld.view->Controller()->Helper());
  }
  gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo* ring() const {
    return dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(FWorld.records());
  }
  // One frame: the clock moves on and the animation's timer paints the ring.
  void frame(int AMs = kCarouselFrameMs) {
    FClock.Advance(AMs);
    win::headless::ProcessMessages();
  }
  void settle() {
    for (int i = 0; i < 1000 && helper() && helper()->IsAnimating(); ++i) frame(50);
    FWorld.relayout();
  }
  // A turn by one record, back and forth about the starting record.
  void startTurn() {
    const int top = FWorld.view->Controller()->TopRecordIndex();
    FWorld.view->Controller()->SetTopRecordIndex(top == kTop ? kTop + 1 : kTop);
  }
  // One frame of an endless run of one-record turns; out of line, so that a
  // profiler can count a frame's instructions (callgrind --toggle-collect).
  [[gnu::noinline]] void turnFrame() {
    if (!helper()->IsAnimating()) startTurn();
    frame();
  }
  static constexpr int kTop = 500;

 private:
  rtl::TestClockScope FClock;
  LayoutViewWorld& FWorld;
};

// What a frame of the ring draws: each card's record, picture place and alpha, back to front.
struct CarouselShot {
  int record;
  TRect target;
  int alpha;
  bool front;  // the front card at rest, which the view paints live
};

std::vector<CarouselShot> carouselShots(CarouselScope& ARing) {
  std::vector<CarouselShot> result;
  for (gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* c : ARing.ring()->SortedCards())
    result.push_back(CarouselShot{c->GridRecord()->Index(), c->CalculatedBounds(), c->IsFrontAtRest() ? 255 : c->Alpha(),
                                  c->IsFrontAtRest()});
  return result;
}

// The frames of one turn as the view drew them.
std::vector<std::vector<CarouselShot>> carouselTurnShots(CarouselScope& ARing) {
  std::vector<std::vector<CarouselShot>> frames;
  ARing.startTurn();
  for (int i = 0; i < 200 && ARing.helper()->IsAnimating(); ++i) {
    ARing.frame();
    frames.push_back(carouselShots(ARing));
  }
  return frames;
}

// A card painted by the view itself at full size into a picture of its own.
std::unique_ptr<core::TcxBitmap32> carouselCardPicture(gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* ACard) {
  const TRect b = ACard->Bounds;
  auto picture = std::make_unique<core::TcxBitmap32>(b.right - b.left, b.bottom - b.top, true);
  core::TcxCanvas* canvas = picture->cxCanvas();
  canvas->SetWindowOrg(ui::TPoint{b.left, b.top});
  ACard->SetIsInternalPainting(true);
  ACard->Paint(canvas);
  ACard->SetIsInternalPainting(false);
  canvas->SetWindowOrg(ui::TPoint{0, 0});
  return picture;
}

// Pre-rendered pictures of every record the turn shows, made before the clock runs.
std::map<int, std::unique_ptr<core::TdxGPImage>> carouselPictures(CarouselScope& ARing) {
  std::map<int, std::unique_ptr<core::TdxGPImage>> result;
  for (gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* c : ARing.ring()->SortedCards()) {
    std::unique_ptr<core::TcxBitmap32> picture = carouselCardPicture(c);
    result[c->GridRecord()->Index()].reset(core::TdxGPImage::CreateFromBitmap(picture.get()));
  }
  return result;
}

// The floor's frame: the view's background over the area that changes, then
// each picture scaled and faded into its place.
[[gnu::noinline]] void carouselFloorFrame(LayoutViewWorld& AWorld, const std::vector<CarouselShot>& AShots,
                        std::map<int, std::unique_ptr<core::TdxGPImage>>& APictures, ui::TColor ABackground,
                        const TRect& AArea, const std::function<void(core::TcxCanvas&, int)>& APaintFront = {}) {
  const win::HWND site = AWorld.site();
  gdi::HDC dc = win::GetDC(site);
  {
    ui::TCanvas canvas;
    canvas.SetHandle(dc);
    core::TcxCanvas cx(&canvas);
    cx.FillRect(AArea, ABackground);
    core::TdxGPCanvas gp(dc);
    gp.SetInterpolationMode(core::TdxGPInterpolationMode::imDefault);
    gp.SetSmoothingMode(core::TdxGPSmoothingMode::smAntiAlias);
    for (const CarouselShot& shot : AShots) {
      if (shot.front && APaintFront) {
        APaintFront(cx, shot.record);
        continue;
      }
      auto it = APictures.find(shot.record);
      if (it != APictures.end() && it->second) gp.Draw(it->second.get(), shot.target, static_cast<std::uint8_t>(shot.alpha));
    }
    canvas.SetHandle(nullptr);
  }
  win::ReleaseDC(site, dc);
}

double gFloorCarouselTurnSeconds = 0;
double gFloorCarouselResizeSeconds = 0;

void carouselReport(benchmark::State& state, double ASeconds, int ACards) {
  state.counters["cards"] = ACards;
  state.counters["ms_per_frame"] = ASeconds * 1000;
  state.counters["of_16_7ms"] = ASeconds * 1000 / kCarouselFrameBudgetMs;
}

void BM_FloorCarouselTurn(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  CarouselScope ring(world);
  // Pictures of the ring at rest and of the record the turn brings in.
  std::map<int, std::unique_ptr<core::TdxGPImage>> pictures = carouselPictures(ring);
  const std::vector<std::vector<CarouselShot>> frames = carouselTurnShots(ring);
  ring.settle();
  for (auto& [record, picture] : carouselPictures(ring)) pictures[record] = std::move(picture);
  if (frames.empty() || std::any_of(frames.begin(), frames.end(), [](const auto& AShots) { return AShots.empty(); })) {
    state.SkipWithError("the ring did not turn");
    return;
  }
  const ui::TColor background = world.view->LayoutViewInfo()->GetBackgroundColor();
  // Pictures made before the clock runs: the first drawing of each would
  // convert its pixels.
  for (auto& [record, picture] : pictures) picture->Size();
  // A frame repaints where the cards were and where they are, as a plain
  // program animating them would; the rest of the window stays.
  std::vector<TRect> areas;
  for (size_t f = 0; f < frames.size(); ++f) {
    TRect area = frames[f].front().target;
    for (const std::vector<CarouselShot>* shots : {&frames[(f + frames.size() - 1) % frames.size()], &frames[f]})
      for (const CarouselShot& shot : *shots) area = core::cxRectUnion(area, shot.target);
    areas.push_back(area);
  }
  size_t i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const size_t f = i++ % frames.size();
    carouselFloorFrame(world, frames[f], pictures, background, areas[f]);
  }
  gFloorCarouselTurnSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                              static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  carouselReport(state, gFloorCarouselTurnSeconds, static_cast<int>(frames.front().size()));
  state.counters["frames_a_turn"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_FloorCarouselTurn)->Unit(benchmark::kMillisecond);

void BM_CarouselTurn(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  CarouselScope ring(world);
  // One turn beforehand: the cards behind have their pictures.
  carouselTurnShots(ring);
  ring.settle();
  int cards = 0;
  AnimationStepCounter counter;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) ring.turnFrame();
  const long steps = counter.steps;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  cards = static_cast<int>(carouselShots(ring).size());
  const int top = world.view->Controller()->TopRecordIndex();
  if (cards < 15 || (top != CarouselScope::kTop && top != CarouselScope::kTop + 1)) {
    state.SkipWithError("the ring showed other records or fewer cards than its floor");
    return;
  }
  carouselReport(state, seconds, cards);
  state.counters["steps_a_frame"] =
      static_cast<double>(steps) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["pictures_held"] = world.view->CardPictures()->Count();
  if (gFloorCarouselTurnSeconds > 0) state.counters["x_bare"] = seconds / gFloorCarouselTurnSeconds;
}
BENCHMARK(BM_CarouselTurn)->Unit(benchmark::kMillisecond);

// ---- the first carousel frame after a resize ----

constexpr int kCarouselWidths[2] = {1920, 1600};

// The floor's card: background, frame, caption bar and texts with plain calls.
void carouselFloorPaintCard(core::TcxCanvas* ACanvas, const FloorCard& ACard, ui::TFont* AFont, ui::TColor AContent,
                            ui::TColor ALine, ui::TColor AHeader) {
  const TRect b = layoutViewBenchMove(ACard.bounds, -ACard.bounds.left, -ACard.bounds.top);
  const int dx = -ACard.bounds.left, dy = -ACard.bounds.top;
  ACanvas->Font()->Assign(AFont);
  ACanvas->FillRect(b, AContent);
  ACanvas->FrameRect(b, ALine);
  const TRect caption = layoutViewBenchMove(ACard.caption, dx, dy);
  ACanvas->FillRect(caption, AHeader);
  ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  ACanvas->DrawText(ACard.captionText, TRect{caption.left + 4, caption.top, caption.right - 4, caption.bottom},
                    core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
  for (size_t i = 0; i < ACard.texts.size(); ++i) {
    ACanvas->DrawText(ACard.captions[i], layoutViewBenchMove(ACard.itemCaptions[i], dx, dy),
                      core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
    ACanvas->DrawText(ACard.texts[i], layoutViewBenchMove(ACard.values[i], dx, dy),
                      core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
  }
}

void BM_FloorCarouselResize(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  CarouselScope ring(world);
  // Each width's cards and places, read once.
  std::vector<FloorCard> cards[2];
  std::vector<CarouselShot> shots[2];
  for (int w = 0; w < 2; ++w) {
    world.grid->SetBounds(0, 0, kCarouselWidths[w], 1080);
    win::headless::ProcessMessages();
    world.relayout();
    cards[w] = world.readCards();
    shots[w] = carouselShots(ring);
  }
  world.grid->SetBounds(0, 0, 1920, 1080);
  win::headless::ProcessMessages();
  world.relayout();
  lookandfeel::TcxCustomLookAndFeelPainter* p = world.view->LookAndFeelPainter();
  const ui::TColor content = p->DefaultLayoutViewContentColor(), line = p->DefaultSeparatorColor(),
                   header = p->DefaultHeaderColor();
  const ui::TColor background = world.view->LayoutViewInfo()->GetBackgroundColor();
  // A card whose size the resize keeps keeps its picture, as the view keeps
  // it: only cards of a new size are painted again in the timed part.
  auto sameSizes = [&] {
    if (cards[0].size() != cards[1].size()) return false;
    for (size_t k = 0; k < cards[0].size(); ++k) {
      const TRect &a = cards[0][k].bounds, &b = cards[1][k].bounds;
      if (cards[0][k].record != cards[1][k].record || a.right - a.left != b.right - b.left ||
          a.bottom - a.top != b.bottom - b.top)
        return false;
    }
    return true;
  };
  const bool keep = sameSizes();
  state.counters["pictures_kept"] = keep ? 1 : 0;
  std::map<int, std::unique_ptr<core::TdxGPImage>> kept;
  // The front card at rest is painted in its place with plain calls, as the
  // view paints it live; the others are drawn from pictures.
  std::map<int, int> front[2];
  for (int w = 0; w < 2; ++w)
    for (const CarouselShot& shot : shots[w])
      if (shot.front)
        for (size_t k = 0; k < cards[w].size(); ++k)
          if (cards[w][k].record == shot.record) front[w][shot.record] = static_cast<int>(k);
  auto paintPictures = [&](int w, std::map<int, std::unique_ptr<core::TdxGPImage>>& pictures) {
    for (const FloorCard& c : cards[w]) {
      if (front[w].count(c.record)) continue;
      core::TcxBitmap32 bitmap(c.bounds.right - c.bounds.left, c.bounds.bottom - c.bounds.top, true);
      carouselFloorPaintCard(bitmap.cxCanvas(), c, world.grid->Font(), content, line, header);
      pictures[c.record].reset(core::TdxGPImage::CreateFromBitmap(&bitmap));
      pictures[c.record]->Size();
    }
  };
  if (keep) paintPictures(0, kept);
  int n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int w = n++ % 2;
    // The cards in the order the frame draws them, each painted into its own picture.
    std::map<int, std::unique_ptr<core::TdxGPImage>> pictures;
    if (!keep) paintPictures(w, pictures);
    carouselFloorFrame(world, shots[w], keep ? kept : pictures, background, world.view->Site()->ClientRect(),
                       [&](core::TcxCanvas& ACanvas, int ARecord) {
                         const FloorCard& c = cards[w][front[w].at(ARecord)];
                         ACanvas.SetWindowOrg(ui::TPoint{-c.bounds.left, -c.bounds.top});
                         carouselFloorPaintCard(&ACanvas, c, world.grid->Font(), content, line, header);
                         ACanvas.SetWindowOrg(ui::TPoint{0, 0});
                       });
  }
  gFloorCarouselResizeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  carouselReport(state, gFloorCarouselResizeSeconds, static_cast<int>(cards[0].size()));
}
BENCHMARK(BM_FloorCarouselResize)->Unit(benchmark::kMillisecond);

// One resize and its frame: the resize invalidates the window; its paint
// message draws the frame. (Invalidating and updating again here would paint
// a second frame.) Out of line, so that a profiler can count a frame's
// instructions (callgrind --toggle-collect).
[[gnu::noinline]] void carouselResizeFrame(LayoutViewWorld& AWorld, int AWidth) {
  AWorld.grid->SetBounds(0, 0, AWidth, 1080);
  win::headless::ProcessMessages();
  win::UpdateWindow(AWorld.site());
}

void BM_CarouselResize(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  CarouselScope ring(world);
  int n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) carouselResizeFrame(world, kCarouselWidths[n++ % 2]);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const int cards = static_cast<int>(carouselShots(ring).size());
  world.grid->SetBounds(0, 0, 1920, 1080);
  win::headless::ProcessMessages();
  world.relayout();
  if (cards < 15) {
    state.SkipWithError("the ring showed fewer cards than its floor");
    return;
  }
  carouselReport(state, seconds, cards);
  if (gFloorCarouselResizeSeconds > 0) state.counters["x_bare"] = seconds / gFloorCarouselResizeSeconds;
}
BENCHMARK(BM_CarouselResize)->Unit(benchmark::kMillisecond);

// ---- pictures held after a long turn ----

// Through 10,000 records, seven at a time, each turn seen mid-way and at
// rest: the pictures kept stay those of the ring's cards.
void BM_CarouselPicturesAfterTurning(benchmark::State& state) {
  LayoutViewWorld& world = layoutViewWorld();
  CarouselScope ring(world);
  const int through = bench::Sized(10000, 700);
  int held = 0, most = 0, images = 0, mostImages = 0;
  for (auto _ : state) {
    for (int turned = 0; turned < through; turned += 7) {
      world.view->Controller()->SetTopRecordIndex(CarouselScope::kTop + turned + 7);
      ring.frame(250);
      ring.frame(1000);
      most = std::max(most, world.view->CardPictures()->Count());
      mostImages = std::max(mostImages, ring.helper()->CardImageCount());
    }
    held = world.view->CardPictures()->Count();
    images = ring.helper()->CardImageCount();
    world.view->Controller()->SetTopRecordIndex(CarouselScope::kTop);
    ring.settle();
  }
  state.counters["records_turned"] = through;
  state.counters["pictures_held"] = held;
  state.counters["pictures_most"] = most;
  state.counters["ring_images_held"] = images;
  state.counters["ring_images_most"] = mostImages;
  if (most > 2 * 15 || mostImages > 2 * 15) state.SkipWithError("pictures are kept for records off the ring");
}
BENCHMARK(BM_CarouselPicturesAfterTurning)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"full frame of cards", "BM_FloorFrame", "BM_CardsFrame"},
                               {"page of cards from random tops", "BM_FloorPage", "BM_CardsPage"},
                               {"frame with one card in ten private", "BM_FloorPrivateFrame", "BM_CardsPrivateFrame"},
                               {"carousel frame while turning", "BM_FloorCarouselTurn", "BM_CarouselTurn"},
                               {"carousel frame after a resize", "BM_FloorCarouselResize", "BM_CarouselResize"}});
}
