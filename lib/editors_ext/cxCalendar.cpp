/*
 * Lays out, paints and drives a calendar control as a tree of element view infos under one root.
 * Initialize rebuilds the lists of visible elements and the metrics, CalculateSize then works from
 * the leaves up, and CalculateBounds hands out rectangles from the root down; painting and hit
 * testing rely on those rectangles. A controller turns mouse and key input into hot and pressed
 * states, date steps and calls on the element that was hit, and the elements pass new dates to the
 * calendar. Painters, classic or modern, supply the look. Text is measured on one screen canvas
 * shared by all calendars, which lives until cxCalendarUnitStop.
 */
#include "lib/editors_ext/cxCalendar.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxDateTexts.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scoped.h"
#include "platform/theme/theme.h"
#include "platform/win/constants.h"

namespace editors_ext {

bool cxCalendarUseClassicViewAsDefault = false;

namespace {

using LFStyle = lookandfeel::TcxLookAndFeelStyle;
using CES = TcxCalendarElementState;
using Level = TcxCalendarModernDateViewStyle;

// Blank pixels before and after the one-pixel line that separates the week numbers from the day
// cells. WeekNumberRegionWidth and DrawDelimeters both use them and have to agree on where that
// line stands.
constexpr int kCalendarWeekNumbersDelimiterOffset[2] = {3, 1};

// Created on first use and shared, so its font is that of the latest measuring call and nothing
// may be assumed about it between calls.
std::unique_ptr<core::TcxScreenCanvas> CalendarScreenCanvas;

core::TcxCanvas* CalendarMeasureCanvas(ui::TFont* AFont) { return cxCalendarMeasureCanvas(AFont); }

// Supplies the direction in which a time of day is added to a date. A TDateTime counts its
// fraction away from zero: 6:00 on day -2 is -2.25 and not -1.75, so the time has to be multiplied
// by the sign of the date first.
int CalendarSign(TDateTime V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// The picked date is heard, then the popup closes with it. The date's
// handlers may free the editor, and the calendar with it: then nothing of
// the calendar (nor of its view infos and controller, which the caller
// belongs to) is read any more.
void calendarTakeDate(TcxCustomCalendar* ACalendar) {
  ui::TControlWatch watch(ACalendar);
  ACalendar->DoDateTimeChanged();
  if (watch.Alive()) ACalendar->Hide(editors::TcxEditCloseUpReason::crEnter);
}

TDateTime CalendarToday() { return rtl::Date(); }

int CalendarTouchable(int ASize) {
  lookandfeel::dxAdjustToTouchableSize(ASize);
  return ASize;
}

core::TcxDateTime CalendarDecompose(TDateTime ADate) { return core::cxGetLocalCalendar()->FromDateTime(ADate); }

// Puts a date together after one of its fields was replaced. The order matters: the number of
// months depends on the year, and the number of days on the month already clamped. Changing 31
// January 2023 to month 2 thus gives 28 February. A year unknown to the calendar table is not
// clamped but answered with cxCalendarInvalidDate, which callers must expect.
TDateTime CalendarCompose(core::TcxDateTime D) {
  core::TcxCustomCalendarTable* t = core::cxGetLocalCalendar();
  if (!t->IsValidYear(D.Era, D.Year)) return cxCalendarInvalidDate;
  const int months = t->GetMonthsInYear(D.Era, D.Year);
  D.Month = std::clamp(D.Month, 1, months);
  D.Day = std::clamp(D.Day, 1, t->GetDaysInMonth(D.Era, D.Year, D.Month));
  return t->ToDateTime(D);
}

// NullDate stands for no date and is ruled out before the range check, so callers can treat a
// missing and an out-of-range date alike.
bool CalendarIsValidDate(TDateTime D) { return D != core::NullDate && core::cxIsDateValid(D); }

// Keeps ASize as it is, even when it exceeds the bounds. A width of 40 within 0..100 lands at
// 30..70, while a width of 140 gives -20..120 and sticks out equally on both sides.
void CalendarCenterRect(TRect& R, const TRect& ABounds, const ui::TSize& ASize) {
  R.left = ABounds.left + (core::cxRectWidth(ABounds) - ASize.cx) / 2;
  R.top = ABounds.top + (core::cxRectHeight(ABounds) - ASize.cy) / 2;
  R.right = R.left + ASize.cx;
  R.bottom = R.top + ASize.cy;
}

TRect CalendarRect(int L, int T, int W, int H) { return TRect{L, T, L + W, T + H}; }

}  // namespace

// Returns the same canvas on each call, with AFont assigned to it. Measure at once and don't hold
// the pointer across another call, since that call changes the font under it. AFont may be the
// canvas's own font, which then keeps its current size; the week number measuring depends on this.
core::TcxCanvas* cxCalendarMeasureCanvas(ui::TFont* AFont) {
  if (!CalendarScreenCanvas) CalendarScreenCanvas = std::make_unique<core::TcxScreenCanvas>();
  CalendarScreenCanvas->Font()->Assign(AFont);
  return CalendarScreenCanvas.get();
}

// Releases the canvas at shutdown. A measuring call made afterwards would simply create a new one,
// so this belongs after the last calendar is gone.
void cxCalendarUnitStop() { CalendarScreenCanvas.reset(); }

// ---- routines --------------------------------------------------------------------------------
TDateTime dxChangeDay(int ADay, TDateTime ADate) {
  core::TcxDateTime d = CalendarDecompose(ADate);
  d.Day = ADay;
  return CalendarCompose(d);
}

// A day that the new month lacks falls back to its last day, so stepping from the 31st to a
// shorter month and back does not restore the 31st.
TDateTime dxChangeMonth(int AMonth, TDateTime ADate) {
  core::TcxDateTime d = CalendarDecompose(ADate);
  d.Month = AMonth;
  return CalendarCompose(d);
}

TDateTime dxChangeYear(int AYear, TDateTime ADate) {
  core::TcxDateTime d = CalendarDecompose(ADate);
  d.Year = AYear;
  return CalendarCompose(d);
}

// Keeps the position of the year within its decade. For the start year 2010 a date in 2024 moves
// to 2014, as 2024 % 10 is 4; 29 February 2024 becomes 28 February 2014 through the clamping.
TDateTime dxChangeDecade(int AStartYear, TDateTime ADate) {
  core::TcxDateTime d = CalendarDecompose(ADate);
  d.Year = AStartYear + d.Year % 10;
  return CalendarCompose(d);
}

// Translates element states for the custom draw handlers. Pressed and selected merge into
// cdsSelected, and cesMarked has no counterpart, so a handler that treats today specially has to
// compare the date itself.
ui::TCustomDrawState CalendarElementStateToCustomDrawState(TcxCalendarElementStates AStates) {
  using I = ui::TCustomDrawStateItem;
  ui::TCustomDrawState r;
  if (AStates.contains(CES::cesNormal)) r += I::cdsDefault;
  if (AStates.contains(CES::cesHot)) r += I::cdsHot;
  if (AStates.contains(CES::cesPressed) || AStates.contains(CES::cesSelected)) r += I::cdsSelected;
  if (AStates.contains(CES::cesFocused)) r += I::cdsFocused;
  if (AStates.contains(CES::cesDisabled)) r += I::cdsGrayed;
  return r;
}

// The type is tested first, so text and empty variants yield false without a conversion to double.
// Truncation drops the fraction toward zero, which fits the way negative dates carry their time,
// so a null date with a time part is still recognised.
bool VarIsNullDate(const rtl::Variant& V) {
  if (!(rtl::VarIsType(V, rtl::varDate) || rtl::VarIsNumeric(V))) return false;
  return std::trunc(V.AsDouble()) == core::NullDate;
}

// The painter's colour replaces clWindow alone, which is taken as a colour nobody has changed.
// Another AColor wins over the painter, and so does clWindow when the painter answers clDefault.
TColor GetDateNavigatorContentColor(lookandfeel::TcxCustomLookAndFeelPainter* APainter, TColor AColor) {
  const TColor c = APainter->DefaultDateNavigatorContentColor();
  return (c != ui::clDefault && AColor == ui::clWindow) ? c : AColor;
}

// ---- element base ----------------------------------------------------------------------------
// ---- fading ----------------------------------------------------------------------------------
bool TcxCalendarElementFadingHelper::CanFade() { return FOwner->CanFade(); }
void TcxCalendarElementFadingHelper::DrawFadeImage() { FOwner->Invalidate(); }
// Renders the element twice, as normal and as hot, into 32-bit bitmaps between which the fader can
// blend. FState is written directly because SetState would invalidate the element and start the
// fader again. FRendering makes DrawFadePart paint the real look instead of asking the fader for
// an image. Both are put back on leaving, also after an exception.
void TcxCalendarElementFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect r = FOwner->Bounds();
  const CES saved = FOwner->FState;
  rtl::ScopedValue<bool> rendering(FRendering, true);
  rtl::ScopeExit restore([&] { FOwner->FState = saved; });
  auto render = [&](CES AState) {
    FOwner->FState = AState;
    auto bitmap = std::make_unique<ui::TBitmap>();
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(core::cxRectWidth(r), core::cxRectHeight(r));
    core::TcxCanvas canvas(bitmap->Canvas());
    // The element stands on the calendar's background.
    canvas.FillRect(TRect{0, 0, core::cxRectWidth(r), core::cxRectHeight(r)}, FOwner->Calendar()->BackgroundColor());
    // The element paints in calendar coordinates. Moving the origin brings its top left corner to
    // the bitmap's corner: for an element at 40, 60 the point 40, 60 becomes pixel 0, 0.
    canvas.SetWindowOrg(ui::TPoint{r.left, r.top});
    FOwner->Paint(&canvas);
    canvas.SetWindowOrg(ui::TPoint{0, 0});
    return bitmap;
  };
  // Both bitmaps stay in smart pointers until the second one is finished, so a failure there frees
  // the first. From the release on they belong to the caller.
  std::unique_ptr<ui::TBitmap> fadeOut = render(CES::cesNormal);
  std::unique_ptr<ui::TBitmap> fadeIn = render(CES::cesHot);
  AFadeOutImage = fadeOut.release();
  AFadeInImage = fadeIn.release();
}

// ---- elements --------------------------------------------------------------------------------
TcxCalendarElementViewInfo::TcxCalendarElementViewInfo(TcxCustomCalendar* ACalendar)
    : FCalendar(ACalendar), FFadingHelper(std::make_unique<TcxCalendarElementFadingHelper>(this)) {}
TcxCalendarElementViewInfo::~TcxCalendarElementViewInfo() = default;

// The fader gets the first chance; when it has drawn a frame, the plain drawing is skipped. While
// the fader renders its own source images it must not be asked, or it would be drawing from images
// still being made.
void TcxCalendarElementViewInfo::DrawFadePart(core::TcxCanvas* ACanvas) {
  if (CanFade() && !FFadingHelper->Rendering() && FFadingHelper->DrawImage(ACanvas->Handle(), FBounds)) return;
  DrawFadeImage(ACanvas);
}
// Fading runs just between normal and hot. Other changes, such as a press, stop a running fade so
// that the new state shows at once.
void TcxCalendarElementViewInfo::UpdateFader(CES ANewState) {
  if (FState == CES::cesNormal && ANewState == CES::cesHot)
    FFadingHelper->FadeIn();
  else if (FState == CES::cesHot && ANewState == CES::cesNormal)
    FFadingHelper->FadeOut();
  else
    FFadingHelper->StopFading();
}

TcxCalendarPainter* TcxCalendarElementViewInfo::Painter() const { return FCalendar->CalendarPainter(); }
lookandfeel::TcxCustomLookAndFeelPainter* TcxCalendarElementViewInfo::LookAndFeelPainter() const {
  return FCalendar->LookAndFeelPainter();
}
TcxCalendarViewInfo* TcxCalendarElementViewInfo::ViewInfo() const { return FCalendar->ViewInfo(); }
ui::TFont* TcxCalendarElementViewInfo::Font() const { return FCalendar->Font(); }

// Passes the call on to the children and sets no rectangle itself. An override therefore calls
// SetBounds on its children first and this base method last, otherwise they would lay out their
// own content in old rectangles.
void TcxCalendarElementViewInfo::CalculateBounds() {
  for (auto* e : FVisibleElements) e->CalculateBounds();
}
void TcxCalendarElementViewInfo::CalculateChildSizes() {
  for (auto* e : FVisibleElements) e->CalculateSize();
}
// Children come first because DoCalculateSize adds up their Size() values. An override of
// DoCalculateSize may rely on them being current.
void TcxCalendarElementViewInfo::CalculateSize() {
  CalculateChildSizes();
  FSize = DoCalculateSize();
}
// Drops the lists without deleting anything, as the elements belong to the members that hold them.
// The call goes down the tree before the list is cleared, which gives elements with real windows
// the chance to hide them.
void TcxCalendarElementViewInfo::ClearVisibleElements() {
  for (auto* e : FVisibleElements) e->ClearVisibleElements();
  FVisibleElements.clear();
}
void TcxCalendarElementViewInfo::Click() {
  if (OnClick) OnClick(nullptr);
}
// The element marks itself first and then asks its children, the last added first. A child that is
// hit sets its own bit in addition and replaces the hit object, so the deepest element ends up as
// the object while the flags keep the whole path. Index 0 means that an element is not reported
// itself, yet its children are still asked.
bool TcxCalendarElementViewInfo::GetHitTest(TcxCalendarHitTest* AHitTest) {
  bool hit = false;
  if (GetHitTestIndex() != 0 && PtInElement(AHitTest->HitPoint())) {
    SetHitTest(AHitTest);
    hit = true;
  }
  for (int i = VisibleElementCount() - 1; i >= 0; --i)
    if (FVisibleElements[i]->GetHitTest(AHitTest)) return true;
  return hit;
}
// The list is rebuilt on each call, so a changed option decides anew which elements take part.
// Children are initialized after being added, because just the elements in the list are reached.
void TcxCalendarElementViewInfo::Initialize() {
  ClearVisibleElements();
  AddVisibleElements();
  InitializeVisibleElements();
}
void TcxCalendarElementViewInfo::InitializeVisibleElements() {
  for (auto* e : FVisibleElements) e->Initialize();
}
// Without a window handle there is nothing on the screen to repaint, and the state will be picked
// up by the first paint.
void TcxCalendarElementViewInfo::Invalidate() {
  if (FCalendar->HandleAllocated()) FCalendar->InvalidateRect(FBounds, false);
}
void TcxCalendarElementViewInfo::PaintChildren(core::TcxCanvas* ACanvas) {
  for (auto* e : FVisibleElements) e->Paint(ACanvas);
}
bool TcxCalendarElementViewInfo::PtInElement(const ui::TPoint& P) { return core::cxRectPtIn(FBounds, P); }
void TcxCalendarElementViewInfo::SetHitTest(TcxCalendarHitTest* AHitTest) {
  AHitTest->SetBitState(GetHitTestIndex(), true);
  AHitTest->SetHitObject(this);
}
void TcxCalendarElementViewInfo::TranslationChanged() {
  for (auto* e : FVisibleElements) e->TranslationChanged();
}
// The fader is told before FState changes, since UpdateFader compares the old state with the new
// one. An unchanged state returns early and so neither repaints nor disturbs a running fade.
void TcxCalendarElementViewInfo::SetState(TcxCalendarElementState AState) {
  if (FState == AState) return;
  if (CanFade()) UpdateFader(AState);
  FState = AState;
  Invalidate();
}

// ---- hit test --------------------------------------------------------------------------------
void TcxCalendarHitTest::Calculate(const ui::TPoint& P) {
  FHitPoint = P;
  FFlags = 0;
  FHitObject = nullptr;
  if (TcxCalendarViewInfo* vi = FController->Calendar()->ViewInfo()) vi->GetHitTest(this);
}
// The one is widened to 64 bits before the shift; as a plain int, an index of 32 or more would be
// undefined.
void TcxCalendarHitTest::SetBitState(int ABit, bool AValue) {
  if (AValue) FFlags |= rtl::Int64(1) << ABit;
  else FFlags &= ~(rtl::Int64(1) << ABit);
}

// ---- arrows and date headers -----------------------------------------------------------------
ui::TSize TcxCalendarArrowViewInfo::DoCalculateSize() { return ViewInfo()->GetArrowSize(); }

void TcxCalendarArrowViewInfo::Paint(core::TcxCanvas* ACanvas) { Painter()->DrawArrow(ACanvas, this); }

ui::TSize TcxCalendarDateHeaderCellViewInfo::DoCalculateSize() {
  return CalendarMeasureCanvas(Font())->TextExtent(GetText());
}
// FBounds is the room given by the date header and FSize the measured text. The centred text
// rectangle is kept apart so that the modern look can draw its highlight around the text instead
// of over the whole cell.
void TcxCalendarDateHeaderCellViewInfo::CalculateBounds() { CalendarCenterRect(FTextRect, FBounds, FSize); }
void TcxCalendarDateHeaderCellViewInfo::Paint(core::TcxCanvas* ACanvas) {
  Painter()->DrawDateHeaderCell(ACanvas, this);
  Painter()->DrawDateHeaderCellText(ACanvas, this);
}
TcxCalendarElementStates TcxCalendarDateHeaderCellViewInfo::GetDrawStates() {
  TcxCalendarElementStates r{FState};
  if (!IsEnabled()) r += CES::cesDisabled;
  return r;
}

String TcxCalendarMonthDateHeaderCellViewInfo::GetText() { return ViewInfo()->GetMonthDateHeaderText(); }
// Opens the month list on the press, not on the release. The dynamic cast limits this to the
// classic view, which is the one holding a list box; under another view info the press does
// nothing here.
void TcxCalendarMonthDateHeaderCellViewInfo::MouseDown(ui::TMouseButton, ui::TShiftState, int, int) {
  auto* classic = dynamic_cast<TcxCalendarClassicViewInfo*>(ViewInfo());
  if (classic && FCalendar->Controller()->HitTest()->HitAtMonthDateHeader())
    classic->MonthListBox()->Popup(nullptr);
}
String TcxCalendarYearDateHeaderCellViewInfo::GetText() {
  return core::cxGetLocalYear(FCalendar->FirstDate(), FCalendar->GetCalendarTable());
}

// One class serves as month and as year header. AIsYear picks the step made by the two arrows and
// the kind of text cell between them; the layout is the same for both.
TcxCalendarDateHeaderViewInfo::TcxCalendarDateHeaderViewInfo(TcxCustomCalendar* ACalendar, bool AIsYear)
    : TcxCalendarElementViewInfo(ACalendar), FIsYear(AIsYear) {
  using AD = lookandfeel::TcxArrowDirection;
  FLeftArrow = std::make_unique<TcxCalendarArrowViewInfo>(ACalendar, AD::adLeft,
                                                          AIsYear ? TcxCalendarArrow::caPrevYear
                                                                  : TcxCalendarArrow::caPrevMonth);
  FRightArrow = std::make_unique<TcxCalendarArrowViewInfo>(ACalendar, AD::adRight,
                                                           AIsYear ? TcxCalendarArrow::caNextYear
                                                                   : TcxCalendarArrow::caNextMonth);
  if (AIsYear) FTextCell = std::make_unique<TcxCalendarYearDateHeaderCellViewInfo>(ACalendar);
  else FTextCell = std::make_unique<TcxCalendarMonthDateHeaderCellViewInfo>(ACalendar);
}
void TcxCalendarDateHeaderViewInfo::AddVisibleElements() {
  Add(FLeftArrow.get());
  Add(FTextCell.get());
  Add(FRightArrow.get());
}
ui::TSize TcxCalendarDateHeaderViewInfo::DoCalculateSize() {
  return {FLeftArrow->Size().cx + FTextCell->Size().cx + FRightArrow->Size().cx, ViewInfo()->HeaderHeight()};
}
// The arrows take the ends and the text cell gets what remains. Transparency is asked for at each
// layout, so a changed look reaches the arrows, and the base call comes last to centre the text in
// its new cell.
void TcxCalendarDateHeaderViewInfo::CalculateBounds() {
  const int b = ViewInfo()->HeaderBorder();
  const ui::TSize a = FLeftArrow->Size();
  FLeftArrow->SetBounds(CalendarRect(FBounds.left, FBounds.top + b, a.cx, a.cy));
  FRightArrow->SetBounds(CalendarRect(FBounds.right - a.cx, FBounds.top + b, a.cx, a.cy));
  FTextCell->SetBounds(TRect{FBounds.left + a.cx, FBounds.top, FBounds.right - a.cx, FBounds.bottom});
  const bool transparent = ViewInfo()->IsDateHeaderTransparent();
  FLeftArrow->Transparent = transparent;
  FRightArrow->Transparent = transparent;
  TcxCalendarElementViewInfo::CalculateBounds();
}

TcxCalendarClassicDateHeadersViewInfo::TcxCalendarClassicDateHeadersViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar),
      FMonthHeader(std::make_unique<TcxCalendarDateHeaderViewInfo>(ACalendar, false)),
      FYearHeader(std::make_unique<TcxCalendarDateHeaderViewInfo>(ACalendar, true)) {}
