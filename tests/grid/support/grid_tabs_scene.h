#pragma once
// The scene the headless tests and the X11 program both drive: a grid with
// level tabs at the top over two row views, "&Rows" (a stand-in header over
// fifty records of four items, the second hidden) and "&Fuel" (twenty
// records of two items), and the cell the items popup opens from.
#include "lib/grid/cxGridPopup.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_world.h"

namespace grid_test {

// The cell the quick-customization popup opens from: the first header.
class SceneHeaderOwner : public grid::IcxCustomGridPopupOwner {
 public:
  explicit SceneHeaderOwner(HeaderRowView* AView) : view(AView) {}
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(ui::TRect& R) override { R = view->Header()->cells.at(0)->Bounds; }
  void PopupClosed() override {}
  HeaderRowView* view;
};

struct TabsScene {
  grid::TcxGrid* grid = nullptr;
  HeaderRowView* rows = nullptr;
  RowView* fuel = nullptr;
};

// On AForm at its origin, in the standard look.
inline TabsScene BuildTabsScene(ui::TForm* AForm) {
  TabsScene scene;
  scene.grid = rtl::Create<grid::TcxGrid>(AForm);
  scene.grid->SetParent(AForm);
  scene.grid->SetBounds(0, 0, kRowWorldWidth, kRowWorldHeight);
  scene.grid->LookAndFeel()->SetNativeStyle(false);
  scene.grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  scene.grid->RootLevelOptions()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop);
  scene.rows = scene.grid->CreateView<HeaderRowView>();
  grid::TcxGridLevel* rowsLevel = scene.grid->Levels()->Add();
  rowsLevel->SetCaption(u"&Rows");
  rowsLevel->SetGridView(scene.rows);
  FillRowWorld(scene.rows, 50, 4, 80);
  for (int i = 0; i < 4; ++i)
    scene.rows->Items(i)->SetCaption(rtl::String(u"Col ") + rtl::String(1, char16_t(u'A' + i)));
  scene.rows->Items(1)->SetVisible(false);
  scene.fuel = scene.grid->CreateView<RowView>();
  grid::TcxGridLevel* fuelLevel = scene.grid->Levels()->Add();
  fuelLevel->SetCaption(u"&Fuel");
  fuelLevel->SetGridView(scene.fuel);
  FillRowWorld(scene.fuel, 20, 2, 120);
  return scene;
}

// The centre of a level's tab, in the grid's coordinates.
inline ui::TPoint SceneTabCentre(grid::TcxGrid* AGrid, int AIndex) {
  grid::TcxCustomGridDetailsSiteTabsViewInfo* strip = AGrid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  const ui::TRect r = strip->TabsViewInfo()->TabViewInfo(AIndex)->VisibleRect();
  return ui::TPoint{strip->Bounds.left + (r.left + r.right) / 2, strip->Bounds.top + (r.top + r.bottom) / 2};
}

// The centre of a header, in screen coordinates, ADx beside it.
inline ui::TPoint SceneHeaderPoint(HeaderRowView* AView, int AIndex, int ADx = 0) {
  const ui::TRect r = AView->Header()->cells.at(static_cast<size_t>(AIndex))->Bounds;
  return AView->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2 + ADx, (r.top + r.bottom) / 2});
}

// The centre of a row of a list, in screen coordinates.
inline ui::TPoint SceneListRowPoint(lists::TcxListBox* AList, int AIndex, int ADx = 0) {
  const ui::TRect r = AList->InnerListBox()->ItemRect(AIndex);
  return AList->InnerListBox()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2 + ADx, (r.top + r.bottom) / 2});
}

// The centre of the check of a row of a check list, in screen coordinates.
inline ui::TPoint SceneCheckPoint(lists::TcxCheckListBox* AList, int AIndex) {
  lists::TcxCustomInnerCheckListBox* inner = AList->InnerCheckListBox();
  const ui::TRect r = inner->GetCheckRect(inner->ItemRect(AIndex));
  return inner->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

}  // namespace grid_test
