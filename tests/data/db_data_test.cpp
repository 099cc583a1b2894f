// The dataset-bound controller over memory tables: loaded mode, grid mode's
// window, editing through the dataset, filter texts handed to the dataset,
// and the routines and bookmark list beside them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/data/cxDBData.h"
#include "platform/db/db.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace {

using data::TcxDBDataController;
using data::TcxFilterOperatorKind;
using rtl::String;
using rtl::Variant;

class DbTestController : public TcxDBDataController {
 public:
  DbTestController() : TcxDBDataController(nullptr) {}
  // The base class asks for items by index, so the position in the vector has to equal the index
  // AddItem hands out. An index out of range throws from at.
  rtl::TObject* GetItem(int index) const override { return items.at(static_cast<size_t>(index)).get(); }
  // The component is stored before it is registered, because AddItem gets a bare pointer and the
  // vector is the owner. An empty field name leaves the item unbound but still gives the component
  // a name.
  int addItem(const String& fieldName) {
    items.push_back(std::make_unique<rtl::TComponent>(nullptr));
    items.back()->SetName(fieldName.empty() ? String(u"unbound") : fieldName);
    const int index = AddItem(items.back().get())->GetIndex();
    ChangeFieldName(index, fieldName);
    return index;
  }
  std::vector<std::unique_ptr<rtl::TComponent>> items;
};

// ID 1..N, NAME "n<ID>", AMOUNT ID*1.5, CITY cycling through four names
// (one of them null).
std::unique_ptr<db::TCustomMemDataSet> makeTable(int rows) {
  auto ds = std::make_unique<db::TCustomMemDataSet>(nullptr);
  ds->FieldDefs()->Add(u"ID", db::ftInteger);
  ds->FieldDefs()->Add(u"NAME", db::ftString, 20);
  ds->FieldDefs()->Add(u"AMOUNT", db::ftFloat);
  ds->FieldDefs()->Add(u"CITY", db::ftString, 20);
  ds->CreateDataSet();
  static const char16_t* const cities[] = {u"Porto", u"Lisboa", nullptr, u"Braga"};
  for (int i = 1; i <= rows; ++i) {
    // The index runs from 1, so record 1 gets Lisboa, record 2 the null, record 3 Braga and record
    // 4 Porto; the blank cities are records 2, 6, 10 and so on.
    const char16_t* city = cities[i % 4];
    ds->AppendRecord({Variant(i), Variant(u"n" + rtl::IntToStr(i)), Variant(i * 1.5),
                      city ? Variant(String(city)) : rtl::Null()});
  }
  // Appending leaves the cursor on the last record. Going back to the first lets the tests count
  // their MoveBy steps from record 1.
  ds->First();
  return ds;
}

class DbDataFixture : public testing::Test {
 protected:
  // The items, the buffer count and the mode are set before the data source is attached, so the
  // first load already runs with the mode under test. A buffer count of 0 asks for the default
  // window.
  void bind(int rows, bool gridMode, int bufferCount = 0) {
    table = makeTable(rows);
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(table.get());
    dc = std::make_unique<DbTestController>();
    id = dc->addItem(u"ID");
    name = dc->addItem(u"NAME");
    amount = dc->addItem(u"AMOUNT");
    city = dc->addItem(u"CITY");
    dc->DataModeController()->SetGridModeBufferCount(bufferCount);
    dc->DataModeController()->SetGridMode(gridMode);
    dc->SetDataSource(source.get());
  }
  // Takes things down in the reverse order of use: the controller points to the source, and the
  // source to the table.
  void TearDown() override {
    dc.reset();
    source.reset();
    table.reset();
  }
  // The ID as the controller sees it, while currentId reads the dataset's own cursor. Tests
  // compare the two to see whether focus and cursor move together.
  int focusedId() { return dc->GetValue(dc->GetFocusedRecordIndex(), id).AsInteger(); }
  int currentId() { return table->FieldByName(u"ID")->AsInteger(); }
  // Goes through the rows on view rather than the records, so filtered records are left out. A set
  // ignores row order.
  std::set<int> rowIds() {
    std::set<int> ids;
    for (int r = 0; r < dc->GetRowCount(); ++r) ids.insert(dc->GetValue(dc->GetRowInfo(r).RecordIndex, id).AsInteger());
    return ids;
  }

  std::unique_ptr<db::TCustomMemDataSet> table;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<DbTestController> dc;
  // Item indexes as returned by addItem, in the order of the table's fields: 0 to 3 once bind has
  // run.
  int id = -1, name = -1, amount = -1, city = -1;
};

