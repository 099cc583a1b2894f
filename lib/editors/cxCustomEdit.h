#pragma once
// The editor control every editor kind derives from (value flow,
// validation, posting, activation, keys, mouse, focus, size and painting
// hooks), the repository of shared properties objects and the registry of
// editor kinds.
#include "lib/editors/cxEditError.h"
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/except.h"
#include "platform/ui/forms.h"
#include "platform/rtl/owned.h"
#include "platform/rtl/scoped.h"

namespace editors {

// ---- private messages of the editors -----------------------------------------------------
// A data-aware editor hides its edit (validates and posts).
inline constexpr win::UINT DXM_UPDATEEDITVALUE = 0x8082;
// A character for the focused control of an editor's popup.
inline constexpr win::UINT CM_POPUPCONTROLKEY = 0x8096;
// An editor opened its popup by a paste.
inline constexpr win::UINT CM_DROPDOWNBYPASTE = 0x8097;
// A push button's drop-down menu opens and closes.
inline constexpr win::UINT DXM_DROPDOWNPOPUPMENU = 0x8098;
inline constexpr win::UINT DXM_CLOSEUPPOPUPMENU = 0x8099;
// A spell checker's replacement and its redraw of an inner text edit.
inline constexpr win::UINT DXM_SPELLCHECKERREPLACE = win::WM_APP + 300;
inline constexpr win::UINT DXM_SPELLCHECKERREDRAW = win::WM_APP + 301;

RTL_DECLARE_EXCEPTION(EcxEditValidationError, EcxEditError);

// Equal edit values: both numeric, both strings or of one variant type, and
// exactly equal (so 1 equals 1.0, and "1" differs from 1).
bool cxEditVarEquals(const Variant& V1, const Variant& V2);

// Sends a key message (the key as WPARAM, no LPARAM).
win::LRESULT SendKeyEvent(ui::TWinControl* AReceiver, win::UINT AMessage, rtl::Word AKey, ui::TShiftState AShift);
win::LRESULT SendKeyDown(ui::TWinControl* AReceiver, rtl::Word AKey, ui::TShiftState AShift);
win::LRESULT SendKeyPress(ui::TWinControl* AReceiver, rtl::Char AKey);
// Sends a mouse message with the point packed in LPARAM; read back, the
// point keeps its sign.
win::LRESULT SendMouseEvent(ui::TWinControl* AReceiver, win::UINT AMessage, ui::TShiftState AShift,
                            const TPoint& APoint);

class TcxCustomEdit;
class TcxEditRepository;
// Makes the native control a kind edits its text in (owned by the editor).
using TcxInnerEditClass = ui::TWinControl* (*)(TcxCustomEdit* AOwner);
class TcxEditRepositoryItem;

// ---- repository -------------------------------------------------------------------------
class IcxEditRepositoryItemListener {
 public:
  virtual void ItemRemoved(TcxEditRepositoryItem* Sender) = 0;
  virtual void PropertiesChanged(TcxEditRepositoryItem* Sender) = 0;

 protected:
  ~IcxEditRepositoryItemListener() = default;
};

// One named, shared properties object; its users follow its changes.
class TcxEditRepositoryItem : public rtl::TComponent {
  RTL_CLASS(TcxEditRepositoryItem, rtl::TComponent)

