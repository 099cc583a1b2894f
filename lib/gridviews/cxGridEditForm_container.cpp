// The edit form's layout container: an item per column, the default
// arrangement, restoring, naming, and the data cells inside the form.
#include <algorithm>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/grid/cxGrid.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutStrs.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"

namespace gridviews {

namespace {

// An EndUpdate that runs however the bracket is left.
struct EditFormContainerUpdate {
  // Not owned. The container must outlive the bracket, whose destructor still calls it.
  layout::TdxLayoutContainer* container;
  // Keep the bracket a plain local: a copy would run the destructor twice and end an update that
  // was begun once.
  explicit EditFormContainerUpdate(layout::TdxLayoutContainer* AContainer) : container(AContainer) {
    container->BeginUpdate();
  }
  ~EditFormContainerUpdate() { container->EndUpdate(true); }
};

}  // namespace

// ---- look-and-feel ---------------------------------------------------------------------------------

TcxGridInplaceEditFormLayoutLookAndFeel::TcxGridInplaceEditFormLayoutLookAndFeel(grid::TcxCustomGridView* AGridView)
    : TcxGridCustomLayoutLookAndFeel(AGridView) {}

// The two offsets and the master look are set inside one BeginUpdate and EndUpdate pair, after the
// base has finished its own construction step.
void TcxGridInplaceEditFormLayoutLookAndFeel::AfterConstruction() {
  TcxGridCustomLayoutLookAndFeel::AfterConstruction();
  BeginUpdate();
  Offsets()->SetRootItemsAreaOffsetVert(cxGridInplaceEditFormRootItemsAreaOffsetVert);
  Offsets()->SetRootItemsAreaOffsetHorz(cxGridInplaceEditFormRootItemsAreaOffsetHorz);
  grid::TcxCustomGridView* view = GridView();
  // With the view's look as master, the form follows the grid's look. Without a view, or with a
  // view that has no look, the master is left as it was.
  if (view && view->LookAndFeel()) LookAndFeel()->SetMasterLookAndFeel(view->LookAndFeel());
  EndUpdate();
}

// ---- items -------------------------------------------------------------------------------------------

layout::TdxCustomLayoutItemViewInfo* TcxGridInplaceEditFormBaseLayoutItem::NewViewInfo(
    layout::TdxLayoutContainerViewInfo* AContainerViewInfo, layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TcxGridInplaceEditFormBaseLayoutItemViewInfo(AContainerViewInfo, this, AParentViewInfo);
}

// An item that has no container yet counts as not restoring.
bool TcxGridInplaceEditFormLayoutItem::IsContainerRestoring() const {
  layout::TdxLayoutContainer* container = Container();
  return container && container->IsRestoring();
}

layout::TdxCustomLayoutItemViewInfo* TcxGridInplaceEditFormLayoutItem::NewViewInfo(
    layout::TdxLayoutContainerViewInfo* AContainerViewInfo, layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TcxGridInplaceEditFormLayoutItemViewInfo(AContainerViewInfo, this, AParentViewInfo);
}

// ---- item view infos ---------------------------------------------------------------------------------

int TcxGridInplaceEditFormBaseLayoutItemEditViewInfo::GetDefaultValueHeight() const {
  // The const_cast serves to call GetItem from a const method; nothing is changed through it.
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(const_cast<TcxGridInplaceEditFormBaseLayoutItemEditViewInfo*>(this)->GetItem());
  grid::TcxCustomGridTableItem* gridItem = item ? item->GridViewItem() : nullptr;
  // An item not bound to a column, or bound to one outside a view, measures as zero height instead
  // of failing on the style lookup below.
  if (!gridItem || !gridItem->GridView()) return 0;
  core::TcxViewParams params;
  // The content style is asked for the edited record, so a style that gives this record a larger
  // font also makes its field taller. GetViewParams of the data cell uses the same style call,
  // which keeps measuring and painting in step.
  gridItem->GridView()->Styles()->GetContentParams(GetRecord(), gridItem, params);
  // Measured on the screen canvas, so a height can be had outside a paint.
  return gridItem->CalculateDefaultCellHeight(core::cxScreenCanvas(), params.Font);
}

TSize TcxGridInplaceEditFormBaseLayoutItemEditViewInfo::GetOriginalControlSize() const {
  // The cell's own height is the item's once it is placed: measuring by it
  // would grow the item on every pass.
  return TSize{GetMinValueWidth(), GetDefaultValueHeight()};
}

// The record is asked from the view's data on each call and not stored, so the answer follows the
// record being edited. It is null while the item has no column or the column has no view.
grid::TcxCustomGridRecord* TcxGridInplaceEditFormLayoutItemEditViewInfo::GetRecord() const {
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(const_cast<TcxGridInplaceEditFormLayoutItemEditViewInfo*>(this)->GetItem());
  grid::TcxCustomGridTableItem* gridItem = item ? item->GridViewItem() : nullptr;
  grid::TcxCustomGridTableView* view = gridItem ? gridItem->GridView() : nullptr;
  return view ? view->ViewData()->EditingRecord() : nullptr;
}

// The side codes run left 0, right 1, top 2, and whatever else means bottom. This is not the left,
// top, right, bottom order of a rectangle, so do not index it that way. The sizes come from the
// grid's data cell; without a cell the base decides.
int TcxGridInplaceEditFormLayoutItemEditViewInfo::GetBorderWidth(int ASide) const {
  auto* itemViewInfo = static_cast<TcxGridCustomLayoutItemViewInfo*>(ItemViewInfo());
  TcxGridViewLayoutItemDataCellViewInfo* cell = itemViewInfo ? itemViewInfo->GridItemViewInfo() : nullptr;
  if (!cell) return TcxGridInplaceEditFormBaseLayoutItemEditViewInfo::GetBorderWidth(ASide);
  switch (ASide) {
    case 0: return cell->GetBorderSize(core::TcxBorder::bLeft);
    case 1: return cell->GetBorderSize(core::TcxBorder::bRight);
    case 2: return cell->GetBorderSize(core::TcxBorder::bTop);
    default: return cell->GetBorderSize(core::TcxBorder::bBottom);
  }
}

// An item without a bound column is hidden here even when its own settings would show it.
bool TcxGridInplaceEditFormBaseLayoutItemViewInfo::GetActuallyVisible() const {
  auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(Item());
  return item && item->GridViewItem() && TcxGridCustomLayoutItemViewInfo::GetActuallyVisible();
}

void TcxGridInplaceEditFormBaseLayoutItemViewInfo::Calculate(const TRect& R) {
  TcxGridCustomLayoutItemViewInfo::Calculate(R);
  // The data cell takes the item's whole rectangle, and it must follow the base call that places
  // the item. The cell wants a size and not a far corner: R from (10, 20) to (110, 43) becomes
  // Calculate(10, 20, 100, 23).
  if (TcxGridViewLayoutItemDataCellViewInfo* cell = GridItemViewInfo()) cell->Calculate(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

// The cell belongs to the area, which holds it in its own list; the item only borrows it. The path
// is this item, the container's view info, its FindGridItemViewInfo, then the area's
// FindCellViewInfo. The answer is null when the container's view info is of another kind.
TcxGridViewLayoutItemDataCellViewInfo* TcxGridInplaceEditFormLayoutItemViewInfo::GetCurrentGridItemViewInfo() {
  auto* containerViewInfo = dynamic_cast<TcxGridLayoutContainerViewInfo*>(ContainerViewInfo());
  return containerViewInfo ? containerViewInfo->GetGridItemViewInfo(this) : nullptr;
}

layout::TdxCustomLayoutItemPainter* TcxGridInplaceEditFormLayoutItemViewInfo::NewPainter() {
  return new TcxGridInplaceEditFormLayoutItemPainter(this);
}

// ---- data cells ----------------------------------------------------------------------------------------

TcxGridInplaceEditFormDataCellViewInfo::TcxGridInplaceEditFormDataCellViewInfo(
    grid::TcxCustomGridRecordViewInfo* ARecordViewInfo, grid::TcxCustomGridTableItem* AItem,
    TcxGridInplaceEditFormAreaViewInfo* AArea)
    : TcxGridViewLayoutItemDataCellViewInfo(ARecordViewInfo, AItem), FArea(AArea) {}

// Finds the way back from cell to layout item by searching the form's container for the column. It
// gives null for a grid item that is not a column, and while there is no form or no container.
TcxGridCustomLayoutItem* TcxGridInplaceEditFormDataCellViewInfo::GetLayoutItem() const {
  TcxGridTableViewInplaceEditForm* form = FArea->InplaceEditForm();
  if (!form || !form->Container() || !dynamic_cast<TcxGridColumn*>(Item())) return nullptr;
  return form->Container()->FindLayoutItem(Item());
}

// Looked up anew on each call, through the item's container and that container's present view
// info. Callers must expect null, as GetEditViewDataBounds does, since the layout may have no view
// info yet.
TcxGridCustomLayoutItemViewInfo* TcxGridInplaceEditFormDataCellViewInfo::GetLayoutItemViewInfoInstance() {
  TcxGridCustomLayoutItem* item = GetLayoutItem();
  layout::TdxLayoutContainerViewInfo* viewInfo = item && item->Container() ? item->Container()->ViewInfo() : nullptr;
  return viewInfo ? dynamic_cast<TcxGridCustomLayoutItemViewInfo*>(viewInfo->GetItemViewInfo(item)) : nullptr;
}

TRect TcxGridInplaceEditFormDataCellViewInfo::GetEditViewDataBounds() {
  TcxGridCustomLayoutItemViewInfo* itemViewInfo = GetLayoutItemViewInfoInstance();
  if (!itemViewInfo || !itemViewInfo->ControlViewInfo()) return TcxGridViewLayoutItemDataCellViewInfo::GetEditViewDataBounds();
  // The editor goes over the item's control and not over the whole item.
  return itemViewInfo->ControlViewInfo()->BoundsRect();
}

// A field may be scrolled partly out of the data rectangle, and the editor must not cover what
// lies beyond it, such as the buttons panel. If that rectangle ends at y = 200 and the cell's
// editor would span 190 to 213, the editor gets 190 to 200.
TRect TcxGridInplaceEditFormDataCellViewInfo::GetEditBounds() {
  return FArea->GetBoundsForEdit(TcxGridViewLayoutItemDataCellViewInfo::GetEditBounds());
}

// All four sides, whatever the base would have chosen for a cell in a row.
core::TcxBorders TcxGridInplaceEditFormDataCellViewInfo::GetBorders() {
  return core::TcxBorders{core::TcxBorder::bLeft, core::TcxBorder::bTop, core::TcxBorder::bRight,
                          core::TcxBorder::bBottom};
}

void TcxGridInplaceEditFormDataCellViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  TableView()->Styles()->GetContentParams(GridRecord(), Item(), AParams);
}

// Both must agree: the cell by its own rules and the grid item for this particular record.
bool TcxGridTableViewInplaceEditFormDataCellViewInfo::CanFocus() {
  return TcxGridInplaceEditFormDataCellViewInfo::CanFocus() && Item()->CanFocus(GridRecord());
}

bool TcxGridTableViewInplaceEditFormDataCellViewInfo::InvalidateOnStateChange() {
  auto* view = dynamic_cast<TcxGridTableView*>(GridView());
  // The checks run from left to right, so a view being destroyed is never asked for its edit form.
  return view && !view->IsDestroyingView() && view->EditForm()->ItemHotTrack();
}

void TcxGridTableViewInplaceEditFormDataCellViewInfo::GetCaptionParams(core::TcxViewParams& AParams) {
  auto* view = dynamic_cast<TcxGridTableView*>(GridView());
  if (!view) return;
  // InvalidateOnStateChange doubles as the test of the hot-track option here, so changing its
  // answer also changes which caption style is used. A selected cell takes the hot-track style
  // while the option is on and the plain item style otherwise.
  if (InvalidateOnStateChange() && State() == grid::TcxGridCellState::gcsSelected)
    view->Styles()->GetInplaceEditFormItemHottrackParams(GridRecord(), Item(), AParams);
  else
    view->Styles()->GetInplaceEditFormItemParams(GridRecord(), Item(), AParams);
}

// ---- container view info ---------------------------------------------------------------------------------

grid::TcxCustomGridRecordViewInfo* TcxGridInplaceEditFormContainerViewInfo::RecordViewInfo() const {
  // An area answers with the row it was made for; without one the record's view info has to be
  // looked up.
  return FArea ? FArea->RecordViewInfo() : GetRecordViewInfoInstance();
}

void TcxGridInplaceEditFormContainerViewInfo::Calculate(bool ARecreateViewData) {
  grid::TcxCustomGridView* view = GridContainer()->GridView();
  // The layout is left as it stands while the view is loading or being read, when its columns and
  // items may still be incomplete.
  if (view && (view->IsLoading() || view->ComponentState().contains(rtl::TComponentStateItem::csReading))) return;
  TcxGridRecordLayoutContainerViewInfo::Calculate(ARecreateViewData);
}

void TcxGridInplaceEditFormContainerViewInfo::MouseDown(int X, int Y) {
  // The item under the mouse is made current first.
  MouseMove(X, Y);
  TcxGridRecordLayoutContainerViewInfo::MouseDown(X, Y);
}

void TcxGridInplaceEditFormContainerViewInfo::Paint(core::TcxCanvas* ACanvas) {
  // Painting does not lay anything out: until a valid layout exists, nothing is drawn.
  if (!ItemsViewInfo() || !IsValid()) return;
  Container()->Painter()->Paint(ACanvas);
}

TcxGridViewLayoutItemDataCellViewInfo* TcxGridInplaceEditFormContainerViewInfo::GetGridItemViewInfo(
    TcxGridCustomLayoutItemViewInfo* AViewInfo) {
  return FArea ? FindGridItemViewInfo(AViewInfo) : nullptr;
}

// Matches by column: from the item's view info to its layout item, to the bound column, to the
// area's cell for that column. It gives null without an area, without a view info or for an item
// that has no column.
TcxGridViewLayoutItemDataCellViewInfo* TcxGridInplaceEditFormContainerViewInfo::FindGridItemViewInfo(
    TcxGridCustomLayoutItemViewInfo* AViewInfo) {
  if (!FArea || !AViewInfo) return nullptr;
  grid::TcxCustomGridTableItem* gridItem = AViewInfo->GridLayoutItem()->GridViewItem();
  return gridItem ? FArea->FindCellViewInfo(gridItem) : nullptr;
}

// ---- container ---------------------------------------------------------------------------------------------

TcxGridInplaceEditFormContainer::TcxGridInplaceEditFormContainer(TcxGridInplaceEditForm* AForm)
    : TcxGridCustomLayoutContainer(AForm->GridView()), FForm(AForm) {}

// Done here because the base destructor runs later, when the overrides of this class no longer
// apply.
TcxGridInplaceEditFormContainer::~TcxGridInplaceEditFormContainer() { UnregisterFonts(); }

// The container owns its items as components, so they are freed with it and can be found by name
// with FindComponent, which GetValidItemName relies on.
rtl::TComponent* TcxGridInplaceEditFormContainer::GetItemsOwner() const {
  return const_cast<TcxGridInplaceEditFormContainer*>(this);
}

// The grid control's font comes first, then that of the view's site. The result is null without a
// view, or when the view has neither.
ui::TFont* TcxGridInplaceEditFormContainer::GetDefaultFont() {
  grid::TcxCustomGridView* view = GridView();
  if (!view) return nullptr;
  if (grid::TcxCustomGrid* control = view->Control()) return control->Font();
  grid::TcxGridSite* site = view->Site();
  return site ? site->Font() : nullptr;
}

void TcxGridInplaceEditFormContainer::DoInitialize() {
  TcxGridCustomLayoutContainer::DoInitialize();
  // Read after the base's setup, so whatever it put in the menu is kept except the expand button
  // entry.
  layout::TdxLayoutCustomizeFormMenuItems items = MenuItems();
  items -= layout::cfmiExpandButton;
  SetMenuItems(items);
}

// fsClient stretches both ways, so it answers true here and in NeedStretchRecordWidth, while
// fsVertical answers true only here.
bool TcxGridInplaceEditFormContainer::NeedStretchRecordHeight() const {
  const TcxGridInplaceEditFormStretch stretch = FForm->DefaultStretch();
  return stretch == TcxGridInplaceEditFormStretch::fsVertical || stretch == TcxGridInplaceEditFormStretch::fsClient;
}

bool TcxGridInplaceEditFormContainer::NeedStretchRecordWidth() const {
  const TcxGridInplaceEditFormStretch stretch = FForm->DefaultStretch();
  return stretch == TcxGridInplaceEditFormStretch::fsHorizontal || stretch == TcxGridInplaceEditFormStretch::fsClient;
}

TcxGridInplaceEditFormLayoutItem* TcxGridInplaceEditFormContainer::FindLayoutItem(
    grid::TcxCustomGridTableItem* AItem) const {
  // Without this check a null argument would match the first item that has no column.
  if (!AItem) return nullptr;
  // The walk covers items without a parent too. This is how an item left out of the default layout
  // is still found, and not made a second time.
  for (int i = 0; i < AbsoluteItemCount(); ++i)
    if (auto* item = dynamic_cast<TcxGridInplaceEditFormLayoutItem*>(AbsoluteItems(i)))
      if (item->GridViewItem() == AItem) return item;
  return nullptr;
}

// The new item has no parent: it exists in the container but is not placed until
// PlaceItemsForDefaultLayout or another caller sets one. The cast relies on GetDefaultItemClass
// naming this item class or a descendant of it.
TcxGridInplaceEditFormLayoutItem* TcxGridInplaceEditFormContainer::CreateLayoutItemForGridItem(
    grid::TcxCustomGridTableItem* AItem) {
  auto* item = static_cast<TcxGridInplaceEditFormLayoutItem*>(CreateItem(GetDefaultItemClass(), nullptr));
  item->SetIsUserDefined(false);
  item->SetGridViewItem(AItem);
  return item;
}

// May be called repeatedly: a column that already has an item is skipped, so a later call adds
// items just for the columns still lacking one.
void TcxGridInplaceEditFormContainer::CreateLayoutItemsForGridItems() {
  auto* view = dynamic_cast<grid::TcxCustomGridTableView*>(GridView());
  if (!view) return;
  for (int i = 0; i < view->ItemCount(); ++i) {
    auto* column = dynamic_cast<TcxGridColumn*>(view->Items(i));
    // The preview column shows under the row, never in the form.
    if (!column || column->IsPreview() || FindLayoutItem(column)) continue;
    if (CanCreateLayoutItemForGridItem(column)) CreateLayoutItemForGridItem(column);
  }
}

void TcxGridInplaceEditFormContainer::Init() {
  // The default layout makes its own items in CreateDefaultLayout, so there is nothing to prepare
  // here in that mode.
  if (!Root() || FForm->UseDefaultLayout()) return;
  CreateLayoutItemsForGridItems();
  CheckIndexes();
  LayoutChanged(true);
}

bool TcxGridInplaceEditFormContainer::IsItemVisibleForEditForm(TcxGridInplaceEditFormLayoutItem* AItem) {
  return AItem->Visible();
}

void TcxGridInplaceEditFormContainer::PlaceItemsForDefaultLayout() {
  // Round the column groups from left to right: each item goes to the group
  // with the fewest items, the first of them on a tie.
  std::vector<layout::TdxCustomLayoutGroup*> groups;
  // Both lists are gathered before an item moves, so the placing below does not walk the
  // container's list while changing parents.
  std::vector<TcxGridInplaceEditFormLayoutItem*> items;
  for (int i = 0; i < AbsoluteItemCount(); ++i) {
    layout::TdxCustomLayoutItem* item = AbsoluteItems(i);
    if (auto* group = dynamic_cast<layout::TdxCustomLayoutGroup*>(item))
      groups.push_back(group);
    else if (auto* formItem = dynamic_cast<TcxGridInplaceEditFormLayoutItem*>(item))
      items.push_back(formItem);
  }
  if (groups.empty()) return;
  for (TcxGridInplaceEditFormLayoutItem* item : items) {
    // An item that is not visible keeps no parent, yet stays in the container and bound to its
    // column.
    if (!IsItemVisibleForEditForm(item)) continue;
    layout::TdxCustomLayoutGroup* target = groups.front();
    // Count is read afresh for each item, so items placed a moment ago weigh in. With two empty
    // groups, five items go first, second, first, second, first, which leaves three and two.
    for (layout::TdxCustomLayoutGroup* group : groups)
      if (group->Count() < target->Count()) target = group;
    item->SetParent(target);
  }
}

// Clears the structure but leaves FDefaultLayoutCreated alone; DestroyDefaultLayout is the one
// that also drops the flag.
void TcxGridInplaceEditFormContainer::Reset() {
  EditFormContainerUpdate update(this);
  Clear();
}

// Builds from the root down: the root's alignment and direction, one vertical group per column,
// then the items and their places. It removes nothing, so an earlier layout has to be destroyed
// first, as AfterRestoring does, or its groups would take part in the placing too.
void TcxGridInplaceEditFormContainer::CreateDefaultLayout() {
  EditFormContainerUpdate update(this);
  FDefaultLayoutCreated = true;
  CalculateRootAlignment();
  layout::TdxLayoutGroup* root = Root();
  // A count of zero or less is taken as one. One column gives a vertical root with a single group;
  // three give a horizontal root with three groups side by side.
  const int columns = std::max(FForm->DefaultColumnCount(), 1);
  root->SetLayoutDirection(columns < 2 ? layout::TdxLayoutDirection::ldVertical
                                       : layout::TdxLayoutDirection::ldHorizontal);
  for (int i = 0; i < columns; ++i) {
    auto* group = static_cast<layout::TdxCustomLayoutGroup*>(
        CreateItem(layout::TdxLayoutAutoCreatedGroup::classInfo(), root));
    group->SetLayoutDirection(layout::TdxLayoutDirection::ldVertical);
    group->SetAlignHorz(root->AlignHorz());
    group->SetAlignVert(root->AlignVert());
  }
  // The groups must exist by now: the items are made unplaced, and the placing returns at once
  // when it finds no group.
  CreateLayoutItemsForGridItems();
  PlaceItemsForDefaultLayout();
  for (int i = 0; i < AbsoluteItemCount(); ++i) {
    layout::TdxCustomLayoutItem* item = AbsoluteItems(i);
    // Items left unplaced keep their own alignment; the others and the groups take the root's.
    if (!item->Parent()) continue;
    item->SetAlignHorz(root->AlignHorz());
    item->SetAlignVert(root->AlignVert());
  }
}

void TcxGridInplaceEditFormContainer::DestroyDefaultLayout() {
  Reset();
  FDefaultLayoutCreated = false;
}

void TcxGridInplaceEditFormContainer::CopyCustomizationSettings(layout::TdxLayoutContainer* ASource) {
  grid::TcxCustomGridView* view = GridView();
  if (view) view->BeginUpdate();
  // Ends the view's update even if CopyStructure throws. It is declared after BeginUpdate, so it
  // never ends an update that was not begun.
  struct Close {
    grid::TcxCustomGridView* view;
    ~Close() {
      if (view) view->EndUpdate();
    }
  } close{view};
  CopyStructure(ASource);
}

void TcxGridInplaceEditFormContainer::GetChildren(rtl::TStringList* AChildren) {
  grid::TcxCustomGridView* view = GridView();
  // The view's restoring state is passed on before the base collects the children, so items that
  // ask IsContainerRestoring already get true by then.
  if (view && view->IsRestoring() && !IsRestoring()) SetIsRestoring(true);
  TcxGridCustomLayoutContainer::GetChildren(AChildren);
}

// The class name comes from the store. A name that is not registered, or that is registered for
// something other than a layout item, yields null and creates nothing. The classes this unit needs
// are registered in cxGridEditFormContainerUnitStart.
rtl::TObject* TcxGridInplaceEditFormContainer::CreateChild(const String& AObjectName, const String& AClassName) {
  const rtl::ClassInfo* cls = rtl::GetClass(AClassName);
  if (!cls || !cls->InheritsFrom(layout::TdxCustomLayoutItem::classInfo())) return nullptr;
  return TcxGridCustomLayoutContainer::CreateChild(AObjectName, AClassName);
}

void TcxGridInplaceEditFormContainer::BeforeRestoring() {
  // The groups stay, emptied and unplaced: those the store names are matched
  // by name and placed again, the others are deleted once it has been read.
  for (int i = 0; i < ManagedItemCount(); ++i) {
    layout::TdxCustomLayoutItem* item = ManagedItems(i);
    // The root and the floating roots are skipped. The walk goes by a rising index, so an item's
    // BeforeRestoring must not change the list of managed items.
    if (item != Root() && !item->IsFloatingRoot()) item->BeforeRestoring();
  }
}

// Leaves at most one item per column. Say the store names column A for item X and later for item
// Y, while item Z was not named but still holds A. The walk runs from the end, so Y takes A; X has
// a name but no free column and is dropped; Z passes the first loop and is dropped in the second
// because A is taken.
void TcxGridInplaceEditFormContainer::AfterRestoring() {
  {
    // The inner scope ends this update before the default layout is rebuilt below, where Reset and
    // CreateDefaultLayout open their own.
    EditFormContainerUpdate update(this);
    auto* view = dynamic_cast<grid::TcxCustomGridTableView*>(GridView());
    // Freeing an item changes the list: bind on the walk, free after it.
    std::vector<TcxGridInplaceEditFormLayoutItem*> items;
    for (int i = AbsoluteItemCount() - 1; i >= 0; --i)
      if (auto* item = dynamic_cast<TcxGridInplaceEditFormLayoutItem*>(AbsoluteItems(i))) items.push_back(item);
    std::vector<TcxGridInplaceEditFormLayoutItem*> orphans;
    std::vector<grid::TcxCustomGridTableItem*> bound;
    std::vector<TcxGridInplaceEditFormLayoutItem*> named;
    for (TcxGridInplaceEditFormLayoutItem* item : items) {
      const String name = item->GridViewItemName();
      // The name is used once. Left in place, it would make the item look named by the store at
      // the next restore.
      item->SetGridViewItemName(String());
      // Without a table view no name can be resolved, so the named items are dropped and the
      // unnamed ones keep their columns.
      grid::TcxCustomGridTableItem* gridItem = view && !name.empty() ? view->FindItemByObjectName(name) : nullptr;
      // A column named twice keeps one item: the one found first (the last stored).
      if (gridItem && std::find(bound.begin(), bound.end(), gridItem) != bound.end()) gridItem = nullptr;
      if (gridItem) {
        item->SetGridViewItem(gridItem);
        bound.push_back(gridItem);
        named.push_back(item);
        // A stored caption goes to the column itself, not just to the form. A caption that was not
        // stored leaves the column's as it is, while a stored empty one does replace it.
        if (const std::optional<String>& caption = item->GridCaptionOptions()->GridItemCaption())
          gridItem->SetCaption(*caption);
      } else if (!name.empty() || !item->GridViewItem()) {
        orphans.push_back(item);
      }
    }
    // An item the store did not name keeps its column only while no named
    // item took it: a column has one item.
    for (TcxGridInplaceEditFormLayoutItem* item : items) {
      if (std::find(named.begin(), named.end(), item) != named.end() ||
          std::find(orphans.begin(), orphans.end(), item) != orphans.end())
        continue;
      // Not null here: an item with neither a name nor a column is already among the orphans. Of
      // two unnamed items on one column, the first met keeps it.
      grid::TcxCustomGridTableItem* gridItem = item->GridViewItem();
      if (std::find(bound.begin(), bound.end(), gridItem) != bound.end())
        orphans.push_back(item);
      else
        bound.push_back(gridItem);
    }
    // From here on the other lists may hold freed items, so they must not be read again. The base
    // call follows, so that it sees just the items that stay.
    for (TcxGridInplaceEditFormLayoutItem* item : orphans) item->Free();
    TcxGridCustomLayoutContainer::AfterRestoring();
  }
  // In default mode the restored structure is thrown away and built anew from the columns, and
  // that only for a visible form; otherwise the container stays cleared.
  if (FForm->UseDefaultLayout()) {
    DestroyDefaultLayout();
    if (FForm->Visible()) CreateDefaultLayout();
  }
}

// ---- the table view's container --------------------------------------------------------------------------

TRect TcxGridTableViewInplaceEditFormContainer::GetClientBounds() const {
  // With an area, its rectangle fixed before the layout pass is used, since the view's answer
  // could depend on the content now being measured. Without an area the view is asked, and without
  // a table view the rectangle is empty.
  if (TcxGridInplaceEditFormContainerViewInfo* viewInfo = FormViewInfo())
    if (TcxGridInplaceEditFormAreaViewInfo* area = viewInfo->Area()) return area->LayoutClientBounds();
  TRect r{};
  if (auto* view = dynamic_cast<TcxGridTableView*>(GridView())) view->GetInplaceEditFormClientBounds(r);
  return r;
}

TRect TcxGridTableViewInplaceEditFormContainer::GetClientRect() const { return GetClientBounds(); }

// A name must be free both among the container's items and in the view's owner. Plain numbering
// starts at 1: Group1, then Group2. With AAsIs the bare base is tried first: Group, then Group1,
// then Group2.
String TcxGridTableViewInplaceEditFormContainer::GetValidItemName(const String& ABase, bool AAsIs) const {
  grid::TcxCustomGridView* view = GridView();
  rtl::TComponent* formOwner = view ? view->Owner() : nullptr;
  auto taken = [&](const String& AName) {
    return FindComponent(AName) != nullptr || (formOwner && formOwner->FindComponent(AName) != nullptr);
  };
  String name = AAsIs ? ABase : ABase + u"1";
  for (int n = AAsIs ? 1 : 2; taken(name); ++n) name = ABase + rtl::IntToStr(n);
  return name;
}

void TcxGridTableViewInplaceEditFormContainer::SetDefaultItemName(layout::TdxCustomLayoutItem* AItem) {
  grid::TcxCustomGridView* view = GridView();
  // While the view loads, the items keep the names they have, so a default one cannot displace a
  // name being read.
  if (!view || view->IsLoading() || !CanSetItemName(AItem)) return;
  AItem->SetName(GetValidItemName(AItem->GetBaseName(), false));
}

void TcxGridTableViewInplaceEditFormContainer::CreateRootGroup() {
  auto* group = rtl::As<layout::TdxLayoutGroup>(GetDefaultRootGroupClass().Create(GetItemsOwner()));
  SetRootGroup(group);
  grid::TcxCustomGridView* view = GridView();
  // A view named View1 gives View1RootGroup, and a number is added only when that is taken. The
  // group is made the root before it is named.
  if (view && CanSetItemName(group)) group->SetName(GetValidItemName(view->Name() + u"RootGroup", true));
}

// For a column only the preview setting counts, and the base is not asked; it decides for other
// kinds of grid items.
bool TcxGridTableViewInplaceEditFormContainer::CanCreateLayoutItemForGridItem(grid::TcxCustomGridTableItem* AItem) {
  auto* column = dynamic_cast<TcxGridColumn*>(AItem);
  return column ? !column->IsPreview() : TcxGridInplaceEditFormContainer::CanCreateLayoutItemForGridItem(AItem);
}

// PlaceItemsForDefaultLayout asks this for each item. Both the item and its column must be visible
// for the form, and an item without a column is left out.
bool TcxGridTableViewInplaceEditFormContainer::IsItemVisibleForEditForm(TcxGridInplaceEditFormLayoutItem* AItem) {
  auto* column = dynamic_cast<TcxGridColumn*>(AItem->GridViewItem());
  return TcxGridInplaceEditFormContainer::IsItemVisibleForEditForm(AItem) && column && column->IsVisibleForEditForm();
}

// ---- module ----------------------------------------------------------------------------------------------------

namespace {
// Counts nested starts. It is a plain int without a lock, so starts and stops must not run at the
// same time on several threads.
int gEditFormContainerStarts = 0;
}

// Only the first start does the work; later ones just count. Two starts therefore need two stops
// before the layout units are stopped.
void cxGridEditFormContainerUnitStart() {
  if (gEditFormContainerStarts++ != 0) return;
  // A table view may open its form in a program that starts nothing of the
  // layout control: the texts and the metrics cache the layout needs.
  layout::dxLayoutStrsUnitStart();
  layout::dxLayoutLookAndFeelsUnitStart();
  // Registered by name so that CreateChild can find the classes a stored layout names.
  rtl::RegisterClass(layout::TdxLayoutGroup::classInfo());
  rtl::RegisterClass(layout::TdxLayoutAutoCreatedGroup::classInfo());
  rtl::RegisterClass(TcxGridInplaceEditFormBaseLayoutItem::classInfo());
  rtl::RegisterClass(TcxGridInplaceEditFormLayoutItem::classInfo());
  rtl::RegisterClass(TcxGridInplaceEditFormGroup::classInfo());
}

void cxGridEditFormContainerUnitStop() {
  // A stop without a start returns before the decrement, so the count never falls below zero. The
  // last stop shuts the two units down in the reverse of their starting order.
  if (gEditFormContainerStarts == 0 || --gEditFormContainerStarts != 0) return;
  layout::dxLayoutLookAndFeelsUnitStop();
  layout::dxLayoutStrsUnitStop();
}

}  // namespace gridviews
