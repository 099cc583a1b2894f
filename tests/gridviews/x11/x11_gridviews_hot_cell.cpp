// A cell that follows the pointer on a real (virtual) X display:
// scripts/x11-smoke runs it on an Xvfb display of its own. The pointer,
// moved by XTest, rests on a row's button cell; keys typed by XTest scroll
// the rows under it, then a sort from code hands the row another record.
// After each the cell under the resting pointer is hot at once and no other
// cell is; the pointer moved off the grid, the cell lets go on the real
// clock's tracking.
//   x11_gridviews_hot_cell <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <set>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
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
#include "platform/win/input.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/gridviews/x11/x11_grid_program.h"
#include "tests/gridviews/x11/x11_note_grid.h"
#include "tests/support/x11_session.h"

#include <X11/keysym.h>

namespace {

constexpr int kRows = 40;

// The cell under the resting pointer is a button cell, hot, and the only
// hot cell of the view.
void checkHotAlone(testsupport::X11Session& x11, gridviews::TcxGridTableView* AView, gridviews::TcxGridColumn* ANote,
                   const std::string& AWhen) {
  grid::TcxCustomGridCellViewInfo* under = testsupport::CellUnderPointer(AView);
  auto* data = dynamic_cast<grid::TcxGridTableDataCellViewInfo*>(under);
  x11.Check(data && data->Item() == ANote, AWhen + ": a button cell lies under the pointer");
  x11.Check(under && under->State() == grid::TcxGridCellState::gcsSelected, AWhen + ": it is hot at once");
  x11.Check(testsupport::HotCells(AView) == std::set<grid::TcxCustomGridCellViewInfo*>{under},
            AWhen + ": no other cell is hot");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-gridviews-hot-cell.png";
  testsupport::X11Session x11;
  if (!testsupport::StartGridOnX11(x11)) return 1;
  gridviews::cxGridTableViewUnitStart();
  editors::cxTextEditUnitStart();
  ui::Application->Initialize();
  {
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador hot cell smoke");
    form->SetBounds(100, 100, 420, 300);
    const testsupport::NoteGrid made =
        testsupport::MakeNoteGrid(form, 110, kRows, [](int r) { return "nota " + std::to_string(r); });
    gridviews::TcxGridTableView* view = made.view;
    gridviews::TcxGridColumn* const* columns = made.columns;
    gridviews::TcxGridColumn* note = made.note();
    form->Show();
    x11.Settle(3000);  // mapped and painted; bounded

    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(0));
    x11.Check(row != nullptr, "the first row is shown");
    if (row) {
      // A click on the first row's product focuses the grid.
      const ui::TRect product = row->InternalCellViewInfos(0)->Bounds;
      const ui::TPoint click =
          view->Site()->ClientToScreen(ui::TPoint{(product.left + product.right) / 2, (product.top + product.bottom) / 2});
      x11.Click(click.x, click.y);
      x11.Settle(600);
      x11.Check(view->Site()->Focused(), "a click focuses the grid");
      // The pointer to the third row's note, left of its button, resting.
      const ui::TRect n = row->InternalCellViewInfos(1)->Bounds;
      const int height = n.bottom - n.top;
      const ui::TPoint rest = view->Site()->ClientToScreen(ui::TPoint{n.left + 20, n.top + 2 * height + height / 2});
      x11.MoveTo(rest.x, rest.y);
      x11.Settle(600);
      checkHotAlone(x11, view, note, "the pointer moved onto it");
      grid::TcxCustomGridCellViewInfo* before = testsupport::CellUnderPointer(view);
      grid::TcxCustomGridRecord* recordBefore =
          before ? static_cast<grid::TcxGridTableDataCellViewInfo*>(before)->GridRecord() : nullptr;
      // Two pages down by keys: other records come under the still pointer.
      x11.Key(XK_Next);
      x11.Settle(300);
      x11.Key(XK_Next);
      x11.Settle(600);
      x11.Check(view->Controller()->TopRecordIndex() > 0, "Page Down scrolled the rows");
      grid::TcxCustomGridCellViewInfo* scrolled = testsupport::CellUnderPointer(view);
      x11.Check(scrolled && static_cast<grid::TcxGridTableDataCellViewInfo*>(scrolled)->GridRecord() != recordBefore,
                "another record lies under the pointer");
      checkHotAlone(x11, view, note, "scrolled by keys");
      // Sorted from code: the row shows another record.
      columns[2]->SetSortOrder(data::soDescending);
      x11.Settle(600);
      checkHotAlone(x11, view, note, "sorted from code");
      win::RECT wr;
      win::GetWindowRect(form->Handle(), &wr);
      gdi::WritePngFile(x11.Grab(wr), shot);
      // The pointer off the grid: the cell lets go on the tracking's timer.
      x11.MoveTo(wr.right + 40, wr.bottom + 40);
      x11.Settle(600);
      x11.Check(testsupport::HotCells(view).empty(), "the pointer gone, no cell is hot");
    }
    form->Free();
  }
  gridviews::cxGridTableViewUnitStop();
  grid::cxGridUnitsStop();
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
