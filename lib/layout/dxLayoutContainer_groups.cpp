// Layout groups: children, direction helpers, current tab, expanding,
// hiding, packing; and the tab settings of tabbed groups.
#include <algorithm>

#include "lib/core/cxGeometry.h"
#include "lib/core/cxImageList.h"
#include "lib/core/dxCore.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "platform/ui/bitmap.h"

namespace layout {

// ---- helpers ---------------------------------------------------------------------------

const TdxLayoutGroupHelper& dxLayoutBaseGroupHelper() {
  static const TdxLayoutGroupHelper helper;
  return helper;
}

// The three helpers are built on the first call and live until the program ends, so callers may
// keep the reference. A value outside the enum falls through the switch to the throw.
const TdxLayoutGroupHelper& dxLayoutGroupHelper(TdxLayoutDirection ADirection) {
  static const TdxLayoutHorizontalGroupHelper horizontal;
  static const TdxLayoutVerticalGroupHelper vertical;
  static const TdxLayoutTabbedGroupHelper tabbed;
  switch (ADirection) {
    case ldHorizontal: return horizontal;
    case ldVertical: return vertical;
    case ldTabbed: return tabbed;
  }
  throw core::EdxException(u"TdxCustomLayoutGroup.GetHelperClass fails");
}

// ---- group -----------------------------------------------------------------------------

TdxCustomLayoutGroup::TdxCustomLayoutGroup(TComponent* AOwner)
    : TdxCustomLayoutItem(AOwner), FItems(std::make_unique<core::TcxComponentList>(true)) {}

TdxCustomLayoutGroup::~TdxCustomLayoutGroup() {
  // From here ExtractItem only clears a leaving child's parent field; the tabs, the visible list
  // and the customize form are left alone, since they go with the group.
  FTearingDown = true;
  // The children go with the group (last first), each leaving the lists;
  // no calculation meanwhile, as this group is half gone: the layout is
  // recalculated once the group itself has left it.
  TdxLayoutContainer* container = Container();
  // Each child's destructor ends with its own EndUpdate(true). This outer bracket encloses them
  // all, so a group with ten children does not ask for ten calculations.
  if (container) container->BeginUpdate();
  while (FItems->Count() > 0) FItems->Items(FItems->Count() - 1)->Free();
  if (container) container->CancelUpdate();
  FItems.reset();
  FVisibleItems.clear();
}

void TdxCustomLayoutGroup::BeforeDestruction() { TdxCustomLayoutItem::BeforeDestruction(); }

// Reached from AfterConstruction, when the object is complete, so the virtual CreateCaptionOptions
// behind the base call gives the group's own caption options.
void TdxCustomLayoutGroup::CreateOptions() {
  TdxCustomLayoutItem::CreateOptions();
  // The host must exist before the tabbed options, whose constructor hands TabControlHost() to its
  // base class. A host that is already there is kept.
  if (!FTabControlHost) FTabControlHost = std::make_unique<TdxLayoutTabControlHost>(this);
  FTabbedOptions.reset(rtl::Create<TdxLayoutTabbedOptions>(this));
}

void TdxCustomLayoutGroup::DestroyOptions() {
  FTabbedOptions.reset();
  TdxCustomLayoutItem::DestroyOptions();
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxCustomLayoutGroup::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutGroupCaptionOptions>(this);
}

// The index goes straight to the list unchecked, unlike in VisibleItems. The cast holds because
// AddItem puts in nothing but layout items.
TdxCustomLayoutItem* TdxCustomLayoutGroup::Items(int AIndex) const {
  return static_cast<TdxCustomLayoutItem*>(FItems->Items(AIndex));
}

// Answers null outside the range, so tabClicked and GetItemIndex can pass on an index without
// checking it first.
TdxCustomLayoutItem* TdxCustomLayoutGroup::VisibleItems(int AIndex) const {
  if (AIndex < 0 || AIndex >= VisibleCount()) return nullptr;
  return FVisibleItems[static_cast<size_t>(AIndex)];
}

int TdxCustomLayoutGroup::IndexOf(TdxCustomLayoutItem* AItem) const {
  // A child just added is the last one: answered without a walk.
  const int last = FItems->Count() - 1;
  if (last >= 0 && FItems->Items(last) == AItem) return last;
  return FItems->IndexOf(AItem);
}

// Answers from the list as BuildVisibleItemsList last left it; -1 means the item is hidden or not
// a child of this group.
int TdxCustomLayoutGroup::VisibleIndexOf(TdxCustomLayoutItem* AItem) const {
  auto it = std::find(FVisibleItems.begin(), FVisibleItems.end(), AItem);
  return it == FVisibleItems.end() ? -1 : static_cast<int>(it - FVisibleItems.begin());
}

// Turns a place among the visible children into a place among all of them. With A, a hidden B and
// C, visible index 1 is C and gives 2, while visible index 2 finds nothing and gives Count(), here
// 3, which ChangeItemIndex takes as the last place.
int TdxCustomLayoutGroup::GetItemIndex(int AVisibleIndex) const {
  TdxCustomLayoutItem* item = VisibleItems(AVisibleIndex);
  return item ? IndexOf(item) : Count();
}

// The order matters: Init looks at the container to see whether a restore is under way, so the
// container is set first, and InsertTab asks IndexOf for the tab's place, so the child must be in
// the list by then. The caller, SetParent, sends the Changed request.
void TdxCustomLayoutGroup::AddItem(TdxCustomLayoutItem* AItem) {
  AItem->SetContainer(Container());
  FItems->Add(AItem);
  AItem->setParentField(this);
  AItem->Init();
  if (FTabbedOptions) FTabbedOptions->InsertTab(AItem);
  // The customize form lists the new child: a child added inside an update
  // bracket tells nothing else.
  if (Container() && Container()->Customization()) Container()->CustomizeFormUpdateList(AItem);
}

// Unlinks the child without freeing it and without asking for a new layout; that is left to
// SetParent. FItemIndex is not touched either: the next BuildVisibleItemsList brings it back to a
// visible child.
void TdxCustomLayoutGroup::ExtractItem(TdxCustomLayoutItem* AItem) {
  if (!FTearingDown) {
    if (FTabbedOptions) FTabbedOptions->DeleteTab(AItem);
    FItems->Extract(AItem);
    // The visible list is only rebuilt with the next calculation, so the child is taken out now
    // rather than staying there as a stale pointer until then.
    auto it = std::find(FVisibleItems.begin(), FVisibleItems.end(), AItem);
    if (it != FVisibleItems.end()) FVisibleItems.erase(it);
  }
  AItem->setParentField(nullptr);
  if (!FTearingDown && Container() && Container()->Customization())
    Container()->GetRealContainer()->CustomizeFormPostUpdate({cfutVisibleItems, cfutAvailableItems});
}

// An index past the last child means the last place: the child moves to
// the end rather than out of the list.
void TdxCustomLayoutGroup::ChangeItemIndex(TdxCustomLayoutItem* AItem, int ANewIndex) {
  const int current = IndexOf(AItem);
  if (current < 0) return;
  // With three children 7 becomes 2 and -1 becomes 0. The test above has shown there is at least
  // one child, so the upper bound is not below the lower one.
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  if (current == ANewIndex) return;
  FItems->Move(current, ANewIndex);
  if (FTabbedOptions) FTabbedOptions->CheckTabs();
  if (Container()) Container()->CustomizeFormUpdateList(AItem);
  // Moving a hidden child changes nothing on screen, so no layout is asked for. For a visible one
  // the list is rebuilt at once, because an update bracket may put the calculation off while
  // visible indexes are already being asked for.
  if (AItem->GetVisible()) {
    BuildVisibleItemsList();
    Changed(ictHard);
  }
}

void TdxCustomLayoutGroup::ChangeItemVisibleIndex(TdxCustomLayoutItem* AItem, int AVisibleIndex) {
  ChangeItemIndex(AItem, GetItemIndex(AVisibleIndex));
}

// Empties the group into its parent but leaves the group itself in place; DoPack has it destroyed
// afterwards. Without a parent nothing happens.
void TdxCustomLayoutGroup::MoveChildrenToParent(bool AKeepAlign) {
  TdxCustomLayoutGroup* parent = Parent();
  if (!parent) return;
  // Each child goes in front of the ones moved before it, so they keep
  // their order in front of the group.
  const int index = Index();
  // With a parent holding X, G, Y and G holding a, b, the index is 1: b goes there first (X, b, G,
  // Y), then a (X, a, b, G, Y). Going from the last child also keeps i valid while the list
  // shrinks.
  for (int i = Count() - 1; i >= 0; --i) Items(i)->InternalMove(parent, index, AKeepAlign, false);
}

// Puts one hidden group between this group and its children, with the same direction, so the
// children keep their arrangement. Answers null when the group has no container.
TdxLayoutAutoCreatedGroup* TdxCustomLayoutGroup::PutChildrenIntoHiddenGroup() {
  TdxLayoutContainer* container = Container();
  if (!container) return nullptr;
  container->BeginUpdate();
  struct Close {
    TdxLayoutContainer* container;
    // Closed without packing, because packing could dissolve the group that was just made.
    ~Close() { container->EndUpdate(false); }
  } close{container};
  TdxLayoutAutoCreatedGroup* group = container->GetAutoCreatedGroup();
  group->SetParent(this);
  group->SetLayoutDirection(FLayoutDirection);
  // The new group was added last, so the old children end at Count() - 2. Each goes to the front
  // of the new group: from a, b first b and then a, which leaves a, b.
  for (int i = Count() - 2; i >= 0; --i) {
    TdxCustomLayoutItem* child = Items(i);
    if (child != group) child->Move(group, 0, false);
  }
  return group;
}

// Rebuilds the visible list in child order, passes the visibility on to the tabs and then repairs
// FItemIndex, so that it names a visible child or is negative when there is none.
void TdxCustomLayoutGroup::BuildVisibleItemsList() {
  FVisibleItems.clear();
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetVisible()) FVisibleItems.push_back(Items(i));
  if (FTabbedOptions) FTabbedOptions->RefreshTabsVisible();
  // A group being read gets its children after its item index: the index
  // is kept until they are all in.
  if (IsLoading()) return;
  // -2 stands for no current child. When children become visible again the first of them is taken,
  // and the field is written directly, so neither a change request nor a tab event follows.
  if (FItemIndex == -2 && !FVisibleItems.empty()) {
    FItemIndex = IndexOf(FVisibleItems.front());
  } else if (FVisibleItems.empty()) {
    if (FItemIndex >= 0) SetItemIndex(-2);
  } else {
    // An index past the end starts from the last visible child. Otherwise the search goes back
    // first and then forward: with only the third of three children visible, index 1 goes back to
    // 0 and then on to 2. The list is not empty here, so a visible child is found.
    int index = std::max(FItemIndex, 0);
    if (index > Count() - 1) index = IndexOf(FVisibleItems.back());
    while (index > 0 && !Items(index)->GetVisible()) --index;
    while (index < Count() - 1 && !Items(index)->GetVisible()) ++index;
    FItemIndex = index;
  }
}

