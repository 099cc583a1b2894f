// The calendar control (state, dispatching, date arithmetic) and the month
// list of the classic view.
#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxDateTexts.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/datetime.h"
#include "platform/win/constants.h"

namespace editors_ext {

namespace {

using LFStyle = lookandfeel::TcxLookAndFeelStyle;

TDateTime CalendarControlToday() { return rtl::Date(); }

// Gives the sign with which a time fraction is joined to a date. A TDateTime below zero keeps its
// fraction as a magnitude, so 6:00 on day -2 is -2.25 and not -1.75; adding the time unsigned
// would land on another day.
int CalendarControlSign(TDateTime V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// Serves as the deleter of the month list's timer, which has to go through Free instead of a plain
// delete.
void CalendarControlFreeTimer(core::TcxTimer* T) {
  if (T) T->Free();
}

}  // namespace

// ---- the control -----------------------------------------------------------------------------
TcxCustomCalendar::TcxCustomCalendar(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  FIsViewInfoDirty = true;
  SetControlStyle(ui::TControlStyle{ui::csCaptureMouse, ui::csOpaque});
  // Has to come before RecreateView, because the three factory methods pick their classes by
  // FRealView.
  FRealView = GetRealView();
  RecreateView();
  FAnimation = true;
  FArrowsForYear = true;
  // The dates go straight into the fields; the setters would route them through the view info and
  // its repositioning.
  FSelectDate = CalendarControlToday();
  FFirstDate = dxChangeDay(1, CalendarControlToday());
  SetKeys(lookandfeel::TcxKeys{lookandfeel::TcxKey::kAll, lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars,
                               lookandfeel::TcxKey::kTab});
  FKind = TcxCalendarKind::ckDate;
  FCalendarButtons = TDateButtons{TDateButton::btnClear, TDateButton::btnToday};
  FFlat = true;
  FYearsInMonthList = true;
}

TcxCustomCalendar::~TcxCustomCalendar() { DestroyView(); }

// Drops the controller first, then the elements, then the painter. The destructor calls this from
// its body, so the parts go while the calendar's own members still exist.
void TcxCustomCalendar::DestroyView() {
  FController.reset();
  FViewInfo.reset();
  FPainter.reset();
}

// Builds painter, element tree and controller for the current FRealView. Pointers to elements of
// the former view dangle after this call, so callers have to fetch them again through ViewInfo.
void TcxCustomCalendar::RecreateView() {
  DestroyView();
  FPainter.reset(CreatePainter());
  FViewInfo.reset(CreateViewInfo());
  // A separate step after FViewInfo is assigned, so that elements created here can already find
  // the root through the calendar.
  FViewInfo->CreateElements();
  FController.reset(CreateController());
  ++FViewRecreateCount;
}

TcxCalendarController* TcxCustomCalendar::CreateController() {
  if (FRealView == TcxCalendarView::cavClassic) return new TcxCalendarClassicController(this);
  if (FRealView == TcxCalendarView::cavTouchUI) return new TcxCalendarTouchUIController(this);
  return new TcxCalendarModernController(this);
}
TcxCalendarPainter* TcxCustomCalendar::CreatePainter() {
  if (FRealView == TcxCalendarView::cavClassic) return new TcxCalendarPainter(this);
  return new TcxCalendarModernPainter(this);
}
TcxCalendarViewInfo* TcxCustomCalendar::CreateViewInfo() {
  if (FRealView == TcxCalendarView::cavClassic) return new TcxCalendarClassicViewInfo(this);
  if (FRealView == TcxCalendarView::cavTouchUI) return new TcxCalendarTouchUIViewInfo(this);
  return new TcxCalendarModernViewInfo(this);
}

// Resolves the view in order of precedence: an explicit FView wins, then the global classic
// switch, then touch mode, and the modern view is what remains.
TcxCalendarView TcxCustomCalendar::GetRealView() {
  if (FView != TcxCalendarView::cavDefault) return FView;
  if (cxCalendarUseClassicViewAsDefault) return TcxCalendarView::cavClassic;
  if (lookandfeel::cxIsTouchModeEnabled) return TcxCalendarView::cavTouchUI;
  return TcxCalendarView::cavModern;
}

// Rebuilds the parts just when the resolved view differs, so a call that changes nothing keeps the
// existing elements and their state.
void TcxCustomCalendar::CheckRealView() {
  const TcxCalendarView v = GetRealView();
  if (v == FRealView) return;
  FRealView = v;
  RecreateView();
  Changed();
}

void TcxCustomCalendar::SetView(TcxCalendarView V) {
  FView = V;
  CheckRealView();
}

void TcxCustomCalendar::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                           lookandfeel::TcxLookAndFeelValues AChangedValues) {
  lookandfeel::TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  CheckRealView();
  // Needed even when the view stayed the same, because a new look can alter sizes and colours.
  Changed();
}

// While this holds, Changed records that the layout is stale but computes nothing. A control
// without a window handle counts as locked too.
bool TcxCustomCalendar::IsLocked() {
  return FLockCount > 0 || IsLoading() || IsDestroying() || !HandleAllocated();
}

// Only the call that brings the counter to zero refreshes the control, so nested update blocks
// cost one layout. A surplus call finds the counter at 0 and is ignored.
void TcxCustomCalendar::EndUpdate() {
  if (FLockCount > 0 && --FLockCount == 0) Changed();
}

// Central refresh: marks layout and size as stale, then recomputes and repaints at once unless
// locked. When locked, the dirty flag stays set and Paint picks the work up through CheckChanges.
void TcxCustomCalendar::Changed() {
  FIsViewInfoDirty = true;
  FIsSizeCalculated = false;
  if (IsLocked()) return;
  Calculate();
  Invalidate();
  FIsViewInfoDirty = false;
}

void TcxCustomCalendar::CheckChanges() {
  if (FIsViewInfoDirty) Changed();
}

// Runs the layout in fixed order: prepare the elements, measure them, resize the control to the
// result, then place the elements inside it. Placing relies on the sizes measured before it.
void TcxCustomCalendar::Calculate() {
  FViewInfo->Initialize();
  FViewInfo->CalculateSize();
  // Set before SetBounds, since CanResize refuses every size while this flag is false.
  FIsSizeCalculated = true;
  const ui::TSize s = GetSize();
  SetBounds(Left(), Top(), s.cx, s.cy);
  FViewInfo->CalculateBounds();
}

ui::TSize TcxCustomCalendar::GetSize() { return FViewInfo->Size(); }

// Replaces the requested size with the measured one, so the control is as large as its content
// whatever the caller asks for. Before the first measurement there is no size to offer and the
// resize is rejected.
bool TcxCustomCalendar::CanResize(int& NewWidth, int& NewHeight) {
  if (!FIsSizeCalculated) return false;
  const ui::TSize s = GetSize();
  NewWidth = s.cx;
  NewHeight = s.cy;
  return true;
}

void TcxCustomCalendar::InitControl() {
  lookandfeel::TcxControl::InitControl();
  FontChanged();
}

void TcxCustomCalendar::FontChanged() {
  lookandfeel::TcxControl::FontChanged();
  Changed();
}

bool TcxCustomCalendar::HasBackground() { return FViewInfo && FViewInfo->HasBackground(); }

void TcxCustomCalendar::Paint() {
  lookandfeel::TcxControl::Paint();
  // Catches up on changes made while the control was locked. If it is still locked,
  // FIsSizeCalculated stays false and the elements are not painted with a stale layout.
  CheckChanges();
  if (FIsSizeCalculated) FViewInfo->Paint(cxCanvas());
}

bool TcxCustomCalendar::CanAnimate() { return !IsDesigning() && !IsLocked() && FAnimation; }

// Returns the font size in points as the base unit for the view's margins. The sign of the size is
// dropped, and a size of 0 is replaced by a measured one.
int TcxCustomCalendar::GetFontSize() {
  const int size = Font()->Size();
  if (size != 0) return std::abs(size);
  core::TcxScreenCanvas c;
  c.Font()->Assign(Font());
  // Turns pixels into points: a digit 16 pixels high at 96 pixels per inch gives 16 * 72 / 96 =
  // 12.
  return rtl::MulDiv(c.TextHeight(u"0"), 72, Font()->PixelsPerInch());
}

TDateTime TcxCustomCalendar::GetLastDate() { return GetCalendarTable()->GetLastDayOfMonth(FFirstDate); }

ui::TPoint TcxCustomCalendar::GetMonthCalendarOffset() {
  const int v = rtl::MulDiv(GetFontSize(), 3, 4);
  return {v, v};
}

// Maps a cell of the month grid to its date. If the month starts in column 3, cell (0, 0) is three
// days before FFirstDate and cell (3, 0) is FFirstDate itself. For a month starting at MinDateTime
// the leading row is not added, as it would go below the smallest date.
TDateTime TcxCustomCalendar::GetDateFromCell(int ACol, int ARow) {
  const int offset = core::dxDayOfWeekOffset(FFirstDate);
  TDateTime d = FFirstDate - offset + 7 * ARow + ACol;
  // A month that begins in the first column is preceded by a row of the previous month.
  if (offset == 0 && FFirstDate > rtl::MinDateTime) d -= 7;
  return d;
}

TDateTime TcxCustomCalendar::GetRealFirstDate() {
  const int offset = core::dxDayOfWeekOffset(FFirstDate);
  return offset == 0 ? FFirstDate - 7 : FFirstDate - offset;
}

// Finds the date in the last of the 42 grid cells (6 rows of 7). With 30 days and a first day in
// column 3, 42 - 30 - 3 = 9 days of the next month follow. A month starting in column 0 has a
// whole row before it, which leaves 7 fewer at the end.
TDateTime TcxCustomCalendar::GetRealLastDate() {
  core::TcxCustomCalendarTable* t = GetCalendarTable();
  const TDateTime L = GetLastDate();
  const core::TcxDateTime d = t->FromDateTime(L);
  const int days = t->GetDaysInMonth(d.Era, d.Year, d.Month);
  const int b = core::dxDayOfWeekOffset(dxChangeDay(1, L));
  TDateTime r = L + 42 - days - b;
  if (b == 0) r -= 7;
  return r;
}

// Equal limits mean that no range is set, so the restriction takes effect just when the two
// differ.
bool TcxCustomCalendar::IsShowOnlyValidDates() { return FShowOnlyValidDates && FMinDate != FMaxDate; }

bool TcxCustomCalendar::IsDateInRange(TDateTime ADate) {
  return core::cxIsDateValid(ADate) && FMinDate <= ADate && ADate <= FMaxDate;
}

// A month counts as in range when at least part of it overlaps the limits. With a minimum of 15
// March, March passes because its last day is later, while February fails. The time is cut from
// the minimum because a limit of 31 March 10:00 would otherwise exclude March.
bool TcxCustomCalendar::IsMonthInRange(TDateTime ADate) {
  if (!core::cxIsDateValid(ADate) || ADate == core::NullDate) return false;
  core::TcxCustomCalendarTable* t = GetCalendarTable();
  return t->GetLastDayOfMonth(core::dxDateOf(ADate)) >= core::dxDateOf(FMinDate) &&
         dxChangeDay(1, core::dxDateOf(ADate)) <= FMaxDate;
}

// Same overlap test as IsMonthInRange, made with the last day of the year and its first of
// January.
bool TcxCustomCalendar::IsYearInRange(TDateTime ADate) {
  if (!core::cxIsDateValid(ADate) || ADate == core::NullDate) return false;
  core::TcxCustomCalendarTable* t = GetCalendarTable();
  const core::TcxDateTime d = t->FromDateTime(ADate);
  return t->GetLastDayOfYear(core::dxDateOf(ADate)) >= core::dxDateOf(FMinDate) &&
         t->ToDateTime(core::TcxDate{d.Era, d.Year, 1, 1}) <= FMaxDate;
}

bool TcxCustomCalendar::CanShowDate(TDateTime ADate) { return !IsShowOnlyValidDates() || IsDateInRange(ADate); }
bool TcxCustomCalendar::CanShowMonth(TDateTime ADate) { return !IsShowOnlyValidDates() || IsMonthInRange(ADate); }
bool TcxCustomCalendar::CanShowYear(TDateTime ADate) { return !IsShowOnlyValidDates() || IsYearInRange(ADate); }

// Shifts the date by the arrow's unit, from one month up to 100 years. The calendar table does the
// arithmetic, so month lengths and the table's ends are its concern.
TDateTime TcxCustomCalendar::CalculateNextDate(TcxCalendarArrow AArrow, TDateTime ADate) {
  core::TcxCustomCalendarTable* t = GetCalendarTable();
  const core::TcxDateTime d = t->FromDateTime(ADate);
  switch (AArrow) {
    case TcxCalendarArrow::caPrevMonth: return t->AddMonths(d, -1);
    case TcxCalendarArrow::caNextMonth: return t->AddMonths(d, 1);
    case TcxCalendarArrow::caPrevYear: return t->AddYears(d, -1);
    case TcxCalendarArrow::caNextYear: return t->AddYears(d, 1);
    case TcxCalendarArrow::caPrevDecade: return t->AddYears(d, -10);
    case TcxCalendarArrow::caNextDecade: return t->AddYears(d, 10);
    case TcxCalendarArrow::caPrevCentury: return t->AddYears(d, -100);
    case TcxCalendarArrow::caNextCentury: return t->AddYears(d, 100);
    default: return core::NullDate;
  }
}

// Moves the visible period by one arrow step. Under a restriction the step is refused when the
// target year lies wholly outside the limits.
void TcxCustomCalendar::DoStep(TcxCalendarArrow AArrow) {
  const TDateTime d = CalculateNextDate(AArrow, FFirstDate);
  if (!IsShowOnlyValidDates()) {
    SetFirstDate(d);
  } else if (CanShowYear(d)) {
    // The year may be allowed although the date itself is not: with a minimum of 10 May, a step to
    // 1 February of that year ends on 10 May.
    SetFirstDate(std::min(FMaxDate, std::max(FMinDate, d)));
  }
}

// The view info decides how the change is shown; the modern view, for one, stores the date through
// InternalSetFirstDate and may slide the pages. CanAnimate is evaluated here, at the moment of the
// change.
void TcxCustomCalendar::SetFirstDate(TDateTime ADate) { FViewInfo->SetFirstDate(CanAnimate(), ADate); }

void TcxCustomCalendar::SetSelectDate(TDateTime ADate) { InternalSetSelectDate(true, ADate); }

void TcxCustomCalendar::InternalSetSelectDate(bool ARepositionVisibleDates, TDateTime ADate) {
  FViewInfo->SetSelectDate(ARepositionVisibleDates, CanAnimate(), ADate);
}

void TcxCustomCalendar::DoDateTimeChanged() {
  if (OnDateTimeChanged) OnDateTimeChanged(this);
}

void TcxCustomCalendar::HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason) {
  FController->HidePopup(Sender, AReason);
}

