// The customize form's actions (adding, deleting, grouping, floating,
// aligning, undo and redo, storing), their enablings, the trees' selection
// kept in step with the layout's, renaming in the trees, drags from the trees
// and the form's hit test.
#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/editors/cxButtons.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutSelection.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/actions.h"
#include "platform/ui/treeview.h"
#include "platform/win/input.h"
#include "platform/win/win.h"

namespace layout {

namespace {

using CustomizeFormActionHandler = void (*)(TdxLayoutControlCustomizeForm*);

// One row of the table in buildActions. The name is the key by which FindAction, RefreshEnableds,
// UpdateView and actionExecute reach the action afterwards, so a name changed in the table has to
// change in all of them.
struct CustomizeFormActionDef {
  const char16_t* name;
  const core::TcxResourceString* caption;  // none: the fallback text
  const char16_t* fallback;
  ui::TShortCut shortCut;
  // For the toggles. actionExecute reads Checked as the state just chosen and passes it on, so it
  // relies on the action having flipped itself before its handler runs.
  bool autoCheck;
};

// Takes a null node, so the result of GetNodeAt or GetSelection can be passed straight in. The
// cast is unchecked: whatever fills the trees must store a TdxCustomLayoutItem pointer, or null,
// in a node's Data.
TdxCustomLayoutItem* customizeFormNodeItem(ui::TTreeNode* ANode) {
  return ANode ? static_cast<TdxCustomLayoutItem*>(ANode->Data()) : nullptr;
}

bool customizeFormDesigning(TdxLayoutContainer* AContainer) {
  return AContainer && AContainer->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

// Null when there is no container or its helper is of another class. CanModify and
// canDeleteSelection take null as no further restriction, while UpdateSelection and
// setLayoutSelection then leave the selection alone.
TdxLayoutRunTimeSelectionHelper* customizeFormSelection(TdxLayoutContainer* AContainer) {
  return AContainer ? dynamic_cast<TdxLayoutRunTimeSelectionHelper*>(AContainer->SelectionHelper()) : nullptr;
}

// Goes through the real container, and gives null when that container does not belong to a layout
// control. Storing, restoring and dragging depend on a control and are off without one.
TdxLayoutControl* customizeFormControlOf(TdxLayoutContainer* AContainer) {
  auto* c = dynamic_cast<TdxLayoutControlContainer*>(AContainer ? AContainer->GetRealContainer() : nullptr);
  return c ? dynamic_cast<TdxLayoutControl*>(c->Control()) : nullptr;
}

// The screen point over the container's customize form, answered by it.
TdxCustomLayoutHitTest* customizeFormScreenHitTest(TdxLayoutContainer* AContainer, const TPoint& AScreenPoint) {
  TdxLayoutContainer* real = AContainer ? AContainer->GetRealContainer() : nullptr;
  TdxLayoutControlCustomCustomizeForm* form = real ? real->GetCustomizeForm() : nullptr;
  // The handle is tested before it is used, so that a hit test never creates the window. A hidden
  // form gives null, as does a point outside its window rectangle.
  if (!form || !form->HandleAllocated() || !win::IsWindowVisible(form->Handle())) return nullptr;
  TRect bounds{};
  win::GetWindowRect(form->Handle(), &bounds);
  if (!core::cxRectPtIn(bounds, AScreenPoint)) return nullptr;
  return form->GetHitTest(form->ScreenToClient(AScreenPoint));
}

}  // namespace

// ---- base ---------------------------------------------------------------------------------------

TdxCustomLayoutHitTest* TdxLayoutControlCustomCustomizeForm::GetHitTest(const TPoint& AP) {
  // The answer for a point that is over the form but on neither tree: no item, no drop part and
  // area 0. The standard form's override falls back to it.
  auto* result = TdxCustomLayoutHitTest::Instance<TdxLayoutCustomizeFormHitTest>();
  result->Fill(nullptr, nullptr, AP);
  result->SetContainer(FContainer);
  result->SetDropAreaPart(apNone);
  result->SetHitTestArea(0);
  return result;
}

bool TdxLayoutControlCustomCustomizeForm::CanAddItem() const { return FContainer != nullptr; }

// A container without a run time selection helper counts as modifiable; with one, the helper
// decides. The standard form adds its check for locked groups on top of this answer.
bool TdxLayoutControlCustomCustomizeForm::CanModify() const {
  TdxLayoutRunTimeSelectionHelper* selection = customizeFormSelection(FContainer);
  return FContainer && (!selection || selection->CanModify());
}

// ---- the standard form's actions ------------------------------------------------------------------

void TdxLayoutControlCustomizeForm::buildActions() {
  // Drags over the form ask it where they are.
  if (!dxLayoutCustomizeFormHitTest) dxLayoutCustomizeFormHitTest = &customizeFormScreenHitTest;
  // RefreshEnableds and RefreshButtonStates return at once while FalMain is null, so calls that
  // come before this point do nothing.
  FalMain = rtl::Create<ui::TActionList>(this);
  FalMain->SetName(u"alMain");
  const CustomizeFormActionDef defs[] = {
      {u"acClose", &sdxLayoutControlCustomizeFormClose, nullptr, ui::ShortCut(win::VK_ESCAPE, {}), false},
      {u"acUndo", &sdxLayoutControlCustomizeFormUndo, nullptr, ui::ShortCut(u'Z', {ui::ssCtrl}), false},
      {u"acRedo", &sdxLayoutControlCustomizeFormRedo, nullptr, ui::ShortCut(u'Y', {ui::ssCtrl}), false},
      {u"acAddGroup", &sdxLayoutControlCustomizeFormAddGroup, nullptr, ui::ShortCut(u'G', {ui::ssAlt}), false},
      {u"acAddItem", &sdxLayoutControlCustomizeFormAddItem, nullptr, ui::ShortCut(u'I', {ui::ssAlt}), false},
      {u"acAddEmptySpaceItem", &sdxLayoutControlCustomizeFormAddEmptySpaceItem, nullptr, ui::scNone, false},
      {u"acAddLabeledItem", &sdxLayoutControlCustomizeFormAddLabeledItem, nullptr, ui::scNone, false},
      {u"acAddSeparator", &sdxLayoutControlCustomizeFormAddSeparatorItem, nullptr, ui::scNone, false},
      {u"acAddSplitter", &sdxLayoutControlCustomizeFormAddSplitterItem, nullptr, ui::scNone, false},
      {u"acTreeViewItemsDelete", &sdxLayoutControlCustomizeFormDelete, nullptr, ui::scNone, false},
      {u"acAvailableItemsDelete", &sdxLayoutControlCustomizeFormDelete, nullptr, ui::scNone, false},
      {u"acTreeViewExpandAll", &sdxLayoutControlCustomizeFormExpandAll, nullptr, ui::scNone, false},
      {u"acTreeViewCollapseAll", &sdxLayoutControlCustomizeFormCollapseAll, nullptr, ui::scNone, false},
      {u"acAvailableItemsExpandAll", &sdxLayoutControlCustomizeFormExpandAll, nullptr, ui::scNone, false},
      {u"acAvailableItemsCollapseAll", &sdxLayoutControlCustomizeFormCollapseAll, nullptr, ui::scNone, false},
      {u"acAlignBy", &sdxLayoutControlCustomizeFormAlignBy, nullptr, ui::scNone, false},
      {u"acAlignLeftSide", &sdxLayoutControlCustomizeFormAlignLeftSide, nullptr, ui::scNone, false},
      {u"acAlignRightSide", &sdxLayoutControlCustomizeFormAlignRightSide, nullptr, ui::scNone, false},
      {u"acAlignTopSide", &sdxLayoutControlCustomizeFormAlignTopSide, nullptr, ui::scNone, false},
      {u"acAlignBottomSide", &sdxLayoutControlCustomizeFormAlignBottomSide, nullptr, ui::scNone, false},
      {u"acAlignNone", &sdxLayoutControlCustomizeFormAlignNone, nullptr, ui::scNone, false},
      {u"acGroup", &sdxLayoutControlCustomizeFormGroup, nullptr, ui::scNone, false},
      {u"acUngroup", &sdxLayoutControlCustomizeFormUngroup, nullptr, ui::scNone, false},
      {u"acTreeViewItemRename", &sdxLayoutControlCustomizeFormRename, nullptr, ui::ShortCut(win::VK_F2, {}), false},
      {u"acAvailableItemRename", &sdxLayoutControlCustomizeFormRename, nullptr, ui::scNone, false},
      {u"acStore", &sdxLayoutControlCustomizeFormStore, nullptr, ui::scNone, false},
      {u"acRestore", &sdxLayoutControlCustomizeFormRestore, nullptr, ui::scNone, false},
      {u"acTabbedView", &sdxLayoutControlCustomizeFormTabbedView, nullptr, ui::scNone, true},
      {u"acAvailableItemsViewAsList", &sdxLayoutControlCustomizeFormTreeView, nullptr, ui::scNone, true},
      {u"acShowItemNames", nullptr, u"Display Item Names/Captions", ui::scNone, true},
      {u"acHighlightRoot", nullptr, u"Highlight Root", ui::scNone, true},
      {u"acShowDesignSelectors", nullptr, u"Show Design Selectors", ui::scNone, true},
      {u"acVisibleItemsMakeFloat", nullptr, u"Make/Stop Float", ui::scNone, false},
      {u"acAvailableItemsMakeFloat", nullptr, u"Make/Stop Float", ui::scNone, false},
  };
  for (const CustomizeFormActionDef& def : defs) {
    // The form is made the owner because FindAction searches the form's own components by name.
    auto* action = rtl::Create<ui::TAction>(this);
    action->SetName(def.name);
    action->SetActionList(FalMain);
    action->SetCaption(def.caption ? core::cxGetResourceString(def.caption) : String(def.fallback));
    // The hint is derived from the caption without its accelerator mark, so the caption has to be
    // set first.
    action->SetHint(ui::StripHotkey(action->Caption()));
    action->SetShortCut(def.shortCut);
    action->SetAutoCheck(def.autoCheck);
    action->SetOnExecute(rtl::TNotifyEvent::bind<&TdxLayoutControlCustomizeForm::actionExecute>(this));
  }
  // Set after the loop, which has already given both delete actions a hint made from their
  // caption.
  FindAction(u"acTreeViewItemsDelete")->SetHint(core::cxGetResourceString(&sdxLayoutControlCustomizeFormDeleteHint));
  FindAction(u"acAvailableItemsDelete")->SetHint(core::cxGetResourceString(&sdxLayoutControlCustomizeFormDeleteHint));

  // The trees: selections of several nodes, renaming in place, and the
  // form's own handling of their mouse.
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems}) {
    tree->SetReadOnly(false);
    // The selection stays visible when the focus moves to the other tree or to a button, since the
    // actions work on it from there.
    tree->SetHideSelection(false);
    tree->SetMultiSelect(true);
    tree->SetMultiSelectStyle({ui::TMultiSelectStyles::msControlSelect, ui::TMultiSelectStyles::msShiftSelect, ui::TMultiSelectStyles::msVisibleOnly});
    tree->SetRightClickSelect(true);
    tree->SetOnChange(ui::TTVChangedEvent::bind<&TdxLayoutControlCustomizeForm::treeChange>(this));
    tree->SetOnEditing(ui::TTVEditingEvent::bind<&TdxLayoutControlCustomizeForm::treeEditing>(this));
    tree->SetOnEdited(ui::TTVEditedEvent::bind<&TdxLayoutControlCustomizeForm::treeEdited>(this));
    tree->SetOnCancelEdit(rtl::TNotifyEvent::bind<&TdxLayoutControlCustomizeForm::treeCancelEdit>(this));
  }
  // The closure adapts the tree's event to treeCustomDrawItem, which needs neither the draw state
  // nor the default-drawing flag.
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
    tree->SetOnCustomDrawItem(ui::TTVCustomDrawItemEvent::fromClosure(
        this, [this](ui::TCustomTreeView* ATree, ui::TTreeNode* ANode, ui::TCustomDrawState, bool&) {
          treeCustomDrawItem(ATree, ANode);
        }));
  FtvVisibleItems->SetOnInnerTreeViewWndProcHandler(
      lists::TcxInnerTreeViewWndProcHandler::bind<&TdxLayoutControlCustomizeForm::visibleTreeWndProc>(this));
  FtvAvailableItems->SetOnInnerTreeViewWndProcHandler(
      lists::TcxInnerTreeViewWndProcHandler::bind<&TdxLayoutControlCustomizeForm::availableTreeWndProc>(this));
  // With key preview the form sees a key before the focused tree does, which is what lets
  // formKeyDown take Delete and swallow it.
  SetKeyPreview(true);
  SetOnKeyDown(ui::TKeyEvent::bind<&TdxLayoutControlCustomizeForm::formKeyDown>(this));
}

