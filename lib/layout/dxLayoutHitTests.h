#pragma once
// What lies under a point of a layout: nothing, the free client area, an
// item, a group, a sizing marker of a selected item, a splitter, or a node
// of the customize form's trees. One shared object per class, refilled by
// every hit test of that class: a result is valid until the next one of
// the same class is made.
#include "lib/layout/forward.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/object.h"
#include "platform/ui/controls.h"

namespace layout {

class TdxCustomLayoutItem;
class TdxCustomLayoutGroup;
class TdxCustomLayoutItemViewInfo;
class TdxLayoutContainer;

using ui::TPoint;
using ui::TRect;


// Screen cursors of the layout control.
constexpr ui::TCursor crdxLayoutControlDropAfter = 2121;
constexpr ui::TCursor crdxLayoutControlDropBefore = 2122;
constexpr ui::TCursor crdxLayoutControlDropInside = 2123;

class TdxCustomLayoutHitTest;
using TdxCustomLayoutHitTestClass = rtl::ClassRef<TdxCustomLayoutHitTest>;

class TdxCustomLayoutHitTest : public rtl::TObject {
  RTL_CLASS(TdxCustomLayoutHitTest, rtl::TObject)

 public:
  TdxCustomLayoutHitTest() = default;

  // The shared object of exactly AClass, made the first time it is asked for.
  static TdxCustomLayoutHitTest* Instance(const rtl::ClassInfo& AClass);
  template <class T>
  static T* Instance() {
    return static_cast<T*>(Instance(T::classInfo()));
  }
  // Frees every shared object (the module's end).
  static void FreeInstances();

  virtual bool CanDragAndDrop(TdxCustomLayoutItem* AItem, const TPoint& P);
  // The drag object's factory; none while the module that moves and sizes
  // items has not set it.
  virtual lookandfeel::TcxDragAndDropObjectClass GetDragAndDropObjectClass();
  virtual int HitTestCode() const { return -1; }
  virtual bool IsDropAreaPartDetermined() { return false; }
  virtual TdxLayoutDropAreaPart GetDropAreaPart() { return apNone; }
  virtual TdxCustomLayoutGroup* GetGroupForInsert() { return nullptr; }
  virtual TdxCustomLayoutItem* GetDestinationItem() { return FItem; }
  virtual TdxCustomLayoutItem* GetSourceItem() { return FItem; }
  virtual ui::TCursor GetCursor() { return ui::crDefault; }
  virtual ui::TCursor GetDropCursor() { return ui::crDefault; }

  TdxCustomLayoutItem* Item() const { return FItem; }
  TdxCustomLayoutItemViewInfo* ViewInfo() const { return FViewInfo; }
  TPoint Pos() const { return FPos; }
  // Refills the shared object.
  void Fill(TdxCustomLayoutItem* AItem, TdxCustomLayoutItemViewInfo* AViewInfo, const TPoint& P) {
    FItem = AItem;
    FViewInfo = AViewInfo;
    FPos = P;
  }

 protected:
  TdxCustomLayoutItem* FItem = nullptr;
  TdxCustomLayoutItemViewInfo* FViewInfo = nullptr;
  TPoint FPos{};
};

class TdxLayoutNoneHitTest : public TdxCustomLayoutHitTest {
  RTL_CLASS(TdxLayoutNoneHitTest, TdxCustomLayoutHitTest)

 public:
  int HitTestCode() const override { return 0; }
};

// A node of the customize form: the form decides the drop part and area.
class TdxLayoutCustomizeFormHitTest : public TdxCustomLayoutHitTest {
  RTL_CLASS(TdxLayoutCustomizeFormHitTest, TdxCustomLayoutHitTest)

 public:
  int HitTestCode() const override { return 1; }
  bool IsDropAreaPartDetermined() override { return true; }
  TdxLayoutDropAreaPart GetDropAreaPart() override { return FDropAreaPart; }
  TdxCustomLayoutItem* GetDestinationItem() override { return FItem; }
  ui::TCursor GetDropCursor() override;

  TdxLayoutContainer* Container() const { return FContainer; }
  void SetContainer(TdxLayoutContainer* AValue) { FContainer = AValue; }
  void SetDropAreaPart(TdxLayoutDropAreaPart AValue) { FDropAreaPart = AValue; }
  // -1 before the node, 0 on it, 1 after it.
  int HitTestArea() const { return FHitTestArea; }
  void SetHitTestArea(int AValue) { FHitTestArea = AValue; }

 private:
  TdxLayoutDropAreaPart FDropAreaPart = apNone;
  TdxLayoutContainer* FContainer = nullptr;
  int FHitTestArea = 0;
};

class TdxLayoutCustomizeFormAvailableItemsHitTest : public TdxLayoutCustomizeFormHitTest {
  RTL_CLASS(TdxLayoutCustomizeFormAvailableItemsHitTest, TdxLayoutCustomizeFormHitTest)