// The button carries its TDateButton value in Tag. A kind without a date of its own cancels the
// popup and leaves date and time untouched; the others store the value, notify and close with
// crEnter.
void TcxCustomCalendar::ButtonClick(rtl::TObject* Sender) {
  const auto kind = static_cast<TDateButton>(static_cast<rtl::TComponent*>(Sender)->Tag());
  TDateTime v;
  switch (kind) {
    case TDateButton::btnClear: v = core::NullDate; break;
    case TDateButton::btnNow: v = rtl::Now(); break;
    case TDateButton::btnToday: {
      const TDateTime today = CalendarControlToday();
      // Joins today with the time kept in FTime, using the sign rule for dates below zero.
      v = today + CalendarControlSign(today) * FTime;
      break;
    }
    case TDateButton::btnOk: v = FSelectDate + CalendarControlSign(FSelectDate) * FTime; break;
    default: Hide(editors::TcxEditCloseUpReason::crCancel); return;
  }
  // Time and date are both stored before DoDateTimeChanged runs, so its handler sees a matching
  // pair.
  SetTime(core::dxTimeOf(v));
  InternalSetSelectDate(v);
  DoDateTimeChanged();
  Hide(editors::TcxEditCloseUpReason::crEnter);
}

TColor TcxCustomCalendar::BackgroundColor() { return GetDateNavigatorContentColor(LookAndFeelPainter(), Color()); }
TColor TcxCustomCalendar::HeaderColor() { return LookAndFeelPainter()->DefaultDateNavigatorHeaderColor(); }
lookandfeel::TcxLookAndFeelStyle TcxCustomCalendar::LookAndFeelStyle() {
  return LookAndFeelPainter()->LookAndFeelStyle();
}
TColor TcxCustomCalendar::DateHeaderFrameColor() {
  return LookAndFeelStyle() == LFStyle::lfsNative ? Color() : ui::clBtnText;
}
TColor TcxCustomCalendar::DateTimeHeaderFrameColor() {
  return LookAndFeelStyle() == LFStyle::lfsOffice11 ? Color() : ui::clBtnShadow;
}
TColor TcxCustomCalendar::ContainerBorderColor() { return LookAndFeelPainter()->GetContainerBorderColor(false); }
TRect TcxCustomCalendar::GetHeaderOffset() {
  if (FKind == TcxCalendarKind::ckDate && LookAndFeelStyle() == LFStyle::lfsOffice11) return {2, 2, 2, 2};
  return {0, 0, 0, 0};
}
void TcxCustomCalendar::CorrectHeaderTextRect(TRect& R) {
  if (FKind == TcxCalendarKind::ckDateTime || !FFlat) ++R.top;
  --R.bottom;
}