// Gives null for a name that no action of the form bears. Most callers use the result unchecked
// and so may pass only names from the table; acAddImage, which the table lacks, is tested for
// first.
ui::TAction* TdxLayoutControlCustomizeForm::FindAction(const String& AName) const {
  return dynamic_cast<ui::TAction*>(const_cast<TdxLayoutControlCustomizeForm*>(this)->FindComponent(AName));
}

// Nodes without an item are left out, so the result can be shorter than the tree's SelectionCount.
// It is a copy of the pointers: a caller may change the selection while going through it, but the
// pointers do not notice an item being freed, which is why DeleteItems and MakeBreakFloat hold
// links instead.
std::vector<TdxCustomLayoutItem*> TdxLayoutControlCustomizeForm::SelectedItems(lists::TcxTreeView* ATree) const {
  std::vector<TdxCustomLayoutItem*> result;
  for (int i = 0; i < ATree->SelectionCount(); ++i)
    if (TdxCustomLayoutItem* item = customizeFormNodeItem(ATree->GetSelection(i))) result.push_back(item);
  return result;
}

bool TdxLayoutControlCustomizeForm::inLockedGroup(TdxCustomLayoutItem* AItem) const {
  return AItem && AItem->IsParentLocked();
}

// Looks at the selection of the visible items' tree only, yet its answer also governs adding items
// and renaming in the available items' tree. One selected item inside a locked group is enough to
// turn all of that off at run time.
bool TdxLayoutControlCustomizeForm::CanModify() const {
  if (!TdxLayoutControlCustomCustomizeForm::CanModify()) return false;
  // At run time nothing inside a locked group may change.
  if (Container() && !customizeFormDesigning(Container()))
    for (TdxCustomLayoutItem* item : SelectedItems(FtvVisibleItems))
      if (inLockedGroup(item)) return false;
  return true;
}

