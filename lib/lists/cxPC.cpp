// The windowed tab control: owns the settings, controller, layout and
// painter of one tab strip and routes input and painting to them.
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCDragAndDrop.h"
#include "lib/lists/dxBuiltInPopupMenu.h"

#include "lib/core/dxCore.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lists/cxPCConsts.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/mathutil.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

namespace lists {

namespace {

// The three functions below build the default parts. The Get...Class methods return them as
// function pointers, and AfterConstruction calls each with the control as owner.
TcxCustomTabControlProperties* createTabControlProperties(rtl::TPersistent* AOwner) {
  return rtl::Create<TcxCustomTabControlProperties>(AOwner);
}
TcxCustomTabControlController* createTabControlController(rtl::TPersistent* AOwner) {
  return rtl::Create<TcxCustomTabControlController>(AOwner);
}
TcxCustomTabControlViewInfo* createTabControlViewInfo(rtl::TPersistent* AOwner) {
  return rtl::Create<TcxCustomTabControlViewInfo>(AOwner);
}

// The order left, top, right, bottom is shared with FClientRect, FIsClientRectLoaded and the value
// arrays in DefineProperties. An index must mean the same edge in all of them, or a stored edge is
// read back into another one.
const char16_t* const kClientRectNames[4] = {u"ClientRectLeft", u"ClientRectTop", u"ClientRectRight",
                                             u"ClientRectBottom"};

}  // namespace

// Sets only the style and the default size. The settings, controller, layout and painter do not
// exist until AfterConstruction, so code reached before then has to cope with null parts, as
// RequestLayout does.
TcxCustomTabControl::TcxCustomTabControl(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  ui::TControlStyle style = ControlStyle();
  style += ui::csAcceptsControls;
  style += ui::csCaptureMouse;
  style += ui::csClickEvents;
  style += ui::csOpaque;
  style += ui::csDoubleClicks;
  style += ui::csParentBackground;
  SetControlStyle(style);
  SetBounds(Left(), Top(), 289, 193);
}

// Builds the parts in the order they depend on each other: settings with their events bound,
// controller, layout, and the painter last.
void TcxCustomTabControl::AfterConstruction() {
  lookandfeel::TcxControl::AfterConstruction();
  FProperties.reset(GetPropertiesClass()(this));
  TcxCustomTabControlProperties* p = FProperties.get();
  p->OnChanged = TcxTabChangedEvent::bind<&TcxCustomTabControl::PropertiesChangedHandler>(this);
  p->OnStyleChanged = rtl::TNotifyEvent::bind<&TcxCustomTabControl::StyleChanged>(this);
  p->OnCanClose = TcxPCCanCloseEventEx::bind<&TcxCustomTabControl::PropertiesCanCloseHandler>(this);
  p->OnChange = rtl::TNotifyEvent::bind<&TcxCustomTabControl::PropertiesChangeHandler>(this);
  p->OnChanging = TcxTabChangingEvent::bind<&TcxCustomTabControl::PropertiesChangingHandler>(this);
  p->OnDrawTab = TcxDrawTabEvent::bind<&TcxCustomTabControl::PropertiesDrawTabHandler>(this);
  p->OnDrawTabEx = TcxDrawTabExEvent::bind<&TcxCustomTabControl::PropertiesDrawTabExHandler>(this);
  p->OnGetImageIndex = TcxGetTabImageEvent::bind<&TcxCustomTabControl::PropertiesGetImageIndexHandler>(this);
  p->OnGetTabHint = TcxGetTabHintEvent::bind<&TcxCustomTabControl::PropertiesGetTabHintHandler>(this);
  p->OnNewTabButtonClick =
      TcxPCNewTabButtonClickEvent::bind<&TcxCustomTabControl::PropertiesNewTabButtonClickHandler>(this);
  p->OnNewTabCreate = TcxPCNewTabCreateEvent::bind<&TcxCustomTabControl::PropertiesNewTabCreateHandler>(this);
  p->OnPrepareTabCanvasFont =
      TcxPCPrepareTabCanvasFontEvent::bind<&TcxCustomTabControl::PrepareTabCanvasFont>(this);
  p->OnPaintDragImage = TcxPCPaintDragImageEvent::bind<&TcxCustomTabControl::PropertiesPaintDragImage>(this);
  p->OnTabClick = TcxPCTabClickEvent::bind<&TcxCustomTabControl::TabClickHandler>(this);
  FController.reset(GetControllerClass()(this));
  FFocusable = true;
  SetTabStop(true);
  FViewInfo.reset(GetViewInfoClass()(this));
  FViewInfo->SetOnAfterPaintTab(TcxPCAfterPaintTabEvent::bind<&TcxCustomTabControl::AfterPaintTab>(this));
  // Comes last because the painter class is asked from FViewInfo, which RecreatePainter uses
  // without a null test.
  RecreatePainter();
}

// MouseMove and MouseEnter register this control for mouse tracking. Tracking ends here while all
// parts are still alive, so no late MouseLeave reaches a half-destroyed control.
void TcxCustomTabControl::BeforeDestruction() {
  lookandfeel::EndMouseTracking(this);
  lookandfeel::TcxControl::BeforeDestruction();
}

// Frees the parts in the reverse order of their creation. The painter was built on FViewInfo and
// so must go before it.
TcxCustomTabControl::~TcxCustomTabControl() {
  lookandfeel::EndMouseTracking(this);
  FPainter.reset();
  FViewInfo.reset();
  FController.reset();
  FProperties.reset();
}

TcxCustomTabControlControllerClass TcxCustomTabControl::GetControllerClass() const { return &createTabControlController; }
TcxCustomTabControlPropertiesClass TcxCustomTabControl::GetPropertiesClass() const { return &createTabControlProperties; }
TcxCustomTabControlViewInfoClass TcxCustomTabControl::GetViewInfoClass() const { return &createTabControlViewInfo; }

// Never returns normally. RecreatePainter relies on the throw, since it uses the painter class
// right after the call.
void TcxCustomTabControl::OutError(const String& AProcedureName, const String& AMessage) {
  throw core::EdxException(u"TcxCustomTabControl." + AProcedureName + u": " + AMessage);
}

// ---- settings events

void TcxCustomTabControl::PropertiesChangedHandler(TObject* Sender, TcxCustomTabControlPropertiesChangedType AType) {
  // The kind of change decides how much work is done: pctHard recalculates the whole layout,
  // pctMedium only rearranges the rows and realigns the child controls, and pctLight just
  // repaints.
  switch (AType) {
    case TcxCustomTabControlPropertiesChangedType::pctHard: RequestLayout(); break;
    case TcxCustomTabControlPropertiesChangedType::pctMedium:
      FViewInfo->RearrangeRows();
      Invalidate();
      Realign();
      break;
    case TcxCustomTabControlPropertiesChangedType::pctLight: Invalidate(); break;
  }
}

void TcxCustomTabControl::PropertiesCanCloseHandler(TObject* Sender, int ATabIndex, bool& ACanClose) {
  // OnCanCloseEx wins when both events are set. OnCanClose carries no tab index, so it is asked
  // only about the active tab: with TabIndex() 2 and a request for tab 4, it is not called and
  // ACanClose keeps the caller's value.
  if (OnCanCloseEx)
    OnCanCloseEx(this, ATabIndex, ACanClose);
  else if (OnCanClose && ATabIndex == TabIndex())
    OnCanClose(this, ACanClose);
}

void TcxCustomTabControl::PropertiesChangingHandler(TObject* Sender, bool& AllowChange) {
  // While change events are locked, AllowChange stays as the caller set it, so the handler cannot
  // veto the change.
  if (FChangeEventLockCount == 0 && OnChanging) OnChanging(this, AllowChange);
}

// Like the other forwarding handlers here, this passes the control as sender in place of the
// settings object. With no event assigned, the reference parameters keep the values the caller
// gave them.
void TcxCustomTabControl::PropertiesDrawTabHandler(TObject* AControl, TcxTab* ATab, bool& DefaultDraw) {
  if (OnDrawTab) OnDrawTab(this, ATab, DefaultDraw);
}

void TcxCustomTabControl::PropertiesDrawTabExHandler(TObject* AControl, TcxTab* ATab, ui::TFont* Font) {
  if (OnDrawTabEx) OnDrawTabEx(this, ATab, Font);
}

void TcxCustomTabControl::PropertiesGetImageIndexHandler(TObject* Sender, int ATabIndex, int& AImageIndex) {
  if (OnGetImageIndex) OnGetImageIndex(this, ATabIndex, AImageIndex);
}

void TcxCustomTabControl::PropertiesGetTabHintHandler(TObject* Sender, int ATabIndex, String& AHint, bool& ACanShow) {
  if (OnGetTabHint) OnGetTabHint(this, ATabIndex, AHint, ACanShow);
}

void TcxCustomTabControl::PropertiesNewTabButtonClickHandler(TObject* Sender, bool& AHandled) {
  if (OnNewTabButtonClick) OnNewTabButtonClick(this, AHandled);
}

void TcxCustomTabControl::PropertiesNewTabCreateHandler(TObject* Sender, int AIndex) {
  if (OnNewTabCreate) OnNewTabCreate(this, AIndex);
}

void TcxCustomTabControl::PropertiesPaintDragImage(TObject* Sender, ui::TBitmap* ABitmap, bool& ADone) {
  if (OnPaintDragImage) OnPaintDragImage(this, ABitmap, ADone);
}

// Uses the same lock as PropertiesChangingHandler, so OnChanging and OnChange fall silent
// together, as when AfterLoaded selects the stored tab again.
void TcxCustomTabControl::Change() {
  if (FChangeEventLockCount == 0 && OnChange) OnChange(this);
}

// ---- layout and painter

void TcxCustomTabControl::RequestLayout() {
  // Requests made during loading are dropped, not queued; AfterLoaded makes up for them with one
  // layout at the end.
  if (IsLoading() || IsDestroying() || InDestructor() || !FViewInfo || FViewInfo->IsUpdating()) return;
  // The layout has to be calculated before Realign, because aligning the children asks
  // AdjustClientRect for the page area, which comes from the painter.
  FViewInfo->Calculate();
  Realign();
  Invalidate();
}

void TcxCustomTabControl::RecreatePainter() {
  const TcxPCPainterClass painterClass = FViewInfo->GetPainterClass();
  // An unchanged painter class keeps the present painter and skips the layout too. Callers that
  // need a new layout anyway, such as LookAndFeelChanged, request it themselves.
  if (FPainter && FPainter->PainterClass() == painterClass) return;
  // FPainter is null from here until the new painter is stored, and stays null if OutError throws.
  // Paint, EraseBackground and CalculatedClientRect test for this.
  FPainter.reset();
  if (!painterClass || !painterClass->Create)
    OutError(u"GetPainterInstance", core::cxGetResourceString(&scxPCPainterClassError));
  FPainter.reset(painterClass->Create(FViewInfo.get()));
  SetDoubleBuffered(FPainter->NeedDoubleBuffer());
  // The page area is taken from the painter, so a new painter can move the child controls even
  // when no setting has changed.
  RequestLayout();
  InvalidateWithChildren();
}

TRect TcxCustomTabControl::GetPageClientRect() { return FPainter ? FPainter->GetPageClientRect() : TRect{}; }

void TcxCustomTabControl::SetModified() {
  // A designer would be told here; the platform runs none, so loading is
  // the only case to keep apart.
  if (IsLoading()) return;
}

void TcxCustomTabControl::SetFocusable(bool AValue) {
  if (FFocusable == AValue) return;
  // Set before the focus moves, so that CanFocus already answers false while the parent takes the
  // focus.
  FFocusable = AValue;
  if (!AValue && Focused() && Parent()) Parent()->SetFocus();
}

bool TcxCustomTabControl::CanFocus() { return lookandfeel::TcxControl::CanFocus() && FFocusable; }

bool TcxCustomTabControl::CanFocusOnClick(int X, int Y) {
  return lookandfeel::TcxControl::CanFocusOnClick(X, Y) && FViewInfo && FViewInfo->CanFocusOnClick(X, Y);
}

// Does the work held back during loading: it reports a layout change for the tabs, selects the
// stored tab again and calculates the layout.
void TcxCustomTabControl::AfterLoaded() {
  Tabs()->Changed(nullptr, TcxPCTabPropertyChanged::tpcLayout);
  const int tabIndex = FProperties->TabIndex();
  if (tabIndex != -1) {
    // Resetting to -1 first makes SetTabIndex see a real change. A stored index of 2 goes from 2
    // to -1 and back to 2, with the change events locked so that loading does not look like a
    // user's choice.
    FProperties->DoSetTabIndex(-1);
    LockChangeEvent(true);
    try {
      FProperties->SetTabIndex(tabIndex);
    } catch (...) {
      // The lock must be released on failure too, or OnChanging and OnChange would stay silent
      // from then on.
      LockChangeEvent(false);
      throw;
    }
    LockChangeEvent(false);
  }
  RequestLayout();
}

void TcxCustomTabControl::Loaded() {
  // The base goes first, because the RequestLayout that ends AfterLoaded does nothing while
  // IsLoading() holds.
  lookandfeel::TcxControl::Loaded();
  AfterLoaded();
}

void TcxCustomTabControl::ChangeScale(int M, int D) {
  const bool anyLoaded = FIsClientRectLoaded[0] || FIsClientRectLoaded[1] || FIsClientRectLoaded[2] ||
                         FIsClientRectLoaded[3];
  // Scales only the edges that were read from the stream. With M = 144 and D = 96, a stored left
  // edge of 4 becomes 6.
  if (M != D && (!IsLoading() || anyLoaded))
    for (int i = 0; i < 4; ++i)
      if (FIsClientRectLoaded[i]) FClientRect[i] = rtl::MulDiv(FClientRect[i], M, D);
  // Cleared even when M equals D, so an edge is scaled at most once per reading. After this
  // CalculatedClientRect no longer uses the stored edges until they are read again.
  for (bool& loaded : FIsClientRectLoaded) loaded = false;
  lookandfeel::TcxControl::ChangeScale(M, D);
}

// Picks the page area from one of three sources: the painter once loading is over, the stored
// edges while loading if at least one has been read, and otherwise the whole control.
TRect TcxCustomTabControl::CalculatedClientRect() {
  if (!IsLoading() && FPainter) {
    TRect r = FPainter->GetPageClientRect();
    // Keeps the width and height from going negative when the control is too small for its tabs:
    // left 4 and right 1 give right 4, an empty page.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
  }
  const bool anyLoaded = FIsClientRectLoaded[0] || FIsClientRectLoaded[1] || FIsClientRectLoaded[2] ||
                         FIsClientRectLoaded[3];
  if (IsLoading() && anyLoaded) return TRect{FClientRect[0], FClientRect[1], FClientRect[2], FClientRect[3]};
  return TRect{0, 0, Width(), Height()};
}

// Replaces the incoming rectangle entirely instead of shrinking it.
void TcxCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = CalculatedClientRect(); }

