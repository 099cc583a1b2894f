// The date editor: derived settings, text to date and back for each input
// kind in pt-BR and en-US, what an unreadable text becomes, the time kept
// aside by date-only values (also before 30 December 1899), bounds, the
// dropped-down calendar with its keys and its commit, the filter helper and
// the default editor of date data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using rtl::TDateTime;
using IK = TcxInputKind;
using DB = TDateButton;

std::string U8(const String& s) { return rtl::StringToUtf8(s); }
// Whole days counted from 30 December 1899, which is 0; earlier days are negative.
TDateTime Day(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }
// A fraction of a day, so 6:00 is 0.25. It is added to a day from 1899-12-30 on and subtracted
// from an earlier one.
TDateTime At(int h, int n) { return rtl::EncodeTime(h, n, 0, 0); }

// Fixture that runs each test under a chosen locale, pt-BR unless the test switches. Thread locale
// and format settings outlive a test, so both are saved when the fixture is constructed, before
// SetUp changes them, and restored in TearDown.
class DateEditTest : public ExtControlTest {
 protected:
  // The base set-up is not missing here: UseLocale runs it as its last step, once the locale is in
  // place.
  void SetUp() override { UseLocale(rtl::LOCALE_PT_BR); }
  // The controls go first, while the formats they use still exist. The formats unit is then
  // stopped so that its masks for this test's locale are not carried over, and the saved locale
  // and settings come back last.
  void TearDown() override {
    ExtControlTest::TearDown();
    core::cxFormatsUnitStop();
    rtl::SetThreadLocale(savedLocale_);
    rtl::SetFormatSettings(savedSettings_);
  }
  // The locale is taken before the units start, so the format controller
  // builds its masks from it.
  void UseLocale(rtl::LCID ALocale) {
    rtl::SetThreadLocale(ALocale);
    rtl::SetFormatSettings(rtl::TFormatSettings::Create(ALocale));
    // A format controller that is already running would keep the masks of the former locale, so it
    // is stopped before the base starts things again. To switch in the middle of a test, call
    // ExtControlTest::TearDown first.
    core::cxFormatsUnitStop();
    ExtControlTest::SetUp();
  }
  // The default here is ikMask, whereas untouched properties of a date-only editor derive
  // ikRegExpr; a test that needs the expression has to ask for it.
  TcxDateEdit* PlaceDate(IK AKind = IK::ikMask) {
    auto* edit = Place<TcxDateEdit>(10, 10, 120, 21);
    edit->Properties()->SetInputKind(AKind);
    return edit;
  }
  static std::string Shown(TcxDateEdit* edit) { return U8(edit->Text()); }
  // Types a text into the focused editor as the user would and leaves it
  // through validation.
  bool TypeAndValidate(TcxDateEdit* edit, const String& AText) {
    Focus(edit);
    // The whole text is selected so that the first character typed replaces what the editor
    // showed.
    edit->SelectAll();
    // Each character goes out alone with no key code, so a mask or expression judges it just as it
    // does single keystrokes.
    for (rtl::Char c : AText) Key(0, String(1, c));
    return edit->ValidateEdit();
  }

  // Initialised with the fixture object, which is the last moment the settings from outside the
  // test can be read.
  rtl::LCID savedLocale_ = rtl::GetThreadLocale();
  rtl::TFormatSettings savedSettings_ = rtl::FormatSettings();
};

// ---- settings ------------------------------------------------------------------------------------

TEST_F(DateEditTest, DerivedButtonsAndInputKindFollowKindAndView) {
  Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
  // Nothing has been assigned yet, so these values are worked out from the kind and the view on
  // each read.
  EXPECT_EQ(p->InputKind(), IK::ikRegExpr);
  EXPECT_EQ(p->DateButtons(), TDateButtons{DB::btnClear});
  EXPECT_EQ(p->MaskKind(), editors::TcxEditMaskKind::emkRegExprEx);
  EXPECT_EQ(p->EditMask(), core::cxFormatController()->RegExprDateEditMask());
  p->SetView(TcxCalendarView::cavClassic);
  EXPECT_EQ(p->DateButtons(), (TDateButtons{DB::btnClear, DB::btnToday}));
  // One change of kind moves all the derived values: the input kind goes from the expression to
  // the mask, Today gives way to Now, and the edit mask becomes the one with the time.
  p->SetKind(TcxCalendarKind::ckDateTime);
  EXPECT_EQ(p->InputKind(), IK::ikMask);
  EXPECT_EQ(p->DateButtons(), (TDateButtons{DB::btnClear, DB::btnNow}));
  EXPECT_EQ(p->MaskKind(), editors::TcxEditMaskKind::emkStandard);
  EXPECT_EQ(p->EditMask(), core::cxFormatController()->StandardDateTimeEditMask());
  // Assigned values stay whatever the kind says, and only they are stored.
  EXPECT_FALSE(p->InputKindStored());
  p->SetInputKind(IK::ikStandard);
  p->SetDateButtons({DB::btnOk});
  // Back to the kind that would derive ikRegExpr and the Clear and Today buttons; the assigned
  // ikStandard and btnOk must survive it.
  p->SetKind(TcxCalendarKind::ckDate);
  EXPECT_EQ(p->InputKind(), IK::ikStandard);
  EXPECT_EQ(p->EditMask(), u"");
  EXPECT_EQ(p->DateButtons(), TDateButtons{DB::btnOk});
  EXPECT_TRUE(p->InputKindStored());
  EXPECT_TRUE(p->DateButtonsStored());
  // An edit format wins over the assigned kind.
  p->SetEditFormat(u"dd-mm-yyyy");
  // ikStandard is still the assigned value here, but the getter answers with the kind that the
  // edit format calls for.
  EXPECT_EQ(p->InputKind(), IK::ikRegExpr);
  EXPECT_EQ(p->MaskKind(), editors::TcxEditMaskKind::emkRegExprEx);
  // A copy takes the assigned flags with the values.
  Owned<TcxDateEditProperties> q(rtl::Create<TcxDateEditProperties>(nullptr));
  q->Assign(p.get());
  EXPECT_EQ(q->DateButtons(), TDateButtons{DB::btnOk});
  EXPECT_TRUE(q->InputKindStored());
  // Dropping the assigned flags hands the values back to derivation, so the input kind no longer
  // counts as stored.
  q->AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(q->InputKindStored());
}

