// The zoom track bar: 100 in the middle of the track, the steps that stop
// at 100, the jump to a point and the drag that the centre catches. The bar
// is hosted by a track bar control of the tests' own, as an editor that
// shows one hosts it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "lib/editors_ext/dxZoomTrackBar.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// Hosts the zoom properties, view info and controller inside an ordinary track bar and checks them
// at three levels: the stored bounds, the position-to-pixel geometry, and real keys, clicks and
// drags. The host swaps in the zoom classes through its creation overrides, and the typed
// accessors cast back to them. The control tests place the bar at 100 and let it process its
// messages before they read the view info, since coordinates and button rectangles come from the
// layout. Expected pixels are worked out from that layout, so the tests hold for other track
// widths too.
class TZoomHostBar : public TcxCustomTrackBar {
  RTL_CLASS(TZoomHostBar, TcxCustomTrackBar)

 public:
  using TcxCustomTrackBar::TcxCustomTrackBar;
  TdxCustomZoomTrackBarProperties* Zoom() { return static_cast<TdxCustomZoomTrackBarProperties*>(ActiveProperties()); }
  TdxCustomZoomTrackBarViewInfo* ZoomInfo() { return static_cast<TdxCustomZoomTrackBarViewInfo*>(ViewInfo()); }
  TdxZoomTrackBarController* ZoomController() { return static_cast<TdxZoomTrackBarController*>(Controller()); }

 protected:
  // Must create the same class that GetPropertiesClass names; Zoom() casts without a check and
  // relies on it.
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TdxCustomZoomTrackBarProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TdxCustomZoomTrackBarProperties::classInfo(); }
  // ZoomController() casts without a check and relies on this override.
  TcxTrackBarController* CreateController() override { return new TdxZoomTrackBarController(this); }
};

TEST(ZoomTrackBarProperties, DefaultsAndBoundsAroundTheCentre) {
  Owned<TdxCustomZoomTrackBarProperties> p{rtl::Create<TdxCustomZoomTrackBarProperties>(nullptr)};
  EXPECT_EQ(p->Min(), 10);
  EXPECT_EQ(p->Max(), 500);
  EXPECT_TRUE(p->ShowChangeButtons());
  EXPECT_FALSE(p->ShowTicks());
  EXPECT_EQ(p->ThumbStep(), TcxTrackBarThumbStep::cxtsJump);
  EXPECT_EQ(p->ThumbHeight(), 20);
  EXPECT_EQ(p->ThumbWidth(), 10);
  EXPECT_EQ(p->TrackSize(), 10);
  EXPECT_EQ(p->FirstRange()->LineSize(), 10);
  EXPECT_EQ(p->SecondRange()->PageSize(), 20);
  // The bounds cannot cross the centre: a minimum of 150 is held at 100, and a maximum of 50 is
  // raised to 100.
  p->SetMin(150);
  EXPECT_EQ(p->Min(), 100);
  p->SetMax(50);
  EXPECT_EQ(p->Max(), 100);
  int changes = 0;
  // Attached after the earlier setters, so the count starts at zero for the calls below.
  p->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(p.get(), [&](rtl::TObject*) { ++changes; });
  p->SetMax(20);  // stored as 100 again: no change
  EXPECT_EQ(changes, 0);
  // A range has no handler of its own here; its change is reported through the properties that own
  // it.
  p->SecondRange()->SetLineSize(5);
  EXPECT_EQ(changes, 1);
  p->FirstRange()->SetFrequency(-1);
  EXPECT_EQ(p->FirstRange()->Frequency(), 0);

  Owned<TdxCustomZoomTrackBarProperties> copy{rtl::Create<TdxCustomZoomTrackBarProperties>(nullptr)};
  // The source now differs from the defaults in both values checked below (5 against 10, 100
  // against 10), so a copy that did nothing would fail.
  copy->Assign(p.get());
  EXPECT_EQ(copy->SecondRange()->LineSize(), 5);
  EXPECT_EQ(copy->Min(), 100);
}

