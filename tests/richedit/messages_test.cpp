// The rich edit window's messages as the editors use them: lines counted as
// paragraphs, text handed out with CR LF, appended lines kept in view, the
// notifications in their order, formats, limits, modes, undo, and the
// libraries that make the classes available.
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/richedit/engine.h"
#include "platform/richedit/richedit.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "tests/richedit/richedit_fixture.h"

using namespace richedit;
using namespace retest;

namespace {

// Drives control windows purely through messages and checks the text, selection, formats and
// notices that result. Make creates a window, Send passes a message, and Text, Sel and Select read
// or move its state. Notices gather in Notes until a test clears them, and the function put in
// NotifyAnswer decides what the control gets back for a notice. Neither is tied to one window, so
// a test clears Notes just before the step it measures. Positions count UTF-16 units with a
// paragraph break as one, while text read back has two units for that break.
class MessagesTest : public RichEditTest {};

// Each library is loaded under a differently cased file name, so the lookup must ignore case. The
// second half turns Msftedit.dll off and on again through a switch, and checks that the class it
// brings follows while the one from Riched20.dll is untouched.
TEST_F(MessagesTest, LibrariesMakeTheirClassesAvailableAndASwitchWithdrawsOne) {
  struct Case {
    const char16_t* dll;
    const char16_t* cls;
  } cases[] = {{u"Riched32.dll", u"RICHEDIT"}, {u"RICHED20.DLL", u"RICHEDIT20W"}, {u"msftedit.dll", u"RICHEDIT50W"}};
  win::WNDCLASSEXW wc;
  for (const Case& c : cases) {
    win::HMODULE m = win::LoadLibraryW(c.dll);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(win::GetClassInfoW(win::GetModuleHandleW(nullptr), c.cls, &wc));
    HWND h = Make(0, 100, 40, c.cls);
    ASSERT_NE(h, nullptr);
    SetText(h, u"x");
    EXPECT_EQ(Text(h), u"x");
    // The window goes before the library, because its class comes from that library.
    win::DestroyWindow(h);
    win::FreeLibrary(m);
  }
  EXPECT_EQ(win::LoadLibraryW(u"Unknown.dll"), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_MOD_NOT_FOUND);

  SetLibraryUnavailable(u"Msftedit.dll", true);
  // The class must be gone as soon as the switch is set, with no FreeLibrary call in between.
  EXPECT_FALSE(win::GetClassInfoW(win::GetModuleHandleW(nullptr), u"RICHEDIT50W", &wc));
  EXPECT_EQ(win::LoadLibraryW(u"Msftedit.dll"), nullptr);
  win::HMODULE m20 = win::LoadLibraryW(u"Riched20.dll");
  EXPECT_NE(m20, nullptr);
  EXPECT_TRUE(win::GetClassInfoW(win::GetModuleHandleW(nullptr), u"RICHEDIT20W", &wc));
  SetLibraryUnavailable(u"Msftedit.dll", false);
  // With the switch cleared, the library is loaded afresh before the class is looked up again.
  win::HMODULE m50 = win::LoadLibraryW(u"Msftedit.dll");
  EXPECT_NE(m50, nullptr);
  EXPECT_TRUE(win::GetClassInfoW(win::GetModuleHandleW(nullptr), u"RICHEDIT50W", &wc));
  win::FreeLibrary(m50);
  win::FreeLibrary(m20);
  // Leaves the fixture's module member holding a newly loaded library, since the switch above
  // withdrew the one of that name.
  module = win::LoadLibraryW(u"Msftedit.dll");
}

// The text has 33, 6, 0 and 6 units in its four paragraphs. With one unit per break they start at
// 0, 34, 41 and 42, and the whole is 33 + 6 + 0 + 6 + 3 = 48 units long. The second break is given
// as CR LF and the others as LF, yet all must come back as CR LF.
TEST_F(MessagesTest, LineMessagesCountParagraphs) {
  HWND h = Make(0, 60, 100);  // narrow: the long line wraps but stays one line
  SetText(h, u"first line that wraps across rows\r\nsecond\n\nfourth");
  EXPECT_EQ(Text(h), u"first line that wraps across rows\r\nsecond\r\n\r\nfourth");
  // Counts each of the three breaks as CR LF, giving 48 + 3 = 51. The extended message below, with
  // its default record, counts them as one unit each.
  EXPECT_EQ(Send(h, win::WM_GETTEXTLENGTH), 51);
  GETTEXTLENGTHEX gtl;
  EXPECT_EQ(Send(h, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl)), 48);
  EXPECT_EQ(Send(h, EM_GETLINECOUNT), 4);
  struct Case {
    int line;
    int index;
  } indexes[] = {{0, 0}, {1, 34}, {2, 41}, {3, 42}, {4, -1}, {100, -1}};
  // A line past the last gives -1, not the end of the text.
  for (const Case& c : indexes) EXPECT_EQ(Send(h, EM_LINEINDEX, WPARAM(c.line)), c.index) << c.line;
  struct LenCase {
    int pos;
    int length;
  } lengths[] = {{0, 33}, {20, 33}, {33, 33}, {34, 6}, {41, 0}, {42, 6}, {48, 6}};
  // The parameter is a character position, not a line number: 20 lies inside the first paragraph
  // and yields its full 33. Position 33 is the break itself and still belongs to the paragraph it
  // ends.
  for (const LenCase& c : lengths) EXPECT_EQ(Send(h, EM_LINELENGTH, WPARAM(c.pos)), c.length) << c.pos;
  struct FromCase {
    int pos;
    int line;
  } froms[] = {{0, 0}, {33, 0}, {34, 1}, {40, 1}, {41, 2}, {42, 3}, {48, 3}, {999, 3}};
  // A position past the end, such as 999, is taken as lying in the last line.
  for (const FromCase& c : froms) EXPECT_EQ(Send(h, EM_EXLINEFROMCHAR, 0, c.pos), c.line) << c.pos;