// Stores the four page edges as extra properties, so that children can be aligned during loading,
// before the painter's page area is used.
void TcxCustomTabControl::DefineProperties(rtl::TFiler* Filer) {
  lookandfeel::TcxControl::DefineProperties(Filer);
  const TRect r = CalculatedClientRect();
  const int values[4] = {r.left, r.top, r.right, r.bottom};
  // Null when there is no ancestor or it is not a tab control; the rule without an ancestor then
  // decides what is written.
  auto* ancestor = dynamic_cast<TcxCustomTabControl*>(Filer->Ancestor());
  int ancestorValues[4] = {0, 0, 0, 0};
  if (ancestor) {
    const TRect a = ancestor->CalculatedClientRect();
    ancestorValues[0] = a.left;
    ancestorValues[1] = a.top;
    ancestorValues[2] = a.right;
    ancestorValues[3] = a.bottom;
  }
  for (int i = 0; i < 4; ++i) {
    // With an ancestor only differing edges are written. Without one, a page of 0, 24, 289, 193
    // writes Top, Right and Bottom but leaves out Left, which is 0.
    bool hasData;
    if (ancestor)
      hasData = values[i] != ancestorValues[i];
    else
      hasData = (i == 1 || i == 2) || values[i] != 0;  // Top and Right always, Left and Bottom when set
    const int value = values[i];
    Filer->DefineProperty(
        kClientRectNames[i],
        [this, i](rtl::TReader* AReader) {
          // Reading only records the edge and marks it as loaded. ChangeScale and
          // CalculatedClientRect pick it up from there.
          FClientRect[i] = AReader->ReadInteger();
          FIsClientRectLoaded[i] = true;
        },
        [value](rtl::TWriter* AWriter) { AWriter->WriteInteger(value); }, hasData);
  }
}

