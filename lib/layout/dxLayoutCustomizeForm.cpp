// The customize form: its base (container binding, captions, lock), the
// standard form built in code with its two trees, and the lists' building
// and natural sorting.
#include "lib/layout/dxLayoutCustomizeForm.h"

#include <algorithm>
#include <cwctype>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/controls.h"
#include "platform/ui/treeview.h"

namespace layout {

namespace {

// A text split into its prefix and trailing number (-1: none, or too long).
struct CustomizeFormSplitText {
  // With number at -1 this holds the whole text, so a text without a usable number compares as
  // plain characters.
  String prefix;
  long long number = -1;
};

// Walks back from the end over the digits 0 to 9: "Item12" stops at index 4 and gives the prefix
// "Item" and the number 12. A text of digits alone, such as "42", gives an empty prefix.
CustomizeFormSplitText customizeFormSplit(const String& AText) {
  size_t digits = AText.size();
  while (digits > 0 && AText[digits - 1] >= u'0' && AText[digits - 1] <= u'9') --digits;
  CustomizeFormSplitText result{AText.substr(0, digits), -1};
  const size_t count = AText.size() - digits;
  // Eighteen digits reach at most 999999999999999999, which a long long holds; nineteen could
  // overflow it. A longer run of digits is left inside the prefix and compares character by
  // character.
  if (count == 0 || count > 18) return CustomizeFormSplitText{AText, -1};
  long long n = 0;
  // For "12" this goes 0, 1, 12. Leading zeros leave no trace, so "Item02" and "Item2" both carry
  // the number 2.
  for (size_t i = digits; i < AText.size(); ++i) n = n * 10 + (AText[i] - u'0');
  result.number = n;
  return result;
}

// The first character that differs after lowering decides; if one text is the start of the other,
// the shorter comes first. Characters are lowered one by one by the C locale in force.
int customizeFormCompareNoCase(const String& A, const String& B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const auto a = std::towlower(wint_t(A[i])), b = std::towlower(wint_t(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Any fixed order of classes: by their names.
int customizeFormCompareClasses(TdxCustomLayoutItem* A, TdxCustomLayoutItem* B) {
  // The sort asks for this before any text, so the items of one class stand together in the
  // available items whatever their captions are.
  const String a = A->ClassName(), b = B->ClassName();
  return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace

// Prefixes decide first, numbers only between equal prefixes: "Item2" and "Item10" share "Item",
// and 2 < 10 puts "Item2" first. A missing number is -1, so "Item" comes before "Item0". A result
// of 0 does not mean identical texts: "item02" and "Item2" give it too.
int dxLayoutCompareCustomizeTexts(const String& A, const String& B) {
  const CustomizeFormSplitText a = customizeFormSplit(A), b = customizeFormSplit(B);
  if (const int c = customizeFormCompareNoCase(a.prefix, b.prefix)) return c;
  return a.number == b.number ? 0 : (a.number < b.number ? -1 : 1);
}

// ---- base -------------------------------------------------------------------------------------

TdxLayoutControlCustomCustomizeForm::TdxLayoutControlCustomCustomizeForm(rtl::TComponent* AOwner)
    : ui::TForm(AOwner) {}

TdxLayoutControlCustomCustomizeForm::~TdxLayoutControlCustomCustomizeForm() = default;

// Leaves the old container completely before taking the new one; null only detaches. The same
// container again does nothing, so it is no way to force a refresh.
void TdxLayoutControlCustomCustomizeForm::SetContainer(TdxLayoutContainer* AValue) {
  if (FContainer == AValue) return;
  if (FContainer) {
    // An empty event unhooks the form, so the old container no longer calls into a form that has
    // left it.
    FContainer->SetOnItemChanged({});
    FContainer->RemoveFreeNotification(this);
    // Where the person left the form, for its next opening.
    if (core::TcxDialogsMetricsStore* store = core::cxDialogsMetricsStore()) store->StoreMetrics(this);
  }
  // Has to stand before the steps below: RestoreMetrics reads the container's bounds, and
  // Initialize fills the form from it.
  FContainer = AValue;
  if (FContainer) {
    FContainer->FreeNotification(this);
    RestoreMetrics();
    FContainer->SetOnItemChanged(
        TdxLayoutItemEvent::bind<&TdxLayoutControlCustomCustomizeForm::containerItemChanged>(this));
    // Initialize is virtual, and the standard form's version uses the controls made in
    // AfterConstruction, so a container may be set only once the form is fully constructed.
    Initialize();
  }
}

// Bounds come from two sources in turn: first the container, then the metrics store, which may
// replace them. KeepOnScreen runs last so that it corrects the result of either. A container must
// be set, as it is read without a check.
void TdxLayoutControlCustomCustomizeForm::RestoreMetrics() {
  TRect bounds = BoundsRect();
  // An all-zero rectangle means the container has no bounds yet; it then works them out from the
  // form's present ones.
  if (FContainer->CustomizeFormBounds() == TRect{})
    FContainer->CalculateCustomizeFormBounds(BoundsRect(), bounds);
  else
    bounds = FContainer->CustomizeFormBounds();
  SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // The last opening's place and size, and the form's own data, come back.
  if (core::TcxDialogsMetricsStore* store = core::cxDialogsMetricsStore()) store->InitDialog(this);
  // With poDesigned the form appears at the bounds just set, instead of being placed anew when it
  // is shown.
  SetPosition(ui::poDesigned);
  KeepOnScreen();
}

void TdxLayoutControlCustomCustomizeForm::KeepOnScreen() {
  // Stored bounds may be anything (a screen that has gone, a size beyond
  // it, a negative one): the form stays whole on the work area, no smaller
  // than its minimum.
  if (WindowState() == ui::TWindowState::wsMaximized) return;
  // The form's centre picks the work area, so a form lying across two screens goes to the one that
  // holds its middle.
  const TRect work = core::GetDesktopWorkArea(TPoint{Left() + Width() / 2, Top() + Height() / 2});
  const int workWidth = std::max(work.right - work.left, 1), workHeight = std::max(work.bottom - work.top, 1);
  // The minimum is itself cut to the work area, because std::clamp needs its lower bound not to
  // exceed the upper one. On a work area 400 wide, a MinWidth of 477 becomes 400.
  const int minWidth = std::min(std::max(Constraints()->MinWidth(), 120), workWidth);
  const int minHeight = std::min(std::max(Constraints()->MinHeight(), 80), workHeight);
  const int width = std::clamp(Width(), minWidth, workWidth);
  const int height = std::clamp(Height(), minHeight, workHeight);
  // The size is settled first, as the rightmost allowed position depends on it. With a work area
  // from 0 to 1920 and a width of 500, a Left of 1800 becomes 1420.
  const int left = std::clamp(Left(), work.left, work.right - width);
  const int top = std::clamp(Top(), work.top, work.bottom - height);
  if (left != Left() || top != Top() || width != Width() || height != Height()) SetBounds(left, top, width, height);
}

// Passes the container's event on to the virtual ItemChanged, so a derived form overrides that and
// need not hook the event itself.
void TdxLayoutControlCustomCustomizeForm::containerItemChanged(TObject*, TdxCustomLayoutItem* AItem) {
  ItemChanged(AItem);
}

// Locked by either side: the form's own count, which nests and needs one CancelUpdate for each
// BeginUpdate, or an update running in the container.
bool TdxLayoutControlCustomCustomizeForm::IsLocked() const {
  return FLockCount > 0 || (FContainer && FContainer->IsUpdateLocked());
}

// Null is accepted and counts as not shown.
bool TdxLayoutControlCustomCustomizeForm::CanShowItem(TdxCustomLayoutItem* AItem) const {
  return AItem && AItem->IsVisibleForCustomization();
}

// An item without a caption is listed under its name. The standard form overrides this and shows a
// placeholder text instead.
String TdxLayoutControlCustomCustomizeForm::GetCustomizationCaption(TdxCustomLayoutItem* AItem) const {
  const String caption = ui::StripHotkey(AItem->Caption());
  return caption.empty() ? AItem->Name() : caption;
}

// The content is filled before the selection is updated, so that the nodes to be selected are
// there. In this class the update steps are empty; derived forms give them their work.
void TdxLayoutControlCustomCustomizeForm::Initialize() {
  UpdateCaption();
  UpdateDragAndDropState();
  UpdateContent();
  UpdateSelection();
  UpdateView();
}

// The container is going away by itself, so the pointer is just dropped: SetContainer would call
// back into an object under destruction. From here on the form acts as one without a container.
void TdxLayoutControlCustomCustomizeForm::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  ui::TForm::Notification(AComponent, AOperation);
  if (AOperation == rtl::TOperation::opRemove && AComponent == FContainer) FContainer = nullptr;
}

void TdxLayoutControlCustomCustomizeForm::DoClose(ui::TCloseAction& AAction) {
  ui::TForm::DoClose(AAction);
  // caNone means the close was refused; the form stays open and customization goes on.
  if (AAction == ui::caNone) return;
  // Hiding keeps the close from freeing the form: its release belongs to the container's
  // DestroyCustomizeForm.
  AAction = ui::caHide;
  if (FContainer) FContainer->SetCustomization(false);
}

// ---- the standard form ------------------------------------------------------------------------

TdxLayoutControlCustomizeForm::TdxLayoutControlCustomizeForm(rtl::TComponent* AOwner)
    : TdxLayoutControlCustomCustomizeForm(AOwner) {}

void TdxLayoutControlCustomizeForm::AfterConstruction() {
  // Built once the form is made whole, as its form resource would be read.
  TdxLayoutControlCustomCustomizeForm::AfterConstruction();
  buildInCode();
}

TdxLayoutControlCustomizeForm::~TdxLayoutControlCustomizeForm() {
  // Notification takes an item out of FWatched when it goes, so every pointer left here is to a
  // living item. Without this call those items would later notify a form that no longer exists.
  for (TdxCustomLayoutItem* item : FWatched) item->RemoveFreeNotification(this);
  FWatched.clear();
  // Trees still here outlive this part of the form (the base destroys its
  // components), and destroying their windows still sends them messages:
  // those must not reach this form's handlers any more. A tree already
  // gone (its parent freed it) has left the form's components.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* tree = dynamic_cast<lists::TcxTreeView*>(Components(i))) tree->SetOnInnerTreeViewWndProcHandler({});
}

// Works in a fixed order: groups and trees, then actions and menus, then the buttons that refer to
// them, and the texts last. The controls are created with the form as owner and go with it.
void TdxLayoutControlCustomizeForm::buildInCode() {
  SetBorderIcons({ui::TBorderIcon::biSystemMenu});
  SetShowHint(true);
  SetClientWidth(461);
  SetClientHeight(463);
  // Never narrower than made, nor lower than half of it.
  Constraints()->SetMinHeight(Height() / 2);
  Constraints()->SetMinWidth(Width());
  FlcMain = rtl::Create<TdxLayoutControl>(this);
  FlcMain->SetName(u"lcMain");
  FlcMain->SetParent(this);
  FlcMain->SetAlign(ui::alClient);
  TdxLayoutContainer* c = FlcMain->Container();
  c->BeginUpdate();
  {
    // Ends the update on any way out of the block, an exception included, so the container is not
    // left locked.
    rtl::ScopeExit done([c] { c->EndUpdate(); });
    TdxLayoutGroup* root = FlcMain->Items();
    root->SetShowBorder(false);
    root->SetAlignHorz(ahClient);
    root->SetAlignVert(avClient);
    // The toolbar row over the trees.
    auto* group2 = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), root));
    group2->SetName(u"lcMainGroup2");
    group2->SetLayoutDirection(ldHorizontal);
    group2->SetShowBorder(false);
    group2->SetAlignHorz(ahClient);
    auto* group1 = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), root));
    FlcMainGroup1 = group1;
    group1->SetName(u"lcMainGroup1");
    group1->SetLayoutDirection(ldHorizontal);
    group1->SetAlignHorz(ahClient);
    group1->SetAlignVert(avClient);
    group1->SetShowBorder(false);
    // Makes one side of the form: a group holding a toolbar row and, under it, the tree. The row's
    // name is the group's name plus "Toolbar", such as "lcgTreeViewToolbar", and is looked up
    // again below when the buttons are placed. The new tree goes straight into the member passed
    // as ATree.
    const auto treeGroup = [&](const char16_t* AName, lists::TcxTreeView*& ATree, const char16_t* ATreeName) {
      auto* g = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), group1));
      g->SetName(AName);
      g->SetAlignHorz(ahClient);
      g->SetAlignVert(avClient);
      // The tree's toolbar row over it.
      auto* bar = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), g));
      bar->SetName(String(AName) + u"Toolbar");
      bar->SetLayoutDirection(ldHorizontal);
      bar->SetShowBorder(false);
      ATree = rtl::Create<lists::TcxTreeView>(this);
      ATree->SetName(ATreeName);
      ATree->SetReadOnly(true);
      auto* item = static_cast<TdxLayoutItem*>(c->CreateItem(TdxLayoutItem::classInfo(), g));
      item->SetName(String(ATreeName) + u"Item");
      item->CaptionOptions()->SetVisible(false);
      item->SetAlignHorz(ahClient);
      item->SetAlignVert(avClient);
      item->SetControl(ATree);
      return g;
    };
    FlcgTreeView = treeGroup(u"lcgTreeView", FtvVisibleItems, u"tvVisibleItems");
    // Created between the two tree groups because the order of creation gives the order across the
    // row.
    auto* splitter = c->CreateItem(TdxLayoutSplitterItem::classInfo(), group1);
    splitter->SetName(u"siMainSplitter");
    FlcgAvailableItems = treeGroup(u"lcgAvailableItems", FtvAvailableItems, u"tvAvailableItems");
    // The row under the trees: the tabbed-view check box and the close button.
    auto* group3 = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), root));
    group3->SetName(u"lcMainGroup3");
    group3->SetLayoutDirection(ldHorizontal);
    group3->SetHidden(true);
    group3->SetShowBorder(false);
    group3->SetAlignHorz(ahClient);
    group3->SetAlignVert(avBottom);
  }
  // Must come before the buttons: they look up their actions with FindAction and copy the pointers
  // FilActions, FpmAlign and FpmAddCustomItem as they stand. A menu still null at that point would
  // give a plain button without a drop-down.
  buildActions();
  buildMenus();
  // Toolbar buttons, each standing for its action: rows of pictures with
  // the actions' texts as hints, over the form and over each tree; under the
  // trees the tabbed-view check box and the close button with their texts.
  c->BeginUpdate();
  {
    rtl::ScopeExit done([c] { c->EndUpdate(); });
    // Finds a row by the name it got in the first block, with an unchecked cast. A group renamed
    // there must be renamed in the calls below as well.
    const auto toolbar = [&](const char16_t* AName) { return static_cast<TdxCustomLayoutGroup*>(c->FindItem(AName)); };
    // Wraps a control in a layout item without a caption and returns that item, so the caller can
    // still align it.
    const auto place = [&](TdxCustomLayoutGroup* ARow, ui::TControl* AControl, const String& AName) {
      auto* item = static_cast<TdxLayoutItem*>(c->CreateItem(TdxLayoutItem::classInfo(), ARow));
      item->SetName(u"lci" + AName);
      item->CaptionOptions()->SetVisible(false);
      item->SetControl(AControl);
      return item;
    };
    // A picture button; with a menu, the whole button drops it down.
    const auto pictureButton = [&](TdxCustomLayoutGroup* ARow, const char16_t* AAction,
                                   ui::TPopupMenu* ADropDown = nullptr) {
      auto* result = rtl::Create<editors::TcxButton>(this);
      // Adding 2 skips the "ac" of the action's name: "acUndo" gives the button "btnUndo" and,
      // through place, the item "lciUndo". Action names passed here therefore need a prefix of
      // exactly two characters.
      result->SetName(String(u"btn") + (AAction + 2));
      result->OptionsImage()->SetImages(FilActions);
      result->SetPaintStyle(editors::TcxButtonPaintStyle::bpsGlyph);
      result->SetAction(FindAction(AAction));
      if (ADropDown) {
        result->SetKind(editors::TcxButtonKind::cxbkDropDown);
        result->SetDropDownMenu(ADropDown);
      }
      result->SetBounds(0, 0, ADropDown ? 32 : 22, 22);
      place(ARow, result, AAction + 2);
    };
    const auto line = [&](TdxCustomLayoutGroup* ARow, const char16_t* AName) {
      auto* separator = static_cast<TdxLayoutSeparatorItem*>(c->CreateItem(TdxLayoutSeparatorItem::classInfo(), ARow));
      separator->SetName(AName);
    };
    TdxCustomLayoutGroup* row = toolbar(u"lcMainGroup2");
    pictureButton(row, u"acUndo");
    pictureButton(row, u"acRedo");
    line(row, u"lsSeparator4");
    pictureButton(row, u"acStore");
    pictureButton(row, u"acRestore");
    pictureButton(row, u"acHighlightRoot");
    pictureButton(row, u"acShowDesignSelectors");
    pictureButton(row, u"acShowItemNames");
    TdxCustomLayoutGroup* treeBar = toolbar(u"lcgTreeViewToolbar");
    pictureButton(treeBar, u"acTreeViewExpandAll");
    pictureButton(treeBar, u"acTreeViewCollapseAll");
    line(treeBar, u"lsTreeViewSeparator1");
    pictureButton(treeBar, u"acTreeViewItemsDelete");
    pictureButton(treeBar, u"acGroup");
    pictureButton(treeBar, u"acUngroup");
    line(treeBar, u"lsAlignBy");
    pictureButton(treeBar, u"acAlignBy", FpmAlign);
    pictureButton(treeBar, u"acVisibleItemsMakeFloat");
    TdxCustomLayoutGroup* availableBar = toolbar(u"lcgAvailableItemsToolbar");
    pictureButton(availableBar, u"acAvailableItemsExpandAll");
    pictureButton(availableBar, u"acAvailableItemsCollapseAll");
    line(availableBar, u"lsAvailableItemsSeparator1");
    pictureButton(availableBar, u"acAddGroup");
    pictureButton(availableBar, u"acAddItem");
    pictureButton(availableBar, u"acAddCustomItem", FpmAddCustomItem);
    pictureButton(availableBar, u"acAvailableItemsDelete");
    line(availableBar, u"lsAvailableItemsSeparator2");
    pictureButton(availableBar, u"acAvailableItemsViewAsList");
    pictureButton(availableBar, u"acAvailableItemsMakeFloat");
    TdxCustomLayoutGroup* bottom = toolbar(u"lcMainGroup3");
    auto* tabbedView = rtl::Create<editors_ext::TcxCheckBox>(this);
    tabbedView->SetName(u"cbTabbedView");
    tabbedView->SetAction(FindAction(u"acTabbedView"));
    tabbedView->SetTransparent(true);
    TdxLayoutItem* tabbedViewItem = place(bottom, tabbedView, u"TabbedView");
    tabbedViewItem->SetAlignVert(avCenter);
    tabbedViewItem->ControlOptions()->SetShowBorder(false);
    auto* close = rtl::Create<editors::TcxButton>(this);
    close->SetName(u"btnClose");
    close->SetAction(FindAction(u"acClose"));
    close->SetBounds(0, 0, 75, 25);
    place(bottom, close, u"Close")->SetAlignHorz(ahRight);
  }
  Localize();
  UpdateCaption();
}

