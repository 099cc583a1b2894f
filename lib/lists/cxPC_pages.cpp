// The page control: its settings with the page list, its tab sheets and the
// layout that colours tabs after their pages.
#include <algorithm>
#include <exception>

#include "lib/lists/cxPC.h"
#include "platform/gdi/dc.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/win/window.h"

namespace lists {

namespace {

// Factory handed out by GetPropertiesClass, so the settings object of a page control is a
// TcxPageControlProperties; the control's destructor casts to that type on the strength of it.
TcxCustomTabControlProperties* createPageControlProperties(rtl::TPersistent* AOwner) {
  return rtl::Create<TcxPageControlProperties>(AOwner);
}
TcxCustomTabControlViewInfo* createPageControlViewInfo(rtl::TPersistent* AOwner) {
  return rtl::Create<TcxPageControlViewInfo>(AOwner);
}

// Runs a page's handler; what it raises goes to the application.
template <typename Handler>
void pagesRunHandler(TcxTabSheet* APage, Handler AHandler) {
  // Since nothing escapes from here, one failing OnShow or OnHide handler does not stop
  // LockNotifyEvents from running the deferred events queued behind it.
  try {
    AHandler();
  } catch (...) {
    ui::Application->HandleException(std::current_exception(), APage);
  }
}

}  // namespace

// ===========================================================================
// TcxPageControlProperties
// ===========================================================================

TcxPageControlProperties::TcxPageControlProperties(rtl::TPersistent* AOwner) : TcxCustomTabControlProperties(AOwner) {}

TcxPageControlProperties::~TcxPageControlProperties() = default;

TcxPageControl* TcxPageControlProperties::PageControl() const {
  return dynamic_cast<TcxPageControl*>(GetTabControl());
}

// Gives the position in page order, or -1 for a page that is not in the list; RemovePage and
// MovePage use the -1 to do nothing.
int TcxPageControlProperties::IndexOfPage(const TcxTabSheet* APage) const {
  auto it = std::find(FPages.begin(), FPages.end(), APage);
  return it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin());
}

// Matches on the tab object and not on the position, so a tab that no page is linked to yields
// null, as does an index out of range such as -1. InsertPage passes through such a state between
// adding the tab and linking it.
TcxTabSheet* TcxPageControlProperties::PageOfTab(int ATabIndex) const {
  if (ATabIndex < 0 || ATabIndex >= Tabs()->Count()) return nullptr;
  const TcxTab* tab = Tabs()->Tabs(ATabIndex);
  for (TcxTabSheet* page : FPages)
    if (page->Tab() == tab) return page;
  return nullptr;
}

void TcxPageControlProperties::InsertPage(TcxTabSheet* APage) {
  TcxPageControl* control = PageControl();
  // Keeps ImageListChange out while the new page is in the list but not yet linked to a tab; the
  // UpdateTab call at the end copies the image index instead.
  FPageInserting = true;
  try {
    FPages.push_back(APage);
    // Sets the page's control and parent together, going round TcxTabSheet::SetParent, which would
    // otherwise route the page back into SetPageControl and insert it again.
    APage->SetParentPageControl(control);
    Tabs()->Add(APage->Caption());
  } catch (...) {
    FPageInserting = false;
    throw;
  }
  FPageInserting = false;
  // Add appends, so the new tab is the last one: with three tabs present it gets index 3. The page
  // has to hold this link before UpdateTab can copy anything to the tab.
  APage->SetTab(Tabs()->Tabs(Tabs()->Count() - 1));
  UpdateTab(APage);
}

// Detaches a page from list, tab and control, picking a successor if it was active. It does not
// free the page or clear its window parent; callers such as SetPageControl do that.
void TcxPageControlProperties::RemovePage(TcxTabSheet* APage) {
  const int index = IndexOfPage(APage);
  if (index < 0) return;
  // With the changing event locked, DoPageChanging returns without asking, so a handler cannot
  // veto the switch away from a page that is about to go.
  LockChangingEvent();
  try {
    TcxTabSheet* next = FActivePage;
    if (APage == FActivePage) {
      const bool visibleOnly = !IsDesigning();
      // The neighbour must be found before the erase, because the search starts from the page's
      // own index. With pages A, B, C and C active, the forward search runs off the end without
      // wrapping, and the backward one gives B. In the designer, pages with hidden tabs count too.
      next = FindNextPage(APage, true, visibleOnly, false);
      if (!next) next = FindNextPage(APage, false, visibleOnly, false);
      if (next == APage) next = nullptr;
    }
    FPages.erase(FPages.begin() + index);
    // Drops queued show and hide calls for this page, as they hold a plain pointer to it and would
    // run after it has left the control.
    std::erase_if(FLockedEvents, [APage](const auto& e) { return e.first == APage; });
    if (TcxTab* tab = APage->Tab()) {
      // The page lets go of the tab before the tab is deleted, so it is not left pointing to a
      // dead object.
      APage->SetTab(nullptr);
      Tabs()->Delete(tab->Index());
    }
    // Clears the selection so that ChangeActivePage sets it afresh, which matters even if the
    // active page stays. With A, B, C and C active, removing A moves C's tab from index 2 to 1,
    // and the call below selects 1.
    DoSetTabIndex(-1);
    ChangeActivePage(next);
    // Done last, since the hiding of the page in ChangeActivePage still looks at this pointer to
    // decide whether OnHide is deferred. Once it is null, the page's destructor skips a second
    // removal.
    APage->FPageControl = nullptr;
  } catch (...) {
    UnlockChangingEvent();
    throw;
  }
  UnlockChangingEvent();
}

