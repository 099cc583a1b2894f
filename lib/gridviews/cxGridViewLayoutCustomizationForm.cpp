#include "lib/gridviews/cxGridViewLayoutCustomizationForm.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxButtons.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutUndo.h"
#include "platform/win/system.h"

namespace gridviews {

namespace {

// The dialog's own measures (the layout control fills the rest).
constexpr int kLayoutFormClientWidth = 747;
constexpr int kLayoutFormClientHeight = 524;
constexpr int kLayoutFormMargin = 8;
constexpr int kLayoutFormButtonWidth = 75;
constexpr int kLayoutFormButtonHeight = 25;
constexpr int kLayoutFormSaveLayoutWidth = 121;

String layoutFormText(const core::TcxResourceString& AString) { return core::cxGetResourceString(&AString); }

}  // namespace

// ---- embedded container and control --------------------------------------------------------------

void TcxGridViewLayoutCustomizationFormContainer::Modified() {
  layout::TdxLayoutControlContainer::Modified();
  FModified = true;
}

layout::TdxCustomLayoutItem* TcxGridViewLayoutCustomizationFormContainer::CloneItem(
    layout::TdxCustomLayoutItem* ASource, layout::TdxCustomLayoutGroup* AParent) {
  if (!dynamic_cast<TcxGridCustomLayoutItem*>(ASource))
    return layout::TdxLayoutControlContainer::CloneItem(ASource, AParent);
  layout::TdxCustomLayoutItem* item = CreateItem(GetCloneItemClass(), AParent);
  item->Assign(ASource);
  return item;
}

layout::TdxLayoutControlCustomCustomizeForm* TcxGridViewLayoutCustomizationFormContainer::GetCustomizeForm() const {
  for (ui::TWinControl* parent = GetItemsParent(); parent; parent = parent->Parent())
    if (auto* form = dynamic_cast<layout::TdxLayoutControlCustomCustomizeForm*>(parent)) return form;
  return nullptr;
}

TcxGridViewLayoutCustomizationFormLayoutControl::TcxGridViewLayoutCustomizationFormLayoutControl(
    rtl::TComponent* AOwner)
    : layout::TdxLayoutControl(AOwner) {}

std::unique_ptr<layout::TdxLayoutControlContainer> TcxGridViewLayoutCustomizationFormLayoutControl::CreateContainer() {
  return std::make_unique<TcxGridViewLayoutCustomizationFormContainer>(this);
}

// ---- the edited layout's look: its root as a captioned frame -------------------------------------

bool TcxGridViewLayoutCustomizationFormGroupViewInfo::IsRootGroup() const { return Item() && Item()->IsRoot(); }

bool TcxGridViewLayoutCustomizationFormGroupViewInfo::HasCaption() const {
  return layout::TdxLayoutGroupCxLookAndFeelViewInfo::HasCaption() || IsRootGroup();
}

int TcxGridViewLayoutCustomizationFormGroupViewInfo::CalculateOffset(layout::TdxLayoutSide ASide) const {
  int result = layout::TdxLayoutGroupCxLookAndFeelViewInfo::CalculateOffset(ASide);
  layout::TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  if (IsRootGroup() && lookAndFeel)
    result += lookAndFeel->DLUToPixels(lookAndFeel->GetGroupCaptionFont(Item()->Container()), 7);
  return result;
}

TRect TcxGridViewLayoutCustomizationFormGroupViewInfo::CalculatePadding() {
  TRect result = layout::TdxLayoutGroupCxLookAndFeelViewInfo::CalculatePadding();
  if (IsRootGroup() && CaptionViewInfo()) result.top += CaptionViewInfo()->CalculateHeight();
  return result;
}

void TcxGridViewLayoutCustomizationFormGroupViewInfo::Calculate(const TRect& R) {
  layout::TdxLayoutGroupCxLookAndFeelViewInfo::Calculate(R);
  // The root has no border of its own, so its caption band is placed here:
  // on its caption side, as a bordered group's would be.
  if (!IsRootGroup() || HasBorder() || !CaptionViewInfo()) return;
  CalculateCaptionViewInfoBounds();
  CaptionViewInfo()->Calculate(CaptionAreaBounds());
}

int TcxGridViewLayoutCustomizationFormGroupViewInfo::GetSelectionBoundsOffset() const {
  const int result = layout::TdxLayoutGroupCxLookAndFeelViewInfo::GetSelectionBoundsOffset();
  return IsRootGroup() ? -result : result;
}

layout::TdxCustomLayoutItemPainter* TcxGridViewLayoutCustomizationFormGroupViewInfo::NewPainter() {
  return new TcxGridViewLayoutCustomizationFormGroupPainter(this);
}

bool TcxGridViewLayoutCustomizationFormGroupPainter::isRoot() const {
  layout::TdxCustomLayoutItem* item = GetViewInfo()->Item();
  return item && item->IsRoot();
}

bool TcxGridViewLayoutCustomizationFormGroupPainter::CanDrawBorders() const {
  return layout::TdxLayoutGroupCxLookAndFeelPainter::CanDrawBorders() || isRoot();
}

bool TcxGridViewLayoutCustomizationFormGroupPainter::CanDrawCaption() const {
  return layout::TdxLayoutGroupCxLookAndFeelPainter::CanDrawCaption() || isRoot();
}

layout::TdxCustomLayoutItemViewInfo* TcxGridViewLayoutCustomizationFormLayoutLookAndFeel::NewGroupViewInfo(
    layout::TdxLayoutContainerViewInfo* AContainerViewInfo, layout::TdxCustomLayoutItem* AItem,
    layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TcxGridViewLayoutCustomizationFormGroupViewInfo(AContainerViewInfo, AItem, AParentViewInfo);
}

// ---- the dialog ----------------------------------------------------------------------------------

TcxGridViewLayoutCustomizationForm::TcxGridViewLayoutCustomizationForm(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetClientWidth(kLayoutFormClientWidth);
  SetClientHeight(kLayoutFormClientHeight);
  SetKeyPreview(true);
  SetOnCloseQuery(ui::TCloseQueryEvent::bind<&TcxGridViewLayoutCustomizationForm::FormCloseQuery>(this));
  // The smallest width keeps half of the designed one.
  Constraints()->SetMinWidth(Width() / 2);
}

TcxGridViewLayoutCustomizationForm::~TcxGridViewLayoutCustomizationForm() {
  // The embedded layout goes before the form's other parts.
  if (FLayoutControl) {
    TcxGridViewLayoutCustomizationFormLayoutControl* control = FLayoutControl;
    FLayoutControl = nullptr;
    control->Free();
  }
}

void TcxGridViewLayoutCustomizationForm::Initialize(grid::TcxCustomGridController* AController) {
  FController = AController;
  SetCaption(layoutFormText(grid::scxGridCustomizationFormCaption));
  if (grid::TcxCustomGrid* control = GridView() ? GridView()->Control() : nullptr) Font()->Assign(control->Font());
  CreateControls();
  DoInitializeControl();
}

void TcxGridViewLayoutCustomizationForm::CreateControls() {
  FOkButton = rtl::Create<editors::TcxButton>(this);
  FOkButton->SetParent(this);
  FOkButton->SetCaption(layoutFormText(grid::scxGridLayoutViewCustomizeFormOk));
  FOkButton->SetModalResult(ui::mrOk);
  FCancelButton = rtl::Create<editors::TcxButton>(this);
  FCancelButton->SetParent(this);
  FCancelButton->SetCaption(layoutFormText(grid::scxGridLayoutViewCustomizeFormCancel));
  FCancelButton->SetModalResult(ui::mrCancel);
  FCancelButton->SetCancel(true);
  FSaveLayout = rtl::Create<ui::TCheckBox>(this);
  FSaveLayout->SetParent(this);
  FSaveLayout->SetCaption(u"Save layout");
  FSaveLayout->SetChecked(true);
  InitializeGridViewLayout();
  placeControls();
}

void TcxGridViewLayoutCustomizationForm::InitializeGridViewLayout() {
  FLayoutControl = CreateGridViewLayoutControl();
  FLayoutControl->SetName(u"LayoutControl");
  FLayoutControl->SetParent(this);
  if (TcxGridCustomLayoutContainer* edited = GetGridViewContainerInstance()) {
    layout::TdxLayoutControlContainer* container = FLayoutControl->Container();
    container->SetMenuItems(edited->DoGetCustomizationMenuItems());
    container->SetCustomizeFormTabbedView(true);
  }
  RefreshLayoutLookAndFeel();
  CreatePreviewView();
  Load();
  FLayoutControl->Container()->UndoRedoManager()->Clear();
  EditedContainer()->SetModified(false);
  FLayoutControl->SetCustomization(true);
}

void TcxGridViewLayoutCustomizationForm::DoInitializeControl() {
  CheckControlVisible();
  if (layout::TdxLayoutGroup* root = FLayoutControl ? FLayoutControl->Items() : nullptr)
    root->SetCaption(layoutFormText(grid::scxGridLayoutViewCustomizeFormTemplateCard));
}

bool TcxGridViewLayoutCustomizationForm::CheckControlOKVisible() {
  grid::TcxCustomGridView* view = GridView();
  return view && static_cast<grid::IcxGridViewLayoutEditorSupport*>(view)->IsLayoutChangeable();
}

void TcxGridViewLayoutCustomizationForm::CheckControlVisible() {
  const bool okVisible = CheckControlOKVisible();
  FOkButton->SetVisible(okVisible);
  grid::TcxCustomGridView* view = GridView();
  FSaveLayout->SetVisible(view && view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) && okVisible);
  if (okVisible) {
    FOkButton->SetDefault(true);
    FCancelButton->SetDefault(false);
  } else {
    FCancelButton->SetCaption(u"Close");
    FCancelButton->SetHint(u"Close");
    FCancelButton->SetDefault(true);
  }
  FCancelButton->SetHint(core::RemoveAccelChars(FCancelButton->Caption(), false));
  FOkButton->SetHint(core::RemoveAccelChars(FOkButton->Caption(), false));
}

