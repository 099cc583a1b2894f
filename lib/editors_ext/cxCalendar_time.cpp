// The calendar's time part for the date-and-time kind: an analogue clock and
// a time editor, both windows of their own over the calendar, laid out as
// the classic view (clock over editor beside the month) or the modern one
// (the editor in the band of the button row).
#include <algorithm>

#include "lib/core/cxGeometry.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/cxClock.h"

namespace editors_ext {

namespace {

// Takes a position and a size rather than two corners: timeRect(10, 5, 40, 20) gives {10, 5, 50,
// 25}.
TRect timeRect(int L, int T, int W, int H) { return TRect{L, T, L + W, T + H}; }

}  // namespace

// ---- clock -----------------------------------------------------------------------------------

TcxCalendarClockViewInfo::TcxCalendarClockViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar), FClock(rtl::Create<TcxClock>(nullptr)) {
  // The clock has a parent but no owner, so this object frees it. It starts hidden and outside the
  // tab order, and SetShowing brings it up.
  FClock->SetParent(ACalendar);
  FClock->SetTabStop(false);
  FClock->SetVisible(false);
  FClock->LookAndFeel()->SetMasterLookAndFeel(ACalendar->LookAndFeel());
}

TcxCalendarClockViewInfo::~TcxCalendarClockViewInfo() {
  // A calendar that goes has freed its child windows already.
  if (!FCalendar->IsDestroying()) FClock->Free();
}

// The window is moved after the base calculation, and takes a width and height where FBounds holds
// corners.
void TcxCalendarClockViewInfo::CalculateBounds() {
  TcxCalendarElementViewInfo::CalculateBounds();
  FClock->SetBounds(FBounds.left, FBounds.top, core::cxRectWidth(FBounds), core::cxRectHeight(FBounds));
}

// The time is loaded before the window shows, so the clock doesn't appear with the hands of an
// earlier showing.
void TcxCalendarClockViewInfo::SetShowing(bool AValue) {
  if (AValue) FClock->SetTime(FCalendar->Time());
  FClock->SetVisible(AValue);
}

// This clock sizes itself, so its window's present size is the answer and no side length has to be
// handed in.
ui::TSize TcxCalendarModernClockViewInfo::DoCalculateSize() { return {FClock->Width(), FClock->Height()}; }

TcxCalendarModernClockViewInfo::TcxCalendarModernClockViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarClockViewInfo(ACalendar) {
  FClock->SetAutoSize(true);
}

// ---- time editor -----------------------------------------------------------------------------

TcxCalendarTimeEditViewInfo::TcxCalendarTimeEditViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar), FTimeEdit(rtl::Create<TcxTimeEdit>(nullptr)) {
  FTimeEdit->SetParent(ACalendar);
  FTimeEdit->SetVisible(false);
  // Stepping past midnight goes round, as a clock does.
  FTimeEdit->Properties()->SetCircular(true);
  FTimeEdit->Style()->LookAndFeel()->SetMasterLookAndFeel(ACalendar->LookAndFeel());
}

// OnChange is cleared before the editor is freed, so nothing it raises while going reaches the
// root view's TimeChanged.
TcxCalendarTimeEditViewInfo::~TcxCalendarTimeEditViewInfo() {
  if (FCalendar->IsDestroying()) return;
  FTimeEdit->Properties()->OnChange = nullptr;
  FTimeEdit->Free();
}

// On a first showing the handler goes in after the two format settings, so they can't be taken for
// an edit. The calendar's time is loaded last, in the format just set.
void TcxCalendarTimeEditViewInfo::SetShowing(bool AValue) {
  if (!AValue) {
    // Unhooked before hiding, so that a hidden editor can't write a time back to the calendar.
    FTimeEdit->Properties()->OnChange = nullptr;
    FTimeEdit->SetVisible(false);
    return;
  }
  FTimeEdit->SetVisible(true);
  FTimeEdit->SetTabStop(true);
  FTimeEdit->SetTabOrder(0);
  FTimeEdit->Properties()->SetTimeFormat(FCalendar->TimeFormat());
  FTimeEdit->Properties()->SetUse24HourFormat(FCalendar->Use24HourFormat());
  FTimeEdit->Properties()->OnChange = rtl::TNotifyEvent::bind<&TcxCalendarViewInfo::TimeChanged>(ViewInfo());
  FTimeEdit->SetTime(FCalendar->Time());
}

// The width is measured for a one-line editor holding the value 0.0, with the width of one more
// digit as spare room. The height is that of the window itself.
ui::TSize TcxCalendarTimeEditViewInfo::DoCalculateSize() {
  core::TcxCanvas* canvas = cxCalendarMeasureCanvas(Font());
  editors::TcxEditSizeProperties sizeProperties;
  sizeProperties.MaxLineCount = 1;
  ui::TSize size{0, 0};
  FTimeEdit->Properties()->GetEditSize(canvas, FTimeEdit->Style(), false, rtl::Variant(0.0), sizeProperties, size);
  return {size.cx + canvas->TextWidth(u"0"), FTimeEdit->Height()};
}

void TcxCalendarTimeEditViewInfo::CalculateBounds() {
  TcxCalendarElementViewInfo::CalculateBounds();
  FTimeEdit->SetBounds(FBounds.left, FBounds.top, core::cxRectWidth(FBounds), core::cxRectHeight(FBounds));
  // Puts the caret back at the start of the text after the resize.
  FTimeEdit->SetSelStart(0);
}

// ---- the time view ---------------------------------------------------------------------------

TcxCalendarTimeViewInfo::TcxCalendarTimeViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar),
      FTimeEditInfo(std::make_unique<TcxCalendarTimeEditViewInfo>(ACalendar)) {}

