// Layout view infos: item size rules, the sharing of a group's items area,
// the cross axis, collapsed groups, captions, the item kinds, and the
// container's passes, offset and clone data, as tables of rectangles.
#include <gtest/gtest.h>

#include <functional>

#include <climits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxSmartImage.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/streams.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// The container's own view info, counting its whole-tree passes.
class PassCountingViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  // Tests note the count before a step and compare it afterwards, since earlier calculations have
  // already added to it.
  int passes = 0;
  void CalculateItemsViewInfo() override {
    ++passes;
    TdxLayoutContainerViewInfo::CalculateItemsViewInfo();
  }
};

// A record's layout of the same template.
class CloneViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  // Makes the groups keep their expanded state and active tab in clone data, five bytes a group,
  // instead of reading them from the template's items.
  bool IsClone() const override { return true; }
};

// Replaces the real window area with two plain fields. Setting clientBounds or scrollOffset
// recalculates nothing by itself, so a test calls calculate() afterwards.
class ViewInfoContainer : public TestLayoutContainer {
  RTL_CLASS(ViewInfoContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  TRect clientBounds{0, 0, 400, 300};
  TPoint scrollOffset{};
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<PassCountingViewInfo>(this);
  }
  TRect GetClientBounds() const override { return clientBounds; }
  TPoint GetScrollOffset() const override { return scrollOffset; }
  // The unchecked cast holds because CreateViewInfo above makes no other class.
  PassCountingViewInfo* viewInfo() const { return static_cast<PassCountingViewInfo*>(ViewInfo()); }
};

// A half-open stretch along one axis, to excluded: neighbours that touch share a number, as in
// [0,100) and [100,201).
struct Span {
  int from, to;
  friend bool operator==(const Span&, const Span&) = default;
};
// Lets a failed comparison print spans as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << "[" << s.from << "," << s.to << ")"; }

class LayoutViewInfoTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // The container is made with the form as its owner, and this fixture does not free it itself.
    // Its parent panel is set before Initialize.
    vc = rtl::Create<ViewInfoContainer>(form.get());
    vc->itemsParent = panel;
    vc->Initialize();
  }

  // A plain row or column: no border, no gap, no inset.
  TdxLayoutGroup* plainGroup(TdxCustomLayoutGroup* AParent, TdxLayoutDirection ADirection) {
    auto* g = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), AParent));
    g->SetLayoutDirection(ADirection);
    g->SetShowBorder(false);
    g->SetUseIndent(false);
    return g;
  }
  // An empty space of the given size (0 = natural).
  TdxLayoutEmptySpaceItem* box(TdxCustomLayoutGroup* AParent, int AWidth, int AHeight,
                               TdxLayoutAlignHorz AHorz = ahLeft, TdxLayoutAlignVert AVert = avTop) {
    // A size of 0 leaves the empty space at its natural 2 pixels. The default alignment packs it
    // at the left or top, where it does not stretch.
    auto* item = static_cast<TdxLayoutEmptySpaceItem*>(vc->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), AParent));
    item->SizeOptions()->SetWidth(AWidth);
    item->SizeOptions()->SetHeight(AHeight);
    item->SetAlignHorz(AHorz);
    item->SetAlignVert(AVert);
    return item;
  }
  // Lays the tree out before returning, so the rectangles can be read at once. Changes to options
  // may recalculate too, so view infos are best asked for again through vi() afterwards.
  void calculate() { vc->LayoutChanged(false); }
  TdxCustomLayoutItemViewInfo* vi(TdxCustomLayoutItem* AItem) { return vc->viewInfo()->GetItemViewInfo(AItem); }
  // An unchecked cast: pass groups and nothing else.
  TdxLayoutGroupViewInfo* gvi(TdxCustomLayoutItem* AItem) { return static_cast<TdxLayoutGroupViewInfo*>(vi(AItem)); }
  // Reads the rectangle the item was given by its parent, its offsets still inside it. That is the
  // space the sharing hands out.
  Span horz(TdxCustomLayoutItem* AItem) {
    const TRect r = vi(AItem)->OriginalBounds();
    return Span{r.left, r.right};
  }
  Span vert(TdxCustomLayoutItem* AItem) {
    const TRect r = vi(AItem)->OriginalBounds();
    return Span{r.top, r.bottom};
  }

  ViewInfoContainer* vc = nullptr;
};

