/*
 * Starts the units a card view needs, builds a window with a grid in it, and gives tests helpers
 * that send mouse, keyboard and wheel input and read the outcome back. SetUp leaves the view
 * without data: a test puts rows in, for example with fill, then calls open, which attaches the
 * query and creates the three items that the item and record helpers rely on. Input helpers drain
 * the message queue before they return, so state can be read straight after. An edit can then be
 * followed from the open editor through the dataset's current record to the table itself.
 */
#pragma once
// The layout view over a dataset on a grid on a shown form of the headless
// screen: the grid's dataset data controller under the view, text items
// bound to the fields of a SQLite table "itens" of the test's own (a query
// whose edits go back to the table by id), and what the table holds read
// apart, so that a test checks what was stored, not only what the cards show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBDataDefinitions.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/layout/dxLayoutUnits.h"
#include "platform/dac/dac.h"
#include "platform/dac/memtable.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {

using LayoutDBMode = gridviews::TcxGridLayoutViewViewMode;

class LayoutDBView : public gridviews::TcxGridLayoutView {
  RTL_CLASS(LayoutDBView, gridviews::TcxGridLayoutView)

 public:
  using gridviews::TcxGridLayoutView::TcxGridLayoutView;
  // The cast holds because GetDataControllerClass below makes the view create this very controller
  // class; change the two together.
  gridviews::TcxGridDBDataController* DB() const {
    return static_cast<gridviews::TcxGridDBDataController*>(grid::TcxCustomGridView::DataController());
  }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override {
    return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
      return rtl::Create<gridviews::TcxGridDBDataController>(AView);
    };
  }
};

// Units start in dependency order, the layout view last; layoutDBUnitsStop must mirror this
// exactly, walking the library list backwards.
inline void layoutDBUnitsStart() {
  gridviews::cxGridDBBandedTableViewUnitStart();
  for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
  gridviews::cxGridLayoutViewUnitStart();
}
inline void layoutDBUnitsStop() {
  gridviews::cxGridLayoutViewUnitStop();
  const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
  for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  gridviews::cxGridDBBandedTableViewUnitStop();
}

// Collects the messages of exceptions that reach the application handler. Nothing in the fixture
// checks the list, so a test that expects no errors has to look at it itself.
struct LayoutDBErrors {
  void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
  std::vector<std::string> messages;
};

