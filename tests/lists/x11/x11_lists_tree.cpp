// The tree view on a real (virtual) X display: scripts/x11-smoke runs it on
// an Xvfb display of its own. A borderless form with a tree, expanded by a
// click and a key, a node renamed with F2, typing and Enter, scrolled by the
// wheel, all with injected X events (XTest); the form's image on the screen
// compared with the headless reference picture.
//   x11_lists_tree <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxTreeView.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/png.h"
#include "platform/rtl/mainloop.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/lists/tree_form.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

int gFailures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++gFailures;
}

// Runs the window system's loop until `done` holds or three seconds pass.
bool loopUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    win::MSG msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
    if (done()) return true;
    rtl::WaitForMainThreadWork(10);
  }
  return done();
}

gdi::ImageBGRA grab(Display* d, const win::RECT& r) {
  gdi::ImageBGRA out(r.right - r.left, r.bottom - r.top);
  XImage* img = XGetImage(d, DefaultRootWindow(d), r.left, r.top, unsigned(out.width), unsigned(out.height),
                          AllPlanes, ZPixmap);
  if (!img) return out;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = 0xFF000000 | (std::uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

void click(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

void key(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
}

void wheelDown(Display* d) {
  XTestFakeButtonEvent(d, 5, True, CurrentTime);
  XTestFakeButtonEvent(d, 5, False, CurrentTime);
  XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-lists-tree.png";
  Display* injector = XOpenDisplay(nullptr);
  if (!injector) {
    std::printf("FAILED: no X display\n");
    return 1;
  }
  win::SetBackend(win::CreateX11Backend());
  check(win::CurrentBackend() && win::CurrentBackend()->Name() == "x11", "the window system runs on the X11 backend");
  core::cxClassesUnitStart();
  core::dxGDIPlusClassesUnitStart();
  lookandfeel::cxControlsSystemUnitStart();
  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  ui::Application->Initialize();
  {
    using namespace lists::testing;
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador tree smoke");
    form->SetBounds(100, 100, kTreeFormWidth, kTreeFormHeight);
    lists::TcxTreeView* tree = BuildTreeForm(form);
    form->Show();
    loopUntil([] { return false; });  // mapped and painted; bounded

    ui::TTreeNode* tanks = tree->Items()->GetFirstNode();
    ui::TTreeNode* pumps = tanks->GetNextSibling();
    ui::TPoint p = tree->ClientToScreen(TreeFormButtonCentre(tree, tanks));
    click(injector, p.x, p.y);
    check(loopUntil([&] { return tanks->Expanded(); }), "a click on the button expands the branch");
    p = tree->ClientToScreen(TreeFormLabelCentre(tree, pumps));
    click(injector, p.x, p.y);
    check(loopUntil([&] { return tree->Selected() == pumps; }), "a click on a label selects the node");
    key(injector, XK_Right);
    check(loopUntil([&] { return pumps->Expanded(); }), "Right expands the selected node");
    key(injector, XK_F2);
    check(loopUntil([&] { return tree->IsEditing(); }), "F2 edits the label");
    for (KeySym sym : {XK_b, XK_o, XK_m, XK_b, XK_a, XK_s}) key(injector, sym);
    loopUntil([] { return false; });
    key(injector, XK_Return);
    check(loopUntil([&] { return !tree->IsEditing() && pumps->Text() == u"bombas"; }),
          "typing and Enter rename the node");
    const ui::TPoint centre = tree->ClientToScreen(ui::TPoint{60, 60});
    XTestFakeMotionEvent(injector, -1, centre.x, centre.y, CurrentTime);
    wheelDown(injector);
    check(loopUntil([&] { return tree->VScrollBar()->GetPosition() == 3; }), "the wheel scrolls three rows");
    const ui::TPoint corner = form->ClientToScreen(ui::TPoint{kTreeFormWidth - 1, kTreeFormHeight - 1});
    XTestFakeMotionEvent(injector, -1, corner.x, corner.y, CurrentTime);
    XFlush(injector);
    loopUntil([] { return false; });

    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    const gdi::ImageBGRA screen = grab(injector, wr);
    gdi::WritePngFile(screen, shot);
    std::printf("screenshot: %s\n", shot.c_str());
    const gdi::ImageBGRA golden = gdi::ReadPngFile(LISTS_TREE_X11_GOLDEN);
    bool sameSize = golden.width == screen.width && golden.height == screen.height;
    long differing = 0;
    if (sameSize)
      for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x) {
          const std::uint32_t a = golden.at(x, y), b = screen.at(x, y);
          for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) {
              ++differing;
              break;
            }
        }
    check(sameSize, "the form on the screen has the size of the headless picture");
    std::printf("pixels differing from the headless picture: %ld\n", differing);
    check(sameSize && differing == 0, "the form on the screen is the headless picture");
    form->Free();
  }
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  XCloseDisplay(injector);
  win::SetBackend(nullptr);
  return gFailures == 0 ? 0 : 1;
}
