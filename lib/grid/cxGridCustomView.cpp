/*
 * Runs the life of a grid view: it builds the view's options, controller, data controller, painter
 * and view info, links them to a grid and a level, and tears them down again. Changes are first
 * marked in pending flags, then passed as change objects to the grid, or executed at once without
 * one. Update brackets nest over grid, view and data controller, and hold back synchronisation and
 * notifications until the outermost one closes. Pattern views and their clones copy settings to
 * each other. The painter, the hit tests and the storing and restoring of layouts work on the same
 * view.
 */
#include "lib/grid/cxGridCustomView.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/win.h"

namespace grid {

// ---- hit tests ----------------------------------------------------------------------------

TcxCustomGridHitTest::~TcxCustomGridHitTest() { SetViewInfo(nullptr); }

// The view info goes through SetViewInfo and not by plain copy, so the cell's back link moves
// along with it. A null source leaves the target as it was.
void TcxCustomGridHitTest::Assign(TcxCustomGridHitTest* ASource) {
  if (!ASource) return;
  Pos = ASource->Pos;
  SetViewInfo(ASource->ViewInfo());
}

// Keeps both ends of the link in step: the hit test points at a cell and that cell points back.
// The old cell is released only if it still names this hit test, so one that another hit test has
// taken over keeps its new link. A clone takes no link at all, and so has none to undo in its
// destructor.
void TcxCustomGridHitTest::SetViewInfo(TcxCustomGridCellViewInfo* AValue) {
  if (FIsClone || FViewInfo == AValue) return;
  TcxCustomGridCellViewInfo* old = FViewInfo;
  FViewInfo = AValue;
  if (old && old->LinkedHitTest() == this) old->SetLinkedHitTest(nullptr);
  if (AValue && AValue->LinkedHitTest() != this) AValue->SetLinkedHitTest(this);
}

// The base part is copied from whatever kind of hit test comes in. GridView is taken only from
// another view hit test; from other sources the old GridView stays.
void TcxCustomGridViewHitTest::Assign(TcxCustomGridHitTest* ASource) {
  TcxCustomGridHitTest::Assign(ASource);
  if (auto* source = ASource ? ASource->AsViewHitTest() : nullptr) GridView = source->GridView;
}

// Compares the exact class, so an object of a descendant class is not an answer for its ancestor.
// Returns null when the class has no entry.
TcxCustomGridHitTest* TGridHitTests::GetObjectByClass(const rtl::ClassInfo& AClass) const {
  for (const auto& item : FItems)
    if (item->ClassType() == &AClass) return item.get();
  return nullptr;
}

namespace {
// The list exists only between the first unit start and the matching last stop; outside that span
// GridHitTests() returns null.
std::unique_ptr<TGridHitTests> gGridHitTests;
int gGridCustomViewStarts = 0;
}  // namespace

TGridHitTests* GridHitTests() { return gGridHitTests.get(); }

// Starts are counted, so several users can share one list. After two starts and one stop the count
// is 1 and the list is still there; the second stop frees it.
void cxGridCustomViewUnitStart() {
  if (gGridCustomViewStarts++ == 0) gGridHitTests = std::make_unique<TGridHitTests>();
}

// A stop without a start returns before the decrement, so the count cannot go below zero and spoil
// the next start.
void cxGridCustomViewUnitStop() {
  if (gGridCustomViewStarts == 0 || --gGridCustomViewStarts != 0) return;
  gGridHitTests.reset();
}

// ---- handlers -------------------------------------------------------------------------------

TcxGridViewHandler::TcxGridViewHandler(TcxCustomGridView* AGridView)
    : core::TcxInterfacedPersistent(AGridView), FGridView(AGridView) {}
// A handler holds just the view and asks it for each part at the time of the call. Nothing has to
// be refreshed here when a part is created or freed, but the answer may be null while the view is
// being built or torn down.
TcxCustomGrid* TcxGridViewHandler::Control() const { return FGridView->Control(); }
TcxCustomGridController* TcxGridViewHandler::Controller() const { return FGridView->Controller(); }
data::TcxCustomDataController* TcxGridViewHandler::DataController() const { return FGridView->DataController(); }
TcxCustomGridPainter* TcxGridViewHandler::Painter() const { return FGridView->Painter(); }
TcxGridSite* TcxGridViewHandler::Site() const { return FGridView->Site(); }
TcxCustomGridViewData* TcxGridViewHandler::ViewData() const { return FGridView->ViewData(); }
TcxCustomGridViewInfo* TcxGridViewHandler::ViewInfo() const { return FGridView->ViewInfo(); }
lookandfeel::TcxCustomLookAndFeelPainter* TcxGridViewHandler::LookAndFeelPainter() const {
  return FGridView->LookAndFeelPainter();
}
void TcxGridViewHandler::BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode AMode) {
  FGridView->BeginUpdate(AMode);
}
void TcxGridViewHandler::EndUpdate() { FGridView->EndUpdate(); }

TcxCustomGridPainter::~TcxCustomGridPainter() = default;

// During Paint this is the canvas passed in; at other times, or when null was passed, the view
// info supplies its own.
core::TcxCanvas* TcxCustomGridPainter::Canvas() const {
  if (FCanvas) return FCanvas;
  return PaintViewInfo()->GetCanvas();
}

TcxCustomGridViewInfo* TcxCustomGridPainter::PaintViewInfo() const { return FViewInfo ? FViewInfo : ViewInfo(); }

// The canvas and view info are borrowed for one pass. They are set before anything else because
// Canvas() and PaintViewInfo() read them throughout the steps below, and they are cleared at the
// end, so no pointer outlives the call.
void TcxCustomGridPainter::Paint(core::TcxCanvas* ACanvas, TcxCustomGridViewInfo* AViewInfo) {
  TcxCustomGridView::ControlFocusPass focusPass(GridView());
  FCanvas = ACanvas;
  FViewInfo = AViewInfo;
  TryFinally(
      [this] {
        // Leaving here still runs the closing block, which resets the fields set above.
        if (!Canvas()) return;
        if (Controller()) Controller()->BeforePaint();
        PaintBefore();
        // PaintAfter also runs when the content throws, because it puts the clip region back.
        // AfterPaint of the controller is reached only when both went through.
        TryFinally([this] { PaintContent(); }, [this] { PaintAfter(); });
        if (Controller()) Controller()->AfterPaint();
      },
      [this] {
        FPendingExclusion = TRect{};
        FBackgroundRegion.reset();
        FBeforePaintClipRegion.reset();
        FCanvas = nullptr;
        FViewInfo = nullptr;
      });
}

// Prepares what PaintAfter needs: the clip to return to, and a background region that starts as
// the full bounds and shrinks as content is excluded from it. The clip must be saved before the
// design selector paints, or the selector's own cut would become part of the saved state.
void TcxCustomGridPainter::PaintBefore() {
  core::TcxCanvas* canvas = Canvas();
  TcxCustomGridViewInfo* viewInfo = PaintViewInfo();
  FBeforePaintClipRegion.reset(canvas->GetClipRegion());
  FPendingExclusion = TRect{};
  FBackgroundRegion = std::make_unique<core::TcxRegion>(viewInfo->Bounds);
  // The design selector takes itself out of the clip, so the background
  // leaves it alone.
  if (TcxGridDesignSelectorViewInfo* selector = viewInfo->DesignSelectorViewInfo()) selector->Paint(canvas);
}

// The background is painted last, over what the content has not claimed, so no pixel of an
// excluded cell is filled twice. The clip is restored even if that fill fails, and release() gives
// the saved region up to the canvas.
void TcxCustomGridPainter::PaintAfter() {
  core::TcxCanvas* canvas = Canvas();
  TryFinally([this] { DrawBackground(); },
             [this, canvas] {
               FPendingExclusion = TRect{};
               FBackgroundRegion.reset();
               if (FBeforePaintClipRegion) canvas->SetClipRegion(FBeforePaintClipRegion.release(), core::roSet);
             });
}

// Takes a rectangle out of the background. A region operation per cell is spared by joining
// rectangles that stack directly: {0,0,100,20} followed by {0,20,100,40} becomes one pending
// {0,0,100,40}. A rectangle with other sides or a gap first flushes the pending one. Empty
// rectangles, and calls made while no background region exists, are ignored.
void TcxCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  if (!FBackgroundRegion || R.right <= R.left || R.bottom <= R.top) return;
  TRect& pending = FPendingExclusion;
  if (pending.right > pending.left && R.left == pending.left && R.right == pending.right && R.top == pending.bottom) {
    pending.bottom = R.bottom;
    return;
  }
  TakeOutPendingExclusion();
  pending = R;
}