 public:
  int HitTestCode() const override { return 40; }
};

class TdxLayoutCustomizeFormTreeViewItemsHitTest : public TdxLayoutCustomizeFormHitTest {
  RTL_CLASS(TdxLayoutCustomizeFormTreeViewItemsHitTest, TdxLayoutCustomizeFormHitTest)

 public:
  int HitTestCode() const override { return 50; }
};

// Inside the client area, on no item: drops go to the root.
class TdxLayoutClientAreaHitTest : public TdxCustomLayoutHitTest {
  RTL_CLASS(TdxLayoutClientAreaHitTest, TdxCustomLayoutHitTest)

 public:
  int HitTestCode() const override { return 30; }
  TdxCustomLayoutGroup* GetGroupForInsert() override;
  TdxCustomLayoutItem* GetDestinationItem() override;
  TdxLayoutContainer* Container() const { return FContainer; }
  void SetContainer(TdxLayoutContainer* AValue) { FContainer = AValue; }

 private:
  TdxLayoutContainer* FContainer = nullptr;
};

class TdxCustomLayoutItemHitTest : public TdxCustomLayoutHitTest {
  RTL_CLASS(TdxCustomLayoutItemHitTest, TdxCustomLayoutHitTest)
};

class TdxLayoutBasicItemHitTest : public TdxCustomLayoutItemHitTest {
  RTL_CLASS(TdxLayoutBasicItemHitTest, TdxCustomLayoutItemHitTest)

 public:
  int HitTestCode() const override { return 60; }
  TdxCustomLayoutGroup* GetGroupForInsert() override;
};

// An item hosting a control.
class TdxLayoutItemHitTest : public TdxLayoutBasicItemHitTest {
  RTL_CLASS(TdxLayoutItemHitTest, TdxLayoutBasicItemHitTest)

 public:
  int HitTestCode() const override { return 10; }
};

class TdxLayoutGroupHitTest : public TdxCustomLayoutItemHitTest {
  RTL_CLASS(TdxLayoutGroupHitTest, TdxCustomLayoutItemHitTest)

 public:
  int HitTestCode() const override { return 20; }
  TdxCustomLayoutGroup* GetGroupForInsert() override;
};

// Over a tab of a tabbed group, the tab's page is both source and destination.
class TdxLayoutTabbedGroupHitTest : public TdxLayoutGroupHitTest {
  RTL_CLASS(TdxLayoutTabbedGroupHitTest, TdxLayoutGroupHitTest)

 public:
  TdxCustomLayoutItem* GetDestinationItem() override { return tabItem(); }
  TdxCustomLayoutItem* GetSourceItem() override { return tabItem(); }

 private:
  TdxCustomLayoutItem* tabItem() const;
};

// The root of a float window: dragging it drags the group that floats.
class TdxLayoutFloatingRootHitTest : public TdxLayoutGroupHitTest {
  RTL_CLASS(TdxLayoutFloatingRootHitTest, TdxLayoutGroupHitTest)

 public:
  TdxCustomLayoutItem* GetSourceItem() override;
};

// A sizing marker of a selected item.
class TdxLayoutSizeHitTest : public TdxCustomLayoutItemHitTest {
  RTL_CLASS(TdxLayoutSizeHitTest, TdxCustomLayoutItemHitTest)

 public:
  int HitTestCode() const override { return 70; }
  ui::TCursor GetCursor() override { return FCursor; }
  void SetCursor(ui::TCursor AValue) { FCursor = AValue; }
  lookandfeel::TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;

 private:
  ui::TCursor FCursor = ui::crDefault;
};

// A splitter outside customization: dragged, it resizes its neighbours.
class TdxLayoutSplitterHitTest : public TdxCustomLayoutItemHitTest {
  RTL_CLASS(TdxLayoutSplitterHitTest, TdxCustomLayoutItemHitTest)

 public:
  int HitTestCode() const override { return 60; }
  bool CanDragAndDrop(TdxCustomLayoutItem* AItem, const TPoint& P) override;
  lookandfeel::TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;
  ui::TCursor GetCursor() override;

 private:
  bool isVertical() const;
};

// The factories of the drag objects the hit tests name. The module that
// moves and sizes items sets them; the moving one defaults to the base
// layout drag object.
extern lookandfeel::TcxDragAndDropObjectClass dxLayoutDragAndDropObjectClass;
extern lookandfeel::TcxDragAndDropObjectClass dxLayoutSizingDragAndDropObjectClass;
extern lookandfeel::TcxDragAndDropObjectClass dxLayoutHSplitterDragAndDropObjectClass;
extern lookandfeel::TcxDragAndDropObjectClass dxLayoutVSplitterDragAndDropObjectClass;

// The customize form's answer for a screen point over it (its module sets
// this); none when the point is not over a customize form of the container
// or its master.
extern TdxCustomLayoutHitTest* (*dxLayoutCustomizeFormHitTest)(TdxLayoutContainer* AContainer,
                                                                const TPoint& AScreenPoint);

void dxLayoutHitTestsUnitStart();
void dxLayoutHitTestsUnitStop();

}  // namespace layout
