// Master-detail: relations, detail objects, pattern and clone controllers,
// detail expansion.
#include "lib/data/cxDataRelations.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxDataStrs.h"
#include "platform/rtl/scoped.h"

namespace data {

namespace {

// Ties master records to the controllers that show their details. A relation list keeps, in an
// internal field of the master, one detail object per record, with a slot per relation for the
// cached has-children answer and the link object that leads to a clone controller. Detail objects
// and links are made when first asked for, while the Find methods only look. A changed relation
// goes through the list's Changed and Update, which keep the field and drop old links, and on to
// UpdateRelations, where a pattern has its clones reset from the root. Rebinding controllers in a
// loop needs the list locked, since each rebinding reports to it.
[[noreturn]] void relationsRaiseRecordIndex() {
  TcxCustomDataController::InvalidOperation(core::cxGetResourceString(&cxSDataRecordIndexError));
}

// Locks a relation list's notifications without reporting on release: the
// caller is inside an operation that reports (or must not report) itself.
class RelationsQuietLock {
 public:
  // A null list is accepted and makes the lock do nothing.
  explicit RelationsQuietLock(TcxCustomDataRelationList* AList) : FList(AList) {
    if (FList) FList->BeginUpdateQuiet();
  }
  ~RelationsQuietLock() {
    if (FList) FList->EndUpdateQuiet();
  }
  // A copy would end the same lock twice.
  RelationsQuietLock(const RelationsQuietLock&) = delete;
  RelationsQuietLock& operator=(const RelationsQuietLock&) = delete;

 private:
  TcxCustomDataRelationList* FList;
};

}  // namespace

void TcxDataRelationsDeleter::operator()(TcxCustomDataRelationList* AObject) const { delete AObject; }

// --- relation ------------------------------------------------------------------------------------
TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem)
    : FItem(AItem), FRelationList(ARelationList) {}

// Unbinds the pattern controller but passes its current pattern flag back, so it stays a pattern
// without a master. SetMasterRelation then also clears FDetailDataController here.
TcxCustomDataRelation::~TcxCustomDataRelation() {
  if (TcxCustomDataController* pattern = FDetailDataController) pattern->SetMasterMode(nullptr, pattern->IsPattern());
}

TcxCustomDataController* TcxCustomDataRelation::DataController() const {
  return FRelationList ? FRelationList->DataController() : nullptr;
}

// The position is looked up on each call, so it follows Move and Remove; a relation outside the
// list has -1.
int TcxCustomDataRelation::Index() const { return FRelationList ? FRelationList->IndexOf(this) : -1; }

void TcxCustomDataRelation::Changed() {
  if (FRelationList) FRelationList->Changed(this);
}

// --- relation list -------------------------------------------------------------------------------
TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  // Makes Changed return at once, as the dying relations still report to this list.
  FDestroying = true;
  // Last first; each relation lets its pattern controller go as it dies.
  while (!FItems.empty()) {
    // Taken out of the vector before it dies at the end of the loop body, so its destructor runs
    // when the list no longer holds it.
    std::unique_ptr<TcxCustomDataRelation> relation = std::move(FItems.back());
    FItems.pop_back();
  }
}

TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* AItem) {
  std::unique_ptr<TcxCustomDataRelation> relation = FDataController->CreateRelation(this, AItem);
  TcxCustomDataRelation* result = relation.get();
  // Set here too, so the link to the list doesn't depend on what CreateRelation did.
  result->FRelationList = this;
  FItems.push_back(std::move(relation));
  // Reported after the insertion: Update tells by the item count whether the detail field is
  // needed.
  Changed(result);
  return result;
}

void TcxCustomDataRelationList::Assign(TcxCustomDataRelationList* AList) {
  // The scope joins all the removals and additions into one report at its end; Clear's own scope
  // nests inside it. A null source just leaves the list empty.
  rtl::UpdateScope end(*this);
  Clear();
  if (AList == nullptr) return;
  for (int i = 0; i < AList->Count(); ++i) Add(AList->Items(i)->Item())->Assign(AList->Items(i));
}

void TcxCustomDataRelationList::Clear() {
  rtl::UpdateScope end(*this);
  while (!FItems.empty()) Remove(FItems.back().get());
}

// A relation that isn't in this list is ignored. The relation is destroyed here, so the caller's
// pointer is dead afterwards.
void TcxCustomDataRelationList::Remove(TcxCustomDataRelation* ARelation) {
  const int index = IndexOf(ARelation);
  if (index < 0) return;
  // Must come before the erase: it finds the clones by the relation's index, which would be -1
  // once the relation had left the list.
  FDataController->ClearDetailsMasterRelation(ARelation);
  std::unique_ptr<TcxCustomDataRelation> owned = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  Changed(nullptr);
  // Dies out of the list: its pattern controller's farewell reaches no list.
  owned->FRelationList = nullptr;
}

