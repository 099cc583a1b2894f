// The main window as a person uses it: one convention for dates, times and
// numbers in every window whatever the process locale, the period editors'
// calendar buttons, the wheel over the grid, the focused row's date buttons
// and a column dragged into another band.
#include <map>
#include <string>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/core/dxThemeEngine.h"
#include "lib/core/dxUxTheme.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/locale.h"
#include "platform/ui/clipbrd.h"
#include "tests/app/forms/principal_fixture.h"
#include "tests/support/locale_scope.h"

namespace forms_test {
namespace {

using gridviews::TcxGridDBBandedColumn;

using testing_support::LocaleEnvironment;

class PrincipalUi : public PrincipalTest {
 protected:
  // The visual styles engine the program's start installs, so that the
  // window looks as it does for its users.
  void SetUp() override {
    savedStyles_ = core::dxVisualStylesProvider();
    core::dxInstallThemeEngine();
    PrincipalTest::SetUp();
  }
  void TearDown() override {
    PrincipalTest::TearDown();
    rtl::SetUserDefaultLCID(savedUserLocale_);
    core::dxSetVisualStylesProvider(savedStyles_);
  }

  // A staged row of the test's own, listed by the last week's period.
  void Stage(int id, const std::string& inicio, const std::string& quantidade = "40") {
    Admin().ExecSQL(U16("insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, "
                        "data_fim, erro_integracao, km, placa, codigo_empresa, quantidade) values (" +
                        std::to_string(id) + ", 'T" + std::to_string(id) + "', 'Finalizado', '" + inicio + "', '" +
                        inicio + "', 0, " + std::to_string(1000 + id) + ", 'ABC" + std::to_string(id) + "', 17, " +
                        quantidade + ")"));
  }

  gridviews::TcxGridDBBandedTableView* View() { return window_->viewConsulta; }
  grid::TcxCustomGridTableViewInfo* Info() {
    return static_cast<grid::TcxCustomGridTableViewInfo*>(View()->ViewInfo());
  }
  grid::TcxGridSite* Site() { return Info()->GetSite(); }
  // What the grid's rows show in `column`, top to bottom.
  std::string Shown(TcxGridDBBandedColumn* column) {
    data::TcxCustomDataController* dc = View()->DataController();
    std::string out;
    for (int row = 0; row < dc->GetRowCount(); ++row) {
      if (row) out += ",";
      out += U8(dc->GetDisplayText(dc->GetRowInfo(row).RecordIndex, column->Index()));
    }
    return out;
  }
  // The value of `column` in the topmost row drawn.
  std::string TopShown(TcxGridDBBandedColumn* column) {
    grid::TcxCustomGridRecordsViewInfo* records = Info()->RecordsViewInfo();
    if (records->Count() == 0) return "";
    grid::TcxCustomGridRecordViewInfo* record = records->Items(0);
    return U8(View()->DataController()->GetDisplayText(record->GridRecord()->RecordIndex(), column->Index()));
  }
  ui::TPoint SiteToScreen(int x, int y) { return Site()->ClientToScreen(ui::TPoint{x, y}); }

  // What the program's start does with the process locale, then the
  // library's formats read afresh (the window is made again after it).
  void StartInLocale() {
    integrador::UseProgramLocale();
    core::cxFormatsUnitStop();
  }

  rtl::LCID savedUserLocale_ = rtl::GetUserDefaultLCID();
  core::IdxVisualStylesProvider* savedStyles_ = nullptr;
};

std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFF; }
int Channel(std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); }
// Magenta within a small tolerance (a blend with magenta counts too).
bool Magentaish(std::uint32_t p) {
  return Channel(p, 16) > 160 && Channel(p, 0) > 160 && Channel(p, 8) < 100;
}

// ---- one convention for dates, times and numbers --------------------------------------------

