// The time editor: the typed-character check on each part and the AM/PM
// suffix, masks per format and locale, typing and spinning in a real
// window, the date kept aside, and the texts shown.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "lib/core/cxFormats.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

using Z = TcxTimeEditZoneKind;

// Exercises the time editor from its bare functions up to a live control. The first tests call the
// character check and the mask builder directly, with hand-made zones and text. The later ones
// place an editor in a window, select a part of the text, type or press keys, and compare the
// shown text with the value behind it. That value is counted in seconds of the day by GetValue,
// and in days with the time as a fraction by EditValue. The tests change the global format
// settings, so the fixture saves them first and puts them back afterwards.
std::string timeU8(const String& s) { return rtl::StringToUtf8(s); }

class TimeEditTest : public ExtControlTest {
 protected:
  // The copy must be taken before Locale overwrites the AM and PM names, or TearDown would restore
  // the test's values instead of the original ones.
  void SetUp() override {
    ExtControlTest::SetUp();
    saved_ = *core::dxFormatSettings();
    Locale(u"AM", u"PM");
  }
  void TearDown() override {
    // saved_ holds just the rtl::TFormatSettings part of the settings object, so the cast selects
    // that base's assignment. It also undoes the date format and separator that one test sets by
    // itself.
    static_cast<rtl::TFormatSettings&>(*core::dxFormatSettings()) = saved_;
    ExtControlTest::TearDown();
  }
  // Fixes the time separator along with the names, because the expected texts below contain colons
  // whatever the machine's locale is.
  static void Locale(const String& AAm, const String& APm) {
    core::dxFormatSettings()->TimeAMString = AAm;
    core::dxFormatSettings()->TimePMString = APm;
    core::dxFormatSettings()->TimeSeparator = u':';
  }
  TcxTimeEdit* PlaceTime() { return Place<TcxTimeEdit>(10, 10, 140, 21); }
  static std::string Shown(TcxTimeEdit* edit) { return timeU8(rtl::VarToStr(edit->GetDisplayValue())); }

  rtl::TFormatSettings saved_;
};

// ---- the character check -------------------------------------------------------------------

struct CharCase {
  const char* name;
  const char16_t* text;
  int position;  // 1-based
  char16_t typed;
  Z kind;
  bool use24;
  TcxTimeSuffixKind suffix;
  // The value returned by the check. In the rows where it is false, text, character and caret all
  // stay as they were.
  bool accepted;
  // The text as the check leaves it, before the caller puts in a character that is still pending.
  // For 5 typed on the second digit of 20 it is 00, and the pending 5 then makes 05.
  const char16_t* textAfter;
  char16_t charAfter;  // 0: used up
  int caretAfter;      // -1: unchanged
};