TEST_F(LayoutViewInfoTest, MainAxisSharesClampsAndPacksByAlignment) {
  // A maxWidth of 0 means no maximum. minInside other than 0 asks for a group in place of a plain
  // box.
  struct Child {
    int width;
    TdxLayoutAlignHorz align;
    int maxWidth = 0;
    int minInside = 0;  // a client group whose left child makes its minimum
  };
  struct Case {
    const char* what;
    std::vector<Child> children;
    int area;
    std::vector<Span> expected;
  };
  // Shares are cut from running totals, so rounding loses no pixel: 10, 20 and 30 in 100 end at
  // 17, 50 and 100. A held child leaves the sharing: 200, 100 and 100 in 120 would get 60, 30 and
  // 30, but the first needs 80, and the other two split the remaining 40 into 20 each. A centred
  // 40 in 200 starts at (200 - 40) / 2 = 80. In the too small area the right child keeps its 80
  // pixels and starts at 100 - 80 = 20, over the left one.
  const std::vector<Case> cases = {
      {"three equal client children share 301 cumulatively",
       {{100, ahClient}, {100, ahClient}, {100, ahClient}},
       301,
       {{0, 100}, {100, 201}, {201, 301}}},
      {"shares always add up to the area",
       {{10, ahClient}, {20, ahClient}, {30, ahClient}},
       100,
       {{0, 17}, {17, 50}, {50, 100}}},
      {"a child above its maximum is held there and the rest shared again",
       {{100, ahClient, 60}, {100, ahClient}},
       200,
       {{0, 60}, {60, 200}}},
      {"a child below its minimum is held there and the rest shared again",
       {{200, ahClient, 0, 80}, {100, ahClient}, {100, ahClient}},
       120,
       {{0, 80}, {80, 100}, {100, 120}}},
      {"left, centred and right children",
       {{50, ahLeft}, {40, ahCenter}, {30, ahRight}},
       200,
       {{0, 50}, {80, 120}, {170, 200}}},
      {"right children keep their order from the right edge",
       {{30, ahRight}, {40, ahRight}},
       200,
       {{130, 160}, {160, 200}}},
      {"a client child takes what fixed children leave",
       {{50, ahLeft}, {10, ahClient}, {30, ahRight}},
       200,
       {{0, 50}, {50, 170}, {170, 200}}},
      {"too small an area overlaps, nothing clipped",
       {{80, ahLeft}, {80, ahRight}},
       100,
       {{0, 80}, {20, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* row = plainGroup(vc->Root(), ldHorizontal);
    std::vector<TdxCustomLayoutItem*> items;
    for (const Child& child : c.children) {
      // A client-aligned empty space could shrink to 2 pixels. A group around a left-aligned box
      // cannot go below that box, which gives the case a real minimum of 80, while the explicit
      // width of 200 remains its weight in the sharing.
      if (child.minInside) {
        auto* g = plainGroup(row, ldHorizontal);
        g->SetAlignHorz(child.align);
        g->SizeOptions()->SetWidth(child.width);
        box(g, child.minInside, 10);
        items.push_back(g);
      } else {
        auto* b = box(row, child.width, 10, child.align);
        b->SizeOptions()->SetMaxWidth(child.maxWidth);
        items.push_back(b);
      }
    }
    calculate();
    // The full calculation has measured the tree; this one lays out the row alone in exactly the
    // area of the case, whatever room the root gave it.
    gvi(row)->Calculate(TRect{0, 0, c.area, 10});
    std::vector<Span> got;
    for (auto* item : items) got.push_back(horz(item));
    EXPECT_EQ(got, c.expected);
    // Each case's row is taken away again, so the next one is alone in the root.
    delete row;
  }
}

TEST_F(LayoutViewInfoTest, ItemOffsetSeparatesSharingChildrenButNotCentredOnes) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  // Brings back the gaps that plainGroup turned off.
  row->SetUseIndent(true);
  auto* a = box(row, 50, 10);
  auto* centred = box(row, 20, 10, ahCenter);
  auto* b = box(row, 50, 10);
  calculate();
  const int d = gvi(row)->GetOffset(0);
  // With a gap of 0 the expected places would be the same with or without it, and the test would
  // prove nothing.
  ASSERT_GT(d, 0);
  gvi(row)->Calculate(TRect{0, 0, 200, 10});
  EXPECT_EQ(horz(a), (Span{0, 50}));
  EXPECT_EQ(horz(b), (Span{50 + d, 100 + d}));
  // The centred box is placed by itself in the middle of the row, (200 - 20) / 2 = 90, although it
  // was made between the other two. It takes neither room nor a gap from them.
  EXPECT_EQ(horz(centred), (Span{90, 110}));
  // The row's own width counts one gap between its two sharing children.
  EXPECT_EQ(gvi(row)->CalculateWidth(), 100 + d);
}

TEST_F(LayoutViewInfoTest, CrossAxisByAlignmentInRowsAndColumns) {
  struct Case {
    TdxLayoutDirection direction;
    TdxLayoutAlignHorz horz;
    TdxLayoutAlignVert vert;
    TRect expected;
  };
  // The box is 40 by 40 in an area of 200 by 100. Centred it starts at (100 - 40) / 2 = 30 down or
  // (200 - 40) / 2 = 80 across; at the far edge it starts at 60 or 160. In the last two cases the
  // vertical alignment works along the column's main axis, where a client child takes the whole
  // height.
  const std::vector<Case> cases = {
      {ldHorizontal, ahLeft, avTop, {0, 0, 40, 40}},
      {ldHorizontal, ahLeft, avCenter, {0, 30, 40, 70}},
      {ldHorizontal, ahLeft, avBottom, {0, 60, 40, 100}},
      {ldHorizontal, ahLeft, avClient, {0, 0, 40, 100}},
      {ldVertical, ahLeft, avTop, {0, 0, 40, 40}},
      {ldVertical, ahCenter, avTop, {80, 0, 120, 40}},
      {ldVertical, ahRight, avTop, {160, 0, 200, 40}},
      {ldVertical, ahClient, avTop, {0, 0, 200, 40}},
      {ldVertical, ahLeft, avClient, {0, 0, 40, 100}},
      {ldVertical, ahLeft, avBottom, {0, 60, 40, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.direction) << "/" << int(c.horz) << "/" << int(c.vert));
    auto* g = plainGroup(vc->Root(), c.direction);
    auto* b = box(g, 40, 40, c.horz, c.vert);
    // A client child fills the cross axis whatever its maximum.
    b->SizeOptions()->SetMaxWidth(c.horz == ahClient ? 30 : 0);
    calculate();
    // The group is laid out again in a known rectangle at the origin, so the expected numbers do
    // not depend on the root.
    gvi(g)->Calculate(TRect{0, 0, 200, 100});
    EXPECT_EQ(vi(b)->OriginalBounds(), c.expected);
    delete g;
  }
}

TEST_F(LayoutViewInfoTest, ItemSizeRules) {
  struct Case {
    const char* what;
    // For explicitWidth and maxWidth 0 means not set. leftInside is the left child that cannot
    // shrink, clientInside a client child that can, and offsets is applied on the left and on the
    // right.
    int explicitWidth, maxWidth, leftInside, clientInside, offsets;
    int usual, min;
  };
  // The explicit width is raised to the minimum first and the offsets come on top: max(50, 80) + 5
  // + 5 = 90, and 150 + 10 = 160. In the maximum cases the content is 120 + 30 = 150 and can
  // shrink to 120 + 2 = 122, so a maximum of 100 gives 122, one of 130 gives 130 and one of 200
  // leaves 150.
  const std::vector<Case> cases = {
      // A group whose left child of 80 makes its minimum; its own explicit width 50 is not enough.
      {"explicit width below the minimum", 50, 0, 80, 0, 0, 80, 80},
      {"explicit width below the minimum, with offsets", 50, 0, 80, 0, 5, 90, 90},
      {"explicit width above the minimum", 150, 0, 80, 0, 5, 160, 90},
      // Natural 120 + 30, minimum 120 + 2.
      {"maximum under the minimum gives the minimum", 0, 100, 120, 30, 0, 150 - 28, 122},
      {"maximum between minimum and natural caps", 0, 130, 120, 30, 0, 130, 122},
      {"maximum over the natural size changes nothing", 0, 200, 120, 30, 0, 150, 122},
  };
  vc->Root()->SetAlignHorz(ahClient);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* g = plainGroup(vc->Root(), ldHorizontal);
    // The group must be client-aligned for its minimum to differ from its usual width; other
    // alignments report the usual width as the minimum.
    g->SetAlignHorz(ahClient);
    g->SizeOptions()->SetWidth(c.explicitWidth);
    g->SizeOptions()->SetMaxWidth(c.maxWidth);
    g->Offsets()->SetLeft(c.offsets);
    g->Offsets()->SetRight(c.offsets);
    box(g, c.leftInside, 10);
    if (c.clientInside) box(g, c.clientInside, 10, ahClient);
    calculate();
    EXPECT_EQ(vi(g)->GetUsualWidth(), c.usual);
    EXPECT_EQ(vi(g)->GetMinWidth(), c.min);
    // A group without a maximum reports 32000, not the 0 stored in its options.
    EXPECT_EQ(vi(g)->GetMaxWidth(), c.maxWidth > 0 ? c.maxWidth : 32000);
    delete g;
  }
  // Only client-aligned items report a minimum below their usual size.
  auto* right = box(vc->Root(), 70, 10, ahRight);
  // Same width, other alignment: the right box is held at 70, while the client box may shrink to
  // the 2 pixels of an empty space.
  auto* client = box(vc->Root(), 70, 10, ahClient);
  calculate();
  EXPECT_EQ(vi(right)->GetMinWidth(), 70);
  EXPECT_EQ(vi(client)->GetMinWidth(), 2);
  EXPECT_EQ(vi(client)->GetUsualWidth(), 70);
}

TEST_F(LayoutViewInfoTest, SizesNearTheLimitsSaturate) {
  // The width plus the left offset, INT_MAX - 5 + 100, does not fit an int, and signed overflow is
  // undefined in C++. Sizes are therefore added with dxLayoutAdd, which stops at the ends of the
  // range.
  auto* b = box(vc->Root(), INT_MAX - 5, INT_MAX, ahClient, avClient);
  b->Offsets()->SetLeft(100);
  b->Offsets()->SetTop(100);
  calculate();
  EXPECT_EQ(vi(b)->GetUsualWidth(), INT_MAX);
  EXPECT_EQ(vi(b)->GetUsualHeight(), INT_MAX);
  // The offsets are summed on their own and stay exact even though the total is held at the limit.
  EXPECT_EQ(vi(b)->GetOffsetsWidth(), 100);
  // The lower end is held as well: INT_MIN - 1 stays INT_MIN.
  EXPECT_EQ(dxLayoutAdd(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(dxLayoutAdd(20, 22), 42);
}

// Counts measurements of an item whose genuine width is 0.
class ZeroWidthViewInfo : public TdxLayoutBasicItemViewInfo {
 public:
  using TdxLayoutBasicItemViewInfo::TdxLayoutBasicItemViewInfo;
  int measured = 0;

 protected:
  // Stands in for the measuring step beneath CalculateWidth, so the count goes up when a width is
  // really worked out and not when a kept one is returned.
  int DoCalculateWidth(bool) override {
    ++measured;
    return 0;
  }
};

TEST_F(LayoutViewInfoTest, AGenuineZeroSizeIsMeasuredOnce) {
  auto* b = box(vc->Root(), 0, 0);
  // Built by hand over the item and not entered in the container's tree, so no layout pass adds to
  // its count.
  ZeroWidthViewInfo viewInfo(b);
  EXPECT_EQ(viewInfo.CalculateWidth(), 0);
  // Answered from the kept value. If 0 were taken to mean "not measured yet", this call would
  // measure again and the count would be 2.
  EXPECT_EQ(viewInfo.CalculateWidth(), 0);
  EXPECT_EQ(viewInfo.measured, 1);
  // Reset drops the kept width, and the next question measures a second time.
  viewInfo.Reset();
  EXPECT_EQ(viewInfo.CalculateWidth(), 0);
  EXPECT_EQ(viewInfo.measured, 2);
}

TEST_F(LayoutViewInfoTest, CollapsedGroupsShrinkAlongTheirParentsDirection) {
  struct Case {
    TdxLayoutDirection parent;
    bool collapsesWidth, collapsesHeight;
  };
  // A group in a row gives up its width, one in a column its height, and a page of a tabbed group
  // neither.
  for (const Case& c : std::vector<Case>{{ldHorizontal, true, false}, {ldVertical, false, true},
                                         {ldTabbed, false, false}}) {
    SCOPED_TRACE(int(c.parent));
    auto* parent = plainGroup(vc->Root(), c.parent);
    auto* g = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), parent));
    g->SetCaption(u"");
    box(g, 100, 60);
    calculate();
    // Kept as plain numbers, because the view info they come from may not outlive the change of
    // state.
    const int expandedWidth = vi(g)->GetUsualWidth();
    const int expandedHeight = vi(g)->GetUsualHeight();
    g->SetExpanded(false);
    calculate();
    auto* v = gvi(g);
    // A collapsed group is as large as its borders, but not under 5 pixels: borders of 2 and 2
    // would still give 5.
    const int bordersWidth = std::max(5, v->GetBorderWidth(sdLeft) + v->GetBorderWidth(sdRight));
    const int bordersHeight = std::max(5, v->GetBorderWidth(sdTop) + v->GetBorderWidth(sdBottom));
    // Along the other axis it keeps its content (its borders may change with
    // the state; a tabbed group's pages have none, their tab shows the caption).
    if (c.collapsesWidth)
      EXPECT_EQ(v->GetUsualWidth(), bordersWidth);
    else
      EXPECT_GE(v->GetUsualWidth(), 100);
    if (c.collapsesHeight)
      EXPECT_EQ(v->GetUsualHeight(), bordersHeight);
    else
      EXPECT_GE(v->GetUsualHeight(), 60);
    // The borders alone must be smaller than the open group, or the equalities above would hold
    // without any shrinking.
    EXPECT_LT(bordersHeight, expandedHeight);
    EXPECT_LT(bordersWidth, expandedWidth);
    // A collapsed group draws none of its children.
    EXPECT_FALSE(v->GetItemViewInfo(0)->GetActuallyVisible());
    delete parent;
  }
}

