// Focus, tab order and keys of a layout: the focus controller, the items'
// tab-order lists, accelerators and dialog keys.
#include "lib/layout/dxLayoutFocus.h"

#include <algorithm>

#include "lib/core/dxCoreClasses.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/win/input.h"

namespace layout {

namespace {
constexpr rtl::Word kLayoutFocusTab = 9;

// Gives -1 for a null item or one without a valid view info, the same value the controller uses
// for "nothing focused".
int layoutFocusTabOrderOf(const TdxCustomLayoutItem* AItem) {
  return AItem && AItem->HasValidViewInfo() ? AItem->ViewInfo()->TabOrder() : -1;
}

// The platform's tab order of two controls anywhere in a form: siblings by
// their tab order, others through their parents.
int layoutFocusCompare(ui::TWinControl* A, ui::TWinControl* B) {
  // Negative means A comes first. An ancestor compared with its own descendant gives 0.
  if (A == B) return 0;
  if (A->Parent() == B->Parent()) return A->TabOrder() - B->TabOrder();
  // A is lifted towards the root first, and B only while that gives no answer. With A in a panel
  // of tab order 2 and B in a sibling panel of tab order 5, the recursion ends at the two panels
  // and returns 2 - 5 = -3.
  int result = A->Parent() ? layoutFocusCompare(A->Parent(), B) : 0;
  if (result == 0 && B->Parent()) result = layoutFocusCompare(A, B->Parent());
  return result;
}
}  // namespace

// ---- the controller ------------------------------------------------------------------------------

TdxLayoutContainerFocusController::TdxLayoutContainerFocusController(TdxLayoutContainer* AContainer)
    : FContainer(AContainer), FNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  // FFocusedItem is a bare pointer, so this callback is what keeps it from dangling.
  // SetFocusedItem moves the registration along with the pointer.
  FNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxLayoutContainerFocusController::itemFreed>(this));
}

TdxLayoutContainerFocusController::~TdxLayoutContainerFocusController() = default;

TPersistent* TdxLayoutContainerFocusController::GetOwner() const { return FContainer; }

void TdxLayoutContainerFocusController::itemFreed(rtl::TComponent* AComponent) {
  if (AComponent == FFocusedItem) FFocusedItem = nullptr;
}

void TdxLayoutContainerFocusController::invalidate() const {
  if (ui::TWinControl* window = FContainer->GetItemsParent()) window->Invalidate();
}

void TdxLayoutContainerFocusController::SetFocusedItem(TdxCustomLayoutItem* AItem) {
  // Leaving early keeps the item registered just once with the notificator and saves a repaint.
  if (AItem == FFocusedItem) return;
  if (FFocusedItem) FNotificator->RemoveSender(FFocusedItem);
  FFocusedItem = AItem;
  if (FFocusedItem) FNotificator->AddSender(FFocusedItem);
  invalidate();
}

// The remembered item need not take the focus itself: the walk starts there and stops at the first
// ancestor that can. For an item inside a focusable group this is the group's number.
int TdxLayoutContainerFocusController::GetCurrentTabOrder() const {
  for (const TdxCustomLayoutItem* item = FFocusedItem; item; item = item->Parent())
    if (item->CanFocus()) return layoutFocusTabOrderOf(item);
  return -1;
}

// A number that no element has clears the focus, because FindItem then returns null. SelectNext
// therefore reads the current order back after setting it.
void TdxLayoutContainerFocusController::SetCurrentTabOrder(int AValue) { SetFocusedItem(FindItem(AValue)); }

int TdxLayoutContainerFocusController::GetMaxTabOrder() const { return FContainer->GetMaxTabOrder(); }

TdxCustomLayoutItem* TdxLayoutContainerFocusController::FindItem(int ATabOrder) const {
  // Must come before the search: elements without a valid view info also report -1 and would be
  // taken for a match.
  if (ATabOrder == -1) return nullptr;
  if (layoutFocusTabOrderOf(FContainer->Root()) == ATabOrder) return FContainer->Root();
  for (int i = 0; i < FContainer->AbsoluteItemCount(); ++i)
    if (layoutFocusTabOrderOf(FContainer->AbsoluteItems(i)) == ATabOrder) return FContainer->AbsoluteItems(i);
  return nullptr;
}

