// The record-based view module's routines: item names, new items named in
// the view's owner, the filter as a stream, the focus tests, the access
// classes and the streaming registration of the item data binding.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/data/cxDataFilter.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

// Exercises the free routines and access classes of the record-based grid view on a real, laid-out
// grid. Each test but the last starts with makeView, which places the grid, makes a RowView the
// view of its level, sets the record count and runs Process, leaving both objects in g and view
// for the rest of the test. NamedView differs from RowView only in the item class it hands out,
// which gives the naming routine a second class name to cut.
class ModuleTest : public GridTest {
 protected:
  RowView* makeView(int ARecords = 5) {
    g = PlaceGrid(0, 0, 300, 200);
    view = g->CreateView<RowView>();
    view->SetName(u"Rows1");
    g->Levels()->Add()->SetGridView(view);
    view->GridData()->SetRecordCount(ARecords);
    Process();
    return view;
  }
  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
};

// An item class whose name ends in a capitalised word of its own.
class NoCapitalsitem : public grid::TcxCustomGridTableItem {
  RTL_CLASS(NoCapitalsitem, grid::TcxCustomGridTableItem)

 public:
  using grid::TcxCustomGridTableItem::TcxCustomGridTableItem;
};

class NamedView : public RowView {
  RTL_CLASS(NamedView, RowView)

 public:
  using RowView::RowView;

 protected:
  // Returns a factory, not an item: whoever calls it supplies the owner. CreateViewItem reaches
  // NoCapitalsitem through this override.
  grid::TcxGridTableItemClass GetItemClass() override {
    return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItem* {
      return rtl::Create<NoCapitalsitem>(AOwner);
    };
  }
};

TEST_F(ModuleTest, NewItemsAreNamedAfterTheLastCapitalisedWordOfTheirClass) {
  makeView();
  // The item class here is called "TableItem", so the cut at its last capital leaves "Item".
  EXPECT_EQ(grid::GetViewItemName(view), u"Item");
  grid::TcxCustomGridTableItem* first = grid::CreateViewItem(view);
  grid::TcxCustomGridTableItem* second = grid::CreateViewItem(view);
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_EQ(first->Name(), u"Rows1Item1");
  EXPECT_EQ(second->Name(), u"Rows1Item2");
  auto* named = g->CreateView<NamedView>();
  named->SetName(u"Other");
  // "NoCapitalsitem": everything from its last capital letter.
  EXPECT_EQ(grid::GetViewItemName(named), u"Capitalsitem");
  // Numbering starts at 1 again although two items exist already, because the prefix "Other" makes
  // the name a new one.
  EXPECT_EQ(grid::CreateViewItem(named)->Name(), u"OtherCapitalsitem1");
}

TEST_F(ModuleTest, TheFocusTestsAskTheItemAndTheRecord) {
  makeView(3);
  grid::TcxCustomGridTableItem* a = view->CreateItem();
  grid::TcxCustomGridTableItem* b = view->CreateItem();
  // Only the second item refuses focus, so the same record gives different answers for items 0 and
  // 1.
  b->Options()->SetFocusing(false);
  grid::TcxCustomGridRecord* record = view->ViewData()->GetRecord(1);
  EXPECT_TRUE(grid::cxCustomGridTableControllerCanFocusItem(view, 0, record));
  EXPECT_FALSE(grid::cxCustomGridTableControllerCanFocusItem(view, 1, record));
  EXPECT_EQ(grid::cxCustomGridTableViewGetItem(view, 1), b);
  EXPECT_EQ(grid::cxCustomGridTableViewGetItem(view, 0), a);
  struct Refuse {
    void CanFocus(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, bool& AAllow) {
      // The answer goes back through the reference. Of the records 0 to 2 only the last is
      // refused.
      AAllow = ARecord->Index() != 2;
    }
  } refuse;
  view->SetOnCanFocusRecord(grid::TcxCustomGridTableView::TCanFocusRecordEvent::bind<&Refuse::CanFocus>(&refuse));
  EXPECT_TRUE(grid::cxCustomGridTableControllerCanFocusRecord(view, 1));
  EXPECT_FALSE(grid::cxCustomGridTableControllerCanFocusRecord(view, 2));
}

