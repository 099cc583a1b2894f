// Pictures of the memo scrolled with a selection and of a formatted rich
// text document, with the texts and places the pictures could hide checked
// beside them.
#include <gtest/gtest.h>

#include <random>

#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "platform/richedit/richedit.h"
#include "platform/rtl/ustring.h"
#include "platform/win/edit.h"
#include "platform/win/window.h"
#include "platform/win/clipboard.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/message_loop.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

class MemoRichGolden : public ExtControlTest {
 protected:
  testing_support::GoldenOptions Options() {
    testing_support::GoldenOptions o;
    o.channelTolerance = 40;
    o.maxDifferingPixels = 40;
    return o;
  }
};

TEST_F(MemoRichGolden, MemoScrolledWithASelection) {
  form()->Font()->SetName(u"DejaVu Sans");
  form()->Font()->SetSize(9);
  auto* memo = Place<TcxMemo>(0, 0, 220, 100);
  memo->Properties()->SetScrollBars(ui::TScrollStyle::ssVertical);
  for (int i = 1; i <= 20; ++i) memo->Lines()->Add(rtl::Utf8ToString("Linha " + std::to_string(i) + " do memo"));
  Process();
  const win::HWND h = memo->InnerEdit()->Handle();
  win::SendMessageW(h, win::EM_LINESCROLL, 0, 8);
  const int start = int(win::SendMessageW(h, win::EM_LINEINDEX, 9, 0));
  win::SendMessageW(h, win::EM_SETSEL, start + 6, start + 19);
  memo->InnerEdit()->SetFocus();
  Process();
  EXPECT_EQ(win::SendMessageW(h, win::EM_GETFIRSTVISIBLELINE, 0, 0), 8);
  EXPECT_TRUE(win::GetWindowLongW(h, win::GWL_STYLE) & win::WS_VSCROLL);
  EXPECT_EQ(memo->InnerTextEdit()->GetSelText(), u"10 do memo\r\nL");
  // The bar shown is the library's, over the native one, at its position.
  lookandfeel::IcxControlScrollBar* bar = memo->VScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->GetVisible());
  EXPECT_EQ(bar->GetPosition(), win::GetScrollPos(h, win::SB_VERT));
  EXPECT_GT(bar->GetPosition(), 0);
  EXPECT_GOLDEN(win::headless::Screenshot(memo->Handle()), "editors_ext", "memo_scrolled_selection", Options());
}

TEST_F(MemoRichGolden, FormattedRichTextDocument) {
  auto* rich = Place<TcxRichEdit>(0, 0, 320, 140);
  const String rtf =
      u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\fmodern DejaVu Sans Mono;}}"
      u"{\\colortbl;\\red192\\green0\\blue0;\\red0\\green96\\blue0;\\red0\\green0\\blue160;}"
      u"\\qc\\f0\\fs28\\b Relat\\'f3rio\\b0\\par"
      u"\\ql\\fs18 Texto \\b negrito\\b0 , \\i it\\'e1lico\\i0 , \\ul sublinhado\\ulnone  e "
      u"\\cf1 vermelho\\cf0 .\\par"
      u"\\cf2 Verde \\cf3 azul\\cf0  \\f1 mono\\f0\\par"
      u"\\qr\\fs16 \\u8364? 12,50\\par}";
  rich->SetEditValue(Variant(rtf));
  Process();
  ASSERT_EQ(rich->Lines()->Count(), 4);
  EXPECT_EQ(rich->Lines()->Strings(0), u"Relat\u00f3rio");
  EXPECT_EQ(rich->Lines()->Strings(1), u"Texto negrito, it\u00e1lico, sublinhado e vermelho.");
  EXPECT_EQ(rich->Lines()->Strings(3), u"\u20ac 12,50");
  const win::HWND h = rich->RichInnerEdit()->Handle();
  richedit::CHARRANGE at{26, 27};  // in "itálico" (the title and its break come first)
  win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&at));
  richedit::CHARFORMAT2W cf;
  cf.dwMask = richedit::CFM_ITALIC | richedit::CFM_BOLD;
  win::SendMessageW(h, richedit::EM_GETCHARFORMAT, richedit::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&cf));
  EXPECT_TRUE(cf.dwEffects & richedit::CFE_ITALIC);
  EXPECT_FALSE(cf.dwEffects & richedit::CFE_BOLD);
  richedit::CHARRANGE none{0, 0};
  win::SendMessageW(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&none));
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(rich->Handle()), "editors_ext", "rich_text_document", Options());
  // What shows is what is saved: the document comes back unchanged.
  const String saved = rtl::VarToStr(rich->EditValue());
  auto* other = Place<TcxRichEdit>(0, 150, 320, 140);
  other->SetEditValue(Variant(saved));
  EXPECT_EQ(rtl::VarToStr(other->EditValue()), saved);
}

