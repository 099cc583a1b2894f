#pragma once
// The date editor: a popup editor holding one date (or date and time) that
// drops down a month calendar. Its properties turn typed text into dates
// and dates into text through the format controller's masks and the smart
// date words; a date-only value keeps its time of day aside while the date
// is edited, so picking or typing another day does not lose it.
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/cxTimeEdit.h"

namespace editors_ext {

enum class TDateOnError { deNoChange, deToday, deNull };
enum class TcxInputKind { ikStandard, ikMask, ikRegExpr };

const rtl::EnumInfo& cxDateOnErrorNames();
const rtl::EnumInfo& cxInputKindNames();

class TcxCustomDateEdit;
class TcxCustomDateEditProperties;

// The assigned flags of the date settings: the buttons and the input kind
// beside the text flags; MaxDate and MinDate are the bound flags.
class TcxDateEditPropertiesValues : public editors::TcxTextEditPropertiesValues {
  RTL_CLASS(TcxDateEditPropertiesValues, editors::TcxTextEditPropertiesValues)

 public:
  using editors::TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(rtl::TPersistent* Source) override;
  void RestoreDefaults() override;
  static void Published(rtl::PropTable<TcxDateEditPropertiesValues>& p);

  bool DateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value);
  bool InputKind() const { return FInputKind; }
  void SetInputKind(bool Value);
  bool MaxDate() const { return MaxValue(); }
  void SetMaxDate(bool Value) { SetMaxValue(Value); }
  bool MinDate() const { return MinValue(); }
  void SetMinDate(bool Value) { SetMinValue(Value); }

 private:
  bool FDateButtons = false;
  bool FInputKind = false;
};

class TcxCustomDateEditProperties : public editors::TcxCustomPopupEditProperties {
  RTL_CLASS(TcxCustomDateEditProperties, editors::TcxCustomPopupEditProperties)

 public:
  explicit TcxCustomDateEditProperties(rtl::TPersistent* AOwner);
  void AfterConstruction() override;

  // ---- answers to the editor framework
  editors::TcxCustomEditPropertiesValues* CreateAssignedValues() override {
    return new TcxDateEditPropertiesValues(this);
  }
  bool GetAlwaysPostEditValue() override { return true; }
  editors::TcxEditDisplayFormatOptions GetDisplayFormatOptions() override;
  editors::TcxMaskEditModeClass GetModeClass(editors::TcxEditMaskKind AMaskKind) override;
  editors::TcxCustomEditPopupWindowClass GetPopupWindowClass() override;
  editors::TcxCustomEditClass GetContainerClass() override;
  bool IsEditValueEmpty(const Variant& AEditValue) override;
  bool IsEditValueNumeric() override { return true; }
  bool PopupWindowAcceptsAnySize() override { return false; }
  data::TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override {
    return GetValueEditorEditValueSource(AEditFocused);
  }
  bool IsValueFormattedByProperties() override;
  bool IsValueBoundDefined(editors::TcxEditValueBound ABound) override;
  bool IsValueBoundsDefined() override;
  bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  std::unique_ptr<editors::TcxDrawTextSpeller> MakeDrawTextSpeller(bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                            editors::IcxEditValidationClient* AEdit) override;

  // ---- conversions
  // Text to date: Null for the empty text or an unreadable one (unless
  // DateOnError says today).
  Variant InternalPrepareEditValue(const String& AText);
  // Date to text in that focus state; raises EConvertError for a value that
  // is no date.
  String InternalPrepareDisplayValue(const Variant& AEditValue, bool AEditFocused);
  bool NeedShowTime(bool AEditing, TDateTime ADate);
  String GetEmptyDisplayValue(bool AEditFocused);
  // The time part under a 1-based position of the standard date-time mask.
  bool GetTimeZoneInfo(int APosition, TcxTimeEditZoneInfo& AInfo);
  rtl::Char GetStandardMaskBlank(int APosition);
  String DateToDisplayValue(TDateTime ADate);
  // The mask kind and mask the edit format or the input kind take from the
  // format controller's settings in force; false (and no mask) where the
  // input kind takes none.
  bool GetDerivedEditMask(editors::TcxEditMaskKind& AKind, String& AMask);
  // Whether the mask is the one the settings in force give: properties made
  // before the format controller now in force heard of no change of the
  // settings since.
  bool IsEditMaskCurrent();
  void BuildEditMask();

  // ---- derived values
  TDateButtons GetDefaultDateButtons();
  TcxInputKind GetDefaultInputKind();