TEST_F(TimeEditTest, TypedCharacterCheckPerZone) {
  using S = TcxTimeSuffixKind;
  // A digit that cannot stand first is written second by the check itself: 7 gives 07 and the
  // caret goes from 0 to 1. A digit that can stand first but not with the old second digit clears
  // that one: 2 on 45 would give 25, so the text becomes 20. If the result is a valid hour, as 05
  // is for 0 on 45, the text is left alone and the character passes through. On a second digit, it
  // is the first that gives way: 3 on seconds 70 leaves 00 with the 3 pending.
  const CharCase cases[] = {
      {"7 on the first hour digit", u"00:00:00", 1, u'7', Z::tzHour, true, S::tskAMPMString, true, u"07:00:00", 0, 1},
      {"2 on the first digit of 45", u"45:00:00", 1, u'2', Z::tzHour, true, S::tskAMPMString, true, u"20:00:00", 0, 1},
      {"0 on the first digit of 45", u"45:00:00", 1, u'0', Z::tzHour, true, S::tskAMPMString, true, u"45:00:00", u'0', -1},
      {"12-hour 0 on the first digit of 00", u"00:00:00 AM", 1, u'0', Z::tzHour, false, S::tskAMPMString, true,
       u"00:00:00 AM", 0, 1},
      {"1 inside the range", u"03:00:00", 1, u'1', Z::tzHour, true, S::tskAMPMString, true, u"03:00:00", u'1', -1},
      {"second digit beyond 23", u"20:00:00", 2, u'5', Z::tzHour, true, S::tskAMPMString, true, u"00:00:00", u'5', -1},
      {"6 on the first minute digit", u"00:59:00", 4, u'6', Z::tzMin, true, S::tskAMPMString, true, u"00:06:00", 0, 4},
      {"second digit of the seconds", u"00:00:70", 8, u'3', Z::tzSec, true, S::tskAMPMString, true, u"00:00:00", u'3', -1},
      {"12-hour 00 refused", u"00:00:00 AM", 2, u'0', Z::tzHour, false, S::tskAMPMString, false, u"00:00:00 AM", u'0', -1},
      {"12-hour 13 becomes 03", u"10:00:00 AM", 2, u'3', Z::tzHour, false, S::tskAMPMString, true, u"00:00:00 AM", u'3', -1},
      {"12-hour 2 on the first digit", u"00:00:00 AM", 1, u'2', Z::tzHour, false, S::tskAMPMString, true, u"02:00:00 AM", 0, 1},
      {"letter in a digit zone", u"00:00:00", 1, u'x', Z::tzHour, true, S::tskAMPMString, false, u"00:00:00", u'x', -1},
      {"p writes the PM string", u"11:00:00 AM", 10, u'p', Z::tzTimeSuffix, false, S::tskAMPMString, true,
       u"11:00:00 PM", 0, 11},
      {"A writes the AM string", u"11:00:00 PM", 10, u'A', Z::tzTimeSuffix, false, S::tskAMPMString, true,
       u"11:00:00 AM", 0, 11},
      {"after the difference the text's letter", u"11:00:00 PM", 11, u'm', Z::tzTimeSuffix, false, S::tskAMPMString,
       true, u"11:00:00 PM", u'M', -1},
      {"after the difference another letter", u"11:00:00 PM", 11, u'x', Z::tzTimeSuffix, false, S::tskAMPMString,
       false, u"11:00:00 PM", u'x', -1},
      {"no suffix starts with x", u"11:00:00 AM", 10, u'x', Z::tzTimeSuffix, false, S::tskAMPMString, false,
       u"11:00:00 AM", u'x', -1},
      {"one-letter suffixes", u"11:00:00 A", 10, u'p', Z::tzTimeSuffix, false, S::tskAP, true, u"11:00:00 P", 0, 10},
      {"position past the text", u"00:00", 9, u'1', Z::tzSec, true, S::tskAMPMString, false, u"00:00", u'1', -1},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTimeEditZoneInfo zone;
    zone.Kind = c.kind;
    zone.Use24HourFormat = c.use24;
    zone.TimeSuffixKind = c.suffix;
    // Zone starts are 1-based. Hour, minute and second kinds count as 0, 1 and 2, and each part
    // takes two digits and a separator, so minutes start at 3 * 1 + 1 = 4. The suffix follows
    // eight characters and a space, at 10.
    zone.Start = c.kind == Z::tzTimeSuffix ? 10 : 3 * int(c.kind) + 1;
    String text = c.text;
    // The caret counts from 0 while the position counts from 1, so both name the same character
    // here. Text, caret and character are local copies because the check changes them in place.
    int caret = c.position - 1;
    rtl::Char ch = c.typed;
    EXPECT_EQ(IsCharValidForTimeEdit(text, caret, ch, c.position, zone), c.accepted);
    EXPECT_EQ(timeU8(text), timeU8(c.textAfter));
    EXPECT_EQ(ch, c.charAfter);
    EXPECT_EQ(caret, c.caretAfter == -1 ? c.position - 1 : c.caretAfter);
  }
}