// ---- state -----------------------------------------------------------------------------

void TdxCustomLayoutGroup::SetExpanded(bool AValue) {
  if (FExpanded == AValue) return;
  // The present state picks the question: an expanded group asks whether it may collapse. A
  // handler that refuses leaves the field as it was, with no further event and no layout.
  if (!(FExpanded ? DoCollapsing() : DoExpanding())) return;
  FExpanded = AValue;
  if (FExpanded)
    DoExpanded();
  else
    DoCollapsed();
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetHidden(bool AValue) {
  if (FHidden == AValue) return;
  FHidden = AValue;
  // The root only records the flag: GetVisible ignores it for the root, so there is nothing to lay
  // out.
  if (IsRoot()) return;
  if (FHidden && Caption().empty()) CaptionOptions()->SetText(core::cxGetResourceString(&sdxLayoutControlNewHiddenGroup));
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetShowBorder(bool AValue) {
  if (FShowBorder == AValue) return;
  FShowBorder = AValue;
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetLocked(bool AValue) {
  if (FLocked == AValue) return;
  FLocked = AValue;
  // A lock decides what may be customized, not where anything lies, so the form is told and no
  // layout is asked for.
  if (Container()) Container()->CustomizeFormUpdateList(this);
}

void TdxCustomLayoutGroup::SetLayoutDirection(TdxLayoutDirection AValue) {
  if (FLayoutDirection == AValue) return;
  dxLayoutGroupHelper(AValue);  // refuses a value outside the three
  FLayoutDirection = AValue;
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetItemControlAreaAlignment(TdxLayoutItemControlAreaAlignment AValue) {
  if (FItemControlAreaAlignment == AValue) return;
  FItemControlAreaAlignment = AValue;
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetUseIndent(bool AValue) {
  if (FUseIndent == AValue) return;
  FUseIndent = AValue;
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetAllowWrapItems(bool AValue) {
  if (FAllowWrapItems == AValue) return;
  FAllowWrapItems = AValue;
  Changed(ictHard);
}

void TdxCustomLayoutGroup::SetLayoutLookAndFeelException(bool AValue) {
  if (FLayoutLookAndFeelException == AValue) return;
  FLayoutLookAndFeelException = AValue;
  // Items keep the look-and-feel they found through their parents until the ties change. Without
  // this call the children would go on answering with the old one in the refresh that follows.
  dxLayoutItemTiesChanged();
  LayoutLookAndFeelUserChanged();
}

void TdxCustomLayoutGroup::SetTabbedOptions(TdxLayoutTabbedOptions* AValue) { FTabbedOptions->Assign(AValue); }

// Neither the range nor the OnTabChanging event is checked here. A change coming from the tabs has
// passed DoCanChange before, and BuildVisibleItemsList corrects an index that names no visible
// child.
void TdxCustomLayoutGroup::SetItemIndex(int AValue) {
  if (FItemIndex == AValue) return;
  // The focus follows the tab once there is a focus controller.
  FItemIndex = AValue;
  Changed(ictMedium);
  DoTabChanged();
}

const TdxLayoutGroupHelper& TdxCustomLayoutGroup::GetHelper() const { return dxLayoutGroupHelper(FLayoutDirection); }

// With the exception set, the group's own look-and-feel stops at the group, and its children get
// what the parent hands to its children. Without a parent there is nobody to ask, and the group's
// own is used after all.
TdxCustomLayoutLookAndFeel* TdxCustomLayoutGroup::GetChildLayoutLookAndFeel() const {
  if (FLayoutLookAndFeelException && Parent()) return Parent()->GetChildLayoutLookAndFeel();
  return GetLayoutLookAndFeel();
}

// Width and height are taken separately, so the result may fit no single image: 16 by 32 and 24 by
// 10 give 24 by 32. RefreshImages uses it as the common size of the tab images.
TSize TdxCustomLayoutGroup::GetMaxChildImageSize() const {
  TSize result{0, 0};
  for (TdxCustomLayoutItem* item : FVisibleItems) {
    if (!item->IsImageVisible()) continue;
    const TSize size = item->CaptionOptions()->ImageOptions()->GetImageSize();
    result.cx = std::max(result.cx, size.cx);
    result.cy = std::max(result.cy, size.cy);
  }
  return result;
}

// True only if this group and every group above it fill their width. Labeled items ask this before
// they wrap a caption that stands beside its content.
bool TdxCustomLayoutGroup::IsWidthLimited() const {
  if (GetRealAlignHorz() != ahClient) return false;
  return !Parent() || Parent()->IsWidthLimited();
}

bool TdxCustomLayoutGroup::GetShowCaption() const { return ShowBorder() && CaptionOptions()->Visible(); }

// A hidden group counts as visible only through its children: empty, or with hidden children
// alone, it takes no place. The root is exempt.
bool TdxCustomLayoutGroup::GetVisible() const {
  if (!TdxCustomLayoutItem::GetVisible()) return false;
  if (FHidden && !IsRoot()) {
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->GetVisible()) return true;
    return false;
  }
  return true;
}

bool TdxCustomLayoutGroup::GetIsRoot() const { return Container() && Container()->Root() == this; }

bool TdxCustomLayoutGroup::IsLocked() const {
  if (TdxCustomLayoutItem::IsLocked()) return true;
  return !IsDesigning() && FLocked;
}

bool TdxCustomLayoutGroup::IsFloatingRoot() const { return false; }

// Every child is asked, hidden ones too, and nested groups pass the question down to theirs.
bool TdxCustomLayoutGroup::IsWordWrapAllowed() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsWordWrapAllowed()) return true;
  return false;
}

bool TdxCustomLayoutGroup::AllowShowChild(TdxCustomLayoutItem* AItem) const {
  return FLayoutDirection != ldTabbed || AItem->CanBeAlone();
}

// A page of a tabbed group fills it, whatever alignment is stored. The stored value stays and
// counts again once the parent has another direction.
TdxLayoutAlignHorz TdxCustomLayoutGroup::GetRealAlignHorz() const {
  if (Parent() && Parent()->LayoutDirection() == ldTabbed) return ahClient;
  return TdxCustomLayoutItem::GetRealAlignHorz();
}

TdxLayoutAlignVert TdxCustomLayoutGroup::GetRealAlignVert() const {
  if (Parent() && Parent()->LayoutDirection() == ldTabbed) return avClient;
  return TdxCustomLayoutItem::GetRealAlignVert();
}

TdxCustomLayoutLookAndFeelOptions* TdxCustomLayoutGroup::GetOptions() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel ? lookAndFeel->GroupOptions() : nullptr;
}

// A group refuses its own only visible child, as there is no other visible place to move it to.
// The refusal makes SetParent and InternalMove return without doing anything.
bool TdxCustomLayoutGroup::CanAcceptItem(TdxCustomLayoutItem* AItem) {
  if (IsFloatingRoot()) return false;
  return !(AItem->Parent() == this && VisibleCount() <= 1);
}

bool TdxCustomLayoutGroup::CanMoveTo(TdxCustomLayoutItem* AParent) {
  if (!AParent) return true;
  // IsChildItem also answers true for the group itself, so neither the group nor anything below it
  // can become its parent; that would close the tree into a loop.
  return TdxCustomLayoutItem::CanMoveTo(AParent) && !IsChildItem(AParent);
}

// Either the designer deletes a group that is not inherited, or the user deletes an unlocked group
// of his own making. The children are freed along with the group, so each of them must allow it
// too.
bool TdxCustomLayoutGroup::CanDelete() {
  const bool fromAncestor = ComponentState().contains(rtl::TComponentStateItem::csAncestor);
  if (!((IsDesigning() && !fromAncestor) || (!IsRoot() && !IsLocked() && IsUserDefined()))) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->CanDelete()) return false;
  return true;
}

bool TdxCustomLayoutGroup::CanRemove() {
  if (!AllowRemove()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->CanRemove()) return false;
  return true;
}

void TdxCustomLayoutGroup::ContainerChanged() {
  // The group's own container field is already the new one, so SetContainer of a child finds its
  // parent in the right container and does not take the child out of the group.
  for (int i = 0; i < Count(); ++i) Items(i)->SetContainer(Container());
  TdxCustomLayoutItem::ContainerChanged();
}

void TdxCustomLayoutGroup::LayoutLookAndFeelChanged() {
  for (int i = 0; i < Count(); ++i) Items(i)->LayoutLookAndFeelUserChanged();
}

// Restores the saved order after reading. Loaded indexes 2, 0, 1 for a, b, c give b, c, a; equal
// indexes keep the order in which the children were read.
void TdxCustomLayoutGroup::CheckIndex() {
  std::vector<std::pair<TdxCustomLayoutItem*, int>> order;
  for (int i = 0; i < Count(); ++i) order.emplace_back(Items(i), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.first->LoadedIndex() != b.first->LoadedIndex()) return a.first->LoadedIndex() < b.first->LoadedIndex();
    return a.second < b.second;
  });
  // Places are filled from the front, and each move starts at or behind i, so the places already
  // filled stay as they are.
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    const int current = IndexOf(order[static_cast<size_t>(i)].first);
    if (current != i) FItems->Move(current, i);
  }
  if (FTabbedOptions) FTabbedOptions->CheckTabs();
  for (int i = 0; i < Count(); ++i) Items(i)->CheckIndex();
}

