// The table view's columns: options, styles, summary, grouping, selection,
// capabilities, filter-row values, best fit and stored layouts.
#include <algorithm>

#include "lib/editors/cxFilterControlUtils.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "lib/data/cxDataFilter.h"
#include "platform/ui/image_list.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

using Kind = grid::TcxGridViewChangeKind;
using Change = grid::TcxGridTableItemChange;

// ---- options -------------------------------------------------------------------------------------------------

#define CX_COLUMN_OPTION_SETTER(Name, AChange)                  \
  void TcxCustomGridColumnOptions::Set##Name(bool AValue) {     \
    if (F##Name == AValue) return;                              \
    F##Name = AValue;                                           \
    Changed(AChange);                                           \
  }
// An equal value returns before anything is notified. AutoWidthSizable and GroupFooters report a
// size change, while CellMerging and HorzSizing report a layout change.
CX_COLUMN_OPTION_SETTER(AutoWidthSizable, Change::ticSize)
CX_COLUMN_OPTION_SETTER(CellMerging, Change::ticLayout)
CX_COLUMN_OPTION_SETTER(GroupFooters, Change::ticSize)
CX_COLUMN_OPTION_SETTER(HorzSizing, Change::ticLayout)
#undef CX_COLUMN_OPTION_SETTER

void TcxCustomGridColumnOptions::Assign(rtl::TPersistent* Source) {
  // The setters are used instead of the fields so that each option that really differs notifies
  // the column. A source of another class skips this block and is left to the base call below.
  if (auto* s = dynamic_cast<TcxCustomGridColumnOptions*>(Source)) {
    SetAutoWidthSizable(s->FAutoWidthSizable);
    SetCellMerging(s->FCellMerging);
    SetGroupFooters(s->FGroupFooters);
    SetHorzSizing(s->FHorzSizing);
  }
  grid::TcxCustomGridTableItemOptions::Assign(Source);
}

// ---- styles ----------------------------------------------------------------------------------------------------

TcxGridColumn* TcxGridColumnStyles::Column() const { return dynamic_cast<TcxGridColumn*>(Item()); }

// Gives null when the item sits in a view that is not a table view; GetDefaultViewParams then
// falls back to the base styles.
TcxGridTableView* TcxGridColumnStyles::GridView() const { return dynamic_cast<TcxGridTableView*>(GetGridView()); }

// Shared body of the event setters below: a handler equal to the current one causes no change, a
// different one is stored before the column reports a property change.
template <class E>
void TcxGridColumnStyles::SetEvent(E& AField, const E& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  Item()->Changed(Change::ticProperty);
}

void TcxGridColumnStyles::SetOnGetFooterStyle(const TcxGridGetCellStyleEvent& A) { SetEvent(FOnGetFooterStyle, A); }
void TcxGridColumnStyles::SetOnGetFooterStyleEx(const TcxGridGetFooterStyleExEvent& A) {
  SetEvent(FOnGetFooterStyleEx, A);
}
void TcxGridColumnStyles::SetOnGetFooterSummaryStyle(const TcxGridGetFooterSummaryStyleEvent& A) {
  SetEvent(FOnGetFooterSummaryStyle, A);
}
void TcxGridColumnStyles::SetOnGetGroupSummaryStyle(const TcxGridGetGroupSummaryStyleEvent& A) {
  SetEvent(FOnGetGroupSummaryStyle, A);
}
void TcxGridColumnStyles::SetOnGetHeaderStyle(const TcxGridGetHeaderStyleEvent& A) { SetEvent(FOnGetHeaderStyle, A); }

// AData is untyped and its real type depends on Index: a TcxGridRowFooterCellPos for isFooter, a
// TcxGridGroupSummaryInfo for isGroupSummary. The casts are unchecked, so a caller must pair the
// index with the matching structure or pass null; isHeader ignores AData.
void TcxGridColumnStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  TcxGridTableView* view = GridView();
  if (!view) {
    grid::TcxCustomGridTableItemStyles::GetDefaultViewParams(Index, AData, AParams);
    return;
  }
  switch (Index) {
    case isFooter: {
      auto* pos = static_cast<TcxGridRowFooterCellPos*>(AData);
      // Without a position the footer parameters are asked for with no row, group level -1 and no
      // summary item.
      if (pos)
        view->Styles()->GetFooterParams(pos->Row, Column(), pos->FooterGroupLevel, pos->SummaryItem, AParams);
      else
        view->Styles()->GetFooterParams(nullptr, Column(), -1, nullptr, AParams);
      break;
    }
    case isGroupSummary: {
      auto* info = static_cast<TcxGridGroupSummaryInfo*>(AData);
      view->Styles()->GetGroupSummaryParams(info ? info->Row : nullptr, info ? info->SummaryItem : nullptr, AParams);
      break;
    }
    case isHeader: view->Styles()->GetHeaderParams(Column(), AParams); break;
    default: grid::TcxCustomGridTableItemStyles::GetDefaultViewParams(Index, AData, AParams); break;
  }
}

// The handlers run from the general to the specific and share one style variable, so a later
// handler sees and may replace what an earlier one chose. The summary handler is asked only when
// there is a summary item. A style still null at the end means no handler chose one.
void TcxGridColumnStyles::GetFooterParams(TcxCustomGridRow* ARow, int AFooterGroupLevel,
                                          data::TcxDataSummaryItem* ASummaryItem, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  TcxGridTableView* view = GridView();
  if (FOnGetFooterStyle) FOnGetFooterStyle(view, ARow, Column(), style);
  if (FOnGetFooterStyleEx) FOnGetFooterStyleEx(view, ARow, Column(), AFooterGroupLevel, style);
  if (ASummaryItem && FOnGetFooterSummaryStyle)
    FOnGetFooterSummaryStyle(view, ARow, Column(), AFooterGroupLevel, ASummaryItem, style);
  // Packs the arguments in the form that the isFooter case of GetDefaultViewParams casts back. The
  // structure lives on the stack, so the pointer is good only during this call.
  TcxGridRowFooterCellPos pos{ARow, Column(), AFooterGroupLevel, ASummaryItem};
  GetViewParams(isFooter, &pos, AParams, style);
}

