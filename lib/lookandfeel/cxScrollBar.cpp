/*
 * Lays out, paints and drives a scroll bar, either as a control of its own or drawn inside another
 * control's client or non-client area. TcxScrollBarHelper holds the range, position and bounds and
 * joins three parts: the view info stores rectangles, the controller handles mouse and timer, the
 * painter draws. Mouse input passes from the control through the helper to the controller, which
 * hit-tests the stored rectangles, lets the scroll handler adjust the new value, then sets the
 * position and repaints. Those rectangles are only as fresh as the last layout, so Calculate must
 * follow a change of bounds, kind or enabled state.
 */
#include "lib/lookandfeel/cxScrollBar.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxWinHelpers.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/except.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/win/win.h"

namespace lookandfeel {

using core::TcxCanvas;
using TPart = TcxScrollBarPart;

namespace {

// The order serves both hit testing, where the first match wins, and painting, where later parts
// go over earlier ones. A part missing here would get no view info, no clicks and no drawing.
constexpr TPart kParts[] = {TPart::sbpLineUp, TPart::sbpLineDown, TPart::sbpThumbnail, TPart::sbpPageUp,
                            TPart::sbpPageDown};
// TimerHandler recognises the first tick of a press by finding this interval still set on the
// timer, then switches to the shorter one.
constexpr rtl::Cardinal kFirstRepeatDelay = 400;
constexpr rtl::Cardinal kRepeatInterval = 60;

// Ranges run over the whole int range, so their spans (up to 2^32) and the
// products with pixel lengths are taken wider than int; rounded as MulDiv.
long long mulDivWide(long long a, long long b, long long c) {
  // A zero divisor gives 0 instead of a division fault.
  if (c == 0) return 0;
  const __int128 product = static_cast<__int128>(a) * b;
  __int128 q = product / c;
  const __int128 r = product % c;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  // Division truncates toward zero, so a remainder of at least half the divisor moves the quotient
  // one step away from zero. For 7 * 1 / 2 the quotient is 3 and the remainder 1, and since 2 >= 2
  // the result is 4; for -7 it is -4.
  if (twice >= (c < 0 ? -static_cast<__int128>(c) : c)) q += ((product < 0) != (c < 0)) ? -1 : 1;
  return static_cast<long long>(q);
}

// The clamp happens while the value is still wide; narrowing first could wrap a large value round
// to the wrong end of the range.
int clampToInt(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

// These are the parts that keep scrolling while the button is held. The thumb is left out because
// it follows the pointer instead of the timer.
bool isArrowOrPage(TPart part) {
  return part == TPart::sbpLineUp || part == TPart::sbpLineDown || part == TPart::sbpPageUp ||
         part == TPart::sbpPageDown;
}

}  // namespace

TSize GetScrollBarSize() {
  return TSize{win::GetSystemMetrics(win::SM_CXVSCROLL), win::GetSystemMetrics(win::SM_CYHSCROLL)};
}

// ---- part fading ----------------------------------------------------------------------------

bool TcxScrollBarPartFadingHelper::CanFade() { return FOwner->Owner()->ScrollBar()->Painter()->FadingAvailable(); }

void TcxScrollBarPartFadingHelper::DrawFadeImage() { FOwner->Invalidate(); }

// Draws the part twice, in its normal and hot looks, on bitmaps of the part's size. Both stay in
// unique pointers until the second drawing has succeeded, so an exception in either frees what was
// made; after that the raw pointers are released to the out parameters and this helper no longer
// owns them.
void TcxScrollBarPartFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect& bounds = FOwner->Bounds();
  TcxScrollBarPainter* painter = FOwner->Owner()->ScrollBar()->Painter();
  auto draw = [&](TcxButtonState AState) {
    auto bitmap = std::make_unique<core::TcxBitmap32>(bounds.right - bounds.left, bounds.bottom - bounds.top, true);
    bitmap->Canvas()->Lock();
    // The guard unlocks the canvas when the lambda ends, also when the painter throws.
    rtl::ScopeExit unlock([&] { bitmap->Canvas()->Unlock(); });
    painter->DoDrawScrollBarPart(bitmap->cxCanvas(), bitmap->ClientRect(), FOwner->Part(), AState);
    return bitmap;
  };
  auto normal = draw(TcxButtonState::cxbsNormal);
  auto hot = draw(TcxButtonState::cxbsHot);
  AFadeOutImage = normal.release();
  AFadeInImage = hot.release();
}

// FState is the state last seen. The fade needs both the old and the new state, so it starts
// before FState is overwritten, and a call without a change does nothing, which lets callers run
// this after any event.
void TcxScrollBarPartFadingHelper::UpdateState() {
  const TcxButtonState state = FOwner->GetState();
  if (state == FState) return;
  CheckStartFading(FState, state);
  FState = state;
}

// ---- part view info ------------------------------------------------------------------------

TcxScrollBarPartViewInfo::TcxScrollBarPartViewInfo(TcxScrollBarViewInfo* AOwner, TPart APart)
    : FOwner(AOwner), FPart(APart) {
  // Page areas get no helper, so FadingHelper() is null for them and callers must test it.
  if (APart == TPart::sbpLineUp || APart == TPart::sbpLineDown || APart == TPart::sbpThumbnail)
    FFadingHelper = std::make_unique<TcxScrollBarPartFadingHelper>(this);
}

TcxScrollBarPartViewInfo::~TcxScrollBarPartViewInfo() = default;

void TcxScrollBarPartViewInfo::Invalidate() { FOwner->ScrollBar()->InvalidateRect(FBounds, false); }

// The tests run from strongest to weakest: disabled beats everything, then a part must be under
// the pointer to look other than normal. A pressed arrow therefore looks released while the
// pointer is off it, and while one part is pressed no other part turns hot.
TcxButtonState TcxScrollBarPartViewInfo::GetState() const {
  TcxScrollBarHelper* bar = FOwner->ScrollBar();
  if (!bar->Enabled()) return TcxButtonState::cxbsDisabled;
  // Without hot tracking the thumb keeps its normal look even while it is dragged.
  if (FPart == TPart::sbpThumbnail && !bar->Painter()->IsButtonHotTrack()) return TcxButtonState::cxbsNormal;
  if (FPart != FOwner->HotPart()) return TcxButtonState::cxbsNormal;
  if (FOwner->PressedPart() != TPart::sbpNone)
    return FOwner->PressedPart() == FPart ? TcxButtonState::cxbsPressed : TcxButtonState::cxbsNormal;
  return TcxButtonState::cxbsHot;
}

// ---- view info ------------------------------------------------------------------------------

TcxScrollBarViewInfo::TcxScrollBarViewInfo(TcxScrollBarHelper* AScrollBar) : FScrollBar(AScrollBar) {
  for (TPart part : kParts) FPartInfos[int(part) - 1] = std::make_unique<TcxScrollBarPartViewInfo>(this, part);
}

TcxScrollBarViewInfo::~TcxScrollBarViewInfo() = default;

// The array has slots for the real parts only, at the enum value less one. Passing sbpNone would
// read outside the filled slots, so callers rule it out first.
TcxScrollBarPartViewInfo* TcxScrollBarViewInfo::PartInfo(TPart APart) const {
  return FPartInfos[int(APart) - 1].get();
}

// The length along the bar is taken from the system thickness of a bar of the same kind, which
// makes the arrow buttons square on a bar of standard thickness.
int TcxScrollBarViewInfo::GetArrowButtonLength() {
  return win::GetSystemMetrics(FKind == TScrollBarKind::sbHorizontal ? win::SM_CYHSCROLL : win::SM_CXVSCROLL);
}

int TcxScrollBarViewInfo::Start(const TRect& R) const {
  return FKind == TScrollBarKind::sbHorizontal ? R.left : R.top;
}

int TcxScrollBarViewInfo::End(const TRect& R) const {
  return FKind == TScrollBarKind::sbHorizontal ? R.right : R.bottom;
}

// Reads kind, bounds and painter sizes afresh and places the arrows before the thumb, because the
// thumb and page areas are measured from the arrows' edges.
void TcxScrollBarViewInfo::Calculate() {
  FKind = FScrollBar->Kind();
  FMinThumbnailSize = FScrollBar->Painter()->GetMinThumbnailSize();
  const TRect& b = FScrollBar->BoundsRect();
  const bool horizontal = FKind == TScrollBarKind::sbHorizontal;
  FLength = horizontal ? b.right - b.left : b.bottom - b.top;
  // On a short bar the two arrows share the length instead of overlapping. With a length of 20 and
  // a system size of 17 each gets 10 and the track is 0.
  FArrowButtonLength = std::min(FLength / 2, GetArrowButtonLength());
  TRect up = b;
  if (horizontal) up.right = up.left + FArrowButtonLength;
  else up.bottom = up.top + FArrowButtonLength;
  PartInfo(TPart::sbpLineUp)->SetBounds(up);
  // The second arrow is the first one moved along the bar, so both have the same size and the
  // second ends exactly at the far edge.
  TRect down = up;
  const int shift = FLength - FArrowButtonLength;
  if (horizontal) { down.left += shift; down.right += shift; }
  else { down.top += shift; down.bottom += shift; }
  PartInfo(TPart::sbpLineDown)->SetBounds(down);
  CalculateThumbnailRect();
}

// Turns the position into a thumb rectangle; GetPositionFromThumbnail does the reverse, and the
// two must keep the same formulas or a dragged thumb would jump on release.
void TcxScrollBarViewInfo::CalculateThumbnailRect() {
  // Thumb and page areas are emptied first, so each early return below leaves a bar with arrows
  // only. That is the layout of a disabled bar or one with too short a track.
  PartInfo(TPart::sbpThumbnail)->SetBounds(TRect{});
  AdjustPageRects();
  if (!FScrollBar->Enabled()) return;
  const int track = FLength - 2 * FArrowButtonLength;
  const int min = FScrollBar->Min(), max = FScrollBar->Max(), page = FScrollBar->PageSize();
  const long long span = 0LL + max - min, fromMin = 0LL + FScrollBar->Position() - min;
  int size = 0, offset = 0;
  if (page != 0) {
    // The thumb takes the share of the track that a page takes of the range. With a range of 0 to
    // 99, a page of 10 and a track of 200, it is 10 * 200 / 100 = 20 pixels.
    size = int(std::min<long long>(track, mulDivWide(page, track, span + 1)));
    if (track < FMinThumbnailSize || max == min) return;
    // A tiny page in a large range could round to 0 pixels; the minimum keeps the thumb large
    // enough to grab. The track was checked against the same minimum above, so the thumb still
    // fits.
    size = std::max(size, FMinThumbnailSize);
    const long long range = span + 1 - page;
    // The last position that shows a full page is range, so the thumb reaches the end there and
    // positions beyond it change nothing. In the example above range is 90: position 45 gives 180
    // * 45 / 90 = 90, and both 90 and 95 give 180.
    offset = range > 0 ? int(mulDivWide(track - size, std::min(fromMin, range), range)) : 0;
  } else {
    // Without a page size the thumb has the fixed system length and the whole span counts. For a
    // track of 200, a thumb of 17 and position 50 in 0 to 100, the offset is 183 * 50 / 100 =
    // 91.5, rounded to 92.
    size = win::GetSystemMetrics(FKind == TScrollBarKind::sbHorizontal ? win::SM_CXHTHUMB : win::SM_CYVTHUMB);
    if (track < size) return;
    offset = (track == size || max == min) ? 0 : int(mulDivWide(track - size, fromMin, span));
  }
  TRect thumb = FScrollBar->BoundsRect();
  const int start = End(PartBounds(TPart::sbpLineUp)) + offset;
  if (FKind == TScrollBarKind::sbHorizontal) { thumb.left = start; thumb.right = start + size; }
  else { thumb.top = start; thumb.bottom = start + size; }
  PartInfo(TPart::sbpThumbnail)->SetBounds(thumb);
  AdjustPageRects();
}

// Fills the gaps between the arrows and the thumb, and so must run after each change of the thumb
// rectangle. A thumb touching an arrow gives that side a page area of zero length, which neither
// hit testing nor painting picks up.
void TcxScrollBarViewInfo::AdjustPageRects() {
  const TRect& thumb = PartBounds(TPart::sbpThumbnail);
  // With no thumb there is nothing to page toward, so both areas are emptied and a click between
  // the arrows finds no part.
  if (thumb.right <= thumb.left || thumb.bottom <= thumb.top) {
    PartInfo(TPart::sbpPageUp)->SetBounds(TRect{});
    PartInfo(TPart::sbpPageDown)->SetBounds(TRect{});
    return;
  }
  TRect pageUp = FScrollBar->BoundsRect(), pageDown = pageUp;
  if (FKind == TScrollBarKind::sbHorizontal) {
    pageUp.left = PartBounds(TPart::sbpLineUp).right;
    pageUp.right = thumb.left;
    pageDown.left = thumb.right;
    pageDown.right = PartBounds(TPart::sbpLineDown).left;
  } else {
    pageUp.top = PartBounds(TPart::sbpLineUp).bottom;
    pageUp.bottom = thumb.top;
    pageDown.top = thumb.bottom;
    pageDown.bottom = PartBounds(TPart::sbpLineDown).top;
  }
  PartInfo(TPart::sbpPageUp)->SetBounds(pageUp);
  PartInfo(TPart::sbpPageDown)->SetBounds(pageDown);
}

// Covers everything between the arrows, whether or not there is a thumb. SetScrollParams repaints
// this much when the range or page changes.
TRect TcxScrollBarViewInfo::TrackBounds() const {
  TRect track = FScrollBar->BoundsRect();
  if (FKind == TScrollBarKind::sbHorizontal) {
    track.left = PartBounds(TPart::sbpLineUp).right;
    // The far edge is held at or beyond the near one, so the result never has a negative length.
    track.right = std::max(track.left, PartBounds(TPart::sbpLineDown).left);
  } else {
    track.top = PartBounds(TPart::sbpLineUp).bottom;
    track.bottom = std::max(track.top, PartBounds(TPart::sbpLineDown).top);
  }
  return track;
}

// Moves the rectangle alone; the position and the page areas stay as they were until the caller
// updates them. The far edge is shifted first because it needs the old near edge: a thumb from 30
// to 50 moved to 40 ends at 60, while the other order would leave it ending at 50.
void TcxScrollBarViewInfo::SetThumbnailPos(int AValue) {
  TRect thumb = PartBounds(TPart::sbpThumbnail);
  if (FKind == TScrollBarKind::sbHorizontal) { thumb.right += AValue - thumb.left; thumb.left = AValue; }
  else { thumb.bottom += AValue - thumb.top; thumb.top = AValue; }
  PartInfo(TPart::sbpThumbnail)->SetBounds(thumb);
}

// Right and bottom edges are exclusive, so a point on the border of two neighbours belongs to one
// part only and an empty rectangle matches nothing.
TPart TcxScrollBarViewInfo::GetPart(const TPoint& P) const {
  for (TPart part : kParts) {
    const TRect& r = PartBounds(part);
    if (P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom) return part;
  }
  return TPart::sbpNone;
}

// ---- controller -----------------------------------------------------------------------------

TcxScrollBarController::TcxScrollBarController(TcxScrollBarHelper* AScrollBar) : FScrollBar(AScrollBar) {
  FTimer.reset(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxScrollBarController::TimerHandler>(this),
                                   kFirstRepeatDelay, false));
}

