#include "lib/gridviews/cxGridViewLayoutContainer.h"

#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/grid/cxGrid.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "platform/rtl/classes.h"
#include "platform/ui/graphics.h"

namespace gridviews {

using layout::TdxCustomLayoutItem;
using layout::TdxCustomLayoutItemViewInfo;

namespace {

bool gridLayoutKeyIs(const String& AName, const char16_t* AKey) { return rtl::SameText(AName, String(AKey)); }

}  // namespace

// ---- container -----------------------------------------------------------------------------------

TcxGridCustomLayoutContainer::TcxGridCustomLayoutContainer(grid::TcxCustomGridView* AGridView)
    : layout::TdxLayoutContainer(AGridView), FGridView(AGridView) {}

core::TcxCanvas* TcxGridCustomLayoutContainer::GetCanvas() const {
  grid::TcxCustomGridViewInfo* viewInfo = FGridView ? FGridView->ViewInfo() : nullptr;
  return viewInfo ? viewInfo->GetCanvas() : nullptr;
}

ui::TCustomImageList* TcxGridCustomLayoutContainer::GetImages() const {
  return FGridView ? FGridView->Images() : nullptr;
}

rtl::TComponent* TcxGridCustomLayoutContainer::GetItemsOwner() const {
  return FGridView ? FGridView->Owner() : nullptr;
}

ui::TWinControl* TcxGridCustomLayoutContainer::GetItemsParent() const {
  return FGridView ? FGridView->Site() : nullptr;
}

rtl::TComponent* TcxGridCustomLayoutContainer::GetItemsParentComponent() const { return FGridView; }

void TcxGridCustomLayoutContainer::DoInitialize() {
  layout::TdxLayoutContainer::DoInitialize();
  SetHighlightRoot(false);
}

void TcxGridCustomLayoutContainer::UnregisterFonts() {
  layout::TdxLayoutContainer::UnregisterFonts();
  UnregisterControlFont();
  UnregisterSiteFont();
}

bool TcxGridCustomLayoutContainer::isGridViewAlive() const {
  // Freed with its view, the container must not ask the view (already
  // partly destroyed) for its grid or site; their fonts leave the cache
  // with them.
  rtl::TComponent* owner = Owner();
  return FGridView && owner && !owner->ComponentState().contains(rtl::TComponentStateItem::csDestroying);
}

void TcxGridCustomLayoutContainer::UnregisterControlFont() {
  layout::TdxLayoutTextMetrics* metrics = layout::dxLayoutTextMetrics();
  grid::TcxCustomGrid* control = isGridViewAlive() ? FGridView->Control() : nullptr;
  if (metrics && control) metrics->Unregister(control->Font());
}

void TcxGridCustomLayoutContainer::UnregisterSiteFont() {
  layout::TdxLayoutTextMetrics* metrics = layout::dxLayoutTextMetrics();
  grid::TcxGridSite* site = isGridViewAlive() ? FGridView->Site() : nullptr;
  if (metrics && site) metrics->Unregister(site->Font());
}

void TcxGridCustomLayoutContainer::CalculateRootAlignment() {
  BeginUpdate();
  struct Close {
    TcxGridCustomLayoutContainer* self;
    ~Close() { self->EndUpdate(); }
  } close{this};
  Root()->SetAlignHorz(NeedStretchRecordWidth() ? layout::ahClient : layout::ahLeft);
  Root()->SetAlignVert(NeedStretchRecordHeight() ? layout::avClient : layout::avTop);
}

// ---- caption options -----------------------------------------------------------------------------

TcxGridCustomLayoutItem* TcxGridCustomLayoutItemCaptionOptions::layoutItem() const {
  return static_cast<TcxGridCustomLayoutItem*>(Item());
}

void TcxGridCustomLayoutItemCaptionOptions::Assign(rtl::TPersistent* ASource) {
  if (auto* source = dynamic_cast<TcxGridCustomLayoutItemCaptionOptions*>(ASource))
    FGridItemCaption = source->FGridItemCaption;
  layout::TdxLayoutLabeledItemCustomCaptionOptions::Assign(ASource);
}

String TcxGridCustomLayoutItemCaptionOptions::GetText() const {
  TcxGridCustomLayoutItem* item = layoutItem();
  if (item->IsUserDefined()) return layout::TdxLayoutLabeledItemCustomCaptionOptions::GetText();
  if (item->GridViewItem()) return item->GridItemVisibleCaption();
  return String();
}

void TcxGridCustomLayoutItemCaptionOptions::SetText(const String& AValue) {
  layout::TdxLayoutLabeledItemCustomCaptionOptions::SetText(AValue);
  TcxGridCustomLayoutItem* item = layoutItem();
  if (GetIsRestoring() && item->GridViewItem()) FGridItemCaption = item->DisplayCaptionToCaption(AValue);
}

// ---- item ----------------------------------------------------------------------------------------

TcxGridCustomLayoutItem::~TcxGridCustomLayoutItem() {
  if (FGridViewItem) FGridViewItem->RemoveFreeNotification(this);
}

std::unique_ptr<layout::TdxCustomLayoutItemCaptionOptions> TcxGridCustomLayoutItem::CreateCaptionOptions() {
  return std::make_unique<TcxGridCustomLayoutItemCaptionOptions>(this);
}

void TcxGridCustomLayoutItem::SetGridViewItem(grid::TcxCustomGridTableItem* AValue) {
  if (FGridViewItem == AValue) return;
  if (FGridViewItem) FGridViewItem->RemoveFreeNotification(this);
  FGridViewItem = AValue;
  if (FGridViewItem) FGridViewItem->FreeNotification(this);
  Changed();
}

void TcxGridCustomLayoutItem::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  layout::TdxLayoutControlItem::Notification(AComponent, AOperation);
  if (AOperation == rtl::TOperation::opRemove && AComponent == FGridViewItem) {
    FGridViewItem = nullptr;
    if (!IsDestroying()) Changed();
  }
}