// The handler is asked only for a real group row. With a null row the style stays null, and the
// row and summary item still travel on in the info structure for the defaults.
void TcxGridColumnStyles::GetGroupSummaryParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                                                core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (ARow && FOnGetGroupSummaryStyle) FOnGetGroupSummaryStyle(GridView(), ARow, Column(), ASummaryItem, style);
  TcxGridGroupSummaryInfo info{ARow, ASummaryItem};
  GetViewParams(isGroupSummary, &info, AParams, style);
}

// A header has no row or summary item to describe, so the data pointer is null and the isHeader
// case takes the column itself.
void TcxGridColumnStyles::GetHeaderParams(core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(GridView(), Column(), style);
  GetViewParams(isHeader, nullptr, AParams, style);
}

// The base copies its part first, then the column's own styles are copied by index, with
// isColumnLast included. The handlers go through their setters, so only those that differ report a
// change.
void TcxGridColumnStyles::Assign(rtl::TPersistent* Source) {
  grid::TcxCustomGridTableItemStyles::Assign(Source);
  if (auto* s = dynamic_cast<TcxGridColumnStyles*>(Source)) {
    for (int i = isColumnFirst; i <= isColumnLast; ++i) SetStyle(i, s->GetStyle(i));
    SetOnGetFooterStyle(s->FOnGetFooterStyle);
    SetOnGetFooterStyleEx(s->FOnGetFooterStyleEx);
    SetOnGetFooterSummaryStyle(s->FOnGetFooterSummaryStyle);
    SetOnGetGroupSummaryStyle(s->FOnGetGroupSummaryStyle);
    SetOnGetHeaderStyle(s->FOnGetHeaderStyle);
  }
}

// ---- summary ------------------------------------------------------------------------------------------------------

data::TcxDataSummaryItems* TcxGridColumnSummary::SummaryItems(int AIndex) const {
  // The summary belongs to the data controller, not to the column. Without a controller this gives
  // null, which the getters turn into an empty answer and the setters into no action.
  data::TcxCustomDataController* dc = FColumn->DataController();
  if (!dc) return nullptr;
  data::TcxDataSummary* summary = dc->Summary();
  // Index 0 is the view footer. Indexes 1 and 2 both use the default group summary items and are
  // told apart only by Position: 1 is the group footer, 2 the group row. The cast gives both
  // branches of the conditional one type.
  return AIndex == 0 ? static_cast<data::TcxDataSummaryItems*>(summary->FooterSummaryItems())
                     : summary->DefaultGroupSummaryItems();
}

// Indexes 0 and 1 both give spFooter, which is no clash because SummaryItems returns a different
// collection for each. Only index 2 gives spGroup.
data::TcxSummaryPosition TcxGridColumnSummary::Position(int AIndex) const {
  return AIndex == 2 ? data::spGroup : data::spFooter;
}

// Summary entries are looked up by the column's index, read anew on each call so that it is
// current after columns have moved.
int TcxGridColumnSummary::ItemIndex() const { return FColumn->Index(); }

// A column without a data controller reads as having no summary.
data::TcxSummaryKind TcxGridColumnSummary::Kind(int AIndex) const {
  data::TcxDataSummaryItems* items = SummaryItems(AIndex);
  return items ? items->GetDataItemKind(ItemIndex(), Position(AIndex)) : data::skNone;
}

// Writes straight into the data controller's summary; the column keeps no copy, and without a
// controller the value is dropped.
void TcxGridColumnSummary::SetKind(int AIndex, data::TcxSummaryKind AValue) {
  if (data::TcxDataSummaryItems* items = SummaryItems(AIndex))
    items->SetDataItemKind(ItemIndex(), Position(AIndex), AValue);
}

String TcxGridColumnSummary::Format(int AIndex) const {
  data::TcxDataSummaryItems* items = SummaryItems(AIndex);
  return items ? items->GetDataItemFormat(ItemIndex(), Position(AIndex)) : String();
}

void TcxGridColumnSummary::SetFormat(int AIndex, const String& AValue) {
  if (data::TcxDataSummaryItems* items = SummaryItems(AIndex))
    items->SetDataItemFormat(ItemIndex(), Position(AIndex), AValue);
}

// Index 1 with spFooter is the group footer entry, the same pair that Position(1) gives.
bool TcxGridColumnSummary::SortByGroupFooterSummary() const {
  data::TcxDataSummaryItems* items = SummaryItems(1);
  return items && items->GetDataItemSorted(ItemIndex(), data::spFooter);
}

void TcxGridColumnSummary::SetSortByGroupFooterSummary(bool AValue) {
  if (data::TcxDataSummaryItems* items = SummaryItems(1)) items->SetDataItemSorted(ItemIndex(), data::spFooter, AValue);
}

// Reads the same collection as the group footer flag, but at spGroup, so the two sort flags are
// separate entries.
bool TcxGridColumnSummary::SortByGroupSummary() const {
  data::TcxDataSummaryItems* items = SummaryItems(2);
  return items && items->GetDataItemSorted(ItemIndex(), data::spGroup);
}

void TcxGridColumnSummary::SetSortByGroupSummary(bool AValue) {
  if (data::TcxDataSummaryItems* items = SummaryItems(2)) items->SetDataItemSorted(ItemIndex(), data::spGroup, AValue);
}