void TcxCustomCalendar::SetArrowsForYear(bool V) {
  if (V == FArrowsForYear) return;
  FArrowsForYear = V;
  Changed();
}
void TcxCustomCalendar::SetCalendarButtons(TDateButtons V) {
  if (V == FCalendarButtons) return;
  FCalendarButtons = V;
  Changed();
}
void TcxCustomCalendar::SetFlat(bool V) {
  if (V == FFlat) return;
  FFlat = V;
  Changed();
}
// Besides the layout, the kind decides the input the control takes: the date-time kind turns on
// click and double-click events and gives up Tab, and the other kinds do the reverse. Style and
// keys are edited as copies and written back once.
void TcxCustomCalendar::SetKind(TcxCalendarKind V) {
  if (V == FKind) return;
  FKind = V;
  ui::TControlStyle style = ControlStyle();
  lookandfeel::TcxKeys keys = Keys();
  if (V == TcxCalendarKind::ckDateTime) {
    style += ui::csClickEvents;
    style += ui::csDoubleClicks;
    keys -= lookandfeel::TcxKey::kTab;
  } else {
    style -= ui::csClickEvents;
    style -= ui::csDoubleClicks;
    keys += lookandfeel::TcxKey::kTab;
  }
  SetControlStyle(style);
  SetKeys(keys);
  Changed();
}
void TcxCustomCalendar::SetMaxDate(TDateTime V) {
  if (V == FMaxDate) return;
  FMaxDate = V;
  Changed();
}
void TcxCustomCalendar::SetMinDate(TDateTime V) {
  if (V == FMinDate) return;
  FMinDate = V;
  Changed();
}
void TcxCustomCalendar::SetShowToday(bool V) {
  if (V == FShowToday) return;
  FShowToday = V;
  Changed();
}
void TcxCustomCalendar::SetTime(TDateTime V) {
  if (V == FTime) return;
  FTime = V;
  Changed();
}
void TcxCustomCalendar::SetTimeFormat(TcxTimeEditTimeFormat V) {
  if (V == FTimeFormat) return;
  FTimeFormat = V;
  Changed();
}
void TcxCustomCalendar::SetUse24HourFormat(bool V) {
  if (V == FUse24HourFormat) return;
  FUse24HourFormat = V;
  Changed();
}
void TcxCustomCalendar::SetWeekNumbers(bool V) {
  if (V == FWeekNumbers) return;
  FWeekNumbers = V;
  Changed();
}

