#pragma once
// What an item's filter drop-down lists and what the view remembers: the
// item's value list with its date entries (applying an entry, finding the
// entry of a condition), the item's recent filter values, and the view's
// recent whole filters.
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/data/cxDataFilter.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/owned.h"

namespace grid {

class TcxCustomGridDateRange;
class TcxCustomGridTableFiltering;
class TcxCustomGridTableItem;

// Entry indexes of a value list.
using TcxGridIndexes = std::vector<int>;

class TcxGridFilterValueList : public data::TcxDataFilterValueList {
  RTL_CLASS(TcxGridFilterValueList, data::TcxDataFilterValueList)

 public:
  using data::TcxDataFilterValueList::TcxDataFilterValueList;
  using data::TcxDataFilterValueList::Load;
  // The month or year entries of the values one range holds, each once,
  // just before the values, in the order of the values.
  virtual void AddDateTimeAbsoluteFilters(TcxCustomGridDateRange* ADateRange, bool AIgnoreTime);
  virtual void AddDateTimeAbsoluteFilters(TcxCustomGridTableItem* AItem);
  // "Yesterday", "Next 7 days" and kin as the item's date filter set asks,
  // then a separator.
  virtual void AddDateTimeRelativeFilters(TcxCustomGridTableItem* AItem);
  virtual bool IsSupportedSpecialOperatorKind(data::TcxFilterOperatorKind AKind);
  virtual void Load(TcxCustomGridTableItem* AItem, bool AInitSortByDisplayText, bool AUseFilteredValues,
                    bool AAddValueItems);
  // Applies the entry: to AFilterList (none: the view data's choice), in
  // place of the item's conditions when AReplaceExistent, and records a
  // chosen value among the item's recent values when AAddToMRUItemsList.
  void ApplyFilter(TcxCustomGridTableItem* AItem, int AItemIndex, data::TcxFilterCriteriaItemList* AFilterList,
                   bool AReplaceExistent, bool AAddToMRUItemsList);
  int GetIndexByCriteriaItem(data::TcxFilterCriteriaItem* ACriteriaItem) override;

 private:
  int FindSpecial(const rtl::Variant& AValue) const;
};

class TcxGridFilterMRUValueItem : public core::TcxMRUItem {
  RTL_CLASS(TcxGridFilterMRUValueItem, core::TcxMRUItem)

 public:
  TcxGridFilterMRUValueItem(const rtl::Variant& AValue, const rtl::String& ADisplayText)
      : Value(AValue), DisplayText(ADisplayText) {}
  bool Equals(core::TcxMRUItem* AItem) override;
  rtl::Variant Value;
  rtl::String DisplayText;
};

// An item's recent filter values, newest first.
class TcxGridFilterMRUValueItems : public core::TcxMRUItems {
  RTL_CLASS(TcxGridFilterMRUValueItems, core::TcxMRUItems)

 public:
  TcxGridFilterMRUValueItem* Items(int AIndex) const {
    return static_cast<TcxGridFilterMRUValueItem*>(core::TcxMRUItems::Items(AIndex));
  }
  void Add(const rtl::Variant& AValue, const rtl::String& ADisplayText);
  // As recent-value entries, newest first, at the top of the list.
  void AddItemsTo(data::TcxFilterValueList* AValueList);
};

// A recent whole filter: an own copy of the conditions.
class TcxGridFilterMRUItem : public core::TcxMRUItem {
  RTL_CLASS(TcxGridFilterMRUItem, core::TcxMRUItem)

 public:
  explicit TcxGridFilterMRUItem(std::unique_ptr<data::TcxDataFilterCriteria> AFilter);
  ~TcxGridFilterMRUItem() override;
  data::TcxDataFilterCriteria* Filter() const { return FFilter.get(); }
  rtl::String GetCaption();
  // Copies the stored conditions into ADest.
  void AssignTo(data::TcxFilterCriteria* ADest);
  // Equal when both filters write the same bytes.
  bool Equals(core::TcxMRUItem* AItem) override;
  bool FilterEquals(data::TcxFilterCriteria* AFilter);

 private:
  rtl::OwnedPtr<data::TcxDataFilterCriteria> FFilter;
};

// The view's recent whole filters; the visible ones leave out the filter
// now applied.
class TcxGridFilterMRUItems : public core::TcxMRUItems {
  RTL_CLASS(TcxGridFilterMRUItems, core::TcxMRUItems)

 public:
  explicit TcxGridFilterMRUItems(TcxCustomGridTableFiltering* AFiltering) : FFiltering(AFiltering) {}
  TcxCustomGridTableFiltering* Filtering() const { return FFiltering; }
  TcxGridFilterMRUItem* Items(int AIndex) const {
    return static_cast<TcxGridFilterMRUItem*>(core::TcxMRUItems::Items(AIndex));
  }
  // An empty filter is not stored.
  void Add(data::TcxFilterCriteria* AFilter);
  void BeginUpdate();
  void EndUpdate();
  void FilterChanged() { RefreshVisibleItemsList(); }
  // Drops the filters left empty (when an item leaves the view).
  void DeleteEmptyItems();
  // An item leaves the view: its conditions leave every stored filter,
  // and the filters left empty go.
  void RemoveItemConditions(rtl::TObject* AItemLink);
  // Every stored filter goes (before the data controller does).
  void Clear();
  void SetMaxCount(int AValue);
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxGridFilterMRUItem* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  void RefreshVisibleItemsList();

 private:
  TcxCustomGridTableFiltering* FFiltering;
  std::vector<TcxGridFilterMRUItem*> FVisibleItems;
  int FLockCount = 0;
};

}  // namespace grid
