#pragma once
// In-place editing: a host that paints its cells window-less puts a real
// editor over a cell only while the user edits it. The edit list keeps one
// hidden editor per properties object; the editing controller drives the
// editor in use (a host derives from it).
#include <memory>
#include <utility>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxCustomEdit.h"
#include "platform/rtl/owned.h"

namespace data {
class TcxCustomDataController;
}

namespace editors {

class TcxInplaceEditList : public rtl::TObject {
  RTL_CLASS(TcxInplaceEditList, rtl::TObject)

 public:
  explicit TcxInplaceEditList(rtl::TComponent* AEditorOwner);
  ~TcxInplaceEditList() override;

  // The editor of exactly these properties; else a disconnected editor of
  // their container class; else a new one. It receives the properties.
  TcxCustomEdit* GetEdit(TcxCustomEditProperties* AProperties);
  TcxCustomEdit* FindEdit(TcxCustomEditProperties* AProperties);
  // By properties class: a disconnected editor of the container class the
  // class names, else (GetEdit) a new one kept without properties.
  TcxCustomEdit* GetEdit(const rtl::ClassInfo* APropertiesClass);
  TcxCustomEdit* FindEdit(const rtl::ClassInfo* APropertiesClass);
  void RemoveItem(TcxCustomEditProperties* AProperties);
  void RemoveItem(int AIndex);
  // The properties are going away: their editor stays for reuse.
  void DisconnectProperties(TcxCustomEditProperties* AProperties);
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomEdit* Edits(int AIndex) const { return FItems.at(AIndex).first; }
  // Editors made by all lists so far (the bench checks reuse with it).
  static int CreatedEditCount();

 protected:
  virtual TcxCustomEdit* CreateEdit(const TcxCustomEditClass& AEditClass);
  void InitEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties);

 private:
  int FindItem(TcxCustomEditProperties* AProperties) const;
  int FindFreeItem(const TcxCustomEditClass& AEditClass) const;
  void DestroyItems();

  std::vector<std::pair<TcxCustomEdit*, TcxCustomEditProperties*>> FItems;
  rtl::TComponent* FEditorOwner;
};

// A properties object is being freed: every in-place edit list forgets it.
void InplaceEditListsPropertiesDestroying(TcxCustomEditProperties* AProperties);

// The interface through which a host forwards input-method composition.
class IcxInplaceEditIMEHelper {
 public:
  virtual void IMEComposition(ui::TMessage& AMessage) = 0;
  virtual void IMEStartComposition() = 0;

 protected:
  ~IcxInplaceEditIMEHelper() = default;
};

class TcxCustomEditingController : public rtl::TObject {
  RTL_CLASS(TcxCustomEditingController, rtl::TObject)

 public:
  explicit TcxCustomEditingController(rtl::TComponent* AEditorOwner);
  ~TcxCustomEditingController() override;

