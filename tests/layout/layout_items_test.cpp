// Layout items and their options: effective alignment, enabled and visible
// state, moving, wrapping into a hidden group, option clamps and the shared
// routines.
#include <gtest/gtest.h>

#include <functional>

#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Each row gets a parent group of its own, so what one row adds cannot affect the next. The
// alignments are read with nothing declared on the item, so the answers come from the item's kind
// and the parent's direction: in a horizontal parent a space is client vertically, while a label
// stays at the top.
TEST_F(LayoutTest, ParentManagedAlignmentFollowsTheParentsDirection) {
  struct Case {
    const char* what;
    TdxLayoutDirection direction;
    TdxCustomLayoutItemClass cls;
    TdxLayoutAlignHorz horz;
    TdxLayoutAlignVert vert;
  };
  const Case cases[] = {
      {"space in vertical", ldVertical, TdxLayoutEmptySpaceItem::classInfo(), ahClient, avTop},
      {"space in horizontal", ldHorizontal, TdxLayoutEmptySpaceItem::classInfo(), ahLeft, avClient},
      {"label in vertical", ldVertical, TdxLayoutLabeledItem::classInfo(), ahClient, avTop},
      {"label in horizontal", ldHorizontal, TdxLayoutLabeledItem::classInfo(), ahLeft, avTop},
      {"label in tabbed", ldTabbed, TdxLayoutLabeledItem::classInfo(), ahClient, avTop},
      {"separator in horizontal", ldHorizontal, TdxLayoutSeparatorItem::classInfo(), ahLeft, avClient},
      {"group in tabbed", ldTabbed, TdxLayoutGroup::classInfo(), ahClient, avClient},
      {"group in horizontal", ldHorizontal, TdxLayoutGroup::classInfo(), ahLeft, avClient},
  };
  for (const Case& c : cases) {
    TdxLayoutGroup* parent = group(root(), c.direction);
    // The neighbour keeps the tested item from being an only child, which can take its alignment
    // from the group instead, as the next test shows.
    make<TdxLayoutLabeledItem>(parent)->SetCaption(u"neighbour");
    TdxCustomLayoutItem* item = container->CreateItem(c.cls, parent);
    EXPECT_EQ(item->GetRealAlignHorz(), c.horz) << c.what;
    EXPECT_EQ(item->GetRealAlignVert(), c.vert) << c.what;
  }
  // Without a parent: client on both axes.
  TdxCustomLayoutItem* loose = make<TdxLayoutEmptySpaceItem>();
  EXPECT_EQ(loose->GetRealAlign(), dxLayoutAlign(ahClient, avClient));
  // A declared alignment wins, except in a tabbed parent for a group.
  TdxLayoutGroup* tabbed = group(root(), ldTabbed);
  TdxLayoutGroup* page = group(tabbed);
  page->SetAlignHorz(ahRight);
  // The page asked for right and still answers client, the same value the table gives for a group
  // in a tabbed parent with nothing declared.
  EXPECT_EQ(page->GetRealAlignHorz(), ahClient);
}

