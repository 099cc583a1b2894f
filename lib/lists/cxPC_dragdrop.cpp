// Tab dragging: the drag object a tab strip's control makes when a drag
// starts on a tab (cxPCDragAndDrop.h).
#include "lib/lists/cxPCDragAndDrop.h"

#include "platform/rtl/scoped.h"
#include "platform/ui/bitmap.h"

namespace lists {

// Lets the user reorder tabs by dragging: an image follows the cursor, two arrows mark the drop
// place and the move is made on release. Init takes the tab and has to run before
// BeginDragAndDrop, which paints the image. DragAndDrop then handles a mouse move by finding the
// tab again, working out the destination and starting or stopping the scroll timer; EndDragAndDrop
// clears the visuals and calls Drop. The steps share the dragged tab's visible index and the
// destination index, where -1 means no drop place. A subscription to the tab's destruction clears
// FTab if the tab is freed during the drag.
TcxTabControlDragAndDropObject::TcxTabControlDragAndDropObject(lookandfeel::TcxControl* AControl,
                                                               IcxTabControl* AIControl)
    : lookandfeel::TcxDragAndDropObject(AControl), FIControl(AIControl) {}

// Going through SetTab removes the destroy handler, which is bound to this object; left in the
// tab's list it could be called on a freed object.
TcxTabControlDragAndDropObject::~TcxTabControlDragAndDropObject() { SetTab(nullptr); }

void TcxTabControlDragAndDropObject::Init(int ATabVisibleIndex, const TPoint& P) {
  FTabVisibleIndex = ATabVisibleIndex;
  TcxTabViewInfo* tab = ViewInfo()->TabViewInfo(ATabVisibleIndex);
  SetTab(tab->Tab());
  const TRect r = tab->FullRect();
  // The offset from the grab point to the tab's corner keeps the image in the same place under the
  // cursor: tab left 100 and P.x 130 give -30, so a cursor at 200 puts the image's left edge at
  // 170.
  FDragPointOffset = TPoint{r.left - P.x, r.top - P.y};
}

void TcxTabControlDragAndDropObject::SetTab(TcxTab* AValue) {
  if (FTab == AValue) return;
  const auto handler = core::TcxEventHandler::bind<&TcxTabControlDragAndDropObject::TabDestroyHandler>(this);
  if (FTab) FTab->DestroyHandlers()->Remove(handler);
  FTab = AValue;
  if (FTab) FTab->DestroyHandlers()->Add(handler);
}

void TcxTabControlDragAndDropObject::TabDestroyHandler(TObject*, const void*) { SetTab(nullptr); }

// Follows the dragged tab to its visible index now; false once it has left
// the strip (freed or hidden).
bool TcxTabControlDragAndDropObject::FindDraggedTab() {
  FTabVisibleIndex = FTab ? FTab->VisibleIndex() : -1;
  return FTabVisibleIndex >= 0;
}

TPoint TcxTabControlDragAndDropObject::GetClientCursorPos() {
  return FIControl->GetController()->GetMouseCursorPos();
}

ui::TCursor TcxTabControlDragAndDropObject::GetDragAndDropCursor(bool Accepted) {
  return Accepted ? ui::crDefault : ui::crNoDrop;
}

void TcxTabControlDragAndDropObject::BeginDragAndDrop() {
  lookandfeel::TcxDragAndDropObject::BeginDragAndDrop();
  FDragImage = std::make_unique<lookandfeel::TcxDragImage>();
  PaintDragImage();
}

void TcxTabControlDragAndDropObject::PaintDragImage() { DoPaintDragImage(); }

void TcxTabControlDragAndDropObject::DoPaintDragImage() {
  ui::TBitmap picture;
  if (FIControl->GetProperties()->DoPaintDragImage(&picture)) {
    // A picture of the settings hangs at the cursor.
    FDragPointOffset = TPoint{0, 0};
    FDragImage->Init(TRect{0, 0, picture.Width(), picture.Height()}, TPoint{0, 0});
    FDragImage->ImageCanvas()->Draw(0, 0, &picture);
    return;
  }
  const TRect r = ViewInfo()->TabViewInfo(FTabVisibleIndex)->FullRect();
  FDragImage->Init(TRect{0, 0, r.right - r.left, r.bottom - r.top}, TPoint{0, 0});
  core::TcxCanvas* canvas = FDragImage->ImageCanvas();
  // The painter draws at the tab's place in the control, so the origin is moved to bring the tab's
  // corner to 0,0 of the image. The scope exit puts it back even if painting throws.
  canvas->SetWindowOrg(TPoint{r.left, r.top});
  rtl::ScopeExit restore([canvas] { canvas->SetWindowOrg(TPoint{0, 0}); });
  FIControl->GetPainter()->PaintDragImage(canvas, FTabVisibleIndex);
}

// Returns the visible index the tab will have after the move, or -1 if there is no target or the
// tab would stay put. Dragging 5 over 2 gives 2 on the leading half and 3 on the trailing one.
// Dragging 1 over 4 gives 3 or 4, since taking out tab 1 shifts the later ones down.
int TcxTabControlDragAndDropObject::CalculateDestinationTabVisibleIndex(const TPoint& P) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  const int hit = viewInfo->VisibleIndexOfTabAt(P.x, P.y);
  // Kept for SetDestinationTabVisibleIndex, which hands it to the painter to place the arrows, so
  // this method has to run first.
  FHitTabVisibleIndex = hit;
  if (hit < 0 || hit == FTabVisibleIndex || dynamic_cast<TcxPCNewButtonViewInfo*>(viewInfo->TabViewInfo(hit)))
    return -1;
  const TRect r = viewInfo->TabViewInfo(hit)->NormalRect();
  const TcxTabPosition position = viewInfo->GetTabPosition();
  const bool side = position == TcxTabPosition::tpLeft || position == TcxTabPosition::tpRight;
  const bool pastMiddle = side ? P.y > (r.top + r.bottom) / 2 : P.x > (r.left + r.right) / 2;
  // In a reversed strip the tabs run right to left or bottom to top, so the half past the middle
  // is the leading one.
  const bool reversed = side ? viewInfo->IsBottomToTopAlignment() : viewInfo->IsRightToLeftAlignment();
  const int after = hit < FTabVisibleIndex && pastMiddle != reversed ? 1 : 0;
  const int before = FTabVisibleIndex < hit + after && pastMiddle == reversed ? 1 : 0;
  if (hit + after == FTabVisibleIndex + before) return -1;
  return hit + after - before;
}

