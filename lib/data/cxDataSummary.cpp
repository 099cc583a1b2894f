// Summaries: the items and their collections, the calculation over the
// record list (footer and every grouping level) and the display texts.
#include "lib/data/cxDataSummary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "lib/data/cxCustomData_scopes.h"
#include "lib/data/cxDataGroups.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"

namespace data {

using rtl::String;
using rtl::TCollectionItem;
using rtl::TPersistent;
using rtl::Variant;

// Defined here, where TcxDataSummary is a complete type, so that the controller can own a summary
// through a pointer to a type that is merely declared in its own header.
void TcxDataSummaryDeleter::operator()(TcxDataSummary* AObject) const { delete AObject; }

// --- the controller's side ---------------------------------------------------------------------
TcxDataSummary* TcxCustomDataController::Summary() {
  // The summary is built on first request. Code that only wants to know whether one exists has to
  // test FSummary, as IsSummaryCalculationNeeded and CalculateSummaryOfRecordList do, because
  // calling Summary() would create it.
  if (!FSummary) FSummary = FParts.Summary(this);
  return FSummary.get();
}

void TcxCustomDataController::SetSummary(TcxDataSummary* AValue) { Summary()->Assign(AValue); }

// Turns a summary change into the controller's change flags. A redraw alone gives dcicView. If the
// groups are sorted by a summary item, even a redraw request becomes dcicSummary plus
// dcicGrouping, since the order of the groups depends on the summary values.
void TcxCustomDataController::SummaryChanged(bool ARedrawOnly) {
  if (IsDestroying()) return;
  const bool sortingBySummary = FSortingBySummaryDataItemIndex != -1;
  TcxDataControllerInfoChanges changes;
  if (!ARedrawOnly || sortingBySummary)
    changes += dcicSummary;
  else
    changes += dcicView;
  if (sortingBySummary) changes += dcicGrouping;
  FDataControllerInfo->Change(changes);
}

// TcxDataSummary reads this class once, for its footer and default group collections, and each new
// summary group reads it again. Collections that already exist keep the class they were built
// with.
const rtl::ClassInfo& TcxCustomDataController::GetSummaryItemClass() const {
  return TcxDataSummaryItem::classInfo();
}

const rtl::ClassInfo& TcxCustomDataController::GetSummaryGroupItemLinkClass() const {
  return TcxDataSummaryGroupItemLink::classInfo();
}

void TcxCustomDataController::SetSortingBySummaryDataItemIndex(int AValue) {
  // -1 means that no item is chosen and is exempt from the range check, which runs before anything
  // is stored.
  if (AValue != -1) CheckItemRange(AValue);
  if (AValue == FSortingBySummaryDataItemIndex) return;
  FSortingBySummaryDataItemIndex = AValue;
  SortingBySummaryChanged();
}

bool TcxCustomDataController::IsSummaryCalculationNeeded(TcxDataControllerInfoChanges AChanges,
                                                         bool ARegrouping) const {
  if (!FSummary || FSummary->IsDestroying()) return false;
  // While the owning component is still being read from its stream the items may be half loaded,
  // so no calculation is asked for yet.
  if (FOwner != nullptr && FOwner->ComponentState().contains(rtl::TComponentStateItem::csReading)) return false;
  // New groups carry no values yet, whatever else changed.
  if (ARegrouping || AChanges.contains(dcicSummary) || AChanges.contains(dcicLoad)) return true;
  // Selection and focus matter only when the totals are limited to selected records. Focus is in
  // the set because without multiple selection Calculate takes the focused record as the selected
  // one.
  return FSummary->CountsSelectedRecords() &&
         !(AChanges * TcxDataControllerInfoChanges{dcicSelection, dcicFocusedRow, dcicFocusedRecord}).empty();
}

void TcxCustomDataController::CalculateSummaryOfRecordList() {
  if (!FSummary) return;
  FSummary->Calculate();
}

// --- items -----------------------------------------------------------------------------------------
void TcxCustomDataSummaryItem::beginCollectionUpdate() {
  // An item may exist outside a collection, and then both bracket calls do nothing. Each tests
  // Collection() for itself, so the item must not change collection between them.
  if (Collection() != nullptr) Collection()->BeginUpdate();
}

void TcxCustomDataSummaryItem::endCollectionUpdate() {
  if (Collection() != nullptr) Collection()->EndUpdate();
}

void TcxCustomDataSummaryItem::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxCustomDataSummaryItem*>(ASource);
  if (source == nullptr) {
    TCollectionItem::Assign(ASource);
    return;
  }
  // The bracket folds the change notices of all copied properties into one, and the scope guard
  // closes it even if a setter throws. A source of another type never gets here: it has gone to
  // the base class.
  beginCollectionUpdate();
  rtl::ScopeExit end([this] { endCollectionUpdate(); });
  AssignValues(source);
}

// The source may belong to another controller, so its link is not copied as it is:
// FindProperItemLink looks for the matching item in this one. A source without a link clears the
// link here. With no controller to search, the present link stays, but format and kind are still
// copied.
void TcxCustomDataSummaryItem::AssignValues(TcxCustomDataSummaryItem* ASource) {
  if (TcxCustomDataController* controller = GetDataController())
    SetItemLink(ASource->ItemLink() ? controller->FindProperItemLink(ASource->ItemLink()) : nullptr);
  SetFormat(ASource->FFormat);
  SetKind(ASource->FKind);
}

bool TcxCustomDataSummaryItem::IsCurrency(rtl::TVarType AVarType) const {
  // The mask strips the flag bits, such as those for arrays and references, so that only the base
  // type is compared.
  const rtl::TVarType type = AVarType & rtl::varTypeMask;
  return type == rtl::varCurrency || type == rtl::VarFMTBcd();
}

TObject* TcxCustomDataSummaryItem::ItemLink() const { return FField ? FField->Item() : nullptr; }

void TcxCustomDataSummaryItem::SetItemLink(TObject* AItemLink) {
  TcxCustomDataController* controller = GetDataController();
  // Without a controller a link cannot be resolved to a field, so the request is dropped rather
  // than remembered.
  if (controller == nullptr || ItemLink() == AItemLink) return;
  TcxCustomDataField* field = AItemLink ? controller->FindFieldByItem(AItemLink) : nullptr;
  beginCollectionUpdate();
  rtl::ScopeExit end([this] { endCollectionUpdate(); });
  // Called before the field is stored, so that an override can make room for it while this item
  // still holds the old one. The group link uses this moment to remove other links to the same
  // field.
  ItemLinkChanging(field);
  FField = field;
  // Passing true reports the whole collection instead of this one item. That is what leads to a
  // recalculation, whereas the false in SetFormat and SetPosition leads to a redraw.
  Changed(true);
}

void TcxCustomDataSummaryItem::SetFormat(const String& AValue) {
  if (FFormat == AValue) return;
  FFormat = AValue;
  Changed(false);
}

void TcxCustomDataSummaryItem::SetKind(TcxSummaryKind AValue) {
  // CanSetKind has the only say here. A refused kind leaves the old one in place and sends no
  // notice, so callers cannot take it that the kind they passed is now set.
  if (!CanSetKind(AValue)) return;
  FKind = AValue;
  Changed(true);
}

namespace {
// Picks the row of default formats for a value. Currency and BCD are tested first, then dates, and
// whatever is left, integers included, counts as svtFloat.
TcxSummaryValueType valueTypeOf(const TcxCustomDataSummaryItem& AItem, const Variant& AValue) {
  const rtl::TVarType type = rtl::VarType(AValue);
  if (AItem.IsCurrency(type)) return svtCurrency;
  if ((type & rtl::varTypeMask) == rtl::varDate) return svtDate;
  return svtFloat;
}

String dateText(rtl::TDateTime AValue) {
  double datePart = 0;
  const double timePart = std::modf(AValue, &datePart);
  if (timePart == 0) return rtl::DateToStr(AValue);
  if (datePart == 0) return rtl::TimeToStr(AValue);
  return rtl::DateTimeToStr(AValue);
}
}  // namespace

String TcxCustomDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter) {
  // A missing value gives an empty text, which GetGroupText relies on to leave the item out.
  if (rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue)) return String();
  if (FKind == skNone) return rtl::VarToStr(AValue);
  const TcxSummaryValueType valueType = valueTypeOf(*this, AValue);
  // The format is looked for in three steps: GetValueFormat first, then the default of the summary
  // collection, and the general default if the item sits in no such collection.
  String format = GetValueFormat(valueType, AIsFooter);
  if (format.empty()) {
    auto* items = dynamic_cast<TcxDataSummaryItems*>(Collection());
    format = items ? items->DefaultFormat(valueType, FKind, AIsFooter)
                   : cxDataGetDataSummaryValueDefaultFormat(valueType, FKind, AIsFooter);
  }
  // With a date the format serves as a plain prefix and not as a number pattern: "First: " is
  // followed by the date text. A count is a number even on a date field, so it takes the numeric
  // way below.
  if (valueType == svtDate && FKind != skCount) return format + dateText(rtl::VarToDateTime(AValue));
  // Currency keeps its exact digits on the way to the text.
  if ((rtl::VarType(AValue) & rtl::varTypeMask) == rtl::varCurrency)
    return rtl::FormatCurr(format, AValue.AsCurrency());
  return rtl::FormatFloat(format, AValue.AsDouble());
}

