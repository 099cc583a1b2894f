/*
 * Implements a combo box whose choices pair a value with a description and a picture, so the
 * stored value is the chosen item's value and not its text. A change to an item runs through the
 * collection to the properties, which copy the descriptions into the lookup texts in item order
 * and signal the change; the editor then looks its value up again. An item's index doubles as the
 * lookup key, and that link joins the value, the current entry and the list row. View data turns a
 * value into text, image index and rectangles, which the view info paints, while the drop-down
 * list measures and draws its rows through two free functions. Start registers the editor kind,
 * and stop takes back the filter, container and properties registrations.
 */
#include "lib/editors_ext/cxImageComboBox.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/cxImageList.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/variant.h"
#include "platform/ui/image_list.h"
#include "platform/win/listbox.h"
#include "platform/win/win.h"

namespace editors_ext {

namespace {

// Same variant type and the same value: 1 is not "1", nor 1.0. A NaN read
// from a form is the same as another NaN, so its item is found and shown;
// arrays (a list in a form) are the same item by item.
bool icbSameValue(const Variant& a, const Variant& b) {
  // Types are compared before contents, so the value comparison at the end runs between two
  // variants of one type, with no conversion between text and numbers.
  const rtl::TVarType type = rtl::VarType(a);
  if (type != rtl::VarType(b)) return false;
  // The types already match here, so Null equals Null and unassigned equals unassigned, but the
  // two are not equal to each other.
  if (rtl::VarIsNull(a) || type == rtl::varEmpty) return true;
  if (rtl::VarIsArray(a)) {
    // Elements are compared for one-dimensional arrays. Two arrays without dimensions are equal;
    // with another dimension count on either side the result is false.
    const rtl::Integer dims = rtl::VarArrayDimCount(a);
    if (dims != 1 || rtl::VarArrayDimCount(b) != 1) return dims == 0 && rtl::VarArrayDimCount(b) == 0;
    const rtl::Integer low = rtl::VarArrayLowBound(a, 1), high = rtl::VarArrayHighBound(a, 1);
    // The bounds themselves must match, not just the length: 0..2 and 1..3 both hold three
    // elements but are different.
    if (low != rtl::VarArrayLowBound(b, 1) || high != rtl::VarArrayHighBound(b, 1)) return false;
    // Elements go through the same function, so nested arrays work and an element 1 still differs
    // from an element "1".
    for (rtl::Integer i = low; i <= high; ++i)
      if (!icbSameValue(rtl::VarArrayGet(a, i), rtl::VarArrayGet(b, i))) return false;
    return true;
  }
  // A NaN is unequal to itself under the ordinary comparison, so the pair has to be caught before
  // that comparison is reached.
  if ((type == rtl::varDouble || type == rtl::varSingle) && std::isnan(a.AsDouble()) && std::isnan(b.AsDouble()))
    return true;
  return a == b;
}

}  // namespace

// ---- items -----------------------------------------------------------------------------

TcxImageComboBoxItem::TcxImageComboBoxItem(rtl::TCollection* ACollection) : rtl::TCollectionItem(ACollection) {
  // A new item takes its own position as image index if the list has a picture there: the third
  // item gets 2 when the list holds at least three images. Without a list, or past its end, the
  // field keeps its initial value. It is set directly, because the item is still under
  // construction and must not signal a change.
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(ACollection)) {
    ui::TCustomImageList* images = items->Properties() ? items->Properties()->Images() : nullptr;
    const int position = Index();
    if (images && position >= 0 && position < images->Count()) FImageIndex = position;
  }
}

// Second half of adding an item. The collection holds updates back from the moment the item is
// added, and this call releases them once the item is built, so the properties don't read a
// half-made item.
void TcxImageComboBoxItem::AfterConstruction() {
  rtl::TCollectionItem::AfterConstruction();
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection())) items->ItemCompleted(this);
}

// Copies the fields directly and signals once at the end; going through the setters could signal a
// change for several of them. A source of another type is left to the base.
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
  // Uses the strict comparison, so replacing 1 by "1" counts as a change although both read alike,
  // while a NaN over a NaN does not.
  if (icbSameValue(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

// Decides whether Value is written to a form; the ValueType entry is tied to the same test.
bool TcxImageComboBoxItem::IsValueStored() const { return !rtl::VarIsNull(FValue); }

namespace {
// Groups the integer variant types between which a value may be converted after loading.
// Floating-point, text and other types give false and get no ValueType entry.
bool icbIsIntegerType(rtl::TVarType AType) {
  switch (AType) {
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varSmallint:
    case rtl::varWord:
    case rtl::varInteger:
    case rtl::varLongWord:
    case rtl::varInt64:
    case rtl::varUInt64: return true;
    default: return false;
  }
}
}  // namespace

// Keeps the exact integer type of the value across a form. Without it an Int64 5 could come back
// as a narrower integer 5, and the type-strict lookup by value would no longer match an Int64 5
// from the data.
void TcxImageComboBoxItem::DefineProperties(rtl::TFiler* Filer) {
  rtl::TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      u"ValueType",
      [this](rtl::TReader* AReader) {
        // The current type of FValue is tested, so Value must have been read before ValueType; if
        // FValue is still Null at this point, the entry has no effect.
        const auto type = static_cast<rtl::TVarType>(AReader->ReadInteger());
        // Only an integer read back is widened or narrowed to what was written.
        if (!icbIsIntegerType(type) || !icbIsIntegerType(rtl::VarType(FValue))) return;
        // A conversion that fails with a variant error leaves the value as it was read and lets
        // loading go on. FValue is assigned directly, so this repair signals no change.
        try {
          FValue = rtl::VarAsType(FValue, type);
        } catch (const rtl::EVariantError&) {
        }
      },
      [this](rtl::TWriter* AWriter) { AWriter->WriteInteger(rtl::VarType(FValue)); },
      IsValueStored() && icbIsIntegerType(rtl::VarType(FValue)));
}

void TcxImageComboBoxItem::Published(rtl::PropTable<TcxImageComboBoxItem>& p) {
  using I = TcxImageComboBoxItem;
  p.Str("Description", &I::Description, &I::SetDescription);
  // Written whatever its number is: a new item's index depends on its position and on the image
  // list at that moment, so there is no fixed default that could be left out.
  p.Int("ImageIndex", &I::ImageIndex, &I::SetImageIndex).NoDefault();
  p.Int64("Tag", &I::Tag, &I::SetTag).Stored(&I::IsTagStored);
  p.Var("Value", &I::Value, &I::SetValue).Stored(&I::IsValueStored);
}

TcxImageComboBoxItems::TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner)
    : rtl::TOwnedCollection(AOwner, TcxImageComboBoxItem::classInfo()), FProperties(AOwner) {}

