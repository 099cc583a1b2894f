// The customize dialogs of a view's filter: the list controls' two-condition
// dialog for one item and their filter builder for the whole view.
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/lists/cxFilterControl.h"
#include "lib/lists/cxFilterControlDialog.h"
#include "lib/lists/cxFilterDialog.h"

namespace grid {

namespace {
ui::TFont* gridFont(TcxCustomGridTableView* AView) {
  TcxCustomGrid* grid = AView->Control();
  return grid ? grid->Font() : nullptr;
}

bool listsIsFilterControlDialogNeeded(data::TcxFilterCriteria* ACriteria) {
  return lists::IsFilterControlDialogNeeded(ACriteria);
}

bool listsShowFilterDialog(TcxCustomGridTableView* AView, TcxCustomGridTableItem* AItem) {
  data::TcxDataFilterCriteria* filter = AView->DataController()->Filter();
  // An item without an editor of its own shows (and filters) as text.
  editors::TcxCustomEditProperties* properties = AItem->GetProperties();
  if (!properties) properties = cxGridFallbackEditProperties();
  return lists::ShowFilterDialog(filter, AItem, properties, AItem->FilterCaption(),
                                 AItem->DataBinding()->ValueTypeClass(), AView->LookAndFeel(), gridFont(AView));
}

bool listsExecuteFilterControlDialog(TcxCustomGridTableView* AView, TcxCustomGridTableFiltering* AFiltering) {
  // The dialog is modal: the view and its filtering options outlive it.
  auto before = rtl::TNotifyEvent::fromClosure(AFiltering, [AFiltering](rtl::TObject* Sender) {
    auto* dialog = dynamic_cast<lists::TfmFilterControlDialog*>(Sender);
    AFiltering->BeforeFilterControlDialogApply(dialog && dialog->FilterControl() &&
                                               dialog->FilterControl()->IsNeedSynchronize());
  });
  auto apply = rtl::TNotifyEvent::fromClosure(AFiltering, [AFiltering](rtl::TObject*) {
    AFiltering->FilterControlDialogApply();
  });
  auto after = rtl::TNotifyEvent::fromClosure(AFiltering, [AFiltering](rtl::TObject*) {
    AFiltering->AfterFilterControlDialogApply();
  });
  return lists::ExecuteFilterControlDialog(AView, AView->LookAndFeel(), apply, AView->OnFilterControlDialogShow,
                                           ui::clDefault, String(), gridFont(AView), before, after);
}
}  // namespace

TcxGridFilterDialogLink cxGridListsFilterDialogLink() {
  TcxGridFilterDialogLink link;
  link.IsFilterControlDialogNeeded = &listsIsFilterControlDialogNeeded;
  link.ShowFilterDialog = &listsShowFilterDialog;
  link.ExecuteFilterControlDialog = &listsExecuteFilterControlDialog;
  return link;
}

}  // namespace grid