// ---- input -----------------------------------------------------------------------------------
void TcxCustomCalendar::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  FController->MouseDown(Button, Shift, X, Y);
}
void TcxCustomCalendar::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseMove(Shift, X, Y);
  FController->MouseMove(Shift, X, Y);
}
void TcxCustomCalendar::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseUp(Button, Shift, X, Y);
  FController->MouseUp(Button, Shift, X, Y);
}
void TcxCustomCalendar::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  FController->MouseLeave();
}
void TcxCustomCalendar::DblClick() {
  lookandfeel::TcxControl::DblClick();
  FController->DblClick();
}
void TcxCustomCalendar::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Enter takes the date, whose handlers may free the editor with this calendar.
  ui::TControlWatch watch(this);
  // Runs before the base handler. If the calendar is gone afterwards, no member may be touched;
  // the local watch is still valid, and Key is zeroed so that the key counts as handled.
  FController->KeyDown(Key, Shift);
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  lookandfeel::TcxControl::KeyDown(Key, Shift);
}
bool TcxCustomCalendar::IsMouseWheelHandleNeeded(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) {
  // The wheel position arrives in screen coordinates, while the controller works in client
  // coordinates.
  return FController->IsMouseWheelHandleNeeded(Shift, WheelDelta, ScreenToClient(MousePos));
}
bool TcxCustomCalendar::InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) {
  return FController->MouseWheel(Shift, WheelDelta, ScreenToClient(MousePos));
}

