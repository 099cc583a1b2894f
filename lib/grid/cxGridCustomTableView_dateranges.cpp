// Grouping by date ranges: the view data turns a grouped date item's values
// into the values and texts of the ranges that hold them, and the grid's
// data controller hands them to the grouping of the data controller.
#include "lib/core/cxDateUtils.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridDateRanges.h"

namespace grid {

// Turns dates into the values and texts of the ranges that hold them, for grouping and sorting,
// and strips the time from dates for filtering. The data controller's methods pass each question
// to the view data, which finds the item by the field's index and asks that item's range set. An
// item has custom grouping only while its range set is filled, so PrepareCustomDataComparison,
// which initialises the sets of grouped date items, has to come before the comparisons. Values
// that hold no date pass through unchanged.
bool TcxCustomGridTableItem::SupportsGroupingDateRanges(bool ACheckHandlers) {
  if (!FDataBinding || !data::IsDateTimeValueTypeClass(FDataBinding->ValueTypeClass())) return false;
  if (ACheckHandlers)
    return static_cast<bool>(OnInitGroupingDateRanges) ||
           (FGridView && static_cast<bool>(FGridView->OnInitGroupingDateRanges));
  return FGroupingDateRanges && !FGroupingDateRanges->IsEmpty();
}

// ---- view data ----------------------------------------------------------------------------------------------

namespace {
TcxCustomGridTableItem* fieldItem(TcxCustomGridTableView* AView, data::TcxCustomDataField* AField) {
  if (!AView || !AField) return nullptr;
  const int index = AField->GetIndex();
  // Fields and items share one numbering, so the field's index picks the item directly. A field
  // beyond the items gives null, which the callers take as an item with no custom handling.
  return index >= 0 && index < AView->ItemCount() ? AView->Items(index) : nullptr;
}

// The date a value is grouped by: its date part unless the ranges need the time.
bool groupingDate(TcxGridDateRanges* ARanges, const rtl::Variant& AValue, rtl::TDateTime& ADate) {
  // Blank values are turned away before the conversion, so they cannot end up in a range. The
  // value path then returns them as they came, and the text path gives an empty string.
  if (rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue)) return false;
  try {
    ADate = rtl::VarToDateTime(AValue);
  } catch (const rtl::Exception&) {
    return false;
  }
  // With the time dropped, all moments of a day become one date: 45000.75 (six in the evening) and
  // 45000.25 both become 45000.
  if (!ARanges->NeedTime()) ADate = core::dxDateOf(ADate);
  return true;
}
}  // namespace

bool TcxCustomGridTableViewData::HasCustomDataHandling(TcxCustomGridTableItem* AItem,
                                                       TcxGridDataOperation AOperation) {
  if (!AItem) return false;
  // Sorting falls to the default and gets false here, because whether a sort uses ranges also
  // depends on the grouping level. NeedsCustomDataComparison decides that.
  switch (AOperation) {
    case doGrouping: return AItem->SupportsGroupingDateRanges(false);
    case doFiltering: return AItem->CanIgnoreTimeForFiltering();
    default: return false;
  }
}

bool TcxCustomGridTableViewData::HasCustomDataHandling(data::TcxCustomDataField* AField,
                                                       TcxGridDataOperation AOperation) {
  return HasCustomDataHandling(fieldItem(GridView(), AField), AOperation);
}

rtl::Variant TcxCustomGridTableViewData::GetCustomDataValue(TcxCustomGridTableItem* AItem, const rtl::Variant& AValue,
                                                            TcxGridDataOperation AOperation) {
  if (rtl::VarIsNull(AValue) || !AItem) return AValue;
  // Filtering never looks at the ranges; it only needs the day. A value that cannot be converted
  // to a date is returned as it is instead of failing the whole filter list.
  if (AOperation == doFiltering) {
    try {
      return rtl::VarFromDateTime(core::dxDateOf(rtl::VarToDateTime(AValue)));
    } catch (const rtl::Exception&) {
      return AValue;
    }
  }
  TcxGridGroupingDateRanges* ranges = AItem->GroupingDateRanges();
  rtl::TDateTime date = 0;
  if (!groupingDate(ranges, AValue, date)) return AValue;
  TcxCustomGridDateRange* range = ranges->GetRange(date);
  // A date that no range holds stands for itself, so it still groups with equal dates.
  if (!range) return rtl::VarFromDateTime(date);
  // Grouping compares the value of the range, while sorting takes a separate one, so a range can
  // order its dates differently from how it groups them.
  return AOperation == doGrouping ? range->GetValue(date) : range->GetSortingValue(date);
}

rtl::Variant TcxCustomGridTableViewData::GetCustomDataValue(data::TcxCustomDataField* AField,
                                                            const rtl::Variant& AValue,
                                                            TcxGridDataOperation AOperation) {
  return GetCustomDataValue(fieldItem(GridView(), AField), AValue, AOperation);
}

String TcxCustomGridTableViewData::GetCustomDataDisplayText(int AItemIndex, const rtl::Variant& AValue) {
  TcxCustomGridTableView* view = GridView();
  if (AItemIndex < 0 || AItemIndex >= view->ItemCount()) return String();
  TcxGridGroupingDateRanges* ranges = view->Items(AItemIndex)->GroupingDateRanges();
  rtl::TDateTime date = 0;
  if (!groupingDate(ranges, AValue, date)) return String();
  TcxCustomGridDateRange* range = ranges->GetRange(date);
  // The empty string means that no range names this date. The overload for records relies on it to
  // fall back to the record's own text.
  return range ? range->GetDisplayText(date) : String();
}

