/*
 * Ties the items of a table view to the fields of a dataset. The controller creates items from
 * fields, and each item's binding keeps a field name and finds its field through the controller by
 * item index. Many controller overrides look up the owning view, let it or its view data answer,
 * and fall back to the inherited database behaviour when there is no view. A field update raises a
 * flag, and once no update is open the bindings are asked which fields changed visibility. In grid
 * mode, scroll bar positions and navigator ends come from dataset record numbers.
 */
#include "lib/gridviews/cxGridDBDataDefinitions.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors_ext/cxDBEditRepository.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridFilterValues.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

using grid::TcxCustomGridTableItem;
using grid::TcxCustomGridTableView;
using rtl::String;

namespace {

// The brackets CreateAllItems and CreateFieldControls work in: the hourglass,
// the view's update and the controller's field update.
class ItemsCreationScope {
 public:
  // The view may be null, the controller may not. The view's update opens first so that it
  // encloses the controller's field update.
  ItemsCreationScope(TcxCustomGridTableView* AView, data::TcxCustomDataController* AController)
      : FView(AView), FController(AController) {
    lookandfeel::ShowHourglassCursor();
    if (FView) FView->BeginUpdate();
    FController->BeginUpdateFields();
  }
  // Closes in reverse order: the field update ends while the view is still locked, so whatever it
  // sets off in the view falls inside the view's own update. As a destructor it also runs when
  // creating an item throws, which keeps the begin and end calls paired.
  ~ItemsCreationScope() {
    FController->EndUpdateFields();
    if (FView) FView->EndUpdate();
    lookandfeel::HideHourglassCursor();
  }
  // A copy would run the closing calls a second time for a single opening.
  ItemsCreationScope(const ItemsCreationScope&) = delete;
  ItemsCreationScope& operator=(const ItemsCreationScope&) = delete;

 private:
  TcxCustomGridTableView* FView;
  data::TcxCustomDataController* FController;
};

}  // namespace

// ---- filter criteria ---------------------------------------------------------------------------------

bool TcxGridDBDataFilterCriteriaItem::SupportsMultiThreading() {
  // Both sides must agree: the inherited database check and the editor of the linked item.
  return data::TcxDBDataFilterCriteriaItem::SupportsMultiThreading() && IsItemSupportsMultiThreading();
}

// A link that is not a table item, or an item without editor properties, sets no limit. Otherwise
// the answer is whether the properties allow repository sharing.
bool TcxGridDBDataFilterCriteriaItem::IsItemSupportsMultiThreading() {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(GetItemLink());
  if (!item) return true;
  editors::TcxCustomEditProperties* properties = item->GetProperties();
  return !properties || properties->AllowRepositorySharing();
}

// FieldOfLink turns the link into a field before the criteria item is built, so callers may pass
// what they hold as the link without converting it first.
std::unique_ptr<data::TcxFilterCriteriaItem> TcxGridDBDataFilterCriteria::CreateItem(
    data::TcxFilterCriteriaItemList* AParent, rtl::TObject* AItemLink, data::TcxFilterOperatorKind AOperatorKind,
    const rtl::Variant& AValue, const String& ADisplayValue) {
  return std::make_unique<TcxGridDBDataFilterCriteriaItem>(AParent, FieldOfLink(AItemLink), AOperatorKind, AValue,
                                                           ADisplayValue);
}

// ---- editor defaults --------------------------------------------------------------------------------------

TcxGridDBDefaultValuesProvider::TcxGridDBDefaultValuesProvider(TcxGridItemDBDataBinding* ADataBinding)
    : editors_ext::TcxCustomDBEditDefaultValuesProvider(ADataBinding), FDataBinding(ADataBinding) {}

// With an empty field name the inherited check is skipped and the value counts as modifiable.
bool TcxGridDBDefaultValuesProvider::DefaultCanModify() {
  return FFieldName.empty() || editors_ext::TcxCustomDBEditDefaultValuesProvider::DefaultCanModify();
}

bool TcxGridDBDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  return FDataBinding->IsDisplayFormatDefined(AIsCurrencyValueAccepted);
}

// ---- the item binding ---------------------------------------------------------------------------------

TcxGridDBDataController* TcxGridItemDBDataBinding::DataController() const {
  // Null when the item belongs to another kind of controller, so callers in this class test the
  // result before using it.
  return dynamic_cast<TcxGridDBDataController*>(grid::TcxGridItemDataBinding::DataController());
}

