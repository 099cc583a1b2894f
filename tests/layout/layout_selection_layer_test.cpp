// The selection layer of the layout control, as a person meets it: a child
// window over the layout while customizing that shows the selection and the
// destination of a drag on the screen, lets every click through to the
// layout, follows a scroll and hosts the caption editor.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "lib/core/cxGeometry.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutSelectionLayer.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Channels of a screenshot pixel.
int layerRed(std::uint32_t P) { return int((P >> 16) & 0xFF); }
int layerGreen(std::uint32_t P) { return int((P >> 8) & 0xFF); }
int layerBlue(std::uint32_t P) { return int(P & 0xFF); }

// The lime of the destination marker's corner arrows.
bool layerIsLime(std::uint32_t P) { return layerGreen(P) > 200 && layerRed(P) < 90 && layerBlue(P) < 90; }

int layerCount(const gdi::ImageBGRA& AImage, const TRect& R, const std::function<bool(std::uint32_t)>& AWhich) {
  int result = 0;
  for (int y = std::max(0, int(R.top)); y < std::min(AImage.height, int(R.bottom)); ++y)
    for (int x = std::max(0, int(R.left)); x < std::min(AImage.width, int(R.right)); ++x)
      if (AWhich(AImage.at(x, y))) ++result;
  return result;
}

TPoint layerCentre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

class LayoutSelectionLayerTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(20, 20, 300, 200);
    control->Font()->SetName(u"Tahoma");
    control->Font()->SetHeight(-11);
    win::headless::ProcessMessages();
    for (const char16_t* caption : {u"Bomba um", u"Bomba dois", u"Bomba tres"}) {
      auto* item = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
      item->SetCaption(caption);
      labels.push_back(item);
    }
    edit = rtl::Create<ui::TEdit>(form.get());
    auto* item = static_cast<TdxLayoutItem*>(control->Container()->CreateItem(TdxLayoutItem::classInfo(), control->Items()));
    item->SetCaption(u"Litros");
    item->SetControl(edit);
    edit->SetText(u"1200");
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    if (control) control->SetCustomization(false);
    LayoutTest::TearDown();
  }

  TdxSelectionLayer* layer() const { return control->Container()->ViewInfo()->SelectionLayer(); }
  gdi::ImageBGRA shot() {
    win::headless::ProcessMessages();
    return win::headless::Screenshot(control->Handle());
  }
  TPoint screenCentre(TdxCustomLayoutItem* AItem) {
    return control->ClientToScreen(layerCentre(AItem->ViewInfo()->Bounds()));
  }
  void customize() {
    control->SetCustomization(true);
    win::headless::ProcessMessages();
  }

  TdxLayoutControl* control = nullptr;
  ui::TEdit* edit = nullptr;
  std::vector<TdxCustomLayoutItem*> labels;
};

TEST_F(LayoutSelectionLayerTest, ALayerWindowCoversTheLayoutOnlyWhileCustomizing) {
  EXPECT_EQ(layer(), nullptr) << "made on demand";
  customize();
  ASSERT_NE(layer(), nullptr);
  EXPECT_EQ(layer()->Parent(), control);
  EXPECT_TRUE(layer()->Visible());
  EXPECT_EQ(layer()->BoundsRect(), control->ClientBounds());
  EXPECT_EQ(control->FindItem(layer()), nullptr) << "no item for the window's own window";
  EXPECT_EQ(control->Items()->Count(), 4);
  // The mouse meets the layer, over the items and over the hosted edit alike.
  EXPECT_EQ(win::WindowFromPoint(screenCentre(labels[0])), layer()->Handle());
  const TPoint onEdit = edit->ClientToScreen(TPoint{3, 3});
  EXPECT_EQ(win::WindowFromPoint(onEdit), layer()->Handle());
  control->SetCustomization(false);
  win::headless::ProcessMessages();
  ASSERT_NE(layer(), nullptr);
  EXPECT_FALSE(layer()->Visible());
  EXPECT_EQ(win::WindowFromPoint(onEdit), edit->Handle()) << "the edit takes its clicks again";
}

