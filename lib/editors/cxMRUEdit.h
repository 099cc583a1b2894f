#pragma once
// The most-recently-used edit: a combo box whose list is the history of
// the texts entered, the latest first, cut at a maximum count, with a
// second (ellipsis) button that raises its own click event.
#include "lib/editors/cxDropDownEdit.h"

namespace editors {

// (the properties, index of the item about to be deleted)
using TcxMRUEditDeleteLookupItemEvent = rtl::Method<void(rtl::TObject* Sender, int AIndex)>;

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  RTL_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)

 public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
  // The second button, an ellipsis, the default one; free text; the lookup
  // items in most-recently-used mode.
  void AfterConstruction() override;
  TcxCustomEditClass GetContainerClass() override;

  int MaxItemCount() const { return FMaxItemCount; }
  // 0: unlimited; negatives are 0. Applied at once.
  void SetMaxItemCount(int Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Moves a known text to the top, or puts a new one there (with the
  // new-text event when asked) and trims the list.
  virtual void InternalAddItem(const String& AText, bool ARaiseEvent);
  // While more items than the maximum: the delete event, then the last goes.
  void CheckItemCount();

  // The ellipsis button's click (sender: the editor); this hides the
  // editors' OnButtonClick of every button.
  rtl::TNotifyEvent OnButtonClick;
  TcxMRUEditDeleteLookupItemEvent OnDeleteLookupItem;

 protected:
  void DoAssign(TcxCustomEditProperties* AProperties) override;
  void DoUpdate(TcxCustomEditProperties* AProperties) override;
  void DoDeleteLookupItem(int AIndex);
  void DoOnNewLookupDisplayText(const String& AText);
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomMRUEditProperties(AOwner);
  }

 private:
  int FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  RTL_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)

 public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
  static void Published(rtl::PropTable<TcxMRUEditProperties>& p);
  rtl::TStringList* ItemsValue() const { return Items(); }
  void SetItemsValue(rtl::TStringList* Value) { SetItems(Value); }

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new TcxMRUEditProperties(AOwner); }
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
  RTL_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)

 public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxCustomMRUEditProperties* ActiveProperties() {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomMRUEditProperties* Properties() const {
    return static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::Properties());
  }
  // Adds the text to the history of the active properties.
  virtual void AddItem(const String& AText);
  void DoButtonClick(int AButtonVisibleIndex) override;
  void PropertiesChanged(TcxCustomEditProperties* AProperties) override;
  bool SupportsSpelling() override { return IsTextInputMode(); }

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxCustomMRUEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomMRUEditProperties::classInfo(); }
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void HandleSelectItem(rtl::TObject* Sender) override;
  void InternalValidateDisplayValue(const Variant& ADisplayValue) override;
};

class TcxMRUEdit : public TcxCustomMRUEdit {
  RTL_CLASS(TcxMRUEdit, TcxCustomMRUEdit)

 public:
  using TcxCustomMRUEdit::TcxCustomMRUEdit;
  TcxMRUEditProperties* Properties() const {
    return static_cast<TcxMRUEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxMRUEditProperties* ActiveProperties() {
    return static_cast<TcxMRUEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxMRUEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxMRUEdit>& p);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxMRUEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxMRUEditProperties::classInfo(); }
};

// A repository's shared most-recently-used edit settings.
class TcxEditRepositoryMRUItem : public TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryMRUItem, TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryMRUItem>& p) {
    p.Object("Properties", &TcxEditRepositoryMRUItem::Properties, &TcxEditRepositoryMRUItem::SetProperties);
  }
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxMRUEditProperties* Properties() const {
    return static_cast<TcxMRUEditProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxMRUEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxMRUEditProperties>(this); }
};

void cxMRUEditUnitStart();
void cxMRUEditUnitStop();

}  // namespace editors