// All or nothing: a single root or undeletable item among those selected refuses the whole
// deletion, and so does an empty selection or a rename under way in that tree.
bool TdxLayoutControlCustomizeForm::canDeleteSelection(lists::TcxTreeView* ATree) const {
  if (ATree->IsEditing()) return false;
  const std::vector<TdxCustomLayoutItem*> items = SelectedItems(ATree);
  if (items.empty()) return false;
  TdxLayoutRunTimeSelectionHelper* selection = customizeFormSelection(Container());
  for (TdxCustomLayoutItem* item : items) {
    if (item->IsRoot() || !item->CanDelete()) return false;
    if (selection && !selection->CanDeleteComponent(item)) return false;
  }
  return true;
}

// Works out every enabling afresh from the container, the undo manager and both trees' selections.
// It does nothing while the form is locked, so code that locks the form must release the lock
// before calling it, which is why the locks in the other methods sit in inner blocks.
void TdxLayoutControlCustomizeForm::RefreshEnableds() {
  if (IsLocked() || !FalMain) return;
  TdxLayoutContainer* c = Container();
  const bool a = CanAddItem(), m = CanModify();
  TdxLayoutControl* control = customizeFormControlOf(c);
  // CanRestore is asked only when there is a control, since && stops at the first false operand.
  const bool s = control != nullptr, r = s && control->CanRestore();
  const auto set = [this](const char16_t* AName, bool AEnabled) { FindAction(AName)->SetEnabled(AEnabled); };
  const bool asTree = c && c->CustomizeAvailableItemsViewKind() == aivkTree;
  set(u"acAvailableItemsExpandAll", asTree);
  set(u"acAvailableItemsCollapseAll", asTree);
  set(u"acStore", s);
  set(u"acRestore", s && r);
  const std::vector<TdxCustomLayoutItem*> visible = SelectedItems(FtvVisibleItems);
  const std::vector<TdxCustomLayoutItem*> available = SelectedItems(FtvAvailableItems);
  set(u"acTreeViewItemRename",
      m && visible.size() == 1 && !visible[0]->IsRoot() && !inLockedGroup(visible[0]));
  set(u"acAvailableItemRename", m && available.size() == 1 && !inLockedGroup(available[0]));
  TdxUndoRedoManager* undo = c ? c->UndoRedoManager() : nullptr;
  set(u"acUndo", undo && undo->CanUndo());
  set(u"acRedo", undo && undo->CanRedo());
  set(u"acTreeViewItemsDelete", a && m && canDeleteSelection(FtvVisibleItems));
  set(u"acAvailableItemsDelete", a && canDeleteSelection(FtvAvailableItems));
  // Every selected item must already float or be able to. The check mark follows the last one
  // selected: with a docked item first and a floating one last, the action shows checked. When the
  // action is disabled, its mark is left as it was.
  const auto floatState = [&](const char16_t* AName, const std::vector<TdxCustomLayoutItem*>& AItems) {
    bool can = !AItems.empty() && m;
    for (TdxCustomLayoutItem* item : AItems) can = can && (item->IsFloat() || item->CanFloat());
    set(AName, can);
    if (can) FindAction(AName)->SetChecked(AItems.back()->IsFloat());
  };
  floatState(u"acVisibleItemsMakeFloat", visible);
  floatState(u"acAvailableItemsMakeFloat", available);
  for (const char16_t* name : {u"acAddGroup", u"acAddSeparator", u"acAddSplitter", u"acAddLabeledItem",
                               u"acAddEmptySpaceItem"})
    set(name, m && a);
  set(u"acAddItem", c && customizeFormDesigning(c) && m && a);
  // The table in buildActions has no acAddImage, so its presence is tested before use.
  // acAddCustomItem is looked up only under that test, so the two have to be added together.
  if (FindAction(u"acAddImage")) {
    set(u"acAddImage", m && a);
    set(u"acAddCustomItem", m && a);
  }
  set(u"acAlignBy", visible.size() > 1 && m && a);
  for (const char16_t* name : {u"acAlignLeftSide", u"acAlignRightSide", u"acAlignTopSide", u"acAlignBottomSide",
                               u"acAlignNone"})
    set(name, m && a && !visible.empty());
  // Two or more items of one parent, or one item, may be grouped.
  bool canGroup = m && !visible.empty();
  // Compares every item's parent with the first one's. Items A and B of group G can be grouped; A
  // of G with C of group H cannot, as there would be no single place for the new group.
  // GroupSelection relies on this when it takes the parent from its first item.
  for (TdxCustomLayoutItem* item : visible)
    canGroup = canGroup && !item->IsRoot() && !item->IsFloat() && item->Parent() == visible[0]->Parent();
  set(u"acGroup", canGroup);
  // Ungrouping needs exactly one selected item that is a group, with a parent to receive its
  // children. The root fails this, and a locked group is refused.
  auto* group = visible.size() == 1 ? dynamic_cast<TdxCustomLayoutGroup*>(visible[0]) : nullptr;
  set(u"acUngroup", m && group && !group->IsRoot() && group->Parent() && !group->Locked());
  for (const char16_t* name : {u"acAvailableItemsViewAsList", u"acTabbedView", u"acHighlightRoot", u"acShowDesignSelectors"})
    set(name, m);
}

// Copies the container's present settings into the check marks, so that they are right after an
// undo or restore too, when no click has flipped them. It ends with RefreshEnableds, so callers
// need not call both.
void TdxLayoutControlCustomizeForm::RefreshButtonStates() {
  if (!FalMain || !Container()) return;
  FindAction(u"acAvailableItemsViewAsList")->SetChecked(Container()->CustomizeAvailableItemsViewKind() == aivkTree);
  FindAction(u"acTabbedView")->SetChecked(Container()->CustomizeFormTabbedView());
  FindAction(u"acShowItemNames")->SetChecked(ShowItemNames());
  FindAction(u"acHighlightRoot")->SetChecked(Container()->HighlightRoot());
  FindAction(u"acShowDesignSelectors")->SetChecked(Container()->ShowDesignSelectors());
  RefreshEnableds();
}