TEST_F(DateEditTest, TheMaskedEditorsOfTheFilterBarUseDayMonthYear) {
  TcxDateEdit* edit = PlaceDate(IK::ikMask);
  edit->Properties()->SetShowTime(false);
  // The parts after the semicolons are the mask's options. The last one is the blank character, a
  // space, which is why an emptied masked editor shows spaces between its slashes.
  EXPECT_EQ(U8(edit->Properties()->EditMask()), "!99/99/9999;1; ");
  edit->SetDate(Day(2026, 6, 15) + At(14, 30));
  EXPECT_EQ(Shown(edit), "15/06/2026");
  Focus(edit);
  EXPECT_EQ(Shown(edit), "15/06/2026");
  EXPECT_EQ(edit->Date(), Day(2026, 6, 15) + At(14, 30)) << "the time is kept, not shown";
}

// The last field is the answer of IsValueBoundsDefined, which is not both flags together: a single
// bound is enough to make it true.
struct BoundCase {
  const char* name;
  double minDate, maxDate;
  bool minDefined, maxDefined, both;
};

TEST_F(DateEditTest, ADateBoundCountsWhenNotZero) {
  // Zero stands for no bound, so a negative date still counts as one. When both are set they count
  // only with the minimum below the maximum: 100 and 100, or 200 and 100, leave neither bound
  // defined.
  const BoundCase cases[] = {
      {"none", 0, 0, false, false, false},
      {"max only", 0, 100, false, true, true},
      {"min only", 100, 0, true, false, true},
      {"both in order", 100, 200, true, true, true},
      {"both equal", 100, 100, false, false, false},
      {"both reversed", 200, 100, false, false, false},
      {"negative min", -500, 0, true, false, true},
  };
  for (const BoundCase& c : cases) {
    Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
    p->SetMinDate(c.minDate);
    p->SetMaxDate(c.maxDate);
    EXPECT_EQ(p->IsValueBoundDefined(editors::TcxEditValueBound::evbMin), c.minDefined) << c.name;
    EXPECT_EQ(p->IsValueBoundDefined(editors::TcxEditValueBound::evbMax), c.maxDefined) << c.name;
    EXPECT_EQ(p->IsValueBoundsDefined(), c.both) << c.name;
  }
  TcxDateEdit* edit = PlaceDate();
  edit->Properties()->SetMinDate(Day(2026, 1, 1));
  edit->Properties()->SetMaxDate(Day(2026, 12, 31));
  edit->SetDate(Day(2025, 5, 5));
  // SetDate is followed by an explicit check, which moves a date outside the range to the nearer
  // bound: 5 May 2025 goes up to 1 January 2026.
  edit->CheckEditorValueBounds();
  EXPECT_EQ(edit->Date(), Day(2026, 1, 1));
  edit->SetDate(Day(2027, 5, 5));
  edit->CheckEditorValueBounds();
  EXPECT_EQ(edit->Date(), Day(2026, 12, 31));
  // NullDate must be passed over by the check; taken as a number, it would be pulled onto one of
  // the bounds and an empty editor would fill itself.
  edit->Clear();
  edit->CheckEditorValueBounds();
  EXPECT_EQ(edit->Date(), core::NullDate) << "an empty editor stays empty";
}

// ---- text and date -----------------------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  rtl::LCID locale;
  IK kind;
  const char16_t* typed;
  TDateTime date;
  // The text right after validation, while the editor still has the focus. It can differ from the
  // one shown after leaving: the en-US mask needs two digits for each part, 03/05/2026, where the
  // display gives 3/5/2026.
  const char* focusedText;
  const char* shownText;
};

TEST_F(DateEditTest, TypedTextBecomesTheDateAndComesBackPerInputKindAndLocale) {
  // The masks supply the slashes, so their cases type digits alone, in the order of the locale:
  // 05032026 in pt-BR and 03052026 in en-US are both 5 March 2026.
  const RoundTripCase cases[] = {
      {"pt-BR mask", rtl::LOCALE_PT_BR, IK::ikMask, u"05032026", Day(2026, 3, 5), "05/03/2026", "05/03/2026"},
      {"pt-BR regex", rtl::LOCALE_PT_BR, IK::ikRegExpr, u"5/3/2026", Day(2026, 3, 5), "05/03/2026", "05/03/2026"},
      {"pt-BR free", rtl::LOCALE_PT_BR, IK::ikStandard, u"5/3/2026", Day(2026, 3, 5), "05/03/2026", "05/03/2026"},
      {"pt-BR mask before 1899", rtl::LOCALE_PT_BR, IK::ikMask, u"01011800", Day(1800, 1, 1), "01/01/1800",
       "01/01/1800"},
      {"en-US regex", rtl::LOCALE_EN_US, IK::ikRegExpr, u"3/5/2026", Day(2026, 3, 5), "3/5/2026", "3/5/2026"},
      {"en-US free", rtl::LOCALE_EN_US, IK::ikStandard, u"3/5/2026", Day(2026, 3, 5), "3/5/2026", "3/5/2026"},
      {"en-US mask", rtl::LOCALE_EN_US, IK::ikMask, u"03052026", Day(2026, 3, 5), "03/05/2026", "3/5/2026"},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp has already run once, so the base is torn down before UseLocale sets it up again for
    // this case. The call names the base because the fixture's own TearDown would also restore the
    // outer locale.
    ExtControlTest::TearDown();
    UseLocale(c.locale);
    TcxDateEdit* edit = PlaceDate(c.kind);
    edit->Properties()->SetShowTime(false);
    EXPECT_TRUE(TypeAndValidate(edit, c.typed)) << U8(edit->ValidationErrorText());
    EXPECT_EQ(edit->Date(), c.date);
    EXPECT_EQ(Shown(edit), c.focusedText);
    auto* other = Place<TcxDateEdit>(10, 40, 120, 21);
    // Focus has to move to another control, since the editor changes to its display text on losing
    // it.
    Focus(other);
    // Stops the test if the focus did not move, as the next check would then compare the wrong one
    // of the two texts.
    ASSERT_FALSE(edit->Focused());
    EXPECT_EQ(Shown(edit), c.shownText);
    other->Free();
    edit->Free();
  }
}

