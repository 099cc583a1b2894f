// The library's scroll bar as a window on a headless screen with the test
// clock: the layout of its parts, the parameter rules, the scroll codes of
// presses and drags, the auto-repeat timing, and a randomised run of clicks,
// drags, scroll requests and timer ticks that must keep the position in its
// range and the thumb in its track.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/cxScrollBar.h"
#include "platform/rtl/except.h"
#include "platform/rtl/mathutil.h"
#include "platform/win/paint.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lookandfeel {
namespace {

using TPart = TcxScrollBarPart;
using testing::ControlTest;

// Records the scroll codes and positions the bar reports.
struct ScrollLog {
  std::vector<TScrollCode> codes;
  std::vector<int> positions;
  int changes = 0;
  void OnScroll(rtl::TObject*, TScrollCode code, int& pos) {
    codes.push_back(code);
    positions.push_back(pos);
  }
  void OnChange(rtl::TObject*) { ++changes; }
};

class ScrollBarTest : public ControlTest {
 protected:
  TcxScrollBar* MakeBar(int width, int min, int max, int page, int position) {
    TcxScrollBar* bar = Place<TcxScrollBar>(10, 10, width, 17);
    bar->SetScrollParams(min, max, position, page);
    bar->SetOnScroll(TScrollEvent::bind<&ScrollLog::OnScroll>(&log));
    bar->SetOnChange(rtl::TNotifyEvent::bind<&ScrollLog::OnChange>(&log));
    return bar;
  }
  static TRect PartBounds(TcxScrollBar* bar, TPart part) { return bar->Helper()->ViewInfo()->PartBounds(part); }
  static int Center(const TRect& r) { return (r.left + r.right) / 2; }
  ScrollLog log;
};

// ---- layout ---------------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int width, min, max, page, position;
  int arrow;                   // length of each arrow
  int thumbStart, thumbSize;   // thumbSize 0: no thumb
};

const int kThumb = 17;  // the system thumb size of the headless screen

const LayoutCase kLayouts[] = {
    {"SystemThumbAtStart", 121, 0, 100, 0, 0, 17, 17, kThumb},
    {"SystemThumbMidway", 121, 0, 100, 0, 50, 17, 17 + rtl::MulDiv(87 - kThumb, 50, 100), kThumb},
    {"SystemThumbAtEnd", 121, 0, 100, 0, 100, 17, 17 + 87 - kThumb, kThumb},
    {"PageSizedThumb", 234, 0, 99, 10, 0, 17, 17, 20},
    {"PageThumbTouchesEndAt90", 234, 0, 99, 10, 90, 17, 17 + 200 - 20, 20},
    {"PageThumbStaysAtEndBeyond90", 234, 0, 99, 10, 99, 17, 17 + 200 - 20, 20},
    {"EqualMinMaxKeepsTheThumbAtTheStart", 121, 5, 5, 0, 5, 17, 17, kThumb},
    {"ShortBarSplitsIntoTwoArrows", 30, 0, 100, 0, 0, 15, 0, 0},
    // Ranges wider than an int: the whole int range, and a page of a quarter
    // of 0..2^31 - 1 on a 200-pixel track.
    {"WholeIntRangeAtZeroIsMidway", 121, INT_MIN, INT_MAX, 0, 0, 17, 17 + 35, kThumb},
    {"WholeIntRangeAtTheEnd", 121, INT_MIN, INT_MAX, 0, INT_MAX, 17, 17 + 87 - kThumb, kThumb},
    {"HugeRangeQuarterPageAtTheStart", 234, 0, INT_MAX, 1 << 29, 0, 17, 17, 50},
    {"HugeRangeQuarterPageAtTheEnd", 234, 0, INT_MAX, 1 << 29, INT_MAX, 17, 17 + 150, 50},
};

