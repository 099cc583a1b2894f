// The grid-view layout container over a table view's columns: root
// alignment, item names and captions, the stored grid item, a column freed
// under its layout item, the data cell's paint states, the tab order, the
// caption colour and the customization image of an editor on real pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/layout/dxLayoutPainters.h"
#include "platform/rtl/streams.h"
#include "tests/gridviews/gridviews_layout_container_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridCustomLayoutItemViewInfo;
using gridviews::TcxGridViewLayoutItemDataCellViewInfo;
using lookandfeel::TcxButtonState;

// Turns the UTF-16 strings into std::string so that they compare with plain literals and print
// readably when an expectation fails.
std::string layoutContainerText(const String& AText) { return rtl::StringToUtf8(AText); }

// Each flag acts on its own axis: stretching the width turns only the horizontal alignment to
// client, stretching the height only the vertical one.
TEST_F(GridLayoutContainerTest, RootAlignmentFollowsTheStretchFlags) {
  struct Case {
    bool width, height;
    layout::TdxLayoutAlignHorz horz;
    layout::TdxLayoutAlignVert vert;
  };
  // One container serves the four cases in turn, so going back is covered too: the second case
  // sets ahClient and the third must bring ahLeft back.
  for (const Case& c : {Case{false, false, layout::ahLeft, layout::avTop}, Case{true, false, layout::ahClient, layout::avTop},
                        Case{false, true, layout::ahLeft, layout::avClient},
                        Case{true, true, layout::ahClient, layout::avClient}}) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " height " << c.height);
    container->stretchWidth = c.width;
    container->stretchHeight = c.height;
    container->CalculateRootAlignment();
    EXPECT_EQ(container->Root()->AlignHorz(), c.horz);
    EXPECT_EQ(container->Root()->AlignVert(), c.vert);
  }
}

// The numbers in the names follow the order in which addAll returned the items, counting from 1,
// so items[0] ends in 1.
TEST_F(GridLayoutContainerTest, ItemsTakeTheViewsNameTheFormAsOwnerAndCannotBeDeleted) {
  auto items = addAll();
  EXPECT_EQ(layoutContainerText(items[0]->Name()), "tvOrdersLayoutItem1");
  EXPECT_EQ(layoutContainerText(items[1]->Name()), "tvOrdersLayoutItem2");
  EXPECT_EQ(layoutContainerText(items[2]->Name()), "tvOrdersLayoutItem3");
  EXPECT_EQ(items[0]->Owner(), view->Owner());
  EXPECT_EQ(container->GetItemsParent(), view->Site());
  EXPECT_FALSE(container->HighlightRoot());
  for (TcxGridCustomLayoutItem* item : items) EXPECT_FALSE(item->CanDelete());
}

TEST_F(GridLayoutContainerTest, CaptionTextComesFromTheUserOrTheGridItemAndIsNeverStreamed) {
  TcxGridCustomLayoutItem* byGrid = container->addItem(customer);
  TcxGridCustomLayoutItem* byUser = container->addItem(city);
  TcxGridCustomLayoutItem* none = container->addItem(nullptr);
  // This flag decides whose caption wins. byGrid gets a SetCaption as well but not the flag, and
  // goes on showing its column's caption.
  byUser->SetIsUserDefined(true);
  byUser->SetCaption(u"Where");
  byGrid->SetCaption(u"ignored while the grid item names it");
  struct Case {
    TcxGridCustomLayoutItem* item;
    std::string caption;
  };
  // The item without a grid item and without the user flag has nowhere to take a caption from and
  // must give an empty one.
  for (const Case& c : {Case{byGrid, "Customer"}, Case{byUser, "Where"}, Case{none, ""}}) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(layoutContainerText(c.item->Caption()), c.caption);
    EXPECT_FALSE(c.item->CaptionOptions()->IsTextStored());
  }
  // The grid item's caption changing shows at once.
  customer->SetCaption(u"Client");
  EXPECT_EQ(layoutContainerText(byGrid->Caption()), "Client");
}