// Marks the newly added item as unfinished. While the mark stands, Update passes nothing on to the
// properties.
void TcxImageComboBoxItems::Notify(rtl::TCollectionItem* Item, rtl::TCollectionNotification Action) {
  if (Action == rtl::TCollectionNotification::cnAdded) FIncomplete = Item;
}

void TcxImageComboBoxItems::ItemCompleted(TcxImageComboBoxItem* AItem) {
  // An item that is not the pending one has nothing to release.
  if (FIncomplete != AItem) return;
  // The mark has to be cleared before Update is called, since Update stays silent while it is set.
  FIncomplete = nullptr;
  // Inside BeginUpdate the outermost EndUpdate tells once for all items.
  if (UpdateCount() == 0) Update(AItem);
}

// Item changes reach the properties through this one method. The argument is ignored because the
// lookup texts are rebuilt as a whole, whichever item changed.
void TcxImageComboBoxItems::Update(rtl::TCollectionItem*) {
  if (FProperties && !FIncomplete) FProperties->ItemsChanged();
}

// ---- properties ------------------------------------------------------------------------

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomComboBoxProperties(AOwner),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FImagesLink(std::make_unique<ui::TChangeLink>()),
      FLargeImagesLink(std::make_unique<ui::TChangeLink>()) {
  // Both links report to one handler, which tells the lists apart by the sender.
  FImagesLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomImageComboBoxProperties::imageListChanged>(this));
  FLargeImagesLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomImageComboBoxProperties::imageListChanged>(this));
  // With a fixed list the user picks an entry and does not type a free value. The editor relies on
  // this: it takes its value from the current item and ignores the display text.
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

// Rebuilds the lookup texts from the items. Text i belongs to item i, and this order must be kept
// because list rows and lookup keys are used as item indices. The call is ignored while the
// collection is missing or being destroyed.
void TcxCustomImageComboBoxProperties::ItemsChanged() {
  if (FDestroying || !FItems) return;
  // One change signal for the item and the texts it rewrites.
  BeginUpdate();
  rtl::TStringList* texts = LookupItems();
  // The list is empty for a moment between clearing and refilling; its own update bracket keeps
  // that state from being reported.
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

editors::TcxCustomEditViewInfo* TcxCustomImageComboBoxProperties::CreateViewInfo() {
  return new TcxImageComboBoxViewInfo(nullptr);
}

editors::TcxCustomEditViewData* TcxCustomImageComboBoxProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                              bool AIsInplace) {
  return new TcxImageComboBoxViewData(this, AStyle, AIsInplace);
}

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  FItems->Assign(Value);
  Changed();
}

// Shared by both image lists. The member is passed by reference along with its link, so that the
// stored pointer and the subscription are changed in one place; setting the same list again does
// nothing.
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
  // A notice from a list that is no longer one of the two current ones is dropped.
  if (Sender == FImages || Sender == FLargeImages) Changed();
}

void TcxCustomImageComboBoxProperties::FreeNotification(rtl::TComponent* AComponent) {
  editors::TcxCustomComboBoxProperties::FreeNotification(AComponent);
  // The list is being destroyed, so its pointer is simply dropped and the link detached; going
  // through SetImages would hand the dying list to the swapping code once more. The two tests are
  // separate because one list may serve as both Images and LargeImages, and then both fields must
  // be cleared.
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

// Searches in item order with the type-strict comparison, so the first of several items with equal
// values wins, and an Int64 5 does not find an item holding an Integer 5. A Null value finds an
// item whose value is Null.
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (icbSameValue(FItems->Items(i)->Value(), AValue)) return FItems->Items(i);
  return nullptr;
}

TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByText(const String& AText) const {
  // With descriptions hidden there is no text to match, so the search finds nothing even if an
  // item has that description.
  if (!FShowDescriptions) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i)
    if (rtl::AnsiSameText(FItems->Items(i)->Description(), AText)) return FItems->Items(i);
  return nullptr;
}

// The one place where an item becomes text and image index; a null item stands for an unmatched
// value and gives the default description and default image. AForceText overrides hidden
// descriptions: for an item "Open" with ShowDescriptions off, the forced text is "Open" and the
// unforced one is empty.
void TcxCustomImageComboBoxProperties::InternalGetImageComboBoxDisplayValue(TcxImageComboBoxItem* AItem,
                                                                            String& AText, bool AForceText,
                                                                            int& AImageIndex) const {
  AText = (AForceText || FShowDescriptions) ? (AItem ? AItem->Description() : FDefaultDescription) : String();
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
}

// The text as the editor shows it: empty when descriptions are hidden, while the image index is
// still delivered.
void TcxCustomImageComboBoxProperties::GetImageComboBoxDisplayValue(const Variant& AValue, String& AText,
                                                                    int& AImageIndex) const {
  InternalGetImageComboBoxDisplayValue(FindItemByValue(AValue), AText, false, AImageIndex);
}

String TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  String text;
  int imageIndex = -1;
  // Text is forced here, so callers that need a textual form get the description even when the
  // editor shows pictures without text.
  InternalGetImageComboBoxDisplayValue(FindItemByValue(AEditValue), text, true, imageIndex);
  return text;
}

