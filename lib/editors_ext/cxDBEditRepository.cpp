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
#include "platform/db/field.h"
#include "platform/rtl/variant.h"

namespace editors_ext {

using editors::TcxEditRepositoryItem;

namespace {

std::unique_ptr<TcxEditDBRegisteredRepositoryItems> gEditDBRepositoryItems;

bool isCurrencyField(db::TField* AField) {
  if (!AField->InheritsFrom(db::TNumericField::classInfo())) return false;
  const rtl::PropInfo* prop = rtl::GetPropInfo(AField, u"currency");
  if (!prop) return false;
  // Only a real Boolean counts: an integer or text property of that name
  // says nothing about money.
  const rtl::Variant value = rtl::GetPropValue(AField, prop, false);
  return value.Type() == rtl::varBoolean && value.AsBoolean();
}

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
  Clear();
  while (!FLookupItems.empty()) Delete(FLookupItems, int(FLookupItems.size()) - 1);
  while (!FCurrencyItems.empty()) Delete(FCurrencyItems, int(FCurrencyItems.size()) - 1);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(db::TField* AField) {
  if (!AField) return GetDefaultItem();
  if (AField->Lookup()) return GetLookupItem();
  if (isCurrencyField(AField)) return GetCurrencyItem();
  return GetItem(AField->DataType());
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetCurrencyItem() {
  TcxEditRepositoryItem* item = firstItem(FCurrencyItems);
  return item ? item : GetDefaultItem();
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetLookupItem() {
  TcxEditRepositoryItem* item = firstItem(FLookupItems);
  return item ? item : GetDefaultItem();
}

void TcxEditDBRegisteredRepositoryItems::RegisterCurrencyItem(int AVersion, TcxEditRepositoryItem* ARepositoryItem) {
  Add(FCurrencyItems, 0, ARepositoryItem, AVersion);
}

void TcxEditDBRegisteredRepositoryItems::RegisterLookupItem(int AVersion, TcxEditRepositoryItem* ARepositoryItem) {
  Add(FLookupItems, 0, ARepositoryItem, AVersion);
}

void TcxEditDBRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* AItem) {
  editors::TcxEditRegisteredRepositoryItems::ItemRemoved(AItem);
  for (int i = int(FLookupItems.size()) - 1; i >= 0; --i)
    if (FLookupItems[size_t(i)].RepositoryItem == AItem) Delete(FLookupItems, i);
  for (int i = int(FCurrencyItems.size()) - 1; i >= 0; --i)
    if (FCurrencyItems[size_t(i)].RepositoryItem == AItem) Delete(FCurrencyItems, i);
}

bool TcxEditDBRegisteredRepositoryItems::IsItemUsed(TcxEditRepositoryItem* AItem) const {
  if (editors::TcxEditRegisteredRepositoryItems::IsItemUsed(AItem)) return true;
  for (const auto* array : {&FCurrencyItems, &FLookupItems})
    for (const auto& entry : *array)
      if (entry.RepositoryItem == AItem) return true;
  return false;
}

// ---- the defaults ---------------------------------------------------------------------------

TcxEditDBRegisteredRepositoryItems* GetDefaultEditDBRepositoryItems() {
  if (!gEditDBRepositoryItems) gEditDBRepositoryItems = std::make_unique<TcxEditDBRegisteredRepositoryItems>();
  return gEditDBRepositoryItems.get();
}

const rtl::ClassInfo& DBRepositoryCurrencyItemClass() { return TcxEditRepositoryCurrencyItem::classInfo(); }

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
  for (int type = int(db::ftUnknown); type <= int(db::ftSingle); ++type)
    if (const rtl::ClassInfo* itemClass = DBRepositoryItemClass(db::TFieldType(type)))
      registry->RegisterItem(db::TFieldType(type), -1, createDefaultItem(*itemClass));
}

void DeleteDefaultRepositoryItems() {
  if (!gEditDBRepositoryItems) return;
  gEditDBRepositoryItems->UnregisterDefaultItem(-1);
  for (int type = int(db::ftUnknown); type <= int(db::ftSingle); ++type)
    if (DBRepositoryItemClass(db::TFieldType(type))) gEditDBRepositoryItems->UnregisterItem(db::TFieldType(type), -1);
}

void cxDBEditRepositoryUnitStart() {
  core::dxUnitsLoader()->AddUnit(&CreateDefaultRepositoryItems, &DeleteDefaultRepositoryItems);
}

void cxDBEditRepositoryUnitStop() {
  core::dxUnitsLoader()->RemoveUnit(&DeleteDefaultRepositoryItems);
  gEditDBRepositoryItems.reset();
}

}  // namespace editors_ext