struct OnErrorCase {
  const char* name;
  TDateOnError onError;
  bool valid;
  bool today;
  // Null means the text is not compared: what the today case shows depends on the day of the run.
  const char* shown;
};

TEST_F(DateEditTest, AnUnreadableTextFollowsDateOnError) {
  const OnErrorCase cases[] = {
      {"no change", TDateOnError::deNoChange, false, false, "31/02/20x"},
      {"today", TDateOnError::deToday, true, true, nullptr},
      {"null", TDateOnError::deNull, true, false, ""},
  };
  for (const OnErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ikStandard has no edit mask, so the letter and the impossible day can be typed in full and
    // reach validation.
    TcxDateEdit* edit = PlaceDate(IK::ikStandard);
    // With the options emptied, the failure is read from the result of ValidateEdit and from
    // ValidationErrorText.
    edit->Properties()->SetValidationOptions({});
    edit->Properties()->SetDateOnError(c.onError);
    edit->SetDate(Day(2026, 3, 5) + At(14, 30));
    EXPECT_EQ(TypeAndValidate(edit, u"31/02/20x"), c.valid);
    if (!c.valid) {
      EXPECT_EQ(U8(edit->ValidationErrorText()), "Invalid Date");
      EXPECT_EQ(edit->Date(), Day(2026, 3, 5) + At(14, 30)) << "the value stays";
    }
    if (c.today) { EXPECT_EQ(rtl::DateOf(edit->Date()), rtl::Date()); }
    // The time comes from the value set before typing: the unreadable text is replaced by today's
    // day and the saved 14:30 is put back on it.
    if (c.today) { EXPECT_EQ(core::dxTimeOf(edit->Date()), At(14, 30)) << "a date-only today keeps the time"; }
    if (c.shown) { EXPECT_EQ(Shown(edit), c.shown); }
    if (c.onError == TDateOnError::deNull) { EXPECT_EQ(edit->Date(), core::NullDate); }
    edit->Free();
  }
}

// A pasted date the expression refuses (day 32) is refused whole with the
// beep: the text stays as it was, no other date is made of its parts.
TEST_F(DateEditTest, APastedImpossibleDateIsRefusedWhole) {
  // The expression works on single characters, so a paste could lose just the one it refuses:
  // without the 2, the text would read 3/01/2020, a valid but different date.
  TcxDateEdit* edit = PlaceDate(IK::ikRegExpr);
  edit->Properties()->SetBeepOnError(true);
  edit->SetDate(Day(2026, 3, 5));
  Focus(edit);
  edit->SelectAll();
  testing_support::SetClipboardText(u"32/01/2020");
  const String before = edit->Text();
  const int beeps = win::headless::BeepCount();
  win::headless::KeyDown(win::VK_CONTROL);
  Key('V');
  win::headless::KeyUp(win::VK_CONTROL);
  EXPECT_EQ(U8(edit->Text()), U8(before));
  EXPECT_GT(win::headless::BeepCount(), beeps);
  // The old text is still complete, so validation passes and gives back the old date.
  EXPECT_TRUE(edit->ValidateEdit());
  EXPECT_EQ(edit->Date(), Day(2026, 3, 5));
  // A whole date pastes.
  edit->SelectAll();
  testing_support::SetClipboardText(u"31/01/2020");
  win::headless::KeyDown(win::VK_CONTROL);
  Key('V');
  win::headless::KeyUp(win::VK_CONTROL);
  EXPECT_TRUE(edit->ValidateEdit());
  EXPECT_EQ(edit->Date(), Day(2020, 1, 31));
}

// A number past the last date (day 2958466) is no date: it shows as none,
// also when the editor gets the focus, and nothing raises.
TEST_F(DateEditTest, ANumberPastTheLastDateShowsAsNoDate) {
  // Collects exceptions that reach the application's handler while messages are processed; those
  // would not surface in the test by themselves.
  struct ErrorLog {
    void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(U8(e->Message())); }
    std::vector<std::string> messages;
  } errors;
  ui::Application->SetOnException(ui::TExceptionEvent::bind<&ErrorLog::Add>(&errors));
  // The log is a local object, so the handler bound to it must be gone before the test returns,
  // also when it returns early.
  rtl::ScopeExit restore([] { ui::Application->SetOnException(nullptr); });
  Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
  // The first is the day after 31 December 9999, the second lies before the year 1, and the third
  // is too large for an integer day number.
  for (double day : {2958466.0, -700000.0, 1e300}) {
    Variant shown;
    EXPECT_NO_THROW(p->PrepareDisplayValue(Variant(day), shown, false)) << day;
    EXPECT_EQ(U8(rtl::VarToStr(shown)), "") << day;
  }
  TcxDateEdit* edit = PlaceDate(IK::ikRegExpr);
  edit->SetEditValue(Variant(2958466.0));
  Process();
  // Focus is taken by a real click, given in screen coordinates, so the text is prepared again on
  // the way a user would cause it.
  const TPoint centre = edit->ClientToScreen(TPoint{20, 10});
  win::headless::Click(centre.x, centre.y);
  Process();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(Shown(edit), "");
  // The message after the macro is evaluated on failure alone, when the list has an entry, so
  // front() is not called on an empty one.
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