void TcxCalendarClassicDateHeadersViewInfo::AddVisibleElements() {
  Add(FMonthHeader.get());
  if (ViewInfo()->IsYearDateHeaderVisible()) Add(FYearHeader.get());
}
ui::TSize TcxCalendarClassicDateHeadersViewInfo::DoCalculateSize() { return {0, ViewInfo()->HeaderHeight()}; }
void TcxCalendarClassicDateHeadersViewInfo::CalculateBounds() {
  const TRect o = FCalendar->GetHeaderOffset();
  if (!ViewInfo()->IsYearDateHeaderVisible()) {
    FMonthHeader->SetBounds(TRect{FBounds.left + o.left, FBounds.top, FBounds.right - o.right, FBounds.bottom});
  } else {
    // The free width is shared in proportion to the widest month name and year.
    core::TcxCustomCalendarTable* t = FCalendar->GetCalendarTable();
    core::TcxCanvas* c = CalendarMeasureCanvas(Font());
    const core::TcxDateTime first = t->FromDateTime(FCalendar->FirstDate());
    const int n = t->GetMonthsInYear(first.Era, first.Year);
    int M = 0, Y = 0;
    // Walks on from the first date by 1 to n months, which covers each month name of the year
    // once, and by as many years. Dates beyond the valid range are left out, so near its end the
    // widths rest on fewer samples.
    for (int i = 1; i <= n; ++i) {
      const TDateTime m = t->AddMonths(first, i);
      if (CalendarIsValidDate(m)) M = std::max(M, c->TextWidth(core::cxGetLocalMonthName(m, t)));
      const TDateTime y = t->AddYears(first, i);
      if (CalendarIsValidDate(y)) Y = std::max(Y, c->TextWidth(core::cxGetLocalYear(y, t)));
    }
    const int b = ViewInfo()->HeaderBorder();
    const int A = ViewInfo()->GetArrowSize().cx;
    const int W = core::cxRectWidth(FBounds);
    const int left = FBounds.left + o.left + b;
    // For example, with W 200, b 1, A 20, M 60, Y 30 and no offsets, 200 - 2 - 90 - 80 leaves 28
    // free pixels. The month header gets 60 * 28 / 90 = 18 of them, so it is 18 + 60 + 40 = 118
    // wide and ends at 119. The year header takes the other 80. When neither text has a width, the
    // division is avoided and the room is halved.
    const int right = M + Y > 0 ? left + M * (W - 2 * b - o.left - o.right - M - Y - 4 * A) / (M + Y) + M + 2 * A
                                : left + W / 2;
    FMonthHeader->SetBounds(TRect{left, FBounds.top, right, FBounds.bottom});
    FYearHeader->SetBounds(TRect{right, FBounds.top, FBounds.right - o.right - b, FBounds.bottom});
  }
  TcxCalendarElementViewInfo::CalculateBounds();
}
void TcxCalendarClassicDateHeadersViewInfo::Paint(core::TcxCanvas* ACanvas) {
  TcxCalendarViewInfo* vi = ViewInfo();
  const bool transparent = vi->IsDateHeaderTransparent();
  if (FCalendar->LookAndFeelStyle() == LFStyle::lfsNative && theme::ThemesEnabled()) {
    TRect r = FBounds;
    LookAndFeelPainter()->DrawDateNavigatorDateHeader(ACanvas, r);
  } else if (!transparent) {
    ACanvas->FillRect(FBounds, FCalendar->HeaderColor());
  }
  PaintChildren(ACanvas);
  if (!transparent) {
    if (!FCalendar->Flat()) {
      ACanvas->DrawEdge(FBounds, false, false);
    } else if (FCalendar->Kind() == TcxCalendarKind::ckDateTime) {
      ACanvas->FrameRect(FBounds, FCalendar->DateTimeHeaderFrameColor());
    } else {
      ACanvas->FillRect(TRect{FBounds.left, FBounds.bottom - 1, FBounds.right, FBounds.bottom},
                        FCalendar->DateHeaderFrameColor());
    }
  }
  // Cuts the finished header out of the clip region. The root fills its background after the
  // children have painted, and this keeps that fill from wiping out the header.
  ACanvas->ExcludeClipRect(FBounds);
}

