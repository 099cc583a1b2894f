#include "lib/editors_ext/cxImageComboBox.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxImageList.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "platform/ui/image_list.h"

namespace editors_ext {

namespace {

// Same variant type and the same value: 1 is not "1", nor 1.0.
bool icbSameValue(const Variant& a, const Variant& b) {
  if (rtl::VarType(a) != rtl::VarType(b)) return false;
  if (rtl::VarIsNull(a) || rtl::VarType(a) == rtl::varEmpty) return true;
  return a == b;
}

}  // namespace

// ---- items -----------------------------------------------------------------------------

TcxImageComboBoxItem::TcxImageComboBoxItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(ACollection)) {
    ui::TCustomImageList* images = items->Properties() ? items->Properties()->Images() : nullptr;
    const int position = Index();
    if (images && position >= 0 && position < images->Count()) FImageIndex = position;
  }
}

void TcxImageComboBoxItem::AfterConstruction() {
  rtl::TCollectionItem::AfterConstruction();
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection())) items->ItemCompleted(this);
}

void TcxImageComboBoxItem::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxImageComboBoxItem*>(Source)) {
    FDescription = s->FDescription;
    FImageIndex = s->FImageIndex;
    FTag = s->FTag;
    FValue = s->FValue;
    Changed(false);
    return;
  }
  rtl::TCollectionItem::Assign(Source);
}

void TcxImageComboBoxItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  if (icbSameValue(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

bool TcxImageComboBoxItem::IsValueStored() const { return !rtl::VarIsNull(FValue); }

TcxImageComboBoxItems::TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner)
    : rtl::TOwnedCollection(AOwner, TcxImageComboBoxItem::classInfo()), FProperties(AOwner) {}

void TcxImageComboBoxItems::Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) {
  if (Action == rtl::TCollectionNotification::cnAdded) FIncomplete = Item;
}

void TcxImageComboBoxItems::ItemCompleted(TcxImageComboBoxItem* AItem) {
  if (FIncomplete != AItem) return;
  FIncomplete = nullptr;
  Update(AItem);
}

void TcxImageComboBoxItems::Update(rtl::TCollectionItem*) {
  if (FProperties && !FIncomplete) FProperties->ItemsChanged();
}

// ---- properties ------------------------------------------------------------------------

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomComboBoxProperties(AOwner),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FImagesLink(std::make_unique<ui::TChangeLink>()),
      FLargeImagesLink(std::make_unique<ui::TChangeLink>()) {
  FImagesLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomImageComboBoxProperties::imageListChanged>(this));
  FLargeImagesLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomImageComboBoxProperties::imageListChanged>(this));
  SetDropDownListStyle(editors::TcxEditDropDownListStyle::lsFixedList);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  // The links leave their lists before the lists are forgotten.
  FImagesLink.reset();
  FLargeImagesLink.reset();
  // The items leave without telling the list texts or the editor.
  FDestroying = true;
  FItems.reset();
}

void TcxCustomImageComboBoxProperties::ItemsChanged() {
  if (FDestroying || !FItems) return;
  // One change signal for the item and the texts it rewrites.
  BeginUpdate();
  rtl::TStringList* texts = LookupItems();
  texts->BeginUpdate();
  texts->Clear();
  for (int i = 0; i < FItems->Count(); ++i) texts->Add(FItems->Items(i)->Description());
  texts->EndUpdate();
  Changed();
  EndUpdate();
}

editors::TcxCustomEditClass TcxCustomImageComboBoxProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxImageComboBox>();
}

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  FItems->Assign(Value);
  Changed();
}

