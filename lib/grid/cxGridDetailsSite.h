#pragma once
// The area that shows the view of one level: it sizes itself around the
// active view, places that view's site inside its frame, paints the frame
// and the background, and routes hit tests to the view.
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/grid/forward.h"
#include "lib/lists/cxPC.h"
#include "platform/rtl/owned.h"

namespace grid {

class TcxCustomGridDetailsSiteTabsViewInfo;

// The look of the level tabs, kept by the grid: every change resizes it.
class TcxGridLevelTabs : public rtl::TPersistent {
  RTL_CLASS(TcxGridLevelTabs, rtl::TPersistent)

 public:
  explicit TcxGridLevelTabs(TcxCustomGrid* AGrid);
  ~TcxGridLevelTabs() override;
  void Assign(rtl::TPersistent* Source) override;

  TcxCustomGrid* Grid() const { return FGrid; }
  ui::TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(ui::TAlignment AValue);
  int ImageBorder() const { return FImageBorder; }
  void SetImageBorder(int AValue);
  // Its own images, else the grid's.
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  lists::TcxTabSlants* Slants() const { return FSlants.get(); }
  void SetSlants(lists::TcxTabSlants* AValue) { FSlants->Assign(AValue); }
  // 0: the style of the look-and-feel.
  int Style() const { return FStyle; }
  void SetStyle(int AValue);

 protected:
  void Changed();

 private:
  void SlantsChanged(TObject*) { Changed(); }
  void ImagesFreed(rtl::TComponent* AComponent);

  TcxCustomGrid* FGrid;
  ui::TAlignment FCaptionAlignment = ui::TAlignment::taCenter;
  int FImageBorder = 0;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<core::TcxFreeNotificator> FImagesNotificator;
  rtl::OwnedPtr<lists::TcxTabSlants> FSlants;
  int FStyle = 0;
};

// What a strip carries across a rebuild of its site: the user's scroll
// position and the strip's bounds.
class TcxCustomGridDetailsSiteViewInfoCachedInfo : public TObject {
  RTL_CLASS(TcxCustomGridDetailsSiteViewInfoCachedInfo, TObject)

 public:
  int TabsFirstVisibleIndex = -1;
  TRect TabsBounds{};
  bool TabsBoundsAssigned = false;
};
using TcxCustomGridDetailsSiteViewInfoCachedInfoClass = TcxCustomGridDetailsSiteViewInfoCachedInfo* (*)();

// A level tab (or the strip beside the tabs, naming the active level).
class TcxGridDetailsSiteTabHitTest : public TcxCustomGridHitTest {
  RTL_CLASS(TcxGridDetailsSiteTabHitTest, TcxCustomGridHitTest)

 public:
  int GetHitTestCode() const override { return htTab; }
  void Assign(TcxCustomGridHitTest* ASource) override;
  TcxGridLevel* Level = nullptr;
  TcxCustomGridDetailsSiteViewInfo* Owner = nullptr;
};

class TcxCustomGridDetailsSiteViewInfo : public core::TcxComponent {
  RTL_CLASS(TcxCustomGridDetailsSiteViewInfo, core::TcxComponent)

 public:
  explicit TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel);
  ~TcxCustomGridDetailsSiteViewInfo() override;

  TRect Bounds{};
  TcxGridLevel* Level() const { return FLevel; }
  TcxCustomGridView* ActiveGridView();
  virtual bool ActiveGridViewExists();
  TRect ClientBounds();
  int ClientWidth() { const TRect r = ClientBounds(); return r.right - r.left; }
  int ClientHeight() { const TRect r = ClientBounds(); return r.bottom - r.top; }
  TRect GetFrameBounds();
  int NonClientWidth() { return (Bounds.right - Bounds.left) - ClientWidth(); }
  int NonClientHeight() { return (Bounds.bottom - Bounds.top) - ClientHeight(); }
  virtual bool FullyVisible() { return FFullyVisible; }
  virtual int NormalHeight() { return FNormalHeight; }

  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual TColor GetBkColor();
  virtual TColor GetFrameColor();
  virtual int GetFrameWidth();
  virtual int GetEmptyClientHeight() { return 100; }
  virtual int GetEmptyClientWidth() { return 200; }
  virtual int GetMaxNormalHeight() { return 32000; }
  virtual int GetMinWidth() { return GetMaxWidth(); }
  int GetHeight() { return CalculateHeight(); }
  int GetWidth() { return CalculateWidth(); }
  virtual bool GetVisible() { return true; }
  virtual bool IsTabVisible(TcxGridLevel* ALevel);
  virtual bool SupportsTabAccelerators() { return false; }
  virtual void BeforeRecalculation();
  virtual void Calculate(int ALeftBound, int ATopBound);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void VisibilityChanged(bool AVisible);
  // The active view, let go of while it stays shown: a site rebuilt over the
  // same view places it again, so this one, going, does not hide it (which
  // moves its window away and back and repaints all of it). Null when the
  // site has no live active view.
  TcxCustomGridView* ReleaseActiveGridView();
  void Paint(core::TcxCanvas* ACanvas);

