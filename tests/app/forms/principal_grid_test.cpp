// The main window's record grid: its settings as the window makes them, and
// what it lists of the staged records after the login and each search.
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "tests/app/forms/principal_fixture.h"

namespace forms_test {
namespace {

using gridviews::TcxGridDBBandedColumn;

// Turns a flag into text, so that settings of different types fit one table of strings and a
// failed comparison prints both sides.
std::string B(bool value) { return value ? "true" : "false"; }
std::string I(int value) { return std::to_string(value); }

// Rows go in through Admin() before the window is shown, because the first show logs in and runs
// the first query. What the grid then lists is read back as one comma-separated string, so a
// single comparison checks the values, their number and their order.
class PrincipalGrid : public PrincipalTest {
 protected:
  // A staged row of the test's own: id, start of the supply, error flag,
  // and what the grid shows of it besides.
  void Stage(int id, const std::string& inicio, int erro) {
    // The other columns follow from the id: id 5 gives order T5, km 1005 and plate ABC5, so a
    // listed value tells which row it came from. Company 17 is the one Login() connects with. The
    // text is put together without escaping, so `inicio` must hold no quote.
    Admin().ExecSQL(U16("insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, "
                        "erro_integracao, km, placa, codigo_empresa) values (" +
                        std::to_string(id) + ", 'T" + std::to_string(id) + "', 'Finalizado', '" + inicio + "', " +
                        std::to_string(erro) + ", " + std::to_string(1000 + id) + ", 'ABC" + std::to_string(id) +
                        "', 17)"));
  }
  // Six rows around both edges of the period 15 to 22 June 2026. Rows 2, 4 and 5 are inside it
  // without an error, row 3 is inside it with one, and rows 1 and 6 are just outside. Row 5 shows
  // that the end day counts to its end and not only at midnight.
  void StageWeek() {
    Stage(1, "2026-06-14 23:59:59", 0);  // the day before the period
    Stage(2, "2026-06-15 00:00:00", 0);  // its first moment
    Stage(3, "2026-06-18 12:00:00", 1);  // with an error
    Stage(4, "2026-06-22 00:00:00", 0);  // the end day's first moment
    Stage(5, "2026-06-22 10:00:00", 0);  // later on the end day
    Stage(6, "2026-06-23 00:00:00", 0);  // the day after
  }

