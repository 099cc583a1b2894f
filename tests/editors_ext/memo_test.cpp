// The memo: line-break correction, the first line as display text, the
// settings, selection edits cut at the maximum length, keys, lines.
#include <gtest/gtest.h>

#include <functional>

#include "lib/editors_ext/cxMemo.h"
#include "platform/rtl/ustring.h"
#include "platform/win/edit.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// Only the pair LF CR is rewritten, into two CR LF breaks; lone CR, lone LF and CR LF stay as they
// are. The text is consumed from the left: in "\r\n\r" the first two characters already form a
// break, so the LF CR overlapping it is not replaced. In "x\n\r\n" the LF CR becomes two breaks
// and the last LF is kept.
TEST(MemoLineBreaks, EveryLfCrBecomesTwoBreaks) {
  const std::pair<String, String> cases[] = {
      {u"a\n\rb", u"a\r\n\r\nb"},   {u"a\r\nb", u"a\r\nb"},       {u"a\nb", u"a\nb"},
      {u"a\rb", u"a\rb"},           {u"\n\r", u"\r\n\r\n"},       {u"\n\r\n\r", u"\r\n\r\n\r\n\r\n"},
      {u"\r\n\r", u"\r\n\r"},       {u"", u""},                   {u"\n", u"\n"},
      {u"x\n\r\n", u"x\r\n\r\n\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CorrectLineBreaks(in), out) << rtl::StringToUtf8(in);
}

// Whichever comes first, the break or the limit, ends the text, and a limit of 0 means no limit:
// "plain" stays whole. "ab\ncd" with limit 1 gives "a", while a text that starts with a break
// gives an empty line. The emoji takes units 2 and 3, so a limit of 3 would split it and falls
// back to "ab", while a limit of 4 keeps it.
TEST(MemoLineBreaks, FirstLineIsCutAtBreakOrLength) {
  struct Case {
    String in;
    int max;
    String out;
  } cases[] = {
      {u"first\r\nsecond", 250, u"first"}, {u"one\ntwo", 0, u"one"},   {u"abcdef", 3, u"abc"},
      {u"ab\ncd", 1, u"a"},                {u"plain", 0, u"plain"},    {u"\rx", 10, u""},
      // A cut inside a surrogate pair falls before the pair.
      {u"ab\U0001F600c", 3, u"ab"},        {u"ab\U0001F600c", 4, u"ab\U0001F600"},
      {u"ab\U0001F600", 2, u"ab"},
  };
  for (auto& c : cases) {
    // ExtractFirstLine changes its argument in place, so it gets a copy and the input stays intact
    // for the failure message.
    String s = c.in;
    ExtractFirstLine(s, c.max);
    EXPECT_EQ(s, c.out) << rtl::StringToUtf8(c.in);
  }
}

TEST(MemoFilter, OffersMatchingAndBlanksOnly) {
  using O = TcxFilterMemoOperator;
  // Comparing vectors fixes the order of the operators as well as the set.
  EXPECT_EQ(TcxFilterMemoHelper::GetSupportedFilterOperators(),
            (std::vector<O>{O::fcoLike, O::fcoNotLike, O::fcoBlanks, O::fcoNonBlanks}));
}

class MemoTest : public ExtControlTest {};

TEST_F(MemoTest, PropertiesDefaultsSettersAndAssign) {
  Owned<TcxMemoProperties> p{rtl::Create<TcxMemoProperties>(nullptr)};
  EXPECT_EQ(p->ScrollBars(), ui::ssNone);
  EXPECT_TRUE(p->WantReturns());
  EXPECT_FALSE(p->WantTabs());
  EXPECT_TRUE(p->WordWrap());
  EXPECT_FALSE(p->AutoSelect());
  // The qualified call reaches the text edit's alignment object, which has a vertical part; the
  // memo's own Alignment() gives just the horizontal value.
  EXPECT_EQ(p->TcxCustomTextEditProperties::Alignment()->Vert(), editors::TcxEditVertAlignment::taTopJustify);
  EXPECT_TRUE(p->IsMultiLine());
  EXPECT_TRUE(p->GetSpecialFeatures().contains(editors::TcxEditSpecialFeature::esfMultiRow));
  EXPECT_TRUE(p->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoEditingAutoHeight));
  // A negative count is stored as 0.
  p->SetVisibleLineCount(-4);
  EXPECT_EQ(p->VisibleLineCount(), 0);
  p->SetScrollBars(ui::TScrollStyle::ssVertical);
  // WordWrap is still on in both checks: a vertical bar leaves wrapping alone, but ssBoth includes
  // a horizontal bar, and that switches it off.
  EXPECT_TRUE(p->TextWraps());
  p->SetScrollBars(ui::ssBoth);
  EXPECT_FALSE(p->TextWraps());
  p->SetWantTabs(true);
  p->SetVisibleLineCount(3);
  Owned<TcxMemoProperties> q{rtl::Create<TcxMemoProperties>(nullptr)};
  q->Assign(p.get());
  EXPECT_EQ(q->ScrollBars(), ui::ssBoth);
  EXPECT_TRUE(q->WantTabs());
  EXPECT_EQ(q->VisibleLineCount(), 3);
  EXPECT_TRUE(q->InnerEditNeedsTabs());
}

// The inner memo hands out its helper for both the text edit's questions
// and the memo's: what the helper is told reaches the inner memo and its
// window, and what it answers is the inner memo's.
// Counts the font changes a control hears while it lives.
struct FontChangeCounter {
  // Puts a closure in front of the control's window procedure that counts CM_FONTCHANGED and hands
  // every message on to the previous procedure, so the control behaves as before. The closure
  // holds this counter's address, so the counter must not be copied or moved while it is hooked
  // in.
  explicit FontChangeCounter(ui::TWinControl* AControl) : control(AControl), previous(AControl->WindowProc()) {
    control->SetWindowProc(ui::TWndMethod::fromClosure(control, [this](ui::TMessage& m) {
      if (m.Msg == ui::CM_FONTCHANGED) ++count;
      previous(m);
    }));
  }
  // The control must still be alive here. The saved procedure replaces whatever is installed now,
  // so a hook added later has to be removed first.
  ~FontChangeCounter() { control->SetWindowProc(previous); }
  ui::TWinControl* control;
  ui::TWndMethod previous;
  int count = 0;
};

// Every refresh of the memo sets up its inner memo; the font reaches it
// only when the memo's font changes (each time, the native edit laid out and
// measured all its lines anew).
TEST_F(MemoTest, TheInnerMemoTakesTheFontOnlyWhenTheMemosFontChanges) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  auto* other = Place<TcxMemo>(10, 120, 200, 60);
  ui::TWinControl* inner = memo->InnerEdit();
  // Hooked in after both memos are placed, so the font set during their creation is not counted.
  FontChangeCounter changes(inner);
  Focus(memo);
  win::headless::TypeText(u"um dois");
  Process();
  // Typing, a settings change and the focus moving away and back are all steps that must not send
  // the font again.
  memo->Properties()->SetMaxLength(40);
  Focus(other);
  Focus(memo);
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(memo->Text(), u"um dois");

  struct FontCase {
    const char* what;
    std::function<void()> change;
    std::function<bool(ui::TFont*)> shown;
  };
  const FontCase cases[] = {
      {"size", [&] { memo->Font()->SetSize(16); }, [](ui::TFont* f) { return f->Size() == 16; }},
      {"style", [&] { memo->Font()->SetStyle(ui::TFontStyles{ui::fsItalic}); },
       [](ui::TFont* f) { return f->Style().contains(ui::fsItalic); }},
      {"text colour", [&] { memo->Style()->SetTextColor(ui::clRed); },
       [](ui::TFont* f) { return f->Color() == ui::clRed; }},
  };
  for (const FontCase& c : cases) {
    const int before = changes.count;
    c.change();
    Process();
    // One change may send more than one message, so the count only has to grow.
    EXPECT_GT(changes.count, before) << c.what;
    EXPECT_TRUE(c.shown(inner->Font())) << c.what;
  }
  EXPECT_EQ(memo->Text(), u"um dois");
}

