/*
 * Keeps a tree of levels, their views and the data relations between those views in step. Adding a
 * child registers a relation with the parent view's data controller, and assigning a view takes
 * the children's relations out of the old view and registers them with the new one. When a detail
 * is needed, CreateLinkObject clones the pattern view and ties the clone to one master record.
 * FVisibleItems is a filtered copy of FItems that decides whether a level counts as a master, so
 * it has to be rebuilt after a change of order, membership or visibility. Changes of look go
 * through Changed, which asks the grid for a new layout.
 */
#include "lib/grid/cxGridLevel.h"

#include <cstdint>

#include <algorithm>

#include "lib/grid/cxGrid.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomView.h"

namespace grid {

bool cxGridTabAccelSupport = true;

namespace {
// "&x" shows as "x", "&&" as "&".
String levelStripAccelerator(const String& ACaption) {
  String result;
  for (size_t i = 0; i < ACaption.size(); ++i) {
    // The mark is skipped and the character after it is copied whatever it is, so "a&&b" gives
    // "a&b". A lone mark at the end has nothing to escape and is dropped: "Tab&" gives "Tab".
    if (ACaption[i] == u'&' && i + 1 < ACaption.size()) ++i;
    else if (ACaption[i] == u'&') continue;
    result += ACaption[i];
  }
  return result;
}
}  // namespace

// ---- options and styles ---------------------------------------------------------------------

void TcxGridLevelOptions::Assign(rtl::TPersistent* Source) {
  // The setters are used so that each real change reaches this level's grid. The raw colour field
  // is read, not the getter, so clDefault is copied as clDefault and still follows the painter.
  if (auto* source = dynamic_cast<TcxGridLevelOptions*>(Source)) {
    SetDetailFrameColor(source->FDetailFrameColor);
    SetDetailFrameWidth(source->FDetailFrameWidth);
    SetDetailTabsPosition(source->FDetailTabsPosition);
    SetTabsForEmptyDetails(source->FTabsForEmptyDetails);
    return;
  }
  rtl::TPersistent::Assign(Source);
}

TColor TcxGridLevelOptions::DetailFrameColor() const {
  if (FDetailFrameColor != ui::clDefault) return FDetailFrameColor;
  // A level without a grid has no painter of its own to ask, so the standard one answers.
  TcxCustomGrid* grid = FLevel->Control();
  lookandfeel::TcxCustomLookAndFeelPainter* painter =
      grid ? grid->LookAndFeelPainter()
           : lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard);
  return painter->DefaultFixedSeparatorColor();
}

void TcxGridLevelOptions::SetDetailFrameColor(TColor AValue) {
  if (FDetailFrameColor == AValue) return;
  FDetailFrameColor = AValue;
  // A colour takes no space, so the soft update is enough; the setters below ask for the hard one.
  FLevel->Changed(false);
}

void TcxGridLevelOptions::SetDetailFrameWidth(int AValue) {
  // Clamped before the comparison, so -3 on a width of 0 counts as no change.
  if (AValue < 0) AValue = 0;
  if (FDetailFrameWidth == AValue) return;
  FDetailFrameWidth = AValue;
  FLevel->Changed(true);
}

void TcxGridLevelOptions::SetDetailTabsPosition(TcxGridDetailTabsPosition AValue) {
  if (FDetailTabsPosition == AValue) return;
  FDetailTabsPosition = AValue;
  FLevel->Changed(true);
}

void TcxGridLevelOptions::SetTabsForEmptyDetails(bool AValue) {
  if (FTabsForEmptyDetails == AValue) return;
  FTabsForEmptyDetails = AValue;
  FLevel->Changed(true);
}

TcxGridLevelStyles::TcxGridLevelStyles(TcxGridLevel* ALevel) : lookandfeel::TcxStyles(ALevel), FLevel(ALevel) {}

void TcxGridLevelStyles::Changed(int AIndex) {
  lookandfeel::TcxStyles::Changed(AIndex);
  FLevel->Changed(true);
}

