#pragma once
// Which editor suits a kind of data: a registry from a data type to a
// repository item of the default repository. A type registered at several
// versions answers with its highest; a type without an entry answers with
// the default entry. Items are not owned: a freed item leaves the registry.
#include <cstdint>
#include <vector>

#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxCustomEdit.h"

namespace editors {

// The data type key holds a class reference, so it is pointer-sized.
using TcxEditDataTypeKey = std::intptr_t;

struct TcxEditRegisteredRepositoryItemsData {
  TcxEditDataTypeKey DataType = 0;
  int Version = 0;
  TcxEditRepositoryItem* RepositoryItem = nullptr;
};
using TcxEditRegisteredRepositoryItemsDataArray = std::vector<TcxEditRegisteredRepositoryItemsData>;

class TcxEditRegisteredRepositoryItems : public core::TcxInterfacedPersistent, public IcxEditRepositoryItemListener {
  RTL_CLASS(TcxEditRegisteredRepositoryItems, core::TcxInterfacedPersistent)

 public:
  explicit TcxEditRegisteredRepositoryItems(rtl::TPersistent* AOwner = nullptr);
  ~TcxEditRegisteredRepositoryItems() override;

  // ---- IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* AItem) override;
  void PropertiesChanged(TcxEditRepositoryItem* AItem) override { Changed(); }

  virtual TcxEditRepositoryItem* GetDefaultItem();
  virtual TcxEditRepositoryItem* GetItem(TcxEditDataTypeKey ADataType);
  virtual void RegisterDefaultItem(int AVersion, TcxEditRepositoryItem* ARepositoryItem);
  virtual int RegisterItem(TcxEditDataTypeKey ADataType, int AVersion, TcxEditRepositoryItem* ARepositoryItem);
  virtual void UnregisterDefaultItem(int AVersion);
  virtual void UnregisterItem(TcxEditDataTypeKey ADataType, int AVersion);
  void Clear();

  int Count() const { return int(FItems.size()); }
  int DefaultCount() const { return int(FDefaultItems.size()); }
  const TcxEditRegisteredRepositoryItemsData& Items(int AIndex) const { return FItems.at(size_t(AIndex)); }

  // Binary search by type (and version unless the highest is wanted);
  // AIndex is the entry found or the insertion index.
  static bool Find(const TcxEditRegisteredRepositoryItemsDataArray& AItems, TcxEditDataTypeKey ADataType,
                   int& AIndex, bool AFindItemWithMaxVersion, int AVersion = 0);
  static int FindItemWithMaxVersion(const TcxEditRegisteredRepositoryItemsDataArray& AItems,
                                    TcxEditDataTypeKey ADataType);

 protected:
  // The first registration of a type and version stays.
  virtual int Add(TcxEditRegisteredRepositoryItemsDataArray& AItems, TcxEditDataTypeKey ADataType,
                  TcxEditRepositoryItem* ARepositoryItem, int AVersion);
  virtual void Changed() {}
  // Takes the entry out; the registry stops listening to its item once no
  // entry of any array (IsItemUsed) holds it.
  void Delete(TcxEditRegisteredRepositoryItemsDataArray& AItems, int AIndex);
  virtual bool IsItemUsed(TcxEditRepositoryItem* AItem) const;

 private:
  TcxEditRegisteredRepositoryItemsDataArray FItems;
  TcxEditRegisteredRepositoryItemsDataArray FDefaultItems;
  bool FDestroying = false;
};

// Keyed by value type class.
class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  RTL_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)

 public:
  using TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems;
  using TcxEditRegisteredRepositoryItems::GetItem;
  using TcxEditRegisteredRepositoryItems::RegisterItem;
  using TcxEditRegisteredRepositoryItems::UnregisterItem;
  static TcxEditDataTypeKey GetClassID(data::TcxValueTypeClass AValueTypeClass) {
    return reinterpret_cast<TcxEditDataTypeKey>(AValueTypeClass);
  }
  TcxEditRepositoryItem* GetItem(data::TcxValueTypeClass AValueTypeClass) {
    return GetItem(GetClassID(AValueTypeClass));
  }
  int RegisterItem(data::TcxValueTypeClass AValueTypeClass, int AVersion, TcxEditRepositoryItem* ARepositoryItem) {
    return RegisterItem(GetClassID(AValueTypeClass), AVersion, ARepositoryItem);
  }
  void UnregisterItem(data::TcxValueTypeClass AValueTypeClass, int AVersion) {
    UnregisterItem(GetClassID(AValueTypeClass), AVersion);
  }
};

// The global registry (made on first use); the unit's start fills it with
// the text item as the default entry, at version -1.
TcxEditDataRegisteredRepositoryItems* GetDefaultEditDataRepositoryItems();
void cxEditRepositoryItemsUnitStart();
void cxEditRepositoryItemsUnitStop();

}  // namespace editors