// The shown text follows a format of the properties' own as soon as it is
// given, and the locale's again once it is taken away.
TEST_F(DateEditTest, AFormatOfTheirOwnIsShownFromTheNextText) {
  Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
  const TDateTime day = Day(2026, 6, 22);
  // The flag chooses the format: unfocused text follows the display format, focused text the edit
  // format.
  auto shown = [&](bool AFocused) {
    Variant text;
    p->PrepareDisplayValue(Variant(day), text, AFocused);
    return U8(rtl::VarToStr(text));
  };
  const std::string plain = shown(false);
  EXPECT_EQ(plain, "22/06/2026");
  p->SetDisplayFormat(u"yyyy-mm-dd");
  EXPECT_EQ(shown(false), "2026-06-22");
  p->SetEditFormat(u"dd.mm.yy");
  EXPECT_EQ(shown(true), "22.06.26");
  p->SetDisplayFormat(u"");
  p->SetEditFormat(u"");
  EXPECT_EQ(shown(false), plain);
}

// A grid spells a date column's cells with one speller made for the
// column: each text is the one the editor's own conversion draws, for
// every kind of value and the settings that change the text.
TEST_F(DateEditTest, ASpellerForManyCellsDrawsTheEditorsOwnTexts) {
  struct Settings {
    const char* name;
    TcxCalendarKind kind;
    bool showTime;
    bool useNullString;
  };
  const Settings settings[] = {
      {"date", TcxCalendarKind::ckDate, false, false},
      {"date and time", TcxCalendarKind::ckDateTime, false, false},
      {"date showing time", TcxCalendarKind::ckDate, true, false},
      {"null string", TcxCalendarKind::ckDate, false, true},
  };
  // Covers null, unassigned, dates with and without time, plain numbers, a day past the last date
  // and NaN. The 1850 value is worth a look: half an hour added to a negative day number lands on
  // 1 February at 23:30, because time counts backwards there.
  const Variant values[] = {
      rtl::Null(),
      Variant(),
      rtl::VarFromDateTime(Day(2026, 6, 22)),
      rtl::VarFromDateTime(Day(2026, 6, 22) + At(14, 5)),
      rtl::VarFromDateTime(Day(1850, 1, 31) + At(0, 30)),
      rtl::VarFromDateTime(core::NullDate),
      Variant(46000.25),
      Variant(45000),
      Variant(2958466.0),
      Variant(std::nan("")),
  };
  editors::TcxEditStyle style(nullptr, false);
  for (const Settings& s : settings) {
    Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
    p->SetKind(s.kind);
    p->SetShowTime(s.showTime);
    p->SetUseNullString(s.useNullString);
    p->SetNullstring(u"(vazio)");
    // CreateViewData hands over a new object that the caller has to delete, hence the owning
    // pointer around the cast.
    std::unique_ptr<editors::TcxCustomTextEditViewData> data(
        static_cast<editors::TcxCustomTextEditViewData*>(p->CreateViewData(&style, true)));
    std::unique_ptr<editors::TcxDrawTextSpeller> speller = data->MakeDrawTextSpeller();
    ASSERT_TRUE(speller) << s.name;
    // The same string is reused for every value and starts with leftovers, so a speller that skips
    // writing for an empty cell would repeat the text of the cell before.
    String text = u"left from the cell before";
    for (const Variant& value : values) {
      // True means the speller has dealt with the value itself. False, as for a text below, leaves
      // the cell to the editor's conversion.
      ASSERT_TRUE(speller->Spell(value, text)) << s.name << " " << U8(rtl::VarToStr(value));
      EXPECT_EQ(U8(text), U8(data->EditValueToDrawText(value))) << s.name << " " << U8(rtl::VarToStr(value));
    }
    // A text is read back into a date first: the editor's conversion spells it.
    EXPECT_FALSE(speller->Spell(Variant(String(u"22/06/2026")), text)) << s.name;
  }
  // Settings that change the text of any value leave each to the editor.
  Owned<TcxDateEditProperties> formatted(rtl::Create<TcxDateEditProperties>(nullptr));
  formatted->SetDisplayFormat(u"yyyy-mm-dd");
  std::unique_ptr<editors::TcxCustomTextEditViewData> data(
      static_cast<editors::TcxCustomTextEditViewData*>(formatted->CreateViewData(&style, true)));
  // No speller at all is the answer here, so a caller must test the pointer and fall back to the
  // editor's conversion for the whole column.
  EXPECT_FALSE(data->MakeDrawTextSpeller());
}

TEST_F(DateEditTest, ConversionOfValuesThatAreNoDatesFails) {
  Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
  Variant shown;
  // Preparing a display text raises for a value that cannot be a date, while null and NullDate are
  // accepted and give an empty text.
  EXPECT_THROW(p->PrepareDisplayValue(Variant(u"no date"), shown, false), rtl::EConvertError);
  EXPECT_THROW(p->PrepareDisplayValue(Variant::FromError(0), shown, false), rtl::EConvertError);
  p->PrepareDisplayValue(rtl::Null(), shown, false);
  EXPECT_EQ(U8(rtl::VarToStr(shown)), "");
  p->PrepareDisplayValue(Variant(core::NullDate), shown, false);
  EXPECT_EQ(U8(rtl::VarToStr(shown)), "");
  Variant v(u"no date");
  // The validity check answers false for the same text that made the conversion raise. A date in
  // the locale's order passes.
  EXPECT_FALSE(p->IsEditValueValid(v, false));
  v = Variant(u"05/03/2026");
  EXPECT_TRUE(p->IsEditValueValid(v, false));
  EXPECT_TRUE(p->IsEditValueEmpty(Variant(core::NullDate)));
  // Zero is 30 December 1899, a date like any other; emptiness is marked by NullDate and not by 0.
  EXPECT_FALSE(p->IsEditValueEmpty(Variant(0.0)));
}

