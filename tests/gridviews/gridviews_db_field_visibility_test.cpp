// A dataset field hidden or shown by code after the dataset-bound view made
// its columns: the column goes from the grid at once and comes back at its
// place, in the table and the banded view, with all records loaded and in
// grid mode, for columns made from the fields and columns bound by name.
// Read as a person reads the grid: the header captions and cell texts under
// the mouse, clicks on cells, the navigator, the editor and what is stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/data/cxNavigator.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_db_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// One cell of what the mouse finds along a line of the view: its item, its
// text and where it starts and ends (site coordinates).
struct Found {
  grid::TcxCustomGridTableItem* item;
  std::string text;
  int first, last;
  int middle() const { return (first + last) / 2; }
};

template <class TView>
class FieldVisibility : public gridviews_test::DBGridViewTest<TView> {
 protected:
  using Base = gridviews_test::DBGridViewTest<TView>;
  using Base::connection;
  using Base::grid;
  using Base::query;
  using Base::source;
  using Base::view;

  void SetUp() override {
    this->OpenGrid(640, 480, 600, 400);
    if constexpr (std::is_base_of_v<gridviews::TcxGridBandedTableView, TView>) view->Bands()->Add();
    connection->ExecSQL(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a VARCHAR(10), b VARCHAR(10), c VARCHAR(10))");
    connection->ExecSQL(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50) "
        u"INSERT INTO t (id, a, b, c) SELECT x, 'a' || x, 'b' || x, 'c' || x FROM n");
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    Base::TearDown();
  }

  // The view over the table in the given mode, its columns made from the
  // fields or bound by the fields' names, the grid focused.
  void bind(bool AGridMode, bool AFromFields) {
    view->DataController()->SetDataSource(nullptr);
    view->ClearItems();
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(u"select id, a, b, c from t order by id");
    query->SetUpdateTableName(u"t");
    query->SetKeyFields(u"id");
    query->Open();
    view->DataController()->DataModeController()->SetGridMode(AGridMode);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    if (AFromFields) {
      view->DataController()->CreateAllItems();
    } else {
      for (const char16_t* name : {u"id", u"a", u"b", u"c"}) view->CreateColumn()->DataBinding()->SetFieldName(name);
    }
    // Text editors, which sort and filter, as the default editors of the
    // fields' types would give.
    for (int i = 0; i < view->ItemCount(); ++i)
      view->Items(i)->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
    grid->SetFocus();
    this->Process();
  }
  grid::TcxCustomGridTableItem* column(const char16_t* AFieldName) {
    return dynamic_cast<grid::TcxCustomGridTableItem*>(view->DataController()->GetItemByFieldName(AFieldName));
  }
  db::TField* field(const char16_t* AName) { return query->FieldByName(AName); }

  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }
  // Repaints the grid, then walks the line at AY from left to right with
  // the mouse's hit test: each cell once, in the order the eye meets them.
  std::vector<Found> walk(int AY) {
    grid->InvalidateWithChildren();
    this->Process();
    std::vector<Found> found;
    for (int x = 0; x < view->Site()->ClientWidth(); ++x) {
      grid::TcxCustomGridHitTest* hit = view->GetHitTest(x, AY);
      grid::TcxCustomGridTableItem* item = nullptr;
      std::string text;
      if (auto* header = dynamic_cast<gridviews::TcxGridColumnHeaderHitTest*>(hit)) {
        item = header->Column;
        text = rtl::StringToUtf8(hit->ViewInfo()->Text());
      } else if (auto* cell = dynamic_cast<grid::TcxGridRecordCellHitTest*>(hit)) {
        item = cell->Item;
        auto* cellInfo = dynamic_cast<grid::TcxGridTableDataCellViewInfo*>(hit->ViewInfo());
        auto* edit = cellInfo ? dynamic_cast<editors::TcxCustomTextEditViewInfo*>(cellInfo->EditViewInfo()) : nullptr;
        text = edit ? rtl::StringToUtf8(edit->Text) : "<no text>";
      }
      if (!item) continue;
      if (!found.empty() && found.back().item == item && found.back().last == x - 1) {
        found.back().last = x;
        continue;
      }
      found.push_back({item, text, x, x});
    }
    return found;
  }
  static Texts textsOf(const std::vector<Found>& AFound) {
    Texts texts;
    for (const Found& f : AFound) texts.push_back(f.text);
    return texts;
  }
  int headerY() {
    const ui::TRect& r = info()->HeaderViewInfo()->Items(0)->Bounds;
    return (r.top + r.bottom) / 2;
  }
  // The line through the ARow-th row on the screen, counted from the top.
  int rowY(int ARow) {
    grid::TcxCustomGridRecord* record = view->ViewData()->GetRecord(view->Controller()->TopRecordIndex() + ARow);
    grid::TcxCustomGridRecordViewInfo* row = record ? record->ViewInfo() : nullptr;
    if (!row) {
      ADD_FAILURE() << "no row " << ARow << " on the screen";
      return -1;
    }
    return (row->Bounds.top + row->Bounds.bottom) / 2;
  }
  Texts headers() { return textsOf(walk(headerY())); }
  Texts rowTexts(int ARow) { return textsOf(walk(rowY(ARow))); }
  // Clicks the AIndex-th cell the eye meets in the ARow-th row.
  void clickCell(int ARow, int AIndex) {
    const int y = rowY(ARow);
    const std::vector<Found> cells = walk(y);
    ASSERT_LT(AIndex, static_cast<int>(cells.size()));
    click(cells[static_cast<size_t>(AIndex)].middle(), y);
  }
  void clickHeader(const char* ACaption) {
    const int y = headerY();
    for (const Found& f : walk(y))
      if (f.text == ACaption) return click(f.middle(), y);
    ADD_FAILURE() << "no header " << ACaption;
  }
  void click(int AX, int AY) {
    const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{AX, AY});
    this->Advance(1000);  // no double click with the click before
    win::headless::MouseMove(p.x, p.y);
    win::headless::Click(p.x, p.y);
    this->Process();
  }
  int focusedRecord() { return view->Controller()->FocusedRecordIndex(); }
  // The column whose editor is open, none without an editor.
  grid::TcxCustomGridTableItem* editedItem() {
    return view->Controller()->IsEditing() ? view->Controller()->EditingController()->EditingItem() : nullptr;
  }
  grid::TcxCustomGridTableItem* focusedItem() { return view->Controller()->FocusedItem(); }
  std::string navigatorText() {
    this->Process();
    data::TcxNavigatorViewInfo* nav = info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    return rtl::StringToUtf8(nav->InfoPanelViewInfo()->Text());
  }
  // The stored record, "a|b|c".
  std::string stored(int AId) {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(u"select a || '|' || b || '|' || c as v from t where id = " + rtl::IntToStr(AId));
    read.Open();
    return rtl::StringToUtf8(read.FieldByName(u"v")->AsString());
  }
};