// --- loaded mode ------------------------------------------------------------------------------
TEST_F(DbDataFixture, LoadedModeReadsEveryRecordWithTheFieldsTypes) {
  bind(10, false);
  EXPECT_FALSE(dc->IsGridMode());
  ASSERT_EQ(dc->GetRecordCount(), 10);
  // Record indexes start at 0 and IDs at 1, so index 3 holds ID 4 and its amount is 4 * 1.5 = 6.0.
  EXPECT_EQ(dc->GetValue(3, id).AsInteger(), 4);
  EXPECT_EQ(dc->GetValue(3, name), Variant(u"n4"));
  EXPECT_DOUBLE_EQ(dc->GetValue(3, amount).AsDouble(), 6.0);
  EXPECT_TRUE(rtl::VarIsNull(dc->GetValue(1, city)));
  EXPECT_EQ(dc->GetItemValueTypeClass(id), data::TcxIntegerValueType::Instance());
  EXPECT_EQ(dc->GetItemValueTypeClass(amount), data::TcxFloatValueType::Instance());
  EXPECT_EQ(dc->GetItemField(name), table->FieldByName(u"NAME"));
  // The link buffers one record in loaded mode.
  EXPECT_EQ(dc->Provider()->DataLink()->BufferCount(), 1);
}

TEST_F(DbDataFixture, LoadedModeFocusFollowsTheCursorAndMovesIt) {
  bind(10, false);
  table->MoveBy(4);
  EXPECT_EQ(focusedId(), 5);
  // Now the other direction: a focus change in the controller has to move the dataset, and row 7
  // is ID 8.
  dc->ChangeFocusedRowIndex(7);
  EXPECT_EQ(currentId(), 8);
  dc->GotoFirst();
  EXPECT_EQ(currentId(), 1);
  EXPECT_EQ(focusedId(), 1);
}

TEST_F(DbDataFixture, AppendedDatasetRecordReloadsLoadedMode) {
  bind(5, false);
  table->AppendRecord({Variant(6), Variant(u"six"), Variant(9.0), rtl::Null()});
  ASSERT_EQ(dc->GetRecordCount(), 6);
  EXPECT_EQ(rowIds(), (std::set<int>{1, 2, 3, 4, 5, 6}));
  // Appending moved the dataset's cursor to the new record, and the focus follows it through the
  // reload.
  EXPECT_EQ(focusedId(), 6);
}

TEST_F(DbDataFixture, TwoItemsOnOneFieldShareItsValues) {
  bind(3, false);
  const int again = dc->addItem(u"name");  // a name differing in case only
  // The second item's field refers to the one already bound to that dataset field.
  EXPECT_NE(dc->DBField(again)->ReferenceField(), nullptr);
  EXPECT_EQ(dc->GetValue(2, again), Variant(u"n3"));
  // With two items on one field, the lookup by name gives the one added first.
  EXPECT_EQ(dc->GetItemByFieldName(u"name"), dc->GetItem(name));
}

// --- keys -------------------------------------------------------------------------------------
TEST_F(DbDataFixture, LocateByKeyInLoadedModeFocusesOrClearsTheFocus) {
  bind(10, false);
  dc->SetKeyFieldNames(u"ID");
  ASSERT_TRUE(dc->IsKeyNavigation());
  EXPECT_TRUE(dc->LocateByKey(Variant(7)));
  EXPECT_EQ(focusedId(), 7);
  EXPECT_EQ(currentId(), 7);
  EXPECT_FALSE(dc->LocateByKey(Variant(99)));
  // In loaded mode a key that is not found leaves no row focused; in grid mode a failed search
  // leaves the dataset where it was.
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
}

TEST_F(DbDataFixture, CompositeKeyNeedsAnArrayOfAsManyValues) {
  bind(6, false);
  dc->SetKeyFieldNames(u"ID;NAME");
  ASSERT_EQ(dc->KeyField()->FieldCount(), 2);
  // Both values belong to the record with ID 4, which has index 3.
  EXPECT_EQ(dc->FindRecordIndexByKey(rtl::VarArrayOf({Variant(4), Variant(u"n4")})), 3);
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(4)), -1);                        // not an array
  EXPECT_EQ(dc->FindRecordIndexByKey(rtl::VarArrayOf({Variant(4)})), -1);     // too short
  // Each value exists in the table, but in different records, so the match must take both fields
  // together.
  EXPECT_EQ(dc->FindRecordIndexByKey(rtl::VarArrayOf({Variant(4), Variant(u"n5")})), -1);
  table->MoveBy(2);
  const Variant current = dc->GetKeyFieldsValues();
  ASSERT_TRUE(rtl::VarIsArray(current));
  // The values come in the order of the key names: element 0 is the ID and element 1 the name of
  // record 3.
  EXPECT_EQ(rtl::VarArrayGet(current, 1), Variant(u"n3"));
}

TEST_F(DbDataFixture, KeyFieldWithoutDatasetFieldRaises) {
  bind(3, false);
  // An unknown name is accepted here; the error comes when the key values are read.
  dc->SetKeyFieldNames(u"NOPE");
  EXPECT_THROW(dc->GetKeyFieldsValues(), data::EcxInvalidDataControllerOperation);
}

