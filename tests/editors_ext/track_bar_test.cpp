// The track bar: its settings, the layout and the position arithmetic, the
// ticks, presses, drags, change buttons and keys on a real control, and a
// value that is no 32-bit integer.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors_ext/cxTrackBar.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// Min and Max are never left crossed: the bound set last wins and pulls the other along. From
// 0..10, Min 20 lifts Max to 20, and Max 5 then lowers Min to 5. Negative frequencies and border
// widths become 0.
TEST(TrackBarProperties, BoundsCorrectEachOtherAndPositionsAreClamped) {
  Owned<TcxTrackBarProperties> p{rtl::Create<TcxTrackBarProperties>(nullptr)};
  EXPECT_EQ(p->Min(), 0);
  EXPECT_EQ(p->Max(), 10);
  p->SetMin(20);
  EXPECT_EQ(p->Max(), 20);
  p->SetMax(5);
  EXPECT_EQ(p->Min(), 5);
  // Both bounds stand at 5 here, so the range is opened to 0..10 again; the clamping cases below
  // count on those ends.
  p->SetMin(0);
  p->SetMax(10);
  p->SetFrequency(-3);
  EXPECT_EQ(p->Frequency(), 0);
  p->SetBorderWidth(-1);
  EXPECT_EQ(p->BorderWidth(), 0);

  struct Case {
    Variant value;
    int position;
  };
  // The display text is that of the position, not of the raw value, so it shows conversion and
  // clamping together: 15 is cut to 10, -2 is raised to 0, 6.4 becomes 6, and Null falls to Min.
  const Case cases[] = {{Variant(4), 4},      {Variant(u"7"), 7},  {Variant(15), 10}, {Variant(-2), 0},
                        {rtl::Null(), 0},     {Variant(6.4), 6},   {Variant(true), 0}};
  for (const Case& c : cases) EXPECT_EQ(p->GetDisplayText(c.value), rtl::IntToStr(c.position));
  // The same conversion comes in two forms: one throws on text that is no number, the other
  // returns false. The second also refuses 1e10, which is numeric but beyond the 32-bit maximum of
  // 2147483647.
  EXPECT_THROW(p->EditValueToPosition(Variant(u"abc")), rtl::Exception);
  int position = 99;
  EXPECT_FALSE(p->TryEditValueToPosition(Variant(u"abc"), position));
  EXPECT_FALSE(p->TryEditValueToPosition(Variant(1e10), position));
  // Clamping does not make a value valid: 15 would be displayed as 10, yet validation refuses it.
  Variant outside(15);
  EXPECT_FALSE(p->IsEditValueValid(outside, false));
  EXPECT_EQ(p->GetValidateErrorText(editors::TcxEditErrorKind::ekDefault), u"Value out of bounds");
}

// A window-less bar in a 200 x 40 cell.
struct TrackCell {
  TrackCell() { style.GetFont()->SetName(u"DejaVu Sans"); }
  // Lays the bar out as a paint would. The value has to be in the view info before Calculate,
  // which places the thumb from it. The view data lives for one call while the view info stays, so
  // a changed property shows in vi after the next Calculate and not before.
  void Calculate(core::TcxCanvas* c, const Variant& value, const TRect& r = TRect{0, 0, 200, 40}) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, false));
    data->EditValueToDrawValue(value, &vi);
    data->Calculate(c, r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
  }
  Owned<TcxTrackBarProperties> props{rtl::Create<TcxTrackBarProperties>(nullptr)};
  editors::TcxEditStyle style{nullptr, false};
  // Kept between calculations, so a test may hold a reference to it and read the new layout
  // through that after each Calculate.
  TcxCustomTrackBarViewInfo vi{nullptr};
};

class TrackBarLayout : public editorstest::EditorsTest {};