String TcxGridCustomLayoutItem::GridItemVisibleCaption() const {
  // The view may add its caption separator.
  return FGridViewItem ? const_cast<TcxGridCustomLayoutItem*>(this)->CaptionToDisplayCaption(
                             core::RemoveAccelChars(FGridViewItem->Caption(), false))
                       : String();
}

void TcxGridCustomLayoutItem::Assign(rtl::TPersistent* ASource) {
  layout::TdxLayoutControlItem::Assign(ASource);
  auto* source = dynamic_cast<TcxGridCustomLayoutItem*>(ASource);
  layout::TdxLayoutContainer* container = Container();
  if (!source || !container) return;
  if (container->AssignLayoutMode() == layout::almToParent) {
    // Back from the customization copy: the grid item takes the caption the
    // user gave there.
    const std::optional<String>& caption = source->GridCaptionOptions()->GridItemCaption();
    if (FGridViewItem && caption) FGridViewItem->SetCaption(*caption);
  } else if (container->AssignLayoutMode() == layout::almFromParent) {
    SetGridViewItem(source->GridViewItem());
  }
}

void TcxGridCustomLayoutItem::GetStoredProperties(rtl::TStrings* AProperties) {
  layout::TdxLayoutControlItem::GetStoredProperties(AProperties);
  AProperties->Add(u"GridViewItem");
}

void TcxGridCustomLayoutItem::GetStoredPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (gridLayoutKeyIs(AName, u"GridViewItem"))
    AValue = FGridViewItem ? FGridViewItem->GetObjectName() : String();
  else
    layout::TdxLayoutControlItem::GetStoredPropertyValue(AName, AValue);
}

void TcxGridCustomLayoutItem::SetStoredPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (gridLayoutKeyIs(AName, u"GridViewItem"))
    FGridViewItemName = rtl::VarToStr(AValue);
  else
    layout::TdxLayoutControlItem::SetStoredPropertyValue(AName, AValue);
}