// Values are read through the source's getters and written through the setters here, so they pass
// from one data controller's summary to the other's. A source without a controller reads as
// skNone, empty formats and unsorted, and those values are what gets written.
void TcxGridColumnSummary::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TcxGridColumnSummary*>(Source);
  if (!s) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  // The three indexes are the footer, the group footer and the group row, as SummaryItems and
  // Position read them.
  for (int i = 0; i < 3; ++i) {
    SetKind(i, s->Kind(i));
    SetFormat(i, s->Format(i));
  }
  SetSortByGroupFooterSummary(s->SortByGroupFooterSummary());
  SetSortByGroupSummary(s->SortByGroupSummary());
}

// ---- the filter helpers' answer --------------------------------------------------------------------------------

namespace {
// The begins-with mask of the filter row: the filter's percent wildcard at the end.
rtl::Variant columnsAddBeginsWithMask(const rtl::Variant& AValue, char16_t AWildcard) {
  // Numbers, dates and nulls cannot carry a mask and pass through unchanged.
  if (!rtl::VarIsStr(AValue)) return AValue;
  const String text = rtl::VarToStr(AValue);
  // Empty text gets no mask, since the result would be a lone wildcard. With a percent sign as the
  // wildcard, "ab" becomes "ab%".
  if (text.empty()) return AValue;
  return rtl::Variant(text + String(1, AWildcard));
}

// The reverse of columnsAddBeginsWithMask. At most one trailing wildcard is removed: "ab%" becomes
// "ab", "ab%%" becomes "ab%", and text without one keeps its value.
rtl::Variant columnsRemoveBeginsWithMask(const rtl::Variant& AValue, char16_t AWildcard) {
  if (!rtl::VarIsStr(AValue)) return AValue;
  String text = rtl::VarToStr(AValue);
  if (!text.empty() && text.back() == AWildcard) text.pop_back();
  return rtl::Variant(text);
}
}  // namespace


// ---- the column --------------------------------------------------------------------------------------------------

TcxCustomGridColumn::TcxCustomGridColumn(rtl::TComponent* AOwner) : grid::TcxCustomGridTableItem(AOwner) {}

TcxCustomGridColumn::~TcxCustomGridColumn() = default;

// The glyph and the summary must exist before the column is used: HasGlyph and Assign dereference
// them without a null test. The change handler is attached here so that editing the bitmap itself
// also reaches the column.
void TcxCustomGridColumn::AfterConstruction() {
  grid::TcxCustomGridTableItem::AfterConstruction();
  FHeaderGlyph.reset(rtl::Create<ui::TBitmap>());
  FHeaderGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomGridColumn::HeaderGlyphChanged>(this));
  FSummary.reset(CreateSummary());
}

void TcxCustomGridColumn::BeforeDestruction() {
  // Deselecting comes first, while the column is still whole and its view can be reached, so that
  // the view is told to remove it from the selected columns before it is gone.
  SetSelected(false);
  // A view on its way out drops its preview column without laying itself out.
  TcxGridTableView* view = GridView();
  if (view && !view->IsDestroying()) SetIsPreview(false);
  grid::TcxCustomGridTableItem::BeforeDestruction();
}

TcxGridColumnSummary* TcxCustomGridColumn::CreateSummary() { return rtl::Create<TcxGridColumnSummary>(this); }

// Returns a factory, not an object: the caller runs it with the item that the options are to
// belong to. TcxGridColumn overrides this to supply its own options class.
grid::TcxGridTableItemOptionsClass TcxCustomGridColumn::GetOptionsClass() {
  return [](grid::TcxCustomGridTableItem* AItem) -> grid::TcxCustomGridTableItemOptions* {
    return rtl::Create<TcxCustomGridColumnOptions>(AItem);
  };
}

grid::TcxCustomGridTableItem::TcxGridTableItemStylesClass TcxCustomGridColumn::GetStylesClass() {
  return [](grid::TcxCustomGridTableItem* AItem) -> grid::TcxCustomGridTableItemStyles* {
    return rtl::Create<TcxGridColumnStyles>(AItem);
  };
}

TcxGridTableView* TcxCustomGridColumn::GridView() const {
  return rtl::CachedCast<TcxGridTableView>(grid::TcxCustomGridTableItem::GridView());
}

// Covers changes inside the bitmap, such as a new picture assigned to it, which do not pass
// through a setter of the column.
void TcxCustomGridColumn::HeaderGlyphChanged(rtl::TObject*) { Changed(Change::ticLayout); }

// The common gate for filtering, grouping, sorting and incremental search: each is refused while
// the in-place edit form is open.
bool TcxCustomGridColumn::IsEditFormVisible() const {
  TcxGridTableView* view = GridView();
  return view && view->InplaceEditForm() && view->InplaceEditForm()->Visible();
}

// The data binding's defaults decide the alignment. A column with no binding, or whose binding
// offers no provider, is aligned left.
ui::TAlignment TcxCustomGridColumn::DefaultAlignment() const {
  editors::IcxEditDefaultValuesProvider* provider = DataBinding() ? DataBinding()->GetDefaultValuesProvider() : nullptr;
  return provider ? provider->DefaultAlignment() : ui::TAlignment::taLeftJustify;
}

ui::TAlignment TcxCustomGridColumn::FooterAlignmentHorz() const {
  return FIsFooterAlignmentHorzAssigned ? FFooterAlignmentHorz : DefaultAlignment();
}

