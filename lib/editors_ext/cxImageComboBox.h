#pragma once
// The image combo box: a fixed-list combo box whose items map an edit value
// to an image and a description. Values match exactly: same variant type and
// value, so the integer 1 is not the text "1".
#include <memory>

#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "platform/rtl/owned.h"

namespace ui {
class TCustomImageList;
class TChangeLink;
}  // namespace ui

namespace editors_ext {

using rtl::String;
using rtl::Variant;

enum class TcxImageAlign { iaLeft, iaRight };

class TcxCustomImageComboBoxProperties;

class TcxImageComboBoxItem : public rtl::TCollectionItem {
  RTL_CLASS(TcxImageComboBoxItem, rtl::TCollectionItem)

 public:
  // Takes its own position as image index when the owner's images hold it.
  explicit TcxImageComboBoxItem(rtl::TCollection* ACollection);
  // Only a whole item is told of: the list texts read its description.
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;

  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  rtl::NativeInt Tag() const { return FTag; }
  void SetTag(rtl::NativeInt Value) { FTag = Value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);
  bool IsTagStored() const { return FTag != 0; }
  bool IsValueStored() const;
  // ImageIndex is always written: a new item takes its position as image
  // index, so an unwritten -1 would read back as an image.
  static void Published(rtl::PropTable<TcxImageComboBoxItem>& p);

 protected:
  String GetDisplayName() const override { return FDescription; }
  // A stream keeps an integer's value, not its width: "ValueType" brings
  // the exact type back, as values match only in type and value.
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  String FDescription;
  int FImageIndex = -1;
  rtl::NativeInt FTag = 0;
  Variant FValue = rtl::Null();
};

class TcxImageComboBoxItems : public rtl::TOwnedCollection {
  RTL_CLASS(TcxImageComboBoxItems, rtl::TOwnedCollection)

 public:
  explicit TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner);
  TcxImageComboBoxItem* Items(int AIndex) const {
    return static_cast<TcxImageComboBoxItem*>(rtl::TCollection::Items(AIndex));
  }
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(rtl::TCollection::Add()); }
  TcxCustomImageComboBoxProperties* Properties() const { return FProperties; }
  void ItemCompleted(TcxImageComboBoxItem* AItem);

 protected:
  void Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) override;
  void Update(rtl::TCollectionItem* Item) override;

 private:
  TcxCustomImageComboBoxProperties* FProperties;
  rtl::TCollectionItem* FIncomplete = nullptr;  // joined, its constructor still running
};

class TcxCustomImageComboBoxProperties : public editors::TcxCustomComboBoxProperties {
  RTL_CLASS(TcxCustomImageComboBoxProperties, editors::TcxCustomComboBoxProperties)

 public:
  explicit TcxCustomImageComboBoxProperties(rtl::TPersistent* AOwner);
  ~TcxCustomImageComboBoxProperties() override;

  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  // Copies the items and signals a change.
  void SetItems(TcxImageComboBoxItems* Value);
  // The editor's and the drop-down list's images; they hide the buttons'
  // image list of the base properties.
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* Value);
  ui::TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(ui::TCustomImageList* Value);
  // The list's images: the large ones when assigned.
  ui::TCustomImageList* ListImages() const { return FLargeImages ? FLargeImages : FImages; }
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int Value);
  const String& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const String& Value);

  // The first item whose value equals AValue in type and value; nullptr.
  TcxImageComboBoxItem* FindItemByValue(const Variant& AValue) const;
  // Without descriptions nothing; else the first item whose description
  // equals AText, letter case aside.
  TcxImageComboBoxItem* FindItemByText(const String& AText) const;
  bool FindLookupText(const String& AText) override { return FindItemByText(AText) != nullptr; }
  // The item's description (or the default one) when forced or shown, else
  // empty; its image index (or the default one).
  virtual void InternalGetImageComboBoxDisplayValue(TcxImageComboBoxItem* AItem, String& AText, bool AForceText,
                                                    int& AImageIndex) const;
  void GetImageComboBoxDisplayValue(const Variant& AValue, String& AText, int& AImageIndex) const;
  // The description whatever ShowDescriptions says (filtering, sorting, export).
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  // Same text (letter case counts) and, with images, the same image index.
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  editors::TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return {}; }
  bool HasDisplayValue() override { return false; }
  bool IsEditValueValid(Variant&, bool) override { return true; }
  data::TcxDataEditValueSource GetEditValueSource(bool) override { return data::TcxDataEditValueSource::evsValue; }
  void FreeNotification(rtl::TComponent* AComponent) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  // The list's texts follow the items' descriptions, one per item.
  void ItemsChanged();

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomImageComboBoxProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  void imageListChanged(rtl::TObject* Sender);
  void setList(ui::TCustomImageList* Value, ui::TCustomImageList*& AField, ui::TChangeLink* ALink);

  bool FDestroying = false;
  rtl::OwnedPtr<TcxImageComboBoxItems> FItems;
  ui::TCustomImageList* FImages = nullptr;       // not owned
  ui::TCustomImageList* FLargeImages = nullptr;  // not owned
  rtl::OwnedPtr<ui::TChangeLink> FImagesLink;
  rtl::OwnedPtr<ui::TChangeLink> FLargeImagesLink;
  TcxImageAlign FImageAlign = TcxImageAlign::iaLeft;
  bool FShowDescriptions = true;
  bool FMultiLineText = false;
  int FDefaultImageIndex = -1;
  String FDefaultDescription;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  RTL_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)

 public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
  static void Published(rtl::PropTable<TcxImageComboBoxProperties>& p);
  TcxImageComboBoxItems* ItemsValue() const { return Items(); }

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxImageComboBoxProperties(AOwner);
  }
};

