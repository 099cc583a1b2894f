/*
 * Settings, layout and value pass through a chain of cooperating classes. The properties object
 * holds the chosen parts, the hour mode and the date bounds. The view data turns these into a list
 * of wheel kinds and sets up a wheel for a position in that list. The view info carries the date
 * being edited as one record that the wheels share, and the control exposes it as a single
 * date-time. The static casts between these classes are unchecked, so a factory override must keep
 * returning the type that the matching accessor expects.
 */
#pragma once
// The date-time wheel picker: one wheel per date and time part (and an
// AM/PM wheel in 12-hour mode) in the order of the locale's date-time
// format; its value stays inside a valid date range.
#include "lib/core/cxCalendarTables.h"
#include "lib/core/cxFormats.h"
#include "lib/editors_ext/dxNumericWheelPicker.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

// The first six values of TdxDateTimeWheelKind stand in the same order, so the ordinals agree;
// keep both lists in step. The set type below is sized for six parts, so a seventh part needs a
// larger set.
enum class TdxDateTimePickerWheel { pwYear, pwMonth, pwDay, pwHour, pwMinute, pwSecond };
using TdxDateTimePickerWheels = rtl::Set<TdxDateTimePickerWheel, 6>;
// The wheels and the AM/PM wheel that follows an hour wheel in 12-hour mode.
enum class TdxDateTimeWheelKind { wkYear, wkMonth, wkDay, wkHour, wkMinute, wkSecond, wkSuffix };

// TDateTime counts days from 30 December 1899, so 0 is a real date and cannot mean "no value".
// Going back 700000 days lands before year 1, out of reach of a calendar date.
inline constexpr rtl::TDateTime dxNullDate = -700000.0;

// The assigned flags of the date bounds (kept as the value bounds' flags).
class TcxDateTimeWheelPickerPropertiesValues : public editors::TcxCustomEditPropertiesValues {
  RTL_CLASS(TcxDateTimeWheelPickerPropertiesValues, editors::TcxCustomEditPropertiesValues)

 public:
  using editors::TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  // The date flags have no storage of their own. MaxDate and MaxValue are one flag, so a change
  // through either name shows through both.
  bool MaxDate() const { return MaxValue(); }
  void SetMaxDate(bool AValue) { SetMaxValue(AValue); }
  bool MinDate() const { return MinValue(); }
  void SetMinDate(bool AValue) { SetMinValue(AValue); }
};

class TdxDateTimeWheelPickerProperties : public TdxCustomNumericWheelPickerProperties {
  RTL_CLASS(TdxDateTimeWheelPickerProperties, TdxCustomNumericWheelPickerProperties)

 public:
  using TdxCustomNumericWheelPickerProperties::TdxCustomNumericWheelPickerProperties;
  void AfterConstruction() override;

  TdxDateTimePickerWheels Wheels() const { return FWheels; }
  void SetWheels(TdxDateTimePickerWheels AValue);
  bool IsWheelsStored() const;
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool AValue);
  // The date part of the bound; 0 when not assigned.
  rtl::TDateTime MaxDate();
  void SetMaxDate(rtl::TDateTime AValue);
  // A result of 0 is ambiguous, since it is also a day that can be assigned as a bound. Ask
  // AssignedValues() whether the bound is set.
  rtl::TDateTime MinDate();
  void SetMinDate(rtl::TDateTime AValue);
  // The cast holds because CreateAssignedValues below builds this very type. A descendant that
  // overrides the factory must return a class derived from it.
  TcxDateTimeWheelPickerPropertiesValues* AssignedValues() const {
    return static_cast<TcxDateTimeWheelPickerPropertiesValues*>(editors::TcxCustomEditProperties::AssignedValues());
  }

  rtl::TDateTime GetValidMaxDate();
  rtl::TDateTime GetValidMinDate();
  // The date part kept inside the valid range, the time part kept.
  Variant CorrectDateByRange(const Variant& AValue);

  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  editors::TcxCustomEditPropertiesValues* CreateAssignedValues() override {
    return new TcxDateTimeWheelPickerPropertiesValues(this);
  }
  Variant GetEditValueFromViewInfo(TdxCustomWheelPickerViewInfo* AViewInfo) override;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxDateTimeWheelPickerProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  // The default is a pure date picker. With no hour wheel there is no AM/PM wheel either, whatever
  // the hour mode, until pwHour is added to the set.
  TdxDateTimePickerWheels FWheels{TdxDateTimePickerWheel::pwYear, TdxDateTimePickerWheel::pwMonth,
                                  TdxDateTimePickerWheel::pwDay};
  bool FUse24HourFormat = true;
};

// A row with a second text under the main one. The lower text has its own rectangle and its own
// opacity, which depends on how far the row is from the centre.
class TdxDateTimeWheelPickerItemViewInfo : public TdxCustomNumericWheelPickerItemViewInfo {
 public:
  using TdxCustomNumericWheelPickerItemViewInfo::TdxCustomNumericWheelPickerItemViewInfo;
  void Calculate(const TRect& ABounds) override;
  String LowerText;
  TRect LowerTextRect{};
  // Full on the central row, none a row away; dimmed while the value is Null.
  int LowerTextAlpha();

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
};

class TdxDateTimeWheelPickerWheelViewInfo : public TdxCustomNumericWheelPickerWheelViewInfo {
 public:
  using TdxCustomNumericWheelPickerWheelViewInfo::TdxCustomNumericWheelPickerWheelViewInfo;
  // The position of a wheel depends on the locale and on the chosen parts, so code that needs a
  // certain part must go by Kind, not by index.
  TdxDateTimeWheelKind Kind = TdxDateTimeWheelKind::wkYear;

