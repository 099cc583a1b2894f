// The layout view's carousel: its options, the ring's geometry against its
// formulas, the turn animated on the test clock, the ring turned by a mouse
// drag and settling on a card, and random use that never leaves the ring
// off a card or turning.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"
#include "lib/gridviews/cxGridLayoutViewStyles.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/gridviews/gridviews_x11_carousel.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewCarouselGeometry;
using gridviews::TcxGridLayoutViewCarouselMode;
using gridviews::TcxGridLayoutViewControllerCarouselHelper;
constexpr double kCarouselTestPi = std::numbers::pi;

class LayoutViewCarouselTest : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    gridviews::cxGridLayoutViewUnitStart();
    cards = grid->CreateView<TcxGridLayoutView>();
    for (const char* caption : {"Produto", "Bomba"}) {
      gridviews::TcxGridLayoutViewItem* item = cards->CreateItem();
      item->SetCaption(rtl::S(caption));
      item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
    }
    setRecords(20);
    level->SetGridView(cards);
    grid->SetBounds(0, 0, 600, 440);
    cards->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmCarousel);
    Process();
  }
  void beforeUnitsStop() override {
    gridviews::cxGridLayoutViewUnitStop();
    const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  }
  grid::TcxCustomGridView* shownView() override { return cards; }
  void setRecords(int ACount) {
    cards->DataController()->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) {
      cards->DataController()->SetValue(r, 0, rtl::Variant(u"Diesel"));
      cards->DataController()->SetValue(r, 1, rtl::Variant(rtl::IntToStr(r + 1)));
    }
  }
  TcxGridLayoutViewCarouselMode* options() { return cards->OptionsView()->CarouselMode(); }
  TcxGridLayoutViewControllerCarouselHelper* helper() {
    return dynamic_cast<TcxGridLayoutViewControllerCarouselHelper*>(cards->Controller()->Helper());
  }
  int top() { return cards->Controller()->TopRecordIndex(); }
  // Runs the clock until the ring rests; the milliseconds it took.
  int runToRest(int AStep = 5, int ALimit = 5000) {
    int elapsed = 0;
    while (helper()->IsAnimating() && elapsed < ALimit) {
      Advance(AStep);
      elapsed += AStep;
    }
    return elapsed;
  }
  void drag(int AFromX, int AToX, int Y, int ASteps) {
    const ui::TPoint from = cards->Site()->ClientToScreen(ui::TPoint{AFromX, Y});
    const ui::TPoint to = cards->Site()->ClientToScreen(ui::TPoint{AToX, Y});
    win::headless::MouseMove(from.x, from.y);
    win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
    Advance(10);
    for (int i = 1; i <= ASteps; ++i) {
      win::headless::MouseMove(from.x + (to.x - from.x) * i / ASteps, from.y);
      Advance(10);
    }
    win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
    Process();
  }

  void clickAt(const ui::TPoint& AClientPoint) {
    const ui::TPoint p = cards->Site()->ClientToScreen(AClientPoint);
    // Apart enough from the last click not to make a double click.
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> ringCards() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
    auto* ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
        cards->LayoutViewInfo()->LayoutRecordsViewInfo());
    return ring ? ring->SortedCards() : std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*>{};
  }
  String value(int ARecord, int AItem) { return cards->DataController()->GetDisplayText(ARecord, AItem); }
  // The ring as a view that kept no card picture or image paints it.
  gdi::ImageBGRA fresh() {
    cards->CardPictures()->Clear();
    helper()->KeepCardImages(1, 0);
    return shot();
  }
  static int differing(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B) {
    if (A.width != B.width || A.height != B.height) return -1;
    int n = 0;
    for (size_t i = 0; i < A.pixels.size(); ++i) n += (A.pixels[i] & 0xFFFFFF) != (B.pixels[i] & 0xFFFFFF);
    return n;
  }

  TcxGridLayoutView* cards = nullptr;
};

TEST_F(LayoutViewCarouselTest, OptionsKeepTheirRangesAndCopyWhole) {
  TcxGridLayoutViewCarouselMode* o = options();
  EXPECT_EQ(o->AnimationInterval(), 500u);
  EXPECT_EQ(o->BackgroundRecordStartScale(), 60u);
  EXPECT_EQ(o->BackgroundRecordEndScale(), 20u);
  EXPECT_EQ(o->RecordCount(), 15);
  EXPECT_EQ(o->PitchAngle(), 90);
  EXPECT_EQ(o->RollAngle(), 180);
  EXPECT_FALSE(o->IsPitchAngleStored());
  EXPECT_FALSE(o->IsRollAngleStored());
  struct Case {
    void (*set)(TcxGridLayoutViewCarouselMode*);
    double (*get)(TcxGridLayoutViewCarouselMode*);
    double expected;
  };
  const Case cases[] = {
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetRecordCount(0); },
       [](TcxGridLayoutViewCarouselMode* m) { return double(m->RecordCount()); }, 15},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetRecordCount(-3); },
       [](TcxGridLayoutViewCarouselMode* m) { return double(m->RecordCount()); }, 15},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetPitchAngle(200); },
       [](TcxGridLayoutViewCarouselMode* m) { return m->PitchAngle(); }, 180},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetPitchAngle(-5); },
       [](TcxGridLayoutViewCarouselMode* m) { return m->PitchAngle(); }, 0},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetPitchAngle(NAN); },
       [](TcxGridLayoutViewCarouselMode* m) { return m->PitchAngle(); }, 0},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetRollAngle(-10); },
       [](TcxGridLayoutViewCarouselMode* m) { return m->RollAngle(); }, 0},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetRollAngle(400); },
       [](TcxGridLayoutViewCarouselMode* m) { return m->RollAngle(); }, 360},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetBackgroundRecordEndScale(150); },
       [](TcxGridLayoutViewCarouselMode* m) { return double(m->BackgroundRecordEndScale()); }, 20},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetBackgroundRecordStartScale(101); },
       [](TcxGridLayoutViewCarouselMode* m) { return double(m->BackgroundRecordStartScale()); }, 60},
      {[](TcxGridLayoutViewCarouselMode* m) { m->SetBackgroundRecordStartScale(100); },
       [](TcxGridLayoutViewCarouselMode* m) { return double(m->BackgroundRecordStartScale()); }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    c.set(o);
    EXPECT_EQ(c.get(o), c.expected);
  }
  EXPECT_TRUE(o->IsPitchAngleStored());
  EXPECT_TRUE(o->IsRollAngleStored());
  o->SetRecordCount(9);
  o->SetAnimationInterval(300);
  o->SetRadius(120);
  o->SetAutoPitchAngle(true);
  o->SetBackgroundRecordAlphaLevel(40);
  o->SetInterpolationMode(core::TdxGPInterpolationMode::imBicubic);
  auto* other = grid->CreateView<TcxGridLayoutView>();
  other->OptionsView()->Assign(cards->OptionsView());
  TcxGridLayoutViewCarouselMode* copy = other->OptionsView()->CarouselMode();
  EXPECT_EQ(copy->RecordCount(), 9);
  EXPECT_EQ(copy->AnimationInterval(), 300u);
  EXPECT_EQ(copy->Radius(), 120u);
  EXPECT_TRUE(copy->AutoPitchAngle());
  EXPECT_EQ(copy->BackgroundRecordAlphaLevel(), 40);
  EXPECT_EQ(copy->BackgroundRecordStartScale(), 100u);
  EXPECT_EQ(copy->PitchAngle(), 0);
  EXPECT_EQ(copy->RollAngle(), 360);
  EXPECT_EQ(copy->InterpolationMode(), core::TdxGPInterpolationMode::imBicubic);
  EXPECT_DOUBLE_EQ(copy->GetDeltaAngle(), 2 * kCarouselTestPi / 9);
}

