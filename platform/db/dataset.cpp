/*
 * Keeps a cursor, an edit buffer, filtering, calculated values and change notices over records
 * that the Store methods supply. A record is known by its row id: view_ lists the ids in display
 * order, cur_ indexes the current one, id 0 holds the place of a record being inserted and
 * kEditing stands for the edit buffer. Opening runs InternalOpen, settles and binds the fields,
 * then fills view_; a field read then goes through rowFieldValue. Edits collect in editValues_
 * until Post hands them to the store, and the navigation methods first call CheckBrowseMode, which
 * ends a pending edit. Changes are announced through DataEvent.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/db/filter.h"
#include "platform/db/params.h"
#include "platform/db/value_conversion.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"

namespace db {

using rtl::Null;
using rtl::ScopedValue;

namespace {


// A bookmark is the raw bytes of the row id, not a position, so it still finds its record after
// view_ has been sorted or filtered anew.
TBookmark encodeBookmark(TDataSet::TRowId id) {
  TBookmark b(sizeof(id));
  std::memcpy(b.data(), &id, sizeof(id));
  return b;
}

// Runs `op`, asking `onError` what to do when it fails: try it again
// (daRetry), stop quietly (daAbort) or let the error through (daFail).
template <class Op>
void runWithErrorAction(TDataSet* dataSet, const TDataSetErrorEvent& onError, Op op) {
  for (;;) {
    try {
      op();
      return;
    } catch (EDatabaseError& e) {
      // Without a handler, or with one that leaves `action` alone, the error goes through. daRetry
      // matches neither test below, so the loop runs `op` again, with no limit on the tries; `op`
      // must therefore leave things fit for a second run when it fails.
      TDataAction action = daFail;
      if (onError) onError(dataSet, e, action);
      if (action == daFail) throw;
      // This leaves by an exception, so the caller's remaining steps, such as backToBrowse in
      // Post, do not run.
      if (action == daAbort) rtl::Abort();
    }
  }
}

// A bookmark of the wrong size, an empty one included, decodes to 0. positionOf answers 0 with -1,
// so such a bookmark counts as a record not found.
TDataSet::TRowId decodeBookmark(const TBookmark& b) {
  if (b.size() != sizeof(TDataSet::TRowId)) return 0;
  TDataSet::TRowId id;
  std::memcpy(&id, b.data(), sizeof(id));
  return id;
}

}  // namespace

// --- construction ----------------------------------------------------------------------
namespace {
// Data generations are drawn from one count, so that a dataset made where
// another was freed cannot pass for it.
std::uint64_t nextDataGeneration() {
  // Relaxed order is enough: the numbers need to differ from one another, but they guard no other
  // memory. Counting starts at 1.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

TDataSet::TDataSet(rtl::TComponent* owner)
    : rtl::TComponent(owner),
      fieldDefs_(std::make_unique<TFieldDefs>(this)),
      fields_(std::make_unique<TFields>(this)),
      aggFields_(std::make_unique<TFields>(this)),
      dataGeneration_(nextDataGeneration()) {}

TDataSet::~TDataSet() {
  // Set before anything is taken apart: removeDataSource and removeField look at this flag and
  // skip the window update and the field list event, which would otherwise run on a half-destroyed
  // dataset.
  destroying_ = true;
  // A descendant's part is gone by now, so no InternalClose: what it holds
  // goes with its own destructor.
  state_ = dsInactive;
  // Data sources and fields must forget this dataset before its members go.
  while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
  // A copy, since Clear empties the list before the loop walks it.
  std::vector<TField*> fields = fields_->List();
  fields_->Clear();
  for (TField* f : fields) {
    f->dataSet_ = nullptr;
    // Fields with another owner stay alive and are merely detached; that owner frees them.
    if (f->Owner() == this) f->Free();
  }
  // Fields set aside at the last close are not in fields_, so the loop above has not reached them.
  freeKeptFields();
}

// --- open and close ----------------------------------------------------------------------
void TDataSet::SetActive(bool value) {
  // Assigning the present value does nothing and fires no events.
  if (value == Active()) return;
  if (value) {
    DoBeforeOpen();
    // The dataset is not active yet, but fieldValue and storedFieldValue accept dsOpening, so
    // field values can be read while the cursor is being set up.
    state_ = dsOpening;
    try {
      openCursor();
    } catch (...) {
      // A failed open is rolled back through closeCursor. An error from that cleanup is swallowed,
      // so the caller gets the one that made the open fail.
      state_ = dsInactive;
      try {
        closeCursor();
      } catch (...) {
      }
      throw;
    }
    state_ = dsInactive;
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    DoBeforeClose();
    // The links hear of the closing before closeCursor runs, while the fields and view_ are still
    // in place.
    SetState(dsInactive);
    closeCursor();
    DoAfterClose();
  }
}

// The order matters: the field definitions and the store have to be ready before fields are made
// and bound, and fields have to be bound before RebuildView, because a filter reads its values
// through fieldNo_ and calcIndex_.
void TDataSet::openCursor() {
  InternalOpen();
  // With no fields set up beforehand, default ones are used: the set kept from the last close if
  // it still fits the definitions, otherwise new ones. defaultFields_ tells closeCursor to take
  // them out again.
  if (fields_->Count() == 0) {
    if (!takeBackKeptFields()) CreateFields();
    defaultFields_ = true;
  } else {
    freeKeptFields();
    defaultFields_ = false;
  }
  BindFields(true);
  // The pointers may belong to fields of an earlier opening; rowAccepted looks the names up again
  // when it finds this list of the wrong length.
  filterFields_.clear();
  calcCache_.clear();
  RebuildView();
  cur_ = 0;
  firstRecord_ = 0;
  bof_ = true;
  eof_ = viewEmpty();
}

// Also runs after a failed open, so it has to cope with a cursor that was only partly set up.
void TDataSet::closeCursor() {
  InternalClose();
  BindFields(false);
  if (defaultFields_) keepDefaultFields();
  defaultFields_ = false;
  view_.clear();
  positions_.clear();
  positionsValid_ = false;
  calcCache_.clear();
  clearEditBuffer();
  filterFields_.clear();
  cur_ = 0;
  firstRecord_ = 0;
  bof_ = eof_ = true;
}

void TDataSet::CreateFields() {
  // Field i comes from definition i; keepDefaultFields and takeBackKeptFields compare the two by
  // index and rely on this order.
  for (int i = 0; i < fieldDefs_->Count(); ++i) fieldDefs_->Items(i)->CreateField(this, this);
}

void TDataSet::DestroyFields() {
  // A copy is walked, since freeing a field may take it out of fields_.
  std::vector<TField*> fields = fields_->List();
  for (TField* f : fields)
    if (f->Owner() == this) f->Free();
}

// Sets the default fields aside at close, so that the next open with the same definitions gets the
// same TField objects back instead of new ones.
void TDataSet::keepDefaultFields() {
  freeKeptFields();
  const std::vector<TField*>& fields = fields_->List();
  // Only a set made by CreateFields, untouched since: one field per
  // definition, in its order and of its kind.
  bool keep = static_cast<int>(fields.size()) == fieldDefs_->Count();
  for (size_t i = 0; keep && i < fields.size(); ++i) {
    TField* f = fields[i];
    TFieldDef* def = fieldDefs_->Items(static_cast<int>(i));
    keep = f->Owner() == this && f->FieldKind() == fkData && f->FieldName() == def->Name() &&
           f->DataType() == def->DataType() && f->ClassType() == def->FieldClass().get();
  }
  // One field that differs is enough to destroy the dataset's own fields as a whole; a partial set
  // is not kept.
  if (!keep) {
    DestroyFields();
    return;
  }
  // Type, size and precision are copied now, because the definitions may be changed before the
  // next open and the comparison there needs the old ones.
  std::vector<KeptField> kept;
  kept.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    TFieldDef* def = fieldDefs_->Items(static_cast<int>(i));
    kept.push_back({fields[i], def->DataType(), def->Size(), def->Precision()});
  }
  // Out of Fields as DestroyFields would take them: a closed dataset shows
  // no default fields.
  fields_->Clear();
  for (const KeptField& k : kept) k.Field->dataSet_ = nullptr;
  keptFields_ = std::move(kept);
}

bool TDataSet::takeBackKeptFields() {
  if (keptFields_.empty()) return false;
  bool same = static_cast<int>(keptFields_.size()) == fieldDefs_->Count();
  for (size_t i = 0; same && i < keptFields_.size(); ++i) {
    const KeptField& k = keptFields_[i];
    TFieldDef* def = fieldDefs_->Items(static_cast<int>(i));
    same = k.Field->FieldName() == def->Name() && k.Type == def->DataType() &&
           k.Size == def->Size() && k.Precision == def->Precision();
  }
  // The set is taken back whole or not at all: if three fields were kept and the second definition
  // now has size 40 instead of 20, the three are freed and openCursor makes new ones.
  if (!same) {
    freeKeptFields();
    return false;
  }
  std::vector<KeptField> kept = std::move(keptFields_);
  keptFields_.clear();
  // Their names are the definitions' own, unique: no checks to make again.
  fields_->Reserve(kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    TField* f = kept[i].Field;
    TFieldDef* def = fieldDefs_->Items(static_cast<int>(i));
    // As a new field from this definition would be.
    f->SetRequired(def->Required());
    f->SetReadOnly(def->ReadOnly());
    fields_->Add(f);
    f->dataSet_ = this;
  }
  return true;
}

void TDataSet::freeKeptFields() {
  // The list is moved out first, because freeing a field can reach Notification, which erases from
  // keptFields_; doing that during a loop over the same vector would break the loop. The clear
  // gives the moved-from vector a known state.
  std::vector<KeptField> kept = std::move(keptFields_);
  keptFields_.clear();
  for (KeptField& k : kept) k.Field->Free();
}

// Gives data fields the number of their definition and numbers the other kinds, aggregates apart,
// from 0 as indexes into the calculated values. For the fields ID (data), Total (calculated), Name
// (data) and City (lookup), Total gets calcIndex_ 0, City 1, and calcCount_ ends at 2.
void TDataSet::BindFields(bool binding) {
  calcCount_ = 0;
  hasCalcFields_ = false;
  for (TField* f : fields_->List()) {
    // These two values mean unbound, and rowFieldValue answers them with Null. With `binding`
    // false the loop stops here, which is how closing cuts the fields off from the store.
    f->fieldNo_ = 0;
    f->calcIndex_ = -1;
    if (!binding) continue;
    if (f->FieldKind() == fkData) {
      TFieldDef* def = fieldDefs_->FindDef(f->FieldName());
      // Raised while opening, this makes SetActive undo the open.
      if (!def) DatabaseErrorFmt(u"Field '%s' not found", {f->FieldName()}, this);
      f->fieldNo_ = def->FieldNo();
    } else if (f->FieldKind() != fkAggregate) {
      f->calcIndex_ = calcCount_++;
      hasCalcFields_ = true;
    }
  }
}

void TDataSet::SetState(TDataSetState value) {
  if (state_ == value) return;
  state_ = value;
  // Cleared on a real change of state, so an edit starts out as unmodified; setting the same state
  // again keeps the flag and sends no event.
  modified_ = false;
  DataEvent(deUpdateState, 0);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(u"Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(u"Cannot perform this operation on an open dataset", this);
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError(u"Cannot modify a read-only dataset", this);
}

// --- fields ---------------------------------------------------------------------------------
int TDataSet::FieldCount() const { return fields_->Count(); }

TField* TDataSet::FindField(StringView name) const { return fields_->FindField(name); }

TField* TDataSet::FieldByName(StringView name) const { return fields_->FieldByName(name); }

// Appends in the order of the names and does not clear `list`. FieldValues, findRow and Lookup
// pair fields with values by that order.
void TDataSet::GetFieldList(std::vector<TField*>& list, StringView fieldNames) const {
  for (const String& name : SplitFieldNames(fieldNames)) list.push_back(FieldByName(name));
}

void TDataSet::GetFieldNames(rtl::TStrings* list) const {
  const rtl::UpdateScope<rtl::TStrings> update(*list);
  list->Clear();
  // A closed dataset without fields can still tell its names from the definitions.
  if (Active() || fields_->Count() > 0) {
    for (TField* f : fields_->List()) list->Add(f->FieldName());
  } else {
    for (int i = 0; i < fieldDefs_->Count(); ++i) list->Add(fieldDefs_->Items(i)->Name());
  }
}

Variant TDataSet::FieldValues(StringView fieldNames) const {
  std::vector<TField*> fields;
  GetFieldList(fields, fieldNames);
  // One name gives the bare value, several give an array in the order of the names; callers have
  // to be ready for both shapes.
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->Value());
  return rtl::VarArrayOf(values);
}

void TDataSet::SetFieldValues(StringView fieldNames, const Variant& value) {
  std::vector<TField*> fields;
  GetFieldList(fields, fieldNames);
  // A single field takes a plain value as it is. Given an array, it takes the first element
  // through the loop below, which counts from the array's own low bound: with bounds 1 to 3, field
  // 0 gets element 1.
  if (fields.size() == 1 && !rtl::VarIsArray(value)) {
    fields[0]->SetValue(value);
    return;
  }
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i]->SetValue(rtl::VarArrayGet(value, rtl::VarArrayLowBound(value, 1) + static_cast<int>(i)));
}

void TDataSet::ClearFields() {
  if (!IsEditState(state_)) DatabaseError(u"Dataset not in edit or insert mode", this);
  DataEvent(deCheckBrowseMode, 0);
  // The buffers are written directly, so ReadOnly is not checked and no onValidate_ or onChange_
  // runs for the cleared values. That is also why modified_ is set by hand below.
  for (Variant& v : editValues_) v = Null();
  for (Variant& v : editCalc_) v = Null();
  recalcEditRecord();
  modified_ = true;
  DataEvent(deRecordChange, 0);
}

const rtl::TFormatSettings& TDataSet::FormatSettings() const {
  return formatSettings_ ? *formatSettings_ : rtl::FormatSettings();
}

void TDataSet::addField(TField* field) {
  fields_->Add(field);
  field->dataSet_ = this;
  fieldListChanged();
}

void TDataSet::removeField(TField* field) {
  fields_->Remove(field);
  field->dataSet_ = nullptr;
  if (!destroying_) fieldListChanged();
}

void TDataSet::fieldListChanged() {
  if (!destroying_ && Active()) DataEvent(deFieldListChange, 0);
}

// --- reading and writing values -------------------------------------------------------------
Variant TDataSet::rowFieldValue(TRowId row, const TField* field) const {
  // Row 0 means there is no record to read.
  if (row == 0) return Null();
  if (field->FieldKind() == fkData) {
    // fieldNo_ counts from 1 and the store from 0. An unbound field has fieldNo_ 0, giving -1 here
    // and Null as its value.
    int i = field->fieldNo_ - 1;
    if (i < 0) return Null();
    if (row == kEditing) return static_cast<size_t>(i) < editValues_.size() ? editValues_[i] : Null();
    return StoreValue(row, i);
  }
  int c = field->calcIndex_;
  if (c < 0) return Null();
  // While calculateFields works on this row, the values come from the vector being filled, so a
  // handler can read what has been calculated so far. Without this test a stored row, not cached
  // yet, would start its own calculation over and over.
  if (tempCalc_ && tempRow_ == row) return (*tempCalc_)[static_cast<size_t>(c)];
  if (row == kEditing) return static_cast<size_t>(c) < editCalc_.size() ? editCalc_[c] : Null();
  return calcValuesOf(row)[static_cast<size_t>(c)];
}

Variant TDataSet::fieldValue(const TField* field) const {
  if (field->FieldKind() == fkAggregate) return Null();
  if (!Active() && state_ != dsOpening) return Null();
  return rowFieldValue(currentRow(), field);
}

// Gives a pointer to the store's value where there is one to point to. nullptr does not mean a
// null value: it says that the value has to be read another way, as for calculated fields and the
// edit buffer.
const Variant* TDataSet::storedFieldValue(const TField* field) const {
  if (field->FieldKind() != fkData || field->fieldNo_ <= 0) return nullptr;
  if (!Active() && state_ != dsOpening) return nullptr;
  const TRowId row = currentRow();
  if (row == 0 || row == kEditing) return nullptr;
  return StoredValue(row, field->fieldNo_ - 1);
}

Variant TDataSet::oldFieldValue(const TField* field) const {
  // Calculated values have no older version, so their present value is given.
  if (field->FieldKind() != fkData || field->fieldNo_ <= 0) return fieldValue(field);
  TRowId row = currentRow();
  if (row == kEditing) {
    // A new record had no values before. An edited one is still unchanged in the store until
    // postRecord, so the old value is read from there by editRow_.
    if (state_ == dsInsert || editRow_ == 0) return Null();
    row = editRow_;
  }
  if (row == 0) return Null();
  return StoreValue(row, field->fieldNo_ - 1);
}

// Checks whether the field may be written now and says where: the index into editValues_ for a
// data field, so fieldNo_ 3 gives 2, or -1 for a value that lives among the calculated ones.
// Refusals are raised as errors, so storeFieldValue can rely on the slot.
[[gnu::always_inline]] inline int TDataSet::fieldSlot(TField* field) {
  if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) {
    if (field->calcIndex_ < 0)
      DatabaseErrorFmt(u"Field '%s' cannot be modified", {field->DisplayName()}, this);
    // During calculation the calculated fields are writable although the dataset is not being
    // edited; OnCalcFields handlers depend on it.
    if (state_ == dsCalcFields && tempCalc_) return -1;
    if (!IsEditState(state_) || currentRow() != kEditing)
      DatabaseError(u"Dataset not in edit or insert mode", this);
    return -1;
  }
  if (field->FieldKind() == fkInternalCalc) {
    DatabaseErrorFmt(u"Field '%s' cannot be modified", {field->DisplayName()}, this);
  }
  if (!IsEditState(state_) || currentRow() != kEditing)
    DatabaseError(u"Dataset not in edit or insert mode", this);
  if (field->ReadOnly())
    DatabaseErrorFmt(u"Field '%s' cannot be modified", {field->DisplayName()}, this);
  // An unbound field has fieldNo_ 0; the -1 becomes the largest size_t and fails the range check
  // below, as does an index past the buffer.
  size_t i = static_cast<size_t>(field->fieldNo_ - 1);
  if (i >= editValues_.size()) DatabaseErrorFmt(u"Field '%s' not found", {field->FieldName()}, this);
  return static_cast<int>(i);
}

[[gnu::always_inline]] inline void TDataSet::storeFieldValue(TField* field, int slot, Variant&& stored) {
  if (slot < 0) {
    size_t c = static_cast<size_t>(field->calcIndex_);
    // No event is sent here: the row being calculated may be another than the current one, and its
    // values go to whoever asked for the calculation.
    if (state_ == dsCalcFields && tempCalc_) {
      (*tempCalc_)[c] = std::move(stored);
      return;
    }
    editCalc_[c] = std::move(stored);
    DataEvent(deFieldChange, reinterpret_cast<NativeInt>(field));
    return;
  }
  Variant& target = editValues_[static_cast<size_t>(slot)];
  // The new value is put in the buffer before the handler runs, so the handler reads it from the
  // field; if it raises, the old value is moved back. validating_ keeps a handler that assigns to
  // its own field from being called again: that inner write takes the plain branch.
  if (field->onValidate_ && !field->validating_) {
    Variant old = std::move(target);
    target = std::move(stored);
    // A handler that refuses the value leaves the old one in place.
    rtl::ScopeExit restoreOnFailure([&] { editValues_[static_cast<size_t>(slot)] = std::move(old); });
    {
      ScopedValue<bool> guard(field->validating_, true);
      field->onValidate_(field);
    }
    restoreOnFailure.Release();
  } else {
    target = std::move(stored);
  }
  // Sent after the value is in place, since DataEvent recalculates and calls onChange_, and both
  // read the buffer.
  DataEvent(deFieldChange, reinterpret_cast<NativeInt>(field));
}

void TDataSet::setFieldValue(TField* field, const Variant& value) {
  // The check comes before the conversion, so a write that is not allowed is reported as such,
  // whatever the value.
  int slot = fieldSlot(field);
  storeFieldValue(field, slot, field->ToStorage(value));
}

// For values already in the form ToStorage gives: they are moved in without conversion, so the
// caller answers for their type.
void TDataSet::setStoredFieldValue(TField* field, Variant&& stored) {
  int slot = fieldSlot(field);
  storeFieldValue(field, slot, std::move(stored));
}

// Works a row's values out at the first request and keeps them. The reference points into
// calcCache_, so it must not be held across anything that clears the cache.
const std::vector<Variant>& TDataSet::calcValuesOf(TRowId row) const {
  // An empty cache is the sign to note afresh which lookup datasets are in use and their
  // generation, so clearing calcCache_ alone is enough elsewhere.
  if (calcCache_.empty()) {
    calcSources_.clear();
    for (TField* f : fields_->List())
      if (f->FieldKind() == fkLookup && f->calcIndex_ >= 0 && f->LookupDataSet())
        calcSources_.emplace_back(f->LookupDataSet(), f->LookupDataSet()->dataGeneration_);
  } else {
    for (const auto& [source, generation] : calcSources_) {
      // A lookup dataset noted at generation 17 that has since announced a change has a higher
      // number, and the whole cache is dropped, as it is not known which rows used the changed
      // record. The repeated call finds the cache empty and takes the other branch.
      if (source->dataGeneration_ == generation) continue;
      forgetCalcValues();
      return calcValuesOf(row);
    }
  }
  auto it = calcCache_.find(row);
  if (it != calcCache_.end()) return it->second;
  // Calculated aside and stored when complete, so a handler that raises leaves no half-filled
  // entry.
  std::vector<Variant> calc(static_cast<size_t>(calcCount_), Null());
  calculateFields(row, calc);
  return calcCache_.emplace(row, std::move(calc)).first->second;
}

void TDataSet::forgetCalcValues() const {
  calcCache_.clear();
  calcSources_.clear();
}

// Borrows the dataset's state for one row: dsCalcFields and tempRow_ steer field reads to `row`,
// tempCalc_ steers writes to `calc`. The scoped values put the former state back even when a
// handler raises. Lookups are filled before OnCalcFields, so the handler can use them.
void TDataSet::calculateFields(TRowId row, std::vector<Variant>& calc) const {
  auto* self = const_cast<TDataSet*>(this);
  ScopedValue<TDataSetState> st(self->state_, dsCalcFields);
  ScopedValue<TRowId> r(self->tempRow_, row);
  ScopedValue<std::vector<Variant>*> c(self->tempCalc_, &calc);
  for (TField* f : fields_->List()) {
    if (f->FieldKind() != fkLookup || f->calcIndex_ < 0) continue;
    TDataSet* lookup = f->LookupDataSet();
    Variant result = Null();
    // A closed lookup dataset gives Null here; findRow would raise an error for it.
    if (lookup && lookup->Active() && !f->KeyFields().empty()) {
      Variant keys = FieldValues(f->KeyFields());
      bool anyNull = rtl::VarIsArray(keys) ? false : isNullValue(keys);
      // A single null key is not searched for, since matchRow would pair it with a record whose
      // key is null too.
      if (!anyNull) result = lookup->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
    }
    calc[static_cast<size_t>(f->calcIndex_)] = isNullValue(result) ? Null() : f->ToStorage(result);
  }
  self->DoOnCalcFields();
}

void TDataSet::recalcCalcFields() {
  // Starting from Null means that a field the handler leaves alone does not keep its value from
  // the previous calculation.
  editCalc_.assign(static_cast<size_t>(calcCount_), Null());
  calculateFields(kEditing, editCalc_);
}

// --- view and cursor ---------------------------------------------------------------------------
bool TDataSet::rowAccepted(TRowId row) {
  // The range applies whether or not the filter is on. After it, the expression and the event must
  // both accept the row, and the event is not asked about rows the expression has turned down.
  if (!RowInRange(row)) return false;
  if (!filtered_) return true;
  if (filterExpr_) {
    // The names are resolved once and reused for the following rows; the list is emptied on
    // opening and closing.
    if (filterFields_.size() != filterExpr_->FieldNames().size()) {
      filterFields_.clear();
      for (const String& name : filterExpr_->FieldNames()) filterFields_.push_back(FieldByName(name));
    }
    bool ok = filterExpr_->Evaluate(
        [&](int i) { return rowFieldValue(row, filterFields_[static_cast<size_t>(i)]); },
        FormatSettings());
    if (!ok) return false;
  }
  if (onFilterRecord_) {
    ScopedValue<TDataSetState> st(state_, dsFilter);
    // Makes the handler's field reads give the record under test instead of the one at the cursor.
    ScopedValue<TRowId> r(tempRow_, row);
    bool accept = true;
    onFilterRecord_(this, accept);
    if (!accept) return false;
  }
  return true;
}

// Fills view_ anew from the rows the store holds. cur_ is left alone, so callers have to set or
// clamp it afterwards, and the placeholder of a record being inserted is lost, so this is not for
// use during an insert.
void TDataSet::RebuildView() {
  // An order or a range needs every record.
  if (!StoreComplete() && RowsOrdered())
    while (StoreFetch(1 << 20)) {
    }
  // Built aside and put in place at the end: if a filter raises an error, the old view_ is still
  // whole.
  std::vector<TRowId> rows;
  int n = StoreCount();
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    TRowId id = StoreRowId(i);
    if (rowAccepted(id)) rows.push_back(id);
  }
  OrderRows(rows);
  view_ = std::move(rows);
  positionsValid_ = false;
}

int TDataSet::positionOf(TRowId row) const {
  // The placeholder of a new record cannot be searched for by id.
  if (row == 0) return -1;
  if (!positionsValid_) {
    // Mostly a record of the window on screen: found there, the positions
    // of a long view are not worked out at all.
    const int n = static_cast<int>(view_.size());
    // With cur_ 50, firstRecord_ 45, bufferCount_ 10 and a long view, the indexes 44 to 56 are
    // tried before the full map is built.
    const int from = std::max(0, std::min(cur_, firstRecord_) - 1);
    const int to = std::min(n, std::max(cur_, firstRecord_ + bufferCount_) + 2);
    for (int i = from; i < to; ++i)
      if (view_[static_cast<size_t>(i)] == row) return i;
    positions_.clear();
    positions_.reserve(view_.size());
    for (size_t i = 0; i < view_.size(); ++i)
      if (view_[i] != 0) positions_[view_[i]] = static_cast<int>(i);
    positionsValid_ = true;
  }
  auto it = positions_.find(row);
  return it == positions_.end() ? -1 : it->second;
}

void TDataSet::viewChanged() { positionsValid_ = false; }

void TDataSet::fetchTo(Int64 count) const {
  if (static_cast<Int64>(view_.size()) >= count || StoreComplete()) return;
  auto* self = const_cast<TDataSet*>(this);
  // A round may bring fewer rows than asked for because the filter rejects some: wanting 100 with
  // 40 shown asks for 60; if 20 of them pass, the next round asks for 40.
  while (static_cast<Int64>(view_.size()) < count && !StoreComplete()) {
    const int before = StoreCount();
    const Int64 missing = count - static_cast<Int64>(view_.size());
    // A far jump (Last, a record number far ahead, an append) with every
    // record shown as the store holds it: the records between are not read
    // until they are looked at.
    bool more;
    if (missing > kReadAheadLimit && !filtered_ && !RowsOrdered() && self->StoreReserveRest())
      more = false;
    else
      more = self->StoreFetch(static_cast<int>(std::min<Int64>(missing, 1 << 20)));
    const int after = StoreCount();
    // Many rows at once: the positions are worked out again when asked for.
    if (after - before > 4096) positionsValid_ = false;
    // Appending in store order is right here, because an ordered view has read the whole store in
    // RebuildView and leaves nothing to fetch.
    for (int i = before; i < after; ++i) {
      const TRowId id = StoreRowId(i);
      if (!self->rowAccepted(id)) continue;
      if (positionsValid_) positions_[id] = static_cast<int>(view_.size());
      self->view_.push_back(id);
    }
    // A store that brings nothing new without calling itself complete would otherwise keep this
    // loop going for ever.
    if (!more || after == before) break;
  }
}

// An empty view gives n - 1 = -1, which the second test turns into 0, so cur_ is not negative;
// callers still have to check for an empty view before indexing.
void TDataSet::clampCursor() {
  int n = static_cast<int>(view_.size());
  if (cur_ >= n) cur_ = n - 1;
  if (cur_ < 0) cur_ = 0;
}

// Moves `first` as little as needed for the `count` rows from it to include cur_, and returns the
// shift. With 100 rows, count 10, first 0 and cur_ 15, first becomes 6 and the result is 6.
int TDataSet::windowShift(int& first, int count) const {
  // Reads beyond the window first; otherwise n would be just the rows read so far, and the test
  // against n - count would pull the window back although more records follow.
  fetchTo(static_cast<Int64>(std::max(cur_, first)) + count + 1);
  int n = static_cast<int>(view_.size());
  int old = first;
  // Places the current row in the middle: cur_ 50 and count 9 give first 46. The tests below still
  // correct this near either end.
  if (centerPending_) first = cur_ - (count - 1) / 2;
  // Keeps the last window full: of 100 rows with count 10, the highest start is 90. With fewer
  // rows than count this goes negative and is set to 0.
  if (first > n - count) first = n - count;
  if (first < 0) first = 0;
  if (cur_ < first) first = cur_;
  if (cur_ >= first + count) first = cur_ - count + 1;
  if (first < 0) first = 0;
  return first - old;
}

// The dataset's window is as large as the largest one among the active links, and at least one
// row.
void TDataSet::updateBufferCount() {
  int count = 1;
  for (TDataSource* src : dataSources_)
    for (TDataLink* link : src->links_)
      if (link->active_) count = std::max(count, link->bufferCount_);
  bufferCount_ = count;
  windowShift(firstRecord_, bufferCount_);
}

int TDataSet::ActiveRecord() const { return Active() ? cur_ - firstRecord_ : 0; }

int TDataSet::RecNo() const {
  if (!Active() || view_.empty()) return 0;
  if (state_ == dsInsert && currentRow() == kEditing) return cur_ + 1;
  return cur_ + 1;
}

void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  fetchTo(value);
  int n = static_cast<int>(view_.size());
  if (n == 0) return;
  // Out-of-range numbers go to the nearest end: with 20 records, 0 becomes 1 and 500 becomes 20.
  // If that is the current record, no scroll events fire.
  value = std::clamp(value, 1, n);
  if (value == cur_ + 1) return;
  DoBeforeScroll();
  cur_ = value - 1;
  bof_ = eof_ = false;
  // Stays set until the links have been told, so a windowShift called during the event centres the
  // record as well.
  centerPending_ = true;
  windowShift(firstRecord_, bufferCount_);
  DataEvent(deDataSetChange, 0);
  centerPending_ = false;
  DoAfterScroll();
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  // Records the filter would reject are only known once read.
  if (filtered_) fetchAll();
  Int64 n = static_cast<Int64>(view_.size());
  // Without a filter the unread records can be counted unread: 50 in the view and 950 still in the
  // store give 1000.
  if (!StoreComplete()) n += StoreUnreadCount();
  if (state_ == dsInsert && n > 0) --n;  // the new record's place is not a record yet
  return static_cast<int>(std::min<Int64>(n, INT32_MAX));
}

// A record being inserted counts as one, even if its placeholder is the sole entry in view_.
bool TDataSet::IsEmpty() const { return !Active() || (state_ != dsInsert && viewEmpty()); }

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  cur_ = 0;
  bof_ = true;
  eof_ = viewEmpty();
  windowShift(firstRecord_, bufferCount_);
  // Calculated values are dropped here and in Last, so they are worked out again when next read.
  calcCache_.clear();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  fetchAll();
  int n = static_cast<int>(view_.size());
  cur_ = n > 0 ? n - 1 : 0;
  eof_ = true;
  bof_ = n == 0;
  windowShift(firstRecord_, bufferCount_);
  calcCache_.clear();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Returns how far the cursor really moved. eof_ is set by an attempt to pass the last record, not
// by reaching it: with 10 records and cur_ 7, MoveBy(2) lands on the last with eof_ false, while
// MoveBy(5) also moves 2 but sets eof_. bof_ mirrors this at the start. The scroll events fire
// even when nothing moved.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int result = 0;
  DoBeforeScroll();
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    if (distance > 0) fetchTo(static_cast<Int64>(cur_) + distance + 1);
    int n = static_cast<int>(view_.size());
    if (n == 0) {
      bof_ = eof_ = true;
    } else if (distance > 0) {
      int avail = n - 1 - cur_;
      if (distance > avail) {
        result = avail;
        eof_ = true;
      } else {
        result = distance;
      }
    } else {
      int avail = cur_;
      if (-distance > avail) {
        result = -avail;
        bof_ = true;
      } else {
        result = distance;
      }
    }
    if (result != 0) {
      cur_ += result;
      windowShift(firstRecord_, bufferCount_);
      // Passes on the distance. Unlike deDataSetChange, this event does not give the dataset a new
      // data generation, as moving changes no data.
      DataEvent(deDataSetScroll, result);
    }
  }
  DoAfterScroll();
  return result;
}

// `position` must be a valid index into view_. The scroll events are left to the callers, which
// fire them before and after.
void TDataSet::goToPosition(int position) {
  cur_ = position;
  bof_ = eof_ = false;
  centerPending_ = true;
  windowShift(firstRecord_, bufferCount_);
  DataEvent(deDataSetChange, 0);
  centerPending_ = false;
}

void TDataSet::Resync() {
  CheckActive();
  TRowId keep = currentRow();
  // While the edit buffer is current nothing is rebuilt; RebuildView would lose the placeholder of
  // a new record.
  if (keep == kEditing) return;
  RebuildView();
  int pos = positionOf(keep);
  // If the record is gone from the view, cur_ keeps its index and whatever record is there now
  // becomes current.
  if (pos >= 0) cur_ = pos;
  clampCursor();
  if (viewEmpty()) bof_ = eof_ = true;
  calcCache_.clear();
  windowShift(firstRecord_, bufferCount_);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (evBeforeRefresh_) evBeforeRefresh_(this);
  // The id is noted before InternalRefresh, because it is by id that the cursor is put back
  // afterwards.
  TRowId keep = currentRow();
  InternalRefresh();
  calcCache_.clear();
  RebuildView();
  int pos = positionOf(keep);
  // A record gone: the one now in its place, read up to it.
  if (pos >= 0)
    cur_ = pos;
  else
    fetchTo(static_cast<Int64>(cur_) + 1);
  clampCursor();
  bof_ = eof_ = viewEmpty();
  windowShift(firstRecord_, bufferCount_);
  DataEvent(deDataSetChange, 0);
  if (evAfterRefresh_) evAfterRefresh_(this);
}

void TDataSet::SetSourceOrder(const std::vector<TSourceOrderField>&) {
  DatabaseError(u"The dataset cannot order its records at their source", this);
}

void TDataSet::SetSourceFilter(const String&, TFilterOptions) {
  DatabaseError(u"The dataset cannot filter its records at their source", this);
}

// Leaves the vector untouched and answers false, where the two methods above raise an error.
bool TDataSet::SourceDistinctValues(StringView, int, std::vector<Variant>&) { return false; }

// Unlike Refresh, this gives up the current record and starts from the top.
void TDataSet::ReadAgainFromFirst() {
  CheckActive();
  CheckBrowseMode();
  InternalRefresh();
  calcCache_.clear();
  RebuildView();
  cur_ = 0;
  firstRecord_ = 0;
  // Links keep a window start of their own, which has to return to the top along with the
  // dataset's.
  for (TDataSource* src : dataSources_)
    for (TDataLink* link : src->links_) link->firstRecord_ = 0;
  First();
}

// Does not refresh the store: the rows already there are put through rowAccepted again, whose
// range test decides which of them belong in the view now.
void TDataSet::MasterChanged() {
  if (!Active()) return;
  CheckBrowseMode();
  RebuildView();
  calcCache_.clear();
  cur_ = 0;
  firstRecord_ = 0;
  for (TDataSource* src : dataSources_)
    for (TDataLink* link : src->links_) link->firstRecord_ = 0;
  First();
}

// --- editing -------------------------------------------------------------------------------------
void TDataSet::Edit() {
  if (IsEditState(state_)) return;
  CheckActive();
  // There is no record to edit in an empty view, so a new one is started.
  if (viewEmpty()) {
    Append();
    return;
  }
  CheckCanModify();
  DoBeforeEdit();
  TRowId row = currentRow();
  // Once editing, currentRow() answers kEditing, so the id of the stored record has to be
  // remembered here for postRecord, Cancel, Delete and GetBookmark.
  editRow_ = row;
  editValues_.assign(static_cast<size_t>(fieldDefs_->Count()), Null());
  for (int i = 0; i < fieldDefs_->Count(); ++i) editValues_[static_cast<size_t>(i)] = StoreValue(row, i);
  editCalc_ = hasCalcFields_ ? calcValuesOf(row) : std::vector<Variant>();
  // The buffers are filled before the state changes, because from then on field reads come from
  // them.
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::Append() { doInsert(true); }
void TDataSet::Insert() { doInsert(false); }

void TDataSet::doInsert(bool append) {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
  // A record appended goes after every one the source holds.
  if (append || viewEmpty()) fetchAll();
  int n = static_cast<int>(view_.size());
  // With view_ {11, 12, 13} and cur_ 1, Insert gives {11, 0, 12, 13} with the cursor still at 1,
  // and Append gives {11, 12, 13, 0} with the cursor at 3.
  int pos = append || n == 0 ? n : cur_;
  view_.insert(view_.begin() + pos, 0);
  viewChanged();
  cur_ = pos;
  editRow_ = 0;
  editValues_.assign(static_cast<size_t>(fieldDefs_->Count()), Null());
  editCalc_.assign(static_cast<size_t>(calcCount_), Null());
  InitRecord(editValues_);
  bof_ = false;
  eof_ = append;
  windowShift(firstRecord_, bufferCount_);
  // The state changes before DoOnNewRecord, so that its handler may assign fields. If the handler
  // raises, the placeholder is taken out and the dataset is browsing again.
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // The new record's placeholder (id 0) is normally at the cursor; the
    // search is the fallback, so appending n records is not n squared.
    auto it = cur_ >= 0 && cur_ < static_cast<int>(view_.size()) && view_[static_cast<size_t>(cur_)] == 0
                  ? view_.begin() + cur_
                  : std::find(view_.begin(), view_.end(), 0);
    if (it != view_.end()) view_.erase(it);
    viewChanged();
    clampCursor();
    editValues_.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
    throw;
  }
  recalcEditRecord();
  // Values set by the handler do not count as changes: moving off a new record nobody has touched
  // cancels it in CheckBrowseMode instead of posting it.
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::checkRequiredFields() {
  for (TField* f : fields_->List()) {
    // A read-only field is passed over, since whoever edits the record could not fill it in.
    if (f->FieldKind() != fkData || !f->Required() || f->ReadOnly()) continue;
    if (f->DataType() == ftAutoInc) continue;
    size_t i = static_cast<size_t>(f->fieldNo_ - 1);
    if (i < editValues_.size() && isNullValue(editValues_[i])) {
      DatabaseErrorFmt(u"Field '%s' must have a value", {f->DisplayName()}, this);
    }
  }
}

// May run again through runWithErrorAction. The required check and the store call come before
// view_ or cur_ is changed, so a retry after either of them fails starts from the same place.
void TDataSet::postRecord() {
  checkRequiredFields();
  // The store takes the edit buffer over; one that refuses the record
  // leaves it whole.
  std::vector<Variant>& values = editValues_;
  TRowId id;
  if (state_ == dsInsert) {
    // The new record's placeholder (id 0) is normally at the cursor; the
    // search is the fallback, so appending n records is not n squared.
    auto it = cur_ >= 0 && cur_ < static_cast<int>(view_.size()) && view_[static_cast<size_t>(cur_)] == 0
                  ? view_.begin() + cur_
                  : std::find(view_.begin(), view_.end(), 0);
    int pos = it == view_.end() ? static_cast<int>(view_.size()) : static_cast<int>(it - view_.begin());
    // The store takes the record before the one that follows it in view order.
    TRowId before = 0;
    // With view_ {11, 0, 12} the placeholder is at 1 and `before` is 12; for a record at the end
    // it stays 0.
    if (pos + 1 < static_cast<int>(view_.size())) before = view_[static_cast<size_t>(pos + 1)];
    id = StoreInsert(before, values);
    if (it != view_.end())
      view_[static_cast<size_t>(pos)] = id;
    else
      view_.push_back(id);
    cur_ = pos;
  } else {
    id = editRow_;
    StoreUpdate(id, values);
  }
  viewChanged();
  // The values calculated for the old contents of this row no longer hold.
  calcCache_.erase(id);
  clearEditBuffer();
  // The new values may move the record within the order or out of the filter. In the second case
  // positionOf finds nothing, and the record now at that index becomes current.
  if (filtered_ || RowsOrdered()) {
    RebuildView();
    int pos = positionOf(id);
    if (pos >= 0) cur_ = pos;
  }
  clampCursor();
}

void TDataSet::clearEditBuffer() {
  editValues_.clear();
  editCalc_.clear();
  editRow_ = 0;
}

// After a post, cancel or delete: browsing again, the window and the links
// brought up to date.
void TDataSet::backToBrowse() {
  SetState(dsBrowse);
  bof_ = eof_ = viewEmpty();
  windowShift(firstRecord_, bufferCount_);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Post() {
  // Links hand over input they still hold before the record is checked and stored.
  if (IsEditState(state_)) UpdateRecord();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  // When the error goes through, the lines below are skipped: the state is still dsEdit or
  // dsInsert with the buffer as it was, so the values can be corrected and posted again.
  runWithErrorAction(this, evOnPostError_, [&] { postRecord(); });
  backToBrowse();
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  if (state_ == dsInsert) {
    // The new record's placeholder (id 0) is normally at the cursor; the
    // search is the fallback, so appending n records is not n squared.
    auto it = cur_ >= 0 && cur_ < static_cast<int>(view_.size()) && view_[static_cast<size_t>(cur_)] == 0
                  ? view_.begin() + cur_
                  : std::find(view_.begin(), view_.end(), 0);
    if (it != view_.end()) {
      cur_ = static_cast<int>(it - view_.begin());
      // Cancelling an append to three records leaves cur_ at 3, one past the end; clampCursor then
      // moves it to 2.
      view_.erase(it);
    }
    viewChanged();
  } else {
    // The store was not touched by the edit, so dropping the buffer is all the undoing needed.
    int pos = positionOf(editRow_);
    if (pos >= 0) cur_ = pos;
  }
  clampCursor();
  clearEditBuffer();
  backToBrowse();
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // A new record is not in the store yet, so deleting it amounts to cancelling.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (viewEmpty()) DatabaseError(u"Cannot perform this operation on an empty dataset", this);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  // During an edit currentRow() names the buffer, and the store needs the id behind it.
  TRowId row = state_ == dsEdit ? editRow_ : currentRow();
  runWithErrorAction(this, evOnDeleteError_, [&] { StoreDelete(row); });
  int pos = positionOf(row);
  if (pos >= 0) {
    // The following record moves up to the same index: deleting 12 from {11, 12, 13} makes 13
    // current at 1. After deleting 13, the cursor at 2 is clamped to 1.
    view_.erase(view_.begin() + pos);
    cur_ = pos;
  }
  viewChanged();
  calcCache_.erase(row);
  clampCursor();
  clearEditBuffer();
  backToBrowse();
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::setRecordValues(const std::vector<Variant>& values) {
  // Values go to fields by position; surplus values are ignored and fields without one are left
  // alone.
  int n = std::min(static_cast<int>(values.size()), fields_->Count());
  for (int i = 0; i < n; ++i) {
    TField* f = fields_->Fields(i);
    const Variant& v = values[static_cast<size_t>(i)];
    // An empty variant skips its field, keeping what InitRecord or OnNewRecord put there, while
    // Null is written.
    if (f->FieldKind() == fkData && !rtl::VarIsEmpty(v)) f->SetAsVariant(v);
  }
}

// The new record gets `values` and is posted; on failure it is dropped.
void TDataSet::postNewRecord(const std::vector<Variant>& values) {
  try {
    setRecordValues(values);
    Post();
  } catch (...) {
    // An error can also come from a handler after the record was posted; then the dataset is
    // browsing and there is nothing to cancel.
    if (IsEditState(state_)) Cancel();
    throw;
  }
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
  Append();
  postNewRecord(values);
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) {
  Insert();
  postNewRecord(values);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (state_ == dsEdit || state_ == dsInsert) {
    // Has to come before the test of modified_, because input handed over by the links is what may
    // set it. An edit without changes is cancelled, so nothing is written to the store.
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  } else if (state_ == dsSetKey) {
    Post();
  }
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(state_)) DatabaseError(u"Dataset not in edit or insert mode", this);
  DataEvent(deUpdateRecord, 0);
}

// --- bookmarks ------------------------------------------------------------------------------------
TBookmark TDataSet::GetBookmark() const {
  if (!Active()) return {};
  TRowId row = currentRow();
  // A record being edited has the bookmark of its stored version. A new one has no id yet and
  // gives an empty bookmark.
  if (row == kEditing) row = state_ == dsEdit ? editRow_ : 0;
  if (row <= 0) return {};
  return encodeBookmark(row);
}

bool TDataSet::BookmarkAvailable() const { return !GetBookmark().empty(); }

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckBrowseMode();
  // Looked up after CheckBrowseMode, since posting a pending edit may reorder the view. A missing
  // record raises before any scroll event.
  int pos = positionOf(decodeBookmark(bookmark));
  if (pos < 0) DatabaseError(u"Record not found", this);
  DoBeforeScroll();
  goToPosition(pos);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  if (!Active()) return false;
  // Valid means shown now: a record that is filtered out, or not read from the store yet, does not
  // count.
  return positionOf(decodeBookmark(bookmark)) >= 0;
}

// Orders by place in the view, not by id: if id 5 is at position 3 and id 9 at position 1,
// comparing 5 with 9 gives 1. An empty bookmark sorts before a non-empty one.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
  TRowId ia = decodeBookmark(a), ib = decodeBookmark(b);
  if (ia == ib) return 0;
  int pa = positionOf(ia), pb = positionOf(ib);
  // Bookmarks of records no longer shown sort by their ids, after shown ones.
  if (pa < 0 || pb < 0) {
    if (pa >= 0) return -1;
    if (pb >= 0) return 1;
    return ia < ib ? -1 : 1;
  }
  return pa < pb ? -1 : 1;
}

// --- searching ------------------------------------------------------------------------------------
bool TDataSet::matchRow(TRowId row, const std::vector<TField*>& fields,
                        const std::vector<Variant>& values, TLocateOptions options) const {
  const rtl::TFormatSettings& fs = FormatSettings();
  for (size_t i = 0; i < fields.size(); ++i) {
    TField* f = fields[i];
    Variant v = rowFieldValue(row, f);
    const Variant& key = values[i];
    // A null key matches a null value and nothing else; the fields must match one and all for the
    // row to be taken.
    if (isNullValue(key)) {
      if (!isNullValue(v)) return false;
      continue;
    }
    if (isNullValue(v)) return false;
    bool text = f->Is<TStringField>() || f->Is<TMemoField>() ||
                (f->Is<TVariantField>() && rtl::VarIsStr(v));
    if (text) {
      String s = rtl::VarToStr(v, fs);
      String k = rtl::VarToStr(key, fs);
      if (options.contains(loCaseInsensitive)) {
        s = rtl::AnsiUpperCase(s);
        k = rtl::AnsiUpperCase(k);
      }
      if (options.contains(loPartialKey)) {
        // The key must be the start of the value: "Ber" finds "Berlin", but "Berlin" does not find
        // "Ber".
        if (s.compare(0, k.size(), k) != 0 || s.size() < k.size()) return false;
      } else if (s != k) {
        return false;
      }
      continue;
    }
    Variant converted;
    try {
      converted = f->ToStorage(key);
    } catch (const rtl::Exception&) {
      // A key that cannot be converted for this field matches no record, instead of ending the
      // search with an error.
      return false;
    }
    if (rtl::VarCompareValue(v, converted) != rtl::vrEqual) return false;
  }
  return true;
}

// Returns the id of the first match in view order, or 0 for none, without moving the cursor.
// Records the filter rejects are not in view_ and so are not found.
TDataSet::TRowId TDataSet::findRow(StringView keyFields, const Variant& keyValues,
                                   TLocateOptions options) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  if (fields.empty()) return 0;
  std::vector<Variant> values;
  if (fields.size() == 1) {
    if (rtl::VarIsArray(keyValues))
      values.push_back(rtl::VarArrayGet(keyValues, rtl::VarArrayLowBound(keyValues, 1)));
    else
      values.push_back(keyValues);
  } else {
    if (!rtl::VarIsArray(keyValues)) return 0;
    int lo = rtl::VarArrayLowBound(keyValues, 1), hi = rtl::VarArrayHighBound(keyValues, 1);
    // Too few values find nothing: bounds 0 to 1 give two values, not enough for three fields.
    // Surplus values are ignored.
    if (hi - lo + 1 < static_cast<int>(fields.size())) return 0;
    for (size_t i = 0; i < fields.size(); ++i)
      values.push_back(rtl::VarArrayGet(keyValues, lo + static_cast<int>(i)));
  }
  // Records not read yet are read as the search reaches them.
  for (std::size_t i = 0;; ++i) {
    // An index is used because fetchTo appends to view_, which would invalidate iterators. If the
    // fetch adds nothing, the search has reached the end.
    if (i == view_.size()) {
      fetchTo(static_cast<Int64>(view_.size()) + 1);
      if (i == view_.size()) return 0;
    }
    const TRowId row = view_[i];
    // Lookup does not end a pending insert, so the placeholder can be met here; it has no stored
    // values to compare.
    if (row == 0) continue;
    if (matchRow(row, fields, values, options)) return row;
  }
}

bool TDataSet::Locate(StringView keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  TRowId row = findRow(keyFields, keyValues, options);
  // Nothing moves and no scroll event fires, though a pending edit has been ended by then.
  if (row == 0) return false;
  DoBeforeScroll();
  goToPosition(positionOf(row));
  DoAfterScroll();
  return true;
}

// Reads the result by row id, so the cursor, the state and a pending edit stay as they are.
// calculateFields counts on this when it searches other datasets.
Variant TDataSet::Lookup(StringView keyFields, const Variant& keyValues, StringView resultFields) {
  TRowId row = findRow(keyFields, keyValues, {});
  if (row == 0) return Null();
  std::vector<TField*> fields;
  GetFieldList(fields, resultFields);
  if (fields.size() == 1) return rowFieldValue(row, fields[0]);
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(rowFieldValue(row, f));
  return rtl::VarArrayOf(values);
}

// --- filtering --------------------------------------------------------------------------------------
void TDataSet::applyFilterText(const String& text, TFilterOptions options) {
  std::unique_ptr<TFilterExpression> expr;
  // Blank text leaves the expression null, which rowAccepted treats as no condition.
  if (!rtl::Trim(text).empty()) expr = TFilterExpression::Parse(text, options);
  // Names are checked before anything changes, so a bad filter leaves the old one.
  std::vector<TField*> fields;
  // A closed dataset may have no fields yet, so the names stay unresolved until rowAccepted needs
  // them.
  if (expr && Active())
    for (const String& name : expr->FieldNames()) fields.push_back(FieldByName(name));
  filterExpr_ = std::move(expr);
  filterFields_ = std::move(fields);
}

void TDataSet::SetFilter(const String& value) {
  if (Active() && filtered_) CheckBrowseMode();
  applyFilterText(value, filterOptions_);
  // Stored after the text has been accepted, so filterText_ and filterExpr_ still agree when
  // parsing fails.
  filterText_ = value;
  if (Active() && filtered_) {
    RebuildView();
    First();
  }
}

void TDataSet::SetFiltered(bool value) {
  if (filtered_ == value) return;
  if (Active()) {
    CheckBrowseMode();
    if (value && filterExpr_)
      for (const String& name : filterExpr_->FieldNames()) FieldByName(name);
  }
  filtered_ = value;
  if (Active()) {
    RebuildView();
    First();
  }
}

void TDataSet::SetFilterOptions(TFilterOptions value) {
  if (filterOptions_ == value) return;
  if (Active() && filtered_) CheckBrowseMode();
  // The options take effect in parsing, so the present text is parsed again; if that fails, the
  // old options stay.
  applyFilterText(filterText_, value);
  filterOptions_ = value;
  if (Active() && filtered_) {
    RebuildView();
    First();
  }
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) {
  onFilterRecord_ = value;
  if (Active() && filtered_) {
    CheckBrowseMode();
    RebuildView();
    First();
  }
}

// --- links ---------------------------------------------------------------------------------------------
void TDataSet::DisableControls() {
  // Calls nest, and the outermost one records the state. Two calls need two of EnableControls
  // before the controls are told anything again.
  if (disableCount_ == 0) {
    disableState_ = state_;
    enableEvent_ = deDataSetChange;
  }
  ++disableCount_;
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  // A copy, since a notified link may add or remove data sources.
  std::vector<TDataSource*> sources = dataSources_;
  if (disableState_ != state_)
    for (TDataSource* src : sources) src->notifyLinks(deUpdateState, 0, true);
  // One event stands for those held back, deDataSetChange unless a layout change came in between.
  // It is sent if the dataset was open when disabled and is open now.
  if (disableState_ != dsInactive && state_ != dsInactive)
    for (TDataSource* src : sources) src->notifyLinks(enableEvent_, 0, true);
}

bool TDataSet::IsLinkedTo(const TDataSource* dataSource) const {
  const TDataSet* ds = this;
  // Follows the chain of master datasets upwards; the limit of 64 steps ends the walk if the chain
  // closes into a circle.
  for (int guard = 0; ds && guard < 64; ++guard) {
    TDataSource* src = ds->DataSource();
    if (!src) return false;
    if (src == dataSource) return true;
    ds = src->DataSet();
  }
  return false;
}

void TDataSet::DataEvent(TDataEvent event, NativeInt info) {
  // Other datasets compare this number to see whether their cached lookup values still hold.
  // Scrolling and single field changes in the edit buffer do not renew it.
  if (event == deDataSetChange || event == deRecordChange || event == deUpdateState)
    dataGeneration_ = nextDataGeneration();
  if (event == deFieldChange) {
    auto* field = reinterpret_cast<TField*>(info);
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) {
      // Writing a calculated field does not get here, so it does not turn an untouched record into
      // a modified one.
      modified_ = true;
      // Recalculated before onChange_, so the handler already sees calculated values that fit the
      // new one.
      if (autoCalcFields_) recalcEditRecord();
    }
    if (field->onChange_) field->onChange_(field);
  }
  notifyLinks(event, info);
}

void TDataSet::notifySources(TDataEvent event, NativeInt info) {
  // A handler may remove data sources while the events go out. The copy keeps the loop valid, and
  // `alive` checks that a source is still registered before its pointer is used.
  std::vector<TDataSource*> sources = dataSources_;
  auto alive = [this](TDataSource* src) {
    return std::find(dataSources_.begin(), dataSources_.end(), src) != dataSources_.end();
  };
  for (TDataSource* src : sources)
    if (alive(src)) src->notifyLinks(event, info, false);
  // The links addressed with false were told above even while controls are disabled; those
  // addressed with true wait for EnableControls.
  if (disableCount_ == 0) {
    for (TDataSource* src : sources)
      if (alive(src)) src->notifyLinks(event, info, true);
    return;
  }
  if (event == deLayoutChange) enableEvent_ = deLayoutChange;
  // Opening or closing while disabled cannot wait: the links are told at once whether the dataset
  // is open, by 1 or 0.
  if (event == deUpdateState && (state_ == dsInactive) != (disableState_ == dsInactive)) {
    for (TDataSource* src : sources)
      if (alive(src)) src->notifyLinks(deDisabledStateChange, Active() ? 1 : 0, true);
  }
}

void TDataSet::FocusControl(TField* field) {
  TField* target = field;
  // The address of a local travels in the event, so a receiver must use it during the call and not
  // keep it.
  DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&target));
}

void TDataSet::addDataSource(TDataSource* source) {
  dataSources_.push_back(source);
  updateBufferCount();
}

void TDataSet::removeDataSource(TDataSource* source) {
  auto it = std::find(dataSources_.begin(), dataSources_.end(), source);
  if (it != dataSources_.end()) dataSources_.erase(it);
  // The window may shrink when a source with a large link goes; in the destructor there is no
  // window left to adjust.
  if (!destroying_) updateBufferCount();
}

void TDataSet::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && !keptFields_.empty()) {
    // A set-aside field freed by someone else is no longer there to take back.
    auto it = std::find_if(keptFields_.begin(), keptFields_.end(),
                           [&](const KeptField& k) { return k.Field == component; });
    if (it != keptFields_.end()) keptFields_.erase(it);  // the next Open makes new ones
  }
}

// --- events ------------------------------------------------------------------------------------------------
#define DB_FIRE(Name) \
  void TDataSet::Do##Name() { if (ev##Name##_) ev##Name##_(this); }
// These lines define the Do methods, which call the matching handler if one is set. The Before
// events fire ahead of the change they announce, so an exception raised in such a handler stops
// the operation.
DB_FIRE(BeforeOpen)
DB_FIRE(AfterOpen)
DB_FIRE(BeforeClose)
DB_FIRE(AfterClose)
DB_FIRE(BeforeInsert)
DB_FIRE(AfterInsert)
DB_FIRE(BeforeEdit)
DB_FIRE(AfterEdit)
DB_FIRE(BeforePost)
DB_FIRE(AfterPost)
DB_FIRE(BeforeCancel)
DB_FIRE(AfterCancel)
DB_FIRE(BeforeDelete)
DB_FIRE(AfterDelete)
DB_FIRE(BeforeScroll)
DB_FIRE(AfterScroll)
DB_FIRE(OnNewRecord)
DB_FIRE(OnCalcFields)
#undef DB_FIRE

}  // namespace db