  // ---- level tabs
  TcxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() {
    CreateTabs();
    return FTabsViewInfo.get();
  }
  bool HasTabs() { return TabsViewInfo() != nullptr; }
  virtual void GetLevelTabDefaultParams(core::TcxViewParams& AParams);
  virtual void GetLevelTabParams(TcxGridLevel* ALevel, core::TcxViewParams& AParams);
  // The strip takes Alt+letter of a level caption; false without a strip.
  virtual bool ProcessDialogChar(int ACharCode);
  virtual void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) { AHitTest->Owner = this; }
  // Saved before the site is rebuilt (the caller owns AInfo, made here) and
  // given to the rebuilt site, which frees it.
  void GetCachedInfo(TcxCustomGridDetailsSiteViewInfoCachedInfo*& AInfo);
  void SetCachedInfo(TcxCustomGridDetailsSiteViewInfoCachedInfo*& AInfo);
  virtual TcxCustomGridDetailsSiteViewInfoCachedInfoClass GetCachedInfoClass();
  virtual bool NeedCachedTabsBounds() { return true; }

  // What each kind of site answers.
  virtual core::TcxCanvas* GetCanvas() = 0;
  virtual TcxControl* GetContainer() = 0;
  // The designer's controller of whatever the site stands on; none outside
  // design time.
  virtual TcxCustomGridDesignController* GetDesignController() = 0;
  virtual int GetMasterRecord() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetMaxWidth() = 0;
  virtual TcxCustomGridView* GetActiveGridView() = 0;
  virtual TcxGridLevel* GetActiveLevel() = 0;
  virtual void ChangeActiveTab(TcxGridLevel* ALevel, bool AFocusView) = 0;
  virtual bool DetailHasData(TcxGridLevel* ALevel) = 0;
  virtual lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter();

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
  TPoint MaxDetailSize();
  // Makes the strip the level asks for; called by the constructor.
  void CreateTabs();
  using TcxGridDetailsSiteTabsViewInfoClass =
      TcxCustomGridDetailsSiteTabsViewInfo* (*)(TcxCustomGridDetailsSiteViewInfo*);
  virtual TcxGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass();

 private:
  TcxGridLevel* FLevel;
  TcxCustomGridView* FActiveGridView = nullptr;
  bool FActiveGridViewFetched = false;
  bool FFullyVisible = true;
  int FNormalHeight = 0;
  rtl::OwnedPtr<TcxCustomGridDetailsSiteTabsViewInfo> FTabsViewInfo;
  bool FTabsCreated = false;
};

// Paints a details site: the frame, then the background of its client area.
class TcxGridDetailsSitePainter {
 public:
  TcxGridDetailsSitePainter(core::TcxCanvas* ACanvas, TcxCustomGridDetailsSiteViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  void Paint();

 protected:
  void DrawFrame();
  void DrawTabs();
  void DrawBackground();

 private:
  core::TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteViewInfo* FViewInfo;
};

// ---- level tabs -------------------------------------------------------------------------------

// The tab settings of a strip: one tab per level, carrying the level.
class TcxGridLevelTabsProperties : public lists::TcxCustomTabControlProperties {
  RTL_CLASS(TcxGridLevelTabsProperties, lists::TcxCustomTabControlProperties)

 public:
  TcxGridLevelTabsProperties(rtl::TPersistent* AOwner, TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo);
  ~TcxGridLevelTabsProperties() override;
  void AfterConstruction() override;

  void AddLevel(TcxGridLevel* ALevel);
  TcxGridLevel* GetLevel(int AIndex) const;
  TcxGridLevel* GetActiveLevel() const;
  void SetActiveLevel(TcxGridLevel* ALevel);
  int IndexOfLevel(TcxGridLevel* ALevel) const;
  // The caption a level's tab shows, its ampersands by the accelerator rules.
  String GetLevelDisplayText(TcxGridLevel* ALevel) const;
  bool FocusActiveViewOnChange() const { return FFocusActiveViewOnChange; }
  void SetFocusActiveViewOnChange(bool AValue) { FFocusActiveViewOnChange = AValue; }
  bool UnderlineHotKeys() const { return FUnderlineHotKeys; }
  void SetUnderlineHotKeys(bool AValue);

 protected:
  bool CanProcessChanged() const override;

 private:
  void LevelFreed(rtl::TComponent* AComponent);

  TcxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo;
  bool FFocusActiveViewOnChange = false;
  bool FUnderlineHotKeys = false;
  rtl::OwnedPtr<core::TcxFreeNotificator> FFreeNotificator;
};

class TcxGridLevelTabsController : public lists::TcxCustomTabControlController {
  RTL_CLASS(TcxGridLevelTabsController, lists::TcxCustomTabControlController)

 public:
  TcxGridLevelTabsController(rtl::TPersistent* AOwner, TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo)
      : lists::TcxCustomTabControlController(AOwner), FTabsViewInfo(ATabsViewInfo) {}
  bool HandleDialogChar(int Key) override;
  TPoint GetClientToScreen(const TPoint& P) override;
  TPoint GetScreenToClient(const TPoint& P) override;