// The new value is compared with the effective alignment, not the stored field. Setting what the
// default already gives therefore leaves the column unassigned, and it keeps following the
// default. During loading even an equal value is stored and marked as assigned.
void TcxCustomGridColumn::SetFooterAlignmentHorz(ui::TAlignment AValue) {
  if (AValue == FooterAlignmentHorz() && !IsLoading()) return;
  FFooterAlignmentHorz = AValue;
  FIsFooterAlignmentHorzAssigned = true;
  Changed(Change::ticLayout);
}

ui::TAlignment TcxCustomGridColumn::GroupSummaryAlignment() const {
  return FIsGroupSummaryAlignmentAssigned ? FGroupSummaryAlignment : DefaultAlignment();
}

// Follows the rule of the footer alignment: a value equal to the effective one is ignored outside
// loading, so an unassigned column goes on following its default.
void TcxCustomGridColumn::SetGroupSummaryAlignment(ui::TAlignment AValue) {
  if (AValue == GroupSummaryAlignment() && !IsLoading()) return;
  FGroupSummaryAlignment = AValue;
  FIsGroupSummaryAlignmentAssigned = true;
  Changed(Change::ticLayout);
}

void TcxCustomGridColumn::SetHeaderGlyphAlignmentHorz(ui::TAlignment AValue) {
  if (FHeaderGlyphAlignmentHorz == AValue) return;
  FHeaderGlyphAlignmentHorz = AValue;
  Changed(Change::ticLayout);
}

void TcxCustomGridColumn::SetHeaderGlyphAlignmentVert(core::TcxAlignmentVert AValue) {
  if (FHeaderGlyphAlignmentVert == AValue) return;
  FHeaderGlyphAlignmentVert = AValue;
  Changed(Change::ticLayout);
}

void TcxCustomGridColumn::SetHeaderImageIndex(int AValue) {
  if (FHeaderImageIndex == AValue) return;
  FHeaderImageIndex = AValue;
  Changed(Change::ticLayout);
}

// The field and the change notice come before the form is told, so the form checks the column
// against the new value. The form takes only a TcxGridColumn, hence the cast and its test.
void TcxCustomGridColumn::SetVisibleForEditForm(core::TdxDefaultBoolean AValue) {
  if (FVisibleForEditForm == AValue) return;
  FVisibleForEditForm = AValue;
  Changed(Change::ticProperty);
  TcxGridTableView* view = GridView();
  auto* column = dynamic_cast<TcxGridColumn*>(this);
  if (view && view->InplaceEditForm() && column) view->InplaceEditForm()->CheckColumnAccessibility(column, false);
}

// An explicit yes or no wins; the default setting follows the column's visibility in the grid.
bool TcxCustomGridColumn::IsVisibleForEditForm() const {
  return core::dxDefaultBooleanToBoolean(FVisibleForEditForm, Visible());
}

// A non-empty bitmap is enough. Otherwise the image index must lie inside the view's image list:
// with 4 images, 0 to 3 count as a glyph, and -1 or 4 do not.
bool TcxCustomGridColumn::HasGlyph() const {
  if (!FHeaderGlyph->Empty()) return true;
  TcxGridTableView* view = GridView();
  ui::TCustomImageList* images = view ? view->Images() : nullptr;
  return images && FHeaderImageIndex >= 0 && FHeaderImageIndex < images->Count();
}

// ---- grouping, selection, preview ------------------------------------------------------------------------

bool TcxCustomGridColumn::HideOnGrouping() {
  TcxGridTableView* view = GridView();
  return view && view->OptionsCustomize()->ColumnHidingOnGrouping();
}

// An index of -1 ungroups, any other index groups or moves the column to that level. Returns
// false, with nothing changed, when there is no view or grouping is not allowed. The grouping
// update is closed even if a step throws.
bool TcxCustomGridColumn::GroupBy(int AGroupIndex, bool ACanShow) {
  TcxGridTableView* view = GridView();
  if (!view || !CanGroup()) return false;
  view->BeginGroupingUpdate();
  grid::TryFinally(
      [&] {
        const bool wasGrouped = GroupIndex() != -1;
        if (AGroupIndex == -1) {
          SetGroupIndex(-1);
          // The column comes back only if it was really grouped, the caller and the options allow
          // showing it, and it was visible before grouping. A column hidden earlier by the user
          // stays hidden.
          if (wasGrouped && ACanShow && ShowOnUngrouping() && WasVisibleBeforeGrouping()) SetVisible(true);
        } else {
          // Visibility is remembered only on the first grouping. Moving a grouped column from
          // level 0 to level 2 would otherwise record the hidden state that grouping itself
          // caused, and ungrouping would not show it again.
          if (!wasGrouped) SetWasVisibleBeforeGrouping(Visible());
          SetGroupIndex(AGroupIndex);
          // Hiding comes after the visibility was remembered above; the other order would store
          // false.
          if (HideOnGrouping() && CanHide()) SetVisible(false);
        }
      },
      [&] { view->EndGroupingUpdate(); });
  return true;
}

// The flag is set before the view is told, so code the view runs in answer already reads the new
// state. Without a view only the flag changes. The cast relies on the instance being a
// TcxGridColumn.
void TcxCustomGridColumn::SetSelected(bool AValue) {
  if (FSelected == AValue) return;
  TcxGridTableView* view = GridView();
  FSelected = AValue;
  if (!view) return;
  auto* self = static_cast<TcxGridColumn*>(this);
  if (AValue)
    view->AddSelectedColumn(self);
  else
    view->RemoveSelectedColumn(self);
}

bool TcxCustomGridColumn::IsPreview() const {
  TcxGridTableView* view = GridView();
  return view && view->Preview() && view->Preview()->Column() == this;
}

