// The controller's sorting, grouping, filtering and find-panel operations by
// item index, and the seam through which its criteria filter the record list.
#include "lib/data/cxCustomData.h"
#include "lib/data/cxCustomData_scopes.h"
#include "lib/data/cxDataFilter.h"

namespace data {

// The controller's criteria as a filter of the record list. The criteria is
// made on first use: until then nothing filters.
class TcxCustomDataController::TCriteriaSeam : public TcxRecordListFilter {
 public:
  explicit TCriteriaSeam(TcxCustomDataController* AController) : FController(AController) {}
  // While the criteria does not exist yet this answers false. The other overrides use FFilter
  // without a null test, so they may be called only after this one has returned true.
  bool IsFiltering() override { return FController->FFilter && FController->FFilter->IsFiltering(); }
  bool SupportsMultiThreading() override { return FController->FFilter->SupportsMultiThreading(); }
  // The call goes to the criteria's DoFilterRecord, not to the controller's method of the same
  // name, which just raises the OnFilterRecord event.
  bool Accepts(int ARecordIndex) override { return FController->FFilter->DoFilterRecord(ARecordIndex); }

 protected:
  void OnBeginPass() override { FController->FFilter->BeginPass(); }
  void OnEndPass() override { FController->FFilter->EndPass(); }

 private:
  // A plain back pointer: the controller holds the seam, so the seam must not delete it.
  TcxCustomDataController* FController;
};

// The find panel's counterpart of TCriteriaSeam. A record is judged through the controller's
// DoFindFilterRecord, which hands it to the find criteria's FilterRecord. The same order holds:
// IsFiltering first, the rest only after it has said true.
class TcxCustomDataController::TFindCriteriaSeam : public TcxRecordListFilter {
 public:
  explicit TFindCriteriaSeam(TcxCustomDataController* AController) : FController(AController) {}
  bool IsFiltering() override {
    return FController->FFindFilterCriteria && FController->FFindFilterCriteria->IsFiltering();
  }
  bool SupportsMultiThreading() override { return FController->FFindFilterCriteria->SupportsMultiThreading(); }
  bool Accepts(int ARecordIndex) override { return FController->DoFindFilterRecord(ARecordIndex); }

 protected:
  // The start and end of a pass go to the filter inside the find criteria, while IsFiltering and
  // Accepts address the criteria itself.
  void OnBeginPass() override { FController->FFindFilterCriteria->Filter()->BeginPass(); }
  void OnEndPass() override { FController->FFindFilterCriteria->Filter()->EndPass(); }

 private:
  TcxCustomDataController* FController;
};

// The info object receives bare pointers and the controller keeps the ownership, so both seams
// have to live as long as the info object may run a filter pass. FDataControllerInfo must exist
// before this is called.
void TcxCustomDataController::connectFilterSeams() {
  FCriteriaSeam = std::make_unique<TCriteriaSeam>(this);
  FFindCriteriaSeam = std::make_unique<TFindCriteriaSeam>(this);
  FDataControllerInfo->ConnectFilters(FCriteriaSeam.get(), FFindCriteriaSeam.get());
}

// --- sorting and grouping by item ---------------------------------------------------------------
namespace {
// A pending edit is posted before the records move.
void postBeforeSorting(TcxCustomDataController& AController) {
  if (AController.IsEditing()) AController.Post();
}
}  // namespace

// A field missing from the sorting list counts as soNone, so clearing the sort of an unsorted item
// ends at the equality test. Clearing an existing sort goes through even when CanSortItems says
// no, because that test applies just to a real order.
void TcxCustomDataController::ChangeSorting(int AItemIndex, TdxSortOrder ASortOrder) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  TcxCustomDataControllerInfo& info = *FDataControllerInfo;
  const int index = info.GetFieldSortingIndex(field);
  const TdxSortOrder current = index >= 0 ? info.SortingFieldList()[static_cast<size_t>(index)].SortOrder : soNone;
  // This comes before the post, so asking for the order the field already has does not end a
  // pending edit.
  if (current == ASortOrder) return;
  // A sort that cannot take effect leaves no mark.
  if (ASortOrder != soNone && !CanSortItems()) return;
  postBeforeSorting(*this);
  info.ChangeSorting(field, ASortOrder);
}

void TcxCustomDataController::ChangeItemSortingIndex(int AItemIndex, int AIndex) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  if (FDataControllerInfo->GetFieldSortingIndex(field) == AIndex) return;
  // The scope opens before the post, so that what the posting changes and the new sorting order
  // fall into one update.
  UpdateScope update(*this);
  postBeforeSorting(*this);
  FDataControllerInfo->ChangeSortingIndex(field, AIndex);
}

void TcxCustomDataController::ClearSorting(bool AKeepGroupedItems) {
  UpdateScope update(*this);
  postBeforeSorting(*this);
  FDataControllerInfo->ClearSorting(AKeepGroupedItems);
}

TdxSortOrder TcxCustomDataController::GetItemSortOrder(int AItemIndex) const {
  return FDataControllerInfo->GetFieldSortOrder(GetItemField(AItemIndex));
}

int TcxCustomDataController::GetItemSortingIndex(int AItemIndex) const {
  return FDataControllerInfo->GetFieldSortingIndex(GetItemField(AItemIndex));
}

int TcxCustomDataController::GetSortingItemCount() const {
  return static_cast<int>(FDataControllerInfo->SortingFieldList().size());
}

