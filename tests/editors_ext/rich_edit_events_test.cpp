// What the rich text editor's window reports reaches the application: link
// moves and clicks, resize requests in the editor's coordinates, changes of
// protected text and the clipboard left behind, each through the editor's
// properties and then its repository item's.
#include <gtest/gtest.h>

#include <vector>

#include "lib/editors_ext/cxRichEdit.h"
#include "platform/richedit/richedit.h"
#include "platform/win/clipboard.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

class RichEditEvents : public ExtControlTest {
 protected:
  TcxRichEdit* MakeEdit() { return Place<TcxRichEdit>(10, 10, 300, 150); }
  // The middle of the character at APos, in the inner window.
  TPoint CharPoint(TcxRichEdit* AEdit, int APos) {
    win::POINT a{}, b{};
    const win::HWND h = AEdit->InnerEdit()->Handle();
    win::SendMessageW(h, richedit::EM_POSFROMCHAR, reinterpret_cast<win::WPARAM>(&a), APos);
    win::SendMessageW(h, richedit::EM_POSFROMCHAR, reinterpret_cast<win::WPARAM>(&b), APos + 1);
    return TPoint{(a.x + b.x) / 2, a.y + 4};
  }

 public:
  std::vector<std::pair<String, ui::TMouseButton>> clicks;
  std::vector<String> moves;
  void OnClick(rtl::TObject*, const String& AText, ui::TMouseButton AButton) { clicks.emplace_back(AText, AButton); }
  void OnMove(rtl::TObject*, const String& AText) { moves.push_back(AText); }
};

TEST_F(RichEditEvents, LinkMovesAndClicksWithTheSameButton) {
  TcxRichEdit* edit = MakeEdit();
  edit->Properties()->SetAutoURLDetect(true);
  edit->Properties()->OnURLClick = TcxRichEditURLClickEvent::bind<&RichEditEvents::OnClick>(this);
  edit->Properties()->OnURLMove = TcxRichEditURLMoveEvent::bind<&RichEditEvents::OnMove>(this);
  edit->Lines()->Add(u"see http://example.com/a now");
  Process();
  ui::TWinControl* inner = edit->InnerEdit();
  const TPoint onLink = CharPoint(edit, 10);
  const TPoint offLink = CharPoint(edit, 1);

  MouseMove(inner, onLink.x, onLink.y);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), u"http://example.com/a");

  struct Case {
    win::MouseButton down, up;
    TPoint downAt, upAt;
    bool clicked;
    ui::TMouseButton button;
  } cases[] = {
      {win::MouseButton::Left, win::MouseButton::Left, onLink, onLink, true, ui::TMouseButton::mbLeft},
      {win::MouseButton::Right, win::MouseButton::Right, onLink, onLink, true, ui::TMouseButton::mbRight},
      {win::MouseButton::Left, win::MouseButton::Left, offLink, onLink, false, ui::TMouseButton::mbLeft},
      {win::MouseButton::Left, win::MouseButton::Left, onLink, offLink, false, ui::TMouseButton::mbLeft},
  };
  for (const Case& c : cases) {
    clicks.clear();
    MouseDown(inner, c.downAt.x, c.downAt.y, c.down);
    // A right click opens the edit menu: an Escape queued behind the click
    // closes it.
    const TPoint up = inner->ClientToScreen(c.upAt);
    win::headless::MouseMove(up.x, up.y);
    win::headless::MouseUp(c.up, up.x, up.y);
    win::headless::PressKey(win::VK_ESCAPE);
    Process();
    ASSERT_EQ(clicks.size(), c.clicked ? 1u : 0u) << int(c.down) << " " << c.downAt.x;
    if (c.clicked) {
      EXPECT_EQ(clicks[0].first, u"http://example.com/a");
      EXPECT_EQ(clicks[0].second, c.button);
    }
  }
}

TEST_F(RichEditEvents, ResizeRequestIsInTheEditorsCoordinates) {
  TcxRichEdit* edit = MakeEdit();
  std::vector<TRect> requests;
  struct Sink {
    std::vector<TRect>* out;
    void On(rtl::TObject*, TRect R) { out->push_back(R); }
  } sink{&requests};
  edit->Properties()->OnResizeRequest = ui::TRichEditResizeEvent::bind<&Sink::On>(&sink);
  edit->Lines()->Add(u"one");
  ASSERT_FALSE(requests.empty());
  const TRect first = requests.back();
  ui::TWinControl* inner = edit->InnerEdit();
  // The inner window's client rectangle: its left and top less the inner
  // window's offset, its right and bottom grown by what the editor has
  // round the inner window, then placed where the editor is.
  EXPECT_EQ(first.left, edit->Left() - inner->Left());
  EXPECT_EQ(first.top, edit->Top() - inner->Top());
  EXPECT_EQ(first.right, edit->Left() + inner->ClientWidth() + edit->Width() - inner->Width());
  edit->Lines()->Add(u"two");
  edit->Lines()->Add(u"three");
  const TRect third = requests.back();
  EXPECT_GT(third.bottom - third.top, first.bottom - first.top);
  EXPECT_EQ(third.top, first.top);
}

TEST_F(RichEditEvents, ProtectedTextChangesOnlyWhenAllowed) {
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"keep this");
  const win::HWND h = edit->InnerEdit()->Handle();
  richedit::CHARRANGE all{0, 9};
  win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&all));
  richedit::CHARFORMAT2W cf;
  cf.dwMask = richedit::CFM_PROTECTED;
  cf.dwEffects = richedit::CFE_PROTECTED;
  win::SendMessageW(h, richedit::EM_SETCHARFORMAT, richedit::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&cf));

  struct Sink {
    bool allow = false;
    int asked = 0;
    int start = -1, end = -1;
    void On(rtl::TObject*, int S, int E, bool& Allow) {
      ++asked;
      start = S;
      end = E;
      Allow = allow;
    }
  } sink;
  edit->Properties()->OnProtectChange = ui::TRichEditProtectChange::bind<&Sink::On>(&sink);
  Focus(edit->InnerEdit());
  richedit::CHARRANGE word{0, 4};
  for (bool allow : {false, true}) {
    sink.allow = allow;
    win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&word));
    Key(win::VK_DELETE);
    EXPECT_EQ(sink.asked, allow ? 2 : 1);
    EXPECT_EQ(sink.start, 0);
    EXPECT_EQ(sink.end, 4);
    EXPECT_EQ(edit->Lines()->Strings(0), allow ? u" this" : u"keep this") << allow;
  }
}

TEST_F(RichEditEvents, ClipboardLeftBehindIsAskedAbout) {
  TcxRichEdit* edit = MakeEdit();
  edit->Lines()->Add(u"copied text");
  struct Sink {
    int asked = 0, chars = -1;
    void On(rtl::TObject*, int, int N, bool& Save) {
      ++asked;
      chars = N;
      Save = false;
    }
  } sink;
  edit->Properties()->OnSaveClipboard = ui::TRichEditSaveClipboard::bind<&Sink::On>(&sink);
  edit->InnerTextEdit()->SetSelStart(0);
  edit->InnerTextEdit()->SetSelLength(6);
  edit->CopyToClipboard();
  ASSERT_TRUE(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT));
  // The window is made anew (a setting that needs a new window) while its
  // text is on the clipboard: the handler says not to keep it, so the
  // clipboard is emptied.
  edit->Properties()->SetSelectionBar(true);
  Process();
  EXPECT_EQ(sink.asked, 1);
  EXPECT_EQ(sink.chars, 6);
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_UNICODETEXT));
}

}  // namespace
}  // namespace editors_ext::testing
