// Grid mode on a dataset that orders and filters where its records come
// from: the view's sorting and filter criteria go to the dataset, which
// reads its records again in that order and selection, and the filter
// drop-down lists the values the dataset's source holds.
#include "lib/data/cxDBData.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/scoped.h"

namespace data {

bool TcxDBDataController::IsSourceSorting() const {
  db::TDataSet* ds = DataSet();
  return IsGridMode() && ds != nullptr && ds->CanSourceOrder();
}

// Without a dataset there are no rows a mark could misstate, and a sort read
// from a stored form must survive until the dataset comes (then it is kept
// only where the dataset orders its rows; see ActiveChanged).
bool TcxDBDataController::CanSortItems() const {
  return !IsGridMode() || DataSet() == nullptr || IsSourceSorting();
}

void TcxDBDataController::DoSortingChanged() {
  if (IsSourceSorting()) {
    std::vector<db::TDataSet::TSourceOrderField> order;
    for (const TcxDataSortInfo& entry : DataControllerInfo()->SortingFieldList()) {
      auto* field = dynamic_cast<TcxDBDataField*>(entry.Field);
      if (field == nullptr || field->Field() == nullptr || field->IsLookup()) continue;
      order.push_back({field->Field()->FieldName(), entry.SortOrder == soDescending});
    }
    try {
      DataSet()->SetSourceOrder(order);
    } catch (...) {
      // The rows keep their order: so does the view's mark.
      ClearSorting(false);
      throw;
    }
  }
  TcxCustomDataController::DoSortingChanged();
}

bool TcxDBDataController::PopulateGridModeFilterValues(TcxDataFilterValueList* AList, int AItemIndex,
                                                       bool& ANullExists) {
  if (!IsSourceSorting()) return false;
  TcxDBDataField* field = DBField(AItemIndex);
  if (field == nullptr || field->IsLookup() || field->Field() == nullptr) return false;
  db::TField* dbField = field->Field();
  const int limit = AList->MaxCount() > 0 ? AList->MaxCount() : kGridModeFilterValueLimit;
  std::vector<rtl::Variant> values;
  // One more than the list takes: a blank does not count as a value.
  if (!DataSet()->SourceDistinctValues(dbField->FieldName(), limit + 1, values)) return false;
  ANullExists = false;
  std::vector<TcxFilterValueEntry> entries;
  entries.reserve(values.size());
  for (rtl::Variant& value : values) {
    if (rtl::VarIsNull(value) || rtl::VarIsEmpty(value)) {
      ANullExists = true;
      continue;
    }
    if (static_cast<int>(entries.size()) == limit) break;
    String text = dbField->DisplayTextOf(value);
    entries.push_back({std::move(value), std::move(text)});
  }
  AList->AddValues(std::move(entries));
  return true;
}

void TcxDBDataFilterCriteria::applyToSource(bool AClear) {
  auto* c = static_cast<TcxDBDataController*>(DataController());
  db::TDataSet* ds = c->DataSet();
  if (ds == nullptr) return;
  const String text = Active() && !AClear ? GetDataSetFilterText() : String();
  // The criteria compare a text ending in '*' whole, never as a prefix.
  db::TFilterOptions options = {db::foNoPartialCompare};
  if (Options().contains(TcxFilterCriteriaOption::fcoCaseInsensitive)) options += db::foCaseInsensitive;
  if (text.empty() ? !FSourceFilterSet
                   : FSourceFilterSet && ds == FSourceFilterDataSet && text == FSourceFilterText &&
                         options == FSourceFilterOptions)
    return;
  try {
    ds->SetSourceFilter(text, options);
  } catch (...) {
    // The rows stay as they were: the criteria no longer claim otherwise.
    FActive = false;
    throw;
  }
  FSourceFilterSet = !text.empty();
  FSourceFilterDataSet = ds;
  FSourceFilterText = text;
  FSourceFilterOptions = options;
}

}  // namespace data
