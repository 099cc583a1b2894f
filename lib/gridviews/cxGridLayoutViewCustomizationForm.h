#pragma once
// The layout view's layout editor: the grid-view layout dialog with two
// tabs, "Template Card" (the edited template beside the trees) and "View
// Layout" (a preview grid showing the edited template over a copy of the
// view and its data),
// and a "Save data" box that, while the view is designed over data that can
// change, writes the preview's data back on OK.
#include <memory>

#include "lib/data/cxCustomData.h"
#include "lib/gridviews/cxGridViewLayoutCustomizationForm.h"
#include "platform/rtl/owned.h"

namespace grid {
class TcxGrid;
}  // namespace grid

namespace gridviews {

class TcxGridLayoutView;
class TcxGridLayoutLookAndFeel;

// The edited copy of a layout view's template: items copied into it are
// the layout view's own kind.
class TcxGridViewLayoutContainer : public TcxGridViewLayoutCustomizationFormContainer {
  RTL_CLASS(TcxGridViewLayoutContainer, TcxGridViewLayoutCustomizationFormContainer)

 public:
  using TcxGridViewLayoutCustomizationFormContainer::TcxGridViewLayoutCustomizationFormContainer;
  layout::TdxCustomLayoutItemClass GetCloneItemClass() const override;
};

class TcxGridViewLayoutControl : public TcxGridViewLayoutCustomizationFormLayoutControl {
  RTL_CLASS(TcxGridViewLayoutControl, TcxGridViewLayoutCustomizationFormLayoutControl)

 public:
  using TcxGridViewLayoutCustomizationFormLayoutControl::TcxGridViewLayoutCustomizationFormLayoutControl;

 protected:
  std::unique_ptr<layout::TdxLayoutControlContainer> CreateContainer() override;
};

class TcxGridLayoutViewCustomizationFormLayoutLookAndFeel : public TcxGridViewLayoutCustomizationFormLayoutLookAndFeel {
  RTL_CLASS(TcxGridLayoutViewCustomizationFormLayoutLookAndFeel, TcxGridViewLayoutCustomizationFormLayoutLookAndFeel)

 public:
  using TcxGridViewLayoutCustomizationFormLayoutLookAndFeel::TcxGridViewLayoutCustomizationFormLayoutLookAndFeel;
};

// At run time the preview reads the view's records where they are: it
// changes none, so it copies none.
class TcxGridLayoutViewPreviewDataSource : public data::TcxCustomDataSource {
  RTL_CLASS(TcxGridLayoutViewPreviewDataSource, data::TcxCustomDataSource)

 public:
  explicit TcxGridLayoutViewPreviewDataSource(data::TcxCustomDataController* ASource) : FSource(ASource) {}
  // The view goes while the form is open: the preview shows no values.
  void SourceGone() { FSource = nullptr; }
  void LoadRecordHandles() override;
  rtl::Variant GetValue(data::TcxDataRecordHandle ARecordHandle, data::TcxDataItemHandle AItemHandle) override;

 private:
  data::TcxCustomDataController* FSource;
};

class TcxGridLayoutViewCustomizationForm : public TcxGridViewLayoutCustomizationForm {
  RTL_CLASS(TcxGridLayoutViewCustomizationForm, TcxGridViewLayoutCustomizationForm)

 public:
  explicit TcxGridLayoutViewCustomizationForm(rtl::TComponent* AOwner);
  ~TcxGridLayoutViewCustomizationForm() override;

  TcxGridLayoutView* LayoutView() const;
  // The copy of the view the "View Layout" tab shows.
  TcxGridLayoutView* PreviewView() const { return FPreviewView; }
  grid::TcxGrid* PreviewGrid() const { return gMain; }
  layout::TdxLayoutControl* MainLayout() const { return lcMain(); }
  layout::TdxLayoutGroup* TabbedGroup() const { return lcMainTabbedGroup; }
  layout::TdxLayoutGroup* TemplateCardGroup() const { return lcMainTemplateCardGroup; }
  layout::TdxLayoutGroup* ViewLayoutGroup() const { return lcMainViewLayoutGroup; }
  ui::TCheckBox* SaveDataCheckBox() const { return cbSaveData; }

  // Design time over data that can change.
  bool IsDataChangeable();
  void ControllerDestroying() override;
  // The layout as the preview carries it back, then, when asked, the data.
  void ApplyChanges() override;

 protected:
  void Load() override;
  void Save() override;
  bool CheckControlOKVisible() override;
  void CheckControlVisible() override;
  void CreateControls() override;
  void DoInitializeControl() override;
  TcxGridViewLayoutCustomizationFormLayoutControl* CreateGridViewLayoutControl() override;
  TcxGridCustomLayoutLookAndFeel* CreateLayoutLookAndFeel() override;
  void CreatePreviewView() override;
  virtual void DestroyPreviewView();
  void PlaceLayoutArea() override;
  TcxGridCustomLayoutContainer* GetGridViewContainerInstance() override;
  layout::TdxCustomLayoutLookAndFeel* GetGridViewLayoutLookAndFeel() override;
  virtual void Localize();
  void lcMainTabbedGroupTabChanged(rtl::TObject* Sender);

 private:
  void placeSaveData();

  layout::TdxLayoutGroup* lcMainTabbedGroup = nullptr;
  layout::TdxLayoutGroup* lcMainTemplateCardGroup = nullptr;
  layout::TdxLayoutGroup* lcMainViewLayoutGroup = nullptr;
  layout::TdxLayoutItem* lcMainItem16 = nullptr;
  grid::TcxGrid* gMain = nullptr;
  TcxGridLayoutView* FPreviewView = nullptr;
  ui::TCheckBox* cbSaveData = nullptr;
  rtl::OwnedPtr<TcxGridLayoutViewPreviewDataSource> FPreviewSource;
};

}  // namespace gridviews