void TdxCustomLayoutGroup::BeforeCalculateViewInfo() {
  // Children first: nested groups have rebuilt their own lists before this group builds its list.
  for (int i = 0; i < Count(); ++i) Items(i)->BeforeCalculateViewInfo();
  BuildVisibleItemsList();
}

void TdxCustomLayoutGroup::AfterCalculateViewInfo() {
  for (int i = 0; i < Count(); ++i) Items(i)->AfterCalculateViewInfo();
}

void TdxCustomLayoutGroup::ApplyCalculatedChanges() {
  // The current page of a tabbed group is applied last, after the pages behind it. In the other
  // directions there is no such child and the plain order is used.
  TdxCustomLayoutItem* current =
      FLayoutDirection == ldTabbed && FItemIndex >= 0 && FItemIndex < Count() ? Items(FItemIndex) : nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Items(i) != current) Items(i)->ApplyCalculatedChanges();
  if (current) current->ApplyCalculatedChanges();
}

// ---- packing -----------------------------------------------------------------------------

bool TdxCustomLayoutGroup::isChildAlignSuperfluous(TdxCustomLayoutItem* AChild) const {
  const bool parentHorizontal = Parent() && Parent()->LayoutDirection() == ldHorizontal;
  const bool parentVertical = Parent() && Parent()->LayoutDirection() == ldVertical;
  // An alignment adds nothing when it equals the group's own. It also survives a move up when the
  // group fills the cross axis of its parent: in a horizontal parent a group with avClient offers
  // its child the same height as the parent would.
  const bool vert = AChild->GetRealAlignVert() == GetRealAlignVert() ||
                    (GetRealAlignVert() == avClient && parentHorizontal);
  const bool horz = AChild->GetRealAlignHorz() == GetRealAlignHorz() ||
                    (GetRealAlignHorz() == ahClient && parentVertical);
  return vert && horz;
}

