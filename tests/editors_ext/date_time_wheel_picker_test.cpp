// The date-time wheel picker: wheels in the locale's order, the valid range
// keeping a turned date inside it, the day clamped to its month, the
// 12-hour wheels, and a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/theme/theme.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using DTK = TdxDateTimeWheelKind;

// Every test here starts in US English settings. A test that needs another locale calls UseLocale
// before placing its picker.
class DateTimeWheelPickerTest : public lookandfeel::testing::ControlTest {
 protected:
  // The locale is set before the base class and the editor units start, so nothing they set up
  // sees the machine's own settings. The units start as constants, utilities, then editors, and
  // TearDown stops them in the reverse order.
  void SetUp() override {
    UseLocale(rtl::LOCALE_EN_US);
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  // Pending messages are handled first, while the editor units still run. The saved locale is put
  // back before the formats unit is stopped, so a controller built from a test's settings does not
  // reach the next test.
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::dxAnimationUnitStop();
    rtl::SetThreadLocale(savedLocale_);
    rtl::SetFormatSettings(savedSettings_);
    core::cxFormatsUnitStop();
  }
  // The locale's run-time settings, and a format controller made from them.
  void UseLocale(rtl::LCID ALocale) {
    rtl::SetThreadLocale(ALocale);
    rtl::SetFormatSettings(rtl::TFormatSettings::Create(ALocale));
    // Stopping the unit drops a controller made under the previous locale. Without this, a switch
    // in the middle of a test would leave the old formats in use.
    core::cxFormatsUnitStop();
  }
  TdxDateTimeWheelPicker* PlacePicker(int width = 360, int height = 160) {
    TdxDateTimeWheelPicker* p = Place<TdxDateTimeWheelPicker>(10, 10, width, height);
    // A fixed font and size keep row heights and text widths independent of the machine's default
    // font, which the picture test relies on.
    p->Style()->GetFont()->SetName(u"DejaVu Sans");
    p->Style()->GetFont()->SetSize(8);
    Process();
    return p;
  }
  std::vector<DTK> Kinds(TdxDateTimeWheelPicker* p) {
    std::vector<DTK> kinds;
    // The kinds come back in wheel index order, so comparing the vectors checks the order and the
    // number of wheels at once.
    for (int i = 0; i < p->ViewInfo()->WheelCount(); ++i)
      kinds.push_back(static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(p->ViewInfo()->Wheel(i))->Kind);
    return kinds;
  }
  void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    Process();
  }
  static rtl::TDateTime Date(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

 private:
  // Both members are filled when the fixture is constructed, before SetUp changes the locale, so
  // they hold the settings that TearDown must restore.
  rtl::LCID savedLocale_ = rtl::GetThreadLocale();
  rtl::TFormatSettings savedSettings_ = rtl::FormatSettings();
};

TEST_F(DateTimeWheelPickerTest, WheelsFollowTheLocalesOrder) {
  const TdxDateTimePickerWheels all{TdxDateTimePickerWheel::pwYear,   TdxDateTimePickerWheel::pwMonth,
                                    TdxDateTimePickerWheel::pwDay,    TdxDateTimePickerWheel::pwHour,
                                    TdxDateTimePickerWheel::pwMinute, TdxDateTimePickerWheel::pwSecond};
  {
    TdxDateTimeWheelPicker* p = PlacePicker();
    EXPECT_FALSE(p->Properties()->IsWheelsStored());
    EXPECT_EQ(Kinds(p), (std::vector<DTK>{DTK::wkMonth, DTK::wkDay, DTK::wkYear}));
    // Six wheels are asked for but seven appear: turning the 24-hour format off adds the AM/PM
    // wheel, which has no entry of its own in this set.
    p->Properties()->SetWheels(all);
    p->Properties()->SetUse24HourFormat(false);
    Process();
    EXPECT_TRUE(p->Properties()->IsWheelsStored());
    EXPECT_EQ(Kinds(p), (std::vector<DTK>{DTK::wkMonth, DTK::wkDay, DTK::wkYear, DTK::wkHour, DTK::wkMinute,
                                          DTK::wkSecond, DTK::wkSuffix}));
  }
  // The first picker keeps the order it was built with, so a new one is placed after the switch.
  // The 24-hour format is left unset here, and the six wheels show that this locale brings no
  // AM/PM wheel.
  UseLocale(rtl::LOCALE_PT_BR);
  TdxDateTimeWheelPicker* p = PlacePicker();
  EXPECT_EQ(Kinds(p), (std::vector<DTK>{DTK::wkDay, DTK::wkMonth, DTK::wkYear}));
  p->Properties()->SetWheels(all);
  Process();
  EXPECT_EQ(Kinds(p), (std::vector<DTK>{DTK::wkDay, DTK::wkMonth, DTK::wkYear, DTK::wkHour, DTK::wkMinute,
                                        DTK::wkSecond}));
}

