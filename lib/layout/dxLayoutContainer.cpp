// The layout container: item lists, root, naming, the update protocol,
// customization state, image lists and the structure copy.
#include "lib/layout/dxLayoutContainer.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "lib/core/cxImageList.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutFocus.h"
#include "lib/layout/dxLayoutUndo.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/image_list.h"
#include "platform/win/paint.h"

namespace layout {

namespace {

TdxCustomLayoutItem* layoutItemAt(const core::TcxComponentList* AList, int AIndex) {
  return static_cast<TdxCustomLayoutItem*>(AList->Items(AIndex));
}

bool layoutIsAncestor(const TComponent* AComponent) {
  return AComponent->ComponentState().contains(rtl::TComponentStateItem::csAncestor);
}

// The items RenameComponents walks: the root, then the absolute items.
TComponent* layoutRenamedComponent(TComponent* ACaller, int AIndex) {
  auto* container = static_cast<TdxLayoutContainer*>(ACaller);
  return AIndex == 0 ? static_cast<TComponent*>(container->Root()) : container->AbsoluteItems(AIndex - 1);
}

}  // namespace

// ---- image options ------------------------------------------------------------------------

TdxLayoutImageOptions::TdxLayoutImageOptions(TdxLayoutContainer* AContainer)
    : FContainer(AContainer),
      FDisabledImagesChangeLink(std::make_unique<ui::TChangeLink>()),
      FImagesChangeLink(std::make_unique<ui::TChangeLink>()),
      FFreeNotificator(new core::TcxFreeNotificator(nullptr)) {
  FDisabledImagesChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TdxLayoutImageOptions::ImageListChange>(this));
  FImagesChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TdxLayoutImageOptions::ImageListChange>(this));
  FFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxLayoutImageOptions::FreeNotification>(this));
}

TdxLayoutImageOptions::~TdxLayoutImageOptions() {
  FDisabledImagesChangeLink.reset();
  FImagesChangeLink.reset();
  delete FFreeNotificator;
}

TPersistent* TdxLayoutImageOptions::GetOwner() const { return FContainer; }

void TdxLayoutImageOptions::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TdxLayoutImageOptions*>(ASource)) {
    FContainer->BeginUpdate();
    {
      struct Close {
        TdxLayoutContainer* container;
        ~Close() { container->CancelUpdate(); }
      } close{FContainer};
      SetDisabledImages(source->DisabledImages());
      SetImages(source->Images());
    }
    FContainer->LayoutChanged(false);
    return;
  }
  TPersistent::Assign(ASource);
}

void TdxLayoutImageOptions::SetDisabledImages(ui::TCustomImageList* AValue) {
  core::cxSetImageList(AValue, FDisabledImages, FDisabledImagesChangeLink.get(), FFreeNotificator);
}

void TdxLayoutImageOptions::SetImages(ui::TCustomImageList* AValue) {
  core::cxSetImageList(AValue, FImages, FImagesChangeLink.get(), FFreeNotificator);
}

void TdxLayoutImageOptions::ImageListChange(TObject*) { FContainer->LayoutChanged(false); }

void TdxLayoutImageOptions::FreeNotification(TComponent* AComponent) {
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
  if (AComponent == FImages) SetImages(nullptr);
}

// ---- life ------------------------------------------------------------------------------------

TdxLayoutContainer::TdxLayoutContainer(TComponent* AOwner)
    : core::TcxCustomComponent(AOwner), FImageOptions(std::make_unique<TdxLayoutImageOptions>(this)) {
  SetSubComponent(true);
}

void TdxLayoutContainer::Initialize() {
  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    ~Close() { self->CancelUpdate(); }
  } close{this};
  DoInitialize();
}

void TdxLayoutContainer::DoInitialize() {
  FAbsoluteItems = std::make_unique<core::TcxComponentList>(true);
  FAvailableItems = std::make_unique<core::TcxComponentList>(false);
  FFloatContainers = std::make_unique<core::TcxComponentList>(false);
  FManagedItems = std::make_unique<core::TcxComponentList>(false);
  FGarbageCollector = std::make_unique<core::TcxComponentList>(true);
  CreateRootGroup();
  FFloatContainers->SetOnComponentListChanged(
      core::TcxComponentListChangeEvent::bind<&TdxLayoutContainer::FloatContainersChanged>(this));
  FAbsoluteItems->SetOnComponentListChanged(
      core::TcxComponentListChangeEvent::bind<&TdxLayoutContainer::AbsoluteItemsChanged>(this));
  FAvailableItems->SetOnComponentListChanged(
      core::TcxComponentListChangeEvent::bind<&TdxLayoutContainer::AvailableItemsChanged>(this));
  FCustomizeAvailableItemsViewKind = aivkTree;
  FShowDesignSelectors = true;
  FHighlightRoot = true;
  FMenuItems = TdxLayoutCustomizeFormMenuItems::FromBits(1023);
  FRegisteredLookAndFeel = GetLayoutLookAndFeel();
  if (FRegisteredLookAndFeel) FRegisteredLookAndFeel->AddUser(this);
  FInitialized = true;
}

void TdxLayoutContainer::BeforeDestruction() {
  core::TcxCustomComponent::BeforeDestruction();
}

TdxLayoutContainer::~TdxLayoutContainer() {
  if (!ComponentState().contains(rtl::TComponentStateItem::csDestroying)) Destroying();
  if (FInitialized) {
    FCustomization = false;
    if (FLayoutLookAndFeel) FLayoutLookAndFeel->RemoveFreeNotification(this);
    FLayoutLookAndFeel = nullptr;
    dxLayoutItemTiesChanged();
    if (FRegisteredLookAndFeel) FRegisteredLookAndFeel->RemoveUser(this);
    FRegisteredLookAndFeel = nullptr;
    if (FPattern) FPattern->RemoveFreeNotification(this);
    FPattern = nullptr;
    if (FMasterContainer && FMasterContainer->FFloatContainers) FMasterContainer->FFloatContainers->Extract(this);
    // Floating groups come home (available) and go with this layout; their
    // windows' layouts no longer name it as their master.
    while (FFloatContainers && FloatContainerCount() > 0) {
      TdxLayoutContainer* floating = FloatContainers(0);
      FFloatContainers->Extract(floating);
      if (TdxLayoutGroup* dock = floating->Root())
        for (int i = dock->Count() - 1; i >= 0; --i)
          if (dock->Items(i)->IsFloat()) dock->Items(i)->StopFloat();
      floating->FMasterContainer = nullptr;
    }
    destroyAlignmentConstraints();
    DestroyItems();
  }
  FImageOptions.reset();
}