// Moves the pending rectangle into the region and leaves it empty, so a second call in a row does
// nothing.
void TcxCustomGridPainter::TakeOutPendingExclusion() {
  const TRect pending = FPendingExclusion;
  FPendingExclusion = TRect{};
  if (FBackgroundRegion && pending.right > pending.left && pending.bottom > pending.top)
    FBackgroundRegion->Combine(pending, core::roSubtract);
}

// The last pending rectangle must be taken out first, or the background would be painted over the
// cells it covers.
void TcxCustomGridPainter::DrawBackground() {
  TakeOutPendingExclusion();
  if (!FBackgroundRegion || FBackgroundRegion->IsEmpty()) return;
  core::TcxCanvas* canvas = Canvas();
  TcxCustomGridViewInfo* viewInfo = PaintViewInfo();
  if (ui::TBitmap* bitmap = viewInfo->GetBackgroundBitmap()) {
    canvas->SaveClipRegion();
    TryFinally(
        [&] {
          // A bitmap is drawn over the whole bounds and cut down by the clip, so its position does
          // not depend on which parts are left uncovered. The region is passed by get(), as the
          // painter still owns it here.
          canvas->SetClipRegion(FBackgroundRegion.get(), core::roIntersect, false);
          canvas->FillRect(viewInfo->Bounds, bitmap);
        },
        [canvas] { canvas->RestoreClipRegion(); });
  } else {
    canvas->FillRegion(FBackgroundRegion.get(), viewInfo->GetBackgroundColor());
  }
}

// With the focus in the control the canvas draws its usual focus rectangle. Without it, and unless
// the caller hides it, a one-pixel frame is made by inverting four strips.
void TcxCustomGridPainter::DrawFocusRect(const TRect& R, bool AHideFocusRect) {
  core::TcxCanvas* canvas = Canvas();
  if (GridView()->IsControlFocused()) {
    canvas->DrawFocusRect(R);
  } else if (!AHideFocusRect) {
    canvas->InvertRect(TRect{R.left, R.top, R.right, R.top + 1});
    canvas->InvertRect(TRect{R.left, R.bottom - 1, R.right, R.bottom});
    // The side strips leave out the rows the top and bottom strips have covered, since inverting a
    // corner twice would turn it back. For {10,10,50,30} the top is row 10, the bottom row 29, and
    // the sides run from 11 to 29, the end not included.
    canvas->InvertRect(TRect{R.left, R.top + 1, R.left + 1, R.bottom - 1});
    canvas->InvertRect(TRect{R.right - 1, R.top + 1, R.right, R.bottom - 1});
  }
}

// Before the site has a window there is nothing to repaint, and the request is dropped. The two
// overloads below keep the same rule.
void TcxCustomGridPainter::Invalidate() {
  TcxGridSite* site = Site();
  if (site && site->HandleAllocated()) site->InvalidateWithChildren();
}

void TcxCustomGridPainter::Invalidate(const TRect& R) {
  TcxGridSite* site = Site();
  if (site && site->HandleAllocated()) site->InvalidateRect(R, false);
}

void TcxCustomGridPainter::Invalidate(core::TcxRegion* ARegion) {
  TcxGridSite* site = Site();
  if (site && site->HandleAllocated() && ARegion) site->InvalidateRgn(ARegion->Handle(), false);
}

// ---- the view: creation and destruction ----------------------------------------------------------

TcxCustomGridView::TcxCustomGridView(TComponent* AOwner) : lookandfeel::TcxControlChildComponent(AOwner) {}

// The parts are created here and not in the constructor, where a virtual class getter would not
// yet reach a descendant's override. Options come first and handlers second; the destructor takes
// them down the other way round. Notifications are accepted only once both are in place.
void TcxCustomGridView::AfterConstruction() {
  lookandfeel::TcxControlChildComponent::AfterConstruction();
  FSynchronization = true;
  CreateOptions();
  CreateHandlers();
  FNotificationsAlive = true;
}

void TcxCustomGridView::BeforeDestruction() {
  // Marks the view (and what it owns) as going, so no change is posted while it goes.
  Destroying();
  lookandfeel::TcxControlChildComponent::BeforeDestruction();
}

// The order matters. FInDestructor comes first, so that GetIsDestroying() holds and FocusChanged()
// leaves the controller alone. The queue is closed and emptied next. The view is then unhooked
// from grid, pattern, clones and level while its parts still exist, and only after that are the
// parts freed.
TcxCustomGridView::~TcxCustomGridView() {
  FInDestructor = true;
  FNotificationsAlive = false;
  FNotifications.Clear();
  if (TcxCustomGrid* grid = Control()) {
    if (grid->FocusedView() == this) grid->SetFocusedView(nullptr);
  }
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  // Clones may outlive this view or be freed by its data controller further down. With the back
  // pointer cleared, their own destructors do not call RemoveClone on a view that is going.
  for (TcxCustomGridView* clone : FClones) clone->FPatternGridView = nullptr;
  // The level is told only while it still shows this view; a level that has moved on to another
  // view keeps that one.
  if (FLevel && FLevel->GridView() == this) FLevel->SetGridView(nullptr);
  if (TcxCustomGrid* grid = Control()) grid->DestroyViewChanges(this);
  DestroyHandlers();
  DestroyOptions();
  FClones.clear();
  core::cxClearObjectLinks(this);
  // The base can no longer tell a view from another child component.
  if (TcxCustomGrid* grid = Control()) grid->RemoveView(this);
}

// Each getter returns a function that makes the part, and the view owns the result. A descendant
// changes a part's class by returning another function, without touching this order.
void TcxCustomGridView::CreateOptions() {
  FBackgroundBitmaps.reset(GetBackgroundBitmapsClass()(this));
  FOptionsBehavior.reset(GetOptionsBehaviorClass()(this));
  FOptionsData.reset(GetOptionsDataClass()(this));
  FOptionsSelection.reset(GetOptionsSelectionClass()(this));
  FOptionsView.reset(GetOptionsViewClass()(this));
  FStyles.reset(GetStylesClass()(this));
  // The checked cast skips a control that is not a grid, where this class's own Control() would
  // cast without looking. This covers a control that was set before the styles existed; SetControl
  // covers a later one.
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(lookandfeel::TcxControlChildComponent::Control()))
    grid->AddFontListener(FStyles.get());
}

// The grid holds a plain pointer to the styles as font listener, so it must let go of them before
// they are freed. The parts then go in the reverse order of their creation.
void TcxCustomGridView::DestroyOptions() {
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(lookandfeel::TcxControlChildComponent::Control()))
    if (FStyles) grid->RemoveFontListener(FStyles.get());
  FStyles.reset();
  FOptionsView.reset();
  FOptionsSelection.reset();
  FOptionsData.reset();
  FOptionsBehavior.reset();
  FBackgroundBitmaps.reset();
}

TcxGridBackgroundBitmapsClass TcxCustomGridView::GetBackgroundBitmapsClass() {
  return &MakeGridOptions<TcxCustomGridBackgroundBitmaps, TcxCustomGridBackgroundBitmaps>;
}
TcxGridOptionsBehaviorClass TcxCustomGridView::GetOptionsBehaviorClass() {
  return &MakeGridOptions<TcxCustomGridOptionsBehavior, TcxCustomGridOptionsBehavior>;
}
TcxGridOptionsDataClass TcxCustomGridView::GetOptionsDataClass() {
  return &MakeGridOptions<TcxCustomGridOptionsData, TcxCustomGridOptionsData>;
}
TcxGridOptionsSelectionClass TcxCustomGridView::GetOptionsSelectionClass() {
  return &MakeGridOptions<TcxCustomGridOptionsSelection, TcxCustomGridOptionsSelection>;
}
TcxGridOptionsViewClass TcxCustomGridView::GetOptionsViewClass() {
  return &MakeGridOptions<TcxCustomGridOptionsView, TcxCustomGridOptionsView>;
}
TcxGridViewStylesClass TcxCustomGridView::GetStylesClass() {
  return [](TcxCustomGridView* AView) -> TcxCustomGridViewStyles* {
    return rtl::Create<TcxCustomGridViewStyles>(static_cast<rtl::TPersistent*>(AView));
  };
}

// A plain list without ownership, used to pass component notifications on. An options object must
// be taken out before it is freed, or Notification() would call into a dead object.
void TcxCustomGridView::AddOptions(TcxCustomGridOptions* AOptions) { FOptionsList.push_back(AOptions); }

void TcxCustomGridView::RemoveOptions(TcxCustomGridOptions* AOptions) {
  std::erase(FOptionsList, AOptions);
}

// Posts a size change, not just a repaint, since new styles can alter how much room the cells
// need.
void TcxCustomGridView::StylesChanged() {
  DoStylesChanged();
  Changed(TcxGridViewChangeKind::vcSize);
}

