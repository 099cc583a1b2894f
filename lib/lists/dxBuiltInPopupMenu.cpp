/*
 * Implements a popup menu behind a small adapter interface, and a registry that says which adapter
 * class to use. The standard adapter wraps one platform popup menu and hands its items out as
 * plain components, casting them back when they return. Separators are only noted when asked for
 * and made when the next item arrives. The registry is one list shared by the whole program; the
 * start routine puts the standard adapter in it, and a class registered later takes precedence
 * until it is removed.
 */
#include "lib/lists/dxBuiltInPopupMenu.h"

#include <algorithm>
#include <memory>

#include "lib/lookandfeel/cxControls.h"
#include "platform/ui/menus.h"

namespace lists {

namespace {

// The registered classes; the list exists only while one is registered.
std::unique_ptr<std::vector<TdxBuiltInPopupMenuAdapterClass>>& registeredAdapterClasses() {
  // Made on the first call, so registration doesn't depend on the order in which other static
  // objects are set up.
  static std::unique_ptr<std::vector<TdxBuiltInPopupMenuAdapterClass>> classes;
  return classes;
}

// Null for a null item and for a component that isn't a menu item, which callers use to ignore
// both.
ui::TMenuItem* menuItemOf(rtl::TComponent* AItem) { return dynamic_cast<ui::TMenuItem*>(AItem); }

}  // namespace

void TdxCustomBuiltInPopupMenuAdapter::Remove(rtl::TComponent* AItem) {
  if (AItem) AItem->Free();
}

bool TdxCustomBuiltInPopupMenuAdapter::Popup(const core::TPoint& P) {
  return lookandfeel::ShowPopupMenu(nullptr, GetPopupMenu(), P);
}

TdxStandardBuiltInPopupMenuAdapter::TdxStandardBuiltInPopupMenuAdapter(rtl::TComponent* AOwner)
    : TdxCustomBuiltInPopupMenuAdapter(AOwner), FPopupMenu(rtl::Create<ui::TPopupMenu>(this)) {
  // The click that closes the menu reaches the window under it: a tab
  // clicked while the go menu is open is activated, and its owner can tell
  // a click on its own button from a new request.
  FPopupMenu->SetPassClickThrough(true);
}

int TdxStandardBuiltInPopupMenuAdapter::GetCount() { return FPopupMenu->Items()->Count(); }

rtl::TComponent* TdxStandardBuiltInPopupMenuAdapter::GetItem(int AIndex) { return FPopupMenu->Items()->Items(AIndex); }

rtl::TComponent* TdxStandardBuiltInPopupMenuAdapter::GetPopupMenu() { return FPopupMenu; }

// A pending separator goes under the parent of the item that follows it. AddSeparator and then Add
// of "Close" gives a line and "Close"; an AddSeparator with nothing after it leaves no line at the
// end of the menu.
rtl::TComponent* TdxStandardBuiltInPopupMenuAdapter::Add(const String& ACaption, const rtl::TNotifyEvent& AClickEvent,
                                                         rtl::NativeInt ATag, int AImageIndex, bool AEnabled,
                                                         ui::TShortCut AShortCut, rtl::TComponent* AParentItem) {
  ui::TMenuItem* parent = menuItemOf(AParentItem);
  if (!parent) parent = FPopupMenu->Items();
  if (FSeparatorRequired) {
    FSeparatorRequired = false;
    auto* line = rtl::Create<ui::TMenuItem>(FPopupMenu);
    // A caption of a single hyphen is how the platform marks a separator line.
    line->SetCaption(u"-");
    parent->Add(line);
  }
  auto* item = rtl::Create<ui::TMenuItem>(FPopupMenu);
  item->SetCaption(ACaption);
  item->SetTag(ATag);
  item->SetEnabled(AEnabled);
  item->SetImageIndex(AImageIndex);
  item->SetShortCut(AShortCut);
  item->SetOnClick(AClickEvent);
  parent->Add(item);
  return item;
}

// An ordinary item is enough, since any menu item can take children once it is passed as
// AParentItem.
rtl::TComponent* TdxStandardBuiltInPopupMenuAdapter::AddSubMenu(const String& ACaption,
                                                                const rtl::TNotifyEvent& AClickEvent,
                                                                rtl::NativeInt ATag, int AImageIndex, bool AEnabled,
                                                                ui::TShortCut AShortCut,
                                                                rtl::TComponent* AParentItem) {
  return Add(ACaption, AClickEvent, ATag, AImageIndex, AEnabled, AShortCut, AParentItem);
}

void TdxStandardBuiltInPopupMenuAdapter::Clear() {
  ui::TMenuItem* root = FPopupMenu->Items();
  while (root->Count() > 0) {
    // Taken from the end, so no other item has to move up, and detached before it is freed.
    ui::TMenuItem* item = root->Items(root->Count() - 1);
    root->Remove(item);
    item->Free();
  }
  // A separator still pending from the old contents would otherwise become the first line of the
  // new ones.
  FSeparatorRequired = false;
}

void TdxStandardBuiltInPopupMenuAdapter::SetChecked(rtl::TComponent* AItem, bool AValue) {
  if (ui::TMenuItem* item = menuItemOf(AItem)) item->SetChecked(AValue);
}

void TdxStandardBuiltInPopupMenuAdapter::SetDefault(rtl::TComponent* AItem, bool AValue) {
  if (ui::TMenuItem* item = menuItemOf(AItem)) item->SetDefault(AValue);
}

void TdxStandardBuiltInPopupMenuAdapter::SetImages(ui::TCustomImageList* AValue) { FPopupMenu->SetImages(AValue); }

void TdxBuiltInPopupMenuAdapterManager::Register(TdxBuiltInPopupMenuAdapterClass AClass) {
  auto& classes = registeredAdapterClasses();
  if (!classes) classes = std::make_unique<std::vector<TdxBuiltInPopupMenuAdapterClass>>();
  // Duplicates are kept: a class registered twice has to be unregistered twice.
  classes->push_back(AClass);
}

void TdxBuiltInPopupMenuAdapterManager::Unregister(TdxBuiltInPopupMenuAdapterClass AClass) {
  auto& classes = registeredAdapterClasses();
  if (!classes) return;
  // Finds the earliest entry. With A, B, A registered, removing A leaves B, A, and A is still the
  // one in use.
  auto it = std::find(classes->begin(), classes->end(), AClass);
  if (it != classes->end()) classes->erase(it);
  if (classes->empty()) classes.reset();
}

TdxBuiltInPopupMenuAdapterClass TdxBuiltInPopupMenuAdapterManager::GetActualAdapterClass() {
  const auto& classes = registeredAdapterClasses();
  return classes && !classes->empty() ? classes->back() : TdxBuiltInPopupMenuAdapterClass{};
}

void dxBuiltInPopupMenuUnitStart() {
  TdxBuiltInPopupMenuAdapterManager::Register(TdxBuiltInPopupMenuAdapterClass::of<TdxStandardBuiltInPopupMenuAdapter>());
}

void dxBuiltInPopupMenuUnitStop() {
  TdxBuiltInPopupMenuAdapterManager::Unregister(
      TdxBuiltInPopupMenuAdapterClass::of<TdxStandardBuiltInPopupMenuAdapter>());
}

}  // namespace lists
