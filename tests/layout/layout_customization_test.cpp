// Customizing a layout, as far as the model and the view infos take part:
// an item carried by the layout's drag measures by its caption (empty space,
// splitters), a view info's clicks select its item and start renaming its
// caption, and the container keeps the item being renamed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lookandfeel/cxControls.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

using lookandfeel::TcxDragAndDropState;
using ui::TShiftState;
using ui::TShiftStateItem;

// The window a drag starts in: a control hosting the test container.
class CustomizationHostControl : public lookandfeel::TcxControl, public IdxLayoutContainerOwner {
  RTL_CLASS(CustomizationHostControl, lookandfeel::TcxControl)

 public:
  using lookandfeel::TcxControl::TcxControl;
  // The drag's state as the control's drag machinery sets it.
  using lookandfeel::TcxControl::SetDragAndDropState;
  TdxLayoutContainer* container = nullptr;
  TdxLayoutContainer* GetContainer() override { return container; }
};

// The run-time rule of selecting: Ctrl takes a selected component out,
// without Shift or Ctrl the selection starts over.
class CustomizationSelection : public IdxLayoutDesignerHelper {
 public:
  std::vector<TComponent*> selected;
  bool IsComponentSelected(TComponent* AComponent) override {
    return std::find(selected.begin(), selected.end(), AComponent) != selected.end();
  }
  void SelectComponent(TComponent* AComponent, TShiftState AShift) override {
    if (AShift.contains(TShiftStateItem::ssCtrl) && IsComponentSelected(AComponent)) {
      selected.erase(std::find(selected.begin(), selected.end(), AComponent));
      return;
    }
    if (!AShift.contains(TShiftStateItem::ssShift) && !AShift.contains(TShiftStateItem::ssCtrl)) selected.clear();
    if (!IsComponentSelected(AComponent)) selected.push_back(AComponent);
  }
  void ClearSelection() override { selected.clear(); }
};

class LayoutCustomizationTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<CustomizationHostControl>(form.get());
    control->SetParent(form.get());
    control->container = container;
    container->SetSelectionHelper(&selection);
  }
  void TearDown() override {
    drag.reset();
    control->SetDragAndDropState(TcxDragAndDropState::ddsNone);
    container->SetSelectionHelper(nullptr);
    LayoutTest::TearDown();
  }
  // The layout's drag carries AItem, started or under way.
  void carry(TdxCustomLayoutItem* AItem, TcxDragAndDropState AState) {
    drag = std::make_unique<TdxLayoutCustomDragAndDropObject>(control);
    drag->Init(AItem, TPoint{5, 5});
    dxLayoutDragAndDropObject = drag.get();
    control->SetDragAndDropState(AState);
  }
  static std::unique_ptr<TdxCustomLayoutItemViewInfo> viewInfo(TdxCustomLayoutItem* AItem) {
    return dxLayoutCreateItemViewInfo(nullptr, AItem, nullptr);
  }

  CustomizationHostControl* control = nullptr;
  CustomizationSelection selection;
  std::unique_ptr<TdxLayoutCustomDragAndDropObject> drag;
};

// Only an item carried past the start of the drag is dragged; the drag
// object knows its container through the control, and forgets an item
// freed under it.
TEST_F(LayoutCustomizationTest, GrabbedAndDraggedFollowTheLayoutsDrag) {
  auto* space = make<TdxLayoutEmptySpaceItem>(root());
  auto* other = make<TdxLayoutLabeledItem>(root());
  EXPECT_FALSE(space->IsGrabbed());
  carry(space, TcxDragAndDropState::ddsStarting);
  EXPECT_EQ(drag->Container(), container);
  EXPECT_TRUE(space->IsGrabbed());
  EXPECT_FALSE(space->IsDragged());
  EXPECT_FALSE(other->IsGrabbed());
  control->SetDragAndDropState(TcxDragAndDropState::ddsInProcess);
  EXPECT_TRUE(space->IsDragged());
  EXPECT_FALSE(other->IsDragged());
  space->Free();
  EXPECT_EQ(drag->SourceItem(), nullptr);
  drag.reset();
  EXPECT_EQ(dxLayoutDragAndDropObject, nullptr);
  EXPECT_FALSE(other->IsGrabbed());
}

