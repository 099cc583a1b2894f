// Items of the record-based view: options, data binding, captions, widths,
// visibility, sorting and grouping, editor properties and best fit.
#include <algorithm>

#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/grid/cxGrid.h"
#include "lib/data/cxDataFilter.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridFilterValues.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"

namespace grid {

namespace {
// A repository item of the edit repository lends its own properties.
editors::TcxCustomEditProperties* tableItemsRepositoryItemProperties(rtl::TComponent* AItem) {
  // A component of another class, or a null pointer, fails the cast and yields null, which
  // PropertiesValueChanged takes as "no editor".
  auto* item = dynamic_cast<editors::TcxEditRepositoryItem*>(AItem);
  return item ? item->Properties() : nullptr;
}

// The editor registered for the value type (the text editor by default).
rtl::TComponent* tableItemsDefaultRepositoryItem(data::TcxValueTypeClass AValueTypeClass) {
  return editors::GetDefaultEditDataRepositoryItems()->GetItem(AValueTypeClass);
}

// The link is a local static, so it is set up with the defaults on first use and does not depend
// on the order in which other translation units initialise their globals.
TcxGridEditRepositoryLink& tableItemsRepositoryLink() {
  static TcxGridEditRepositoryLink link = cxGridDefaultEditRepositoryLink();
  return link;
}
}  // namespace

TcxGridEditRepositoryLink cxGridDefaultEditRepositoryLink() {
  return TcxGridEditRepositoryLink{&tableItemsRepositoryItemProperties, &tableItemsDefaultRepositoryItem};
}

// This replaces the whole link for the process. Items that already resolved their editor keep
// FPropertiesValue until PropertiesValueChanged runs for them again.
void cxGridSetEditRepositoryLink(const TcxGridEditRepositoryLink& ALink) { tableItemsRepositoryLink() = ALink; }
const TcxGridEditRepositoryLink& cxGridEditRepositoryLink() { return tableItemsRepositoryLink(); }

// ---- item options --------------------------------------------------------------------------------------

void TcxCustomGridTableItemCustomOptions::Assign(rtl::TPersistent* Source) {
  // A source of the same family ends here quietly, so descendants can copy their own fields first
  // and then chain up. Other sources go on to the RTL's Assign.
  if (dynamic_cast<TcxCustomGridTableItemCustomOptions*>(Source)) return;
  rtl::TPersistent::Assign(Source);
}

// Options hold no link to the view; each change goes through the item, which drops it while it has
// no view.
void TcxCustomGridTableItemCustomOptions::Changed(TcxGridTableItemChange AChange) { FItem->Changed(AChange); }

// Each setter returns early on an equal value, so Body runs for real changes only and has to store
// the field itself. Body is a macro argument: a comma outside parentheses would split it, since
// braces do not protect commas from the preprocessor.
#define CX_GRID_ITEM_SETTER(Type, Name, Body)                    \
  void TcxCustomGridTableItemOptions::Set##Name(Type AValue) {   \
    if (F##Name == AValue) return;                               \
    Body                                                         \
  }

// The change kind states how much the view has to redo: ticProperty, ticLayout or ticSize. Some
// setters need more than that. Filtering rebuilds the filterable list, FilteringWithFindPanel
// updates the find filter, Focusing gives up the focus once the field is already false, and
// ShowCaption calls its hook before the field changes. IgnoreTimeForFiltering and
// SortByDisplayText address the data controller instead of the view.
CX_GRID_ITEM_SETTER(TcxItemInplaceEditAutoHeight, EditAutoHeight, {
  FEditAutoHeight = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, Editing, {
  FEditing = AValue;
  Changed(TcxGridTableItemChange::ticLayout);
})
CX_GRID_ITEM_SETTER(bool, Filtering, {
  FFiltering = AValue;
  if (Item()->GridView()) Item()->GridView()->RefreshFilterableItemsList();
  Changed(TcxGridTableItemChange::ticLayout);
})
CX_GRID_ITEM_SETTER(bool, FilteringAddValueItems, {
  FFilteringAddValueItems = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, FilteringFilteredItemsList, {
  FFilteringFilteredItemsList = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, FilteringMRUItemsList, {
  FFilteringMRUItemsList = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, FilteringPopup, {
  FFilteringPopup = AValue;
  Changed(TcxGridTableItemChange::ticSize);
})
CX_GRID_ITEM_SETTER(bool, FilteringPopupMultiSelect, {
  FFilteringPopupMultiSelect = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, FilteringWithFindPanel, {
  FFilteringWithFindPanel = AValue;
  Item()->CheckUsingInFindFiltering();
})
CX_GRID_ITEM_SETTER(bool, Focusing, {
  FFocusing = AValue;
  if (!AValue) Item()->SetFocused(false);
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, Grouping, {
  FGrouping = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, IgnoreTimeForFiltering, {
  FIgnoreTimeForFiltering = AValue;
  if (Item()->DataController()) Item()->DataController()->Refresh();
})
CX_GRID_ITEM_SETTER(bool, IncSearch, {
  FIncSearch = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, Moving, {
  FMoving = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
CX_GRID_ITEM_SETTER(bool, ShowCaption, {
  BeforeShowCaptionChange();
  FShowCaption = AValue;
  Changed(TcxGridTableItemChange::ticSize);
})
CX_GRID_ITEM_SETTER(TcxGridItemShowEditButtons, ShowEditButtons, {
  FShowEditButtons = AValue;
  Changed(TcxGridTableItemChange::ticSize);
})
CX_GRID_ITEM_SETTER(TcxGridItemSortByDisplayText, SortByDisplayText, {
  FSortByDisplayText = AValue;
  if (auto* dc = Item()->DataController()) dc->SortByDisplayTextChanged();
})
CX_GRID_ITEM_SETTER(bool, Sorting, {
  FSorting = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
})
#undef CX_GRID_ITEM_SETTER

void TcxCustomGridTableItemOptions::Assign(rtl::TPersistent* Source) {
  // Copying through the setters keeps their side effects, such as dropping the focus or refreshing
  // the data. Options that already match cause no notification. A new option has to be added to
  // this list by hand.
  if (auto* s = dynamic_cast<TcxCustomGridTableItemOptions*>(Source)) {
    SetEditing(s->Editing());
    SetEditAutoHeight(s->EditAutoHeight());
    SetFiltering(s->Filtering());
    SetFilteringAddValueItems(s->FilteringAddValueItems());
    SetFilteringFilteredItemsList(s->FilteringFilteredItemsList());
    SetFilteringMRUItemsList(s->FilteringMRUItemsList());
    SetFilteringPopup(s->FilteringPopup());
    SetFilteringPopupMultiSelect(s->FilteringPopupMultiSelect());
    SetFilteringWithFindPanel(s->FilteringWithFindPanel());
    SetFocusing(s->Focusing());
    SetGrouping(s->Grouping());
    SetIgnoreTimeForFiltering(s->IgnoreTimeForFiltering());
    SetIncSearch(s->IncSearch());
    SetMoving(s->Moving());
    SetShowCaption(s->ShowCaption());
    SetShowEditButtons(s->ShowEditButtons());
    SetSortByDisplayText(s->SortByDisplayText());
    SetSorting(s->Sorting());
  }
  TcxCustomGridTableItemCustomOptions::Assign(Source);
}

// ---- data binding ----------------------------------------------------------------------------------------

TcxGridDefaultValuesProvider::TcxGridDefaultValuesProvider(TcxGridItemDataBinding* ADataBinding)
    : editors::TcxCustomEditDefaultValuesProvider(ADataBinding), FDataBinding(ADataBinding) {}

// The provider keeps no format state of its own; the binding answers afresh on each call.
bool TcxGridDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  return FDataBinding->IsDisplayFormatDefined(AIsCurrencyValueAccepted);
}

TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem) {}

TcxGridItemDataBinding::~TcxGridItemDataBinding() = default;

void TcxGridItemDataBinding::AfterConstruction() {
  rtl::TPersistent::AfterConstruction();
  // The provider is optional: it exists only if the data controller implements the grid interface
  // and names a provider class. Otherwise GetDefaultValuesProvider returns null.
  if (auto* gridDataController = dynamic_cast<IcxGridDataController*>(DataController()))
    if (TcxGridDefaultValuesProviderClass cls = gridDataController->GetItemDefaultValuesProviderClass())
      FDefaultValuesProvider.reset(cls(this));
  // The recent values list is made even without a view; only its size limit comes from the view's
  // filtering options.
  FFilterMRUValueItems = std::make_unique<TcxGridFilterMRUValueItems>();
  if (TcxCustomGridTableView* view = GridView())
    FFilterMRUValueItems->SetMaxCount(view->Filtering()->ItemMRUItemsListCount());
}

void TcxGridItemDataBinding::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridItemDataBinding*>(Source)) {
    // The data link is copied before the value type, and both go through setters, so the item and
    // the data controller learn of the change.
    SetData(source->Data());
    SetValueTypeClass(source->ValueTypeClass());
    return;
  }
  rtl::TPersistent::Assign(Source);
}

TcxCustomGridTableView* TcxGridItemDataBinding::GridView() const { return FItem->GridView(); }

data::TcxCustomDataController* TcxGridItemDataBinding::DataController() const { return FItem->DataController(); }

void TcxGridItemDataBinding::SetData(rtl::TObject* AValue) {
  if (FData == AValue) return;
  FData = AValue;
  FItem->Changed(TcxGridTableItemChange::ticProperty);
}

data::TcxValueTypeClass TcxGridItemDataBinding::ValueTypeClass() const {
  data::TcxCustomDataController* dc = DataController();
  // The value type is kept by the data controller under the item's index, not in the binding. An
  // item without a controller or with a negative index therefore has no type.
  if (!dc || FItem->Index() < 0) return nullptr;
  return dc->GetItemValueTypeClass(FItem->Index());
}

void TcxGridItemDataBinding::SetValueTypeClass(data::TcxValueTypeClass AValue) {
  data::TcxCustomDataController* dc = DataController();
  // The request is dropped, not remembered, while the item has no place in the data controller.
  if (!dc || FItem->Index() < 0 || ValueTypeClass() == AValue) return;
  dc->ChangeValueTypeClass(FItem->Index(), AValue);
}

String TcxGridItemDataBinding::ValueType() const {
  data::TcxValueTypeClass cls = ValueTypeClass();
  return cls ? String(cls->Caption()) : String();
}

void TcxGridItemDataBinding::SetValueType(const String& AValue) {
  if (ValueType() == AValue) return;
  // A caption that is not in the list of value types is ignored and the present type stays.
  if (data::TcxValueTypeClass cls = data::cxValueTypeClassList()->ItemByCaption(AValue)) SetValueTypeClass(cls);
}

rtl::TComponent* TcxGridItemDataBinding::DefaultRepositoryItem() {
  // The link is read on each call, so a link set later takes effect the next time the item
  // resolves its editor.
  const TcxGridEditRepositoryLink& link = cxGridEditRepositoryLink();
  return link.DefaultRepositoryItem ? link.DefaultRepositoryItem(ValueTypeClass()) : nullptr;
}

// The binding keeps ownership. The pointer is valid only as long as the binding, which SetGridView
// replaces.
editors::IcxEditDefaultValuesProvider* TcxGridItemDataBinding::GetDefaultValuesProvider() const {
  return FDefaultValuesProvider.get();
}

bool TcxGridItemDataBinding::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  // The data formats the item's values itself (a field with a display format,
  // a text kept as shown), or the item's handler gives its texts.
  auto* dc = DataController();
  // The flag is passed on negated, as the data controller's parameter has the opposite sense. An
  // item that has no index yet skips this question and depends on the handler alone.
  if (dc && FItem->Index() >= 0 && dc->IsDisplayFormatDefined(FItem->Index(), !AIsCurrencyValueAccepted)) return true;
  return static_cast<bool>(FItem->OnGetDataText());
}

data::TcxFilterCriteria* TcxGridItemDataBinding::Filter() const {
  auto* dc = DataController();
  return dc ? dc->Filter() : nullptr;
}

data::TcxFilterCriteriaItem* TcxGridItemDataBinding::FilterCriteriaItem() const {
  data::TcxFilterCriteria* filter = Filter();
  // Conditions are found by the item pointer used as link, not by caption or index, so moving or
  // renaming the item does not lose its filter.
  return filter ? filter->FindItemByItemLink(FItem) : nullptr;
}

void TcxGridItemDataBinding::SetFiltered(bool AValue) {
  // Only switching off is possible here. Setting true does nothing, because a condition needs an
  // operator and a value, which AddToFilter takes. Filtered() also comes before the use of
  // Filter(), which can be null.
  if (AValue || !Filtered()) return;
  Filter()->RemoveItemByItemLink(FItem);
}

data::TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(data::TcxFilterCriteriaItemList* AParent,
                                                                 data::TcxFilterOperatorKind AOperatorKind,
                                                                 const rtl::Variant& AValue, const String& ADisplayText,
                                                                 bool AReplaceExistent) {
  // This needs an item that is in a view; the view pointer is used without a test.
  return GridView()->ViewData()->AddItemToFilter(AParent, FItem, AOperatorKind, AValue, ADisplayText,
                                                 AReplaceExistent);
}

void TcxGridItemDataBinding::GetFilterDisplayText(const rtl::Variant& AValue, String& ADisplayText) {
  FItem->GetFilterDisplayText(AValue, ADisplayText);
}

// ---- item -------------------------------------------------------------------------------------------------

TcxCustomGridTableItem::TcxCustomGridTableItem(rtl::TComponent* AOwner) : core::TcxComponent(AOwner) {}

TcxCustomGridTableItem::~TcxCustomGridTableItem() {
  // FPropertiesValue owns nothing and may point into FProperties or FPropertiesPrivateCopy, so it
  // is cleared before either of them is freed.
  delete FEditData;
  FEditData = nullptr;
  FPropertiesValue = nullptr;
  FPropertiesPrivateCopy.reset();
  FProperties.reset();
}

void TcxCustomGridTableItem::AfterConstruction() {
  core::TcxComponent::AfterConstruction();
  // Options and styles come into being here and not in the constructor. Code that reads FOptions,
  // such as the Can... methods, must not run before this step.
  FOptions.reset(GetOptionsClass()(this));
  FStyles.reset(GetStylesClass()(this));
}

TcxCustomGridTableItem::TcxGridTableItemStylesClass TcxCustomGridTableItem::GetStylesClass() {
  return [](TcxCustomGridTableItem* AItem) { return rtl::Create<TcxCustomGridTableItemStyles>(AItem); };
}

void TcxCustomGridTableItem::BeforeDestruction() {
  // The item leaves the view while it is still a whole object. In the destructor its descendants
  // would be gone already and the view could call into a half-destroyed item.
  if (FGridView) FGridView->RemoveItem(this);
  core::TcxComponent::BeforeDestruction();
}

TcxGridTableItemOptionsClass TcxCustomGridTableItem::GetOptionsClass() {
  return [](TcxCustomGridTableItem* AItem) { return rtl::Create<TcxCustomGridTableItemOptions>(AItem); };
}

TcxCustomGridTableController* TcxCustomGridTableItem::Controller() const {
  return FGridView ? FGridView->Controller() : nullptr;
}

data::TcxCustomDataController* TcxCustomGridTableItem::DataController() const {
  return FGridView ? FGridView->DataController() : nullptr;
}

bool TcxCustomGridTableItem::IsLoading() const {
  // FIgnoreLoadingStatus wins over both loading states, so SetWidth and SetMinWidth then act as
  // they do at run time.
  if (FIgnoreLoadingStatus) return false;
  // The item also counts as loading while only its view is being loaded.
  return ComponentState().contains(rtl::TComponentStateItem::csLoading) || (FGridView && FGridView->IsLoading());
}

bool TcxCustomGridTableItem::IsDestroying() const {
  return ComponentState().contains(rtl::TComponentStateItem::csDestroying);
}

rtl::TComponent* TcxCustomGridTableItem::GetParentComponent() const { return FGridView; }

void TcxCustomGridTableItem::SetParentComponent(rtl::TComponent* AParent) {
  // AddItem does the linking, so the view's list stays the one place that decides membership. A
  // parent that is not a table view is ignored.
  if (auto* view = dynamic_cast<TcxCustomGridTableView*>(AParent)) view->AddItem(this);
}

void TcxCustomGridTableItem::SetGridView(TcxCustomGridTableView* AValue) {
  // The view has to be stored first: the new binding finds its data controller and its filtering
  // options through the item's view.
  FGridView = AValue;
  if (FGridView) {
    TcxGridItemDataBindingClass cls = FGridView->GetItemDataBindingClass();
    // A view that names no binding class gets the plain binding. Replacing the binding also frees
    // its provider and its recent filter values.
    FDataBinding.reset(cls ? cls(this) : rtl::Create<TcxGridItemDataBinding>(this));
    // This has no effect while the item's index is negative, see SetValueTypeClass.
    FDataBinding->SetValueTypeClass(FDataBinding->GetDefaultValueTypeClass());
  } else {
    FDataBinding.reset();
  }
  // The default editor comes from the binding, so it is resolved again after the binding changed.
  // Without a view FPropertiesValue becomes null.
  PropertiesValueChanged();
}

void TcxCustomGridTableItem::SetIndex(int AValue) {
  // The view owns the order of the items, so the item only asks for the move. Without a view the
  // request is lost.
  if (FGridView) FGridView->ChangeItemIndex(this, AValue);
}

void TcxCustomGridTableItem::Changed(TcxGridTableItemChange AChange) {
  // Without a view there is nobody to tell, so setters may be called on a free item; they then
  // only store their values.
  if (!FGridView) return;
  switch (AChange) {
    case TcxGridTableItemChange::ticProperty: FGridView->Changed(TcxGridViewChangeKind::vcProperty); break;
    case TcxGridTableItemChange::ticLayout: FGridView->Changed(TcxGridViewChangeKind::vcLayout); break;
    case TcxGridTableItemChange::ticSize: FGridView->Changed(TcxGridViewChangeKind::vcSize); break;
  }
}

// ---- captions

String TcxCustomGridTableItem::DefaultCaption() { return FDataBinding ? FDataBinding->DefaultCaption() : String(); }

String TcxCustomGridTableItem::Caption() const {
  // An unassigned caption is asked for anew on each call and so follows the data. The cast is
  // needed because DefaultCaption is not const.
  return FIsCaptionAssigned ? FCaption : const_cast<TcxCustomGridTableItem*>(this)->DefaultCaption();
}

void TcxCustomGridTableItem::SetCaption(const String& AValue) {
  // The comparison is with the caption in effect. With a default of "Name", setting "Name" returns
  // here and the caption stays unassigned, so it still follows a later change of the default.
  if (Caption() == AValue) return;
  FCaption = AValue;
  FIsCaptionAssigned = true;
  if (FGridView) FGridView->ItemCaptionChanged(this);
}

void TcxCustomGridTableItem::SetAlternateCaption(const String& AValue) {
  if (FAlternateCaption == AValue) return;
  FAlternateCaption = AValue;
  if (FGridView) FGridView->ItemCaptionChanged(this);
}

void TcxCustomGridTableItem::DefineProperties(rtl::TFiler* Filer) {
  // The flag is written to the stream in one case only: a caption assigned as empty over a default
  // that is not. An empty caption over an empty default looks the same either way and is left out.
  core::TcxComponent::DefineProperties(Filer);
  // An explicitly empty caption cannot be told from an unassigned one otherwise.
  Filer->DefineProperty(
      u"IsCaptionAssigned", [this](rtl::TReader* AReader) { FIsCaptionAssigned = AReader->ReadBoolean(); },
      [this](rtl::TWriter* AWriter) { AWriter->WriteBoolean(FIsCaptionAssigned); },
      FIsCaptionAssigned && FCaption.empty() && !DefaultCaption().empty());
}

// ---- widths

int TcxCustomGridTableItem::DefaultWidth() { return FDataBinding ? FDataBinding->DefaultWidth() : 64; }

int TcxCustomGridTableItem::Width() const {
  // FWidth counts only once it was assigned; until then the binding's default width is used, or 64
  // without a binding.
  return FIsWidthAssigned ? FWidth : const_cast<TcxCustomGridTableItem*>(this)->DefaultWidth();
}

void TcxCustomGridTableItem::CheckWidthValue(int& AValue) {
  // The upper limit is applied last and so wins. With FMinWidth 20, a request for 10 becomes 20;
  // an item with a fixed width may go down to 0.
  AValue = std::min(std::max(AValue, HasFixedWidth() ? 0 : FMinWidth), MaxWidth);
}

void TcxCustomGridTableItem::SetWidth(int AValue) {
  CheckWidthValue(AValue);
  // An equal width still counts as a change if it was only the default so far, because it must be
  // marked as assigned. While loading, the value is stored in any case.
  if (!IsLoading() && Width() == AValue && FIsWidthAssigned) return;
  FWidth = AValue;
  FIsWidthAssigned = true;
  Changed(TcxGridTableItemChange::ticSize);
}

int TcxCustomGridTableItem::MinWidth() const {
  // A fixed width is its own minimum, so layout code that respects MinWidth cannot shrink the
  // item.
  return const_cast<TcxCustomGridTableItem*>(this)->HasFixedWidth() ? Width() : FMinWidth;
}

void TcxCustomGridTableItem::SetHeaderAlignmentHorz(ui::TAlignment AValue) {
  // The flag is set before the comparison: choosing the alignment that is already held still makes
  // it an explicit choice, only without a notification.
  FIsHeaderAlignmentHorzAssigned = true;
  if (FHeaderAlignmentHorz == AValue) return;
  FHeaderAlignmentHorz = AValue;
  Changed(TcxGridTableItemChange::ticLayout);
}

void TcxCustomGridTableItem::SetHeaderAlignmentVert(core::TcxAlignmentVert AValue) {
  // As with the horizontal alignment, the choice is recorded even if the value stays the same.
  FIsHeaderAlignmentVertAssigned = true;
  if (FHeaderAlignmentVert == AValue) return;
  FHeaderAlignmentVert = AValue;
  Changed(TcxGridTableItemChange::ticLayout);
}

void TcxCustomGridTableItem::SetMinWidth(int AValue) {
  AValue = std::clamp(AValue, 0, MaxWidth);
  if (FMinWidth == AValue) return;
  FMinWidth = AValue;
  // While loading, the width may not have been read yet, so it is not adjusted to the new minimum.
  if (IsLoading()) return;
  // Raising the minimum can push the width up: with a width of 50 and a new minimum of 80,
  // SetWidth(80) runs and sends the notification itself. The width then counts as assigned.
  if (Width() < FMinWidth)
    SetWidth(FMinWidth);
  else
    Changed(TcxGridTableItemChange::ticSize);
}

void TcxCustomGridTableItem::SetBestFitMaxWidth(int AValue) {
  // Zero means no limit, see GetBestFitWidth, and negative values are turned into it.
  AValue = std::max(AValue, 0);
  if (FBestFitMaxWidth == AValue) return;
  FBestFitMaxWidth = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

void TcxCustomGridTableItem::RestoreDefaults() {
  // Only the flags are dropped. The old texts and numbers stay in FCaption and FWidth, but
  // Caption() and Width() no longer read them.
  FIsCaptionAssigned = false;
  FIsWidthAssigned = false;
  Changed(TcxGridTableItemChange::ticSize);
}

// ---- visibility and focus

void TcxCustomGridTableItem::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  // A free item has no neighbours and no layout to update, so storing the flag is enough.
  if (!FGridView) {
    FVisible = AValue;
    return;
  }
  // The view saves the visibility of its items before the flag flips and checks it afterwards. In
  // the other order both states would be the same and no change would be seen.
  FGridView->SaveItemVisibles();
  FVisible = AValue;
  VisibleChanged();
  FGridView->CheckItemVisibles();
  FGridView->RefreshCustomizationForm();
  // CanSearch depends on FVisible, so a hidden item has to leave the find filter and a shown one
  // may join it.
  CheckUsingInFindFiltering();
}

void TcxCustomGridTableItem::SetVisibleForCustomization(bool AValue) {
  if (FVisibleForCustomization == AValue) return;
  FVisibleForCustomization = AValue;
  if (FGridView) {
    FGridView->RefreshCustomizationForm();
    FGridView->Changed(TcxGridViewChangeKind::vcProperty);
  }
}

void TcxCustomGridTableItem::CheckVisible() {
  // What counts is whether the item is really shown, which can differ from FVisible, compared with
  // the state in FSavedVisible.
  const bool visible = GetActuallyVisible();
  if (FGridView && visible != FSavedVisible) FGridView->ItemVisibilityChanged(this, visible);
}

void TcxCustomGridTableItem::CheckUsingInFindFiltering() {
  // The find filter is kept by item index. An item on its way out no longer touches it.
  if (IsDestroying() || !FGridView) return;
  auto* dc = DataController();
  if (!dc) return;
  // The membership is derived anew from CanSearch on each call, so this can be called after any
  // change of visibility or of the find panel option.
  if (CanSearch())
    dc->AddFindFilterItem(FIndex);
  else
    dc->RemoveFindFilterItem(FIndex);
}

bool TcxCustomGridTableItem::Focused() const { return Controller() && Controller()->FocusedItem() == this; }

void TcxCustomGridTableItem::SetFocused(bool AValue) {
  TcxCustomGridTableController* controller = Controller();
  if (!controller) return;
  // Giving up the focus first tries to hand it to the next item; only if none takes it is the
  // focused item cleared. An item that is not focused leaves the focus alone.
  if (AValue) {
    controller->SetFocusedItem(this);
  } else if (Focused() && !controller->FocusNextItem(FVisibleIndex, true)) {
    controller->SetFocusedItem(nullptr);
  }
}

// ---- sorting and grouping

int TcxCustomGridTableItem::SortIndex() const {
  auto* dc = DataController();
  // The data controller holds the sorting; -1 stands for an item that is not sorted or not in the
  // data yet.
  return dc && FIndex >= 0 ? dc->GetItemSortingIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetSortIndex(int AValue) {
  if (!FGridView) return;
  // While the view is assigning its items, the others may not have their sorting yet, so a
  // position such as 2 could not be honoured. It is queued with the view instead. A negative
  // value, which removes the item from the sorting, needs no position and is applied at once.
  if (FGridView->IsAssigningItems() && AValue >= 0) {
    FGridView->AddPendingSortedItem(this, AValue);
    return;
  }
  if (SortIndex() == AValue) return;
  auto* dc = DataController();
  FGridView->BeginSortingUpdate();
  // The end call sits in the finally part, so an exception from the data controller cannot leave
  // the view inside an open sorting update.
  TryFinally([&] { dc->ChangeItemSortingIndex(FIndex, AValue); }, [&] { FGridView->EndSortingUpdate(); });
}

data::TdxSortOrder TcxCustomGridTableItem::SortOrder() const {
  auto* dc = DataController();
  return dc && FIndex >= 0 ? dc->GetItemSortOrder(FIndex) : data::soNone;
}

void TcxCustomGridTableItem::SetSortOrder(data::TdxSortOrder AValue) {
  // This applies at once, even while items are being assigned; the queue for restored orders of
  // grouped items is used in SetPropertyValue.
  if (!FGridView || SortOrder() == AValue) return;
  auto* dc = DataController();
  FGridView->BeginSortingUpdate();
  TryFinally([&] { dc->ChangeSorting(FIndex, AValue); }, [&] { FGridView->EndSortingUpdate(); });
}

int TcxCustomGridTableItem::GroupIndex() const {
  auto* dc = DataController();
  // Grouping is read like sorting: the data controller knows the level, and -1 means not grouped.
  return dc && FIndex >= 0 ? dc->GetItemGroupIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetGroupIndex(int AValue) {
  if (!FGridView) return;
  // As with SetSortIndex, a group level depends on the levels of other items, so it waits in the
  // view until they are all assigned.
  if (FGridView->IsAssigningItems() && AValue >= 0) {
    FGridView->AddPendingGroupedItem(this, AValue);
    return;
  }
  if (GroupIndex() == AValue) return;
  auto* dc = DataController();
  FGridView->BeginGroupingUpdate();
  // The grouping update is closed on failure too, so begin and end calls stay paired.
  TryFinally([&] { dc->ChangeGroupIndex(FIndex, AValue); }, [&] { FGridView->EndGroupingUpdate(); });
}

// ---- stored layouts

String TcxCustomGridTableItem::GetObjectName() {
  // Stored layouts use the numeric ID as key, which does not depend on the component name.
  if (FGridView && FGridView->IsStoringNameMode()) return rtl::IntToStr(FID);
  return Name();
}

bool TcxCustomGridTableItem::GetProperties(rtl::TStrings* AProperties) {
  // The alignment belongs to the editor, so an item without an editor has none to store. A name
  // added here also needs its branch in GetPropertyValue and in SetPropertyValue.
  if (GetProperties()) AProperties->Add(u"AlignmentHorz");
  for (const char16_t* name : {u"Index", u"Visible", u"SortOrder", u"SortIndex", u"WasVisibleBeforeGrouping"})
    AProperties->Add(name);
  return true;
}

void TcxCustomGridTableItem::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  // Enumerations are stored as integers, so the order of their values is part of the stored
  // format. A name that is not known leaves AValue as it was.
  if (AName == u"AlignmentHorz") {
    if (editors::TcxCustomEditProperties* properties = GetProperties())
      AValue = rtl::Variant(static_cast<int>(properties->Alignment()->Horz()));
  } else if (AName == u"Index") AValue = rtl::Variant(FIndex);
  else if (AName == u"Visible") AValue = rtl::Variant(FVisible);
  else if (AName == u"SortOrder") AValue = rtl::Variant(static_cast<int>(SortOrder()));
  else if (AName == u"SortIndex") AValue = rtl::Variant(SortIndex());
  else if (AName == u"WasVisibleBeforeGrouping") AValue = rtl::Variant(FWasVisibleBeforeGrouping);
}

void TcxCustomGridTableItem::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  // Restoring needs the view for the queues and the item count, so a free item ignores stored
  // values.
  if (!FGridView) return;
  // Stored values are outside input: out-of-range numbers are ignored.
  if (AName == u"AlignmentHorz") {
    RestoreAlignmentHorz(AValue.AsInteger());
  } else if (AName == u"Index") {
    // The index is handed to the view and not applied here, since moving one item at once would
    // shift the others that are still to be restored.
    FGridView->AddRestoredItemIndex(this, AValue.AsInteger());
  } else if (AName == u"Visible") {
    SetVisible(AValue.AsBoolean());
  } else if (AName == u"SortOrder") {
    const int order = AValue.AsInteger();
    // The range is tested before the cast to the enumeration. While items are being assigned, the
    // view is offered the order first; if it takes it as the order of a pending grouped item,
    // SetSortOrder is not called.
    if (order >= data::soNone && order <= data::soDescending &&
        !(FGridView->IsAssigningItems() &&
          FGridView->AddPendingGroupSortOrder(this, static_cast<data::TdxSortOrder>(order))))
      SetSortOrder(static_cast<data::TdxSortOrder>(order));
  } else if (AName == u"SortIndex") {
    const int index = AValue.AsInteger();
    // With 5 items the indexes 0 to 4 are accepted. An unsorted item is stored with -1, which is
    // ignored here and leaves the sorting alone.
    if (index >= 0 && index < FGridView->ItemCount()) SetSortIndex(index);
  } else if (AName == u"WasVisibleBeforeGrouping") {
    FWasVisibleBeforeGrouping = AValue.AsBoolean();
  }
}

void TcxCustomGridTableItem::RestoreAlignmentHorz(int AValue) {
  // The integer is checked before the cast, because an enumeration value outside the known ones
  // would travel on unnoticed.
  if (AValue < static_cast<int>(ui::TAlignment::taLeftJustify) || AValue > static_cast<int>(ui::TAlignment::taCenter))
    return;
  const auto alignment = static_cast<ui::TAlignment>(AValue);
  editors::TcxCustomEditProperties* properties = GetProperties();
  // If the alignment already matches, nothing is touched, which also avoids a needless private
  // copy of the default editor.
  if (!properties || properties->Alignment()->Horz() == alignment) return;
  if (!FRepositoryItem && !FProperties) {
    // A shared default editor stays as it is: the item takes its own copy.
    FProperties.reset(properties->Clone(this));
    PropertiesValueChanged();
    PropertiesChanged();
    // The pointer is read again because the old one still refers to the shared default, while the
    // item now uses its clone.
    properties = GetProperties();
  }
  if (properties) properties->Alignment()->SetHorz(alignment);
}

// ---- dates

void TcxCustomGridTableItem::SetDateTimeGrouping(TcxGridDateTimeGrouping AValue) {
  if (FDateTimeGrouping == AValue) return;
  FDateTimeGrouping = AValue;
  // The grouping of dates is part of how the data controller builds its groups, so the data has to
  // be refreshed; a repaint would not do.
  DateTimeGroupingChanged();
}

TcxGridDateTimeGrouping TcxCustomGridTableItem::GetDateTimeGrouping() const {
  // The default setting means "as the view says". Without a view the default itself is returned,
  // so callers can still receive dtgDefault.
  if (FDateTimeGrouping != TcxGridDateTimeGrouping::dtgDefault || !FGridView) return FDateTimeGrouping;
  return FGridView->DateTimeHandling()->Grouping();
}

void TcxCustomGridTableItem::DateTimeGroupingChanged() {
  if (data::TcxCustomDataController* dc = DataController()) dc->Refresh();
}

// ---- editor properties

void TcxCustomGridTableItem::CreateOwnProperties(TcxEditPropertiesFactory AFactory) {
  // A null factory removes the item's own editor. FPropertiesValue may point to the freed object
  // after this, so PropertiesValueChanged has to follow before anyone reads it.
  FProperties.reset(AFactory ? AFactory(this) : nullptr);
}

void TcxCustomGridTableItem::SetPropertiesClass(TcxEditPropertiesFactory AFactory) {
  if (FPropertiesClass == AFactory) return;
  FPropertiesClass = AFactory;
  CreateOwnProperties(AFactory);
  // The pointer is resolved first and the view told second; otherwise the view would react while
  // the old editor was still in effect.
  PropertiesValueChanged();
  PropertiesChanged();
}

void TcxCustomGridTableItem::SetRepositoryItem(rtl::TComponent* AValue) {
  if (FRepositoryItem == AValue) return;
  // The item registers for the removal of the component it points to and withdraws from the old
  // one, so Notification can clear the pointer when the component is destroyed.
  if (FRepositoryItem) FRepositoryItem->RemoveFreeNotification(this);
  FRepositoryItem = AValue;
  if (FRepositoryItem) FRepositoryItem->FreeNotification(this);
  // The private copy was made from a default editor. Dropping it makes a later return to the
  // default start from a fresh clone.
  FPropertiesPrivateCopy.reset();
  PropertiesValueChanged();
  PropertiesChanged();
}

rtl::TComponent* TcxCustomGridTableItem::GetRepositoryItem() const {
  if (FRepositoryItem) return FRepositoryItem;
  // Without an explicit choice the value type decides the editor. While the item is being
  // destroyed no default is looked up any more.
  if (IsDestroying() || !FDataBinding) return nullptr;
  return FDataBinding->DefaultRepositoryItem();
}

void TcxCustomGridTableItem::RepositoryItemChanged() {
  PropertiesValueChanged();
  PropertiesChanged();
}

void TcxCustomGridTableItem::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  core::TcxComponent::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  // The pointer is cleared before the editor is resolved again, or the resolving would pick the
  // component that is being destroyed. The item then falls back to its own properties, or to the
  // default editor if it has none.
  if (AComponent == FRepositoryItem) {
    FRepositoryItem = nullptr;
    FPropertiesPrivateCopy.reset();
    PropertiesValueChanged();
    PropertiesChanged();
  } else if (AComponent == FLastUsedDefaultRepositoryItem) {
    // Clearing this first keeps PropertiesValueChanged from calling RemoveFreeNotification on a
    // component that is being removed.
    FLastUsedDefaultRepositoryItem = nullptr;
    PropertiesValueChanged();
    PropertiesChanged();
  }
}

void TcxCustomGridTableItem::PropertiesValueChanged() {
  // The old pointer is kept for comparison only and must not be dereferenced: callers such as
  // SetPropertiesClass may have freed its object already.
  editors::TcxCustomEditProperties* previous = FPropertiesValue;
  // The default in use is listened to only while it is in use.
  if (FLastUsedDefaultRepositoryItem && FLastUsedDefaultRepositoryItem != FRepositoryItem)
    FLastUsedDefaultRepositoryItem->RemoveFreeNotification(this);
  // The removal above leaves out a component that is now the explicit repository item, as that one
  // still needs its registration. The field is filled again below if a default is in use.
  FLastUsedDefaultRepositoryItem = nullptr;
  editors::TcxCustomEditProperties* value = nullptr;
  if (FGridView) {
    // The order of precedence is the explicit repository item, then the item's own properties,
    // then the default for the value type. Own properties are kept, though unused, while a
    // repository item is set.
    if (FProperties && !FRepositoryItem) {
      value = FProperties.get();
    } else {
      rtl::TComponent* repositoryItem = GetRepositoryItem();
      const TcxGridEditRepositoryLink& link = cxGridEditRepositoryLink();
      editors::TcxCustomEditProperties* shared =
          repositoryItem && link.RepositoryItemProperties ? link.RepositoryItemProperties(repositoryItem) : nullptr;
      // Only a default is tracked here; an explicit repository item was registered by
      // SetRepositoryItem.
      const bool isDefault = repositoryItem && !FRepositoryItem;
      if (isDefault && !IsDestroying()) {
        FLastUsedDefaultRepositoryItem = repositoryItem;
        repositoryItem->FreeNotification(this);
      }
      if (shared && isDefault && !shared->AllowRepositorySharing()) {
        // A default that may not be shared: the item works on its own copy.
        if (!FPropertiesPrivateCopy || FPropertiesPrivateCopy->ClassType() != shared->ClassType())
          FPropertiesPrivateCopy.reset(shared->Clone(this));
        // The copy is renewed only when the editor class changes, so settings made on it outlive
        // repeated resolving with the same kind of default.
        value = FPropertiesPrivateCopy.get();
      } else {
        value = shared;
      }
    }
  }
  FPropertiesValue = value;
  // Another editor can give other display texts, so sorting by text may be out of date. This is
  // left out during destruction.
  if (previous != value && !IsDestroying()) {
    if (auto* dc = DataController()) dc->SortByDisplayTextChanged();
  }
}

void TcxCustomGridTableItem::PropertiesChanged() {
  if (IsDestroying() || !FGridView) return;
  // CanFilter asks the editor whether it supports filtering, so a new editor can add the item to
  // the filterable list or take it out.
  FGridView->RefreshFilterableItemsList();
  Changed(TcxGridTableItemChange::ticSize);
}

editors::TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties() {
  // An editor from the repository can serve several items, so the provider is put in place each
  // time the properties are handed out. A pointer kept while another item reads the same editor
  // may meanwhile answer with that item's defaults.
  UseOwnDefaultValues(FPropertiesValue);
  return FPropertiesValue;
}

void TcxCustomGridTableItem::UseOwnDefaultValues(editors::TcxCustomEditProperties* AProperties) {
  if (!AProperties || !FDataBinding) return;
  editors::IcxEditDefaultValuesProvider* provider = FDataBinding->GetDefaultValuesProvider();
  if (AProperties->IDefaultValuesProvider() == provider) return;
  // The provider is exchanged in the middle of a plain read, so the update lock keeps the exchange
  // from being reported as an edit of the properties.
  AProperties->LockUpdate(true);
  AProperties->SetIDefaultValuesProvider(provider);
  AProperties->LockUpdate(false);
}

editors::TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties(TcxCustomGridRecord* ARecord) {
  editors::TcxCustomEditProperties* result = GetProperties();
  // The handler receives the pointer by reference and may put another editor in its place for this
  // record, or null. What it returns is passed on as it is, without setting the item's provider.
  if (FOnGetProperties) FOnGetProperties(this, ARecord, result);
  return result;
}

editors::TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties(int ARecordIndex) {
  // Without a handler the answer is the same for all records, so the lookup of the record is
  // spared.
  if (!FOnGetProperties || !FGridView) return GetProperties();
  return GetProperties(FGridView->ViewData()->GetRecordByRecordIndex(ARecordIndex));
}

void TcxCustomGridTableItem::SetOnGetDataText(const TGetDataTextEvent& AValue) {
  if (FOnGetDataText == AValue) return;
  // The mere presence of this handler matters elsewhere: IsDisplayFormatDefined then returns true,
  // and so does IsSortingByDisplayText unless the item's option decides otherwise.
  FOnGetDataText = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

void TcxCustomGridTableItem::SetOnGetDisplayText(const TGetDisplayTextEvent& AValue) {
  if (FOnGetDisplayText == AValue) return;
  FOnGetDisplayText = AValue;
  // Other texts can need other widths and heights, hence the size change.
  Changed(TcxGridTableItemChange::ticSize);
}

void TcxCustomGridTableItem::SetOnGetProperties(const TGetPropertiesEvent& AValue) {
  if (FOnGetProperties == AValue) return;
  FOnGetProperties = AValue;
  Changed(TcxGridTableItemChange::ticLayout);
}

void TcxCustomGridTableItem::SetOnGetFilterDisplayText(const TGetFilterDisplayTextEvent& AValue) {
  if (FOnGetFilterDisplayText == AValue) return;
  FOnGetFilterDisplayText = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

void TcxCustomGridTableItem::GetFilterDisplayText(const rtl::Variant& AValue, String& ADisplayText) {
  // The text comes in already filled and goes out unchanged if there is no handler.
  if (FOnGetFilterDisplayText) FOnGetFilterDisplayText(this, AValue, ADisplayText);
}

void TcxCustomGridTableItem::DoGetDataText(int ARecordIndex, String& AText) {
  if (FOnGetDataText) FOnGetDataText(this, ARecordIndex, AText);
}

void TcxCustomGridTableItem::DoGetDisplayText(TcxCustomGridRecord* ARecord, String& AText) {
  if (FOnGetDisplayText) FOnGetDisplayText(this, ARecord, AText);
}

void TcxCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->Init();
}

void TcxCustomGridTableItem::ValueTypeClassChanged() {
  // The binding is set up for the new type first. The default editor depends on the value type, so
  // it is resolved after that, and the item's own editor is told last.
  if (FDataBinding) FDataBinding->Init();
  PropertiesValueChanged();
  if (FProperties) FProperties->Changed();
}

// ---- capabilities

namespace {
bool tableItemSupports(editors::TcxCustomEditProperties* AProperties, editors::TcxEditSupportedOperation AOperation) {
  // A missing editor supports nothing, so an item without one cannot be filtered, sorted or
  // grouped.
  return AProperties && AProperties->GetSupportedOperations().contains(AOperation);
}
}  // namespace

bool TcxCustomGridTableItem::GetEditable() {
  // The view and the item must both allow editing; neither can override the other's refusal.
  return FGridView && FGridView->OptionsData()->Editing() && FOptions->Editing();
}

bool TcxCustomGridTableItem::CanEdit() {
  TcxCustomGridTableController* controller = Controller();
  if (!controller || !GetEditable()) return false;
  // Being editable is not enough: there must be a focused record whose cells can take the focus.
  TcxCustomGridRecord* focused = controller->FocusedRecord();
  return focused && CanFocus(focused);
}

bool TcxCustomGridTableItem::CanFilter(bool AVisually) {
  // With AVisually false only the ability to filter is tested; with true the view and the item
  // must also offer the filter popup. An item with FilteringPopup off can thus still be filtered
  // in other ways.
  return tableItemSupports(GetProperties(), editors::TcxEditSupportedOperation::esoFiltering) &&
         FOptions->Filtering() &&
         (!AVisually || (FGridView && FGridView->OptionsCustomize()->ItemFiltering() && FOptions->FilteringPopup()));
}

bool TcxCustomGridTableItem::CanFocus(TcxCustomGridRecord* ARecord) {
  if (!FGridView || !GetActuallyVisible() || !FOptions->Focusing()) return false;
  // A null record asks the general question, which the view's cell selection option answers.
  return ARecord ? ARecord->CanFocusCells() : FGridView->OptionsSelection()->CellSelect();
}

bool TcxCustomGridTableItem::CanSort() {
  return FGridView && tableItemSupports(GetProperties(), editors::TcxEditSupportedOperation::esoSorting) &&
         FGridView->OptionsCustomize()->ItemSorting() && FOptions->Sorting();
}

bool TcxCustomGridTableItem::CanGroup() {
  // Grouping asks the editor for the sorting operation, since groups are formed from sorted
  // values; only the customising options differ from CanSort.
  return FGridView && tableItemSupports(GetProperties(), editors::TcxEditSupportedOperation::esoSorting) &&
         FGridView->OptionsCustomize()->ItemGrouping() && FOptions->Grouping();
}

bool TcxCustomGridTableItem::CanMove() {
  // In the designer an item can be moved whatever the options say.
  if (FGridView && FGridView->Site() && FGridView->Site()->IsDesigning()) return true;
  return FGridView && FGridView->OptionsCustomize()->ItemMoving() && FOptions->Moving();
}

bool TcxCustomGridTableItem::CanHide() {
  // The last visible item cannot be hidden, while an item that is hidden already is not held back
  // by this. CanMove is true only with a view, so it has to be tested before the view is used.
  return CanMove() && !(FGridView->VisibleItemCount() == 1 && GetActuallyVisible());
}

bool TcxCustomGridTableItem::CanFilterUsingChecks() {
  return FGridView && FGridView->Filtering()->ItemPopup()->MultiSelect() && FOptions->FilteringPopupMultiSelect();
}

bool TcxCustomGridTableItem::CanFilterMRUValueItems() {
  // The recent values list is not offered together with the list of check boxes, so multiple
  // selection switches it off.
  return FGridView && FGridView->Filtering()->ItemMRUItemsList() && FOptions->FilteringMRUItemsList() &&
         !CanFilterUsingChecks();
}

bool TcxCustomGridTableItem::UseFilteredValuesForFilterValueList() {
  return FGridView && FGridView->Filtering()->ItemFilteredItemsList() && FOptions->FilteringFilteredItemsList();
}

bool TcxCustomGridTableItem::UseValueItemsForFilterValueList() {
  return FGridView && FOptions->FilteringAddValueItems() && FGridView->Filtering()->ItemAddValueItems();
}

bool TcxCustomGridTableItem::CanIgnoreTimeForFiltering() {
  // A binding exists only while the item has a view, so testing the binding covers the use of
  // FGridView too.
  return FDataBinding && data::IsDateTimeValueTypeClass(FDataBinding->ValueTypeClass()) &&
         FGridView->DateTimeHandling()->IgnoreTimeForFiltering() && FOptions->IgnoreTimeForFiltering();
}

bool TcxCustomGridTableItem::ShowButtons(bool AFocusedRecord) {
  // The item's own setting decides first, and the view's mode is read only when the item leaves
  // the choice open.
  switch (FOptions->ShowEditButtons()) {
    case TcxGridItemShowEditButtons::isebAlways: return true;
    case TcxGridItemShowEditButtons::isebNever: return false;
    default: break;
  }
  if (!FGridView) return false;
  const TcxGridShowEditButtons mode = FGridView->OptionsView()->ShowEditButtons();
  return mode == TcxGridShowEditButtons::gsebAlways ||
         (mode == TcxGridShowEditButtons::gsebForFocusedRecord && AFocusedRecord);
}

bool TcxCustomGridTableItem::SupportsDateTimeFilters(bool ARelative) {
  if (!FDataBinding || !data::IsDateTimeValueTypeClass(FDataBinding->ValueTypeClass())) return false;
  const TcxGridDateTimeFilters filters = FGridView->DateTimeHandling()->Filters();
  if (ARelative) {
    // One enabled kind of relative filter is enough for a yes. For filters that are not relative,
    // months or years are asked for below.
    for (auto f : {TcxGridDateTimeFilter::dtfRelativeDays, TcxGridDateTimeFilter::dtfRelativeDayPeriods,
                   TcxGridDateTimeFilter::dtfRelativeWeeks, TcxGridDateTimeFilter::dtfRelativeMonths,
                   TcxGridDateTimeFilter::dtfRelativeYears, TcxGridDateTimeFilter::dtfPastFuture})
      if (filters.contains(f)) return true;
    return false;
  }
  return filters.contains(TcxGridDateTimeFilter::dtfMonths) || filters.contains(TcxGridDateTimeFilter::dtfYears);
}

// This uses the item's own flag and not the actual visibility, so SetVisible has to refresh the
// find filter after it changes the flag.
bool TcxCustomGridTableItem::CanSearch() { return FOptions->FilteringWithFindPanel() && FVisible; }

bool TcxCustomGridTableItem::CanIncSearch() {
  // An item without an editor of its own searches the texts of the text
  // editor that shows it.
  editors::TcxCustomEditProperties* properties = GetProperties();
  if (!properties) properties = cxGridFallbackEditProperties();
  return FGridView && tableItemSupports(properties, editors::TcxEditSupportedOperation::esoIncSearch) &&
         FGridView->OptionsBehavior()->IncSearch() && FOptions->IncSearch();
}

bool TcxCustomGridTableItem::IsSortingByDisplayText(bool ASortByDisplayText) {
  switch (FOptions->SortByDisplayText()) {
    case TcxGridItemSortByDisplayText::isbtOn: return true;
    case TcxGridItemSortByDisplayText::isbtOff: return false;
    default: break;
  }
  // A data text handler forces sorting by text, whatever the caller passes. Otherwise the caller's
  // wish counts only if the editor supports it.
  return static_cast<bool>(FOnGetDataText) ||
         (ASortByDisplayText &&
          tableItemSupports(GetProperties(), editors::TcxEditSupportedOperation::esoSortingByDisplayText));
}

// ---- best fit

void TcxCustomGridTableItem::GetBestFitRecordRange(int& AFirstIndex, int& ALastIndex) {
  const int count = FGridView->ViewData()->RecordCount();
  const int maxCount = FGridView->OptionsBehavior()->BestFitMaxRecordCount();
  // Zero or a negative limit means all records. An empty view gives the range 0 to -1, so a loop
  // over it does not run.
  if (maxCount <= 0) {
    AFirstIndex = 0;
    ALastIndex = count - 1;
    return;
  }
  // With a limit, measuring starts at the topmost record on screen, so the result fits what the
  // user is looking at. A negative top index is raised to 0.
  AFirstIndex = std::max(Controller()->InternalTopRecordIndex(), 0);
  ALastIndex = std::min(AFirstIndex + maxCount, count - 1);
}

bool TcxCustomGridTableItem::MeasureRecord(core::TcxCanvas* ACanvas, editors::TcxCustomEditProperties* AProperties,
                                           int ARowIndex, int& AMaxWidth) {
  data::TcxCustomDataController* dc = DataController();
  // The values are read by row from the data controller, so no record object is needed unless a
  // handler asks for one.
  const data::TcxRowInfo info = dc->GetRowInfo(ARowIndex);
  String text;
  if (FOnGetDisplayText || FOnGetProperties) {
    // A handler may want the record itself.
    TcxCustomGridRecord* record = FGridView->ViewData()->GetRecord(ARowIndex);
    editors::TcxCustomEditProperties* properties = GetProperties(record);
    text = properties ? properties->GetDisplayText(dc->GetRowValue(info, FIndex), true)
                      : dc->GetRowDisplayText(info, FIndex);
    // The display text handler comes last, so the text that is measured is the one it leaves
    // behind.
    DoGetDisplayText(record, text);
  } else {
    text = AProperties ? AProperties->GetDisplayText(dc->GetRowValue(info, FIndex), true)
                       : dc->GetRowDisplayText(info, FIndex);
  }
  // An empty text leaves AMaxWidth alone; a text can only raise it, so one variable can collect
  // the maximum over many rows.
  if (text.empty()) return false;
  AMaxWidth = std::max(AMaxWidth, ACanvas->TextWidth(text));
  return true;
}

int TcxCustomGridTableItem::CalculateBestFitWidth() {
  if (!FGridView) return 0;
  core::TcxCanvas* canvas = FGridView->ViewInfo()->GetCanvas();
  if (!canvas) return 0;
  core::TcxViewParams params;
  FGridView->Styles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, params);
  // Text widths depend on the font, so the canvas takes the font of the view's style before
  // anything is measured.
  if (params.Font) canvas->Font()->Assign(params.Font);
  int first = 0, last = -1;
  GetBestFitRecordRange(first, last);
  editors::TcxCustomEditProperties* properties = GetProperties();
  // An item with an editor measures as its cells draw; one without shows
  // the data controller's texts.
  if (properties) return CalculateEditorBestFitWidth(canvas, properties, first, last);
  // From here the item has no editor. If the widest text is 100, the result is 100 plus twice
  // cxGridCellTextOffset plus 2. If there was no text at all it stays 0 and gets no margins.
  int width = 0;
  for (int row = first; row <= last; ++row) MeasureRecord(canvas, properties, row, width);
  // The text margins of a cell.
  return width == 0 ? 0 : width + 2 * cxGridCellTextOffset + 2;
}

int TcxCustomGridTableItem::GetBestFitWidth() {
  const int width = CalculateBestFitWidth();
  // With a measured width of 180, a limit of 120 gives 120 and a limit of 0 gives 180.
  return FBestFitMaxWidth != 0 ? std::min(width, FBestFitMaxWidth) : width;
}

void TcxCustomGridTableItem::ApplyBestFit(bool ACheckSizingAbility, bool AFireEvents) {
  // A pattern view shows no records of its own.
  if (!FGridView || FGridView->IsPattern()) return;
  if (ACheckSizingAbility && HasFixedWidth()) return;
  FGridView->BeginBestFitUpdate();
  // SetWidth applies its own limits to the result, so an item without any text ends at its minimum
  // width and not at 0.
  TryFinally([&] { SetWidth(GetBestFitWidth()); }, [&] { FGridView->EndBestFitUpdate(); });
  // This is called after the update is closed and is not reached if measuring throws.
  BestFitApplied(AFireEvents);
}

void TcxCustomGridTableItem::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomGridTableItem*>(Source);
  if (!s) {
    core::TcxComponent::Assign(Source);
    return;
  }
  SetAlternateCaption(s->FAlternateCaption);
  SetBestFitMaxWidth(s->BestFitMaxWidth());
  // The value type is settled early because it decides which default editor the item gets.
  if (FDataBinding && s->FDataBinding) FDataBinding->Assign(s->FDataBinding.get());
  // The text and the flag are copied as fields. SetCaption would compare with the caption in
  // effect and could not carry over the unassigned state.
  FCaption = s->FCaption;
  FIsCaptionAssigned = s->FIsCaptionAssigned;
  SetDateTimeGrouping(s->DateTimeGrouping());
  SetGroupIndex(s->GroupIndex());
  FHeaderAlignmentHorz = s->FHeaderAlignmentHorz;
  FIsHeaderAlignmentHorzAssigned = s->FIsHeaderAlignmentHorzAssigned;
  FHeaderAlignmentVert = s->FHeaderAlignmentVert;
  FIsHeaderAlignmentVertAssigned = s->FIsHeaderAlignmentVertAssigned;
  // Raising the minimum can change the width and mark it as assigned; the direct copy of width and
  // flag further down puts both right again.
  SetMinWidth(s->FMinWidth);
  FOptions->Assign(s->FOptions.get());
  SetPropertiesClass(s->FPropertiesClass);
  // The class has to be set before, as that creates the object whose settings are copied here.
  if (FProperties && s->FProperties) FProperties->Assign(s->FProperties.get());
  SetRepositoryItem(s->FRepositoryItem);
  // The order is set before the position, so the item takes part in the sorting by the time it is
  // given its place.
  SetSortOrder(s->SortOrder());
  SetSortIndex(s->SortIndex());
  FStyles->Assign(s->FStyles.get());
  SetTag(s->Tag());
  SetVisible(s->Visible());
  // The width is copied past SetWidth, together with its flag, so a source that still uses its
  // default width does not fix the width of this item.
  FWidth = s->FWidth;
  FIsWidthAssigned = s->FIsWidthAssigned;
  FOnGetDataText = s->FOnGetDataText;
  FOnGetDisplayText = s->FOnGetDisplayText;
  FOnGetProperties = s->FOnGetProperties;
  FOnCustomDrawCell = s->FOnCustomDrawCell;
  FOnGetCellHint = s->FOnGetCellHint;
  FOnValidateDrawValue = s->FOnValidateDrawValue;
  FOnGetPropertiesForEdit = s->FOnGetPropertiesForEdit;
  // One notification covers the fields copied without their setters.
  Changed(TcxGridTableItemChange::ticSize);
}

}  // namespace grid
