/*
 * Picks the editor item for a dataset field and fills the registry that the choice is made from.
 * GetItemByField tries the lookup, money and time-of-day cases before the plain field type, and
 * each special case falls back to a more general item when its list is empty.
 * CreateDefaultRepositoryItems makes the items in the default edit repository and enters them at
 * version -1; DeleteDefaultRepositoryItems takes the typed and default entries out. The registry
 * holds plain pointers to items, so ItemRemoved must run when an item goes away.
 */
#include "lib/editors_ext/cxDBEditRepository.h"

#include <memory>

#include "lib/core/dxCore.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/variant.h"

namespace editors_ext {

using editors::TcxEditRepositoryItem;

namespace {

// Owns the registry but not the items in it, which are created with the default edit repository as
// owner.
std::unique_ptr<TcxEditDBRegisteredRepositoryItems> gEditDBRepositoryItems;

// The property is looked up by name at run time, so a numeric class that publishes it needs no
// case here. A numeric field without it is not money. The field must not be null.
bool isCurrencyField(db::TField* AField) {
  if (!AField->InheritsFrom(db::TNumericField::classInfo())) return false;
  const rtl::PropInfo* prop = rtl::GetPropInfo(AField, u"currency");
  if (!prop) return false;
  // Only a real Boolean counts: an integer or text property of that name
  // says nothing about money.
  const rtl::Variant value = rtl::GetPropValue(AField, prop, false);
  return value.Type() == rtl::varBoolean && value.AsBoolean();
}

// Whether a date-time display format shows a time of day and nothing of the
// date: no day, month, year or era letters, no "c" and no date separator
// (outside quoted text; "m" right after an hour is the minutes, the "/" of
// "am/pm" and "a/p" no separator).
bool showsOnlyTime(const rtl::String& AFormat) {
  // Turns true at the first hour, minute, second or "t" letter. An empty format has none, so it
  // gives false and its date-time field keeps the date editor.
  bool time = false;
  rtl::Char lastLetter = 0;
  for (size_t i = 0; i < AFormat.size(); ++i) {
    rtl::Char c = AFormat[i];
    // Jumps to the closing quote so that letters inside do not count: in h 'day' the d is ignored.
    // A quote that never closes ends the scan, and what was seen before it decides.
    if (c == u'"' || c == u'\'') {
      const size_t close = AFormat.find(c, i + 1);
      if (close == rtl::String::npos) break;
      i = close;
      continue;
    }
    if (c >= u'a' && c <= u'z') c = rtl::Char(c - 32);
    const rtl::StringView rest = rtl::StringView(AFormat).substr(i);
    auto startsWith = [&rest](rtl::StringView AWord) {
      if (rest.size() < AWord.size()) return false;
      for (size_t k = 0; k < AWord.size(); ++k) {
        rtl::Char r = rest[k];
        if (r >= u'a' && r <= u'z') r = rtl::Char(r - 32);
        if (r != AWord[k]) return false;
      }
      return true;
    };
    // For "h:nn am/pm" the index moves on by 4 and the loop's own step takes the fifth character,
    // so neither the slash nor the two m's reach the switch. An "a" that begins no such mark is
    // passed over.
    if (c == u'A') {
      for (rtl::StringView suffix : {rtl::StringView(u"AM/PM"), rtl::StringView(u"A/P"), rtl::StringView(u"AMPM")})
        if (startsWith(suffix)) {
          i += suffix.size() - 1;
          break;
        }
      continue;
    }
    switch (c) {
      case u'D': case u'Y': case u'C': case u'E': case u'G': case u'/': return false;
      case u'M':
        // In "h:mm" the last letter before the m is H, so it means minutes; in "mm:ss" there is
        // none, so it means the month. The loop below swallows the rest of the run, since a second
        // m would find M as the last letter and fail.
        if (lastLetter != u'H') return false;
        while (i + 1 < AFormat.size() && (AFormat[i + 1] == u'm' || AFormat[i + 1] == u'M')) ++i;
        break;
      case u'H': case u'N': case u'S': case u'T': time = true; break;
      default: break;
    }
    // Only letters are remembered, so the colon in "h:mm" does not come between the hour and its
    // minutes.
    if (c >= u'A' && c <= u'Z') lastLetter = c;
  }
  return time;
}

// The editor of a date-time field edits its date and its time, spelled as
// its cells spell them (the locale's date and time, no mask): the date
// editor's own kind would show the day alone and keep the time aside.
void prepareDateTimeItem(TcxEditRepositoryItem* AItem) {
  // The cast is unchecked: it holds because DBRepositoryItemClass gives the date item for the two
  // types this is called for.
  auto* properties = static_cast<TcxEditRepositoryDateItem*>(AItem)->Properties();
  properties->SetKind(TcxCalendarKind::ckDateTime);
  properties->SetInputKind(TcxInputKind::ikRegExpr);
}

// Whether a time format spells the halves of the day (outside quoted text).
bool showsTwelveHours(const rtl::String& AFormat) {
  // Quoted text is left out of the copy that is searched, so "h:nn 'a/p'" does not count as a
  // 12-hour format while "h:nn a/p" does. After an unclosed quote the rest is ignored.
  rtl::String upper;
  bool quoted = false;
  rtl::Char quote = 0;
  for (rtl::Char c : AFormat) {
    if (quoted) {
      if (c == quote) quoted = false;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quoted = true;
      quote = c;
      continue;
    }
    upper.push_back(c >= u'a' && c <= u'z' ? rtl::Char(c - 32) : c);
  }
  return upper.find(u"AMPM") != rtl::String::npos || upper.find(u"AM/PM") != rtl::String::npos ||
         upper.find(u"A/P") != rtl::String::npos;
}

// The front entry is the one of the lowest version. Null tells the caller to use its fallback.
TcxEditRepositoryItem* firstItem(const editors::TcxEditRegisteredRepositoryItemsDataArray& AItems) {
  return AItems.empty() ? nullptr : AItems.front().RepositoryItem;
}

TcxEditRepositoryItem* createDefaultItem(const rtl::ClassInfo& AClass) {
  editors::TcxEditRepository* repository = editors::GetDefaultEditRepository();
  auto* item = rtl::As<TcxEditRepositoryItem>(AClass.Create(repository));
  item->SetRepository(repository);
  return item;
}

// The drop-down of a lookup field's default editor: a plain list of the
// values, no header, no lines, typing only what the list holds.
void prepareLookupItem(TcxEditRepositoryLookupComboBoxItem* AItem) {
  TcxLookupComboBoxProperties* properties = AItem->Properties();
  properties->SetDropDownListStyle(editors::TcxEditDropDownListStyle::lsEditFixedList);
  properties->ListOptions()->SetGridLines(TcxLookupGridLines::glNone);
  properties->ListOptions()->SetShowHeader(false);
}

}  // namespace

// ---- TcxEditDBRegisteredRepositoryItems ----------------------------------------------------

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() {
  // Clear is followed by a loop for each list this class adds. They delete from the end, so no
  // remaining entry has to move.
  Clear();
  while (!FLookupItems.empty()) Delete(FLookupItems, int(FLookupItems.size()) - 1);
  while (!FCurrencyItems.empty()) Delete(FCurrencyItems, int(FCurrencyItems.size()) - 1);
  while (!FTwelveHourTimeItems.empty()) Delete(FTwelveHourTimeItems, int(FTwelveHourTimeItems.size()) - 1);
}

// The order decides where cases overlap: a lookup field that is also a money field gets the lookup
// item, and a money field never gets as far as its type.
TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(db::TField* AField) {
  if (!AField) return GetDefaultItem();
  if (AField->Lookup()) return GetLookupItem();
  if (isCurrencyField(AField)) return GetCurrencyItem();
  // A date-time shown as a time of day edits as one: the date editor would
  // show the day its cells hide and take no time. A time edits on the clock
  // its cells show it on.
  if (auto* moment = dynamic_cast<db::TDateTimeField*>(AField)) {
    const rtl::String& displayFormat = moment->DisplayFormat();
    // A pure date type cannot qualify, whatever its format; a date-time type needs a format that
    // shows only time.
    const bool time = AField->DataType() == db::ftTime ||
                      ((AField->DataType() == db::ftDateTime || AField->DataType() == db::ftTimeStamp) &&
                       showsOnlyTime(displayFormat));
    if (time) {
      // The clock is judged by the format the cells really use: the field's own, else its
      // dataset's long time format, else the global one. A time field without a format in a
      // dataset using "h:nn AM/PM" gets the 12-hour item.
      const rtl::String& format = !displayFormat.empty() ? displayFormat
                                  : AField->DataSet()   ? AField->DataSet()->FormatSettings().LongTimeFormat
                                                        : rtl::FormatSettings().LongTimeFormat;
      return showsTwelveHours(format) ? GetTwelveHourTimeItem() : GetItem(db::ftTime);
    }
  }
  return GetItem(AField->DataType());
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetCurrencyItem() {
  TcxEditRepositoryItem* item = firstItem(FCurrencyItems);
  return item ? item : GetDefaultItem();
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetTwelveHourTimeItem() {
  TcxEditRepositoryItem* item = firstItem(FTwelveHourTimeItems);
  return item ? item : GetItem(db::ftTime);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetLookupItem() {
  TcxEditRepositoryItem* item = firstItem(FLookupItems);
  return item ? item : GetDefaultItem();
}

// The type key is 0 here and in the two methods below because these lists are read by their front
// entry, not searched by type.
void TcxEditDBRegisteredRepositoryItems::RegisterCurrencyItem(int AVersion, TcxEditRepositoryItem* ARepositoryItem) {
  Add(FCurrencyItems, 0, ARepositoryItem, AVersion);
}

void TcxEditDBRegisteredRepositoryItems::RegisterLookupItem(int AVersion, TcxEditRepositoryItem* ARepositoryItem) {
  Add(FLookupItems, 0, ARepositoryItem, AVersion);
}

void TcxEditDBRegisteredRepositoryItems::RegisterTwelveHourTimeItem(int AVersion,
                                                                    TcxEditRepositoryItem* ARepositoryItem) {
  Add(FTwelveHourTimeItems, 0, ARepositoryItem, AVersion);
}

// Each list is walked backwards, since Delete shifts the entries behind the index. All three are
// walked to the end because one item may be registered in several places.
void TcxEditDBRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* AItem) {
  editors::TcxEditRegisteredRepositoryItems::ItemRemoved(AItem);
  for (int i = int(FLookupItems.size()) - 1; i >= 0; --i)
    if (FLookupItems[size_t(i)].RepositoryItem == AItem) Delete(FLookupItems, i);
  for (int i = int(FCurrencyItems.size()) - 1; i >= 0; --i)
    if (FCurrencyItems[size_t(i)].RepositoryItem == AItem) Delete(FCurrencyItems, i);
  for (int i = int(FTwelveHourTimeItems.size()) - 1; i >= 0; --i)
    if (FTwelveHourTimeItems[size_t(i)].RepositoryItem == AItem) Delete(FTwelveHourTimeItems, i);
}

// An item found only in one of the added lists must count as used too, which the inherited check
// cannot know.
bool TcxEditDBRegisteredRepositoryItems::IsItemUsed(TcxEditRepositoryItem* AItem) const {
  if (editors::TcxEditRegisteredRepositoryItems::IsItemUsed(AItem)) return true;
  for (const auto* array : {&FCurrencyItems, &FLookupItems, &FTwelveHourTimeItems})
    for (const auto& entry : *array)
      if (entry.RepositoryItem == AItem) return true;
  return false;
}

// ---- the defaults ---------------------------------------------------------------------------

TcxEditDBRegisteredRepositoryItems* GetDefaultEditDBRepositoryItems() {
  // A call after cxDBEditRepositoryUnitStop would make a new, empty registry.
  if (!gEditDBRepositoryItems) gEditDBRepositoryItems = std::make_unique<TcxEditDBRegisteredRepositoryItems>();
  return gEditDBRepositoryItems.get();
}

const rtl::ClassInfo& DBRepositoryCurrencyItemClass() { return TcxEditRepositoryCurrencyItem::classInfo(); }

// Both the creating and the deleting loop ask this function which types have an item, so a type
// added here is registered and unregistered without further changes. Formatted memos go with the
// binary types, not with the plain memos.
const rtl::ClassInfo* DBRepositoryItemClass(db::TFieldType AFieldType) {
  switch (AFieldType) {
    case db::ftBoolean:
      return &TcxEditRepositoryCheckBoxItem::classInfo();
    case db::ftDate:
    case db::ftDateTime:
    case db::ftTimeStamp:
      return &TcxEditRepositoryDateItem::classInfo();
    case db::ftTime:
      return &TcxEditRepositoryTimeItem::classInfo();
    case db::ftBytes:
    case db::ftVarBytes:
    case db::ftBlob:
    case db::ftFmtMemo:
    case db::ftParadoxOle:
    case db::ftDBaseOle:
    case db::ftTypedBinary:
      return &TcxEditRepositoryBlobItem::classInfo();
    case db::ftMemo:
    case db::ftOraClob:
    case db::ftWideMemo:
      return &TcxEditRepositoryMemoItem::classInfo();
    case db::ftGraphic:
      return &TcxEditRepositoryImageItem::classInfo();
    default:
      return nullptr;
  }
}

void CreateDefaultRepositoryItems() {
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  registry->RegisterDefaultItem(-1, createDefaultItem(editors::TcxEditRepositoryMaskItem::classInfo()));
  registry->RegisterCurrencyItem(-1, createDefaultItem(DBRepositoryCurrencyItemClass()));
  auto* lookupItem = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
      createDefaultItem(TcxEditRepositoryLookupComboBoxItem::classInfo()));
  prepareLookupItem(lookupItem);
  registry->RegisterLookupItem(-1, lookupItem);
  auto* twelveHours =
      static_cast<TcxEditRepositoryTimeItem*>(createDefaultItem(TcxEditRepositoryTimeItem::classInfo()));
  // This is the only difference from the time item registered for ftTime, whose properties stay as
  // created.
  twelveHours->Properties()->SetUse24HourFormat(false);
  registry->RegisterTwelveHourTimeItem(-1, twelveHours);
  // The range includes both ends. A field type placed after ftSingle would get no item until the
  // bound is moved, here and in DeleteDefaultRepositoryItems.
  for (int type = int(db::ftUnknown); type <= int(db::ftSingle); ++type)
    if (const rtl::ClassInfo* itemClass = DBRepositoryItemClass(db::TFieldType(type))) {
      TcxEditRepositoryItem* item = createDefaultItem(*itemClass);
      // Plain ftDate shares the item class but keeps the date editor's own kind, as it has no time
      // to edit.
      if (type == int(db::ftDateTime) || type == int(db::ftTimeStamp)) prepareDateTimeItem(item);
      registry->RegisterItem(db::TFieldType(type), -1, item);
    }
}

void DeleteDefaultRepositoryItems() {
  // Tests the pointer instead of calling the getter, which would create a registry just to empty
  // it.
  if (!gEditDBRepositoryItems) return;
  gEditDBRepositoryItems->UnregisterDefaultItem(-1);
  for (int type = int(db::ftUnknown); type <= int(db::ftSingle); ++type)
    if (DBRepositoryItemClass(db::TFieldType(type))) gEditDBRepositoryItems->UnregisterItem(db::TFieldType(type), -1);
}

void cxDBEditRepositoryUnitStart() {
  core::dxUnitsLoader()->AddUnit(&CreateDefaultRepositoryItems, &DeleteDefaultRepositoryItems);
}

void cxDBEditRepositoryUnitStop() {
  // The unit leaves the loader before the registry is freed. Should the delete function still run
  // later, it finds no registry and returns.
  core::dxUnitsLoader()->RemoveUnit(&DeleteDefaultRepositoryItems);
  gEditDBRepositoryItems.reset();
}

}  // namespace editors_ext
