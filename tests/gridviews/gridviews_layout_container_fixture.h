/*
 * Supplies the layout classes and the test fixture for laying out table columns as layout items.
 * The container names the item class and creates its own view info; an item creates its view info,
 * which in turn creates the edit view info that supplies fixed value sizes. Tests steer the result
 * through public fields on the container and on the items, which the overrides read whenever they
 * are called. The fixture starts the layout units before it creates the container and stops them
 * in reverse order.
 */
#pragma once
// A grid-view layout container over a table view's columns: what the edit
// form and the layout view will own, reduced to a layout item per column.
#include <memory>
#include <vector>

#include "lib/gridviews/cxGridViewLayoutContainer.h"
#include "lib/layout/dxLayoutUnits.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {

using gridviews::TcxGridCustomLayoutContainer;
using ui::TPoint;
using ui::TRect;
using gridviews::TcxGridCustomLayoutItem;

class TestGridLayoutContainerViewInfo : public gridviews::TcxGridLayoutContainerViewInfo {
  RTL_CLASS(TestGridLayoutContainerViewInfo, gridviews::TcxGridLayoutContainerViewInfo)

 public:
  using gridviews::TcxGridLayoutContainerViewInfo::TcxGridLayoutContainerViewInfo;
};

// An item whose value has an editor's usual size and, when the test gives
// one, a grid cell.
class TestGridLayoutItem : public TcxGridCustomLayoutItem {
  RTL_CLASS(TestGridLayoutItem, TcxGridCustomLayoutItem)

 public:
  using TcxGridCustomLayoutItem::TcxGridCustomLayoutItem;
  // Null unless a test assigns it. The item only holds the pointer and never deletes it, so the
  // cell must outlive any use of it through the item's view info.
  gridviews::TcxGridViewLayoutItemDataCellViewInfo* cell = nullptr;
  layout::TdxCustomLayoutItemViewInfo* NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                   layout::TdxLayoutGroupViewInfo* AParentViewInfo) override;
};

class TestGridLayoutItemEditViewInfo : public gridviews::TcxGridCustomLayoutItemEditViewInfo {
  RTL_CLASS(TestGridLayoutItemEditViewInfo, gridviews::TcxGridCustomLayoutItemEditViewInfo)

 public:
  using gridviews::TcxGridCustomLayoutItemEditViewInfo::TcxGridCustomLayoutItemEditViewInfo;
  // Constants keep the value part's default height and minimum width the same whatever the column
  // holds, so expected bounds can be worked out by hand.
  int GetDefaultValueHeight() const override { return 20; }
  int GetMinValueWidth() const override { return 80; }
};

class TestGridLayoutItemViewInfo : public gridviews::TcxGridCustomLayoutItemViewInfo {
  RTL_CLASS(TestGridLayoutItemViewInfo, gridviews::TcxGridCustomLayoutItemViewInfo)

 public:
  using gridviews::TcxGridCustomLayoutItemViewInfo::TcxGridCustomLayoutItemViewInfo;

 protected:
  // The cast is unchecked. It holds because TestGridLayoutItem::NewViewInfo passes itself as the
  // item; creating this view info for another item class would read a field that isn't there. The
  // cell is fetched anew on each call, so a test may set it after the view info exists.
  gridviews::TcxGridViewLayoutItemDataCellViewInfo* GetCurrentGridItemViewInfo() override {
    return static_cast<TestGridLayoutItem*>(GridLayoutItem())->cell;
  }
  std::unique_ptr<layout::TdxLayoutControlItemControlViewInfo> CreateControlViewInfo() override {
    return std::make_unique<TestGridLayoutItemEditViewInfo>(this);
  }
};

// Defined after TestGridLayoutItemViewInfo because that class must be complete here, while it in
// turn needs the item's cell field. It is inline so that several test sources can include the
// header without duplicate definitions.
inline layout::TdxCustomLayoutItemViewInfo* TestGridLayoutItem::NewViewInfo(
    layout::TdxLayoutContainerViewInfo* AContainerViewInfo, layout::TdxLayoutGroupViewInfo* AParentViewInfo) {
  return new TestGridLayoutItemViewInfo(AContainerViewInfo, this, AParentViewInfo);
}

class TestGridLayoutContainer : public TcxGridCustomLayoutContainer {
  RTL_CLASS(TestGridLayoutContainer, TcxGridCustomLayoutContainer)