TcxDataSummaryItem::TcxDataSummaryItem(rtl::TCollection* ACollection) : TcxCustomDataSummaryItem(ACollection) {}

// The summary's own destructor raises IsDestroying before it frees its collections, so items that
// go with it do not ask the controller for a new sort order.
TcxDataSummaryItem::~TcxDataSummaryItem() {
  // A sorted item going away must not leave the groups sorted by it.
  if (FSorted && SummaryItems() != nullptr && !SummaryItems()->Summary()->IsDestroying()) SetSorted(false);
}

// The base Assign calls the virtual AssignValues inside its update bracket. The tag is copied
// afterwards, straight into its field, and sends no change notice.
void TcxDataSummaryItem::Assign(TPersistent* ASource) {
  TcxCustomDataSummaryItem::Assign(ASource);
  if (auto* source = dynamic_cast<TcxDataSummaryItem*>(ASource)) FTag = source->FTag;
}

void TcxDataSummaryItem::AssignValues(TcxCustomDataSummaryItem* ASource) {
  TcxCustomDataSummaryItem::AssignValues(ASource);
  if (auto* source = dynamic_cast<TcxDataSummaryItem*>(ASource)) {
    // Copies the source's stored position and not Position(), whose answer comes from the source's
    // collection and need not suit the collection of this item.
    SetPosition(source->FPosition);
    // SetSorted has no effect while the controller sorts by a chosen item index, so the flag may
    // stay as it was.
    SetSorted(source->FSorted);
    FOnGetText = source->FOnGetText;
  }
}

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const {
  return dynamic_cast<TcxDataSummaryItems*>(Collection());
}

TcxCustomDataController* TcxDataSummaryItem::GetDataController() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->GetDataController() : nullptr;
}

// The handler receives the finished text and may replace it. It also runs when the value is null
// and the text empty, so it can give a missing value a text of its own.
String TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter) {
  String text = TcxCustomDataSummaryItem::FormatValue(AValue, AIsFooter);
  if (FOnGetText) FOnGetText(this, AValue, AIsFooter, text);
  return text;
}

// Decides whether an item takes part in a calculation. A count in group position needs no field,
// because it can count the records of the group. A count without a field in the footer does not
// qualify, and EndCalculateSummary gives it Null.
bool TcxDataSummaryItem::IsDataBinded() const {
  return FField != nullptr || (FKind == skCount && Position() == spGroup);
}

bool TcxDataSummaryItem::IsPositionStored() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->IsPositionStored(this) : FPosition != spGroup;
}

// The collection has the last word on the position. The stored FPosition counts directly only for
// an item that sits in no summary collection.
TcxSummaryPosition TcxDataSummaryItem::Position() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->GetItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition AValue) {
  if (FPosition == AValue) return;
  FPosition = AValue;
  Changed(false);
}

void TcxDataSummaryItem::SetSorted(bool AValue) {
  TcxCustomDataController* controller = GetDataController();
  // While the controller sorts by a chosen item index, the flags of single items cannot be
  // changed, and the call returns without a sign of it.
  if (controller != nullptr && controller->GetSortingBySummaryDataItemIndex() != -1) return;
  if (FSorted == AValue) return;
  beginCollectionUpdate();
  rtl::ScopeExit end([this] { endCollectionUpdate(); });
  // The collection goes first so that it can clear the flag of the item sorted until now. The
  // controller is told only after both flags are right, since it may ask for the sorted item at
  // once.
  if (TcxDataSummaryItems* items = SummaryItems()) items->BeforeSortingChange(this, AValue);
  FSorted = AValue;
  if (controller != nullptr) controller->SortingBySummaryChanged();
  Changed(true);
}

// --- collections -------------------------------------------------------------------------------------
TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary, rtl::ClassRef<TcxDataSummaryItem> AItemClass)
    : TCollection(AItemClass), FSummary(ASummary) {}

TPersistent* TcxDataSummaryItems::GetOwner() const { return FSummary; }

TcxCustomDataController* TcxDataSummaryItems::GetDataController() const { return FSummary->DataController(); }

// The cast holds because the constructor takes a class reference limited to TcxDataSummaryItem and
// its descendants.
TcxDataSummaryItem* TcxDataSummaryItems::Items(int AIndex) const {
  return static_cast<TcxDataSummaryItem*>(TCollection::Items(AIndex));
}

// No item means that the collection as a whole changed or an update bracket ended, so the values
// are calculated again. A named item means a change of looks, and a redraw is enough.
void TcxDataSummaryItems::Update(TCollectionItem* AItem) { FSummary->Changed(AItem != nullptr); }

void TcxDataSummaryItems::ChangedView() {
  // Texts around the values of an empty collection are not drawn, so changing them needs no
  // redraw.
  if (Count() > 0) FSummary->Changed(true);
}

// Looks only at the properties named in the set. With {spKind} and skNone the answer is true
// whatever the format argument holds; with {spFormat, spKind}, an empty format and skSum it is
// false.
bool TcxDataSummaryItems::IsPropertiesEmpty(TcxSummaryProperties AProperties, const String& AFormat, bool ASorted,
                                            TcxSummaryKind AKind) const {
  return (!AProperties.contains(spFormat) || AFormat.empty()) && (!AProperties.contains(spKind) || AKind == skNone) &&
         (!AProperties.contains(spSorted) || !ASorted);
}

String TcxDataSummaryItems::DefaultFormat(TcxSummaryValueType AValueType, TcxSummaryKind AKind,
                                          bool AIsFooter) const {
  return cxDataGetDataSummaryValueDefaultFormat(AValueType, AKind, AIsFooter);
}

TcxDataSummaryItem* TcxDataSummaryItems::GetDataItem(int AItemIndex, TcxSummaryPosition APosition, bool ACheckKind,
                                                     TcxSummaryKind AKind) const {
  TcxCustomDataField* field = GetDataController()->GetItemField(AItemIndex);
  // Returns the first match in collection order. Several items may share a field and a position,
  // for instance a sum and a maximum, and ACheckKind is the way to tell them apart.
  for (int i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    if (item->Field() == field && item->Position() == APosition && (!ACheckKind || item->Kind() == AKind))
      return item;
  }
  return nullptr;
}

namespace {
// The collection hears of a new item only once the item is whole: an item
// joins its collection from the base class constructor, before its own
// members exist.
template <class TItem>
TItem* addWhole(rtl::TCollection& ACollection) {
  ACollection.BeginUpdate();
  rtl::ScopeExit end([&ACollection] { ACollection.EndUpdate(); });
  // The cast is valid only if the collection was created with TItem or a descendant as its item
  // class, which holds for the collections that use this helper.
  return static_cast<TItem*>(ACollection.Add());
}
}  // namespace

TcxDataSummaryItem* TcxDataSummaryItems::Add() { return addWhole<TcxDataSummaryItem>(*this); }

TcxDataSummaryItem* TcxDataSummaryItems::Add(TObject* AItemLink, TcxSummaryPosition APosition,
                                             TcxSummaryKind AKind, const String& AFormat) {
  // Add() and each setter would otherwise report separately. The outer bracket holds them back,
  // and one notice follows when the item is complete.
  rtl::UpdateScope end(*this);
  TcxDataSummaryItem* item = Add();
  item->SetItemLink(AItemLink);
  item->SetPosition(APosition);
  item->SetKind(AKind);
  item->SetFormat(AFormat);
  return item;
}

TcxDataSummaryItem* TcxDataSummaryItems::AddDataItem(int AItemIndex, TcxSummaryPosition APosition) {
  // The new item has no kind and no format, which is just what CheckItemEmpty removes, so the
  // caller should fill it before that check runs.
  return Add(GetDataController()->GetItem(AItemIndex), APosition, skNone);
}