  gridviews::TcxGridDBBandedTableView* View() { return window_->viewConsulta; }
  // What the grid's rows show in `column`, top to bottom.
  std::string Shown(TcxGridDBBandedColumn* column) {
    // Without rows the loop adds nothing and the result is an empty string, which is what the case
    // of a period without rows expects.
    data::TcxCustomDataController* dc = View()->DataController();
    std::string out;
    for (int row = 0; row < dc->GetRowCount(); ++row) {
      if (row) out += ",";
      // A row's place on the screen need not be its record's index, so the row is first mapped to
      // its record. The text is the displayed one, after formatting, not the raw field value.
      out += U8(dc->GetDisplayText(dc->GetRowInfo(row).RecordIndex, column->Index()));
    }
    return out;
  }
  // The navigator's text with its mask filled in: "[RecordIndex] de [RecordCount]" becomes "1 de
  // 3" on the first of three records.
  std::string InfoPanelText() { return U8(View()->Navigator()->InfoPanel()->GetFormattedText()); }
};

// The window is not shown here, so no login and no query has run: these are the settings it has
// from its creation alone.
TEST_P(PrincipalGrid, TheViewHasEverySettingTheWindowGivesIt) {
  gridviews::TcxGridDBBandedTableView* view = View();
  // Has to stop the test: the table below calls through `view` while it is being built.
  ASSERT_NE(view, nullptr);
  gridviews::TcxGridDBDataController* dc = view->DataController();
  data::TcxCustomNavigatorButtons* buttons = view->Navigator()->Buttons();
  // Takes one of the NBDI_ button indexes; true when that standard button is not visible.
  auto hidden = [&](int index) { return !buttons->StandardButton(index)->Visible(); };
  // Starts from the count, so the flag ends true only with exactly five custom buttons and none of
  // them visible. With four it stays false whatever the loop finds.
  bool customHidden = buttons->CustomButtons()->Count() == 5;
  for (int i = 0; i < buttons->CustomButtons()->Count(); ++i)
    customHidden = customHidden && !buttons->CustomButtons()->Items(i)->Visible();
  grid::TcxGrid* grd = window_->grdConsulta;

  struct Case {
    const char* setting;
    std::string actual;
    std::string expected;
  };
  // The actual values are all read while this array is built, before the first comparison. Where
  // several conditions are joined in one B(...), a failure names the setting but not which
  // condition was false.
  const Case cases[] = {
      {"the grid fills its panel", B(grd->Parent() == window_->pnlGrid && grd->Align() == ui::alClient), "true"},
      {"the grid's look-and-feel", B(grd->LookAndFeel()->Kind() == lookandfeel::TcxLookAndFeelKind::lfUltraFlat &&
                                     grd->LookAndFeel()->NativeStyle()),
       "true"},
      {"the grid's font", U8(grd->Font()->Name()) + " " + I(grd->Font()->Height()), "Verdana -11"},
      {"one level showing the view",
       B(grd->Levels()->Count() == 1 && grd->Levels()->Items(0) == window_->lvlConsulta &&
         window_->lvlConsulta->GridView() == view),
       "true"},
      {"the level's largest detail height", I(window_->lvlConsulta->MaxDetailHeight()), "150"},
      {"the level's detail frame colour",
       B(window_->lvlConsulta->Options()->DetailFrameColor() == ui::clBtnShadow), "true"},
      {"data source", B(dc->DataSource() == window_->dtsQuelora), "true"},
      {"grid mode", B(dc->DataModeController()->GridMode()), "true"},
      {"case-insensitive filter", B(dc->Filter()->Options() == data::TcxFilterCriteriaOptions{data::TcxFilterCriteriaOption::fcoCaseInsensitive}),
       "true"},
      {"data-controller options",
       B(dc->Options() == data::TcxDataControllerOptions{data::dcoAssignGroupingValues,
                                                         data::dcoAssignMasterDetailKeys, data::dcoSaveExpanding,
                                                         data::dcoFocusTopRowAfterSorting}),
       "true"},
      {"no editing", B(view->OptionsData()->Editing()), "false"},
      {"no inserting", B(view->OptionsData()->Inserting()), "false"},
      {"no deleting", B(view->OptionsData()->Deleting()), "false"},
      {"no delete confirmation", B(view->OptionsData()->DeletingConfirmation()), "false"},
      {"no cancel on leaving", B(view->OptionsData()->CancelOnExit()), "false"},
      {"whole rows selected", B(view->OptionsSelection()->CellSelect()), "false"},
      {"edit buttons for the focused record",
       B(view->OptionsView()->ShowEditButtons() == grid::TcxGridShowEditButtons::gsebForFocusedRecord), "true"},
      {"the editor always shown", B(view->OptionsBehavior()->AlwaysShowEditor()), "true"},
      {"Tab focuses cells", B(view->OptionsBehavior()->FocusCellOnTab()), "true"},
      {"Enter goes to the next cell", B(view->OptionsBehavior()->GoToNextCellOnEnter()), "true"},
      {"cells focused cyclically", B(view->OptionsBehavior()->FocusCellOnCycle()), "true"},
      {"navigator hints", B(view->OptionsBehavior()->NavigatorHints()), "true"},
      {"no group-by box", B(view->OptionsView()->GroupByBox()), "false"},
      {"the filter box never shown", B(view->FilterBox()->Visible() == grid::TcxGridFilterVisible::fvNever), "true"},
      {"the filter row applies at once",
       B(view->FilterRow()->ApplyChanges() == gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately), "true"},
      {"the filter row's separator", I(view->FilterRow()->SeparatorWidth()), "2"},
      {"bands not moved", B(view->OptionsCustomize()->BandMoving()), "false"},
      {"bands not sized", B(view->OptionsCustomize()->BandSizing()), "false"},
      {"columns not sized vertically", B(view->OptionsCustomize()->ColumnVertSizing()), "false"},
      {"band header lines", I(view->OptionsView()->BandHeaderLineCount()), "2"},
      {"fixed-band separator colour", B(view->OptionsView()->FixedBandSeparatorColor() == ui::clBtnFace), "true"},
      {"fixed-band separator width", I(view->OptionsView()->FixedBandSeparatorWidth()), "0"},
      {"navigator shown", B(view->Navigator()->Visible()), "true"},
      {"navigator: the moving buttons and Refresh stay",
       B(!hidden(data::NBDI_FIRST) && !hidden(data::NBDI_PRIORPAGE) && !hidden(data::NBDI_PRIOR) &&
         !hidden(data::NBDI_NEXT) && !hidden(data::NBDI_NEXTPAGE) && !hidden(data::NBDI_LAST) &&
         !hidden(data::NBDI_REFRESH)),
       "true"},
      {"navigator: Insert, Delete, Edit, Post, Cancel hidden",
       B(hidden(data::NBDI_INSERT) && hidden(data::NBDI_DELETE) && hidden(data::NBDI_EDIT) &&
         hidden(data::NBDI_POST) && hidden(data::NBDI_CANCEL)),
       "true"},
      {"navigator: bookmarks and filter hidden",
       B(hidden(data::NBDI_SAVEBOOKMARK) && hidden(data::NBDI_GOTOBOOKMARK) && hidden(data::NBDI_FILTER)), "true"},
      {"navigator: five custom buttons, hidden", B(customHidden), "true"},
      {"info panel shown", B(view->Navigator()->InfoPanel()->Visible()), "true"},
      {"info panel mask", U8(view->Navigator()->InfoPanel()->DisplayMask()), "[RecordIndex] de [RecordCount]"},
      {"band count", I(view->Bands()->Count()), "5"},
  };
  // EXPECT and not ASSERT, so one wrong setting does not hide the ones after it.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.setting;

  // The flag says whether the band keeps to its own columns; only the second band, "Integração",
  // has it set.
  struct BandCase {
    const char* caption;
    bool holdOwnColumnsOnly;
  };
  const BandCase bands[] = {{"Status Integração", false}, {"Integração", true}, {"Requisição", false},
                            {"Abastecimento", false}, {"", false}};
  // The loop below indexes the view's bands up to 4, so a different count must end the test first.
  ASSERT_EQ(view->Bands()->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    gridviews::TcxGridBand* band = view->Bands()->Items(i);
    EXPECT_EQ(U8(band->Caption()), bands[i].caption) << i;
    EXPECT_EQ(band->Options()->HoldOwnColumnsOnly(), bands[i].holdOwnColumnsOnly) << i;
    // The bands stand in the order they were made: the band at index i is also the one in place i.
    EXPECT_EQ(band->Position()->ColIndex(), i) << i;
  }

  // `band` is the index of a band in the table above and `col` the place within that band. The
  // plate column, with band 3 and col 2, is the third one under "Abastecimento".
  struct ColumnCase {
    TcxGridDBBandedColumn* column;
    const char* name;
    const char* caption;  // null: none set
    const char* fieldName;
    int width, band, col;
    bool centred;
  };
  // The order of the entries counts, as entry i is compared with the view's column i. Field names
  // are compared exactly as the window sets them, in their mixed case; that they still find their
  // fields is left to a later test.
  const ColumnCase columns[] = {
      {window_->viewConsultaCODIGO_EMPRESA, "viewConsultaCODIGO_EMPRESA", "Empresa", "codigo_empresa", 80, 0, 0, true},
      {window_->viewConsultaSTATUS_INTEGRACAO, "viewConsultaSTATUS_INTEGRACAO", "Etapa", "STATUS_INTEGRACAO", 100, 0,
       1, true},
      {window_->viewConsultaORDER_ID, "viewConsultaORDER_ID", "Quelora Id", "ORDER_ID", 90, 1, 0, true},
      {window_->viewConsultaDATA_INICIO, "viewConsultaDATA_INICIO", "Data Inicio", "data_inicio", 160, 1, 1, true},
      {window_->viewConsultaDATA_FIM, "viewConsultaDATA_FIM", "Data Fim", "data_fim", 160, 1, 2, true},
      {window_->viewConsultaANO_REQUISICAO, "viewConsultaANO_REQUISICAO", "Ano", "Ano_requisicao", 60, 2, 0, true},
      {window_->viewConsultaNUMERO_INTEGRACAO, "viewConsultaNUMERO_INTEGRACAO", "Número", "numero_requisicao", 80, 2,
       1, true},
      {window_->viewConsultaKM, "viewConsultaKM", nullptr, "KM", 70, 3, 0, true},
      {window_->viewConsultaQUANTIDADE, "viewConsultaQUANTIDADE", "Quantidade (Lt)", "quantidade", 110, 3, 1, true},
      {window_->viewConsultaPLACA, "viewConsultaPLACA", "Placa", "placa", 110, 3, 2, true},
      {window_->viewConsultaDATA_PROCESSAMENTO, "viewConsultaDATA_PROCESSAMENTO", "Data Integração",
       "data_processamento", 160, 4, 0, true},
      {window_->viewConsultaLOG_INTEGRACAO, "viewConsultaLOG_INTEGRACAO", "Log Integração", "LOG_ERRO_INTEGRACAO", 500,
       4, 1, false},
  };
  // Guards Columns(i) in the loop, which runs over exactly these twelve.
  ASSERT_EQ(view->ColumnCount(), 12);
  for (int i = 0; i < 12; ++i) {
    const ColumnCase& c = columns[i];
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.column, nullptr);
    EXPECT_EQ(view->Columns(i), c.column) << "made in the table's order";
    EXPECT_EQ(U8(c.column->Name()), c.name);
    // A column without a caption of its own must report that, and not merely show the same text as
    // its field.
    EXPECT_EQ(c.column->IsCaptionAssigned(), c.caption != nullptr);
    // The check for null comes first because comparing a std::string with a null character pointer
    // is undefined.
    if (c.caption) { EXPECT_EQ(U8(c.column->Caption()), c.caption); }
    EXPECT_EQ(U8(c.column->DataBinding()->FieldName()), c.fieldName);
    EXPECT_EQ(c.column->Width(), c.width);
    EXPECT_EQ(c.column->Position()->BandIndex(), c.band);
    EXPECT_EQ(c.column->Position()->ColIndex(), c.col);
    EXPECT_EQ(c.column->Position()->RowIndex(), 0);
    // Every header is centred but that of the log column, the one entry with `centred` false.
    EXPECT_EQ(c.column->HeaderAlignmentHorz(),
              c.centred ? ui::TAlignment::taCenter : ui::TAlignment::taLeftJustify);
    // The columns are also to be found by name among the window's components, so the names matter
    // beyond their looks.
    EXPECT_EQ(window_->FindComponent(U16(c.name)), c.column);
  }
  // The record grid is what a run is handed.
  EXPECT_EQ(window_->FindComponent(u"grdConsulta"), grd);
}

TEST_P(PrincipalGrid, AfterTheLoginTheGridListsThePeriodsRowsWithoutErrorsNewestFirst) {
  // Before ShowWindow(), so that the query of the first show already finds the rows.
  StageWeek();
  ShowWindow();
  // Rows 1 and 6 are outside the period and row 3 has an error. The rest come by start, latest
  // first: 22 June 10:00, 22 June 00:00, 15 June 00:00.
  EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), "T5,T4,T2");
  EXPECT_EQ(Shown(window_->viewConsultaKM), "1005,1004,1002");
  EXPECT_EQ(Shown(window_->viewConsultaPLACA), "ABC5,ABC4,ABC2");
  // The two rows that start at midnight show the date alone, without a time of 00:00:00.
  EXPECT_EQ(Shown(window_->viewConsultaDATA_INICIO), "22/06/2026 10:00:00,22/06/2026,15/06/2026");
  EXPECT_EQ(InfoPanelText(), "1 de 3");

  // The pending switch adds the rows with an error; a period without rows
  // empties the grid and fills it again.
  struct Case {
    const char* name;
    bool pendentes;
    rtl::TDateTime inicial, final;
    const char* listed;
    const char* info;
  };
  // The order of the cases matters, as they share one window: the second empties the grid, and the
  // third shows that it fills again and that row 3 goes once the switch is off.
  const Case cases[] = {
      {"with the rows that have an error", true, rtl::EncodeDate(2026, 6, 15), rtl::EncodeDate(2026, 6, 22),
       "T5,T4,T3,T2", "1 de 4"},
      {"a period without rows", true, rtl::EncodeDate(2026, 7, 1), rtl::EncodeDate(2026, 7, 2), "", ""},
      {"without them again", false, rtl::EncodeDate(2026, 6, 15), rtl::EncodeDate(2026, 6, 22), "T5,T4,T2",
       "1 de 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->cxDataInicial->SetDate(c.inicial);
    window_->cxDataFinal->SetDate(c.final);
    window_->chkPendentesIntegracao->SetChecked(c.pendentes);
    // The dates and the switch are set before the click, since it is the search that applies them.
    window_->btnLocalizar->Click();
    Process();
    EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), c.listed);
    // An empty `info` means that the panel's text is not checked, which is so for the grid without
    // rows.
    if (*c.info) { EXPECT_EQ(InfoPanelText(), c.info); }
  }
}

