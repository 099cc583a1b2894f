// Layout items: place in the tree, alignment, state, moving and the change
// requests that reach the container.
#include <algorithm>

#include "lib/core/dxSmartImage.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutFloat.h"

namespace layout {

// ---- life ------------------------------------------------------------------------------

TdxCustomLayoutItem::TdxCustomLayoutItem(TComponent* AOwner) : core::TcxCustomComponent(AOwner) {}

void TdxCustomLayoutItem::AfterConstruction() {
  core::TcxCustomComponent::AfterConstruction();
  // Options are made here and not in the constructor, where the virtual call would reach only this
  // class's version and not that of the derived item. Until then there are no caption options, so
  // constructors must not use Caption().
  CreateOptions();
}

// The offsets, padding and size options wait for their first use
// (optionBlock): a new object holds only defaults, which the item answers
// as well without one.
void TdxCustomLayoutItem::CreateOptions() { FCaptionOptions = CreateCaptionOptions(); }

void TdxCustomLayoutItem::DestroyOptions() {
  FOptionBlock.reset();
  FCaptionOptions.reset();
}

// Callable on a const item, because a mere reader may be the first to need the block. It replaces
// whatever block there is, so it is meant for when none exists.
TdxCustomLayoutItem::OptionBlock& TdxCustomLayoutItem::makeOptionBlock() const {
  FOptionBlock = std::make_unique<OptionBlock>(const_cast<TdxCustomLayoutItem*>(this));
  return *FOptionBlock;
}

// Asking for this makes the part. Code that only wants to read tests FLoaded first, as
// LoadedParentName does, and so does not allocate anything.
TdxCustomLayoutItem::LoadedState& TdxCustomLayoutItem::loaded() {
  if (!FLoaded) FLoaded = std::make_unique<LoadedState>();
  return *FLoaded;
}

TdxCustomLayoutItem::Extras& TdxCustomLayoutItem::extras() {
  if (!FExtras) FExtras = std::make_unique<Extras>();
  return *FExtras;
}

const rtl::TNotifyEvent& TdxCustomLayoutItem::noEvent() {
  static const rtl::TNotifyEvent none;
  return none;
}

// A setter given the default of a part not made yet leaves it unmade: the
// part would answer just what the item answers without it.
void TdxCustomLayoutItem::SetWidth(int AValue) {
  // Once the block exists a zero must go through as well, or a width set earlier could not be
  // cleared.
  if (FOptionBlock || AValue > 0) SizeOptions()->SetWidth(AValue);
}

void TdxCustomLayoutItem::SetHeight(int AValue) {
  if (FOptionBlock || AValue > 0) SizeOptions()->SetHeight(AValue);
}

void TdxCustomLayoutItem::SetPatternItem(TdxCustomLayoutItem* AValue) {
  if (FExtras || AValue) extras().patternItem = AValue;
}

void TdxCustomLayoutItem::SetLoadedIndex(int AValue) {
  // -2 means that no index was loaded; it is only stored to overwrite an earlier one.
  if (FLoaded || AValue != -2) loaded().index = AValue;
}

const String& TdxCustomLayoutItem::LoadedParentName() const {
  // The result is a reference, so the empty answer has to outlive the call.
  static const String none;
  return FLoaded ? FLoaded->parentName : none;
}

void TdxCustomLayoutItem::SetOnCaptionClick(const rtl::TNotifyEvent& AValue) {
  // An empty handler is stored if the extras exist, since that is how an earlier handler is taken
  // out again.
  if (FExtras || AValue) extras().onCaptionClick = AValue;
}

void TdxCustomLayoutItem::SetOnStartFloat(const rtl::TNotifyEvent& AValue) {
  if (FExtras || AValue) extras().onStartFloat = AValue;
}

void TdxCustomLayoutItem::SetOnEndFloat(const rtl::TNotifyEvent& AValue) {
  if (FExtras || AValue) extras().onEndFloat = AValue;
}

void TdxCustomLayoutItem::SetFloatPos(const TPoint& AValue) {
  if (FExtras || AValue.x != 0 || AValue.y != 0) extras().floatPos = AValue;
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxCustomLayoutItem::CreateCaptionOptions() {
  return std::make_unique<TdxCustomLayoutItemCaptionOptions>(this);
}

// First half of the destruction, while the object is still whole: the item stops floating, gives
// up its float window and opens an update bracket that the destructor closes.
void TdxCustomLayoutItem::BeforeDestruction() {
  // From now on Changed returns at once, so nothing done below asks for a layout of a dying item.
  FIsDestroying = true;
  if (FIsFloat) StopFloat();
  // The item's pointer is cleared before the window is touched, so nothing that runs while the
  // window goes can find it through the item.
  if (TdxLayoutCustomFloatForm* form = FExtras ? std::exchange(FExtras->floatForm, nullptr) : nullptr) {
    // Freed from inside the float window's own handler (a hosted button's
    // click): the window goes once that handler has returned.
    if (form->HandlingMessage() && form->HandleAllocated()) {
      // Hidden at once, so the user sees it go now, while Release frees it later.
      form->SetVisible(false);
      form->Release();
    } else {
      form->Free();
    }
  }
  // The container is remembered apart from FContainer, because the item leaves FContainer before
  // the bracket is closed. Each BeginUpdate here needs the EndUpdate at the end of the destructor.
  FDestroyingContainer = GetRealContainer();
  if (FDestroyingContainer) FDestroyingContainer->BeginUpdate();
  FCustomization = false;
  core::TcxCustomComponent::BeforeDestruction();
}

// Takes the item out of everything that refers to it, then frees its options, and only at the end
// closes the bracket, so the calculation that may follow no longer meets the item.
TdxCustomLayoutItem::~TdxCustomLayoutItem() {
  if (!FIsDestroying) {
    // Freed without the two-step destruction (plain delete).
    FIsDestroying = true;
    FDestroyingContainer = GetRealContainer();
    if (FDestroyingContainer) FDestroyingContainer->BeginUpdate();
  }
  if (FLayoutLookAndFeel) {
    FLayoutLookAndFeel->RemoveUser(this);
    FLayoutLookAndFeel = nullptr;
    dxLayoutItemTiesChanged();
  }
  if (AlignmentConstraint()) SetAlignmentConstraint(nullptr);
  if (FParent) FParent->ExtractItem(this);
  if (FContainer) FContainer->RemoveItem(this);
  core::cxClearObjectLinks(this);
  // Called from a destructor, this runs the version of this class and no override; a derived class
  // has to release its own parts itself.
  DestroyOptions();
  if (TdxLayoutContainer* container = FDestroyingContainer) {
    // Cleared before the bracket is closed, since the container may pack and calculate inside
    // EndUpdate.
    FDestroyingContainer = nullptr;
    container->EndUpdate(true);
  }
}

void TdxCustomLayoutItem::Loaded() {
  core::TcxCustomComponent::Loaded();
  // An item that comes from a stream belongs to the stored layout and was not made by the user.
  // The size check follows here because AlignChanged skips it during loading.
  FIsUserDefined = false;
  CheckAutoSize();
}

bool TdxCustomLayoutItem::IsDesigning() const {
  return ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

bool TdxCustomLayoutItem::IsLoading() const {
  return ComponentState().contains(rtl::TComponentStateItem::csLoading);
}

// ---- place in the tree -------------------------------------------------------------------

TdxLayoutContainer* TdxCustomLayoutItem::GetRealContainer() const {
  return FContainer ? FContainer->GetRealContainer() : nullptr;
}

void TdxCustomLayoutItem::SetContainer(TdxLayoutContainer* AValue) {
  if (FContainer == AValue) return;
  // An item cannot stay under a parent from another container. When a group hands its new
  // container down, the parent already has it, and the child stays where it is.
  if (FParent && FParent->Container() != AValue) SetParent(nullptr);
  if (FContainer) FContainer->RemoveItem(this);
  FContainer = AValue;
  // The search for a look-and-feel may end at the container, so the kept answers have to be
  // dropped.
  dxLayoutItemTiesChanged();
  if (FContainer) {
    FContainer->InsertItem(this);
    // A name already given is kept, and the container decides whether the item may be named at
    // all.
    if (Name().empty() && FContainer->CanSetItemName(this)) FContainer->SetDefaultItemName(this);
  }
  ContainerChanged();
}

void TdxCustomLayoutItem::ContainerChanged() { Changed(ictHard); }

// The one place where an item changes its parent. A refused move returns silently, so a caller
// that needs to know must ask CanMoveTo first or look at the parent afterwards.
void TdxCustomLayoutItem::SetParent(TdxCustomLayoutGroup* AValue) {
  if (AValue == FParent || !CanMoveTo(AValue)) return;
  // A floating item given another parent stops floating first.
  if (FIsFloat && !FFloatMoving) StopFloat();
  // Tested again because StopFloat may have put the item under this very parent.
  if (AValue == FParent) return;
  // An item out of the tree can no longer inherit the right to quick customization, so the present
  // answer is kept. It must be read while FParent is still set.
  if (!AValue) FInternalCanQuickCustomized = CanQuickCustomized();
  if (FParent) {
    // The item is entered among the available ones before it leaves the old parent and is taken
    // out only after it has joined the new one, so the container has it in one place or the other
    // throughout.
    if (FContainer) FContainer->AddAvailableItem(this);
    FParent->ExtractItem(this);
  }
  if (AValue) {
    AValue->AddItem(this);
    if (FContainer) FContainer->ExtractAvailableItem(this);
  }
  Changed(ictHard);
}

int TdxCustomLayoutItem::Index() const { return FParent ? FParent->IndexOf(const_cast<TdxCustomLayoutItem*>(this)) : -1; }

void TdxCustomLayoutItem::SetIndex(int AValue) {
  if (FParent) FParent->ChangeItemIndex(this, AValue);
}

int TdxCustomLayoutItem::VisibleIndex() const {
  return FParent ? FParent->VisibleIndexOf(const_cast<TdxCustomLayoutItem*>(this)) : -1;
}

void TdxCustomLayoutItem::SetVisibleIndex(int AValue) {
  if (FParent) FParent->ChangeItemVisibleIndex(this, AValue);
}

// Null means taking the item out of the tree and is always allowed here. Otherwise the new parent
// has the last word; groups add a test against moving into themselves.
bool TdxCustomLayoutItem::CanMoveTo(TdxCustomLayoutItem* AParent) {
  if (!AParent) return true;
  return AParent != this && AParent->CanAcceptItem(this);
}

// The common way of moving: both containers are held by update brackets, so changing the parent,
// the index and the alignment leads to no calculation in between.
bool TdxCustomLayoutItem::InternalMove(TdxCustomLayoutGroup* AParent, int AIndex, bool AKeepAlign, bool APack) {
  if (!CanMoveTo(AParent)) return false;
  // With packing asked for, even a move to the same place goes on, because closing the brackets
  // does the packing.
  if (!APack && AParent == FParent && AIndex == Index()) return false;
  TdxLayoutContainer* target = AParent ? AParent->Container() : FContainer;
  // Read before SetParent, which may change FContainer; the bracket must be closed on the
  // container it was opened on. When both are the same container it is simply bracketed twice.
  TdxLayoutContainer* own = FContainer;
  if (target) target->BeginUpdate();
  if (own) own->BeginUpdate();
  struct Close {
    TdxLayoutContainer* target;
    TdxLayoutContainer* own;
    bool pack;
    ~Close() {
      if (own) own->EndUpdate(pack);
      if (target) target->EndUpdate(pack);
    }
  } close{target, own, APack};
  // The real alignment depends on the parent, so it has to be read before the move.
  const TdxLayoutAlign align = GetRealAlign();
  SetParent(AParent);
  // SetParent has put the item last; this brings it to its place. Without a parent the index is
  // ignored.
  SetIndex(AIndex);
  if (AKeepAlign) SetRealAlign(align);
  return true;
}

bool TdxCustomLayoutItem::Move(TdxCustomLayoutGroup* AParent, int AIndex, bool APack) {
  return InternalMove(AParent, AIndex, false, APack);
}

bool TdxCustomLayoutItem::MoveTo(TdxCustomLayoutGroup* AParent, int AVisibleIndex, bool APack) {
  // A visible index past the last visible child turns into the last place of all, behind hidden
  // children too.
  return Move(AParent, AParent ? AParent->GetItemIndex(AVisibleIndex) : -1, APack);
}

// Wraps the item in a new hidden group that takes its place, for instance to put another item
// beside it. Without a parent or container nothing is done and null comes back.
TdxLayoutAutoCreatedGroup* TdxCustomLayoutItem::PutIntoHiddenGroup(TdxLayoutDirection ADirection) {
  if (!FParent || !FContainer) return nullptr;
  TdxLayoutAutoCreatedGroup* group = FContainer->GetAutoCreatedGroup();
  FContainer->BeginUpdate();
  struct Close {
    TdxLayoutContainer* container;
    ~Close() { container->EndUpdate(false); }
  } close{FContainer};
  const int index = Index();
  group->SetParent(FParent);
  group->SetLayoutDirection(ADirection);
  // The group takes over the item's alignment across the new direction: an item with avBottom put
  // into a horizontal group gives a group with avBottom.
  if (ADirection == ldHorizontal) group->SetAlignVert(FAlignVert);
  if (ADirection == ldVertical) group->SetAlignHorz(FAlignHorz);
  // In a, X, c the index is 1: the group is added last, moves to 1 (a, G, X, c), and then X goes
  // into it, leaving a, G, c. The index was read before the group joined the parent.
  group->SetIndex(index);
  InternalMove(group, 0, true, false);
  return group;
}

// Out of the tree: under no root. Asked for each item many times a pass;
// the answer stands while the item's ties do.
bool TdxCustomLayoutItem::IsAvailable() const {
  // The answer is tied to the stamp, so whatever changes a parent or container has to report it
  // through dxLayoutItemTiesChanged, or the old answer stands.
  const unsigned stamp = dxLayoutItemTiesStamp();
  if (FFoundAvailableStamp != stamp) {
    FFoundAvailable = !IsRoot() && (!FParent || FParent->IsAvailable());
    FFoundAvailableStamp = stamp;
  }
  return FFoundAvailable;
}

bool TdxCustomLayoutItem::IsChildItem(TdxCustomLayoutItem* AItem) const {
  // The walk starts at the item itself, so an item counts as its own child; CanMoveTo of the group
  // relies on this.
  for (TdxCustomLayoutItem* item = AItem; item; item = item->Parent())
    if (item == this) return true;
  return false;
}

void TdxCustomLayoutItem::Pack() {
  if (!FContainer) return;
  FContainer->BeginUpdate();
  struct Close {
    TdxLayoutContainer* container;
    // Closed without packing, since DoPack has just done it.
    ~Close() { container->EndUpdate(false); }
  } close{FContainer};
  DoPack(true);
}

// ---- alignment -----------------------------------------------------------------------------

void TdxCustomLayoutItem::SetAlignHorz(TdxLayoutAlignHorz AValue) {
  if (FAlignHorz == AValue) return;
  FAlignHorz = AValue;
  AlignChanged();
}

void TdxCustomLayoutItem::SetAlignVert(TdxLayoutAlignVert AValue) {
  if (FAlignVert == AValue) return;
  FAlignVert = AValue;
  AlignChanged();
}

void TdxCustomLayoutItem::AlignChanged() {
  // While the item is being read its alignments arrive one by one, so nothing is checked or laid
  // out; Loaded makes up for the size check.
  if (IsLoading()) return;
  CheckAutoSize();
  Changed(ictHard);
}

void TdxCustomLayoutItem::SetAlign(TdxLayoutAlign AValue) {
  if (dxLayoutIsSameAlign(GetAlign(), AValue)) return;
  // Both fields are written before the one request, so no layout is made with one axis new and the
  // other old.
  FAlignHorz = dxLayoutAlignHorz(AValue);
  FAlignVert = dxLayoutAlignVert(AValue);
  Changed(ictHard);
}

// Only an axis whose real alignment differs is written. An axis managed by the parent that already
// gives the wanted result therefore stays managed by the parent.
void TdxCustomLayoutItem::SetRealAlign(TdxLayoutAlign AValue) {
  if (GetRealAlignHorz() != dxLayoutAlignHorz(AValue)) SetAlignHorz(dxLayoutAlignHorz(AValue));
  if (GetRealAlignVert() != dxLayoutAlignVert(AValue)) SetAlignVert(dxLayoutAlignVert(AValue));
}

TdxLayoutAutoAligns TdxCustomLayoutItem::AutoAligns() const {
  TdxLayoutAutoAligns result;
  if (FAlignHorz == ahParentManaged) result += aaHorizontal;
  if (FAlignVert == avParentManaged) result += aaVertical;
  return result;
}

// Taking an axis out of the set gives it ahLeft or avTop, but only if it was managed by the
// parent: with an empty set, an item with avBottom keeps it.
void TdxCustomLayoutItem::SetAutoAligns(TdxLayoutAutoAligns AValue) {
  BeginUpdate();
  struct Close {
    TdxCustomLayoutItem* self;
    ~Close() { self->EndUpdate(); }
  } close{this};
  if (AValue.contains(aaHorizontal))
    SetAlignHorz(ahParentManaged);
  else if (FAlignHorz == ahParentManaged)
    SetAlignHorz(ahLeft);
  if (AValue.contains(aaVertical))
    SetAlignVert(avParentManaged);
  else if (FAlignVert == avParentManaged)
    SetAlignVert(avTop);
}

TdxLayoutAlignHorz TdxCustomLayoutItem::GetParentManagedAlignHorz() const {
  return (FParent ? FParent->GetHelper() : dxLayoutBaseGroupHelper()).GetChildItemsAlignHorz();
}

TdxLayoutAlignVert TdxCustomLayoutItem::GetParentManagedAlignVert() const {
  return (FParent ? FParent->GetHelper() : dxLayoutBaseGroupHelper()).GetChildItemsAlignVert();
}

// Resolves the stored alignment to the one the layout uses: a parent-managed value is replaced by
// the default of the parent's direction, and a hidden parent may then override the result.
TdxLayoutAlignHorz TdxCustomLayoutItem::GetRealAlignHorz() const {
  TdxLayoutAlignHorz result = FAlignHorz == ahParentManaged ? GetParentManagedAlignHorz() : FAlignHorz;
  // Only a hidden parent without a width of its own has a say, and only once loading is over,
  // because before that the count of its children may not be final.
  if (!IsLoading() && FParent && FParent->Hidden() && FParent->Width() == 0) {
    const TdxLayoutAlignHorz parentAlign = FParent->GetRealAlignHorz();
    // A lone child follows its parent, so a client child in a hidden group with ahRight becomes
    // ahRight. With more children, only a client child in a horizontal, left-aligned group
    // changes, and it becomes left-aligned.
    if ((FParent->Count() == 1 && parentAlign != ahClient) ||
        (result == ahClient && FParent->LayoutDirection() == ldHorizontal && parentAlign == ahLeft))
      result = parentAlign;
  }
  return result;
}

TdxLayoutAlignVert TdxCustomLayoutItem::GetRealAlignVert() const {
  TdxLayoutAlignVert result = FAlignVert == avParentManaged ? GetParentManagedAlignVert() : FAlignVert;
  // The same rule for the other axis, with height, the vertical direction and avTop in place of
  // width, horizontal and ahLeft.
  if (!IsLoading() && FParent && FParent->Hidden() && FParent->Height() == 0) {
    const TdxLayoutAlignVert parentAlign = FParent->GetRealAlignVert();
    if ((FParent->Count() == 1 && parentAlign != avClient) ||
        (result == avClient && FParent->LayoutDirection() == ldVertical && parentAlign == avTop))
      result = parentAlign;
  }
  return result;
}

// ---- state and appearance -----------------------------------------------------------------

bool TdxCustomLayoutItem::Enabled() const { return FEnabled && (!FParent || FParent->Enabled()); }

void TdxCustomLayoutItem::SetEnabled(bool AValue) {
  if (Enabled() == AValue) return;
  FEnabled = AValue;
  EnabledChanged();
}

void TdxCustomLayoutItem::EnabledChanged() { ParentChanged(ictMedium); }

void TdxCustomLayoutItem::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(ictHard);
}

// At design time an item switched off still shows, so that it can be edited, but the parent can
// refuse it in any case. Whether the parent itself is visible is not asked here.
bool TdxCustomLayoutItem::GetVisible() const {
  return (FVisible || IsDesigning()) && (!FParent || FParent->AllowShowChild(const_cast<TdxCustomLayoutItem*>(this)));
}

bool TdxCustomLayoutItem::ActuallyVisible() const { return HasValidViewInfo() && FViewInfo->ActuallyVisible(); }

String TdxCustomLayoutItem::Caption() const { return FCaptionOptions->GetText(); }
void TdxCustomLayoutItem::SetCaption(const String& AValue) { FCaptionOptions->SetText(AValue); }
void TdxCustomLayoutItem::SetShowCaption(bool AValue) { FCaptionOptions->SetVisible(AValue); }
bool TdxCustomLayoutItem::GetShowCaption() const { return FCaptionOptions->Visible(); }

bool TdxCustomLayoutItem::HasCaption() const { return GetShowCaption() && (IsTextVisible() || IsImageVisible()); }

bool TdxCustomLayoutItem::IsTextVisible() const {
  return FCaptionOptions->VisibleElements().contains(cveText) && FCaptionOptions->HasText();
}

bool TdxCustomLayoutItem::IsImageVisible() const {
  return FCaptionOptions->VisibleElements().contains(cveImage) && FCaptionOptions->IsImageAssigned();
}

void TdxCustomLayoutItem::SetInplaceRenameCaption(const String& AText) {
  // The undo point is the undo manager's, which comes with it.
  if (AText != Caption()) SetCaption(AText);
}

ui::TCursor TdxCustomLayoutItem::GetCursor(int X, int Y) {
  return HasValidViewInfo() ? FViewInfo->GetCursor(X, Y) : ui::crDefault;
}

void TdxCustomLayoutItem::SetLayoutLookAndFeel(TdxCustomLayoutLookAndFeel* AValue) {
  if (FLayoutLookAndFeel == AValue) return;
  // The look-and-feel tells its users when it goes; no free notification
  // is needed (and every item of a form would hear each insertion).
  if (FLayoutLookAndFeel) FLayoutLookAndFeel->RemoveUser(this);
  FLayoutLookAndFeel = AValue;
  if (FLayoutLookAndFeel) FLayoutLookAndFeel->AddUser(this);
  // Has to come before the next call: the refresh asks for the look-and-feel again and would
  // otherwise get the one kept from before.
  dxLayoutItemTiesChanged();
  LayoutLookAndFeelUserChanged();
}

// Asked many times per item in each calculation and paint: the answer found
// through the parents is kept until something it stands on changes.
TdxCustomLayoutLookAndFeel* TdxCustomLayoutItem::GetLayoutLookAndFeel() const {
  const unsigned stamp = dxLayoutItemTiesStamp();
  if (FFoundLookAndFeelStamp != stamp) {
    FFoundLookAndFeel = findLayoutLookAndFeel();
    FFoundLookAndFeelStamp = stamp;
  }
  return FFoundLookAndFeel;
}

// Searches from the nearest source outwards: the item's own, what the parent gives its children,
// the container's, then the default. The parent is asked through GetChildLayoutLookAndFeel because
// a group may keep its own to itself.
TdxCustomLayoutLookAndFeel* TdxCustomLayoutItem::findLayoutLookAndFeel() const {
  if (FLayoutLookAndFeel) return FLayoutLookAndFeel;
  if (FParent) return FParent->GetChildLayoutLookAndFeel();
  return FContainer ? FContainer->GetLayoutLookAndFeel() : dxLayoutDefaultLookAndFeel();
}

// Opened while a look-and-feel goes, so the changes of its users are held together until the
// matching end, which also packs.
void TdxCustomLayoutItem::BeginLayoutLookAndFeelUserDestroying() { BeginUpdate(); }
void TdxCustomLayoutItem::EndLayoutLookAndFeelUserDestroying() { EndUpdate(true); }

void TdxCustomLayoutItem::LayoutLookAndFeelUserChanged() {
  // A dying or loading item is passed over. For others the settings are taken anew before the
  // layout request, and groups then pass the change on to their children.
  if (FIsDestroying || IsLoading()) return;
  SetInitialSettings();
  Changed(ictHard);
  LayoutLookAndFeelChanged();
}

void TdxCustomLayoutItem::LayoutLookAndFeelUserDestroyed() {
  // The look-and-feel is going by itself, so the field is just cleared and RemoveUser is not
  // called on it.
  FLayoutLookAndFeel = nullptr;
  dxLayoutItemTiesChanged();
  LayoutLookAndFeelUserChanged();
}

// ---- customization --------------------------------------------------------------------------

void TdxCustomLayoutItem::SetCustomization(bool AValue) {
  if (FCustomization == AValue) return;
  FCustomization = AValue;
  CustomizationChanged();
}

bool TdxCustomLayoutItem::CanDelete() {
  const bool fromAncestor = ComponentState().contains(rtl::TComponentStateItem::csAncestor);
  return (IsDesigning() && !fromAncestor) || FIsUserDefined;
}

bool TdxCustomLayoutItem::CanDragAndDrop() {
  if (IsParentLocked()) return false;
  return !IsRoot() || IsFloatingRoot();
}

bool TdxCustomLayoutItem::CanResizeHorz() { return !IsRoot() && !IsParentLocked() && SizeOptions()->SizableHorz(); }
bool TdxCustomLayoutItem::CanResizeVert() { return !IsRoot() && !IsParentLocked() && SizeOptions()->SizableVert(); }

bool TdxCustomLayoutItem::IsLocked() const { return FParent && FParent->IsLocked(); }

bool TdxCustomLayoutItem::IsParentLocked() const {
  // A lock only counts during customization at run time. Outside it, and in the designer, the
  // answer is always no.
  if (IsDesigning() || !FContainer || !FContainer->Customization() || !FParent) return false;
  // Goes up the whole chain, so one locked group anywhere above is enough.
  return FParent->Locked() || FParent->IsParentLocked();
}

bool TdxCustomLayoutItem::IsVisibleForCustomization() const {
  return IsDesigning() || !FParent || !IsParentLocked() || (FContainer && FContainer->IsShowLockedGroupChildren());
}

// A lock outweighs everything. After that the item's own permission counts, then that of the
// parents; an item without a parent answers with what SetParent kept when it left the tree.
bool TdxCustomLayoutItem::CanQuickCustomized() const {
  if (IsLocked()) return false;
  if (FAllowQuickCustomize) return true;
  if (FParent) return FParent->CanQuickCustomized();
  return FInternalCanQuickCustomized;
}

bool TdxCustomLayoutItem::CanQuickDragAndDrop() {
  if (FParent && FParent->CanQuickCustomized()) return true;
  if (IsRoot() && CanQuickCustomized()) return true;
  return CanFloat();
}

// ---- change requests ----------------------------------------------------------------------

void TdxCustomLayoutItem::BeginUpdate() {
  if (FContainer) FContainer->BeginUpdate();
}

void TdxCustomLayoutItem::CancelUpdate() {
  if (FContainer) FContainer->CancelUpdate();
}

void TdxCustomLayoutItem::EndUpdate(bool APack) {
  if (FContainer) FContainer->EndUpdate(APack);
}

// Lets the parent deal with a change that concerns more than the item itself; an item without a
// parent handles it alone.
void TdxCustomLayoutItem::ParentChanged(TdxLayoutItemChangeType AChangeType) {
  if (FParent)
    FParent->Changed(AChangeType);
  else
    Changed(AChangeType);
}

bool TdxCustomLayoutItem::CanInit() const {
  // While an item is read or a layout restored, its values come from the stored state, so the
  // initial ones are not set.
  return !IsLoading() && !(FContainer && FContainer->IsRestoring());
}

void TdxCustomLayoutItem::Init() {
  if (CanInit()) DoInit();
}

void TdxCustomLayoutItem::DoItemChanged() {
  if (FContainer) FContainer->DoItemChanged(this);
}

void TdxCustomLayoutItem::DoCaptionClick() {
  if (FExtras && FExtras->onCaptionClick) FExtras->onCaptionClick(this);
}

// The entry point for all change requests. The view info hears of the change first, then the
// layout or repaint is done, and at the end the container is told which item changed.
void TdxCustomLayoutItem::Changed(TdxLayoutItemChangeType AChangeType) {
  if (FIsDestroying || !FContainer) return;
  if (!FContainer->IsContainerReady()) {
    // The request is not acted on yet but noted, both in the item's own container and in the real
    // one behind it.
    FContainer->FChangedUncalculated = FContainer->GetRealContainer()->FChangedUncalculated = true;
    return;
  }
  if (FViewInfo) FViewInfo->ItemChanged(AChangeType);
  DoChanged(AChangeType);
  DoItemChanged();
}

void TdxCustomLayoutItem::DoChanged(TdxLayoutItemChangeType AChangeType) {
  TdxLayoutContainer* container = FContainer;
  switch (AChangeType) {
    // Hard means that the whole container has to be laid out anew.
    case ictHard:
      container->ItemLayoutChanged(this);
      break;
    case ictMedium: {
      if (!HasValidViewInfo()) break;
      // Kept from before the calculation so that the area the item covered until now is repainted.
      const TRect previous = FViewInfo->Bounds();
      // Recalculated in the rectangle it was given, so its offsets are not taken twice.
      const TRect given = FViewInfo->OriginalBounds();
      {
        // Requests raised during the calculation are held and then dropped by CancelUpdate;
        // otherwise the item could set off a full layout while it is being calculated.
        container->BeginUpdate();
        struct Close {
          TdxLayoutContainer* container;
          ~Close() { container->CancelUpdate(); }
        } close{container};
        BeforeCalculateViewInfo();
        FViewInfo->Calculate(given);
        AfterCalculateViewInfo();
      }
      // Comes after the bracket, when the new places are final; the tab orders follow because a
      // calculation may have changed what is shown.
      ApplyCalculatedChanges();
      if (container->ViewInfo()) container->ViewInfo()->CalculateTabOrders();
      container->InvalidateRect(previous, false);
      container->PostBuildSelectionLayer();
      break;
    }
    case ictLight:
      if (HasValidViewInfo()) container->InvalidateRect(FViewInfo->Bounds(), false);
      break;
    // For a change that may alter the item's size: everything is calculated, but controls are
    // placed and repainted only inside the nearest group above that has kept its bounds.
    case ictComplex: {
      if (!FParent || !HasValidViewInfo()) break;
      // The bounds have to be noted before the calculation, as there is nothing to compare with
      // afterwards. Groups without view info get an empty rectangle.
      std::vector<std::pair<TdxCustomLayoutGroup*, TRect>> ancestors;
      for (TdxCustomLayoutGroup* group = FParent; group; group = group->Parent())
        ancestors.emplace_back(group, group->ViewInfo() ? group->ViewInfo()->Bounds() : TRect{});
      {
        container->BeginUpdate();
        container->BeginPlaceControls();
        struct Close {
          TdxLayoutContainer* container;
          ~Close() {
            // Closed in the reverse order of opening, and both are cancelled rather than ended:
            // the placing is done below, for the part that needs it.
            container->CancelPlaceControls();
            container->CancelUpdate();
          }
        } close{container};
        container->DoCalculateRoot(false);
      }
      // The calculation may have freed groups of the old chain (a wrapping
      // group's rows are made anew), so only groups still above the item are
      // looked at; the old list is read for their bounds, never followed.
      TdxCustomLayoutGroup* stable = nullptr;
      // Goes from the inside out and stops at the first match. If the inner group grew from 100 to
      // 116 wide while the outer one kept its 300 by 200 in the same place, the outer one is
      // taken.
      for (TdxCustomLayoutGroup* group = FParent; group && !stable; group = group->Parent()) {
        if (!group->ViewInfo()) continue;
        for (const auto& [old, bounds] : ancestors) {
          if (old != group) continue;
          const TRect now = group->ViewInfo()->Bounds();
          if (now.left == bounds.left && now.top == bounds.top && now.right == bounds.right &&
              now.bottom == bounds.bottom)
            stable = group;
          break;
        }
      }
      // If nothing below the root has kept its bounds, there is no smaller part to limit the work
      // to, and the whole layout is refreshed.
      if (!stable || stable->IsRoot() || !stable->Parent()) {
        container->LayoutChanged(false);
      } else {
        container->PlaceControls(stable->ViewInfo());
        container->InvalidateRect(stable->ViewInfo()->Bounds(), false);
        container->PostBuildSelectionLayer();
      }
      break;
    }
  }
}

// ---- position stability ------------------------------------------------------------------

bool TdxCustomLayoutItem::IsHorzLocalPositionStable() const {
  if (!FParent) return true;
  const int index = VisibleIndex();
  // Only a horizontal parent places its children one after another along this axis, and the first
  // visible child has nobody before it. A hidden item has index -1 and counts as stable too.
  if (index <= 0 || FParent->LayoutDirection() != ldHorizontal) return true;
  TdxCustomLayoutItem* previous = FParent->VisibleItems(index - 1);
  const TdxLayoutAlignHorz align = previous->GetRealAlignHorz();
  // The item starts where the previous one ends. That one must be stable itself and aligned to a
  // side, as a centred or client one moves or stretches with the free room.
  return previous->IsHorzPositionStable() && (align == ahLeft || align == ahRight);
}

// The kept answer in AValue's place when it stands for this pass (null
// outside a pass: asked afresh). A new pass or changed ties forget both.
signed char* TdxCustomLayoutItem::stableMemo(signed char& AValue) const {
  // Every item asks its neighbour and its parent, and the neighbour asks the same parent again, so
  // nested rows would repeat these walks many times over without the kept answers.
  const unsigned pass = dxLayoutMeasuringPass();
  if (pass == 0) return nullptr;
  const unsigned ties = dxLayoutItemTiesStamp();
  if (FStablePass != pass || FStableTies != ties) {
    FStablePass = pass;
    FStableTies = ties;
    // -1 stands for not known, 0 for no and 1 for yes. Both axes share one pass number and one
    // stamp, so they are forgotten together.
    FHorzStable = FVertStable = -1;
  }
  return &AValue;
}

bool TdxCustomLayoutItem::IsHorzPositionStable() const {
  signed char* memo = stableMemo(FHorzStable);
  if (memo && *memo >= 0) return *memo != 0;
  bool result = IsHorzLocalPositionStable();
  // A parent that aligns the control areas of its items on its own ends the walk: its own position
  // then no longer matters for them.
  if (result && FParent && !(FParent->ViewInfo() && FParent->ViewInfo()->GetItemControlAreaAlignment() == catOwn))
    result = FParent->IsHorzPositionStable();
  // Asked again above: the pass's kept answers may have been forgotten since.
  if ((memo = stableMemo(FHorzStable))) *memo = result ? 1 : 0;
  return result;
}

bool TdxCustomLayoutItem::IsVertLocalPositionStable() const {
  if (!FParent) return true;
  const int index = VisibleIndex();
  if (index <= 0 || FParent->LayoutDirection() != ldVertical) return true;
  TdxCustomLayoutItem* previous = FParent->VisibleItems(index - 1);
  const TdxLayoutAlignVert align = previous->GetRealAlignVert();
  return previous->IsVertPositionStable() && (align == avTop || align == avBottom);
}

bool TdxCustomLayoutItem::IsVertPositionStable() const {
  signed char* memo = stableMemo(FVertStable);
  if (memo && *memo >= 0) return *memo != 0;
  // Unlike the horizontal question, this one goes on through all parents up to the root.
  const bool result = IsVertLocalPositionStable() && (!FParent || FParent->IsVertPositionStable());
  if ((memo = stableMemo(FVertStable))) *memo = result ? 1 : 0;
  return result;
}

// ---- copying -------------------------------------------------------------------------------

String TdxCustomLayoutItem::GetBaseName() const {
  // Without a container or a parent component the name consists of the suffix alone.
  TComponent* component = FContainer ? FContainer->GetItemsParentComponent() : nullptr;
  return (component ? component->Name() : String()) + GetNameSuffix();
}

void TdxCustomLayoutItem::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TdxCustomLayoutItem*>(ASource);
  // A source that is not a layout item is left to the base class to deal with.
  if (!source) {
    core::TcxCustomComponent::Assign(ASource);
    return;
  }
  // Many setters below ask for a layout of their own; the bracket gathers them into one.
  BeginUpdate();
  struct Close {
    TdxCustomLayoutItem* self;
    ~Close() { self->EndUpdate(); }
  } close{this};
  // The stored alignment is copied, not the real one, so an axis managed by the parent is managed
  // by the new parent in the copy.
  SetAlign(source->GetAlign());
  SetAllowRemove(source->AllowRemove());
  FCaptionOptions->Assign(source->CaptionOptions());
  SetEnabled(source->Enabled());
  SetLayoutLookAndFeel(source->LayoutLookAndFeel());
  Offsets()->Assign(source->Offsets());
  SetVisible(source->Visible());
  SizeOptions()->Assign(source->SizeOptions());
  SetIndex(source->Index());
  // A copy made between the designer and a running form, or from an item of the user's, counts as
  // the user's own, which is what later lets CanDelete agree at run time.
  if (IsDesigning() != source->IsDesigning() || source->IsUserDefined()) FIsUserDefined = true;
}

// ---- the item kinds ------------------------------------------------------------------------

TdxCustomLayoutLookAndFeelOptions* TdxLayoutBasicItem::GetOptions() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel ? lookAndFeel->ItemOptions() : nullptr;
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxLayoutNonLabeledItem::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutNonLabeledItemCaptionOptions>(this);
}