// Pushes the page's state to its tab; the page is the master and the tab a copy. Does nothing
// during loading, which is why AfterLoaded calls UpdateTabs, nor for a page without a tab.
void TcxPageControlProperties::UpdateTab(TcxTabSheet* APage) {
  if (IsLoading()) return;
  TcxTab* tab = APage->Tab();
  if (!tab) return;
  tab->SetAllowCloseButton(APage->AllowCloseButton());
  tab->SetCaption(APage->Caption());
  tab->SetEnabled(APage->Enabled());
  tab->SetImageIndex(APage->ImageIndex());
  tab->SetHighlighted(APage->Highlighted());
  tab->SetVisible(APage->TabVisible());
  if (APage == FActivePage) {
    // An active page whose tab is hidden stays active, with tab index -1. Hiding a tab therefore
    // clears the selection but does not switch pages.
    const int tabIndex = tab->Visible() ? tab->Index() : -1;
    if (tabIndex != GetTabIndex()) {
      DoSetTabIndex(tabIndex);
      Changed();
    }
  }
}

void TcxPageControlProperties::UpdateTabs() {
  for (TcxTabSheet* page : FPages) UpdateTab(page);
}

void TcxPageControlProperties::UpdateTabOrders() {
  if (IsDestroying()) return;
  for (int i = 0; i < PageCount(); ++i) FPages[i]->SetTabOrder(i);
}

