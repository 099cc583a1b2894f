#pragma once
// The edit form's layout: a grid-view layout container with one layout item
// per column, its default arrangement (the columns spread over vertical
// groups), the items' view infos and the data cells that show and edit the
// record's values inside the form's area.
#include <memory>
#include <vector>

#include "lib/gridviews/cxGridViewLayoutContainer.h"

namespace gridviews {

class TcxGridInplaceEditForm;
class TcxGridInplaceEditFormAreaViewInfo;
class TcxGridInplaceEditFormContainerViewInfo;
class TcxGridColumn;

// The form's layout look-and-feel: the root keeps wider offsets than a card's.
class TcxGridInplaceEditFormLayoutLookAndFeel : public TcxGridCustomLayoutLookAndFeel {
  RTL_CLASS(TcxGridInplaceEditFormLayoutLookAndFeel, TcxGridCustomLayoutLookAndFeel)

 public:
  explicit TcxGridInplaceEditFormLayoutLookAndFeel(grid::TcxCustomGridView* AGridView);
  void AfterConstruction() override;
};

// ---- items -------------------------------------------------------------------------------------

class TcxGridInplaceEditFormBaseLayoutItem : public TcxGridCustomLayoutItem {
  RTL_CLASS(TcxGridInplaceEditFormBaseLayoutItem, TcxGridCustomLayoutItem)

 public:
  using TcxGridCustomLayoutItem::TcxGridCustomLayoutItem;
  layout::TdxCustomLayoutItemViewInfo* NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                   layout::TdxLayoutGroupViewInfo* AParentViewInfo) override;
};

class TcxGridInplaceEditFormLayoutItem : public TcxGridInplaceEditFormBaseLayoutItem {
  RTL_CLASS(TcxGridInplaceEditFormLayoutItem, TcxGridInplaceEditFormBaseLayoutItem)

 public:
  using TcxGridInplaceEditFormBaseLayoutItem::TcxGridInplaceEditFormBaseLayoutItem;
  // The container's restoring state, which the column reads as its item goes.
  virtual bool IsContainerRestoring() const;
  layout::TdxCustomLayoutItemViewInfo* NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                   layout::TdxLayoutGroupViewInfo* AParentViewInfo) override;
};

class TcxGridInplaceEditFormGroup : public layout::TdxLayoutGroup {
  RTL_CLASS(TcxGridInplaceEditFormGroup, layout::TdxLayoutGroup)

 public:
  using layout::TdxLayoutGroup::TdxLayoutGroup;
};

// ---- item view infos ---------------------------------------------------------------------------

class TcxGridInplaceEditFormBaseLayoutItemEditViewInfo : public TcxGridCustomLayoutItemEditViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormBaseLayoutItemEditViewInfo, TcxGridCustomLayoutItemEditViewInfo)

 public:
  using TcxGridCustomLayoutItemEditViewInfo::TcxGridCustomLayoutItemEditViewInfo;
  // The grid item's default cell height in the view's content font.
  int GetDefaultValueHeight() const override;
  int GetMinValueWidth() const override { return 80; }
  // As high as an editor of the column in a row.
  TSize GetOriginalControlSize() const override;
  virtual grid::TcxCustomGridRecord* GetRecord() const { return nullptr; }
};

class TcxGridInplaceEditFormLayoutItemEditViewInfo : public TcxGridInplaceEditFormBaseLayoutItemEditViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormLayoutItemEditViewInfo, TcxGridInplaceEditFormBaseLayoutItemEditViewInfo)

 public:
  using TcxGridInplaceEditFormBaseLayoutItemEditViewInfo::TcxGridInplaceEditFormBaseLayoutItemEditViewInfo;
  grid::TcxCustomGridRecord* GetRecord() const override;
  // The grid cell's borders.
  int GetBorderWidth(int ASide) const override;
};

class TcxGridInplaceEditFormBaseLayoutItemViewInfo : public TcxGridCustomLayoutItemViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormBaseLayoutItemViewInfo, TcxGridCustomLayoutItemViewInfo)

 public:
  using TcxGridCustomLayoutItemViewInfo::TcxGridCustomLayoutItemViewInfo;
  bool GetActuallyVisible() const override;
  // The grid cell follows the item.
  void Calculate(const TRect& R) override;

 protected:
  std::unique_ptr<layout::TdxLayoutControlItemControlViewInfo> CreateControlViewInfo() override {
    return std::make_unique<TcxGridInplaceEditFormBaseLayoutItemEditViewInfo>(this);
  }
};

class TcxGridInplaceEditFormLayoutItemViewInfo : public TcxGridInplaceEditFormBaseLayoutItemViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormLayoutItemViewInfo, TcxGridInplaceEditFormBaseLayoutItemViewInfo)

 public:
  using TcxGridInplaceEditFormBaseLayoutItemViewInfo::TcxGridInplaceEditFormBaseLayoutItemViewInfo;
  layout::TdxCustomLayoutItemPainter* NewPainter() override;

 protected:
  TcxGridViewLayoutItemDataCellViewInfo* GetCurrentGridItemViewInfo() override;
  std::unique_ptr<layout::TdxLayoutControlItemControlViewInfo> CreateControlViewInfo() override {
    return std::make_unique<TcxGridInplaceEditFormLayoutItemEditViewInfo>(this);
  }
};

