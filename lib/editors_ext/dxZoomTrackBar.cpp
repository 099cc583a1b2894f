// The zoom track bar: two scales split at 100.
#include "lib/editors_ext/dxZoomTrackBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace editors_ext {

namespace {

// The fixed split point. The clamping in SetMin and SetMax, both pixel scales, stepping, jumping
// and dragging are all built around this one value, and each half of the track has its own range
// options and its own pixels-per-position factor.
constexpr int kZoomCentre = 100;

// Rounds to the nearest integer, ties to even.
int zoomRound(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }
// Drops the fraction toward zero on either side, so -0.9 gives 0 and 7.8 gives 7.
int zoomTrunc(double AValue) { return static_cast<int>(std::trunc(AValue)); }

}  // namespace

// ---- range options ------------------------------------------------------------------------

rtl::TPersistent* TdxZoomTrackBarRangeOptions::GetOwner() const { return FOwner; }

void TdxZoomTrackBarRangeOptions::changed() {
  // A range object without an owner is allowed; its values then change without notifying anyone.
  if (FOwner) FOwner->Changed();
}

void TdxZoomTrackBarRangeOptions::SetFrequency(int Value) {
  // Zero is a valid frequency, whereas the line and page sizes are kept at 1 or more so that a
  // step always moves. Clamping before the comparison means that setting -5 over a stored 0 raises
  // no change.
  Value = std::max(Value, 0);
  if (FFrequency == Value) return;
  FFrequency = Value;
  changed();
}

void TdxZoomTrackBarRangeOptions::SetLineSize(int Value) {
  Value = std::max(Value, 1);
  if (FLineSize == Value) return;
  FLineSize = Value;
  changed();
}

void TdxZoomTrackBarRangeOptions::SetPageSize(int Value) {
  Value = std::max(Value, 1);
  if (FPageSize == Value) return;
  FPageSize = Value;
  changed();
}

void TdxZoomTrackBarRangeOptions::Assign(rtl::TPersistent* Source) {
  // Copying goes through the setters, so the target's own owner hears of each value that really
  // differs. A null or foreign source falls through to the inherited Assign.
  if (auto* s = dynamic_cast<TdxZoomTrackBarRangeOptions*>(Source)) {
    SetFrequency(s->Frequency());
    SetLineSize(s->LineSize());
    SetPageSize(s->PageSize());
    return;
  }
  rtl::TPersistent::Assign(Source);
}

void TdxZoomTrackBarRangeOptions::Published(rtl::PropTable<TdxZoomTrackBarRangeOptions>& p) {
  using R = TdxZoomTrackBarRangeOptions;
  // These defaults repeat the initial field values in the header; change both together.
  p.Int("Frequency", &R::Frequency, &R::SetFrequency).Default(10);
  p.Int("LineSize", &R::LineSize, &R::SetLineSize).Default(10);
  p.Int("PageSize", &R::PageSize, &R::SetPageSize).Default(20);
}

// ---- properties ---------------------------------------------------------------------------

TdxCustomZoomTrackBarProperties::TdxCustomZoomTrackBarProperties(rtl::TPersistent* AOwner)
    : TcxCustomTrackBarProperties(AOwner),
      FFirstRange(std::make_unique<TdxZoomTrackBarRangeOptions>(this)),
      FSecondRange(std::make_unique<TdxZoomTrackBarRangeOptions>(this)) {
  // Written straight to the fields, without a change notification. The pair already meets the rule
  // that the setters keep: Min is at most 100 and Max at least 100.
  FMin = 10;
  FMax = 500;
  SetShowChangeButtons(true);
  SetShowTicks(false);
  SetThumbHeight(20);
  SetThumbWidth(10);
  SetTrackSize(10);
  SetThumbStep(TcxTrackBarThumbStep::cxtsJump);
}

TdxCustomZoomTrackBarProperties::~TdxCustomZoomTrackBarProperties() = default;