void TdxLayoutContainer::DestroyItems() {
  FFloatContainers->SetOnComponentListChanged(nullptr);
  FAbsoluteItems->SetOnComponentListChanged(nullptr);
  FAvailableItems->SetOnComponentListChanged(nullptr);
  if (FRoot) {
    TdxLayoutGroup* root = FRoot;
    root->RemoveFreeNotification(this);
    DestroyHandlers();
    FRoot = nullptr;
    dxLayoutItemTiesChanged();
    root->Free();
  }
  FGarbageCollector.reset();
  FAbsoluteItems.reset();
  for (int i = 0; i < FManagedItems->Count(); ++i)
    if (layoutItemAt(FManagedItems.get(), i)->FManagedBy == this) layoutItemAt(FManagedItems.get(), i)->FManagedBy = nullptr;
  FManagedItems.reset();
  FAvailableItems.reset();
  FFloatContainers.reset();
}

void TdxLayoutContainer::Loaded() {
  core::TcxCustomComponent::Loaded();
  CheckIndexes();
  LayoutLookAndFeelUserChanged();
}

void TdxLayoutContainer::Notification(TComponent* AComponent, rtl::TOperation AOperation) {
  core::TcxCustomComponent::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  if (AComponent == FRenamingItem) CancelRename();
  if (AComponent == FRoot) {
    DestroyHandlers();
    FRoot = nullptr;
    dxLayoutItemTiesChanged();
    if (!ComponentState().contains(rtl::TComponentStateItem::csDestroying)) CreateRootGroup();
  }
  if (AComponent == FLayoutLookAndFeel) {
    FLayoutLookAndFeel = nullptr;
    dxLayoutItemTiesChanged();
  }
  if (AComponent == FPattern) {
    FPattern = nullptr;
    for (int i = 0; i < AbsoluteItemCount(); ++i) AbsoluteItems(i)->SetPatternItem(nullptr);
  }
}

// ---- lists -------------------------------------------------------------------------------------

TdxCustomLayoutItem* TdxLayoutContainer::AbsoluteItems(int AIndex) const { return layoutItemAt(FAbsoluteItems.get(), AIndex); }
TdxCustomLayoutItem* TdxLayoutContainer::AvailableItems(int AIndex) const { return layoutItemAt(FAvailableItems.get(), AIndex); }

int TdxLayoutContainer::ManagedItemCount() const {
  const TdxLayoutContainer* real = GetRealContainer();
  return real->FManagedItems ? real->FManagedItems->Count() : 0;
}

TdxCustomLayoutItem* TdxLayoutContainer::ManagedItems(int AIndex) const {
  return layoutItemAt(GetRealContainer()->FManagedItems.get(), AIndex);
}

TdxLayoutContainer* TdxLayoutContainer::FloatContainers(int AIndex) const {
  return static_cast<TdxLayoutContainer*>(FFloatContainers->Items(AIndex));
}

bool TdxLayoutContainer::IsInGarbage(TdxCustomLayoutGroup* AGroup) const {
  return FGarbageCollector && FGarbageCollector->IndexOf(AGroup) >= 0;
}

void TdxLayoutContainer::AvailableItemsChanged(TObject*, TComponent*, core::TcxComponentCollectionNotification) {
  CustomizeFormPostUpdate({cfutAvailableItems});
}

void TdxLayoutContainer::FloatContainersChanged(TObject*, TComponent*, core::TcxComponentCollectionNotification) {
  CustomizeFormPostUpdate({cfutVisibleItems});
}

void TdxLayoutContainer::AbsoluteItemsChanged(TObject*, TComponent* AComponent,
                                              core::TcxComponentCollectionNotification AAction) {
  using core::TcxComponentCollectionNotification;
  if (AAction == TcxComponentCollectionNotification::ccnExtracted || AAction == TcxComponentCollectionNotification::ccnDeleting)
    if (FViewInfo) FViewInfo->ResetItemUnderMouse(static_cast<TdxCustomLayoutItem*>(AComponent));
}

// ---- items ---------------------------------------------------------------------------------------

TdxCustomLayoutItem* TdxLayoutContainer::CreateItem(TdxCustomLayoutItemClass AClass, TdxCustomLayoutGroup* AParent) {
  if (!AClass) AClass = GetDefaultItemClass();
  if (!AClass) throw core::EdxException(u"The layout has no default item class");
  TdxCustomLayoutItem* item = AClass.Create(GetItemsOwner());
  item->SetContainer(this);
  item->SetParent(AParent);
  Modified();
  return item;
}

TdxCustomLayoutGroup* TdxLayoutContainer::CreateGroup(TdxCustomLayoutItemClass AClass, TdxCustomLayoutGroup* AParent) {
  if (!AClass) AClass = GetDefaultGroupClass();
  return rtl::As<TdxCustomLayoutGroup>(CreateItem(AClass, AParent));
}

TdxCustomLayoutItem* TdxLayoutContainer::CloneItem(TdxCustomLayoutItem* ASource, TdxCustomLayoutGroup* AParent) {
  if (!ASource) return nullptr;
  TdxCustomLayoutItem* item = CreateItem(TdxCustomLayoutItemClass(*ASource->ClassType()), AParent);
  item->Assign(ASource);
  return item;
}

