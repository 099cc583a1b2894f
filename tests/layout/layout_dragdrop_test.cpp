// Rearranging a layout by the mouse: the drop areas items and groups answer,
// drags of items through real mouse messages on a headless window (the tree
// and its undo after each drop), sizing by markers and splitters, and the
// quick customization toolbar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutQuickCustomization.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/gdi/blit.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/mathutil.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

// Puts a layout container inside a small host window and checks what dragging, sizing and the
// quick toolbar do to its item tree. A press on the host goes to StartDragAndDrop, whose hit test
// picks the item and the class of drag object; moves and the release then change the tree, and
// tests read it back as names, bounds and undo counts. Other tests skip the mouse and call view
// infos, sizing objects or the toolbar directly. Geometry has to be calculated before bounds are
// read, and read again after a drag starts or ends, since the layout moves. The running drag and
// the toolbar are reached through globals, so the fixture closes the toolbar at the end.
class DragDropHost;

// A container laid out by the real view infos in its host window's client area.
class DragDropContainer : public TestLayoutContainer {
  RTL_CLASS(DragDropContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  // Counts LayoutChanged calls made while no update lock is held. Tests compare two readings, as
  // setup and the start of a drag add to it too.
  int layoutChanges = 0;
  // Real view infos give real rectangles, on which hit tests, drop areas and markers in these
  // tests depend.
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  // Follows the host's client size, so a point in host client coordinates is also a point of the
  // layout. Without a parent it falls back to 400 by 300, the size SetUp gives the host.
  TRect GetClientBounds() const override {
    return itemsParent ? TRect{0, 0, itemsParent->ClientWidth(), itemsParent->ClientHeight()} : TRect{0, 0, 400, 300};
  }
  TRect GetClientRect() const override { return GetClientBounds(); }
  // Calls inside a BeginUpdate/EndUpdate bracket are still forwarded to the base, they are just
  // not counted.
  void LayoutChanged(bool APack = true) override {
    if (!IsUpdateLocked()) ++layoutChanges;  // the outermost bracket's calculation
    TestLayoutContainer::LayoutChanged(APack);
  }
};

// A window hosting the layout: a press on an item starts the layout's drag.
class DragDropHost : public lookandfeel::TcxControl,
                     public IdxLayoutContainerOwner,
                     public IdxLayoutDragAndDropControl {
  RTL_CLASS(DragDropHost, lookandfeel::TcxControl)

 public:
  explicit DragDropHost(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {}
  // Has to be set before a press reaches the host, because StartDragAndDrop uses it directly.
  // Until then GetContainer answers null.
  DragDropContainer* container = nullptr;
  TdxLayoutContainer* GetContainer() override { return container; }
  // The layout asks for a drag through its own interface; the control's ordinary drag machinery
  // carries it out.
  void BeginLayoutDragAndDrop() override { BeginDragAndDrop(); }

 protected:
  // As the layout window does: the hit test names the item and the drag object.
  bool StartDragAndDrop(const TPoint& P) override {
    TdxCustomLayoutHitTest* hitTest = container->GetHitTest(P);
    TdxCustomLayoutItem* item = hitTest->GetSourceItem();
    // Returning false leaves the press an ordinary one. The null test comes first because the
    // later conditions use the item; the root is refused since it has no group to be moved out of.
    if (!item || item->IsRoot() || !hitTest->CanDragAndDrop(item, P) || !hitTest->GetDragAndDropObjectClass())
      return false;
    // The class is set before DragAndDropObject() is called, so that the object is one of the hit
    // test's class. The cast on the next line depends on this.
    SetDragAndDropObjectClass(hitTest->GetDragAndDropObjectClass());
    static_cast<TdxLayoutCustomDragAndDropObject*>(DragAndDropObject())->Init(item, P);
    return true;
  }
};

// Fixture with an empty layout in a host window, builders for plain groups and fixed-size boxes,
// and helpers that turn host client points into screen mouse input.
class LayoutDragDropTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    host = rtl::Create<DragDropHost>(form.get());
    host->SetParent(form.get());
    // The host sits at (100, 50) in the form, so host, form and screen points all differ; the
    // helpers therefore take host client points and convert them.
    host->SetBounds(100, 50, 400, 300);
    host->HandleNeeded();
    dc = rtl::Create<DragDropContainer>(form.get());
    // Given before Initialize and before the first calculation, so the layout measures the host
    // and not the fallback size.
    dc->itemsParent = host;
    // A fixed font name and height keep labels and tabs, which are sized by their text, the same
    // for each run and for the golden pictures.
    dc->font.SetName(u"Tahoma");
    dc->font.SetHeight(-11);
    dc->Initialize();
    host->container = dc;
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    // The toolbar is reached through a global, not owned by the fixture, and a failed ASSERT can
    // leave it open. It goes first, while the items it was shown for still exist.
    CloseQuickCustomizationToolbar();
    LayoutTest::TearDown();
  }

