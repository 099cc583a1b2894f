/*
 * Declares the editor as a chain of cooperating classes: the control creates the properties, which
 * hold the bounds and create the view data and the view info, and the view info creates the wheel,
 * which creates its rows. The create methods belong together, because other methods cast to the
 * numeric classes without a check. A descendant that replaces one of these classes must derive
 * from the numeric one. The view data fills in the wheel and the view info before they are drawn.
 */
#pragma once
// The numeric wheel picker: one wheel of whole numbers from Min to Max;
// typed digits jump straight to a number.
#include "lib/core/dxCore.h"
#include "lib/editors_ext/dxWheelPicker.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

// Used both to enlarge the font and to work out the optimal row height, so a new factor changes
// both together.
inline constexpr double dxWheelPickerFontSizeFactor = 1.5;

inline constexpr core::TcxResourceString dxSEditRepositoryNumericWheelPickerItem{
    u"NumericWheelPicker|Represents an edit control that allows the selection of a numeric value using a wheel "
    u"picker"};

class TdxCustomNumericWheelPickerProperties : public TdxCustomWheelPickerProperties {
  RTL_CLASS(TdxCustomNumericWheelPickerProperties, TdxCustomWheelPickerProperties)

 public:
  explicit TdxCustomNumericWheelPickerProperties(rtl::TPersistent* AOwner);
  void AfterConstruction() override;
  // The bounds come from the base as floating point numbers, and the cast drops a fraction towards
  // zero: 2.7 reads as 2. A bound outside the int range must not be set, since its cast is
  // undefined.
  int Min() { return static_cast<int>(MinValue()); }
  void SetMin(int AValue) { SetMinValue(AValue); }
  int Max() { return static_cast<int>(MaxValue()); }
  void SetMax(int AValue) { SetMaxValue(AValue); }

  bool CanValidate() override { return true; }
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  // Gives a whole number held within the bounds, or Null where there is no readable number. The
  // focus flag plays no part.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  Variant GetEditValueFromViewInfo(TdxCustomWheelPickerViewInfo* AViewInfo) override;
  // The number a Null value shows: 0 when it lies within Min..Max, else Min.
  int GetNullValue();

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxCustomNumericWheelPickerProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;
};

// The class that the control and the repository item create and that the unit start registers. It
// adds no behaviour to its base.
class TdxNumericWheelPickerProperties : public TdxCustomNumericWheelPickerProperties {
  RTL_CLASS(TdxNumericWheelPickerProperties, TdxCustomNumericWheelPickerProperties)

 public:
  using TdxCustomNumericWheelPickerProperties::TdxCustomNumericWheelPickerProperties;

 protected:
  // Repeated so that the new object is of this class. The inherited version would make the custom
  // base instead.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxNumericWheelPickerProperties(AOwner);
  }
};

// Holds the rule itself, and the method GetNullValue() only passes on to it.
int dxNumericWheelPickerGetNullValue(TdxCustomNumericWheelPickerProperties* AProperties);

class TdxCustomNumericWheelPickerViewInfo;

// One row of the wheel. It reads its number, colour and font through the wheel and the wheel's
// owner, so it must not outlive them.
class TdxCustomNumericWheelPickerItemViewInfo : public TdxCustomWheelPickerItemViewInfo {
 public:
  using TdxCustomWheelPickerItemViewInfo::TdxCustomWheelPickerItemViewInfo;
  void Calculate(const TRect& ABounds) override;
  String Text;
  ui::TSize TextSize{};
  TRect TextRect{};
  // The alpha and colour the text is drawn in.
  int TextAlpha() ;
  TColor TextColor();

 protected:
  void DrawContent(core::TcxCanvas* ACanvas) override;
};

class TdxCustomNumericWheelPickerWheelViewInfo : public TdxCustomWheelPickerWheelViewInfo {
 public:
  using TdxCustomWheelPickerWheelViewInfo::TdxCustomWheelPickerWheelViewInfo;
  void KeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  void MouseWheel(int ADelta) override;
  // The number of row 0, needed to turn a value into ItemIndex and back. It has to change together
  // with WheelItemCount, as in InitializeWheel.
  int FirstItemValue = 0;
  // The sign and digits of an unfinished entry. It is emptied when the number is complete or
  // unreadable, by any other key and by the mouse wheel.
  String TypingString;
  // True only after a key that finished a number, until the wheel's next KeyDown.
  bool TypingComplete = false;

 protected:
  TdxCustomWheelPickerItemViewInfo* CreateItem() override { return new TdxCustomNumericWheelPickerItemViewInfo(this); }
};

