// The track bar: settings, layout, painting, controller and control.
#include "lib/editors_ext/cxTrackBar.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxExtEditUtils.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/win/win.h"

namespace editors_ext {

using lookandfeel::TcxButtonState;
using editors::TcxEditSupportedOperation;

namespace {

// The platform's MulDiv: a * b / c rounded half away from zero, -1 for a
// zero divisor. Wide: a span of positions can pass the int range.
long long trackMulDiv(long long a, long long b, long long c) {
  // Tested before the division below, which would trap on zero. Callers for whom zero means "no
  // movement" must check it themselves, because -1 would count as one step back.
  if (c == 0) return -1;
  const long long product = a * b;
  long long q = product / c;
  const long long r = product % c;
  // The division truncates toward zero, so a remainder of at least half the divisor moves the
  // quotient one further from zero. 7 / 2 gives 3 remainder 1 and becomes 4; -7 / 2 gives -3
  // remainder -1 and becomes -4. The sign test compares product and divisor because q itself may
  // be 0.
  if (2 * std::llabs(r) >= std::llabs(c)) q += ((product < 0) != (c < 0)) ? -1 : 1;
  return q;
}

// A position worked out wide, kept within the int range.
int trackClampToInt(long long APosition) {
  // The clamp comes before the cast: casting first would wrap a value such as 2147483650 to a
  // negative position.
  return static_cast<int>(
      std::clamp<long long>(APosition, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int trackWidth(const TRect& R) { return R.right - R.left; }
int trackHeight(const TRect& R) { return R.bottom - R.top; }

// Both helpers are constant and shared by the view infos, which get one of them through Helper().
// Nothing that belongs to a single track bar may be stored in them.
const TcxHorizontalTrackBarViewInfoHelper kTrackHorizontalHelper;
const TcxVerticalTrackBarViewInfoHelper kTrackVerticalHelper;

// GetStyleClass hands out the address of this function, so its parameter list has to match what
// TcxContainerStyleClass expects.
lookandfeel::TcxContainerStyle* CreateTrackBarStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                    lookandfeel::TcxContainerStyle* AParentStyle,
                                                    lookandfeel::TcxContainerStateItem AState) {
  return new TcxTrackBarStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

// Values outside the three listed states, cxTrackBarStateNormal among them, map to the normal
// look, so a painter always gets a valid button state.
TcxButtonState trackBarStateToButtonState(int AState) {
  switch (AState) {
    case cxTrackBarStateHot:
      return TcxButtonState::cxbsHot;
    case cxTrackBarStatePressed:
      return TcxButtonState::cxbsPressed;
    case cxTrackBarStateDisabled:
      return TcxButtonState::cxbsDisabled;
    default:
      return TcxButtonState::cxbsNormal;
  }
}

// The change buttons keep their own set of state constants, separate from those of the bar, hence
// a second mapping of the same shape.
TcxButtonState trackButtonState(int AState) {
  switch (AState) {
    case cxTrackBarButtonHot:
      return TcxButtonState::cxbsHot;
    case cxTrackBarButtonPressed:
      return TcxButtonState::cxbsPressed;
    case cxTrackBarButtonDisabled:
      return TcxButtonState::cxbsDisabled;
    default:
      return TcxButtonState::cxbsNormal;
  }
}

// CalculateTickSize measures labels and AddTickText places them, both through this function, so
// the room reserved follows the text that is drawn. The handler starts from the plain decimal
// number and runs during layout, so it can be called often.
String trackTickText(TcxCustomTrackBarProperties* AProperties, int APosition) {
  String text = rtl::IntToStr(APosition);
  if (AProperties && AProperties->OnGetTickLabel) AProperties->OnGetTickLabel(AProperties, APosition, text);
  return text;
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------

TcxCustomTrackBarProperties::TcxCustomTrackBarProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomEditProperties(AOwner) {}

// The range stays ordered by dragging the other bound along: with 0..10, SetMax(-5) gives -5..-5.
// FixPosition and the scale calculation rely on FMin <= FMax.
void TcxCustomTrackBarProperties::SetMax(int Value) {
  if (FMax == Value) return;
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  Changed();
}

// Mirror of SetMax: with 0..10, SetMin(20) gives 20..20. Setting a bound to the value it already
// has sends no change notice.
void TcxCustomTrackBarProperties::SetMin(int Value) {
  if (FMin == Value) return;
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  Changed();
}

// Clamps into the range: with 0..10, 15 becomes 10 and -3 becomes 0. If FMin were above FMax, the
// outer max would win and return FMin.
int TcxCustomTrackBarProperties::FixPosition(int APosition) { return std::max(FMin, std::min(APosition, FMax)); }

// Empty values and kinds that are neither number nor string count as FMin. The rest is converted,
// which can throw for text such as "abc". The result is not clamped, so callers that need a
// position within the range pass it through FixPosition.
int TcxCustomTrackBarProperties::EditValueToPosition(const Variant& AValue) {
  if (IsVarEmpty(AValue) || !(rtl::VarIsNumeric(AValue) || rtl::VarIsStr(AValue))) return FMin;
  return rtl::VarAsType(AValue, rtl::varInteger).AsInteger();
}

// The conversion throws before the assignment, so on false APosition still has the value the
// caller gave it. Exceptions other than rtl::Exception pass through.
bool TcxCustomTrackBarProperties::TryEditValueToPosition(const Variant& AValue, int& APosition) {
  try {
    APosition = EditValueToPosition(AValue);
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

void TcxCustomTrackBarProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  // The update lock is counted on to be balanced: the conversion inside can throw on bad text, so
  // the lock is released on that path too before the exception goes on.
  LockUpdate(true);
  try {
    ADisplayValue = Variant(FixPosition(EditValueToPosition(AEditValue)));
  } catch (...) {
    LockUpdate(false);
    throw;
  }
  LockUpdate(false);
}

// The text is that of the clamped position, not of the raw value: on a 0..10 bar an edit value of
// 15 reads "10". Text that is no number makes this throw, as PrepareDisplayValue does not catch
// it.
String TcxCustomTrackBarProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return rtl::VarToStr(display);
}

editors::TcxEditSupportedOperations TcxCustomTrackBarProperties::GetSupportedOperations() {
  return {TcxEditSupportedOperation::esoAlwaysHotTrack, TcxEditSupportedOperation::esoEditing,
          TcxEditSupportedOperation::esoFiltering, TcxEditSupportedOperation::esoSorting,
          TcxEditSupportedOperation::esoTransparency};
}

String TcxCustomTrackBarProperties::GetValidateErrorText(editors::TcxEditErrorKind) {
  return core::cxGetResourceString(&editors::cxSEditValueOutOfBounds);
}

bool TcxCustomTrackBarProperties::IsEditValueValid(Variant& AEditValue, bool) {
  int position = 0;
  // The range test uses the unclamped position, so 15 on a 0..10 bar is invalid although it
  // displays as 10. An empty value converts to FMin and therefore passes; text that cannot be
  // converted is invalid rather than an error.
  return TryEditValueToPosition(AEditValue, position) && position >= FMin && position <= FMax;
}

editors::TcxCustomEditClass TcxCustomTrackBarProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxTrackBar>();
}

editors::TcxCustomEditViewInfo* TcxCustomTrackBarProperties::CreateViewInfo() {
  return new TcxCustomTrackBarViewInfo(nullptr);
}

editors::TcxCustomEditViewData* TcxCustomTrackBarProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                         bool AIsInplace) {
  return new TcxCustomTrackBarViewData(this, AStyle, AIsInplace);
}

void TcxCustomTrackBarProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  // The common edit settings are copied first; a source of another edit kind stops after that,
  // with the track bar's own settings left as they were.
  editors::TcxCustomEditProperties::DoAssign(AProperties);
  auto* s = dynamic_cast<TcxCustomTrackBarProperties*>(AProperties);
  if (!s) return;
  // Fields are written directly rather than through setters, so the copy does not send a notice
  // per setting. A new setting has to be added to this list or it is lost on assignment.
  FAutoSize = s->FAutoSize;
  FBorderWidth = s->FBorderWidth;
  FReverseDirection = s->FReverseDirection;
  FFrequency = s->FFrequency;
  FLineSize = s->FLineSize;
  // The bounds go through the setters, and this order gives the source's range from any starting
  // range: from 0..10 to 20..30, SetMin(20) gives 20..20 and SetMax(30) then gives 20..30. From
  // 0..10 to -10..-5 the steps are -10..10 and -10..-5.
  SetMin(s->Min());
  SetMax(s->Max());
  FOrientation = s->FOrientation;
  FTextOrientation = s->FTextOrientation;
  FPageSize = s->FPageSize;
  FSelectionStart = s->FSelectionStart;
  FSelectionEnd = s->FSelectionEnd;
  FSelectionColor = s->FSelectionColor;
  FShowChangeButtons = s->FShowChangeButtons;
  FShowTicks = s->FShowTicks;
  FThumbStep = s->FThumbStep;
  FThumbType = s->FThumbType;
  FShowPositionHint = s->FShowPositionHint;
  FShowTrack = s->FShowTrack;
  FTickColor = s->FTickColor;
  FTickType = s->FTickType;
  FTickMarks = s->FTickMarks;
  FTickSize = s->FTickSize;
  FTrackColor = s->FTrackColor;
  FTrackSize = s->FTrackSize;
  FThumbHeight = s->FThumbHeight;
  FThumbWidth = s->FThumbWidth;
  FThumbColor = s->FThumbColor;
  FThumbHighlightColor = s->FThumbHighlightColor;
  OnGetPositionHint = s->OnGetPositionHint;
  OnGetTickLabel = s->OnGetTickLabel;
  OnGetThumbRect = s->OnGetThumbRect;
  OnDrawThumb = s->OnDrawThumb;
  // Announces the fields written directly above, including those copied after the last setter ran.
  Changed();
}

void TcxCustomTrackBarProperties::Published(rtl::PropTable<TcxCustomTrackBarProperties>& p) {
  using P = TcxCustomTrackBarProperties;
  // The enum defaults further down are numbers counted from zero along these name lists, so the
  // order of names matters: Default(2) for TickMarks is cxtmBottomRight and Default(1) for
  // ThumbType is cxttRegular.
  static const rtl::EnumInfo orientations{u"TcxTrackBarOrientation", {u"tboHorizontal", u"tboVertical"}};
  static const rtl::EnumInfo textOrientations{u"TcxTrackBarTextOrientation", {u"tbtoHorizontal", u"tbtoVertical"}};
  static const rtl::EnumInfo thumbSteps{u"TcxTrackBarThumbStep", {u"cxtsNormal", u"cxtsJump"}};
  static const rtl::EnumInfo thumbTypes{u"TcxTrackBarThumbType", {u"cxttNone", u"cxttRegular", u"cxttCustom"}};
  static const rtl::EnumInfo tickMarks{u"TcxTrackBarTickMarks", {u"cxtmBoth", u"cxtmTopLeft", u"cxtmBottomRight"}};
  static const rtl::EnumInfo tickTypes{
      u"TcxTrackBarTickType", {u"tbttTicks", u"tbttNumbers", u"tbttValueNumber", u"tbttTicksAndNumbers"}};
  p.Bool("AutoSize", &P::AutoSize, &P::SetAutoSize).Default(true);
  p.Int("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).Default(0);
  p.Int("Frequency", &P::Frequency, &P::SetFrequency).Default(1);
  p.Int("LineSize", &P::LineSize, &P::SetLineSize).Default(1);
  p.Int("Max", &P::Max, &P::SetMax).Default(10);
  p.Int("Min", &P::Min, &P::SetMin).Default(0);
  p.Enum("Orientation", &P::Orientation, &P::SetOrientation, orientations).Default(0);
  p.Int("PageSize", &P::PageSize, &P::SetPageSize).Default(2);
  p.Bool("ReverseDirection", &P::ReverseDirection, &P::SetReverseDirection).Default(false);
  p.Int("SelectionColor", &P::SelectionColor, &P::SetSelectionColor).Default(int(ui::clHighlight));
  p.Int("SelectionEnd", &P::SelectionEnd, &P::SetSelectionEnd).Default(0);
  p.Int("SelectionStart", &P::SelectionStart, &P::SetSelectionStart).Default(0);
  p.Bool("ShowChangeButtons", &P::ShowChangeButtons, &P::SetShowChangeButtons).Default(false);
  p.Bool("ShowPositionHint", &P::ShowPositionHint, &P::SetShowPositionHint).Default(false);
  p.Bool("ShowTicks", &P::ShowTicks, &P::SetShowTicks).Default(true);
  p.Bool("ShowTrack", &P::ShowTrack, &P::SetShowTrack).Default(true);
  p.Enum("TextOrientation", &P::TextOrientation, &P::SetTextOrientation, textOrientations).Default(0);
  p.Int("ThumbColor", &P::ThumbColor, &P::SetThumbColor).Default(int(ui::clBtnFace));
  p.Int("ThumbHeight", &P::ThumbHeight, &P::SetThumbHeight).Default(12);
  p.Int("ThumbHighlightColor", &P::ThumbHighlightColor, &P::SetThumbHighlightColor).Default(0xC0C0C0);
  p.Enum("ThumbStep", &P::ThumbStep, &P::SetThumbStep, thumbSteps).Default(0);
  p.Enum("ThumbType", &P::ThumbType, &P::SetThumbType, thumbTypes).Default(1);
  p.Int("ThumbWidth", &P::ThumbWidth, &P::SetThumbWidth).Default(7);
  p.Int("TickColor", &P::TickColor, &P::SetTickColor).Default(int(ui::clWindowText));
  p.Enum("TickMarks", &P::TickMarks, &P::SetTickMarks, tickMarks).Default(2);
  p.Int("TickSize", &P::TickSize, &P::SetTickSize).Default(3);
  p.Enum("TickType", &P::TickType, &P::SetTickType, tickTypes).Default(0);
  p.Int("TrackColor", &P::TrackColor, &P::SetTrackColor).Default(int(ui::clWindow));
  p.Int("TrackSize", &P::TrackSize, &P::SetTrackSize).Default(5);
}

// ---- view info ----------------------------------------------------------------------------

const TcxTrackBarViewInfoHelper& TcxCustomTrackBarViewInfo::Helper() const {
  // Most of the layout is written once, for a bar running left to right. Transpose turns
  // rectangles to and from that form and Along picks the matching coordinate of a point, so a
  // vertical bar needs few branches of its own.
  if (IsHorizontal()) return kTrackHorizontalHelper;
  return kTrackVerticalHelper;
}

void TcxCustomTrackBarViewInfo::Assign(lookandfeel::TcxContainerViewInfo* Source) {
  // Copies the finished layout and the mouse states, so the copy can be painted without a new
  // calculation. The fading helpers are left out because each one points back to the view info
  // that created it.
  editors::TcxCustomEditViewInfo::Assign(Source);
  auto* s = dynamic_cast<TcxCustomTrackBarViewInfo*>(Source);
  if (!s) return;
  TickLines = s->TickLines;
  TickTexts = s->TickTexts;
  LeftButtonRect = s->LeftButtonRect;
  RealTrackBarRect = s->RealTrackBarRect;
  RightButtonRect = s->RightButtonRect;
  SelectionRect = s->SelectionRect;
  ThumbRect = s->ThumbRect;
  TrackBarRect = s->TrackBarRect;
  TrackRect = s->TrackRect;
  TrackZoneRect = s->TrackZoneRect;
  FocusRect = s->FocusRect;
  VisibleThumbRect = s->VisibleThumbRect;
  TrackBarProperties = s->TrackBarProperties;
  Min = s->Min;
  Max = s->Max;
  Frequency = s->Frequency;
  ReverseDirection = s->ReverseDirection;
  ShowChangeButtons = s->ShowChangeButtons;
  ShowSelection = s->ShowSelection;
  TickColor = s->TickColor;
  TickMarks = s->TickMarks;
  TickType = s->TickType;
  TickSize = s->TickSize;
  TrackBarBorderWidth = s->TrackBarBorderWidth;
  Orientation = s->Orientation;
  TextOrientation = s->TextOrientation;
  ThumbWidth = s->ThumbWidth;
  ThumbHeight = s->ThumbHeight;
  TrackSize = s->TrackSize;
  SelectionStart = s->SelectionStart;
  SelectionEnd = s->SelectionEnd;
  ThumbSize = s->ThumbSize;
  ThumbLargeSize = s->ThumbLargeSize;
  PixelsPerPositionStepNumerator = s->PixelsPerPositionStepNumerator;
  PixelsPerPositionStepDenominator = s->PixelsPerPositionStepDenominator;
  Position = s->Position;
  MouseStates = s->MouseStates;
  LeftButtonState = s->LeftButtonState;
  RightButtonState = s->RightButtonState;
  TrackBarState = s->TrackBarState;
  MajorTicks = s->MajorTicks;
  MinorTicks = s->MinorTicks;
}

void TcxCustomTrackBarViewInfo::Offset(int DX, int DY) {
  // The stored rectangles are absolute, so each one has to move, tick lines and label boxes
  // included. Sizes, the scale and the position do not depend on where the bar lies. A rectangle
  // added to the class must be added here too.
  editors::TcxCustomEditViewInfo::Offset(DX, DY);
  for (TRect* r : {&LeftButtonRect, &RealTrackBarRect, &RightButtonRect, &SelectionRect, &ThumbRect, &TrackBarRect,
                   &TrackRect, &TrackZoneRect, &FocusRect, &VisibleThumbRect})
    *r = TRect{r->left + DX, r->top + DY, r->right + DX, r->bottom + DY};
  for (TRect& r : TickLines) r = TRect{r.left + DX, r.top + DY, r.right + DX, r.bottom + DY};
  for (TcxTrackBarTickText& t : TickTexts)
    t.Bounds = TRect{t.Bounds.left + DX, t.Bounds.top + DY, t.Bounds.right + DX, t.Bounds.bottom + DY};
}

int TcxCustomTrackBarViewInfo::GetOffset(int APosition) {
  // Pixels from the start of the track to the thumb's centre. With a 112 pixel track and a 12
  // pixel thumb the numerator is 100; on 0..10, position 3 gives 3 * 100 / 10 + 6 = 36. Min gives
  // 6 and Max 106, so the thumb stays inside the track at both ends.
  return static_cast<int>(trackMulDiv(static_cast<long long>(APosition) - Min, PixelsPerPositionStepNumerator,
                                      PixelsPerPositionStepDenominator)) +
         ThumbSize / 2;
}

int TcxCustomTrackBarViewInfo::GetCoordinate(int APosition) {
  // Works along the track, so the result is an x for a horizontal bar and a y for a vertical one.
  // For a track at 10..122 with the offset of 36, position 3 lies at 46, or at 86 when reversed.
  // TrackRect, ThumbSize and the scale must be set before.
  const TRect track = Helper().Transpose(TrackRect);
  return ReverseDirection ? track.right - GetOffset(APosition) : track.left + GetOffset(APosition);
}

bool TcxCustomTrackBarViewInfo::IsTickText(int APosition) {
  // Picks the positions that get a number instead of a line when TickType is tbttValueNumber. It
  // looks at the current Position, so ticks have to be recalculated after a move.
  return APosition == Min || APosition == Max || APosition == Position;
}

int TcxCustomTrackBarViewInfo::GetCalculatedPosition(int APosition, bool AIncrease, bool ASnap, bool ALine) {
  // The line size serves the arrow keys and change buttons, the page size the paging keys and
  // clicks on the track.
  const int step = ALine ? TrackBarProperties->LineSize() : TrackBarProperties->PageSize();
  // AIncrease means toward the right or bottom end, not toward larger values: on a reversed bar it
  // lowers the position.
  const bool up = AIncrease != ReverseDirection;
  // Worked out wide: a step from near the ends of the int range would wrap
  // round to the other end.
  long long result = up ? static_cast<long long>(APosition) + step : static_cast<long long>(APosition) - step;
  // Snapping lands on the next multiple of step counted from Min, in the direction of travel. With
  // Min 0 and step 5, going up from 7 makes 12 and then 10; going down makes 2 and then 5. From 10
  // the results are 15 and 5. A step of zero or less is not snapped, which also avoids dividing by
  // it.
  if (ASnap && step > 0) {
    const long long offset = result - Min;
    // C++ division truncates toward zero, so one is taken off for a negative offset with a
    // remainder to get the floor: -3 / 5 must give -1. Going down from 2 by 5 then ends at Min + 0
    // rather than one step too high.
    const long long k = offset / step - (offset % step != 0 && offset < 0 ? 1 : 0);
    if (up)
      result = Min + k * step;
    else
      result = offset % step == 0 ? result : Min + (k + 1) * step;
  }
  // The result is kept within int but not within Min..Max; callers pass it through FixPosition.
  return trackClampToInt(result);
}

int TcxCustomTrackBarViewInfo::GetPositionAfterJump(const TPoint& P) {
  const TRect track = Helper().Transpose(TrackRect);
  // Half the thumb is taken off so that its centre ends up under the pointer, the reverse of
  // GetOffset. For a track at 10..122, a 12 pixel thumb and range 0..10, a click at 46 gives 46 -
  // 10 - 6 = 30, then 30 * 10 / 100 = 3.
  const int offset = Helper().Along(P) - track.left - trackWidth(Helper().Transpose(VisibleThumbRect)) / 2;
  // A numerator of zero means the thumb fills the track and there is nowhere to jump. Without the
  // test trackMulDiv would answer -1 and shift the result by one position.
  const long long positions =
      PixelsPerPositionStepNumerator == 0
          ? 0
          : trackMulDiv(offset, PixelsPerPositionStepDenominator, PixelsPerPositionStepNumerator);
  return trackClampToInt(ReverseDirection ? Max - positions : Min + positions);
}

int TcxCustomTrackBarViewInfo::GetNewPosition(const TPoint& P) {
  int result = Position;
  // In jump mode the thumb goes to the pointer. Otherwise a click beside the thumb moves one page
  // toward it, and a click level with the thumb leaves the position alone.
  if (TrackBarProperties->ThumbStep() == TcxTrackBarThumbStep::cxtsJump) {
    result = GetPositionAfterJump(P);
  } else {
    const TRect thumb = Helper().Transpose(VisibleThumbRect);
    const int along = Helper().Along(P);
    // The thumb's right edge counts as outside and its left edge as inside, matching the half-open
    // rectangles used elsewhere. The side is judged on screen; GetCalculatedPosition deals with
    // reversal.
    if (along >= thumb.right)
      result = GetCalculatedPosition(Position, true, false, false);
    else if (along < thumb.left)
      result = GetCalculatedPosition(Position, false, false, false);
  }
  // A page step or a click past the end of the track can leave the range, so the bounds are
  // applied here for both modes.
  return TrackBarProperties->FixPosition(result);
}

int TcxCustomTrackBarViewInfo::GetMouseDelta(const TPoint& P, const TPoint& AMouseDownPos) {
  const int delta = Helper().Along(P) - Helper().Along(AMouseDownPos);
  // The sign is turned for a reversed bar, so that a positive delta means a larger position in
  // both directions. The controller can then add it to the stored position as it is.
  return ReverseDirection ? -delta : delta;
}

void TcxCustomTrackBarViewInfo::PopulateMajorTicks() {
  // The two ends are kept apart from the minor ticks because they get longer lines and are exempt
  // from the minimum spacing in CalculateTicks.
  MajorTicks = {Min, Max};
}

void TcxCustomTrackBarViewInfo::PopulateMinorTicks() {
  MinorTicks.clear();
  AddMinorTicks(Min, Max, Frequency);
}

void TcxCustomTrackBarViewInfo::AddMinorTicks(int AFrom, int ATo, int AFrequency) {
  // With a frequency of zero or less the loop below would never reach ATo.
  if (AFrequency < 1) return;
  // The first one even when it is not below ATo.
  long long p = static_cast<long long>(AFrom) + AFrequency;
  MinorTicks.push_back(int(std::min<long long>(p, 0x7FFFFFFF)));
  // No track has as many pixels as a wide range has ticks, and ticks closer
  // than two pixels are not drawn: past kMaxMinorTicks every k-th tick
  // stands for the k - 1 after it, which share its pixels.
  const long long count = (static_cast<long long>(ATo) - p) / AFrequency;
  // Rounded up, so the number of ticks after the first stays near the limit: a count just above
  // kMaxMinorTicks gives 2 and every other tick is dropped. For 0..10 with frequency 3, count is
  // 2, every is 1 and the ticks are 3, 6 and 9.
  const long long every = std::max(1LL, (count + kMaxMinorTicks - 1) / kMaxMinorTicks);
  const long long step = static_cast<long long>(AFrequency) * every;
  // ATo itself is left out because Max is already a major tick. The counter is wide, so the last
  // addition cannot wrap near the top of the int range and keep the loop going.
  for (p += step; p < ATo; p += step) MinorTicks.push_back(int(p));
}

lookandfeel::TcxTrackBarTicksAlign TcxCustomTrackBarViewInfo::TicksAlign() const {
  // Translates the tick side into the painter's terms. The thumb's shape and the correction of its
  // visible rectangle both depend on it.
  switch (TickMarks) {
    case TcxTrackBarTickMarks::cxtmBoth:
      return lookandfeel::TcxTrackBarTicksAlign::tbtaBoth;
    case TcxTrackBarTickMarks::cxtmTopLeft:
      return lookandfeel::TcxTrackBarTicksAlign::tbtaUp;
    default:
      return lookandfeel::TcxTrackBarTicksAlign::tbtaDown;
  }
}

void TcxCustomTrackBarViewInfo::AddTickLine(int APosition, bool AMajor) {
  const TcxTrackBarViewInfoHelper& h = Helper();
  // Lines are placed relative to the thumb, not the track, so ThumbRect must be final. Each line
  // is a one pixel wide rectangle built for a horizontal bar and turned when stored.
  const TRect thumb = h.Transpose(ThumbRect);
  const int c = GetCoordinate(APosition);
  int length = TickSize;
  // End ticks are half as long again, with integer division: a TickSize of 3 gives 4. With a thumb
  // bottom at 40 such a line covers 42 to 46. When numbers are shown as well the end lines keep
  // the normal length, so the labels line up.
  if (AMajor && TickType == TcxTrackBarTickType::tbttTicks) length = TickSize + TickSize / 2;
  if (TickMarks != TcxTrackBarTickMarks::cxtmTopLeft)
    TickLines.push_back(h.Transpose(TRect{c, thumb.bottom + 2, c + 1, thumb.bottom + 2 + length}));
  if (TickMarks != TcxTrackBarTickMarks::cxtmBottomRight)
    TickLines.push_back(h.Transpose(TRect{c, thumb.top - 1 - length, c + 1, thumb.top - 1}));
}

void TcxCustomTrackBarViewInfo::AddTickText(core::TcxCanvas* ACanvas, int APosition) {
  const String text = trackTickText(TrackBarProperties, APosition);
  TSize size = ACanvas->TextExtent(text);
  // Vertical text is drawn turned by 90 degrees, so its box is as wide as the text is high.
  if (TextOrientation == TcxTrackBarTextOrientation::tbtoVertical) std::swap(size.cx, size.cy);
  // Comparing the two enums as numbers relies on both listing horizontal and vertical in the same
  // order. Text running across the bar's direction gets one extra pixel of distance.
  int offset = int(TextOrientation) != int(Orientation) ? 1 : 0;
  // Moves the number past the line: with TickSize 3 the line ends 5 pixels below the thumb and the
  // number starts at 6 or 7, depending on the pixel above.
  if (TickType == TcxTrackBarTickType::tbttTicksAndNumbers) offset += TickSize + 2;
  const int c = GetCoordinate(APosition);
  const bool bottomRight = TickMarks != TcxTrackBarTickMarks::cxtmTopLeft;
  const bool topLeft = TickMarks != TcxTrackBarTickMarks::cxtmBottomRight;
  auto add = [&](const TRect& r) { TickTexts.push_back({APosition, text, r}); };
  // The boxes are built in screen terms for each orientation instead of being transposed, because
  // size already holds the text's real width and height on screen.
  if (IsHorizontal()) {
    const int left = c - size.cx / 2;
    if (bottomRight) add(TRect{left, ThumbRect.bottom + offset + 1, left + size.cx, ThumbRect.bottom + offset + 1 + size.cy});
    if (topLeft) add(TRect{left, ThumbRect.top - offset - 1 - size.cy, left + size.cx, ThumbRect.top - offset - 1});
  } else {
    const int top = c - size.cy / 2;
    if (bottomRight) add(TRect{ThumbRect.right + offset + 1, top, ThumbRect.right + offset + 1 + size.cx, top + size.cy});
    if (topLeft) add(TRect{ThumbRect.left - offset - 1 - size.cx, top, ThumbRect.left - offset - 1, top + size.cy});
  }
}

void TcxCustomTrackBarViewInfo::CalculateTicks(core::TcxCanvas* ACanvas) {
  // The lists are emptied before the early return, so switching ticks off also removes those of
  // the previous layout.
  TickLines.clear();
  TickTexts.clear();
  if (!TrackBarProperties || !TrackBarProperties->ShowTicks()) return;
  // The font has to be on the canvas before AddTickText measures with it, or the boxes would fit
  // other text than DrawTicks draws.
  if (Font) ACanvas->SetFont(Font);
  auto tick = [&](int APosition, bool AMajor) {
    // Every tick gets a line, a number or both. In tbttValueNumber mode the two conditions exclude
    // each other: the ends and the current position get a number and the other ticks a line.
    const bool text = TickType == TcxTrackBarTickType::tbttNumbers ||
                      TickType == TcxTrackBarTickType::tbttTicksAndNumbers ||
                      (TickType == TcxTrackBarTickType::tbttValueNumber && IsTickText(APosition));
    const bool line = TickType == TcxTrackBarTickType::tbttTicks ||
                      TickType == TcxTrackBarTickType::tbttTicksAndNumbers ||
                      (TickType == TcxTrackBarTickType::tbttValueNumber && !IsTickText(APosition));
    if (line) AddTickLine(APosition, AMajor);
    if (text) AddTickText(ACanvas, APosition);
  };
  for (int p : MajorTicks) tick(p, true);
  // Minor ticks closer than two pixels to the last drawn one are left out.
  int last = GetCoordinate(Min);
  for (int p : MinorTicks) {
    const int c = GetCoordinate(p);
    // On a scale of 100 pixels for 1000 positions, ten neighbouring ticks share a pixel. After Min
    // the next one drawn is position 15, the first that rounds to 2 pixels away. The distance is
    // absolute because coordinates fall on a reversed bar.
    if (std::abs(c - last) <= 1) continue;
    tick(p, false);
    last = c;
  }
}

void TcxCustomTrackBarViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  // The edit's background and border come first, and the bar is painted over them.
  DrawCustomEdit(ACanvas, true, true);
  ACanvas->SaveClipRegion();
  // Labels are centred on their tick and may reach past the bar, so drawing is clipped to it. The
  // focus rectangle is drawn after the clip has been restored.
  ACanvas->IntersectClipRect(TrackBarRect);
  PaintTrackBar(ACanvas);
  ACanvas->RestoreClipRegion();
  if (!core::cxRectIsEmpty(FocusRect)) ACanvas->DrawFocusRect(FocusRect);
}

void TcxCustomTrackBarViewInfo::PaintTrackBar(core::TcxCanvas* ACanvas) {
  // Later parts cover earlier ones: the selection lies on the track, and the thumb comes last so
  // that neither hides it.
  if (ShowChangeButtons) DrawChangeButtons(ACanvas);
  if (TrackBarProperties->ShowTrack()) {
    DrawTrack(ACanvas);
    DrawSelection(ACanvas);
  }
  if (TrackBarProperties->ShowTicks()) DrawTicks(ACanvas);
  DrawThumb(ACanvas);
}

void TcxCustomTrackBarViewInfo::DrawChangeButtons(core::TcxCanvas* ACanvas) {
  if (!Painter) return;
  // Reversed, the buttons swap their glyphs.
  auto draw = [&](const TRect& r, int state, bool zoomOut) {
    if (zoomOut)
      Painter->DrawZoomOutButton(ACanvas, r, trackButtonState(state));
    else
      Painter->DrawZoomInButton(ACanvas, r, trackButtonState(state));
  };
  // The fading helper gets the first chance to draw. If there is none yet, or it draws nothing,
  // the button is painted in its current state.
  if (!FLeftButtonFadingHelper || !FLeftButtonFadingHelper->DrawImage(ACanvas->Handle(), LeftButtonRect))
    draw(LeftButtonRect, LeftButtonState, !ReverseDirection);
  if (!FRightButtonFadingHelper || !FRightButtonFadingHelper->DrawImage(ACanvas->Handle(), RightButtonRect))
    draw(RightButtonRect, RightButtonState, ReverseDirection);
}

void TcxCustomTrackBarViewInfo::DrawTrack(core::TcxCanvas* ACanvas) {
  if (!Painter) return;
  // The painter is told where the selection is as well, although DrawSelection fills that
  // rectangle afterwards in the chosen colour.
  Painter->DrawTrackBarTrack(ACanvas, TrackRect, SelectionRect, ShowSelection, Enabled, IsHorizontal(),
                             TrackBarProperties->TrackColor());
}

void TcxCustomTrackBarViewInfo::DrawSelection(core::TcxCanvas* ACanvas) {
  if (ShowSelection) ACanvas->FillRect(SelectionRect, TrackBarProperties->SelectionColor());
}

void TcxCustomTrackBarViewInfo::DrawTicks(core::TcxCanvas* ACanvas) {
  if (Font) ACanvas->SetFont(Font);
  ACanvas->Brush()->SetColor(ui::clBtnFace);
  ACanvas->Font()->SetColor(TickColor);
  for (const TRect& r : TickLines) ACanvas->FillRect(r, TickColor);
  // A clear brush keeps the labels from painting a box behind their text. It is set back to solid
  // at the end so that the drawing that follows on this canvas can fill again.
  ACanvas->Brush()->SetStyle(ui::bsClear);
  for (const TcxTrackBarTickText& t : TickTexts) {
    // Labels outside the area being repainted are skipped, which saves text output on partial
    // repaints.
    if (!ACanvas->RectVisible(t.Bounds)) continue;
    if (TextOrientation == TcxTrackBarTextOrientation::tbtoVertical)
      ACanvas->DrawText(t.Text, t.Bounds, core::cxAlignCenter | core::cxSingleLine | core::cxDontClip, true,
                        core::raPlus90);
    else
      ACanvas->DrawText(t.Text, t.Bounds, core::cxAlignCenter | core::cxSingleLine | core::cxDontClip);
  }
  ACanvas->Brush()->SetStyle(ui::bsSolid);
}

lookandfeel::TcxButtonState TcxCustomTrackBarViewInfo::ThumbButtonState() const {
  return trackBarStateToButtonState(TrackBarState);
}

// Rectangle and state are parameters rather than read from the view info, because the fading
// helper uses this to draw the thumb at the origin of a bitmap in states other than the current
// one.
void TcxCustomTrackBarViewInfo::DrawThumbAt(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (!Painter) return;
  TColor color = TrackBarProperties->ThumbColor();
  const bool flatKind = Painter->LookAndFeelStyle() == lookandfeel::TcxLookAndFeelStyle::lfsUltraFlat ||
                        Painter->LookAndFeelStyle() == lookandfeel::TcxLookAndFeelStyle::lfsOffice11;
  // Hot and pressed thumbs take the editors' button highlight in the two flat styles and
  // ThumbHighlightColor in the others. A disabled thumb is drawn in the shadow colour whatever
  // ThumbColor says.
  if (AState == TcxButtonState::cxbsHot || AState == TcxButtonState::cxbsPressed)
    color = flatKind ? editors::GetEditButtonHighlightColor(
                           AState == TcxButtonState::cxbsPressed,
                           Painter->LookAndFeelStyle() == lookandfeel::TcxLookAndFeelStyle::lfsOffice11)
                     : TrackBarProperties->ThumbHighlightColor();
  else if (AState == TcxButtonState::cxbsDisabled)
    color = ui::clBtnShadow;
  Painter->DrawTrackBarThumb(ACanvas, R, AState, IsHorizontal(), TicksAlign(), color);
}

void TcxCustomTrackBarViewInfo::DrawThumb(core::TcxCanvas* ACanvas) {
  // cxttNone draws no thumb, and cxttCustom draws one only if a handler is set. Both are still
  // laid out, so ticks and mouse handling work the same.
  switch (TrackBarProperties->ThumbType()) {
    case TcxTrackBarThumbType::cxttRegular:
      // A running fade draws its frame instead of the thumb.
      if (FThumbFadingHelper && FThumbFadingHelper->DrawImage(ACanvas->Handle(), ThumbRect)) return;
      DrawThumbAt(ACanvas, ThumbRect, ThumbButtonState());
      break;
    case TcxTrackBarThumbType::cxttCustom:
      if (TrackBarProperties->OnDrawThumb) TrackBarProperties->OnDrawThumb(TrackBarProperties, ACanvas, ThumbRect);
      break;
    default:
      break;
  }
}

TcxCustomTrackBarViewInfo::~TcxCustomTrackBarViewInfo() {
  // The helpers point to this view info and read its rectangles, so running fades are stopped
  // while its members still exist. The list tolerates null because helpers are created on the
  // first UpdateFading.
  for (auto* helper : {FThumbFadingHelper.get(), FLeftButtonFadingHelper.get(), FRightButtonFadingHelper.get()})
    if (helper) helper->StopFading();
}

void TcxCustomTrackBarViewInfo::UpdateFading() {
  // The three helpers are created together, so testing one is enough. View infos that are never
  // passed to this method, such as those calculated without an edit, do not carry them.
  if (!FThumbFadingHelper) {
    FThumbFadingHelper = std::make_unique<TcxTrackBarThumbFadingHelper>(this);
    FLeftButtonFadingHelper = std::make_unique<TcxTrackBarLeftButtonFadingHelper>(this);
    FRightButtonFadingHelper = std::make_unique<TcxTrackBarRightButtonFadingHelper>(this);
  }
  const TcxButtonState thumb = ThumbButtonState();
  // The state last seen is compared with the new one and then stored, so that a change is reported
  // once even if the layout is recalculated several times in between.
  FThumbFadingHelper->StateChanged(FThumbState, thumb);
  FThumbState = thumb;
  FLeftButtonFadingHelper->StateChanged(trackButtonState(FLeftState), trackButtonState(LeftButtonState));
  FLeftState = LeftButtonState;
  FRightButtonFadingHelper->StateChanged(trackButtonState(FRightState), trackButtonState(RightButtonState));
  FRightState = RightButtonState;
}

// ---- fading -------------------------------------------------------------------------------

bool TcxCustomTrackBarFadingHelper::CanFade() {
  // A fade needs an edit that can be repainted over time, and a non-empty area, since
  // GetFadingImages makes bitmaps of exactly that size.
  return FViewInfo->IsFadingAvailable() && FViewInfo->Edit() && !core::cxRectIsEmpty(GetBounds());
}

void TcxCustomTrackBarFadingHelper::DrawFadeImage() {
  // Nothing is drawn here. The part's area is marked for repainting without erasing the
  // background, and the paint then fetches the frame through DrawImage.
  if (!FViewInfo->WindowHandle) return;
  const TRect r = GetBounds();
  const win::RECT rect{r.left, r.top, r.right, r.bottom};
  win::InvalidateRect(FViewInfo->WindowHandle, &rect, false);
}

void TcxCustomTrackBarFadingHelper::StateChanged(TcxButtonState APrevState, TcxButtonState AState) {
  if (APrevState != AState) CheckStartFading(APrevState, AState);
}

void TcxCustomTrackBarFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect r = GetBounds();
  // Draws the part into a new bitmap of its own size, so the rectangle moves to the origin. The
  // background is filled first because the part may not cover its whole rectangle.
  auto render = [&](TcxButtonState AState) {
    auto* bitmap = new ui::TBitmap();
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(core::cxRectWidth(r), core::cxRectHeight(r));
    core::TcxCanvas canvas(bitmap->Canvas());
    const TRect local{0, 0, core::cxRectWidth(r), core::cxRectHeight(r)};
    canvas.FillRect(local, FViewInfo->BackgroundColor());
    DrawPart(&canvas, local, AState);
    return bitmap;
  };
  // The images show the normal and the hot look, whatever states caused the fade. Both bitmaps are
  // allocated here and handed over through the reference parameters.
  AFadeOutImage = render(TcxButtonState::cxbsNormal);
  AFadeInImage = render(TcxButtonState::cxbsHot);
}

TRect TcxTrackBarThumbFadingHelper::GetBounds() { return FViewInfo->ThumbRect; }

void TcxTrackBarThumbFadingHelper::DrawPart(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  FViewInfo->DrawThumbAt(ACanvas, R, AState);
}

bool TcxTrackBarCustomButtonFadingHelper::CanFade() {
  // The layout fills in the button rectangles even when the buttons are hidden, so an area test
  // alone would let an invisible button fade.
  return FViewInfo->ShowChangeButtons && TcxCustomTrackBarFadingHelper::CanFade();
}

void TcxTrackBarCustomButtonFadingHelper::DrawButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     bool AZoomOut) {
  if (!FViewInfo->Painter) return;
  if (AZoomOut)
    FViewInfo->Painter->DrawZoomOutButton(ACanvas, R, AState);
  else
    FViewInfo->Painter->DrawZoomInButton(ACanvas, R, AState);
}

TRect TcxTrackBarLeftButtonFadingHelper::GetBounds() { return FViewInfo->LeftButtonRect; }

void TcxTrackBarLeftButtonFadingHelper::DrawPart(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // Must choose the same glyph as DrawChangeButtons, or the picture would switch when a fade
  // starts or ends.
  DrawButton(ACanvas, R, AState, !FViewInfo->ReverseDirection);
}

TRect TcxTrackBarRightButtonFadingHelper::GetBounds() { return FViewInfo->RightButtonRect; }

void TcxTrackBarRightButtonFadingHelper::DrawPart(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  DrawButton(ACanvas, R, AState, FViewInfo->ReverseDirection);
}

// ---- view data ----------------------------------------------------------------------------

void TcxCustomTrackBarViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                     editors::TcxCustomEditViewInfo* AViewInfo) {
  // A value that is no 32-bit integer shows at Min rather than failing
  // the paint.
  int position = Properties()->Min();
  if (Properties()->TryEditValueToPosition(AEditValue, position)) position = Properties()->FixPosition(position);
  else position = Properties()->Min();
  // Kept in the view data as well, because Calculate copies FPosition into whichever view info it
  // lays out.
  FPosition = position;
  static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo)->Position = position;
}

