#pragma once
// The go dialog: the menu of a tab strip's reachable tabs that opens from
// its go-dialog button; choosing an entry activates that tab. Built on the
// popup-menu adapter the registry names.
#include <memory>
#include <utility>
#include <vector>

#include "lib/lists/cxPC.h"
#include "lib/lists/dxBuiltInPopupMenu.h"

namespace lists {

// Called with the visible index of the chosen tab.
using TcxPCGoDialogClickEvent = rtl::Method<void(int ATabVisibleIndex)>;

class TcxPCCustomGoDialog : public rtl::TObject {
  RTL_CLASS(TcxPCCustomGoDialog, rtl::TObject)

 public:
  explicit TcxPCCustomGoDialog(IcxTabControl* ATabControl) : FTabControl(ATabControl) {}
  // Shows the dialog at the screen point; returns when it closed.
  virtual void Popup(int X, int Y) = 0;

  IcxTabControl* TabControl() const { return FTabControl; }
  TcxPCGoDialogClickEvent OnClick;

 private:
  IcxTabControl* FTabControl;
};

class TcxPCGoDialog : public TcxPCCustomGoDialog {
  RTL_CLASS(TcxPCGoDialog, TcxPCCustomGoDialog)

 public:
  using TcxPCCustomGoDialog::TcxPCCustomGoDialog;
  ~TcxPCGoDialog() override;

  void Popup(int X, int Y) override;
  // Fills the adapter with the entries (also done by Popup).
  void CreateItems();
  // Made on first use from the registry's class; null without one.
  TdxCustomBuiltInPopupMenuAdapter* Adapter();

 private:
  void MenuItemClick(rtl::TObject* Sender);
  void ForgetEntryTabs();
  void TabDestroyHandler(rtl::TObject* Sender, const void* AEventArgs);

  // Each entry's tab, cleared when it is freed: tabs added, removed or
  // hidden by code while the menu is open move it to another visible index.
  std::vector<std::pair<rtl::TComponent*, TcxTab*>> FEntryTabs;

  std::unique_ptr<TdxCustomBuiltInPopupMenuAdapter, void (*)(TdxCustomBuiltInPopupMenuAdapter*)> FAdapter{
      nullptr, [](TdxCustomBuiltInPopupMenuAdapter* AAdapter) { AAdapter->Free(); }};
};

}  // namespace lists