void TdxLayoutDirectionalItem::CreateOptions() {
  TdxLayoutNonLabeledItem::CreateOptions();
  // Asking for the size options makes the option block right away, where other items put it off
  // until the first use.
  SizeOptions()->SetAssignedValues({sovSizableHorz, sovSizableVert});
}

// Stands upright in a horizontal group unless it is stretched with ahClient; in a vertical or
// tabbed group it lies flat, and without a parent it counts as vertical.
bool TdxLayoutDirectionalItem::IsVertical() const {
  if (!Parent()) return true;
  if (Parent()->LayoutDirection() != ldHorizontal) return false;
  const TdxLayoutAlignHorz align = GetRealAlignHorz();
  return align == ahLeft || align == ahCenter || align == ahRight;
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxCustomLayoutLabeledItem::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutLabeledItemCustomCaptionOptions>(this);
}

bool TdxCustomLayoutLabeledItem::IsWordWrapAllowed() const {
  TdxLayoutLabeledItemCustomCaptionOptions* options = LabeledCaptionOptions();
  if (!options->WordWrap()) return false;
  if (options->Layout() == clTop || options->Layout() == clBottom) return true;
  // A caption beside its content can only wrap if something outside limits the width: the item and
  // every group above must fill their width, and the parent must not wrap its items itself.
  return GetRealAlignHorz() == ahClient && Parent() && Parent()->IsWidthLimited() && !Parent()->IsWrapItemsAllowed();
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxLayoutLabeledItem::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutLabeledItemCaptionOptions>(this);
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxLayoutSeparatorItem::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutSeparatorItemCaptionOptions>(this);
}

