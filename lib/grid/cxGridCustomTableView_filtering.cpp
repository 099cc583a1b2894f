// The record-based view's filtering options, its filter box and the find
// panel's options.
#include <algorithm>

#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridDateRanges.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/grid/cxGridFilterValues.h"
#include "lib/grid/cxGridStrs.h"
#include "platform/rtl/filer.h"

namespace grid {

using FilterKind = TcxGridViewChangeKind;

// The new value is stored before Changed runs, so whatever Changed triggers already reads it. An
// equal value returns early, so the Assign methods below can call every setter and notify only for
// settings that differ.
#define CX_FILTER_SETTER(Class, Type, Name, ChangeKind) \
  void Class::Set##Name(Type AValue) {                  \
    if (F##Name == AValue) return;                      \
    F##Name = AValue;                                   \
    Changed(ChangeKind);                                \
  }
// The value is raised to Minimum before the comparison. With Minimum 0 and 0 stored, setting -5
// becomes 0, equals the field and notifies nobody.
#define CX_FILTER_COUNT_SETTER(Class, Name, Minimum, ChangeKind) \
  void Class::Set##Name(int AValue) {                            \
    AValue = std::max(AValue, Minimum);                          \
    if (F##Name == AValue) return;                               \
    F##Name = AValue;                                            \
    Changed(ChangeKind);                                         \
  }

// ---- filter box ---------------------------------------------------------------------------------------------

CX_FILTER_SETTER(TcxGridFilterBox, TcxGridFilterButtonAlignment, CustomizeButtonAlignment, FilterKind::vcLayout)
CX_FILTER_SETTER(TcxGridFilterBox, bool, CustomizeDialog, FilterKind::vcLayout)
CX_FILTER_COUNT_SETTER(TcxGridFilterBox, MRUItemsListDropDownCount, 0, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFilterBox, TcxGridFilterPosition, Position, FilterKind::vcLayout)
CX_FILTER_SETTER(TcxGridFilterBox, TcxGridFilterVisible, Visible, FilterKind::vcSize)

void TcxGridFilterBox::Assign(rtl::TPersistent* Source) {
  // A source of another class fails the cast and copies nothing here, but it still reaches the
  // base class below. Copying through the setters keeps the clamping and the change notifications.
  if (auto* s = dynamic_cast<TcxGridFilterBox*>(Source)) {
    SetCustomizeButtonAlignment(s->CustomizeButtonAlignment());
    SetCustomizeDialog(s->CustomizeDialog());
    SetMRUItemsListDropDownCount(s->MRUItemsListDropDownCount());
    SetPosition(s->Position());
    SetVisible(s->Visible());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- item filter drop-down ------------------------------------------------------------------------------------

CX_FILTER_SETTER(TcxGridItemFilterPopupOptions, TcxGridItemFilterPopupApplyChangesMode, ApplyMultiSelectChanges,
                 FilterKind::vcProperty)
CX_FILTER_COUNT_SETTER(TcxGridItemFilterPopupOptions, DropDownWidth, 0, FilterKind::vcProperty)
CX_FILTER_COUNT_SETTER(TcxGridItemFilterPopupOptions, MaxDropDownItemCount, 0, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridItemFilterPopupOptions, bool, MultiSelect, FilterKind::vcProperty)

void TcxGridItemFilterPopupOptions::Assign(rtl::TPersistent* Source) {
  // Works as in the filter box: each setter compares first, so assigning from options with equal
  // values notifies nothing.
  if (auto* s = dynamic_cast<TcxGridItemFilterPopupOptions*>(Source)) {
    SetApplyMultiSelectChanges(s->ApplyMultiSelectChanges());
    SetDropDownWidth(s->DropDownWidth());
    SetMaxDropDownItemCount(s->MaxDropDownItemCount());
    SetMultiSelect(s->MultiSelect());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- filtering ----------------------------------------------------------------------------------------------------

TcxCustomGridTableFiltering::TcxCustomGridTableFiltering(TcxCustomGridView* AGridView)
    : TcxCustomGridOptions(AGridView) {}

// Both objects are made in AfterConstruction, not in the constructor. The recent filters, which
// were created with a pointer to this object, go first, while the rest of it is still intact.
TcxCustomGridTableFiltering::~TcxCustomGridTableFiltering() {
  FMRUItems.reset();
  FItemPopup.reset();
}

// Creates the two helper objects. Until this has run both pointers are null, which is why
// SetMRUItemsListCount and FilterChanged test FMRUItems. Assign, AddFilterToMRUItems and the
// stored-property readers use the pointers untested, so they need a fully constructed object.
void TcxCustomGridTableFiltering::AfterConstruction() {
  TcxCustomGridOptions::AfterConstruction();
  FItemPopup.reset(GetItemPopupClass()(GridView()));
  FMRUItems.reset(CreateMRUItems());
  // One more than offered: the filter now applied is kept but not offered.
  FMRUItems->SetMaxCount(FMRUItemsListCount + 1);
}

TcxGridFilterMRUItems* TcxCustomGridTableFiltering::CreateMRUItems() { return new TcxGridFilterMRUItems(this); }

// Returns a factory instead of an object; AfterConstruction calls it with the view to make the
// drop-down options.
TcxGridOptionsFactory<TcxGridItemFilterPopupOptions> TcxCustomGridTableFiltering::GetItemPopupClass() {
  return &MakeGridOptions<TcxGridItemFilterPopupOptions, TcxGridItemFilterPopupOptions>;
}

// These switches are plain values that are looked up when a list is built or shown. The last one
// uses vcSize because showing or hiding the recent filters can change the room the filter box
// needs.
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, ItemAddValueItems, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, ItemFilteredItemsList, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, ItemMRUItemsList, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, MRUItemsList, FilterKind::vcSize)

static TcxCustomGridTableView* filteringView(const TcxCustomGridTableFiltering* AFiltering) {
  return static_cast<TcxCustomGridTableView*>(AFiltering->GridView());
}

// Written out instead of using the count macro because the new limit must also reach the
// recent-value lists that the items already have. Items without a data binding or without such a
// list are skipped.
void TcxCustomGridTableFiltering::SetItemMRUItemsListCount(int AValue) {
  AValue = std::max(AValue, 0);
  if (FItemMRUItemsListCount == AValue) return;
  FItemMRUItemsListCount = AValue;
  TcxCustomGridTableView* view = filteringView(this);
  for (int i = 0; i < view->ItemCount(); ++i)
    if (TcxGridItemDataBinding* binding = view->Items(i)->DataBinding())
      if (binding->FilterMRUValueItems()) binding->FilterMRUValueItems()->SetMaxCount(AValue);
  Changed(FilterKind::vcProperty);
}

// Keeps the limit of the recent filters in step with the setting. The list may not exist yet
// during construction; AfterConstruction then sets its limit from the stored field.
void TcxCustomGridTableFiltering::SetMRUItemsListCount(int AValue) {
  AValue = std::max(AValue, 0);
  if (FMRUItemsListCount == AValue) return;
  FMRUItemsListCount = AValue;
  // A setting of 5 keeps 6 filters, the one in force plus five to offer. A setting of 0, or a
  // negative one raised to 0, keeps none at all, so the extra place is not added.
  if (FMRUItems) FMRUItems->SetMaxCount(AValue == 0 ? 0 : AValue + 1);
  Changed(FilterKind::vcProperty);
}

// Last stop of a filter change, which comes from the data controller through the view. The null
// test covers a change that arrives before AfterConstruction has made the list.
void TcxCustomGridTableFiltering::FilterChanged() {
  if (FMRUItems) FMRUItems->FilterChanged();
}

// The list is offered when it is switched on and has something to show. VisibleCount is used
// because the filter now in force is kept in the list but not offered.
bool TcxCustomGridTableFiltering::IsMRUItemsListAvailable() const {
  return FMRUItemsList && FMRUItems && FMRUItems->VisibleCount() > 0;
}

// Going from 0 to 1 or from 1 to 0 makes the list appear or vanish, which needs a new layout. A
// step from 2 to 3 changes nothing outside the drop-down, so it reports nothing.
void TcxCustomGridTableFiltering::MRUItemsVisibleCountChanged(int AOldCount, int ANewCount) {
  if (FMRUItemsList && (AOldCount == 0 || ANewCount == 0)) Changed(FilterKind::vcSize);
}

// A null filter stands for the data controller's current one, which is what the dialog code below
// relies on when it calls this without an argument.
void TcxCustomGridTableFiltering::AddFilterToMRUItems(data::TcxFilterCriteria* AFilter) {
  if (!AFilter) AFilter = GridView()->DataController()->Filter();
  FMRUItems->Add(AFilter);
}

namespace {
// A static inside a function is built on the first call. Code that sets the link during its own
// static initialisation therefore finds it ready, whatever order the units are initialised in.
TcxGridFilterDialogLink& filterDialogLink() {
  static TcxGridFilterDialogLink link;
  return link;
}
}  // namespace

// Replaces the whole set of dialog functions at once. Functions left empty in ALink are treated by
// RunCustomizeDialog as not available.
void cxGridSetFilterDialogLink(const TcxGridFilterDialogLink& ALink) { filterDialogLink() = ALink; }
const TcxGridFilterDialogLink& cxGridFilterDialogLink() { return filterDialogLink(); }

// Picks the dialog for changing the filter. The application's OnFilterDialogShow comes first and
// can end the matter, then either the filter builder for the whole filter or the small dialog for
// one item is run through the link.
void TcxCustomGridTableFiltering::RunCustomizeDialog(TcxCustomGridTableItem* AItem) {
  TcxCustomGridTableView* view = filteringView(this);
  if (view->DoFilterDialogShow(AItem)) return;
  data::TcxDataFilterCriteria* filter = view->DataController()->Filter();
  const TcxGridFilterDialogLink& link = cxGridFilterDialogLink();
  // Without an item there is nothing for the small dialog to edit, so the builder is used. With an
  // item the builder is used when the link reports that the current filter needs it; a link
  // without that function counts as no.
  const bool builder = !AItem || (link.IsFilterControlDialogNeeded && link.IsFilterControlDialogNeeded(filter));
  if (builder) {
    // The builder has an event of its own, raised after OnFilterDialogShow, so an application can
    // replace the builder alone.
    if (view->DoFilterCustomization()) return;
    if (link.ExecuteFilterControlDialog) link.ExecuteFilterControlDialog(view, this);
    // The builder's path neither activates the filter nor records it here;
    // FilterControlDialogApply does both when the builder's changes are applied.
    return;
  }
  // A missing function or a false result leaves the filter and the recent list as they were. On
  // true the filter is activated first and then recorded.
  if (link.ShowFilterDialog && link.ShowFilterDialog(view, AItem)) {
    filter->SetActive(true);
    AddFilterToMRUItems();
  }
}

// Opens a filtering update that stays open until AfterFilterControlDialogApply. The flag remembers
// that it was opened, so when ANeedSynchronize is false the later call has nothing to close.
void TcxCustomGridTableFiltering::BeforeFilterControlDialogApply(bool ANeedSynchronize) {
  if (!ANeedSynchronize) return;
  FSynchronizeWithControlDialog = true;
  filteringView(this)->BeginFilteringUpdate();
}

// Makes the builder's result take effect and records it. An empty filter has nothing to activate,
// and one already active needs no second activation, so both skip the update and go straight to
// the recent list.
void TcxCustomGridTableFiltering::FilterControlDialogApply() {
  TcxCustomGridTableView* view = filteringView(this);
  data::TcxDataFilterCriteria* filter = view->DataController()->Filter();
  if (!filter->IsEmpty() && !filter->Active()) {
    view->BeginFilteringUpdate();
    // SetActive may throw while the data is being filtered; the second function still runs, so the
    // hourglass and the paint lock do not stay on.
    TryFinally([&] { filter->SetActive(true); }, [&] { view->EndFilteringUpdate(); });
  }
  AddFilterToMRUItems();
}

// Closes the update that BeforeFilterControlDialogApply opened. The flag is cleared first, so a
// repeated call returns at once and cannot close an update twice.
void TcxCustomGridTableFiltering::AfterFilterControlDialogApply() {
  if (!FSynchronizeWithControlDialog) return;
  FSynchronizeWithControlDialog = false;
  filteringView(this)->EndFilteringUpdate();
}

namespace {
// Turns a stored identifier into an enum value by its place in ANames. The names must therefore be
// listed in the order of the enum, starting with the value 0: in the list for Visible, fvAlways is
// third and gives 2.
template <class E>
E readIdentOf(rtl::TReader* AReader, std::initializer_list<const char16_t*> ANames) {
  const rtl::String ident = AReader->ReadIdent();
  int index = 0;
  for (const char16_t* name : ANames) {
    if (ident == rtl::String(name)) return static_cast<E>(index);
    ++index;
  }
  // An unknown name stops the reading with an error; there is no fallback to a default value.
  throw rtl::EReadError(rtl::String(u"Invalid property value"));
}
}  // namespace

// Lets a stored form set, under this object's name, settings that are held by the filter box or
// the item drop-down. Each entry has a reader that passes the value on, so it goes through the
// normal setter with its clamping and notification.
void TcxCustomGridTableFiltering::DefineProperties(rtl::TFiler* Filer) {
  TcxCustomGridOptions::DefineProperties(Filer);
  TcxCustomGridTableView* view = filteringView(this);
  // An empty writer, together with the false passed as the last argument, keeps these names out of
  // anything written; they can be read but are not stored again.
  const rtl::TWriterProc never;
  Filer->DefineProperty(
      u"CustomizeDialog", [view](rtl::TReader* R) { view->FilterBox()->SetCustomizeDialog(R->ReadBoolean()); },
      never, false);
  // This width and the count below belong to the item drop-down, so the readers need FItemPopup to
  // exist when the stream is read.
  Filer->DefineProperty(
      u"DropDownWidth", [this](rtl::TReader* R) { FItemPopup->SetDropDownWidth(R->ReadInteger()); }, never, false);
  // The stored name is MaxDropDownCount while the setting is MaxDropDownItemCount; changing the
  // string would make stored forms with that name unreadable.
  Filer->DefineProperty(
      u"MaxDropDownCount", [this](rtl::TReader* R) { FItemPopup->SetMaxDropDownItemCount(R->ReadInteger()); }, never,
      false);
  Filer->DefineProperty(
      u"MRUItemsListDropDownCount",
      [view](rtl::TReader* R) { view->FilterBox()->SetMRUItemsListDropDownCount(R->ReadInteger()); }, never, false);
  Filer->DefineProperty(
      u"Position",
      [view](rtl::TReader* R) {
        // Here fpTop is 0 and fpBottom is 1, so the list has to follow any change in the order of
        // TcxGridFilterPosition.
        view->FilterBox()->SetPosition(readIdentOf<TcxGridFilterPosition>(R, {u"fpTop", u"fpBottom"}));
      },
      never, false);
  Filer->DefineProperty(
      u"Visible",
      [view](rtl::TReader* R) {
        view->FilterBox()->SetVisible(
            readIdentOf<TcxGridFilterVisible>(R, {u"fvNever", u"fvNonEmpty", u"fvAlways"}));
      },
      never, false);
}

// The cast is unchecked: it relies on these options belonging to a record-based view, as
// filteringView does.
static TcxGridFilterBox* tableFilteringBox(TcxCustomGridView* AView) {
  return static_cast<TcxCustomGridTableView*>(AView)->FilterBox();
}

// This and the three setters below hold no value of their own. The filter box compares, stores and
// notifies, so both ways of setting a value share one state.
void TcxCustomGridTableFiltering::SetCustomizeDialog(bool AValue) {
  tableFilteringBox(GridView())->SetCustomizeDialog(AValue);
}
void TcxCustomGridTableFiltering::SetMRUItemsListDropDownCount(int AValue) {
  tableFilteringBox(GridView())->SetMRUItemsListDropDownCount(AValue);
}
void TcxCustomGridTableFiltering::SetPosition(TcxGridFilterPosition AValue) {
  tableFilteringBox(GridView())->SetPosition(AValue);
}
void TcxCustomGridTableFiltering::SetVisible(TcxGridFilterVisible AValue) {
  tableFilteringBox(GridView())->SetVisible(AValue);
}

// Copies what this object itself holds and the drop-down options it owns. The settings forwarded
// to the filter box are not touched here; TcxGridFilterBox::Assign copies those.
void TcxCustomGridTableFiltering::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
    SetItemAddValueItems(s->ItemAddValueItems());
    SetItemFilteredItemsList(s->ItemFilteredItemsList());
    SetItemMRUItemsList(s->ItemMRUItemsList());
    // Through this setter the new limit also reaches the recent-value lists of the target view's
    // own items.
    SetItemMRUItemsListCount(s->ItemMRUItemsListCount());
    FItemPopup->Assign(s->FItemPopup.get());
    SetMRUItemsList(s->MRUItemsList());
    SetMRUItemsListCount(s->MRUItemsListCount());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- the items' filter values ----------------------------------------------------------------------------------

void TcxGridItemDataBinding::GetFilterValues(TcxGridFilterValueList* AValueList, bool AValuesOnly,
                                             bool AInitSortByDisplayText, bool ACanUseFilteredValues) {
  // Already filtered values are used as the source when both the caller and the item agree to it;
  // either one can refuse.
  AValueList->Load(FItem, AInitSortByDisplayText, ACanUseFilteredValues && FItem->UseFilteredValuesForFilterValueList(),
                   FItem->UseValueItemsForFilterValueList());
  // The item's event comes after the loading, so a handler sees the finished list and can change
  // it. It comes before the trimming below, so in values-only mode entries of another kind that a
  // handler added are removed too.
  FItem->DoGetFilterValues(AValueList);
  if (AValuesOnly) {
    // Runs from the end because a deletion moves later entries down. With entries 0 to 4, deleting
    // 3 moves only 4, which has been checked already; a forward loop would skip it.
    for (int i = AValueList->Count() - 1; i >= 0; --i)
      if (AValueList->Items(i)->Kind() != data::TcxFilterValueItemKind::fviValue) AValueList->Delete(i);
  } else if (FItem->CanFilterMRUValueItems()) {
    // Recent values are added last, and only to the full list, since a values-only caller has no
    // use for them.
    FFilterMRUValueItems->AddItemsTo(AValueList);
  }
}

// Fills AStrings in step with AValueList: string i carries entry i as its object. The objects are
// pointers to the list's own entries, so AValueList has to stay loaded for as long as they are
// used.
void TcxGridItemDataBinding::GetFilterStrings(rtl::TStrings* AStrings, TcxGridFilterValueList* AValueList) {
  GetFilterValues(AValueList, false, true, true);
  AStrings->BeginUpdate();
  TryFinally(
      [&] {
        AStrings->Clear();
        AStrings->SetCapacity(AValueList->Count());
        // One buffer for every entry's text: the list keeps a copy of each.
        String text;
        for (int i = 0; i < AValueList->Count(); ++i) {
          data::TcxFilterValueItem* entry = AValueList->Items(i);
          text.assign(entry->DisplayText());
          // The buffer already holds the entry's own text, so the item can leave it alone or put
          // another text in its place.
          FItem->GetFilterDisplayText(entry->Value(), text);
          AStrings->AddObject(text, entry);
        }
      },
      [&] { AStrings->EndUpdate(); });
}

// Finds which entries of the list match the item's present filter, so that they can be shown as
// chosen. No condition for the item, or one in a group the switch does not handle, gives an empty
// result.
void TcxGridItemDataBinding::GetFilterActiveValueIndexes(TcxGridFilterValueList* AValueList,
                                                         std::vector<int>& AIndexes) {
  AIndexes.clear();
  data::TcxFilterCriteriaItem* first = FilterCriteriaItem();
  if (!first) return;
  auto check = [&](data::TcxFilterCriteriaItem* ACondition) {
    // An Or group can mix conditions of several items; those of other items must not be looked up
    // in this item's list.
    if (ACondition->GetItemLink() != FItem) return;
    // A negative index means that the condition matches no entry. The custom entry stands for a
    // condition of the user's own making and is not reported as a chosen value.
    const int index = AValueList->GetIndexByCriteriaItem(ACondition);
    if (index < 0 || AValueList->Items(index)->Kind() == data::TcxFilterValueItemKind::fviCustom) return;
    AIndexes.push_back(index);
  };
  data::TcxFilterCriteriaItemList* parent = first->Parent();
  switch (parent->BoolOperatorKind()) {
    // In an And group just the item's first condition is looked at, since further ones narrow the
    // result and are not alternative values.
    case data::TcxFilterBoolOperatorKind::fboAnd: check(first); break;
    case data::TcxFilterBoolOperatorKind::fboOr:
      // In an Or group each direct condition is a possible choice. The cast gives null for nested
      // groups, which are passed over. For a filter of x or y, the indexes of both are returned.
      for (int i = 0; i < parent->Count(); ++i)
        if (auto* condition = dynamic_cast<data::TcxFilterCriteriaItem*>(parent->Items(i))) check(condition);
      break;
    default: break;
  }
}

// The counterpart of GetFilterActiveValueIndexes: replaces all of the item's conditions by the
// chosen entries. The outer update covers cursor and painting, the inner one holds the filter
// together while it is taken apart and rebuilt.
void TcxGridItemDataBinding::SetFilterActiveValueIndexes(TcxGridFilterValueList* AValueList,
                                                         const std::vector<int>& AIndexes) {
  TcxCustomGridTableView* view = GridView();
  data::TcxFilterCriteria* filter = Filter();
  view->BeginFilteringUpdate();
  TryFinally(
      [&] {
        filter->BeginUpdate();
        TryFinally(
            [&] {
              // The item's present conditions go first; otherwise the new choice would be added to
              // the previous one instead of replacing it.
              filter->RemoveItemByItemLink(FItem);
              // An empty choice means no filter on this item. The return leaves just the inner
              // function, so EndUpdate and EndFilteringUpdate still run.
              if (AIndexes.empty()) return;
              data::TcxFilterCriteriaItemList* root = filter->Root();
              data::TcxFilterCriteriaItemList* parent = root;
              const auto op = root->BoolOperatorKind();
              // Alternatives must be joined by Or. They go straight into the root if it is an Or
              // group, and so does a single value under And. Three values under an And root that
              // filters another item get a group of their own: other and (x or y or z). Put
              // directly under And, they would demand all three at once.
              if (!(op == data::TcxFilterBoolOperatorKind::fboOr ||
                    (op == data::TcxFilterBoolOperatorKind::fboAnd && AIndexes.size() == 1)))
                parent = root->AddItemList(data::TcxFilterBoolOperatorKind::fboOr);
              for (int index : AIndexes) AValueList->ApplyFilter(FItem, index, parent, false, true);
            },
            [&] { filter->EndUpdate(); });
      },
      [&] { view->EndFilteringUpdate(); });
}

// An item that is not in a view has no date settings to ask, so it gets an empty set.
TcxGridDateTimeFilters TcxCustomGridTableItem::GetDateTimeFilters() {
  return FGridView ? FGridView->DateTimeHandling()->Filters() : TcxGridDateTimeFilters();
}

// Made on first use, because many items are not filtered by date. The item owns the object, and
// callers get the same one each time.
TcxGridFilteringDateRanges* TcxCustomGridTableItem::FilteringDateRanges() {
  if (!FFilteringDateRanges) FFilteringDateRanges = std::make_unique<TcxGridFilteringDateRanges>();
  return FFilteringDateRanges.get();
}

TcxGridGroupingDateRanges* TcxCustomGridTableItem::GroupingDateRanges() {
  if (!FGroupingDateRanges) FGroupingDateRanges = std::make_unique<TcxGridGroupingDateRanges>();
  return FGroupingDateRanges.get();
}

// The order gives the item the last word: the ranges are set up from the view's date settings,
// then the view's handler may change them, then the item's own. A null date handling is passed for
// an item without a view.
void TcxCustomGridTableItem::InitFilteringDateRanges() {
  TcxGridFilteringDateRanges* ranges = FilteringDateRanges();
  ranges->Init(FGridView ? FGridView->DateTimeHandling() : nullptr, GetDateTimeFilters());
  if (FGridView && FGridView->OnInitFilteringDateRanges) FGridView->OnInitFilteringDateRanges(this, ranges);
  if (OnInitFilteringDateRanges) OnInitFilteringDateRanges(this, ranges);
}

// Follows the same order as InitFilteringDateRanges, but starts from the item's grouping setting
// instead of the view's filters.
void TcxCustomGridTableItem::InitGroupingDateRanges() {
  TcxGridGroupingDateRanges* ranges = GroupingDateRanges();
  ranges->Init(FGridView ? FGridView->DateTimeHandling() : nullptr, GetDateTimeGrouping());
  if (FGridView && FGridView->OnInitGroupingDateRanges) FGridView->OnInitGroupingDateRanges(this, ranges);
  if (OnInitGroupingDateRanges) OnInitGroupingDateRanges(this, ranges);
}

void TcxCustomGridTableItem::DoUserFiltering(const rtl::Variant& AValue, const String& ADisplayText) {
  if (OnUserFiltering) OnUserFiltering(this, AValue, ADisplayText);
}

void TcxCustomGridTableItem::DoUserFilteringEx(data::TcxFilterCriteriaItemList* AFilterList,
                                               const rtl::Variant& AValue, const String& ADisplayText) {
  if (OnUserFilteringEx) OnUserFilteringEx(this, AFilterList, AValue, ADisplayText);
}

// Called from GetFilterValues once the list is loaded; without a handler the list stays as loaded.
void TcxCustomGridTableItem::DoGetFilterValues(data::TcxDataFilterValueList* AValueList) {
  if (OnGetFilterValues) OnGetFilterValues(this, AValueList);
}

// ---- the view, its data and controller ---------------------------------------------------------------------------

void TcxCustomGridTableView::BeginFilteringUpdate() {
  // Each call needs one EndFilteringUpdate, also when an error occurs, hence the TryFinally around
  // the work at the callers. Calls can be nested, as when FilterControlDialogApply runs between
  // the builder's Before and After steps. A view without a grid control gets the cursor but no
  // paint lock.
  ShowHourglassCursor();
  if (TcxCustomGrid* grid = Control())
    grid->LockedStatePaintHelper()->BeginLockedPaint(OptionsBehavior()->TableShowLockedStateImageOptions()->Filtering);
}

void TcxCustomGridTableView::EndFilteringUpdate() {
  // Undone in the reverse order of BeginFilteringUpdate: painting is released while the hourglass
  // still shows.
  if (TcxCustomGrid* grid = Control()) grid->LockedStatePaintHelper()->EndLockedPaint();
  HideHourglassCursor();
}

// Returns true when a handler has dealt with the request itself. Without a handler done stays
// false, and RunCustomizeDialog goes on to the built-in dialogs.
bool TcxCustomGridTableView::DoFilterDialogShow(TcxCustomGridTableItem* AItem) {
  bool done = false;
  if (OnFilterDialogShow) OnFilterDialogShow(this, AItem, done);
  return done;
}

bool TcxCustomGridTableView::DoFilterCustomization() {
  bool done = false;
  if (OnFilterCustomization) OnFilterCustomization(this, done);
  return done;
}

void TcxCustomGridTableView::FilterChanged() { FFiltering->FilterChanged(); }

// The base class handles the change first, so the view and its recent filters are told when the
// data side is already up to date. A controller that has no view just skips the second step.
void TcxGridDataController::FilterChanged() {
  data::TcxDataController::FilterChanged();
  if (TcxCustomGridTableView* view = GridView()) view->FilterChanged();
}

// The factory returns a raw pointer; wrapping it at once makes the caller the owner.
std::unique_ptr<TcxGridFilterValueList> TcxCustomGridTableViewData::CreateFilterValueList() {
  return std::unique_ptr<TcxGridFilterValueList>(
      GetFilterValueListClass()(DataController()->Filter()));
}

TcxGridFilterValueListClass TcxCustomGridTableViewData::GetFilterValueListClass() {
  return [](data::TcxDataFilterCriteria* ACriteria) -> TcxGridFilterValueList* {
    return rtl::Create<TcxGridFilterValueList>(ACriteria);
  };
}

TcxGridFilterPopupClass TcxCustomGridTableController::GetFilterPopupClass() {
  return [](TcxCustomGridTableView* AView) -> TcxGridFilterPopup* { return rtl::Create<TcxGridFilterPopup>(AView); };
}

TcxGridFilterMRUItemsPopupClass TcxCustomGridTableController::GetFilterMRUItemsPopupClass() {
  return [](TcxCustomGridTableView* AView) -> TcxGridFilterMRUItemsPopup* {
    return rtl::Create<TcxGridFilterMRUItemsPopup>(AView);
  };
}

// Made on first use and then kept for later openings. The controller holds it as a raw pointer, so
// FreeFilterPopups has to release it.
TcxGridFilterPopup* TcxCustomGridTableController::FilterPopup() {
  if (!FFilterPopup) FFilterPopup = GetFilterPopupClass()(GridView());
  return FFilterPopup;
}

TcxGridFilterMRUItemsPopup* TcxCustomGridTableController::FilterMRUItemsPopup() {
  if (!FFilterMRUItemsPopup) FFilterMRUItemsPopup = GetFilterMRUItemsPopupClass()(GridView());
  return FFilterMRUItemsPopup;
}

// The pointers are set to null after the release, so this can be called again without harm and the
// next use of FilterPopup or FilterMRUItemsPopup makes a new one.
void TcxCustomGridTableController::FreeFilterPopups() {
  if (FFilterPopup) FFilterPopup->Free();
  FFilterPopup = nullptr;
  if (FFilterMRUItemsPopup) FFilterMRUItemsPopup->Free();
  FFilterMRUItemsPopup = nullptr;
}

// ---- find panel ----------------------------------------------------------------------------------------------------

TcxGridFindPanelOptions::TcxGridFindPanelOptions(TcxCustomGridView* AGridView)
    : TcxCustomGridOptions(AGridView), FMRUItems(std::make_unique<rtl::TStringList>()) {}

TcxGridFindPanelOptions::~TcxGridFindPanelOptions() = default;

CX_FILTER_SETTER(TcxGridFindPanelOptions, int, ApplyInputDelay, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ClearFindFilterTextOnClose, FilterKind::vcProperty)

void TcxGridFindPanelOptions::SetDisplayMode(TcxFindPanelDisplayMode AValue) {
  // The panel is told before Changed, so it has shown or hidden itself by the time the view is
  // laid out again. It holds back its own notifications meanwhile, which leaves the one at the
  // end.
  if (FDisplayMode == AValue) return;
  FDisplayMode = AValue;
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  if (TcxCustomGridTableController* controller = view ? view->Controller() : nullptr)
    if (TcxGridFindPanel* panel = controller->FindPanel()) panel->DisplayModeChanged();
  Changed(FilterKind::vcSize);
}

CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, FocusViewOnApplyFilter, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, HighlightSearchResults, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, TcxFindPanelPosition, Position, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ShowClearButton, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ShowCloseButton, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ShowFindButton, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, UseDelayedFind, FilterKind::vcProperty)

void TcxGridFindPanelOptions::SetMRUItemsListCount(int AValue) {
  // A negative count becomes 0, and 0 means no limit here, unlike the filter lists above where it
  // keeps nothing.
  AValue = std::max(AValue, 0);
  if (FMRUItemsListCount == AValue) return;
  FMRUItemsListCount = AValue;
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  TcxGridFindPanel* panel = view && view->Controller() ? view->Controller()->FindPanel() : nullptr;
  // A shown panel's box trims the list itself.
  if (!(panel && panel->Visible())) TrimMRUItems();
  // The box receives the new limit and may call this setter back with the limit it accepted. The
  // equality test above ends that exchange once both agree.
  if (panel) panel->UpdateEdit();
}

void TcxGridFindPanelOptions::SetMRUItemsListDropDownCount(int AValue) {
  // The minimum is 1, not 0, because a drop-down needs at least one row.
  AValue = std::max(AValue, 1);
  if (FMRUItemsListDropDownCount == AValue) return;
  FMRUItemsListDropDownCount = AValue;
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  if (TcxGridFindPanel* panel = view && view->Controller() ? view->Controller()->FindPanel() : nullptr)
    panel->UpdateEdit();
}

// Drops texts from the end of the list. With five texts and a limit of 3, those at 4 and then 3
// are deleted and the first three stay.
void TcxGridFindPanelOptions::TrimMRUItems() {
  // 0 keeps every text.
  if (FMRUItemsListCount == 0) return;
  while (FMRUItems->Count() > FMRUItemsListCount) FMRUItems->Delete(FMRUItems->Count() - 1);
}

// The texts are copied, so the caller keeps its own list. Since FindPanelMRUEdit hands its items
// back through here, the limit is applied to typed texts as well.
void TcxGridFindPanelOptions::SetMRUItems(rtl::TStrings* AValue) {
  FMRUItems->Assign(AValue);
  TrimMRUItems();
}

// Until a text has been assigned, the resource string is fetched on each call, so a change of the
// resource shows without any update here.
String TcxGridFindPanelOptions::InfoText() const {
  return FInfoTextAssigned ? FInfoText : core::cxGetResourceString(&scxGridFindPanelInfoText);
}

void TcxGridFindPanelOptions::SetInfoText(const String& AValue) {
  // Compared with the text now in effect, not with the field. Setting the text that is shown
  // already therefore does not turn a resource text into an assigned one.
  if (InfoText() == AValue) return;
  FInfoText = AValue;
  // Setting the resource's own Text clears the flag, and InfoText goes back to reading the
  // resource string.
  FInfoTextAssigned = AValue != String(scxGridFindPanelInfoText.Text);
  Changed(FilterKind::vcProperty);
}

// The switch lives in the data controller, which does the searching, so no field is kept here;
// without a data controller it reads as false.
bool TcxGridFindPanelOptions::UseExtendedSyntax() const {
  auto* dc = GridView()->DataController();
  return dc && dc->GetUseExtendedFindFilterTextSyntax();
}

void TcxGridFindPanelOptions::SetUseExtendedSyntax(bool AValue) {
  if (auto* dc = GridView()->DataController())
    dc->SetUseExtendedFindFilterTextSyntax(AValue);
}

// Goes through the setters, so a panel that is already showing follows the display mode and the
// list limits as they are copied.
void TcxGridFindPanelOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridFindPanelOptions*>(Source)) {
    SetDisplayMode(s->DisplayMode());
    SetClearFindFilterTextOnClose(s->ClearFindFilterTextOnClose());
    SetApplyInputDelay(s->ApplyInputDelay());
    SetHighlightSearchResults(s->HighlightSearchResults());
    SetMRUItems(s->MRUItems());
    SetMRUItemsListCount(s->MRUItemsListCount());
    SetMRUItemsListDropDownCount(s->MRUItemsListDropDownCount());
    SetShowClearButton(s->ShowClearButton());
    SetShowCloseButton(s->ShowCloseButton());
    SetShowFindButton(s->ShowFindButton());
    SetUseDelayedFind(s->UseDelayedFind());
  }
  TcxCustomGridOptions::Assign(Source);
}

#undef CX_FILTER_SETTER
#undef CX_FILTER_COUNT_SETTER

}  // namespace grid