void TdxLayoutContainer::InsertItem(TdxCustomLayoutItem* AItem) {
  TdxLayoutContainer* real = GetRealContainer();
  // The item remembers the last managed list it joined, so that filling a
  // container stays linear; a new item is in none, and only one coming back
  // from elsewhere is looked up.
  if (real->FManagedItems && AItem->FManagedBy != real) {
    if (!AItem->FEverManaged || real->FManagedItems->IndexOf(AItem) < 0) real->FManagedItems->Add(AItem);
    AItem->FManagedBy = real;
    AItem->FEverManaged = true;
  }
  if (AItem->IsDestroying()) return;
  AddAbsoluteItem(AItem);
  if (!AItem->Parent()) AddAvailableItem(AItem);
}

void TdxLayoutContainer::RemoveItem(TdxCustomLayoutItem* AItem) {
  ExtractAbsoluteItem(AItem);
  if (!AItem->Parent()) ExtractAvailableItem(AItem);
}

// Called for an item that enters the container without a parent or leaves
// its parent, so it is not in the list yet.
void TdxLayoutContainer::AddAvailableItem(TdxCustomLayoutItem* AItem) {
  if (!FAvailableItems || AItem->IsDestroying() || AItem == FRoot) return;
  FAvailableItems->Add(AItem);
}

void TdxLayoutContainer::ExtractAvailableItem(TdxCustomLayoutItem* AItem) {
  if (FAvailableItems) FAvailableItems->Extract(AItem);
}

void TdxLayoutContainer::AddAbsoluteItem(TdxCustomLayoutItem* AItem) {
  if (!FAbsoluteItems || AItem->IsDestroying() || AItem == FRoot) return;
  FAbsoluteItems->Add(AItem);
}

void TdxLayoutContainer::ExtractAbsoluteItem(TdxCustomLayoutItem* AItem) {
  if (FAbsoluteItems) FAbsoluteItems->Extract(AItem);
}

// The owner's name index answers first; a managed item under another owner
// (or moved from another container) is found by the walk.
TdxCustomLayoutItem* TdxLayoutContainer::FindItem(const String& AName) const {
  if (AName.empty()) return nullptr;
  if (FRoot && rtl::SameText(FRoot->Name(), AName)) return FRoot;
  const TdxLayoutContainer* real = GetRealContainer();
  if (TComponent* owner = GetItemsOwner()) {
    // The class registry answers the kind without a cast through the
    // component's whole hierarchy.
    TComponent* component = owner->FindComponent(AName);
    auto* item = component && component->InheritsFrom(TdxCustomLayoutItem::classInfo())
                     ? static_cast<TdxCustomLayoutItem*>(component)
                     : nullptr;
    if (item && !item->IsDestroying() && item->GetRealContainer() == real) return item;
  }
  for (int i = 0; i < ManagedItemCount(); ++i) {
    TdxCustomLayoutItem* item = ManagedItems(i);
    if (rtl::SameText(item->Name(), AName)) return item;
  }
  return nullptr;
}

void TdxLayoutContainer::Clear() {
  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    ~Close() { self->EndUpdate(true); }
  } close{this};
  // Hosted controls go first once control items exist; then the items.
  while (AbsoluteItemCount() > 0) AbsoluteItems(AbsoluteItemCount() - 1)->Free();
}

void TdxLayoutContainer::DisposeGroup(TdxCustomLayoutGroup* AGroup) {
  if (AGroup->Parent()) AGroup->Parent()->ExtractItem(AGroup);
  ExtractAvailableItem(AGroup);
  if (FGarbageCollector->IndexOf(AGroup) < 0) FGarbageCollector->Add(AGroup);
}

void TdxLayoutContainer::TryDestroySuperfluousGroup(TdxCustomLayoutGroup* AGroup) {
  if (layoutIsAncestor(AGroup))
    DisposeGroup(AGroup);
  else
    AGroup->Free();
}

TdxLayoutAutoCreatedGroup* TdxLayoutContainer::GetAutoCreatedGroup() {
  for (int i = 0; i < GarbageCount(); ++i)
    if (auto* group = dynamic_cast<TdxLayoutAutoCreatedGroup*>(FGarbageCollector->Items(i))) return group;
  return static_cast<TdxLayoutAutoCreatedGroup*>(CreateGroup(TdxLayoutAutoCreatedGroup::classInfo(), nullptr));
}

void TdxLayoutContainer::DeleteSuperfluousItems() {
  for (int i = AbsoluteItemCount() - 1; i >= 0; --i)
    if (i < AbsoluteItemCount() && AbsoluteItems(i)->NeedDeleteAfterLoading()) AbsoluteItems(i)->Free();
}

bool TdxLayoutContainer::CanSetItemName(TdxCustomLayoutItem* AItem) const {
  return GetItemsParentComponent() && !ComponentState().contains(rtl::TComponentStateItem::csLoading) &&
         !(AItem && layoutIsAncestor(AItem));
}

void TdxLayoutContainer::SetDefaultItemName(TdxCustomLayoutItem* AItem) { SetComponentName(AItem, AItem->GetBaseName()); }

String TdxLayoutContainer::rootBaseName() const {
  TComponent* component = GetItemsParentComponent();
  return (component ? component->Name() : String()) + u"_Root";
}

void TdxLayoutContainer::CheckItemNames(const String& AOldName, const String& ANewName) {
  if (!FRoot || !CanSetItemName(FRoot) || layoutIsAncestor(this)) return;
  TComponent* parentComponent = GetItemsParentComponent();
  core::RenameComponents(this, parentComponent->Owner(), ANewName, AOldName, AbsoluteItemCount() + 1,
                         &layoutRenamedComponent);
  CustomizeFormPostUpdate({cfutCaption});
}

void TdxLayoutContainer::CheckIndexes() {
  TdxLayoutContainer* real = GetRealContainer();
  if (real != this) {
    real->CheckIndexes();
    return;
  }
  if (FRoot) FRoot->CheckIndex();
  for (int i = 0; i < AvailableItemCount(); ++i) AvailableItems(i)->CheckIndex();
}

