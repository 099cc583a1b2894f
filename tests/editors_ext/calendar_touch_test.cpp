// The calendar's touch view: the wheels its kind and time format ask for,
// the button row, turning wheels without reporting, OK and Cancel, and
// what the calendar itself no longer takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "platform/rtl/datetime.h"
#include "platform/win/constants.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using TouchReason = editors::TcxEditCloseUpReason;

// A calendar that claims to be a popup although it sits straight on the form, and that notes each
// close request in Reasons. The tests read from it how often the calendar asked to close and why,
// with no real popup window involved.
class TTouchCalendar : public TcxCalendar {
  RTL_CLASS(TTouchCalendar, TcxCalendar)

 public:
  using TcxCalendar::TcxCalendar;
  bool IsPopup() override { return true; }
  void HidePopup(rtl::TObject* Sender, TouchReason AReason) override {
    // The base class acts first, so a reason is noted only once its own handling has returned.
    TcxCalendar::HidePopup(Sender, AReason);
    Reasons.push_back(AReason);
  }
  // Oldest first and never cleared: its size counts the closings since the calendar was created.
  std::vector<TouchReason> Reasons;
};

// Each test builds its calendar with Touch, reaches the wheel picker through View, and compares
// two records: changes_ for reported changes and Reasons for closings.
class CalendarTouch : public ExtControlTest {
 protected:
  // The format matters only for kinds that show a time, so date-only tests leave it at its
  // default. Font name and size are fixed because the row's gaps are measured against the font
  // size and one test compares a screenshot.
  TTouchCalendar* Touch(TcxCalendarKind AKind, TcxTimeEditTimeFormat AFormat = TcxTimeEditTimeFormat::tfHourMinSec) {
    auto* c = rtl::Create<TTouchCalendar>(form());
    c->SetView(TcxCalendarView::cavTouchUI);
    c->SetKind(AKind);
    c->SetTimeFormat(AFormat);
    c->Font()->SetName(u"DejaVu Sans");
    c->Font()->SetSize(8);
    c->SetParent(form());
    c->SetLeft(10);
    c->SetTop(10);
    c->HandleNeeded();
    // Attached after the setters above, so nothing they might report is counted. Dates and times
    // that a test sets later are counted if they report, so a test that expects 0 also shows that
    // setting values from code is silent.
    c->OnDateTimeChanged = rtl::TNotifyEvent::fromClosure(c, [this](rtl::TObject*) { ++changes_; });
    Process();
    return c;
  }
  // The cast is unchecked and holds only while the calendar is in the touch view, as Touch leaves
  // it. The first test proves the type with a dynamic_cast before it calls this.
  static TcxCalendarTouchUIViewInfo* View(TcxCustomCalendar* c) {
    return static_cast<TcxCalendarTouchUIViewInfo*>(c->ViewInfo());
  }
  // Keeps the row's own order, so an index in the result is a place among the visible buttons;
  // hidden ones take no place.
  static std::vector<TDateButton> VisibleButtons(TcxCustomCalendar* c) {
    std::vector<TDateButton> out;
    TcxCalendarButtonsViewInfo* row = c->ViewInfo()->ButtonsViewInfo();
    for (int i = 0; i < row->VisibleElementCount(); ++i)
      out.push_back(static_cast<TcxCalendarButtonViewInfo*>(row->VisibleElement(i))->Kind());
    return out;
  }
  int changes_ = 0;
};