// The group's alignment reaches the child only while the group is hidden, has no width, holds one
// child and is not client itself. The steps below break one of these conditions at a time. When
// the rule does not apply, the label falls back to ahLeft, its own answer in a horizontal parent.
TEST_F(LayoutTest, TheOnlyChildOfAHiddenZeroWidthGroupTakesTheGroupsAlignment) {
  TdxLayoutGroup* outer = group(root(), ldVertical);
  TdxLayoutGroup* hidden = group(outer, ldHorizontal);
  hidden->SetHidden(true);
  hidden->SetAlignHorz(ahRight);
  auto* only = make<TdxLayoutLabeledItem>(hidden);
  EXPECT_EQ(only->GetRealAlignHorz(), ahRight);
  hidden->SetAlignHorz(ahClient);
  EXPECT_EQ(only->GetRealAlignHorz(), ahLeft) << "client is not passed down";
  // Centre is a value the group could pass down, so the ahLeft that follows is due to the width of
  // 120 alone.
  hidden->SetAlignHorz(ahCenter);
  hidden->SetWidth(120);
  EXPECT_EQ(only->GetRealAlignHorz(), ahLeft) << "a group with a width keeps its children's own";
  // The width goes back to 0 first, so that only the second child can be what stops the rule.
  hidden->SetWidth(0);
  make<TdxLayoutLabeledItem>(hidden);
  EXPECT_EQ(only->GetRealAlignHorz(), ahLeft) << "no longer the only child";
  // The second rule: a client child of a horizontal hidden group aligned left.
  hidden->SetAlignHorz(ahLeft);
  // The group still has two children, so the only-child rule cannot give this result; and the
  // child now declares client, so the ahLeft is not its undeclared default either.
  only->SetAlignHorz(ahClient);
  EXPECT_EQ(only->GetRealAlignHorz(), ahLeft);
}

TEST_F(LayoutTest, DisablingAGroupDisablesItsDescendantsAndEnablingRestoresThem) {
  TdxLayoutGroup* outer = group(root());
  TdxLayoutGroup* inner = group(outer);
  auto* item = make<TdxLayoutLabeledItem>(inner);
  auto* own = make<TdxLayoutLabeledItem>(inner);
  // Set while the groups above are still enabled, so it reaches the item's own flag and outlasts
  // the group's round trip. The same call made further down, under a disabled group, leaves no
  // trace once the group is enabled again.
  own->SetEnabled(false);
  outer->SetEnabled(false);
  EXPECT_FALSE(inner->Enabled());
  EXPECT_FALSE(item->Enabled());
  outer->SetEnabled(true);
  EXPECT_TRUE(inner->Enabled());
  EXPECT_TRUE(item->Enabled());
  EXPECT_FALSE(own->Enabled()) << "its own flag stays";
  // Asking an item of a disabled group to be disabled changes nothing of its own.
  outer->SetEnabled(false);
  item->SetEnabled(false);
  outer->SetEnabled(true);
  EXPECT_TRUE(item->Enabled());
}

TEST_F(LayoutTest, ItemsThatCannotBeAloneDoNotShowInATabbedGroup) {
  TdxLayoutGroup* tabbed = group(root(), ldTabbed);
  auto* space = make<TdxLayoutEmptySpaceItem>(tabbed);
  auto* label = make<TdxLayoutLabeledItem>(tabbed);
  auto* splitter = make<TdxLayoutSplitterItem>(tabbed);
  EXPECT_FALSE(space->GetVisible());
  EXPECT_FALSE(splitter->GetVisible());
  EXPECT_TRUE(label->GetVisible());
  // The visible list is built here, before the count is read, so the check does not depend on a
  // layout having run.
  tabbed->BuildVisibleItemsList();
  EXPECT_EQ(tabbed->VisibleCount(), 1);
  // ItemIndex counts all children, not just the visible ones: the hidden space is 0 and the label
  // 1, although the label is the only visible child.
  EXPECT_EQ(tabbed->ItemIndex(), 1) << "the first visible child is the current tab";
}

