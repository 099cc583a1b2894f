// The hints the layout control shows for its own parts: a group button's.
#include "lib/core/cxClasses.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/ui/hints.h"

namespace layout {

bool TdxCustomLayoutControl::ShowLayoutHint(ui::THintInfo& AInfo) {
  TdxLayoutContainerViewInfo* viewInfo = FContainer ? FContainer->ViewInfo() : nullptr;
  if (!viewInfo || !viewInfo->IsValid()) return false;
  viewInfo->AssignItemWithMouse(AInfo.CursorPos.x, AInfo.CursorPos.y);
  TdxCustomLayoutItem* item = viewInfo->ItemWithMouse();
  if (!item || !item->HasValidViewInfo()) return false;
  // The element under the pointer as the item last routed the mouse.
  item->ViewInfo()->MouseMove(AInfo.CursorPos.x, AInfo.CursorPos.y);
  auto* buttons = dynamic_cast<TdxLayoutGroupButtonsViewInfo*>(item->ViewInfo()->ElementWithMouse());
  TdxLayoutGroupButtonViewInfo* button = buttons ? buttons->ButtonWithMouse() : nullptr;
  if (!button) return false;
  const String text = core::GetShortHint(button->GetHintText());
  if (text.empty()) return false;
  AInfo.HintStr = text;
  AInfo.CursorRect = button->BoundsRect();
  return true;
}

}  // namespace layout
