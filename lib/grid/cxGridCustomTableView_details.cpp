// Details of master records: the grid data controller makes a master
// record's detail views through the child levels, on demand, and the view
// names the detail a master record shows first.
#include "lib/grid/cxGridCustomTableView.h"

#include "lib/data/cxDataRelations.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridLevel.h"

namespace grid {

std::unique_ptr<rtl::TObject> TcxGridDataController::CreateDetailLinkObject(data::TcxCustomDataRelation* ARelation,
                                                                            int ARecordIndex) {
  auto* level = ARelation ? dynamic_cast<TcxGridLevel*>(ARelation->Item()) : nullptr;
  if (!level) return nullptr;
  // The clone is owned by this controller's detail object from here on.
  return std::unique_ptr<rtl::TObject>(level->CreateLinkObject(ARelation, ARecordIndex));
}

data::TcxCustomDataController* TcxGridDataController::GetDetailDataControllerByLinkObject(rtl::TObject* ALinkObject) {
  auto* view = dynamic_cast<TcxCustomGridView*>(ALinkObject);
  return view ? view->DataController() : nullptr;
}

int TcxGridDataController::GetDefaultActiveRelationIndex() const {
  TcxCustomGridTableView* view = GridView();
  return view ? view->GetDefaultActiveDetailIndex() : data::TcxDataController::GetDefaultActiveRelationIndex();
}

int TcxCustomGridTableView::GetDefaultActiveDetailIndex() {
  TcxGridLevel* level = Level();
  TcxGridLevel* first = level ? level->GetAvailableItem() : nullptr;
  return first ? first->Index() : -1;
}

bool TcxCustomGridTableView::IsDetailVisible(TcxCustomGridView* AGridView) {
  TcxCustomGridRecord* record = AGridView ? ViewData()->GetRecordByIndex(AGridView->MasterGridRecordIndex()) : nullptr;
  return record && record->ViewInfo() && record->ViewInfo()->IsDetailVisible(AGridView);
}

}  // namespace grid