bool TcxGridCustomLayoutItem::IsVisibleForCustomization() const {
  return layout::TdxLayoutControlItem::IsVisibleForCustomization() && FGridViewItem != nullptr;
}

String TcxGridCustomLayoutItem::GetBaseName() const {
  return layout::TdxLayoutControlItem::GetBaseName() + u"LayoutItem";
}

String TcxGridCustomLayoutItem::GetInplaceRenameCaption() const {
  const std::optional<String>& caption = GridCaptionOptions()->GridItemCaption();
  return caption ? *caption : GridItemVisibleCaption();
}

void TcxGridCustomLayoutItem::SetInplaceRenameCaption(const String& AText) {
  GridCaptionOptions()->SetGridItemCaption(AText);
  layout::TdxLayoutControlItem::SetInplaceRenameCaption(CaptionToDisplayCaption(AText));
}

void TcxGridCustomLayoutItem::CustomizationChanged() {
  layout::TdxLayoutControlItem::CustomizationChanged();
  if (IsUserDefined() && !IsDestroying() && FGridViewItem) {
    GridCaptionOptions()->SetGridItemCaption(FGridViewItem->Caption());
    SetCaption(GridItemVisibleCaption());
  }
}

rtl::TObject* TcxGridCustomLayoutItem::GetObjectForSelect() {
  if (TdxCustomLayoutItem* pattern = PatternItem()) {
    if (auto* gridPattern = dynamic_cast<TcxGridCustomLayoutItem*>(pattern)) return gridPattern->GetObjectForSelect();
    return pattern;
  }
  return this;
}

TdxCustomLayoutItemViewInfo* TcxGridCustomLayoutItem::NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                                  layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TcxGridCustomLayoutItemViewInfo(AContainerViewInfo, this, AParentViewInfo);
}

// ---- look-and-feel -------------------------------------------------------------------------------

std::unique_ptr<layout::TdxLayoutLookAndFeelPadding> TcxLayoutLayoutViewLookAndFeelItemOptions::CreatePadding() {
  return std::make_unique<TcxLayoutViewLookAndFeelItemPadding>(LookAndFeel());
}

TcxGridCustomLayoutLookAndFeel::TcxGridCustomLayoutLookAndFeel(grid::TcxCustomGridView* AGridView)
    : layout::TdxLayoutCxLookAndFeel(nullptr), FGridView(AGridView) {}

std::unique_ptr<layout::TdxLayoutLookAndFeelItemOptions> TcxGridCustomLayoutLookAndFeel::CreateItemOptions() {
  return std::make_unique<TcxLayoutLayoutViewLookAndFeelItemOptions>(this);
}

void TcxGridCustomLayoutLookAndFeel::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  Changed();
}

void TcxGridCustomLayoutLookAndFeel::Changed() {
  if (FLockCount == 0) layout::TdxLayoutCxLookAndFeel::Changed();
}

// ---- item view infos -----------------------------------------------------------------------------

TcxGridViewLayoutItemDataCellViewInfo* TcxGridCustomLayoutItemViewInfo::GridItemViewInfo() {
  if (!FGridItemViewInfoAsked) {
    FGridItemViewInfoAsked = true;
    FGridItemViewInfo = GetCurrentGridItemViewInfo();
  }
  return FGridItemViewInfo;
}

layout::TdxCustomLayoutItemPainter* TcxGridCustomLayoutItemViewInfo::NewPainter() {
  return new TcxGridCustomLayoutItemPainter(this);
}

std::unique_ptr<layout::TdxCustomLayoutItemCaptionViewInfo> TcxGridCustomLayoutItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TcxGridCustomLayoutItemCaptionViewInfo>(this);
}

