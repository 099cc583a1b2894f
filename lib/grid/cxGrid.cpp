/*
 * Implements the grid control: it owns the levels and views, plus the controller, painter and view
 * info that route input, draw and lay out the window. Changes enter through Changed, which runs
 * them at once or queues them under an update lock; the EndUpdate that opens the last lock merges
 * the queue and runs what is left. Mouse events go from the control to the controller, which asks
 * the view info for a hit test and hands the event to the cell found there. The view info is built
 * on the root level, so the levels must exist before the handlers and be freed after them.
 */
#include "lib/grid/cxGrid.h"

#include <algorithm>

#include "lib/grid/cxGridDragAndDrop.h"
#include "lib/grid/cxGridStrs.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"

namespace grid {

// ---- handlers -------------------------------------------------------------------------------

TcxCustomGridView* TcxCustomGridHandler::ActiveGridView() const { return FControl->ActiveView(); }
TcxCustomGridController* TcxCustomGridHandler::ActiveController() const {
  TcxCustomGridView* view = ActiveGridView();
  return view ? view->Controller() : nullptr;
}
TcxGridViewInfo* TcxCustomGridHandler::ViewInfo() const { return FControl->ViewInfo(); }

TcxGridController::~TcxGridController() { StopDragOpen(); }

// Returns a factory rather than an object. DesignController calls it when a design controller is
// first needed.
TcxGridController::TcxGridControlDesignControllerClass TcxGridController::GetDesignControllerClass() {
  return [](TcxCustomGrid* AGrid) -> TcxCustomGridDesignController* {
    return rtl::Create<TcxGridDesignController>(AGrid);
  };
}

// Created on first use and only while designing. At run time the result is null unless one was
// made earlier, so callers must allow for null.
TcxCustomGridDesignController* TcxGridController::DesignController() {
  if (!FDesignController && Control()->IsDesigning()) FDesignController.reset(GetDesignControllerClass()(Control()));
  return FDesignController.get();
}

// Takes ownership of AInfo on every path, including the early return, where the local unique_ptr
// frees it.
void TcxGridController::StartDragOpen(TcxCustomGridDragOpenInfo* AInfo) {
  std::unique_ptr<TcxCustomGridDragOpenInfo> info(AInfo);
  // Hovering over the same target must not restart the countdown, or a moving mouse would never
  // let it run out. An equal info with a running timer therefore leaves both as they are.
  if (FDragOpenInfo && FDragOpenInfo->Equals(info.get()) && FDragOpenTimer && FDragOpenTimer->Enabled()) return;
  FDragOpenInfo = std::move(info);
  if (!FDragOpenTimer) {
    FDragOpenTimer = std::make_unique<core::TcxTimer>(nullptr);
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TcxGridController::DragOpenTimerHandler>(this));
  }
  // The wait time is read again only after StopDragOpen has set this flag. Passing straight from
  // one tab to another reuses the interval already in the timer.
  if (FDragOpenIntervalNeeded) {
    FDragOpenTimer->SetInterval(static_cast<rtl::Cardinal>(Control()->DragOpeningWaitTime()));
    FDragOpenIntervalNeeded = false;
  }
  // Switching off and on restarts the countdown, so a new target gets the full wait even when the
  // timer was already running for the previous one.
  FDragOpenTimer->SetEnabled(false);
  FDragOpenTimer->SetEnabled(true);
}

// Can be called at any time, with or without a timer. The timer object is kept for the next drag;
// only the pending info is dropped.
void TcxGridController::StopDragOpen() {
  if (FDragOpenTimer) FDragOpenTimer->SetEnabled(false);
  FDragOpenInfo.reset();
  FDragOpenIntervalNeeded = true;
}

// The timer is switched off before Run, so that no second tick arrives while the target is being
// opened. StopDragOpen follows even when Run raises, which frees the info and makes the next drag
// read the wait time afresh.
void TcxGridController::DragOpenTimerHandler(TObject*) {
  FDragOpenTimer->SetEnabled(false);
  TryFinally(
      [this] {
        if (FDragOpenInfo) FDragOpenInfo->Run();
      },
      [this] { StopDragOpen(); });
}

// Only a details site tab that has a level can be opened by dragging over it. The caller owns the
// returned object; null means there is nothing to open here.
TcxCustomGridDragOpenInfo* TcxGridController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  auto* tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
  return tab && tab->Level ? new TcxGridDragOpenInfoTab(tab->Level) : nullptr;
}

// On true, AInfo is a new object that the caller must pass on or free. DragOver passes it to
// StartDragOpen.
bool TcxGridController::IsDragOpenHitTest(TcxCustomGridHitTest* AHitTest, TcxCustomGridDragOpenInfo*& AInfo) {
  AInfo = GetDragOpenInfo(AHitTest);
  return AInfo != nullptr;
}

// Opening by drag does not depend on whether the drop is accepted, so the accept flag is left
// alone. Leaving the control, or moving to a point with nothing to open, cancels the pending open.
void TcxGridController::DragOver(TObject*, int X, int Y, ui::TDragState AState, bool&) {
  if (!Control()->DragOpening()) return;
  TcxCustomGridDragOpenInfo* info = nullptr;
  if (AState != ui::dsDragLeave && IsDragOpenHitTest(ViewInfo()->GetHitTest(X, Y), info))
    StartDragOpen(info);
  else
    StopDragOpen();
}

void TcxGridController::DoCancelMode() {
  if (TcxCustomGridController* controller = ActiveController()) controller->DoCancelMode();
}

void TcxGridController::FocusChanged() {
  if (TcxCustomGridController* controller = ActiveController()) controller->DoControlFocusChanged();
}

// The cell under the mouse gets the event with its hit test.
void TcxGridController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // The hit test itself needs no null check, because GetHitTest falls back to a "none" result. Its
  // cell can be null, and then the press is dropped.
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  if (TcxCustomGridCellViewInfo* cell = hitTest->ViewInfo()) cell->MouseDown(hitTest, Button, Shift);
}

void TcxGridController::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  if (TcxCustomGridCellViewInfo* cell = hitTest->ViewInfo()) cell->MouseMove(hitTest, Shift);
}

void TcxGridController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  if (TcxCustomGridCellViewInfo* cell = hitTest->ViewInfo()) cell->MouseUp(hitTest, Button, Shift);
}

// Asks the locked state helper for the canvas on every call instead of keeping one, since that
// helper decides which canvas is active at the moment.
core::TcxCanvas* TcxGridPainter::Canvas() const { return Control()->LockedStatePaintHelper()->GetActiveCanvas(); }