// Resolved on each call and not kept, so the answer follows changes of item order and of dataset.
// An item can exist before the controller counts it: index 3 with an item count of 3 gives null,
// not a read past the end.
db::TField* TcxGridItemDBDataBinding::Field() const {
  TcxGridDBDataController* dc = DataController();
  const int index = Item()->Index();
  if (!dc || index < 0 || index >= dc->GetItemCount()) return nullptr;
  return dc->GetItemField(index);
}

// The name is stored even when the controller cannot be told yet, because the item has no valid
// index or there is no database controller. An unchanged name returns early and so keeps the
// recent filter values and the remembered visibility.
void TcxGridItemDBDataBinding::SetFieldName(const String& AValue) {
  if (FFieldName == AValue) return;
  FFieldName = AValue;
  // The remembered visibility belonged to the previous field. Left in place, it would be compared
  // with the new field's and could report a change that never happened.
  FFieldVisible.reset();
  // The recently used filter values were picked from the old field's data, so they go with it.
  if (FilterMRUValueItems()) FilterMRUValueItems()->ClearItems();
  TcxGridDBDataController* dc = DataController();
  const int index = Item()->Index();
  if (dc && index >= 0 && index < dc->GetItemCount()) dc->ChangeFieldName(index, AValue);
}

// Uses the field that was found, not the stored name: a name that matches no field gives an empty
// string here, while DefaultCaption would still show it.
String TcxGridItemDBDataBinding::GetFilterFieldName() {
  db::TField* field = Field();
  return field ? field->FieldName() : String();
}

// Hands the editor defaults provider its data source, field and field name after the inherited
// set-up. A provider of another class is left as it is, which is why
// GetItemDefaultValuesProviderClass has to pick the database one for these bindings.
void TcxGridItemDBDataBinding::Init() {
  grid::TcxGridItemDataBinding::Init();
  auto* provider = dynamic_cast<TcxGridDBDefaultValuesProvider*>(GetDefaultValuesProvider());
  if (!provider) return;
  TcxGridDBDataController* dc = DataController();
  provider->SetDataSource(dc ? dc->DataSource() : nullptr);
  provider->SetField(Field());
  // Passed apart from the field, so the provider gets the name even when Field() returned null.
  provider->SetFieldName(FFieldName);
}

// The stored field name serves as caption as long as no field can be found, for example while
// there is no dataset.
String TcxGridItemDBDataBinding::DefaultCaption() {
  db::TField* field = Field();
  return field ? field->DisplayName() : FFieldName;
}

rtl::TComponent* TcxGridItemDBDataBinding::DefaultRepositoryItem() {
  editors_ext::TcxEditDBRegisteredRepositoryItems* items = editors_ext::GetDefaultEditDBRepositoryItems();
  return items ? items->GetItemByField(Field()) : nullptr;
}

// Starts from the inherited width and replaces it only when there are both a field and a canvas to
// measure on. With a zero 7 pixels wide and a display width of 10, the result is 7 * 10 + 4 = 74
// before the width check.
int TcxGridItemDBDataBinding::DefaultWidth() {
  db::TField* field = Field();
  int width = grid::TcxGridItemDataBinding::DefaultWidth();
  TcxCustomGridTableView* view = GridView();
  grid::TcxCustomGridViewInfo* info = view ? view->ViewInfo() : nullptr;
  core::TcxCanvas* canvas = info ? info->GetCanvas() : nullptr;
  if (field && canvas) {
    core::TcxViewParams params;
    Item()->Styles()->GetContentParams(nullptr, params);
    // The font must be on the canvas before TextWidth is called, or the zero would be measured in
    // whatever font was selected last.
    if (params.Font) canvas->SetFont(params.Font);
    width = canvas->TextWidth(u"0") * field->DisplayWidth() + 4;
  }
  // The inherited width passes through this check as well as the measured one.
  grid::TcxCustomGridTableItemAccess::CheckWidthValue(Item(), width);
  return width;
}

// Compares the field's visibility with the one remembered and then remembers the new one, so
// asking uses the change up. With nothing remembered, a first call on a visible field returns
// false; after the field is hidden the next call returns true, and the one after that false again.
// Without a field the remembered value stays untouched.
bool TcxGridItemDBDataBinding::FieldVisibleChanged() {
  db::TField* field = Field();
  if (!field) return false;
  const bool visible = field->Visible();
  const bool changed = FFieldVisible.has_value() && *FFieldVisible != visible;
  FFieldVisible = visible;
  return changed;
}

