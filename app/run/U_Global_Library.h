#pragma once
// The global data module: the login connection DBXConnection and the ERP
// session set-up that runs on it after every connect.
#include "platform/dac/connection.h"
#include "platform/rtl/classes.h"

namespace rtl {
struct TFormatSettings;
}
namespace lookandfeel {
class TcxStyleRepository;
}
namespace ui {
class TCustomImageList;
}

namespace integrador {

class TGlobal_Library : public rtl::TDataModule {
  RTL_CLASS(TGlobal_Library, rtl::TDataModule)

 public:
  // Create with rtl::Create so that the module finishes loading.
  explicit TGlobal_Library(rtl::TComponent* AOwner);
  ~TGlobal_Library() override;

  // The login connection, owned by the module; closed until the login.
  dac::TConnection* DBXConnection = nullptr;
  // The grid styles of the "Windows Standard" sheets and two picture lists,
  // owned by the module; no window uses them. The program's start-up makes
  // them (CreateGlobalLibraryStyles): this module links only the platform.
  lookandfeel::TcxStyleRepository* Main_StyleRepository = nullptr;
  ui::TCustomImageList* ImageListPneus = nullptr;
  ui::TCustomImageList* ImageListVeiculos = nullptr;

  // The session set-up, in this order: the role, the language settings, the
  // company of the "DEFAULT COMPANY" parameter as a number (text that is not
  // a number, or none, selects company 0). A failing step fails the connect.
  void DBXConnectionAfterConnect(rtl::TObject* Sender);
};

// The program's one instance, set by its start-up.
extern TGlobal_Library* Global_Library;

// Brazilian Portuguese settings, built once: the dates and numbers the
// program stores and exchanges (the next-run time, the web API's dates, the
// session's company) are written and read in them whatever the locale.
const rtl::TFormatSettings& PtBr();

// The one convention of the dates, times and numbers the program shows, in
// every window and log line: the environment's locale when it names a
// language (LC_ALL, LC_TIME, LANG), else pt-BR, the language of the
// program's own texts (none set, C or POSIX, C.UTF-8 included).
rtl::LCID ProgramLocale();
// Makes ProgramLocale() the process's (rtl::SetProcessLocale); the program's
// start calls it before the library's units start and its first window.
void UseProgramLocale();

// The company the session set-up selects for the text typed at the login.
double SessionCompany(rtl::StringView text);

}  // namespace integrador
