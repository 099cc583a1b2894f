// The masked editor as a real window with typed keys, mouse and paste in
// each of its modes; its settings; the button edit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "tests/editors/edit_control_support.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors/inplace_host.h"
#include "tests/support/clipboard_text.h"
#include "tests/support/golden.h"

using namespace editors;
using editorstest::EditControlTest;

namespace {

std::string MaskEditU8(const String& S) { return rtl::StringToUtf8(S); }

// A defaults provider that supplies an edit mask.
class MaskEditMaskProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  String DefaultEditMask() override { return u"000"; }
};

class MaskEditTest : public EditControlTest {
 protected:
  void SetUp() override {
    EditControlTest::SetUp();
    saved_ = *core::dxFormatSettings();
    core::dxFormatSettings()->DateSeparator = u'.';
    core::dxFormatSettings()->TimeSeparator = u':';
  }
  void TearDown() override {
    core::dxFormatSettings()->DateSeparator = saved_.DateSeparator;
    core::dxFormatSettings()->TimeSeparator = saved_.TimeSeparator;
    EditControlTest::TearDown();
  }
  template <class T = TcxMaskEdit>
  T* PlaceMask(TcxEditMaskKind AKind, const String& AMask, int top = 10) {
    auto* edit = Place<T>(10, top, 150, 21);
    edit->ActiveProperties()->SetMaskKind(AKind);
    edit->ActiveProperties()->SetEditMask(AMask);
    return edit;
  }
  static std::string TextOf(TcxCustomMaskEdit* AEdit) {
    return MaskEditU8(rtl::VarToStr(AEdit->GetDisplayValue()));
  }
  void Shifted(win::UINT vk) {
    win::headless::KeyDown(win::VK_SHIFT);
    Key(vk);
    win::headless::KeyUp(win::VK_SHIFT);
  }

 private:
  rtl::TFormatSettings saved_;
};

// A picture mask is edited position by position: typed characters overwrite
// the blanks, separators (the locale's, read when the mask compiles) are
// stepped over, Delete and Backspace blank without moving the text.
TEST_F(MaskEditTest, StandardMaskTypesOverTheBlanksAndStepsOverSeparators) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_");
  Focus(edit);
  EXPECT_EQ(TextOf(edit), "__.__.____");
  Key(win::VK_HOME);
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 1);
  Type(u"1");
  EXPECT_EQ(TextOf(edit), "1_.__.____");
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 1);
  Type(u"2");
  EXPECT_EQ(TextOf(edit), "12.__.____");
  EXPECT_EQ(edit->SelStart(), 3) << "the separator after the second digit is skipped";
  Type(u"x");  // refused: a digit position
  EXPECT_EQ(TextOf(edit), "12.__.____");
  Type(u"2512026");
  EXPECT_EQ(TextOf(edit), "12.25.1202");
  Type(u"6");
  EXPECT_EQ(TextOf(edit), "12.25.1202") << "past the last position nothing is typed";
  Key(win::VK_LEFT);
  Key(win::VK_LEFT);
  EXPECT_EQ(edit->SelStart(), 8);
  Key(win::VK_DELETE);
  EXPECT_EQ(TextOf(edit), "12.25.12_2") << "Delete blanks and keeps the caret";
  EXPECT_EQ(edit->SelStart(), 8);
  Key(win::VK_LEFT);
  Key(win::VK_LEFT);
  Key(win::VK_LEFT);
  EXPECT_EQ(edit->SelStart(), 4) << "Left passes the separator";
  Key(win::VK_BACK);
  EXPECT_EQ(TextOf(edit), "12._5.12_2") << "Backspace steps left and blanks";
  EXPECT_EQ(edit->SelStart(), 3);
  Key(win::VK_END);
  EXPECT_EQ(edit->SelStart(), 10);
  // The value keeps the literals (";1"); blanks are spaces in it.
  EXPECT_EQ(MaskEditU8(edit->Text()), "12. 5.12 2");
}

// An activation by key holds the inner window's drawing while the key goes
// in, so the entry is drawn once, with the key, rather than flickering
// through its empty state.
TEST_F(MaskEditTest, ActivationByKeyHoldsTheInnerWindowsDrawingUntilTheKeyIsIn) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_");
  Process();
  ui::TWinControl* inner = edit->InnerEdit();
  ASSERT_TRUE(inner && inner->HandleAllocated());
  using Seen = std::pair<win::WPARAM, std::string>;  // the switch, the text at the switch
  struct RedrawSpy {
    lookandfeel::TcxWindowProcLinkedObject* link = nullptr;
    TcxCustomMaskEdit* edit = nullptr;
    std::vector<Seen> redraws;
    void Proc(ui::TMessage& Message) {
      if (Message.Msg == win::WM_SETREDRAW) redraws.emplace_back(Message.WParam, TextOf(edit));
      link->DefaultProc(Message);
    }
  } spy;
  spy.edit = edit;
  spy.link = lookandfeel::cxWindowProcController()->Add(inner, ui::TWndMethod::bind<&RedrawSpy::Proc>(&spy));
  rtl::ScopeExit unhook([&] { lookandfeel::cxWindowProcController()->Remove(spy.link); });

  TcxCustomEditData* data = nullptr;
  edit->ActivateByKey(u'3', data);
  ASSERT_EQ(spy.redraws.size(), 2u);
  EXPECT_EQ(spy.redraws[0], (Seen{0, "  .  .    "})) << "held before the key, unfocused";
  EXPECT_EQ(spy.redraws[1], (Seen{1, "3_.__.____"})) << "let go with the key in";
  EXPECT_FALSE(edit->IsInnerEditRepaintingLocked()) << "the window procedure is not rerouted";
  win::RECT pending{};
  EXPECT_TRUE(win::GetUpdateRect(inner->Handle(), &pending, false)) << "the held window is drawn afresh";
  Process();
  EXPECT_EQ(TextOf(edit), "3_.__.____");
}

