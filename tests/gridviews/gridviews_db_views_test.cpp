// The dataset-bound table and banded views over SQLite queries: items made
// from fields, the binding by field name, the default width from a field's
// display width, the scroll bar in grid mode and the registration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridFilterValues.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_db_fixture.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace {

using gridviews::TcxGridDBBandedTableView;
using gridviews::TcxGridDBColumn;
using gridviews::TcxGridDBDataController;
using gridviews::TcxGridDBTableView;
using rtl::String;

// A query that cannot tell record numbers.
class UnsequencedQuery : public dac::TQuery {
 public:
  using dac::TQuery::TQuery;
  // The view's data controller reads this in grid mode to decide whether record numbers can drive
  // the scroll bar. Everything else behaves as in a plain TQuery, so a difference in results comes
  // from this answer alone.
  bool IsSequenced() const override { return false; }
};

// Adds a filled table and a query opener to the shared fixture. A test calls open() with its own
// SELECT and then reads the result through view, query and source.
class DBViewsTest : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(640, 480, 600, 400);
    // The name matters: items created from fields are named with it as prefix, so field "a" gives
    // "viewa".
    view->SetName(u"view");
    connection->ExecSQL(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a VARCHAR(10), b VARCHAR(10), c VARCHAR(10))");
    // The recursion adds a row while x is below 50, so the last x is 50 and the table holds ids 1
    // to 50. Row 7 reads 7, 'a7', 'b7', 'c7'; the expected counts and texts in the tests come from
    // this.
    connection->ExecSQL(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50) "
        u"INSERT INTO t (id, a, b, c) SELECT x, 'a' || x, 'b' || x, 'c' || x FROM n");
    Process();
  }

  // Can be called again within a test. The assignment destroys the query opened before, so field
  // pointers taken from the old one must not be used afterwards. With ASequenced false the query
  // denies having record numbers.
  void open(const String& ASql, bool ASequenced = true) {
    query = ASequenced ? std::make_unique<dac::TQuery>(nullptr) : std::make_unique<UnsequencedQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(ASql);
    query->Open();
    source->SetDataSet(query.get());
    // The source is handed over last, when the query is already open and attached, so the view
    // meets a dataset whose fields exist.
    view->DataController()->SetDataSource(source.get());
  }
  // Lists the names in item index order, which is creation order in these tests and not the
  // visible order. The unchecked cast holds as long as the view has only dataset columns.
  std::vector<std::string> itemFieldNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < view->ItemCount(); ++i)
      names.push_back(rtl::StringToUtf8(static_cast<TcxGridDBColumn*>(view->Items(i))->DataBinding()->FieldName()));
    return names;
  }

};