TEST_F(LayoutViewCarouselTest, DefaultRingLiesOnOneLineWithTheFrontCardCentredAtFullSize) {
  const ui::TRect content{0, 0, 600, 400};
  const ui::TSize card{150, 100};
  TcxGridLayoutViewCarouselGeometry ring(options(), content, card, 5, 20, 0);
  const double delta = ring.DeltaAngle();
  // (600 - 150 - 30) / 2 across; the pitch leaves it whole.
  EXPECT_DOUBLE_EQ(ring.Radius(), 210);
  const ui::TPoint centre = ring.ContentCenter();
  EXPECT_EQ(centre.x, 300);
  EXPECT_EQ(centre.y, 200);
  int first = -1, last = -1;
  ring.CalculateVisibleRecordsBound(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 12);
  for (int i = first; i <= last; ++i) {
    SCOPED_TRACE(i);
    const double angle = ring.CalculateAngle(i);
    const bool front = i == 5;
    const double scale = ring.Scale(angle, front);
    const ui::TRect r = ring.CalculateBounds(angle, scale);
    // On the line through the centre (the roll's sine is not quite 0, and
    // truncation may take a pixel off, the halving another).
    EXPECT_LE(std::abs((r.top + r.bottom) / 2 - centre.y), 2);
    // Against the curve: straight for scale, fourth root for alpha.
    const double d = kCarouselTestPi / 2 - std::abs(angle - kCarouselTestPi / 2);
    double a = d;
    if (a >= 3 * kCarouselTestPi / 2 || a <= -kCarouselTestPi / 2) {
      EXPECT_NEAR(scale, 0.2, 1e-9);
      continue;
    }
    if (std::abs(a - kCarouselTestPi / 2) < delta)
      a = a < kCarouselTestPi / 2 ? kCarouselTestPi / 2 - delta : kCarouselTestPi / 2 + delta;
    const double t = std::abs(a - kCarouselTestPi / 2) / kCarouselTestPi;
    if (front) {
      EXPECT_NEAR(scale, 1, 1e-6);
      EXPECT_EQ(ring.Alpha(angle, true), 255);
      EXPECT_EQ(r, (ui::TRect{225, 150, 375, 250}));
    } else {
      EXPECT_NEAR(scale, 0.6 + t * (0.2 - 0.6), 1e-9);
      EXPECT_EQ(ring.Alpha(angle, false), static_cast<int>(std::trunc(255 + std::pow(t, 0.25) * (0 - 255))));
    }
  }
  // The next record stands to the right of the front, the previous to the left, both smaller.
  const ui::TRect next = ring.CalculateBounds(ring.CalculateAngle(6), ring.Scale(ring.CalculateAngle(6), false));
  const ui::TRect prev = ring.CalculateBounds(ring.CalculateAngle(4), ring.Scale(ring.CalculateAngle(4), false));
  EXPECT_GT(next.left, 300);
  EXPECT_LT(prev.right, 300);
  EXPECT_LT(next.right - next.left, 150);
  // Visible ranges.
  struct Range {
    int top, count;
    double offsetSteps;
    int first, last;
  };
  const Range ranges[] = {{10, 20, 0, 3, 17}, {0, 20, 0, 0, 7}, {2, 5, 0, 0, 4}, {10, 20, 1.5, 2, 16}};
  for (const Range& g : ranges) {
    TcxGridLayoutViewCarouselGeometry other(options(), content, card, g.top, g.count, g.offsetSteps * delta);
    other.CalculateVisibleRecordsBound(first, last);
    EXPECT_EQ(first, g.first) << g.top;
    EXPECT_EQ(last, g.last) << g.top;
  }
}

TEST_F(LayoutViewCarouselTest, TurnsTakeTheirIntervalOnTheClock) {
  ASSERT_NE(helper(), nullptr);
  const double delta = options()->GetDeltaAngle();
  struct Case {
    double steps;
    int expected;
  };
  const Case intervals[] = {{0.5, 250}, {1, 500}, {4, 875}, {5, 1000}, {8, 1000}, {-3, 750}, {1e308, 1000}};
  for (const Case& c : intervals)
    EXPECT_EQ(helper()->CalculateAnimationInterval(c.steps * delta), c.expected) << c.steps;
  // Scrolled by 1, 4, 5 and 8 records, the ring comes to rest after the interval.
  int expectedTop = 0;
  for (const Case& c : {Case{1, 500}, Case{4, 875}, Case{5, 1000}, Case{8, 1000}}) {
    SCOPED_TRACE(c.steps);
    expectedTop += static_cast<int>(c.steps);
    Advance(1);
    cards->Controller()->SetTopRecordIndex(expectedTop);
    ASSERT_TRUE(helper()->IsAnimating());
    EXPECT_NEAR(helper()->OffsetAngle(), c.steps * delta, 1e-9);  // the cards have not moved yet
    const int elapsed = runToRest(5);
    EXPECT_GE(elapsed, c.expected);
    EXPECT_LE(elapsed, c.expected + 5);
    EXPECT_EQ(helper()->OffsetAngle(), 0);
    EXPECT_EQ(top(), expectedTop);
  }
}

TEST_F(LayoutViewCarouselTest, DraggingTurnsTheRingAndSettlesOnACard) {
  Process();
  ASSERT_NE(helper(), nullptr);
  const double delta = options()->GetDeltaAngle();
  const ui::TRect content = cards->LayoutViewInfo()->LayoutRecordsViewInfo()->ContentBounds();
  const int cx = (content.left + content.right) / 2, cy = (content.top + content.bottom) / 2;
  // Before the first record the ring stops turning.
  drag(cx, cx + 200, cy, 10);
  EXPECT_EQ(top(), 0);
  EXPECT_LE(helper()->OffsetAngle(), delta / 2 + 1e-9);
  runToRest();
  EXPECT_EQ(helper()->OffsetAngle(), 0);
  EXPECT_EQ(top(), 0);
  // Dragged left, later records come to the front; released, it runs on and rests on a card.
  drag(cx, cx - 150, cy, 6);
  EXPECT_GE(top(), 1);
  runToRest();
  EXPECT_FALSE(helper()->IsAnimating());
  EXPECT_EQ(helper()->OffsetAngle(), 0);
  EXPECT_GE(top(), 1);
  EXPECT_LT(top(), 20);
  EXPECT_TRUE(helper()->KineticDataPoints().empty());
}

TEST_F(LayoutViewCarouselTest, TouchAndSpeedSurviveDegenerateInput) {
  using gridviews::TcxGridLayoutViewCarouselTouchPointData;
  const TcxGridLayoutViewCarouselTouchPointData zero{0, 0, 0, 0};
  const TcxGridLayoutViewCarouselTouchPointData a{10, 0, 5, 1};
  const TcxGridLayoutViewCarouselTouchPointData almost{10, 0, 5.0000000000000001, 1};
  EXPECT_EQ(gridviews::cxGridCarouselTouchScrollingAngle(zero, a, kCarouselTestPi / 2), 0);
  EXPECT_EQ(gridviews::cxGridCarouselTouchScrollingAngle(a, almost, kCarouselTestPi / 2), 0);
  const double turn = gridviews::cxGridCarouselTouchScrollingAngle(
      TcxGridLayoutViewCarouselTouchPointData{0, 0, 1, 1}, TcxGridLayoutViewCarouselTouchPointData{1, 0, 0, 1},
      kCarouselTestPi / 2);
  EXPECT_NEAR(turn, kCarouselTestPi / 2, 1e-12);
  EXPECT_EQ(gridviews::cxGridCarouselSpeed({{0, 0}}), 0);
  EXPECT_EQ(gridviews::cxGridCarouselSpeed({{0, 0}, {NAN, 5}}), 0);
  EXPECT_EQ(gridviews::cxGridCarouselSpeed({{0, 0}, {INFINITY, 5}}), 0);
  EXPECT_NEAR(gridviews::cxGridCarouselSpeed({{0, 0}, {0.3, 9}}), 0.3 / 10 / 2, 1e-12);
  double end = 0;
  int time = 0;
  gridviews::cxGridCarouselSimulateKinetic(NAN, 0.1, end, time);
  EXPECT_EQ(end, 0.1);
  gridviews::cxGridCarouselSimulateKinetic(0.01, 0, end, time);
  EXPECT_GT(end, 0.3 * 0.99);  // 30 ms steps decaying by 0.8 approach 1.5 x 0.01 x 30 / ...
  EXPECT_LT(end, 1.5);
  EXPECT_GT(time, 0);
}