TEST_F(CalendarTouch, WheelsFollowKindAndTimeFormat) {
  using K = TdxDateTimeWheelKind;
  struct Case {
    TcxCalendarKind kind;
    TcxTimeEditTimeFormat format;
    // Must be written in ascending enum order, because it is compared element by element with a
    // sorted list.
    std::vector<K> expected;  // as a set: the locale orders them
  } const cases[] = {
      {TcxCalendarKind::ckDate, TcxTimeEditTimeFormat::tfHourMinSec, {K::wkYear, K::wkMonth, K::wkDay}},
      {TcxCalendarKind::ckDateTime, TcxTimeEditTimeFormat::tfHourMinSec,
       {K::wkYear, K::wkMonth, K::wkDay, K::wkHour, K::wkMinute, K::wkSecond}},
      {TcxCalendarKind::ckDateTime, TcxTimeEditTimeFormat::tfHourMin,
       {K::wkYear, K::wkMonth, K::wkDay, K::wkHour, K::wkMinute}},
      {TcxCalendarKind::ckDateTime, TcxTimeEditTimeFormat::tfHour, {K::wkYear, K::wkMonth, K::wkDay, K::wkHour}},
  };
  for (const Case& c : cases) {
    // Names the failing case by one number: ordinals 1 for the kind and 2 for the format would
    // print 12. The numbers stay distinct while the format's ordinal is below 10.
    SCOPED_TRACE(int(c.kind) * 10 + int(c.format));
    TTouchCalendar* cal = Touch(c.kind, c.format);
    ASSERT_NE(dynamic_cast<TcxCalendarTouchUIViewInfo*>(cal->ViewInfo()), nullptr);
    TdxDateTimeWheelPicker* picker = View(cal)->DateTimeWheelPicker();
    // The kinds are asked of view data built from the picker's own properties and style, so the
    // check needs no drawn wheels. The caller owns that object, hence the unique_ptr.
    std::unique_ptr<editors::TcxCustomEditViewData> data(picker->Properties()->CreateViewData(picker->Style(), false));
    std::vector<K> kinds = static_cast<TdxDateTimeWheelPickerViewData*>(data.get())->GetWheelKinds();
    // The suffix wheel is dropped before comparing, so the expectation holds whether or not the
    // picker adds one.
    kinds.erase(std::remove(kinds.begin(), kinds.end(), K::wkSuffix), kinds.end());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.expected);
    EXPECT_EQ(picker->Parent(), cal);
    EXPECT_EQ(picker->TabOrder(), 0);
    EXPECT_FALSE(cal->Controller()->CanFocus()) << "the picker takes the focus, not the calendar";
    EXPECT_FALSE(cal->ViewInfo()->IsHeaderVisible());
    // Freed in each round, so the next case starts with no other calendar on the form.
    cal->Free();
  }
}

TEST_F(CalendarTouch, ButtonRowIsRightAlignedWithOkAndCancelApart) {
  TTouchCalendar* cal = Touch(TcxCalendarKind::ckDate);
  // Only Today and Clear are asked for, yet four buttons are expected: the touch view adds OK and
  // Cancel itself and puts them last.
  cal->SetCalendarButtons(TDateButtons{TDateButton::btnToday, TDateButton::btnClear});
  Process();
  const std::vector<TDateButton> visible = VisibleButtons(cal);
  ASSERT_EQ(visible.size(), 4u);
  EXPECT_EQ(visible[2], TDateButton::btnOk);
  EXPECT_EQ(visible[3], TDateButton::btnCancel);
  TcxCalendarButtonsViewInfo* row = cal->ViewInfo()->ButtonsViewInfo();
  const TRect ok = row->Button(TDateButton::btnOk)->Bounds();
  const TRect cancel = row->Button(TDateButton::btnCancel)->Bounds();
  const TRect clear = row->Button(TDateButton::btnClear)->Bounds();
  const TRect today = row->Button(TDateButton::btnToday)->Bounds();
  // All gaps are multiples of this size. With g = 10, a row ending at 300 and buttons 50 wide,
  // Cancel spans 240 to 290, OK 180 to 230, and Clear ends at 160, which is 2 * g before OK.
  const int g = cal->GetFontSize();
  EXPECT_EQ(cancel.right, row->Bounds().right - g) << "aligned to the right";
  EXPECT_EQ(cancel.left - ok.right, g);
  EXPECT_EQ(ok.left - clear.right, 2 * g) << "a gap more before OK and Cancel";
  EXPECT_EQ(clear.left - today.right, g);
  // The picker above the row, the row across the calendar's foot.
  TdxDateTimeWheelPicker* picker = View(cal)->DateTimeWheelPicker();
  // No gap and no overlap: the row starts exactly where the picker ends, so a change to either
  // height has to move the other.
  EXPECT_EQ(row->Bounds().top, picker->Top() + picker->Height());
  EXPECT_EQ(row->Bounds().bottom, cal->ClientRect().bottom);
  EXPECT_GE(cal->Width(), row->Size().cx);
  EXPECT_EQ(picker->Width(), cal->ClientRect().right - cal->ClientRect().left);
  EXPECT_EQ(row->Button(TDateButton::btnOk)->Button()->Caption(), rtl::String(u"OK"));
}