TEST_F(LayoutViewInfoTest, GroupAreasAreBordersOffsetsAndPaddingInside) {
  auto* g = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
  g->SetCaption(u"Group");
  // Padding is set on the left and top alone, so the right and bottom edges below show the inset
  // without it.
  g->Padding()->SetLeft(3);
  g->Padding()->SetTop(4);
  auto* b = box(g, 30, 20, ahClient, avClient);
  calculate();
  auto* v = gvi(g);
  // A rectangle away from the origin, so a place worked out without its corner would show.
  v->Calculate(TRect{10, 10, 210, 110});
  const TRect client = v->ClientAreaBounds();
  EXPECT_EQ(client, (TRect{10 + v->GetBorderWidth(sdLeft), 10 + v->GetBorderWidth(sdTop),
                           210 - v->GetBorderWidth(sdRight), 110 - v->GetBorderWidth(sdBottom)}));
  const TRect items = v->ItemsAreaBounds();
  // From the client area inwards, GetOffset(1) is taken at the left and right and GetOffset(2) at
  // the top and bottom, then the padding. With a client left of 12 and an inset of 7, the items
  // start at 12 + 7 + 3 = 22.
  EXPECT_EQ(items, (TRect{client.left + v->GetOffset(1) + 3, client.top + v->GetOffset(2) + 4,
                          client.right - v->GetOffset(1), client.bottom - v->GetOffset(2)}));
  // A child that is client-aligned both ways fills the items area exactly.
  EXPECT_EQ(vi(b)->OriginalBounds(), items);
  EXPECT_GT(v->GetBorderWidth(sdTop), v->GetBorderWidth(sdBottom));  // the caption band
  // Without a border (and not the root): no inset and no padding.
  g->SetShowBorder(false);
  calculate();
  gvi(g)->Calculate(TRect{10, 10, 210, 110});
  // The padding of 3 and 4 is still set on the group, yet the items area is now the whole
  // rectangle.
  EXPECT_EQ(gvi(g)->ItemsAreaBounds(), (TRect{10, 10, 210, 110}));
}

TEST_F(LayoutViewInfoTest, CaptionFlagsAndRotation) {
  auto* label = static_cast<TdxLayoutLabeledItem*>(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), vc->Root()));
  label->SetCaption(u"&Name");
  calculate();
  // Every option change makes the view infos anew: never keep one across it.
  auto caption = [&] { return vi(label)->CaptionViewInfo(); };
  using ui::TAlignment;
  struct Case {
    TAlignment horz;
    TdxAlignmentVert vert;
    bool accel;
    int flags;
  };
  // Each alignment adds its own flag, and cxShowPrefix comes with the accelerator option alone, so
  // the second case, with it off, has two flags instead of three.
  for (const Case& c : std::vector<Case>{
           {TAlignment::taLeftJustify, tavTop, true, core::cxAlignLeft | core::cxAlignTop | core::cxShowPrefix},
           {TAlignment::taRightJustify, tavCenter, false, core::cxAlignRight | core::cxAlignVCenter},
           {TAlignment::taCenter, tavBottom, true, core::cxAlignHCenter | core::cxAlignBottom | core::cxShowPrefix}}) {
    label->CaptionOptions()->SetAlignHorz(c.horz);
    label->CaptionOptions()->SetAlignVert(c.vert);
    label->CaptionOptions()->SetShowAccelChar(c.accel);
    EXPECT_EQ(caption()->CalculateTextFlags(), c.flags);
  }
  label->CaptionOptions()->SetShowAccelChar(true);
  // With accelerators shown the ampersand marks a letter and is not part of the text: "&Name"
  // reads "Name".
  EXPECT_EQ(caption()->GetVisibleText(), u"Name");
  // Word wrap adds the break flag.
  static_cast<TdxLayoutLabeledItemCaptionOptions*>(label->CaptionOptions())->SetWidth(40);
  // Setting a width of 40 is enough to make the caption wrap. The flag is tested by itself because
  // others may be set beside it.
  EXPECT_TRUE(caption()->CalculateTextFlags() & core::cxWordBreak);

  // A vertical separator's caption turns by +90: vertical placement becomes horizontal.
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* separator = static_cast<TdxLayoutSeparatorItem*>(vc->CreateItem(TdxLayoutSeparatorItem::classInfo(), row));
  separator->SetCaption(u"Sep");
  // Needed along with the text: the separator's caption is switched on by an option of its own.
  separator->SetShowCaption(true);
  separator->SetAlignVert(avClient);
  // Gives the row 100 pixels of height, which the client-aligned separator fills.
  box(row, 10, 100);
  calculate();
  auto sc = [&] { return vi(separator)->CaptionViewInfo(); };
  ASSERT_EQ(sc()->GetRotationAngle(), raPlus90);
  struct Turn {
    TAlignment horz;
    TdxAlignmentVert vert;
    TAlignment realHorz;
    TdxAlignmentVert realVert;
  };
  // Top and bottom change places with the turn, the centre is its own mirror, and the horizontal
  // value stays as it was set.
  for (const Turn& t : std::vector<Turn>{{TAlignment::taLeftJustify, tavTop, TAlignment::taLeftJustify, tavBottom},
                                         {TAlignment::taRightJustify, tavBottom, TAlignment::taRightJustify, tavTop},
                                         {TAlignment::taCenter, tavCenter, TAlignment::taCenter, tavCenter}}) {
    separator->CaptionOptions()->SetAlignHorz(t.horz);
    separator->CaptionOptions()->SetAlignVert(t.vert);
    // The caption view info is fetched through the lambda for each check, because the two setters
    // above may have replaced it.
    EXPECT_EQ(sc()->GetRealAlignHorz(), t.realHorz);
    EXPECT_EQ(sc()->GetRealAlignVert(), t.realVert);
  }
}

TEST_F(LayoutViewInfoTest, CaptionSizesAreTheTextExtentPlusOneAndACarriageReturnMakesLines) {
  auto* label = static_cast<TdxLayoutLabeledItem*>(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), vc->Root()));
  label->SetCaption(u"Customer");
  label->SetAlignHorz(ahLeft);
  calculate();
  auto* caption = vi(label)->CaptionViewInfo();
  core::TcxCanvas* canvas = core::cxScreenCanvas();
  // Puts the caption's font on the shared screen canvas, so that the extent below is measured in
  // the font the caption uses.
  caption->PrepareCanvas(canvas);
  const TSize extent = canvas->TextExtent(u"Customer");
  ASSERT_GT(extent.cx, 0);
  EXPECT_EQ(caption->CalculateWidth(), extent.cx + 1);
  EXPECT_EQ(caption->CalculateHeight(), extent.cy + 1);
  // A labeled item without offsets has nothing but its caption to measure, so the item is as large
  // as the caption, extra pixel included.
  EXPECT_EQ(vi(label)->GetUsualWidth(), extent.cx + 1);
  EXPECT_EQ(vi(label)->GetUsualHeight(), extent.cy + 1);
  // The caption's text area is the measured size at the item's top-left.
  const TRect item = vi(label)->BoundsRect();
  EXPECT_EQ(caption->TextAreaBounds(), (TRect{item.left, item.top, item.left + extent.cx + 1, item.top + extent.cy + 1}));

  label->SetCaption(u"Customer\rName");
  calculate();
  EXPECT_GT(vi(label)->CaptionViewInfo()->CalculateHeight(), 2 * extent.cy);
  // Without text nothing is measured.
  label->SetCaption(u"");
  calculate();
  // An empty caption measures 0 and not 1: the extra pixel comes with text.
  EXPECT_EQ(vi(label)->CaptionViewInfo()->CalculateWidth(), 0);
  EXPECT_EQ(vi(label)->GetUsualHeight(), 0);
}