// Pasting places the characters from the caret on, passing over literal
// positions, and stops where the mask ends.
TEST_F(MaskEditTest, StandardMaskPastePlacesCharactersOverTheLiterals) {
  struct Case {
    const char* name;
    const char16_t* mask;
    const char16_t* paste;
    const char* text;
    int caret;
  } const cases[] = {
      {"stops at the trailing literal", u"00-", u"123", "12-", 3},
      {"passes the separator", u"00-00", u"1234", "12-34", 5},
      {"a pasted literal takes its own position", u"00-00", u"12-3", "12-3_", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, c.mask);
    Focus(edit);
    Key(win::VK_HOME);
    testing_support::SetClipboardText(c.paste);
    win::headless::KeyDown(win::VK_CONTROL);
    Key('V');
    win::headless::KeyUp(win::VK_CONTROL);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(edit->SelStart(), c.caret);
    edit->Free();
    Process();
  }
}

// A NUL a program puts in as the selected text is no character of the
// editor's text: the inner edit's text would end there, shorter than the
// mask, and the positions after it lost. Any-character positions refuse it
// as the others do; the characters after it are laid on as usual.
TEST_F(MaskEditTest, StandardMaskNeverTakesANul) {
  const String nul(1, u'\0');
  struct Case {
    const char* name;
    const char16_t* mask;
    String given;
    const char* text;
  } const cases[] = {
      {"an any-character position last", u"0c", u"1" + nul, "1_"},
      {"literals passed on the way", u"00z/c", u"1" + nul + nul + u"123" + nul + u"9", "1_z._"},
      {"a required any-character position", u"C0", nul + u"5", "5_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, c.mask);
    Focus(edit);
    Key(win::VK_HOME);
    edit->SetSelText(c.given);
    Process();
    const String text = rtl::VarToStr(edit->GetDisplayValue());
    EXPECT_EQ(MaskEditU8(text), c.text);
    EXPECT_EQ(int(text.size()), static_cast<TcxMaskEditStandardMode*>(edit->Mode())->Mask()->Count());
    EXPECT_LE(edit->CursorPos(), int(text.size()));
    edit->Free();
    Process();
  }
}

// A character outside the basic plane (two UTF-16 units: 𝐀 is U+1D400, 😀
// an emoji) takes one position of a picture mask, whether typed (each half
// its own key message), pasted, deleted or set by code; the caret and the
// selection never stop between its halves.
class MaskEditWideCharTest : public MaskEditTest {
 protected:
  static bool SplitsAPair(TcxCustomMaskEdit* AEdit) {
    const String text = rtl::VarToStr(AEdit->GetDisplayValue());
    auto inside = [&](int i) {
      return i > 0 && i < int(text.size()) && text[size_t(i - 1)] >= 0xD800 && text[size_t(i - 1)] <= 0xDBFF &&
             text[size_t(i)] >= 0xDC00 && text[size_t(i)] <= 0xDFFF;
    };
    return inside(AEdit->SelStart()) || inside(AEdit->SelStart() + AEdit->SelLength());
  }
  // The selected text, as the person sees it highlighted.
  static std::string Selected(TcxCustomMaskEdit* AEdit) {
    const String text = rtl::VarToStr(AEdit->GetDisplayValue());
    return MaskEditU8(text.substr(size_t(AEdit->SelStart()), size_t(AEdit->SelLength())));
  }
  void Paste(const String& AText, bool AShiftInsert) {
    testing_support::SetClipboardText(AText);
    const win::UINT modifier = AShiftInsert ? win::VK_SHIFT : win::VK_CONTROL;
    win::headless::KeyDown(modifier);
    Key(AShiftInsert ? win::VK_INSERT : 'V');
    win::headless::KeyUp(modifier);
  }
};

TEST_F(MaskEditWideCharTest, TypedOrPastedTakesOnePositionEach) {
  enum How { kType, kCtrlV, kShiftInsert };
  struct Case {
    const char* name;
    const char16_t* mask;
    How how;
    const char16_t* input;
    const char* shown;
    const char* value;
    const char* selected;  // what the caret selects afterwards
  } const cases[] = {
      {"letters typed", u"LLL-000", kType, u"𝐀b𝐂123", "𝐀b𝐂-123", "𝐀b𝐂-123", ""},
      {"typed and cased", u">ccccc", kType, u"😀ab😀", "😀AB😀_", "😀AB😀 ", "_"},
      {"refused where a digit goes", u"(999) 999-9999", kType, u"😀12😀3", "(123) ___-____", "(123)    -    ", "_"},
      {"a letter typed onto the literals", u"LL-Ll", kType, u"𝐀𝐁𝐂", "𝐀𝐁-𝐂_", "𝐀𝐁-𝐂 ", "_"},
      {"pasted with Ctrl+V", u">ccccc", kCtrlV, u"😀😀x", "😀😀X__", "😀😀X  ", "_"},
      {"pasted with Shift+Insert", u"LLL-000", kShiftInsert, u"𝐀𝐁𝐂456", "𝐀𝐁𝐂-456", "𝐀𝐁𝐂-456", ""},
      {"pasted past the end", u"cc", kCtrlV, u"😀😀😀", "😀😀", "😀😀", ""},
      {"pasted over a literal", u"LL-00", kCtrlV, u"𝐀𝐁-12", "𝐀𝐁-12", "𝐀𝐁-12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, c.mask);
    Focus(edit);
    Key(win::VK_HOME);
    if (c.how == kType)
      Type(c.input);
    else
      Paste(c.input, c.how == kShiftInsert);
    EXPECT_EQ(TextOf(edit), c.shown);
    EXPECT_EQ(MaskEditU8(edit->Text()), c.value);
    EXPECT_EQ(Selected(edit), c.selected);
    EXPECT_FALSE(SplitsAPair(edit));
    Key(win::VK_RETURN);
    EXPECT_EQ(MaskEditU8(rtl::VarToStr(edit->GetEditValue())), c.value) << "the stored value";
    edit->Free();
    Process();
  }
}

// Left, Right, Backspace and Delete move over and blank the whole character.
TEST_F(MaskEditWideCharTest, CaretKeysAndDeletionTakeTheWholeCharacter) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, u"ccc-cc");
  Focus(edit);
  Key(win::VK_HOME);
  Type(u"😀𝐀😀🎉x");
  EXPECT_EQ(TextOf(edit), "😀𝐀😀-🎉x");
  struct Step {
    win::UINT key;
    const char* shown;
    const char* selected;
  } const steps[] = {
      {win::VK_LEFT, "😀𝐀😀-🎉x", "x"},
      {win::VK_LEFT, "😀𝐀😀-🎉x", "🎉"},
      {win::VK_LEFT, "😀𝐀😀-🎉x", "😀"},
      {win::VK_BACK, "😀_😀-🎉x", "_"},
      {win::VK_RIGHT, "😀_😀-🎉x", "😀"},
      {win::VK_DELETE, "😀__-🎉x", "_"},
      {win::VK_RIGHT, "😀__-🎉x", "🎉"},
      {win::VK_BACK, "😀__-🎉x", "_"},
      {win::VK_HOME, "😀__-🎉x", "😀"},
      {win::VK_DELETE, "___-🎉x", "_"},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    Key(s.key);
    EXPECT_EQ(TextOf(edit), s.shown);
    EXPECT_EQ(Selected(edit), s.selected);
    EXPECT_FALSE(SplitsAPair(edit));
  }
  EXPECT_EQ(MaskEditU8(edit->Text()), "   -🎉x");
}