// A null link is a valid question here: it finds the first item that is linked to nothing.
// FindByItemLink in the groups collection has to guard against that case.
int TcxDataSummaryItems::IndexOfItemLink(const TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfItemLink(const TObject* AItemLink) const {
  const int index = IndexOfItemLink(AItemLink);
  return index < 0 ? nullptr : Items(index);
}

int TcxDataSummaryItems::IndexOfField(const TcxCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == AField) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfField(const TcxCustomDataField* AField) const {
  const int index = IndexOfField(AField);
  return index < 0 ? nullptr : Items(index);
}

// May free the item, after which the caller's pointer is dead, so this has to be the last use of
// it. Position, tag and text handler do not keep an item alive.
void TcxDataSummaryItems::CheckItemEmpty(TcxDataSummaryItem* AItem) {
  if (AItem->Format().empty() && AItem->Kind() == skNone && !AItem->Sorted()) AItem->Free();
}

// A missing item reads like an empty one: no format here, skNone and not sorted in the next two
// methods. That is why empty items can be removed without any reader noticing.
String TcxDataSummaryItems::GetDataItemFormat(int AItemIndex, TcxSummaryPosition APosition) const {
  TcxDataSummaryItem* item = GetDataItem(AItemIndex, APosition);
  return item ? item->Format() : String();
}

TcxSummaryKind TcxDataSummaryItems::GetDataItemKind(int AItemIndex, TcxSummaryPosition APosition) const {
  TcxDataSummaryItem* item = GetDataItem(AItemIndex, APosition);
  return item ? item->Kind() : skNone;
}

bool TcxDataSummaryItems::GetDataItemSorted(int AItemIndex, TcxSummaryPosition APosition) const {
  TcxDataSummaryItem* item = GetDataItem(AItemIndex, APosition);
  return item ? item->Sorted() : false;
}

// The kind and the sorted flag passed here are fillers. The property set names only the format, so
// the other two are ignored, and the next two setters work the same way.
void TcxDataSummaryItems::SetDataItemFormat(int AItemIndex, TcxSummaryPosition APosition, const String& AValue) {
  SetDataItemProperties(AItemIndex, APosition, false, skNone, AValue, {spFormat});
}

void TcxDataSummaryItems::SetDataItemKind(int AItemIndex, TcxSummaryPosition APosition, TcxSummaryKind AValue) {
  SetDataItemProperties(AItemIndex, APosition, false, AValue, String(), {spKind});
}

void TcxDataSummaryItems::SetDataItemSorted(int AItemIndex, TcxSummaryPosition APosition, bool AValue) {
  SetDataItemProperties(AItemIndex, APosition, AValue, skNone, String(), {spSorted});
}

void TcxDataSummaryItems::SetDataItemProperties(int AItemIndex, TcxSummaryPosition APosition, bool ASorted,
                                                TcxSummaryKind AKind, const String& AFormat,
                                                TcxSummaryProperties AProperties) {
  TcxDataSummaryItem* item = GetDataItem(AItemIndex, APosition);
  if (item == nullptr) {
    // Writing a default to an item that does not exist changes nothing, so none is created for it.
    if (IsPropertiesEmpty(AProperties, AFormat, ASorted, AKind)) return;
    item = AddDataItem(AItemIndex, APosition);
  }
  if (AProperties.contains(spFormat)) item->SetFormat(AFormat);
  if (AProperties.contains(spKind)) item->SetKind(AKind);
  if (AProperties.contains(spSorted)) item->SetSorted(ASorted);
  // Comes last because it may free the item. If skSum was the only thing an item held, setting
  // skNone through SetDataItemKind deletes it here.
  CheckItemEmpty(item);
}

// A collection inside a summary group is owned by that group, and the default group collection by
// the summary itself.
TPersistent* TcxDataGroupSummaryItems::GetOwner() const {
  return FOwner ? static_cast<TPersistent*>(FOwner) : Summary();
}

void TcxDataGroupSummaryItems::Assign(TPersistent* ASource) {
  TcxDataSummaryItems::Assign(ASource);
  // The three texts are written straight to their fields and send no change notice of their own.
  if (auto* source = dynamic_cast<TcxDataGroupSummaryItems*>(ASource)) {
    FBeginText = source->FBeginText;
    FEndText = source->FEndText;
    FSeparator = source->FSeparator;
  }
}

void TcxDataGroupSummaryItems::BeforeSortingChange(TcxDataSummaryItem* AItem, bool AValue) {
  if (!AValue) return;
  // One sorted item per collection: the current one gives way.
  for (int i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    if (item != AItem && item->FSorted) {
      // Writes the field directly, because SetSorted would come back into this method and notify
      // the controller halfway through the change. At most one other item can carry the flag, so
      // the search stops here.
      item->FSorted = false;
      break;
    }
  }
}

// The item index chosen in the controller beats the flags of the items. If this collection has no
// item linked to it, the result is null and the flags are not consulted.
TcxDataSummaryItem* TcxDataGroupSummaryItems::SortedSummaryItem() const {
  const int sortingItem = GetDataController()->GetSortingBySummaryDataItemIndex();
  if (sortingItem != -1) return ItemOfItemLink(GetDataController()->GetItem(sortingItem));
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Sorted()) return Items(i);
  return nullptr;
}

// Values and items are paired by index. With begin text "(", separator ",", end text ")" and the
// item texts "SUM=5" and "3" the result is "(SUM=5, 3)". Items with an empty text leave no
// separator behind, and if nothing remains the begin and end texts are dropped too.
String TcxDataGroupSummaryItems::GetGroupText(const TcxDataSummaryValues& ASummaryValues) const {
  String result;
  for (int i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    if (item->Position() != spGroup) continue;
    // An item added since the last calculation has no value yet.
    if (static_cast<size_t>(i) >= ASummaryValues.size()) continue;
    const String text = item->FormatValue(ASummaryValues[static_cast<size_t>(i)], false);
    if (text.empty()) continue;
    if (!result.empty()) result += FSeparator + u" ";
    result += text;
  }
  return result.empty() ? result : FBeginText + result + FEndText;
}

void TcxDataGroupSummaryItems::SetBeginText(const String& AValue) {
  if (FBeginText == AValue) return;
  FBeginText = AValue;
  ChangedView();
}

void TcxDataGroupSummaryItems::SetEndText(const String& AValue) {
  if (FEndText == AValue) return;
  FEndText = AValue;
  ChangedView();
}

void TcxDataGroupSummaryItems::SetSeparator(const String& AValue) {
  if (FSeparator == AValue) return;
  FSeparator = AValue;
  ChangedView();
}

// --- summary groups ------------------------------------------------------------------------------------
TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::SummaryGroup() const {
  auto* links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  return links ? links->SummaryGroup() : nullptr;
}

TcxCustomDataController* TcxDataSummaryGroupItemLink::GetDataController() const {
  TcxDataSummaryGroup* group = SummaryGroup();
  return group && group->Summary() ? group->Summary()->DataController() : nullptr;
}

// Keeps a field in at most one link across all summary groups, so that a grouping level finds only
// one group for it. Linking a field here therefore deletes an existing link to it, even in another
// group. Clearing a link passes null and removes nothing, since any number of links may be without
// a field.
void TcxDataSummaryGroupItemLink::ItemLinkChanging(TcxCustomDataField* AField) {
  TcxDataSummaryGroup* group = SummaryGroup();
  if (AField == nullptr || group == nullptr || group->Summary() == nullptr) return;
  TcxDataSummaryGroups* groups = group->Summary()->SummaryGroups();
  for (int g = 0; g < groups->Count(); ++g) {
    TcxDataSummaryGroup* other = groups->Items(g);
    // Links() would create an empty collection for a group that has none, so HasLinks is asked
    // first.
    if (!other->HasLinks()) continue;
    TcxDataSummaryGroupItemLinks* links = other->Links();
    // Runs backwards because Free takes the link out of this collection and moves the later ones
    // down.
    for (int i = links->Count() - 1; i >= 0; --i) {
      TcxDataSummaryGroupItemLink* link = links->Items(i);
      if (link != this && link->Field() == AField) link->Free();
    }
  }
}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() const { return FSummaryGroup; }

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Add() {
  return addWhole<TcxDataSummaryGroupItemLink>(*this);
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Items(int AIndex) const {
  return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Items(AIndex));
}

int TcxDataSummaryGroupItemLinks::IndexOfItemLink(const TObject* AItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

int TcxDataSummaryGroupItemLinks::IndexOfField(const TcxCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == AField) return i;
  return -1;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::ItemOfField(const TcxCustomDataField* AField) const {
  const int index = IndexOfField(AField);
  return index < 0 ? nullptr : Items(index);
}

// The links decide which items a grouping level uses, so any change to them calls for a
// recalculation and not just a redraw. A group outside a summary has nobody to tell.
void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  if (TcxDataSummary* summary = FSummaryGroup->Summary()) summary->Changed(false);
}