using Views = ::testing::Types<gridviews::TcxGridDBTableView, gridviews::TcxGridDBBandedTableView>;
TYPED_TEST_SUITE(FieldVisibility, Views);

struct BindCase {
  const char* name;
  bool gridMode;
  bool fromFields;
};
constexpr BindCase kBindCases[] = {
    {"all records, columns from the fields", false, true},
    {"all records, columns bound by name", false, false},
    {"grid mode, columns from the fields", true, true},
    {"grid mode, columns bound by name", true, false},
};

// The header and the cells lose the hidden field's column and get it back
// at its place; clicks land on the cells now shown there; the focused record
// and column stay, and a focused column that goes hands the focus on.
TYPED_TEST(FieldVisibility, AHiddenFieldsColumnGoesAtOnceAndComesBack) {
  for (const BindCase& c : kBindCases) {
    SCOPED_TRACE(c.name);
    this->bind(c.gridMode, c.fromFields);
    this->view->Navigator()->SetVisible(true);
    this->view->Navigator()->InfoPanel()->SetVisible(true);
    ASSERT_EQ(this->headers(), (Texts{"id", "a", "b", "c"}));
    ASSERT_EQ(this->rowTexts(0), (Texts{"1", "a1", "b1", "c1"}));
    this->clickCell(1, 3);
    ASSERT_EQ(this->focusedRecord(), 1);
    ASSERT_EQ(this->focusedItem(), this->column(u"c"));

    this->field(u"b")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "a", "c"}));
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1", "c1"}));
    EXPECT_EQ(this->rowTexts(1), (Texts{"2", "a2", "c2"}));
    EXPECT_FALSE(this->column(u"b")->Visible());
    EXPECT_EQ(this->focusedRecord(), 1);
    EXPECT_EQ(this->focusedItem(), this->column(u"c"));
    EXPECT_EQ(this->navigatorText(), "2 of 50");
    // The third cell is c's now: a click there opens c's editor.
    this->clickCell(2, 2);
    EXPECT_EQ(this->focusedRecord(), 2);
    EXPECT_EQ(this->focusedItem(), this->column(u"c"));
    EXPECT_EQ(this->editedItem(), this->column(u"c"));
    EXPECT_EQ(this->navigatorText(), "3 of 50");
    this->press(win::VK_ESCAPE);
    this->press(win::VK_LEFT);
    EXPECT_EQ(this->focusedItem(), this->column(u"a")) << "Left skips the hidden column";

    this->field(u"b")->SetVisible(true);
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "a", "b", "c"}));
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1", "b1", "c1"}));
    EXPECT_EQ(this->focusedRecord(), 2);
    EXPECT_EQ(this->focusedItem(), this->column(u"a"));
    this->clickCell(0, 2);
    EXPECT_EQ(this->focusedItem(), this->column(u"b"));
    EXPECT_EQ(this->focusedRecord(), 0);

    // The focused column itself: the focus goes to a neighbour, the record stays.
    this->field(u"b")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "a", "c"}));
    ASSERT_NE(this->focusedItem(), nullptr);
    EXPECT_TRUE(this->focusedItem()->Visible());
    EXPECT_EQ(this->focusedRecord(), 0);
    EXPECT_EQ(this->navigatorText(), "1 of 50");
    this->field(u"b")->SetVisible(true);
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "a", "b", "c"}));
  }
}

