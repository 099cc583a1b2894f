/*
 * Ties together objects with fixed ownership: an editor's data binding owns the provider of
 * defaults, a properties object borrows that provider and owns its alignment, flags and buttons,
 * and a button owns the link to its action. Changes in those parts travel up through notify events
 * to the properties object, whose single listener hears of them. Values that were not assigned
 * fall back, for properties to the provider and for styles to a style controller. Interfaces with
 * protected destructors let editor controls and data sources take part without handing over
 * ownership.
 */
#pragma once
// The settings shared by every editor kind: the properties object with its
// alignment and assigned values, the defaults an editor takes from its data,
// the data binding of an unbound editor, the edit styles with their
// controller, and the edit buttons.
#include <functional>
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/cxImageList.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataBinding.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/set.h"
#include "platform/rtl/variant.h"
#include "platform/ui/actions.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/image_list.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace editors {

using lookandfeel::TcxContainerStateItem;
using rtl::String;
using rtl::Variant;
using ui::TAlignment;
using ui::TColor;
using ui::TRect;

// ---- shared enumerations -----------------------------------------------------------------------
enum class TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };
enum class TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
enum class TcxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
// In the order of the container's border styles, value for value.
enum class TcxEditBorderStyle { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };
enum class TcxEditButtonState { ebsDisabled, ebsNormal, ebsPressed, ebsSelected };
enum class TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
using TcxEditGradientDirection = lookandfeel::TcxDirection;
enum class TcxEditButtonsViewStyle { bvsNormal, bvsButtonsOnly, bvsButtonsAutoWidth };
enum class TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };
// The number in each rtl::Set alias is the member count of its enum, 3 here and 13 for the
// supported operations, so adding a member means raising it.
enum class TcxEditValidationOption { evoRaiseException, evoShowErrorIcon, evoAllowLoseFocus };
using TcxEditValidationOptions = rtl::Set<TcxEditValidationOption, 3>;
// The base GetValidateErrorText gives one text for both kinds; a descendant that needs to tell
// them apart overrides it.
enum class TcxEditErrorKind { ekDefault, ekValueOutOfBounds };
// dfoSupports must be in the set before a provider's display format is considered at all;
// dfoNoCurrencyValue only narrows the question put to the provider.
enum class TcxEditDisplayFormatOption { dfoSupports, dfoNoCurrencyValue };
using TcxEditDisplayFormatOptions = rtl::Set<TcxEditDisplayFormatOption, 2>;
enum class TcxEditSpecialFeature { esfBlobEditValue, esfMinSize, esfNoContentPart, esfClickable, esfMultiRow };
using TcxEditSpecialFeatures = rtl::Set<TcxEditSpecialFeature, 5>;
// What a host may do with an editor kind's cells; the whole set, also the
// members that only the grids ask about.
enum class TcxEditSupportedOperation {
  esoAlwaysHotTrack,
  esoAutoHeight,
  esoEditing,
  esoEditingAutoHeight,
  esoFiltering,
  esoHorzAlignment,
  esoHotTrack,
  esoIncSearch,
  esoNeedHandle,
  esoShowingCaption,
  esoSorting,
  esoSortingByDisplayText,
  esoTransparency
};
using TcxEditSupportedOperations = rtl::Set<TcxEditSupportedOperation, 13>;
enum class TcxEditCloseUpReason { crUnknown, crTab, crClose, crCancel, crEnter };
enum class TcxBlobKind { bkNone, bkBlob, bkGraphic, bkMemo, bkOle };
// Anything other than eetNone counts as an error mark in TcxEditValidateInfo::IsError, warnings
// and infos included.
enum class TcxEditErrorType { eetNone, eetError, eetWarning, eetInfo, eetCustom };
// A two-way choice without a centre. Being scoped, its names do not clash with the same names in
// TAlignment.
enum class TLeftRight { taLeftJustify, taRightJustify };

// Where a new alignment starts and also what the neutral provider answers, so an untouched editor
// reads the same with or without that provider.
inline constexpr TAlignment cxEditDefaultHorzAlignment = TAlignment::taLeftJustify;
inline constexpr TcxEditVertAlignment cxEditDefaultVertAlignment = TcxEditVertAlignment::taTopJustify;
// Ctrl+Enter.
inline constexpr ui::TShortCut cxEditDefaultClickKey = 16397;

class TcxCustomEditProperties;
class TcxCustomEditButtons;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCustomEditStyle;
class TcxEditStyleController;

// ---- defaults from the data ----------------------------------------------------------------------
// How editor properties take default values from their data. Objects that
// answer it live by ownership.
class IcxEditDefaultValuesProvider {
 public:
  // CanModify asks this last, once DefaultCanModify has agreed, and a false makes CanModify false.
  // An explicit ReadOnly of false skips both questions.
  virtual bool CanSetEditMode() = 0;
  // Detaches the properties objects that use this provider. It has to happen before the provider
  // is freed, as they hold plain pointers to it.
  virtual void ClearUsers() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual TcxBlobKind DefaultBlobKind() = 0;
  virtual bool DefaultCanModify() = 0;
  virtual String DefaultDisplayFormat() = 0;
  virtual String DefaultEditFormat() = 0;
  virtual String DefaultEditMask() = 0;
  virtual bool DefaultIsFloatValue() = 0;
  virtual int DefaultMaxLength() = 0;
  // Asked only while the matching flag in the assigned values is down; an explicit bound wins,
  // even a bound of 0. The minimum follows the same rule.
  virtual double DefaultMaxValue() = 0;
  virtual double DefaultMinValue() = 0;
  virtual int DefaultPrecision() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool DefaultRequired() = 0;
  // Identifies the object behind the interface. Pointers to two base parts of one object can
  // differ, so ClearUsers compares this answer and not the interface pointer.
  virtual rtl::TObject* GetInstance() = 0;
  virtual bool IsDataStorage() = 0;
  virtual bool IsBlob() = 0;
  virtual bool IsCurrency() = 0;
  // When false, a TcxEditDataBinding reports that it cannot be modified and that its inner control
  // has to be read-only.
  virtual bool IsDataAvailable() = 0;
  // Editors whose options hold dfoNoCurrencyValue pass false here, the others true.
  virtual bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) = 0;
  virtual bool IsOnGetTextAssigned() = 0;
  virtual bool IsOnSetTextAssigned() = 0;
  virtual bool IsValidChar(rtl::Char AChar) = 0;
  // The settings the data spells its values by and reads texts written into
  // it by, where they are its own; null where it takes the process's.
  virtual const rtl::TFormatSettings* DefaultFormatSettings() = 0;

 protected:
  // Protected and not virtual: outside code cannot delete a provider through this interface, which
  // fits the borrowed pointers in the properties objects.
  ~IcxEditDefaultValuesProvider() = default;
};

