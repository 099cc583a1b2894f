// A dataset-bound table view in grid mode over SQLite: scrolling moves the
// dataset's window of records, and the view then lays out and repaints its
// rows alone. After each step of a table (pages down and up, a scroll past
// the window's rows, a value changed in a row that came in, another locale
// for the date cells, a style and a font changed) the grid as its own
// repaints left it must show what the same grid shows laid out and painted
// anew. A click on a row afterwards focuses the record shown there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/gdi/png.h"
#include "platform/rtl/format.h"
#include "platform/ui/colors.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/locale_scope.h"
#include "tests/support/test_support.h"

namespace {

using gridviews::TcxGridDBTableView;
using gridviews_test::differingPixels;

class GridModePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    units_ = std::make_unique<gridviews_test::GridViewUnitsScope>(&gridviews::cxGridDBBandedTableViewUnitStart,
                                                                  &gridviews::cxGridDBBandedTableViewUnitStop);
    ui::Application->Initialize();
    form_.reset(rtl::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 640, 480);
    form_->Show();
    grid = rtl::Create<grid::TcxGrid>(form_.get());
    grid->SetParent(form_.get());
    grid->SetBounds(0, 0, 600, 300);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    grid->HandleNeeded();
    view = grid->CreateView<TcxGridDBTableView>();
    grid->Levels()->Add()->SetGridView(view);
    view->OptionsView()->SetIndicator(true);
    view->OptionsView()->SetGroupByBox(false);
    view->Navigator()->SetVisible(true);
    view->DataController()->DataModeController()->SetGridMode(true);

    connection = data_test::openSqliteConnection(folder.path());
    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, nome VARCHAR(20), litros FLOAT, dia TIMESTAMP)");
    connection->ExecSQL(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
        u"INSERT INTO itens (id, nome, litros, dia) SELECT x, 'Posto ' || x, x * 1.5, "
        u"datetime('2026-06-15 08:00:00', '+' || (x * 37) || ' minutes') FROM n");
    query = data_test::openItensQuery(connection.get(), u"select id, cast(id as text) as codigo, nome, cast(litros as text) as litros, dia from itens order by id");
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    view->DataController()->CreateAllItems();
    view->Site()->SetFocus();
    Process();
    win::UpdateWindow(grid->Handle());
  }
  void TearDown() override {
    Process();
    form_.reset();
    source.reset();
    query.reset();
    connection.reset();
    units_.reset();
  }
  int Process() { return win::headless::ProcessMessages(); }
  // Moves the test clock on and lets the timers that are due run.
  void Advance(int AMs) {
    units_->Clock().Advance(AMs);
    Process();
  }
  // A person's click at the middle of the cell of AItem in the row shown
  // at ARow, through the window system: after a pause, or at once (within
  // the double-click time of the press before).
  void clickCell(int ARow, grid::TcxCustomGridTableItem* AItem, bool AAtOnce = false) {
    auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
    const ui::TRect r = info->RecordsViewInfo()->Items(ARow)->GetCellViewInfoByItem(AItem)->Bounds;
    const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (!AAtOnce) Advance(1000);
    win::headless::Click(p.x, p.y);
    Process();
  }
  // What the navigator's text says now.
  std::string navigatorText() {
    auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
    return rtl::StringToUtf8(info->NavigatorSiteViewInfo()->NavigatorViewInfo()->InfoPanelViewInfo()->Text());
  }
  void key(rtl::Word AKey, ui::TShiftState AShift = {}) {
    rtl::Word k = AKey;
    view->Controller()->KeyDown(k, AShift);
  }
  // As the grid's own repaints left it.
  gdi::ImageBGRA shown() {
    Process();
    win::UpdateWindow(grid->Handle());
    return win::headless::Screenshot(grid->Handle());
  }
  // The same grid, its view infos made anew and all of it painted again.
  gdi::ImageBGRA afresh() {
    view->ViewInfo()->RecreateViewInfos();
    view->ViewInfo()->Recalculate();
    grid->InvalidateWithChildren();
    Process();
    win::UpdateWindow(grid->Handle());
    return win::headless::Screenshot(grid->Handle());
  }
  // The first data value shown on top.
  std::string topId() {
    const int top = view->Controller()->TopRecordIndex();
    return rtl::StringToUtf8(view->DataController()->GetDisplayText(top, 0));
  }

  grid::TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<dac::TQuery> query;
  std::unique_ptr<db::TDataSource> source;
  rtl::TComponent styles{nullptr};

 private:
  std::unique_ptr<gridviews_test::GridViewUnitsScope> units_;
  std::unique_ptr<ui::TForm> form_;
};