 public:
  explicit TcxEditRepositoryItem(rtl::TComponent* AOwner);
  ~TcxEditRepositoryItem() override;
  // Makes the properties of the class a descendant names.
  void AfterConstruction() override;

  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  TcxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TcxEditRepository* Value);
  virtual void AddListener(IcxEditRepositoryItemListener* AListener);
  virtual void RemoveListener(IcxEditRepositoryItemListener* AListener);
  int ListenerCount() const { return static_cast<int>(FListenerList.size()); }
  // The properties are of that class or of a descendant.
  bool ArePropertiesCompatible(const rtl::ClassInfo* APropertiesClass) const;
  // The repository's name and the part of the class name after
  // "TcxEditRepository"; no repository: no prefix.
  virtual String GetBaseName() const;
  rtl::TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FRepository != nullptr; }
  void SetParentComponent(rtl::TComponent* AParent) override;
  // The name that form streams list the properties' events under; the
  // library never calls it.
  rtl::TNotifyEvent PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(rtl::TNotifyEvent Value) { FPropertiesEvents = Value; }
  static void Published(rtl::PropTable<TcxEditRepositoryItem>& p);

 protected:
  virtual void PropertiesChanged(rtl::TObject* Sender);
  // The properties object an item of this class makes.
  virtual TcxCustomEditProperties* CreateEditProperties() { return rtl::Create<TcxCustomEditProperties>(this); }
  void ReadState(rtl::TReader* Reader) override;

 private:
  std::vector<IcxEditRepositoryItemListener*> FListenerList;
  rtl::OwnedPtr<TcxCustomEditProperties> FProperties;
  TcxEditRepository* FRepository = nullptr;
  rtl::TNotifyEvent FPropertiesEvents;
};

using TcxEditRepositoryItemClass = TcxEditRepositoryItem* (*)(rtl::TComponent* AOwner);
template <class T>
TcxEditRepositoryItem* cxCreateRepositoryItem(rtl::TComponent* AOwner) {
  return rtl::Create<T>(AOwner);
}

// The items of a form; the form streams them as the repository's children.
class TcxEditRepository : public core::TcxCustomComponent {
  RTL_CLASS(TcxEditRepository, core::TcxCustomComponent)

 public:
  explicit TcxEditRepository(rtl::TComponent* AOwner);
  ~TcxEditRepository() override;

  virtual TcxEditRepositoryItem* CreateItem(TcxEditRepositoryItemClass ARepositoryItemClass);
  virtual TcxEditRepositoryItem* CreateItemEx(TcxEditRepositoryItemClass ARepositoryItemClass,
                                              rtl::TComponent* AOwner);
  int AddItem(TcxEditRepositoryItem* AItem);
  void RemoveItem(TcxEditRepositoryItem* AItem);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxEditRepositoryItem* Items(int AIndex) const { return FItems.at(AIndex); }
  void GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) override;

 private:
  std::vector<TcxEditRepositoryItem*> FItems;
};

// The repository of items made in code (made on first use, freed when the
// editor unit stops).
TcxEditRepository* GetDefaultEditRepository();
// The editor kinds: properties classes with "Name|Description", sorted.
core::TcxRegisteredClasses* GetRegisteredEditProperties();
void cxEditRepositoryUnitStop();

// When the current properties are the item's own and the item's properties
// are of the class of AProperties (or a descendant), the current properties
// become AProperties.
bool NeedAssignRepositoryItem(TcxCustomEditProperties* AProperties, TcxEditRepositoryItem* AItem,
                              TcxCustomEditProperties*& ACurrentProperties);

// ---- the change-event lock ------------------------------------------------------------
class TcxEditChangeEventsCatcher : public rtl::TObject {
  RTL_CLASS(TcxEditChangeEventsCatcher, rtl::TObject)

 public:
  explicit TcxEditChangeEventsCatcher(TcxCustomEdit* AEdit) : FEdit(AEdit) {}
  void Lock(bool ALock, bool AInvokeChangedOnUnlock = true);
  bool IsLocked() const { return FLockCount > 0; }
  // Fires what was caught (not while the edit loads or is destroyed).
  void InvokeEditChangedEvents();

  bool OnChangeEvent = false;
  bool OnEditValueChangedEvent = false;

 private:
  TcxCustomEdit* FEdit;
  int FLockCount = 0;
};

// What a host keeps per cell between activations of a shared editor.
class TcxCustomEditData : public rtl::TObject {
  RTL_CLASS(TcxCustomEditData, rtl::TObject)

 public:
  explicit TcxCustomEditData(TcxCustomEdit* AEdit);
  ~TcxCustomEditData() override;
  void Clear();
  bool Cleared() const { return FCleared; }
  void SetCleared(bool Value) { FCleared = Value; }
  TcxCustomEdit* Edit() const { return FEdit; }