// A person clicks items through the layer; what the selection claims is what
// the screen shows, and the frame goes with the selection.
TEST_F(LayoutSelectionLayerTest, ClicksThroughTheLayerSelectAndTheScreenShowsIt) {
  customize();
  const gdi::ImageBGRA plain = shot();
  // Pixels inside the item (clear of its neighbours' frames) that the selection changed.
  auto tinted = [&](TdxCustomLayoutItem* AItem, const gdi::ImageBGRA& AImage) {
    const TRect b = AItem->ViewInfo()->Bounds();
    const TRect inner{b.left + 4, b.top + 4, b.right - 4, b.bottom - 4};
    int result = 0;
    for (int y = inner.top; y < inner.bottom; ++y)
      for (int x = inner.left; x < inner.right; ++x) result += AImage.at(x, y) != plain.at(x, y);
    return result;
  };
  struct Step {
    const char* what;
    int item;
    std::vector<win::UINT> keys;
    std::vector<bool> selected;
  } steps[] = {
      {"click", 0, {}, {true, false, false}},
      {"Shift adds", 2, {win::VK_SHIFT}, {true, false, true}},
      {"Ctrl takes away", 0, {win::VK_CONTROL}, {false, false, true}},
      {"a plain click selects one", 1, {}, {false, true, false}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (win::UINT key : step.keys) win::headless::KeyDown(key);
    const TPoint at = screenCentre(labels[step.item]);
    win::headless::Click(at.x, at.y);
    for (win::UINT key : step.keys) win::headless::KeyUp(key);
    const gdi::ImageBGRA image = shot();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(labels[i]->IsSelected(), step.selected[i]) << i;
      if (step.selected[i]) EXPECT_GT(tinted(labels[i], image), 20) << i << " shows its selection";
      else EXPECT_EQ(tinted(labels[i], image), 0) << i << " shows none";
    }
  }
  EXPECT_EQ(edit->Text(), u"1200") << "the hosted edit took no click";
}

// A person drags the first label over the bottom of the last one: the
// marker, lime arrows and all, is on the window's screen while the mouse is
// there, around where the item would land, and gone after the drop.
TEST_F(LayoutSelectionLayerTest, ADragShowsItsDestinationMarkerOnTheScreen) {
  customize();
  const TRect client{0, 0, control->ClientWidth(), control->ClientHeight()};
  EXPECT_EQ(layerCount(shot(), client, layerIsLime), 0);
  const TPoint from = screenCentre(labels[0]);
  win::headless::MouseMove(from.x, from.y);
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  for (int step = 1; step <= 3; ++step) {
    win::headless::MouseMove(from.x + 3 * step, from.y + 3 * step);
    win::headless::ProcessMessages();
  }
  ASSERT_NE(dxLayoutDragAndDropController, nullptr);
  const TRect target = labels[2]->ViewInfo()->Bounds();
  const TPoint to = control->ClientToScreen(TPoint{layerCentre(target).x, target.bottom - 2});
  win::headless::MouseMove(to.x, to.y);
  win::headless::ProcessMessages();
  ASSERT_EQ(dxLayoutDragAndDropController->DragDropInfo().DestinationItem, labels[2]);
  ASSERT_EQ(dxLayoutDragAndDropController->DragDropInfo().DropAreaPart, apBottom);
  const TRect marker = dxLayoutDragAndDropController->GetDestinationBounds();
  ASSERT_FALSE(core::cxRectIsEmpty(marker));
  const gdi::ImageBGRA during = shot();
  // Arrows at the corners: within a few pixels of the marker, nowhere else.
  const TRect nearMarker{marker.left - 9, marker.top - 9, marker.right + 9, marker.bottom + 9};
  EXPECT_GT(layerCount(during, nearMarker, layerIsLime), 4);
  EXPECT_EQ(layerCount(during, client, layerIsLime), layerCount(during, nearMarker, layerIsLime));
  // Its outline, dark red, on the marker's top edge.
  const TRect topEdge{marker.left + 6, marker.top, marker.right - 6, marker.top + 1};
  EXPECT_GT(layerCount(during, topEdge,
                       [](std::uint32_t P) { return layerRed(P) > layerGreen(P) + 25 && layerRed(P) > layerBlue(P) + 25; }),
            0);
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  const gdi::ImageBGRA after = shot();
  EXPECT_EQ(control->Items()->Items(2), labels[0]) << "dropped below the last label";
  EXPECT_EQ(layerCount(after, client, layerIsLime), 0) << "the marker leaves with the drag";
}

