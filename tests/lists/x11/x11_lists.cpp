// The lists on a real (virtual) X display: scripts/x11-smoke runs it on an
// Xvfb display of its own. A borderless form with a page control, a list box
// and a check list box, its third tab and a check clicked with injected X
// events (XTest), and the form's image on the screen compared with the
// headless reference picture.
//   x11_lists <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/support/source_root.h"
#include "tests/support/x11_session.h"
#include "tests/lists/lists_form.h"


int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-lists.png";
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
  lists::cxPCUnitStart();
  lists::cxPCPaintersUnitStart();
  ui::Application->Initialize();
  {
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador lists smoke");
    form->SetBounds(100, 100, lists::testing::kListsFormWidth, lists::testing::kListsFormHeight);
    lists::testing::ListsForm lists = lists::testing::BuildListsForm(form);
    form->Show();
    x11.Settle(3000);  // mapped and painted; bounded

    const ui::TPoint tab = lists.pages->ClientToScreen(lists::testing::ListsFormTabCentre(lists, 2));
    x11.Click(tab.x, tab.y);
    x11.Check(x11.LoopUntil([&] { return lists.pages->ActivePageIndex() == 2; }), "the third tab, clicked, shows its page");
    x11.Check(lists.list->ItemIndex() == 1, "the list box keeps its selection");
    const ui::TPoint box = lists.checks->ClientToScreen(lists::testing::ListsFormCheckCentre(lists, 2));
    x11.Click(box.x, box.y);
    x11.Check(x11.LoopUntil([&] { return lists.checks->Items()->Items(2)->Checked(); }), "the third check, clicked, is checked");
    x11.Check(lists.checks->EditValue() == rtl::Variant(rtl::Int64(5)), "the check list's value holds the first and third");
    const ui::TPoint corner = form->ClientToScreen(
        ui::TPoint{lists::testing::kListsFormWidth - 1, lists::testing::kListsFormHeight - 1});
    x11.MoveTo(corner.x, corner.y);
    x11.Settle(3000);

    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    const gdi::ImageBGRA screen = x11.Grab(wr);
    const gdi::ImageBGRA golden = gdi::ReadPngFile(testing_support::SourceFile(LISTS_X11_GOLDEN));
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
    x11.Check(sameSize, "the form on the screen has the size of the headless picture");
    std::printf("pixels differing from the headless picture: %ld\n", differing);
    x11.Check(sameSize && differing == 0, "the form on the screen is the headless picture");
    form->Free();
  }
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