// The field name goes first, so the inherited part copies its settings onto a binding that already
// has its new field. A source of another class skips that step and still reaches the inherited
// Assign.
void TcxGridItemDBDataBinding::Assign(rtl::TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridItemDBDataBinding*>(Source)) SetFieldName(source->FieldName());
  grid::TcxGridItemDataBinding::Assign(Source);
}

// ---- the data controller ------------------------------------------------------------------------------

namespace {
// Takes the database controller's default parts and swaps only the filter criteria factory, so
// that filters are built from criteria items that also ask the item's editor about threading.
data::TcxDataControllerParts gridDBParts() {
  data::TcxDataControllerParts parts = data::TcxDBDataController::DefaultParts();
  parts.FilterCriteria = [](data::TcxCustomDataController* c) -> std::unique_ptr<data::TcxDataFilterCriteria> {
    return std::make_unique<TcxGridDBDataFilterCriteria>(c);
  };
  return parts;
}
}  // namespace

// The parts go in as a constructor argument because a virtual call made while the base is being
// constructed would not reach this class.
TcxGridDBDataController::TcxGridDBDataController(rtl::TComponent* AOwner)
    : data::TcxDBDataController(AOwner, gridDBParts()) {
  SetOptions({data::dcoAssignGroupingValues, data::dcoAssignMasterDetailKeys, data::dcoSaveExpanding});
}

TcxGridDBDataController::~TcxGridDBDataController() = default;

// Looked up on each call: the controller outlives the table view part of its
// owner, which then no longer answers as a table view.
TcxCustomGridTableView* TcxGridDBDataController::GridView() const {
  return rtl::CachedCast<TcxCustomGridTableView>(Owner());
}

// ---- items from fields

TcxCustomGridTableItem* TcxGridDBDataController::CreateItemByField(db::TField* AField) {
  // Returns null without creating anything when there is no view or no field.
  TcxCustomGridTableView* view = GridView();
  if (!view || !AField) return nullptr;
  TcxCustomGridTableItem* item = view->CreateItem();
  // The field name is set before the component name and visibility. An item whose binding is of
  // another class is still created, named and shown or hidden, but stays unbound.
  if (auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(item->DataBinding()))
    binding->SetFieldName(AField->FieldName());
  item->SetName(core::CreateUniqueName(view->Owner(), view, item, u"TcxGrid", AField->FieldName()));
  item->SetVisible(AField->Visible());
  // SetFieldName cleared the remembered visibility. Noting it here gives FieldVisibleChanged a
  // starting point, so the first later change of the field is reported instead of merely recorded.
  if (auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(item->DataBinding()))
    binding->NoteFieldVisible(AField->Visible());
  return item;
}

// With AMissingItemsOnly false, each field gets a new item even if it already has one, so a caller
// who wants a fresh set calls DeleteAllItems first.
void TcxGridDBDataController::CreateAllItems(bool AMissingItemsOnly) {
  db::TDataSet* ds = DataSet();
  if (!ds) return;
  // Opened only once a dataset is known to exist. All items are then created inside one update.
  ItemsCreationScope scope(GridView(), this);
  for (int i = 0; i < ds->FieldCount(); ++i) {
    db::TField* field = ds->Fields()->Fields(i);
    if (AMissingItemsOnly && GetItemByFieldName(field->FieldName())) continue;
    CreateItemByField(field);
  }
}

// Returns true on all paths, including those that create nothing: a component that is not a data
// source, or a source without a dataset.
bool TcxGridDBDataController::CreateFieldControls(const std::vector<db::TField*>& AFields,
                                                  rtl::TComponent* ADataSource) {
  auto* source = dynamic_cast<db::TDataSource*>(ADataSource);
  if (!source) return true;
  TcxCustomGridTableView* view = GridView();
  // A different source makes the present items meaningless, so they are cleared before the switch.
  // With the same source they stay, and the fields given are added to them.
  if (DataSource() != source) {
    if (view) view->ClearItems();
    SetDataSource(source);
  }
  if (!DataSet()) return true;
  ItemsCreationScope scope(view, this);
  // Null entries are skipped, as are fields that already have an item, so dropping the same fields
  // twice adds no second set.
  for (db::TField* field : AFields)
    if (field && !GetItemByFieldName(field->FieldName())) CreateItemByField(field);
  return true;
}

// Without a dataset there is nothing to be missing, so the answer is true. Otherwise the first
// field without an item settles it.
bool TcxGridDBDataController::HasAllItems() {
  db::TDataSet* ds = DataSet();
  if (!ds) return true;
  for (int i = 0; i < ds->FieldCount(); ++i)
    if (!GetItemByFieldName(ds->Fields()->Fields(i)->FieldName())) return false;
  return true;
}