void TcxCustomGridColumn::SetIsPreview(bool AValue) {
  // This test also protects other columns: clearing the flag on a column that is not the preview
  // returns here and does not reset the view's real preview column.
  if (IsPreview() == AValue) return;
  TcxGridTableView* view = GridView();
  if (!view || !view->Preview()) return;
  view->Preview()->SetColumn(AValue ? static_cast<TcxGridColumn*>(this) : nullptr);
}

// An already focused column keeps the current selection and only has SetFocused called again.
// Otherwise the selection is replaced inside one update bracket, so the steps show as one change.
void TcxCustomGridColumn::FocusWithSelection() {
  TcxGridTableView* view = GridView();
  if (view && !Focused()) {
    view->BeginUpdate();
    grid::TryFinally(
        [&] {
          // Clearing has to come before selecting, or it would drop the column just selected. The
          // anchor then makes this column the starting point of the cell selection.
          view->ClearCellSelection();
          SetSelected(true);
          view->SetCellSelectionAnchor(static_cast<TcxGridColumn*>(this));
        },
        [&] { view->EndUpdate(); });
  }
  SetFocused(true);
}

bool TcxCustomGridColumn::GetIsLeft() {
  TcxGridTableView* view = GridView();
  return view && VisibleIndex() == 0;
}

// The test for -1 matters when no column is visible: the count minus one is then -1 too, and a
// hidden column would pass as the right-most.
bool TcxCustomGridColumn::GetIsRight() {
  TcxGridTableView* view = GridView();
  return view && VisibleIndex() != -1 && VisibleIndex() == view->VisibleColumnCount() - 1;
}

// ---- cell merging ---------------------------------------------------------------------------------------------

bool TcxCustomGridColumn::CanCellMerging() {
  // Both the column's option and the view must allow merging.
  if (!Options()->CellMerging()) return false;
  TcxGridTableView* view = GridView();
  return view && view->CanCellMerging();
}

bool TcxCustomGridColumn::CanShowGroupFooters() { return Options()->GroupFooters(); }

// The built-in comparison only gives a starting answer. The value handler may change it, and the
// handler that also receives the rows runs last and has the final word.
bool TcxCustomGridColumn::DoCompareValuesForCellMerging(TcxGridDataRow* ARow1,
                                                        editors::TcxCustomEditProperties* AProperties1,
                                                        const rtl::Variant& AValue1, TcxGridDataRow* ARow2,
                                                        editors::TcxCustomEditProperties* AProperties2,
                                                        const rtl::Variant& AValue2) {
  // Values count as equal only when both cells share the very same properties object; two separate
  // objects with like settings give false, as does a null one.
  bool equal = AProperties1 && AProperties1 == AProperties2 && AProperties1->CompareDisplayValues(AValue1, AValue2);
  auto* self = static_cast<TcxGridColumn*>(this);
  if (FOnCompareValuesForCellMerging)
    FOnCompareValuesForCellMerging(self, AProperties1, AValue1, AProperties2, AValue2, equal);
  if (FOnCompareRowValuesForCellMerging)
    FOnCompareRowValuesForCellMerging(self, ARow1, AProperties1, AValue1, ARow2, AProperties2, AValue2, equal);
  return equal;
}

// ---- capabilities --------------------------------------------------------------------------------------------

namespace {
// Returns the filter row only while it is selected. A non-null result also proves that the view
// and its view data exist, which GetEditValue and SetEditValue rely on when they use the view
// without a test.
TcxGridFilterRow* columnsSelectedFilterRow(TcxGridTableView* AView) {
  if (!AView || !AView->ViewData()) return nullptr;
  TcxGridFilterRow* row = AView->ViewData()->FilterRow();
  return row && row->Selected() ? row : nullptr;
}
}  // namespace

bool TcxCustomGridColumn::CanEdit() {
  // The filter row is decided first and on its own terms: the limits on editing data, such as cell
  // merging, do not apply to it.
  if (TcxGridFilterRow* row = columnsSelectedFilterRow(GridView())) return CanFocus(row);
  // In the edit-form modes a data record is edited in its open form (the
  // new-item row in place): while the form is closed the row's cells only
  // lead to it.
  TcxGridTableView* view = GridView();
  if (view && view->IsInplaceEditFormMode()) {
    auto* row = dynamic_cast<TcxCustomGridRow*>(view->Controller()->FocusedRecord());
    TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
    // Special rows are let through, as is any row while the form is open; a plain row with a
    // closed or absent form is refused.
    if (row && !row->IsSpecial() && !(form && form->Visible())) return false;
  }
  // One merged cell stands for several records, so a column that can merge is not edited in place.
  return grid::TcxCustomGridTableItem::CanEdit() && !CanCellMerging();
}

// In the filter row focus depends on being visible and filterable, not on the base rules for data
// cells. The null test on ARecord keeps a missing record from matching a missing filter row.
bool TcxCustomGridColumn::CanFocus(grid::TcxCustomGridRecord* ARecord) {
  TcxGridTableView* view = GridView();
  if (ARecord && view && view->ViewData() && ARecord == view->ViewData()->FilterRow())
    return GetActuallyVisible() && CanFilter(false);
  return grid::TcxCustomGridTableItem::CanFocus(ARecord);
}

// CanFocus asks this for the filter row, so an open edit form closes that row's cells to focus as
// well.
bool TcxCustomGridColumn::CanFilter(bool AVisually) {
  return !IsEditFormVisible() && grid::TcxCustomGridTableItem::CanFilter(AVisually);
}

bool TcxCustomGridColumn::CanGroup() { return !IsEditFormVisible() && grid::TcxCustomGridTableItem::CanGroup(); }

bool TcxCustomGridColumn::CanSort() { return !IsEditFormVisible() && grid::TcxCustomGridTableItem::CanSort(); }