void TcxCustomTrackBarViewData::CalculateTrackBarViewInfoProperties(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarProperties* p = Properties();
  // Takes a snapshot of the settings for one layout. It has to run first in Calculate, since later
  // steps overwrite some of these values: TickSize can shrink and TrackSize is worked out anew.
  AViewInfo->TrackBarProperties = p;
  AViewInfo->Min = p->Min();
  AViewInfo->Max = p->Max();
  AViewInfo->Frequency = p->Frequency();
  AViewInfo->ReverseDirection = p->ReverseDirection();
  AViewInfo->ShowChangeButtons = p->ShowChangeButtons();
  // Disabled ticks and labels turn to the shadow colour here, so the drawing code needs no test of
  // its own.
  AViewInfo->TickColor = Enabled ? p->TickColor() : ui::clBtnShadow;
  AViewInfo->TickMarks = p->TickMarks();
  AViewInfo->TickType = p->TickType();
  AViewInfo->TickSize = p->TickSize();
  AViewInfo->Orientation = p->Orientation();
  AViewInfo->TextOrientation = p->TextOrientation();
  AViewInfo->ThumbWidth = p->ThumbWidth();
  AViewInfo->ThumbHeight = p->ThumbHeight();
  AViewInfo->TrackSize = p->TrackSize();
  AViewInfo->SelectionStart = p->SelectionStart();
  AViewInfo->SelectionEnd = p->SelectionEnd();
}

void TcxCustomTrackBarViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                          editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo);
  CalculateTrackBarViewInfoProperties(vi);
  // Without an edit, the mouse and button states come from this view data, and the position from
  // an earlier EditValueToDrawValue. With an edit, the controller writes the states straight into
  // its view info, so they are left alone and only the value is read again.
  if (!Edit()) {
    vi->MouseStates = MouseStates;
    vi->LeftButtonState = LeftButtonState;
    vi->RightButtonState = RightButtonState;
  } else {
    EditValueToDrawValue(Edit()->EditValue(), vi);
  }
  vi->Position = FPosition;
  // The order sets the priority: disabled beats pressed, and pressed beats hot, so a thumb being
  // dragged keeps its pressed look when the pointer is also over it.
  if (!Enabled)
    vi->TrackBarState = cxTrackBarStateDisabled;
  else if (vi->MouseStates.contains(TcxTrackBarMouseState::tbmpSliding))
    vi->TrackBarState = cxTrackBarStatePressed;
  else if (vi->MouseStates.contains(TcxTrackBarMouseState::tbmpUnderThumb))
    vi->TrackBarState = cxTrackBarStateHot;
  else
    vi->TrackBarState = cxTrackBarStateNormal;
  // Button states outlive a layout, so a bar that is enabled again would still have the disabled
  // ones from before. Finding both disabled on an enabled bar is taken as that case and resets
  // them.
  if (vi->TrackBarState == cxTrackBarStateDisabled) {
    vi->LeftButtonState = vi->RightButtonState = cxTrackBarButtonDisabled;
  } else if (vi->LeftButtonState == cxTrackBarButtonDisabled && vi->RightButtonState == cxTrackBarButtonDisabled) {
    vi->LeftButtonState = vi->RightButtonState = cxTrackBarButtonNormal;
  }
  // The order matters from here: the rectangles need the position and settings, and the ticks need
  // the finished thumb rectangle and scale.
  vi->PopulateMajorTicks();
  vi->PopulateMinorTicks();
  CalculateCustomTrackBarRects(ACanvas, vi);
  vi->CalculateTicks(ACanvas);
  // An editor inside a container draws no focus rectangle of its own; the empty one makes
  // InternalPaint skip it.
  vi->FocusRect = Focused && !IsInplace() ? vi->TrackBarRect : TRect{};
  // Restricted to the view info the edit itself shows. Calculating another one for the same edit
  // must not start an animation.
  if (Edit() && Edit()->ViewInfo() == AViewInfo) vi->UpdateFading();
}