bool TcxGridDBDataController::IsDataLinked() { return DataSet() != nullptr; }

void TcxGridDBDataController::DeleteAllItems() {
  if (TcxCustomGridTableView* view = GridView()) view->ClearItems();
}

// Adds the owner of the data source when it is not the view's own owner, as with a source kept on
// a data module. The list may already hold entries from elsewhere, so it is searched first to
// avoid a duplicate.
void TcxGridDBDataController::GetFakeComponentLinks(std::vector<rtl::TComponent*>& AList) {
  db::TDataSource* source = DataSource();
  TcxCustomGridTableView* view = GridView();
  if (!source || !view) return;
  rtl::TComponent* owner = source->Owner();
  if (owner && owner != view->Owner() && std::find(AList.begin(), AList.end(), owner) == AList.end())
    AList.push_back(owner);
}

// ---- grid mode and the scroll bar

int TcxGridDBDataController::GetDefaultGridModeBufferCount() const {
  TcxCustomGridTableView* view = GridView();
  grid::TcxCustomGridTableViewInfo* info = view ? view->TableViewInfo() : nullptr;
  const int count = info ? grid::TcxCustomGridTableViewInfoAccess::GetDefaultGridModeBufferCount(info) : 0;
  // Zero means the view gave no figure, either for want of a view info or as its answer, and the
  // inherited default then applies.
  return count != 0 ? count : data::TcxDBDataController::GetDefaultGridModeBufferCount();
}

// Gate for the scroll bar methods below. Positions stand for record numbers, which takes grid
// mode, a sequenced dataset and records of equal height. A true result also proves that a view
// exists, so the methods that pass this gate use GridView() without testing it.
bool TcxGridDBDataController::SupportsScrollBarParams() {
  TcxCustomGridTableView* view = GridView();
  return IsGridMode() && IsSequenced() && view &&
         grid::TcxCustomGridTableViewAccess::IsEqualHeightRecords(view);
}

int TcxGridDBDataController::GetScrollBarPos() {
  if (!SupportsScrollBarParams()) return -1;
  db::TDataSet* ds = DataSet();
  // Positions count from 0 and record numbers from 1, so record 1 gives position 0. While a record
  // is being inserted the last known position is returned, which keeps the thumb from jumping.
  if (ds->State() != db::dsInsert) FPrevScrollBarPos = RecNo() - 1;
  return FPrevScrollBarPos;
}

int TcxGridDBDataController::GetScrollBarRecordCount() {
  if (!SupportsScrollBarParams()) return -1;
  TcxCustomGridTableView* view = GridView();
  grid::TcxCustomGridTableController* controller = view->Controller();
  const int shown = controller ? controller->GetPageRecordCount() : 0;
  // With 100 records and 10 on a page this gives 109. A thumb 10 long on such a range gets as far
  // as position 99, which SetScrollBarPos turns into record 100, so the last record can be
  // reached.
  return DataSetRecordCount() + shown - 1;
}

// The result says whether the request was dealt with here: false leaves it to the caller, while
// the closed dataset below counts as dealt with.
bool TcxGridDBDataController::SetScrollBarPos(int Value) {
  if (!SupportsScrollBarParams()) return false;
  // A thumb let go while its dataset is closed (its rows being read again
  // under a drag) has no record to go to.
  db::TDataSet* ds = DataSet();
  if (!ds->Active()) return true;
  // Inverse of GetScrollBarPos: position 0 goes to record 1.
  SetRecNo(Value + 1);
  return true;
}

// The bar's position follows the current record in this mode, so a scroll step is made by moving
// to the next or previous record. False means the caller has to scroll in its own way.
bool TcxGridDBDataController::DoScroll(bool AForward) {
  if (!SupportsScrollBarParams()) return false;
  grid::TcxCustomGridTableController* controller = GridView()->Controller();
  if (AForward)
    controller->GoToNext(false, true);
  else
    controller->GoToPrev(false, true);
  return true;
}

// Same contract as DoScroll, but moves the focus by a page.
bool TcxGridDBDataController::DoScrollPage(bool AForward) {
  if (!SupportsScrollBarParams()) return false;
  grid::TcxCustomGridTableController* controller = GridView()->Controller();
  if (AForward)
    grid::TcxCustomGridTableControllerAccess::FocusNextPage(controller, true);
  else
    grid::TcxCustomGridTableControllerAccess::FocusPrevPage(controller, true);
  return true;
}