  char16_t buf[8] = {};
  *reinterpret_cast<WORD*>(buf) = 4;
  // The buffer's first WORD tells the control how many units fit, and the copy then overwrites it,
  // so it has to be set again before each call. With room for 4 the line is cut to "seco"; with
  // room for 8 all 7 units come, the closing CR included. No terminator is counted, which is why
  // the strings are built with a length.
  EXPECT_EQ(Send(h, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_EQ(std::u16string(buf, 4), u"seco");
  *reinterpret_cast<WORD*>(buf) = 8;
  EXPECT_EQ(Send(h, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 7);
  EXPECT_EQ(std::u16string(buf, 7), u"second\r");
  EXPECT_EQ(Send(h, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buf)), 0);
}

// An insert at the end has to leave the caret behind the new text and scroll it into view by
// itself, as no scroll message is sent here.
TEST_F(MessagesTest, AppendedLinesFollowTheLogPaneRoad) {
  HWND h = Make(win::WS_VSCROLL, 200, 60);
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE | ENM_SELCHANGE));
  // What the lines object sends per appended line: insert at the empty last line.
  auto add = [&](const std::u16string& s) {
    const auto count = Send(h, EM_GETLINECOUNT);
    auto start = Send(h, EM_LINEINDEX, WPARAM(count - 1));
    std::u16string text = s + u"\r";
    // A last line that already has text gets the break in front of the new line rather than behind
    // it, so that the two do not run together.
    if (Send(h, EM_LINELENGTH, WPARAM(start)) != 0) {
      start += Send(h, EM_LINELENGTH, WPARAM(start));
      text = u"\r" + s;
    }
    Select(h, int(start), int(start));
    // Cleared after Select, whose own EN_SELCHANGE would otherwise be counted with the notices of
    // the insert.
    Notes().clear();
    Replace(h, text);
    EXPECT_EQ(Sel(h).cpMin, int(start + long(text.size())));
  };
  add(u"a");
  // In the empty window "a" and its break are inserted at 0, so the caret lands at 2. The
  // selection notice comes before the change notice.
  EXPECT_EQ((std::vector<std::string>{"EN_SELCHANGE 2-2", "EN_CHANGE"}), Notes());
  add(u"b");
  EXPECT_EQ(Text(h), u"a\r\nb\r\n");
  EXPECT_EQ(Send(h, EM_GETLINECOUNT), 3);
  EXPECT_EQ(Send(h, EM_LINELENGTH, WPARAM(Send(h, EM_LINEINDEX, 2))), 0);

