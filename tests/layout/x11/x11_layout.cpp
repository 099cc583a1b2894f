// The layout control on a real (virtual) X display: scripts/x11-smoke runs
// it on an Xvfb display of its own. A borderless form with a layout control
// of edits and a tabbed group: the first edit clicked, Tab pressed, the
// second tab clicked, all with injected X events (XTest), and the form's
// image on the screen compared with the headless reference picture; then,
// customizing, the first item dragged below the second by the mouse, and the
// form compared with its headless picture again.
//   x11_layout <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include <X11/keysym.h>

#include "lib/core/dxLibraryUnits.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxLookAndFeelUnits.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/layout/layout_x11_form.h"
#include "tests/support/x11_session.h"

namespace {

constexpr core::TdxLibraryUnit kX11LayoutListsUnits[] = {
    {"cxPC", &lists::cxPCUnitStart, &lists::cxPCUnitStop},
    {"cxPCPainters", &lists::cxPCPaintersUnitStart, &lists::cxPCPaintersUnitStop},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-layout.png";
  testsupport::X11Session x11;
  if (!x11.Display()) {
    std::printf("FAILED: no X display\n");
    return 1;
  }
  win::SetBackend(win::CreateX11Backend());
  x11.Check(win::CurrentBackend() && win::CurrentBackend()->Name() == "x11", "the window system runs on the X11 backend");
  core::dxStartLibraryUnits({core::dxCoreLibraryUnits(), lookandfeel::cxLookAndFeelLibraryUnits(),
                             kX11LayoutListsUnits, layout::dxLayoutLibraryUnits()});
  ui::Application->Initialize();
  {
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador layout smoke");
    form->SetBounds(100, 100, layout_x11::kLayoutX11FormWidth, layout_x11::kLayoutX11FormHeight);
    layout_x11::LayoutX11Form f = layout_x11::BuildLayoutX11Form(form);
    form->Show();
    x11.Settle(3000);  // mapped and painted; bounded

    const ui::TPoint nome = f.edits[0]->ClientToScreen(ui::TPoint{5, 5});
    x11.Click(nome.x, nome.y);
    x11.Check(x11.LoopUntil([&] { return form->ActiveControl() == f.edits[0]; }), "the first edit, clicked, has the focus");
    x11.Key(XK_Tab);
    x11.Check(x11.LoopUntil([&] { return form->ActiveControl() == f.edits[1]; }),
              "Tab moves the focus to the next edit of the layout");
    const ui::TPoint tab = f.control->ClientToScreen(layout_x11::LayoutX11TabCentre(f, 1));
    x11.Click(tab.x, tab.y);
    x11.Check(x11.LoopUntil([&] { return f.tabs->ItemIndex() == 1; }), "the second tab, clicked, shows its page");
    x11.Check(f.edits[3]->Left() < 10000, "the second page's edit is placed in the layout");
    const ui::TPoint corner = form->ClientToScreen(
        ui::TPoint{layout_x11::kLayoutX11FormWidth - 1, layout_x11::kLayoutX11FormHeight - 1});
    x11.MoveTo(corner.x, corner.y);
    x11.Settle(3000);

    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    x11.CheckIsHeadlessPicture(x11.Grab(wr), LAYOUT_X11_GOLDEN, shot);

    // The second stage: customizing, "Nome" dragged by the mouse below "Morada".
    f.control->SetCustomization(true);
    x11.Settle(1000);
    const ui::TPoint from = layout_x11::LayoutX11DragStart(f);
    x11.MoveTo(from.x, from.y);
    x11.Settle(100);
    x11.ButtonState(1, true);
    x11.Settle(100);
    for (int step = 1; step <= 3; ++step) {
      x11.MoveTo(from.x + 3 * step, from.y + 3 * step);
      x11.Settle(100);
    }
    x11.Check(f.control->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsInProcess,
              "pressed and moved past the threshold, the item is being dragged");
    const ui::TPoint to = layout_x11::LayoutX11DropPoint(f);
    x11.MoveTo(to.x, to.y);
    x11.Settle(200);
    x11.ButtonState(1, false);
    x11.Check(x11.LoopUntil([&] { return f.control->Items()->Items(1) == f.control->FindItem(f.edits[0]); }),
              "the dragged item is dropped after the one it was dragged onto");
    x11.Check(f.control->Items()->Items(0) == f.control->FindItem(f.edits[1]), "the other item is first");
    f.control->SetCustomization(false);
    x11.MoveTo(corner.x, corner.y);
    x11.Settle(3000);
    x11.Check(f.edits[0]->Top() > f.edits[1]->Top(), "the dragged item's edit shows below the other");
    win::GetWindowRect(form->Handle(), &wr);
    const std::string draggedShot = shot.size() > 4 ? shot.substr(0, shot.size() - 4) + "-dragged.png" : shot + "-dragged";
    x11.CheckIsHeadlessPicture(x11.Grab(wr), LAYOUT_X11_DRAGGED_GOLDEN, draggedShot);
    form->Free();
  }
  core::dxStopLibraryUnits();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