TEST_F(TimeEditTest, SuffixesThatShareAPrefixDifferAfterIt) {
  Locale(u"a.m.", u"p.m.");
  TcxTimeEditZoneInfo zone;
  zone.Kind = Z::tzTimeSuffix;
  zone.Start = 10;
  zone.Use24HourFormat = false;
  // The p replaces the whole four-character suffix, since "a.m." and "p.m." already differ in
  // their first letter.
  String text = u"09:00:00 a.m.";
  int caret = 9;
  rtl::Char ch = u'p';
  EXPECT_TRUE(IsCharValidForTimeEdit(text, caret, ch, 10, zone));
  EXPECT_EQ(timeU8(text), "09:00:00 p.m.");
  Locale(u"AM", u"AMX");
  // The trailing space pads the suffix to the three places "AMX" needs, so that position 12 exists
  // in the text.
  text = u"09:00:00 AM ";
  caret = 9;
  ch = u'a';
  EXPECT_TRUE(IsCharValidForTimeEdit(text, caret, ch, 10, zone)) << "before the difference: the AM letter";
  EXPECT_EQ(ch, u'A');
  // AM and AMX first differ at their third letter, 1-based position 12 or caret 11, so only there
  // can an x choose between them.
  ch = u'x';
  caret = 11;
  EXPECT_TRUE(IsCharValidForTimeEdit(text, caret, ch, 12, zone)) << "at the difference: the longer one";
  EXPECT_EQ(timeU8(text), "09:00:00 AMX");
}

// ---- masks and places ------------------------------------------------------------------------

TEST_F(TimeEditTest, MasksFollowTheFormatAndTheLocale) {
  // One c stands for each character of the suffix and one 0 for each digit. The mask is built from
  // the settings in force at the call, which is why Locale can be switched between the checks.
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHourMinSec, true)), "00:00:00;1;0");
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHourMinSec, false)), "00:00:00 cc;1;0");
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHourMin, false)), "00:00 cc;1;0");
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHour, false)), "00 cc;1;0");
  Locale(u"", u"");  // pt-BR names no halves of the day: a 12-hour mask takes AM and PM
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHourMinSec, false)), "00:00:00 cc;1;0");
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHourMinSec, true)), "00:00:00;1;0");
  Locale(u"a.m.", u"p.m.");
  EXPECT_EQ(timeU8(cxTimeEditMask(TcxTimeEditTimeFormat::tfHourMin, false)), "00:00 cccc;1;0");
  // Needed again for the default text checked at the end of this test, which contains AM.
  Locale(u"AM", u"PM");

  Owned<TcxTimeEditProperties> p{rtl::Create<TcxTimeEditProperties>(nullptr)};
  EXPECT_EQ(p->ValueType(), TcxSpinEditValueType::vtFloat);
  // The last second of the day, 24 * 3600 - 1: the editor's spin value counts seconds from
  // midnight.
  EXPECT_EQ(p->MaxValue(), 86399);
  EXPECT_EQ(timeU8(p->EditMask()), "00:00:00;1;0");
  // A separator counts with the part after it.
  const Z places[] = {Z::tzHour, Z::tzHour, Z::tzMin, Z::tzMin, Z::tzMin, Z::tzSec, Z::tzSec, Z::tzSec};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p->GetEditingPlace(i + 1), places[i]) << i + 1;
  p->SetUse24HourFormat(false);
  p->SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin);
  // The text is now laid out as "00:00 cc". Position 6 is the space, which belongs to the suffix
  // after it, while the suffix's own first letter is at 7.
  EXPECT_EQ(p->GetEditingPlace(6), Z::tzTimeSuffix);
  EXPECT_EQ(p->GetTimePartPos(Z::tzTimeSuffix), 7);
  // Midnight in 12-hour form is written as 12, not 00.
  EXPECT_EQ(timeU8(p->DefaultFocusedDisplayValue().AsString()), "12:00 AM");
}

// ---- the control -----------------------------------------------------------------------------

TEST_F(TimeEditTest, TypingFillsThePartsAndRefusesImpossibleTimes) {
  TcxTimeEdit* edit = PlaceTime();
  Focus(edit);
  EXPECT_EQ(Shown(edit), "00:00:00");
  edit->SetSelection(0, 1);
  win::headless::TypeText(u"7");
  Process();
  EXPECT_EQ(Shown(edit), "07:00:00") << "the 7 goes second";
  edit->SetSelection(3, 1);
  // The 4 can stand first in the minutes, so it goes in as typed and the 5 lands on the digit
  // after it.
  win::headless::TypeText(u"4");
  win::headless::TypeText(u"5");
  Process();
  EXPECT_EQ(Shown(edit), "07:45:00");
  edit->SetSelection(0, 1);
  // The hour is 07. The 2 would make 27, so the text becomes 20 with the caret on the second
  // digit; the 9 would then make 29, so the 2 is cleared and 09 remains.
  win::headless::TypeText(u"29");
  Process();
  EXPECT_EQ(Shown(edit), "09:45:00") << "29 is no hour: the 9 is kept second";
  EXPECT_DOUBLE_EQ(edit->GetValue().AsDouble(), 9 * 3600 + 45 * 60);
}