// The same rows shown under four process locales: the program follows the
// locale when it names a language and is Brazilian otherwise, in the grid,
// the period editors, their calendar, the status line and the text the grid
// copies, never a mix of two.
// A person pastes into the first period editor and clicks "Localizar"
// with the mouse. A date that is no date tells so in the editor's error box,
// keeps the editor focused and lists nothing new: the grid keeps the rows of
// the period listed before, which the editor's text does not name. A date
// pasted as a person types it lists its period.
TEST_P(PrincipalUi, APastedPeriodListsItsRowsAndOneThatIsNoDateListsNothingNew) {
  Stage(1, "2026-06-20 10:00:00");
  Stage(2, "2026-06-02 10:00:00");
  ShowWindow();
  window_->btnLocalizar->Click();
  win::headless::ProcessMessages();
  db::TDataSet* quelora = integrador::dtmPrincipal->qryQuelora;
  ASSERT_EQ(quelora->RecordCount(), 1);
  const std::string start = U8(window_->cxDataInicial->Text());
  ASSERT_EQ(start, "15/06/2026");
  struct Case {
    const char* pasted;
    const char* shown;  // what the editor shows after the click
    bool refused;       // its error box tells the date is no date
    int rows;           // what the grid lists then
  };
  const Case cases[] = {
      {"31/06/2026", "31/06/2026", true, 1},
      {"99/99/9999", "99/99/9999", true, 1},
      {"01/06/2026", "01/06/2026", false, 2},
      {"20/06/2026 ", "20/06/2026", false, 1},
  };
  const ui::TRect r = window_->btnLocalizar->ClientRect();
  const ui::TPoint button = window_->btnLocalizar->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    window_->cxDataInicial->SetDate(rtl::EncodeDate(2026, 6, 15));
    window_->btnLocalizar->Click();
    win::headless::ProcessMessages();
    window_->cxDataInicial->SetFocus();
    win::headless::ProcessMessages();
    ui::Clipboard()->SetAsText(U16(c.pasted));
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey('A');
    win::headless::PressKey('V');
    win::headless::KeyUp(win::VK_CONTROL);
    win::headless::ProcessMessages();
    // A statement run again shows: the query is closed before the click.
    quelora->Close();
    win::headless::MouseMove(button.x, button.y);
    win::headless::Click(button.x, button.y);
    win::headless::ProcessMessages();
    EXPECT_EQ(U8(window_->cxDataInicial->Text()), c.shown);
    bool told = false;
    for (const win::headless::ShownMessageBox& box : win::headless::TakeShownMessageBoxes())
      told = told || U8(box.text).find("Invalid Date") != std::string::npos;
    EXPECT_EQ(told, c.refused);
    if (c.refused) {
      EXPECT_TRUE(window_->cxDataInicial->Focused());
      EXPECT_FALSE(quelora->Active()) << "rows listed for a period no editor shows";
      // Escape gives the editor its date back; the next click lists it.
      win::headless::PressKey(win::VK_ESCAPE);
      win::headless::ProcessMessages();
      EXPECT_EQ(U8(window_->cxDataInicial->Text()), start);
      win::headless::Click(button.x, button.y);
      win::headless::ProcessMessages();
    }
    ASSERT_TRUE(quelora->Active());
    EXPECT_EQ(quelora->RecordCount(), c.rows);
  }
}