TEST_F(LayoutTest, MovingToAPlacePastTheEndAppends) {
  TdxLayoutGroup* target = group(root());
  auto* a = make<TdxLayoutLabeledItem>(target);
  auto* b = make<TdxLayoutLabeledItem>(target);
  auto* item = make<TdxLayoutLabeledItem>(root());
  container->LayoutChanged(false);
  // The target holds two children, so 99 comes down to index 2, the place after the last.
  EXPECT_TRUE(item->MoveTo(target, 99));
  EXPECT_EQ(item->Parent(), target);
  EXPECT_EQ(target->IndexOf(item), 2);
  // Within the same group, past the end: to the last place.
  EXPECT_TRUE(a->Move(target, 99));
  // The numbers in the names follow the order of creation: a is 1, b is 2 and item is 3. Moving a
  // to the end leaves b, item, a.
  EXPECT_EQ(names(target), (std::vector<std::string>{"Layout1LabeledItem2", "Layout1LabeledItem3",
                                                       "Layout1LabeledItem1"}));
  EXPECT_FALSE(a->Move(target, 2)) << "already there";
  // b already stands first here; a negative index ends at 0 and the call still returns true,
  // whereas a's exact present index above returned false.
  EXPECT_TRUE(b->Move(target, -5));
  EXPECT_EQ(target->IndexOf(b), 0);
  // A group cannot move into itself or its descendants.
  TdxLayoutGroup* child = group(target);
  // Either move would make the group its own ancestor. The refusal is a false result, and the
  // group stays under the root.
  EXPECT_FALSE(target->Move(child, 0));
  EXPECT_FALSE(target->Move(target, 0));
  EXPECT_EQ(target->Parent(), root());
}

TEST_F(LayoutTest, PuttingAnItemIntoAHiddenGroupKeepsItsPlaceAndAlignment) {
  auto* loose = make<TdxLayoutLabeledItem>();
  // An item without a parent has no place for a group to take over, so none is made and the result
  // is null.
  EXPECT_EQ(loose->PutIntoHiddenGroup(ldHorizontal), nullptr);
  auto* first = make<TdxLayoutLabeledItem>(root());
  auto* item = make<TdxLayoutLabeledItem>(root());
  // A sibling after the item makes index 1 a real check: a group merely appended to the root would
  // end up at index 2.
  make<TdxLayoutLabeledItem>(root());
  item->SetAlignVert(avBottom);
  item->SetAlignHorz(ahRight);
  // The effective alignment is taken before the wrapping, to show at the end that the item still
  // answers the same on both axes although its parent is now the hidden group.
  const TdxLayoutAlign align = item->GetRealAlign();
  TdxLayoutAutoCreatedGroup* hidden = item->PutIntoHiddenGroup(ldHorizontal);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->Parent(), root());
  EXPECT_EQ(hidden->Index(), 1);
  EXPECT_EQ(root()->Items(0), first);
  EXPECT_TRUE(hidden->Hidden());
  EXPECT_TRUE(hidden->AutoCreated());
  EXPECT_EQ(hidden->Caption(), u"Auto-Created Group");
  EXPECT_EQ(hidden->LayoutDirection(), ldHorizontal);
  EXPECT_EQ(hidden->AlignVert(), avBottom) << "a horizontal group takes the vertical alignment";
  ASSERT_EQ(hidden->Count(), 1);
  EXPECT_EQ(hidden->Items(0), item);
  EXPECT_EQ(item->GetRealAlign(), align);
}

// The direction comes from the parent's, with no layout asked for first: both kinds stand across a
// horizontal row and lie flat in a vertical or tabbed parent. A separator without a parent answers
// vertical.
TEST_F(LayoutTest, SeparatorsAndSplittersKnowTheirDirectionBeforeACalculation) {
  struct Case {
    TdxLayoutDirection direction;
    bool separatorVertical;
    bool splitterVertical;
  };
  const Case cases[] = {{ldHorizontal, true, true}, {ldVertical, false, false}, {ldTabbed, false, false}};
  for (const Case& c : cases) {
    TdxLayoutGroup* parent = group(root(), c.direction);
    auto* separator = make<TdxLayoutSeparatorItem>(parent);
    auto* splitter = make<TdxLayoutSplitterItem>(parent);
    EXPECT_EQ(separator->IsVertical(), c.separatorVertical) << static_cast<int>(c.direction);
    EXPECT_EQ(splitter->IsVertical(), c.splitterVertical) << static_cast<int>(c.direction);
  }
  EXPECT_TRUE(make<TdxLayoutSeparatorItem>()->IsVertical());
  auto* separator = make<TdxLayoutSeparatorItem>(root());
  EXPECT_FALSE(separator->CaptionOptions()->Visible()) << "a separator's caption is hidden until shown";
  EXPECT_EQ(separator->CaptionOptions()->AlignVert(), tavBottom);
  EXPECT_FALSE(make<TdxLayoutSplitterItem>(root())->CanResizeHorz()) << "a splitter is not sizable";
  // The label under the same parent is the contrast: it can be resized with nothing set, so the
  // refusal above belongs to the splitter and not to the root or the container.
  EXPECT_TRUE(make<TdxLayoutLabeledItem>(root())->CanResizeHorz());
}

