/*
 * Shows a layout view's cards as a ring that turns when the top record changes or the mouse drags
 * it. Its state is the top record index and an offset angle; a geometry object built afresh from
 * these and the options gives a card's angle, scale, alpha and rectangle. A layout pass places the
 * cards by it, and while the ring turns a cheaper path moves the same cards. Cards behind are
 * drawn scaled from kept images, farthest first; the front card at rest paints and edits live. An
 * offset of exactly 0 means rest.
 */
#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxSmartImage.h"
#include "lib/grid/cxGrid.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "platform/gdi/surface.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace gridviews {

namespace {
constexpr double kCarouselPi = std::numbers::pi;
// A step that moved the top record: the whole view is laid out again.
constexpr int kCarouselLayoutWhole = -2;

// Zero gives 0, so an angle of 0 has no direction and moves no record.
int carouselSign(double AValue) { return AValue > 0 ? 1 : (AValue < 0 ? -1 : 0); }
double carouselRadians(double ADegrees) { return ADegrees * kCarouselPi / 180; }
// The smallest rectangle holding both; an empty one adds nothing.
TRect carouselJoin(const TRect& A, const TRect& B) {
  // Without these two tests an empty rectangle at 0,0 would stretch the result to the origin.
  if (B.right <= B.left || B.bottom <= B.top) return A;
  if (A.right <= A.left || A.bottom <= A.top) return B;
  return TRect{std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right), std::max(A.bottom, B.bottom)};
}
}  // namespace

// ---- options --------------------------------------------------------------------------------------------

void TcxGridLayoutViewCarouselMode::Assign(rtl::TPersistent* Source) {
  // The fields are copied directly rather than through the setters, so the view is told of one
  // change instead of one for each option.
  if (auto* source = dynamic_cast<TcxGridLayoutViewCarouselMode*>(Source)) {
    FAnimationInterval = source->FAnimationInterval;
    FAutoPitchAngle = source->FAutoPitchAngle;
    FBackgroundRecordAlphaLevel = source->FBackgroundRecordAlphaLevel;
    FBackgroundRecordEndScale = source->FBackgroundRecordEndScale;
    FBackgroundRecordStartScale = source->FBackgroundRecordStartScale;
    FInterpolationMode = source->FInterpolationMode;
    FPitchAngle = source->FPitchAngle;
    FRadius = source->FRadius;
    FRecordCount = source->FRecordCount;
    FRollAngle = source->FRollAngle;
    LayoutChanged();
  }
  grid::TcxCustomGridOptions::Assign(Source);
}

