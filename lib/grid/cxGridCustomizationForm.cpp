/*
 * Builds the window from which a user drags hidden items back into a grid view, and keeps it in
 * step with that view. Once constructed, the form sets up a page control, and the record-based
 * form adds a page with a sorted list of the hidden, movable items. A press and move in the inner
 * list becomes a hit test, which is handed to the view's site to run the drag there. A timer,
 * running from show to close, hides or closes the form according to the state of the application
 * and the site.
 */
#include "lib/grid/cxGridCustomizationForm.h"

#include <algorithm>
#include <cstdlib>

#include "lib/core/cxCanvasText.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "platform/gdi/edge.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace grid {

// ---- the form -----------------------------------------------------------------------------------

TcxCustomGridCustomizationForm::TcxCustomGridCustomizationForm(TcxCustomGridController* AController)
    : ui::TForm(nullptr), FController(AController) {}

// The timer is made disabled and starts with DoShow. CalculateConsts runs before CreateControls,
// so that bounds worked out while the controls are made find the content offset already set.
void TcxCustomGridCustomizationForm::AfterConstruction() {
  ui::TForm::AfterConstruction();
  FHookTimer = std::make_unique<core::TcxTimer>(nullptr);
  FHookTimer->SetEnabled(false);
  FHookTimer->SetInterval(100);
  FHookTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TcxCustomGridCustomizationForm::HookTimerHandler>(this));
  SetBorderStyle(ui::bsSizeToolWin);
  HandleNeeded();
  if (FController) FController->InitializeCustomizationForm(this);
  CalculateConsts();
  CreateControls();
}

TcxCustomGridCustomizationForm::~TcxCustomGridCustomizationForm() {
  // The timer is stopped before the controller is told, so no tick can reach a form that is half
  // gone.
  if (FHookTimer) FHookTimer->SetEnabled(false);
  if (FController) FController->CustomizationFormDestroying(this);
}

TcxCustomGridView* TcxCustomGridCustomizationForm::GridView() const {
  return FController ? FController->GridView() : nullptr;
}

void TcxCustomGridCustomizationForm::CalculateConsts() {
  // The margin follows the font: a text height of 13 gives 2 pixels, as the division drops the
  // remainder.
  FContentOffset = core::cxTextHeight(Font()) / 6;
}

void TcxCustomGridCustomizationForm::GetContentBounds(TRect& R) {
  R = ClientRect();
  R.left += FContentOffset;
  R.top += FContentOffset;
  R.right -= FContentOffset;
  R.bottom -= FContentOffset;
}

void TcxCustomGridCustomizationForm::CreateControls() {
  FPageControl = rtl::Create<lists::TcxPageControl>(this);
  TRect r{};
  GetPageControlBounds(r);
  FPageControl->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // Anchored on all four sides, the page control grows and shrinks with the form after being sized
  // once here.
  FPageControl->SetAnchors(ui::TAnchors{ui::akLeft, ui::TAnchorKind::akTop, ui::TAnchorKind::akRight,
                                        ui::TAnchorKind::akBottom});
  FPageControl->SetFocusable(false);
  FPageControl->Properties()->SetHotTrack(true);
  if (TcxCustomGridView* view = GridView()) FPageControl->LookAndFeel()->SetMasterLookAndFeel(view->LookAndFeel());
  FPageControl->SetParent(this);
  // Comes last because pages made in InitPageControl attach themselves to FPageControl.
  InitPageControl();
}

lists::TcxTabSheet* TcxCustomGridCustomizationForm::CreatePage(const String& ACaption, bool AVisible) {
  auto* page = rtl::Create<lists::TcxTabSheet>(this);
  page->SetCaption(ACaption);
  page->SetTabVisible(AVisible);
  // Attached after caption and tab visibility are set, so the tab joins the page control in its
  // final state.
  page->SetPageControl(FPageControl);
  return page;
}

void TcxCustomGridCustomizationForm::ActivatePage(lists::TcxTabSheet* APage) {
  // A null page or one with a hidden tab leaves the active page as it is.
  if (APage && APage->TabVisible()) FPageControl->SetActivePage(APage);
}