TEST_F(TimeEditTest, SpinningStepsThePartUnderTheCaret) {
  TcxTimeEdit* edit = PlaceTime();
  edit->SetTime(rtl::EncodeTime(10, 59, 30, 0));
  Focus(edit);
  edit->SetSelection(4, 1);  // minutes
  // A step is added to the whole time, not to the two digits alone: 59 minutes plus one carries
  // into the hour and leaves the seconds as they were.
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "11:00:30");
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(edit->SelLength(), 1);
  edit->SetSelection(0, 1);  // hours
  Key(win::VK_DOWN);
  EXPECT_EQ(Shown(edit), "10:00:30");
  // The selection started at 0 but ends on the last digit of the hour. The minute step above began
  // on its last digit, so there it did not move.
  EXPECT_EQ(edit->SelStart(), 1);
  edit->SetSelection(7, 1);
  // Page Up steps the seconds by ten, from 30 to 40.
  Key(win::VK_PRIOR);
  EXPECT_EQ(Shown(edit), "10:00:40");
  // Past the end of the day nothing happens unless circular.
  edit->SetTime(rtl::EncodeTime(23, 30, 0, 0));
  Focus(edit);
  edit->SetSelection(0, 1);
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "23:30:00");
  // With circular on, the same step that was refused at 23:30 wraps to 00:30.
  edit->Properties()->SetCircular(true);
  edit->SetSelection(0, 1);
  Key(win::VK_UP);
  EXPECT_EQ(Shown(edit), "00:30:00");
}

TEST_F(TimeEditTest, SuffixSpinTogglesWhateverTheButton) {
  TcxTimeEdit* edit = PlaceTime();
  edit->Properties()->SetUse24HourFormat(false);
  edit->SetTime(rtl::EncodeTime(11, 0, 0, 0));
  Focus(edit);
  EXPECT_EQ(Shown(edit), "11:00:00 AM");
  for (win::UINT key : {win::VK_UP, win::VK_DOWN, win::VK_NEXT}) {
    edit->SetSelection(9, 2);
    // Read before the key is pressed, so the expected half of the day follows from the present
    // state and not from the direction of the key.
    const bool wasAm = Shown(edit).ends_with("AM");
    Key(key);
    EXPECT_EQ(Shown(edit), wasAm ? "11:00:00 PM" : "11:00:00 AM") << key;
    EXPECT_EQ(edit->SelStart(), 9);
    EXPECT_EQ(edit->SelLength(), 2);
  }
  // Three toggles from AM have left the text at PM, so typing a has something to change.
  edit->SetSelection(9, 1);
  win::headless::TypeText(u"a");
  Process();
  EXPECT_TRUE(Shown(edit).ends_with("AM"));
}

// A 12-hour editor made under names of the halves of the day of one letter
// is shown after the format controller was made anew for names of two (its
// properties heard of no change): it shows and takes the new names.
TEST_F(TimeEditTest, A12HourMaskMadeBeforeTheSettingsChangedTakesTheNewNames) {
  Locale(u"a", u"p");
  TcxTimeEdit* edit = PlaceTime();
  edit->Properties()->SetUse24HourFormat(false);
  EXPECT_EQ(timeU8(edit->Properties()->EditMask()), "00:00:00 c;1;0");
  // Must come before the new names are set: the editor already holds its one-letter mask, and the
  // change has to pass without its properties being told.
  core::cxFormatsUnitStop();
  Locale(u"AM", u"PM");
  edit->SetTime(rtl::EncodeTime(20, 5, 9, 0));
  Focus(edit);
  EXPECT_EQ(Shown(edit), "08:05:09 PM");
  // The inner text editor holds a text of its own, which has to agree with the one the outer
  // control shows.
  EXPECT_EQ(timeU8(rtl::VarToStr(edit->InnerTextEdit()->GetEditValue())), "08:05:09 PM");
  EXPECT_EQ(timeU8(edit->ActiveProperties()->EditMask()), "00:00:00 cc;1;0");
  edit->SetSelection(9, 1);
  win::headless::TypeText(u"a");
  Process();
  EXPECT_EQ(Shown(edit), "08:05:09 AM");
  EXPECT_EQ(timeU8(rtl::VarToStr(edit->InnerTextEdit()->GetEditValue())), "08:05:09 AM");
  // The typed AM reaches the value as well: 8:05:09 is 29109 seconds, where the PM time was 72309.
  EXPECT_DOUBLE_EQ(edit->GetValue().AsDouble(), 8 * 3600 + 5 * 60 + 9);
}