  // The window shows only a few rows: adding keeps the caret's row in view.
  for (int i = 0; i < 40; ++i) add(u"line " + std::u16string(1, char16_t(u'0' + i % 10)));
  win::SCROLLINFO si;
  si.fMask = win::SIF_ALL;
  ASSERT_TRUE(win::GetScrollInfo(h, win::SB_VERT, &si));
  EXPECT_GT(si.nPos, 0);
  // nMax is the last position in the range, not a count, so this equality means the view stands at
  // the very bottom.
  EXPECT_EQ(si.nPos + int(si.nPage), si.nMax + 1);
  const auto first = Send(h, EM_GETFIRSTVISIBLELINE);
  // After 42 appended lines and the empty last one there are 43, and only a few fit in 60 pixels,
  // so the first visible line must lie well down.
  EXPECT_GT(first, 30);
  win::POINT caret{};
  Send(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&caret), Sel(h).cpMin);
  win::RECT rc;
  win::GetClientRect(h, &rc);
  EXPECT_GE(caret.y, 0);
  EXPECT_LT(caret.y, rc.bottom);
}

// A fresh window sends none of these notices until a mask is set. Each EM_SETEVENTMASK replaces
// the whole mask, so the third part hears of selection changes but no longer of text changes.
TEST_F(MessagesTest, NotificationsFollowTheEventMask) {
  HWND h = Make();
  Replace(h, u"quiet");
  EXPECT_TRUE(Notes().empty());
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE | ENM_UPDATE));
  Replace(h, u"!");
  EXPECT_EQ((std::vector<std::string>{"EN_UPDATE", "EN_CHANGE"}), Notes());
  Notes().clear();
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_SELCHANGE));
  Select(h, 0, 3);
  Select(h, 0, 3);  // no change, no notice
  EXPECT_EQ((std::vector<std::string>{"EN_SELCHANGE 0-3"}), Notes());
  EXPECT_EQ(Send(h, EM_GETEVENTMASK), LPARAM(ENM_SELCHANGE));
}

// The text is 7 units long. An end of -1 or beyond the text means its end, so 2 to 99 becomes 2 to
// 7. Reversed ends are swapped, and a negative start collapses the selection at the end, so -1 to
// 0 becomes 7 to 7.
TEST_F(MessagesTest, SelectionMessages) {
  HWND h = Make();
  SetText(h, u"abc\ndef");
  struct Case {
    int a, b;
    int start, end;
  } cases[] = {{1, 2, 1, 2}, {0, -1, 0, 7}, {5, 1, 1, 5}, {2, 99, 2, 7}, {-1, 0, 7, 7}, {3, -1, 3, 7}};
  for (const Case& c : cases) {
    Select(h, c.a, c.b);
    EXPECT_EQ(Sel(h).cpMin, c.start) << c.a << "," << c.b;
    EXPECT_EQ(Sel(h).cpMax, c.end) << c.a << "," << c.b;
  }
  Send(h, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(h).cpMax, 7);
  char16_t buf[16] = {};
  Select(h, 2, 5);
  // Selected text has the bare CR for a break, unlike the text of the whole window, so 2 to 5
  // gives 3 units.
  EXPECT_EQ(Send(h, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_EQ(std::u16string(buf), u"c\rd");
  TEXTRANGEW tr;
  tr.chrg = {4, -1};
  tr.lpstrText = buf;
  EXPECT_EQ(Send(h, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 3);
  EXPECT_EQ(std::u16string(buf), u"def");
}

// The limit counts UTF-16 units, and the emoji takes two. After "ab" it just fills the limit of 4;
// after "abc" it would need 5, so nothing of it goes in.
TEST_F(MessagesTest, LimitKeepsSurrogatePairsWholeAndAppliesToInputOnly) {
  HWND h = Make();
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE));
  Send(h, EM_EXLIMITTEXT, 0, 4);
  EXPECT_EQ(Send(h, EM_GETLIMITTEXT), 4);
  Replace(h, u"ab\U0001F600");  // 4 units: fits
  EXPECT_EQ(Text(h), u"ab\U0001F600");
  SetText(h, u"abc");
  Select(h, 3, 3);
  Replace(h, u"\U0001F600");  // one unit of room: the pair is not split
  EXPECT_EQ(Text(h), u"abc");
  // The notice arrives although the mask asks for ENM_CHANGE only.
  EXPECT_EQ(Notes().back(), "EN_MAXTEXT");
  SetText(h, u"longer than four");  // the program's text is not cut
  EXPECT_EQ(Text(h), u"longer than four");
}

// The records' cbSize is set here only to make a bad one, so the test relies on their construction
// to fill in the right size.
TEST_F(MessagesTest, CharacterFormatsOfSelectionAndDefault) {
  HWND h = Make();
  SetText(h, u"plain bold");
  Select(h, 6, 10);
  CHARFORMAT2W cf;
  cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_FACE | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = 0x0000FF;
  std::copy_n(u"Courier New", 11, cf.szFaceName);
  cf.yHeight = 240;
  EXPECT_EQ(Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)), 1);

  CHARFORMAT2W got;
  Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwMask & CFM_BOLD);
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  // The weight was not in the mask that was set; it follows from the bold effect.
  EXPECT_EQ(got.wWeight, 700);
  EXPECT_EQ(got.crTextColor, 0x0000FFu);
  EXPECT_EQ(std::u16string(got.szFaceName), u"Courier New");
  EXPECT_EQ(got.yHeight, 240);

  // The selection covers the end of "plain" and the start of "bold". The italic bit stays in the
  // mask because neither run is italic, so the answer holds for both.
  Select(h, 3, 8);  // across both runs: the differing fields are not in the mask
  Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_FALSE(got.dwMask & CFM_BOLD);
  EXPECT_FALSE(got.dwMask & CFM_FACE);
  EXPECT_TRUE(got.dwMask & CFM_ITALIC);

  // A smaller record is answered in its own size; a wrong size is refused.
  CHARFORMATW small;
  small.dwMask = CFM_ALL;
  Select(h, 7, 7);
  EXPECT_NE(Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&small)), 0);
  EXPECT_TRUE(small.dwEffects & CFE_BOLD);
  CHARFORMAT2W bad;
  bad.cbSize = 12;
  EXPECT_EQ(Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bad)), 0);

  // Typing at an empty selection uses the format set there.
  Select(h, 0, 0);
  CHARFORMAT2W italic;
  italic.dwMask = CFM_ITALIC;
  italic.dwEffects = CFE_ITALIC;
  Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&italic));
  // The italic set at the empty selection is kept for the next insert there; moving the selection
  // in between would put that to another test.
  Replace(h, u"I");
  Select(h, 0, 1);
  Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_ITALIC);

  // The default format follows text that is in it.
  CHARFORMAT2W def;
  def.dwMask = CFM_COLOR;
  def.crTextColor = 0x00FF00;
  Send(h, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
  Send(h, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.crTextColor, 0x00FF00u);
  // This character was never given a colour of its own, so the new default shows through. The run
  // formatted above has its own red.
  Select(h, 2, 3);
  Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.crTextColor, 0x00FF00u);
}