bool TcxCustomGridColumn::CanIncSearch() {
  return !IsEditFormVisible() && grid::TcxCustomGridTableItem::CanIncSearch();
}

// Sizing by the user needs the column's own HorzSizing option and the view's customizing option
// together.
bool TcxCustomGridColumn::CanHorzSize() {
  TcxGridTableView* view = GridView();
  return !HasFixedWidth() && view && view->OptionsCustomize()->ColumnHorzSizing();
}

bool TcxCustomGridColumn::HasFixedWidth() { return !Options()->HorzSizing(); }

// The preview column's values are shown in the preview, so it does not count as a visible column
// even when its Visible flag is set.
bool TcxCustomGridColumn::GetActuallyVisible() {
  return grid::TcxCustomGridTableItem::GetActuallyVisible() && !IsPreview();
}

// ---- filter row values ----------------------------------------------------------------------------------------

bool TcxCustomGridColumn::SupportsBeginsWithFilterOperator(grid::TcxCustomGridRecord* ARecord) {
  // Given a record, the properties used for that record decide; without one, the column's own do.
  editors::TcxCustomEditProperties* properties =
      ARecord ? grid::TcxCustomGridTableItem::GetProperties(ARecord) : grid::TcxCustomGridTableItem::GetProperties();
  if (!properties) return false;
  editors::TcxCustomFilterEditHelperClass helper =
      editors::FilterEditsController()->FindHelper(properties->ClassType());
  // The mask makes sense only with the like operator, so the editor's filter helper must list it
  // for this value type. An editor without a helper counts as not supporting it, and its values
  // stay unmasked.
  return helper && helper->GetSupportedFilterOperators(properties, DataBinding()->ValueTypeClass())
                       .contains(editors::TcxFilterControlOperator::fcoLike);
}

namespace {
// In these two modes a half-typed text already filters, which is why it is treated as the
// beginning of a value. In other modes the text is used as entered.
bool columnsFiltersWhileTyping(TcxGridTableView* AView) {
  const TcxGridFilterRowApplyChangesMode mode = AView->FilterRow()->ApplyChanges();
  return mode == TcxGridFilterRowApplyChangesMode::fracImmediately ||
         mode == TcxGridFilterRowApplyChangesMode::fracDelayed;
}
}  // namespace

// Reads from the selected filter row if there is one, else from the focused record.
rtl::Variant TcxCustomGridColumn::GetEditValue() {
  TcxGridTableView* view = GridView();
  if (TcxGridFilterRow* row = columnsSelectedFilterRow(view)) {
    rtl::Variant value = row->GetValue(Index());
    // Takes off the mask that SetEditValue put on, so that the editor shows "ab" and not "ab%".
    // The condition must stay the same in both methods, or wildcards would show up in the editor
    // or be lost from the filter.
    if (columnsFiltersWhileTyping(view) && SupportsBeginsWithFilterOperator(row))
      value = columnsRemoveBeginsWithMask(value, DataController()->Filter()->PercentWildcard());
    return value;
  }
  grid::TcxCustomGridRecord* record = view ? view->Controller()->FocusedRecord() : nullptr;
  // With no focused record there is nothing to edit, and the editor starts from null.
  if (!record) return rtl::Null();
  // An editor that hands its text to the data (the text and mask editors)
  // starts from the text the data gives for editing, as it gives the typed
  // text back: a dataset's field spells its own value, a time field a time
  // and not the record's value spelled again as a date and a time, which
  // the field would not read back.
  editors::TcxCustomEditProperties* properties = GetPropertiesForEdit();
  if (record->GetIsData() && properties &&
      properties->GetEditValueSource(true) == data::TcxDataEditValueSource::evsText)
    return grid::TcxCustomGridTableItem::GetEditValue();
  return record->GetValue(Index());
}

// The value has three possible targets, tried in this order: the selected filter row, the record
// in edit mode, and the focused record itself.
void TcxCustomGridColumn::SetEditValue(const rtl::Variant& AValue) {
  TcxGridTableView* view = GridView();
  if (TcxGridFilterRow* row = columnsSelectedFilterRow(view)) {
    rtl::Variant value = AValue;
    // Must mirror the condition in GetEditValue. Typing "ab" then stores "ab%", which matches
    // values beginning with it.
    if (columnsFiltersWhileTyping(view) && SupportsBeginsWithFilterOperator(row))
      value = columnsAddBeginsWithMask(value, DataController()->Filter()->PercentWildcard());
    row->SetValue(Index(), value);
    // A value the user settled on (not one applied while typing) is offered
    // again among the recent filters.
    auto* controller = dynamic_cast<TcxGridTableController*>(view->Controller());
    TcxGridTableEditingController* editing = controller ? controller->EditingController() : nullptr;
    if (!editing || !editing->ApplyingImmediateFiltering()) view->Filtering()->AddFilterToMRUItems();
    return;
  }
  // A record being edited takes the value as an edit: it is then known to be
  // modified (the save question, the edit form's Update button).
  if (DataController() && DataController()->IsEditing()) {
    grid::TcxCustomGridTableItem::SetEditValue(AValue);
    return;
  }
  // Outside edit mode the value is written directly to the focused record; without one it is
  // dropped.
  if (grid::TcxCustomGridRecord* record = view ? view->Controller()->FocusedRecord() : nullptr)
    record->SetValue(Index(), AValue);
}

// ---- best fit and width ------------------------------------------------------------------------------------------