// A number that is no moment (not a number, infinite), as a dataset may
// hold, is taken as no time: nothing shown, and a step starts from midnight
// as it does from no value.
TEST_F(TimeEditTest, AValueThatIsNoNumberShowsNoTimeAndStepsFromMidnight) {
  // Covers not-a-number both as a plain number and as a date variant, since the two carry
  // different variant types, and infinity as a plain number.
  const Variant cases[] = {Variant(std::numeric_limits<double>::quiet_NaN()),
                           rtl::VarFromDateTime(std::numeric_limits<double>::quiet_NaN()),
                           Variant(std::numeric_limits<double>::infinity())};
  for (const Variant& value : cases) {
    SCOPED_TRACE(timeU8(rtl::VarToStr(value)));
    TcxTimeEdit* edit = PlaceTime();
    edit->SetEditValue(value);
    EXPECT_EQ(Shown(edit), "");
    EXPECT_EQ(edit->SavedDate(), 0);
    EXPECT_EQ(edit->Time(), 0);
    Focus(edit);
    // Focus puts a midnight text in place of the empty one, which gives the step below digits to
    // work on.
    EXPECT_EQ(Shown(edit), "00:00:00");
    edit->SetSelection(0, 1);
    Key(win::VK_UP);
    EXPECT_EQ(Shown(edit), "01:00:00");
    EXPECT_NEAR(edit->Time(), rtl::EncodeTime(1, 0, 0, 0), 1e-9);
    Key(win::VK_RETURN);
    // Return stores the time with no date added: one hour is 1/24 of a day.
    EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), rtl::EncodeTime(1, 0, 0, 0));
    // The next value gets a new editor at the same spot, so no saved date or text carries over.
    edit->Free();
    Process();
  }
}

TEST_F(TimeEditTest, TheDateIsKeptAsideAndShownOnRequest) {
  TcxTimeEdit* edit = PlaceTime();
  const rtl::TDateTime march5 = rtl::EncodeDate(2026, 3, 5);
  edit->SetEditValue(rtl::VarFromDateTime(march5 + rtl::EncodeTime(10, 0, 0, 0)));
  EXPECT_EQ(edit->SavedDate(), march5);
  EXPECT_EQ(Shown(edit), "10:00:00");
  edit->SetTime(rtl::EncodeTime(14, 30, 0, 0));
  // SetTime replaces the fraction alone and keeps the whole days of the old value.
  EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), march5 + rtl::EncodeTime(14, 30, 0, 0));
  EXPECT_NEAR(edit->Time(), rtl::EncodeTime(14, 30, 0, 0), 1e-9);
  // A date before 30 December 1899 keeps its time counting backwards.
  const rtl::TDateTime old = -700;
  // Below day zero the fraction is still read as a positive time, so -700.25 is 06:00 on day -700.
  // Setting 18:00 must give -700.75, not -699.25.
  edit->SetEditValue(rtl::VarFromDateTime(old - 0.25));
  edit->SetTime(rtl::EncodeTime(18, 0, 0, 0));
  EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), old - 0.75);
  EXPECT_NEAR(edit->Time(), 0.75, 1e-9);

  edit->Properties()->SetShowDate(true);
  core::dxFormatSettings()->ShortDateFormat = u"dd/mm/yyyy";
  core::dxFormatSettings()->DateSeparator = u'/';
  edit->SetEditValue(rtl::VarFromDateTime(march5 + rtl::EncodeTime(8, 5, 0, 0)));
  EXPECT_EQ(Shown(edit), "05/03/2026 08:05:00");
  Focus(edit);
  EXPECT_EQ(Shown(edit), "08:05:00") << "the date is not edited";
  edit->SetSelection(0, 1);
  // On 08 the 1 can stand first, since 18 is a valid hour, so the 8 stays.
  win::headless::TypeText(u"1");
  Process();
  Variant value;
  // The edited text has no date in it; the conversion adds the saved one, giving 5 March at 18:05.
  edit->PrepareEditValue(edit->GetDisplayValue(), value, true);
  EXPECT_DOUBLE_EQ(value.AsDouble(), march5 + rtl::EncodeTime(18, 5, 0, 0));
  EXPECT_THROW(edit->Properties()->PrepareDisplayValue(rtl::VarArrayOf({Variant(1)}), value, false),
               rtl::EConvertError);
}

