/*
 * Turns the reachable tabs of a strip into popup-menu items and leads a chosen item back to a
 * visible index. Popup rebuilds the items each time it opens and hands each one its tab's visible
 * index of that moment. FEntryTabs pairs the items with their tabs, so a click can ask the tab
 * where it stands now. A destroy handler on each paired tab clears the pointer, which is why the
 * handlers must come off before the list is emptied or this object dies.
 */
#include "lib/lists/cxPCGoDialog.h"

#include <algorithm>
#include <vector>

#include "lib/core/dxWinHelpers.h"
#include "platform/rtl/ustring.h"

namespace lists {

TcxPCGoDialog::~TcxPCGoDialog() { ForgetEntryTabs(); }

void TcxPCGoDialog::ForgetEntryTabs() {
  const auto handler = core::TcxEventHandler::bind<&TcxPCGoDialog::TabDestroyHandler>(this);
  for (const auto& entry : FEntryTabs)
    if (entry.second) entry.second->DestroyHandlers()->Remove(handler);
  FEntryTabs.clear();
}

void TcxPCGoDialog::TabDestroyHandler(rtl::TObject* Sender, const void*) {
  // The pair stays, with a null tab, instead of being erased. MenuItemClick then still finds the
  // item and gets -1, where an erased pair would leave it with the old index from the item's Tag.
  for (auto& entry : FEntryTabs)
    if (entry.second == Sender) entry.second = nullptr;
}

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
  // The key has no accelerator marks, so "&Beta" sorts under B. A stable sort keeps tabs with
  // equal captions in strip order.
  if (viewInfo->GetOptions().contains(TcxPCOption::pcoSort))
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return rtl::AnsiCompareText(a.key, b.key) < 0; });
  // Goes before Clear, because the pairs point to items of the previous filling.
  ForgetEntryTabs();
  adapter->Clear();
  adapter->SetLookAndFeel(TabControl()->GetLookAndFeel());
  adapter->SetImages(properties->Images());
  const rtl::TNotifyEvent click = rtl::TNotifyEvent::bind<&TcxPCGoDialog::MenuItemClick>(this);
  for (const Entry& entry : entries) {
    rtl::TComponent* item =
        adapter->Add(entry.tab->GetCaption(), click, entry.tab->GetVisibleIndex(), entry.tab->GetImageIndex());
    if (TcxTab* tab = entry.tab->Tab()) {
      tab->DestroyHandlers()->Add(core::TcxEventHandler::bind<&TcxPCGoDialog::TabDestroyHandler>(this));
      FEntryTabs.emplace_back(item, tab);
    }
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
  if (!item || !OnClick) return;
  // The tab where it is now; nothing when it has left the strip.
  int index = static_cast<int>(item->Tag());
  for (const auto& entry : FEntryTabs)
    if (entry.first == item) {
      index = entry.second ? entry.second->VisibleIndex() : -1;
      break;
    }
  if (index >= 0) OnClick(index);
}

}  // namespace lists