// The neutral defaults of an editor bound to nothing. Freeing it detaches
// it from every properties object that uses it.
class TcxCustomEditDefaultValuesProvider : public core::TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  RTL_CLASS(TcxCustomEditDefaultValuesProvider, core::TcxInterfacedPersistent)

 public:
  explicit TcxCustomEditDefaultValuesProvider(rtl::TPersistent* AOwner = nullptr)
      : core::TcxInterfacedPersistent(AOwner) {}
  ~TcxCustomEditDefaultValuesProvider() override;

  bool CanSetEditMode() override { return true; }
  // Final because the destructor calls it: an override in a descendant would no longer be reached
  // at that point.
  void ClearUsers() final;
  TAlignment DefaultAlignment() override { return cxEditDefaultHorzAlignment; }
  TcxBlobKind DefaultBlobKind() override { return TcxBlobKind::bkMemo; }
  bool DefaultCanModify() override { return true; }
  String DefaultDisplayFormat() override { return {}; }
  String DefaultEditFormat() override { return {}; }
  String DefaultEditMask() override { return {}; }
  bool DefaultIsFloatValue() override { return false; }
  int DefaultMaxLength() override { return 0; }
  // The neutral bounds of 0 are what GetMaxValue and GetMinValue also give with no provider, so
  // attaching this one changes neither.
  double DefaultMaxValue() override { return 0; }
  double DefaultMinValue() override { return 0; }
  int DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return false; }
  bool DefaultRequired() override { return false; }
  rtl::TObject* GetInstance() final { return this; }
  bool IsDataStorage() override { return false; }
  bool IsBlob() override { return false; }
  bool IsCurrency() override { return false; }
  bool IsDataAvailable() override { return true; }
  // With no format defined, GetValueEditorEditValueSource feeds an unfocused editor the value and
  // not a text.
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override { return false; }
  bool IsOnGetTextAssigned() override { return false; }
  bool IsOnSetTextAssigned() override { return false; }
  bool IsValidChar(rtl::Char AChar) override { return true; }
  const rtl::TFormatSettings* DefaultFormatSettings() override { return nullptr; }
};
using TcxCustomEditDefaultValuesProviderClass = std::function<TcxCustomEditDefaultValuesProvider*()>;

// What a data binding asks of the editor control it serves (the editor
// control answers it).
class IcxEditDataBindingClient {
 public:
  // The binding reports this component as its owner.
  virtual rtl::TComponent* GetComponent() = 0;
  virtual String GetDisplayText() = 0;
  virtual void SetInternalDisplayValue(const Variant& AValue) = 0;
  virtual Variant GetEditValue() = 0;
  virtual bool GetModifiedAfterEnter() = 0;
  virtual void SetModifiedAfterEnter(bool AValue) = 0;
  virtual bool IsDesigning() = 0;
  virtual bool IsFocused() = 0;
  virtual void ResetEditValue() = 0;
  virtual void SynchronizeDisplayValue() = 0;
  // The properties in use: the repository item's when one is used.
  virtual TcxCustomEditProperties* GetActiveProperties() = 0;
  // Decides who hears of new defaults: with an item in use, DefaultValuesChanged calls
  // PropertiesChanged on this control and keeps the shared object's own listener silent.
  virtual bool HasRepositoryItem() = 0;
  virtual void PropertiesChanged(TcxCustomEditProperties* AProperties) = 0;

 protected:
  // Bindings borrow the control; the protected destructor stops them from deleting it through this
  // interface.
  ~IcxEditDataBindingClient() = default;
};

// The data link of an editor control bound to nothing: the value lives in
// the control. Owns its defaults provider.
class TcxEditDataBinding : public rtl::TPersistent {
  RTL_CLASS(TcxEditDataBinding, rtl::TPersistent)

 public:
  // The control is borrowed and has to stay valid for as long as the binding is used.
  explicit TcxEditDataBinding(IcxEditDataBindingClient* AEdit);
  ~TcxEditDataBinding() override;
  // Builds the provider of a descendant's class.
  void AfterConstruction() override;

  rtl::TPersistent* GetOwner() const override;
  IcxEditDataBindingClient* Edit() const { return FEdit; }
  // Still owned by the binding. AfterConstruction replaces the object, so a pointer fetched before
  // that step must not be kept.
  IcxEditDefaultValuesProvider* IDefaultValuesProvider() const { return FIDefaultValuesProvider.get(); }