// ---- date cells ------------------------------------------------------------------------------
void TcxCalendarDateCellViewInfo::Initialize() {
  TcxCalendarElementViewInfo::Initialize();
  FValue = DoCalculateValue();
}
void TcxCalendarDateCellViewInfo::CalculateTextRect() { FTextRect = FBounds; }
// Collects what the painter needs from mouse, selection, focus and date. Marked means today, and
// normal is added just when the cell is not today. The forbidden states are taken out last:
// today's day cell, selected in a focused calendar, comes out as selected and marked, because day
// cells forbid hot and focused.
TcxCalendarElementStates TcxCalendarDateCellViewInfo::GetDrawStates() {
  TcxCalendarElementStates r;
  if (FState == CES::cesHot) r += CES::cesHot;
  if (IsSelected()) {
    r += CES::cesSelected;
    if (FCalendar->HandleAllocated() && FCalendar->Focused()) r += CES::cesFocused;
  }
  if (!IsEnabled()) r += CES::cesDisabled;
  if (core::dxDateOf(FValue) == CalendarToday()) r += CES::cesMarked;
  else r += CES::cesNormal;
  return r - GetForbiddenStates();
}
TColor TcxCalendarDateCellViewInfo::BrushColor() {
  return GetDrawStates().contains(CES::cesSelected) ? LookAndFeelPainter()->DefaultDateNavigatorSelectionColor()
                                                     : FCalendar->BackgroundColor();
}
void TcxCalendarDateCellViewInfo::SelectDate(TDateTime ADate) { FCalendar->InternalSetSelectDate(false, ADate); }
void TcxCalendarDateCellViewInfo::MouseDown(ui::TMouseButton, ui::TShiftState, int, int) { Select(); }
// With the left button held, the selection follows the mouse from cell to cell, so the day that
// counts is the one under the mouse at release.
void TcxCalendarDateCellViewInfo::MouseMove(ui::TShiftState AShift, int, int) {
  if (AShift.contains(ui::ssLeft)) Select();
}
// Dates the calendar may not show leave an empty cell. Font and brush are prepared before
// DoCustomDraw so that handlers can change them, and the background is then filled with whatever
// brush colour results. The fading part follows, and the text goes on top. SaveState and
// RestoreState keep a handler's changes from reaching the next cell.
void TcxCalendarDateCellViewInfo::Paint(core::TcxCanvas* ACanvas) {
  if (!FCalendar->CanShowDate(FValue) || !CalendarIsValidDate(FValue)) return;
  ACanvas->SaveState();
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(Painter()->GetCellTextColor(GetDrawStates()));
  ACanvas->Brush()->SetColor(BrushColor());
  DoCustomDraw(ACanvas);
  Painter()->DrawDateCellBackground(ACanvas, this);
  DrawFadePart(ACanvas);
  Painter()->DrawDateCellText(ACanvas, this);
  ACanvas->RestoreState();
}
bool TcxCalendarDateCellViewInfo::CanFade() { return ViewInfo()->CanFade(); }
void TcxCalendarDateCellViewInfo::DrawFadeImage(core::TcxCanvas* ACanvas) {
  Painter()->DrawDateCellSelection(ACanvas, this);
}
// A selected cell does not fade, whatever the mouse does over it, since its selection look should
// not blend into the hot one.
void TcxCalendarDateCellViewInfo::UpdateFader(CES ANewState) {
  if (IsSelected())
    FFadingHelper->StopFading();
  else
    TcxCalendarElementViewInfo::UpdateFader(ANewState);
}

TDateTime TcxCalendarDayCellViewInfo::DoCalculateValue() { return FCalendar->GetDateFromCell(FColumn, FRow); }
void TcxCalendarDayCellViewInfo::Initialize() {
  TcxCalendarDateCellViewInfo::Initialize();
  FHorzAlignment = ui::taRightJustify;
}
ui::TSize TcxCalendarDayCellViewInfo::GetMinSize() { return {ViewInfo()->ColWidth(), ViewInfo()->RowHeight()}; }
String TcxCalendarDayCellViewInfo::GetText() { return core::cxDayNumberToLocalFormatStr(FValue); }
// Right-aligned text in a centred box lines up the units of one- and two-digit days. In a cell 30
// wide with digits of 7 pixels the box is 21 wide and spans 4..25; the text then ends at 22, after
// the inset of 3.
void TcxCalendarDayCellViewInfo::CalculateTextRect() {
  core::TcxCanvas* c = CalendarMeasureCanvas(Font());
  TRect box;
  CalendarCenterRect(box, FBounds, ui::TSize{3 * c->TextWidth(u"0"), c->TextHeight(u"0")});
  FTextRect = TRect{box.left, box.top, box.right - 3, box.bottom};
}
TcxCalendarElementStates TcxCalendarDayCellViewInfo::GetForbiddenStates() {
  return TcxCalendarElementStates{CES::cesHot, CES::cesFocused};
}
// The table also shows days of the neighbouring months. They lie outside the first and last date,
// both of which count as inside, and are drawn as disabled but can still be clicked.
bool TcxCalendarDayCellViewInfo::IsEnabled() {
  return FValue >= FCalendar->FirstDate() && FValue <= FCalendar->GetLastDate();
}
// Without a selected date today's cell counts as selected. KeyDown starts from today in that case
// as well, so the highlighted cell and the starting point of the arrow keys agree.
bool TcxCalendarDayCellViewInfo::IsSelected() {
  const TDateTime s = FCalendar->SelectDate();
  return s == core::NullDate ? FValue == CalendarToday() : FValue == core::dxDateOf(s);
}
// The handler for the day of the week runs first and the one for the single day second, so the
// latter has the last word on colour and font. The new colour also goes into the brush, because
// the background is filled from the brush right afterwards and would otherwise cover the custom
// colour.
void TcxCalendarDayCellViewInfo::DoCustomDraw(core::TcxCanvas* ACanvas) {
  const TColor brush = BrushColor();
  TColor color = brush;
  const ui::TCustomDrawState state = CalendarElementStateToCustomDrawState(GetDrawStates());
  if (FCalendar->OnGetDayOfWeekState)
    FCalendar->OnGetDayOfWeekState(FCalendar, core::dxDayOfWeek(FValue), state, ACanvas->Font(), color);
  if (FCalendar->OnGetDayState) FCalendar->OnGetDayState(FCalendar, FValue, state, ACanvas->Font(), color);
  if (color != brush) {
    ACanvas->Brush()->SetColor(color);
    ACanvas->FillRect(FBounds, color);
  }
}
// Reacts on the cell that the press or the drag has selected. Where a click completes the choice,
// the date is taken, after which this cell may no longer exist and must not be touched. Otherwise
// the calendar stays open and is turned to the month of the clicked day.
void TcxCalendarDayCellViewInfo::MouseUp(ui::TMouseButton, ui::TShiftState, int, int) {
  if (!IsSelected()) return;
  if (ViewInfo()->AllowHidePopupOnMouseUp()) {
    calendarTakeDate(FCalendar);
  } else {
    FCalendar->SetFirstDate(FCalendar->SelectDate());
  }
}
// The controller forwards double clicks for the date and time kind alone; with a plain date the
// first click has already finished the choice. Taking the date stays the last statement, as it may
// free this cell.
void TcxCalendarDayCellViewInfo::DblClick() {
  FCalendar->SetSelectDate(FValue);
  calendarTakeDate(FCalendar);
}

// ---- date tables -----------------------------------------------------------------------------
TcxCalendarDateCellViewInfo* TcxCalendarDateTableViewInfo::GetSelectedCell() {
  for (auto& c : FDateCells)
    if (c->IsSelected()) return c.get();
  return nullptr;
}
// Cells are numbered row by row: in a table seven columns wide, column 3 of row 2 gets index 17.
// They are created once and reused, so a change of month alters their values and not the objects.
void TcxCalendarDateTableViewInfo::CreateCells() {
  // Made on first use: the cell class is the descendant's choice.
  if (!FDateCells.empty()) return;
  const ui::TPoint s = GetTableSize();
  for (int r = 0; r < s.y; ++r)
    for (int c = 0; c < s.x; ++c) FDateCells.emplace_back(CreateDateCell(c + s.x * r, c, r));
}
void TcxCalendarDateTableViewInfo::AddVisibleElements() {
  CreateCells();
  for (auto& c : FDateCells) Add(c.get());
}
// Positions follow from the origin and the cell size alone, so FCellSize must have been set by the
// sizing pass before.
void TcxCalendarDateTableViewInfo::CalculateBounds() {
  const ui::TPoint o = CellOrigin();
  for (auto& c : FDateCells)
    c->SetBounds(CalendarRect(o.x + c->Column() * FCellSize.cx, o.y + c->Row() * FCellSize.cy, FCellSize.cx,
                              FCellSize.cy));
  TcxCalendarElementViewInfo::CalculateBounds();
}
// Moves the selected date, starting from today when there is none. Ctrl and Alt count when held
// alone: Ctrl+Home goes to the first date of the page, while Ctrl+Shift+Home acts like Home and
// goes to the start of the row. Alt with Up or Down leaves the date alone. The step functions are
// those of the particular table, so the same keys serve days as well as larger units.
void TcxCalendarDateTableViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  TDateTime d = FCalendar->SelectDate();
  if (d == core::NullDate) d = CalendarToday();
  const bool ctrl = AShift == ui::TShiftState{ui::ssCtrl};
  const bool alt = AShift == ui::TShiftState{ui::ssAlt};
  TDateTime n;
  switch (AKey) {
    case win::VK_LEFT: n = GetPreviousDate(d); break;
    case win::VK_RIGHT: n = GetNextDate(d); break;
    case win::VK_UP:
      if (alt) return;
      n = GetDateInPreviousRow(d);
      break;
    case win::VK_DOWN:
      if (alt) return;
      n = GetDateInNextRow(d);
      break;
    case win::VK_HOME: n = ctrl ? GetFirstDate(d) : GetFirstDateInRow(d); break;
    case win::VK_END: n = ctrl ? GetLastDate(d) : GetLastDateInRow(d); break;
    case win::VK_PRIOR: n = GetPreviousPageDate(d); break;
    case win::VK_NEXT: n = GetNextPageDate(d); break;
    default: return;
  }
  // Keep the time part the selected date had.
  const TDateTime s = FCalendar->SelectDate();
  // A selected 45000.25 moved one day on becomes 45001.25, and -3.25 becomes -2.25. The sign is
  // needed in the second case, where adding the time plainly would give -1.75.
  if (s != core::NullDate && CalendarIsValidDate(n)) n = core::dxDateOf(n) + CalendarSign(n) * core::dxTimeOf(s);
  FCalendar->SetSelectDate(n);
}