TEST_F(GridLayoutContainerTest, StoredLayoutKeepsTheGridItemsObjectNameAndRestoresIt) {
  container->addItem(customer, nullptr, TcxGridCustomLayoutItem::classInfo());
  auto* item = static_cast<TcxGridCustomLayoutItem*>(container->Root()->Items(0));
  rtl::Variant value;
  // The link is stored as the column's component name, not as its caption or a pointer, so it can
  // be found again after loading.
  item->GetStoredPropertyValue(u"GridViewItem", value);
  EXPECT_EQ(layoutContainerText(rtl::VarToStr(value)), "colCustomer");

  rtl::TMemoryStream stream;
  container->StoreToStream(&stream);
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  const std::u16string name = u"colCustomer";
  // The same name as raw UTF-16 bytes: 11 characters make 22 bytes. The search below accepts
  // either encoding, so the test does not depend on how the stream writes strings.
  const std::string name16(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  EXPECT_TRUE(bytes.find("colCustomer") != std::string::npos || bytes.find(name16) != std::string::npos);

  // Restored, the name waits for the owner to resolve it; the link stays.
  item->SetGridViewItemName(u"");
  // Storing left the position behind the written bytes; without the rewind the restore would start
  // reading at the end.
  stream.SetPosition(0);
  container->RestoreFromStream(&stream);
  // Looked up by name instead of using the old pointer, so the test does not rely on restoring
  // into the same object.
  auto* restored = static_cast<TcxGridCustomLayoutItem*>(container->FindItem(u"tvOrdersLayoutItem1"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(layoutContainerText(restored->GridViewItemName()), "colCustomer");
  // The caption read back is the one to give the grid item.
  ASSERT_TRUE(restored->GridCaptionOptions()->GridItemCaption().has_value());
  EXPECT_EQ(layoutContainerText(*restored->GridCaptionOptions()->GridItemCaption()), "Customer");
}

TEST_F(GridLayoutContainerTest, CustomizationCopyTakesTheGridItemsAndGivesBackTheRenamedCaption) {
  auto items = addAll();
  auto* copy = rtl::Create<TestGridLayoutContainer>(view);
  copy->Initialize();
  // The copy's items are new objects, but each must point back to its original through
  // GetObjectForSelect and show the same column as that original.
  copy->CopyStructure(container);
  std::vector<grid::TcxCustomGridTableItem*> shown;
  for (int i = 0; i < copy->Root()->Count(); ++i) {
    auto* item = dynamic_cast<TcxGridCustomLayoutItem*>(copy->Root()->Items(i));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetObjectForSelect(), items[static_cast<std::size_t>(i)]);
    shown.push_back(item->GridViewItem());
  }
  EXPECT_EQ(shown, (std::vector<grid::TcxCustomGridTableItem*>{customer, city, amount}));

  // Renamed in the copy, moved last; only OK's copy back reaches the column.
  auto* renamed = static_cast<TcxGridCustomLayoutItem*>(copy->Root()->Items(0));
  // The rename text comes without the accelerator mark: the column's own caption is "&Customer",
  // as the check before the copy back shows.
  EXPECT_EQ(layoutContainerText(renamed->GetInplaceRenameCaption()), "Customer");
  renamed->SetInplaceRenameCaption(u"Client");
  // Index 2 is the last place of three, so the copy's order becomes city, amount, customer.
  renamed->Move(copy->Root(), 2);
  EXPECT_EQ(layoutContainerText(customer->Caption()), "&Customer");
  container->CopyStructure(copy);
  EXPECT_EQ(layoutContainerText(customer->Caption()), "Client");
  // Copying back moves the existing item and does not replace it: the pointer taken before the
  // copy is now found at index 2, and the count below stays at three.
  EXPECT_EQ(container->Root()->Items(2), items[0]);
  EXPECT_EQ(items[0]->GridViewItem(), customer);
  EXPECT_EQ(container->AbsoluteItemCount(), 3);
  // The copy had shown the same columns, so freeing it must not cut the links of the original
  // items; the last check looks for that.
  copy->Free();
  EXPECT_EQ(items[0]->GridViewItem(), customer);
}

TEST_F(GridLayoutContainerTest, FreedColumnLeavesItsItemWithoutControlAndOutOfTheCustomizationLists) {
  auto items = addAll();
  calculate();
  container->SetCustomization(true);
  // These two hold before the column is freed, so the false results further down can only come
  // from freeing it.
  ASSERT_TRUE(items[1]->HasControl());
  ASSERT_TRUE(items[1]->IsVisibleForCustomization());
  city->Free();
  // The fixture's pointer would dangle after Free, so it is cleared at once.
  city = nullptr;
  EXPECT_EQ(items[1]->GridViewItem(), nullptr);
  EXPECT_FALSE(items[1]->HasControl());
  EXPECT_FALSE(items[1]->IsVisibleForCustomization());
  // The item outlives its column: it stays in the container, merely without a grid item, a control
  // or a caption.
  EXPECT_EQ(items[1]->Container(), container);
  EXPECT_EQ(layoutContainerText(items[1]->Caption()), "");
  // Laying out, painting and ordering the rest never reach the freed column.
  calculate();
  core::TcxBitmap32 bitmap(320, 240, true);
  layout::dxLayoutPaintContainer(container, bitmap.cxCanvas());
  std::vector<grid::TcxCustomGridTableItem*> order;
  container->gridViewInfo()->PopulateTabOrderList(order);
  EXPECT_EQ(order, (std::vector<grid::TcxCustomGridTableItem*>{customer, amount}));
  container->SetCustomization(false);
}

TEST_F(GridLayoutContainerTest, TabOrderWalksGroupsAndSkipsHiddenAndDisabledItems) {
  // The structure is built inside one update and calculated only after EndUpdate, so the tab order
  // is read from a finished layout.
  container->BeginUpdate();
  TcxGridColumn* phone = addColumn("colPhone");
  TcxGridColumn* notes = addColumn("colNotes");
  // Created before amount's item is added, the group is the root's first child. The walk goes into
  // it first and meets customer, phone (hidden) and city, then amount, notes (disabled) and the
  // item without a column, which leaves customer, city, amount.
  auto* group = static_cast<layout::TdxCustomLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
  container->addItem(amount);
  container->addItem(customer, group);
  TcxGridCustomLayoutItem* hidden = container->addItem(phone, group);
  container->addItem(city, group);
  TcxGridCustomLayoutItem* disabled = container->addItem(notes);
  container->addItem(nullptr);
  hidden->SetVisible(false);
  disabled->SetEnabled(false);
  container->EndUpdate();
  calculate();
  std::vector<grid::TcxCustomGridTableItem*> order;
  container->gridViewInfo()->PopulateTabOrderList(order);
  // The group came first, so its items lead.
  EXPECT_EQ(order, (std::vector<grid::TcxCustomGridTableItem*>{customer, city, amount}));
}

// A data cell of a layout item whose inputs the test sets.
class TestLayoutDataCell : public TcxGridViewLayoutItemDataCellViewInfo {
  RTL_CLASS(TestLayoutDataCell, TcxGridViewLayoutItemDataCellViewInfo)

 public:
  using TcxGridViewLayoutItemDataCellViewInfo::TcxGridViewLayoutItemDataCellViewInfo;
  // Not owned. Null stands for a cell whose layout item has no view info, which the end of the
  // caption colour test uses.
  TcxGridCustomLayoutItemViewInfo* layoutItemViewInfo = nullptr;
  bool focused = false;
  bool itemHotTrack = false;
  bool controlFocused = true;
  bool editorActive = false;
  ui::TColor captionColor = ui::clDefault;

  TcxGridCustomLayoutItemViewInfo* GetLayoutItemViewInfoInstance() override { return layoutItemViewInfo; }
  bool GetFocused() override { return focused; }
  // Fills in the text colour only; the other fields keep what the caller put there.
  void GetCaptionParams(core::TcxViewParams& AParams) override { AParams.TextColor = captionColor; }

 protected:
  // Hot tracking reaches the cell through this override, so itemHotTrack stands in for the layout
  // item's own setting.
  bool InvalidateOnStateChange() override { return itemHotTrack; }
  // Answered from a field so that the paint states can be tested without moving the real window
  // focus.
  bool IsGridControlFocused() override { return controlFocused; }
  bool IsEditorActive() override { return editorActive; }
};

class GridLayoutDataCellTest : public GridLayoutContainerTest {
 protected:
  // Gives the record a cell is built on. It belongs to the view's view info and may be null, so
  // the paint state test asserts it before use.
  grid::TcxCustomGridRecordViewInfo* firstRecord() {
    auto* viewInfo = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
    return viewInfo->RecordsViewInfo()->Items(0);
  }
};

TEST_F(GridLayoutDataCellTest, PaintStateAndTransparentValueFollowFocusStateAndHotTracking) {
  using grid::TcxGridCellState;
  ASSERT_NE(firstRecord(), nullptr);
  TestLayoutDataCell cell(firstRecord(), customer);
  struct Case {
    bool focused, hot;
    TcxGridCellState state;
    bool controlFocused, editorActive;
    TcxButtonState paint;
    bool transparent;
  };
  // The rows follow one order of precedence. Hot tracking with gcsSelected gives hot, even when
  // focused. Otherwise a focused cell is pressed while the grid control has the focus and disabled
  // while it has not, and an unfocused one is normal. The value is transparent only when the state
  // is hot and no editor is active: rows five and six differ in the editor alone.
  const Case cases[] = {
      {false, false, TcxGridCellState::gcsSelected, true, false, TcxButtonState::cxbsNormal, false},
      {false, true, TcxGridCellState::gcsSelected, true, false, TcxButtonState::cxbsHot, true},
      {false, true, TcxGridCellState::gcsNone, true, false, TcxButtonState::cxbsNormal, false},
      {true, false, TcxGridCellState::gcsPressed, true, false, TcxButtonState::cxbsPressed, false},
      {true, true, TcxGridCellState::gcsSelected, true, false, TcxButtonState::cxbsHot, true},
      {true, true, TcxGridCellState::gcsSelected, true, true, TcxButtonState::cxbsHot, false},
      {true, false, TcxGridCellState::gcsSelected, false, false, TcxButtonState::cxbsDisabled, false},
      {true, false, TcxGridCellState::gcsNone, true, false, TcxButtonState::cxbsPressed, false},
      {true, true, TcxGridCellState::gcsNone, false, false, TcxButtonState::cxbsDisabled, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    cell.focused = c.focused;
    cell.itemHotTrack = c.hot;
    cell.controlFocused = c.controlFocused;
    cell.editorActive = c.editorActive;
    // Set after the flags, so that anything SetState asks of the overrides is answered with this
    // row's values.
    cell.SetState(c.state);
    EXPECT_EQ(cell.GetPaintState(), c.paint);
    EXPECT_EQ(cell.IsValueTransparent(), c.transparent);
    EXPECT_FALSE(cell.GetTransparent());
    EXPECT_TRUE(cell.HasFocusRect());
  }
}

TEST_F(GridLayoutDataCellTest, CellFollowsItsLayoutItemAndGivesItsCaptionColour) {
  auto items = addAll();
  TestLayoutDataCell cell(firstRecord(), customer);
  cell.captionColor = ui::clRed;
  // The item keeps a plain pointer to a cell on this test's stack, so it has to be cleared again
  // before the test ends.
  static_cast<TestGridLayoutItem*>(items[0])->cell = &cell;
  calculate();
  auto* withCell = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[0]->ViewInfo());
  auto* withoutCell = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[1]->ViewInfo());
  ASSERT_NE(withCell, nullptr);
  cell.layoutItemViewInfo = withCell;
  // The position passed in does not decide the bounds: the cell takes those of its layout item, as
  // the check below shows.
  cell.Calculate(0, 0);
  EXPECT_TRUE(cell.Visible());
  EXPECT_EQ(cell.Bounds, withCell->OriginalBounds());
  EXPECT_EQ(withCell->CaptionViewInfo()->GetTextColor(), ui::clRed);
  EXPECT_NE(withoutCell->CaptionViewInfo()->GetTextColor(), ui::clRed);
  // An item without a cell falls back to the colour of its caption options.
  EXPECT_EQ(withoutCell->CaptionViewInfo()->GetTextColor(),
            withoutCell->CaptionViewInfo()->GetOptions()->GetTextColor());

  // In customization the captions are painted: red only where the cell says so.
  container->SetCustomization(true);
  calculate();
  // Fetched again because the view infos read before the change of mode and the new calculation
  // may no longer be current.
  withCell = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[0]->ViewInfo());
  withoutCell = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[1]->ViewInfo());
  core::TcxBitmap32 bitmap(320, 240, true);
  bitmap.cxCanvas()->FillRect(TRect{0, 0, 320, 240}, ui::clWhite);
  layout::dxLayoutPaintContainer(container, bitmap.cxCanvas());
  // Counts clearly red pixels; right and bottom are exclusive. TColor keeps red in its low byte,
  // so clRed splits into 255, 0, 0. The loose limits also take in smoothed edges of the letters,
  // while white fails on green and blue.
  auto redPixels = [&](const TRect& R) {
    int count = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) {
        const ui::TColor c = bitmap.Canvas()->Pixels(x, y);
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        if (r > 160 && g < 90 && b < 90) ++count;
      }
    return count;
  };
  EXPECT_GT(redPixels(withCell->CaptionViewInfo()->BoundsRect()), 5);
  EXPECT_EQ(redPixels(withoutCell->CaptionViewInfo()->BoundsRect()), 0);
  // Unlinks the cell while it still exists; the fixture's items are torn down after this local is
  // gone.
  static_cast<TestGridLayoutItem*>(items[0])->cell = nullptr;
  container->SetCustomization(false);

  // Without its layout item's view info the cell is left as it was.
  cell.layoutItemViewInfo = nullptr;
  EXPECT_FALSE(cell.IsVisibleInLayout());
  EXPECT_FALSE(cell.CanFocus());
}

