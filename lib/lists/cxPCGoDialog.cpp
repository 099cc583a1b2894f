#include "lib/lists/cxPCGoDialog.h"

#include <algorithm>
#include <vector>

#include "lib/core/dxWinHelpers.h"
#include "platform/rtl/ustring.h"

namespace lists {

TcxPCGoDialog::~TcxPCGoDialog() = default;

TdxCustomBuiltInPopupMenuAdapter* TcxPCGoDialog::Adapter() {
  if (!FAdapter) {
    TdxBuiltInPopupMenuAdapterClass adapterClass = TdxBuiltInPopupMenuAdapterManager::GetActualAdapterClass();
    if (adapterClass) FAdapter.reset(adapterClass.Create(nullptr));
  }
  return FAdapter.get();
}

void TcxPCGoDialog::CreateItems() {
  TdxCustomBuiltInPopupMenuAdapter* adapter = Adapter();
  if (!adapter) return;
  TcxCustomTabControlViewInfo* viewInfo = TabControl()->GetViewInfo();
  TcxCustomTabControlProperties* properties = TabControl()->GetProperties();
  struct Entry {
    String key;
    TcxTabViewInfo* tab;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < viewInfo->TabsViewInfoCount(); ++i) {
    TcxTabViewInfo* tab = viewInfo->TabViewInfo(i);
    if (tab->IsVisibleForGoDialog() && tab->ActuallyEnabled())
      entries.push_back({core::RemoveAccelChars(tab->GetCaption(), false), tab});
  }
  if (viewInfo->GetOptions().contains(TcxPCOption::pcoSort))
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return rtl::AnsiCompareText(a.key, b.key) < 0; });
  adapter->Clear();
  adapter->SetLookAndFeel(TabControl()->GetLookAndFeel());
  adapter->SetImages(properties->Images());
  const rtl::TNotifyEvent click = rtl::TNotifyEvent::bind<&TcxPCGoDialog::MenuItemClick>(this);
  for (const Entry& entry : entries) {
    rtl::TComponent* item =
        adapter->Add(entry.tab->GetCaption(), click, entry.tab->GetVisibleIndex(), entry.tab->GetImageIndex());
    if (entry.tab->IsActive()) {
      adapter->SetChecked(item, true);
      adapter->SetDefault(item, true);
    }
  }
}

void TcxPCGoDialog::Popup(int X, int Y) {
  CreateItems();
  if (TdxCustomBuiltInPopupMenuAdapter* adapter = Adapter()) adapter->Popup(core::TPoint{X, Y});
}

void TcxPCGoDialog::MenuItemClick(rtl::TObject* Sender) {
  auto* item = dynamic_cast<rtl::TComponent*>(Sender);
  if (item && OnClick) OnClick(static_cast<int>(item->Tag()));
}

}  // namespace lists