  // Without border and indent the children start at the group's own edges, which keeps the
  // expected rectangles simple to derive from the children's sizes.
  TdxLayoutGroup* plainGroup(TdxCustomLayoutGroup* AParent, TdxLayoutDirection ADirection) {
    auto* g = static_cast<TdxLayoutGroup*>(dc->CreateItem(TdxLayoutGroup::classInfo(), AParent));
    g->SetLayoutDirection(ADirection);
    g->SetShowBorder(false);
    g->SetUseIndent(false);
    return g;
  }
  // An item of a known size with no text or control to influence it. A name is needed just where a
  // test compares orders or finds the item again after an undo.
  TdxLayoutEmptySpaceItem* box(TdxCustomLayoutGroup* AParent, int AWidth, int AHeight,
                               TdxLayoutAlignHorz AHorz = ahLeft, TdxLayoutAlignVert AVert = avTop,
                               const char16_t* AName = nullptr) {
    auto* item = static_cast<TdxLayoutEmptySpaceItem*>(dc->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), AParent));
    item->SizeOptions()->SetWidth(AWidth);
    item->SizeOptions()->SetHeight(AHeight);
    item->SetAlignHorz(AHorz);
    item->SetAlignVert(AVert);
    if (AName) item->SetName(AName);
    return item;
  }
  // Passes false for APack, because several tests build groups with no child or a single one and
  // need them to stay as built.
  void calculate() { dc->LayoutChanged(false); }
  // Gives the rectangle as of the last calculation. A copy kept across a drag goes stale, which is
  // why targets are computed inside lambdas.
  TRect bounds(TdxCustomLayoutItem* AItem) { return AItem->ViewInfo()->Bounds(); }
  // The cast is unchecked: pass groups only, and only after a calculation has given them a view
  // info.
  TdxLayoutGroupViewInfo* gvi(TdxCustomLayoutItem* AItem) {
    return static_cast<TdxLayoutGroupViewInfo*>(AItem->ViewInfo());
  }
  // Integer halves: a rectangle from 10 to 15 has its centre at 12.
  static TPoint center(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Lists direct children only, so a child moved into a nested group disappears from its old
  // parent's list. UTF-8 strings make failures readable.
  static std::vector<std::string> order(TdxCustomLayoutGroup* AGroup) {
    std::vector<std::string> result;
    for (int i = 0; i < AGroup->Count(); ++i) result.push_back(rtl::StringToUtf8(AGroup->Items(i)->Name()));
    return result;
  }

  // A person's drag: press, moves past the threshold, release, in host client points.
  void drag(const TPoint& AFrom, const TPoint& ATo, bool ARelease = true) {
    // Both ends are converted once, before the press, so nothing the drag does to the layout
    // shifts the path.
    const TPoint a = host->ClientToScreen(AFrom), b = host->ClientToScreen(ATo);
    win::headless::MouseMove(a.x, a.y);
    win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
    win::headless::ProcessMessages();
    // Four even steps, each handled before the next. Multiplying before dividing makes the last
    // step land exactly on the target: for a distance of 10 the offsets are 2, 5, 7 and 10.
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4);
      win::headless::ProcessMessages();
    }
    // Without the release the drag stays in progress, so a test can look at its state; that test
    // then has to call release itself.
    if (ARelease) release(ATo);
  }
  // Lifts the item at AFrom, then drops it where ATarget says once the layout closed the gap.
  template <class Target>
  void dragOnto(const TPoint& AFrom, Target ATarget, bool ARelease = true) {
    // A lift of 8 px each way, in steps of 2, is enough to start the drag and take the item out of
    // the layout.
    drag(AFrom, TPoint{AFrom.x + 8, AFrom.y + 8}, false);
    // Asked only now, so the target's rectangles are those of the layout without the lifted item.
    // A point computed before the call could lie over a different item.
    const TPoint to = ATarget();
    const TPoint b = host->ClientToScreen(to);
    win::headless::MouseMove(b.x, b.y);
    win::headless::ProcessMessages();
    if (ARelease) release(to);
  }
  // The button goes up at the given point, not at the last move's, so callers pass the point they
  // hovered to get the drop they inspected.
  void release(const TPoint& AAt) {
    const TPoint b = host->ClientToScreen(AAt);
    win::headless::MouseUp(win::MouseButton::Left, b.x, b.y);
    win::headless::ProcessMessages();
  }

  // Both are created with the form as owner, so the fixture does not free them.
  DragDropHost* host = nullptr;
  DragDropContainer* dc = nullptr;
};

// ---- drop areas ---------------------------------------------------------------------------

TEST_F(LayoutDragDropTest, AnItemAnswersByTheTriangleNearestToThePoint) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  auto* item = box(row, 100, 60);
  calculate();
  const TRect r = bounds(item);
  // The cases need a box that was not stretched: in a box 100 by 60 the centre is (50, 30) from
  // its corner.
  ASSERT_EQ(r.right - r.left, 100);
  struct Case {
    const char* what;
    TPoint p;
    TdxLayoutDropAreaPart part;
  };
  // The two diagonals cut the box into four triangles. Three pixels from the left at half height
  // lies well inside the left one; points on a diagonal belong to two triangles, and top wins both
  // times.
  const Case cases[] = {
      {"the centre lies on both diagonals", center(r), apTop},
      {"near the left edge", {r.left + 3, center(r).y}, apLeft},
      {"near the right edge", {r.right - 3, center(r).y}, apRight},
      {"near the top edge", {center(r).x, r.top + 2}, apTop},
      {"near the bottom edge", {center(r).x, r.bottom - 2}, apBottom},
      {"the top-left corner is on a diagonal", {r.left, r.top}, apTop},
  };
  for (const Case& c : cases) EXPECT_EQ(item->ViewInfo()->GetDropAreaPart(c.p), c.part) << c.what;
}

TEST_F(LayoutDragDropTest, EmptyAndLockedGroupsAnswerTheirOwnParts) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  TdxLayoutGroup* empty = plainGroup(row, ldVertical);
  // An explicit size, so the centre at x 100 and the point 5 px from the left edge are clearly in
  // different zones.
  empty->SizeOptions()->SetWidth(200);
  empty->SizeOptions()->SetHeight(100);
  TdxLayoutGroup* locked = plainGroup(row, ldVertical);
  box(locked, 80, 30);
  box(locked, 80, 30);
  calculate();
  const TRect e = bounds(empty);
  ASSERT_EQ(e.right - e.left, 200);
  EXPECT_EQ(gvi(empty)->GetDropAreaPart(center(e)), apLastChild) << "centre quarter of an empty group";
  EXPECT_EQ(gvi(empty)->GetDropAreaPart(TPoint{e.left + 5, center(e).y}), apLeft) << "near its edge: a triangle";

  const TRect l = bounds(locked);
  // Half way across the 80 px boxes and 45 px down, past the first box's 30 px: a point among the
  // children, away from the group's edges.
  const TPoint inside{l.left + 40, l.top + 45};
  const TdxLayoutDropAreaPart unlocked = gvi(locked)->GetDropAreaPart(inside);
  // Which of the three is given depends on the spacing between the children. What matters is that
  // none is a side of the group, in contrast to the locked case below.
  EXPECT_TRUE(unlocked == apNewLayout || unlocked == apBetween || unlocked == apLastChild);
  locked->SetLocked(true);
  calculate();
  // Scans down the group in 7 px steps, so edges, both children and any gap between them are
  // touched.
  for (int y = l.top + 1; y < l.bottom; y += 7) {
    const TdxLayoutDropAreaPart part = gvi(locked)->GetDropAreaPart(TPoint{l.left + 40, y});
    // The range test relies on the four sides lying together in the enum, from apLeft to apBottom.
    EXPECT_TRUE(part >= apLeft && part <= apBottom) << "a locked group offers only its triangles, y " << y;
  }

  // A root without children takes the item anywhere.
  auto* other = rtl::Create<DragDropContainer>(form.get());
  // A second container on the same host, with nothing in its root. The two points tested are near
  // opposite corners of the 400 by 300 area.
  other->itemsParent = host;
  other->Initialize();
  other->LayoutChanged(false);
  auto* rootInfo = static_cast<TdxLayoutGroupViewInfo*>(other->Root()->ViewInfo());
  ASSERT_NE(rootInfo, nullptr);
  EXPECT_EQ(rootInfo->GetDropAreaPart(TPoint{1, 1}), apLastChild);
  EXPECT_EQ(rootInfo->GetDropAreaPart(TPoint{399, 299}), apLastChild);
}