// A caption asked for its size again after its font or text changed
// measures anew, never answering the size it had before.
TEST_F(LayoutViewInfoTest, ACaptionsSizeFollowsItsFontAndText) {
  auto* label = static_cast<TdxLayoutLabeledItem*>(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), vc->Root()));
  label->SetCaption(u"Customer");
  calculate();
  auto* caption = vi(label)->CaptionViewInfo();
  const TSize before = caption->GetTextSize();
  // Asked twice with nothing changed, the caption must give the same size.
  ASSERT_EQ(caption->GetTextSize(), before);
  // Measures the shown text independently of the caption's own bookkeeping. The lambda holds the
  // caption variable by reference, so it follows when the loop below points it at a newer view
  // info.
  auto measured = [&] {
    core::TcxCanvas* canvas = core::cxScreenCanvas();
    caption->PrepareCanvas(canvas);
    const TSize extent = canvas->TextExtent(caption->GetVisibleText());
    core::cxScreenCanvas()->Dormant();
    return TSize{extent.cx + 1, extent.cy + 1};
  };
  // The font object the caption itself uses. The changes below are made on it directly, without a
  // word to the item.
  ui::TFont* font = caption->GetFont();
  ASSERT_NE(font, nullptr);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes add up: the bold text is already twice as high, and the longer text is measured in
  // the bold, tall, other face.
  const Change changes[] = {
      {"taller font", [&] { font->SetHeight(font->Height() * 2); }},
      {"bold", [&] { font->SetStyle(font->Style() + ui::fsBold); }},
      {"other face", [&] { font->SetName(font->Name() == u"Tahoma" ? u"DejaVu Serif" : u"Tahoma"); }},
      {"longer text", [&] { label->SetCaption(u"Customer and supplier"); }},
  };
  TSize last = before;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    // A change may make the view infos anew: ask the caption shown now.
    caption = vi(label)->CaptionViewInfo();
    const TSize now = caption->GetTextSize();
    EXPECT_EQ(now, measured());
    // The size must really move, or a stale answer could not be told from a fresh one.
    EXPECT_NE(now, last);
    last = now;
  }
  // Across calculations the same text in another font is measured for
  // that font.
  auto* other = static_cast<TdxLayoutLabeledItem*>(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), vc->Root()));
  // A second label with the same text. Sizes remembered by text alone would pass the first
  // comparison and then return the old size once the font is halved.
  other->SetCaption(label->Caption());
  calculate();
  ASSERT_EQ(vi(label)->CaptionViewInfo()->GetTextSize(), vi(other)->CaptionViewInfo()->GetTextSize());
  font->SetHeight(font->Height() / 2);
  calculate();
  caption = vi(label)->CaptionViewInfo();
  EXPECT_EQ(caption->GetTextSize(), measured());
  EXPECT_NE(caption->GetTextSize(), last);
}

TEST_F(LayoutViewInfoTest, KindsMeasureTheirContent) {
  auto* column = plainGroup(vc->Root(), ldVertical);
  // Without a size of its own the space is 2 by 2. Its left offset of 3 counts in the width alone,
  // 2 + 3 = 5.
  auto* space = box(column, 0, 0);
  space->Offsets()->SetLeft(3);
  auto* separator = static_cast<TdxLayoutSeparatorItem*>(vc->CreateItem(TdxLayoutSeparatorItem::classInfo(), column));
  separator->SetCaption(u"");
  auto* splitter = static_cast<TdxLayoutSplitterItem*>(vc->CreateItem(TdxLayoutSplitterItem::classInfo(), column));
  auto* image = static_cast<TdxLayoutImageItem*>(vc->CreateItem(TdxLayoutImageItem::classInfo(), column));
  image->SetCaption(u"");
  calculate();
  EXPECT_EQ(vi(space)->CalculateWidth(), 2 + 3);
  EXPECT_EQ(vi(space)->CalculateHeight(), 2);
  const int separatorMin = vc->GetLayoutLookAndFeel()->GetSeparatorItemMinWidth();
  // Without a caption just the line remains, and it asks for the same minimum both ways.
  EXPECT_EQ(vi(separator)->CalculateWidth(), separatorMin);
  EXPECT_EQ(vi(separator)->CalculateHeight(), separatorMin);
  // A splitter across a column needs its thickness in height only.
  EXPECT_EQ(vi(splitter)->CalculateWidth(), 0);
  EXPECT_EQ(vi(splitter)->CalculateHeight(), vc->GetLayoutLookAndFeel()->GetSplitterItemMinSize());
  // An image item without an image measures as its caption alone.
  EXPECT_EQ(vi(image)->CalculateWidth(), 0);
  EXPECT_EQ(vi(image)->CalculateHeight(), 0);
}

TEST_F(LayoutViewInfoTest, SplitterIsHitOverThreePixels) {
  auto* column = plainGroup(vc->Root(), ldVertical);
  auto* across = static_cast<TdxLayoutSplitterItem*>(vc->CreateItem(TdxLayoutSplitterItem::classInfo(), column));
  box(column, 10, 10);
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* down = static_cast<TdxLayoutSplitterItem*>(vc->CreateItem(TdxLayoutSplitterItem::classInfo(), row));
  box(row, 10, 10);
  calculate();
  auto* h = static_cast<TdxLayoutSplitterItemViewInfo*>(vi(across));
  h->Calculate(TRect{0, 10, 100, 11});
  EXPECT_EQ(h->GetHitTestBounds(), (TRect{0, 9, 100, 12}));
  // Already 4 pixels high, so the hit area is the splitter itself.
  h->Calculate(TRect{0, 10, 100, 14});
  EXPECT_EQ(h->GetHitTestBounds(), (TRect{0, 10, 100, 14}));
  auto* v = static_cast<TdxLayoutSplitterItemViewInfo*>(vi(down));
  // A thickness of 2 also grows by a whole pixel on both sides, which makes it 4 and keeps it
  // centred on the line.
  v->Calculate(TRect{20, 0, 22, 50});
  EXPECT_EQ(v->GetHitTestBounds(), (TRect{19, 0, 23, 50}));
}

TEST_F(LayoutViewInfoTest, SeparatorDirectionAndItsLineBesideTheCaption) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* column = plainGroup(vc->Root(), ldVertical);
  auto* inRow = static_cast<TdxLayoutSeparatorItem*>(vc->CreateItem(TdxLayoutSeparatorItem::classInfo(), row));
  auto* inColumn = static_cast<TdxLayoutSeparatorItem*>(vc->CreateItem(TdxLayoutSeparatorItem::classInfo(), column));
  inColumn->SetCaption(u"Totals");
  inColumn->SetShowCaption(true);
  inColumn->SetAlignHorz(ahClient);
  calculate();
  // Before a rectangle: vertical in a row, horizontal in a column.
  TdxLayoutSeparatorItemViewInfo freshRow(inRow);
  // These two are made by hand and given no rectangle, so the direction can come from the parent
  // group alone.
  TdxLayoutSeparatorItemViewInfo freshColumn(inColumn);
  EXPECT_TRUE(freshRow.IsVertical());
  EXPECT_FALSE(freshColumn.IsVertical());

  auto* s = static_cast<TdxLayoutSeparatorItemViewInfo*>(vi(inColumn));
  const int captionWidth = s->CaptionViewInfo()->CalculateWidth();
  ASSERT_GT(captionWidth, 0);
  s->Calculate(TRect{0, 0, 300, 20});
  EXPECT_EQ(s->CaptionAreaBounds().right, captionWidth);
  // The line starts one pixel after the caption and runs to the far edge. A caption 38 wide ends
  // at 38 and the line begins at 39.
  EXPECT_EQ(s->SeparatorBounds(), (TRect{captionWidth + 1, 0, 300, 20}));
  // The change recalculates the layout, which makes the view infos anew.
  inColumn->CaptionOptions()->SetAlignHorz(ui::TAlignment::taCenter);
  s = static_cast<TdxLayoutSeparatorItemViewInfo*>(vi(inColumn));
  s->Calculate(TRect{0, 0, 300, 20});
  // With the caption in the middle the line's rectangle is the whole item, and the caption lies
  // inside it: 38 wide in 300 it starts at (300 - 38) / 2 = 131.
  EXPECT_EQ(s->SeparatorBounds(), (TRect{0, 0, 300, 20}));
  EXPECT_EQ(s->CaptionAreaBounds().left, (300 - captionWidth) / 2);
  // The line moves with the item.
  s->SetOffset(TPoint{5, 7});
  // Both corners move by the same 5 and 7, so the 300 by 20 size is kept.
  EXPECT_EQ(s->SeparatorBounds(), (TRect{5, 7, 305, 27}));
}

TEST_F(LayoutViewInfoTest, ClientRootNeverGoesBelowItsMinimumAndOffsetMovesEverything) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* a = box(row, 150, 20);
  auto* b = box(row, 50, 20, ahClient);
  vc->Root()->SetAlignHorz(ahClient);
  vc->Root()->SetAlignVert(avClient);
  // Far narrower than the fixed box of 150. The content then takes the root's minimum and reaches
  // beyond the client area instead of squeezing the items.
  vc->clientBounds = TRect{0, 0, 20, 10};
  calculate();
  auto* cvi = vc->viewInfo();
  const TRect content = cvi->GetContentBounds();
  EXPECT_EQ(content.right - content.left, vi(vc->Root())->GetMinWidth());
  EXPECT_EQ(content.bottom - content.top, vi(vc->Root())->GetMinHeight());
  vc->clientBounds = TRect{0, 0, 1000, 500};
  vc->scrollOffset = TPoint{10, 0};
  calculate();
  // Scrolling by 10 shifts the content left from 0 to -10; its width is still 1000.
  EXPECT_EQ(cvi->GetContentBounds(), (TRect{-10, 0, 990, 500}));

  const int passes = cvi->passes;
  std::vector<TRect> before;
  for (TdxCustomLayoutItem* item : {static_cast<TdxCustomLayoutItem*>(vc->Root()), static_cast<TdxCustomLayoutItem*>(row),
                                    static_cast<TdxCustomLayoutItem*>(a), static_cast<TdxCustomLayoutItem*>(b)})
    before.push_back(vi(item)->BoundsRect());
  // The offset adds to the scrolling instead of replacing it: -10 + 30 = 20 on the left, 0 + 40 =
  // 40 at the top.
  cvi->SetOffset(TPoint{30, 40});
  // Moving shifts the rectangles already there, without another pass through the tree.
  EXPECT_EQ(cvi->passes, passes);
  EXPECT_EQ(cvi->GetContentBounds(), (TRect{20, 40, 1020, 540}));
  const std::vector<TdxCustomLayoutItem*> items{vc->Root(), row, a, b};
  for (size_t i = 0; i < items.size(); ++i) {
    const TRect r = before[i];
    EXPECT_EQ(vi(items[i])->BoundsRect(), (TRect{r.left + 30, r.top + 40, r.right + 30, r.bottom + 40}));
  }
}