// A person types into the first period editor and double-clicks
// "Localizar": two clicks, each one press that takes the focus once. A text
// that is no date is told in one error box a click and stays in the editor;
// a date lists its period, searched once a click at most.
TEST_P(PrincipalUi, ADoubleClickOnLocalizarIsTwoClicksOfOneErrorBoxOrOneSearchEach) {
  Stage(1, "2026-06-20 10:00:00");
  Stage(2, "2026-06-02 10:00:00");
  ShowWindow();
  editors::TcxButton* localizar = window_->btnLocalizar;
  const rtl::TNotifyEvent search = localizar->OnClick();
  int clicks = 0;
  localizar->SetOnClick(rtl::TNotifyEvent::fromClosure(&clicks, [&](rtl::TObject* sender) {
    ++clicks;
    search(sender);
  }));
  db::TDataSet* quelora = integrador::dtmPrincipal->qryQuelora;
  struct Case {
    const char* typed;
    bool refused;  // each click's box tells the text is no date
    int rows;      // what the grid lists after the double-click
  };
  const Case cases[] = {
      {"31/06/2026", true, 1},
      {"01/06/2026", false, 2},
  };
  const ui::TRect r = localizar->ClientRect();
  const ui::TPoint button = localizar->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    window_->cxDataInicial->SetDate(rtl::EncodeDate(2026, 6, 15));
    localizar->Click();
    Process();
    ASSERT_EQ(quelora->RecordCount(), 1);
    window_->cxDataInicial->SetFocus();
    Process();
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey('A');
    win::headless::KeyUp(win::VK_CONTROL);
    win::headless::TypeText(U16(c.typed));
    Process();
    clicks = 0;
    win::headless::MouseMove(button.x, button.y);
    for (int click = 1; click <= 2; ++click) {
      SCOPED_TRACE(click == 1 ? "first click" : "second click");
      win::headless::Click(button.x, button.y);
      Process();
      int told = 0;
      for (const win::headless::ShownMessageBox& box : win::headless::TakeShownMessageBoxes())
        told += U8(box.text).find("Invalid Date") != std::string::npos;
      EXPECT_EQ(told, c.refused ? 1 : 0);
      EXPECT_EQ(U8(window_->cxDataInicial->Text()), c.typed);
      EXPECT_EQ(window_->cxDataInicial->Focused(), c.refused);
    }
    EXPECT_LE(clicks, 2);
    ASSERT_TRUE(quelora->Active());
    EXPECT_EQ(quelora->RecordCount(), c.rows);
    if (c.refused) {
      win::headless::PressKey(win::VK_ESCAPE);
      Process();
    }
  }
}

TEST_P(PrincipalUi, EveryWindowShowsDatesAndNumbersInTheOneConventionOfTheProcessLocale) {
  // Listed newest staging key first.
  Stage(2, "2026-06-20 14:30:00", "50.5");
  Stage(1, "2026-06-18 00:00:00", "1234.25");
  SetResource("22/06/2026 09:30:00", 0);
  struct Case {
    const char* lang;  // null: unset
    const char* inicio;
    const char* quantidade;
    const char* period;
    const char* calendar;
    const char* nextQuery;
  };
  const Case cases[] = {
      {nullptr, "20/06/2026 14:30:00,18/06/2026", "50,5,1234,25", "15/06/2026", "junho de 2026",
       "22/06/2026 09:30:00"},
      {"C.UTF-8", "20/06/2026 14:30:00,18/06/2026", "50,5,1234,25", "15/06/2026", "junho de 2026",
       "22/06/2026 09:30:00"},
      {"pt_BR.UTF-8", "20/06/2026 14:30:00,18/06/2026", "50,5,1234,25", "15/06/2026", "junho de 2026",
       "22/06/2026 09:30:00"},
      // The masked period editors write the month with two digits.
      {"en_US.UTF-8", "6/20/2026 2:30:00 PM,6/18/2026", "50.5,1234.25", "06/15/2026", "June 2026",
       "6/22/2026 9:30:00 AM"},
  };
  LocaleEnvironment environment;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LANG=") + (c.lang ? c.lang : "(unset)"));
    environment.Lang(c.lang);
    // The window made again after the locale is chosen, as at the start.
    window_->Free();
    Process();
    integrador::dtmPrincipal->qryQuelora->Close();
    integrador::dtmPrincipal->FDConnPrincipal->Close();
    integrador::Global_Library->DBXConnection->Close();
    StartInLocale();
    ui::Application->CreateForm(window_);
    integrador::frmPrincipal = window_;
    window_->login = [this] {
      Login();
      return ui::mrOk;
    };
    ShowWindow();

    EXPECT_EQ(Shown(window_->viewConsultaDATA_INICIO), c.inicio);
    EXPECT_EQ(Shown(window_->viewConsultaDATA_FIM), c.inicio);
    EXPECT_EQ(Shown(window_->viewConsultaQUANTIDADE), c.quantidade);
    EXPECT_EQ(U8(window_->cxDataInicial->Text()), c.period);
    EXPECT_EQ(Caption(window_->lblProximaConsulta), c.nextQuery);

    // The calendar of the start date, dropped down with the keyboard.
    window_->cxDataInicial->SetFocus();
    Process();
    win::headless::KeyDown(win::VK_MENU);
    win::headless::PressKey(win::VK_DOWN);
    win::headless::KeyUp(win::VK_MENU);
    Process();
    ASSERT_TRUE(window_->cxDataInicial->DroppedDown());
    EXPECT_EQ(U8(window_->cxDataInicial->Calendar()->ViewInfo()->GetMonthDateHeaderText()), c.calendar);
    win::headless::PressKey(win::VK_ESCAPE);
    Process();
    EXPECT_EQ(U8(window_->cxDataInicial->Text()), c.period);

    // The first row copied from the grid: the texts the cells show.
    window_->grdConsulta->SetFocus();
    Process();
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey('C');
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
    const std::string copied = U8(ui::Clipboard()->AsText());
    const std::string first = c.inicio;
    EXPECT_NE(copied.find(first.substr(0, first.find(','))), std::string::npos) << copied;
    const std::string quantity = c.lang && std::string(c.lang) == "en_US.UTF-8" ? "50.5" : "50,5";
    EXPECT_NE(copied.find("\t" + quantity + "\t"), std::string::npos) << copied;
  }
}