void TcxGridDBDataController::UpdateScrollBars() {
  data::TcxDBDataController::UpdateScrollBars();
  if (TcxCustomGridTableView* view = GridView())
    if (grid::TcxCustomGridTableController* controller = view->Controller()) controller->UpdateScrollBars();
}

// In grid mode the dataset's flags say only whether a move went past an
// end; the navigator goes by where the focused record is in the dataset.
bool TcxGridDBDataController::GetNavigatorIsBof() {
  TcxCustomGridTableView* view = GridView();
  // Counts record numbers of 1 or less as the start, so a record number of 0 does too. The dataset
  // must be active before its record number is used; otherwise the view's controller answers.
  if (view && IsGridMode() && IsSequenced() && DataSet()->Active()) return RecNo() <= 1;
  return !view || view->Controller()->IsStart();
}

// Mirror of GetNavigatorIsBof: record 100 of 100 is the end, record 99 is not. Without a view both
// functions return true, so no move is offered in either direction.
bool TcxGridDBDataController::GetNavigatorIsEof() {
  TcxCustomGridTableView* view = GridView();
  if (view && IsGridMode() && IsSequenced() && DataSet()->Active()) return RecNo() >= DataSetRecordCount();
  return !view || view->Controller()->IsFinish();
}

grid::TcxGridItemDataBindingClass TcxGridDBDataController::GetItemDataBindingClass() {
  return [](TcxCustomGridTableItem* AItem) -> grid::TcxGridItemDataBinding* {
    return rtl::Create<TcxGridItemDBDataBinding>(AItem);
  };
}

// A binding of another class gets the plain grid provider, since the database provider needs a
// database binding to ask about display formats.
grid::TcxGridDefaultValuesProviderClass TcxGridDBDataController::GetItemDefaultValuesProviderClass() {
  return [](grid::TcxGridItemDataBinding* ABinding) -> editors::TcxCustomEditDefaultValuesProvider* {
    auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(ABinding);
    if (!binding) return rtl::Create<grid::TcxGridDefaultValuesProvider>(ABinding);
    return rtl::Create<TcxGridDBDefaultValuesProvider>(binding);
  };
}

// ---- cooperation with the view

rtl::TObject* TcxGridDBDataController::GetItem(int Index) const {
  TcxCustomGridTableView* view = GridView();
  return view && Index >= 0 && Index < view->ItemCount() ? view->Items(Index) : nullptr;
}

// Gives -1 for null and for objects that are not table items.
int TcxGridDBDataController::GetItemID(rtl::TObject* AItem) const {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return item ? item->ID() : -1;
}

// Built in two steps. The view data may supply the text, and if it declines or is absent the
// dataset's text is used. The item then gets the text, whichever way it came, and may change it.
// The index is tested for that second step because the item is fetched by it.
String TcxGridDBDataController::GetDisplayText(int ARecordIndex, int AItemIndex) const {
  TcxCustomGridTableView* view = GridView();
  String text;
  if (!view || !view->ViewData() || !view->ViewData()->GetDisplayText(ARecordIndex, AItemIndex, text))
    text = data::TcxDBDataController::GetDisplayText(ARecordIndex, AItemIndex);
  if (view && AItemIndex >= 0 && AItemIndex < view->ItemCount())
    grid::TcxCustomGridTableItemAccess::DoGetDataText(view->Items(AItemIndex), ARecordIndex, text);
  return text;
}

data::TcxCustomDataField* TcxGridDBDataController::GetDisplayTextField(int AItemIndex) const {
  // GetDisplayText's own steps, asked for all records at once.
  TcxCustomGridTableView* view = GridView();
  // A field is handed out only when the view data leaves the item's text as the data gives it.
  // Null tells the caller that no field can stand in for GetDisplayText.
  if (!view || !view->ViewData() || !view->ViewData()->LeavesDataText(AItemIndex)) return nullptr;
  return data::TcxDBDataController::GetDisplayTextField(AItemIndex);
}

bool TcxGridDBDataController::IsIncrementalSearchTextStored(int AItemIndex) const {
  TcxCustomGridTableView* view = GridView();
  return view && view->IsItemIncrementalSearchTextStored(AItemIndex);
}

bool TcxGridDBDataController::NeedsCustomDataComparison(data::TcxCustomDataField* AField,
                                                        data::TcxDataControllerComparisonMode AMode) const {
  TcxCustomGridTableView* view = GridView();
  return view && view->ViewData() && view->ViewData()->NeedsCustomDataComparison(AField, AMode);
}