// --- grid mode --------------------------------------------------------------------------------
TEST_F(DbDataFixture, GridModeHoldsOnlyTheLinksWindow) {
  bind(250, true);
  ASSERT_TRUE(dc->IsGridMode());
  // No buffer count was set, so this is the default window of 100 rows.
  EXPECT_EQ(dc->Provider()->DataLink()->BufferCount(), 100);
  EXPECT_EQ(dc->GetRecordCount(), 100);
  EXPECT_EQ(dc->GetActiveRecordIndex(), 0);
  // The data row count covers the whole dataset, unlike the record count, which is the size of the
  // window.
  EXPECT_EQ(dc->GetDataRowCount(), 250);
  table->MoveBy(149);  // record 150: the window is rows 51..150
  EXPECT_EQ(dc->GetRecordCount(), 100);
  EXPECT_EQ(dc->GetActiveRecordIndex(), 99);
  // The window moved just far enough to take in record 150 on its last row, so it starts at 150 -
  // 100 + 1 = 51.
  EXPECT_EQ(dc->GetValue(0, id).AsInteger(), 51);
  EXPECT_EQ(dc->GetDisplayText(99, name), u"n150");
  EXPECT_EQ(focusedId(), 150);
  EXPECT_EQ(dc->GetFocusedDataRowIndex(), 149);
  // Reading the window put the cursor back where it was.
  EXPECT_EQ(currentId(), 150);
}

TEST_F(DbDataFixture, GridModeScrollMovesPastTheWindowsEdges) {
  bind(250, true);
  table->MoveBy(110);  // record 111 at the bottom row of rows 12..111
  table->MoveBy(-89);  // record 22: buffer row 10
  ASSERT_EQ(dc->GetActiveRecordIndex(), 10);
  // The active row is 10 and the last row 99, so the step is 99 - 10 + 5 = 94 and the cursor goes
  // from record 22 to 116.
  dc->Scroll(5);  // to 5 rows below the window's last row: +94
  EXPECT_EQ(currentId(), 22 + 94);
  EXPECT_EQ(dc->GetValue(dc->GetRecordCount() - 1, id).AsInteger(), 116);
  const int active = dc->GetActiveRecordIndex();
  dc->Scroll(-5);  // 5 rows above the window's first row
  // The window now covers 17 to 116 with the cursor on row 99. Going to 5 above the first row
  // gives 116 - 5 - 99 = 12, which is 17 - 5.
  EXPECT_EQ(currentId(), 116 - 5 - active);
  EXPECT_EQ(dc->GetValue(0, id).AsInteger(), currentId());
}

TEST_F(DbDataFixture, GridModeBufferCountSetting) {
  bind(50, true, 20);
  EXPECT_EQ(dc->GetRecordCount(), 20);
  dc->DataModeController()->SetGridModeBufferCount(-3);  // stored as 0: the default window
  EXPECT_EQ(dc->DataModeController()->GridModeBufferCount(), 0);
  // The default window of 100 is larger than the table, so it holds the table's 50 records.
  EXPECT_EQ(dc->GetRecordCount(), 50);
}

// The window's size asked for again (as the view does once its rows are laid
// out): a window of that size already is left as it is, one of another size
// is read again; either way it shows the rows from the current record.
TEST(DbDataGridModeWindow, ReadsTheRowsAgainOnlyWhenItsSizeChanges) {
  class Counting : public DbTestController {
   public:
    // Counts the reads and then lets the base class do its work; without that call the controller
    // would miss the change.
    void DoDataChanged() override {
      ++changes;
      DbTestController::DoDataChanged();
    }
    int window = 20;
    int changes = 0;

   protected:
    // Asked for the window's size because the buffer count setting is left at 0 in this test.
    int GetDefaultGridModeBufferCount() const override { return window; }
  };
  struct Case {
    const char* name;
    int window;        // the size the view asks for
    bool readsAgain;   // whether the rows are read again
  };
  const Case cases[] = {{"same size", 20, false}, {"smaller", 10, true}, {"larger", 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Table, source and controller are declared in this order so that they are destroyed in
    // reverse, the controller first.
    const std::unique_ptr<db::TCustomMemDataSet> table = makeTable(50);
    db::TDataSource source(nullptr);
    source.SetDataSet(table.get());
    Counting dc;
    const int id = dc.addItem(u"ID");
    dc.DataModeController()->SetGridMode(true);
    dc.SetDataSource(&source);
    // The cursor is moved to record 6, which also fits the smallest window of 10, so the position
    // to keep is not simply the first row.
    table->MoveBy(5);
    ASSERT_EQ(dc.GetRecordCount(), 20);
    const int focused = dc.GetValue(dc.GetFocusedRecordIndex(), id).AsInteger();
    dc.window = c.window;
    // Binding and moving have already caused changes, so the counter starts again right before the
    // call under test.
    dc.changes = 0;
    dc.UpdateGridModeBufferCount();
    EXPECT_EQ(dc.changes > 0, c.readsAgain);
    EXPECT_EQ(dc.GetRecordCount(), c.window);
    EXPECT_EQ(dc.Provider()->DataLink()->BufferCount(), c.window);
    EXPECT_EQ(dc.GetValue(dc.GetFocusedRecordIndex(), id).AsInteger(), focused);
    EXPECT_EQ(table->FieldByName(u"ID")->AsInteger(), focused);
  }
}

TEST_F(DbDataFixture, GridModeOnAUnidirectionalDatasetStaysOff) {
  class OneWay : public db::TCustomMemDataSet {
   public:
    OneWay() : TCustomMemDataSet(nullptr) {}
    bool IsUniDirectional() const override { return true; }
  } oneWay;
  oneWay.FieldDefs()->Add(u"ID", db::ftInteger);
  oneWay.CreateDataSet();
  db::TDataSource src(nullptr);
  src.SetDataSet(&oneWay);
  DbTestController c;
  c.addItem(u"ID");
  c.SetDataSource(&src);
  c.DataModeController()->SetGridMode(true);
  // The setting keeps what was asked for; IsGridMode tells what is in effect, and a dataset that
  // cannot move backwards rules grid mode out.
  EXPECT_TRUE(c.DataModeController()->GridMode());
  EXPECT_FALSE(c.IsGridMode());
  c.SetDataSource(nullptr);
}

TEST_F(DbDataFixture, GridModeFollowsACloseAndTheRecordsOfTheNextOpen) {
  bind(30, true, 10);
  // Moves to record 26 so that the window of 10 no longer starts at the first row when the table
  // is closed.
  table->MoveBy(25);
  table->Close();
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->GetItemField(id), nullptr);  // default fields are let go on a close
  table->Open();  // a memory table opens empty
  EXPECT_EQ(dc->GetRecordCount(), 0);
  // Each append moves the cursor to the new record, which is why the focus ends on 104 while the
  // window still starts at 101.
  for (int i = 101; i <= 104; ++i) table->AppendRecord({Variant(i), Variant(u"x"), Variant(1.0), rtl::Null()});
  ASSERT_EQ(dc->GetRecordCount(), 4);
  // The item found its field again by name after the reopen, with no call from the test.
  EXPECT_EQ(dc->GetItemField(id), table->FieldByName(u"ID"));
  EXPECT_EQ(dc->GetValue(0, id).AsInteger(), 101);
  EXPECT_EQ(focusedId(), 104);
}

