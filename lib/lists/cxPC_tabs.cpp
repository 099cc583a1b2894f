// The tab model (tab list, tabs, the new-tab button), the tab layout list
// that follows it, and the tab image list.
#include <algorithm>

#include "lib/core/cxImageList.h"
#include "lib/core/dxCore.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCConsts.h"
#include "platform/rtl/format.h"

namespace lists {

// ---------------------------------------------------------------------------
// TcxTab
// ---------------------------------------------------------------------------

TcxTab::TcxTab(TcxTabs* ATabs) : FTabs(ATabs) {}

// Destroy handlers run first, while the tab is still in its list and its fields are intact, so a
// handler can still ask for its index or caption. They receive the address of a pointer to this
// tab. Only after that does DoDestroy take the tab out of the list.
TcxTab::~TcxTab() {
  TcxTab* self = this;
  if (FDestroyHandlers) FDestroyHandlers->CallEvents(this, &self);
  DoDestroy();
}

// Created on first use, so a tab nobody watches carries just a null pointer; the destructor tests
// for that.
core::TcxEventHandlerCollection* TcxTab::DestroyHandlers() {
  if (!FDestroyHandlers) FDestroyHandlers = std::make_unique<core::TcxEventHandlerCollection>();
  return FDestroyHandlers.get();
}

// While TcxTabs is clearing or being destroyed it has already emptied its own vector, so the
// removal and its layout change are skipped. A tab detached by RemoveTab has no FTabs and skips
// them too.
void TcxTab::DoDestroy() {
  if (FTabs && !FTabs->IsTabsCleaning()) FTabs->RemoveItem(this);
}

void TcxTab::Changed(TcxPCTabPropertyChanged AProperty) {
  if (FTabs) FTabs->Changed(this, AProperty);
}

void TcxTab::SetAllowCloseButton(bool AValue) {
  if (FAllowCloseButton == AValue) return;
  FAllowCloseButton = AValue;
  Changed(TcxPCTabPropertyChanged::tpcLayout);
}

void TcxTab::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  Changed(TcxPCTabPropertyChanged::tpcLayout);
}

void TcxTab::SetColor(ui::TColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  Changed(TcxPCTabPropertyChanged::tpcColor);
}

void TcxTab::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  Changed(TcxPCTabPropertyChanged::tpcEnabled);
}

void TcxTab::SetHighlighted(bool AValue) {
  if (FHighlighted == AValue) return;
  FHighlighted = AValue;
  Changed(TcxPCTabPropertyChanged::tpcHighlighted);
}

// Negative values collapse to -1 before the comparison, so setting -5 on a tab that holds -1
// changes nothing and tells nobody.
void TcxTab::SetImageIndex(int AValue) {
  if (AValue < 0) AValue = -1;
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed(TcxPCTabPropertyChanged::tpcLayout);
}

// The result depends on whether the tab is laid out. Without a view info the flag is simply stored
// and no change is raised. With one, FTabs is known to be set, since GetViewInfo found the view
// info through it, and a request to select is first checked against the control's selection mode.
void TcxTab::SetSelected(bool AValue) {
  if (FSelected == AValue) return;
  TcxTabViewInfo* viewInfo = GetViewInfo();
  if (!viewInfo) {
    FSelected = AValue;
    return;
  }
  TcxCustomTabControlProperties* properties = FTabs->Properties();
  if (AValue) {
    // Where multiple selection is possible, selecting a second tab switches the properties into
    // multi-select mode before the flag is set. If no other tab is selected the mode stays as it
    // is.
    if (viewInfo->GetControlViewInfo()->AllowMultiSelect() || viewInfo->CanMultiSelect()) {
      for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Tabs(i) != this && FTabs->Tabs(i)->Selected()) {
          properties->SetMultiSelect(true);
          break;
        }
    } else if (GetIndex() != properties->TabIndex()) {
      // Without multiple selection only the tab at TabIndex may become selected. A request from
      // another tab is dropped, with FSelected unchanged and no change raised.
      return;
    }
  }
  FSelected = AValue;
  Changed(TcxPCTabPropertyChanged::tpcSelected);
}

void TcxTab::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(TcxPCTabPropertyChanged::tpcVisible);
}

