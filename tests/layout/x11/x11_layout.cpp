// The layout control on a real (virtual) X display: scripts/x11-smoke runs
// it on an Xvfb display of its own. A borderless form with a layout control
// of edits and a tabbed group: the first edit clicked, Tab pressed, the
// second tab clicked, all with injected X events (XTest), and the form's
// image on the screen compared with the headless reference picture; then,
// image on the screen compared with the headless reference picture; then,
// customizing, an available item dragged from the customize form's tree onto
// the layout, and the form's Undo button clicked; then the first item
// dragged below the second by the mouse, and the form compared with its
// headless picture again; then the first item's lower edge pulled down by
// its sizing marker, and the form compared once more.
//   x11_layout <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include <X11/keysym.h>

#include "lib/core/dxLibraryUnits.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/treeview.h"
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

    // Customizing: an available item picked in the customize form's tree,
    // dragged onto the lower half of "Nome" and let go lands right after it;
    // the form's Undo button takes it back.
    layout::TdxLayoutContainer* container = f.control->Container();
    auto* bicoEdit = rtl::Create<ui::TEdit>(form);
    auto* bico = static_cast<layout::TdxLayoutItem*>(
        container->CreateItem(layout::TdxLayoutItem::classInfo(), nullptr));
    bico->SetCaption(u"Bico");
    bico->SetControl(bicoEdit);
    container->SetCustomization(true);
    auto* customize = dynamic_cast<layout::TdxLayoutControlCustomizeForm*>(container->GetCustomizeForm());
    x11.Check(customize != nullptr, "customizing shows the customize form");
    if (customize) {
      x11.Check(x11.LoopUntil([&] { return customize->HandleAllocated() && win::IsWindowVisible(customize->Handle()); }),
                "the customize form is on the screen");
      x11.Settle(1500);
      ui::TTreeNode* node = nullptr;
      for (ui::TTreeNode* n = customize->tvAvailableItems()->Items()->GetFirstNode(); n; n = n->GetNext())
        if (n->Data() == bico) node = n;
      x11.Check(node != nullptr, "the available item is listed");
      if (node) {
        ui::TTreeView* tree = customize->tvAvailableItems()->InnerTreeView();
        const ui::TRect nr = node->DisplayRect(true);
        const ui::TPoint from = tree->ClientToScreen(ui::TPoint{(nr.left + nr.right) / 2, (nr.top + nr.bottom) / 2});
        x11.Click(from.x, from.y);
        x11.Check(x11.LoopUntil([&] { return node->Selected(); }), "the node, clicked, is selected");
        x11.Settle(800);  // past the double-click time
        const ui::TRect nome = f.edits[0]->BoundsRect();
        const ui::TPoint to =
            f.control->ClientToScreen(ui::TPoint{(nome.left + nome.right) / 2, nome.bottom - 2});
        x11.MoveTo(from.x, from.y);
        x11.ButtonState(1, true);
        for (int i = 1; i <= 10; ++i) {
          x11.MoveTo(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
          x11.Settle(60);
        }
        x11.ButtonState(1, false);
        x11.Check(x11.LoopUntil([&] { return bico->Parent() == container->Root(); }),
                  "the dragged item lands in the layout");
        x11.Check(bico->Parent() == container->Root() && bico->Index() == 1, "right after \"Nome\"");
        x11.Settle(500);
        x11.Check(bicoEdit->Top() > f.edits[0]->Top() && bicoEdit->Top() < f.edits[1]->Top(),
                  "its edit shows between Nome's and Morada's");
        auto* undo = dynamic_cast<ui::TControl*>(customize->FindComponent(u"btnUndo"));
        x11.Check(undo && undo->Enabled(), "the drop can be undone");
        if (undo) {
          const ui::TPoint u = undo->ClientToScreen(ui::TPoint{undo->Width() / 2, undo->Height() / 2});
          x11.Click(u.x, u.y);
          x11.Check(x11.LoopUntil([&] { return bico->IsAvailable(); }), "Undo, clicked, makes it available again");
        }
      }
      container->SetCustomization(false);
      x11.Settle(300);
    }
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

    // The third stage: customizing, "Morada" selected by a click and its
    // lower edge pulled down by its bottom marker; the items below follow.
    layout::TdxCustomLayoutItem* sized = layout_x11::LayoutX11SizedItem(f);
    sized->SizeOptions()->SetSizableVert(true);
    f.control->SetCustomization(true);
    x11.Settle(1000);
    const ui::TRect before = sized->ViewInfo()->Bounds();
    const int nomeTop = f.edits[0]->Top();
    const int tabsTop = layout_x11::LayoutX11Tabs(f)->ViewInfo()->Bounds().top;
    const ui::TPoint centre = layout_x11::LayoutX11SizedItemCentre(f);
    x11.Click(centre.x, centre.y);
    x11.Check(x11.LoopUntil([&] { return sized->IsSelected(); }), "the item, clicked while customizing, is selected");
    x11.Settle(800);  // past the double-click time: the next press is no rename
    const ui::TPoint marker = layout_x11::LayoutX11BottomMarker(f);
    x11.Check(marker.x != -1, "its bottom marker sizes");
    if (marker.x != -1) {
      x11.MoveTo(marker.x, marker.y);
      x11.Settle(100);
      x11.ButtonState(1, true);
      x11.Settle(100);
      for (int step = 1; step <= 4; ++step) {
        x11.MoveTo(marker.x, marker.y + layout_x11::kLayoutX11SizeBy * step / 4);
        x11.Settle(100);
      }
      x11.ButtonState(1, false);
      const int grown = before.bottom - before.top + layout_x11::kLayoutX11SizeBy;
      // The release ends the sizing; until it arrives the last move has set
      // the height already, and ending customization now would take a running
      // sizing back.
      x11.Check(x11.LoopUntil([&] {
                  return f.control->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone;
                }),
                "the release ends the sizing");
      x11.Check(sized->Height() == grown, "the item keeps the size it was pulled to");
    }
    f.control->SetCustomization(false);
    x11.MoveTo(corner.x, corner.y);
    x11.Settle(3000);
    const ui::TRect after = sized->ViewInfo()->Bounds();
    x11.Check(after.top == before.top &&
                  after.bottom - after.top == before.bottom - before.top + layout_x11::kLayoutX11SizeBy,
              "the item shows taller by the pull, its top in place");
    x11.Check(f.edits[0]->Top() == nomeTop + layout_x11::kLayoutX11SizeBy, "Nome's edit moves down as much");
    x11.Check(layout_x11::LayoutX11Tabs(f)->ViewInfo()->Bounds().top == tabsTop + layout_x11::kLayoutX11SizeBy, "and so do the tabs");
    win::GetWindowRect(form->Handle(), &wr);
    const std::string sizedShot = shot.size() > 4 ? shot.substr(0, shot.size() - 4) + "-sized.png" : shot + "-sized";
    x11.CheckIsHeadlessPicture(x11.Grab(wr), LAYOUT_X11_SIZED_GOLDEN, sizedShot);
    form->Free();
  }
  core::dxStopLibraryUnits();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
