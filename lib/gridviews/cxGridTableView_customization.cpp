// The columns page of the customization form, drawn as column headers, and
// the columns quick-customization popup.
#include "lib/core/cxCanvasText.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace gridviews {

// ---- the header-look list --------------------------------------------------------------------------------

void TcxGridTableItemsListBox::AfterConstruction() {
  grid::TcxCustomGridTableItemsListBox::AfterConstruction();
  UpdateColors();
}

void TcxGridTableItemsListBox::UpdateColors() {
  // Without a view the style keeps the colour it has. PaintItem reads this colour back through
  // Style() for its fills, so after a change of painter this has to run again before the list is
  // painted.
  if (grid::TcxCustomGridTableView* view = GridView())
    Style()->SetColor(view->LookAndFeelPainter()->GetCustomizationFormListBackgroundColor());
}

ui::TColor TcxGridTableItemsListBox::ItemTextColor() {
  grid::TcxCustomGridTableView* view = GridView();
  return view ? view->LookAndFeelPainter()->DefaultHeaderTextColor() : ui::clWindowText;
}

int TcxGridTableItemsListBox::CalculateItemHeight() {
  grid::TcxCustomGridTableView* view = GridView();
  if (!view) return grid::TcxCustomGridTableItemsListBox::CalculateItemHeight();
  // Room for a border above and below, the text and 4 spare pixels: a border of 1 and a text of 13
  // give 2 + 13 + 4 = 19. The touch adjustment may then change that figure in place.
  int height = 2 * view->LookAndFeelPainter()->HeaderBorderSize() + core::cxTextHeight(InnerListBox()->Font()) + 4;
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

void TcxGridTableItemsListBox::PaintItem(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) {
  grid::TcxCustomGridTableView* view = GridView();
  // An index outside the list, or a list with no view, still gets its rectangle filled, so no old
  // pixels stay on the screen. The painter and Strings are reached only past this test.
  if (!view || AIndex < 0 || AIndex >= Items()->Count()) {
    ACanvas->FillRect(R, Style()->GetColor());
    return;
  }
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  const ui::TColor textColor = ItemTextColor();
  ACanvas->Font()->SetColor(textColor);
  const int border = painter->HeaderBorderSize();
  const TRect content{R.left + border, R.top + border, R.right - border, R.bottom - border};
  // The caption stands 2 pixels inside the frame at either side: with R from 0 to 100 and a border
  // of 1, the content runs from 1 to 99 and the text from 3 to 97.
  const TRect text{content.left + 2, content.top, content.right - 2, content.bottom};
  painter->DrawHeader(ACanvas, R, text, {}, core::cxBordersAll,
                      AFocused ? lookandfeel::TcxButtonState::cxbsHot : lookandfeel::TcxButtonState::cxbsNormal,
                      ui::TAlignment::taLeftJustify, core::TcxAlignmentVert::vaCenter, false, GetItemEndEllipsis(),
                      Items()->Strings(AIndex), ACanvas->Font(), textColor, Style()->GetColor(),
                      lookandfeel::TcxDrawBackgroundEvent::bind<&TcxGridTableItemsListBox::DrawItemDrawBackgroundHandler>(this));
  // Drawn after the header and within its borders, so the pressed look lies over the face while
  // the frame stays as it was.
  if (AFocused) painter->DrawHeaderPressed(ACanvas, content);
}

// ---- the columns list ------------------------------------------------------------------------------------

grid::TcxCustomGridHitTest* TcxGridTableColumnsListBox::GetDragAndDropParams() {
  TcxGridTableView* view = GridView();
  auto* column = dynamic_cast<TcxGridColumn*>(DragAndDropItem());
  // A dragged item that is not a column gives no hit test, and the fields below are filled in for
  // a real column alone.
  if (!view || !column) return nullptr;
  // The drag starts in the list and not at a place in the view, so the point is -1, -1 and the
  // container kind tells where the column comes from.
  auto* hitTest = grid::TcxCustomGridHitTest::Instance<TcxGridColumnHeaderHitTest>(TPoint{-1, -1});
  hitTest->GridView = view;
  hitTest->Column = column;
  hitTest->ColumnContainerKind = ckCustomizationForm;
  return hitTest;
}

bool TcxGridTableColumnsListBox::DrawItemDrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds) {
  TcxGridTableView* view = GridView();
  ui::TBitmap* bitmap = view ? view->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbHeader) : nullptr;
  // False says that nothing was painted here, which is the answer for a missing view, a missing
  // bitmap and an empty one alike.
  if (!bitmap || bitmap->Empty()) return false;
  ACanvas->FillRect(ABounds, bitmap);
  return true;
}

bool TcxGridTableColumnsListBox::GetItemEndEllipsis() {
  TcxGridTableView* view = GridView();
  return view && view->OptionsView()->HeaderEndEllipsis();
}

lookandfeel::TcxDragAndDropObjectClass TcxGridTableColumnsListBox::GetItemMovingObjectClass() {
  // The cast yields null for a controller of another kind, and the list then offers no class for
  // the moving object.
  auto* controller = GridView() ? dynamic_cast<TcxGridTableController*>(GridView()->Controller()) : nullptr;
  return controller ? controller->GetColumnHeaderDragAndDropObjectClass() : nullptr;
}

// ---- the form ------------------------------------------------------------------------------------------

grid::TcxCustomGridTableItemsListBoxClass TcxGridTableCustomizationForm::GetItemsListBoxClass() {
  // The lambda captures nothing and serves as the list's class: the caller runs it with the owner
  // when it wants the list made.
  return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItemsListBox* {
    return rtl::Create<TcxGridTableColumnsListBox>(AOwner);
  };
}

String TcxGridTableCustomizationForm::GetItemsPageCaption() {
  return core::cxGetResourceString(&grid::scxGridCustomizationFormColumnsPageCaption);
}

// ---- the columns popup ---------------------------------------------------------------------------------

void TcxGridColumnsCustomizationPopup::ItemClicked(rtl::TObject* AItem, bool AChecked) {
  // The base step comes first, so the view hears of the column after the click has been dealt
  // with. An item that is not a column raises no notice.
  grid::TcxCustomGridItemsCustomizationPopup::ItemClicked(AItem, AChecked);
  if (auto* column = dynamic_cast<TcxGridColumn*>(AItem)) GridView()->DoColumnPosChanged(column);
}

void TcxGridColumnsCustomizationPopup::SetItemIndex(rtl::TObject* AItem, int AIndex) {
  // Same order as in ItemClicked: the base step deals with the new index, then the view is told
  // about the column.
  grid::TcxCustomGridItemsCustomizationPopup::SetItemIndex(AItem, AIndex);
  if (auto* column = dynamic_cast<TcxGridColumn*>(AItem)) GridView()->DoColumnPosChanged(column);
}

}  // namespace gridviews