TEST_F(LayoutViewCarouselTest, TheRingAsTheScreenShowsItAtRestAndMidTurn) {
  cards->OptionsCustomize()->SetRecordExpanding(true);
  cards->Controller()->SetTopRecordIndex(6);
  runToRest();
  cards->LayoutViewInfo()->Recalculate();
  Process();
  auto* ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
      cards->LayoutViewInfo()->LayoutRecordsViewInfo());
  ASSERT_NE(ring, nullptr);
  std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> shown = ring->SortedCards();
  ASSERT_EQ(shown.size(), 14u);  // records 0 .. 13, the ring one short before the first record
  gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* front = shown.back();
  EXPECT_EQ(front->GridRecord()->Index(), 6);
  EXPECT_EQ(front->CaptionText(), u"7 of 20");
  EXPECT_TRUE(front->IsFrontAtRest());
  EXPECT_EQ(front->Alpha(), 255);
  EXPECT_EQ(front->CalculatedBounds().right - front->CalculatedBounds().left, front->Bounds.right - front->Bounds.left);
  // Back to front: every card drawn before is no nearer the front.
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_GE(std::abs(shown[i - 1]->Angle() - kCarouselTestPi / 2) + 0.02,
              std::abs(shown[i]->Angle() - kCarouselTestPi / 2));
  // A card behind is hit only as a record; the front card shows its expand button.
  gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* behind = shown[shown.size() - 2];
  const ui::TRect b = behind->CalculatedBounds();
  const ui::TRect fb = front->CalculatedBounds();
  ui::TPoint inBehind{b.left + 2, (b.top + b.bottom) / 2};
  if (inBehind.x >= fb.left && inBehind.x < fb.right) inBehind.x = b.right - 3;
  grid::TcxCustomGridHitTest* hit = cards->ViewInfo()->GetHitTest(inBehind);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetHitTestCode(), grid::htRecord);
  const ui::TRect button = front->ExpandButtonBounds();
  hit = cards->ViewInfo()->GetHitTest(ui::TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetHitTestCode(), grid::htExpandButton);
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_mode_carousel", textOptions(300)));
  // Half a turn on: no card is live, the front one drawn scaled like the rest.
  cards->Controller()->SetTopRecordIndex(7);
  Advance(250);
  ASSERT_TRUE(helper()->IsAnimating());
  cards->LayoutViewInfo()->Recalculate();
  Process();
  ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
      cards->LayoutViewInfo()->LayoutRecordsViewInfo());
  ASSERT_NE(ring, nullptr);
  shown = ring->SortedCards();
  ASSERT_FALSE(shown.empty());
  for (auto* card : shown) EXPECT_FALSE(card->IsFrontAtRest()) << card->GridRecord()->Index();
  // The two nearest the front are the card leaving and the card coming, both large.
  ASSERT_GE(shown.size(), 2u);
  std::vector<String> nearest{shown[shown.size() - 1]->CaptionText(), shown[shown.size() - 2]->CaptionText()};
  std::sort(nearest.begin(), nearest.end());
  EXPECT_EQ(nearest, (std::vector<String>{u"7 of 20", u"8 of 20"}));
  for (size_t i = shown.size() - 2; i < shown.size(); ++i)
    EXPECT_GT(shown[i]->CalculatedBounds().right - shown[i]->CalculatedBounds().left, 100);
  EXPECT_TRUE(testing_support::MatchesGolden(shot(), "gridviews", "layout_view_mode_carousel_turning", textOptions(300)));
  runToRest();
}

TEST_F(LayoutViewCarouselTest, AMillionRecordsTurnOnlyTheCardsOnTheRing) {
  cards->DataController()->SetRecordCount(1000000);
  Process();
  // To the far end in one turn: no longer than twice the interval, and only the ring's cards made.
  Advance(1);
  cards->Controller()->SetTopRecordIndex(999999);
  EXPECT_EQ(top(), 999999);
  EXPECT_LE(runToRest(10), 1010);
  cards->LayoutViewInfo()->Recalculate();
  Process();
  auto* ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
      cards->LayoutViewInfo()->LayoutRecordsViewInfo());
  ASSERT_NE(ring, nullptr);
  const std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> shown = ring->SortedCards();
  ASSERT_EQ(shown.size(), 8u);  // the last record and the seven before it
  EXPECT_EQ(shown.back()->CaptionText(), u"1000000 of 1000000");
  EXPECT_LT(cards->ViewData()->MadeRecordCount(), 100);
  shot();
}

TEST_F(LayoutViewCarouselTest, RandomUseLeavesTheRingOnACardAtRest) {
  std::mt19937 rng(87);
  const ui::TRect content = cards->LayoutViewInfo()->LayoutRecordsViewInfo()->ContentBounds();
  const int cx = (content.left + content.right) / 2, cy = (content.top + content.bottom) / 2;
  cards->Site()->SetFocus();
  Process();
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    switch (rng() % 6) {
      case 0: drag(cx, cx + static_cast<int>(rng() % 400) - 200, cy, 1 + static_cast<int>(rng() % 6)); break;
      case 1: cards->Controller()->SetTopRecordIndex(static_cast<int>(rng() % 25) - 2); break;
      case 2: win::headless::PressKey(rng() % 2 ? win::VK_RIGHT : win::VK_LEFT); break;
      case 3: {
        int pos = 0;
        cards->Controller()->Scroll(core::TScrollBarKind::sbHorizontal,
                                    rng() % 2 ? ui::TScrollCode::scLineDown : ui::TScrollCode::scPageUp, pos);
        break;
      }
      case 4:
        cards->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmSingleRow);
        Process();
        cards->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmCarousel);
        break;
      default: Advance(static_cast<int>(rng() % 300)); break;
    }
    Process();
    ASSERT_NE(helper(), nullptr);
    EXPECT_GE(top(), 0);
    EXPECT_LT(top(), 20);
    EXPECT_TRUE(std::isfinite(helper()->OffsetAngle()));
  }
  runToRest(10, 10000);
  EXPECT_FALSE(helper()->IsAnimating());
  EXPECT_EQ(helper()->OffsetAngle(), 0);
  EXPECT_GE(top(), 0);
  EXPECT_LT(top(), 20);
}