// A value given by code is laid one character to a position.
TEST_F(MaskEditWideCharTest, AValueSetByCodeIsLaidOneCharacterToAPosition) {
  struct Case {
    const char* name;
    const char16_t* mask;
    bool asText;
    const char16_t* given;
    const char* shown;
    const char* value;
  } const cases[] = {
      {"edit value", u"LLL-000", false, u"𝐀𝐁𝐂-456", "𝐀𝐁𝐂-456", "𝐀𝐁𝐂-456"},
      {"text", u">cccc", true, u"😀ab😀", "😀AB😀", "😀AB😀"},
      {"leading mask", u"!cccc", false, u"😀😀", "__😀😀", "  😀😀"},
      {"without literals", u"cc-cc;0;_", true, u"😀😀😀😀", "😀😀-😀😀", "😀😀😀😀"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, c.mask);
    if (c.asText)
      edit->SetText(c.given);
    else
      edit->SetEditValue(Variant(String(c.given)));
    Focus(edit);
    EXPECT_EQ(TextOf(edit), c.shown);
    EXPECT_EQ(MaskEditU8(edit->Text()), c.value);
    Key(win::VK_HOME);
    EXPECT_FALSE(SplitsAPair(edit));
    edit->Free();
    Process();
  }
}

// Unfocused, a picture mask shows blanks as spaces unless asked to show
// them; focused, the blanks and the literals.
TEST_F(MaskEditTest, StandardMaskShowsBlanksOnlyWhenFocusedOrAsked) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_");
  auto* other = Place<TcxMaskEdit>(10, 40, 150, 21);
  Focus(other);
  EXPECT_EQ(TextOf(edit), "  .  .    ");
  edit->ActiveProperties()->SetAlwaysShowBlanksAndLiterals(true);
  edit->SynchronizeDisplayValue();
  EXPECT_EQ(TextOf(edit), "__.__.____");
  Focus(edit);
  EXPECT_EQ(TextOf(edit), "__.__.____");
}

// Enter validates: an incomplete entry is "The edit value is invalid"
// unless blanks are allowed.
TEST_F(MaskEditTest, AnIncompleteEntryFailsValidationUnlessBlanksAreIgnored) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, u"000");
  Focus(edit);
  Key(win::VK_HOME);
  Type(u"12");
  try {
    edit->ValidateEdit();
    ADD_FAILURE() << "no error";
  } catch (const EcxEditValidationError& e) {
    EXPECT_EQ(MaskEditU8(e.Message()), "The edit value is invalid");
  }
  Key(win::VK_HOME);
  Type(u"123");
  EXPECT_EQ(TextOf(edit), "123");
  Key(win::VK_RETURN);
  EXPECT_EQ(MaskEditU8(rtl::VarToStr(edit->GetEditValue())), "123");

  TcxMaskEditProperties properties(nullptr);
  properties.SetEditMask(u"000");
  Variant value(String(u"___"));
  String error;
  bool failed = false;
  properties.ValidateDisplayValue(value, error, failed, nullptr);
  EXPECT_TRUE(failed);
  properties.SetIgnoreMaskBlank(true);
  failed = false;
  properties.ValidateDisplayValue(value, error, failed, nullptr);
  EXPECT_FALSE(failed) << "all blanks is the empty entry";
}

// The settings: kind changes, a pattern that does not compile, the maximum
// length, the provider's mask.
TEST_F(MaskEditTest, SettingsOfTheMask) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_");
  TcxMaskEditProperties* p = edit->ActiveProperties();
  {
    // A NUL in a mask could not be shown: it is dropped.
    auto* nul = PlaceMask(TcxEditMaskKind::emkStandard, String(u"00") + Char(0) + u"-0", 40);
    Focus(nul);
    EXPECT_EQ(TextOf(nul), "__-_");
    EXPECT_EQ(MaskEditU8(nul->ActiveProperties()->EditMask()), "00-0");
  }
  EXPECT_TRUE(p->ValidateOnEnter());
  EXPECT_TRUE(p->CaseInsensitive());
  p->SetMaxLength(5);
  EXPECT_EQ(p->MaxLength(), 0) << "a masked editor has no maximum length";
  p->SetMaskKind(TcxEditMaskKind::emkRegExpr);
  EXPECT_EQ(MaskEditU8(p->EditMask()), "") << "a picture mask is no expression";
  p->SetEditMask(u"\\d+");
  p->SetMaskKind(TcxEditMaskKind::emkRegExprEx);
  EXPECT_EQ(MaskEditU8(p->EditMask()), "\\d+");
  try {
    p->SetEditMask(u"(a");
    ADD_FAILURE() << "no error";
  } catch (const EcxMaskEditError& e) {
    EXPECT_EQ(MaskEditU8(e.Message()), "Regular expression errors:\r\nMissing ')'");
  }
  EXPECT_EQ(MaskEditU8(p->EditMask()), "\\d+");
  p->SetCharCase(TEditCharCase::ecUpperCase);
  p->SetCaseInsensitive(false);
  EXPECT_TRUE(p->CaseInsensitive()) << "forced while a case is set";
  EXPECT_FALSE(edit->IsTextInputMode());
  EXPECT_FALSE(edit->SupportsSpelling());

  MaskEditMaskProvider provider;
  TcxMaskEditProperties standard(nullptr);
  standard.SetIDefaultValuesProvider(&provider);
  EXPECT_EQ(MaskEditU8(standard.EditMask()), "000");
  standard.SetMaskKind(TcxEditMaskKind::emkRegExpr);
  EXPECT_EQ(MaskEditU8(standard.EditMask()), "");
  standard.SetIDefaultValuesProvider(nullptr);
}

