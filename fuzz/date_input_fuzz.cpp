// Typed and pasted date text through the date editor's conversions, for
// each input kind, error rule and kind, in pt-BR and en-US. The first byte
// chooses the settings, the next four (little-endian) a day number and the
// next two a time of day for the date-to-text direction; the rest is the
// text, at most 256 characters. Only the editor's own conversion error may
// escape the display conversion; a text read as a date is shown as a text
// that reads back as the same day and shows the same again; a date from
// 1 January 100 to 31 December 9999 (negative days included) survives
// text and back with its day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "lib/core/cxClasses.h"
#include "lib/core/cxDateUtils.h"
#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"
#include "fuzz/plain_schedule.h"

namespace {

using editors_ext::TcxDateEditProperties;
using editors_ext::TcxInputKind;
using rtl::String;
using rtl::TDateTime;

constexpr std::size_t kMaxTextChars = 256;

void dateFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

void useLocale(rtl::LCID ALocale) {
  static rtl::LCID current = 0;
  if (current == ALocale) return;
  current = ALocale;
  rtl::SetThreadLocale(ALocale);
  rtl::SetFormatSettings(rtl::TFormatSettings::Create(ALocale));
  core::cxFormatsUnitStop();
}

bool isDate(const rtl::Variant& V) {
  return !rtl::VarIsNull(V) && !rtl::VarIsEmpty(V) && V.AsDouble() != core::NullDate;
}

// The focused text of a date, or nothing when the editor's own conversion
// refuses it; any other exception is a fault.
bool shownText(TcxDateEditProperties* AProperties, TDateTime ADate, String& AText) {
  try {
    AText = AProperties->InternalPrepareDisplayValue(rtl::VarFromDateTime(ADate), true);
    return true;
  } catch (const rtl::EConvertError& e) {
    dateFuzzRequire(String(e.Message()) == core::cxGetResourceString(&editors::cxSEditDateConvertError));
    return false;
  }
}

void checkRoundTrip(TcxDateEditProperties* AProperties, TDateTime ADate) {
  // A number outside the calendar's dates shows as no date: nothing to read back.
  if (!core::cxIsDateValid(ADate)) return;
  String text;
  if (!shownText(AProperties, ADate, text)) return;
  const rtl::Variant back = AProperties->InternalPrepareEditValue(text);
  dateFuzzRequire(isDate(back));
  dateFuzzRequire(core::dxDateOf(back.AsDouble()) == core::dxDateOf(ADate));
  String again;
  dateFuzzRequire(shownText(AProperties, back.AsDouble(), again));
  dateFuzzRequire(again == text);
}

// The editor's settings, made once per locale and choice of settings: making
// them compiles the input mask, most of an input's time. The conversions
// read the settings and change none of them, so an input meets the same
// settings as in a fresh process.
TcxDateEditProperties* dateFuzzProperties(std::uint8_t ASettings) {
  const int inputKind = (ASettings >> 1) % 3, dateOnError = (ASettings >> 3) % 3;
  const int key = (ASettings & 1) | inputKind << 1 | dateOnError << 3 | (ASettings & 0x60);
  // Kept to the end of the run, as the units they stand on.
  static auto* made = new std::map<int, TcxDateEditProperties*>;
  TcxDateEditProperties*& properties = (*made)[key];
  if (!properties) {
    properties = rtl::Create<TcxDateEditProperties>(nullptr);
    properties->SetInputKind(static_cast<TcxInputKind>(inputKind));
    properties->SetDateOnError(static_cast<editors_ext::TDateOnError>(dateOnError));
    properties->SetKind((ASettings & 0x20) ? editors_ext::TcxCalendarKind::ckDateTime
                                           : editors_ext::TcxCalendarKind::ckDate);
    properties->SetShowTime((ASettings & 0x40) != 0);
  }
  return properties;
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    return true;
  }();
  (void)started;
  if (size < 7) return 0;
  const std::uint8_t settings = data[0];
  std::int32_t day = 0;
  std::memcpy(&day, data + 1, 4);
  const std::uint16_t second = static_cast<std::uint16_t>(data[5] | (data[6] << 8));
  data += 7;
  size -= 7;

  useLocale(settings & 1 ? rtl::LOCALE_EN_US : rtl::LOCALE_PT_BR);
  String text = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  if (text.size() > kMaxTextChars) text.resize(kMaxTextChars);

  TcxDateEditProperties* properties = dateFuzzProperties(settings);
  // Typed or pasted text to a date: never an exception.
  const rtl::Variant value = properties->InternalPrepareEditValue(text);
  rtl::Variant editValue(text);
  const bool valid = properties->IsEditValueValid(editValue, true);
  dateFuzzRequire(valid == isDate(properties->InternalPrepareEditValue(text)));
  if (isDate(value)) checkRoundTrip(properties, value.AsDouble());

  // Leaving the editor with that text: an error with the editor's message,
  // or a date, or the empty text.
  rtl::Variant display(text);
  String errorText;
  bool error = false;
  properties->ValidateDisplayValue(display, errorText, error, nullptr);
  if (error)
    dateFuzzRequire(errorText == core::cxGetResourceString(&editors::cxSDateError));
  else
    dateFuzzRequire(rtl::VarType(display) == rtl::varDate || rtl::VarIsStr(display));

  // A date of the bytes, before 30 December 1899 as well, with its time.
  const TDateTime minDay = rtl::DateOf(rtl::MinDateTime), maxDay = rtl::DateOf(rtl::MaxDateTime);
  const TDateTime whole = minDay + static_cast<TDateTime>(static_cast<std::uint32_t>(day) %
                                                          static_cast<std::uint32_t>(maxDay - minDay + 1));
  const TDateTime time = (second % 86400) / 86400.0;
  checkRoundTrip(properties, whole < 0 ? whole - time : whole + time);
  return 0;
}
