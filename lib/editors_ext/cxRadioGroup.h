/*
 * Declares the chain from settings to screen for a group of choice buttons. The properties own an
 * item collection and create the view data and view info. The view data turns items and bounds
 * into button rectangles and states, which the view info paints when no child windows do, and by
 * which the control places its child buttons. The radio classes override the factory methods
 * (CreateItems, NewInstance, CreateProperties, GetButtonInstance), and the typed accessors cast to
 * what these create, so factories and casts have to change together. The radio properties map an
 * edit value to an item index and an index back to a value.
 */
#pragma once
// The button group (a group box with a button per item, in columns) and
// its radio group: one radio button per item, the value the checked
// item's; stand-alone the buttons are child windows, in a grid cell they
// are drawn window-less.
#include <memory>
#include <unordered_set>
#include <vector>

#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxGroupBox.h"
#include "lib/editors_ext/cxRadioButton.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

// The kind of change recorded along with an item index in TcxButtonGroupItems. copChanged is also
// the starting value there, so it tells nothing until ItemChanged() is true.
enum class TcxCollectionOperation { copAdd, copDelete, copChanged };
enum class TcxButtonGroupButtonStyle { bts3D, btsFlat, btsUltraFlat, btsOffice11 };
// The operators a filter builder offers for a value.
using editors::TcxFilterControlOperator;

class TcxCustomButtonGroupProperties;

class TcxButtonGroupItem : public rtl::TCollectionItem {
  RTL_CLASS(TcxButtonGroupItem, rtl::TCollectionItem)

 public:
  explicit TcxButtonGroupItem(rtl::TCollection* ACollection);
  ~TcxButtonGroupItem() override;
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  int Tag() const { return FTag; }
  // Stores the tag without calling DoChanged, so this setter sends the collection no notice.
  void SetTag(int AValue) { FTag = AValue; }

 protected:
  // Tells the collection of a change of this item.
  void DoChanged();
  // The caption serves as the item's name in a collection editor. An empty caption gives an empty
  // name, because nothing falls back to the class name here.
  String GetDisplayName() const override { return FCaption; }

 private:
  String FCaption;
  bool FEnabled = true;
  int FTag = 0;
};

// Besides holding the items, the collection carries the details of the change being announced: a
// listener reads the index, the operation and ItemChanged() from here while it is being notified.
class TcxButtonGroupItems : public rtl::TOwnedCollection {
  RTL_CLASS(TcxButtonGroupItems, rtl::TOwnedCollection)

 public:
  TcxButtonGroupItems(TcxCustomButtonGroupProperties* AProperties, rtl::ClassRef<rtl::TCollectionItem> AItemClass);
  // Hides the base accessor behind a typed one. The cast is unchecked and rests on the item class
  // given to the constructor being TcxButtonGroupItem or a descendant.
  TcxButtonGroupItem* Items(int AIndex) const {
    return static_cast<TcxButtonGroupItem*>(rtl::TCollection::Items(AIndex));
  }
  TcxCustomButtonGroupProperties* Properties() const { return FProperties; }
  int ChangedItemIndex() const { return FChangedItemIndex; }
  TcxCollectionOperation ChangedItemOperation() const { return FChangedItemOperation; }
  bool ItemChanged() const { return FItemChanged; }
  bool Destroying() const { return FDestroying; }
  // Goes one way: there is no call to take it back, so the flag marks a collection that is on its
  // way out.
  void SetDestroying() { FDestroying = true; }
  // Records one item's change (its index, or AIndex) while the owner hears of it.
  void InternalNotify(TcxButtonGroupItem* AItem, int AIndex, TcxCollectionOperation AOperation);
  // Items join the collection before they are whole: only whole ones are read.
  void ItemCompleted(TcxButtonGroupItem* AItem) { FComplete.insert(AItem); }
  void ItemGone(TcxButtonGroupItem* AItem) { FComplete.erase(AItem); }
  bool AllItemsComplete() const;

 protected:
  void Update(rtl::TCollectionItem* Item) override;

 private:
  TcxCustomButtonGroupProperties* FProperties;
  // Keyed by address. An item has to leave through ItemGone before its memory goes, or a later
  // item at the same address would count as whole too early.
  std::unordered_set<const rtl::TCollectionItem*> FComplete;
  // Stays -1 until a change is recorded, so it must not be used as an index without a look at
  // FItemChanged.
  int FChangedItemIndex = -1;
  TcxCollectionOperation FChangedItemOperation = TcxCollectionOperation::copChanged;
  bool FItemChanged = false;
  bool FDestroying = false;
};