TEST_F(DbDataFixture, GridModeLocateByKeyOutsideTheWindowMovesTheDataset) {
  bind(500, true);
  dc->SetKeyFieldNames(u"ID");
  EXPECT_FALSE(dc->IsKeyNavigation());  // grid mode locates through the dataset
  EXPECT_TRUE(dc->LocateByKey(Variant(420)));
  // Record 420 lies far outside the first window of 100 rows, so a search among the loaded records
  // could not have found it.
  EXPECT_EQ(currentId(), 420);
  EXPECT_EQ(focusedId(), 420);
  EXPECT_FALSE(dc->LocateByKey(Variant(9999)));
  EXPECT_FALSE(dc->LocateByKey(rtl::VarArrayOf({Variant(1), Variant(2)})));  // wrong shape
  // Neither the missing key nor the array given for a single key field moved the cursor.
  EXPECT_EQ(currentId(), 420);
}

TEST_F(DbDataFixture, GridModeSeesAPostedChangeWithoutAReload) {
  bind(30, true, 10);
  table->MoveBy(3);
  table->Edit();
  table->FieldByName(u"NAME")->SetAsString(u"changed");
  table->Post();
  // Record 4 is on buffer row 3 of a window that still starts at record 1, and it shows the posted
  // name.
  EXPECT_EQ(dc->GetValue(3, name), Variant(u"changed"));
  EXPECT_EQ(focusedId(), 4);
}

TEST_F(DbDataFixture, SwitchingGridModeRestructures) {
  bind(150, false);
  ASSERT_EQ(dc->GetRecordCount(), 150);
  int reported = 0;
  dc->FOnGridModeChanged = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++reported; });
  dc->DataModeController()->SetGridMode(true);
  EXPECT_EQ(dc->GetRecordCount(), 100);
  dc->DataModeController()->SetGridMode(false);
  EXPECT_EQ(dc->GetRecordCount(), 150);
  // Leaving grid mode also has to give back the large link buffer, since loaded mode keeps the
  // rows in the controller.
  EXPECT_EQ(dc->Provider()->DataLink()->BufferCount(), 1);
}

TEST_F(DbDataFixture, RestorePosPutsTheRecordBackOnItsBufferRow) {
  bind(250, true);
  table->MoveBy(7);
  data::TcxDBDataProvider* p = dc->Provider();
  // Has to keep the buffer row as well as the record: here record 8 on row 7.
  p->SavePos();
  // Jumps to record 250, which takes the window to rows 151 to 250 and drops record 8 from it.
  table->Last();
  p->RestorePos();  // the jump lands the record on row 0; it had row 7
  EXPECT_EQ(currentId(), 8);
  EXPECT_EQ(p->DataLink()->ActiveRecord(), 7);
  // With record 8 on row 7 the window starts at 8 - 7 = 1, as it did before the jump.
  EXPECT_EQ(dc->GetValue(0, id).AsInteger(), 1);
}