void TdxCustomZoomTrackBarProperties::SetMin(int Value) {
  // A minimum above the centre is pulled back to it: 150 is stored as 100.
  Value = std::min(Value, kZoomCentre);
  if (FMin == Value) return;
  FMin = Value;
  Changed();
}

void TdxCustomZoomTrackBarProperties::SetMax(int Value) {
  Value = std::max(Value, kZoomCentre);
  if (FMax == Value) return;
  FMax = Value;
  Changed();
}

void TdxCustomZoomTrackBarProperties::Published(rtl::PropTable<TdxCustomZoomTrackBarProperties>& p) {
  using P = TdxCustomZoomTrackBarProperties;
  // The setters copy the values into the existing range object, so the properties keep their own
  // two objects for life.
  p.Object("FirstRange", &P::FirstRange, &P::SetFirstRange);
  p.Object("SecondRange", &P::SecondRange, &P::SetSecondRange);
}

editors::TcxCustomEditViewInfo* TdxCustomZoomTrackBarProperties::CreateViewInfo() {
  return new TdxCustomZoomTrackBarViewInfo(nullptr);
}

editors::TcxCustomEditViewData* TdxCustomZoomTrackBarProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                             bool AIsInplace) {
  return new TdxCustomZoomTrackBarViewData(this, AStyle, AIsInplace);
}

void TdxCustomZoomTrackBarProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomTrackBarProperties::DoAssign(AProperties);
  // The ranges exist only on zoom properties; from another kind of source only the inherited part
  // is taken over.
  if (auto* s = dynamic_cast<TdxCustomZoomTrackBarProperties*>(AProperties)) {
    FFirstRange->Assign(s->FirstRange());
    FSecondRange->Assign(s->SecondRange());
  }
}

// ---- view info ----------------------------------------------------------------------------

void TdxCustomZoomTrackBarViewInfo::Assign(lookandfeel::TcxContainerViewInfo* Source) {
  TcxCustomTrackBarViewInfo::Assign(Source);
  if (auto* s = dynamic_cast<TdxCustomZoomTrackBarViewInfo*>(Source)) {
    // The scales are copied too, so the copy maps positions to pixels like its source without a
    // new calculation.
    FrequencyLeft = s->FrequencyLeft;
    FrequencyRight = s->FrequencyRight;
    PixelsPerPositionFirstRange = s->PixelsPerPositionFirstRange;
    PixelsPerPositionSecondRange = s->PixelsPerPositionSecondRange;
  }
}

// Adds the pixels covered in each half to half a thumb, giving the thumb's centre. With Min 10,
// Max 500, scales 2 and 0.45 and a thumb of 10, position 100 gives 180 + 5 = 185, and 300 gives
// 180 + 5 + 90 = 275.
int TdxCustomZoomTrackBarViewInfo::GetOffset(int APosition) {
  return zoomRound((std::min(APosition, kZoomCentre) - Min) * PixelsPerPositionFirstRange) + ThumbSize / 2 +
         zoomRound(std::max(APosition - kZoomCentre, 0) * PixelsPerPositionSecondRange);
}

bool TdxCustomZoomTrackBarViewInfo::IsTickText(int APosition) {
  return APosition == kZoomCentre || TcxCustomTrackBarViewInfo::IsTickText(APosition);
}