class TcxGridInplaceEditFormLayoutItemEditPainter : public TcxGridCustomLayoutItemEditPainter {
  RTL_CLASS(TcxGridInplaceEditFormLayoutItemEditPainter, TcxGridCustomLayoutItemEditPainter)

 public:
  using TcxGridCustomLayoutItemEditPainter::TcxGridCustomLayoutItemEditPainter;
  // The form shows the real editors: no picture of one.
  void DrawEdit(core::TcxCanvas*) override {}
};

class TcxGridInplaceEditFormLayoutItemPainter : public TcxGridCustomLayoutItemPainter {
  RTL_CLASS(TcxGridInplaceEditFormLayoutItemPainter, TcxGridCustomLayoutItemPainter)

 public:
  using TcxGridCustomLayoutItemPainter::TcxGridCustomLayoutItemPainter;

 protected:
  std::unique_ptr<layout::TdxLayoutControlItemControlPainter> CreateControlPainter(
      layout::TdxLayoutControlItemControlViewInfo* AViewInfo) override {
    return std::make_unique<TcxGridInplaceEditFormLayoutItemEditPainter>(AViewInfo);
  }
};

// ---- data cells ----------------------------------------------------------------------------------

// A column's value inside the form: placed over its layout item, the
// editor over the item's value area, clipped to the form's data rectangle.
class TcxGridInplaceEditFormDataCellViewInfo : public TcxGridViewLayoutItemDataCellViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormDataCellViewInfo, TcxGridViewLayoutItemDataCellViewInfo)

 public:
  TcxGridInplaceEditFormDataCellViewInfo(grid::TcxCustomGridRecordViewInfo* ARecordViewInfo,
                                         grid::TcxCustomGridTableItem* AItem, TcxGridInplaceEditFormAreaViewInfo* AArea);
  TcxGridInplaceEditFormAreaViewInfo* Area() const { return FArea; }
  TcxGridCustomLayoutItem* GetLayoutItem() const;
  TcxGridCustomLayoutItemViewInfo* GetLayoutItemViewInfoInstance() override;
  TRect GetEditBounds() override;
  TRect GetEditViewDataBounds() override;
  bool GetAutoHeight() override { return false; }
  bool CanAutoHeight() override { return false; }

 protected:
  core::TcxBorders GetBorders() override;
  // An editor's colours: the record's selection is not the form's.
  void GetViewParams(core::TcxViewParams& AParams) override;

 private:
  TcxGridInplaceEditFormAreaViewInfo* FArea;
};

class TcxGridTableViewInplaceEditFormDataCellViewInfo : public TcxGridInplaceEditFormDataCellViewInfo {
  RTL_CLASS(TcxGridTableViewInplaceEditFormDataCellViewInfo, TcxGridInplaceEditFormDataCellViewInfo)

 public:
  using TcxGridInplaceEditFormDataCellViewInfo::TcxGridInplaceEditFormDataCellViewInfo;
  bool CanFocus() override;
  void GetCaptionParams(core::TcxViewParams& AParams) override;

 protected:
  bool InvalidateOnStateChange() override;
};

// ---- container view info ---------------------------------------------------------------------------

// The form's one view info (no clone): laid out for the area that shows it.
class TcxGridInplaceEditFormContainerViewInfo : public TcxGridRecordLayoutContainerViewInfo {
  RTL_CLASS(TcxGridInplaceEditFormContainerViewInfo, TcxGridRecordLayoutContainerViewInfo)

 public:
  explicit TcxGridInplaceEditFormContainerViewInfo(TcxGridCustomLayoutContainer* AContainer)
      : TcxGridRecordLayoutContainerViewInfo(AContainer, nullptr) {}
  bool IsClone() const override { return false; }
  layout::TdxCustomLayoutLookAndFeel* GetItemLayoutLookAndFeel(
      const layout::TdxCustomLayoutItemViewInfo* AViewInfo) const override {
    return layout::TdxLayoutContainerViewInfo::GetItemLayoutLookAndFeel(AViewInfo);
  }
  void Calculate(bool ARecreateViewData) override;
  void MouseDown(int X, int Y) override;
  void Paint(core::TcxCanvas* ACanvas);
  // The area the layout is calculated for (none between areas).
  TcxGridInplaceEditFormAreaViewInfo* Area() const { return FArea; }
  void SetArea(TcxGridInplaceEditFormAreaViewInfo* AValue) { FArea = AValue; }
  grid::TcxCustomGridRecordViewInfo* RecordViewInfo() const;
  TcxGridViewLayoutItemDataCellViewInfo* GetGridItemViewInfo(TcxGridCustomLayoutItemViewInfo* AViewInfo) override;
  TcxGridViewLayoutItemDataCellViewInfo* FindGridItemViewInfo(TcxGridCustomLayoutItemViewInfo* AViewInfo) override;

