#pragma once
// The modal dialog in which a grid view's layout container is customized:
// an embedded layout control edits a copy of the view's layout; OK copies
// the edited layout back, Cancel throws it away after asking when something
// changed. The helper carries out a layout controller's customization
// through it.
#include <cstdint>
#include <memory>

#include "lib/gridviews/cxGridViewLayoutContainer.h"
#include "lib/editors/cxButtons.h"
#include "lib/core/cxClasses.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutGroupPainters.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"


namespace gridviews {

class TcxGridViewLayoutCustomizationForm;

// The container the dialog edits: it remembers whether anything changed and
// copies grid layout items as grid layout items.
class TcxGridViewLayoutCustomizationFormContainer : public layout::TdxLayoutControlContainer {
  RTL_CLASS(TcxGridViewLayoutCustomizationFormContainer, layout::TdxLayoutControlContainer)

 public:
  using layout::TdxLayoutControlContainer::TdxLayoutControlContainer;
  bool IsModified() const { return FModified; }
  void SetModified(bool AValue) { FModified = AValue; }
  void Modified() override;
  void CalculateCustomizeFormBounds(const TRect& AFormBounds, TRect& ABounds) override { ABounds = AFormBounds; }
  // No customize form of its own (one would open beside the modal dialog,
  // disabled by it): a customize form hosting its window answers.
  layout::TdxLayoutControlCustomCustomizeForm* GetCustomizeForm() const override;
  void CreateCustomizeForm() override {}
  void DestroyCustomizeForm() override {}
  void ShowCustomizeForm() override {}
  layout::TdxCustomLayoutItem* CloneItem(layout::TdxCustomLayoutItem* ASource,
                                         layout::TdxCustomLayoutGroup* AParent = nullptr) override;
  virtual layout::TdxCustomLayoutItemClass GetCloneItemClass() const { return TcxGridCustomLayoutItem::classInfo(); }

 private:
  bool FModified = false;
};

class TcxGridViewLayoutCustomizationFormLayoutControl : public layout::TdxLayoutControl {
  RTL_CLASS(TcxGridViewLayoutCustomizationFormLayoutControl, layout::TdxLayoutControl)

 public:
  explicit TcxGridViewLayoutCustomizationFormLayoutControl(rtl::TComponent* AOwner);
  TcxGridViewLayoutCustomizationFormContainer* FormContainer() const {
    return static_cast<TcxGridViewLayoutCustomizationFormContainer*>(Container());
  }

 protected:
  std::unique_ptr<layout::TdxLayoutControlContainer> CreateContainer() override;
};

// The edited layout's root is shown as a captioned frame ("Template Card"),
// set in from the control's edges, its items below the caption; its
// selection frame lies inside it.
class TcxGridViewLayoutCustomizationFormGroupViewInfo : public layout::TdxLayoutGroupCxLookAndFeelViewInfo {
  RTL_CLASS(TcxGridViewLayoutCustomizationFormGroupViewInfo, layout::TdxLayoutGroupCxLookAndFeelViewInfo)

 public:
  using layout::TdxLayoutGroupCxLookAndFeelViewInfo::TdxLayoutGroupCxLookAndFeelViewInfo;
  bool HasCaption() const override;
  TRect CalculatePadding() override;
  void Calculate(const TRect& R) override;
  layout::TdxCustomLayoutItemPainter* NewPainter() override;
  bool IsRootGroup() const;

 protected:
  int CalculateOffset(layout::TdxLayoutSide ASide) const override;
  int GetSelectionBoundsOffset() const override;
};

class TcxGridViewLayoutCustomizationFormGroupPainter : public layout::TdxLayoutGroupCxLookAndFeelPainter {
  RTL_CLASS(TcxGridViewLayoutCustomizationFormGroupPainter, layout::TdxLayoutGroupCxLookAndFeelPainter)

 public:
  using layout::TdxLayoutGroupCxLookAndFeelPainter::TdxLayoutGroupCxLookAndFeelPainter;

 protected:
  bool CanDrawBorders() const override;
  bool CanDrawCaption() const override;

 private:
  bool isRoot() const;
};

class TcxGridViewLayoutCustomizationFormLayoutLookAndFeel : public TcxGridCustomLayoutLookAndFeel {
  RTL_CLASS(TcxGridViewLayoutCustomizationFormLayoutLookAndFeel, TcxGridCustomLayoutLookAndFeel)

 public:
  using TcxGridCustomLayoutLookAndFeel::TcxGridCustomLayoutLookAndFeel;
  layout::TdxCustomLayoutItemViewInfo* NewGroupViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                        layout::TdxCustomLayoutItem* AItem,
                                                        layout::TdxLayoutGroupViewInfo* AParentViewInfo) override;
};