// Needs both tree groups to exist. It runs after building and again at each Initialize, so the
// captions follow the resource strings in force when a container is attached.
void TdxLayoutControlCustomizeForm::Localize() {
  FlcgTreeView->SetCaption(core::cxGetResourceString(&sdxLayoutControlCustomizeFormTreeViewGroup));
  FlcgAvailableItems->SetCaption(core::cxGetResourceString(&sdxLayoutControlCustomizeFormListViewGroup));
}

void TdxLayoutControlCustomizeForm::UpdateCaption() {
  SetCaption(core::cxGetResourceString(&sdxLayoutControlCustomizeFormCaption));
}

void TdxLayoutControlCustomizeForm::Initialize() {
  FlcMain->BeginUpdate();
  {
    // The lock ends with this block, before LayoutChanged below, so that the layout is worked out
    // with the new captions and not held back.
    rtl::ScopeExit done([this] { FlcMain->EndUpdate(); });
    Localize();
  }
  // The form's own layout, now that it has a window to lay out in.
  FlcMain->HandleNeeded();
  FlcMain->Container()->LayoutChanged();
  // Comes last, as it fills the trees through the overrides of this class.
  TdxLayoutControlCustomCustomizeForm::Initialize();
}

void TdxLayoutControlCustomizeForm::SetShowItemNames(bool AValue) {
  if (FShowItemNames == AValue) return;
  FShowItemNames = AValue;
  // Node texts alone would not be enough: the available items are sorted by the text shown, so
  // switching between names and captions can change their order too.
  UpdateContent();
}

