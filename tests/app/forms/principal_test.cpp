// The main window without runs: what the first show does, the search over
// the staged records, start and stop, the log switch and its shortcuts,
// closing, and how the window looks.
#include <gtest/gtest-spi.h>

#include "lib/data/cxNavigator.h"
#include "platform/rtl/threads.h"
#include "tests/app/forms/principal_fixture.h"
#include "tests/support/golden.h"

namespace forms_test {
namespace {

constexpr rtl::TDateTime kNullDate = core::NullDate;

class Principal : public PrincipalTest {
 protected:
  // Staged rows of the test's own: id, start of the supply, error flag.
  void Stage(int id, const std::string& inicio, int erro) {
    Admin().ExecSQL(U16("insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, "
                        "erro_integracao) values (" + std::to_string(id) + ", 'T" + std::to_string(id) +
                        "', 'Finalizado', '" + inicio + "', " + std::to_string(erro) + ")"));
  }
  void StageWeek() {
    Stage(1, "2026-06-14 23:59:59", 0);  // the day before the period
    Stage(2, "2026-06-15 00:00:00", 0);  // its first moment
    Stage(3, "2026-06-18 12:00:00", 1);  // with an error
    Stage(4, "2026-06-22 00:00:00", 0);  // the end day's first moment
    Stage(5, "2026-06-22 10:00:00", 0);  // later on the end day
    Stage(6, "2026-06-23 00:00:00", 0);  // the day after
  }
  // The ids the grid's query lists now.
  std::string Listed() {
    dac::TQuery* q = integrador::dtmPrincipal->qryQuelora;
    if (!q->Active()) return "<closed>";
    std::string out;
    for (q->First(); !q->Eof(); q->Next()) {
      if (!out.empty()) out += ",";
      out += U8(q->FieldByName(u"id_quelora")->AsString());
    }
    return out;
  }
  // Types a date into a period editor as the user does (the mask takes the
  // digits; an empty text deletes all) and leaves it through validation.
  void Enter(editors_ext::TcxDateEdit* edit, const char16_t* text) {
    edit->SetFocus();
    Process();
    edit->SelectAll();
    if (*text)
      win::headless::TypeText(text);
    else
      win::headless::PressKey(win::VK_DELETE);
    Process();
    edit->ValidateEdit();
  }
  void PressShortcut(win::UINT vk) {
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::KeyDown(win::VK_SHIFT);
    win::headless::PressKey(vk);
    win::headless::KeyUp(win::VK_SHIFT);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
};

TEST_P(Principal, FirstShowLogsInThenListsTheLastWeekWithoutErrorsAndStartsTenSecondsLater) {
  StageWeek();
  SetResource("22/06/2026 09:30:00", 0);
  EXPECT_EQ(Caption(window_->lblStatusIntegrador), "Aguardando Inicialização");
  ShowWindow();
  EXPECT_EQ(window_->logins, 1);
  EXPECT_EQ(U8(window_->cxDataInicial->Text()), "15/06/2026");
  EXPECT_EQ(U8(window_->cxDataFinal->Text()), "22/06/2026");
  EXPECT_EQ(Caption(window_->lblProximaConsulta), "22/06/2026 09:30:00");
  // The whole end day is in the period; rows with an error are not listed.
  EXPECT_EQ(Listed(), "5,4,2");
  EXPECT_EQ(window_->dtsQuelora->DataSet(), integrador::dtmPrincipal->qryQuelora);

  ui::TTimer* start = integrador::StartTimer();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Interval(), 10000u);
  EXPECT_TRUE(start->Enabled());
  EXPECT_FALSE(window_->TimerThread->Enabled());
  clock().Advance(9999);
  EXPECT_EQ(Caption(window_->lblStatusIntegrador), "Aguardando Inicialização");
  clock().Advance(1);
  Process();
  EXPECT_EQ(integrador::StartTimer(), nullptr);  // fired once, and gone
  EXPECT_EQ(Caption(window_->lblStatusIntegrador), "Em execução...");
  EXPECT_TRUE(window_->TimerThread->Enabled());
  EXPECT_EQ(window_->TimerThread->Interval(), 10000u);
  EXPECT_FALSE(window_->actIniciar->Enabled());
  EXPECT_TRUE(window_->actParar->Enabled());

