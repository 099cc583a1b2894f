/*
 * Layers the button edit in two steps: a custom pair of settings and editor, and a pair on top
 * that adds the property tables, with a repository item that holds the published settings as well.
 * The settings name their editor through GetContainerClass, and an editor names its settings
 * through GetPropertiesClass and CreateProperties. The typed accessors cast with static_cast and
 * check nothing at run time, so a class that narrows an accessor must also create the matching
 * settings.
 */
#pragma once
// The button edit: the masked editor with embedded buttons, by default one
// ellipsis button whose click runs the settings' OnButtonClick.
#include "lib/editors/cxMaskEdit.h"

namespace editors {

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  RTL_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)

 public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
  // One ellipsis button, the default one.
  void AfterConstruction() override;
  // TcxButtonEditProperties inherits this answer, so both settings classes name TcxButtonEdit as
  // their editor.
  TcxCustomEditClass GetContainerClass() override;

 protected:
  // Stands in for a virtual constructor. A derived settings class needs its own override, as
  // below, or it would get an object of this class instead of its own.
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomButtonEditProperties(AOwner);
  }
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  RTL_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)

 public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
  static void Published(rtl::PropTable<TcxButtonEditProperties>& p);
  // The const is cast away so that the property table can have a const getter for the mask.
  String EditMaskValue() const { return const_cast<TcxButtonEditProperties*>(this)->EditMask(); }
  // Unchecked cast: the collection must really be a TcxEditButtons, which AfterConstruction relies
  // on too.
  TcxEditButtons* ButtonsValue() const { return static_cast<TcxEditButtons*>(Buttons()); }
  void SetButtonsValue(TcxEditButtons* Value) { SetButtons(Value); }
  TcxEditButtonClickEvent GetOnButtonClick() const { return OnButtonClick; }
  void SetOnButtonClick(TcxEditButtonClickEvent Value) { OnButtonClick = Value; }

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxButtonEditProperties(AOwner);
  }
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  RTL_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)

 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  // Hides the base method of the same name; the qualified call reaches that one and keeps this
  // from calling itself.
  TcxCustomButtonEditProperties* ActiveProperties() {
    return static_cast<TcxCustomButtonEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  bool SupportsSpelling() override { return IsTextInputMode(); }

 protected:
  TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomButtonEditProperties>(this);
  }
  // Has to name the class CreateProperties makes, so a derived editor overrides the two together,
  // as TcxButtonEdit does.
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomButtonEditProperties::classInfo(); }
  // An editor with buttons publishes its button style values.
  lookandfeel::TcxContainerStyleValues InternalGetNotPublishedStyleValues() override;
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  RTL_CLASS(TcxButtonEdit, TcxCustomButtonEdit)

 public:
  using TcxCustomButtonEdit::TcxCustomButtonEdit;
  TcxButtonEditProperties* Properties() const {
    return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxButtonEditProperties* ActiveProperties() {
    return static_cast<TcxButtonEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxButtonEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxButtonEdit>& p);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxButtonEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxButtonEditProperties::classInfo(); }
  // The first read from a form replaces the default button by the stored ones.
  void ReadState(rtl::TReader* Reader) override;

 private:
  // Set by the first ReadState and not reset, so the default button is cleared at most once in an
  // editor's life.
  bool FAreButtonsLoaded = false;
};

// A repository's shared button edit settings.
class TcxEditRepositoryButtonItem : public TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryButtonItem>& p) {
    p.Object("Properties", &TcxEditRepositoryButtonItem::Properties, &TcxEditRepositoryButtonItem::SetProperties);
  }
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxButtonEditProperties* Properties() const {
    return static_cast<TcxButtonEditProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxButtonEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  // Makes the published settings class, which the cast in Properties() depends on.
  TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxButtonEditProperties>(this); }
};

void cxButtonEditUnitStart();
void cxButtonEditUnitStop();

}  // namespace editors
