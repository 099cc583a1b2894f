#include "lib/layout/dxLayoutAdapters.h"

#include "lib/editors/cxCustomEdit.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "platform/ui/combobox.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/win.h"

namespace layout {

namespace {

using editors::TcxEditBorderStyle;
using editors::TcxEditButtonStyle;
using editors::TcxEditPopupBorderStyle;

// Indexed by TdxLayoutBorderStyle: lbsNone, lbsSingle, lbsFlat, lbsStandard.
constexpr TcxEditBorderStyle kAdaptersBorderStyles[] = {TcxEditBorderStyle::ebsNone, TcxEditBorderStyle::ebsSingle,
                                                        TcxEditBorderStyle::ebsFlat, TcxEditBorderStyle::ebs3D};
constexpr TcxEditButtonStyle kAdaptersButtonStyles[] = {TcxEditButtonStyle::btsHotFlat, TcxEditButtonStyle::btsHotFlat,
                                                        TcxEditButtonStyle::btsFlat, TcxEditButtonStyle::bts3D};
constexpr TcxEditPopupBorderStyle kAdaptersPopupBorderStyles[] = {
    TcxEditPopupBorderStyle::epbsSingle, TcxEditPopupBorderStyle::epbsSingle, TcxEditPopupBorderStyle::epbsFlat,
    TcxEditPopupBorderStyle::epbsFrame3D};

bool adaptersIsDefaultKind(unsigned AType) {
  return AType == win::BS_DEFPUSHBUTTON || AType == win::BS_DEFSPLITBUTTON || AType == win::BS_DEFCOMMANDLINK;
}

// A published Boolean property of that name whose value is true.
bool adaptersBoolPropIsTrue(rtl::TObject* AObject, rtl::StringView AName) {
  const rtl::PropInfo* info = AObject ? rtl::GetPropInfo(AObject, AName) : nullptr;
  return info && rtl::GetOrdProp(AObject, info) != 0;
}

}  // namespace

// ---- combo box --------------------------------------------------------------------------

bool TdxLayoutComboAdapter::AllowCheckSize() {
  auto* combo = dynamic_cast<ui::TCustomCombo*>(Control());
  return !combo || !combo->DroppingDown();
}

// ---- push button ------------------------------------------------------------------------

void TdxButtonControlAdapter::BeginCustomization() {
  TdxCustomLayoutControlAdapter::BeginCustomization();
  FChanged = false;
  if (!core::IsWinVistaOrLater) return;
  auto* button = dynamic_cast<ui::TWinControl*>(Control());
  if (!button || !button->HandleAllocated()) return;
  FPrevType = unsigned(win::GetWindowLongW(button->Handle(), win::GWL_STYLE)) & win::BS_TYPEMASK;
  if (adaptersIsDefaultKind(FPrevType)) {
    win::SendMessageW(button->Handle(), win::BM_SETSTYLE, win::WPARAM(FPrevType - 1), 1);
    FChanged = true;
  }
}

void TdxButtonControlAdapter::EndCustomization() {
  TdxCustomLayoutControlAdapter::EndCustomization();
  if (!FChanged) return;
  FChanged = false;
  auto* button = dynamic_cast<ui::TWinControl*>(Control());
  if (!button || !button->HandleAllocated()) return;
  win::SendMessageW(button->Handle(), win::BM_SETSTYLE, win::WPARAM(FPrevType), 1);
  // The form's buttons settle again which one shows the default frame.
  if (ui::TCustomForm* form = ui::GetParentForm(button))
    form->Perform(ui::CM_FOCUSCHANGED, 0, reinterpret_cast<win::LPARAM>(form->ActiveControl()));
}

// ---- editors ----------------------------------------------------------------------------

namespace {
editors::TcxCustomEdit* adaptersEdit(TdxCustomLayoutControlAdapter* AAdapter) {
  return dynamic_cast<editors::TcxCustomEdit*>(AAdapter->Control());
}
}  // namespace

void TdxLayoutcxEditAdapter::Init() {
  TdxCustomLayoutControlAdapter::Init();
  if (editors::TcxCustomEdit* edit = adaptersEdit(this)) edit->Style()->SetHotTrack(false);
}

void TdxLayoutcxEditAdapter::InternalSetInitialSettings() {
  TdxCustomLayoutControlAdapter::InternalSetInitialSettings();
  editors::TcxCustomEdit* edit = adaptersEdit(this);
  TdxCustomLayoutLookAndFeel* lookAndFeel = Item()->GetLayoutLookAndFeel();
  if (!edit || !lookAndFeel) return;
  editors::TcxCustomEditStyle* style = edit->Style();
  if (lookAndFeel->DoesCxLookAndFeelHavePriority()) {
    using V = lookandfeel::TcxContainerStyleValue;
    style->SetAssignedValues(style->AssignedValues() - V::csvBorderColor - V::csvBorderStyle);
    style->RemoveEditAssignedValues((1u << editors::svButtonStyle) | (1u << editors::svPopupBorderStyle));
    return;
  }
  TdxLayoutLookAndFeelItemOptions* options = lookAndFeel->ItemOptions();
  const int i = static_cast<int>(options->ControlBorderStyle());
  if (i < 0 || i > 3) return;
  if (style->GetDefaultBorderStyle() != lookandfeel::TcxContainerBorderStyle::cbsNone) {
    style->SetBorderColor(options->GetControlBorderColor());
    style->SetBorderStyle(kAdaptersBorderStyles[i]);
  }
  style->SetButtonStyle(kAdaptersButtonStyles[i]);
  style->SetPopupBorderStyle(kAdaptersPopupBorderStyles[i]);
}

bool TdxLayoutcxEditAdapter::AllowCheckAutoSize() {
  editors::TcxCustomEdit* edit = adaptersEdit(this);
  if (!edit || !rtl::GetPropInfo(edit, u"AutoSize")) return false;
  // Wrapping text grows downwards as the width shrinks: such an editor never
  // sizes itself.
  editors::TcxCustomEditProperties* properties = edit->ActiveProperties();
  return !adaptersBoolPropIsTrue(properties, u"WordWrap") && !adaptersBoolPropIsTrue(properties, u"MultiLine");
}

TSize TdxLayoutcxEditAdapter::GetControlAutoSize() {
  TSize size = TdxCustomLayoutControlAdapter::GetControlAutoSize();
  if (editors::TcxCustomEdit* edit = adaptersEdit(this)) edit->CanResizeTo(size.cx, size.cy);
  return size;
}

void TdxLayoutcxEditAdapter::SetControlAutoWidth(bool AValue) {
  if (editors::TcxCustomEdit* edit = adaptersEdit(this)) edit->SetAutoWidth(AValue);
}

void TdxLayoutcxEditAdapter::SetControlAutoHeight(bool AValue) {
  if (editors::TcxCustomEdit* edit = adaptersEdit(this)) edit->SetAutoHeight(AValue);
}

// ---- modules ----------------------------------------------------------------------------

void dxLayoutAdaptersUnitStart() {
  rtl::RegisterClasses({&TdxLayoutComboAdapter::classInfo()});
  dxLayoutRegisterControlAdapter(&ui::TCustomCombo::classInfo(), &dxLayoutMakeAdapter<TdxLayoutComboAdapter>);
  dxLayoutRegisterControlAdapter(&ui::TCustomPanel::classInfo(), &dxLayoutMakeAdapter<TdxLayoutPanelAdapter>);
  dxLayoutRegisterControlAdapter(&ui::TCustomButton::classInfo(), &dxLayoutMakeAdapter<TdxButtonControlAdapter>);
}

void dxLayoutAdaptersUnitStop() {
  dxLayoutUnregisterControlAdapter(&ui::TCustomButton::classInfo(), &dxLayoutMakeAdapter<TdxButtonControlAdapter>);
  dxLayoutUnregisterControlAdapter(&ui::TCustomPanel::classInfo(), &dxLayoutMakeAdapter<TdxLayoutPanelAdapter>);
  dxLayoutUnregisterControlAdapter(&ui::TCustomCombo::classInfo(), &dxLayoutMakeAdapter<TdxLayoutComboAdapter>);
  rtl::UnRegisterClasses({&TdxLayoutComboAdapter::classInfo()});
}

void dxLayoutcxEditAdaptersUnitStart() {
  rtl::RegisterClasses({&TdxLayoutcxEditAdapter::classInfo()});
  dxLayoutRegisterControlAdapter(&editors::TcxCustomEdit::classInfo(), &dxLayoutMakeAdapter<TdxLayoutcxEditAdapter>);
}

void dxLayoutcxEditAdaptersUnitStop() {
  dxLayoutUnregisterControlAdapter(&editors::TcxCustomEdit::classInfo(), &dxLayoutMakeAdapter<TdxLayoutcxEditAdapter>);
  rtl::UnRegisterClasses({&TdxLayoutcxEditAdapter::classInfo()});
}

}  // namespace layout
