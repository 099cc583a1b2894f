/*
 * Notifications travel through state shared by the whole process: a rich edit child sends
 * WM_COMMAND or WM_NOTIFY to its parent, ParentProc appends a readable name to the list behind
 * Notes(), and the function held by NotifyAnswer() decides what a WM_NOTIFY returns. RichEditTest
 * empties both before a test, then creates the parent and loads the control's library, so Make
 * works only after SetUp has run. The helpers drive the window by messages alone. The stream
 * helpers pass pointers to their own locals as cookies, which holds because SendMessageW returns
 * only when the stream is done.
 */
#pragma once
// What the rich edit tests share: a headless window system, a parent window
// recording the notifications its rich edit children send, and helpers to
// stream bytes in and out through EDITSTREAM callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/richedit/richedit.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "tests/ui/ui_fixture.h"

namespace retest {

using richedit::LPARAM;
using richedit::WPARAM;
using win::HWND;

// One notification as the parent saw it: "EN_CHANGE", "EN_SELCHANGE 3-3"...
inline std::vector<std::string>& Notes() {
  // The static of an inline function is one object for every source file that includes this
  // header, so notes would leak from test to test if SetUp did not clear them.
  static std::vector<std::string> notes;
  return notes;
}
inline std::function<win::LRESULT(const richedit::NMHDR*)>& NotifyAnswer() {
  // While this function is empty, ParentProc answers a WM_NOTIFY with 0.
  static std::function<win::LRESULT(const richedit::NMHDR*)> answer;
  return answer;
}

inline win::LRESULT ParentProc(HWND hwnd, win::UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == win::WM_COMMAND) {
    // The high word of wParam holds the notification code; the low word, the control's id, is not
    // looked at.
    switch (win::HIWORD(wParam)) {
      case richedit::EN_CHANGE: Notes().push_back("EN_CHANGE"); break;
      case richedit::EN_UPDATE: Notes().push_back("EN_UPDATE"); break;
      case richedit::EN_VSCROLL: Notes().push_back("EN_VSCROLL"); break;
      case richedit::EN_MAXTEXT: Notes().push_back("EN_MAXTEXT"); break;
      default: break;
    }
    return 0;
  }
  if (msg == win::WM_NOTIFY) {
    // The notification structs begin with an NMHDR, so the code is read through that first and the
    // pointer is taken as a SELCHANGE only once the code says it is one.
    const auto* h = reinterpret_cast<const richedit::NMHDR*>(lParam);
    if (h->code == richedit::EN_SELCHANGE) {
      const auto* s = reinterpret_cast<const richedit::SELCHANGE*>(lParam);
      Notes().push_back("EN_SELCHANGE " + std::to_string(s->chrg.cpMin) + "-" + std::to_string(s->chrg.cpMax));
    } else if (h->code == richedit::EN_PROTECTED) {
      Notes().push_back("EN_PROTECTED");
    } else if (h->code == richedit::EN_REQUESTRESIZE) {
      Notes().push_back("EN_REQUESTRESIZE");
    } else if (h->code == richedit::EN_LINK) {
      Notes().push_back("EN_LINK");
    }
    // The note is recorded before the answer is asked for, so the list also shows requests that a
    // test turns down.
    return NotifyAnswer() ? NotifyAnswer()(h) : 0;
  }
  return win::DefWindowProcW(hwnd, msg, wParam, lParam);
}

class RichEditTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Notes().clear();
    NotifyAnswer() = nullptr;
    win::WNDCLASSEXW wc;
    // A window class outlives the windows made from it, so the first test registers it and later
    // ones in the same process find it.
    if (!win::GetClassInfoExW(win::GetModuleHandleW(nullptr), u"RichTestParent", &wc)) {
      win::WNDCLASSEXW reg;
      reg.lpfnWndProc = &ParentProc;
      reg.hInstance = win::GetModuleHandleW(nullptr);
      reg.lpszClassName = u"RichTestParent";
      win::RegisterClassExW(&reg);
    }
    parent = win::CreateWindowExW(0, u"RichTestParent", u"", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    module = win::LoadLibraryW(u"Msftedit.dll");
  }
  void TearDown() override {
    // Destroying the parent takes its rich edit children with it, and this comes before the
    // release of the library they were made from.
    if (parent) win::DestroyWindow(parent);
    if (module) win::FreeLibrary(module);
    NotifyAnswer() = nullptr;
    UiTest::TearDown();
  }

  HWND Make(win::DWORD style = 0, int width = 300, int height = 120, const char16_t* cls = u"RICHEDIT50W") {
    return win::CreateWindowExW(0, cls, u"", win::WS_CHILD | win::WS_VISIBLE | richedit::ES_MULTILINE | style, 0, 0,
                                width, height, parent, reinterpret_cast<win::HMENU>(7), nullptr, nullptr);
  }
  static win::LRESULT Send(HWND h, win::UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return win::SendMessageW(h, msg, wp, lp);
  }
  static std::u16string Text(HWND h) {
    const auto n = Send(h, win::WM_GETTEXTLENGTH);
    // WM_GETTEXT writes a closing null, hence the extra unit; the returned count leaves it out, so
    // the resize cuts it off again.
    std::u16string s(std::size_t(n) + 1, u'\0');
    const auto got = Send(h, win::WM_GETTEXT, WPARAM(s.size()), reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::size_t(got));
    return s;
  }
  static void SetText(HWND h, const std::u16string& s) { Send(h, win::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str())); }
  // Positions count a paragraph break as one character although Text shows it as \r\n: after
  // "Centred bold", 12 characters long, the next paragraph starts at 13. The end b is not part of
  // the selection.
  static void Select(HWND h, int a, int b) {
    richedit::CHARRANGE r{a, b};
    Send(h, richedit::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  static richedit::CHARRANGE Sel(HWND h) {
    richedit::CHARRANGE r;
    Send(h, richedit::EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static void Replace(HWND h, const std::u16string& s, bool undo = false) {
    Send(h, richedit::EM_REPLACESEL, undo ? 1 : 0, reinterpret_cast<LPARAM>(s.c_str()));
  }

  // Streams `bytes` in, handing out pieces of the sizes `sizes` cycles through
  // (never more than cb). Returns the message's result; `error` gets dwError.
  static win::LRESULT StreamIn(HWND h, win::UINT flags, const std::string& bytes, std::vector<int> sizes = {},
                               richedit::DWORD* error = nullptr) {
    struct Src {
      const std::string* bytes;
      std::size_t at = 0;
      std::vector<int> sizes;
      std::size_t turn = 0;
      int overCb = 0;
    } src{&bytes, 0, std::move(sizes)};
    richedit::EDITSTREAM es;
    es.dwCookie = reinterpret_cast<win::DWORD_PTR>(&src);
    es.pfnCallback = [](win::DWORD_PTR cookie, richedit::BYTE* buf, richedit::LONG cb, richedit::LONG* pcb) -> richedit::DWORD {
      auto* s = reinterpret_cast<Src*>(cookie);
      std::size_t want = std::size_t(cb);
      // Sizes {4, 2, 2} give pieces of 4, 2, 2 and then 4 again. A size of 0 would look like the
      // end of the stream, so lists must hold positive numbers.
      if (!s->sizes.empty()) want = std::min<std::size_t>(want, std::size_t(s->sizes[s->turn++ % s->sizes.size()]));
      const std::size_t n = std::min(want, s->bytes->size() - s->at);
      std::copy_n(s->bytes->data() + s->at, n, buf);
      s->at += n;
      *pcb = richedit::LONG(n);
      return 0;
    };
    const auto r = Send(h, richedit::EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&es));
    if (error) *error = es.dwError;
    return r;
  }
  static std::string StreamOut(HWND h, win::UINT flags, richedit::DWORD* error = nullptr) {
    std::string out;
    richedit::EDITSTREAM es;
    es.dwCookie = reinterpret_cast<win::DWORD_PTR>(&out);
    es.pfnCallback = [](win::DWORD_PTR cookie, richedit::BYTE* buf, richedit::LONG cb, richedit::LONG* pcb) -> richedit::DWORD {
      // Takes the whole piece and reports all of it as taken; a smaller count would tell the
      // control that the save fell short.
      reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buf), std::size_t(cb));
      *pcb = cb;
      return 0;
    };
    Send(h, richedit::EM_STREAMOUT, flags, reinterpret_cast<LPARAM>(&es));
    if (error) *error = es.dwError;
    return out;
  }

  HWND parent = nullptr;
  win::HMODULE module = nullptr;
};

}  // namespace retest