// The in-place editor stands only on the front card at rest: a card behind
// is clicked only as a record, a turn leaves no editor, and at rest the
// front card's focused item takes the editor and the typed value.
TEST_F(LayoutViewCarouselTest, TheEditorStandsOnlyOnTheFrontCardAtRest) {
  constexpr int kPump = 1;
  grid::TcxCustomGridTableController* controller = cards->Controller();
  grid::TcxGridEditingController* editing = controller->EditingController();
  controller->SetTopRecordIndex(6);
  runToRest();
  std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> shown = ringCards();
  ASSERT_GE(shown.size(), 3u);
  gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* front = shown.back();
  ASSERT_EQ(front->GridRecord()->Index(), 6);
  // A card behind, at a point the front card does not cover: its record is
  // focused, nothing of its parts reacts and no editor opens.
  gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* behind = shown[shown.size() - 2];
  const int behindRecord = behind->GridRecord()->Index();
  const ui::TRect b = behind->CalculatedBounds();
  const ui::TRect fb = front->CalculatedBounds();
  ui::TPoint inBehind{b.left + 3, (b.top + b.bottom) / 2};
  if (inBehind.x >= fb.left && inBehind.x < fb.right) inBehind.x = b.right - 4;
  ASSERT_FALSE(inBehind.x >= fb.left && inBehind.x < fb.right);
  clickAt(inBehind);
  EXPECT_EQ(controller->FocusedRecordIndex(), behindRecord);
  EXPECT_FALSE(controller->IsEditing());
  // Typed while the ring turns (or with the focused card not in front): no editor, no value.
  const String before = value(behindRecord, kPump);
  win::headless::TypeText(u"q");
  Process();
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_EQ(value(behindRecord, kPump), before);
  // At rest with the focused record in front, a press on the item focuses it,
  // then typing opens the editor over the item's value on the front card.
  controller->SetTopRecordIndex(behindRecord);
  runToRest();
  shown = ringCards();
  front = shown.back();
  ASSERT_EQ(front->GridRecord()->Index(), behindRecord);
  ASSERT_TRUE(front->IsFrontAtRest());
  ui::TRect valueBounds{};
  for (const gridviews::TcxGridLayoutViewCardText& text : front->CardTexts())
    if (text.Item == cards->LayoutItems(kPump)) valueBounds = text.ValueBounds;
  ASSERT_GT(valueBounds.right, valueBounds.left);
  const ui::TPoint inValue{(valueBounds.left + valueBounds.right) / 2, (valueBounds.top + valueBounds.bottom) / 2};
  clickAt(inValue);
  EXPECT_EQ(controller->FocusedItem(), cards->LayoutItems(kPump));
  EXPECT_FALSE(controller->IsEditing());
  win::headless::TypeText(u"B9");
  Process();
  ASSERT_TRUE(controller->IsEditing());
  ASSERT_NE(editing->Edit(), nullptr);
  const ui::TRect edit = editing->Edit()->BoundsRect();
  EXPECT_TRUE(editing->Edit()->Visible());
  EXPECT_GE(edit.left, valueBounds.left - 1);
  EXPECT_LE(edit.right, valueBounds.right + 1);
  EXPECT_GE(edit.top, valueBounds.top - 1);
  EXPECT_LE(edit.bottom, valueBounds.bottom + 1);
  // The grid resized narrower and back with the editor open: the editor
  // stays open over the value where the front card now stands.
  for (const int width : {560, 600}) {
    SCOPED_TRACE(width);
    grid->SetBounds(0, 0, width, 440);
    Process();
    ASSERT_TRUE(controller->IsEditing());
    auto* ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
        cards->LayoutViewInfo()->LayoutRecordsViewInfo());
    ASSERT_NE(ring, nullptr);
    ASSERT_FALSE(ring->SortedCards().empty());
    gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* now = ring->SortedCards().back();
    ASSERT_TRUE(now->IsFrontAtRest());
    ui::TRect nowValue{};
    for (const gridviews::TcxGridLayoutViewCardText& text : now->CardTexts())
      if (text.Item == cards->LayoutItems(kPump)) nowValue = text.ValueBounds;
    const ui::TRect moved = editing->Edit()->BoundsRect();
    EXPECT_TRUE(editing->Edit()->Visible());
    EXPECT_GE(moved.left, nowValue.left - 1);
    EXPECT_LE(moved.right, nowValue.right + 1);
    EXPECT_GE(moved.top, nowValue.top - 1);
    EXPECT_LE(moved.bottom, nowValue.bottom + 1);
    if (width == 560) EXPECT_NE(moved.left, edit.left) << "the front card stands elsewhere";
  }
  win::headless::PressKey(win::VK_RETURN);
  Process();
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_EQ(value(behindRecord, kPump), u"B9");
  // A press on the focused item opens the editor; a turn closes it and keeps what was typed.
  clickAt(inValue);
  ASSERT_TRUE(controller->IsEditing());
  win::headless::TypeText(u"77");
  Process();
  controller->SetTopRecordIndex(behindRecord + 1);
  EXPECT_TRUE(helper()->IsAnimating());
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_EQ(value(behindRecord, kPump), u"77");
  win::headless::TypeText(u"x");
  Process();
  EXPECT_FALSE(controller->IsEditing());
  runToRest();
  // In front now is a record the focus did not follow: still no editor.
  win::headless::TypeText(u"x");
  Process();
  EXPECT_FALSE(controller->IsEditing());
  EXPECT_EQ(value(behindRecord, kPump), u"77");
  EXPECT_EQ(value(behindRecord + 1, kPump), rtl::IntToStr(behindRecord + 2));
}

// The cards behind are drawn from images kept between frames: a changed
// value still shows at once, and only the ring's records keep images.
TEST_F(LayoutViewCarouselTest, CardsBehindShowNewValuesAndKeepImagesOnlyOnTheRing) {
  cards->Controller()->SetTopRecordIndex(6);
  runToRest();
  std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> shown = ringCards();
  ASSERT_GE(shown.size(), 3u);
  gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* behind = shown[shown.size() - 2];
  const int record = behind->GridRecord()->Index();
  const ui::TRect target = behind->CalculatedBounds();
  // Painted twice: the second frame comes from the kept images.
  shot();
  const gdi::ImageBGRA before = shot();
  EXPECT_GE(helper()->CardImageCount(), 1);
  EXPECT_LE(helper()->CardImageCount(), static_cast<int>(shown.size()));
  cards->DataController()->SetValue(record, 1, rtl::Variant(u"8888888888"));
  const gdi::ImageBGRA after = shot();
  const ui::TPoint site = cards->Site()->ClientToScreen(ui::TPoint{0, 0});
  const ui::TPoint gridOrigin = grid->ClientToScreen(ui::TPoint{0, 0});
  int differing = 0;
  for (int y = target.top; y < target.bottom; ++y)
    for (int x = target.left; x < target.right; ++x) {
      const int gx = x + site.x - gridOrigin.x, gy = y + site.y - gridOrigin.y;
      if (gx >= 0 && gy >= 0 && gx < after.width && gy < after.height && before.at(gx, gy) != after.at(gx, gy))
        ++differing;
    }
  EXPECT_GT(differing, 0) << "the card behind still shows its old value";
  // Turned through the records: images of records off the ring go, but for
  // the one next to each of its ends.
  for (int t = 8; t < 20; t += 3) {
    cards->Controller()->SetTopRecordIndex(t);
    runToRest();
    shot();
    EXPECT_LE(helper()->CardImageCount(), options()->RecordCount() + 2) << t;
  }
}