TEST_F(LayoutDragDropTest, ExpectedAlignmentNeedsMoreThanTwentyPixels) {
  // A client item across the top side: 21 px or more can take the centre, 20 px only its start.
  for (const int width : {20, 21}) {
    TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
    // The row has the fixed width and its client item of width 0 fills it, so the item is exactly
    // 20 or 21 px wide, as asserted below.
    row->SizeOptions()->SetWidth(width);
    row->SetAlignHorz(ahLeft);
    auto* x = box(row, 0, 30, ahClient, avTop);
    calculate();
    ASSERT_EQ(bounds(x).right - bounds(x).left, width);
    // Filled by hand with what a running drag would supply: the target, the side and the point.
    // The point is in the middle of the item, where the centre zone would be.
    TdxLayoutDragDropInfo info;
    info.DestinationGroup = row;
    info.DestinationItem = x;
    info.DropAreaPart = apTop;
    info.DropClientPoint = center(bounds(x));
    info.SourceItemSize = TSize{10, 10};
    const TdxLayoutAlign align = gvi(row)->GetDropExpectedAlign(info);
    EXPECT_EQ(dxLayoutAlignHorz(align), width == 21 ? ahClient : ahLeft) << width;
    // Removes the row, so the next width is measured with a single row in the root again.
    delete row;
  }
}

TEST_F(LayoutDragDropTest, PreviewsFollowTheDraggedSizeButNeverBelowFourPixels) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  box(row, 50, 50);
  calculate();
  // An area 100 wide and 50 high. It is passed in explicitly, so the row and its box serve only to
  // supply a view info.
  const TRect area{10, 10, 110, 60};
  struct Case {
    const char* what;
    TSize source;
    TdxLayoutAlign align;
    TRect expected;
  };
  // Traced: 1 by 1 grows to 4 by 4, giving (10, 10, 14, 14). 30 by 20 at the bottom-right starts
  // at 110 - 30 = 80 and 60 - 20 = 40. A height of 500 is cut to the area's 50, so the bottom is
  // 60.
  const Case cases[] = {
      {"a tiny item at the top-left", {1, 1}, dxLayoutAlign(ahLeft, avTop), {10, 10, 14, 14}},
      {"as big as the item at the bottom-right", {30, 20}, dxLayoutAlign(ahRight, avBottom), {80, 40, 110, 60}},
      {"client keeps the area", {30, 20}, dxLayoutAlign(ahClient, avClient), area},
      {"centred keeps the area", {30, 20}, dxLayoutAlign(ahCenter, avCenter), area},
      {"taller than the area takes the area's height", {30, 500}, dxLayoutAlign(ahLeft, avTop), {10, 10, 40, 60}},
  };
  for (const Case& c : cases) {
    TdxLayoutDragDropInfo info;
    info.SourceItemSize = c.source;
    info.ExpectedAlign = c.align;
    EXPECT_EQ(gvi(row)->Specific()->GetDropRectInsideRect(area, info), c.expected) << c.what;
  }
}

TEST_F(LayoutDragDropTest, NewLayoutAreaIsTheSpaceBelowATopAlignedItem) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  // The row is taller than its 40 px items, which leaves free space below them to drop into.
  row->SizeOptions()->SetHeight(200);
  auto* a = box(row, 60, 40, ahLeft, avTop);
  auto* b = box(row, 60, 40, ahLeft, avTop);
  calculate();
  TdxLayoutGroupViewInfoSpecific* s = gvi(row)->Specific();
  const TRect items = gvi(row)->ItemsAreaBounds();
  const TRect ra = bounds(a);
  EXPECT_EQ(s->GetNewLayoutDropArea(a->ViewInfo()), (TRect{ra.left, ra.bottom, ra.right, items.bottom}));
  // Wider than the column: from neighbour to neighbour (here the row's start to b).
  EXPECT_EQ(s->GetNewLayoutExtendedDropArea(a->ViewInfo()), (TRect{items.left, ra.bottom, bounds(b).left, items.bottom}));
  // Under a, inside its column, yet over no item at all.
  const TPoint below{center(ra).x, ra.bottom + 20};
  EXPECT_EQ(gvi(row)->GetDropAreaPart(below), apNewLayout);
  TdxLayoutDragDropInfo info;
  info.DropClientPoint = below;
  info.DropAreaPart = apNewLayout;
  // The point touches no item, so the column it falls in decides: a is the item the new group will
  // be made around.
  EXPECT_EQ(gvi(row)->GetDestinationItem(info), a);
  // In a horizontal row, left just means another position. Top or the space below would stack two
  // items, which the row cannot do itself, so a group has to be created.
  EXPECT_EQ(gvi(row)->GetDropActionType(apNewLayout), atCreateGroup);
  EXPECT_EQ(gvi(row)->GetDropActionType(apLeft), atInsert);
  EXPECT_EQ(gvi(row)->GetDropActionType(apTop), atCreateGroup);
}

TEST_F(LayoutDragDropTest, FailingAnswersAreErrorsTheDragReadsAsNoDestination) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  box(row, 50, 50);
  calculate();
  TdxLayoutDragDropInfo info;
  // The destination item is the group itself, so a side of it names no place among its children.
  info.DestinationGroup = row;
  info.DestinationItem = row;
  info.DropAreaPart = apLeft;
  EXPECT_THROW(gvi(row)->GetDropExpectedBounds(info), rtl::Exception);
  info.DestinationItem = row->Items(0);
  // The item is now a real child, but before and after belong to tabs and a plain row has none.
  info.DropAreaPart = apBefore;
  EXPECT_THROW(gvi(row)->GetDropExpectedBounds(info), rtl::Exception) << "no tabs, no before";
  info.DropAreaPart = apNone;
  // The index function reports a missing part with an exception type of its own, so the check
  // names that type and not the general one.
  EXPECT_THROW(dxLayoutGetDropIndex(row, info), EdxTestException);
}

TEST_F(LayoutDragDropTest, DropIndexByPart) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  box(row, 50, 50, ahLeft, avTop, u"A");
  auto* b = box(row, 50, 50, ahLeft, avTop, u"B");
  box(row, 50, 50, ahLeft, avTop, u"C");
  calculate();
  const TRect rb = bounds(b);
  struct Case {
    const char* what;
    TdxLayoutDropAreaPart part;
    TdxCustomLayoutItem* destination;
    TPoint p;
    TdxLayoutAlign align;
    int index;
  };
  // Indexes are insert positions among A, B, C at 0, 1, 2: before B is 1, after it 2, appending 3.
  // The root is no child of the row, so it can only mean the start or the end. For apBetween the
  // point decides: one pixel right of B gives 2, B's left edge gives 1.
  const Case cases[] = {
      {"before B", apLeft, b, {}, 0, 1},
      {"after B", apRight, b, {}, 0, 2},
      {"before the root", apBefore, dc->Root(), {}, 0, 0},
      {"after the root", apBottom, dc->Root(), {}, 0, 3},
      {"between, right of B", apBetween, b, {rb.right + 1, rb.top}, 0, 2},
      {"between, over B", apBetween, b, {rb.left, rb.top}, 0, 1},
      {"new layout beside a left item", apNewLayout, b, {}, 0, 1},
      {"last child, right aligned, goes first", apLastChild, row, {}, dxLayoutAlign(ahRight, avTop), 0},
      {"last child otherwise appends", apLastChild, row, {}, dxLayoutAlign(ahLeft, avTop), 3},
  };
  for (const Case& c : cases) {
    TdxLayoutDragDropInfo info;
    info.DropAreaPart = c.part;
    info.DestinationItem = c.destination;
    info.DropClientPoint = c.p;
    info.ExpectedAlign = c.align;
    EXPECT_EQ(dxLayoutGetDropIndex(row, info), c.index) << c.what;
  }
}