void TcxGridLayoutViewCarouselMode::SetAutoPitchAngle(bool AValue) {
  if (FAutoPitchAngle == AValue) return;
  FAutoPitchAngle = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetBackgroundRecordAlphaLevel(int AValue) {
  if (FBackgroundRecordAlphaLevel == AValue) return;
  FBackgroundRecordAlphaLevel = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetBackgroundRecordEndScale(unsigned AValue) {
  // A scale above 100 percent is ignored, not clamped: the old value stays. An equal value returns
  // before LayoutChanged, which spares a layout.
  if (AValue > 100 || FBackgroundRecordEndScale == AValue) return;
  FBackgroundRecordEndScale = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetBackgroundRecordStartScale(unsigned AValue) {
  if (AValue > 100 || FBackgroundRecordStartScale == AValue) return;
  FBackgroundRecordStartScale = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetInterpolationMode(core::TdxGPInterpolationMode AValue) {
  if (FInterpolationMode == AValue) return;
  FInterpolationMode = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetPitchAngle(double AValue) {
  // A value that is no number is no angle.
  if (!std::isfinite(AValue)) return;
  // Out of range angles are pulled to the nearest end: 200 becomes 180 and -5 becomes 0.
  AValue = std::clamp(AValue, 0.0, 180.0);
  if (FPitchAngle == AValue) return;
  FPitchAngle = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetRadius(unsigned AValue) {
  // A radius of 0 is valid and means that the geometry works the radius out from the room around
  // the cards.
  if (FRadius == AValue) return;
  FRadius = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetRecordCount(int AValue) {
  // Zero and negative counts are refused because GetDeltaAngle divides by the count.
  if (AValue <= 0 || FRecordCount == AValue) return;
  FRecordCount = AValue;
  LayoutChanged();
}

void TcxGridLayoutViewCarouselMode::SetRollAngle(double AValue) {
  if (!std::isfinite(AValue)) return;
  AValue = std::clamp(AValue, 0.0, 360.0);
  if (FRollAngle == AValue) return;
  FRollAngle = AValue;
  LayoutChanged();
}

// The angle between neighbouring cards, in radians. A count of 8 gives an eighth of a turn, 45
// degrees; with fewer records than the count the step stays the same and the ring has a gap.
double TcxGridLayoutViewCarouselMode::GetDeltaAngle() const { return 2 * kCarouselPi / FRecordCount; }

// ---- geometry -------------------------------------------------------------------------------------------

TcxGridLayoutViewCarouselGeometry::TcxGridLayoutViewCarouselGeometry(const TcxGridLayoutViewCarouselMode* AOptions,
                                                                     const TRect& AContentBounds,
                                                                     ui::TSize ARecordSize, int ATopRecordIndex,
                                                                     int ARecordCount, double AOffsetAngle)
    : FOptions(AOptions),
      FContentBounds(AContentBounds),
      FRecordSize(ARecordSize),
      FTopRecordIndex(ATopRecordIndex),
      FRecordCount(ARecordCount),
      FOffsetAngle(AOffsetAngle),
      FDelta(AOptions->GetDeltaAngle()) {
  // The pitch comes first, since CalculateRadius reads FPitch.
  FPitch = CalculatePitchAngle();
  FRadius = CalculateRadius();
}

double TcxGridLayoutViewCarouselGeometry::RollAngle() const { return carouselRadians(FOptions->RollAngle()); }

// The room the cards' centres can move in: the content less one full-size card and one card at the
// end scale. Content of 800 by 600, cards of 200 by 150 and an end scale of 50 percent leave 500
// by 375. Cards larger than the content make it negative, which CalculateRadius turns into a
// radius of 0.
ui::TSize TcxGridLayoutViewCarouselGeometry::AdjustedContentSize() const {
  const double end = FOptions->BackgroundRecordEndScale() / 100.0;
  const int w = FContentBounds.right - FContentBounds.left;
  const int h = FContentBounds.bottom - FContentBounds.top;
  return ui::TSize{static_cast<int>(std::trunc(w - FRecordSize.cx - end * FRecordSize.cx)),
                   static_cast<int>(std::trunc(h - FRecordSize.cy - end * FRecordSize.cy))};
}

// The room as seen along the rolled axes of the ring. The roll is first folded into 0 to 90
// degrees, since a half turn or a mirrored tilt needs the same room: 270 folds to 90, and 120
// folds to 60.
ui::TSize TcxGridLayoutViewCarouselGeometry::RotatedContentSize() const {
  const ui::TSize adjusted = AdjustedContentSize();
  double d = RollAngle();
  if (d > kCarouselPi) d -= kCarouselPi;
  if (d > kCarouselPi / 2) d = kCarouselPi - d;
  return ui::TSize{static_cast<int>(std::trunc(std::cos(d) * adjusted.cx + std::sin(d) * adjusted.cy)),
                   static_cast<int>(std::trunc(std::cos(d) * adjusted.cy - std::sin(d) * adjusted.cx))};
}

// In radians. In automatic mode the tilt is chosen so that the ring's height relates to its width
// as the room's does: for 500 by 375 the arctangent of 500/375 is about 53 degrees, whose cosine
// 0.6 flattens a radius of 250 to 150 vertically.
double TcxGridLayoutViewCarouselGeometry::CalculatePitchAngle() const {
  if (!FOptions->AutoPitchAngle()) return carouselRadians(FOptions->PitchAngle());
  ui::TSize size = RotatedContentSize();
  if (FOptions->Radius() > 0) {
    const int diameter = static_cast<int>(std::min<unsigned>(2 * FOptions->Radius(), 0x7FFFFFFF));
    size.cx = std::min(diameter, size.cx);
    size.cy = std::min(diameter, size.cy);
  }
  // A room of no height would divide by zero; the ring is then seen edge on, at 90 degrees.
  double p = size.cy == 0 ? kCarouselPi / 2 : std::atan(static_cast<double>(size.cx) / size.cy);
  // The option still picks the side: above 90 degrees the automatic angle is mirrored, so that the
  // front card lies below the centre instead of above it.
  if (FOptions->PitchAngle() > 90) p = kCarouselPi - p;
  return p;
}

// A radius set in the options wins. Otherwise it is the largest that keeps the rolled axis inside
// the half room, then cut by the pitch. For a room of 500 by 375, no roll and a pitch cosine of
// 0.6, the first limit is 250, the second 187.5 / 0.6 = 312.5, and 250 stands.
double TcxGridLayoutViewCarouselGeometry::CalculateRadius() const {
  if (FRecordCount <= 0) return 0;
  if (FOptions->Radius() > 0) return FOptions->Radius();
  const ui::TSize adjusted = AdjustedContentSize();
  const double a = adjusted.cx / 2.0, b = adjusted.cy / 2.0;
  const double r = RollAngle();
  double result;
  // Only an exact zero takes this branch. The sine of 180 degrees comes out as a tiny number in
  // doubles, and the last branch copes with it: the huge quotient loses to the other one in the
  // minimum.
  if (std::sin(r) == 0)
    result = a;
  else if (std::cos(r) == 0)
    result = b;
  else
    result = std::min(std::abs(a / std::cos(r)), std::abs(b / std::sin(r)));
  if (std::cos(FPitch) != 0) result = std::min(result, std::abs(std::min(a, b) / std::cos(FPitch)));
  // A card larger than the room leaves no ring to turn.
  return std::max(result, 0.0);
}

// The middle of the content, lowered by half of what a card is taller than it, so that a card
// centred there shows its top edge. Content 100 high and cards 140 high move the centre down by
// 20, and the card starts at the content's top.
TPoint TcxGridLayoutViewCarouselGeometry::ContentCenter() const {
  const int h = FContentBounds.bottom - FContentBounds.top;
  return TPoint{(FContentBounds.left + FContentBounds.right) / 2,
                (FContentBounds.top + FContentBounds.bottom) / 2 + std::max(0, FRecordSize.cy - h) / 2};
}

// A quarter turn is the front, where the top record stands when the offset is 0. Later records
// follow at one step each: with 45 degree steps and no offset, the record after the top one is at
// 135 degrees.
double TcxGridLayoutViewCarouselGeometry::CalculateAngle(int ARecordIndex) const {
  return (ARecordIndex - FTopRecordIndex) * FDelta + kCarouselPi / 2 + FOffsetAngle;
}

namespace {
// The record at the ring's front as it is turned now. The ring's count may be
// the largest int, so the count of steps is taken in 64 bits.
rtl::Int64 carouselFrontRecord(int ATopRecordIndex, double AOffsetAngle, double ADelta) {
  // Whole steps only. With top record 10, steps of 45 degrees and an offset of 100, two steps have
  // passed and record 8 is in front, at 100 degrees. The clamp keeps the conversion to an integer
  // defined.
  const double steps = std::clamp(std::trunc(AOffsetAngle / ADelta), -double(INT_MAX), double(INT_MAX));
  return rtl::Int64{ATopRecordIndex} - static_cast<rtl::Int64>(steps);
}
}  // namespace

// The records that have a card, both ends included. For 8 places around record 10 these are 7 to
// 14, three before and four after; around record 0 the range is cut to 0 to 4. With no records the
// result is 0 and -1, an empty range that loops over it pass by.
void TcxGridLayoutViewCarouselGeometry::CalculateVisibleRecordsBound(int& AFirst, int& ALast) const {
  const rtl::Int64 n = FOptions->RecordCount();
  const rtl::Int64 t = carouselFrontRecord(FTopRecordIndex, FOffsetAngle, FDelta);
  const rtl::Int64 k = (n - 1) / 2;
  AFirst = static_cast<int>(std::clamp<rtl::Int64>(t - k, 0, INT_MAX));
  ALast = static_cast<int>(std::clamp<rtl::Int64>(n + t - 1 - k, -1, FRecordCount - 1));
}

// The value of a background card between the front one (a quarter turn) and the back one (half a
// turn further). AUseScale also applies the options' start and end scales; without it the factor
// is 1 at both ends.
double TcxGridLayoutViewCarouselGeometry::GetInternalInterpolatedValue(double AAngle, bool AUseScale, double AFront,
                                                                      double ABack) const {
  const double fs = AUseScale ? FOptions->BackgroundRecordStartScale() / 100.0 : 1;
  const double bs = AUseScale ? FOptions->BackgroundRecordEndScale() / 100.0 : 1;
  // At the back or beyond, the back value stands unchanged.
  if (AAngle >= 3 * kCarouselPi / 2 || AAngle <= -kCarouselPi / 2) return bs * ABack;
  // Nearer to the front than one step, a card is treated as exactly one step away, so a background
  // card grows no further as it passes the front. GetInterpolatedValue adds the growth for
  // foreground cards.
  if (std::abs(AAngle - kCarouselPi / 2) < FDelta)
    AAngle = AAngle < kCarouselPi / 2 ? kCarouselPi / 2 - FDelta : kCarouselPi / 2 + FDelta;
  const double t = std::abs(AAngle - kCarouselPi / 2) / kCarouselPi;
  // Scale falls evenly, alpha by the fourth root, so cards fade quickly just behind the front. One
  // 45 degree step is t = 0.25: scales of 80 and 40 percent give 0.7, while an alpha going from
  // 255 to 55 is already down to about 113.
  const double factor = AUseScale ? t : std::pow(t, 0.25);
  return fs * AFront + factor * (bs * ABack - fs * AFront);
}

double TcxGridLayoutViewCarouselGeometry::GetInterpolatedValue(double AAngle, bool AUseScale, double AFrontValue,
                                                               double ABackValue, bool AForeground) const {
  // Folds both sides of the ring onto one: a quarter turn for the front, falling to minus a
  // quarter turn at the back, so cards equally far left and right get the same value.
  const double d = kCarouselPi / 2 - std::abs(AAngle - kCarouselPi / 2);
  // A foreground card within a step of the front goes linearly from the background value at one
  // step to the full front value. With 0.7 at one step, it is 0.85 half a step away and 1 at the
  // front.
  if (AForeground && std::abs(d - kCarouselPi / 2) < FDelta) {
    const float u = static_cast<float>(
        GetInternalInterpolatedValue(kCarouselPi / 2 - FDelta, AUseScale, AFrontValue, ABackValue));
    return u + static_cast<float>(d - (kCarouselPi / 2 - FDelta)) * (static_cast<float>(AFrontValue) - u) /
                   static_cast<float>(FDelta);
  }
  return GetInternalInterpolatedValue(d, AUseScale, AFrontValue, ABackValue);
}

double TcxGridLayoutViewCarouselGeometry::Scale(double AAngle, bool AForeground) const {
  return GetInterpolatedValue(AAngle, true, 1, 1, AForeground);
}

int TcxGridLayoutViewCarouselGeometry::Alpha(double AAngle, bool AForeground) const {
  const double value = GetInterpolatedValue(AAngle, false, 255, FOptions->BackgroundRecordAlphaLevel(), AForeground);
  // The painter narrows this to a byte, so it must stay within 0 to 255 whatever the alpha option
  // holds.
  return std::clamp(static_cast<int>(std::trunc(value)), 0, 255);
}

// Places a card by its centre: a point on the circle, flattened by the pitch, turned by the roll
// and moved to the content's centre; then half the scaled size is taken off. A card of 200 by 150
// at scale 0.7 is 140 by 105 and starts 70 left of and 53 above its point. The angle grows from
// the right end through the front to the left end.
TRect TcxGridLayoutViewCarouselGeometry::CalculateBounds(double AAngle, double AScale) const {
  const double p = FPitch, r = RollAngle();
  const int l = static_cast<int>(std::trunc(std::cos(AAngle) * FRadius + 0.5));
  const int t = -static_cast<int>(std::trunc(std::sin(AAngle) * FRadius * std::cos(p) + 0.5));
  const int width = static_cast<int>(std::trunc(FRecordSize.cx * AScale + 0.5));
  const int height = static_cast<int>(std::trunc(FRecordSize.cy * AScale + 0.5));
  const TPoint c = ContentCenter();
  int left = static_cast<int>(std::trunc(c.x + l * std::cos(r) - t * std::sin(r)));
  int top = static_cast<int>(std::trunc(c.y + l * std::sin(r) + t * std::cos(r)));
  left -= static_cast<int>(std::trunc(width / 2.0 + 0.5));
  top -= static_cast<int>(std::trunc(height / 2.0 + 0.5));
  return TRect{left, top, left + width, top + height};
}

// ---- dragging and the kinetic run -----------------------------------------------------------------------

double cxGridCarouselTouchScrollingAngle(const TcxGridLayoutViewCarouselTouchPointData& A,
                                         const TcxGridLayoutViewCarouselTouchPointData& B, double APitchAngle) {
  // The points are taken as directions from the ring's centre, so the angle between them comes
  // from their dot product and the distance from the centre does not matter.
  const double la = std::sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z);
  const double lb = std::sqrt(B.X * B.X + B.Y * B.Y + B.Z * B.Z);
  // A point at the ring's centre has no direction to turn from.
  if (!(la > 0) || !(lb > 0) || !std::isfinite(la) || !std::isfinite(lb)) return 0;
  // Rounding can push the quotient just past 1, for which acos gives no number; the clamp prevents
  // that.
  const double c = std::clamp((A.X * B.X + A.Y * B.Y + A.Z * B.Z) / (la * lb), -1.0, 1.0);
  if (c == 1) return 0;
  // The turn's sign comes from the cross product of the two directions. At a pitch of 90 degrees
  // the ring is seen edge on, and the sideways movement decides instead.
  const int direction = std::abs(std::cos(APitchAngle)) < 1e-7 ? carouselSign(B.X - A.X)
                                                                : carouselSign(A.X * B.Y - A.Y * B.X);
  return std::acos(c) * direction;
}

// A smoothed speed in which each older movement counts half as much as the next one. The first
// point only gives the starting tick. Points at ticks 0, 9 and 18 with angles 0, 0.1 and 0.1 give
// 0.01, then 0.005 + 0.01 = 0.015, and a third of it, 0.005, before the tick conversion.
double cxGridCarouselSpeed(const std::vector<TcxGridCarouselKineticDataPoint>& APoints) {
  if (APoints.size() < 2) return 0;
  double s = 0;
  // The added 1 keeps two points of the same tick from dividing by zero.
  for (size_t i = 1; i < APoints.size(); ++i)
    s = s * 0.5 + APoints[i].Angle / static_cast<double>(APoints[i].Tick - APoints[i - 1].Tick + 1);
  const double result = s / static_cast<double>(APoints.size()) *
                        static_cast<double>(lookandfeel::dxTimeToTickCount(1)) / 1000.0;
  // A speed that is no number would never decay below the end of the run.
  return std::isfinite(result) ? result : 0;
}

// Runs the speed down in slices of 30, keeping 0.8 of it each time, until it is 0.0001 or less. A
// speed of 0.0002 adds 0.006, 0.0048 and 0.00384 and ends after 120 with an angle 0.01464 further
// on. The slice that ends the run counts in the time but not in the angle.
void cxGridCarouselSimulateKinetic(double AVelocity, double AStartAngle, double& AEndAngle, int& ATime) {
  AEndAngle = AStartAngle;
  ATime = 0;
  if (!std::isfinite(AVelocity) || AVelocity == 0) return;
  for (;;) {
    ATime += 30;
    const double step = AVelocity * 30;
    AVelocity *= 0.8;
    if (std::abs(AVelocity) <= 1e-4) break;
    AEndAngle += step;
  }
}

// ---- the cards on the ring ------------------------------------------------------------------------------

namespace {

// Gives null when the view's controller works with another kind of helper, which callers use as
// the test for carousel mode. The static cast requires a view that is a custom layout view.
TcxGridLayoutViewControllerCarouselHelper* carouselHelperOf(grid::TcxCustomGridTableView* AView) {
  auto* view = static_cast<TcxGridCustomLayoutView*>(AView);
  return dynamic_cast<TcxGridLayoutViewControllerCarouselHelper*>(view->Controller()->Helper());
}

// Draws a card into a picture of its own size and that picture, scaled and
// faded, into the card's place on the ring.
class CarouselCardPainter : public grid::TcxCustomGridCellPainter {
  RTL_CLASS(CarouselCardPainter, grid::TcxCustomGridCellPainter)

 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void Paint() override {
    auto* card = static_cast<TcxGridLayoutViewCarouselModeRecordViewInfo*>(ViewInfo());
    const TRect bounds = card->Bounds;
    const TRect target = card->CalculatedBounds();
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top || target.right <= target.left ||
        target.bottom <= target.top)
      return;
    // The helper outlives single cards, so images are kept there by record index and survive a
    // layout that makes the cards anew.
    TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(card->TableView());
    TcxGridLayoutViewCarouselCardImage& kept = helper->CardImage(card->GridRecord()->Index());
    TcxGridLayoutViewCardPictures* pictures = card->GridLayoutView()->CardPictures();
    // The card shows what it showed when its picture was painted: the image
    // stands, and the card is not painted again.
    const bool keepable = pictures->CanKeep(card);
    if (!keepable || !kept.Image || !kept.Look || !pictures->ShowsLook(card, *kept.Look)) {
      // Read before the card paints, kept once the picture and image are made.
      rtl::OwnedPtr<TcxGridLayoutViewCardLook> look;
      if (keepable) look.reset(new TcxGridLayoutViewCardLook(pictures->LookOf(card)));
      // The old look goes before painting starts. Should the painting throw, no look remains to
      // claim that a half-made picture is current.
      kept.Look.reset();
      PaintPicture(card, kept);
      kept.Look = std::move(look);
    } else if (!helper->FrameCanvas()) {
      // As the card's own painting does: its place is no background (on the
      // ring's frame, the ground around all cards already is none).
      card->TableView()->Painter()->ExcludeFromBackground(card->GetBackgroundBounds());
    }
    // One canvas for the ring's whole frame; a card painted on its own makes its own.
    core::TdxGPCanvas* gp = helper->FrameCanvas();
    std::unique_ptr<core::TdxGPCanvas> own;
    if (!gp) {
      own = std::make_unique<core::TdxGPCanvas>(Canvas()->Handle());
      own->SetInterpolationMode(helper->Options()->InterpolationMode());
      own->SetSmoothingMode(core::TdxGPSmoothingMode::smAntiAlias);
      gp = own.get();
    }
    // The image is of the full-size card; drawing it into the target rectangle does the scaling,
    // and the card's alpha does the fading.
    gp->Draw(kept.Image.get(), target, static_cast<std::uint8_t>(card->Alpha()));
  }

 private:
  // Paints the card at full size into its kept picture and makes the scaled
  // drawing's image again when the picture's pixels changed.
  static void PaintPicture(TcxGridLayoutViewCarouselModeRecordViewInfo* card, TcxGridLayoutViewCarouselCardImage& kept) {
    const TRect bounds = card->Bounds;
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // The card's picture is kept between frames: no allocation per card and frame.
    if (!kept.Picture || kept.Picture->Width() != width || kept.Picture->Height() != height)
      kept.Picture.reset(rtl::Create<core::TcxBitmap32>(width, height, true));
    else
      kept.Picture->Clear();
    core::TcxBitmap32& picture = *kept.Picture;
    core::TcxCanvas* canvas = picture.cxCanvas();
    // The card paints as if it stood at the view's origin, its picture's
    // corner: painters round places of the view (halves to even), so a card
    // painted where it stands would make a picture that depends on where it
    // stood when painted, and a kept one on the turns before.
    TcxGridLayoutContainerCloneViewInfo* layout = card->LayoutViewInfo();
    // The layout has an offset of its own that moving the card does not touch, so it is shifted
    // along and its exact old value is kept for the way back.
    const TPoint layoutOffset = layout->Offset();
    card->Offset(-bounds.left, -bounds.top);
    layout->SetOffset(TPoint{layoutOffset.x - bounds.left, layoutOffset.y - bounds.top});
    // While this flag is set, GetPainterClass answers with the ordinary card painter. Without it
    // the Paint call below would come back to this painter without end.
    card->SetIsInternalPainting(true);
    // Puts the card back in its place and clears the flag on leaving, also when the painting
    // throws. The card stands at the origin by then, so moving it by its old corner restores it.
    struct Reset {
      TcxGridLayoutViewCarouselModeRecordViewInfo* Card;
      TcxGridLayoutContainerCloneViewInfo* Layout;
      TPoint LayoutOffset;
      TPoint Place;
      ~Reset() {
        Card->SetIsInternalPainting(false);
        Card->Offset(Place.x, Place.y);
        Layout->SetOffset(LayoutOffset);
      }
    } reset{card, layout, layoutOffset, TPoint{bounds.left, bounds.top}};
    card->Paint(canvas);
    // The image scaled onto the view is made again only when the card's pixels changed.
    const gdi::Surface pixels = gdi::GetDCSurface(canvas->Handle());
    // Starts true only if an image exists and the remembered pixels have the picture's size. When
    // the pixels cannot be reached it is false, and the image is made anew.
    bool same = !pixels.empty() && kept.Image && kept.Shown.size() == static_cast<size_t>(width) * height;
    if (!pixels.empty()) {
      if (kept.Shown.size() != static_cast<size_t>(width) * height) kept.Shown.assign(static_cast<size_t>(width) * height, 0);
      for (int y = 0; y < height && y < pixels.height; ++y) {
        std::uint32_t* shown = kept.Shown.data() + static_cast<size_t>(y) * width;
        const size_t bytes = static_cast<size_t>(std::min(width, pixels.width)) * sizeof(std::uint32_t);
        // Equal rows are skipped. After the first row that differs, the rest are copied without
        // comparing, since the image has to be rebuilt anyway.
        if (same && std::memcmp(shown, pixels.row(y), bytes) == 0) continue;
        same = false;
        std::memcpy(shown, pixels.row(y), bytes);
      }
    }
    if (!same) kept.Image.reset(core::TdxGPImage::CreateFromBitmap(&picture));
  }
};

}  // namespace

// Shifts an already laid out card by the distance to its new corner instead of calculating it
// again. The calculation position is set even when the distance is zero.
void TcxGridLayoutViewCarouselModeRecordViewInfo::MoveTo(const TPoint& APosition) {
  const int dx = APosition.x - Bounds.left, dy = APosition.y - Bounds.top;
  SetCalculationPosition(APosition);
  if (dx == 0 && dy == 0) return;
  LayoutRecordsViewInfo()->ForgetHitTest();
  // The card's own rectangles and its layout, which stands at an offset of its own.
  Offset(dx, dy);
  TcxGridLayoutContainerCloneViewInfo* layout = LayoutViewInfo();
  const TPoint offset = layout->Offset();
  layout->SetOffset(TPoint{offset.x + dx, offset.y + dy});
}

// True for one card at most: the top record's, and only while the offset is exactly 0. Live
// painting, the cells, the editor and the focus frame hang on it, so a leftover offset, however
// small, would keep them all off.
bool TcxGridLayoutViewCarouselModeRecordViewInfo::IsFrontAtRest() {
  TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(TableView());
  return helper && helper->OffsetAngle() == 0 && GridRecord() &&
         GridRecord()->Index() == helper->Controller()->TopRecordIndex();
}

TRect TcxGridLayoutViewCarouselModeRecordViewInfo::GetBackgroundBounds() {
  // A card drawn scaled covers only its place on the ring; the rest of its
  // full-size bounds is the view's background.
  if (IsFrontAtRest() || FCalculatedBounds.right <= FCalculatedBounds.left ||
      FCalculatedBounds.bottom <= FCalculatedBounds.top)
    return TcxGridLayoutViewRecordViewInfo::GetBackgroundBounds();
  return FCalculatedBounds;
}

// The ordinary painter draws the card at full size, either live at the front or into its own
// picture. The rest of the time the ring's painter scales the kept image.
grid::TcxGridCellPainterClass TcxGridLayoutViewCarouselModeRecordViewInfo::GetPainterClass() {
  if (FIsInternalPainting || IsFrontAtRest()) return TcxGridLayoutViewRecordViewInfo::GetPainterClass();
  return &grid::MakeGridCellPainter<CarouselCardPainter>;
}

grid::TcxCustomGridHitTest* TcxGridLayoutViewCarouselModeRecordViewInfo::GetHitTest(const TPoint& P) {
  const TRect& r = FCalculatedBounds;
  // The test uses the place on the ring, not the full-size bounds, with the right and bottom edges
  // outside. Before a card has been placed this rectangle is empty and nothing hits it.
  if (P.x < r.left || P.x >= r.right || P.y < r.top || P.y >= r.bottom) return nullptr;
  if (IsFrontAtRest()) return TcxGridLayoutViewRecordViewInfo::GetHitTest(P);
  // A card behind reacts only as a whole record.
  return grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

// ---- the front card's cells and its editor ----

TcxGridLayoutViewCarouselModeDataCellViewInfo::TcxGridLayoutViewCarouselModeDataCellViewInfo(
    TcxGridLayoutViewCarouselModeRecordViewInfo* ACard, grid::TcxCustomGridTableItem* AItem)
    : grid::TcxGridTableDataCellViewInfo(ACard, AItem), FCard(ACard) {}

// An empty rectangle leaves no room for an editor, so a card that is turning or stands behind
// shows none.
TRect TcxGridLayoutViewCarouselModeDataCellViewInfo::GetEditViewDataBounds() {
  return FCard->IsFrontAtRest() ? Bounds : TRect{};
}

TcxGridLayoutViewCarouselModeRecordViewInfo::~TcxGridLayoutViewCarouselModeRecordViewInfo() = default;

bool TcxGridLayoutViewCarouselModeRecordViewInfo::CanKeepThroughRelayout() {
  // The exact class is asked for, since KeepThroughRelayout resets just the fields known here; a
  // descendant's own state would be carried over unnoticed.
  return ClassType() == &TcxGridLayoutViewCarouselModeRecordViewInfo::classInfo() &&
         dynamic_cast<TcxGridLayoutViewCarouselModeRecordsViewInfo*>(RecordsViewInfo()) != nullptr;
}

void TcxGridLayoutViewCarouselModeRecordViewInfo::MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) {
  TcxGridLayoutViewRecordViewInfo::MoveToRecords(ARecordsViewInfo);
  // Cells are made on demand by GetCellViewInfoByItem, so dropping them costs no more than making
  // them again under the new owner.
  FCells.clear();
}

void TcxGridLayoutViewCarouselModeRecordViewInfo::KeepThroughRelayout() {
  TcxGridLayoutViewRecordViewInfo::KeepThroughRelayout();
  // The ring's state goes back to that of a new card. Until the next placing, the empty ring
  // rectangle makes GetBackgroundBounds answer with the full bounds.
  FCells.clear();
  FAlpha = 255;
  FAngle = 0;
  FCalculatedBounds = TRect{};
  FIsInternalPainting = false;
}

void TcxGridLayoutViewViewInfo::Calculate() {
  // Noted before the calculation, so that records made anew while it runs leave the numbers
  // different and KeepsCardsThroughLayout refuses to keep the cards.
  FLaidOutRecordsGeneration = TableView()->ViewData()->RecordsGeneration();
  TcxGridCustomLayoutViewViewInfo::Calculate();
}

bool TcxGridLayoutViewViewInfo::KeepsCardsThroughLayout() {
  // The cards' records are still made (none freed since the layout) and
  // the ring shows them at the same places: a record's card is its own.
  auto* ring = dynamic_cast<TcxGridLayoutViewCarouselModeRecordsViewInfo*>(LayoutRecordsViewInfo());
  return ring && FLaidOutRecordsGeneration == TableView()->ViewData()->RecordsGeneration() &&
         ring->PlacesTheSameRecords();
}

grid::TcxGridTableDataCellViewInfo* TcxGridLayoutViewCarouselModeRecordViewInfo::GetCellViewInfoByItem(
    grid::TcxCustomGridTableItem* AItem) {
  // Cells exist for the front card at rest alone; elsewhere an item has no cell, and through that
  // no editor.
  if (!AItem || !Calculated() || !IsFrontAtRest()) return nullptr;
  for (const TcxGridLayoutViewCardText& text : CardTexts()) {
    if (text.Item != AItem) continue;
    const TRect& r = text.ValueBounds;
    // A value without any room on the card gets no cell.
    if (r.right <= r.left || r.bottom <= r.top) return nullptr;
    TcxGridLayoutViewCarouselModeDataCellViewInfo* cell = nullptr;
    for (const auto& kept : FCells)
      if (kept->Item() == AItem) cell = kept.get();
    // The card owns the cell and reuses it on later calls. FCells holds pointers, so adding to it
    // does not move cells handed out before.
    if (!cell) {
      FCells.emplace_back(rtl::Create<TcxGridLayoutViewCarouselModeDataCellViewInfo>(this, AItem));
      cell = FCells.back().get();
    }
    const TRect& b = cell->Bounds;
    // Calculated again only when the value has moved or changed size since the last call.
    if (b.left != r.left || b.top != r.top || b.right != r.right || b.bottom != r.bottom)
      cell->Calculate(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return cell;
  }
  return nullptr;
}

bool TcxGridLayoutViewCarouselModeRecordViewInfo::HasFocusRect() {
  return IsFrontAtRest() && TcxGridLayoutViewRecordViewInfo::HasFocusRect();
}

bool TcxGridLayoutViewCarouselModeRecordViewInfo::MouseDown(grid::TcxCustomGridHitTest* AHitTest,
                                                            ui::TMouseButton AButton, ui::TShiftState AShift) {
  // The press may lay the view out anew and free this card: what the editor
  // needs is taken first.
  grid::TcxCustomGridTableItem* item = nullptr;
  grid::TcxCustomGridTableController* controller = TableView()->Controller();
  if (AButton == ui::TMouseButton::mbLeft && !AShift.contains(ui::ssDouble) && AHitTest &&
      AHitTest->HitTestCode() == htLayoutViewItem && IsFrontAtRest() && GridRecord() && GridRecord()->Focused()) {
    item = static_cast<grid::TcxGridRecordCellHitTest*>(AHitTest)->Item;
    // The item must have had the focus before the press. A first click thus just moves the focus,
    // and a second click on the same item opens the editor.
    if (item && controller->FocusedItem() != item) item = nullptr;
  }
  // Copied now, since the hit test may be gone after the inherited call.
  const TPoint pos = AHitTest ? AHitTest->Pos : TPoint{};
  const bool result = TcxGridLayoutViewRecordViewInfo::MouseDown(AHitTest, AButton, AShift);
  // Checked again because the press may have moved the focus or started an edit itself. From here
  // on just locals are used and no member of the card, which may no longer exist.
  if (item && controller->FocusedItem() == item && !controller->IsEditing())
    controller->EditingController()->ShowEdit(item, AShift, pos.x, pos.y);
  return result;
}

TRect TcxGridLayoutViewViewInfo::GetScrollableAreaBoundsForEdit() {
  auto* ring = dynamic_cast<TcxGridLayoutViewCarouselModeRecordsViewInfo*>(LayoutRecordsViewInfo());
  if (!ring) {
    // The cards' room: a value cut off by its edge takes no editor.
    if (TcxGridCustomLayoutRecordsViewInfo* records = LayoutRecordsViewInfo()) return records->Bounds();
    return TcxGridCustomLayoutViewViewInfo::GetScrollableAreaBoundsForEdit();
  }
  // On the ring this is the front card's full-size rectangle. While the ring turns no card is at
  // rest, and the empty result leaves an editor no room.
  for (TcxGridLayoutViewCarouselModeRecordViewInfo* card : ring->SortedCards())
    if (card->IsFrontAtRest()) return card->Bounds;
  return TRect{};
}

bool TcxGridLayoutViewItem::CanEdit() {
  // An item without a cell, such as one on a turning ring, has no place for an editor.
  return grid::TcxCustomGridTableItem::CanEdit() && FocusedCellViewInfo() != nullptr;
}

// The cards in painting order, the farthest from the front first. The distance is cut to whole
// degrees, and cards of equal distance keep their record order because the sort is stable. Hit
// testing walks the same list backwards.
std::vector<TcxGridLayoutViewCarouselModeRecordViewInfo*> TcxGridLayoutViewCarouselModeRecordsViewInfo::SortedCards() {
  std::vector<TcxGridLayoutViewCarouselModeRecordViewInfo*> result;
  for (int i = 0; i < PartVisibleCount() && i < Count(); ++i)
    if (auto* card = dynamic_cast<TcxGridLayoutViewCarouselModeRecordViewInfo*>(LayoutItems(i)))
      if (card->Calculated()) result.push_back(card);
  auto distance = [](TcxGridLayoutViewCarouselModeRecordViewInfo* A) {
    return static_cast<int>(std::trunc(std::abs(A->Angle() - kCarouselPi / 2) * 180 / kCarouselPi));
  };
  // A ring of more cards than degrees puts the front card's neighbours within
  // its degree: the front card at rest still comes last, drawn over them and
  // hit before them.
  TcxGridLayoutViewCarouselModeRecordViewInfo* front = nullptr;
  for (TcxGridLayoutViewCarouselModeRecordViewInfo* card : result)
    if (card->IsFrontAtRest()) front = card;
  std::stable_sort(result.begin(), result.end(), [&](auto* A, auto* B) {
    const int a = distance(A), b = distance(B);
    // The second test holds only for the front card against another one, so it never claims both
    // orders for a pair, as the sort requires.
    return a != b ? a > b : B == front && A != front;
  });
  return result;
}

void TcxGridLayoutViewCarouselModeRecordsViewInfo::PaintRing(core::TcxCanvas* ACanvas) {
  const std::vector<TcxGridLayoutViewCarouselModeRecordViewInfo*> cards = SortedCards();
  if (TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(LayoutView())) {
    // These start values stay when no card has a record; KeepRingCardImages sees first above last
    // and drops every image.
    int first = INT_MAX, last = -1;
    for (TcxGridLayoutViewCarouselModeRecordViewInfo* card : cards)
      if (card->GridRecord()) {
        first = std::min(first, card->GridRecord()->Index());
        last = std::max(last, card->GridRecord()->Index());
      }
    helper->KeepRingCardImages(first, last);
    // The cards behind do not draw from the view's card pictures: those of
    // records gone from view (the last mode's cards) go once the ring paints.
    TcxGridLayoutViewCardPictures* pictures = static_cast<TcxGridLayoutView*>(LayoutView())->CardPictures();
    // Dropping is worth its walk only when there are more pictures than cards on the ring.
    if (pictures->Count() > static_cast<int>(cards.size())) pictures->DropOffView();
  }
  // Cards drawn faded show the ground beneath them, so it goes under them
  // first, which then is no background for the painter. The ground is the
  // whole records area in one rectangle: filled in whole rows, it costs less
  // than the ring's ground and then the frame of background round it with a
  // notch for the front card, which paints over its own place anyway.
  TRect ground = Bounds();
  for (TcxGridLayoutViewCarouselModeRecordViewInfo* card : cards) {
    if (!card->IsFrontAtRest()) ground = carouselJoin(ground, card->CalculatedBounds());
  }
  if (ground.right > ground.left && ground.bottom > ground.top) {
    grid::TcxCustomGridViewInfo* info = GridViewInfo();
    if (ui::TBitmap* bitmap = info->GetBackgroundBitmap()) {
      ACanvas->SaveClipRegion();
      // The bitmap is laid from the whole view's bounds and clipped to the ground, so its pattern
      // meets that of the background around it.
      ACanvas->IntersectClipRect(ground);
      ACanvas->FillRect(info->Bounds, bitmap);
      ACanvas->RestoreClipRegion();
    } else {
      ACanvas->FillRect(ground, info->GetBackgroundColor());
    }
    GridView()->Painter()->ExcludeFromBackground(ground);
  }
  // The scaled cards of a frame draw through one GDI+ canvas; the front card
  // at rest paints live, after it is gone.
  TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(LayoutView());
  std::unique_ptr<core::TdxGPCanvas> gp;
  // Declared after the canvas and therefore destroyed before it: the helper forgets the pointer
  // before the canvas is freed, also when a card's painting throws.
  struct Reset {
    TcxGridLayoutViewControllerCarouselHelper* Helper;
    ~Reset() {
      if (Helper) Helper->SetFrameCanvas(nullptr);
    }
  } reset{helper};
  for (TcxGridLayoutViewCarouselModeRecordViewInfo* card : cards) {
    if (helper && card->IsFrontAtRest()) {
      // The helper lets go of the canvas before it is freed, so the front card's painting cannot
      // find a dead one. The front card comes last in the order, so normally no second canvas is
      // needed.
      helper->SetFrameCanvas(nullptr);
      gp.reset();
    } else if (helper && !gp) {
      gp = std::make_unique<core::TdxGPCanvas>(ACanvas->Handle());
      gp->SetInterpolationMode(helper->Options()->InterpolationMode());
      gp->SetSmoothingMode(core::TdxGPSmoothingMode::smAntiAlias);
      helper->SetFrameCanvas(gp.get());
    }
    card->Paint(ACanvas);
  }
}

// The area the cards cover, used to find what to repaint. Cards count with their place on the
// ring; one that is or was painted live also counts with its full-size bounds, which may be
// larger. An index of -1 adds no such card.
TRect TcxGridLayoutViewCarouselModeRecordsViewInfo::CardsArea(int ALiveRecordIndex) {
  TRect result{};
  auto add = [&result](const TRect& R) { result = carouselJoin(result, R); };
  for (int i = 0; i < PartVisibleCount() && i < Count(); ++i) {
    auto* card = dynamic_cast<TcxGridLayoutViewCarouselModeRecordViewInfo*>(LayoutItems(i));
    if (!card || !card->Calculated()) continue;
    add(card->CalculatedBounds());
    const int record = card->GridRecord() ? card->GridRecord()->Index() : -1;
    if (record >= 0 && (record == ALiveRecordIndex || record == FRestingTopRecordIndex)) add(card->Bounds);
  }
  return result;
}

grid::TcxCustomGridHitTest* TcxGridLayoutViewCarouselModeRecordsViewInfo::FindHitTest(const TPoint& P) {
  std::vector<TcxGridLayoutViewCarouselModeRecordViewInfo*> cards = SortedCards();
  // Reverse painting order: where cards overlap, the one drawn on top answers first.
  for (auto it = cards.rbegin(); it != cards.rend(); ++it)
    if (grid::TcxCustomGridHitTest* hit = (*it)->GetHitTest(P)) return hit;
  return nullptr;
}

namespace {
TcxGridCustomLayoutRecordsViewInfoBasedCalculator* carouselMakeCalculator(TcxGridCustomLayoutRecordsViewInfo* A) {
  return rtl::Create<TcxGridLayoutViewInfoCarouselModeCalculator>(A);
}
}  // namespace

// This choice brings the ring's placing into the ordinary layout pass.
TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass TcxGridLayoutViewCarouselModeRecordsViewInfo::GetCalculatorClass() {
  return &carouselMakeCalculator;
}

// The cards must be of this class: the placing, sorting and moving code casts to it and passes
// over anything else.
grid::TcxGridRecordViewInfoClass TcxGridLayoutViewCarouselModeRecordsViewInfo::GetItemViewInfoClass() {
  return [](grid::TcxCustomGridRecordsViewInfo* A, grid::TcxCustomGridRecord* R) -> grid::TcxCustomGridRecordViewInfo* {
    return rtl::Create<TcxGridLayoutViewCarouselModeRecordViewInfo>(A, R);
  };
}

grid::TcxGridRecordsViewInfoClass cxGridLayoutViewCarouselRecordsViewInfoClass() {
  return [](grid::TcxCustomGridTableViewInfo* A) -> grid::TcxCustomGridRecordsViewInfo* {
    return rtl::Create<TcxGridLayoutViewCarouselModeRecordsViewInfo>(A);
  };
}

// The first record that has a card, or -1 without a carousel or without records. It uses the same
// front record and half count as CalculateVisibleRecordsBound and must stay in step with it: for 8
// places around record 10 both give 7.
int cxGridLayoutViewCarouselFirstRecordIndex(TcxGridLayoutView* AView) {
  TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(AView);
  if (!helper || AView->ViewData()->RecordCount() == 0) return -1;
  TcxGridLayoutViewCarouselMode* options = helper->Options();
  const rtl::Int64 t =
      carouselFrontRecord(helper->Controller()->TopRecordIndex(), helper->OffsetAngle(), options->GetDeltaAngle());
  return static_cast<int>(std::clamp<rtl::Int64>(t - (options->RecordCount() - 1) / 2, 0,
                                                  AView->ViewData()->RecordCount() - 1));
}

namespace {
// Where a record's card stands on the ring as it is turned now.
struct CarouselPlace {
  double Angle;
  int Alpha;
  TRect Bounds;
};

// Both the full layout and MoveCards place cards through this function, so a moved ring looks just
// like one laid out anew.
CarouselPlace carouselPlaceOf(const TcxGridLayoutViewCarouselGeometry& ARing,
                              TcxGridLayoutViewControllerCarouselHelper* AHelper, int ARecordIndex) {
  const double angle = ARing.CalculateAngle(ARecordIndex);
  const bool foreground = AHelper->IsForegroundRecord(ARecordIndex);
  return CarouselPlace{angle, ARing.Alpha(angle, foreground), ARing.CalculateBounds(angle, ARing.Scale(angle, foreground))};
}
}  // namespace

void TcxGridLayoutViewInfoCarouselModeCalculator::DoCalculate(const TRect&) {
  TcxGridCustomLayoutRecordsViewInfo* records = RecordsViewInfo();
  auto* view = static_cast<TcxGridLayoutView*>(records->LayoutView());
  TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(view);
  if (!helper || !records->GridViewInfo()->CalculateDown() || records->MaxCount() == 0) return;
  const TcxGridLayoutViewCarouselGeometry ring = helper->Geometry();
  int first = 0, last = -1;
  ring.CalculateVisibleRecordsBound(first, last);
  const int firstIndex = records->GridViewInfo()->GetFirstRecordIndex();
  int placed = 0;
  // Cards are numbered from the view's first record, so a record before it has no card. With the
  // first record at 7, record 9 is card 2.
  for (int record = std::max(first, firstIndex); record <= last; ++record) {
    const int index = record - firstIndex;
    if (index >= records->MaxCount()) break;
    const CarouselPlace place = carouselPlaceOf(ring, helper, record);
    TcxGridCustomLayoutRecordViewInfo* item = PlaceRecord(index, 0, index, place.Bounds.left, place.Bounds.top);
    if (auto* card = dynamic_cast<TcxGridLayoutViewCarouselModeRecordViewInfo*>(item))
      card->SetCarouselPlace(place.Angle, place.Alpha, place.Bounds);
    placed = index + 1;
  }
  SetVisibleCounts(placed > 0 ? 1 : 0, placed);
  if (auto* ring = dynamic_cast<TcxGridLayoutViewCarouselModeRecordsViewInfo*>(records)) {
    // The top record while the ring rests, -1 while it turns. CardsArea reads it to count the live
    // card at full size.
    ring->SetRestingTopRecordIndex(helper->OffsetAngle() == 0 ? view->Controller()->TopRecordIndex() : -1);
    // Remembered so that a later turn can tell whether the same records are still on the ring and
    // may just be moved.
    ring->SetPlacedRecords(first, last, firstIndex);
  }
}

void TcxGridLayoutViewCarouselModeRecordsViewInfo::MainCalculate() {
  // Cleared first: if the calculation ends before any cards are placed, the marks of the layout
  // before it must not pass for current.
  FCardsPlaced = false;
  TcxGridLayoutViewRecordsViewInfo::MainCalculate();
}

void TcxGridLayoutViewCarouselModeRecordsViewInfo::SetPlacedRecords(int AFirst, int ALast, int AFirstIndex) {
  FCardsPlaced = true;
  FPlacedFirst = AFirst;
  FPlacedLast = ALast;
  FPlacedFirstIndex = AFirstIndex;
}

// Compares the records the ring would show now with those of the last placing. Turning within the
// same step changes angles but not this range, so the cards can stay.
bool TcxGridLayoutViewCarouselModeRecordsViewInfo::PlacesTheSameRecords() {
  TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(LayoutView());
  if (!FCardsPlaced || !helper) return false;
  int first = 0, last = -1;
  helper->Geometry().CalculateVisibleRecordsBound(first, last);
  return first == FPlacedFirst && last == FPlacedLast && GridViewInfo()->GetFirstRecordIndex() == FPlacedFirstIndex;
}

// The cheap step of a turn: moves and rescales the cards without laying out their contents. False
// means nothing was moved and the caller has to calculate the records in full.
bool TcxGridLayoutViewCarouselModeRecordsViewInfo::MoveCards() {
  TcxGridLayoutViewControllerCarouselHelper* helper = carouselHelperOf(LayoutView());
  // At rest the front card is painted live with its parts: it is laid out whole.
  if (!FCardsPlaced || !helper || helper->OffsetAngle() == 0 || !GridViewInfo()->CalculateDown()) return false;
  const TcxGridLayoutViewCarouselGeometry ring = helper->Geometry();
  int first = 0, last = -1;
  ring.CalculateVisibleRecordsBound(first, last);
  const int firstIndex = GridViewInfo()->GetFirstRecordIndex();
  if (first != FPlacedFirst || last != FPlacedLast || firstIndex != FPlacedFirstIndex) return false;
  // Every card is looked at before any moves: one that cannot leaves all where they were.
  std::vector<TcxGridLayoutViewCarouselModeRecordViewInfo*> cards;
  for (int record = std::max(first, firstIndex); record <= last; ++record) {
    const int index = record - firstIndex;
    if (index >= MaxCount()) break;
    if (index >= Count()) return false;
    auto* card = dynamic_cast<TcxGridLayoutViewCarouselModeRecordViewInfo*>(LayoutItems(index));
    // A card made for another record shows other values, so moving it would not be enough.
    if (!card || !card->Calculated() || !card->GridRecord() || card->GridRecord()->Index() != record) return false;
    // What a card keeps from its layout besides its place: its selection and expansion.
    if (card->Selected() != card->TableView()->DrawRecordSelected(card->GridRecord()) ||
        card->Expanded() != card->GridRecord()->GetExpanded())
      return false;
    cards.push_back(card);
  }
  for (TcxGridLayoutViewCarouselModeRecordViewInfo* card : cards) {
    const CarouselPlace place = carouselPlaceOf(ring, helper, card->GridRecord()->Index());
    card->MoveTo(TPoint{place.Bounds.left, place.Bounds.top});
    card->SetCarouselPlace(place.Angle, place.Alpha, place.Bounds);
  }
  // Only a turning ring gets here, so no card is painted live.
  SetRestingTopRecordIndex(-1);
  return true;
}

// ---- the helper -----------------------------------------------------------------------------------------

TcxGridLayoutViewControllerCarouselHelper::~TcxGridLayoutViewControllerCarouselHelper() { StopAnimation(); }

TcxGridLayoutViewCarouselMode* TcxGridLayoutViewControllerCarouselHelper::Options() const {
  return GridLayoutView()->OptionsView()->CarouselMode();
}

int TcxGridLayoutViewControllerCarouselHelper::GetPageRecordCount(int) {
  // A page is half the ring, halves rounded up: 8 places give 4, 7 give 4, and 1 gives 1, so a
  // page step is never zero.
  return static_cast<int>(std::trunc(Options()->RecordCount() / 2.0 + 0.5));
}

// Built on each call from the present options, content and angle and not kept, so there is nothing
// to bring up to date. Callers that need several answers for the same moment hold on to one copy.
TcxGridLayoutViewCarouselGeometry TcxGridLayoutViewControllerCarouselHelper::Geometry() {
  TcxGridLayoutView* view = GridLayoutView();
  TcxGridCustomLayoutViewViewInfo* info = view->LayoutViewInfo();
  const TRect content = info && info->LayoutRecordsViewInfo() ? info->LayoutRecordsViewInfo()->ContentBounds()
                                                              : TRect{};
  const int recordCount = view->ViewData()->RecordCount();
  ui::TSize size{};
  if (recordCount > 0) {
    // The card of the first record on the ring gives the size.
    TcxGridCustomLayoutRecordsViewInfo* records = info ? info->LayoutRecordsViewInfo() : nullptr;
    TcxGridCustomLayoutRecordViewInfo* first = records && records->MaxCount() > 0 ? records->LayoutItems(0) : nullptr;
    if (first) {
      size = ui::TSize{first->RecordWidth(), first->RecordHeight()};
    } else {
      // Before any card exists the size is worked out from the template: 180 by 120 with a border
      // of 1 and a caption of 20 makes 182 by 142.
      const int border = view->OptionsView()->RecordBorderWidth();
      const ui::TSize templateSize = view->Container()->TemplateSize();
      size = ui::TSize{templateSize.cx + 2 * border, templateSize.cy + 2 * border + view->GetRecordCaptionHeight()};
    }
  }
  return TcxGridLayoutViewCarouselGeometry(Options(), content, size, Controller()->TopRecordIndex(), recordCount,
                                           FOffsetAngle);
}

// Time for a turn by the given angle. Up to one step it is proportional, beyond that each further
// step adds a quarter, and twice the interval is the limit. With an interval of 300, half a step
// takes 150, three steps 450, and five or more 600.
int TcxGridLayoutViewControllerCarouselHelper::CalculateAnimationInterval(double AAngle) {
  const double delta = Options()->GetDeltaAngle();
  const double interval = Options()->AnimationInterval();
  const double a = std::abs(AAngle);
  if (!std::isfinite(a)) return static_cast<int>(2 * interval);
  double result = interval;  // one step exactly
  if (a < delta)
    result = std::trunc(a * interval / delta);
  else if (a > delta)
    result = interval + std::trunc((a / delta - 1) * interval / 4);
  return static_cast<int>(std::min(2 * interval, result));
}

void TcxGridLayoutViewControllerCarouselHelper::OffsetRecords(int ADelta) {
  // The helper's own changes of the top record come by here too; the flag keeps them from starting
  // a second animation.
  if (ADelta == 0 || FOwnTopRecordIndexChange) return;
  const int top = Controller()->TopRecordIndex();
  // The top record has already changed, so the turn may start no further back than the records
  // reach. At record 5 of 20 a change of 8 is cut to 5, and the turn starts from record 0.
  ADelta = std::clamp(ADelta, top - Controller()->ViewData()->RecordCount(), top);
  StartCarouselAnimation(ADelta);
}

void TcxGridLayoutViewControllerCarouselHelper::TopRecordIndexChanged() {
  const int top = Controller()->TopRecordIndex();
  const int delta = top - FLastTopRecordIndex;
  // Brought up to date before the turn starts and also for the helper's own changes, so the next
  // difference is measured from here.
  FLastTopRecordIndex = top;
  OffsetRecords(delta);
}

void TcxGridLayoutViewControllerCarouselHelper::StartCarouselAnimation(int ADelta) {
  HideEditor();
  // Turns the ring back by as much as the top record moved, so the first frame shows what stood
  // there before. From record 10 to 11 with 45 degree steps the offset becomes 45, which leaves
  // record 10 in front. The rest of a running turn is added, so a new one goes on without a jump.
  const double angle = Options()->GetDeltaAngle() * ADelta + FOffsetAngle;
  const int interval = CalculateAnimationInterval(angle);
  FOffsetAngle = angle;
  // The card that was in front stays a foreground card and shrinks smoothly as it leaves. During a
  // running turn the record where that turn began is kept.
  if (!IsAnimating()) FPrevStartRecordIndex = Controller()->TopRecordIndex() - ADelta;
  StartAnimation(lookandfeel::ateTanh, interval, -angle);
}

void TcxGridLayoutViewControllerCarouselHelper::StopAnimation() {
  if (!FAnimationTransition) return;
  TcxGridCarouselModeAnimationTransition* transition = FAnimationTransition;
  transition->Stop();
  // Cleared before the transition is freed: its destructor then sees that it is no longer the
  // current one and does not bring the ring to rest. The offset stays where the stop left it.
  FAnimationTransition = nullptr;
  transition->Free();
}

void TcxGridLayoutViewControllerCarouselHelper::StartAnimation(lookandfeel::TdxAnimationTransitionEffect AEffect,
                                                               int ATime, double AAngle) {
  StopAnimation();
  // The transition reads the present offset as its start, so callers set FOffsetAngle first and
  // pass the angle still to go.
  FAnimationTransition = rtl::Create<TcxGridCarouselModeAnimationTransition>(this, ATime, AEffect, AAngle);
  FAnimationTransition->Resume();
}

void TcxGridLayoutViewControllerCarouselHelper::SetTopRecordIndex(int AValue) {
  // Clears the flag on leaving, even if the controller throws; a flag left set would silence later
  // turns.
  struct Own {
    bool& Ref;
    ~Own() { Ref = false; }
  } own{FOwnTopRecordIndexChange};
  FOwnTopRecordIndexChange = true;
  Controller()->SetTopRecordIndex(AValue);
  // Read back, since the controller may settle on another index than the one asked for.
  FLastTopRecordIndex = Controller()->TopRecordIndex();
}

void TcxGridLayoutViewControllerCarouselHelper::SetOffsetAngle(double AValue) {
  if (AValue == FOffsetAngle || !std::isfinite(AValue)) return;
  const double delta = Options()->GetDeltaAngle();
  // The whole steps in the new angle. While an animation runs they serve only the limit check
  // below, and the top record stays as it is.
  int n = static_cast<int>(std::trunc(AValue / delta));
  // In a drag the nearest record becomes the top one. With 45 degree steps an angle of 30 is past
  // the half, so n is 1, the offset becomes -15 and record 10 gives way to 9. Record 9 stands at
  // 75 degrees both before and after, so no card jumps.
  if (!IsAnimating() && std::abs(AValue - n * delta) > delta / 2) n += carouselSign(AValue);
  const int top = Controller()->TopRecordIndex();
  // The ring does not turn past the first or the last record.
  if (top - n < 0 || top - n >= Controller()->ViewData()->RecordCount()) return;
  if (AValue != 0) HideEditor();
  // The card painted live before this step: the front one, when the ring was at rest.
  const int liveRecord = FOffsetAngle == 0 ? top : -1;
  FOffsetAngle = AValue;
  if (!IsAnimating() && n != 0) {
    FOffsetAngle = AValue - n * delta;
    SetTopRecordIndex(top - n);
  }
  if (!IsAnimating()) UpdatePrevStartRecordIndex();
  // A changed top record asks for a layout of the whole view; otherwise the card that was live is
  // named, so that its full-size place is repainted too.
  Refresh(Controller()->TopRecordIndex() == top ? liveRecord : kCarouselLayoutWhole);
}

TcxGridLayoutViewCarouselCardImage::TcxGridLayoutViewCarouselCardImage() = default;
TcxGridLayoutViewCarouselCardImage::TcxGridLayoutViewCarouselCardImage(TcxGridLayoutViewCarouselCardImage&&) noexcept =
    default;
TcxGridLayoutViewCarouselCardImage& TcxGridLayoutViewCarouselCardImage::operator=(
    TcxGridLayoutViewCarouselCardImage&&) noexcept = default;
TcxGridLayoutViewCarouselCardImage::~TcxGridLayoutViewCarouselCardImage() = default;

// Drops the images outside the range, both ends included. Erasing gives the next iterator, so the
// walk goes on safely.
void TcxGridLayoutViewControllerCarouselHelper::KeepCardImages(int AFirst, int ALast) {
  for (auto it = FCardImages.begin(); it != FCardImages.end();)
    it = it->first < AFirst || it->first > ALast ? FCardImages.erase(it) : std::next(it);
}

// One record more on each side is kept, so a card that leaves the ring and comes back as it turns
// to and fro is not painted again.
void TcxGridLayoutViewControllerCarouselHelper::KeepRingCardImages(int AFirst, int ALast) {
  // No record on the ring: no image stays.
  if (AFirst > ALast)
    KeepCardImages(1, 0);
  else
    KeepCardImages(AFirst - 1, ALast + 1);
}

void TcxGridLayoutViewControllerCarouselHelper::HideEditor() {
  grid::TcxGridEditingController* editing = Controller()->EditingController();
  if (editing && editing->GetIsEditing()) editing->HideEdit(true);
}

// ALiveRecordIndex names the record whose card was painted live before the change, or -1 for none;
// kCarouselLayoutWhole asks for a full layout.
void TcxGridLayoutViewControllerCarouselHelper::Refresh(int ALiveRecordIndex) {
  TcxGridLayoutView* view = GridLayoutView();
  grid::TcxGridSite* site = view->Site();
  TcxGridCustomLayoutViewViewInfo* info = view->LayoutViewInfo();
  auto* ring = info ? dynamic_cast<TcxGridLayoutViewCarouselModeRecordsViewInfo*>(info->LayoutRecordsViewInfo())
                    : nullptr;
  grid::TcxCustomGrid* grid = view->Control();
  grid::TcxGridEditingController* editing = Controller()->EditingController();
  // The cards' places, scales and alphas follow the angle: the records are
  // calculated again where they are and the view is painted again where the
  // cards stood and now stand. The whole view is laid out when the top record
  // moved, when changes wait in the grid or while something else calculates.
  const bool inPlace = ALiveRecordIndex != kCarouselLayoutWhole && ring && site && site->HandleAllocated() && grid &&
                       !grid->UpdateLocked() && !grid->IsDestroyingGrid() && view->Changeable() &&
                       !view->IsLoading() && !info->IsCalculating() && !(editing && editing->GetIsEditing());
  if (!inPlace) {
    view->LayoutChanged();
    // Paints now instead of waiting for the next paint message, so each step of a turn is seen.
    if (site) site->Update();
    return;
  }
  // Taken before the cards move: their old places have to be repainted as well.
  TRect changed = ring->CardsArea(ALiveRecordIndex);
  {
    // A change asked for while the cards are made waits for the end of it.
    grid->BeginUpdate();
    struct Unlock {
      grid::TcxCustomGrid* Grid;
      ~Unlock() { Grid->EndUpdate(); }
    } unlock{grid};
    // Declared after the unlock, so this pass is over before EndUpdate lets waiting changes run.
    grid::DataCellPool::Pass pass(info->CellPool());
    // Moving fails at rest or when the ring holds other records than at the last placing; then the
    // records are calculated in full.
    if (!ring->MoveCards()) ring->MainCalculate();
  }
  // The records view info stays: a change run at the end of the bracket
  // lays the whole view out and repaints it anyway.
  if (info->LayoutRecordsViewInfo() == ring) {
    // Once the offset is back at 0, the top card paints live and its full-size rectangle counts as
    // well.
    const TRect now = ring->CardsArea(OffsetAngle() == 0 ? Controller()->TopRecordIndex() : -1);
    if (changed.right <= changed.left || changed.bottom <= changed.top)
      changed = now;
    else if (now.right > now.left && now.bottom > now.top)
      changed = TRect{std::min(changed.left, now.left), std::min(changed.top, now.top),
                      std::max(changed.right, now.right), std::max(changed.bottom, now.bottom)};
  }
  // One rectangle: the ring's frame is clipped to it by the window system
  // and the canvases, which a set of the cards' places costs more to clip to
  // than the ground between them costs to fill.
  view->ViewChanged(changed);
  site->Update();
}

void TcxGridLayoutViewControllerCarouselHelper::UpdatePrevStartRecordIndex() {
  const int top = Controller()->TopRecordIndex();
  // The neighbour that is turning towards the front. A positive offset brings the record before
  // the top one nearer: with 45 degree steps and an offset of 20 it stands at 65 degrees, the top
  // one at 110.
  FPrevStartRecordIndex = FOffsetAngle == 0 ? top : top - carouselSign(FOffsetAngle);
}

// The two cards that change places at the front. They alone take the smooth way to full size and
// alpha in GetInterpolatedValue.
bool TcxGridLayoutViewControllerCarouselHelper::IsForegroundRecord(int ARecordIndex) const {
  return ARecordIndex == Controller()->TopRecordIndex() || ARecordIndex == FPrevStartRecordIndex;
}

// Turns a point on the screen into one on the ring's circle in space, so that a drag can be
// measured as an angle. ASign says which half of the ring the drag holds, 1 or -1, and 0 means to
// find out.
TcxGridLayoutViewCarouselTouchPointData TcxGridLayoutViewControllerCarouselHelper::PointToTouchPointData(
    const TPoint& APoint, int ASign) {
  const TcxGridLayoutViewCarouselGeometry geometry = Geometry();
  const TPoint c = geometry.ContentCenter();
  const double r = geometry.RollAngle(), p = geometry.PitchAngle(), radius = geometry.Radius();
  const double vx = APoint.x - c.x, vy = APoint.y - c.y;
  // Undoes the roll, which leaves the ring's long axis along x.
  const double x = std::cos(r) * vx + std::sin(r) * vy;
  const double y = std::cos(r) * vy - std::sin(r) * vx;
  // The depth follows from the circle: radius 250 and x 150 give 200. A point beyond the radius
  // has no depth.
  double z = std::abs(x) > radius ? 0 : std::sqrt(radius * radius - x * x);
  if (z != 0) {
    // The half is also looked up anew in the outer fifth on each side, where a drag passes from
    // one half to the other. With a radius of 250 that is where x is beyond 200 either way.
    if (ASign == 0 || radius / 5 > radius - std::abs(x)) {
      // Which half of the ring was taken: a card near the front says the front.
      bool frontHit = false;
      int first = 0, last = -1;
      geometry.CalculateVisibleRecordsBound(first, last);
      const int dragX = win::GetSystemMetrics(win::SM_CXDRAG);
      double nearest = 1e300;
      for (int i = first; i <= last; ++i) {
        const double angle = geometry.CalculateAngle(i);
        TRect b = geometry.CalculateBounds(angle, geometry.Scale(angle, IsForegroundRecord(i)));
        // Each card's place is widened by the system's drag distance, so a press just beside a
        // card still counts as on it.
        b = TRect{b.left - dragX, b.top - dragX, b.right + dragX, b.bottom + dragX};
        if (APoint.x < b.left || APoint.x >= b.right || APoint.y < b.top || APoint.y >= b.bottom) continue;
        const double distance = std::abs(angle - kCarouselPi / 2);
        // Of the cards under the point the one nearest the front decides. It belongs to the front
        // half if it lies within a quarter of the ring's places from the top record: within 2 for
        // 8 places.
        if (distance < nearest) {
          nearest = distance;
          frontHit = std::abs(i - Controller()->TopRecordIndex()) <= Options()->RecordCount() / 4;
        }
      }
      // At a pitch below 90 degrees the depth stays positive only when no front card was hit and
      // the point lies below the centre. Above 90 it turns negative for a front card and for a
      // point below the centre.
      if ((std::cos(p) <= 0) == ((frontHit && std::cos(p) < 0) || (!frontHit && y > 0))) z = -z;
    } else {
      z *= ASign;
    }
  }
  TcxGridLayoutViewCarouselTouchPointData result;
  result.X = x;
  // Tilts the point by the pitch, around the ring's long axis.
  result.Y = std::cos(p) * y + std::sin(p) * z;
  result.Z = -std::sin(p) * y + std::cos(p) * z;
  // Handed back in on the next mouse move, so the drag stays on the half it holds.
  result.SignZ = carouselSign(z);
  return result;
}

void TcxGridLayoutViewControllerCarouselHelper::AddKineticDataPoint(double AAngle) {
  // Only the last ten movements are kept, so the speed at release reflects the end of the drag and
  // not its whole course.
  if (FKineticDataPoints.size() >= 10) FKineticDataPoints.erase(FKineticDataPoints.begin());
  FKineticDataPoints.push_back(TcxGridCarouselKineticDataPoint{AAngle, static_cast<rtl::Int64>(win::GetTickCount())});
}

// Lets the ring run on after a drag and stop exactly on a record: the end angle is estimated from
// the speed, rounded to whole steps, and an animation covers the way there.
void TcxGridLayoutViewControllerCarouselHelper::StartKinematicAnimation() {
  const double v = cxGridCarouselSpeed(FKineticDataPoints);
  if (v == 0) return;
  double angle = 0;
  int time = 0;
  cxGridCarouselSimulateKinetic(v, FOffsetAngle, angle, time);
  const double delta = Options()->GetDeltaAngle();
  const int top = Controller()->TopRecordIndex();
  const int count = Controller()->ViewData()->RecordCount();
  // Rounded to the nearest step and limited before the conversion, since a double out of an int's
  // range has no defined result there.
  const double turns = std::clamp(std::trunc(angle / delta + 0.5), -1e9, 1e9);
  const int n = std::clamp(static_cast<int>(turns), -top, std::max(0, count - 1 - top));
  // The way to go. With 45 degree steps, an offset of -10 and an estimated end of 100, n is 2 and
  // g is -80: the top moves on by 2, the offset becomes 80 and runs to 0. Both changes together
  // leave the cards standing where they were.
  const double g = -n * delta - FOffsetAngle;
  // Takes off the last slice of 30, which the estimate counted in time but not in angle. A way
  // shorter than one step gets the time of an ordinary turn by that angle.
  if (std::abs(g) >= delta)
    time = std::max(0, time - 30);
  else
    time = CalculateAnimationInterval(g);
  FPrevStartRecordIndex = top;
  SetTopRecordIndex(top + n);
  FOffsetAngle = -g;
  StartAnimation(lookandfeel::ateAccelerateDecelerate, time, g);
}

void TcxGridLayoutViewControllerCarouselHelper::EndDrag() {
  FDragging = false;
  FTouchPoint = cxInvalidTouchPointData;
  FKineticDataPoints.clear();
}

void TcxGridLayoutViewControllerCarouselHelper::MouseDown(grid::TcxCustomGridHitTest* AHitTest,
                                                          ui::TMouseButton AButton, ui::TShiftState AShift) {
  TcxGridLayoutViewControllerHorizontalHelper::MouseDown(AHitTest, AButton, AShift);
  grid::TcxGridSite* site = GridLayoutView()->Site();
  // Points are cleared when a drag ends, so remaining ones mean a drag is still under way and a
  // second press must not restart it.
  if (!AHitTest || !site || AButton != ui::mbLeft || !FKineticDataPoints.empty()) return;
  FDragging = true;
  FTouchPoint = PointToTouchPointData(AHitTest->Pos, 0);
  // A zero movement, which gives the starting tick for the speed of the first real one. Because of
  // it MouseUp takes more than one point as the sign that the ring was dragged.
  AddKineticDataPoint(0);
}

void TcxGridLayoutViewControllerCarouselHelper::MouseMove(grid::TcxCustomGridHitTest* AHitTest,
                                                          ui::TShiftState AShift) {
  TcxGridLayoutViewControllerHorizontalHelper::MouseMove(AHitTest, AShift);
  if (!FDragging || !AShift.contains(ui::ssLeft)) {
    // The button was let go without a MouseUp being seen here: the drag ends and no run follows.
    if (FDragging) EndDrag();
    return;
  }
  if (!AHitTest) return;
  const TcxGridLayoutViewCarouselTouchPointData point = PointToTouchPointData(AHitTest->Pos, FTouchPoint.SignZ);
  if (point == FTouchPoint) return;
  const double a = cxGridCarouselTouchScrollingAngle(FTouchPoint, point, Geometry().PitchAngle());
  // The old touch point stays, so movements too small to measure add up until they turn the ring.
  if (a == 0) return;
  AddKineticDataPoint(a);
  // Stopped before the angle is set, because SetOffsetAngle moves the top record only when no
  // animation runs.
  StopAnimation();
  SetOffsetAngle(FOffsetAngle - a);
  FTouchPoint = point;
}

void TcxGridLayoutViewControllerCarouselHelper::MouseUp(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                        ui::TShiftState AShift) {
  TcxGridLayoutViewControllerHorizontalHelper::MouseUp(AHitTest, AButton, AShift);
  if (!FDragging) return;
  // The run reads the movements, so it has to start before EndDrag clears them.
  if (FKineticDataPoints.size() > 1) StartKinematicAnimation();
  EndDrag();
}

// ---- the transition -------------------------------------------------------------------------------------

TcxGridCarouselModeAnimationTransition::TcxGridCarouselModeAnimationTransition(
    TcxGridLayoutViewControllerCarouselHelper* AHelper, int ATime, lookandfeel::TdxAnimationTransitionEffect AEffect,
    double AAngle)
    : lookandfeel::TdxAnimationTransition(ATime, AEffect, 1000, lookandfeel::atmIn),
      FControllerHelper(AHelper),
      FAngle(AAngle),
      FStartAngle(AHelper->OffsetAngle()) {
  // A turn of more than the whole ring runs its middle at the speed of one.
  FIsLimited = std::abs(AAngle) > 2 * kCarouselPi;
  // The angle per position, over 1000 positions. For longer turns it is that of one whole turn in
  // the same direction, which AngleAt then uses for the start and the end.
  FScale = (FIsLimited ? carouselSign(AAngle) * 2 * kCarouselPi : AAngle) / 1000;
}

TcxGridCarouselModeAnimationTransition::~TcxGridCarouselModeAnimationTransition() {
  TcxGridLayoutViewControllerCarouselHelper* helper = FControllerHelper;
  // A transition that was stopped and replaced is no longer the helper's current one and must not
  // touch the ring.
  if (!helper || helper->FAnimationTransition != this) return;
  helper->FAnimationTransition = nullptr;
  if (FIsStop) return;
  // Run to its end: the ring comes to rest.
  helper->UpdatePrevStartRecordIndex();
  helper->SetOffsetAngle(0);
  // Set outright as well, since SetOffsetAngle returns without a change when the top record is out
  // of range, as with no records left.
  helper->FOffsetAngle = 0;
}

double TcxGridCarouselModeAnimationTransition::AngleAt(int APosition) const {
  // A long turn leaves out its middle: the first half counts from the start, the second back from
  // the end. For three whole turns, position 500 is half a turn from the start and position 501
  // about half a turn from the end, so the last position still lands on the full angle.
  if (FIsLimited && APosition > 500) return FStartAngle + FAngle - FScale * (1000 - APosition);
  return FStartAngle + APosition * FScale;
}

void TcxGridCarouselModeAnimationTransition::DoAnimate() {
  lookandfeel::TdxAnimationTransition::DoAnimate();
  // Tested after the inherited step: once this transition is stopped or no longer the current one,
  // the angle is not its to set.
  if (FIsStop || FControllerHelper->FAnimationTransition != this) return;
  FControllerHelper->SetOffsetAngle(AngleAt(Position()));
}

}  // namespace gridviews