// ---- the period editors' calendar buttons ---------------------------------------------------

// The calendar glyph is drawn over the button's face with its magenta
// background taken out, as the bar buttons' glyphs are: no magenta shows,
// and the sheet's navy frame does.
TEST_P(PrincipalUi, ThePeriodEditorsButtonsShowTheirCalendarWithoutMagenta) {
  ShowWindow();
  const gdi::ImageBGRA shot = win::headless::Screenshot(nullptr);  // the screen
  for (editors_ext::TcxDateEdit* edit : {window_->cxDataInicial, window_->cxDataFinal}) {
    SCOPED_TRACE(U8(edit->Name()));
    ASSERT_EQ(edit->ViewInfo()->ButtonsInfo.size(), 1u);
    const ui::TRect b = edit->ViewInfo()->ButtonsInfo[0]->Bounds;
    const ui::TPoint at = edit->ClientToScreen(ui::TPoint{b.left, b.top});
    int magenta = 0, navy = 0;
    for (int y = 0; y < b.bottom - b.top; ++y)
      for (int x = 0; x < b.right - b.left; ++x) {
        const std::uint32_t p = shot.at(at.x + x, at.y + y);
        if (Magentaish(p)) ++magenta;
        if (Rgb(p) == 0x1F2D54) ++navy;  // the sheet's frame (31, 45, 84)
      }
    EXPECT_EQ(magenta, 0);
    EXPECT_GE(navy, 30) << "the calendar sheet's frame";
  }
  // The bar buttons' glyphs, drawn by the same rule, show none either.
  for (editors::TcxButton* button : {window_->btnIniciar, window_->btnParar}) {
    const gdi::ImageBGRA b = win::headless::Screenshot(button->Handle());
    int magenta = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) magenta += Magentaish(b.at(x, y)) ? 1 : 0;
    EXPECT_EQ(magenta, 0) << U8(button->Name());
  }
}

// ---- the wheel --------------------------------------------------------------------------------