class ScrollBarLayout : public ScrollBarTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ScrollBarLayout, PartsFollowRangePageAndPosition) {
  const LayoutCase& c = GetParam();
  TcxScrollBar* bar = MakeBar(c.width, c.min, c.max, c.page, c.position);
  const TRect up = PartBounds(bar, TPart::sbpLineUp), down = PartBounds(bar, TPart::sbpLineDown);
  EXPECT_EQ(up.right - up.left, c.arrow);
  EXPECT_EQ(down.right - down.left, c.arrow);
  EXPECT_EQ(down.right, c.width);
  const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
  EXPECT_EQ(thumb.right - thumb.left, c.thumbSize);
  if (c.thumbSize == 0) {
    EXPECT_EQ(PartBounds(bar, TPart::sbpPageUp).right, PartBounds(bar, TPart::sbpPageUp).left);
    return;
  }
  EXPECT_EQ(thumb.left, c.thumbStart);
  EXPECT_EQ(PartBounds(bar, TPart::sbpPageUp).right, thumb.left);
  EXPECT_EQ(PartBounds(bar, TPart::sbpPageDown).left, thumb.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- parameters ---------------------------------------------------------------------------

TEST_F(ScrollBarTest, OutOfRangeParametersRaiseAndChangeNothing) {
  TcxScrollBar* bar = MakeBar(121, 0, 100, 10, 40);
  EXPECT_THROW(bar->SetScrollParams(50, 40, 45, 0), rtl::EInvalidOperation);
  EXPECT_THROW(bar->SetScrollParams(0, 10, 5, 11), rtl::EInvalidOperation);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 100);
  EXPECT_EQ(bar->PageSize(), 10);
  EXPECT_EQ(bar->Position(), 40);
}

TEST_F(ScrollBarTest, ChangeFiresOnlyWhenThePositionMovesAndNeverTheScrollEvent) {
  TcxScrollBar* bar = MakeBar(121, 0, 100, 10, 40);
  log = {};
  bar->SetScrollParams(0, 100, 40, 10);   // same values
  bar->SetScrollParams(0, 100, 40, 20);   // page only
  EXPECT_EQ(log.changes, 0);
  bar->SetScrollParams(0, 100, 500, 20);  // clamped to 100
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(log.changes, 1);
  EXPECT_TRUE(log.codes.empty());
}

// ---- presses and drags ------------------------------------------------------------------------

TEST_F(ScrollBarTest, DragReportsTrackThenPositionThenEnd) {
  TcxScrollBar* bar = MakeBar(234, 0, 99, 10, 0);
  const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
  MouseDown(bar, Center(thumb), 8);
  MouseMove(bar, Center(thumb) + 40, 8);
  MouseUp(bar, Center(thumb) + 40, 8);
  ASSERT_GE(log.codes.size(), 4u);
  EXPECT_EQ(log.codes.front(), ui::scTrack);
  EXPECT_EQ(log.codes[1], ui::scTrack);
  EXPECT_EQ(log.codes[log.codes.size() - 2], ui::scPosition);
  EXPECT_EQ(log.codes.back(), ui::scEndScroll);
  EXPECT_EQ(bar->Position(), rtl::MulDiv(90, 40, 180));
}

TEST_F(ScrollBarTest, DragFarAcrossTheBarSnapsBackToThePressPosition) {
  TcxScrollBar* bar = MakeBar(234, 0, 99, 10, 30);
  const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
  MouseDown(bar, Center(thumb), 8);
  MouseMove(bar, Center(thumb) + 30, 8);
  EXPECT_NE(bar->Position(), 30);
  MouseMove(bar, Center(thumb) + 30, 8 + 17 + 136);  // beyond the tolerance across the bar
  EXPECT_EQ(bar->Position(), 30);
  MouseUp(bar, Center(thumb) + 30, 8 + 17 + 136);
}

TEST_F(ScrollBarTest, ArrowRepeatsAfter400msThenEvery60msAndPausesOffTheArrow) {
  TcxScrollBar* bar = MakeBar(234, 0, 1000, 0, 0);
  const TRect down = PartBounds(bar, TPart::sbpLineDown);
  MouseDown(bar, Center(down), 8);
  EXPECT_EQ(bar->Position(), 1);
  Advance(399);
  EXPECT_EQ(bar->Position(), 1);
  Advance(1);
  EXPECT_EQ(bar->Position(), 2);
  Advance(60);
  EXPECT_EQ(bar->Position(), 3);
  MouseMove(bar, 2, 8);  // onto the other arrow: the repeat pauses
  Advance(600);
  EXPECT_EQ(bar->Position(), 3);
  MouseMove(bar, Center(down), 8);
  Advance(60);
  EXPECT_EQ(bar->Position(), 4);
  MouseUp(bar, Center(down), 8);
  EXPECT_EQ(log.codes.back(), ui::scEndScroll);
  EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), ui::scPosition), 0);
}