void TcxGridLevelStyles::GetTabParams(int AMasterRecordIndex, TcxGridLevel* ATabLevel, core::TcxViewParams& AParams) {
  // One style pointer passes through both handlers by reference: the second sees the first one's
  // choice and may keep or replace it. If it is still null at the end, no style is forced.
  lookandfeel::TcxStyle* style = nullptr;
  if (OnGetTabStyle) OnGetTabStyle(FLevel, ATabLevel, style);
  if (ATabLevel) {
    TcxGridLevelStyles* own = ATabLevel->Styles();
    if (own->OnGetOwnTabStyle) own->OnGetOwnTabStyle(ATabLevel, AMasterRecordIndex, style);
  }
  // The record index itself travels in the untyped data argument. It is a number, not an address,
  // and must not be dereferenced.
  GetViewParams(isTab, reinterpret_cast<void*>(std::intptr_t{AMasterRecordIndex}), AParams, style);
}

void TcxGridLevelStyles::GetTabDefaultParams(core::TcxViewParams& AParams) {
  GetViewParams(isTab, nullptr, AParams, nullptr);
}

void TcxGridLevelStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  // The base values come first and stand as they are when the level has no grid; with a grid, font
  // and colours are then overwritten.
  lookandfeel::TcxStyles::GetDefaultViewParams(Index, AData, AParams);
  TcxCustomGrid* grid = FLevel->Control();
  if (!grid) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = grid->LookAndFeelPainter();
  AParams.Font = grid->Font();
  if (Index == isTab) {
    AParams.Color = painter->DefaultTabColor();
    AParams.TextColor = painter->DefaultTabTextColor();
  } else if (Index == isTabsBackground) {
    AParams.Color = FLevel->IsRoot() ? painter->DefaultRootTabsBackgroundColor() : painter->DefaultTabsBackgroundColor();
  }
}

// ---- the level ----------------------------------------------------------------------------

TcxGridLevel::TcxGridLevel(rtl::TComponent* AOwner) : core::TcxComponent(AOwner) {}

void TcxGridLevel::AfterConstruction() {
  core::TcxComponent::AfterConstruction();
  FImageIndex = -1;
  // Made here and not in the constructor because GetOptionsClass is virtual: during construction a
  // derived level's override would not be reached.
  FOptions.reset(GetOptionsClass()(this));
  FStyles = std::make_unique<TcxGridLevelStyles>(this);
  FVisible = true;
}

TcxGridLevelOptionsClass TcxGridLevel::GetOptionsClass() {
  return [](TcxGridLevel* ALevel) { return new TcxGridLevelOptions(ALevel); };
}

// Each child's destructor calls RemoveItem on this level, which shortens FItems and ends the loop.
// Children go first, while this level's view and lists still exist for that call; the view and the
// parent link follow, and options and styles go last.
TcxGridLevel::~TcxGridLevel() {
  while (!FItems.empty()) FItems.back()->Free();
  if (FGridView) SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
  FStyles.reset();
  FOptions.reset();
}

bool TcxGridLevel::IsRoot() const { return FControl && FControl->Levels() == this; }
bool TcxGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }

int TcxGridLevel::Level() const {
  // Starts at -1 so that the root yields -1, a top level 0 and its child 1.
  int depth = -1;
  for (const TcxGridLevel* p = FParent; p; p = p->FParent) ++depth;
  return depth;
}

int TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto& items = FParent->FItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TcxGridLevel::SetIndex(int AValue) {
  if (FParent) FParent->ChangeItemIndex(this, AValue);
}

TcxGridLevel* TcxGridLevel::GetAvailableItem() const {
  // Nothing is offered while the grid is being destroyed, so no level gets activated on the way
  // down.
  if (FVisibleItems.empty() || (FControl && FControl->IsDestroyingGrid())) return nullptr;
  return FVisibleItems.front();
}

// Keeps the order of FItems. IsMaster and VisibleCount read the result, so they give the old
// answer until this has run.
void TcxGridLevel::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TcxGridLevel* item : FItems)
    if (item->Visible()) FVisibleItems.push_back(item);
}

namespace {

// A view's records are made by kind (master rows only in a master view):
// when the level starts or stops having details, they are made again.
void refreshRecordsIfMasterChanged(TcxCustomGridView* AView, bool AWasMaster, bool AIsMaster) {
  if (AWasMaster == AIsMaster) return;
  if (auto* table = dynamic_cast<TcxCustomGridTableView*>(AView))
    if (TcxCustomGridTableViewData* data = table->ViewData()) data->Refresh(data->RecordCount());
}

}  // namespace