// The editor's image beside (or instead of) its text.
class TcxImageComboBoxViewInfo : public editors::TcxCustomComboBoxViewInfo {
 public:
  using editors::TcxCustomComboBoxViewInfo::TcxCustomComboBoxViewInfo;
  void Offset(int DX, int DY) override;

  ui::TCustomImageList* Images = nullptr;  // not owned
  int ImageIndex = -1;
  ui::TRect ImageRect{};
  TcxImageAlign ImageAlign = TcxImageAlign::iaLeft;
  bool ShowDescriptions = true;

 protected:
  // The text editor's painting, then the image clipped to its rectangle.
  void InternalPaint(core::TcxCanvas* ACanvas) override;
};

// Lays the image out at the aligned end (centred without descriptions) and
// gives the text the room left, 4 pixels apart.
class TcxImageComboBoxViewData : public editors::TcxCustomComboBoxViewData {
  RTL_CLASS(TcxImageComboBoxViewData, editors::TcxCustomComboBoxViewData)

 public:
  using editors::TcxCustomComboBoxViewData::TcxCustomComboBoxViewData;
  void Calculate(core::TcxCanvas* ACanvas, const ui::TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                 editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  // A control draws its item, not its display text.
  void DisplayValueToDrawValue(const Variant& ADisplayValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TcxCustomImageComboBoxProperties* Properties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(editors::TcxCustomEditViewData::Properties());
  }

 protected:
  String InternalEditValueToDisplayText(const Variant& AEditValue) override;
  // The text's size with room for the image: its height, its width + 5.
  ui::TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                       const editors::TcxEditSizeProperties& AEditSizeProperties) override;

 private:
  // The focused control's list item, else the item of the value.
  TcxImageComboBoxItem* drawnItem(const Variant& AEditValue);
  void setDrawValue(TcxImageComboBoxItem* AItem, editors::TcxCustomEditViewInfo* AViewInfo);
};

// The drop-down list: owner-drawn rows of variable height, each with its
// item's image (from LargeImages when assigned) and description.
class TcxImageComboBoxListBox : public editors::TcxComboBoxListBox {
  RTL_CLASS(TcxImageComboBoxListBox, editors::TcxComboBoxListBox)

 public:
  using editors::TcxComboBoxListBox::TcxComboBoxListBox;
  // The row for the list's width; touch mode and the measure-item event
  // have the last word.
  int GetItemHeight(int AIndex = -1) override;
  // N rows; word-wrapped rows are measured for the editor's width, less
  // the scroll bar when they will not all show.
  int GetHeight(int ARowCount) override;
  int GetItemWidth(int AIndex) override;
  // The image's room + the widest description + the scroll bar when the
  // rows outnumber DropDownRows.
  int GetMaxItemWidth();
  void RecreateWindow() override;
  TcxCustomImageComboBoxProperties* ImageProperties();
  // The list's width that word-wrapped rows are measured for.
  int MultiLineWidth();

 protected:
  bool DoDrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) override;
  void MeasureItem(int AIndex, int& AHeight) override;
  void Resize() override;

 private:
  int itemHeight(int AIndex, int AWidth);
  // A double-buffered list draws the row on a bitmap and copies it over.
  void drawItemBuffered(TcxCustomImageComboBoxProperties* AProperties, int AIndex, const ui::TRect& ARect);
  int FMeasuredWidth = -1;
};

// The list's entries are the items' descriptions; the current entry
// follows the edit value, never the text.
class TcxImageComboBoxLookupData : public editors::TcxComboBoxLookupData {
  RTL_CLASS(TcxImageComboBoxLookupData, editors::TcxComboBoxLookupData)