// ---- root and handlers -------------------------------------------------------------------------

TdxCustomLayoutItemClass TdxLayoutContainer::GetDefaultGroupClass() const { return TdxLayoutGroup::classInfo(); }

std::unique_ptr<TdxLayoutContainerViewInfo> TdxLayoutContainer::CreateViewInfo() {
  return std::make_unique<TdxLayoutContainerViewInfo>(this);
}

void TdxLayoutContainer::CreateHandlers() { FViewInfo = CreateViewInfo(); }
void TdxLayoutContainer::DestroyHandlers() { FViewInfo.reset(); }

void TdxLayoutContainer::CreateRootGroup() {
  auto* group = rtl::As<TdxLayoutGroup>(GetDefaultRootGroupClass().Create(GetItemsOwner()));
  SetRootGroup(group);
  if (CanSetItemName(group)) group->SetName(core::GetValidName(group, rootBaseName(), false));
}

void TdxLayoutContainer::SetRootGroup(TdxLayoutGroup* AGroup) {
  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    ~Close() {
      self->EndUpdate(!self->ComponentState().contains(rtl::TComponentStateItem::csDestroying));
    }
  } close{this};
  AGroup->SetAlign(FRoot ? FRoot->GetAlign() : dxLayoutAlign(ahLeft, avTop));
  if (TdxLayoutGroup* old = FRoot) {
    DestroyHandlers();
    old->RemoveFreeNotification(this);
    FRoot = nullptr;
    dxLayoutItemTiesChanged();
    old->Free();
  }
  if (AGroup->Container() && AGroup->Container() != this) AGroup->SetContainer(nullptr);
  if (FAvailableItems) ExtractAvailableItem(AGroup);
  if (FAbsoluteItems) ExtractAbsoluteItem(AGroup);
  FRoot = AGroup;
  FRoot->FreeNotification(this);
  FRoot->FContainer = this;
  dxLayoutItemTiesChanged();
  FRoot->SetHidden(true);
  CreateHandlers();
}

// ---- updates --------------------------------------------------------------------------------------

void TdxLayoutContainer::BeginUpdate() { ++GetRealContainer()->FUpdateLockCount; }

void TdxLayoutContainer::CancelUpdate() { --GetRealContainer()->FUpdateLockCount; }

void TdxLayoutContainer::EndUpdate(bool APack) {
  TdxLayoutContainer* real = GetRealContainer();
  --real->FUpdateLockCount;
  if (real->FFloatContainers)
    for (int i = 0; i < real->FloatContainerCount(); ++i) real->FloatContainers(i)->LayoutChanged(APack);
  real->LayoutChanged(APack);
}

bool TdxLayoutContainer::IsUpdateLocked() const { return GetRealContainer()->FUpdateLockCount > 0; }

bool TdxLayoutContainer::IsContainerReady() const {
  const rtl::TComponentState state = ComponentState();
  if (state.contains(rtl::TComponentStateItem::csDestroying) || state.contains(rtl::TComponentStateItem::csLoading))
    return false;
  return FInitialized && FRoot && !IsUpdateLocked() && CanUpdate();
}

namespace {

// Where the calculated layout shows each item: for every view info in the
// tree, whether it paints, its bounds and its elements' bounds. Taken
// before and after a calculation, the two tell the places whose picture
// changed. Before, the tree has the places the window shows, but whether
// an item paints is asked of items already changed: the places left are
// painted again whether they showed or not.
class LayoutPaintedPlaces {
 public:
  struct Place {
    TdxCustomLayoutItem* item;
    bool painted;
    // A group that draws nothing of its own but a plain fill (no border,
    // caption, tabs or buttons): where it moved, only what it no longer or
    // newly covers is its own to paint again; its children tell the rest.
    bool plain;
    TRect bounds;
    std::size_t firstElement, elementCount;
    std::size_t parent;  // index of the parent's place, or npos for the root
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit LayoutPaintedPlaces(TdxLayoutGroupViewInfo* ARoot) {
    if (ARoot) add(ARoot, true, npos);
  }
  const std::vector<Place>& places() const { return FPlaces; }
  const TRect* elements(const Place& P) const { return FElements.data() + P.firstElement; }
  // The place of AItem; AHint, the index where it stands when the tree
  // kept its shape, is tried first (and without one, the places are
  // looked through instead of indexed).
  const Place* find(TdxCustomLayoutItem* AItem, std::size_t AHint = npos) const {
    if (!AItem) return nullptr;
    if (AHint < FPlaces.size() && FPlaces[AHint].item == AItem) return &FPlaces[AHint];
    if (AHint == npos) {
      for (const Place& place : FPlaces)
        if (place.item == AItem) return &place;
      return nullptr;
    }
    if (FIndex.empty())
      for (std::size_t i = 0; i < FPlaces.size(); ++i)
        if (FPlaces[i].item) FIndex.emplace(FPlaces[i].item, i);
    const auto it = FIndex.find(AItem);
    return it == FIndex.end() ? nullptr : &FPlaces[it->second];
  }
  const Place* parentOf(const Place& P) const { return P.parent == npos ? nullptr : &FPlaces[P.parent]; }

 private:
  // Whether a view info paints, asked from the root down (what
  // GetActuallyVisible asks of each item's parents again).
  void add(TdxCustomLayoutItemViewInfo* AViewInfo, bool APainted, std::size_t AParent) {
    TdxCustomLayoutItem* item = AViewInfo->Item();
    const bool painted = APainted && item && item->GetVisible();
    TdxLayoutGroupViewInfo* group = AViewInfo->AsGroupViewInfo();
    const bool plain = group && painted && !group->HasBorder() && !group->HasButtons() &&
                       !dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(group->Specific());
    const std::size_t index = FPlaces.size();
    FPlaces.push_back(Place{AViewInfo->BoundItem(), painted, plain, AViewInfo->Bounds(), FElements.size(),
                            static_cast<std::size_t>(AViewInfo->GetElementCount()), AParent});
    for (int i = 0; i < AViewInfo->GetElementCount(); ++i)
      FElements.push_back(AViewInfo->GetElement(i)->BoundsRect());
    if (group)
      for (int i = 0; i < group->GetItemViewInfoCount(); ++i) {
        TdxCustomLayoutItemViewInfo* child = group->GetItemViewInfo(i);
        add(child, painted && group->AllowDrawChild(child), index);
      }
  }