// The cards behind are drawn from images made from their kept pictures and
// are not painted again while those stand (a value changed is the test
// above): after each kind of change the
// ring is what cards painted afresh show, and a turn moves the cards frame
// by frame without anybody laying the view out.
TEST_F(LayoutViewCarouselTest, KeptRingImagesNeverShowAnOldCard) {
  // The pump in a group that can fold.
  layout::TdxLayoutContainer* container = cards->Container();
  auto* supply = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
  supply->SetCaption(u"Abastecimento");
  supply->ButtonOptions()->SetShowExpandButton(true);
  cards->LayoutItems(1)->LayoutItem()->SetParent(supply);
  cards->Controller()->SetTopRecordIndex(6);
  runToRest();
  // The front card at rest is live: its group's button folds the group in that card only.
  auto foldFront = [&] {
    gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* front = ringCards().back();
    ASSERT_TRUE(front->IsFrontAtRest());
    layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
    ASSERT_TRUE(front->LayoutViewInfo()->FindItemViewInfo(supply, viewInfo));
    auto* group = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(viewInfo);
    ASSERT_TRUE(group && group->ButtonsViewInfo());
    ui::TRect button{};
    for (int i = 0; i < group->ButtonsViewInfo()->GetButtonViewInfoCount(); ++i)
      if (group->ButtonsViewInfo()->GetButtonViewInfos(i)->IsExpandButton())
        button = group->ButtonsViewInfo()->GetButtonViewInfos(i)->BoundsRect();
    ASSERT_GT(button.right, button.left);
    auto* record = static_cast<gridviews::TcxGridLayoutViewRecord*>(front->GridRecord());
    auto state = [&] {
      rtl::TMemoryStream* s = record->CloneDataStream();
      const auto* b = static_cast<const std::uint8_t*>(s->Memory());
      return std::vector<std::uint8_t>(b, b + s->Size());
    };
    const std::vector<std::uint8_t> before = state();
    clickAt(ui::TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    EXPECT_NE(state(), before) << "the group's button changed nothing in the card";
  };
  auto turn = [&](int ADelta) {
    cards->Controller()->SetTopRecordIndex(top() + ADelta);
    runToRest();
  };
  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetTextColor(ui::clRed);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a group folded in a card that then went behind", [&] { foldFront(); turn(2); }},
      {"that card's own folded group expanded", [&] { turn(-2); foldFront(); turn(2); }},
      {"the template", [&] { cards->Items(0)->SetVisible(false); }},
      {"an item's style", [&] { cards->Styles()->SetItem(red); }},
      {"the cards' size", [&] { cards->OptionsView()->SetMinValueWidth(220); }},
      {"the look-and-feel", [&] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11); }},
      {"the focused record", [&] { cards->Controller()->SetFocusedRecordIndex(top() + 1); runToRest(); }},
      {"the record count", [&] { cards->DataController()->SetRecordCount(21); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Painted, then into pictures, then from the kept images alone.
    shot();
    shot();
    const gdi::ImageBGRA before = shot();
    c.change();
    Process();
    shot();
    shot();
    const gdi::ImageBGRA after = shot();
    EXPECT_GT(differing(before, after), 0);
    EXPECT_EQ(differing(after, fresh()), 0);
    EXPECT_LE(helper()->CardImageCount(), options()->RecordCount());
  }
  // The ring's angle: mid-turn, each frame shows the cards where the angle puts them.
  shot();
  const gdi::ImageBGRA rest = shot();
  cards->Controller()->SetTopRecordIndex(top() + 1);
  Advance(120);
  ASSERT_TRUE(helper()->IsAnimating());
  const gdi::ImageBGRA early = win::headless::Screenshot(grid->Handle());
  const double earlyAngle = helper()->OffsetAngle();
  Advance(120);
  ASSERT_TRUE(helper()->IsAnimating());
  EXPECT_NE(helper()->OffsetAngle(), earlyAngle);
  const gdi::ImageBGRA later = win::headless::Screenshot(grid->Handle());
  EXPECT_GT(differing(rest, early), 0);
  EXPECT_GT(differing(early, later), 0) << "the ring stood still between two frames of a turn";
  EXPECT_EQ(differing(later, fresh()), 0);
  runToRest();
  EXPECT_EQ(differing(shot(), fresh()), 0);
  cards->Styles()->SetItem(nullptr);
}