TEST_F(ModuleTest, TheFilterStreamHoldsWhatTheFilterWrites) {
  makeView();
  grid::TcxCustomGridTableItem* item = view->CreateItem();
  data::TcxFilterCriteria* filter = view->DataController()->Filter();
  // No group is passed, and the condition sits directly under the root, where the copy read back
  // below counts it.
  filter->AddItem(nullptr, item, data::TcxFilterOperatorKind::foEqual, rtl::Variant(3), u"3");
  std::unique_ptr<rtl::TMemoryStream> stream = grid::GetFilterStream(filter);
  rtl::TMemoryStream expected;
  filter->WriteData(&expected);
  // Two empty streams would also compare equal, so the content has to be shown to exist first.
  ASSERT_GT(stream->Size(), 0);
  ASSERT_EQ(stream->Size(), expected.Size());
  EXPECT_EQ(std::memcmp(stream->Memory(), expected.Memory(), static_cast<size_t>(expected.Size())), 0);
  // Read back into another filter, the condition is there.
  stream->SetPosition(0);
  std::unique_ptr<data::TcxDataFilterCriteria> other = view->DataController()->CreateFilter();
  other->ReadData(stream.get());
  EXPECT_EQ(other->Root()->Count(), 1);
}

TEST_F(ModuleTest, TheAccessClassesReachTheirTargets) {
  // More records than the default five, so that a page move from record 0 has somewhere to go.
  makeView(40);
  grid::TcxCustomGridTableItem* item = view->CreateItem();
  item->SetMinWidth(30);
  int width = 10;
  // The width is corrected in place: 10 lies below the minimum of 30 and is raised to it.
  // SetWidth(5) below ends at the same limit.
  grid::TcxCustomGridTableItemAccess::CheckWidthValue(item, width);
  EXPECT_EQ(width, 30);
  item->SetWidth(5);
  EXPECT_EQ(item->Width(), 30);
  item->SetCaption(u"Amount");
  EXPECT_EQ(grid::TcxCustomGridTableItemAccess::GetFilterCaption(item), u"Amount");
  Process();
  const int page = view->Controller()->GetPageRecordCount();
  ASSERT_GT(page, 1);
  // A known start at record 0 lets the page down and page up cancel out exactly.
  view->Controller()->FocusRecord(0, false);
  grid::TcxCustomGridTableControllerAccess::FocusNextPage(view->Controller(), false);
  EXPECT_GT(view->Controller()->FocusedRecordIndex(), 0);
  grid::TcxCustomGridTableControllerAccess::FocusPrevPage(view->Controller(), false);
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 0);
  EXPECT_TRUE(grid::TcxCustomGridTableViewAccess::IsEqualHeightRecords(view));
  // The factory is called without an owner, so no component would free the item; Owned holds it
  // instead.
  Owned<grid::TcxCustomGridTableItem> made(grid::TcxCustomGridTableViewAccess::GetItemClass(view)(nullptr));
  EXPECT_EQ(made->ClassName(), u"TableItem");
  EXPECT_EQ(grid::TcxCustomGridTableViewInfoAccess::GetDefaultGridModeBufferCount(view->TableViewInfo()), 0);
}

TEST_F(ModuleTest, StoredFormsCanNameTheItemDataBinding) {
  // Comparing addresses shows that the name leads to the very class info object of the binding.
  // The test registers nothing itself, so the registration must already have happened.
  EXPECT_EQ(&rtl::FindClass(u"TcxGridItemDataBinding"), &grid::TcxGridItemDataBinding::classInfo());
}

}  // namespace
}  // namespace grid_test