// The lone group in a parent that is client on neither axis: for a hidden parent without a size of
// its own, GetRealAlignHorz and GetRealAlignVert then answer with the parent's alignment.
bool TdxCustomLayoutGroup::isAlignPushedInside() const {
  return Parent() && Parent()->Count() == 1 && Parent()->GetRealAlignHorz() != ahClient &&
         Parent()->GetRealAlignVert() != avClient;
}

bool TdxCustomLayoutGroup::IsSuperfluous(bool ACheckAlign, bool ACheckTakeoff) const {
  // Takeoff parents and floating groups come with floating; none is kept here.
  (void)ACheckTakeoff;
  if (ACheckAlign) {
    // Anything that makes the group matter by itself keeps it: being the root, a lock, a look of
    // its own because it is not hidden, quick customization or its own look-and-feel.
    if (IsRoot() || Locked() || !Hidden() || AllowQuickCustomize() || LayoutLookAndFeel()) return false;
    const bool singleSuperfluousChild = Count() == 1 && isChildAlignSuperfluous(Items(0));
    // A group earns its place if it has children, is more than a wrapper around one child whose
    // alignment adds nothing, and is not its parent's only child with the parent's alignment.
    const bool kept = Count() > 0 && !singleSuperfluousChild &&
                      (!Parent() || Parent()->Count() > 1 || GetRealAlign() != Parent()->GetRealAlign());
    if (!kept) return true;
    if (!Parent() || !AutoCreated()) return false;
    // Lifting the children keeps their arrangement only when both directions agree, when the
    // parent holds nothing else and can take over the direction, or when there is a single child.
    if (!(Parent()->LayoutDirection() == FLayoutDirection || Parent()->Count() == 1 || Count() == 1)) return false;
    if (isAlignPushedInside()) return true;
    for (int i = 0; i < Count(); ++i)
      if (!isChildAlignSuperfluous(Items(i))) return false;
    return true;
  }
  // Without the alignment check only groups made automatically may go: one alone in another such
  // group, or one whose single child has the same stored alignment.
  if (!AutoCreated() || !Parent()) return false;
  if (Parent()->Count() == 1 && Parent()->AutoCreated()) return true;
  return Count() == 1 && Items(0)->GetAlign() == GetAlign();
}