// The base constructor has already put the group into its collection, so Summary() can find its
// way from here. A group created without a summary falls back to the plain item class.
TcxDataSummaryGroup::TcxDataSummaryGroup(rtl::TCollection* ACollection) : TCollectionItem(ACollection) {
  TcxDataSummary* summary = Summary();
  FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(
      summary,
      summary ? rtl::ClassRef<TcxDataSummaryItem>(summary->DataController()->GetSummaryItemClass())
              : rtl::ClassRef<TcxDataSummaryItem>::of<TcxDataSummaryItem>(),
      this);
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() = default;

TcxDataSummary* TcxDataSummaryGroup::Summary() const {
  auto* groups = dynamic_cast<TcxDataSummaryGroups*>(Collection());
  return groups ? groups->Summary() : nullptr;
}

// Created on first request. Readers that must not create it ask HasLinks before they call this.
TcxDataSummaryGroupItemLinks* TcxDataSummaryGroup::Links() {
  if (!FItemLinks) {
    TcxDataSummary* summary = Summary();
    FItemLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(
        this, summary ? rtl::ClassRef<TcxDataSummaryGroupItemLink>(
                            summary->DataController()->GetSummaryGroupItemLinkClass())
                      : rtl::ClassRef<TcxDataSummaryGroupItemLink>::of<TcxDataSummaryGroupItemLink>());
  }
  return FItemLinks.get();
}

void TcxDataSummaryGroup::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxDataSummaryGroup*>(ASource);
  if (source == nullptr) {
    TCollectionItem::Assign(ASource);
    return;
  }
  // Reads the source's field directly, so that copying does not create links in the source. When
  // the source has none, the links here are cleared but their collection stays, and pointers
  // obtained from Links() remain valid.
  if (source->HasLinks()) Links()->Assign(source->FItemLinks.get());
  else if (HasLinks()) Links()->Clear();
  FSummaryItems->Assign(source->FSummaryItems.get());
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* ASummary)
    : TCollection(rtl::ClassRef<TCollectionItem>::of<TcxDataSummaryGroup>()), FSummary(ASummary) {}

TPersistent* TcxDataSummaryGroups::GetOwner() const { return FSummary; }

TcxDataSummaryGroup* TcxDataSummaryGroups::Add() { return addWhole<TcxDataSummaryGroup>(*this); }

TcxDataSummaryGroup* TcxDataSummaryGroups::Items(int AIndex) const {
  return static_cast<TcxDataSummaryGroup*>(TCollection::Items(AIndex));
}

TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(const TObject* AItemLink) const {
  // Without this test a null would match any link that has no field yet, and a grouping level
  // could pick up the wrong group.
  if (AItemLink == nullptr) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    // A group still being built (it joins from its base constructor) is
    // not a summary group yet.
    auto* group = dynamic_cast<TcxDataSummaryGroup*>(TCollection::Items(i));
    if (group != nullptr && group->HasLinks() && group->Links()->IndexOfItemLink(AItemLink) != -1) return group;
  }
  return nullptr;
}

void TcxDataSummaryGroups::Update(TCollectionItem*) { FSummary->Changed(false); }

// --- the summary ---------------------------------------------------------------------------------------
TcxDataSummary::TcxDataSummary(TcxCustomDataController* ADataController)
    : TcxDataControllerPersistent(ADataController) {
  const rtl::ClassRef<TcxDataSummaryItem> itemClass(ADataController->GetSummaryItemClass());
  FDefaultGroupSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(this, itemClass);
  FFooterSummaryItems = std::make_unique<TcxDataFooterSummaryItems>(this, itemClass);
  FSummaryGroups = std::make_unique<TcxDataSummaryGroups>(this);
}

TcxDataSummary::~TcxDataSummary() {
  // Has to come before the resets. The collections report changes while their items go, and Update
  // drops those reports once this flag is set.
  FDestroying = true;
  FSummaryGroups.reset();
  FFooterSummaryItems.reset();
  FDefaultGroupSummaryItems.reset();
}

void TcxDataSummary::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxDataSummary*>(ASource);
  if (source == nullptr) {
    TcxDataControllerPersistent::Assign(ASource);
    return;
  }
  // Each of the copies below reports a change by itself. The scope locks the summary and the
  // controller until all are done, so that no calculation sees a half-copied set.
  rtl::UpdateScope end(*this);
  FDefaultGroupSummaryItems->Assign(source->FDefaultGroupSummaryItems.get());
  FFooterSummaryItems->Assign(source->FFooterSummaryItems.get());
  FSummaryGroups->Assign(source->FSummaryGroups.get());
  SetOptions(source->FOptions);
  FOnAfterSummary = source->FOnAfterSummary;
}

// The controller is locked first and released last, so the summary's own lock lies within the
// controller's.
void TcxDataSummary::BeginUpdate() {
  DataController()->BeginUpdate();
  ++FLockCount;
}

void TcxDataSummary::EndUpdate() {
  // The count drops before Changed is called, or Changed would swallow the notice. With nested
  // brackets only the outermost end brings the count to zero and gets through, and the controller
  // is still locked at that moment.
  --FLockCount;
  Changed(false);
  DataController()->EndUpdate();
}

void TcxDataSummary::CancelUpdate() {
  // The reverse order of EndUpdate: the controller is released while the summary is still locked,
  // and Changed is never called, so the bracket ends without reporting a summary change.
  DataController()->EndUpdate();
  --FLockCount;
}

void TcxDataSummary::Changed(bool ARedrawOnly) {
  // Changes made by an OnAfterSummary handler are ignored here. Otherwise a handler that touches
  // an item would start the next calculation, which would call the handler again.
  if (FInAfterSummary || FLockCount > 0) return;
  Update(ARedrawOnly);
}

void TcxDataSummary::Update(bool ARedrawOnly) {
  if (!FDestroying) DataController()->SummaryChanged(ARedrawOnly);
}

void TcxDataSummary::SetOptions(TcxSummaryOptions AValue) {
  if (AValue == FOptions) return;
  // The two options exclude each other, and the one that was not set before wins. From
  // {soSelectedRecords} a request for both leaves soMultipleSelectedRecords; from any other state
  // it leaves soSelectedRecords.
  if (AValue.contains(soSelectedRecords) && AValue.contains(soMultipleSelectedRecords)) {
    if (FOptions.contains(soSelectedRecords))
      AValue -= soSelectedRecords;
    else
      AValue -= soMultipleSelectedRecords;
  }
  FOptions = AValue;
  Changed(false);
}

// Under soMultipleSelectedRecords one selected row still gives the totals of all records, and the
// limit starts with the second. Calculate reads this once and keeps the answer for the whole run.
bool TcxDataSummary::CountsSelectedRecords() const {
  return FOptions.contains(soSelectedRecords) ||
         (FOptions.contains(soMultipleSelectedRecords) && DataController()->GetSelectedCount() > 1);
}

// --- calculation -------------------------------------------------------------------------------------
void TcxDataSummary::BeginCalculate() {
  if (!FSetCustomSummary) CalculateFooterSummary();
}

void TcxDataSummary::EndCalculate() {
  if (FSetCustomSummary) return;
  CalculateGroupSummary();
  DoAfterSummary();
}

void TcxDataSummary::Calculate() {
  // The selected records are gathered once, not looked up per record.
  FSelectedRecordsOnly = CountsSelectedRecords();
  FSelectedRecords.clear();
  if (FSelectedRecordsOnly) {
    TcxCustomDataController& controller = *DataController();
    // One flag byte per record makes the later test in GetRecordIndex a plain lookup. A negative
    // record count is taken as none.
    FSelectedRecords.assign(static_cast<size_t>(std::max(0, controller.GetRecordCount())), 0);
    auto mark = [&](int ARecordIndex) {
      if (ARecordIndex >= 0 && static_cast<size_t>(ARecordIndex) < FSelectedRecords.size())
        FSelectedRecords[static_cast<size_t>(ARecordIndex)] = 1;
    };
    // Without multiple selection the focused record is the selection. If there is no focus the
    // index is negative, mark ignores it, and nothing is counted.
    if (!controller.MultiSelect()) {
      mark(controller.GetFocusedRecordIndex());
    } else {
      // Data rows sit one level below the last grouping field. With two grouping fields, levels 0
      // and 1 are group rows and level 2 holds the records, so selected group rows add nothing.
      const int dataLevel = static_cast<int>(controller.DataControllerInfo()->GroupingFieldList().size());
      for (int i = 0; i < controller.GetSelectedCount(); ++i) {
        const int row = controller.GetSelectedRowIndex(i);
        if (row < 0 || row >= controller.GetRowCount()) continue;
        const TcxRowInfo info = controller.GetRowInfo(row);
        if (info.Level == dataLevel || !controller.DataControllerInfo()->IsGrouped()) mark(info.RecordIndex);
      }
    }
  }
  // The columns read for this calculation go with it: the next one may see
  // other values.
  FDirectColumns.clear();
  // Sums prepared before this run are taken over and dropped at its end, so they serve one
  // calculation only and cannot outlive the record order they were made for.
  FRunSums = std::move(FPreparedRunSums);
  FPreparedRunSums.clear();
  // runSum and directColumn answer only while this flag is set, which ties both caches to the run.
  // The guard below empties them even if the calculation ends with an exception.
  rtl::ScopedValue<bool> calculating(FCalculating, true);
  rtl::ScopeExit dropColumns([this] {
    recycleColumns(FDirectColumns);
    FRunSums.clear();
  });
  BeginCalculate();
  EndCalculate();
}