// The image link is made before the rest, so a list set later can register it. The data controller
// gets its callback directly after its creation. Until FViewInfo exists, a change object that
// reaches Changed() marks the pending flags and is then dropped, so nothing is laid out from a
// half-built view.
void TcxCustomGridView::CreateHandlers() {
  FImageChangeLink = std::make_unique<ui::TChangeLink>();
  FImageChangeLink->SetOnChange(
      rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { Changed(TcxGridViewChangeKind::vcLayout); }));
  FController.reset(GetControllerClass()(this));
  FDataController.reset(GetDataControllerClass()(this));
  InitDataController();
  FPainter.reset(GetPainterClass()(this));
  FViewData.reset(GetViewDataClass()(this));
  FViewInfo.reset(GetViewInfoClass()(this));
  // The cache is optional: a null class means that this kind of view works without one.
  if (TcxGridViewInfoCacheClass cacheClass = GetViewInfoCacheClass()) FViewInfoCache.reset(cacheClass(this));
}

void TcxCustomGridView::InitDataController() {
  FDataController->SetOnUpdateControl(
      data::TcxDataControllerUpdateControlEvent::bind<&TcxCustomGridView::UpdateControl>(this));
}

// Clearing a unique_ptr with reset() empties the field before it deletes the object. Code called
// back during the teardown therefore finds null, and the null tests in IsDetail(), IsPattern() and
// Site() apply. Once the view info is gone, properties kept by the site read as their defaults.
void TcxCustomGridView::DestroyHandlers() {
  // The data controller first: it frees the clones it holds.
  FDataController.reset();
  // The image list refers to the change link, so the link must be unregistered before it is freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
  FViewInfo.reset();
  FViewInfoCache.reset();
  FViewData.reset();
  FPainter.reset();
  FController.reset();
}

// The clone gets the run-time class of this view. It comes back with its control set, but with no
// settings copied and no pattern known: AddClone() and an assign have to follow for that.
TcxCustomGridView* TcxCustomGridView::CreateCloned(TcxCustomGrid* AControl) {
  // The master's data controller owns the clone; the owner does not.
  auto* clone = static_cast<TcxCustomGridView*>(ClassType()->Create(nullptr));
  clone->FTransient = true;
  clone->SetControl(AControl);
  return clone;
}

// A detail view also counts as going when a master above it is going; the question climbs the
// chain of masters. So a detail posts no change into a grid that is taking its master down.
bool TcxCustomGridView::GetIsDestroying() const {
  if (FInDestructor || lookandfeel::TcxControlChildComponent::GetIsDestroying()) return true;
  if (FDataController && FDataController->IsDetailMode()) {
    if (TcxCustomGridView* master = MasterGridView()) return master->GetIsDestroying();
  }
  return false;
}

// ---- linking --------------------------------------------------------------------------------

TcxCustomGrid* TcxCustomGridView::Control() const {
  return static_cast<TcxCustomGrid*>(lookandfeel::TcxControlChildComponent::Control());
}

TcxGridSite* TcxCustomGridView::Site() const { return FViewInfo ? FViewInfo->GetSite() : nullptr; }

void TcxCustomGridView::SetControl(TComponent* Value) {
  if (Value == lookandfeel::TcxControlChildComponent::Control()) return;
  // The styles' default font is the grid's: they hear of its changes.
  if (auto* old = dynamic_cast<TcxCustomGrid*>(lookandfeel::TcxControlChildComponent::Control()))
    if (FStyles) old->RemoveFontListener(FStyles.get());
  lookandfeel::TcxControlChildComponent::SetControl(Value);
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(Value)) {
    // Only the first grid is recorded here. Moving the view to another grid later does not change
    // what GetParentComponent() returns through this field.
    if (!FStorageControl) FStorageControl = grid;
    if (FStyles) grid->AddFontListener(FStyles.get());
  }
}

// Both checks run before anything is changed, because a failed one leaves by an exception and the
// view must then still have its old level. The controller hears of the lost visibility while the
// old level is still linked.
void TcxCustomGridView::SetLevel(TcxGridLevel* ALevel) {
  if (FLevel == ALevel) return;
  if (ALevel) {
    if (ALevel->IsMaster()) ValidateMasterDetailRelationship(true);
    // A level that is neither top nor root and has a parent would show this view as a detail.
    if (!ALevel->IsTop() && !ALevel->IsRoot() && ALevel->Parent()) ValidateMasterDetailRelationship(false);
  }
  if (FLevel && FController) FController->VisibilityChanged(false);
  SetLevelLink(ALevel);
  if (TcxGridSite* site = Site()) site->InitTabStop();
}

rtl::TComponent* TcxCustomGridView::GetParentComponent() const { return FStorageControl; }

// The data controller finishes its loading only after the view itself has, and Init() runs on the
// result of both.
void TcxCustomGridView::Loaded() {
  lookandfeel::TcxControlChildComponent::Loaded();
  LoadingComplete();
  if (FDataController) FDataController->Loaded();
  Init();
}

void TcxCustomGridView::ShowHourglassCursor() {
  if (FOptionsBehavior->ShowHourglassCursor()) lookandfeel::ShowHourglassCursor();
}

void TcxCustomGridView::HideHourglassCursor() {
  if (FOptionsBehavior->ShowHourglassCursor()) lookandfeel::HideHourglassCursor();
}

// The free notification makes the level report its own destruction, which Notification() uses to
// clear FLevel. It has to move with the link, or a freed level would stay referenced.
void TcxCustomGridView::SetLevelLink(TcxGridLevel* ALevel) {
  if (FLevel == ALevel) return;
  if (FLevel) FLevel->RemoveFreeNotification(this);
  FLevel = ALevel;
  if (FLevel) FLevel->FreeNotification(this);
}

void TcxCustomGridView::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  lookandfeel::TcxControlChildComponent::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  if (AComponent == FLevel) FLevel = nullptr;
  if (AComponent == FImages) {
    // A list that is being destroyed has let go of the link already.
    if (FImageChangeLink && FImageChangeLink->Sender()) FImages->UnRegisterChanges(FImageChangeLink.get());
    // The field is cleared before the change is posted, so the new layout already sees the grid's
    // list through Images(), or none.
    FImages = nullptr;
    if (!GetIsDestroying()) Changed(TcxGridViewChangeKind::vcLayout);
  }
  // A list copy: an option object may go in answer.
  const std::vector<TcxCustomGridOptions*> options = FOptionsList;
  for (TcxCustomGridOptions* option : options) option->Notification(AComponent, AOperation);
}

// The view's own list comes first, then the grid's. FImages alone tells whether the view has one
// of its own.
ui::TCustomImageList* TcxCustomGridView::Images() const {
  if (FImages) return FImages;
  return Control() ? Control()->Images() : nullptr;
}

// The old list is let go completely before the new one is taken, since the one change link serves
// both. The free notification lets Notification() drop a list that is destroyed while in use.
void TcxCustomGridView::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = AValue;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  Changed(TcxGridViewChangeKind::vcLayout);
}

void TcxCustomGridView::SetName(const String& AValue) { lookandfeel::TcxControlChildComponent::SetName(AValue); }

// Returns normally only if the view can play the part asked for. Otherwise the user sees a message
// box, and Abort raises the silent exception that ends the caller's operation without a second
// message.
void TcxCustomGridView::ValidateMasterDetailRelationship(bool AIsMaster) {
  if (AIsMaster ? CanBeUsedAsMaster() : CanBeUsedAsDetail()) return;
  String text = u"%s does not support master-detail relationships!";
  text.replace(text.find(u"%s"), 2, ClassName());
  win::MessageBoxW(nullptr, text.c_str(), u"Error", win::MB_OK | win::MB_ICONERROR | win::MB_TASKMODAL);
  rtl::Abort();
}

// ---- state ----------------------------------------------------------------------------------

bool TcxCustomGridView::Focused() const { return Control() && Control()->FocusedView() == this; }

// The focus is kept by the grid as its focused view, so the view stores no flag that could
// disagree with it. Without a grid the call does nothing.
void TcxCustomGridView::SetFocused(bool AValue) {
  if (!Control() || Focused() == AValue) return;
  Control()->SetFocusedView(AValue ? this : nullptr);
}

bool TcxCustomGridView::IsPattern() const { return FDataController && FDataController->IsPattern(); }
bool TcxCustomGridView::IsDetail() const { return FDataController && FDataController->IsDetailMode(); }
bool TcxCustomGridView::IsMaster() const { return FLevel && FLevel->IsMaster(); }