std::unique_ptr<layout::TdxLayoutControlItemControlViewInfo> TcxGridCustomLayoutItemViewInfo::CreateControlViewInfo() {
  return std::make_unique<TcxGridCustomLayoutItemEditViewInfo>(this);
}

TRect TcxGridCustomLayoutItemCaptionViewInfo::CalculatePadding() {
  TRect r = layout::TdxLayoutControlItemCaptionViewInfo::CalculatePadding();
  return TRect{r.left - 1, r.top - 1, r.right - 1, r.bottom - 1};
}

ui::TColor TcxGridCustomLayoutItemCaptionViewInfo::GetTextColor() const {
  auto* itemViewInfo = static_cast<TcxGridCustomLayoutItemViewInfo*>(ItemViewInfo());
  if (TcxGridViewLayoutItemDataCellViewInfo* cell = itemViewInfo->GridItemViewInfo())
    return cell->CaptionParams().TextColor;
  return layout::TdxLayoutControlItemCaptionViewInfo::GetTextColor();
}

int TcxGridCustomLayoutItemEditViewInfo::GetDefaultValueHeight() const {
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(GetItem());
  grid::TcxCustomGridTableItem* gridItem = item ? item->GridViewItem() : nullptr;
  if (!gridItem) return 0;
  core::TcxViewParams params;
  gridItem->Styles()->GetContentParams(nullptr, params);
  return gridItem->CalculateDefaultCellHeight(core::cxScreenCanvas(), params.Font);
}

int TcxGridCustomLayoutItemEditViewInfo::GetValueHeight() const {
  if (!FValueHeight) {
    auto* itemViewInfo = static_cast<TcxGridCustomLayoutItemViewInfo*>(ItemViewInfo());
    TcxGridViewLayoutItemDataCellViewInfo* cell = itemViewInfo->GridItemViewInfo();
    FValueHeight = cell ? cell->GetHeight() : GetDefaultValueHeight();
  }
  return *FValueHeight;
}

int TcxGridCustomLayoutItemEditViewInfo::CalculateMinHeight() {
  if (ControlItem() && ControlItem()->ControlOptions()->IsHeightFixed()) return CalculateHeight();
  return GetVisible() ? GetDefaultValueHeight() : 0;
}

int TcxGridCustomLayoutItemEditViewInfo::CalculateMinWidth() {
  if (ControlItem() && ControlItem()->ControlOptions()->IsWidthFixed()) return CalculateWidth();
  return GetVisible() ? GetControlAreaWidth(GetMinValueWidth()) : 0;
}

TSize TcxGridCustomLayoutItemEditViewInfo::GetOriginalControlSize() const {
  return TSize{GetMinValueWidth(), GetValueHeight()};
}

// ---- item painters -------------------------------------------------------------------------------

bool TcxGridCustomLayoutItemPainter::CanPaint() const {
  layout::TdxLayoutContainer* container = GetViewInfo()->Item() ? GetViewInfo()->Item()->Container() : nullptr;
  return container && container->IsCustomization() && layout::TdxLayoutControlItemPainter::CanPaint();
}

void TcxGridCustomLayoutItemPainter::DoDrawCaption(core::TcxCanvas* ACanvas) {
  if (layout::TdxCustomLayoutItemCaptionViewInfo* caption = GetViewInfo()->CaptionViewInfo())
    TcxGridCustomLayoutItemCaptionPainter(caption).Paint(ACanvas);
}

std::unique_ptr<layout::TdxLayoutControlItemControlPainter> TcxGridCustomLayoutItemPainter::CreateControlPainter(
    layout::TdxLayoutControlItemControlViewInfo* AViewInfo) {
  return std::make_unique<TcxGridCustomLayoutItemEditPainter>(AViewInfo);
}

grid::TcxCustomGridTableItem* TcxGridCustomLayoutItemEditPainter::GetGridViewItem() const {
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(EditViewInfo()->GetItem());
  return item ? item->GridViewItem() : nullptr;
}