// Moves page and tab together so that both lists keep the same order. ANewIndex is the final
// position and must lie within the list; SetPageIndex checks that before calling.
void TcxPageControlProperties::MovePage(TcxTabSheet* APage, int ANewIndex) {
  const int index = IndexOfPage(APage);
  if (index < 0 || index == ANewIndex) return;
  TcxPageControl* control = PageControl();
  BeginUpdate();
  try {
    // Erasing first makes ANewIndex the position in the finished list: moving A to 2 in A, B, C, D
    // leaves B, C, D, and the insert gives B, C, A, D.
    FPages.erase(FPages.begin() + index);
    FPages.insert(FPages.begin() + ANewIndex, APage);
    Tabs()->Move(index, ANewIndex);
    APage->SetTab(Tabs()->Tabs(ANewIndex));
    UpdateTab(APage);
    // The active page is the same before and after, only its tab index may differ, so the
    // control's change event is locked while the index is corrected.
    control->LockChangeEvent(true);
    TcxTab* active = FActivePage ? FActivePage->Tab() : nullptr;
    DoSetTabIndex(active && active->Visible() ? active->Index() : -1);
    control->LockChangeEvent(false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  UpdateTabOrders();
}

// Searches from ACurrent in one direction and returns null if no page fits. ACheckTabVisible
// limits the search to pages with a visible tab that are enabled, or disabled ones if
// AllowDisabledTabAccess permits them.
TcxTabSheet* TcxPageControlProperties::FindNextPage(TcxTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible,
                                                    bool AWrap) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  const int step = AGoForward ? 1 : -1;
  const int current = IndexOfPage(ACurrent);
  int i, n;
  if (current < 0) {
    // With no current page in the list, the search starts at the near end and may look at every
    // page.
    i = AGoForward ? 0 : count - 1;
    n = count;
  } else {
    i = current + step;
    // Leaves out the current page itself, so a lone page finds no next one. With four pages,
    // current 2, forward and wrapping, the loop tries 3, then 4 becomes 0, then 1, and stops.
    n = count - 1;
  }
  for (int k = 0; k < n; ++k, i += step) {
    if (i < 0 || i >= count) {
      if (!AWrap) return nullptr;
      i = AGoForward ? 0 : count - 1;
    }
    TcxTabSheet* page = FPages[i];
    if (!ACheckTabVisible || (page->TabVisible() && (page->Enabled() || AllowDisabledTabAccess()))) return page;
  }
  return nullptr;
}

void TcxPageControlProperties::SetActivePage(TcxTabSheet* AValue) {
  // While ChangeActivePage is setting the tab index, DoChange may lead back here through
  // UpdateActivePage; the flag ends that round trip.
  if (FActivePageSetting || IsDestroying()) return;
  // Pages of another control are ignored without an error. Null is let through and means no active
  // page.
  if (AValue && AValue->PageControl() != PageControl()) return;
  ChangeActivePage(AValue);
}

void TcxPageControlProperties::UpdateActivePage() {
  SetActivePage(GetTabIndex() == -1 ? nullptr : PageOfTab(GetTabIndex()));
}

// Switches pages in stages: ask for permission, move the focus off the old page, swap visibility,
// hand the focus on, then bring the tab index into line and report the change. RemovePage and
// AfterLoaded call it directly, past the checks in SetActivePage.
void TcxPageControlProperties::ChangeActivePage(TcxTabSheet* APage) {
  TcxPageControl* control = PageControl();
  TcxTabSheet* previous = FActivePage;
  if (APage != FActivePage) {
    if (!CanChangeActivePage(APage)) return;
    // Hiding one page and showing another each trigger a show or hide event; they are queued until
    // the swap is complete, so that handlers do not see a half-finished state.
    LockNotifyEvents(true);
    try {
      ui::TCustomForm* form = ui::GetParentForm(control);
      // The focus leaves the page that goes out of sight.
      if (form && FActivePage && form->ActiveControl() && FActivePage->ContainsControl(form->ActiveControl())) {
        try {
          form->SetActiveControl(FActivePage);
        } catch (const rtl::Exception&) {
        }
        // The focus did not move to the page, so the switch is given up. The tab index goes back
        // to the page that is still active, since a click on a tab may already have changed it.
        if (form->ActiveControl() != FActivePage) {
          TcxTab* tab = FActivePage->Tab();
          DoSetTabIndex(tab && tab->Visible() ? tab->Index() : -1);
          Changed();
          LockNotifyEvents(false);
          return;
        }
      }
      ui::TWinControl* focusAfter = nullptr;
      if (form && FActivePage && form->ActiveControl() == FActivePage) {
        ui::TWinControl* parent = control->Parent();
        // Decided while the old page still has the focus. The new page gets it if page, control
        // and parent can take it; otherwise, or with no new page, the page control itself does.
        focusAfter = APage && APage->Enabled() && control->Visible() && control->Enabled() && parent &&
                             parent->CanFocus()
                         ? static_cast<ui::TWinControl*>(APage)
                         : control;
      }
      // The old page is hidden before FActivePage changes, and the new one is raised before it is
      // shown.
      if (FActivePage) FActivePage->SetVisible(false);
      FActivePage = APage;
      if (APage) {
        APage->BringToFront();
        APage->SetVisible(true);
        APage->Invalidate();
      }
      if (focusAfter && form) {
        // Tested after the new page has been made visible, as a hidden window cannot take the
        // focus. SelectFirst then passes the focus on from the page to a control on it.
        if (focusAfter->CanFocus()) form->SetActiveControl(focusAfter);
        if (form->ActiveControl() == APage && APage) APage->SelectFirst();
      }
    } catch (...) {
      LockNotifyEvents(false);
      throw;
    }
    // Runs the queued OnShow and OnHide handlers. They may switch pages themselves, which is why
    // FActivePage is compared with APage again below before the tab index is touched.
    LockNotifyEvents(false);
  }
  // Also reached when the page was active already, so a call with the current page repairs a tab
  // index that has drifted, as RemovePage needs.
  if (APage == FActivePage) {
    FActivePageSetting = true;
    BeginUpdate();
    try {
      TcxTab* tab = APage ? APage->Tab() : nullptr;
      const int tabIndex = tab && tab->Visible() ? tab->Index() : -1;
      if (tabIndex != GetTabIndex()) {
        DoSetTabIndex(tabIndex);
        Changed();
      }
    } catch (...) {
      FActivePageSetting = false;
      EndUpdate();
      throw;
    }
    FActivePageSetting = false;
    EndUpdate();
  }
  if (previous != FActivePage) {
    // Compares with the page at entry, so a call that merely corrected the tab index reports no
    // page change.
    DoPageChange();
    SetModified();
  }
}

// Permission is the default: if the event is locked or has no handler, the switch goes ahead.
bool TcxPageControlProperties::CanChangeActivePage(TcxTabSheet* APage) {
  bool allowChange = true;
  DoPageChanging(APage, allowChange);
  return allowChange;
}

// Calls the inherited DoChange by name, because the override in this class would start another
// update of the active page.
void TcxPageControlProperties::DoPageChange() { TcxCustomTabControlProperties::DoChange(); }

void TcxPageControlProperties::DoPageChanging(TcxTabSheet* APage, bool& AllowChange) {
  // During DoChange the update lock is held, so a switch already put to the handler by DoCanChange
  // is not put to it a second time.
  if (IsChangingEventLocked() || IsUpdateLocked()) return;
  if (OnPageChanging) OnPageChanging(this, APage, AllowChange);
}

void TcxPageControlProperties::AddDeferredEvent(TcxTabSheet* APage, void (TcxTabSheet::*AHandler)()) {
  FLockedEvents.emplace_back(APage, AHandler);
}

// Calls nest, and the queue is run when the last lock is released. With two locks held, the first
// release takes the count to 1 and returns.
void TcxPageControlProperties::LockNotifyEvents(bool ALock) {
  if (ALock) {
    ++FLockCount;
    return;
  }
  if (--FLockCount > 0) return;
  FLockCount = 0;
  // The queue is taken over before it is run, so that handlers which lock again or defer new
  // events work on a fresh list and do not disturb this loop.
  auto events = std::move(FLockedEvents);
  FLockedEvents.clear();
  for (auto& [page, handler] : events) (page->*handler)();
}

// ---- overrides of the tab settings

bool TcxPageControlProperties::DoCanChange(int ANewTabIndex) {
  bool result = TcxCustomTabControlProperties::DoCanChange(ANewTabIndex);
  // Asks about the page behind the tab before the tab index changes. Index -1 means no tab is
  // selected and is not put to the page handler.
  if (result && ANewTabIndex != -1) result = CanChangeActivePage(PageOfTab(ANewTabIndex));
  return result;
}

// Carries a change of the tab index over to the active page. The tab's page is looked up under an
// update lock, and the inherited change follows if the active page really became another one.
void TcxPageControlProperties::DoChange() {
  TcxTabSheet* previous = FActivePage;
  BeginUpdate();
  try {
    UpdateActivePage();
  } catch (...) {
    CancelUpdate();
    throw;
  }
  CancelUpdate();
  if (previous != FActivePage) TcxCustomTabControlProperties::DoChange();
}

// For a tab with a page, the page alone decides; other tabs follow the inherited rule.
bool TcxPageControlProperties::CanCloseButtonShow(TcxTab* ATab) const {
  for (TcxTabSheet* page : FPages)
    if (page->Tab() == ATab) return page->AllowCloseButton();
  return TcxCustomTabControlProperties::CanCloseButtonShow(ATab);
}

void TcxPageControlProperties::DoCloseTab(int AIndex) {
  // Freeing the page is enough, as its BeforeDestruction calls RemovePage, which deletes the tab
  // and picks the next active page.
  if (TcxTabSheet* page = PageOfTab(AIndex)) page->Free();
}

void TcxPageControlProperties::MoveTab(int ACurrentIndex, int ANewIndex) {
  // Goes through SetPageIndex to have the new index checked, so one outside the page range raises
  // EListError.
  if (TcxTabSheet* page = PageOfTab(ACurrentIndex)) page->SetPageIndex(ANewIndex);
}

int TcxPageControlProperties::CreateNewTab() {
  // Without owner: the page belongs to its page control as a child.
  auto* page = rtl::Create<TcxTabSheet>(nullptr);
  page->SetPageControl(PageControl());
  // The image follows the position: a page added as the third one gets image index 2.
  page->SetImageIndex(page->PageIndex());
  return page->PageIndex();
}

String TcxPageControlProperties::InternalGetTabHint(TcxTab* ATab, bool& ACanShow) {
  for (TcxTabSheet* page : FPages)
    if (page->Tab() == ATab && !page->TabHint().empty()) {
      ACanShow = true;
      return page->TabHint();
    }
  return TcxCustomTabControlProperties::InternalGetTabHint(ATab, ACanShow);
}

void TcxPageControlProperties::ImageListChange(TObject* Sender) {
  if (FPageInserting || IsDestroying()) return;
  for (TcxTabSheet* page : FPages)
    if (TcxTab* tab = page->Tab()) tab->SetImageIndex(page->ImageIndex());
  TcxCustomTabControlProperties::ImageListChange(Sender);
}

void TcxPageControlProperties::DoAssign(core::TcxOwnedPersistent* Source) {
  TcxCustomTabControlProperties::DoAssign(Source);
  if (auto* source = dynamic_cast<TcxPageControlProperties*>(Source)) {
    // Takes effect if the source's active page belongs to this control too, or is null;
    // SetActivePage ignores pages of other controls.
    SetActivePage(source->ActivePage());
    OnPageChanging = source->OnPageChanging;
  }
}

// ===========================================================================
// TcxTabSheet
// ===========================================================================

TcxTabSheet::TcxTabSheet(rtl::TComponent* AOwner) : ui::TCustomControl(AOwner) {
  // A page fills the client area and starts hidden, as ChangeActivePage shows it when it becomes
  // active.
  SetAlign(ui::TAlign::alClient);
  ui::TControlStyle style = ControlStyle();
  style += ui::csAcceptsControls;
  SetControlStyle(style);
  SetVisible(false);
  SetTabStop(false);
}

// Leaves the page control while the object is still whole, since RemovePage may hide the page and
// run its handlers. The two docking pointers are cleared so that the control does not use a page
// that is being freed.
void TcxTabSheet::BeforeDestruction() {
  if (FPageControl) {
    if (FPageControl->FUndockingPage == this) FPageControl->FUndockingPage = nullptr;
    if (FPageControl->FNewDockSheet == this) FPageControl->FNewDockSheet = nullptr;
    FPageControl->Properties()->RemovePage(this);
  }
  ui::TCustomControl::BeforeDestruction();
}

TcxTabSheet::~TcxTabSheet() {
  // Still set if the page was not removed in BeforeDestruction; after a normal removal it is null
  // and nothing happens here.
  if (FPageControl) {
    if (FPageControl->FUndockingPage == this) FPageControl->FUndockingPage = nullptr;
    if (FPageControl->FNewDockSheet == this) FPageControl->FNewDockSheet = nullptr;
    FPageControl->Properties()->RemovePage(this);
  }
}

void TcxTabSheet::CreateParams(ui::TCreateParams& Params) {
  ui::TCustomControl::CreateParams(Params);
  // Without these styles Windows does not invalidate the whole page at every change of size, which
  // would flicker.
  Params.WindowClassStyle &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

// Accepts a page control or null as parent and ignores anything else. A new control goes through
// SetPageControl, so that setting the parent also enters the page in the list and gives it a tab.
void TcxTabSheet::SetParent(ui::TWinControl* AValue) {
  auto* pageControl = dynamic_cast<TcxPageControl*>(AValue);
  if (AValue && !pageControl) return;
  if (pageControl && pageControl == FPageControl) {
    ui::TCustomControl::SetParent(AValue);
    return;
  }
  SetPageControl(pageControl);
}

void TcxTabSheet::SetParentPageControl(TcxPageControl* AValue) {
  FPageControl = AValue;
  ui::TCustomControl::SetParent(AValue);
}

void TcxTabSheet::SetPageControl(TcxPageControl* AValue) {
  if (FPageControl == AValue) return;
  // The page leaves its old control completely, tab included, before it joins another, so it is
  // not in two lists at once.
  if (FPageControl) FPageControl->Properties()->RemovePage(this);
  if (!AValue) {
    ui::TCustomControl::SetParent(nullptr);
    return;
  }
  AValue->Properties()->InsertPage(this);
  // The first page with a visible tab becomes active by itself if there is none yet. During
  // loading this is left out.
  if (!AValue->IsLoading() && !AValue->ActivePage() && FTabVisible) AValue->SetActivePage(this);
}

int TcxTabSheet::PageIndex() const { return FPageControl ? FPageControl->Properties()->IndexOfPage(this) : -1; }

void TcxTabSheet::SetPageIndex(int AValue) {
  if (!FPageControl) return;
  TcxPageControlProperties* properties = FPageControl->Properties();
  const int last = properties->PageCount() - 1;
  // With three pages the last index is 2, so 3 is rejected here and -1 by the check below.
  // MovePage relies on this range.
  if (AValue > last)
    throw rtl::EListError(rtl::Format(u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d",
                                      {AValue, last}));
  if (AValue < 0) throw rtl::EListError(u"List index out of bounds (" + rtl::IntToStr(AValue) + u")");
  properties->MovePage(this, AValue);
}

void TcxTabSheet::UpdateTab() {
  if (FPageControl) FPageControl->Properties()->UpdateTab(this);
}

void TcxTabSheet::SetAllowCloseButton(bool AValue) {
  if (FAllowCloseButton == AValue) return;
  FAllowCloseButton = AValue;
  UpdateTab();
}

void TcxTabSheet::SetHighlighted(bool AValue) {
  if (FHighlighted == AValue) return;
  FHighlighted = AValue;
  UpdateTab();
}

void TcxTabSheet::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  UpdateTab();
}

void TcxTabSheet::SetTabVisible(bool AValue) {
  if (FTabVisible == AValue) return;
  FTabVisible = AValue;
  UpdateTab();
  // Activates the page when it is the sole one and none is active, as SetPageControl passed it
  // over while its tab was hidden.
  if (AValue && FPageControl && FPageControl->PageCount() == 1 && !FPageControl->ActivePage())
    FPageControl->SetActivePage(this);
}

void TcxTabSheet::ColorChanged() {
  // The tab may take its colour from the page, see GetTabColor, so the tab has to be laid out
  // again as well.
  if (FPageControl && FTab) FPageControl->Tabs()->Changed(FTab, TcxPCTabPropertyChanged::tpcLayout);
  Invalidate();
}

void TcxTabSheet::DoShow() {
  if (OnShow) pagesRunHandler(this, [this] { OnShow(this); });
}

void TcxTabSheet::DoHide() {
  if (OnHide) pagesRunHandler(this, [this] { OnHide(this); });
}

void TcxTabSheet::CMShowingChanged(ui::TMessage& Message) {
  ui::TCustomControl::CMShowingChanged(Message);
  // The handler is chosen from the state at the time of the message. If events are locked, that
  // choice is queued and run when ChangeActivePage releases the lock.
  void (TcxTabSheet::*handler)() = Showing() ? &TcxTabSheet::DoShow : &TcxTabSheet::DoHide;
  if (FPageControl && FPageControl->Properties()->IsNotifyEventsLocked())
    FPageControl->Properties()->AddDeferredEvent(this, handler);
  else
    (this->*handler)();
}

void TcxTabSheet::EraseBackground(gdi::HDC DC) {
  // Without a control or painter the page is filled with its own colour; otherwise the control
  // draws the background so that it matches its own.
  if (!FPageControl || !FPageControl->Painter()) {
    gdi::RECT r{0, 0, Width(), Height()};
    ui::TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(TRect{r.left, r.top, r.right, r.bottom});
    canvas.SetHandle(nullptr);
    return;
  }
  FPageControl->ErasePage(this, DC);
}

void TcxTabSheet::Paint() { EraseBackground(Canvas()->Handle()); }

void TcxTabSheet::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      // Painted with the rest of the page.
      Message.Result = 1;
      return;
    case ui::CM_TEXTCHANGED:
    case ui::CM_ENABLEDCHANGED:
      // The inherited handling comes first, so that UpdateTab copies the page's state after the
      // base class has dealt with the change.
      ui::TCustomControl::WndProc(Message);
      UpdateTab();
      return;
    case ui::CM_COLORCHANGED:
    case ui::CM_PARENTCOLORCHANGED:
      ui::TCustomControl::WndProc(Message);
      ColorChanged();
      return;
    default: break;
  }
  ui::TCustomControl::WndProc(Message);
}