// Both lists get a slot for every item, whether it takes part or not, so an item's index is also
// the index of its value. An Empty variant means that nothing has contributed yet, which is not
// the same as Null.
void TcxDataSummary::BeginCalculateSummary(TcxDataSummaryItems* ASummaryItems, TcxDataSummaryCountValues& ACountValues,
                                           TcxDataSummaryValues& ASummaryValues) {
  const size_t count = static_cast<size_t>(ASummaryItems->Count());
  ACountValues.assign(count, 0);
  ASummaryValues.assign(count, Variant());
}

// Turns a place in the record list into a record index, or into -1 if only selected records count
// and this one is not marked.
int TcxDataSummary::GetRecordIndex(int ARecordListIndex) const {
  const int record = DataController()->DataControllerInfo()->GetInternalRecordIndex(ARecordListIndex);
  if (!FSelectedRecordsOnly) return record;
  const bool selected =
      record >= 0 && static_cast<size_t>(record) < FSelectedRecords.size() && FSelectedRecords[static_cast<size_t>(record)];
  return selected ? record : -1;
}

// --- reading the storage directly ------------------------------------------------------------------
// Counts, and sums, minimums and maximums of Currency and Float fields, are
// what summaries over large lists mostly are. Without a handler or a
// descendant that could see each value, they read the record storage in
// place instead of building a variant per record, and give exactly the
// values (and value types) the per-record rules give: the same additions in
// the same order.
namespace {
enum class DirectKind { None, Count, Currency, Float };

// The types are compared by their exact instance, so a value type derived from Currency or Float
// goes the per-record way. So do the minimum and maximum of Float fields, which are left to
// VarCompare.
DirectKind directKindOf(const TcxDataSummaryItem& AItem) {
  TcxCustomDataField* field = AItem.DataField();
  TcxValueDef* valueDef = field ? field->GetValueDef() : nullptr;
  if (AItem.Kind() == skCount) return field == nullptr || valueDef != nullptr ? DirectKind::Count : DirectKind::None;
  if (valueDef == nullptr) return DirectKind::None;
  const TcxValueTypeClass type = valueDef->ValueTypeClass();
  if (type == TcxCurrencyValueType::Instance() && AItem.Kind() != skNone) return DirectKind::Currency;
  if (type == TcxFloatValueType::Instance() && (AItem.Kind() == skSum || AItem.Kind() == skAverage))
    return DirectKind::Float;
  return DirectKind::None;
}
}  // namespace

// Names the value definitions whose columns a calculation would read directly. The list is empty
// for a descendant of TcxDataSummary, for totals over selected records, and in provider or grid
// mode, because the per-record rules apply there. A field used by the footer and by groups appears
// once.
std::vector<TcxValueDef*> TcxDataSummary::ColumnValueDefs() const {
  std::vector<TcxValueDef*> defs;
  const TcxCustomDataController& controller = *DataController();
  if (typeid(*this) != typeid(TcxDataSummary) || CountsSelectedRecords() || controller.IsProviderMode() ||
      controller.IsGridMode())
    return defs;
  auto collect = [&defs](const TcxDataSummaryItems* AItems) {
    if (AItems == nullptr || AItems->FOnSummary) return;
    for (int i = 0; i < AItems->Count(); ++i) {
      TcxDataSummaryItem* item = AItems->Items(i);
      const DirectKind kind = item->IsDataBinded() ? directKindOf(*item) : DirectKind::None;
      if (kind != DirectKind::Currency && kind != DirectKind::Float) continue;
      TcxValueDef* valueDef = item->DataField()->GetValueDef();
      if (std::find(defs.begin(), defs.end(), valueDef) == defs.end()) defs.push_back(valueDef);
    }
  };
  collect(FFooterSummaryItems.get());
  collect(FDefaultGroupSummaryItems.get());
  for (int i = 0; i < FSummaryGroups->Count(); ++i) collect(FSummaryGroups->Items(i)->SummaryItems());
  return defs;
}

std::vector<std::int64_t> TcxDataSummary::TakeColumnBuffer(size_t ASize) const {
  std::vector<std::int64_t> buffer;
  if (!FSpareColumnBuffers.empty()) {
    buffer = std::move(FSpareColumnBuffers.back());
    FSpareColumnBuffers.pop_back();
  }
  // Sets every entry of a reused buffer to zero but keeps the memory it already has.
  buffer.assign(ASize, 0);
  return buffer;
}

void TcxDataSummary::recycleColumns(std::vector<DirectColumn>& AColumns) const {
  // At most four buffers are kept between runs. Columns shared with the storage have no buffer of
  // their own and are passed over.
  constexpr size_t kSpareColumnBuffers = 4;
  for (DirectColumn& column : AColumns)
    if (FSpareColumnBuffers.size() < kSpareColumnBuffers && column.bits.capacity() != 0)
      FSpareColumnBuffers.push_back(std::move(column.bits));
  AColumns.clear();
}

// ABegins holds the first list index of each run and has to be in ascending order, because runSum
// searches it by halving. If the two lists differ in length the sums are dropped, and the totals
// are added up from the records instead.
void TcxDataSummary::PrepareRunSums(const TcxValueDef* AValueDef, const std::vector<int>& ABegins,
                                    std::vector<long long>&& ASums, int AListCount) {
  if (ABegins.size() != ASums.size()) return;
  FPreparedRunSums.push_back({AValueDef, ABegins, std::move(ASums), AListCount});
}

// A stored sum is used only if the range matches a run exactly. With begins 0, 4 and 9 and a list
// of 12, the runs are 0 to 3, 4 to 8 and 9 to 11. Asking for 4 to 8 finds the second sum, while 4
// to 11 finds none.
const long long* TcxDataSummary::runSum(const TcxValueDef* AValueDef, int ABeginIndex, int AEndIndex) const {
  if (!FCalculating) return nullptr;
  for (const RunSums& runs : FRunSums) {
    if (runs.valueDef != AValueDef) continue;
    const auto it = std::lower_bound(runs.begins.begin(), runs.begins.end(), ABeginIndex);
    if (it == runs.begins.end() || *it != ABeginIndex) return nullptr;
    const size_t k = static_cast<size_t>(it - runs.begins.begin());
    const int end = k + 1 < runs.begins.size() ? runs.begins[k + 1] - 1 : runs.listCount - 1;
    return end == AEndIndex ? &runs.sums[k] : nullptr;
  }
  return nullptr;
}

// Returns the values of one field for all records, cached for the run so that footer and groups
// share one reading. Null tells the caller to read record by record.
const TcxDataSummary::DirectColumn* TcxDataSummary::directColumn(TcxValueDef* AValueDef) const {
  if (!FCalculating || AValueDef == nullptr) return nullptr;
  for (const DirectColumn& column : FDirectColumns)
    if (column.valueDef == AValueDef) return &column;
  const TcxDataStorage& storage = *DataController()->DataStorage();
  // The limit is a quarter of the records: with 1000 stored, a list of fewer than 250 is not worth
  // reading the whole column for.
  const int records = storage.RecordCount();
  // A list that shows a small part of the records reads its few in place.
  if (records == 0 || DataController()->DataControllerInfo()->GetInternalRecordCount() < records / 4) return nullptr;
  const TcxValueTypeClass type = AValueDef->ValueTypeClass();
  const bool eightBytes = type == TcxCurrencyValueType::Instance() || type == TcxFloatValueType::Instance();
  DirectColumn column;
  column.valueDef = AValueDef;
  // If the storage can hand out its own column, nothing is copied.
  if (eightBytes)
    if ((column.shared = storage.FixedColumn(AValueDef))) {
      FDirectColumns.push_back(std::move(column));
      return &FDirectColumns.back();
    }
  column.bits = TakeColumnBuffer(static_cast<size_t>(records));
  for (int record = 0; record < records; ++record) {
    TcxPreparedValue prepared = nullptr;
    const size_t slot = static_cast<size_t>(record);
    // GetCompareInfo answers true for a null. The null flags are allocated at the first one, so an
    // empty list means that the column has no nulls, which opens the quickest summing loop. For
    // types that are not eight bytes wide only these flags matter, and the value slots stay zero.
    if (storage.GetCompareInfo(record, AValueDef, prepared)) {
      if (column.nulls.empty()) column.nulls.assign(static_cast<size_t>(records), 0);
      column.nulls[slot] = 1;
    } else if (eightBytes) {
      std::memcpy(&column.bits[slot], prepared, sizeof column.bits[slot]);
    }
  }
  FDirectColumns.push_back(std::move(column));
  // The pointer leads into a vector and holds only until another column is added, so callers
  // should not keep it from one item to the next.
  return &FDirectColumns.back();
}