bool TdxLayoutContainerFocusController::IsFocused(const TdxCustomLayoutItem* AItem) const {
  // Numbers are compared, not pointers, so a focusable group counts as focused while the
  // remembered item is one of its descendants. The hosting window must hold the real focus too.
  ui::TWinControl* window = FContainer->GetItemsParent();
  return window && window->Focused() && !FContainer->IsCustomization() && AItem && AItem->HasValidViewInfo() &&
         AItem->ViewInfo()->TabOrder() == GetCurrentTabOrder();
}

void TdxLayoutContainerFocusController::SetFocus(bool ABackward) {
  ui::TWinControl* window = FContainer->GetItemsParent();
  const int current = GetCurrentTabOrder();
  // An element is picked only if none is remembered: the last one going backward, else the first.
  // While the window has the mouse captured none is picked. An element already remembered stays
  // and is just repainted.
  if (current == -1 && GetMaxTabOrder() >= 0 && !(window && window->MouseCapture()))
    SetCurrentTabOrder(ABackward ? GetMaxTabOrder() : 0);
  else if (current != -1)
    invalidate();
}

void TdxLayoutContainerFocusController::KillFocus() { SetCurrentTabOrder(-1); }

void TdxLayoutContainerFocusController::SetItemFocus(TdxCustomLayoutItem* AItem) {
  // The window comes first: gaining the focus with nothing remembered can select the first or last
  // element, and the assignment after it then has the final word.
  if (ui::TWinControl* window = FContainer->GetItemsParent(); window && window->CanFocus()) window->SetFocus();
  SetFocusedItem(AItem);
}

std::vector<ui::TWinControl*> TdxLayoutContainerFocusController::formTabOrderList() const {
  std::vector<ui::TWinControl*> result;
  // Empty when there is no hosting window or no form. Callers expect the hosting window in this
  // list once for each focusable element, not just once.
  if (ui::TWinControl* window = FContainer->GetItemsParent())
    if (ui::TCustomForm* form = ui::GetParentForm(window)) form->GetTabOrderList(result);
  return result;
}

bool TdxLayoutContainerFocusController::SelectNext(ui::TWinControl* AControl, bool AGoForward) {
  ui::TWinControl* window = FContainer->GetItemsParent();
  if (!window) return false;
  // Coming from another control, the layout takes over only if the form's next control is the
  // hosting window. Which of its elements is meant follows from where AControl stands among the
  // window's entries.
  if (AControl != window) {
    ui::TCustomForm* form = ui::GetParentForm(window);
    if (!form || form->FindNextControl(AControl, AGoForward, false, false) != window) return false;
    const std::vector<ui::TWinControl*> list = formTabOrderList();
    const auto first = std::find(list.begin(), list.end(), window);
    const int i1 = int(first - list.begin());
    // Index of the window's last entry, as i1 is that of its first. A control strictly between the
    // two sits among the layout's own elements.
    const int i2 = int(list.rend() - std::find(list.rbegin(), list.rend(), window)) - 1;
    const int c = int(std::find(list.begin(), list.end(), AControl) - list.begin());
    int order = 0;
    // Forward from outside that span starts at element 0. Otherwise the window entries before
    // AControl are counted. In the list E, W, C, W with W the window and AControl at C, the count
    // is 1: backward gives element 0, forward gives element 1.
    if (!AGoForward || (c > i1 && c < i2)) {
      const int count = int(std::count(list.begin() + i1, list.begin() + std::max(i1, std::min(c, int(list.size()))), window));
      order = count - 1 + (AGoForward ? 1 : 0);
    }
    // Set before the window gets the focus, since the controller's SetFocus keeps an element that
    // is already remembered and would otherwise choose the first or last itself.
    SetCurrentTabOrder(order);
    if (GetCurrentTabOrder() == -1) return false;
    window->SetFocus();
    return true;
  }
  const int max = GetMaxTabOrder();
  if (max < 0 || (!AGoForward && GetCurrentTabOrder() == -1)) return false;
  ui::TWinControl* next = FindNextControl(AControl, AGoForward);
  if (!next) return false;
  // The next stop is another element of this layout, so only the number moves and the real focus
  // stays put. It wraps at both ends: with max 2, forward from 2 gives 0 and backward from 0 gives
  // 2.
  if (next == window) {
    int order = GetCurrentTabOrder() + (AGoForward ? 1 : -1);
    if (order < 0) order = max;
    if (order > max) order = 0;
    SetCurrentTabOrder(order);
    return GetCurrentTabOrder() != -1;
  }
  // The focus leaves the layout, so the element is forgotten before the next control takes over.
  SetCurrentTabOrder(-1);
  next->SetFocus();
  return true;
}