// The link to the master runs over the data controllers: the owner of the master data controller
// is the master view. Null for a view that is no detail, or when that owner is no grid view.
TcxCustomGridView* TcxCustomGridView::MasterGridView() const {
  if (!IsDetail()) return nullptr;
  data::TcxCustomDataController* master = FDataController->GetMasterDataController();
  if (!master) return nullptr;
  return dynamic_cast<TcxCustomGridView*>(master->Owner());
}

int TcxCustomGridView::MasterRecordIndex() const {
  return FDataController ? FDataController->GetMasterRecordIndex() : -1;
}

// Translates the record index, which belongs to the data, into the row index of the master. Gives
// -1 when there is no master view or no record.
int TcxCustomGridView::MasterGridRecordIndex() const {
  TcxCustomGridView* master = MasterGridView();
  const int record = MasterRecordIndex();
  if (!master || record < 0) return -1;
  return master->DataController()->GetRowIndexByRecordIndex(record, false);
}

lookandfeel::TcxLookAndFeel* TcxCustomGridView::LookAndFeel() const {
  return Control() ? Control()->LookAndFeel() : nullptr;
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomGridView::LookAndFeelPainter() const {
  if (Control()) return Control()->LookAndFeelPainter();
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard);
}

// Climbs the chain of masters, so a master several levels up counts too. The view is not its own
// master.
bool TcxCustomGridView::HasAsMaster(TcxCustomGridView* AView) const {
  for (TcxCustomGridView* master = MasterGridView(); master; master = master->MasterGridView())
    if (master == AView) return true;
  return false;
}

bool TcxCustomGridView::HasAsClone(TcxCustomGridView* AView) const {
  return std::find(FClones.begin(), FClones.end(), AView) != FClones.end();
}

// Three cases: a pattern is not shown itself, its clones are; a root view follows its level; a
// detail also needs a visible master that shows this very detail. As the master is asked through
// GetVisible(), one hidden view anywhere above hides the detail.
bool TcxCustomGridView::GetCustomVisible(bool ALevelVisible) {
  if (!ALevelVisible || IsPattern()) return false;
  if (!IsDetail()) return true;
  TcxCustomGridView* master = MasterGridView();
  return master && master->GetVisible() && master->IsDetailVisible(this);
}

bool TcxCustomGridView::GetVisible() {
  if (GetIsDestroying()) return false;
  return GetCustomVisible(FLevel && FLevel->ActuallyVisible());
}

// Differs from GetVisible() in the level test: here it is enough that the level can be visible,
// even if it is not at the moment.
bool TcxCustomGridView::CanFocus() { return GetCustomVisible(FLevel && FLevel->CanBeVisible()); }

bool TcxCustomGridView::GetChangeable() { return Control() && (GetVisible() || IsPattern()); }

bool TcxCustomGridView::CanTabStop() { return Control() && Control()->TabStop(); }

bool TcxCustomGridView::GetIsControlFocused() { return Control() && Control()->IsFocused(); }

bool TcxCustomGridView::IsControlFocused() {
  // While a pass is counted, callers get one kept answer, so the cells of a single painting agree
  // even if the focus moves meanwhile.
  if (controlFocusPasses_ > 0) return controlFocusKept_;
  if (!Control() || Control()->IsDesigning()) return false;
  return GetIsControlFocused();
}

// A view without a grid counts as locked, which also makes CanGetHitTest() refuse.
bool TcxCustomGridView::GetIsControlLocked() { return !Control() || Control()->UpdateLocked(); }

// During a layout calculation or an open update the cells may not match what is on screen, so
// positions are not resolved then.
bool TcxCustomGridView::CanGetHitTest() {
  return !(FViewInfo && FViewInfo->IsCalculating()) && !GetIsControlLocked();
}

void TcxCustomGridView::FocusChanged(bool AFocused) {
  if (AFocused) {
    if (FDataController) FDataController->SetFocus();
    if (FController) FController->DoSetFocus(true);
  } else if (FController && !FInDestructor) {
    // A view losing the focus in its own destructor has no parts of its
    // kind left for the controller to reach; there is nothing to unfocus.
    FController->RemoveFocus();
  }
}

void TcxCustomGridView::SetTabStop(bool AValue) {
  if (TcxGridSite* site = Site()) site->SetTabStop(AValue && CanTabStop());
}

// Only marks the change for the next layout; it posts nothing itself. The flags say that both the
// content and the layout are affected by something other than widths and data. Clones are marked
// the same way.
void TcxCustomGridView::LookAndFeelChanged() {
  FOtherChangePending = true;
  FContentChangePending = true;
  FOtherLayoutPending = true;
  FLayoutBeyondDataPending = true;
  for (TcxCustomGridView* clone : FClones) clone->LookAndFeelChanged();
}

// A pattern has no picture of its own, so the request goes to its clones. A hard update lays the
// view out again, a soft one just repaints it.
void TcxCustomGridView::Invalidate(bool AHardUpdate) {
  if (IsPattern()) {
    for (TcxCustomGridView* clone : FClones) clone->Invalidate(AHardUpdate);
    return;
  }
  if (AHardUpdate) LayoutChanged(true);
  else ViewChanged();
}

// ---- changes --------------------------------------------------------------------------------

bool TcxCustomGridView::TakeOnlyWidthsChanged() {
  // Sums up the flags gathered since the last call, stores the finer answers in the FLaidOut
  // fields and clears the flags. It must be called once per layout: a second call without new
  // changes returns false and sets the stored answers to false as well.
  const bool onlyWidths = FWidthChangePending && !FContentChangePending;
  FLaidOutForWidthsAlone = FWidthChangePending && !FOtherLayoutPending;
  // The strictest of the answers. With a width change pending and a focus move reported by
  // UpdateControl(), FOtherChangePending alone is set besides: the function returns true and
  // FLaidOutForWidthsAlone is true, but FLaidOutForWidthsOnly is false.
  FLaidOutForWidthsOnly = onlyWidths && FLaidOutForWidthsAlone && !FOtherChangePending;
  FOtherChangePending = false;
  // True when a layout was asked for and each request came while a data notification was running,
  // with no width change mixed in.
  FLaidOutForDataAlone = FOtherLayoutPending && !FLayoutBeyondDataPending && !FWidthChangePending;
  FLayoutBeyondDataPending = false;
  FWidthChangePending = false;
  FContentChangePending = false;
  FOtherLayoutPending = false;
  return onlyWidths;
}

// Takes over the change and returns whether it was passed on; a refused one is freed. The flags
// are marked before the refusal test, so a change that comes during loading or a layout
// calculation still counts at the next layout.
bool TcxCustomGridView::Changed(std::unique_ptr<TcxCustomGridChange> AChange) {
  // A repaint shows the cells as they are; inside a width change only its
  // own layout and size changes keep them.
  if (FWidthChangeDepth > 0 &&
      (dynamic_cast<TcxGridLayoutChange*>(AChange.get()) || dynamic_cast<TcxGridSizeChange*>(AChange.get())))
    FWidthChangePending = true;
  else {
    // A repaint asked for shows what the view infos hold.
    const bool repaint = dynamic_cast<TcxGridViewChange*>(AChange.get()) != nullptr;
    if (!repaint) FOtherChangePending = true;
    // A change of focus counts as a change but leaves the content flag alone, so a layout for
    // widths can still keep its cells.
    if (!repaint && !AChange->ChangesOnlyFocus()) FContentChangePending = true;
    // A change that repaints for itself needs no layout. Others do, and outside a data
    // notification they are also marked as going beyond the data, which rules out
    // FLaidOutForDataAlone.
    if (!AChange->RepaintsItself()) {
      FOtherLayoutPending = true;
      if (FDataNotificationDepth == 0) FLayoutBeyondDataPending = true;
    }
  }
  if (IsLoading() || GetIsDestroying() || !FViewInfo || FViewInfo->IsCalculating()) return false;
  if (TcxCustomGrid* grid = Control()) {
    grid->Changed(std::move(AChange));
  } else {
    // With no grid there is nobody to collect changes, so this one is carried out on the spot.
    AChange->Control = nullptr;
    AChange->Execute();
  }
  return true;
}

bool TcxCustomGridView::LayoutChanged(bool AGridViewOnly) {
  return Changed(std::make_unique<TcxGridLayoutChange>(AGridViewOnly ? this : nullptr));
}

// Without a grid nothing outside the view can be resized, so the change is limited to the view
// whatever the caller asked.
bool TcxCustomGridView::SizeChanged(bool AUpdateGridViewOnly, bool AKeepMaster) {
  return Changed(std::make_unique<TcxGridSizeChange>(this, AUpdateGridViewOnly || !Control(), AKeepMaster));
}