// ---- painting

void TcxCustomTabControl::Paint() {
  if (IsDestroying() || InDestructor() || !FPainter) return;
  core::TcxCanvas* canvas = cxCanvas();
  // The clip region is saved around the painter and restored on both ways out, so an exception in
  // painting does not leave the canvas clipped.
  canvas->SaveClipRegion();
  try {
    FPainter->Paint(canvas);
  } catch (...) {
    canvas->RestoreClipRegion();
    throw;
  }
  canvas->RestoreClipRegion();
}

void TcxCustomTabControl::EraseBackground(gdi::HDC DC) {
  if (!FPainter) return;
  ui::TCanvas target;
  target.SetHandle(DC);
  core::TcxCanvas canvas(&target);
  canvas.SaveState();
  FPainter->FillTabPaneContent(&canvas);
  canvas.RestoreState();
  // The DC belongs to the caller, so the temporary canvas lets go of it, but only after
  // RestoreState, which still needs it.
  target.SetHandle(nullptr);
}

bool TcxCustomTabControl::NeedRedrawOnResize() {
  return FProperties && FProperties->Options().contains(TcxPCOption::pcoRedrawOnResize) && FPainter &&
         (FPainter->NeedRedrawOnResize() || core::AreVisualStylesAvailable());
}

void TcxCustomTabControl::Resize() {
  RequestLayout();
  // RequestLayout returns before its own Realign while loading or updating, so the children are
  // realigned here in any case.
  Realign();
  lookandfeel::TcxControl::Resize();
}