// The paragraphs start at 0, 4 and 8, so 5 to 9 touches the second and third without covering
// either. The format must still go to both as a whole.
TEST_F(MessagesTest, ParagraphFormats) {
  HWND h = Make();
  SetText(h, u"one\rtwo\rthree");
  Select(h, 5, 9);  // second and third paragraphs
  PARAFORMAT2 pf;
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET | PFM_TABSTOPS | PFM_SPACEAFTER | PFM_LINESPACING;
  pf.wAlignment = PFA_CENTER;
  pf.dxStartIndent = 720;
  pf.dxOffset = 360;
  pf.cTabCount = 2;
  pf.rgxTabs[0] = 1000;
  pf.rgxTabs[1] = 2000;
  pf.dySpaceAfter = 100;
  pf.bLineSpacingRule = 2;
  EXPECT_EQ(Send(h, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)), 1);
  PARAFORMAT2 got;
  Select(h, 9, 9);
  Send(h, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.wAlignment, PFA_CENTER);
  EXPECT_EQ(got.dxStartIndent, 720);
  EXPECT_EQ(got.dxOffset, 360);
  EXPECT_EQ(got.cTabCount, 2);
  EXPECT_EQ(got.rgxTabs[1], 2000);
  EXPECT_EQ(got.dySpaceAfter, 100);
  EXPECT_EQ(got.bLineSpacingRule, 2);
  Select(h, 0, 9);
  Send(h, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got));
  // The first paragraph was left alone, so alignment differs over the selection: its bit is
  // dropped from the mask, and the field holds the first paragraph's value.
  EXPECT_FALSE(got.dwMask & PFM_ALIGNMENT);
  EXPECT_EQ(got.wAlignment, PFA_LEFT);
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = 9;
  // Values out of range refuse the whole message with 0: an unknown alignment here, and more tab
  // stops than the record has room for below.
  EXPECT_EQ(Send(h, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)), 0);
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = 40;
  EXPECT_EQ(Send(h, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)), 0);
}