// A form placed on a parent keeps the inherited parameters; the popup style and the owner window
// apply to a free-standing one.
void TcxCustomGridCustomizationForm::CreateParams(ui::TCreateParams& Params) {
  ui::TForm::CreateParams(Params);
  // Above the grid's form: a popup owned by the view's site.
  if (!Parent()) {
    Params.Style |= win::WS_POPUP;
    TcxCustomGridView* view = GridView();
    if (view && view->Site() && view->Site()->HandleAllocated()) Params.WndParent = view->Site()->Handle();
  }
}

void TcxCustomGridCustomizationForm::DoShow() {
  if (!FHookTimer->Enabled()) FHookTimer->SetEnabled(true);
  ui::TForm::DoShow();
}

void TcxCustomGridCustomizationForm::DoClose(ui::TCloseAction& Action) {
  FHookTimer->SetEnabled(false);
  ui::TForm::DoClose(Action);
  // Set after the inherited call, so it overrides whatever action was chosen there: closing frees
  // the form, and the destructor then informs the controller.
  Action = ui::caFree;
}

// Runs every 100 milliseconds while the form is shown, and compares the form's window with the
// application and the site. A form that sits on a parent is left alone, as its parent governs when
// it is seen.
void TcxCustomGridCustomizationForm::HookTimerHandler(TObject*) {
  if (Parent() || !HandleAllocated() || !FController) return;
  FInHookTimerEvent = true;
  // The controller may close the form here; it is then freed only once
  // this event has returned.
  rtl::ScopeExit done([this] { FInHookTimerEvent = false; });
  TcxGridSite* site = FController->Site();
  // Tested before the site, because the site's window may also count as invisible while the
  // application is minimized. In the other order the form would be closed for good instead of
  // hidden until the application is restored.
  if (ui::Application->IsMinimized()) {
    if (win::IsWindowVisible(Handle())) win::ShowWindow(Handle(), win::SW_HIDE);
  } else if (!site || !site->HandleAllocated() || !win::IsWindowVisible(site->Handle())) {
    FController->SetCustomization(false);
  } else if (!win::IsWindowVisible(Handle())) {
    // Brings the form back after a minimize without taking the activation from the grid.
    win::ShowWindow(Handle(), win::SW_SHOWNOACTIVATE);
  }
}

// ---- the items list -----------------------------------------------------------------------------

TcxCustomGridItemsInnerListBox::TcxCustomGridItemsInnerListBox(rtl::TComponent* AOwner)
    : lists::TcxInnerListBox(AOwner) {
  // Sorting places the entries by caption, so a position in the list says nothing about an item's
  // index in the view; items are found through the object stored with each entry.
  SetSorted(true);
  SetStyle(ui::TListBoxStyle::lbOwnerDrawFixed);
}

TcxCustomGridItemsListBox* TcxCustomGridItemsInnerListBox::ItemsListBox() const {
  // The cast holds because this inner list is created by TcxCustomGridItemsListBox through
  // GetInnerListBoxClass.
  return static_cast<TcxCustomGridItemsListBox*>(GetContainer());
}

// A border is wanted when the painter draws headers with borders thicker than one pixel. Without a
// view there is none.
bool TcxCustomGridItemsInnerListBox::CalculateBorderStyle() {
  TcxCustomGridItemsListBox* box = ItemsListBox();
  TcxCustomGridView* view = box ? box->GridView() : nullptr;
  return view && view->LookAndFeelPainter()->HeaderBorderSize() > 1;
}

void TcxCustomGridItemsInnerListBox::CreateParams(ui::TCreateParams& Params) {
  lists::TcxInnerListBox::CreateParams(Params);
  // Entries are drawn as headers across the full width, so a change of width has to repaint them
  // whole and not just the uncovered strip.
  Params.WindowClassStyle |= win::CS_HREDRAW;
  if (CalculateBorderStyle()) Params.Style |= win::WS_BORDER;
  else Params.Style &= ~win::WS_BORDER;
}

void TcxCustomGridItemsInnerListBox::CreateWnd() {
  lists::TcxInnerListBox::CreateWnd();
  // The item height can be set once the window exists, and UpdateItemHeight does nothing before
  // that; each new window therefore gets it here.
  if (TcxCustomGridItemsListBox* box = ItemsListBox()) box->UpdateItemHeight();
}