// ---- the saved time --------------------------------------------------------------------------------

struct SavedTimeCase {
  const char* name;
  TDateTime value;  // held before typing
  // A plain fraction of a day whichever side of 1899 the value lies on: the day -1 with 6:00 is
  // -1.25, and its saved time is 0.25.
  TDateTime savedTime;
  const char16_t* typed;
  TDateTime expected;
};

// The time is taken off the old value and joined to the typed day with the sign that day needs. So
// 6:00 subtracted from a day in 1800 is added to one in 2026, and the other way round. Typing
// 30/12/1899 gives day 0, which counts forwards: 0 plus 0.25.
TEST_F(DateEditTest, ADateOnlyValueKeepsItsTimeAcrossTypedDatesAlsoBefore1899) {
  // Before 30 December 1899 the time counts backwards from the day.
  const SavedTimeCase cases[] = {
      {"after", Day(2026, 3, 5) + At(14, 30), At(14, 30), u"06032026", Day(2026, 3, 6) + At(14, 30)},
      {"before to before", Day(1800, 3, 5) - At(14, 30), At(14, 30), u"06031800", Day(1800, 3, 6) - At(14, 30)},
      {"before to after", Day(1800, 3, 5) - At(6, 0), At(6, 0), u"06032026", Day(2026, 3, 6) + At(6, 0)},
      {"after to before", Day(2026, 3, 5) + At(6, 0), At(6, 0), u"06031800", Day(1800, 3, 6) - At(6, 0)},
      {"day zero", Day(1899, 12, 29) - At(6, 0), At(6, 0), u"30121899", At(6, 0)},
  };
  for (const SavedTimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TcxDateEdit* edit = PlaceDate(IK::ikMask);
    edit->Properties()->SetShowTime(false);
    edit->SetDate(c.value);
    // The time is set aside as soon as the value is assigned, before any typing, so the typed date
    // has something to pick up.
    EXPECT_DOUBLE_EQ(edit->SavedTime(), c.savedTime);
    EXPECT_TRUE(TypeAndValidate(edit, c.typed)) << U8(edit->ValidationErrorText());
    EXPECT_DOUBLE_EQ(edit->Date(), c.expected);
    edit->Free();
  }
}

TEST_F(DateEditTest, SaveTimeOffDropsTheTimeAndClearingKeepsTheSavedTime) {
  TcxDateEdit* edit = PlaceDate(IK::ikMask);
  edit->Properties()->SetShowTime(false);
  edit->SetDate(Day(2026, 3, 5) + At(14, 30));
  // Emptied with SaveTime on: the saved time alone is left.
  Focus(edit);
  edit->SetText(String());
  EXPECT_TRUE(edit->ValidateEdit());
  // The result is day 0 with a time, about 0.604, so the emptied editor does not hold NullDate
  // here.
  EXPECT_DOUBLE_EQ(edit->Date(), At(14, 30));
  // A whole day set through Date takes the saved time back; stored as the
  // edit value it is whole days and empties to nothing.
  edit->SetDate(Day(2026, 3, 5));
  EXPECT_DOUBLE_EQ(edit->Date(), Day(2026, 3, 5) + At(14, 30));
  edit->SetEditValue(rtl::VarFromDateTime(Day(2026, 3, 5)));
  // SetEditValue takes the time from the value it is given, midnight here, and so replaces the
  // saved one. SetDate with the same whole day had brought 14:30 back.
  EXPECT_EQ(edit->SavedTime(), 0);
  Focus(edit);
  edit->SetText(String());
  EXPECT_TRUE(edit->ValidateEdit());
  // With a saved time of zero nothing is left to keep, so the emptied text becomes a real null,
  // both as Date and as the edit value.
  EXPECT_EQ(edit->Date(), core::NullDate);
  EXPECT_TRUE(rtl::VarIsNull(edit->EditValue()));
  // Without SaveTime a typed date is whole days.
  edit->Properties()->SetSaveTime(false);
  // The value still arrives with 14:30, so the whole day read at the end shows that typing dropped
  // the time.
  edit->SetDate(Day(2026, 3, 5) + At(14, 30));
  EXPECT_TRUE(TypeAndValidate(edit, u"07032026"));
  EXPECT_EQ(edit->Date(), Day(2026, 3, 7));
}

// ---- the popup ----------------------------------------------------------------------------------------