// Works on local totals and writes ACount and AValue only when the whole range has succeeded. A
// false at any point therefore leaves both untouched, and CalculateSummary can start the item
// afresh on the per-record path.
bool TcxDataSummary::calculateDirect(TcxDataSummaryItem* AItem, int ABeginIndex, int AEndIndex, int& ACount,
                                     Variant& AValue) const {
  const DirectKind kind = directKindOf(*AItem);
  // A value that is no longer Empty already holds contributions, and this method can only begin
  // from nothing.
  if (kind == DirectKind::None || !rtl::VarIsEmpty(AValue)) return false;
  const TcxCustomDataControllerInfo& info = *DataController()->DataControllerInfo();
  const TcxDataStorage& storage = *DataController()->DataStorage();
  TcxValueDef* valueDef = AItem->DataField() ? AItem->DataField()->GetValueDef() : nullptr;
  const bool ignoreNulls = FOptions.contains(soNullIgnore);
  const TcxSummaryKind summaryKind = AItem->Kind();
  int counted = 0;
  bool firstIsNull = false, any = false;
  long long currency = 0;
  double real = 0;
  // A count that takes nulls too needs no value at all.
  const bool readsValues = kind != DirectKind::Count || ignoreNulls;
  // A sorted list visits the records in no storage order: the values a few
  // records ahead are asked for early, so that their reads overlap.
  constexpr int kSummaryReadAhead = 12;
  if (!readsValues) {
    // Every listed record counts: only an internal one sends the range to
    // the general path.
    const std::vector<int>& list = info.InternalRecordList();
    // The list is read through a raw pointer below, so a range that leaves it is turned away
    // first.
    if (ABeginIndex < 0 || AEndIndex >= static_cast<int>(list.size())) return false;
    if (ABeginIndex <= AEndIndex) {
      const int* first = list.data() + ABeginIndex;
      const int* last = list.data() + AEndIndex + 1;
      // The sign bits of every entry at once: a loop the compiler runs
      // several entries a step, where a search for the smallest goes one by one.
      unsigned signs = 0;
      for (const int* p = first; p < last; ++p) signs |= static_cast<unsigned>(*p);
      if ((signs >> 31) != 0) return false;
    }
    // The count is the length of the range: 4 to 8 gives 5, and the empty range 0 to -1 gives 0.
    ACount += std::max(0, AEndIndex - ABeginIndex + 1);
    return true;
  }
  const int valueOffset = valueDef != nullptr ? valueDef->Offset() : 0;
  const DirectColumn* column = readsValues ? directColumn(valueDef) : nullptr;
  const size_t columnSize = column != nullptr ? column->Size() : 0;
  const std::int64_t* columnBits = column != nullptr ? column->Data() : nullptr;
  const unsigned char* columnNulls =
      column != nullptr && !column->Nulls().empty() ? column->Nulls().data() : nullptr;
  if (column != nullptr && columnNulls == nullptr && kind == DirectKind::Currency &&
      (summaryKind == skSum || summaryKind == skAverage)) {
    // The usual sum without nulls: every record adds, in list order.
    constexpr int kColumnReadAhead = 24;
    const std::int64_t* bits = columnBits;
    const std::vector<int>& list = info.InternalRecordList();
    if (ABeginIndex < 0 || AEndIndex >= static_cast<int>(list.size())) return false;
    const int* records = list.data();
    long long total = 0;
    // A group's sum the sort already added up, in this same order.
    const long long* known = runSum(valueDef, ABeginIndex, AEndIndex);
    if (known != nullptr) total = *known;
    // With a known sum the loop starts behind the end of the range and does not run at all.
    for (int index = known != nullptr ? AEndIndex + 1 : ABeginIndex; index <= AEndIndex; ++index) {
      const size_t slot = static_cast<size_t>(static_cast<unsigned>(records[index]));
      if (slot >= columnSize) return false;  // an internal record: the general path knows it
      if (index + kColumnReadAhead <= AEndIndex) __builtin_prefetch(bits + static_cast<unsigned>(records[index + kColumnReadAhead]));
      if (__builtin_add_overflow(total, bits[slot], &total)) return false;  // the general path raises the overflow
    }
    // An empty range leaves AValue Empty, which later becomes Null and not a zero sum.
    const int added = std::max(0, AEndIndex - ABeginIndex + 1);
    ACount += added;
    if (added > 0) AValue = Variant(rtl::Currency::FromScaled(total));
    return true;
  }
  for (int index = ABeginIndex; index <= AEndIndex; ++index) {
    const int record = info.GetInternalRecordIndex(index);
    if (record < 0) return false;  // an internal record: the general path knows it
    if (!readsValues) {
      ++counted;
      continue;
    }
    TcxPreparedValue prepared = nullptr;
    // A count without a field has no value definition, so each record reads as null, just as
    // DoSummaryValue starts such an item from Null.
    bool isNull = valueDef == nullptr;
    if (column != nullptr) {
      const size_t slot = static_cast<size_t>(record);
      if (slot >= columnSize) return false;
      if (index + kSummaryReadAhead <= AEndIndex) {
        // A negative index turns into a huge unsigned number here and fails the size test, so it
        // is never used as an address.
        const size_t ahead = static_cast<size_t>(info.GetInternalRecordIndex(index + kSummaryReadAhead));
        if (ahead < columnSize) __builtin_prefetch(columnBits + ahead);
      }
      isNull = columnNulls != nullptr && columnNulls[slot] != 0;
      prepared = columnBits + slot;
    } else {
      if (index + kSummaryReadAhead <= AEndIndex) {
        const int ahead = info.GetInternalRecordIndex(index + kSummaryReadAhead);
        if (ahead >= 0)
          if (const Byte* buffer = storage.RecordBuffer(ahead)) __builtin_prefetch(buffer + valueOffset);
      }
      isNull = isNull || storage.GetCompareInfo(record, valueDef, prepared);
    }
    if (isNull && ignoreNulls) continue;
    // Nulls that are not ignored still count, which lowers an average. Whether the first one was
    // null is remembered because DoSummaryValue then starts its sum from 0.
    if (counted++ == 0) firstIsNull = isNull;
    if (isNull || kind == DirectKind::Count) continue;
    if (kind == DirectKind::Currency) {
      long long value;
      std::memcpy(&value, prepared, sizeof value);
      if (!any)
        currency = value;
      else if (summaryKind == skMin)
        currency = std::min(currency, value);
      else if (summaryKind == skMax)
        currency = std::max(currency, value);
      else if (__builtin_add_overflow(currency, value, &currency))
        return false;  // the general path raises the overflow
    } else {
      // The start from 0 matters only for a negative zero: 0.0 plus -0.0 is 0.0, while -0.0 taken
      // as the first value keeps its sign.
      double value;
      std::memcpy(&value, prepared, sizeof value);
      // A leading null starts the sum at the integer 0.
      real = any ? real + value : (firstIsNull ? 0.0 + value : value);
    }
    any = true;
  }
  ACount += counted;
  if (counted == 0 || kind == DirectKind::Count) return true;
  // If every counted value was null, a minimum or maximum stays Empty and ends as Null, while a
  // sum or average becomes the integer 0. The per-record path gives the same results.
  if (summaryKind == skMin || summaryKind == skMax) {
    if (any) AValue = Variant(rtl::Currency::FromScaled(currency));
  } else if (!any) {
    AValue = Variant(0);
  } else {
    AValue = kind == DirectKind::Currency ? Variant(rtl::Currency::FromScaled(currency)) : Variant(real);
  }
  return true;
}

void TcxDataSummary::CalculateSummary(TcxDataSummaryItems* ASummaryItems, int ABeginIndex, int AEndIndex,
                                      TcxDataSummaryCountValues& ACountValues, TcxDataSummaryValues& ASummaryValues) {
  const int itemCount = ASummaryItems->Count();
  TcxCustomDataController& controller = *DataController();
  // The direct way is open only if nobody can watch or alter single values: the exact class, no
  // OnSummary handler, no limit to selected records, and values that lie in the storage.
  const bool direct = typeid(*this) == typeid(TcxDataSummary) && !ASummaryItems->FOnSummary && !FSelectedRecordsOnly &&
                      !controller.IsProviderMode() && !controller.IsGridMode();
  // Only items that take part are visited per record.
  std::vector<TcxDataSummaryItem*> items;
  std::vector<int> indexes;
  for (int i = 0; i < itemCount; ++i) {
    TcxDataSummaryItem* item = ASummaryItems->Items(i);
    if (!item->IsDataBinded()) continue;
    const size_t slot = static_cast<size_t>(i);
    // Items settled directly drop out here. The rest go into a shorter list, and indexes remembers
    // where each one's count and value belong.
    if (direct && calculateDirect(item, ABeginIndex, AEndIndex, ACountValues[slot], ASummaryValues[slot])) continue;
    items.push_back(item);
    indexes.push_back(i);
  }
  if (items.empty()) return;
  for (int index = ABeginIndex; index <= AEndIndex; ++index) {
    const int record = GetRecordIndex(index);
    // Records outside the selection add neither a value nor a count.
    if (record == -1) continue;
    for (size_t i = 0; i < items.size(); ++i) {
      const size_t slot = static_cast<size_t>(indexes[i]);
      DoSummaryValue(items[i], record, ACountValues[slot], ASummaryValues[slot]);
    }
  }
}