void TcxCustomGridItemsInnerListBox::LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                                        lookandfeel::TcxLookAndFeelValues AChangedValues) {
  lists::TcxInnerListBox::LookAndFeelChanged(Sender, AChangedValues);
  // The border is decided in CreateParams, so a new look needs a new window.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomGridItemsInnerListBox::WndProc(ui::TMessage& Message) {
  // The system is cancelling mouse modes, so a press that has not yet become a drag is forgotten.
  if (Message.Msg == win::WM_CANCELMODE) FDragAndDropItemIndex = -1;
  lists::TcxInnerListBox::WndProc(Message);
}

void TcxCustomGridItemsInnerListBox::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lists::TcxInnerListBox::MouseDown(Button, Shift, X, Y);
  FDragAndDropItemIndex = -1;
  if (Button != ui::mbLeft) return;
  // A press below the last entry gives -1, and MouseMove then starts nothing.
  FDragAndDropItemIndex = ItemAtPos(TPoint{X, Y}, true);
  FMouseDownPos = TPoint{X, Y};
}

// Turns a press into a drag once the mouse leaves the system's drag square or reaches another
// entry. With a drag width of 4 and a press at x 50, moving to 54 on the same entry still counts
// as a click, and 55 starts the drag.
void TcxCustomGridItemsInnerListBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lists::TcxInnerListBox::MouseMove(Shift, X, Y);
  if (FDragAndDropItemIndex == -1) return;
  const int dx = win::GetSystemMetrics(win::SM_CXDRAG), dy = win::GetSystemMetrics(win::SM_CYDRAG);
  const bool inSquare = std::abs(X - FMouseDownPos.x) <= dx && std::abs(Y - FMouseDownPos.y) <= dy;
  if (inSquare && ItemAtPos(TPoint{X, Y}, true) == FDragAndDropItemIndex) return;
  // The drag starts from where the button went down, not from where the mouse is by now.
  StartDragAndDrop(FMouseDownPos);
}

void TcxCustomGridItemsInnerListBox::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  FDragAndDropItemIndex = -1;
  lists::TcxInnerListBox::MouseUp(Button, Shift, X, Y);
}

// Escape during a drag cancels it on the site. The key is then zeroed and not passed on, so that
// it has no further effect in the list.
void TcxCustomGridItemsInnerListBox::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (Key == win::VK_ESCAPE) {
    TcxCustomGridView* view = ItemsListBox()->GridView();
    if (view && view->Site() && view->Site()->DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone) {
      view->Site()->FinishDragAndDrop(false);
      Key = 0;
      return;
    }
  }
  lists::TcxInnerListBox::KeyDown(Key, Shift);
}

void TcxCustomGridItemsInnerListBox::StartDragAndDrop(const TPoint& P) {
  TcxCustomGridItemsListBox* box = ItemsListBox();
  // Selected first because the drag parameters are taken from the list's current item.
  SetItemIndex(FDragAndDropItemIndex);
  TcxCustomGridView* view = box->GridView();
  TcxCustomGridHitTest* hitTest = box->GetDragAndDropParams();
  // Cleared before any of the exits below, so that further mouse moves with the button held do not
  // start the drag again.
  FDragAndDropItemIndex = -1;
  if (!view || !view->Site() || !hitTest || !hitTest->DragAndDropObjectClass()) return;
  TcxGridSite* site = view->Site();
  // The press point goes through screen coordinates into those of the site, as the drag runs on
  // the site and not on this list.
  const TPoint source = site->ScreenToClient(ClientToScreen(P));
  // The class has to be set before the object is fetched, since it determines which object the
  // site provides.
  site->SetDragAndDropObjectClass(hitTest->DragAndDropObjectClass());
  if (auto* object = dynamic_cast<TcxCustomGridDragAndDropObject*>(site->DragAndDropObject()))
    object->Init(source, hitTest);
  site->BeginDragAndDropFromOutside();
}

TcxCustomGridItemsListBox::TcxCustomGridItemsListBox(rtl::TComponent* AOwner) : lists::TcxListBox(AOwner) {}