// AIndex counts places in the sorting list, not items: with item 3 sorted first and item 1 second,
// index 0 gives 3 and index 1 gives 1. The at() call checks the range, and a negative index
// becomes a huge unsigned number that fails it.
int TcxCustomDataController::GetSortingItemIndex(int AIndex) const {
  return FDataControllerInfo->SortingFieldList().at(static_cast<size_t>(AIndex)).Field->GetIndex();
}

// There is no early return for an unchanged index, unlike ChangeItemSortingIndex: a pending edit
// is posted either way.
void TcxCustomDataController::ChangeGroupIndex(int AItemIndex, int AGroupIndex) {
  TcxCustomDataField* field = GetItemField(AItemIndex);
  UpdateScope update(*this);
  postBeforeSorting(*this);
  FDataControllerInfo->ChangeGrouping(field, AGroupIndex);
}

int TcxCustomDataController::GetItemGroupIndex(int AItemIndex) const {
  return FDataControllerInfo->GetFieldGroupIndex(GetItemField(AItemIndex));
}

int TcxCustomDataController::GetGroupingItemCount() const {
  return static_cast<int>(FDataControllerInfo->GroupingFieldList().size());
}

// AIndex is a group level. GetGroupRowValue passes a row's Level here to learn which item that
// level groups by.
int TcxCustomDataController::GetGroupingItemIndex(int AIndex) const {
  return FDataControllerInfo->GroupingFieldList().at(static_cast<size_t>(AIndex)).Field->GetIndex();
}

void TcxCustomDataController::ClearGrouping() {
  UpdateScope update(*this);
  postBeforeSorting(*this);
  FDataControllerInfo->ClearGrouping();
}

// --- filtering --------------------------------------------------------------------------------------
// The target's filter keeps its own event handlers; only Assign of a whole
// controller brings the source filter's.
void TcxCustomDataController::SetFilter(TcxDataFilterCriteria* AValue) { Filter()->AssignWithoutEvents(AValue); }

void TcxCustomDataController::SetOnFilterRecord(const TcxDataFilterRecordEvent& AValue) {
  if (FOnFilterRecord == AValue) return;
  FOnFilterRecord = AValue;
  // Another handler may accept other records although the criteria itself is the same, so the
  // criteria is told that it changed. Filter() is used because FFilter may still be null here.
  Filter()->Changed();
}

// A record is accepted unless the handler sets the flag to false, so without a handler every
// record passes.
bool TcxCustomDataController::DoFilterRecord(int ARecordIndex) {
  bool accept = true;
  if (FOnFilterRecord) FOnFilterRecord(this, ARecordIndex, accept);
  return accept;
}

rtl::String TcxCustomDataController::GetFindFilterText() { return FindFilterCriteria()->Text(); }

void TcxCustomDataController::SetFindFilterText(const rtl::String& AValue) { FindFilterCriteria()->SetText(AValue); }

bool TcxCustomDataController::GetUseExtendedFindFilterTextSyntax() {
  return FindFilterCriteria()->UseExtendedSyntax();
}

void TcxCustomDataController::SetUseExtendedFindFilterTextSyntax(bool AValue) {
  FindFilterCriteria()->SetUseExtendedSyntax(AValue);
}

void TcxCustomDataController::AddFindFilterItem(int AItemIndex) { FindFilterCriteria()->AddItem(AItemIndex); }

void TcxCustomDataController::RemoveFindFilterItem(int AItemIndex) { FindFilterCriteria()->RemoveItem(AItemIndex); }

void TcxCustomDataController::ClearFindFilterItems() { FindFilterCriteria()->ClearItems(); }

// A null find criteria simply means that nothing is being searched for.
bool TcxCustomDataController::IsFindFiltering() {
  return FFindFilterCriteria != nullptr && FFindFilterCriteria->IsFiltering();
}

int TcxCustomDataController::GetFindFilterTextStartPosition(int ARecordIndex, int AItemIndex,
                                                            rtl::String& AHighlightedText) {
  // The caller's string is emptied first, so that text from an earlier call cannot pass for a
  // match of this one.
  AHighlightedText.clear();
  return FindFilterCriteria()->GetTextStartPosition(ARecordIndex, AItemIndex, AHighlightedText);
}

bool TcxCustomDataController::DoFindFilterRecord(int ARecordIndex) {
  return FindFilterCriteria()->FilterRecord(ARecordIndex);
}

int TcxCustomDataController::SetIncrementalFilter(int AItemIndex, const rtl::String& AText) {
  // No bracket: the answer is read from the rebuilt list.
  return FDataControllerInfo->SetIncrementalFilter(GetItemField(AItemIndex), AText);
}

void TcxCustomDataController::ResetIncrementalFilter() {
  // Nothing is returned from the rebuilt list here, so the reset can run inside an update scope,
  // which SetIncrementalFilter cannot.
  UpdateScope update(*this);
  FDataControllerInfo->ResetIncrementalFilter();
}

bool TcxCustomDataController::HasIncrementalFilter() const { return FDataControllerInfo->HasIncrementalFilter(); }

rtl::String TcxCustomDataController::GetIncrementalFilterText() const {
  return FDataControllerInfo->GetIncrementalFilterText();
}

// Changes the text of a filter that is already set and keeps its field. False means that there was
// no filter or that the text was the same; true means that the text was handed on, not that a
// record matched.
bool TcxCustomDataController::ChangeIncrementalFilterText(const rtl::String& AText) {
  if (!HasIncrementalFilter() || AText == GetIncrementalFilterText()) return false;
  FDataControllerInfo->SetIncrementalFilter(FDataControllerInfo->IncrementalFilterField(), AText);
  return true;
}

}  // namespace data
