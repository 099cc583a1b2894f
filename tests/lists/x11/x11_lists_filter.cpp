// The filter builder on a real (virtual) X display: scripts/x11-smoke runs it
// on an Xvfb display of its own. With injected X events (XTest) a condition
// is inserted, its item and "between" are picked in the menus, both values
// are typed into their editors and another condition is inserted; the
// builder's criteria is checked and the form on the screen compared with
// the headless reference picture.
//   x11_lists_filter <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/support/source_root.h"
#include "tests/support/x11_session.h"
#include "tests/lists/filter_control_form.h"

#include <X11/keysym.h>

namespace {

// Long enough for the display to deliver an injected event and the loop to
// serve it.
void settle() { testsupport::X11Session::Settle(600); }

void click(testsupport::X11Session& x11, lists::TcxFilterControl* builder, const ui::TRect& part) {
  const ui::TPoint p = builder->ClientToScreen(lists::testing::FilterPartCentre(part));
  x11.Click(p.x, p.y);
  settle();
}

void key(testsupport::X11Session& x11, unsigned long sym) {
  x11.Key(sym);
  settle();
}

// Letters and digits as their own key symbols.
void type(testsupport::X11Session& x11, const char16_t* text) {
  for (const char16_t* c = text; *c; ++c) key(x11, static_cast<unsigned long>(*c));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-lists-filter.png";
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
    x11.Settle(3000);  // mapped and painted; bounded

    // A click gives the builder the focus (and opens the root's operator menu).
    click(x11, builder, builder->Root()->BoolOperatorRect());
    key(x11, XK_Escape);
    x11.Check(!builder->DropDownMenu()->IsVisible(), "Escape closes the operator menu");
    key(x11, XK_Insert);
    x11.Check(builder->RowCount() == 2, "Insert adds a condition");
    lists::TcxConditionViewInfo* row = builder->RowCount() == 2 ? builder->Rows(1)->Condition() : nullptr;
    if (row) {
      click(x11, builder, row->ItemRect());
      x11.Check(builder->DropDownMenu()->IsVisible(), "a click on the item opens the item menu");
      type(x11, lists::testing::kFilterX11Item);
      key(x11, XK_Return);
      x11.Check(row->ItemText() == u"Quantidade", "typing picks the item");
      click(x11, builder, row->OperatorRect());
      type(x11, lists::testing::kFilterX11Operator);
      key(x11, XK_Return);
      x11.Check(row->Operator() == editors::TcxFilterControlOperator::fcoBetween, "typing picks \"between\"");
      click(x11, builder, row->Values()->Values(0)->ValueRect);
      x11.Check(builder->ValueEditor() != nullptr, "a click on a value opens its editor");
      type(x11, lists::testing::kFilterX11Low);
      key(x11, XK_Return);
      click(x11, builder, row->Values()->Values(1)->ValueRect);
      type(x11, lists::testing::kFilterX11High);
      key(x11, XK_Return);
      x11.Check(builder->ValueEditor() == nullptr, "Enter closes the value editor");
      key(x11, XK_Insert);
      x11.Check(builder->RowCount() == 3, "Insert adds a second condition");
      x11.Check(builder->BuildFromRows(), "every row is ready");
      x11.Check(lists::testing::DescribeRows(builder) == "group 0\n  Quantidade 11 3|5\n  Produto 7 \n",
            "the criteria holds Quantidade between 3 and 5, then Produto like");
    }
    const ui::TPoint corner = form->ClientToScreen(
        ui::TPoint{lists::testing::kFilterFormWidth - 1, lists::testing::kFilterFormHeight - 1});
    x11.MoveTo(corner.x, corner.y);
    settle();

    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    const gdi::ImageBGRA screen = x11.Grab(wr);
    const gdi::ImageBGRA golden = gdi::ReadPngFile(testing_support::SourceFile(LISTS_FILTER_X11_GOLDEN));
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
    x11.Check(sameSize, "the form on the screen has the size of the headless picture");
    std::printf("pixels differing from the headless picture: %ld\n", differing);
    x11.Check(sameSize && differing == 0, "the form on the screen is the headless picture");
    builder->SetLinkComponent(nullptr);
    form->Free();
  }
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