TEST_F(LayoutTest, ItemKindsAndTheirClassAnswers) {
  struct Case {
    TdxCustomLayoutItemClass cls;
    int kind;
    bool canBeAlone;
  };
  // The kind numbers are fixed values, one for each class. The two kinds that cannot be alone, the
  // space and the splitter, are those a tabbed group does not show.
  const Case cases[] = {
      {TdxLayoutGroup::classInfo(), 1, true},         {TdxLayoutEmptySpaceItem::classInfo(), 2, false},
      {TdxLayoutSeparatorItem::classInfo(), 3, true}, {TdxLayoutSplitterItem::classInfo(), 4, false},
      {TdxLayoutLabeledItem::classInfo(), 5, true},   {TdxLayoutImageItem::classInfo(), 6, true},
      {TdxLayoutAutoCreatedGroup::classInfo(), 7, true},
  };
  for (const Case& c : cases) {
    TdxCustomLayoutItem* item = container->CreateItem(c.cls, root());
    EXPECT_EQ(item->GetItemClassKind(), c.kind) << rtl::StringToUtf8(c.cls->ClassName());
    EXPECT_EQ(item->CanBeAlone(), c.canBeAlone) << rtl::StringToUtf8(c.cls->ClassName());
    EXPECT_TRUE(item->IsUserDefined());
    EXPECT_TRUE(item->CanDelete());
    // Compared by address: looking a class up by its name must give the very class object the item
    // was created from.
    EXPECT_EQ(&rtl::FindClass(c.cls->ClassName()), c.cls.get());
  }
}

TEST_F(LayoutTest, SizeOptionsClampToTheirMaximumsAndReportComplexChanges) {
  auto* item = make<TdxLayoutLabeledItem>(root());
  TdxLayoutSizeOptions* size = item->SizeOptions();
  size->SetMaxWidth(200);
  // 300 is over the maximum of 200, so 200 is stored. Lowering the maximum to 100 then pulls the
  // stored width down with it, with no new call to SetWidth.
  size->SetWidth(300);
  EXPECT_EQ(size->Width(), 200);
  size->SetMaxWidth(100);
  EXPECT_EQ(size->Width(), 100);
  size->SetWidth(-5);
  EXPECT_EQ(size->Width(), 100) << "a negative width is ignored";
  // A negative maximum becomes 0, unlike the negative width above, which leaves the old value in
  // place.
  size->SetMaxHeight(-3);
  EXPECT_EQ(size->MaxHeight(), 0);
  // Sizable follows the container until set.
  EXPECT_TRUE(size->SizableHorz());
  size->SetSizableHorz(false);
  EXPECT_FALSE(size->SizableHorz());
  // Setting the axis also marks it as assigned, which is what tells a chosen value from one that
  // follows the container.
  EXPECT_TRUE(size->AssignedValues().contains(sovSizableHorz));
  // Offsets: negative values become 0; indexes 1..4 are bottom, left, right, top.
  TdxLayoutOffsets* offsets = item->Offsets();
  offsets->SetValue(2, -7);
  EXPECT_EQ(offsets->Left(), 0);
  offsets->SetTop(5);
  EXPECT_EQ(offsets->GetValue(4), 5);
  // 5 is the first index past the four sides; it throws instead of returning a default.
  EXPECT_THROW(offsets->GetValue(5), rtl::EListError);
  // Labeled caption width: negative becomes 0.
  auto* labeled = static_cast<TdxLayoutLabeledItemCaptionOptions*>(item->CaptionOptions());
  labeled->SetWidth(-10);
  EXPECT_EQ(labeled->Width(), 0);
  EXPECT_EQ(labeled->AlignVert(), tavCenter);
}