// ===========================================================================
// TcxPageControlViewInfo
// ===========================================================================

TcxPageControl* TcxPageControlViewInfo::PageControl() const {
  return dynamic_cast<TcxPageControl*>(IControl()->GetControl());
}

bool TcxPageControlViewInfo::HasActivePage() const {
  TcxPageControl* control = PageControl();
  return control && control->ActivePage();
}

ui::TColor TcxPageControlViewInfo::GetActivePageColor() const {
  return HasActivePage() ? PageControl()->ActivePage()->Color() : ui::clNone;
}

bool TcxPageControlViewInfo::UseActivePageColor() const {
  return HasActivePage() && !PageControl()->ActivePage()->ParentColor();
}

// A colour set on the tab itself wins. Only clDefault falls back to the page's colour, and then
// only if the page has one of its own and either the option or the painter asks for coloured tabs.
ui::TColor TcxPageControlViewInfo::GetTabColor(int AVisibleIndex) const {
  TcxTab* tab = TabViewInfo(AVisibleIndex)->Tab();
  const ui::TColor color = tab->Color();
  TcxPageControl* control = PageControl();
  if (color != ui::clDefault || tab->IsNewButton() || !control) return color;
  TcxTabSheet* page = control->Properties()->PageOfTab(tab->Index());
  if (!page || page->ParentColor()) return color;
  TcxPCCustomPainter* painter = GetPainter();
  if (GetOptions().contains(TcxPCOption::pcoUsePageColorForTab) || (painter && painter->AlwaysColoredTabs()))
    return page->Color();
  return color;
}

