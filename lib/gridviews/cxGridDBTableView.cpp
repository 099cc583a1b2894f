/*
 * Puts the table view on top of a dataset. The view's class hooks hand out factories for a dataset
 * data controller and a dataset column, plus the class of the summary items. A summary item
 * reaches its view through the data controller it belongs to, so that its setters can report a
 * change; stored settings keep its column as an object name, which is looked up in that view when
 * read back. The start and stop functions at the end register and unregister the view and are
 * counted, so they must be called in pairs.
 */
#include "lib/gridviews/cxGridDBTableView.h"

#include "lib/grid/cxGridCommon.h"
#include "platform/rtl/classes.h"

namespace gridviews {

using Kind = grid::TcxGridViewChangeKind;

// ---- summary items ------------------------------------------------------------------------------------

TcxGridTableView* TcxGridDBTableSummaryItem::GridView() const {
  auto* grid = dynamic_cast<grid::IcxCustomGridDataController*>(GetDataController());
  return grid ? dynamic_cast<TcxGridTableView*>(grid->GetGridView()) : nullptr;
}

// Null when the summary has no link or is linked to something other than a column;
// GetPropertyValue then stores an empty name.
TcxGridColumn* TcxGridDBTableSummaryItem::Column() const { return dynamic_cast<TcxGridColumn*>(ItemLink()); }

void TcxGridDBTableSummaryItem::SetDisplayText(const String& AValue) {
  if (FDisplayText == AValue) return;
  FDisplayText = AValue;
  if (TcxGridTableView* view = GridView()) view->Changed(Kind::vcProperty);
}

void TcxGridDBTableSummaryItem::SetVisibleForCustomization(bool AValue) {
  if (FVisibleForCustomization == AValue) return;
  FVisibleForCustomization = AValue;
  if (TcxGridTableView* view = GridView()) view->Changed(Kind::vcProperty);
}

void TcxGridDBTableSummaryItem::Assign(rtl::TPersistent* ASource) {
  data::TcxDBDataSummaryItem::Assign(ASource);
  // A plain table summary is accepted too. Both branches go through the setters, so the view is
  // told only of values that differ.
  if (auto* s = dynamic_cast<TcxGridDBTableSummaryItem*>(ASource)) {
    SetDisplayText(s->FDisplayText);
    SetVisibleForCustomization(s->FVisibleForCustomization);
  } else if (auto* t = dynamic_cast<TcxGridTableSummaryItem*>(ASource)) {
    SetDisplayText(t->DisplayText());
    SetVisibleForCustomization(t->VisibleForCustomization());
  }
}

bool TcxGridDBTableSummaryItem::GetProperties(rtl::TStrings* AProperties) {
  AProperties->Add(u"Column");
  return false;
}

void TcxGridDBTableSummaryItem::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName != u"Column") return;
  TcxGridColumn* column = Column();
  AValue = rtl::Variant(column ? column->GetObjectName() : String());
}

void TcxGridDBTableSummaryItem::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName != u"Column") return;
  TcxGridTableView* view = GridView();
  // A lookup that yields no column clears the link instead of keeping the previous one.
  SetItemLink(view ? dynamic_cast<TcxGridColumn*>(view->FindItemByObjectName(rtl::VarToStr(AValue))) : nullptr);
}

// ---- the view -----------------------------------------------------------------------------------------

grid::TcxGridDataControllerClass TcxGridDBTableView::GetDataControllerClass() {
  return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
    return rtl::Create<TcxGridDBDataController>(AView);
  };
}

grid::TcxGridTableItemClass TcxGridDBTableView::GetItemClass() {
  return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* { return rtl::Create<TcxGridDBColumn>(AOwner); };
}

const rtl::ClassInfo& TcxGridDBTableView::GetSummaryItemClass() { return TcxGridDBTableSummaryItem::classInfo(); }

// ---- the module ---------------------------------------------------------------------------------------

namespace {
int gDBTableViewStarts = 0;
}  // namespace

void cxGridDBTableViewUnitStart() {
  // Only the first start registers. After two starts, the first stop takes the count from 2 to 1
  // and leaves the registration in place.
  if (gDBTableViewStarts++ != 0) return;
  cxGridTableViewUnitStart();
  rtl::RegisterClass(TcxGridItemDBDataBinding::classInfo());
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Register(&TcxGridDBTableView::classInfo(), u"DB Table");
  rtl::RegisterClass(TcxGridDBColumn::classInfo());
}

void cxGridDBTableViewUnitStop() {
  // A stop at zero returns before the decrement, so the count never goes negative.
  if (gDBTableViewStarts == 0 || --gDBTableViewStarts != 0) return;
  if (grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews())
    views->Unregister(&TcxGridDBTableView::classInfo());
  cxGridTableViewUnitStop();
}

}  // namespace gridviews