// A detached tab answers -1, and so does the new-tab button: it has an FTabs but is not among the
// tabs of that list.
int TcxTab::GetIndex() const { return FTabs ? FTabs->IndexOfTab(this) : -1; }

// While the tab belongs to a list the properties decide which image it shows, and the stored
// FImageIndex is used directly only after it is detached. Code that needs the stored value, such
// as AssignTo, reads the field.
int TcxTab::GetImageIndex() const {
  return FTabs ? FTabs->Properties()->GetImageIndex(const_cast<TcxTab*>(this)) : FImageIndex;
}

// A linear search through the laid-out tabs. Null is a normal answer: a hidden tab gets no view
// info, and there is no list to search before the control's view info exists.
TcxTabViewInfo* TcxTab::GetViewInfo() const {
  TcxTabsViewInfo* list = FTabs ? FTabs->GetViewInfo() : nullptr;
  if (!list) return nullptr;
  for (int i = 0; i < list->Count(); ++i)
    if (list->ViewInfos(i)->Tab() == this) return list->ViewInfos(i);
  return nullptr;
}

int TcxTab::VisibleIndex() const {
  TcxTabViewInfo* viewInfo = GetViewInfo();
  return viewInfo ? viewInfo->GetVisibleIndex() : -1;
}

bool TcxTab::IsMainTab() const {
  TcxTabViewInfo* viewInfo = GetViewInfo();
  return viewInfo && viewInfo->IsMainTab();
}

// Caption, Enabled and Highlighted are written straight into the target's fields and raise no
// change by themselves, while image index, visibility and selection go through the setters with
// their checks. SetSelected comes last and may refuse the value, depending on the target's own
// control.
void TcxTab::AssignTo(rtl::TPersistent* Dest) {
  if (auto* dest = dynamic_cast<TcxTab*>(Dest)) {
    dest->FCaption = FCaption;
    dest->FEnabled = FEnabled;
    dest->FHighlighted = FHighlighted;
    dest->SetImageIndex(FImageIndex);
    dest->SetObject(FObject);
    dest->SetVisible(FVisible);
    dest->SetSelected(FSelected);
  } else {
    rtl::TPersistent::AssignTo(Dest);
  }
}

// The button starts hidden. The field is written directly, so no change is raised while the button
// is still being constructed and the list does not yet point to it.
TcxPCNewButton::TcxPCNewButton(TcxTabs* ATabs) : TcxTab(ATabs) { FVisible = false; }

void TcxPCNewButton::SetWidth(int AValue) {
  if (FWidth == AValue) return;
  FWidth = AValue;
  Changed(TcxPCTabPropertyChanged::tpcLayout);
}

// ---------------------------------------------------------------------------
// TcxTabs
// ---------------------------------------------------------------------------

TcxTabs::TcxTabs(TcxCustomTabControlProperties* AProperties) : FProperties(AProperties) {}

// The button points back to this list but is not put into FTabItems, so Count, Tabs and IndexOfTab
// do not see it; FNewButton is its only owner.
void TcxTabs::AfterConstruction() {
  rtl::TStrings::AfterConstruction();
  FNewButton = CreateNewButton();
}

// Listeners are told first, while the tabs still exist, so that TcxTabsViewInfo can drop its view
// infos and its pointer to this list. The button goes next: its destructor calls RemoveItem, which
// does not find it and raises no change. The tabs go last, with the cleaning flag up and the
// vector already empty.
TcxTabs::~TcxTabs() {
  TcxTabs* self = this;
  FDestroyHandlers.CallEvents(this, &self);
  while (FDestroyHandlers.Count() > 0) FDestroyHandlers.Delete(0);
  DestroyNewButton();
  FIsTabsCleaning = true;
  std::vector<TcxTab*> tabs;
  tabs.swap(FTabItems);
  for (TcxTab* tab : tabs) delete tab;
}

TcxPCNewButton* TcxTabs::CreateNewButton() { return new TcxPCNewButton(this); }

void TcxTabs::DestroyNewButton() {
  delete FNewButton;
  FNewButton = nullptr;
}

// Accepts 0 to GetCount() - 1, so with an empty list each index is an error. Insert does its own
// check because it also allows the position just past the end.
void TcxTabs::CheckIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) Error(u"List index out of bounds (%d)", AIndex);
}

