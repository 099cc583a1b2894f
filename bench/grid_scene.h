#pragma once
// The grid the view benchmarks paint: placed at the form's top-left, in the
// main window's look (UltraFlat without the native style, Verdana 11 px),
// its window made.
#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"

namespace bench {

inline grid::TcxGrid* MakeUltraFlatGrid(ui::TForm* AForm, int AWidth, int AHeight) {
  auto* grid = rtl::Create<grid::TcxGrid>(AForm);
  grid->SetParent(AForm);
  grid->SetBounds(0, 0, AWidth, AHeight);
  grid->LookAndFeel()->SetNativeStyle(false);
  grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  grid->Font()->SetName(rtl::S("Verdana"));
  grid->Font()->SetHeight(-11);
  grid->HandleNeeded();
  return grid;
}

}  // namespace bench