class TcxRadioGroupItem : public TcxButtonGroupItem {
  RTL_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)

 public:
  using TcxButtonGroupItem::TcxButtonGroupItem;
  void Assign(rtl::TPersistent* Source) override;
  Variant Value() const { return FValue; }
  void SetValue(const Variant& AValue);
  // Null alone means that no value was given. An empty string or 0 is a value of its own and
  // counts as stored.
  bool IsValueStored() const { return !rtl::VarIsNull(FValue); }

 private:
  // Null to begin with, so an untouched item stands for its caption or its index in
  // GetButtonValue.
  Variant FValue = rtl::Null();
};

class TcxRadioGroupItems : public TcxButtonGroupItems {
  RTL_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)

 public:
  // Passing the class of TcxRadioGroupItem is what makes the casts in Add and Items hold, since
  // the base collection creates its items from it.
  explicit TcxRadioGroupItems(TcxCustomButtonGroupProperties* AProperties)
      : TcxButtonGroupItems(AProperties, TcxRadioGroupItem::classInfo()) {}
  TcxRadioGroupItem* Add() { return static_cast<TcxRadioGroupItem*>(rtl::TCollection::Add()); }
  TcxRadioGroupItem* Items(int AIndex) const {
    return static_cast<TcxRadioGroupItem*>(rtl::TCollection::Items(AIndex));
  }
};

// ---- properties ------------------------------------------------------------------------

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
  RTL_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)

 public:
  explicit TcxCustomButtonGroupProperties(rtl::TPersistent* AOwner);
  ~TcxCustomButtonGroupProperties() override;
  void AfterConstruction() override;

  int Columns() const { return FColumns; }
  // Values below 1 are stored as 1.
  void SetColumns(int AValue);
  // Hands out the collection without giving it away: FItems keeps the ownership and frees it
  // together with the properties.
  TcxButtonGroupItems* Items() const { return FItems.get(); }
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);

  // The columns shown: no column stays empty.
  virtual int GetColumnCount();
  int GetButtonsPerColumn();
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;

 protected:
  // The factory for the collection. A descendant with an item class of its own overrides this, and
  // can then cast in its own Items() as the radio properties do.
  virtual TcxButtonGroupItems* CreateItems() { return new TcxButtonGroupItems(this, TcxButtonGroupItem::classInfo()); }
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  // The new object has the class named here, so each descendant that is to be copied as itself
  // needs its own override, as the radio classes below have.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomButtonGroupProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  // At least 1, since SetColumns raises lower values. This is the number asked for; GetColumnCount
  // may show fewer, as with 5 columns and 3 items, where two columns would have nothing in them.
  int FColumns = 1;
  rtl::OwnedPtr<TcxButtonGroupItems> FItems;
  bool FShowEndEllipsis = false;
  bool FWordWrap = false;
};

class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
  RTL_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)

 public:
  explicit TcxCustomRadioGroupProperties(rtl::TPersistent* AOwner);

  String DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const String& AValue);
  bool IsDefaultCaptionStored() const;
  Variant DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& AValue);
  // Valid because CreateItems of this class returns a TcxRadioGroupItems. A descendant that
  // overrides CreateItems has to return that class or one derived from it.
  TcxRadioGroupItems* Items() const { return static_cast<TcxRadioGroupItems*>(TcxCustomButtonGroupProperties::Items()); }

  int GetColumnCount() override;
  // The value an item stands for: its Value, else its caption, else its index.
  Variant GetButtonValue(int AIndex);
  // The first item whose value equals an edit value; -1 when none.
  int GetRadioGroupItemIndex(const Variant& AEditValue);
  bool CanCompareEditValue() override { return true; }
  bool HasDisplayValue() override { return true; }
  bool IsResetEditClass() override { return true; }
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;

 protected:
  TcxButtonGroupItems* CreateItems() override { return new TcxRadioGroupItems(this); }
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomRadioGroupProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  String FDefaultCaption;
  Variant FDefaultValue = rtl::Null();
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  RTL_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)

 public:
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;

 protected:
  // Names the class once more so that a copy stays a TcxRadioGroupProperties and does not fall
  // back to its custom base.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxRadioGroupProperties(AOwner);
  }
};

