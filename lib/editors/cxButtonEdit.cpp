/*
 * Gives the button edit its default ellipsis button, its published property tables and its
 * registration. New settings start with one default button, and the first ReadState of an editor
 * clears it before the inherited read runs, so that it does not end up next to the stored ones.
 * The start function enters the settings class and its editor into the global lists and makes the
 * classes known for streaming; the stop function takes the two list entries back.
 */
#include "lib/editors/cxButtonEdit.h"

#include "lib/editors/cxEditConsts.h"
#include "platform/rtl/classes.h"

namespace editors {

void TcxCustomButtonEditProperties::AfterConstruction() {
  TcxCustomMaskEditProperties::AfterConstruction();
  // The guard pairs EndUpdate with BeginUpdate even if Add or a setter raises, so the settings are
  // not left locked.
  BeginUpdate();
  rtl::ScopeExit done([&] { EndUpdate(false); });
  TcxEditButton* button = static_cast<TcxEditButtons*>(Buttons())->Add();
  button->SetKind(TcxEditButtonKind::bkEllipsis);
  button->SetDefault(true);
}

TcxCustomEditClass TcxCustomButtonEditProperties::GetContainerClass() { return cxEditClassOf<TcxButtonEdit>(); }

void TcxButtonEditProperties::Published(rtl::PropTable<TcxButtonEditProperties>& p) {
  using P = TcxButtonEditProperties;
  cxPublishTextEditProperties(p, true);
  p.Object("Buttons", &P::ButtonsValue, &P::SetButtonsValue);
  p.Bool("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
  p.Int("ClickKey", &P::ClickKey, &P::SetClickKey).Default(int(cxEditDefaultClickKey));
  // The view style covers the hidden cursor: reading both gives the same.
  p.Bool("HideCursor", &P::HideCursor, &P::SetHideCursor).Default(false);
  p.Object("Images", &P::Images, &P::SetImages);
  p.Enum("ViewStyle", &P::ViewStyle, &P::SetViewStyle, cxTextEditViewStyleNames()).Default(TcxTextEditViewStyle::vsNormal);
  p.Bool("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
  p.Enum("MaskKind", &P::MaskKind, &P::SetMaskKind, cxMaskEditKindNames()).Default(TcxEditMaskKind::emkStandard);
  p.Str("EditMask", &P::EditMaskValue, &P::SetEditMask);
  p.Event("OnButtonClick", &P::GetOnButtonClick, &P::SetOnButtonClick);
}

lookandfeel::TcxContainerStyleValues TcxCustomButtonEdit::InternalGetNotPublishedStyleValues() {
  lookandfeel::TcxContainerStyleValues result = TcxCustomMaskEdit::InternalGetNotPublishedStyleValues();
  // The inherited set is a bit mask, so a value is removed by clearing its bit: a value of 3
  // clears the bit worth 8. The shift is done in 64 bits to match the mask.
  for (int value : {svButtonStyle, svButtonTransparency, svGradientButtons})
    result = lookandfeel::TcxContainerStyleValues::FromBits(result.Bits() & ~(std::uint64_t(1) << value));
  return result;
}

void TcxButtonEdit::ReadState(rtl::TReader* Reader) {
  // The flag limits the clearing to the first read, so a further ReadState keeps the buttons
  // already loaded.
  if (!FAreButtonsLoaded) {
    Properties()->Buttons()->Clear();
    ActiveProperties()->Buttons()->Clear();
    FAreButtonsLoaded = true;
  }
  TcxCustomButtonEdit::ReadState(Reader);
}

void TcxButtonEdit::Published(rtl::PropTable<TcxButtonEdit>& p) {
  using E = TcxButtonEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Str("Text", &E::Text, &E::SetText);
}

void cxButtonEditUnitStart() {
  GetRegisteredEditProperties()->Register(&TcxButtonEditProperties::classInfo(),
                                          core::cxGetResourceString(&scxSEditRepositoryButtonItem));
  // The key is the custom settings class, and cxButtonEditUnitStop has to pass the same one to
  // undo this entry.
  RegisterEditContainerClass(&TcxCustomButtonEditProperties::classInfo(), cxEditClassOf<TcxButtonEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryButtonItem::classInfo(), &TcxButtonEdit::classInfo(),
                        &TcxButtonEditProperties::classInfo()});
}

void cxButtonEditUnitStop() {
  // The container entry goes before the settings class, the reverse of the order at the start.
  UnregisterEditContainerClass(&TcxCustomButtonEditProperties::classInfo());
  GetRegisteredEditProperties()->Unregister(&TcxButtonEditProperties::classInfo());
}

}  // namespace editors