void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                           bool) {
  ADisplayValue = Variant(GetDisplayText(AEditValue));
}

// Compares what two values look like, not the values: items 1 and 2 with the same description and
// image count as equal, and so do two values without an item, since both give the defaults. Image
// indices matter only while an image list is assigned.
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
  // Incremental search works on descriptions; the lookup data refuses to locate text under the
  // same condition, so the two must change together.
  if (FShowDescriptions) result.Include(O::esoIncSearch);
  return result;
}

void TcxCustomImageComboBoxProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomComboBoxProperties::DoAssign(AProperties);
  if (auto* s = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties)) {
    // The items are copied into the existing collection, so the source and this object each keep
    // their own item objects.
    FItems->Assign(s->FItems.get());
    // The image lists go through their setters because the change links and free notifications
    // have to follow the pointers; the fields below have no such ties and are copied without a
    // signal of their own.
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

// Ignores the display value and asks the current entry instead. With two items described alike,
// the text could not tell which value was chosen.
void TcxCustomImageComboBox::PrepareEditValue(const Variant&, Variant& AEditValue, bool) {
  AEditValue = LookupKeyToEditValue(ItemIndexToLookupKey(GetItemIndex()));
}

std::unique_ptr<editors::TcxCustomTextEditLookupData> TcxCustomImageComboBox::CreateLookupData() {
  return std::make_unique<TcxImageComboBoxLookupData>(this);
}

void TcxCustomImageComboBox::AdjustInnerEditPosition() {
  editors::TcxCustomComboBox::AdjustInnerEditPosition();
  auto* vi = dynamic_cast<TcxImageComboBoxViewInfo*>(ViewInfo());
  ui::TWinControl* inner = InnerControl();
  // The base position stands when there is no image to avoid and the text is shown. With hidden
  // descriptions the step is needed even without images, because the inner edit has to shrink to
  // nothing.
  if (!vi || !inner || (!vi->Images && vi->ShowDescriptions)) return;
  ui::TRect r = vi->InnerEditRect;
  // Limits the inner edit sideways to the text area so that it doesn't cover the image. An edit of
  // 2..100 with text at 22..98 becomes 22..98. If the text area is empty at 22, both sides become
  // 22: the outer maximum keeps the width from going negative.
  r.left = std::max<int>(r.left, vi->TextRect.left);
  r.right = std::max<int>(r.left, std::min<int>(r.right, vi->TextRect.right));
  vi->InnerEditRect = r;
  // The window is moved only when its rectangle differs.
  if (inner->BoundsRect() != r) inner->SetBoundsRect(r);
}

// Brings the inner edit's text in line with the drawn text, which can differ from the item's
// description when descriptions are hidden or a display text handler has changed it. This is a
// cosmetic step, so it must not look like an edit: the modified state, change events and clicks
// are shielded around it.
void TcxCustomImageComboBox::UpdateDrawValue() {
  editors::TcxCustomComboBox::UpdateDrawValue();
  // Setting the inner text can lead back into this method; the flag ends that recursion.
  if (FDrawnTextSetting || PropertiesChangeLocked()) return;
  editors::IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  const String drawn = ViewInfo()->Text;
  if (rtl::VarToStr(inner->GetEditValue()) == drawn) return;
  rtl::ScopedValue<bool> setting(FDrawnTextSetting, true);
  // From here on, guards undo the steps in reverse order on leaving: clicks are unlocked first,
  // then events, then the modified state is restored, and the re-entry flag is cleared last.
  SaveModified();
  rtl::ScopeExit restore([&] { RestoreModified(); });
  // Whatever change an outer lock caught stays caught; this one is none.
  editors::TcxEditChangeEventsCatcher* catcher = ChangeEventsCatcher();
  // Both flags are saved before locking and put back after unlocking, so that a change recorded by
  // an outer lock is still reported and the one made here is not.
  const bool caughtChange = catcher->OnChangeEvent, caughtValueChange = catcher->OnEditValueChangedEvent;
  LockChangeEvents(true, false);
  rtl::ScopeExit unlockEvents([&] {
    LockChangeEvents(false, false);
    catcher->OnChangeEvent = caughtChange;
    catcher->OnEditValueChangedEvent = caughtValueChange;
  });
  LockClick(true);
  rtl::ScopeExit unlockClick([&] { LockClick(false); });
  SetInternalDisplayValue(Variant(drawn));
}

// The key is read before the base call because that call moves the entry. Setting a value that
// belongs to the entry already current therefore gives no click.
void TcxCustomImageComboBox::SetEditValue(const Variant& Value) {
  TcxImageComboBoxLookupData* lookup = ImageLookupData();
  const int prevKey = lookup ? lookup->CurrentKey() : -1;
  editors::TcxCustomComboBox::SetEditValue(Value);
  // Setting the value holds clicks back while the entry follows it; the
  // entry it moved is told once it is done.
  if (lookup && lookup->CurrentKey() != prevKey) Click();
}

void TcxCustomImageComboBox::SynchronizeDisplayValue() {
  TcxImageComboBoxLookupData* lookup = ImageLookupData();
  // The current key is the starting point, so a click follows only if the synchronisation itself
  // moves the entry.
  synchronizeFrom(lookup ? lookup->CurrentKey() : -1);
}

void TcxCustomImageComboBox::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  TcxImageComboBoxLookupData* lookup = ImageLookupData();
  // Remembered before the base call, which may already move the entry; comparing with a key read
  // afterwards would miss that move and its click.
  const int prevKey = lookup ? lookup->CurrentKey() : -1;
  editors::TcxCustomComboBox::PropertiesChanged(AProperties);
  // What the user has entered since the editor got focus is not overwritten by a change of
  // properties.
  if (!lookup || PropertiesChangeLocked() || ModifiedAfterEnter()) return;
  // The base keeps a text that is still some item's description, even when
  // the value now belongs to another item.
  if (lookup->CurrentKey() == prevKey && Text() == ViewInfo()->Text) return;
  synchronizeFrom(prevKey);
}

