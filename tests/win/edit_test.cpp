// The native edit on its own: the limit, the case and password styles, the
// clipboard, undo, words, margins and alignment, full-width positions, the
// hint and the selection's visibility, and the multi-line style: wrapping,
// the scroll bars, scroll requests and the wheel, and reading a row.
#include "platform/win/edit.h"

#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/win/scrollinfo.h"
#include "tests/support/clipboard_text.h"
#include "tests/win/recorder.h"

using namespace wintest;

namespace {

// Checks an EDIT control by sending it window messages and reading back its text, selection,
// scroll state, pixels and the notifications its parent receives. The helpers Make, MakeMulti and
// MakeBox create the control under one shared parent with child id 9, and Notifications later
// filters the recorder by that parent and id. The recorder keeps filling until it is cleared, so a
// test that counts notifications first clears whatever came from setting up. SendMessageW has
// finished when it returns, while keys, clicks and painting need ProcessMessages before their
// effect can be checked.
class Edit : public WinTest {
 protected:
  // Made by the first helper that needs it and then reused, so the size the first helper gave it
  // holds for the rest of the test.
  HWND parent = nullptr;
  // The control has no border style, so its client width equals `width`. The margin tests count on
  // this when they compare positions with 150.
  HWND Make(DWORD style, const char16_t* text = u"", int width = 150) {
    // The class has to be registered before CreateWindowExW can find it by name.
    EnsureEditClass();
    if (!parent) parent = Top("parent", 100, 100, 400, 300);
    HWND h = CreateWindowExW(0, u"EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, 22, parent,
                             reinterpret_cast<HMENU>(9), nullptr, nullptr);
    rec.Name(h, "edit");
    return h;
  }
  // Leaves out both auto-scroll styles, unlike most of the edits made here, so lines wrap and the
  // text is held to the height of the box.
  HWND MakeMulti() {
    EnsureEditClass();
    if (!parent) parent = Top("parent", 100, 100, 400, 300);
    HWND h = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 100, parent,
                             reinterpret_cast<HMENU>(9), nullptr, nullptr);
    rec.Name(h, "edit");
    return h;
  }
  // WM_GETTEXT takes a size that includes the terminator and returns a count without it. For
  // "hello" the buffer has 6 units, the answer is 5, and the resize drops the terminator.
  static std::u16string Text(HWND h) {
    std::u16string out(size_t(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    out.resize(size_t(SendMessageW(h, WM_GETTEXT, out.size(), reinterpret_cast<LPARAM>(out.data()))));
    return out;
  }
  // Uses the pointer form of EM_GETSEL, since the message's packed result has just 16 bits for
  // each end. The lower end comes first, so a pair of equal numbers is the caret and a wider pair
  // does not tell on which side the caret is.
  static std::pair<int, int> Sel(HWND h) {
    DWORD a = 0, b = 0;
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {int(a), int(b)};
  }
  // Returns the codes in the order they arrived and empties the recorder, so a second call sees
  // just what came in between. The code is in the high word of WM_COMMAND's wParam and the child
  // id in the low word.
  std::vector<int> Notifications() {
    std::vector<int> codes;
    for (const Entry& e : rec.entries)
      if (e.window == "parent" && e.message == WM_COMMAND && LOWORD(e.wParam) == 9) codes.push_back(HIWORD(e.wParam));
    rec.Clear();
    return codes;
  }
  // Pixels of the system colour `index` in the parent's picture.
  int CountColour(HWND h, int index) {
    // Pending painting has to be done first, or the picture would show the state before the last
    // change.
    headless::ProcessMessages();
    const gdi::ImageBGRA img = headless::Screenshot(h);
    const DWORD c = gdi::GetSysColor(index);
    // A system colour has red in its low byte, while the picture has blue there, so the two are
    // swapped: 0x332211 becomes 0x112233.
    const std::uint32_t want = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    int n = 0;
    for (std::uint32_t p : img.pixels)
      if ((p & 0xFFFFFF) == want) ++n;
    return n;
  }
};

// The size counts the terminator: 4 gives "hel" and returns 3, and 1 leaves room for nothing but
// the terminator.
TEST_F(Edit, GetTextFillsTheBufferLessItsTerminator) {
  HWND h = Make(ES_AUTOHSCROLL, u"hello");
  struct Case {
    WPARAM size;
    const char16_t* text;
    LRESULT copied;
  };
  for (const Case& c : {Case{4, u"hel", 3}, Case{1, u"", 0}, Case{6, u"hello", 5}, Case{50, u"hello", 5}}) {
    char16_t buf[64];
    // The filler reveals a write past the end: the unit at index `size` must still be '#'. The
    // largest size, 50, stays within the 64 units of the buffer.
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(SendMessageW(h, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buf)), c.copied) << c.size;
    EXPECT_EQ(std::u16string(buf), c.text) << c.size;
    EXPECT_EQ(buf[c.size], u'#') << "wrote past the buffer of " << c.size;
  }
  EXPECT_EQ(SendMessageW(h, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(nullptr)), 0);
}

// The room for a paste is the limit less the text that remains once the selection is removed. For
// "abcde" with 2 to 4 selected and a limit of 5, three units remain, so "XY" of "XYZ" goes in and
// the caret ends at 2 + 2 = 4. A single line stops at the first break, while the multi-line edit
// takes all 8 units and the caret goes from 1 to 9.
TEST_F(Edit, PasteKeepsTheLimitInUnitsAndOneLine) {
  struct Case {
    DWORD style;
    int limit;
    const char16_t* text;
    int selA, selB;
    std::u16string paste;
    const char16_t* result;
    int caret;
  };
  const std::u16string pair = u"\U0001F600";  // two units
  for (const Case& c : {
           Case{ES_AUTOHSCROLL, 5, u"abcd", 4, 4, u"XYZ", u"abcdX", 5},
           Case{ES_AUTOHSCROLL, 5, u"abcde", 2, 4, u"XYZ", u"abXYe", 4},
           Case{ES_AUTOHSCROLL, 5, u"abcdefg", 6, 6, u"X", u"abcdefg", 6},  // set by the program: refused
           Case{ES_AUTOHSCROLL, 5, u"abcd", 4, 4, pair, u"abcd", 4},  // half a pair is not pasted
           Case{ES_AUTOHSCROLL, 6, u"abcd", 4, 4, pair, u"abcd\U0001F600", 6},
           Case{ES_AUTOHSCROLL, 0, u"ab", 1, 1, u"one\r\ntwo", u"aoneb", 4},
           Case{ES_MULTILINE | ES_AUTOVSCROLL, 0, u"ab", 1, 1, u"one\r\ntwo", u"aone\r\ntwob", 9},
           Case{ES_AUTOHSCROLL | ES_UPPERCASE, 0, u"AB", 2, 2, u"xy", u"ABXY", 4},
       }) {
    HWND h = Make(c.style, c.text);
    // The limit is set after creation, which is how a text of 7 units comes to stand under a limit
    // of 5. Zero asks for the default maximum, so those cases are not cut.
    SendMessageW(h, EM_LIMITTEXT, WPARAM(c.limit), 0);
    SendMessageW(h, EM_SETSEL, WPARAM(c.selA), c.selB);
    testing_support::SetClipboardText(c.paste);
    SendMessageW(h, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(h), c.result) << std::string(c.paste.begin(), c.paste.end());
    EXPECT_EQ(Sel(h), std::make_pair(c.caret, c.caret)) << c.limit;
    DestroyWindow(h);
  }
}

// The case styles must convert both the text given at creation and the characters typed later, so
// each case has some of both.
TEST_F(Edit, StylesHoldFromCreationAndTheTextIsKept) {
  struct Case {
    DWORD style;
    const char16_t* created;
    const char16_t* typed;
    const char16_t* result;
    WCHAR password;
  };
  for (const Case& c : {Case{ES_AUTOHSCROLL | ES_UPPERCASE, u"Maçã", u"é", u"MAÇÃÉ", 0},
                        Case{ES_AUTOHSCROLL | ES_LOWERCASE, u"ABC", u"D", u"abcd", 0},
                        Case{ES_AUTOHSCROLL | ES_PASSWORD, u"seg redo", u"x", u"seg redox", u'*'},
                        Case{ES_AUTOHSCROLL, u"Abc", u"D", u"AbcD", 0}}) {
    HWND h = Make(c.style, c.created);
    // A position past the end is brought back to the end, so the typed characters are appended.
    SendMessageW(h, EM_SETSEL, 100, 100);
    for (const char16_t* p = c.typed; *p; ++p) SendMessageW(h, WM_CHAR, *p, 0);
    EXPECT_EQ(Text(h), c.result);
    EXPECT_EQ(SendMessageW(h, EM_GETPASSWORDCHAR, 0, 0), c.password);
    // A password never leaves by the clipboard.
    testing_support::SetClipboardText(u"before");
    SendMessageW(h, EM_SETSEL, 0, -1);
    SendMessageW(h, WM_COPY, 0, 0);
    EXPECT_EQ(testing_support::ClipboardText(), c.password ? std::u16string(u"before") : std::u16string(c.result));
    // Nor do its words show by a double-click: it selects the whole.
    SendMessageW(h, EM_SETSEL, 1, 1);
    SendMessageW(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 5));
    // The password text contains a space, so selecting by word would stop short of its 9 units and
    // give its shape away. The other cases just check that the selection is no longer than the
    // text.
    const int whole = int(std::u16string(c.result).size());
    if (c.password) EXPECT_EQ(Sel(h), std::make_pair(0, whole));
    else EXPECT_LT(Sel(h).second - Sel(h).first, whole + 1);
    DestroyWindow(h);
  }
}

