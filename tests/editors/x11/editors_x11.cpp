// The editors on a real (virtual) X display: scripts/x11-run starts an Xvfb
// of its own and runs this program on it. It opens the editors' form, checks
// that the display shows what the headless screen draws (the golden picture
// tests/editors/golden/x11_form.png), then runs each editor kind's checks,
// which type and click through XTest and read the editors back.
//   editors_x11 <golden.png> <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include "tests/editors/x11/editors_x11.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/png.h"
#include "platform/rtl/mainloop.h"
#include "platform/ui/forms.h"
#include "platform/win/backend.h"
#include "platform/win/win.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace editorsx11 {

namespace {

// Every editor kind's checks, in order; a kind adds its own here.
const struct {
  const char* name;
  void (*run)(X11Session&);
} kEditorsX11Stages[] = {
    {"text edit", &TextEditX11Checks},
    {"mask edit", &MaskEditX11Checks},
    {"drop-down edits and push buttons", &DropDownX11Checks},
};

gdi::ImageBGRA x11Grab(Display* d, int left, int top, int width, int height) {
  gdi::ImageBGRA out(width, height);
  XImage* img = XGetImage(d, DefaultRootWindow(d), left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!img) return out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.at(x, y) = 0xFF000000 | (std::uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

Window x11FindByName(Display* d, const std::string& name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(d, children[i], &title) && title) {
      if (name == title) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

bool x11Viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Pixels farther apart than the tolerance in some channel.
int x11Differing(const gdi::ImageBGRA& a, const gdi::ImageBGRA& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
          ++n;
          break;
        }
    }
  return n;
}

}  // namespace

void X11Session::Check(bool AOk, const std::string& AWhat) {
  std::printf("%s: %s\n", AOk ? "ok" : "FAILED", AWhat.c_str());
  std::fflush(stdout);
  if (!AOk) ++failures_;
}

bool X11Session::LoopUntil(const std::function<bool()>& ADone, int AMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMilliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    win::MSG msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    if (ADone()) return true;
    rtl::WaitForMainThreadWork(10);
  }
  return ADone();
}

void X11Session::Settle(int AMilliseconds) {
  LoopUntil([] { return false; }, AMilliseconds);
}

void X11Session::Click(ui::TControl* AControl, int X, int Y) {
  const ui::TPoint p = AControl->ClientToScreen(ui::TPoint{X, Y});
  XTestFakeMotionEvent(injector, -1, p.x, p.y, CurrentTime);
  XTestFakeButtonEvent(injector, 1, True, CurrentTime);
  XTestFakeButtonEvent(injector, 1, False, CurrentTime);
  XFlush(injector);
  Settle();
}

void X11Session::PressCode(unsigned AKeyCode) {
  XTestFakeKeyEvent(injector, AKeyCode, True, CurrentTime);
  XTestFakeKeyEvent(injector, AKeyCode, False, CurrentTime);
  XFlush(injector);
  Settle(60);
}

void X11Session::Press(unsigned long AKeySym, unsigned long AModifier) {
  const unsigned modifier = AModifier ? XKeysymToKeycode(injector, AModifier) : 0;
  if (modifier) XTestFakeKeyEvent(injector, modifier, True, CurrentTime);
  const unsigned code = XKeysymToKeycode(injector, AKeySym);
  XTestFakeKeyEvent(injector, code, True, CurrentTime);
  XTestFakeKeyEvent(injector, code, False, CurrentTime);
  if (modifier) XTestFakeKeyEvent(injector, modifier, False, CurrentTime);
  XFlush(injector);
  Settle(60);
}

void X11Session::Type(const std::string& AText) {
  for (char c : AText) Press(c == ' ' ? XK_space : XStringToKeysym(std::string(1, c).c_str()));
}

unsigned X11Session::SpareKey(unsigned long AKeySym) {
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(injector, &minCode, &maxCode);
  for (int code = maxCode; code >= minCode; --code) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(injector, KeyCode(code), 1, &per);
    bool free = true;
    for (int i = 0; syms && i < per; ++i) free = free && syms[i] == NoSymbol;
    if (syms) XFree(syms);
    if (!free) continue;
    KeySym sym = AKeySym;
    XChangeKeyboardMapping(injector, code, 1, &sym, 1);
    XSync(injector, False);
    Settle();  // the mapping change reaches the backend
    return unsigned(code);
  }
  return 0;
}

void X11Session::ReleaseSpareKey(unsigned AKeyCode) {
  if (!AKeyCode) return;
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(injector, int(AKeyCode), 1, &none, 1);
  XSync(injector, False);
}

}  // namespace editorsx11

int main(int argc, char** argv) {
  using namespace editorsx11;
  const std::string golden = argc > 1 ? argv[1] : "x11_form.png";
  const std::string shot = argc > 2 ? argv[2] : "editors-x11.png";
  win::SetBackend(win::CreateX11Backend());
  if (!win::CurrentBackend() || win::CurrentBackend()->Name() != "x11") {
    std::printf("FAILED: the window system does not run on the X11 backend\n");
    return 1;
  }
  Display* injector = XOpenDisplay(nullptr);
  int ev = 0, er = 0, major = 0, minor = 0;
  if (!injector || !XTestQueryExtension(injector, &ev, &er, &major, &minor)) {
    std::printf("FAILED: no XTest on the display\n");
    return 1;
  }
  ui::Application->Initialize();
  StartEditorsUnits();
  EditorsForm form = BuildEditorsForm();
  X11Session s(injector, form);
  Window xid = 0;
  s.LoopUntil([&] { return x11Viewable(injector, xid = x11FindByName(injector, "Integrador editors form")); });
  s.Check(x11Viewable(injector, xid), "the editors' form is mapped on the display");
  form.form->SetActiveControl(nullptr);
  s.Settle(500);

  // What the display shows is what the headless screen draws.
  const gdi::ImageBGRA screen =
      x11Grab(injector, kEditorsFormLeft, kEditorsFormTop, kEditorsFormWidth, kEditorsFormHeight);
  gdi::WritePngFile(screen, shot);
  std::printf("screenshot: %s\n", shot.c_str());
  gdi::ImageBGRA reference;
  try {
    reference = gdi::ReadPngFile(golden);
  } catch (const std::exception& e) {
    std::printf("FAILED: the golden picture %s: %s\n", golden.c_str(), e.what());
  }
  const int differing = x11Differing(screen, reference, 48);
  s.Check(differing <= 30, "the form's pixels match the headless golden (" + std::to_string(differing) +
                               " pixels differ)");

  XSetInputFocus(injector, xid, RevertToParent, CurrentTime);
  XSync(injector, False);
  for (const auto& stage : kEditorsX11Stages) {
    std::printf("--- %s\n", stage.name);
    stage.run(s);
  }
  form.form->Free();
  s.Settle(100);
  XCloseDisplay(injector);
  return s.Failures() == 0 ? 0 : 1;
}