// A mask applies exactly when the properties give one: their own, or for a
// standard mask left blank the provider's.
TEST_F(MaskEditTest, MaskedWhenTheMaskGivenIsNotEmpty) {
  MaskEditMaskProvider provider;
  struct Case {
    TcxEditMaskKind kind;
    const char16_t* own;
    bool withProvider;
    bool masked;
  } const cases[] = {
      {TcxEditMaskKind::emkStandard, u"", false, false},
      {TcxEditMaskKind::emkStandard, u"", true, true},
      {TcxEditMaskKind::emkStandard, u"   ", true, true},
      {TcxEditMaskKind::emkStandard, u"   ", false, false},
      {TcxEditMaskKind::emkStandard, u"00", false, true},
      {TcxEditMaskKind::emkStandard, u"00", true, true},
      {TcxEditMaskKind::emkRegExpr, u"", true, false},
      {TcxEditMaskKind::emkRegExpr, u"\\d+", false, true},
  };
  for (const Case& c : cases) {
    TcxMaskEditProperties p(nullptr);
    p.SetMaskKind(c.kind);
    p.SetEditMask(c.own);
    if (c.withProvider) p.SetIDefaultValuesProvider(&provider);
    EXPECT_EQ(p.IsMasked(), c.masked) << MaskEditU8(c.own) << (c.withProvider ? " with a provider" : "");
    EXPECT_EQ(p.IsMasked(), !p.EditMask().empty());
    p.SetIDefaultValuesProvider(nullptr);
  }
}

// A plain expression accepts or refuses each key against the text left of
// the caret.
TEST_F(MaskEditTest, ExpressionModeRefusesWhatCannotFollow) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkRegExpr, u"\\d+");
  edit->ActiveProperties()->SetBeepOnError(true);
  Focus(edit);
  const int beeps = win::headless::BeepCount();
  Type(u"a");
  EXPECT_EQ(TextOf(edit), "");
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  Type(u"12");
  EXPECT_EQ(TextOf(edit), "12");
  Key(win::VK_HOME);
  Type(u"x");
  EXPECT_EQ(TextOf(edit), "12");
  Type(u"3");
  EXPECT_EQ(TextOf(edit), "312");
  EXPECT_EQ(edit->SelStart(), 1);
  Key(win::VK_END);
  Key(win::VK_BACK);
  EXPECT_EQ(TextOf(edit), "31");

  // A deletion that would leave an invalid tail cuts it.
  auto* mixed = PlaceMask(TcxEditMaskKind::emkRegExpr, u"[a-z]\\d\\d", 40);
  Focus(mixed);
  Type(u"a12");
  Key(win::VK_HOME);
  Key(win::VK_DELETE);
  EXPECT_EQ(TextOf(mixed), "") << "'12' cannot start the entry";

  auto* insensitive = PlaceMask(TcxEditMaskKind::emkRegExpr, u"abc", 70);
  Focus(insensitive);
  Type(u"ABC");
  EXPECT_EQ(TextOf(insensitive), "abc");
}

// In extended mode the fixed characters that must follow are typed at once
// and removed with the character before them.
TEST_F(MaskEditTest, ExtendedModeTypesForcedCharactersAndRemovesThemTogether) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkRegExprEx, u"[A-Z]{2}-\\d{3}");
  Focus(edit);
  Type(u"AB");
  EXPECT_EQ(TextOf(edit), "AB-");
  EXPECT_EQ(edit->SelStart(), 3);
  Key(win::VK_BACK);
  EXPECT_EQ(TextOf(edit), "A");
  Type(u"B123");
  EXPECT_EQ(TextOf(edit), "AB-123");
  // Inserting in the middle keeps the caret after the new character.
  Key(win::VK_HOME);
  Key(win::VK_RIGHT);
  Key(win::VK_DELETE);
  EXPECT_EQ(TextOf(edit), "A") << "'-123' cannot follow 'A'";
  Type(u"C");
  EXPECT_EQ(TextOf(edit), "AC-");
  Type(u"123");  // complete, so that the focus may leave

  // A forced control character is written, not sent as a command key.
  auto* control = PlaceMask(TcxEditMaskKind::emkRegExprEx, u"\\d\\x01\\d", 70);
  Focus(control);
  Type(u"1");
  EXPECT_EQ(TextOf(control), "1\x01");
  Type(u"2");
  EXPECT_EQ(TextOf(control), "1\x01" "2");
  Focus(edit);

  auto* phone = PlaceMask(TcxEditMaskKind::emkRegExprEx, u"\\(\\d{3}\\)\\d{3}", 40);
  EXPECT_EQ(MaskEditU8(phone->ActiveProperties()->GetEmptyString()), "(");
  Focus(phone);
  EXPECT_EQ(TextOf(phone), "(");
  phone->ActiveProperties()->SetBeepOnError(true);
  Key(win::VK_HOME);
  const int beeps = win::headless::BeepCount();
  Key(win::VK_DELETE);
  EXPECT_EQ(TextOf(phone), "(");
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  Key(win::VK_END);
  Type(u"123");
  EXPECT_EQ(TextOf(phone), "(123)");
  Type(u"4");
  EXPECT_EQ(TextOf(phone), "(123)4");
  Key(win::VK_BACK);
  Key(win::VK_BACK);
  EXPECT_EQ(TextOf(phone), "(12");
  Key(win::VK_BACK);
  Key(win::VK_BACK);
  Key(win::VK_BACK);
  EXPECT_EQ(TextOf(phone), "(") << "the forced prefix stays";
}

