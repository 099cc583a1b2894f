#pragma once
// The image combo box: a fixed-list combo box whose items map an edit value
// to an image and a description. Values match exactly: same variant type and
// value, so the integer 1 is not the text "1".
#include <memory>

#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"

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

 protected:
  String GetDisplayName() const override { return FDescription; }

 private:
  String FDescription;
  int FImageIndex = -1;
  rtl::NativeInt FTag = 0;
  Variant FValue;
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
  // The list's texts follow the items' descriptions, one per item.
  void ItemsChanged();

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomImageComboBoxProperties(AOwner);
  }

 private:
  void imageListChanged(rtl::TObject* Sender);
  void setList(ui::TCustomImageList* Value, ui::TCustomImageList*& AField, ui::TChangeLink* ALink);

  bool FDestroying = false;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  ui::TCustomImageList* FImages = nullptr;       // not owned
  ui::TCustomImageList* FLargeImages = nullptr;  // not owned
  std::unique_ptr<ui::TChangeLink> FImagesLink;
  std::unique_ptr<ui::TChangeLink> FLargeImagesLink;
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

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxImageComboBoxProperties(AOwner);
  }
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

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomImageComboBoxProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomImageComboBoxProperties::classInfo(); }
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  RTL_CLASS(TcxImageComboBox, TcxCustomImageComboBox)

 public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
  TcxImageComboBoxProperties* Properties() const {
    return static_cast<TcxImageComboBoxProperties*>(editors::TcxCustomEdit::Properties());
  }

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
