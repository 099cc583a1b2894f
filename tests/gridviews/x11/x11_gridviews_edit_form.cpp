// The table view's in-place edit form on a real (virtual) X display:
// scripts/x11-smoke runs it on an Xvfb display of its own. With injected X
// events (XTest) a row is clicked, Enter opens its form, Down moves to the
// second field, "42" is typed (into the editor over the form's own field)
// and the form's Update button is clicked; the record then holds the typed
// value and the form is closed.
//   x11_gridviews_edit_form <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/png.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/gridviews/x11/x11_grid_program.h"
#include "tests/support/x11_session.h"

#include <X11/keysym.h>

namespace {

// Drives one edit from the row click to the stored value and checks each stage on the way. The
// helpers send an input event and then let the window system settle, so the next check sees the
// handled state and not a queued event. main builds a three-column grid of text cells, opens the
// form on record 1, types into one field and commits. Each step relies on the focus and form state
// the step before it left, so their order matters. A failed check is counted and the run goes on,
// except where a missing object leaves nothing to work on.
void editFormSettle() { testsupport::X11Session::Settle(600); }

// The key names no target window: it goes wherever the focus is, so a click must have focused the
// grid first.
void editFormKey(testsupport::X11Session& x11, unsigned long sym) {
  x11.Key(sym);
  editFormSettle();
}

// R is in AControl's client coordinates, and its centre is converted to the screen point XTest
// needs. A rectangle from 10 to 110 across and 20 to 40 down is clicked at client point (60, 30).
void editFormClick(testsupport::X11Session& x11, ui::TControl* AControl, const ui::TRect& R) {
  const ui::TPoint p = AControl->ClientToScreen(ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  x11.Click(p.x, p.y);
  editFormSettle();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-gridviews-edit-form.png";
  testsupport::X11Session x11;
  // Without a display no unit has been started yet, so leaving here needs no stops.
  if (!testsupport::StartGridOnX11(x11)) return 1;
  gridviews::cxGridTableViewUnitStart();
  editors::cxTextEditUnitStart();
  ui::Application->Initialize();
  {
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador edit form smoke");
    form->SetBounds(100, 100, 420, 300);
    auto* grid = rtl::Create<grid::TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 420, 300);
    auto* view = grid->CreateView<gridviews::TcxGridTableView>();
    grid->Levels()->Add()->SetGridView(view);
    const char* names[] = {"Produto", "Qtd", "Status"};
    for (const char* name : names) {
      gridviews::TcxGridColumn* column = view->CreateColumn();
      column->SetName(rtl::S(name));
      column->SetCaption(rtl::S(name));
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
    }
    // The inner order matches names, so record 1 is Gasolina, 5, Pendente. Its old quantity
    // differs from the 42 typed later, so an edit that was never stored cannot pass.
    const char* rows[3][3] = {{"Diesel", "10", "Pendente"}, {"Gasolina", "5", "Pendente"}, {"Etanol", "7", "Integrado"}};
    data::TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) dc->SetValue(r, c, rtl::Variant(rtl::S(rows[r][c])));
    view->OptionsBehavior()->SetEditMode(gridviews::TcxGridEditMode::emInplaceEditForm);
    form->Show();
    x11.Settle(3000);  // mapped and painted; bounded

    auto* controller = static_cast<gridviews::TcxGridTableController*>(view->Controller());
    // Either the record or its view info may be missing; the check then fails and the steps that
    // need the row are skipped.
    auto* row = view->ViewData()->GetRecordByRecordIndex(1);
    auto* rowInfo = row ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(row->ViewInfo()) : nullptr;
    x11.Check(rowInfo != nullptr, "the second row is shown");
    if (rowInfo) {
      editFormClick(x11, view->Site(), rowInfo->CellViewInfos(0)->Bounds);
      x11.Check(controller->FocusedRecordIndex() == 1, "a click focuses the second row");
      editFormKey(x11, XK_Return);
      gridviews::TcxGridTableViewInplaceEditForm* editForm = view->InplaceEditForm();
      // Polls for the form instead of relying on the settle time alone, and also checks that it
      // edits record 1.
      x11.Check(x11.LoopUntil([&] { return editForm->Visible() && editForm->EditingRecordIndex() == 1; }),
                "Enter opens the edit form on the row");
      // The layout's order: "Status" under "Produto" in the left group, then
      // "Qtd" heading the right one.
      editFormKey(x11, XK_Down);
      // Column indexes follow the order of creation, not the form's layout: Columns(2) is Status
      // and Columns(1) is Qtd.
      x11.Check(controller->FocusedItem() == view->Columns(2), "Down moves to the field below");
      editFormKey(x11, XK_Down);
      x11.Check(controller->FocusedItem() == view->Columns(1), "Down again moves to the right group's field");
      // The typing has to replace the field's old 5. The record check further down wants exactly
      // 42, so 542 or 425 would fail.
      editFormKey(x11, XK_4);
      editFormKey(x11, XK_2);
      x11.Check(editForm->IsUpdateButtonEnabled(), "typing enables the Update button");
      // Lays the view out again so that the bounds read below belong to the open form. For the
      // same reason the row's view info is looked up anew instead of reusing rowInfo from before
      // the form opened.
      view->ViewInfo()->Recalculate();
      editFormSettle();
      auto* area = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(
                       view->ViewData()->GetRecordByRecordIndex(1)->ViewInfo())
                       ->InplaceEditFormAreaViewInfo();
      x11.Check(area != nullptr, "the row shows the form's area");
      if (area) {
        const ui::TRect field = area->GetBoundsForGridItem(view->Columns(1));
        x11.Check(field.right > field.left && field.top >= area->Bounds.top && field.bottom <= area->Bounds.bottom,
                  "the form lays out a field for the second column");
        ui::TControl* edit = controller->EditingController()->Edit();
        // With no editor the rectangle stays empty and the check stops at its first operand, so it
        // fails without touching a null pointer.
        const ui::TRect r = edit ? edit->BoundsRect() : ui::TRect{};
        x11.Check(edit && r.left >= field.left && r.right <= field.right && r.top >= field.top &&
                      r.bottom <= field.bottom,
                  "the typing goes into the editor over the form's field");
        gridviews::TcxGridInplaceEditFormButtonViewInfo* update = area->ButtonsPanelViewInfo()->Buttons(1);
        x11.Check(update->Text() == u"Update", "the second button reads \"Update\"");
        win::RECT wr;
        win::GetWindowRect(form->Handle(), &wr);
        // The picture has to be taken before the click on Update, while the form is open and shows
        // the typed value.
        gdi::WritePngFile(x11.Grab(wr), shot);
        editFormClick(x11, view->Site(), update->Bounds);
        x11.Check(x11.LoopUntil([&] { return !editForm->Visible(); }), "a click on Update closes the form");
        // Read from the data controller, not from the screen: record 1, column 1 must have
        // changed, while its neighbour in the same record and the same column of record 0 must
        // not.
        x11.Check(rtl::VarToStr(dc->GetValue(1, 1)) == u"42", "the record holds the typed 42");
        x11.Check(rtl::VarToStr(dc->GetValue(1, 0)) == u"Gasolina", "the record's other value is kept");
        x11.Check(rtl::VarToStr(dc->GetValue(0, 1)) == u"10", "the other records are untouched");
      }
    }
    // The form and the grid on it go before the units they were built on are stopped.
    form->Free();
  }
  // The stops run in the reverse of the order in which the units were started.
  gridviews::cxGridTableViewUnitStop();
  grid::cxGridUnitsStop();
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