// ---- month list ------------------------------------------------------------------------------
TcxMonthListBox::TcxMonthListBox(TcxCustomCalendar* ACalendar)
    : lookandfeel::TcxCustomPopupWindow(ACalendar),
      FCalendar(ACalendar),
      FTimer(core::cxCreateTimer(rtl::TNotifyEvent::bind<&TcxMonthListBox::DoTimer>(this), 200, false),
             &CalendarControlFreeTimer) {
  SetControlStyle(ui::TControlStyle{ui::csCaptureMouse, ui::csOpaque});
  SetBorderStyle(lookandfeel::TcxPopupBorderStyle::pbsNone);
  SetCaptureFocus(false);
  SetShowWithoutActivation(true);
  SetIsTopMost(true);
}

TcxMonthListBox::~TcxMonthListBox() = default;

core::TcxCustomCalendarTable* TcxMonthListBox::CalendarTable() const { return FCalendar->GetCalendarTable(); }

// Returns the first day of the month ADelta months away from FCurrentDate, the month shown when
// PrepareItems last ran.
TDateTime TcxMonthListBox::MonthDate(int ADelta) const {
  core::TcxCustomCalendarTable* t = CalendarTable();
  core::TcxDateTime d = FCurrentDate;
  // Day 1 exists in every month, so the shift never has to shorten a date such as the 31st.
  d.Day = 1;
  const TDateTime r = t->AddMonths(d, ADelta);
  return r;
}