TcxCalendarMonthTableViewInfo::TcxCalendarMonthTableViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarDateTableViewInfo(ACalendar) {}
TcxCalendarDateCellViewInfo* TcxCalendarMonthTableViewInfo::CreateDateCell(int AIndex, int AColumn, int ARow) {
  return new TcxCalendarDayCellViewInfo(FCalendar, this, AIndex, AColumn, ARow);
}
// The upper comparison drops the time of day, so 18:00 on the last shown day is still inside.
bool TcxCalendarMonthTableViewInfo::IsDateEnabled(TDateTime ADate) {
  return ADate >= FCalendar->FirstDate() && core::dxDateOf(ADate) <= FCalendar->GetLastDate();
}
// Text width, gap, line and gap add up: numbers 14 pixels wide give 14 + 3 + 1 + 1 = 19. Cells,
// day names and separators are shifted by this amount, and by 0 when week numbers are off.
int TcxCalendarMonthTableViewInfo::WeekNumberRegionWidth() {
  return FCalendar->WeekNumbers()
             ? FWeekNumberWidth + kCalendarWeekNumbersDelimiterOffset[0] + kCalendarWeekNumbersDelimiterOffset[1] + 1
             : 0;
}
// Besides returning the size it sets FCellSize and FDaysOfWeekHeight, which layout and painting
// use later, so it must run before them. The cells are created here if needed, as the first one
// supplies the measure. Cells of 21 by 15 give 7 * 21 = 147 plus the week numbers across, and 6 *
// 15 + 16 = 106 down.
ui::TSize TcxCalendarMonthTableViewInfo::GetMinSize() {
  CreateCells();
  FCellSize = FDateCells[0]->GetMinSize();
  FDaysOfWeekHeight = FCellSize.cy + 1;
  return {7 * FCellSize.cx + WeekNumberRegionWidth(), 6 * FCellSize.cy + FDaysOfWeekHeight};
}
// Week numbers use two thirds of the calendar's font size, at least 1; size 9 becomes 6. The
// pointer is the measuring canvas's own font, so passing it back keeps the reduced size for the
// measurement. Later callers hand in their own font and thereby undo it.
void TcxCalendarMonthTableViewInfo::InitializeVisibleElements() {
  ui::TFont* f = CalendarMeasureCanvas(Font())->Font();
  f->SetSize(std::max(1, rtl::MulDiv(FCalendar->GetFontSize(), 2, 3)));
  FWeekNumberWidth = CalendarMeasureCanvas(f)->TextWidth(u"99");
  TcxCalendarDateTableViewInfo::InitializeVisibleElements();
}
ui::TPoint TcxCalendarMonthTableViewInfo::CellOrigin() {
  return {FBounds.left + WeekNumberRegionWidth(), FBounds.top + FDaysOfWeekHeight};
}
TDateTime TcxCalendarMonthTableViewInfo::GetFirstDate(TDateTime D) { return dxChangeDay(1, D); }
TDateTime TcxCalendarMonthTableViewInfo::GetLastDate(TDateTime D) {
  return FCalendar->GetCalendarTable()->GetLastDayOfMonth(core::dxDateOf(D));
}
// The offset counts the days since the start of the week. For the third day of a row it is 2, so
// the row runs from D - 2 to D + 4.
TDateTime TcxCalendarMonthTableViewInfo::GetFirstDateInRow(TDateTime D) { return D - core::dxDayOfWeekOffset(D); }
TDateTime TcxCalendarMonthTableViewInfo::GetLastDateInRow(TDateTime D) { return D + 6 - core::dxDayOfWeekOffset(D); }
TDateTime TcxCalendarMonthTableViewInfo::GetNextPageDate(TDateTime D) {
  return FCalendar->CalculateNextDate(TcxCalendarArrow::caNextMonth, D);
}
TDateTime TcxCalendarMonthTableViewInfo::GetPreviousPageDate(TDateTime D) {
  return FCalendar->CalculateNextDate(TcxCalendarArrow::caPrevMonth, D);
}
String TcxCalendarMonthTableViewInfo::GetDayOfWeekName(TDay ADay) {
  return core::cxGetDayOfWeekName(ADay, Font()->Charset());
}
// The row's number is that of its first day. 0 stands for no number, when that day lies outside
// the valid range, and DrawWeekNumbers leaves such a row blank.
int TcxCalendarMonthTableViewInfo::WeekNumber(int ARow) {
  const TDateTime d = FCalendar->GetDateFromCell(0, ARow);
  if (!CalendarIsValidDate(d)) return 0;
  return FCalendar->GetCalendarTable()->GetWeekNumber(d, core::dxGetStartOfWeek(), core::dxGetLocalFirstWeekOfYear());
}
// Cells come first and the lines and captions after them. Excluding the table at the end protects
// it from the background fill of the root.
void TcxCalendarMonthTableViewInfo::Paint(core::TcxCanvas* ACanvas) {
  PaintChildren(ACanvas);
  DrawDelimeters(ACanvas);
  DrawWeekDays(ACanvas);
  DrawWeekNumbers(ACanvas);
  ACanvas->ExcludeClipRect(FBounds);
}
// Draws the lines around the day cells and fills the strips beside the day names, which no cell
// covers. A painter without a second separator colour gets the background there, so the lower line
// disappears.
void TcxCalendarMonthTableViewInfo::DrawDelimeters(core::TcxCanvas* ACanvas) {
  const TColor bg = FCalendar->BackgroundColor();
  const int x0 = FBounds.left + WeekNumberRegionWidth();
  const int y = FBounds.top + FDaysOfWeekHeight;
  ACanvas->FillRect(TRect{x0 - 8, FBounds.top, x0, y}, bg);
  ACanvas->FillRect(TRect{FBounds.right, FBounds.top, FBounds.right + 8, y}, bg);
  lookandfeel::TcxCustomLookAndFeelPainter* p = LookAndFeelPainter();
  TColor c2 = p->DefaultDateNavigatorSeparator2Color();
  if (c2 == ui::clNone || c2 == ui::clDefault) c2 = bg;
  // The two lines occupy the last two pixel rows of the day name area. DrawWeekDays ends its
  // rectangles 2 pixels earlier to leave them free.
  ACanvas->FillRect(TRect{x0, y - 2, FBounds.right - 1, y - 1}, p->DefaultDateNavigatorSeparator1Color());
  ACanvas->FillRect(TRect{x0, y - 1, FBounds.right - 1, y}, c2);
  if (FCalendar->WeekNumbers()) {
    // Position of the vertical line. With the line itself and one blank pixel it ends exactly at
    // x0; that blank pixel is filled at the height of the upper line further down, which joins the
    // two lines.
    const int x1 = FBounds.left + FWeekNumberWidth + kCalendarWeekNumbersDelimiterOffset[0];
    ACanvas->FillRect(TRect{FBounds.left, FBounds.top, x1, FBounds.bottom}, bg);
    ACanvas->FillRect(TRect{x1, FBounds.top, x1 + 1, y}, bg);
    ACanvas->FillRect(TRect{x1, y - 2, x1 + 1, FBounds.bottom - 3}, p->DefaultDateNavigatorSeparator1Color());
    ACanvas->FillRect(TRect{x1, FBounds.bottom - 3, x1 + 1, FBounds.bottom - 2}, bg);
    ACanvas->FillRect(TRect{x1 + 1, y - 2, x1 + 2, y - 1}, p->DefaultDateNavigatorSeparator1Color());
  }
}
// Starts with the first day of the week in use. The font is assigned anew for each name, so what a
// handler does to it for one day does not carry over to the next. The text colour is set after the
// handler and therefore comes from the painter, whereas the background colour is the handler's.
void TcxCalendarMonthTableViewInfo::DrawWeekDays(core::TcxCanvas* ACanvas) {
  const TDay start = core::dxGetStartOfWeek();
  int x = FBounds.left + WeekNumberRegionWidth();
  ACanvas->SaveState();
  for (int i = 0; i < 7; ++i, x += FCellSize.cx) {
    const TDay day = core::dxGetDayOfWeek(start, i);
    const TRect r{x, FBounds.top, x + FCellSize.cx, FBounds.top + FDaysOfWeekHeight - 2};
    ACanvas->Font()->Assign(Font());
    TColor bg = FCalendar->BackgroundColor();
    if (FCalendar->OnGetDayOfWeekState)
      FCalendar->OnGetDayOfWeekState(FCalendar, day, ui::TCustomDrawState{ui::TCustomDrawStateItem::cdsDefault},
                                     ACanvas->Font(), bg);
    ACanvas->FillRect(r, bg);
    ACanvas->Font()->SetColor(LookAndFeelPainter()->DefaultDateNavigatorTextColor());
    ACanvas->Brush()->SetStyle(ui::bsClear);
    ACanvas->DrawText(GetDayOfWeekName(day), TRect{r.left, r.top, r.right - 3, r.bottom},
                      core::cxAlignRight | core::cxAlignVCenter | core::cxSingleLine);
  }
  ACanvas->RestoreState();
}
void TcxCalendarMonthTableViewInfo::DrawWeekNumbers(core::TcxCanvas* ACanvas) {
  if (!FCalendar->WeekNumbers()) return;
  ACanvas->SaveState();
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetSize(std::max(1, rtl::MulDiv(FCalendar->GetFontSize(), 2, 3)));
  ACanvas->Font()->SetColor(LookAndFeelPainter()->DefaultDateNavigatorTextColor());
  ACanvas->Brush()->SetStyle(ui::bsClear);
  for (int row = 0; row < 6; ++row) {
    const int n = WeekNumber(row);
    if (n == 0) continue;
    const int top = FBounds.top + FDaysOfWeekHeight + row * FCellSize.cy;
    ACanvas->DrawText(rtl::IntToStr(n), TRect{FBounds.left, top, FBounds.left + FWeekNumberWidth, top + FCellSize.cy},
                      core::cxAlignRight | core::cxAlignVCenter | core::cxSingleLine);
  }
  ACanvas->RestoreState();
}

// ---- classic date view -----------------------------------------------------------------------
TcxCalendarDateViewInfo::TcxCalendarDateViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar),
      FHeadersViewInfo(std::make_unique<TcxCalendarClassicDateHeadersViewInfo>(ACalendar)),
      FMonthTableViewInfo(std::make_unique<TcxCalendarMonthTableViewInfo>(ACalendar)) {}
