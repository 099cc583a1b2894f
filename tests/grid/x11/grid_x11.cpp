// The row view of the grid tests as a real X11 window: scripts/x11-smoke runs
// this program on an Xvfb display of its own. A form shows a grid over a
// million records, as the headless goldens do; its picture on the display is
// compared with the headless golden of the first screen, then PgDn and
// Ctrl+End go in through XTest and the focused last page is compared with
// its golden too.
//   grid_x11 <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/png.h"
#include "platform/rtl/mainloop.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

int gridX11Failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++gridX11Failures;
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
  XSync(d, False);
  XImage* img = XGetImage(d, DefaultRootWindow(d), r.left, r.top, unsigned(out.width), unsigned(out.height),
                          AllPlanes, ZPixmap);
  if (!img) return out;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = 0xFF000000 | (std::uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

Window findByName(Display* d, const std::string& name) {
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

bool viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Within the goldens' tolerance: 48 per channel, 60 pixels beyond it.
bool likeGolden(const gdi::ImageBGRA& actual, const std::string& name, const std::string& shot) {
  const std::string path = std::string(GRID_X11_GOLDEN_DIR) + "/" + name + ".png";
  gdi::ImageBGRA golden;
  try {
    golden = gdi::ReadPngFile(path);
  } catch (...) {
    std::printf("no golden %s\n", path.c_str());
    return false;
  }
  const std::string stem = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".png") == 0 ? shot.substr(0, shot.size() - 4) : shot;
  gdi::WritePngFile(actual, stem + "-" + name + ".png");
  if (golden.width != actual.width || golden.height != actual.height) {
    std::printf("%s: %dx%d, the golden %dx%d\n", name.c_str(), actual.width, actual.height, golden.width,
                golden.height);
    return false;
  }
  int differing = 0;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const std::uint32_t a = actual.at(x, y), b = golden.at(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 48) {
          ++differing;
          break;
        }
    }
  std::printf("%s: %d pixels differ\n", name.c_str(), differing);
  return differing <= 60;
}

void key(Display* d, KeySym AKey, bool ACtrl = false) {
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(d, AKey);
  if (ACtrl) XTestFakeKeyEvent(d, control, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (ACtrl) XTestFakeKeyEvent(d, control, False, CurrentTime);
  XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-grid.png";
  win::SetBackend(win::CreateX11Backend());
  win::Backend* backend = win::CurrentBackend();
  check(backend && backend->Name() == "x11", "the window system runs on the X11 backend");
  Display* injector = XOpenDisplay(nullptr);
  int ev = 0, er = 0, major = 0, minor = 0;
  if (!backend || backend->Name() != "x11" || !injector || !XTestQueryExtension(injector, &ev, &er, &major, &minor)) {
    std::printf("FAILED: no X11 display with XTest\n");
    return 1;
  }

  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  grid::cxGridUnitsStart();
  ui::Application->Initialize();
  int status = 0;
  {
    auto* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador grid x11");
    form->SetBounds(100, 100, 640, 480);
    auto* g = rtl::Create<grid::TcxGrid>(form);
    g->SetParent(form);
    g->SetBounds(0, 0, grid_test::kRowWorldWidth, grid_test::kRowWorldHeight);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    auto* view = g->CreateView<grid_test::RowView>();
    g->Levels()->Add()->SetGridView(view);
    grid_test::FillRowWorld(view, 1000000, 4, 80);
    form->Show();
    const Window xid = [&] {
      Window found = 0;
      loopUntil([&] { return viewable(injector, found = findByName(injector, "Integrador grid x11")); });
      return found;
    }();
    check(viewable(injector, xid), "the form is a mapped X window");
    XSetInputFocus(injector, xid, RevertToParent, CurrentTime);
    XSync(injector, False);
    g->SetFocus();
    view->Controller()->SetFocusedRecordIndex(0);
    loopUntil([&] { return g->IsFocused(); });
    check(g->IsFocused(), "the grid has the focus");
    loopUntil([] { return false; });  // paints and presents settle; bounded
    win::RECT r;
    win::GetWindowRect(g->Handle(), &r);
    check(likeGolden(grab(injector, r), "rows_first_screen_standard", shot),
          "the first screen looks like its headless golden");

    view->Controller()->SetFocusedItemIndex(1);
    const int page = view->Info()->VisibleRecordCount();
    key(injector, XK_Next);
    loopUntil([&] { return view->Controller()->FocusedRecordIndex() == page - 1; });
    check(view->Controller()->FocusedRecordIndex() == page - 1, "PgDn focuses the last row of the page");
    key(injector, XK_End, true);
    loopUntil([&] { return view->Controller()->FocusedRecordIndex() == 999999; });
    check(view->Controller()->FocusedRecordIndex() == 999999, "Ctrl+End focuses the last of a million records");
    check(view->Controller()->LastVisibleRecordIndex() == 999999, "the last page shows the last record");
    check(view->ViewData()->MadeRecordCount() <= 4 * (page + 2), "only the rows shown have records");
    loopUntil([] { return false; });
    check(likeGolden(grab(injector, r), "rows_last_page_focused_standard", shot),
          "the focused last page looks like its headless golden");
    form->Free();
    loopUntil([] { return false; });
  }
  grid::cxGridUnitsStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  XCloseDisplay(injector);
  win::SetBackend(nullptr);
  status = gridX11Failures == 0 ? 0 : 1;
  std::printf("%s\n", status == 0 ? "grid x11: every check passed" : "grid x11: checks failed");
  return status;
}