// A layout calculated at one offset and moved to another lies where a
// calculation at the new offset puts it, nothing measured again; parts
// centred with an odd pixel left over keep their places below zero too.
TEST_F(LayoutViewInfoTest, OffsetMovesALayoutAsACalculationThereWouldPlaceIt) {
  auto* column = plainGroup(vc->Root(), ldVertical);
  auto* row = plainGroup(column, ldHorizontal);
  // Sizes chosen to leave odd pixels: a box 11 high in a row 20 high leaves 9. Halving the sum of
  // the edges gives (0 + 20 - 11) / 2 = 4 at the top of the window, but with the row at -73 it
  // gives (-73 - 53 - 11) / 2 = -68, while moving the first place gives 4 - 73 = -69. Placement
  // must not depend on the sign in that way.
  std::vector<TdxCustomLayoutItem*> items{vc->Root(), column, row, box(row, 40, 20), box(row, 60, 11, ahClient, avCenter),
                                          box(column, 31, 30, ahCenter)};
  auto* captioned = static_cast<TdxLayoutItem*>(vc->CreateItem(TdxLayoutItem::classInfo(), column));
  captioned->SetCaption(u"Placa");
  captioned->CaptionOptions()->SetAlignVert(tavCenter);
  // Taller than one line of text asks for, so the centred caption has spare room above and below
  // it.
  captioned->SizeOptions()->SetHeight(28);
  items.push_back(captioned);
  auto* above = static_cast<TdxLayoutItem*>(vc->CreateItem(TdxLayoutItem::classInfo(), column));
  above->SetCaption(u"Litros");
  above->CaptionOptions()->SetLayout(clTop);
  above->CaptionOptions()->SetAlignHorz(ui::taCenter);
  // An odd width again, this time for a caption centred across the item and placed above its
  // content.
  above->SizeOptions()->SetWidth(97);
  items.push_back(above);
  auto* cvi = vc->viewInfo();
  // Every rectangle that is not empty (an empty one has no place to keep).
  auto rectangles = [&] {
    std::vector<TRect> result;
    auto add = [&](const TRect& R) {
      if (R.right > R.left && R.bottom > R.top) result.push_back(R);
    };
    add(cvi->GetContentBounds());
    for (TdxCustomLayoutItem* item : items) {
      add(vi(item)->BoundsRect());
      add(vi(item)->OriginalBounds());
      // An item may have no caption view info, so the pointer is tested first.
      if (TdxCustomLayoutItemCaptionViewInfo* caption = vi(item)->CaptionViewInfo()) {
        add(caption->BoundsRect());
        add(caption->TextAreaBounds());
      }
    }
    return result;
  };
  struct Case {
    TPoint calculatedAt, movedTo;
  };
  // The moves cross zero in both directions, and one stays below it throughout.
  for (const Case& c : {Case{{30, 40}, {-5, -73}}, Case{{0, 0}, {13, -301}}, Case{{-7, -9}, {0, 0}},
                        Case{{-1001, -999}, {-2, -3}}}) {
    const std::string name = std::to_string(c.calculatedAt.x) + "," + std::to_string(c.calculatedAt.y) + " to " +
                             std::to_string(c.movedTo.x) + "," + std::to_string(c.movedTo.y);
    // The expected rectangles come from a real calculation at the target. The tree is then
    // calculated at the other place and merely moved, and both ways must agree.
    cvi->SetOffset(c.movedTo);
    calculate();
    const std::vector<TRect> expected = rectangles();
    cvi->SetOffset(c.calculatedAt);
    calculate();
    const int passes = cvi->passes;
    cvi->SetOffset(c.movedTo);
    EXPECT_EQ(cvi->passes, passes) << name;
    EXPECT_EQ(rectangles(), expected) << name;
    // Moves add up.
    cvi->SetOffset(TPoint{c.movedTo.x + 17, c.movedTo.y - 4});
    // Offsets are positions, not steps. After a detour of 17 and -4, naming the old offset must
    // bring every listed rectangle back, with no rounding gathered on the way.
    cvi->SetOffset(c.movedTo);
    EXPECT_EQ(rectangles(), expected) << name;
  }
}

TEST_F(LayoutViewInfoTest, OneTreePassPerCalculateAndTheItemUnderTheMouse) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* a = box(row, 50, 20);
  auto* b = box(row, 50, 20);
  calculate();
  auto* cvi = vc->viewInfo();
  const int passes = cvi->passes;
  calculate();
  EXPECT_EQ(cvi->passes, passes + 1);

  const TRect ra = vi(a)->BoundsRect();
  const TRect rb = vi(b)->BoundsRect();
  // The innermost item under the point is the answer, not the row or the root around it.
  EXPECT_EQ(cvi->GetItemWithMouse(TPoint{ra.left + 1, ra.top + 1}), a);
  // Right and bottom edges lie just outside a rectangle, so its last pixel is at minus 1.
  EXPECT_EQ(cvi->GetItemWithMouse(TPoint{rb.right - 1, rb.bottom - 1}), b);
  const TRect root = vi(vc->Root())->BoundsRect();
  // No child covers the root's last pixel, so the root itself is found; past its edge the answer
  // is nullptr.
  EXPECT_EQ(cvi->GetItemWithMouse(TPoint{root.right - 1, root.bottom - 1}), vc->Root());
  EXPECT_EQ(cvi->GetItemWithMouse(TPoint{root.right + 5, root.bottom + 5}), nullptr);
  // MouseMove remembers the item it finds and MouseLeave forgets it, while GetItemWithMouse merely
  // looks.
  cvi->MouseMove(ra.left + 1, ra.top + 1);
  EXPECT_EQ(cvi->ItemWithMouse(), a);
  cvi->MouseLeave();
  EXPECT_EQ(cvi->ItemWithMouse(), nullptr);
  // Freed items are found under the mouse no more.
  delete b;
  // No calculation stands between the freeing and this question, so the freeing itself must keep
  // the tree from answering with the dead item.
  EXPECT_EQ(cvi->GetItemWithMouse(TPoint{rb.right - 1, rb.bottom - 1}), nullptr);
}

TEST_F(LayoutViewInfoTest, SelectionMarkersByAlignment) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* b = box(row, 50, 20);
  // Without these two options the right and bottom edges would not count as resizable.
  b->SizeOptions()->SetSizableHorz(true);
  b->SizeOptions()->SetSizableVert(true);
  calculate();
  std::vector<TRect> selectable, fixed;
  vi(b)->GetSelectionMarkers(selectable, fixed);
  // The list has a place for all eight markers, so an index means the same corner or edge in both
  // lists: 0 is the top left, 4 the bottom right.
  ASSERT_EQ(selectable.size(), 8u);
  const TRect frame = vi(b)->GetSelectionBorderRect();
  // A left, top-aligned item resizes by its right and bottom edges.
  EXPECT_EQ(TdxCustomLayoutItemViewInfo::GetMarkerIndex(selectable, TPoint{frame.right - 1, frame.bottom - 1}), 4);
  EXPECT_EQ(TdxCustomLayoutItemViewInfo::GetMarkerIndex(selectable, TPoint{frame.left, frame.top}), -1);
  // The top-left corner is missed in the selectable list and found in the fixed one, since the
  // item is anchored there.
  EXPECT_EQ(TdxCustomLayoutItemViewInfo::GetMarkerIndex(fixed, TPoint{frame.left, frame.top}), 0);
  EXPECT_EQ(TdxCustomLayoutItemViewInfo::GetMarkerIndex(selectable, TPoint{-100, -100}), -1);
}

