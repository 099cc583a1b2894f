// The in-place edit form's life cycle: opening on a record, closing with
// the save question, the Update and Cancel actions.
#include "lib/gridviews/cxGridEditForm.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCore.h"
#include "lib/data/cxCustomData.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridEditFormCustomizationForm.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/rtl/except.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/forms.h"

namespace gridviews {

// ---- the form of a record view ---------------------------------------------------------------------------

TcxGridInplaceEditForm::TcxGridInplaceEditForm(grid::TcxCustomGridTableView* AGridView) : FGridView(AGridView) {}

TcxGridInplaceEditForm::~TcxGridInplaceEditForm() {
  FController.reset();
  // The container goes before the look-and-feel it uses.
  if (FContainer) {
    // The pointer is cleared and the handler removed before the container is freed, so that
    // nothing the container does while it goes can call back into a form that is half destroyed.
    TcxGridInplaceEditFormContainer* container = FContainer;
    FContainer = nullptr;
    container->SetOnChanged(rtl::TNotifyEvent());
    container->Free();
  }
  FLayoutLookAndFeel.reset();
}

// Builds the container on first use and returns the same one afterwards. FContainer is set before
// Initialize, so code reached from there that asks the form again gets this container and not a
// second one. The change handler is bound last, which keeps the setup itself from being reported
// as a change.
TcxGridInplaceEditFormContainer* TcxGridInplaceEditForm::NeedContainer() {
  if (FContainer) return FContainer;
  FLayoutLookAndFeel.reset(rtl::Create<TcxGridInplaceEditFormLayoutLookAndFeel>(FGridView));
  FContainer = NewContainer();
  FContainer->Initialize();
  FContainer->SetLayoutLookAndFeel(FLayoutLookAndFeel.get());
  FContainer->SetOnChanged(rtl::TNotifyEvent::bind<&TcxGridInplaceEditForm::ContainerChanged>(this));
  return FContainer;
}

void TcxGridInplaceEditForm::ContainerChanged(rtl::TObject*) { Changed(false); }

void TcxGridInplaceEditForm::CreateDefaultLayout() {
  // Set before the container builds: with the default layout in use, CanCreateLayoutItem says yes
  // only once this flag is up.
  FDefaultLayoutCreated = true;
  NeedContainer()->CreateDefaultLayout();
}

void TcxGridInplaceEditForm::DestroyDefaultLayout() {
  // Only the default layout is taken down; the container stays for the next opening.
  FDefaultLayoutCreated = false;
  if (FContainer) FContainer->DestroyDefaultLayout();
}

int TcxGridInplaceEditForm::MinHeight() {
  layout::TdxLayoutContainerViewInfo* viewInfo = FContainer ? FContainer->ViewInfo() : nullptr;
  return viewInfo && viewInfo->ItemsViewInfo() ? viewInfo->ItemsViewInfo()->GetMinHeight() : 0;
}

void TcxGridInplaceEditForm::AfterRestoring() {
  // Both flags must come down: CheckColumnAccessibility ignores column changes while either the
  // form or its container is restoring.
  FRestoring = false;
  if (FContainer && FContainer->IsRestoring()) FContainer->SetIsRestoring(false);
}

// The layout owns its items itself (not the view's owner), so the items
// that follow the view's name are those the layout owns.
void TcxGridInplaceEditForm::CheckContainerName(const rtl::String& AOldName, const rtl::String& ANewName) {
  if (!FContainer || AOldName.empty() || AOldName == ANewName || !FContainer->Root() ||
      !FContainer->CanSetItemName(FContainer->Root()))
    return;
  // Index 0 stands for the root and the rest are shifted by one: with 3 absolute items the count
  // passed is 4, and indexes 1 to 3 read AbsoluteItems(0) to AbsoluteItems(2).
  core::RenameComponents(FContainer, FContainer->GetItemsOwner(), ANewName, AOldName,
                         FContainer->AbsoluteItemCount() + 1, [](rtl::TComponent* ACaller, int AIndex) {
                           auto* container = static_cast<TcxGridInplaceEditFormContainer*>(ACaller);
                           return AIndex == 0 ? static_cast<rtl::TComponent*>(container->Root())
                                              : static_cast<rtl::TComponent*>(container->AbsoluteItems(AIndex - 1));
                         });
}

void TcxGridInplaceEditForm::StoreChildren(rtl::TStringList* AChildren) {
  // A default layout is not stored, since it can be built again. During a restore the container is
  // offered regardless, so that a stored layout has an object to be read into while the form still
  // has its default setting.
  const bool restoring = FGridView && FGridView->IsRestoring();
  if (!FUseDefaultLayout || restoring) AChildren->AddObject(u"Layout", NeedContainer());
}

void TcxGridInplaceEditForm::Init() {
  if (!FUseDefaultLayout) NeedContainer()->Init();
}

void TcxGridInplaceEditForm::CopyCustomizationSetting(layout::TdxLayoutContainer* AContainer) {
  // The switch comes first, as it may build the default layout that the copied settings then go
  // over. A null container only makes the switch.
  SetUseDefaultLayoutValue(false);
  if (AContainer) NeedContainer()->CopyCustomizationSettings(AContainer);
}

TcxGridInplaceEditFormController* TcxGridInplaceEditForm::Controller() {
  if (!FController && FGridView)
    FController.reset(rtl::Create<TcxGridInplaceEditFormController>(static_cast<grid::TcxCustomGridView*>(FGridView)));
  return FController.get();
}

void TcxGridInplaceEditForm::ShowCustomizationForm() {
  if (!CanShowCustomizationForm()) return;
  if (TcxGridInplaceEditFormController* controller = Controller()) controller->SetCustomization(true);
}

bool TcxGridInplaceEditForm::GetVisible() { return FEditingRecordIndex != cxGridEditFormNoRecordIndex; }

bool TcxGridInplaceEditForm::CanCreateLayoutItem() { return !FUseDefaultLayout || FDefaultLayoutCreated; }

// Switching to the default drops the current layout and builds the new one at once only if the
// form is open; otherwise the next opening builds it.
void TcxGridInplaceEditForm::SetUseDefaultLayoutValue(bool AValue) {
  if (FUseDefaultLayout == AValue) return;
  if (AValue) {
    DestroyDefaultLayout();
    FUseDefaultLayout = true;
    if (Visible()) CreateDefaultLayout();
  } else {
    // The default layout becomes the start of the customized one.
    if (!FDefaultLayoutCreated) CreateDefaultLayout();
    FUseDefaultLayout = false;
  }
}

// Opens the form on a record, moves it to another one, or closes it when given
// cxGridEditFormNoRecordIndex. The other opening and closing paths end here, so the layout, the
// focus and the editor are kept in step in this one place.
void TcxGridInplaceEditForm::SetEditingRecordIndex(int AValue) {
  if (FEditingRecordIndex == AValue) return;
  // At design time or outside edit form mode any index turns into "no record". The second
  // comparison then stops a closed form from reporting a change: index 5 becomes no record, which
  // it already is.
  if ((FGridView && FGridView->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) || !IsInplaceEditFormMode()) AValue = cxGridEditFormNoRecordIndex;
  if (FEditingRecordIndex == AValue) return;
  // A default layout lives only as long as the form is open. Going from record 3 to record 7 keeps
  // it, because the created flag is still up.
  if (FUseDefaultLayout) {
    if (AValue == cxGridEditFormNoRecordIndex)
      DestroyDefaultLayout();
    else if (!FDefaultLayoutCreated)
      CreateDefaultLayout();
  }
  if (AValue != cxGridEditFormNoRecordIndex) NeedContainer();
  // Stored before the calls below, because Visible() is derived from it and they act on the new
  // state.
  FEditingRecordIndex = AValue;
  Changed(true);
  // Focus is settled first: the next call hands the controller's focused item to the editing
  // controller.
  ValidateFocusedItem();
  AdjustEditingItemOnVisibilityChange();
}

void TcxGridInplaceEditForm::ResetEditingRecordIndex() { SetEditingRecordIndex(cxGridEditFormNoRecordIndex); }

void TcxGridInplaceEditForm::ValidateFocusedItem() {
  if (FGridView) FGridView->Controller()->FocusFirstAvailableItem();
}

void TcxGridInplaceEditForm::AdjustEditingItemOnVisibilityChange() {
  if (!FGridView) return;
  grid::TcxCustomGridTableController* controller = FGridView->Controller();
  // An open form puts the editor on the focused item. A closed one takes the editor away, except
  // when the data controller posts immediately.
  if (Visible())
    controller->EditingController()->SetEditingItem(controller->FocusedItem());
  else if (!FGridView->DataController()->IsImmediatePost())
    controller->EditingController()->SetEditingItem(nullptr);
}

// A Cancel answer raises out of this call instead of returning false, which stops the insertion
// that asked.
bool TcxGridInplaceEditForm::CloseOnRecordInserting() { return Close(true); }

bool TcxGridInplaceEditForm::CloseOnFocusedRecordChanging(grid::TcxCustomGridRecord*& ARecord) {
  // The close may post or cancel, which rebuilds the records: the one given
  // is found again by its index and never read once the close has run.
  const int recordIndex = ARecord ? ARecord->RecordIndex() : -1;
  const bool closed = Close(true);
  // The lookup runs only for a record that was given and a form that did close; a null ARecord
  // stays null.
  if (closed && recordIndex >= 0 && FGridView)
    ARecord = FGridView->ViewData()->GetRecordByRecordIndex(recordIndex);
  return closed;
}

int TcxGridInplaceEditForm::CloseQuery(bool AAbortOnCancel) {
  const int answer =
      ui::MessageDlg(core::cxGetResourceString(&grid::scxGridInplaceEditFormSaveChangesQuery),
                     ui::TMsgDlgType::mtWarning, ui::mbYesNoCancel);
  // With AAbortOnCancel the caller never sees mrCancel: the abort unwinds through Close and the
  // operation that wanted the form closed.
  if (answer == ui::mrCancel && AAbortOnCancel) rtl::Abort();
  return answer;
}

// Returns whether the form ended up closed, not whether anything was saved. A modified record asks
// first: Yes posts, No cancels the edit, and Cancel either raises or leaves the form open,
// depending on AAbortOnCancel. An unmodified record closes without a question.
bool TcxGridInplaceEditForm::Close(bool AAbortOnCancel) {
  data::TcxCustomDataController* dc = FGridView ? FGridView->DataController() : nullptr;
  // A value still in the field's editor is part of the record: it goes in
  // first, so the question sees it and Yes posts it (a refused one raises
  // and keeps the form).
  if (dc && dc->IsEditing())
    if (grid::TcxGridEditingController* editing = FGridView->Controller()->EditingController();
        editing && editing->GetIsEditing())
      editing->UpdateValue();
  if (dc && dc->IsEditing() && dc->GetEditState().contains(data::dceModified)) {
    switch (CloseQuery(AAbortOnCancel)) {
      case ui::mrYes:
        dc->Post();
        // Posting ends the record's editing; the view closes the form then.
        if (!dc->IsEditing()) ResetEditingRecordIndex();
        break;
      case ui::mrNo:
        dc->Cancel();
        ResetEditingRecordIndex();
        break;
      // Reached by Cancel without the abort: the index is untouched, so the result is false.
      default:
        break;
    }
  } else {
    // There is nothing to lose here, so an edit that was begun but not modified is dropped. Its
    // state is read again after the reset, because closing runs the change and focus code first.
    ResetEditingRecordIndex();
    if (dc && dc->IsEditing()) dc->Cancel();
  }
  return FEditingRecordIndex == cxGridEditFormNoRecordIndex;
}

bool TcxGridInplaceEditForm::IsUpdateButtonVisible() {
  return FGridView && FGridView->OptionsData()->Editing();
}

bool TcxGridInplaceEditForm::IsUpdateButtonEnabled() {
  return FGridView && FGridView->Controller()->EditingController()->IsRecordModified();
}

// Posts without the save question, since the user has already chosen. If the record is still being
// edited after Post, the form stays open. With no edit under way, Close has nothing to ask about
// and just closes the form.
void TcxGridInplaceEditForm::UpdateExecute() {
  data::TcxCustomDataController* dc = FGridView->DataController();
  if (dc->IsEditing()) {
    dc->Post();
    if (!dc->IsEditing()) ResetEditingRecordIndex();
  } else {
    Close(true);
  }
}

void TcxGridInplaceEditForm::CancelExecute() {
  data::TcxCustomDataController* dc = FGridView->DataController();
  if (dc->IsEditing()) {
    // Unlike Close, this discards modified values without asking.
    dc->Cancel();
    ResetEditingRecordIndex();
  } else {
    Close(true);
  }
}

// ---- the table view's form ------------------------------------------------------------------------------

TcxGridTableViewInplaceEditForm::TcxGridTableViewInplaceEditForm(TcxGridTableView* AGridView)
    : TcxGridInplaceEditForm(AGridView) {}

TcxGridInplaceEditFormContainer* TcxGridTableViewInplaceEditForm::NewContainer() {
  return rtl::Create<TcxGridTableViewInplaceEditFormContainer>(this);
}

// The static cast holds because NewContainer creates this type; the one in TableView holds because
// the constructor takes a TcxGridTableView.
TcxGridTableViewInplaceEditFormContainer* TcxGridTableViewInplaceEditForm::TableContainer() const {
  return static_cast<TcxGridTableViewInplaceEditFormContainer*>(Container());
}

TcxGridTableView* TcxGridTableViewInplaceEditForm::TableView() const {
  return static_cast<TcxGridTableView*>(GridView());
}

bool TcxGridTableViewInplaceEditForm::CanShowCustomizationForm() { return IsInplaceEditFormMode(); }

void TcxGridTableViewInplaceEditForm::Changed(bool AForced) {
  TcxGridTableView* view = TableView();
  if (!view || !view->EditForm()) return;
  // An open form's change may alter its size, while a closed one only reports a property change.
  // SetEditingRecordIndex forces the size change because on closing Visible() is already false,
  // and the closing would otherwise pass as a mere property change.
  view->EditForm()->Changed(AForced || Visible() ? grid::TcxGridViewChangeKind::vcSize
                                                 : grid::TcxGridViewChangeKind::vcProperty);
}

bool TcxGridTableViewInplaceEditForm::IsAssigningOptions() {
  TcxGridTableView* view = TableView();
  return view && view->EditForm() && view->EditForm()->IsAssigning();
}

bool TcxGridTableViewInplaceEditForm::GetVisible() {
  // A record index alone is not enough: if the view leaves edit form mode while an index is still
  // set, the form counts as hidden.
  return TcxGridInplaceEditForm::GetVisible() && IsInplaceEditFormMode();
}

bool TcxGridTableViewInplaceEditForm::IsInplaceEditFormMode() {
  TcxGridTableView* view = TableView();
  return view && view->IsInplaceEditFormMode();
}

void TcxGridTableViewInplaceEditForm::ResetEditingRecordIndex() {
  TcxGridInplaceEditForm::ResetEditingRecordIndex();
  // The update button's state is reset only once the form has really closed.
  if (Visible()) return;
  if (auto* controller = dynamic_cast<TcxGridTableController*>(TableView()->Controller()))
    if (TcxGridTableEditingController* editing = controller->EditingController()) editing->ResetUpdateButtonEnabled();
}

void TcxGridTableViewInplaceEditForm::ValidateFocusedItem() {
  TcxGridTableView* view = TableView();
  auto* controller = dynamic_cast<TcxGridTableController*>(view->Controller());
  if (!controller) return;
  // With the form open, focus must be on a grid item before the first available one is looked for.
  if (Visible()) controller->SetFocusedItemKind(TcxGridFocusedItemKind::fikGridItem);
  controller->FocusFirstAvailableItem();
}

namespace {
// The column items of a group and its groups, depth first, in their places.
void editFormCollectTabOrder(layout::TdxCustomLayoutGroup* AGroup, std::vector<TcxGridColumn*>& AList) {
  for (int i = 0; i < AGroup->Count(); ++i) {
    layout::TdxCustomLayoutItem* item = AGroup->Items(i);
    // Skipping a hidden group also skips everything inside it.
    if (!item->Visible()) continue;
    if (auto* group = dynamic_cast<layout::TdxCustomLayoutGroup*>(item)) {
      editFormCollectTabOrder(group, AList);
    } else if (auto* layoutItem = dynamic_cast<TcxGridCustomLayoutItem*>(item)) {
      auto* column = dynamic_cast<TcxGridColumn*>(layoutItem->GridViewItem());
      // A column placed more than once keeps its first place only, and a disabled item gives no
      // tab stop.
      if (column && item->Enabled() && std::find(AList.begin(), AList.end(), column) == AList.end())
        AList.push_back(column);
    }
  }
}
}  // namespace

void TcxGridTableViewInplaceEditForm::PopulateTabOrderList(std::vector<TcxGridColumn*>& AList) {
  // Cleared ahead of the checks, so a view being destroyed yields an empty list and not the
  // previous order.
  AList.clear();
  TcxGridTableView* view = TableView();
  if (!view || view->IsDestroyingView()) return;
  // The fields in the layout's order: group by group, each group's items
  // in their places, as the form shows them.
  TcxGridInplaceEditFormContainer* container = Container();
  TcxGridInplaceEditFormContainerViewInfo* viewInfo = container ? container->FormViewInfo() : nullptr;
  // Once the layout has been calculated, its view info gives the order. Items that are not columns
  // are dropped and repeats are ignored: A, B, A gives A, B.
  if (viewInfo && viewInfo->ItemsViewInfo()) {
    std::vector<grid::TcxCustomGridTableItem*> items;
    viewInfo->PopulateTabOrderList(items);
    for (grid::TcxCustomGridTableItem* item : items)
      if (auto* column = dynamic_cast<TcxGridColumn*>(item))
        if (std::find(AList.begin(), AList.end(), column) == AList.end()) AList.push_back(column);
    return;
  }
  // Between layouts (a change waits for the next one): the same order read
  // from the layout's groups.
  if (container && container->Root()) editFormCollectTabOrder(container->Root(), AList);
}

void TcxGridTableViewInplaceEditForm::InvalidateUpdateButton() {
  TcxGridTableView* view = TableView();
  // Each step down to the button may find nothing: the form may be closed, the view locked for
  // updates, the focused record not a data row, or the row without a view info or form area. In
  // all these cases there is no button to redraw.
  if (!Visible() || view->IsUpdateLocked()) return;
  auto* row = dynamic_cast<TcxGridDataRow*>(view->Controller()->FocusedRecord());
  if (!row) return;
  if (auto* info = dynamic_cast<TcxGridDataRowViewInfo*>(row->ViewInfo()))
    if (TcxGridInplaceEditFormAreaViewInfo* area = info->InplaceEditFormAreaViewInfo())
      area->InvalidateUpdateButtonInfo();
}

// Brings the layout in line with a column that was shown, hidden or is leaving. It does nothing
// while the view, the form or the container is loading or restoring, so that a layout being read
// is not altered halfway.
void TcxGridTableViewInplaceEditForm::CheckColumnAccessibility(TcxGridColumn* AColumn, bool ALeaving) {
  TcxGridTableView* view = TableView();
  TcxGridInplaceEditFormContainer* container = Container();
  if (!AColumn || !view || !container || view->IsLoading() || view->IsRestoring() || view->IsDestroyingView() ||
      IsRestoring() || container->IsRestoring())
    return;
  // ALeaving overrides the column's own answer, as a column on its way out may still call itself
  // visible.
  const bool wanted = !ALeaving && !AColumn->IsDestroying() && !AColumn->IsPreview() && AColumn->IsVisibleForEditForm();
  if (UseDefaultLayout()) {
    // Without a created default layout there is nothing to correct; the next opening builds it
    // from the columns as they are then.
    if (!IsDefaultLayoutCreated()) return;
    TcxGridInplaceEditFormLayoutItem* item = container->FindLayoutItem(AColumn);
    // An item without a parent exists but is not in any group, so it counts as not placed.
    const bool placed = item && item->Parent();
    // A column that left leaves its group short: the fields are spread again.
    if (placed == wanted && !ALeaving) return;
    DestroyDefaultLayout();
    CreateDefaultLayout();
    return;
  }
  // In a customized layout only this column's item is freed or added, which leaves the rest of the
  // user's arrangement as it is.
  TcxGridInplaceEditFormLayoutItem* item = container->FindLayoutItem(AColumn);
  if (!wanted) {
    if (item) item->Free();
  } else if (!item && CanCreateLayoutItem()) {
    container->CreateLayoutItemForGridItem(AColumn);
  }
}

// Frees the column's item at once, in a default or a customized layout alike, and does not rebuild
// the default one as CheckColumnAccessibility would.
void TcxGridTableViewInplaceEditForm::ColumnLeaving(TcxGridColumn* AColumn) {
  TcxGridInplaceEditFormContainer* container = Container();
  TcxGridTableView* view = TableView();
  if (!AColumn || !container || !view || view->IsDestroyingView() || container->IsRestoring()) return;
  if (TcxGridInplaceEditFormLayoutItem* item = container->FindLayoutItem(AColumn)) item->Free();
}

void TcxGridTableViewInplaceEditForm::AreaCreated(TcxGridInplaceEditFormAreaViewInfo* AArea) {
  FAreas.push_back(AArea);
}

// Forgets the area and returns the most recently created one that remains, or null. With A, B and
// C created in that order, destroying C returns B, while destroying A returns C. The list does not
// own the areas, and erasing compares addresses only.
TcxGridInplaceEditFormAreaViewInfo* TcxGridTableViewInplaceEditForm::AreaDestroyed(
    TcxGridInplaceEditFormAreaViewInfo* AArea) {
  std::erase(FAreas, AArea);
  return FAreas.empty() ? nullptr : FAreas.back();
}

void TcxGridTableViewInplaceEditForm::ValidateEditVisibility() {
  if (auto* controller = dynamic_cast<TcxGridTableController*>(TableView()->Controller()))
    controller->EditingController()->ValidateEditVisibility();
}

}  // namespace gridviews