void TcxGridPainter::DrawDetailsSite() { ViewInfo()->DetailsSiteViewInfo()->Paint(Canvas()); }

// The first call repaints just the grid's own window. The sites are windows of their own, so they
// need separate calls, and those without a handle have nothing on screen to repaint.
void TcxGridPainter::Invalidate(bool AInvalidateDetails) {
  Control()->Invalidate(false);
  if (!AInvalidateDetails) return;
  for (int i = 0; i < Control()->ControlCount(); ++i)
    if (auto* site = dynamic_cast<TcxGridSite*>(Control()->Controls(i)))
      if (site->HandleAllocated()) site->InvalidateWithChildren();
}

void TcxGridPainter::Invalidate(const TRect& R) { Control()->InvalidateRect(R, false); }

// Collects whatever affects how the grid's own window looks around the active view.
// InvalidateLayout compares two such notes, so anything new that is drawn there must be added here
// too, or its change would not cause a repaint.
TcxGridPainter::DetailsSiteNote TcxGridPainter::detailsSiteNow() {
  DetailsSiteNote note;
  TcxGridTopDetailsSiteViewInfo* site = ViewInfo()->DetailsSiteViewInfo();
  if (!site) return note;
  note.bounds = site->Bounds;
  note.clientBounds = site->ClientBounds();
  note.frameWidth = site->GetFrameWidth();
  note.frameColor = site->GetFrameColor();
  note.bkColor = site->GetBkColor();
  note.tabs = site->HasTabs();
  if (site->ActiveGridViewExists()) {
    note.activeView = site->ActiveGridView();
    if (TcxGridSite* viewSite = note.activeView->Site()) note.activeSiteBounds = viewSite->BoundsRect();
  }
  return note;
}

// First half of a pair with InvalidateLayout: call this before the layout moves and the other
// afterwards. It records the details site and lets every site's view info note its own layout.
void TcxGridPainter::NoteLayout() {
  notedSites_.clear();
  // Without a window or a details site there is nothing to compare with later; the flag then makes
  // InvalidateLayout repaint the whole grid window.
  detailsSiteNoted_ = Control()->HandleAllocated() && ViewInfo()->DetailsSiteViewInfo();
  if (detailsSiteNoted_) notedDetailsSite_ = detailsSiteNow();
  for (int i = 0; i < Control()->ControlCount(); ++i)
    if (auto* site = dynamic_cast<TcxGridSite*>(Control()->Controls(i))) {
      site->ViewInfo()->NoteLayout();
      notedSites_.push_back(site);
    }
}

// Second half of the pair. It repaints what differs from the notes and uses them up, so a second
// call without a new NoteLayout repaints everything.
void TcxGridPainter::InvalidateLayout() {
  // The noted pointers are used only for comparing addresses and are not followed, so a site that
  // went away in between does no harm. The clear is needed because a moved-from vector has no
  // guaranteed content.
  const std::vector<TcxGridSite*> noted = std::move(notedSites_);
  notedSites_.clear();
  // The grid's own window shows the details site's frame, strip and ground
  // around the view's window; the view's window covers the rest.
  const bool detailsSiteKept = detailsSiteNoted_ && !notedDetailsSite_.tabs && detailsSiteNow() == notedDetailsSite_;
  detailsSiteNoted_ = false;
  // The cast picks the base class Invalidate, which repaints this window alone. The grid's own
  // version would also go through the views of the active level.
  if (!detailsSiteKept) static_cast<TcxControl*>(Control())->Invalidate();
  for (int i = 0; i < Control()->ControlCount(); ++i)
    if (auto* site = dynamic_cast<TcxGridSite*>(Control()->Controls(i))) {
      if (!site->HandleAllocated()) continue;
      const bool wasNoted = std::find(noted.begin(), noted.end(), site) != noted.end();
      // A site that appeared after NoteLayout has no earlier layout to compare with, so it is
      // repainted whole. The same happens when its view info reports that it could not limit the
      // repaint to the changes.
      if (!wasNoted || !site->ViewInfo()->InvalidateLayoutChanges()) site->InvalidateWithChildren();
    }
}

// Draws only the details site, which belongs to the grid's own window. The views paint in their
// own site windows.
void TcxGridPainter::Paint() {
  TcxGridTopDetailsSiteViewInfo* site = ViewInfo()->DetailsSiteViewInfo();
  if (site && site->GetVisible()) DrawDetailsSite();
}

// ---- top details site -----------------------------------------------------------------------

TcxGridTopDetailsSiteViewInfo::TcxGridTopDetailsSiteViewInfo(TcxGridViewInfo* AGridViewInfo, TcxGridLevel* ALevel)
    : TcxCustomGridDetailsSiteViewInfo(ALevel), FGridViewInfo(AGridViewInfo) {}

// While the grid is being destroyed, its destructor hides the views of the visible levels itself,
// so the notice from the site going down is not passed on.
void TcxGridTopDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (FGridViewInfo->Control()->IsDestroyingGrid()) return;
  TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(AVisible);
}

core::TcxCanvas* TcxGridTopDetailsSiteViewInfo::GetCanvas() { return FGridViewInfo->Control()->Painter()->Canvas(); }
TcxControl* TcxGridTopDetailsSiteViewInfo::GetContainer() { return FGridViewInfo->Control(); }
TcxCustomGridDesignController* TcxGridTopDetailsSiteViewInfo::GetDesignController() {
  return FGridViewInfo->Control()->Controller()->DesignController();
}
// The top site may fill the grid's whole client area, so both limits come from the client bounds
// and follow the control's size.
int TcxGridTopDetailsSiteViewInfo::GetMaxHeight() {
  const TRect r = FGridViewInfo->ClientBounds();
  return r.bottom - r.top;
}
int TcxGridTopDetailsSiteViewInfo::GetMaxWidth() {
  const TRect r = FGridViewInfo->ClientBounds();
  return r.right - r.left;
}
TcxCustomGridView* TcxGridTopDetailsSiteViewInfo::GetActiveGridView() { return FGridViewInfo->Control()->ActiveView(); }
TcxGridLevel* TcxGridTopDetailsSiteViewInfo::GetActiveLevel() { return FGridViewInfo->Control()->ActiveLevel(); }
// A click on a tab ends in SetActiveLevel, which replaces the active view and moves the focus
// along with it.
void TcxGridTopDetailsSiteViewInfo::ChangeActiveTab(TcxGridLevel* ALevel, bool) {
  FGridViewInfo->Control()->SetActiveLevel(ALevel);
}
// A level without a view, or a view without view data, counts as having no data.
bool TcxGridTopDetailsSiteViewInfo::DetailHasData(TcxGridLevel* ALevel) {
  TcxCustomGridView* view = ALevel->GridView();
  return view && view->ViewData() && !view->ViewData()->IsEmpty();
}