// The side margins are two digits wide and follow the font, so they are measured again at each
// initialization.
void TcxCalendarDateViewInfo::Initialize() {
  FSideWidth = 2 * CalendarMeasureCanvas(Font())->TextWidth(u"0");
  TcxCalendarElementViewInfo::Initialize();
}
void TcxCalendarDateViewInfo::AddVisibleElements() {
  Add(FHeadersViewInfo.get());
  Add(CurrentTable());
}
// The rectangle is used as four margins around the table, not as a position.
TRect TcxCalendarDateViewInfo::GetTableOffsets() { return {FSideWidth, 1, FSideWidth, 0}; }
ui::TSize TcxCalendarDateViewInfo::DoCalculateSize() {
  const TRect o = GetTableOffsets();
  const ui::TSize t = CurrentTable()->Size();
  return {o.left + t.cx + o.right, o.top + FHeadersViewInfo->Size().cy + o.bottom + t.cy};
}
void TcxCalendarDateViewInfo::CalculateHeadersBounds() {
  FHeadersViewInfo->SetBounds(
      TRect{FBounds.left, FBounds.top, FBounds.right, FBounds.top + FHeadersViewInfo->Size().cy});
}
void TcxCalendarDateViewInfo::CalculateTableBounds() {
  const TRect o = GetTableOffsets();
  const ui::TSize t = CurrentTable()->Size();
  CurrentTable()->SetBounds(CalendarRect(FBounds.left + o.left, FHeadersViewInfo->Bounds().bottom + o.top, t.cx, t.cy));
}
// The headers go first, since the table's top is derived from their bottom edge.
void TcxCalendarDateViewInfo::CalculateBounds() {
  CalculateHeadersBounds();
  CalculateTableBounds();
  TcxCalendarElementViewInfo::CalculateBounds();
}
void TcxCalendarDateViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState AShift) { CurrentTable()->KeyDown(AKey, AShift); }
// Brings the month of the selected date into view. Without a selected date the visible month stays
// as it is.
void TcxCalendarDateViewInfo::SynchronizeFirstDate() {
  const TDateTime s = FCalendar->SelectDate();
  if (s == core::NullDate) return;
  FCalendar->InternalSetFirstDate(dxChangeDay(1, core::dxDateOf(s)));
}
// The new first date is set before the selection is synchronized, because that step needs the
// month now visible. The flag for animation is ignored in this view.
void TcxCalendarDateViewInfo::ChangeFirstDate(bool, TDateTime ADate) {
  FCalendar->InternalSetFirstDate(ADate);
  SynchronizeSelectDate();
  FCalendar->Changed();
}
// A full update through Changed is made when another month comes into view, or for the date and
// time kind, which shows the selected date outside the table too. Otherwise repainting this view
// is enough. The old first date has to be read before the selection moves it.
void TcxCalendarDateViewInfo::ChangeSelectDate(bool ARepositionVisibleDates, bool, TDateTime ADate) {
  const TDateTime first = FCalendar->FirstDate();
  FCalendar->InternalSetSelectDate(ADate);
  if (ARepositionVisibleDates && ADate != core::NullDate) SynchronizeFirstDate();
  if (first != FCalendar->FirstDate() || FCalendar->Kind() == TcxCalendarKind::ckDateTime) FCalendar->Changed();
  else Invalidate();
}

// ---- buttons ---------------------------------------------------------------------------------
namespace {
// Indexed by the numeric value of TDateButton, so its entries have to follow the order of that
// enumeration.
constexpr int kCalendarButtonTabOrder[5] = {3, 2, 1, 4, 5};
}

// Wraps a real button window that lives in the calendar. It stays hidden until it has been given a
// place. The buttons share one click handler, and the tag carries the kind so that they can be
// told apart. As default and cancel buttons, OK answers Enter and Cancel answers Escape.
TcxCalendarButtonViewInfo::TcxCalendarButtonViewInfo(TcxCustomCalendar* ACalendar, TDateButton AKind)
    : TcxCalendarElementViewInfo(ACalendar), FKind(AKind) {
  FButton = rtl::Create<editors::TcxButton>(ACalendar);
  FButton->SetVisible(false);
  FButton->SetParent(ACalendar);
  FButton->LookAndFeel()->SetMasterLookAndFeel(ACalendar->LookAndFeel());
  FButton->SetTag(static_cast<int>(AKind));
  FButton->SetOnClick(rtl::TNotifyEvent::bind<&TcxCustomCalendar::ButtonClick>(ACalendar));
  FButton->SetDefault(AKind == TDateButton::btnOk);
  FButton->SetCancel(AKind == TDateButton::btnCancel);
  FButton->SetCaption(Caption());
}
// The button is a component of the calendar, which frees its components when it is destroyed.
// Freeing it here is meant for the other case, where the view is replaced and the calendar lives
// on.
TcxCalendarButtonViewInfo::~TcxCalendarButtonViewInfo() {
  if (!FCalendar->IsDestroying()) FButton->Free();
}
String TcxCalendarButtonViewInfo::Caption() const {
  switch (FKind) {
    case TDateButton::btnClear: return core::cxGetResourceString(&editors::cxSDatePopupClear);
    case TDateButton::btnNow: return core::cxGetResourceString(&editors::cxSDatePopupNow);
    case TDateButton::btnToday: return core::cxGetResourceString(&editors::cxSDatePopupToday);
    case TDateButton::btnOk: return core::cxGetResourceString(&editors::cxSDatePopupOK);
    default: return core::cxGetResourceString(&editors::cxSDatePopupCancel);
  }
}
void TcxCalendarButtonViewInfo::TranslationChanged() { FButton->SetCaption(Caption()); }
// Now and Today would select the current date, so they are disabled when the calendar may not show
// it. The check is repeated at each initialization, as limits and the date itself can change.
void TcxCalendarButtonViewInfo::Initialize() {
  FButton->SetCaption(Caption());
  FButton->SetTabStop(ViewInfo()->IsButtonsTabStop());
  FButton->SetTabOrder(kCalendarButtonTabOrder[static_cast<int>(FKind)]);
  const bool todayDependent = FKind == TDateButton::btnNow || FKind == TDateButton::btnToday;
  FButton->SetEnabled(!todayDependent || FCalendar->CanShowDate(CalendarToday()));
}
ui::TSize TcxCalendarButtonViewInfo::DoCalculateSize() {
  return {CalendarMeasureCanvas(Font())->TextWidth(Caption()), ViewInfo()->ButtonsHeight()};
}
// Shown after being placed, so the window does not flash up at an old position.
void TcxCalendarButtonViewInfo::CalculateBounds() {
  FButton->SetBounds(FBounds.left, FBounds.top, core::cxRectWidth(FBounds), core::cxRectHeight(FBounds));
  FButton->SetVisible(true);
}
void TcxCalendarButtonViewInfo::Hide() { FButton->SetVisible(false); }

TcxCalendarButtonsViewInfo::TcxCalendarButtonsViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar) {
  // Added in this order: Today, Now, Clear, OK, Cancel.
  for (TDateButton k : {TDateButton::btnToday, TDateButton::btnNow, TDateButton::btnClear, TDateButton::btnOk,
                        TDateButton::btnCancel})
    FButtons[static_cast<int>(k)] = std::make_unique<TcxCalendarButtonViewInfo>(ACalendar, k);
}
void TcxCalendarButtonsViewInfo::AddVisibleElements() {
  for (TDateButton k : {TDateButton::btnToday, TDateButton::btnNow, TDateButton::btnClear, TDateButton::btnOk,
                        TDateButton::btnCancel})
    if (ViewInfo()->IsButtonVisible(k)) Add(Button(k));
}
// Buttons are windows and would remain on the screen after leaving the list. All of them are
// hidden here, and those added again reappear in CalculateBounds.
void TcxCalendarButtonsViewInfo::ClearVisibleElements() {
  TcxCalendarElementViewInfo::ClearVisibleElements();
  for (auto& b : FButtons) b->Hide();
}
// The buttons share one width: the widest caption plus a column width as padding. Cancel is not
// measured, as the base rule in IsButtonVisible does not show it.
void TcxCalendarButtonsViewInfo::Initialize() {
  TcxCalendarElementViewInfo::Initialize();
  core::TcxCanvas* c = CalendarMeasureCanvas(Font());
  FMaxButtonWidth = 0;
  for (TDateButton k : {TDateButton::btnClear, TDateButton::btnNow, TDateButton::btnToday, TDateButton::btnOk})
    FMaxButtonWidth = std::max(FMaxButtonWidth, c->TextWidth(Button(k)->Caption()));
  FMaxButtonWidth += ViewInfo()->ColWidth();
}
// Room for the buttons with a space before, between and after them: two buttons of 60 with a space
// of 10 need 70 * 2 + 10 = 150.
ui::TSize TcxCalendarButtonsViewInfo::DoCalculateSize() {
  const int space = ViewInfo()->GetButtonSpace();
  return {(FMaxButtonWidth + space) * VisibleElementCount() + space, ViewInfo()->ButtonsRegionHeight()};
}
void TcxCalendarButtonsViewInfo::CalculateBounds() {
  TcxCalendarViewInfo* vi = ViewInfo();
  const int W = FMaxButtonWidth;
  const int H = vi->ButtonsHeight();
  const int count = VisibleElementCount();
  const TRect root = vi->Bounds();
  // With a time part the last button sits at the right edge and the others run from the left,
  // except that a pair stands together on the right. At font size 8 the gap g is 10; with W 60 and
  // a right edge of 300, three buttons start at 10, 81 and 229, and two at 158 and 229.
  if (vi->HasTimePart()) {
    const int g = rtl::MulDiv(FCalendar->GetFontSize(), 5, 4);
    const int top = core::cxRectHeight(root) + (vi->ButtonsRegionHeight() - H - 1) / 2 - vi->ButtonsRegionHeight() + 1;
    for (int i = 0; i < count; ++i) {
      int left;
      if (i == count - 1) left = root.right - g - W - 1;
      else if (count == 2) left = root.right - 2 * (g + W + 1);
      else left = g + i * (W + 1 + g);
      FVisibleElements[i]->SetBounds(CalendarRect(left, top, W + 1, H));
    }
  } else {
    const int top = core::cxRectHeight(root) + vi->ButtonsOffset() - vi->ButtonsRegionHeight();
    const int width = core::cxRectWidth(root);
    if (count == 1) {
      FVisibleElements[0]->SetBounds(CalendarRect((width - W) / 2, top, W, H));
    } else {
      // Without a time part just Today and Clear can be visible, so two buttons are the most there
      // can be. A width of 200 with W 60 gives a gap of 80 / 3 = 26: Today starts at 26 and Clear
      // at 200 - 60 - 26 = 114.
      for (auto* e : FVisibleElements) {
        auto* b = static_cast<TcxCalendarButtonViewInfo*>(e);
        const int gap = (width - 2 * W) / 3;
        const int left = b->Kind() == TDateButton::btnToday ? gap : width - W - gap;
        b->SetBounds(CalendarRect(left, top, W, H));
      }
    }
  }
  TcxCalendarElementViewInfo::CalculateBounds();
}
void TcxCalendarButtonsViewInfo::Paint(core::TcxCanvas* ACanvas) {
  if (ViewInfo()->HasTimePart()) Painter()->DrawButtonsBackground(ACanvas, FBounds);
}