lookandfeel::TcxLookAndFeel* TcxGridCustomLayoutItemEditPainter::GetLookAndFeel() const {
  grid::TcxCustomGridTableItem* item = GetGridViewItem();
  grid::TcxCustomGridTableView* view = item ? item->GridView() : nullptr;
  return view ? view->LookAndFeel() : nullptr;
}

void TcxGridCustomLayoutItemEditPainter::Paint(core::TcxCanvas* ACanvas) {
  layout::TdxLayoutControlItemControlPainter::Paint(ACanvas);
  DrawEdit(ACanvas);
}

void TcxGridCustomLayoutItemEditPainter::DrawEdit(core::TcxCanvas* ACanvas) {
  grid::TcxCustomGridTableItem* gridItem = GetGridViewItem();
  editors::TcxCustomEditProperties* properties = gridItem ? gridItem->GetProperties() : nullptr;
  const TRect bounds = EditViewInfo()->ControlBounds();
  if (!properties || bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
  std::unique_ptr<lookandfeel::TcxContainerStyle> ownStyle(editors::CreateEditStyle(nullptr, true, nullptr,
                                                                                      lookandfeel::TcxContainerStateItem::csNormal));
  auto* style = static_cast<editors::TcxCustomEditStyle*>(ownStyle.get());
  if (lookandfeel::TcxLookAndFeel* lookAndFeel = GetLookAndFeel()) style->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
  // The colours and font of the item's cells.
  core::TcxViewParams params;
  gridItem->Styles()->GetContentParams(nullptr, params);
  style->SetColor(params.Color != ui::clDefault ? params.Color : ui::clWindow);
  if (params.TextColor != ui::clDefault) style->SetTextColor(params.TextColor);
  if (params.Font && style->GetFont()) style->SetFont(params.Font);
  style->SetButtonTransparency(editors::TcxEditButtonTransparency::ebtNone);
  style->SetBorderStyle(editors::TcxEditBorderStyle::ebsNone);
  std::unique_ptr<editors::TcxCustomEditViewData> viewData(properties->CreateViewData(style, true));
  std::unique_ptr<editors::TcxCustomEditViewInfo> viewInfo(properties->CreateViewInfo());
  const int width = bounds.right - bounds.left + 2;
  const int height = bounds.bottom - bounds.top + 2;
  core::TcxBitmap32 bitmap(width, height, true);
  const TRect local{0, 0, width, height};
  viewData->EditValueToDrawValue(rtl::Null(), viewInfo.get());
  viewData->Calculate(bitmap.cxCanvas(), local, TPoint{-1, -1}, lookandfeel::TcxMouseButton::cxmbNone, {},
                      viewInfo.get(), false);
  viewInfo->Paint(bitmap.cxCanvas());
  bitmap.MakeOpaque();
  core::TcxBitmap32 tint(width, height, false);
  tint.Canvas()->Brush()->SetColor(static_cast<ui::TColor>(cxGridLayoutEditTintColor));
  tint.Canvas()->FillRect(local);
  tint.MakeOpaque();
  core::cxAlphaBlend(&bitmap, &tint, local, local, false, cxGridLayoutEditTintAlpha);
  ACanvas->Canvas()->CopyRect(bounds, bitmap.Canvas(),
                              TRect{1, 1, 1 + bounds.right - bounds.left, 1 + bounds.bottom - bounds.top});
}

// ---- data cell -----------------------------------------------------------------------------------

bool TcxGridViewLayoutItemDataCellViewInfo::IsVisibleInLayout() {
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = GetLayoutItemViewInfoInstance();
  return itemViewInfo && itemViewInfo->ActuallyVisible();
}

void TcxGridViewLayoutItemDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = GetLayoutItemViewInfoInstance();
  if (!itemViewInfo) return;
  const TRect r = itemViewInfo->OriginalBounds();
  grid::TcxGridTableDataCellViewInfo::Calculate(r.left, r.top, r.right - r.left, r.bottom - r.top);
  SetVisible(Visible() && itemViewInfo->ActuallyVisible());
}