// Asked for every node at each refresh: a caption without accelerator marks
// is handed on as it came.
String TdxLayoutControlCustomizeForm::GetCustomizationCaption(TdxCustomLayoutItem* AItem) const {
  // Names are taken as they are; accelerator marks are removed from captions only. An empty result
  // of either kind becomes the placeholder text, so a node is not left blank.
  String text = FShowItemNames ? AItem->Name() : AItem->Caption();
  if (!FShowItemNames && text.find(u'&') != String::npos) text = ui::StripHotkey(text);
  if (text.empty()) return core::cxGetResourceString(&sdxLayoutControlEmptyCaption);
  return text;
}

// The root has a fixed text, whether names or captions are shown.
String TdxLayoutControlCustomizeForm::NodeText(TdxCustomLayoutItem* AItem) const {
  if (AItem->IsRoot()) return core::cxGetResourceString(&sdxLayoutControlRoot);
  return GetCustomizationCaption(AItem);
}

void TdxLayoutControlCustomizeForm::UpdateContent() {
  UpdateVisibleItems();
  UpdateAvailableItems();
}

void TdxLayoutControlCustomizeForm::UpdateVisibleItems() {
  TdxLayoutContainer* c = Container();
  if (!c || !c->Root()) return;
  // The root, then every floating group.
  std::vector<TdxCustomLayoutItem*> list{c->Root()};
  // A floating group stands in a container of its own, as the first item under that container's
  // root; this item becomes a top-level node, not the root itself. Float containers with nothing
  // in them are skipped.
  for (int i = 0; i < c->FloatContainerCount(); ++i)
    if (TdxLayoutGroup* root = c->FloatContainers(i)->Root(); root && root->Count() > 0) list.push_back(root->Items(0));
  // Not sorted: the root stays first, and the floating groups follow in the container's order.
  RefreshItemsTreeView(FtvVisibleItems, std::move(list), true, false, TdxLayoutItemsTreeKind::ltkTree);
}