bool TcxMonthListBox::CanShowMonth(int ADelta) const {
  const TDateTime d = MonthDate(ADelta);
  if (d == core::NullDate || !core::cxIsDateValid(d)) return false;
  // AddMonths stops at the table's ends: a month that did not move is out of bounds.
  core::TcxCustomCalendarTable* t = CalendarTable();
  const core::TcxDateTime r = t->FromDateTime(d);
  // Counts the months really moved: from February 2024 to November 2023 it is -1 * 12 + (11 - 2) =
  // -3, which matches a delta of -3.
  const int months = (r.Year - FCurrentDate.Year) * 12 + (r.Month - FCurrentDate.Month);
  if (months != ADelta) return false;
  return t->IsValidYear(r.Era, r.Year) && FCalendar->CanShowMonth(d);
}

TDateTime TcxMonthListBox::ItemDate(int AIndex) const { return MonthDate(FTopMonthDelta + AIndex); }

String TcxMonthListBox::ItemText(int AIndex) const {
  const TDateTime d = ItemDate(AIndex);
  return FShowYears ? core::cxGetLocalMonthYear(d, CalendarTable()) : core::cxGetLocalMonthName(d, CalendarTable());
}

// Fixes the base month, the offset of the top row and the row count for one popup. Returns false
// for fewer than two rows, as there would be nothing to choose, and Popup then does not open.
bool TcxMonthListBox::PrepareItems() {
  FCurrentDate = CalendarTable()->FromDateTime(FCalendar->FirstDate());
  int n = FShowYears ? 3 : FCurrentDate.Month - 1;
  // Leading months that cannot be shown are dropped.
  while (n > 0 && !CanShowMonth(-n)) --n;
  FTopMonthDelta = -n;
  // With years shown, the list spans three months on either side of the current one, 3 + 4 = 7
  // rows. Otherwise it runs to the end of the year: for March, n = 2 and 2 + (12 - 3 + 1) = 12
  // rows.
  const int limit = FShowYears ? n + 4 : n + (CalendarTable()->GetMonthsInYear(FCurrentDate.Era, FCurrentDate.Year) -
                                               FCurrentDate.Month + 1);
  FItemCount = 0;
  while (FItemCount < limit && CanShowMonth(FTopMonthDelta + FItemCount)) ++FItemCount;
  FItemIndex = -1;
  return FItemCount >= 2;
}

