#pragma once
// The thread locale and the run-time formats of one test, and a format
// controller built from them; the earlier ones come back at the end. The
// integrator's windows are tested in the Brazilian locale of their users.
#include <cstdlib>
#include <optional>
#include <string>

#include "lib/core/cxFormats.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/locale.h"

namespace testing_support {

class LocaleScope {
 public:
  explicit LocaleScope(rtl::LCID ALocale) {
    rtl::SetThreadLocale(ALocale);
    rtl::SetFormatSettings(rtl::TFormatSettings::Create(ALocale));
    core::cxFormatsUnitStop();
  }
  ~LocaleScope() {
    core::cxFormatsUnitStop();
    rtl::SetThreadLocale(savedLocale_);
    rtl::SetFormatSettings(savedSettings_);
  }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  rtl::LCID savedLocale_ = rtl::GetThreadLocale();
  rtl::TFormatSettings savedSettings_ = rtl::FormatSettings();
};

// The environment variables that name the process locale (LC_ALL, LC_TIME,
// LANG), put back as they were at the end.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i)
      if (const char* v = std::getenv(kVars[i])) saved_[i] = std::string(v);
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;
  // LANG as given (null: unset), LC_ALL and LC_TIME unset.
  void Lang(const char* AValue) {
    set("LC_ALL", nullptr);
    set("LC_TIME", nullptr);
    set("LANG", AValue);
  }

 private:
  static void set(const char* AName, const char* AValue) {
    if (AValue)
      setenv(AName, AValue, 1);
    else
      unsetenv(AName);
  }
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_TIME", "LANG"};
  std::optional<std::string> saved_[3];
};

// The process locale chosen as the program chooses it at its start: from
// LC_ALL, LC_TIME or LANG, pt-BR where they name none or "C"/"POSIX". All
// of it comes back at the end.
class ProgramLocale {
 public:
  ProgramLocale() = default;
  ProgramLocale(const ProgramLocale&) = delete;
  ProgramLocale& operator=(const ProgramLocale&) = delete;
  ~ProgramLocale() {
    rtl::SetUserDefaultLCID(savedUser_);
    rtl::SetThreadLocale(savedThread_);
    rtl::SetFormatSettings(savedSettings_);
    core::cxFormatsUnitStop();
  }
  // LANG as given (null: unset), LC_ALL and LC_TIME unset.
  void Start(const char* ALang) {
    environment_.Lang(ALang);
    rtl::SetProcessLocale(rtl::EnvironmentLocale(rtl::LOCALE_PT_BR));
    core::cxFormatsUnitStop();
  }

 private:
  LocaleEnvironment environment_;
  rtl::LCID savedUser_ = rtl::GetUserDefaultLCID();
  rtl::LCID savedThread_ = rtl::GetThreadLocale();
  rtl::TFormatSettings savedSettings_ = rtl::FormatSettings();
};

}  // namespace testing_support