 private:
  void FreeNotification(rtl::TComponent* Sender);
  bool FCleared = true;
  TcxCustomEdit* FEdit;
  rtl::OwnedPtr<core::TcxFreeNotificator> FFreeNotificator;
};
using TcxCustomEditDataClass = TcxCustomEditData* (*)(TcxCustomEdit* AEdit);

using TcxEditEditingEvent = rtl::Method<void(rtl::TObject* Sender, bool& CanEdit)>;

// Between the container and the editor: the inner control's mouse reports
// stand for the container.
class TcxCustomEditContainer : public lookandfeel::TcxContainer {
  RTL_CLASS(TcxCustomEditContainer, lookandfeel::TcxContainer)

 public:
  using lookandfeel::TcxContainer::TcxContainer;
  // The window exists and it or one of its children holds the mouse capture.
  virtual bool IsCaptureMouse();
  virtual bool PtInCaller(const TPoint& P);
  virtual bool IsTransparentRegionsPresent() { return IsTransparentBackground(); }
  bool IsTransparentBackground() override { return false; }

 protected:
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;
};

// The editor control. An in-place editor is made once per properties object
// by its host (TcxInplaceEditList) and activated cell by cell.
class TcxCustomEdit : public TcxCustomEditContainer,
                      public IcxEditDataBindingClient,
                      public IcxEditValidationClient,
                      public IcxEditRepositoryItemListener,
                      public lookandfeel::IdxFadingObject {
  RTL_CLASS(TcxCustomEdit, TcxCustomEditContainer)
  friend class TcxEditChangeEventsCatcher;

 public:
  explicit TcxCustomEdit(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomEdit() override;
  // Makes the properties, styles, view info and the rest of the parts of a
  // descendant's classes.
  void AfterConstruction() override;

  // ---- properties
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  // The repository item's properties while one is set (carrying this
  // control's defaults provider), else the own ones.
  TcxCustomEditProperties* ActiveProperties();
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  // The name that form streams list the properties' events under; the
  // library never calls it.
  rtl::TNotifyEvent PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(rtl::TNotifyEvent Value) { FPropertiesEvents = Value; }
  static void Published(rtl::PropTable<TcxCustomEdit>& p);
  virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem);
  TcxEditDataBinding* DataBinding() const { return FDataBinding.get(); }
  bool IsInplace() override { return FIsInplace; }
  // The first parent pulls the display value from the data.
  void SetParent(ui::TWinControl* AParent) override;
  // Tab is the editor's (its key chain moves the focus or tells the host).
  bool CanContainerHandleTabs() override { return false; }
  TcxEditChangeEventsCatcher* ChangeEventsCatcher() const { return FChangeEventsCatcher.get(); }
  TcxCustomEditStyle* Style() const { return static_cast<TcxCustomEditStyle*>(TcxCustomEditContainer::Style()); }
  TcxCustomEditStyle* GetEditActiveStyle() { return static_cast<TcxCustomEditStyle*>(ActiveStyle()); }
  TcxCustomEditViewInfo* ViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(TcxCustomEditContainer::ViewInfo()); }

  // ---- value
  Variant EditValue() { return GetEditValue(); }
  virtual void SetEditValue(const Variant& Value);
  virtual void SetInternalEditValue(const Variant& Value);
  virtual Variant GetDisplayValue() override { return Variant(String()); }
  virtual void SetInternalDisplayValue(const Variant& Value) override {}
  virtual Variant GetEditingValue();
  virtual Variant GetClearValue() { return rtl::Null(); }
  void Clear() { SetEditValue(GetClearValue()); }
  virtual bool IsEditValueStored() { return !rtl::VarIsNull(FEditValue); }
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused);
  virtual void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) {}
  void Reset() { FDataBinding->Reset(); }
  bool EditModified() const { return FModified; }
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  bool IsEditValidated() const { return FIsEditValidated; }
  bool IsEditValidating() const { return FIsEditValidating; }
  bool IsPosting() const { return FIsPosting; }
  bool ValidationError() const { return FValidationError; }
  const String& ValidationErrorText() const { return FValidationErrorText; }
  void SetModified(bool Value);
  void SetModifiedAfterEnter(bool Value) override;
  void SetModifiedAfterEnterValue(bool Value) { FModifiedAfterEnter = Value; }
  void SaveModified();
  void RestoreModified();
  void LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock = true);
  // Holds the container's refreshes back while a caller changes several
  // things at once (parent, bounds, value); the last unlock refreshes once
  // when any was asked for in between.
  void LockContainerRefresh(bool ALock);
  // Fading of the background between normal and hot: a standalone control
  // whose view allows it; the two pictures are its background and border
  // as they look away from the pointer and under it.
  bool CanFade() override { return FadingCanFadeBackground(); }
  void DrawFadeImage() override { FadingInvalidateBackground(); }
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override {
    FadingGetBackgroundImages(AFadeOutImage, AFadeInImage);
  }
  virtual bool FadingCanFadeBackground();
  virtual void FadingGetBackgroundImages(ui::TBitmap*& ANormalImage, ui::TBitmap*& AHotImage);
  virtual void FadingInvalidateBackground() { Invalidate(); }
  // A spell checker's calls back: whether the kind checks spelling (the
  // text kinds do), the mark of a control on a bar, and a corrected value.
  virtual bool SupportsSpelling() { return false; }
  void SpellCheckerSetIsBarControl(bool AValue) { FIsBarControl = AValue; }
  bool IsBarControl() const { return FIsBarControl; }
  void SpellCheckerSetValue(const Variant& AValue) { InternalSetEditValue(AValue, false); }
  void SetName(const String& Value) override;
  void RequestAlign() override;
  void InitiateAction() override;
  bool ExecuteAction(ui::TBasicAction* Action) override;
  bool UpdateAction(ui::TBasicAction* Action) override;
  bool IsContainerRefreshLocked() const { return FContainerRefreshLockCount > 0; }
  bool AreChangeEventsLocked() const { return FChangeEventsCatcher->IsLocked(); }
  void LockEditValueChanging(bool ALock);
  void LockClick(bool ALock);
  // Validation runs only while the counter is 0.
  void DisableValidate() { ++FLockValidate; }
  void EnableValidate() {
    if (FLockValidate > 0) --FLockValidate;
  }
  bool ValidateEdit() { return InternalValidateEdit(true); }
  bool InternalValidateEdit(bool AForced);
  bool InternalValidateEdit(TcxEditValidationOptions AValidationOptions, bool AForced);
  void InternalPostEditValue(bool AValidateEdit = false);
  virtual bool CanPostEditValue();
  bool DoEditing();
  // While the data is being put into edit mode (its own text changes then).
  bool EditModeSetting() const { return FEditModeSetting; }
  virtual bool CanModify();
  virtual bool RealReadOnly();
  // A value change of the user (typing, clearing, pasting): asks the data
  // to enter edit mode first.
  bool IsUserAction() const { return FIsUserAction; }
  void SetIsUserAction(bool Value) { FIsUserAction = Value; }
  // The display value changed by the user (what an inner edit reports).
  virtual void ChangeHandler(rtl::TObject* Sender);
  virtual void ResetEditValue() override;

  // ---- activation
  virtual void Activate(TcxCustomEditData*& AEditData, bool ANeedSetFocus = true);
  virtual void ActivateByKey(rtl::Char AKey, TcxCustomEditData*& AEditData);
  virtual void ActivateByMouse(ui::TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData);
  virtual bool Deactivate();
  TcxCustomEditData* EditData() const { return FEditData; }
  // A host cleared the edit data: the current one is set up again.
  void DoClearEditData(TcxCustomEditData* AEditData);
  bool IsDblClickTimerActive() const;
  bool NeedFocusOnClick() const { return FNeedFocusOnClick; }
  void SetNeedFocusOnClick(bool Value) { FNeedFocusOnClick = Value; }

  // ---- keys and buttons
  virtual bool IsEditorKey(rtl::Word Key, ui::TShiftState Shift);
  bool IsSpecialKey(rtl::Word Key, ui::TShiftState Shift);
  bool IsDefaultButtonKey(ui::TShortCut AShortCut);
  virtual void DoButtonClick(int AButtonVisibleIndex);
  virtual void DefaultButtonClick();
  int GetDefaultButtonVisibleIndex();
  int ButtonVisibleIndexAt(const TPoint& P);
  bool CheckButtonShortCuts(rtl::Word AKey);
  virtual bool HandleMouseWheel(ui::TShiftState Shift);
  virtual bool WantNavigationKeys() { return false; }

  // ---- the inner control
  ui::TWinControl* InnerEdit() const { return FInnerEdit; }
  // The offsets and external border of an in-place editor's content.
  const TcxEditContentParams& ContentParams() const { return FContentParams; }
  // Where an in-place editor stands, set by its host; its view data get it.
  TcxInplaceEditParams& InplaceParams() { return FInplaceParams; }
  bool HasInnerEdit() const { return FInnerEdit != nullptr; }
  // While locked, the inner control's window procedure runs through the
  // editor's hook (an activation by key types without flicker); the masked
  // editor holds the inner window's drawing instead.
  virtual void LockInnerEditRepainting();
  virtual void UnlockInnerEditRepainting();
  bool IsInnerEditRepaintingLocked() const { return FInnerEditWindowProcLink != nullptr; }
  // Whether the editor may be edited changed (its data, its binding, a
  // menu that lent the inner edit another state): the inner edit follows.
  virtual void EditingChanged() { UpdateInnerEditReadOnly(); }
  // The inner edit's read-only state from RealReadOnly; an editor without
  // an inner edit has none to set.
  virtual void UpdateInnerEditReadOnly() {}

  // ---- focus
  virtual bool IsActiveControl();
  bool InternalFocused();
  virtual void SelectAll() {}
  virtual bool IsEditClass() { return false; }

  // ---- size
  bool AutoSize() const { return FAutoSize; }
  void SetEditAutoSize(bool Value);
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool Value);
  virtual bool CanAutoSize() { return !FIsInplace && FAutoSize; }
  virtual bool CanAutoHeight() { return false; }
  virtual bool CanAutoWidth();
  bool IsAutoHeight();
  bool IsAutoWidth();
  // The size nearest to the one given that the editor accepts.
  void CanResizeTo(int& AWidth, int& AHeight) { InternalCanResize(AWidth, AHeight); }
  int AnchorX() const { return FAnchorX; }
  int AnchorY() const { return FAnchorY; }
  virtual bool UseAnchorX() { return false; }
  virtual bool UseAnchorY() { return false; }
  bool UseAnchors() { return UseAnchorX() || UseAnchorY(); }
  virtual void CalculateAnchors();
  int GetHeight();
  // Recomputes the bounds (auto size, anchors) and places the inner control.
  void SetSize() { DoSetSize(); }

  // ---- painting
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  virtual bool IsTransparent() { return !FIsInplace && FTransparent; }
  bool IsTransparentBackground() override { return IsNativeBackground() || IsTransparent(); }
  virtual bool IsNativeBackground() { return false; }
  // A new view data of the active properties, set up for this control.
  TcxCustomEditViewData* CreateViewData();

  // ---- events of the control
  TcxEditEditingEvent OnEditing;
  rtl::TNotifyEvent OnPostEditValue;
  ui::TKeyEvent OnAfterKeyDown;

  // ---- IcxEditDataBindingClient
  rtl::TComponent* GetComponent() override { return this; }
  String GetDisplayText() override { return GetDisplayValue().AsString(); }
  Variant GetEditValue() override { return FEditValue; }
  bool GetModifiedAfterEnter() override { return FModifiedAfterEnter; }
  using TcxCustomEditContainer::IsDesigning;
  bool IsDesigning() override { return TcxCustomEditContainer::IsDesigning(); }
  bool IsFocused() override { return Focused(); }
  void SynchronizeDisplayValue() override {}
  TcxCustomEditProperties* GetActiveProperties() override { return ActiveProperties(); }
  bool HasRepositoryItem() override { return FRepositoryItem != nullptr; }
  void PropertiesChanged(TcxCustomEditProperties* AProperties) override;
  // ---- IcxEditValidationClient
  bool HasOnValidate() override;
  void DoOnValidate(Variant& ADisplayValue, String& AErrorText, bool& AError) override;
  // ---- IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* Sender) override { RepositoryItemListenerItemRemoved(Sender); }
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override { RepositoryItemListenerPropertiesChanged(Sender); }

  bool IsOnChangeEventAssigned();
  bool IsOnEditValueChangedEventAssigned();
  bool IsOnValidateEventAssigned() { return HasOnValidate(); }

 protected:
  // ---- the class's answers
  virtual TcxCustomEditProperties* CreateProperties() { return rtl::Create<TcxCustomEditProperties>(this); }
  virtual const rtl::ClassInfo* GetPropertiesClass() { return &TcxCustomEditProperties::classInfo(); }
  virtual TcxCustomEditDataClass GetEditDataClass() { return nullptr; }
  virtual void Initialize();
  virtual TcxInnerEditClass GetInnerEditClass() { return nullptr; }
  virtual void CreateInnerEdit();
  virtual void InitializeInnerEdit();
  virtual void AdjustInnerEditPosition();
  // Whether the inner control is not where the view info just calculated
  // puts it, which a refresh lays the editor out anew for.
  virtual bool InnerControlMisplaced();
  virtual void LockedInnerEditWindowProc(ui::TMessage& Message);
  // Being destroyed, or the kind's inner control is still to be made.
  bool PropertiesChangeLocked() { return IsDestroying() || (GetInnerEditClass() && !FInnerEdit); }
  virtual void InitializeEditData() {}
  virtual void InitializeViewData(TcxCustomEditViewData* AViewData);
  virtual bool CanKeyDownModifyEdit() { return false; }
  virtual bool CanKeyPressModifyEdit() { return false; }
  virtual bool CanShowValidationErrorOnPostEditValue() { return !FIsInplace; }
  virtual bool IsClickEnabledDuringLoading() { return false; }
  virtual bool IsValidChar(rtl::Char AChar);
  virtual bool NeedsInvokeAfterKeyDown(rtl::Word AKey, ui::TShiftState AShift) { return false; }
  virtual bool SendActivationKey(rtl::Char AKey) { return true; }
  virtual bool TabsNeeded() { return FIsInplace; }
  virtual bool UpdateContentOnFocusChanging() { return true; }
  virtual void UpdateDrawValue() {}
  virtual bool InternalDoEditing() { return true; }
  virtual Variant InternalGetEditingValue() { return GetEditValue(); }
  virtual void InternalSetEditValue(const Variant& Value, bool AValidateEditValue);
  virtual void InternalStoreEditValue(const Variant& Value) { FEditValue = Value; }
  virtual void InternalSetDisplayValue(const Variant& Value) {}
  virtual void SynchronizeEditValue() {}
  virtual void SetPrevEditValue(const Variant& Value);
  virtual void BeforePosting() { FIsPosting = true; }
  virtual void AfterPosting() { FIsPosting = false; }
  virtual void DoChange();
  virtual void DoEditValueChanged();
  virtual void DoOnChange();
  virtual void DoOnEditValueChanged();
  virtual void DoValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError);
  virtual void InternalGetValueToValidate(Variant& AValue);
  virtual void InternalValidateDisplayValue(const Variant& ADisplayValue);
  virtual void HandleValidationError(const String& AErrorText, TcxEditValidationOptions AValidationOptions,
                                     bool ACanAbortExecution);
  virtual void RepositoryItemAssigning() {}
  virtual void RepositoryItemAssigned() {}
  void RepositoryItemListenerItemRemoved(TcxEditRepositoryItem* AItem);
  void RepositoryItemListenerPropertiesChanged(TcxEditRepositoryItem* AItem);
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  void HandlePasteMessage();
  // Shift+Insert (a key down) and Ctrl+V (its character), which the text box
  // would paste itself past the editor's rules, pasted through the editor's
  // own paste instead: true when the key was one of them (it is then taken).
  bool PasteKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  bool PasteKeyPress(rtl::Char& Key);
  virtual void DoButtonDown(int AButtonVisibleIndex) {}
  virtual void DoButtonUp(int AButtonVisibleIndex) {}
  virtual void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual void DoEditKeyPress(rtl::Char& Key);
  virtual void DoEditKeyUp(rtl::Word& Key, ui::TShiftState Shift) {}
  virtual void DoEditProcessTab(ui::TShiftState Shift) {}
  void DoAfterKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual bool ValidateKeyDown(rtl::Word& Key, ui::TShiftState Shift);
  virtual bool ValidateKeyPress(rtl::Char& Key);
  virtual void DoSetFocusWhenActivate();
  virtual void DoShowEdit();
  virtual void DoHideEdit(bool AExit);
  virtual void DoFocusChanged();
  virtual void DoAutoSizeChanged() {}
  virtual void InternalCanResize(int& AWidth, int& AHeight);
  virtual void PopulateSizeProperties(TcxEditSizeProperties& AEditSizeProperties);
  void CheckHandle();

  // ---- overrides of the container and the platform
  lookandfeel::TcxContainerStyleClass GetStyleClass() override { return &CreateEditStyle; }
  lookandfeel::TcxContainerViewInfoClass GetViewInfoClass() override;
  void CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) override;
  void DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;
  void DoProcessEventsOnViewInfoChanging() override;
  bool DoInnerControlDefaultHandler(ui::TMessage& Message) override;
  bool InnerControlMenuHandler(ui::TMessage& Message) override;
  void DoSetSize() override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void CreateHandle() override;
  lookandfeel::TcxContainerStyleValues InternalGetNotPublishedStyleValues() override;
  lookandfeel::TcxEditStateColorKind GetEditStateColorKind() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  void FocusChanged() override;
  void WndProc(ui::TMessage& Message) override;
  void Loaded() override;
  void ReadState(rtl::TReader* Reader) override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  void DefineProperties(rtl::TFiler* Filer) override;
  void ChangeScale(int M, int D) override;
  bool CanFocusOnClick() override;
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList) override;
  bool WantsKey(rtl::Word Key) override;
  // An in-place editor is parked between uses: its window is kept for the
  // next cell rather than made again each time.
  bool KeepsWindowOffParent() override { return FIsInplace; }
  bool CanRefreshContainer() override;
  void CMShowingChanged(ui::TMessage& Message) override;
  virtual void CMHintShow(ui::TMessage& Message);
  bool IsDoubleBufferedNeeded() override;
  TRect GetBorderExtent() override;
  TRect GetShadowBounds() override;
  String GetStatusHint(const TPoint& APoint) override;
  // A part's hint (a button's, the error text), else the control's own hint
  // when it shows hints.
  virtual String GetHintText(int APart);

  bool FIsInplace;

 private:
  rtl::TNotifyEvent FPropertiesEvents;
  static lookandfeel::TcxContainerViewInfo* CreateEditViewInfo(lookandfeel::TcxContainer* AOwner);
  void DblClickTimerHandler(rtl::TObject* Sender);
  void PropertiesChangedHandler(rtl::TObject* Sender) { PropertiesChanged(ActiveProperties()); }
  Variant GetValueToValidate();
  bool IsResetEditClass();
  void HookOwnProperties(bool AHook);
  void InitContentParams();
  int AnchorLeft(int AWidth);
  int AnchorTop(int AHeight);

  // size
  int FAnchorX;
  int FAnchorY;
  unsigned FAnchorScalingFlags = 0;
  bool FAutoHeight = true;
  bool FAutoSize = true;
  bool FAutoWidth = true;
  bool FHandleAllocating = false;
  bool FIsContentParamsInitialized = false;
  bool FIsFirstSetSize = false;
  bool FIsJustCreated = false;
  bool FSupportsTouchMode = false;
  bool FTransparent = false;
  TcxEditContentParams FContentParams;
  TcxInplaceEditParams FInplaceParams;
  // activation, keys, focus
  int FCaptureButtonVisibleIndex = -1;
  rtl::OwnedPtr<core::TcxTimer> FDblClickTimer;
  TcxCustomEditData* FEditData = nullptr;
  bool FFocusState = false;
  bool FIsKeyPressHandled = false;
  bool FIsHiding = false;
  bool FNeedFocusOnClick = true;
  int FLastPressedButton = -1;
  ui::TWinControl* FInnerEdit = nullptr;
  lookandfeel::TcxWindowProcLinkedObject* FInnerEditWindowProcLink = nullptr;
  // The window the last window region was given to (a new window needs one).
  win::HWND FRegionWindow = nullptr;
  int FContainerRefreshLockCount = 0;
  bool FIsBarControl = false;
  // value
  rtl::OwnedPtr<TcxEditChangeEventsCatcher> FChangeEventsCatcher;
  int FClickLockCount = 0;
  bool FEditModeSetting = false;
  bool FIsPosting = false;
  bool FIsUserAction = false;
  bool FModified = false;
  bool FModifiedAfterEnter = false;
  std::vector<std::pair<bool, bool>> FPrevModifiedList;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  bool FIsEditValidated = false;
  bool FIsEditValidating = false;
  int FLockValidate = 0;
  bool FValidateErrorProcessing = false;
  bool FValidationError = false;
  String FValidationErrorText;
  Variant FPrevEditValue;
  bool FPrevValidationError = false;
  int FEditValueChangingLockCount = 0;
  rtl::OwnedPtr<TcxEditDataBinding> FDataBinding;
  Variant FEditValue = rtl::Null();
  rtl::OwnedPtr<TcxCustomEditProperties> FProperties;
};