  // ---- settings
  TcxDateEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxDateEditPropertiesValues*>(editors::TcxCustomPopupEditProperties::AssignedValues());
  }
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value);
  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TDateButtons DateButtons();
  void SetDateButtons(TDateButtons Value);
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TcxInputKind InputKind();
  void SetInputKind(TcxInputKind Value);
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind Value);
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value);
  bool ShowOnlyValidDates() const { return FShowOnlyValidDates; }
  void SetShowOnlyValidDates(bool Value);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value);
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool Value);
  TcxCalendarView View() const { return FView; }
  void SetView(TcxCalendarView Value);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value);
  TcxCalendarGetDayOfWeekStateEvent OnGetDayOfWeekState;
  TcxCalendarGetDayStateEvent OnGetDayState;

  // What the table writes: the two derived settings only when assigned.
  bool DateButtonsStored() const { return AssignedValues()->DateButtons(); }
  bool InputKindStored() const { return AssignedValues()->InputKind(); }
  TDateButtons DateButtonsValue() const { return const_cast<TcxCustomDateEditProperties*>(this)->DateButtons(); }
  TcxInputKind InputKindValue() const { return const_cast<TcxCustomDateEditProperties*>(this)->InputKind(); }
  TDateTime MaxDateValue() const { return const_cast<TcxCustomDateEditProperties*>(this)->MaxDate(); }
  TDateTime MinDateValue() const { return const_cast<TcxCustomDateEditProperties*>(this)->MinDate(); }
  bool MaxDateStored() const { return IsMaxValueStored(); }
  bool MinDateStored() const { return IsMinValueStored(); }

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  void DoChanged() override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomDateEditProperties(AOwner);
  }

 private:
  bool ConvertTextToDate(const String& AText, TDateTime& ADate);
  TDateTime TodayOrNow();
  bool StandardDateTimeMaskIsOwn();

  bool FAnimation = true;
  bool FArrowsForYear = true;
  TDateButtons FDateButtons;
  TDateOnError FDateOnError = TDateOnError::deNoChange;
  TcxInputKind FInputKind = TcxInputKind::ikRegExpr;
  TcxCalendarKind FKind = TcxCalendarKind::ckDate;
  bool FSaveTime = true;
  bool FShowOnlyValidDates = false;
  bool FShowTime = true;
  bool FShowToday = true;
  TcxCalendarView FView = TcxCalendarView::cavDefault;
  bool FWeekNumbers = false;
  bool FYearsInMonthList = true;
  bool FBuildingMask = false;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  RTL_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)

 public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
  static void Published(rtl::PropTable<TcxDateEditProperties>& p);

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxDateEditProperties(AOwner);
  }
};

// The picture mode of the standard date masks: a time part's blank is a
// digit 0, so an empty time reads as midnight.
class TcxDateEditMaskStandardMode : public editors::TcxMaskEditStandardMode {
 public:
  using editors::TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  static std::unique_ptr<editors::TcxMaskEditCustomMode> New(editors::TcxCustomMaskEdit* AEdit,
                                                             editors::TcxCustomMaskEditProperties* AProperties);
  char32_t GetBlank(int APos) override;
};

using TcxHidePopupEvent = rtl::Method<void(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason)>;

// The calendar inside the date editor's popup.
class TcxPopupCalendar : public TcxCustomCalendar {
  RTL_CLASS(TcxPopupCalendar, TcxCustomCalendar)

 public:
  using TcxCustomCalendar::TcxCustomCalendar;
  bool IsPopup() override { return true; }
  void HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason) override;
  // The window made and the view information reset for a new drop-down.
  void Initialize();
  TcxCustomDateEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomDateEdit* AEdit) { FEdit = AEdit; }
  TcxHidePopupEvent OnHidePopup;
  // The popup window hands it the keys that close the popup.
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;

 private:
  TcxCustomDateEdit* FEdit = nullptr;
};

class TcxDateEditPopupWindow : public editors::TcxPopupEditPopupWindow {
  RTL_CLASS(TcxDateEditPopupWindow, editors::TcxPopupEditPopupWindow)

 public:
  explicit TcxDateEditPopupWindow(ui::TWinControl* AOwnerControl);
  virtual bool IsPopupCalendarKey(rtl::Word Key, ui::TShiftState Shift);
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;

 private:
  bool CanEscape();
};

class TcxCustomDateEdit : public editors::TcxCustomPopupEdit {
  RTL_CLASS(TcxCustomDateEdit, editors::TcxCustomPopupEdit)
  friend class TcxPopupCalendar;

