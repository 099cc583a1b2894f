#pragma once
// The layout control: the window that shows a layout. It owns one layout
// container, hosts the controls its items place as child windows, scrolls
// the layout, sizes itself to it on request, turns the container's posted
// work into private window messages and keeps the layout in the registry,
// an INI file or a stream.
#include <memory>

#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutSelection.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/owned.h"

namespace ui {
struct THintInfo;
}  // namespace ui

namespace rtl {
class TMemoryStream;
class TCustomIniFile;
}  // namespace rtl

namespace layout {

class TdxCustomLayoutControl;
class TdxCustomLayoutHitTest;
class TdxSelectionLayerInplaceEdit;

using lookandfeel::TdxChangeType;

// Private messages the control posts to itself.
constexpr win::UINT DXM_LAYOUT_PLACECONTROLS = 0x80FB;
constexpr win::UINT DXM_LAYOUT_BUILDSELECTIONLAYER = 0x80FC;
constexpr win::UINT DXM_LAYOUT_INVALIDATESELECTIONLAYER = 0x80FD;
constexpr win::UINT DXM_LAYOUT_LAYOUTCHANGED = 0x80FE;
constexpr win::UINT DXM_LAYOUT_CUSTOMIZEFORMUPDATE = 0x8068;

// What a program adds to the stored layout: its own values beside the
// window's and each item's.
using TdxLayoutGetStoredPropertiesEvent = rtl::Method<void(rtl::TObject*, rtl::TStrings*)>;
using TdxLayoutGetStoredPropertyValueEvent = rtl::Method<void(rtl::TObject*, const String&, rtl::Variant&)>;
using TdxLayoutSetStoredPropertyValueEvent = rtl::Method<void(rtl::TObject*, const String&, const rtl::Variant&)>;
using TdxLayoutGetItemStoredPropertiesEvent =
    rtl::Method<void(rtl::TObject*, TdxCustomLayoutItem*, rtl::TStrings*)>;
using TdxLayoutGetItemStoredPropertyValueEvent =
    rtl::Method<void(rtl::TObject*, TdxCustomLayoutItem*, const String&, rtl::Variant&)>;
using TdxLayoutSetItemStoredPropertyValueEvent =
    rtl::Method<void(rtl::TObject*, TdxCustomLayoutItem*, const String&, const rtl::Variant&)>;

// The signature of the old stream header: "XDCL".
constexpr std::uint32_t dxLayoutSignature = 0x4C434458;

class TdxLayoutControlContainer : public TdxLayoutContainer {
  RTL_CLASS(TdxLayoutControlContainer, TdxLayoutContainer)

 public:
  explicit TdxLayoutControlContainer(TComponent* AOwner);
  TdxCustomLayoutControl* Control() const { return FControl; }
  void SetControl(TdxCustomLayoutControl* AValue) { FControl = AValue; }

  TComponent* GetItemsOwner() const override;
  ui::TWinControl* GetItemsParent() const override;
  TComponent* GetItemsParentComponent() const override;
  TRect GetClientBounds() const override;
  TRect GetClientRect() const override;
  TPoint GetScrollOffset() const override;
  ui::TFont* GetDefaultFont() override;
  ui::TFont* GetBoldFont() override;
  bool CanUpdate() const override;
  bool CanGetHitTest(const TPoint& P) const override;
  bool AllowWrapItems() const override;
  bool CanShowCaptionTextInPlace() const override { return true; }
  bool IsShowLockedGroupChildren() const override;
  bool IsAutoControlTabOrders() const override;
  bool IsFocusControlOnItemCaptionClick() const override;
  bool IsSizableHorz() const override;
  bool IsSizableVert() const override;
  void CustomizeFormPostUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) override;
  void PostLayoutChanged() override;
  void PostPlaceControls() override;
  void PostBuildSelectionLayer() override;
  void InvalidateRect(const TRect& R, bool AEraseBackground) override;
  void MakeVisible(const TRect& R, bool AFully) override;
  void CustomizationChanged() override;
  void BeginRename(TdxCustomLayoutItem* AItem, const TRect& ABounds, ui::TFont* AFont) override;
  // Floating groups live in float forms with a layout control of their own
  // (dxLayoutFloatForm.cpp).
  bool IsFloatingSupported() const override { return true; }
  // No drag or sizing runs and no context menu shows.
  bool CanProcessKeyboard() const override;
  bool AllowFloatingGroups() const override;
  TdxLayoutCustomFloatForm* CreateFloatForm() override;
  void InitializeFloatForm(TdxCustomLayoutItem* AItem) override;
  TdxCustomLayoutGroup* GetFloatDock(TdxCustomLayoutItem* AItem) override;
  // The customize form of standard customization (dxLayoutCustomizeForm.cpp).
  TdxLayoutControlCustomCustomizeForm* GetCustomizeForm() const override { return FCustomizeForm; }
  void CreateCustomizeForm() override;
  void DestroyCustomizeForm() override;
  void ShowCustomizeForm() override;
  // The stored layout: the base values, then the window's events
  // (dxLayoutControlStoredProperties.cpp).
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  void GetItemStoredCustomProperties(TdxCustomLayoutItem* AItem, rtl::TStrings* AProperties) override;
  void GetItemStoredCustomPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                        rtl::Variant& AValue) override;
  void SetItemStoredCustomPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                        const rtl::Variant& AValue) override;

 protected:
  void DoCustomizeFormUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) override;

 private:
  TdxCustomLayoutControl* FControl = nullptr;
  TdxLayoutControlCustomCustomizeForm* FCustomizeForm = nullptr;
};