// AToIndex is the position after the move. With A,B,C,D, Move(0, 2) first leaves B,C,D and then
// inserts at 2, giving B,C,A,D.
void TcxCustomDataRelationList::Move(int AFromIndex, int AToIndex) {
  if (AFromIndex == AToIndex) return;
  if (AFromIndex < 0 || AFromIndex >= Count() || AToIndex < 0 || AToIndex >= Count()) return;
  std::unique_ptr<TcxCustomDataRelation> relation = std::move(FItems[static_cast<size_t>(AFromIndex)]);
  FItems.erase(FItems.begin() + AFromIndex);
  FItems.insert(FItems.begin() + AToIndex, std::move(relation));
  Changed(nullptr);
}

// When several relations share an item, the first one is found.
TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(const TObject* AItem) const {
  for (const auto& relation : FItems)
    if (relation->Item() == AItem) return relation.get();
  return nullptr;
}

int TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ARelation) return static_cast<int>(i);
  return -1;
}

// Only the outermost end gets past the lock test in Changed. It reports no particular relation, as
// the single changes made under the lock weren't recorded.
void TcxCustomDataRelationList::EndUpdate() {
  --FLockCount;
  Changed(nullptr);
}

void TcxCustomDataRelationList::Changed(TcxCustomDataRelation* ARelation) {
  if (FDestroying || FLockCount != 0 || FDataController->IsDestroying()) return;
  Update(ARelation);
}

// Brings the detail field in line with the list: the last relation gone removes the field, the
// first one added creates it, and a change in between empties the detail objects.
void TcxCustomDataRelationList::Update(TcxCustomDataRelation* ARelation) {
  TcxCustomDataController* controller = FDataController;
  controller->BeginUpdate();
  rtl::ScopeExit end([controller] { controller->EndUpdate(); });
  if (FItems.empty()) {
    if (TcxCustomDataField* field = FDataField) {
      // The storage frees every record's detail object with the field.
      FDataField = nullptr;
      // FDataField is already null here, so code that runs during the removal finds no detail
      // field to read.
      controller->Fields()->Remove(field);
    }
  } else if (FDataField != nullptr) {
    // Slots are matched to relations by position alone, so after a move or removal the old links
    // would belong to the wrong relation.
    controller->ClearDetails();
  } else {
    TcxCustomDataField* field = controller->AddInternalField();
    field->SetValueTypeClass(TcxObjectValueType::Instance());
    FDataField = field;
  }
  controller->UpdateRelations(ARelation);
}

// Drops the pointer to a field that is going away; the relations may hold the field as well and
// are told too.
void TcxCustomDataRelationList::RemoveDataField(TcxCustomDataField* AField) {
  if (AField == FDataField) FDataField = nullptr;
  for (const auto& relation : FItems) relation->RemoveDataField(AField);
}

// Valid indexes run from 0 to the record count minus 1; others raise the record index error.
void TcxCustomDataRelationList::checkRecordIndex(int ARecordIndex) const {
  if (ARecordIndex < 0 || ARecordIndex >= FDataController->GetRecordCount()) relationsRaiseRecordIndex();
}

TcxDetailObject* TcxCustomDataRelationList::GetValueAsDetailObject(int ARecordIndex) const {
  checkRecordIndex(ARecordIndex);
  // Without the field or its value definition nothing can be stored, so the record counts as
  // having no detail object.
  if (FDataField == nullptr || FDataField->GetValueDef() == nullptr) return nullptr;
  const Variant value = FDataController->DataStorage()->GetValue(ARecordIndex, FDataField->GetValueDef());
  if (rtl::VarIsNull(value) || rtl::VarIsEmpty(value)) return nullptr;
  // The whole 64-bit address: the storage keeps the object as a pointer.
  return static_cast<TcxDetailObject*>(TcxObjectValueType::ObjectOf(value));
}

// Callers must make sure that FDataField is set. The value holds a bare pointer, so whoever stores
// an object gives up its own hold on it.
void TcxCustomDataRelationList::storeDetailObject(int ARecordIndex, TcxDetailObject* AObject) {
  FDataController->DataStorage()->SetValue(ARecordIndex, FDataField->GetValueDef(),
                                           TcxObjectValueType::VarFromObject(AObject));
}

namespace {
// Uses RelationsIfCreated, so asking doesn't create a list on a pattern that has none.
TcxCustomDataRelationList* relationsOfPattern(TcxCustomDataController* AController) {
  TcxCustomDataController* pattern = AController->GetPatternDataController();
  return pattern ? pattern->RelationsIfCreated() : nullptr;
}
}  // namespace

