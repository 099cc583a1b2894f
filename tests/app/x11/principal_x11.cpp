// The main window on a real X11 display: scripts/x11-smoke runs this program
// on an Xvfb display of its own. The window is made as the program makes it,
// over an embedded database with the demo data and staged rows of the last
// week, and logged in without its login window. Then, through XTest and at a
// person's pace (the pointer moved a few pixels at a time, with pauses), the
// headers "Placa" and "Quantidade (Lt)" are dragged from the band
// "Abastecimento" to the last band: each must land there, and the band they
// left, as narrow as its one column, must end its caption in an ellipsis on
// the screen. A wheel turn over the grid while a period editor has the
// keyboard moves the grid, not the date.
//   principal_x11 <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/forms/program.h"
#include "app/forms/uPrincipal.h"
#include "app/run/U_Global_Library.h"
#include "app/run/config.h"
#include "app/run/udmPrincipal.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "platform/dac/aliases.h"
#include "platform/dac/dac.h"
#include "platform/gdi/png.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"
#include "tests/support/x11_session.h"

namespace {

using gridviews::TcxGridDBBandedColumn;

// The main window, logged in as the login window would log in.
class TX11Principal : public integrador::TfrmPrincipal {
  RTL_CLASS(TX11Principal, integrador::TfrmPrincipal)

 public:
  explicit TX11Principal(rtl::TComponent* AOwner) : integrador::TfrmPrincipal(AOwner) {}

 protected:
  ui::TModalResult ShowLogin() override {
    rtl::TStrings& p = integrador::Global_Library->DBXConnection->Params();
    p.Clear();
    p.Add(u"DATABASE=X11");
    p.Add(u"USER_NAME=tester");
    p.Add(u"PASSWORD=x11");
    p.Add(u"DEFAULT COMPANY=17");
    integrador::Global_Library->DBXConnection->Open();
    integrador::dtmPrincipal->FDConnPrincipal->SetParams(p);
    integrador::dtmPrincipal->FDConnPrincipal->Open();
    return ui::mrOk;
  }
};

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Staged rows of the last week, as the grid lists them after the login.
void stageRows() {
  dac::TConnection admin(nullptr);
  admin.Params().Add(u"DATABASE=X11");
  admin.Params().Add(u"USER_NAME=tester");
  admin.Open();
  const rtl::TDateTime today = rtl::DateOf(rtl::Now());
  for (int i = 1; i <= 40; ++i) {
    const rtl::String inicio = rtl::FormatDateTime(u"yyyy-mm-dd hh:nn:ss", today - 1 - i / 10.0);
    admin.ExecSQL(u"insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, data_fim, "
                  u"erro_integracao, km, placa, codigo_empresa, quantidade) values (:id, :o, 'Finalizado', :i, :f, "
                  u"0, :km, :p, 17, 40.5)",
                  {rtl::Variant(100 + i), rtl::Variant(rtl::String(u"X") + rtl::IntToStr(i)), rtl::Variant(inicio),
                   rtl::Variant(inicio), rtl::Variant(1000 + i), rtl::Variant(rtl::String(u"ABC") + rtl::IntToStr(i))});
  }
}

ui::TRect headerOf(gridviews::TcxGridDBBandedTableView* view, TcxGridDBBandedColumn* column) {
  auto* info = static_cast<gridviews::TcxGridBandedTableViewInfo*>(view->ViewInfo());
  gridviews::TcxGridBandViewInfo* band =
      info->BandsViewInfo()->ItemOf(view->Bands()->Items(column->Position()->BandIndex()));
  for (int i = 0; band && i < band->ColumnViewInfoCount(); ++i)
    if (band->ColumnViewInfos(i)->Column() == column) return band->ColumnViewInfos(i)->Bounds;
  return ui::TRect{};
}

// Pressed at AFrom, moved by hand to ATo (a few pixels at a time, a pause
// after each step), rested there, released.
void dragByHand(testsupport::X11Session& x11, ui::TPoint AFrom, ui::TPoint ATo) {
  x11.MoveTo(AFrom.x, AFrom.y);
  x11.Settle(300);
  x11.ButtonState(1, true);
  x11.Settle(400);
  const int steps = std::max(10, std::abs(ATo.x - AFrom.x) / 8);
  for (int i = 1; i <= steps; ++i) {
    x11.MoveTo(AFrom.x + (ATo.x - AFrom.x) * i / steps, AFrom.y + (ATo.y - AFrom.y) * i / steps);
    x11.Settle(60);
  }
  x11.Settle(700);
  x11.ButtonState(1, false);
  x11.Settle(600);
}

// Whether the caption's ink in a grab of its text area stays clear of the
// area's right edge and ends in three dots.
bool endsInAnEllipsis(const gdi::ImageBGRA& AShot) {
  std::map<std::uint32_t, int> counts;
  for (std::uint32_t p : AShot.pixels) ++counts[p];
  std::uint32_t bg = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) most = count, bg = colour;
  auto ch = [](std::uint32_t p, int s) { return int((p >> s) & 0xFF); };
  std::vector<int> columns, heights;
  for (int x = 0; x < AShot.width; ++x) {
    int h = 0;
    for (int y = 0; y < AShot.height; ++y) {
      const std::uint32_t p = AShot.at(x, y);
      if (std::abs(ch(p, 16) - ch(bg, 16)) + std::abs(ch(p, 8) - ch(bg, 8)) + std::abs(ch(p, 0) - ch(bg, 0)) > 200) ++h;
    }
    if (h) columns.push_back(x), heights.push_back(h);
  }
  if (columns.size() < 10 || columns.back() >= AShot.width - 1) return false;
  int dots = 0;
  for (std::size_t i = columns.size(); i-- > 0 && dots < 3;) {
    if (heights[i] > 2) return false;
    if (i == 0 || columns[i - 1] != columns[i] - 1) ++dots;
  }
  return dots == 3;
}