ui::TWinControl* TdxLayoutContainerFocusController::FindNextControl(ui::TWinControl* AControl, bool AGoForward) {
  const std::vector<ui::TWinControl*> list = formTabOrderList();
  if (list.empty()) return nullptr;
  ui::TWinControl* window = FContainer->GetItemsParent();
  const int n = int(list.size());
  int start = -1;
  if (AControl != window) {
    const auto at = std::find(list.begin(), list.end(), AControl);
    if (at != list.end()) start = int(at - list.begin());
  }
  // Reached for the hosting window itself and for a control that is not in the list.
  if (start == -1) {
    const int current = GetCurrentTabOrder();
    // Entry number `current` of the window stands for the focused element. In E, W, C, W with
    // current 1, the W at index 1 is passed over and start becomes 3.
    if (current != -1) {
      start = n;
      int seen = 0;
      for (int i = 0; i < n; ++i)
        if (list[size_t(i)] == window && seen++ == current) {
          start = i;
          break;
        }
    } else {
      // With no element focused, the start is one place before the layout's first entry, so that a
      // step forward tries that entry first.
      std::vector<ui::TWinControl*> own;
      FContainer->GetTabOrderList(own);
      if (!own.empty()) {
        const auto at = std::find(list.begin(), list.end(), own.front());
        if (at != list.end()) start = int(at - list.begin()) - 1;
      }
    }
  }
  // Also covers a layout whose first entry is at index 0. Going forward, n - 1 steps to index 0;
  // going backward, 0 steps to the last entry.
  if (start == -1) start = AGoForward ? n - 1 : 0;
  int i = std::clamp(start, -1, n);
  // At most n steps, so the search ends even if nothing can take the focus. The last step can come
  // back to the start, which lets a lone tab stop be its own successor.
  for (int step = 0; step < n; ++step) {
    i = AGoForward ? (i + 1) % n : (i - 1 + n) % n;
    ui::TWinControl* control = list[size_t(i)];
    if (control->CanFocus() && control->TabStop()) return control;
  }
  return nullptr;
}

// ---- items and groups ----------------------------------------------------------------------------

bool TdxCustomLayoutItem::IsFocused() const {
  TdxLayoutContainer* container = GetRealContainer();
  return container && container->FocusController()->IsFocused(this);
}

// A plain item declines, and a group's search then goes on to its next visible child.
bool TdxCustomLayoutItem::FocusFirst(bool) { return false; }

void TdxCustomLayoutItem::GetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  if (ActuallyVisible()) DoGetTabOrderList(AList);
}

bool TdxCustomLayoutItem::ProcessDialogChar(rtl::Word AKey) {
  if (!HasCaption() || !CaptionOptions()->ShowAccelChar() || !ui::IsAccel(AKey, Caption())) return false;
  // Inside a collapsed group the control is put away and cannot take the
  // focus: the groups open first, as the user who pressed the key expects.
  if (!CanProcessAccel())
    for (TdxCustomLayoutGroup* group = Parent(); group; group = group->Parent())
      if (!group->Expanded()) group->SetExpanded(true);
  // Whether the item can take the key is asked again here, after the groups were opened. A refusal
  // returns false and lets the search reach other items with the same accelerator.
  return DoProcessAccel();
}

bool TdxCustomLayoutItem::DoProcessAccel() { return CanProcessAccel() && ProcessAccel(); }

namespace {
// Null unless the view info is a group's and is valid, so callers have to test the result.
TdxLayoutGroupViewInfoSpecific* layoutFocusSpecific(const TdxCustomLayoutGroup* AGroup) {
  auto* viewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(AGroup->ViewInfo());
  return viewInfo && viewInfo->IsValid() ? viewInfo->Specific() : nullptr;
}
}  // namespace