ui::TCustomButton* TcxGridViewLayoutCustomizationForm::DefaultButton() const {
  if (FOkButton && FOkButton->Visible() && FOkButton->Default()) return FOkButton;
  if (FCancelButton && FCancelButton->Default()) return FCancelButton;
  return nullptr;
}

bool TcxGridViewLayoutCustomizationForm::IsLayoutChangeable() {
  grid::TcxCustomGridView* view = GridView();
  if (!view || !static_cast<grid::IcxGridViewLayoutEditorSupport*>(view)->IsLayoutChangeable()) return false;
  return !view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) || FSaveLayout->Checked();
}

void TcxGridViewLayoutCustomizationForm::ApplyChanges() {
  TcxGridViewLayoutCustomizationFormContainer* edited = EditedContainer();
  grid::TcxCustomGridView* view = GridView();
  if (!edited || !edited->IsModified() || !view) return;
  view->BeginUpdate();
  struct Close {
    grid::TcxCustomGridView* view;
    ~Close() { view->EndUpdate(); }
  } close{view};
  Save();
  edited->UndoRedoManager()->Clear();
  edited->SetModified(false);
  RepaintGridView();
}

void TcxGridViewLayoutCustomizationForm::RefreshLayoutLookAndFeel() {
  grid::TcxCustomGridView* view = GridView();
  if (!view || !FLayoutControl) return;
  if (!FLayoutLookAndFeel) FLayoutLookAndFeel.reset(CreateLayoutLookAndFeel());
  if (layout::TdxCustomLayoutLookAndFeel* source = GetGridViewLayoutLookAndFeel()) FLayoutLookAndFeel->Assign(source);
  if (lookandfeel::TcxLookAndFeel* viewLookAndFeel = view->LookAndFeel()) {
    FLayoutLookAndFeel->LookAndFeel()->SetMasterLookAndFeel(viewLookAndFeel);
    FOkButton->LookAndFeel()->SetMasterLookAndFeel(viewLookAndFeel);
    FCancelButton->LookAndFeel()->SetMasterLookAndFeel(viewLookAndFeel);
  }
  FLayoutControl->SetLayoutLookAndFeel(FLayoutLookAndFeel.get());
}

