// The customize form's popup menus (the layout tree's, the available items',
// the align-by and the auxiliary-item menus), each entry standing for its
// action, and the actions only these menus offer: alignments, directions,
// borders, expand buttons and caption options of the selected items.
#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/editors/cxButtons.h"
#include "lib/layout/dxLayoutActionMenu.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/lists/cxTreeView.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/treeview.h"
#include "platform/win/input.h"
#include "platform/win/win.h"

namespace layout {

namespace {

// Builds the customize form's popup menus and runs the commands that only these menus offer.
// buildMenus creates the actions from a table, then the pictures, then the menus whose entries
// stand for those actions; the order matters because later steps look up what earlier ones made.
// When a menu opens, its popup handler refreshes enabled states and, for the layout tree's menu,
// also the check marks and the visibility of entries from the current selection. A chosen entry
// ends in menuActionExecute, which tells the actions apart by name and changes the selected items
// inside one undo step. The action names are thus the shared key between tables, menus and
// handler.
struct CustomizeMenuActionDef {
  // The key by which FindAction gets the action back and by which menuActionExecute recognises it,
  // so a renamed entry must be renamed in the arrays and comparisons below as well.
  const char16_t* name;
  // Only the address of the resource string is kept here; the text is fetched when buildMenus
  // runs.
  const core::TcxResourceString* caption;
  // A position in the action image list, which holds 28 pictures, 0 to 27. The value -1 lies
  // outside it and leaves the action without a picture.
  int imageIndex;
};

// The actions the menus add to the form's own, in the order they are made.
const CustomizeMenuActionDef kCustomizeMenuActions[] = {
    {u"acAddImage", &sdxLayoutControlCustomizeFormAddImageItem, 22},
    {u"acAddCustomItem", &sdxLayoutControlCustomizeFormAddAuxiliaryItem, 18},
    {u"acHAlignLeft", &sdxLayoutControlCustomizeFormHAlignLeft, -1},
    {u"acHAlignCenter", &sdxLayoutControlCustomizeFormHAlignCenter, -1},
    {u"acHAlignRight", &sdxLayoutControlCustomizeFormHAlignRight, -1},
    {u"acHAlignClient", &sdxLayoutControlCustomizeFormHAlignClient, -1},
    {u"acHAlignParent", &sdxLayoutControlCustomizeFormHAlignParent, -1},
    {u"acVAlignTop", &sdxLayoutControlCustomizeFormVAlignTop, -1},
    {u"acVAlignCenter", &sdxLayoutControlCustomizeFormVAlignCenter, -1},
    {u"acVAlignBottom", &sdxLayoutControlCustomizeFormVAlignBottom, -1},
    {u"acVAlignClient", &sdxLayoutControlCustomizeFormVAlignClient, -1},
    {u"acVAlignParent", &sdxLayoutControlCustomizeFormVAlignParent, -1},
    // The three direction pictures follow the 25 action pictures.
    {u"acDirectionHorizontal", &sdxLayoutControlCustomizeFormDirectionHorizontal, 27},
    {u"acDirectionVertical", &sdxLayoutControlCustomizeFormDirectionVertical, 26},
    {u"acDirectionTabbed", &sdxLayoutControlCustomizeFormDirectionTabbed, 25},
    {u"acBorder", &sdxLayoutControlCustomizeFormGroupBorder, -1},
    {u"acExpandButton", &sdxLayoutControlCustomizeFormGroupExpandButton, -1},
    {u"acTextPositionLeft", &sdxLayoutControlCustomizeFormTextPositionLeft, -1},
    {u"acTextPositionTop", &sdxLayoutControlCustomizeFormTextPositionTop, -1},
    {u"acTextPositionRight", &sdxLayoutControlCustomizeFormTextPositionRight, -1},
    {u"acTextPositionBottom", &sdxLayoutControlCustomizeFormTextPositionBottom, -1},
    {u"acCaptionAlignHorzLeft", &sdxLayoutControlCustomizeFormCaptionAlignHorzLeft, -1},
    {u"acCaptionAlignHorzCenter", &sdxLayoutControlCustomizeFormCaptionAlignHorzCenter, -1},
    {u"acCaptionAlignHorzRight", &sdxLayoutControlCustomizeFormCaptionAlignHorzRight, -1},
    {u"acCaptionAlignVertTop", &sdxLayoutControlCustomizeFormCaptionAlignVertTop, -1},
    {u"acCaptionAlignVertCenter", &sdxLayoutControlCustomizeFormCaptionAlignVertCenter, -1},
    {u"acCaptionAlignVertBottom", &sdxLayoutControlCustomizeFormCaptionAlignVertBottom, -1},
    {u"acCaption", &sdxLayoutControlCustomizeFormItemCaption, -1},
};

// Pictures of the form's own actions.
const std::pair<const char16_t*, int> kCustomizeFormActionImages[] = {
    {u"acAddGroup", 6},
    {u"acAddItem", 5},
    {u"acAddEmptySpaceItem", 14},
    {u"acAddLabeledItem", 15},
    {u"acAddSeparator", 16},
    {u"acAddSplitter", 17},
    {u"acTreeViewItemsDelete", 2},
    {u"acAvailableItemsDelete", 2},
    {u"acTreeViewExpandAll", 3},
    {u"acAvailableItemsExpandAll", 3},
    {u"acTreeViewCollapseAll", 1},
    {u"acAvailableItemsCollapseAll", 1},
    {u"acAlignBy", 0},
    {u"acGroup", 20},
    {u"acUngroup", 21},
    {u"acTreeViewItemRename", 13},
    {u"acAvailableItemRename", 13},
    {u"acUndo", 11},
    {u"acRedo", 12},
    {u"acStore", 9},
    {u"acRestore", 10},
    {u"acTabbedView", 9},
    {u"acAvailableItemsViewAsList", 8},
    {u"acShowItemNames", 24},
    {u"acHighlightRoot", 4},
    {u"acShowDesignSelectors", 7},
    {u"acVisibleItemsMakeFloat", 23},
    {u"acAvailableItemsMakeFloat", 23},
};

// The position of a name is also the value of the alignment it stands for: menuActionExecute casts
// the index to TdxLayoutAlignHorz, and SynchronizeTreeViewPopupActionStates indexes the array with
// the item's own value. Reordering the names without the enumeration would set and check the wrong
// alignment. The loops that go through this array and the next use a literal 5, so a new entry
// needs those changed too.
const char16_t* const kCustomizeHAlignActions[] = {u"acHAlignLeft", u"acHAlignCenter", u"acHAlignRight",
                                                   u"acHAlignClient", u"acHAlignParent"};
// Bound to TdxLayoutAlignVert in the same way, by position.
const char16_t* const kCustomizeVAlignActions[] = {u"acVAlignTop", u"acVAlignCenter", u"acVAlignBottom",
                                                   u"acVAlignClient", u"acVAlignParent"};
// Positions follow TdxLayoutDirection, not the picture numbers, which run the other way:
// horizontal is 0 here but has picture 27.
const char16_t* const kCustomizeDirectionActions[] = {u"acDirectionHorizontal", u"acDirectionVertical",
                                                      u"acDirectionTabbed"};
// Positions are cast to and from TdxCaptionLayout, so left, top, right and bottom must stay in
// that enumeration's order.
const char16_t* const kCustomizeTextPositionActions[] = {u"acTextPositionLeft", u"acTextPositionTop",
                                                         u"acTextPositionRight", u"acTextPositionBottom"};
// Unlike its neighbours this array is not tied to an enumeration by a cast. Positions 0, 1 and 2
// are translated to and from ui::TAlignment by explicit conditions, in both the state and the
// execute method.
const char16_t* const kCustomizeCaptionHorzActions[] = {u"acCaptionAlignHorzLeft", u"acCaptionAlignHorzCenter",
                                                        u"acCaptionAlignHorzRight"};
// Positions are cast to and from TdxAlignmentVert.
const char16_t* const kCustomizeCaptionVertActions[] = {u"acCaptionAlignVertTop", u"acCaptionAlignVertCenter",
                                                        u"acCaptionAlignVertBottom"};

// Taking the array by reference lets the compiler deduce its length, so the search cannot run past
// the end. For example, acHAlignRight gives 2 in the horizontal alignment array and -1 in the five
// others, and callers use "0 or more" to mean that the action belongs to that family.
template <size_t N>
int customizeMenuIndexOf(const char16_t* const (&AList)[N], const String& AName) {
  for (size_t i = 0; i < N; ++i)
    if (AName == AList[i]) return int(i);
  return -1;
}

// A null AName becomes an empty string. Names are passed for entries that are later looked up to
// be shown, hidden or disabled, while the rest are reached through their action alone.
ui::TMenuItem* customizeMenuAdd(ui::TMenuItem* AParent, ui::TAction* AAction, const char16_t* AName = nullptr) {
  return dxLayoutAddActionMenuItem(AParent, AAction, AName ? String(AName) : String());
}

ui::TMenuItem* customizeMenuLine(ui::TMenuItem* AParent, const char16_t* AName = nullptr) {
  return dxLayoutAddMenuLine(AParent, AName ? String(AName) : String());
}

// A submenu's heading has no action, so its caption is set here directly. For the same reason its
// enabled state is later set on the entry itself and not through FindAction.
ui::TMenuItem* customizeMenuSub(ui::TMenuItem* AParent, const char16_t* AName, const core::TcxResourceString* ACaption) {
  auto* item = customizeMenuAdd(AParent, nullptr, AName);
  item->SetCaption(core::cxGetResourceString(ACaption));
  return item;
}

// Searches depth first: an entry is tested before its own children, and its whole branch before
// the next sibling. The first match wins, so names must be unique across the submenus too. AParent
// itself is not tested.
ui::TMenuItem* customizeMenuFind(ui::TMenuItem* AParent, const String& AName) {
  for (int i = 0; i < AParent->Count(); ++i) {
    ui::TMenuItem* item = AParent->Items(i);
    if (item->Name() == AName) return item;
    if (ui::TMenuItem* found = customizeMenuFind(item, AName)) return found;
  }
  return nullptr;
}

// A separator is ruled out even if it passes the first cast, so that it counts as directional only
// and brings no caption entries into the menu.
bool customizeMenuIsLabeled(TdxCustomLayoutItem* AItem) {
  return dynamic_cast<TdxCustomLayoutLabeledItem*>(AItem) && !dynamic_cast<TdxLayoutSeparatorItem*>(AItem);
}

bool customizeMenuIsDirectional(TdxCustomLayoutItem* AItem) {
  return dynamic_cast<TdxLayoutDirectionalItem*>(AItem) || dynamic_cast<TdxLayoutSeparatorItem*>(AItem);
}

// Being hidden is asked of groups only; another kind of item can answer true here only by being
// the root.
bool customizeMenuIsRootOrHidden(TdxCustomLayoutItem* AItem) {
  if (AItem->IsRoot()) return true;
  auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem);
  return group && group->Hidden();
}

}  // namespace