 protected:
  TdxCustomWheelPickerItemViewInfo* CreateItem() override { return new TdxDateTimeWheelPickerItemViewInfo(this); }
};

class TdxDateTimeWheelPickerViewInfo : public TdxCustomNumericWheelPickerViewInfo {
 public:
  TdxCustomWheelPickerWheelViewInfo* CreateWheel() override { return new TdxDateTimeWheelPickerWheelViewInfo(this); }
  void SynchronizeWheelIndexes() override;
  // The record holds separate parts, while the edit value is a single Variant, so this override is
  // the way from the wheels back to the value.
  Variant GetInternalValue() override;
  // Keeps the record's date valid after the wheels wrote into it.
  void AdjustValue();
  // Which kinds have a wheel depends on the properties: without pwHour, for instance, neither
  // wkHour nor wkSuffix is shown. Callers cannot count on a given kind being present.
  TdxDateTimeWheelPickerWheelViewInfo* WheelOfKind(TdxDateTimeWheelKind AKind);

  // One record for all the wheels, split into parts. Parts that are valid alone can clash: turning
  // the month from January to February while the day is 31 leaves no real date, which is why
  // AdjustValue has to follow a write.
  core::TcxDateTime DateTime{};
  core::TcxDateTime MinDate{};
  core::TcxDateTime MaxDate{};
  bool Use24HourFormat = true;
  // Owned here and freed with the view info, so a row that draws its lower text with this font
  // must not outlive it.
  rtl::OwnedPtr<ui::TFont> LowerFont = std::make_unique<ui::TFont>();
};

class TdxDateTimeWheelPickerViewData : public TdxCustomNumericWheelPickerViewData {
  RTL_CLASS(TdxDateTimeWheelPickerViewData, TdxCustomNumericWheelPickerViewData)

 public:
  using TdxCustomNumericWheelPickerViewData::TdxCustomNumericWheelPickerViewData;
  // Valid as long as this view data is created by TdxDateTimeWheelPickerProperties, whose
  // NewViewData is the matching factory.
  TdxDateTimeWheelPickerProperties* Properties() const {
    return static_cast<TdxDateTimeWheelPickerProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  void CalculateTextSize(core::TcxCanvas* ACanvas, TdxCustomWheelPickerViewInfo* AViewInfo) override;
  int GetOptimalRowHeight() override;
  int GetOptimalWidth() override;
  // Counted from the kinds and not from the Wheels set, because the AM/PM wheel has no entry
  // there: hour and minute in 12-hour mode give three wheels, not two. The list is built anew on
  // each call.
  int GetWheelCount() override { return static_cast<int>(GetWheelKinds().size()); }
  int GetWheelWidth(int AIndex) override;
  // AIndex is a position in the GetWheelKinds list, the same list that gives the wheel count, so
  // both have to be read under the same settings.
  void InitializeWheel(TdxCustomWheelPickerWheelViewInfo* AWheel, int AIndex) override;
  // The wheels in the order of the locale's date-time format.
  std::vector<TdxDateTimeWheelKind> GetWheelKinds() const;

 private:
  // The sizes start at zero and mean nothing until the text has been measured.
  int FTextHeight = 0;
  int FLowerTextHeight = 0;
  int FWheelWidth = 0;
  int FMonthWheelWidth = 0;
  bool FSmall = false;
};

class TdxCustomDateTimeWheelPicker : public TdxCustomNumericWheelPicker {
  RTL_CLASS(TdxCustomDateTimeWheelPicker, TdxCustomNumericWheelPicker)

 public:
  using TdxCustomNumericWheelPicker::TdxCustomNumericWheelPicker;
  // Relies on CreateProperties and GetPropertiesClass below naming the same class; change them
  // together with this cast.
  TdxDateTimeWheelPickerProperties* ActiveProperties() {
    return static_cast<TdxDateTimeWheelPickerProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TdxDateTimeWheelPickerViewInfo* ViewInfo() {
    return static_cast<TdxDateTimeWheelPickerViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }
  // The edit value as a date-time (the null date for Null).
  rtl::TDateTime DateTime();
  // DateTime() reports an empty edit as dxNullDate, so test against that constant and not against
  // 0.
  void SetDateTime(rtl::TDateTime AValue);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TdxDateTimeWheelPickerProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TdxDateTimeWheelPickerProperties::classInfo(); }
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
};

// Adds just a typed Properties() to the custom class; the behaviour is inherited.
class TdxDateTimeWheelPicker : public TdxCustomDateTimeWheelPicker {
  RTL_CLASS(TdxDateTimeWheelPicker, TdxCustomDateTimeWheelPicker)

 public:
  using TdxCustomDateTimeWheelPicker::TdxCustomDateTimeWheelPicker;
  TdxDateTimeWheelPickerProperties* Properties() {
    return static_cast<TdxDateTimeWheelPickerProperties*>(editors::TcxCustomEdit::Properties());
  }
};

// Lets several editors share one set of picker properties through an edit repository. The
// properties appear in the published table under "Properties", so a stored repository refers to
// that name.
class TcxEditRepositoryDateTimeWheelPickerItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryDateTimeWheelPickerItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryDateTimeWheelPickerItem>& p) {
    p.Object("Properties", &TcxEditRepositoryDateTimeWheelPickerItem::Properties, &TcxEditRepositoryDateTimeWheelPickerItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TdxDateTimeWheelPickerProperties* Properties() const {
    return rtl::As<TdxDateTimeWheelPickerProperties>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TdxDateTimeWheelPickerProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TdxDateTimeWheelPickerProperties>(this);
  }
};

void dxDateTimeWheelPickerUnitStart();
void dxDateTimeWheelPickerUnitStop();

}  // namespace editors_ext