 public:
  using editors::TcxComboBoxLookupData::TcxComboBoxLookupData;
  editors::TcxCustomEditListBoxClass GetListBoxClass() override;
  String GetItem(int AIndex) override;
  int GetItemCount() override;
  void TextChanged() override;
  ui::TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth = 0) override;
  // Without descriptions typed text finds nothing.
  bool InternalLocate(String& AText, String& ATail, bool ANext, bool ASynchronizeWithText) override;
};

// The editor: the list's key is an item's position; its value that item's.
class TcxCustomImageComboBox : public editors::TcxCustomComboBox {
  RTL_CLASS(TcxCustomImageComboBox, editors::TcxCustomComboBox)

 public:
  using editors::TcxCustomComboBox::TcxCustomComboBox;
  TcxCustomImageComboBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomImageComboBoxProperties* Properties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(editors::TcxCustomEdit::Properties());
  }
  // Key -1 (or outside the items): Null; else the item's value.
  Variant LookupKeyToEditValue(const Variant& AKey) override;
  // From the current item, whatever the text shows.
  void PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  // The list's entry follows the value again; a moved entry is a click.
  void SynchronizeDisplayValue() override;
  // A value set in code that moves the entry is a click too.
  void SetEditValue(const Variant& Value) override;
  // Items changed under an unmodified value: the text is its item's again.
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  TcxImageComboBoxLookupData* ImageLookupData() const {
    return static_cast<TcxImageComboBoxLookupData*>(LookupData());
  }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomImageComboBoxProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomImageComboBoxProperties::classInfo(); }
  std::unique_ptr<editors::TcxCustomTextEditLookupData> CreateLookupData() override;
  // The native edit keeps to the text's part, clear of the image.
  void AdjustInnerEditPosition() override;
  // The native edit holds the text drawn (none without descriptions),
  // neither modifying the editor nor telling of a change.
  void UpdateDrawValue() override;
  // Any character searches the descriptions.
  bool IsValidChar(rtl::Char) override { return true; }
  rtl::TObject* GetItemObject() override { return nullptr; }

 private:
  void synchronizeFrom(int APrevKey);
  bool FDrawnTextSetting = false;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  RTL_CLASS(TcxImageComboBox, TcxCustomImageComboBox)

 public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
  TcxImageComboBoxProperties* Properties() const {
    return static_cast<TcxImageComboBoxProperties*>(editors::TcxCustomEdit::Properties());
  }
  void SetProperties(TcxImageComboBoxProperties* Value) { editors::TcxCustomEdit::SetProperties(Value); }
  static void Published(rtl::PropTable<TcxImageComboBox>& p);

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxImageComboBoxProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxImageComboBoxProperties::classInfo(); }
};

// The height of a drop-down row: the description word-wrapped to the room
// left beside the image with multi-line text, else one text line; never
// lower than the image + 2. AListWidth is the list's client width.
int cxImageComboItemHeight(core::TcxCanvas* ACanvas, TcxCustomImageComboBoxProperties* AProperties, int AIndex,
                           int AListWidth);

// Where a drawn drop-down row put its parts.
struct TcxImageComboItemLayout {
  ui::TRect ImageBox{};  // empty without a valid image
  ui::TRect TextRect{};
};

// Draws a drop-down row on ABackground: the image centred in a box of its
// width + 4 at the aligned end (the whole row when no item has a
// description and descriptions are off), then the description, word-wrapped
// with multi-line text, else one line centred vertically.
TcxImageComboItemLayout cxImageComboDrawItem(core::TcxCanvas* ACanvas, TcxCustomImageComboBoxProperties* AProperties,
                                             int AIndex, const ui::TRect& ARect, ui::TColor ABackground,
                                             bool AEnabled = true);

// The filter row picks image combo values from the same fixed list, with
// descriptions.
class TcxFilterImageComboBoxHelper : public editors::TcxFilterComboBoxHelper {
  RTL_CLASS(TcxFilterImageComboBoxHelper, editors::TcxFilterComboBoxHelper)

 public:
  static const TcxFilterImageComboBoxHelper* Instance();
  editors::TcxCustomEditClass GetFilterEditClass() const override;
  editors::TcxFilterControlOperators GetSupportedFilterOperators(editors::TcxCustomEditProperties* AProperties,
                                                                 data::TcxValueTypeClass AValueTypeClass,
                                                                 bool AExtendedSet = false) const override;
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

// A repository's shared image combo box settings.
class TcxEditRepositoryImageComboBoxItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryImageComboBoxItem, editors::TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryImageComboBoxItem>& p) {
    p.Object("Properties", &TcxEditRepositoryImageComboBoxItem::Properties, &TcxEditRepositoryImageComboBoxItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxImageComboBoxProperties* Properties() const {
    return static_cast<TcxImageComboBoxProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxImageComboBoxProperties>(this);
  }
};

void cxImageComboBoxUnitStart();
void cxImageComboBoxUnitStop();

}  // namespace editors_ext
