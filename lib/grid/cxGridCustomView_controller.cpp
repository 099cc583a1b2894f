// The view controller base: routing the site's input to the cells, hints,
// the scrolling, focusing and coordinate-check brackets, the customization
// switch; the design controllers.
#include <limits>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/grid/cxGridCustomizationForm.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "lib/grid/cxGridStrs.h"

namespace grid {

// ---- design controllers --------------------------------------------------------------------------

void TcxCustomGridDesignController::SelectObjects(std::vector<TObject*>& AList) {
  // The loop variable is a reference to the pointer, so each entry is replaced in place and the
  // caller's list ends up holding the design objects.
  for (TObject*& object : AList) object = GetDesignObject(object);
}

TcxCustomGrid* TcxGridViewDesignController::GetControl() { return FController->Control(); }

TObject* TcxGridViewDesignController::GetDesignObject(TObject* AObject) {
  TcxCustomGridView* view = FController->GridView();
  // A view that is its own pattern already owns the design objects. For a clone the object is
  // mapped to its counterpart in the pattern.
  if (view->PatternGridView() == view) return AObject;
  return FController->GetPatternObject(AObject);
}

// ---- hint helper -------------------------------------------------------------------------------------

ui::TControl* TcxGridHintHelper::GetHintControl() { return FController->Site(); }

TcxControl* TcxGridHintHelper::GetOwnerControl() { return FController->Control(); }

int TcxGridHintHelper::GetHintHidePause() {
  // Without the hide pause the hint stays until the mouse moves away.
  if (UseHintHidePause()) return FController->GridView()->OptionsBehavior()->HintHidePause();
  return std::numeric_limits<int>::max();
}

ui::THintWindowClass TcxGridHintHelper::GetHintWindowClass() { return FController->GetHintWindowClass(); }

bool TcxGridHintHelper::IsSuppressHintOnMouseDown() { return FController->IsSuppressHintOnMouseDown(); }

// ---- controller ----------------------------------------------------------------------------------------

TcxCustomGridController::TcxCustomGridController(TcxCustomGridView* AGridView) : TcxGridViewHandler(AGridView) {}

TcxCustomGridController::~TcxCustomGridController() {
  // The grid goes with its form.
  if (TcxCustomGridCustomizationForm* form = FCustomizationForm) {
    // The field is cleared before the form is told, so a call back into
    // CustomizationFormDestroying finds no match and returns without touching a half-destroyed
    // controller.
    FCustomizationForm = nullptr;
    form->ControllerDestroying();
    form->Free();
  }
}

// The mouse and hint methods use FHintHelper without a null check, so this must have run before
// any input reaches the controller.
void TcxCustomGridController::AfterConstruction() {
  TcxGridViewHandler::AfterConstruction();
  FHintHelper.reset(GetHintHelperClass()(this));
}

TcxGridHintHelperClass TcxCustomGridController::GetHintHelperClass() {
  return [](TcxCustomGridController* AController) { return rtl::Create<TcxGridHintHelper>(AController); };
}

TcxGridDesignControllerClass TcxCustomGridController::GetDesignControllerClass() {
  return [](TcxCustomGridController* AController) -> TcxCustomGridDesignController* {
    return rtl::Create<TcxGridViewDesignController>(AController);
  };
}

// Created on first use and only while the site is designing; otherwise the result is null and
// callers must expect that. Once created, it is kept and returned from then on.
TcxCustomGridDesignController* TcxCustomGridController::DesignController() {
  if (!FDesignController && Site() && Site()->IsDesigning()) FDesignController.reset(GetDesignControllerClass()(this));
  return FDesignController.get();
}

// Only views are mapped here; any other object comes back unchanged.
TObject* TcxCustomGridController::GetPatternObject(TObject* AObject) {
  if (auto* view = dynamic_cast<TcxCustomGridView*>(AObject)) return view->PatternGridView();
  return AObject;
}

// ---- keys and dialog characters

void TcxCustomGridController::WndProc(ui::TMessage& Message) {
  // Clearing Msg marks the character as used, so whatever looks at the message afterwards no
  // longer sees a dialog character.
  if (Message.Msg == ui::CM_DIALOGCHAR && ProcessDialogChar(static_cast<rtl::Word>(Message.WParam))) Message.Msg = 0;
}

// The view does not look at the character itself but hands it to its master, naming itself as the
// detail. A view without a master returns false and the message goes on unchanged.
bool TcxCustomGridController::ProcessDialogChar(rtl::Word ACharCode) {
  TcxCustomGridView* master = GridView()->MasterGridView();
  return master && master->Controller() && master->Controller()->ProcessDetailDialogChar(GridView(), ACharCode);
}

// ---- mouse

bool TcxCustomGridController::CanHandleHitTest(TcxCustomGridHitTest* AHitTest) {
  // Only a hit that belongs to another view is refused. No hit at all, or one that is not a view
  // hit, passes, so callers still have to check for null themselves.
  auto* viewHitTest = AHitTest ? AHitTest->AsViewHitTest() : nullptr;
  return !viewHitTest || viewHitTest->GridView == GridView();
}

bool TcxCustomGridController::GetDesignHitTest(TcxCustomGridHitTest* AHitTest) {
  // Unlike CanHandleHitTest, this needs a hit test that is not null.
  return AHitTest->DragAndDropObjectClass() != nullptr || AHitTest->HitTestCode() == 3;
}

TcxCustomGridCellViewInfo* TcxCustomGridController::MouseCaptureViewInfo() const {
  TcxGridSite* site = Site();
  // The site may have captured the mouse for something other than a grid cell; the cast then gives
  // null, the same as no capture.
  return site ? dynamic_cast<TcxCustomGridCellViewInfo*>(site->MouseCaptureObject()) : nullptr;
}

TcxCustomGridCellViewInfo* TcxCustomGridController::GetActiveCellViewInfo(TcxCustomGridHitTest* AHitTest) {
  // The capturing cell comes before the one under the pointer. A cell pressed at one spot thus
  // keeps getting the moves and the release after the pointer has left it.
  if (TcxCustomGridCellViewInfo* capture = MouseCaptureViewInfo()) return capture;
  return AHitTest ? AHitTest->ViewInfo() : nullptr;
}

void TcxCustomGridController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  FHintHelper->MouseDown();
  // Set before the cell is called, so the cell's own MouseDown can already ask whether this press
  // is a double click.
  FIsDblClick = Shift.contains(ui::ssDouble);
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  // A press goes to the cell under the pointer, without regard to capture; only moves and releases
  // follow the captured cell.
  if (hitTest && hitTest->ViewInfo()) hitTest->ViewInfo()->MouseDown(hitTest, Button, Shift);
}