// A selection made outside the keys (the mouse) takes the forced
// characters after its end with it: typing over a selected digit keeps the
// rest of the entry.
TEST_F(MaskEditTest, ExtendedModeSelectionTakesTheForcedCharactersAfterIt) {
  auto* edit = PlaceMask(TcxEditMaskKind::emkRegExprEx, u"\\d-\\d-\\d");
  Focus(edit);
  Type(u"123");
  ASSERT_EQ(TextOf(edit), "1-2-3");
  edit->SetSelStart(2);
  edit->SetSelLength(1);
  Type(u"7");
  EXPECT_EQ(TextOf(edit), "1-7-3");
  EXPECT_EQ(edit->SelStart(), 4);
  // A selection already ending on a whole unit stays as it is.
  edit->SetSelStart(0);
  edit->SetSelLength(2);
  Type(u"9");
  EXPECT_EQ(TextOf(edit), "9-7-3");
}

// A paste goes through an expression as typing does: the auto-completing
// mode feeds the forced characters between the pasted ones; a character
// that still does not fit refuses the whole paste with the beep, the text
// left as it was (nothing dropped, nothing made up).
TEST_F(MaskEditTest, ExpressionPasteTypesThePastedTextOrRefusesItWhole) {
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    const char16_t* mask;
    const char16_t* before;
    const char16_t* pasted;
    const char* after;
    bool beeps;
  };
  const Case cases[] = {
      {"forced separator fed", TcxEditMaskKind::emkRegExprEx, u"\\d{3}-\\d{4}", u"", u"5551234", "555-1234", false},
      {"separator pasted too", TcxEditMaskKind::emkRegExprEx, u"\\d{3}-\\d{4}", u"", u"555-1234", "555-1234", false},
      {"partial entry completed", TcxEditMaskKind::emkRegExprEx, u"\\d{3}-\\d{4}", u"", u"555", "555-", false},
      {"a letter refuses it all", TcxEditMaskKind::emkRegExprEx, u"\\d{3}-\\d{4}", u"12", u"5a51234", "12", true},
      {"too long refuses it all", TcxEditMaskKind::emkRegExprEx, u"\\d{3}-\\d{4}", u"", u"55512345", "", true},
      {"plain mode types no separator", TcxEditMaskKind::emkRegExpr, u"\\d{3}-\\d{4}", u"", u"5551234", "", true},
      {"plain mode takes a fitting text", TcxEditMaskKind::emkRegExpr, u"\\d{1,3}(\\.\\d{1,3}){3}", u"",
       u"10.0.1.2", "10.0.1.2", false},
      {"plain mode drops nothing", TcxEditMaskKind::emkRegExpr, u"\\d{1,3}(\\.\\d{1,3}){3}", u"9",
       u"10.x0.1.2.99", "9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(c.kind, c.mask);
    edit->ActiveProperties()->SetBeepOnError(true);
    Focus(edit);
    edit->SetEditingText(c.before);
    edit->SelectAll();
    testing_support::SetClipboardText(c.pasted);
    const int beeps = win::headless::BeepCount();
    win::headless::KeyDown(win::VK_CONTROL);
    Key('V');
    win::headless::KeyUp(win::VK_CONTROL);
    EXPECT_EQ(TextOf(edit), c.after);
    EXPECT_EQ(win::headless::BeepCount() > beeps, c.beeps);
    edit->Free();
  }
}

// A NUL a program gives an expression editor, as the selected text or as
// the value, is no character of it: the inner edit's text would end there
// and what follows be lost. A selected text with one is refused whole, as
// any text the expression does not take; a value is laid without it.
TEST_F(MaskEditTest, ExpressionNeverTakesANul) {
  const String nul(1, u'\0');
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    bool asValue;
    String given;
    const char* text;
  } const cases[] = {
      {"selected text, plain", TcxEditMaskKind::emkRegExpr, false, u"1" + nul + u"2", "abcd"},
      {"selected text, completing", TcxEditMaskKind::emkRegExprEx, false, u"1" + nul + u"2", "abcd"},
      {"value, plain", TcxEditMaskKind::emkRegExpr, true, u"ab" + nul + u"cd", "abcd"},
      {"value, completing", TcxEditMaskKind::emkRegExprEx, true, u"ab" + nul + u"cd", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(c.kind, u".+");
    Focus(edit);
    if (c.asValue) {
      edit->SetEditValue(Variant(c.given));
    } else {
      Type(u"abcd");
      edit->SetSelection(2, 0);
      edit->SetSelText(c.given);
    }
    Process();
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(MaskEditU8(edit->Text()), c.text);
    edit->Free();
    Process();
  }
}

// Validity of complete entries in the expression modes.
TEST_F(MaskEditTest, ExpressionEntriesAreValidWhenCompleteOrEmpty) {
  TcxMaskEditProperties properties(nullptr);
  properties.SetMaskKind(TcxEditMaskKind::emkRegExpr);
  properties.SetEditMask(u"\\d{3}");
  struct Case {
    const char16_t* text;
    bool valid;
    bool validIgnoringBlanks;
  } const cases[] = {{u"", true, true}, {u"12", false, true}, {u"123", true, true}, {u"12a", false, false}};
  for (const Case& c : cases) {
    for (bool ignore : {false, true}) {
      properties.SetIgnoreMaskBlank(ignore);
      Variant value{String(c.text)};
      String error;
      bool failed = false;
      properties.ValidateDisplayValue(value, error, failed, nullptr);
      EXPECT_EQ(!failed, ignore ? c.validIgnoringBlanks : c.valid) << MaskEditU8(c.text) << " " << ignore;
    }
  }
}

