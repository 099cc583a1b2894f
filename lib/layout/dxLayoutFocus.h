#pragma once
// Keyboard focus inside a layout: layout elements that take the focus
// without a window of their own (a tabbed group's tab header) are numbered
// in layout order; the window that hosts the layout holds the real focus and
// the focus controller remembers which element is meant.
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxFreeNotificator;
}

namespace layout {

class TdxLayoutContainerFocusController : public TPersistent {
  RTL_CLASS(TdxLayoutContainerFocusController, TPersistent)

 public:
  explicit TdxLayoutContainerFocusController(TdxLayoutContainer* AContainer);
  ~TdxLayoutContainerFocusController() override;
  TPersistent* GetOwner() const override;

  TdxLayoutContainer* Container() const { return FContainer; }
  // A plain reference that forgets an item when it is freed.
  TdxCustomLayoutItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TdxCustomLayoutItem* AItem);
  // The number of the focused element, or of its nearest ancestor that
  // takes the focus; -1 for none.
  int GetCurrentTabOrder() const;
  void SetCurrentTabOrder(int AValue);
  int GetMaxTabOrder() const;
  TdxCustomLayoutItem* FindItem(int ATabOrder) const;
  virtual bool IsFocused(const TdxCustomLayoutItem* AItem) const;

  // The hosting window got the focus (Shift held: ABackward) or lost it.
  void SetFocus(bool ABackward = false);
  void KillFocus();
  void SetItemFocus(TdxCustomLayoutItem* AItem);
  // Tab (AGoForward) or Shift+Tab from AControl: true when the focus stays
  // in the layout or moved to the next control.
  bool SelectNext(ui::TWinControl* AControl, bool AGoForward);
  ui::TWinControl* FindNextControl(ui::TWinControl* AControl, bool AGoForward);

 private:
  void itemFreed(rtl::TComponent* AComponent);
  std::vector<ui::TWinControl*> formTabOrderList() const;
  void invalidate() const;

  TdxLayoutContainer* FContainer;
  TdxCustomLayoutItem* FFocusedItem = nullptr;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotificator;
};

}  // namespace layout