// Runs once the form's own actions exist, since it looks them up by name and uses the results
// unchecked. The order inside is fixed as well: actions before menu entries, pictures before the
// menus that take the image list, and the align-by menu before the tree menu that copies it.
void TdxLayoutControlCustomizeForm::buildMenus() {
  for (const CustomizeMenuActionDef& def : kCustomizeMenuActions) {
    auto* action = rtl::Create<ui::TAction>(this);
    action->SetName(def.name);
    action->SetActionList(FalMain);
    action->SetCaption(core::cxGetResourceString(def.caption));
    // Reads the caption back, so it must follow SetCaption; the hint is the same text without its
    // hotkey mark.
    action->SetHint(ui::StripHotkey(action->Caption()));
    action->SetImageIndex(def.imageIndex);
    // The actions in the table share one handler, which receives the action as its sender and goes
    // by its name.
    action->SetOnExecute(rtl::TNotifyEvent::bind<&TdxLayoutControlCustomizeForm::menuActionExecute>(this));
  }
  // A name in this table that matches no action would be a null dereference here, so the table and
  // the form's set of actions must be kept in step.
  for (const auto& [name, image] : kCustomizeFormActionImages) FindAction(name)->SetImageIndex(image);
  // Creates FilActions, which the menu lambda below hands to each popup menu.
  buildImages();

  const auto action = [this](const char16_t* AName) { return FindAction(AName); };
  const auto menu = [this](const char16_t* AName) {
    auto* result = rtl::Create<ui::TPopupMenu>(this);
    result->SetName(AName);
    result->SetImages(FilActions);
    return result;
  };
  // Shared by three menus; the handler uses its sender to know which of them is opening.
  const auto onPopup = rtl::TNotifyEvent::bind<&TdxLayoutControlCustomizeForm::availableItemsActionsPopup>(this);
  FpmAlign = menu(u"pmAlign");
  FpmAlign->SetOnPopup(onPopup);
  // A name starting with a dash stands for a dividing line and is never looked up as an action.
  for (const char16_t* name : {u"acAlignLeftSide", u"acAlignRightSide", u"-", u"acAlignTopSide",
                               u"acAlignBottomSide", u"-", u"acAlignNone"})
    name[0] == u'-' ? customizeMenuLine(FpmAlign->Items()) : customizeMenuAdd(FpmAlign->Items(), action(name));

  FpmAddCustomItem = menu(u"pmAddCustomItem");
  FpmAddCustomItem->SetOnPopup(onPopup);
  for (const char16_t* name : {u"acAddEmptySpaceItem", u"acAddLabeledItem", u"acAddImage", u"acAddSeparator",
                               u"acAddSplitter"})
    customizeMenuAdd(FpmAddCustomItem->Items(), action(name));

  FpmTreeViewActions = menu(u"pmTreeViewActions");
  ui::TMenuItem* root = FpmTreeViewActions->Items();
  customizeMenuAdd(root, action(u"acUndo"));
  customizeMenuAdd(root, action(u"acRedo"));
  customizeMenuLine(root, u"TreeViewSeparator");
  customizeMenuAdd(root, action(u"acTreeViewExpandAll"), u"TreeViewExpandAll");
  customizeMenuAdd(root, action(u"acTreeViewCollapseAll"), u"TreeViewCollapseAll");
  customizeMenuLine(root);
  customizeMenuAdd(root, action(u"acTreeViewItemsDelete"));
  customizeMenuLine(root);
  // This entry carries an action and also has children. The loop below fills it from FpmAlign, so
  // that menu must already be complete or the submenu would stay empty.
  ui::TMenuItem* alignBy = customizeMenuAdd(root, action(u"acAlignBy"), u"AlignBy");
  // The same entries as the align-by menu, standing for the same actions.
  for (int i = 0; i < FpmAlign->Items()->Count(); ++i) {
    ui::TMenuItem* source = FpmAlign->Items()->Items(i);
    // A line has no action to share, so a new one is made. Other entries become separate menu
    // items over the same action, which keeps both menus in agreement when the action is enabled
    // or disabled.
    if (source->IsLine())
      customizeMenuLine(alignBy);
    else
      customizeMenuAdd(alignBy, dxLayoutMenuItemAction(source));
  }
  ui::TMenuItem* sub = customizeMenuSub(root, u"AlignHorz", &sdxLayoutControlCustomizeFormHAlign);
  for (const char16_t* name : kCustomizeHAlignActions) customizeMenuAdd(sub, action(name));
  sub = customizeMenuSub(root, u"AlignVert", &sdxLayoutControlCustomizeFormVAlign);
  for (const char16_t* name : kCustomizeVAlignActions) customizeMenuAdd(sub, action(name));
  customizeMenuLine(root);
  sub = customizeMenuSub(root, u"Direction", &sdxLayoutControlCustomizeFormDirection);
  for (const char16_t* name : kCustomizeDirectionActions) customizeMenuAdd(sub, action(name));
  customizeMenuAdd(root, action(u"acBorder"), u"Border");
  customizeMenuAdd(root, action(u"acExpandButton"), u"ExpandButton");
  customizeMenuLine(root);
  customizeMenuAdd(root, action(u"acGroup"), u"Group");
  customizeMenuAdd(root, action(u"acUngroup"), u"Ungroup");
  customizeMenuLine(root);
  customizeMenuAdd(root, action(u"acCaption"), u"Caption");
  sub = customizeMenuSub(root, u"TextPosition", &sdxLayoutControlCustomizeFormTextPosition);
  for (const char16_t* name : kCustomizeTextPositionActions) customizeMenuAdd(sub, action(name));
  sub = customizeMenuSub(root, u"CaptionAlignHorz", &sdxLayoutControlCustomizeFormCaptionAlignHorz);
  for (const char16_t* name : kCustomizeCaptionHorzActions) customizeMenuAdd(sub, action(name));
  sub = customizeMenuSub(root, u"CaptionAlignVert", &sdxLayoutControlCustomizeFormCaptionAlignVert);
  for (const char16_t* name : kCustomizeCaptionVertActions) customizeMenuAdd(sub, action(name));
  customizeMenuAdd(root, action(u"acTreeViewItemRename"), u"TreeViewRename");
  FpmTreeViewActions->SetOnPopup(rtl::TNotifyEvent::bind<&TdxLayoutControlCustomizeForm::treeViewActionsPopup>(this));

  FpmAvailableItemsActions = menu(u"pmAvailableItemsActions");
  root = FpmAvailableItemsActions->Items();
  // No entry names are given, because FindMenuItem searches the tree menu only and nothing here
  // shows or hides single entries of this one.
  for (const char16_t* name :
       {u"acUndo", u"acRedo", u"-", u"acAvailableItemsExpandAll", u"acAvailableItemsCollapseAll", u"-",
        u"acAddGroup", u"acAddItem", u"acAddEmptySpaceItem", u"acAddLabeledItem", u"acAddImage", u"acAddSeparator",
        u"acAddSplitter", u"acAvailableItemsDelete", u"-", u"acAvailableItemRename"})
    name[0] == u'-' ? customizeMenuLine(root) : customizeMenuAdd(root, action(name));
  // The key is put on the action, not on the menu entry.
  action(u"acAvailableItemRename")->SetShortCut(ui::ShortCut(win::VK_F2, {}));
  FpmAvailableItemsActions->SetOnPopup(onPopup);

  FtvVisibleItems->SetPopupMenu(FpmTreeViewActions);
  FtvAvailableItems->SetPopupMenu(FpmAvailableItemsActions);
}