// Returns the record's detail object, making it on first use, as long as the pattern has a
// relation with a detail controller. Otherwise an object left from before is taken apart and
// freed, and the result is null.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(int ARecordIndex) {
  if (FDataField == nullptr) return nullptr;
  TcxDetailObject* detail = GetValueAsDetailObject(ARecordIndex);
  if (!IsEmpty()) {
    if (detail == nullptr) {
      auto created = std::make_unique<TcxDetailObject>();
      created->ActiveRelationIndex = FDataController->GetDefaultActiveRelationIndex();
      detail = created.get();
      // From here on the object belongs to the record's stored value.
      storeDetailObject(ARecordIndex, created.release());
    }
    // Done on each read, because the pattern's relations may have changed since the object was
    // made.
    detail->CorrectCount(relationsOfPattern(FDataController));
    return detail;
  }
  if (detail != nullptr) {
    std::unique_ptr<TcxDetailObject> owned(detail);
    {
      // Each clone let go below reports to this list; unlocked, that would start Update and clear
      // the detail objects in the middle of the walk.
      RelationsQuietLock lock(this);
      owned->ForEachLinkObject([this](TObject* ALink) {
        if (TcxCustomDataController* clone = FDataController->GetDetailDataControllerByLinkObject(ALink))
          clone->SetMasterRelation(nullptr, -1);
      });
    }
    // The record forgets the object first; it is freed only when owned goes out of scope after
    // this line.
    storeDetailObject(ARecordIndex, nullptr);
  }
  return nullptr;
}

// Judged by the pattern's relations, not by this list: relations without a detail controller have
// nothing to show and count as empty.
bool TcxCustomDataRelationList::IsEmpty() const {
  TcxCustomDataRelationList* patternRelations = relationsOfPattern(FDataController);
  if (patternRelations == nullptr) return true;
  for (int i = 0; i < patternRelations->Count(); ++i)
    if (patternRelations->Items(i)->DetailDataController() != nullptr) return false;
  return true;
}

bool TcxCustomDataRelationList::IsDetailObjectExist(int ARecordIndex, int ARelationIndex) const {
  TcxDetailObject* detail = GetValueAsDetailObject(ARecordIndex);
  if (detail == nullptr) return false;
  // An index of -1 asks about the detail object as a whole rather than one relation.
  if (ARelationIndex == -1) return !detail->IsEmpty();
  return detail->GetLinkObject(ARelationIndex) != nullptr;
}

// True means that the record has a detail object, even if the slot was already empty. The object
// itself stays, with its expanded state and active relation.
bool TcxCustomDataRelationList::ClearDetailObject(int ARecordIndex, int ARelationIndex) {
  TcxDetailObject* detail = GetValueAsDetailObject(ARecordIndex);
  if (detail == nullptr) return false;
  if (ARelationIndex == -1)
    detail->Clear();
  else
    detail->ClearInfoObject(ARelationIndex);
  return true;
}

// --- detail object -------------------------------------------------------------------------------
void TcxDetailObject::grow(int ACount) {
  // Only grows, and new slots are null. Slots beyond a smaller relation count stay until they are
  // cleared.
  if (ACount > InfoCount()) FInfoObjects.resize(static_cast<size_t>(ACount));
}

void TcxDetailObject::Clear() {
  // Moved out first: a dying clone may look at this object again.
  std::vector<std::unique_ptr<TcxDetailInfoObject>> infos = std::move(FInfoObjects);
  FInfoObjects.clear();
}

// Empties the slot without removing it, so the slots after it keep their relation index. False
// means there was nothing in it.
bool TcxDetailObject::ClearInfoObject(int AIndex) {
  if (AIndex < 0 || AIndex >= InfoCount() || !FInfoObjects[static_cast<size_t>(AIndex)]) return false;
  // The slot is null before the object dies at the return, so a lookup made meanwhile finds
  // nothing there.
  std::unique_ptr<TcxDetailInfoObject> info = std::move(FInfoObjects[static_cast<size_t>(AIndex)]);
  return true;
}

// The result tells whether a cached answer was really dropped, which lets the caller skip a
// needless redraw.
bool TcxDetailObject::ClearHasChildrenFlag() {
  bool result = false;
  for (const auto& info : FInfoObjects)
    if (info && info->HasChildrenAssigned) {
      info->HasChildrenAssigned = false;
      result = true;
    }
  return result;
}

