#pragma once
// The layout editor of the table view's edit form: the grid-view layout
// dialog over a copy of the form's layout. OK makes the copy the form's
// kept layout; Cancel leaves the form's layout as it was, and drops a
// default layout made only so that there was something to edit.
#include <memory>

#include "lib/gridviews/cxGridViewLayoutCustomizationForm.h"
#include "platform/rtl/owned.h"

namespace gridviews {

class TcxGridTableView;
class TcxGridTableViewInplaceEditForm;

class TcxGridTableViewInplaceEditFormCustomizationForm : public TcxGridViewLayoutCustomizationForm {
  RTL_CLASS(TcxGridTableViewInplaceEditFormCustomizationForm, TcxGridViewLayoutCustomizationForm)

 public:
  explicit TcxGridTableViewInplaceEditFormCustomizationForm(rtl::TComponent* AOwner);
  TcxGridTableView* TableView() const;
  TcxGridTableViewInplaceEditForm* InplaceEditForm() const;
  // A kept layout (the default one is not used).
  bool HasPersistentLayout() const;
  void CancelChanges() override;

 protected:
  void Load() override;
  void Save() override;
  void DoInitializeControl() override;
  TcxGridCustomLayoutContainer* GetGridViewContainerInstance() override;
  layout::TdxCustomLayoutLookAndFeel* GetGridViewLayoutLookAndFeel() override;
};

// The controller the form's layout editor runs through: its customization
// is the editor, shown modally.
class TcxGridInplaceEditFormController : public TcxGridCustomLayoutController {
  RTL_CLASS(TcxGridInplaceEditFormController, TcxGridCustomLayoutController)

 public:
  explicit TcxGridInplaceEditFormController(grid::TcxCustomGridView* AGridView);
  ~TcxGridInplaceEditFormController() override;
  bool CanCustomize() override { return true; }
  int GetCustomizationFormDefaultWidth() override { return 800; }
  int GetCustomizationFormDefaultHeight() override { return 500; }
  TcxGridLayoutCustomizationFormHelper* Helper() const { return FHelper.get(); }
  // The editor while it shows (null otherwise).
  TcxGridViewLayoutCustomizationForm* Editor() const { return FHelper->Form(); }

 protected:
  void CustomizationChanged() override;

 private:
  TcxGridViewLayoutCustomizationForm* CreateEditor();
  rtl::OwnedPtr<TcxGridLayoutCustomizationFormHelper> FHelper;
};

}  // namespace gridviews