// Moves the text and the current entry to the edit value, then gives one click if the entry is no
// longer APrevKey. For two items both described "Open" with values 1 and 2, going from 1 to 2
// leaves the text alone, yet the key goes from 0 to 1 and the click is given.
void TcxCustomImageComboBox::synchronizeFrom(int APrevKey) {
  TcxImageComboBoxLookupData* lookup = ImageLookupData();
  const int prevKey = APrevKey;
  {
    // Clicks caused by the steps inside the block are held back. The block ends before the final
    // click, which the lock would otherwise swallow.
    LockClick(true);
    rtl::ScopeExit unlock([&] { LockClick(false); });
    editors::TcxCustomComboBox::SynchronizeDisplayValue();
    // An unchanged text (a shared description) still moves the entry.
    if (lookup) lookup->TextChanged();
  }
  if (!lookup || lookup->CurrentKey() == prevKey) return;
  // The drawn text is refreshed before the click, so that a click handler already sees the new
  // entry's text.
  UpdateDrawValue();
  Click();
}

void TcxImageComboBox::Published(rtl::PropTable<TcxImageComboBox>& p) {
  using E = TcxImageComboBox;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Var("EditValue", &E::EditValue, &E::SetEditValue);
}

void TcxImageComboBoxProperties::Published(rtl::PropTable<TcxImageComboBoxProperties>& p) {
  using P = TcxImageComboBoxProperties;
  static const rtl::EnumInfo imageAligns{u"TcxImageAlign", {u"iaLeft", u"iaRight"}};
  editors::cxPublishTextEditProperties(p, true);
  p.Str("DefaultDescription", &P::DefaultDescription, &P::SetDefaultDescription);
  // A property equal to its declared default is left out of the form. The defaults given here must
  // therefore match the values a new object starts with, or a saved form would load differently.
  p.Int("DefaultImageIndex", &P::DefaultImageIndex, &P::SetDefaultImageIndex).Default(-1);
  p.Bool("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).Default(true);
  p.Int("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(editors::cxEditDefaultDropDownPageRowCount);
  p.Bool("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).Default(false);
  p.Int("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).Default(0);
  p.Enum("ImageAlign", &P::ImageAlign, &P::SetImageAlign, imageAligns).Default(TcxImageAlign::iaLeft);
  p.Object("Images", &P::Images, &P::SetImages);
  p.Bool("ImmediateDropDownWhenActivated", &P::ImmediateDropDownWhenActivated, &P::SetImmediateDropDownWhenActivated)
      .Default(false);
  p.Bool("ImmediateDropDownWhenKeyPressed", &P::ImmediateDropDownWhenKeyPressed,
         &P::SetImmediateDropDownWhenKeyPressed)
      .Default(true);
  p.Object("Items", &P::ItemsValue, &P::SetItems);
  p.Object("LargeImages", &P::LargeImages, &P::SetLargeImages);
  p.Bool("MultiLineText", &P::MultiLineText, &P::SetMultiLineText).Default(false);
  p.Bool("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
  p.Bool("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
  p.Bool("ShowDescriptions", &P::ShowDescriptions, &P::SetShowDescriptions).Default(true);
}

// ---- the filter row --------------------------------------------------------------------

const TcxFilterImageComboBoxHelper* TcxFilterImageComboBoxHelper::Instance() {
  // One shared object made on first use. Registering and unregistering both pass this pointer, so
  // it has to stay the same between the two.
  static const TcxFilterImageComboBoxHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterImageComboBoxHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxImageComboBox>();
}

editors::TcxFilterControlOperators TcxFilterImageComboBoxHelper::GetSupportedFilterOperators(
    editors::TcxCustomEditProperties*, data::TcxValueTypeClass, bool AExtendedSet) const {
  using FCO = editors::TcxFilterControlOperator;
  // Offers equality and blank tests, plus list membership in the extended set; ordering and text
  // pattern operators are not among them.
  editors::TcxFilterControlOperators result{FCO::fcoEqual, FCO::fcoNotEqual, FCO::fcoBlanks, FCO::fcoNonBlanks};
  if (AExtendedSet) result += editors::TcxFilterControlOperators{FCO::fcoInList, FCO::fcoNotInList};
  return result;
}

void TcxFilterImageComboBoxHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                        editors::TcxCustomEditProperties* AEditProperties,
                                                        bool AHasButtons) const {
  editors::TcxFilterComboBoxHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties);
  if (!properties) return;
  // These settings come after the base initialisation so that they have the last word: the filter
  // editor shows descriptions even when the column's own editor hides them.
  properties->SetDropDownListStyle(editors::TcxEditDropDownListStyle::lsFixedList);
  properties->SetImmediateDropDownWhenKeyPressed(true);
  properties->SetShowDescriptions(true);
}

// ---- list rows -------------------------------------------------------------------------

int cxImageComboItemHeight(core::TcxCanvas* ACanvas, TcxCustomImageComboBoxProperties* AProperties, int AIndex,
                           int AListWidth) {
  // Row height for a list of the given width. With a width of 100 and 16 x 16 images, text gets
  // 100 - 2 - 20 = 78 and the row is at least 18 high. The image's width is taken off even for an
  // item without a picture, so its text is measured slightly narrower than it is drawn and fits.
  ui::TCustomImageList* images = AProperties->ListImages();
  int width = AListWidth - 2;
  int baseHeight = 0;
  if (images) {
    width -= images->Width() + 4;
    baseHeight = images->Height() + 2;
  }
  String text;
  if (AIndex >= 0 && AIndex < AProperties->Items()->Count()) text = AProperties->Items()->Items(AIndex)->Description();
  // Wrapped text needs a positive width; in a list narrower than the image and its margins, the
  // row falls back to the single-line height below.
  if (AProperties->MultiLineText() && width > 0) {
    // The rectangle's height starts at 0 and is grown by the measuring call: three lines of 13
    // give 39, so the row is 41 high unless the image needs more.
    ui::TRect r{0, 0, width, 0};
    ACanvas->TextExtent(text, r, core::cxWordBreak | core::cxExpandTabs);
    return std::max(core::cxRectHeight(r) + 2, baseHeight);
  }
  // A fixed sample with a tall and a descending letter is measured instead of the item's text,
  // which gives single-line rows one common height, including rows with an empty description.
  return std::max(ACanvas->TextHeight(u"Wg") + 2, baseHeight);
}

TcxImageComboItemLayout cxImageComboDrawItem(core::TcxCanvas* ACanvas, TcxCustomImageComboBoxProperties* AProperties,
                                             int AIndex, const ui::TRect& ARect, ui::TColor ABackground,
                                             bool AEnabled) {
  TcxImageComboItemLayout layout;
  // The background is filled before the index is checked, so a row without an item is still
  // cleared; it returns an empty layout.
  ACanvas->FillRect(ARect, ABackground);
  TcxImageComboBoxItems* items = AProperties->Items();
  if (AIndex < 0 || AIndex >= items->Count()) return layout;
  const TcxImageComboBoxItem* item = items->Items(AIndex);
  layout.TextRect = ARect;
  layout.TextRect.left += 2;
  ui::TCustomImageList* images = AProperties->ListImages();
  if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
    // Decides whether the picture shares the row with text. That holds if descriptions are shown
    // or at least one item has one. Looking through the items, not just at this one, keeps
    // pictures lined up: a row without text does not centre its picture while its neighbours keep
    // theirs at the side.
    bool anyDescription = AProperties->ShowDescriptions();
    for (int i = 0; !anyDescription && i < items->Count(); ++i)
      anyDescription = !items->Items(i)->Description().empty();
    ui::TRect box = ARect;
    if (anyDescription) {
      // For a row 0..100 and images 16 wide the box is 20 wide. On the right it covers 80..100 and
      // text gets 2..80; on the left it covers 0..20 and text gets 20..100. The limits below keep
      // the box inside a row narrower than 20.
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
    // Centres the picture in its box, which leaves 2 pixels on either side in a box 20 wide.
    // Without descriptions the box is the whole row.
    const int x = box.left + (core::cxRectWidth(box) - images->Width()) / 2;
    const int y = box.top + (core::cxRectHeight(box) - images->Height()) / 2;
    images->Draw(ACanvas->Canvas(), x, y, item->ImageIndex(), AEnabled);
  }
  // Depends on the item's text and not on ShowDescriptions: the list shows descriptions even if
  // the editor hides them.
  if (!item->Description().empty() && !core::cxRectIsEmpty(layout.TextRect)) {
    const int flags = AProperties->MultiLineText() ? core::cxWordBreak | core::cxExpandTabs | core::cxAlignLeft
                                                   : core::cxSingleLine | core::cxAlignVCenter | core::cxAlignLeft;
    // A clear brush lets the row's fill show behind the letters. It is set back to solid
    // afterwards for whatever is painted next on the same canvas.
    ACanvas->Brush()->SetStyle(ui::bsClear);
    ACanvas->DrawText(item->Description(), layout.TextRect, flags, AEnabled);
    ACanvas->Brush()->SetStyle(ui::bsSolid);
  }
  return layout;
}

// ---- the editor's view -----------------------------------------------------------------

void TcxImageComboBoxViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomComboBoxViewInfo::Offset(DX, DY);
  // The image rectangle belongs to this class, so it must move along with what the base moves;
  // otherwise the picture would be painted at its old place.
  ImageRect = ui::TRect{ImageRect.left + DX, ImageRect.top + DY, ImageRect.right + DX, ImageRect.bottom + DY};
}

void TcxImageComboBoxViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  editors::TcxCustomComboBoxViewInfo::InternalPaint(ACanvas);
  // The index may lie outside the list, as with a default image index of -1; then no picture is
  // painted.
  if (!Images || ImageIndex < 0 || ImageIndex >= Images->Count()) return;
  ui::TRect r{};
  // A picture larger than the editor is cut to the client area, and one wholly outside it is
  // skipped.
  if (!core::cxRectIntersect(r, ImageRect, ClientRect)) return;
  // A transparent or themed editor shows what lies under the image.
  ui::TColor background = ui::clNone;
  if (!Transparent && !NativeStyle) background = DrawSelectionBar ? ui::clHighlight : BackgroundColor();
  editors::DrawGlyph(ACanvas, Images, ImageIndex, r, background, Enabled);
}

// Chooses the item to draw. While the editor has the focus its current entry decides, even if the
// edit value does not match it yet; without focus, in a cell, or with no current entry, the value
// is looked up.
TcxImageComboBoxItem* TcxImageComboBoxViewData::drawnItem(const Variant& AEditValue) {
  TcxCustomImageComboBoxProperties* properties = Properties();
  auto* combo = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  if (combo && InternalFocused() && combo->LookupData()) {
    const int key = combo->LookupData()->CurrentKey();
    if (key >= 0 && key < properties->Items()->Count()) return properties->Items()->Items(key);
  }
  return properties->FindItemByValue(AEditValue);
}

void TcxImageComboBoxViewData::setDrawValue(TcxImageComboBoxItem* AItem, editors::TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  String text;
  int imageIndex = -1;
  Properties()->InternalGetImageComboBoxDisplayValue(AItem, text, false, imageIndex);
  // The handler runs before the text is cleared, so it can change the shown text but can't bring
  // text back in preview mode or when descriptions are hidden.
  if (OnGetDisplayText) OnGetDisplayText(this, text);
  if (PreviewMode || !Properties()->ShowDescriptions()) text.clear();
  vi->Text = text;
  vi->ImageIndex = imageIndex;
  vi->ItemIndex = AItem ? AItem->Index() : -1;
  // Text output data prepared for the previous text no longer fits and has to be worked out again.
  vi->TextOutData.Initialized = false;
}

void TcxImageComboBoxViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                    editors::TcxCustomEditViewInfo* AViewInfo) {
  // The base fills in the view info first; the text it derives is then replaced by that of the
  // item.
  editors::TcxCustomComboBoxViewData::EditValueToDrawValue(AEditValue, AViewInfo);
  setDrawValue(drawnItem(AEditValue), AViewInfo);
}

void TcxImageComboBoxViewData::DisplayValueToDrawValue(const Variant& ADisplayValue,
                                                       editors::TcxCustomEditViewInfo* AViewInfo) {
  // With an editor present the display value is not used, because its text could belong to several
  // items; the editor's own value or current entry decides. Without an editor there is nothing but
  // the display value to go by.
  if (!Edit()) {
    editors::TcxCustomComboBoxViewData::DisplayValueToDrawValue(ADisplayValue, AViewInfo);
    return;
  }
  setDrawValue(drawnItem(Edit()->EditValue()), AViewInfo);
}

String TcxImageComboBoxViewData::InternalEditValueToDisplayText(const Variant& AEditValue) {
  String text;
  int imageIndex = -1;
  Properties()->GetImageComboBoxDisplayValue(AEditValue, text, imageIndex);
  return text;
}

void TcxImageComboBoxViewData::Calculate(core::TcxCanvas* ACanvas, const ui::TRect& ABounds, const ui::TPoint& P,
                                         lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                         editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base must run first: the client and text rectangles it works out are the ones divided
  // between image and text below.
  editors::TcxCustomComboBoxViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* properties = Properties();
  vi->ImageAlign = properties->ImageAlign();
  vi->Images = properties->Images();
  vi->ShowDescriptions = properties->ShowDescriptions();
  vi->ImageRect = {};
  ui::TRect& text = vi->TextRect;
  // Without descriptions there is no text to make room for.
  if (!vi->ShowDescriptions) text.right = text.left;
  if (!vi->Images) return;
  const ui::TRect& client = vi->ClientRect;
  // Two pixels are kept free at either side. A client 100 wide and 20 high gives 2..98, and an
  // image 16 wide then sits at 2..18 on the left or 82..98 on the right.
  const ui::TRect area{client.left + 2, client.top, client.right - 2, client.bottom};
  const int width = vi->Images->Width();
  const int height = vi->Images->Height();
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  ui::TRect image = area;
  // The picture is as wide as the area or wider: it takes the whole area and no text is shown.
  if (width >= areaWidth) {
    text.right = text.left;
  } else if (!vi->ShowDescriptions) {
    // With the text hidden the picture is centred: for the area 2..98 and a width of 16 it starts
    // at 2 + 80 / 2 = 42.
    image.left = area.left + (areaWidth - width) / 2;
    image.right = image.left + width;
  } else if (vi->ImageAlign == TcxImageAlign::iaRight) {
    image.left = area.right - width;
    // Text ends 4 pixels before the picture, at 78 for a picture at 82..98. The minimum keeps a
    // tighter limit already set by the base.
    text.right = std::min<int>(text.right, image.left - 4);
  } else {
    image.right = area.left + width;
    // The mirror case: with the picture at 2..18 the text starts at 22 or further right.
    text.left = std::max<int>(text.left, image.right + 4);
  }
  // In a narrow editor the gap can push one side of the text past the other; the text area is then
  // empty instead of having a negative width.
  if (text.right < text.left) text.right = text.left;
  // A lower picture is centred vertically: 16 in a height of 20 gives 2..18. One that is as high
  // or higher keeps the full height of the area.
  if (height < areaHeight) {
    image.top = area.top + (areaHeight - height) / 2;
    image.bottom = image.top + height;
  }
  vi->ImageRect = image;
}

ui::TSize TcxImageComboBoxViewData::InternalGetEditContentSize(
    core::TcxCanvas* ACanvas, const Variant& AEditValue, const editors::TcxEditSizeProperties& AEditSizeProperties) {
  ui::TSize size =
      editors::TcxCustomComboBoxViewData::InternalGetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  // Images widen the content by their width plus 5, so 16 adds 21, and set its least height. The
  // editor's own Images count here, not the list's pictures.
  if (ui::TCustomImageList* images = Properties()->Images()) {
    size.cx += images->Width() + 5;
    size.cy = std::max<int>(size.cy, images->Height());
  } else {
    size.cx += 1;
  }
  return size;
}

// ---- the drop-down list ----------------------------------------------------------------

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() {
  editors::TcxCustomComboBox* combo = Combo();
  return combo ? dynamic_cast<TcxCustomImageComboBoxProperties*>(combo->ActiveProperties()) : nullptr;
}

int TcxImageComboBoxListBox::itemHeight(int AIndex, int AWidth) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return editors::TcxComboBoxListBox::GetItemHeight(AIndex);
  // Measuring on a screen canvas works before the list has a window of its own.
  core::TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  int height = cxImageComboItemHeight(&canvas, properties, AIndex, AWidth);
  // The height is made large enough for touch before the measuring handler runs, so the handler
  // has the final say.
  lookandfeel::dxAdjustToTouchableSize(height);
  editors::TcxCustomComboBox* combo = Combo();
  if (combo && AIndex >= 0 && combo->IsOnMeasureItemEventAssigned()) combo->DoOnMeasureItem(AIndex, cxCanvas(), height);
  return height;
}

