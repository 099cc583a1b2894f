// The main window's record grid around a run: the worker closes and reopens
// the grid's query through the window's search, and the grid lists the
// records the run staged; how the window looks with them.
#include "app/run/untThreadClass.h"
#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxScrollBar.h"
#include "platform/rtl/scoped.h"
#include "tests/app/forms/principal_fixture.h"
#include "tests/support/golden.h"

namespace forms_test {
namespace {

class PrincipalRecords : public PrincipalTest {
 protected:
  void SetUp() override {
    PrincipalTest::SetUp();
    if (IsSkipped()) return;
    AskForScheduler();
    // The demo scenario: three supplies on the day the run asks for.
    server_.SetResponder(api_standin::Scenario("demo", 3));
    Admin();  // the API points at the stand-in
  }

  // Logged in, started, and one run due and free at the first tick; served
  // until the run and the refresh it asks for have ended.
  void RunOnce() {
    SetResource("01/01/2020 00:00:00", 0);
    ShowWindow();
    window_->btnIniciar->Click();
    clock().Advance(10000);
    Process();
    for (int i = 0; i < 1200 && integrador::TThreadXML::LiveCount() > 0; ++i) integrador::TThreadXML::WaitForAll(50);
    ASSERT_EQ(integrador::TThreadXML::LiveCount(), 0) << "the run did not end";
    Process();
    window_->actParar->Execute();
    Process();
  }

  // What the grid's rows show in `column`, top to bottom.
  std::string Shown(gridviews::TcxGridDBBandedColumn* column) {
    data::TcxCustomDataController* dc = window_->viewConsulta->DataController();
    std::string out;
    for (int row = 0; row < dc->GetRowCount(); ++row) {
      if (row) out += ",";
      out += U8(dc->GetDisplayText(dc->GetRowInfo(row).RecordIndex, column->Index()));
    }
    return out;
  }
  std::string InfoPanelText() {
    return U8(window_->viewConsulta->Navigator()->InfoPanel()->GetFormattedText());
  }
};

TEST_P(PrincipalRecords, RowsComeBackAfterTheWorkersCloseAndReopen) {
  // The grid's query is closed and opened again by the run's refresh: the
  // grid must follow both, listing what the run staged.
  int closes = 0, opens = 0;
  dac::TQuery* query = integrador::dtmPrincipal->qryQuelora;
  query->SetBeforeClose(db::TDataSetNotifyEvent::fromClosure(&closes, [&](db::TDataSet*) { ++closes; }));
  query->SetAfterOpen(db::TDataSetNotifyEvent::fromClosure(&opens, [&](db::TDataSet*) { ++opens; }));
  // The counters live on this body's stack; the query is closed again when
  // the fixture frees the data module.
  rtl::ScopeExit unhook([query] {
    query->SetBeforeClose({});
    query->SetAfterOpen({});
  });
  RunOnce();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(closes, 1);
  EXPECT_GE(opens, 2) << "the login's open and the run's";
  EXPECT_TRUE(query->Active());
  EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), "1523003,1523002,1523001");
  EXPECT_EQ(InfoPanelText(), "1 de 3");
  // The grid's own search, as the window's button does it, lists them again.
  window_->btnLocalizar->Click();
  Process();
  EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), "1523003,1523002,1523001");
}

// A person types a new start date while a run stages its records: the
// run's refreshes list the records by the period the editors last read and
// leave the typing alone (no error box for the date not finished yet, the
// focus and the text kept), and the person finishes the date.
TEST_P(PrincipalRecords, ARunsRefreshLeavesADateBeingTypedAlone) {
  SetResource("01/01/2020 00:00:00", 0);
  ShowWindow();
  editors_ext::TcxDateEdit* edit = window_->cxDataInicial;
  const ui::TRect box = edit->ClientRect();
  const ui::TPoint at = edit->ClientToScreen(ui::TPoint{box.left + 10, (box.top + box.bottom) / 2});
  win::headless::MouseMove(at.x, at.y);
  win::headless::Click(at.x, at.y);
  Process();
  ASSERT_TRUE(edit->Focused());
  edit->SelectAll();
  win::headless::TypeText(u"010");
  Process();
  ASSERT_EQ(U8(edit->Text()), "01/0 /    ");

  // "Iniciar" on the bar, which takes no focus, and the first tick.
  const ui::TRect start = window_->btnIniciar->ClientRect();
  const ui::TPoint button = window_->btnIniciar->ClientToScreen(ui::TPoint{start.right / 2, start.bottom / 2});
  win::headless::MouseMove(button.x, button.y);
  win::headless::Click(button.x, button.y);
  Process();
  clock().Advance(10000);
  Process();
  for (int i = 0; i < 1200 && integrador::TThreadXML::LiveCount() > 0; ++i) integrador::TThreadXML::WaitForAll(50);
  ASSERT_EQ(integrador::TThreadXML::LiveCount(), 0) << "the run did not end";
  Process();
  window_->actParar->Execute();
  Process();

  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), "1523003,1523002,1523001");
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(U8(edit->Text()), "01/0 /    ");
  win::headless::TypeText(u"62026");
  Process();
  EXPECT_EQ(U8(edit->Text()), "01/06/2026");
}