// ---- view ------------------------------------------------------------------------------

struct TcxButtonGroupEditMetrics {
  // Each field starts at zero, so metrics returned as {} correct nothing, and a kind of button
  // fills in just what it needs.
  int AutoHeightColumnWidthCorrection = 0;
  int AutoHeightWidthCorrection = 0;
  int ColumnWidthCorrection = 0;
  int WidthCorrection = 0;
  int ClientLeftBoundCorrection = 0;
  int ClientWidthCorrection = 0;
  int ColumnOffset = 0;
  ui::TSize ButtonSize{};
};

// One button drawn window-less.
struct TcxButtonGroupButtonViewInfo {
  // The entry keeps its own caption and enabled state, so a later change of the item shows only
  // after the entries have been calculated again.
  TRect Bounds{};
  String Caption;
  bool Enabled = true;
  editors::TcxEditButtonState State = editors::TcxEditButtonState::ebsNormal;
  int Column = 0;
  int Row = 0;
  TColor TextColor = ui::clDefault;
};

class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
 public:
  using TcxGroupBoxViewInfo::TcxGroupBoxViewInfo;
  void Offset(int DX, int DY) override;

  std::vector<TcxButtonGroupButtonViewInfo> GroupButtons;
  TcxButtonGroupButtonStyle ButtonStyle = TcxButtonGroupButtonStyle::bts3D;
  int CaptionExtent = 0;
  ui::TSize GlyphSize{};
  int ButtonDrawTextFlags = 0;
  // Here and in SelectedGroupButton, -1 means no button, so test for it before using the number as
  // an index.
  int PressedGroupButton = -1;
  int SelectedGroupButton = -1;
  // Whether the buttons are drawn here (no child windows draw them).
  bool DrawGroupButtons = true;

  // This hook and the glyph hook below draw nothing in the base class. A view that is to show its
  // buttons window-less has to override them, as the radio view does.
  virtual void DrawButtonCaption(core::TcxCanvas* ACanvas, const TcxButtonGroupButtonViewInfo& AButton,
                                 const TRect& AGlyphRect) {}
  virtual void DrawButtonGlyph(core::TcxCanvas* ACanvas, const TcxButtonGroupButtonViewInfo& AButton,
                               const TRect& AGlyphRect) {}
  // Virtual, so that a descendant can work the size out instead of answering with the stored
  // field.
  virtual ui::TSize GetGlyphSize() { return GlyphSize; }

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
};

class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
 public:
  using TcxButtonGroupViewInfo::TcxButtonGroupViewInfo;
  // The checked item, for drawing.
  int ItemIndex = -1;
  void DrawButtonCaption(core::TcxCanvas* ACanvas, const TcxButtonGroupButtonViewInfo& AButton,
                         const TRect& AGlyphRect) override;
  void DrawButtonGlyph(core::TcxCanvas* ACanvas, const TcxButtonGroupButtonViewInfo& AButton,
                       const TRect& AGlyphRect) override;
};

class TcxButtonGroupViewData : public TcxGroupBoxViewData {
  RTL_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)

 public:
  using TcxGroupBoxViewData::TcxGroupBoxViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                 editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // Typed access without a check: it relies on this view data being created for button group
  // properties, as their NewViewData does.
  TcxCustomButtonGroupProperties* Properties() const {
    return static_cast<TcxCustomButtonGroupProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  // The base answer is no correction at all and a button size of zero. The radio view data
  // overrides it with metrics of its own.
  virtual TcxButtonGroupEditMetrics GetEditMetrics(bool AAutoHeight, core::TcxCanvas* ACanvas) { return {}; }
  virtual int GetDrawTextFlags();
  bool IsButtonNativeStyle();
  // The button rectangles of a layout (the control places its child buttons by them).
  void CalculateButtonPositions(TcxButtonGroupViewInfo* AViewInfo);

 protected:
  virtual void CalculateButtonViewInfos(TcxButtonGroupViewInfo* AViewInfo);
  void CalculateButtonStates(TcxButtonGroupViewInfo* AViewInfo, const ui::TPoint& P,
                             lookandfeel::TcxMouseButton AButton);
  ui::TSize InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                            const editors::TcxEditSizeProperties& AEditSizeProperties,
                                            ui::TSize& AMinContentSize,
                                            editors::TcxCustomEditViewInfo* AViewInfo) override;
};