// ===========================================================================
// TcxPageControl
// ===========================================================================

TcxPageControl::TcxPageControl(rtl::TComponent* AOwner) : TcxCustomTabControl(AOwner) {}

void TcxPageControl::AfterConstruction() {
  TcxCustomTabControl::AfterConstruction();
  // Links the settings' event to the control's OnPageChanging, so that a veto given there reaches
  // CanChangeActivePage.
  Properties()->OnPageChanging = TcxPageChangingEvent::bind<&TcxPageControl::PropertiesPageChangingHandler>(this);
}

TcxPageControl::~TcxPageControl() {
  // The pages go with the control's children; they must not reach back.
  if (TcxCustomTabControlProperties* properties = TcxCustomTabControl::Properties()) {
    auto* pages = static_cast<TcxPageControlProperties*>(properties);
    for (TcxTabSheet* page : pages->FPages) {
      page->FPageControl = nullptr;
      page->FTab = nullptr;
    }
    pages->FPages.clear();
    pages->FLockedEvents.clear();
    pages->FActivePage = nullptr;
  }
}

TcxCustomTabControlPropertiesClass TcxPageControl::GetPropertiesClass() const { return &createPageControlProperties; }
TcxCustomTabControlViewInfoClass TcxPageControl::GetViewInfoClass() const { return &createPageControlViewInfo; }