TEST_F(TrackBarLayout, PositionsMapOntoTheTrackBothWays) {
  editorstest::Paper paper(220, 60);
  TrackCell cell;
  cell.Calculate(paper.c(), Variant(0));
  TcxCustomTrackBarViewInfo& vi = cell.vi;
  // The zone leaves 7 pixels at each end.
  EXPECT_EQ(vi.TrackZoneRect.left, vi.ClientRect.left + 7);
  EXPECT_EQ(vi.TrackZoneRect.right, vi.ClientRect.right - 7);
  // Pixels per position are kept as a fraction, so that no rounding error builds up along the
  // track. The thumb's centre stops half a thumb short of either end, which leaves the track less
  // one thumb to travel: a track of 180 with a thumb of 10 would give 170 / 10, or 17 pixels a
  // position.
  EXPECT_EQ(vi.PixelsPerPositionStepDenominator, 10);
  EXPECT_EQ(vi.PixelsPerPositionStepNumerator, (vi.TrackRect.right - vi.TrackRect.left) - vi.ThumbSize);
  EXPECT_EQ(vi.GetCoordinate(0), vi.TrackRect.left + vi.ThumbSize / 2);
  EXPECT_EQ(vi.GetCoordinate(10), vi.TrackRect.right - vi.ThumbSize / 2 - (vi.ThumbSize % 2 ? 0 : 0));
  // The coordinate of a position is the centre of the thumb, not its left edge.
  EXPECT_EQ((vi.ThumbRect.left + vi.ThumbRect.right) / 2, vi.GetCoordinate(0));

  // Reversed, Min sits at the right end.
  cell.props->SetReverseDirection(true);
  cell.Calculate(paper.c(), Variant(0));
  EXPECT_EQ(vi.GetCoordinate(0), vi.TrackRect.right - vi.ThumbSize / 2);
  EXPECT_GT(vi.ThumbRect.left, 150);

  // Vertical: the same layout transposed.
  cell.props->SetReverseDirection(false);
  // The cell is turned as well, to 40 x 200, so the 7 pixel margins and the half thumb are now
  // measured from top to bottom.
  cell.props->SetOrientation(TcxTrackBarOrientation::tboVertical);
  cell.Calculate(paper.c(), Variant(0), TRect{0, 0, 40, 200});
  EXPECT_EQ(vi.TrackZoneRect.top, vi.ClientRect.top + 7);
  EXPECT_EQ(vi.TrackZoneRect.bottom, vi.ClientRect.bottom - 7);
  EXPECT_EQ(vi.GetCoordinate(0), vi.TrackRect.top + vi.ThumbSize / 2);
  // Across the track the thumb is the larger.
  EXPECT_GT(vi.ThumbRect.right - vi.ThumbRect.left, vi.ThumbRect.bottom - vi.ThumbRect.top);
}

TEST_F(TrackBarLayout, StepsSnapOnlyWhenAsked) {
  editorstest::Paper paper(220, 60);
  TrackCell cell;
  // A line of 3 differs from the page of 2 used when the last flag is false, so the results tell
  // which step was taken.
  cell.props->SetLineSize(3);
  cell.Calculate(paper.c(), Variant(4));
  struct Case {
    int from;
    bool increase, snap, line;
    int to;
  };
  // Snapping goes to the next multiple of the step: from 4 up to 6 or down to 3, while a plain
  // step gives 7 or 1. From 3, already a multiple, it goes a whole step to 6. From -4 it must
  // reach -3; a division that cuts towards zero would land on 0. That -3 is below Min also shows
  // that the range is not applied here.
  const Case cases[] = {{4, true, true, true, 6},   {4, true, false, true, 7},  {4, false, true, true, 3},
                        {4, false, false, true, 1}, {3, true, true, true, 6},   {4, true, false, false, 6},
                        {5, false, true, false, 4}, {-4, true, true, true, -3}};
  for (const Case& c : cases)
    EXPECT_EQ(cell.vi.GetCalculatedPosition(c.from, c.increase, c.snap, c.line), c.to) << c.from << c.increase << c.snap;
  // The increase flag means the direction along the track, not the value: reversed, an increase
  // from 4 by 3 gives 1.
  cell.props->SetReverseDirection(true);
  cell.Calculate(paper.c(), Variant(4));
  EXPECT_EQ(cell.vi.GetCalculatedPosition(4, true, false, true), 1);
}