// The layer shows a copy of the layout: a scroll by code moves what it
// shows, the selected item's markers included.
TEST_F(LayoutSelectionLayerTest, TheLayerFollowsAScroll) {
  for (int i = 0; i < 20; ++i) {
    auto* item = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
    item->SetCaption(u"Tanque " + rtl::IntToStr(i));
  }
  win::headless::ProcessMessages();
  ASSERT_GT(control->ContentSize().cy, control->ClientSize().cy);
  customize();
  TdxCustomLayoutItem* chosen = control->Items()->Items(5);
  const TPoint at = screenCentre(chosen);
  win::headless::Click(at.x, at.y);
  win::headless::ProcessMessages();
  ASSERT_TRUE(chosen->IsSelected());
  control->SetTopPos(40);
  const gdi::ImageBGRA image = shot();
  std::vector<TRect> selectable, fixed;
  chosen->ViewInfo()->GetSelectionMarkers(selectable, fixed);
  selectable.insert(selectable.end(), fixed.begin(), fixed.end());
  int shown = 0;
  for (const TRect& r : selectable) shown += layerCount(image, r, [](std::uint32_t P) { return (P & 0xFFFFFF) == 0x5387BDu; });
  EXPECT_GT(shown, 0) << "the markers where the scrolled item is";
  // Where the item was before the scroll, its markers are gone.
  const TRect old{selectable[0].left, selectable[0].top + 40, selectable[0].right, selectable[0].bottom + 40};
  EXPECT_EQ(layerCount(image, old, [](std::uint32_t P) { return (P & 0xFFFFFF) == 0x5387BDu; }), 0);
}

// The caption editor lies on the layer; customization ended by code while
// it is open refuses the typed text and leaves no editor on the screen.
TEST_F(LayoutSelectionLayerTest, TheRenameEditorLiesOnTheLayerAndGoesWithIt) {
  customize();
  const TPoint at = screenCentre(labels[1]);
  win::headless::Click(at.x, at.y);
  win::headless::ProcessMessages();
  control->SetFocus();
  win::headless::PressKey(win::VK_F2);
  win::headless::ProcessMessages();
  ASSERT_TRUE(control->IsRenaming());
  auto* editor = reinterpret_cast<ui::TWinControl*>(control->InplaceEdit());
  EXPECT_EQ(editor->Parent(), layer());
  EXPECT_EQ(win::WindowFromPoint(editor->ClientToScreen(TPoint{2, 2})), editor->Handle());
  win::headless::TypeText(u"Novo");
  win::headless::ProcessMessages();
  control->SetCustomization(false);
  win::headless::ProcessMessages();
  EXPECT_FALSE(control->IsRenaming());
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(labels[1]->Caption(), u"Bomba dois");
  // The form can go with the editor made: nothing is freed twice.
  form.reset();
  control = nullptr;
}

