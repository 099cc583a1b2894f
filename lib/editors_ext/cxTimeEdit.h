#pragma once
// The time editor: a spin editor whose text is a time of day typed through
// a fixed mask. The date part of the value is kept aside while the time is
// edited; each typed character is checked against the hour, minute, second
// or AM/PM suffix under the caret, and the spin buttons step that part.
#include "lib/editors_ext/cxSpinEdit.h"

namespace editors_ext {

enum class TcxTimeEditTimeFormat { tfHourMinSec, tfHourMin, tfHour };
enum class TcxTimeEditZoneKind { tzHour, tzMin, tzSec, tzTimeSuffix };
enum class TcxTimeSuffixKind { tskAP, tskAMPM, tskAMPMString };

const rtl::EnumInfo& cxTimeEditTimeFormatNames();

// One part of the time text: 1-based start and length.
struct TcxTimeEditZoneInfo {
  TcxTimeEditZoneKind Kind = TcxTimeEditZoneKind::tzHour;
  int Start = 1;
  int Length = 2;
  TcxTimeSuffixKind TimeSuffixKind = TcxTimeSuffixKind::tskAMPMString;
  bool Use24HourFormat = true;
};

// Steps in seconds.
inline constexpr int cxTimeEditHalfDayIncrement = 43200;
inline constexpr int cxTimeEditOneHourIncrement = 3600;
inline constexpr int cxTimeEditOneMinIncrement = 60;
inline constexpr int cxTimeEditOneSecIncrement = 1;

// The display format and the edit mask of a time format, 12-hour masks
// adapted to the locale's AM/PM strings.
String cxTimeEditFormat(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);
String cxTimeEditMask(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);

// The check of a character typed at APosition (1-based) of AText with the
// caret at ACaret (0-based): may rewrite the zone, move the caret and use
// the character up (AChar becomes 0); false refuses it. Only the zone's own
// characters are read or written.
bool IsCharValidForTimeEdit(String& AText, int& ACaret, rtl::Char& AChar, int APosition,
                            const TcxTimeEditZoneInfo& AZone);
// The same on a masked editor's text and caret.
bool IsCharValidForTimeEdit(editors::TcxCustomMaskEdit* AEdit, rtl::Char& AChar, int APosition,
                            const TcxTimeEditZoneInfo& AZone);

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  RTL_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)

 public:
  explicit TcxCustomTimeEditProperties(rtl::TPersistent* AOwner);
  void AfterConstruction() override;

  virtual void GetTimeZoneInfo(int APosition, TcxTimeEditZoneInfo& AInfo);
  virtual int GetTimePartLength(TcxTimeEditZoneKind) { return 2; }
  virtual int GetTimePartPos(TcxTimeEditZoneKind AKind);
  virtual TcxTimeSuffixKind GetTimeSuffixKind() { return TcxTimeSuffixKind::tskAMPMString; }
  // The part at a 1-based position of the text.
  TcxTimeEditZoneKind GetEditingPlace(int APosition);
  void UpdateEditMask();
  // Whether the mask is the one the settings in force give (properties made
  // before the format controller now in force heard of no change since).
  bool IsEditMaskCurrent();
  String TimeFormatString() { return cxTimeEditFormat(FTimeFormat, FUse24HourFormat); }

  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxEditDisplayFormatOptions GetDisplayFormatOptions() override;
  editors::TcxMaskEditModeClass GetModeClass(editors::TcxEditMaskKind AMaskKind) override;
  bool IsDisplayValueNumeric() override { return false; }
  bool IsEditValueNumeric() override { return false; }
  bool ExtendValueUpToBound() override { return false; }
  bool PreserveSelection() override { return true; }
  Variant PrepareValue(const Variant&, bool) override { return Variant(0.0); }
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override {
    return GetValueEditorEditValueSource(AEditFocused);
  }
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  Variant DefaultFocusedDisplayValue() override;
  void DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            editors::IcxEditValidationClient* AEdit) override;
  void FormatChanged() override;

  bool AutoCorrectHours() const { return FAutoCorrectHours; }
  void SetAutoCorrectHours(bool Value) { FAutoCorrectHours = Value; }
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value);
  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool UseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomTimeEditProperties(AOwner);
  }

 private:
  bool FAutoCorrectHours = true;
  bool FShowDate = false;
  TcxTimeEditTimeFormat FTimeFormat = TcxTimeEditTimeFormat::tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  RTL_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)

 public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
  static void Published(rtl::PropTable<TcxTimeEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxTimeEditProperties(AOwner);
  }
};

// The picture mode of the time masks: the suffix's blank is no character.
class TcxTimeEditMaskMode : public editors::TcxMaskEditStandardMode {
 public:
  using editors::TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  static std::unique_ptr<editors::TcxMaskEditCustomMode> New(editors::TcxCustomMaskEdit* AEdit,
                                                             editors::TcxCustomMaskEditProperties* AProperties);
  char32_t GetBlank(int APos) override;
  // A paste that leaves no whole, possible time is refused whole.
  bool ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) override;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  RTL_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)

 public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  TcxCustomTimeEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomTimeEditProperties* Properties() const {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomEdit::Properties());
  }

  // The time of day of the value, a non-negative fraction of a day.
  rtl::TDateTime Time();
  void SetTime(rtl::TDateTime AValue);
  double SavedDate() const { return FSavedDate; }

  bool Increment(TcxSpinEditButton AButton) override;
  double GetIncrement(TcxSpinEditButton AButton) override;
  Variant GetValue() override;
  String IncrementValueToStr(const Variant& AValue) override;
  void DoSetValue(const Variant& AValue) override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  // The properties' mask brought up to the settings in force first.
  void SynchronizeDisplayValue() override;
  bool IsCharValidForPos(rtl::Char& AChar, int APos) override;
  void UpdateTextFormatting() override {}

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomTimeEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomTimeEditProperties::classInfo(); }
  bool IsValidChar(rtl::Char) override { return true; }
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void InternalStoreEditValue(const Variant& Value) override;
  void InternalSetDisplayValue(const Variant& Value) override;
  Variant InternalGetEditingValue() override;
  // The text is the time shown, not the mask's value form (whose blank is
  // the digit 0, so that form would show a zero as a blank).
  String InternalGetText() override { return rtl::VarToStr(GetDisplayValue()); }
  bool InternalSetText(const String& Value) override { return SetDisplayText(Value); }

 private:
  rtl::TDateTime WithSavedDate(rtl::TDateTime ATime) const;
  double FSavedDate = 0;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  RTL_CLASS(TcxTimeEdit, TcxCustomTimeEdit)

 public:
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
  TcxTimeEditProperties* Properties() const {
    return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxTimeEditProperties* ActiveProperties() {
    return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxTimeEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxTimeEdit>& p);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxTimeEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxTimeEditProperties::classInfo(); }
};

class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  RTL_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)

 public:
  static const TcxFilterTimeEditHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  // A condition's editor starts at time 0.
  void InitializeEdit(editors::TcxCustomEdit* AEdit, editors::TcxCustomEditProperties* AEditProperties) const override;
};

class TcxEditRepositoryTimeItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryTimeItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryTimeItem>& p) {
    p.Object("Properties", &TcxEditRepositoryTimeItem::Properties, &TcxEditRepositoryTimeItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxTimeEditProperties* Properties() const {
    return static_cast<TcxTimeEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxTimeEditProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxTimeEditProperties>(this);
  }
};

void cxTimeEditUnitStart();
void cxTimeEditUnitStop();

}  // namespace editors_ext