class ZoomTrackBar : public ExtControlTest {
 protected:
  TZoomHostBar* PlaceZoom() {
    TZoomHostBar* bar = Place<TZoomHostBar>(10, 10, 260, 40);
    bar->SetPositionValue(100);
    Process();
    return bar;
  }
  static ui::TPoint At(TZoomHostBar* bar, int position) {
    TcxCustomTrackBarViewInfo* vi = bar->ViewInfo();
    return ui::TPoint{vi->GetCoordinate(position), (vi->TrackRect.top + vi->TrackRect.bottom) / 2};
  }
};

TEST_F(ZoomTrackBar, HundredSitsInTheMiddleAndEachHalfHasItsScale) {
  TZoomHostBar* bar = PlaceZoom();
  TdxCustomZoomTrackBarViewInfo* vi = bar->ZoomInfo();
  // The thumb's middle travels the track less one thumb width, half a thumb being kept free at
  // either end.
  const int usable = (vi->TrackRect.right - vi->TrackRect.left) - vi->ThumbSize;
  // Each half gets usable / 2 pixels: 90 positions from 10 to 100 and 400 from 100 to 500, hence
  // the divisors 180 and 800.
  EXPECT_DOUBLE_EQ(vi->PixelsPerPositionFirstRange, usable / 180.0);
  EXPECT_DOUBLE_EQ(vi->PixelsPerPositionSecondRange, usable / 800.0);
  EXPECT_EQ(vi->GetCoordinate(100), vi->TrackRect.left + vi->ThumbSize / 2 + int(std::nearbyint(usable / 2.0)));
  EXPECT_EQ(vi->GetCoordinate(10), vi->TrackRect.left + vi->ThumbSize / 2);
  // An odd usable width loses a pixel: with a track of 211 and a thumb of 10, usable is 201 and
  // 500 is expected at left + 205, not left + 206.
  EXPECT_EQ(vi->GetCoordinate(500), vi->TrackRect.right - vi->ThumbSize / 2 - (usable % 2));
  EXPECT_EQ(vi->MajorTicks, (std::vector<int>{10, 500, 100}));
  EXPECT_TRUE(vi->IsTickText(100));
  // Without ticks the centre keeps a mark.
  const TRect mark = vi->CentreMarkRect();
  EXPECT_EQ(mark.left, vi->GetCoordinate(100));
  EXPECT_GT(mark.top, vi->ThumbRect.bottom);

  // Min = Max = 100: both scales span one position.
  bar->Zoom()->SetMax(100);
  bar->Zoom()->SetMin(100);
  Process();
  // An empty range counts as one position, which avoids a division by zero.
  EXPECT_DOUBLE_EQ(vi->PixelsPerPositionFirstRange, usable / 2.0);
  EXPECT_DOUBLE_EQ(vi->PixelsPerPositionSecondRange, usable / 2.0);
}

TEST_F(ZoomTrackBar, StepsStopAtTheCentreAndButtonsSnapToItsGrid) {
  TZoomHostBar* bar = PlaceZoom();
  TdxCustomZoomTrackBarViewInfo* vi = bar->ZoomInfo();
  struct Case {
    int from;
    bool increase, snap, line;
    int to;
  };
  // A step that would cross 100 ends there: 95 + 10 and 90 + 20 both give 100. Snapping pulls the
  // result back towards the start: 37 + 10 = 47 becomes 40, and 37 - 10 = 27 becomes 30. The last
  // flag picks the line step of 10 over the page step of 20.
  const Case cases[] = {
      {95, true, false, true, 100},   {100, true, false, true, 110}, {105, false, false, true, 100},
      {130, false, false, false, 110}, {100, false, false, true, 90}, {37, true, true, true, 40},
      {37, false, true, true, 30},    {90, true, false, false, 100}, {130, true, false, true, 140},
      {200, false, true, false, 180},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vi->GetCalculatedPosition(c.from, c.increase, c.snap, c.line), c.to) << c.from << " " << c.increase;

  Focus(bar);
  struct KeyCase {
    int from;
    win::UINT key;
    int to;
  };
  const KeyCase keys[] = {{95, win::VK_RIGHT, 100}, {100, win::VK_RIGHT, 110}, {105, win::VK_LEFT, 100},
                          {130, win::VK_PRIOR, 110}};
  for (const KeyCase& k : keys) {
    bar->SetPositionValue(k.from);
    Key(k.key);
    EXPECT_EQ(bar->Position(), k.to) << k.from;
  }
  // The increasing button from 37: 47 snapped down onto 100 + 10k.
  bar->SetPositionValue(37);
  Process();
  const TRect right = vi->RightButtonRect;
  Click(bar, (right.left + right.right) / 2, (right.top + right.bottom) / 2);
  EXPECT_EQ(bar->Position(), 40);
}