  // Shown again later: no second login.
  window_->Hide();
  window_->Show();
  Process();
  EXPECT_EQ(window_->logins, 1);
}

// A test that clicks its way through the window moves the clock 600 ms a
// click: its steps add up past the scheduler's start and its ticks. A test
// that does not ask for the scheduler has no run behind it, though one is
// due and free all along; the scheduler starts and ticks as ever.
TEST_P(Principal, ClockStepsOfATestThatHoldsTheSchedulerStartNoRun) {
  SetResource("01/01/2020 00:00:00", 0);
  ShowWindow();
  for (int click = 0; click < 60; ++click) {
    clock().Advance(600);
    Process();
  }
  EXPECT_TRUE(window_->TimerThread->Enabled());
  EXPECT_EQ(HeldTicks(), 2) << "ticks at 20 s and 30 s";
  EXPECT_EQ(integrador::TThreadXML::LiveCount(), 0);
  EXPECT_EQ(Flag(), 0);
  EXPECT_EQ(Ponteiro(), "01/01/2020 00:00:00");
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_EQ(LogTexts(), std::vector<std::string>{});
}

// An error that reaches the application's handler shows its box; a test
// that never takes that box fails, one that takes it passes.
TEST_P(Principal, AnErrorWhoseBoxNoOneReadsFailsTheTest) {
  ShowWindow();
  for (const bool read : {true, false}) {
    SCOPED_TRACE(read ? "the box read" : "the box left");
    win::headless::QueueMessageBoxAnswer(win::IDOK);
    rtl::TThread::ForceQueue(nullptr, [] { throw rtl::Exception(u"Falha no meio do teste"); });
    Process();
    if (read) EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Falha no meio do teste."});
    testing::TestPartResultArray failures;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      TearDown();
    }
    SetUp();
    ShowWindow();
    ASSERT_EQ(failures.size(), read ? 0 : 1);
    if (!read)
      EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("Falha no meio do teste"), std::string::npos)
          << failures.GetTestPartResult(0).message();
  }
}

TEST_P(Principal, SearchListsThePeriodWholeDaysAndTheErrorSwitch) {
  StageWeek();
  ShowWindow();
  struct Case {
    const char* name;
    const char16_t* inicial;
    const char16_t* final;
    bool pendentes;
    const char* listed;
  };
  const Case cases[] = {
      {"the last week", u"15/06/2026", u"22/06/2026", false, "5,4,2"},
      {"with the rows that have an error", u"15/06/2026", u"22/06/2026", true, "5,4,3,2"},
      {"one day, all of it", u"22/06/2026", u"22/06/2026", false, "5,4"},
      {"the day before", u"14/06/2026", u"14/06/2026", false, "1"},
      {"the day after", u"23/06/2026", u"30/06/2026", true, "6"},
      {"the end before the start", u"22/06/2026", u"15/06/2026", true, ""},
      {"the end as far as the editor goes", u"15/06/2026", u"31/12/9999", false, "6,5,4,2"},
      {"no start date", u"", u"22/06/2026", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(window_->cxDataInicial, c.inicial);
    Enter(window_->cxDataFinal, c.final);
    window_->chkPendentesIntegracao->SetChecked(c.pendentes);
    window_->btnLocalizar->Click();
    EXPECT_EQ(Listed(), c.listed);
  }
}

TEST_P(Principal, AFailingSearchShowsTheErrorBoxAndLeavesTheWindowAsItWas) {
  ShowWindow();
  integrador::dtmPrincipal->FDConnPrincipal->Close();
  integrador::dtmPrincipal->FDConnPrincipal->Params().Clear();
  integrador::dtmPrincipal->FDConnPrincipal->Params().Add(u"DATABASE=");
  win::headless::QueueMessageBoxAnswer(win::IDOK);
  // Alt+L presses "&Localizar".
  win::headless::KeyDown(win::VK_MENU);
  win::headless::PressKey('L', u"l");
  win::headless::KeyUp(win::VK_MENU);
  Process();
  auto boxes = win::headless::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type, win::MB_OK | win::MB_ICONSTOP);
  EXPECT_EQ(U8(window_->cxDataInicial->Text()), "15/06/2026");
  EXPECT_EQ(Caption(window_->lblStatusIntegrador), "Aguardando Inicialização");
  // No rows could be read: the navigator tells no place among none.
  EXPECT_EQ(U8(window_->viewConsulta->Navigator()->InfoPanel()->GetFormattedText()), "0 de 0");
}