  std::vector<Place> FPlaces;
  std::vector<TRect> FElements;
  mutable std::unordered_map<TdxCustomLayoutItem*, std::size_t> FIndex;
};

bool layoutSameElements(const LayoutPaintedPlaces& ABefore, const LayoutPaintedPlaces::Place& AWas,
                        const LayoutPaintedPlaces& AAfter, const LayoutPaintedPlaces::Place& AIs) {
  return AWas.elementCount == AIs.elementCount &&
         std::equal(ABefore.elements(AWas), ABefore.elements(AWas) + AWas.elementCount, AAfter.elements(AIs));
}

// The parts of A outside B: at most four bands.
void layoutAddOutside(const TRect& A, const TRect& B, std::vector<TRect>& AAreas) {
  auto add = [&](const TRect& R) {
    if (R.right > R.left && R.bottom > R.top) AAreas.push_back(R);
  };
  const TRect inner{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
                    std::min(A.bottom, B.bottom)};
  if (inner.right <= inner.left || inner.bottom <= inner.top) {
    add(A);
    return;
  }
  add(TRect{A.left, A.top, A.right, inner.top});
  add(TRect{A.left, inner.bottom, A.right, A.bottom});
  add(TRect{A.left, inner.top, inner.left, inner.bottom});
  add(TRect{inner.right, inner.top, A.right, inner.bottom});
}

// The places to paint again: an item that now paints elsewhere or
// otherwise, where it was and where it is (its children inside); one
// that left the tree, where it was; the changed item itself and the group
// around it (a tab strip shows the item's caption), both where they were
// and where they are.
void layoutChangedAreas(const LayoutPaintedPlaces& ABefore, const LayoutPaintedPlaces& AAfter,
                        TdxCustomLayoutItem* AChanged, std::vector<TRect>& AAreas) {
  auto add = [&](const TRect& R) {
    if (R.right > R.left && R.bottom > R.top) AAreas.push_back(R);
  };
  auto left = [&](const LayoutPaintedPlaces::Place* P) {
    if (P) add(P->bounds);
  };
  auto now = [&](const LayoutPaintedPlaces::Place* P) {
    if (P && P->painted) add(P->bounds);
  };
  if (const LayoutPaintedPlaces::Place* was = ABefore.find(AChanged)) {
    left(was);
    left(ABefore.parentOf(*was));
  }
  if (const LayoutPaintedPlaces::Place* is = AAfter.find(AChanged)) {
    now(is);
    now(AAfter.parentOf(*is));
  }
  // An item painted again whole covers its children: they are not visited.
  const std::vector<LayoutPaintedPlaces::Place>& after = AAfter.places();
  std::vector<bool> covered(after.size(), false);
  bool sameShape = after.size() == ABefore.places().size();
  for (std::size_t i = 0; i < after.size(); ++i) {
    const LayoutPaintedPlaces::Place& is = after[i];
    if (is.parent != LayoutPaintedPlaces::npos && covered[is.parent]) {
      covered[i] = true;
      continue;
    }
    const LayoutPaintedPlaces::Place* was = ABefore.find(is.item, i);
    if (was != &ABefore.places()[std::min(i, ABefore.places().size() - 1)]) sameShape = false;
    if (was && was->painted == is.painted && (!is.painted || (was->bounds == is.bounds &&
                                                              layoutSameElements(ABefore, *was, AAfter, is))))
      continue;
    if (was && was->painted && is.painted && was->plain && is.plain && layoutSameElements(ABefore, *was, AAfter, is)) {
      // Its fill where it newly or no longer stands; the children compare themselves.
      layoutAddOutside(was->bounds, is.bounds, AAreas);
      layoutAddOutside(is.bounds, was->bounds, AAreas);
      continue;
    }
    left(was);
    now(&is);
    covered[i] = true;
  }
  if (!sameShape)
    for (const LayoutPaintedPlaces::Place& was : ABefore.places())
      if (!was.item || !AAfter.find(was.item, static_cast<std::size_t>(&was - ABefore.places().data())))
        left(&was);
}

}  // namespace

void TdxLayoutContainer::ItemLayoutChanged(TdxCustomLayoutItem* AItem) {
  FChangingItem = AItem;
  rtl::ScopeExit done([this] { FChangingItem = nullptr; });
  LayoutChanged(false);
}

void TdxLayoutContainer::LayoutChanged(bool APack) {
  // Only the change of one item, not a calculation that one starts inside.
  TdxCustomLayoutItem* changing = std::exchange(FChangingItem, nullptr);
  if (!IsContainerReady() && !FCalculationDireNeeded) return;
  // Whatever else changed paints the whole window (the look-and-feel, the
  // fonts, the room, the customization's selection): only a calculated
  // layout compared with the one before tells the places an item moved.
  std::optional<LayoutPaintedPlaces> before;
  if (changing && !APack && !FChangedUncalculated && !IsCustomization() && FViewInfo && FViewInfo->ItemsViewInfo())
    before.emplace(FViewInfo->ItemsViewInfo());
  FHasChangedAreas = false;
  FChangedAreas.clear();
  BeginPlaceControls();
  {
    struct Close {
      TdxLayoutContainer* self;
      ~Close() { self->EndPlaceControls(); }
    } close{this};
    DoCalculateRoot(APack);
    // What the calculation itself changed in items is in the layout it made.
    FChangedUncalculated = false;
    SizeAdjustment();
  }
  if (before && FViewInfo && FViewInfo->IsValid() && FViewInfo->ItemsViewInfo()) {
    layoutChangedAreas(*before, LayoutPaintedPlaces(FViewInfo->ItemsViewInfo()), changing, FChangedAreas);
    FHasChangedAreas = true;
  }
  rtl::ScopeExit told([this] {
    FHasChangedAreas = false;
    FChangedAreas.clear();
  });
  DoChanged();
}

void TdxLayoutContainer::forEachCalculatedItem(void (TdxCustomLayoutItem::*AHook)()) {
  if (FRoot) (FRoot->*AHook)();
  for (int i = 0; i < AvailableItemCount(); ++i) (AvailableItems(i)->*AHook)();
}

void TdxLayoutContainer::DoCalculateRoot(bool APack) {
  {
    BeginUpdate();
    struct Close {
      TdxLayoutContainer* self;
      ~Close() { self->CancelUpdate(); }
    } close{this};
    if (APack && FRoot) FRoot->DoPack(true);
    forEachCalculatedItem(&TdxCustomLayoutItem::BeforeCalculateViewInfo);
    if (FViewInfo) FViewInfo->Calculate(true);
    forEachCalculatedItem(&TdxCustomLayoutItem::AfterCalculateViewInfo);
    if (FViewInfo) FViewInfo->SetIsValid(true);
  }
  forEachCalculatedItem(&TdxCustomLayoutItem::ApplyCalculatedChanges);
}

void TdxLayoutContainer::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TdxLayoutContainer::EndPlaceControls() {
  if (--FPlaceControlsLockCount > 0 || !FIsPlaceControlsNeeded) return;
  FIsPlaceControlsNeeded = false;
  PlaceControls(nullptr);
}

void TdxLayoutContainer::PlaceControls(TdxCustomLayoutItemViewInfo* AViewInfo) {
  if (IsPlaceControlsLocked()) {
    FIsPlaceControlsNeeded = true;
    return;
  }
  if (AViewInfo)
    Painter()->PlaceControls(AViewInfo);
  else if (ComponentState().contains(rtl::TComponentStateItem::csDesigning))
    PostPlaceControls();
  else if (FViewInfo && FViewInfo->ItemsViewInfo())
    Painter()->PlaceControls(FViewInfo->ItemsViewInfo());
}

void TdxLayoutContainer::DoItemChanged(TdxCustomLayoutItem* AItem) {
  TdxLayoutContainer* real = GetRealContainer();
  if (real->FOnItemChanged) real->FOnItemChanged(real, AItem);
}

void TdxLayoutContainer::SetOnItemChanged(const TdxLayoutItemEvent& AValue) {
  FOnItemChanged = AValue;
  for (int i = 0; i < FloatContainerCount(); ++i) FloatContainers(i)->SetOnItemChanged(AValue);
}

void TdxLayoutContainer::InvalidateRect(const TRect& R, bool AEraseBackground) {
  if (ui::TWinControl* parent = GetItemsParent())
    if (parent->HandleAllocated()) win::InvalidateRect(parent->Handle(), &R, AEraseBackground);
}

void TdxLayoutContainer::InvalidateWithChildren() {
  if (ui::TWinControl* parent = GetItemsParent()) parent->Invalidate();
}

void TdxLayoutContainer::Update() {
  if (ui::TWinControl* parent = GetItemsParent()) parent->Update();
}

TPoint TdxLayoutContainer::ClientToScreen(const TPoint& P) const {
  ui::TWinControl* parent = GetItemsParent();
  return parent ? parent->ClientToScreen(P) : P;
}

TPoint TdxLayoutContainer::ScreenToClient(const TPoint& P) const {
  ui::TWinControl* parent = GetItemsParent();
  return parent ? parent->ScreenToClient(P) : P;
}

void TdxLayoutContainer::BuildSelectionLayer() {
  if (IsUpdateLocked() || !FViewInfo || !FViewInfo->IsValid()) return;
  FViewInfo->BuildSelectionLayer();
  for (int i = 0; i < FloatContainerCount(); ++i) FloatContainers(i)->BuildSelectionLayer();
}

// ---- look-and-feel -----------------------------------------------------------------------------

TdxCustomLayoutLookAndFeel* TdxLayoutContainer::GetLayoutLookAndFeel() const {
  return FLayoutLookAndFeel ? FLayoutLookAndFeel : dxLayoutDefaultLookAndFeel();
}

void TdxLayoutContainer::SetLayoutLookAndFeel(TdxCustomLayoutLookAndFeel* AValue) {
  if (FLayoutLookAndFeel == AValue) return;
  if (FLayoutLookAndFeel) FLayoutLookAndFeel->RemoveFreeNotification(this);
  FLayoutLookAndFeel = AValue;
  if (FLayoutLookAndFeel) FLayoutLookAndFeel->FreeNotification(this);
  dxLayoutItemTiesChanged();
  if (!FInitialized) return;
  if (FRegisteredLookAndFeel) FRegisteredLookAndFeel->RemoveUser(this);
  FRegisteredLookAndFeel = GetLayoutLookAndFeel();
  if (FRegisteredLookAndFeel) FRegisteredLookAndFeel->AddUser(this);
  LayoutLookAndFeelUserChanged();
}

void TdxLayoutContainer::LayoutLookAndFeelUserChanged() {
  if (!FInitialized || ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    ~Close() { self->EndUpdate(false); }
  } close{this};
  if (FRoot) FRoot->LayoutLookAndFeelChanged();
  for (int i = 0; i < AvailableItemCount(); ++i) AvailableItems(i)->LayoutLookAndFeelUserChanged();
}

void TdxLayoutContainer::UnregisterFonts() {
  TdxLayoutTextMetrics* metrics = dxLayoutTextMetrics();
  if (!metrics) return;
  if (ui::TFont* font = GetDefaultFont()) metrics->Unregister(font);
  if (ui::TFont* font = GetBoldFont()) metrics->Unregister(font);
}

// ---- images --------------------------------------------------------------------------------------

ui::TCustomImageList* TdxLayoutContainer::GetImages() const { return FImageOptions->Images(); }
ui::TCustomImageList* TdxLayoutContainer::GetDisabledImages() const { return FImageOptions->DisabledImages(); }

// ---- customization -------------------------------------------------------------------------------

bool TdxLayoutContainer::Customization() const { return GetRealContainer()->FCustomization; }

bool TdxLayoutContainer::IsCustomization() const {
  return Customization() || ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

bool TdxLayoutContainer::IsQuickCustomization() const {
  return FQuickCustomization || (FMasterContainer && FMasterContainer->FQuickCustomization);
}

bool TdxLayoutContainer::IsStandardCustomization() const { return Customization() && !IsQuickCustomization(); }

void TdxLayoutContainer::SetCustomization(bool AValue) {
  if (FMasterContainer) return;
  ui::TWinControl* parent = GetItemsParent();
  if (AValue == FCustomization || (AValue && !parent)) return;
  if (AValue) {
    parent->HandleNeeded();
    FCustomization = true;
    CreateCustomizeForm();
    if (IsStandardCustomization()) ShowCustomizeForm();
  } else {
    FCustomization = false;
    DestroyCustomizeForm();
  }
  CustomizationChanged();
  UpdateItemsCustomization();
}

void TdxLayoutContainer::UpdateItemsCustomization() {
  for (int i = 0; i < AbsoluteItemCount(); ++i) AbsoluteItems(i)->SetCustomization(FCustomization);
  if (FRoot) FRoot->SetCustomization(FCustomization);
}

void TdxLayoutContainer::SetQuickCustomization(bool AValue) {
  TdxLayoutContainer* real = GetRealContainer();
  if (real->FQuickCustomization == AValue || real->Customization() != real->FQuickCustomization) return;
  real->FQuickCustomization = AValue;
  real->SetCustomization(AValue);
}

void TdxLayoutContainer::SetHighlightRoot(bool AValue) {
  if (FHighlightRoot == AValue) return;
  FHighlightRoot = AValue;
  CustomizeFormPostUpdate({cfutView});
  Modified();
  LayoutChanged(false);
}

void TdxLayoutContainer::SetShowDesignSelectors(bool AValue) {
  if (FShowDesignSelectors == AValue) return;
  FShowDesignSelectors = AValue;
  CustomizeFormPostUpdate({cfutView});
  Modified();
  InvalidateWithChildren();
}

void TdxLayoutContainer::SetCustomizeFormTabbedView(bool AValue) {
  if (FCustomizeFormTabbedView == AValue) return;
  FCustomizeFormTabbedView = AValue;
  CustomizeFormPostUpdate({cfutView});
  Modified();
}

void TdxLayoutContainer::SetCustomizeAvailableItemsViewKind(TdxLayoutAvailableItemsViewKind AValue) {
  if (FCustomizeAvailableItemsViewKind == AValue) return;
  FCustomizeAvailableItemsViewKind = AValue;
  CustomizeFormPostUpdate({cfutAvailableItems, cfutSelection, cfutView});
}

TdxLayoutCustomizeFormMenuItems TdxLayoutContainer::DoGetCustomizationMenuItems() const {
  if (ComponentState().contains(rtl::TComponentStateItem::csDesigning))
    return TdxLayoutCustomizeFormMenuItems::FromBits(1023);
  return FMenuItems;
}

TdxLayoutDragDropMode TdxLayoutContainer::DragDropMode() const { return GetRealContainer()->FDragDropMode; }

// Collects while locked; told to the form in one go (the form's module
// dispatches the kinds in their order).
void TdxLayoutContainer::CustomizeFormUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) {
  if (!Customization()) return;
  FCustomizeFormUpdateTypes += ATypes;
  if (IsUpdateLocked()) return;
  const TdxLayoutCustomizeFormUpdateTypes pending = FCustomizeFormUpdateTypes;
  FCustomizeFormUpdateTypes = {};
  DoCustomizeFormUpdate(pending);
}

void TdxLayoutContainer::CustomizeFormUpdateList(TdxCustomLayoutItem* AItem) {
  GetRealContainer()->CustomizeFormPostUpdate(AItem->Parent() ? TdxLayoutCustomizeFormUpdateTypes{cfutVisibleItems}
                                                              : TdxLayoutCustomizeFormUpdateTypes{cfutAvailableItems});
}

void TdxLayoutContainer::CalculateCustomizeFormBounds(const TRect& AFormBounds, TRect& ABounds) {
  ABounds = AFormBounds;
  ui::TWinControl* parent = GetItemsParent();
  if (!parent) return;
  const TPoint topLeft = parent->ClientToScreen(TPoint{0, 0});
  const TRect R{topLeft.x, topLeft.y, topLeft.x + parent->Width(), topLeft.y + parent->Height()};
  const TRect WA = core::GetDesktopWorkArea(TPoint{R.left, R.top});
  const int width = AFormBounds.right - AFormBounds.left, height = AFormBounds.bottom - AFormBounds.top;
  const int roomRight = WA.right - R.right, roomLeft = R.left - WA.left;
  const int left = width > roomRight && roomRight < roomLeft ? R.left - width : R.right;
  const int top = (R.top + R.bottom - height) / 2;
  ABounds = TRect{left, top, left + width, top + height};
  auto shift = [&](int dx, int dy) { ABounds = TRect{ABounds.left + dx, ABounds.top + dy, ABounds.right + dx, ABounds.bottom + dy}; };
  if (ABounds.left < WA.left) shift(WA.left - ABounds.left, 0);
  if (ABounds.right > WA.right) shift(WA.right - ABounds.right, 0);
  if (ABounds.top < WA.top) shift(0, WA.top - ABounds.top);
}

// ---- floating containers -----------------------------------------------------------------------

void TdxLayoutContainer::SetMasterContainer(TdxLayoutContainer* AValue) {
  if (FMasterContainer == AValue) return;
  if (FMasterContainer && FMasterContainer->FFloatContainers) FMasterContainer->FFloatContainers->Extract(this);
  FMasterContainer = AValue;
  if (FMasterContainer && FMasterContainer->FFloatContainers) {
    FMasterContainer->FFloatContainers->Add(this);
    FOnItemChanged = FMasterContainer->FOnItemChanged;
  }
}

// ---- restoring and the structure copy -------------------------------------------------------

void TdxLayoutContainer::SetIsRestoring(bool AValue) {
  if (FIsRestoring == AValue) return;
  if (AValue) {
    FIsRestoring = true;
    BeforeRestoring();
  } else {
    AfterRestoring();
    FIsRestoring = false;
  }
}

void TdxLayoutContainer::CopyStructure(TdxLayoutContainer* AContainer) {
  struct Reset {
    TdxLayoutContainer* self;
    ~Reset() { self->FAssignLayoutMode = almNone; }
  } reset{this};
  if (AContainer->FPattern == this) {
    FAssignLayoutMode = almToParent;
    AContainer->AssignStructureToPattern(this);
  } else {
    FAssignLayoutMode = almFromParent;
    if (FPattern != AContainer) {
      if (FPattern) FPattern->RemoveFreeNotification(this);
      FPattern = AContainer;
      FPattern->FreeNotification(this);
    }
    AssignStructureFromPattern();
  }
}

void TdxLayoutContainer::AssignStructureFromPattern() {
  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    ~Close() { self->EndUpdate(true); }
  } close{this};
  Clear();
  std::vector<TdxCustomLayoutItem*> clones;
  for (int i = 0; i < FPattern->AbsoluteItemCount(); ++i) {
    TdxCustomLayoutItem* patternItem = FPattern->AbsoluteItems(i);
    TdxCustomLayoutItem* clone = CloneItem(patternItem, nullptr);
    clone->SetPatternItem(patternItem);
    clones.push_back(clone);
  }
  auto cloneOf = [&](TdxCustomLayoutItem* APatternItem) -> TdxCustomLayoutItem* {
    for (TdxCustomLayoutItem* clone : clones)
      if (clone->PatternItem() == APatternItem) return clone;
    return nullptr;
  };
  for (TdxCustomLayoutItem* clone : clones) {
    TdxCustomLayoutGroup* patternParent = clone->PatternItem()->Parent();
    if (!patternParent) continue;
    TdxCustomLayoutGroup* parent =
        patternParent == FPattern->Root() ? FRoot : dynamic_cast<TdxCustomLayoutGroup*>(cloneOf(patternParent));
    if (parent) clone->SetParent(parent);
  }
  for (TdxCustomLayoutItem* clone : clones) clone->SetLoadedIndex(clone->PatternItem()->Index());
  CheckIndexes();
  FRoot->Assign(FPattern->Root());
}