TEST_F(Edit, UndoRestoresTextAndSelectionAndEveryChangeIsNotified) {
  HWND h = Make(ES_AUTOHSCROLL, u"abc");
  // Creating the edit may have left entries, and the list of codes compared below must hold those
  // of the three changes alone.
  rec.Clear();
  SendMessageW(h, EM_SETSEL, 1, 2);
  SendMessageW(h, WM_CHAR, u'X', 0);
  EXPECT_EQ(Text(h), u"aXc");
  EXPECT_EQ(SendMessageW(h, EM_GETMODIFY, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(h, EM_CANUNDO, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(h, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(Text(h), u"abc");
  EXPECT_EQ(Sel(h), std::make_pair(1, 2));
  // Undo swaps the text with the saved one, so a second undo brings the X back. Typing, undo and
  // undo again each report EN_UPDATE and then EN_CHANGE, which makes the six codes below.
  EXPECT_EQ(SendMessageW(h, WM_UNDO, 0, 0), TRUE);  // undo of the undo
  EXPECT_EQ(Text(h), u"aXc");
  EXPECT_EQ(Notifications(), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  // A replacement that asks for no undo leaves nothing to undo.
  SendMessageW(h, EM_SETSEL, 0, 0);
  // FALSE in wParam means the replacement cannot be undone. It also has to drop the earlier undo
  // record, whose positions no longer fit the text.
  SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u">"));
  EXPECT_EQ(Text(h), u">aXc");
  EXPECT_EQ(SendMessageW(h, EM_CANUNDO, 0, 0), FALSE);
  // Text from outside: not modified, caret home, nothing to undo.
  SendMessageW(h, WM_CHAR, u'!', 0);
  // The '!' typed just before sets the modified flag and gives something to undo, so the FALSE
  // answers below are the work of SetWindowTextW.
  SetWindowTextW(h, u"novo");
  EXPECT_EQ(SendMessageW(h, EM_GETMODIFY, 0, 0), FALSE);
  EXPECT_EQ(SendMessageW(h, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(Sel(h), std::make_pair(0, 0));
  // Past the limit: EN_MAXTEXT, the text as it was.
  SendMessageW(h, EM_LIMITTEXT, 4, 0);
  SendMessageW(h, EM_SETSEL, 4, 4);
  // "novo" already fills the limit of 4, so the next character is refused. Clearing here lets the
  // check show that a refusal sends EN_MAXTEXT and neither EN_UPDATE nor EN_CHANGE.
  rec.Clear();
  SendMessageW(h, WM_CHAR, u'x', 0);
  EXPECT_EQ(Text(h), u"novo");
  EXPECT_EQ(Notifications(), std::vector<int>{EN_MAXTEXT});
  EXPECT_EQ(SendMessageW(h, EM_GETLIMITTEXT, 0, 0), 4);
  // The program's text is not held to the limit.
  SetWindowTextW(h, u"mais longo");
  EXPECT_EQ(Text(h), u"mais longo");
}

// The comma at 7 is a word of its own, and a move to the right also passes the spaces after a
// word. From 4 the caret goes to 7, then over the comma and both spaces to 10, and then to the end
// at 15.
TEST_F(Edit, WordsByControlArrowsAndDoubleClick) {
  HWND h = Make(ES_AUTOHSCROLL, u"one two,  three", 300);
  // The keys below come through the input queue and go to the window with the focus, so the edit
  // needs it.
  SetFocus(h);
  headless::ProcessMessages();
  struct Case {
    int from;
    UINT vk;
    int to;
  };
  for (const Case& c : {Case{0, VK_RIGHT, 4}, Case{4, VK_RIGHT, 7}, Case{7, VK_RIGHT, 10}, Case{10, VK_RIGHT, 15},
                        Case{15, VK_LEFT, 10}, Case{10, VK_LEFT, 7}, Case{6, VK_LEFT, 4}, Case{2, VK_LEFT, 0}}) {
    SendMessageW(h, EM_SETSEL, WPARAM(c.from), c.from);
    headless::KeyDown(VK_CONTROL);
    headless::KeyDown(c.vk);
    headless::KeyUp(c.vk);
    headless::KeyUp(VK_CONTROL);
    headless::ProcessMessages();
    EXPECT_EQ(Sel(h), std::make_pair(c.to, c.to)) << c.from << " " << c.vk;
  }
  // Double-click: the word under the pointer.
  for (const Case& c : {Case{1, 0, 0}, Case{12, 0, 10}}) {
    // In this loop `from` is the character clicked, `to` is the start of its word and `vk` is not
    // used. The small offsets put the click inside the character and not on its edge.
    const LRESULT pos = SendMessageW(h, EM_POSFROMCHAR, WPARAM(c.from), 0);
    const LPARAM at = MAKELPARAM(WORD(SHORT(LOWORD(pos)) + 1), WORD(HIWORD(pos) + 3));
    SendMessageW(h, WM_LBUTTONDBLCLK, 0, at);
    EXPECT_EQ(Sel(h).first, c.to) << c.from;
  }
  // Holds the selection of the last pass: character 12 lies in "three", which runs from 10 to 15.
  EXPECT_EQ(Sel(h), std::make_pair(10, 15));
}

// A character outside the basic plane is two units: the keys step over it
// and delete it whole, and a click on it puts the caret on one of its sides.
// A lone unit (text from a program) goes alone, taking nothing beside it.
TEST_F(Edit, SurrogatePairsStayWholeUnderKeysAndClicks) {
  const std::u16string smile = u"\U0001F600";
  // The second half of a pair without its first half. Treating it as a pair would take the letter
  // beside it as well.
  const std::u16string lone = std::u16string(1, char16_t(0xDC00));
  struct Case {
    std::u16string text;
    int caret;
    UINT vk;  // VK_DELETE, VK_BACK, VK_LEFT or VK_RIGHT
    std::u16string result;
    int after;
  };
  const Case cases[] = {
      {u"ab" + smile + u"c", 2, VK_DELETE, u"abc", 2},
      {u"ab" + smile + u"c", 4, VK_BACK, u"abc", 2},
      {u"ab" + smile, 4, VK_LEFT, u"ab" + smile, 2},
      {u"ab" + smile, 2, VK_RIGHT, u"ab" + smile, 4},
      {u"a" + lone + u"b", 2, VK_BACK, u"ab", 1},
      {u"a" + lone + u"b", 2, VK_LEFT, u"a" + lone + u"b", 1},
      {u"a" + lone + u"b", 0, VK_RIGHT, u"a" + lone + u"b", 1},
  };
  for (const Case& c : cases) {
    HWND h = Make(ES_AUTOHSCROLL, c.text.c_str(), 300);
    SetFocus(h);
    SendMessageW(h, EM_SETSEL, WPARAM(c.caret), c.caret);
    // Backspace is given its character along with the key, while Delete and the arrows have none.
    headless::PressKey(c.vk, c.vk == VK_BACK ? u"\b" : u"");
    headless::ProcessMessages();
    EXPECT_EQ(Text(h), c.result) << c.caret << " " << c.vk;
    EXPECT_EQ(Sel(h), std::make_pair(c.after, c.after)) << c.caret << " " << c.vk;
    DestroyWindow(h);
  }
  // Clicks across two such characters, then a typed letter: never between halves.
  HWND h = Make(ES_AUTOHSCROLL, (u"ab" + smile + smile + u"cd").c_str(), 300);
  // Indexes 2 and 6 enclose the two pairs, with the boundary between them at 4. Those three are
  // the caret positions that split nothing.
  const LRESULT from = SendMessageW(h, EM_POSFROMCHAR, 2, 0), to = SendMessageW(h, EM_POSFROMCHAR, 6, 0);
  const int y = HIWORD(from) + 3;
  // Goes pixel by pixel, so both halves of each character are clicked, including the points where
  // the nearer side changes.
  for (int x = SHORT(LOWORD(from)); x <= SHORT(LOWORD(to)); ++x) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    headless::Click(p.x, p.y);
    headless::ProcessMessages();
    const int caret = Sel(h).second;
    EXPECT_TRUE(caret == 2 || caret == 4 || caret == 6) << "x " << x << ": caret " << caret;
    clock->Advance(1000);  // no double-click
  }
  // Both characters have the same width, so three eighths of the way across both is three quarters
  // into the first one. The typed letter may land on either side of that character, but not inside
  // it.
  POINT p{SHORT(LOWORD(from)) + 3 * (SHORT(LOWORD(to)) - SHORT(LOWORD(from))) / 8, y};
  ClientToScreen(h, &p);
  headless::Click(p.x, p.y);
  headless::ProcessMessages();
  clock->Advance(1000);
  headless::TypeText(u"x");
  headless::ProcessMessages();
  const std::u16string t = Text(h);
  EXPECT_TRUE(t == u"abx" + smile + smile + u"cd" || t == u"ab" + smile + u"x" + smile + u"cd");
}

// A value of zero or more in `x0` is the exact start of the text. The value -1 checks that the
// text ends at 150 - 5 = 145, and -2 that the gaps on both sides are equal, give or take the pixel
// lost when an odd rest is halved.
TEST_F(Edit, MarginsAndAlignmentPlaceTheText) {
  struct Case {
    DWORD align;
    WORD left, right;
    int x0;  // where character 0 starts, -1: right of the middle
  };
  for (const Case& c : {Case{ES_LEFT, 0, 1, 0}, Case{ES_LEFT, 7, 3, 7}, Case{ES_RIGHT, 2, 5, -1},
                        Case{ES_CENTER, 2, 2, -2}}) {
    HWND h = Make(ES_AUTOHSCROLL | c.align, u"ab", 150);
    SendMessageW(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(c.left, c.right));
    EXPECT_EQ(SendMessageW(h, EM_GETMARGINS, 0, 0), MAKELONG(c.left, c.right));
    const int x0 = SHORT(LOWORD(SendMessageW(h, EM_POSFROMCHAR, 0, 0)));
    // Index 2 is one past the last character, so its position is the right edge of the text. A
    // click beyond that edge must answer 2, the end.
    const int x2 = SHORT(LOWORD(SendMessageW(h, EM_POSFROMCHAR, 2, 0)));
    EXPECT_GT(x2, x0);
    if (c.x0 >= 0) EXPECT_EQ(x0, c.x0);
    if (c.x0 == -1) EXPECT_EQ(x2, 150 - c.right);  // flush with the right margin
    if (c.x0 == -2) EXPECT_NEAR(x0 + x2, 150, 1);  // centred
    EXPECT_EQ(LOWORD(SendMessageW(h, EM_CHARFROMPOS, 0, MAKELPARAM(x2 + 1, 5))), 2);
    DestroyWindow(h);
  }
}

TEST_F(Edit, PositionsAndIndexesAreFullWidth) {
  HWND h = Make(ES_AUTOHSCROLL, u"", 150);
  // 70000 does not fit in 16 bits: a position cut to a word would come back as 70000 - 65536 =
  // 4464.
  const std::u16string big(70000, u'i');
  SetWindowTextW(h, big.c_str());
  EXPECT_EQ(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 70000);
  SendMessageW(h, EM_SETSEL, 70000, 70000);  // scrolls to the end
  DWORD a = 0, b = 0;
  SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 70000u);
  // The position is packed into 16-bit words, which is enough because it is measured from the edge
  // of the client area. After the scroll the last character must lie inside the 150 pixels.
  const int xEnd = SHORT(LOWORD(SendMessageW(h, EM_POSFROMCHAR, 69999, 0)));
  EXPECT_GT(xEnd, 0);
  EXPECT_LT(xEnd, 150);
  DWORD first = 0;
  // With a pointer in wParam the index is written there in full. The other tests pass 0 and read
  // the low word of the result, which could not hold this one.
  SendMessageW(h, EM_CHARFROMPOS, reinterpret_cast<WPARAM>(&first), MAKELPARAM(0, 5));
  EXPECT_GT(first, 69000u);  // the first visible character, past 16 bits
  EXPECT_LT(first, 70000u);
}

// A long line is measured and drawn in pieces: positions and hits agree
// across the pieces, and a line typed to its end shows as the same line set
// whole.
TEST_F(Edit, ALongLineTypedToItsEndShowsAsTheLineSetWhole) {
  std::u16string line;
  // The loop ends with 600 to 612 units, so the 400 that follow bring the line to at least 1000
  // and the resize cuts it to exactly that.
  for (int i = 0; line.size() < 600; ++i) line += (i % 3 == 2) ? u"pequenos " : u"fornecedores ";
  line += std::u16string(400, u'w');  // a run without spaces
  line.resize(1000);
  HWND typed = Make(ES_AUTOHSCROLL, line.substr(0, 900).c_str(), 150);
  SendMessageW(typed, EM_SETSEL, 900, 900);
  // The last 100 characters arrive one at a time, so the edit has to keep its measurements right
  // as the line grows.
  for (char16_t c : line.substr(900)) SendMessageW(typed, WM_CHAR, c, 0);
  ASSERT_EQ(Text(typed), line);
  for (int i : {0, 127, 128, 129, 300, 640, 700, 999}) {
    // Moving the caret there scrolls the character into view, without which its position could lie
    // outside the box and the hit test below would not reach it.
    SendMessageW(typed, EM_SETSEL, i, i);
    const int x = SHORT(LOWORD(SendMessageW(typed, EM_POSFROMCHAR, i, 0)));
    const int next = SHORT(LOWORD(SendMessageW(typed, EM_POSFROMCHAR, i + 1, 0)));
    EXPECT_GE(x, 0) << i;
    EXPECT_LT(x, 150) << i;
    EXPECT_GT(next, x) << i;
    // One pixel in from the character's left edge must give back the same index, which ties
    // EM_POSFROMCHAR and EM_CHARFROMPOS together.
    EXPECT_EQ(LOWORD(SendMessageW(typed, EM_CHARFROMPOS, 0, MAKELPARAM(x + 1, 5))), i) << i;
  }
  SendMessageW(typed, EM_SETSEL, 1000, 1000);
  headless::ProcessMessages();
  const gdi::ImageBGRA a = headless::Screenshot(typed);
  HWND whole = Make(ES_AUTOHSCROLL, line.c_str(), 150);
  SendMessageW(whole, EM_SETSEL, 1000, 1000);
  headless::ProcessMessages();
  const gdi::ImageBGRA b = headless::Screenshot(whole);
  EXPECT_EQ(a.pixels, b.pixels);
  // Two blank pictures would also be equal, so this makes sure that text was drawn.
  EXPECT_GT(CountColour(whole, gdi::COLOR_WINDOWTEXT), 0);
  DestroyWindow(typed);
  DestroyWindow(whole);
}

// A selection shows while the edit has the focus, or without it if ES_NOHIDESEL is set. The hint
// works the other way round and goes away when the edit gains the focus.
TEST_F(Edit, HintAndSelectionShowAsTheFocusAndStyleSay) {
  struct Case {
    DWORD style;
    bool focused;
    int highlight;  // > 0: some pixels
  };
  for (const Case& c : {Case{ES_AUTOHSCROLL, true, 1}, Case{ES_AUTOHSCROLL, false, 0},
                        Case{ES_AUTOHSCROLL | ES_NOHIDESEL, false, 1}}) {
    HWND h = Make(c.style, u"selected text");
    SendMessageW(h, EM_SETSEL, 0, -1);
    SetFocus(c.focused ? h : parent);
    EXPECT_EQ(CountColour(h, gdi::COLOR_HIGHLIGHT) > 0, c.highlight > 0) << c.style << c.focused;
    DestroyWindow(h);
  }
  HWND h = Make(ES_AUTOHSCROLL, u"");
  SetFocus(parent);
  // The count before the hint is set is the baseline, so other pixels of the same grey do not
  // spoil the comparison.
  const int before = CountColour(h, gdi::COLOR_GRAYTEXT);
  SendMessageW(h, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Procurar"));
  EXPECT_GT(CountColour(h, gdi::COLOR_GRAYTEXT), before);
  // Five units hold four characters and the terminator, so the hint is cut to "Proc".
  char16_t cue[5];
  SendMessageW(h, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 5);
  EXPECT_EQ(std::u16string(cue), u"Proc");
  SetFocus(h);  // hidden while focused unless asked
  EXPECT_EQ(CountColour(h, gdi::COLOR_GRAYTEXT), before);
}

// Thirty letters cannot fit in 40 pixels. Without ES_AUTOHSCROLL the edit refuses those that do
// not fit and sends EN_MAXTEXT; with it the edit takes all 30 and sends EN_HSCROLL as the view
// moves.
TEST_F(Edit, WithoutAutoScrollALineHoldsWhatFits) {
  for (DWORD style : {DWORD(0), ES_AUTOHSCROLL}) {
    HWND h = Make(style, u"", 40);
    rec.Clear();
    for (int i = 0; i < 30; ++i) SendMessageW(h, WM_CHAR, u'W', 0);
    const int len = int(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0));
    // Read once and kept, because Notifications empties the recorder.
    const std::vector<int> codes = Notifications();
    if (style) {
      EXPECT_EQ(len, 30);
      EXPECT_NE(std::find(codes.begin(), codes.end(), EN_HSCROLL), codes.end());
    } else {
      EXPECT_GT(len, 0);
      EXPECT_LT(len, 30);
      EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    }
    DestroyWindow(h);
  }
}

// Return puts in two units, so the text is a, \r, \n, b, c at 0 to 4 and the second line starts at
// 3.
TEST_F(Edit, MultiLineTakesReturnsAndMovesByLines) {
  HWND h = MakeMulti();
  SendMessageW(h, WM_CHAR, u'a', 0);
  SendMessageW(h, WM_CHAR, u'\r', 0);
  SendMessageW(h, WM_CHAR, u'b', 0);
  SendMessageW(h, WM_CHAR, u'c', 0);
  EXPECT_EQ(Text(h), u"a\r\nbc");
  EXPECT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(h, EM_LINEINDEX, 1, 0), 3);
  EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, 4, 0), 1);
  // EM_LINELENGTH takes a character index, not a line number: 4 is the c, and its line "bc" has
  // length 2.
  EXPECT_EQ(SendMessageW(h, EM_LINELENGTH, 4, 0), 2);
  SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
  // An index of -1 asks for the line the caret is on.
  EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, WPARAM(-1), 0), 0);
  SendMessageW(h, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Sel(h), std::make_pair(1, 1));
  SendMessageW(h, WM_KEYDOWN, VK_RIGHT, 0);  // over the break at once
  EXPECT_EQ(Sel(h), std::make_pair(3, 3));
  SendMessageW(h, WM_CHAR, u'\b', 0);  // the whole break goes
  EXPECT_EQ(Text(h), u"abc");
}

