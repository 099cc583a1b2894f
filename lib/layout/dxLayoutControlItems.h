#pragma once
// Items that host a real control: the control options, the control item and
// the item with its control (re-parented into the layout's window, watched
// through its window procedure, moved after every calculation or parked off
// screen while hidden), the control adapters with their registry, and the
// view infos that divide such an item between caption and control.
#include <memory>
#include <utility>
#include <vector>

#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/owned.h"

namespace lookandfeel {
class TcxWindowProcLinkedObject;
}

namespace layout {

class TdxLayoutItem;
class TdxCustomLayoutControlAdapter;
class TdxLayoutControlItemControlViewInfo;

// ---- options -------------------------------------------------------------------------

// Where the control stands in its control area; a client alignment fills it.
class TdxLayoutItemControlOptions : public TdxCustomLayoutItemOptions {
  RTL_CLASS(TdxLayoutItemControlOptions, TdxCustomLayoutItemOptions)

 public:
  explicit TdxLayoutItemControlOptions(TdxCustomLayoutItem* AItem) : TdxCustomLayoutItemOptions(AItem) {}
  void Assign(TPersistent* ASource) override;
  static void Published(rtl::PropTable<TdxLayoutItemControlOptions>& p);

  TdxLayoutAlignHorz AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(TdxLayoutAlignHorz AValue);
  TdxLayoutAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TdxLayoutAlignVert AValue);
  bool AutoControlAreaAlignment() const { return FAutoControlAreaAlignment; }
  void SetAutoControlAreaAlignment(bool AValue);
  bool AutoColor() const { return FAutoColor; }
  void SetAutoColor(bool AValue);
  // By the caption side: left or right captions fix the width, top or bottom
  // ones the height. Setting it true aligns the control away from the
  // caption; false makes both alignments client.
  bool FixedSize() const;
  void SetFixedSize(bool AValue);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int AValue);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int AValue);
  bool Opaque() const { return FOpaque; }
  void SetOpaque(bool AValue);
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool AValue);

  bool IsWidthFixed() const { return FAlignHorz != ahClient; }
  bool IsHeightFixed() const { return FAlignVert != avClient; }

 private:
  TdxLayoutAlignHorz FAlignHorz = ahClient;
  TdxLayoutAlignVert FAlignVert = avClient;
  bool FAutoControlAreaAlignment = true;
  bool FAutoColor = false;
  int FMinHeight = 20;
  int FMinWidth = 20;
  bool FOpaque = false;
  bool FShowBorder = true;
};

// ---- items ---------------------------------------------------------------------------

class TdxLayoutControlItem : public TdxCustomLayoutLabeledItem {
  RTL_CLASS(TdxLayoutControlItem, TdxCustomLayoutLabeledItem)

 public:
  explicit TdxLayoutControlItem(TComponent* AOwner) : TdxCustomLayoutLabeledItem(AOwner) {}
  ~TdxLayoutControlItem() override;
  void Assign(TPersistent* ASource) override;

  TdxLayoutItemControlOptions* ControlOptions() const { return FControlOptions.get(); }
  void SetControlOptions(TdxLayoutItemControlOptions* AValue) { FControlOptions->Assign(AValue); }
  TdxLayoutItemCaptionOptions* ItemCaptionOptions() const {
    return static_cast<TdxLayoutItemCaptionOptions*>(CaptionOptions());
  }
  // The size the control wants (taken when it is set and when it resizes
  // itself); the control area is measured from it.
  TSize OriginalControlSize() const { return FOriginalControlSize; }
  virtual bool CanFocusControl() const { return HasControl() && Enabled(); }

 protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;
  virtual std::unique_ptr<TdxLayoutItemControlOptions> CreateControlOptions();
  // Takes a caption layout or alignment its visible control-item siblings
  // all share.
  void DoInit() override;

  TSize FOriginalControlSize{};

 private:
  rtl::OwnedPtr<TdxLayoutItemControlOptions> FControlOptions;
};

class TdxLayoutItem : public TdxLayoutControlItem {
  RTL_CLASS(TdxLayoutItem, TdxLayoutControlItem)