  virtual void DefaultValuesChanged();
  virtual Variant GetDisplayValue();
  virtual bool GetIsDataAvailable();
  virtual bool GetEditing();
  virtual bool GetModified();
  virtual Variant GetStoredValue();
  virtual bool IsInnerControlHaveToBeReadOnly();
  virtual bool IsNull() { return false; }
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& Value);
  virtual bool SetEditMode();
  // Nothing to write: GetStoredValue reads the control's edit value, so the value is already where
  // it is stored.
  virtual void SetStoredValue(const Variant& Value) {}
  virtual bool CanCheckEditorValue();
  virtual bool CanModify();
  virtual bool CanPostEditorValue();
  // False tells the caller that the action was not handled here.
  virtual bool ExecuteAction(ui::TBasicAction* Action) { return false; }
  // Must return a new object, as the binding takes ownership. The constructor runs this class's
  // version and AfterConstruction runs the descendant's, so an override should not count on being
  // called for the first provider.
  virtual TcxCustomEditDefaultValuesProvider* CreateDefaultValuesProvider();
  virtual void SetModified();
  virtual bool UpdateAction(ui::TBasicAction* Action) { return false; }
  virtual void UpdateDisplayValue();
  virtual void UpdateNotConnectedDBEditDisplayValue() {}
  void SetInternalDisplayValue(const Variant& Value);

 private:
  IcxEditDataBindingClient* FEdit;
  // Freeing it detaches the properties objects that use it, so they may live on after the binding.
  rtl::OwnedPtr<TcxCustomEditDefaultValuesProvider> FIDefaultValuesProvider;
};

// The list controls' binding to a data component.
class TcxDataBinding : public data::TcxCustomDataBinding {
  RTL_CLASS(TcxDataBinding, data::TcxCustomDataBinding)

 public:
  using data::TcxCustomDataBinding::TcxCustomDataBinding;
};

// ---- alignment and assigned values ------------------------------------------------------------------
class TcxEditAlignment : public rtl::TPersistent {
  RTL_CLASS(TcxEditAlignment, rtl::TPersistent)

 public:
  explicit TcxEditAlignment(TcxCustomEditProperties* AOwner,
                            TcxEditVertAlignment ADefaultVertAlignment = cxEditDefaultVertAlignment);
  void Assign(rtl::TPersistent* Source) override;
  rtl::TPersistent* GetOwner() const override;

  // May be a default that the owner laid over the value; IsHorzAssigned tells whether it was
  // chosen.
  TAlignment Horz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  TcxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  // Assigned and stored are one thing for Horz: even an explicit taLeftJustify, equal to the
  // starting value, is written.
  bool IsHorzStored() const { return FIsHorzAssigned; }
  // With a default of taTopJustify, Vert is written for taVCenter and not for taTopJustify. An
  // explicit choice of the default cannot be told from no choice, unlike for Horz.
  bool IsVertStored() const { return FVert != FDefaultVertAlignment; }
  // Forgets the assigned horizontal value.
  void Reset();
  const rtl::TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const rtl::TNotifyEvent& Value) { FOnChanged = Value; }
  static void Published(rtl::PropTable<TcxEditAlignment>& p);

 private:
  // Lets BaseGetAlignment put a default into FHorz without raising the assigned flag or firing the
  // event.
  friend class TcxCustomEditProperties;
  void DoChanged();

  // Set by the constructor and not copied by Assign, so each object judges Vert against its own
  // default.
  TcxEditVertAlignment FDefaultVertAlignment;
  TAlignment FHorz = cxEditDefaultHorzAlignment;
  bool FIsHorzAssigned = false;
  TcxCustomEditProperties* FOwner;
  TcxEditVertAlignment FVert;
  rtl::TNotifyEvent FOnChanged;
};

// Which values of a properties object were set explicitly.
class TcxCustomEditPropertiesValues : public rtl::TPersistent {
  RTL_CLASS(TcxCustomEditPropertiesValues, rtl::TPersistent)