// A card that goes off one end of the ring keeps its image and comes back
// with it as the ring turns back; a card changed while off the ring or
// while the ring turns shows the change: each frame is what the view shows
// with no image kept, at the same angle. The cards behind are opaque and as
// large as the front one, so that a stale image would show.
TEST_F(LayoutViewCarouselTest, CardsComingBackOnTheRingShowWhatTheyShowNow) {
  options()->SetRecordCount(7);
  options()->SetPitchAngle(40);
  options()->SetBackgroundRecordAlphaLevel(255);
  options()->SetBackgroundRecordStartScale(100);
  options()->SetBackgroundRecordEndScale(80);
  cards->Controller()->SetFocusedRecordIndex(8);
  cards->Controller()->SetTopRecordIndex(8);
  runToRest();
  auto screen = [&] { return win::headless::Screenshot(grid->Handle()); };
  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetTextColor(ui::clRed);
  struct Case {
    const char* name;
    std::function<void(int)> change;  // of the record given
  };
  const Case cases[] = {
      {"a value", [&](int ARecord) { cards->DataController()->SetValue(ARecord, 1, rtl::Variant(u"7777777")); }},
      {"the focus", [&](int ARecord) { cards->Controller()->SetFocusedRecordIndex(ARecord); }},
      {"the look", [&](int) { cards->Styles()->SetItem(red); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->Controller()->SetTopRecordIndex(8);
    runToRest();
    // Record 5 stands at the ring's end (the ring holds 5..11).
    const gdi::ImageBGRA before = shot();
    EXPECT_EQ(differing(before, fresh()), 0);
    // A turn on: record 5 goes off the ring and keeps its image.
    cards->Controller()->SetTopRecordIndex(9);
    runToRest();
    shot();
    EXPECT_LE(helper()->CardImageCount(), options()->RecordCount() + 2);
    const core::TdxGPImage* kept = helper()->CardImage(5).Image.get();
    ASSERT_NE(kept, nullptr) << "the record next to the ring's end lost its image";
    // Back, unchanged: the same image comes back.
    cards->Controller()->SetTopRecordIndex(8);
    runToRest();
    EXPECT_EQ(differing(shot(), before), 0);
    EXPECT_EQ(helper()->CardImage(5).Image.get(), kept) << "the card coming back was painted again";
    // Off the ring again, changed there, and back: every frame shows the change.
    cards->Controller()->SetTopRecordIndex(9);
    runToRest();
    shot();
    c.change(5);
    Process();
    cards->Controller()->SetTopRecordIndex(8);
    for (int frame = 1; helper()->IsAnimating() && frame < 200; ++frame) {
      Advance(17);
      if (frame % 6 == 3) {
        const gdi::ImageBGRA stepped = screen();
        EXPECT_EQ(differing(stepped, fresh()), 0) << "frame " << frame;
      }
    }
    runToRest();
    const gdi::ImageBGRA after = shot();
    EXPECT_GT(differing(before, after), 0) << "the change shows nowhere";
    EXPECT_EQ(differing(after, fresh()), 0);
    // Changed while the ring turns, on the card at its other end.
    cards->Controller()->SetTopRecordIndex(9);
    Advance(120);
    ASSERT_TRUE(helper()->IsAnimating());
    c.change(11);
    Process();
    for (int frame = 1; helper()->IsAnimating() && frame < 200; ++frame) {
      Advance(17);
      if (frame % 6 == 2) {
        const gdi::ImageBGRA stepped = screen();
        EXPECT_EQ(differing(stepped, fresh()), 0) << "frame " << frame;
      }
    }
    runToRest();
    EXPECT_EQ(differing(shot(), fresh()), 0);
    cards->Styles()->SetItem(nullptr);
  }
}

// The ring keeps images for its records and the one next to each end only,
// however it turns: to and fro, on by many records, and by a drag.
TEST_F(LayoutViewCarouselTest, RingImagesStayWithinTheRingAndOneRecordBeyond) {
  setRecords(200);
  Process();
  const int ring = options()->RecordCount();
  int most = 0;
  auto check = [&](const char* AMoment) {
    most = std::max(most, helper()->CardImageCount());
    EXPECT_LE(helper()->CardImageCount(), ring + 2) << AMoment << " at " << top();
  };
  std::mt19937 random(11);
  for (int i = 0; i < 60; ++i) {
    const int to = i % 3 == 2 ? static_cast<int>(random() % 200) : std::clamp(top() + (i % 2 ? 1 : -1) * 3, 0, 199);
    cards->Controller()->SetTopRecordIndex(to);
    for (int frame = 0; helper()->IsAnimating() && frame < 400; ++frame) {
      Advance(17);
      check("turning");
    }
    check("at rest");
  }
  EXPECT_GE(most, ring);
  // At the first record the ring holds its first half: fewer images.
  cards->Controller()->SetTopRecordIndex(0);
  runToRest();
  shot();
  EXPECT_LE(helper()->CardImageCount(), ring / 2 + 3);
}

// The layout view paints every pixel of its window itself, in every mode and
// mid-turn on the ring: a repaint leaves nothing of what was on the screen
// before (the view erases only what it does not paint over).
TEST_F(LayoutViewCarouselTest, ARepaintLeavesNothingOfTheLastPicture) {
  using Mode = gridviews::TcxGridLayoutViewViewMode;
  struct Case {
    const char* name;
    Mode mode;
    bool midTurn;
  };
  const Case cases[] = {
      {"columns", Mode::lvvmMultiColumn, false}, {"rows", Mode::lvvmMultiRow, false},
      {"one record", Mode::lvvmSingleRecord, false}, {"one row", Mode::lvvmSingleRow, false},
      {"the ring at rest", Mode::lvvmCarousel, false}, {"the ring mid-turn", Mode::lvvmCarousel, true},
  };
  const win::HWND site = cards->Site()->Handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->OptionsView()->SetViewMode(c.mode);
    cards->Controller()->SetTopRecordIndex(4);
    if (helper()) runToRest();
    Process();
    if (c.midTurn) {
      cards->Controller()->SetTopRecordIndex(5);
      Advance(150);
      ASSERT_TRUE(helper()->IsAnimating());
    }
    cards->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA clean = win::headless::Screenshot(site);
    // Something else drawn over the whole window, then the view asked to repaint.
    gridviews_test::PaintOver(site);
    cards->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA again = win::headless::Screenshot(site);
    ASSERT_EQ(again.pixels.size(), clean.pixels.size());
    int stale = 0, differing = 0;
    for (size_t i = 0; i < again.pixels.size(); ++i) {
      stale += (again.pixels[i] & 0xFFFFFF) == gridviews_test::kPaintedOver;
      differing += (again.pixels[i] & 0xFFFFFF) != (clean.pixels[i] & 0xFFFFFF);
    }
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(differing, 0);
    if (helper()) runToRest();
  }
}

// Each step of a turn calculates only the records and repaints only where
// the cards stood and stand: the screen after some steps is the picture of
// the whole view laid out and painted afresh at the same angle, whatever the
// ring's tilt, cards sized by a folded first card (the front card at rest,
// painted live, then stands out of its place on the ring), the focus frame on the front card at
// rest, a turn by many records or one run by a drag.
TEST_F(LayoutViewCarouselTest, EachStepPaintsWhatAWholeLayoutPaints) {
  struct Case {
    const char* name;
    double pitch, roll;
    int alphaLevel;
    bool collapsedCard;
    bool focused;
    int turnBy;  // records; 0: a drag
  };
  const Case cases[] = {
      {"a flat ring, one record on", 90, 180, 0, false, false, 1},
      {"a tilted, rolled ring, four records back", 55, 160, 40, false, false, -4},
      {"the first card on the ring folded, focused", 70, 180, 0, true, true, 2},
      {"a drag from rest and its run, the first card folded", 65, 180, 0, true, true, 0},
  };
  const win::HWND site = cards->Site()->Handle();
  cards->OptionsCustomize()->SetRecordExpanding(true);
  Process();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options()->SetPitchAngle(c.pitch);
    options()->SetRollAngle(c.roll);
    options()->SetBackgroundRecordAlphaLevel(c.alphaLevel);
    cards->Controller()->SetTopRecordIndex(8);
    runToRest();
    for (int r = 0; r < 20; ++r)
      cards->ViewData()->GetRecord(r)->SetExpanded(!(c.collapsedCard && r == 1));
    if (c.focused) {
      cards->Site()->SetFocus();
      cards->Controller()->SetFocusedRecordIndex(8);
    }
    Process();
    cards->Site()->Invalidate();
    Process();
    int compared = 0;
    // The steps since the last picture add up on the screen; then the whole view is made again.
    auto compare = [&](const char* AMoment) {
      SCOPED_TRACE(AMoment);
      const gdi::ImageBGRA stepped = win::headless::Screenshot(site);
      cards->LayoutViewInfo()->Recalculate();
      cards->Site()->Invalidate();
      Process();
      const gdi::ImageBGRA whole = win::headless::Screenshot(site);
      ASSERT_EQ(stepped.pixels.size(), whole.pixels.size());
      int differing = 0;
      for (size_t i = 0; i < whole.pixels.size(); ++i)
        differing += (stepped.pixels[i] & 0xFFFFFF) != (whole.pixels[i] & 0xFFFFFF);
      EXPECT_EQ(differing, 0);
      ++compared;
    };
    if (c.turnBy != 0) {
      cards->Controller()->SetTopRecordIndex(8 + c.turnBy);
    } else {
      // Each move turns the ring by a step; the first from rest.
      const ui::TRect content = cards->LayoutViewInfo()->LayoutRecordsViewInfo()->ContentBounds();
      const ui::TPoint from =
          cards->Site()->ClientToScreen(ui::TPoint{(content.left + content.right) / 2, (content.top + content.bottom) / 2});
      win::headless::MouseMove(from.x, from.y);
      win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
      Advance(10);
      for (int i = 1; i <= 4; ++i) {
        win::headless::MouseMove(from.x - 30 * i, from.y);
        Advance(10);
        if (i == 1 || i == 3) compare("dragging");
      }
      win::headless::MouseUp(win::MouseButton::Left, from.x - 120, from.y);
      Process();
    }
    for (int frame = 1; helper()->IsAnimating() && frame < 400; ++frame) {
      Advance(17);
      if (frame == 2 || frame == 7 || frame == 16) compare("mid-turn");
    }
    EXPECT_FALSE(helper()->IsAnimating());
    compare("at rest");
    EXPECT_GE(compared, 3);
  }
}

// While the ring turns through the same records, its steps move the cards
// laid out before instead of making them again. A change made in the middle
// of such a turn shows at the next step as a whole layout shows it: a value
// of a card on the ring, an item's style, the focus moving to a card behind,
// the grid resized; and the cards moved paint into their pictures as cards
// laid out where they stand do.
TEST_F(LayoutViewCarouselTest, ChangesMidTurnShowAsAWholeLayoutShowsThem) {
  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetTextColor(ui::clRed);
  red->SetColor(ui::clYellow);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a value of a card behind", [&] { cards->DataController()->SetValue(top() - 2, 1, rtl::Variant(u"8888888888")); }},
      {"a value of the card coming to the front",
       [&] { cards->DataController()->SetValue(top(), 0, rtl::Variant(u"Gasolina aditivada")); }},
      {"an item's style", [&] { cards->Styles()->SetItem(red); }},
      {"the focus on a card behind", [&] {
         cards->Site()->SetFocus();
         cards->Controller()->SetFocusedRecordIndex(top() + 2);
       }},
      {"the grid resized", [&] { grid->SetBounds(0, 0, 520, 400); }},
      // Every moved card painted into a picture again.
      {"the ring's images let go", [&] {
         cards->CardPictures()->Clear();
         helper()->KeepCardImages(1, 0);
       }},
  };
  const win::HWND site = cards->Site()->Handle();
  auto ring = [&] {
    return dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
        cards->LayoutViewInfo()->LayoutRecordsViewInfo());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetBounds(0, 0, 600, 440);
    cards->Styles()->SetItem(nullptr);
    cards->Controller()->SetTopRecordIndex(8);
    runToRest();
    shot();
    cards->Controller()->SetTopRecordIndex(9);
    // A few steps: the cards behind have their pictures and images, and
    // the steps keep the cards they move.
    Advance(34);
    ASSERT_TRUE(helper()->IsAnimating());
    ASSERT_NE(ring(), nullptr);
    const std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> before = ring()->SortedCards();
    Advance(34);
    ASSERT_TRUE(helper()->IsAnimating());
    ASSERT_NE(ring(), nullptr);
    std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> kept = ring()->SortedCards();
    auto byRecord = [](auto* A, auto* B) { return A->GridRecord()->Index() < B->GridRecord()->Index(); };
    std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> first = before;
    std::sort(first.begin(), first.end(), byRecord);
    std::sort(kept.begin(), kept.end(), byRecord);
    EXPECT_EQ(first, kept) << "the steps made the cards again";
    c.change();
    Advance(17);
    ASSERT_TRUE(helper()->IsAnimating());
    const gdi::ImageBGRA stepped = win::headless::Screenshot(site);
    cards->LayoutViewInfo()->Recalculate();
    cards->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA whole = win::headless::Screenshot(site);
    EXPECT_EQ(differing(stepped, whole), 0);
    // And the turn's later steps, on to its end.
    Advance(51);
    EXPECT_EQ(differing(win::headless::Screenshot(site), [&] {
                cards->LayoutViewInfo()->Recalculate();
                cards->Site()->Invalidate();
                Process();
                return win::headless::Screenshot(site);
              }()), 0);
    runToRest();
    const gdi::ImageBGRA rest = shot();
    EXPECT_EQ(differing(rest, fresh()), 0);
  }
  cards->Styles()->SetItem(nullptr);
}