 public:
  explicit TdxLayoutItem(TComponent* AOwner) : TdxLayoutControlItem(AOwner) {}
  ~TdxLayoutItem() override;
  static void Published(rtl::PropTable<TdxLayoutItem>& p);
  void BeforeDestruction() override;
  int GetItemClassKind() const override { return 0; }
  String GetNameSuffix() const override { return u"Item"; }

  ui::TControl* Control() const { return FControl; }
  // Raises "Container cannot be a control for its item." for the layout's
  // own window and "The %s control is already used by %s item." for a
  // control another item hosts; the item is unchanged then.
  void SetControl(ui::TControl* AValue);
  bool HasControl() const override { return FControl != nullptr; }
  // Only while designing: at run time the item can be hidden (its control
  // parked with it), never freed, which would leave its control behind.
  bool CanDelete() override;
  bool HasWinControl() const { return GetWinControl() != nullptr; }
  ui::TWinControl* GetWinControl() const;
  TdxCustomLayoutControlAdapter* ControlAdapter() const { return FControlAdapter.get(); }
  bool ControlLocked() const { return FControlLocked; }
  TSize ControlSizeBeforeDestruction() const { return FControlSizeBeforeDestruction; }
  bool ControlSizeChanged() const { return FControlSizeChanged; }
  void SetControlSizeChanged(bool AValue) { FControlSizeChanged = AValue; }

  bool CanFocusControl() const override { return CanFocusControl(true); }
  bool CanFocusControl(bool ACheckTabStop) const;
  void SetControlFocus();
  bool FocusFirst(bool ACheckTabStop) override;
  bool CanFocusControlOnCaptionClick() const;
  void DoCaptionClick() override;
  void DoGetTabOrderList(std::vector<ui::TWinControl*>& AList) override;
  // An accelerator focuses the control; the focused window leads to the
  // item (dxLayoutFocus.cpp).
  bool CanProcessAccel() const override { return CanFocusControl(false); }
  bool ProcessAccel() override;
  ui::TWinControl* GetFocusWindow() const override { return GetWinControl(); }

  void SaveOriginalControlSize();
  void SaveControlSizeBeforeDestruction();
  void RestoreItemControlBounds();
  void SetControlVisibility();
  void SetControlEnablement();
  void CheckAutoSize() override;

  void BeforeCalculateViewInfo() override;
  void AfterCalculateViewInfo() override;
  void ApplyCalculatedChanges() override;
  void SetInitialSettings() override;

  virtual void ControlWndProc(ui::TMessage& Message);

 protected:
  void Notification(TComponent* AComponent, rtl::TOperation AOperation) override;
  void ContainerChanged() override;
  void CustomizationChanged() override;
  void EnabledChanged() override;
  virtual std::unique_ptr<TdxCustomLayoutControlAdapter> CreateControlAdapter();

 private:
  void releaseControl();
  void prepareControl();
  void initializeAdapter();
  TRect calculatedControlBounds() const;

  ui::TControl* FControl = nullptr;
  // FControl as a windowed control, or null: found once when it is given.
  ui::TWinControl* FWinControl = nullptr;
  bool FControlLocked = false;
  rtl::OwnedPtr<TdxCustomLayoutControlAdapter> FControlAdapter;
  TSize FControlSizeBeforeDestruction{};
  bool FIsInternalHandleCreating = false;
  bool FIsNewControlSizeAssigned = false;
  bool FIsReseting = false;
  TSize FNewControlSize{-1, -1};
  bool FControlSizeChanged = false;
  lookandfeel::TcxWindowProcLinkedObject* FWindowProcObject = nullptr;
};

// ---- adapters ------------------------------------------------------------------------

// Adjusts the layout to one kind of control: its border, colour and sizing.
class TdxCustomLayoutControlAdapter : public TPersistent {
  RTL_CLASS(TdxCustomLayoutControlAdapter, TPersistent)

 public:
  explicit TdxCustomLayoutControlAdapter(TdxLayoutItem* AItem) : FItem(AItem) {}
  TdxLayoutItem* Item() const { return FItem; }
  ui::TControl* Control() const { return FItem->Control(); }