// Without view data the value comes back unchanged, so the comparison runs on the raw data.
rtl::Variant TcxGridDBDataController::GetCustomComparedValue(data::TcxCustomDataField* AField,
                                                             const rtl::Variant& AValue,
                                                             data::TcxDataControllerComparisonMode AMode) const {
  TcxCustomGridTableView* view = GridView();
  if (!view || !view->ViewData()) return AValue;
  // Any mode other than sorting is treated as grouping.
  return view->ViewData()->GetCustomDataValue(AField, AValue,
                                              AMode == data::dccmSorting ? grid::doSorting : grid::doGrouping);
}

void TcxGridDBDataController::PrepareCustomDataComparison() {
  if (TcxCustomGridTableView* view = GridView()) view->PrepareGroupingDateRanges();
}

// Only a view with view data and a real field gets the custom grouping text. The field's index is
// read for it, hence the null test before the call.
String TcxGridDBDataController::GetGroupingDisplayText(int ARecordIndex, data::TcxCustomDataField* AField) const {
  TcxCustomGridTableView* view = GridView();
  if (!view || !view->ViewData() || !AField)
    return data::TcxDBDataController::GetGroupingDisplayText(ARecordIndex, AField);
  return view->ViewData()->GetCustomDataDisplayText(ARecordIndex, AField->GetIndex(), grid::doGrouping);
}

// The data's own value is read first and then converted, but only if the view data handles
// filtering for this field in its own way.
rtl::Variant TcxGridDBDataController::GetFilterDataValue(int ARecordIndex, data::TcxCustomDataField* AField) const {
  rtl::Variant value = data::TcxDBDataController::GetFilterDataValue(ARecordIndex, AField);
  TcxCustomGridTableView* view = GridView();
  if (view && view->ViewData() && AField && view->ViewData()->HasCustomDataHandling(AField, grid::doFiltering))
    value = view->ViewData()->GetCustomDataValue(AField, value, grid::doFiltering);
  return value;
}

// Text counterpart of GetFilterDataValue, with the same test for custom filtering, so a value and
// its text come from the same source. The index is checked before the item is fetched for that
// test.
rtl::String TcxGridDBDataController::GetFilterDisplayText(int ARecordIndex, int AItemIndex) const {
  TcxCustomGridTableView* view = GridView();
  if (view && view->ViewData() && AItemIndex >= 0 && AItemIndex < view->ItemCount() &&
      view->ViewData()->HasCustomDataHandling(view->Items(AItemIndex), grid::doFiltering))
    return view->ViewData()->GetCustomDataDisplayText(ARecordIndex, AItemIndex, grid::doFiltering);
  return data::TcxDBDataController::GetFilterDisplayText(ARecordIndex, AItemIndex);
}

// Reading values in place would bypass the conversion in GetFilterDataValue, so it is refused
// whenever that conversion applies. The two conditions have to stay the same.
bool TcxGridDBDataController::CanReadFilterValuesInPlace(data::TcxCustomDataField* AField) const {
  TcxCustomGridTableView* view = GridView();
  if (view && view->ViewData() && AField && view->ViewData()->HasCustomDataHandling(AField, grid::doFiltering))
    return false;
  return data::TcxDBDataController::CanReadFilterValuesInPlace(AField);
}

String TcxGridDBDataController::GetFilterItemFieldCaption(rtl::TObject* AItem) const {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return item ? grid::TcxCustomGridTableItemAccess::GetFilterCaption(item)
              : data::TcxDBDataController::GetFilterItemFieldCaption(AItem);
}

// Without a view the answer is false, whatever ASortByDisplayText asks for.
bool TcxGridDBDataController::GetItemSortByDisplayText(int AItemIndex, bool ASortByDisplayText) const {
  TcxCustomGridTableView* view = GridView();
  return view && grid::TcxCustomGridTableViewAccess::GetItemSortByDisplayText(view, AItemIndex, ASortByDisplayText);
}

// The controller takes the new value type first, so the view already finds it in place when told.
void TcxGridDBDataController::DoValueTypeClassChanged(int AItemIndex) {
  data::TcxDBDataController::DoValueTypeClassChanged(AItemIndex);
  if (TcxCustomGridTableView* view = GridView())
    grid::TcxCustomGridTableViewAccess::ItemValueTypeClassChanged(view, AItemIndex);
}

// Without a view nothing restricts selection.
bool TcxGridDBDataController::CanSelectRow(int ARowIndex) {
  TcxCustomGridTableView* view = GridView();
  return !view || grid::TcxCustomGridTableViewAccess::CanSelectRecord(view, ARowIndex);
}