int TcxCustomTrackBarViewData::CalculateTickSize(core::TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo,
                                                 bool ATopLeft, const TRect& ATrackBarRect) {
  // Returns the pixels to keep free on one side of the thumb zone, or 0 if that side has no ticks.
  // It can also lower AViewInfo->TickSize, so it must run before tick lines are made.
  if (!Properties()->ShowTicks()) return 0;
  const TcxTrackBarTickMarks marks = AViewInfo->TickMarks;
  const bool has = marks == TcxTrackBarTickMarks::cxtmBoth ||
                   (ATopLeft ? marks == TcxTrackBarTickMarks::cxtmTopLeft : marks == TcxTrackBarTickMarks::cxtmBottomRight);
  if (!has) return 0;
  const TcxTrackBarTickType type = AViewInfo->TickType;
  int size = AViewInfo->TickSize + 1;
  int textSize = 0;
  const bool numbers = type != TcxTrackBarTickType::tbttTicks;
  if (numbers) {
    if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
    const String minText = trackTickText(Properties(), AViewInfo->Min);
    const String maxText = trackTickText(Properties(), AViewInfo->Max);
    // Text running with the bar takes up its height, text running across it its width. For the
    // width, the end label with more characters is measured and stands for the others.
    if (int(AViewInfo->TextOrientation) == int(AViewInfo->Orientation))
      textSize = ACanvas->TextHeight(minText);
    else
      textSize = ACanvas->TextWidth(minText.size() > maxText.size() ? minText : maxText);
    // Line, one pixel, number and two pixels of space. With TickSize 3 and text 13 pixels high
    // that makes 19, and the extra pixel for a bar without border brings it to 20.
    size = type == TcxTrackBarTickType::tbttTicksAndNumbers ? AViewInfo->TickSize + 1 + textSize + 2 : textSize;
  }
  if (AViewInfo->TrackBarBorderWidth == 0) ++size;
  if (type == TcxTrackBarTickType::tbttTicksAndNumbers) {
    const int k = marks == TcxTrackBarTickMarks::cxtmBoth ? 2 : 1;
    const int height = trackHeight(ATrackBarRect);
    // If no more than 20 pixels would be left for the thumb, the lines are shortened rather than
    // the numbers. With height 56, text 13 and ticks on both sides, 56 - 40 leaves 16; TickSize
    // becomes (56 - 32 - 21) / 2 = 1 and size 17, which leaves 22. A TickSize below zero is cut to
    // 0.
    if (height - k * size <= 20) {
      AViewInfo->TickSize = std::max((height - k * (textSize + 3) - 21) / k, 0);
      size = textSize + AViewInfo->TickSize + 3;
    }
  }
  return size;
}

