// Menu entries standing for actions.
#include "lib/layout/dxLayoutActionMenu.h"

#include "platform/ui/actions.h"
#include "platform/ui/menus.h"

namespace layout {

ui::TMenuItem* dxLayoutAddActionMenuItem(ui::TMenuItem* AParent, ui::TAction* AAction, const rtl::String& AName) {
  auto* item = rtl::Create<ui::TMenuItem>(nullptr);
  if (!AName.empty()) item->SetName(AName);
  if (AAction) {
    // The entry keeps its action in its tag.
    item->SetTag(reinterpret_cast<rtl::NativeInt>(AAction));
    item->SetOnClick(rtl::TNotifyEvent::fromClosure(item, [AAction](rtl::TObject*) { AAction->Execute(); }));
  }
  AParent->Add(item);
  if (AAction) dxLayoutSyncActionMenuItems(item);
  return item;
}

ui::TMenuItem* dxLayoutAddMenuLine(ui::TMenuItem* AParent, const rtl::String& AName) {
  ui::TMenuItem* item = dxLayoutAddActionMenuItem(AParent, nullptr, AName);
  item->SetCaption(u"-");
  return item;
}

ui::TAction* dxLayoutMenuItemAction(const ui::TMenuItem* AItem) {
  return AItem ? reinterpret_cast<ui::TAction*>(AItem->Tag()) : nullptr;
}

void dxLayoutSyncActionMenuItems(ui::TMenuItem* ARoot) {
  if (!ARoot) return;
  if (ui::TAction* action = dxLayoutMenuItemAction(ARoot)) {
    ARoot->SetCaption(action->Caption());
    ARoot->SetShortCut(action->ShortCut());
    ARoot->SetImageIndex(action->ImageIndex());
    ARoot->SetEnabled(action->Enabled());
    ARoot->SetChecked(action->Checked());
    ARoot->SetVisible(action->Visible());
  }
  for (int i = 0; i < ARoot->Count(); ++i) dxLayoutSyncActionMenuItems(ARoot->Items(i));
}

}  // namespace layout