TcxScrollBarController::~TcxScrollBarController() = default;

TcxScrollBarViewInfo* TcxScrollBarController::ViewInfo() const { return FScrollBar->ViewInfo(); }

bool TcxScrollBarController::IsRepeatingPart(TPart APart) const { return isArrowOrPage(APart); }

bool TcxScrollBarController::IsButtonHotTrack() { return FScrollBar->Painter()->IsButtonHotTrack(); }

// Starts from the current position. Line, page and end codes compute a new one from it, while
// codes such as scTrack, scPosition and scEndScroll merely report it.
void TcxScrollBarController::InternalScroll(TScrollCode AScrollCode) {
  SetPositionValue(AScrollCode, FScrollBar->Position());
}

// The one route by which scrolling reaches the position: compute the target, limit it, let the
// scroll handler change it, limit it again, then store it if it differs.
void TcxScrollBarController::SetPositionValue(TScrollCode AScrollCode, int AValue) {
  // Sums are taken wider than int, so a step near the ends of the int range cannot overflow before
  // it is limited. From 95 with a page step of 10 and a maximum of 100, 105 becomes 100.
  long long value = AValue;
  switch (AScrollCode) {
    case ui::scLineUp: value -= FScrollBar->SmallChange(); break;
    case ui::scLineDown: value += FScrollBar->SmallChange(); break;
    case ui::scPageUp: value -= FScrollBar->LargeChange(); break;
    case ui::scPageDown: value += FScrollBar->LargeChange(); break;
    case ui::scTop: value = FScrollBar->Min(); break;
    case ui::scBottom: value = FScrollBar->Max(); break;
    default: break;
  }
  AValue = clampToInt(value, FScrollBar->Min(), FScrollBar->Max());
  FScrollBar->Scroll(AScrollCode, AValue);
  // The handler receives the value by reference and may have changed it, or the range itself, so
  // it is limited again against freshly read bounds.
  AValue = std::clamp(AValue, FScrollBar->Min(), FScrollBar->Max());
  if (AValue == FScrollBar->Position()) return;
  // Tracking stores the position directly and repaints at once, so the bar keeps up with the
  // pointer; the other codes take the ordinary setter.
  if (AScrollCode == ui::scTrack) {
    FScrollBar->SetPositionDirect(AValue);
    FScrollBar->Repaint();
  } else {
    FScrollBar->SetPosition(AValue);
  }
}