 public:
  using editors::TcxCustomPopupEdit::TcxCustomPopupEdit;
  ~TcxCustomDateEdit() override;
  void BeforeDestruction() override;

  TcxCustomDateEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomDateEditProperties* Properties() const {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomEdit::Properties());
  }

  TDateTime Date() { return GetDate(); }
  void SetDate(TDateTime ADate) { DoSetDate(ADate); }
  void Clear() { DoSetDate(core::NullDate); }
  TcxPopupCalendar* Calendar() const { return FCalendar; }
  TDateTime DateDropDown() const { return FDateDropDown; }
  TDateTime SavedTime() const { return FSavedTime; }
  void SetSavedTime(TDateTime AValue) { FSavedTime = AValue; }

  void DropDown() override;
  void SetInternalDisplayValue(const Variant& Value) override;
  // The properties' mask brought up to the settings in force first.
  void SynchronizeDisplayValue() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  bool IsCharValidForPos(rtl::Char& AChar, int APos) override;
  bool CanSynchronizeModeText() override;
  void UpdateTextFormatting() override {}
  // Raises a date below MinDate or lowers one above MaxDate.
  void CheckEditorValueBounds() override;
  // Called by the editor's popup calendar when it commits a date.
  virtual void DateChange(rtl::TObject* Sender);
  virtual String GetRecognizableDisplayValue(TDateTime ADate);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomDateEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomDateEditProperties::classInfo(); }
  void Initialize() override;
  virtual void CreateCalendar();
  virtual TcxPopupCalendar* NewCalendar();
  virtual TDateTime GetDate();
  virtual void DoSetDate(TDateTime ADate);
  TDateTime GetDateFromStr(const String& AText);
  void CreatePopupWindow() override;
  void InitializePopupWindow() override;
  void PopupWindowShowed(rtl::TObject* Sender) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  Variant InternalGetEditingValue() override;
  void InternalGetValueToValidate(Variant& AValue) override;
  void InternalValidateDisplayValue(const Variant& ADisplayValue) override;
  // The text is the display value, not the mask's value form.
  String InternalGetText() override { return rtl::VarToStr(GetDisplayValue()); }
  bool InternalSetText(const String& Value) override { return SetDisplayText(Value); }

 private:
  void SaveTimeOf(const Variant& AValue);
  TDateTime WithSavedTime(TDateTime ADate) const;
  TDateTime GetSelectDate();
  void DoGetDayOfWeekState(rtl::TObject* Sender, TDay ADayOfWeek, ui::TCustomDrawState AState, ui::TFont* AFont,
                           TColor& ABackgroundColor);
  void DoGetDayState(rtl::TObject* Sender, TDateTime ADate, ui::TCustomDrawState AState, ui::TFont* AFont,
                     TColor& ABackgroundColor);
  void freeCalendar();
  void calendarHidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason) { HidePopup(Sender, AReason); }

  TcxPopupCalendar* FCalendar = nullptr;  // owned
  TDateTime FDateDropDown = core::NullDate;
  TDateTime FSavedTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
  RTL_CLASS(TcxDateEdit, TcxCustomDateEdit)

 public:
  using TcxCustomDateEdit::TcxCustomDateEdit;
  TcxDateEditProperties* Properties() const {
    return static_cast<TcxDateEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxDateEditProperties* ActiveProperties() {
    return static_cast<TcxDateEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxDateEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TDateTime DateValue() const { return const_cast<TcxDateEdit*>(this)->Date(); }
  void SetDateValue(TDateTime Value) { SetDate(Value); }
  static void Published(rtl::PropTable<TcxDateEdit>& p);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxDateEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxDateEditProperties::classInfo(); }
};

class TcxFilterDateEditHelper : public editors::TcxFilterDropDownEditHelper {
  RTL_CLASS(TcxFilterDateEditHelper, editors::TcxFilterDropDownEditHelper)

 public:
  static const TcxFilterDateEditHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  editors::TcxFilterControlOperators GetSupportedFilterOperators(editors::TcxCustomEditProperties* AProperties,
                                                                 data::TcxValueTypeClass AValueTypeClass,
                                                                 bool AExtendedSet = false) const override;
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

class TcxEditRepositoryDateItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryDateItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryDateItem>& p) {
    p.Object("Properties", &TcxEditRepositoryDateItem::Properties, &TcxEditRepositoryDateItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxDateEditProperties* Properties() const {
    return static_cast<TcxDateEditProperties*>(editors::TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxDateEditProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxDateEditProperties>(this);
  }
};

void cxDateEditUnitStart();
void cxDateEditUnitStop();

}  // namespace editors_ext