TEST_F(LayoutDragDropTest, HoveringATabOpensItAndDropsGoBeforeOrAfterIt) {
  TdxLayoutGroup* column = plainGroup(dc->Root(), ldVertical);
  // The column fills the width, leaving room for the tab strip to show its tabs.
  column->SetAlignHorz(ahClient);
  auto* tabs = static_cast<TdxLayoutGroup*>(dc->CreateItem(TdxLayoutGroup::classInfo(), column));
  tabs->SetName(u"Tabs");
  tabs->SetLayoutDirection(ldTabbed);
  TdxLayoutGroup* first = plainGroup(tabs, ldVertical);
  first->SetName(u"First");
  first->SetCaption(u"First");
  box(first, 100, 40);
  TdxLayoutGroup* second = plainGroup(tabs, ldVertical);
  second->SetName(u"Second");
  second->SetCaption(u"Second");
  box(second, 100, 40);
  // A labelled item can be a page of its own (an empty space cannot).
  auto* a = static_cast<TdxLayoutLabeledItem*>(dc->CreateItem(TdxLayoutLabeledItem::classInfo(), column));
  a->SetName(u"A");
  a->SetCaption(u"Label A");
  // The drags here run in standard customization. The other way, allowing quick customization on
  // the root, has its own test at the end.
  dc->SetCustomization(true);
  calculate();
  // The first page is open at the start, so opening the second by hovering is a visible change.
  ASSERT_EQ(tabs->ItemIndex(), 0);
  // The rectangle used for renaming a page in place is taken as its tab. View info and specific
  // part are fetched on each call, since the layout is recalculated during the drag; the cast
  // holds only while the group is tabbed.
  auto tabRect = [&](TdxCustomLayoutItem* APage) {
    auto* specific = static_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(gvi(tabs)->Specific());
    return specific->GetChildInplaceRenameBounds(APage->ViewInfo());
  };
  // An empty rectangle would turn the hover points below into meaningless ones.
  ASSERT_FALSE(core::cxRectIsEmpty(tabRect(second)));

  // Over the second tab's right half: it opens, and the drop lands after it.
  dragOnto(center(bounds(a)), [&] {
    // Three pixels inside the right edge, so the point is in the half that means after.
    const TRect t = tabRect(second);
    return TPoint{t.right - 3, center(t).y};
  }, false);
  EXPECT_EQ(tabs->ItemIndex(), second->Index()) << "the hovered tab opened";
  // The controller is there while a drag runs, which is why the button is still held down here.
  ASSERT_NE(dxLayoutDragAndDropController, nullptr);
  EXPECT_EQ(dxLayoutDragAndDropController->DragDropInfo().DropAreaPart, apAfter);
  // Two pixels wide and flush with the tab's right edge: for a tab ending at 120 it would span 118
  // to 120.
  const TRect marker = dxLayoutDragAndDropController->GetDestinationBounds();
  EXPECT_EQ(marker.right - marker.left, 2) << "a strip along the tab's far edge";
  EXPECT_EQ(marker.right, tabRect(second).right);
  // Read again, as opening the page may have moved the tabs; the release has to hit the tab as it
  // stands now.
  const TRect t = tabRect(second);
  release(TPoint{t.right - 3, center(t).y});
  // A left the column and became the third page.
  ASSERT_EQ(order(tabs), (std::vector<std::string>{"First", "Second", "A"}));
  // The next drag picks A up by its tab, which needs a calculated view info.
  ASSERT_NE(a->ViewInfo(), nullptr);

  // Back over the first tab's left half: before it.
  dragOnto(center(tabRect(a)), [&] {
    const TRect f = tabRect(first);
    return TPoint{f.left + 3, center(f).y};
  });
  // The drop before the first tab takes A from position 2 to 0, and the other two move up by one.
  EXPECT_EQ(order(tabs), (std::vector<std::string>{"A", "First", "Second"}));
}

