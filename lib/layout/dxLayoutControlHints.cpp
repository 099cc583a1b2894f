// The hints the layout control shows for its own parts: a group button's.
#include "lib/core/cxClasses.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/ui/hints.h"

namespace layout {

// The view info must be valid, since the item under X, Y is found from its bounds. AInfo is
// written only once a non-empty text is found, so after a false result the caller still has its
// own values.
bool TdxLayoutContainerViewInfo::ShowHint(ui::THintInfo& AInfo, int X, int Y) {
  if (!IsValid()) return false;
  AssignItemWithMouse(X, Y);
  TdxCustomLayoutItem* item = ItemWithMouse();
  if (!item || !item->HasValidViewInfo()) return false;
  // The element under the pointer as the item last routed the mouse.
  item->ViewInfo()->MouseMove(X, Y);
  // Other elements fail the cast and end in a null button, so only group buttons give a hint here.
  auto* buttons = dynamic_cast<TdxLayoutGroupButtonsViewInfo*>(item->ViewInfo()->ElementWithMouse());
  TdxLayoutGroupButtonViewInfo* button = buttons ? buttons->ButtonWithMouse() : nullptr;
  if (!button) return false;
  const String text = core::GetShortHint(button->GetHintText());
  if (text.empty()) return false;
  AInfo.HintStr = text;
  // The hint belongs to this one button, so the rectangle is the button's and not the whole
  // item's.
  AInfo.CursorRect = button->BoundsRect();
  return true;
}

bool TdxLayoutContainer::ShowHint(ui::THintInfo& AInfo, int X, int Y) {
  TdxLayoutContainerViewInfo* viewInfo = ViewInfo();
  return viewInfo && viewInfo->ShowHint(AInfo, X, Y);
}

String TdxLayoutContainer::GetStatusHint(const TPoint& P, const String& ADefault) {
  // The status text goes through the same lookup as the popup hint, with a local record standing
  // in for the caller's.
  ui::THintInfo info;
  info.CursorPos = P;
  return ShowHint(info, P.x, P.y) ? info.HintStr : ADefault;
}

bool TdxCustomLayoutControl::ShowLayoutHint(ui::THintInfo& AInfo) {
  return FContainer && FContainer->ShowHint(AInfo, AInfo.CursorPos.x, AInfo.CursorPos.y);
}

String TdxCustomLayoutControl::GetStatusHint(const TPoint& APoint) {
  // The inherited text serves both when there is no container and when no button lies under the
  // point.
  const String fallback = lookandfeel::TcxScrollingControl::GetStatusHint(APoint);
  return FContainer ? FContainer->GetStatusHint(APoint, fallback) : fallback;
}

}  // namespace layout