void TcxCustomTabControl::CreateHandle() {
  lookandfeel::TcxControl::CreateHandle();
  RequestLayout();
  Realign();
}

void TcxCustomTabControl::CreateParams(ui::TCreateParams& Params) {
  lookandfeel::TcxControl::CreateParams(Params);
  // With these class styles Windows would redraw the whole window at every change of size, causing
  // flicker; Resize requests the repaint instead.
  Params.WindowClassStyle &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TcxCustomTabControl::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                             lookandfeel::TcxLookAndFeelValues AChangedValues) {
  lookandfeel::TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  // The look and feel can report a change before AfterConstruction has built the layout, and then
  // there is nothing to update.
  if (!FViewInfo) return;
  RecreatePainter();
  // Needed even though RecreatePainter requests a layout, because it returns early when the
  // painter class stays the same.
  RequestLayout();
  if (AChangedValues.contains(lookandfeel::TcxLookAndFeelValue::lfvNativeStyle)) InvalidateWithChildren();
}

bool TcxCustomTabControl::StartDragAndDrop(const TPoint& P) {
  return FController && FController->StartDragAndDrop(P);
}

void TcxCustomTabControl::EndDragAndDrop(bool Accepted) {
  if (FController) FController->EndDragAndDrop(Accepted);
  lookandfeel::TcxControl::EndDragAndDrop(Accepted);
}