TcxGridLevel* TcxGridLevel::Add() {
  // Validated before the level is created, so an exception here leaves no stray level behind.
  if (FGridView) FGridView->ValidateMasterDetailRelationship(true);
  auto* level = rtl::Create<TcxGridLevel>(FControl ? FControl->Owner() : nullptr);
  AddItem(level);
  return level;
}

void TcxGridLevel::AddItem(TcxGridLevel* AItem) {
  auto body = [&] {
    // Read before the lists change; the comparison after the refresh needs the state from before.
    const bool wasMaster = IsMaster();
    FItems.push_back(AItem);
    AItem->FControl = FControl;
    AItem->FParent = this;
    RefreshVisibleItemsList();
    AddDataRelation(AItem);
    refreshRecordsIfMasterChanged(FGridView, wasMaster, IsMaster());
    // The first usable top level becomes active by itself, but an active level that is already set
    // is left alone.
    if (IsRoot() && FControl && !FControl->ActiveLevel()) FControl->SetActiveLevel(GetAvailableItem());
    Changed(true);
  };
  if (FControl) {
    FControl->BeginUpdate();
    // EndUpdate runs even if the body throws, so the grid does not stay locked.
    TryFinally(body, [this] { FControl->EndUpdate(); });
  } else {
    body();
  }
}

void TcxGridLevel::RemoveItem(TcxGridLevel* AItem) {
  auto body = [&] {
    const bool wasMaster = IsMaster();
    FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
    FVisibleItems.erase(std::remove(FVisibleItems.begin(), FVisibleItems.end(), AItem), FVisibleItems.end());
    AItem->FParent = nullptr;
    RemoveDataRelation(AItem);
    // During grid destruction the records are not rebuilt, and the update lock below is left out
    // as well.
    if (FControl && !FControl->IsDestroyingGrid()) refreshRecordsIfMasterChanged(FGridView, wasMaster, IsMaster());
    // The grid must not go on pointing at a level that has left the tree.
    if (FControl && FControl->ActiveLevel() == AItem) FControl->SetActiveLevel(nullptr);
    Changed(true);
  };
  if (FControl && !FControl->IsDestroyingGrid()) {
    FControl->BeginUpdate();
    TryFinally(body, [this] { FControl->EndUpdate(); });
  } else {
    body();
  }
}

void TcxGridLevel::ChangeItemIndex(TcxGridLevel* AItem, int AIndex) {
  const int count = Count();
  // Out-of-range positions are pulled to the nearest end: with four children, 9 becomes 3.
  AIndex = std::clamp(AIndex, 0, count - 1);
  const int old = AItem->Index();
  if (old < 0 || old == AIndex) return;
  FItems.erase(FItems.begin() + old);
  // AIndex is the final position, counted after the removal. Moving A to 2 in A B C D gives B C D
  // and then B C A D.
  FItems.insert(FItems.begin() + AIndex, AItem);
  RefreshVisibleItemsList();
  if (FGridView && AItem->FDataRelation) {
    data::TcxCustomDataRelationList* relations = FGridView->DataController()->Relations();
    // The relation follows its level to the same index, so the relation order matches the child
    // order.
    relations->Move(relations->IndexOf(AItem->FDataRelation), AIndex);
  }
  Changed(true);
}

void TcxGridLevel::AddDataRelation(TcxGridLevel* AChild) {
  // Without a view there is nowhere to register the child; SetGridView does it later for each
  // child.
  if (!FGridView) return;
  AChild->FDataRelation = FGridView->DataController()->Relations()->Add(AChild);
  if (AChild->FGridView)
    AChild->SetupMasterRelation(AChild->Visible(), AChild->FGridView->DataController()->IsPattern());
}

void TcxGridLevel::RemoveDataRelation(TcxGridLevel* AChild) {
  data::TcxCustomDataRelation* relation = AChild->FDataRelation;
  // Cleared before the removal, so code called from Remove finds no relation on the child.
  AChild->FDataRelation = nullptr;
  if (relation) relation->RelationList()->Remove(relation);
}