// One row is enough here: the test is about how columns are bound to fields, not about which rows
// are listed.
TEST_P(PrincipalGrid, ColumnsFindTheirFieldsWhateverTheCaseAndKMShowsItsLabel) {
  Stage(7, "2026-06-20 09:00:00", 0);
  ShowWindow();
  gridviews::TcxGridDBBandedTableView* view = View();
  for (int i = 0; i < view->ColumnCount(); ++i) {
    // The cast is unchecked; it holds because the view's columns are the banded database columns
    // that the settings test lists.
    auto* column = static_cast<TcxGridDBBandedColumn*>(view->Columns(i));
    db::TField* field = column->DataBinding()->Field();
    ASSERT_NE(field, nullptr) << U8(column->Name());
    // Both names are put in capitals, as they need to agree only apart from case: a column bound
    // to "codigo_empresa" may find a field named CODIGO_EMPRESA.
    EXPECT_EQ(rtl::AnsiUpperCase(field->FieldName()), rtl::AnsiUpperCase(column->DataBinding()->FieldName()));
    EXPECT_EQ(field->DataSet(), integrador::dtmPrincipal->qryQuelora);
  }
  // The KM column has no caption of its own: it shows its field's label.
  EXPECT_EQ(U8(window_->viewConsultaKM->Caption()), "KM");
  EXPECT_EQ(U8(window_->viewConsultaKM->DataBinding()->Field()->DisplayLabel()), "KM");
  // Row 7 was staged with km 1000 + 7.
  EXPECT_EQ(Shown(window_->viewConsultaKM), "1007");
  EXPECT_EQ(Shown(window_->viewConsultaSTATUS_INTEGRACAO), "Finalizado");
  EXPECT_EQ(Shown(window_->viewConsultaCODIGO_EMPRESA), "17");
}