void TcxDataSummary::DoSummaryValue(TcxDataSummaryItem* ASummaryItem, int ARecordIndex, int& ACount,
                                    Variant& AValue) {
  if (!ASummaryItem->IsDataBinded()) return;
  TcxSummaryEventOutArguments out;
  out.Value = ASummaryItem->DataField()
                  ? DataController()->GetInternalValue(ARecordIndex, ASummaryItem->DataField())
                  : rtl::Null();
  if (TcxDataSummaryItems* items = ASummaryItem->SummaryItems(); items && items->FOnSummary) {
    const TcxSummaryEventArguments arguments{ARecordIndex, ASummaryItem};
    // The handler gets the running totals along with the record's value, and whatever it leaves in
    // them is taken back, even if it sets Done.
    out.SummaryValue = AValue;
    out.CountValue = ACount;
    items->FOnSummary(items, arguments, out);
    AValue = out.SummaryValue;
    ACount = out.CountValue;
  }
  const TcxSummaryKind kind = ASummaryItem->Kind();
  const bool isNull = rtl::VarIsNull(out.Value) || rtl::VarIsEmpty(out.Value);
  // Done skips everything below, the count included, so a handler that sets it has to keep
  // CountValue itself.
  if (out.Done || kind == skNone || (isNull && FOptions.contains(soNullIgnore))) return;
  // Take an average over null, 5 and 7. If nulls count, the sum goes 0, 5, 12 with a count of 3,
  // which gives 4. Under soNullIgnore the null has already returned above, so the sum is 12 with a
  // count of 2, which gives 6.
  if (rtl::VarIsEmpty(AValue)) {
    // The first contribution.
    if (kind == skSum || kind == skAverage)
      AValue = isNull ? Variant(0) : out.Value;
    else if ((kind == skMin || kind == skMax) && !isNull)
      AValue = out.Value;
  } else if (!isNull && !rtl::VarIsNull(AValue)) {
    switch (kind) {
      case skSum:
      case skAverage:
        AValue = AValue + out.Value;
        break;
      case skMin:
        if (VarCompare(out.Value, AValue) < 0) AValue = out.Value;
        break;
      case skMax:
        if (VarCompare(out.Value, AValue) > 0) AValue = out.Value;
        break;
      default:
        break;
    }
  }
  ++ACount;
}

namespace {
// Currency averages stay exact to the currency's four decimals: the scaled
// sum is divided as an integer and rounded half to even.
rtl::Currency divideCurrency(rtl::Currency ASum, int ACount) {
  // Scaled sums show the rule: 10 by 4 is 2 with a remainder of 2, an exact half, and the even 2
  // stays. 14 by 4 is 3 and a half, and the odd 3 goes up to 4; -14 by 4 becomes -4 in the same
  // way. ACount has to be positive, which DoFinishSummaryValue makes sure of.
  const long long quotient = ASum.value / ACount;
  const long long remainder = ASum.value % ACount;
  const long long twice = 2 * (remainder < 0 ? -remainder : remainder);
  long long result = quotient;
  if (twice > ACount || (twice == ACount && (quotient % 2) != 0)) result += ASum.value < 0 ? -1 : 1;
  return rtl::Currency::FromScaled(result);
}
}  // namespace

void TcxDataSummary::DoFinishSummaryValue(TcxDataSummaryItem* ASummaryItem, Variant& AValue, int ACount) {
  // Nothing contributed, so the value is shown as blank. A count replaces this just below, because
  // counting no records gives 0 and not a blank.
  if (rtl::VarIsEmpty(AValue)) AValue = rtl::Null();
  const TcxSummaryKind kind = ASummaryItem->Kind();
  if (kind == skCount) {
    AValue = Variant(ACount);
  } else if (kind == skAverage && ACount > 0 && !rtl::VarIsNull(AValue)) {
    // The quotient keeps the kind of the sum where it can: currency stays currency and a date
    // stays a date. All other types become a double, so the average of the integers 1 and 2 is
    // 1.5.
    const rtl::TVarType type = rtl::VarType(AValue) & rtl::varTypeMask;
    if (type == rtl::varCurrency)
      AValue = Variant(divideCurrency(AValue.AsCurrency(), ACount));
    else if (type == rtl::varDate)
      AValue = Variant::FromDateTime(rtl::VarToDateTime(AValue) / ACount);
    else
      AValue = Variant(AValue.AsDouble() / ACount);
  }
}

void TcxDataSummary::EndCalculateSummary(TcxDataSummaryItems* ASummaryItems, TcxDataSummaryCountValues& ACountValues,
                                         TcxDataSummaryValues& AResult, TcxDataSummaryValues& ASummaryValues) {
  for (int i = 0; i < ASummaryItems->Count(); ++i) {
    TcxDataSummaryItem* item = ASummaryItems->Items(i);
    // Relies on the collection having as many items as when BeginCalculateSummary sized the lists,
    // so items must not be added between the two calls.
    Variant& value = ASummaryValues[static_cast<size_t>(i)];
    if (item->IsDataBinded())
      DoFinishSummaryValue(item, value, ACountValues[static_cast<size_t>(i)]);
    else
      value = rtl::Null();  // an item that takes no part shows nothing
  }
  // The values move to the result and the working list is left empty, so it has to go through
  // BeginCalculateSummary before it is used again.
  AResult = std::move(ASummaryValues);
  ASummaryValues.clear();
}

void TcxDataSummary::CalculateFooterSummary() {
  TcxDataSummaryCountValues counts;
  TcxDataSummaryValues values;
  BeginCalculateSummary(FFooterSummaryItems.get(), counts, values);
  TcxCustomDataController& controller = *DataController();
  // In grid mode the list is only a window on the data: no footer values.
  if (!controller.IsGridMode())
    CalculateSummary(FFooterSummaryItems.get(), 0, controller.DataControllerInfo()->GetInternalRecordCount() - 1,
                     counts, values);
  EndCalculateSummary(FFooterSummaryItems.get(), counts, FFooterSummaryValues, values);
  // Without this a count would show 0 in grid mode, since EndCalculateSummary turns an untouched
  // count into a number.
  if (controller.IsGridMode()) std::fill(FFooterSummaryValues.begin(), FFooterSummaryValues.end(), rtl::Null());
}

void TcxDataSummary::CalculateGroupSummary() {
  const TcxCustomDataControllerInfo& info = *DataController()->DataControllerInfo();
  const int groupCount = info.GetDataGroupCount();
  // Drops all earlier values first, so every group has a list even before its level is calculated,
  // and an empty one tells readers that there is nothing to show.
  FGroupSummaryValues.assign(static_cast<size_t>(groupCount), TcxDataSummaryValues());
  const int levels = static_cast<int>(info.GroupingFieldList().size());
  // Level by level, each group straight from its own records (every group
  // covers a contiguous range of the record list).
  for (int level = 0; level < levels; ++level) {
    TcxDataGroupSummaryItems* items = GetGroupSummaryItems(level);
    if (items == nullptr) continue;
    for (int g = 0; g < groupCount; ++g) {
      const TcxDataGroupInfo& group = info.GetDataGroup(g);
      if (group.Level != level) continue;
      TcxDataSummaryCountValues counts;
      TcxDataSummaryValues values;
      BeginCalculateSummary(items, counts, values);
      // Parents are not built from the results of their children: a parent over 0 to 9 reads all
      // ten records again after its children 0 to 4 and 5 to 9 would have read five each. Averages
      // and counts thus need no special merging.
      CalculateSummary(items, group.BeginRecordListIndex, group.EndRecordListIndex, counts, values);
      EndCalculateSummary(items, counts, FGroupSummaryValues[static_cast<size_t>(g)], values);
    }
  }
}