TEST_F(GridModePictures, EveryScrollShowsWhatTheGridLaidOutAnewShows) {
  std::unique_ptr<testing_support::LocaleScope> locale;
  lookandfeel::TcxStyle* content = rtl::Create<lookandfeel::TcxStyle>(&styles);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool moves;  // whether the top record must have changed
  };
  const Step steps[] = {
      {"the focus to the page's bottom", [&] { key(win::VK_NEXT); }, false},
      {"a page down moving the window", [&] { key(win::VK_NEXT); }, true},
      {"another page down", [&] { key(win::VK_NEXT); }, true},
      {"a page up", [&] { key(win::VK_PRIOR); key(win::VK_PRIOR); }, true},
      {"rows down past the window's last one",
       [&] {
         for (int i = 0; i < 25; ++i) key(win::VK_DOWN);
       },
       true},
      {"the top set past the window's rows",
       [&] { view->Controller()->SetTopRecordIndex(view->ViewData()->RecordCount() + 4); }, true},
      {"a value changed in a row that came in",
       [&] {
         const int top = view->Controller()->TopRecordIndex();
         view->Controller()->SetFocusedRecordIndex(top + 2);
         Process();
         query->Edit();
         query->FieldByName(u"nome")->SetAsString(u"Posto alterado");
         query->Post();
       },
       false},
      {"a page down after the change", [&] { key(win::VK_NEXT); key(win::VK_NEXT); }, true},
      {"the date cells in another locale",
       [&] {
         locale = std::make_unique<testing_support::LocaleScope>(rtl::LOCALE_EN_US);
         view->LayoutChanged();
       },
       false},
      {"a page down in that locale", [&] { key(win::VK_NEXT); }, true},
      {"a content style given",
       [&] {
         content->SetColor(ui::clYellow);
         content->SetTextColor(ui::clNavy);
         view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content);
       },
       false},
      {"a page down with the style", [&] { key(win::VK_NEXT); }, true},
      {"the style's font made bold",
       [&] {
         content->Font()->SetStyle(ui::TFontStyles{ui::fsBold});
       },
       false},
      {"a page up with the bold font", [&] { key(win::VK_PRIOR); key(win::VK_PRIOR); }, true},
      {"the style's colour changed", [&] { content->SetColor(ui::clAqua); }, false},
      {"a page down after the colour", [&] { key(win::VK_NEXT); key(win::VK_NEXT); }, true},
  };
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ++index;
    const std::string before = topId();
    step.act();
    const gdi::ImageBGRA kept = shown();
    if (step.moves) EXPECT_NE(topId(), before);
    const gdi::ImageBGRA made = afresh();
    const int differing = differingPixels(kept, made);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
      const std::string stem = testing_support::FailureOutputFolder() + "grid-mode-" + std::to_string(index);
      gdi::WritePngFile(kept, stem + "-kept.png");
      gdi::WritePngFile(made, stem + "-fresh.png");
      ADD_FAILURE() << "pictures in " << stem << "-kept.png and -fresh.png";
    }
  }
}