TEST_P(PrincipalGrid, NothingCanBeEditedInsertedOrDeleted) {
  StageWeek();
  ShowWindow();
  gridviews::TcxGridDBBandedTableView* view = View();
  dac::TQuery* query = integrador::dtmPrincipal->qryQuelora;
  // The starting point: without listed rows the keys below would have nothing to act on and the
  // test would prove nothing.
  ASSERT_EQ(Shown(window_->viewConsultaORDER_ID), "T5,T4,T2");
  // Typed keys go to the control with the focus, so the grid must have it first.
  window_->grdConsulta->SetFocus();
  Process();
  // Either the grid or its view may be the one that reports the focus.
  ASSERT_TRUE(window_->grdConsulta->Focused() || view->Focused());
  // What a user would try: the editor's key, typing, Insert, Ctrl+Delete.
  win::headless::PressKey(win::VK_F2);
  win::headless::TypeText(u"X9");
  win::headless::PressKey(win::VK_RETURN);
  win::headless::PressKey(win::VK_INSERT);
  // Control stays down while Delete is pressed, which makes it Ctrl+Delete, and is released again
  // so that later keys arrive plain.
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey(win::VK_DELETE);
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  EXPECT_FALSE(view->Controller()->IsEditing());
  // Still browsing means that no key put the query into its edit or insert state.
  EXPECT_EQ(query->State(), db::dsBrowse);
  EXPECT_FALSE(view->Controller()->CanInsert(true));
  EXPECT_FALSE(view->Controller()->CanDelete(true));
  // No box at all: the keys did not even lead to a question or an error.
  EXPECT_TRUE(BoxTexts().empty());
  // Searching again reads the rows anew, so a change that had reached the table would show in the
  // list.
  window_->btnLocalizar->Click();
  EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), "T5,T4,T2");
  // Counts all six staged rows, those the grid leaves out included. Row 5 is checked next because
  // it is the first listed, where the keys would have struck.
  EXPECT_EQ(Scalar(u"select count(*) from vorna_mat.quelora"), "6");
  EXPECT_EQ(Scalar(u"select order_id from vorna_mat.quelora where id_quelora = 5"), "T5");
}