// What the control's painter and view info share: the control.
class TdxCustomLayoutControlHandler {
 public:
  explicit TdxCustomLayoutControlHandler(TdxCustomLayoutControl* AControl) : FControl(AControl) {}
  virtual ~TdxCustomLayoutControlHandler() = default;
  TdxCustomLayoutControl* Control() const { return FControl; }

 protected:
  TdxCustomLayoutControl* FControl;
};

class TdxLayoutControlViewInfo : public TdxCustomLayoutControlHandler {
 public:
  using TdxCustomLayoutControlHandler::TdxCustomLayoutControlHandler;
  TdxLayoutContainerViewInfo* ContainerViewInfo() const;
  bool IsValid() const;
  TRect ContentBounds() const;
  virtual void CreateViewInfos();
  virtual void DestroyViewInfos();
  // Lines up the items of each of the control's alignment constraints, in
  // the control's order; true when there is any.
  virtual bool AlignItems();
  virtual bool AutoAlignControls();
  virtual void CalculateItemsViewInfo();
  virtual bool GetIsTransparent() const;
  virtual void PrepareData();
  virtual core::TcxCanvas* GetCanvas() const;
  void Calculate(bool ARecreateViewData);
};

class TdxLayoutControlPainter : public TdxCustomLayoutControlHandler {
 public:
  using TdxCustomLayoutControlHandler::TdxCustomLayoutControlHandler;
  void Paint();
  virtual core::TcxCanvas* GetInternalCanvas() const;
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual void DrawContent(core::TcxCanvas* ACanvas);
};

class TdxLayoutItemOptions : public TPersistent {
  RTL_CLASS(TdxLayoutItemOptions, TPersistent)

 public:
  explicit TdxLayoutItemOptions(TdxCustomLayoutControl* AControl) : FControl(AControl) {}
  void Assign(TPersistent* ASource) override;
  TPersistent* GetOwner() const override;

  bool AllowFloatingGroups() const { return FAllowFloatingGroups; }
  void SetAllowFloatingGroups(bool AValue) { FAllowFloatingGroups = AValue; }
  bool AllowQuickCustomize() const;
  void SetAllowQuickCustomize(bool AValue);
  bool AllowGroupWrapItems() const;
  void SetAllowGroupWrapItems(bool AValue);
  bool AutoControlAreaAlignment() const { return FAutoControlAreaAlignment; }
  void SetAutoControlAreaAlignment(bool AValue);
  bool AutoControlTabOrders() const { return FAutoControlTabOrders; }
  void SetAutoControlTabOrders(bool AValue);
  bool FocusControlOnItemCaptionClick() const { return FFocusControlOnItemCaptionClick; }
  void SetFocusControlOnItemCaptionClick(bool AValue) { FFocusControlOnItemCaptionClick = AValue; }
  bool ShowLockedGroupChildren() const { return FShowLockedGroupChildren; }
  void SetShowLockedGroupChildren(bool AValue);
  bool ShowQuickCustomizationToolbar() const;
  void SetShowQuickCustomizationToolbar(bool AValue);
  bool SizableHorz() const { return FSizableHorz; }
  void SetSizableHorz(bool AValue) { FSizableHorz = AValue; }
  bool SizableVert() const { return FSizableVert; }
  void SetSizableVert(bool AValue) { FSizableVert = AValue; }