// Sets the visibility of the actions first, then that of the form's own layout items, which is
// read from the actions, and last the check marks and enablings. The order matters: the buttons
// and the separator would otherwise follow the previous state.
void TdxLayoutControlCustomizeForm::UpdateView() {
  if (!FlcMainGroup1 || !Container()) return;
  FlcMainGroup1->SetLayoutDirection(Container()->CustomizeFormTabbedView() ? ldTabbed : ldHorizontal);
  const bool designing = customizeFormDesigning(Container());
  // What serves only a form designer: an item to host a control it drops
  // in, an image item whose picture it picks, the items' names (a program's
  // identifiers, by which stored layouts find the items) and the marks it
  // paints. Aligning by sides works at run time as well.
  FindAction(u"acAlignBy")->SetVisible(true);
  // The null test is for acAddImage, which the form may not have.
  for (const char16_t* name :
       {u"acAddItem", u"acShowItemNames", u"acAddImage", u"acHighlightRoot", u"acShowDesignSelectors"})
    if (ui::TAction* action = FindAction(name)) action->SetVisible(designing);
  for (const char16_t* name : {u"acUndo", u"acRedo", u"acStore", u"acRestore"}) FindAction(name)->SetVisible(!designing);
  bool canFloat = Container()->AllowFloatingGroups();
  FindAction(u"acVisibleItemsMakeFloat")->SetVisible(!designing && canFloat);
  FindAction(u"acAvailableItemsMakeFloat")->SetVisible(!designing && canFloat);
  // A toolbar button's place in its row goes and comes with its action.
  TdxLayoutContainer* own = FlcMain->Container();
  // This is the container of the form's own layout, not the one being customized. The update
  // bracket joins the many visibility changes into one, and the scope exit closes it even if one
  // of them throws.
  own->BeginUpdate();
  {
    rtl::ScopeExit done([own] { own->EndUpdate(); });
    for (int i = 0; i < own->AbsoluteItemCount(); ++i)
      if (auto* item = dynamic_cast<TdxLayoutItem*>(own->AbsoluteItems(i)))
        if (auto* button = dynamic_cast<editors::TcxButton*>(item->Control()))
          if (auto* action = dynamic_cast<ui::TAction*>(button->Action())) item->SetVisible(action->Visible());
    // At run time align by is offered by the layout tree's menu: its row
    // has no room for the button beside group and ungroup.
    for (const char16_t* name : {u"lciAlignBy", u"lsAlignBy"})
      if (TdxCustomLayoutItem* item = own->FindItem(name)) item->SetVisible(designing);
    // The line between undo and redo and the buttons after them.
    const auto shown = [this](const char16_t* AName) { return FindAction(AName)->Visible(); };
    // The line shows only with something visible on both sides. At run time undo and store are
    // visible, so it shows; in the designer undo and redo are both hidden, so it is hidden
    // although the two highlight and selector actions are there.
    if (TdxCustomLayoutItem* line = own->FindItem(u"lsSeparator4"))
      line->SetVisible((shown(u"acUndo") || shown(u"acRedo")) &&
                       (shown(u"acShowDesignSelectors") || shown(u"acHighlightRoot") || shown(u"acStore") ||
                        shown(u"acRestore")));
  }
  RefreshButtonStates();
}

// ---- selection ------------------------------------------------------------------------------------

void TdxLayoutControlCustomizeForm::UpdateSelection() {
  if (IsLocked()) return;
  TdxLayoutRunTimeSelectionHelper* selection = customizeFormSelection(Container());
  if (selection) {
    std::vector<rtl::TComponent*> list;
    selection->GetSelection(list);
    // Selecting nodes raises treeChange, which returns at once while the form is locked. Without
    // the lock, the first tree's change would be written back to the layout before the second tree
    // had been set.
    BeginUpdate();
    {
      rtl::ScopeExit unlock([this] { CancelUpdate(); });
      for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems}) {
        std::vector<ui::TTreeNode*> nodes;
        for (rtl::TComponent* component : list)
          if (auto* item = dynamic_cast<TdxCustomLayoutItem*>(component))
            if (ui::TTreeNode* node = FindNode(tree, item)) nodes.push_back(node);
        // A tree that shows none of the selected items is cleared, so that it does not keep an old
        // selection for its own actions to work on.
        if (nodes.empty())
          tree->ClearSelection();
        else
          tree->Select(nodes);
      }
    }
    // The tree holding the last selected item takes the focus.
    if (!list.empty())
      if (auto* last = dynamic_cast<TdxCustomLayoutItem*>(list.back())) {
        lists::TcxTreeView* tree = last->IsAvailable() ? FtvAvailableItems : FtvVisibleItems;
        // The focus moves only when the form is already the active window, so selecting in the
        // layout itself does not pull the keyboard away to this form.
        if (Visible() && tree->CanFocus() && tree->InnerTreeView()->CanFocus() && Active())
          tree->InnerTreeView()->SetFocus();
      }
  }
  RefreshEnableds();
}

// Replaces the layout's selection with that of one tree. The lock lasts until return and holds off
// UpdateSelection, should the layout report the change back. RefreshEnableds would do nothing
// under it, so callers run that afterwards.
void TdxLayoutControlCustomizeForm::setLayoutSelection(lists::TcxTreeView* ATree) {
  TdxLayoutRunTimeSelectionHelper* selection = customizeFormSelection(Container());
  if (!selection) return;
  std::vector<rtl::TComponent*> list;
  for (TdxCustomLayoutItem* item : SelectedItems(ATree)) list.push_back(item);
  BeginUpdate();
  rtl::ScopeExit unlock([this] { CancelUpdate(); });
  selection->SetSelection(list);
}

// The event may name either the tree control or its inner tree view as sender, so both are
// compared.
void TdxLayoutControlCustomizeForm::treeChange(rtl::TObject* Sender, ui::TTreeNode*) {
  if (IsLocked()) return;
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
    if (Sender == tree || Sender == tree->InnerTreeView()) setLayoutSelection(tree);
  RefreshEnableds();
}

// ---- renaming in the trees ---------------------------------------------------------------------------

void TdxLayoutControlCustomizeForm::treeEditing(rtl::TObject*, ui::TTreeNode* ANode, bool& AAllowEdit) {
  TdxCustomLayoutItem* item = customizeFormNodeItem(ANode);
  // A negative GetKeyState means the key is down. Clicks with Shift or Ctrl extend the selection
  // and must not open an edit box, and neither must a press that has been taken up as a possible
  // drag.
  const bool modifier = win::GetKeyState(win::VK_SHIFT) < 0 || win::GetKeyState(win::VK_CONTROL) < 0;
  AAllowEdit = item && !item->IsRoot() && !inLockedGroup(item) && !modifier && (!FDragHelper || !FDragHelper->DragItem());
  // At run time the edit box holds the caption itself, not the node's text
  // (accelerator marks taken out, "<empty>" for none): that text, kept by
  // Enter, lost the accelerator or became the caption. The box is filled
  // from the node once this answer is given.
  if (AAllowEdit && !ShowItemNames() && Container() && !customizeFormDesigning(Container())) {
    const String caption = item->GetInplaceRenameCaption();
    if (caption != ANode->Text()) ANode->SetText(caption);
  }
}