TEST_F(TrackBarLayout, MinorTicksFollowTheFrequencyAndCloseOnesAreThinned) {
  editorstest::Paper paper(220, 60);
  TrackCell cell;
  // A frequency of 0 turns off the minor ticks alone; the ticks at Min and Max remain.
  cell.props->SetFrequency(0);
  cell.Calculate(paper.c(), Variant(0));
  EXPECT_TRUE(cell.vi.MinorTicks.empty());
  EXPECT_EQ(cell.vi.MajorTicks, (std::vector<int>{0, 10}));
  cell.props->SetFrequency(3);
  cell.Calculate(paper.c(), Variant(0));
  EXPECT_EQ(cell.vi.MinorTicks, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(cell.vi.TickLines.size(), 5u);  // Min, Max and three minor ticks below the thumb
  // A thousand positions on 180 pixels: no two drawn ticks are closer than 2 pixels.
  cell.props->SetMax(1000);
  // 999 minor ticks would now fall between the ends, several to a pixel, so most of them have to
  // be dropped when the lines are built.
  cell.props->SetFrequency(1);
  cell.Calculate(paper.c(), Variant(0));
  EXPECT_LT(cell.vi.TickLines.size(), 200u);
  std::vector<int> xs;
  // The first two lines belong to Min and Max. They are skipped because the spacing is checked
  // among the minor ticks, which follow in order of position.
  for (std::size_t i = 2; i < cell.vi.TickLines.size(); ++i) xs.push_back(cell.vi.TickLines[i].left);
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 1);
  // Major ticks are half as long again.
  EXPECT_EQ(cell.vi.TickLines[0].bottom - cell.vi.TickLines[0].top, 4);
  // A minor tick is 3 pixels long; that and its half, in whole pixels, make the 4 of a major one.
  EXPECT_EQ(cell.vi.TickLines[2].bottom - cell.vi.TickLines[2].top, 3);
}

// A range of two thousand million positions with a tick at each: the ticks
// are drawn two pixels or more apart from one end of the track to the other,
// without the bar standing still to list every position.
TEST_F(TrackBarLayout, TicksOfAWideRangeAreDrawnAlongTheWholeTrack) {
  editorstest::Paper paper(220, 60);
  TrackCell cell;
  cell.props->SetMax(std::numeric_limits<int>::max());
  cell.props->SetFrequency(1);
  cell.Calculate(paper.c(), Variant(0));
  TcxCustomTrackBarViewInfo& vi = cell.vi;
  // Guards the calls to front and back below, and rules out a layout that thins the ticks down to
  // a handful.
  ASSERT_GT(vi.TickLines.size(), 50u);
  std::vector<int> xs;
  for (std::size_t i = 2; i < vi.TickLines.size(); ++i) xs.push_back(vi.TickLines[i].left);
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 1);
  EXPECT_LE(xs.front() - vi.GetCoordinate(0), 3);
  // The tick list must not stop early: the last minor tick lies within 3 pixels of Max. A position
  // near 2147483647 multiplied by the track's pixels no longer fits 32 bits, so the coordinate
  // needs wider arithmetic.
  EXPECT_LE(vi.GetCoordinate(vi.Max) - xs.back(), 3);
}

TEST_F(TrackBarLayout, NumbersAreLaidOutBesideTheThumb) {
  editorstest::Paper paper(220, 60);
  TrackCell cell;
  cell.props->SetTickType(TcxTrackBarTickType::tbttValueNumber);
  cell.props->SetTickMarks(TcxTrackBarTickMarks::cxtmBoth);
  cell.Calculate(paper.c(), Variant(4));
  // Min, Max and the position as numbers on both sides; the rest as lines.
  std::vector<String> texts;
  for (const auto& t : cell.vi.TickTexts) texts.push_back(t.Text);
  // Each number appears twice, once for either side of the bar, in the order Min, Max, current
  // position.
  EXPECT_EQ(texts, (std::vector<String>{u"0", u"0", u"10", u"10", u"4", u"4"}));
  for (const auto& t : cell.vi.TickTexts) {
    const int centre = (t.Bounds.left + t.Bounds.right) / 2;
    // The centre is halved in whole pixels, so a text of odd width may be one pixel off its
    // position.
    EXPECT_NEAR(centre, cell.vi.GetCoordinate(t.Position), 1);
    // One pixel is left between a number and the thumb, whether it stands above or below.
    EXPECT_TRUE(t.Bounds.bottom == cell.vi.ThumbRect.top - 1 || t.Bounds.top == cell.vi.ThumbRect.bottom + 1);
  }
}