int run(testsupport::X11Session& x11, const std::string& AShot) {
  integrador::TfrmPrincipal* window = integrador::frmPrincipal;
  window->Show();
  unsigned long xid = 0;
  x11.LoopUntil([&] { return x11.Viewable(xid = x11.FindTopLevel("frmPrincipal")); }, 10000);
  x11.Check(x11.Viewable(xid), "the main window is a mapped X window");
  // The scheduler stays off: no run against the API here.
  if (ui::TTimer* start = integrador::StartTimer()) start->SetEnabled(false);
  gridviews::TcxGridDBBandedTableView* view = window->viewConsulta;
  x11.LoopUntil([&] { return view->DataController()->GetRowCount() > 0; }, 5000);
  x11.Check(view->DataController()->GetRowCount() > 0, "the grid lists the staged rows");
  x11.Focus(xid);
  x11.Settle(500);
  auto* site = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo())->GetSite();

  // The last band lies beyond the grid's right edge: a click on the
  // horizontal scroll bar's track brings it into view.
  const ui::TRect bar = site->HScrollBar()->GetBoundsRect();
  const ui::TPoint track = site->ClientToScreen(ui::TPoint{bar.right - 30, (bar.top + bar.bottom) / 2});
  x11.Click(track.x, track.y);
  x11.Settle(500);
  x11.Check(headerOf(view, window->viewConsultaLOG_INTEGRACAO).left < site->ClientBounds().right - 20,
            "the scroll bar brings the last band into view");
  // Two headers of "Abastecimento" dragged by hand before "Log Integração".
  for (TcxGridDBBandedColumn* column : {window->viewConsultaPLACA, window->viewConsultaQUANTIDADE}) {
    const ui::TRect from = headerOf(view, column);
    const ui::TRect to = headerOf(view, window->viewConsultaLOG_INTEGRACAO);
    const ui::TPoint a = site->ClientToScreen(ui::TPoint{(from.left + from.right) / 2, (from.top + from.bottom) / 2});
    const ui::TPoint b = site->ClientToScreen(ui::TPoint{to.left + 10, (to.top + to.bottom) / 2});
    dragByHand(x11, a, b);
    const std::string name = rtl::StringToUtf8(column->Caption());
    x11.Check(column->Position()->BandIndex() == 4, "\"" + name + "\" dragged by hand lands in the last band");
    x11.Check(column->Position()->ColIndex() == window->viewConsultaLOG_INTEGRACAO->Position()->ColIndex() - 1,
              "\"" + name + "\" lands before \"Log Integração\"");
  }
  x11.Settle(500);
  auto* info = static_cast<gridviews::TcxGridBandedTableViewInfo*>(view->ViewInfo());
  gridviews::TcxGridBandViewInfo* band = info->BandsViewInfo()->ItemOf(view->Bands()->Items(3));
  const ui::TRect text = band->HeaderViewInfo()->GetTextAreaBounds();
  const ui::TPoint topLeft = site->ClientToScreen(ui::TPoint{text.left, text.top});
  const gdi::ImageBGRA caption =
      x11.Grab(win::RECT{topLeft.x, topLeft.y, topLeft.x + text.right - text.left, topLeft.y + text.bottom - text.top});
  x11.Check(endsInAnEllipsis(caption), "the narrowed band \"Abastecimento\" ends its caption in an ellipsis");

  // The wheel over the grid while the start date has the keyboard.
  window->cxDataInicial->SetFocus();
  x11.Settle(300);
  const rtl::TDateTime date = window->cxDataInicial->Date();
  const int focusedBefore = view->DataController()->GetFocusedRowIndex();
  const ui::TRect client = site->ClientBounds();
  const ui::TPoint over = site->ClientToScreen(ui::TPoint{(client.left + client.right) / 2, (client.top + client.bottom) / 2});
  x11.MoveTo(over.x, over.y);
  x11.Settle(200);
  x11.Button(5);  // wheel down
  x11.LoopUntil([&] { return view->DataController()->GetFocusedRowIndex() != focusedBefore; }, 3000);
  x11.Check(view->DataController()->GetFocusedRowIndex() > focusedBefore, "a wheel turn over the grid moves the grid");
  x11.Check(window->cxDataInicial->Date() == date, "the start date keeps its value");
  x11.Check(window->cxDataInicial->Focused(), "the start date keeps the keyboard");

  win::RECT r;
  win::GetWindowRect(window->Handle(), &r);
  gdi::WritePngFile(x11.Grab(r), AShot);
  std::printf("screenshot: %s\n", AShot.c_str());
  return x11.Failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: principal_x11 <screenshot.png>\n");
    return 2;
  }
  testsupport::X11Session x11;
  if (!x11.Display() || !x11.HasXTest()) {
    std::fprintf(stderr, "principal_x11: no display with XTest\n");
    return 1;
  }
  // A home folder and an embedded database of its own.
  char folder[] = "/tmp/principal-x11-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::filesystem::path home(folder);
  setenv("XDG_DATA_HOME", (home / "data").string().c_str(), 1);
  writeFile(home / "databases.ini",
            "[X11]\nDriver=sqlite\nDemo=1\n\n[Login]\nBanco=X11\nEmpresa=17\nUsuario=VORNA$ADMIN\nSenha=x11\n");
  integrador::SetHomeFolder(rtl::Utf8ToString(home.string()));
  dac::SetDatabasesFile(rtl::Utf8ToString((home / "databases.ini").string()));

  int status = 1;
  try {
    integrador::UseProgramLocale();
    integrador::StartProgramLibrary();
    ui::Application->Initialize();
    stageRows();
    ui::Application->CreateForm(integrador::dtmPrincipal);
    TX11Principal* window = nullptr;
    ui::Application->CreateForm(window);
    integrador::frmPrincipal = window;
    ui::Application->CreateForm(integrador::Global_Library);
    integrador::dtmPrincipal->SetLoginConnection(integrador::Global_Library->DBXConnection);
    status = run(x11, argv[1]);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    status = 1;
  }
  integrador::FreeProgramObjects();
  integrador::StopProgramLibrary();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return status;
}