int TcxImageComboBoxListBox::GetItemHeight(int AIndex) {
  // Without a window there is no client area to ask for, so the control's width stands in for it.
  return itemHeight(AIndex, HandleAllocated() ? ClientWidth() : Width());
}

int TcxImageComboBoxListBox::MultiLineWidth() {
  editors::TcxCustomComboBox* combo = Combo();
  if (!combo || !combo->PopupWindow()) return HandleAllocated() ? ClientWidth() : Width();
  const ui::TRect extent = combo->PopupWindow()->GetViewInfo()->GetClientExtent();
  // Wrapped rows are laid out for the editor's width less the popup's borders: 200 with borders of
  // 1 at either side gives 198.
  return combo->Width() - extent.left - extent.right;
}

int TcxImageComboBoxListBox::GetHeight(int ARowCount) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties || !properties->MultiLineText()) {
    // Single-line rows are still added up one by one, because a measuring handler may give them
    // different heights.
    int result = 0;
    for (int i = 0; i < ARowCount; ++i) result += GetItemHeight(i);
    return result;
  }
  const auto rowsHeight = [&](int AWidth) {
    int result = 0;
    for (int i = 0; i < ARowCount; ++i) result += itemHeight(i, AWidth);
    return result;
  };
  // The height decides whether a scroll bar appears, and the bar narrows the rows, which may make
  // them higher. So the rows are measured at full width first and again at the reduced width if a
  // bar is needed, for instance 198 and then 181 with a bar 17 wide. A maximum height of 0 means
  // no limit.
  const int width = MultiLineWidth();
  const int result = rowsHeight(width);
  int maxHeight = 0;
  if (editors::TcxCustomComboBox* combo = Combo(); combo && combo->PopupWindow())
    maxHeight = combo->PopupWindow()->GetMaxVisualAreaSize().cy;
  // A vertical scroll bar takes its width from the rows.
  if ((maxHeight > 0 && result > maxHeight) || properties->Items()->Count() > ARowCount)
    return rowsHeight(width - win::GetSystemMetrics(win::SM_CXVSCROLL));
  return result;
}