bool TcxGridViewLayoutItemDataCellViewInfo::CanFocus() {
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = GetLayoutItemViewInfoInstance();
  return Visible() && itemViewInfo && itemViewInfo->GridLayoutItem()->CanFocusControl();
}

bool TcxGridViewLayoutItemDataCellViewInfo::GetHotTrack() {
  return grid::TcxGridTableDataCellViewInfo::GetHotTrack() || InvalidateOnStateChange();
}

bool TcxGridViewLayoutItemDataCellViewInfo::IsGridControlFocused() {
  grid::TcxCustomGridTableView* view = TableView();
  return view && view->IsControlFocused();
}

bool TcxGridViewLayoutItemDataCellViewInfo::IsEditorActive() {
  grid::TcxCustomGridTableView* view = TableView();
  return view && view->Controller() && view->Controller()->IsEditing();
}

lookandfeel::TcxButtonState TcxGridViewLayoutItemDataCellViewInfo::GetPaintState() {
  using lookandfeel::TcxButtonState;
  const bool hot = GetHotTrack();
  if (!GetFocused()) return hot ? GetButtonState() : TcxButtonState::cxbsNormal;
  if (State() == grid::TcxGridCellState::gcsPressed) return TcxButtonState::cxbsPressed;
  if (State() == grid::TcxGridCellState::gcsSelected && hot) return TcxButtonState::cxbsHot;
  if (!IsGridControlFocused()) return TcxButtonState::cxbsDisabled;
  return TcxButtonState::cxbsPressed;
}

bool TcxGridViewLayoutItemDataCellViewInfo::IsValueTransparent() {
  return GetHotTrack() && State() == grid::TcxGridCellState::gcsSelected && (!GetFocused() || !IsEditorActive());
}

void TcxGridViewLayoutItemDataCellViewInfo::DoCalculateParams() {
  grid::TcxGridTableDataCellViewInfo::DoCalculateParams();
  FCaptionParams = core::TcxViewParams{};
  GetCaptionParams(FCaptionParams);
}

grid::TcxGridCellPainterClass TcxGridViewLayoutItemDataCellViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridViewLayoutItemDataCellPainter>;
}

void TcxGridViewLayoutItemDataCellPainter::DrawContent() {
  TcxGridViewLayoutItemDataCellViewInfo* cell = LayoutCellViewInfo();
  const bool hotTrack = cell->GetHotTrack();
  const lookandfeel::TcxButtonState state = cell->GetPaintState();
  if (hotTrack && state != lookandfeel::TcxButtonState::cxbsNormal)
    cell->GridView()->LookAndFeelPainter()->LayoutViewDrawItem(Canvas(), cell->Bounds, state, core::TcxBorders{});
  if (TcxGridCustomLayoutItemViewInfo* itemViewInfo = cell->GetLayoutItemViewInfoInstance())
    if (layout::TdxCustomLayoutItemCaptionViewInfo* caption = itemViewInfo->CaptionViewInfo())
      layout::TdxCustomLayoutItemCaptionPainter(caption).Paint(Canvas());
  if (editors::TcxCustomEditViewInfo* edit = cell->EditViewInfo()) {
    if (cell->IsValueTransparent()) {
      edit->Transparent = true;
      edit->TextColor = cell->CaptionParams().TextColor;
    }
    edit->Paint(Canvas());
  }
  if (!hotTrack) {
    TRect r = cell->GetEditBounds();
    r = TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    Canvas()->FrameRect(r, cell->GridView()->LookAndFeelPainter()->DefaultGridLineColor());
  }
}