TEST_F(MemoTest, TheInnerMemosHelperAnswersForIt) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  auto* helper = dynamic_cast<TcxCustomInnerMemoHelper*>(memo->InnerTextEdit());
  ASSERT_NE(helper, nullptr);
  TcxCustomInnerMemo* inner = helper->Edit();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), memo);
  EXPECT_EQ(helper->GetControl(), inner);
  // One helper object serves both interfaces: the text edit's, through which it was fetched above,
  // and the memo's.
  EXPECT_EQ(static_cast<IcxInnerMemo*>(helper), memo->InnerMemo());
  EXPECT_EQ(dynamic_cast<IcxInnerMemo*>(static_cast<ui::TWinControl*>(inner)), nullptr)
      << "the control asks the helper, not the window";

  IcxInnerMemo* im = memo->InnerMemo();
  EXPECT_EQ(im->GetLines(), inner->Lines());
  im->GetLines()->Add(u"first");
  im->GetLines()->Add(u"second");
  // Add ends each line with a break, so the text closes with CR LF, yet that break does not count
  // as a third line.
  EXPECT_EQ(inner->Text(), u"first\r\nsecond\r\n");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  // Both coordinates count from 0, the column first: {3, 1} stands after "sec" in the second line.
  im->SetCaretPos(TPoint{3, 1});
  EXPECT_EQ(im->GetCaretPos(), (TPoint{3, 1}));
  EXPECT_EQ(inner->GetCaretPos(), (TPoint{3, 1}));
  const struct {
    // The second row reverses the three flags of the first, so each of them is seen both on and
    // off. Some values are read back from the helper and some from the inner memo, which ties the
    // two together.
    ui::TScrollStyle bars;
    bool returns, tabs, wrap;
  } settings[] = {{ui::ssBoth, false, true, false}, {ui::ssVertical, true, false, true}};
  for (const auto& c : settings) {
    im->SetScrollBars(c.bars);
    im->SetWantReturns(c.returns);
    im->SetWantTabs(c.tabs);
    im->SetWordWrap(c.wrap);
    EXPECT_EQ(inner->GetScrollBars(), c.bars);
    EXPECT_EQ(im->GetWantReturns(), c.returns);
    EXPECT_EQ(inner->GetWantTabs(), c.tabs);
    EXPECT_EQ(inner->GetWordWrap(), c.wrap);
    // A window that wraps has no horizontal scrolling of its own.
    const auto style = win::GetWindowLongPtrW(inner->Handle(), win::GWL_STYLE);
    EXPECT_EQ((style & win::ES_AUTOHSCROLL) != 0, !c.wrap);
    EXPECT_EQ(inner->Text(), u"first\r\nsecond\r\n") << "the text survives the new window";
  }
}