// ---- the grid's view info ------------------------------------------------------------------------

TcxGridViewInfo::TcxGridViewInfo(TcxCustomGrid* AControl) : TcxCustomGridHandler(AControl) { CreateViewInfos(); }

TcxGridViewInfo::~TcxGridViewInfo() { DestroyViewInfos(); }

TRect TcxGridViewInfo::Bounds() const { return Control()->ClientBounds(); }

// Needs the root level of the grid, so the control must have created its levels before it creates
// this object.
void TcxGridViewInfo::CreateViewInfos() {
  FDetailsSiteViewInfo = std::make_unique<TcxGridTopDetailsSiteViewInfo>(this, Control()->Levels());
}

void TcxGridViewInfo::DestroyViewInfos() { FDetailsSiteViewInfo.reset(); }

// Rebuilds the details site from scratch instead of updating it. State that must outlast the old
// site has to be taken out before DestroyViewInfos and given to the new one before it calculates.
void TcxGridViewInfo::Calculate() {
  // The strip's scroll position survives the rebuild.
  TcxCustomGridDetailsSiteViewInfoCachedInfo* cached = nullptr;
  // The view that stays active keeps its window where it is while the site
  // is rebuilt over it: the new site places it again (and repaints what
  // changed), the old one does not hide it first.
  TcxCustomGridView* shown = nullptr;
  if (FDetailsSiteViewInfo) {
    FDetailsSiteViewInfo->GetCachedInfo(cached);
    // The view is taken from the old site only if it is still the grid's active view. After a
    // switch of level the two differ, and the old site keeps its view and deals with it as it
    // goes.
    if (FDetailsSiteViewInfo->ActiveGridViewExists() &&
        FDetailsSiteViewInfo->ActiveGridView() == Control()->ActiveView())
      shown = FDetailsSiteViewInfo->ReleaseActiveGridView();
  }
  DestroyViewInfos();
  CreateViewInfos();
  // Comes before the site's Calculate, so that the restored state is there when the new layout is
  // worked out.
  FDetailsSiteViewInfo->SetCachedInfo(cached);
  const TRect r = ClientBounds();
  const bool visible = FDetailsSiteViewInfo->GetVisible();
  if (visible) FDetailsSiteViewInfo->Calculate(r.left, r.top);
  // Not placed again: hidden as the old site would have hidden it.
  if (shown && !(visible && FDetailsSiteViewInfo->ActiveGridViewExists() &&
                 FDetailsSiteViewInfo->ActiveGridView() == shown) && !shown->IsDestroyingView())
    shown->ViewInfo()->DoVisibilityChanged(false);
}

// Resize looks at IsCalculating and asks for no new size change while this runs, which stops a
// layout from triggering another one. The earlier value is restored instead of false, so an inner
// call does not clear the flag for an outer one still at work.
void TcxGridViewInfo::MainCalculate() {
  const bool previous = FIsCalculating;
  FIsCalculating = true;
  TryFinally([this] { Calculate(); }, [this, previous] { FIsCalculating = previous; });
}

// Gives a "none" hit test when the details site has no answer, so callers may use the result
// without checking it for null.
TcxCustomGridHitTest* TcxGridViewInfo::GetHitTest(int X, int Y) {
  if (TcxCustomGridHitTest* result = FDetailsSiteViewInfo->GetHitTest(TPoint{X, Y})) return result;
  return TcxCustomGridHitTest::Instance<TcxGridNoneHitTest>(TPoint{X, Y});
}

// ---- locked state -------------------------------------------------------------------------

TcxGridLockedStateImageOptions::TcxGridLockedStateImageOptions(TcxCustomGrid* AGrid)
    : lookandfeel::TcxLockedStateImageOptions(AGrid), FGrid(AGrid) {
  SetText(core::cxGetResourceString(&scxGridLockedStateImageText));
}

// The text is saved only when it differs from the resource string set in the constructor, so an
// untouched grid keeps following that resource.
bool TcxGridLockedStateImageOptions::IsTextStored() const {
  return Text() != core::cxGetResourceString(&scxGridLockedStateImageText);
}

ui::TFont* TcxGridLockedStateImageOptions::GetFont() { return FGrid->Font(); }

TcxGridLockedStatePaintHelper::TcxGridLockedStatePaintHelper(TcxCustomGrid* AGrid)
    : lookandfeel::TcxLockedStatePaintHelper(AGrid), FGrid(AGrid) {}

// No image is made while the grid is updating or update locked, as the layout may then be waiting
// for queued changes.
bool TcxGridLockedStatePaintHelper::CanCreateLockedImage() {
  return lookandfeel::TcxLockedStatePaintHelper::CanCreateLockedImage() && !FGrid->IsUpdating() &&
         !FGrid->UpdateLocked();
}

bool TcxGridLockedStatePaintHelper::DoPrepareImage() { return FGrid->DoPrepareLockedStateImage(Bitmap()); }
lookandfeel::TcxLockedStateImageOptions* TcxGridLockedStatePaintHelper::GetOptions() {
  return FGrid->LockedStateImageOptions();
}
TcxControl* TcxGridLockedStatePaintHelper::GetControl() { return FGrid; }

// Returns what the event handler put in its last argument; with no handler the answer is false.
bool TcxCustomGrid::DoPrepareLockedStateImage(core::TcxBitmap32* AImage) {
  bool done = false;
  if (FOnPrepareLockedStateImage) FOnPrepareLockedStateImage(this, AImage, done);
  return done;
}

// ---- the grid: creation and destruction ------------------------------------------------------

TcxCustomGrid::TcxCustomGrid(rtl::TComponent* AOwner) : TcxControl(AOwner) {}

// The order matters here. The root level must exist before CreateHandlers, because the view info
// builds its details site on it, and the paint helper comes first because the painter gets its
// canvas from it. SetBounds is last, so that a resize it causes finds everything in place.
void TcxCustomGrid::AfterConstruction() {
  TcxControl::AfterConstruction();
  SetBorderStyle(lookandfeel::TcxControlBorderStyle::cxcbsDefault);
  SetControlStyle(ControlStyle() + ui::TControlStyleItem::csDisplayDragImage);
  FDragOpening = true;
  FDragOpeningWaitTime = 800;
  FImagesChangeLink = std::make_unique<ui::TChangeLink>();
  FImagesChangeLink->SetOnChange(rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { LayoutChanged(); }));
  FLevelTabs = std::make_unique<TcxGridLevelTabs>(this);
  FTabStop = true;
  FLevels = rtl::Create<TcxGridRootLevel>(nullptr);
  FLevels->SetControl(this);
  FLockedStateImageOptions = std::make_unique<TcxGridLockedStateImageOptions>(this);
  FLockedStateImageOptions->AfterConstruction();
  FLockedStatePaintHelper = std::make_unique<TcxGridLockedStatePaintHelper>(this);
  CreateHandlers();
  SetBounds(Left(), Top(), 200, 250);
}