// EM_SETTEXTMODE answers 0 for success, the reverse of most messages here, and fails while the
// window holds text. That is why the text is emptied before the second try.
TEST_F(MessagesTest, TextModeChangesOnlyWhenEmptyAndPlainTextHasOneFormat) {
  HWND h = Make();
  EXPECT_EQ(Send(h, EM_GETTEXTMODE) & (TM_RICHTEXT | TM_PLAINTEXT), LPARAM(TM_RICHTEXT));
  SetText(h, u"x");
  EXPECT_NE(Send(h, EM_SETTEXTMODE, TM_PLAINTEXT), 0);
  SetText(h, u"");
  EXPECT_EQ(Send(h, EM_SETTEXTMODE, TM_PLAINTEXT), 0);
  // The answer carries other mode bits as well, so only the rich and plain ones are compared.
  EXPECT_EQ(Send(h, EM_GETTEXTMODE) & (TM_RICHTEXT | TM_PLAINTEXT), LPARAM(TM_PLAINTEXT));
  SetText(h, u"{\\rtf1 {\\b kept} as written}");  // plain text reads no RTF
  EXPECT_EQ(Text(h), u"{\\rtf1 {\\b kept} as written}");
  Select(h, 0, 3);
  CHARFORMAT2W cf;
  cf.dwMask = CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  // Only 0 to 3 was selected for bold, so finding it at 10 to 12 shows that the format went to the
  // whole text.
  Select(h, 10, 12);
  CHARFORMAT2W got;
  Send(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);  // all text took it

  HWND rich = Make();
  SetText(rich, u"{\\rtf1 {\\b bold} text}");
  EXPECT_EQ(Text(rich), u"bold text");
}

// The zoom is judged by its ratio, which must lie strictly between 1/64 and 64. So 12800/6400,
// which is 2, passes while 64/1 and 1/64 fail. 0/0 is accepted and means no zoom.
TEST_F(MessagesTest, ZoomOptionsAndStoredSettings) {
  HWND h = Make();
  struct Case {
    int num, den;
    bool ok;
  } cases[] = {{12800, 6400, true}, {64, 1, false}, {1, 64, false}, {0, 0, true}, {-1, 2, false}, {3, 2, true}};
  for (const Case& c : cases) EXPECT_EQ(Send(h, EM_SETZOOM, WPARAM(c.num), c.den) != 0, c.ok) << c.num << "/" << c.den;
  int num = 0, den = 0;
  Send(h, EM_GETZOOM, reinterpret_cast<WPARAM>(&num), reinterpret_cast<LPARAM>(&den));
  // The cases run on one window, so the value read back is that of the last accepted one; 3/2 has
  // to stay last.
  EXPECT_EQ(num, 3);
  EXPECT_EQ(den, 2);
  EXPECT_TRUE(Send(h, EM_SETTYPOGRAPHYOPTIONS, TO_ADVANCEDTYPOGRAPHY, TO_ADVANCEDTYPOGRAPHY));
  EXPECT_EQ(Send(h, EM_GETTYPOGRAPHYOPTIONS), LPARAM(TO_ADVANCEDTYPOGRAPHY));
  void* ole = nullptr;
  EXPECT_TRUE(Send(h, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)));
  ASSERT_NE(ole, nullptr);
  EXPECT_EQ(static_cast<RichEditOle*>(ole)->GetObjectCount(), 0);
  EXPECT_TRUE(Send(h, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(this)));
  Send(h, EM_SETMARGINS, 3, win::MAKELPARAM(5, 7));
  EXPECT_EQ(Send(h, EM_GETMARGINS), win::MAKELPARAM(5, 7));
}

// The third argument of Replace says whether the insert can be undone. Two such inserts make two
// steps, so one undo takes away " two" and leaves "one".
TEST_F(MessagesTest, UndoRedoAndReadOnly) {
  HWND h = Make();
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE));
  Replace(h, u"one", true);
  Replace(h, u" two", true);
  EXPECT_TRUE(Send(h, EM_CANUNDO));
  EXPECT_FALSE(Send(h, EM_CANREDO));
  EXPECT_TRUE(Send(h, EM_UNDO));
  EXPECT_EQ(Text(h), u"one");
  EXPECT_TRUE(Send(h, EM_CANREDO));
  EXPECT_TRUE(Send(h, EM_REDO));
  EXPECT_EQ(Text(h), u"one two");
  // A change that cannot be undone leaves nothing to undo: undoing an earlier
  // step would take the program's text away with it.
  Replace(h, u" log", false);
  EXPECT_FALSE(Send(h, EM_CANUNDO));
  EXPECT_FALSE(Send(h, EM_UNDO));
  EXPECT_EQ(Text(h), u"one two log");
  Replace(h, u"!", true);
  // New steps can be recorded after the insert that cleared the list, and undoing this one stops
  // at the text that insert left.
  EXPECT_TRUE(Send(h, EM_UNDO));
  EXPECT_EQ(Text(h), u"one two log");
  Send(h, EM_EMPTYUNDOBUFFER);
  EXPECT_FALSE(Send(h, EM_CANUNDO));

  Send(h, EM_SETREADONLY, 1);
  EXPECT_TRUE(win::GetWindowLongPtrW(h, win::GWL_STYLE) & ES_READONLY);
  Select(h, 11, 11);
  // Read-only turns away typed characters, while the program's own Replace below still goes
  // through.
  Send(h, win::WM_CHAR, 'x');
  EXPECT_EQ(Text(h), u"one two log");
  Replace(h, u"!");  // the program may still write
  EXPECT_EQ(Text(h), u"one two log!");
}