void TcxCustomGridItemsListBox::AfterConstruction() {
  lists::TcxListBox::AfterConstruction();
  Style()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  StyleFocused()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  StyleHot()->SetBorderStyle(lookandfeel::TcxContainerBorderStyle::cbsNone);
  Style()->SetHotTrack(false);
  Style()->SetTransparentBorder(false);
  SetParentFont(true);
}

lists::TcxInnerListBoxClass TcxCustomGridItemsListBox::GetInnerListBoxClass() const {
  return [](rtl::TComponent* AOwner) -> lists::TcxInnerListBox* {
    return rtl::Create<TcxCustomGridItemsInnerListBox>(AOwner);
  };
}

// Finds the view through the form the list lies on, by walking up the parents. The result is null
// until the list has been placed on such a form, so callers must allow for that.
TcxCustomGridView* TcxCustomGridItemsListBox::GridView() const {
  for (ui::TControl* c = Parent(); c; c = c->Parent())
    if (auto* form = dynamic_cast<TcxCustomGridCustomizationForm*>(c)) return form->GridView();
  return nullptr;
}

int TcxCustomGridItemsListBox::IndexOfItem(TObject* AItem) const { return Items()->IndexOfObject(AItem); }

// Null when nothing is selected.
TObject* TcxCustomGridItemsListBox::DragAndDropItem() const {
  const int index = ItemIndex();
  return index >= 0 && index < Count() ? Items()->Objects(index) : nullptr;
}

void TcxCustomGridItemsListBox::UpdateItemHeight() {
  if (InnerListBox()->HandleAllocated()) SetItemHeight(CalculateItemHeight());
}

// Draws an entry on a canvas other than the list's own, which is why the list's colour and font
// are applied first. An item no longer in the list has index -1.
void TcxCustomGridItemsListBox::PaintDragAndDropItem(core::TcxCanvas* ACanvas, const TRect& R, TObject* AItem) {
  ACanvas->Brush()->SetColor(InnerListBox()->Color());
  ACanvas->Font()->Assign(InnerListBox()->Font());
  PaintItem(ACanvas, R, IndexOfItem(AItem), false);
}

bool TcxCustomGridItemsListBox::DrawItem(core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect,
                                         ui::TOwnerDrawState AState) {
  // A true result means the entry has already been drawn, so nothing is painted over it.
  if (lists::TcxListBox::DrawItem(ACanvas, AIndex, ARect, AState)) return true;
  const bool focused = AState.contains(ui::TOwnerDrawStateItem::odFocused);
  PaintItem(ACanvas, ARect, AIndex, focused);
  if (focused) ACanvas->DrawFocusRect(ARect);
  return true;
}

// Refills the list while keeping scroll position and selection as near as possible. Both are read
// beforehand, because refilling clears the entries. If entry 5 was selected and 4 entries remain,
// entry 3 is selected; an empty list ends with -1, no selection.
void TcxCustomGridItemsListBox::RefreshItems() {
  UpdateItemHeight();
  const int top = TopIndex();
  const int current = ItemIndex();
  Items()->BeginUpdate();
  TryFinally([this] { DoRefreshItems(); }, [this] { Items()->EndUpdate(); });
  if (Count() > 0) SetTopIndex(std::min(top, Count() - 1));
  SetItemIndex(std::min(current, Count() - 1));
}

// ---- the record-based view's form ---------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTableItemsListBox::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridItemsListBox::GridView());
}

// Lists the items that can be moved, may appear in customization and are not visible in the view
// at present. Each entry stores its item as the object, which DragAndDropItem later returns.
// Without a view the list stays empty, and EndUpdate runs on that path as well.
void TcxCustomGridTableItemsListBox::RefreshItemsAsTableItems() {
  Items()->BeginUpdate();
  TryFinally(
      [this] {
        Items()->Clear();
        TcxCustomGridTableView* view = GridView();
        if (!view) return;
        for (int i = 0; i < view->ItemCount(); ++i) {
          TcxCustomGridTableItem* item = view->Items(i);
          if (item->CanMove() && item->VisibleForCustomization() && !item->Visible())
            Items()->AddObject(item->AlternateCaption(), item);
        }
      },
      [this] { Items()->EndUpdate(); });
}

