// The rich text editor: its settings' rules, the choice of window class,
// the lines as the log pane adds them, streams in their encodings with the
// fall-back to text, the edit value as RTF, memo mode, the edit menu and the
// keys refused while editing is.
#include <gtest/gtest.h>

#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/richedit/richedit.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/printers.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/ui/printed_pdf.h"
#include "tests/support/clipboard_text.h"

namespace editors_ext::testing {
namespace {

// Reads the text from the inner rich window rather than through EditValue, which holds RTF source
// outside memo mode, so a test can compare plain words.
String richTestText(TcxCustomRichEdit* edit) {
  return edit->RichInnerEdit()->Text();
}

TEST(RichEditRoutines, RichTextTestAndLineBreaks) {
  // The test is for a prefix, matched by case and from the very first character: capitals, a
  // source cut off before the f, or one leading space each make the value plain text.
  EXPECT_TRUE(dxIsRichText(u"{\\rtf1 x}"));
  EXPECT_FALSE(dxIsRichText(u"{\\RTF1"));
  EXPECT_FALSE(dxIsRichText(u"{\\rt"));
  EXPECT_FALSE(dxIsRichText(u" {\\rtf"));
  // Each case gives the input, whether breaks become a single CR, and the result. CR LF counts as
  // one break, but LF followed by CR counts as two, so "\n\r" becomes "\r\r". With false, each
  // break comes out as CR LF and pairs already there aren't doubled.
  const std::tuple<String, bool, String> cases[] = {
      {u"a\r\nb\rc\nd", true, u"a\rb\rc\rd"}, {u"a\r\nb\rc\nd", false, u"a\r\nb\r\nc\r\nd"},
      {u"\n\r", true, u"\r\r"},              {u"x", true, u"x"},
      {u"\r\n\r\n", false, u"\r\n\r\n"},
  };
  for (const auto& [in, single, out] : cases) EXPECT_EQ(AdjustRichLineBreaks(in, single), out);
  rtl::Char buffer[16];
  // The overload that fills a buffer returns the characters written without the terminator: a, CR,
  // LF and b make 4. The buffer starts uninitialised, so the comparison below also relies on the
  // terminating zero being written.
  EXPECT_EQ(AdjustRichLineBreaks(buffer, u"a\r\nb", false), 4);
  EXPECT_EQ(String(buffer), u"a\r\nb");
}

class RichEditTest : public ExtControlTest {
 protected:
  TcxRichEdit* MakeEdit() { return Place<TcxRichEdit>(10, 10, 300, 150); }
};

// Every refresh of the editor sets up its rich window; the font reaches it
// only when the editor's font changes (each time, the document took its
// default format anew and laid itself out), and the text stays.
TEST_F(RichEditTest, TheRichWindowTakesTheFontOnlyWhenTheEditorsFontChanges) {
  TcxRichEdit* edit = MakeEdit();
  auto* other = Place<TcxRichEdit>(10, 170, 300, 60);
  ui::TWinControl* inner = edit->RichInnerEdit();
  int changes = 0;
  const ui::TWndMethod previous = inner->WindowProc();
  // The hook counts font messages and passes each message on to the procedure it replaced, so the
  // window behaves as usual. It holds a reference to the local counter, which is why the old
  // procedure must be put back before the test returns.
  inner->SetWindowProc(ui::TWndMethod::fromClosure(inner, [&changes, previous](ui::TMessage& m) {
    if (m.Msg == ui::CM_FONTCHANGED) ++changes;
    previous(m);
  }));
  Focus(edit);
  win::headless::TypeText(u"rico");
  Process();
  // A property change and a round trip of the focus refresh the editor without touching its font,
  // so the count must still be 0 afterwards.
  edit->Properties()->SetMaxLength(30);
  Focus(other);
  Focus(edit);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(richTestText(edit), u"rico");

  edit->Font()->SetSize(18);
  Process();
  // Only the fact that the font message arrived is checked, not how often; the size read from the
  // inner window then shows that the new font got there.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(inner->Font()->Size(), 18);
  EXPECT_EQ(richTestText(edit), u"rico");
  inner->SetWindowProc(previous);
}

TEST_F(RichEditTest, PropertiesRules) {
  // Made without an owner or an editor, so these rules are those of the properties object alone,
  // with no window involved.
  Owned<TcxRichEditProperties> p{rtl::Create<TcxRichEditProperties>(nullptr)};
  EXPECT_EQ(p->RichEditClass(), TcxRichEditClass::recRichEdit41);
  // Asking for class 1.0 leaves 4.1 in force, while asking for 2.0 right after is honoured.
  p->SetRichEditClass(TcxRichEditClass::recRichEdit10);
  EXPECT_EQ(p->RichEditClass(), TcxRichEditClass::recRichEdit41);
  p->SetRichEditClass(TcxRichEditClass::recRichEdit20);
  EXPECT_EQ(p->RichEditClass(), TcxRichEditClass::recRichEdit20);
  // The limits are exclusive: 64 itself and 1/64, which is 0.015625, are refused along with values
  // beyond them. A refused factor leaves the former one standing, here 1.0.
  for (double refused : {64.0, 0.015625, 100.0, 0.0, -2.0}) {
    p->SetZoomFactor(refused);
    EXPECT_EQ(p->ZoomFactor(), 1.0) << refused;
  }
  p->SetZoomFactor(2.0);
  EXPECT_EQ(p->ZoomFactor(), 2.0);
  EXPECT_TRUE(p->HideScrollBars());
  EXPECT_TRUE(p->AdvancedTypography());
  EXPECT_FALSE(p->CanValidate());
  EXPECT_EQ(p->GetEditValueSource(false), data::TcxDataEditValueSource::evsValue);
  using O = editors::TcxEditSupportedOperation;
  const auto ops = p->GetSupportedOperations();
  EXPECT_TRUE(ops.contains(O::esoAutoHeight) && ops.contains(O::esoEditing) && ops.contains(O::esoHorzAlignment) &&
              ops.contains(O::esoNeedHandle));
  EXPECT_FALSE(ops.contains(O::esoFiltering));
  p->SetMemoMode(true);
  // The second object is fresh, so its memo mode, its zoom of 2.0 and its class 2.0 can only have
  // come through Assign.
  Owned<TcxRichEditProperties> q{rtl::Create<TcxRichEditProperties>(nullptr)};
  q->Assign(p.get());
  EXPECT_TRUE(q->MemoMode());
  EXPECT_EQ(q->ZoomFactor(), 2.0);
  EXPECT_EQ(q->RichEditClass(), TcxRichEditClass::recRichEdit20);
}

TEST_F(RichEditTest, WindowClassFallsBackTo20AndZoomIsApplied) {
  auto* edit = MakeEdit();
  EXPECT_EQ(edit->RichInnerEdit()->RichClassName(), u"RICHEDIT50W");
  EXPECT_EQ(edit->RichInnerEdit()->RichVersion(), 410);
  edit->Properties()->SetRichEditClass(TcxRichEditClass::recRichEdit20);
  // The window is asked for explicitly after the class changes, so that the class name and version
  // below are read from a window that exists.
  edit->RichInnerEdit()->HandleNeeded();
  EXPECT_EQ(edit->RichInnerEdit()->RichClassName(), u"RICHEDIT20W");
  EXPECT_EQ(edit->RichInnerEdit()->RichVersion(), 200);
  edit->Properties()->SetZoomFactor(2.0);
  win::WPARAM num = 0;
  win::LPARAM den = 0;
  win::SendMessageW(edit->RichInnerEdit()->Handle(), richedit::EM_GETZOOM, reinterpret_cast<win::WPARAM>(&num),
                    reinterpret_cast<win::LPARAM>(&den));
  // The window keeps its zoom as a fraction. The factor is scaled over a denominator of 6400, so
  // 2.0 arrives as 12800 / 6400.
  EXPECT_EQ(num, 12800u);
  EXPECT_EQ(den, 6400);
}

TEST_F(RichEditTest, OnlyRichEdit20AvailableGivesA20Window) {
  // A fresh process has loaded no library yet: make the newest one missing.
  cxRichEditUnitStop();
  richedit::SetLibraryUnavailable(u"Msftedit.dll", true);
  cxRichEditUnitStart();
  auto* edit = MakeEdit();
  // The library is needed missing only while the editor is made. It is made available again before
  // the checks, so a failing check can't leave it switched off for later tests.
  richedit::SetLibraryUnavailable(u"Msftedit.dll", false);
  EXPECT_EQ(edit->RichInnerEdit()->RichClassName(), u"RICHEDIT20W");
  EXPECT_EQ(edit->RichInnerEdit()->RichVersion(), 200);
}

TEST_F(RichEditTest, AddedLinesEndWithSingleBreaks) {
  auto* edit = MakeEdit();
  rtl::TStrings* lines = edit->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add(u"a");
  lines->Add(u"b");
  // The break that ends the last line opens no further line in the count: two breaks here, and
  // Count is 2.
  EXPECT_EQ(richTestText(edit), u"a\r\nb\r\n");  // the window gives CR LF
  EXPECT_EQ(lines->Count(), 2);
  EXPECT_EQ(lines->Strings(1), u"b");
  // A string with a break inside adds as many lines as it holds, so Count goes from 2 to 4 and "d"
  // stands at index 3.
  lines->Add(u"c\r\nd");
  EXPECT_EQ(lines->Count(), 4);
  EXPECT_EQ(lines->Strings(3), u"d");
  // Positions outside 0 to Count are ignored without an exception. With 4 lines, both -1 and 5
  // leave the text as it was.
  lines->Insert(-1, u"x");
  lines->Insert(lines->Count() + 1, u"x");
  EXPECT_EQ(lines->Count(), 4);
  lines->Insert(0, u"top");
  EXPECT_EQ(lines->Strings(0), u"top");
  EXPECT_EQ(lines->Count(), 5);
  EXPECT_FALSE(edit->IsNullEditValue());
}

TEST_F(RichEditTest, AddingAfterTextWithoutFinalBreakPutsABreakFirst) {
  auto* edit = MakeEdit();
  // Text set directly on the inner window ends without a break. Add has to supply one before its
  // own line, or the result would be the single line "firstsecond".
  edit->RichInnerEdit()->SetText(u"first");
  edit->Lines()->Add(u"second");
  EXPECT_EQ(edit->Lines()->Count(), 2);
  EXPECT_EQ(edit->Lines()->Strings(0), u"first");
  EXPECT_EQ(edit->Lines()->Strings(1), u"second");
}

TEST_F(RichEditTest, LongLinesAreCutAt4096) {
  auto* edit = MakeEdit();
  edit->Lines()->Add(String(5000, u'q'));
  // Of the 5000 characters added, reading the line back gives the first 4096.
  EXPECT_EQ(edit->Lines()->Strings(0).size(), 4096u);
}

TEST_F(RichEditTest, AddStringsReportsNoSelectionChangePerLine) {
  auto* edit = MakeEdit();
  struct Counter {
    int n = 0;
    void Changed(rtl::TObject*) { ++n; }
  } counter;
  edit->Properties()->OnSelectionChange = rtl::TNotifyEvent::bind<&Counter::Changed>(&counter);
  edit->Lines()->Add(u"one");
  // The first Add shows that the handler is connected and does get called; without that, the zero
  // expected after AddStrings would prove nothing. The counter is then reset, and the 20 lines of
  // the batch join the first to make 21.
  EXPECT_GT(counter.n, 0);
  counter.n = 0;
  rtl::TStringList batch;
  for (int i = 0; i < 20; ++i) batch.Add(u"line");
  edit->Lines()->AddStrings(batch);
  EXPECT_EQ(counter.n, 0);
  EXPECT_EQ(edit->Lines()->Count(), 21);
}

TEST_F(RichEditTest, FreshEditorIsNullUntilItsTextChanges) {
  auto* edit = MakeEdit();
  // An untouched editor reports Null, not an empty document. The first change of its text turns
  // the value into RTF source.
  EXPECT_TRUE(rtl::VarIsNull(edit->EditValue()));
  edit->Lines()->Add(u"x");
  const String value = rtl::VarToStr(edit->EditValue());
  EXPECT_TRUE(dxIsRichText(value)) << rtl::StringToUtf8(value);
}

TEST_F(RichEditTest, RtfValueLoadsShowsAndSavesBackUnchanged) {
  auto* edit = MakeEdit();
  const String rtf =
      u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 plain \\b bold\\b0  "
      u"\\cf1 red\\cf0\\par}";
  edit->SetEditValue(Variant(rtf));
  EXPECT_EQ(edit->Lines()->Strings(0), u"plain bold red");
  const String saved = rtl::VarToStr(edit->EditValue());
  auto* other = Place<TcxRichEdit>(10, 200, 300, 150);
  other->SetEditValue(Variant(saved));
  // The round trip is judged between two editors: what the first one gives is loaded into the
  // second, which must give the same string. The hand-written source above isn't compared, only
  // the text it shows.
  EXPECT_EQ(rtl::VarToStr(other->EditValue()), saved);
  EXPECT_EQ(other->Lines()->Strings(0), u"plain bold red");
}

// The editor prints its document, formats and all, on A4 sheets: 770
// points of text a page. Printing changes neither the value nor the view.
TEST_F(RichEditTest, PrintWritesTheDocumentInItsOwnFormats) {
  uitest::SpoolFolder spool;
  auto* edit = MakeEdit();
  // The page counts follow from the row height. At 12 points a row takes about 14 points, so 770
  // points hold some 55 rows and 130 paragraphs need 3 pages; at 6 points some 110 rows fit and 2
  // pages do.
  const struct {
    const char* caption;
    const char* size;  // half-points
    int paragraphs;
    int pages;
  } cases[] = {
      {"Twelve point", "24", 130, 3},  // some 55 rows a page
      {"Twenty-four point", "48", 60, 3},  // some 27 rows a page
      {"Six point", "12", 130, 2},  // some 110 rows a page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs") + c.size;
    // The space that starts each piece ends the control word before it and isn't part of the text.
    // Without it, "\par" and "Stock" would run together into one unknown control word.
    for (int i = 1; i <= c.paragraphs; ++i) rtf += " Stock movement " + std::to_string(i) + "\\par";
    rtf += "}";
    edit->SetEditValue(Variant(rtl::Utf8ToString(rtf)));
    // The value is read before printing, so the comparison after it shows that formatting for the
    // printer left the document alone.
    const String value = rtl::VarToStr(edit->EditValue());
    edit->Print(rtl::Utf8ToString(c.caption));
    const uitest::PrintedPdf pdf(rtl::StringToUtf8(ui::Printer()->FileName()));
    ASSERT_TRUE(pdf.exists);
    EXPECT_EQ(pdf.Pages(), c.pages);
    EXPECT_TRUE(pdf.HasTitle(c.caption));
    EXPECT_EQ(rtl::VarToStr(edit->EditValue()), value);
    EXPECT_FALSE(edit->ModifiedAfterEnter());
  }
  // Each Print call leaves one file of its own in the spool folder, so the number of files equals
  // the number of cases.
  EXPECT_EQ(spool.Files(), int(std::size(cases)));
}

TEST_F(RichEditTest, PlainTextValueFallsBackFromRtf) {
  auto* edit = MakeEdit();
  edit->SetEditValue(Variant(String(u"just text\r\nsecond")));
  EXPECT_EQ(edit->Lines()->Count(), 2);
  EXPECT_EQ(edit->Lines()->Strings(1), u"second");
}

TEST_F(RichEditTest, StreamsInEncodings) {
  auto* edit = MakeEdit();
  // With plain text on, the bytes are decoded as characters and not tried as RTF.
  edit->Properties()->SetPlainText(true);
  auto* lines = static_cast<TcxRichEditStrings*>(edit->Lines());
  // A null encoding leaves the choice to the loader: a byte order mark decides, and without one
  // the bytes are read as 1252, where 0xE9 is é. UTF-8 without a mark therefore has to be named,
  // or 0xC3 0xA9 would come out as two characters. Every case must end as the same two lines, with
  // no mark left in the first.
  struct Case {
    const char* name;
    rtl::TBytes bytes;
    rtl::TEncoding* encoding;
  } cases[] = {
      {"utf8 bom", {0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9, '\r', '\n', 'x'}, nullptr},
      {"utf8 given", {'h', 0xC3, 0xA9, '\r', '\n', 'x'}, rtl::TEncoding::UTF8()},
      {"utf16le", {0xFF, 0xFE, 'h', 0, 0xE9, 0, '\r', 0, '\n', 0, 'x', 0}, nullptr},
      {"utf16be", {0xFE, 0xFF, 0, 'h', 0, 0xE9, 0, '\r', 0, '\n', 0, 'x'}, nullptr},
      {"1252", {'h', 0xE9, '\r', '\n', 'x'}, nullptr},
  };
  for (auto& c : cases) {
    rtl::TBytesStream stream(c.bytes);
    lines->LoadFromStream(stream, c.encoding);
    EXPECT_EQ(lines->Count(), 2) << c.name;
    EXPECT_EQ(lines->Strings(0), u"h\u00e9") << c.name;
    EXPECT_EQ(lines->Strings(1), u"x") << c.name;
  }
  rtl::TBytesStream out;
  lines->SaveToStream(out, rtl::TEncoding::UTF8());
  // Saving as UTF-8 puts the byte order mark EF BB BF first. The size is asserted before the bytes
  // are indexed, since a shorter stream would be read past its end.
  ASSERT_GE(out.Size(), 3);
  EXPECT_EQ(out.Bytes()[0], 0xEF);
  EXPECT_EQ(out.Bytes()[1], 0xBB);
  EXPECT_EQ(out.Bytes()[2], 0xBF);
  EXPECT_EQ(lines->TextType(), richedit::SF_TEXT | richedit::SF_UNICODE);
}

TEST_F(RichEditTest, NonRtfIntoRichEditorFallsBackToText) {
  auto* edit = MakeEdit();
  auto* lines = static_cast<TcxRichEditStrings*>(edit->Lines());
  rtl::TBytesStream stream(rtl::TBytes{'{', '\\', 'r', 't', 'f', '1', '{', '{', '{'});
  rtl::TBytesStream plain(rtl::TBytes{'p', 'l', 'a', 'i', 'n'});
  lines->LoadFromStream(plain);
  EXPECT_EQ(lines->Strings(0), u"plain");
  // Only the text bit is checked, because other flags, such as the Unicode one, may be set beside
  // it.
  EXPECT_EQ(lines->TextType() & richedit::SF_TEXT, richedit::SF_TEXT);
}

TEST_F(RichEditTest, RtfTheReaderRefusesLoadsAsItsPlainText) {
  auto* edit = MakeEdit();
  auto* lines = static_cast<TcxRichEditStrings*>(edit->Lines());
  // Both sources pass the "{\rtf" prefix test, so the fall-back has to come from the reader
  // failing. The first promises 99 binary bytes where only 2 follow; the second opens 400 nested
  // groups and closes none. The load then starts over as text and shows the whole source, markup
  // included, as one line.
  const std::string deep = "{\\rtf1 " + std::string(400, '{') + "x";
  for (const std::string& bytes : {std::string("{\\rtf1 \\bin99 x}"), deep}) {
    rtl::TBytesStream stream(rtl::TBytes(bytes.begin(), bytes.end()));
    lines->LoadFromStream(stream);
    ASSERT_EQ(lines->Count(), 1) << bytes.substr(0, 20);
    EXPECT_EQ(rtl::StringToUtf8(lines->Strings(0)), bytes) << bytes.substr(0, 20);
    EXPECT_EQ(lines->TextType() & richedit::SF_TEXT, richedit::SF_TEXT);
  }
}

TEST_F(RichEditTest, StreamFlagsByModes) {
  auto* edit = MakeEdit();
  auto* lines = static_cast<TcxRichEditStrings*>(edit->Lines());
  using M = TcxRichEditStreamMode;
  using Op = TcxRichEditStreamOperation;
  auto modes = [](std::initializer_list<M> l) {
    TcxRichEditStreamModes s;
    for (M m : l) s.Include(m);
    return s;
  };
  EXPECT_EQ(lines->CalcStreamTextType(Op::esoLoadFrom, true, {}), richedit::SF_RTF);
  EXPECT_EQ(lines->CalcStreamTextType(Op::esoLoadFrom, true, modes({M::resmRtfNoObjs, M::resmPlainRtf})),
            richedit::SF_RTFNOOBJS | richedit::SFF_PLAINRTF);
  EXPECT_EQ(lines->CalcStreamTextType(Op::esoSaveTo, true, modes({M::resmRtfNoObjs, M::resmSelection})),
            richedit::SF_RTF | richedit::SFF_SELECTION);
  // Once plain text is on, the same call with no modes asks for Unicode text in place of RTF.
  edit->Properties()->SetPlainText(true);
  EXPECT_EQ(lines->CalcStreamTextType(Op::esoLoadFrom, true, {}), richedit::SF_TEXT | richedit::SF_UNICODE);
  EXPECT_EQ(lines->CalcStreamTextType(Op::esoLoadFrom, true, modes({M::resmTextIzed})), richedit::SF_TEXTIZED);
  EXPECT_EQ(lines->CalcStreamTextType(Op::esoSaveTo, true, modes({M::resmTextIzed})),
            richedit::SF_TEXT | richedit::SF_UNICODE);
}

TEST_F(RichEditTest, MemoModeKeepsTheText) {
  auto* edit = MakeEdit();
  edit->Lines()->Add(u"kept one");
  edit->Lines()->Add(u"kept two");
  edit->Properties()->SetMemoMode(true);
  // Changing memo mode needs a new window. Asking for it here makes the checks read the text that
  // was carried over, not the old window.
  edit->RichInnerEdit()->HandleNeeded();
  EXPECT_EQ(edit->Lines()->Count(), 2);
  EXPECT_EQ(edit->Lines()->Strings(1), u"kept two");
  EXPECT_FALSE(dxIsRichText(rtl::VarToStr(edit->EditValue())));
  // A plain value that starts like RTF is text in memo mode: it shows and
  // comes back with its markup. A later re-creation of the window keeps what
  // was typed since, not the value set before.
  const String rtfLike = u"{\\rtf1\\ansi hello \\b world\\b0\\par}";
  edit->SetEditValue(Variant(rtfLike));
  EXPECT_EQ(edit->Lines()->Strings(0), rtfLike);
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), rtfLike);
  EXPECT_EQ(rtl::VarToStr(edit->GetDisplayValue()), rtfLike);
  edit->Lines()->Add(u"typed later");
  // Leaving memo mode makes the window anew once more. The markup in the first line must be
  // carried over as characters and not parsed, though the editor is a rich one again.
  edit->Properties()->SetMemoMode(false);
  edit->RichInnerEdit()->HandleNeeded();
  EXPECT_EQ(edit->Lines()->Strings(0), rtfLike);
  EXPECT_EQ(edit->Lines()->Strings(edit->Lines()->Count() - 1), u"typed later");
}