// AOldIndexes gives, for each new place, the old index of the group: {2, 0, 1} puts the values of
// old group 2 first. Each old index has to appear once, because the values are moved and a second
// use would find an empty list.
void TcxDataSummary::MoveGroupValues(const std::vector<int>& AOldIndexes) {
  // Values of an older grouping (or none yet) stay as they are.
  if (AOldIndexes.size() != FGroupSummaryValues.size()) return;
  std::vector<TcxDataSummaryValues> moved(AOldIndexes.size());
  for (size_t g = 0; g < AOldIndexes.size(); ++g)
    moved[g] = std::move(FGroupSummaryValues[static_cast<size_t>(AOldIndexes[g])]);
  FGroupSummaryValues = std::move(moved);
}

void TcxDataSummary::DoAfterSummary() {
  if (!FOnAfterSummary) return;
  TcxCustomDataController& controller = *DataController();
  // During loading the event is not raised; the flag records that it is still due.
  if (controller.IsLoading()) {
    controller.SetAfterSummaryFlag(true);
    return;
  }
  controller.SetAfterSummaryFlag(false);
  // While this is set, Changed ignores what the handler alters in the summary.
  rtl::ScopedValue<bool> inAfterSummary(FInAfterSummary, true);
  if (!controller.IsPattern() && !controller.LockOnAfterSummary()) FOnAfterSummary(this);
}

// --- reading values and texts --------------------------------------------------------------------------
bool TcxDataSummary::IsValidSummaryValuesIndex(const TcxDataSummaryValues& ASummaryValues, int AIndex) const {
  return AIndex >= 0 && static_cast<size_t>(AIndex) < ASummaryValues.size();
}

Variant TcxDataSummary::GetFooterSummaryValue(int AIndex) const {
  // The values may be older than the items, so an index that is valid for the items can still have
  // no value. It then reads as Null.
  if (!IsValidSummaryValuesIndex(FFooterSummaryValues, AIndex)) return rtl::Null();
  return FFooterSummaryValues[static_cast<size_t>(AIndex)];
}

String TcxDataSummary::GetFooterSummaryText(int AIndex) {
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return String();
  return FFooterSummaryItems->Items(AIndex)->FormatValue(GetFooterSummaryValue(AIndex), true);
}

// Finds the items for a grouping level by way of its field: a summary group linked to that field's
// item supplies them, otherwise the default group items do. Only a level outside the current
// grouping gives null.
TcxDataGroupSummaryItems* TcxDataSummary::GetGroupSummaryItems(int ALevel) const {
  const TcxSortingFieldList& grouping = DataController()->DataControllerInfo()->GroupingFieldList();
  if (ALevel < 0 || static_cast<size_t>(ALevel) >= grouping.size()) return nullptr;
  TcxCustomDataField* field = grouping[static_cast<size_t>(ALevel)].Field;
  if (TcxDataSummaryGroup* group = FSummaryGroups->FindByItemLink(field ? field->Item() : nullptr))
    return group->SummaryItems();
  return FDefaultGroupSummaryItems.get();
}

// The pointer leads into the stored values and is valid only until the next calculation or
// MoveGroupValues.
const TcxDataSummaryValues* TcxDataSummary::GetGroupSummaryValues(int ADataGroupIndex) const {
  if (ADataGroupIndex < 0 || static_cast<size_t>(ADataGroupIndex) >= FGroupSummaryValues.size()) return nullptr;
  return &FGroupSummaryValues[static_cast<size_t>(ADataGroupIndex)];
}

bool TcxDataSummary::GetGroupSummaryInfo(int ARowIndex, TcxDataGroupSummaryItems*& ASummaryItems,
                                         const TcxDataSummaryValues*& ASummaryValues) const {
  ASummaryItems = nullptr;
  ASummaryValues = nullptr;
  TcxCustomDataController* controller = DataController();
  const int group = controller->Groups()->GetDataGroupIndexByRowIndex(ARowIndex);
  if (group == -1) return false;
  ASummaryItems = GetGroupSummaryItems(controller->Groups()->GetLevel(group));
  ASummaryValues = GetGroupSummaryValues(group);
  // The out parameters may already be filled when the answer is false, so callers have to go by
  // the result and not by the pointers.
  return ASummaryItems != nullptr && ASummaryValues != nullptr && !ASummaryValues->empty();
}

String TcxDataSummary::GetGroupSummaryText(int ARowIndex) const {
  TcxDataGroupSummaryItems* items = nullptr;
  const TcxDataSummaryValues* values = nullptr;
  if (!GetGroupSummaryInfo(ARowIndex, items, values)) return String();
  return items->GetGroupText(*values);
}

String TcxDataSummary::GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex) {
  TcxDataControllerGroups* groups = DataController()->Groups();
  const int group = groups->GetIndexByRowIndexLevel(ARowIndex, ALevel);
  if (group == -1) return String();
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(groups->GetLevel(group));
  const TcxDataSummaryValues* values = GetGroupSummaryValues(group);
  // The index is checked against the values and against the items, because items may have been
  // added or removed since the last calculation.
  if (items == nullptr || values == nullptr || !IsValidSummaryValuesIndex(*values, AIndex) ||
      AIndex >= items->Count())
    return String();
  return items->Items(AIndex)->FormatValue((*values)[static_cast<size_t>(AIndex)], true);
}

// Finds the counterpart in another summary by place: footer to footer, default items to default
// items, and the third group to the third group. If the pattern has fewer groups, or the
// collection is not one of this summary's own, the result is null.
TcxDataSummaryItems* TcxDataSummary::GetPatternSummaryItems(TcxDataSummary* APatternSummary,
                                                            TcxDataSummaryItems* ASummaryItems) {
  if (ASummaryItems == FFooterSummaryItems.get()) return APatternSummary->FooterSummaryItems();
  if (ASummaryItems == FDefaultGroupSummaryItems.get()) return APatternSummary->DefaultGroupSummaryItems();
  for (int i = 0; i < FSummaryGroups->Count(); ++i)
    if (FSummaryGroups->Items(i)->SummaryItems() == ASummaryItems)
      return i < APatternSummary->SummaryGroups()->Count() ? APatternSummary->SummaryGroups()->Items(i)->SummaryItems()
                                                           : nullptr;
  return nullptr;
}

void TcxDataSummary::RemoveItemByField(TcxCustomDataField* AField) {
  // A null would match every item that has no field and report a change where there is none.
  if (AField == nullptr) return;
  // Opened by hand and not with a scope object, because the end depends on the outcome: EndUpdate
  // asks for a recalculation, while CancelUpdate closes the bracket without one when no item used
  // the field.
  BeginUpdate();
  bool changed = false;
  auto unlink = [&](TcxDataSummaryItems* AItems) {
    for (int i = 0; i < AItems->Count(); ++i)
      if (AItems->Items(i)->Field() == AField) {
        // The item stays in its collection with its other settings and loses only the field, so
        // the indexes of the items around it do not shift.
        AItems->Items(i)->ForgetField();
        changed = true;
      }
  };
  unlink(FFooterSummaryItems.get());
  unlink(FDefaultGroupSummaryItems.get());
  for (int g = 0; g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
    unlink(group->SummaryItems());
    if (!group->HasLinks()) continue;
    for (int i = 0; i < group->Links()->Count(); ++i)
      if (group->Links()->Items(i)->Field() == AField) {
        group->Links()->Items(i)->ForgetField();
        changed = true;
      }
  }
  if (changed)
    EndUpdate();
  else
    CancelUpdate();
}

// ---- published properties --------------------------------------------------------------

namespace {
const rtl::EnumInfo& summaryKindNames() {
  // The list holds names alone, so the place of a name is what ties it to its enumerator. Built at
  // the first call and then shared by all later ones.
  static const rtl::EnumInfo info{u"TcxSummaryKind",
                                  {u"skNone", u"skSum", u"skMin", u"skMax", u"skCount", u"skAverage"}};
  return info;
}
const rtl::EnumInfo& summaryPositionNames() {
  static const rtl::EnumInfo info{u"TcxSummaryPosition", {u"spGroup", u"spFooter"}};
  return info;
}
}  // namespace

// Each property is written through its setter, so values read from a stream obey the same rules as
// values set in code, for example that a group collection has one sorted item.
void TcxDataSummaryItem::Published(rtl::PropTable<TcxDataSummaryItem>& p) {
  using I = TcxDataSummaryItem;
  p.Str("Format", &I::Format, &I::SetFormat);
  p.Enum("Kind", &I::Kind, &I::SetKind, summaryKindNames()).Default(skNone);
  // Has a Stored test instead of a fixed default, because the usual position depends on the
  // collection that holds the item.
  p.Enum("Position", &I::Position, &I::SetPosition, summaryPositionNames()).Stored(&I::IsPositionStored);
  p.Bool("Sorted", &I::Sorted, &I::SetSorted).Default(false);
  p.Int("Tag", &I::Tag, &I::SetTag).Default(0);
}

}  // namespace data