TEST_F(ZoomTrackBar, PressJumpsToThePointAndTheExactCentreIsHundred) {
  TZoomHostBar* bar = PlaceZoom();
  // Starting away from 100 makes the click itself responsible for the result.
  bar->SetPositionValue(300);
  Process();
  TdxCustomZoomTrackBarViewInfo* vi = bar->ZoomInfo();
  const int centre = vi->TrackRect.left + (vi->TrackRect.right - vi->TrackRect.left) / 2;
  const int y = (vi->TrackRect.top + vi->TrackRect.bottom) / 2;
  Click(bar, centre, y);
  EXPECT_EQ(bar->Position(), 100);
  const ui::TPoint at50 = At(bar, 50);
  EXPECT_NEAR(vi->GetPositionAfterJump(ui::TPoint{at50.x, y}), 50, 1);
  const ui::TPoint at400 = At(bar, 400);
  // The second half packs more positions into a pixel, so the tolerance is wider: at 200 usable
  // pixels, one pixel is 4 positions here but 0.9 in the first half.
  EXPECT_NEAR(vi->GetPositionAfterJump(ui::TPoint{at400.x, y}), 400, 4);
}

TEST_F(ZoomTrackBar, DragIsCaughtByTheCentre) {
  TZoomHostBar* bar = PlaceZoom();
  TdxCustomZoomTrackBarViewInfo* vi = bar->ZoomInfo();
  const ui::TPoint start = At(bar, 100);
  MouseDown(bar, start.x, start.y);
  ASSERT_EQ(bar->Position(), 100);
  // Three pixels off the centre: outside the snap distance.
  MouseMove(bar, start.x + 3, start.y);
  EXPECT_EQ(bar->Position(), 100 + int(std::nearbyint(3 / vi->PixelsPerPositionSecondRange)));
  // A drag that begins on the centre is not caught at first, or the thumb could hardly leave it.
  // Moving far enough away arms the catch, and the same three-pixel offset then gives 100.
  EXPECT_FALSE(bar->ZoomController()->CanThumbJumpToCenter());
  // Past ten pixels, back within four: the centre again.
  MouseMove(bar, start.x + 30, start.y);
  EXPECT_GT(bar->Position(), 110);
  EXPECT_TRUE(bar->ZoomController()->CanThumbJumpToCenter());
  MouseMove(bar, start.x + 3, start.y);
  EXPECT_EQ(bar->Position(), 100);
  MouseUp(bar, start.x + 3, start.y);

  // From 200 back to within four pixels of the centre: 100 at once.
  bar->SetPositionValue(200);
  Process();
  const ui::TPoint from = At(bar, 200);
  MouseDown(bar, from.x, from.y);
  ASSERT_EQ(bar->Position(), 200);
  // Starting at 200, the catch is already armed, so the first move near the centre takes effect.
  MouseMove(bar, start.x + 4, start.y);
  EXPECT_EQ(bar->Position(), 100);
  // Across the centre into the first half.
  MouseMove(bar, start.x - 40, start.y);
  EXPECT_LT(bar->Position(), 100);
  MouseUp(bar, start.x - 40, start.y);
}

}  // namespace
}  // namespace editors_ext::testing