void TcxScrollBarController::DoScroll(TPart APart) {
  switch (APart) {
    case TPart::sbpLineUp: InternalScroll(ui::scLineUp); break;
    case TPart::sbpLineDown: InternalScroll(ui::scLineDown); break;
    case TPart::sbpThumbnail: InternalScroll(ui::scTrack); break;
    case TPart::sbpPageUp: InternalScroll(ui::scPageUp); break;
    case TPart::sbpPageDown: InternalScroll(ui::scPageDown); break;
    default: break;
  }
}

// The position is stored before the scroll event is raised, because the event reports whatever
// Position() holds. If the handler answers with another value, SetPositionValue stores that one
// instead.
void TcxScrollBarController::SetThumbnailValue(int AValue, bool ACallSetPosition) {
  if (ACallSetPosition) FScrollBar->SetPosition(AValue);
  else FScrollBar->SetPositionDirect(AValue);
  DoScroll(TPart::sbpThumbnail);
}

// Reads the position back from the pixels the thumb has moved past the first arrow. With a track
// of 200, a thumb of 20 and 0 to 99 by pages of 10, room is 180 and range 90, so a thumb 90 pixels
// in gives 90 * 90 / 180 = 45.
int TcxScrollBarController::GetPositionFromThumbnail() {
  TcxScrollBarViewInfo* vi = ViewInfo();
  const bool horizontal = FScrollBar->Kind() == TScrollBarKind::sbHorizontal;
  const TRect& up = vi->PartBounds(TPart::sbpLineUp);
  const TRect& down = vi->PartBounds(TPart::sbpLineDown);
  const TRect& thumb = vi->PartBounds(TPart::sbpThumbnail);
  const int upEnd = horizontal ? up.right : up.bottom;
  const int downStart = horizontal ? down.left : down.top;
  const int thumbStart = horizontal ? thumb.left : thumb.top;
  const int thumbLength = horizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
  // A thumb that fills its whole track leaves no room to move: the position
  // cannot be read from it, so it stays where it is.
  const int room = (downStart - upEnd) - thumbLength;
  if (room <= 0) return FScrollBar->Position();
  long long range = 0LL + FScrollBar->Max() - FScrollBar->Min();
  // With a page size the far end of the track means the last full page, as in the layout: 90 in
  // the example, not 99.
  if (FScrollBar->PageSize() > 0) range += 1 - FScrollBar->PageSize();
  return clampToInt(mulDivWide(range, thumbStart - upEnd, room) + FScrollBar->Min(), FScrollBar->Min(),
                    FScrollBar->Max());
}