// A grid taller than its form hides its scroll bar. Resized narrower and
// wider so (the ring at rest, a card's value changed before, values changed
// inside an update bracket, records inserted and deleted before the ring, an
// item's style set and let go, the ring mid-turn), then back within the form
// and partly out of it again, with a frame and then a tab strip round its
// site (the grid's own ground shows there), moved and moved back, the form
// shows what it shows when everything on it is painted afresh over a loud
// colour. The cards keep their pictures only for records on the ring, and a
// plain resize lays the same cards out again and draws them without reading
// their texts again.
// A mouse move over the ring walks the cards once, however many times its
// handlers ask what lies under it; the answer kept follows every change made
// with the mouse standing still, as a walk made anew finds it, and the
// pictures stay those of a whole fresh paint.
TEST_F(LayoutViewCarouselTest, AMouseMoveOverTheRingWalksTheCardsOnce) {
  cards->Controller()->SetTopRecordIndex(8);
  runToRest();
  std::vector<gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo*> ring = ringCards();
  ASSERT_EQ(ring.size(), 15u);
  auto* records = cards->LayoutViewInfo()->LayoutRecordsViewInfo();
  struct Found {
    int code = -1;
    grid::TcxCustomGridRecord* record = nullptr;
    grid::TcxCustomGridTableItem* item = nullptr;
    bool operator==(const Found&) const = default;
  };
  auto found = [&](const ui::TPoint& P) {
    Found result;
    grid::TcxCustomGridHitTest* hit = cards->LayoutViewInfo()->GetHitTest(P);
    if (!hit) return result;
    result.code = hit->HitTestCode();
    if (auto* onRecord = dynamic_cast<grid::TcxGridRecordHitTest*>(hit)) result.record = onRecord->GridRecord();
    if (auto* onCell = dynamic_cast<grid::TcxGridRecordCellHitTest*>(hit)) result.item = onCell->Item;
    return result;
  };
  // What a walk made anew finds at P.
  auto walked = [&](const ui::TPoint& P) {
    cards->LayoutViewInfo()->LayoutRecordsViewInfo()->ForgetHitTest();
    return found(P);
  };
  // Points over each card on the ring, the front card's values among them.
  std::vector<ui::TPoint> points;
  for (gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* c : ring) {
    const ui::TRect r = c->CalculatedBounds();
    points.push_back(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (c->IsFrontAtRest())
      for (const gridviews::TcxGridLayoutViewCardText& t : c->CardTexts())
        points.push_back(ui::TPoint{(t.ValueBounds.left + t.ValueBounds.right) / 2,
                                    (t.ValueBounds.top + t.ValueBounds.bottom) / 2});
  }
  int items = 0;
  for (const ui::TPoint& p : points) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    const ui::TPoint screen = cards->Site()->ClientToScreen(p);
    const int before = records->HitTestWalkCount();
    win::headless::MouseMove(screen.x, screen.y);
    Process();
    EXPECT_EQ(records->HitTestWalkCount() - before, 1);
    const Found kept = found(p);
    EXPECT_EQ(records->HitTestWalkCount() - before, 1);
    EXPECT_EQ(kept, walked(p));
    EXPECT_NE(kept.record, nullptr);
    items += kept.item != nullptr;
  }
  EXPECT_GE(items, 2);
  EXPECT_EQ(differing(shot(), fresh()), 0);
  // Changes with the mouse standing still over the front card's first value.
  const ui::TPoint still = points.back();
  const ui::TPoint screen = cards->Site()->ClientToScreen(still);
  win::headless::MouseMove(screen.x, screen.y);
  Process();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"another record focused", [&] { cards->Controller()->SetFocusedRecordIndex(top() + 1); }},
      {"the front record focused", [&] { cards->Controller()->SetFocusedRecordIndex(top()); }},
      {"mid-turn", [&] {
         cards->Controller()->SetTopRecordIndex(top() + 1);
         Advance(120);
       }},
      {"the turn at rest", [&] { runToRest(); }},
      {"a narrower grid", [&] { grid->SetBounds(0, 0, 520, 440); }},
      {"the ring turned back", [&] {
         cards->Controller()->SetTopRecordIndex(top() - 1);
         runToRest();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    found(still);
    change.make();
    Process();
    const Found kept = found(still);
    EXPECT_EQ(kept, walked(still));
    EXPECT_EQ(differing(shot(), fresh()), 0);
  }
}