void TcxTabControlDragAndDropObject::SetDestinationTabVisibleIndex(int AValue) {
  // An unchanged destination keeps its arrows, so moves within the same half of a tab don't
  // rebuild them.
  if (FDestinationTabVisibleIndex == AValue) return;
  FDestinationArrowFirst.reset();
  FDestinationArrowSecond.reset();
  FDestinationTabVisibleIndex = AValue;
  if (AValue < 0) return;
  TRect first{}, second{};
  FIControl->GetPainter()->GetDropArrowRects(FTabVisibleIndex, FHitTabVisibleIndex, AValue, first, second);
  const TcxTabPosition position = ViewInfo()->GetTabPosition();
  const bool side = position == TcxTabPosition::tpLeft || position == TcxTabPosition::tpRight;
  using lookandfeel::TcxArrowPlace;
  ui::TControl* control = FIControl->GetControl();
  FDestinationArrowFirst = std::make_unique<lookandfeel::TcxDragAndDropArrow>(true);
  FDestinationArrowFirst->Init(control, first, TRect{}, side ? TcxArrowPlace::apLeft : TcxArrowPlace::apTop);
  FDestinationArrowSecond = std::make_unique<lookandfeel::TcxDragAndDropArrow>(true);
  FDestinationArrowSecond->Init(control, second, TRect{}, side ? TcxArrowPlace::apRight : TcxArrowPlace::apBottom);
  FDestinationArrowFirst->ShowImage();
  FDestinationArrowSecond->ShowImage();
}