void TcxScrollBarController::DoMouseDown(ui::TMouseButton AButton, ui::TShiftState, int X, int Y) {
  if (AButton != ui::mbLeft) return;
  const TPart part = ViewInfo()->GetPart(TPoint{X, Y});
  if (part == TPart::sbpNone) return;
  // The destructor runs on every way out from here on, exceptions included, so the repaint comes
  // after the pressed and hot parts have been set.
  struct RepaintAtEnd {
    TcxScrollBarHelper* bar;
    ~RepaintAtEnd() {
      bar->UpdateFadingHelperStates();
      bar->Repaint();
    }
  } repaint{FScrollBar};
  if (part == TPart::sbpThumbnail) {
    // A drag is measured from these saved values, not from the previous move, so rounding and
    // clamping errors do not add up. FSavePosition is where the bar returns when the pointer
    // strays too far.
    FDownMousePos = FLastMousePos = TPoint{X, Y};
    FSavePosition = FScrollBar->Position();
    const TRect& thumb = ViewInfo()->PartBounds(TPart::sbpThumbnail);
    FSaveThumbnailPos = TPoint{thumb.left, thumb.top};
    InternalScroll(ui::scTrack);
  }
  ViewInfo()->SetPressedPart(part);
  ViewInfo()->SetHotPart(part);
  if (IsRepeatingPart(part)) {
    // The first step comes at once and the timer supplies the rest. The long delay is set again
    // for each press because the last press may have left the short interval behind.
    DoScroll(part);
    FTimer->SetInterval(kFirstRepeatDelay);
    FTimer->SetEnabled(true);
  }
}

void TcxScrollBarController::TimerHandler(rtl::TObject*) {
  // Stopped while the scroll handlers run, so a slow handler does not meet another tick; it is
  // started again below only if the press still holds.
  FTimer->SetEnabled(false);
  const TPart pressed = ViewInfo()->PressedPart();
  if (FScrollBar->IsOwnerControlCapture() && IsRepeatingPart(pressed)) {
    if (FTimer->Interval() == kFirstRepeatDelay) FTimer->SetInterval(kRepeatInterval);
    DoScroll(pressed);
    const TPoint p = FScrollBar->ScreenToClient(core::GetMouseCursorPos());
    // The pressed part is read anew because a handler in DoScroll may have ended the press. With
    // the pointer off the part the timer stays off, and DoMouseMove restarts it when the pointer
    // comes back.
    if (ViewInfo()->GetPart(p) == ViewInfo()->PressedPart()) FTimer->SetEnabled(true);
  } else {
    FinishScrolling(TPart::sbpNone);
  }
}