void TcxGridViewLayoutCustomizationForm::RepaintGridView() {
  if (grid::TcxCustomGridView* view = GridView()) view->LayoutChanged();
}

void TcxGridViewLayoutCustomizationForm::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  if (ModalResult() != ui::mrCancel) return;
  TcxGridViewLayoutCustomizationFormContainer* edited = EditedContainer();
  if (!edited || !edited->UndoRedoManager()->CanUndo()) return;
  const String text = layoutFormText(grid::scxGridLayoutViewCustomizeWarningDialogMessage);
  const String caption = layoutFormText(grid::scxGridLayoutViewCustomizeWarningDialogCaption);
  switch (win::MessageBoxW(Handle(), text.c_str(), caption.c_str(),
                           win::MB_YESNOCANCEL | win::MB_ICONWARNING)) {
    case win::IDYES:
      SetModalResult(ui::mrOk);
      break;
    case win::IDNO:
      break;
    default:
      CanClose = false;
      SetModalResult(ui::mrNone);
      break;
  }
}

void TcxGridViewLayoutCustomizationForm::Resize() {
  ui::TForm::Resize();
  placeControls();
}

void TcxGridViewLayoutCustomizationForm::placeControls() {
  if (!FOkButton || !FCancelButton || !FSaveLayout) return;
  const TRect client = ClientRect();
  const int buttonsTop = client.bottom - kLayoutFormMargin - kLayoutFormButtonHeight;
  FCancelButton->SetBounds(client.right - kLayoutFormMargin - kLayoutFormButtonWidth, buttonsTop,
                           kLayoutFormButtonWidth, kLayoutFormButtonHeight);
  FOkButton->SetBounds(client.right - 2 * (kLayoutFormMargin + kLayoutFormButtonWidth), buttonsTop,
                       kLayoutFormButtonWidth, kLayoutFormButtonHeight);
  FSaveLayout->SetBounds(kLayoutFormMargin, buttonsTop + 2, kLayoutFormSaveLayoutWidth, 21);
  PlaceLayoutArea(TRect{kLayoutFormMargin, kLayoutFormMargin, client.right - kLayoutFormMargin,
                        kLayoutFormMargin + std::max(0, buttonsTop - 2 * kLayoutFormMargin)});
}

