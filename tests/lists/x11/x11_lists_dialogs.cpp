// The custom filter dialog on a real (virtual) X display: scripts/x11-smoke
// runs it on an Xvfb display of its own. The dialog opens modally for the
// item Bomba; with injected X events (XTest) a value is typed into its
// editor and Enter presses OK; the criteria then hold Bomba equals 5.
//   x11_lists_dialogs <screenshot.png>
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
#include "lib/editors/cxTextEdit.h"
#include "lib/lists/cxFilterDialog.h"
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

void click(Display* d, ui::TControl* control) {
  const ui::TPoint p = control->ClientToScreen(ui::TPoint{control->Width() / 2, control->Height() / 2});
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

Display* gInjector = nullptr;
std::string gShot;

// The dialog, driven by XTest once it is on the screen.
class XTestFilterDialog : public lists::TcxFilterDialog {
  RTL_CLASS(XTestFilterDialog, lists::TcxFilterDialog)

 public:
  using lists::TcxFilterDialog::TcxFilterDialog;
  static constexpr win::UINT WM_DRIVE = win::WM_USER + 79;

 protected:
  void DoShow() override {
    lists::TcxFilterDialog::DoShow();
    win::PostMessageW(Handle(), WM_DRIVE, 0, 0);
  }
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_DRIVE) return lists::TcxFilterDialog::Dispatch(message);
    settle();  // mapped and painted
    check(GetOperator(cbOperator1) == editors::TcxFilterControlOperator::fcoEqual, "a number item opens with equals");
    click(gInjector, Edit1());
    key(gInjector, XK_5);
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(Edit1());
    check(edit && edit->Text() == u"5", "the value editor takes the typed digit");
    win::RECT wr;
    win::GetWindowRect(Handle(), &wr);
    gdi::WritePngFile(grab(gInjector, wr), gShot);
    std::printf("screenshot: %s\n", gShot.c_str());
    key(gInjector, XK_Return);
    // A dialog still open here is ended, so that the program reports.
    if (ModalResult() == ui::mrNone) {
      check(false, "Enter presses OK");
      SetModalResult(ui::mrAbort);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  gShot = argc > 1 ? argv[1] : "x11-lists-dialogs.png";
  gInjector = XOpenDisplay(nullptr);
  if (!gInjector) {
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
    lists::cxFilterDialogClass = lists::TcxFilterDialogClass::of<XTestFilterDialog>();
    lists::testing::FakeItem& bomba = *link.items[4];
    const bool ok = lists::ShowFilterDialog(link.GetCriteria(), bomba.link.get(), bomba.properties.get(), bomba.caption,
                                            bomba.valueType);
    check(ok, "the dialog closed with OK");
    data::TcxFilterCriteriaItem* item = link.GetCriteria()->FindItemByItemLink(bomba.link.get());
    check(item && item->OperatorKind() == data::TcxFilterOperatorKind::foEqual &&
              rtl::VarToStr(item->Value()) == u"5" && item->DisplayValue() == u"5",
          "the criteria hold Bomba equals 5");
    lists::cxFilterDialogClass = lists::TcxFilterDialogClass::of<lists::TcxFilterDialog>();
  }
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  XCloseDisplay(gInjector);
  win::SetBackend(nullptr);
  return gFailures == 0 ? 0 : 1;
}