lookandfeel::TcxDragAndDropObject* TcxCustomTabControl::CreateDragAndDropObject() {
  return rtl::Create<TcxTabControlDragAndDropObject>(this, static_cast<IcxTabControl*>(this));
}

// True lets the control itself handle the mouse at design time. That holds for the two scrolling
// navigator buttons and for inactive tabs, so a click can switch tabs, while a click on the active
// tab is left to the designer.
bool TcxCustomTabControl::GetDesignHitTest(int X, int Y, ui::TShiftState Shift) {
  if (lookandfeel::TcxControl::GetDesignHitTest(X, Y, Shift)) return true;
  if (!FViewInfo || !FController) return false;
  FViewInfo->SynchronizeHotTrackStates(Shift);
  TcxCustomTabControlHitTest* hitTest = FController->HitTest();
  // The hit test object is shared with the controller and keeps its last result, so it must be
  // updated to this point before it is read.
  hitTest->Update(Shift, TPoint{X, Y});
  if (auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(hitTest->HitObject()))
    return navigator->ButtonType() == TcxPCNavigatorButton::nbTopLeft ||
           navigator->ButtonType() == TcxPCNavigatorButton::nbBottomRight;
  return hitTest->HitTab() && !hitTest->HitTab()->IsActive();
}

// ---- input

void TcxCustomTabControl::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  if (FController) FController->MouseDown(Button, Shift, X, Y);
}

