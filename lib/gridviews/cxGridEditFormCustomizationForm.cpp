// The edit form's layout editor and the controller that shows it.
#include "lib/gridviews/cxGridEditFormCustomizationForm.h"

#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridTableView.h"

namespace gridviews {

// Runs layout editing for a table view's edit form on a copy, so the form's own layout stays
// untouched until saving. Load fills the copy from the form's container, first making a default
// layout if there is none to show, and Save hands the copy back. CancelChanges undoes what Load
// may have made. The controller at the end supplies the dialog through a factory its helper calls.
TcxGridTableViewInplaceEditFormCustomizationForm::TcxGridTableViewInplaceEditFormCustomizationForm(
    rtl::TComponent* AOwner)
    : TcxGridViewLayoutCustomizationForm(AOwner) {}

TcxGridTableView* TcxGridTableViewInplaceEditFormCustomizationForm::TableView() const {
  return dynamic_cast<TcxGridTableView*>(GridView());
}

// Null when the grid view is missing or is not a table view, so callers test the result before
// using it.
TcxGridTableViewInplaceEditForm* TcxGridTableViewInplaceEditFormCustomizationForm::InplaceEditForm() const {
  TcxGridTableView* view = TableView();
  return view ? view->InplaceEditForm() : nullptr;
}

bool TcxGridTableViewInplaceEditFormCustomizationForm::HasPersistentLayout() const {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  return form && !form->UseDefaultLayout();
}

// Asking for the container creates it if the form has none yet.
TcxGridCustomLayoutContainer* TcxGridTableViewInplaceEditFormCustomizationForm::GetGridViewContainerInstance() {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  return form ? form->NeedContainer() : nullptr;
}

layout::TdxCustomLayoutLookAndFeel* TcxGridTableViewInplaceEditFormCustomizationForm::GetGridViewLayoutLookAndFeel() {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  return form ? static_cast<layout::TdxCustomLayoutLookAndFeel*>(form->LayoutLookAndFeel()) : nullptr;
}

void TcxGridTableViewInplaceEditFormCustomizationForm::Load() {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  if (!form) return;
  // Something to edit: the default layout, made now when the form is closed.
  if (!HasPersistentLayout() && !form->IsDefaultLayoutCreated()) form->CreateDefaultLayoutForEditor();
  EditedContainer()->CopyStructure(form->NeedContainer());
}

void TcxGridTableViewInplaceEditFormCustomizationForm::Save() {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  // A layout that may not be changed is left alone, and the form goes on using its default one.
  if (!form || !IsLayoutChangeable()) return;
  form->CopyCustomizationSetting(EditedContainer());
}

// A visible form is still showing the default layout, so it is dropped only while the form is
// closed.
void TcxGridTableViewInplaceEditFormCustomizationForm::CancelChanges() {
  TcxGridViewLayoutCustomizationForm::CancelChanges();
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  // The default layout made only for the editor goes again.
  if (form && !HasPersistentLayout() && !form->Visible()) form->DestroyDefaultLayoutOfEditor();
}

void TcxGridTableViewInplaceEditFormCustomizationForm::DoInitializeControl() {
  TcxGridViewLayoutCustomizationForm::DoInitializeControl();
  grid::TcxCustomGridView* view = GridView();
  // Only at design time does the caption name the view: for View1 it reads "Layout Editor -
  // View1".
  if (view && view->ComponentState().contains(rtl::TComponentStateItem::csDesigning))
    SetCaption(u"Layout Editor - " + view->Name());
}

TcxGridInplaceEditFormController::TcxGridInplaceEditFormController(grid::TcxCustomGridView* AGridView)
    : TcxGridCustomLayoutController(AGridView),
      FHelper(std::make_unique<TcxGridLayoutCustomizationFormHelper>(
          this, TcxGridLayoutCustomizationFormHelper::TDialogFactory::bind<
                    &TcxGridInplaceEditFormController::CreateEditor>(this))) {}

TcxGridInplaceEditFormController::~TcxGridInplaceEditFormController() = default;

// The editor gets no owner component, so no owner will free it.
TcxGridViewLayoutCustomizationForm* TcxGridInplaceEditFormController::CreateEditor() {
  return rtl::Create<TcxGridTableViewInplaceEditFormCustomizationForm>(nullptr);
}

void TcxGridInplaceEditFormController::CustomizationChanged() { FHelper->CustomizationChanged(); }

}  // namespace gridviews