int TcxCustomTrackBarViewData::CalculateTrackSize(TcxCustomTrackBarViewInfo* AViewInfo, int AZone) {
  // Native styles dictate the thickness. Otherwise an automatic track takes half the zone, so 21
  // gives 10, and a fixed one keeps the TrackSize setting.
  if (AViewInfo->NativeStyle && AViewInfo->Painter) return AViewInfo->Painter->TrackBarTrackSize();
  if (Properties()->AutoSize()) return AZone / 2;
  return AViewInfo->TrackSize;
}

void TcxCustomTrackBarViewData::CalculateThumbSize(TcxCustomTrackBarViewInfo* AViewInfo, const TRect& AZone) {
  TcxCustomTrackBarProperties* p = Properties();
  // ThumbSize runs along the track and ThumbLargeSize across it, for both orientations. A custom
  // handler's rectangle is therefore read as for a horizontal bar: its width is taken along the
  // track.
  if (p->ThumbType() == TcxTrackBarThumbType::cxttCustom && p->OnGetThumbRect) {
    TRect r{};
    p->OnGetThumbRect(p, r);
    AViewInfo->ThumbSize = trackWidth(r);
    AViewInfo->ThumbLargeSize = trackHeight(r);
  } else if (AViewInfo->NativeStyle && AViewInfo->Painter) {
    // The painter answers in screen terms, so width and height are swapped for a vertical bar. The
    // large side is limited to the zone's thickness.
    const TSize size = AViewInfo->Painter->TrackBarThumbSize(AViewInfo->IsHorizontal());
    AViewInfo->ThumbSize = AViewInfo->IsHorizontal() ? size.cx : size.cy;
    AViewInfo->ThumbLargeSize = std::min<int>(AViewInfo->IsHorizontal() ? size.cy : size.cx, trackHeight(AZone));
  } else if (p->AutoSize()) {
    // Rounded up to an even number, so that half the thumb is exact and it sits centred on its
    // coordinate: a track of 5 gives 6 and one of 10 stays 10. TrackSize must already hold the
    // calculated thickness here.
    AViewInfo->ThumbSize = (AViewInfo->TrackSize + 1) / 2 * 2;
    AViewInfo->ThumbLargeSize = 2 * AViewInfo->TrackSize;
  } else {
    AViewInfo->ThumbSize = p->ThumbWidth();
    AViewInfo->ThumbLargeSize = p->ThumbHeight();
  }
}

void TcxCustomTrackBarViewData::CalculatePixelsPerPositionStep(TcxCustomTrackBarViewInfo* AViewInfo,
                                                               const TRect& ATrack) {
  // The scale is kept as a fraction so that no rounding builds up: the pixels the thumb can travel
  // over the number of positions. When Min equals Max the denominator is 1 instead of 0. The span
  // is worked out wide because it can exceed the int range.
  AViewInfo->PixelsPerPositionStepNumerator = trackWidth(ATrack) - AViewInfo->ThumbSize;
  AViewInfo->PixelsPerPositionStepDenominator =
      std::max(static_cast<long long>(AViewInfo->Max) - AViewInfo->Min, 1LL);
}