// The flag goes up before the base class starts its teardown, so notifications arriving from then
// on find the grid marked as being destroyed and start no layout.
void TcxCustomGrid::BeforeDestruction() {
  FDestroying = true;
  // The sites belong to their view infos, not to the window they sit on.
  TcxGridSite::DetachSites(this);
  TcxControl::BeforeDestruction();
}

// Takes things apart in order of dependence: views are hidden while their view infos still exist,
// the handlers go before the levels they refer to, and the views go last of the three. The null
// checks on the levels cover a grid that never got them.
TcxCustomGrid::~TcxCustomGrid() {
  FDestroying = true;
  TcxGridSite::DetachSites(this);
  if (FLevels)
    for (int i = 0; i < FLevels->VisibleCount(); ++i)
      if (TcxCustomGridView* view = FLevels->VisibleItems(i)->GridView())
        if (view->ViewInfo()) view->ViewInfo()->DoVisibilityChanged(false);
  DestroyHandlers();
  if (FLevels) FLevels->Free();
  FLevels = nullptr;
  while (!FViews.empty()) {
    TcxCustomGridView* view = FViews.back();
    // Each view leaves the list before it is freed. A RemoveView call made during Free then finds
    // no entry to erase, and the loop is sure to end.
    FViews.pop_back();
    view->Free();
  }
  // Must run while the change link still exists, because SetImages unregisters that link from the
  // list.
  SetImages(nullptr);
  FImagesChangeLink.reset();
  FChanges.clear();
  FLockedStatePaintHelper.reset();
  FLockedStateImageOptions.reset();
  FLevelTabs.reset();
}

void TcxCustomGrid::CreateHandlers() {
  FController = std::make_unique<TcxGridController>(this);
  FPainter = std::make_unique<TcxGridPainter>(this);
  FViewInfo = std::make_unique<TcxGridViewInfo>(this);
  FNavigatorNotifier = std::make_unique<data::TcxNavigatorControlNotifier>();
}

// The reverse of CreateHandlers. The details site reaches the painter and the controller through
// the grid, so the view info has to go before both.
void TcxCustomGrid::DestroyHandlers() {
  FNavigatorNotifier.reset();
  FViewInfo.reset();
  FPainter.reset();
  FController.reset();
}

TcxGridLevelOptions* TcxCustomGrid::RootLevelOptions() const { return FLevels->Options(); }

// The grid does not own the list. It registers a change link to hear about new images, and a free
// notification so that Notification can clear the pointer when the list is destroyed first. Both
// are withdrawn from the old list before the new one is stored.
void TcxCustomGrid::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImagesChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = AValue;
  if (FImages) {
    FImages->RegisterChanges(FImagesChangeLink.get());
    FImages->FreeNotification(this);
  }
  if (!IsDestroyingGrid()) LayoutChanged();
}

void TcxCustomGrid::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  TcxControl::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove || AComponent != FImages) return;
  // A list that is being destroyed has let go of the link already.
  if (FImagesChangeLink->Sender()) FImages->UnRegisterChanges(FImagesChangeLink.get());
  FImages = nullptr;
  if (!IsDestroyingGrid()) LayoutChanged();
}

// ---- views ------------------------------------------------------------------------------------

TcxCustomGridView* TcxCustomGrid::ActiveView() const { return FActiveLevel ? FActiveLevel->GridView() : nullptr; }

// The new view is owned by the grid's owner, not by the grid. SetName and GetChildren compare
// owners for this reason. The grid still keeps the view in FViews and frees what is left there in
// its destructor.
TcxCustomGridView* TcxCustomGrid::CreateView(rtl::ClassRef<TcxCustomGridView> AViewClass) {
  TcxCustomGridView* view = AViewClass.Create(Owner());
  view->SetControl(this);
  AddView(view);
  return view;
}

// The one place where a view enters FViews. The view needs its data controller by now, as it is
// used at once.
void TcxCustomGrid::AddView(TcxCustomGridView* AView) {
  FViews.push_back(AView);
  AView->DataController()->SetMasterMode(nullptr, true);
}

// Queued changes that point to the view are dropped as well; otherwise the next EndUpdate would
// run them on a view that is gone.
void TcxCustomGrid::RemoveView(TcxCustomGridView* AView) {
  FViews.erase(std::remove(FViews.begin(), FViews.end(), AView), FViews.end());
  DestroyViewChanges(AView);
}

void TcxCustomGrid::AddChildComponent(lookandfeel::TcxControlChildComponent* AComponent) {
  if (auto* view = dynamic_cast<TcxCustomGridView*>(AComponent)) {
    view->SetControl(this);
    AddView(view);
  }
}

void TcxCustomGrid::RemoveChildComponent(lookandfeel::TcxControlChildComponent* AComponent) {
  if (auto* view = dynamic_cast<TcxCustomGridView*>(AComponent)) RemoveView(view);
}

// Passing null asks for the first choice of the levels, or for no level at all while the grid is
// being destroyed. A hidden level is refused and the active one stays.
void TcxCustomGrid::SetActiveLevel(TcxGridLevel* ALevel) {
  // The extra test on ALevel lets null through even when no level is active yet, so that the
  // search below still takes place.
  if (FActiveLevel == ALevel && ALevel) return;
  if (!ALevel) ALevel = IsDestroyingGrid() ? nullptr : FLevels->GetAvailableItem();
  if (ALevel && !ALevel->Visible()) return;
  if (FActiveLevel == ALevel) return;
  if (FActiveLevel) FActiveLevel->Deactivate();
  // Stored before SizeChanged, because ActiveView is read from FActiveLevel and a change that runs
  // at once must already see the new view. The event is held back during loading.
  FActiveLevel = ALevel;
  SizeChanged();
  if (!IsLoading()) DoActiveTabChanged(ALevel);
  SetFocusedView(ALevel ? ALevel->GridView() : nullptr);
}

void TcxCustomGrid::DoActiveTabChanged(TcxGridLevel* ALevel) {
  if (FOnActiveTabChanged) FOnActiveTabChanged(this, ALevel);
}

