// Windows closing under a resting pointer on a real (virtual) X display:
// scripts/x11-smoke runs it on an Xvfb display of its own. The pointer,
// moved by XTest, rests on a popup window over a button; the popup closes
// from code and the button under the pointer becomes hot without the pointer
// moving. Then the note column's filter list, opened by an XTest click,
// drops over the rows; the pointer rests on it and Escape typed by XTest
// closes it: the button cell it uncovered under the pointer is hot at once,
// and alone. With the left button held the closing popup leaves the button
// as it was.
//   x11_gridviews_uncovered <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/gdi/png.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/input.h"
#include "tests/gridviews/x11/x11_grid_program.h"
#include "tests/gridviews/x11/x11_note_grid.h"

#include <X11/keysym.h>

namespace {

constexpr int kRows = 40;

bool isHot(editors::TcxButton* AButton) {
  return AButton->InternalState().contains(editors::TcxButtonInternalState::bisHot);
}

// A borderless window over AAt, kept above the form.
ui::TForm* popupOver(const ui::TPoint& AAt) {
  ui::TForm* popup = rtl::Create<ui::TForm>(nullptr);
  popup->SetBorderStyle(ui::bsNone);
  popup->SetCaption(u"Integrador uncovered popup");
  popup->SetBounds(AAt.x - 40, AAt.y - 15, 120, 50);
  popup->SetFormStyle(ui::fsStayOnTop);
  popup->Show();
  return popup;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-gridviews-uncovered.png";
  testsupport::X11Session x11;
  if (!testsupport::StartGridOnX11(x11)) return 1;
  gridviews::cxGridTableViewUnitStart();
  editors::cxTextEditUnitStart();
  ui::Application->Initialize();
  {
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBorderStyle(ui::bsNone);
    form->SetCaption(u"Integrador uncovered smoke");
    form->SetBounds(100, 100, 420, 360);
    auto* button = rtl::Create<editors::TcxButton>(form);
    button->SetParent(form);
    button->SetBounds(10, 310, 140, 36);
    button->SetCaption(u"Atualizar");
    button->LookAndFeel()->SetNativeStyle(false);
    button->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    const testsupport::NoteGrid made =
        testsupport::MakeNoteGrid(form, 130, kRows, [](int r) { return std::string(r % 3 ? "nota B" : "nota A"); });
    gridviews::TcxGridTableView* view = made.view;
    gridviews::TcxGridColumn* note = made.note();
    form->Show();
    x11.Settle(3000);  // mapped and painted; bounded

    // A popup over the button, the pointer resting on it.
    const ui::TPoint onButton = button->ClientToScreen(ui::TPoint{70, 18});
    for (bool held : {false, true}) {
      const std::string when = held ? "with the left button held" : "the pointer resting";
      ui::TForm* popup = popupOver(onButton);
      x11.Settle(600);
      x11.MoveTo(onButton.x, onButton.y);
      x11.Settle(600);
      x11.Check(win::WindowFromPoint(win::POINT{onButton.x, onButton.y}) == popup->Handle(),
                when + ": the popup lies under the pointer");
      x11.Check(!isHot(button), when + ": the button under the popup is not hot");
      if (held) {
        x11.ButtonState(1, true);
        x11.Settle(300);
      }
      popup->Free();
      x11.Settle(600);
      if (held) {
        x11.Check(!isHot(button), "a popup closed with the left button held leaves the button as it was");
        x11.ButtonState(1, false);
        x11.Settle(300);
      } else {
        x11.Check(isHot(button), "the button a closed popup uncovered under the resting pointer is hot");
      }
      // The pointer off the button: it lets go.
      x11.MoveTo(onButton.x + 300, onButton.y);
      x11.Settle(600);
    }
    x11.Check(!isHot(button), "the pointer gone, the button is not hot");

    // The note column's filter list, opened by a click on its header's
    // filter button.
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    const ui::TRect header = info->HeaderViewInfo()->Items(note->VisibleIndex())->Bounds;
    const ui::TPoint onHeader = view->Site()->ClientToScreen(ui::TPoint{header.left + 20, (header.top + header.bottom) / 2});
    x11.MoveTo(onHeader.x, onHeader.y);
    x11.Settle(600);
    auto* filterButton = info->HeaderViewInfo()->Items(note->VisibleIndex())
                             ->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
    x11.Check(filterButton != nullptr, "the hot header shows its filter button");
    if (filterButton) {
      const ui::TRect b = filterButton->Bounds;
      const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      x11.Click(p.x, p.y);
      x11.LoopUntil([&] { return view->Controller()->HasFilterPopup() && view->Controller()->FilterPopup()->IsVisible(); },
                    3000);
      const bool open = view->Controller()->HasFilterPopup() && view->Controller()->FilterPopup()->IsVisible();
      x11.Check(open, "the filter list is open");
      if (open) {
        // The pointer rests on the list where a note cell lies under it:
        // inside both the list and the note column, below the list's top.
        grid::TcxGridFilterPopup* list = view->Controller()->FilterPopup();
        win::RECT lr{};
        win::GetWindowRect(list->Handle(), &lr);
        const ui::TPoint noteLeft = view->Site()->ClientToScreen(ui::TPoint{header.left, 0});
        const int left = std::max<int>(lr.left, noteLeft.x), right = std::min<int>(lr.right, noteLeft.x + header.right - header.left);
        const ui::TPoint at{(left + right) / 2, std::max<int>(lr.top, onHeader.y) + 40};
        x11.MoveTo(at.x, at.y);
        x11.Settle(600);
        x11.Check(win::GetAncestor(win::WindowFromPoint(win::POINT{at.x, at.y}), win::GA_ROOT) == list->Handle(),
                  "the pointer rests on the filter list");
        x11.Key(XK_Escape);
        x11.LoopUntil([&] { return !list->IsVisible(); }, 3000);
        x11.Settle(600);
        x11.Check(!list->IsVisible(), "Escape closed the filter list");
        grid::TcxCustomGridCellViewInfo* under = testsupport::CellUnderPointer(view);
        auto* data = dynamic_cast<grid::TcxGridTableDataCellViewInfo*>(under);
        x11.Check(data && data->Item() == note, "a note cell lies under the pointer");
        x11.Check(under && under->State() == grid::TcxGridCellState::gcsSelected,
                  "the cell the closed list uncovered is hot at once");
        x11.Check(testsupport::HotCells(view) == std::set<grid::TcxCustomGridCellViewInfo*>{under},
                  "no other cell is hot");
      }
    }
    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    gdi::WritePngFile(x11.Grab(wr), shot);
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