// Holds an edit's change events for a scope; at its end the caught ones
// fire, and an error raised by their handlers goes on to the caller, as that
// of any event (dropped while another error already leaves the scope: the
// first failure is the one the caller sees). An edit freed inside the scope
// has nothing left to fire.
class TcxChangeEventsLock {
 public:
  explicit TcxChangeEventsLock(TcxCustomEdit* AEdit)
      : FWatch(AEdit), FClose((AEdit->LockChangeEvents(true), Unlock{AEdit, &FWatch})) {}

 private:
  struct Unlock {
    TcxCustomEdit* Edit;
    const ui::TControlWatch* Watch;
    void operator()() const {
      if (Watch->Alive()) Edit->LockChangeEvents(false);
    }
  };
  ui::TControlWatch FWatch;
  rtl::ScopeClose<Unlock> FClose;
};

// The editor control class of a properties object: its type and how to make one.
struct TcxCustomEditClass {
  const rtl::ClassInfo* Info = nullptr;
  TcxCustomEdit* (*Create)(rtl::TComponent* AOwner, bool AIsInplace) = nullptr;
  explicit operator bool() const { return Info != nullptr; }
};
template <class T>
TcxCustomEditClass cxEditClassOf() {
  return TcxCustomEditClass{&T::classInfo(),
                            [](rtl::TComponent* AOwner, bool AIsInplace) -> TcxCustomEdit* {
                              return rtl::Create<T>(AOwner, AIsInplace);
                            }};
}

// The editor class a properties class names, answered without making
// properties: each kind registers its pair, and a class registered under no
// name of its own answers as its nearest registered ancestor; none: empty.
void RegisterEditContainerClass(const rtl::ClassInfo* APropertiesClass, const TcxCustomEditClass& AEditClass);
void UnregisterEditContainerClass(const rtl::ClassInfo* APropertiesClass);
TcxCustomEditClass GetEditContainerClass(const rtl::ClassInfo* APropertiesClass);

}  // namespace editors
