// The text editors on the X display: a click gives the keyboard to the
// native edit inside, XTest typing (a dead-key accent too) reaches its text
// and caret, Shift+Home selects, a paste takes UTF-8 text another connection
// owns as CLIPBOARD, and a copy gives it back to that connection.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/ustring.h"
#include "platform/rtl/mainloop.h"
#include "platform/win/x11/selection_formats.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/editors/x11/editors_x11.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace editorsx11 {

namespace {

std::string textEditX11U8(const rtl::String& S) { return rtl::StringToUtf8(S); }

}  // namespace

void TextEditX11Checks(X11Session& S) {
  editors::TcxTextEdit* edit = S.editors.name;
  S.Click(edit, 30, 10);
  S.Check(edit->InnerEdit()->Focused(), "a click gives the name edit's native edit the keyboard");
  S.Type("abc");
  const unsigned dead = S.SpareKey(XK_dead_acute);
  S.Check(dead != 0, "a free key becomes the acute accent's dead key");
  if (dead) {
    S.PressCode(dead);
    S.Press(XK_e);
    S.ReleaseSpareKey(dead);
  }
  S.Check(edit->Text() == u"abc\u00e9", "typing abc and accent + e gives abc\u00e9 (got " + textEditX11U8(edit->Text()) + ")");
  S.Check(edit->CursorPos() == 4 && edit->SelLength() == 0, "the caret is after \u00e9, nothing selected");
  S.Press(XK_Home, XK_Shift_L);
  S.Check(edit->SelStart() == 0 && edit->SelLength() == 4 && edit->SelText() == u"abc\u00e9",
          "Shift+Home selects the whole text");

  // A paste of UTF-8 text another client owns as the CLIPBOARD selection.
  const std::string pasted = "ol\u00e1 mundo";
  std::atomic<bool> owned{false}, release{false};
  std::thread owner([&] {
    std::unique_ptr<win::Backend> other = win::x11::CreateBackend();
    if (!other) {
      owned = true;
      return;
    }
    other->SetClipboard({{{win::x11::kCfUnicodeText, {}},
                          win::x11::Utf8ToUnicodeText(win::x11::ByteView(
                              reinterpret_cast<const std::uint8_t*>(pasted.data()), pasted.size()))}});
    owned = true;
    auto* source = dynamic_cast<rtl::MainLoopSource*>(other.get());
    while (!release) {
      if (source) source->DispatchNativeEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  S.LoopUntil([&] { return owned.load(); });
  S.Settle();
  S.Press(XK_v, XK_Control_L);
  S.LoopUntil([&] { return edit->Text() != u"abc\u00e9"; }, 3000);
  release = true;
  owner.join();
  S.Check(textEditX11U8(edit->Text()) == pasted,
          "Ctrl+V pastes the other client's text over the selection (got " + textEditX11U8(edit->Text()) + ")");
  S.Check(edit->CursorPos() == int(rtl::Utf8ToString(pasted).size()), "the caret is after the pasted text");

  // A copy: the other client reads the text back from CLIPBOARD.
  S.Press(XK_a, XK_Control_L);
  S.Press(XK_c, XK_Control_L);
  std::string copied;
  std::atomic<bool> read{false};
  std::thread reader([&] {
    if (std::unique_ptr<win::Backend> other = win::x11::CreateBackend()) {
      std::vector<std::uint8_t> data;
      if (other->GetClipboard({win::x11::kCfUnicodeText, {}}, &data))
        copied = win::x11::UnicodeTextToUtf8(win::x11::ByteView(data.data(), data.size()));
    }
    read = true;
  });
  S.LoopUntil([&] { return read.load(); }, 5000);
  reader.join();
  S.Check(copied == pasted, "Ctrl+A, Ctrl+C gives the text back to another client (got " + copied + ")");

  // The password edit takes typing; its window shows the mask.
  S.Click(S.editors.password, 30, 10);
  S.Press(XK_End);
  S.Type("x");
  S.Check(S.editors.password->Text() == u"segredox", "typing goes into the password edit");
  // Enter takes the typed text as the value.
  S.Click(edit, 30, 10);
  edit->Properties()->SetValidateOnEnter(true);
  S.Press(XK_Return);
  S.Check(rtl::VarToStr(edit->EditValue()) == rtl::Utf8ToString(pasted), "Enter takes the text as the value");
}

}  // namespace editorsx11