// Empty space and splitters measure as their caption's text while dragged
// with a caption; otherwise as their own small size, offsets included.
TEST_F(LayoutCustomizationTest, DraggedItemsMeasureAsTheirCaption) {
  struct Case {
    const char* what;
    bool splitter;
    const char16_t* caption;
    TcxDragAndDropState state;
    bool byCaption;
  };
  const Case cases[] = {
      {"space at rest", false, u"Space", TcxDragAndDropState::ddsNone, false},
      {"space grabbed, still at rest", false, u"Space", TcxDragAndDropState::ddsStarting, false},
      {"space dragged", false, u"Space", TcxDragAndDropState::ddsInProcess, true},
      {"space dragged, longer caption", false, u"Empty space item", TcxDragAndDropState::ddsInProcess, true},
      {"space dragged without caption", false, u"", TcxDragAndDropState::ddsInProcess, false},
      {"splitter at rest", true, u"Splitter", TcxDragAndDropState::ddsNone, false},
      {"splitter dragged", true, u"Splitter", TcxDragAndDropState::ddsInProcess, true},
  };
  int previousCaptionWidth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TdxCustomLayoutItem* item = c.splitter ? static_cast<TdxCustomLayoutItem*>(make<TdxLayoutSplitterItem>(root()))
                                           : make<TdxLayoutEmptySpaceItem>(root());
    item->SetCaption(c.caption);
    item->Offsets()->SetLeft(3);
    item->Offsets()->SetTop(4);
    std::unique_ptr<TdxCustomLayoutItemViewInfo> rest = viewInfo(item);
    const int restWidth = rest->CalculateWidth();
    const int restHeight = rest->CalculateHeight();
    if (c.state != TcxDragAndDropState::ddsNone) carry(item, c.state);
    std::unique_ptr<TdxCustomLayoutItemViewInfo> vi = viewInfo(item);
    const TSize text = vi->CaptionViewInfo()->GetTextSize();
    if (c.byCaption) {
      // The text's own extent (one pixel more each way), no offsets.
      EXPECT_GT(text.cx, 10);
      EXPECT_EQ(vi->CalculateWidth(), text.cx);
      EXPECT_EQ(vi->CalculateHeight(), text.cy);
      EXPECT_EQ(vi->CalculateMinWidth(), text.cx);
      EXPECT_NE(text.cx, previousCaptionWidth);
      previousCaptionWidth = text.cx;
    } else {
      EXPECT_EQ(vi->CalculateWidth(), restWidth);
      EXPECT_EQ(vi->CalculateHeight(), restHeight);
      if (!c.splitter) {
        EXPECT_EQ(restWidth, 3 + 2);
        EXPECT_EQ(restHeight, 4 + 2);
      }
    }
    vi.reset();
    rest.reset();
    drag.reset();
    control->SetDragAndDropState(TcxDragAndDropState::ddsNone);
    item->Free();
  }
}

// A dragged empty space lays its caption over its whole rectangle; a
// dragged splitter only once it is out of the layout.
TEST_F(LayoutCustomizationTest, DraggedItemsPlaceTheirCaption) {
  auto* space = make<TdxLayoutEmptySpaceItem>(root());
  space->SetCaption(u"Space");
  auto* splitter = make<TdxLayoutSplitterItem>(root());
  splitter->SetCaption(u"Splitter");
  const TRect r{10, 20, 110, 40};
  for (TdxCustomLayoutItem* item : {static_cast<TdxCustomLayoutItem*>(space), static_cast<TdxCustomLayoutItem*>(splitter)}) {
    carry(item, TcxDragAndDropState::ddsInProcess);
    std::unique_ptr<TdxCustomLayoutItemViewInfo> vi = viewInfo(item);
    vi->Calculate(r);
    const bool shown = item == space;
    EXPECT_EQ(vi->CaptionViewInfo()->BoundsRect() == r, shown) << rtl::StringToUtf8(item->Name());
    if (item == splitter) {
      splitter->SetParent(nullptr);  // taken out of the layout, as a drag does
      std::unique_ptr<TdxCustomLayoutItemViewInfo> out = viewInfo(item);
      out->Calculate(r);
      EXPECT_EQ(out->CaptionViewInfo()->BoundsRect(), r);
      EXPECT_NE(out->CaptionViewInfo()->TextAreaBounds(), TRect{});
    }
    drag.reset();
  }
}

