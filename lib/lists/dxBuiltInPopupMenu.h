#pragma once
// Popup-menu adapters: a small menu interface the library's own drop-down
// lists build on, with a registry whose last class is the one used, and a
// standard adapter over the class library's popup menu.
#include <vector>

#include "lib/core/cxGeometry.h"
#include "platform/rtl/classes.h"
#include "platform/ui/shortcuts.h"

namespace ui {
class TCustomImageList;
class TPopupMenu;
class TMenuItem;
}  // namespace ui
namespace lookandfeel {
class TcxLookAndFeel;
}  // namespace lookandfeel

namespace lists {

using rtl::String;

class TdxCustomBuiltInPopupMenuAdapter : public rtl::TComponent {
  RTL_CLASS(TdxCustomBuiltInPopupMenuAdapter, rtl::TComponent)

 public:
  using rtl::TComponent::TComponent;

  virtual int GetCount() = 0;
  virtual rtl::TComponent* GetItem(int AIndex) = 0;
  virtual rtl::TComponent* GetPopupMenu() = 0;
  // A new item (under AParentItem, else at the top level).
  virtual rtl::TComponent* Add(const String& ACaption, const rtl::TNotifyEvent& AClickEvent, rtl::NativeInt ATag = 0,
                               int AImageIndex = -1, bool AEnabled = true, ui::TShortCut AShortCut = 0,
                               rtl::TComponent* AParentItem = nullptr) = 0;
  // An item that can take sub-items.
  virtual rtl::TComponent* AddSubMenu(const String& ACaption, const rtl::TNotifyEvent& AClickEvent,
                                      rtl::NativeInt ATag = 0, int AImageIndex = -1, bool AEnabled = true,
                                      ui::TShortCut AShortCut = 0, rtl::TComponent* AParentItem = nullptr) = 0;
  // A separator before the next item added.
  virtual void AddSeparator() = 0;
  virtual void Clear() = 0;
  // Frees the item.
  virtual void Remove(rtl::TComponent* AItem);
  virtual void SetChecked(rtl::TComponent* AItem, bool AValue) = 0;
  virtual void SetDefault(rtl::TComponent* AItem, bool AValue) = 0;
  virtual void SetImages(ui::TCustomImageList* AValue) = 0;
  virtual void SetLookAndFeel(lookandfeel::TcxLookAndFeel* AValue) {}
  // Shows the menu at the screen point; returns when it closed.
  virtual bool Popup(const core::TPoint& P);
};
using TdxBuiltInPopupMenuAdapterClass = rtl::ClassRef<TdxCustomBuiltInPopupMenuAdapter>;

class TdxStandardBuiltInPopupMenuAdapter : public TdxCustomBuiltInPopupMenuAdapter {
  RTL_CLASS(TdxStandardBuiltInPopupMenuAdapter, TdxCustomBuiltInPopupMenuAdapter)

 public:
  explicit TdxStandardBuiltInPopupMenuAdapter(rtl::TComponent* AOwner);

  int GetCount() override;
  rtl::TComponent* GetItem(int AIndex) override;
  rtl::TComponent* GetPopupMenu() override;
  rtl::TComponent* Add(const String& ACaption, const rtl::TNotifyEvent& AClickEvent, rtl::NativeInt ATag = 0,
                       int AImageIndex = -1, bool AEnabled = true, ui::TShortCut AShortCut = 0,
                       rtl::TComponent* AParentItem = nullptr) override;
  rtl::TComponent* AddSubMenu(const String& ACaption, const rtl::TNotifyEvent& AClickEvent, rtl::NativeInt ATag = 0,
                              int AImageIndex = -1, bool AEnabled = true, ui::TShortCut AShortCut = 0,
                              rtl::TComponent* AParentItem = nullptr) override;
  void AddSeparator() override { FSeparatorRequired = true; }
  void Clear() override;
  void SetChecked(rtl::TComponent* AItem, bool AValue) override;
  void SetDefault(rtl::TComponent* AItem, bool AValue) override;
  void SetImages(ui::TCustomImageList* AValue) override;

 private:
  ui::TPopupMenu* FPopupMenu;
  bool FSeparatorRequired = false;
};

// The adapter classes, the last registered one in use.
class TdxBuiltInPopupMenuAdapterManager {
 public:
  static void Register(TdxBuiltInPopupMenuAdapterClass AClass);
  static void Unregister(TdxBuiltInPopupMenuAdapterClass AClass);
  // Null when none is registered.
  static TdxBuiltInPopupMenuAdapterClass GetActualAdapterClass();
};

// Registers the standard adapter (and drops it at the stop).
void dxBuiltInPopupMenuUnitStart();
void dxBuiltInPopupMenuUnitStop();

}  // namespace lists