TEST_F(LayoutViewInfoTest, CloneDataSizeSaveLoadAndClamping) {
  auto* g = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
  g->SetLayoutDirection(ldVertical);
  box(g, 100, 60);
  box(g, 100, 60);
  calculate();
  CloneViewInfo clone(vc);
  clone.Calculate(true);
  // The root and one group: 5 bytes each.
  EXPECT_EQ(clone.GetCloneDataSize(), 10);
  // The container's own view info is no clone, and its groups read their state from the items, so
  // there is nothing to save.
  EXPECT_EQ(vc->viewInfo()->GetCloneDataSize(), 0);
  rtl::TMemoryStream saved;
  clone.SaveCloneData(&saved);
  EXPECT_EQ(saved.Size(), 10);

  auto* cloneGroup = static_cast<TdxLayoutGroupViewInfo*>(clone.GetItemViewInfo(g));
  ASSERT_NE(cloneGroup, nullptr);
  EXPECT_NE(cloneGroup, vi(g));  // the item keeps the container's own view info
  const int expandedHeight = cloneGroup->GetUsualHeight();
  // Root expanded, tab 0; the group collapsed with a stored tab far outside.
  const unsigned char bytes[10] = {1, 0, 0, 0, 0, 0, 99, 0, 0, 0};
  // For each group the stream holds one byte for expanded and four for the tab index, low byte
  // first: 1 and 0 for the root, 0 and 99 for the group.
  rtl::TMemoryStream collapsed;
  collapsed.Write(bytes, 10);
  // Writing leaves the position at the end; loading reads from the current one, so it is set back.
  collapsed.SetPosition(0);
  clone.LoadCloneData(&collapsed);
  EXPECT_FALSE(cloneGroup->IsExpanded());
  // The new height is there without a call to calculate, so loading must drop the sizes kept from
  // before.
  EXPECT_LT(cloneGroup->GetUsualHeight(), expandedHeight);
  EXPECT_EQ(cloneGroup->GetItemIndex(), 1);  // the nearest child
  // Loading touches the record alone: the item and the container's own view info stay expanded.
  EXPECT_TRUE(g->Expanded());
  EXPECT_TRUE(gvi(g)->IsExpanded());

  // A short stream leaves what it cannot supply as it was.
  const unsigned char shortBytes[6] = {1, 0, 0, 0, 0, 1};
  // Six bytes are the root's whole entry and the group's expanded byte. The group opens again, and
  // its index, for which no bytes are left, stays 1.
  rtl::TMemoryStream shortStream;
  shortStream.Write(shortBytes, 6);
  shortStream.SetPosition(0);
  clone.LoadCloneData(&shortStream);
  EXPECT_TRUE(cloneGroup->IsExpanded());
  EXPECT_EQ(cloneGroup->GetItemIndex(), 1);

  // Copying bounds from another clone of the same container needs no calculation.
  CloneViewInfo other(vc);
  other.Calculate(true);
  // Moves the second clone away by 500, so that equal bounds below can come from the copy and not
  // from two equal layouts.
  other.SetOffset(TPoint{0, 500});
  clone.AssignBounds(&other);
  EXPECT_EQ(clone.GetItemViewInfo(g)->BoundsRect(), other.GetItemViewInfo(g)->BoundsRect());
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// Any bytes loaded into a clone of a template with nested and tabbed groups:
// no crash, every active tab a child (or none), and saving writes the size.
TEST_F(LayoutViewInfoTest, AnyCloneDataBytesLoadSafely) {
  auto* outer = plainGroup(vc->Root(), ldVertical);
  auto* tabs = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), outer));
  tabs->SetLayoutDirection(ldTabbed);
  // Three pages, each a group with a box. Together with the root, the outer group and the tabbed
  // group they make six groups that hold clone data.
  for (int i = 0; i < 3; ++i) box(plainGroup(tabs, ldHorizontal), 20, 20);
  auto* empty = plainGroup(outer, ldHorizontal);
  empty->SetVisible(true);
  calculate();
  CloneViewInfo clone(vc);
  clone.Calculate(true);
  const int size = clone.GetCloneDataSize();
  // Six groups at five bytes each are the least. The empty group may or may not add its own, so
  // the exact size is left open.
  ASSERT_GE(size, 5 * 6);
  // A fixed start makes a failing round come back the same in the next run.
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The top byte of the generator's state, so a value from 0 to 255.
    return seed >> 24;
  };
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to at most size + 7, which gives empty, cut off, exact and overlong
    // streams.
    std::vector<unsigned char> bytes(static_cast<size_t>(next() % (size + 8)));
    // Every third round is filled with 0xFF, which as a signed four-byte index reads -1, an index
    // below the first child.
    for (auto& b : bytes) b = static_cast<unsigned char>(round % 3 == 0 ? 0xFF : next());
    rtl::TMemoryStream stream;
    // An empty vector's data() may be null, so nothing is written for it.
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<rtl::Int64>(bytes.size()));
    stream.SetPosition(0);
    clone.LoadCloneData(&stream);
    for (TdxCustomLayoutItem* item : std::vector<TdxCustomLayoutItem*>{vc->Root(), outer, tabs, empty}) {
      auto* group = static_cast<TdxLayoutGroupViewInfo*>(clone.GetItemViewInfo(item));
      // The empty group alone may lack a view info. The braces keep the macro's own if and else
      // apart from this one.
      if (item != empty) { ASSERT_NE(group, nullptr); }
      if (!group) continue;
      const int index = group->GetItemIndex();
      // A shorter stream leaves the later groups as they were, so the index is checked after a
      // stream long enough to reach them.
      if (bytes.size() >= static_cast<size_t>(size)) {
        const int count = static_cast<TdxCustomLayoutGroup*>(item)->VisibleCount();
        // A group with no visible child must answer -1; any other must name one of its visible
        // children.
        EXPECT_TRUE(count == 0 ? index == -1 : index >= 0 && index < count) << index;
      }
    }
    rtl::TMemoryStream saved;
    clone.SaveCloneData(&saved);
    // The size saved depends on the groups, not on the bytes loaded before.
    ASSERT_EQ(saved.Size(), size);
  }
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// A person moves the mouse over a caption that hot-tracks, and clicks it.
TEST_F(LayoutViewInfoTest, HotTrackedCaptionFollowsTheMouseAndClicks) {
  auto* label = static_cast<TdxLayoutLabeledItem*>(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), vc->Root()));
  label->SetCaption(u"Open the order");
  int clicks = 0;
  // The event binds to a method of an object, so the count is kept through a small local one. It
  // has to stay alive as long as clicks can reach the label.
  struct Counter {
    int* clicks;
    void clicked(TObject*) { ++*clicks; }
  } counter{&clicks};
  label->SetOnCaptionClick(rtl::TNotifyEvent::bind<&Counter::clicked>(&counter));
  TdxLayoutLookAndFeelCaptionOptions* options = label->GetOptions()->CaptionOptions();
  const bool hotTrack = options->HotTrack();
  // The options belong to the look-and-feel, which the label shares with others. The destructor
  // puts the value back even when a failed ASSERT leaves the test early.
  struct Restore {
    TdxLayoutLookAndFeelCaptionOptions* options;
    bool value;
    ~Restore() { options->SetHotTrack(value); }
  } restore{options, hotTrack};
  options->SetHotTrack(true);
  calculate();
  auto* cvi = vc->viewInfo();
  // Taken after the calculation with hot-tracking on, so the points below are inside the text as
  // it is now laid out; the width check makes 3 pixels from its left a point well within it.
  const TRect text = vi(label)->CaptionViewInfo()->TextAreaBounds();
  ASSERT_GT(text.right - text.left, 10);
  const int x = text.left + 3;
  const int y = (text.top + text.bottom) / 2;

  cvi->MouseMove(x, y);
  EXPECT_EQ(cvi->ItemWithMouse(), label);
  EXPECT_TRUE(vi(label)->CaptionViewInfo()->HotTracked());
  EXPECT_EQ(vi(label)->GetCursor(x, y), ui::crHandPoint);
  EXPECT_TRUE(vi(label)->CaptionViewInfo()->IsTextUnderlined());
  // Press and release both fall on the text, which makes one click.
  cvi->MouseDown(x, y);
  cvi->MouseUp(x, y);
  EXPECT_EQ(clicks, 1);
  // Released elsewhere than on the text: no click.
  cvi->MouseDown(x, y);
  // The press was on the text, but a click needs the release there too, and 200 pixels past the
  // right edge is off it.
  cvi->MouseUp(text.right + 200, y);
  EXPECT_EQ(clicks, 1);
  cvi->MouseLeave();
  EXPECT_FALSE(vi(label)->CaptionViewInfo()->HotTracked());
  // A disabled item neither hot-tracks nor clicks.
  label->SetEnabled(false);
  // The mouse has left before this, so a hot caption after the next move could come from that move
  // alone.
  calculate();
  cvi->MouseMove(x, y);
  cvi->MouseDown(x, y);
  cvi->MouseUp(x, y);
  EXPECT_FALSE(vi(label)->CaptionViewInfo()->HotTracked());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