// A column the person hid stays hidden while other fields change; it
// follows its field again only when that field's visibility changes.
TYPED_TEST(FieldVisibility, AColumnHiddenByHandStaysHiddenUntilItsFieldChanges) {
  this->bind(false, true);
  this->column(u"a")->SetVisible(false);
  this->Process();
  ASSERT_EQ(this->headers(), (Texts{"id", "b", "c"}));
  this->field(u"c")->SetVisible(false);
  this->field(u"b")->SetDisplayLabel(u"Bê");
  this->Process();
  EXPECT_EQ(this->headers(), (Texts{"id", "Bê"}));
  this->field(u"a")->SetVisible(false);
  this->field(u"a")->SetVisible(true);
  this->field(u"c")->SetVisible(true);
  this->Process();
  EXPECT_EQ(this->headers(), (Texts{"id", "a", "Bê", "c"}));
}

// Fields hidden while the dataset's controls are disabled: the grid keeps
// its columns until the controls are enabled, then shows the change at once.
TYPED_TEST(FieldVisibility, FieldsHiddenWithControlsDisabledGoWhenTheyAreEnabled) {
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records");
    this->bind(gridMode, false);
    this->query->DisableControls();
    this->field(u"a")->SetVisible(false);
    this->field(u"c")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "a", "b", "c"}));
    this->query->EnableControls();
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "b"}));
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "b1"}));
  }
}

// The field of the column being edited goes while the record holds what was
// typed in other columns: the editor closes, the record stays in edit with
// everything typed, and moving to the next row stores it.
TYPED_TEST(FieldVisibility, HidingTheEditedColumnClosesItsEditorAndKeepsWhatWasTyped) {
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records");
    this->bind(gridMode, true);
    this->clickCell(0, 1);
    this->press(win::VK_F2);
    this->press(win::VK_END);
    this->type(u"x");
    this->clickCell(0, 2);
    ASSERT_EQ(this->editedItem(), this->column(u"b"));
    this->press(win::VK_END);
    this->type(u"y");
    ASSERT_EQ(this->query->State(), db::dsEdit);

    this->field(u"b")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->headers(), (Texts{"id", "a", "c"}));
    EXPECT_NE(this->editedItem(), this->column(u"b")) << "no editor is left on the hidden column";
    EXPECT_EQ(this->query->State(), db::dsEdit) << "the record is still being edited";
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1x", "c1"}));
    EXPECT_EQ(this->focusedRecord(), 0);
    ASSERT_NE(this->focusedItem(), nullptr);
    EXPECT_TRUE(this->focusedItem()->Visible());

    this->press(win::VK_DOWN);
    EXPECT_EQ(this->query->State(), db::dsBrowse);
    EXPECT_EQ(this->stored(1), "a1x|b1y|c1") << "both typed changes are stored";
    EXPECT_EQ(this->focusedRecord(), 1);
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1x", "c1"}));
    this->field(u"b")->SetVisible(true);
    this->Process();
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1x", "b1y", "c1"}));
    this->connection->ExecSQL(u"UPDATE t SET a = 'a1', b = 'b1' WHERE id = 1");
  }
}