bool TcxCustomGridView::ViewChanged() { return Changed(std::make_unique<TcxGridViewChange>(this)); }

// An empty rectangle, such as {5,5,5,20} with no width, posts nothing and touches no flag.
bool TcxCustomGridView::ViewChanged(const TRect& R) {
  if (R.right <= R.left || R.bottom <= R.top) return false;
  return Changed(std::make_unique<TcxGridViewChange>(this, R));
}

bool TcxCustomGridView::ViewChanged(core::TcxRegion* ARegion) {
  if (!ARegion || ARegion->IsEmpty()) return false;
  return Changed(std::make_unique<TcxGridViewChange>(this, ARegion));
}

void TcxCustomGridView::BoundsChanged(bool AUpdateGridViewOnly, bool AKeepMaster) {
  if (GetResizeOnBoundsChange()) SizeChanged(AUpdateGridViewOnly, AKeepMaster);
  else LayoutChanged(AUpdateGridViewOnly);
}

// The general entry for setters. It marks the flags, posts the fitting layout or size change and
// asks for synchronisation within one bracket, then tells the controller. For vcProperty there is
// no layout at all, just the synchronisation and the note to the controller.
void TcxCustomGridView::Changed(TcxGridViewChangeKind AChangeKind) {
  // A size change inside a width change is left to the other overload, which marks it as a width
  // change. Setting the flags here would make the layout give up the cells it could keep.
  if (FWidthChangeDepth == 0 || AChangeKind != TcxGridViewChangeKind::vcSize) {
    FOtherChangePending = true;
    FContentChangePending = true;
    FOtherLayoutPending = true;
    FLayoutBeyondDataPending = true;
  }
  // While data is loading the flags are enough; the synchronisation and the note to the controller
  // are skipped too.
  if (FDataController && FDataController->IsDataLoading()) return;
  BeginUpdate();
  TryFinally(
      [&] {
        if (AChangeKind == TcxGridViewChangeKind::vcLayout) LayoutChanged(true);
        else if (AChangeKind == TcxGridViewChangeKind::vcSize) SizeChanged(false, false);
        // Inside the bracket this merely notes that synchronisation is needed; EndUpdate() carries
        // it out when the outermost bracket closes.
        Synchronize(true);
      },
      [this] { EndUpdate(); });
  DoChanged(AChangeKind);
}

void TcxCustomGridView::DoChanged(TcxGridViewChangeKind AChangeKind) { NotifyControllerAboutChange(); }

// ---- update bracket -------------------------------------------------------------------------

void TcxCustomGridView::BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode AMode) {
  // Locks from the outside in: grid, view, data controller. EndUpdate() and CancelUpdate() open
  // them in the opposite order, so what an inner part reports on closing still meets a locked
  // grid.
  if (TcxCustomGrid* grid = Control()) grid->BeginUpdate(AMode);
  ++FLockCount;
  if (FDataController) FDataController->BeginUpdate();
}

void TcxCustomGridView::EndUpdate() {
  // Read once at the start, so the lock is returned to the same grid even if the view's control
  // changes during the steps below.
  TcxCustomGrid* grid = Control();
  TryFinally(
      [this] {
        TryFinally(
            [this] {
              if (FDataController) FDataController->EndUpdate();
              // A count of 1 means that the outermost bracket is closing. Synchronising before the
              // decrement keeps the brackets it opens nested: they go from 1 to 2 and back, and do
              // not unlock the view early or enter this branch again.
              if (FLockCount == 1 && FSynchronizationNeeded) Synchronize(false);
            },
            [this] {
              // Nested blocks make sure that the count drops and the grid is unlocked even when an
              // earlier step throws; a lock left behind would freeze the view.
              if (--FLockCount == 0) UpdateUnlocked();
            });
      },
      [grid] {
        if (grid) grid->EndUpdate();
      });
}

// Closes a bracket without its consequences: at count zero the queued notifications and the wish
// to synchronise are dropped instead of carried out. The grid's bracket is cancelled as well,
// while the data controller's is ended in the normal way.
void TcxCustomGridView::CancelUpdate() {
  TcxCustomGrid* grid = Control();
  TryFinally(
      [this] {
        if (FDataController) FDataController->EndUpdate();
        if (--FLockCount == 0) {
          ClearNotifications();
          FSynchronizationNeeded = false;
        }
      },
      [grid] {
        if (grid) grid->CancelUpdate();
      });
}

void TcxCustomGridView::UpdateUnlocked() {
  UnlockNotifications();
  if (FIsChangeNotificationForControllerNeeded) NotifyControllerAboutChange();
}

void TcxCustomGridView::AddNotification(std::unique_ptr<TObject> AObject) {
  if (!FNotificationsAlive) return;  // freed at once
  FNotifications.Add(std::move(AObject));
}

// Each object leaves the queue before it is handled, so a handler may add further ones and the
// loop will reach them too. If one throws, the rest are dropped and the exception goes on to the
// caller.
void TcxCustomGridView::UnlockNotifications() {
  while (!FNotifications.Empty()) {
    std::unique_ptr<TObject> first = FNotifications.TakeFirst();
    try {
      DoUnlockNotification(first.get());
    } catch (...) {
      ClearNotifications();
      throw;
    }
  }
}

void TcxCustomGridView::RefreshCustomizationForm() {
  if (FController) FController->RefreshCustomizationForm();
}

// However many changes fall into one bracket, the controller is told once, from UpdateUnlocked().
// The flag is cleared before the call, so a change made in answer can set it again.
void TcxCustomGridView::NotifyControllerAboutChange() {
  if (IsUpdateLocked()) {
    FIsChangeNotificationForControllerNeeded = true;
    return;
  }
  FIsChangeNotificationForControllerNeeded = false;
  if (FController) FController->GridViewChanged();
}

// ---- clones and synchronisation -------------------------------------------------------------

void TcxCustomGridView::AddClone(TcxCustomGridView* AClone) {
  // Sets both directions of the link: the pattern lists the clone, and the clone names its
  // pattern. Neither owns the other through it.
  FClones.push_back(AClone);
  AClone->FPatternGridView = this;
}

void TcxCustomGridView::RemoveClone(TcxCustomGridView* AClone) {
  FClones.erase(std::remove(FClones.begin(), FClones.end(), AClone), FClones.end());
  AClone->FPatternGridView = nullptr;
}

// One bracket spans the whole copy, so the many setters called by DoAssign() lead to a single
// update at its end. A source that is no grid view is left to the base class.
void TcxCustomGridView::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxCustomGridView*>(ASource);
  if (!source) {
    lookandfeel::TcxControlChildComponent::Assign(ASource);
    return;
  }
  BeginUpdate();
  TryFinally(
      [&] {
        BeforeAssign(source);
        DoAssign(source);
        Init();
        AfterAssign(source);
      },
      [this] { EndUpdate(); });
}

void TcxCustomGridView::BeforeAssign(TcxCustomGridView* ASource) {}
void TcxCustomGridView::AfterAssign(TcxCustomGridView* ASource) {}

void TcxCustomGridView::DoAssign(TcxCustomGridView* ASource) {
  FBackgroundBitmaps->Assign(ASource->FBackgroundBitmaps.get());
  FOptionsBehavior->Assign(ASource->FOptionsBehavior.get());
  FOptionsData->Assign(ASource->FOptionsData.get());
  FOptionsSelection->Assign(ASource->FOptionsSelection.get());
  FOptionsView->Assign(ASource->FOptionsView.get());
  FStyles->Assign(ASource->FStyles.get());
  SetDragMode(ASource->DragMode());
  // Passes the source's own list and not Images(), which could be the list of the source's grid.
  // Otherwise the copy would hold a list of its own where the source has none.
  SetImages(ASource->FImages);
  SetPopupMenu(ASource->PopupMenu());
  SetOnDblClick(ASource->OnDblClick());
  SetOnDragDrop(ASource->OnDragDrop());
  SetOnDragOver(ASource->OnDragOver());
  SetOnEndDrag(ASource->OnEndDrag());
  SetOnKeyDown(ASource->OnKeyDown());
  SetOnKeyPress(ASource->OnKeyPress());
  SetOnKeyUp(ASource->OnKeyUp());
  SetOnMouseDown(ASource->OnMouseDown());
  SetOnMouseEnter(ASource->OnMouseEnter());
  SetOnMouseLeave(ASource->OnMouseLeave());
  SetOnMouseMove(ASource->OnMouseMove());
  SetOnMouseUp(ASource->OnMouseUp());
  SetOnMouseWheel(ASource->OnMouseWheel());
  SetOnMouseWheelDown(ASource->OnMouseWheelDown());
  SetOnMouseWheelUp(ASource->OnMouseWheelUp());
  SetOnStartDrag(ASource->OnStartDrag());

  // Written straight to the fields. SetSynchronization() would refuse on a clone, and on a pattern
  // it could start a synchronisation in the middle of the copy.
  FSynchronization = ASource->FSynchronization;
  FOnGetStoredProperties = ASource->FOnGetStoredProperties;
  FOnGetStoredPropertyValue = ASource->FOnGetStoredPropertyValue;
  FOnSetStoredPropertyValue = ASource->FOnSetStoredPropertyValue;
  FOnInitStoredObject = ASource->FOnInitStoredObject;
  FOnCustomization = ASource->FOnCustomization;
}