class DatePopupTest : public DateEditTest {
 protected:
  // Opens the calendar the way most popup tests need it. The view and the other settings are given
  // before DropDown, and animation is off so that the popup is fully there after one Process.
  TcxDateEdit* DroppedDown(TDateTime AValue) {
    TcxDateEdit* edit = PlaceDate(IK::ikMask);
    edit->Properties()->SetShowTime(false);
    edit->Properties()->SetView(TcxCalendarView::cavClassic);
    edit->Properties()->SetAnimation(false);
    edit->SetDate(AValue);
    Focus(edit);
    edit->DropDown();
    Process();
    // An EXPECT, because the fatal ASSERT macros need a function that returns nothing and this one
    // returns the editor.
    EXPECT_TRUE(edit->DroppedDown());
    return edit;
  }
  // The day's cell of the calendar's month table.
  static TcxCalendarDateCellViewInfo* DayCell(TcxDateEdit* edit, TDateTime ADay) {
    TcxCalendarDateTableViewInfo* t = edit->Calendar()->ViewInfo()->DateViewInfo()->MonthTable();
    for (int i = 0; i < t->CellCount(); ++i)
      if (t->Cell(i)->Value() == ADay) return t->Cell(i);
    // Null means that the page on show has no cell for the day; callers check it before they use
    // the cell.
    return nullptr;
  }
  // The cell is looked up again for each click, since its place depends on the month shown. Its
  // bounds are used as coordinates within the calendar, and the click goes to the middle.
  void ClickDay(TcxDateEdit* edit, TDateTime ADay) {
    TcxCalendarDateCellViewInfo* cell = DayCell(edit, ADay);
    ASSERT_NE(cell, nullptr);
    const TRect r = cell->Bounds();
    Click(edit->Calendar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

 public:
  int changes_ = 0;
  // Public because the tests are derived classes that name it as &DatePopupTest::Changed; through
  // the base's name a protected member could not be bound from there.
  void Changed(rtl::TObject*) { ++changes_; }
};

TEST_F(DatePopupTest, TheCalendarOpensOnTheValueWithTheEditorsSettings) {
  TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5) + At(14, 30));
  TcxPopupCalendar* c = edit->Calendar();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Visible());
  EXPECT_EQ(c->Parent(), edit->PopupWindow());
  // The calendar selects whole days, while DateDropDown keeps the value as it was on opening, with
  // its time.
  EXPECT_EQ(c->SelectDate(), Day(2026, 3, 5));
  EXPECT_EQ(c->FirstDate(), Day(2026, 3, 1));
  EXPECT_EQ(edit->DateDropDown(), Day(2026, 3, 5) + At(14, 30));
  EXPECT_EQ(c->CalendarButtons(), (TDateButtons{DB::btnClear, DB::btnToday}));
  // The editor has no bounds of its own, so the calendar gets the full range of dates, the upper
  // end cut to a whole day.
  EXPECT_EQ(c->MaxDate(), rtl::DateOf(rtl::MaxDateTime));
  EXPECT_EQ(c->MinDate(), rtl::MinDateTime);
  EXPECT_EQ(U8(c->ViewInfo()->GetMonthDateHeaderText()), "março");
}

TEST_F(DatePopupTest, PickingADayKeepsTheTimeUnlessSaveTimeIsOff) {
  for (bool saveTime : {true, false}) {
    SCOPED_TRACE(saveTime ? "SaveTime" : "no SaveTime");
    TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5) + At(14, 30));
    // Set while the calendar is already open, so the option has to be read when the day is picked
    // and not when the popup opens.
    edit->Properties()->SetSaveTime(saveTime);
    ClickDay(edit, Day(2026, 3, 18));
    Process();
    EXPECT_FALSE(edit->DroppedDown());
    // For 18 March the result is that day at 14:30 with SaveTime and at midnight without it,
    // although the shown text is the same.
    EXPECT_DOUBLE_EQ(edit->Date(), Day(2026, 3, 18) + (saveTime ? At(14, 30) : 0));
    EXPECT_EQ(Shown(edit), "18/03/2026");
    EXPECT_TRUE(edit->ModifiedAfterEnter());
    edit->Free();
  }
}

TEST_F(DatePopupTest, PickingTheShownDayChangesNothing) {
  TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5) + At(14, 30));
  // Both events lead to one counter, so a single zero at the end proves that neither was raised.
  edit->Properties()->OnEditValueChanged = rtl::TNotifyEvent::bind<&DatePopupTest::Changed>(this);
  edit->Properties()->OnChange = rtl::TNotifyEvent::bind<&DatePopupTest::Changed>(this);
  ClickDay(edit, Day(2026, 3, 5));
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(changes_, 0);
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  EXPECT_DOUBLE_EQ(edit->Date(), Day(2026, 3, 5) + At(14, 30));
}

struct PopupKeyCase {
  const char* name;
  win::UINT key;
  bool alt;
};

TEST_F(DatePopupTest, CloseKeysLeaveTheValue) {
  const PopupKeyCase cases[] = {
      {"Esc", win::VK_ESCAPE, false}, {"Alt+Up", win::VK_UP, true}, {"Alt+Down", win::VK_DOWN, true},
      {"F4", win::VK_F4, false}};
  for (const PopupKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5));
    // Move the selection first: closing must not commit it.
    Key(win::VK_RIGHT);
    // The move shows in the calendar alone; the editor holds 5 March until something commits the
    // selection.
    EXPECT_EQ(edit->Calendar()->SelectDate(), Day(2026, 3, 6));
    // VK_MENU is the Alt key. It must be down while the arrow arrives, for the arrow alone would
    // move the selection instead of closing.
    if (c.alt) win::headless::KeyDown(win::VK_MENU);
    Key(c.key);
    if (c.alt) win::headless::KeyUp(win::VK_MENU);
    Process();
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Date(), Day(2026, 3, 5));
    EXPECT_EQ(Shown(edit), "05/03/2026");
    edit->Free();
  }
}

TEST_F(DatePopupTest, EnterCommitsAndTheClearButtonEmpties) {
  TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5));
  // Down moves the selection by a week, from the 5th to the 12th, and Enter then commits it.
  Key(win::VK_DOWN);
  Key(win::VK_RETURN);
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Date(), Day(2026, 3, 12));
  edit->DropDown();
  Process();
  // Fetched after the calendar has been opened again, so that the buttons belong to the view now
  // on screen.
  TcxCalendarButtonsViewInfo* b = edit->Calendar()->ViewInfo()->ButtonsViewInfo();
  edit->Calendar()->ButtonClick(b->Button(DB::btnClear)->Button());
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Date(), core::NullDate);
  EXPECT_EQ(Shown(edit), "  /  /    ") << "the mask's empty text";
}

TEST_F(DatePopupTest, OnlyValidDatesOpenOnTheNearestBound) {
  TcxDateEdit* edit = PlaceDate(IK::ikMask);
  edit->Properties()->SetShowOnlyValidDates(true);
  edit->Properties()->SetMinDate(Day(2026, 1, 10));
  edit->Properties()->SetMaxDate(Day(2026, 2, 10));
  // 1 May lies past the maximum, so the calendar has to open on 10 February, the bound nearest to
  // it.
  edit->SetDate(Day(2026, 5, 1));
  Focus(edit);
  edit->DropDown();
  Process();
  EXPECT_EQ(edit->Calendar()->SelectDate(), Day(2026, 2, 10));
  // With this option on, the editor's own minimum reaches the calendar in place of the earliest
  // possible date.
  EXPECT_EQ(edit->Calendar()->MinDate(), Day(2026, 1, 10));
}