TEST_F(RichEditTest, SelectionSavesAlone) {
  auto* edit = MakeEdit();
  edit->Lines()->Add(u"alpha beta");
  // "alpha " takes positions 0 to 5, so a start of 6 and a length of 4 select exactly "beta".
  edit->RichInnerEdit()->SetSelStart(6);
  edit->RichInnerEdit()->SetSelLength(4);
  rtl::TStringStream out(String(), rtl::TEncoding::ANSI());
  edit->SaveSelectionToStream(out);
  const String rtf = out.DataString();
  // The stream holds a whole RTF document with its own header, so the test searches it for the
  // words instead of comparing it.
  EXPECT_NE(rtf.find(u"beta"), String::npos);
  EXPECT_EQ(rtf.find(u"alpha"), String::npos);
}

TEST_F(RichEditTest, EditMenuHasNineEntriesAndPasteFollowsTheClipboard) {
  auto* edit = MakeEdit();
  ui::TPopupMenu* menu = edit->GetEditPopupMenuInstance();
  // The menu is made once and handed out again on later calls, so items changed through one
  // pointer are seen through the other.
  EXPECT_EQ(menu, edit->GetEditPopupMenuInstance());
  ASSERT_EQ(menu->Items()->Count(), 9);
  const int tags[] = {-1, -2, 0x7FFFFFFF, -3, -4, -5, -6, 0x7FFFFFFF, -7};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(menu->Items()->Items(i)->Tag(), tags[i]);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"&Undo");
  EXPECT_EQ(menu->Items()->Items(8)->Caption(), u"Select &All");
  // The clipboard is shared and may still hold text from an earlier test, which would enable the
  // paste entry; it has to be empty before the first update.
  win::OpenClipboard(nullptr);
  win::EmptyClipboard();
  win::CloseClipboard();
  edit->Lines()->Add(u"text");
  edit->RichInnerEdit()->SetSelStart(0);
  edit->RichInnerEdit()->SetSelLength(2);
  edit->UpdateEditPopupMenuItems(menu);
  EXPECT_FALSE(menu->Items()->Items(5)->Enabled());  // paste
  EXPECT_TRUE(menu->Items()->Items(4)->Enabled());   // copy
  EXPECT_TRUE(menu->Items()->Items(8)->Enabled());
  menu->Items()->Items(4)->Click();                  // copy
  // The entries' states are worked out only when this is called, so it has to run again after the
  // copy for paste to become enabled.
  edit->UpdateEditPopupMenuItems(menu);
  EXPECT_TRUE(menu->Items()->Items(5)->Enabled());
  // The selection of two characters survives the copy, so deleting it turns "text" into "xt".
  menu->Items()->Items(6)->Click();                  // delete
  EXPECT_EQ(edit->Lines()->Strings(0), u"xt");
}