// A scroll that moves the window shows other records in the rows' places:
// after each step every data row is its record's row, its cells show that
// record's texts and a press at a cell's middle hits that record and cell.
// A page past the window keeps the rows on screen, each taking the record
// now at its place. A click on a row then focuses the record shown there,
// the first one too, which comes at once where the click before the step
// was (the window system makes a double click of the two).
TEST_F(GridModePictures, AfterAWindowScrollEachRowIsTheRowOfTheRecordAtItsPlace) {
  // Of a width of its own: a number gaining a digit lays out nothing.
  view->Navigator()->InfoPanel()->SetVisible(true);
  view->Navigator()->InfoPanel()->SetWidth(120);
  view->Navigator()->InfoPanel()->SetDisplayMask(u"[RecordIndex] de [RecordCount]");
  int dblClicks = 0, cellDblClicks = 0;
  view->SetOnDblClick(rtl::TNotifyEvent::fromClosure(&styles, [&](rtl::TObject*) { ++dblClicks; }));
  view->SetOnCellDblClick(grid::TcxCustomGridTableView::TCellClickEvent::fromClosure(
      &styles, [&](grid::TcxCustomGridTableView*, grid::TcxGridTableDataCellViewInfo*, ui::TMouseButton, ui::TShiftState,
                   bool&) { ++cellDblClicks; }));
  auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
  // The focus on the window's last record or its first: the next step
  // reaches past the window.
  auto toWindowEnd = [&] { view->Controller()->SetFocusedRecordIndex(view->ViewData()->RecordCount() - 1); };
  auto toWindowStart = [&] { view->Controller()->SetFocusedRecordIndex(0); };
  struct Step {
    const char* name;
    std::function<void()> place;
    std::function<void()> act;
    bool rowsKept;  // whether every row on screen must have been kept
  };
  const Step steps[] = {
      {"a page down past the window", toWindowEnd, [&] { key(win::VK_NEXT); }, true},
      {"another page down past the window", toWindowEnd, [&] { key(win::VK_NEXT); }, true},
      {"a page up before the window", toWindowStart, [&] { key(win::VK_PRIOR); }, true},
      {"a row down past the window", toWindowEnd, [&] { key(win::VK_DOWN); }, false},
      {"a row up before the window", toWindowStart, [&] { key(win::VK_UP); }, false},
      {"the top set past the window's rows", [] {},
       [&] { view->Controller()->SetTopRecordIndex(view->ViewData()->RecordCount() + 4); }, false},
      {"a page down past the window at last", toWindowEnd, [&] { key(win::VK_NEXT); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.place();
    shown();
    grid::TcxCustomGridRecordsViewInfo* rows = info->RecordsViewInfo();
    const int keptBefore = rows->KeptRowCount();
    const std::string before = topId();
    step.act();
    shown();
    // A page keeps the rows' records view info; a row's step may lay the
    // rows out anew.
    if (step.rowsKept) ASSERT_EQ(info->RecordsViewInfo(), rows);
    rows = info->RecordsViewInfo();
    ASSERT_NE(topId(), before);
    int dataRows = 0;
    for (int i = 0; i < rows->VisibleCount(); ++i) {
      grid::TcxCustomGridRecordViewInfo* row = rows->Items(i);
      ASSERT_TRUE(row && row->GridRecord());
      grid::TcxCustomGridRecord* record = row->GridRecord();
      ++dataRows;
      EXPECT_EQ(record->ViewInfo(), row) << "row " << i;
      EXPECT_EQ(record->Index(), view->Controller()->TopRecordIndex() + i);
      for (int c = 0; c < view->VisibleItemCount(); ++c) {
        grid::TcxCustomGridTableItem* item = view->VisibleItems(c);
        grid::TcxGridTableDataCellViewInfo* cell = row->GetCellViewInfoByItem(item);
        ASSERT_TRUE(cell && cell->Calculated());
        EXPECT_EQ(rtl::StringToUtf8(cell->Text()),
                  rtl::StringToUtf8(view->DataController()->GetDisplayText(record->RecordIndex(), item->Index())))
            << "row " << i << ", column " << c;
        const ui::TRect r = cell->Bounds;
        auto* hit = dynamic_cast<grid::TcxGridRecordCellHitTest*>(
            view->ViewInfo()->GetHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(hit) << "row " << i << ", column " << c;
        EXPECT_EQ(hit->GridRecord(), record);
        EXPECT_EQ(hit->Item, item);
      }
    }
    EXPECT_GT(dataRows, 5);
    if (step.rowsKept) EXPECT_EQ(rows->KeptRowCount() - keptBefore, dataRows);
    // Clicks on rows, each focusing the record shown there: the dataset
    // stands on it and the navigator tells it. The last is on the third row
    // again, where the next step's first click comes at once.
    const int top = view->Controller()->TopRecordIndex();
    struct Press {
      int row;
      bool atOnce;
    };
    const Press presses[] = {{2, true}, {0, false}, {dataRows / 2, false}, {dataRows - 2, false}, {2, false}};
    for (const Press& press : presses) {
      SCOPED_TRACE("a click on row " + std::to_string(press.row) + (press.atOnce ? " at once" : ""));
      grid::TcxCustomGridRecord* record = rows->Items(press.row)->GridRecord();
      const std::string id = rtl::StringToUtf8(view->DataController()->GetDisplayText(record->RecordIndex(), 0));
      clickCell(press.row, view->VisibleItems(2), press.atOnce);
      ASSERT_EQ(info->RecordsViewInfo(), rows);
      EXPECT_EQ(view->Controller()->TopRecordIndex(), top);
      EXPECT_EQ(view->Controller()->FocusedRecord(), record);
      EXPECT_EQ(rtl::StringToUtf8(query->FieldByName(u"id")->AsString()), id);
      EXPECT_EQ(navigatorText(), id + " de 2000");
    }
    EXPECT_EQ(dblClicks, 0);
    EXPECT_EQ(cellDblClicks, 0);
  }
  // With nothing moved between them, two clicks on a row are a double click
  // (no editor opening between them to take the second).
  view->OptionsBehavior()->SetImmediateEditor(false);
  grid::TcxCustomGridRecord* record = info->RecordsViewInfo()->Items(4)->GridRecord();
  clickCell(4, view->VisibleItems(2));
  clickCell(4, view->VisibleItems(2), true);
  EXPECT_EQ(dblClicks, 1);
  EXPECT_EQ(cellDblClicks, 1);
  EXPECT_EQ(view->Controller()->FocusedRecord(), record);
}

// After a page down past the window, a sort or a filter shows other records
// in the rows. A click on a row then focuses the record shown there, the
// first one too, which comes at once where the click before the change was:
// the dataset stands on it and the navigator tells its place.
TEST_F(GridModePictures, AfterASortOrFilterAClickFocusesTheRecordShownWhereItLands) {
  view->Navigator()->InfoPanel()->SetVisible(true);
  view->Navigator()->InfoPanel()->SetDisplayMask(u"[RecordIndex] de [RecordCount]");
  auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
  grid::TcxCustomGridTableItem* id = view->VisibleItems(0);
  grid::TcxCustomGridTableItem* litros = view->VisibleItems(3);
  struct Change {
    const char* name;
    std::function<void()> act;
    const char* count;  // as the navigator tells it
  };
  const Change changes[] = {
      {"the litres sorted down (as texts)", [&] { litros->SetSortOrder(data::soDescending); }, "2000"},
      {"the sort taken back", [&] { litros->SetSortOrder(data::soNone); }, "2000"},
      {"a filter keeping the ids below 700", [&] { gridviews_test::FilterBelow(view, id, 700); }, "699"},
      {"the filter cleared", [&] { view->DataController()->Filter()->Clear(); }, "2000"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    view->Controller()->SetFocusedRecordIndex(view->ViewData()->RecordCount() - 1);
    key(win::VK_NEXT);
    shown();
    clickCell(2, view->VisibleItems(2));
    change.act();
    shown();
    struct Press {
      int row;
      bool atOnce;
    };
    for (const Press& press : {Press{2, true}, Press{5, false}, Press{0, false}}) {
      SCOPED_TRACE("a click on row " + std::to_string(press.row) + (press.atOnce ? " at once" : ""));
      grid::TcxCustomGridRecord* record = info->RecordsViewInfo()->Items(press.row)->GridRecord();
      const std::string shownId = rtl::StringToUtf8(view->DataController()->GetDisplayText(record->RecordIndex(), 0));
      clickCell(press.row, view->VisibleItems(2), press.atOnce);
      EXPECT_EQ(view->Controller()->FocusedRecord(), record);
      EXPECT_EQ(rtl::StringToUtf8(query->FieldByName(u"id")->AsString()), shownId);
      EXPECT_EQ(navigatorText(), std::to_string(query->RecNo()) + " de " + change.count);
    }
  }
}


// A handler may keep a record from the focus. Two presses on it within the
// double-click time are still a double click on it when nothing came
// between them: the view's handlers hear of it once, for that record.
// When the rows moved under the pointer meanwhile (a key, the wheel, a row
// gone from the data) or the focus was moved, the second press is a plain
// one on the record now there, which it focuses, in the grid mode's window
// as in data loaded whole.
TEST_F(GridModePictures, TwoPressesOnARecordAHandlerKeepsFromTheFocusAreADoubleClickOnIt) {
  view->OptionsBehavior()->SetImmediateEditor(false);
  auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
  auto idOf = [&](grid::TcxCustomGridRecord* ARecord) {
    return rtl::StringToUtf8(view->DataController()->GetDisplayText(ARecord->RecordIndex(), 0));
  };
  auto idAt = [&](int ARow) { return idOf(info->RecordsViewInfo()->Items(ARow)->GridRecord()); };
  std::string refused;
  view->SetOnCanFocusRecord(grid::TcxCustomGridTableView::TCanFocusRecordEvent::fromClosure(
      &styles, [&](grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, bool& AAllow) {
        if (idOf(ARecord) == refused) AAllow = false;
      }));
  int dblClicks = 0;
  std::vector<std::string> cellDblClicks;
  view->SetOnDblClick(rtl::TNotifyEvent::fromClosure(&styles, [&](rtl::TObject*) { ++dblClicks; }));
  view->SetOnCellDblClick(grid::TcxCustomGridTableView::TCellClickEvent::fromClosure(
      &styles, [&](grid::TcxCustomGridTableView*, grid::TcxGridTableDataCellViewInfo* ACell, ui::TMouseButton,
                   ui::TShiftState, bool&) { cellDblClicks.push_back(idOf(ACell->GridRecord())); }));
  auto pressPoint = [&] {
    const ui::TRect r = info->RecordsViewInfo()->Items(2)->GetCellViewInfoByItem(view->VisibleItems(2))->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  struct Case {
    const char* name;
    std::function<void()> between;
    bool rowsMove;  // another record shown where the presses land
    bool dblClick;
  };
  const Case cases[] = {
      {"nothing between: a double click", [] {}, false, true},
      {"a key moved the rows a record down", [] { win::headless::PressKey(win::VK_DOWN); }, true, false},
      {"the wheel moved the rows",
       [&] {
         const ui::TPoint p = pressPoint();
         win::headless::Wheel(-120, p.x, p.y);
       },
       true, false},
      // Through the dataset, which then stands on the focused record
      // again: the rows shown from the top in loaded data, up from the
      // focused one in grid mode's window.
      {"the records on either side gone from the data",
       [&] {
         const rtl::Variant focusedId = query->FieldByName(u"id")->AsVariant();
         for (const int row : {1, 3}) {
           ASSERT_TRUE(query->Locate(u"id", rtl::Variant(std::stoi(idAt(row)))));
           query->Delete();
         }
         ASSERT_TRUE(query->Locate(u"id", focusedId));
       },
       true, false},
      {"the focus moved by code",
       [&] { view->Controller()->SetFocusedRecordIndex(view->Controller()->FocusedRecordIndex() - 1); }, false,
       false},
  };
  for (const bool gridMode : {true, false}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "loaded whole");
    view->DataController()->DataModeController()->SetGridMode(gridMode);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The focus on the last row shown, the window's last record in grid
      // mode: a row down moves the rows.
      refused.clear();
      view->Controller()->SetFocusedRecordIndex(gridMode ? view->ViewData()->RecordCount() - 1 : 99);
      shown();
      refused = idAt(2);
      grid::TcxCustomGridRecord* focused = view->Controller()->FocusedRecord();
      dblClicks = 0;
      cellDblClicks.clear();
      clickCell(2, view->VisibleItems(2));
      ASSERT_EQ(view->Controller()->FocusedRecord(), focused) << "the press is refused the focus";
      c.between();
      shown();
      const std::string now = idAt(2);
      ASSERT_EQ(now != refused, c.rowsMove);
      const std::string focusedBefore = idOf(view->Controller()->FocusedRecord());
      clickCell(2, view->VisibleItems(2), true);
      EXPECT_EQ(dblClicks, c.dblClick ? 1 : 0);
      EXPECT_EQ(cellDblClicks, c.dblClick ? std::vector<std::string>{refused} : std::vector<std::string>{});
      // A plain press focuses the record it lands on, unless that is the
      // one refused again.
      const std::string focusedNow = idOf(view->Controller()->FocusedRecord());
      EXPECT_EQ(focusedNow, now == refused ? focusedBefore : now);
      EXPECT_EQ(rtl::StringToUtf8(query->FieldByName(u"id")->AsString()), focusedNow);
    }
  }
  view->SetOnCanFocusRecord({});
  view->SetOnDblClick({});
  view->SetOnCellDblClick({});
}

}  // namespace
