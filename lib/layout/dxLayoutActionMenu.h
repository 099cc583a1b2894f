#pragma once
// Menu entries standing for actions, for the layout control's menus: a pick
// runs the action, and the entry shows the action's caption, short cut,
// picture and its enabled, checked and visible marks as they are when the
// menu is made ready (dxLayoutSyncActionMenuItems, from its OnPopup). The
// action must outlive its entries (both belong to the same form).
#include "platform/rtl/classes.h"

namespace ui {
class TAction;
class TMenuItem;
}  // namespace ui

namespace layout {

// A new entry under AParent standing for AAction (none: a plain entry).
ui::TMenuItem* dxLayoutAddActionMenuItem(ui::TMenuItem* AParent, ui::TAction* AAction, const rtl::String& AName = {});
// A separator line under AParent.
ui::TMenuItem* dxLayoutAddMenuLine(ui::TMenuItem* AParent, const rtl::String& AName = {});
// The action an entry stands for, or none.
ui::TAction* dxLayoutMenuItemAction(const ui::TMenuItem* AItem);
// Every entry under ARoot, at any depth, takes its action's state.
void dxLayoutSyncActionMenuItems(ui::TMenuItem* ARoot);

}  // namespace layout