TcxTab* TcxTabs::Tabs(int AIndex) const {
  CheckIndex(AIndex);
  return FTabItems[AIndex];
}

// Each state question of each tab asks for its index: the last place found
// answers while it holds, and a search notes every tab's place at once.
int TcxTabs::IndexOfTab(const TcxTab* ATab) const {
  if (!ATab) return -1;
  const int hint = ATab->indexHint_;
  // The hint is only a guess, trusted after a bounds check and a pointer comparison. If a tab with
  // hint 2 is pushed to place 3 by an insertion before it, slot 2 holds another tab and the search
  // below runs.
  if (hint >= 0 && hint < static_cast<int>(FTabItems.size()) && FTabItems[size_t(hint)] == ATab) return hint;
  int found = -1;
  for (size_t i = 0; i < FTabItems.size(); ++i) {
    // The loop does not stop at the match, because the point of the pass is to refresh the hints
    // of all tabs, so that the following questions are answered without a search.
    FTabItems[i]->indexHint_ = static_cast<int>(i);
    if (FTabItems[i] == ATab) found = static_cast<int>(i);
  }
  return found;
}

// The index counts laid-out tabs, not tabs in the list, so hidden tabs are skipped. The last place
// may hold the new-tab button. An index out of range gives null instead of an error.
TcxTab* TcxTabs::GetVisibleTab(int AVisibleIndex) const {
  TcxTabsViewInfo* list = GetViewInfo();
  if (!list || AVisibleIndex < 0 || AVisibleIndex >= list->Count()) return nullptr;
  return list->ViewInfos(AVisibleIndex)->Tab();
}

TcxTabsViewInfo* TcxTabs::GetViewInfo() const {
  TcxCustomTabControlViewInfo* viewInfo = FProperties->GetViewInfo();
  return viewInfo ? viewInfo->TabsViewInfo() : nullptr;
}