// The inverse of GetOffset for a click. On a 370 pixel track with a thumb of 10, Min 10 and a
// first scale of 2, a click 65 pixels in gives (65 - 5) / 2 = 30 steps, so position 40. When
// reversed, the left half counts down from Max with the second scale.
int TdxCustomZoomTrackBarViewInfo::GetPositionAfterJump(const TPoint& P) {
  const TRect track = Helper().Transpose(TrackRect);
  const int along = Helper().Along(P);
  const int trackWidth = track.right - track.left;
  const bool firstHalf = along < track.left + trackWidth / 2;
  const TRect thumb = Helper().Transpose(VisibleThumbRect);
  const int offset = firstHalf ? along - track.left - (thumb.right - thumb.left) / 2
                               : along - track.left - trackWidth / 2;
  // A track no longer than the thumb yields a scale of zero or less; the result is then the
  // starting value of that half.
  auto steps = [&](double pixels) { return pixels > 0 ? zoomTrunc(offset / pixels) : 0; };
  if (!ReverseDirection)
    return firstHalf ? Min + steps(PixelsPerPositionFirstRange) : kZoomCentre + steps(PixelsPerPositionSecondRange);
  return firstHalf ? Max - steps(PixelsPerPositionSecondRange) : kZoomCentre - steps(PixelsPerPositionFirstRange);
}

// Picks the step of the half being moved through and shortens it where it would cross 100. With
// steps of 10, going down from 105 uses 5 and stops at 100, and so does going up from 95.
int TdxCustomZoomTrackBarViewInfo::GetCalculatedPosition(int APosition, bool AIncrease, bool ASnap, bool ALine) {
  if (ReverseDirection) AIncrease = !AIncrease;
  auto step = [&](TdxZoomTrackBarRangeOptions* r) { return ALine ? r->LineSize() : r->PageSize(); };
  int d = step(ZoomProperties()->FirstRange());
  if (APosition > kZoomCentre) {
    const int e = step(ZoomProperties()->SecondRange());
    d = APosition >= kZoomCentre + e || AIncrease ? e : APosition - kZoomCentre;
  } else if (APosition == kZoomCentre) {
    // At the centre the direction alone decides which half supplies the step.
    d = AIncrease ? step(ZoomProperties()->SecondRange()) : step(ZoomProperties()->FirstRange());
  } else if (AIncrease && APosition + d > kZoomCentre) {
    d = kZoomCentre - APosition;
  }
  int result = AIncrease ? APosition + d : APosition - d;
  if (!ASnap || result == kZoomCentre || d <= 0) return result;
  // Onto the grid 100 + k * d.
  const double k = static_cast<double>(result - kZoomCentre) / d;
  // Rounds back toward the starting position, so a snapped move never exceeds one step. With d =
  // 10, 123 goes up to 133 and snaps to 130, or down to 113 and snaps to 120.
  return kZoomCentre + static_cast<int>(AIncrease ? std::floor(k) : std::ceil(k)) * d;
}

void TdxCustomZoomTrackBarViewInfo::PopulateMajorTicks() { MajorTicks = {Min, Max, kZoomCentre}; }

void TdxCustomZoomTrackBarViewInfo::PopulateMinorTicks() {
  // Both halves fill the same list, each at its own frequency, so it is emptied once before the
  // first.
  MinorTicks.clear();
  AddMinorTicks(Min, kZoomCentre, FrequencyLeft);
  AddMinorTicks(kZoomCentre, Max, FrequencyRight);
}

TRect TdxCustomZoomTrackBarViewInfo::CentreMarkRect() {
  // Worked out as if the bar were horizontal and transposed back on return, so one set of sums
  // serves both orientations.
  const TRect thumb = Helper().Transpose(ThumbRect);
  const int c = GetCoordinate(kZoomCentre);
  if (TickMarks == TcxTrackBarTickMarks::cxtmTopLeft)
    return Helper().Transpose(TRect{c, thumb.top - 1 - TickSize, c + 1, thumb.top - 1});
  return Helper().Transpose(TRect{c, thumb.bottom + 2, c + 1, thumb.bottom + 2 + TickSize});
}

void TdxCustomZoomTrackBarViewInfo::PaintTrackBar(core::TcxCanvas* ACanvas) {
  // The inherited painting comes first, so that the centre mark ends up on top of it.
  TcxCustomTrackBarViewInfo::PaintTrackBar(ACanvas);
  // The centre stays marked without ticks.
  if (!TrackBarProperties->ShowTicks()) ACanvas->FillRect(CentreMarkRect(), TickColor);
}

