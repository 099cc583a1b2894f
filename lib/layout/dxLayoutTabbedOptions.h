#pragma once
// The tab settings of a tabbed group: one tab per child, whose object is
// the child, following the group's current child; a tab operation made by
// the group itself reports no change of the settings.
#include <memory>

#include "lib/layout/forward.h"
#include "lib/lists/cxPC.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxImageList;
}

namespace layout {

using rtl::String;
using rtl::TObject;
using ui::TRect;

// A group's tab settings find their tab strip through their owner; the group
// is not a tab strip, so this host stands for it and forwards to the strip
// now laid out for the group (the tabbed specific of its latest view info).
// With none it answers for the group itself and has no parts.
class TdxLayoutTabControlHost : public rtl::TPersistent, public lists::IcxTabControl {
  RTL_CLASS(TdxLayoutTabControlHost, rtl::TPersistent)

 public:
  explicit TdxLayoutTabControlHost(TdxCustomLayoutGroup* AGroup) : FGroup(AGroup) {}
  // The strip's link to this host is cleared when the group goes first.
  ~TdxLayoutTabControlHost() override { SetTarget(nullptr, nullptr); }
  TPersistent* GetOwner() const override;
  lists::IcxTabControl* Target() const { return FTarget; }
  void SetTarget(lists::IcxTabControl* AValue, TdxLayoutTabControlHost** ALink) {
    if (FLink) *FLink = nullptr;
    FTarget = AValue;
    FLink = ALink;
    if (FLink) *FLink = this;
  }
  // A strip going away stops being the target only if it still is.
  void ReleaseTarget(lists::IcxTabControl* AValue) {
    if (FTarget == AValue) SetTarget(nullptr, nullptr);
  }

  lists::TcxCustomTabControlController* GetController() override;
  lists::TcxPCCustomPainter* GetPainter() override;
  lists::TcxCustomTabControlProperties* GetProperties() override;
  lists::TcxCustomTabControlViewInfo* GetViewInfo() override;
  bool CanDrawParentBackground() override;
  TRect GetBoundsRect() override;
  core::TcxCanvas* GetCanvas() override;
  ui::TWinControl* GetControl() override;
  ui::TColor GetColor() override;
  lookandfeel::TcxDragAndDropObject* GetDragAndDropObject() override;
  lookandfeel::TcxDragAndDropState GetDragAndDropState() override;
  ui::TFont* GetFont() override;
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() override;
  void InvalidateRect(const TRect& R, bool AEraseBackground) override;
  void SetModified() override;
  bool IsEnabled() override;
  bool IsFocused() override;
  bool IsParentBackground() override;
  void RequestLayout() override;
  bool IsDesigning() const override;
  bool IsDestroying() const override;
  bool IsLoading() const override;

 private:
  TdxCustomLayoutGroup* FGroup;
  lists::IcxTabControl* FTarget = nullptr;
  TdxLayoutTabControlHost** FLink = nullptr;
};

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
  rtl::OwnedPtr<core::TcxImageList> FInternalImages;
};

}  // namespace layout