int TcxImageComboBoxListBox::GetItemWidth(int AIndex) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  // Wrapped text takes the width it is given, so a row asks for none of its own.
  if (properties && properties->MultiLineText()) return 0;
  return editors::TcxComboBoxListBox::GetItemWidth(AIndex);
}

int TcxImageComboBoxListBox::GetMaxItemWidth() {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  if (!properties) return editors::TcxComboBoxListBox::GetMaxItemWidth();
  core::TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  TcxImageComboBoxItems* items = properties->Items();
  // The widest description of the whole list counts, not just of the visible rows, so scrolling
  // does not bring up cut-off text. With images 16 wide and a widest text of 80 the result is 16 +
  // 8 + 80 = 104, before a scroll bar.
  int widest = 0;
  for (int i = 0; i < items->Count(); ++i) widest = std::max(widest, canvas.TextWidth(items->Items(i)->Description()));
  ui::TCustomImageList* images = properties->ListImages();
  int result = (images ? images->Width() + 8 : 4) + widest;
  if (items->Count() > properties->DropDownRows()) result += win::GetSystemMetrics(win::SM_CXVSCROLL);
  return result;
}

void TcxImageComboBoxListBox::RecreateWindow() {
  // Rows always have heights of their own.
  SetStyle(ui::TListBoxStyle::lbOwnerDrawVariable);
  SetOnMeasureItem({});
  ui::TCustomListBox::SetItemHeight(GetItemHeight());
  // No real width equals -1, so the next resize measures wrapped rows anew unless the window has
  // asked for heights by then.
  FMeasuredWidth = -1;
  // Windows takes the owner-draw style when a list box is created, so an existing window has to be
  // made again.
  if (HandleAllocated()) RecreateWnd();
}

