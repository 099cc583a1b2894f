/*
 * Drives the program under test from outside, as a user would: input goes in through XTest on a
 * separate connection, and results come back as window attributes and screen pixels. A check
 * injects input, runs the program's own message loop with LoopUntil so that the input is handled,
 * then looks at the outcome and reports it through Check, which counts failures. Calls that inject
 * or read need an open display, so HasXTest is to be asked first. Injected events are flushed at
 * once; calls whose effect must be in place before the next step use XSync, which waits for the
 * server.
 */
#include "tests/support/x11_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/png.h"
#include "platform/rtl/mainloop.h"
#include "platform/win/win.h"
#include "tests/support/source_root.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {}

X11Session::~X11Session() {
  if (display_) XCloseDisplay(display_);
}

bool X11Session::HasXTest() const {
  int event = 0, error = 0, major = 0, minor = 0;
  return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

void X11Session::Check(bool AOk, const std::string& AWhat) {
  std::printf("%s: %s\n", AOk ? "ok" : "FAILED", AWhat.c_str());
  // Flushed a line at a time, so the results so far are out even if the program dies in a later
  // check.
  std::fflush(stdout);
  if (!AOk) ++failures_;
}

bool X11Session::LoopUntil(const std::function<bool()>& ADone, int AMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMilliseconds);
  // Each round empties the message queue before asking ADone, so the condition sees the effect of
  // everything already delivered. The 10 given to the wait keeps a quiet queue from spinning the
  // processor.
  while (std::chrono::steady_clock::now() < deadline) {
    win::MSG msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    if (ADone()) return true;
    rtl::WaitForMainThreadWork(10);
  }
  // Asked once more because the condition may have come true during the last wait; with a time of
  // 0 this is the only time it is asked.
  return ADone();
}

void X11Session::MoveTo(int X, int Y) {
  XTestFakeMotionEvent(display_, -1, X, Y, CurrentTime);
  XFlush(display_);
}

void X11Session::Button(int AButton) {
  XTestFakeButtonEvent(display_, unsigned(AButton), True, CurrentTime);
  XTestFakeButtonEvent(display_, unsigned(AButton), False, CurrentTime);
  XFlush(display_);
}

void X11Session::ButtonState(int AButton, bool ADown) {
  XTestFakeButtonEvent(display_, unsigned(AButton), ADown ? True : False, CurrentTime);
  XFlush(display_);
}

void X11Session::Click(int X, int Y) {
  XTestFakeMotionEvent(display_, -1, X, Y, CurrentTime);
  Button(1);
}

void X11Session::Key(unsigned long AKeySym, unsigned long AModifier) {
  // XKeysymToKeycode answers 0 for a symbol no key carries, and the modifier is then left out.
  // Otherwise the order is modifier down, key down, key up, modifier up, so the modifier is not
  // left held for later input.
  const unsigned modifier = AModifier ? XKeysymToKeycode(display_, AModifier) : 0;
  if (modifier) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
  const unsigned code = XKeysymToKeycode(display_, AKeySym);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (modifier) XTestFakeKeyEvent(display_, modifier, False, CurrentTime);
  XFlush(display_);
}

void X11Session::KeyByCode(unsigned AKeyCode) {
  XTestFakeKeyEvent(display_, AKeyCode, True, CurrentTime);
  XTestFakeKeyEvent(display_, AKeyCode, False, CurrentTime);
  XFlush(display_);
}

unsigned X11Session::SpareKey(unsigned long AKeySym) {
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(display_, &minCode, &maxCode);
  // Searches from the highest code down and takes the first key whose symbols are all NoSymbol, so
  // no key in use loses its meaning.
  for (int code = maxCode; code >= minCode; --code) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display_, ::KeyCode(code), 1, &per);
    bool free = true;
    for (int i = 0; syms && i < per; ++i) free = free && syms[i] == NoSymbol;
    if (syms) XFree(syms);
    if (!free) continue;
    KeySym sym = AKeySym;
    XChangeKeyboardMapping(display_, code, 1, &sym, 1);
    // The server has taken the new mapping before the code is handed out, so a press that follows
    // finds the symbol there.
    XSync(display_, False);
    return unsigned(code);
  }
  return 0;
}

void X11Session::ReleaseSpareKey(unsigned AKeyCode) {
  if (!AKeyCode) return;
  KeySym none = NoSymbol;
  // Back to NoSymbol, which is what SpareKey looks for, so the same code can be lent again.
  XChangeKeyboardMapping(display_, int(AKeyCode), 1, &none, 1);
  XSync(display_, False);
}

void X11Session::KeyState(unsigned long AKeySym, bool ADown) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, AKeySym), ADown ? True : False, CurrentTime);
  XFlush(display_);
}

void X11Session::Focus(unsigned long AWindow) {
  XSetInputFocus(display_, AWindow, RevertToParent, CurrentTime);
  XSync(display_, False);
}

gdi::ImageBGRA X11Session::Grab(const win::RECT& AScreen) {
  gdi::ImageBGRA out(AScreen.right - AScreen.left, AScreen.bottom - AScreen.top);
  // Requests already sent on this connection are carried out before the picture is taken.
  XSync(display_, False);
  XImage* img = XGetImage(display_, DefaultRootWindow(display_), AScreen.left, AScreen.top, unsigned(out.width),
                          unsigned(out.height), AllPlanes, ZPixmap);
  if (!img) return out;
  // Keeps the low 24 bits of each pixel and sets the alpha to opaque: 0x00123456 becomes
  // 0xFF123456.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = 0xFF000000 | (std::uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

unsigned long X11Session::FindTopLevel(const std::string& ATitle) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
  // Takes the first child whose title matches exactly; titles are freed as they are read, the
  // child list after the loop.
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display_, children[i], &title) && title) {
      if (ATitle == title) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

bool X11Session::Viewable(unsigned long AWindow) {
  XWindowAttributes a{};
  return AWindow && XGetWindowAttributes(display_, AWindow, &a) && a.map_state == IsViewable;
}

void X11Session::CheckIsHeadlessPicture(const gdi::ImageBGRA& AScreen, const std::string& AGolden,
                                        const std::string& AShot) {
  gdi::WritePngFile(AScreen, AShot);
  std::printf("screenshot: %s\n", AShot.c_str());
  // Differing sizes give -1, which fails both checks below although the printed count is 0.
  const long differing = DifferingPixels(gdi::ReadPngFile(testing_support::SourceFile(AGolden)), AScreen, 8);
  Check(differing >= 0, "the form on the screen has the size of the headless picture");
  std::printf("pixels differing from the headless picture: %ld\n", differing < 0 ? 0 : differing);
  Check(differing == 0, "the form on the screen is the headless picture");
}

long DifferingPixels(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B, int ATolerance) {
  if (A.width != B.width || A.height != B.height) return -1;
  long n = 0;
  for (int y = 0; y < A.height; ++y)
    for (int x = 0; x < A.width; ++x) {
      const std::uint32_t p = A.at(x, y), q = B.at(x, y);
      // Alpha is not compared, and the break counts a pixel once however many channels differ.
      // With a tolerance of 8, 100 against 108 passes and 100 against 109 counts.
      for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > ATolerance) {
          ++n;
          break;
        }
    }
  return n;
}

}  // namespace testsupport
