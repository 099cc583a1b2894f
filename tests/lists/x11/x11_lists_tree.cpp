// The tree view on a real (virtual) X display: scripts/x11-smoke runs it on
// an Xvfb display of its own. A borderless form with a tree, expanded by a
// click and a key, a node renamed with F2, typing and Enter, scrolled by the
// wheel, all with injected X events (XTest); the form's image on the screen
// compared with the headless reference picture.
//   x11_lists_tree <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxTreeView.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/support/source_root.h"
#include "tests/support/x11_session.h"
#include "tests/lists/tree_form.h"

#include <X11/keysym.h>


// Drives a tree view on a live X display with injected input, then checks the form on the screen
// against a stored picture. The display has to exist before the X11 backend is set, and the
// backend and library units before the form is created. Each input acts on the state left by the
// one before, so LoopUntil waits for the tree to show that state before the next event goes out.
// The session counts the failed checks, and that count decides the exit status. The form is freed
// while the units and the backend are still in place.
int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-lists-tree.png";
  testsupport::X11Session x11;
  if (!x11.Display()) {
    std::printf("FAILED: no X display\n");
    return 1;
  }
  win::SetBackend(win::CreateX11Backend());
  x11.Check(win::CurrentBackend() && win::CurrentBackend()->Name() == "x11", "the window system runs on the X11 backend");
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
    x11.Settle(3000);  // mapped and painted; bounded

    ui::TTreeNode* tanks = tree->Items()->GetFirstNode();
    ui::TTreeNode* pumps = tanks->GetNextSibling();
    ui::TPoint p = tree->ClientToScreen(TreeFormButtonCentre(tree, tanks));
    x11.Click(p.x, p.y);
    x11.Check(x11.LoopUntil([&] { return tanks->Expanded(); }), "a click on the button expands the branch");
    p = tree->ClientToScreen(TreeFormLabelCentre(tree, pumps));
    x11.Click(p.x, p.y);
    x11.Check(x11.LoopUntil([&] { return tree->Selected() == pumps; }), "a click on a label selects the node");
    // The key carries no target: it reaches pumps only because the click before it selected that
    // node.
    x11.Key(XK_Right);
    x11.Check(x11.LoopUntil([&] { return pumps->Expanded(); }), "Right expands the selected node");
    x11.Key(XK_F2);
    x11.Check(x11.LoopUntil([&] { return tree->IsEditing(); }), "F2 edits the label");
    // The rename check expects exactly "bombas", so the typed letters must replace the old label,
    // not extend it.
    for (unsigned long sym : {XK_b, XK_o, XK_m, XK_b, XK_a, XK_s}) x11.Key(sym);
    x11.Settle(3000);
    x11.Key(XK_Return);
    x11.Check(x11.LoopUntil([&] { return !tree->IsEditing() && pumps->Text() == u"bombas"; }),
          "typing and Enter rename the node");
    const ui::TPoint centre = tree->ClientToScreen(ui::TPoint{60, 60});
    x11.MoveTo(centre.x, centre.y);
    // Button 5 is the wheel turned down in X; the pointer must already be over the tree for the
    // tree to get it.
    x11.Button(5);
    x11.Check(x11.LoopUntil([&] { return tree->VScrollBar()->GetPosition() == 3; }), "the wheel scrolls three rows");
    // The pointer is parked on the form's last pixel, away from the nodes, before the picture is
    // taken.
    const ui::TPoint corner = form->ClientToScreen(ui::TPoint{kTreeFormWidth - 1, kTreeFormHeight - 1});
    x11.MoveTo(corner.x, corner.y);
    x11.Settle(3000);

    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    const gdi::ImageBGRA screen = x11.Grab(wr);
    const gdi::ImageBGRA golden = gdi::ReadPngFile(testing_support::SourceFile(LISTS_TREE_X11_GOLDEN));
    // The loops index both images by the golden bounds, so they may run only when the sizes are
    // equal.
    bool sameSize = golden.width == screen.width && golden.height == screen.height;
    long differing = 0;
    if (sameSize)
      for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x) {
          const std::uint32_t a = golden.at(x, y), b = screen.at(x, y);
          // Blue, green and red are compared and alpha is left out. A channel may differ by 8; a
          // difference of 9 counts the pixel.
          for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) {
              ++differing;
              // Leaves the channel loop, so a pixel counts once even if all three channels differ.
              break;
            }
        }
    x11.Check(sameSize, "the form on the screen has the size of the headless picture");
    std::printf("pixels differing from the headless picture: %ld\n", differing);
    // With unequal sizes nothing was compared and differing is still 0, hence the test of sameSize
    // too.
    x11.Check(sameSize && differing == 0, "the form on the screen is the headless picture");
    form->Free();
  }
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
