/*
 * Implements lookup editors whose list comes from a dataset: an edit value is a key, and the text
 * shown is a column of the record with that key. The list is set up either by its own source, key
 * names and columns or by a lookup field, found through the default values provider and applied by
 * SetLookupField. DoChanged keeps the two in step after a change. In grid mode texts and searches
 * go to the dataset through Locate, with found texts cached in FLookupList; otherwise the records
 * loaded in the grid's controller are used.
 */
#include "lib/editors_ext/cxDBLookupComboBox.h"

#include <algorithm>

#include "lib/core/dxCoreClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/rtl/scoped.h"

namespace editors_ext {

using editors::TcxEditDropDownListStyle;

namespace {
// Raised by the setters of the key names, the display column and the list source when a lookup
// field already decides them.
constexpr char16_t kDefinedByLookupField[] = u"Property already defined by lookup field";
constexpr char16_t kCircularDataLinks[] = u"Circular datalinks are not allowed";

}  // namespace

// ---- data-aware lookup properties --------------------------------------------------------

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomLookupEditProperties(AOwner) {}

// The notificator goes first so that no notice arrives during the teardown. By now the derived
// class has freed its grid, so the grid no longer uses the cached source.
TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() {
  FLookupSourceFreeNotificator.reset();
  FLookupList.reset();
  FCachedLookupSource.reset();
}

// Null when the properties have no provider or one that is not bound to a dataset field, so
// callers must expect it.
db::TField* TcxCustomDBLookupEditProperties::GetDataField() {
  auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(IDefaultValuesProvider());
  return provider ? provider->Field() : nullptr;
}

// A field being destroyed no longer counts, so CheckLookup does not take hold of it again while it
// goes away.
db::TField* TcxCustomDBLookupEditProperties::GetLookupField() {
  db::TField* field = GetDataField();
  if (!field || !field->Lookup() || field->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return nullptr;
  return field;
}

db::TField* TcxCustomDBLookupEditProperties::GetListField() {
  const int index = GetListIndex();
  return index < 0 ? nullptr : GetDBLookupGridColumnField(index);
}

void TcxCustomDBLookupEditProperties::SetCaseSensitiveSearch(bool Value) {
  if (Value == FCaseSensitiveSearch) return;
  FCaseSensitiveSearch = Value;
  Changed();
}

// The names are kept by the grid's controller and not copied here, so without a controller they
// read as empty.
String TcxCustomDBLookupEditProperties::KeyFieldNames() {
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  return controller ? controller->KeyFieldNames() : String();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value) {
  // The test comes before the comparison, so while a lookup field rules, assigning even the same
  // names raises. SetLookupField gets through by holding FSyncLookup.
  if (IsDefinedByLookup() && !FSyncLookup) db::DatabaseError(kDefinedByLookupField);
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (!controller || controller->KeyFieldNames() == Value) return;
  controller->SetKeyFieldNames(Value);
  Changed();
}

// Builds the names from the columns: columns on ID and Name give "ID;Name". SetListFieldNames
// compares against this text, so another column order counts as a change.
String TcxCustomDBLookupEditProperties::ListFieldNames() {
  String result;
  for (int i = 0; i < GetLookupGridColumnCount(); ++i) {
    if (i > 0) result += u";";
    result += GetDBLookupGridColumnFieldName(i);
  }
  return result;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const String& Value) {
  if (ListFieldNames() == Value) return;
  DBLookupGridBeginUpdate();
  {
    // Ends the grid's update even if creating a column raises, and before Changed is called below.
    rtl::ScopeExit done([&] { DBLookupGridEndUpdate(); });
    DBLookupGridCreateColumnsByFieldNames(Value);
    // The new names may leave out the lookup's result field; this puts its column back before the
    // display index is checked against the columns.
    CheckLookupColumn();
    CheckDisplayColumnIndex();
  }
  Changed();
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(int Value) { SetDisplayColumnIndex(Value); }

// CheckLookupColumn calls the inherited setter directly and so does not meet this test.
void TcxCustomDBLookupEditProperties::SetDisplayColumnIndex(int Value) {
  if (IsDefinedByLookup() && !FSyncLookup) db::DatabaseError(kDefinedByLookupField);
  TcxCustomLookupEditProperties::SetDisplayColumnIndex(Value);
}

// A lookup field's list runs on the internal source, which is not shown: the property then reads
// as null.
db::TDataSource* TcxCustomDBLookupEditProperties::ListSource() {
  if (IsDefinedByLookup()) return nullptr;
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  return controller ? controller->DataSource() : nullptr;
}

void TcxCustomDBLookupEditProperties::SetListSource(db::TDataSource* Value) {
  if (IsDefinedByLookup() && !FSyncLookup) db::DatabaseError(kDefinedByLookupField);
  // Checked before anything is assigned, so a circular source raises and the controller keeps the
  // one it had.
  CheckCircularLinks(Value);
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (!controller || controller->DataSource() == Value) return;
  controller->SetDataSource(Value);
  Changed();
}

// Follows the masters of the list's dataset and raises if the edited field's own dataset is among
// them. With the field in dataset A and a list dataset B whose master is A, the second round finds
// it. Without a field, its dataset or a source there is nothing to compare.
void TcxCustomDBLookupEditProperties::CheckCircularLinks(db::TDataSource* ASource) {
  db::TField* field = GetDataField();
  if (!field || !field->DataSet() || !ASource) return;
  db::TDataSet* own = field->DataSet();
  db::TDataSet* dataSet = ASource->DataSet();
  // A chain of masters is short; the bound only stops a loop of masters.
  for (int depth = 0; dataSet && depth < 64; ++depth) {
    if (dataSet == own) db::DatabaseError(kCircularDataLinks);
    db::TDataSource* master = dataSet->DataSource();
    dataSet = master ? master->DataSet() : nullptr;
  }
}

void TcxCustomDBLookupEditProperties::LookupSourceFreeNotification(rtl::TComponent*) {
  FLookupField = nullptr;
  CheckLookup();
}

// Setting the field already held does nothing, which also stops the recursion when the setters
// below report their changes.
void TcxCustomDBLookupEditProperties::SetLookupField(db::TField* AField) {
  if (AField == FLookupField) return;
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (!AField) {
    FLookupSourceFreeNotificator.reset();
    FLookupSource = nullptr;
    FLookupField = nullptr;
    // Only the internal source is taken from the controller; one assigned through ListSource
    // stays.
    if (controller && FCachedLookupSource && controller->DataSource() == FCachedLookupSource.get())
      controller->SetDataSource(nullptr);
    return;
  }
  // Made once and then kept for later lookup fields, which only change its dataset.
  if (!FCachedLookupSource) FCachedLookupSource = std::make_unique<db::TDataSource>(nullptr);
  FLookupSource = FCachedLookupSource.get();
  // A new notificator for each field means the previous field is no longer watched.
  FLookupSourceFreeNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FLookupSourceFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxCustomDBLookupEditProperties::LookupSourceFreeNotification>(this));
  FLookupSourceFreeNotificator->AddSender(AField);
  // Must be set before the setters below, because SetListFieldNames calls CheckLookupColumn, which
  // reads it.
  FLookupField = AField;
  FCachedLookupSource->SetDataSet(AField->LookupDataSet());
  // Lets the guarded setters through for the rest of this method, and restores the flag on
  // leaving, even by an exception.
  rtl::ScopedValue<bool> sync(FSyncLookup, true);
  if (controller) controller->SetDataSource(FLookupSource);
  // Columns already holding the result field are kept as they are arranged; only a list without it
  // is replaced.
  if (GetDBLookupGridColumnIndexByFieldName(AField->LookupResultField()) == -1)
    SetListFieldNames(AField->LookupResultField());
  SetKeyFieldNames(AField->LookupKeyFields());
  // A starting value: in DoChanged, CheckLookupColumn follows and moves it to the result field.
  // With columns ID and Name and the result Name it becomes 1.
  SetListFieldIndex(0);
}

// Brings FLookupField in line with the field the provider is bound to now. The internal source
// must pass the same circular test as an assigned one, and that test raises after the field is
// set.
void TcxCustomDBLookupEditProperties::CheckLookup() {
  SetLookupField(GetLookupField());
  if (FLookupField) CheckCircularLinks(FLookupSource);
}

// Makes the result field the display column, adding a column for it if there is none. It does
// nothing without a lookup field or a result name.
void TcxCustomDBLookupEditProperties::CheckLookupColumn() {
  if (!FLookupField) return;
  const String result = FLookupField->LookupResultField();
  if (result.empty()) return;
  DBLookupGridCheckColumnByFieldName(result);
  const int index = GetDBLookupGridColumnIndexByFieldName(result);
  if (index == -1) return;
  rtl::ScopedValue<bool> sync(FSyncLookup, true);
  TcxCustomLookupEditProperties::SetDisplayColumnIndex(index);
}

// A change may concern the source, the keys or the display column, so cached texts are dropped.
// The controller's mode is set only if it differs, as this runs on each outer change.
void TcxCustomDBLookupEditProperties::RefreshNonShareable() {
  if (FLookupList) FLookupList->Clear();
  if (data::TcxDBDataController* controller = GetDBLookupGridDataController())
    if (controller->DataModeController()->GridMode() != FGridMode)
      controller->DataModeController()->SetGridMode(FGridMode);
}

void TcxCustomDBLookupEditProperties::DoChanged() {
  // The calls inside change properties and so may lead back here. The flag sends such a nested
  // call straight to the inherited part; without it the checks would start over within themselves.
  if (!FInCheckLookup) {
    FInCheckLookup = true;
    rtl::ScopeExit done([&] { FInCheckLookup = false; });
    RefreshNonShareable();
    CheckLookup();
    CheckLookupColumn();
  }
  TcxCustomLookupEditProperties::DoChanged();
}

void TcxCustomDBLookupEditProperties::DefaultValuesProviderDestroyed() {
  TcxCustomLookupEditProperties::DefaultValuesProviderDestroyed();
  // With the provider gone the data field reads as null, so the change reported here lets go of a
  // lookup field taken from it.
  BeginUpdate();
  Changed();
  EndUpdate();
}

void TcxCustomDBLookupEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  TcxCustomLookupEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomDBLookupEditProperties*>(AProperties);
  if (!source) return;
  FCaseSensitiveSearch = source->FCaseSensitiveSearch;
  // Under a lookup field the setter would raise, and the field has already given the names.
  if (!IsDefinedByLookup()) SetKeyFieldNames(source->KeyFieldNames());
}

// The null must have the shape of the key: with the key names "A;B" it is an array of two Nulls,
// with one name or none a single Null.
Variant TcxCustomDBLookupEditProperties::GetNullKey() {
  const int count = data::GetFieldNamesCount(KeyFieldNames());
  if (count <= 1) return rtl::Null();
  std::vector<Variant> nulls(static_cast<size_t>(count), rtl::Null());
  return rtl::VarArrayOf(nulls);
}

// An index outside the records, such as -1 for no record, gives the null key and no error.
void TcxCustomDBLookupEditProperties::GetKeyByRecordIndex(int ARecordIndex, Variant& AKey) {
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (!controller || ARecordIndex < 0 || ARecordIndex >= controller->GetRecordCount()) {
    AKey = GetNullKey();
    return;
  }
  AKey = controller->GetRecordId(ARecordIndex);
}

int TcxCustomDBLookupEditProperties::GetRecordIndexByKey(const Variant& AKey) {
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (!controller) return -1;
  // A search that raises counts as a key not found.
  try {
    return controller->FindRecordIndexByKey(AKey);
  } catch (const rtl::Exception&) {
    return -1;
  }
}

// Both halves are needed: the cache exists as soon as the property is set, but the controller
// changes its mode only in RefreshNonShareable.
bool TcxCustomDBLookupEditProperties::IsGridMode() {
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  return FLookupList && controller && controller->IsGridMode();
}

// In grid mode the dataset is searched once for a key and the text is then served from the cache.
// Otherwise the text comes from the loaded records. An unknown key gives an empty text either way.
String TcxCustomDBLookupEditProperties::GetDisplayLookupText(const Variant& AKey) {
  const int listIndex = GetListIndex();
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (listIndex == -1 || !controller) return {};
  if (FLookupList) {
    if (const String* cached = FLookupList->FindText(AKey)) return *cached;
    int index = 0;
    // The index tells Insert below where the new entry belongs.
    FLookupList->Find(AKey, index);
    String text;
    // Locate moves the dataset's current record; the lock keeps the list from reacting to that
    // while only a text is wanted.
    LockDataChanged();
    {
      rtl::ScopeExit unlock([&] { UnlockDataChanged(); });
      db::TDataSet* dataSet = controller->DataSet();
      db::TField* listField = GetListField();
      const String keys = KeyFieldNames();
      try {
        // The tests run from left to right and keep Locate from being called on a closed dataset
        // or with a key it cannot take.
        if (dataSet && dataSet->Active() && listField && data::CanCallDataSetLocate(dataSet, keys, AKey) &&
            dataSet->Locate(keys, AKey, {}))
          text = listField->DisplayText();
      } catch (const rtl::Exception&) {
        text.clear();
      }
    }
    // Empty texts are stored too, so a key that was not found or a search that failed is not
    // repeated until the cache is cleared.
    FLookupList->Insert(index, AKey, text);
    return text;
  }
  const int record = GetRecordIndexByKey(AKey);
  return record == -1 ? String() : controller->GetDisplayText(record, listIndex);
}

// Returns the focused record's index after a successful search, or -1. Outside grid mode the
// inherited search does the work.
int TcxCustomDBLookupEditProperties::FindByText(int AItemIndex, const String& AText, bool APartialCompare) {
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (!controller || !IsGridMode())
    return TcxCustomLookupEditProperties::FindByText(AItemIndex, AText, APartialCompare);
  db::TDataSet* dataSet = controller->DataSet();
  if (!dataSet || !dataSet->Active() || AItemIndex < 0 || AItemIndex >= controller->GetItemCount()) return -1;
  db::TField* field = controller->GetItemField(AItemIndex);
  if (!field) return -1;
  db::TLocateOptions options;
  if (!FCaseSensitiveSearch) options += db::loCaseInsensitive;
  if (APartialCompare) options += db::loPartialKey;
  // An empty text is a value only for a string field; for another type, such as a number, it is
  // searched as Null.
  const Variant value = AText.empty() && !dynamic_cast<db::TStringField*>(field) ? rtl::Null() : Variant(AText);
  bool found = false;
  {
    // Held only for the search itself: the lock must be off again before the controller is told to
    // follow the dataset below.
    LockDataChanged();
    rtl::ScopeExit unlock([&] { UnlockDataChanged(); });
    try {
      found = dataSet->Locate(field->FieldName(), value, options);
    } catch (const rtl::Exception&) {
      found = false;
    }
  }
  if (!found) return -1;
  // The list does not follow its dataset by itself (no sync mode): its
  // window of records moved to the located one, which it focuses here.
  controller->UpdateFocused();
  const int record = controller->GetActiveRecordIndex();
  // The active index may lie outside the loaded records, and then the focus stays where it is.
  if (record >= 0 && record < controller->GetRecordCount()) controller->ChangeFocusedRecordIndex(record);
  return controller->GetFocusedRecordIndex();
}

// Filtering as one types is switched off in grid mode whatever the property says; typed text is
// then searched in the dataset by FindByText.
bool TcxCustomDBLookupEditProperties::GetIncrementalFiltering() {
  return !IsGridMode() && TcxCustomLookupEditProperties::GetIncrementalFiltering();
}

// True only if key and shown text are the same single field, so that a typed text can itself serve
// as the key. Outside lsEditList the key must also be a string field. Two key names give false at
// once.
bool TcxCustomDBLookupEditProperties::CanDisplayArbitraryEditValue() {
  const String keys = KeyFieldNames();
  if (keys.empty() || data::IsMultipleFieldNames(keys)) return false;
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  db::TDataSet* dataSet = controller ? controller->DataSet() : nullptr;
  if (!dataSet) return false;
  db::TField* keyField = dataSet->FindField(keys);
  if (!keyField || keyField != GetListField()) return false;
  return DropDownListStyle() == TcxEditDropDownListStyle::lsEditList ||
         dynamic_cast<db::TStringField*>(keyField) != nullptr;
}

bool TcxCustomDBLookupEditProperties::IsPickMode() {
  return DropDownListStyle() == TcxEditDropDownListStyle::lsEditList && CanDisplayArbitraryEditValue();
}

// The counter records each notification lock really taken, which depends on the mode at that
// moment.
void TcxCustomDBLookupEditProperties::LockDataChanged() {
  TcxCustomLookupEditProperties::LockDataChanged();
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (controller && controller->IsGridMode()) {
    controller->LockGridModeNotify();
    ++FLockGridModeCount;
  }
}

// Goes by the counter and not by the present mode, so a switch of mode between lock and unlock
// does not leave the controller locked. The locks are released in the reverse order of taking.
void TcxCustomDBLookupEditProperties::UnlockDataChanged() {
  data::TcxDBDataController* controller = GetDBLookupGridDataController();
  if (controller && FLockGridModeCount > 0) {
    --FLockGridModeCount;
    controller->UnlockGridModeNotify();
  }
  TcxCustomLookupEditProperties::UnlockDataChanged();
}

void TcxCustomDBLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  // Here the key is its own text, so an unfocused editor shows it without a search: a key "ABC"
  // that the list lacks still appears as ABC.
  if (CanDisplayArbitraryEditValue() && DropDownListStyle() != TcxEditDropDownListStyle::lsEditList &&
      !AEditFocused) {
    ADisplayValue = Variant(rtl::VarToStr(AEditValue));
    return;
  }
  TcxCustomLookupEditProperties::PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

// For a lookup field the focused editor works with the key, while an unfocused one takes the
// field's text and need not search the list.
data::TcxDataEditValueSource TcxCustomDBLookupEditProperties::GetEditValueSource(bool AEditFocused) {
  if (IsLookupField()) return AEditFocused ? data::evsKey : data::evsText;
  return TcxCustomLookupEditProperties::GetEditValueSource(AEditFocused);
}

// ---- lookup combo box properties ---------------------------------------------------------

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(rtl::TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner) {
  // The grid is created without an owner and belongs to these properties, so it must exist before
  // the options handler and the data controller are set up.
  FGrid.reset(rtl::Create<TcxCustomLookupDBGrid>(nullptr));
  FGrid->SetIsPopupControl(true);
  FGrid->Options()->OnChanged = rtl::TNotifyEvent::bind<&TcxLookupComboBoxProperties::ListOptionsChanged>(this);
  InitializeDataController();
}

// A default given here is the value left out when the properties are stored, so it must equal the
// one a new object starts with.
void TcxLookupComboBoxProperties::Published(rtl::PropTable<TcxLookupComboBoxProperties>& p) {
  using P = TcxLookupComboBoxProperties;
  editors::cxPublishTextEditProperties(p, true, false);
  editors::cxPublishDropDownEditEntries(p);
  p.Bool("CaseSensitiveSearch", &P::CaseSensitiveSearch, &P::SetCaseSensitiveSearch).Default(false);
  p.Bool("DropDownAutoSize", &P::DropDownAutoSize, &P::SetDropDownAutoSize).Default(false);
  p.Int("DropDownHeight", &P::DropDownHeight, &P::SetDropDownHeight).Default(0);
  p.Enum("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle, editors::cxEditDropDownListStyleNames())
      .Default(editors::TcxEditDropDownListStyle::lsEditFixedList);
  p.Int("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(editors::cxEditDefaultDropDownPageRowCount);
  p.Bool("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).Default(false);
  p.Int("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).Default(0);
  p.Bool("GridMode", &P::GridMode, &P::SetGridMode).Default(false);
  p.Bool("ImmediateDropDownWhenActivated", &P::ImmediateDropDownWhenActivated, &P::SetImmediateDropDownWhenActivated)
      .Default(false);
  p.Bool("ImmediateDropDownWhenKeyPressed", &P::ImmediateDropDownWhenKeyPressed,
         &P::SetImmediateDropDownWhenKeyPressed)
      .Default(true);
  p.Bool("IncrementalFiltering", &P::IncrementalFiltering, &P::SetIncrementalFiltering).Default(true);
  // The key names, then the columns (each naming its field), then the
  // display column among them; the names list is the columns' again.
  p.Str("KeyFieldNames", &P::KeyFieldNames, &P::SetKeyFieldNames).Stored(&P::IsListDefinitionStored);
  p.Object("ListColumns", &P::ListColumns, &P::SetListColumns).Stored(&P::IsListDefinitionStored);
  p.Str("ListFieldNames", &P::ListFieldNames, &P::SetListFieldNames).Stored(false);
  p.Int("ListFieldIndex", &P::ListFieldIndex, &P::SetListFieldIndex).Default(0);
  p.Object("ListOptions", &P::ListOptions, &P::SetListOptions);
  p.Object("ListSource", &P::ListSource, &P::SetListSource).Stored(&P::IsListDefinitionStored);
  p.Bool("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
  p.Bool("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
  p.Event("OnSortingChanged", &P::OnSortingChanged, &P::SetOnSortingChanged);
}

// A list that a lookup field defines is not stored, since the field sets it up again and the
// guarded setters would raise on reading it. The cast is there because IsDefinedByLookup is not
// const.
bool TcxLookupComboBoxProperties::IsListDefinitionStored() const {
  return !const_cast<TcxLookupComboBoxProperties*>(this)->IsDefinedByLookup();
}

void TcxLookupComboBox::Published(rtl::PropTable<TcxLookupComboBox>& p) {
  using E = TcxLookupComboBox;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Var("EditValue", &E::EditValue, &E::SetEditValue);
}

// The data controller is let go while the grid still exists, and the options handler is cleared so
// that freeing the grid cannot call back into this object.
TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  DeinitializeDataController();
  FGrid->Options()->OnChanged = {};
  FGrid.reset();
}

editors::TcxCustomEditClass TcxLookupComboBoxProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxLookupComboBox>();
}

// The cache is made or dropped before Changed, which leads to RefreshNonShareable passing the new
// mode to the controller.
void TcxLookupComboBoxProperties::SetGridMode(bool Value) {
  if (Value == FGridMode) return;
  FGridMode = Value;
  if (Value)
    FLookupList = std::make_unique<data::TcxLookupList>();
  else
    FLookupList.reset();
  Changed();
}

// The handler is kept in the grid's controller, so it lasts only as long as the grid.
rtl::TNotifyEvent TcxLookupComboBoxProperties::OnSortingChanged() const {
  return FGrid->DataController()->FOnSortingChanged;
}

void TcxLookupComboBoxProperties::SetOnSortingChanged(rtl::TNotifyEvent Value) {
  FGrid->DataController()->FOnSortingChanged = Value;
}

int TcxLookupComboBoxProperties::GetLookupGridVisualAreaPreferredWidth() {
  // Saturated: many wide columns from a form stream must not overflow.
  int width = 0;
  // The cap is 1073741824, about half of what an int holds, which leaves room to add the next
  // column before the sum is cut again.
  for (int i = 0; i < FGrid->Columns()->Count(); ++i)
    width = std::min(width + FGrid->Columns()->Items(i)->Width(), 1 << 30);
  return width + 2 * FGrid->BorderSize();
}

void TcxLookupComboBoxProperties::LookupGridInitialize() { FGrid->LayoutChanged(); }

// Undoes LookupGridInitEvents, so the grid no longer calls the editor that used it as its
// drop-down.
void TcxLookupComboBoxProperties::LookupGridDeinitialize() {
  FGrid->OnClick = {};
  FGrid->OnCloseUp = {};
  FGrid->OnFocusedRowChanged = {};
}

void TcxLookupComboBoxProperties::LookupGridInitEvents(rtl::TNotifyEvent AOnClick,
                                                       rtl::TNotifyEvent AOnFocusedRowChanged,
                                                       TcxLookupGridCloseUpEvent AOnCloseUp) {
  FGrid->OnClick = AOnClick;
  FGrid->OnFocusedRowChanged = AOnFocusedRowChanged;
  FGrid->OnCloseUp = AOnCloseUp;
}

// A null look and feel or font leaves the grid's own in place; the colour is set in either case.
void TcxLookupComboBoxProperties::LookupGridInitLookAndFeel(lookandfeel::TcxLookAndFeel* ALookAndFeel,
                                                            ui::TColor AColor, ui::TFont* AFont) {
  if (ALookAndFeel) FGrid->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FGrid->SetColor(AColor);
  if (AFont) FGrid->Font()->Assign(AFont);
}

// A missing column is put in front: with only ID present, checking Name gives Name, ID. That
// shifts the other columns, so the controller's item indexes are updated afterwards.
void TcxLookupComboBoxProperties::DBLookupGridCheckColumnByFieldName(const String& AFieldName) {
  if (FGrid->Columns()->ColumnByFieldName(AFieldName)) return;
  TcxLookupDBGridColumn* column = FGrid->Columns()->Add();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
  FGrid->DataController()->UpdateItemIndexes();
}

db::TField* TcxLookupComboBoxProperties::GetDBLookupGridColumnField(int AIndex) {
  if (AIndex < 0 || AIndex >= FGrid->Columns()->Count()) return nullptr;
  return FGrid->Columns()->Items(AIndex)->Field();
}

String TcxLookupComboBoxProperties::GetDBLookupGridColumnFieldName(int AIndex) {
  if (AIndex < 0 || AIndex >= FGrid->Columns()->Count()) return {};
  return FGrid->Columns()->Items(AIndex)->FieldName();
}

// The -1 for a missing name is what SetLookupField and CheckLookupColumn test for.
int TcxLookupComboBoxProperties::GetDBLookupGridColumnIndexByFieldName(const String& AFieldName) {
  TcxLookupDBGridColumn* column = FGrid->Columns()->ColumnByFieldName(AFieldName);
  return column ? column->Index() : -1;
}

void TcxLookupComboBoxProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  auto* source = dynamic_cast<TcxLookupComboBoxProperties*>(AProperties);
  if (source) {
    // Comes first, so that the cache and the controller's mode are settled before the list gets
    // its source.
    SetGridMode(source->GridMode());
    FGrid->Options()->Assign(source->ListOptions());
    // A lookup field on this side keeps its own source, and assigning another would raise.
    if (!IsDefinedByLookup()) {
      SetListSource(source->FGrid->DataSource());
      FGrid->Columns()->Assign(source->ListColumns());
    }
    SetOnSortingChanged(source->OnSortingChanged());
  }
  TcxCustomDBLookupEditProperties::DoAssign(AProperties);
  // Under a lookup field the columns are copied last, after the inherited assignment. The question
  // is asked again because that assignment may have changed the answer.
  if (source && IsDefinedByLookup()) FGrid->Columns()->Assign(source->ListColumns());
}

// ---- lookup data and editors -------------------------------------------------------------

void TcxCustomDBLookupEditLookupData::DoSetCurrentKey(int ARecordIndex) {
  // An index outside the records yields the null key, so the selection is cleared. The key is
  // stored before the change is announced, so a handler reads the new one.
  Variant key;
  GetDBProperties()->GetKeyByRecordIndex(ARecordIndex, key);
  SetCurrentKeyValue(key);
  DoCurrentKeyChanged();
}

// Moves the list to the record of the current key. It does nothing while the dataset is closed,
// and a null key or a failed search leaves the list where it is.
void TcxCustomDBLookupEditLookupData::DoSyncGrid() {
  TcxCustomDBLookupEditProperties* properties = GetDBProperties();
  data::TcxDBDataController* controller = properties->GetDBLookupGridDataController();
  if (!controller || !controller->DataSet() || !controller->DataSet()->Active()) return;
  properties->LockDataChanged();
  rtl::ScopeExit unlock([&] { properties->UnlockDataChanged(); });
  try {
    const Variant key = GetCurrentKey();
    if (!rtl::VarIsNull(key) && data::CanCallDataSetLocate(controller->DataSet(), properties->KeyFieldNames(), key))
      controller->LocateByKey(key);
  } catch (const rtl::Exception&) {
  }
}

std::unique_ptr<editors::TcxCustomTextEditLookupData> TcxCustomDBLookupEdit::CreateLookupData() {
  return std::make_unique<TcxCustomDBLookupEditLookupData>(this);
}

// Item indexes of this editor are record indexes of the list's controller; an invalid one gives
// the null key here, and an unknown key gives -1 in the method below.
Variant TcxCustomDBLookupEdit::ItemIndexToLookupKey(int AItemIndex) {
  Variant key;
  ActiveProperties()->GetKeyByRecordIndex(AItemIndex, key);
  return key;
}

int TcxCustomDBLookupEdit::LookupKeyToItemIndex(const Variant& AKey) {
  return ActiveProperties()->GetRecordIndexByKey(AKey);
}

// Clearing a key made of several fields must leave an array of Nulls, not a single one. When the
// editor holds text, or the key is one field, the inherited value fits.
Variant TcxCustomDBLookupEdit::GetClearValue() {
  TcxCustomDBLookupEditProperties* properties = ActiveProperties();
  if (properties->GetEditValueSource(Focused()) != data::evsText &&
      properties->KeyFieldNames().find(u';') != String::npos)
    return properties->GetNullKey();
  return TcxCustomLookupEdit::GetClearValue();
}

void TcxCustomDBLookupEdit::PopupWindowClosed(rtl::TObject* Sender) {
  TcxCustomDBLookupEditProperties* properties = ActiveProperties();
  if (properties->IsGridMode())
    if (TcxCustomLookupEditLookupData* lookup = ILookupDataObject()) {
      // Browsing or searching the open list may have moved the dataset. If the current key is
      // still the edit value, only the list has to go back; otherwise the key itself is set again
      // from the edit value.
      if (cxLookupKeysEqual(lookup->GetCurrentKey(), GetEditValue()))
        lookup->SyncGrid();
      else
        lookup->SetCurrentKey(GetEditValue());
    }
  TcxCustomLookupEdit::PopupWindowClosed(Sender);
}

// ---- filter helper -----------------------------------------------------------------------

const TcxFilterLookupComboBoxHelper* TcxFilterLookupComboBoxHelper::Instance() {
  // One shared instance, so registering and unregistering pass the same pointer.
  static const TcxFilterLookupComboBoxHelper instance;
  return &instance;
}

editors::TcxCustomEditClass TcxFilterLookupComboBoxHelper::GetFilterEditClass() const {
  return editors::cxEditClassOf<TcxLookupComboBox>();
}

editors::TcxFilterControlOperators TcxFilterLookupComboBoxHelper::GetSupportedFilterOperators(
    editors::TcxCustomEditProperties*, data::TcxValueTypeClass, bool) const {
  using O = editors::TcxFilterControlOperator;
  // The filter value is a key, so only equality and blank tests are offered; ordering or matching
  // keys would not follow the texts shown.
  return editors::TcxFilterControlOperators{O::fcoEqual, O::fcoNotEqual, O::fcoBlanks, O::fcoNonBlanks};
}

void TcxFilterLookupComboBoxHelper::GetFilterValue(editors::TcxCustomEdit* AEdit,
                                                   editors::TcxCustomEditProperties*, Variant& AValue,
                                                   String& ADisplayText) const {
  // The value stays the key, while the display text is looked up from it. An edit without lookup
  // data shows the value itself as text.
  AValue = AEdit->EditValue();
  auto* lookupEdit = dynamic_cast<TcxCustomLookupEdit*>(AEdit);
  ADisplayText = lookupEdit && lookupEdit->ILookupDataObject()
                     ? lookupEdit->ILookupDataObject()->GetDisplayText(AValue)
                     : rtl::VarToStr(AValue);
}

// A lookup field can be reached only through the provider, so a list it defines would have nothing
// to show without one.
bool TcxFilterLookupComboBoxHelper::IsIDefaultValuesProviderNeeded(
    editors::TcxCustomEditProperties* AEditProperties) const {
  auto* properties = dynamic_cast<TcxCustomLookupEditProperties*>(AEditProperties);
  return properties && properties->IsDefinedByLookup();
}

void TcxFilterLookupComboBoxHelper::InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                                                         editors::TcxCustomEditProperties* AEditProperties,
                                                         bool AHasButtons) const {
  // The inherited part runs first, so the settings below have the last word. The fixed list style
  // stands in the filter even where the column's own editor uses another style.
  editors::TcxFilterComboBoxHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomLookupEditProperties*>(AProperties);
  if (!properties) return;
  properties->SetDropDownAutoSize(true);
  properties->SetDropDownListStyle(TcxEditDropDownListStyle::lsFixedList);
  properties->SetDropDownSizeable(true);
  properties->SetIncrementalFiltering(true);
}

// ---- registration ------------------------------------------------------------------------

void cxLookupComboBoxUnitStart() {
  // The classes are made known by name first, so that stored items, properties and columns can be
  // created when read.
  rtl::RegisterClasses({&TcxEditRepositoryLookupComboBoxItem::classInfo(), &TcxLookupComboBoxProperties::classInfo(),
                        &TcxLookupComboBox::classInfo(), &TcxLookupDBGridColumn::classInfo(),
                        &TcxLookupGridColumn::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TcxLookupComboBoxProperties::classInfo(),
      core::cxGetResourceString(&editors::scxSEditRepositoryLookupComboBoxItem));
  editors::RegisterEditContainerClass(&TcxLookupComboBoxProperties::classInfo(),
                                      editors::cxEditClassOf<TcxLookupComboBox>());
  editors::FilterEditsController()->Register(&TcxLookupComboBoxProperties::classInfo(),
                                             TcxFilterLookupComboBoxHelper::Instance());
}

void cxLookupComboBoxUnitStop() {
  // Takes the registrations out in the reverse order of the start.
  editors::FilterEditsController()->Unregister(&TcxLookupComboBoxProperties::classInfo(),
                                               TcxFilterLookupComboBoxHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxLookupComboBoxProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxLookupComboBoxProperties::classInfo());
}

}  // namespace editors_ext
