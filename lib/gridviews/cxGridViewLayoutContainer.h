#pragma once
// The layout container of a grid view: a layout whose items show the view's
// items (columns, card fields) as captioned places whose values are grid
// data cells. It draws on the grid's canvas, names its items after the view,
// keeps an item's caption in step with its grid item and gives the grid the
// tab order of its items. The edit form and the layout view derive their
// containers, items, look-and-feel and view infos from these classes.
#include <memory>
#include <optional>
#include <vector>

#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutPainters.h"

namespace gridviews {

using rtl::String;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

class TcxGridCustomLayoutItem;
class TcxGridViewLayoutItemDataCellViewInfo;

// ---- container -------------------------------------------------------------------------

class TcxGridCustomLayoutContainer : public layout::TdxLayoutContainer {
  RTL_CLASS(TcxGridCustomLayoutContainer, layout::TdxLayoutContainer)

 public:
  // The grid view is the owner component.
  explicit TcxGridCustomLayoutContainer(grid::TcxCustomGridView* AGridView);
  grid::TcxCustomGridView* GridView() const { return FGridView; }

  // The canvas of the view's view info.
  core::TcxCanvas* GetCanvas() const;
  ui::TCustomImageList* GetImages() const override;
  // The items are components of the form, as the view's items are.
  rtl::TComponent* GetItemsOwner() const override;
  ui::TWinControl* GetItemsParent() const override;
  rtl::TComponent* GetItemsParentComponent() const override;
  void UnregisterFonts() override;

  // The root stretches to the record's width and height only when asked.
  virtual void CalculateRootAlignment();
  virtual bool NeedStretchRecordHeight() const { return false; }
  virtual bool NeedStretchRecordWidth() const { return false; }
  virtual void UnregisterControlFont();
  virtual void UnregisterSiteFont();

 protected:
  void DoInitialize() override;

 private:
  bool isGridViewAlive() const;
  grid::TcxCustomGridView* FGridView;
};

// ---- items -----------------------------------------------------------------------------

// Caption options that also keep the caption to give the grid item. The text
// read is the user's own for a user-defined item, else the grid item's
// visible caption; it is never written to form streams.
class TcxGridCustomLayoutItemCaptionOptions : public layout::TdxLayoutLabeledItemCustomCaptionOptions {
  RTL_CLASS(TcxGridCustomLayoutItemCaptionOptions, layout::TdxLayoutLabeledItemCustomCaptionOptions)

 public:
  using layout::TdxLayoutLabeledItemCustomCaptionOptions::TdxLayoutLabeledItemCustomCaptionOptions;
  void Assign(rtl::TPersistent* ASource) override;

  bool IsTextStored() const override { return false; }
  String GetText() const override;
  bool HasText() const override { return !GetText().empty(); }
  void SetText(const String& AValue) override;

  // The caption the grid item takes when the layout is applied; unset until
  // a restore, an in-place rename or a customization gives one.
  const std::optional<String>& GridItemCaption() const { return FGridItemCaption; }
  void SetGridItemCaption(const String& AValue) { FGridItemCaption = AValue; }
  void ClearGridItemCaption() { FGridItemCaption.reset(); }

 private:
  TcxGridCustomLayoutItem* layoutItem() const;
  std::optional<String> FGridItemCaption;
};

class TcxGridCustomLayoutItem : public layout::TdxLayoutControlItem {
  RTL_CLASS(TcxGridCustomLayoutItem, layout::TdxLayoutControlItem)

 public:
  explicit TcxGridCustomLayoutItem(rtl::TComponent* AOwner) : layout::TdxLayoutControlItem(AOwner) {}
  ~TcxGridCustomLayoutItem() override;
  void Assign(rtl::TPersistent* ASource) override;

  // A weak link: a grid item freed leaves the layout item without one.
  grid::TcxCustomGridTableItem* GridViewItem() const { return FGridViewItem; }
  void SetGridViewItem(grid::TcxCustomGridTableItem* AValue);
  // The grid item's object name read from a stored layout, kept until the
  // owner resolves it.
  const String& GridViewItemName() const { return FGridViewItemName; }
  void SetGridViewItemName(const String& AValue) { FGridViewItemName = AValue; }
  TcxGridCustomLayoutItemCaptionOptions* GridCaptionOptions() const {
    return static_cast<TcxGridCustomLayoutItemCaptionOptions*>(CaptionOptions());
  }
  // The grid item's caption as shown (accelerator marks removed).
  String GridItemVisibleCaption() const;