// The event does not say which node was edited, so every node of the sender's tree is compared
// with its proper text. Only those that differ are written, which is normally the one whose text
// treeEditing replaced.
void TdxLayoutControlCustomizeForm::treeCancelEdit(rtl::TObject* Sender) {
  // A node that showed the caption itself for its edit shows its text again.
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
    if (Sender == tree || Sender == tree->InnerTreeView())
      for (ui::TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext())
        if (TdxCustomLayoutItem* item = customizeFormNodeItem(node); item && node->Text() != NodeText(item))
          node->SetText(NodeText(item));
}

// The change is saved to undo, tried, and taken back if the item refuses it. AText is a reference
// and what is left in it goes back to the tree, so both outcomes end by setting it.
void TdxLayoutControlCustomizeForm::treeEdited(rtl::TObject*, ui::TTreeNode* ANode, String& AText) {
  TdxCustomLayoutItem* item = customizeFormNodeItem(ANode);
  if (!item || item->IsRoot() || !Container()) return;
  // A nameless item could not be found again in a stored layout: an empty
  // name is refused as one that is no identifier is.
  const bool refused = ShowItemNames() && AText.empty();
  // Remembers whether an undo step was really added. Cancelling without one would throw away the
  // step of an earlier, unrelated change.
  const bool saved = !refused && Container()->SaveToUndo();
  if (!refused) {
    BeginUpdate();
    rtl::ScopeExit unlock([this] { CancelUpdate(); });
    try {
      if (ShowItemNames())
        item->SetName(AText);
      else
        item->SetCaption(AText);
      // Reached only when the name or caption was accepted, as a refusal leaves the block by
      // exception.
      Container()->Modified();
    } catch (const rtl::Exception&) {
      // A name that is no identifier, or taken: the item keeps its own.
      if (saved) Container()->CancelLastUndo();
    }
  }
  // Read back from the item and not taken from what was typed, so that after a refusal the node
  // shows what the item still has.
  AText = GetCustomizationCaption(item);
  RefreshEnableds();
}

// ---- the actions ------------------------------------------------------------------------------------

TdxCustomLayoutItem* TdxLayoutControlCustomizeForm::CreateItem(TdxCustomLayoutItemClass AClass,
                                                              const String& ACaption) {
  TdxLayoutContainer* c = Container();
  if (!c) return nullptr;
  // The state is saved before the item exists, so that one undo removes it again.
  c->SaveToUndo();
  TdxCustomLayoutItem* item = nullptr;
  {
    BeginUpdate();
    rtl::ScopeExit unlock([this] { CancelUpdate(); });
    item = c->CreateItem(AClass, nullptr);
    item->SetCaption(ACaption);
  }
  // The item was created without a parent and so belongs to the available items. Their tree is
  // refilled before UpdateSelection, which can select only items that already have a node. Both
  // run after the lock is released.
  UpdateAvailableItems();
  if (IdxLayoutDesignerHelper* selection = c->SelectionHelper()) selection->SelectComponent(item, {});
  UpdateSelection();
  return item;
}

// The list is taken by value, so it stays whole while the tree it was read from changes. Callers
// check canDeleteSelection first; nothing is checked again here except for an empty list.
void TdxLayoutControlCustomizeForm::DeleteItems(std::vector<TdxCustomLayoutItem*> AList, lists::TcxTreeView* ATree) {
  TdxLayoutContainer* c = Container();
  if (AList.empty() || !c) return;
  c->SaveToUndo();
  // Freeing a group frees its children: each item is held by a link that
  // its freeing clears.
  std::vector<core::TcxObjectLink*> links;
  for (TdxCustomLayoutItem* item : AList) links.push_back(core::cxAddObjectLink(item));
  {
    BeginUpdate();
    rtl::ScopeExit unlock([this] { CancelUpdate(); });
    ui::TTreeNodes* nodes = ATree->Items();
    nodes->BeginUpdate();
    rtl::ScopeExit endNodes([nodes] { nodes->EndUpdate(); });
    c->BeginUpdate();
    // The scope exits run in reverse order: first the container ends its update, then the tree
    // nodes, and last the form is unlocked. What the container does on ending its update thus
    // still finds the form locked.
    rtl::ScopeExit endContainer([c] { c->EndUpdate(true); });
    // With group G and its child A both selected, freeing G frees A as well and clears A's link,
    // so A's turn finds null and is skipped. With plain pointers A would be freed twice.
    for (core::TcxObjectLink* link : links)
      if (auto* item = static_cast<TdxCustomLayoutItem*>(link->Ref)) item->Free();
  }
  // The links themselves are not freed with the items and have to be given back, including those
  // whose item is gone.
  for (core::TcxObjectLink* link : links) core::cxRemoveObjectLink(link);
  // The trees are refilled before the selection is carried over, because UpdateSelection looks
  // items up by their nodes.
  UpdateContent();
  UpdateSelection();
}

void TdxLayoutControlCustomizeForm::GroupSelection() {
  TdxLayoutContainer* c = Container();
  if (!c || FtvVisibleItems->IsEditing()) return;
  std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
  // The action's enabling stands for the whole check: one common parent, no root and no floating
  // item. It was worked out by the last RefreshEnableds, so that must have run since the selection
  // last changed.
  if (items.empty() || !FindAction(u"acGroup")->Enabled()) return;
  c->SaveToUndo();
  {
    c->BeginUpdate();
    rtl::ScopeExit end([c] { c->EndUpdate(true); });
    // The tree may give the nodes in the order they were clicked. Sorted by index, items clicked
    // as C (2) and then A (0) enter the group as A, C, the order they had in the layout.
    std::stable_sort(items.begin(), items.end(),
                     [](TdxCustomLayoutItem* A, TdxCustomLayoutItem* B) { return A->Index() < B->Index(); });
    TdxCustomLayoutGroup* parent = items[0]->Parent();
    // Starts at the child count and sinks to the lowest index among the items. In a parent of
    // five, items at 1 and 3 take it from 5 to 1, so the new group stands where the first of them
    // stood.
    int index = parent->Count();
    for (TdxCustomLayoutItem* item : items) {
      TdxCustomLayoutItem* child = item;
      while (child->Parent() && child->Parent() != parent) child = child->Parent();
      index = std::min(index, child->Index());
    }
    auto* group = static_cast<TdxLayoutGroup*>(c->CreateItem(c->GetDefaultGroupClass(), nullptr));
    group->SetCaption(core::cxGetResourceString(&sdxLayoutControlNewGroupCaption));
    // The group runs across its parent: horizontal inside a vertical parent, otherwise vertical.
    // With the parent's own direction, grouping would hardly change how the items lie.
    group->SetLayoutDirection(parent->LayoutDirection() == ldVertical ? ldHorizontal : ldVertical);
    // The group goes in before the items move out, while the index still fits the parent's list.
    // Once items had left, the positions after them would have shifted.
    group->MoveTo(parent, index);
    // Count grows with each move, so every item is appended at 0, 1, 2 and so on, and the sorted
    // order is kept.
    for (TdxCustomLayoutItem* item : items) item->MoveTo(group, group->Count());
    c->Modified();
  }
  UpdateContent();
  UpdateSelection();
}