// The caret's height, from the pixels it inverts on the screen (none: 0).
int caretHeightOnScreen(HWND top, HWND owner) {
  // Takes one picture with the caret and one without; the rows that differ are the caret's.
  // HideCaret calls add up, so the one ShowCaret must match it. If the owner has no caret, both
  // pictures are alike and the result is 0.
  const gdi::ImageBGRA shown = win::headless::Screenshot(top);
  win::HideCaret(owner);
  const gdi::ImageBGRA hidden = win::headless::Screenshot(top);
  win::ShowCaret(owner);
  int first = -1, last = -1;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if ((shown.at(x, y) & 0xFFFFFF) != (hidden.at(x, y) & 0xFFFFFF)) {
        if (first < 0) first = y;
        last = y;
      }
  return first < 0 ? 0 : last - first + 1;
}

// The caret made at the focus follows every move of the selection and
// typing, takes the height of the row it stands in, and goes with the focus.
TEST_F(MessagesTest, TheCaretFollowsTheSelectionAndItsRowsHeight) {
  HWND h = Make();
  // The sizes are in half-points, so the rows are 10 and 28 points high. The text is "ab", a break
  // at 2, then "cd" from 3 to 5.
  StreamIn(h, SF_RTF, "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 ab\\par\\fs56 cd}");
  ASSERT_EQ(Text(h), u"ab\r\ncd");
  win::POINT at{};
  EXPECT_FALSE(win::GetCaretPos(&at)) << "no caret before the focus";
  win::SetFocus(h);
  // Compares the caret with the place the control itself reports for the character, so no pixel
  // values depend on the font.
  auto expectCaretAt = [&](int index, const char* what) {
    win::POINT want{};
    Send(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&want), index);
    ASSERT_TRUE(win::GetCaretPos(&at)) << what;
    EXPECT_EQ(at.x, want.x) << what;
    EXPECT_EQ(at.y, want.y) << what;
  };
  Select(h, 2, 2);
  expectCaretAt(2, "end of the short row");
  const int shortRow = caretHeightOnScreen(parent, h);
  ASSERT_GT(shortRow, 5);
  Select(h, 5, 5);
  expectCaretAt(5, "end of the tall row");
  const int tallRow = caretHeightOnScreen(parent, h);
  EXPECT_GT(tallRow, shortRow + 5) << "the caret grows with its row";
  Select(h, 1, 1);
  expectCaretAt(1, "back in the short row");
  EXPECT_EQ(caretHeightOnScreen(parent, h), shortRow);
  for (char16_t c : std::u16string(u"xy")) Send(h, win::WM_CHAR, c);
  // Two characters typed at 1 move the caret to 3, and it is checked without another Select.
  expectCaretAt(3, "after typing");
  EXPECT_EQ(caretHeightOnScreen(parent, h), shortRow);

  win::SetFocus(parent);
  EXPECT_FALSE(win::GetCaretPos(&at)) << "the caret goes with the focus";
  EXPECT_EQ(caretHeightOnScreen(parent, h), 0);
  win::SetFocus(h);
  // The selection outlasts the loss of focus, so the new caret comes up at 3 again.
  expectCaretAt(3, "the focus back");
  EXPECT_EQ(caretHeightOnScreen(parent, h), shortRow);
}