// Another window taking the mouse in the middle of a thumb drag ends the
// drag where the thumb stands: the bar reports the position and the end,
// and afterwards its thumb no longer follows a pointer with no button down.
TEST_F(ScrollBarTest, AnotherWindowTakingTheMouseMidDragEndsTheDrag) {
  TcxScrollBar* bar = MakeBar(234, 0, 99, 10, 0);
  ui::TWinControl* other = Place<ui::TCustomControl>(400, 300, 50, 50);
  const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
  MouseDown(bar, Center(thumb), 8);
  MouseMove(bar, Center(thumb) + 40, 8);
  const int dragged = bar->Position();
  ASSERT_GT(dragged, 0);
  win::SetCapture(other->Handle());
  Process();
  ASSERT_GE(log.codes.size(), 2u);
  EXPECT_EQ(log.codes[log.codes.size() - 2], ui::scPosition);
  EXPECT_EQ(log.codes.back(), ui::scEndScroll);
  EXPECT_EQ(bar->Position(), dragged);
  MouseUp(other, 10, 10);
  log = {};
  MouseMove(bar, Center(thumb) + 100, 8);
  MouseMove(bar, 30, 8);
  EXPECT_EQ(bar->Position(), dragged);
  EXPECT_TRUE(log.codes.empty());
}