// Position GetCount() is allowed and appends. The update lock holds back Changed until the tab is
// in place and filled in, and both exits must release it or later changes would stay silent.
void TcxTabs::Insert(int AIndex, const String& S) {
  if (AIndex < 0 || AIndex > GetCount()) Error(u"List index out of bounds (%d)", AIndex);
  BeginUpdate();
  try {
    auto* tab = new TcxTab(this);
    FTabItems.insert(FTabItems.begin() + AIndex, tab);
    // A new tab takes its insertion position as image index: one inserted at 2 shows image 2.
    // Later insertions or moves do not adjust the number.
    tab->FImageIndex = AIndex;
    tab->FCaption = S;
    // The host's state is asked last: finding it is the costly part.
    if (GetCount() == 1 && FProperties->TabIndex() == -1 && !FProperties->IsLoading()) FProperties->StoreTabIndex(0);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxTabs::Delete(int AIndex) {
  CheckIndex(AIndex);
  delete FTabItems[AIndex];  // takes itself out of the list
}

// Reached from the destructor of a tab, so the change names no tab: listeners must not be handed
// an object that is half destroyed. A tab that is not in the list is ignored without a change.
void TcxTabs::RemoveItem(TcxTab* ATab) {
  auto it = std::find(FTabItems.begin(), FTabItems.end(), ATab);
  if (it == FTabItems.end()) return;
  FTabItems.erase(it);
  Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
}

// NewIndex is the place the tab has after the move. With A, B, C, D, Move(0, 2) first leaves B, C,
// D and then inserts before D, giving B, C, A, D. Both indexes are checked before the list is
// touched.
void TcxTabs::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TcxTab* tab = FTabItems[CurIndex];
  FTabItems.erase(FTabItems.begin() + CurIndex);
  FTabItems.insert(FTabItems.begin() + NewIndex, tab);
  Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
}

// The vector is swapped out before the first delete, so code called from a tab's destructor sees
// an empty list, and the flag keeps those destructors from removing themselves one by one.
// Listeners get a single layout change at the end, after the flag is down again.
void TcxTabs::Clear() {
  FIsTabsCleaning = true;
  try {
    std::vector<TcxTab*> tabs;
    tabs.swap(FTabItems);
    for (TcxTab* tab : tabs) delete tab;
  } catch (...) {
    FIsTabsCleaning = false;
    Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
    throw;
  }
  FIsTabsCleaning = false;
  Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
}

// Runs when the outermost update lock opens or closes. Changes made under the lock were dropped
// one by one, and this single layout change for the whole list stands in for them.
void TcxTabs::SetUpdateState(bool AUpdating) {
  if (!AUpdating) Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
}

String TcxTabs::Get(int AIndex) const { return Tabs(AIndex)->Caption(); }

TObject* TcxTabs::GetObject(int AIndex) const { return Tabs(AIndex)->Object(); }

void TcxTabs::Put(int AIndex, const String& S) { Tabs(AIndex)->SetCaption(S); }

void TcxTabs::PutObject(int AIndex, TObject* AObject) { Tabs(AIndex)->SetObject(AObject); }

// The gate through which the tabs and the list report changes. A null ATab means the list as a
// whole. Changes made under an update lock, or while the host is loading or being destroyed, are
// dropped here and not queued. A missing component state counts as neither loading nor destroying.
void TcxTabs::Changed(TcxTab* ATab, TcxPCTabPropertyChanged AProperty) {
  if (UpdateCount() > 0) return;
  // One look for the host's state serves both questions.
  const lookandfeel::IcxControlComponentState* state = FProperties->ComponentState();
  if (state && (state->IsLoading() || state->IsDestroying())) return;
  TcxTabsChangedArgs args{ATab, AProperty};
  FChangedHandlers.CallEvents(this, &args);
}

// Takes a tab out without deleting it: the caller becomes responsible for it, and with FTabs null
// its destructor no longer reaches back here. The lock on the changing event spans the removal and
// its layout change, and must be released on the error path too.
void TcxTabs::RemoveTab(TcxTab* ATab) {
  FProperties->LockChangingEvent();
  try {
    auto it = std::find(FTabItems.begin(), FTabItems.end(), ATab);
    if (it != FTabItems.end()) {
      FTabItems.erase(it);
      ATab->FTabs = nullptr;
      Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
    }
  } catch (...) {
    FProperties->UnlockChangingEvent();
    throw;
  }
  FProperties->UnlockChangingEvent();
}

// ---------------------------------------------------------------------------
// TcxTabsViewInfo
// ---------------------------------------------------------------------------

TcxTabsViewInfo::TcxTabsViewInfo(TcxCustomTabControlViewInfo* AControlViewInfo, TcxTabs* ATabs)
    : FControlViewInfo(AControlViewInfo), FTabs(ATabs) {
  // Each subscription is undone in the destructor by binding the same method to the same object
  // again, so the two places have to be kept in step.
  FTabs->ChangedHandlers()->Add(core::TcxEventHandler::bind<&TcxTabsViewInfo::TabsChangedHandler>(this));
  FTabs->DestroyHandlers()->Add(core::TcxEventHandler::bind<&TcxTabsViewInfo::TabsDestroyHandler>(this));
  CreateViewInfos();
}

TcxTabsViewInfo::~TcxTabsViewInfo() {
  // FTabs is null here if the tabs were destroyed first; their handler collections are then gone
  // and must not be touched.
  if (FTabs) {
    FTabs->ChangedHandlers()->Remove(core::TcxEventHandler::bind<&TcxTabsViewInfo::TabsChangedHandler>(this));
    FTabs->DestroyHandlers()->Remove(core::TcxEventHandler::bind<&TcxTabsViewInfo::TabsDestroyHandler>(this));
  }
  DestroyViewInfos();
}

// Gives each visible tab a view info in list order, so positions here differ from tab indexes once
// a tab is hidden: with A, hidden B and C, C is at 0-based place 1 here but has tab index 2. The
// new-tab button, if visible and not in design mode, comes last, which keeps the places of the
// real tabs unaffected by it.
void TcxTabsViewInfo::CreateViewInfos() {
  if (!FTabs) return;
  for (int i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Tabs(i)->Visible()) FViewInfos.push_back(std::make_unique<TcxTabViewInfo>(this, FTabs->Tabs(i)));
  TcxPCNewButton* newButton = FTabs->NewButton();
  if (newButton && newButton->Visible() && !FControlViewInfo->IsDesigning())
    FViewInfos.push_back(std::make_unique<TcxPCNewButtonViewInfo>(this, newButton));
}

void TcxTabsViewInfo::DestroyViewInfos() {
  // Freed one by one from the end so that destruction notices find the list
  // consistent.
  while (!FViewInfos.empty()) {
    // The pointer is moved out first, so pop_back removes an empty slot and the view info itself
    // dies at the end of this pass, when the list no longer counts it.
    std::unique_ptr<TcxTabViewInfo> last = std::move(FViewInfos.back());
    FViewInfos.pop_back();
  }
}

// As the tabs' indexes: the last place found, else one pass noting all.
int TcxTabsViewInfo::IndexOf(const TcxTabViewInfo* AViewInfo) const {
  if (!AViewInfo) return -1;
  const int hint = AViewInfo->indexHint_;
  if (hint >= 0 && hint < Count() && FViewInfos[size_t(hint)].get() == AViewInfo) return hint;
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    FViewInfos[size_t(i)]->indexHint_ = i;
    if (FViewInfos[size_t(i)].get() == AViewInfo) found = i;
  }
  return found;
}