class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
  RTL_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)

 public:
  using TcxButtonGroupViewData::TcxButtonGroupViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                 editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TcxButtonGroupEditMetrics GetEditMetrics(bool AAutoHeight, core::TcxCanvas* ACanvas) override;
  TcxCustomRadioGroupProperties* Properties() const {
    return static_cast<TcxCustomRadioGroupProperties*>(editors::TcxCustomEditViewData::Properties());
  }
};

// ---- controls --------------------------------------------------------------------------

class TcxCustomButtonGroup : public TcxCustomGroupBox {
  RTL_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)

 public:
  using TcxCustomGroupBox::TcxCustomGroupBox;
  ~TcxCustomButtonGroup() override;
  // Not virtual: the accessors of this name hide one another down the class chain, so the static
  // type of the pointer decides which properties class the caller gets.
  TcxCustomButtonGroupProperties* ActiveProperties() {
    return static_cast<TcxCustomButtonGroupProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  // Checked by at(): an index past the end throws, and a negative one turns into a huge size_t and
  // throws too. The typed Buttons of the radio group goes through here and gets the same check.
  ui::TWinControl* Buttons(int AIndex) const { return FButtons.at(static_cast<size_t>(AIndex)); }
  // The group counts as focused while it or one of its buttons has the focus.
  bool IsGroupFocused();
  bool IsNonClientAreaSupported() override { return false; }
  // Keeps no state of its own but follows IsAccelCharHandling, so the answer can change while the
  // control lives.
  bool IsContainerClass() override { return IsAccelCharHandling(); }
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList) override;
  void SetFocus() override;
  virtual void UpdateButtons();
  // In a grid: the button under the point takes the press (or the release) at its centre.
  void ActivateByMouse(ui::TShiftState AShift, int X, int Y, editors::TcxCustomEditData*& AEditData) override;

 protected:
  // Lets the radio button class reach the protected members of its group, such as ButtonDestroyed.
  friend class TcxCustomRadioGroupButton;
  virtual void ArrangeButtons();
  // Pure virtual, so this class cannot be created itself. A descendant returns a button of its own
  // class, and its casts of Buttons(i) depend on that.
  virtual ui::TWinControl* GetButtonInstance() = 0;
  virtual void InitButtonInstance(ui::TWinControl* AButton);
  virtual void SetButtonCount(int AValue);
  virtual void SynchronizeButtonsStyle();
  // Yes without any condition here; a descendant overrides it to keep keys from changing the
  // value.
  virtual bool CanModifyByKeys() { return true; }
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  void CreateHandle() override;
  void Initialize() override;
  void ButtonDestroyed(ui::TWinControl* AButton);
  ui::TWinControl* NewButton();

  // Plain pointers: clearing the vector frees no button. A button that is destroyed has to be
  // taken out, which is what ButtonDestroyed is for, or its entry would dangle.
  std::vector<ui::TWinControl*> FButtons;
  bool FUpdatingButtons = false;
};

class TcxCustomRadioGroup;

// A radio group's button: a radio button that tells its group when the user checks it.
class TcxCustomRadioGroupButton : public TcxRadioButton {
  RTL_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)

 public:
  explicit TcxCustomRadioGroupButton(rtl::TComponent* AOwner);
  ~TcxCustomRadioGroupButton() override;
  TcxCustomRadioGroup* RadioGroup() const { return FRadioGroup; }
  // Sets a plain back pointer that owns nothing. It is null until this call, so code that uses
  // RadioGroup() has to allow for a button without a group.
  void SetRadioGroup(TcxCustomRadioGroup* AValue) { FRadioGroup = AValue; }
  int Column = 0;
  int Row = 0;
  bool InternalChecking = false;
  void SetChecked(bool AValue) override;
  bool IsInplace() override;
  bool IsNativeStyle() override;
  bool IsTransparent() override;
  void Dispatch(void* Message) override;

 protected:
  void GetCaptionFontAndColor(ui::TFont*& AFont, TColor& AColor) override;
  bool UseUncorrectedTextRect() override { return true; }
  bool DrawsDisabledCaptionGrayed() override { return false; }
  void DoEnter() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  // The user's click checks the button only where the group may change.
  void Click() override;

 private:
  TcxCustomRadioGroup* FRadioGroup = nullptr;
};