void TcxCustomGridController::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  // With a capture the cell is called even when hitTest is null, so a cell's MouseMove must cope
  // with that. When there is neither a capture nor a cell under the pointer, the last hint element
  // is forgotten.
  if (TcxCustomGridCellViewInfo* cell = GetActiveCellViewInfo(hitTest))
    cell->MouseMove(hitTest, Shift);
  else
    FHintHelper->ResetLastHintElement();
}

void TcxCustomGridController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  if (TcxCustomGridCellViewInfo* cell = GetActiveCellViewInfo(hitTest)) cell->MouseUp(hitTest, Button, Shift);
}

void TcxCustomGridController::MouseLeave() { FHintHelper->MouseLeave(); }

ui::TCursor TcxCustomGridController::GetCursor(int X, int Y) {
  // Tested before GetHitTest is called, since during a scroll or while hit tests are unavailable
  // the view must not be asked for one.
  if (FIsScrolling || !GridView()->CanGetHitTest()) return ui::crDefault;
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(X, Y);
  return hitTest && CanHandleHitTest(hitTest) ? hitTest->Cursor() : ui::crDefault;
}

void TcxCustomGridController::DoCancelMode() { FHintHelper->ResetLastHintElement(); }

// Returning false leaves the site without a drag from here: nothing was hit, the hit is another
// view's, or it offers no drag class.
bool TcxCustomGridController::StartDragAndDrop(const TPoint& P) {
  TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(P);
  if (!hitTest || !CanHandleHitTest(hitTest) || !hitTest->DragAndDropObjectClass()) return false;
  CancelHint();
  // The class has to be set before DragAndDropObject is asked for, as it decides which object the
  // site uses. Only grid drag objects take the start point and hit test; for other kinds Init is
  // skipped and the drag still starts.
  Site()->SetDragAndDropObjectClass(hitTest->DragAndDropObjectClass());
  if (auto* drag = dynamic_cast<TcxCustomGridDragAndDropObject*>(Site()->DragAndDropObject())) drag->Init(P, hitTest);
  return true;
}