// Needs the classic view, because the owner rectangle comes from a cast to its view info. Does
// nothing if the list is already open.
void TcxMonthListBox::Popup(ui::TWinControl* AFocusedControl) {
  if (IsVisible() || !PrepareItems()) return;
  Font()->Assign(FCalendar->Font());
  TcxCalendarViewInfo* vi = FCalendar->ViewInfo();
  FItemHeight = vi->HeaderHeight() - 2;
  // The 2 extra pixels, here and in the height, hold the one-pixel frame drawn by DrawFrame.
  const int w = 6 * vi->ColWidth() + 2;
  const int h = FItemCount * FItemHeight + 2;
  const TRect owner = static_cast<TcxCalendarClassicViewInfo*>(vi)->GetMonthListBoxOwnerBounds();
  const ui::TPoint tl = FCalendar->ClientToScreen(ui::TPoint{(owner).left, (owner).top});
  const int cx = tl.x + core::cxRectWidth(owner) / 2;
  const int cy = tl.y + core::cxRectHeight(owner) / 2;
  const int x = cx - w / 2;
  // With years shown, the row of the current month is laid over the header's centre: with a top
  // delta of -3 and rows of 18, the list starts 54 + 9 = 63 pixels above it. Without years the
  // whole list is centred.
  const int y = FShowYears ? cy + FTopMonthDelta * FItemHeight - FItemHeight / 2 : cy - h / 2;
  SetOwnerBounds(TRect{x, y, x + w, y + h});
  lookandfeel::TcxCustomPopupWindow::Popup(AFocusedControl);
  SetBounds(x, y, w, h);
  // Captured so that moves beyond the list still reach TrackPoint, which scrolls from there.
  if (FShowYears) SetMouseCapture(true);
}