TEST_F(LayoutViewInfoTest, ImageItemPlacesItsPictureBesideTheCaption) {
  auto* image = static_cast<TdxLayoutImageItem*>(vc->CreateItem(TdxLayoutImageItem::classInfo(), vc->Root()));
  image->SetCaption(u"Logo");
  image->SetShowCaption(true);
  image->CaptionOptions()->SetLayout(clLeft);
  // A picture 40 wide and 30 high in one opaque colour; just its size matters here.
  image->Image()->LoadFromBits(40, 30, std::vector<std::uint32_t>(40 * 30, 0xFF336699u), false);
  calculate();
  auto* v = static_cast<TdxLayoutImageItemViewInfo*>(vi(image));
  // Measured afresh: a placed caption answers its placed size.
  v->Reset();
  // Kept as plain numbers, since they are used again after the layout change below has replaced
  // the view info.
  const int caption = v->CaptionViewInfo()->CalculateWidth();
  const int captionHeight = v->CaptionViewInfo()->CalculateHeight();
  ASSERT_GT(caption, 0);
  const int gap = v->GetElementOffsetHorz();
  // Side by side the widths add up: a caption of 26 and a gap of 6 give 26 + 6 + 40 = 72, or 52 at
  // the minimum. The height is that of the taller part.
  EXPECT_EQ(v->CalculateWidth(), caption + gap + 40);
  // The minimum takes 20 pixels for the picture.
  EXPECT_EQ(v->CalculateMinWidth(), caption + gap + 20);
  EXPECT_EQ(v->CalculateHeight(), std::max(captionHeight, 30));
  EXPECT_EQ(v->CalculateMinHeight(), std::max(captionHeight, 20));
  v->Calculate(TRect{10, 10, 210, 60});
  EXPECT_EQ(v->CaptionAreaBounds(), (TRect{10, 10, 10 + caption, 60}));
  // The caption takes its own width over the full height, and the picture's area is what remains
  // after the gap, not the picture's 40 by 30.
  EXPECT_EQ(v->ImageAreaBounds(), (TRect{10 + caption + gap, 10, 210, 60}));
  // On top, the caption's height and the gap go above the picture.
  image->CaptionOptions()->SetLayout(clTop);
  calculate();
  v = static_cast<TdxLayoutImageItemViewInfo*>(vi(image));
  v->Reset();
  const int gapVert = v->GetElementOffsetVert();
  EXPECT_EQ(v->CalculateHeight(), captionHeight + gapVert + 30);
  // One above the other, the widths no longer add: the wider of the two counts, without a gap.
  EXPECT_EQ(v->CalculateWidth(), std::max(caption, 40));
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// Wrapped captions change heights once widths are known: a second pass.
TEST_F(LayoutViewInfoTest, WordWrapTakesASecondPassAndWrapsWithinTheItem) {
  vc->Root()->SetAlignHorz(ahClient);
  vc->clientBounds = TRect{0, 0, 120, 300};
  auto* label = static_cast<TdxLayoutLabeledItem*>(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), vc->Root()));
  label->SetCaption(u"alpha beta gamma delta epsilon zeta");
  label->SetAlignHorz(ahClient);
  calculate();
  auto* cvi = vc->viewInfo();
  // The height of the caption on one line is the measure for both limits further down.
  const int singleLine = vi(label)->GetUsualHeight();
  int passes = cvi->passes;
  calculate();
  // The starting point: without wrapping, one calculation is one pass.
  EXPECT_EQ(cvi->passes, passes + 1);

  auto* options = static_cast<TdxLayoutLabeledItemCaptionOptions*>(label->CaptionOptions());
  options->SetLayout(clTop);
  options->SetWordWrap(true);
  // Read after the options are set, because setting them may itself recalculate and add passes.
  passes = cvi->passes;
  calculate();
  // The first pass settles the widths, and the second measures the heights the text needs when
  // wrapped within them.
  EXPECT_EQ(cvi->passes, passes + 2);
  auto* v = vi(label);
  const TRect item = v->BoundsRect();
  EXPECT_LE(item.right - item.left, 120);
  EXPECT_GT(v->GetUsualHeight(), singleLine);
  // Measured in the item's width, not word by word as before it had one.
  EXPECT_LE(v->GetUsualHeight(), 4 * singleLine) << v->GetUsualHeight() << " vs " << singleLine;
  const TRect text = v->CaptionViewInfo()->TextAreaBounds();
  // The text must not run past the item's right edge, which shows that the lines were broken at
  // the final width.
  EXPECT_LE(text.right, item.right);
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// A medium change recalculates an item within the rectangle it was given:
// its offsets are not taken again.
TEST_F(LayoutViewInfoTest, MediumChangeKeepsAnItemWithOffsetsInPlace) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* b = box(row, 60, 30);
  b->Offsets()->SetLeft(7);
  b->Offsets()->SetTop(5);
  calculate();
  // The given rectangle still contains the offsets; BoundsRect is what is left once they are taken
  // off.
  const TRect given = vi(b)->OriginalBounds();
  const TRect bounds = vi(b)->BoundsRect();
  // The offsets of 7 and 5 come off the left and top. The other two edges have none and stay.
  EXPECT_EQ(bounds, (TRect{given.left + 7, given.top + 5, given.right, given.bottom}));
  // Repeated so that an error would add up: taking the left offset again each time would leave the
  // item 21 pixels further right after three changes.
  for (int i = 0; i < 3; ++i) b->Changed(ictMedium);
  EXPECT_EQ(vi(b)->BoundsRect(), bounds);
  EXPECT_EQ(vi(b)->OriginalBounds(), given);
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// After a hard change the tree no longer matches the model: no item is
// found under the mouse until the layout is calculated again.
TEST_F(LayoutViewInfoTest, AHardChangeInvalidatesUntilRecalculated) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* b = box(row, 60, 30);
  calculate();
  auto* cvi = vc->viewInfo();
  const TRect r = vi(b)->BoundsRect();
  const TPoint inside{r.left + 1, r.top + 1};
  // The item is found here while the tree is valid, so the nullptr below comes from the change and
  // not from a badly chosen point.
  ASSERT_EQ(cvi->GetItemWithMouse(inside), b);
  // What the item tells its view info on a hard change, before the layout follows.
  vi(b)->ItemChanged(ictHard);
  // One item's hard change is enough to make the whole container's view info invalid, and the item
  // reports the same of its own.
  EXPECT_FALSE(cvi->IsValid());
  EXPECT_EQ(cvi->GetItemWithMouse(inside), nullptr);
  EXPECT_FALSE(b->HasValidViewInfo());
  calculate();
  // A calculation makes the tree valid again, and the same point finds the same item.
  EXPECT_TRUE(cvi->IsValid());
  EXPECT_EQ(cvi->GetItemWithMouse(inside), b);
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

TEST_F(LayoutViewInfoTest, OnlyTheRootAndItemsOfAnotherLookAndFeelPaintABackground) {
  auto* row = plainGroup(vc->Root(), ldHorizontal);
  auto* b = box(row, 60, 30);
  calculate();
  auto* rootView = vi(vc->Root());
  // The root paints a background unless it is transparent, whatever the current look-and-feel says
  // about that.
  EXPECT_EQ(rootView->CanDrawBackground(), !rootView->IsTransparent());
  EXPECT_FALSE(vi(row)->CanDrawBackground());  // the root's look-and-feel
  // An item paints over its parent's background only with a look-and-feel of its own; basic items never.
  EXPECT_FALSE(vi(b)->CanDrawBackground());
  // The box paints no background, so the colour behind it is that of the group it stands in.
  EXPECT_EQ(vi(b)->GetBackgroundColor(), vi(row)->GetColor());
  EXPECT_EQ(vi(b)->GetBackgroundBounds(), vi(b)->BoundsRect());
  EXPECT_TRUE(vi(b)->GetCanPaint());
}

}  // namespace
}  // namespace layout_test