void TcxTabControlDragAndDropObject::CheckScrolling(const TPoint& P) {
  int direction = 0;
  if (ViewInfo()->PtInScrollingArea(P, direction)) {
    FScrollingDirection = direction;
    // A running timer is kept, so moves inside the area don't restart the start delay; a changed
    // direction is read from the field at the next tick.
    if (!FScrollingTimer)
      FScrollingTimer.reset(core::cxCreateTimer(
          rtl::TNotifyEvent::bind<&TcxTabControlDragAndDropObject::ScrollingTimerHandler>(this),
          TcxCustomTabControlController::TabScrollingStartDelay));
  } else {
    FScrollingTimer.reset();
  }
}

void TcxTabControlDragAndDropObject::ScrollingTimerHandler(TObject*) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  viewInfo->SetFirstTabVisibleIndex(viewInfo->FirstTabVisibleIndex() + FScrollingDirection);
  FIControl->RequestLayout();
  // The first tick comes after the start delay; from here on the shorter or longer pace of
  // TabScrollingDelay applies.
  if (FScrollingTimer) FScrollingTimer->SetInterval(TcxCustomTabControlController::TabScrollingDelay);
}

void TcxTabControlDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  if (!FindDraggedTab()) {
    SetDestinationTabVisibleIndex(-1);
    FScrollingTimer.reset();
    Accepted = false;
    lookandfeel::TcxDragAndDropObject::DragAndDrop(P, Accepted);
    return;
  }
  const TPoint screen = FIControl->GetControl()->ClientToScreen(
      TPoint{P.x + FDragPointOffset.x, P.y + FDragPointOffset.y});
  FDragImage->MoveTo(screen);
  // Shown after the first MoveTo, so the image doesn't appear somewhere else first.
  if (!FDragImage->ImageVisible()) FDragImage->ShowImage();
  SetDestinationTabVisibleIndex(CalculateDestinationTabVisibleIndex(P));
  CheckScrolling(P);
  Accepted = FDestinationTabVisibleIndex != -1 && FDestinationTabVisibleIndex != FTabVisibleIndex;
  lookandfeel::TcxDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxTabControlDragAndDropObject::EndDragAndDrop(bool Accepted) {
  // The visuals and the timer go before Drop changes the tab order, so no scroll tick or arrow
  // outlives the order it was made for.
  FDragImage.reset();
  FDestinationArrowFirst.reset();
  FDestinationArrowSecond.reset();
  FScrollingTimer.reset();
  Drop(Accepted);
  lookandfeel::TcxDragAndDropObject::EndDragAndDrop(Accepted);
}

void TcxTabControlDragAndDropObject::Drop(bool Accepted) {
  // The destination was found for the tab where the last move saw it.
  const int seen = FTabVisibleIndex;
  // FindDraggedTab overwrites FTabVisibleIndex, hence the saved copy. If the tab has moved since,
  // the destination belongs to another order and nothing is dropped.
  if (!Accepted || FDestinationTabVisibleIndex < 0 || !FindDraggedTab() || FTabVisibleIndex != seen) return;
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo->IsTabVisibleIndexValid(FTabVisibleIndex) ||
      !viewInfo->IsTabVisibleIndexValid(FDestinationTabVisibleIndex))
    return;
  // MoveTab gets indexes among all tabs, which differ from visible ones once a tab is hidden: with
  // tab 1 of 0..3 hidden, visible index 2 is tab 3. Both are read before the move changes them.
  const int from = viewInfo->TabViewInfo(FTabVisibleIndex)->Tab()->Index();
  const int to = viewInfo->TabViewInfo(FDestinationTabVisibleIndex)->Tab()->Index();
  TcxCustomTabControlProperties* properties = FIControl->GetProperties();
  properties->BeginUpdate();
  // Set up before the move, so EndUpdate runs after SetTabIndex and also if either call throws.
  rtl::ScopeExit close([properties] { properties->EndUpdate(); });
  properties->MoveTab(from, to);
  // The dropped tab is the active one where it now is.
  properties->SetTabIndex(to);
}

}  // namespace lists