TEST_F(DateTimeWheelPickerTest, ATurnedMonthStaysInTheValidRange) {
  struct Case {
    const char* name;
    // A maxDate of 0 means that the row sets no upper bound.
    rtl::TDateTime start, maxDate;
    int downs;
    rtl::TDateTime expected;
  };
  // In the first row one turn gives 29 February 2024 and the second a March day past the 15th,
  // which the bound pulls back to 15 March. In the last row December turns to January of the same
  // year, 2023: the wheel wraps without carrying into the year.
  const Case cases[] = {
      {"31 January turned to March with MaxDate 15 March", Date(2024, 1, 31), Date(2024, 3, 15), 2, Date(2024, 3, 15)},
      {"30 January turned to February: its last day", Date(2023, 1, 30), 0, 1, Date(2023, 2, 28)},
      {"leap year", Date(2024, 1, 30), 0, 1, Date(2024, 2, 29)},
      {"the month wheel wraps", Date(2023, 12, 5), 0, 1, Date(2023, 1, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxDateTimeWheelPicker* p = PlacePicker();
    if (c.maxDate != 0) p->Properties()->SetMaxDate(c.maxDate);
    p->SetDateTime(c.start);
    p->SetFocus();
    Process();
    // Focus must land on the month wheel, the first in this locale. The check is an ASSERT because
    // the Down keys would otherwise turn a different wheel and the date below would mean nothing.
    ASSERT_EQ(static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(p->ViewInfo()->SelectedWheel())->Kind, DTK::wkMonth);
    for (int i = 0; i < c.downs; ++i) Key(win::VK_DOWN);
    EXPECT_EQ(rtl::DateToStr(p->DateTime()), rtl::DateToStr(c.expected));
    // The picker is removed before the next row places its own at the same spot.
    p->Free();
    Process();
  }
}

TEST_F(DateTimeWheelPickerTest, RangeAndDisplay) {
  lookandfeel::testing::Owned<TdxDateTimeWheelPickerProperties> p(
      rtl::Create<TdxDateTimeWheelPickerProperties>(nullptr));
  EXPECT_FALSE(p->AssignedValues()->MaxDate());
  // With no maximum assigned the bound is the last representable day with its time part cut off.
  EXPECT_EQ(p->GetValidMaxDate(), std::trunc(rtl::MaxDateTime));
  EXPECT_EQ(p->GetValidMinDate(), rtl::MinDateTime);
  p->SetMinDate(Date(2024, 1, 10));
  p->SetMaxDate(Date(2024, 2, 20));
  const auto corrected = [&](rtl::TDateTime v) { return p->CorrectDateByRange(Variant::FromDateTime(v)).AsDouble(); };
  EXPECT_EQ(corrected(Date(2023, 5, 5) + 0.5), Date(2024, 1, 10) + 0.5);  // the time part is kept
  EXPECT_EQ(corrected(Date(2025, 5, 5)), Date(2024, 2, 20));
  EXPECT_TRUE(rtl::VarIsNull(p->CorrectDateByRange(rtl::Null())));
  // Unreadable text becomes the null date and is not moved up to the minimum here, unlike in
  // GetDisplayText below.
  EXPECT_EQ(p->CorrectDateByRange(Variant(u"x")).AsDouble(), dxNullDate);
  // Month first, this is 1 February, inside the range. Read day first it would be 2 January, below
  // the minimum, and 10 January would be shown instead.
  EXPECT_EQ(p->GetDisplayText(Variant(u"2/1/2024")), rtl::DateToStr(Date(2024, 2, 1)));  // read as the locale writes it
  EXPECT_EQ(p->GetDisplayText(Variant(u"no date")), rtl::DateToStr(Date(2024, 1, 10)));  // the null date, then the range
  EXPECT_EQ(p->GetDisplayText(rtl::Null()), u"");
  // A maximum not above the minimum is no bound.
  p->SetMaxDate(Date(2024, 1, 1));
  // 1 January lies before the minimum of 10 January, so the upper bound falls back to the last day
  // and the range is never empty.
  EXPECT_EQ(p->GetValidMaxDate(), std::trunc(rtl::MaxDateTime));
  // A copy takes the bounds only when assigned.
  lookandfeel::testing::Owned<TdxDateTimeWheelPickerProperties> copy(
      rtl::Create<TdxDateTimeWheelPickerProperties>(nullptr));
  copy->Assign(p.get());
  EXPECT_EQ(copy->MinDate(), Date(2024, 1, 10));
  lookandfeel::testing::Owned<TdxDateTimeWheelPickerProperties> plain(
      rtl::Create<TdxDateTimeWheelPickerProperties>(nullptr));
  // Assigning from properties without bounds also clears the minimum that the copy took a moment
  // ago.
  copy->Assign(plain.get());
  EXPECT_FALSE(copy->AssignedValues()->MinDate());
}

// A value that is no number at all (as a REAL column may hold) has no date
// to show: the wheels stand on today, as for no value, and a turn makes a
// date of it.
TEST_F(DateTimeWheelPickerTest, AValueThatIsNoNumberShowsTodayAndTurnsFromIt) {
  rtl::Word year = 0, month = 0, day = 0;
  rtl::DecodeDate(rtl::Date(), year, month, day);
  // NaN compares false with everything, while the infinities lie beyond every bound, so a plain
  // range comparison would treat the three differently.
  for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(value);
    TdxDateTimeWheelPicker* p = PlacePicker();
    p->SetEditValue(Variant(value));
    Process();
    std::vector<int> shown;
    for (int i = 0; i < p->ViewInfo()->WheelCount(); ++i) {
      auto* wheel = static_cast<TdxDateTimeWheelPickerWheelViewInfo*>(p->ViewInfo()->Wheel(i));
      // A wheel holds an index, not a value: with a first item of 1, index 4 stands for 5.
      shown.push_back(wheel->FirstItemValue + wheel->ItemIndex);
    }
    EXPECT_EQ(shown, (std::vector<int>{month, day, year}));
    p->SetFocus();
    Process();
    Key(win::VK_DOWN);
    // May gives 6 and December gives 1, with the year unchanged. The day is then cut to the new
    // month's length, so 31 January is expected to become 28 or 29 February.
    const int next = month % 12 + 1;
    EXPECT_EQ(rtl::DateToStr(p->DateTime()),
              rtl::DateToStr(Date(year, next, std::min<int>(day, rtl::DaysInAMonth(year, next)))));
    p->Free();
    Process();
  }
}

TEST_F(DateTimeWheelPickerTest, TwelveHourWheels) {
  TdxDateTimeWheelPicker* p = PlacePicker(420, 160);
  p->Properties()->SetWheels({TdxDateTimePickerWheel::pwHour, TdxDateTimePickerWheel::pwMinute});
  p->Properties()->SetUse24HourFormat(false);
  p->SetDateTime(Date(2024, 5, 6) + (30.0 / (24 * 60)));  // 00:30
  Process();
  TdxDateTimeWheelPickerViewInfo* vi = p->ViewInfo();
  // Finds the text on the middle row by matching an item's top edge with that row's. If no item
  // sits exactly there the result is empty and the comparison fails.
  auto centreText = [&](DTK kind) {
    TdxDateTimeWheelPickerWheelViewInfo* w = vi->WheelOfKind(kind);
    for (auto& item : w->Items)
      if (item->Bounds.top == w->CentralRowRect.top) return static_cast<TdxDateTimeWheelPickerItemViewInfo*>(item.get())->Text;
    return String();
  };
  // Hour 0 is written as 12 with AM on the 12-hour wheels.
  EXPECT_EQ(centreText(DTK::wkHour), u"12");
  EXPECT_EQ(centreText(DTK::wkMinute), u"30");
  EXPECT_EQ(centreText(DTK::wkSuffix), u"AM");
  // PM adds twelve hours.
  p->SetFocus();
  Process();
  Key(win::VK_LEFT);  // from the hour wheel back round to the AM/PM wheel
  Key(win::VK_DOWN);
  // 00:30 becomes 12:30 on the same day, 12.5 hours out of 24. The tolerance of 1e-6 day is under
  // a tenth of a second and absorbs rounding in the fractions.
  EXPECT_NEAR(p->DateTime(), Date(2024, 5, 6) + 12.5 / 24, 1e-6);
}

TEST_F(DateTimeWheelPickerTest, Picture) {
  // Themes are turned off before the pickers are placed so that the picture does not depend on
  // them. This fixture's TearDown does not restore the switch, so the test does it at its end.
  theme::SetThemesEnabled(false);
  form()->SetColor(ui::TColor(0x00F0F0F0));
  TdxDateTimeWheelPicker* p = PlacePicker(300, 150);
  p->SetDateTime(Date(2024, 3, 15));
  TdxDateTimeWheelPicker* t = Place<TdxDateTimeWheelPicker>(320, 10, 300, 150);
  t->Style()->GetFont()->SetName(u"DejaVu Sans");
  t->Style()->GetFont()->SetSize(8);
  t->Properties()->SetWheels({TdxDateTimePickerWheel::pwHour, TdxDateTimePickerWheel::pwMinute});
  t->Properties()->SetUse24HourFormat(false);
  // 13.25 hours is 13:15, so this picker covers the PM half of the day.
  t->SetDateTime(Date(2024, 3, 15) + 13.25 / 24);
  Process();
  gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  // Only the area holding both pickers is kept: 320 + 300 + 10 wide and 10 + 150 + 10 high.
  gdi::ImageBGRA image(630, 170);
  for (int y = 0; y < 170; ++y)
    for (int x = 0; x < 630; ++x) image.at(x, y) = shot.at(x, y);
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 80;
  EXPECT_GOLDEN(image, "editors_ext", "date_time_wheel_pickers", options);
  theme::SetThemesEnabled(true);
}

}  // namespace
}  // namespace editors_ext::testing