void TcxCustomTabControl::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseMove(Shift, X, Y);
  // Renewed at each move with the current client area, so that leaving the control is noticed and
  // ends in MouseLeave.
  lookandfeel::BeginMouseTracking(this, GetControlBoundsForTracking(), this);
  if (FController) FController->MouseMove(Shift, X, Y);
}

void TcxCustomTabControl::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseUp(Button, Shift, X, Y);
  if (FController) FController->MouseUp(Button, Shift, X, Y);
}

void TcxCustomTabControl::MouseEnter(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseEnter(AControl);
  lookandfeel::BeginMouseTracking(this, GetControlBoundsForTracking(), this);
}

void TcxCustomTabControl::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  lookandfeel::EndMouseTracking(this);
  if (FController) FController->MouseLeave();
}

// The mouse tracker's entry point. It has no control to name, so it passes null on to the full
// version.
void TcxCustomTabControl::MouseLeave() { MouseLeave(nullptr); }

bool TcxCustomTabControl::PtInCaller(const TPoint& P) {
  return HandleAllocated() && core::cxRectPtIn(ClientRect(), P);
}

TRect TcxCustomTabControl::GetControlBoundsForTracking() { return ClientRect(); }

bool TcxCustomTabControl::DoMouseWheelDown(ui::TShiftState Shift, TPoint MousePos) {
  // The wheel position arrives in screen coordinates, while the controller works in the control's
  // own.
  return FController && FController->DoMouseWheelDown(Shift, ScreenToClient(MousePos));
}

bool TcxCustomTabControl::DoMouseWheelUp(ui::TShiftState Shift, TPoint MousePos) {
  return FController && FController->DoMouseWheelUp(Shift, ScreenToClient(MousePos));
}

void TcxCustomTabControl::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  // A key of 0 was already used up by the base or its event handler. Setting it to 0 here likewise
  // stops further handling.
  if (Key != 0 && FController && FController->KeyDown(Key, Shift)) Key = 0;
}

bool TcxCustomTabControl::HandleDialogChar(int Key) { return FController && FController->HandleDialogChar(Key); }

void TcxCustomTabControl::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case ui::CM_DIALOGKEY: {
      // Also true when a child control on the page has the focus, so the strip's keys work from
      // inside a page.
      const bool ownsFocus = FController && (Focused() || (HandleAllocated() && win::IsChild(Handle(), win::GetFocus())));
      if (ownsFocus) {
        // The controller gets a copy of the key, so a key it does not use reaches the base with
        // the message unchanged.
        rtl::Word key = static_cast<rtl::Word>(Message.WParam);
        if (FController->KeyDown(key, ui::KeyDataToShiftState(static_cast<std::int32_t>(Message.LParam)))) {
          Message.Result = 1;
          return;
        }
      }
      break;
    }
    case ui::CM_DIALOGCHAR:
      if (CanFocus() && HandleDialogChar(static_cast<int>(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case win::WM_GETDLGCODE:
      // The base runs first because it sets Result; the flag is then added to it. Without the
      // flag, arrow keys would move the focus between controls instead of reaching KeyDown.
      lookandfeel::TcxControl::WndProc(Message);
      Message.Result |= ui::DLGC_WANTARROWS;
      return;
    case ui::CM_ENABLEDCHANGED:
    case ui::CM_PARENTCOLORCHANGED:
      lookandfeel::TcxControl::WndProc(Message);
      Invalidate();
      return;
    default: break;
  }
  lookandfeel::TcxControl::WndProc(Message);
}

void TcxCustomTabControl::FocusChanged() {
  lookandfeel::TcxControl::FocusChanged();
  if (FController) FController->FocusChanged();
}

void TcxCustomTabControl::FontChanged() {
  lookandfeel::TcxControl::FontChanged();
  // Tab sizes depend on the font, so a repaint alone would not be enough.
  RequestLayout();
}

// ---------------------------------------------------------------------------

void cxPCUnitStart() {
  // The constants come first and the popup menu unit second; cxPCUnitStop undoes these two in
  // reverse order, then finalizes the painters factory.
  cxPCConstsInitialization();
  dxBuiltInPopupMenuUnitStart();
}

void cxPCUnitStop() {
  dxBuiltInPopupMenuUnitStop();
  cxPCConstsFinalization();
  cxPCPaintersFactoryFinalization();
}

}  // namespace lists