TEST_F(TrackBarLayout, CustomThumbAndTickLabelsComeFromTheHandlers) {
  editorstest::Paper paper(220, 80);
  TrackCell cell;
  cell.props->SetThumbType(TcxTrackBarThumbType::cxttCustom);
  // The handler supplies the size of the thumb: 9 pixels along the track and 30 across it. These
  // arrive below as ThumbSize and ThumbLargeSize.
  cell.props->OnGetThumbRect =
      TcxGetThumbRectEvent::fromClosure(cell.props.get(), [](rtl::TObject*, TRect& R) { R = TRect{0, 0, 9, 30}; });
  std::vector<TRect> drawn;
  cell.props->OnDrawThumb = TcxDrawThumbEvent::fromClosure(
      cell.props.get(), [&](rtl::TObject*, core::TcxCanvas*, const TRect& R) { drawn.push_back(R); });
  cell.props->SetTickType(TcxTrackBarTickType::tbttNumbers);
  cell.props->OnGetTickLabel = TcxGetTickLabelEvent::fromClosure(
      cell.props.get(), [](rtl::TObject*, int APosition, String& AText) { AText = rtl::IntToStr(APosition) + u"%"; });
  cell.Calculate(paper.c(), Variant(5), TRect{0, 0, 200, 70});
  TcxCustomTrackBarViewInfo& vi = cell.vi;
  EXPECT_EQ(vi.ThumbSize, 9);
  EXPECT_EQ(vi.ThumbLargeSize, 30);
  EXPECT_EQ(vi.TrackZoneRect.bottom - vi.TrackZoneRect.top, 30);  // the zone grows to the thumb
  ASSERT_FALSE(vi.TickTexts.empty());
  EXPECT_EQ(vi.TickTexts.front().Text, u"0%");
  vi.Paint(paper.c());
  // One paint calls the handler once, with the rectangle the layout had worked out for the thumb.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], vi.ThumbRect);
  cell.props->SetThumbType(TcxTrackBarThumbType::cxttNone);
  cell.Calculate(paper.c(), Variant(5), TRect{0, 0, 200, 70});
  vi.Paint(paper.c());
  // The count stays at 1 after a second paint: without a thumb the drawing handler is not called,
  // though it is still assigned.
  EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(TrackBarLayout, ValueThatIsNoIntegerPaintsAtMin) {
  editorstest::Paper paper(220, 60);
  TrackCell cell;
  // With Min at 2, falling back to Min can be told from falling back to 0.
  cell.props->SetMin(2);
  // Three ways to fail: text that is no number, a number too large for 32 bits, and digits whose
  // value is too large. Neither the layout nor the paint may throw, since a cell has to be drawn
  // whatever its value is.
  for (const Variant& bad : {Variant(u"abc"), Variant(1e12), Variant(u"99999999999")}) {
    EXPECT_NO_THROW(cell.Calculate(paper.c(), bad));
    EXPECT_EQ(cell.vi.Position, 2);
    EXPECT_NO_THROW(cell.vi.Paint(paper.c()));
  }
}

// ---- the control --------------------------------------------------------------------------

class TrackBarControl : public ExtControlTest {
 protected:
  TcxTrackBar* PlaceBar(int width = 200, int height = 40) {
    TcxTrackBar* bar = Place<TcxTrackBar>(10, 10, width, height);
    // The layout must be up to date before a test asks for coordinates, as the points to press are
    // read from the view info.
    Process();
    return bar;
  }
  // The middle of the track at a position, in client coordinates.
  static ui::TPoint At(TcxTrackBar* bar, int position) {
    // Reads the layout as it is at the moment of the call, so a point taken before a change of
    // range or size is stale. The result suits a horizontal bar: the coordinate is used as x.
    TcxCustomTrackBarViewInfo* vi = bar->ViewInfo();
    return ui::TPoint{vi->GetCoordinate(position), (vi->TrackRect.top + vi->TrackRect.bottom) / 2};
  }
};

TEST_F(TrackBarControl, PressBesideTheThumbStepsAPageAndJumpGoesToThePoint) {
  TcxTrackBar* bar = PlaceBar();
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(rtl::VarType(bar->EditValue()), rtl::varInteger);
  bar->SetPositionValue(3);
  Process();
  // The press is at 8 but the thumb moves one page of 2 towards it, from 3 to 5. The next press,
  // at 1, brings it back from 5 to 3.
  ui::TPoint p = At(bar, 8);
  Click(bar, p.x, p.y);
  EXPECT_EQ(bar->Position(), 5);
  p = At(bar, 1);
  Click(bar, p.x, p.y);
  EXPECT_EQ(bar->Position(), 3);

  bar->Properties()->SetThumbStep(TcxTrackBarThumbStep::cxtsJump);
  p = At(bar, 8);
  // In jump mode the position changes on the press itself, before any move or release.
  MouseDown(bar, p.x, p.y);
  EXPECT_EQ(bar->Position(), 8);
  // The drag goes on from there.
  const ui::TPoint to = At(bar, 9);
  MouseMove(bar, to.x, to.y);
  EXPECT_EQ(bar->Position(), 9);
  MouseUp(bar, to.x, to.y);
}

TEST_F(TrackBarControl, DragMovesTheThumbAndStaysWithinTheBounds) {
  TcxTrackBar* bar = PlaceBar();
  int changes = 0;
  bar->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(bar, [&](rtl::TObject*) { ++changes; });
  bar->SetPositionValue(2);
  Process();
  // Setting the start position may report a change too; the count begins with the drag.
  changes = 0;
  const ui::TPoint from = At(bar, 2);
  MouseDown(bar, from.x, from.y);
  EXPECT_TRUE(bar->ViewInfo()->MouseStates.contains(TcxTrackBarMouseState::tbmpSliding));
  EXPECT_EQ(bar->ViewInfo()->TrackBarState, cxTrackBarStatePressed);
  const ui::TPoint to = At(bar, 6);
  MouseMove(bar, to.x, to.y);
  EXPECT_EQ(bar->Position(), 6);
  // Far past the right end the position is held at Max, and the drag goes on although the pointer
  // has left the bar.
  MouseMove(bar, to.x + 500, to.y);
  EXPECT_EQ(bar->Position(), 10);
  MouseUp(bar, to.x + 500, to.y);
  EXPECT_FALSE(bar->ViewInfo()->MouseStates.contains(TcxTrackBarMouseState::tbmpSliding));
  // One change for each move, to 6 and to 10. Pressing the thumb and releasing it report nothing.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(bar->ViewInfo()->Position, 10);
}

TEST_F(TrackBarControl, ChangeButtonsSnapAndRepeatKeysDoNotSnap) {
  TcxTrackBar* bar = PlaceBar();
  bar->Properties()->SetLineSize(3);
  // Room for the repeated steps 6, 9 and 12, which the default Max of 10 would cut short.
  bar->Properties()->SetMax(30);
  bar->Properties()->SetShowChangeButtons(true);
  bar->SetPositionValue(4);
  Process();
  const TRect right = bar->ViewInfo()->RightButtonRect;
  ASSERT_FALSE(core::cxRectIsEmpty(right));
  const int x = (right.left + right.right) / 2, y = (right.top + right.bottom) / 2;
  // The first step comes with the press and snaps, from 4 to 6 rather than to 7.
  MouseDown(bar, x, y);
  EXPECT_EQ(bar->Position(), 6);
  EXPECT_EQ(bar->ViewInfo()->RightButtonState, cxTrackBarButtonPressed);
  // Held: again after 400 ms, then every 60 ms.
  Advance(399);
  EXPECT_EQ(bar->Position(), 6);
  Advance(1);
  EXPECT_EQ(bar->Position(), 9);
  Advance(60);
  EXPECT_EQ(bar->Position(), 12);
  MouseUp(bar, x, y);
  // Long enough for three more repeats, so an unchanged position proves that the release stopped
  // the timer. The button is hot, not normal, because the pointer still rests on it.
  Advance(200);
  EXPECT_EQ(bar->Position(), 12);
  EXPECT_EQ(bar->ViewInfo()->RightButtonState, cxTrackBarButtonHot);

  // The same start as for the button, so the two can be compared: the key adds the plain 3 and
  // reaches 7. The left button then snaps from 7 to 6, where a plain step would give 4.
  bar->SetPositionValue(4);
  Focus(bar);
  Key(win::VK_RIGHT);
  EXPECT_EQ(bar->Position(), 7);
  const TRect left = bar->ViewInfo()->LeftButtonRect;
  Click(bar, (left.left + left.right) / 2, (left.top + left.bottom) / 2);
  EXPECT_EQ(bar->Position(), 6);
}

TEST_F(TrackBarControl, KeysAndReverseDirection) {
  TcxTrackBar* bar = PlaceBar();
  Focus(bar);
  struct Case {
    bool reverse;
    int from;
    win::UINT key;
    int to;
  };
  // Keys follow the screen rather than the value. Reversed, the left end holds Max, so Home goes
  // to 10 and Right lowers 4 to 3. Page keys move by 2 and arrows by 1, and a step at Max stays
  // there.
  const Case cases[] = {{false, 4, win::VK_HOME, 0},  {false, 4, win::VK_END, 10}, {false, 4, win::VK_NEXT, 6},
                        {false, 4, win::VK_PRIOR, 2}, {false, 4, win::VK_UP, 3},   {false, 10, win::VK_RIGHT, 10},
                        {true, 4, win::VK_HOME, 10},  {true, 4, win::VK_END, 0},   {true, 4, win::VK_RIGHT, 3},
                        {true, 4, win::VK_LEFT, 5}};
  for (const Case& c : cases) {
    bar->Properties()->SetReverseDirection(c.reverse);
    bar->SetPositionValue(c.from);
    Key(c.key);
    EXPECT_EQ(bar->Position(), c.to) << c.reverse << " " << c.key;
  }
}

// Over the whole int range each step is a wide number of positions: a step
// from an end stays at that end instead of wrapping round to the other.
TEST_F(TrackBarControl, StepsAtTheEndsOfTheIntRangeStayThere) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  TcxTrackBar* bar = PlaceBar();
  // Removes the minor ticks before the range is widened to over four thousand million positions.
  bar->Properties()->SetFrequency(0);
  bar->Properties()->SetMin(kMin);
  bar->Properties()->SetMax(kMax);
  bar->Properties()->SetPageSize(1000);
  Focus(bar);
  struct Case {
    bool reverse;
    int from;
    win::UINT key;
  };
  // Each key pushes outward from its start. In the last case the page of 1000 overshoots Max by
  // 995; added in 32 bits it would wrap to a negative number, so the sum has to be limited to the
  // range first.
  const Case cases[] = {{false, kMax, win::VK_RIGHT}, {false, kMax, win::VK_NEXT}, {false, kMin, win::VK_LEFT},
                        {false, kMin, win::VK_PRIOR}, {true, kMax, win::VK_LEFT},  {true, kMin, win::VK_RIGHT},
                        {true, kMax - 5, win::VK_PRIOR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.reverse << " " << c.from << " " << c.key);
    bar->Properties()->SetReverseDirection(c.reverse);
    bar->SetPositionValue(c.from);
    Key(c.key);
    const int expected = c.from < 0 ? kMin : kMax;
    EXPECT_EQ(bar->Position(), expected);
    EXPECT_EQ(bar->EditValue().AsInteger(), expected);
    // The thumb stands at its end of the track.
    const TRect track = bar->ViewInfo()->TrackRect, thumb = bar->ViewInfo()->ThumbRect;
    // The right side is true when the thumb's centre lies in the right half of the track, and
    // avoids halving either width. Max belongs there unless the direction is reversed, hence the
    // exclusive-or on the left.
    EXPECT_EQ((expected == kMax) != c.reverse, thumb.right - track.left > track.right - thumb.left);
  }
}