void TcxCustomImageComboBoxProperties::setList(ui::TCustomImageList* Value, ui::TCustomImageList*& AField,
                                               ui::TChangeLink* ALink) {
  if (AField == Value) return;
  core::cxSetImageList(Value, AField, ALink, FreeNotificator());
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImages(ui::TCustomImageList* Value) {
  setList(Value, FImages, FImagesLink.get());
}

void TcxCustomImageComboBoxProperties::SetLargeImages(ui::TCustomImageList* Value) {
  setList(Value, FLargeImages, FLargeImagesLink.get());
}

void TcxCustomImageComboBoxProperties::imageListChanged(rtl::TObject* Sender) {
  if (Sender == FImages || Sender == FLargeImages) Changed();
}

void TcxCustomImageComboBoxProperties::FreeNotification(rtl::TComponent* AComponent) {
  editors::TcxCustomComboBoxProperties::FreeNotification(AComponent);
  if (AComponent == FImages) {
    FImages = nullptr;
    FImagesLink->SetSender(nullptr);
    Changed();
  }
  if (AComponent == FLargeImages) {
    FLargeImages = nullptr;
    FLargeImagesLink->SetSender(nullptr);
    Changed();
  }
}

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) {
  if (FImageAlign == Value) return;
  FImageAlign = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) {
  if (FShowDescriptions == Value) return;
  FShowDescriptions = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) {
  if (FMultiLineText == Value) return;
  FMultiLineText = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int Value) {
  if (FDefaultImageIndex == Value) return;
  FDefaultImageIndex = Value;
  Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const String& Value) {
  if (FDefaultDescription == Value) return;
  FDefaultDescription = Value;
  Changed();
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (icbSameValue(FItems->Items(i)->Value(), AValue)) return FItems->Items(i);
  return nullptr;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByText(const String& AText) const {
  if (!FShowDescriptions) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i)
    if (rtl::AnsiSameText(FItems->Items(i)->Description(), AText)) return FItems->Items(i);
  return nullptr;
}

void TcxCustomImageComboBoxProperties::InternalGetImageComboBoxDisplayValue(TcxImageComboBoxItem* AItem,
                                                                            String& AText, bool AForceText,
                                                                            int& AImageIndex) const {
  AText = (AForceText || FShowDescriptions) ? (AItem ? AItem->Description() : FDefaultDescription) : String();
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
}

void TcxCustomImageComboBoxProperties::GetImageComboBoxDisplayValue(const Variant& AValue, String& AText,
                                                                    int& AImageIndex) const {
  InternalGetImageComboBoxDisplayValue(FindItemByValue(AValue), AText, false, AImageIndex);
}

String TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  String text;
  int imageIndex = -1;
  InternalGetImageComboBoxDisplayValue(FindItemByValue(AEditValue), text, true, imageIndex);
  return text;
}

void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                           bool) {
  ADisplayValue = Variant(GetDisplayText(AEditValue));
}

bool TcxCustomImageComboBoxProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  String text1, text2;
  int image1 = -1, image2 = -1;
  InternalGetImageComboBoxDisplayValue(FindItemByValue(AEditValue1), text1, true, image1);
  InternalGetImageComboBoxDisplayValue(FindItemByValue(AEditValue2), text2, true, image2);
  return text1 == text2 && (!FImages || image1 == image2);
}

editors::TcxEditSupportedOperations TcxCustomImageComboBoxProperties::GetSupportedOperations() {
  using O = editors::TcxEditSupportedOperation;
  editors::TcxEditSupportedOperations result{O::esoEditing,  O::esoFiltering,          O::esoHorzAlignment,
                                             O::esoSorting, O::esoSortingByDisplayText};
  if (Buttons()->Count() > 0) result.Include(O::esoHotTrack);
  if (FShowDescriptions) result.Include(O::esoIncSearch);
  return result;
}

void TcxCustomImageComboBoxProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomComboBoxProperties::DoAssign(AProperties);
  if (auto* s = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties)) {
    FItems->Assign(s->FItems.get());
    SetImages(s->FImages);
    SetLargeImages(s->FLargeImages);
    FImageAlign = s->FImageAlign;
    FShowDescriptions = s->FShowDescriptions;
    FMultiLineText = s->FMultiLineText;
    FDefaultImageIndex = s->FDefaultImageIndex;
    FDefaultDescription = s->FDefaultDescription;
  }
}

// ---- the editor -----------------------------------------------------------------------

Variant TcxCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey) {
  const int index = LookupKeyToItemIndex(AKey);
  TcxImageComboBoxItems* items = ActiveProperties()->Items();
  if (index < 0 || index >= items->Count()) return rtl::Null();
  return items->Items(index)->Value();
}

void TcxCustomImageComboBox::PrepareEditValue(const Variant&, Variant& AEditValue, bool) {
  AEditValue = LookupKeyToEditValue(ItemIndexToLookupKey(GetItemIndex()));
}