void TdxCustomLayoutGroup::DoPack(bool APack) {
  // Children are packed first, from the last one. Packing a child may replace it with its own
  // children or remove it, so the index is tested against the count again before it is used.
  for (int i = Count() - 1; i >= 0; --i)
    if (i < Count()) Items(i)->DoPack(APack);
  if (!IsSuperfluous(APack, true)) return;
  TdxLayoutContainer* container = Container();
  // The real alignment depends on the parent, so it is written into the children while they are
  // still in this group.
  if (APack)
    for (int i = 0; i < Count(); ++i) Items(i)->SetAlign(Items(i)->GetRealAlign());
  // The parent is about to hold just these children, so it takes their direction: a vertical
  // parent with one horizontal group of a and b becomes horizontal, and a and b stay side by side.
  if (Parent() && Parent()->LayoutDirection() != FLayoutDirection && Count() > 0 && Parent()->Count() == 1)
    Parent()->SetLayoutDirection(FLayoutDirection);
  MoveChildrenToParent(APack);
  // This call may destroy the group, so the container was fetched beforehand and no member may be
  // used afterwards.
  if (container) container->TryDestroySuperfluousGroup(this);
}

// ---- events -----------------------------------------------------------------------------

bool TdxCustomLayoutGroup::DoCollapsing() {
  // Without a handler the answer is yes; a handler refuses by clearing the flag.
  bool allow = true;
  if (FOnCollapsing) FOnCollapsing(this, allow);
  return allow;
}

