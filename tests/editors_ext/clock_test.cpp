// The clock control: the fraction of a day it keeps, transparency, sizing
// by the painter, and its face drawn by each painter.
#include <gtest/gtest.h>

#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/cxClock.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/datetime.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

// Adds nothing to ExtControlTest. It gives these tests a suite of their own, while the form, Place
// and Process are inherited from the base.
class ClockTest : public ExtControlTest {};

TEST_F(ClockTest, NewClockDefaults) {
  // Held by Owned and created without a parent instead of being placed on the form, so the values
  // read below are the ones construction left.
  Owned<TcxClock> clock{rtl::Create<TcxClock>(nullptr)};
  EXPECT_EQ(clock->Width(), 130);
  EXPECT_EQ(clock->Height(), 130);
  EXPECT_EQ(clock->Time(), 0.0);
  EXPECT_FALSE(clock->Transparent());
  EXPECT_FALSE(clock->AutoSize());
  EXPECT_TRUE(clock->ParentColor());
  EXPECT_TRUE(clock->ControlStyle().contains(ui::csOpaque));
}

TEST_F(ClockTest, KeepsOnlyTheFractionOfADay) {
  TcxClock* clock = Place<TcxClock>(10, 10, 130, 130);
  struct Case {
    // The whole part and the sign are both dropped: -2.25 gives 0.25, not the 0.75 that wrapping
    // into the day would give, and the whole day 3.0 gives midnight.
    double value, time;
  } const cases[] = {{46090.75, 0.75}, {0.5, 0.5}, {-2.25, 0.25}, {3.0, 0.0}};
  for (const Case& c : cases) {
    clock->SetTime(c.value);
    EXPECT_NEAR(clock->Time(), c.time, 1e-12) << c.value;
  }
}

TEST_F(ClockTest, TransparencyAndTheFaceColour) {
  TcxClock* clock = Place<TcxClock>(10, 10, 130, 130);
  // The expected colour is worked out from the clock's current painter and its own Color, so the
  // check holds under whichever look and feel is active.
  EXPECT_EQ(clock->FaceColor(), GetDateNavigatorContentColor(clock->LookAndFeelPainter(), clock->Color()));
  clock->SetTransparent(true);
  // csOpaque has to follow Transparent in reverse. A control that keeps it promises to paint its
  // whole area, so the parent's background would not show through.
  EXPECT_FALSE(clock->ControlStyle().contains(ui::csOpaque));
  EXPECT_EQ(clock->FaceColor(), ui::clNone);
  clock->SetTransparent(false);
  EXPECT_TRUE(clock->ControlStyle().contains(ui::csOpaque));
}

TEST_F(ClockTest, AutoSizeTakesThePaintersClockSize) {
  TcxClock* clock = Place<TcxClock>(10, 10, 50, 60);
  int w = 0, h = 0;
  // CanAutoSize is called directly: it reports the painter's size through w and h, yet leaves the
  // clock's own bounds at 50 by 60.
  EXPECT_TRUE(clock->CanAutoSize(w, h));
  const ui::TSize size = clock->LookAndFeelPainter()->ClockSize();
  EXPECT_EQ(w, size.cx);
  EXPECT_EQ(h, size.cy);
  EXPECT_EQ(clock->Width(), 50) << "not sized while AutoSize is off";
  clock->SetAutoSize(true);
  EXPECT_EQ(clock->Width(), size.cx);
  EXPECT_EQ(clock->Height(), size.cy);
  // A change of look and feel sizes it again for the new painter.
  clock->SetBounds(10, 10, 40, 40);
  clock->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11);
  Process();
  const ui::TSize office = clock->LookAndFeelPainter()->ClockSize();
  EXPECT_EQ(clock->Width(), office.cx);
  EXPECT_EQ(clock->Height(), office.cy);
}

TEST_F(ClockTest, FacesOfEachPainter) {
  using K = lookandfeel::TcxLookAndFeelKind;
  struct Face {
    K kind;
    double time;
  } const faces[] = {{K::lfStandard, rtl::EncodeTime(3, 0, 0, 0)},
                     {K::lfFlat, rtl::EncodeTime(9, 30, 0, 0)},
                     {K::lfUltraFlat, rtl::EncodeTime(12, 45, 15, 0)},
                     {K::lfOffice11, rtl::EncodeTime(18, 10, 40, 0)}};
  form()->SetColor(ui::clBtnFace);
  std::vector<TcxClock*> clocks;
  int x = 0;
  // The kind and AutoSize are set before the width is read, so x moves on by the painter's final
  // width plus a gap of 4 and the faces do not overlap.
  for (const Face& f : faces) {
    TcxClock* clock = Place<TcxClock>(x, 0, 130, 130);
    clock->LookAndFeel()->SetKind(f.kind);
    clock->SetTime(f.time);
    clock->SetAutoSize(true);
    clocks.push_back(clock);
    x += clock->Width() + 4;
  }
  Process();
  for (std::size_t i = 0; i < clocks.size(); ++i) EXPECT_NEAR(clocks[i]->Time(), faces[i].time, 1e-12);
  // The hands differ between the faces: no two pictures alike.
  std::vector<gdi::ImageBGRA> shots;
  for (TcxClock* c : clocks) shots.push_back(win::headless::Screenshot(c->Handle()));
  EXPECT_NE(shots[0].pixels, shots[1].pixels);
  EXPECT_NE(shots[1].pixels, shots[2].pixels);
  testing_support::GoldenOptions options;
  options.channelTolerance = 40;
  options.maxDifferingPixels = 60;
  // The picture is of the whole form, so it also pins the places of the four clocks and the
  // background between them.
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "editors_ext", "clocks", options);
}

}  // namespace
}  // namespace editors_ext::testing