// The flag is a standing request to rebuild. While the properties are locked the request is
// recorded, even if none was pending, and the old view infos stay in use; once unlocked, a call
// rebuilds only if the flag is set.
void TcxTabsViewInfo::RecreateViewInfos() {
  if (FTabs && FTabs->Properties()->IsUpdateLocked()) {
    FNeedRecreateViewInfos = true;
    return;
  }
  if (FNeedRecreateViewInfos) {
    DestroyViewInfos();
    CreateViewInfos();
  }
  FNeedRecreateViewInfos = false;
}

void TcxTabsViewInfo::RemoveViewInfo(TcxTabViewInfo* AViewInfo) {
  const int index = IndexOf(AViewInfo);
  if (index < 0) return;
  // Held in a local so that the view info is destroyed after the vector has closed the gap.
  std::unique_ptr<TcxTabViewInfo> removed = std::move(FViewInfos[index]);
  FViewInfos.erase(FViewInfos.begin() + index);
}

int TcxTabsViewInfo::GetTabDefaultHeight() const { return FTabs ? FTabs->Properties()->TabHeight() : 0; }

void TcxTabsViewInfo::CalculateNormalSizes() {
  FTabNormalHeight = FControlViewInfo->GetPainter()->CalculateTabNormalHeight();
  for (auto& viewInfo : FViewInfos) viewInfo->CalculateNormalWidth();
}

void TcxTabsViewInfo::CalculateTabParts() {
  for (auto& viewInfo : FViewInfos) viewInfo->CalculateParts();
}

// Searches from the end for the last entry that stands for a real tab and so passes over the
// new-tab button. Zero is also the answer when there is no such entry, so it does not prove that
// place 0 exists.
int TcxTabsViewInfo::GetMaxMainTabIndex() const {
  for (int i = Count() - 1; i >= 0; --i)
    if (FViewInfos[i]->GetIndex() >= 0) return i;
  return 0;
}

// Acts on the request left by TabsChangedHandler when the main tab was hidden, and moves the tab
// index to the tab now shown as main. The request is cleared even if no suitable tab was found.
void TcxTabsViewInfo::CheckTabIndex() {
  if (FNeedCheckTabIndex) {
    const int main = FControlViewInfo->MainTabVisibleIndex();
    if (main >= 0 && main < Count() && FViewInfos[main]->GetIndex() >= 0)
      FControlViewInfo->SetTabIndex(FViewInfos[main]->GetIndex());
  }
  FNeedCheckTabIndex = false;
}

// The range may start below zero or end past the list, so both ends are limited here. The first
// tab that claims the point wins.
bool TcxTabsViewInfo::CalculateHitTest(TcxCustomTabControlHitTest* AHitTest) {
  int first, last;
  FControlViewInfo->InitializeVisibleTabRange(first, last);
  for (int i = std::max(first, 0); i <= last && i < Count(); ++i)
    if (FViewInfos[i]->GetHitTest(AHitTest)) return true;
  return false;
}

bool TcxTabsViewInfo::HandleDialogChar(int AKey) {
  for (auto& viewInfo : FViewInfos)
    if (viewInfo->HandleDialogChar(AKey)) return true;
  return false;
}

void TcxTabsViewInfo::RepaintTab(int AVisibleIndex, TcxPCTabPropertyChanged AProperty) {
  FControlViewInfo->RepaintTab(AVisibleIndex, AProperty);
}