void TcxCustomTrackBarViewData::CalculateCustomTrackBarRects(core::TcxCanvas* ACanvas,
                                                             TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarViewInfo* vi = AViewInfo;
  TcxCustomTrackBarProperties* p = Properties();
  const TcxTrackBarViewInfoHelper& h = vi->Helper();
  // 1. The bar.
  const TRect bar = h.Transpose(vi->ClientRect);
  // From here on the local rectangles are in horizontal form, and Transpose turns each one back
  // when it is stored in the view info.
  vi->TrackBarRect = vi->RealTrackBarRect = vi->ClientRect;
  // Limited to half the bar in both directions, so that a large BorderWidth cannot turn the bar
  // inside out. It is set before CalculateTickSize, which reads it.
  vi->TrackBarBorderWidth = std::min({p->BorderWidth(), trackWidth(bar) / 2, trackHeight(bar) / 2});
  // 2. The zone the thumb moves in.
  const int t = CalculateTickSize(ACanvas, vi, true, bar);
  const int b = CalculateTickSize(ACanvas, vi, false, bar);
  // The zone gets what the ticks leave over, but between 10 and 21 pixels. A bar 76 high with 5
  // pixels of ticks below leaves 71, so z is 21.
  int z = std::min(std::max(trackHeight(bar) - t - b, 10), 21);
  if (p->ThumbType() == TcxTrackBarThumbType::cxttCustom && p->OnGetThumbRect) {
    TRect custom{};
    p->OnGetThumbRect(p, custom);
    // A custom thumb may make the zone thicker than 21, since clicks outside the zone do not reach
    // the thumb.
    z = std::max(z, trackHeight(custom));
  }
  TRect zone;
  // Centred in the space the ticks leave: with height 76, t 0 and b 5 the zone starts 25 pixels
  // below the bar's top and ends at 46.
  zone.top = bar.top + t + (trackHeight(bar) - t - b - z) / 2;
  zone.bottom = zone.top + z;
  zone.left = bar.left + vi->TrackBarBorderWidth + 7;
  zone.right = bar.right - vi->TrackBarBorderWidth - 7;
  vi->TrackZoneRect = h.Transpose(zone);
  // 3. The track's thickness.
  vi->TrackSize = CalculateTrackSize(vi, z);
  // 4. The change buttons.
  TSize leftSize{0, 0}, rightSize{0, 0};
  if (vi->Painter) {
    leftSize = vi->Painter->GetZoomOutButtonSize();
    rightSize = vi->Painter->GetZoomInButtonSize();
  }
  // The painter's sizes are in screen terms while the layout here is in horizontal form, so a
  // vertical bar needs them turned.
  if (!vi->IsHorizontal()) {
    std::swap(leftSize.cx, leftSize.cy);
    std::swap(rightSize.cx, rightSize.cy);
  }
  TRect left{zone.left, zone.top + (z - leftSize.cy) / 2, zone.left + leftSize.cx, 0};
  left.bottom = left.top + leftSize.cy;
  const int rightEdge = zone.right + (vi->NativeStyle ? 0 : 1);
  TRect right{rightEdge - rightSize.cx, zone.top + (z - rightSize.cy) / 2, rightEdge, 0};
  right.bottom = right.top + rightSize.cy;
  // The rectangles are filled in even when the buttons are not shown; code that uses them has to
  // check ShowChangeButtons.
  vi->LeftButtonRect = h.Transpose(left);
  vi->RightButtonRect = h.Transpose(right);
  // 5. The track.
  TRect track{zone.left, zone.top + (z - vi->TrackSize) / 2, zone.right, 0};
  track.bottom = track.top + vi->TrackSize;
  // Visible buttons take their width and a gap of 5 pixels from each end of the track, which also
  // shortens the thumb's travel.
  if (p->ShowChangeButtons()) {
    track.left += trackWidth(left) + 5;
    track.right -= trackWidth(right) + 5;
  }
  vi->TrackRect = h.Transpose(track);
  // 6.-7. The thumb's size and the scale.
  CalculateThumbSize(vi, zone);
  // The scale needs the thumb's size, and GetCoordinate below needs the scale and TrackRect, so
  // these steps cannot change places.
  CalculatePixelsPerPositionStep(vi, track);
  // 8. The thumb.
  const int x = vi->GetCoordinate(vi->Position);
  // Takes off the half thumb that GetOffset added, and centres the thumb across the track. With
  // the track's top at 30, a thickness of 10 and a thumb of 20, it starts at 30 - 5 = 25.
  TRect thumb{x - vi->ThumbSize / 2, track.top + (vi->TrackSize - vi->ThumbLargeSize) / 2, 0, 0};
  thumb.right = thumb.left + vi->ThumbSize;
  thumb.bottom = thumb.top + vi->ThumbLargeSize;
  vi->ThumbRect = h.Transpose(thumb);
  // The painter may adjust the visible rectangle to its own thumb shape. Presses are tested
  // against that one, while ticks are placed by the plain ThumbRect.
  vi->VisibleThumbRect = vi->ThumbRect;
  if (vi->Painter) vi->Painter->CorrectThumbRect(ACanvas, vi->VisibleThumbRect, vi->IsHorizontal(), vi->TicksAlign());
  // 9. The selection.
  const int selStart = p->FixPosition(vi->SelectionStart);
  // Both ends are brought into the range first, so a selection wholly outside it collapses to
  // nothing. Equal ends, such as the default 0 and 0, mean no selection.
  const int selEnd = p->FixPosition(vi->SelectionEnd);
  vi->ShowSelection = selStart < selEnd;
  if (vi->ShowSelection) {
    int from = vi->GetCoordinate(selStart);
    int to = vi->GetCoordinate(selEnd);
    // On a reversed bar the smaller position lies further right; without the swap the rectangle
    // would have a negative width.
    if (vi->ReverseDirection) std::swap(from, to);
    TRect sel{from, track.top, to + 1, track.bottom};
    if (vi->NativeStyle) {
      // Coordinates stop half a thumb short of the track's ends. In native style a selection that
      // reaches Min or Max is extended over that rest, on the side where that bound lies.
      const bool startsAtMin = selStart == vi->Min, endsAtMax = selEnd == vi->Max;
      if (vi->ReverseDirection ? endsAtMax : startsAtMin) sel.left = track.left;
      if (vi->ReverseDirection ? startsAtMin : endsAtMax) sel.right = track.right;
    } else {
      // Leaves two pixels of the track free above the selection and one below, so the track's edge
      // stays visible around it.
      sel.top += 2;
      sel.bottom -= 1;
    }
    vi->SelectionRect = h.Transpose(sel);
  } else {
    vi->SelectionRect = TRect{};
  }
}

// ---- controller ---------------------------------------------------------------------------

TcxTrackBarController::~TcxTrackBarController() = default;

int TcxTrackBarController::GetPositionAfterSliding(const TPoint& P) {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  // The distance is measured from the press, not from the last move, so rounding does not add up
  // and moving back restores the start. With 100 pixels for 10 positions, 26 pixels from position
  // 3 give 2.6, rounded to 3, so position 6.
  const int delta = vi->GetMouseDelta(P, FOwner->GetMouseDownPos());
  const long long steps =
      vi->PixelsPerPositionStepNumerator == 0
          ? 0
          : trackMulDiv(delta, vi->PixelsPerPositionStepDenominator, vi->PixelsPerPositionStepNumerator);
  return Properties()->FixPosition(trackClampToInt(FStoredPosition + steps));
}

void TcxTrackBarController::SetNewSelectionPosition(int APosition) {
  TcxCustomTrackBarProperties* p = Properties();
  // Written without a change notice: the next repaint shows them.
  p->LockUpdate(true);
  // The position where Shift went down is the fixed end, and the selection may extend to either
  // side of it: from 4, moving to 2 selects 2..4 and moving to 7 selects 4..7.
  p->SetSelectionStart(std::min(APosition, FStartSelectionPosition));
  p->SetSelectionEnd(std::max(APosition, FStartSelectionPosition));
  p->LockUpdate(false);
}

void TcxTrackBarController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, const TPoint& P) {
  if (Button != ui::mbLeft) return;
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  const int position = FOwner->GetPosition();
  int newPos = position;
  if (core::cxRectPtIn(vi->TrackZoneRect, P)) {
    if (core::cxRectPtIn(vi->VisibleThumbRect, P)) {
      // Pressing the thumb does not move it; it stores the position that GetPositionAfterSliding
      // adds the drag to.
      vi->MouseStates += TcxTrackBarMouseState::tbmpSliding;
      FStoredPosition = position;
      // Ctrl on the thumb clears the selection by making both ends equal. Selecting starts again
      // with the next press of Shift.
      if (Shift.contains(ui::ssCtrl)) {
        FSlideState = TcxTrackBarSlideState::tbksNormal;
        Properties()->SetSelectionStart(0);
        Properties()->SetSelectionEnd(0);
      }
    } else {
      newPos = vi->GetNewPosition(P);
      // After a jump the thumb is under the pointer, so the press goes on as a drag from the new
      // position. In normal mode a click on the track pages once and does not start a drag.
      if (Properties()->ThumbStep() == TcxTrackBarThumbStep::cxtsJump) {
        vi->MouseStates += TcxTrackBarMouseState::tbmpSliding;
        FStoredPosition = newPos;
      }
    }
  }
  if (vi->ShowChangeButtons) {
    const bool onLeft = core::cxRectPtIn(vi->LeftButtonRect, P);
    const bool onRight = core::cxRectPtIn(vi->RightButtonRect, P);
    // The buttons lie inside the track zone, so the branch above may already have jumped or begun
    // a drag. A hit on a button overrides both the sliding state and the new position.
    if (onLeft || onRight) {
      vi->MouseStates -= TcxTrackBarMouseState::tbmpSliding;
      FIsMouseDownOnLeftButton = onLeft;
      FIsMouseDownOnRightButton = onRight;
      (onLeft ? vi->LeftButtonState : vi->RightButtonState) = cxTrackBarButtonPressed;
      // Button steps snap to multiples of LineSize from Min, unlike the arrow keys, which add the
      // plain step.
      newPos = Properties()->FixPosition(vi->GetCalculatedPosition(position, onRight, true, true));
      // Holding the button repeats the step, starting after 400 ms. A read-only bar gets no timer,
      // as its position would not change.
      if (!Properties()->ReadOnly()) {
        FTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxTrackBarController::TimerHandler>(this), 400));
      }
    }
  }
  FOwner->SetPosition(newPos);
}

void TcxTrackBarController::StepByButton() {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  const bool right = FIsMouseDownOnRightButton;
  const int state = right ? vi->RightButtonState : vi->LeftButtonState;
  // Steps only while the pointer is on the pressed button. MouseMove resets the state when the
  // pointer leaves it and sets it again on return, so the repeat pauses and resumes while the
  // timer keeps running.
  if (state != cxTrackBarButtonPressed) return;
  FOwner->SetPosition(Properties()->FixPosition(vi->GetCalculatedPosition(FOwner->GetPosition(), right, true, true)));
}