// After a layout that found another row height the view asks for the rows
// its height holds. A window bound larger (before the view's first layout
// told its row height) holds them all already: making it smaller would read
// the rows again and lay the view out and paint it once more, for rows no
// one sees go. A size set for the view is taken as it is.
void TcxGridDBDataController::CheckGridModeBufferCount() {
  // The shortcut is taken only when no size is set, which a count of 0 shows, and the current
  // window already passes the provider's check. In other cases the buffer count is worked out
  // again.
  if (DataModeController()->GridModeBufferCount() == 0 && Provider()->IsGridModeWindowCurrent(true)) return;
  UpdateGridModeBufferCount();
}

// The view's lock goes outside the controller's.
void TcxGridDBDataController::BeginFullUpdate() {
  if (TcxCustomGridTableView* view = GridView()) view->BeginUpdate();
  data::TcxDBDataController::BeginFullUpdate();
}

// The controller finishes first, so the changes it reports at its end still fall inside the view's
// update and are shown together.
void TcxGridDBDataController::EndFullUpdate() {
  data::TcxDBDataController::EndFullUpdate();
  if (TcxCustomGridTableView* view = GridView()) view->EndUpdate();
}

// The view is told last, when the controller has dealt with the new filter.
void TcxGridDBDataController::FilterChanged() {
  data::TcxDBDataController::FilterChanged();
  if (TcxCustomGridTableView* view = GridView()) view->FilterChanged();
}

// The editor's pending value goes into the record before the dataset posts it.
void TcxGridDBDataController::UpdateData() {
  data::TcxDBDataController::UpdateData();
  TcxCustomGridTableView* view = GridView();
  grid::TcxCustomGridTableController* controller = view ? view->Controller() : nullptr;
  if (controller && controller->EditingController() && controller->EditingController()->GetIsEditing())
    controller->EditingController()->UpdateValue();
}

// ADone is shared with the inherited method: if that already placed the focus, nothing more
// happens. A missing view, a bad index or a hidden item leaves it false.
void TcxGridDBDataController::FocusControl(int AItemIndex, bool& ADone) {
  data::TcxDBDataController::FocusControl(AItemIndex, ADone);
  TcxCustomGridTableView* view = GridView();
  if (ADone || !view || AItemIndex < 0 || AItemIndex >= view->ItemCount()) return;
  TcxCustomGridTableItem* item = view->Items(AItemIndex);
  if (!item->Visible()) return;
  // The item is focused before the control. A control that cannot take the focus does not undo
  // this, and ADone still becomes true.
  item->SetFocused(true);
  if (grid::TcxCustomGrid* control = view->Control())
    if (control->CanFocus()) control->SetFocus();
  ADone = true;
}

bool TcxGridDBDataController::SyncDetailsFocusWithMaster() const {
  TcxCustomGridTableView* view = GridView();
  return view && view->GetSynchronization();
}

// The view chooses the class, so a view type can bring its own summary items without a controller
// of its own. The inherited class serves only when there is no view.
const rtl::ClassInfo& TcxGridDBDataController::GetSummaryItemClass() const {
  TcxCustomGridTableView* view = GridView();
  return view ? grid::TcxCustomGridTableViewAccess::GetSummaryItemClass(view)
              : data::TcxDBDataController::GetSummaryItemClass();
}

const rtl::ClassInfo& TcxGridDBDataController::GetSummaryGroupItemLinkClass() const {
  TcxCustomGridTableView* view = GridView();
  return view ? grid::TcxCustomGridTableViewAccess::GetSummaryGroupItemLinkClass(view)
              : data::TcxDBDataController::GetSummaryGroupItemLinkClass();
}

// Only a relation whose item is a grid level can produce a detail; others give null. The object
// the level creates passes into the returned pointer, so the caller owns it.
std::unique_ptr<rtl::TObject> TcxGridDBDataController::CreateDetailLinkObject(data::TcxCustomDataRelation* ARelation,
                                                                              int ARecordIndex) {
  auto* level = ARelation ? dynamic_cast<grid::TcxGridLevel*>(ARelation->Item()) : nullptr;
  if (!level) return nullptr;
  return std::unique_ptr<rtl::TObject>(level->CreateLinkObject(ARelation, ARecordIndex));
}

// Reads the link object as a grid view and returns that view's controller. Anything else, null
// included, gives null.
data::TcxCustomDataController* TcxGridDBDataController::GetDetailDataControllerByLinkObject(
    rtl::TObject* ALinkObject) {
  auto* view = dynamic_cast<grid::TcxCustomGridView*>(ALinkObject);
  return view ? view->DataController() : nullptr;
}