// A wheel turn over the grid scrolls the grid, as on a Linux desktop, while a
// period editor keeps the keyboard and its date.
TEST_P(PrincipalUi, TheWheelScrollsTheGridUnderThePointerWhileAPeriodEditorHasTheFocus) {
  for (int i = 1; i <= 60; ++i) {
    char inicio[32];
    std::snprintf(inicio, sizeof inicio, "2026-06-%02d %02d:00:00", 15 + i / 24, i % 24);
    Stage(i, inicio);
  }
  ShowWindow();
  ASSERT_EQ(TopShown(window_->viewConsultaORDER_ID), "T60");
  editors_ext::TcxDateEdit* edit = window_->cxDataInicial;
  edit->SetFocus();
  Process();
  ASSERT_TRUE(edit->Focused());
  const rtl::TDateTime date = edit->Date();
  const ui::TRect client = Site()->ClientBounds();
  const ui::TPoint over = SiteToScreen((client.left + client.right) / 2, (client.top + client.bottom) / 2);
  // In grid mode a notch moves the focused row three rows on; the rows
  // scroll once it passes the last one shown.
  auto turn = [&](int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
      win::headless::Wheel(notches < 0 ? -win::WHEEL_DELTA : win::WHEEL_DELTA, over.x, over.y);
      Process();
    }
  };
  turn(-1);
  EXPECT_EQ(View()->DataController()->GetFocusedRowIndex(), 3);
  turn(-15);
  const std::string scrolled = TopShown(window_->viewConsultaORDER_ID);
  EXPECT_NE(scrolled, "T60") << "the grid scrolled down";
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Date(), date);
  EXPECT_EQ(U8(edit->Text()), "15/06/2026");
  // Back up to the first row.
  turn(16);
  EXPECT_EQ(TopShown(window_->viewConsultaORDER_ID), "T60");
  EXPECT_EQ(View()->DataController()->GetFocusedRowIndex(), 0);
  EXPECT_TRUE(edit->Focused());
}

// ---- the focused row's date buttons ---------------------------------------------------------

// The focused row's date cells show their editor's drop-down button: a
// raised box with its arrow, and the date's text ending before it, at the
// column's own width and at a width a person narrowed it to.
TEST_P(PrincipalUi, TheFocusedRowsDateCellsShowTheirDropDownArrowWithTheTextClearOfIt) {
  Stage(1, "2026-06-20 14:30:00");
  Stage(2, "2026-06-19 08:00:00");
  ShowWindow();
  window_->grdConsulta->SetFocus();
  Process();
  for (int width : {160, 100}) {
    SCOPED_TRACE("width " + std::to_string(width));
    window_->viewConsultaDATA_INICIO->SetWidth(width);
    Process();
    const gdi::ImageBGRA shot = win::headless::Screenshot(Site()->Handle());
    grid::TcxCustomGridRecordViewInfo* record = Info()->RecordsViewInfo()->Items(0);
    ASSERT_TRUE(record->Focused());
    grid::TcxGridTableDataCellViewInfo* cell = record->GetCellViewInfoByItem(window_->viewConsultaDATA_INICIO);
    ASSERT_NE(cell, nullptr);
    editors::TcxCustomEditViewInfo* edit = cell->EditViewInfo();
    ASSERT_EQ(edit->ButtonsInfo.size(), 1u);
    const ui::TRect button = edit->ButtonsInfo[0]->Bounds;
    const ui::TRect r = cell->Bounds;
    ASSERT_GT(button.left, r.left);
    ASSERT_LE(button.right, r.right);
    // The arrow: dark pixels in the middle of the box.
    int arrow = 0;
    for (int y = button.top + 2; y < button.bottom - 2; ++y)
      for (int x = button.left + 2; x < button.right - 2; ++x) {
        const std::uint32_t p = shot.at(x, y);
        if (Channel(p, 16) + Channel(p, 8) + Channel(p, 0) < 3 * 60) ++arrow;
      }
    EXPECT_GE(arrow, 8) << "the drop-down arrow";
    // The text: light ink on the focused row's dark background, cut (when
    // the column is narrow) with a column of background before the box.
    int lastInk = -1;
    for (int x = r.left + 1; x < button.left; ++x)
      for (int y = r.top + 3; y < r.bottom - 3; ++y) {
        const std::uint32_t p = shot.at(x, y);
        if (Channel(p, 16) + Channel(p, 8) + Channel(p, 0) > 3 * 200) lastInk = x;
      }
    ASSERT_GT(lastInk, r.left + 20) << "the date shows";
    EXPECT_LT(lastInk, button.left - 1) << "the text keeps clear of the button";
  }
}