// Keeps the active index on a relation that can be shown. With three relations an index of 5
// becomes 2; if relation 2 has no detail controller, the first relation that has one is taken.
// Without relations it is -1.
void TcxDetailObject::CorrectCount(const TcxCustomDataRelationList* APatternRelations) {
  const int count = APatternRelations ? APatternRelations->Count() : 0;
  grow(count);
  if (count == 0) {
    ActiveRelationIndex = -1;
    return;
  }
  ActiveRelationIndex = std::clamp(ActiveRelationIndex, 0, count - 1);
  if (APatternRelations->Items(ActiveRelationIndex)->DetailDataController() != nullptr) return;
  for (int i = 0; i < count; ++i)
    if (APatternRelations->Items(i)->DetailDataController() != nullptr) {
      ActiveRelationIndex = i;
      return;
    }
}

// An index out of range and an empty slot both give null.
TcxDetailInfoObject* TcxDetailObject::GetInfoObject(int AIndex) const {
  if (AIndex < 0 || AIndex >= InfoCount()) return nullptr;
  return FInfoObjects[static_cast<size_t>(AIndex)].get();
}

// Replaces the slot's former object, growing the slots as needed; a negative index is ignored, and
// the object passed in then dies with the parameter.
void TcxDetailObject::SetInfoObject(int AIndex, std::unique_ptr<TcxDetailInfoObject> AValue) {
  if (AIndex < 0) return;
  grow(AIndex + 1);
  FInfoObjects[static_cast<size_t>(AIndex)] = std::move(AValue);
}

TObject* TcxDetailObject::GetLinkObject(int AIndex) const {
  TcxDetailInfoObject* info = GetInfoObject(AIndex);
  return info ? info->LinkObject.get() : nullptr;
}

void TcxDetailObject::SetLinkObject(int AIndex, std::unique_ptr<TObject> AValue) {
  if (AIndex < 0) return;
  grow(AIndex + 1);
  auto& slot = FInfoObjects[static_cast<size_t>(AIndex)];
  // An existing slot is reused, so setting a link keeps the has-children answer cached there.
  if (!slot) slot = std::make_unique<TcxDetailInfoObject>();
  slot->LinkObject.reset(AValue.release());
}

int TcxDetailObject::LinkObjectCount() const {
  int result = 0;
  for (const auto& info : FInfoObjects)
    if (info && info->LinkObject) ++result;
  return result;
}

// --- controller: modes and binding ---------------------------------------------------------------
TcxDataControllerDetailMode TcxCustomDataController::GetDetailMode() const {
  // A master relation with record -1 binds a pattern, one with a record binds a clone. Without a
  // relation the pattern flag decides.
  if (FMasterRelation != nullptr) return FMasterRecordIndex == -1 ? dcdmPattern : dcdmClone;
  return FIsPattern ? dcdmPattern : dcdmNone;
}

// Creates the list on first use. Code that only wants to look tests FRelations or calls
// RelationsIfCreated instead.
TcxCustomDataRelationList* TcxCustomDataController::Relations() {
  if (!FRelations) FRelations.reset(new TcxCustomDataRelationList(this));
  return FRelations.get();
}

std::unique_ptr<TcxCustomDataRelation> TcxCustomDataController::CreateRelation(TcxCustomDataRelationList* AList,
                                                                                TObject* AItem) {
  return std::make_unique<TcxCustomDataRelation>(AList, AItem);
}

void TcxCustomDataController::SetIsPattern(bool AValue) {
  // While the data change count is up, a controller bound to a relation refuses to become a
  // pattern.
  if (AValue && FDataChangeRefCount != 0 && FMasterRelation != nullptr) throw core::EdxException(u"!");
  // The requested value is kept apart from the one in force, which is false as long as the data
  // change count isn't zero.
  FIsPatternSave = AValue;
  const bool value = FDataChangeRefCount == 0 ? AValue : false;
  // The costly rebuild below runs only when the value in force changes.
  if (value == FIsPattern) return;
  FIsPattern = value;
  if (!IsDestroying()) RestructData();
}

void TcxCustomDataController::SetMasterMode(TcxCustomDataRelation* ARelation, bool AIsPattern) {
  BeginFullUpdate();
  rtl::ScopeExit end([this] { EndFullUpdate(); });
  SetMasterRelation(ARelation, -1);
  SetIsPattern(AIsPattern);
}