 public:
  explicit TcxCustomEditPropertiesValues(TcxCustomEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(rtl::TPersistent* Source) override;
  rtl::TPersistent* GetOwner() const override;
  static void Published(rtl::PropTable<TcxCustomEditPropertiesValues>& p);

  // Works on the owner's counter, so flags and values changed between the two calls lead to one
  // announcement.
  void BeginUpdate();
  void EndUpdate();
  // A descendant with more flags extends this; its own bracket nests inside the owner's count.
  virtual void RestoreDefaults();
  bool IsPropertiesPropertyVisible(const String& APropertyName) const;

  bool MaxValue() const { return FMaxValue; }
  void SetMaxValue(bool Value);
  bool MinValue() const { return FMinValue; }
  void SetMinValue(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // A set flag with a zero bound is stored only where the owner publishes
  // the bound (a non-zero bound is stored as the value and implies it).
  bool IsMaxValueStored() const;
  bool IsMinValueStored() const;
  // Unlike the bounds, the flag is written whatever the value is, so an explicit false is recorded
  // too.
  bool IsReadOnlyStored() const { return FReadOnly; }

 protected:
  // Goes to the owner's Changed, so raising or dropping a flag is itself a change of the
  // properties.
  void Changed();
  TcxCustomEditProperties* Owner() const { return FOwner; }

 private:
  TcxCustomEditProperties* FOwner;
  // True means that the bound was assigned; the number itself is kept in the owner.
  bool FMaxValue = false;
  bool FMinValue = false;
  bool FReadOnly = false;
};
using TcxCustomEditPropertiesValuesClass = std::function<TcxCustomEditPropertiesValues*(TcxCustomEditProperties*)>;

// ---- edit styles ----------------------------------------------------------------------------
// The editor values of a style, after the container's ten.
inline constexpr int svButtonStyle = 10;
// Each constant is both a value's number within the style and its bit in FEditAssignedValues: 11
// stands for the mask 0x800.
inline constexpr int svButtonTransparency = 11;
inline constexpr int svPopupBorderStyle = 12;
inline constexpr int svGradientButtons = 13;
inline constexpr int svGradient = 14;
inline constexpr int svGradientDirection = 15;
// The container's ten values, 0 to 9, and the six above. A new editor value takes the next number
// and raises this count.
inline constexpr int cxEditStyleValueCount = 16;
// The values the state styles do not publish.
inline constexpr unsigned cxEditStyleNotPublishedExtendedValues = 0xFA78;

class TcxCustomEditStyle : public lookandfeel::TcxContainerStyle {
  RTL_CLASS(TcxCustomEditStyle, lookandfeel::TcxContainerStyle)

 public:
  TcxCustomEditStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                     lookandfeel::TcxContainerStyle* AParentStyle = nullptr,
                     TcxContainerStateItem AState = TcxContainerStateItem::csNormal);
  void Assign(rtl::TPersistent* Source) override;

  TcxEditButtonStyle ButtonStyle();
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency ButtonTransparency();
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  bool Gradient();
  void SetGradient(bool Value);
  bool GradientButtons();
  // Like the other values but the button style, written to the normal style.
  void SetGradientButtons(bool Value);
  TcxEditGradientDirection GradientDirection();
  void SetGradientDirection(TcxEditGradientDirection Value);
  TcxEditPopupBorderStyle PopupBorderStyle();
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool PopupCloseButton();
  void SetPopupCloseButton(bool Value);

  // The cast goes by position: ebs3D is 4 and must match the container's fifth style. Inserting a
  // member in one enum and not in the other would shift the styles after it.
  TcxEditBorderStyle BorderStyle() { return TcxEditBorderStyle(int(GetBorderStyle())); }
  void SetBorderStyle(TcxEditBorderStyle Value) {
    lookandfeel::TcxContainerStyle::SetBorderStyle(lookandfeel::TcxContainerBorderStyle(int(Value)));
  }
  // The cast holds only if the base style is an edit style, which whoever builds the style has to
  // ensure.
  TcxCustomEditStyle* BaseStyle() { return static_cast<TcxCustomEditStyle*>(GetBaseStyle()); }
  // The editor values this style assigns itself (bits 10 to 15).
  unsigned EditAssignedValues() const { return FEditAssignedValues; }
  // Drops the editor values of `AValues` (bits 10 to 15) from those this
  // style assigns itself, so they fall back to their defaults.
  void RemoveEditAssignedValues(unsigned AValues);
  // Sets the style's colour, font and text colour in one change.
  void Init(const core::TcxViewParams& AParams);

  // A form stores the editor values this style assigns itself, where its
  // owner publishes them for this state.
  static void Published(rtl::PropTable<TcxCustomEditStyle>& p);
  bool IsBorderStyleStored() const;
  bool IsButtonStyleStored() const { return IsEditValueStored(svButtonStyle); }
  bool IsButtonTransparencyStored() const { return IsEditValueStored(svButtonTransparency); }
  bool IsGradientStored() const { return IsEditValueStored(svGradient); }
  bool IsGradientDirectionStored() const { return IsEditValueStored(svGradientDirection); }
  bool IsPopupBorderStyleStored() const { return IsEditValueStored(svPopupBorderStyle); }

  bool IsValueAssigned(lookandfeel::TcxContainerStyleValue AValue) override;
  // Widens the container's range, so code that counts through a style's values also reaches
  // numbers 10 to 15.
  int GetStyleValueCount() override { return cxEditStyleValueCount; }
  bool GetStyleValueName(lookandfeel::TcxContainerStyleValue AValue, String& AName) override;
  void RestoreDefaults() override;

 protected:
  virtual TcxEditButtonStyle DefaultButtonStyle();
  virtual TcxEditButtonTransparency DefaultButtonTransparency();
  virtual bool DefaultGradient();
  virtual bool DefaultGradientButtons();
  virtual TcxEditGradientDirection DefaultGradientDirection();
  virtual TcxEditPopupBorderStyle DefaultPopupBorderStyle();
  lookandfeel::TcxStyleController* GetDefaultStyleController() override;
  // In cxEditStyleNotPublishedExtendedValues, 0xFA78, bits 11 to 15 are set and bit 10 is clear.
  // That leaves the button style as the one editor value a state style publishes.
  lookandfeel::TcxContainerStyleValues InternalGetNotPublishedExtendedStyleValues() override;

 private:
  // The style that assigns the value: this one, else the same state's style
  // of the active controller, recursively; null when none does.
  TcxCustomEditStyle* FindEditAssigning(int AValue);
  // With 0x400 assigned, asking for svButtonStyle shifts the word right by 10 and leaves 1, so the
  // answer is true; asking for svGradient shifts by 14 and leaves 0.
  bool HasOwnValue(int AValue) const { return (FEditAssignedValues >> AValue) & 1u; }
  bool IsEditValueStored(int AValue) const;
  // Whether the value's name is published for this style: a state style
  // publishes only the button style of the editor values.
  bool IsEditValuePublished(int AValue) const;
  // AValue has to be an editor value, 10 to 15, so that the lower bits, numbered for the
  // container's values, stay clear. Setting svButtonStyle adds 0x400.
  void SetOwnValue(int AValue) { FEditAssignedValues |= 1u << AValue; }

  // A field with a value number counts once its bit in FEditAssignedValues is set; until then it
  // merely holds a starting value.
  TcxEditButtonStyle FButtonStyle = TcxEditButtonStyle::btsDefault;
  TcxEditButtonTransparency FButtonTransparency = TcxEditButtonTransparency::ebtNone;
  bool FGradient = false;
  bool FGradientButtons = false;
  TcxEditGradientDirection FGradientDirection = TcxEditGradientDirection::dirDown;
  TcxEditPopupBorderStyle FPopupBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  // Has no value number and so no assigned bit, unlike the fields above.
  bool FPopupCloseButton = true;
  // A new style starts with no bit set, so FindEditAssigning has to look beyond it for each editor
  // value.
  unsigned FEditAssignedValues = 0;
};

class TcxEditStyle : public TcxCustomEditStyle {
  RTL_CLASS(TcxEditStyle, TcxCustomEditStyle)

 public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};
lookandfeel::TcxContainerStyle* CreateEditStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                lookandfeel::TcxContainerStyle* AParentStyle,
                                                TcxContainerStateItem AState);

// Four edit styles that many editors share.
class TcxEditStyleController : public lookandfeel::TcxStyleController {
  RTL_CLASS(TcxEditStyleController, lookandfeel::TcxStyleController)