// At the ends of ranges that reach the ends of int, arrows and pages stop at
// the end instead of jumping across, and a thumb dragged past either end
// reads that end.
TEST_F(ScrollBarTest, PressesAtTheEndsOfTheIntRangeStayAtTheEnds) {
  struct Case {
    const char* name;
    int min, max, position;
    int x;  // the press along the 234-pixel bar
    int expected;
  };
  const Case cases[] = {
      {"LineDownAtIntMax", 0, INT_MAX, INT_MAX, 226, INT_MAX},
      {"LineUpAtIntMin", INT_MIN, 0, INT_MIN, 8, INT_MIN},
      {"PageDownPastIntMax", INT_MIN, INT_MAX, 1, 200, INT_MAX},
      {"PageUpPastIntMin", INT_MIN, INT_MAX, -2, 30, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxScrollBar* bar = MakeBar(234, c.min, c.max, 0, c.position);
    bar->SetLargeChange(INT_MAX);
    MouseDown(bar, c.x, 8);
    MouseUp(bar, c.x, 8);
    EXPECT_EQ(bar->Position(), c.expected);
    bar->Free();
  }
  TcxScrollBar* bar = MakeBar(234, INT_MIN, INT_MAX, 0, 0);
  const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
  MouseDown(bar, Center(thumb), 8);
  MouseMove(bar, Center(thumb) + 140, 8);
  EXPECT_EQ(bar->Position(), INT_MAX);
  MouseMove(bar, Center(thumb) - 140, 8);
  EXPECT_EQ(bar->Position(), INT_MIN);
  MouseUp(bar, Center(thumb) - 140, 8);
  EXPECT_EQ(bar->Position(), INT_MIN);
}

// A page so close to the range that the thumb fills the whole track leaves
// no room to read a position from the thumb: releasing it keeps the position.
TEST_F(ScrollBarTest, ReleasingAThumbThatFillsTheTrackKeepsThePosition) {
  TcxScrollBar* bar = MakeBar(121, 100, 1099, 999, 600);
  const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
  ASSERT_EQ(thumb.right - thumb.left, 121 - 2 * 17);
  log = {};
  MouseDown(bar, Center(thumb), 8);
  MouseMove(bar, Center(thumb) + 5, 8);
  MouseUp(bar, Center(thumb) + 5, 8);
  EXPECT_EQ(bar->Position(), 600);
  EXPECT_EQ(log.changes, 0);
  for (int p : log.positions) EXPECT_EQ(p, 600);
}

// ---- randomised interaction -------------------------------------------------------------------

TEST_F(ScrollBarTest, RandomInteractionKeepsPositionInRangeAndThumbInTrack) {
  TcxScrollBar* bar = MakeBar(300, 0, 100, 10, 0);
  std::mt19937 random(20261211);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  bool down = false;
  for (int step = 0; step < 1500; ++step) {
    switch (pick(0, 6)) {
      case 0: {
        const int min = pick(-50, 50), max = min + pick(0, 300);
        bar->SetScrollParams(min, max, pick(min - 20, max + 20), pick(0, max - min));
        break;
      }
      case 1:
        if (!down) {
          MouseDown(bar, pick(0, 299), pick(0, 16));
          down = true;
        }
        break;
      case 2: MouseMove(bar, pick(-200, 500), pick(-200, 200)); break;
      case 3:
        if (down) {
          MouseUp(bar, pick(-50, 350), pick(-20, 40));
          down = false;
        }
        break;
      case 4: Advance(pick(1, 500)); break;
      case 5: bar->Perform(ui::CN_HSCROLL, win::WPARAM(pick(0, 8)), 0); break;
      default: bar->SetKind(pick(0, 1) ? TScrollBarKind::sbVertical : TScrollBarKind::sbHorizontal); break;
    }
    ASSERT_GE(bar->Position(), bar->Min()) << "step " << step;
    ASSERT_LE(bar->Position(), bar->Max()) << "step " << step;
    const bool horizontal = bar->Kind() == TScrollBarKind::sbHorizontal;
    const TRect thumb = PartBounds(bar, TPart::sbpThumbnail);
    if (thumb.right > thumb.left && thumb.bottom > thumb.top) {
      const TRect up = PartBounds(bar, TPart::sbpLineUp), dn = PartBounds(bar, TPart::sbpLineDown);
      ASSERT_GE(horizontal ? thumb.left : thumb.top, horizontal ? up.right : up.bottom) << "step " << step;
      ASSERT_LE(horizontal ? thumb.right : thumb.bottom, horizontal ? dn.left : dn.top) << "step " << step;
    }
  }
  if (down) MouseUp(bar, 0, 0);
}

TEST_F(ScrollBarTest, ChangingKindTurnsTheBarOnItsFootprint) {
  TcxScrollBar* bar = MakeBar(121, 0, 100, 0, 0);
  bar->SetKind(TScrollBarKind::sbVertical);
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_EQ(bar->Height(), 121);
  EXPECT_EQ(PartBounds(bar, TPart::sbpLineDown).bottom, 121);
}

// ---- repaints -------------------------------------------------------------------------------

// A bar repaints only where its thumb moved; after every change it must show
// what the same bar painted whole shows.
class ScrollBarRepaint : public ScrollBarTest, public ::testing::WithParamInterface<TcxLookAndFeelKind> {
 protected:
  gdi::ImageBGRA Shown() { return win::headless::Screenshot(form()->Handle()); }
  // A vertical bar in the look under test, drawn by the library.
  TcxScrollBar* MakeVerticalBar(int length, int min, int max, int page, int position) {
    TcxScrollBar* bar = MakeBar(length, min, max, page, position);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->LookAndFeel()->SetKind(GetParam());
    bar->LookAndFeel()->SetNativeStyle(false);
    Process();
    return bar;
  }
  gdi::ImageBGRA PaintedWhole(TcxScrollBar* bar) {
    bar->Invalidate();
    win::UpdateWindow(bar->Handle());
    return Shown();
  }
};

TEST_P(ScrollBarRepaint, EveryMoveShowsWhatTheBarPaintedWholeShows) {
  TcxScrollBar* bar = MakeVerticalBar(300, 0, 1000000, 40, 0);
  struct Step {
    const char* what;
    int max, page, position, height;
  };
  const Step steps[] = {
      {"a page: the thumb keeps its place", 1000000, 40, 40, 300},
      {"a move of a few pixels", 1000000, 40, 9000, 300},
      {"a jump past the thumb's length", 1000000, 40, 700000, 300},
      {"back to the start", 1000000, 40, 0, 300},
      {"to the end", 1000000, 40, 1000000, 300},
      {"a smaller range: a longer thumb", 200, 40, 50, 300},
      {"one step in the small range", 200, 40, 51, 300},
      {"the bar made shorter", 200, 40, 120, 180},
      {"a move in the shorter bar", 200, 40, 20, 180},
      {"the bar made taller again", 200, 40, 160, 320},
      {"a page as long as the range: the thumb fills the track", 40, 40, 0, 320},
      {"a thousand times the range: the shortest thumb", 40000, 40, 20000, 320},
      {"no page: the system's thumb", 500, 0, 250, 320},
      {"a page again, the position kept", 500, 100, 250, 320},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (bar->Height() != step.height) {
      bar->SetHeight(step.height);
      Process();
    }
    bar->SetScrollParams(0, step.max, step.position, step.page);
    Process();
    const gdi::ImageBGRA moved = Shown();
    EXPECT_TRUE(moved == PaintedWhole(bar));
  }
}

TEST_P(ScrollBarRepaint, AMoveWhileAPageAreaIsHeldShowsTheHeldLook) {
  TcxScrollBar* bar = MakeVerticalBar(300, 0, 100, 10, 0);
  // Held on the page-down area near the end, then moved by code both ways,
  // far enough for page-down pixels to become page-up ones.
  MouseDown(bar, 8, 280);
  for (const int position : {60, 20, 80}) {
    SCOPED_TRACE(position);
    bar->SetScrollParams(0, 100, position, 10);
    Process();
    const gdi::ImageBGRA moved = Shown();
    EXPECT_TRUE(moved == PaintedWhole(bar));
  }
  MouseUp(bar, 8, 280);
}

// A new range or page repaints the track alone: an arrow under the pointer
// or held down keeps the look it shows.
TEST_P(ScrollBarRepaint, ANewRangeUnderAHotOrHeldArrowKeepsItsLook) {
  struct Case {
    const char* what;
    int y;
    bool held;
  };
  const Case cases[] = {
      {"the pointer resting on the up arrow", 8, false},
      {"the down arrow held", 292, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TcxScrollBar* bar = MakeVerticalBar(300, 0, 1000, 100, 500);
    MouseMove(bar, 8, c.y);
    if (c.held) MouseDown(bar, 8, c.y);
    Process();
    for (const int max : {200, 100000, 100}) {
      SCOPED_TRACE(max);
      bar->SetScrollParams(0, max, bar->Position(), 100);
      Process();
      const gdi::ImageBGRA changed = Shown();
      EXPECT_TRUE(changed == PaintedWhole(bar));
    }
    if (c.held) MouseUp(bar, 8, c.y);
    MouseMove(bar, 200, 200);
    delete bar;
    Process();
  }
}

// After many paints in other states and sizes a bar shows what a bar made
// for the state it is in shows, pixel for pixel.
TEST_P(ScrollBarRepaint, ABarThatPaintedBeforeShowsWhatANewBarShows) {
  TcxScrollBar* bar = MakeVerticalBar(300, 0, 1000000, 40, 0);
  struct Step {
    const char* what;
    int max, page, position, height;
    bool native;
  };
  const Step steps[] = {
      {"a long thumb near the end", 200, 40, 150, 300, false},
      {"a short thumb at the start", 1000000, 40, 0, 300, false},
      {"a shorter bar", 100, 10, 50, 120, false},
      {"the themed look", 100, 10, 30, 240, true},
      {"the bar's own look again, mid-way", 1000, 100, 500, 240, false},
  };
  auto barPixels = [&](TcxScrollBar* ABar) {
    const gdi::ImageBGRA shot = Shown();
    gdi::ImageBGRA part(ABar->Width(), ABar->Height());
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.at(x, y) = shot.at(ABar->Left() + x, ABar->Top() + y);
    return part;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    bar->LookAndFeel()->SetNativeStyle(step.native);
    bar->SetHeight(step.height);
    bar->SetScrollParams(0, step.max, step.position, step.page);
    Process();
    const gdi::ImageBGRA kept = barPixels(bar);
    TcxScrollBar* fresh = Place<TcxScrollBar>(40, 10, step.height, 17);
    fresh->SetKind(TScrollBarKind::sbVertical);
    fresh->LookAndFeel()->SetKind(GetParam());
    fresh->LookAndFeel()->SetNativeStyle(step.native);
    fresh->SetScrollParams(0, step.max, step.position, step.page);
    Process();
    ASSERT_EQ(fresh->Width(), bar->Width());
    ASSERT_EQ(fresh->Height(), bar->Height());
    EXPECT_TRUE(kept == barPixels(fresh));
    delete fresh;
    Process();
  }
}

std::string KindName(const ::testing::TestParamInfo<TcxLookAndFeelKind>& info) {
  static const char* const names[] = {"Flat", "Standard", "UltraFlat", "Office11"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScrollBarRepaint,
                         ::testing::Values(TcxLookAndFeelKind::lfUltraFlat, TcxLookAndFeelKind::lfFlat,
                                           TcxLookAndFeelKind::lfStandard, TcxLookAndFeelKind::lfOffice11),
                         KindName);

}  // namespace
}  // namespace lookandfeel