TEST_F(TrackBarControl, ShiftArrowsSelectAndCtrlClickOnTheThumbClears) {
  TcxTrackBar* bar = PlaceBar();
  Focus(bar);
  bar->SetPositionValue(4);
  // Shift stays down over both arrow keys, so the selection grows from the starting position 4 to
  // the new position 6 instead of starting afresh at 5.
  win::headless::KeyDown(win::VK_SHIFT);
  Process();
  Key(win::VK_RIGHT);
  Key(win::VK_RIGHT);
  win::headless::KeyUp(win::VK_SHIFT);
  Process();
  EXPECT_EQ(bar->Position(), 6);
  EXPECT_EQ(bar->Properties()->SelectionStart(), 4);
  EXPECT_EQ(bar->Properties()->SelectionEnd(), 6);
  // The selection is stored in the properties; the view info takes it over when the bar is laid
  // out again.
  bar->Invalidate();
  Process();
  EXPECT_TRUE(bar->ViewInfo()->ShowSelection);

  const ui::TPoint thumb = At(bar, 6);
  win::headless::KeyDown(win::VK_CONTROL);
  Process();
  MouseDown(bar, thumb.x, thumb.y);
  MouseUp(bar, thumb.x, thumb.y);
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  // An empty selection is one whose start and end are both 0. The click clears it without moving
  // the thumb.
  EXPECT_EQ(bar->Properties()->SelectionStart(), 0);
  EXPECT_EQ(bar->Properties()->SelectionEnd(), 0);
  EXPECT_EQ(bar->Position(), 6);
}