// A side that follows the look-and-feel's padding reports a change whenever
// the padding the item is laid out with changes.
TEST_F(LayoutTest, PaddingReportsEveryChangeOfTheEffectiveValue) {
  auto* item = make<TdxLayoutLabeledItem>(root());
  auto* lf = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
  // Set before the item gets this look-and-feel, so the padding already answers 5 with nothing
  // assigned on the item.
  lf->ItemOptions()->Padding()->SetLeft(5);
  item->SetLayoutLookAndFeel(lf);
  TdxLayoutPadding* padding = item->Padding();
  EXPECT_EQ(padding->Left(), 5);
  struct Case {
    const char* what;
    std::function<void()> change;
    int left;
    bool reported;
  };
  // The rows run in order on one item, each starting from the state the last one left, so they
  // cannot be reordered. The effective left side goes 5, 5, 7, 5, 7, 7, and a report is expected
  // exactly where two neighbours differ.
  const Case cases[] = {
      {"to the look-and-feel's value: no change", [&] { padding->SetLeft(5); }, 5, false},
      {"assigned away from it", [&] { padding->SetLeft(7); }, 7, true},
      {"unassigned: follows the look-and-feel again", [&] { padding->SetAssignedValues({}); }, 5, true},
      // The side's stored value is still 7 while the look-and-feel gives 5:
      // setting 7 makes the item's padding 7, a change.
      {"its stored value, unassigned", [&] { padding->SetLeft(7); }, 7, true},
      {"unchanged", [&] { padding->SetLeft(7); }, 7, false},
  };
  for (const Case& c : cases) {
    const int before = container->calculations();
    c.change();
    EXPECT_EQ(padding->Left(), c.left) << c.what;
    // A report shows as a higher count of calculations; the comparison allows more than one for a
    // single change.
    EXPECT_EQ(container->calculations() > before, c.reported) << c.what;
  }
  EXPECT_EQ(padding->GetValues().left, 7);
  EXPECT_EQ(padding->GetValues().top, 0);
}

TEST(LayoutRoutines, SelectionMarkersRangesAndCentreAreas) {
  // The marker is centred on the point: 5 div 2 is 2, so it runs from 10 - 2 = 8 to 8 + 5 = 13.
  EXPECT_EQ(dxGetSelectionMarker(TPoint{10, 10}, 5), (TRect{8, 8, 13, 13}));
  // The last pixel of this rectangle is at 100, 50, so the markers centre on 0, 50 and 100 across
  // and on 0, 25 and 50 down. The indexes checked below fit a clockwise order from the top-left.
  const std::vector<TRect> markers = dxGetSelectionMarkers(TRect{0, 0, 101, 51}, 5);
  ASSERT_EQ(markers.size(), 8u);
  EXPECT_EQ(markers[0], (TRect{-2, -2, 3, 3}));     // top-left
  EXPECT_EQ(markers[1], (TRect{48, -2, 53, 3}));    // top-middle at (100) div 2
  EXPECT_EQ(markers[4], (TRect{98, 48, 103, 53}));  // bottom-right one pixel inside
  EXPECT_EQ(markers[7], (TRect{-2, 23, 3, 28}));    // left-middle
  // The value lies on the lower bound, where the last argument decides whether it counts as
  // inside.
  EXPECT_TRUE(dxIsValueInDiapasone(5, 5, 9, true));
  EXPECT_FALSE(dxIsValueInDiapasone(5, 5, 9, false));
  // A third is cut off each side, rounded down: 100 div 3 is 33, giving 33 to 67, and 40 div 3 is
  // 13, giving 13 to 27. The remainder stays in the centre.
  EXPECT_EQ(dxLayoutGetCenterAreaBounds(TRect{0, 0, 100, 40}, 3), (TRect{33, 13, 67, 27}));
  // The two alignments are packed a byte each; right and bottom are both 2, and left with top
  // packs to 0.
  EXPECT_EQ(dxLayoutAlign(ahRight, avBottom), 0x0202);
  EXPECT_TRUE(dxLayoutIsSameAlign(dxLayoutAlign(ahLeft, avTop), 0));
}

}  // namespace
}  // namespace layout_test