// The older event is raised only when the extended one has no handler or its handler did not claim
// the change.
void TcxCustomGrid::DoActiveTabChangedEx(TcxGridLevel* ALevel, int AData) {
  bool handled = false;
  if (FOnActiveTabChangedEx) FOnActiveTabChangedEx(this, ALevel, AData, handled);
  if (!handled) DoActiveTabChanged(ALevel);
}

TcxCustomGridView* TcxCustomGrid::GetAvailableView(TcxCustomGridView* AOldFocused) {
  if (AOldFocused)
    for (TcxCustomGridView* master = AOldFocused->MasterGridView(); master; master = master->MasterGridView())
      if (!master->IsDestroyingView()) return master;
  for (int i = 0; i < FLevels->Count(); ++i) {
    TcxCustomGridView* view = FLevels->Items(i)->GridView();
    if (view && !view->IsDestroyingView()) return view;
  }
  return nullptr;
}

// A view that cannot take focus is refused and the present one stays. The steps run in a fixed
// order: deactivate the old view, choose the final target, store it, tell the old view, tell the
// new one, then notify listeners.
void TcxCustomGrid::SetFocusedView(TcxCustomGridView* AView) {
  if (AView && !AView->CanFocus()) return;
  if (FFocusedView == AView) return;
  TcxCustomGridView* old = FFocusedView;
  if (old) old->Deactivate();
  if (!IsDestroyingGrid() && !IsDesigning()) {
    // At run time the focus is not left empty while there is an active view, nor given to a view
    // being destroyed. In both cases GetAvailableView picks the target, and its answer may be
    // null.
    if ((!AView && ActiveView()) || (AView && AView->IsDestroyingView())) AView = GetAvailableView(old);
  }
  FFocusedView = AView;
  if (old) {
    const bool wasFocused = IsFocused();
    // The old view may refuse to let go by raising an error. The focus is then put back on it
    // through a second call, and the error goes on to the caller, so neither the new view nor the
    // listeners hear of the failed move.
    try {
      old->FocusChanged(false);
    } catch (...) {
      SetFocusedView(old);
      throw;
    }
    // If losing its view took the input focus out of the grid, the grid takes it back, so keyboard
    // input does not end up elsewhere.
    if (wasFocused && !IsFocused() && CanFocus()) SetFocus();
  }
  if (AView) {
    if (TcxGridLevel* level = AView->Level()) level->SetActive(true);
    AView->FocusChanged(true);
  } else if (IsFocused() && CanFocus()) {
    SetFocus();
  }
  FocusedViewChanged(old, AView);
}

// Navigators are refreshed before the listeners are told, and the user's event comes last.
void TcxCustomGrid::FocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView) {
  if (IsDestroyingGrid()) return;
  RefreshNavigators();
  SendNotifications(TcxGridNotificationKind::gnkFocusedViewChanged);
  if (FOnFocusedViewChanged) FOnFocusedViewChanged(this, APrevFocusedView, AFocusedView);
}

// For use after something that may have made the focused view unable to hold focus. It moves to
// the active view if that one can take it; otherwise null lets SetFocusedView look for a
// replacement.
void TcxCustomGrid::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TcxCustomGridView* active = ActiveView();
  SetFocusedView(active && active->CanFocus() ? active : nullptr);
}

// The grid counts as focused when the focus is in any window inside it, such as a view's site or
// an editor. Excluding the grid itself keeps the nested IsFocused call from coming back here.
bool TcxCustomGrid::GetIsFocused() {
  if (TcxControl::GetIsFocused()) return true;
  ui::TCustomForm* form = ui::GetParentForm(this);
  ui::TWinControl* active = form ? form->ActiveControl() : nullptr;
  if (!active || active == this || !ContainsControl(active) || !active->Focused()) return false;
  if (auto* control = dynamic_cast<TcxControl*>(active)) return control->IsFocused();
  return true;
}

void TcxCustomGrid::UpdateFocusing(bool AFocused) {
  if (IsDestroyingGrid()) return;
  // Focus moving between two windows inside the grid is no change for the grid. The loss is
  // ignored because IsFocused is still true, and the gain that follows is ignored because
  // FLastFocused was never cleared.
  if (!((AFocused && !FLastFocused) || (!AFocused && !IsFocused()))) return;
  FLastFocused = AFocused;
  FController->FocusChanged();
  if (AFocused && HandleAllocated()) win::SendMessageW(Handle(), CM_GRIDFOCUSED, 0, 0);
}

void TcxCustomGrid::RemoveFocus(bool AGoForward) {
  if (!IsFocused()) return;
  // With a zero last argument, the message takes 0 as the next control and 1 as the previous one.
  // It is posted, so the focus moves only after the current message has been dealt with.
  if (ui::TCustomForm* form = ui::GetParentForm(this))
    if (form->HandleAllocated()) win::PostMessageW(form->Handle(), win::WM_NEXTDLGCTL, AGoForward ? 0 : 1, 0);
}

void TcxCustomGrid::SetTabStop(bool AValue) {
  FTabStop = AValue;
  if (FFocusedView) FFocusedView->SetTabStop(AValue);
}

void TcxCustomGrid::RemoveNotification(TcxCustomGridNotification* AReceiver) {
  FNotifications.erase(std::remove(FNotifications.begin(), FNotifications.end(), AReceiver), FNotifications.end());
}

// Receivers are asked in order until one sets handled, and the result says whether one did.
// Context menu requests are not sent at design time.
bool TcxCustomGrid::SendNotifications(TcxGridNotificationKind AKind, TObject* AData) {
  if (AKind == TcxGridNotificationKind::gnkContextMenu && IsDesigning()) return false;
  bool handled = false;
  // Works on a copy, because a receiver may add or remove entries in FNotifications during its
  // call, which would break iteration over the list itself.
  const std::vector<TcxCustomGridNotification*> receivers = FNotifications;
  for (TcxCustomGridNotification* receiver : receivers) {
    if (!receiver->NotificationKinds().contains(AKind)) continue;
    receiver->Notify(AKind, AData, handled);
    if (handled) break;
  }
  return handled;
}

// ---- changes ----------------------------------------------------------------------------------

void TcxCustomGrid::BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode AMode) {
  // Only the outermost lock starts the locked painting. Inner ones just count, and their painting
  // mode is not used.
  if (FUpdateLockCount == 0) FLockedStatePaintHelper->BeginLockedPaint(AMode);
  ++FUpdateLockCount;
}