 private:
  TcxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo;
};

class TcxGridLevelTabsViewInfo : public lists::TcxCustomTabControlViewInfo {
  RTL_CLASS(TcxGridLevelTabsViewInfo, lists::TcxCustomTabControlViewInfo)

 public:
  TcxGridLevelTabsViewInfo(rtl::TPersistent* AOwner, TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo)
      : lists::TcxCustomTabControlViewInfo(AOwner) {
    (void)ATabsViewInfo;
  }
  bool HasBorders() const override { return false; }
};

// The strip of level tabs of a details site: a cell hosting a window-less
// tab control. A pick of the user switches the site's active level after
// the mouse or accelerator handling; a refused switch leaves the tabs on the
// real active level.
class TcxCustomGridDetailsSiteTabsViewInfo : public TcxCustomGridCellViewInfo {
  RTL_CLASS(TcxCustomGridDetailsSiteTabsViewInfo, TcxCustomGridCellViewInfo)

 public:
  static constexpr TRect cxDefaultTabsBounds{0, 0, 289, 193};

  explicit TcxCustomGridDetailsSiteTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASiteViewInfo);
  ~TcxCustomGridDetailsSiteTabsViewInfo() override;

  TcxCustomGridDetailsSiteViewInfo* SiteViewInfo() const { return FSiteViewInfo; }
  TcxGridLevel* Level() const { return FSiteViewInfo->Level(); }
  TcxCustomGrid* Grid() const;
  TcxGridLevelTabsProperties* TabsProperties() const { return FTabsProperties.get(); }
  TcxGridLevelTabsController* TabsController() const { return FTabsController.get(); }
  TcxGridLevelTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }
  lists::TcxPCCustomPainter* TabsPainter() const { return FTabsPainter.get(); }
  lists::IcxTabControl* TabControl() const;

  using TcxCustomGridCellViewInfo::Calculate;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  void BeforeRecalculation() override;
  virtual void AdjustBounds() {}
  virtual bool AreTabsRotated() { return false; }
  virtual TColor GetBkColor();
  virtual TRect GetBoundsRect() { return Bounds; }
  // R less the strip: its width on the left, or its height at the top.
  virtual void GetClientBounds(TRect& R);
  virtual bool ProcessDialogChar(int ACharCode);
  lists::TcxTabPosition GetTabPosition();
  int StripWidth() { return CalculateWidth(); }
  int StripHeight() { return CalculateHeight(); }
  // Points the current tab at the site's active level, raising no change.
  void SynchronizeActiveLevel();

  core::TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  bool GetHotTrack() override { return true; }
  bool MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  bool MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  void MouseLeave() override;
  bool PtInCaller(const TPoint& P) override;
  TcxGridCellPainterClass GetPainterClass() override;

  // The host side of the window-less tab control.
  void InvalidateTabsRect(const TRect& R);
  void RequestTabsLayout();

 protected:
  virtual void InitTabs();
  virtual void InitTabsData();
  virtual void InitTabsHotKeyParams();
  virtual void InitTabsLayout();
  virtual void InitTabsStyle();
  virtual void InitTabsViewParams();
  int CalculateHeight() override;
  int CalculateWidth() override;
  void DoInvalidate() override;
  const rtl::ClassInfo* GetHitTestClass() override;
  TcxCustomGridHitTest* GetHitTestInstance() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // Runs the site's change when the user picked another tab.
  void CheckActiveLevel();

 private:
  class Host;
  void TabsChanged(TObject* Sender);
  void PrepareTabCanvasFont(TObject* Sender, lists::TcxTab* ATab, core::TcxCanvas* ACanvas);
  TPoint ToTabs(const TPoint& P) const { return TPoint{P.x - Bounds.left, P.y - Bounds.top}; }

  TcxCustomGridDetailsSiteViewInfo* FSiteViewInfo;
  rtl::OwnedPtr<Host> FHost;
  rtl::OwnedPtr<TcxGridLevelTabsProperties> FTabsProperties;
  rtl::OwnedPtr<TcxGridLevelTabsController> FTabsController;
  rtl::OwnedPtr<TcxGridLevelTabsViewInfo> FTabsViewInfo;
  rtl::OwnedPtr<lists::TcxPCCustomPainter> FTabsPainter;
  bool FNeedActiveLevelChanged = false;
  bool FSynchronizing = false;
};

class TcxGridDetailsSiteLeftTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
  RTL_CLASS(TcxGridDetailsSiteLeftTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)

 public:
  using TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo;
  void AdjustBounds() override;
  bool AreTabsRotated() override { return true; }
};

class TcxGridDetailsSiteTopTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
  RTL_CLASS(TcxGridDetailsSiteTopTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)

 public:
  using TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo;
  void AdjustBounds() override;
};

// Paints the strip: the tab control's own coordinates land on the strip,
// clipped to its client rectangle.
class TcxGridDetailsSiteTabsPainter : public TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridDetailsSiteTabsPainter, TcxCustomGridCellPainter)

 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void Paint() override;
};

}  // namespace grid