bool TcxCustomGridController::IsDragging() const {
  TcxGridSite* site = Site();
  return site && site->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsInProcess;
}

// ---- focus

void TcxCustomGridController::ControlFocusChanged() { ViewInfo()->ControlFocusChanged(); }

// The focus change is queued as a change object instead of being applied at once. When it
// executes, it calls ControlFocusChanged on this controller, provided the view is changeable by
// then.
void TcxCustomGridController::DoControlFocusChanged() {
  GridView()->Changed(std::make_unique<TcxGridControlFocusChange>(GridView()));
}

void TcxCustomGridController::SetFocus(bool ANotifyMaster) {
  GridView()->SetTabStop(true);
  ViewInfo()->DoVisibilityChanged(true);
  TcxCustomGrid* grid = Control();
  TcxGridSite* site = Site();
  // The site takes the keyboard only if the grid already has it, so making another view current
  // does not pull focus away from a control outside the grid.
  if (grid && grid->IsFocused() && site && site->CanFocus()) site->SetFocus();
  // The master is told last, once this view has its tab stop and focus. Callers pass false when
  // the master should not hear of it.
  if (ANotifyMaster) {
    TcxCustomGridView* master = GridView()->MasterGridView();
    if (master && master->Controller()) master->Controller()->DetailFocused(GridView());
  }
}

void TcxCustomGridController::DoSetFocus(bool ANotifyMaster) {
  // The earlier value is put back, not plain false. If focusing leads to a second DoSetFocus
  // inside the first, the inner call ends with the flag still true for the outer one, even when
  // SetFocus throws.
  const bool previous = FIsFocusing;
  FIsFocusing = true;
  TryFinally([&] { SetFocus(ANotifyMaster); }, [&] { FIsFocusing = previous; });
}

void TcxCustomGridController::RemoveFocus() {
  GridView()->Deactivate();
  GridView()->SetTabStop(false);
  // A view that is still visible keeps its site in place and only loses activation and its tab
  // stop; a hidden one has its site detached from the parent.
  if (!GridView()->GetVisible() && Site()) Site()->SetParent(nullptr);
}

void TcxCustomGridController::VisibilityChanged(bool AVisible) {
  // A hidden view cannot stay in customization, so its form is closed with it. Showing the view
  // again does not reopen the form.
  if (!AVisible) SetCustomization(false);
}

void TcxCustomGridController::DoCheckCoordinates() {
  // Saved and restored in the same way as the focusing flag, so nested checks keep it true until
  // the outermost one ends.
  const bool previous = FIsCheckingCoordinates;
  FIsCheckingCoordinates = true;
  TryFinally([this] { CheckCoordinates(); }, [&] { FIsCheckingCoordinates = previous; });
}

// ---- scrolling

void TcxCustomGridController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  // AfterScrolling runs even if DoScroll throws; otherwise FIsScrolling would stay true and
  // GetCursor would return the default cursor from then on. AScrollPos is passed by reference, so
  // DoScroll can correct the position for the caller.
  BeforeScrolling();
  TryFinally([&] { DoScroll(AScrollBarKind, AScrollCode, AScrollPos); }, [this] { AfterScrolling(); });
}