void TcxGridLevel::SetupMasterRelation(bool AVisible, bool AIsPattern) {
  if (!FGridView) return;
  // A visible level's view is bound to the level's own relation; a hidden one is bound to none.
  if (AVisible) FGridView->DataController()->SetMasterMode(FDataRelation, AIsPattern);
  else FGridView->DataController()->SetMasterMode(nullptr, true);
}

void TcxGridLevel::SetGridView(TcxCustomGridView* AValue) {
  if (FGridView == AValue) return;
  if (AValue) {
    // Both checks come before any state is touched: as a detail when the level lies below the top,
    // and as a master when it has children.
    if (FParent && !IsTop()) AValue->ValidateMasterDetailRelationship(false);
    if (!FItems.empty()) AValue->ValidateMasterDetailRelationship(true);
    if (TcxGridLevel* other = AValue->Level()) {
      // A view serves one level at a time, so the level that holds it lets go first.
      if (other != this && other->GridView() == AValue) other->SetGridView(nullptr);
    }
  }
  TcxCustomGridView* old = FGridView;
  // Has to be read before the old view is unlinked; settle uses it to hand the focus on.
  const bool oldWasFocused = old && old->Focused();
  if (old) {
    old->BeginUpdate();
    TryFinally(
        [&] {
          // These relations live in the old view's data controller and would otherwise stay there
          // after the switch.
          for (TcxGridLevel* child : FItems) RemoveDataRelation(child);
        },
        [old] { old->CancelUpdate(); });
    old->SetLevelLink(nullptr);
  }
  FGridView = AValue;
  if (AValue) AValue->SetControl(FControl);
  if (FParent) FParent->RefreshVisibleItemsList();
  auto settle = [&] {
    if (FGridView) {
      // The new view takes the focus from the old one, or takes it when the level had no view and
      // nothing in the grid is focused.
      if ((!old && FControl && !FControl->FocusedView()) || oldWasFocused) FGridView->SetFocused(true);
    } else if (old && oldWasFocused) {
      old->SetFocused(false);
    }
    if (old && !old->IsDestroyingView()) old->SetControl(old->StorageControl());
  };
  if (AValue) {
    AValue->BeginUpdate();
    TryFinally(
        [&] {
          if (old && !old->IsDestroyingView()) old->DataController()->SetMasterMode(nullptr, true);
          AValue->SetLevel(this);
          // A top level's view is bound as a working view, a deeper one as a pattern for clones.
          SetupMasterRelation(FVisible, !IsTop());
          for (TcxGridLevel* child : FItems) AddDataRelation(child);
          Changed(false);
        },
        [&] {
          AValue->EndUpdate();
          settle();
        });
  } else {
    if (old && !old->IsDestroyingView()) old->DataController()->SetMasterMode(nullptr, true);
    settle();
  }
}

TcxCustomGridView* TcxGridLevel::CreateLinkObject(data::TcxCustomDataRelation* ARelation, int AMasterRecordIndex) {
  TcxCustomGridView* pattern = FGridView;
  // The handler may swap the view for this record or clear it; a null result means the record gets
  // no detail here.
  if (FOnGetGridView) FOnGetGridView(this, AMasterRecordIndex, pattern);
  if (!pattern || !FVisible) return nullptr;
  TcxCustomGridView* clone = pattern->CreateCloned(FControl);
  clone->BeginUpdate();
  try {
    clone->AssignPattern(pattern);
    data::TcxCustomDataRelationList* relations = clone->DataController()->Relations();
    relations->BeginUpdateQuiet();
    TryFinally(
        [&] {
          // The child relations come from the level's own view even if the handler chose another,
          // since that is where AddDataRelation registered them.
          TcxCustomGridView* source = FGridView ? FGridView : pattern;
          relations->Assign(source->DataController()->Relations());
          clone->DataController()->SetMasterRelation(ARelation, AMasterRecordIndex);
        },
        [relations] { relations->EndUpdateQuiet(); });
    clone->SetLevelLink(this);
    clone->CancelUpdate();
  } catch (...) {
    // The clone is not yet known to its pattern here, so it is deleted before the exception
    // travels on.
    delete clone;
    throw;
  }
  pattern->AddClone(clone);
  return clone;
}

