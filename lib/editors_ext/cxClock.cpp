/*
 * Keeps a time of day and leaves all drawing to the look-and-feel painter. The setters store a
 * value and call Invalidate, and Paint later hands the stored time and FaceColor to DrawClock.
 * With auto size on, the painter also dictates the size, so the bounds are applied again whenever
 * the look and feel changes.
 */
#include "lib/editors_ext/cxClock.h"

#include <cmath>

#include "lib/core/cxPaintTo.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace editors_ext {

TcxClock::TcxClock(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  // FTransparent starts false, so the style starts opaque; SetTransparent keeps the two in step.
  SetControlStyle(ControlStyle() + ui::csOpaque);
  SetParentColor(true);
  SetWidth(130);
  SetHeight(130);
}

void TcxClock::SetTime(rtl::TDateTime Value) {
  // trunc cuts towards zero, so the sign is dropped afterwards: both 2.25 and -2.25 give 0.25. A
  // new date with the same time of day causes no repaint.
  const rtl::TDateTime fraction = Value - std::trunc(Value);
  const rtl::TDateTime time = fraction < 0 ? -fraction : fraction;
  if (time == FTime) return;
  FTime = time;
  Invalidate();
}

void TcxClock::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value)
    SetControlStyle(ControlStyle() - ui::csOpaque);
  else
    SetControlStyle(ControlStyle() + ui::csOpaque);
  Invalidate();
}

bool TcxClock::CanAutoSize(int& NewWidth, int& NewHeight) {
  const ui::TSize size = LookAndFeelPainter()->ClockSize();
  NewWidth = size.cx;
  NewHeight = size.cy;
  return true;
}

void TcxClock::applyAutoSize() {
  if (!FAutoSize) return;
  int w = Width(), h = Height();
  if (CanAutoSize(w, h)) SetBounds(Left(), Top(), w, h);
}

void TcxClock::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  applyAutoSize();
}

void TcxClock::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  lookandfeel::TcxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // What shows through depends on where the clock stands.
  if (FTransparent) Invalidate();
}

ui::TColor TcxClock::FaceColor() {
  return FTransparent ? ui::clNone : GetDateNavigatorContentColor(LookAndFeelPainter(), Color());
}

void TcxClock::Paint() {
  lookandfeel::TcxControl::Paint();
  const ui::TRect r = ClientRect();
  // The background must come first, because FaceColor is clNone here and the painter lays the
  // clock over it.
  if (FTransparent) core::cxDrawTransparentControlBackground(this, cxCanvas(), r);
  LookAndFeelPainter()->DrawClock(cxCanvas(), r, FTime, FaceColor());
}

void TcxClock::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                  lookandfeel::TcxLookAndFeelValues AChangedValues) {
  lookandfeel::TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  applyAutoSize();
  Invalidate();
}

}  // namespace editors_ext