// As a tree, only the top items are listed and addNodes adds their children. As a list, addNodes
// does not descend, so the children are gathered here. For Group1 holding Item1 and Item2 the tree
// gets one entry and the list three.
void TdxLayoutControlCustomizeForm::UpdateAvailableItems() {
  TdxLayoutContainer* c = Container();
  if (!c) return;
  const bool asTree = c->CustomizeAvailableItemsViewKind() == aivkTree;
  std::vector<TdxCustomLayoutItem*> list;
  // A lambda cannot name itself, so it receives itself as the first argument to recurse. An item
  // that cannot be shown takes its whole subtree with it, as it does in the tree view.
  const auto flatten = [&](auto& self, TdxCustomLayoutItem* AItem) -> void {
    if (!CanShowItem(AItem)) return;
    list.push_back(AItem);
    if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem))
      for (int i = 0; i < group->Count(); ++i) self(self, group->Items(i));
  };
  for (int i = 0; i < c->AvailableItemCount(); ++i) {
    TdxCustomLayoutItem* item = c->AvailableItems(i);
    if (asTree) {
      if (CanShowItem(item)) list.push_back(item);
    } else {
      flatten(flatten, item);
    }
  }
  RefreshItemsTreeView(FtvAvailableItems, std::move(list), asTree, true,
                       asTree ? TdxLayoutItemsTreeKind::ltkTree : TdxLayoutItemsTreeKind::ltkList);
}

