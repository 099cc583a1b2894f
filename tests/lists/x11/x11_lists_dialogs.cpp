// The custom filter dialog on a real (virtual) X display: scripts/x11-smoke
// runs it on an Xvfb display of its own. The dialog opens modally for the
// item Bomba; with injected X events (XTest) a value is typed into its
// editor and Enter presses OK; the criteria then hold Bomba equals 5.
// Then a panel is dragged onto a page control, where it docks on a page of
// its own, and dragged out by its tab, where it floats in a tool window;
// both windows are compared with their headless pictures.
//   x11_lists_dialogs <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <cstdlib>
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
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "platform/ui/extctrls.h"
#include "tests/lists/filter_control_form.h"
#include "tests/support/x11_session.h"

#include <X11/keysym.h>

namespace {

// Long enough for the display to deliver an injected event and the loop to
// serve it.
void settle() { testsupport::X11Session::Settle(600); }

void click(testsupport::X11Session& x11, ui::TControl* control) {
  const ui::TPoint p = control->ClientToScreen(ui::TPoint{control->Width() / 2, control->Height() / 2});
  x11.Click(p.x, p.y);
  settle();
}

void key(testsupport::X11Session& x11, unsigned long sym) {
  x11.Key(sym);
  settle();
}

testsupport::X11Session* gX11 = nullptr;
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
    gX11->Check(GetOperator(cbOperator1) == editors::TcxFilterControlOperator::fcoEqual,
                "a number item opens with equals");
    click(*gX11, Edit1());
    key(*gX11, XK_5);
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(Edit1());
    gX11->Check(edit && edit->Text() == u"5", "the value editor takes the typed digit");
    win::RECT wr;
    win::GetWindowRect(Handle(), &wr);
    gdi::WritePngFile(gX11->Grab(wr), gShot);
    std::printf("screenshot: %s\n", gShot.c_str());
    key(*gX11, XK_Return);
    // A dialog still open here is ended, so that the program reports.
    if (ModalResult() == ui::mrNone) {
      gX11->Check(false, "Enter presses OK");
      SetModalResult(ui::mrAbort);
    }
  }
};

// A drag by XTest: every event is queued before the loop serves the press,
// since the drag runs a loop of its own inside the press.
void drag(testsupport::X11Session& x11, ui::TPoint from, ui::TPoint to) {
  x11.MoveTo(from.x, from.y);
  settle();
  x11.ButtonState(1, true);
  x11.MoveTo(from.x + 8, from.y + 8);
  x11.MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
  x11.MoveTo(to.x, to.y);
  x11.ButtonState(1, false);
  settle();
}

// A panel docked into a page control by the mouse and dragged out by its tab.
void dockStage(testsupport::X11Session& x11) {
  lists::cxPCUnitStart();
  lists::cxPCPaintersUnitStart();
  {
    auto* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(40, 40, 520, 300);
    form->SetCaption(u"Docking");
    auto* control = rtl::Create<lists::TcxPageControl>(form);
    control->SetParent(form);
    control->SetBounds(10, 10, 320, 220);
    control->LookAndFeel()->SetNativeStyle(false);
    control->Properties()->SetStyle(1);
    control->SetDockSite(true);
    auto* page = rtl::Create<lists::TcxTabSheet>(form);
    page->SetCaption(u"Page 0");
    page->SetPageControl(control);
    auto* tools = rtl::Create<ui::TPanel>(form);
    tools->SetParent(form);
    tools->SetBounds(360, 10, 120, 90);
    tools->SetCaption(u"Tools");
    tools->SetDragKind(ui::dkDock);
    tools->SetOnMouseDown(ui::TMouseEvent::fromClosure(
        tools, [tools](rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int, int) {
          if (button == ui::TMouseButton::mbLeft) tools->BeginDrag(false);
        }));
    auto* output = rtl::Create<ui::TPanel>(form);
    output->SetParent(form);
    output->SetBounds(360, 120, 120, 90);
    output->SetCaption(u"Output");
    form->Show();
    settle();

    drag(x11, tools->ClientToScreen(ui::TPoint{60, 45}), control->ClientToScreen(ui::TPoint{160, 120}));
    x11.Check(tools->HostDockSite() == control && control->PageCount() == 2 &&
                  control->Pages(1)->Caption() == u"Tools",
              "the panel dropped on the page control docks on a page of its own");
    output->ManualDock(control);
    control->SetActivePage(control->Pages(1));
    // The press on the page control focused it; the picture has no focus frame.
    win::SetFocus(form->Handle());
    control->Invalidate();
    settle();
    win::RECT cr;
    win::GetWindowRect(control->Handle(), &cr);
    x11.CheckIsHeadlessPicture(x11.Grab(cr), LISTS_GOLDEN_DIR "/page_control_docked.png", gShot + ".docked.png");

    const ui::TRect tab = control->ViewInfo()->TabViewInfo(1)->VisibleRect();
    drag(x11, control->ClientToScreen(ui::TPoint{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}),
         ui::TPoint{300, 420});
    auto* host = dynamic_cast<ui::TCustomDockForm*>(tools->HostDockSite());
    x11.Check(host && tools->Floating() && control->PageCount() == 2,
              "the panel dragged out by its tab floats in a tool window");
    if (host) {
      tools->SetCaption(u"Floating panel");
      tools->ManualFloat(ui::TRect{300, 420, 460, 500});
      settle();
      x11.Check(host->Text() == u"Floating panel", "the floating window takes the panel's text");
      win::RECT hr;
      win::GetWindowRect(host->Handle(), &hr);
      x11.CheckIsHeadlessPicture(x11.Grab(hr), LISTS_GOLDEN_DIR "/dock_floating_host.png", gShot + ".floating.png");
    }
    tools->Free();
    form->Free();
    settle();
  }
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
}

}  // namespace

int main(int argc, char** argv) {
  gShot = argc > 1 ? argv[1] : "x11-lists-dialogs.png";
  testsupport::X11Session x11;
  if (!x11.HasXTest()) {
    std::printf("FAILED: no X11 display with XTest\n");
    return 1;
  }
  gX11 = &x11;
  win::SetBackend(win::CreateX11Backend());
  x11.Check(win::CurrentBackend() && win::CurrentBackend()->Name() == "x11", "the window system runs on the X11 backend");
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
    x11.Check(ok, "the dialog closed with OK");
    data::TcxFilterCriteriaItem* item = link.GetCriteria()->FindItemByItemLink(bomba.link.get());
    x11.Check(item && item->OperatorKind() == data::TcxFilterOperatorKind::foEqual &&
              rtl::VarToStr(item->Value()) == u"5" && item->DisplayValue() == u"5",
          "the criteria hold Bomba equals 5");
    lists::cxFilterDialogClass = lists::TcxFilterDialogClass::of<lists::TcxFilterDialog>();
    dockStage(x11);
  }
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