// The button edit: one ellipsis button, the default one; the click key
// clicks it.
TEST_F(MaskEditTest, ButtonEditHasOneDefaultEllipsisButton) {
  auto* edit = Place<TcxButtonEdit>(10, 10, 150, 21);
  TcxCustomEditButtons* buttons = edit->ActiveProperties()->Buttons();
  ASSERT_EQ(buttons->Count(), 1);
  auto* button = static_cast<TcxEditButton*>(buttons->Items(0));
  EXPECT_EQ(button->Kind(), TcxEditButtonKind::bkEllipsis);
  EXPECT_TRUE(button->Default());
  int clicks = -1;
  edit->ActiveProperties()->OnButtonClick =
      TcxEditButtonClickEvent::fromClosure(this, [&](rtl::TObject*, int AIndex) { clicks = AIndex; });
  Focus(edit);
  win::headless::KeyDown(win::VK_CONTROL);
  Key(win::VK_RETURN);
  win::headless::KeyUp(win::VK_CONTROL);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(edit->SupportsSpelling());
  edit->ActiveProperties()->SetEditMask(u"000");
  EXPECT_FALSE(edit->SupportsSpelling());
  Key(win::VK_HOME);
  Type(u"7");
  EXPECT_EQ(TextOf(edit), "7__") << "masked like the masked editor";
}

// A windowed text or button edit on its own draws its buttons: where the
// button stands there are the dark strokes of its frame and its glyph.
TEST_F(MaskEditTest, StandaloneEditsDrawTheirButtons) {
  auto* button = Place<TcxButtonEdit>(10, 10, 150, 21);
  auto* text = Place<TcxTextEdit>(10, 40, 150, 21);
  static_cast<TcxEditButtons*>(text->Properties()->Buttons())->Add()->SetKind(TcxEditButtonKind::bkDown);
  Place<TcxTextEdit>(10, 70, 150, 21);
  Process();
  const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  // Dark pixels in the rightmost 14 columns of the row at `top`, inside
  // the edit's own border.
  auto dark = [&](int top) {
    int n = 0;
    for (int y = top + 2; y < top + 19; ++y)
      for (int x = 10 + 150 - 16; x < 10 + 150 - 2; ++x) {
        const std::uint32_t p = shot.at(x, y);
        if ((p & 0xFF) < 0x90 && ((p >> 8) & 0xFF) < 0x90 && ((p >> 16) & 0xFF) < 0x90) ++n;
      }
    return n;
  };
  EXPECT_GT(dark(10), 5) << "button edit";
  EXPECT_GT(dark(40), 5) << "text edit with a button";
  EXPECT_EQ(dark(70), 0) << "text edit without buttons";
  EXPECT_EQ(button->ViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(text->ViewInfo()->ButtonCount(), 1);
}

// The sheet: picture masks unfocused (blanks as spaces, or shown), a
// focused one with its one-character selection, filled entries, an
// extended expression with its forced prefix, and two button edits.
TEST_F(MaskEditTest, TheMaskAndButtonEditsMatchTheirGolden) {
  struct Row {
    TcxEditMaskKind kind;
    const char16_t* mask;
    const char16_t* typed;
    bool showBlanks;
    const char* shown;
  } const rows[] = {
      {TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_", u"", false, "  .  .    "},
      {TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_", u"", true, "__.__.____"},
      {TcxEditMaskKind::emkStandard, u"!\\(999\\)000-0000;1;_", u"5551234567", false, "(555)123-4567"},
      {TcxEditMaskKind::emkRegExprEx, u"\\(\\d{3}\\)\\d{3}", u"123456", false, "(123)456"},
      {TcxEditMaskKind::emkStandard, u"!99/99/0000;1;_", u"03", false, "03.__.____"},
  };
  std::vector<TcxMaskEdit*> edits;
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto* edit = PlaceMask(rows[i].kind, rows[i].mask, 10 + int(i) * 26);
    edit->ActiveProperties()->SetAlwaysShowBlanksAndLiterals(rows[i].showBlanks);
    edit->SetEditAutoSize(false);
    edit->SetBounds(10, 10 + int(i) * 26, 150, 21);
    if (*rows[i].typed) {
      Focus(edit);
      Key(win::VK_HOME);
      Type(rows[i].typed);
    }
    edits.push_back(edit);
  }
  // The last row stays focused, its first position selected.
  Focus(edits.back());
  Key(win::VK_HOME);
  Key(win::VK_RIGHT);
  Key(win::VK_RIGHT);
  win::HideCaret(edits.back()->InnerEdit()->Handle());
  Process();
  for (size_t i = 0; i < edits.size(); ++i) EXPECT_EQ(TextOf(edits[i]), rows[i].shown) << i;
  EXPECT_EQ(edits.back()->SelStart(), 3);
  EXPECT_EQ(edits.back()->SelLength(), 1);
  const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  gdi::ImageBGRA sheet(170, 7 * 26 + 14, 0xFFF0F0F0u);
  for (int y = 0; y < 5 * 26 + 10; ++y)
    for (int x = 0; x < sheet.width; ++x) sheet.at(x, y) = shot.at(x, y);
  // Two button edits as a grid draws them: standard and ultra flat.
  const lookandfeel::TcxLookAndFeelKind looks[] = {lookandfeel::TcxLookAndFeelKind::lfStandard,
                                                   lookandfeel::TcxLookAndFeelKind::lfUltraFlat};
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TcxButtonEditProperties> properties(rtl::Create<TcxButtonEditProperties>(nullptr));
    TcxEditStyle style(nullptr, false);
    style.LookAndFeel()->SetKind(looks[i]);
    style.LookAndFeel()->SetNativeStyle(false);
    std::unique_ptr<TcxCustomTextEditViewInfo> viewInfo(
        static_cast<TcxCustomTextEditViewInfo*>(properties->CreateViewInfo()));
    std::unique_ptr<TcxCustomTextEditViewData> data(
        static_cast<TcxCustomTextEditViewData*>(properties->CreateViewData(&style, false)));
    editorstest::Paper paper(150, 21);
    data->EditValueToDrawValue(Variant(String(i == 0 ? u"Fornecedor" : u"Posto 12")), viewInfo.get());
    data->Calculate(paper.c(), ui::TRect{0, 0, 150, 21}, lookandfeel::cxInvisiblePoint,
                    lookandfeel::TcxMouseButton::cxmbNone, {}, viewInfo.get(), false);
    ASSERT_EQ(viewInfo->ButtonCount(), 1);
    viewInfo->Paint(paper.c());
    const int top = 10 + (5 + i) * 26;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 150; ++x) sheet.at(10 + x, top + y) = 0xFF000000u | paper.At(x, y);
  }
  testing_support::GoldenOptions fuzzy;
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 40;
  EXPECT_GOLDEN(sheet, "editors", "mask_edits", fuzzy);
}

}  // namespace