int TcxPageControl::ActivePageIndex() const { return ActivePage() ? ActivePage()->PageIndex() : -1; }

void TcxPageControl::SetActivePageIndex(int AValue) {
  // An index out of range, such as -1, leaves the control without an active page rather than
  // raising an error.
  SetActivePage(AValue >= 0 && AValue < PageCount() ? Pages(AValue) : nullptr);
}

void TcxPageControl::SelectNextPage(bool AGoForward, bool ACheckTabVisible) {
  TcxTabSheet* page = FindNextPage(ActivePage(), AGoForward, ACheckTabVisible);
  if (page && page != ActivePage()) SetActivePage(page);
}

void TcxPageControl::ShowControl(ui::TControl* AControl) {
  // Climbs from the control through its parents to a page of this control. Pages of a nested page
  // control are passed over, as they belong to another one.
  for (ui::TControl* c = AControl; c; c = c->Parent()) {
    auto* page = dynamic_cast<TcxTabSheet*>(c);
    if (page && page->PageControl() == this) {
      SetActivePage(page);
      break;
    }
  }
}

void TcxPageControl::GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) {
  for (int i = 0; i < PageCount(); ++i) Proc(Pages(i));
}

void TcxPageControl::SetChildOrder(rtl::TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TcxTabSheet*>(Child); page && page->PageControl() == this) page->SetPageIndex(Order);
}