 private:
  TcxGridInplaceEditFormAreaViewInfo* FArea = nullptr;
};

class TcxGridTableViewInplaceEditFormContainerViewInfo : public TcxGridInplaceEditFormContainerViewInfo {
  RTL_CLASS(TcxGridTableViewInplaceEditFormContainerViewInfo, TcxGridInplaceEditFormContainerViewInfo)

 public:
  using TcxGridInplaceEditFormContainerViewInfo::TcxGridInplaceEditFormContainerViewInfo;
};

// ---- containers --------------------------------------------------------------------------------------

class TcxGridInplaceEditFormContainer : public TcxGridCustomLayoutContainer {
  RTL_CLASS(TcxGridInplaceEditFormContainer, TcxGridCustomLayoutContainer)

 public:
  explicit TcxGridInplaceEditFormContainer(TcxGridInplaceEditForm* AForm);
  ~TcxGridInplaceEditFormContainer() override;
  TcxGridInplaceEditForm* Form() const { return FForm; }
  bool IsDefaultLayoutCreated() const { return FDefaultLayoutCreated; }
  TcxGridInplaceEditFormContainerViewInfo* FormViewInfo() const {
    return static_cast<TcxGridInplaceEditFormContainerViewInfo*>(ViewInfo());
  }

  rtl::TComponent* GetItemsOwner() const override;
  layout::TdxCustomLayoutItemClass GetDefaultItemClass() const override {
    return TcxGridInplaceEditFormLayoutItem::classInfo();
  }
  layout::TdxCustomLayoutItemClass GetDefaultGroupClass() const override {
    return TcxGridInplaceEditFormGroup::classInfo();
  }
  std::unique_ptr<layout::TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TcxGridInplaceEditFormContainerViewInfo>(this);
  }
  ui::TFont* GetDefaultFont() override;
  bool NeedStretchRecordHeight() const override;
  bool NeedStretchRecordWidth() const override;
  // Empties the groups without freeing them: a view restored without
  // making children could not bring them back.
  void BeforeRestoring() override;
  // Binds the restored items to the columns they name; with the default
  // layout in use the restored arrangement is replaced.
  void AfterRestoring() override;
  // Reached by a restore of the view: the container's own restore starts.
  void GetChildren(rtl::TStringList* AChildren) override;
  using TcxGridCustomLayoutContainer::GetChildren;
  // A stored child of a class that is no layout item is skipped.
  rtl::TObject* CreateChild(const String& AObjectName, const String& AClassName) override;

  virtual bool CanCreateLayoutItemForGridItem(grid::TcxCustomGridTableItem*) { return false; }
  // Takes the structure of another container (the customization copy, or
  // the form of a view assigned from).
  virtual void CopyCustomizationSettings(layout::TdxLayoutContainer* ASource);
  // A kept (not default) layout gets items for columns that have none.
  virtual void Init();
  virtual bool IsItemVisibleForEditForm(TcxGridInplaceEditFormLayoutItem* AItem);
  virtual void PlaceItemsForDefaultLayout();
  // Every item and group goes; the root stays, empty.
  virtual void Reset();
  virtual void CreateDefaultLayout();
  virtual void DestroyDefaultLayout();
  // An available item (no parent) for the grid item.
  TcxGridInplaceEditFormLayoutItem* CreateLayoutItemForGridItem(grid::TcxCustomGridTableItem* AItem);
  void CreateLayoutItemsForGridItems();
  // The layout item that shows a grid item, or none.
  TcxGridInplaceEditFormLayoutItem* FindLayoutItem(grid::TcxCustomGridTableItem* AItem) const;

 protected:
  void DoInitialize() override;

 private:
  TcxGridInplaceEditForm* FForm;
  bool FDefaultLayoutCreated = false;
};

class TcxGridTableViewInplaceEditFormContainer : public TcxGridInplaceEditFormContainer {
  RTL_CLASS(TcxGridTableViewInplaceEditFormContainer, TcxGridInplaceEditFormContainer)

 public:
  using TcxGridInplaceEditFormContainer::TcxGridInplaceEditFormContainer;
  std::unique_ptr<layout::TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TcxGridTableViewInplaceEditFormContainerViewInfo>(this);
  }
  // The data rectangle of the area the form shows in.
  TRect GetClientBounds() const override;
  TRect GetClientRect() const override;
  void SetDefaultItemName(layout::TdxCustomLayoutItem* AItem) override;
  bool CanCreateLayoutItemForGridItem(grid::TcxCustomGridTableItem* AItem) override;
  bool IsItemVisibleForEditForm(TcxGridInplaceEditFormLayoutItem* AItem) override;
  // The first free name: the base itself (when taken as is) or the base
  // and 1, 2, ..., unique across this container and the view's form.
  String GetValidItemName(const String& ABase, bool AAsIs) const;

 protected:
  void CreateRootGroup() override;
};

void cxGridEditFormContainerUnitStart();
void cxGridEditFormContainerUnitStop();

}  // namespace gridviews