// Closes the list and applies the hot row, if there is one. The index is saved and cleared before
// the window closes, and the date is set last, once the list is already out of the way.
void TcxMonthListBox::CloseUp() {
  if (MouseCapture()) SetMouseCapture(false);
  FTimer->SetEnabled(false);
  const int index = FItemIndex;
  FItemIndex = -1;
  lookandfeel::TcxCustomPopupWindow::CloseUp();
  if (index >= 0 && index < FItemCount) FCalendar->SetFirstDate(ItemDate(index));
}

void TcxMonthListBox::SetItemIndex(int AValue) {
  if (AValue == FItemIndex) return;
  FItemIndex = AValue;
  if (HandleAllocated()) Invalidate();
}

// Turns a mouse position into a hot row or into scrolling. Inside, the timer stops and a row is
// chosen; above or below, the timer scrolls in that direction; beside the list, nothing is hot and
// the timer stops.
void TcxMonthListBox::TrackPoint(int X, int Y) {
  const int height = ClientHeight();
  if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < height) {
    FTimer->SetEnabled(false);
    // The 1 is the top frame line; the clamp gives points on the frame to the nearest row.
    SetItemIndex(std::min(FItemCount - 1, std::max(0, (Y - 1) / std::max(1, FItemHeight))));
    return;
  }
  SetItemIndex(-1);
  int distance;
  if (Y < 0) {
    FSign = -1;
    distance = -Y;
  } else if (Y >= height) {
    FSign = 1;
    distance = Y - height + 1;
  } else {
    FTimer->SetEnabled(false);
    return;
  }
  // Picks the scroll speed by distance in rows, capped at 3, the highest index used. With rows of
  // 18, a point 40 pixels above the list gives 40 / 18 = 2.
  const int d = std::min(3, distance / std::max(1, FItemHeight));
  const rtl::Cardinal interval = static_cast<rtl::Cardinal>(cxMonthListScrollTimes[d]);
  if (FTimer->Interval() != interval) FTimer->SetInterval(interval);
  FTimer->SetEnabled(true);
}

void TcxMonthListBox::DoTimer(rtl::TObject*) {
  // Both the new top and the new bottom month must be showable, so the row count stays constant
  // and the list halts at a limit.
  if (!CanShowMonth(FTopMonthDelta + FSign) || !CanShowMonth(FTopMonthDelta + FItemCount - 1 + FSign)) return;
  FTopMonthDelta += FSign;
  if (HandleAllocated()) Invalidate();
}

void TcxMonthListBox::Release() {
  if (IsVisible()) CloseUp();
}

void TcxMonthListBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  TrackPoint(X, Y);
}

// Tracks the release point first, since Release closes the list and CloseUp applies the row found
// there. A release outside leaves index -1 and the month unchanged.
void TcxMonthListBox::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  TrackPoint(X, Y);
  Release();
}

void TcxMonthListBox::DrawFrame() {
  core::TcxCanvas& c = *Canvas();
  const int w = ClientWidth(), h = ClientHeight();
  c.FrameRect(TRect{0, 0, w, h}, ui::clBlack);
  c.Font()->Assign(FCalendar->Font());
  for (int i = 0; i < FItemCount; ++i) {
    // Rows start below the one-pixel frame and have the height TrackPoint divides by; both must
    // change together.
    const TRect r{1, 1 + i * FItemHeight, w - 1, 1 + (i + 1) * FItemHeight};
    const bool hot = i == FItemIndex;
    // The text below leaves the brush clear; each row is filled anew.
    c.Brush()->SetStyle(ui::bsSolid);
    c.FillRect(r, hot ? ui::clWindowText : FCalendar->Color());
    c.Font()->SetColor(hot ? FCalendar->Color() : ui::clWindowText);
    c.Brush()->SetStyle(ui::bsClear);
    if (CalendarTable()->IsValidYear(CalendarTable()->FromDateTime(ItemDate(i)).Year))
      c.DrawText(ItemText(i), r, core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine);
  }
}

}  // namespace editors_ext