// Unlike the base version it measures Cancel as well, then adds the same padding.
void TcxCalendarModernButtonsViewInfo::Initialize() {
  TcxCalendarElementViewInfo::Initialize();
  core::TcxCanvas* c = CalendarMeasureCanvas(Font());
  FMaxButtonWidth = 0;
  for (auto& b : FButtons) FMaxButtonWidth = std::max(FMaxButtonWidth, c->TextWidth(b->Caption()));
  FMaxButtonWidth += ViewInfo()->ColWidth();
}
ui::TSize TcxCalendarModernButtonsViewInfo::DoCalculateSize() {
  const int g = FCalendar->GetFontSize();
  return {(FMaxButtonWidth + g) * VisibleElementCount() + g, ViewInfo()->ButtonsRegionHeight()};
}
void TcxCalendarModernButtonsViewInfo::CalculateBounds() {
  const int g = FCalendar->GetFontSize();
  const int H = ViewInfo()->ButtonsHeight();
  const TRect inner{FBounds.left + g, FBounds.top, FBounds.right - g, FBounds.bottom};
  // FSize includes a gap at both ends, which is taken off again. Two buttons of 60 with g 8 have a
  // size of 144, so the row itself is 128 wide: 60 + 8 + 60.
  const int rowWidth = FSize.cx - 2 * g;
  // Centred row, buttons laid from its right end leftwards.
  int right = inner.left + (core::cxRectWidth(inner) - rowWidth) / 2 + rowWidth;
  const int top = FBounds.top + (core::cxRectHeight(FBounds) - H) / 2;
  for (int i = VisibleElementCount() - 1; i >= 0; --i) {
    FVisibleElements[i]->SetBounds(CalendarRect(right - FMaxButtonWidth, top, FMaxButtonWidth, H));
    right -= FMaxButtonWidth + g;
  }
  TcxCalendarElementViewInfo::CalculateBounds();
}

// ---- headers ---------------------------------------------------------------------------------
String TcxCalendarHeaderViewInfo::GetText() {
  const TDateTime s = FCalendar->SelectDate();
  return core::cxDateToLocalFormatStr(s + CalendarSign(s) * FCalendar->Time());
}
ui::TSize TcxCalendarHeaderViewInfo::DoCalculateSize() {
  return CalendarMeasureCanvas(Font())->TextExtent(GetText());
}
void TcxCalendarHeaderViewInfo::CalculateBounds() { CalendarCenterRect(FTextRect, FBounds, FSize); }
void TcxCalendarHeaderViewInfo::Paint(core::TcxCanvas* ACanvas) {
  DrawFadePart(ACanvas);
  Painter()->DrawHeaderText(ACanvas, this);
}
void TcxCalendarHeaderViewInfo::DrawFadeImage(core::TcxCanvas* ACanvas) { Painter()->DrawHeader(ACanvas, this); }

String TcxCalendarModernHeaderViewInfo::GetText() { return core::DateToLongDateStr(CalendarToday()); }
void TcxCalendarModernHeaderViewInfo::CalculateBounds() {
  TcxCalendarHeaderViewInfo::CalculateBounds();
}
bool TcxCalendarModernHeaderViewInfo::CanFade() { return ViewInfo()->CanFade(); }
// Jumps to today at the month level. If another month or no date is selected, the level is
// switched first, so that the change of date can be animated there. If the selection was already
// in this month, the first switch is skipped and the last line brings a zoomed-out view back to
// the days.
void TcxCalendarModernHeaderViewInfo::Click() {
  TcxCalendarHeaderViewInfo::Click();
  auto* vi = static_cast<TcxCalendarModernViewInfo*>(ViewInfo());
  TcxCalendarModernDateViewInfo* dv = vi->ModernDateView();
  const TDateTime today = CalendarToday();
  const TDateTime s = FCalendar->SelectDate();
  if (s == core::NullDate || dxChangeDay(1, core::dxDateOf(s)) != dxChangeDay(1, today))
    dv->ChangeViewStyle(Level::cvdsMonth, false);
  vi->SetSelectDate(true, FCalendar->CanAnimate() && dv->ViewStyle() == Level::cvdsMonth, today);
  dv->ChangeViewStyle(Level::cvdsMonth, false);
}

// ---- the root --------------------------------------------------------------------------------
void TcxCalendarViewInfo::CreateElements() {
  FHeaderViewInfo.reset(CreateHeaderViewInfo());
  FDateViewInfo.reset(CreateDateViewInfo());
  FTimeViewInfo.reset(CreateTimeViewInfo());
  if (FTimeViewInfo) FTimeViewInfo->CreateElements();
  FButtonsViewInfo.reset(CreateButtonsViewInfo());
}
TcxCalendarButtonsViewInfo* TcxCalendarViewInfo::CreateButtonsViewInfo() {
  return new TcxCalendarButtonsViewInfo(FCalendar);
}
TcxCalendarHeaderViewInfo* TcxCalendarViewInfo::CreateHeaderViewInfo() {
  return new TcxCalendarHeaderViewInfo(FCalendar);
}
TcxCalendarDateViewInfo* TcxCalendarViewInfo::CreateDateViewInfo() { return new TcxCalendarDateViewInfo(FCalendar); }
// With a plain date, a click on a day completes the choice. With a time part the user may still
// want to set the time, so the popup stays open.
bool TcxCalendarViewInfo::AllowHidePopupOnMouseUp() { return FCalendar->Kind() == TcxCalendarKind::ckDate; }
bool TcxCalendarViewInfo::HasTimePart() { return FCalendar->Kind() == TcxCalendarKind::ckDateTime; }
int TcxCalendarViewInfo::HeaderBorder() {
  if (FCalendar->Kind() == TcxCalendarKind::ckDateTime) return 1;
  return FCalendar->Flat() ? 0 : 1;
}
ui::TSize TcxCalendarViewInfo::GetArrowSize() { return {FColWidth - 2, FHeaderHeight - HeaderBorder() - 1}; }
// Without a separate year header the month header has to carry the year too.
String TcxCalendarViewInfo::GetMonthDateHeaderText() {
  return IsYearDateHeaderVisible() ? core::cxGetLocalMonthName(FCalendar->FirstDate(), FCalendar->GetCalendarTable())
                                   : core::cxGetLocalMonthYear(FCalendar->FirstDate(), FCalendar->GetCalendarTable());
}
bool TcxCalendarViewInfo::IsButtonsTabStop() { return HasTimePart(); }
// Clear and Today follow the calendar's button set. Now needs a time part in addition, and OK
// depends on the time part alone, even if the set does not name it. Cancel is not shown by this
// rule.
bool TcxCalendarViewInfo::IsButtonVisible(TDateButton AButton) {
  const TDateButtons b = FCalendar->CalendarButtons();
  switch (AButton) {
    case TDateButton::btnClear:
    case TDateButton::btnToday: return b.contains(AButton);
    case TDateButton::btnNow: return HasTimePart() && b.contains(AButton);
    case TDateButton::btnOk: return HasTimePart();
    default: return false;
  }
}
bool TcxCalendarViewInfo::AnyButtonVisible() {
  for (int i = 0; i < 5; ++i)
    if (IsButtonVisible(static_cast<TDateButton>(i))) return true;
  return false;
}
bool TcxCalendarViewInfo::IsDateHeaderTransparent() {
  return FCalendar->LookAndFeel()->SkinPainter() != nullptr || FCalendar->LookAndFeelStyle() == LFStyle::lfsNative;
}
bool TcxCalendarViewInfo::IsHeaderVisible() { return HasTimePart(); }
bool TcxCalendarViewInfo::IsYearDateHeaderVisible() { return FCalendar->ArrowsForYear(); }
bool TcxCalendarViewInfo::CanFade() { return FCalendar->LookAndFeel()->SkinPainter() != nullptr; }
// Asks the Today button for the native style. That button exists even when it is not visible,
// since the buttons are created as a complete set.
bool TcxCalendarViewInfo::HasBackground() {
  return FButtonsViewInfo->Button(TDateButton::btnToday)->Button()->LookAndFeel()->NativeStyle() &&
         theme::ThemesEnabled();
}

// The metrics are computed before the base call, because the children read them during their own
// initialization, as the buttons do with ColWidth. Sizes a finger has to hit pass through
// CalendarTouchable, which may enlarge them.
void TcxCalendarViewInfo::Initialize() {
  core::TcxCanvas* c = CalendarMeasureCanvas(Font());
  const int fs = FCalendar->GetFontSize();
  FColWidth = CalendarTouchable(3 * c->TextWidth(u"0"));
  FRowHeight = CalendarTouchable(c->TextHeight(u"0") + 2);
  FHeaderHeight = FRowHeight + 3;
  if (FCalendar->Kind() == TcxCalendarKind::ckDate && FCalendar->LookAndFeelStyle() == LFStyle::lfsOffice11)
    --FHeaderHeight;
  FButtonsOffset = fs / 2;
  FButtonsHeight = CalendarTouchable(rtl::MulDiv(c->TextHeight(u"0"), 20, 13) + 1);
  if (HasTimePart()) {
    const int a = rtl::MulDiv(fs, 5, 4);
    // The added margin comes out odd in both cases: font size 8 gives 10 and then 11, size 9 gives
    // 11 and then 13. One pixel goes to the border line, and the rest divides evenly above and
    // below the buttons.
    FButtonsRegionHeight = (a % 2 ? a + 2 : a + 1) + FButtonsHeight;
  } else {
    FButtonsRegionHeight = rtl::MulDiv(fs, 3, 4) + FButtonsOffset + FButtonsHeight - 1;
  }
  TcxCalendarElementViewInfo::Initialize();
  // The clock and the editor are windows: shown only with the time part.
  if (FTimeViewInfo) FTimeViewInfo->SetShowing(HasTimePart());
}
void TcxCalendarViewInfo::AddVisibleElements() {
  if (IsHeaderVisible()) Add(FHeaderViewInfo.get());
  Add(FDateViewInfo.get());
  if (FTimeViewInfo && HasTimePart()) Add(FTimeViewInfo.get());
  if (AnyButtonVisible()) Add(FButtonsViewInfo.get());
}
void TcxCalendarViewInfo::CalculateChildSizes() {
  // The time view's height follows from the others' sizes: the root sizes
  // it itself.
  for (auto* e : FVisibleElements)
    if (e != FTimeViewInfo.get()) e->CalculateSize();
}
// The height is settled first, from the date view, the headers and the buttons. The time view is
// then fitted to that height and sized, and its width is added. If the buttons need more width
// than the content, the calendar grows to fit them.
ui::TSize TcxCalendarViewInfo::DoCalculateSize() {
  const bool buttons = AnyButtonVisible();
  const ui::TSize dv = FDateViewInfo->Size();
  const ui::TSize bs = buttons ? FButtonsViewInfo->Size() : ui::TSize{0, 0};
  int h = dv.cy + bs.cy;
  if (IsHeaderVisible()) h = FCalendar->GetMonthCalendarOffset().y + h + FHeaderHeight + FCalendar->GetButtonsRegionOffset();
  else h += 1;
  h += FCalendar->GetHeaderOffset().top;
  const TRect o = GetDateInfoOffsets();
  int w = o.left + dv.cx + o.right;
  if (FTimeViewInfo && HasTimePart()) {
    const ui::TPoint mo = FCalendar->GetMonthCalendarOffset();
    // The height has to be set before the size is calculated. It is what remains after the
    // buttons, the header and the month's top offset are taken away.
    FTimeViewInfo->SetHeight(h - bs.cy - FHeaderHeight - mo.y);
    FTimeViewInfo->CalculateSize();
    w += 2 * mo.x + FColWidth + FTimeViewInfo->Size().cx;
  }
  if (buttons && w < bs.cx) {
    // Half of the missing width goes to each side. With a time part it is a quarter, as the other
    // half falls between month and time: for content of 200 and buttons of 240, 10 pixels go to
    // each outer side and 20 to the middle.
    FSpaceWidth = (bs.cx - w) / 2;
    if (HasTimePart()) FSpaceWidth /= 2;
    w = bs.cx;
  } else {
    FSpaceWidth = 0;
  }
  return {w, h};
}
TRect TcxCalendarViewInfo::CalculateButtonsAreaBounds() {
  if (!AnyButtonVisible()) return {};
  return TRect{FBounds.left, FDateViewInfo->Bounds().bottom + FCalendar->GetButtonsRegionOffset(), FBounds.right,
               FBounds.bottom};
}
// Places the parts from top to bottom. A hidden header gets an empty rectangle whose bottom is 0,
// so the position of the date view follows from the same formula either way. The root starts at 0,
// 0, which is why FHeaderHeight can serve as the header's bottom.
void TcxCalendarViewInfo::DoCalculateBounds() {
  TRect header{};
  if (IsHeaderVisible()) {
    header = TRect{FBounds.left, FBounds.top, FBounds.right, FHeaderHeight};
    if (FCalendar->LookAndFeelStyle() == LFStyle::lfsOffice11) {
      header.left += 2;
      header.top += 2;
      header.right -= 2;
    }
  }
  FHeaderViewInfo->SetBounds(header);
  const TRect o = GetDateInfoOffsets();
  const ui::TPoint mo = FCalendar->GetMonthCalendarOffset();
  int x = o.left + FSpaceWidth + (HasTimePart() ? mo.x : 0);
  int y = header.bottom + (IsHeaderVisible() ? mo.y : 0) + FCalendar->GetHeaderOffset().top;
  FDateViewInfo->SetBounds(CalendarRect(x, y, FDateViewInfo->Size().cx, FDateViewInfo->Size().cy));
  if (FTimeViewInfo && HasTimePart()) {
    const ui::TSize ts = FTimeViewInfo->Size();
    // Mirrors the left margin x on the right side, so month and time part stand at equal distances
    // from the edges.
    FTimeViewInfo->SetBounds(CalendarRect(FBounds.right - x - ts.cx, y, ts.cx, ts.cy));
  }
  FButtonsViewInfo->SetBounds(CalculateButtonsAreaBounds());
}
// The root takes its rectangle from the window and not from its calculated size, so the control
// has to be resized before this pass.
void TcxCalendarViewInfo::CalculateBounds() {
  FBounds = FCalendar->ClientRect();
  DoCalculateBounds();
  TcxCalendarElementViewInfo::CalculateBounds();
}
void TcxCalendarViewInfo::DrawBackround(core::TcxCanvas* ACanvas) {
  ACanvas->FillRect(FBounds, FCalendar->BackgroundColor());
}
// Paints from front to back. The parts draw themselves and cut their areas out of the clip region,
// then the separating line does the same, and the background fills what is left. This avoids
// flicker, but a part that forgets to exclude its area would be painted over. RestoreState brings
// the clip region back.
void TcxCalendarViewInfo::Paint(core::TcxCanvas* ACanvas) {
  ACanvas->SaveState();
  PaintChildren(ACanvas);
  if (FTimeViewInfo && HasTimePart()) {
    // The line between the month and the time part.
    const int x = FDateViewInfo->Bounds().right + FColWidth / 2 + FSpaceWidth;
    const TRect line{x, FDateViewInfo->MonthTable()->Bounds().top, x + 1,
                     FTimeViewInfo->TimeEditInfo()->Bounds().bottom - 1};
    ACanvas->FillRect(line, LookAndFeelPainter()->DefaultDateNavigatorSeparator1Color());
    ACanvas->ExcludeClipRect(line);
  }
  DrawBackround(ACanvas);
  ACanvas->RestoreState();
}
// Whatever day is passed, the first of its month is used, so two dates in one month count as the
// same and cause no change. Invalid dates are ignored.
void TcxCalendarViewInfo::SetFirstDate(bool AAnimated, TDateTime ADate) {
  if (!CalendarIsValidDate(ADate)) return;
  ADate = dxChangeDay(1, core::dxDateOf(ADate));
  if (ADate != FCalendar->FirstDate()) FDateViewInfo->ChangeFirstDate(AAnimated, ADate);
}
// The same date, a date outside the allowed ones and an invalid date are dropped here, so the view
// is not updated for them. The date and time kind is repainted as a whole, because its header
// shows the selected date as text.
void TcxCalendarViewInfo::SetSelectDate(bool ARepositionVisibleDates, bool AAnimated, TDateTime ADate) {
  if (ADate == FCalendar->SelectDate() || !FCalendar->CanShowDate(ADate) || !core::cxIsDateValid(ADate)) return;
  FDateViewInfo->ChangeSelectDate(ARepositionVisibleDates, AAnimated, ADate);
  if (HasTimePart()) FCalendar->Invalidate();
}

