/*
 * Maps a data type and version to the repository item that should edit it. Both arrays are sorted
 * by type and then version, and Find serves lookups as well as insertion points, so entries must
 * enter through Add. The registry listens to the items it holds: an item being destroyed calls
 * ItemRemoved, which drops its entries. The unit's start puts a text item from the default
 * repository in as the default entry, and its stop takes it out before the registry is released.
 */
#include "lib/editors/cxEditRepositoryItems.h"

#include <initializer_list>
#include <memory>

#include "lib/editors/cxTextEdit.h"

namespace editors {

namespace {

std::unique_ptr<TcxEditDataRegisteredRepositoryItems> gEditDataRepositoryItems;
// Not owned here: the item belongs to the default repository.
TcxEditRepositoryItem* gEditRepositoryItemsDefaultTextItem = nullptr;

// Gives the sign of the entry against the key, by type first. Without version comparison, any
// entry of the type counts as equal.
int editRepositoryItemsCompare(const TcxEditRegisteredRepositoryItemsData& AEntry, TcxEditDataTypeKey ADataType,
                               bool ACompareVersions, int AVersion) {
  if (AEntry.DataType != ADataType) return AEntry.DataType < ADataType ? -1 : 1;
  if (!ACompareVersions || AEntry.Version == AVersion) return 0;
  return AEntry.Version < AVersion ? -1 : 1;
}

}  // namespace

TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems(rtl::TPersistent* AOwner)
    : core::TcxInterfacedPersistent(AOwner) {}

TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems() {
  // The entries are cleared so that surviving items stop listening to this registry; otherwise
  // they would later call a destroyed object.
  FDestroying = true;
  Clear();
}

bool TcxEditRegisteredRepositoryItems::Find(const TcxEditRegisteredRepositoryItemsDataArray& AItems,
                                            TcxEditDataTypeKey ADataType, int& AIndex, bool AFindItemWithMaxVersion,
                                            int AVersion) {
  // With versions 1, 3 and 7 of one type at indexes 0 to 2, a search for version 4 passes 3, stops
  // before 7 and returns false with AIndex 2, the place where 4 belongs. An empty array gives
  // false and 0.
  int low = 0;
  int high = int(AItems.size()) - 1;
  bool found = false;
  int middle = 0;
  while (low <= high) {
    middle = (low + high) / 2;
    const int compare = editRepositoryItemsCompare(AItems[size_t(middle)], ADataType, !AFindItemWithMaxVersion, AVersion);
    if (compare < 0) {
      low = middle + 1;
    } else if (compare == 0) {
      found = true;
      break;
    } else {
      high = middle - 1;
    }
  }
  // The highest-version search may hit any entry of the type, so it then steps forward to the
  // type's last entry, which sorting makes the highest version.
  AIndex = found ? middle : low;
  if (AFindItemWithMaxVersion)
    while (AIndex + 1 < int(AItems.size()) && AItems[size_t(AIndex + 1)].DataType == ADataType) ++AIndex;
  return AIndex < int(AItems.size()) && AItems[size_t(AIndex)].DataType == ADataType &&
         (AFindItemWithMaxVersion || AItems[size_t(AIndex)].Version == AVersion);
}

int TcxEditRegisteredRepositoryItems::FindItemWithMaxVersion(const TcxEditRegisteredRepositoryItemsDataArray& AItems,
                                                             TcxEditDataTypeKey ADataType) {
  int index = -1;
  return Find(AItems, ADataType, index, true) ? index : -1;
}

int TcxEditRegisteredRepositoryItems::Add(TcxEditRegisteredRepositoryItemsDataArray& AItems,
                                          TcxEditDataTypeKey ADataType, TcxEditRepositoryItem* ARepositoryItem,
                                          int AVersion) {
  int index = 0;
  // A second registration of the same type and version returns the existing index, without
  // replacing the item or calling Changed.
  if (Find(AItems, ADataType, index, false, AVersion)) return index;
  AItems.insert(AItems.begin() + index, TcxEditRegisteredRepositoryItemsData{ADataType, AVersion, ARepositoryItem});
  if (ARepositoryItem) ARepositoryItem->AddListener(this);
  Changed();
  return index;
}

void TcxEditRegisteredRepositoryItems::Delete(TcxEditRegisteredRepositoryItemsDataArray& AItems, int AIndex) {
  TcxEditRepositoryItem* item = AItems[size_t(AIndex)].RepositoryItem;
  // The entry must be erased before IsItemUsed is asked, or it would itself count as a use and the
  // listener would stay on.
  AItems.erase(AItems.begin() + AIndex);
  // An item registered twice keeps hearing from it until its last entry goes.
  if (item && !IsItemUsed(item)) item->RemoveListener(this);
  Changed();
}

bool TcxEditRegisteredRepositoryItems::IsItemUsed(TcxEditRepositoryItem* AItem) const {
  for (const auto* array : {&FItems, &FDefaultItems})
    for (const auto& entry : *array)
      if (entry.RepositoryItem == AItem) return true;
  return false;
}

void TcxEditRegisteredRepositoryItems::RegisterDefaultItem(int AVersion, TcxEditRepositoryItem* ARepositoryItem) {
  Add(FDefaultItems, 0, ARepositoryItem, AVersion);
}

int TcxEditRegisteredRepositoryItems::RegisterItem(TcxEditDataTypeKey ADataType, int AVersion,
                                                   TcxEditRepositoryItem* ARepositoryItem) {
  return Add(FItems, ADataType, ARepositoryItem, AVersion);
}

void TcxEditRegisteredRepositoryItems::UnregisterDefaultItem(int AVersion) {
  int index = 0;
  if (Find(FDefaultItems, 0, index, false, AVersion)) Delete(FDefaultItems, index);
}

void TcxEditRegisteredRepositoryItems::UnregisterItem(TcxEditDataTypeKey ADataType, int AVersion) {
  int index = 0;
  if (Find(FItems, ADataType, index, false, AVersion)) Delete(FItems, index);
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetDefaultItem() {
  // Default entries share type 0, so they are ordered by version alone and the front one has the
  // lowest.
  return FDefaultItems.empty() ? nullptr : FDefaultItems.front().RepositoryItem;
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetItem(TcxEditDataTypeKey ADataType) {
  const int index = FindItemWithMaxVersion(FItems, ADataType);
  return index >= 0 ? FItems[size_t(index)].RepositoryItem : GetDefaultItem();
}

void TcxEditRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* AItem) {
  // Going backwards keeps the remaining indexes valid while Delete erases, and catches an item
  // registered under several types or versions.
  for (int i = int(FDefaultItems.size()) - 1; i >= 0; --i)
    if (FDefaultItems[size_t(i)].RepositoryItem == AItem) Delete(FDefaultItems, i);
  for (int i = int(FItems.size()) - 1; i >= 0; --i)
    if (FItems[size_t(i)].RepositoryItem == AItem) Delete(FItems, i);
}

void TcxEditRegisteredRepositoryItems::Clear() {
  while (!FDefaultItems.empty()) Delete(FDefaultItems, int(FDefaultItems.size()) - 1);
  while (!FItems.empty()) Delete(FItems, int(FItems.size()) - 1);
}

TcxEditDataRegisteredRepositoryItems* GetDefaultEditDataRepositoryItems() {
  if (!gEditDataRepositoryItems) gEditDataRepositoryItems = std::make_unique<TcxEditDataRegisteredRepositoryItems>();
  return gEditDataRepositoryItems.get();
}

void cxEditRepositoryItemsUnitStart() {
  gEditRepositoryItemsDefaultTextItem =
      GetDefaultEditRepository()->CreateItem(&cxCreateRepositoryItem<TcxEditRepositoryTextItem>);
  GetDefaultEditDataRepositoryItems()->RegisterDefaultItem(-1, gEditRepositoryItemsDefaultTextItem);
}

void cxEditRepositoryItemsUnitStop() {
  // If the text item has already been destroyed, ItemRemoved has taken its entry out and this
  // finds nothing. Otherwise the item stops listening here and stays with its repository.
  if (gEditDataRepositoryItems) gEditDataRepositoryItems->UnregisterDefaultItem(-1);
  gEditDataRepositoryItems.reset();
  gEditRepositoryItemsDefaultTextItem = nullptr;
}

}  // namespace editors