// The background colour repaints the window when the colour shown changes,
// and only then.
TEST_F(MessagesTest, TheBackgroundColourRepaintsOnlyWhenItChanges) {
  HWND h = Make();
  SetText(h, u"fundo");
  // Paints what SetText left invalid, so that the first case starts with an empty update region.
  win::UpdateWindow(h);
  win::RECT dirty{};
  const struct {
    const char* what;
    WPARAM system;
    win::COLORREF colour;
    bool repaints;
  } cases[] = {
      {"a colour of its own", 0, 0x00C0FFEE, true},
      {"the same again", 0, 0x00C0FFEE, false},
      {"another", 0, 0x00102030, true},
      {"the system's", 1, 0, true},
      {"the system's again, any value", 1, 0x00102030, false},
      {"its own equal to the system's", 0, gdi::GetSysColor(gdi::COLOR_WINDOW), false},
  };
  // Each case is judged against the colour left by the one before, so their order matters. A
  // nonzero system flag makes the control ignore the colour passed. In the last case the source of
  // the colour changes but the colour shown does not, so nothing is repainted.
  for (const auto& c : cases) {
    Send(h, EM_SETBKGNDCOLOR, c.system, LPARAM(c.colour));
    EXPECT_EQ(win::GetUpdateRect(h, &dirty, 0) != 0, c.repaints) << c.what;
    win::UpdateWindow(h);
  }
}

TEST_F(MessagesTest, TypingKeysAndProtectedText) {
  HWND h = Make();
  // Sets the arrow first, so that the text cursor found afterwards must come from WM_SETCURSOR.
  win::SetCursor(win::LoadCursorW(nullptr, win::IDC_ARROW));
  EXPECT_TRUE(Send(h, win::WM_SETCURSOR, reinterpret_cast<WPARAM>(h), win::MAKELPARAM(win::HTCLIENT, 0)));
  EXPECT_EQ(win::GetCursor(), win::LoadCursorW(nullptr, win::IDC_IBEAM));
  win::SetFocus(h);
  for (char16_t c : std::u16string(u"ab\rc")) Send(h, win::WM_CHAR, c);
  EXPECT_EQ(Text(h), u"ab\r\nc");
  // 8 is the backspace: the first takes "c", the second the paragraph break, which goes as one
  // unit.
  Send(h, win::WM_CHAR, 8);
  Send(h, win::WM_CHAR, 8);
  EXPECT_EQ(Text(h), u"ab");
  Send(h, win::WM_KEYDOWN, win::VK_HOME);
  Send(h, win::WM_KEYDOWN, win::VK_DELETE);
  EXPECT_EQ(Text(h), u"b");
  EXPECT_TRUE(Send(h, EM_UNDO));  // typing and deleting undo step by step
  EXPECT_EQ(Text(h), u"ab");

  SetText(h, u"keep me");
  Select(h, 0, 4);
  CHARFORMAT2W cf;
  cf.dwMask = CFM_PROTECTED;
  cf.dwEffects = CFE_PROTECTED;
  Send(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_PROTECTED));
  // A nonzero answer to EN_PROTECTED refuses the change. With no answer set, the same key goes
  // through further down and replaces the "ee" of "keep", giving "kxp me".
  NotifyAnswer() = [](const NMHDR* n) -> win::LRESULT { return n->code == EN_PROTECTED ? 1 : 0; };
  Select(h, 1, 3);
  Send(h, win::WM_CHAR, 'x');
  EXPECT_EQ(Text(h), u"keep me");
  EXPECT_EQ(Notes().back(), "EN_PROTECTED");
  NotifyAnswer() = nullptr;
  Send(h, win::WM_CHAR, 'x');
  EXPECT_EQ(Text(h), u"kxp me");
}

}  // namespace

namespace {

TEST_F(MessagesTest, LinksResizeRequestsAndScrollNotices) {
  HWND h = Make(win::WS_VSCROLL, 300, 60);
  Send(h, EM_SETEVENTMASK, 0, LPARAM(ENM_LINK | ENM_REQUESTRESIZE | ENM_SCROLL));
  SetText(h, u"see http://x.example now");
  CHARRANGE link{-1, -1};
  NotifyAnswer() = [&](const NMHDR* n) -> win::LRESULT {
    if (n->code == EN_LINK) link = reinterpret_cast<const ENLINK*>(n)->chrg;
    return 0;
  };
  // Moves the mouse two pixels into the character, clear of its edge, and clears Notes first so
  // that only this move's notices remain.
  auto moveOver = [&](int pos) {
    win::POINT pt{};
    Send(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), pos);
    Notes().clear();
    Send(h, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(pt.x + 2, pt.y + 2));
  };
  moveOver(8);
  EXPECT_TRUE(Notes().empty());  // detection is off
  Send(h, EM_AUTOURLDETECT, 1);
  moveOver(8);
  EXPECT_EQ((std::vector<std::string>{"EN_LINK"}), Notes());
  // "see " takes 4 units and the address 16, so the link runs from 4 to 20, with the space after
  // it left out.
  EXPECT_EQ(link.cpMin, 4);
  EXPECT_EQ(link.cpMax, 20);
  moveOver(1);
  EXPECT_TRUE(Notes().empty());