TEST_F(DBViewsTest, CreateAllItemsAddsOnlyTheMissingFieldsInFieldOrder) {
  open(u"select a, b, c from t order by id");
  // Made before the others, so "b" keeps index 0 although it is the second field. The missing "a"
  // and "c" are then appended in field order, which gives b, a, c.
  TcxGridDBColumn* b = view->CreateColumn();
  b->DataBinding()->SetFieldName(u"b");
  EXPECT_FALSE(view->DataController()->HasAllItems());

  view->DataController()->CreateAllItems(true);
  EXPECT_EQ(itemFieldNames(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(view->DataController()->HasAllItems());
  // Named after the view and the field.
  EXPECT_EQ(view->Items(1)->Name(), u"viewa");
  EXPECT_EQ(view->Items(2)->Name(), u"viewc");

  // Without the flag every field gets one more item, under a fresh name.
  view->DataController()->CreateAllItems(false);
  EXPECT_EQ(itemFieldNames(), (std::vector<std::string>{"b", "a", "c", "a", "b", "c"}));
  // "viewa" is already taken by the item of the first call, so the new one gets a number behind
  // the same base name.
  EXPECT_EQ(view->Items(3)->Name(), u"viewa1");
}

TEST_F(DBViewsTest, ItemsFromFieldsFollowTheFieldsVisibilityAndNames) {
  open(u"select id, a as \"1st\", c from t order by id");
  // Hidden before the items are made: the test covers what a new item takes over from its field,
  // not a later change of the field.
  query->FieldByName(u"c")->SetVisible(false);
  view->DataController()->CreateAllItems();
  ASSERT_EQ(view->ItemCount(), 3);
  EXPECT_TRUE(view->Items(0)->Visible());
  EXPECT_TRUE(view->Items(1)->Visible());
  EXPECT_FALSE(view->Items(2)->Visible()) << "a hidden field gives a hidden item";
  // A field name that does not start with a letter takes the class name in front.
  EXPECT_EQ(view->Items(1)->Name(), u"viewDBColumn1st");
}

TEST_F(DBViewsTest, ColumnsShowTheirFieldsMatchedWithoutRegardToCase) {
  open(u"select id, a as CODIGO, b from t order by id");
  struct Case {
    const char16_t* fieldName;
    const char* firstText;
  } cases[] = {{u"codigo", "a1"}, {u"CODIGO", "a1"}, {u"B", "b1"}, {u"Id", "1"}};
  // One column per case, created in the order of the array, so item i can be checked against
  // cases[i] further down.
  for (const Case& c : cases) {
    TcxGridDBColumn* column = view->CreateColumn();
    column->DataBinding()->SetFieldName(c.fieldName);
  }
  Process();
  auto* dc = view->DataController();
  ASSERT_GT(dc->GetRowCount(), 0);
  for (int i = 0; i < 4; ++i) {
    auto* column = static_cast<TcxGridDBColumn*>(view->Items(i));
    ASSERT_NE(column->DataBinding()->Field(), nullptr) << i;
    // GetDisplayText wants a record index, not a row index, hence the way through GetRowInfo. Row
    // 0 is the record with id 1, whose texts are "a1", "b1" and "1".
    EXPECT_EQ(rtl::StringToUtf8(dc->GetDisplayText(dc->GetRowInfo(0).RecordIndex, i)), cases[i].firstText) << i;
  }
  // The caption is the field's display name, its label when it has one.
  query->FieldByName(u"CODIGO")->SetDisplayLabel(u"Código");
  EXPECT_EQ(view->Items(0)->Caption(), u"Código");
  // The column was bound as "B" but the query calls the field "b": the caption comes from the
  // field found, not from the spelling used to bind it.
  EXPECT_EQ(view->Items(2)->Caption(), u"b");
  // Unbound and bound to nothing: the name.
  TcxGridDBColumn* missing = view->CreateColumn();
  // A name that matches no field is kept, and with no field to ask the caption falls back to that
  // name.
  missing->DataBinding()->SetFieldName(u"nao_existe");
  EXPECT_EQ(missing->DataBinding()->Field(), nullptr);
  EXPECT_EQ(missing->Caption(), u"nao_existe");
}

TEST_F(DBViewsTest, RenamingTheFieldClearsTheRecentFilterValuesAndRebinds) {
  open(u"select a, b from t order by id");
  TcxGridDBColumn* column = view->CreateColumn();
  column->DataBinding()->SetFieldName(u"a");
  // The pointer is kept over both renames below, so the checks read the same list object and see
  // it emptied rather than replaced.
  grid::TcxGridFilterMRUValueItems* mru = column->DataBinding()->FilterMRUValueItems();
  mru->Add(rtl::Variant(u"a1"), u"a1");
  ASSERT_EQ(mru->Count(), 1);

  column->DataBinding()->SetFieldName(u"a");
  EXPECT_EQ(mru->Count(), 1) << "the same name changes nothing";

  // The recent values belong to the old field's data and would offer meaningless choices for "b",
  // so a real change of name empties the list. The binding must also resolve to the new field at
  // once, without a Process in between.
  column->DataBinding()->SetFieldName(u"b");
  EXPECT_EQ(mru->Count(), 0);
  ASSERT_NE(column->DataBinding()->Field(), nullptr);
  EXPECT_EQ(column->DataBinding()->Field()->FieldName(), u"b");
  EXPECT_EQ(column->DataBinding()->GetFilterFieldName(), u"b");
}

// Ten "0" of the content font and 4 pixels, never below the minimum width.
TEST_F(DBViewsTest, DefaultWidthComesFromTheFieldsDisplayWidth) {
  open(u"select a, b from t order by id");
  TcxGridDBColumn* column = view->CreateColumn();
  column->DataBinding()->SetFieldName(u"a");
  Process();
  // Measures on a bitmap of its own with a copy of the font, so the expected widths do not depend
  // on the state of the canvas the grid draws on.
  auto zeroWidth = [](ui::TFont* AFont) {
    ui::TBitmap bitmap;
    bitmap.Canvas()->Font()->Assign(AFont);
    return bitmap.Canvas()->TextWidth(u"0");
  };
  const int gridZero = zeroWidth(grid->Font());
  ASSERT_GT(gridZero, 0);

  // The expectation is max(minWidth, displayWidth * zero + 4). If a "0" were 6 pixels wide, a
  // display width of 10 would give 64. The second case expects the minimum itself, which holds
  // while one "0" and 4 pixels fit in 20; the third sets the minimum to 0 so that the text alone
  // decides.
  struct Case {
    int displayWidth;
    int minWidth;
    int expected;
  } cases[] = {
      {10, 20, std::max(20, 10 * gridZero + 4)},
      {1, 20, 20},
      {1, 0, gridZero + 4},
      {30, 40, std::max(40, 30 * gridZero + 4)},
  };
  for (const Case& c : cases) {
    query->FieldByName(u"a")->SetDisplayWidth(c.displayWidth);
    column->SetMinWidth(c.minWidth);
    // Width is read straight after the two setters with no Process between, so it has to reflect
    // the field's present display width and not one remembered earlier.
    EXPECT_EQ(column->Width(), c.expected) << c.displayWidth << " " << c.minWidth;
  }

  // The content style's font decides.
  lookandfeel::TcxStyle style(nullptr);
  style.Font()->Assign(grid->Font());
  // Doubling the size makes the style's "0" wider than the grid's. The assertion on bigZero guards
  // this, since with equal widths the check could not tell which font was measured.
  style.Font()->SetSize(grid->Font()->Size() * 2);
  // Lists the font as the one value this style supplies.
  style.SetAssignedValues({lookandfeel::svFont});
  column->Styles()->SetContent(&style);
  query->FieldByName(u"a")->SetDisplayWidth(10);
  column->SetMinWidth(0);
  const int bigZero = zeroWidth(style.Font());
  ASSERT_GT(bigZero, gridZero);
  EXPECT_EQ(column->Width(), 10 * bigZero + 4);
  // The style is a local object and the column outlives it, so it is detached before the test
  // ends.
  column->Styles()->SetContent(nullptr);

  // An explicit width wins; without a field the table's default.
  column->SetWidth(77);
  EXPECT_EQ(column->Width(), 77);
  TcxGridDBColumn* unbound = view->CreateColumn();
  EXPECT_EQ(unbound->Width(), 64);
}

TEST_F(DBViewsTest, TheScrollBarFollowsRecordNumbersOnlyWhenTheDatasetHasThem) {
  // Grid mode is set before the data arrives, so the view binds to the dataset in that mode from
  // the start.
  view->DataController()->DataModeController()->SetGridMode(true);
  open(u"select id, a from t order by id");
  view->DataController()->CreateAllItems();
  Process();
  TcxGridDBDataController* dc = view->DataController();
  ASSERT_TRUE(dc->SupportsScrollBarParams());
  // Positions count from 0 while RecNo counts from 1: record 1 is position 0, and after MoveBy(9)
  // record 10 is position 9.
  EXPECT_EQ(dc->GetScrollBarPos(), 0);
  query->MoveBy(9);
  EXPECT_EQ(dc->GetScrollBarPos(), 9);
  const int shown = view->Controller()->GetPageRecordCount();
  EXPECT_GT(shown, 0);
  // The range is longer than the 50 records by a page less one. With 15 records shown it is 64,
  // and 64 - 15 = 49 is the position of the last record, so a thumb one page long can still reach
  // it.
  EXPECT_EQ(dc->GetScrollBarRecordCount(), 50 + shown - 1);
  // Setting a position moves the dataset itself: 29 becomes RecNo 30. The id is checked as well,
  // because ids equal record numbers in this ordering.
  EXPECT_TRUE(dc->SetScrollBarPos(29));
  EXPECT_EQ(query->RecNo(), 30);
  EXPECT_EQ(query->FieldByName(u"id")->AsInteger(), 30);

  // The same with a query that has no record numbers: the base scrolls.
  open(u"select id, a from t order by id", false);
  Process();
  // Grid mode is still on here, so the missing record numbers alone switch the feature off. The
  // getters then answer -1 and the setters false, which tells the caller that nothing was handled.
  EXPECT_FALSE(dc->SupportsScrollBarParams());
  EXPECT_EQ(dc->GetScrollBarPos(), -1);
  EXPECT_EQ(dc->GetScrollBarRecordCount(), -1);
  EXPECT_FALSE(dc->SetScrollBarPos(3));
  EXPECT_FALSE(dc->DoScroll(true));

  // Outside grid mode neither.
  open(u"select id, a from t order by id");
  // The query just opened has record numbers again; only the mode is changed, which shows that
  // both conditions are needed.
  dc->DataModeController()->SetGridMode(false);
  EXPECT_FALSE(dc->SupportsScrollBarParams());
  EXPECT_EQ(dc->GetScrollBarPos(), -1);
}

TEST_F(DBViewsTest, ScrollingInGridModeMovesTheDataset) {
  view->DataController()->DataModeController()->SetGridMode(true);
  open(u"select id, a from t order by id");
  view->DataController()->CreateAllItems();
  Process();
  TcxGridDBDataController* dc = view->DataController();
  // The argument is the direction, true being forward. The dataset starts on record 1, so one step
  // gives 2 and the step back gives 1.
  EXPECT_TRUE(dc->DoScroll(true));
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_TRUE(dc->DoScroll(false));
  EXPECT_EQ(query->RecNo(), 1);
  EXPECT_TRUE(dc->DoScrollPage(true));
  // Only a lower bound is checked, since the size of a page depends on how many rows fit the grid.
  EXPECT_GT(query->RecNo(), 2) << "a page down moves by more than a record";
}

TEST_F(DBViewsTest, TheDatasetControllerIsReachedThroughWhatTheViewsShare) {
  open(u"select id, a from t order by id");
  // A second view on its own level, bound to the same source as the fixture's table view, so two
  // views share one query here.
  auto* banded = grid->CreateView<TcxGridDBBandedTableView>();
  banded->SetName(u"banded");
  grid->Levels()->Add()->SetGridView(banded);
  banded->DataController()->SetDataSource(source.get());
  banded->DataController()->CreateAllItems();
  // The table view's own accessor answers the same object.
  gridviews::TcxGridTableView* asTable = banded;
  // The pointer has the base view's type, so the call goes through the base accessor. It must
  // yield the very object the dataset view returns, not a separate base controller.
  EXPECT_EQ(asTable->DataController(), static_cast<data::TcxCustomDataController*>(banded->DataController()));
  EXPECT_NE(dynamic_cast<gridviews::TcxGridDBBandedColumn*>(banded->Items(0)), nullptr);
  // Filtering through the items reaches the dataset controller's filter.
  EXPECT_EQ(banded->DataController()->GetRowCount(), 50);
  grid::TcxGridItemDataBinding* binding = banded->Items(1)->DataBinding();
  ASSERT_NE(binding->Filter(), nullptr);
  // Items follow the field order id, a, so Items(1) is "a". Exactly one of the 50 rows holds "a7",
  // which is why the row count drops to 1.
  binding->AddToFilter(nullptr, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"a7"), u"a7");
  EXPECT_TRUE(binding->Filtered());
  // Switched on explicitly, so the row count below does not rest on whether adding the condition
  // already activated the filter.
  banded->DataController()->Filter()->SetActive(true);
  EXPECT_EQ(banded->DataController()->GetRowCount(), 1);
  // Sorting too.
  banded->Items(0)->SetSortOrder(data::soDescending);
  EXPECT_EQ(banded->Items(0)->SortOrder(), data::soDescending);

  auto* dc = dynamic_cast<grid::IcxCustomGridDataController*>(banded->DataController());
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(dc->IsDataChangeable());
  EXPECT_TRUE(dc->IsDataLinked());
  EXPECT_EQ(dc->GetGridView(), banded);
  // Add is called through the general summary collection; the cast shows that the collection
  // creates the dataset view's own item class.
  EXPECT_EQ(dynamic_cast<gridviews::TcxGridDBTableSummaryItem*>(
                banded->DataController()->Summary()->FooterSummaryItems()->Add()) != nullptr,
            true);
}

// The registry is shared beyond this test, so the test must leave it as found: its two unit starts
// and two unit stops balance.
TEST_F(DBViewsTest, TheViewsAreRegisteredOnceUnderTheirDescriptions) {
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  ASSERT_NE(views, nullptr);
  // Looks a registered class up by its description and gives null when none has it, so a removed
  // view can be checked like a present one.
  auto described = [&](const char16_t* ADescription) {
    for (int i = 0; i < views->Count(); ++i)
      if (views->Descriptions(i) == ADescription) return views->Items(i);
    return static_cast<const rtl::ClassInfo*>(nullptr);
  };
  EXPECT_EQ(described(u"DB Table"), &TcxGridDBTableView::classInfo());
  EXPECT_EQ(described(u"DB Banded Table"), &TcxGridDBBandedTableView::classInfo());
  EXPECT_NE(rtl::GetClass(u"TcxGridItemDBDataBinding"), nullptr);
  EXPECT_NE(rtl::GetClass(u"TcxGridDBBandedColumn"), nullptr);
  // Taken while the unit is already started, as the baseline that a second start must not raise.
  const int count = views->Count();
  // Entered again: nothing more; left once: still there; left again: gone.
  gridviews::cxGridDBBandedTableViewUnitStart();
  EXPECT_EQ(views->Count(), count);
  gridviews::cxGridDBBandedTableViewUnitStop();
  EXPECT_EQ(described(u"DB Banded Table"), &TcxGridDBBandedTableView::classInfo());
  gridviews::cxGridDBBandedTableViewUnitStop();
  EXPECT_EQ(described(u"DB Banded Table"), nullptr);
  // The table view goes as well: the banded unit's last stop also gives up the registration it
  // relies on, and the start below brings both back.
  EXPECT_EQ(described(u"DB Table"), nullptr);
  gridviews::cxGridDBBandedTableViewUnitStart();
  EXPECT_EQ(described(u"DB Table"), &TcxGridDBTableView::classInfo());
}

TEST_F(DBViewsTest, ADataSourceOfAnotherOwnerIsOneFakeLink) {
  rtl::TComponent otherForm(nullptr);
  // Owned by otherForm, which is not the owner of the grid. The link reported is that owner, not
  // the data source itself.
  auto* otherSource = rtl::Create<db::TDataSource>(&otherForm);
  view->DataController()->SetDataSource(otherSource);
  std::vector<rtl::TComponent*> links;
  view->DataController()->GetFakeComponentLinks(links);
  // Called twice with the same list on purpose: the second call must find the owner already there
  // and add no duplicate.
  view->DataController()->GetFakeComponentLinks(links);
  EXPECT_EQ(links, std::vector<rtl::TComponent*>{&otherForm});
  // otherForm is destroyed at the end of this scope and takes its source with it, so the view is
  // unbound first.
  view->DataController()->SetDataSource(nullptr);
}

TEST_F(DBViewsTest, DroppedFieldsGetItemsOnceAndAnotherSourceClearsTheView) {
  open(u"select id, a, b from t order by id");
  // Not in the query's order: the items are to follow the order of the dropped list, so "b" comes
  // before "id".
  std::vector<db::TField*> fields{query->FieldByName(u"b"), query->FieldByName(u"id")};
  EXPECT_TRUE(view->DataController()->CreateFieldControls(fields, source.get()));
  // Repeating the drop still reports success although each field already has an item and nothing
  // is added.
  EXPECT_TRUE(view->DataController()->CreateFieldControls(fields, source.get()));
  EXPECT_EQ(itemFieldNames(), (std::vector<std::string>{"b", "id"}));
  // Not a data source: ignored.
  EXPECT_TRUE(view->DataController()->CreateFieldControls(fields, connection.get()));
  EXPECT_EQ(view->ItemCount(), 2);

  db::TDataSource other(nullptr);
  other.SetDataSet(query.get());
  // The source differs from the bound one, so the items "b" and "id" are dropped, the view moves
  // to the new source and only "a" remains.
  view->DataController()->CreateFieldControls({query->FieldByName(u"a")}, &other);
  EXPECT_EQ(itemFieldNames(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(view->DataController()->DataSource(), &other);
  // The source is a local variable, so the view has to let go of it before it is destroyed.
  view->DataController()->SetDataSource(nullptr);
}

// The main window's refresh closes and reopens its query: the view lists the
// rows again each time, in grid mode and in loaded mode.
TEST_F(DBViewsTest, RowsComeBackAfterTheDatasetIsClosedAndReopened) {
  for (bool gridMode : {true, false}) {
    // Removes the columns of the previous mode, so that each pass builds its items afresh and item
    // 0 is "id" both times.
    view->ClearItems();
    view->DataController()->DataModeController()->SetGridMode(gridMode);
    open(u"select id, a from t order by id desc");
    view->DataController()->CreateAllItems();
    Process();
    auto* dc = view->DataController();
    // Reads the text through the row on every call, so after a reopen it shows the records the
    // view holds then.
    auto firstId = [&] { return rtl::StringToUtf8(dc->GetDisplayText(dc->GetRowInfo(0).RecordIndex, 0)); };
    ASSERT_GT(dc->GetRowCount(), 0) << gridMode;
    EXPECT_EQ(firstId(), "50") << gridMode;
    for (int round = 0; round < 2; ++round) {
      query->Close();
      Process();
      EXPECT_EQ(dc->GetRowCount(), 0) << gridMode;
      // Runs while the query is closed, so the new value can only show if the rows are read again.
      // The highest id goes from 50 to 150 in round 0 and from 150 to 250 in round 1, hence 150 +
      // round * 100.
      connection->ExecSQL(u"UPDATE t SET id = id + 100 WHERE id = (SELECT max(id) FROM t)");
      query->Open();
      Process();
      ASSERT_GT(dc->GetRowCount(), 0) << gridMode << round;
      EXPECT_EQ(firstId(), std::to_string(150 + round * 100)) << gridMode << round;
      // The field is looked up again after the reopen; the column must point to the dataset's
      // present field object, whichever one it had before.
      EXPECT_EQ(static_cast<TcxGridDBColumn*>(view->Items(1))->DataBinding()->Field(), query->FieldByName(u"a"));
    }
    // Just one row has an id above 100, so this puts back the 50 that the next mode expects in the
    // first row.
    connection->ExecSQL(u"UPDATE t SET id = 50 WHERE id > 100");
  }
}

// Code gives a field a new label while a person types in a cell, with all
// records loaded as in grid mode: the header shows the new label at once,
// the record stays in edit with what was typed, and moving to the next row
// stores it. Without an edit the label shows the same way.
TEST_F(DBViewsTest, ANewFieldLabelWhileTypingKeepsWhatIsTyped) {
  struct Case {
    const char* name;
    bool gridMode;
    bool typing;
    const char16_t* relabeled;  // the field given the new label
  } cases[] = {
      {"all records, the edited field", false, true, u"a"},
      {"all records, another field", false, true, u"b"},
      {"grid mode, the edited field", true, true, u"a"},
      {"grid mode, another field", true, true, u"b"},
      {"all records, browsing", false, false, u"a"},
      {"grid mode, browsing", true, false, u"a"},
  };
  // An edit control alone is not taken as proof of editing; the controller must report it too. The
  // placeholder text makes a closed editor fail the comparison readably.
  auto editText = [this] {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(view->Controller()->EditingController()->Edit());
    return edit && view->Controller()->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("<no editor>");
  };
  // Headers are indexed by visible position, so the item index is translated first.
  auto headerText = [this](int AItem) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    return rtl::StringToUtf8(info->HeaderViewInfo()->Items(view->Items(AItem)->VisibleIndex())->Text());
  };
  // Reads the value with a query of its own, so the answer comes from the database and not from
  // records the view has loaded.
  auto stored = [this](int AId) {
    dac::TQuery check(nullptr);
    check.SetConnection(connection.get());
    check.SQL().SetText(u"select a from t where id = " + rtl::IntToStr(AId));
    check.Open();
    return rtl::StringToUtf8(check.FieldByName(u"a")->AsString());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->ClearItems();
    view->DataController()->DataModeController()->SetGridMode(c.gridMode);
    // Built here instead of with open(), because posting an edit needs the table to update and its
    // key field, and both are set before the query opens.
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, a, b from t order by id");
    query->SetUpdateTableName(u"t");
    query->SetKeyFields(u"id");
    query->Open();
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    view->DataController()->CreateAllItems();
    grid->SetFocus();
    Process();
    // The items are id, a, b, so "a" is item 1 and "b" item 2. Typing always happens in item 1;
    // relabeling "b" covers a change to a column that is not being edited.
    const int labeled = c.relabeled == String(u"a") ? 1 : 2;
    ASSERT_EQ(headerText(labeled), c.relabeled == String(u"a") ? "a" : "b");
    view->Controller()->SetFocusedItem(view->Items(1));
    if (c.typing) {
      view->Controller()->EditingController()->ShowEdit(view->Items(1));
      Process();
      // End puts the caret behind the existing text, so the typed "x" is appended and "a1" becomes
      // "a1x" instead of being replaced.
      win::headless::PressKey(win::VK_END);
      win::headless::TypeText(u"x");
      Process();
      ASSERT_EQ(editText(), "a1x");
      // Confirms that the dataset is in edit before the label changes; without this the later
      // dsEdit check would not show that the edit survived.
      ASSERT_EQ(query->State(), db::dsEdit);
    }

    query->FieldByName(c.relabeled)->SetDisplayLabel(u"Novo rótulo");
    Process();
    EXPECT_EQ(headerText(labeled), "Novo rótulo");
    EXPECT_EQ(view->DataController()->GetRowCount(), 50);
    // The new label must not reset the view to a state where the focus is lost or moved: the
    // person is still on the first row.
    EXPECT_EQ(view->DataController()->GetFocusedRowIndex(), 0);
    if (!c.typing) {
      EXPECT_EQ(query->State(), db::dsBrowse);
      auto* dc = view->DataController();
      EXPECT_EQ(rtl::StringToUtf8(dc->GetDisplayText(dc->GetRowInfo(1).RecordIndex, 1)), "a2");
      // Nothing was edited in these cases, so there is no record to post and no table value to put
      // back.
      continue;
    }
    EXPECT_EQ(query->State(), db::dsEdit);
    EXPECT_EQ(editText(), "a1x");

    // The next row: the record is posted as typed and the label stays.
    win::headless::PressKey(win::VK_DOWN);
    Process();
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(stored(1), "a1x");
    EXPECT_EQ(view->DataController()->GetFocusedRowIndex(), 1);
    auto* dc = view->DataController();
    // The view's own copy is checked besides the stored value: the row just left must show the new
    // text without a reload.
    EXPECT_EQ(rtl::StringToUtf8(dc->GetDisplayText(dc->GetRowInfo(0).RecordIndex, 1)), "a1x");
    EXPECT_EQ(headerText(labeled), "Novo rótulo");
    // The next typing case starts from "a1" again, so the stored text is put back.
    connection->ExecSQL(u"UPDATE t SET a = 'a1' WHERE id = 1");
    // Unbinds the view before the next case replaces the query.
    view->DataController()->SetDataSource(nullptr);
  }
}

}  // namespace