void TdxLayoutControlCustomizeForm::UngroupSelection() {
  TdxLayoutContainer* c = Container();
  const std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
  auto* group = items.size() == 1 ? dynamic_cast<TdxCustomLayoutGroup*>(items[0]) : nullptr;
  if (!c || !group || group->IsRoot() || !FindAction(u"acUngroup")->Enabled()) return;
  c->SaveToUndo();
  {
    c->BeginUpdate();
    rtl::ScopeExit end([c] { c->EndUpdate(true); });
    // The children must leave before the group is freed, since freeing a group frees whatever it
    // still holds.
    group->MoveChildrenToParent(false);
    group->Free();
    c->Modified();
  }
  UpdateContent();
  UpdateSelection();
}

// Switches each item by its own state: in a mixed selection the floating items land and the docked
// ones float. An item that can do neither is passed over.
void TdxLayoutControlCustomizeForm::MakeBreakFloat(lists::TcxTreeView* ATree) {
  TdxLayoutContainer* c = Container();
  if (!c) return;
  std::vector<core::TcxObjectLink*> links;
  for (TdxCustomLayoutItem* item : SelectedItems(ATree)) links.push_back(core::cxAddObjectLink(item));
  c->SaveToUndo();
  {
    c->BeginUpdate();
    rtl::ScopeExit end([c] { c->EndUpdate(true); });
    ui::TWinControl* parent = c->GetItemsParent();
    for (core::TcxObjectLink* link : links) {
      auto* item = static_cast<TdxCustomLayoutItem*>(link->Ref);
      // An item freed while an earlier one was being moved has had its link cleared and is
      // skipped.
      if (!item) continue;
      if (item->IsFloat()) {
        item->LandingFloat();
      } else if (item->CanFloat()) {
        TPoint p = item->FloatPos();
        // A float position of (0, 0) is taken to mean that none was set. The item then floats at
        // the top left corner of the items' parent: with that corner at (300, 200) on the screen,
        // it appears at (300, 200).
        if (p == TPoint{} && parent) p = parent->ClientToScreen(TPoint{0, 0});
        item->MakeFloat(p, false);
      }
    }
  }
  for (core::TcxObjectLink* link : links) core::cxRemoveObjectLink(link);
  UpdateContent();
  UpdateSelection();
}

// The one handler for every action of the table, told apart by the sender's name. A new row in the
// table needs a branch here, or running it does nothing.
void TdxLayoutControlCustomizeForm::actionExecute(rtl::TObject* Sender) {
  auto* action = dynamic_cast<ui::TAction*>(Sender);
  TdxLayoutContainer* c = Container();
  if (!action || !c) return;
  const String name = action->Name();
  const auto is = [&name](const char16_t* AName) { return name == AName; };
  // Anything that changes items waits until no node is being renamed.
  if (FtvVisibleItems->IsEditing() && !is(u"acClose") && !is(u"acTreeViewExpandAll")) return;
  if (is(u"acClose")) {
    Close();
  } else if (is(u"acUndo") || is(u"acRedo")) {
    if (is(u"acUndo"))
      c->UndoRedoManager()->Undo();
    else
      c->UndoRedoManager()->Redo();
    // An undo or redo may have replaced items and settings alike, so the trees are refilled first
    // and the check marks and enablings follow.
    UpdateContent();
    RefreshButtonStates();
  } else if (is(u"acAddGroup")) {
    CreateItem(c->GetDefaultGroupClass(), core::cxGetResourceString(&sdxLayoutControlNewGroupCaption));
  } else if (is(u"acAddItem")) {
    CreateItem(c->GetDefaultItemClass(), core::cxGetResourceString(&sdxLayoutControlNewItemCaption));
  } else if (is(u"acAddEmptySpaceItem")) {
    if (TdxCustomLayoutItem* item = CreateItem(TdxLayoutEmptySpaceItem::classInfo(),
                                               core::cxGetResourceString(&sdxLayoutControlNewEmptySpaceItemCaption))) {
      item->SetWidth(10);
      item->SetHeight(10);
    }
  } else if (is(u"acAddLabeledItem")) {
    CreateItem(TdxLayoutLabeledItem::classInfo(), core::cxGetResourceString(&sdxLayoutControlNewLabeledItemCaption));
  } else if (is(u"acAddSeparator")) {
    CreateItem(TdxLayoutSeparatorItem::classInfo(),
               core::cxGetResourceString(&sdxLayoutControlNewSeparatorItemCaption));
  } else if (is(u"acAddSplitter")) {
    CreateItem(TdxLayoutSplitterItem::classInfo(), core::cxGetResourceString(&sdxLayoutControlNewSplitterItemCaption));
  } else if (is(u"acTreeViewItemsDelete")) {
    // Checked again here because the enabling dates from the last refresh, while the selection may
    // have changed or a rename begun since.
    if (canDeleteSelection(FtvVisibleItems)) DeleteItems(SelectedItems(FtvVisibleItems), FtvVisibleItems);
  } else if (is(u"acAvailableItemsDelete")) {
    if (canDeleteSelection(FtvAvailableItems)) DeleteItems(SelectedItems(FtvAvailableItems), FtvAvailableItems);
  } else if (is(u"acTreeViewExpandAll")) {
    // Expanding is the one action besides closing that is let through during a rename, so the edit
    // is ended here before the tree changes.
    if (FtvVisibleItems->IsEditing()) FtvVisibleItems->Selected()->EndEdit(true);
    FtvVisibleItems->InnerTreeView()->FullExpand();
  } else if (is(u"acTreeViewCollapseAll")) {
    FtvVisibleItems->InnerTreeView()->FullCollapse();
    // Only the node left selected stays so, in the tree and in the layout.
    if (ui::TTreeNode* node = FtvVisibleItems->Selected()) {
      {
        BeginUpdate();
        // The lock keeps treeChange quiet while the tree is reduced to one node. The layout is
        // then told once, explicitly, after the lock is released.
        rtl::ScopeExit unlock([this] { CancelUpdate(); });
        FtvVisibleItems->Select(std::vector<ui::TTreeNode*>{node});
      }
      setLayoutSelection(FtvVisibleItems);
    }
    RefreshEnableds();
  } else if (is(u"acAvailableItemsExpandAll")) {
    FtvAvailableItems->InnerTreeView()->FullExpand();
  } else if (is(u"acAvailableItemsCollapseAll")) {
    FtvAvailableItems->InnerTreeView()->FullCollapse();
  } else if (is(u"acAlignLeftSide") || is(u"acAlignRightSide") || is(u"acAlignTopSide") ||
             is(u"acAlignBottomSide")) {
    const std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
    // Tested before the state is saved, so that a lone item leaves neither an undo step nor a
    // constraint with a single member.
    if (items.size() < 2) return;
    c->SaveToUndo();
    TdxLayoutAlignmentConstraint* constraint = c->CreateAlignmentConstraint();
    // The last case needs no test, as the branch is entered only for the four side actions and
    // bottom is the one left over.
    constraint->SetKind(is(u"acAlignLeftSide")    ? ackLeft
                        : is(u"acAlignRightSide") ? ackRight
                        : is(u"acAlignTopSide")   ? ackTop
                                                  : ackBottom);
    for (TdxCustomLayoutItem* item : items) constraint->AddItem(item);
    c->Modified();
  } else if (is(u"acAlignNone")) {
    c->SaveToUndo();
    for (TdxCustomLayoutItem* item : SelectedItems(FtvVisibleItems)) item->SetAlignmentConstraint(nullptr);
    c->Modified();
  } else if (is(u"acGroup")) {
    GroupSelection();
  } else if (is(u"acUngroup")) {
    UngroupSelection();
  } else if (is(u"acTreeViewItemRename") || is(u"acAvailableItemRename")) {
    lists::TcxTreeView* tree = is(u"acTreeViewItemRename") ? FtvVisibleItems : FtvAvailableItems;
    if (ui::TTreeNode* node = tree->Selected(); node && action->Enabled()) {
      // A Windows tree view edits a label only while it has the focus, and the command may come
      // from a button or menu.
      if (tree->InnerTreeView()->CanFocus()) tree->InnerTreeView()->SetFocus();
      node->EditText();
    }
  } else if (is(u"acStore")) {
    if (TdxLayoutControl* control = customizeFormControlOf(c)) control->Store();
    // Storing may be what makes restoring possible, so the enablings are worked out again.
    RefreshEnableds();
  } else if (is(u"acRestore")) {
    if (TdxLayoutControl* control = customizeFormControlOf(c)) {
      // Restoring replaces the present layout, so that layout is saved first and the user can undo
      // the restore.
      c->SaveToUndo();
      control->Restore();
    }
    UpdateContent();
    RefreshButtonStates();
  } else if (is(u"acTabbedView")) {
    c->SetCustomizeFormTabbedView(action->Checked());
    UpdateView();
  } else if (is(u"acAvailableItemsViewAsList")) {
    // Checked means a tree and unchecked a list, the reverse of what the action's name suggests.
    // RefreshButtonStates uses the same reading.
    c->SetCustomizeAvailableItemsViewKind(action->Checked() ? aivkTree : aivkList);
    UpdateAvailableItems();
    RefreshButtonStates();
  } else if (is(u"acShowItemNames")) {
    SetShowItemNames(action->Checked());
  } else if (is(u"acHighlightRoot")) {
    c->SetHighlightRoot(action->Checked());
  } else if (is(u"acShowDesignSelectors")) {
    c->SetShowDesignSelectors(action->Checked());
  } else if (is(u"acVisibleItemsMakeFloat")) {
    MakeBreakFloat(FtvVisibleItems);
  } else if (is(u"acAvailableItemsMakeFloat")) {
    MakeBreakFloat(FtvAvailableItems);
  }
}