 protected:
  // The whole layout again.
  virtual void Changed();

 private:
  TdxCustomLayoutControl* FControl;
  bool FAllowFloatingGroups = false;
  bool FAutoControlAreaAlignment = true;
  bool FAutoControlTabOrders = true;
  bool FFocusControlOnItemCaptionClick = false;
  bool FShowLockedGroupChildren = true;
  bool FSizableHorz = false;
  bool FSizableVert = false;
};

class TdxStoringOptions : public TPersistent {
  RTL_CLASS(TdxStoringOptions, TPersistent)

 public:
  void Assign(TPersistent* ASource) override;
  const String& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const String& AValue) { FIniFileName = AValue; }
  const String& RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const String& AValue) { FRegistryPath = AValue; }
  bool StoreToIniFile() const { return FStoreToIniFile; }
  void SetStoreToIniFile(bool AValue) { FStoreToIniFile = AValue; }
  bool StoreToRegistry() const { return FStoreToRegistry; }
  void SetStoreToRegistry(bool AValue) { FStoreToRegistry = AValue; }

  bool CanStoreToIniFile() const { return FStoreToIniFile && !FIniFileName.empty(); }
  bool CanStoreToRegistry() const { return FStoreToRegistry && !FRegistryPath.empty(); }
  bool CanRestoreFromIniFile() const;
  bool CanRestoreFromRegistry() const;

 private:
  String FIniFileName;
  String FRegistryPath;
  bool FStoreToIniFile = false;
  bool FStoreToRegistry = false;
};