// Returns null while the tree menu has not been made, and also for an unknown name. The methods
// below check for the menu first and then use the result directly, so the names they ask for must
// match those given in buildMenus.
ui::TMenuItem* TdxLayoutControlCustomizeForm::FindMenuItem(const String& AName) const {
  return FpmTreeViewActions ? customizeMenuFind(FpmTreeViewActions->Items(), AName) : nullptr;
}

// The order counts. RefreshEnableds sets the general state, which the next call narrows for
// acUngroup; the states on the actions are then brought over to the entries. Visibility is set on
// the entries themselves and comes last, so the sync cannot undo it.
void TdxLayoutControlCustomizeForm::treeViewActionsPopup(rtl::TObject*) {
  RefreshEnableds();
  CalculateTreeViewPopupActionEnables();
  SynchronizeTreeViewPopupActionStates();
  dxLayoutSyncActionMenuItems(FpmTreeViewActions->Items());
  CalculateTreeViewPopupActionVisibilities();
}

void TdxLayoutControlCustomizeForm::availableItemsActionsPopup(rtl::TObject* Sender) {
  RefreshEnableds();
  // The available items' menu leaves the layout tree's selection alone.
  if (Sender == FpmAvailableItemsActions) FindAction(u"acTreeViewItemsDelete")->SetEnabled(false);
  // Only the menu that is opening is synchronised.
  if (auto* menu = dynamic_cast<ui::TPopupMenu*>(Sender)) dxLayoutSyncActionMenuItems(menu->Items());
}