// Turns a change in the tabs into either a new layout or the repaint of one tab. The view info and
// its visible index are looked up at the start, because the view info may be removed further down.
void TcxTabsViewInfo::TabsChangedHandler(TObject* Sender, const void* AEventArgs) {
  const auto* args = static_cast<const TcxTabsChangedArgs*>(AEventArgs);
  const bool layout = args->Property == TcxPCTabPropertyChanged::tpcLayout ||
                      args->Property == TcxPCTabPropertyChanged::tpcVisible;
  if (layout) FNeedRecreateViewInfos = true;
  TcxTabViewInfo* viewInfo = args->Tab ? args->Tab->GetViewInfo() : nullptr;
  const int visibleIndex = viewInfo ? viewInfo->GetVisibleIndex() : -1;
  // Only laid-out tabs have a view info, so reaching this branch means a shown tab has just been
  // hidden. A tab that becomes visible has none yet and gets one at the next rebuild. IsMainTab
  // has to be asked before the removal, since the view info answers it.
  if (args->Property == TcxPCTabPropertyChanged::tpcVisible && viewInfo) {
    if (FTabs->Properties()->TabIndexTabMustBeVisible() && viewInfo->IsMainTab()) FNeedCheckTabIndex = true;
    RemoveViewInfo(viewInfo);
  }
  // Under an update lock the flags set above stay up for later, and nothing is laid out or painted
  // now.
  if (FTabs->Properties()->IsUpdateLocked()) return;
  if (layout)
    FControlViewInfo->IControl()->RequestLayout();
  else if (visibleIndex >= 0)
    RepaintTab(visibleIndex, args->Property);
}

// The view infos refer to tabs about to be deleted, so they go first. Clearing FTabs then keeps
// the destructor from unsubscribing from a list that no longer exists.
void TcxTabsViewInfo::TabsDestroyHandler(TObject* Sender, const void* AEventArgs) {
  DestroyViewInfos();
  FTabs = nullptr;
}

// ---------------------------------------------------------------------------
// TcxPCImageList
// ---------------------------------------------------------------------------

TcxPCImageList::TcxPCImageList(TcxCustomTabControlProperties* AProperties) : FProperties(AProperties) {
  FBaseImageChangeLink = std::make_unique<ui::TChangeLink>();
  FBaseImageChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxPCImageList::ImageListChange>(this));
  FBaseHotImageChangeLink = std::make_unique<ui::TChangeLink>();
  FBaseHotImageChangeLink->SetOnChange(rtl::TNotifyEvent::bind<&TcxPCImageList::ImageListChange>(this));
  // Created without an owner, so the destructor has to free it.
  auto* notificator = rtl::Create<core::TcxFreeNotificator>(nullptr);
  notificator->SetOnFreeNotification(core::TcxFreeNotificationEvent::bind<&TcxPCImageList::FreeNotification>(this));
  FFreeNotificator = notificator;
}

TcxPCImageList::~TcxPCImageList() {
  // The handler is cleared first, so that detaching the lists below cannot call out to an owner
  // that is going away. The notificator is freed last because both setters still pass it on.
  FOnChange = nullptr;
  SetBaseImages(nullptr);
  SetBaseHotImages(nullptr);
  FFreeNotificator->Free();
}

// An unchanged list returns early and is not registered a second time. Otherwise the helper
// receives the field together with the change link and notificator that belong to it, so the
// pairing must match in both setters.
void TcxPCImageList::SetBaseImages(ui::TCustomImageList* AValue) {
  if (FBaseImages == AValue) return;
  core::cxSetImageList(AValue, FBaseImages, FBaseImageChangeLink.get(), FFreeNotificator);
}

void TcxPCImageList::SetBaseHotImages(ui::TCustomImageList* AValue) {
  if (FBaseHotImages == AValue) return;
  core::cxSetImageList(AValue, FBaseHotImages, FBaseHotImageChangeLink.get(), FFreeNotificator);
}

void TcxPCImageList::ImageListChange(TObject* Sender) { DoChange(); }

void TcxPCImageList::DoChange() {
  if (FOnChange) FOnChange(this);
}