TcxCalendarTimeViewInfo::~TcxCalendarTimeViewInfo() = default;

TcxCalendarClockViewInfo* TcxCalendarTimeViewInfo::CreateClockInfo() { return new TcxCalendarClockViewInfo(FCalendar); }

// The factory is called here and not in the constructor, where a virtual call would not reach the
// modern view's override. FClockInfo is null until then, so this must run before showing, sizing
// or placing.
void TcxCalendarTimeViewInfo::CreateElements() { FClockInfo.reset(CreateClockInfo()); }

void TcxCalendarTimeViewInfo::AddVisibleElements() {
  Add(FClockInfo.get());
  Add(FTimeEditInfo.get());
}

void TcxCalendarTimeViewInfo::SetShowing(bool AValue) {
  FClockInfo->SetShowing(AValue);
  FTimeEditInfo->SetShowing(AValue);
}

// Half of what the button row leaves free in its band, less one pixel: a band of 40 with buttons
// of 25 gives (40 - 25 - 1) / 2 = 7.
int TcxCalendarTimeViewInfo::Margin() {
  TcxCalendarViewInfo* vi = ViewInfo();
  return (vi->ButtonsRegionHeight() - vi->ButtonsHeight() - 1) / 2;
}

// The editor is measured first because the clock gets the height it leaves. With FHeight 200, an
// editor of 21 and a margin of 7, the clock is a square of 200 - 21 - 21 = 158. A view too low for
// both gives a side of 0, not a negative one.
void TcxCalendarTimeViewInfo::CalculateChildSizes() {
  FTimeEditInfo->CalculateSize();
  const int side = std::max(0, FHeight - FTimeEditInfo->Size().cy - 3 * Margin());
  FClockInfo->SetClockSize({side, side});
  FClockInfo->CalculateSize();
}

ui::TSize TcxCalendarTimeViewInfo::DoCalculateSize() {
  const int m = Margin();
  const ui::TSize clock = FClockInfo->Size();
  const ui::TSize edit = FTimeEditInfo->Size();
  return {std::max(clock.cx, edit.cx) + 2 * m, m + clock.cy + edit.cy};
}

// The editor is centred under the clock. With a margin of 7, a clock 158 wide and an editor 90
// wide, it starts at 86 - 45 = 41, and the clock's middle is also at 7 + 79 = 86.
void TcxCalendarTimeViewInfo::DoCalculateBounds() {
  const int m = Margin();
  const ui::TSize clock = FClockInfo->Size();
  const ui::TSize edit = FTimeEditInfo->Size();
  const TRect clockBounds = timeRect(FBounds.left + m, FBounds.top + m, clock.cx, clock.cy);
  FClockInfo->SetBounds(clockBounds);
  FTimeEditInfo->SetBounds(
      timeRect(FBounds.left + (clock.cx + 2 * m) / 2 - edit.cx / 2, clockBounds.bottom + m, edit.cx, edit.cy));
}

void TcxCalendarTimeViewInfo::CalculateBounds() {
  DoCalculateBounds();
  TcxCalendarElementViewInfo::CalculateBounds();
}

// The editor is the source here: its time goes to the clock and the calendar, and the header is
// repainted. A root without a time view has nothing to pass on.
void TcxCalendarViewInfo::TimeChanged(rtl::TObject*) {
  if (!FTimeViewInfo) return;
  const TDateTime t = FTimeViewInfo->TimeEditInfo()->TimeEdit()->Time();
  FTimeViewInfo->ClockInfo()->Clock()->SetTime(t);
  FCalendar->InternalSetTime(t);
  FHeaderViewInfo->Invalidate();
}

// ---- the modern time view --------------------------------------------------------------------

TcxCalendarClockViewInfo* TcxCalendarModernTimeViewInfo::CreateClockInfo() {
  return new TcxCalendarModernClockViewInfo(FCalendar);
}

// The order is free here, as this clock's size doesn't depend on the editor's.
void TcxCalendarModernTimeViewInfo::CalculateChildSizes() {
  FTimeEditInfo->CalculateSize();
  FClockInfo->CalculateSize();
}

// The editor lies inside the button band, so its height adds nothing to the total.
ui::TSize TcxCalendarModernTimeViewInfo::DoCalculateSize() {
  const ui::TSize clock = FClockInfo->Size();
  const ui::TSize edit = FTimeEditInfo->Size();
  return {std::max(clock.cx, edit.cx), ViewInfo()->ButtonsRegionHeight() + clock.cy};
}

void TcxCalendarModernTimeViewInfo::DoCalculateBounds() {
  const ui::TSize clock = FClockInfo->Size();
  const ui::TSize edit = FTimeEditInfo->Size();
  const int width = core::cxRectWidth(FBounds);
  // The editor sits in the band of the button row, as far from its foot as
  // the buttons are; the clock is centred in the space above.
  const int gap = (ViewInfo()->ButtonsRegionHeight() - edit.cy) / 2;
  // With a band of 40, an editor of 21 and a foot at 300, the gap is 9 and the editor starts at
  // 270.
  const int editTop = FBounds.bottom - gap - edit.cy;
  FTimeEditInfo->SetBounds(timeRect(FBounds.left + (width - edit.cx) / 2, editTop, edit.cx, edit.cy));
  // The gap is kept above the editor too. Continuing with a top of 0, the space is 261, and a
  // clock 150 high starts at 55.
  const int space = editTop - gap - FBounds.top;
  FClockInfo->SetBounds(
      timeRect(FBounds.left + (width - clock.cx) / 2, FBounds.top + (space - clock.cy) / 2, clock.cx, clock.cy));
}

}  // namespace editors_ext
