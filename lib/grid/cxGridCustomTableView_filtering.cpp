// The record-based view's filtering options, its filter box and the find
// panel's options.
#include <algorithm>

#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridStrs.h"

namespace grid {

using FilterKind = TcxGridViewChangeKind;

#define CX_FILTER_SETTER(Class, Type, Name, ChangeKind) \
  void Class::Set##Name(Type AValue) {                  \
    if (F##Name == AValue) return;                      \
    F##Name = AValue;                                   \
    Changed(ChangeKind);                                \
  }
#define CX_FILTER_COUNT_SETTER(Class, Name, Minimum, ChangeKind) \
  void Class::Set##Name(int AValue) {                            \
    AValue = std::max(AValue, Minimum);                          \
    if (F##Name == AValue) return;                               \
    F##Name = AValue;                                            \
    Changed(ChangeKind);                                         \
  }

// ---- filter box ---------------------------------------------------------------------------------------------

CX_FILTER_SETTER(TcxGridFilterBox, TcxGridFilterButtonAlignment, CustomizeButtonAlignment, FilterKind::vcLayout)
CX_FILTER_SETTER(TcxGridFilterBox, bool, CustomizeDialog, FilterKind::vcLayout)
CX_FILTER_COUNT_SETTER(TcxGridFilterBox, MRUItemsListDropDownCount, 0, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFilterBox, TcxGridFilterPosition, Position, FilterKind::vcLayout)
CX_FILTER_SETTER(TcxGridFilterBox, TcxGridFilterVisible, Visible, FilterKind::vcSize)

void TcxGridFilterBox::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridFilterBox*>(Source)) {
    SetCustomizeButtonAlignment(s->CustomizeButtonAlignment());
    SetCustomizeDialog(s->CustomizeDialog());
    SetMRUItemsListDropDownCount(s->MRUItemsListDropDownCount());
    SetPosition(s->Position());
    SetVisible(s->Visible());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- item filter drop-down ------------------------------------------------------------------------------------

CX_FILTER_SETTER(TcxGridItemFilterPopupOptions, TcxGridItemFilterPopupApplyChangesMode, ApplyMultiSelectChanges,
                 FilterKind::vcProperty)
CX_FILTER_COUNT_SETTER(TcxGridItemFilterPopupOptions, DropDownWidth, 0, FilterKind::vcProperty)
CX_FILTER_COUNT_SETTER(TcxGridItemFilterPopupOptions, MaxDropDownItemCount, 0, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridItemFilterPopupOptions, bool, MultiSelect, FilterKind::vcProperty)

void TcxGridItemFilterPopupOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridItemFilterPopupOptions*>(Source)) {
    SetApplyMultiSelectChanges(s->ApplyMultiSelectChanges());
    SetDropDownWidth(s->DropDownWidth());
    SetMaxDropDownItemCount(s->MaxDropDownItemCount());
    SetMultiSelect(s->MultiSelect());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- filtering ----------------------------------------------------------------------------------------------------

TcxCustomGridTableFiltering::TcxCustomGridTableFiltering(TcxCustomGridView* AGridView)
    : TcxCustomGridOptions(AGridView) {}

TcxCustomGridTableFiltering::~TcxCustomGridTableFiltering() = default;

void TcxCustomGridTableFiltering::AfterConstruction() {
  TcxCustomGridOptions::AfterConstruction();
  FItemPopup.reset(GetItemPopupClass()(GridView()));
}

TcxGridOptionsFactory<TcxGridItemFilterPopupOptions> TcxCustomGridTableFiltering::GetItemPopupClass() {
  return &MakeGridOptions<TcxGridItemFilterPopupOptions, TcxGridItemFilterPopupOptions>;
}

CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, ItemAddValueItems, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, ItemFilteredItemsList, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, ItemMRUItemsList, FilterKind::vcProperty)
CX_FILTER_COUNT_SETTER(TcxCustomGridTableFiltering, ItemMRUItemsListCount, 0, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxCustomGridTableFiltering, bool, MRUItemsList, FilterKind::vcSize)
CX_FILTER_COUNT_SETTER(TcxCustomGridTableFiltering, MRUItemsListCount, 0, FilterKind::vcProperty)

static TcxGridFilterBox* tableFilteringBox(TcxCustomGridView* AView) {
  return static_cast<TcxCustomGridTableView*>(AView)->FilterBox();
}