 public:
  explicit TcxEditStyleController(rtl::TComponent* AOwner);
  // The cast needs the controller to hold TcxEditStyle objects for its states.
  TcxEditStyle* GetInternalStyle(TcxContainerStateItem AState) const {
    return static_cast<TcxEditStyle*>(Styles()->Style(AState));
  }
  TcxEditStyle* Style() const { return GetInternalStyle(TcxContainerStateItem::csNormal); }
  TcxEditStyle* StyleDisabled() const { return GetInternalStyle(TcxContainerStateItem::csDisabled); }
  // Focused here is the container's csActive state; the names differ, the style is the same.
  TcxEditStyle* StyleFocused() const { return GetInternalStyle(TcxContainerStateItem::csActive); }
  TcxEditStyle* StyleHot() const { return GetInternalStyle(TcxContainerStateItem::csHotTrack); }
};

// The controller every standalone editor falls back to (while the editor
// unit runs).
TcxEditStyleController* DefaultEditStyleController();

// ---- edit buttons ----------------------------------------------------------------------------
class TcxCustomEditButton;

// Joins one action to one button: the Set methods carry the action's values to the button, and the
// Linked tests say which of them still follow the action.
class TcxEditButtonActionLink : public ui::TActionLink {
  RTL_CLASS(TcxEditButtonActionLink, ui::TActionLink)

 public:
  explicit TcxEditButtonActionLink(TcxCustomEditButton* AClient);
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsVisibleLinked() override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetImageIndex(int Value) override;
  void SetVisible(bool Value) override;
  // The hint with the action's shortcut added, where the program shows them.
  bool PrepareHint(String& AHint);

 private:
  // Borrowed. The button owns this link through FActionLink, so the link does not outlive its
  // client.
  TcxCustomEditButton* FClient;
};

class TcxCustomEditButton : public rtl::TCollectionItem {
  RTL_CLASS(TcxCustomEditButton, rtl::TCollectionItem)

 public:
  explicit TcxCustomEditButton(rtl::TCollection* ACollection);
  ~TcxCustomEditButton() override;
  void Assign(rtl::TPersistent* Source) override;