// A button edit read from a form shows the buttons the form stored, not
// its default button besides them.
TEST_F(MaskEditTest, AButtonEditReadFromAFormHasExactlyItsStoredButtons) {
  cxButtonEditUnitStart();
  rtl::ScopeExit stop([] { cxButtonEditUnitStop(); });
  editorstest::Owned<TcxButtonEdit> edit(rtl::Create<TcxButtonEdit>(nullptr));
  edit->Properties()->Buttons()->Clear();
  static_cast<TcxEditButtons*>(edit->Properties()->Buttons())->Add()->SetKind(TcxEditButtonKind::bkDown);
  static_cast<TcxEditButtons*>(edit->Properties()->Buttons())->Add()->SetKind(TcxEditButtonKind::bkGlyph);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(edit.get());
  }
  stream.SetPosition(0);
  editorstest::Owned<TcxButtonEdit> loaded(rtl::Create<TcxButtonEdit>(nullptr));
  ASSERT_EQ(loaded->Properties()->Buttons()->Count(), 1);
  {
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(loaded.get());
  }
  TcxCustomEditButtons* buttons = loaded->Properties()->Buttons();
  ASSERT_EQ(buttons->Count(), 2);
  EXPECT_EQ(static_cast<TcxEditButton*>(buttons->Items(0))->Kind(), TcxEditButtonKind::bkDown);
  EXPECT_EQ(static_cast<TcxEditButton*>(buttons->Items(1))->Kind(), TcxEditButtonKind::bkGlyph);
}

// The mask settings go through a form stream with the text settings beside
// them, the kind before the mask it compiles.
TEST_F(MaskEditTest, MaskSettingsRoundTripThroughAFormStream) {
  editorstest::Owned<TcxMaskEdit> edit(rtl::Create<TcxMaskEdit>(nullptr));
  TcxMaskEditProperties* p = edit->Properties();
  p->SetMaskKind(TcxEditMaskKind::emkRegExprEx);
  p->SetEditMask(u"[A-Z]{2}-\\d+");
  p->SetCharCase(TEditCharCase::ecUpperCase);
  p->SetNullstring(u"(nenhum)");
  p->SetIgnoreMaskBlank(true);
  p->SetValidateOnEnter(false);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(edit.get());
  }
  stream.SetPosition(0);
  editorstest::Owned<TcxMaskEdit> loaded(rtl::Create<TcxMaskEdit>(nullptr));
  {
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(loaded.get());
  }
  TcxMaskEditProperties* q = loaded->Properties();
  EXPECT_EQ(q->MaskKind(), TcxEditMaskKind::emkRegExprEx);
  EXPECT_EQ(MaskEditU8(q->EditMask()), "[A-Z]{2}-\\d+");
  EXPECT_EQ(q->CharCase(), TEditCharCase::ecUpperCase);
  EXPECT_EQ(q->Nullstring(), u"(nenhum)");
  EXPECT_TRUE(q->IgnoreMaskBlank());
  EXPECT_FALSE(q->ValidateOnEnter());
  EXPECT_TRUE(q->CaseInsensitive());
}

TEST_F(MaskEditTest, ButtonEditViewSettingsRoundTripThroughAFormStream) {
  for (TcxTextEditViewStyle style : {TcxTextEditViewStyle::vsNormal, TcxTextEditViewStyle::vsHideCursor,
                                     TcxTextEditViewStyle::vsButtonsOnly, TcxTextEditViewStyle::vsButtonsAutoWidth}) {
    editorstest::Owned<TcxButtonEdit> edit(rtl::Create<TcxButtonEdit>(nullptr));
    edit->Properties()->SetViewStyle(style);
    rtl::TMemoryStream stream;
    {
      rtl::TWriter writer(&stream);
      writer.WriteRootComponent(edit.get());
    }
    stream.SetPosition(0);
    editorstest::Owned<TcxButtonEdit> loaded(rtl::Create<TcxButtonEdit>(nullptr));
    {
      rtl::TReader reader(&stream);
      reader.ReadRootComponent(loaded.get());
    }
    EXPECT_EQ(loaded->Properties()->ViewStyle(), style) << int(style);
    EXPECT_EQ(loaded->Properties()->HideCursor(), edit->Properties()->HideCursor()) << int(style);
  }
}

namespace {

// A grid-like host whose columns are masked.
class MaskEditInplaceTest : public MaskEditTest {
 protected:
  void SetUp() override {
    MaskEditTest::SetUp();
    host = Place<editorstest::TInplaceHost>(0, 0, 620, editorstest::kHostRows * editorstest::kHostCellHeight);
    picture.reset(rtl::Create<TcxMaskEditProperties>(nullptr));
    picture->SetEditMask(u"00-00;1;_");
    expression.reset(rtl::Create<TcxMaskEditProperties>(nullptr));
    expression->SetMaskKind(TcxEditMaskKind::emkRegExprEx);
    expression->SetEditMask(u"[A-Z]{2}-\\d{3}");
    for (auto*& column : host->columns) column = picture.get();
    host->columns[3] = expression.get();
    Focus(host);
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    picture.reset();
    expression.reset();
    MaskEditTest::TearDown();
  }
  TcxMaskEdit* Edit() { return dynamic_cast<TcxMaskEdit*>(host->controller->Edit()); }
  String Value(int col, int row) { return rtl::VarToStr(host->data->GetValue(row, col)); }
  editorstest::TInplaceHost* host = nullptr;
  editorstest::Owned<TcxMaskEditProperties> picture;
  editorstest::Owned<TcxMaskEditProperties> expression;
};

}  // namespace