// The setters used by Assign() report changes, and those ask for synchronisation. The flag makes
// both Synchronize() overloads return at once, so a half-copied state is not sent back to its
// source. It is cleared even if the copy throws.
void TcxCustomGridView::AssignPattern(TcxCustomGridView* AView) {
  FAssigningPattern = true;
  rtl::ScopeExit done([this] { FAssigningPattern = false; });
  Assign(AView);
}

// A clone has no say of its own: the pattern's setting decides, and SetSynchronization() ignores
// calls on a clone.
bool TcxCustomGridView::GetSynchronization() const {
  return FPatternGridView ? FPatternGridView->GetSynchronization() : FSynchronization;
}

void TcxCustomGridView::SetSynchronization(bool AValue) {
  if (FPatternGridView || FSynchronization == AValue) return;
  FSynchronization = AValue;
  if (AValue) Synchronize(false);
  else FSynchronizationNeeded = false;
}

// Spreads this view's settings. A pattern hands them to its clones; a clone hands them to its
// pattern, which passes them on to the rest. Designing synchronises even when the option is off. A
// clone that still owes itself a postponed assign sends nothing, as its settings are out of date.
void TcxCustomGridView::Synchronize(bool ACheckUpdateLock) {
  const bool designing = ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  if (IsLoading() || GetIsDestroying() || !Control() || (!GetSynchronization() && !designing) ||
      FAssigningPattern || FSynchronizationAssignNeeded)
    return;
  if (ACheckUpdateLock && IsUpdateLocked()) {
    FSynchronizationNeeded = true;
    return;
  }
  // Stops the echo. If clone A changes, the pattern copies A and then goes through its clones; A
  // still has this flag set and returns, while clone B takes the new settings.
  FIsSynchronizing = true;
  rtl::ScopeExit done([this] {
    FIsSynchronizing = false;
    FSynchronizationNeeded = false;
  });
  if (!FPatternGridView) {
    BeginUpdate();
    TryFinally(
        [this] {
          // Works on a copy, since an assign may add or remove clones and would upset a loop over
          // the live list.
          const std::vector<TcxCustomGridView*> clones = FClones;
          for (TcxCustomGridView* clone : clones) clone->Synchronize(this);
        },
        [this] { EndUpdate(); });
  } else {
    FPatternGridView->Synchronize(this);
  }
}

// Takes over the settings of the given view. If this view is the pattern, it then passes them on
// to its clones.
void TcxCustomGridView::Synchronize(TcxCustomGridView* AView) {
  const bool designing = ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  if ((!GetSynchronization() && !designing) || FIsSynchronizing || FAssigningPattern) return;
  // A clone that is not visible can put the copy off. It just remembers the need, and
  // CheckSynchronizationAssignNeeded() makes up for it later, so several changes to a hidden clone
  // cost one assign.
  if (FOptionsBehavior->PostponedSynchronization() && FPatternGridView && !GetVisible()) {
    FSynchronizationAssignNeeded = true;
    return;
  }
  BeginUpdate();
  TryFinally(
      [&] {
        AssignPattern(AView);
        if (!FPatternGridView) Synchronize(true);
      },
      [this] {
        FSynchronizationAssignNeeded = false;
        EndUpdate();
      });
}

// Makes up for a postponed copy. The bracket ends with CancelUpdate(), because the clone is merely
// catching up with its pattern: there is nothing to send back, and queued notifications are not
// wanted.
void TcxCustomGridView::CheckSynchronizationAssignNeeded() {
  if (!FSynchronizationAssignNeeded || !FPatternGridView) return;
  BeginUpdate();
  TryFinally([this] { AssignPattern(FPatternGridView); },
             [this] {
               FSynchronizationAssignNeeded = false;
               CancelUpdate();
             });
}

// ---- what the site holds -------------------------------------------------------------------

ui::TDragMode TcxCustomGridView::DragMode() const { return Site() ? Site()->DragMode() : ui::TDragMode::dmManual; }