// While one controller of a dataset is frozen, another skips the dataset's
// change and takes it once the first one thaws.
TEST_F(DbDataFixture, SecondControllerWaitsForTheFrozenOne) {
  bind(5, false);
  DbTestController other;
  const int otherId = other.addItem(u"ID");
  other.SetDataSource(source.get());
  ASSERT_EQ(other.GetRecordCount(), 5);
  // Only the first controller is frozen, yet the other one must wait too, because they share the
  // dataset.
  dc->Provider()->Freeze();
  table->AppendRecord({Variant(6), Variant(u"six"), Variant(9.0), rtl::Null()});
  EXPECT_EQ(other.GetRecordCount(), 5);
  // The other controller has to be told at the thaw: the dataset reports nothing new at this
  // point.
  dc->Provider()->Unfreeze();
  EXPECT_EQ(other.GetRecordCount(), 6);
  EXPECT_EQ(other.GetValue(5, otherId).AsInteger(), 6);
  other.SetDataSource(nullptr);
}

// --- editing --------------------------------------------------------------------------------------
struct DbEditCase {
  const char* name;
  bool gridMode;
};

// Runs each editing test in both modes. The tables have at most 8 records, fewer than the default
// window, so a row index means the same record in either mode.
class DbEditing : public DbDataFixture, public testing::WithParamInterface<DbEditCase> {};

TEST_P(DbEditing, PostWritesTheDataset) {
  bind(8, GetParam().gridMode);
  dc->ChangeFocusedRowIndex(2);
  dc->Edit();
  // The controller's Edit must put the dataset itself into edit state, or the later Post would
  // have nothing to write.
  ASSERT_EQ(table->State(), db::dsEdit);
  dc->SetEditValue(name, Variant(u"edited"), data::evsValue);
  dc->Post();
  EXPECT_EQ(table->State(), db::dsBrowse);
  // Reads the dataset directly, so it does not depend on the values held by the controller. Row 2
  // is ID 3.
  EXPECT_EQ(table->Lookup(u"ID", Variant(3), u"NAME"), Variant(u"edited"));
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), name), Variant(u"edited"));
}

TEST_P(DbEditing, CancelRestoresTheRecord) {
  bind(8, GetParam().gridMode);
  dc->ChangeFocusedRowIndex(4);
  dc->Edit();
  dc->SetEditValue(amount, Variant(0.25), data::evsValue);
  dc->Cancel();
  EXPECT_EQ(table->State(), db::dsBrowse);
  // ID 5 started with 5 * 1.5 = 7.5, and the 0.25 must have reached neither the dataset nor the
  // controller.
  EXPECT_DOUBLE_EQ(table->Lookup(u"ID", Variant(5), u"AMOUNT").AsDouble(), 7.5);
  EXPECT_DOUBLE_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), amount).AsDouble(), 7.5);
}

TEST_P(DbEditing, DeleteFocusedRemovesTheDatasetRecord) {
  bind(8, GetParam().gridMode);
  dc->ChangeFocusedRowIndex(5);
  dc->DeleteFocused();
  EXPECT_EQ(table->RecordCount(), 7);
  // Lookup gives null when no record matches, so asking for the ID itself tells whether the record
  // still exists.
  EXPECT_TRUE(rtl::VarIsNull(table->Lookup(u"ID", Variant(6), u"ID")));
  EXPECT_EQ(dc->GetRecordCount(), 7);
}

TEST_P(DbEditing, InsertedRecordWithoutValuesIsNotPosted) {
  bind(4, GetParam().gridMode);
  dc->Append();
  ASSERT_EQ(table->State(), db::dsInsert);
  // Leaving the insert with no value typed drops the new record, so the count stays at 4.
  dc->CheckBrowseMode();
  EXPECT_EQ(table->State(), db::dsBrowse);
  EXPECT_EQ(table->RecordCount(), 4);
  dc->Append();
  // One value is enough to make the new record worth posting, and the same call now brings the
  // count to 5.
  dc->SetEditValue(id, Variant(77), data::evsValue);
  dc->CheckBrowseMode();
  EXPECT_EQ(table->RecordCount(), 5);
}

