// The grid the hot-tracking programs on an X display share: three text
// columns (Produto, Nota, Litros) at the top of a form, the note's cells
// showing their button always so that they follow the pointer, and what a
// check asks the view about hot cells.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/input.h"

namespace testsupport {

struct NoteGrid {
  grid::TcxGrid* grid = nullptr;
  gridviews::TcxGridTableView* view = nullptr;
  gridviews::TcxGridColumn* columns[3] = {};
  gridviews::TcxGridColumn* note() const { return columns[1]; }
};

// The grid on AForm at 420 x 300, columns AColumnWidth wide, ARows rows
// whose note is ANote(row).
inline NoteGrid MakeNoteGrid(ui::TForm* AForm, int AColumnWidth, int ARows,
                             const std::function<std::string(int)>& ANote) {
  NoteGrid made;
  made.grid = rtl::Create<grid::TcxGrid>(AForm);
  made.grid->SetParent(AForm);
  made.grid->SetBounds(0, 0, 420, 300);
  made.grid->LookAndFeel()->SetNativeStyle(false);
  made.grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  made.view = made.grid->CreateView<gridviews::TcxGridTableView>();
  made.grid->Levels()->Add()->SetGridView(made.view);
  made.view->OptionsView()->SetGroupByBox(false);
  made.view->OptionsBehavior()->SetImmediateEditor(false);
  const char* names[] = {"Produto", "Nota", "Litros"};
  for (int i = 0; i < 3; ++i) {
    gridviews::TcxGridColumn* column = made.view->CreateColumn();
    column->SetName(rtl::S(names[i]));
    column->SetCaption(rtl::S(names[i]));
    column->SetWidth(AColumnWidth);
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    made.columns[i] = column;
  }
  made.note()->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxButtonEditProperties>(AOwner);
  });
  made.note()->Options()->SetShowEditButtons(grid::TcxGridItemShowEditButtons::isebAlways);
  data::TcxCustomDataController* dc = made.view->DataController();
  dc->BeginUpdate();
  dc->SetRecordCount(ARows);
  for (int r = 0; r < ARows; ++r) {
    dc->SetValue(r, 0, rtl::Variant(rtl::S(r % 2 ? "Diesel" : "Gasolina")));
    dc->SetValue(r, 1, rtl::Variant(rtl::S(ANote(r))));
    dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string((r * 37) % 500))));
  }
  dc->EndUpdate();
  return made;
}

// Every cell of the view that shows itself hot or pressed, found by asking
// the view what lies under each few pixels of its window.
inline std::set<grid::TcxCustomGridCellViewInfo*> HotCells(gridviews::TcxGridTableView* AView) {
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
inline grid::TcxCustomGridCellViewInfo* CellUnderPointer(gridviews::TcxGridTableView* AView) {
  win::POINT at{};
  win::GetCursorPos(&at);
  const ui::TPoint p = AView->Site()->ScreenToClient(ui::TPoint{at.x, at.y});
  grid::TcxCustomGridHitTest* hit = AView->ViewInfo()->GetHitTest(p);
  return hit ? hit->ViewInfo() : nullptr;
}

}  // namespace testsupport