// A date the calendar has no page for (before the year 100, after 9999, no
// number at all), as a dataset may hold, opens the calendar on today's
// month; stepping works from there and Esc leaves the value as it was.
TEST_F(DatePopupTest, ADateTheCalendarCannotShowOpensItOnToday) {
  // In order: the first day of the year 1, the day before it, the last day of the year 99, the day
  // after 9999 ends, a number far beyond that, and NaN.
  const TDateTime cases[] = {Day(1, 1, 1), Day(1, 1, 1) - 1, Day(99, 12, 31), Day(9999, 12, 31) + 1, 3e6,
                             std::numeric_limits<double>::quiet_NaN()};
  const TDateTime today = rtl::Date();
  for (const TcxCalendarView view : {TcxCalendarView::cavClassic, TcxCalendarView::cavModern}) {
    for (const TDateTime value : cases) {
      SCOPED_TRACE(::testing::Message() << "view " << int(view) << ", date " << value);
      TcxDateEdit* edit = PlaceDate(IK::ikMask);
      edit->Properties()->SetView(view);
      edit->Properties()->SetAnimation(false);
      edit->SetEditValue(Variant::FromDateTime(value));
      Focus(edit);
      // Taken before the calendar opens, because what these values show is not the point; it must
      // simply be the same after Esc.
      const std::string shown = Shown(edit);
      Key(win::VK_F4);
      ASSERT_TRUE(edit->DroppedDown());
      EXPECT_EQ(edit->Calendar()->FirstDate(), Day(rtl::YearOf(today), rtl::MonthOf(today), 1));
      Key(win::VK_NEXT);
      // Page Down goes one month on. The remainder takes December round to January: 12 % 12 + 1 is
      // 1, while June gives 7.
      EXPECT_EQ(rtl::MonthOf(edit->Calendar()->FirstDate()), rtl::MonthOf(today) % 12 + 1);
      Key(win::VK_ESCAPE);
      EXPECT_FALSE(edit->DroppedDown());
      EXPECT_EQ(Shown(edit), shown);
      edit->Free();
      Process();
    }
  }
}

// An editor freed while its calendar is open takes the calendar and the
// popup with it.
TEST_F(DatePopupTest, AnEditorFreedWithItsCalendarOpen) {
  for (const TcxCalendarView view : {TcxCalendarView::cavClassic, TcxCalendarView::cavModern}) {
    SCOPED_TRACE(int(view));
    TcxDateEdit* edit = PlaceDate(IK::ikMask);
    edit->Properties()->SetView(view);
    edit->SetDate(Day(2024, 2, 29));
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    edit->Free();
    // Whatever Process returns will do: what matters is that messages left for the closed popup
    // run after the editor is gone.
    EXPECT_GE(Process(), 0);
  }
}

// An editor freed by the change of the day picked from its calendar, by a
// click on the day or by Enter: the calendar closes with it and the form
// goes on.
TEST_F(DatePopupTest, AnEditorFreedByTheDayPickedFromItsCalendar) {
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "click" : "Enter");
    TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5));
    // Counts the calls of the handler, which has to run exactly once although it destroys the
    // editor that raised it.
    int runs = 0;
    // Held here too: the editor's own copy goes with it while the handler runs.
    const auto onChange = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
      ++runs;
      // Frees the editor from inside its own change event, so the code that commits the picked day
      // has to return through a control that no longer exists. Clearing the captured pointer lets
      // the test see that this happened.
      edit->Free();
      edit = nullptr;
    });
    edit->Properties()->OnChange = onChange;
    if (byClick) {
      // ClickDay finds the cell and the calendar before it sends the click, so it does not go back
      // to the editor once the handler has freed it.
      ClickDay(edit, Day(2026, 3, 18));
    } else {
      Key(win::VK_DOWN);
      Key(win::VK_RETURN);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(edit, nullptr);
    // The form must be empty again, or the next round would start with a control left over from
    // this one.
    EXPECT_EQ(form()->ControlCount(), 0);
  }
}

TEST_F(DatePopupTest, DroppedDownLooksAsDrawn) {
  constexpr int kSheetWidth = 260, kSheetHeight = 240;
  form()->SetColor(ui::clBtnFace);
  TcxDateEdit* edit = DroppedDown(Day(2026, 3, 5) + At(14, 30));
  TcxPopupCalendar* c = edit->Calendar();
  // What the picture shows: the editor's text, the month and year of the
  // classic headers, the selected day and the two buttons' captions.
  EXPECT_EQ(Shown(edit), "05/03/2026");
  // The cast holds because DroppedDown sets the classic view; another view would need the header
  // type that belongs to it.
  auto* headers = static_cast<TcxCalendarClassicDateHeadersViewInfo*>(
      c->ViewInfo()->DateViewInfo()->Headers());
  EXPECT_EQ(U8(headers->MonthHeader()->TextCell()->Text()), "março");
  EXPECT_EQ(U8(headers->YearHeader()->TextCell()->Text()), "2026");
  TcxCalendarDateCellViewInfo* selected = DayCell(edit, Day(2026, 3, 5));
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(selected->IsSelected());
  EXPECT_EQ(U8(selected->GetText()), "5");
  for (int d : {1, 2, 4, 31}) EXPECT_TRUE(DayCell(edit, Day(2026, 3, d))->IsEnabled()) << d;
  // The month table also has cells for days of the neighbouring month, so finding a cell does not
  // yet mean that its day is enabled.
  EXPECT_FALSE(DayCell(edit, Day(2026, 4, 1))->IsEnabled()) << "the next month's days are greyed";
  TcxCalendarButtonsViewInfo* b = c->ViewInfo()->ButtonsViewInfo();
  // The captions are English under the pt-BR settings, unlike the month name, which follows the
  // locale.
  EXPECT_EQ(U8(b->Button(DB::btnToday)->Caption()), "Today");
  EXPECT_EQ(U8(b->Button(DB::btnClear)->Caption()), "Clear");
  // The popup hangs below the editor, its left edges aligned.
  const ui::TPoint editorBottomLeft = edit->ClientToScreen(ui::TPoint{0, edit->Height()});
  EXPECT_EQ(edit->PopupWindow()->Left(), editorBottomLeft.x);
  EXPECT_EQ(edit->PopupWindow()->Top(), editorBottomLeft.y);
  // The whole screen is taken, because the popup is a window of its own and a picture of the form
  // would miss it. The top left corner is then cut out, so the form must stand there.
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  gdi::ImageBGRA sheet(kSheetWidth, kSheetHeight);
  for (int y = 0; y < kSheetHeight; ++y)
    for (int x = 0; x < kSheetWidth; ++x) sheet.at(x, y) = screen.at(x, y);
  EXPECT_GOLDEN(sheet, "editors_ext", "date_edit_dropped_down");
}

