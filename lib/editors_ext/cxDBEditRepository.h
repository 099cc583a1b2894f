#pragma once
// Which editor a dataset field gets when its column names none: a registry
// from field types to items of the default edit repository, with separate
// answers for lookup fields, money fields and times spelled on a 12-hour
// clock. Everything without an entry gets the default item, an unmasked
// mask editor.
#include "lib/editors/cxEditRepositoryItems.h"
#include "platform/db/dbtypes.h"

namespace db {
class TField;
}

namespace editors_ext {

class TcxEditDBRegisteredRepositoryItems : public editors::TcxEditRegisteredRepositoryItems {
  RTL_CLASS(TcxEditDBRegisteredRepositoryItems, editors::TcxEditRegisteredRepositoryItems)

 public:
  using editors::TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems;
  ~TcxEditDBRegisteredRepositoryItems() override;

  // Nil: the default item; a lookup field: the lookup item; a numeric field
  // whose published "Currency" reads True: the currency item; a time field,
  // or a date-time whose display format shows only a time of day: the time
  // item, the 12-hour one where the field spells its times on a 12-hour
  // clock; else by type.
  editors::TcxEditRepositoryItem* GetItemByField(db::TField* AField);
  using editors::TcxEditRegisteredRepositoryItems::GetItem;
  editors::TcxEditRepositoryItem* GetItem(db::TFieldType AFieldType) { return GetItem(TypeKey(AFieldType)); }
  // The entry of the lowest version, else the default item.
  editors::TcxEditRepositoryItem* GetCurrencyItem();
  editors::TcxEditRepositoryItem* GetLookupItem();
  // Else the time item.
  editors::TcxEditRepositoryItem* GetTwelveHourTimeItem();

  using editors::TcxEditRegisteredRepositoryItems::RegisterItem;
  using editors::TcxEditRegisteredRepositoryItems::UnregisterItem;
  int RegisterItem(db::TFieldType AFieldType, int AVersion, editors::TcxEditRepositoryItem* ARepositoryItem) {
    return RegisterItem(TypeKey(AFieldType), AVersion, ARepositoryItem);
  }
  void UnregisterItem(db::TFieldType AFieldType, int AVersion) { UnregisterItem(TypeKey(AFieldType), AVersion); }
  // The first registration of a version stays; entries leave only with
  // their item or the registry.
  void RegisterCurrencyItem(int AVersion, editors::TcxEditRepositoryItem* ARepositoryItem);
  void RegisterLookupItem(int AVersion, editors::TcxEditRepositoryItem* ARepositoryItem);
  void RegisterTwelveHourTimeItem(int AVersion, editors::TcxEditRepositoryItem* ARepositoryItem);
  int CurrencyCount() const { return int(FCurrencyItems.size()); }
  int LookupCount() const { return int(FLookupItems.size()); }

  void ItemRemoved(editors::TcxEditRepositoryItem* AItem) override;

  static editors::TcxEditDataTypeKey TypeKey(db::TFieldType AFieldType) {
    return static_cast<editors::TcxEditDataTypeKey>(AFieldType);
  }

 protected:
  bool IsItemUsed(editors::TcxEditRepositoryItem* AItem) const override;

 private:

  editors::TcxEditRegisteredRepositoryItemsDataArray FCurrencyItems;
  editors::TcxEditRegisteredRepositoryItemsDataArray FLookupItems;
  editors::TcxEditRegisteredRepositoryItemsDataArray FTwelveHourTimeItems;
};

// The single registry, made (without owner) on first use.
TcxEditDBRegisteredRepositoryItems* GetDefaultEditDBRepositoryItems();
// The item class of each field type (nullptr: the default item serves it).
const rtl::ClassInfo* DBRepositoryItemClass(db::TFieldType AFieldType);
const rtl::ClassInfo& DBRepositoryCurrencyItemClass();

// The unit's start and stop, handed to the units loader: the default, money,
// lookup, 12-hour time and per-type items made in the default edit
// repository at version -1, and their typed and default entries taken out
// again.
void CreateDefaultRepositoryItems();
void DeleteDefaultRepositoryItems();
void cxDBEditRepositoryUnitStart();
void cxDBEditRepositoryUnitStop();

}  // namespace editors_ext