#include "lib/core/cxImageList.h"
#include "platform/ui/bitmap.h"

namespace layout_test {
namespace {

// Caption images come from the glyph, else from the container's image
// lists (the disabled list for a disabled item when there is one); a list
// that goes is dropped, and either change recalculates the layout.
TEST_F(LayoutTest, CaptionImagesComeFromTheGlyphOrTheContainersLists) {
  auto* images = rtl::Create<core::TcxImageList>(form.get());
  images->SetSize(16, 16);
  auto* disabled = rtl::Create<core::TcxImageList>(form.get());
  disabled->SetSize(16, 16);
  ui::TBitmap picture;
  picture.SetSize(16, 16);
  // Both lists hold the same picture, so the checks below tell them apart by the list returned and
  // not by the image.
  images->Add(&picture, nullptr);
  disabled->Add(&picture, nullptr);
  auto* item = make<TdxLayoutLabeledItem>(root());
  item->CaptionOptions()->SetImageIndex(0);
  EXPECT_FALSE(item->IsImageVisible()) << "no list yet";
  int before = container->calculations();
  container->ImageOptions()->SetImages(images);
  EXPECT_EQ(container->calculations(), before + 1);
  ui::TBitmap* glyph;
  ui::TCustomImageList* list;
  int index;
  // The three variables are filled by the call and hold nothing usable before it, hence an
  // assertion that stops the test if no image is found.
  ASSERT_TRUE(item->CaptionOptions()->ImageOptions()->GetCurrentImage(glyph, list, index));
  EXPECT_EQ(list, images);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(item->IsImageVisible());
  EXPECT_EQ(item->CaptionOptions()->ImageOptions()->GetImageSize(), (TSize{16, 16}));
  container->ImageOptions()->SetDisabledImages(disabled);
  item->SetEnabled(false);
  ASSERT_TRUE(item->CaptionOptions()->ImageOptions()->GetCurrentImage(glyph, list, index));
  EXPECT_EQ(list, disabled);
  // Each list holds one image, so 0 is the only index that finds one.
  item->CaptionOptions()->SetImageIndex(3);
  EXPECT_FALSE(item->CaptionOptions()->ImageOptions()->IsImageAssigned()) << "index past the list";
  // A glyph wins over the lists.
  ui::TBitmap wide;
  wide.SetSize(24, 12);
  item->CaptionOptions()->SetGlyph(&wide);
  // The item is still disabled and its index still past the list, so this size can come only from
  // the glyph.
  EXPECT_EQ(item->CaptionOptions()->ImageOptions()->GetImageSize(), (TSize{24, 12}));
  // The largest image size is asked of the group after its visible list is built; the label is the
  // root's only child, so the answer is its glyph's size.
  root()->BuildVisibleItemsList();
  EXPECT_EQ(root()->GetMaxChildImageSize(), (TSize{24, 12}));
  // A list that goes is dropped, with a recalculation.
  before = container->calculations();
  // Freed directly, without clearing the container's property first: the container itself has to
  // notice and let go of the pointer.
  images->Free();
  EXPECT_EQ(container->ImageOptions()->Images(), nullptr);
  EXPECT_GT(container->calculations(), before);
}

TEST_F(LayoutTest, PositionStabilityFollowsThePreviousSiblings) {
  TdxLayoutGroup* row = group(root(), ldHorizontal);
  auto* first = make<TdxLayoutLabeledItem>(row);
  auto* second = make<TdxLayoutLabeledItem>(row);
  auto* third = make<TdxLayoutLabeledItem>(row);
  // The row starts with three labels at their default left alignment, none of which can push the
  // next one about.
  container->LayoutChanged(false);
  EXPECT_TRUE(first->IsHorzLocalPositionStable());
  EXPECT_TRUE(second->IsHorzLocalPositionStable()) << "the first is left-aligned and stable";
  first->SetAlignHorz(ahClient);
  EXPECT_FALSE(second->IsHorzLocalPositionStable()) << "a client neighbour before it can grow";
  // The third item's direct neighbour is left-aligned, but that neighbour is itself unstable, so
  // the client item at the start of the row unsettles everything after it.
  EXPECT_FALSE(third->IsHorzLocalPositionStable());
  EXPECT_TRUE(second->IsVertLocalPositionStable()) << "a horizontal row does not move items down";
}

}  // namespace
}  // namespace layout_test