// ---- keys and the trees' mouse ------------------------------------------------------------------------

void TdxLayoutControlCustomizeForm::formKeyDown(rtl::TObject*, rtl::Word& AKey, ui::TShiftState) {
  if (AKey != win::VK_DELETE) return;
  // A tree that is renaming a node is passed over, so that Delete in the edit box removes text and
  // not the item.
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
    if (tree->InnerTreeView()->Focused() && !tree->IsEditing()) {
      // Brings the enabling up to date with the present selection before it is trusted on the next
      // lines.
      RefreshEnableds();
      ui::TAction* action = FindAction(tree == FtvVisibleItems ? u"acTreeViewItemsDelete" : u"acAvailableItemsDelete");
      if (action->Enabled()) action->Execute();
      // Swallows the key so that the focused tree does not handle it too. That is done even when
      // deletion was not allowed.
      AKey = 0;
      return;
    }
}

// Sees the inner tree's messages before the tree does. True means the message is dealt with and
// the tree must not handle it; false lets it through.
bool TdxLayoutControlCustomizeForm::treeWndProc(lists::TcxTreeView* ATree, ui::TMessage& AMessage) {
  ui::TTreeView* inner = ATree->InnerTreeView();
  // Mouse coordinates are read as signed numbers, since with the mouse captured they can be
  // negative to the left of or above the tree. They mean something only in the mouse cases below.
  const TPoint p{win::GET_X_LPARAM(AMessage.LParam), win::GET_Y_LPARAM(AMessage.LParam)};
  switch (AMessage.Msg) {
    case win::WM_LBUTTONDOWN: {
      ui::TTreeNode* node = inner->GetNodeAt(p.x, p.y);
      const bool modifier = (AMessage.WParam & (win::MK_SHIFT | win::MK_CONTROL)) != 0;
      // Applies to a press on one of several selected nodes. With Shift or Ctrl held, the press is
      // left to the tree, which extends or reduces the selection.
      if (node && ATree->SelectionCount() > 1 && node->Selected() && !modifier) {
        // The node pressed becomes the only one, in the layout too: the
        // tree tells no change when the press is on its focused node.
        {
          BeginUpdate();
          rtl::ScopeExit unlock([this] { CancelUpdate(); });
          ATree->Select(std::vector<ui::TTreeNode*>{node});
        }
        setLayoutSelection(ATree);
        RefreshEnableds();
      }
      // A press on the selected node may become a drag into the layout.
      if (FDragHelper) {
        // The tree has not handled this press yet, so Selected tells the state before it, or the
        // one set just above. A press on a node not selected until now therefore only selects it,
        // and a drag starts from a later press.
        if (node && node->Selected() && !modifier)
          FDragHelper->InitializeDragItem(customizeFormNodeItem(node), p.x, p.y);
        else
          FDragHelper->Reset();
      }
      return false;
    }
    case win::WM_MOUSEMOVE:
      // The button is tested as well as the drag item, because it may have been released outside
      // the tree, where no button-up message arrived to reset the helper.
      if (FDragHelper && FDragHelper->DragItem() && (AMessage.WParam & win::MK_LBUTTON)) {
        FDragHelper->TryBeginDragAndDrop(p.x, p.y);
        return !FDragHelper->DragItem();  // begun: the tree's own tracking stops
      }
      return false;
    case win::WM_LBUTTONUP:
      if (FDragHelper) FDragHelper->Reset();
      return false;
    case win::WM_RBUTTONDOWN: {
      // The menu acts on the node under the mouse: it becomes the
      // selection unless it is part of it already.
      for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
        if (tree->IsEditing() && tree->Selected()) tree->Selected()->EndEdit(false);
      if (ui::TTreeNode* node = inner->GetNodeAt(p.x, p.y)) {
        if (inner->CanFocus()) inner->SetFocus();
        // A node already in the selection leaves it as it is, so the menu can act on several items
        // at once.
        if (!node->Selected()) {
          {
            BeginUpdate();
            rtl::ScopeExit unlock([this] { CancelUpdate(); });
            ATree->Select(std::vector<ui::TTreeNode*>{node});
          }
          setLayoutSelection(ATree);
        }
        RefreshEnableds();
      }
      // The press is kept from the tree, whose own handling of a right press waits in a loop for
      // the button's release. The release then arrives below as a message of its own.
      return true;
    }
    case win::WM_RBUTTONUP: {
      TPoint screen = inner->ClientToScreen(p);
      // WM_CONTEXTMENU carries screen coordinates, hence the conversion. Returning true afterwards
      // keeps the default handling of the button-up from sending a second one.
      inner->Perform(win::WM_CONTEXTMENU, win::WPARAM(inner->Handle()), win::MAKELPARAM(screen.x, screen.y));
      return true;
    }
    default: return false;
  }
}