TEST_F(TrackBarControl, PositionHintShowsOverTheThumbAndGoesASecondAfterLeavingIt) {
  // Low enough on the screen for the hint to fit above it.
  TcxTrackBar* bar = Place<TcxTrackBar>(10, 120, 200, 40);
  bar->Properties()->SetShowPositionHint(true);
  bar->SetPositionValue(3);
  Process();
  TcxTrackBarPositionHintHelper* hint = bar->PositionHintHelper();
  const ui::TPoint thumb = At(bar, 3);
  MouseMove(bar, thumb.x, thumb.y);
  ASSERT_TRUE(hint->HintVisible());
  EXPECT_EQ(hint->HintWindow()->Caption(), u"3");
  // Above the bar, ending 10 pixels before its top on the screen.
  const ui::TRect window = hint->HintWindow()->BoundsRect();
  EXPECT_LE(window.bottom, bar->ClientToScreen(ui::TPoint{0, bar->ViewInfo()->TrackBarRect.top}).y - 10);

  // Dragged: the hint follows the position.
  MouseDown(bar, thumb.x, thumb.y);
  // Taken while the button is down; the thumb then ends under the pointer, which is why the hint
  // survives the release.
  const ui::TPoint to = At(bar, 7);
  MouseMove(bar, to.x, to.y);
  EXPECT_EQ(hint->HintWindow()->Caption(), u"7");
  MouseUp(bar, to.x, to.y);
  EXPECT_TRUE(hint->HintVisible());

  // Off the thumb: gone one second later.
  MouseMove(bar, At(bar, 1).x, thumb.y);
  EXPECT_TRUE(hint->IsHidingScheduled());
  // Checks the delay to the millisecond: still there at 999, gone at 1000.
  Advance(999);
  EXPECT_TRUE(hint->HintVisible());
  Advance(1);
  EXPECT_FALSE(hint->HintVisible());

  // A handler may change the text or refuse the hint.
  bar->Properties()->OnGetPositionHint = TcxGetPositionHintEvent::fromClosure(
      bar, [](rtl::TObject*, int APosition, String& AText, bool& ACanShow, bool&) {
        AText = rtl::IntToStr(APosition * 10) + u" %";
        // Position 7 passes and shows "70 %"; position 5 is refused.
        ACanShow = APosition != 5;
      });
  MouseMove(bar, At(bar, 7).x, thumb.y);
  EXPECT_EQ(hint->HintWindow()->Caption(), u"70 %");
  bar->SetPositionValue(5);
  Process();
  // Leaves the thumb first, so that the next move enters it anew and asks the handler. No time is
  // advanced here, so the one second delay cannot be what removes the hint.
  MouseMove(bar, At(bar, 1).x, thumb.y);
  MouseMove(bar, At(bar, 5).x, thumb.y);
  EXPECT_FALSE(hint->HintVisible());
}