// A memo of the given size and style, its text set from outside.
class EditScroll : public Edit {
 protected:
  // The text is passed at creation, and the recorder is cleared afterwards so that the counts
  // cover just what the test does.
  HWND MakeBox(DWORD style, const char16_t* text, int width, int height) {
    EnsureEditClass();
    if (!parent) parent = Top("parent", 100, 100, 500, 400);
    HWND h = CreateWindowExW(0, u"EDIT", text, WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 10, 10, width, height,
                             parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
    rec.Name(h, "edit");
    rec.Clear();
    return h;
  }
  // The coordinate is signed: a character scrolled off to the left has a negative x, and -5 read
  // without SHORT would be 65531.
  static int X(HWND h, int index) { return SHORT(LOWORD(SendMessageW(h, EM_POSFROMCHAR, WPARAM(index), 0))); }
  static int Y(HWND h, int index) { return SHORT(HIWORD(SendMessageW(h, EM_POSFROMCHAR, WPARAM(index), 0))); }
  // The width of `s` as the edit draws it (measured in a box that does not wrap).
  int Width(const char16_t* s) {
    HWND h = MakeBox(ES_AUTOHSCROLL, s, 400, 40);
    // The difference of two positions, so a margin or a scrolled view cancels out.
    const int w = X(h, int(std::u16string(s).size())) - X(h, 0);
    DestroyWindow(h);
    return w;
  }
  // Needs a text of at least two rows, because the height is the distance from the first row to
  // the second. VisibleRows has the same need.
  static int RowHeight(HWND h) {
    const int second = int(SendMessageW(h, EM_LINEINDEX, 1, 0));
    return Y(h, second) - Y(h, 0);
  }
  static int VisibleRows(HWND h) {
    RECT rc{};
    GetClientRect(h, &rc);
    // The division drops a row that is cut off at the bottom: 100 pixels with rows of 16 give 6.
    return int(rc.bottom) / RowHeight(h);
  }
  static int FirstRow(HWND h) { return int(SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0)); }
  static SCROLLINFO Bar(HWND h, int bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(h, bar, &si);
    return si;
  }
  // No break follows the last number, so the text has exactly `n` rows and the last row has index
  // n - 1.
  static std::u16string Numbers(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += u"\r\n";
      for (char c : std::to_string(i)) s += char16_t(c);
    }
    return s;
  }
  // Reads through Notifications and so empties the recorder: counting a second code for the same
  // step would give 0.
  int Count(WORD code) {
    int n = 0;
    for (int c : Notifications()) n += c == code;
    return n;
  }
};