  virtual void HideControlBorder();
  virtual void Init();
  virtual void AfterCalculateViewInfo();
  virtual void InternalSetInitialSettings() {}
  virtual bool NeedBorder();
  virtual bool ShowItemCaption();
  virtual bool UseItemColor();
  virtual bool AllowCheckAutoSize() { return false; }
  virtual bool AllowCheckSize() { return true; }
  virtual TSize GetControlAutoSize();
  virtual void SetControlAutoWidth(bool) {}
  virtual void SetControlAutoHeight(bool) {}
  virtual void BeginCustomization() {}
  virtual void EndCustomization() {}
  void SetInitialSettings();

  // A published "BorderStyle" property of the border-style enumeration.
  bool HasBorderProperty() const;

 private:
  TdxLayoutItem* FItem;
};

using TdxCustomLayoutControlAdapterClass = std::unique_ptr<TdxCustomLayoutControlAdapter> (*)(TdxLayoutItem*);

template <class T>
std::unique_ptr<TdxCustomLayoutControlAdapter> dxLayoutMakeAdapter(TdxLayoutItem* AItem) {
  return std::make_unique<T>(AItem);
}

// Control classes and the adapters made for them; the last registration
// that matches a control's class or an ancestor of it wins.
class TdxLayoutControlAdapterDefs {
 public:
  struct TDef {
    const rtl::ClassInfo* ControlClass;
    TdxCustomLayoutControlAdapterClass AdapterClass;
  };
  void Register(const rtl::ClassInfo* AControlClass, TdxCustomLayoutControlAdapterClass AAdapterClass);
  void Unregister(const rtl::ClassInfo* AControlClass, TdxCustomLayoutControlAdapterClass AAdapterClass);
  TdxCustomLayoutControlAdapterClass GetAdapterClass(ui::TControl* AControl) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const TDef& Items(int AIndex) const { return FItems.at(AIndex); }
  void Delete(int AIndex);
  void ClearItems() { FItems.clear(); }

 private:
  std::vector<TDef> FItems;
};

// Made on first use; freed when its last pair is unregistered.
TdxLayoutControlAdapterDefs* dxLayoutControlAdapterDefs();
void dxLayoutRegisterControlAdapter(const rtl::ClassInfo* AControlClass,
                                    TdxCustomLayoutControlAdapterClass AAdapterClass);
void dxLayoutUnregisterControlAdapter(const rtl::ClassInfo* AControlClass,
                                      TdxCustomLayoutControlAdapterClass AAdapterClass);

// ---- view infos ----------------------------------------------------------------------

// The area of an item's control: the control's rectangle and the border
// the layout draws around it.
class TdxLayoutControlItemControlViewInfo : public TdxCustomLayoutItemElementViewInfo {
  RTL_CLASS(TdxLayoutControlItemControlViewInfo, TdxCustomLayoutItemElementViewInfo)

 public:
  using TdxCustomLayoutItemElementViewInfo::TdxCustomLayoutItemElementViewInfo;
  virtual void CalculateControlBounds();
  // Sides: 0 left, 1 right, 2 top, 3 bottom.
  virtual int GetBorderWidth(int ASide) const;
  virtual int GetControlAreaHeight(int AHeight) const;
  virtual int GetControlAreaWidth(int AWidth) const;
  virtual TSize GetOriginalControlSize() const;
  virtual bool HasBorder() const;
  virtual void CalculateInternalTabOrder(int&) {}
  virtual void CalculateTabOrder(int&) {}

  bool GetVisible() const override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  int CalculateMinWidth() override;
  int CalculateMinHeight() override;
  void Calculate(const TRect& R) override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;

  TdxLayoutControlItem* ControlItem() const { return static_cast<TdxLayoutControlItem*>(GetItem()); }
  TRect ControlBounds() const { return FControlBounds; }
  void SetControlBounds(const TRect& R) { FControlBounds = R; }
  TSize PrevControlSize() const { return FPrevControlSize; }
  void SetPrevControlSize(const TSize& S) { FPrevControlSize = S; }

 protected:
  TRect FControlBounds{};
  TSize FPrevControlSize{};
};

