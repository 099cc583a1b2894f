#pragma once
// Tabbed groups: one child shown at a time behind a tab strip. The strip is
// the lists' window-less tab control (settings, layout, controller and
// painter); the tabbed specific is its host and two elements route the
// layout's mouse into its controller.
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutTabbedOptions.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/owned.h"

namespace layout {

class TdxLayoutTabbedViewInfo : public lists::TcxCustomTabControlViewInfo {
  RTL_CLASS(TdxLayoutTabbedViewInfo, lists::TcxCustomTabControlViewInfo)

 public:
  TdxLayoutTabbedViewInfo(rtl::TPersistent* AOwner, TdxLayoutGroupViewInfoTabbedSpecific* ASpecific)
      : lists::TcxCustomTabControlViewInfo(AOwner), FSpecific(ASpecific) {}
  TdxLayoutGroupViewInfo* GetGroupViewInfo() const;
  // Measuring leaves no scroll state behind for the real layout (the last
  // visible index is the layout's own output and is computed again).
  void ResetVisibleTabIndexes() {
    SetFirstTabVisibleIndex(-1);
    SetMainTabVisibleIndex(-1);
  }

 protected:
  int DoGetTabIndex() const override;
  void DoSetTabIndex(int AValue) override;

 private:
  TdxLayoutGroupViewInfoTabbedSpecific* FSpecific;
};

class TdxLayoutTabbedController : public lists::TcxCustomTabControlController {
  RTL_CLASS(TdxLayoutTabbedController, lists::TcxCustomTabControlController)

 public:
  TdxLayoutTabbedController(rtl::TPersistent* AOwner, TdxLayoutGroupViewInfoTabbedSpecific* ASpecific)
      : lists::TcxCustomTabControlController(AOwner), FSpecific(ASpecific) {}
  TPoint GetClientToScreen(const TPoint& P) override;
  TPoint GetScreenToClient(const TPoint& P) override;

 private:
  TdxLayoutGroupViewInfoTabbedSpecific* FSpecific;
};

// The element over one tab strip: takes the layout's mouse there and hands
// it to the tab controller in tab-control coordinates.
class TdxTabControlElementViewInfo : public TdxCustomLayoutItemElementViewInfo {
  RTL_CLASS(TdxTabControlElementViewInfo, TdxCustomLayoutItemElementViewInfo)

 public:
  using TdxCustomLayoutItemElementViewInfo::TdxCustomLayoutItemElementViewInfo;
  TdxCustomLayoutGroup* GetGroup() const;
  void Bind(TdxLayoutTabbedController* AController, TdxLayoutTabbedViewInfo* AViewInfo) {
    FTabController = AController;
    FTabViewInfo = AViewInfo;
  }
  bool GetVisible() const override;
  void MouseLeave() override;
  void MouseDown(int X, int Y) override;
  void MouseMove(int X, int Y) override;
  void MouseUp(int X, int Y) override;

 private:
  TPoint ToTabControl(int X, int Y) const;
  TdxLayoutTabbedController* FTabController = nullptr;
  TdxLayoutTabbedViewInfo* FTabViewInfo = nullptr;
};

class TdxLayoutGroupViewInfoTabbedSpecific : public TdxLayoutGroupViewInfoHorizontalSpecific {
 public:
  explicit TdxLayoutGroupViewInfoTabbedSpecific(TdxLayoutGroupViewInfo* AGroupViewInfo);
  ~TdxLayoutGroupViewInfoTabbedSpecific() override;

