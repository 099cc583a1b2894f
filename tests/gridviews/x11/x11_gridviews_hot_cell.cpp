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
#include "tests/support/x11_session.h"

#include <X11/keysym.h>

namespace {

constexpr int kRows = 40;

// Every cell of the view that shows itself hot or pressed, found by asking
// the view what lies under each few pixels of its window.
std::set<grid::TcxCustomGridCellViewInfo*> hotCells(gridviews::TcxGridTableView* AView) {
  std::set<grid::TcxCustomGridCellViewInfo*> hot;
  const ui::TRect client = AView->Site()->ClientRect();
  for (int y = client.top; y < client.bottom; y += 3)
    for (int x = client.left; x < client.right; x += 3) {
      grid::TcxCustomGridHitTest* hit = AView->ViewInfo()->GetHitTest(ui::TPoint{x, y});
      grid::TcxCustomGridCellViewInfo* cell = hit ? hit->ViewInfo() : nullptr;
      if (cell && cell->State() != grid::TcxGridCellState::gcsNone) hot.insert(cell);
    }
  return hot;
}

// The cell under the pointer, as the view answers it now.
grid::TcxCustomGridCellViewInfo* cellUnderPointer(gridviews::TcxGridTableView* AView) {
  win::POINT at{};
  win::GetCursorPos(&at);
  const ui::TPoint p = AView->Site()->ScreenToClient(ui::TPoint{at.x, at.y});
  grid::TcxCustomGridHitTest* hit = AView->ViewInfo()->GetHitTest(p);
  return hit ? hit->ViewInfo() : nullptr;
}

// The cell under the resting pointer is a button cell, hot, and the only
// hot cell of the view.
void checkHotAlone(testsupport::X11Session& x11, gridviews::TcxGridTableView* AView, gridviews::TcxGridColumn* ANote,
                   const std::string& AWhen) {
  grid::TcxCustomGridCellViewInfo* under = cellUnderPointer(AView);
  auto* data = dynamic_cast<grid::TcxGridTableDataCellViewInfo*>(under);
  x11.Check(data && data->Item() == ANote, AWhen + ": a button cell lies under the pointer");
  x11.Check(under && under->State() == grid::TcxGridCellState::gcsSelected, AWhen + ": it is hot at once");
  x11.Check(hotCells(AView) == std::set<grid::TcxCustomGridCellViewInfo*>{under}, AWhen + ": no other cell is hot");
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
    auto* grid = rtl::Create<grid::TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 420, 300);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    auto* view = grid->CreateView<gridviews::TcxGridTableView>();
    grid->Levels()->Add()->SetGridView(view);
    view->OptionsView()->SetGroupByBox(false);
    view->OptionsBehavior()->SetImmediateEditor(false);
    const char* names[] = {"Produto", "Nota", "Litros"};
    gridviews::TcxGridColumn* columns[3] = {};
    for (int i = 0; i < 3; ++i) {
      gridviews::TcxGridColumn* column = view->CreateColumn();
      column->SetName(rtl::S(names[i]));
      column->SetCaption(rtl::S(names[i]));
      column->SetWidth(110);
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      columns[i] = column;
    }
    // The note's cells show their button always: they follow the pointer.
    gridviews::TcxGridColumn* note = columns[1];
    note->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxButtonEditProperties>(AOwner);
    });
    note->Options()->SetShowEditButtons(grid::TcxGridItemShowEditButtons::isebAlways);
    data::TcxCustomDataController* dc = view->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(kRows);
    for (int r = 0; r < kRows; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S(r % 2 ? "Diesel" : "Gasolina")));
      dc->SetValue(r, 1, rtl::Variant(rtl::S("nota " + std::to_string(r))));
      dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string((r * 37) % 500))));
    }
    dc->EndUpdate();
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
      grid::TcxCustomGridCellViewInfo* before = cellUnderPointer(view);
      grid::TcxCustomGridRecord* recordBefore =
          before ? static_cast<grid::TcxGridTableDataCellViewInfo*>(before)->GridRecord() : nullptr;
      // Two pages down by keys: other records come under the still pointer.
      x11.Key(XK_Next);
      x11.Settle(300);
      x11.Key(XK_Next);
      x11.Settle(600);
      x11.Check(view->Controller()->TopRecordIndex() > 0, "Page Down scrolled the rows");
      grid::TcxCustomGridCellViewInfo* scrolled = cellUnderPointer(view);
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
      x11.Check(hotCells(view).empty(), "the pointer gone, no cell is hot");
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