void TcxTrackBarController::TimerHandler(rtl::TObject*) {
  if (!FTimer) return;
  // After the first 400 ms the steps come every 60 ms.
  if (FTimer->Interval() != 60) FTimer->SetInterval(60);
  StepByButton();
}

void TcxTrackBarController::MouseMove(ui::TShiftState Shift, const TPoint& P) {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  // Needs the left button as well as the sliding state, so a state left over from a release that
  // was not seen does not move the thumb.
  if (vi->MouseStates.contains(TcxTrackBarMouseState::tbmpSliding) && Shift.contains(ui::ssLeft)) {
    const int newPos = GetPositionAfterSliding(P);
    if (newPos != FOwner->GetPosition()) {
      // Extends the selection only if Shift is still held and its key press was seen by KeyDown,
      // which recorded the fixed end.
      if (Shift.contains(ui::ssShift) && FSlideState == TcxTrackBarSlideState::tbksIncludeSelection)
        SetNewSelectionPosition(newPos);
      FOwner->SetPosition(newPos);
    }
  } else {
    if (core::cxRectPtIn(vi->ThumbRect, P))
      vi->MouseStates += TcxTrackBarMouseState::tbmpUnderThumb;
    else
      vi->MouseStates -= TcxTrackBarMouseState::tbmpUnderThumb;
  }
  if (vi->ShowChangeButtons && vi->TrackBarState != cxTrackBarStateDisabled) {
    auto state = [&](const TRect& r, bool pressedOne) {
      // A button looks pressed only if the press began on it. Dragging from one button to the
      // other makes the second merely hot.
      if (!core::cxRectPtIn(r, P)) return cxTrackBarButtonNormal;
      return Shift.contains(ui::ssLeft) && pressedOne ? cxTrackBarButtonPressed : cxTrackBarButtonHot;
    };
    vi->LeftButtonState = state(vi->LeftButtonRect, FIsMouseDownOnLeftButton);
    vi->RightButtonState = state(vi->RightButtonRect, FIsMouseDownOnRightButton);
  }
}

void TcxTrackBarController::MouseUp(ui::TMouseButton Button, ui::TShiftState, const TPoint& P) {
  // Dropping the timer ends the repeated steps, whichever button was released.
  FTimer.reset();
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  if (Button == ui::mbLeft) vi->MouseStates -= TcxTrackBarMouseState::tbmpSliding;
  if (core::cxRectPtIn(vi->ThumbRect, P))
    vi->MouseStates += TcxTrackBarMouseState::tbmpUnderThumb;
  else
    vi->MouseStates -= TcxTrackBarMouseState::tbmpUnderThumb;
  // Cleared together with the pressed look below, so that later moves with the left button down
  // cannot bring it back.
  FIsMouseDownOnLeftButton = FIsMouseDownOnRightButton = false;
  if (vi->TrackBarState != cxTrackBarStateDisabled) {
    vi->LeftButtonState = core::cxRectPtIn(vi->LeftButtonRect, P) ? cxTrackBarButtonHot : cxTrackBarButtonNormal;
    vi->RightButtonState = core::cxRectPtIn(vi->RightButtonRect, P) ? cxTrackBarButtonHot : cxTrackBarButtonNormal;
  }
}

void TcxTrackBarController::MouseEnter(ui::TShiftState Shift) {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  vi->MouseStates += TcxTrackBarMouseState::tbmpInControl;
  // The button may have been released while the pointer was elsewhere; entering without it ends
  // the drag.
  if (!Shift.contains(ui::ssLeft)) vi->MouseStates -= TcxTrackBarMouseState::tbmpSliding;
}

void TcxTrackBarController::MouseLeave() {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  // The sliding state is kept on purpose, so a drag goes on while the pointer is outside the
  // control.
  vi->MouseStates -= TcxTrackBarMouseState::tbmpInControl;
  vi->MouseStates -= TcxTrackBarMouseState::tbmpUnderThumb;
  if (vi->TrackBarState != cxTrackBarStateDisabled)
    vi->LeftButtonState = vi->RightButtonState = cxTrackBarButtonNormal;
}

void TcxTrackBarController::KeyDown(rtl::Word Key, ui::TShiftState Shift) {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  TcxCustomTrackBarProperties* p = Properties();
  const int position = FOwner->GetPosition();
  if (Key == win::VK_SHIFT) {
    // A held key repeats, so the fixed end is stored only on the first Shift message; otherwise it
    // would follow the position. Editors inside a container do not select with the keyboard.
    if (!FOwner->IsInplace() && FSlideState != TcxTrackBarSlideState::tbksIncludeSelection) {
      FSlideState = TcxTrackBarSlideState::tbksIncludeSelection;
      FStartSelectionPosition = position;
    }
    return;
  }
  int newPos = position;
  switch (Key) {
    // Directions are given as seen on screen, false for left or up. GetCalculatedPosition turns
    // them for a reversed bar, so the keys move the thumb the same way in both cases.
    case win::VK_PRIOR:
      newPos = vi->GetCalculatedPosition(position, false, false, false);
      break;
    case win::VK_NEXT:
      newPos = vi->GetCalculatedPosition(position, true, false, false);
      break;
    case win::VK_END:
      // End goes to the right or bottom end of the bar, which is Min when reversed; Home is the
      // opposite.
      newPos = p->ReverseDirection() ? p->Min() : p->Max();
      break;
    case win::VK_HOME:
      newPos = p->ReverseDirection() ? p->Max() : p->Min();
      break;
    case win::VK_LEFT:
    case win::VK_UP:
      newPos = vi->GetCalculatedPosition(position, false, false, true);
      break;
    case win::VK_RIGHT:
    case win::VK_DOWN:
      newPos = vi->GetCalculatedPosition(position, true, false, true);
      break;
    default:
      break;
  }
  newPos = p->FixPosition(newPos);
  // Keys that are not handled, and steps against a bound, end here and leave selection and value
  // untouched.
  if (newPos == position) return;
  // The selection is written before the position, so that the refresh made by SetPosition shows
  // both.
  if (FSlideState == TcxTrackBarSlideState::tbksIncludeSelection) SetNewSelectionPosition(newPos);
  FOwner->SetPosition(newPos);
}

void TcxTrackBarController::KeyUp(rtl::Word Key, ui::TShiftState) {
  // Ends selecting but keeps the selection made so far; the next Shift press starts a new one from
  // the position at that time.
  if (Key == win::VK_SHIFT && !FOwner->IsInplace()) FSlideState = TcxTrackBarSlideState::tbksNormal;
}

// ---- position hint ------------------------------------------------------------------------

TcxTrackBarPositionHintHelper::TcxTrackBarPositionHintHelper(TcxCustomTrackBar* AOwner) : FOwner(AOwner) {
  // Created once and switched on and off afterwards. It is made disabled, as there is no hint to
  // hide yet.
  FHidingTimer.reset(
      core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxTrackBarPositionHintHelper::HidingTimerHandler>(this), 1000,
                          false));
}

TcxTrackBarPositionHintHelper::~TcxTrackBarPositionHintHelper() = default;

lookandfeel::TcxControl* TcxTrackBarPositionHintHelper::GetOwnerControl() { return FOwner; }

bool TcxTrackBarPositionHintHelper::IsHidingScheduled() const { return FHidingTimer->Enabled(); }

TRect TcxTrackBarPositionHintHelper::GetPositionHintTextRect(const String& AText, bool AIsMultiLine) {
  TcxCustomTrackBarViewInfo* vi = FOwner->ViewInfo();
  core::TcxCanvas* canvas = FOwner->ActiveCanvas();
  // The size must be measured with the same font as the control's text, which may not be the one
  // left on the canvas.
  if (vi->Font) canvas->SetFont(vi->Font);
  TSize size = canvas->TextExtent(AText);
  const TcxTrackBarViewInfoHelper& h = vi->Helper();
  const TRect thumb = h.Transpose(vi->ThumbRect);
  // Along the track the text's width (half the bar for several lines).
  const int along = AIsMultiLine ? (h.Transpose(vi->TrackBarRect).right - h.Transpose(vi->TrackBarRect).left) / 2
                                 : size.cx;
  const int across = size.cy;
  TRect r;
  r.left = thumb.left;
  r.right = r.left + along;
  // The hint goes on the side away from the ticks, 10 pixels from the thumb: below it when the
  // ticks are above, otherwise above it. In horizontal form that also covers left and right of a
  // vertical bar.
  if (vi->TickMarks == TcxTrackBarTickMarks::cxtmTopLeft) {
    r.top = thumb.bottom + 10;
    r.bottom = r.top + across;
  } else {
    r.bottom = thumb.top - 10;
    r.top = r.bottom - across;
  }
  return h.Transpose(r);
}

void TcxTrackBarPositionHintHelper::ProcessPositionHint() {
  TcxCustomTrackBarProperties* p = FOwner->ActiveProperties();
  if (!p->ShowPositionHint()) return;
  // Stops a hide that is already waiting, or it would take away the hint about to be shown.
  FHidingTimer->SetEnabled(false);
  const int position = FOwner->ViewInfo()->Position;
  String text = rtl::IntToStr(position);
  bool canShow = true, multiLine = false;
  // The handler can replace the text, ask for several lines or refuse the hint. Refusing also
  // removes a hint that is still on screen.
  if (p->OnGetPositionHint) p->OnGetPositionHint(FOwner, position, text, canShow, multiLine);
  if (canShow)
    ShowHint(FOwner->ViewInfo()->TrackBarRect, GetPositionHintTextRect(text, multiLine), text, multiLine,
             FOwner);
  else
    CancelHint();
}

// Starts the one second delay instead of hiding at once. A new ProcessPositionHint within that
// time keeps the hint.
void TcxTrackBarPositionHintHelper::HidePositionHint() { FHidingTimer->SetEnabled(true); }

void TcxTrackBarPositionHintHelper::HidingTimerHandler(rtl::TObject*) {
  // Switched off by hand, because a timer left running would cancel hints again every second.
  FHidingTimer->SetEnabled(false);
  CancelHint();
}

void TcxTrackBarPositionHintHelper::MouseLeave() {
  const TcxTrackBarMouseStates states = FOwner->ViewInfo()->MouseStates;
  // The control lets the controller clear the under-thumb state first, so after leaving it is a
  // drag in progress that keeps the hint up.
  if (states.contains(TcxTrackBarMouseState::tbmpUnderThumb) || states.contains(TcxTrackBarMouseState::tbmpSliding))
    return;
  HidePositionHint();
}