void TcxImageComboBoxListBox::MeasureItem(int AIndex, int& AHeight) {
  AHeight = GetItemHeight(AIndex);
  // Records the width the heights were worked out for; Resize compares against it.
  FMeasuredWidth = HandleAllocated() ? ClientWidth() : Width();
}

void TcxImageComboBoxListBox::Resize() {
  editors::TcxComboBoxListBox::Resize();
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  // Only wrapped rows depend on the width, and they need no work while the width is the one
  // already measured.
  if (!properties || !properties->MultiLineText() || !HandleAllocated() || ClientWidth() == FMeasuredWidth) return;
  // Word-wrapped rows are as high as the new width makes them.
  FMeasuredWidth = ClientWidth();
  const int count = Items()->Count();
  // Windows doesn't ask for row heights again when a list box is resized, so they are sent to it.
  // The range is kept to 1..255 because a list box row can't be higher than 255 pixels: a wrapped
  // text needing 300 gets 255.
  for (int i = 0; i < count; ++i)
    win::SendMessageW(Handle(), win::LB_SETITEMHEIGHT, win::WPARAM(i),
                      win::LPARAM(std::clamp(GetItemHeight(i), 1, 255)));
  Invalidate();
}

bool TcxImageComboBoxListBox::DoDrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) {
  TcxCustomImageComboBoxProperties* properties = ImageProperties();
  editors::TcxCustomComboBox* combo = Combo();
  // An application's draw handler takes precedence, and the base is the one that calls it.
  if (!properties || (combo && combo->IsOnDrawItemEventAssigned()))
    return editors::TcxComboBoxListBox::DoDrawItem(AIndex, ARect, AState);
  // The canvas holds the row's colours (selected or not) already.
  if (DoubleBuffered())
    drawItemBuffered(properties, AIndex, ARect);
  else
    cxImageComboDrawItem(cxCanvas(), properties, AIndex, ARect, Canvas()->Brush()->Color(), Enabled());
  return true;
}

// Paints the row on a bitmap and copies it to the screen in one step, which avoids flicker between
// fill and text. The bitmap has its own canvas, so the list's font and background colour are
// handed over.
void TcxImageComboBoxListBox::drawItemBuffered(TcxCustomImageComboBoxProperties* AProperties, int AIndex,
                                               const ui::TRect& ARect) {
  const int width = core::cxRectWidth(ARect), height = core::cxRectHeight(ARect);
  if (width <= 0 || height <= 0) return;
  core::TcxBitmap bitmap(width, height);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  canvas->Font()->Assign(Canvas()->Font());
  // The row starts at 0, 0 on the bitmap; its real position matters only in the copy that follows.
  cxImageComboDrawItem(canvas, AProperties, AIndex, ui::TRect{0, 0, width, height}, Canvas()->Brush()->Color(),
                       Enabled());
  core::cxBitBlt(Canvas()->Handle(), canvas->Handle(), ARect, ui::TPoint{0, 0}, gdi::SRCCOPY);
}

