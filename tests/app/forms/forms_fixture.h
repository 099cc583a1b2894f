#pragma once
// What the window tests share: a headless window system with a test clock
// started at a fixed date-time, a fresh application, a home folder whose
// databases.ini holds the alias TESTE (embedded with the demo data, or the
// test's own PostgreSQL database) and the [Login] defaults, a config.json
// for runs, and the web API stand-in the demo resource points at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/run/U_Global_Library.h"
#include "app/run/config.h"
#include "app/run/udmPrincipal.h"
#include "app/run/untThreadClass.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/grid/cxGrid.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/rtl.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "tests/support/pg_test_db.h"
#include "tests/support/demo_config.h"
#include "tests/support/editor_units_scope.h"
#include "tests/support/locale_scope.h"
#include "tests/support/test_support.h"
#include "tools/api_standin/standin.h"

namespace forms_test {

using rtl::String;

inline std::string U8(const String& s) { return rtl::StringToUtf8(s); }
inline String U16(const std::string& s) { return rtl::Utf8ToString(s); }

// 2026-06-22 08:00:00 in the tests' zone (UTC).
constexpr rtl::Int64 kStartUnixMs = 1782115200000;

inline std::string DriverLabel(const testing::TestParamInfo<dac::DriverKind>& info) {
  return info.param == dac::DriverKind::SQLite ? "sqlite" : "postgres";
}

struct LoginDefaults {
  std::string banco = "TESTE", empresa = "17", usuario = "VORNA$ADMIN", senha = "segredo";
};

// The units the main window's record grid stands on, as the program's start
// gives them after the editors': the value editors' (which give a dataset
// field's column its editor by the field's type), the page control's, the
// grid's and the views'.
class GridUnitsScope {
 public:
  GridUnitsScope() {
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    lists::cxPCUnitStart();
    lists::cxPCPaintersUnitStart();
    grid::cxGridUnitsStart();
    gridviews::cxGridDBBandedTableViewUnitStart();
  }
  ~GridUnitsScope() {
    gridviews::cxGridDBBandedTableViewUnitStop();
    grid::cxGridUnitsStop();
    lists::cxPCPaintersUnitStop();
    lists::cxPCUnitStop();
    const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
      if (unit->Stop) unit->Stop();
  }
  GridUnitsScope(const GridUnitsScope&) = delete;
  GridUnitsScope& operator=(const GridUnitsScope&) = delete;
};

class FormsTest : public testing::TestWithParam<dac::DriverKind> {
 protected:
  bool pg() const { return GetParam() == dac::DriverKind::PostgreSQL; }

  void SetUp() override {
    if (pg()) {
      REQUIRE_PG_TEST_DATABASE();
      // A copy of its own for every test: the tests stage rows with keys and
      // dates of their own, and the database allows no DELETE, so rows left
      // by an earlier test of the process would collide with them or show
      // in their lists.
      dbName_ = testing_support::PgTestFreshDatabase();
    }
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("XDG_DATA_HOME", (dir_ / "data").string().c_str(), 1);
    locale_ = std::make_unique<testing_support::LocaleScope>(rtl::LOCALE_PT_BR);
    screen_ = std::make_unique<win::headless::HeadlessScope>();
    clock_ = std::make_unique<rtl::TestClockScope>(kStartUnixMs);
    // The shared screen canvas the library's controls measure text on (a
    // test of the program's units may have stopped the core's graphics
    // before), then the painters, the root look-and-feel and the editors.
    core::cxGraphicsInitialization();
    editorUnits_ = std::make_unique<testing_support::EditorUnitsScope>();
    gridUnits_ = std::make_unique<GridUnitsScope>();
    ui::Application->Initialize();
    // An error that reaches the application's handler shows its box, as in
    // the program; one whose box the test never takes fails it (TearDown).
    errors_.clear();
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&FormsTest::applicationError>(this));
    ui::Application->SetTitle(u"Integrador");
    win::headless::TakeShownMessageBoxes();
    rtl::ResetShutdownForTests();
    integrador::SetHomeFolder(U16((dir_ / "home").string()));
    testing_support::WriteFile(dir_ / "home" / "config.json", testing_support::kDemoConfigJson);
    WriteDatabasesIni(LoginDefaults{});
  }