bool TdxCustomLayoutGroup::DoExpanding() {
  bool allow = true;
  if (FOnExpanding) FOnExpanding(this, allow);
  return allow;
}

void TdxCustomLayoutGroup::DoCollapsed() {
  if (FOnCollapsed) FOnCollapsed(this);
}

void TdxCustomLayoutGroup::DoExpanded() {
  if (FOnExpanded) FOnExpanded(this);
}

bool TdxCustomLayoutGroup::DoTabChanging(int ANewIndex) {
  bool allow = true;
  // During customization the application's handler is not asked, so it cannot stop the user from
  // reaching another page.
  if (FOnTabChanging && !(Container() && Container()->IsCustomization())) FOnTabChanging(this, ANewIndex, allow);
  return allow;
}

void TdxCustomLayoutGroup::DoTabChanged() {
  // FItemIndex is maintained for every direction, so the direction is tested to keep groups
  // without tabs from reporting a tab change.
  if (FLayoutDirection == ldTabbed && FOnTabChanged && !(Container() && Container()->IsCustomization()))
    FOnTabChanged(this);
}

// ---- tab events -------------------------------------------------------------------------

void TdxCustomLayoutGroup::tabbedPropertiesChanged(TdxLayoutItemChangeType AType) {
  if (IsDestroying() || IsLoading() || IsTabbedChangesLocked()) return;
  if (Container() && Container()->IsUpdateLocked()) return;
  Changed(AType);
}

// The index counts visible tabs only, unlike the one given to tabClosed, which counts all
// children.
void TdxCustomLayoutGroup::tabClicked(int AVisibleIndex) {
  if (TdxCustomLayoutItem* item = VisibleItems(AVisibleIndex)) item->DoCaptionClick();
}

void TdxCustomLayoutGroup::tabClosed(int ATabIndex) {
  // The closed child is not freed: SetParent hands it to the container's available items.
  if (ATabIndex >= 0 && ATabIndex < Count()) Items(ATabIndex)->SetParent(nullptr);
}