  virtual bool CanHideEdit() { return !FEditHiding && GetIsEditing(); }
  virtual bool CanInitEditing() = 0;
  virtual bool CanRemoveEditFocus();
  virtual bool CanUpdateEditValue();
  virtual void ClearEditingItem() = 0;
  virtual void DoEditChanged() {}
  virtual void DoHideEdit(bool Accept) = 0;
  virtual void DoUpdateEdit() = 0;
  virtual bool GetCancelEditingOnExit() = 0;
  virtual ui::TWinControl* GetEditParent() = 0;
  virtual TRect GetFocusRectBounds() { return TRect{}; }
  virtual TRect GetFocusedCellBounds() = 0;
  virtual bool GetHideEditOnExit() { return true; }
  virtual bool GetIsEditing() = 0;
  virtual void HideInplaceEditor();
  virtual void InitEdit();
  virtual bool IsNeedInvokeEditChangedEventsBeforePost() { return false; }
  virtual void MultilineEditTextChanged() {}
  virtual void StartEditAutoHeight(bool AHeightChanged) {}
  virtual void StartEditingByTimer() = 0;
  virtual void UninitEdit() { UnassignEditEvents(); }
  virtual void UpdateInplaceParamsPosition() = 0;
  virtual data::TcxCustomDataController* GetDataController() { return nullptr; }
  virtual Variant GetValue() = 0;
  virtual void SetValue(const Variant& AValue) = 0;
  virtual void AssignOverridableEditEvents();
  virtual void AssignStaticEditEvents();
  virtual void UnassignEditEvents();
  virtual void EditAfterKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) {}
  virtual void EditChanged(rtl::TObject* Sender);
  virtual void EditDblClick(rtl::TObject* Sender) {}
  virtual void EditEditing(rtl::TObject* Sender, bool& CanEdit);
  virtual void EditExit(rtl::TObject* Sender);
  virtual void EditFocusChanged(rtl::TObject* Sender) {}
  virtual void EditKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) {}
  virtual void EditKeyPress(rtl::TObject* Sender, rtl::Char& Key) {}
  virtual void EditKeyUp(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) {}
  virtual void EditPostEditValue(rtl::TObject* Sender) { UpdateValue(); }
  virtual void EditValueChanged(rtl::TObject* Sender);
  virtual bool IMEComposition(ui::TMessage& AMessage);
  virtual bool IMEStartComposition();
  virtual void HideEdit(bool Accept);
  virtual void RemoveEdit(TcxCustomEditProperties* AProperties);
  virtual void ShowEdit() = 0;

  void CancelEditUpdatePost() { FEditUpdateNeeded = false; }
  // Places the edit when an update was posted.
  void CheckEditUpdatePost();
  void CloseEdit();
  void PostEditUpdate() { FEditUpdateNeeded = true; }
  void UpdateEdit();
  void UpdateEditValue();
  void UpdateValue();
  void StartEditShowingTimer();
  void StopEditShowingTimer();
  TcxEditChangeEventsCatcher* GetChangeEventsCatcher() { return FEdit ? FEdit->ChangeEventsCatcher() : nullptr; }
  void InvokeEditChangedEvents();
  void SetImmediatePostEventHandler(bool AOn);
  void ImmediateEventHandler(rtl::TObject* Sender) { InvokeEditChangedEvents(); }

  TcxCustomEdit* Edit() const { return FEdit; }
  TcxInplaceEditList* EditList() const { return FEditList.get(); }
  bool EditHiding() const { return FEditHiding; }
  core::TcxTimer* EditShowingTimer() const { return FEditShowingTimer.get(); }
  bool EditPreparing() const { return FEditPreparing; }
  void SetEditPreparing(bool Value) { FEditPreparing = Value; }
  bool EditUpdateNeeded() const { return FEditUpdateNeeded; }
  bool HideEditOnExit() { return GetHideEditOnExit(); }
  bool InitiatingEditing() const { return FInitiatingEditing; }
  bool IsEditPlaced() const { return FIsEditPlaced; }
  bool IsErrorOnEditExit() const { return FIsErrorOnEditExit; }
  TRect FocusRectBounds() { return GetFocusRectBounds(); }
  const TRect& EditPlaceBounds() const { return FEditPlaceBounds; }

 protected:
  void SetEdit(TcxCustomEdit* Value) { FEdit = Value; }
  void SetEditPlaceBounds(const TRect& R) { FEditPlaceBounds = R; }

 private:
  // The steps of InitEdit, run while the editor's refreshes are held.
  void DoInitEdit();
  void EditShowingTimerHandler(rtl::TObject* Sender);

  rtl::OwnedPtr<TcxInplaceEditList> FEditList;
  rtl::OwnedPtr<core::TcxTimer> FEditShowingTimer;
  bool FEditUpdateNeeded = false;
  bool FInitiatingEditing = false;
  rtl::TNotifyEvent FPrevEditOnChange;
  rtl::TNotifyEvent FPrevEditOnEditValueChanged;
  TcxCustomEdit* FEdit = nullptr;
  bool FEditHiding = false;
  TRect FEditPlaceBounds{};
  bool FEditPreparing = false;
  bool FIsEditPlaced = false;
  bool FIsErrorOnEditExit = false;
};

}  // namespace editors