void TcxScrollBarController::DoMouseMove(ui::TShiftState, int X, int Y) {
  TcxScrollBarViewInfo* vi = ViewInfo();
  const bool horizontal = FScrollBar->Kind() == TScrollBarKind::sbHorizontal;
  if (vi->PressedPart() == TPart::sbpThumbnail) {
    // The thumb may be dragged while the pointer stays within a margin round the bar, with
    // separate distances along and across it. Outside, unless tracking is unlimited, the position
    // from before the drag is restored, yet the press goes on and the drag resumes on return.
    TRect tolerance = FScrollBar->BoundsRect();
    const int along = cxScrollMinDistance, across = cxScrollMaxDistance;
    const int dx = horizontal ? along : across, dy = horizontal ? across : along;
    tolerance.left -= dx;
    tolerance.right += dx;
    tolerance.top -= dy;
    tolerance.bottom += dy;
    const bool inside = X >= tolerance.left && X < tolerance.right && Y >= tolerance.top && Y < tolerance.bottom;
    if (!FScrollBar->UnlimitedTracking() && !inside) {
      if (FScrollBar->Position() != FSavePosition) SetThumbnailValue(FSavePosition, true);
      return;
    }
    const int c = horizontal ? X : Y;
    int delta = c - (horizontal ? FDownMousePos.x : FDownMousePos.y);
    int& last = horizontal ? FLastMousePos.x : FLastMousePos.y;
    // Movement across the bar alone leaves the coordinate along it unchanged and needs no work.
    if (delta == 0 || c == last) return;
    last = c;
    const TRect& up = vi->PartBounds(TPart::sbpLineUp);
    const TRect& down = vi->PartBounds(TPart::sbpLineDown);
    const TRect& thumb = vi->PartBounds(TPart::sbpThumbnail);
    const int savedStart = horizontal ? FSaveThumbnailPos.x : FSaveThumbnailPos.y;
    const int thumbLength = horizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
    // lo and hi are the farthest moves toward each arrow. With a thumb of 20 saved at 107 on a
    // track from 17 to 217, they are -90 and 90, so a pull of 150 stops at 90 and the thumb ends
    // at 217.
    const int lo = (horizontal ? up.right : up.bottom) - savedStart;
    const int hi = (horizontal ? down.left : down.top) - savedStart - thumbLength;
    delta = std::max(lo, std::min(delta, hi));
    // The thumb moves first, by pixels, and the position is then derived from its new rectangle.
    // The page areas must follow before the repaint, or they would be drawn at their old places.
    vi->SetThumbnailPos(savedStart + delta);
    vi->AdjustPageRects();
    FScrollBar->Repaint();
    const int p = GetPositionFromThumbnail();
    // In a small range many pixels share one position, so events are raised only when the value
    // really changes, while the thumb still glides smoothly.
    if (p != FScrollBar->Position()) {
      SetThumbnailValue(p, false);
      FScrollBar->Change();
    }
    return;
  }
  const TPart part = vi->GetPart(TPoint{X, Y});
  // Sliding off a held arrow or page area pauses the repeat, and sliding back on resumes it.
  if (vi->PressedPart() != TPart::sbpNone) FTimer->SetEnabled(part == vi->PressedPart());
  if (part != vi->HotPart()) {
    vi->SetHotPart(part);
    FScrollBar->UpdateFadingHelperStates();
    if (IsButtonHotTrack()) FScrollBar->Repaint();
  }
}

void TcxScrollBarController::DoMouseEnter(ui::TControl*) {
  FScrollBar->UpdateFadingHelperStates();
  if (IsButtonHotTrack() || IsRepeatingPart(ViewInfo()->PressedPart())) FScrollBar->Repaint();
}

void TcxScrollBarController::DoMouseLeave(ui::TControl*) {
  // A dragged thumb stays hot when the pointer leaves the bar, because GetState shows the pressed
  // look only for the hot part.
  if (ViewInfo()->PressedPart() != TPart::sbpThumbnail) ViewInfo()->SetHotPart(TPart::sbpNone);
  if (IsButtonHotTrack() || IsRepeatingPart(ViewInfo()->PressedPart())) FScrollBar->Invalidate();
  FScrollBar->UpdateFadingHelperStates();
}

void TcxScrollBarController::DoMouseUp(ui::TMouseButton, ui::TShiftState, int X, int Y) {
  FinishScrolling(ViewInfo()->GetPart(TPoint{X, Y}));
  FScrollBar->UpdateFadingHelperStates();
}

// Ends a press for mouse release, cancel and lost capture alike. After a thumb drag the dragged
// position is kept, also on a cancel.
void TcxScrollBarController::FinishScrolling(TPart APart) {
  TcxScrollBarViewInfo* vi = ViewInfo();
  vi->SetHotPart(APart);
  // With nothing pressed only the hot part changes, so a second call for the same press sends no
  // second scEndScroll.
  if (vi->PressedPart() == TPart::sbpNone) return;
  FTimer->SetEnabled(false);
  const bool wasThumb = vi->PressedPart() == TPart::sbpThumbnail;
  // Cleared before any handler is called: a handler that cancels the bar again then finds no press
  // to finish.
  vi->SetPressedPart(TPart::sbpNone);
  // The end of the action is reported even when reading the final position
  // failed: a caller waiting for scEndScroll must not be left in a drag.
  std::exception_ptr error;
  if (wasThumb) {
    try {
      FScrollBar->SetPositionDirect(GetPositionFromThumbnail());
      InternalScroll(ui::scPosition);
    } catch (...) {
      error = std::current_exception();
    }
  }
  InternalScroll(ui::scEndScroll);
  // Only now is the thumb laid out from the position. During the drag it could rest between two
  // positions, and the position had to be read from that place first.
  vi->CalculateThumbnailRect();
  FScrollBar->UpdateFadingHelperStates();
  FScrollBar->Invalidate();
  if (error) std::rethrow_exception(error);
}

// ---- painter --------------------------------------------------------------------------------

TcxCustomLookAndFeelPainter* TcxScrollBarPainter::LookAndFeelPainter() const {
  return FScrollBar->GetLookAndFeelPainter();
}

void TcxScrollBarPainter::DoDrawScrollBarPart(TcxCanvas* ACanvas, const TRect& R, TPart APart, TcxButtonState AState) {
  LookAndFeelPainter()->DrawScrollBarPart(ACanvas, FScrollBar->Kind() == TScrollBarKind::sbHorizontal, R, APart,
                                          AState);
}

void TcxScrollBarPainter::DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R) {
  LookAndFeelPainter()->DrawScrollBarBackground(ACanvas, R, FScrollBar->Kind() == TScrollBarKind::sbHorizontal);
}

void TcxScrollBarPainter::DrawScrollBarPart(TcxCanvas* ACanvas, TPart APart) {
  TcxScrollBarPartViewInfo* info = FScrollBar->ViewInfo()->PartInfo(APart);
  const TRect& r = info->Bounds();
  // Empty parts, such as the thumb of a disabled bar, have nothing to draw.
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A running fade shows its current frame instead.
  if (TcxScrollBarPartFadingHelper* fading = info->FadingHelper())
    if (fading->DrawImage(ACanvas->Handle(), r)) return;
  DoDrawScrollBarPart(ACanvas, r, APart, info->GetState());
}

// Fading runs between the normal and hot looks, so it needs hot tracking as well as a native or
// skinned style.
bool TcxScrollBarPainter::FadingAvailable() {
  const TcxLookAndFeelStyle style = LookAndFeelPainter()->LookAndFeelStyle();
  return IsButtonHotTrack() && (style == TcxLookAndFeelStyle::lfsNative || style == TcxLookAndFeelStyle::lfsSkin);
}

