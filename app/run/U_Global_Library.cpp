/*
 * Sets up the ERP session behind the login connection and holds the locale rules for parsing and
 * display. The module's constructor hooks the connection's AfterConnect event, whose handler picks
 * the SQL dialect and runs three catalogue statements through one query.
 */
#include "app/run/U_Global_Library.h"

#include "app/run/sql_dialect.h"
#include "app/run/statement_catalogue.h"
#include "platform/dac/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"

namespace integrador {

TGlobal_Library* Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(rtl::TComponent* AOwner) : rtl::TDataModule(AOwner) {
  DBXConnection = rtl::Create<dac::TConnection>(this);
  DBXConnection->SetName(u"DBXConnection");
  DBXConnection->SetLoginPrompt(false);
  DBXConnection->AfterConnect =
      rtl::TNotifyEvent::bind<&TGlobal_Library::DBXConnectionAfterConnect>(this);
}

TGlobal_Library::~TGlobal_Library() {
  // Another instance may have become the global one; destroying this module must not clear that
  // pointer.
  if (Global_Library == this) Global_Library = nullptr;
}

const rtl::TFormatSettings& PtBr() {
  static const rtl::TFormatSettings settings = rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR);
  return settings;
}

rtl::LCID ProgramLocale() { return rtl::EnvironmentLocale(rtl::LOCALE_PT_BR); }

void UseProgramLocale() { rtl::SetProcessLocale(ProgramLocale()); }

// Parsing ignores the display locale, so a decimal comma works everywhere: "1,5" gives 1.5.
double SessionCompany(rtl::StringView text) { return rtl::StrToFloatDef(text, 0, PtBr()); }

void TGlobal_Library::DBXConnectionAfterConnect(rtl::TObject* Sender) {
  auto* connection = dynamic_cast<dac::TConnection*>(Sender);
  // The cast also yields null for a null Sender, so a direct call without one sets up the module's
  // own connection.
  if (connection == nullptr) connection = DBXConnection;
  const SqlDialect dialect = DialectOf(*connection);
  // Freed on every way out, a failing step included.
  dac::TQuery query(nullptr);
  query.SetConnection(connection);

  query.SQL().SetText(StatementText(u"SessionSetRole", dialect));
  query.ExecSQL();

  query.SQL().SetText(StatementText(u"SessionSetNlsParameters", dialect));
  query.ExecSQL();

  query.SQL().SetText(StatementText(u"SessionSetEmpresa", dialect));
  // Read at connect time, so the parameter must be filled in before the connection opens.
  query.ParamByName(u"empresa")->SetAsFloat(
      SessionCompany(connection->Params().Values(u"DEFAULT COMPANY")));
  query.ExecSQL();
}

}  // namespace integrador