TRect TcxGridViewLayoutItemDataCellPainter::GetFocusRect() {
  TcxGridViewLayoutItemDataCellViewInfo* cell = LayoutCellViewInfo();
  if (cell->GetHotTrack()) {
    const TRect r = cell->ContentBounds();
    return TRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  }
  const TRect r = cell->GetEditBounds();
  return TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// ---- container view infos ------------------------------------------------------------------------

bool TcxGridLayoutContainerViewInfo::IsItemGroup(TdxCustomLayoutItemViewInfo* AItemViewInfo) {
  return dynamic_cast<layout::TdxLayoutGroupViewInfo*>(AItemViewInfo) != nullptr;
}

grid::TcxCustomGridTableItem* TcxGridLayoutContainerViewInfo::GetGridViewItem(TdxCustomLayoutItemViewInfo* AItemViewInfo) {
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(AItemViewInfo->Item());
  return item ? item->GridViewItem() : nullptr;
}

bool TcxGridLayoutContainerViewInfo::CanPopulateItem(TdxCustomLayoutItemViewInfo* AItemViewInfo) {
  return dynamic_cast<TcxGridCustomLayoutItemViewInfo*>(AItemViewInfo) && AItemViewInfo->ActuallyVisible() &&
         AItemViewInfo->GetEnabled() && GetGridViewItem(AItemViewInfo);
}

void TcxGridLayoutContainerViewInfo::DoPopulateTabOrderList(TdxCustomLayoutItemViewInfo* AItemViewInfo,
                                                            std::vector<grid::TcxCustomGridTableItem*>& AList) {
  if (!AItemViewInfo) return;
  if (IsItemGroup(AItemViewInfo)) {
    auto* group = static_cast<layout::TdxLayoutGroupViewInfo*>(AItemViewInfo);
    for (int i = 0; i < group->GetItemViewInfoCount(); ++i) DoPopulateTabOrderList(group->GetItemViewInfo(i), AList);
  } else if (CanPopulateItem(AItemViewInfo)) {
    AList.push_back(GetGridViewItem(AItemViewInfo));
  }
}

void TcxGridLayoutContainerViewInfo::PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList) {
  DoPopulateTabOrderList(ItemsViewInfo(), AList);
}

TcxGridRecordLayoutContainerViewInfo::TcxGridRecordLayoutContainerViewInfo(
    TcxGridCustomLayoutContainer* AContainer, grid::TcxCustomGridRecordViewInfo* ARecordViewInfo)
    : TcxGridLayoutContainerViewInfo(AContainer), FRecordViewInfo(ARecordViewInfo) {}

layout::TdxCustomLayoutLookAndFeel* TcxGridRecordLayoutContainerViewInfo::GetItemLayoutLookAndFeel(
    const TdxCustomLayoutItemViewInfo*) const {
  return GetLayoutLookAndFeel();
}

TcxGridViewLayoutItemDataCellViewInfo* TcxGridRecordLayoutContainerViewInfo::GetGridItemViewInfo(
    TcxGridCustomLayoutItemViewInfo* AViewInfo) {
  return FRecordViewInfo ? FindGridItemViewInfo(AViewInfo) : nullptr;
}

TcxGridCustomLayoutItem* TcxGridRecordLayoutContainerViewInfo::GetLayoutItem(grid::TcxCustomGridTableItem* AGridItem) const {
  layout::TdxLayoutContainer* container = Container();
  for (int i = 0; i < container->AbsoluteItemCount(); ++i)
    if (auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(container->AbsoluteItems(i)))
      if (item->GridViewItem() == AGridItem) return item;
  return nullptr;
}

// ---- module --------------------------------------------------------------------------------------

namespace {
int gGridViewLayoutContainerStarts = 0;
}

void cxGridViewLayoutContainerUnitStart() {
  if (gGridViewLayoutContainerStarts++ != 0) return;
  rtl::RegisterClass(TcxGridCustomLayoutItem::classInfo());
}

void cxGridViewLayoutContainerUnitStop() {
  if (gGridViewLayoutContainerStarts > 0) --gGridViewLayoutContainerStarts;
}

}  // namespace gridviews