// A call without a matching BeginUpdate does nothing. The locked painting ends even if a change
// raises, so the window is not left frozen.
void TcxCustomGrid::EndUpdate() {
  if (FUpdateLockCount <= 0) return;
  if (--FUpdateLockCount != 0) return;
  // Before the changes run: what they scroll moves the pending area along.
  RepaintSkippedAreas();
  TryFinally([this] { DoUpdate(); }, [this] { FLockedStatePaintHelper->EndLockedPaint(); });
}

// Like EndUpdate, but the queued changes are thrown away. This applies only to the outermost lock:
// cancelled inside another one, it just lowers the count, and the outer EndUpdate still runs the
// queue.
void TcxCustomGrid::CancelUpdate() {
  if (FUpdateLockCount <= 0) return;
  if (--FUpdateLockCount != 0) return;
  FChanges.clear();
  RepaintSkippedAreas();
  FLockedStatePaintHelper->EndLockedPaint();
}

void TcxCustomGrid::RepaintSkippedAreas() {
  for (TcxCustomGridView* view : FViews)
    if (TcxGridSite* site = view->Site()) site->RepaintSkippedArea();
}

// Takes ownership of the change. One that is not lockable runs at once even under a lock, ahead of
// those already queued.
void TcxCustomGrid::Changed(std::unique_ptr<TcxCustomGridChange> AChange) {
  if (AChange->IsLockable() && UpdateLocked()) FChanges.push_back(std::move(AChange));
  else DoChange(std::move(AChange));
}

// Sets the control here, since changes are built without it. The change is freed when this
// returns, and during destruction it is freed without being run.
void TcxCustomGrid::DoChange(std::unique_ptr<TcxCustomGridChange> AChange) {
  if (IsDestroyingGrid()) return;
  AChange->Control = this;
  AChange->Execute();
}