  void TearDown() override {
    for (const win::headless::ShownMessageBox& box : win::headless::TakeShownMessageBoxes()) {
      const std::string text = U8(box.text);
      for (const std::string& error : errors_)
        if (error.empty() ? text.empty() : text.find(error) != std::string::npos)
          ADD_FAILURE() << "an error reached the application's handler and its box was left unread: " << error;
    }
    errors_.clear();
    integrador::TThreadXML::TerminateAll();
    integrador::TThreadXML::WaitForAll(30000);
    win::headless::ProcessMessages();
    // Everything the application owns (windows, data modules), newest first.
    while (ui::Application->ComponentCount() > 0)
      ui::Application->Components(ui::Application->ComponentCount() - 1)->Free();
    integrador::dtmPrincipal = nullptr;
    integrador::Global_Library = nullptr;
    win::headless::ProcessMessages();
    admin_.reset();
    gridUnits_.reset();
    editorUnits_.reset();
    clock_.reset();
    screen_.reset();
    locale_.reset();
    dac::SetDatabasesFile(u"");
    rtl::ResetShutdownForTests();
  }

  // databases.ini of the home folder: the alias TESTE and `login` as [Login]
  // (an empty value leaves its key out).
  void WriteDatabasesIni(const LoginDefaults& login) {
    std::string ini = "[TESTE]\n";
    if (pg())
      ini += "Driver=postgresql\nDbName=" + dbName_ + "\n";
    else
      ini += "Driver=sqlite\nDemo=1\n";
    ini += "\n[Login]\n";
    auto key = [&](const char* name, const std::string& value) {
      if (!value.empty()) ini += std::string(name) + "=" + value + "\n";
    };
    key("Banco", login.banco);
    key("Empresa", login.empresa);
    // The PostgreSQL test role and its password file come from the server's
    // environment.
    key("Usuario", pg() && login.usuario == "VORNA$ADMIN" ? std::string(getenv("PGUSER") ? getenv("PGUSER") : "")
                                                          : login.usuario);
    // The PostgreSQL test role's password is the server's, from its password
    // file (the embedded database checks none).
    key("Senha", pg() && login.senha == "segredo" ? testing_support::PgTestPassword() : login.senha);
    testing_support::WriteFile(dir_ / "home" / "databases.ini", ini);
    dac::SetDatabasesFile(U16((dir_ / "home" / "databases.ini").string()));
  }

  // The data modules as the start-up makes them (windows come in between).
  void CreateMainModule() { ui::Application->CreateForm(integrador::dtmPrincipal); }
  void CreateGlobalLibrary() {
    ui::Application->CreateForm(integrador::Global_Library);
    integrador::dtmPrincipal->SetLoginConnection(integrador::Global_Library->DBXConnection);
  }

  // A connection of the test's own on TESTE, with no session set-up. On
  // first use it also points the integration's API at the stand-in.
  dac::TConnection& Admin() {
    if (!admin_) {
      admin_ = std::make_unique<dac::TConnection>(nullptr);
      admin_->Params().Add(u"DATABASE=TESTE");
      admin_->Params().Add(
          U16(std::string("USER_NAME=") + (pg() && getenv("PGUSER") ? getenv("PGUSER") : "tester")));
      admin_->Open();
      admin_->ExecSQL(u"update vorna_mat.integracao_api set nome = 'Quelora', url = :u, token = 't' "
                      u"where id_integracao_api = 1",
                      {rtl::Variant(U16(server_.BaseUrl()))});
      admin_->ExecSQL(u"update vorna_mat.integracao_recurso set stored_procedure = 'api/abastecimentos'");
    }
    return *admin_;
  }

  // The first column of the first row of `sql` as text ("null" for NULL,
  // "" for no row).
  std::string Scalar(const String& sql) {
    dac::TQuery q(nullptr);
    q.SetConnection(&Admin());
    q.SQL().SetText(sql);
    q.Open();
    if (q.IsEmpty()) return "";
    db::TField* f = q.Fields()->Fields(0);
    return f->IsNull() ? std::string("null") : U8(f->AsString());
  }

  void applicationError(rtl::TObject*, rtl::Exception* e) {
    errors_.push_back(U8(e->Message()));
    ui::Application->ShowException(*e);
  }

  rtl::TestClock& clock() { return clock_->clock(); }
  int Process() { return win::headless::ProcessMessages(); }

  testing_support::TempDir dir_;
  std::string dbName_;  // PostgreSQL: this test's database
  api_standin::Server server_;
  std::unique_ptr<testing_support::LocaleScope> locale_;
  std::unique_ptr<win::headless::HeadlessScope> screen_;
  std::unique_ptr<rtl::TestClockScope> clock_;
  std::unique_ptr<testing_support::EditorUnitsScope> editorUnits_;
  std::unique_ptr<GridUnitsScope> gridUnits_;
  std::unique_ptr<dac::TConnection> admin_;
  // The messages of the errors that reached the application's handler.
  std::vector<std::string> errors_;
};

}  // namespace forms_test