class TdxCustomLayoutControl : public lookandfeel::TcxScrollingControl,
                               public IdxLayoutContainerOwner,
                               public IdxSelectionChanged,
                               public IdxLayoutDragAndDropControl {
  RTL_CLASS(TdxCustomLayoutControl, lookandfeel::TcxScrollingControl)

 public:
  // A drag of an item begun outside the window (the customize form's trees).
  void BeginLayoutDragAndDrop() override;
  explicit TdxCustomLayoutControl(TComponent* AOwner);
  ~TdxCustomLayoutControl() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // ---- layout access
  TdxLayoutContainer* GetContainer() override { return FContainer; }
  TdxLayoutControlContainer* Container() const { return FContainer; }
  TdxLayoutGroup* Items() const { return FContainer ? FContainer->Root() : nullptr; }
  TdxLayoutItem* FindItem(ui::TControl* AControl) const;
  TdxCustomLayoutHitTest* GetHitTest(const TPoint& P);
  TdxCustomLayoutHitTest* GetHitTest(int X, int Y) { return GetHitTest(TPoint{X, Y}); }
  // The layout's hint at the point (a group button's), else the window's own.
  String GetStatusHint(const TPoint& APoint) override;
  void BeginUpdate();
  void CancelUpdate();
  void EndUpdate(bool APack = true);
  bool IsUpdateLocked() const;
  // Opens the tabs and collapsed groups on its way and scrolls it into view.
  void MakeItemVisible(TdxCustomLayoutItem* AItem);
  int GetAlignmentConstraintCount() const { return FContainer->AlignmentConstraintCount(); }
  TdxLayoutAlignmentConstraint* GetAlignmentConstraint(int AIndex) const {
    return FContainer->AlignmentConstraints(AIndex);
  }
  bool Customization() const { return FContainer->Customization(); }
  void SetCustomization(bool AValue) { FContainer->SetCustomization(AValue); }
  ui::TFont* BoldFont() const { return FBoldFont.get(); }
  TdxLayoutControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TdxLayoutControlPainter* Painter() const { return FPainter.get(); }
  bool IsLayoutLoading() const { return FJustLoaded; }
  TdxLayoutItemOptions* OptionsItem() const { return FOptionsItem.get(); }
  void SetOptionsItem(TdxLayoutItemOptions* AValue) { FOptionsItem->Assign(AValue); }
  TdxStoringOptions* OptionsStoring() const { return FOptionsStoring.get(); }
  void SetOptionsStoring(TdxStoringOptions* AValue) { FOptionsStoring->Assign(AValue); }
  bool RedrawOnResize() const { return FRedrawOnResize; }
  void SetRedrawOnResize(bool AValue) { FRedrawOnResize = AValue; }
  TdxCustomLayoutLookAndFeel* LayoutLookAndFeel() const { return FContainer->LayoutLookAndFeel(); }
  void SetLayoutLookAndFeel(TdxCustomLayoutLookAndFeel* AValue) { FContainer->SetLayoutLookAndFeel(AValue); }
  void SetAutoSize(bool Value) override;
  void SetOnCustomization(const rtl::TNotifyEvent& AValue) { FOnCustomization = AValue; }
  // The selection while customizing at run time.
  TdxLayoutRunTimeSelectionHelper* SelectionHelper() const { return FSelectionHelper.get(); }
  // The caption editor over the item being renamed: Tab, Enter, F2 or the
  // focus leaving accept the text, Esc refuses it.
  void BeginRename(TdxCustomLayoutItem* AItem, const TRect& ABounds, ui::TFont* AFont);
  void EndRename(bool AAccept);
  bool IsRenaming() const { return FRenaming; }
  TdxSelectionLayerInplaceEdit* InplaceEdit() const { return FInplaceEdit; }
  // IdxSelectionChanged: the frames and the customize form follow.
  void SelectionChanged(const std::vector<TComponent*>& ASelection, TdxSelectionAction AAction) override;

  // ---- storing
  void Store();
  bool CanRestore() const;
  void Restore();
  void LoadFromIniFile(const String& AFileName);
  void LoadFromRegistry(const String& ARegistryPath);
  // The current format, or the old INI text with or without its "XDCL" header.
  void LoadFromStream(rtl::TStream* AStream);
  void SaveToIniFile(const String& AFileName, bool ARecreate = true);
  void SaveToRegistry(const String& ARegistryPath, bool ARecreate = true);
  void SaveToStream(rtl::TStream* AStream);
  rtl::TMemoryStream* StoredStream() const { return FStoredStream.get(); }

  // ---- the program's own stored values
  void SetOnGetStoredProperties(const TdxLayoutGetStoredPropertiesEvent& AValue) { FOnGetStoredProperties = AValue; }
  void SetOnGetStoredPropertyValue(const TdxLayoutGetStoredPropertyValueEvent& AValue) {
    FOnGetStoredPropertyValue = AValue;
  }
  void SetOnSetStoredPropertyValue(const TdxLayoutSetStoredPropertyValueEvent& AValue) {
    FOnSetStoredPropertyValue = AValue;
  }
  void SetOnGetItemStoredProperties(const TdxLayoutGetItemStoredPropertiesEvent& AValue) {
    FOnGetItemStoredProperties = AValue;
  }
  void SetOnGetItemStoredPropertyValue(const TdxLayoutGetItemStoredPropertyValueEvent& AValue) {
    FOnGetItemStoredPropertyValue = AValue;
  }
  void SetOnSetItemStoredPropertyValue(const TdxLayoutSetItemStoredPropertyValueEvent& AValue) {
    FOnSetItemStoredPropertyValue = AValue;
  }
  virtual void DoGetStoredProperties(rtl::TStrings* AProperties);
  virtual void DoGetStoredPropertyValue(const String& AName, rtl::Variant& AValue);
  virtual void DoSetStoredPropertyValue(const String& AName, const rtl::Variant& AValue);
  virtual void DoGetItemStoredProperties(TdxCustomLayoutItem* AItem, rtl::TStrings* AProperties);
  virtual void DoGetItemStoredPropertyValue(TdxCustomLayoutItem* AItem, const String& AName, rtl::Variant& AValue);
  virtual void DoSetItemStoredPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                            const rtl::Variant& AValue);

  // ---- changes and sizes
  // The container again, packing on a hard change; then scroll bars,
  // positions and a repaint.
  void LayoutChanged(TdxChangeType AType = TdxChangeType::ctHard);
  // The size the window should take to show its content whole; false while
  // it should keep its own.
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  void AdjustSize() override;
  virtual void PostBuildSelectionLayer();
  virtual void PostInvalidateSelectionLayer(const TRect& R);
  bool CanGetHitTest(const TPoint& P);
  bool HasBackgroundValue() { return HasBackground(); }
  // Hosted controls and the window's own windows.
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList) override;

 protected:
  void Loaded() override;
  void Paint() override;
  bool IsDoubleBufferedNeeded() override;
  void WndProc(ui::TMessage& Message) override;
  void ScrollPosChanged() override;
  void Calculate(TdxChangeType AType) override;
  bool IsScrollDataValid() override;
  TSize GetContentSize() override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void FontChanged() override;
  ui::TCursor GetCurrentCursor(int X, int Y) override;
  bool CanFocusOnClick(int X, int Y) override;
  bool NeedRedrawOnResize() override;
  bool StartDragAndDrop(const TPoint& P) override;
  void EndDragAndDrop(bool Accepted) override;
  void BeginDragAndDrop() override;
  lookandfeel::TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;
  bool AllowDragAndDropWithoutFocus() override;
  void AlignControls(ui::TControl*, TRect&) override {}
  bool IsInternalControl(ui::TControl* AControl) override;
  virtual void DoCustomization();
  virtual std::unique_ptr<TdxLayoutControlContainer> CreateContainer();

 private:
  friend class TdxLayoutControlContainer;
  void RefreshBoldFont();
  void ContainerChangedHandler(rtl::TObject* Sender);
  bool OldLoadFromIniFile(const String& AFileName);
  bool OldLoadFromRegistry(const String& ARegistryPath);
  bool OldLoadFromStream(rtl::TStream* AStream);
  void DXMCustomizeFormUpdate(ui::TMessage& Message);
  void controlInserted(ui::TControl* AControl);
  void controlRemoved(ui::TControl* AControl);
  void dragItemFreed(rtl::TComponent* AComponent);
  bool canDragAndDrop() const;
  // The hint of the group button under the pointer (dxLayoutControlHints.cpp).
  bool ShowLayoutHint(ui::THintInfo& AInfo);
  TRect inplaceEditBounds(const TRect& AClientBounds) const;

  rtl::OwnedPtr<ui::TFont> FBoldFont;
  // The item a drag started on; its hit test is asked again from the item,
  // never kept across messages.
  TdxCustomLayoutItem* FDragDropItem = nullptr;
  rtl::OwnedPtr<core::TcxFreeNotificator> FDragDropNotificator;
  bool FJustLoaded = false;
  bool FIsSizeSetted = false;
  rtl::OwnedPtr<TdxLayoutItemOptions> FOptionsItem;
  rtl::OwnedPtr<TdxStoringOptions> FOptionsStoring;
  bool FIsPopupShown = false;
  rtl::OwnedPtr<TdxLayoutControlPainter> FPainter;
  rtl::OwnedPtr<TdxLayoutControlViewInfo> FViewInfo;
  TdxLayoutControlContainer* FContainer = nullptr;  // owned (freed in the destructor)
  rtl::OwnedPtr<rtl::TMemoryStream> FStoredStream;
  rtl::OwnedPtr<TdxLayoutRunTimeSelectionHelper> FSelectionHelper;
  bool FRedrawOnResize = true;
  bool FDestroyingLayout = false;
  bool FAdjustingSize = false;
  // The scroll the calculated layout is placed for.
  TPoint FLayoutScroll{};
  // Laying out once more because a scroll bar came or went.
  bool FRelayingOutForScrollBars = false;
  lookandfeel::TcxDragAndDropObjectClass FDragDropObjectClass = nullptr;
  rtl::TNotifyEvent FOnCustomization;
  TdxLayoutGetStoredPropertiesEvent FOnGetStoredProperties;
  TdxLayoutGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TdxLayoutSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
  TdxLayoutGetItemStoredPropertiesEvent FOnGetItemStoredProperties;
  TdxLayoutGetItemStoredPropertyValueEvent FOnGetItemStoredPropertyValue;
  TdxLayoutSetItemStoredPropertyValueEvent FOnSetItemStoredPropertyValue;
  // The rename editor: made on first use, then only hidden, never freed
  // inside one of its own handlers.
  TdxSelectionLayerInplaceEdit* FInplaceEdit = nullptr;
  bool FRenaming = false;
  TRect FInplaceEditBounds{};
  TPoint FRenameStartOffset{};
};

class TdxLayoutControl : public TdxCustomLayoutControl {
  RTL_CLASS(TdxLayoutControl, TdxCustomLayoutControl)

 public:
  using TdxCustomLayoutControl::TdxCustomLayoutControl;
};

}  // namespace layout
