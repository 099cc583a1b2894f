// The calendar's touch view: a date-time wheel picker over a right-aligned
// button row, and its controller.
#include <algorithm>

#include "lib/core/cxGeometry.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "platform/win/win.h"

namespace editors_ext {

namespace {

// Gives 0 for a zero date, which makes GetDateTime drop the time for it.
int touchSign(TDateTime V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

}  // namespace

// ---- button row ------------------------------------------------------------------------------

ui::TSize TcxCalendarTouchUIButtonsViewInfo::DoCalculateSize() {
  ui::TSize size = TcxCalendarModernButtonsViewInfo::DoCalculateSize();
  // Makes room for the wider gap that CalculateBounds leaves before OK and Cancel when other
  // buttons stand beside them.
  if (VisibleElementCount() > 2) size.cx += FCalendar->GetFontSize();
  return size;
}

// Buttons are laid out from the right edge leftwards, one font size apart. With a gap of 10,
// buttons 80 wide and a right edge of 400, Today, OK and Cancel give Cancel 310 to 390 and OK 220
// to 300. Today then moves a further 10 away, to 120 to 200.
void TcxCalendarTouchUIButtonsViewInfo::CalculateBounds() {
  const int g = FCalendar->GetFontSize();
  const int H = ViewInfo()->ButtonsHeight();
  const int top = FBounds.top + (core::cxRectHeight(FBounds) - H) / 2;
  int right = FBounds.right - g;
  for (int i = VisibleElementCount() - 1; i >= 0; --i) {
    auto* b = static_cast<TcxCalendarButtonViewInfo*>(FVisibleElements[i]);
    const bool closing = b->Kind() == TDateButton::btnOk || b->Kind() == TDateButton::btnCancel;
    // The first of the others keeps a gap more from OK and Cancel.
    if (!closing && i + 1 < VisibleElementCount()) {
      auto* next = static_cast<TcxCalendarButtonViewInfo*>(FVisibleElements[i + 1]);
      if (next->Kind() == TDateButton::btnOk || next->Kind() == TDateButton::btnCancel) right -= g;
    }
    b->SetBounds(TRect{right - FMaxButtonWidth, top, right, top + H});
    right -= FMaxButtonWidth + g;
  }
  TcxCalendarElementViewInfo::CalculateBounds();
}

// ---- the root --------------------------------------------------------------------------------

TcxCalendarTouchUIViewInfo::TcxCalendarTouchUIViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarViewInfo(ACalendar), FDateTimeWheelPicker(rtl::Create<TdxDateTimeWheelPicker>(ACalendar)) {
  // The picker is owned by the calendar as well as parented to it. It is a real child window, so
  // it takes the focus and paints apart from the elements of this view.
  FDateTimeWheelPicker->SetParent(ACalendar);
  FDateTimeWheelPicker->SetEditAutoSize(true);
  FDateTimeWheelPicker->SetTabOrder(0);
  FDateTimeWheelPicker->Properties()->OnEditValueChanged =
      rtl::TNotifyEvent::bind<&TcxCalendarTouchUIViewInfo::DatePickerValueChanged>(this);
}

TcxCalendarTouchUIViewInfo::~TcxCalendarTouchUIViewInfo() {
  // A calendar that goes frees the picker with its other components.
  if (FCalendar->IsDestroying()) return;
  // The handler is bound to this object, which is going, so it is unhooked before the picker is
  // freed.
  FDateTimeWheelPicker->Properties()->OnEditValueChanged = nullptr;
  FDateTimeWheelPicker->Free();
}

TcxCalendarButtonsViewInfo* TcxCalendarTouchUIViewInfo::CreateButtonsViewInfo() {
  return new TcxCalendarTouchUIButtonsViewInfo(FCalendar);
}

// OK and Cancel show whatever the calendar's own button settings say; the base rule decides the
// others.
bool TcxCalendarTouchUIViewInfo::IsButtonVisible(TDateButton AButton) {
  if (AButton == TDateButton::btnOk || AButton == TDateButton::btnCancel) return true;
  return TcxCalendarViewInfo::IsButtonVisible(AButton);
}

// Only the date counts here; the two flags are ignored.
void TcxCalendarTouchUIViewInfo::SetSelectDate(bool, bool, TDateTime ADate) {
  FCalendar->InternalSetSelectDate(ADate);
}

// Only the button row is an element. The picker is placed in DoCalculateBounds as a window.
void TcxCalendarTouchUIViewInfo::AddVisibleElements() {
  if (AnyButtonVisible()) Add(FButtonsViewInfo.get());
}

TDateTime TcxCalendarTouchUIViewInfo::GetDateTime() {
  const TDateTime s = FCalendar->SelectDate();
  if (FCalendar->Kind() != TcxCalendarKind::ckDateTime) return s;
  // In a TDateTime the fraction counts away from zero, so a negative date needs its time
  // subtracted: day -2 at 06:00 is -2.25, where adding 0.25 would give -1.75, a time on another
  // day.
  return core::dxDateOf(s) + touchSign(s) * core::dxTimeOf(FCalendar->Time());
}

void TcxCalendarTouchUIViewInfo::InitializeVisibleElements() {
  TcxCalendarViewInfo::InitializeVisibleElements();
  using W = TdxDateTimePickerWheel;
  // The date wheels are there for each kind. A date-and-time calendar adds the hour, then minutes
  // and seconds as far as its time format goes.
  TdxDateTimePickerWheels wheels{W::pwYear, W::pwMonth, W::pwDay};
  if (FCalendar->Kind() == TcxCalendarKind::ckDateTime) {
    wheels += W::pwHour;
    switch (FCalendar->TimeFormat()) {
      case TcxTimeEditTimeFormat::tfHourMinSec:
        wheels += W::pwMinute;
        wheels += W::pwSecond;
        break;
      case TcxTimeEditTimeFormat::tfHourMin: wheels += W::pwMinute; break;
      default: break;
    }
  }
  TdxDateTimeWheelPicker* picker = FDateTimeWheelPicker;
  TdxDateTimeWheelPickerProperties* props = picker->Properties();
  // Setting up the picker is not a turn of its wheels.
  const rtl::TNotifyEvent handler = props->OnEditValueChanged;
  props->OnEditValueChanged = nullptr;
  props->SetWheels(wheels);
  picker->Style()->LookAndFeel()->SetMasterLookAndFeel(FCalendar->LookAndFeel());
  // The normal, focused and hot styles are set alike, so the border doesn't change with the state.
  lookandfeel::TcxContainerStyle* const styles[] = {picker->Style(), picker->StyleFocused(), picker->StyleHot()};
  for (lookandfeel::TcxContainerStyle* style : styles) {
    if (FCalendar->LookAndFeel()->NativeStyle()) {
      style->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
    } else {
      style->SetEdges(core::TcxBorders{core::TcxBorder::bBottom});
    }
  }
  props->SetUse24HourFormat(FCalendar->Use24HourFormat());
  if (FCalendar->IsShowOnlyValidDates()) {
    props->SetMinDate(FCalendar->MinDate());
    props->SetMaxDate(FCalendar->MaxDate());
  } else {
    // The picker is reused, so zeros must overwrite limits that an earlier pass may have set.
    props->SetMinDate(0);
    props->SetMaxDate(0);
  }
  // The value goes in once wheels and limits are in place, and while the handler is still off, so
  // it isn't written back to the calendar.
  picker->SetDateTime(GetDateTime());
  // Undoes the switch-off in DoCalculateBounds, so DoCalculateSize doesn't go on reading a
  // stretched width.
  picker->SetEditAutoSize(true);
  props->OnEditValueChanged = handler;
}

// Splits the picker's value into the two parts the calendar keeps, the reverse of GetDateTime. The
// time is left alone for a calendar of another kind.
void TcxCalendarTouchUIViewInfo::DatePickerValueChanged(rtl::TObject*) {
  const TDateTime v = FDateTimeWheelPicker->DateTime();
  FCalendar->InternalSetSelectDate(core::dxDateOf(v));
  if (FCalendar->Kind() == TcxCalendarKind::ckDateTime) FCalendar->InternalSetTime(core::dxTimeOf(v));
}

// The picker stands above the row, so the heights add up and the wider of the two sets the width.
ui::TSize TcxCalendarTouchUIViewInfo::DoCalculateSize() {
  ui::TSize size{FDateTimeWheelPicker->Width(), FDateTimeWheelPicker->Height()};
  if (AnyButtonVisible()) {
    const ui::TSize row = FButtonsViewInfo->Size();
    size.cx = std::max(size.cx, row.cx);
    size.cy += row.cy;
  }
  return size;
}

void TcxCalendarTouchUIViewInfo::DoCalculateBounds() {
  TdxDateTimeWheelPicker* picker = FDateTimeWheelPicker;
  // A picker narrower than the view is stretched to it. Auto-sizing is turned off first, or it
  // could undo the new width. A picker already wide enough keeps its size.
  if (picker->Width() < core::cxRectWidth(FBounds)) {
    picker->SetEditAutoSize(false);
    picker->SetBounds(FBounds.left, FBounds.top, core::cxRectWidth(FBounds), picker->Height());
  } else {
    picker->SetBounds(FBounds.left, FBounds.top, picker->Width(), picker->Height());
  }
  // The row gets the remaining height under the picker, read after the picker has been placed.
  FButtonsViewInfo->SetBounds(TRect{FBounds.left, FBounds.top + picker->Height(), FBounds.right, FBounds.bottom});
}

void TcxCalendarTouchUIViewInfo::Paint(core::TcxCanvas* ACanvas) {
  ACanvas->SaveState();
  DrawBackround(ACanvas);
  PaintChildren(ACanvas);
  ACanvas->RestoreState();
}

// ---- controller ------------------------------------------------------------------------------

void TcxCalendarTouchUIController::DoKeyDown(rtl::Word AKey, ui::TShiftState) {
  // Escape closes the calendar with the cancel reason; other keys do nothing here.
  if (AKey == win::VK_ESCAPE) FCalendar->Hide(editors::TcxEditCloseUpReason::crCancel);
}

}  // namespace editors_ext