// A person clicks a column's header while the database is gone: the rows
// cannot be read in the new order, which one error box tells, and the
// window goes on (a check box clicked next checks).
TEST_P(PrincipalUi, AHeaderClickedWhileTheDatabaseIsGoneShowsTheErrorAndTheWindowGoesOn) {
  Stage(1, "2026-06-20 10:00:00");
  Stage(2, "2026-06-19 10:00:00");
  ShowWindow();
  window_->SetBounds(0, 0, 1240, 760);
  Process();
  win::headless::Screenshot(window_->Handle());
  integrador::dtmPrincipal->FDConnPrincipal->Close();
  integrador::dtmPrincipal->FDConnPrincipal->Params().Clear();
  integrador::dtmPrincipal->FDConnPrincipal->Params().Add(u"DATABASE=");
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(View()->ViewInfo());
  const ui::TRect r = info->HeaderViewInfo()->Items(window_->viewConsultaKM->VisibleIndex())->Bounds;
  const ui::TPoint header = SiteToScreen(r.left + 12, (r.top + r.bottom) / 2);
  win::headless::MouseMove(header.x, header.y);
  Process();
  win::headless::Click(header.x, header.y);
  Process();
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 1u);
  const ui::TPoint box = window_->chkPendentesIntegracao->ClientToScreen(
      ui::TPoint{8, window_->chkPendentesIntegracao->Height() / 2});
  clock().Advance(600);
  win::headless::MouseMove(box.x, box.y);
  win::headless::Click(box.x, box.y);
  Process();
  EXPECT_TRUE(window_->chkPendentesIntegracao->Checked());
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 0u);
}

INSTANTIATE_FOR_DRIVERS(PrincipalUi);

// ---- columns dragged into another band -------------------------------------------------------

class PrincipalBands : public PrincipalUi {
 protected:
  gridviews::TcxGridBandsViewInfo* Bands() {
    return static_cast<gridviews::TcxGridBandedTableViewInfo*>(View()->ViewInfo())->BandsViewInfo();
  }
  gridviews::TcxGridBandViewInfo* BandInfo(int index) { return Bands()->ItemOf(View()->Bands()->Items(index)); }
  // A column's header, in the site's coordinates.
  ui::TRect HeaderOf(TcxGridDBBandedColumn* column) {
    gridviews::TcxGridBandViewInfo* band = BandInfo(column->Position()->BandIndex());
    for (int i = 0; i < band->ColumnViewInfoCount(); ++i)
      if (band->ColumnViewInfos(i)->Column() == column) return band->ColumnViewInfos(i)->Bounds;
    ADD_FAILURE() << "no header for " << U8(column->Name());
    return ui::TRect{};
  }
  // Pressed at `from`, moved as a hand moves (a few pixels at a time, a
  // pause after each step), released at `to`; site coordinates.
  void DragByHand(ui::TPoint from, ui::TPoint to) {
    const ui::TPoint a = SiteToScreen(from.x, from.y), b = SiteToScreen(to.x, to.y);
    win::headless::MouseMove(a.x, a.y);
    Process();
    win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
    Process();
    clock().Advance(250);
    Process();
    const int steps = std::max(8, std::abs(b.x - a.x) / 12);
    for (int i = 1; i <= steps; ++i) {
      win::headless::MouseMove(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
      Process();
      clock().Advance(40);
      Process();
    }
    clock().Advance(400);  // resting over the place before letting go
    Process();
    win::headless::MouseUp(win::MouseButton::Left, b.x, b.y);
    Process();
  }
};

// The caption's ink in the band header's text area: the columns holding
// ink, and the height of the ink in each.
struct CaptionInk {
  std::vector<int> columns;
  std::map<int, int> heights;
};

CaptionInk InkIn(const gdi::ImageBGRA& shot, const ui::TRect& r) {
  std::map<std::uint32_t, int> counts;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ++counts[shot.at(x, y)];
  std::uint32_t bg = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) most = count, bg = colour;
  CaptionInk ink;
  for (int x = r.left; x < r.right; ++x) {
    int h = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t p = shot.at(x, y);
      if (std::abs(Channel(p, 16) - Channel(bg, 16)) + std::abs(Channel(p, 8) - Channel(bg, 8)) +
              std::abs(Channel(p, 0) - Channel(bg, 0)) > 200)
        ++h;
    }
    if (h > 0) {
      ink.columns.push_back(x);
      ink.heights[x] = h;
    }
  }
  return ink;
}