void TdxCustomLayoutGroup::Assign(TPersistent* ASource) {
  // The settings common to all items come first; if the source is not a group, nothing more is
  // copied. The children are not copied at all.
  TdxCustomLayoutItem::Assign(ASource);
  auto* source = dynamic_cast<TdxCustomLayoutGroup*>(ASource);
  if (!source) return;
  BeginUpdate();
  struct Close {
    TdxCustomLayoutGroup* self;
    ~Close() { self->EndUpdate(); }
  } close{this};
  SetExpanded(source->Expanded());
  SetHidden(source->Hidden());
  SetItemControlAreaAlignment(source->ItemControlAreaAlignment());
  // Written directly, so no tab event is raised. The index may not suit this group's children, and
  // BuildVisibleItemsList puts it right.
  FItemIndex = source->ItemIndex();
  SetLayoutDirection(source->LayoutDirection());
  SetLocked(source->Locked());
  SetLayoutLookAndFeelException(source->LayoutLookAndFeelException());
  SetShowBorder(source->ShowBorder());
  // Held so that the tab settings do not each come back through tabbedPropertiesChanged as a
  // change of the group.
  LockTabbedChanges();
  FTabbedOptions->Assign(source->TabbedOptions());
  UnlockTabbedChanges();
  SetUseIndent(source->UseIndent());
}

// ---- concrete groups -----------------------------------------------------------------------

bool TdxLayoutGroup::CanFloat() {
  TdxLayoutContainer* container = GetRealContainer();
  return !IsRoot() && !Hidden() && !IsParentLocked() &&
         (AllowFloating() || (container && container->AllowFloatingGroups()));
}

TdxLayoutAutoCreatedGroup::TdxLayoutAutoCreatedGroup(TComponent* AOwner) : TdxCustomLayoutGroup(AOwner) {
  setAutoCreated(true);
  // The field is set directly: SetHidden would read the caption, and the caption options are only
  // made in AfterConstruction.
  setHiddenField(true);
}

void TdxLayoutAutoCreatedGroup::AfterConstruction() {
  TdxCustomLayoutGroup::AfterConstruction();
  CaptionOptions()->SetText(core::cxGetResourceString(&sdxLayoutControlNewAutoCreatedGroup));
}

bool TdxLayoutAutoCreatedGroup::IsCaptionStored() const {
  // The default text is not stored, so a group read back takes the default of the resources then
  // in use.
  return Caption() != core::cxGetResourceString(&sdxLayoutControlNewAutoCreatedGroup);
}

// ---- tabbed options -----------------------------------------------------------------------

TdxLayoutTabbedOptions::TdxLayoutTabbedOptions(TdxCustomLayoutGroup* AGroup)
    : lists::TcxCustomTabControlProperties(AGroup->TabControlHost()), FGroup(AGroup) {
  // The tab events arrive here and are passed to the group or its container. The group owns this
  // object, so FGroup stays valid as long as handlers can run.
  OnChanged = lists::TcxTabChangedEvent::bind<&TdxLayoutTabbedOptions::PropertiesChanged>(this);
  OnChange = rtl::TNotifyEvent::bind<&TdxLayoutTabbedOptions::SelectedTabChanged>(this);
  OnCanClose = lists::TcxPCCanCloseEventEx::bind<&TdxLayoutTabbedOptions::CanCloseTab>(this);
  OnTabClick = lists::TcxPCTabClickEvent::bind<&TdxLayoutTabbedOptions::TabClicked>(this);
  OnClose = lists::TcxPCCloseEvent::bind<&TdxLayoutTabbedOptions::TabClosed>(this);
}

void TdxLayoutTabbedOptions::PropertiesChanged(TObject*, lists::TcxCustomTabControlPropertiesChangedType AType) {
  switch (AType) {
    case lists::TcxCustomTabControlPropertiesChangedType::pctHard: FGroup->tabbedPropertiesChanged(ictHard); break;
    case lists::TcxCustomTabControlPropertiesChangedType::pctMedium: FGroup->tabbedPropertiesChanged(ictMedium); break;
    default: FGroup->tabbedPropertiesChanged(ictLight); break;
  }
}

// The new index has already reached the group through DoSetTabIndex; what is left is to mark the
// container as modified.
void TdxLayoutTabbedOptions::SelectedTabChanged(TObject*) {
  if (FGroup->Container()) FGroup->Container()->Modified();
}

void TdxLayoutTabbedOptions::CanCloseTab(TObject*, int, bool& ACanClose) {
  ACanClose = !(FGroup->Container() && FGroup->Container()->Customization());
}

void TdxLayoutTabbedOptions::TabClicked(TObject*, int AVisibleIndex, ui::TShiftState) { FGroup->tabClicked(AVisibleIndex); }

void TdxLayoutTabbedOptions::TabClosed(TObject*, int ATabIndex) { FGroup->tabClosed(ATabIndex); }

TdxLayoutTabbedOptions::~TdxLayoutTabbedOptions() = default;

void TdxLayoutTabbedOptions::InsertTab(TdxCustomLayoutItem* AItem) {
  QuietUpdate quiet(*this);
  // There may be fewer tabs than children, and the child's index is then cut to the end: index 3
  // with two tabs inserts at 2.
  const int index = std::min(FGroup->IndexOf(AItem), Tabs()->Count());
  // One report of the tab list for the caption and the object together.
  Tabs()->BeginUpdate();
  struct Close {
    lists::TcxTabs* tabs;
    ~Close() { tabs->EndUpdate(); }
  } close{Tabs()};
  Tabs()->InsertObject(std::max(index, 0), GetItemCaption(AItem), AItem);
}