void TdxLayoutControlCustomizeForm::CalculateTreeViewPopupActionVisibilities() {
  if (!FpmTreeViewActions || !Container()) return;
  // Asked from the layout window, the tree's own entries stay away.
  rtl::TComponent* caller = FpmTreeViewActions->PopupComponent();
  // The popup component may be the tree control or the native tree inside it, and both count as
  // the tree.
  const bool overTree = caller == FtvVisibleItems || caller == FtvVisibleItems->InnerTreeView();
  for (const char16_t* name : {u"TreeViewSeparator", u"TreeViewExpandAll", u"TreeViewCollapseAll", u"TreeViewRename"})
    FindMenuItem(name)->SetVisible(overTree);
  const TdxLayoutCustomizeFormMenuItems f = Container()->DoGetCustomizationMenuItems();
  // The flags gather what occurs anywhere in the selection: groups, labelled items, directional
  // items, and root or hidden ones. With nothing selected they stay false, which hides the group
  // and caption entries and leaves the alignments to the container's set f.
  bool g = false, l = false, d = false, rh = false;
  const std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
  for (TdxCustomLayoutItem* item : items) {
    g = g || dynamic_cast<TdxCustomLayoutGroup*>(item) != nullptr;
    l = l || customizeMenuIsLabeled(item);
    d = d || customizeMenuIsDirectional(item);
    rh = rh || customizeMenuIsRootOrHidden(item);
  }
  // A group selected with a label gives g and l: the direction, border and expand entries go, but
  // the caption entries stay. Adding a separator sets d and hides those too. A root group alone
  // keeps its direction entry but loses border and expand button through rh.
  const bool groupOnly = g && !l && !d;
  const bool captioned = (g || l) && !d && !rh;
  FindMenuItem(u"Direction")->SetVisible(groupOnly && f.contains(cfmiDirection));
  FindMenuItem(u"Border")->SetVisible(groupOnly && !rh && f.contains(cfmiBorder));
  FindMenuItem(u"ExpandButton")->SetVisible(groupOnly && !rh && f.contains(cfmiExpandButton));
  FindMenuItem(u"TextPosition")->SetVisible(captioned && f.contains(cfmiCaptionLayout));
  FindMenuItem(u"CaptionAlignHorz")->SetVisible(captioned && f.contains(cfmiCaptionAlignHorz));
  FindMenuItem(u"CaptionAlignVert")->SetVisible(captioned && f.contains(cfmiCaptionAlignVert));
  FindMenuItem(u"Caption")->SetVisible(captioned && f.contains(cfmiCaption));
  FindMenuItem(u"AlignHorz")->SetVisible(f.contains(cfmiAlignHorz));
  FindMenuItem(u"AlignVert")->SetVisible(f.contains(cfmiAlignVert));
  FindMenuItem(u"Group")->SetVisible(!rh && f.contains(cfmiGrouping));
  // The size is tested before items[0] is read. Exactly one group that is neither root nor hidden
  // may be ungrouped.
  FindMenuItem(u"Ungroup")->SetVisible(g && !l && !d && !rh && items.size() == 1 && !items[0]->IsRoot() &&
                                       f.contains(cfmiGrouping));
}