String TcxCustomGridTableViewData::GetCustomDataDisplayText(int ARecordIndex, int AItemIndex,
                                                            TcxGridDataOperation AOperation) {
  TcxCustomGridTableView* view = GridView();
  if (AItemIndex < 0 || AItemIndex >= view->ItemCount()) return String();
  data::TcxCustomDataController* dc = DataController();
  const rtl::Variant value = dc->GetValue(ARecordIndex, AItemIndex);
  String text;
  if (AOperation == doGrouping) text = GetCustomDataDisplayText(AItemIndex, value);
  if (!text.empty()) return text;
  // The record's own text of its custom value (a date outside every range
  // shows as its date).
  TcxCustomGridTableItem* item = view->Items(AItemIndex);
  editors::TcxCustomEditProperties* properties = item->GetProperties(ARecordIndex);
  // Properties that edit the value itself can format the custom value, so a filter entry shows the
  // date without its time. For other value sources the controller's stored text is used instead.
  if (properties && properties->GetEditValueSource(false) == data::TcxDataEditValueSource::evsValue)
    return properties->GetDisplayText(GetCustomDataValue(item, value, AOperation), true);
  return dc->GetDisplayText(ARecordIndex, AItemIndex);
}

bool TcxCustomGridTableViewData::NeedsCustomDataComparison(data::TcxCustomDataField* AField,
                                                           data::TcxDataControllerComparisonMode AMode) {
  TcxCustomGridTableItem* item = fieldItem(GridView(), AField);
  if (!item || AMode == data::dccmOther || !HasCustomDataHandling(item, doGrouping)) return false;
  // Grouping always compares by range once the item has ranges, whatever its level.
  if (AMode == data::dccmGrouping) return true;
  const int groupIndex = item->GroupIndex();
  if (groupIndex == -1) return false;
  // With three grouped items, levels 0 and 1 sort by range because both are below 2, so the levels
  // inside them are not split up by single dates. Level 2, the innermost, does so only if its
  // ranges ask for sorting by time.
  return groupIndex < GridView()->GroupedItemCount() - 1 || item->GroupingDateRanges()->NeedSortingByTime();
}

// ---- the grid's data controller -------------------------------------------------------------------------------

bool TcxGridDataController::NeedsCustomDataComparison(data::TcxCustomDataField* AField,
                                                      data::TcxDataControllerComparisonMode AMode) const {
  TcxCustomGridTableView* view = GridView();
  return view && view->ViewData() && view->ViewData()->NeedsCustomDataComparison(AField, AMode);
}

rtl::Variant TcxGridDataController::GetCustomComparedValue(data::TcxCustomDataField* AField,
                                                           const rtl::Variant& AValue,
                                                           data::TcxDataControllerComparisonMode AMode) const {
  TcxCustomGridTableView* view = GridView();
  if (!view || !view->ViewData()) return AValue;
  // Every mode but sorting is answered with the grouping value.
  return view->ViewData()->GetCustomDataValue(AField, AValue, AMode == data::dccmSorting ? doSorting : doGrouping);
}

void TcxCustomGridTableView::PrepareGroupingDateRanges() {
  for (int i = 0; i < GroupedItemCount(); ++i) {
    TcxCustomGridTableItem* item = GroupedItems(i);
    // Grouped items of other value types are skipped, since ranges apply to dates only.
    if (item && item->DataBinding() && data::IsDateTimeValueTypeClass(item->DataBinding()->ValueTypeClass()))
      item->InitGroupingDateRanges();
  }
}

void TcxGridDataController::PrepareCustomDataComparison() {
  if (TcxCustomGridTableView* view = GridView()) view->PrepareGroupingDateRanges();
}

rtl::String TcxGridDataController::GetGroupingDisplayText(int ARecordIndex, data::TcxCustomDataField* AField) const {
  TcxCustomGridTableView* view = GridView();
  if (!view || !view->ViewData() || !AField) return data::TcxDataController::GetGroupingDisplayText(ARecordIndex, AField);
  return view->ViewData()->GetCustomDataDisplayText(ARecordIndex, AField->GetIndex(), doGrouping);
}

rtl::Variant TcxGridDataController::GetFilterDataValue(int ARecordIndex, data::TcxCustomDataField* AField) const {
  rtl::Variant value = data::TcxDataController::GetFilterDataValue(ARecordIndex, AField);
  TcxCustomGridTableView* view = GridView();
  // The base value is read first and then cut to its day, so two records of the same day give one
  // filter value. GetFilterDisplayText makes the same test, which keeps the text in step with the
  // value.
  if (view && view->ViewData() && AField && view->ViewData()->HasCustomDataHandling(AField, doFiltering))
    value = view->ViewData()->GetCustomDataValue(AField, value, doFiltering);
  return value;
}

rtl::String TcxGridDataController::GetFilterDisplayText(int ARecordIndex, int AItemIndex) const {
  TcxCustomGridTableView* view = GridView();
  if (view && view->ViewData() && AItemIndex >= 0 && AItemIndex < view->ItemCount() &&
      view->ViewData()->HasCustomDataHandling(view->Items(AItemIndex), doFiltering))
    return view->ViewData()->GetCustomDataDisplayText(ARecordIndex, AItemIndex, doFiltering);
  return data::TcxDataController::GetFilterDisplayText(ARecordIndex, AItemIndex);
}

bool TcxGridDataController::CanReadFilterValuesInPlace(data::TcxCustomDataField* AField) const {
  TcxCustomGridTableView* view = GridView();
  // Stored values still carry their time, so a field that ignores it must go through
  // GetFilterDataValue and cannot be read in place.
  if (view && view->ViewData() && AField && view->ViewData()->HasCustomDataHandling(AField, doFiltering))
    return false;
  return data::TcxDataController::CanReadFilterValuesInPlace(AField);
}

}  // namespace grid