void TdxLayoutTabbedOptions::DeleteTab(TdxCustomLayoutItem* AItem) {
  QuietUpdate quiet(*this);
  const int index = Tabs()->IndexOfObject(AItem);
  if (index >= 0) Tabs()->Delete(index);
}

// Brings the tabs into the order of the children. Closing a tab and the current tab index both use
// the tab's number as a child index, so the two orders must agree.
void TdxLayoutTabbedOptions::CheckTabs() {
  QuietUpdate quiet(*this);
  for (int i = 0; i < FGroup->Count(); ++i) {
    const int tab = Tabs()->IndexOfObject(FGroup->Items(i));
    if (tab >= 0 && tab != i) Tabs()->Move(tab, i);
  }
}

// InsertTab stores the layout item as the tab's object, which makes the cast back valid.
TdxCustomLayoutItem* TdxLayoutTabbedOptions::GetItem(int ATabIndex) const {
  if (ATabIndex < 0 || ATabIndex >= Tabs()->Count()) return nullptr;
  return static_cast<TdxCustomLayoutItem*>(Tabs()->Objects(ATabIndex));
}

String TdxLayoutTabbedOptions::GetItemCaption(TdxCustomLayoutItem* AItem) const {
  return AItem->IsTextVisible() ? AItem->Caption() : String();
}

void TdxLayoutTabbedOptions::RefreshTabsCaption() {
  QuietUpdate quiet(*this);
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (TdxCustomLayoutItem* item = GetItem(i)) Tabs()->Tabs(i)->SetCaption(GetItemCaption(item));
}

// Enabled() takes the parents into account, so a disabled group shows all its tabs disabled.
void TdxLayoutTabbedOptions::RefreshTabsEnabled() {
  QuietUpdate quiet(*this);
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (TdxCustomLayoutItem* item = GetItem(i)) Tabs()->Tabs(i)->SetEnabled(item->Enabled());
}

void TdxLayoutTabbedOptions::RefreshTabsVisible() {
  QuietUpdate quiet(*this);
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (TdxCustomLayoutItem* item = GetItem(i)) Tabs()->Tabs(i)->SetVisible(item->GetVisible());
}

core::TcxImageList* TdxLayoutTabbedOptions::GetInternalImages() {
  if (!FInternalImages) FInternalImages.reset(rtl::Create<core::TcxImageList>(16, 16));
  return FInternalImages.get();
}

// Redraws every tab image into one list of a common size, starting from an empty list each time.
// The size comes from the visible children, so their list must be up to date.
void TdxLayoutTabbedOptions::RefreshImages() {
  QuietUpdate quiet(*this);
  core::TcxImageList* images = GetInternalImages();
  images->Clear();
  const TSize size = FGroup->GetMaxChildImageSize();
  if (size.cx > 0 && size.cy > 0) images->SetSize(size.cx, size.cy);
  for (int i = 0; i < Tabs()->Count(); ++i) {
    TdxCustomLayoutItem* item = GetItem(i);
    int imageIndex = -1;
    if (item && item->IsImageVisible() && size.cx > 0 && size.cy > 0) {
      ui::TBitmap* glyph;
      ui::TCustomImageList* list;
      int index;
      if (item->CaptionOptions()->ImageOptions()->GetCurrentImage(glyph, list, index)) {
        ui::TBitmap bitmap;
        bitmap.SetSize(size.cx, size.cy);
        if (glyph)
          bitmap.Canvas()->StretchDraw(ui::Rect(0, 0, size.cx, size.cy), glyph);
        else
          list->Draw(bitmap.Canvas(), 0, 0, index);
        // The number is the place in the image list, not that of the tab: if only tabs 0 and 2
        // have images they get 0 and 1, and tab 1 gets -1.
        imageIndex = images->Add(&bitmap, nullptr);
      }
    }
    Tabs()->Tabs(i)->SetImageIndex(imageIndex);
  }
  SetImages(images->Count() > 0 ? images : nullptr);
}

bool TdxLayoutTabbedOptions::DoCanChange(int ANewTabIndex) {
  // The base class is asked first; if it refuses, the application's handler is not called.
  return lists::TcxCustomTabControlProperties::DoCanChange(ANewTabIndex) && FGroup->DoTabChanging(ANewTabIndex);
}

// The tab index is kept in the group's FItemIndex alone; this method and GetTabIndex only pass it
// through, so the two cannot drift apart.
void TdxLayoutTabbedOptions::DoSetTabIndex(int AValue) { FGroup->SetItemIndex(AValue); }

int TdxLayoutTabbedOptions::GetTabIndex() const { return FGroup->ItemIndex(); }

}  // namespace layout