  bool CanDelete() override { return false; }
  void GetStoredProperties(rtl::TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  bool HasControl() const override { return FGridViewItem != nullptr; }
  bool IsVisibleForCustomization() const override;
  String GetBaseName() const override;
  String GetInplaceRenameCaption() const override;
  void SetInplaceRenameCaption(const String& AText) override;
  layout::TdxCustomLayoutItemViewInfo* NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                   layout::TdxLayoutGroupViewInfo* AParentViewInfo) override;

  // The pattern item's object when this item is a customization copy.
  virtual rtl::TObject* GetObjectForSelect();
  virtual String CaptionToDisplayCaption(const String& AText) { return AText; }
  virtual String DisplayCaptionToCaption(const String& AText) { return AText; }

 protected:
  std::unique_ptr<layout::TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;
  void CustomizationChanged() override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

 private:
  grid::TcxCustomGridTableItem* FGridViewItem = nullptr;
  String FGridViewItemName;
};

// ---- look-and-feel ---------------------------------------------------------------------

class TcxLayoutViewLookAndFeelItemPadding : public layout::TdxLayoutLookAndFeelPadding {
  RTL_CLASS(TcxLayoutViewLookAndFeelItemPadding, layout::TdxLayoutLookAndFeelPadding)

 public:
  using layout::TdxLayoutLookAndFeelPadding::TdxLayoutLookAndFeelPadding;
  int GetDefaultValue(layout::TdxLayoutPaddingAssignedValue) const override { return 2; }
};

class TcxLayoutLayoutViewLookAndFeelItemOptions : public layout::TdxLayoutCxLookAndFeelItemOptions {
  RTL_CLASS(TcxLayoutLayoutViewLookAndFeelItemOptions, layout::TdxLayoutCxLookAndFeelItemOptions)

 public:
  using layout::TdxLayoutCxLookAndFeelItemOptions::TdxLayoutCxLookAndFeelItemOptions;

 protected:
  std::unique_ptr<layout::TdxLayoutLookAndFeelPadding> CreatePadding() override;
};

// Belongs to a grid view (no owner component); its changes wait for the
// outermost EndUpdate.
class TcxGridCustomLayoutLookAndFeel : public layout::TdxLayoutCxLookAndFeel {
  RTL_CLASS(TcxGridCustomLayoutLookAndFeel, layout::TdxLayoutCxLookAndFeel)

 public:
  explicit TcxGridCustomLayoutLookAndFeel(grid::TcxCustomGridView* AGridView);
  grid::TcxCustomGridView* GridView() const { return FGridView; }
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  bool IsLocked() const { return FLockCount > 0; }
  void Changed() override;

 protected:
  std::unique_ptr<layout::TdxLayoutLookAndFeelItemOptions> CreateItemOptions() override;

 private:
  grid::TcxCustomGridView* FGridView;
  int FLockCount = 0;
};

// ---- item view infos and painters -----------------------------------------------------

class TcxGridCustomLayoutItemViewInfo : public layout::TdxLayoutControlItemViewInfo {
  RTL_CLASS(TcxGridCustomLayoutItemViewInfo, layout::TdxLayoutControlItemViewInfo)

 public:
  using layout::TdxLayoutControlItemViewInfo::TdxLayoutControlItemViewInfo;
  TcxGridCustomLayoutItem* GridLayoutItem() const { return static_cast<TcxGridCustomLayoutItem*>(Item()); }
  // The grid cell of the item, asked for once.
  TcxGridViewLayoutItemDataCellViewInfo* GridItemViewInfo();
  layout::TdxCustomLayoutItemPainter* NewPainter() override;

 protected:
  virtual TcxGridViewLayoutItemDataCellViewInfo* GetCurrentGridItemViewInfo() { return nullptr; }
  std::unique_ptr<layout::TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  std::unique_ptr<layout::TdxLayoutControlItemControlViewInfo> CreateControlViewInfo() override;

 private:
  TcxGridViewLayoutItemDataCellViewInfo* FGridItemViewInfo = nullptr;
  bool FGridItemViewInfoAsked = false;
};

class TcxGridCustomLayoutItemCaptionViewInfo : public layout::TdxLayoutControlItemCaptionViewInfo {
  RTL_CLASS(TcxGridCustomLayoutItemCaptionViewInfo, layout::TdxLayoutControlItemCaptionViewInfo)