void TcxCustomGridController::UpdateScrollBars() {
  TcxGridSite* site = Site();
  if (!site) return;
  // The site's update lock is bypassed just for this call, and the earlier setting returns
  // afterwards even on an exception.
  const bool previous = site->IgnoreUpdateLock();
  site->SetIgnoreUpdateLock(true);
  TryFinally([site] { site->UpdateScrollBars(); }, [site, previous] { site->SetIgnoreUpdateLock(previous); });
}

void TcxCustomGridController::SetScrollBarInfo(TScrollBarKind AScrollBarKind, int AMin, int AMax, int AStep,
                                               int APage, int APos, bool AAllowShow, bool AAllowHide) {
  if (TcxGridSite* site = Site()) site->SetScrollBarInfo(AScrollBarKind, AMin, AMax, AStep, APage, APos, AAllowShow, AAllowHide);
}

// ---- hints

void TcxCustomGridController::ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText,
                                       bool AIsHintMultiLine, ui::TFont* AFont,
                                       TcxCustomGridCellViewInfo* AHintCellViewInfo) {
  FHintHelper->ShowHint(AHintAreaBounds, ATextRect, AText, AIsHintMultiLine, AHintCellViewInfo, AFont);
}

void TcxCustomGridController::CancelHint() { FHintHelper->CancelHint(); }

TcxCustomGridCellViewInfo* TcxCustomGridController::HintCellViewInfo() const {
  // Null when no hint element is set or when it is not a grid cell.
  return dynamic_cast<TcxCustomGridCellViewInfo*>(FHintHelper->HintableObject());
}

ui::THintWindowClass TcxCustomGridController::GetHintWindowClass() { return lookandfeel::cxGetHintWindowClass(); }

bool TcxCustomGridController::IsSuppressHintOnMouseDown() {
  return GridView()->OptionsBehavior()->SuppressHintOnMouseDown();
}

// ---- customization

bool TcxCustomGridController::CanCustomize() {
  // Clones are customized through their pattern.
  return GridView()->PatternGridView() == GridView() && Site() && Site()->HandleAllocated();
}

void TcxCustomGridController::SetCustomization(bool AValue) {
  // CanCustomize guards only switching on. Switching off must work at any time, for instance after
  // the site has lost its handle. Repeating the current value does nothing, so no second
  // notification is sent.
  if (FCustomization == AValue || (AValue && !CanCustomize())) return;
  // The flag is stored first because CustomizationChanged reads it to decide between opening and
  // closing.
  FCustomization = AValue;
  CustomizationChanged();
}

TRect TcxCustomGridController::GetCustomizationFormBounds() {
  TRect result = FCustomizationFormBounds;
  // Bounds with no width or no height count as not stored, and the form is then placed in the
  // site's bottom right corner. With that corner at 900, 700 on the screen and a default size of
  // 200 by 300, the result is 700, 400, 900, 700.
  const bool stored = result.right > result.left && result.bottom > result.top;
  if (!stored) {
    TRect client = Site() ? Site()->ClientRect() : TRect{};
    TPoint corner{client.right, client.bottom};
    if (Site() && Site()->HandleAllocated()) corner = Site()->ClientToScreen(corner);
    result = TRect{corner.x - GetCustomizationFormDefaultWidth(), corner.y - GetCustomizationFormDefaultHeight(),
                   corner.x, corner.y};
  }
  // Stored bounds pass through this check as well as computed ones.
  CheckCustomizationFormBounds(result);
  return result;
}

void TcxCustomGridController::CustomizationChanged() {
  if (FCustomization) {
    DoCreateCustomizationForm();
    if (FCustomizationForm) FCustomizationForm->Show();
  } else if (TcxCustomGridCustomizationForm* form = FCustomizationForm) {
    // Cleared before the form is told, so CustomizationFormDestroying ignores a call from this
    // form and customization is not switched off a second time.
    FCustomizationForm = nullptr;
    form->ControllerDestroying();
    // A form closing itself from its watchdog's event is freed once the
    // event has returned.
    if (form->InHookTimerEvent()) {
      form->Hide();
      form->Release();
    } else {
      form->Free();
    }
  }
  // Reached on opening and on closing alike, after the form has been dealt with, so listeners find
  // the new state already in place.
  if (TcxCustomGrid* grid = Control()) grid->SendNotifications(TcxGridNotificationKind::gnkCustomization);
  GridView()->DoCustomization();
}