TEST_F(LayoutViewCarouselTest, ResizedPastItsFormShowsWhatAWholePaintShows) {
  ui::TWinControl* form = grid->Parent();
  ASSERT_NE(form, nullptr);
  const ui::TRect client = form->ClientRect();
  const int past = client.bottom + 30;
  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetTextColor(ui::clRed);
  red->SetColor(ui::clYellow);
  data::TcxCustomDataController* data = cards->DataController();
  struct Step {
    const char* name;
    int width, height;
    std::function<void()> before;
    int left = 0;
    // Run once the step's pictures are compared.
    std::function<void()> after = {};
    // Every card keeps its picture (none reads its texts again) and the
    // ring's cards are laid out again, not made anew.
    bool unread = false;
  };
  const Step steps[] = {
      {"taller than the form", 600, past, {}},
      {"narrower", 520, past, {}, 0, {}, true},
      {"wider", 610, past, {}, 0, {}, true},
      {"a card's value changed, then narrower",
       540, past, [&] { cards->DataController()->SetValue(top() - 1, 1, rtl::Variant(u"4242")); }},
      {"values changed inside an update bracket, then wider", 600, past,
       [&] {
         data->BeginUpdate();
         data->SetValue(top() + 2, 0, rtl::Variant(u"Querosene"));
         data->SetValue(top(), 1, rtl::Variant(u"77"));
       },
       0, [&] { data->EndUpdate(); }},
      {"a record inserted before the ring, then narrower", 560, past,
       [&] {
         data->InsertRecord(0);
         data->SetValue(0, 0, rtl::Variant(u"Etanol"));
         data->SetValue(0, 1, rtl::Variant(u"0"));
       }},
      {"a record deleted before the ring, then wider", 600, past, [&] { data->DeleteRecord(2); }},
      {"the last record deleted, then narrower", 560, past, [&] { data->DeleteRecord(data->GetRecordCount() - 1); }},
      {"an item's style, then wider", 600, past, [&] { cards->Styles()->SetItem(red); }},
      {"the style let go, then narrower", 540, past, [&] { cards->Styles()->SetItem(nullptr); }},
      {"mid-turn, then wider", 600, past, [&] {
         cards->Controller()->SetTopRecordIndex(top() + 1);
         Advance(34);
       }},
      {"within the form", 580, client.bottom - 10, {}},
      {"its bar partly out of the form", 600, client.bottom - 8, {}},
      {"a frame round its site, narrower", 560, client.bottom - 8,
       [&] { grid->RootLevelOptions()->SetDetailFrameWidth(6); }},
      {"its level's tab above its site, wider", 600, client.bottom - 8,
       [&] { grid->RootLevelOptions()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop); }},
      {"moved right and shorter", 560, client.bottom - 40, {}, 24},
      {"back at the left, taller than the form", 600, past, {}},
  };
  cards->Controller()->SetTopRecordIndex(8);
  runToRest();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.before) step.before();
    const int unread = cards->CardPictures()->UnreadTextsCount();
    grid->SetBounds(step.left, 0, step.width, step.height);
    Process();
    const gdi::ImageBGRA resized = win::headless::Screenshot(form->Handle());
    if (step.unread) EXPECT_GT(cards->CardPictures()->UnreadTextsCount(), unread);
    // Pictures and ring images of records on the ring only (and of the
    // records next to it, which a turn brings in).
    {
      auto* ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
          cards->LayoutViewInfo()->LayoutRecordsViewInfo());
      ASSERT_NE(ring, nullptr);
      const int shown = static_cast<int>(ring->SortedCards().size());
      // A plain resize lays the ring's cards out again instead of making them.
      if (step.unread) EXPECT_EQ(ring->KeptRowCount(), shown);
      EXPECT_LE(cards->CardPictures()->Count(), shown);
      EXPECT_LE(helper()->CardImageCount(), shown + 2);
    }
    // Painted afresh: no card picture or ring image kept from before.
    cards->CardPictures()->Clear();
    helper()->KeepCardImages(1, 0);
    gdi::HDC over = win::GetDCEx(form->Handle(), nullptr, 0);
    const gdi::RECT all{0, 0, client.right, client.bottom};
    gdi::HBRUSH loud = gdi::CreateSolidBrush(gridviews_test::kPaintedOver);
    gdi::FillRect(over, &all, loud);
    gdi::DeleteObject(loud);
    win::ReleaseDC(form->Handle(), over);
    win::RedrawWindow(form->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    Process();
    const gdi::ImageBGRA whole = win::headless::Screenshot(form->Handle());
    EXPECT_EQ(differing(resized, whole), 0);
    // The scroll bar's part within the form is its own picture.
    ui::TWinControl* bar = cards->Site()->HScrollBar() ? cards->Site()->HScrollBar()->GetControl() : nullptr;
    if (step.height < client.bottom) ASSERT_TRUE(bar && bar->Visible()) << "the bar shows within the form";
    if (bar && bar->Visible() && bar->HandleAllocated()) {
      gdi::HDC screen = win::GetDC(nullptr);
      gdi::HDC memory = gdi::CreateCompatibleDC(screen);
      gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(screen, bar->Width(), bar->Height());
      gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
      bar->PaintTo(memory, 0, 0);
      const gdi::ImageBGRA own = gdi::CaptureDC(memory, gdi::RECT{0, 0, bar->Width(), bar->Height()});
      gdi::SelectObject(memory, old);
      gdi::DeleteObject(bitmap);
      gdi::DeleteDC(memory);
      win::ReleaseDC(nullptr, screen);
      gdi::RECT frame{};
      win::GetWindowRect(form->Handle(), &frame);
      const ui::TPoint at = bar->ClientToScreen(ui::TPoint{0, 0});
      int shown = 0, wrong = 0;
      for (int y = 0; y < bar->Height(); ++y)
        for (int x = 0; x < bar->Width(); ++x) {
          const ui::TPoint p = form->ScreenToClient(ui::TPoint{at.x + x, at.y + y});
          if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) continue;
          ++shown;
          const size_t i = size_t(at.y + y - frame.top) * whole.width + size_t(at.x + x - frame.left);
          wrong += (whole.pixels.at(i) & 0xFFFFFF) != (own.pixels[size_t(y) * own.width + x] & 0xFFFFFF);
        }
      if (step.height < client.bottom) EXPECT_GT(shown, 0) << "the bar is within the form";
      EXPECT_EQ(wrong, 0);
    }
    if (step.after) {
      step.after();
      Process();
      EXPECT_EQ(differing(win::headless::Screenshot(form->Handle()), whole), 0) << "what the bracket held back";
    }
    runToRest();
  }
}

// The X11 test's carousel on the headless screen, turned the same way: a
// drag to the left brings later records to the front; with the first record
// back in front and focused, two clicks on the scroll bar's right arrow turn
// the ring to the third record. The picture is the X11 test's reference.
TEST_F(LayoutViewCarouselTest, TheX11RingTurnedByDragAndScrollBar) {
  using namespace gridviews_x11;
  std::unique_ptr<ui::TForm> x11Form(rtl::Create<ui::TForm>(nullptr));
  x11Form->SetBounds(100, 100, kCarouselX11FormWidth, kCarouselX11FormHeight);
  const CarouselX11Form f = BuildCarouselX11Form(x11Form.get());
  x11Form->Show();
  Process();
  TcxGridLayoutViewControllerCarouselHelper* ring = CarouselX11Helper(f.view);
  ASSERT_NE(ring, nullptr);
  auto rest = [&] {
    for (int i = 0; i < 1000 && ring->IsAnimating(); ++i) Advance(10);
    Process();
  };
  EXPECT_EQ(CarouselX11FrontCaption(f.view), u"1 of 20");
  // The drag, as the X11 test moves the pointer.
  const ui::TPoint c = f.view->Site()->ClientToScreen(CarouselX11Centre(f.view));
  win::headless::MouseMove(c.x, c.y);
  win::headless::MouseDown(win::MouseButton::Left, c.x, c.y);
  for (int i = 1; i <= kCarouselX11DragSteps; ++i) {
    Advance(30);
    win::headless::MouseMove(c.x - kCarouselX11DragDistance * i / kCarouselX11DragSteps, c.y);
    Process();
  }
  win::headless::MouseUp(win::MouseButton::Left, c.x - kCarouselX11DragDistance, c.y);
  Process();
  rest();
  const int dragged = f.view->Controller()->TopRecordIndex();
  EXPECT_GE(dragged, 1);
  EXPECT_EQ(ring->OffsetAngle(), 0);
  EXPECT_EQ(CarouselX11FrontCaption(f.view), rtl::IntToStr(dragged + 1) + u" of 20");
  // The first record back in front, then the scroll bar's arrow twice.
  f.view->Controller()->SetFocusedRecordIndex(0);
  f.view->Controller()->SetTopRecordIndex(0);
  rest();
  f.view->Site()->UpdateScrollBars();
  Process();
  const ui::TPoint arrow = CarouselX11RightArrow(f.view);
  ASSERT_GE(arrow.x, 0);
  for (int i = 0; i < 2; ++i) {
    Advance(700);
    win::headless::MouseMove(arrow.x, arrow.y);
    win::headless::MouseDown(win::MouseButton::Left, arrow.x, arrow.y);
    win::headless::MouseUp(win::MouseButton::Left, arrow.x, arrow.y);
    Process();
  }
  rest();
  EXPECT_EQ(f.view->Controller()->TopRecordIndex(), 2);
  EXPECT_EQ(f.view->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(CarouselX11FrontCaption(f.view), u"3 of 20");
  // The focused record is behind: its dotted frame would lie where no card is drawn.
  auto* x11Ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
      f.view->LayoutViewInfo()->LayoutRecordsViewInfo());
  ASSERT_NE(x11Ring, nullptr);
  for (gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* card : x11Ring->SortedCards())
    EXPECT_EQ(card->HasFocusRect(), card->IsFrontAtRest())
        << card->GridRecord()->Index();
  const ui::TPoint corner = x11Form->ClientToScreen(ui::TPoint{2, 2});
  win::headless::MouseMove(corner.x, corner.y);
  Advance(700);
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(x11Form->Handle()), "gridviews", "x11_layout_view_carousel");
}

}  // namespace
}  // namespace gridviews_test