// ---- lookup data -----------------------------------------------------------------------

namespace {
// Null when the active properties are of another kind; the methods below then leave the work to
// the base or skip their own rule.
TcxCustomImageComboBoxProperties* imageProperties(editors::TcxCustomTextEditLookupData* ALookup) {
  return dynamic_cast<TcxCustomImageComboBoxProperties*>(ALookup->ActiveProperties());
}
}  // namespace

editors::TcxCustomEditListBoxClass TcxImageComboBoxLookupData::GetListBoxClass() {
  return [](rtl::TComponent* AOwner) -> editors::TcxCustomEditListBox* {
    return rtl::Create<TcxImageComboBoxListBox>(AOwner);
  };
}

String TcxImageComboBoxLookupData::GetItem(int AIndex) {
  TcxCustomImageComboBoxProperties* properties = imageProperties(this);
  if (!properties) return editors::TcxComboBoxLookupData::GetItem(AIndex);
  TcxImageComboBoxItems* items = properties->Items();
  // Reads the description from the item itself and gives an empty text for an index out of range.
  return AIndex >= 0 && AIndex < items->Count() ? items->Items(AIndex)->Description() : String();
}

int TcxImageComboBoxLookupData::GetItemCount() {
  TcxCustomImageComboBoxProperties* properties = imageProperties(this);
  return properties ? properties->Items()->Count() : editors::TcxComboBoxLookupData::GetItemCount();
}

void TcxImageComboBoxLookupData::TextChanged() {
  auto* combo = dynamic_cast<TcxCustomImageComboBox*>(Edit());
  TcxCustomImageComboBoxProperties* properties = imageProperties(this);
  if (!combo || !properties) {
    editors::TcxComboBoxLookupData::TextChanged();
    return;
  }
  // While the text is being set by the editor's own code, the current key must stay put;
  // synchronizeFrom calls this method itself once the text is in place.
  if (TextChangedLocked() || combo->LookupDataTextChangedLocked() || combo->EditModeSetting()) return;
  // Two items may share a description; the value tells them apart.
  TcxImageComboBoxItem* item = properties->FindItemByValue(combo->EditValue());
  // The item's index becomes the key; -1 marks a value without an item.
  InternalSetCurrentKey(item ? item->Index() : -1);
}

bool TcxImageComboBoxLookupData::InternalLocate(String& AText, String& ATail, bool ANext,
                                                bool ASynchronizeWithText) {
  TcxCustomImageComboBoxProperties* properties = imageProperties(this);
  // With descriptions hidden, typed text can't pick an entry.
  if (properties && !properties->ShowDescriptions()) return false;
  return editors::TcxComboBoxLookupData::InternalLocate(AText, ATail, ANext, ASynchronizeWithText);
}

ui::TSize TcxImageComboBoxLookupData::GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) {
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(ComboList());
  TcxCustomImageComboBoxProperties* properties = imageProperties(this);
  if (!list || !properties) return editors::TcxComboBoxLookupData::GetVisualAreaPreferredSize(AMaxHeight, AWidth);
  const int count = GetItemCount();
  // The popup is sized for a page of rows, or for fewer if the list is shorter.
  const int rows = std::min(properties->GetDropDownPageRowCount(), count);
  ui::TSize result{list->GetMaxItemWidth(), list->GetHeight(rows)};
  if (properties->MultiLineText()) {
    // Word-wrapped rows take the editor's width and need no horizontal bar.
    result.cx = list->MultiLineWidth();
    // A scroll width left from single-line rows would keep a horizontal bar on the list.
    list->SetScrollWidth(0);
    return result;
  }
  list->SetScrollWidth(result.cx);
  // Covers a vertical bar caused by height alone: five rows of 20 need 100, and a limit of 80
  // brings the bar although the rows fit the page. GetMaxItemWidth has already made room when
  // there are more items than DropDownRows.
  if (count <= rows && AMaxHeight > 0 && result.cy > AMaxHeight) result.cx += win::GetSystemMetrics(win::SM_CXVSCROLL);
  // If the content is wider than the width on offer, a horizontal bar appears and takes its height
  // from the rows, so that height is added.
  if (AWidth > 0 && result.cx > AWidth) result.cy += win::GetSystemMetrics(win::SM_CYHSCROLL);
  return result;
}

// ---- registration ----------------------------------------------------------------------

void cxImageComboBoxUnitStart() {
  // Class registration lets forms create these classes by name. The remaining calls make the
  // editor kind known as properties, tie those properties to their editor class and give the
  // filter its helper.
  rtl::RegisterClasses({&TcxEditRepositoryImageComboBoxItem::classInfo(), &TcxImageComboBoxProperties::classInfo(),
                        &TcxImageComboBoxItem::classInfo(), &TcxImageComboBox::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TcxImageComboBoxProperties::classInfo(),
      core::cxGetResourceString(&editors::scxSEditRepositoryImageComboBoxItem));
  editors::RegisterEditContainerClass(&TcxImageComboBoxProperties::classInfo(),
                                      editors::cxEditClassOf<TcxImageComboBox>());
  editors::FilterEditsController()->Register(&TcxImageComboBoxProperties::classInfo(),
                                             TcxFilterImageComboBoxHelper::Instance());
}

void cxImageComboBoxUnitStop() {
  // Takes the registrations back in the reverse order of the start; the filter helper must be the
  // same object that was registered.
  editors::FilterEditsController()->Unregister(&TcxImageComboBoxProperties::classInfo(),
                                               TcxFilterImageComboBoxHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxImageComboBoxProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxImageComboBoxProperties::classInfo());
}

}  // namespace editors_ext