  ui::TBasicAction* Action() const;
  void SetAction(ui::TBasicAction* Value);
  // Null on a button that was never given an action, so test it before use.
  TcxEditButtonActionLink* ActionLink() const { return FActionLink.get(); }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TAlignment ContentAlignment() const { return FContentAlignment; }
  void SetContentAlignment(TAlignment Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Made on first read.
  ui::TBitmap* Glyph();
  // Null frees the picture; otherwise it is copied.
  void SetGlyph(ui::TBitmap* Value);
  // Tests without creating: Glyph() makes a bitmap on its first read, so use this to ask whether
  // there is a picture. An empty bitmap counts as none.
  bool HasGlyph() const { return FGlyph != nullptr && !FGlyph->Empty(); }
  const String& Hint() const { return FHint; }
  // Stored plainly, with no change report to the collection; SetTag does the same.
  void SetHint(const String& Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Stretchable() const { return FStretchable; }
  void SetStretchable(bool Value);
  rtl::NativeInt Tag() const { return FTag; }
  void SetTag(rtl::NativeInt Value) { FTag = Value; }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& VisibleCaption() const { return FVisibleCaption; }
  int Width() const { return FWidth; }
  // A negative width is refused.
  void SetWidth(int Value);

  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHintStored() const;
  bool IsImageIndexStored() const;
  bool IsVisibleStored() const;
  bool IsGlyphStored() const { return HasGlyph(); }
  bool IsTagStored() const { return FTag != 0; }
  static void Published(rtl::PropTable<TcxCustomEditButton>& p);

  virtual void FreeNotification(rtl::TComponent* AComponent);
  virtual void InitiateAction();

 protected:
  virtual void ActionChange(rtl::TObject* Sender, bool CheckDefaults);

 private:
  friend class TcxEditButtonActionLink;
  void DoActionChange(rtl::TObject* Sender);
  // Reports a change of the picture's content, which passes through no setter. The false argument
  // names this one item as changed and not the whole collection.
  void GlyphChanged(rtl::TObject*) { Changed(false); }
  class TcxCustomEditButtons* Buttons() const;

  rtl::OwnedPtr<TcxEditButtonActionLink> FActionLink;
  String FCaption;
  TAlignment FContentAlignment = TAlignment::taCenter;
  bool FDefault = false;
  bool FEnabled = true;
  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  String FHint;
  // -1 means no image, since 0 is already the first picture of a list.
  int FImageIndex = -1;
  TcxEditButtonKind FKind = TcxEditButtonKind::bkDown;
  bool FLeftAlignment = false;
  bool FStretchable = true;
  rtl::NativeInt FTag = 0;
  TColor FTextColor = ui::clBtnText;
  bool FVisible = true;
  String FVisibleCaption;
  int FWidth = 0;
};

class TcxEditButton : public TcxCustomEditButton {
  RTL_CLASS(TcxEditButton, TcxCustomEditButton)

 public:
  using TcxCustomEditButton::TcxCustomEditButton;
};

// Holds the buttons and offers FOnChange to one listener. A properties object binds its
// ChangeHandler there, so an edit to a button ends in Changed of the properties and obeys their
// update bracket. The owner is borrowed.
class TcxCustomEditButtons : public rtl::TCollection {
  RTL_CLASS(TcxCustomEditButtons, rtl::TCollection)

 public:
  TcxCustomEditButtons(rtl::TPersistent* AOwner, rtl::ClassRef<TcxCustomEditButton> AButtonClass);
  ~TcxCustomEditButtons() override;
  rtl::TPersistent* GetOwner() const override { return FOwner; }

  // The cast relies on the item class given to the constructor, which the ClassRef type limits to
  // TcxCustomEditButton and its descendants.
  TcxCustomEditButton* Items(int AIndex) const {
    return static_cast<TcxCustomEditButton*>(rtl::TCollection::Items(AIndex));
  }
  // The change is told once the new button is whole (its constructor would
  // otherwise announce a button whose members are still unset).
  TcxCustomEditButton* Add() {
    rtl::UpdateScope added(*this);
    return static_cast<TcxCustomEditButton*>(rtl::TCollection::Add());
  }
  int VisibleCount() const;
  void InitiateActions();
  void AddFreeNotificatorSender(rtl::TComponent* AComponent);
  void RemoveFreeNotificatorSender(rtl::TComponent* AComponent);
  const rtl::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const rtl::TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  // The collection passes the changed item here, or null when the list as a whole changed, so an
  // override must accept null.
  void Update(rtl::TCollectionItem* Item) override;
  virtual void DoFreeNotification(rtl::TComponent* AComponent);

 private:
  rtl::OwnedPtr<core::TcxFreeNotificator> FFreeNotificator;
  rtl::TPersistent* FOwner;
  rtl::TNotifyEvent FOnChange;
};

// A typed view of the base list: it hides Items and Add in order to return TcxEditButton and adds
// no state of its own.
class TcxEditButtons : public TcxCustomEditButtons {
  RTL_CLASS(TcxEditButtons, TcxCustomEditButtons)

 public:
  explicit TcxEditButtons(rtl::TPersistent* AOwner)
      : TcxCustomEditButtons(AOwner, rtl::ClassRef<TcxCustomEditButton>::of<TcxEditButton>()) {}
  // The cast holds because the constructor names TcxEditButton as the class of new items.
  TcxEditButton* Items(int AIndex) const { return static_cast<TcxEditButton*>(TcxCustomEditButtons::Items(AIndex)); }
  TcxEditButton* Add() { return static_cast<TcxEditButton*>(TcxCustomEditButtons::Add()); }
};

// An editor's error mark: its kind, text and icon.
class TcxEditValidateInfo : public rtl::TObject {
  RTL_CLASS(TcxEditValidateInfo, rtl::TObject)

 public:
  TcxEditValidateInfo();
  ~TcxEditValidateInfo() override;
  bool IsError() const { return FErrorType != TcxEditErrorType::eetNone; }
  void Reset();
  TcxEditErrorType ErrorType() const { return FErrorType; }
  void SetErrorType(TcxEditErrorType Value);
  const String& ErrorText() const { return FErrorText; }
  // Text alone makes no error mark; IsError looks at the type and nothing else.
  void SetErrorText(const String& Value) { FErrorText = Value; }
  core::TdxSmartImage* ErrorIcon() const { return FErrorIcon.get(); }
  void SetErrorIcon(ui::TGraphic* Value);
  void Assign(TcxEditValidateInfo* Source);

 private:
  rtl::OwnedPtr<core::TdxSmartImage> FErrorIcon;
  String FErrorText;
  TcxEditErrorType FErrorType = TcxEditErrorType::eetNone;
  bool FHoldsTypeIcon = false;  // FErrorIcon is a copy of FErrorType's own icon
};

// The three validation icons, loaded while the editor unit runs.
ui::TBitmap* cxEditErrorIcon();
ui::TBitmap* cxEditWarningIcon();
ui::TBitmap* cxEditInfoIcon();

// ---- properties -------------------------------------------------------------------------------
struct TcxEditSizeProperties {
  int Height = -1;
  int MaxLineCount = 0;
  int Width = -1;
};

class TcxCustomEdit;
// Declared only. GetContainerClass returns it by value, so code that calls that method needs the
// full type.
struct TcxCustomEditClass;
using TcxEditButtonClickEvent = rtl::Method<void(rtl::TObject* Sender, int AButtonIndex)>;
using TcxEditClosePopupEvent = rtl::Method<void(rtl::TObject* Sender, TcxEditCloseUpReason AReason)>;
using TcxEditValidateEvent =
    rtl::Method<void(rtl::TObject* Sender, Variant& ADisplayValue, String& AErrorText, bool& AError)>;

// What the validation of a display value asks of the editor control.
class IcxEditValidationClient {
 public:
  // The control's own properties' handler or its repository item's.
  virtual bool HasOnValidate() = 0;
  // The three arguments come back as the handler left them. DoValidate compares the value before
  // and after the call to see whether a refused one was replaced.
  virtual void DoOnValidate(Variant& ADisplayValue, String& AErrorText, bool& AError) = 0;
  // Supplies what is put in place of a value that the handler refused without offering another.
  virtual Variant GetDisplayValue() = 0;

 protected:
  ~IcxEditValidationClient() = default;
};

// A setting such as a bound has three sources: a value set here, the provider's default, and a
// fixed fallback when there is no provider. FAssignedValues picks the first, so a value equal to
// the default can still be explicit. A new object must go through AfterConstruction before it is
// filled.
class TcxCustomEditProperties : public core::TcxInterfacedPersistent {
  RTL_CLASS(TcxCustomEditProperties, core::TcxInterfacedPersistent)

 public:
  explicit TcxCustomEditProperties(rtl::TPersistent* AOwner);
  ~TcxCustomEditProperties() override;
  // Builds the parts a descendant's class answers for.
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;

  // ---- the change bracket
  void BeginUpdate();
  void EndUpdate(bool AInvokeChanged = true);
  void Changed();
  // Two separate locks: the counted bracket, which can announce at its end, and the LockUpdate
  // switch, which does not.
  bool ChangedLocked() const { return FChangedLocked || FUpdateCount > 0; }
  // A plain switch with no nesting. Changes made meanwhile are recorded, yet unlocking announces
  // nothing and the next outermost BeginUpdate clears the record, so a caller that needs a refresh
  // calls Changed itself.
  void LockUpdate(bool ALock) { FChangedLocked = ALock; }
  // True while OnPropertiesChanged runs, so code reached from the listener can notice that it is
  // inside an announcement.
  bool IsChanging() const { return FIsChangingCount > 0; }
  void Update(TcxCustomEditProperties* AProperties);
  // Sets both bounds as one change, where two setter calls outside a bracket would announce twice.
  // It returns early only if both are already assigned and equal.
  void FillMinMaxValues(double AMinValue, double AMaxValue);
  // Drops the assigned horizontal alignment and the assigned flags. Vert, the buttons, the options
  // and the events keep their values.
  void RestoreDefaults();
  bool IsDesigning() const;
  bool CanModify();
  // Returns the same object at each call, refreshed from the inner copy, so a pointer kept from an
  // earlier read shows the new state after the next one.
  TcxEditAlignment* BaseGetAlignment();
  void BaseSetAlignment(TcxEditAlignment* Value);
  void GetEditSize(core::TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace, const Variant& AEditValue,
                   TcxEditSizeProperties AEditSizeProperties, ui::TSize& ASize);

  // ---- the class's answers
  virtual bool CanValidate() { return false; }
  // Gives the starting value in AfterConstruction and is what IsUseLeftAlignmentOnEditingStored
  // compares with, so the answer should stay the same for the life of an object.
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  // Clears the pointer without calling Changed, so listeners do not run while the provider is
  // being destroyed.
  virtual void DefaultValuesProviderDestroyed() { FIDefaultValuesProvider = nullptr; }
  // Must return a new object, which the properties own from then on. CreateButtons follows the
  // same rule.
  virtual TcxCustomEditPropertiesValues* CreateAssignedValues() { return new TcxCustomEditPropertiesValues(this); }
  virtual TAlignment GetDefaultHorzAlignment();
  virtual TcxEditVertAlignment GetDefaultVertAlignment() { return cxEditDefaultVertAlignment; }
  // Empty here, so GetValueEditorEditValueSource stays at evsValue and the provider's format is
  // not used until a descendant includes dfoSupports.
  virtual TcxEditDisplayFormatOptions GetDisplayFormatOptions() { return {}; }
  virtual double GetMaxValue();
  virtual double GetMinValue();
  virtual String GetValidateErrorText(TcxEditErrorKind AErrorKind);
  virtual data::TcxDataEditValueSource GetValueEditorEditValueSource(bool AEditFocused);
  virtual bool HasDisplayValue() { return false; }
  virtual bool InnerEditNeedsTabs() { return false; }
  virtual bool IsEditValueConversionDependOnFocused() { return true; }
  virtual void InitiateActions();
  virtual bool CanCompareEditValue() { return false; }
  // The editor control class of this kind (what a host makes for a cell).
  virtual TcxCustomEditClass GetContainerClass();
  // A new object of this class with that owner, a copy of this one.
  TcxCustomEditProperties* Clone(rtl::TPersistent* AOwner);
  virtual TcxCustomEditButtons* CreateButtons() { return new TcxEditButtons(this); }
  virtual lookandfeel::TcxContainerStyle* CreateStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode);
  virtual TcxCustomEditViewInfo* CreateViewInfo();
  virtual bool AllowRepositorySharing() { return true; }
  virtual void RefreshNonShareable() {}
  virtual bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2);
  // A new object of this class with no owner and its own defaults.
  TcxCustomEditProperties* CreatePreviewProperties();
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool APreviewMode = false);
  virtual void DataChanged() {}
  virtual String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) {
    return {};
  }
  virtual TcxEditSpecialFeatures GetSpecialFeatures() { return {}; }
  virtual TcxEditSupportedOperations GetSupportedOperations();
  virtual bool IsActivationKey(rtl::Char AKey) { return false; }
  // Takes the value by reference, so a descendant may correct it as well as judge it.
  virtual bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) { return true; }
  virtual bool IsResetEditClass() { return false; }
  virtual bool IsValueFormattedByProperties() { return false; }
  bool IsValueFormattedByProvider();
  // Fills ADisplayValue from the edit value, here as a plain copy. CompareDisplayValues goes
  // through this method, so an override also changes which values count as equal.
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) {
    ADisplayValue = AEditValue;
  }
  // AError is left as it came when CanValidate is false or the editor has no handler, so the
  // caller has to set it beforehand.
  virtual void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                    IcxEditValidationClient* AEdit);
  virtual data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) {
    return data::TcxDataEditValueSource::evsValue;
  }
  // Runs the editor's validation handler; AIsUserError tells whether the
  // handler changed the value it refused.
  void DoValidate(Variant& ADisplayValue, String& AErrorText, bool& AIsUserError, IcxEditValidationClient* AEdit,
                  bool& AError);

  // ---- values
  TcxEditAlignment* Alignment() { return BaseGetAlignment(); }
  void SetAlignment(TcxEditAlignment* Value) { BaseSetAlignment(Value); }
  TcxCustomEditPropertiesValues* AssignedValues() const { return FAssignedValues.get(); }
  // Copies the flags and not the bounds, so a flag raised this way makes GetMaxValue or
  // GetMinValue return whatever number is held here.
  void SetAssignedValues(TcxCustomEditPropertiesValues* Value) { FAssignedValues->Assign(Value); }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  // Stored without calling Changed, as are the two keys, ImmediatePost, UseMouseWheel and
  // ValidateOnEnter; the listener is not told of them.
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TcxCustomEditButtons* Buttons() const { return FButtons.get(); }
  // Copies the contents of the given list; this object keeps its own collection, so a pointer from
  // Buttons() stays valid.
  void SetButtons(TcxCustomEditButtons* Value) { FButtons->Assign(Value); }
  TcxEditButtonsViewStyle ButtonsViewStyle() const { return FButtonsViewStyle; }
  void SetButtonsViewStyle(TcxEditButtonsViewStyle Value);
  ui::TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(ui::TShortCut Value) { FClearKey = Value; }
  ui::TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(ui::TShortCut Value) { FClickKey = Value; }
  core::TdxSmartImage* ErrorIcon() const { return FErrorIcon.get(); }
  void SetErrorIcon(ui::TGraphic* Value);
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* Value);
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  double MaxValue() { return GetMaxValue(); }
  void SetMaxValue(double Value);
  double MinValue() { return GetMinValue(); }
  void SetMinValue(double Value);
  bool ReadOnly();
  void SetReadOnly(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  void SetUseLeftAlignmentOnEditing(bool Value);
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool Value) { FUseMouseWheel = Value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool Value) { FValidateOnEnter = Value; }
  TLeftRight ValidationErrorIconAlignment() const { return FValidationErrorIconAlignment; }
  void SetValidationErrorIconAlignment(TLeftRight Value);
  TcxEditValidationOptions ValidationOptions() const { return FValidationOptions; }
  void SetValidationOptions(TcxEditValidationOptions Value);
  TcxEditValidationOptions InternalValidationOptions() const { return FInternalValidationOptions; }
  // Changes the internal set alone. The next SetValidationOptions with a different public value
  // overwrites it; one with an equal value returns early and leaves it.
  void SetInternalValidationOptions(TcxEditValidationOptions Value) { FInternalValidationOptions = Value; }
  IcxEditDefaultValuesProvider* IDefaultValuesProvider() const { return FIDefaultValuesProvider; }
  void SetIDefaultValuesProvider(IcxEditDefaultValuesProvider* Value);

  bool IsAlignmentStored();
  // Looks at the flag, not the number, so an explicit 0 counts as stored.
  bool IsMaxValueStored() const { return FAssignedValues->MaxValue(); }
  bool IsMinValueStored() const { return FAssignedValues->MinValue(); }
  bool IsReadOnlyStored() const { return FAssignedValues->ReadOnly(); }
  bool IsUseLeftAlignmentOnEditingStored() { return FUseLeftAlignmentOnEditing != DefaultUseLeftAlignmentOnEditing(); }

  // ---- events
  TcxEditButtonClickEvent OnButtonClick;
  rtl::TNotifyEvent OnChange;
  TcxEditClosePopupEvent OnClosePopup;
  rtl::TNotifyEvent OnEditValueChanged;
  TcxEditValidateEvent OnValidate;
  // The one listener (the owner) told of every change.
  rtl::TNotifyEvent OnPropertiesChanged;

 protected:
  virtual void AlignmentChangedHandler(rtl::TObject* Sender);
  virtual void ChangeHandler(rtl::TObject* Sender) { Changed(); }
  // Runs inside the bracket that Assign opens. A descendant copies its own members in an override
  // of this method, and calls this version for the shared ones, so that the whole copy is
  // announced once.
  virtual void DoAssign(TcxCustomEditProperties* AProperties);
  // Changed calls this after its lock and owner tests; a direct call would skip them.
  virtual void DoChanged();
  virtual void FreeNotification(rtl::TComponent* AComponent);
  virtual void DoUpdate(TcxCustomEditProperties* AProperties) {}
  // A fresh object of this class (descendants answer with their own).
  virtual TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) {
    return new TcxCustomEditProperties(AOwner);
  }
  // Returns a merely constructed object: CreateViewData calls AfterConstruction on it and sets the
  // preview mode.
  virtual TcxCustomEditViewData* NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace);
  // Watches components the properties refer to (FreeNotification hears of them).
  core::TcxFreeNotificator* FreeNotificator() const { return FFreeNotificator.get(); }

 private:
  void ImageListChange(rtl::TObject* Sender);

  bool FAutoSelect = true;
  bool FBeepOnError = false;
  rtl::OwnedPtr<TcxCustomEditButtons> FButtons;
  TcxEditButtonsViewStyle FButtonsViewStyle = TcxEditButtonsViewStyle::bvsNormal;
  // Set by Changed while it is held back and read by the outermost EndUpdate.
  bool FChangedOccurred = false;
  ui::TShortCut FClearKey = 0;
  // The default, 16397, is 16384 for Ctrl plus 13 for Enter.
  ui::TShortCut FClickKey = cxEditDefaultClickKey;
  rtl::OwnedPtr<core::TcxFreeNotificator> FFreeNotificator;
  rtl::OwnedPtr<ui::TChangeLink> FImageChangeLink;
  // Borrowed. FreeNotification sets it to null when the list is freed elsewhere.
  ui::TCustomImageList* FImages = nullptr;
  bool FImmediatePost = false;
  // The alignment as it was set, and the one that decides what is stored. FAlignment is the face
  // shown to callers, with the default laid over it.
  rtl::OwnedPtr<TcxEditAlignment> FInnerAlignment;
  int FIsChangingCount = 0;
  // Counts only while the MaxValue flag is up and keeps its number when the flag goes down.
  // FMinValue and FReadOnly work the same way with their flags.
  double FMaxValue = 0;
  double FMinValue = 0;
  bool FReadOnly = false;
  bool FTransparent = false;
  int FUpdateCount = 0;
  bool FUseLeftAlignmentOnEditing = true;
  bool FUseMouseWheel = true;
  rtl::OwnedPtr<core::TdxSmartImage> FErrorIcon;
  bool FValidateOnEnter = false;
  TLeftRight FValidationErrorIconAlignment = TLeftRight::taLeftJustify;
  TcxEditValidationOptions FValidationOptions{TcxEditValidationOption::evoRaiseException};
  TcxEditValidationOptions FInternalValidationOptions;
  rtl::OwnedPtr<TcxEditAlignment> FAlignment;
  rtl::OwnedPtr<TcxCustomEditPropertiesValues> FAssignedValues;
  // Kept apart from FUpdateCount so that ending a bracket does not undo LockUpdate, nor the other
  // way round.
  bool FChangedLocked = false;
  // Borrowed. Null selects the fixed fallbacks: 0 for the bounds, false for ReadOnly.
  IcxEditDefaultValuesProvider* FIDefaultValuesProvider = nullptr;
};

// Every properties object alive, in the order made (while the unit runs).
const std::vector<TcxCustomEditProperties*>& GetCreatedEditPropertiesList();

}  // namespace editors