// ---- list rows -------------------------------------------------------------------------

int cxImageComboItemHeight(core::TcxCanvas* ACanvas, TcxCustomImageComboBoxProperties* AProperties, int AIndex,
                           int AListWidth) {
  ui::TCustomImageList* images = AProperties->ListImages();
  int width = AListWidth - 2;
  int baseHeight = 0;
  if (images) {
    width -= images->Width() + 4;
    baseHeight = images->Height() + 2;
  }
  String text;
  if (AIndex >= 0 && AIndex < AProperties->Items()->Count()) text = AProperties->Items()->Items(AIndex)->Description();
  if (AProperties->MultiLineText() && width > 0) {
    ui::TRect r{0, 0, width, 0};
    ACanvas->TextExtent(text, r, core::cxWordBreak | core::cxExpandTabs);
    return std::max(core::cxRectHeight(r) + 2, baseHeight);
  }
  return std::max(ACanvas->TextHeight(u"Wg") + 2, baseHeight);
}

TcxImageComboItemLayout cxImageComboDrawItem(core::TcxCanvas* ACanvas, TcxCustomImageComboBoxProperties* AProperties,
                                             int AIndex, const ui::TRect& ARect, ui::TColor ABackground,
                                             bool AEnabled) {
  TcxImageComboItemLayout layout;
  ACanvas->FillRect(ARect, ABackground);
  TcxImageComboBoxItems* items = AProperties->Items();
  if (AIndex < 0 || AIndex >= items->Count()) return layout;
  const TcxImageComboBoxItem* item = items->Items(AIndex);
  layout.TextRect = ARect;
  layout.TextRect.left += 2;
  ui::TCustomImageList* images = AProperties->ListImages();
  if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
    bool anyDescription = AProperties->ShowDescriptions();
    for (int i = 0; !anyDescription && i < items->Count(); ++i)
      anyDescription = !items->Items(i)->Description().empty();
    ui::TRect box = ARect;
    if (anyDescription) {
      const int boxWidth = images->Width() + 4;
      if (AProperties->ImageAlign() == TcxImageAlign::iaRight) {
        box.left = std::max(ARect.left, ARect.right - boxWidth);
        layout.TextRect.right = box.left;
      } else {
        box.right = std::min(ARect.right, ARect.left + boxWidth);
        layout.TextRect.left = box.right;
      }
    } else {
      layout.TextRect = {};
    }
    layout.ImageBox = box;
    const int x = box.left + (core::cxRectWidth(box) - images->Width()) / 2;
    const int y = box.top + (core::cxRectHeight(box) - images->Height()) / 2;
    images->Draw(ACanvas->Canvas(), x, y, item->ImageIndex(), AEnabled);
  }
  if (!item->Description().empty() && !core::cxRectIsEmpty(layout.TextRect)) {
    const int flags = AProperties->MultiLineText() ? core::cxWordBreak | core::cxExpandTabs | core::cxAlignLeft
                                                   : core::cxSingleLine | core::cxAlignVCenter | core::cxAlignLeft;
    ACanvas->Brush()->SetStyle(ui::bsClear);
    ACanvas->DrawText(item->Description(), layout.TextRect, flags, AEnabled);
    ACanvas->Brush()->SetStyle(ui::bsSolid);
  }
  return layout;
}

// ---- registration ----------------------------------------------------------------------

void cxImageComboBoxUnitStart() {
  rtl::RegisterClasses({&TcxEditRepositoryImageComboBoxItem::classInfo(), &TcxImageComboBoxProperties::classInfo(),
                        &TcxImageComboBoxItem::classInfo(), &TcxImageComboBox::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TcxImageComboBoxProperties::classInfo(),
      core::cxGetResourceString(&editors::scxSEditRepositoryImageComboBoxItem));
  editors::RegisterEditContainerClass(&TcxImageComboBoxProperties::classInfo(),
                                      editors::cxEditClassOf<TcxImageComboBox>());
}

void cxImageComboBoxUnitStop() {
  editors::UnregisterEditContainerClass(&TcxImageComboBoxProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxImageComboBoxProperties::classInfo());
}

}  // namespace editors_ext
