#pragma once
// The thread locale and the run-time formats of one test, and a format
// controller built from them; the earlier ones come back at the end. The
// integrator's windows are tested in the Brazilian locale of their users.
#include "lib/core/cxFormats.h"
#include "platform/rtl/formatsettings.h"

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

}  // namespace testing_support