void TdxLayoutControlCustomizeForm::addNodes(lists::TcxTreeView* ATree, ui::TTreeNode* AParent,
                                             TdxCustomLayoutItem* AItem, TdxLayoutItemsTreeKind AKind, bool ASort) {
  // The node's Data is the item itself. FindNode, the keeping of collapsed nodes and the check for
  // moved items all rely on this.
  ui::TTreeNode* node = ATree->Items()->AddChildObject(AParent, NodeText(AItem), AItem);
  node->SetImageIndex(GetItemImageIndex(AItem));
  node->SetSelectedIndex(node->ImageIndex());
  // An item may get nodes many times, at each refresh and in either tree, but the insert succeeds
  // only the first time, so the notification is asked for once.
  if (FWatched.insert(AItem).second) AItem->FreeNotification(this);
  if (AKind != TdxLayoutItemsTreeKind::ltkTree || !AItem->InheritsFrom(TdxCustomLayoutGroup::classInfo())) return;
  // Children keep their layout order.
  (void)ASort;
  auto* group = static_cast<TdxCustomLayoutGroup*>(AItem);
  for (int i = 0; i < group->Count(); ++i)
    if (TdxCustomLayoutItem* child = group->Items(i); CanShowItem(child)) addNodes(ATree, node, child, AKind, false);
}

