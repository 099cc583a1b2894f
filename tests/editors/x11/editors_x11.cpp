// The editors on a real (virtual) X display: scripts/x11-run starts an Xvfb
// of its own and runs this program on it. It opens the editors' form, checks
// that the display shows what the headless screen draws (the golden picture
// tests/editors/golden/x11_form.png), then runs each editor kind's checks,
// which type and click through XTest and read the editors back.
//   editors_x11 <golden.png> <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include "tests/editors/x11/editors_x11.h"

#include <cstdio>

#include "platform/gdi/png.h"
#include "platform/ui/forms.h"
#include "platform/win/backend.h"
#include "platform/win/win.h"

#include <X11/Xlib.h>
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

}  // namespace

void X11Session::Click(ui::TControl* AControl, int X, int Y) {
  const ui::TPoint p = AControl->ClientToScreen(ui::TPoint{X, Y});
  testsupport::X11Session::Click(p.x, p.y);
  Settle();
}

void X11Session::PressCode(unsigned AKeyCode) {
  KeyByCode(AKeyCode);
  Settle(60);
}

void X11Session::Press(unsigned long AKeySym, unsigned long AModifier) {
  Key(AKeySym, AModifier);
  Settle(60);
}

void X11Session::Type(const std::string& AText) {
  for (char c : AText) Press(c == ' ' ? XK_space : XStringToKeysym(std::string(1, c).c_str()));
}

unsigned X11Session::SpareKey(unsigned long AKeySym) {
  const unsigned code = testsupport::X11Session::SpareKey(AKeySym);
  if (code) Settle();
  return code;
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
  ui::Application->Initialize();
  StartEditorsUnits();
  EditorsForm form = BuildEditorsForm();
  X11Session s(form);
  if (!s.HasXTest()) {
    std::printf("FAILED: no XTest on the display\n");
    return 1;
  }
  unsigned long xid = 0;
  s.LoopUntil([&] { return s.Viewable(xid = s.FindTopLevel("Integrador editors form")); });
  s.Check(s.Viewable(xid), "the editors' form is mapped on the display");
  form.form->SetActiveControl(nullptr);
  s.Settle(500);

  // What the display shows is what the headless screen draws.
  const gdi::ImageBGRA screen = s.Grab(win::RECT{kEditorsFormLeft, kEditorsFormTop, kEditorsFormLeft + kEditorsFormWidth,
                                                 kEditorsFormTop + kEditorsFormHeight});
  gdi::WritePngFile(screen, shot);
  std::printf("screenshot: %s\n", shot.c_str());
  gdi::ImageBGRA reference;
  try {
    reference = gdi::ReadPngFile(golden);
  } catch (const std::exception& e) {
    std::printf("FAILED: the golden picture %s: %s\n", golden.c_str(), e.what());
  }
  const long differing = testsupport::DifferingPixels(screen, reference, 48);
  s.Check(differing >= 0 && differing <= 30, "the form's pixels match the headless golden (" + std::to_string(differing) +
                               " pixels differ)");

  s.Focus(xid);
  for (const auto& stage : kEditorsX11Stages) {
    std::printf("--- %s\n", stage.name);
    stage.run(s);
  }
  form.form->Free();
  s.Settle(100);
  return s.Failures() == 0 ? 0 : 1;
}