void TdxLayoutControlCustomizeForm::CalculateTreeViewPopupActionEnables() {
  if (!FpmTreeViewActions || !Container()) return;
  const bool m = CanModify();
  // Set when a locked group is itself selected outside design mode; a locked parent of a selected
  // item is not looked for. It blocks direction and ungrouping, while alignment and caption
  // changes depend on m alone.
  bool k = false;
  const bool designing = Container()->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  const std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
  if (!designing)
    for (TdxCustomLayoutItem* item : items)
      if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(item); group && group->Locked()) k = true;
  // The heading is disabled along with its three actions, since it has no action to follow.
  FindMenuItem(u"Direction")->SetEnabled(m && !k);
  for (const char16_t* name : kCustomizeDirectionActions) FindAction(name)->SetEnabled(m && !k);
  for (const char16_t* name : {u"AlignHorz", u"AlignVert", u"TextPosition", u"CaptionAlignHorz", u"CaptionAlignVert"})
    FindMenuItem(name)->SetEnabled(m);
  // Only a pointer to the first element is passed on, so the length is lost and the 5 must match
  // both arrays.
  for (const auto* list : {&kCustomizeHAlignActions[0], &kCustomizeVAlignActions[0]})
    for (int i = 0; i < 5; ++i) FindAction(list[i])->SetEnabled(m);
  for (const char16_t* name : kCustomizeTextPositionActions) FindAction(name)->SetEnabled(m);
  for (const char16_t* name : kCustomizeCaptionHorzActions) FindAction(name)->SetEnabled(m);
  for (const char16_t* name : kCustomizeCaptionVertActions) FindAction(name)->SetEnabled(m);
  for (const char16_t* name : {u"acCaption", u"acBorder", u"acExpandButton"}) FindAction(name)->SetEnabled(m);
  // One item, or several of one parent, may be grouped.
  bool canGroup = m && !items.empty();
  // Each item is compared with the first one's parent, so a single differing parent or a root in
  // the selection turns grouping off. An empty selection has already made canGroup false and the
  // loop does not run.
  for (TdxCustomLayoutItem* item : items)
    canGroup = canGroup && !item->IsRoot() && item->Parent() == items[0]->Parent();
  FindAction(u"acGroup")->SetEnabled(canGroup);
  // Combines with the state already set by RefreshEnableds instead of replacing it. Without a
  // refresh beforehand, an action once disabled here would be read back as disabled the next time.
  FindAction(u"acUngroup")->SetEnabled(FindAction(u"acUngroup")->Enabled() && m && !k);
}