void TcxPCImageList::FreeNotification(rtl::TComponent* Sender) {
  // The list is already past its own destructor: only the reference goes,
  // and the change is told as an assignment would tell it.
  if (Sender == FBaseImages) {
    FBaseImages = nullptr;
    FBaseImageChangeLink->Change();
  }
  // Not an else branch: one list may serve as both normal and hot images, and then both references
  // have to go.
  if (Sender == FBaseHotImages) {
    FBaseHotImages = nullptr;
    FBaseHotImageChangeLink->Change();
  }
}

// The hot list is used only when asked for and present; otherwise the base list answers, which may
// be null even if a hot list is set.
ui::TCustomImageList* TcxPCImageList::GetImages(bool AHot) const {
  return AHot && FBaseHotImages ? FBaseHotImages : FBaseImages;
}

TSize TcxPCImageList::GetBaseImageSize() const {
  ui::TCustomImageList* list = FBaseImages ? FBaseImages : FBaseHotImages;
  return list ? TSize{list->Width(), list->Height()} : TSize{0, 0};
}

// A quarter turn swaps the sides: a 16 by 24 image takes up 24 by 16. No rotation and a half turn
// keep the size.
TSize TcxPCImageList::GetRotatedImageSize() const {
  TSize size = GetBaseImageSize();
  if (FImageRotationAngle != TcxRotationAngle::ra0 && FImageRotationAngle != TcxRotationAngle::ra180)
    std::swap(size.cx, size.cy);
  return size;
}

// Tests the same conditions that Draw turns into exceptions. The index is checked against the list
// chosen by AHot, so an index valid for the base images can fail for a shorter hot list.
bool TcxPCImageList::CanDraw(int AIndex, bool AHot) const {
  ui::TCustomImageList* list = GetImages(AHot);
  return list && AIndex >= 0 && AIndex < list->Count();
}

// Without rotation the list draws straight onto the canvas. Otherwise the image is drawn upright
// into a bitmap that already holds the background, and the bitmap is turned as a whole. A missing
// list or an index out of range raises an exception before anything is drawn.
void TcxPCImageList::Draw(TcxCanvas* ACanvas, int X, int Y, int AIndex, ui::TColor ABackgroundColor,
                          bool AIsNativePainting, bool AEnabled, bool AHot) {
  ui::TCustomImageList* list = GetImages(AHot);
  if (!list) OutError(u"Draw", core::cxGetResourceString(&scxPCNoBaseImages));
  if (AIndex < 0 || AIndex >= list->Count())
    OutError(u"Draw", rtl::Format(core::cxGetResourceString(&scxPCImageListIndexError), {AIndex, list->Count() - 1}));
  if (FImageRotationAngle == TcxRotationAngle::ra0) {
    list->Draw(ACanvas->Canvas(), X, Y, AIndex, AEnabled);
    return;
  }
  const TSize size = GetRotatedImageSize();
  core::TcxBitmap32 bitmap(size.cx, size.cy, AIsNativePainting);
  bitmap.cxCanvas()->CopyRect(TRect{0, 0, size.cx, size.cy}, ACanvas->Canvas(), TRect{X, Y, X + size.cx, Y + size.cy});
  const TcxRotationAngle inverse = FImageRotationAngle == TcxRotationAngle::raPlus90    ? TcxRotationAngle::raMinus90
                                   : FImageRotationAngle == TcxRotationAngle::raMinus90 ? TcxRotationAngle::raPlus90
                                                                                        : FImageRotationAngle;
  // Turning the copied background backwards first cancels the forward turn below, so the
  // background returns as it was and only the image ends up rotated. For a 16 by 24 image at
  // raPlus90 the bitmap goes from 24 by 16 to 16 by 24, takes the image, and turns back to 24 by
  // 16. A half turn is its own inverse.
  bitmap.Rotate(inverse);
  list->Draw(bitmap.Canvas(), 0, 0, AIndex, AEnabled);
  bitmap.Rotate(FImageRotationAngle);
  ACanvas->Draw(X, Y, &bitmap);
}

// Does not return, and Draw relies on that when it uses the list right after the null check.
void TcxPCImageList::OutError(const String& AProcedureName, const String& AMessage) {
  throw core::EdxException(u"TcxPCImageList." + AProcedureName + u": " + AMessage);
}

}  // namespace lists