// The counter moves on only for a group that can take the focus, which keeps the numbers free of
// gaps.
void TdxLayoutGroupViewInfoSpecific::CalculateInternalTabOrders(int& AOrder) {
  if (TdxCustomLayoutGroup* group = FGroupViewInfo->Group(); group && group->CanFocus())
    FGroupViewInfo->SetTabOrder(AOrder++);
}

bool TdxCustomLayoutGroup::CanFocus() const {
  // The kind of group first: most never take the focus, and the rest is
  // asked of every parent up to the root.
  auto* viewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(ViewInfo());
  if (!viewInfo || !viewInfo->Item() || !viewInfo->Specific() || !viewInfo->Specific()->CanFocus()) return false;
  return Enabled() && ActuallyVisible() && layoutFocusSpecific(this);
}

bool TdxCustomLayoutGroup::FocusFirst(bool ACheckTabStop) {
  // The group itself goes before its children, which are then tried depth first in their visible
  // order.
  if (CanFocus()) {
    if (TdxLayoutContainer* container = GetRealContainer()) container->FocusController()->SetItemFocus(this);
    return true;
  }
  for (int i = 0; i < VisibleCount(); ++i)
    if (VisibleItems(i)->FocusFirst(ACheckTabStop)) return true;
  return false;
}

void TdxCustomLayoutGroup::DoGetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  TdxLayoutContainer* container = GetRealContainer();
  // Each focusable group adds the same hosting window once more. The controller pairs entry k with
  // tab order k, so the order of these entries has to agree with the numbering.
  if (CanFocus() && container && container->GetItemsParent()) AList.push_back(container->GetItemsParent());
  // Items at the far end of the direction come after the others.
  std::vector<TdxCustomLayoutItem*> last;
  for (int i = 0; i < VisibleCount(); ++i) {
    TdxCustomLayoutItem* child = VisibleItems(i);
    const bool atEnd = (LayoutDirection() == ldHorizontal && child->AlignHorz() == ahRight) ||
                       (LayoutDirection() == ldVertical && child->AlignVert() == avBottom);
    // In a horizontal group whose second of three children is aligned right, the list runs first,
    // third, second.
    if (atEnd)
      last.push_back(child);
    else
      child->GetTabOrderList(AList);
  }
  for (TdxCustomLayoutItem* child : last) child->GetTabOrderList(AList);
}

bool TdxCustomLayoutGroup::ProcessDialogChar(rtl::Word AKey) {
  if (TdxCustomLayoutItem::ProcessDialogChar(AKey)) return true;
  if (TdxLayoutGroupViewInfoSpecific* specific = layoutFocusSpecific(this); specific && specific->ProcessDialogChar(AKey))
    return true;
  for (int i = 0; i < VisibleCount(); ++i)
    if (VisibleItems(i)->ProcessDialogChar(AKey)) return true;
  return false;
}

bool TdxCustomLayoutGroup::ProcessDialogKey(rtl::Word AKey, ui::TShiftState AShift, TdxCustomLayoutItem* AFocusedItem) {
  // The focused group is passed over here; its own keys reach the same object through KeyDown.
  // Enclosing groups are asked before the groups inside them.
  if (this != AFocusedItem)
    if (TdxLayoutGroupViewInfoSpecific* specific = layoutFocusSpecific(this);
        specific && specific->ProcessDialogKey(AKey, AShift, AFocusedItem))
      return true;
  for (int i = 0; i < VisibleCount(); ++i)
    if (VisibleItems(i)->ProcessDialogKey(AKey, AShift, AFocusedItem)) return true;
  return false;
}

bool TdxCustomLayoutGroup::DoProcessAccel() {
  if (!Expanded()) SetExpanded(true);
  // Opening the group changes which children are visible, so the list is rebuilt before it is
  // walked.
  BuildVisibleItemsList();
  for (int i = 0; i < VisibleCount(); ++i)
    if (VisibleItems(i)->DoProcessAccel()) return true;
  // An open group counts as having handled the key even if no child accepted it.
  return Expanded();
}

void TdxCustomLayoutItem::KeyDown(rtl::Word& AKey, ui::TShiftState AShift) {
  // The key travels by reference through every level, so a handler's change to it is seen by the
  // caller.
  if (HasValidViewInfo()) ViewInfo()->KeyDown(AKey, AShift);
}