// What the person sees: the layout, the destination marker and the
// translucent image under the cursor, composed as the screen would.
TEST_F(LayoutDragDropTest, GoldenPicturesOfADragOverTabsTheDropAndTheToolbar) {
  TdxLayoutGroup* column = plainGroup(dc->Root(), ldVertical);
  column->SetAlignHorz(ahClient);
  auto* tabs = static_cast<TdxLayoutGroup*>(dc->CreateItem(TdxLayoutGroup::classInfo(), column));
  tabs->SetLayoutDirection(ldTabbed);
  // Tabs, column and root all stretch, so the layout fills the picture's width.
  tabs->SetAlignHorz(ahClient);
  dc->Root()->SetAlignHorz(ahClient);
  dc->Root()->SetAlignVert(avClient);
  const char16_t* pages[] = {u"Cliente", u"Entrega"};
  std::vector<TdxCustomLayoutItem*> pageItems;
  for (const char16_t* caption : pages) {
    TdxLayoutGroup* page = plainGroup(tabs, ldVertical);
    page->SetCaption(caption);
    auto* label = static_cast<TdxLayoutLabeledItem*>(dc->CreateItem(TdxLayoutLabeledItem::classInfo(), page));
    label->SetCaption(String(u"Página ") + caption);
    pageItems.push_back(page);
  }
  auto* moved = static_cast<TdxLayoutLabeledItem*>(dc->CreateItem(TdxLayoutLabeledItem::classInfo(), column));
  moved->SetName(u"Moved");
  moved->SetCaption(u"Posto de abastecimento");
  dc->SetCustomization(true);
  calculate();
  auto tabRect = [&](TdxCustomLayoutItem* APage) {
    auto* specific = static_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(gvi(tabs)->Specific());
    return specific->GetChildInplaceRenameBounds(APage->ViewInfo());
  };
  // Kept outside the lambda, because the hover point is needed twice more: to place the drag image
  // and to release the button.
  TPoint at;
  dragOnto(center(bounds(moved)), [&] {
    const TRect t = tabRect(pageItems[1]);
    return at = TPoint{t.right - 4, center(t).y};
  }, false);
  ASSERT_NE(dxLayoutDragAndDropController, nullptr);
  TdxLayoutCustomDragAndDropController* controller = dxLayoutDragAndDropController;
  ASSERT_EQ(controller->DragDropInfo().DropAreaPart, apAfter);
  ASSERT_NE(controller->DragImage(), nullptr);
  // 60 of 255, so a little under a quarter of the image's strength lies over the layout.
  EXPECT_EQ(controller->DragImage()->AlphaBlendValue(), 60);

  // The picture covers the full client width but just the top 110 px.
  const int w = host->ClientWidth(), h = 110;
  core::TcxBitmap32 picture(w, h, false);
  core::TcxCanvas* canvas = picture.cxCanvas();
  // A white ground first, so the picture depends only on what is painted here. The order after it
  // matters: layout, then marker, then the image over both.
  canvas->FillRect(TRect{0, 0, w, h}, ui::clWhite);
  dxLayoutPaintContainer(dc, canvas);
  controller->PaintDestinationArea(canvas);
  lookandfeel::TcxDragImage* image = controller->DragImage();
  const TPoint offset = controller->DragImageOffset();
  gdi::BLENDFUNCTION blend;
  blend.SourceConstantAlpha = image->AlphaBlendValue();
  // The image's top-left corner is the hover point plus the controller's offset, the place it
  // takes under the cursor.
  gdi::AlphaBlend(canvas->Handle(), at.x + offset.x, at.y + offset.y, image->Width(), image->Height(),
                  image->ImageCanvas()->Handle(), 0, 0, image->Width(), image->Height(), blend);
  // Tolerances for the two pictures of the layout; the toolbar's picture further down is compared
  // with the default options.
  const testing_support::GoldenOptions antiAliased{24, 40, false};
  EXPECT_GOLDEN(gdi::CaptureDC(canvas->Handle(), TRect{0, 0, w, h}), "layout", "drag_over_tabs", antiAliased);
  // The marker is the strip at the far edge of the hovered tab, the image shows the item's caption.
  const TRect marker = controller->GetDestinationBounds();
  EXPECT_EQ(marker.right, tabRect(pageItems[1]).right);
  EXPECT_EQ(tabs->ItemIndex(), pageItems[1]->Index());
  EXPECT_EQ(static_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(gvi(tabs)->Specific())->TabViewInfo()->GetTabIndex(), 1)
      << "the strip shows the opened tab";

  // Ends the drag, so the controller and its image, used up to here, are not touched after this
  // point.
  release(at);
  ASSERT_EQ(moved->Parent(), tabs);
  EXPECT_EQ(moved->Index(), 2);
  // The same bitmap is used again; without the fill the marker and the drag image would still be
  // in it.
  canvas->FillRect(TRect{0, 0, w, h}, ui::clWhite);
  dxLayoutPaintContainer(dc, canvas);
  EXPECT_GOLDEN(gdi::CaptureDC(canvas->Handle(), TRect{0, 0, w, h}), "layout", "drag_after_drop", antiAliased);
  EXPECT_EQ(tabs->VisibleCount(), 3) << "three tabs: Cliente, Entrega, Posto de abastecimento";

  // Shown directly, not by a drop, because a drop in standard customization brings up no toolbar.
  ShowQuickCustomizationToolbarAt(moved, TPoint{100, 200});
  core::TcxBitmap32 toolbar(TdxLayoutQuickCustomizationToolbar::Width, TdxLayoutQuickCustomizationToolbar::Height,
                            false);
  // Painted into a bitmap of its own size, 130 by 80, so neither the screen nor its fading affects
  // the picture.
  dxLayoutQuickCustomizationToolbar()->Paint(toolbar.cxCanvas());
  EXPECT_GOLDEN(gdi::CaptureDC(toolbar.cxCanvas()->Handle(), TRect{0, 0, 130, 80}), "layout", "drag_toolbar");
}

// The layout control window itself: a person drags a label below another.
TEST_F(LayoutDragDropTest, OnTheLayoutControlWindowAnItemIsDraggedBelowAnother) {
  // Uses the library's own control in place of the test host, so its own mouse handling starts the
  // drag and finds the drop.
  auto* control = rtl::Create<TdxLayoutControl>(form.get());
  control->SetParent(form.get());
  control->SetBounds(20, 20, 300, 200);
  control->Font()->SetName(u"Tahoma");
  control->Font()->SetHeight(-11);
  win::headless::ProcessMessages();
  std::vector<TdxCustomLayoutItem*> labels;
  for (const char16_t* caption : {u"Um", u"Dois", u"Tres"}) {
    auto* item = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
    item->SetCaption(caption);
    labels.push_back(item);
  }
  win::headless::ProcessMessages();
  control->SetCustomization(true);
  win::headless::ProcessMessages();
  // Reads the bounds at each call and converts them by this control's origin; the fixture's drag
  // helpers would convert by the host's.
  auto screenCentre = [&](TdxCustomLayoutItem* AItem) {
    return control->ClientToScreen(center(AItem->ViewInfo()->Bounds()));
  };
  const TPoint from = screenCentre(labels[0]);
  win::headless::MouseMove(from.x, from.y);
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  // Moves of 3, 6 and 9 px each way, enough to start the drag before its state is checked.
  for (int step = 1; step <= 3; ++step) {
    win::headless::MouseMove(from.x + 3 * step, from.y + 3 * step);
    win::headless::ProcessMessages();
  }
  ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  // Tells an item drag from a sizing drag, which a press on a marker would have started.
  ASSERT_NE(dynamic_cast<TdxLayoutDragAndDropObject*>(dxLayoutDragAndDropObject), nullptr);
  // Onto the bottom edge of "Tres", once the layout closed the gap.
  const TRect tres = labels[2]->ViewInfo()->Bounds();
  // A rectangle's bottom is exclusive, so bottom - 1 is the last pixel row inside the label.
  const TPoint to = control->ClientToScreen(TPoint{center(tres).x, tres.bottom - 1});
  win::headless::MouseMove(to.x, to.y);
  win::headless::ProcessMessages();
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  ASSERT_EQ(control->Items()->Count(), 3);
  // Captions serve as identity here, because the labels were given no names.
  std::vector<String> captions;
  for (int i = 0; i < control->Items()->Count(); ++i) captions.push_back(control->Items()->Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<String>{u"Dois", u"Tres", u"Um"}));
  EXPECT_GE(labels[0]->ViewInfo()->Bounds().top, labels[2]->ViewInfo()->Bounds().bottom) << "shown below Tres";
  // Customization ends before the fixture takes the form down.
  control->SetCustomization(false);
  win::headless::ProcessMessages();
}