TcxCalendarClassicViewInfo::TcxCalendarClassicViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarViewInfo(ACalendar), FMonthListBox(rtl::Create<TcxMonthListBox>(ACalendar)) {}
TcxCalendarClassicViewInfo::~TcxCalendarClassicViewInfo() { FMonthListBox->Free(); }
TRect TcxCalendarClassicViewInfo::GetMonthListBoxOwnerBounds() {
  auto* headers = static_cast<TcxCalendarClassicDateHeadersViewInfo*>(FDateViewInfo->Headers());
  return headers->MonthHeader()->TextCell()->Bounds();
}
// The list has to offer years when there are no year arrows, since the year could not be reached
// there otherwise; with arrows it is an option. This is set before the layout starts.
void TcxCalendarClassicViewInfo::Initialize() {
  FMonthListBox->SetShowYears(!FCalendar->ArrowsForYear() || FCalendar->YearsInMonthList());
  TcxCalendarViewInfo::Initialize();
}

// ---- painters --------------------------------------------------------------------------------
lookandfeel::TcxCustomLookAndFeelPainter* TcxCalendarPainter::LFPainter() const {
  return FCalendar->LookAndFeelPainter();
}
// Fills the area behind the arrow unless the header shows through, then draws the triangle centred
// in the rectangle that is left. The whole bounds are excluded at the end, including the rows that
// were taken off.
void TcxCalendarPainter::DrawArrow(core::TcxCanvas* ACanvas, TcxCalendarArrowViewInfo* AArrow) {
  TRect r = AArrow->Bounds();
  if (!AArrow->Transparent) {
    const TColor hc = FCalendar->HeaderColor();
    const bool flatDate = FCalendar->Flat() && FCalendar->Kind() == TcxCalendarKind::ckDate;
    if (flatDate) ACanvas->FillRect(TRect{r.left, r.top, r.right, r.top + 1}, hc);
    ACanvas->FillRect(TRect{r.left, r.bottom - 1, r.right, r.bottom}, hc);
    if (flatDate && FCalendar->LookAndFeelStyle() != LFStyle::lfsOffice11) ++r.top;
    --r.bottom;
    ACanvas->FillRect(r, hc);
  }
  ui::TPoint p[3];
  lookandfeel::TcxCustomLookAndFeelPainter::CalculateArrowPoints(r, p, AArrow->Direction(), true, 0);
  const TColor c = LFPainter()->DefaultDateNavigatorHeaderTextColor(false);
  ACanvas->Brush()->SetColor(c);
  ACanvas->Pen()->SetColor(c);
  ACanvas->Polygon(std::vector<ui::TPoint>{p[0], p[1], p[2]});
  ACanvas->ExcludeClipRect(AArrow->Bounds());
}
void TcxCalendarPainter::DrawButtonsBackground(core::TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->FillRect(TRect{R.left, R.top, R.right, R.top + 1}, FCalendar->ContainerBorderColor());
  TRect r{R.left, R.top + 1, R.right, R.bottom};
  if (!FCalendar->Flat()) {
    ACanvas->DrawEdge(TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, false, false);
    r = TRect{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  }
  ACanvas->FillRect(r, FCalendar->BackgroundColor());
  ACanvas->ExcludeClipRect(R);
}
void TcxCalendarPainter::DrawDateCellText(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell) {
  int flags = core::cxWordBreak;
  switch (ACell->HorzAlignment()) {
    case ui::taLeftJustify: flags |= core::cxAlignLeft; break;
    case ui::taRightJustify: flags |= core::cxAlignRight; break;
    default: flags |= core::cxAlignHCenter;
  }
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(ACell->Text(), ACell->TextRect(), flags | core::cxAlignVCenter);
}
// The colour comes from the canvas brush, which the cell has set and a custom draw handler may
// have replaced. Using the calendar's background colour here would lose the handler's choice.
void TcxCalendarPainter::DrawDateCellBackground(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell) {
  ACanvas->FillRect(ACell->Bounds(), ACanvas->Brush()->Color());
}
void TcxCalendarPainter::DrawDateCellSelection(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell) {
  LFPainter()->DrawCalendarDateCellSelection(ACanvas, ACell->Bounds(), ACell->GetDrawStates());
}
// The classic look draws background and text together, while the modern painter splits them over
// two methods. The brush is cleared before the text so that the letters do not bring their own
// background.
void TcxCalendarPainter::DrawDateHeaderCell(core::TcxCanvas* ACanvas, TcxCalendarDateHeaderCellViewInfo* ACell) {
  const bool transparent = FCalendar->ViewInfo()->IsDateHeaderTransparent();
  ACanvas->SaveState();
  ACanvas->Font()->Assign(FCalendar->Font());
  if (!transparent) ACanvas->FillRect(ACell->Bounds(), FCalendar->HeaderColor());
  ACanvas->Font()->SetColor(LFPainter()->DefaultDateNavigatorHeaderTextColor(ACell->State() == CES::cesHot));
  ACanvas->Brush()->SetStyle(ui::bsClear);
  TRect r = ACell->Bounds();
  FCalendar->CorrectHeaderTextRect(r);
  ACanvas->DrawText(ACell->Text(), r, core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine);
  ACanvas->RestoreState();
}
void TcxCalendarPainter::DrawHeader(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader) {
  TRect r = AHeader->Bounds();
  LFPainter()->DrawDateNavigatorDateHeader(ACanvas, r);
  ACanvas->SaveState();
  ACanvas->Font()->Assign(FCalendar->Font());
  ACanvas->Font()->SetColor(LFPainter()->DefaultDateNavigatorHeaderTextColor(false));
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(AHeader->GetText(), AHeader->Bounds(),
                    core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine);
  ACanvas->RestoreState();
  ACanvas->ExcludeClipRect(AHeader->Bounds());
}
// The order of the tests is the order of precedence. Today shown in a neighbouring month is both
// disabled and marked and gets the inactive colour, and a selected day keeps the selection colour
// in any case.
TColor TcxCalendarPainter::GetCellTextColor(TcxCalendarElementStates AStates) {
  if (AStates.contains(CES::cesSelected)) return LFPainter()->DefaultDateNavigatorSelectionTextColor();
  if (AStates.contains(CES::cesDisabled)) return LFPainter()->DefaultDateNavigatorInactiveTextColor();
  if (AStates.contains(CES::cesMarked)) return LFPainter()->DefaultDateNavigatorTodayTextColor(false);
  return LFPainter()->DefaultDateNavigatorTextColor();
}

void TcxCalendarModernPainter::DrawArrow(core::TcxCanvas* ACanvas, TcxCalendarArrowViewInfo* AArrow) {
  LFPainter()->DrawModernCalendarArrow(ACanvas, AArrow->Bounds(), AArrow->Direction(), AArrow->State());
}
// A cell that is neither hot, selected nor today gets no frame, so its plain background stays
// visible.
void TcxCalendarModernPainter::DrawDateCellSelection(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell) {
  const TcxCalendarElementStates s = ACell->GetDrawStates();
  if (s.contains(CES::cesHot) || s.contains(CES::cesSelected) || s.contains(CES::cesMarked))
    LFPainter()->DrawModernCalendarDateCellSelection(ACanvas, ACell->Bounds(), s);
}
// Draws just the highlight, as wide as the text plus the painter's offsets: text from 40 to 80
// with offsets of 4 is framed from 36 to 84. The text follows in DrawDateHeaderCellText and has to
// come after it.
void TcxCalendarModernPainter::DrawDateHeaderCell(core::TcxCanvas* ACanvas, TcxCalendarDateHeaderCellViewInfo* ACell) {
  ACanvas->Font()->Assign(FCalendar->Font());
  const TRect o = LFPainter()->GetModernCalendarHeaderTextOffsets();
  const TRect t = ACell->TextRect();
  LFPainter()->DrawModernCalendarDateHeaderSelection(
      ACanvas, TRect{t.left - o.left, t.top - o.top, t.right + o.right, t.bottom + o.bottom}, ACell->GetDrawStates());
}
void TcxCalendarModernPainter::DrawDateHeaderCellText(core::TcxCanvas* ACanvas,
                                                      TcxCalendarDateHeaderCellViewInfo* ACell) {
  ACanvas->SaveState();
  ACanvas->Font()->Assign(FCalendar->Font());
  ACanvas->Font()->SetColor(LFPainter()->GetModernCalendarDateHeaderTextColor(ACell->GetDrawStates()));
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(ACell->Text(), ACell->TextRect(), core::cxAlignLeft | core::cxAlignTop | core::cxWordBreak);
  ACanvas->RestoreState();
}
void TcxCalendarModernPainter::DrawHeader(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader) {
  ACanvas->Font()->Assign(FCalendar->Font());
  const TRect o = LFPainter()->GetModernCalendarHeaderTextOffsets();
  const TRect t = AHeader->TextRect();
  LFPainter()->DrawModernCalendarHeaderSelection(
      ACanvas, TRect{t.left - o.left, t.top - o.top, t.right + o.right, t.bottom + o.bottom},
      TcxCalendarElementStates{AHeader->State()});
}
void TcxCalendarModernPainter::DrawHeaderText(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader) {
  ACanvas->SaveState();
  ACanvas->Font()->Assign(FCalendar->Font());
  ACanvas->Font()->SetColor(LFPainter()->GetModernCalendarHeaderTextColor());
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->DrawText(AHeader->GetText(), AHeader->TextRect(), core::cxAlignLeft | core::cxAlignTop | core::cxWordBreak);
  ACanvas->RestoreState();
}
TColor TcxCalendarModernPainter::GetCellTextColor(TcxCalendarElementStates AStates) {
  return LFPainter()->GetModernCalendarCellTextColor(AStates);
}

// ---- controllers -----------------------------------------------------------------------------
namespace {
// Deleter for the smart pointer that holds the timer, which is released through Free rather than
// by a plain delete.
void CalendarFreeTimer(core::TcxTimer* T) {
  if (T) T->Free();
}
}  // namespace

// The timer calls back into this controller, which therefore owns it: it goes away together with
// the object it is bound to. It starts disabled and runs while an arrow is held down.
TcxCalendarController::TcxCalendarController(TcxCustomCalendar* ACalendar)
    : FCalendar(ACalendar),
      FTimer(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxCalendarController::DoScrollArrow>(this),
                                 cxCalendarArrowRepeatInterval, false),
             &CalendarFreeTimer) {
  FHitTest.reset(new TcxCalendarHitTest(this));
}
TcxCalendarController::~TcxCalendarController() = default;