// Rebuilds the whole tree instead of patching it: notes the view state by item, clears, sorts,
// adds the nodes, expands all, then puts the state back.
void TdxLayoutControlCustomizeForm::RefreshItemsTreeView(lists::TcxTreeView* ATree,
                                                         std::vector<TdxCustomLayoutItem*> AList, bool AShowRoot,
                                                         bool ASort, TdxLayoutItemsTreeKind AKind) {
  BeginUpdate();
  // Declared before endNodes and therefore run after it: the form is still locked while the tree
  // finishes its own update.
  rtl::ScopeExit unlock([this] { CancelUpdate(); });
  ui::TTreeNodes* nodes = ATree->Items();
  nodes->BeginUpdate();
  rtl::ScopeExit endNodes([nodes] { nodes->EndUpdate(); });
  // What the person left collapsed and scrolled to stays so.
  ui::TTreeView* inner = ATree->InnerTreeView();
  // Items are remembered, not nodes, since Clear destroys the nodes. After that the pointers serve
  // only for comparison.
  TdxCustomLayoutItem* topItem = nullptr;
  if (ui::TTreeNode* top = inner->TopItem()) topItem = static_cast<TdxCustomLayoutItem*>(top->Data());
  std::unordered_set<TdxCustomLayoutItem*> collapsed;
  for (ui::TTreeNode* n = nodes->GetFirstBranch(); n; n = nodes->GetNextBranch(n))
    if (!n->Expanded()) collapsed.insert(static_cast<TdxCustomLayoutItem*>(n->Data()));
  // On the first fill there is no earlier state to restore, and everything stays expanded.
  const bool hadNodes = nodes->Count() > 0;
  nodes->Clear();
  if (ASort) {
    const auto compare = [this, AKind](TdxCustomLayoutItem* A, TdxCustomLayoutItem* B) {
      // Class comes first, then the empty-group rule for trees, then the text, and the name last.
      if (const int c = customizeFormCompareClasses(A, B)) return c < 0;
      if (AKind == TdxLayoutItemsTreeKind::ltkTree) {
        auto* ga = dynamic_cast<TdxCustomLayoutGroup*>(A);
        auto* gb = dynamic_cast<TdxCustomLayoutGroup*>(B);
        // Among groups of one class, the empty ones come first: an empty A against a B with three
        // children gives true, the reverse false.
        if (ga && gb && (ga->Count() > 0) != (gb->Count() > 0)) return gb->Count() > 0;
      }
      const String ca = GetCustomizationCaption(A), cb = GetCustomizationCaption(B);
      int c = dxLayoutCompareCustomizeTexts(ca, cb);
      // Items whose captions compare equal are ordered by name: two captioned "Edit" and named
      // "Item3" and "Item12" compare as "EditItem3" and "EditItem12", and 3 comes before 12.
      if (c == 0 && A->Name() != B->Name()) c = dxLayoutCompareCustomizeTexts(ca + A->Name(), cb + B->Name());
      return c < 0;
    };
    // A stable sort leaves items that compare equal in the order they came in, so they do not swap
    // places from one refresh to the next.
    std::stable_sort(AList.begin(), AList.end(), compare);
  }
  for (TdxCustomLayoutItem* item : AList) addNodes(ATree, nullptr, item, AKind, ASort);
  // Everything is opened first and the remembered nodes are closed again below, so items new to
  // the tree appear expanded.
  inner->FullExpand();
  if (hadNodes) {
    if (!collapsed.empty())
      for (ui::TTreeNode* n = nodes->GetFirstBranch(); n; n = nodes->GetNextBranch(n))
        if (collapsed.count(static_cast<TdxCustomLayoutItem*>(n->Data()))) n->SetExpanded(false);
    // Done after the collapsing, which changes what can be scrolled to. If the item has no node
    // any more, the scroll position is left alone.
    if (topItem)
      if (ui::TTreeNode* top = FindNode(ATree, topItem)) inner->SetTopItem(top);
  }
  ATree->SetShowRoot(AShowRoot);
}