// An auto-sized layout far larger than any bitmap (20,000 x 30,000 pixels,
// an item that tall and wide below two labels) on a small form: a person
// customizing it sees the selection of what they click, a drag's marker,
// and the drop, as on a window of a usual size; the layer's picture is no
// larger than the part of the window in sight.
TEST_F(LayoutSelectionLayerTest, ALayoutTallerThanAnyBitmapCustomizesAsAnyOther) {
  TdxCustomLayoutItem* tall = control->Container()->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), control->Items());
  tall->SetWidth(20000);
  tall->SetHeight(30000);
  control->Items()->SetAlignHorz(ahLeft);
  control->Items()->SetAlignVert(avTop);
  for (TdxCustomLayoutItem* label : labels) label->SetAlignHorz(ahLeft);
  control->SetAutoSize(true);
  win::headless::ProcessMessages();
  ASSERT_GT(control->Height(), 30000);
  ASSERT_GT(control->Width(), 20000);
  customize();
  ASSERT_NE(layer(), nullptr);
  ASSERT_TRUE(layer()->Visible());
  // The picture the layer keeps: the part of the window within the form.
  EXPECT_EQ(layer()->SelectionImage()->Width(), form->ClientWidth() - control->Left());
  EXPECT_EQ(layer()->SelectionImage()->Height(), form->ClientHeight() - control->Top());
  // The screen, where the form shows the top left of the window.
  auto screenShot = [] {
    win::headless::ProcessMessages();
    return win::headless::Screenshot();
  };
  auto onScreen = [&](const TRect& R) {
    const TPoint a = control->ClientToScreen(TPoint{R.left, R.top});
    const TPoint b = control->ClientToScreen(TPoint{R.right, R.bottom});
    return TRect{a.x, a.y, b.x, b.y};
  };
  const gdi::ImageBGRA plain = screenShot();
  auto tinted = [&](TdxCustomLayoutItem* AItem, const gdi::ImageBGRA& AImage) {
    const TRect b = onScreen(AItem->ViewInfo()->Bounds());
    const TRect inner{b.left + 4, b.top + 4, std::min(int(b.right) - 4, 600), std::min(int(b.bottom) - 4, 400)};
    int result = 0;
    for (int y = inner.top; y < inner.bottom; ++y)
      for (int x = inner.left; x < inner.right; ++x) result += AImage.at(x, y) != plain.at(x, y);
    return result;
  };
  // A drag of the first label below the second: its marker on the screen, then the drop.
  const TPoint from = screenCentre(labels[0]);
  win::headless::MouseMove(from.x, from.y);
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  for (int step = 1; step <= 3; ++step) {
    win::headless::MouseMove(from.x + 3 * step, from.y + 3 * step);
    win::headless::ProcessMessages();
  }
  const TRect target = labels[1]->ViewInfo()->Bounds();
  const TPoint to = control->ClientToScreen(TPoint{layerCentre(target).x, target.bottom - 2});
  win::headless::MouseMove(to.x, to.y);
  const gdi::ImageBGRA during = screenShot();
  ASSERT_NE(dxLayoutDragAndDropController, nullptr);
  EXPECT_EQ(dxLayoutDragAndDropController->DragDropInfo().DestinationItem, labels[1]);
  EXPECT_EQ(dxLayoutDragAndDropController->DragDropInfo().DropAreaPart, apBottom);
  const TRect marker = onScreen(dxLayoutDragAndDropController->GetDestinationBounds());
  const TRect nearMarker{marker.left - 9, marker.top - 9, marker.right + 9, marker.bottom + 9};
  EXPECT_GT(layerCount(during, nearMarker, layerIsLime), 4) << "the marker's arrows";
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(control->Items()->Items(1), labels[0]) << "dropped below the second label";
  for (TdxCustomLayoutItem* item : {labels[1], tall}) {
    SCOPED_TRACE(rtl::StringToUtf8(item->Name()));
    const TRect b = item->ViewInfo()->Bounds();
    const TPoint at = control->ClientToScreen(TPoint{(b.left + std::min(int(b.right), 300)) / 2,
                                                     (b.top + std::min(int(b.bottom), 300)) / 2});
    win::headless::Click(at.x, at.y);
    const gdi::ImageBGRA image = screenShot();
    EXPECT_TRUE(item->IsSelected());
    EXPECT_GT(tinted(item, image), 20) << "the selection shows";
  }
  control->SetCustomization(false);
  control->SetAutoSize(false);
}

}  // namespace
}  // namespace layout_test