// A person selects a label of the layout control and drags its right marker
// 10 px: the label, sized by its text until then, widens from what it showed
// (twice the move were it centred).
TEST_F(LayoutDragDropTest, OnTheLayoutControlWindowAMarkerSizesTheSelectedItem) {
  auto* control = rtl::Create<TdxLayoutControl>(form.get());
  control->SetParent(form.get());
  control->SetBounds(20, 20, 300, 200);
  win::headless::ProcessMessages();
  auto* label = static_cast<TdxLayoutLabeledItem*>(
      control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items()));
  label->SetCaption(u"Bomba 3");
  // Sizing is allowed explicitly in both directions; the test needs a usable marker on the right.
  label->SizeOptions()->SetSizableHorz(true);
  label->SizeOptions()->SetSizableVert(true);
  win::headless::ProcessMessages();
  control->SetCustomization(true);
  win::headless::ProcessMessages();
  const TRect before = label->ViewInfo()->Bounds();
  ASSERT_EQ(label->Width(), 0) << "sized by its text";
  // A right marker moves one edge. A centred item keeps its middle, so 10 px on one side means 10
  // on the other too, 20 in all.
  const int grow = label->GetRealAlignHorz() == ahCenter ? 20 : 10;
  const TPoint c = control->ClientToScreen(center(before));
  // A click selects the label first; the drag that follows starts on a marker of the selected
  // item.
  win::headless::Click(c.x, c.y);
  win::headless::ProcessMessages();
  ASSERT_TRUE(label->IsSelected());
  std::vector<TRect> markers, fixed;
  label->ViewInfo()->GetSelectionMarkers(markers, fixed);
  // Marker 3 is the one on the right. An empty rectangle would mean there is nothing to press.
  ASSERT_FALSE(core::cxRectIsEmpty(markers[3]));
  const TPoint from = control->ClientToScreen(center(markers[3]));
  win::headless::MouseMove(from.x, from.y);
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  // Five steps of 2 px, ending 10 px to the right, the same point at which the button is released.
  for (int step = 1; step <= 5; ++step) {
    win::headless::MouseMove(from.x + 2 * step, from.y);
    win::headless::ProcessMessages();
  }
  EXPECT_FALSE(control->Container()->CanProcessKeyboard()) << "no keys act on the layout while it is sized";
  win::headless::MouseUp(win::MouseButton::Left, from.x + 10, from.y);
  win::headless::ProcessMessages();
  EXPECT_TRUE(control->Container()->CanProcessKeyboard());
  // The stored width was 0, yet growth counts from the width on screen: a label shown 50 px wide
  // ends at 60, or 70 if centred, not at 10.
  EXPECT_EQ(label->Width(), before.right - before.left + grow);
  const TRect after = label->ViewInfo()->Bounds();
  EXPECT_EQ(after.right - after.left, before.right - before.left + grow) << "what the window shows";
  control->SetCustomization(false);
  win::headless::ProcessMessages();
}

// ---- drags by the mouse ---------------------------------------------------------------------