// The layout customize form with the edited layout beside its trees, OK,
// Cancel and "Save layout" below.
class TcxGridViewLayoutCustomizationForm : public layout::TdxLayoutControlCustomizeForm,
                                           public core::IcxDialogMetricsInfoData {
  RTL_CLASS(TcxGridViewLayoutCustomizationForm, layout::TdxLayoutControlCustomizeForm)

 public:
  explicit TcxGridViewLayoutCustomizationForm(rtl::TComponent* AOwner);
  ~TcxGridViewLayoutCustomizationForm() override;
  void AfterConstruction() override;

  // Remembers the controller, takes the caption, bounds and font of a
  // customization form, makes the embedded layout and loads the view's.
  void Initialize(grid::TcxCustomGridController* AController);
  using layout::TdxLayoutControlCustomizeForm::Initialize;
  grid::TcxCustomGridController* Controller() const { return FController; }
  grid::TcxCustomGridView* GridView() const { return FController ? FController->GridView() : nullptr; }
  // The controller goes while the dialog is open: it asks it nothing more.
  virtual void ControllerDestroying() { FController = nullptr; }
  TcxGridViewLayoutCustomizationFormLayoutControl* LayoutControl() const { return FLayoutControl; }
  TcxGridViewLayoutCustomizationFormContainer* EditedContainer() const {
    return FLayoutControl ? FLayoutControl->FormContainer() : nullptr;
  }
  editors::TcxButton* OkButton() const { return FOkButton; }
  editors::TcxButton* CancelButton() const { return FCancelButton; }
  ui::TCheckBox* SaveLayoutCheckBox() const { return FSaveLayout; }
  // The look-and-feel of the edited layout: the view's layout look-and-feel
  // copied, over the view's library look-and-feel.
  TcxGridCustomLayoutLookAndFeel* LayoutLookAndFeel() const { return FLayoutLookAndFeel.get(); }
  ui::TCustomButton* DefaultButton() const;
  // The view's answer and, while it is designed, the "Save layout" box.
  bool IsLayoutChangeable();
  // OK copies a modified layout back into the view.
  virtual void ApplyChanges();
  virtual void CancelChanges() {}

  // Nothing of the customize form's own under the edited layout.
  layout::TdxCustomLayoutHitTest* GetHitTest(const TPoint& AP) override;
  void UpdateView() override;
  void UpdateCaption() override;
  // The alignments are not the root's to change.
  void CalculateTreeViewPopupActionVisibilities() override;

  // Kept between openings by the dialog metrics: the width of the trees'
  // pages beside the edited layout.
  const void* GetInfoData() override;
  int GetInfoDataSize() override { return sizeof(FInfoData); }
  void SetInfoData(const void* AData) override;

 protected:
  virtual void Load() {}
  virtual void Save() {}
  virtual bool CheckControlOKVisible();
  virtual void CheckControlVisible();
  virtual void CreateControls();
  virtual void InitializeGridViewLayout();
  virtual void DoInitializeControl();
  // A descendant's embedded layout control, look-and-feel and preview.
  virtual TcxGridViewLayoutCustomizationFormLayoutControl* CreateGridViewLayoutControl();
  virtual TcxGridCustomLayoutLookAndFeel* CreateLayoutLookAndFeel();
  virtual void CreatePreviewView() {}
  // Puts the embedded layout (or a descendant's area holding it) into the
  // form's own layout, beside the trees.
  virtual void PlaceLayoutArea();
  layout::TdxLayoutItem* GridViewContainerItem() const { return FliGridViewContainer; }
  virtual TcxGridCustomLayoutContainer* GetGridViewContainerInstance() = 0;
  virtual layout::TdxCustomLayoutLookAndFeel* GetGridViewLayoutLookAndFeel() { return nullptr; }
  virtual void RepaintGridView();
  // The edited layout and the dialog's buttons take the view's look.
  virtual void RefreshLayoutLookAndFeel();
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void DoClose(ui::TCloseAction& AAction) override;

 private:
  void buildDialog();
  void dialogKeyDown(rtl::TObject* Sender, rtl::Word& AKey, ui::TShiftState AShift);

  grid::TcxCustomGridController* FController = nullptr;
  TcxGridViewLayoutCustomizationFormLayoutControl* FLayoutControl = nullptr;
  layout::TdxLayoutItem* FliGridViewContainer = nullptr;
  editors::TcxButton* FOkButton = nullptr;
  editors::TcxButton* FCancelButton = nullptr;
  ui::TCheckBox* FSaveLayout = nullptr;
  rtl::OwnedPtr<TcxGridCustomLayoutLookAndFeel> FLayoutLookAndFeel;
  std::int32_t FInfoData = 0;
};

// Shows a layout controller's dialog modally and applies or drops its work.
class TcxGridLayoutCustomizationFormHelper {
 public:
  using TDialogFactory = rtl::Method<TcxGridViewLayoutCustomizationForm*()>;
  TcxGridLayoutCustomizationFormHelper(grid::TcxCustomGridController* AController, TDialogFactory AFactory);
  ~TcxGridLayoutCustomizationFormHelper();
  grid::TcxCustomGridController* Controller() const { return FController; }
  // While customization is on: makes the dialog, tells the view, shows it
  // modally, applies on OK, then turns customization off again.
  void CustomizationChanged();
  // The controller's stored bounds, else its default size centred.
  TRect GetCustomizationFormBounds();
  // Centred on the work area; never left of it or above it, so that a
  // dialog larger than the work area keeps its caption on screen.
  void CheckCustomizationFormBounds(TRect& ABounds);
  TcxGridViewLayoutCustomizationForm* Form() const { return FForm; }

 private:
  grid::TcxCustomGridController* FController;
  TDialogFactory FFactory;
  TcxGridViewLayoutCustomizationForm* FForm = nullptr;
  TRect FLastBounds{};
  // False once the helper is gone: a modal dialog returning then touches
  // nothing of the controller.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace gridviews