TEST_F(CalendarTouch, TurningWheelsStoresOnlyAndOkReportsDateAndTime) {
  TTouchCalendar* cal = Touch(TcxCalendarKind::ckDateTime);
  // Date and time are set apart but shown as one value: whole days plus a fraction of a day.
  // 10:20:30 is 37230 of 86400 seconds, about 0.4309.
  cal->SetSelectDate(rtl::EncodeDate(2026, 3, 4));
  cal->SetTime(rtl::EncodeTime(10, 20, 30, 0));
  Process();
  TdxDateTimeWheelPicker* picker = View(cal)->DateTimeWheelPicker();
  EXPECT_DOUBLE_EQ(picker->DateTime(), rtl::EncodeDate(2026, 3, 4) + rtl::EncodeTime(10, 20, 30, 0))
      << "the picker shows date and time";
  // A turn of the day and the hour wheels, as the picker reports a turn.
  picker->SetEditValue(Variant(rtl::EncodeDate(2026, 3, 9) + rtl::EncodeTime(14, 20, 30, 0)));
  Process();
  // An exact match: the turned hour goes to Time and leaves no fraction in the stored date.
  EXPECT_DOUBLE_EQ(cal->SelectDate(), rtl::EncodeDate(2026, 3, 9));
  // Splitting the time off a large day number can lose its lowest bits, so a tolerance is needed.
  // 1e-9 of a day is less than 0.1 ms.
  EXPECT_NEAR(cal->Time(), rtl::EncodeTime(14, 20, 30, 0), 1e-9);
  EXPECT_EQ(changes_, 0) << "turning reports nothing";
  EXPECT_TRUE(cal->Reasons.empty());
  // OK is what turns the stored value into a report: one change and one closing, where the turn
  // itself gave none.
  cal->ButtonClick(cal->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnOk)->Button());
  EXPECT_EQ(changes_, 1);
  ASSERT_EQ(cal->Reasons.size(), 1u);
  EXPECT_EQ(cal->Reasons[0], TouchReason::crEnter);
  // Only the date part is compared here, unlike before OK, so the check also holds if SelectDate
  // carries a time by now.
  EXPECT_DOUBLE_EQ(core::dxDateOf(cal->SelectDate()), rtl::EncodeDate(2026, 3, 9));
  EXPECT_NEAR(cal->Time(), rtl::EncodeTime(14, 20, 30, 0), 1e-9);
}

TEST_F(CalendarTouch, CancelAndEscapeCloseWithoutReporting) {
  TTouchCalendar* cal = Touch(TcxCalendarKind::ckDate);
  cal->SetSelectDate(rtl::EncodeDate(2026, 5, 1));
  Process();
  cal->ButtonClick(cal->ViewInfo()->ButtonsViewInfo()->Button(TDateButton::btnCancel)->Button());
  // The keys go straight to the controller, without a window message or focus. The calendar
  // outlives the Cancel before them, as closing does not free it.
  cal->Controller()->KeyDown(win::VK_ESCAPE, {});
  cal->Controller()->KeyDown(win::VK_RETURN, {});
  EXPECT_EQ(changes_, 0);
  ASSERT_EQ(cal->Reasons.size(), 2u) << "Cancel and Escape close; Enter on the calendar does nothing";
  EXPECT_EQ(cal->Reasons[0], TouchReason::crCancel);
  EXPECT_EQ(cal->Reasons[1], TouchReason::crCancel);
  // False means the calendar leaves the wheel message unhandled; the date check below shows that
  // it did not step the day either.
  EXPECT_FALSE(cal->Controller()->MouseWheel({}, -120, ui::TPoint{20, 20}));
  EXPECT_DOUBLE_EQ(cal->SelectDate(), rtl::EncodeDate(2026, 5, 1));
}

TEST_F(CalendarTouch, LooksAsAWheelPickerOverItsButtons) {
  TTouchCalendar* cal = Touch(TcxCalendarKind::ckDateTime, TcxTimeEditTimeFormat::tfHourMin);
  cal->SetCalendarButtons(TDateButtons{TDateButton::btnNow});
  // Set explicitly so that the picture does not depend on the default hour format.
  cal->SetUse24HourFormat(true);
  cal->SetSelectDate(rtl::EncodeDate(2026, 6, 22));
  cal->SetTime(rtl::EncodeTime(9, 30, 0, 0));
  Process();
  TdxDateTimeWheelPicker* picker = View(cal)->DateTimeWheelPicker();
  EXPECT_DOUBLE_EQ(picker->DateTime(), rtl::EncodeDate(2026, 6, 22) + rtl::EncodeTime(9, 30, 0, 0));
  // Both texts come from the same properties, so the test need not know how the locale writes a
  // date.
  EXPECT_EQ(picker->Properties()->GetDisplayText(picker->EditValue()),
            picker->Properties()->GetDisplayText(Variant(rtl::EncodeDate(2026, 6, 22) + rtl::EncodeTime(9, 30, 0, 0))));
  TcxCalendarButtonsViewInfo* row = cal->ViewInfo()->ButtonsViewInfo();
  EXPECT_EQ(row->Button(TDateButton::btnNow)->Button()->Caption(), rtl::String(u"Now"));
  EXPECT_EQ(row->Button(TDateButton::btnCancel)->Button()->Caption(), rtl::String(u"Cancel"));
  testing_support::GoldenOptions options;
  // The comparison is loose on purpose: small differences in a colour channel and a limited number
  // of differing pixels still pass.
  options.channelTolerance = 40;
  options.maxDifferingPixels = 80;
  EXPECT_GOLDEN(win::headless::Screenshot(cal->Handle()), "editors_ext", "calendar_touch", options);
}

}  // namespace
}  // namespace editors_ext::testing