int TcxCustomGridColumn::CalculateBestFitWidth() {
  // The base gives the width the values need. The steps below add the grid line and then only ever
  // widen the result: values of 80 with vertical lines give 81, and a header needing 95 raises
  // that to 95.
  int width = grid::TcxCustomGridTableItem::CalculateBestFitWidth();
  TcxGridTableView* view = GridView();
  if (!view) return width;
  // A cell draws its right border only (and, with horizontal lines alone,
  // the right-most cell its right one).
  switch (view->OptionsView()->GridLines()) {
    case TcxGridLines::glBoth:
    case TcxGridLines::glVertical: width += 1; break;
    case TcxGridLines::glHorizontal: width += GetIsMostRight() ? 1 : 0; break;
    case TcxGridLines::glNone: break;
  }
  // The header, the footer and the group footers show the column too: a
  // caption wider than the values is not cut.
  auto* info = dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  // A column that is not shown, a hidden view or a different kind of view info has no header or
  // footer cells to measure, so the width of the values stands.
  if (VisibleIndex() < 0 || !view->Visible() || !info) return width;
  // Header items are addressed by visible index, so the index is checked against their count
  // before the item is read.
  if (view->OptionsView()->Header())
    if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo(); header && VisibleIndex() < header->Count())
      width = std::max(width, header->Items(VisibleIndex())->GetBestFitWidth());
  // The footer and group footers are asked by column, not by position, so they need no range check
  // here.
  if (view->OptionsView()->Footer())
    if (TcxGridFooterViewInfo* footer = info->FooterViewInfo())
      width = std::max(width, footer->GetCellBestFitWidth(static_cast<TcxGridColumn*>(this)));
  if (TcxGridRowsViewInfo* rows = info->RecordsViewInfo())
    width = std::max(width, rows->GetFooterCellBestFitWidth(static_cast<TcxGridColumn*>(this)));
  return width;
}

// The size event is raised after the base has finished, and only on request, so a caller can fit
// columns without it.
void TcxCustomGridColumn::BestFitApplied(bool AFireEvents) {
  grid::TcxCustomGridTableItem::BestFitApplied(AFireEvents);
  TcxGridTableView* view = GridView();
  if (AFireEvents && view) view->DoColumnSizeChanged(static_cast<TcxGridColumn*>(this));
}

bool TcxCustomGridColumn::GetFixed() {
  // A column whose option forbids sizing is fixed at all times. The rest applies only while the
  // view has a forcing-width item, which ForceWidth sets around its SetWidth call; the controller
  // then says which other columns must hold still.
  if (HasFixedWidth()) return true;
  TcxGridTableView* view = GridView();
  auto* controller = view && view->ForcingWidthItem() ? dynamic_cast<TcxGridTableController*>(view->Controller()) : nullptr;
  return controller && controller->IsColumnFixedDuringHorzSizing(static_cast<TcxGridColumn*>(this));
}

namespace {

// An update bracket of the view or of its grid holds the layout a change asks
// for until the bracket closes.
bool layoutHeldBack(TcxGridTableView* AView) {
  // Without a view there is nothing that could hold a layout back.
  if (!AView) return false;
  grid::TcxCustomGrid* control = AView->Control();
  return AView->IsUpdateLocked() || (control && control->UpdateLocked());
}

}  // namespace

// Applies a width that the user or code imposes. The brackets nest: view update outermost, then
// the width change, then the forcing item. TryFinally undoes them in reverse order, even when a
// step throws.
void TcxCustomGridColumn::ForceWidth(int AValue) {
  TcxGridTableView* view = GridView();
  const bool autoWidth = view && view->OptionsView()->ColumnAutoWidth();
  // With auto width the columns first take over the widths held by the headers, so the new width
  // is applied on top of what is laid out. This has a width-change bracket of its own, closed
  // before the main one opens.
  if (autoWidth) {
    if (view) view->BeginWidthChange();
    grid::TryFinally([&] { AssignColumnWidths(); }, [&] { view->EndWidthChange(); });
  }
  // Without auto width nothing reads the layout between the new width and
  // the closing change: one bracket lays the view out once, not twice.
  const bool bracket = view && !autoWidth && ForcedWidthIsLaidOutOnce();
  // Whether the headers hold the widths the new one gives: laid out at once
  // outside an update bracket, shared out by hand inside one.
  bool sharedOut = true;
  if (bracket) view->BeginUpdate();
  grid::TryFinally(
      [&] {
        // Only widths change here: the rows keep the cells whose size stays.
        if (view) view->BeginWidthChange();
        grid::TryFinally(
            [&] {
              // Has to be set before SetWidth, because GetFixed consults it while the remaining
              // width is shared among the other columns.
              if (view) view->SetForcingWidthItem(this);
              grid::TryFinally(
                  [&] {
                    SetWidth(AValue);
                    // Inside an update bracket SetWidth cannot bring about a layout, so the
                    // headers would still hold the old widths. They are shared out here while the
                    // forcing item is still set.
                    if (autoWidth && layoutHeldBack(view)) sharedOut = ShareOutAutoWidths();
                  },
                  [&] {
                    if (view) view->SetForcingWidthItem(nullptr);
                  });
              // Copies the shared widths from the headers back to the columns. If sharing failed,
              // this is skipped, since the old header widths would overwrite the new width.
              if (autoWidth && sharedOut) AssignColumnWidths();
              // Sent inside the brackets, so a held view update lays out for it once, when
              // EndUpdate closes it.
              Changed(Change::ticSize);
            },
            [&] {
              if (view) view->EndWidthChange();
            });
      },
      [&] {
        if (bracket) view->EndUpdate();
      });
}

// Returns false when there is no table view info or no header, which tells ForceWidth that the
// headers hold no new widths to copy back.
bool TcxCustomGridColumn::ShareOutAutoWidths() {
  TcxGridTableView* view = GridView();
  auto* info = view ? dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  return info && info->HeaderViewInfo() && info->HeaderViewInfo()->ShareOutColumnWidths();
}