// The flag is true for a vertical bar, the opposite of the one the drawing calls pass.
int TcxScrollBarPainter::GetMinThumbnailSize() {
  return LookAndFeelPainter()->ScrollBarMinimalThumbSize(FScrollBar->Kind() == TScrollBarKind::sbVertical);
}

bool TcxScrollBarPainter::IsButtonHotTrack() { return LookAndFeelPainter()->IsButtonHotTrack(); }

void TcxScrollBarPainter::Paint(TcxCanvas* ACanvas) {
  DrawScrollBarBackground(ACanvas, FScrollBar->BoundsRect());
  // A part the canvas's clip leaves out (an arrow button while the track
  // alone repaints) is not drawn at all.
  gdi::RECT clip{};
  // If the clip box cannot be read, every part is drawn.
  const bool clipped = gdi::GetClipBox(ACanvas->Handle(), &clip) != gdi::ERROR;
  for (TPart part : kParts) {
    const TRect& r = FScrollBar->ViewInfo()->PartBounds(part);
    if (clipped && (r.right <= clip.left || r.left >= clip.right || r.bottom <= clip.top || r.top >= clip.bottom))
      continue;
    DrawScrollBarPart(ACanvas, part);
  }
}

// ---- helper ---------------------------------------------------------------------------------

TcxScrollBarHelper::TcxScrollBarHelper(IcxScrollBarOwner* AOwner)
    : FBoundsRect{0, 0, 120, win::GetSystemMetrics(win::SM_CYHSCROLL)}, FOwner(AOwner) {
  CreateParts();
}

// The painter goes first, so UpdateFadingHelperStates already returns early while the rest is
// freed. The controller, which reaches the view info through this helper, goes before it.
TcxScrollBarHelper::~TcxScrollBarHelper() {
  FPainter.reset();
  FController.reset();
  FViewInfo.reset();
}

void TcxScrollBarHelper::CreateParts() {
  FPainter.reset();
  FController.reset();
  FViewInfo = CreateViewInfo();
  FController = CreateController();
  FPainter = CreatePainter();
}

std::unique_ptr<TcxScrollBarController> TcxScrollBarHelper::CreateController() {
  return std::make_unique<TcxScrollBarController>(this);
}
std::unique_ptr<TcxScrollBarPainter> TcxScrollBarHelper::CreatePainter() {
  return std::make_unique<TcxScrollBarPainter>(this);
}
std::unique_ptr<TcxScrollBarViewInfo> TcxScrollBarHelper::CreateViewInfo() {
  return std::make_unique<TcxScrollBarViewInfo>(this);
}

// Null when there is no control or its window has not been created yet; asking does not make the
// window.
win::HWND TcxScrollBarHelper::Handle() const {
  ui::TWinControl* control = FOwner->GetControl();
  return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

bool TcxScrollBarHelper::HandleAllocated() const {
  ui::TWinControl* control = FOwner->GetControl();
  return control && control->HandleAllocated();
}

void TcxScrollBarHelper::SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw) {
  // Bad values are refused before any field changes, so a failed call leaves the bar as it was.
  // The page may be at most the maximum less the minimum: for 0 to 99 a page of 99 passes and 100
  // throws.
  if (AMax < AMin || 0LL + AMax - AMin < APageSize)
    throw rtl::EInvalidOperation(u"Scrollbar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  // Compared after the position was limited, so asking for a position past the end while already
  // at the end draws nothing.
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) ARedraw = false;
  const bool rangeChanged = AMin != FMin || AMax != FMax || APageSize != FPageSize;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  const bool positionChanged = APosition != FPosition;
  if (positionChanged) FPosition = APosition;
  // A copy, because the layout below overwrites the stored rectangle and the repaint needs both
  // places.
  const TRect oldThumb = FViewInfo->PartBounds(TPart::sbpThumbnail);
  FViewInfo->CalculateThumbnailRect();
  UpdateFadingHelperStates();
  if (ARedraw && HandleAllocated()) {
    // A move of the position alone changes the pixels from the old thumb
    // to the new one and no others: above both lies the same page-up area,
    // below both the same page-down area. A thumb that kept its place
    // (a large range moves it less than a pixel a page) draws nothing.
    // Another range or page changes the track alone: the arrow buttons keep
    // their places and looks, which follow the bar's size and state only.
    const TRect& newThumb = FViewInfo->PartBounds(TPart::sbpThumbnail);
    if (rangeChanged || core::cxRectIsEmpty(oldThumb) || core::cxRectIsEmpty(newThumb))
      RepaintRect(FViewInfo->TrackBounds());
    else if (oldThumb != newThumb)
      RepaintRect(core::cxRectUnion(oldThumb, newThumb));
  }
  // Reported last, when fields, layout and screen agree, so a handler that reads the bar or sets
  // it again sees a finished state.
  if (positionChanged) Change();
}

void TcxScrollBarHelper::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  // The flag is set first, so the layout at the end of a cancelled press already leaves out the
  // thumb. Without a press no layout is done here, and the caller must run Calculate itself.
  if (!AValue) CancelMode();
}

void TcxScrollBarHelper::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  if (!AValue) CancelMode();
}

void TcxScrollBarHelper::Change() {
  if (FOnChange) FOnChange(this);
}

void TcxScrollBarHelper::Scroll(TScrollCode AScrollCode, int& AScrollPos) {
  if (FOnScroll) FOnScroll(this, AScrollCode, AScrollPos);
}

void TcxScrollBarHelper::DoPaint(TcxCanvas* ACanvas) { FPainter->Paint(ACanvas); }

void TcxScrollBarHelper::UpdateFadingHelperStates() {
  if (!FViewInfo || !FPainter) return;  // while the parts are made or freed
  for (TPart part : kParts)
    if (TcxScrollBarPartFadingHelper* fading = FViewInfo->PartInfo(part)->FadingHelper()) fading->UpdateState();
}

void TcxScrollBarHelper::Invalidate() { InvalidateRect(FBoundsRect, false); }

void TcxScrollBarHelper::InvalidateRect(const TRect& R, bool AEraseBackground) {
  if (!HandleAllocated()) return;
  // InvalidateRect of the system reaches the client area only, so a bar in the window frame takes
  // the route through RedrawWindow.
  if (FIsNonClient) {
    RefreshNCPart(R);
    return;
  }
  win::InvalidateRect(Handle(), &R, AEraseBackground);
}