// Keeps the drag helper in step with the control: dropped when there is no control, made on first
// need, and cleared of its item once the control is no longer dragging.
void TdxLayoutControlCustomizeForm::UpdateDragAndDropState() {
  TdxLayoutControl* control = customizeFormControlOf(Container());
  if (!control) {
    FDragHelper.reset();
    return;
  }
  if (!FDragHelper) FDragHelper = std::make_unique<TdxLayoutDragAndDropHelper>(Container(), control);
  // An item left in the helper after the drag has ended would let the next mouse move with the
  // button down begin a new drag.
  if (FDragHelper->DragItem() && control->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone)
    FDragHelper->Reset();
  // A drop has ended: both lists show where its item went.
  if (control->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone && !IsLocked()) {
    UpdateContent();
    UpdateSelection();
  }
}

// ---- a drag begun in a tree -----------------------------------------------------------------------

void TdxCustomLayoutControl::BeginLayoutDragAndDrop() {
  // The window takes the mouse from the tree and carries the item from here.
  if (!DragAndDropObject()) return;
  BeginDragAndDrop();
}

// ---- hit test ----------------------------------------------------------------------------------------

TdxCustomLayoutHitTest* TdxLayoutControlCustomizeForm::GetHitTest(const TPoint& AP) {
  // The trees and the form's layout each have their own client coordinates, so the point is taken
  // to the screen and from there into whichever window is tried.
  const TPoint screen = ClientToScreen(AP);
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems}) {
    ui::TTreeView* inner = tree->InnerTreeView();
    // A tree on a tab that is not in front has a hidden window and must not answer for points
    // lying over the other one.
    if (!inner->HandleAllocated() || !win::IsWindowVisible(inner->Handle())) continue;
    TRect bounds{};
    win::GetWindowRect(inner->Handle(), &bounds);
    if (!core::cxRectPtIn(bounds, screen)) continue;
    // The class of the answer tells which tree was hit. DragDestinationItem needs only the common
    // base class, to know that the drag is over the form. Over the empty part of a tree the answer
    // is still of that tree's class, but with no item.
    TdxLayoutCustomizeFormHitTest* result =
        tree == FtvVisibleItems
            ? static_cast<TdxLayoutCustomizeFormHitTest*>(
                  TdxCustomLayoutHitTest::Instance<TdxLayoutCustomizeFormTreeViewItemsHitTest>())
            : TdxCustomLayoutHitTest::Instance<TdxLayoutCustomizeFormAvailableItemsHitTest>();
    const TPoint p = inner->ScreenToClient(screen);
    ui::TTreeNode* node = inner->GetNodeAt(p.x, p.y);
    TdxCustomLayoutItem* item = customizeFormNodeItem(node);
    result->Fill(item, nullptr, AP);
    result->SetContainer(Container());
    int area = 0;
    if (node && tree == FtvVisibleItems) {
      const TRect r = node->DisplayRect(false);
      const int h = r.bottom - r.top;
      // A group row is split in three: before, into, after. With top 36 and height 18, y below 42
      // gives -1, above 48 gives 1, and 42 to 48 gives 0. Other items cannot take children, so
      // their row is halved: y below 45 gives -1, the rest 1. The root has nothing beside it and
      // always gives 0.
      if (dynamic_cast<TdxCustomLayoutGroup*>(item))
        area = item->IsRoot() ? 0 : p.y < r.top + h / 3 ? -1 : p.y > r.bottom - h / 3 ? 1 : 0;
      else
        area = p.y < r.top + h / 2 ? -1 : 1;
    }
    result->SetHitTestArea(area);
    // No item means nowhere to drop. Otherwise -1 is before, 1 is after and 0 is inside as the
    // last child. In the available items' tree the area stays 0, so only the last case arises
    // there.
    result->SetDropAreaPart(!item ? apNone : area < 0 ? apBefore : area > 0 ? apAfter : apLastChild);
    return result;
  }
  // Over a tree's group (or its tab), that group comes to the front.
  const TPoint inMain = FlcMain->ScreenToClient(screen);
  // The hit test has a side effect: a drag held over the tab of the tree behind brings that tree
  // forward, so that the item can be dropped there. It applies only when the two groups lie in a
  // tabbed parent.
  if (TdxCustomLayoutHitTest* hit = FlcMain->GetHitTest(inMain))
    for (TdxLayoutGroup* group : {FlcgTreeView, FlcgAvailableItems})
      if (hit->Item() == group && group->Parent() && group->Parent()->LayoutDirection() == ldTabbed)
        group->Parent()->SetItemIndex(group->Index());
  return TdxLayoutControlCustomCustomizeForm::GetHitTest(AP);
}

// The item a drop would go to now, or null when nothing is being dragged, the drag is of another
// kind, or it is not over this form.
TdxCustomLayoutItem* TdxLayoutControlCustomizeForm::DragDestinationItem() const {
  TdxLayoutControl* control = customizeFormControlOf(Container());
  if (!control || control->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone) return nullptr;
  auto* drag = dynamic_cast<TdxLayoutDragAndDropObject*>(control->DragAndDropObject());
  if (!drag || !drag->Controller()) return nullptr;
  // Only a drag over the form marks its trees.
  if (!dynamic_cast<TdxLayoutCustomizeFormHitTest*>(drag->Controller()->DragDropInfo().HitTest)) return nullptr;
  return drag->GetDestinationItem();
}

void TdxLayoutControlCustomizeForm::treeCustomDrawItem(ui::TCustomTreeView* ATree, ui::TTreeNode* ANode) {
  TdxCustomLayoutItem* item = customizeFormNodeItem(ANode);
  // Besides guarding the calls below, the early return keeps a node without an item from matching
  // a null drag destination and being painted as one.
  if (!item) return;
  ui::TCanvas* canvas = ATree->Canvas();
  auto* group = dynamic_cast<TdxCustomLayoutGroup*>(item);
  if (group && group->Hidden() && !group->IsRoot()) canvas->Font()->SetStyle(canvas->Font()->Style() + ui::fsItalic);
  if (item == DragDestinationItem()) {
    canvas->Font()->SetColor(ui::clHighlightText);
    canvas->Brush()->SetColor(ui::clHighlight);
  }
}

// A collapsed node that has children is opened, so that a drag can go on to what is inside it. Any
// other node only has its tree repainted, which lets treeCustomDrawItem move the highlight. Nodes
// hidden under a collapsed parent are left alone.
void TdxLayoutControlCustomizeForm::ToggleHotTrackState(TdxCustomLayoutItem* AItem) {
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems}) {
    ui::TTreeNode* node = FindNode(tree, AItem);
    if (!node || !node->IsVisible()) continue;
    if (node->HasChildren() && !node->Expanded())
      node->SetExpanded(true);
    else
      tree->InnerTreeView()->Invalidate();
  }
}

}  // namespace layout