// A person clicks "Localizar" with the mouse while the database is gone:
// one error box. The button lets go of the mouse with its click, so the
// person's next clicks reach what they are made on (the check box checks)
// and run no search again.
TEST_P(Principal, AFailingSearchClickedWithTheMouseLeavesTheNextClicksToWhatTheyClick) {
  ShowWindow();
  integrador::dtmPrincipal->FDConnPrincipal->Close();
  integrador::dtmPrincipal->FDConnPrincipal->Params().Clear();
  integrador::dtmPrincipal->FDConnPrincipal->Params().Add(u"DATABASE=");
  auto clickOn = [&](ui::TControl* control) {
    const ui::TPoint p = control->ClientToScreen(ui::TPoint{8, control->Height() / 2});
    clock().Advance(600);  // a person's pause: no double click
    win::headless::MouseMove(p.x, p.y);
    win::headless::Click(p.x, p.y);
    Process();
  };
  clickOn(window_->btnLocalizar);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No database alias given."});
  clickOn(window_->chkPendentesIntegracao);
  EXPECT_TRUE(window_->chkPendentesIntegracao->Checked());
  clickOn(window_->chkPendentesIntegracao);
  EXPECT_FALSE(window_->chkPendentesIntegracao->Checked());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_P(Principal, StartAndStopFollowTheirActionsAndTheVersionButtonStartsAgain) {
  ShowWindow();
  auto state = [&] {
    return Caption(window_->lblStatusIntegrador) + "|" + (window_->btnIniciar->Enabled() ? "I" : "-") +
           (window_->btnParar->Enabled() ? "P" : "-") + (window_->TimerThread->Enabled() ? "T" : "-");
  };
  EXPECT_EQ(state(), "Aguardando Inicialização|I--");
  window_->btnIniciar->Click();
  EXPECT_EQ(state(), "Em execução...|-PT");
  window_->cxButton1->Click();  // while running: only the text is set again
  EXPECT_EQ(state(), "Em execução...|-PT");
  window_->btnIniciar->Click();  // disabled: nothing
  EXPECT_EQ(state(), "Em execução...|-PT");
  window_->btnParar->Click();
  EXPECT_EQ(state(), "Processo Parado...|I--");
  window_->cxButton1->Click();
  EXPECT_EQ(state(), "Em execução...|-PT");
  EXPECT_EQ(Caption(window_->cxButton1), " Versão 14.53.01");
}

TEST_P(Principal, BarButtonsAreTransparentSpeedButtonsWithGlyphsClickedWithoutTakingTheFocus) {
  ShowWindow();
  for (editors::TcxButton* b : {window_->btnIniciar, window_->btnParar}) {
    EXPECT_FALSE(b->SpeedButtonOptions()->CanBeFocused());
    EXPECT_TRUE(b->SpeedButtonOptions()->Transparent());
    EXPECT_EQ(b->GlyphObject()->GetImageSize(), (ui::TSize{16, 16}));
    EXPECT_FALSE(b->CanFocus());
  }
  window_->cxDataInicial->SetFocus();
  Process();
  const ui::TPoint p = window_->btnIniciar->ClientToScreen(ui::TPoint{20, 15});
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(Caption(window_->lblStatusIntegrador), "Em execução...");
  EXPECT_TRUE(window_->cxDataInicial->Focused()) << "the bar's buttons leave the focus where it was";
  EXPECT_FALSE(window_->btnIniciar->Enabled());
  EXPECT_TRUE(window_->btnParar->Enabled());
}

TEST_P(Principal, ShortcutsRevealAndHideTheLogSwitch) {
  ShowWindow();
  auto shown = [&] {
    std::string s;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{window_->chkMostrarLog, window_->btnGet,
                                                               window_->cxComboBox, window_->cxTextEdit,
                                                               window_->pnlLog, window_->memLog})
      s += c->Visible() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(shown(), "000000");
  EXPECT_EQ(Caption(window_->chkMostrarLog), "Mostrar Log");
  win::headless::KeyDown(win::VK_CONTROL);
  win::headless::PressKey(win::VK_F10);  // Ctrl alone is not the shortcut
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  EXPECT_EQ(shown(), "000000");
  PressShortcut(win::VK_F10);
  EXPECT_EQ(shown(), "111100");
  EXPECT_EQ(U8(window_->cxTextEdit->Text()), "1");
  // Checking the box shows the pane; the action does not run again.
  const ui::TPoint at = window_->chkMostrarLog->ClientToScreen(ui::TPoint{6, window_->chkMostrarLog->Height() / 2});
  win::headless::Click(at.x, at.y);
  Process();
  EXPECT_TRUE(window_->chkMostrarLog->Checked());
  EXPECT_EQ(shown(), "111111");
  // The shortcut also works from inside an editor.
  window_->cxDataInicial->SetFocus();
  Process();
  PressShortcut(win::VK_F11);
  EXPECT_FALSE(window_->chkMostrarLog->Checked());
  EXPECT_EQ(shown(), "000000");
  EXPECT_EQ(U8(window_->cxDataInicial->Text()), "15/06/2026");
}

TEST_P(Principal, ACancelledLoginEndsTheProgramWithItsStatus) {
  window_->login = [] { return ui::mrCancel; };
  ShowWindow();
  EXPECT_EQ(integrador::ProgramStatus(), integrador::kProgramLoginCancelled);
  EXPECT_EQ(integrador::StartTimer(), nullptr);
  EXPECT_FALSE(integrador::dtmPrincipal->qryQuelora->Active());
  EXPECT_EQ(Caption(window_->lblProximaConsulta), "");
}

TEST_P(Principal, ClosingStopsTheSchedulerAndEndsTheProgram) {
  ShowWindow();
  window_->btnIniciar->Click();
  EXPECT_EQ(integrador::MainWindow(), static_cast<integrador::IMainWindow*>(window_));
  window_->Close();
  EXPECT_FALSE(window_->TimerThread->Enabled());
  EXPECT_EQ(integrador::frmPrincipal, nullptr);
  EXPECT_EQ(integrador::MainWindow(), nullptr);
  EXPECT_EQ(integrador::ProgramStatus(), integrador::kProgramOk);
}

TEST_P(Principal, DateEditorsTypeThroughTheirMaskAndReadTheirDate) {
  ShowWindow();
  editors_ext::TcxDateEdit* edit = window_->cxDataInicial;
  EXPECT_EQ(edit->Properties()->InputKind(), editors_ext::TcxInputKind::ikMask);
  EXPECT_FALSE(edit->Properties()->ShowTime());
  EXPECT_EQ(edit->Style()->LookAndFeel()->Kind(), lookandfeel::TcxLookAndFeelKind::lfStandard);
  EXPECT_EQ(U8(edit->Properties()->EditMask()), "!99/99/9999;1; ");
  ASSERT_NE(edit->Properties()->ButtonGlyph(), nullptr);
  EXPECT_EQ(edit->Properties()->ButtonGlyph()->Width(), 12) << "our own calendar glyph";
  // The shown week is whole days, so emptying an editor reads the null date.
  EXPECT_EQ(edit->Date(), rtl::EncodeDate(2026, 6, 15));
  EXPECT_EQ(window_->cxDataFinal->Date(), rtl::EncodeDate(2026, 6, 22));
  Enter(edit, u"2a1/0b6/2025x");
  EXPECT_EQ(U8(edit->Text()), "21/06/2025");
  EXPECT_EQ(edit->Date(), rtl::EncodeDate(2025, 6, 21));
  struct Case {
    const char16_t* typed;
    rtl::TDateTime date;
  };
  const Case cases[] = {
      {u"01012026", rtl::EncodeDate(2026, 1, 1)},
      {u"29022028", rtl::EncodeDate(2028, 2, 29)},
      {u"", kNullDate},
  };
  for (const Case& c : cases) {
    Enter(edit, c.typed);
    EXPECT_EQ(edit->Date(), c.date) << U8(c.typed);
  }
  // A day that does not exist is refused and the date stays.
  Enter(edit, u"01012026");
  EXPECT_THROW(Enter(edit, u"31022026"), editors::EcxEditError);
  EXPECT_EQ(edit->Date(), rtl::EncodeDate(2026, 1, 1));
  EXPECT_EQ(U8(edit->Text()), "31/02/2026") << "the typed text stays to be mended";
  Enter(edit, u"28022026");
  EXPECT_EQ(edit->Date(), rtl::EncodeDate(2026, 2, 28));
  window_->cxDataFinal->SetFocus();
  Process();
  ASSERT_FALSE(edit->Focused());
  edit->SetDate(rtl::EncodeDateTime(2026, 3, 4, 23, 59, 0, 0));
  EXPECT_EQ(U8(edit->Text()), "04/03/2026");
  edit->SetDate(kNullDate);
  EXPECT_EQ(U8(edit->Text()), "");
  EXPECT_EQ(edit->Date(), kNullDate);
}

// The picture does not depend on the engine: it is taken on the embedded one.
class PrincipalPicture : public Principal {};

TEST_P(PrincipalPicture, LooksAsDrawnWithTheLogPaneOpen) {
  SetResource("22/06/2026 09:30:00", 0);
  ShowWindow();
  window_->actModeDev->Execute();
  window_->chkMostrarLog->SetChecked(true);
  window_->Lines().Add(u"08:00:00 - Iniciando consulta à Brenvik...");
  window_->Lines().Add(u"08:00:01 - Dados recebidos da API com sucesso.");
  window_->Lines().Add(u"08:00:01 - Thread executada com sucesso.");
  Process();
  // What the picture shows of the filter bar: the period's texts, each
  // editor with its drop-down button at its right edge.
  EXPECT_EQ(U8(window_->cxDataInicial->Text()), "15/06/2026");
  EXPECT_EQ(U8(window_->cxDataFinal->Text()), "22/06/2026");
  for (editors_ext::TcxDateEdit* e : {window_->cxDataInicial, window_->cxDataFinal}) {
    ASSERT_EQ(e->ViewInfo()->ButtonsInfo.size(), 1u);
    EXPECT_EQ(e->ViewInfo()->ButtonsInfo[0]->Bounds.right, e->Width() - 2);
  }
  testing_support::GoldenOptions options;
  options.channelTolerance = 40;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(win::headless::Screenshot(window_->Handle()), "app", "principal_log", options);
}

TEST_P(PrincipalPicture, TitleLabelIsLoweredWithItsTextOnePixelIn) {
  SetResource("22/06/2026 09:30:00", 0);
  ShowWindow();
  editors_ext::TcxLabel* label = window_->cxLabel1;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Properties()->LabelStyle(), editors_ext::TcxLabelStyle::cxlsLowered);
  EXPECT_EQ(label->Properties()->ShadowedColor(), ui::clInactiveCaption);
  EXPECT_EQ(label->Style()->GetFont()->Name(), rtl::String(u"Verdana"));
  EXPECT_EQ(label->Style()->GetFont()->Height(), -13);
  EXPECT_EQ(label->Style()->GetFont()->Size(), 10);
  EXPECT_EQ(U8(label->Caption()), "Abastecimentos integrados ao Mardova");
  editors_ext::TcxCustomLabelViewInfo* vi = label->ViewInfo();
  EXPECT_EQ(U8(vi->Text), "Abastecimentos integrados ao Mardova");
  EXPECT_EQ(vi->FLabelStyleOffset, 1) << "a 10-point font: no shadow copy";
  // The text's ink starts two pixels into its rectangle: the style offset,
  // then the text layer one pixel after the highlight's place.
  const gdi::ImageBGRA shot = win::headless::Screenshot(label->Handle());
  ASSERT_EQ(shot.width, label->Width());
  int inkLeft = 1 << 20, inkTop = 1 << 20;
  for (int y = 0; y < label->Height(); ++y)
    for (int x = 0; x < label->Width(); ++x) {
      const std::uint32_t p = shot.at(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110) {
        inkLeft = std::min(inkLeft, x);
        inkTop = std::min(inkTop, y);
      }
    }
  ASSERT_LT(inkLeft, label->Width());
  EXPECT_GE(inkLeft, vi->FLabelTextRect.left + 2);
  EXPECT_LE(inkLeft, vi->FLabelTextRect.left + 4);
  EXPECT_GE(inkTop, vi->FLabelTextRect.top + 2);
}