// The navigator shares the strip under the rows with the horizontal scroll
// bar: it sits in front of the bar, and follows it when the grid is made
// shorter (the log pane opening) and longer again.
TEST_P(PrincipalGrid, TheNavigatorSitsInFrontOfTheScrollBarAndFollowsIt) {
  // The staged rows give the info panel its "1 de 3", checked at the end of each turn.
  StageWeek();
  ShowWindow();
  auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(View()->ViewInfo());
  grid::TcxGridSite* site = info->GetSite();
  // The last turn repeats the first, so a layout that follows the grid when it shrinks but not
  // when it grows back would fail.
  for (bool logPane : {false, true, false}) {
    SCOPED_TRACE(logPane ? "with the log pane" : "without it");
    window_->pnlLog->SetVisible(logPane);
    Process();
    // What a paint of the window does first.
    win::headless::Screenshot(window_->Handle());
    ASSERT_TRUE(site->HScrollBarVisible()) << "the columns are wider than the grid";
    // Read anew in each turn, since the bar moves with the grid's height.
    const ui::TRect bar = site->HScrollBar()->GetBoundsRect();
    grid::TcxNavigatorSiteViewInfo* navigator = info->NavigatorSiteViewInfo();
    ASSERT_TRUE(navigator->GetVisible());
    // The navigator takes the strip from the site's left edge up to where the bar begins, at the
    // bar's own height, so the two meet without a gap or an overlap.
    EXPECT_EQ(navigator->Bounds.left, site->ClientBounds().left);
    EXPECT_EQ(navigator->Bounds.right, bar.left);
    EXPECT_EQ(navigator->Bounds.top, bar.top);
    EXPECT_EQ(navigator->Bounds.bottom, bar.bottom);
    const ui::TRect buttons = navigator->GetNavigatorBounds();
    EXPECT_EQ(buttons.left, navigator->Bounds.left);
    EXPECT_LT(buttons.right, bar.left);
    EXPECT_EQ(InfoPanelText(), "1 de 3");
  }
}