void TdxLayoutGroupViewInfo::KeyDown(rtl::Word& AKey, ui::TShiftState AShift) {
  if (Specific()) Specific()->KeyDown(AKey, AShift);
}

bool TdxLayoutItem::ProcessAccel() {
  SetControlFocus();
  return true;
}

// ---- the container -------------------------------------------------------------------------------

TdxLayoutContainerFocusController* TdxLayoutContainer::FocusController() {
  // Made on first use, so callers never get null.
  if (!FFocusController) FFocusController = std::make_unique<TdxLayoutContainerFocusController>(this);
  return FFocusController.get();
}

void TdxLayoutContainer::SetFocus(bool ABackward) {
  if (IsContainerReady()) FocusController()->SetFocus(ABackward);
}

void TdxLayoutContainer::KillFocus() { FocusController()->KillFocus(); }

int TdxLayoutContainer::GetMaxTabOrder() const {
  // Without view infos the answer is -1, which the focus controller reads as "no element to
  // focus".
  return FViewInfo && FViewInfo->ItemsViewInfo() ? FViewInfo->ItemsViewInfo()->GetMaxTabOrder() : -1;
}

TdxCustomLayoutItem* TdxLayoutContainer::FindFocusedItem() {
  ui::TWinControl* focused = ui::TWinControl::FindControl(win::GetFocus());
  if (!focused) return nullptr;
  // The window holds the real focus on behalf of its elements, so the controller says which one is
  // meant; that may be null.
  if (focused == GetItemsParent()) return FocusController()->FocusedItem();
  // The walk goes up from the focused control, so a child window inside an item's control still
  // leads to that item. The nearest enclosing window wins.
  for (ui::TWinControl* window = focused; window; window = window->Parent())
    for (int i = 0; i < ManagedItemCount(); ++i)
      if (ManagedItems(i)->GetFocusWindow() == window) return ManagedItems(i);
  return nullptr;
}

void TdxLayoutContainer::GetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  // AList is left untouched in these cases.
  if (IsCustomization() || ComponentState().contains(rtl::TComponentStateItem::csDestroying) || !FRoot) return;
  std::vector<ui::TWinControl*> list;
  FRoot->GetTabOrderList(list);
  if (!IsAutoControlTabOrders()) {
    ui::TWinControl* window = GetItemsParent();
    std::vector<ui::TWinControl*> controls, windows;
    // Without automatic tab orders, controls follow their own tab order and the window's entries
    // move behind them all: W, C2, W, C1 becomes C1, C2, W, W. The sort is stable, so controls
    // that compare equal keep their layout order.
    for (ui::TWinControl* entry : list) (entry == window ? windows : controls).push_back(entry);
    std::stable_sort(controls.begin(), controls.end(),
                     [](ui::TWinControl* A, ui::TWinControl* B) { return layoutFocusCompare(A, B) < 0; });
    list = controls;
    list.insert(list.end(), windows.begin(), windows.end());
  }
  AList.insert(AList.end(), list.begin(), list.end());
}

bool TdxLayoutContainer::ProcessDialogChar(rtl::Word AKey) { return FRoot && FRoot->ProcessDialogChar(AKey); }

bool TdxLayoutContainer::ProcessDialogKey(rtl::Word AKey, ui::TShiftState AShift) {
  // Dialog keys are handled only while the focus is inside this layout.
  TdxCustomLayoutItem* focused = FindFocusedItem();
  return focused && FRoot && FRoot->ProcessDialogKey(AKey, AShift, focused);
}

void TdxLayoutContainer::KeyDown(rtl::Word& AKey, ui::TShiftState AShift) {
  if (IsCustomization() || FocusController()->GetCurrentTabOrder() == -1) return;
  if (TdxCustomLayoutItem* item = FocusController()->FocusedItem()) item->KeyDown(AKey, AShift);
}

bool TdxLayoutContainer::IsChildKey(rtl::Word AKey, ui::TShiftState AShift) const {
  // Shift+Tab is claimed as well as Tab, while Ctrl+Tab is not.
  return AKey == kLayoutFocusTab && !AShift.contains(ui::TShiftStateItem::ssCtrl);
}

}  // namespace layout