// The element that was pressed keeps its pressed look when the mouse leaves it and shows it again
// on return, because the press lasts until the button is released. Others change between normal
// and hot. The same element again is ignored, so moving within it causes no repaint.
void TcxCalendarController::SetHotElement(TcxCalendarElementViewInfo* E) {
  if (E == FHotElement) return;
  if (FHotElement) FHotElement->SetState(FHotElement == FPressedElement ? CES::cesPressed : CES::cesNormal);
  FHotElement = E;
  if (E) E->SetState(E == FPressedElement ? CES::cesPressed : CES::cesHot);
}
// The old element returns to hot or normal, depending on whether the mouse is still over it.
// Elements in the selected state are left alone, as a press should not wipe out their selection.
void TcxCalendarController::SetPressedElement(TcxCalendarElementViewInfo* E) {
  if (FPressedElement && FPressedElement->State() != CES::cesSelected)
    FPressedElement->SetState(FPressedElement == FHotElement ? CES::cesHot : CES::cesNormal);
  FPressedElement = E;
  if (E && E->State() != CES::cesSelected) E->SetState(CES::cesPressed);
}
void TcxCalendarController::StartArrowTimer() { FTimer->SetEnabled(true); }
// Tests the last mouse position again on each tick. If the mouse has left the arrow, the tick does
// nothing, but the timer runs on, so returning to an arrow resumes the scrolling until the button
// is released.
void TcxCalendarController::DoScrollArrow(rtl::TObject*) {
  FHitTest->Calculate(FHitTest->HitPoint());
  if (auto* a = dynamic_cast<TcxCalendarArrowViewInfo*>(FHitTest->HitObject()))
    FCalendar->DoStep(a->Action());
}
void TcxCalendarController::DoDblClick() {
  if (FCalendar->Kind() == TcxCalendarKind::ckDateTime && FHotElement) FHotElement->DblClick();
}
void TcxCalendarController::DoKeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  FCalendar->ViewInfo()->DateViewInfo()->KeyDown(AKey, AShift);
}
// The element hears of the press first. An arrow then makes its first step at once, without
// waiting for the timer, which adds the repeats.
void TcxCalendarController::DoMouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {
  if (AButton != ui::mbLeft) return;
  FHitTest->Calculate(ui::TPoint{X, Y});
  TcxCalendarElementViewInfo* e = FHitTest->HitObject();
  SetPressedElement(e);
  if (e) e->MouseDown(AButton, AShift, X, Y);
  if (auto* a = dynamic_cast<TcxCalendarArrowViewInfo*>(e)) {
    FCalendar->DoStep(a->Action());
    StartArrowTimer();
  }
}
// A point far outside the calendar hits nothing, which clears the hot element and also the stored
// position that the timer uses.
void TcxCalendarController::DoMouseLeave() {
  FHitTest->Calculate(ui::TPoint{-10000, -10000});
  SetHotElement(FHitTest->HitObject());
  SetPressedElement(nullptr);
}
void TcxCalendarController::DoMouseMove(ui::TShiftState AShift, int X, int Y) {
  FHitTest->Calculate(ui::TPoint{X, Y});
  SetHotElement(FHitTest->HitObject());
  if (FHotElement) FHotElement->MouseMove(AShift, X, Y);
}
// A click needs press and release on the same element, so the pressed one is remembered before it
// is cleared. A running timer means that an arrow was being held; the release then just ends the
// scrolling. MouseUp has to stay the last statement, since it may close the popup and free the
// calendar with this controller.
void TcxCalendarController::DoMouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {
  FHitTest->Calculate(ui::TPoint{X, Y});
  TcxCalendarElementViewInfo* pressed = FPressedElement;
  SetPressedElement(nullptr);
  if (FHotElement && FHotElement == pressed) FHotElement->Click();
  if (FTimer->Enabled()) {
    FTimer->SetEnabled(false);
    return;
  }
  if (FHotElement) FHotElement->MouseUp(AButton, AShift, X, Y);
}
// Turning the wheel up goes back in time. Over the year header the step is a year, elsewhere a
// month.
bool TcxCalendarController::DoMouseWheel(ui::TShiftState, int AWheelDelta, const ui::TPoint& AMousePos) {
  FHitTest->Calculate(AMousePos);
  const bool year = FHitTest->HitAtYearDateHeader();
  if (AWheelDelta > 0) FCalendar->DoStep(year ? TcxCalendarArrow::caPrevYear : TcxCalendarArrow::caPrevMonth);
  else FCalendar->DoStep(year ? TcxCalendarArrow::caNextYear : TcxCalendarArrow::caNextMonth);
  return true;
}
void TcxCalendarController::HidePopup(rtl::TObject*, editors::TcxEditCloseUpReason) { FTimer->SetEnabled(false); }

// The key is first used for moving the date, then for closing the popup. Enter is left alone while
// the month list is open. Escape closes an open list that has no years and otherwise cancels the
// popup. Taking the date can free the calendar, so no code may follow it in that branch.
void TcxCalendarClassicController::DoKeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  TcxCalendarController::DoKeyDown(AKey, AShift);
  if (!FCalendar->IsPopup()) return;
  TcxMonthListBox* list = static_cast<TcxCalendarClassicViewInfo*>(FCalendar->ViewInfo())->MonthListBox();
  if (AKey == win::VK_RETURN && !list->IsVisible()) {
    calendarTakeDate(FCalendar);
  } else if (AKey == win::VK_ESCAPE) {
    if (list->IsVisible() && !list->ShowYears()) list->CloseUp();
    else FCalendar->Hide(editors::TcxEditCloseUpReason::crCancel);
  }
}
// The wheel is claimed just over the two headers, and not while the month list is open. The hit
// test has to be renewed here because its last result may belong to another position.
bool TcxCalendarClassicController::IsMouseWheelHandleNeeded(ui::TShiftState, int, const ui::TPoint& AMousePos) {
  TcxMonthListBox* list = static_cast<TcxCalendarClassicViewInfo*>(FCalendar->ViewInfo())->MonthListBox();
  if (list->IsVisible()) return false;
  FHitTest->Calculate(AMousePos);
  return FHitTest->HitAtMonthDateHeader() || FHitTest->HitAtYearDateHeader();
}
// Stops both timers before the list closes, so neither can tick into a hidden calendar.
void TcxCalendarClassicController::HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason) {
  TcxCalendarController::HidePopup(Sender, AReason);
  TcxMonthListBox* list = static_cast<TcxCalendarClassicViewInfo*>(FCalendar->ViewInfo())->MonthListBox();
  list->ScrollTimer()->SetEnabled(false);
  if (list->IsVisible()) list->CloseUp();
}

// The level is noted before the key is handled, as Enter may itself change it. If Enter leads from
// the months of a year to the days of a month, the level was not the month before, so the popup
// stays open. It closes when both readings are the month level.
void TcxCalendarModernController::DoKeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  auto* dv = static_cast<TcxCalendarModernViewInfo*>(FCalendar->ViewInfo())->ModernDateView();
  const Level before = dv->ViewStyle();
  TcxCalendarController::DoKeyDown(AKey, AShift);
  if (!FCalendar->IsPopup()) return;
  if (AKey == win::VK_RETURN) {
    if (before == Level::cvdsMonth && dv->ViewStyle() == Level::cvdsMonth) {
      calendarTakeDate(FCalendar);
    }
  } else if (AKey == win::VK_ESCAPE) {
    FCalendar->Hide(editors::TcxEditCloseUpReason::crCancel);
  }
}
// Works while the calendar has the focus. With Ctrl the wheel changes the level, down to the next
// style and up to the previous one; without it the wheel moves by one unit.
bool TcxCalendarModernController::DoMouseWheel(ui::TShiftState AShift, int AWheelDelta, const ui::TPoint&) {
  if (!FCalendar->HandleAllocated() || !FCalendar->Focused()) return false;
  auto* dv = static_cast<TcxCalendarModernViewInfo*>(FCalendar->ViewInfo())->ModernDateView();
  if (AShift.contains(ui::ssCtrl)) {
    if (AWheelDelta < 0) dv->NextViewStyle();
    else dv->PreviousViewStyle();
    return true;
  }
  // Indexed by the level, so its order must match that of the view styles. The opposite step is
  // found by adding 1, which relies on each next value following its previous one in the
  // enumeration: at level 1, turning down uses the value after caPrevYear.
  static constexpr TcxCalendarArrow kPrev[4] = {TcxCalendarArrow::caPrevMonth, TcxCalendarArrow::caPrevYear,
                                                TcxCalendarArrow::caPrevDecade, TcxCalendarArrow::caPrevCentury};
  const int level = static_cast<int>(dv->ViewStyle());
  FCalendar->DoStep(AWheelDelta > 0 ? kPrev[level] : static_cast<TcxCalendarArrow>(static_cast<int>(kPrev[level]) + 1));
  return true;
}

}  // namespace editors_ext