// R is measured from the window's corner while RedrawWindow expects client coordinates. For a
// window at (100, 100) whose client area starts at (108, 130), the origin becomes (-8, -30) and is
// added to R. RDW_FRAME is what makes the frame repaint.
void TcxScrollBarHelper::RefreshNCPart(const TRect& R) {
  const TRect windowRect = core::cxGetWindowRect(Handle());
  win::POINT origin{windowRect.left, windowRect.top};
  win::ScreenToClient(Handle(), &origin);
  TRect r = R;
  r.left += origin.x; r.right += origin.x; r.top += origin.y; r.bottom += origin.y;
  win::RedrawWindow(Handle(), &r, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

bool TcxScrollBarHelper::IsOwnerControlCapture() {
  ui::TWinControl* control = FOwner->GetControl();
  return control && ui::TControl::CaptureControl() == control;
}

TPoint TcxScrollBarHelper::ScreenToClient(const TPoint& P) {
  ui::TWinControl* control = FOwner->GetControl();
  return control ? control->ScreenToClient(P) : P;
}

void TcxScrollBarHelper::Calculate() { FViewInfo->Calculate(); }
void TcxScrollBarHelper::CancelMode() { FController->FinishScrolling(TPart::sbpNone); }

void TcxScrollBarHelper::MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {
  FController->MouseDown(AButton, AShift, X, Y);
}
void TcxScrollBarHelper::MouseEnter(ui::TControl* AControl) { FController->MouseEnter(AControl); }
void TcxScrollBarHelper::MouseLeave(ui::TControl* AControl) { FController->MouseLeave(AControl); }
void TcxScrollBarHelper::MouseMove(ui::TShiftState AShift, int X, int Y) { FController->MouseMove(AShift, X, Y); }
void TcxScrollBarHelper::MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {
  FController->MouseUp(AButton, AShift, X, Y);
}

void TcxScrollBarHelper::Paint(TcxCanvas* ACanvas) {
  if constexpr (core::IsWinVistaOrLater) DoPaint(ACanvas);
  else Paint(ACanvas->Handle());
}

void TcxScrollBarHelper::Paint(gdi::HDC DC) {
  // The bar is drawn whole off screen and copied in one step, which avoids flicker. The shifted
  // origin lets parts draw at their usual coordinates: with a left bound of 200, x = 200 lands in
  // column 0. It is set back before the copy, whose source starts at 0, 0.
  core::TcxBitmap bitmap(FBoundsRect, ui::pf32bit);
  bitmap.cxCanvas()->SetWindowOrg(TPoint{FBoundsRect.left, FBoundsRect.top});
  DoPaint(bitmap.cxCanvas());
  bitmap.cxCanvas()->SetWindowOrg(TPoint{0, 0});
  gdi::BitBlt(DC, FBoundsRect.left, FBoundsRect.top, FBoundsRect.right - FBoundsRect.left,
              FBoundsRect.bottom - FBoundsRect.top, bitmap.Canvas()->Handle(), 0, 0, gdi::SRCCOPY);
}

void TcxScrollBarHelper::Repaint() {
  if (!HandleAllocated()) return;
  if (FIsNonClient) {
    RefreshNCPart(FBoundsRect);
    return;
  }
  Invalidate();
  // Update paints straight away instead of waiting for the next paint message, so the bar follows
  // the mouse even while messages keep coming.
  FOwner->GetControl()->Update();
}

void TcxScrollBarHelper::RepaintRect(const TRect& R) {
  if (!HandleAllocated()) return;
  if (FIsNonClient) {
    RefreshNCPart(R);
    return;
  }
  InvalidateRect(R, false);
  FOwner->GetControl()->Update();
}

// ---- the control ----------------------------------------------------------------------------

TcxScrollBar::TcxScrollBar(rtl::TComponent* AOwner) : ui::TCustomControl(AOwner) {
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent::bind<&TcxScrollBar::LookAndFeelChanged>(this));
  InitHelper();
  SetWidth(121);
  SetControlStyle(ui::TControlStyle{ui::csCaptureMouse, ui::csFramed, ui::csOpaque});
  SetHeight(win::GetSystemMetrics(win::SM_CYHSCROLL));
  FHelper->Calculate();
}

// Connects the helper's events to this control, which passes them on with itself as sender;
// outside handlers never see the helper.
void TcxScrollBar::InitHelper() {
  FHelper = CreateHelper();
  FHelper->SetOnScroll(TScrollEvent::bind<&TcxScrollBar::DoScrollEvent>(this));
  FHelper->SetOnChange(rtl::TNotifyEvent::bind<&TcxScrollBar::DoChange>(this));
  FHelper->SetBoundsRect(TRect{0, 0, Width(), Height()});
}

TcxScrollBar::~TcxScrollBar() {
  // The helper goes first because its painter draws and measures through the look and feel.
  FHelper.reset();
  FLookAndFeel.reset();
}

std::unique_ptr<TcxScrollBarHelper> TcxScrollBar::CreateHelper() {
  return std::make_unique<TcxScrollBarHelper>(this);
}

void TcxScrollBar::SetKind(TScrollBarKind AValue) {
  if (FHelper->Kind() == AValue) return;
  FHelper->SetKind(AValue);
  // While the control is loading its bounds are left alone; swapping them would turn a size stored
  // for this kind on its side.
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading)) {
    FHelper->Calculate();
    return;
  }
  // Width and height change places, so a bar of 121 by 17 becomes 17 by 121 at the same corner.
  // The kind is already set, so a layout triggered by the new size uses the right axis.
  SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TcxScrollBar::SetCtl3DValue(bool AValue) {
  FRealCtl3D = AValue;
  if (Ctl3D() != AValue) SetCtl3D(AValue);
}

void TcxScrollBar::Change() { DoChange(this); }

void TcxScrollBar::DoChange(rtl::TObject*) {
  if (FOnChange) FOnChange(this);
}

void TcxScrollBar::DoScrollEvent(rtl::TObject*, TScrollCode AScrollCode, int& AScrollPos) {
  if (FOnScroll) FOnScroll(this, AScrollCode, AScrollPos);
}