int TcxCustomGridTableItemsListBox::CalculateItemHeight() {
  core::TcxCanvas* canvas = InnerListBox()->cxCanvas();
  canvas->Font()->Assign(InnerListBox()->Font());
  // Leaves the text offset plus 2 pixels above and below the text, the same margin PaintItem keeps
  // at its sides.
  return canvas->TextHeight(u"Wg") + 2 * (cxGridCellTextOffset + 2);
}

// Describes the selected item as if it had been hit in the view. The point is left at its default,
// as view, item and drag class carry what matters. A null result makes StartDragAndDrop give up.
TcxCustomGridHitTest* TcxCustomGridTableItemsListBox::GetDragAndDropParams() {
  TcxCustomGridTableView* view = GridView();
  auto* item = static_cast<TcxCustomGridTableItem*>(DragAndDropItem());
  if (!view || !item) return nullptr;
  auto* hitTest = TcxCustomGridHitTest::Instance<TcxGridTableItemsListBoxHitTest>(TPoint{});
  hitTest->GridView = view;
  hitTest->Item = item;
  hitTest->FDragAndDropObjectClass = GetItemMovingObjectClass();
  return hitTest;
}

void TcxCustomGridTableItemsListBox::PaintItem(core::TcxCanvas* ACanvas, const TRect& R, int AIndex, bool AFocused) {
  TcxCustomGridTableView* view = GridView();
  // With no view there is no painter, and with no index no caption, so the area is just filled
  // with the current brush.
  if (!view || AIndex < 0) {
    ACanvas->FillRect(R);
    return;
  }
  // The focused entry is drawn like a header under the mouse.
  const lookandfeel::TcxButtonState state =
      AFocused ? lookandfeel::TcxButtonState::cxbsHot : lookandfeel::TcxButtonState::cxbsNormal;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  const TRect text{R.left + cxGridCellTextOffset + 2, R.top, R.right - cxGridCellTextOffset - 2, R.bottom};
  painter->DrawHeader(ACanvas, R, text, {}, core::cxBordersAll, state, ui::TAlignment::taLeftJustify,
                      core::TcxAlignmentVert::vaCenter, false, true, Items()->Strings(AIndex), ACanvas->Font(),
                      painter->DefaultHeaderTextColor(), painter->DefaultHeaderColor());
}

// The item and the drag class are copied from a source of the same kind; from other hit tests just
// the inherited part is taken.
void TcxGridTableItemsListBoxHitTest::Assign(TcxCustomGridHitTest* ASource) {
  TcxGridCustomizationFormHitTest::Assign(ASource);
  if (auto* source = dynamic_cast<TcxGridTableItemsListBoxHitTest*>(ASource)) {
    Item = source->Item;
    FDragAndDropObjectClass = source->FDragAndDropObjectClass;
  }
}

TcxCustomGridTableView* TcxCustomGridTableCustomizationForm::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridCustomizationForm::GridView());
}

TcxCustomGridTableItemsListBoxClass TcxCustomGridTableCustomizationForm::GetItemsListBoxClass() {
  return [](rtl::TComponent* AOwner) { return rtl::Create<TcxCustomGridTableItemsListBox>(AOwner); };
}

bool TcxCustomGridTableCustomizationForm::GetItemsPageVisible() {
  return GridView()->OptionsCustomize()->ItemMoving();
}

void TcxCustomGridTableCustomizationForm::InitPageControl() {
  TcxCustomGridCustomizationForm::InitPageControl();
  FItemsPage = CreatePage(GetItemsPageCaption(), GetItemsPageVisible());
}

// The order matters. The inherited call runs InitPageControl, which makes the page the list is
// placed on, and the list must have that parent before RefreshItems, because it finds its view
// through its parents.
void TcxCustomGridTableCustomizationForm::CreateControls() {
  TcxCustomGridCustomizationForm::CreateControls();
  FItemsListBox = GetItemsListBoxClass()(this);
  FItemsListBox->SetAlign(ui::alClient);
  FItemsListBox->SetParent(FItemsPage);
  FItemsListBox->RefreshItems();
}

void TcxCustomGridTableCustomizationForm::RefreshData() {
  TcxCustomGridCustomizationForm::RefreshData();
  // Data may change before the list has been created.
  if (FItemsListBox) FItemsListBox->RefreshItems();
}

}  // namespace grid