TEST_F(GridLayoutContainerTest, ItemsPaintOnlyInCustomizationWithTheEditorTinted) {
  auto items = addAll();
  // Calculates first and starts each picture on white, so the pictures taken before and during
  // customization can be compared.
  auto paint = [&] {
    calculate();
    auto bitmap = std::make_unique<core::TcxBitmap32>(320, 240, true);
    bitmap->cxCanvas()->FillRect(TRect{0, 0, 320, 240}, ui::clWhite);
    layout::dxLayoutPaintContainer(container, bitmap->cxCanvas());
    return bitmap;
  };
  auto* viewInfo = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[0]->ViewInfo());
  calculate();
  // Read after the calculation, since the view info has to describe the layout just made.
  viewInfo = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[0]->ViewInfo());
  ASSERT_NE(viewInfo, nullptr);
  const TRect edit = viewInfo->ControlViewInfo()->ControlBounds();
  // Makes sure the probe point, 6 pixels in from the right edge at half height, lies well inside
  // the editor.
  ASSERT_GT(edit.right - edit.left, 40);
  ASSERT_GT(edit.bottom - edit.top, 10);
  const TPoint probe{edit.right - 6, (edit.top + edit.bottom) / 2};

  // Outside customization the grid's cells draw the values: nothing here.
  auto plain = paint();
  const TRect root = container->ViewInfo()->ItemsViewInfo()->Bounds();
  // The bottom right pixel inside the root's bounds serves as the background sample; the probe
  // must match it as long as nothing is painted.
  const ui::TColor background = plain->Canvas()->Pixels(root.right - 1, root.bottom - 1);
  EXPECT_EQ(plain->Canvas()->Pixels(probe.x, probe.y), background);

  container->SetCustomization(true);
  auto customizing = paint();
  viewInfo = static_cast<TcxGridCustomLayoutItemViewInfo*>(items[0]->ViewInfo());
  // The editor must not have moved with the mode, or the probe would hit another place in the
  // second picture.
  ASSERT_EQ(viewInfo->ControlViewInfo()->ControlBounds(), edit);
  // The empty editor (window colour) under 0x00100005 at alpha 32.
  const ui::TColor window = ui::ColorToRGB(ui::clWindow);
  // Mixes tint and ground by alpha 32 of 255. On a white window the red channel gives (5 * 32 +
  // 255 * 223) / 255 = 223, green 223 and blue 225. The checks allow a difference of 2 for
  // rounding.
  auto blend = [](int AUnder, int ATint) { return (ATint * 32 + AUnder * (255 - 32)) / 255; };
  const ui::TColor c = customizing->Canvas()->Pixels(probe.x, probe.y);
  EXPECT_NEAR(c & 0xFF, blend(window & 0xFF, 0x05), 2);
  EXPECT_NEAR((c >> 8) & 0xFF, blend((window >> 8) & 0xFF, 0x00), 2);
  EXPECT_NEAR((c >> 16) & 0xFF, blend((window >> 16) & 0xFF, 0x10), 2);
  // Every item's editor is tinted, and nothing left of the editor area.
  for (TcxGridCustomLayoutItem* item : items) {
    auto* vi = static_cast<TcxGridCustomLayoutItemViewInfo*>(item->ViewInfo());
    const TRect r = vi->ControlViewInfo()->ControlBounds();
    // Samples each editor at the same relative place as the probe, so the tint is shown not to be
    // limited to the first item.
    const ui::TColor p = customizing->Canvas()->Pixels(r.right - 6, (r.top + r.bottom) / 2);
    EXPECT_NE(p, background) << layoutContainerText(item->Name());
  }
  container->SetCustomization(false);
}