// Searches node by node through all levels, so the cost grows with the size of the tree. Gives
// null if the item has no node.
ui::TTreeNode* TdxLayoutControlCustomizeForm::FindNode(lists::TcxTreeView* ATree, TdxCustomLayoutItem* AItem) const {
  for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Data() == AItem) return n;
  return nullptr;
}

// Has two outcomes: an item out of step with the layout tree leads to a request for new lists,
// while any other change is written into the existing nodes.
void TdxLayoutControlCustomizeForm::ItemChanged(TdxCustomLayoutItem* AItem) {
  if (!AItem || !Container()) return;
  // A node standing elsewhere than its item (moved, hidden, shown) asks for
  // the lists anew, once for all the changes of this moment.
  ui::TTreeNode* visible = FindNode(FtvVisibleItems, AItem);
  // An item with no parent that is neither the root nor floating belongs to the available items,
  // so no node is expected for it in the layout tree.
  const bool inLayout = AItem->Parent() || AItem->IsRoot() || AItem->IsFloat();
  const bool shown = inLayout && CanShowItem(AItem);
  // True when the tree and the item disagree: an item just hidden still has its node, one just
  // shown has none yet.
  bool moved = shown != (visible != nullptr);
  if (!moved && visible && !AItem->IsRoot()) {
    ui::TTreeNode* parentNode = visible->Parent();
    // Compares the item of the parent node with the item's own parent. Floating groups are exempt:
    // they stand at the top level here, although their parent is the root of their own container.
    moved = (parentNode ? parentNode->Data() : nullptr) != static_cast<void*>(AItem->Parent()) && !AItem->IsFloat();
  }
  if (moved) {
    Container()->CustomizeFormPostUpdate({cfutVisibleItems, cfutAvailableItems});
    return;
  }
  // Checked only after the request above, so a move is reported even during a lock; changes of
  // text and picture are skipped then.
  if (IsLocked()) return;
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
    if (ui::TTreeNode* node = FindNode(tree, AItem)) {
      // Writes only a real difference, so a node that already shows the right text is not touched.
      if (node->Text() != NodeText(AItem)) node->SetText(NodeText(AItem));
      if (node->ImageIndex() != GetItemImageIndex(AItem)) {
        node->SetImageIndex(GetItemImageIndex(AItem));
        node->SetSelectedIndex(node->ImageIndex());
      }
    }
}