  // A link run reports without detection.
  Send(h, EM_AUTOURLDETECT, 0);
  StreamIn(h, SF_RTF, "{\\rtf1 go {\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt here}} now}");
  moveOver(4);
  EXPECT_EQ((std::vector<std::string>{"EN_LINK"}), Notes());
  // The field shows only its result, so the text is "go here now" and the link covers 3 to 7.
  EXPECT_EQ(link.cpMin, 3);
  EXPECT_EQ(link.cpMax, 7);

  // The requested size is the content's.
  win::RECT asked{};
  NotifyAnswer() = [&](const NMHDR* n) -> win::LRESULT {
    if (n->code == EN_REQUESTRESIZE) asked = reinterpret_cast<const REQRESIZE*>(n)->rc;
    return 0;
  };
  Send(h, EM_REQUESTRESIZE);
  const int oneLine = asked.bottom - asked.top;
  EXPECT_GT(oneLine, 5);
  Replace(h, u"\r2\r3\r4\r5\r6\r7\r8");
  // Seven breaks added to one line make eight rows. No message asks for the size again: the change
  // of text itself brings a new notice.
  EXPECT_EQ(asked.bottom - asked.top, 8 * oneLine);

  Notes().clear();
  Send(h, win::WM_VSCROLL, win::SB_TOP);
  Notes().clear();
  Send(h, win::WM_VSCROLL, win::SB_LINEDOWN);
  EXPECT_EQ((std::vector<std::string>{"EN_VSCROLL"}), Notes());
  EXPECT_EQ(Send(h, EM_GETFIRSTVISIBLELINE), 1);
}

}  // namespace

namespace {

TEST_F(MessagesTest, CopiedTextKeepsItsFormatsThroughTheClipboard) {
  HWND from = Make();
  StreamIn(from, SF_RTF, "{\\rtf1{\\colortbl ;\\red200\\green0\\blue0;}plain {\\b\\cf1 bold red} tail}");
  // Units 6 to 14 are exactly "bold red", so the plain text around it must not reach the
  // clipboard.
  Select(from, 6, 14);
  Send(from, win::WM_COPY);
  HWND to = Make();
  EXPECT_TRUE(Send(to, EM_CANPASTE));
  SetText(to, u"[]");
  Select(to, 1, 1);
  Send(to, win::WM_PASTE);
  EXPECT_EQ(Text(to), u"[bold red]");
  Select(to, 2, 5);
  CHARFORMAT2W got;
  Send(to, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  // Without this effect the colour is the text's own. The red of 200 is 0xC8 and sits in the
  // lowest byte of the colour value.
  EXPECT_FALSE(got.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(got.crTextColor, 0x0000C8u);

  // A plain-text window takes the text only.
  HWND plain = Make();
  // Has to come while the window is still empty, or the mode would be refused.
  Send(plain, EM_SETTEXTMODE, TM_PLAINTEXT);
  Send(plain, win::WM_PASTE);
  EXPECT_EQ(Text(plain), u"bold red");
  Select(plain, 0, 2);
  Send(plain, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_FALSE(got.dwEffects & CFE_BOLD);
}

}  // namespace

namespace {

// The question comes while the window is being destroyed: answering 0 leaves the text on the
// clipboard, and 1 has it removed. Each pass copies anew, and the count starts at -1, so a 6
// proves that the notice came.
TEST_F(MessagesTest, AClosingWindowAsksWhetherItsClipboardTextStays) {
  for (bool keep : {true, false}) {
    HWND h = Make();
    SetText(h, u"copied text");
    Select(h, 0, 6);
    Send(h, win::WM_COPY);
    ASSERT_TRUE(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT));
    LONG chars = -1;
    NotifyAnswer() = [&](const NMHDR* n) -> win::LRESULT {
      if (n->code != EN_SAVECLIPBOARD) return 0;
      chars = reinterpret_cast<const ENSAVECLIPBOARD*>(n)->cch;
      return keep ? 0 : 1;
    };
    win::DestroyWindow(h);
    EXPECT_EQ(chars, 6);
    EXPECT_EQ(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT) != 0, keep);
    // The function refers to this pass's local variables, so it must be dropped before they go out
    // of scope.
    NotifyAnswer() = nullptr;
  }
}

}  // namespace