// A person holds the grid's scroll thumb halfway down while a run stages
// its records and lists the rows again: the run's refresh ends the drag
// (the rows it was dragged over are gone), shows no error box, and the grid
// lists the period with the run's records; letting go moves nothing.
TEST_P(PrincipalRecords, ARunsRefreshUnderAHeldScrollThumbListsTheRowsWithoutAnError) {
  Admin().ExecSQL(
      u"insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, erro_integracao, km, "
      u"placa, codigo_empresa) with recursive n(i) as (select 3000001 union all select i + 1 from n where i < 3000060) "
      u"select i, 'Q' || i, 'Finalizado', " +
      String(pg() ? u"CAST('2026-06-16 12:00:00' AS timestamp)" : u"'2026-06-16 12:00:00'") +
      u", 0, 100, 'PLA-1', 17 from n");
  SetResource("01/01/2020 00:00:00", 0);
  ShowWindow();
  window_->SetBounds(0, 0, 1240, 760);
  Process();
  ASSERT_EQ(InfoPanelText(), "1 de 60");
  window_->btnIniciar->Click();
  Process();

  // The thumb, grabbed and dragged to the track's middle.
  win::headless::Screenshot(window_->Handle());
  auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(window_->viewConsulta->ViewInfo());
  lookandfeel::IcxControlScrollBar* bar = info->GetSite()->VScrollBar();
  auto* control = bar ? dynamic_cast<lookandfeel::TcxScrollBar*>(bar->GetControl()) : nullptr;
  ASSERT_TRUE(control && control->Visible());
  lookandfeel::TcxScrollBarViewInfo* parts = control->Helper()->ViewInfo();
  const ui::TRect thumb = parts->PartBounds(lookandfeel::TcxScrollBarPart::sbpThumbnail);
  const ui::TRect down = parts->PartBounds(lookandfeel::TcxScrollBarPart::sbpLineDown);
  const ui::TPoint grab =
      control->ClientToScreen(ui::TPoint{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
  const int middle = control->ClientToScreen(ui::TPoint{0, (thumb.bottom + down.top) / 2}).y;
  win::headless::MouseMove(grab.x, grab.y);
  win::headless::MouseDown(win::MouseButton::Left, grab.x, grab.y);
  Process();
  for (int y = grab.y; y <= middle; y += 8) {
    win::headless::MouseMove(grab.x, y);
    Process();
  }

  // The tick starts the run; its refreshes come while the thumb is held.
  clock().Advance(10000);
  Process();
  for (int i = 0; i < 1200 && integrador::TThreadXML::LiveCount() > 0; ++i) integrador::TThreadXML::WaitForAll(50);
  ASSERT_EQ(integrador::TThreadXML::LiveCount(), 0) << "the run did not end";
  Process();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_TRUE(integrador::dtmPrincipal->qryQuelora->Active());
  EXPECT_EQ(InfoPanelText(), "1 de 63");

  win::headless::MouseMove(grab.x, middle + 20);
  Process();
  win::headless::MouseUp(win::MouseButton::Left, grab.x, middle + 20);
  Process();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(InfoPanelText(), "1 de 63");
  window_->actParar->Execute();
  Process();
}

// The picture does not depend on the engine: it is taken on the embedded one.
class PrincipalRecordsPicture : public PrincipalRecords {};

TEST_P(PrincipalRecordsPicture, TheWindowShowsTheThreeRecordsOfTheDemo) {
  RunOnce();
  ASSERT_FALSE(HasFatalFailure());
  // What the picture shows, in text: the period, the band and column
  // captions, the three records newest first and the navigator's position.
  EXPECT_EQ(U8(window_->cxDataInicial->Text()), "15/06/2026");
  EXPECT_EQ(U8(window_->cxDataFinal->Text()), "22/06/2026");
  gridviews::TcxGridDBBandedTableView* view = window_->viewConsulta;
  std::string bands;
  for (int i = 0; i < view->Bands()->Count(); ++i) bands += U8(view->Bands()->Items(i)->Caption()) + "|";
  EXPECT_EQ(bands, "Status Integração|Integração|Requisição|Abastecimento||");
  std::string captions;
  for (int i = 0; i < view->ColumnCount(); ++i) captions += U8(view->Columns(i)->Caption()) + "|";
  EXPECT_EQ(captions,
            "Empresa|Etapa|Quelora Id|Data Inicio|Data Fim|Ano|Número|KM|Quantidade (Lt)|Placa|Data Integração|"
            "Log Integração|");
  EXPECT_EQ(Shown(window_->viewConsultaORDER_ID), "1523003,1523002,1523001");
  EXPECT_EQ(Shown(window_->viewConsultaDATA_INICIO), "22/06/2026 08:02:00,22/06/2026 08:01:00,22/06/2026 08:00:00");
  EXPECT_EQ(Shown(window_->viewConsultaPLACA), "ABC1D23,ABC1D23,ABC1D23");
  EXPECT_EQ(Shown(window_->viewConsultaQUANTIDADE), "42,5,41,5,40,5");
  EXPECT_EQ(InfoPanelText(), "1 de 3");

  testing_support::GoldenOptions options;
  options.channelTolerance = 40;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(win::headless::Screenshot(window_->Handle()), "app", "principal_records", options);
}

INSTANTIATE_FOR_DRIVERS(PrincipalRecords);
INSTANTIATE_TEST_SUITE_P(Drivers, PrincipalRecordsPicture, testing::Values(dac::DriverKind::SQLite),
                         ::forms_test::DriverLabel);

}  // namespace
}  // namespace forms_test