class LayoutMouseDragTest : public LayoutDragDropTest {
 protected:
  // Builds on the base fixture: a column filling the host with three boxes, A, B and C, each 120
  // by 40, stacked from the top, in standard customization.
  void SetUp() override {
    LayoutDragDropTest::SetUp();
    column = plainGroup(dc->Root(), ldVertical);
    // The name is how tests find the column again after an undo or a refused drop.
    column->SetName(u"Column");
    column->SetAlignHorz(ahClient);
    column->SetAlignVert(avClient);
    a = box(column, 120, 40, ahLeft, avTop, u"A");
    b = box(column, 120, 40, ahLeft, avTop, u"B");
    c = box(column, 120, 40, ahLeft, avTop, u"C");
    dc->SetCustomization(true);
    calculate();
  }
  // These pointers hold until a snapshot is restored; after that, tests look the column up by name
  // and do not use them.
  TdxLayoutGroup* column = nullptr;
  TdxLayoutEmptySpaceItem *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(LayoutMouseDragTest, ItemsMoveWhereTheyAreDroppedAndUndoTakesEachDropBack) {
  const std::vector<std::string> before = order(column);
  ASSERT_EQ(before, (std::vector<std::string>{"A", "B", "C"}));
  // A onto the bottom edge of C: after C.
  dragOnto(center(bounds(a)), [&] { return TPoint{bounds(c).left + 60, bounds(c).bottom - 2}; });
  EXPECT_EQ(order(column), (std::vector<std::string>{"B", "C", "A"}));
  // Both ends of the drag are checked: the layout's global object is gone and the host is back in
  // its idle state.
  EXPECT_EQ(dxLayoutDragAndDropObject, nullptr);
  EXPECT_EQ(host->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  // The tree shows where the item went: A now lies below C.
  EXPECT_GE(bounds(a).top, bounds(c).bottom);

  // C onto the top edge of B: before B.
  dragOnto(center(bounds(c)), [&] { return TPoint{bounds(b).left + 60, bounds(b).top + 2}; });
  EXPECT_EQ(order(column), (std::vector<std::string>{"C", "B", "A"}));

  // Two drops made two steps. The first Undo takes back the move of C, the second that of A, and
  // Redo repeats the move of A.
  TdxUndoRedoManager* undo = dc->UndoRedoManager();
  undo->Undo();
  // Looked up anew after each step, since restoring a snapshot may replace the group objects.
  auto* restored = static_cast<TdxCustomLayoutGroup*>(dc->FindItem(u"Column"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(order(restored), (std::vector<std::string>{"B", "C", "A"}));
  undo->Undo();
  restored = static_cast<TdxCustomLayoutGroup*>(dc->FindItem(u"Column"));
  EXPECT_EQ(order(restored), before);
  undo->Redo();
  restored = static_cast<TdxCustomLayoutGroup*>(dc->FindItem(u"Column"));
  EXPECT_EQ(order(restored), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(LayoutMouseDragTest, ADropBesideAnItemMakesAGroupAcrossTheColumn) {
  // A onto B's right edge: A and B share a new row inside the column.
  dragOnto(center(bounds(a)), [&] { return TPoint{bounds(b).right - 3, center(bounds(b)).y}; });
  // The new row took B's place and holds A as well, so the column is left with the row and C.
  ASSERT_EQ(column->Count(), 2);
  auto* made = dynamic_cast<TdxLayoutAutoCreatedGroup*>(column->Items(0));
  ASSERT_NE(made, nullptr) << "a row made for the two";
  // Across the column's own direction; a vertical group could not show the two side by side.
  EXPECT_EQ(made->LayoutDirection(), ldHorizontal);
  EXPECT_EQ(order(made), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(bounds(a).top, bounds(b).top);
  EXPECT_GE(bounds(a).left, bounds(b).right);

  // Dragging A back under C leaves B alone in the row, which is packed away.
  dragOnto(center(bounds(a)), [&] { return TPoint{bounds(c).left + 60, bounds(c).bottom - 2}; });
  // The list holds direct children only, so finding B in it proves that the row around it is gone.
  EXPECT_EQ(order(column), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(LayoutMouseDragTest, OneLayoutChangePerDrop) {
  win::headless::ProcessMessages();
  TPoint to;
  dragOnto(center(bounds(a)), [&] { return to = TPoint{bounds(c).left + 60, bounds(c).bottom - 2}; }, false);
  // Read with the item already hovering over its target, so the changes made by the lift and the
  // hover are left out and only the drop is measured.
  const int duringDrag = dc->layoutChanges;
  release(to);
  EXPECT_EQ(dc->layoutChanges - duringDrag, 1);
}

TEST_F(LayoutMouseDragTest, ADropOnNothingShowsNoDropAndRestoresTheLayout) {
  const std::vector<std::string> before = order(column);
  const int undoSteps = dc->UndoRedoManager()->GetUndoCount();
  // A may not be removed from the layout, so a release outside it has to put A back.
  a->SetAllowRemove(false);
  // Out of the layout window onto the bare form.
  drag(center(bounds(a)), TPoint{-60, -30}, false);
  ASSERT_NE(dxLayoutDragAndDropObject, nullptr);
  // With the host at (100, 50), the point (-60, -30) is about (40, 20) in the form: still over the
  // form, but outside the layout.
  EXPECT_EQ(ui::Screen->Cursor(), crdxLayoutControlNoDrop);
  EXPECT_EQ(a->Parent(), nullptr) << "carried while dragged";
  release(TPoint{-60, -30});
  auto* restored = static_cast<TdxCustomLayoutGroup*>(dc->FindItem(u"Column"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(order(restored), before);
  // The drag took a snapshot at its start. After a refusal it must not remain as an undo step that
  // changes nothing.
  EXPECT_EQ(dc->UndoRedoManager()->GetUndoCount(), undoSteps) << "the drag's snapshot is taken back";
}

TEST_F(LayoutMouseDragTest, ARefusedDragWithoutItsOwnSnapshotPutsTheItemBackAndKeepsOlderOnes) {
  // An older step that the refused drag below could use up by mistake.
  dc->SaveToUndo();
  const int undoSteps = dc->UndoRedoManager()->GetUndoCount();
  // Driven by hand, because the update lock has to be in place exactly when the drag begins. The
  // test made the object, so it also frees it.
  auto* object = static_cast<TdxLayoutDragAndDropObject*>(dxLayoutCreateDragAndDropObject(host));
  object->Init(b, center(bounds(b)));
  dc->BeginUpdate();  // no snapshot can be taken now
  object->DoBeginDragAndDrop();
  dc->EndUpdate();
  EXPECT_EQ(b->Parent(), nullptr);
  // False means the drop was not accepted. With no snapshot of its own, the drag has to put B back
  // from what it remembers.
  object->DoEndDragAndDrop(false);
  object->Free();
  // The old column pointer is still good here, as no snapshot was restored.
  EXPECT_EQ(order(column), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(dc->UndoRedoManager()->GetUndoCount(), undoSteps) << "an older snapshot is neither used nor lost";
}

// ---- sizing -----------------------------------------------------------------------------------

TEST_F(LayoutDragDropTest, ACentredItemsRightMarkerWidensItTwiceTheMove) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldVertical);
  row->SetAlignHorz(ahClient);
  auto* item = box(row, 100, 40, ahCenter, avTop);
  dc->SetCustomization(true);
  calculate();
  auto* object = static_cast<TdxLayoutSizingDragAndDropObject*>(dxLayoutCreateSizingDragAndDropObject(host));
  std::vector<TRect> markers, fixed;
  item->ViewInfo()->GetSelectionMarkers(markers, fixed);
  // Marker 3 is the right one, as the assertion after Init confirms.
  const TPoint start = center(markers[3]);
  object->Init(item, start);
  ASSERT_EQ(object->MarkerIndex(), 3);
  object->Begin();
  // The centre stays where it is, so 10 px at the right edge means 10 at the left as well: 100 + 2
  // * 10 = 120. The layout follows during the move, before the end.
  object->Move(TPoint{start.x + 10, start.y});
  EXPECT_EQ(item->Width(), 120);
  EXPECT_EQ(bounds(item).right - bounds(item).left, 120);
  object->End(false);
  EXPECT_EQ(static_cast<TdxLayoutEmptySpaceItem*>(dc->FindItem(item->Name()))->Width(), 100) << "refused: back";
  object->Free();
}

TEST_F(LayoutDragDropTest, ASplitterBetweenTwoClientItemsStopsAtTheirLimits) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  row->SetAlignHorz(ahClient);
  row->SizeOptions()->SetWidth(300);
  auto* left = box(row, 100, 40, ahClient, avTop, u"L");
  auto* splitter = static_cast<TdxLayoutSplitterItem*>(dc->CreateItem(TdxLayoutSplitterItem::classInfo(), row));
  auto* right = box(row, 100, 40, ahClient, avTop, u"R");
  // Different limits, so the result shows which of them stopped the splitter.
  left->SizeOptions()->SetMaxWidth(180);
  right->SizeOptions()->SetMaxWidth(250);
  calculate();
  // Measured, not assumed: the splitter takes part of the row's 300 px and the two items share the
  // rest.
  const int leftBefore = bounds(left).right - bounds(left).left;
  const int rightBefore = bounds(right).right - bounds(right).left;
  auto* object = static_cast<TdxLayoutSplitterDragAndDropObject*>(dxLayoutCreateHSplitterDragAndDropObject(host));
  const TPoint start = center(bounds(splitter));
  object->Init(splitter, start);
  // With client items on both sides, what one gains the other must lose, so both widths are set.
  ASSERT_EQ(object->SizingStrategy(), lssClient);
  object->Begin();
  object->Move(TPoint{start.x + 20, start.y});
  EXPECT_EQ(left->Width(), leftBefore + 20);
  EXPECT_EQ(right->Width(), rightBefore - 20);
  // Asks for more than the whole row. The left item stops at 180 and the right keeps the
  // remainder, at most 120, so its own limit of 250 plays no part.
  object->Move(TPoint{start.x + 500, start.y});
  EXPECT_EQ(left->Width(), 180) << "held at its maximum";
  EXPECT_EQ(left->Width() + right->Width(), leftBefore + rightBefore);
  object->End(true);
  object->Free();
}

// ---- the quick customization toolbar --------------------------------------------------------------

TEST_F(LayoutDragDropTest, TheToolbarFadesClosesAndSetsAlignmentsWithinOneGroup) {
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  auto* item = box(row, 50, 50, ahLeft, avTop);
  calculate();
  ShowQuickCustomizationToolbarAt(item, TPoint{200, 300});
  TdxLayoutQuickCustomizationToolbar* bar = dxLayoutQuickCustomizationToolbar();
  ASSERT_NE(bar, nullptr);
  // 130 by 80, starting at the given x and ending 11 px above the given y: 300 - 11 = 289, and 289
  // - 80 = 209.
  EXPECT_EQ(bar->ScreenBounds(), (TRect{200, 209, 330, 289}));
  EXPECT_EQ(bar->Alpha(), 153);
  // The second request changes nothing: the bar keeps its place and its item, so the clicks below
  // still act on item and not on row.
  ShowQuickCustomizationToolbarAt(row, TPoint{10, 300});
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), bar) << "one at a time";

  // Never entered: fully transparent 13 px away; 6 px away half way.
  bar->TrackMouse(TPoint{330 + 13 + 1, 250});
  EXPECT_EQ(bar->Alpha(), 0);
  bar->TrackMouse(TPoint{330 + 6, 250});
  // At 6 px, 7 of the 13 px of fading are left, so alpha is 255 * 7 / 13, about 137.
  EXPECT_EQ(bar->Alpha(), rtl::MulDiv(255, 7, 13));
  // Entering the bar makes it opaque and switches the fading to the longer range for the checks
  // that follow.
  bar->TrackMouse(TPoint{250, 250});
  EXPECT_EQ(bar->Alpha(), 255);
  bar->TrackMouse(TPoint{330 + 42, 250});
  EXPECT_EQ(bar->Alpha(), rtl::MulDiv(255, 84 - 42, 84)) << "after being entered it fades over 84 px";

  // The wide horizontal button: client, unchecking only the horizontal one.
  auto checked = [&](int AGroup) {
    for (int i = 0; i < bar->ButtonCount(); ++i)
      if (bar->Buttons(i)->GroupIndex() == AGroup && bar->Buttons(i)->Checked()) return bar->Buttons(i)->Tag();
    return -1;
  };
  EXPECT_EQ(checked(0), 0);
  EXPECT_EQ(checked(1), 0);
  // MouseDown, MouseUp and ButtonAt take points from the bar's own corner, while TrackMouse and
  // MouseButtonPressed take screen points.
  bar->MouseDown(TPoint{40, 50});
  EXPECT_EQ(bar->ButtonAt(TPoint{40, 50})->State(), 2);
  bar->MouseUp(TPoint{40, 50});
  EXPECT_EQ(item->AlignHorz(), ahClient);
  EXPECT_EQ(checked(0), 3);
  EXPECT_EQ(checked(1), 0) << "the vertical group keeps its button";
  EXPECT_EQ(item->AlignVert(), avTop);

  // A press on it keeps it; one outside asks it to close.
  bar->MouseButtonPressed(TPoint{210, 220});
  EXPECT_FALSE(bar->ClosePending());
  bar->MouseButtonPressed(TPoint{10, 10});
  EXPECT_TRUE(bar->ClosePending());
  // The press only marked the bar; this call closes it. The bar is therefore shown again and its
  // pointer fetched anew.
  EXPECT_TRUE(ProcessQuickCustomizationToolbarClose());
  ShowQuickCustomizationToolbarAt(item, TPoint{200, 300});
  bar = dxLayoutQuickCustomizationToolbar();
  ASSERT_NE(bar, nullptr);

  // Past 176 px it asks to close, and goes only when its callback is over.
  bar->TrackMouse(TPoint{330 + 177, 250});
  EXPECT_TRUE(bar->ClosePending());
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), bar);
  EXPECT_TRUE(ProcessQuickCustomizationToolbarClose());
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), nullptr);
}

TEST_F(LayoutDragDropTest, TheToolbarWindowTakesClicksWithoutActivationAndGoesWhenTheMouseGoesFar) {
  // Time moves only when the test advances it, so the toolbar's timer fires when tick says so.
  rtl::TestClockScope clock;
  // The toolbar follows the mouse by its 10 ms timer.
  auto tick = [&] {
    // 20 ms covers the 10 ms timer. The second round of messages handles a close that the first
    // one only requested.
    clock.Advance(20);
    win::headless::ProcessMessages();
    win::headless::ProcessMessages();
  };
  TdxLayoutGroup* row = plainGroup(dc->Root(), ldHorizontal);
  auto* item = box(row, 50, 50, ahLeft, avTop);
  calculate();
  // Gives the form the focus, so there is a known active window to compare with after the bar is
  // shown and clicked.
  form->SetFocus();
  win::headless::ProcessMessages();
  const win::HWND active = win::GetActiveWindow();
  ShowQuickCustomizationToolbarAt(item, TPoint{200, 300});
  win::headless::ProcessMessages();
  TdxLayoutQuickCustomizationToolbar* bar = dxLayoutQuickCustomizationToolbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->Window(), nullptr);
  EXPECT_TRUE(win::IsWindowVisible(bar->WindowHandle()));
  EXPECT_EQ(win::GetActiveWindow(), active) << "shown without taking the activation";

  // A person's click on the wide horizontal button.
  const TRect b = bar->ScreenBounds();
  // The same button as at (40, 50) in the previous test, now reached through the window in screen
  // points.
  win::headless::MouseMove(b.left + 40, b.top + 50);
  tick();
  EXPECT_EQ(bar->Alpha(), 255) << "the mouse is over it";
  win::headless::Click(b.left + 40, b.top + 50);
  win::headless::ProcessMessages();
  EXPECT_EQ(item->AlignHorz(), ahClient);
  EXPECT_EQ(win::GetActiveWindow(), active);
  // Still the same bar: choosing an alignment does not close it.
  ASSERT_EQ(dxLayoutQuickCustomizationToolbar(), bar);

  // Far away: it closes once the message that saw it is over.
  win::headless::MouseMove(b.right + 300, b.bottom + 10);
  // 300 px is beyond the closing distance; the bar notices at its timer, and the message round
  // after that removes it.
  tick();
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), nullptr);