// Rows sorted by a column whose field goes: no header shows that sorting
// any more, so it is dropped and the rows take the order the remaining sort
// marks give, with all records loaded (the controller sorts) and in grid
// mode (the query sorts). A filter on such a column stays in force, and the
// filter box keeps showing it.
TYPED_TEST(FieldVisibility, SortingByAHiddenColumnIsDroppedAndItsFilterStays) {
  for (bool gridMode : {false, true}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records");
    this->bind(gridMode, true);
    this->clickHeader("b");
    this->clickHeader("b");
    ASSERT_EQ(this->column(u"b")->SortOrder(), data::soDescending);
    this->pressCtrl(win::VK_HOME);
    EXPECT_EQ(this->rowTexts(0), (Texts{"9", "a9", "b9", "c9"})) << "b9 sorts first going down";

    this->field(u"b")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->column(u"b")->SortOrder(), data::soNone);
    this->pressCtrl(win::VK_HOME);
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1", "c1"}));
    EXPECT_EQ(this->rowTexts(1), (Texts{"2", "a2", "c2"}));
    this->field(u"b")->SetVisible(true);
    this->Process();
    EXPECT_EQ(this->column(u"b")->SortOrder(), data::soNone) << "the dropped sorting does not come back";
    EXPECT_EQ(this->rowTexts(0), (Texts{"1", "a1", "b1", "c1"}));

    // Sorted by a, then by b: the rows go on in a's order.
    this->clickHeader("a");
    this->clickHeader("a");
    win::headless::KeyDown(win::VK_SHIFT);
    this->clickHeader("b");
    win::headless::KeyUp(win::VK_SHIFT);
    ASSERT_EQ(this->column(u"a")->SortOrder(), data::soDescending);
    ASSERT_EQ(this->column(u"b")->SortOrder(), data::soAscending);
    this->field(u"b")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->column(u"a")->SortOrder(), data::soDescending) << "a shown column keeps its sorting";
    EXPECT_EQ(this->column(u"b")->SortOrder(), data::soNone);
    this->pressCtrl(win::VK_HOME);
    EXPECT_EQ(this->rowTexts(0), (Texts{"9", "a9", "c9"}));
    this->field(u"b")->SetVisible(true);
    this->column(u"a")->SetSortOrder(data::soNone);
    this->Process();

    // A filter on c: still in force and still shown without the column.
    data::TcxDataFilterCriteria* filter = this->view->DataController()->Filter();
    filter->AddItem(nullptr, this->column(u"c"), data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"c7"), u"c7");
    filter->SetActive(true);
    this->Process();
    ASSERT_EQ(this->view->ViewData()->RecordCount(), 1);
    const std::string filterText = rtl::StringToUtf8(this->info()->FilterViewInfo()->GetText());
    EXPECT_EQ(filterText, "(c = c7)");
    this->field(u"c")->SetVisible(false);
    this->Process();
    EXPECT_EQ(this->view->ViewData()->RecordCount(), 1);
    EXPECT_EQ(this->rowTexts(0), (Texts{"7", "a7", "b7"}));
    EXPECT_GT(this->info()->FilterViewInfo()->Height(), 0);
    EXPECT_EQ(rtl::StringToUtf8(this->info()->FilterViewInfo()->GetText()), filterText);
    filter->Clear();
    this->field(u"c")->SetVisible(true);
    this->Process();
  }
}

}  // namespace