int TcxGridDBDataController::GetDefaultActiveRelationIndex() const {
  TcxCustomGridTableView* view = GridView();
  return view ? grid::TcxCustomGridTableViewAccess::GetDefaultActiveDetailIndex(view)
              : data::TcxDBDataController::GetDefaultActiveRelationIndex();
}

// Null when there is no view data to name an engine.
data::TcxSortingBySummaryEngineClass TcxGridDBDataController::GetSortingBySummaryEngineClass() const {
  TcxCustomGridTableView* view = GridView();
  return view && view->ViewData() ? view->ViewData()->GetSortingBySummaryEngineClass() : nullptr;
}

// ---- items following their fields' visibility

void TcxGridDBDataController::UpdateFields() {
  data::TcxDBDataController::UpdateFields();
  // Raised after the inherited update, so the check looks at the new fields. If an update is open,
  // the flag stays up until UpdateControl finds none.
  FItemsFieldVisibleCheckNeeded = true;
  // Inside an update the view hears of the change first: its records are
  // made again before columns come and go.
  if (GetLockCount() == 0) CheckItemsFieldVisible();
}

// Picks up the check that UpdateFields put off. The flag keeps ordinary control updates from going
// through all items.
void TcxGridDBDataController::UpdateControl(data::TcxUpdateControlInfo* AInfo) {
  data::TcxDBDataController::UpdateControl(AInfo);
  if (FItemsFieldVisibleCheckNeeded && GetLockCount() == 0) CheckItemsFieldVisible();
}

// A field made invisible by code takes its column from the view, as it
// would have when the column was made; made visible again, it brings the
// column back at its place. A column the person hid or showed keeps that
// until its field changes. The rows' order must not rest on a sorting no
// header shows: a column that goes stops sorting (a grouped column shows
// its sorting in the group-by box and keeps it). Its filter stays, shown
// in the filter box.
void TcxGridDBDataController::CheckItemsFieldVisible() {
  // Lowered before any work, so that updates set off by the changes below do not start the check
  // again. It also stays down when the check is given up because the view is loading, restoring or
  // being destroyed; the next UpdateFields raises it.
  FItemsFieldVisibleCheckNeeded = false;
  TcxCustomGridTableView* view = GridView();
  if (!view || view->IsLoading() || view->IsRestoring() || view->IsDestroyingView()) return;
  // Changes are collected before any is applied, so the item list is not walked while items are
  // being shown or hidden, and the view's update is opened only if something changed.
  std::vector<TcxCustomGridTableItem*> changed;
  for (int i = 0; i < view->ItemCount(); ++i) {
    auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(view->Items(i)->DataBinding());
    if (binding && binding->FieldVisibleChanged()) changed.push_back(view->Items(i));
  }
  if (changed.empty()) return;
  view->BeginUpdate();
  // Ends the view's update on each way out, also if setting an item's visibility or sorting
  // throws.
  rtl::ScopeExit endUpdate([view] { view->EndUpdate(); });
  for (TcxCustomGridTableItem* item : changed) {
    // The cast needs no test: only items whose binding passed the dynamic cast above were
    // collected.
    auto* binding = static_cast<TcxGridItemDBDataBinding*>(item->DataBinding());
    // Looked up again rather than carried over from the first pass, and an item whose field can no
    // longer be found is skipped.
    db::TField* field = binding->Field();
    if (!field) continue;
    const bool visible = field->Visible();
    item->SetVisible(visible);
    // A group index of -1 means the column is not grouped. Testing the sort order first avoids a
    // needless sorting change on a column that has none.
    if (!visible && item->GroupIndex() == -1 && item->SortOrder() != data::soNone) item->SetSortOrder(data::soNone);
  }
}

// Refreshes both the navigator of the view itself and those of the surrounding grid, since the
// buttons depend on which record is current. A view without a controller or a control that is not
// a grid skips its part.
void TcxGridDBDataController::DoDataSetCurrentChanged(bool AIsCurrent) {
  data::TcxDBDataController::DoDataSetCurrentChanged(AIsCurrent);
  TcxCustomGridTableView* view = GridView();
  if (!view) return;
  if (grid::TcxCustomGridTableViewInfo* info = view->Controller() ? view->Controller()->TableViewInfo() : nullptr)
    info->RefreshNavigator();
  if (auto* control = dynamic_cast<grid::TcxGrid*>(view->Control())) control->RefreshNavigators();
}

}  // namespace gridviews