TEST_F(MemoTest, DisplayTextIsFirstLineOrTheFirst250Characters) {
  Owned<TcxMemoProperties> p{rtl::Create<TcxMemoProperties>(nullptr)};
  EXPECT_EQ(p->GetDisplayText(Variant(u"first\r\nsecond")), u"first");
  // With the second argument true the whole value comes back, breaks included.
  EXPECT_EQ(p->GetDisplayText(Variant(u"first\r\nsecond"), true), u"first\r\nsecond");
  EXPECT_EQ(p->GetDisplayText(Variant(String(300, u'x'))).size(), 250u);
  // An emoji across the 250th unit is left out whole, not cut in half.
  const String emoji = String(249, u'x') + u"\U0001F600" + String(10, u'y');
  EXPECT_EQ(p->GetDisplayText(Variant(emoji)), String(249, u'x'));
}

TEST_F(MemoTest, ReplacingTheSelectionCorrectsLineBreaks) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  ASSERT_TRUE(memo->InnerEdit()->HandleAllocated());
  // The message goes straight to the inner window and not through SetSelText, so the correction
  // has to happen where the window handles it. The result is the three lines "a", an empty one and
  // "b".
  win::SendMessageW(memo->InnerEdit()->Handle(), win::EM_REPLACESEL, 0,
                    reinterpret_cast<win::LPARAM>(u"a\n\rb"));
  EXPECT_EQ(memo->InnerTextEdit()->GetEditValue().AsString(), u"a\r\n\r\nb");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Strings(2), u"b");
  EXPECT_EQ(memo->Width(), 200);
}