#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "platform/ui/canvas.h"

namespace layout_test {
namespace {

// What the caption image looks like drawn: as it is for an enabled item or
// from the disabled list, greyed for a disabled item from the plain list.
TEST_F(LayoutTest, ACaptionImageIsDrawnGreyedOnlyWhenItNeedsToLook) {
  ui::TBitmap red;
  red.SetSize(16, 16);
  red.Canvas()->Brush()->SetColor(ui::clRed);
  red.Canvas()->FillRect(TRect{0, 0, 16, 16});
  red.Canvas()->SetPixels(0, 15, ui::clWhite);  // the transparent colour at the left-bottom
  auto* images = rtl::Create<core::TcxImageList>(form.get());
  images->SetSize(16, 16);
  images->Add(&red, nullptr);
  auto* disabledImages = rtl::Create<core::TcxImageList>(form.get());
  disabledImages->SetSize(16, 16);
  disabledImages->Add(&red, nullptr);
  container->ImageOptions()->SetImages(images);
  auto* item = make<TdxLayoutLabeledItem>(root());
  item->CaptionOptions()->SetImageIndex(0);
  // Each call paints a fresh white 32x32 target, so nothing from an earlier drawing can show. The
  // image covers 8 to 24, which puts the sampled pixel 16, 16 at its centre, away from the white
  // corner pixel.
  auto drawnCentre = [&]() {
    core::TcxBitmap32 target(32, 32, true);
    target.Canvas()->Brush()->SetColor(ui::clWhite);
    target.Canvas()->FillRect(TRect{0, 0, 32, 32});
    dxDrawItemGlyph(target.cxCanvas(), item, TRect{8, 8, 24, 24});
    // The mask keeps the three colour bytes, so the comparisons do not depend on the top one.
    return ui::ColorToRGB(target.Canvas()->Pixels(16, 16)) & 0xFFFFFF;
  };
  const gdi::COLORREF redRgb = ui::ColorToRGB(ui::clRed);
  EXPECT_EQ(drawnCentre(), redRgb) << "enabled: as it is";
  item->SetEnabled(false);
  EXPECT_NE(drawnCentre(), redRgb) << "disabled, from the plain list: greyed";
  container->ImageOptions()->SetDisabledImages(disabledImages);
  // The item is still disabled and both lists hold the same red image, so the colour returns only
  // because the disabled list's image is not greyed again.
  EXPECT_EQ(drawnCentre(), redRgb) << "disabled, from the disabled list: as it is";
  item->CaptionOptions()->SetImageIndex(-1);
  EXPECT_EQ(drawnCentre(), ui::ColorToRGB(ui::clWhite) & 0xFFFFFF) << "no image: nothing drawn";
}

}  // namespace
}  // namespace layout_test