class TcxCustomRadioGroup : public TcxCustomButtonGroup {
  RTL_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)

 public:
  using TcxCustomButtonGroup::TcxCustomButtonGroup;
  TcxCustomRadioGroupProperties* ActiveProperties() {
    return static_cast<TcxCustomRadioGroupProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomRadioGroupProperties* Properties() {
    return static_cast<TcxCustomRadioGroupProperties*>(editors::TcxCustomEdit::Properties());
  }
  // Relies on the buttons having been made as TcxCustomRadioGroupButton objects. The inherited
  // call checks the range and throws for a bad index.
  TcxCustomRadioGroupButton* Buttons(int AIndex) const {
    return static_cast<TcxCustomRadioGroupButton*>(TcxCustomButtonGroup::Buttons(AIndex));
  }
  int ItemIndex();
  // Clamped to -1 .. the last button.
  void SetItemIndex(int AValue);
  // Clearing takes the same path as choosing an item: -1 is the one index below the buttons that
  // the clamp in SetItemIndex lets through.
  void Clear() { SetItemIndex(-1); }
  // A button the user checked.
  void ButtonChecked(TcxCustomRadioGroupButton* AButton);
  void UpdateButtons() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;

 protected:
  // This method and GetPropertiesClass have to name the same class, since Properties() in
  // TcxRadioGroup casts to it without a check.
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxRadioGroupProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxRadioGroupProperties::classInfo(); }
  ui::TWinControl* GetButtonInstance() override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void SynchronizeDisplayValue() override;
  void Loaded() override;
  void SetInternalValues(const Variant& AEditValue, bool AValidateEditValue, bool AFromButton);
  int CheckedIndex();

 private:
  int FLoadedItemIndex = -1;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
  RTL_CLASS(TcxRadioGroup, TcxCustomRadioGroup)

 public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
  // Narrower than the inherited accessor; it holds because CreateProperties makes a
  // TcxRadioGroupProperties.
  TcxRadioGroupProperties* Properties() {
    return static_cast<TcxRadioGroupProperties*>(editors::TcxCustomEdit::Properties());
  }
};

// ---- filtering -------------------------------------------------------------------------

// Edits a filter value of a radio group column: a fixed list of the item
// captions; the value of list index -1 is the default.
class TcxFilterRadioGroupHelper : public editors::TcxCustomFilterEditHelper {
  RTL_CLASS(TcxFilterRadioGroupHelper, editors::TcxCustomFilterEditHelper)

 public:
  // The helper declares no data, and its other static methods take the properties as an argument,
  // so one constant instance can serve different columns.
  static const TcxFilterRadioGroupHelper* Instance();
  static std::vector<TcxFilterControlOperator> GetSupportedFilterOperators(bool AExtendedSet);
  bool UseDisplayValue() const override { return true; }
  // The captions the list shows, in item order.
  static std::vector<String> GetItemCaptions(TcxCustomRadioGroupProperties* AProperties);
  // The filter value of a list index and its text.
  static void GetFilterValue(TcxCustomRadioGroupProperties* AProperties, int AIndex, Variant& AValue,
                             String& ADisplayText);
  // The list index that shows a filter value.
  static int GetFilterIndex(TcxCustomRadioGroupProperties* AProperties, const Variant& AValue);
};

// The repository item of this kind.
class TcxEditRepositoryRadioGroupItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryRadioGroupItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryRadioGroupItem>& p) {
    // The string is the name under which the settings are stored, so renaming it would cut off
    // settings stored earlier.
    p.Object("Properties", &TcxEditRepositoryRadioGroupItem::Properties, &TcxEditRepositoryRadioGroupItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxRadioGroupProperties* Properties() const { return rtl::As<TcxRadioGroupProperties>(editors::TcxEditRepositoryItem::Properties()); }
  void SetProperties(TcxRadioGroupProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  // Creates the class that Properties() above expects, with the repository item as its owner.
  editors::TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxRadioGroupProperties>(this); }
};

void cxRadioGroupUnitStart();
void cxRadioGroupUnitStop();

}  // namespace editors_ext
