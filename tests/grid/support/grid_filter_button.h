#pragma once
// A stand-in for an item's filter button on the row view: a rectangle of
// the view's site that names its item and opens the controller's filter
// popup below itself.
#include "lib/grid/cxGridFilterPopup.h"

namespace grid_test {

class FilterButtonCell : public grid::IcxCustomGridPopupOwner, public grid::IcxGridFilterPopupOwner {
 public:
  FilterButtonCell(grid::TcxCustomGridTableItem* AItem, const ui::TRect& ABounds) : item(AItem), bounds(ABounds) {}
  ~FilterButtonCell() override {
    grid::TcxCustomGridTableController* controller = item->GridView()->Controller();
    if (controller->HasFilterPopup() && controller->FilterPopup()->Owner() == this)
      controller->FilterPopup()->SetOwner(nullptr);
  }
  bool ClosePopupWhenNilOwner() override { return true; }
  void GetOwnerBounds(ui::TRect& R) override { R = bounds; }
  void PopupClosed() override { ++closed; }
  grid::TcxCustomGridTableItem* GetItem() override { return item; }

  // The controller's filter popup, opened for this button.
  grid::TcxGridFilterPopup* Open() {
    grid::TcxGridFilterPopup* popup = item->GridView()->Controller()->FilterPopup();
    popup->SetOwner(this);
    popup->Popup();
    return popup;
  }

  grid::TcxCustomGridTableItem* item;
  ui::TRect bounds;
  int closed = 0;
};

}  // namespace grid_test