void TcxGridViewLayoutCustomizationForm::PlaceLayoutArea(const TRect& ABounds) {
  if (FLayoutControl)
    FLayoutControl->SetBounds(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top);
}

TcxGridViewLayoutCustomizationFormLayoutControl* TcxGridViewLayoutCustomizationForm::CreateGridViewLayoutControl() {
  return rtl::Create<TcxGridViewLayoutCustomizationFormLayoutControl>(this);
}

TcxGridCustomLayoutLookAndFeel* TcxGridViewLayoutCustomizationForm::CreateLayoutLookAndFeel() {
  return rtl::Create<TcxGridViewLayoutCustomizationFormLayoutLookAndFeel>(GridView());
}

// ---- helper --------------------------------------------------------------------------------------

TcxGridLayoutCustomizationFormHelper::TcxGridLayoutCustomizationFormHelper(grid::TcxCustomGridController* AController,
                                                                           TDialogFactory AFactory)
    : FController(AController), FFactory(AFactory) {}

TcxGridLayoutCustomizationFormHelper::~TcxGridLayoutCustomizationFormHelper() {
  *FAlive = false;
  // The controller goes with its view while the dialog is shown: the dialog
  // closes without applying anything.
  if (FForm) {
    FForm->ControllerDestroying();
    FForm->SetModalResult(ui::mrCancel);
  }
}

void TcxGridLayoutCustomizationFormHelper::CheckCustomizationFormBounds(TRect& ABounds) {
  const TRect area = core::GetMonitorWorkArea(nullptr);
  const int width = ABounds.right - ABounds.left;
  const int height = ABounds.bottom - ABounds.top;
  const int left = std::max(area.left, area.left + (area.right - area.left - width) / 2);
  const int top = std::max(area.top, area.top + (area.bottom - area.top - height) / 2);
  ABounds = TRect{left, top, left + width, top + height};
}

TRect TcxGridLayoutCustomizationFormHelper::GetCustomizationFormBounds() {
  if (FLastBounds.right > FLastBounds.left && FLastBounds.bottom > FLastBounds.top) return FLastBounds;
  TRect r{0, 0, FController->GetCustomizationFormDefaultWidth(), FController->GetCustomizationFormDefaultHeight()};
  CheckCustomizationFormBounds(r);
  return r;
}

void TcxGridLayoutCustomizationFormHelper::CustomizationChanged() {
  if (!FController->Customization()) {
    FController->GridView()->DoCustomization();
    return;
  }
  std::unique_ptr<TcxGridViewLayoutCustomizationForm> form(FFactory ? FFactory() : nullptr);
  if (!form) {
    FController->SetCustomization(false);
    return;
  }
  FForm = form.get();
  const std::shared_ptr<bool> alive = FAlive;
  struct Close {
    TcxGridLayoutCustomizationFormHelper* self;
    const std::shared_ptr<bool>& alive;
    ~Close() {
      if (!*alive) return;
      self->FForm = nullptr;
      self->FController->SetCustomization(false);
    }
  } close{this, alive};
  form->Initialize(FController);
  const TRect bounds = GetCustomizationFormBounds();
  form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  FController->GridView()->DoCustomization();
  const auto result = form->ShowModal();
  if (!*alive) return;
  if (result == ui::mrOk)
    form->ApplyChanges();
  else
    form->CancelChanges();
  FLastBounds = form->BoundsRect();
  FController->SetCustomizationFormBounds(FLastBounds);
}

}  // namespace gridviews