// An editor whose editing is refused (its OnEditing answers no, as for a
// locked record) changes neither the text shown nor its value, whatever key
// a person tries: typing, the clipboard keys, deleting keys.
TEST_F(RichEditTest, NoKeyChangesTheTextWhileEditingIsRefused) {
  struct Key {
    const char* name;
    win::UINT modifier;  // 0: none
    win::UINT vk;
  } const keys[] = {
      {"Ctrl+V", win::VK_CONTROL, 'V'},       {"Shift+Insert", win::VK_SHIFT, win::VK_INSERT},
      {"Ctrl+X", win::VK_CONTROL, 'X'},       {"Shift+Delete", win::VK_SHIFT, win::VK_DELETE},
      {"Delete", 0, win::VK_DELETE},          {"Backspace", 0, win::VK_BACK},
  };
  for (bool rich : {false, true}) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(rich ? "rich editor, " : "memo, ") + k.name);
      // The two editor classes meet only in their common base, so one side of the conditional
      // needs the cast for both to have the same type.
      editors::TcxCustomTextEdit* edit = rich ? static_cast<editors::TcxCustomTextEdit*>(MakeEdit())
                                              : Place<TcxMemo>(10, 10, 300, 150);
      edit->SetEditValue(Variant(u"locked text"));
      Process();
      // The value is taken before editing is refused and compared with itself later, since a rich
      // editor may hold it in another form than the string set.
      const Variant value = edit->EditValue();
      edit->OnEditing =
          editors::TcxEditEditingEvent::fromClosure(edit, [](rtl::TObject*, bool& allow) { allow = false; });
      // The clipboard text differs from the editor's, so a paste that got through would show.
      testing_support::SetClipboardText(u"PASTED");
      Focus(edit);
      // With everything selected, one accepted key would replace or remove the whole text, so even
      // a single leak is visible.
      edit->SelectAll();
      win::headless::TypeText(u"x");
      if (k.modifier) win::headless::KeyDown(k.modifier);
      win::headless::PressKey(k.vk);
      if (k.modifier) win::headless::KeyUp(k.modifier);
      Process();
      EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "locked text");
      EXPECT_EQ(rtl::VarToStr(edit->EditValue()), rtl::VarToStr(value));
      // The next editor is placed at the same spot, so this one is freed and the pending messages
      // are handled before the loop goes on.
      edit->Free();
      Process();
    }
  }
}

TEST_F(RichEditTest, NavigationKeys) {
  auto* edit = MakeEdit();
  const ui::TShiftState none{}, shift{ui::TShiftStateItem::ssShift};
  EXPECT_TRUE(edit->IsNavigationKey(win::VK_LEFT, none));
  // Shift takes Left out of the navigation keys, while Home stays one with Shift held.
  EXPECT_FALSE(edit->IsNavigationKey(win::VK_LEFT, shift));
  EXPECT_TRUE(edit->IsNavigationKey(win::VK_HOME, shift));
  EXPECT_FALSE(edit->IsNavigationKey('A', none));
}

}  // namespace
}  // namespace editors_ext::testing