void TcxCustomGrid::DestroyViewChanges(TcxCustomGridView* AView) {
  // Goes from the back, so that erasing an entry does not shift the ones still to be checked.
  for (size_t i = FChanges.size(); i-- > 0;) {
    auto* change = dynamic_cast<TcxCustomGridViewChange*>(FChanges[i].get());
    if (change && change->GridView == AView) FChanges.erase(FChanges.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The lists own their changes: when one raises, the ones still waiting are freed
// unrun, the bracket is closed and the error goes on.
void TcxCustomGrid::DoUpdate() {
  ++FProcessingDepth;
  TryFinally(
      [this] {
        // The queue is moved into local lists first. Changes made while these run go into an empty
        // FChanges and are handled by a later EndUpdate, not mixed into the lists being walked.
        std::vector<std::unique_ptr<TcxCustomGridChange>> final;
        std::vector<std::unique_ptr<TcxCustomGridChange>> pending = std::move(FChanges);
        FChanges.clear();
        // Merge: equal changes collapse.
        for (auto& change : pending) {
          bool merged = false;
          // Only cumulative changes collapse, and the first of the equals keeps its place. With
          // cumulative A and B, the queue A, B, A becomes A, B.
          if (change->IsCumulative())
            for (auto& kept : final)
              if (kept->IsEqual(change.get())) {
                merged = true;
                break;
              }
          if (!merged) final.push_back(std::move(change));
        }
        // Forward pass: a change covered by a later one goes.
        for (size_t i = 0; i < final.size();) {
          bool covered = false;
          for (size_t j = i + 1; j < final.size(); ++j)
            if (final[i]->IsCompatibleWith(final[j].get())) {
              covered = true;
              break;
            }
          if (covered) final.erase(final.begin() + static_cast<std::ptrdiff_t>(i));
          else ++i;
        }
        // Backward pass: a change covered by an earlier one goes.
        for (size_t i = final.size(); i-- > 0;) {
          for (size_t j = i; j-- > 0;)
            if (final[i]->IsCompatibleWith(final[j].get())) {
              final.erase(final.begin() + static_cast<std::ptrdiff_t>(i));
              break;
            }
        }
        if (final.empty()) return;
        // A single change needs no bracket of its own and runs unlocked, so whatever it triggers
        // is carried out directly.
        if (final.size() == 1) {
          DoChange(std::move(final.front()));
          return;
        }
        // Several changes run under a new lock, so the changes they cause are collected and merged
        // instead of running one by one. The closing EndUpdate runs them through this method
        // again.
        BeginUpdate();
        TryFinally(
            [this, &final] {
              for (auto& change : final) {
                // The lock taken above is the only one at this point, so EndUpdate opens the grid
                // fully and first runs whatever the earlier changes have queued. The lock is taken
                // again after the change. If the change raises in between, the final EndUpdate
                // finds a count of zero and returns.
                if (!change->CanExecuteWhenLocked()) EndUpdate();
                DoChange(std::move(change));
                if (!UpdateLocked()) BeginUpdate();
              }
            },
            [this] { EndUpdate(); });
      },
      [this] { --FProcessingDepth; });
}

// Does nothing during loading, when the levels and views are still coming in. Loaded asks for one
// layout at the end.
void TcxCustomGrid::LayoutChanged() {
  if (!IsLoading()) Changed(std::make_unique<TcxGridLayoutChange>(nullptr));
}

void TcxCustomGrid::SizeChanged() {
  if (!IsLoading()) Changed(std::make_unique<TcxGridSizeChange>(nullptr));
}

// The data of a root view matters to the grid's layout only when tabs are shown and empty details
// get none. Filling or emptying a view can then change the tabs.
bool TcxCustomGrid::UpdateOnRootViewDataChange() {
  TcxGridLevelOptions* options = FLevels->Options();
  return options->DetailTabsPosition() != TcxGridDetailTabsPosition::dtpNone && !options->TabsForEmptyDetails();
}

void TcxCustomGrid::RootViewDataChanged() {
  if (UpdateOnRootViewDataChange()) LayoutChanged();
}

void TcxCustomGrid::DoLayoutChanged(TcxCustomGridView* AGridView) {
  if (FOnLayoutChanged) FOnLayoutChanged(this, AGridView);
}

// A hard update goes through a layout change, which an update lock can delay; a soft one only
// marks the window for repainting. Both are passed on to the views below the active level.
void TcxCustomGrid::Invalidate(bool AHardUpdate) {
  if (IsDestroyingGrid()) return;
  if (AHardUpdate) LayoutChanged();
  else TcxControl::Invalidate();
  // The active view and, below it, the views of the visible child levels.
  auto invalidateLevel = [AHardUpdate](auto& self, TcxGridLevel* ALevel) -> void {
    if (!ALevel) return;
    if (TcxCustomGridView* view = ALevel->GridView()) view->Invalidate(AHardUpdate);
    // The lambda receives itself as an argument, because it cannot refer to itself by name.
    for (int i = 0; i < ALevel->VisibleCount(); ++i) self(self, ALevel->VisibleItems(i));
  };
  invalidateLevel(invalidateLevel, FActiveLevel);
}

// ---- renaming ---------------------------------------------------------------------------------

namespace {
// The name with its prefix AOld replaced by ANew, when it starts with AOld and is longer.
bool gridRenamed(const rtl::String& AName, const rtl::String& AOld, const rtl::String& ANew, rtl::String& AResult) {
  if (AName.size() <= AOld.size() || !rtl::StartsText(AOld, AName)) return false;
  // With "Grid1" renamed to "Orders", "Grid1Level1" loses its first five characters and becomes
  // "OrdersLevel1". A component called just "Grid1" is not longer than the prefix and is left
  // alone.
  AResult = ANew + AName.substr(AOld.size());
  return true;
}

void gridRename(rtl::TComponent* AComponent, const rtl::String& AOld, const rtl::String& ANew) {
  rtl::String name;
  if (!gridRenamed(AComponent->Name(), AOld, ANew, name)) return;
  try {
    AComponent->SetName(name);
  } catch (const rtl::EComponentError&) {
    // A clash leaves that one as it was.
  }
}

// An unnamed level is left out, but the levels below it are still visited.
void gridCollectLevels(TcxGridLevel* ALevel, std::vector<TcxGridLevel*>& AList) {
  for (int i = 0; i < ALevel->Count(); ++i) {
    if (!ALevel->Items(i)->Name().empty()) AList.push_back(ALevel->Items(i));
    gridCollectLevels(ALevel->Items(i), AList);
  }
}
}  // namespace

void TcxCustomGrid::SetName(const rtl::String& AName) {
  const rtl::String old = Name();
  TcxControl::SetName(AName);
  // Nothing to carry over when the grid gets its first name or keeps the one it had. A component
  // that comes from an ancestor form is skipped too, since its views and levels keep the names the
  // ancestor knows.
  if (old.empty() || old == Name() || ComponentState().contains(rtl::TComponentStateItem::csAncestor)) return;
  const std::vector<TcxCustomGridView*> views = FViews;
  // Only views with the same owner as the grid follow its name. The loops use copies of the lists,
  // so renaming does not disturb the iteration.
  for (TcxCustomGridView* view : views)
    if (view->Owner() == Owner()) gridRename(view, old, Name());
  std::vector<TcxGridLevel*> levels;
  gridCollectLevels(FLevels, levels);
  for (TcxGridLevel* level : levels) gridRename(level, old, Name());
}

// ---- the data navigator -------------------------------------------------------------------------

data::IcxNavigator* TcxCustomGrid::FocusedViewNavigator() const { return dynamic_cast<data::IcxNavigator*>(FFocusedView); }

// The grid acts as a navigator by passing each question to the focused view. With no focused view,
// or one that is not a navigator, the cast gives null; the queries then answer false and the
// actions do nothing.
bool TcxCustomGrid::IsActive() { return FocusedViewNavigator() && FocusedViewNavigator()->IsActive(); }
bool TcxCustomGrid::IsBof() { return FocusedViewNavigator() && FocusedViewNavigator()->IsBof(); }
bool TcxCustomGrid::IsEof() { return FocusedViewNavigator() && FocusedViewNavigator()->IsEof(); }
bool TcxCustomGrid::CanInsert() { return FocusedViewNavigator() && FocusedViewNavigator()->CanInsert(); }
bool TcxCustomGrid::CanAppend() { return FocusedViewNavigator() && FocusedViewNavigator()->CanAppend(); }
bool TcxCustomGrid::CanDelete() { return FocusedViewNavigator() && FocusedViewNavigator()->CanDelete(); }
bool TcxCustomGrid::CanEdit() { return FocusedViewNavigator() && FocusedViewNavigator()->CanEdit(); }
bool TcxCustomGrid::IsEditing() { return FocusedViewNavigator() && FocusedViewNavigator()->IsEditing(); }
bool TcxCustomGrid::IsBookmarkAvailable() {
  return FocusedViewNavigator() && FocusedViewNavigator()->IsBookmarkAvailable();
}
void TcxCustomGrid::ClearBookmark() {
  if (data::IcxNavigator* navigator = FocusedViewNavigator()) navigator->ClearBookmark();
}
void TcxCustomGrid::DoAction(int AButtonIndex) {
  if (data::IcxNavigator* navigator = FocusedViewNavigator()) navigator->DoAction(AButtonIndex);
}
// Record position is a separate interface, so a view may be a navigator without offering it. Index
// and count are then both 0.
int TcxCustomGrid::GetRecordIndex() {
  auto* position = dynamic_cast<data::IcxNavigatorRecordPosition*>(FFocusedView);
  return position ? position->GetRecordIndex() : 0;
}
int TcxCustomGrid::GetRecordCount() {
  auto* position = dynamic_cast<data::IcxNavigatorRecordPosition*>(FFocusedView);
  return position ? position->GetRecordCount() : 0;
}

// Returns true when a receiver took the request, and the caller should then stop handling the
// message. A control with its own popup menu, or one whose scroll bars hold the mouse, is not
// offered.
bool cxGridOfferContextMenu(TcxCustomGrid* AGrid, TcxControl* AControl, const ui::TMessage& AMessage) {
  if (!AGrid || AControl->PopupMenu() || AControl->IsScrollBarsCapture()) return false;
  // Windows sends -1 for both coordinates when the menu is asked for with the keyboard, so there
  // is no mouse position to use.
  const bool keyboard = win::GET_X_LPARAM(AMessage.LParam) == -1 && win::GET_Y_LPARAM(AMessage.LParam) == -1;
  TcxGridContextMenuRequest request(keyboard);
  return AGrid->SendNotifications(TcxGridNotificationKind::gnkContextMenu, &request);
}

// Messages can arrive before the handlers exist or after they are gone, hence the check on
// FViewInfo. A message handled here does not reach the base class.
void TcxCustomGrid::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  // Alt+letter of a level caption switches the level.
  if (m.Msg == ui::CM_DIALOGCHAR && FViewInfo && FViewInfo->DetailsSiteViewInfo() &&
      FViewInfo->DetailsSiteViewInfo()->ProcessDialogChar(static_cast<int>(m.WParam))) {
    m.Result = 1;
    return;
  }
  // A request that a site passed on to its parent was offered already.
  if (m.Msg == win::WM_CONTEXTMENU && HandleAllocated() && reinterpret_cast<win::HWND>(m.WParam) == Handle() &&
      cxGridOfferContextMenu(this, this, m)) {
    m.Result = 1;
    return;
  }
  TcxControl::Dispatch(message);
}

// ---- control overrides ----------------------------------------------------------------------------

bool TcxCustomGrid::IsDoubleBufferedNeeded() { return DoubleBuffered(); }

void TcxCustomGrid::DoPaint() {
  // Painted straight into the window: the ground first, as into a buffer,
  // so that nothing the window showed before stays where the grid draws
  // nothing (its sites are clipped out of its window's paints). The border
  // drawn next covers its own band: the ground stops inside it.
  if (!IsDoubleBufferedNeeded()) {
    TRect ground = ClientRect();
    const int border = BorderSize();
    // With a client area of 200 by 250 and a border of 1, the ground runs from 1, 1 to 199, 249.
    // It shrinks only when the client rectangle equals the bounds, which means the border lies
    // within it.
    if (border > 0 && Bounds() == ground)
      ground = TRect{ground.left + border, ground.top + border, ground.right - border, ground.bottom - border};
    if (ground.right > ground.left && ground.bottom > ground.top) EraseBackground(cxCanvas(), ground);
  }
  TcxControl::DoPaint();
  if (FPainter) FPainter->Paint();
}

// The base class settles acceptance first; the controller then only starts or stops the delayed
// opening of a tab.
void TcxCustomGrid::DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  if (FController) FController->DragOver(Source, X, Y, State, Accept);
}

void TcxCustomGrid::DoEndDrag(rtl::TObject* Target, int X, int Y) {
  if (FController) FController->EndDrag(Target, X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
}

void TcxCustomGrid::DoCancelMode() {
  TcxControl::DoCancelMode();
  if (FController) FController->DoCancelMode();
}

void TcxCustomGrid::FocusChanged() {
  TcxControl::FocusChanged();
  if (FFocusedView && IsFocused()) FFocusedView->FocusChanged(true);
}

// Can come before the view info exists, and also from within a calculation. Asking for a size
// change in the second case would start the layout again from inside itself.
void TcxCustomGrid::Resize() {
  TcxControl::Resize();
  if (FViewInfo && !FViewInfo->IsCalculating()) SizeChanged();
}

void TcxCustomGrid::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // Mouse input is not passed on during an update lock, because the layout used for the hit test
  // may be out of date until the queued changes have run.
  if (!UpdateLocked()) FController->MouseDown(Button, Shift, X, Y);
}

void TcxCustomGrid::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (!UpdateLocked()) FController->MouseMove(Shift, X, Y);
}