// The dataset record edited at row 2 is posted by a focus move off it; a
// post the dataset refuses keeps the focus, the dataset's position and the
// typed value.
TEST_P(DbEditing, LeavingAnEditedRecordPostsOrKeepsItAll) {
  const struct {
    const char* name;
    bool newItemRow;  // the move goes to the new-item row instead of row 5
    bool refuse;
  } cases[] = {{"to row 5", false, false},
               {"to row 5, refused", false, true},
               {"to the new-item row", true, false},
               {"to the new-item row, refused", true, true}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Builds a new table for each case, since every case ends with an edited name in record 3.
    bind(8, GetParam().gridMode);
    if (tc.newItemRow) dc->SetUseNewItemRowForEditing(true);
    dc->ChangeFocusedRowIndex(2);
    dc->Edit();
    ASSERT_TRUE(dc->SetEditValue(name, Variant(u"edited"), data::evsValue));
    int refusals = 0;
    // Throws before the dataset writes anything, which stands for a dataset that refuses the post.
    // The counter shows that the move tried the post once and did not repeat it.
    if (tc.refuse)
      table->SetBeforePost(db::TDataSetNotifyEvent::fromClosure(&refusals, [&refusals](db::TDataSet*) {
        ++refusals;
        throw std::runtime_error("refused");
      }));
    // The same call serves both outcomes: a refusal must come out of it as the original exception,
    // and otherwise it must move the focus.
    auto move = [&] {
      if (tc.newItemRow)
        dc->SetNewItemRowFocused(true);
      else
        dc->ChangeFocusedRowIndex(5);
    };
    if (tc.refuse) {
      EXPECT_THROW(move(), std::runtime_error);
      EXPECT_EQ(refusals, 1);
      EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
      EXPECT_FALSE(dc->NewItemRowFocused());
      // The dataset has to stay in edit state on record 3, or the typed value could no longer be
      // posted.
      EXPECT_EQ(table->State(), db::dsEdit);
      EXPECT_EQ(currentId(), 3);
      EXPECT_EQ(dc->GetEditValue(name, data::evsValue), Variant(u"edited")) << "the edit is kept";
      // With the refusing handler gone, posting again shows that the kept edit is still complete
      // and usable.
      table->SetBeforePost(db::TDataSetNotifyEvent());
      dc->Post();
    } else {
      move();
      EXPECT_EQ(table->State(), db::dsBrowse);
      if (tc.newItemRow)
        EXPECT_TRUE(dc->NewItemRowFocused());
      else
        EXPECT_EQ(focusedId(), 6);
    }
    // Checked for refused moves too: there the value arrives through the second Post.
    EXPECT_EQ(table->Lookup(u"ID", Variant(3), u"NAME"), Variant(u"edited"));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DbEditing,
                         testing::Values(DbEditCase{"loaded", false}, DbEditCase{"grid", true}),
                         [](const testing::TestParamInfo<DbEditCase>& info) { return std::string(info.param.name); });

TEST_F(DbDataFixture, DeleteRecordsByPositionCorrectsAfterTheLastRecord) {
  bind(10, false);
  // No key fields are set, so the records are found by position. Each removal shifts what follows
  // it, and removing record 10 leaves the cursor on an earlier record, so the movement between
  // deletions has to allow for both.
  dc->DeleteRecords({2, 6, 9});  // records 3, 7 and 10
  std::set<int> left;
  // Walks the dataset itself, so the result shows exactly which records were removed and not just
  // how many.
  for (table->First(); !table->Eof(); table->Next()) left.insert(currentId());
  EXPECT_EQ(left, (std::set<int>{1, 2, 4, 5, 6, 8, 9}));
}

TEST_F(DbDataFixture, DeleteRecordsByKey) {
  bind(10, false);
  dc->SetKeyFieldNames(u"ID");
  // Record indexes 0, 4 and 5 are IDs 1, 5 and 6. With a key set, each record can be found by its
  // ID wherever the earlier deletions moved it.
  dc->DeleteRecords({0, 4, 5});
  EXPECT_EQ(table->RecordCount(), 7);
  for (int gone : {1, 5, 6}) EXPECT_TRUE(rtl::VarIsNull(table->Lookup(u"ID", Variant(gone), u"ID"))) << gone;
  EXPECT_EQ(dc->GetRecordCount(), 7);
}

// --- filter texts handed to the dataset -------------------------------------------------------------
struct DbFilterCase {
  const char* name;
  const char16_t* field;
  TcxFilterOperatorKind op;
  std::vector<Variant> values;  // several: an array (BETWEEN, IN)
};

class DbAutoDataSetFilter : public DbDataFixture, public testing::WithParamInterface<DbFilterCase> {
 protected:
  void setCriteria() {
    const DbFilterCase& c = GetParam();
    data::TcxDBDataFilterCriteria* f = dc->Filter();
    // Groups clearing, adding and activating into one change, so the controller does not filter on
    // a half-built criteria.
    f->BeginUpdate();
    f->Clear();
    // One value is passed as it is, and several become an array, the form the between and list
    // operators take.
    const Variant value = c.values.size() == 1 ? c.values.front() : rtl::VarArrayOf(c.values);
    const int item = c.field == String(u"ID") ? id : c.field == String(u"NAME") ? name : c.field == String(u"AMOUNT") ? amount : city;
    f->AddItem(nullptr, dc->GetItem(item), c.op, value, rtl::VarToStr(c.values.front()));
    f->SetActive(true);
    f->EndUpdate();
  }
};

// The dataset, filtered by the criteria's text, keeps exactly the rows the
// controller's own filtering keeps.
TEST_P(DbAutoDataSetFilter, DatasetKeepsTheCriteriasOwnRows) {
  bind(40, false);
  setCriteria();
  // Taken while the controller still does the filtering, as the reference for the dataset's
  // result.
  const std::set<int> own = rowIds();
  ASSERT_FALSE(table->Filtered());
  dc->Filter()->SetAutoDataSetFilter(true);
  ASSERT_TRUE(table->Filtered()) << rtl::StringToUtf8(dc->Filter()->GetFilterText());
  // Once the dataset does the filtering the controller must stop its own, and its rows then come
  // from the filtered dataset.
  EXPECT_FALSE(dc->Filter()->IsFiltering());
  std::set<int> viaDataSet;
  for (table->First(); !table->Eof(); table->Next()) viaDataSet.insert(currentId());
  EXPECT_EQ(viaDataSet, own) << rtl::StringToUtf8(dc->Filter()->GetFilterText());
  EXPECT_EQ(rowIds(), own);
  // Two empty sets would be equal, so this makes sure the case really keeps some rows.
  EXPECT_FALSE(own.empty());
}

// Several bounds fall on values in the table: ID 7 has the amount 10.5, ID 2 has 3.0 and ID 30 has
// 45.0. Both ways of filtering therefore have to agree on whether the ends belong.
const DbFilterCase kFilterCases[] = {
    {"equal", u"ID", TcxFilterOperatorKind::foEqual, {Variant(7)}},
    {"notEqualText", u"NAME", TcxFilterOperatorKind::foNotEqual, {Variant(u"n3")}},
    {"less", u"AMOUNT", TcxFilterOperatorKind::foLess, {Variant(10.5)}},
    {"greaterEqual", u"ID", TcxFilterOperatorKind::foGreaterEqual, {Variant(33)}},
    {"like", u"NAME", TcxFilterOperatorKind::foLike, {Variant(u"n1%")}},
    {"notLike", u"NAME", TcxFilterOperatorKind::foNotLike, {Variant(u"%2%")}},
    {"between", u"ID", TcxFilterOperatorKind::foBetween, {Variant(5), Variant(9)}},
    {"notBetween", u"AMOUNT", TcxFilterOperatorKind::foNotBetween, {Variant(3.0), Variant(45.0)}},
    {"inList", u"ID", TcxFilterOperatorKind::foInList, {Variant(2), Variant(13), Variant(40)}},
    {"notInList", u"NAME", TcxFilterOperatorKind::foNotInList, {Variant(u"n1"), Variant(u"n22")}},
    {"isNull", u"CITY", TcxFilterOperatorKind::foEqual, {rtl::Null()}},
    {"isNotNull", u"CITY", TcxFilterOperatorKind::foNotEqual, {rtl::Null()}},
};

INSTANTIATE_TEST_SUITE_P(Criteria, DbAutoDataSetFilter, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<DbFilterCase>& info) { return std::string(info.param.name); });