// Does nothing without a header view info, so it may be called before the view has a layout.
void TcxCustomGridColumn::AssignColumnWidths() {
  TcxGridTableView* view = GridView();
  auto* info = view ? dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  if (info && info->HeaderViewInfo()) info->HeaderViewInfo()->AssignColumnWidths();
}

// ---- stored layouts --------------------------------------------------------------------------------------------

bool TcxCustomGridColumn::GetProperties(rtl::TStrings* AProperties) {
  // These names are the keys of a stored layout: they must match the spelling tested in
  // GetPropertyValue and SetPropertyValue, or the value falls through to the base.
  AProperties->Add(u"GroupIndex");
  AProperties->Add(u"Width");
  return grid::TcxCustomGridTableItem::GetProperties(AProperties);
}

void TcxCustomGridColumn::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"GroupIndex") AValue = rtl::Variant(GroupIndex());
  else if (AName == u"Width") AValue = rtl::Variant(Width());
  else grid::TcxCustomGridTableItem::GetPropertyValue(AName, AValue);
}

void TcxCustomGridColumn::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName == u"GroupIndex") {
    // A stored layout may be edited by hand: positions outside the columns are dropped.
    const int index = AValue.AsInteger();
    TcxGridTableView* view = GridView();
    // -1 means not grouped and is valid. With 5 columns, -1 to 4 are accepted and 5 is ignored,
    // leaving the present grouping as it is. SetGroupIndex is called directly, so the showing and
    // hiding done by GroupBy plays no part in restoring.
    if (view && index >= -1 && index < view->ColumnCount()) SetGroupIndex(index);
  } else if (AName == u"Width") {
    SetWidth(AValue.AsInteger());
  } else {
    grid::TcxCustomGridTableItem::SetPropertyValue(AName, AValue);
  }
}

// ---- assignment ----------------------------------------------------------------------------------------------

void TcxCustomGridColumn::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridColumn*>(Source)) {
    // The source's effective alignment is read, assigned or not. If it equals the effective one
    // here, the setter leaves this column unassigned, except during loading.
    SetFooterAlignmentHorz(s->FooterAlignmentHorz());
    SetGroupSummaryAlignment(s->GroupSummaryAlignment());
    // The picture is copied into this column's own bitmap; the pointer stays where it is, so each
    // column keeps owning its glyph and its change handler.
    FHeaderGlyph->Assign(s->FHeaderGlyph.get());
    SetHeaderGlyphAlignmentHorz(s->FHeaderGlyphAlignmentHorz);
    SetHeaderGlyphAlignmentVert(s->FHeaderGlyphAlignmentVert);
    SetHeaderImageIndex(s->FHeaderImageIndex);
    FSummary->Assign(s->FSummary.get());
    SetVisibleForEditForm(s->FVisibleForEditForm);
    // The merging handlers are plain field copies and raise no change by themselves.
    FOnCompareValuesForCellMerging = s->FOnCompareValuesForCellMerging;
    FOnCompareRowValuesForCellMerging = s->FOnCompareRowValuesForCellMerging;
  }
  grid::TcxCustomGridTableItem::Assign(Source);
}

// Handlers that exist only at this level are copied first, then the source goes down the chain. A
// source that is a TcxCustomGridColumn but not a TcxGridColumn still hands over the shared
// settings.
void TcxGridColumn::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridColumn*>(Source)) {
    FOnHeaderClick = s->FOnHeaderClick;
    FOnCustomDrawHeader = s->FOnCustomDrawHeader;
    FOnCustomDrawFooterCell = s->FOnCustomDrawFooterCell;
    FOnCustomDrawGroupSummaryCell = s->FOnCustomDrawGroupSummaryCell;
  }
  TcxCustomGridColumn::Assign(Source);
}

// Replaces the factory of TcxCustomGridColumn so that these columns get TcxGridColumnOptions.
grid::TcxGridTableItemOptionsClass TcxGridColumn::GetOptionsClass() {
  return [](grid::TcxCustomGridTableItem* AItem) -> grid::TcxCustomGridTableItemOptions* {
    return rtl::Create<TcxGridColumnOptions>(AItem);
  };
}

// ---- custom drawing and clicks ---------------------------------------------------------------------------------

bool TcxGridColumn::DoCustomDrawHeader(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
  // Starts as false, so without a handler, or with one that leaves the flag alone, the header is
  // reported as not drawn.
  bool done = false;
  if (FOnCustomDrawHeader) FOnCustomDrawHeader(GridView(), ACanvas, AViewInfo, done);
  return done;
}

bool TcxGridColumn::DoCustomDrawFooterCell(core::TcxCanvas* ACanvas, grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
  bool done = false;
  if (FOnCustomDrawFooterCell) FOnCustomDrawFooterCell(GridView(), ACanvas, AViewInfo, done);
  return done;
}

bool TcxGridColumn::DoCustomDrawGroupSummaryCell(core::TcxCanvas* ACanvas, TcxGridGroupRow* ARow,
                                                 data::TcxDataSummaryItem* ASummaryItem,
                                                 grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
  bool done = false;
  // Unlike the header and footer events, this one gets the column as its first argument instead of
  // the view, and then the column again after the row.
  if (FOnCustomDrawGroupSummaryCell)
    FOnCustomDrawGroupSummaryCell(this, ACanvas, ARow, this, ASummaryItem, AViewInfo, done);
  return done;
}

// The column's own handler runs before the view's, and the view is told of the click whether or
// not the column has a handler.
void TcxGridColumn::DoHeaderClick() {
  if (FOnHeaderClick) FOnHeaderClick(this);
  if (TcxGridTableView* view = GridView()) view->DoColumnHeaderClick(this);
}

}  // namespace gridviews