// The format changed by code while a typed time is being edited: the time
// typed shows in the new format and is the one stored, its date kept aside.
TEST_F(TimeEditTest, AFormatChangedWhileEditingShowsTheTypedTime) {
  using F = TcxTimeEditTimeFormat;
  // The last three numbers are the time that must be stored. Parts the new format does not show
  // come out as zero: typed 00:45:15 is stored as 00:45:00 without seconds, and as 00:00:00 with
  // hours only.
  struct Case {
    const char* name;
    bool use24Before;
    F format;
    bool use24;
    const char* shown;
    int hour, minute, second;
  } const cases[] = {
      {"fewer parts, 12-hour", false, F::tfHourMin, false, "12:45 AM", 0, 45, 0},
      {"to 24-hour", false, F::tfHourMinSec, true, "00:45:15", 0, 45, 15},
      {"to 12-hour", true, F::tfHourMinSec, false, "12:45:15 AM", 0, 45, 15},
      {"hours only, 12-hour", false, F::tfHour, false, "12 AM", 0, 0, 0},
  };
  const rtl::TDateTime march5 = rtl::EncodeDate(2026, 3, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTimeEdit* edit = PlaceTime();
    edit->Properties()->SetUse24HourFormat(c.use24Before);
    edit->SetEditValue(rtl::VarFromDateTime(march5 + rtl::EncodeTime(0, 30, 15, 0)));
    Focus(edit);
    edit->SetSelection(3, 1);
    win::headless::TypeText(u"45");
    Process();
    // Confirms that the typed minutes are in the text before the format changes; without that the
    // rest of the row would prove nothing.
    ASSERT_EQ(Shown(edit), c.use24Before ? "00:45:15" : "12:45:15 AM");
    edit->Properties()->SetTimeFormat(c.format);
    edit->Properties()->SetUse24HourFormat(c.use24);
    Process();
    EXPECT_EQ(Shown(edit), c.shown);
    Key(win::VK_RETURN);
    EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), march5 + rtl::EncodeTime(c.hour, c.minute, c.second, 0));
    edit->Free();
    Process();
  }
}

TEST_F(TimeEditTest, UnreadableTextBecomesMidnightAndValidationSaysWhy) {
  TcxTimeEdit* edit = PlaceTime();
  Variant value;
  edit->PrepareEditValue(Variant(u"99:99:99"), value, true);
  EXPECT_DOUBLE_EQ(value.AsDouble(), 0);
  Variant display(u"x");
  EXPECT_FALSE(edit->Properties()->IsDisplayValueValid(display, true));
  // An incomplete time is accepted and rewritten in place, with padded digits and zero for the
  // absent seconds.
  display = Variant(u"7:5");
  EXPECT_TRUE(edit->Properties()->IsDisplayValueValid(display, true));
  EXPECT_EQ(timeU8(display.AsString()), "07:05:00");
  String error;
  bool failed = false;
  edit->Properties()->ValidateDisplayValue(display, error, failed, edit);
  EXPECT_EQ(timeU8(error), "Could not convert to time");
  // Class info is compared by address, so this demands exactly TcxTimeEdit and not a class derived
  // from it.
  EXPECT_TRUE(TcxFilterTimeEditHelper::Instance()->GetFilterEditClass().Info == &TcxTimeEdit::classInfo());
}

}  // namespace
}  // namespace editors_ext::testing
