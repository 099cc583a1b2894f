#pragma once
// The level tree of a grid: each level names one view (the pattern), its
// children are the detail levels, and for every master record that needs
// one it makes a clone of its view that shows that record's details.
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/data/cxDataRelations.h"
#include "lib/grid/forward.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/rtl/owned.h"

namespace grid {

using rtl::String;
using ui::TColor;

enum class TcxGridDetailTabsPosition { dtpNone, dtpLeft, dtpTop };

class TcxGridLevelOptions : public rtl::TPersistent {
  RTL_CLASS(TcxGridLevelOptions, rtl::TPersistent)

 public:
  explicit TcxGridLevelOptions(TcxGridLevel* ALevel) : FLevel(ALevel) {}
  void Assign(rtl::TPersistent* Source) override;
  // clDefault reads as the painter's fixed-separator colour.
  TColor DetailFrameColor() const;
  void SetDetailFrameColor(TColor AValue);
  int DetailFrameWidth() const { return FDetailFrameWidth; }
  void SetDetailFrameWidth(int AValue);
  TcxGridDetailTabsPosition DetailTabsPosition() const { return FDetailTabsPosition; }
  void SetDetailTabsPosition(TcxGridDetailTabsPosition AValue);
  bool TabsForEmptyDetails() const { return FTabsForEmptyDetails; }
  void SetTabsForEmptyDetails(bool AValue);
  TcxGridLevel* Level() const { return FLevel; }

 protected:
  int FDetailFrameWidth = 1;

 private:
  TcxGridLevel* FLevel;
  TColor FDetailFrameColor = ui::clDefault;
  TcxGridDetailTabsPosition FDetailTabsPosition = TcxGridDetailTabsPosition::dtpNone;
  bool FTabsForEmptyDetails = true;
};

class TcxGridRootLevelOptions : public TcxGridLevelOptions {
  RTL_CLASS(TcxGridRootLevelOptions, TcxGridLevelOptions)

 public:
  explicit TcxGridRootLevelOptions(TcxGridLevel* ALevel) : TcxGridLevelOptions(ALevel) { FDetailFrameWidth = 0; }
};

// A tab's style by code: for a tab of the level's details (OnGetTabStyle,
// asked of the level that shows the tabs) and for the level's own tab under
// a master record (OnGetOwnTabStyle; the record index is -1 for the top tabs).
using TcxGridGetLevelTabStyleEvent =
    rtl::Method<void(TcxGridLevel* Sender, TcxGridLevel* ATabLevel, lookandfeel::TcxStyle*& AStyle)>;
using TcxGridGetOwnTabStyleEvent =
    rtl::Method<void(TcxGridLevel* Sender, int AMasterRecordIndex, lookandfeel::TcxStyle*& AStyle)>;

// The tab look of a level: slots Tab (0) and TabsBackground (1).
class TcxGridLevelStyles : public lookandfeel::TcxStyles {
  RTL_CLASS(TcxGridLevelStyles, lookandfeel::TcxStyles)

 public:
  static constexpr int isTab = 0;
  static constexpr int isTabsBackground = 1;
  explicit TcxGridLevelStyles(TcxGridLevel* ALevel);
  TcxGridLevel* Level() const { return FLevel; }
  // The look of ATabLevel's tab in the strip this level shows: both events
  // may name a style, the tab level's own event last.
  void GetTabParams(int AMasterRecordIndex, TcxGridLevel* ATabLevel, core::TcxViewParams& AParams);
  void GetTabDefaultParams(core::TcxViewParams& AParams);
  TcxGridGetOwnTabStyleEvent OnGetOwnTabStyle;
  TcxGridGetLevelTabStyleEvent OnGetTabStyle;

 protected:
  using lookandfeel::TcxStyles::Changed;
  void Changed(int AIndex) override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;