// Counts the changes a look-and-feel tells its users.
class LayoutLookAndFeelChangeCounter : public layout::IdxLayoutLookAndFeelUser {
 public:
  int changes = 0;
  void BeginLayoutLookAndFeelUserDestroying() override {}
  void EndLayoutLookAndFeelUserDestroying() override {}
  void LayoutLookAndFeelUserChanged() override { ++changes; }
  void LayoutLookAndFeelUserDestroyed() override {}
};

TEST_F(GridLayoutContainerTest, LookAndFeelWaitsForTheOutermostEndUpdateAndPadsItemsByTwo) {
  // Created without an owner, so the test has to free it through the unique_ptr.
  std::unique_ptr<gridviews::TcxGridCustomLayoutLookAndFeel> lookAndFeel(
      rtl::Create<gridviews::TcxGridCustomLayoutLookAndFeel>(view));
  EXPECT_EQ(lookAndFeel->Owner(), nullptr);
  EXPECT_EQ(lookAndFeel->GridView(), view);
  EXPECT_EQ(lookAndFeel->ItemOptions()->Padding()->Left(), 2);
  EXPECT_EQ(lookAndFeel->ItemOptions()->Padding()->Top(), 2);
  EXPECT_EQ(lookAndFeel->ItemOptions()->Padding()->Right(), 2);
  EXPECT_EQ(lookAndFeel->ItemOptions()->Padding()->Bottom(), 2);
  // The padding of two belongs to items only; groups keep none.
  EXPECT_EQ(lookAndFeel->GroupOptions()->Padding()->Left(), 0);

  LayoutLookAndFeelChangeCounter user;
  lookAndFeel->AddUser(&user);
  lookAndFeel->BeginUpdate();
  lookAndFeel->BeginUpdate();
  // This change and the explicit Changed below both fall inside the nested update. The inner
  // EndUpdate tells nobody, and the outer one reports them together as a single change.
  lookAndFeel->ItemOptions()->Padding()->SetLeft(9);
  lookAndFeel->Changed();
  lookAndFeel->EndUpdate();
  EXPECT_EQ(user.changes, 0);
  lookAndFeel->EndUpdate();
  EXPECT_EQ(user.changes, 1);
  // Outside an update the user is told at once, which takes the count from 1 to 2.
  lookAndFeel->Changed();
  EXPECT_EQ(user.changes, 2);
  // The counter is declared after the look-and-feel and so is destroyed first; it must be removed
  // before then, or the look-and-feel would keep a dangling user.
  lookAndFeel->RemoveUser(&user);
}

}  // namespace
}  // namespace gridviews_test
