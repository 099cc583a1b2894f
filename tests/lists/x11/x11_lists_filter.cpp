// The filter builder on a real (virtual) X display: scripts/x11-smoke runs it
// on an Xvfb display of its own. With injected X events (XTest) a condition
// is inserted, its item and "between" are picked in the menus, both values
// are typed into their editors and another condition is inserted; the
// builder's criteria is checked and the form on the screen compared with
// the headless reference picture.
//   x11_lists_filter <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/png.h"
#include "platform/rtl/mainloop.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/lists/filter_control_form.h"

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

// Runs the window system's loop until `done` holds or the time passes.
bool loopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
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

// Long enough for the display to deliver an injected event and the loop to
// serve it.
void settle() { loopUntil([] { return false; }, std::chrono::milliseconds(600)); }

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

void click(Display* d, lists::TcxFilterControl* builder, const ui::TRect& part) {
  const ui::TPoint p = builder->ClientToScreen(lists::testing::FilterPartCentre(part));
  XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
  settle();
}

void key(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
  settle();
}

// Letters and digits as their own key symbols.
void type(Display* d, const char16_t* text) {
  for (const char16_t* c = text; *c; ++c) key(d, static_cast<KeySym>(*c));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-lists-filter.png";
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
  {
    lists::testing::FilterUnitsScope units;
    ui::Application->Initialize();
    lists::testing::FakeFilterLink link;
    link.AddStandardItems();
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador filter builder smoke");
    form->SetBounds(100, 100, lists::testing::kFilterFormWidth, lists::testing::kFilterFormHeight);
    lists::TcxFilterControl* builder = lists::testing::BuildFilterForm(form, &link);
    form->Show();
    loopUntil([] { return false; });  // mapped and painted; bounded

    // A click gives the builder the focus (and opens the root's operator menu).
    click(injector, builder, builder->Root()->BoolOperatorRect());
    key(injector, XK_Escape);
    check(!builder->DropDownMenu()->IsVisible(), "Escape closes the operator menu");
    key(injector, XK_Insert);
    check(builder->RowCount() == 2, "Insert adds a condition");
    lists::TcxConditionViewInfo* row = builder->RowCount() == 2 ? builder->Rows(1)->Condition() : nullptr;
    if (row) {
      click(injector, builder, row->ItemRect());
      check(builder->DropDownMenu()->IsVisible(), "a click on the item opens the item menu");
      type(injector, lists::testing::kFilterX11Item);
      key(injector, XK_Return);
      check(row->ItemText() == u"Quantidade", "typing picks the item");
      click(injector, builder, row->OperatorRect());
      type(injector, lists::testing::kFilterX11Operator);
      key(injector, XK_Return);
      check(row->Operator() == editors::TcxFilterControlOperator::fcoBetween, "typing picks \"between\"");
      click(injector, builder, row->Values()->Values(0)->ValueRect);
      check(builder->ValueEditor() != nullptr, "a click on a value opens its editor");
      type(injector, lists::testing::kFilterX11Low);
      key(injector, XK_Return);
      click(injector, builder, row->Values()->Values(1)->ValueRect);
      type(injector, lists::testing::kFilterX11High);
      key(injector, XK_Return);
      check(builder->ValueEditor() == nullptr, "Enter closes the value editor");
      key(injector, XK_Insert);
      check(builder->RowCount() == 3, "Insert adds a second condition");
      check(builder->BuildFromRows(), "every row is ready");
      check(lists::testing::DescribeRows(builder) == "group 0\n  Quantidade 11 3|5\n  Produto 7 \n",
            "the criteria holds Quantidade between 3 and 5, then Produto like");
    }
    const ui::TPoint corner = form->ClientToScreen(
        ui::TPoint{lists::testing::kFilterFormWidth - 1, lists::testing::kFilterFormHeight - 1});
    XTestFakeMotionEvent(injector, -1, corner.x, corner.y, CurrentTime);
    XFlush(injector);
    settle();

    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    const gdi::ImageBGRA screen = grab(injector, wr);
    gdi::WritePngFile(screen, shot);
    std::printf("screenshot: %s\n", shot.c_str());
    const gdi::ImageBGRA golden = gdi::ReadPngFile(LISTS_FILTER_X11_GOLDEN);
    const bool sameSize = golden.width == screen.width && golden.height == screen.height;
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
    builder->SetLinkComponent(nullptr);
    form->Free();
  }
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  XCloseDisplay(injector);
  win::SetBackend(nullptr);
  return gFailures == 0 ? 0 : 1;
}