  TdxLayoutGroupViewInfo* GroupViewInfo() const { return FGroupViewInfo; }
  TdxLayoutTabbedOptions* GetTabbedOptions() const;
  bool HasTabControl() const { return FTabViewInfo != nullptr; }
  TdxLayoutTabbedViewInfo* TabViewInfo() const { return FTabViewInfo.get(); }
  TdxLayoutTabbedController* TabController() const { return FTabController.get(); }
  lists::TcxPCCustomPainter* TabPainter() const { return FTabPainter.get(); }
  TdxTabControlElementViewInfo* TabControlElementViewInfo() const { return FTabControlElementViewInfo; }
  TdxTabControlElementViewInfo* TabControlElementViewInfoOpposite() const { return FTabControlElementViewInfoOpposite; }
  TRect TabControlBounds() const { return FTabControlBounds; }
  lists::IcxTabControl* TabControl() const;
  // The visible index of the tab at P (container coordinates); -1 over none.
  int GetHitTabIndex(const TPoint& P) const;
  bool CanDrawSpecificControls() const;
  void DrawSpecificControls(core::TcxCanvas* ACanvas);
  void DrawTabControl(core::TcxCanvas* ACanvas);
  bool CanFocus() const override;
  bool CanFocusOnClick(int X, int Y) const;
  bool KeyDown(rtl::Word& AKey, ui::TShiftState AShift) override;
  bool ProcessDialogChar(rtl::Word AChar) override;
  TRect GetChildInplaceRenameBounds(TdxCustomLayoutItemViewInfo* AChild) const;
  virtual void CalculateTabControl();
  // The tabs' captions taken again and the strip measured and calculated
  // again where it stands, as a calculation does; true when no tab moved or
  // changed size and the group's measure stays, with the strips to repaint.
  bool RecalculateTabsInPlace(std::vector<TRect>& AStrips);

  void CalculateItemsAreaBounds(TRect& R) override;
  // The tab control made again for the group's children as they are now.
  void Renew() override;
  int GetItemsAreaOffset(TdxLayoutSide ASide) const override;
  int GetItemsAreaWidth(bool AMin) const override;
  int GetItemsAreaHeight(bool AMin) const override;
  bool AllowDrawChild(TdxCustomLayoutItemViewInfo* AChild) const override;
  bool AllowChildHasBorder() const override { return false; }
  TdxLayoutItemControlAreaAlignment GetDefaultItemControlAreaAlignment() const override { return catNone; }
  void SetOffset(const TPoint& P) override;
  void AssignBounds(const TdxLayoutGroupViewInfoSpecific* ASource) override;
  void CorrectDropAreaPart(const TPoint& P, TdxLayoutDropAreaPart& APart) override;
  TdxLayoutActionType GetDropActionType(TdxLayoutDropAreaPart) const override { return atInsert; }
  TdxLayoutDropAreaPart GetDropAreaPart(const TPoint& P) const override;
  TRect GetDropExpectedBounds(const TdxLayoutDragDropInfo& AInfo) const override;
  TdxLayoutAlign GetDropExpectedAlign(const TdxLayoutDragDropInfo&) const override {
    return dxLayoutAlign(ahClient, avClient);
  }

 protected:
  void CalculateItemsHorizontalBounds(const TRect& A) override;

 private:
  class Host;
  void CreateTabControl();
  void DestroyTabControl();
  void CalculateTabArea();
  void MeasureTabArea(int ADelta);
  TRect GetTabsRect(bool AOpposite) const;
  bool IsHorizontalTabs() const;

  rtl::OwnedPtr<Host> FHost;
  TdxLayoutTabControlHost* FGroupHost = nullptr;  // cleared if the group goes first
  TRect FTabControlBounds{};
  TdxTabControlElementViewInfo* FTabControlElementViewInfo = nullptr;          // in the group's element list
  TdxTabControlElementViewInfo* FTabControlElementViewInfoOpposite = nullptr;  // in the group's element list
  rtl::OwnedPtr<TdxLayoutTabbedController> FTabController;
  rtl::OwnedPtr<TdxLayoutTabbedViewInfo> FTabViewInfo;
  rtl::OwnedPtr<lists::TcxPCCustomPainter> FTabPainter;
  bool FTabViewInfoCalculated = false;
  int FMinContentSize = 0;
};

}  // namespace layout