namespace layout_test {
namespace {

// What the calculated tree says of every item: its bounds, its caption's,
// whether it shows; an item without a view info says nothing.
using LaidOut = std::vector<std::tuple<TdxCustomLayoutItem*, TRect, TRect, TRect, bool>>;
// Each laid-out item of AContainer, the root first: its bounds, original
// bounds, caption bounds and whether it shows.
LaidOut laidOutItems(ViewInfoContainer* AContainer) {
  LaidOut result;
  // The root is put in by hand, ahead of the items the container lists.
  std::vector<TdxCustomLayoutItem*> items{AContainer->Root()};
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) items.push_back(AContainer->AbsoluteItems(i));
  for (TdxCustomLayoutItem* item : items) {
    TdxCustomLayoutItemViewInfo* v = AContainer->viewInfo()->GetItemViewInfo(item);
    // A skipped item makes the list shorter, so an item that gains or loses its view info also
    // shows as a difference.
    if (!v) continue;
    auto* caption = v->CaptionViewInfo();
    // The entry names the item and not its view info, so lists taken from two different trees can
    // be compared.
    result.emplace_back(item, v->Bounds(), v->OriginalBounds(), caption ? caption->BoundsRect() : TRect{},
                        v->ActuallyVisible());
  }
  return result;
}

// A calculation keeps the view infos of the items it laid out before and
// makes them only for items new to a group; whatever changed in between,
// the kept tree is laid out as a tree made anew is.
TEST_F(LayoutViewInfoTest, ACalculationKeepsTheTreeAndLaysOutAsATreeMadeAnew) {
  auto* column = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
  column->SetCaption(u"Column");
  auto* tabs = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
  tabs->SetLayoutDirection(ldTabbed);
  std::vector<TdxCustomLayoutItem*> labels;
  for (const char16_t* caption : {u"First", u"Second", u"Third", u"Fourth"}) {
    labels.push_back(vc->CreateItem(TdxLayoutLabeledItem::classInfo(), column));
    labels.back()->SetCaption(caption);
  }
  for (const char16_t* caption : {u"Page one", u"Page two"}) {
    auto* page = box(tabs, 40, 30);
    page->SetCaption(caption);
  }
  calculate();
  auto laidOut = [&] { return laidOutItems(vc); };
  // Addresses kept to show that the next calculation uses the same objects. They are compared and
  // not followed, and before the cases below destroy the tree.
  auto* keptRoot = vi(vc->Root());
  auto* keptFirst = vi(labels[0]);
  calculate();
  EXPECT_EQ(vi(vc->Root()), keptRoot);
  EXPECT_EQ(vi(labels[0]), keptFirst);
  EXPECT_EQ(vi(labels[0])->ParentViewInfo(), vi(column));

  // Set by the case that lines two items up and used by the next one, so these two have to stay in
  // this order.
  TdxLayoutAlignmentConstraint* constraint = nullptr;
  // The look-and-feel's caption options, shared: put back as they were.
  TdxLayoutLookAndFeelCaptionOptions* captionOptions =
      static_cast<TdxLayoutLabeledItem*>(labels[0])->GetOptions()->CaptionOptions();
  // Puts the shared font and its default flag back when the test ends, early or not, so later
  // tests measure as before.
  struct RestoreFont {
    TdxLayoutLookAndFeelCaptionOptions* options;
    std::unique_ptr<ui::TFont> font = std::make_unique<ui::TFont>();
    bool useDefault;
    ~RestoreFont() {
      options->Font()->Assign(font.get());
      options->SetUseDefaultFont(useDefault);
    }
  } restoreFont{captionOptions, std::make_unique<ui::TFont>(), captionOptions->UseDefaultFont()};
  // The copy is taken before any case runs; the destructor assigns it back.
  restoreFont.font->Assign(captionOptions->Font());
  // The cases build on one another. Moving the third label makes it the third page, which is why
  // the next case can show tab 2. After the case that frees labels[1] its pointer is dead, and no
  // later case may use it.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a wider caption", [&] { labels[0]->SetCaption(u"A caption much wider than before"); }},
      {"an item hidden", [&] { labels[1]->SetVisible(false); }},
      {"the item shown again", [&] { labels[1]->SetVisible(true); }},
      {"an item moved to the tabs", [&] { labels[2]->SetParent(tabs); }},
      {"another tab shown", [&] { tabs->SetItemIndex(2); }},
      {"a group turned into a row", [&] { column->SetLayoutDirection(ldHorizontal); }},
      {"and into tabs", [&] { column->SetLayoutDirection(ldTabbed); }},
      {"and back", [&] { column->SetLayoutDirection(ldVertical); }},
      {"an item's offsets", [&] { labels[3]->Offsets()->SetLeft(11); }},
      {"a group's padding", [&] { column->Padding()->SetLeft(9); }},
      {"two items lined up on the right",
       [&] {
         constraint = vc->CreateAlignmentConstraint();
         constraint->SetKind(ackRight);
         constraint->AddItem(labels[0]);
         constraint->AddItem(labels[3]);
       }},
      {"and no more", [&] { constraint->RemoveItem(labels[3]); }},
      {"a caption of a fixed width",
       [&] { static_cast<TdxLayoutLabeledItem*>(labels[0])->LabeledCaptionOptions()->SetWidth(70); }},
      {"and of its own width again",
       [&] { static_cast<TdxLayoutLabeledItem*>(labels[0])->LabeledCaptionOptions()->SetWidth(0); }},
      {"the captions' font larger",
       [&] {
         captionOptions->SetUseDefaultFont(false);
         captionOptions->Font()->SetName(u"Tahoma");
         captionOptions->Font()->SetHeight(-24);
       }},
      {"and its default again", [&] { captionOptions->SetUseDefaultFont(true); }},
      {"an item freed", [&] { labels[1]->Free(); }},
      {"an item made", [&] { vc->CreateItem(TdxLayoutLabeledItem::classInfo(), column)->SetCaption(u"Fifth"); }},
  };
  for (const auto& c : cases) {
    c.change();
    calculate();
    const LaidOut kept = laidOut();
    EXPECT_TRUE(vc->viewInfo()->IsValid()) << c.what;
    // Throws away the kept tree, so the calculation that follows has to make each view info again.
    // Its layout is the measure for the kept one.
    vc->viewInfo()->DestroyViewInfos();
    calculate();
    EXPECT_EQ(kept, laidOut()) << c.what;
  }
}


// Items keep the look-and-feel they found through their parents, and
// whether they are out of the tree, until one of their ties changes: each
// change below shows in the item's answer and in a layout as a tree made
// anew lays it out.
TEST_F(LayoutViewInfoTest, KeptLookAndFeelsAndPlacesFollowEveryChangeOfWhatTheyStandOn) {
  // The label lies two groups deep, so a look-and-feel can reach it from the inner group, the
  // outer group or the container; the other group offers a way around the first two.
  auto* outer = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
  outer->SetCaption(u"Outer");
  auto* inner = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), outer));
  inner->SetCaption(u"Inner");
  auto* other = static_cast<TdxLayoutGroup*>(vc->CreateItem(TdxLayoutGroup::classInfo(), vc->Root()));
  other->SetCaption(u"Other");
  TdxCustomLayoutItem* label = vc->CreateItem(TdxLayoutLabeledItem::classInfo(), inner);
  label->SetCaption(u"Deep label");
  vc->CreateItem(TdxLayoutLabeledItem::classInfo(), other)->SetCaption(u"Beside");
  auto* web = rtl::Create<TdxLayoutWebLookAndFeel>(form.get());
  // Items measure otherwise under each look-and-feel.
  web->ItemOptions()->CaptionOptions()->SetUseDefaultFont(false);
  // A larger fixed font under this look-and-feel makes the captions measure differently, so a
  // change of look-and-feel shows in the rectangles too.
  web->ItemOptions()->CaptionOptions()->Font()->SetName(u"Tahoma");
  web->ItemOptions()->CaptionOptions()->Font()->SetHeight(-20);
  auto* office = rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get());
  auto* freed = rtl::Create<TdxLayoutWebLookAndFeel>(form.get());
  // What the container used at the start, expected for the label while no group above it has one
  // of its own.
  TdxCustomLayoutLookAndFeel* standard = vc->GetLayoutLookAndFeel();
  calculate();
  auto laidOut = [&] { return laidOutItems(vc); };
  // The nearest look-and-feel above the label wins, and each case starts where the last one ended.
  // With web outside and office inside the label gets office; the exception makes the inner group
  // pass on web; under the other group, which has none, the container's counts. Once the freed one
  // is gone from the outer group the search again ends at the container, now office.
  const struct {
    const char* what;
    std::function<void()> change;
    TdxCustomLayoutLookAndFeel* labels;  // the label's look-and-feel after the change
    bool available;                      // the label out of the tree
  } cases[] = {
      {"a look-and-feel on the outer group", [&] { outer->SetLayoutLookAndFeel(web); }, web, false},
      {"another on the inner group", [&] { inner->SetLayoutLookAndFeel(office); }, office, false},
      {"the inner group taking its parent's",
       [&] { inner->SetLayoutLookAndFeelException(true); }, web, false},
      {"and its own again", [&] { inner->SetLayoutLookAndFeelException(false); }, office, false},
      {"the label moved to the other group", [&] { label->SetParent(other); }, standard, false},
      {"the container's look-and-feel", [&] { vc->SetLayoutLookAndFeel(office); }, office, false},
      {"the label taken out of the tree", [&] { label->SetParent(nullptr); }, office, true},
      {"and put under the inner group", [&] { label->SetParent(inner); }, office, false},
      {"the inner group's look-and-feel gone", [&] { inner->SetLayoutLookAndFeel(nullptr); }, web, false},
      {"one assigned and freed",
       [&] {
         outer->SetLayoutLookAndFeel(freed);
         // Lays the tree out with this look-and-feel before it is freed, so kept answers that
         // point to it exist and have to be dropped.
         calculate();
         freed->Free();
       },
       office, false},
      {"the inner group moved out of the outer one", [&] { inner->SetParent(other); }, office, false},
      {"the label's own", [&] { label->SetLayoutLookAndFeel(web); }, web, false},
  };
  for (const auto& c : cases) {
    const LaidOut before = laidOut();
    c.change();
    // Asked before any new calculation, so the change itself must have dropped the answer the item
    // kept.
    EXPECT_EQ(label->GetLayoutLookAndFeel(), c.labels) << c.what;
    EXPECT_EQ(label->IsAvailable(), c.available) << c.what;
    // The inner group changes parents but is at no point out of the tree.
    EXPECT_FALSE(inner->IsAvailable()) << c.what;
    calculate();
    const LaidOut kept = laidOut();
    EXPECT_TRUE(vc->viewInfo()->IsValid()) << c.what;
    // As in the test before, a tree made anew gives the layout the kept one has to match.
    vc->viewInfo()->DestroyViewInfos();
    calculate();
    EXPECT_EQ(kept, laidOut()) << c.what;
    EXPECT_NE(before, kept) << c.what << ": the change moves nothing, so it tells nothing";
  }
}

}  // namespace
}  // namespace layout_test