void TcxTrackBarPositionHintHelper::CorrectHintWindowRect(TRect& R) {
  lookandfeel::TcxControlHintHelper::CorrectHintWindowRect(R);
  TcxCustomTrackBarViewInfo* vi = FOwner->ViewInfo();
  if (vi->TickMarks == TcxTrackBarTickMarks::cxtmTopLeft) return;
  // The window ends 10 pixels before the bar: above a horizontal one, left
  // of a vertical one.
  const TPoint corner = FOwner->ClientToScreen(TPoint{vi->TrackBarRect.left, vi->TrackBarRect.top});
  if (vi->IsHorizontal()) {
    const int height = R.bottom - R.top;
    // The window is only ever moved away from the bar, with its size kept. For a bar whose top is
    // at screen y 300, a bottom of 295 becomes 290, while one of 280 stays.
    R.bottom = std::min<int>(R.bottom, corner.y - 10);
    R.top = R.bottom - height;
  } else {
    const int width = R.right - R.left;
    R.right = std::min<int>(R.right, corner.x - 10);
    R.left = R.right - width;
  }
}

// ---- control ------------------------------------------------------------------------------

TcxCustomTrackBar::TcxCustomTrackBar(rtl::TComponent* AOwner, bool AIsInplace)
    : editors::TcxCustomEdit(AOwner, AIsInplace) {}

TcxCustomTrackBar::~TcxCustomTrackBar() = default;

void TcxCustomTrackBar::AfterConstruction() {
  editors::TcxCustomEdit::AfterConstruction();
  // The controller is created here rather than in the constructor so that CreateController, if a
  // descendant overrides it, runs on the finished object.
  FController.reset(CreateController());
  FPositionHintHelper = std::make_unique<TcxTrackBarPositionHintHelper>(this);
}

void TcxCustomTrackBar::Initialize() {
  editors::TcxCustomEdit::Initialize();
  InternalStoreEditValue(Variant(0));
  SetEditAutoSize(false);
  // The control acts on the press itself, so click events are switched off. Without double clicks,
  // a fast second press on the track or a button counts as another normal press.
  SetControlStyle(ControlStyle() - ui::csClickEvents - ui::csDoubleClicks);
  SetParentColor(true);
  SetWidth(196);
  SetHeight(76);
}

lookandfeel::TcxContainerStyleClass TcxCustomTrackBar::GetStyleClass() { return &CreateTrackBarStyle; }

int TcxCustomTrackBar::Position() {
  TcxCustomTrackBarProperties* p = ActiveProperties();
  // The stored value may lie outside the range; it is clamped on reading and left as it is. Text
  // that cannot be converted makes this throw.
  return p->FixPosition(p->EditValueToPosition(GetEditValue()));
}

void TcxCustomTrackBar::SetPositionValue(int Value) {
  // During loading Min and Max may not have been read yet, so clamping against the defaults would
  // damage a valid position.
  if (!ComponentState().contains(rtl::TComponentStateItem::csLoading)) Value = ActiveProperties()->FixPosition(Value);
  if (Value != Position()) SetInternalEditValue(Variant(Value));
}

void TcxCustomTrackBar::SetPosition(int Value) {
  // Route for changes by the user, as the controller calls it. DoEditing can refuse, and then
  // nothing is stored and no event fires.
  if (Value == Position() || !DoEditing()) return;
  InternalStoreEditValue(Variant(Value));
  ActiveProperties()->Changed();
  SetModifiedAfterEnter(true);
  // The value is already stored and marked as modified when it is validated; it is posted only if
  // it passes. The change events follow in either case.
  if (ValidateEdit()) InternalPostEditValue();
  DoEditValueChanged();
  DoChange();
  ShortRefreshContainer(false);
  // Comes last because the hint reads the position and thumb rectangle from the view info, which
  // the refresh above has just updated.
  FPositionHintHelper->ProcessPositionHint();
}

void TcxCustomTrackBar::InternalSetDisplayValue(const Variant& Value) {
  InternalStoreEditValue(Value);
  SetModified(false);
  SynchronizeDisplayValue();
}

void TcxCustomTrackBar::refreshIfStatesChanged(const TcxTrackBarMouseStates& AStates, int ALeft, int ARight) {
  TcxCustomTrackBarViewInfo* vi = ViewInfo();
  // Mouse moves are frequent, so the bar is laid out and painted again only if a move changed what
  // is highlighted.
  if (vi->MouseStates != AStates || vi->LeftButtonState != ALeft || vi->RightButtonState != ARight)
    ShortRefreshContainer(false);
}

void TcxCustomTrackBar::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  editors::TcxCustomEdit::KeyDown(Key, Shift);
  // The inherited handler sets the key to 0 when it has been used up.
  if (Key == 0) return;
  // The view info's position is compared, since SetPosition refreshes it during the call. If it
  // moved, the hint it brought up is set to vanish, as no mouse event will do so; another key
  // press within a second keeps it.
  const int before = ViewInfo()->Position;
  FController->KeyDown(Key, Shift);
  if (ViewInfo()->Position != before && ActiveProperties()->ShowPositionHint())
    FPositionHintHelper->HidePositionHint();
}

void TcxCustomTrackBar::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  editors::TcxCustomEdit::KeyUp(Key, Shift);
  FController->KeyUp(Key, Shift);
}

void TcxCustomTrackBar::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  // Stored before the controller is called, because sliding measures its distance from this point.
  FMouseDownPos = TPoint{X, Y};
  FController->MouseDown(Button, Shift, FMouseDownPos);
  ShortRefreshContainer(false);
}

void TcxCustomTrackBar::MouseMove(ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseMove(Shift, X, Y);
  // Copied by value before the call, as the controller changes the states inside the view info
  // itself.
  const TcxTrackBarMouseStates states = ViewInfo()->MouseStates;
  const int left = ViewInfo()->LeftButtonState, right = ViewInfo()->RightButtonState;
  FController->MouseMove(Shift, TPoint{X, Y});
  const TcxTrackBarMouseStates now = ViewInfo()->MouseStates;
  // During a drag the hint is driven by SetPosition. Otherwise it appears when the pointer comes
  // onto the thumb and begins to fade out when it leaves.
  if (!now.contains(TcxTrackBarMouseState::tbmpSliding)) {
    const bool wasOver = states.contains(TcxTrackBarMouseState::tbmpUnderThumb);
    const bool isOver = now.contains(TcxTrackBarMouseState::tbmpUnderThumb);
    if (isOver && !wasOver) FPositionHintHelper->ProcessPositionHint();
    if (wasOver && !isOver && FPositionHintHelper->HintVisible()) FPositionHintHelper->HidePositionHint();
  }
  refreshIfStatesChanged(states, left, right);
}

void TcxCustomTrackBar::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  FController->MouseUp(Button, Shift, TPoint{X, Y});
  // While sliding, leaving the control did not hide the hint, so a release away from the thumb has
  // to do it.
  if (!ViewInfo()->MouseStates.contains(TcxTrackBarMouseState::tbmpUnderThumb) && FPositionHintHelper->HintVisible())
    FPositionHintHelper->HidePositionHint();
  ShortRefreshContainer(false);
}

void TcxCustomTrackBar::MouseEnter(ui::TControl* AControl) {
  editors::TcxCustomEdit::MouseEnter(AControl);
  // The enter event brings no button state, so it is asked for here; the controller uses it to
  // tell whether a drag is still going on.
  FController->MouseEnter(ui::KeyboardStateToShiftState());
}

void TcxCustomTrackBar::MouseLeave(ui::TControl* AControl) {
  editors::TcxCustomEdit::MouseLeave(AControl);
  // The controller goes first: the hint helper decides by the mouse states it has just updated.
  FController->MouseLeave();
  FPositionHintHelper->MouseLeave();
  ShortRefreshContainer(false);
}

bool TcxCustomTrackBar::WantsKey(rtl::Word Key) {
  // Claims the arrow keys, which would otherwise be free to move the focus instead of the thumb.
  // Other keys are decided by the base class.
  if (Key == win::VK_LEFT || Key == win::VK_RIGHT || Key == win::VK_UP || Key == win::VK_DOWN) return true;
  return editors::TcxCustomEdit::WantsKey(Key);
}

void TcxCustomTrackBar::FocusChanged() {
  editors::TcxCustomEdit::FocusChanged();
  // The focus can change before AfterConstruction has created the controller.
  if (FController) FController->FocusChanged();
}

// ---- the unit ----------------------------------------------------------------------------

const TcxFilterTrackBarHelper* TcxFilterTrackBarHelper::Instance() {
  // Created on first use and kept for the life of the program, so registering and unregistering
  // pass the same pointer.
  static const TcxFilterTrackBarHelper instance;
  return &instance;
}

void TcxFilterTrackBarHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                   editors::TcxCustomEditProperties* AEditProperties,
                                                   bool AHasButtons) const {
  TcxFilterSpinEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties);
  auto* bar = dynamic_cast<TcxCustomTrackBarProperties*>(AEditProperties);
  // The inherited part is set up in any case; the limits below need a spin edit as the filter
  // editor and a track bar as its source.
  if (!spin || !bar) return;
  // Gathers the changes below into one update of the spin edit, ended when the scope is left.
  rtl::UpdateScope done(*spin);
  spin->SpinButtons()->SetVisible(true);
  spin->SpinButtons()->SetShowFastButtons(false);
  // Filter values are typed into a spin edit limited to the bar's own range, and its large step
  // matches the bar's page.
  spin->SetMinValue(bar->Min());
  spin->SetMaxValue(bar->Max());
  spin->SetLargeIncrement(bar->PageSize());
}

// The repository gets the concrete properties class, while the editor and filter registrations use
// its base, TcxCustomTrackBarProperties. cxTrackBarUnitStop must pass the same classes to undo
// them.
void cxTrackBarUnitStart() {
  editors::GetRegisteredEditProperties()->Register(&TcxTrackBarProperties::classInfo(),
                                                   core::cxGetResourceString(&scxSEditRepositoryTrackBarItem));
  editors::RegisterEditContainerClass(&TcxCustomTrackBarProperties::classInfo(),
                                      editors::cxEditClassOf<TcxTrackBar>());
  rtl::RegisterClass(TcxEditRepositoryTrackBar::classInfo());
  editors::FilterEditsController()->Register(&TcxCustomTrackBarProperties::classInfo(),
                                             TcxFilterTrackBarHelper::Instance());
}

void cxTrackBarUnitStop() {
  // Undone in reverse order of registration, so the filter helper goes before the editor class it
  // serves.
  editors::FilterEditsController()->Unregister(&TcxCustomTrackBarProperties::classInfo(),
                                               TcxFilterTrackBarHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomTrackBarProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxTrackBarProperties::classInfo());
}

}  // namespace editors_ext