TEST_F(TrackBarControl, ThemedThumbAndButtonsFadeBetweenNormalAndHot) {
  core::dxCoreInitialization();
  theme::SetThemesEnabled(true);
  struct Restore {
    // Runs on leaving the test, even when an ASSERT returns early, so the themed provider does not
    // carry over to later tests.
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  lookandfeel::dxFadingUnitStart();
  TcxTrackBar* bar = PlaceBar();
  bar->Style()->LookAndFeel()->SetNativeStyle(true);
  bar->Properties()->SetShowChangeButtons(true);
  bar->SetPositionValue(4);
  Process();
  const ui::TPoint thumb = At(bar, 4);
  MouseMove(bar, thumb.x, thumb.y);
  TcxCustomTrackBarViewInfo* vi = bar->ViewInfo();
  ASSERT_NE(vi->ThumbFadingHelper(), nullptr);
  EXPECT_EQ(vi->TrackBarState, cxTrackBarStateHot);
  for (TcxCustomTrackBarFadingHelper* helper :
       {vi->ThumbFadingHelper(), vi->LeftButtonFadingHelper(), vi->RightButtonFadingHelper()}) {
    EXPECT_TRUE(helper->CanFade());
    ui::TBitmap *out = nullptr, *in = nullptr;
    helper->GetFadingImages(out, in);
    // The caller owns both bitmaps. They are wrapped before the ASSERT below, which would
    // otherwise leak them on its early return.
    std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
    const TRect r = helper->GetBounds();
    ASSERT_TRUE(out && in);
    EXPECT_EQ(out->Width(), r.right - r.left);
    // One differing pixel is enough, and both loops stop at it; equal pictures would mean a fade
    // that shows nothing.
    bool differ = false;
    for (int y = 0; y < out->Height() && !differ; ++y)
      for (int x = 0; x < out->Width() && !differ; ++x)
        differ = out->Canvas()->Pixels(x, y) != in->Canvas()->Pixels(x, y);
    EXPECT_TRUE(differ) << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  }
  bar->Properties()->SetShowChangeButtons(false);
  Process();
  // A hidden button has nothing to fade, even with themes still on.
  EXPECT_FALSE(vi->LeftButtonFadingHelper()->CanFade());
  bar->Style()->LookAndFeel()->SetNativeStyle(false);
  Process();
  EXPECT_FALSE(vi->ThumbFadingHelper()->CanFade());
}

TEST_F(TrackBarControl, ControlWithTextValuePaintsAtMin) {
  TcxTrackBar* bar = PlaceBar();
  bar->SetEditValue(Variant(u"not a number"));
  // The layout and the paint happen while messages are processed, so that step has to be inside
  // the check. Invalidating makes sure there is something to paint.
  EXPECT_NO_THROW({
    bar->Invalidate();
    Process();
  });
  EXPECT_EQ(bar->ViewInfo()->Position, 0);
}

}  // namespace
}  // namespace editors_ext::testing