 private:
  TcxGridLevel* FLevel;
};

using TcxGridLevelOptionsClass = TcxGridLevelOptions* (*)(TcxGridLevel*);
using TcxGridLevelGetGridViewEvent =
    rtl::Method<void(TcxGridLevel* Sender, int AMasterRecordIndex, TcxCustomGridView*& AGridView)>;

class TcxGridLevel : public core::TcxComponent {
  RTL_CLASS(TcxGridLevel, core::TcxComponent)

 public:
  explicit TcxGridLevel(rtl::TComponent* AOwner);
  ~TcxGridLevel() override;
  void AfterConstruction() override;

  // ---- the tree
  TcxCustomGrid* Control() const { return FControl; }
  void SetControl(TcxCustomGrid* AValue) { FControl = AValue; }
  TcxGridLevel* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxGridLevel* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TcxGridLevel* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  // A new child level, owned by the grid's owner.
  TcxGridLevel* Add();
  void AddItem(TcxGridLevel* AItem);
  void RemoveItem(TcxGridLevel* AItem);
  int Index() const;
  void SetIndex(int AValue);
  void ChangeItemIndex(TcxGridLevel* AItem, int AIndex);
  bool IsMaster() const { return !FVisibleItems.empty(); }
  bool IsRoot() const;
  bool IsTop() const;
  int Level() const;
  TcxGridLevel* GetAvailableItem() const;

  // ---- the view
  TcxCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TcxCustomGridView* AValue);
  data::TcxCustomDataRelation* DataRelation() const { return FDataRelation; }
  // Called by the master view's data controller for each detail it needs.
  virtual TcxCustomGridView* CreateLinkObject(data::TcxCustomDataRelation* ARelation, int AMasterRecordIndex);
  const TcxGridLevelGetGridViewEvent& OnGetGridView() const { return FOnGetGridView; }
  void SetOnGetGridView(const TcxGridLevelGetGridViewEvent& AValue) { FOnGetGridView = AValue; }

  // ---- look
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue);
  String DisplayCaption() { return GetDisplayCaption(); }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  int MaxDetailHeight() const { return FMaxDetailHeight; }
  void SetMaxDetailHeight(int AValue);
  TcxGridLevelOptions* Options() const { return FOptions.get(); }
  TcxGridLevelStyles* Styles() const { return FStyles.get(); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  bool ActuallyVisible() const;
  bool CanBeVisible() const;
  bool Active() const;
  void SetActive(bool AValue);

  virtual void Changed(bool AHardUpdate);
  virtual void CheckHeight(int& AHeight);
  virtual void Deactivate();

  bool HasParent() const override { return true; }
  // Streaming: the child levels the root owns.
  void GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) override;
  void SetChildOrder(rtl::TComponent* AChild, int AOrder) override;
  rtl::TComponent* GetParentComponent() const override;
  void SetParentComponent(rtl::TComponent* AParent) override;

 protected:
  virtual String GetDisplayCaption();
  virtual TcxGridLevelOptionsClass GetOptionsClass();
  virtual void ItemVisibleChanged(TcxGridLevel* AItem);

 private:
  void RefreshVisibleItemsList();
  void AddDataRelation(TcxGridLevel* AChild);
  void RemoveDataRelation(TcxGridLevel* AChild);
  void SetupMasterRelation(bool AVisible, bool AIsPattern);

  String FCaption;
  TcxCustomGrid* FControl = nullptr;
  data::TcxCustomDataRelation* FDataRelation = nullptr;
  TcxCustomGridView* FGridView = nullptr;
  int FImageIndex = -1;
  std::vector<TcxGridLevel*> FItems;
  int FMaxDetailHeight = 0;
  rtl::OwnedPtr<TcxGridLevelOptions> FOptions;
  TcxGridLevel* FParent = nullptr;
  rtl::OwnedPtr<TcxGridLevelStyles> FStyles;
  bool FVisible = true;
  std::vector<TcxGridLevel*> FVisibleItems;
  TcxGridLevelGetGridViewEvent FOnGetGridView;
};

// Whether accelerator marks are taken out of level captions (the tab strip
// then answers the accelerator).
extern bool cxGridTabAccelSupport;

}  // namespace grid