// The drag mode lives in the site, not in the view, so without a site the setter does nothing and
// the getter gives dmManual. An equal value returns early, which keeps an assign between equal
// views from reporting changes. The vcProperty change carries the new value to pattern and clones
// without a layout.
void TcxCustomGridView::SetDragMode(ui::TDragMode AValue) {
  if (!Site() || Site()->DragMode() == AValue) return;
  Site()->SetDragMode(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

rtl::TComponent* TcxCustomGridView::PopupMenu() const { return Site() ? Site()->PopupMenu() : nullptr; }

void TcxCustomGridView::SetPopupMenu(rtl::TComponent* AValue) {
  if (!Site() || Site()->PopupMenu() == AValue) return;
  Site()->SetPopupMenu(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

rtl::TNotifyEvent TcxCustomGridView::OnDblClick() const { return Site() ? Site()->OnDblClick() : rtl::TNotifyEvent(); }
// This and the event setters that follow work like SetDragMode(): the handler is kept by the site,
// an equal one is ignored, and a new one is reported as vcProperty. Code that set a handler on the
// site directly would skip that report, and the clones would not get it.
void TcxCustomGridView::SetOnDblClick(const rtl::TNotifyEvent& AValue) {
  if (!Site() || Site()->OnDblClick() == AValue) return;
  Site()->SetOnDblClick(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TDragDropEvent TcxCustomGridView::OnDragDrop() const { return Site() ? Site()->OnDragDrop() : ui::TDragDropEvent(); }
void TcxCustomGridView::SetOnDragDrop(const ui::TDragDropEvent& AValue) {
  if (!Site() || Site()->OnDragDrop() == AValue) return;
  Site()->SetOnDragDrop(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TDragOverEvent TcxCustomGridView::OnDragOver() const { return Site() ? Site()->OnDragOver() : ui::TDragOverEvent(); }
void TcxCustomGridView::SetOnDragOver(const ui::TDragOverEvent& AValue) {
  if (!Site() || Site()->OnDragOver() == AValue) return;
  Site()->SetOnDragOver(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TEndDragEvent TcxCustomGridView::OnEndDrag() const { return Site() ? Site()->OnEndDrag() : ui::TEndDragEvent(); }
void TcxCustomGridView::SetOnEndDrag(const ui::TEndDragEvent& AValue) {
  if (!Site() || Site()->OnEndDrag() == AValue) return;
  Site()->SetOnEndDrag(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TKeyEvent TcxCustomGridView::OnKeyDown() const { return Site() ? Site()->OnKeyDown() : ui::TKeyEvent(); }
void TcxCustomGridView::SetOnKeyDown(const ui::TKeyEvent& AValue) {
  if (!Site() || Site()->OnKeyDown() == AValue) return;
  Site()->SetOnKeyDown(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TKeyPressEvent TcxCustomGridView::OnKeyPress() const { return Site() ? Site()->OnKeyPress() : ui::TKeyPressEvent(); }
void TcxCustomGridView::SetOnKeyPress(const ui::TKeyPressEvent& AValue) {
  if (!Site() || Site()->OnKeyPress() == AValue) return;
  Site()->SetOnKeyPress(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TKeyEvent TcxCustomGridView::OnKeyUp() const { return Site() ? Site()->OnKeyUp() : ui::TKeyEvent(); }
void TcxCustomGridView::SetOnKeyUp(const ui::TKeyEvent& AValue) {
  if (!Site() || Site()->OnKeyUp() == AValue) return;
  Site()->SetOnKeyUp(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TMouseEvent TcxCustomGridView::OnMouseDown() const { return Site() ? Site()->OnMouseDown() : ui::TMouseEvent(); }
void TcxCustomGridView::SetOnMouseDown(const ui::TMouseEvent& AValue) {
  if (!Site() || Site()->OnMouseDown() == AValue) return;
  Site()->SetOnMouseDown(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

rtl::TNotifyEvent TcxCustomGridView::OnMouseEnter() const { return Site() ? Site()->OnMouseEnter() : rtl::TNotifyEvent(); }
void TcxCustomGridView::SetOnMouseEnter(const rtl::TNotifyEvent& AValue) {
  if (!Site() || Site()->OnMouseEnter() == AValue) return;
  Site()->SetOnMouseEnter(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

rtl::TNotifyEvent TcxCustomGridView::OnMouseLeave() const { return Site() ? Site()->OnMouseLeave() : rtl::TNotifyEvent(); }
void TcxCustomGridView::SetOnMouseLeave(const rtl::TNotifyEvent& AValue) {
  if (!Site() || Site()->OnMouseLeave() == AValue) return;
  Site()->SetOnMouseLeave(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TMouseMoveEvent TcxCustomGridView::OnMouseMove() const { return Site() ? Site()->OnMouseMove() : ui::TMouseMoveEvent(); }
void TcxCustomGridView::SetOnMouseMove(const ui::TMouseMoveEvent& AValue) {
  if (!Site() || Site()->OnMouseMove() == AValue) return;
  Site()->SetOnMouseMove(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TMouseEvent TcxCustomGridView::OnMouseUp() const { return Site() ? Site()->OnMouseUp() : ui::TMouseEvent(); }
void TcxCustomGridView::SetOnMouseUp(const ui::TMouseEvent& AValue) {
  if (!Site() || Site()->OnMouseUp() == AValue) return;
  Site()->SetOnMouseUp(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TMouseWheelEvent TcxCustomGridView::OnMouseWheel() const { return Site() ? Site()->OnMouseWheel() : ui::TMouseWheelEvent(); }
void TcxCustomGridView::SetOnMouseWheel(const ui::TMouseWheelEvent& AValue) {
  if (!Site() || Site()->OnMouseWheel() == AValue) return;
  Site()->SetOnMouseWheel(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TMouseWheelUpDownEvent TcxCustomGridView::OnMouseWheelDown() const { return Site() ? Site()->OnMouseWheelDown() : ui::TMouseWheelUpDownEvent(); }
void TcxCustomGridView::SetOnMouseWheelDown(const ui::TMouseWheelUpDownEvent& AValue) {
  if (!Site() || Site()->OnMouseWheelDown() == AValue) return;
  Site()->SetOnMouseWheelDown(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TMouseWheelUpDownEvent TcxCustomGridView::OnMouseWheelUp() const { return Site() ? Site()->OnMouseWheelUp() : ui::TMouseWheelUpDownEvent(); }
void TcxCustomGridView::SetOnMouseWheelUp(const ui::TMouseWheelUpDownEvent& AValue) {
  if (!Site() || Site()->OnMouseWheelUp() == AValue) return;
  Site()->SetOnMouseWheelUp(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

ui::TStartDragEvent TcxCustomGridView::OnStartDrag() const { return Site() ? Site()->OnStartDrag() : ui::TStartDragEvent(); }
void TcxCustomGridView::SetOnStartDrag(const ui::TStartDragEvent& AValue) {
  if (!Site() || Site()->OnStartDrag() == AValue) return;
  Site()->SetOnStartDrag(AValue);
  Changed(TcxGridViewChangeKind::vcProperty);
}

// ---- hit test -------------------------------------------------------------------------------

TcxCustomGridHitTest* TcxCustomGridView::GetHitTest(const TPoint& P) { return FViewInfo->GetHitTest(P); }

// ---- data controller link ---------------------------------------------------------------

bool TcxCustomGridView::TellsOfFocusAlone(data::TcxUpdateControlInfo* AInfo) {
  // These two kinds say that the focused record or row moved, with the data itself unchanged. A
  // null info matches neither and so counts as a content change.
  return dynamic_cast<data::TcxFocusedRecordChangedInfo*>(AInfo) || dynamic_cast<data::TcxFocusedRowChangedInfo*>(AInfo);
}

// Called by the data controller, as set up in InitDataController(). The flags are marked for each
// call, even during loading, so the next layout knows what happened. Beyond that, only a data
// change of a live view that is no pattern is reported: by a detail to its master, by a root view
// to the grid.
void TcxCustomGridView::UpdateControl(data::TcxUpdateControlInfo* AInfo) {
  FOtherChangePending = true;
  if (!TellsOfFocusAlone(AInfo)) FContentChangePending = true;
  if (IsLoading() || GetIsDestroying() || IsPattern()) return;
  if (!dynamic_cast<data::TcxDataChangedInfo*>(AInfo)) return;
  if (IsDetail()) {
    TcxCustomGridView* master = MasterGridView();
    // A master in an open update, or whose data controller is locked, is not disturbed. A detail
    // that its pattern no longer lists as a clone stays silent as well.
    if (master && !master->IsUpdateLocked() && master->DataController()->GetLockCount() == 0 &&
        PatternGridView()->HasAsClone(this))
      master->DetailDataChanged(this);
  } else if (TcxCustomGrid* grid = Control()) {
    grid->RootViewDataChanged();
  }
}

// ---- storing --------------------------------------------------------------------------------

void TcxCustomGridView::DoCustomization() {
  if (FOnCustomization) FOnCustomization(this);
}

void TcxCustomGridView::DoAssignLayout(TcxCustomGridView* ALayoutView) {
  BeginUpdate();
  // The destructor closes the bracket however the function is left, so an exception from
  // AssignLayout() does not leave the view locked.
  struct Close {
    TcxCustomGridView* self;
    ~Close() { self->EndUpdate(); }
  } close{this};
  AssignLayout(ALayoutView);
}

void TcxCustomGridView::RunLayoutCustomizationForm() {
  if (TcxCustomGridController* controller = Controller()) controller->SetCustomization(true);
}

namespace {
// A stored layout read to its end before anything of it is applied: the
// properties and children of every object the restore can reach, by full
// name. A layout that cannot be read to its end fails before the view
// changes.
class GridLayoutPreloadedReader : public core::TcxCustomReader {
 public:
  explicit GridLayoutPreloadedReader(const String& AStorageName) : core::TcxCustomReader(AStorageName) {}

  // Walks the stored tree with a list of open names instead of recursion, so its depth does not
  // burden the call stack. Each object is kept under its upper-cased full name; one met again,
  // even in other case, is skipped, which also ends a circular layout.
  void Load(core::TcxCustomReader* ASource, const String& AFullName, const String& AClassName) {
    struct Pending {
      String fullName;
      String className;
    };
    std::vector<Pending> pending{{AFullName, AClassName}};
    while (!pending.empty()) {
      const Pending next = std::move(pending.back());
      pending.pop_back();
      const String key = rtl::AnsiUpperCase(next.fullName);
      if (FObjects.count(key)) continue;
      Node& node = FObjects[key];
      rtl::TStringList names;
      ASource->ReadProperties(next.fullName, next.className, &names);
      node.properties.reserve(static_cast<std::size_t>(names.Count()));
      for (int i = 0; i < names.Count(); ++i)
        node.properties.emplace_back(names[i], ASource->ReadProperty(next.fullName, next.className, names[i]));
      rtl::TStringList childNames, childClasses;
      ASource->ReadChildren(next.fullName, next.className, &childNames, &childClasses);
      // Names and classes come as two lists; should their lengths differ, the surplus entries have
      // no partner and are left out.
      const int count = std::min(childNames.Count(), childClasses.Count());
      node.children.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        node.children.emplace_back(childNames[i], childClasses[i]);
        // A child's full name is its parent's plus a slash and its own: Column1 under Form1.View1
        // becomes Form1.View1/Column1. Readers are later asked by this same form, so the two must
        // agree.
        pending.push_back({next.fullName + u"/" + childNames[i], childClasses[i]});
      }
    }
    FStorageVersion = ASource->StorageVersion();
  }

  void ReadProperties(const String& AObjectName, const String&, rtl::TStrings* AProperties) override {
    if (const Node* node = Find(AObjectName))
      for (const auto& property : node->properties) AProperties->Add(property.first);
  }
  rtl::Variant ReadProperty(const String& AObjectName, const String&, const String& AName) override {
    if (const Node* node = Find(AObjectName)) {
      // Asked in the order they were listed: look from the last answer on.
      const std::size_t count = node->properties.size();
      // Starts after the last answer and wraps around. With three properties and the first just
      // answered, the search begins at the second and hits at once when asked in order. An object
      // without properties does not enter the loop, so there is no division by zero. A name that
      // is missing gives Null.
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = (FLastProperty + i) % count;
        if (node->properties[at].first == AName) {
          FLastProperty = at + 1;
          return node->properties[at].second;
        }
      }
    }
    return rtl::Null();
  }
  void ReadChildren(const String& AObjectName, const String&, rtl::TStrings* AChildrenNames,
                    rtl::TStrings* AChildrenClassNames) override {
    if (const Node* node = Find(AObjectName))
      for (const auto& child : node->children) {
        AChildrenNames->Add(child.first);
        AChildrenClassNames->Add(child.second);
      }
  }

 private:
  struct Node {
    std::vector<std::pair<String, rtl::Variant>> properties;
    std::vector<std::pair<String, String>> children;
  };
  // Keeps the last object found, since its properties are asked for one after another. Moving to
  // another object resets the property position, which would otherwise belong to the old one. A
  // miss is not kept and is looked up again.
  const Node* Find(const String& AObjectName) {
    if (FLastNode && FLastName == AObjectName) return FLastNode;
    auto it = FObjects.find(rtl::AnsiUpperCase(AObjectName));
    FLastName = AObjectName;
    FLastNode = it == FObjects.end() ? nullptr : &it->second;
    FLastProperty = 0;
    return FLastNode;
  }
  std::unordered_map<String, Node> FObjects;
  String FLastName;
  // Points into the map, whose nodes stay in place when it grows.
  const Node* FLastNode = nullptr;
  std::size_t FLastProperty = 0;
};

// A reader already read to its end, answered from where it holds the
// layout: the restore's own reading bracket leaves it as it is.
class GridLayoutParsedReader : public core::TcxCustomReader {
 public:
  GridLayoutParsedReader(const String& AStorageName, core::TcxCustomReader* ASource)
      : core::TcxCustomReader(AStorageName), FSource(ASource) {
    FStorageVersion = ASource->StorageVersion();
  }
  void ReadProperties(const String& AObjectName, const String& AClassName, rtl::TStrings* AProperties) override {
    FSource->ReadProperties(AObjectName, AClassName, AProperties);
  }
  rtl::Variant ReadProperty(const String& AObjectName, const String& AClassName, const String& AName) override {
    return FSource->ReadProperty(AObjectName, AClassName, AName);
  }
  void ReadChildren(const String& AObjectName, const String& AClassName, rtl::TStrings* AChildrenNames,
                    rtl::TStrings* AChildrenClassNames) override {
    FSource->ReadChildren(AObjectName, AClassName, AChildrenNames, AChildrenClassNames);
  }

 private:
  // Borrowed, so the source must outlive this reader; RestoreFrom() keeps it for the whole of the
  // apply step.
  core::TcxCustomReader* FSource;
};
}  // namespace

// In storing-name mode the layout goes by the name passed to RestoreFrom() or StoreTo(), and those
// two set no owner prefix.
String TcxCustomGridView::GetObjectName() { return IsStoringNameMode() ? FStoringName : Name(); }

bool TcxCustomGridView::GetProperties(rtl::TStrings* AProperties) {
  AProperties->Add(u"Version");
  if (FOnGetStoredProperties) FOnGetStoredProperties(this, AProperties);
  return true;
}

// The event runs after the built-in value is set, so a handler can also replace the version.
// SetPropertyValue() keeps the same order.
void TcxCustomGridView::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"Version") AValue = rtl::Variant(1);
  if (FOnGetStoredPropertyValue) FOnGetStoredPropertyValue(this, AName, AValue);
}

void TcxCustomGridView::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (AName == u"Version") FStoredVersion = AValue.AsInteger();
  if (FOnSetStoredPropertyValue) FOnSetStoredPropertyValue(this, AName, AValue);
}

// Applies a stored layout to this view. The source is first read to its end and only then applied,
// in one update bracket, so a damaged layout throws while the view is still unchanged. An unknown
// storage type or an unreadable source returns quietly without a change.
void TcxCustomGridView::RestoreFrom(const String& AStorageName, rtl::TStream* AStorageStream,
                                    core::TcxStorageType AStorageType, bool AChildrenCreating,
                                    bool AChildrenDeleting, TcxGridStorageOptions AOptions,
                                    const String& ARestoreViewName, const String& AOwnerName) {
  FStoringName = ARestoreViewName;
  core::TcxStorage storage(AStorageName, AStorageStream);
  // A name given by the caller wins over the owner's name, and with neither the prefix is empty.
  // StoreTo() follows the same rule, so a layout is found under the name it was stored with.
  if (!IsStoringNameMode()) storage.SetNamePrefix(!AOwnerName.empty() ? AOwnerName : (Owner() ? Owner()->Name() : String()));
  FStorageOptions = AOptions;
  core::TcxStorageModes modes;
  if (AChildrenCreating) modes.Include(core::TcxStorageMode::smChildrenCreating);
  if (AChildrenDeleting) modes.Include(core::TcxStorageMode::smChildrenDeleting);
  storage.SetModes(modes);
  // A value that cannot be applied is left out and the rest applied; the
  // first such error the view does not take is raised once all is done.
  std::exception_ptr refused;
  // The closure refers to the local variable above, which is fine as long as the storage does not
  // outlive this call. Both ways out return true; just the first refused error is kept.
  storage.OnSetStoredPropertyValueError = core::TcxSetStoredPropertyValueErrorEvent::fromClosure(
      this, [this, &refused](core::TcxStorage* AStorage, const String& AName, const rtl::Variant& AValue) {
        if (HandleSetStoredPropertyValueError(AStorage, AName, AValue)) return true;
        if (!refused) refused = std::current_exception();
        return true;
      });
  // The whole layout is read before the view changes.
  core::TcxCustomReaderClass readerClass = core::cxGetReaderClass(AStorageType);
  if (!readerClass) return;
  std::unique_ptr<core::TcxCustomReader> source = readerClass(AStorageName, AStorageStream);
  if (!source || !source->CanRead()) return;
  // Shared by both kinds of source. AfterRestoring() runs even if the restore throws, and by then
  // FIsRestoring is already false. The bracket closes last, so the restored state is laid out once
  // and as a whole.
  auto apply = [&](core::TcxCustomReader* AReader) {
    BeginUpdate();
    TryFinally(
        [&] {
          FIsRestoring = true;
          BeforeRestoring();
          TryFinally([&] { storage.RestoreWithExistingReader(this, AReader); },
                     [this] {
                       FIsRestoring = false;
                       AfterRestoring();
                     });
        },
        [this] { EndUpdate(); });
  };
  if (dynamic_cast<core::TcxStreamReader*>(source.get())) {
    // A stream is parsed whole when its reading begins (a damaged one fails
    // there): its values are applied from where they were parsed.
    source->BeginRead();
    TryFinally(
        [&] {
          GridLayoutParsedReader parsed(AStorageName, source.get());
          apply(&parsed);
        },
        [&] { source->EndRead(); });
  } else {
    GridLayoutPreloadedReader layout(AStorageName);
    source->BeginRead();
    TryFinally(
        [&] {
          const String prefix = storage.NamePrefix();
          // Builds the name the storage will ask for: prefix Form1 and view View1 give
          // Form1.View1, and without a prefix the bare name is used. If it differed from the
          // storage's own form, the preloaded reader would find nothing.
          layout.Load(source.get(), (prefix.empty() ? String() : prefix + u".") + GetObjectName(), ClassName());
        },
        [&] { source->EndRead(); });
    // By now the source has been closed; the restore is answered from the copy in memory.
    apply(&layout);
  }
  // Raised after the bracket has closed, so the caller gets the error with the rest of the layout
  // in place.
  if (refused) std::rethrow_exception(refused);
}

void TcxCustomGridView::StoreTo(const String& AStorageName, rtl::TStream* AStorageStream,
                                core::TcxStorageType AStorageType, TcxGridStorageOptions AOptions,
                                const String& ASaveViewName, const String& AOwnerName) {
  FStoringName = ASaveViewName;
  core::TcxStorage storage(AStorageName, AStorageStream);
  if (!IsStoringNameMode()) storage.SetNamePrefix(!AOwnerName.empty() ? AOwnerName : (Owner() ? Owner()->Name() : String()));
  FStorageOptions = AOptions;
  storage.StoreTo(this, AStorageType);
}

// Called while a restore creates children. The result may be null, which InitChildComponent()
// accepts.
TObject* TcxCustomGridView::CreateChild(const String& AObjectName, const String& AClassName) {
  TObject* result = CreateStoredObject(AObjectName, AClassName);
  InitChildComponent(result, AObjectName);
  return result;
}

void TcxCustomGridView::DeleteChild(const String& AObjectName, TObject* AObject) {
  if (AObject) AObject->Free();
}

// Under a storing name the stored names are not applied to the components, so a child keeps the
// name it was created with. The event comes after the naming and can rely on it; it is not raised
// for a null object.
void TcxCustomGridView::InitChildComponent(TObject* AObject, const String& AName) {
  if (!IsStoringNameMode()) {
    if (auto* component = dynamic_cast<TComponent*>(AObject)) component->SetName(AName);
  }
  if (AObject && FOnInitStoredObject) FOnInitStoredObject(this, AObject);
}

}  // namespace grid
