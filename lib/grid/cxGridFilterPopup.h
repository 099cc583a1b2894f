#pragma once
// The filter drop-downs of a record-based view: an item's filter popup
// (its values, applied on a click, by checks at once or by an "Apply
// Filter" button) and the recent-filter popup of the filter bar.
#include <memory>
#include <vector>

#include "lib/grid/cxGridFilterValues.h"
#include "lib/grid/cxGridPopup.h"
#include "platform/rtl/owned.h"

namespace editors {
class TcxButton;
}  // namespace editors

namespace grid {

class TcxGridFilterPopup;

// The cell a filter popup opens from names the item whose filter it edits.
class IcxGridFilterPopupOwner {
 public:
  virtual TcxCustomGridTableItem* GetItem() = 0;

 protected:
  ~IcxGridFilterPopupOwner() = default;
};

class TcxGridFilterPopupListBox : public TcxGridPopupListBox {
  RTL_CLASS(TcxGridFilterPopupListBox, TcxGridPopupListBox)

 public:
  using TcxGridPopupListBox::TcxGridPopupListBox;
  TcxGridFilterPopup* GetPopup() const;
  bool HasCheck(int AItemIndex) override;
  bool CanHaveCheck(int AItemIndex) override;
  // Text widths measured once per distinct text.
  int CalculateClientWidth(rtl::TStrings* AItems) override;

 protected:
  // The recent-values separator is two lines across the row.
  void DrawItemContent(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, ui::TOwnerDrawState AState) override;
};

class TcxGridFilterPopup : public TcxCustomGridPopup {
  RTL_CLASS(TcxGridFilterPopup, TcxCustomGridPopup)

 public:
  explicit TcxGridFilterPopup(TcxCustomGridTableView* AGridView);
  ~TcxGridFilterPopup() override;
  void AfterConstruction() override;
  TcxCustomGridTableView* GridView() const {
    return static_cast<TcxCustomGridTableView*>(TcxCustomGridPopup::GridView());
  }
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxGridFilterPopupListBox* ListBox() const { return FListBox; }
  editors::TcxButton* Button() const { return FButton; }
  rtl::TStringList* ListBoxItems() const { return FListBoxItems.get(); }
  TcxGridFilterValueList* ValueList() const { return FValueList.get(); }
  // The entry a list row stands for.
  data::TcxFilterValueItem* Entry(int AIndex) const;
  bool FilterChangedByCheck() const { return FFilterChangedByCheck; }

  void CloseUp() override;
  // The item the popup filters is going: the popup closes and acts no more.
  void ItemRemoved(TcxCustomGridTableItem* AItem);
  void UpdateInnerControlsHeight(int& AHeight) override;
  // What the list's rows and the button do.
  void ListBoxAction(TcxGridPopupListBox* Sender, int AItemIndex);
  void ButtonClicked(rtl::TObject* Sender);

  virtual void AddListBoxItems();
  virtual void AdjustListBoxSize();
  virtual void ApplyFilterUsingCheckedItems(const std::vector<int>& AIndexes);
  virtual void ApplyFilterUsingClickedItem(int AIndex);
  virtual bool GetImmediateFilterUsingChecks();
  virtual void GetListBoxCheckedItemIndexes(std::vector<int>& AIndexes);
  virtual int GetSelectedItemIndex();
  virtual void InitButton();
  virtual void InitListBox();
  virtual bool IsButtonVisible();
  // Blanks, values, month or relative date entries and user entries.
  virtual bool IsCheck(int AIndex);
  virtual bool SupportsChecks();
  virtual void UpdateButtonEnabled();

 protected:
  void InitPopup() override;
  void SetFilterChangedByCheck(bool AValue);

 private:
  editors::TcxButton* FButton = nullptr;  // a child control, freed with the popup
  bool FFilterChangedByCheck = false;
  TcxCustomGridTableItem* FItem = nullptr;
  TcxGridFilterPopupListBox* FListBox = nullptr;  // a child control, freed with the popup
  rtl::OwnedPtr<rtl::TStringList> FListBoxItems;
  rtl::OwnedPtr<TcxGridFilterValueList> FValueList;
};

// The view's recent whole filters, offered by the filter bar.
class TcxGridFilterMRUItemsPopup : public TcxCustomGridPopup {
  RTL_CLASS(TcxGridFilterMRUItemsPopup, TcxCustomGridPopup)

 public:
  explicit TcxGridFilterMRUItemsPopup(TcxCustomGridTableView* AGridView);
  void AfterConstruction() override;
  TcxCustomGridTableView* GridView() const {
    return static_cast<TcxCustomGridTableView*>(TcxCustomGridPopup::GridView());
  }
  TcxGridPopupListBox* ListBox() const { return FListBox; }
  void UpdateInnerControlsHeight(int& AHeight) override;
  void ListBoxAction(TcxGridPopupListBox* Sender, int AItemIndex);

  virtual void AddFilterMRUItems(rtl::TStrings* AStrings);
  virtual void ApplyFilterMRUItem(int AIndex);
  virtual TcxGridPopupListBox* CreateListBox();
  int GetTextOffsetHorz() const;

 protected:
  void InitPopup() override;

 private:
  TcxGridPopupListBox* FListBox = nullptr;  // a child control, freed with the popup
};

}  // namespace grid