// Every row draws its values by its fields' types, numbers to the right and
// texts to the left, the focused row too (its columns share their type's
// editor with others); the date editors' buttons show in the focused row
// only.
TEST_P(PrincipalGrid, ValuesAlignByTheirFieldsTypesAndButtonsShowInTheFocusedRowOnly) {
  StageWeek();
  ShowWindow();
  window_->grdConsulta->SetFocus();
  Process();
  auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(View()->ViewInfo());
  grid::TcxGridSite* site = info->GetSite();
  // One picture of the site serves all cells: their bounds are used directly as pixel positions in
  // it.
  const gdi::ImageBGRA shot = win::headless::Screenshot(site->Handle());
  // The columns of text pixels in `r` (far from the cell's background, its
  // commonest colour), as [first, last]; {-1, -1} when none.
  auto ink = [&](const ui::TRect& r) {
    // The outermost pixel on each side is left out, so that grid lines do not count as the cell's
    // colours.
    std::map<std::uint32_t, int> counts;
    for (int x = r.left + 1; x < r.right - 1; ++x)
      for (int y = r.top + 1; y < r.bottom - 1; ++y) ++counts[shot.at(x, y)];
    std::uint32_t bg = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
      if (count > most) most = count, bg = colour;
    // Picks one byte of the pixel; the shifts 16, 8 and 0 used below give the three colour
    // channels.
    auto channel = [](std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
    // Inside the focused row's focus rectangle.
    int first = -1, last = -1;
    // Goes from left to right and leaves a pixel column at its first text pixel. So `first` is set
    // once and `last` ends at the rightmost column with text.
    for (int x = r.left + 1; x < r.right - 1; ++x)
      for (int y = r.top + 3; y < r.bottom - 3; ++y) {
        const std::uint32_t p = shot.at(x, y);
        // The three differences are added and must exceed 300 of a possible 765. On white, a grey
        // of 150 counts (3 x 105 = 315) and one of 160 does not (3 x 95 = 285), which leaves out
        // the faint edges of smoothed letters.
        if (std::abs(channel(p, 16) - channel(bg, 16)) + std::abs(channel(p, 8) - channel(bg, 8)) +
                std::abs(channel(p, 0) - channel(bg, 0)) > 3 * 100) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    return std::pair<int, int>{first, last};
  };
  struct Case {
    TcxGridDBBandedColumn* column;
    bool right;
  };
  const Case cases[] = {{window_->viewConsultaCODIGO_EMPRESA, true},
                        {window_->viewConsultaSTATUS_INTEGRACAO, false},
                        {window_->viewConsultaORDER_ID, false},
                        {window_->viewConsultaKM, true},
                        {window_->viewConsultaPLACA, false}};
  grid::TcxCustomGridRecordsViewInfo* records = info->RecordsViewInfo();
  // The rows T5, T4 and T2, all of them in view; the loop needs exactly three.
  ASSERT_EQ(records->Count(), 3);
  for (int row = 0; row < 3; ++row) {
    grid::TcxCustomGridRecordViewInfo* record = records->Items(row);
    // After the first query the focus is on the top row, so row 0 stands for the focused case and
    // the others for the plain one.
    EXPECT_EQ(record->Focused(), row == 0) << row;
    for (const Case& c : cases) {
      SCOPED_TRACE(U8(c.column->Name()) + " in row " + std::to_string(row));
      grid::TcxGridTableDataCellViewInfo* cell = record->GetCellViewInfoByItem(c.column);
      ASSERT_NE(cell, nullptr);
      const ui::TRect r = cell->Bounds;
      const auto [first, last] = ink(r);
      // A cell without text gives -1, which would pass the check for left alignment, so it has to
      // stop the test here.
      ASSERT_GE(first, 0) << "the cell shows its value";
      if (c.right) {
        // For a cell from 100 to 180, a number must begin right of 108 and end at 172 or later.
        EXPECT_GT(first, r.left + 8);
        EXPECT_GE(last, r.right - 8);
      } else {
        // In the same cell a text must begin at 108 or before and end before 172. Both ends are
        // checked, so a value that fills the whole cell passes as neither.
        EXPECT_LE(first, r.left + 8);
        EXPECT_LT(last, r.right - 8);
      }
    }
    grid::TcxGridTableDataCellViewInfo* date = record->GetCellViewInfoByItem(window_->viewConsultaDATA_INICIO);
    ASSERT_NE(date, nullptr);
    // The date editor has one button, present in the focused row's cell and absent from the other
    // rows.
    EXPECT_EQ(date->EditViewInfo()->ButtonsInfo.size(), row == 0 ? 1u : 0u) << row;
  }
}

// Runs each test once on SQLite and once on PostgreSQL, with the same expected values for both.
INSTANTIATE_FOR_DRIVERS(PrincipalGrid);

}  // namespace
}  // namespace forms_test