TcxCustomGridCustomizationFormClass TcxCustomGridController::GetCustomizationFormClass() {
  return [](TcxCustomGridController* AController) -> TcxCustomGridCustomizationForm* {
    return rtl::Create<TcxCustomGridCustomizationForm>(AController);
  };
}

TcxCustomGridCustomizationForm* TcxCustomGridController::CreateCustomizationForm() {
  return GetCustomizationFormClass()(this);
}

void TcxCustomGridController::DoCreateCustomizationForm() {
  // A form that already exists is kept, so the controller never holds more than one.
  if (!FCustomizationForm) FCustomizationForm = CreateCustomizationForm();
}

void TcxCustomGridController::InitializeCustomizationForm(TcxCustomGridCustomizationForm* AForm) {
  AForm->SetCaption(core::cxGetResourceString(&scxGridCustomizationFormCaption));
  const TRect r = GetCustomizationFormBounds();
  // SetBounds takes a width and height, not a right and bottom edge: 700, 400, 900, 700 becomes
  // 200 wide and 300 high.
  AForm->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (TcxCustomGrid* grid = Control()) AForm->Font()->Assign(grid->Font());
}

void TcxCustomGridController::CustomizationFormDestroying(TcxCustomGridCustomizationForm* AForm) {
  // Only the form still held by the controller counts. When the controller closes the form itself,
  // the field is already null and this returns here.
  if (FCustomizationForm != AForm) return;
  // Closed by the user: the form frees itself.
  FCustomizationForm = nullptr;
  // With the field cleared, CustomizationChanged finds no form to free and only sends the
  // notifications, which leaves the form to free itself once.
  SetCustomization(false);
}

void TcxCustomGridController::RefreshCustomizationForm() {
  if (FCustomizationForm) FCustomizationForm->RefreshData();
}

void TcxCustomGridController::GridViewChanged() {
  if (FCustomizationForm) FCustomizationForm->GridViewChanged();
}

// ---- the drag's hooks

lookandfeel::TcxDragAndDropObject* TcxCustomGridController::DragAndDropObject() const {
  TcxGridSite* site = Site();
  // The state is checked first, so outside a drag the result is null whatever object the site may
  // still hold.
  return site && site->DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone ? site->DragAndDropObject()
                                                                                         : nullptr;
}

namespace {
// Gives the paint and scroll hooks the running drag only when it is a grid drag object. With no
// drag, or one of another kind, the hooks have nothing to call.
TcxCustomGridDragAndDropObject* controllerGridDrag(const TcxCustomGridController* AController) {
  return dynamic_cast<TcxCustomGridDragAndDropObject*>(AController->DragAndDropObject());
}
}  // namespace

void TcxCustomGridController::BeforePaint() {
  if (TcxCustomGridDragAndDropObject* drag = controllerGridDrag(this)) drag->BeforePaint();
}

void TcxCustomGridController::AfterPaint() {
  if (TcxCustomGridDragAndDropObject* drag = controllerGridDrag(this)) drag->AfterPaint();
}

void TcxCustomGridController::BeforeScrolling() {
  // The flag goes up before the drag object is told, so its BeforeScrolling already runs with
  // scrolling under way.
  FIsScrolling = true;
  if (TcxCustomGridDragAndDropObject* drag = controllerGridDrag(this)) drag->BeforeScrolling();
}

void TcxCustomGridController::AfterScrolling() {
  // The flag goes down first, so the drag object's AfterScrolling sees the scroll as finished and
  // GetCursor answers normally again.
  FIsScrolling = false;
  if (TcxCustomGridDragAndDropObject* drag = controllerGridDrag(this)) drag->AfterScrolling();
}

}  // namespace grid