TEST_F(MemoTest, SetSelTextIsCutAtMaxLengthNeverInsideASurrogatePair) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  memo->Properties()->SetMaxLength(8);
  Focus(memo->InnerEdit());
  ASSERT_TRUE(memo->Focused());
  memo->SetSelText(u"0123456789");
  EXPECT_EQ(memo->InnerTextEdit()->GetEditValue().AsString(), u"01234567");
  memo->InnerTextEdit()->SetEditValue(Variant(String(u"0123456")));
  memo->InnerTextEdit()->SetSelStart(7);
  memo->SetSelText(u"\U0001F600z");  // one place left: not half the pair
  // Nothing of the insertion gets in: the "z" behind the emoji does not take the free place
  // either.
  EXPECT_EQ(memo->InnerTextEdit()->GetEditValue().AsString(), u"0123456");
}

TEST_F(MemoTest, ProgramSelectionEditsLeaveModifiedClearAndValueInStep) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  memo->SetSelText(u"line one");
  EXPECT_EQ(rtl::VarToStr(memo->EditValue()), u"line one");
  EXPECT_FALSE(memo->EditModified());
  memo->InnerTextEdit()->SetSelStart(0);
  // The five characters are "line " with its space, so "one" remains.
  memo->InnerTextEdit()->SetSelLength(5);
  memo->ClearSelection();
  EXPECT_EQ(rtl::VarToStr(memo->EditValue()), u"one");
}

TEST_F(MemoTest, ReadOnlyMemoStillTakesLinesFromTheProgram) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  memo->Properties()->SetReadOnly(true);
  memo->Lines()->Add(u"a");
  memo->Lines()->Add(u"b");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), u"b");
}

TEST_F(MemoTest, EnterAndTabModifyByTheSettings) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  const ui::TShiftState none{}, ctrl{ui::TShiftStateItem::ssCtrl};
  // Enter modifies the text when WantReturns is on or Ctrl is held. Tab, with WantTabs at its
  // default of off, does so only when the third argument is true, and a letter is not counted here
  // in either case.
  EXPECT_TRUE(memo->CanMemoKeyModifyEdit(win::VK_RETURN, none, false));
  memo->Properties()->SetWantReturns(false);
  EXPECT_FALSE(memo->CanMemoKeyModifyEdit(win::VK_RETURN, none, false));
  EXPECT_TRUE(memo->CanMemoKeyModifyEdit(win::VK_RETURN, ctrl, false));
  EXPECT_FALSE(memo->CanMemoKeyModifyEdit(win::VK_TAB, none, false));
  EXPECT_TRUE(memo->CanMemoKeyModifyEdit(win::VK_TAB, none, true));
  EXPECT_FALSE(memo->CanMemoKeyModifyEdit('A', none, true));
  // 13 is the carriage return: Enter is not passed on as an activation key, while a letter is.
  EXPECT_FALSE(memo->SendActivationKey(13));
  EXPECT_TRUE(memo->SendActivationKey('a'));
}

TEST_F(MemoTest, CtrlASelectsAllOnlyWithText) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  Focus(memo->InnerEdit());
  // Ctrl stays down over both presses of A and is released before the check, so the held key does
  // not carry over into later input.
  win::headless::KeyDown(win::VK_CONTROL);
  Key('A');
  EXPECT_EQ(memo->InnerTextEdit()->GetSelLength(), 0);
  memo->Lines()->Add(u"abc");
  memo->Lines()->Add(u"de");
  memo->InnerTextEdit()->SetSelStart(0);
  Key('A');
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  // The text is "abc\r\nde\r\n", so the selection has to cover 9 characters, the breaks included.
  EXPECT_EQ(memo->InnerTextEdit()->GetSelLength(), int(memo->InnerTextEdit()->GetEditValue().AsString().size()));
}

TEST_F(MemoTest, TypedTextAndEnterBreakLines) {
  auto* memo = Place<TcxMemo>(10, 10, 200, 100);
  Focus(memo->InnerEdit());
  Key('A', u"a");
  Key(win::VK_RETURN, u"\r");
  Key('B', u"b");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), u"b");
  // Either flag will do: the test asks only that typing leaves a trace of the change.
  EXPECT_TRUE(memo->EditModified() || memo->ModifiedAfterEnter());
}

}  // namespace
}  // namespace editors_ext::testing