void TcxPageControl::PropertiesPageChangingHandler(TObject* Sender, TcxTabSheet* NewPage, bool& AllowChange) {
  if (!IsChangeEventLocked() && OnPageChanging) OnPageChanging(this, NewPage, AllowChange);
}

void TcxPageControl::RequestLayout() {
  TcxCustomTabControl::RequestLayout();
  // The page's background is drawn by the control, so it has to be repainted when the control's
  // layout changes.
  if (TcxTabSheet* page = ActivePage()) page->Invalidate();
}

void TcxPageControl::AfterLoaded() {
  TcxPageControlProperties* properties = Properties();
  properties->BeginUpdate();
  try {
    TcxCustomTabControl::AfterLoaded();
    // UpdateTab did nothing while loading, so the tabs catch up with their pages here. At run time
    // an active page that is disabled is then dropped, unless access to disabled tabs is allowed.
    properties->UpdateTabs();
    TcxTabSheet* active = ActivePage();
    if (!IsDesigning() && active && !active->Enabled() && !properties->AllowDisabledTabAccess())
      properties->ChangeActivePage(nullptr);
  } catch (...) {
    properties->EndUpdate();
    throw;
  }
  properties->EndUpdate();
}

// ---- docking

namespace {
// A caption shows the text up to its first line break.
String dockCaption(const String& AText) {
  const size_t end = AText.find_first_of(u"\r\n");
  return end == String::npos ? AText : AText.substr(0, end);
}
}  // namespace

TcxTabSheet* TcxPageControl::PageOfDockClient(ui::TControl* Client) const {
  if (!Client) return nullptr;
  for (int i = 0; i < PageCount(); ++i)
    if (Client->Parent() == Pages(i)) return Pages(i);
  return nullptr;
}

// Gives the client a page of its own. A client already docked here just has its page moved to the
// end: with pages A, B, C, dropping B's client gives A, C, B.
void TcxPageControl::DockClient(ui::TDragDockObject* DragDockObject, const TPoint&) {
  ui::TControl* control = DragDockObject ? DragDockObject->Control() : nullptr;
  if (!control) return;
  if (TcxTabSheet* page = PageOfDockClient(control)) {
    page->SetPageIndex(PageCount() - 1);
    return;
  }
  TcxTabSheet* page = Pages(Properties()->CreateNewTab());
  // Tells DoAddDockClient, which is reached during the Dock call, where to put the client. It is
  // cleared on both ways out so that a later docking does not land on this page.
  FNewDockSheet = page;
  try {
    page->SetCaption(dockCaption(control->Text()));
    control->Dock(this, DragDockObject->DockRect());
  } catch (...) {
    FNewDockSheet = nullptr;
    page->Free();
    throw;
  }
  FNewDockSheet = nullptr;
  const bool visible = control->Visible();
  // Tab visibility follows the client, and a hidden client does not bring its page to the front.
  page->SetTabVisible(visible);
  if (visible) SetActivePage(page);
  control->SetAlign(ui::TAlign::alClient);
}

void TcxPageControl::DoAddDockClient(ui::TControl* Client, const TRect& ARect) {
  if (!FNewDockSheet) {
    TcxCustomTabControl::DoAddDockClient(Client, ARect);
    return;
  }
  Client->SetParent(FNewDockSheet);
}