TdxLayoutAlignVert TdxLayoutSeparatorItem::GetParentManagedAlignVert() const {
  return TdxCustomLayoutItem::GetParentManagedAlignVert();
}

bool TdxLayoutSeparatorItem::IsVertical() const {
  // While the view info is valid the direction found by the last calculation counts; a negative
  // value means there is none, and the parent's direction decides.
  if (FCalculatedIsVertical >= 0 && HasValidViewInfo()) return FCalculatedIsVertical != 0;
  return !Parent() || Parent()->LayoutDirection() == ldHorizontal;
}

TdxLayoutImageItem::TdxLayoutImageItem(TComponent* AOwner) : TdxCustomLayoutLabeledItem(AOwner) {}

TdxLayoutImageItem::~TdxLayoutImageItem() = default;

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxLayoutImageItem::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutItemCaptionOptions>(this);
}

// Made on the first call. The handler is attached at once, so every later change of the picture
// reaches ImageChanged.
core::TdxSmartImage* TdxLayoutImageItem::Image() {
  if (!FImage) {
    FImage = std::make_unique<core::TdxSmartImage>();
    FImage->SetOnChange(rtl::TNotifyEvent::bind<&TdxLayoutImageItem::ImageChanged>(this));
  }
  return FImage.get();
}

void TdxLayoutImageItem::SetImage(core::TdxSmartImage* AValue) { Image()->Assign(AValue); }

// A new picture may have another size, so the groups above may have to change as well; ictComplex
// limits the repainting to the part that moved.
void TdxLayoutImageItem::ImageChanged(TObject*) { Changed(ictComplex); }

void TdxLayoutImageItem::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutImageItem*>(ASource)) {
    // The source's field is read directly, because Image() would make an empty picture in the
    // source just by asking.
    if (source->FImage) SetImage(source->FImage.get());
  }
  TdxCustomLayoutLabeledItem::Assign(ASource);
}

}  // namespace layout