  // Shown again, a press on the form outside it (seen only by its mouse hook,
  // not its window, and with no timer tick) closes it; a press on it does not.
  ShowQuickCustomizationToolbarAt(item, TPoint{200, 300});
  win::headless::ProcessMessages();
  bar = dxLayoutQuickCustomizationToolbar();
  ASSERT_NE(bar, nullptr);
  const TRect again = bar->ScreenBounds();
  win::headless::Click(again.left + 40, again.top + 50);
  win::headless::ProcessMessages();
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), bar);
  const TRect f = form->BoundsRect();
  win::headless::Click(f.left + 20, f.top + 40);
  win::headless::ProcessMessages();
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), nullptr);
}

TEST_F(LayoutMouseDragTest, TheToolbarFollowsOnlyAQuickCustomizationDrop) {
  dc->SetCustomization(false);
  dc->Root()->SetAllowQuickCustomize(true);
  // False comes first, so the passes differ only in the setting. After the first pass the order is
  // B, C, A, and dropping A below C again leaves it so.
  for (const bool show : {false, true}) {
    dc->SetShowQuickCustomizationToolbar(show);
    dragOnto(center(bounds(a)), [&] { return TPoint{bounds(c).left + 60, bounds(c).bottom - 2}; });
    EXPECT_EQ(a->Parent(), column) << show;
    EXPECT_EQ(dxLayoutQuickCustomizationToolbar() != nullptr, show);
    // Closed after each pass, so a bar left from one cannot satisfy the check of the next.
    CloseQuickCustomizationToolbar();
  }
  EXPECT_FALSE(dc->IsQuickCustomization()) << "quick customization ends with the drag";
  // A drop in standard customization shows none.
  dc->SetCustomization(true);
  dragOnto(center(bounds(b)), [&] { return TPoint{bounds(a).left + 60, bounds(a).bottom - 2}; });
  EXPECT_EQ(b->Parent(), column);
  EXPECT_EQ(dxLayoutQuickCustomizationToolbar(), nullptr);
}

}  // namespace
}  // namespace layout_test