void TcxPageControl::UndockClient(ui::TWinControl*, ui::TControl* Client) {
  if (ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  // The page is noted while the client is still its child; by the time DoRemoveDockClient runs,
  // the parent may no longer tell.
  FUndockingPage = PageOfDockClient(Client);
  if (Client) Client->SetAlign(ui::TAlign::alNone);
}

void TcxPageControl::DoRemoveDockClient(ui::TControl* Client) {
  TcxCustomTabControl::DoRemoveDockClient(Client);
  if (!FUndockingPage || ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  TcxTabSheet* page = FUndockingPage;
  // Cleared before the page is freed, so the pointer does not outlive it. A neighbour is selected
  // first; if that is vetoed, RemovePage chooses one without asking.
  FUndockingPage = nullptr;
  if (page == ActivePage()) SelectNextPage(true);
  page->Free();
}

void TcxPageControl::DockOver(ui::TDragDockObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
  win::RECT r{};
  win::GetWindowRect(Handle(), &r);
  // Uses the whole control in screen coordinates as the dock rectangle, wherever the mouse is over
  // it.
  Source->SetDockRect(TRect{r.left, r.top, r.right, r.bottom});
  DoDockOver(Source, X, Y, State, Accept);
}

void TcxPageControl::DockDrop(ui::TDragDockObject* Source, int X, int Y) {
  DockClient(Source, TPoint{X, Y});
  // The drop is reported after the client has in fact been docked here.
  if (Source->Control() && Source->Control()->HostDockSite() == this) DoDockDrop(Source, X, Y);
}

void TcxPageControl::GetSiteInfo(ui::TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  // A client that already sits on one of these pages is not offered this control as a new site.
  CanDock = !PageOfDockClient(Client);
  TcxCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

// Goes from the point to the tab, to its page and to the client on that page. A point beside the
// tabs gives index -1, for which PageOfTab returns null.
ui::TControl* TcxPageControl::GetDockClientFromPoint(const TPoint& P) {
  if (!DockSite()) return nullptr;
  const int index = GetViewInfo() ? GetViewInfo()->IndexOfTabAt(P.x, P.y) : -1;
  TcxTabSheet* page = Properties()->PageOfTab(index);
  if (!page) return nullptr;
  for (int i = 0; i < DockClientCount(); ++i)
    if (DockClients(i)->Parent() == page) return DockClients(i);
  return nullptr;
}

void TcxPageControl::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomTabControl::MouseDown(Button, Shift, X, Y);
  if (Button != ui::TMouseButton::mbLeft || !DockSite()) return;
  if (TcxCustomTabControlController* controller = GetController()) {
    // The hit test is refreshed for this point first, so that a press on a button within a tab
    // does not start a drag.
    controller->HitTest()->Update(Shift, TPoint{X, Y});
    if (controller->HitTest()->HitAtTabButton()) return;
  }
  ui::TControl* client = GetDockClientFromPoint(TPoint{X, Y});
  if (!client) return;
  // A double click undocks the client into a floating window; a single press starts a drag that
  // waits until the mouse has moved some way.
  if (Shift.contains(ui::ssDouble))
    client->ManualDock(nullptr);
  else
    client->BeginDrag(false);
}

// Keeps the tab's caption and visibility in step with the docked client.
void TcxPageControl::DockNotification(ui::TControl* Client, const ui::TDockNotifyRec& Rec) {
  TcxTabSheet* page = PageOfDockClient(Client);
  if (!page) return;
  if (Rec.ClientMsg == ui::CM_TEXTCHANGED) page->SetCaption(dockCaption(Client->Text()));
  if (Rec.ClientMsg == ui::CM_VISIBLECHANGED) page->SetTabVisible(Client->Visible());
}

void TcxPageControl::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case ui::CM_DOCKCLIENT:
      if (auto* source = reinterpret_cast<ui::TDragDockObject*>(Message.WParam)) {
        const auto* at = reinterpret_cast<const TPoint*>(Message.LParam);
        DockClient(source, at ? *at : TPoint{});
        // Answers 1 if the client ended up docked here, and 0 if the docking did not take place.
        Message.Result = source->Control() && source->Control()->HostDockSite() == this ? 1 : 0;
      }
      return;
    case ui::CM_UNDOCKCLIENT:
      UndockClient(reinterpret_cast<ui::TWinControl*>(Message.WParam),
                   reinterpret_cast<ui::TControl*>(Message.LParam));
      return;
    case ui::CM_DOCKNOTIFICATION:
      if (Message.WParam && Message.LParam)
        DockNotification(reinterpret_cast<ui::TControl*>(Message.WParam),
                         *reinterpret_cast<const ui::TDockNotifyRec*>(Message.LParam));
      return;
    default: break;
  }
  TcxCustomTabControl::WndProc(Message);
}

// Needs a painter; TcxTabSheet::EraseBackground checks for one before it calls.
void TcxPageControl::ErasePage(TcxTabSheet* APage, gdi::HDC DC) {
  TcxPCCustomPainter* painter = Painter();
  if (painter->IsNativePainting()) {
    painter->DrawNativeTabBackground(DC, TRect{});
    return;
  }
  // Control coordinates inside the page, so that the control's own fill
  // (and its gradient) continues into the page.
  const TRect client = GetPageClientRect();
  gdi::POINT old{};
  // With a client area at 4, 24 and an origin of 0, 0, the page's top left pixel becomes point 4,
  // 24 of the control. The old origin is restored afterwards, as the caller goes on using the DC.
  gdi::OffsetWindowOrgEx(DC, client.left, client.top, &old);
  EraseBackground(DC);
  gdi::SetWindowOrgEx(DC, old.x, old.y, nullptr);
}

}  // namespace lists