void TcxScrollBar::Scroll(TScrollCode AScrollCode, int& AScrollPos) { DoScrollEvent(this, AScrollCode, AScrollPos); }

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (!FHelper) return;
  if (FLookAndFeel->Painter()->LookAndFeelStyle() == TcxLookAndFeelStyle::lfsSkin && GetCtl3D()) {
    FRealCtl3D = true;
    SetCtl3D(false);
  } else if (Ctl3D() != FRealCtl3D) {
    SetCtl3D(FRealCtl3D);
  }
  // Another painter can have another minimum thumb size, so the layout is redone before the
  // repaint.
  FHelper->Calculate();
  Invalidate();
}

void TcxScrollBar::ThemeChanged() {
  FHelper->Calculate();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TcxScrollBar::DoPaint(TcxCanvas* ACanvas) { FHelper->DoPaint(ACanvas); }

void TcxScrollBar::Paint() {
  // A bar its parent hides wholly (a grid taller than its form) draws
  // nothing.
  gdi::RECT shown{};
  if (gdi::GetClipBox(Canvas()->Handle(), &shown) == gdi::NULLREGION) return;
  // Straight onto the window, within the part to repaint: the background
  // goes down first, opaque, under the parts, so the bar needs no picture
  // of its own to be drawn whole before it shows.
  core::TcxCanvas canvas(Canvas());
  DoPaint(&canvas);
}

void TcxScrollBar::Resize() {
  ui::TCustomControl::Resize();
  // The base class can call this before InitHelper has made the helper.
  if (!FHelper) return;
  FHelper->SetBoundsRect(ClientRect());
  FHelper->Calculate();
}

void TcxScrollBar::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TCustomControl::MouseDown(Button, Shift, X, Y);
  FHelper->MouseDown(Button, Shift, X, Y);
}

void TcxScrollBar::MouseMove(ui::TShiftState Shift, int X, int Y) {
  ui::TCustomControl::MouseMove(Shift, X, Y);
  FHelper->MouseMove(Shift, X, Y);
}

void TcxScrollBar::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TCustomControl::MouseUp(Button, Shift, X, Y);
  FHelper->MouseUp(Button, Shift, X, Y);
}

void TcxScrollBar::MouseEnter(ui::TControl* AControl) {
  FHelper->MouseEnter(this);
  // The control's own event fires only when the message concerns this control itself, while the
  // helper is told in either case.
  if (AControl == this && OnMouseEnter()) OnMouseEnter()(this);
}

void TcxScrollBar::MouseLeave(ui::TControl* AControl) {
  FHelper->MouseLeave(this);
  if (AControl == this && OnMouseLeave()) OnMouseLeave()(this);
}

void TcxScrollBar::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  // A message without a control in its parameter is taken to concern this bar.
  auto controlOf = [&](win::LPARAM lParam) -> ui::TControl* {
    auto* control = reinterpret_cast<ui::TControl*>(lParam);
    return control ? control : this;
  };
  switch (m.Msg) {
    // Claims the erase as done: Paint lays down an opaque background itself, and erasing first
    // would flicker.
    case win::WM_ERASEBKGND: m.Result = 1; return;
    case ui::CM_MOUSEENTER:
      ui::TCustomControl::Dispatch(message);
      MouseEnter(controlOf(m.LParam));
      return;
    case ui::CM_MOUSELEAVE:
      ui::TCustomControl::Dispatch(message);
      MouseLeave(controlOf(m.LParam));
      return;
    case ui::CM_CTL3DCHANGED:
      ui::TCustomControl::Dispatch(message);
      FRealCtl3D = Ctl3D();
      LookAndFeelChanged(FLookAndFeel.get(), {});
      return;
    case ui::CM_ENABLEDCHANGED:
      ui::TCustomControl::Dispatch(message);
      // The base class handles the message first, then the helper takes over the state. Calculate
      // must follow, because the thumb exists only on an enabled bar.
      FHelper->SetEnabled(Enabled());
      FHelper->Calculate();
      Invalidate();
      return;
    case ui::CM_VISIBLECHANGED:
      FHelper->SetVisible(Visible());
      ui::TCustomControl::Dispatch(message);
      return;
    case win::WM_THEMECHANGED:
      ThemeChanged();
      return;
    case ui::CN_HSCROLL:
    case ui::CN_VSCROLL:
      FHelper->Controller()->InternalScroll(ui::ScrollCodeFromMessage(m.WParam));
      return;
    case win::WM_GESTURENOTIFY:
      // The bar takes no touch gestures: they go to what lies beneath.
      core::dxLockGestures(Handle(), m);
      return;
    case win::WM_CANCELMODE:
      FHelper->CancelMode();
      ui::TCustomControl::Dispatch(message);
      return;
    case win::WM_CAPTURECHANGED:
      // Another window took the mouse in the middle of a press or a drag:
      // the button's release will not come here, so the bar ends it now
      // instead of letting its thumb follow a pointer with no button down.
      ui::TCustomControl::Dispatch(message);
      // A zero parameter means no window took the capture, as when it is simply released, and the
      // bar's own handle means it kept it; neither cuts a press short here.
      if (reinterpret_cast<win::HWND>(m.LParam) != nullptr && !(HandleAllocated() && m.LParam == win::LPARAM(Handle())))
        FHelper->CancelMode();
      return;
    case win::WM_CONTEXTMENU: {
      TPoint p{win::GET_X_LPARAM(m.LParam), win::GET_Y_LPARAM(m.LParam)};
      // Both coordinates are -1 when the menu was asked for from the keyboard; that marker is
      // passed on unconverted so a handler can recognise it.
      if (p.x != -1 || p.y != -1) p = ScreenToClient(p);
      bool handled = false;
      DoContextPopup(p, handled);
      if (handled) {
        m.Result = 1;
        return;
      }
      ui::TCustomControl::Dispatch(message);
      return;
    }
    default: ui::TCustomControl::Dispatch(message);
  }
}

void TcxScrollBar::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  if (FOnContextPopup) FOnContextPopup(this, MousePos, Handled);
}

}  // namespace lookandfeel