 public:
  using layout::TdxLayoutControlItemCaptionViewInfo::TdxLayoutControlItemCaptionViewInfo;
  TRect CalculatePadding() override;
  // The grid cell's caption colour when the item has a cell.
  ui::TColor GetTextColor() const override;
};

inline constexpr int cxGridLayoutItemMinValueWidth = 80;

class TcxGridCustomLayoutItemEditViewInfo : public layout::TdxLayoutControlItemControlViewInfo {
  RTL_CLASS(TcxGridCustomLayoutItemEditViewInfo, layout::TdxLayoutControlItemControlViewInfo)

 public:
  using layout::TdxLayoutControlItemControlViewInfo::TdxLayoutControlItemControlViewInfo;
  bool HasBorder() const override { return false; }
  int CalculateMinHeight() override;
  int CalculateMinWidth() override;
  TSize GetOriginalControlSize() const override;
  // A place without a grid cell (the customization copy) still shows a value
  // box: one line of the grid item's content font, at least 80 pixels wide.
  virtual int GetDefaultValueHeight() const;
  virtual int GetMinValueWidth() const { return cxGridLayoutItemMinValueWidth; }
  // Asked once: the grid cell's height, else the default.
  int GetValueHeight() const;

 private:
  mutable std::optional<int> FValueHeight;
};

class TcxGridCustomLayoutItemCaptionPainter : public layout::TdxCustomLayoutItemCaptionPainter {
  RTL_CLASS(TcxGridCustomLayoutItemCaptionPainter, layout::TdxCustomLayoutItemCaptionPainter)

 public:
  using layout::TdxCustomLayoutItemCaptionPainter::TdxCustomLayoutItemCaptionPainter;

 protected:
  void DrawBackground(core::TcxCanvas*) override {}
};

class TcxGridCustomLayoutItemEditPainter : public layout::TdxLayoutControlItemControlPainter {
  RTL_CLASS(TcxGridCustomLayoutItemEditPainter, layout::TdxLayoutControlItemControlPainter)

 public:
  using layout::TdxLayoutControlItemControlPainter::TdxLayoutControlItemControlPainter;
  void Paint(core::TcxCanvas* ACanvas) override;
  // The item's editor, empty and tinted, so that the customizing user sees
  // what kind of editor each item has.
  virtual void DrawEdit(core::TcxCanvas* ACanvas);
  virtual grid::TcxCustomGridTableItem* GetGridViewItem() const;
  virtual lookandfeel::TcxLookAndFeel* GetLookAndFeel() const;
  TcxGridCustomLayoutItemEditViewInfo* EditViewInfo() const {
    return static_cast<TcxGridCustomLayoutItemEditViewInfo*>(ViewInfo());
  }
};

// Paints only while the layout is customized: otherwise the grid's data
// cells show the values.
class TcxGridCustomLayoutItemPainter : public layout::TdxLayoutControlItemPainter {
  RTL_CLASS(TcxGridCustomLayoutItemPainter, layout::TdxLayoutControlItemPainter)

 public:
  using layout::TdxLayoutControlItemPainter::TdxLayoutControlItemPainter;

 protected:
  bool CanPaint() const override;
  void DoDrawCaption(core::TcxCanvas* ACanvas) override;
  std::unique_ptr<layout::TdxLayoutControlItemControlPainter> CreateControlPainter(
      layout::TdxLayoutControlItemControlViewInfo* AViewInfo) override;
};

// The tint laid over an editor's customization image.
inline constexpr gdi::COLORREF cxGridLayoutEditTintColor = 0x00100005;
inline constexpr int cxGridLayoutEditTintAlpha = 32;

// ---- data cell of a layout item -------------------------------------------------------

class TcxGridViewLayoutItemDataCellViewInfo : public grid::TcxGridTableDataCellViewInfo {
  RTL_CLASS(TcxGridViewLayoutItemDataCellViewInfo, grid::TcxGridTableDataCellViewInfo)

 public:
  using grid::TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo;
  // Calculated only while its layout item view info exists: over that view
  // info's bounds before the scroll offset.
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  bool GetHotTrack() override;
  grid::TcxGridCellPainterClass GetPainterClass() override;
  bool GetTransparent() override { return false; }
  bool HasFocusRect() override { return true; }

  virtual bool CanFocus();
  virtual void GetCaptionParams(core::TcxViewParams&) {}
  virtual TcxGridCustomLayoutItemViewInfo* GetLayoutItemViewInfoInstance() = 0;
  virtual lookandfeel::TcxButtonState GetPaintState();
  virtual bool IsValueTransparent();
  bool IsVisibleInLayout();
  const core::TcxViewParams& CaptionParams() const { return FCaptionParams; }

