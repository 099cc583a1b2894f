// Undo and redo through whole-layout snapshots, and the alignment
// constraints with the calculation pass that lines their items up.
#include "lib/layout/dxLayoutUndo.h"

#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/streams.h"

namespace layout {

// ---- undo and redo -------------------------------------------------------------------------------

TdxUndoRedoManager::TdxUndoRedoManager(TdxLayoutContainer* AContainer) : FContainer(AContainer) {}
// Defaulted here because the header only forward-declares TMemoryStream, and destroying the stored
// streams needs the complete type.
TdxUndoRedoManager::~TdxUndoRedoManager() = default;

// FIndex is both the number of undo steps and the live layout's place in the history. When it
// equals the snapshot count, the live layout is not stored; after an undo or redo, the snapshot at
// FIndex is the live layout. The stream is filled before the lists are touched, so an exception
// while storing leaves the history as it was.
void TdxUndoRedoManager::AddRestorePoint() {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  FContainer->StoreToStream(stream.get());
  // The redo steps go.
  if (FIndex < RestorePointCount()) {
    // The entry at FIndex goes too, because the new snapshot takes its place: with three snapshots
    // and FIndex 1, entries 1 and 2 are erased, the new one becomes entry 1 and FIndex ends at 2.
    FRestorePoints.erase(FRestorePoints.begin() + FIndex, FRestorePoints.end());
    FRestorePointIds.erase(FRestorePointIds.begin() + FIndex, FRestorePointIds.end());
  }
  FRestorePoints.push_back(std::move(stream));
  FRestorePointIds.push_back(FNextId++);
  ++FIndex;
}

// With two snapshots and FIndex 2, the live layout is added as entry 2 and entry 1 is restored.
// FIndex is then 1 and GetRedoCount gives 3 - 1 - 1 = 1.
void TdxUndoRedoManager::Undo() {
  if (!CanUndo()) return;
  if (!IsCurrentLayoutStored()) {
    // The layout as it is now becomes the redo step.
    AddRestorePoint();
    // AddRestorePoint left FIndex past the new entry; stepping back puts it on the live layout, so
    // FIndex - 1 is the step before it.
    --FIndex;
  }
  RestoreLayout(FIndex - 1);
}

void TdxUndoRedoManager::Redo() {
  // A positive redo count means FIndex + 1 is below the snapshot count, so RestoreLayout gets a
  // valid index.
  if (CanRedo()) RestoreLayout(FIndex + 1);
}

void TdxUndoRedoManager::RestoreLayout(int AIndex) {
  FIndex = AIndex;
  rtl::TMemoryStream* stream = FRestorePoints[static_cast<std::size_t>(AIndex)].get();
  // Writing the snapshot or restoring it earlier has moved the position, so it is rewound each
  // time.
  stream->SetPosition(0);
  FContainer->RestoreFromStream(stream, String(), true);
}

// Unlike Undo, this does not store the live layout first, so redo cannot bring it back.
void TdxUndoRedoManager::RollBack() {
  if (!FRestorePoints.empty()) RestoreLayout(RestorePointCount() - 1);
}

// FIndex is left alone. After RollBack it is the old count minus one, which equals the new count
// once the last entry is popped, so the live layout again counts as not stored.
void TdxUndoRedoManager::DeleteRestorePoint() {
  if (FRestorePoints.empty()) return;
  FRestorePoints.pop_back();
  FRestorePointIds.pop_back();
}

void TdxUndoRedoManager::Clear() {
  FRestorePoints.clear();
  FRestorePointIds.clear();
  // FNextId runs on, so an id kept from before the clear cannot match a later snapshot.
  FIndex = 0;
}

std::int64_t TdxUndoRedoManager::RestorePointSize(int AIndex) const {
  return FRestorePoints[static_cast<std::size_t>(AIndex)]->Size();
}

std::int64_t TdxUndoRedoManager::RestorePointsSize() const {
  std::int64_t result = 0;
  for (const auto& point : FRestorePoints) result += point->Size();
  return result;
}

namespace {
bool layoutUndoAllowed(TdxLayoutContainer* AContainer) {
  const auto state = AContainer->ComponentState();
  return !state.contains(rtl::TComponentStateItem::csLoading) && !state.contains(rtl::TComponentStateItem::csReading) &&
         !state.contains(rtl::TComponentStateItem::csDestroying) && !AContainer->IsUpdateLocked();
}
}  // namespace

TdxUndoRedoManager* TdxLayoutContainer::UndoRedoManager() {
  if (!FUndoRedoManager) FUndoRedoManager = std::make_unique<TdxUndoRedoManager>(this);
  return FUndoRedoManager.get();
}

bool TdxLayoutContainer::SaveToUndo() {
  // Cleared before the check, so that a refused save leaves CancelLastUndo nothing to take back.
  FUndoToken = 0;
  if (!layoutUndoAllowed(this)) return false;
  TdxUndoRedoManager* manager = UndoRedoManager();
  manager->AddRestorePoint();
  FUndoToken = manager->LastRestorePointId();
  CustomizeFormPostUpdate({cfutView});
  return true;
}

void TdxLayoutContainer::CancelLastUndo() {
  // The token works once: it is used up even when the cancel is refused below.
  const std::uint64_t token = FUndoToken;
  FUndoToken = 0;
  if (!token || !FUndoRedoManager || !layoutUndoAllowed(this)) return;
  TdxUndoRedoManager* manager = FUndoRedoManager.get();
  // Another snapshot, an undo or a redo since makes it no longer ours.
  if (manager->LastRestorePointId() != token || manager->GetUndoCount() != manager->RestorePointCount()) return;
  // If the save made a third snapshot, FIndex is 3 here. RollBack restores entry 2 and sets FIndex
  // to 2, and the deletion leaves two snapshots, as before the save.
  manager->RollBack();
  manager->DeleteRestorePoint();
  CustomizeFormPostUpdate({cfutView});
}

// ---- alignment constraints -----------------------------------------------------------------------

TdxLayoutAlignmentConstraint::TdxLayoutAlignmentConstraint(TComponent* AOwner) : TComponent(AOwner) {}

void TdxLayoutAlignmentConstraint::BeforeDestruction() {
  FDestroying = true;
  TComponent::BeforeDestruction();
}

TdxLayoutAlignmentConstraint::~TdxLayoutAlignmentConstraint() {
  // Stops InternalRemoveItem from calling Free again while the loop below empties the list.
  FDestroying = true;
  if (FContainer) {
    FContainer->BeginUpdate();
    // Holds its own container pointer because the extraction clears FContainer. The update ends at
    // the close of the block, when the constraint has already left the container's list.
    struct Close {
      TdxLayoutContainer* container;
      ~Close() { container->EndUpdate(true); }
    } close{FContainer};
    while (!FItems.empty()) FItems.back()->SetAlignmentConstraint(nullptr);
    FContainer->ExtractAlignmentConstraint(this);
  }
}

bool TdxLayoutAlignmentConstraint::CanAddItem(TdxCustomLayoutItem* AItem) const {
  return AItem && FContainer && AItem->GetRealContainer() == FContainer->GetRealContainer();
}

void TdxLayoutAlignmentConstraint::AddItem(TdxCustomLayoutItem* AItem) {
  // The item's setter does the work and calls back InternalAddItem, which keeps the item's link
  // and FItems in step.
  if (CanAddItem(AItem)) AItem->SetAlignmentConstraint(this);
}

void TdxLayoutAlignmentConstraint::RemoveItem(TdxCustomLayoutItem* AItem) {
  // The membership test keeps an item of another constraint from losing its link there.
  if (std::find(FItems.begin(), FItems.end(), AItem) != FItems.end()) AItem->SetAlignmentConstraint(nullptr);
}

void TdxLayoutAlignmentConstraint::InternalAddItem(TdxCustomLayoutItem* AItem) {
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}

// The constraint may be destroyed by this call, so callers must not use it afterwards. With items
// A and B, removing A leaves one, Free runs, and the destructor releases B. A new constraint with
// its first item stays, since the count is tested on removal only.
void TdxLayoutAlignmentConstraint::InternalRemoveItem(TdxCustomLayoutItem* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
  // One item lines up with nothing.
  if (FItems.size() < 2 && !FDestroying) Free();
}

void TdxLayoutAlignmentConstraint::SetKind(TdxLayoutAlignmentConstraintKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  Changed();
}

void TdxLayoutAlignmentConstraint::Changed() {
  if (FContainer) FContainer->LayoutChanged(true);
}

void TdxLayoutAlignmentConstraint::BeginUpdate() {
  if (FContainer) FContainer->BeginUpdate();
}

void TdxLayoutAlignmentConstraint::EndUpdate() {
  if (FContainer) FContainer->EndUpdate(true);
}

// The border is the item's edge moved outward by its offset: a left edge at 40 with an offset of
// 10 gives 30, a right edge at 200 with an offset of 5 gives 205.
int TdxLayoutAlignmentConstraint::GetBorderValue(int AIndex) const {
  TdxCustomLayoutItemViewInfo* viewInfo = Items(AIndex)->ViewInfo();
  if (!viewInfo) return -32000;
  const TRect bounds = viewInfo->Bounds();
  switch (FKind) {
    case ackLeft: return bounds.left - viewInfo->CalculateOffset(sdLeft);
    case ackTop: return bounds.top - viewInfo->CalculateOffset(sdTop);
    case ackRight: return bounds.right + viewInfo->CalculateOffset(sdRight);
    case ackBottom: return bounds.bottom + viewInfo->CalculateOffset(sdBottom);
  }
  throw core::EdxException(u"TdxLayoutAlignmentConstraint.GetBorderValue fails");
}

// An ACount of 0 means all items, otherwise the first ACount. Borders 10, 35 and 20 give 35 for 0
// and 10 for 1; an empty constraint gives -32000.
int TdxLayoutAlignmentConstraint::GetMostBorderValue(int ACount) const {
  if (ACount == 0) ACount = Count();
  int result = -32000;
  for (int i = 0; i < std::min(ACount, Count()); ++i) result = std::max(result, GetBorderValue(i));
  return result;
}

// Right and bottom edges are also lined up by pushing the item from its left or top.
TdxLayoutSide TdxLayoutAlignmentConstraint::GetOffsetSide() const {
  return FKind == ackLeft || FKind == ackRight ? sdLeft : sdTop;
}

void TdxLayoutAlignmentConstraint::ChangeOffset(int AIndex, int ADelta) {
  TdxCustomLayoutItemViewInfo* viewInfo = Items(AIndex)->ViewInfo();
  if (!viewInfo || !viewInfo->IsValid()) return;
  const TdxLayoutSide side = GetOffsetSide();
  viewInfo->SetOffset(side, dxLayoutAdd(viewInfo->GetOffset(side), ADelta));
}

void TdxLayoutAlignmentConstraint::ResetOffsets() {
  for (TdxCustomLayoutItem* item : FItems)
    if (TdxCustomLayoutItemViewInfo* viewInfo = item->ViewInfo(); viewInfo && viewInfo->IsValid())
      viewInfo->ResetOffset(GetOffsetSide());
}

// The target is the largest border, taken before anything moves, so items shift right or down:
// borders 10, 35 and 20 get 25, 0 and 15 added. ChangeOffset passes over an item without a valid
// view info.
void TdxLayoutAlignmentConstraint::AlignItemViewInfos(int ACount) {
  const int most = GetMostBorderValue(ACount);
  for (int i = 0; i < std::min(ACount, Count()); ++i) ChangeOffset(i, most - GetBorderValue(i));
}

// The first item with a valid view info sets the reference, and the match must be exact. Items
// without a view info do not count against the alignment.
bool TdxLayoutAlignmentConstraint::AreItemViewInfosAligned(int ACount) const {
  const int count = std::min(ACount, Count());
  int reference = 0;
  for (int i = 0; i < count; ++i)
    if (Items(i)->HasValidViewInfo()) {
      reference = GetBorderValue(i);
      break;
    }
  for (int i = 0; i < count; ++i)
    if (Items(i)->ViewInfo() && GetBorderValue(i) != reference) return false;
  return true;
}

TComponent* TdxLayoutAlignmentConstraint::GetParentComponent() const {
  return FContainer ? FContainer->GetItemsParentComponent() : nullptr;
}

bool TdxLayoutAlignmentConstraint::HasParent() const { return FContainer && FContainer->GetItemsParent(); }

// A constraint read from a form joins the layout it was streamed with.
void TdxLayoutAlignmentConstraint::SetParentComponent(TComponent* AValue) {
  if (auto* owner = dynamic_cast<IdxLayoutContainerOwner*>(AValue)) {
    if (TdxLayoutContainer* container = owner->GetContainer()) container->AddAlignmentConstraint(this);
  }
}

void TdxCustomLayoutItem::SetAlignmentConstraint(TdxLayoutAlignmentConstraint* AValue) {
  if (AlignmentConstraint() == AValue) return;
  TdxLayoutContainer* container = GetRealContainer();
  if (container) container->BeginUpdate();
  struct Close {
    TdxLayoutContainer* container;
    ~Close() {
      if (container) container->EndUpdate(true);
    }
  } close{container};
  Extras& extras = this->extras();
  TdxLayoutAlignmentConstraint* old = extras.alignmentConstraint;
  // The link is cleared before the old constraint is told, since that call may free it and the
  // item must not point at it then.
  extras.alignmentConstraint = nullptr;
  if (old) old->InternalRemoveItem(this);
  extras.alignmentConstraint = AValue;
  if (AValue) AValue->InternalAddItem(this);
}

TdxLayoutAlignmentConstraint* TdxLayoutContainer::CreateAlignmentConstraint() {
  auto* result = rtl::Create<TdxLayoutAlignmentConstraint>(GetItemsOwner());
  AddAlignmentConstraint(result);
  return result;
}

void TdxLayoutContainer::AddAlignmentConstraint(TdxLayoutAlignmentConstraint* AConstraint) {
  if (!AConstraint || AConstraint->FContainer == this) return;
  // Leaving the former container first keeps the constraint out of two lists at once.
  if (AConstraint->FContainer) AConstraint->FContainer->ExtractAlignmentConstraint(AConstraint);
  FAlignmentConstraints.push_back(AConstraint);
  AConstraint->FContainer = this;
  if (AConstraint->Name().empty()) SetComponentName(AConstraint, Name() + u"AlignmentConstraint");
}

void TdxLayoutContainer::ExtractAlignmentConstraint(TdxLayoutAlignmentConstraint* AConstraint) {
  FAlignmentConstraints.erase(std::remove(FAlignmentConstraints.begin(), FAlignmentConstraints.end(), AConstraint),
                              FAlignmentConstraints.end());
  // The constraint is neither freed nor parted from its items here.
  if (AConstraint->FContainer == this) AConstraint->FContainer = nullptr;
}

// The constraints die with the container; the items are let go without a
// recalculation of a layout that is going.
void TdxLayoutContainer::destroyAlignmentConstraints() {
  while (!FAlignmentConstraints.empty()) {
    TdxLayoutAlignmentConstraint* constraint = FAlignmentConstraints.back();
    FAlignmentConstraints.pop_back();
    for (TdxCustomLayoutItem* item : constraint->FItems)
      if (item->FExtras) item->FExtras->alignmentConstraint = nullptr;
    // With no items and no container, the destructor skips its own release, which would open an
    // update on the container and search its list.
    constraint->FItems.clear();
    constraint->FContainer = nullptr;
    constraint->FDestroying = true;
    constraint->Free();
  }
}

// Each constraint in the order of its most border value (equal values in
// creation order) is lined up.
bool TdxLayoutContainerViewInfo::AlignItemsByConstraint() {
  const int count = FContainer->AlignmentConstraintCount();
  if (count == 0) return false;
  std::vector<std::pair<int, TdxLayoutAlignmentConstraint*>> order;
  for (int i = 0; i < count; ++i) {
    TdxLayoutAlignmentConstraint* constraint = FContainer->AlignmentConstraints(i);
    // The sort keys are all read before the first constraint is lined up, so later moves do not
    // change the order.
    order.emplace_back(constraint->GetMostBorderValue(0), constraint);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (const auto& entry : order) AlignConstraint(entry.second);
  // True means there were constraints to process, not that their items ended up aligned.
  return true;
}

// All the items, then one fewer, until they line up; the last try that
// fails is taken back, so items that cannot line up stay where they were.
void TdxLayoutContainerViewInfo::AlignConstraint(TdxLayoutAlignmentConstraint* AConstraint) {
  // Items drop out from the end of the list. With three items the tries use 3, then the first 2,
  // and then stop, as one item needs no alignment.
  int n = AConstraint->Count();
  bool aligned = false;
  do {
    AConstraint->AlignItemViewInfos(n);
    // The new offsets show in the bounds after a recalculation, which may also move other items,
    // so the check has to follow it.
    CalculateItemsViewInfo();
    aligned = AConstraint->AreItemViewInfosAligned(n);
    --n;
    if (!aligned) {
      AConstraint->ResetOffsets();
      CalculateItemsViewInfo();
    }
  } while (!aligned && n > 1);
}

}  // namespace layout