// Two columns of "Abastecimento" dragged by hand into the last band land
// there in the places they were dropped; the band they left, now as narrow
// as its one column, shows its caption cut short with an ellipsis, whole
// letters and three dots, rather than letters cut through by its edges.
TEST_P(PrincipalBands, ColumnsDraggedByHandLandInAnotherBandAndTheNarrowedBandEndsItsCaptionWithAnEllipsis) {
  Stage(1, "2026-06-20 14:30:00");
  ShowWindow();
  EXPECT_TRUE(View()->OptionsView()->BandHeaderEndEllipsis());
  // The last band lies beyond the grid's right edge: a click on the
  // horizontal scroll bar's track brings it into view.
  ASSERT_TRUE(Site()->HScrollBarVisible());
  const ui::TRect bar = Site()->HScrollBar()->GetBoundsRect();
  const ui::TPoint track = SiteToScreen(bar.right - 30, (bar.top + bar.bottom) / 2);
  win::headless::Click(track.x, track.y);
  Process();
  for (TcxGridDBBandedColumn* column : {window_->viewConsultaPLACA, window_->viewConsultaQUANTIDADE}) {
    SCOPED_TRACE(U8(column->Name()));
    const ui::TRect from = HeaderOf(column);
    const ui::TRect to = HeaderOf(window_->viewConsultaLOG_INTEGRACAO);
    DragByHand(ui::TPoint{(from.left + from.right) / 2, (from.top + from.bottom) / 2},
               ui::TPoint{to.left + 10, (to.top + to.bottom) / 2});  // before "Log Integração"
    EXPECT_EQ(column->Position()->BandIndex(), 4);
    EXPECT_EQ(column->Position()->ColIndex(), window_->viewConsultaLOG_INTEGRACAO->Position()->ColIndex() - 1);
  }
  EXPECT_EQ(window_->viewConsultaKM->Position()->BandIndex(), 3);
  gridviews::TcxGridBandViewInfo* band = BandInfo(3);
  const ui::TRect text = band->HeaderViewInfo()->GetTextAreaBounds();
  ASSERT_LE(text.right - text.left, 70);
  const gdi::ImageBGRA shot = win::headless::Screenshot(Site()->Handle());
  const CaptionInk ink = InkIn(shot, text);
  ASSERT_GE(ink.columns.size(), 10u) << "the caption shows";
  // Clear of the right edge: nothing is cut by it.
  EXPECT_LT(ink.columns.back(), text.right - 1);
  // Ending in three dots: three short runs of ink at the right.
  int dots = 0;
  for (std::size_t i = ink.columns.size(); i-- > 0 && dots < 3;) {
    const int x = ink.columns[i];
    EXPECT_LE(ink.heights.at(x), 2) << "a dot at x " << x;
    if (i == 0 || ink.columns[i - 1] != x - 1) ++dots;
  }
  EXPECT_EQ(dots, 3);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrincipalBands, testing::Values(dac::DriverKind::SQLite),
                         ::forms_test::DriverLabel);



}  // namespace
}  // namespace forms_test