// ---- view data ----------------------------------------------------------------------------

void TdxCustomZoomTrackBarViewData::CalculateTrackBarViewInfoProperties(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewData::CalculateTrackBarViewInfoProperties(AViewInfo);
  // The cast relies on the zoom properties creating this view data and its view info as a pair.
  auto* vi = static_cast<TdxCustomZoomTrackBarViewInfo*>(AViewInfo);
  auto* p = static_cast<TdxCustomZoomTrackBarProperties*>(Properties());
  vi->FrequencyLeft = p->FirstRange()->Frequency();
  vi->FrequencyRight = p->SecondRange()->Frequency();
}

void TdxCustomZoomTrackBarViewData::CalculatePixelsPerPositionStep(TcxCustomTrackBarViewInfo* AViewInfo,
                                                                   const TRect& ATrack) {
  TcxCustomTrackBarViewData::CalculatePixelsPerPositionStep(AViewInfo, ATrack);
  auto* vi = static_cast<TdxCustomZoomTrackBarViewInfo*>(AViewInfo);
  // The thumb's centre stays half a thumb away from either end, so one thumb size is taken off.
  // Each half gets half of the rest: 370 - 10 = 360 pixels give 180 / 90 = 2 for 10..100 and 180 /
  // 400 = 0.45 for 100..500. The lower bound of 1 prevents a division by zero when Min or Max is
  // 100.
  const double usable = (ATrack.right - ATrack.left) - vi->ThumbSize;
  vi->PixelsPerPositionFirstRange = usable / (2.0 * std::max(kZoomCentre - vi->Min, 1));
  vi->PixelsPerPositionSecondRange = usable / (2.0 * std::max(vi->Max - kZoomCentre, 1));
}

// ---- controller ---------------------------------------------------------------------------

void TdxZoomTrackBarController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, const TPoint& P) {
  // Cleared at each press, so a long earlier drag does not let the centre catch the next one at
  // once.
  FCanThumbJumpToCenter = false;
  TcxTrackBarController::MouseDown(Button, Shift, P);
}

// Computes from the position and mouse point at the start of the drag, not from the previous move,
// so rounding errors do not add up.
int TdxZoomTrackBarController::GetPositionAfterSliding(const TPoint& P) {
  auto* vi = static_cast<TdxCustomZoomTrackBarViewInfo*>(ViewInfo());
  const int p0 = FStoredPosition;
  const int delta = vi->GetMouseDelta(P, Owner()->GetMouseDownPos());
  const double first = vi->PixelsPerPositionFirstRange;
  const double second = vi->PixelsPerPositionSecondRange;
  if (first <= 0 || second <= 0) return Properties()->FixPosition(p0);
  int initialOffset;
  double c;
  if (p0 > kZoomCentre) {
    // The signed pixel distance from the start to 100; movement beyond it is converted with the
    // other half's scale. From 300 with scales 2 and 0.45 it is -90, so a drag of -110 gives -20 /
    // 2 - 90 / 0.45 = -210, position 90.
    initialOffset = zoomTrunc((kZoomCentre - p0) * second);
    c = delta < initialOffset ? (delta - initialOffset) / first + initialOffset / second : delta / second;
  } else {
    initialOffset = zoomTrunc((kZoomCentre - p0) * first);
    c = delta > initialOffset ? initialOffset / first + (delta - initialOffset) / second : delta / first;
  }
  int result = p0 + zoomRound(c);
  // Set before the test below, so it already counts for this move, and it stays set when the
  // pointer returns toward the start.
  if (std::abs(delta) > 10) FCanThumbJumpToCenter = true;
  // The centre catches the thumb within 4 pixels, except just after a drag
  // started next to it.
  if (std::abs(delta - initialOffset) <= 4 && (FCanThumbJumpToCenter || std::abs(initialOffset) > 5))
    result = kZoomCentre;
  return Properties()->FixPosition(result);
}

}  // namespace editors_ext