TEST_P(PrincipalPicture, TheFilterBarWithTheStartDateDroppedDown) {
  SetResource("22/06/2026 09:30:00", 0);
  ShowWindow();
  editors_ext::TcxDateEdit* edit = window_->cxDataInicial;
  // A click on the editor's calendar button drops the calendar down on the
  // period's first day.
  const ui::TRect b = edit->ViewInfo()->ButtonsInfo.at(0)->Bounds;
  const ui::TPoint p = edit->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  ASSERT_TRUE(edit->DroppedDown());
  editors_ext::TcxPopupCalendar* c = edit->Calendar();
  EXPECT_EQ(c->SelectDate(), rtl::EncodeDate(2026, 6, 15));
  EXPECT_EQ(c->FirstDate(), rtl::EncodeDate(2026, 6, 1));
  EXPECT_EQ(U8(c->ViewInfo()->GetMonthDateHeaderText()), "junho de 2026");
  EXPECT_EQ(U8(edit->Text()), "15/06/2026");
  EXPECT_EQ(U8(window_->cxDataFinal->Text()), "22/06/2026");
  const ui::TPoint below = edit->ClientToScreen(ui::TPoint{0, edit->Height()});
  EXPECT_EQ(edit->PopupWindow()->Left(), below.x);
  EXPECT_EQ(edit->PopupWindow()->Top(), below.y);
  // The bar and the calendar under the start date, in screen pixels.
  const ui::TPoint origin = window_->pnlFiltro->ClientToScreen(ui::TPoint{0, 0});
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  constexpr int kWidth = 540, kHeight = 230;
  gdi::ImageBGRA sheet(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) sheet.at(x, y) = screen.at(origin.x + x, origin.y + y);
  EXPECT_GOLDEN(sheet, "app", "principal_filter_bar_dropped_down");
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Date(), rtl::EncodeDate(2026, 6, 15));
}

INSTANTIATE_FOR_DRIVERS(Principal);
INSTANTIATE_TEST_SUITE_P(Drivers, PrincipalPicture, testing::Values(dac::DriverKind::SQLite),
                         ::forms_test::DriverLabel);

}  // namespace
}  // namespace forms_test
