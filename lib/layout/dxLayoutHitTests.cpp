// Hit tests: the shared objects by class, what each kind answers, and the
// walk from the container through its view infos that fills them.
#include "lib/layout/dxLayoutHitTests.h"

#include <memory>
#include <utility>
#include <vector>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/win/input.h"

namespace layout {

namespace {

// The shared objects, by exact class; made on first use, freed at the
// module's end.
std::vector<std::pair<const rtl::ClassInfo*, std::unique_ptr<TdxCustomLayoutHitTest>>>& hitTestInstances() {
  // The list is built on the first call, so it exists however early another unit asks for a hit
  // test.
  static std::vector<std::pair<const rtl::ClassInfo*, std::unique_ptr<TdxCustomLayoutHitTest>>> list;
  return list;
}

// Half-open: the right and bottom edges lie outside, so of two rectangles that touch only one
// claims the shared edge. With left 10 and right 20, x = 19 is in and x = 20 is out; an empty
// rectangle holds no point.
bool hitTestPtIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

lookandfeel::TcxDragAndDropObject* hitTestMakeLayoutDragObject(lookandfeel::TcxControl* AControl) {
  return new TdxLayoutCustomDragAndDropObject(AControl);
}

// Sizing cursors of the eight markers, from the top-left one clockwise.
constexpr ui::TCursor kHitTestMarkerCursors[8] = {ui::crSizeNWSE, ui::crSizeNS, ui::crSizeNESW, ui::crSizeWE,
                                                  ui::crSizeNWSE, ui::crSizeNS, ui::crSizeNESW, ui::crSizeWE};

}  // namespace

lookandfeel::TcxDragAndDropObjectClass dxLayoutDragAndDropObjectClass = &hitTestMakeLayoutDragObject;
lookandfeel::TcxDragAndDropObjectClass dxLayoutSizingDragAndDropObjectClass = nullptr;
lookandfeel::TcxDragAndDropObjectClass dxLayoutHSplitterDragAndDropObjectClass = nullptr;
lookandfeel::TcxDragAndDropObjectClass dxLayoutVSplitterDragAndDropObjectClass = nullptr;
TdxCustomLayoutHitTest* (*dxLayoutCustomizeFormHitTest)(TdxLayoutContainer*, const TPoint&) = nullptr;

// ---- the shared objects -------------------------------------------------------------------------

TdxCustomLayoutHitTest* TdxCustomLayoutHitTest::Instance(const rtl::ClassInfo& AClass) {
  // Matched by the address of the class info, not by descent: filling the tabbed group's object
  // leaves a plain group's result untouched.
  auto& list = hitTestInstances();
  for (auto& [cls, object] : list)
    if (cls == &AClass) return object.get();
  // The cast is unchecked, so AClass must descend from TdxCustomLayoutHitTest. The list owns the
  // object; growing the list moves only the owning pointers, so results handed out earlier stay
  // valid.
  auto* object = static_cast<TdxCustomLayoutHitTest*>(AClass.Create());
  list.emplace_back(&AClass, std::unique_ptr<TdxCustomLayoutHitTest>(object));
  return object;
}

// Results still held dangle after this. A later Instance call would simply start the list again.
void TdxCustomLayoutHitTest::FreeInstances() { hitTestInstances().clear(); }

void dxLayoutHitTestsUnitStart() {}
void dxLayoutHitTestsUnitStop() { TdxCustomLayoutHitTest::FreeInstances(); }

// ---- the kinds ----------------------------------------------------------------------------------

bool TdxCustomLayoutHitTest::CanDragAndDrop(TdxCustomLayoutItem* AItem, const TPoint&) {
  // Customization or the item's quick drag opens the way, but the item's own CanDragAndDrop must
  // agree in both cases. An item without a container can't be dragged.
  if (!AItem || !AItem->Container()) return false;
  return (AItem->Container()->IsCustomization() || AItem->CanQuickDragAndDrop()) && AItem->CanDragAndDrop();
}

lookandfeel::TcxDragAndDropObjectClass TdxCustomLayoutHitTest::GetDragAndDropObjectClass() {
  return dxLayoutDragAndDropObjectClass;
}

ui::TCursor TdxLayoutCustomizeFormHitTest::GetDropCursor() {
  switch (FHitTestArea) {
    case 0: return crdxLayoutControlDropInside;
    case 1: return crdxLayoutControlDropAfter;
    case -1: return crdxLayoutControlDropBefore;
    default: return ui::crDefault;
  }
}

TdxCustomLayoutGroup* TdxLayoutClientAreaHitTest::GetGroupForInsert() {
  return FContainer ? FContainer->Root() : nullptr;
}

TdxCustomLayoutItem* TdxLayoutClientAreaHitTest::GetDestinationItem() {
  return FContainer ? FContainer->Root() : nullptr;
}

// Something dropped on a plain item goes in beside it, so the group to insert into is its parent;
// null for an item without one.
TdxCustomLayoutGroup* TdxLayoutBasicItemHitTest::GetGroupForInsert() { return FItem ? FItem->Parent() : nullptr; }

TdxCustomLayoutGroup* TdxLayoutGroupHitTest::GetGroupForInsert() {
  return dynamic_cast<TdxCustomLayoutGroup*>(FItem);
}

TdxCustomLayoutItem* TdxLayoutTabbedGroupHitTest::tabItem() const {
  auto* group = dynamic_cast<TdxCustomLayoutGroup*>(FItem);
  auto* viewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(FViewInfo);
  if (!group || !viewInfo) return FItem;
  auto* specific = dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(viewInfo->Specific());
  if (!specific || !specific->HasTabControl()) return FItem;
  // The tab index counts visible pages only, hence the check against VisibleCount and the lookup
  // in VisibleItems. Off the tabs, or with an index out of range, the group itself answers.
  const int index = specific->GetHitTabIndex(FPos);
  if (index < 0 || index >= group->VisibleCount()) return FItem;
  return group->VisibleItems(index);
}

TdxCustomLayoutItem* TdxLayoutFloatingRootHitTest::GetSourceItem() {
  auto* group = dynamic_cast<TdxCustomLayoutGroup*>(FItem);
  // The floating root only wraps what floats, so its first child is the one carried; an empty root
  // stands for itself.
  return group && group->Count() > 0 ? group->Items(0) : FItem;
}

lookandfeel::TcxDragAndDropObjectClass TdxLayoutSizeHitTest::GetDragAndDropObjectClass() {
  return dxLayoutSizingDragAndDropObjectClass;
}

bool TdxLayoutSplitterHitTest::isVertical() const {
  auto* splitter = dynamic_cast<TdxLayoutDirectionalItem*>(FItem);
  return splitter && splitter->IsVertical();
}

bool TdxLayoutSplitterHitTest::CanDragAndDrop(TdxCustomLayoutItem* AItem, const TPoint&) {
  // The reverse of the base rule: a splitter moves only outside customization, and neither quick
  // drag nor the item's own CanDragAndDrop is asked.
  return AItem && AItem->Container() && !AItem->Container()->IsCustomization();
}

lookandfeel::TcxDragAndDropObjectClass TdxLayoutSplitterHitTest::GetDragAndDropObjectClass() {
  // A vertical item takes the H factory, and GetCursor pairs it with crHSplit in the same way;
  // change both together. A null or non-directional item counts as not vertical.
  return isVertical() ? dxLayoutHSplitterDragAndDropObjectClass : dxLayoutVSplitterDragAndDropObjectClass;
}

ui::TCursor TdxLayoutSplitterHitTest::GetCursor() { return isVertical() ? ui::crHSplit : ui::crVSplit; }

// ---- the view infos' answers --------------------------------------------------------------------

TRect TdxCustomLayoutItemViewInfo::GetHitTestBounds() const {
  // While an item is carried, the selection area counts, so that the drop
  // target does not flicker between an item and its border.
  if (dxLayoutDragAndDropObject && dxLayoutDragAndDropObject->Control()) {
    // In any state other than these two the plain bounds count, even though a drag object exists.
    const auto state = dxLayoutDragAndDropObject->Control()->DragAndDropState();
    if (state == lookandfeel::TcxDragAndDropState::ddsNone || state == lookandfeel::TcxDragAndDropState::ddsInProcess)
      return GetSelectionArea();
  }
  return FBounds;
}

const rtl::ClassInfo& TdxCustomLayoutItemViewInfo::GetHitTestClass() const {
  if (dynamic_cast<TdxLayoutItem*>(FItem)) return TdxLayoutItemHitTest::classInfo();
  // Under customization a splitter falls through to the tests below, so it is picked like an
  // ordinary item instead of resizing its neighbours. Without a container it counts as not
  // customizing.
  if (dynamic_cast<TdxLayoutSplitterItem*>(FItem) && !(FItem->Container() && FItem->Container()->IsCustomization()))
    return TdxLayoutSplitterHitTest::classInfo();
  if (dynamic_cast<TdxLayoutBasicItem*>(FItem)) return TdxLayoutBasicItemHitTest::classInfo();
  return TdxCustomLayoutItemHitTest::classInfo();
}

TdxCustomLayoutHitTest* TdxCustomLayoutItemViewInfo::GetHitTest(const TPoint& P) {
  if (!FItem || !IsValid()) return nullptr;
  TdxLayoutContainer* container = FItem->Container();
  const bool designing =
      container && container->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  // A locked parent hides its items from the mouse at run time, while the designer can still reach
  // them.
  if (IsParentLocked() && !designing) return nullptr;
  if (!GetActuallyVisible()) return nullptr;
  // Markers are tried before the bounds, so one that reaches past the item's edge can still be
  // hit. Only the selectable ones count; a point on a fixed marker goes on to the bounds test.
  if (GetIsCustomization() && GetSelected()) {
    std::vector<TRect> selectable, fixed;
    GetSelectionMarkers(selectable, fixed);
    const int marker = GetMarkerIndex(selectable, P);
    if (marker >= 0 && marker < 8) {
      auto* result = TdxCustomLayoutHitTest::Instance<TdxLayoutSizeHitTest>();
      result->Fill(FItem, this, P);
      // Fill leaves the cursor alone and the object is shared, so it must be set on each hit.
      // Marker 2, the top right corner, gives crSizeNESW.
      result->SetCursor(kHitTestMarkerCursors[marker]);
      return result;
    }
  }
  if (!hitTestPtIn(GetHitTestBounds(), P)) return nullptr;
  TdxCustomLayoutHitTest* result = TdxCustomLayoutHitTest::Instance(GetHitTestClass());
  result->Fill(FItem, this, P);
  return result;
}

const rtl::ClassInfo& TdxLayoutGroupViewInfo::GetHitTestClass() const {
  // Tested before the direction, so a floating root laid out as tabs still answers as a floating
  // root.
  if (Item() && Item()->IsFloatingRoot()) return TdxLayoutFloatingRootHitTest::classInfo();
  if (GetLayoutDirection() == ldTabbed) return TdxLayoutTabbedGroupHitTest::classInfo();
  return TdxLayoutGroupHitTest::classInfo();
}

TdxCustomLayoutHitTest* TdxLayoutGroupViewInfo::GetHitTest(const TPoint& P) {
  // Nothing inside a group that does not show shows. A group that shows
  // answers for its children whether they show and are valid: asked of
  // every item up through all its parents, a deep tree took the square of
  // its depth for each move of the mouse.
  if (GetActuallyVisible()) {
    // Children are asked before the group, and the first to answer wins, even over the group's own
    // sizing markers. The scope must be alive during this loop, as the children's visibility
    // checks rely on it.
    TdxLayoutShownGroupScope shown(this, IsValid());
    for (auto& child : FItemViewInfos)
      if (TdxCustomLayoutHitTest* result = child->GetHitTest(P)) return result;
  }
  // Reached when no child claims the point: the group's markers and bounds are then tested like
  // those of any item.
  return TdxCustomLayoutItemViewInfo::GetHitTest(P);
}

TdxCustomLayoutHitTest* TdxLayoutContainerViewInfo::GetHitTest(const TPoint& P) {
  // Unlike the view infos' versions, this one never returns null: a container that isn't ready
  // gives the "none" object, and a point on no item gives the client area.
  if (!FContainer->CanGetHitTest(P)) {
    auto* none = TdxCustomLayoutHitTest::Instance<TdxLayoutNoneHitTest>();
    none->Fill(nullptr, nullptr, P);
    return none;
  }
  if (FItemsViewInfo && hitTestPtIn(FItemsViewInfo->Bounds(), P))
    if (TdxCustomLayoutHitTest* result = FItemsViewInfo->GetHitTest(P)) return result;
  auto* client = TdxCustomLayoutHitTest::Instance<TdxLayoutClientAreaHitTest>();
  client->Fill(nullptr, nullptr, P);
  // Fill does not touch the container, so without this the shared object would keep the one from
  // the last hit, and drops would go to that layout's root.
  client->SetContainer(FContainer);
  return client;
}

// ---- the container's entry points ---------------------------------------------------------------

bool TdxLayoutContainer::CanGetHitTest(const TPoint&) const { return IsContainerReady(); }

TdxCustomLayoutHitTest* TdxLayoutContainer::GetHitTest(const TPoint& P) {
  // The customize form comes first and takes screen coordinates, while P is in client ones; a null
  // answer passes the point on to the layout.
  if (dxLayoutCustomizeFormHitTest)
    if (TdxCustomLayoutHitTest* result = dxLayoutCustomizeFormHitTest(this, ClientToScreen(P))) return result;
  if (ViewInfo()) return ViewInfo()->GetHitTest(P);
  auto* none = TdxCustomLayoutHitTest::Instance<TdxLayoutNoneHitTest>();
  none->Fill(nullptr, nullptr, P);
  return none;
}

TdxCustomLayoutHitTest* TdxLayoutContainer::GetHitTest() {
  if (!GetItemsParent()) {
    auto* none = TdxCustomLayoutHitTest::Instance<TdxLayoutNoneHitTest>();
    none->Fill(nullptr, nullptr, TPoint{});
    return none;
  }
  // Zeroed first, so if the cursor position can't be read the test runs for screen point (0, 0).
  win::POINT pt{};
  win::GetCursorPos(&pt);
  return GetHitTest(ScreenToClient(TPoint{pt.x, pt.y}));
}

}  // namespace layout