// Clears the families of exclusive choices first, then checks one member of each from a single
// item. Without the clearing, the choice of a formerly selected item would stay checked beside the
// new one.
void TdxLayoutControlCustomizeForm::SynchronizeTreeViewPopupActionStates() {
  if (!FalMain) return;
  for (const auto* list : {&kCustomizeHAlignActions[0], &kCustomizeVAlignActions[0]})
    for (int i = 0; i < 5; ++i) FindAction(list[i])->SetChecked(false);
  for (const char16_t* name : kCustomizeDirectionActions) FindAction(name)->SetChecked(false);
  for (const char16_t* name : kCustomizeTextPositionActions) FindAction(name)->SetChecked(false);
  for (const char16_t* name : kCustomizeCaptionHorzActions) FindAction(name)->SetChecked(false);
  for (const char16_t* name : kCustomizeCaptionVertActions) FindAction(name)->SetChecked(false);
  const std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
  if (items.empty()) return;
  // With several items selected, the last in the list speaks for them all; differing values among
  // the others are not shown.
  TdxCustomLayoutItem* item = items.back();
  TdxCustomLayoutItemCaptionOptions* caption = item->CaptionOptions();
  FindAction(kCustomizeTextPositionActions[int(caption->Layout())])->SetChecked(true);
  const ui::TAlignment horz = caption->AlignHorz();
  // Anything other than left or centre is taken as right, position 2.
  FindAction(kCustomizeCaptionHorzActions[horz == ui::taLeftJustify ? 0 : horz == ui::taCenter ? 1 : 2])
      ->SetChecked(true);
  FindAction(kCustomizeCaptionVertActions[int(caption->AlignVert())])->SetChecked(true);
  FindAction(kCustomizeHAlignActions[int(item->AlignHorz())])->SetChecked(true);
  FindAction(kCustomizeVAlignActions[int(item->AlignVert())])->SetChecked(true);
  FindAction(u"acCaption")->SetChecked(caption->Visible());
  // For an item that is no group the three directions stay unchecked.
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(item)) {
    FindAction(kCustomizeDirectionActions[int(group->LayoutDirection())])->SetChecked(true);
    FindAction(u"acBorder")->SetChecked(group->ShowBorder());
    FindAction(u"acExpandButton")->SetChecked(group->ButtonOptions()->ShowExpandButton());
  }
}