// Takes a picture of the screen when its message comes: posted before a
// menu's loop, it arrives while the menu is up. Then Escape closes it.
class RichMenuCamera : public ui::TWinControl {
 public:
  using ui::TWinControl::TWinControl;
  static constexpr win::UINT kShoot = win::WM_APP + 44;
  gdi::ImageBGRA picture{1, 1};
  bool shot = false;

 protected:
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == kShoot) {
      // The form's corner with the editor and the menu.
      const gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
      picture = gdi::ImageBGRA(320, 200);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.at(x, y) = screen.at(x, y);
      shot = true;
      win::headless::PressKey(win::VK_ESCAPE);
      return;
    }
    ui::TWinControl::WndProc(Message);
  }
};

TEST_F(MemoRichGolden, EditMenuOfARichTextEditor) {
  form()->Font()->SetName(u"DejaVu Sans");
  form()->Font()->SetSize(9);
  auto* rich = Place<TcxRichEdit>(10, 10, 300, 120);
  rich->Lines()->Add(u"Texto para o menu");
  rich->RichInnerEdit()->SetSelStart(0);
  rich->RichInnerEdit()->SetSelLength(5);
  win::OpenClipboard(nullptr);
  win::EmptyClipboard();
  win::CloseClipboard();
  auto* camera = Place<RichMenuCamera>(400, 400, 10, 10);
  Process();
  win::PostMessageW(camera->Handle(), RichMenuCamera::kShoot, 0, 0);
  const ui::TPoint p = rich->ClientToScreen(ui::TPoint{40, 30});
  win::SendMessageW(rich->RichInnerEdit()->Handle(), win::WM_CONTEXTMENU,
                    reinterpret_cast<win::WPARAM>(rich->RichInnerEdit()->Handle()), win::MAKELONG(p.x, p.y));
  Process();
  ASSERT_TRUE(camera->shot);
  ui::TPopupMenu* menu = rich->GetEditPopupMenuInstance();
  EXPECT_TRUE(menu->Items()->Items(3)->Enabled());   // cut: a selection
  EXPECT_FALSE(menu->Items()->Items(5)->Enabled());  // paste: an empty clipboard
  EXPECT_FALSE(menu->Items()->Items(0)->Enabled());  // undo: the line came without undo
  EXPECT_EQ(rich->Lines()->Strings(0), u"Texto para o menu");  // closed with nothing chosen
  EXPECT_GOLDEN(camera->picture, "editors_ext", "rich_edit_menu", Options());
}

// Random documents of runs with fonts, colours, sizes, bold, italic and
// characters beyond the BMP: loaded, saved, loaded into a second editor and
// saved again, they come back the same.
TEST_F(MemoRichGolden, RandomDocumentsRoundTripThroughTheEditor) {
  auto* a = Place<TcxRichEdit>(0, 0, 300, 100);
  auto* b = Place<TcxRichEdit>(0, 110, 300, 100);
  std::mt19937 rng(44);
  const char16_t* words[] = {u"alfa", u"\u00e7\u00e3o", u"\U0001F600", u"\U00020000x", u"tab\there", u"{brace}",
                             u"back\\slash"};
  for (int doc = 0; doc < 40; ++doc) {
    String rtf = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;"
                 u"\\red0\\green0\\blue255;}";
    const int runs = 1 + int(rng() % 8);
    for (int r = 0; r < runs; ++r) {
      rtf += rtl::Utf8ToString("\\f" + std::to_string(rng() % 2) + "\\fs" + std::to_string(16 + 2 * (rng() % 8)) +
                               "\\cf" + std::to_string(rng() % 3) + (rng() % 2 ? "\\b" : "\\b0") +
                               (rng() % 2 ? "\\i " : "\\i0 "));
      for (rtl::Char c : String(words[rng() % std::size(words)])) {
        if (c == u'{' || c == u'}' || c == u'\\') {
          rtf += u'\\';
          rtf += c;
        } else if (c == u'\t') {
          rtf += u"\\tab ";
        } else if (c > 127) {
          rtf += rtl::Utf8ToString("\\u" + std::to_string(int(int16_t(c))) + "?");
        } else {
          rtf += c;
        }
      }
      if (rng() % 4 == 0) rtf += u"\\par ";
    }
    rtf += u"}";
    a->SetEditValue(Variant(rtf));
    const String first = rtl::VarToStr(a->EditValue());
    b->SetEditValue(Variant(first));
    const String second = rtl::VarToStr(b->EditValue());
    ASSERT_EQ(second, first) << rtl::StringToUtf8(rtf);
    EXPECT_EQ(b->RichInnerEdit()->Text(), a->RichInnerEdit()->Text());
    for (rtl::Char c : first) ASSERT_LT(int(c), 128);  // the writer's output is pure ASCII
  }
}

}  // namespace
}  // namespace editors_ext::testing