TEST_F(DbDataFixture, AutoDataSetFilterLeavesAnUnchangedDatasetAlone) {
  bind(10, false);
  dc->Filter()->SetAutoDataSetFilter(true);
  dc->Filter()->AddItem(nullptr, dc->GetItem(id), TcxFilterOperatorKind::foLess, Variant(4), u"4");
  dc->Filter()->SetActive(true);
  // IDs 1 to 3 are below 4, so the filter has already been applied by the dataset before the
  // counting starts.
  ASSERT_EQ(table->RecordCount(), 3);
  int changes = 0;
  source->SetOnDataChange(db::TDataChangeEvent::fromClosure(this, [&](rtl::TObject*, db::TField* f) {
    // A null field means the change is not about one field, which is what a newly applied filter
    // would report.
    if (f == nullptr) ++changes;
  }));
  // Applying the same filter again would reread the dataset for nothing, so the call has to notice
  // that nothing differs.
  dc->Filter()->Changed();  // same text, options and state
  EXPECT_EQ(changes, 0);
  // The handler writes to a local variable, so it is removed before that variable goes away.
  source->SetOnDataChange(nullptr);
}

// --- routines ---------------------------------------------------------------------------------------
TEST(DbRoutines, FilterFieldNamesAreBracketedWithClosingBracketsDoubled) {
  EXPECT_EQ(data::CheckFilterFieldName(u"NAME"), u"NAME");
  EXPECT_EQ(data::CheckFilterFieldName(u"FIRST NAME"), u"[FIRST NAME]");
  // A closing bracket inside the name is doubled so that it cannot be taken for the end of the
  // name.
  EXPECT_EQ(data::CheckFilterFieldName(u"A]B"), u"[A]]B]");
  // The dataset's filter reads such a name back.
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"A]B", db::ftInteger);
  ds.CreateDataSet();
  for (int i = 1; i <= 4; ++i) ds.AppendRecord({Variant(i)});
  ds.SetFilter(data::CheckFilterFieldName(u"A]B") + u" > 2");
  ds.SetFiltered(true);
  // Of the values 1 to 4 just 3 and 4 are above 2, so the filter really compared this field.
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DbRoutines, FieldNameLists) {
  EXPECT_FALSE(data::IsMultipleFieldNames(u"ID"));
  EXPECT_TRUE(data::IsMultipleFieldNames(u"ID;NAME"));
  EXPECT_EQ(data::GetFieldNamesCount(u"A; B ;C"), 3);
  // The blanks around a name between semicolons are not part of it.
  EXPECT_EQ(data::GetFieldNames(u"A; B ;C")[1], u"B");
  EXPECT_TRUE(data::IsEqualFieldNames(u"nome", u"NOME"));
}