 public:
  explicit TestGridLayoutContainer(grid::TcxCustomGridView* AGridView) : TcxGridCustomLayoutContainer(AGridView) {
    font.SetName(u"Tahoma");
    font.SetSize(8);
  }
  // Runs while the font member is still alive. Members are destroyed before the base destructor
  // runs, so leaving this to the base would be too late for a font that GetDefaultFont handed out
  // by address.
  ~TestGridLayoutContainer() override { UnregisterFonts(); }

  // Plain fields: setting one does not trigger a new layout, so call the fixture's calculate()
  // after a change.
  bool stretchWidth = false;
  bool stretchHeight = false;
  TRect clientBounds{0, 0, 320, 240};
  ui::TFont font;

  ui::TFont* GetDefaultFont() override { return &font; }
  bool NeedStretchRecordWidth() const override { return stretchWidth; }
  bool NeedStretchRecordHeight() const override { return stretchHeight; }
  layout::TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TestGridLayoutItem::classInfo(); }
  // Both rectangles come from the same field, so with the initial value the client area is 320 by
  // 240 at the origin, with nothing taken off for borders.
  TRect GetClientBounds() const override { return clientBounds; }
  TRect GetClientRect() const override { return clientBounds; }
  std::unique_ptr<layout::TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TestGridLayoutContainerViewInfo>(this);
  }
  // The unchecked cast relies on CreateViewInfo returning this class; a subclass that overrides it
  // must keep to a descendant.
  TestGridLayoutContainerViewInfo* gridViewInfo() const {
    return static_cast<TestGridLayoutContainerViewInfo*>(ViewInfo());
  }

  // A null parent puts the item in the root group. AClass must descend from
  // TcxGridCustomLayoutItem, since the result of CreateItem is cast without a check.
  TcxGridCustomLayoutItem* addItem(grid::TcxCustomGridTableItem* AGridItem, layout::TdxCustomLayoutGroup* AParent = nullptr,
                                   layout::TdxCustomLayoutItemClass AClass = TestGridLayoutItem::classInfo()) {
    auto* item = static_cast<TcxGridCustomLayoutItem*>(CreateItem(AClass, AParent ? AParent : Root()));
    item->SetIsUserDefined(false);
    item->SetGridViewItem(AGridItem);
    return item;
  }
};

// A table view named "tvOrders" with three text columns and the container.
class GridLayoutContainerTest : public GridViewsTest {
 protected:
  // Order matters: replaceView runs before the view is named and given columns, so these land on
  // the final view, and the container is created last, once the units are started and the columns
  // filled.
  void SetUp() override {
    GridViewsTest::SetUp();
    replaceView();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    gridviews::cxGridViewLayoutContainerUnitStart();
    view->SetName(u"tvOrders");
    customer = addColumn("colCustomer");
    customer->SetCaption(u"&Customer");
    city = addColumn("colCity");
    amount = addColumn("colAmount");
    fill({{"Ana", "Recife", "10"}, {"Bruno", "Natal", "20"}});
    container = rtl::Create<TestGridLayoutContainer>(view);
    container->Initialize();
  }
  // Mirrors SetUp: the grid container unit started last, so it stops first, then the layout units
  // from last to first. The list is kept in a local so that both iterators come from the same
  // object.
  void beforeUnitsStop() override {
    gridviews::cxGridViewLayoutContainerUnitStop();
    const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  }
  // A fixture whose view is of another class makes it here.
  virtual void replaceView() {}
  // Every column in the root, in column order.
  std::vector<TcxGridCustomLayoutItem*> addAll() {
    // The three additions share one update bracket. Braced initialisers are evaluated left to
    // right, so the items are created as customer, city, amount, and the returned vector has the
    // same order.
    container->BeginUpdate();
    std::vector<TcxGridCustomLayoutItem*> items{container->addItem(customer), container->addItem(city),
                                                container->addItem(amount)};
    container->EndUpdate();
    return items;
  }
  void calculate() {
    container->LayoutChanged();
    Process();
  }

  // These are null until SetUp assigns them, so a replaceView override must not use them.
  TestGridLayoutContainer* container = nullptr;
  TcxGridColumn* customer = nullptr;
  TcxGridColumn* city = nullptr;
  TcxGridColumn* amount = nullptr;
};

}  // namespace gridviews_test
