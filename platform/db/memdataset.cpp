/*
 * Holds a dataset's records in memory and serves them to TDataSet by row id. Ids are handed out in
 * sequence, so a record sits in slots_ at its id minus firstId_; order_ lists the ids in row
 * order, and index_ maps an id back to its position there. Inserts, updates and deletes go to
 * WriteRecord at once or, with cached updates on, stay in the records as a status plus original
 * values until they are committed or cancelled. A record may also be appended unread, as an id
 * without values, which FindRecord fills when its values are first needed. Code that removes a
 * record takes its id out of order_ before dropRecord blanks the slot.
 */
#include <malloc.h>

#include <algorithm>
#include <mutex>

#include "platform/db/dataset.h"
#include "platform/db/value_conversion.h"
#include "platform/rtl/ustring.h"

namespace db {

using rtl::Null;

namespace {

// Nulls first, then by value; texts ordinally.
int compareValues(const Variant& a, const Variant& b) {
  bool na = isNullValue(a), nb = isNullValue(b);
  // Two nulls are equal, and a null against 5 gives -1.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  if (rtl::VarIsStr(a) && rtl::VarIsStr(b)) {
    int c = rtl::CompareStr(rtl::VarToStr(a), rtl::VarToStr(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Values that cannot be compared, whether the comparison raises or answers neither less nor
  // greater, count as equal.
  try {
    switch (rtl::VarCompareValue(a, b)) {
      case rtl::vrLessThan: return -1;
      case rtl::vrGreaterThan: return 1;
      default: return 0;
    }
  } catch (const rtl::Exception&) {
    return 0;
  }
}

// A closed dataset hands its records back to the heap all together, and
// the allocator would give that block back to the system at once: the next
// open (a grid refreshed every few seconds) would fault every page in again.
// So the heap keeps what it had, large blocks included (process-wide, set
// once before the first dataset).
void keepHeap() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Blocks below 32 MB come from the heap instead of their own mapping, and the heap's free top
    // is returned only once it exceeds 64 MB.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  });
}

}  // namespace

TCustomMemDataSet::TCustomMemDataSet(rtl::TComponent* owner)
    : TDataSet(owner), masterLink_(std::make_unique<TMasterDataLink>(this)) {
  keepHeap();
  masterLink_->SetOnMasterChange(rtl::TNotifyEvent::bind<&TCustomMemDataSet::masterChange>(this));
  masterLink_->SetOnMasterDisable(rtl::TNotifyEvent::bind<&TCustomMemDataSet::masterChange>(this));
}

TCustomMemDataSet::~TCustomMemDataSet() {
  // The handlers go first, so that letting go of the source cannot call masterChange on an object
  // being destroyed.
  masterLink_->SetOnMasterChange(nullptr);
  masterLink_->SetOnMasterDisable(nullptr);
  masterLink_->SetDataSource(nullptr);
}

// --- opening ------------------------------------------------------------------------------
void TCustomMemDataSet::CreateDataSet() {
  CheckInactive();
  Open();
}

// OpenData may bring both field definitions and records. The definitions are settled after it, and
// only then can the records be fitted to them.
void TCustomMemDataSet::InternalOpen() {
  ClearRecords();
  idxValid_ = false;
  OpenData();
  if (FieldDefs()->Count() == 0) {
    // A table made of persistent fields only.
    for (TField* f : Fields()->List()) {
      // Only data fields have a place in a record's values; calculated and lookup fields get no
      // definition.
      if (f->FieldKind() != fkData) continue;
      TFieldDef* def = FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
      def->SetReadOnly(f->ReadOnly());
    }
  }
  if (FieldDefs()->Count() == 0) DatabaseError(u"Missing data provider or data packet", this);
  size_t n = static_cast<size_t>(FieldDefs()->Count());
  // AppendLoadedRecord cannot size a record while there are no definitions, so that is made good
  // here: with three definitions, a record of two values gets a null third. Unread records get
  // their size in LoadUnreadRecord.
  for (TMemRecord& rec : slots_)
    if (rec.Id != 0 && !rec.Unread) rec.Values.resize(n, Null());
}

void TCustomMemDataSet::InternalClose() {
  CloseData();
  ClearRecords();
  idxValid_ = false;
}

void TCustomMemDataSet::ClearRecords() {
  slots_.clear();
  live_ = 0;
  // Ids are not used again after a clear. An id kept from before is now below firstId_, so slot()
  // answers null for it instead of finding a newer record.
  firstId_ = nextId_;
  order_.clear();
  index_.clear();
  indexValid_ = false;
}

// Hands the value vectors of read, unmodified records to the caller for reuse, then clears as
// usual. The limit counts what `spare` already held: with 10 in it and a limit of 12, two are
// added.
void TCustomMemDataSet::ClearRecords(std::vector<std::vector<Variant>>& spare, std::size_t most) {
  for (TMemRecord& rec : slots_) {
    if (spare.size() >= most) break;
    if (rec.Id != 0 && !rec.Unread && rec.Status == usUnmodified && !rec.Values.empty())
      spare.push_back(std::move(rec.Values));
  }
  ClearRecords();
}

// Adds exactly one slot per id, which is what keeps id minus firstId_ a valid index. The reference
// holds only until slots_ next grows or is cleared.
TMemRecord& TCustomMemDataSet::addRecord() {
  TMemRecord& rec = slots_.emplace_back();
  rec.Id = nextId_++;
  ++live_;
  return rec;
}

// Blanks the slot instead of erasing it, so that later ids keep their index: with firstId_ 5,
// dropping 6 leaves 7 at index 2. When the last live record goes, all slots are released and
// firstId_ moves up to the next id.
void TCustomMemDataSet::dropRecord(TRowId id) {
  TMemRecord* rec = const_cast<TMemRecord*>(slot(id));
  if (!rec) return;
  *rec = TMemRecord();
  if (--live_ == 0) {
    slots_.clear();
    firstId_ = nextId_;
  }
}

void TCustomMemDataSet::ReserveRecords(std::size_t count) {
  // Pages read one after another grow the store by doubling, not by a page
  // at a time (which would move every record read so far at each page).
  auto grow = [count](auto& v) {
    // With 100 records in a full capacity of 100, asking for 10 more reserves 200, not 110.
    const std::size_t want = v.size() + count;
    if (want > v.capacity()) v.reserve(std::max(want, v.capacity() * 2));
  };
  grow(slots_);
  grow(order_);
}

TDataSet::TRowId TCustomMemDataSet::AppendLoadedRecord(std::vector<Variant> values) {
  TMemRecord& rec = addRecord();
  rec.Values = std::move(values);
  int n = FieldDefs()->Count();
  if (n > 0) rec.Values.resize(static_cast<size_t>(n), Null());
  TRowId id = rec.Id;
  // An append shifts no other row, so a valid index_ can be extended instead of rebuilt.
  if (indexValid_) index_[id] = static_cast<int>(order_.size());
  order_.push_back(id);
  return id;
}

// Replaces the contents with `rows`, whose values are moved out. A row whose id is still held
// keeps that record and id, so row ids held elsewhere stay good; other rows get new records.
// Pending changes are forgotten, as each record ends up unmodified.
void TCustomMemDataSet::ReloadRecords(std::vector<std::vector<Variant>>& rows, const std::vector<TRowId>& ids) {
  const std::size_t fields = static_cast<std::size_t>(FieldDefs()->Count());
  // Per slot held now: 1 for a record a row stands for, 2 once that row
  // took it.
  const std::size_t heldSlots = slots_.size();
  std::vector<char> kept(heldSlots, 0);
  // Looks only at slots held on entry, so an id that addRecord hands out further down is not
  // mistaken for a kept one.
  auto keptOf = [&](TRowId id) -> char* {
    if (id < firstId_ || static_cast<std::size_t>(id - firstId_) >= heldSlots || !slot(id)) return nullptr;
    return &kept[static_cast<std::size_t>(id - firstId_)];
  };
  for (std::size_t i = 0; i < rows.size() && i < ids.size(); ++i)
    if (char* k = keptOf(ids[i])) *k = 1;
  for (std::size_t i = 0; i < heldSlots; ++i)
    if (slots_[i].Id != 0 && kept[i] == 0) {
      // Blanked here rather than through dropRecord, which could clear slots_ in the middle of the
      // loop and move firstId_ under `kept`.
      slots_[i] = TMemRecord();
      --live_;
    }
  order_.clear();
  index_.clear();
  indexValid_ = false;
  ReserveRecords(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    char* k = keptOf(i < ids.size() ? ids[i] : 0);
    TMemRecord* rec = nullptr;
    // If an id occurs twice, as in {7, 7}, the first row takes record 7 and the second gets a new
    // record.
    if (k && *k == 1) {
      *k = 2;
      rec = &slots_[static_cast<std::size_t>(ids[i] - firstId_)];
    } else {
      rec = &addRecord();
    }
    rec->Values = std::move(rows[i]);
    if (fields > 0) rec->Values.resize(fields, Null());
    rec->OriginalValues.clear();
    rec->Status = usUnmodified;
    rec->Unread = false;
    rec->ChangeOrder = 0;
    order_.push_back(rec->Id);
  }
  // The slots of records gone before the first one kept go with them.
  std::size_t gone = 0;
  while (gone < slots_.size() && slots_[gone].Id == 0) ++gone;
  // With slots for 10 to 14 and 12 the first one kept, two slots are erased and firstId_ becomes
  // 12. If no record is left at all, the store starts afresh at the next id.
  if (gone == slots_.size()) {
    slots_.clear();
    firstId_ = nextId_;
  } else if (gone > 0) {
    slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(gone));
    firstId_ += static_cast<TRowId>(gone);
  }
}

// Empties the store only: WriteRecord is not called, no deletions are logged, and pending changes
// go with the records.
void TCustomMemDataSet::EmptyDataSet() {
  ClearRecords();
  if (Active()) {
    Cancel();
    Resync();
    First();
  }
}

// --- the store ---------------------------------------------------------------------------------
int TCustomMemDataSet::StoreCount() const { return static_cast<int>(order_.size()); }

// The index is not checked; it must be from 0 to StoreCount() - 1.
TDataSet::TRowId TCustomMemDataSet::StoreRowId(int index) const {
  return order_[static_cast<size_t>(index)];
}

Variant TCustomMemDataSet::StoreValue(TRowId row, int defIndex) const {
  const TMemRecord* rec = FindRecord(row);
  if (!rec) return Null();
  const auto& values = rec->Values;
  // A negative defIndex turns into a huge unsigned number, so it too gives Null.
  return static_cast<size_t>(defIndex) < values.size() ? values[static_cast<size_t>(defIndex)] : Null();
}

// Like StoreValue but without a copy. Null means no such record or field, while a stored null
// value gives a pointer to it. The pointer holds only while the record keeps its present values.
const Variant* TCustomMemDataSet::StoredValue(TRowId row, int defIndex) const {
  const TMemRecord* rec = FindRecord(row);
  if (!rec || defIndex < 0 || static_cast<size_t>(defIndex) >= rec->Values.size()) return nullptr;
  return &rec->Values[static_cast<size_t>(defIndex)];
}

TMemRecord* TCustomMemDataSet::record(TRowId id) {
  return const_cast<TMemRecord*>(FindRecord(id));
}

// Finds a record without reading it; blank slots and ids out of range give null. Code that needs
// the values goes through FindRecord.
const TMemRecord* TCustomMemDataSet::slot(TRowId id) const {
  if (id < firstId_ || static_cast<std::size_t>(id - firstId_) >= slots_.size()) return nullptr;
  const TMemRecord& rec = slots_[static_cast<std::size_t>(id - firstId_)];
  return rec.Id != 0 ? &rec : nullptr;
}

const TMemRecord* TCustomMemDataSet::FindRecord(TRowId id) const {
  const TMemRecord* rec = slot(id);
  if (rec && rec->Unread) {
    // A const lookup can thus change the store: the record is read on first need, and it is an
    // error if it is still unread afterwards.
    const_cast<TCustomMemDataSet*>(this)->ReadUnreadRecord(id);
    rec = slot(id);  // the read may have moved the slots
    if (rec && rec->Unread) DatabaseError(u"Record not found", this);
  }
  return rec;
}

// Adds `count` records without values and returns the first id; the others follow it without a
// gap. With a count of zero or less nothing is added, and the result is merely the next id to be
// given out.
TDataSet::TRowId TCustomMemDataSet::AppendUnreadRecords(Int64 count) {
  const TRowId first = nextId_;
  if (count <= 0) return first;
  ReserveRecords(static_cast<std::size_t>(count));
  for (Int64 i = 0; i < count; ++i) {
    TMemRecord& rec = addRecord();
    rec.Unread = true;
    if (indexValid_) index_[rec.Id] = static_cast<int>(order_.size());
    order_.push_back(rec.Id);
  }
  return first;
}

bool TCustomMemDataSet::RecordUnread(TRowId id) const {
  const TMemRecord* rec = slot(id);
  return rec && rec->Unread;
}

void TCustomMemDataSet::LoadUnreadRecord(TRowId id, std::vector<Variant> values) {
  if (id < firstId_ || static_cast<std::size_t>(id - firstId_) >= slots_.size()) return;
  TMemRecord& rec = slots_[static_cast<std::size_t>(id - firstId_)];
  // A record already read is left alone, so a repeated load cannot overwrite values edited since.
  if (rec.Id == 0 || !rec.Unread) return;
  rec.Values = std::move(values);
  rec.Values.resize(static_cast<std::size_t>(FieldDefs()->Count()), Null());
  rec.Unread = false;
}

void TCustomMemDataSet::ReadUnreadRecord(TRowId id) {
  // This version has no source to read from: the record becomes one of nulls and counts as read.
  LoadUnreadRecord(id, {});
}

// Rebuilds the whole map on the first lookup after an insert or erase inside order_ has shifted
// positions. Answers -1 for an id not in order_.
int TCustomMemDataSet::indexOf(TRowId id) const {
  if (!indexValid_) {
    index_.clear();
    index_.reserve(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) index_[order_[i]] = static_cast<int>(i);
    indexValid_ = true;
  }
  auto it = index_.find(id);
  return it == index_.end() ? -1 : it->second;
}

void TCustomMemDataSet::markChanged(TMemRecord& rec) {
  // The number is given at the first change and kept through later ones; 0 means unchanged, which
  // is why the counter is raised before use.
  if (rec.ChangeOrder == 0) rec.ChangeOrder = ++changeCounter_;
}

// Puts the new row before `before`, or at the end if that is 0 or not found. Without cached
// updates WriteRecord runs before the store is touched, so if it raises, no row is added.
TDataSet::TRowId TCustomMemDataSet::StoreInsert(TRowId before, std::vector<Variant>& values) {
  std::vector<Variant> written;
  if (!cachedUpdates_) {
    // The descendant may change the values it writes (a generated key): it
    // gets a copy, so that a refusal leaves the caller's values as they were.
    written = values;
    TMemRecord none;
    WriteRecord(usInserted, none, written);
  } else {
    written = std::move(values);
  }
  int pos = before != 0 ? indexOf(before) : -1;
  TMemRecord& rec = addRecord();
  rec.Values = std::move(written);
  if (cachedUpdates_) {
    rec.Status = usInserted;
    markChanged(rec);
  }
  TRowId id = rec.Id;
  if (pos < 0) {
    if (indexValid_) index_[id] = static_cast<int>(order_.size());
    order_.push_back(id);
  } else {
    order_.insert(order_.begin() + pos, id);
    indexValid_ = false;
  }
  return id;
}

void TCustomMemDataSet::StoreUpdate(TRowId row, std::vector<Variant>& values) {
  TMemRecord* rec = record(row);
  if (!rec) DatabaseError(u"Record not found", this);
  if (!cachedUpdates_) {
    // As in StoreInsert: a refusal leaves the caller's values as they were.
    std::vector<Variant> written = values;
    WriteRecord(usModified, *rec, written);
    rec->Values = std::move(written);
    return;
  }
  // Originals are saved at the first change only: a value going from 1 to 2 to 3 keeps 1 as its
  // original. An inserted record stays inserted and needs no originals.
  if (rec->Status == usUnmodified) {
    rec->OriginalValues = rec->Values;
    rec->Status = usModified;
    markChanged(*rec);
  }
  rec->Values = std::move(values);
}

void TCustomMemDataSet::StoreDelete(TRowId row) {
  TMemRecord* rec = record(row);
  if (!rec) DatabaseError(u"Record not found", this);
  if (!cachedUpdates_) {
    std::vector<Variant> values = rec->Values;
    // If this raises, the record is still in place.
    WriteRecord(usDeleted, *rec, values);
  } else if (rec->Status != usInserted) {
    // A record already modified keeps the originals saved then, which are the values before any
    // pending change. A record inserted and deleted within the same log skips this branch and
    // simply disappears.
    if (rec->Status == usUnmodified) rec->OriginalValues = rec->Values;
    rec->Status = usDeleted;
    markChanged(*rec);
    return;  // kept, hidden by RowInRange, for the log
  }
  int pos = indexOf(row);
  if (pos >= 0) order_.erase(order_.begin() + pos);
  indexValid_ = false;
  dropRecord(row);
}

// --- cached updates ----------------------------------------------------------------------------------
void TCustomMemDataSet::SetCachedUpdates(bool value) { cachedUpdates_ = value; }

bool TCustomMemDataSet::UpdatesPending() const { return ChangeCount() > 0; }

int TCustomMemDataSet::ChangeCount() const {
  int n = 0;
  for (const TMemRecord& rec : slots_)
    if (rec.Id != 0 && rec.Status != usUnmodified) ++n;
  return n;
}

// The pointers lead into slots_, so they hold only until records are added or cleared.
std::vector<const TMemRecord*> TCustomMemDataSet::ChangedRecords() const {
  std::vector<const TMemRecord*> out;
  for (const TMemRecord& rec : slots_)
    if (rec.Id != 0 && rec.Status != usUnmodified) out.push_back(&rec);
  // Slots are in id order, the log in order of first change: editing record 9 and then 4 must give
  // 9, 4.
  std::sort(out.begin(), out.end(),
            [](const TMemRecord* a, const TMemRecord* b) { return a->ChangeOrder < b->ChangeOrder; });
  return out;
}

void TCustomMemDataSet::CommitUpdate(TRowId id) {
  TMemRecord* rec = record(id);
  if (!rec || rec->Status == usUnmodified) return;
  // A pending deletion was only hidden; here the record really leaves the store. In the other
  // cases the present values become the new baseline.
  if (rec->Status == usDeleted) {
    int pos = indexOf(id);
    if (pos >= 0) order_.erase(order_.begin() + pos);
    indexValid_ = false;
    dropRecord(id);
    return;
  }
  rec->Status = usUnmodified;
  rec->OriginalValues.clear();
  rec->ChangeOrder = 0;
}

void TCustomMemDataSet::CommitUpdates() {
  // Dropping a deleted record blanks its slot without moving the others, and slots_ is cleared
  // only with the last live record, when no changed one can follow. The pointers in the list
  // therefore last through the loop.
  for (const TMemRecord* rec : ChangedRecords()) CommitUpdate(rec->Id);
}

void TCustomMemDataSet::resyncAfterLogChange() {
  if (!Active()) return;
  if (IsEditState(State())) Cancel();
  Resync();
}

void TCustomMemDataSet::CancelUpdates() {
  // Inserted records are dropped after the loop, since dropRecord may clear the slots being
  // walked.
  std::vector<TRowId> inserted;
  for (TMemRecord& rec : slots_) {
    if (rec.Id == 0) continue;
    switch (rec.Status) {
      case usInserted:
        inserted.push_back(rec.Id);
        break;
      case usModified:
      case usDeleted:
        // A deleted record kept its place in order_, so restoring its status makes it show again
        // where it was.
        rec.Values = rec.OriginalValues;
        rec.OriginalValues.clear();
        rec.Status = usUnmodified;
        rec.ChangeOrder = 0;
        break;
      default:
        break;
    }
  }
  for (TRowId id : inserted) {
    int pos = indexOf(id);
    if (pos >= 0) order_.erase(order_.begin() + pos);
    indexValid_ = false;
    dropRecord(id);
  }
  resyncAfterLogChange();
}

void TCustomMemDataSet::RevertRecord() {
  CheckActive();
  if (IsEditState(State())) Cancel();
  TBookmark bm = GetBookmark();
  if (bm.empty()) return;
  TRowId id;
  // The bookmark's bytes are the row id itself.
  std::copy(bm.begin(), bm.end(), reinterpret_cast<Byte*>(&id));
  TMemRecord* rec = record(id);
  if (!rec || rec->Status == usUnmodified) return;
  if (rec->Status == usInserted) {
    int pos = indexOf(id);
    if (pos >= 0) order_.erase(order_.begin() + pos);
    indexValid_ = false;
    dropRecord(id);
  } else {
    rec->Values = rec->OriginalValues;
    rec->OriginalValues.clear();
    rec->Status = usUnmodified;
    rec->ChangeOrder = 0;
  }
  resyncAfterLogChange();
}

TUpdateStatus TCustomMemDataSet::UpdateStatus() const {
  // A record being inserted is not in the store yet, so the dataset's state has to answer for it.
  if (State() == dsInsert) return usInserted;
  TBookmark bm = GetBookmark();
  if (bm.empty()) return usUnmodified;
  TRowId id;
  std::copy(bm.begin(), bm.end(), reinterpret_cast<Byte*>(&id));
  const TMemRecord* rec = FindRecord(id);
  return rec ? rec->Status : usUnmodified;
}

// --- master/detail and order -------------------------------------------------------------------------------
TDataSource* TCustomMemDataSet::MasterSource() const { return masterLink_->DataSource(); }

void TCustomMemDataSet::SetMasterSource(TDataSource* value) {
  if (value && value->IsLinkedTo(this)) DatabaseError(u"Circular datalinks are not allowed", this);
  masterLink_->SetDataSource(value);
}

const String& TCustomMemDataSet::MasterFields() const { return masterLink_->FieldNames(); }

void TCustomMemDataSet::SetMasterFields(const String& value) {
  // Without index field names detailIdx_ comes from these names. It is marked stale before the
  // link gets them, as a change event from the link may need the new indexes.
  idxValid_ = false;
  masterLink_->SetFieldNames(value);
}

void TCustomMemDataSet::SetIndexFieldNames(const String& value) {
  if (indexFieldNames_ == value) return;
  indexFieldNames_ = value;
  idxValid_ = false;
  if (Active()) {
    CheckBrowseMode();
    Resync();
  }
}

std::vector<int> TCustomMemDataSet::defIndexes(StringView fieldNames) const {
  std::vector<int> out;
  for (const String& name : SplitFieldNames(fieldNames)) out.push_back(FieldDefs()->Find(name)->Index());
  return out;
}

void TCustomMemDataSet::resolveIndexes() const {
  if (idxValid_) return;
  orderIdx_ = defIndexes(indexFieldNames_);
  // Index fields pair with master fields by position: with index fields OrderId and Line and the
  // master field Id, OrderId is matched with Id and Line only sorts. Without index fields, the
  // master's names are looked up in this dataset.
  detailIdx_ = indexFieldNames_.empty() ? defIndexes(MasterFields()) : orderIdx_;
  idxValid_ = true;
}

bool TCustomMemDataSet::RowInRange(TRowId row) const {
  // An unread record is not read only to be shown (it is unmodified).
  const TMemRecord* rec = slot(row);
  if (!rec || rec->Status == usDeleted) return false;
  // Without a master every undeleted row shows, and unread ones need no reading.
  if (!masterLink_->DataSource() || MasterFields().empty()) return true;
  rec = FindRecord(row);
  if (!rec) return false;
  const std::vector<TField*>& master = masterLink_->Fields();
  // A master that is named but not active shows no detail rows, rather than all of them.
  if (!masterLink_->Active() || master.empty()) return false;
  resolveIndexes();
  const auto& values = rec->Values;
  for (size_t i = 0; i < master.size() && i < detailIdx_.size(); ++i) {
    Variant m = master[i]->Value();
    // A null master value matches nothing, not even a null detail value.
    if (isNullValue(m)) return false;
    const Variant& v = values[static_cast<size_t>(detailIdx_[i])];
    if (isNullValue(v) || compareValues(v, m) != 0) return false;
  }
  return true;
}

void TCustomMemDataSet::OrderRows(std::vector<TRowId>& rows) const {
  if (indexFieldNames_.empty()) return;
  resolveIndexes();
  // The sort is stable, so rows equal in all index fields keep the order they came in. Comparing
  // values means that unread records are read here.
  std::stable_sort(rows.begin(), rows.end(), [this](TRowId a, TRowId b) {
    const auto& va = FindRecord(a)->Values;
    const auto& vb = FindRecord(b)->Values;
    for (int i : orderIdx_) {
      int c = compareValues(va[static_cast<size_t>(i)], vb[static_cast<size_t>(i)]);
      if (c != 0) return c < 0;
    }
    return false;
  });
}

bool TCustomMemDataSet::RowsOrdered() const {
  return !indexFieldNames_.empty() || (masterLink_->DataSource() && !MasterFields().empty());
}

// Gives a new record the master's key values, so that RowInRange accepts it: under a master with
// Id 42, the paired detail field starts as 42.
void TCustomMemDataSet::InitRecord(std::vector<Variant>& values) {
  if (!masterLink_->Active() || masterLink_->Fields().empty()) return;
  resolveIndexes();
  const std::vector<TField*>& master = masterLink_->Fields();
  for (size_t i = 0; i < master.size() && i < detailIdx_.size(); ++i)
    values[static_cast<size_t>(detailIdx_[i])] = master[i]->Value();
}

void TCustomMemDataSet::masterChange(rtl::TObject*) { MasterChanged(); }

}  // namespace db