// A master record index of -1 binds a pattern, or unbinds when the relation is null; other indexes
// bind a clone to that record. The old binding is undone completely before the new one is made.
void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) {
  const bool patternBinding = AMasterRecordIndex == -1;
  // Already unbound: nothing changes, so nothing is reported.
  if (ARelation == nullptr && FMasterRelation == nullptr && patternBinding && FMasterRecordIndex == -1) return;
  rtl::UpdateScope end(*this);
  if (TcxCustomDataRelation* old = FMasterRelation) {
    // A pattern that is let go or rebound as one clears the relation's pointer to it; in the other
    // cases the controller gives up its records source.
    if (old->FDetailDataController == this && patternBinding)
      old->FDetailDataController = nullptr;
    else
      SetCustomDataSource(nullptr);
    if (TcxCustomDataController* oldMaster = old->DataController()) {
      if (oldMaster->FCreatingDataController == this) oldMaster->FCreatingDataController = nullptr;
    }
    // Callers that unbind several clones lock the list because of this report.
    if (TcxCustomDataRelationList* list = old->RelationList()) list->Changed(nullptr);
  }
  FMasterRelation = ARelation;
  if (ARelation != nullptr) {
    if (patternBinding) {
      ARelation->FDetailDataController = this;
      ARelation->Changed();
    } else {
      // A clone reads the pattern's records source for its own master record.
      if (TcxCustomDataController* pattern = GetPatternDataController())
        SetCustomDataSource(pattern->GetCustomDataSource());
      // Until its link object is stored, the new clone can't be found through the master's
      // records; this pointer lets ForEachDetail reach it meanwhile.
      if (TcxCustomDataController* master = ARelation->DataController()) master->FCreatingDataController = this;
    }
  }
  FMasterRecordIndex = AMasterRecordIndex;
  // Comes after both the relation and the record index are set, so listeners see the finished
  // binding.
  LayoutChanged({lcData});
}

// Cuts the pointers in both directions without an update, a report or a change of the records
// source, unlike SetMasterRelation.
void TcxCustomDataController::detachFromMasterRelation() {
  TcxCustomDataRelation* relation = FMasterRelation;
  if (relation == nullptr) return;
  FMasterRelation = nullptr;
  if (relation->FDetailDataController == this) relation->FDetailDataController = nullptr;
  if (TcxCustomDataController* master = relation->DataController())
    if (master->FCreatingDataController == this) master->FCreatingDataController = nullptr;
}

void TcxCustomDataController::relationsRemoveField(TcxCustomDataField* AField) {
  if (FRelations) FRelations->RemoveDataField(AField);
}

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? FMasterRelation->DataController() : nullptr;
}

// Climbs from master to master; a controller without a master relation is its own root.
TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* result = this;
  while (TcxCustomDataController* master = result->GetMasterDataController()) result = master;
  return result;
}

namespace {
// Searches the relation tree depth first, starting with the controller's own relations.
TcxCustomDataController* relationsFindPattern(TcxCustomDataController* AController, const TObject* AItem) {
  TcxCustomDataRelationList* relations = AController->RelationsIfCreated();
  if (relations == nullptr) return nullptr;
  // A match ends the search even when that relation has no detail controller; the result is then
  // null.
  if (TcxCustomDataRelation* relation = relations->FindByItem(AItem)) return relation->DetailDataController();
  for (int i = 0; i < relations->Count(); ++i)
    if (TcxCustomDataController* pattern = relations->Items(i)->DetailDataController())
      if (TcxCustomDataController* found = relationsFindPattern(pattern, AItem)) return found;
  return nullptr;
}
}  // namespace

// A controller without a master relation is its own pattern. For a bound one, the relation's item
// is looked up from the root down, since the item identifies the relation across patterns and
// clones.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  if (FMasterRelation == nullptr) return this;
  return relationsFindPattern(GetRootDataController(), FMasterRelation->Item());
}

// --- controller: clones --------------------------------------------------------------------------
TObject* TcxCustomDataController::detailLinkObject(int ARecordIndex, int ARelationIndex) {
  TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex);
  if (detail == nullptr) return nullptr;
  TObject* link = detail->GetLinkObject(ARelationIndex);
  // While a link is being made, a nested request gets null instead of starting a second creation.
  if (link != nullptr || FInCreateDetailLinkObject) return link;
  if (ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return nullptr;
  TcxCustomDataController* pattern = GetPatternDataController();
  const bool patternWasCreating = pattern ? pattern->FInCreateDetailLinkObject : false;
  FInCreateDetailLinkObject = true;
  if (pattern) pattern->FInCreateDetailLinkObject = true;
  // The own flag was false on entry, or the method would have returned above. The pattern may
  // already have been creating for another clone, so it gets its former value back.
  rtl::ScopeExit guards([this, pattern, patternWasCreating] {
    FInCreateDetailLinkObject = false;
    if (pattern && pattern != this) pattern->FInCreateDetailLinkObject = patternWasCreating;
  });
  std::unique_ptr<TObject> created = CreateDetailLinkObject(FRelations->Items(ARelationIndex), ARecordIndex);
  // The creation is over; from now on the clone is found through its link object.
  FCreatingDataController = nullptr;
  // The view may have changed the records meanwhile: a link made for a
  // detail object that is gone is dropped.
  if (ARecordIndex >= GetRecordCount() || FRelations->GetValueAsDetailObject(ARecordIndex) != detail) return nullptr;
  link = created.get();
  // The detail object owns the link from here; link stays as a plain pointer for the caller.
  if (link != nullptr) detail->SetLinkObject(ARelationIndex, std::move(created));
  return link;
}