void TdxLayoutControlCustomizeForm::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  TdxLayoutControlCustomCustomizeForm::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  auto* item = dynamic_cast<TdxCustomLayoutItem*>(AComponent);
  // Erasing also keeps the destructor from calling an item that is gone. Anything the form made no
  // node for ends here.
  if (!item || !FWatched.erase(item)) return;
  // While the form itself is being destroyed its trees may be going too, so their nodes are left
  // alone.
  if (ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  for (lists::TcxTreeView* tree : {FtvVisibleItems, FtvAvailableItems})
    while (ui::TTreeNode* node = tree ? FindNode(tree, item) : nullptr) node->Delete();
}

// ---- the layout control container's customize form -----------------------------------------------

void TdxLayoutControlContainer::CreateCustomizeForm() {
  // A second call keeps the form that exists.
  if (FCustomizeForm) return;
  auto* form = rtl::Create<TdxLayoutControlCustomizeForm>(this);
  // Stored before SetContainer, which runs the form's Initialize: whatever that reaches in the
  // container already finds the form.
  FCustomizeForm = form;
  form->SetContainer(this);
}

void TdxLayoutControlContainer::DestroyCustomizeForm() {
  // The field is emptied first, so a call that comes back here during the steps below finds no
  // form and returns.
  TdxLayoutControlCustomCustomizeForm* form = std::exchange(FCustomizeForm, nullptr);
  if (!form) return;
  // Kept for the next form, whose RestoreMetrics starts from these bounds.
  SetCustomizeFormBounds(form->BoundsRect());
  // Detaches while the form is still whole: this stores its metrics and unhooks it from the
  // container's events.
  form->SetContainer(nullptr);
  // Closed by its user, the form is inside its own handler: it goes once
  // that has returned.
  if (form->HandleAllocated()) {
    // Release frees the form only later, through a posted message, so it is hidden now to vanish
    // at once.
    form->Hide();
    form->Release();
  } else {
    // Without a window there is no message to wait for, so the form can be freed directly.
    form->Free();
  }
}

void TdxLayoutControlContainer::ShowCustomizeForm() {
  if (FCustomizeForm) FCustomizeForm->Show();
}

void TdxLayoutControlContainer::DoCustomizeFormUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) {
  // The form of this container, or the dialog that hosts its window.
  TdxLayoutControlCustomCustomizeForm* form = GetCustomizeForm();
  if (!form) return;
  // The lists are refilled before the selection and the view are updated, because a refill
  // replaces all nodes and the later steps have to work on the new ones.
  if (ATypes.contains(cfutCaption)) form->UpdateCaption();
  if (ATypes.contains(cfutAvailableItems)) form->UpdateAvailableItems();
  if (ATypes.contains(cfutVisibleItems)) form->UpdateVisibleItems();
  if (ATypes.contains(cfutSelection)) form->UpdateSelection();
  if (ATypes.contains(cfutView)) form->UpdateView();
  if (ATypes.contains(cfutDragAndDropState)) form->UpdateDragAndDropState();
}

}  // namespace layout