void TcxCustomGridTableFiltering::SetCustomizeDialog(bool AValue) {
  tableFilteringBox(GridView())->SetCustomizeDialog(AValue);
}
void TcxCustomGridTableFiltering::SetMRUItemsListDropDownCount(int AValue) {
  tableFilteringBox(GridView())->SetMRUItemsListDropDownCount(AValue);
}
void TcxCustomGridTableFiltering::SetPosition(TcxGridFilterPosition AValue) {
  tableFilteringBox(GridView())->SetPosition(AValue);
}
void TcxCustomGridTableFiltering::SetVisible(TcxGridFilterVisible AValue) {
  tableFilteringBox(GridView())->SetVisible(AValue);
}

void TcxCustomGridTableFiltering::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
    SetItemAddValueItems(s->ItemAddValueItems());
    SetItemFilteredItemsList(s->ItemFilteredItemsList());
    SetItemMRUItemsList(s->ItemMRUItemsList());
    SetItemMRUItemsListCount(s->ItemMRUItemsListCount());
    FItemPopup->Assign(s->FItemPopup.get());
    SetMRUItemsList(s->MRUItemsList());
    SetMRUItemsListCount(s->MRUItemsListCount());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- find panel ----------------------------------------------------------------------------------------------------

TcxGridFindPanelOptions::TcxGridFindPanelOptions(TcxCustomGridView* AGridView)
    : TcxCustomGridOptions(AGridView), FMRUItems(std::make_unique<rtl::TStringList>()) {}

TcxGridFindPanelOptions::~TcxGridFindPanelOptions() = default;

CX_FILTER_SETTER(TcxGridFindPanelOptions, int, ApplyInputDelay, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ClearFindFilterTextOnClose, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFindPanelOptions, TcxFindPanelDisplayMode, DisplayMode, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, FocusViewOnApplyFilter, FilterKind::vcProperty)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, HighlightSearchResults, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, TcxFindPanelPosition, Position, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ShowClearButton, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ShowCloseButton, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, ShowFindButton, FilterKind::vcSize)
CX_FILTER_SETTER(TcxGridFindPanelOptions, bool, UseDelayedFind, FilterKind::vcProperty)

void TcxGridFindPanelOptions::SetMRUItemsListCount(int AValue) {
  AValue = std::max(AValue, 0);
  if (FMRUItemsListCount == AValue) return;
  FMRUItemsListCount = AValue;
  TrimMRUItems();
}

void TcxGridFindPanelOptions::SetMRUItemsListDropDownCount(int AValue) {
  AValue = std::max(AValue, 1);
  if (FMRUItemsListDropDownCount == AValue) return;
  FMRUItemsListDropDownCount = AValue;
}

void TcxGridFindPanelOptions::TrimMRUItems() {
  // 0 keeps every text.
  if (FMRUItemsListCount == 0) return;
  while (FMRUItems->Count() > FMRUItemsListCount) FMRUItems->Delete(FMRUItems->Count() - 1);
}

void TcxGridFindPanelOptions::SetMRUItems(rtl::TStrings* AValue) {
  FMRUItems->Assign(AValue);
  TrimMRUItems();
}

String TcxGridFindPanelOptions::InfoText() const {
  return FInfoTextAssigned ? FInfoText : core::cxGetResourceString(&scxGridFindPanelInfoText);
}

void TcxGridFindPanelOptions::SetInfoText(const String& AValue) {
  if (InfoText() == AValue) return;
  FInfoText = AValue;
  FInfoTextAssigned = AValue != String(scxGridFindPanelInfoText.Text);
  Changed(FilterKind::vcProperty);
}

bool TcxGridFindPanelOptions::UseExtendedSyntax() const {
  auto* dc = dynamic_cast<data::TcxDataController*>(GridView()->DataController());
  return dc && dc->GetUseExtendedFindFilterTextSyntax();
}

void TcxGridFindPanelOptions::SetUseExtendedSyntax(bool AValue) {
  if (auto* dc = dynamic_cast<data::TcxDataController*>(GridView()->DataController()))
    dc->SetUseExtendedFindFilterTextSyntax(AValue);
}

void TcxGridFindPanelOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridFindPanelOptions*>(Source)) {
    SetDisplayMode(s->DisplayMode());
    SetClearFindFilterTextOnClose(s->ClearFindFilterTextOnClose());
    SetApplyInputDelay(s->ApplyInputDelay());
    SetHighlightSearchResults(s->HighlightSearchResults());
    SetMRUItems(s->MRUItems());
    SetMRUItemsListCount(s->MRUItemsListCount());
    SetMRUItemsListDropDownCount(s->MRUItemsListDropDownCount());
    SetShowClearButton(s->ShowClearButton());
    SetShowCloseButton(s->ShowCloseButton());
    SetShowFindButton(s->ShowFindButton());
    SetUseDelayedFind(s->UseDelayedFind());
  }
  TcxCustomGridOptions::Assign(Source);
}

#undef CX_FILTER_SETTER
#undef CX_FILTER_COUNT_SETTER

}  // namespace grid