class TdxCustomNumericWheelPickerViewInfo : public TdxCustomWheelPickerViewInfo {
 public:
  TdxCustomNumericWheelPickerViewInfo() = default;
  TdxCustomWheelPickerWheelViewInfo* CreateWheel() override { return new TdxCustomNumericWheelPickerWheelViewInfo(this); }
  void KeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  void SynchronizeWheelIndexes() override;
  // Copies of the bounds, taken by CalculateTextSize. Until then they match the 0..10 of new
  // properties.
  int MinValue = 0;
  int MaxValue = 10;
  int FontSize = 8;
  // True when the rows are lower than the optimal height, in which case the text keeps the style's
  // font size.
  bool IsSmallItemSize = false;
  // One font for all rows, refilled by CalculateTextSize. A row that needs another style has to
  // work on a copy, as DrawContent does.
  rtl::OwnedPtr<ui::TFont> ItemFont = std::make_unique<ui::TFont>();
};

class TdxCustomNumericWheelPickerViewData : public TdxCustomWheelPickerViewData {
  RTL_CLASS(TdxCustomNumericWheelPickerViewData, TdxCustomWheelPickerViewData)

 public:
  using TdxCustomWheelPickerViewData::TdxCustomWheelPickerViewData;
  // The cast holds because NewViewData passes in the numeric properties that create this object.
  TdxCustomNumericWheelPickerProperties* Properties() const {
    return static_cast<TdxCustomNumericWheelPickerProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  void CalculateTextSize(core::TcxCanvas* ACanvas, TdxCustomWheelPickerViewInfo* AViewInfo) override;
  int GetOptimalRowHeight() override;
  int GetOptimalWidth() override;
  int GetWheelCount() override { return 1; }
  // The same for each index: the width is worked out once, from the wider bound. It is 0 until
  // CalculateTextSize has run.
  int GetWheelWidth(int AIndex) override { return FWheelWidth; }
  void InitializeWheel(TdxCustomWheelPickerWheelViewInfo* AWheel, int AIndex) override;

 private:
  // Measured in the style's own font, whereas FMaxTextWidth is measured in the possibly larger
  // item font.
  int FTextHeight = 0;
  int FMaxTextWidth = 0;
  int FWheelWidth = 0;
};

class TdxCustomNumericWheelPicker : public TdxCustomWheelPicker {
  RTL_CLASS(TdxCustomNumericWheelPicker, TdxCustomWheelPicker)

 public:
  using TdxCustomWheelPicker::TdxCustomWheelPicker;
  // Unchecked, so CreateProperties and GetPropertiesClass must keep naming a numeric properties
  // class.
  TdxCustomNumericWheelPickerProperties* ActiveProperties() {
    return static_cast<TdxCustomNumericWheelPickerProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TdxCustomNumericWheelPickerViewInfo* ViewInfo() {
    return static_cast<TdxCustomNumericWheelPickerViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TdxNumericWheelPickerProperties>(this);
  }
  // Has to agree with the class made by CreateProperties.
  const rtl::ClassInfo* GetPropertiesClass() override { return &TdxNumericWheelPickerProperties::classInfo(); }
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
};

class TdxNumericWheelPicker : public TdxCustomNumericWheelPicker {
  RTL_CLASS(TdxNumericWheelPicker, TdxCustomNumericWheelPicker)

 public:
  using TdxCustomNumericWheelPicker::TdxCustomNumericWheelPicker;
  // Narrower than ActiveProperties(): the object must be a TdxNumericWheelPickerProperties, which
  // is what CreateProperties makes.
  TdxNumericWheelPickerProperties* Properties() {
    return static_cast<TdxNumericWheelPickerProperties*>(editors::TcxCustomEdit::Properties());
  }
};

// The repository item of this kind.
class TcxEditRepositoryNumericWheelPickerItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryNumericWheelPickerItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryNumericWheelPickerItem>& p) {
    // Publishes the nested properties object under its name, with the getter and setter that
    // reading and storing go through.
    p.Object("Properties", &TcxEditRepositoryNumericWheelPickerItem::Properties, &TcxEditRepositoryNumericWheelPickerItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  // As is a checked cast, unlike the static casts in the control.
  TdxNumericWheelPickerProperties* Properties() const { return rtl::As<TdxNumericWheelPickerProperties>(editors::TcxEditRepositoryItem::Properties()); }
  void SetProperties(TdxNumericWheelPickerProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TdxNumericWheelPickerProperties>(this); }
};

// Has to run before a form that contains this editor is read, since the classes are found by their
// registration.
void dxNumericWheelPickerUnitStart();
void dxNumericWheelPickerUnitStop();

}  // namespace editors_ext