// Handles the two adding actions first, as they need no selection. For the others it collects the
// selected items, works out from the name which property is meant, saves the undo state and
// applies the change to every item still alive within one update.
void TdxLayoutControlCustomizeForm::menuActionExecute(rtl::TObject* Sender) {
  auto* action = dynamic_cast<ui::TAction*>(Sender);
  TdxLayoutContainer* c = Container();
  if (!action || !c) return;
  const String name = action->Name();
  if (name == u"acAddImage") {
    CreateItem(TdxLayoutImageItem::classInfo(), core::cxGetResourceString(&sdxLayoutControlNewImageItemCaption));
    return;
  }
  if (name == u"acAddCustomItem") {
    // Its button drops the auxiliary items' menu down under itself.
    auto* button = dynamic_cast<editors::TcxButton*>(FindComponent(u"btnAddCustomItem"));
    // A hidden or disabled button makes the action do nothing.
    if (button && button->Visible() && button->Enabled()) button->Click();
    return;
  }
  // The rest change the layout tree's selected items.
  if (FtvVisibleItems->IsEditing()) return;
  const std::vector<TdxCustomLayoutItem*> items = SelectedItems(FtvVisibleItems);
  if (items.empty()) return;
  // The items are held through links because a change to one may do away with another. The lambda
  // below reads each link's Ref again just before use and skips a null one.
  std::vector<core::TcxObjectLink*> links;
  for (TdxCustomLayoutItem* item : items) links.push_back(core::cxAddObjectLink(item));
  // Releases the links on every way out from here, an exception included. The vector is declared
  // earlier and so outlives this guard, which holds it by reference.
  rtl::ScopeExit unlink([&links] {
    for (core::TcxObjectLink* link : links) core::cxRemoveObjectLink(link);
  });
  const auto each = [&links](auto AChange) {
    for (core::TcxObjectLink* link : links)
      if (auto* item = static_cast<TdxCustomLayoutItem*>(link->Ref)) AChange(item);
  };
  // The name is in at most one of the six arrays, so at most one index is 0 or more and one branch
  // below runs. For acVAlignBottom, vAlign is 2 and the other five are -1.
  const int hAlign = customizeMenuIndexOf(kCustomizeHAlignActions, name);
  const int vAlign = customizeMenuIndexOf(kCustomizeVAlignActions, name);
  const int direction = customizeMenuIndexOf(kCustomizeDirectionActions, name);
  const int textPosition = customizeMenuIndexOf(kCustomizeTextPositionActions, name);
  const int captionHorz = customizeMenuIndexOf(kCustomizeCaptionHorzActions, name);
  const int captionVert = customizeMenuIndexOf(kCustomizeCaptionVertActions, name);
  const bool toggle = name == u"acBorder" || name == u"acExpandButton" || name == u"acCaption";
  // One new value is worked out for the whole selection from the action's mark, not from each
  // item. If acBorder is checked, the selected groups all lose their border, even where they
  // differed before.
  const bool check = toggle && !action->Checked();
  // Caption and expand-button changes keep the groups as they are.
  const bool pack = !(textPosition >= 0 || captionHorz >= 0 || captionVert >= 0 || name == u"acExpandButton");
  // Must come before the first change, so that undo returns to the layout as it was.
  c->SaveToUndo();
  {
    c->BeginUpdate();
    // Ends the update even if a change throws. The value of pack is false for text position,
    // caption alignment and the expand button, and true for alignments, direction, border and
    // caption visibility.
    rtl::ScopeExit end([c, pack] { c->EndUpdate(pack); });
    if (hAlign >= 0) each([hAlign](TdxCustomLayoutItem* AItem) { AItem->SetAlignHorz(TdxLayoutAlignHorz(hAlign)); });
    if (vAlign >= 0) each([vAlign](TdxCustomLayoutItem* AItem) { AItem->SetAlignVert(TdxLayoutAlignVert(vAlign)); });
    if (direction >= 0)
      each([direction](TdxCustomLayoutItem* AItem) {
        // A mixed selection is allowed: items that are not groups are passed over here, whereas
        // the alignments above go to every selected item.
        if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem))
          group->SetLayoutDirection(TdxLayoutDirection(direction));
      });
    if (textPosition >= 0)
      each([textPosition](TdxCustomLayoutItem* AItem) {
        AItem->CaptionOptions()->SetLayout(TdxCaptionLayout(textPosition));
      });
    if (captionHorz >= 0) {
      // The reverse of the mapping in SynchronizeTreeViewPopupActionStates; the two must be
      // changed together.
      const ui::TAlignment alignment = captionHorz == 0 ? ui::taLeftJustify : captionHorz == 1 ? ui::taCenter
                                                                                                : ui::taRightJustify;
      each([alignment](TdxCustomLayoutItem* AItem) { AItem->CaptionOptions()->SetAlignHorz(alignment); });
    }
    if (captionVert >= 0)
      each([captionVert](TdxCustomLayoutItem* AItem) {
        AItem->CaptionOptions()->SetAlignVert(TdxAlignmentVert(captionVert));
      });
    if (name == u"acBorder")
      each([check](TdxCustomLayoutItem* AItem) {
        if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem)) group->SetShowBorder(check);
      });
    if (name == u"acExpandButton")
      each([check](TdxCustomLayoutItem* AItem) {
        if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem)) group->ButtonOptions()->SetShowExpandButton(check);
      });
    if (name == u"acCaption") each([check](TdxCustomLayoutItem* AItem) { AItem->CaptionOptions()->SetVisible(check); });
    c->Modified();
  }
  // Keeps the mark in line with what was applied, so running the action again without opening the
  // menu flips the value back.
  if (toggle) action->SetChecked(check);
  // A new direction changes the group's picture in the tree.
  if (direction >= 0)
    for (ui::TTreeNode* n = FtvVisibleItems->Items()->GetFirstNode(); n; n = n->GetNext())
      if (auto* item = static_cast<TdxCustomLayoutItem*>(n->Data())) {
        // An unlocked, docked and visible group turned from horizontal to tabbed goes from picture
        // 7 to 9. The walk covers the whole tree, not just the selection, and skips nodes that
        // carry no item.
        n->SetImageIndex(GetItemImageIndex(item));
        // The selected picture is kept equal to the normal one; otherwise the node would show its
        // old direction while selected.
        n->SetSelectedIndex(n->ImageIndex());
      }
  RefreshButtonStates();
}

}  // namespace layout