void TcxGridLevel::Changed(bool AHardUpdate) {
  if (!FControl) return;
  if (AHardUpdate) FControl->SizeChanged();
  else FControl->LayoutChanged();
}

void TcxGridLevel::CheckHeight(int& AHeight) {
  if (AHeight < 0) AHeight = 0;
  // A limit of 0 means none. With a limit of 200, 350 becomes 200 and 120 stays.
  if (FMaxDetailHeight != 0 && AHeight > FMaxDetailHeight) AHeight = FMaxDetailHeight;
}

void TcxGridLevel::Deactivate() {
  if (FGridView) FGridView->Deactivate();
}

void TcxGridLevel::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  Changed(true);
}

String TcxGridLevel::GetDisplayCaption() {
  return cxGridTabAccelSupport ? levelStripAccelerator(FCaption) : FCaption;
}

void TcxGridLevel::SetImageIndex(int AValue) {
  if (AValue < -1) AValue = -1;
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed(true);
}

void TcxGridLevel::SetMaxDetailHeight(int AValue) {
  if (AValue < 0) AValue = 0;
  if (FMaxDetailHeight == AValue) return;
  FMaxDetailHeight = AValue;
  Changed(true);
}

bool TcxGridLevel::Active() const { return FControl && FControl->ActiveLevel() == this; }

void TcxGridLevel::SetActive(bool AValue) {
  // Only a top level can be switched on. Past this test FControl is set: an active level has one,
  // and a top level got its parent's in AddItem.
  if (Active() == AValue || (AValue && !IsTop())) return;
  if (AValue) FControl->SetActiveLevel(this);
  else FControl->SetActiveLevel(nullptr);
}

bool TcxGridLevel::ActuallyVisible() const {
  if (IsRoot()) return true;
  if (!FVisible || !FParent) return false;
  // Only the active top level is on show, so everything below an inactive one counts as hidden
  // too. CanBeVisible is the same walk without this test.
  if (IsTop() && !Active()) return false;
  return FParent->ActuallyVisible();
}

bool TcxGridLevel::CanBeVisible() const {
  if (IsRoot()) return true;
  return FVisible && FParent && FParent->CanBeVisible();
}

void TcxGridLevel::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  // When showing, the relation is bound before the parent reacts; when hiding, it is released at
  // the very end, after the active level and the focus have been dealt with.
  if (AValue && FGridView) SetupMasterRelation(true, FGridView->DataController()->IsPattern());
  if (FParent) FParent->ItemVisibleChanged(this);
  if (FControl) {
    if (!AValue && Active()) FControl->SetActiveLevel(nullptr);
    else if (AValue && IsTop() && !FControl->ActiveLevel()) FControl->SetActiveLevel(this);
  }
  Changed(true);
  if (FControl) FControl->CheckFocusedView();
  if (!AValue && FGridView) SetupMasterRelation(false, true);
}

void TcxGridLevel::ItemVisibleChanged(TcxGridLevel* AItem) {
  // The item's flag has already changed, but the list has not, so this is still the old count.
  // Hiding the only visible child goes from 1 to 0 and rebuilds the records; going from 2 to 1
  // does not.
  const int previous = VisibleCount();
  RefreshVisibleItemsList();
  refreshRecordsIfMasterChanged(FGridView, previous > 0, IsMaster());
  if (FGridView) FGridView->DetailVisibleChanged(AItem, previous, VisibleCount());
}

void TcxGridLevel::GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) {
  for (TcxGridLevel* item : FItems)
    if (item->Owner() == ARoot) AProc(item);
}

void TcxGridLevel::SetChildOrder(rtl::TComponent* AChild, int AOrder) {
  if (auto* level = dynamic_cast<TcxGridLevel*>(AChild)) ChangeItemIndex(level, AOrder);
}

rtl::TComponent* TcxGridLevel::GetParentComponent() const {
  // The root level is not shown as a parent: a top level names the grid, and SetParentComponent
  // maps the grid back to its root level.
  if (IsTop()) return FControl;
  return FParent;
}

void TcxGridLevel::SetParentComponent(rtl::TComponent* AParent) {
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(AParent)) grid->Levels()->AddItem(this);
  else if (auto* level = dynamic_cast<TcxGridLevel*>(AParent)) level->AddItem(this);
}

}  // namespace grid