void TdxLayoutContainer::AssignStructureToPattern(TdxLayoutContainer* APattern) {
  APattern->BeginUpdate();
  struct Close {
    TdxLayoutContainer* pattern;
    ~Close() { pattern->EndUpdate(true); }
  } close{APattern};
  for (int i = 0; i < APattern->AbsoluteItemCount(); ++i) APattern->AbsoluteItems(i)->SetParent(nullptr);
  std::vector<TdxCustomLayoutItem*> sources;
  for (int i = 0; i < AbsoluteItemCount(); ++i) {
    TdxCustomLayoutItem* item = AbsoluteItems(i);
    if (!item->PatternItem()) item->SetPatternItem(APattern->CloneItem(item, nullptr));
    sources.push_back(item);
  }
  for (int i = APattern->AbsoluteItemCount() - 1; i >= 0; --i) {
    if (i >= APattern->AbsoluteItemCount()) continue;
    TdxCustomLayoutItem* patternItem = APattern->AbsoluteItems(i);
    const bool referred = std::any_of(sources.begin(), sources.end(),
                                      [&](TdxCustomLayoutItem* source) { return source->PatternItem() == patternItem; });
    if (referred) continue;
    if (layoutIsAncestor(patternItem))
      patternItem->SetParent(nullptr);
    else
      patternItem->Free();
  }
  for (TdxCustomLayoutItem* source : sources) {
    TdxCustomLayoutGroup* parent = source->Parent();
    if (!parent) continue;
    TdxCustomLayoutGroup* patternParent =
        parent == FRoot ? APattern->Root() : dynamic_cast<TdxCustomLayoutGroup*>(parent->PatternItem());
    if (patternParent) source->PatternItem()->SetParent(patternParent);
  }
  for (TdxCustomLayoutItem* source : sources) {
    source->PatternItem()->Assign(source);
    source->PatternItem()->SetLoadedIndex(source->Index());
  }
  APattern->CheckIndexes();
  APattern->Root()->Assign(FRoot);
}

// ---- module --------------------------------------------------------------------------------------

void dxLayoutContainerUnitStart() {
  rtl::RegisterClasses({&TdxLayoutGroup::classInfo(), &TdxLayoutAutoCreatedGroup::classInfo(),
                        &TdxLayoutEmptySpaceItem::classInfo(), &TdxLayoutSeparatorItem::classInfo(),
                        &TdxLayoutSplitterItem::classInfo(), &TdxLayoutLabeledItem::classInfo(),
                        &TdxLayoutImageItem::classInfo(), &TdxLayoutAlignmentConstraint::classInfo(),
                        &TdxLayoutItem::classInfo()});
}

void dxLayoutContainerUnitStop() {
  rtl::UnRegisterClasses({&TdxLayoutGroup::classInfo(), &TdxLayoutAutoCreatedGroup::classInfo(),
                          &TdxLayoutEmptySpaceItem::classInfo(), &TdxLayoutSeparatorItem::classInfo(),
                          &TdxLayoutSplitterItem::classInfo(), &TdxLayoutLabeledItem::classInfo(),
                          &TdxLayoutImageItem::classInfo(), &TdxLayoutAlignmentConstraint::classInfo(),
                          &TdxLayoutItem::classInfo()});
}

}  // namespace layout