class LayoutViewDB : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the form, grid and view created below need the units running.
    units_ = std::make_unique<GridViewUnitsScope>(&layoutDBUnitsStart, &layoutDBUnitsStop);
    ui::Application->Initialize();
    form_.reset(rtl::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 800, 600);
    form_->Show();
    grid = rtl::Create<grid::TcxGrid>(form_.get());
    grid->SetParent(form_.get());
    grid->SetBounds(0, 0, 640, 440);
    grid->HandleNeeded();
    cards = grid->CreateView<LayoutDBView>();
    cards->SetName(u"lvItens");
    grid->Levels()->Add()->SetGridView(cards);
    connection = data_test::openSqliteConnection(folder.path());
    source = std::make_unique<db::TDataSource>(nullptr);
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&LayoutDBErrors::Add>(&errors));
    // SQLite does not enforce the declared lengths. The integer primary key makes id unique, so a
    // second row with the same id fails.
    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, produto VARCHAR(300000), tanque VARCHAR(20))");
  }
  void TearDown() override {
    ui::Application->SetOnException(nullptr);
    // Releases a button that a test may have left pressed, then lets the pending messages run
    // while the window still exists.
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    Process();
    // Users go before what they use: the form takes the grid and its data controller with it, then
    // the data source, the datasets, and the connection they read through. The units stop last,
    // once no view is left.
    form_.reset();
    source.reset();
    query.reset();
    memTable.reset();
    connection.reset();
    units_.reset();
  }
  int Process() { return win::headless::ProcessMessages(); }
  void Advance(int AMs) {
    units_->Clock().Advance(AMs);
    Process();
  }
  // Rows are numbered from 1, so fill(3) stores P1/T1, P2/T2 and P3/T3. The recursion starts with
  // a row of its own, so a count of 0 still inserts row 1, and a second call clashes with the ids
  // already there.
  void fill(int ACount) {
    connection->ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                        rtl::IntToStr(ACount) +
                        u") INSERT INTO itens (id, produto, tanque) SELECT x, 'P' || x, 'T' || x FROM n");
  }
  gridviews::TcxGridLayoutViewItem* addItem(const String& AField) {
    gridviews::TcxGridLayoutViewItem* item = cards->CreateItem();
    static_cast<gridviews::TcxGridItemDBDataBinding*>(item->DataBinding())->SetFieldName(AField);
    item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    return item;
  }
  void open(bool AGridMode = false, const String& ASql = u"select id, produto, tanque from itens order by id") {
    query = data_test::openItensQuery(connection.get(), ASql);
    source->SetDataSet(query.get());
    // Grid mode is chosen before the source is attached, so the first load already runs in that
    // mode.
    cards->DB()->DataModeController()->SetGridMode(AGridMode);
    cards->DB()->SetDataSource(source.get());
    // The items are made on the first call only; opening again with other SQL or another mode
    // reuses them instead of adding duplicates.
    if (!product) {
      id = addItem(u"id");
      product = addItem(u"produto");
      tank = addItem(u"tanque");
    }
    Process();
  }
  void setMode(LayoutDBMode AMode) {
    cards->OptionsView()->SetViewMode(AMode);
    relayout();
  }
  void relayout() {
    cards->LayoutViewInfo()->Recalculate();
    Process();
  }
  void focusSite() {
    cards->Site()->SetFocus();
    Process();
  }
  grid::TcxCustomGridTableController* controller() { return cards->Controller(); }
  grid::TcxGridEditingController* editing() { return controller()->EditingController(); }
  gridviews::TcxGridCustomLayoutRecordsViewInfo* records() { return cards->LayoutViewInfo()->LayoutRecordsViewInfo(); }
  // AIndex is a position among the cards laid out at the moment, not a row number; use cardOf to
  // go from a row to its card.
  gridviews::TcxGridLayoutViewRecordViewInfo* card(int AIndex) {
    return static_cast<gridviews::TcxGridLayoutViewRecordViewInfo*>(records()->LayoutItems(AIndex));
  }
  // Null when the row has no card in the current layout, for instance when it is scrolled out of
  // view. Messages are processed first so that a pending layout change is taken in.
  gridviews::TcxGridLayoutViewRecordViewInfo* cardOf(int ARow) {
    Process();
    for (int i = 0; i < records()->Count(); ++i)
      if (gridviews::TcxGridLayoutViewRecordViewInfo* c = card(i);
          c && c->GridRecord() && c->GridRecord()->Index() == ARow)
        return c;
    return nullptr;
  }
  static ui::TPoint centre(const ui::TRect& R) { return ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  void clickAt(const ui::TPoint& AClientPoint) {
    const ui::TPoint p = cards->Site()->ClientToScreen(AClientPoint);
    // A second of test time passes between clicks, longer than the usual 500 ms double-click time,
    // so that two clicks on one spot count as separate ones.
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  // Opens the editor of a record's item by a click (and, where a click only
  // focuses the item, by Enter), the caret at the end.
  bool openEditor(int ARow, gridviews::TcxGridLayoutViewItem* AItem) {
    if (!clickValue(ARow, AItem)) return false;
    if (!controller()->IsEditing()) press(win::VK_RETURN);
    if (!controller()->IsEditing()) return false;
    press(win::VK_END);
    return true;
  }
  bool clickValue(int ARow, gridviews::TcxGridLayoutViewItem* AItem) {
    gridviews::TcxGridLayoutViewRecordViewInfo* c = cardOf(ARow);
    if (!c) return false;
    const ui::TRect r = c->ValueBoundsOf(AItem);
    // An item without a visible value area has nothing to click.
    if (r.right <= r.left) return false;
    clickAt(centre(r));
    return true;
  }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  void pressCtrl(rtl::Word AKey) {
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(AKey);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
  void type(const String& AText) {
    win::headless::TypeText(AText);
    Process();
  }
  // The wheel over the grid's top right, away from an editor.
  void wheel(int ADelta) {
    // With the grid 640 wide this is the point (610, 10) in grid coordinates.
    const ui::TPoint p = grid->ClientToScreen(ui::TPoint{grid->Width() - 30, 10});
    win::headless::MouseMove(p.x, p.y);
    win::headless::Wheel(ADelta, p.x, p.y);
    Process();
  }
  std::string editText() {
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(editing()->Edit());
    // An edit object alone is not enough: the controller must also be editing, or the result is
    // "none".
    return edit && controller()->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("none");
  }
  int focusedRow() { return controller()->FocusedRecordIndex(); }
  // The id of the record the focused card shows, and of the dataset's current record.
  int focusedId() {
    const int r = controller()->FocusedRecordIndex();
    if (r < 0) return -1;
    grid::TcxCustomGridRecord* rec = cards->ViewData()->GetRecord(r);
    if (!rec) return -1;
    const String text = cards->DB()->GetDisplayText(rec->RecordIndex(), id->Index());
    return text.empty() ? -1 : rtl::StrToInt(text);
  }
  int currentId() { return query->FieldByName(u"id")->AsInteger(); }
  std::string navigatorText() {
    Process();
    data::TcxNavigatorViewInfo* nav = cards->TableViewInfo()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    return rtl::StringToUtf8(nav->InfoPanelViewInfo()->Text());
  }
  // What the table holds.
  std::string stored(int AId, const char16_t* AColumn = u"produto") {
    // A separate query reads the row, so edits still held in the fixture's dataset do not show. A
    // missing row, a null and an empty text give three different results. AColumn goes into the
    // SQL as it stands, so an expression works too.
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(String(u"select ") + AColumn + u" as v from itens where id = " + rtl::IntToStr(AId));
    read.Open();
    if (read.IsEmpty()) return "<no record>";
    return read.FieldByName(u"v")->IsNull() ? "<null>" : rtl::StringToUtf8(read.FieldByName(u"v")->AsString());
  }

  // The form owns the grid, so these plain pointers are valid only until TearDown frees the form.
  grid::TcxGrid* grid = nullptr;
  LayoutDBView* cards = nullptr;
  gridviews::TcxGridLayoutViewItem* id = nullptr;
  gridviews::TcxGridLayoutViewItem* product = nullptr;
  gridviews::TcxGridLayoutViewItem* tank = nullptr;
  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<dac::TQuery> query;
  // Left null here; a test may fill it, and TearDown frees it after the data source.
  std::unique_ptr<dac::TMemTable> memTable;
  std::unique_ptr<db::TDataSource> source;
  LayoutDBErrors errors;

 private:
  std::unique_ptr<GridViewUnitsScope> units_;
  std::unique_ptr<ui::TForm> form_;
};

}  // namespace gridviews_test
