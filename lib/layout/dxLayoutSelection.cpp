// The run-time selection of layout items.
#include "lib/layout/dxLayoutSelection.h"

#include <algorithm>

#include "lib/core/cxClasses.h"

namespace layout {

TdxLayoutRunTimeSelectionHelper::TdxLayoutRunTimeSelectionHelper(TdxLayoutContainer* AOwner)
    : FOwner(AOwner), FSelectionList(std::make_unique<core::TcxComponentList>(false)) {
  FSelectionList->SetOnComponentListChanged(
      core::TcxComponentListChangeEvent::bind<&TdxLayoutRunTimeSelectionHelper::SelectionListChangedHandler>(this));
}

TdxLayoutRunTimeSelectionHelper::~TdxLayoutRunTimeSelectionHelper() {
  FListeners.clear();
  FSelectionList->SetOnComponentListChanged({});
}

TPersistent* TdxLayoutRunTimeSelectionHelper::GetOwner() const { return FOwner; }

void TdxLayoutRunTimeSelectionHelper::AddSelectionChangedListener(IdxSelectionChanged* AListener) {
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TdxLayoutRunTimeSelectionHelper::RemoveSelectionChangedListener(IdxSelectionChanged* AListener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

bool TdxLayoutRunTimeSelectionHelper::CanDeleteComponent(TComponent* AComponent) const {
  if (!AComponent || AComponent->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return false;
  auto* item = dynamic_cast<TdxCustomLayoutItem*>(AComponent);
  return item && item->CanDelete();
}

void TdxLayoutRunTimeSelectionHelper::GetSelection(std::vector<TComponent*>& AList) const {
  for (int i = 0; i < FSelectionList->Count(); ++i) AList.push_back(FSelectionList->Items(i));
}

int TdxLayoutRunTimeSelectionHelper::SelectionCount() const { return FSelectionList->Count(); }

bool TdxLayoutRunTimeSelectionHelper::IsComponentSelected(TComponent* AComponent) {
  return AComponent && FSelectionList->IndexOf(AComponent) >= 0;
}

void TdxLayoutRunTimeSelectionHelper::SelectComponent(TComponent* AComponent, ui::TShiftState AShift) {
  using ui::TShiftStateItem;
  FSelectionList->BeginUpdate();
  struct End {
    core::TcxComponentList* list;
    ~End() { list->EndUpdate(); }
  } end{FSelectionList.get()};
  if (AShift.contains(TShiftStateItem::ssCtrl) && IsComponentSelected(AComponent)) {
    FSelectionList->Remove(AComponent);
    return;
  }
  if (!AShift.contains(TShiftStateItem::ssShift) && !AShift.contains(TShiftStateItem::ssCtrl)) FSelectionList->Clear();
  if (AComponent && !IsComponentSelected(AComponent)) FSelectionList->Add(AComponent);
}

void TdxLayoutRunTimeSelectionHelper::SetSelection(const std::vector<TComponent*>& AList) {
  FSelectionList->BeginUpdate();
  struct End {
    core::TcxComponentList* list;
    ~End() { list->EndUpdate(); }
  } end{FSelectionList.get()};
  FSelectionList->Clear();
  for (TComponent* component : AList)
    if (component && !IsComponentSelected(component)) FSelectionList->Add(component);
}

void TdxLayoutRunTimeSelectionHelper::ClearSelection() { FSelectionList->Clear(); }

void TdxLayoutRunTimeSelectionHelper::DeleteSelection() {
  std::vector<TComponent*> list;
  GetSelection(list);
  for (std::size_t i = list.size(); i-- > 0;)
    if (!CanDeleteComponent(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  DoDeleteComponents(list);
}

void TdxLayoutRunTimeSelectionHelper::DoDeleteComponents(const std::vector<TComponent*>& AComponents) {
  if (AComponents.empty()) return;
  FOwner->BeginUpdate();
  struct End {
    TdxLayoutContainer* container;
    ~End() { container->EndUpdate(); }
  } end{FOwner};
  // An item freed with its group leaves the list by itself: each is looked up again.
  FSelectionList->Clear();
  for (TComponent* component : AComponents) {
    bool alive = false;
    for (int i = 0; i < FOwner->AbsoluteItemCount() && !alive; ++i) alive = FOwner->AbsoluteItems(i) == component;
    if (alive) component->Free();
  }
}

void TdxLayoutRunTimeSelectionHelper::SelectionListChangedHandler(TObject*, TComponent*,
                                                                  core::TcxComponentCollectionNotification AAction) {
  TdxSelectionAction action;
  switch (AAction) {
    case core::TcxComponentCollectionNotification::ccnAdded: action = saAdded; break;
    case core::TcxComponentCollectionNotification::ccnChanged: action = saChanged; break;
    case core::TcxComponentCollectionNotification::ccnExtracted: action = saExtracted; break;
    default: return;
  }
  std::vector<TComponent*> selection;
  GetSelection(selection);
  const std::vector<IdxSelectionChanged*> listeners = FListeners;
  for (IdxSelectionChanged* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
      listener->SelectionChanged(selection, action);
}

}  // namespace layout