void TcxCustomGrid::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!UpdateLocked()) FController->MouseUp(Button, Shift, X, Y);
}

// A default cursor from the controller means it has no wish of its own, and the base class
// decides.
ui::TCursor TcxCustomGrid::GetCurrentCursor(int X, int Y) {
  const ui::TCursor cursor = FController->GetCursor(X, Y);
  return cursor != ui::crDefault ? cursor : TcxControl::GetCurrentCursor(X, Y);
}

// The base call comes first, since it ends the loading state and LayoutChanged does nothing before
// that. The lock lets anything else caused by it join the same update.
void TcxCustomGrid::Loaded() {
  TcxControl::Loaded();
  BeginUpdate();
  TryFinally([this] { LayoutChanged(); }, [this] { EndUpdate(); });
}

void TcxCustomGrid::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                       lookandfeel::TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  // A copy is walked, so a view's reaction may alter FViews without upsetting the loop.
  const std::vector<TcxCustomGridView*> views = FViews;
  for (TcxCustomGridView* view : views) view->LookAndFeelChanged();
  // The border is drawn in the new look whether or not the layout moves
  // anything in the grid's own window.
  if (HandleAllocated()) TcxControl::Invalidate();
  SizeChanged();
}

// Hands the views over before the levels, and SetChildOrder counts on this order. Only components
// owned by ARoot are included.
void TcxCustomGrid::GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) {
  for (TcxCustomGridView* view : FViews)
    if (view->Owner() == ARoot) AProc(view);
  for (int i = 0; i < FLevels->Count(); ++i)
    if (FLevels->Items(i)->Owner() == ARoot) AProc(FLevels->Items(i));
}

void TcxCustomGrid::SetChildOrder(rtl::TComponent* AChild, int AOrder) {
  // The order counts all children with the views first, while a level's index counts levels only.
  // With two views, order 3 becomes index 1. Views have no order to set.
  if (auto* level = dynamic_cast<TcxGridLevel*>(AChild)) level->SetIndex(AOrder - ViewCount());
}

// A gesture over a view goes to the site whose window lies under the point, provided that it
// belongs to this grid. Elsewhere the base class chooses.
core::IdxGestureClient* TcxCustomGrid::GetGestureClient(const TPoint& APoint) {
  if (HandleAllocated()) {
    auto* site = dynamic_cast<TcxGridSite*>(ui::TWinControl::FindControl(win::WindowFromPoint({APoint.x, APoint.y})));
    if (site && site->Grid() == this) return site;
  }
  return TcxControl::GetGestureClient(APoint);
}

bool TcxCustomGrid::IsGestureTarget(win::HWND AWnd) {
  // Every window nested inside the grid counts as a target, at whatever depth, since IsChild
  // covers indirect children too.
  return TcxControl::IsGestureTarget(AWnd) || (HandleAllocated() && AWnd && win::IsChild(Handle(), AWnd));
}

TcxGridLevelOptionsClass TcxGridRootLevel::GetOptionsClass() {
  return [](TcxGridLevel* ALevel) -> TcxGridLevelOptions* { return new TcxGridRootLevelOptions(ALevel); };
}

// ---- units --------------------------------------------------------------------------------------

void cxGridUnitsStart() {
  cxGridCommonUnitStart();
  cxGridStrsUnitStart();
  cxGridCustomViewUnitStart();
  // Registered by class, so that reading a stored form can create the object from its class name.
  rtl::RegisterClass(TcxGridLevel::classInfo());
  // Stored forms name the items' data binding.
  rtl::RegisterClass(TcxGridItemDataBinding::classInfo());
  // Set after the units have started; cxGridUnitsStop clears it before it stops them, so the link
  // is not in place while they are down.
  cxGridSetFilterDialogLink(cxGridListsFilterDialogLink());
}

void cxGridUnitsStop() {
  cxGridSetFilterDialogLink({});
  cxGridCommonUnitStop();
  cxGridCustomViewUnitStop();
  cxGridStrsUnitStop();
}

}  // namespace grid