 protected:
  void DoCalculateParams() override;
  bool InvalidateOnStateChange() override { return false; }
  // Asked by the paint-state rule; a test or the edit form may answer.
  virtual bool IsGridControlFocused();
  virtual bool IsEditorActive();

 private:
  core::TcxViewParams FCaptionParams;
};

class TcxGridViewLayoutItemDataCellPainter : public grid::TcxGridTableDataCellPainter {
  RTL_CLASS(TcxGridViewLayoutItemDataCellPainter, grid::TcxGridTableDataCellPainter)

 public:
  using grid::TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;
  TcxGridViewLayoutItemDataCellViewInfo* LayoutCellViewInfo() const {
    return static_cast<TcxGridViewLayoutItemDataCellViewInfo*>(ViewInfo());
  }

 protected:
  void DrawContent() override;
  TRect GetFocusRect() override;
};

// ---- container view infos --------------------------------------------------------------

class TcxGridLayoutContainerViewInfo : public layout::TdxLayoutContainerViewInfo {
  RTL_CLASS(TcxGridLayoutContainerViewInfo, layout::TdxLayoutContainerViewInfo)

 public:
  using layout::TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  TcxGridCustomLayoutContainer* GridContainer() const {
    return static_cast<TcxGridCustomLayoutContainer*>(Container());
  }
  // The grid items of the visible, enabled items, in layout order.
  void PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList);
  virtual bool UseCachedInformation() const { return false; }
  virtual bool CanPopulateItem(layout::TdxCustomLayoutItemViewInfo* AItemViewInfo);
  virtual void DoPopulateTabOrderList(layout::TdxCustomLayoutItemViewInfo* AItemViewInfo,
                                      std::vector<grid::TcxCustomGridTableItem*>& AList);
  virtual grid::TcxCustomGridTableItem* GetGridViewItem(layout::TdxCustomLayoutItemViewInfo* AItemViewInfo);
  virtual bool IsItemGroup(layout::TdxCustomLayoutItemViewInfo* AItemViewInfo);
  virtual TcxGridViewLayoutItemDataCellViewInfo* GetGridItemViewInfo(TcxGridCustomLayoutItemViewInfo*) {
    return nullptr;
  }
};

// The layout of one record: a clone view info over the container's items.
class TcxGridRecordLayoutContainerViewInfo : public TcxGridLayoutContainerViewInfo {
  RTL_CLASS(TcxGridRecordLayoutContainerViewInfo, TcxGridLayoutContainerViewInfo)

 public:
  TcxGridRecordLayoutContainerViewInfo(TcxGridCustomLayoutContainer* AContainer,
                                       grid::TcxCustomGridRecordViewInfo* ARecordViewInfo);
  bool IsClone() const override { return true; }
  layout::TdxCustomLayoutLookAndFeel* GetItemLayoutLookAndFeel(
      const layout::TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  grid::TcxCustomGridRecordViewInfo* GetRecordViewInfoInstance() const { return FRecordViewInfo; }
  // A layout kept for reuse moves from one record's view info to another's.
  void SetRecordViewInfoInstance(grid::TcxCustomGridRecordViewInfo* AValue) { FRecordViewInfo = AValue; }
  TcxGridViewLayoutItemDataCellViewInfo* GetGridItemViewInfo(TcxGridCustomLayoutItemViewInfo* AViewInfo) override;
  virtual TcxGridViewLayoutItemDataCellViewInfo* FindGridItemViewInfo(TcxGridCustomLayoutItemViewInfo* AViewInfo) = 0;
  TcxGridCustomLayoutItem* GetLayoutItem(grid::TcxCustomGridTableItem* AGridItem) const;

 private:
  grid::TcxCustomGridRecordViewInfo* FRecordViewInfo;
};

// ---- controller ------------------------------------------------------------------------

// The base of the controllers that own a layout customization dialog.
class TcxGridCustomLayoutController : public grid::TcxCustomGridTableController {
  RTL_CLASS(TcxGridCustomLayoutController, grid::TcxCustomGridTableController)

 public:
  using grid::TcxCustomGridTableController::TcxCustomGridTableController;
};

// Registers the layout item class for stored layouts (counted).
void cxGridViewLayoutContainerUnitStart();
void cxGridViewLayoutContainerUnitStop();

}  // namespace gridviews