// ---- registration and the filter helper ----------------------------------------------------------------

TEST_F(DateEditTest, RegisteredAsDefaultEditorOfDateDataWithItsFilterHelper) {
  auto* items = editors::GetDefaultEditDataRepositoryItems();
  // Both value types must lead to the date item, and that item must in turn give date properties.
  for (data::TcxValueTypeClass type : {data::TcxDateTimeValueType::Instance(), data::TcxSQLTimeStampValueType::Instance()}) {
    editors::TcxEditRepositoryItem* item = items->GetItem(type);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<TcxEditRepositoryDateItem*>(item), nullptr);
    EXPECT_NE(dynamic_cast<TcxDateEditProperties*>(item->Properties()), nullptr);
  }
  EXPECT_NE(editors::GetRegisteredEditProperties()->FindByClassName(u"TcxDateEditProperties"), nullptr);
  const TcxFilterDateEditHelper* helper = TcxFilterDateEditHelper::Instance();
  using FCO = editors::TcxFilterControlOperator;
  // The last argument asks for the extended set. Comparisons are offered in either case; ranges,
  // lists and relative dates such as yesterday come with the extended one.
  const auto basic = helper->GetSupportedFilterOperators(nullptr, nullptr, false);
  EXPECT_TRUE(basic.contains(FCO::fcoGreaterEqual));
  EXPECT_FALSE(basic.contains(FCO::fcoBetween));
  EXPECT_FALSE(basic.contains(FCO::fcoLike));
  const auto extended = helper->GetSupportedFilterOperators(nullptr, nullptr, true);
  for (FCO op : {FCO::fcoBetween, FCO::fcoNotInList, FCO::fcoYesterday, FCO::fcoLastMonth, FCO::fcoInFuture})
    EXPECT_TRUE(extended.contains(op)) << int(op);
  EXPECT_FALSE(extended.contains(FCO::fcoNotLike));
  Owned<TcxDateEditProperties> p(rtl::Create<TcxDateEditProperties>(nullptr));
  Owned<TcxDateEditProperties> source(rtl::Create<TcxDateEditProperties>(nullptr));
  // Turned off beforehand, so that finding it on at the end shows that the helper set it.
  p->SetSaveTime(false);
  helper->InitializeProperties(p.get(), source.get(), true);
  // The source derives the Clear button alone, so Today is the helper's own addition.
  EXPECT_EQ(p->DateButtons(), (TDateButtons{DB::btnClear, DB::btnToday}));
  EXPECT_EQ(p->DateOnError(), TDateOnError::deNull);
  EXPECT_EQ(p->InputKind(), IK::ikRegExpr);
  EXPECT_TRUE(p->SaveTime());
}

// A date-and-time editor's calendar carries the time part: its editor opens
// on the value's time, and a time changed there comes back with the day on OK.
TEST_F(DatePopupTest, ADateAndTimeCalendarEditsTheTimeToo) {
  TcxDateEdit* edit = PlaceDate(IK::ikMask);
  // The kind is set before the calendar opens, as it decides whether there is a time part.
  // DroppedDown is not used here because it opens a date-only calendar.
  edit->Properties()->SetKind(TcxCalendarKind::ckDateTime);
  edit->Properties()->SetView(TcxCalendarView::cavClassic);
  edit->Properties()->SetAnimation(false);
  edit->SetDate(Day(2026, 3, 5) + At(14, 30));
  Focus(edit);
  edit->DropDown();
  Process();
  ASSERT_TRUE(edit->DroppedDown());
  TcxPopupCalendar* c = edit->Calendar();
  ASSERT_NE(c->ViewInfo()->TimeViewInfo(), nullptr);
  TcxTimeEdit* time = c->ViewInfo()->TimeViewInfo()->TimeEditInfo()->TimeEdit();
  EXPECT_TRUE(time->Visible());
  EXPECT_NEAR(time->Time(), At(14, 30), 1e-9);
  // Changes the calendar's time editor and nothing else; the date editor takes the new time over
  // when OK is pressed.
  time->SetTime(At(9, 15));
  EXPECT_TRUE(edit->DroppedDown()) << "a changed time closes nothing";
  c->ButtonClick(c->ViewInfo()->ButtonsViewInfo()->Button(DB::btnOk)->Button());
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  // The day comes from the calendar and the time from its editor, joined into 5 March at 9:15. The
  // tolerance of 1e-9 day is under a tenth of a millisecond.
  EXPECT_NEAR(edit->Date(), Day(2026, 3, 5) + At(9, 15), 1e-9);
}

}  // namespace
}  // namespace editors_ext::testing
