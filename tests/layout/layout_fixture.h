#pragma once
// A layout container on a form of the headless screen: its items are owned
// by the form and named after a real panel on it (the items parent), and its
// view info counts the whole-layout calculations and gives every item a
// view info laid out as a plain column, so that the lighter change kinds
// have something to recalculate.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"

namespace layout_test {

using namespace layout;
using rtl::String;

class CountingItemViewInfo : public TdxCustomLayoutItemViewInfo {
 public:
  using TdxCustomLayoutItemViewInfo::TdxCustomLayoutItemViewInfo;
  int calculations = 0;
  std::vector<TdxLayoutItemChangeType> changes;
  void ItemChanged(TdxLayoutItemChangeType AType) override { changes.push_back(AType); }
  void Calculate(const TRect& ABounds) override {
    ++calculations;
    TdxCustomLayoutItemViewInfo::Calculate(ABounds);
  }
  void Place(const TRect& ABounds) {
    FBounds = ABounds;
    FOriginalBounds = ABounds;
  }
};

class CountingViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  int calculations = 0;
  // The height each item's row takes, by item; 20 when not named.
  std::map<TdxCustomLayoutItem*, int> heights;
  std::map<TdxCustomLayoutItem*, std::unique_ptr<CountingItemViewInfo>> items;

  void Calculate(bool) override {
    ++calculations;
    int top = 0;
    layoutGroup(Container()->Root(), 0, top);
  }

 private:
  // Each visible item a row under the previous one; a group as tall as its rows.
  void layoutGroup(TdxCustomLayoutItem* AItem, int ALeft, int& ATop) {
    auto& viewInfo = items[AItem];
    if (!viewInfo) viewInfo = std::make_unique<CountingItemViewInfo>(AItem);
    AItem->SetViewInfo(viewInfo.get());
    const int top = ATop;
    if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem)) {
      for (int i = 0; i < group->VisibleCount(); ++i) layoutGroup(group->VisibleItems(i), ALeft + 10, ATop);
    } else {
      auto it = heights.find(AItem);
      ATop += it == heights.end() ? 20 : it->second;
    }
    viewInfo->Place(TRect{ALeft, top, 300, ATop});
  }
};

class TestLayoutContainer : public TdxLayoutContainer {
  RTL_CLASS(TestLayoutContainer, TdxLayoutContainer)

 public:
  explicit TestLayoutContainer(TComponent* AOwner) : TdxLayoutContainer(AOwner) {}
  ~TestLayoutContainer() override { UnregisterFonts(); }

  ui::TWinControl* itemsParent = nullptr;
  ui::TFont font;
  ui::TFont boldFont;
  int placements = 0;
  std::vector<TdxLayoutCustomizeFormUpdateTypes> posted;

  CountingViewInfo* countingViewInfo() const { return static_cast<CountingViewInfo*>(ViewInfo()); }
  int calculations() const { return countingViewInfo() ? countingViewInfo()->calculations : -1; }

  TComponent* GetItemsOwner() const override { return itemsParent ? itemsParent->Owner() : nullptr; }
  ui::TWinControl* GetItemsParent() const override { return itemsParent; }
  TComponent* GetItemsParentComponent() const override { return itemsParent; }
  ui::TFont* GetDefaultFont() override { return &font; }
  ui::TFont* GetBoldFont() override { return &boldFont; }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutLabeledItem::classInfo(); }
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<CountingViewInfo>(this);
  }
  void CustomizeFormPostUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) override { posted.push_back(ATypes); }
  void PlaceControls(TdxCustomLayoutItemViewInfo* AViewInfo) override {
    if (!IsPlaceControlsLocked()) ++placements;
    TdxLayoutContainer::PlaceControls(AViewInfo);
  }
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application->Initialize();
    forgetDialogMetrics();
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetName(u"Form1");
    form->SetBounds(0, 0, 640, 480);
    panel = rtl::Create<ui::TPanel>(form.get());
    panel->SetName(u"Layout1");
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 400, 300);
    form->Show();
    container = makeContainer();
  }
  void TearDown() override {
    form.reset();
    win::headless::ProcessMessages();
  }

  // Each test's dialogs open as the first time: the kept metrics are made
  // those of a plain form, which no dialog matches.
  static void forgetDialogMetrics() {
    core::TcxDialogsMetricsStore* store = core::cxDialogsMetricsStore();
    if (!store || store->Count() == 0) return;
    std::unique_ptr<ui::TForm> plain(rtl::Create<ui::TForm>(nullptr));
    for (int i = 0; i < store->Count(); ++i) store->Metrics(i)->Store(plain.get());
  }

  TestLayoutContainer* makeContainer(ui::TWinControl* AParent = nullptr) {
    auto* result = rtl::Create<TestLayoutContainer>(form.get());
    result->itemsParent = AParent ? AParent : panel;
    result->Initialize();
    return result;
  }

  TdxLayoutGroup* root() const { return container->Root(); }
  template <class T>
  T* make(TdxCustomLayoutGroup* AParent = nullptr) {
    return static_cast<T*>(container->CreateItem(T::classInfo(), AParent));
  }
  TdxLayoutGroup* group(TdxCustomLayoutGroup* AParent, TdxLayoutDirection ADirection = ldVertical) {
    auto* result = make<TdxLayoutGroup>(AParent);
    result->SetLayoutDirection(ADirection);
    return result;
  }
  static std::vector<std::string> names(TdxCustomLayoutGroup* AGroup) {
    std::vector<std::string> result;
    for (int i = 0; i < AGroup->Count(); ++i) result.push_back(rtl::StringToUtf8(AGroup->Items(i)->Name()));
    return result;
  }

  win::headless::HeadlessScope screen;
  std::unique_ptr<ui::TForm> form;
  ui::TPanel* panel = nullptr;
  TestLayoutContainer* container = nullptr;
};

}  // namespace layout_test
