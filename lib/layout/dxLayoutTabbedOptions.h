#pragma once
// The tab settings of a tabbed group: one tab per child, whose object is
// the child, following the group's current child; a tab operation made by
// the group itself reports no change of the settings.
#include <memory>

#include "lib/layout/forward.h"
#include "lib/lists/cxPC.h"

namespace core {
class TcxImageList;
}

namespace layout {

using rtl::String;
using rtl::TObject;

class TdxLayoutTabbedOptions : public lists::TcxCustomTabControlProperties {
  RTL_CLASS(TdxLayoutTabbedOptions, lists::TcxCustomTabControlProperties)

 public:
  explicit TdxLayoutTabbedOptions(TdxCustomLayoutGroup* AGroup);
  ~TdxLayoutTabbedOptions() override;

  TdxCustomLayoutGroup* GetGroup() const { return FGroup; }
  void InsertTab(TdxCustomLayoutItem* AItem);
  void DeleteTab(TdxCustomLayoutItem* AItem);
  void CheckTabs();
  TdxCustomLayoutItem* GetItem(int ATabIndex) const;
  void RefreshImages();
  void RefreshTabsCaption();
  void RefreshTabsEnabled();
  void RefreshTabsVisible();
  String GetItemCaption(TdxCustomLayoutItem* AItem) const;
  // Made on first use; owned.
  core::TcxImageList* GetInternalImages();

 protected:
  bool DoCanChange(int ANewTabIndex) override;
  void DoSetTabIndex(int AValue) override;
  int GetTabIndex() const override;

 private:
  void PropertiesChanged(TObject* Sender, lists::TcxCustomTabControlPropertiesChangedType AType);
  void SelectedTabChanged(TObject* Sender);
  void CanCloseTab(TObject* Sender, int ATabIndex, bool& ACanClose);
  void TabClicked(TObject* Sender, int AVisibleIndex, ui::TShiftState AShift);
  void TabClosed(TObject* Sender, int ATabIndex);

  // A tab operation of the group's own, reported as no change.
  struct QuietUpdate {
    explicit QuietUpdate(TdxLayoutTabbedOptions& AOptions) : options(AOptions) { options.BeginUpdate(); }
    ~QuietUpdate() { options.CancelUpdate(); }
    TdxLayoutTabbedOptions& options;
  };

  TdxCustomLayoutGroup* FGroup;
  std::unique_ptr<core::TcxImageList> FInternalImages;
};

}  // namespace layout