TObject* TcxCustomDataController::GetDetailLinkObject(int ARecordIndex, int ARelationIndex) {
  TObject* link = detailLinkObject(ARecordIndex, ARelationIndex);
  // A first attempt can fail because the records changed while the link was being made, so one
  // more is made. The flag keeps nested calls from retrying as well.
  if (link == nullptr && !FInRetryDetailLinkObject) {
    rtl::ScopedValue<bool> retry(FInRetryDetailLinkObject, true);
    link = detailLinkObject(ARecordIndex, ARelationIndex);
  }
  return link;
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(int ARecordIndex, int ARelationIndex) {
  TObject* link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

// Only looks: unlike GetDetailDataController it creates neither a detail object nor a link, so it
// suits loops over many records.
TcxCustomDataController* TcxCustomDataController::FindDetailDataController(int ARecordIndex, int ARelationIndex) {
  if (!FRelations || FRelations->DataField() == nullptr) return nullptr;
  TcxDetailObject* detail = FRelations->GetValueAsDetailObject(ARecordIndex);
  TObject* link = detail ? detail->GetLinkObject(ARelationIndex) : nullptr;
  return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

bool TcxCustomDataController::IsDetailDataControllerExist(int ARecordIndex, int ARelationIndex) {
  return FindDetailDataController(ARecordIndex, ARelationIndex) != nullptr;
}

void TcxCustomDataController::ClearDetailLinkObject(int ARecordIndex, int ARelationIndex) {
  // Reported only when the record has a detail object.
  if (FRelations && FRelations->ClearDetailObject(ARecordIndex, ARelationIndex)) Change({dccDetail});
}

void TcxCustomDataController::ClearDetails() {
  if (!FRelations || FRelations->DataField() == nullptr) return;
  rtl::UpdateScope end(*this);
  // Index -1 empties all slots of a record; the enclosing scope holds the updates together.
  for (int i = 0; i < GetRecordCount(); ++i) ClearDetailLinkObject(i, -1);
}

void TcxCustomDataController::ClearDetailsMasterRelation(TcxCustomDataRelation* ARelation) {
  if (!FRelations || FRelations->DataField() == nullptr) return;
  // Needs the relation to be in its list still; otherwise the index is -1 and no clone is found.
  const int index = ARelation->Index();
  if (index < 0) return;
  // Each clone reports to this list as it is unbound; without the lock that would clear the links
  // during the loop.
  RelationsQuietLock lock(FRelations.get());
  for (int i = 0; i < GetRecordCount(); ++i)
    if (TcxCustomDataController* clone = FindDetailDataController(i, index)) clone->SetMasterRelation(nullptr, -1);
}

// --- controller: active relation and expansion --------------------------------------------------
int TcxCustomDataController::GetDetailActiveRelationIndex(int ARecordIndex) {
  // Tested first so that a mere question doesn't go through the creation or removal in
  // GetDetailObject.
  if (!FRelations || FRelations->IsEmpty()) return -1;
  TcxDetailObject* detail = FRelations->GetDetailObject(ARecordIndex);
  return detail ? detail->ActiveRelationIndex : -1;
}

void TcxCustomDataController::ChangeDetailActiveRelationIndex(int ARecordIndex, int AIndex) {
  if (GetDetailActiveRelationIndex(ARecordIndex) == AIndex) return;
  CheckBrowseMode();
  // Fetched after CheckBrowseMode, which may change the records.
  if (TcxDetailObject* detail = Relations()->GetDetailObject(ARecordIndex)) {
    detail->ActiveRelationIndex = AIndex;
    Change({dccDetail});
  }
}

bool TcxCustomDataController::GetDetailExpanding(int ARecordIndex) {
  if (!FRelations) return false;
  TcxDetailObject* detail = FRelations->GetDetailObject(ARecordIndex);
  return detail != nullptr && detail->Expanded;
}

// True also when the record already is in the wanted state, and then no event runs. False means a
// bad index, no detail object or a refusal by the event handler.
bool TcxCustomDataController::ChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  if (GetDetailExpanding(ARecordIndex) == AExpanded) return true;
  rtl::ScopedValue<bool> expanding(FIsDetailExpanding, true);
  CheckBrowseMode();
  // Posting may have removed the record.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  // The detail object is fetched only now, as one taken before CheckBrowseMode might be gone.
  return DoChangeDetailExpanding(Relations()->GetDetailObject(ARecordIndex), ARecordIndex, AExpanded);
}

bool TcxCustomDataController::CanChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  // Without a handler the change is allowed.
  bool allow = true;
  const TcxDataDetailExpandingEvent& event = AExpanded ? FOnDetailExpanding : FOnDetailCollapsing;
  if (event) event(this, ARecordIndex, allow);
  return allow;
}

bool TcxCustomDataController::DoChangeDetailExpanding(TcxDetailObject* ADetailObject, int ARecordIndex,
                                                      bool AExpanded) {
  // The handler is asked before the state changes; after a refusal neither the change report nor
  // the later event is sent.
  if (ADetailObject == nullptr || !CanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
  ADetailObject->Expanded = AExpanded;
  TcxCustomDataController* master = GetMasterDataController();
  // While the master is locked by an update, this controller sends no report of its own.
  if (master == nullptr || master->GetLockCount() == 0) Change({dccDetail});
  const TcxDataControllerRecordEvent& event = AExpanded ? FOnDetailExpanded : FOnDetailCollapsed;
  if (event) event(this, ARecordIndex);
  return true;
}

void TcxCustomDataController::CollapseDetails() {
  CheckBrowseMode();
  if (!FRelations || FRelations->DataField() == nullptr) return;
  rtl::UpdateScope end(*this);
  const bool clearLinks = GetClearDetailsOnCollapse();
  for (int i = 0; i < GetRecordCount(); ++i) {
    // Clearing removes only the links; the detail object remains, so its flag is still reset
    // below.
    if (clearLinks) ClearDetailLinkObject(i, -1);
    if (TcxDetailObject* detail = FRelations->GetValueAsDetailObject(i)) {
      // Set directly, so the expanding and collapsing events aren't raised here.
      detail->Expanded = false;
      Change({dccDetail});
    }
  }
}

// An existing clone answers by its record count. Without one, only a data-bound controller can
// have children, and the provider's answer is kept in the relation's slot.
bool TcxCustomDataController::GetDetailHasChildren(int ARecordIndex, int ARelationIndex) {
  if (TcxCustomDataController* clone = FindDetailDataController(ARecordIndex, ARelationIndex))
    return clone->GetRecordCount() > 0;
  if (!IsDataBound()) return false;
  TcxDetailObject* detail = FRelations ? FRelations->GetDetailObject(ARecordIndex) : nullptr;
  // With no detail object there is no place for a cached answer, so children are assumed.
  if (detail == nullptr) return true;
  TcxDetailInfoObject* info = detail->GetInfoObject(ARelationIndex);
  if (info == nullptr) {
    // The slot is made just to hold the answer; no link object or clone is created. A negative
    // index gets no slot and gives false below.
    detail->SetInfoObject(ARelationIndex, std::make_unique<TcxDetailInfoObject>());
    info = detail->GetInfoObject(ARelationIndex);
    if (info == nullptr) return false;
  }
  // The provider is asked once per record and relation, until ResetHasChildrenFlag or a clearing
  // of the slot.
  if (!info->HasChildrenAssigned) {
    info->HasChildren = Provider()->GetDetailHasChildren(ARecordIndex, ARelationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

void TcxCustomDataController::ResetHasChildrenFlag() {
  if (!FRelations || FRelations->DataField() == nullptr) return;
  bool cached = false;
  for (int i = 0; i < GetRecordCount(); ++i)
    if (TcxDetailObject* detail = FRelations->GetValueAsDetailObject(i))
      if (detail->ClearHasChildrenFlag()) cached = true;
  // The expand buttons may change: redraw.
  if (cached) Change({dccLayout});
}

void TcxCustomDataController::ResetMasterHasChildrenFlag() {
  // Asked after every data change: the cheap test first.
  TcxCustomDataController* master = GetMasterDataController();
  if (master == nullptr || !IsDataBound()) return;
  const TcxDataControllerEditState state = GetEditState();
  // During an insert or edit the master keeps its cached answers.
  if (state.contains(dceInsert) || state.contains(dceEdit)) return;
  master->ResetHasChildrenFlag();
}

// --- controller: walking the details -------------------------------------------------------------
namespace {
// AChain holds one relation index per level, counted from the starting controller. With the chain
// 2, 0 it visits the clones of relation 2, then their clones of relation 0, and calls AProc on
// those. An empty chain calls it on the starting controller.
void relationsWalk(TcxCustomDataController* AController, const std::vector<int>& AChain, size_t ADepth,
                   const std::function<void(TcxCustomDataController*)>& AProc) {
  if (ADepth == AChain.size()) {
    AProc(AController);
    return;
  }
  const int relationIndex = AChain[ADepth];
  TcxCustomDataController* creating = AController->CreatingDataController();
  bool creatingVisited = false;
  for (int i = 0; i < AController->GetRecordCount(); ++i)
    if (TcxCustomDataController* next = AController->FindDetailDataController(i, relationIndex)) {
      // Remembers whether the clone under creation was already reached through a record, so that
      // it isn't visited twice.
      creatingVisited = creatingVisited || next == creating;
      relationsWalk(next, AChain, ADepth + 1, AProc);
    }
  if (creating != nullptr && !creatingVisited) relationsWalk(creating, AChain, ADepth + 1, AProc);
}
}  // namespace

void TcxCustomDataController::ForEachDetail(TcxCustomDataRelation* AMasterRelation,
                                            const std::function<void(TcxCustomDataController*)>& AProc) {
  std::vector<int> chain;
  TcxCustomDataController* root = this;
  for (TcxCustomDataRelation* relation = AMasterRelation; relation != nullptr;) {
    TcxCustomDataController* master = relation->DataController();
    if (master == nullptr) return;
    // The climb goes from the innermost relation outwards, so inserting at the front leaves the
    // outermost index first.
    chain.insert(chain.begin(), relation->Index());
    root = master;
    relation = master->GetMasterRelation();
  }
  relationsWalk(root, chain, 0, AProc);
}

void TcxCustomDataController::FocusDetails(int ARecordIndex) {
  const int relationIndex = GetDetailActiveRelationIndex(ARecordIndex);
  if (relationIndex < 0) return;
  TcxCustomDataController* clone = FindDetailDataController(ARecordIndex, relationIndex);
  if (clone == nullptr) return;
  // A clone that already has a focused row, or is on its new item row, keeps its focus.
  if (clone->GetFocusedRowIndex() == -1 && !clone->NewItemRowFocused()) clone->ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::ResetRelationByItem(TObject* AItem) {
  if (!FRelations) return;
  // The item belongs to this level, so all its details go. Otherwise the search goes down through
  // the clones that already exist.
  if (FRelations->FindByItem(AItem) != nullptr) {
    ClearDetails();
    return;
  }
  if (FRelations->Count() == 0 || FRelations->DataField() == nullptr) return;
  for (int i = 0; i < GetRecordCount(); ++i)
    for (int r = 0; r < FRelations->Count(); ++r)
      if (TcxCustomDataController* clone = FindDetailDataController(i, r)) clone->ResetRelationByItem(AItem);
}

bool TcxCustomDataController::CheckDetailsBrowseMode() {
  if (!FRelations || FRelations->DataField() == nullptr) return true;
  for (int i = 0; i < GetRecordCount(); ++i)
    for (int r = 0; r < FRelations->Count(); ++r)
      if (TcxCustomDataController* clone = FindDetailDataController(i, r)) clone->CheckBrowseMode();
  return true;
}

// A bound pattern has the links to its clones cleared from the root down, so that they are made
// anew on demand; a controller that isn't a pattern just reports changed data.
void TcxCustomDataController::UpdateRelations(TcxCustomDataRelation* ARelation) {
  if (IsDestroying()) return;
  if (IsPattern()) {
    // The clones of this pattern were made for the old relations.
    if (FMasterRelation != nullptr) GetRootDataController()->ResetRelationByItem(FMasterRelation->Item());
  } else {
    Change({dccData});
  }
}

void TcxCustomDataController::SyncMasterPos() {
  // Only a clone has a master position to follow; the notification after it goes out in every
  // mode.
  if (GetDetailMode() == dcdmClone) Change({dccSyncMasterPos});
  NotifyDataControllers();
}

// --- controller: clones follow their master records ---------------------------------------------
namespace {
// Adds ADelta to the master record index held by each clone from position AFrom on. Only links
// already made are touched.
void relationsShiftClones(TcxCustomDataController* AMaster, TcxCustomDataRelationList* ARelations, int AFrom,
                          int ADelta) {
  if (ARelations == nullptr || ARelations->DataField() == nullptr) return;
  for (int i = std::max(AFrom, 0); i < AMaster->GetRecordCount(); ++i)
    if (TcxDetailObject* detail = ARelations->GetValueAsDetailObject(i))
      detail->ForEachLinkObject([AMaster, ADelta](TObject* ALink) {
        if (TcxCustomDataController* clone = AMaster->GetDetailDataControllerByLinkObject(ALink))
          clone->ShiftMasterRecordIndex(ADelta);
      });
}
}  // namespace

void TcxCustomDataController::CorrectAfterInsert(int ARecordIndex) {
  // Runs when the new record is already listed. After an insert at 2, the former record 2 stands
  // at 3, so the shift starts there.
  relationsShiftClones(this, FRelations.get(), ARecordIndex + 1, 1);
}

void TcxCustomDataController::CorrectAfterDelete(int ARecordIndex) {
  // The editing record is settled by the deleting operations themselves
  // (DeleteRecord, DeleteRecordsAtOnce and the dataset provider).
  relationsShiftClones(this, FRelations.get(), ARecordIndex, -1);
}

}  // namespace data