class TdxLayoutItemControlViewInfo : public TdxLayoutControlItemControlViewInfo {
  RTL_CLASS(TdxLayoutItemControlViewInfo, TdxLayoutControlItemControlViewInfo)

 public:
  using TdxLayoutControlItemControlViewInfo::TdxLayoutControlItemControlViewInfo;
  void CalculateTabOrder(int& AOrder) override;
  ui::TControl* GetControl() const;
};

class TdxLayoutControlItemCaptionViewInfo : public TdxLayoutLabeledItemCaptionViewInfo {
  RTL_CLASS(TdxLayoutControlItemCaptionViewInfo, TdxLayoutLabeledItemCaptionViewInfo)

 public:
  using TdxLayoutLabeledItemCaptionViewInfo::TdxLayoutLabeledItemCaptionViewInfo;
};

class TdxLayoutItemCaptionViewInfo : public TdxLayoutControlItemCaptionViewInfo {
  RTL_CLASS(TdxLayoutItemCaptionViewInfo, TdxLayoutControlItemCaptionViewInfo)

 public:
  using TdxLayoutControlItemCaptionViewInfo::TdxLayoutControlItemCaptionViewInfo;
};

class TdxLayoutControlItemViewInfo : public TdxLayoutLabeledItemViewInfo {
  RTL_CLASS(TdxLayoutControlItemViewInfo, TdxLayoutLabeledItemViewInfo)

 public:
  using TdxLayoutLabeledItemViewInfo::TdxLayoutLabeledItemViewInfo;
  virtual bool GetAutoControlAreaAlignment() const;
  virtual TdxCaptionLayout GetCaptionLayout() const;
  virtual bool HasControl() const;

  TdxLayoutControlItemControlViewInfo* ControlViewInfo() const { return FControlViewInfo; }
  TRect ControlAreaBounds() const { return FControlAreaBounds; }
  TdxLayoutItemControlOptions* ControlOptions() const;

  void CalculateViewInfoBounds() override;
  void CalculateInternalViewInfos() override;
  int GetContentWidth(bool AMin) override;
  int GetContentHeight(bool AMin) override;
  int GetAvailableTextAreaWidth() override;
  void PopulateAutoAlignControlList(std::vector<TdxCustomLayoutItemViewInfo*>& AList) override;
  void CalculateInternalTabOrders(int& AOrder) override;
  void CalculateTabOrders(int& AOrder) override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;

 protected:
  void DoCreateViewInfos() override;
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  virtual std::unique_ptr<TdxLayoutControlItemControlViewInfo> CreateControlViewInfo();

  TRect FControlAreaBounds{};

 private:
  TdxLayoutControlItemControlViewInfo* FControlViewInfo = nullptr;  // owned by the element list
};

class TdxLayoutItemViewInfo : public TdxLayoutControlItemViewInfo {
  RTL_CLASS(TdxLayoutItemViewInfo, TdxLayoutControlItemViewInfo)

 public:
  using TdxLayoutControlItemViewInfo::TdxLayoutControlItemViewInfo;
  TdxLayoutItem* GetItem() const { return static_cast<TdxLayoutItem*>(Item()); }
  TdxLayoutItemControlViewInfo* GetControlViewInfo() const {
    return static_cast<TdxLayoutItemControlViewInfo*>(ControlViewInfo());
  }
  bool CanFocusOnClick(int X, int Y) override;
  // The control area of a visible item with a control: windowed controls in
  // the second list, the others in the first.
  void PopulateControlViewInfoList(std::vector<TdxLayoutItemControlViewInfo*>& AGraphic,
                                   std::vector<TdxLayoutItemControlViewInfo*>& AWindowed) override;

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  std::unique_ptr<TdxLayoutControlItemControlViewInfo> CreateControlViewInfo() override;
};

// The control areas under a view info, for placing their controls.
void dxLayoutPopulateControlViewInfoList(TdxCustomLayoutItemViewInfo* AViewInfo,
                                         std::vector<TdxLayoutItemControlViewInfo*>& AGraphic,
                                         std::vector<TdxLayoutItemControlViewInfo*>& AWindowed);

}  // namespace layout