TEST(DbRoutines, DataSetValuesOfTwoNullFieldsAreATwoElementArray) {
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"A", db::ftInteger);
  ds.FieldDefs()->Add(u"B", db::ftString, 5);
  ds.CreateDataSet();
  ds.AppendRecord({rtl::Null(), rtl::Null()});
  const Variant values = data::GetDataSetValues(&ds, {ds.FieldByName(u"A"), ds.FieldByName(u"B")});
  ASSERT_TRUE(rtl::VarIsArray(values));
  // The upper bound of the first dimension is 1, so the elements are 0 and 1. Null fields keep
  // their places instead of collapsing the result to a single null.
  EXPECT_EQ(rtl::VarArrayHighBound(values, 1), 1);
  EXPECT_TRUE(rtl::VarIsNull(rtl::VarArrayGet(values, 0)));
  // With no fields there is nothing to put in an array, and the result is a plain null.
  EXPECT_TRUE(rtl::VarIsNull(data::GetDataSetValues(&ds, {})));
}

TEST(DbRoutines, ValueTypesByFieldType) {
  struct Case {
    db::TFieldType type;
    data::TcxValueTypeClass expected;
  };
  const Case cases[] = {
      {db::ftString, data::TcxStringValueType::Instance()},   {db::ftAutoInc, data::TcxIntegerValueType::Instance()},
      {db::ftCurrency, data::TcxFloatValueType::Instance()},  {db::ftBCD, data::TcxCurrencyValueType::Instance()},
      {db::ftDate, data::TcxDateTimeValueType::Instance()},   {db::ftLargeint, data::TcxLargeIntValueType::Instance()},
      {db::ftTimeStamp, data::TcxSQLTimeStampValueType::Instance()},
      {db::ftBlob, data::TcxVariantValueType::Instance()},
  };
  for (const Case& c : cases) {
    db::TCustomMemDataSet ds(nullptr);
    // Text fields need a size, while the other types here are defined with 0.
    ds.FieldDefs()->Add(u"F", c.type, c.type == db::ftString ? 10 : 0);
    ds.CreateDataSet();
    EXPECT_EQ(data::GetValueTypeClassByField(ds.FieldByName(u"F")), c.expected) << db::FieldTypeName(c.type).size();
  }
}

TEST(DbRoutines, CanCallDataSetLocateChecksTheKeysShape) {
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"A", db::ftAutoInc);
  ds.FieldDefs()->Add(u"B", db::ftInteger);
  ds.CreateDataSet();
  EXPECT_TRUE(data::CanCallDataSetLocate(&ds, u"B", Variant(1)));
  // Field A is an auto-increment field, so a null can be refused before the dataset is searched.
  EXPECT_FALSE(data::CanCallDataSetLocate(&ds, u"A", rtl::Null()));  // an auto-increment key is never null
  // Two fields need an array of two values; a single value or a shorter array is refused.
  EXPECT_FALSE(data::CanCallDataSetLocate(&ds, u"A;B", Variant(1)));
  EXPECT_FALSE(data::CanCallDataSetLocate(&ds, u"C", Variant(1)));
  EXPECT_TRUE(data::CanCallDataSetLocate(&ds, u"A;B", rtl::VarArrayOf({Variant(1), Variant(2)})));
  EXPECT_FALSE(data::CanCallDataSetLocate(&ds, u"A;B", rtl::VarArrayOf({Variant(1)})));
  // The null is refused inside an array as well, because it stands in the place of the
  // auto-increment field A.
  EXPECT_FALSE(data::CanCallDataSetLocate(&ds, u"A;B", rtl::VarArrayOf({rtl::Null(), Variant(2)})));
}

// --- the bookmark list ------------------------------------------------------------------------------
TEST(DbBookmarkList, EveryIndexIsChecked) {
  data::TcxBookmarkList list;
  EXPECT_THROW(list.Items(0), rtl::EListError);
  list.Insert(0, db::TBookmark{1});
  list.Insert(1, db::TBookmark{3});
  // Inserting at 1 pushes the bookmark 3 up to index 2, which leaves the order 1, 2, 3.
  list.Insert(1, db::TBookmark{2});
  EXPECT_EQ(list.Items(1), db::TBookmark{2});
  // The two nearest bad indexes: one below the first item, and the count itself, one past the
  // last.
  for (int bad : {-1, 3}) {
    try {
      list.Items(bad);
      ADD_FAILURE() << bad;
    } catch (const rtl::EListError& e) {
      EXPECT_EQ(e.Message(), u"List index out of bounds (" + rtl::IntToStr(bad) + u")");
    }
  }
  EXPECT_THROW(list.Delete(3), rtl::EListError);
  // An insert may go at the index equal to the count, as the first two did, but 5 is beyond the
  // count of 3.
  EXPECT_THROW(list.Insert(5, {}), rtl::EListError);
  list.Delete(0);
  // Three were inserted and one was deleted, so the refused calls changed nothing.
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