TEST_F(EditScroll, WrappedRowsAreLinesOfTheirOwn) {
  // Room for two "word " and a half, so each row takes two words.
  const int room = 2 * Width(u"word ") + Width(u"word") / 2;
  struct Case {
    DWORD style;
    const char16_t* text;
    std::vector<int> starts;  // -1: any place inside the long word
  };
  for (const Case& c : {
           // "word " is 5 units and two fit on a row, so the rows start at 0, 10 and 20. In the
           // next case the break adds two units to the 9 of "word word", which gives 11, and two
           // more words give 21.
           Case{0, u"word word word word word", {0, 10, 20}},
           Case{0, u"word word\r\nword word word", {0, 11, 21}},
           Case{0, u"word word   word", {0, 12}},  // the spaces stay at the row's end
           Case{0, u"wordwordwordword", {0, -1}},  // too long a word breaks inside
           Case{0, u"", {0}},
           Case{ES_AUTOHSCROLL, u"word word word word word", {0}},  // scrolls instead
       }) {
    const std::u16string text = c.text;
    HWND h = MakeBox(c.style, c.text, room + 2, 200);
    ASSERT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), LRESULT(c.starts.size())) << std::string(text.begin(), text.end());
    for (size_t row = 0; row < c.starts.size(); ++row) {
      const int start = int(SendMessageW(h, EM_LINEINDEX, row, 0));
      // Where the long word breaks depends on the font, so the check is just that the row starts
      // later than the one above.
      if (c.starts[row] >= 0) EXPECT_EQ(start, c.starts[row]) << row;
      else EXPECT_GT(start, int(SendMessageW(h, EM_LINEINDEX, row - 1, 0)));
      EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, WPARAM(start), 0), LRESULT(row));  // a wrap point starts its row
      if (row > 0) EXPECT_GT(Y(h, start), Y(h, int(SendMessageW(h, EM_LINEINDEX, row - 1, 0))));
    }
    DestroyWindow(h);
  }
  // Wider, the rows join again; narrower, they split.
  HWND h = MakeBox(0, u"word word word word word", room + 2, 200);
  MoveWindow(h, 10, 10, 400, 200, TRUE);
  EXPECT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 1);
  MoveWindow(h, 10, 10, room + 2, 200, TRUE);
  EXPECT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 3);
  // End stays on a wrapped row; Home goes to the row's start.
  SendMessageW(h, EM_SETSEL, 12, 12);
  SendMessageW(h, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
  EXPECT_EQ(Sel(h), std::make_pair(19, 19));
  SendMessageW(h, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Sel(h), std::make_pair(10, 10));
  // A row read back ends where it wraps.
  WCHAR buf[40];
  // EM_GETLINE reads the buffer's capacity from its first unit and adds no terminator, so the text
  // below is built with an explicit length of 10. That length includes the space at the wrap.
  buf[0] = 40;
  ASSERT_EQ(SendMessageW(h, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 10);
  EXPECT_EQ(std::u16string(buf, 10), u"word word ");
}

TEST_F(EditScroll, ScrollRequestsMoveTheViewAndTheBarFollows) {
  HWND h = MakeBox(WS_VSCROLL | ES_AUTOVSCROLL, Numbers(20).c_str(), 120, 100);
  const int visible = VisibleRows(h);
  // The steps below need room to move. The last page up lands on 0 if 20 - 3 * visible is not
  // above 0, which takes at least seven visible rows.
  ASSERT_GT(visible, 2);
  ASSERT_LT(visible, 10);
  // The view stops when the last row is at the bottom: with 7 rows visible the top row goes no
  // further than 13.
  const int maxTop = 20 - visible;
  SCROLLINFO si = Bar(h, SB_VERT);
  // The range ends at the last row's index and the page is the number of visible rows, so the
  // bar's greatest position, nMax - nPage + 1, equals maxTop.
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(int(si.nPage), visible);
  EXPECT_EQ(si.nPos, 0);
  struct Step {
    WORD code;
    int thumb;
    int top;
  };
  // The previous top row, which decides whether a notification is due: a line down at the very end
  // moves nothing and must send no EN_VSCROLL.
  int before = 0;
  for (const Step& st : {
           Step{SB_LINEDOWN, 0, 1}, Step{SB_LINEDOWN, 0, 2}, Step{SB_LINEUP, 0, 1},
           Step{SB_PAGEDOWN, 0, 1 + visible}, Step{SB_BOTTOM, 0, maxTop}, Step{SB_LINEDOWN, 0, maxTop},
           Step{SB_PAGEUP, 0, maxTop - visible}, Step{SB_TOP, 0, 0}, Step{SB_LINEUP, 0, 0},
           Step{SB_THUMBTRACK, 5, 5}, Step{SB_THUMBPOSITION, 7, 7}, Step{SB_THUMBTRACK, 999, maxTop},
           Step{SB_ENDSCROLL, 0, maxTop}, Step{SB_PAGEUP, 0, maxTop - visible}, Step{SB_PAGEUP, 0, 0},
       }) {
    // The high word matters for the two thumb codes alone, where it is the row wanted. A thumb of
    // 999 is brought back to maxTop.
    SendMessageW(h, WM_VSCROLL, MAKEWPARAM(st.code, st.thumb), 0);
    EXPECT_EQ(FirstRow(h), st.top) << st.code;
    EXPECT_EQ(Bar(h, SB_VERT).nPos, st.top) << st.code;
    EXPECT_EQ(Count(EN_VSCROLL), st.top != before ? 1 : 0) << st.code;
    EXPECT_EQ(Y(h, int(SendMessageW(h, EM_LINEINDEX, WPARAM(st.top), 0))), 0) << st.code;  // the top row draws at the top
    before = st.top;
  }
  // The caret stays where it was.
  EXPECT_EQ(Sel(h), std::make_pair(0, 0));
  // The bar follows the text.
  SetWindowTextW(h, Numbers(3).c_str());
  si = Bar(h, SB_VERT);
  EXPECT_EQ(si.nMax, 2);
  EXPECT_EQ(si.nPos, 0);
  SendMessageW(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(FirstRow(h), 0);  // nothing below to show
  // A single line takes no vertical requests.
  HWND one = Make(ES_AUTOHSCROLL, u"abc");
  SendMessageW(one, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageW(one, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// EM_SCROLL answers with TRUE in the high word and the signed number of rows moved in the low
// word, so one row up is 0xFFFF there. A line up at the top is still accepted and answers 0 rows
// moved. EM_LINESCROLL answers TRUE for a multi-line edit even when the move was cut short. With 7
// rows visible the first four steps lead to rows 1, 8, 7 and 0.
TEST_F(EditScroll, ScrollMessagesAnswerWhatMoved) {
  HWND h = MakeBox(WS_VSCROLL | ES_AUTOVSCROLL, Numbers(20).c_str(), 120, 100);
  const int visible = VisibleRows(h);
  const int maxTop = 20 - visible;
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int top;
  };
  for (const Case& c : {
           Case{EM_SCROLL, SB_LINEDOWN, 0, MAKELONG(1, TRUE), 1},
           Case{EM_SCROLL, SB_PAGEDOWN, 0, MAKELONG(visible, TRUE), 1 + visible},
           Case{EM_SCROLL, SB_LINEUP, 0, MAKELONG(WORD(-1), TRUE), visible},
           Case{EM_SCROLL, SB_PAGEUP, 0, MAKELONG(WORD(-visible), TRUE), 0},
           Case{EM_SCROLL, SB_LINEUP, 0, MAKELONG(0, TRUE), 0},
           Case{EM_SCROLL, SB_BOTTOM, 0, FALSE, 0},  // not a code it takes
           Case{EM_LINESCROLL, 0, 3, TRUE, 3},
           Case{EM_LINESCROLL, 0, 100, TRUE, maxTop},
           Case{EM_LINESCROLL, 0, -2, TRUE, maxTop - 2},
           Case{EM_LINESCROLL, 0, -100, TRUE, 0},
       }) {
    EXPECT_EQ(SendMessageW(h, c.msg, c.wParam, c.lParam), c.result) << c.msg << " " << c.wParam << " " << c.lParam;
    EXPECT_EQ(FirstRow(h), c.top) << c.msg << " " << c.wParam << " " << c.lParam;
    EXPECT_EQ(Bar(h, SB_VERT).nPos, c.top);
  }
  HWND one = Make(ES_AUTOHSCROLL, u"abc");
  // A single-line edit refuses both messages, whatever they ask.
  EXPECT_EQ(SendMessageW(one, EM_SCROLL, SB_LINEDOWN, 0), FALSE);
  EXPECT_EQ(SendMessageW(one, EM_LINESCROLL, 0, 1), FALSE);
}

TEST_F(EditScroll, TheCaretLineIsKeptInView) {
  // Typing below the last row scrolls with ES_AUTOVSCROLL and is refused without it.
  for (const DWORD style : {DWORD(ES_AUTOVSCROLL | WS_VSCROLL), DWORD(0)}) {
    HWND h = MakeBox(style, u"0", 120, 100);
    // The comma expression types a Return first, because RowHeight needs a second row to measure.
    const int visible = int(100 / (SendMessageW(h, WM_CHAR, u'\r', 0), RowHeight(h)));
    for (int i = 0; i < 2 * visible; ++i) {
      SendMessageW(h, WM_CHAR, u'\r', 0);
      SendMessageW(h, WM_CHAR, u'x', 0);
    }
    const int lines = int(SendMessageW(h, EM_GETLINECOUNT, 0, 0));
    const int caretLine = int(SendMessageW(h, EM_LINEFROMCHAR, WPARAM(-1), 0));
    if (style & ES_AUTOVSCROLL) {
      // The first text and the Return before the loop make two lines, and each pass adds one. With
      // 7 rows visible that is 16 lines, and the view starts at row 9.
      EXPECT_EQ(lines, 2 * visible + 2);
      EXPECT_EQ(FirstRow(h), lines - VisibleRows(h));
      EXPECT_EQ(Bar(h, SB_VERT).nPos, FirstRow(h));
      EXPECT_EQ(Bar(h, SB_VERT).nMax, lines - 1);
    } else {
      // The box fills up to its last visible row; each further Return is refused with EN_MAXTEXT
      // and the view stays at the top.
      EXPECT_EQ(lines, VisibleRows(h));
      EXPECT_EQ(FirstRow(h), 0);
      EXPECT_GT(Count(EN_MAXTEXT), 0);
    }
    EXPECT_GE(caretLine, FirstRow(h));
    EXPECT_LT(caretLine, FirstRow(h) + VisibleRows(h));
    DestroyWindow(h);
  }
  // Scrolled away by the bar, the caret comes back into view on request.
  HWND h = MakeBox(WS_VSCROLL | ES_AUTOVSCROLL, Numbers(20).c_str(), 120, 100);
  SendMessageW(h, EM_SETSEL, 0, -1);
  SendMessageW(h, EM_SETSEL, WPARAM(-1), 0);  // the caret at the end
  const int atEnd = FirstRow(h);
  EXPECT_EQ(atEnd, 20 - VisibleRows(h));
  // Scrolling by the bar leaves the caret at the end, out of view, which is the state
  // EM_SCROLLCARET has to mend.
  SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(FirstRow(h), 0);
  // Called to empty the recorder, so that the count below covers the request alone.
  Notifications();
  EXPECT_EQ(SendMessageW(h, EM_SCROLLCARET, 0, 0), TRUE);
  EXPECT_EQ(FirstRow(h), atEnd);
  EXPECT_EQ(Bar(h, SB_VERT).nPos, atEnd);
  EXPECT_EQ(Count(EN_VSCROLL), 1);
}

TEST_F(EditScroll, SidewaysRequestsAndTheWheel) {
  HWND h = MakeBox(WS_HSCROLL | ES_AUTOHSCROLL, u"a long line that goes well past the right edge of the box", 100, 80);
  SCROLLINFO si = Bar(h, SB_HORZ);
  RECT rc{};
  GetClientRect(h, &rc);
  EXPECT_EQ(int(si.nPage), int(rc.right));
  // The horizontal bar works in pixels and its page is the client width, so this is the furthest
  // the text can be shifted.
  const int maxX = si.nMax + 1 - int(si.nPage);
  ASSERT_GT(maxX, 0);
  const int x0 = X(h, 0);
  SendMessageW(h, WM_HSCROLL, SB_LINERIGHT, 0);
  // The size of one step to the right is measured here and not assumed, since it is the edit's own
  // choice. EM_LINESCROLL by 2 must later come to twice this.
  const int step = x0 - X(h, 0);
  EXPECT_GT(step, 0);
  EXPECT_EQ(Bar(h, SB_HORZ).nPos, step);
  EXPECT_EQ(Count(EN_HSCROLL), 1);
  SendMessageW(h, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(Bar(h, SB_HORZ).nPos, maxX);
  EXPECT_EQ(X(h, 0), x0 - maxX);
  SendMessageW(h, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(Bar(h, SB_HORZ).nPos, maxX);
  SendMessageW(h, WM_HSCROLL, SB_PAGELEFT, 0);
  // A page to the left is one client width, stopping at 0 when less than that remains.
  EXPECT_EQ(Bar(h, SB_HORZ).nPos, std::max(0, maxX - int(rc.right)));
  SendMessageW(h, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(X(h, 0), x0);
  EXPECT_EQ(SendMessageW(h, EM_LINESCROLL, 2, 0), TRUE);
  EXPECT_EQ(Bar(h, SB_HORZ).nPos, 2 * step);
  // The wheel scrolls rows by the system's setting, down for a turn towards the user.
  UINT perNotch = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  ASSERT_GT(perNotch, 0u);
  // With at most 5 rows to a notch, the three notches below move 15 rows at most, which 40 rows
  // leave room for.
  ASSERT_LT(perNotch, 6u);
  HWND v = MakeBox(WS_VSCROLL | ES_AUTOVSCROLL, Numbers(40).c_str(), 120, 100);
  // The turn is the signed high word of wParam, and a negative one scrolls down. With 3 rows to a
  // notch the view goes to 3 and then, two notches on, to 9; ten notches back would pass the top
  // and stop at 0.
  SendMessageW(v, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
  EXPECT_EQ(FirstRow(v), int(perNotch));
  SendMessageW(v, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(FirstRow(v), 3 * int(perNotch));
  EXPECT_EQ(Bar(v, SB_VERT).nPos, 3 * int(perNotch));
  SendMessageW(v, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(10 * WHEEL_DELTA)), 0);
  EXPECT_EQ(FirstRow(v), 0);
}

TEST_F(EditScroll, GetLineCopiesWhatTheBufferHolds) {
  HWND h = MakeBox(ES_AUTOVSCROLL, u"first\r\nhello\r\n", 200, 100);
  struct Case {
    int line;
    WORD size;
    LRESULT copied;
    const char16_t* text;
  };
  // The break at the end opens a third, empty row, so row 2 exists and copies nothing, just as
  // rows 3 and -1 do, which do not exist.
  for (const Case& c : {
           Case{1, 0, 0, u""}, Case{1, 3, 3, u"hel"}, Case{1, 5, 5, u"hello"}, Case{1, 40, 5, u"hello"},
           Case{0, 1, 1, u"f"}, Case{2, 40, 0, u""},  // the empty last row
           Case{3, 40, 0, u""}, Case{-1, 40, 0, u""},  // no such row
       }) {
    std::vector<WCHAR> buf(42, u'Z');
    buf[0] = c.size;
    ASSERT_EQ(SendMessageW(h, EM_GETLINE, WPARAM(c.line), reinterpret_cast<LPARAM>(buf.data())), c.copied)
        << c.line << " " << c.size;
    const std::u16string text = c.text;
    EXPECT_EQ(std::u16string(buf.data(), text.size()), text);
    // Starts at 1 or later because the first unit held the size and may still hold it when nothing
    // is copied. From the end of the text on, the filler must be untouched, so a terminator would
    // fail here too.
    for (size_t i = std::max<size_t>(text.size(), 1); i < buf.size(); ++i) ASSERT_EQ(buf[i], u'Z') << i;  // nothing past
  }
  // A single line is read whatever row is asked.
  HWND one = Make(ES_AUTOHSCROLL, u"single");
  WCHAR buf[10];
  buf[0] = 10;
  EXPECT_EQ(SendMessageW(one, EM_GETLINE, 4, reinterpret_cast<LPARAM>(buf)), 6);
  EXPECT_EQ(std::u16string(buf, 6), u"single");
}

}  // namespace