// Clicks on an item's view info while customizing, as a person makes them.
TEST_F(LayoutCustomizationTest, ClicksSelectAndADoubleClickRenames) {
  auto* a = make<TdxLayoutLabeledItem>(root());
  a->SetCaption(u"Plate");
  auto* b = make<TdxLayoutLabeledItem>(root());
  b->SetCaption(u"Fuel");
  auto* hidden = make<TdxLayoutLabeledItem>(root());
  hidden->SetCaption(u"Hidden caption");
  hidden->CaptionOptions()->SetVisibleElements({cveImage});
  std::unique_ptr<TdxCustomLayoutItemViewInfo> va = viewInfo(a), vb = viewInfo(b), vh = viewInfo(hidden),
                                               vroot = viewInfo(root());
  va->Calculate(TRect{0, 0, 120, 20});
  vb->Calculate(TRect{0, 30, 120, 50});
  vh->Calculate(TRect{0, 60, 120, 80});
  const TShiftState left{TShiftStateItem::ssLeft};
  const TShiftState right{TShiftStateItem::ssRight};

  struct Step {
    const char* what;
    TdxCustomLayoutItemViewInfo* target;
    ui::TMouseButton button;
    TShiftState shift;
    std::vector<TComponent*> selected;
  };
  const Step steps[] = {
      {"a left click selects a alone", va.get(), ui::mbLeft, left, {a}},
      {"a left click on b selects b alone", vb.get(), ui::mbLeft, left, {b}},
      {"shift adds a", va.get(), ui::mbLeft, left + TShiftStateItem::ssShift, {b, a}},
      {"a right click on a selected item keeps both", va.get(), ui::mbRight, right, {b, a}},
      {"a right click on an unselected item selects it alone", vh.get(), ui::mbRight, right, {hidden}},
      {"ctrl adds b", vb.get(), ui::mbLeft, left + TShiftStateItem::ssCtrl, {hidden, b}},
      {"ctrl on a selected item takes it out", vb.get(), ui::mbLeft, left + TShiftStateItem::ssCtrl, {hidden}},
  };
  for (const Step& s : steps) {
    s.target->CustomizationMouseDown(s.button, s.shift, 5, 5);
    EXPECT_EQ(selection.selected, s.selected) << s.what;
    EXPECT_EQ(container->RenamingItem(), nullptr) << s.what;
  }
  EXPECT_TRUE(vh->GetSelected());
  EXPECT_FALSE(va->GetSelected());

  // A left double click selects and starts renaming over the caption's text.
  va->CustomizationMouseDown(ui::mbLeft, left + TShiftStateItem::ssDouble, 5, 5);
  EXPECT_EQ(selection.selected, std::vector<TComponent*>{a});
  ASSERT_EQ(container->RenamingItem(), a);
  TRect text = va->CaptionViewInfo()->TextAreaBounds();
  EXPECT_EQ(container->RenameBounds(), (TRect{text.left - 1, text.top - 1, text.right, text.bottom}));
  container->EndRename(u"Vehicle plate");
  EXPECT_EQ(a->Caption(), u"Vehicle plate");
  EXPECT_EQ(container->RenamingItem(), nullptr);

  // No renaming for the root, a caption whose text is not shown, or a
  // double click of the right button too.
  vroot->CustomizationMouseDown(ui::mbLeft, left + TShiftStateItem::ssDouble, 5, 5);
  vh->CustomizationMouseDown(ui::mbLeft, left + TShiftStateItem::ssDouble, 5, 65);
  vb->CustomizationMouseDown(ui::mbLeft, left + TShiftStateItem::ssDouble + TShiftStateItem::ssRight, 5, 35);
  EXPECT_EQ(container->RenamingItem(), nullptr);
  EXPECT_FALSE(vroot->CanInplaceRename());
  EXPECT_FALSE(vh->CanInplaceRename());

  // An item freed while being renamed is forgotten; cancelling keeps the caption.
  vb->CustomizationMouseDown(ui::mbLeft, left + TShiftStateItem::ssDouble, 5, 35);
  ASSERT_EQ(container->RenamingItem(), b);
  container->CancelRename();
  EXPECT_EQ(b->Caption(), u"Fuel");
  vb->CustomizationMouseDown(ui::mbLeft, left + TShiftStateItem::ssDouble, 5, 35);
  vb.reset();
  b->Free();
  EXPECT_EQ(container->RenamingItem(), nullptr);
}

}  // namespace
}  // namespace layout_test