TEST_F(MaskEditInplaceTest, TheHostEditsMaskedColumns) {
  host->focusedCol = 2;
  host->focusedRow = 1;
  Type(u"1");
  ASSERT_TRUE(host->controller->GetIsEditing());
  ASSERT_NE(Edit(), nullptr) << "the masked editor edits the cell";
  EXPECT_EQ(TextOf(Edit()), "1_-__") << "the key that started editing goes through the mask";
  Type(u"x234");
  EXPECT_EQ(TextOf(Edit()), "12-34");
  Key(win::VK_RETURN);
  EXPECT_FALSE(host->controller->GetIsEditing());
  EXPECT_EQ(Value(2, 1), u"12-34");

  host->focusedCol = 3;
  Type(u"A");
  ASSERT_TRUE(host->controller->GetIsEditing());
  ASSERT_NE(Edit(), nullptr);
  Type(u"B");
  EXPECT_EQ(TextOf(Edit()), "AB-") << "the forced character is typed";
  Type(u"123");
  Key(win::VK_RETURN);
  EXPECT_FALSE(host->controller->GetIsEditing());
  EXPECT_EQ(Value(3, 1), u"AB-123");
}

// An expression takes a character outside the basic plane as its two
// UTF-16 units in turn. Typed, pasted, set by code, stepped over or
// deleted, such a character goes in or out whole: the text never keeps
// half of it, and the caret never stops between its halves.
TEST_F(MaskEditWideCharTest, AnExpressionTakesOrRefusesTheWholeCharacter) {
  enum How { kType, kPaste, kSetValue };
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    const char16_t* mask;
    How how;
    const char16_t* input;
    std::vector<win::UINT> keys;
    const char16_t* typedAfter;
    const char* shown;
  } const cases[] = {
      {"typed where only its first half fits", TcxEditMaskKind::emkRegExpr, u".{3}", kType, u"ab😀", {}, u"",
       "ab"},
      {"typed where only its second half may repeat", TcxEditMaskKind::emkRegExpr, u"[a-z]*😀+", kType, u"ab😀😀",
       {}, u"", "ab😀"},
      {"set by code where only its first half fits", TcxEditMaskKind::emkRegExpr, u".{3}", kSetValue, u"ab😀", {},
       u"", "ab"},
      {"Left steps over it", TcxEditMaskKind::emkRegExprEx, u".+", kType, u"a😀b", {win::VK_LEFT, win::VK_LEFT},
       u"x", "ax😀b"},
      {"Right steps over it", TcxEditMaskKind::emkRegExprEx, u".+", kType, u"😀b",
       {win::VK_HOME, win::VK_RIGHT}, u"x", "😀xb"},
      {"Delete takes it whole", TcxEditMaskKind::emkRegExprEx, u".+", kType, u"a😀b",
       {win::VK_HOME, win::VK_RIGHT, win::VK_DELETE}, u"", "ab"},
      {"Backspace takes it whole", TcxEditMaskKind::emkRegExpr, u".+", kSetValue, u"😀b",
       {win::VK_END, win::VK_LEFT, win::VK_BACK}, u"", "b"},
      {"Backspace after a forced one", TcxEditMaskKind::emkRegExprEx, u"😀\\d+", kType, u"12", {win::VK_BACK},
       u"", "😀1"},
      {"no forced character between its halves", TcxEditMaskKind::emkRegExprEx, u".-.", kPaste, u"😀", {}, u"",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(c.kind, c.mask);
    if (c.how == kSetValue) edit->SetEditValue(Variant(String(c.input)));
    Focus(edit);
    if (c.how == kType) Type(c.input);
    if (c.how == kPaste) Paste(c.input, false);
    for (win::UINT key : c.keys) {
      Key(key);
      EXPECT_FALSE(SplitsAPair(edit));
    }
    Type(c.typedAfter);
    const String shown = rtl::VarToStr(edit->GetDisplayValue());
    EXPECT_EQ(MaskEditU8(shown), c.shown);
    EXPECT_EQ(shown, rtl::Utf8ToString(c.shown)) << "no half of a pair is left";
    EXPECT_FALSE(SplitsAPair(edit));
    edit->Free();
    Process();
  }
}

// A control key types no character, masked as without a mask: Ctrl+Z is the
// box's undo, the others do nothing; an any-character position or an
// expression's "." would otherwise keep it in the value. A paste takes the
// clipboard's first line, as the box does: a single-line value holds no
// line break.
TEST_F(MaskEditWideCharTest, ControlKeysTypeNothingAndAPasteTakesOneLine) {
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    const char16_t* mask;
    const char16_t* paste;  // empty: Ctrl+Z and Ctrl+B are pressed
    const char* shown;
    const char* value;
  } const cases[] = {
      {"control keys, any character", TcxEditMaskKind::emkStandard, u"ccccc", u"", "ab___", "ab   "},
      {"control keys, expression", TcxEditMaskKind::emkRegExprEx, u".+", u"", "ab", "ab"},
      {"two lines, any character", TcxEditMaskKind::emkStandard, u"cccccc", u"12\r\n34", "ab12__", "ab12  "},
      {"two lines, digits", TcxEditMaskKind::emkStandard, u"(999) 999", u"55\n123", "(55_) ___", "(55 )    "},
      {"two lines, expression", TcxEditMaskKind::emkRegExpr, u".+", u"12\r34", "ab12", "ab12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = PlaceMask(c.kind, c.mask);
    Focus(edit);
    Key(win::VK_HOME);
    Type(u"ab");
    if (*c.paste) {
      Paste(c.paste, false);
    } else {
      win::headless::KeyDown(win::VK_CONTROL);
      Key('Z');
      Key('B');
      win::headless::KeyUp(win::VK_CONTROL);
    }
    EXPECT_EQ(TextOf(edit), c.shown);
    EXPECT_EQ(MaskEditU8(edit->Text()), c.value);
    edit->Free();
    Process();
  }
}
