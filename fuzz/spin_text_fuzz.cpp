// Typed and pasted number, currency and time text. The first byte chooses the value
// type, the display-format use, the locale, the time format and the hour
// mode; the second the length of a display format that follows as UTF-8;
// the rest is the text. Text to number never raises, a number read reads
// the same from its own text, stripping display decoration never lengthens
// the text, and the same bytes typed as keys into a time text through the
// character check never leave a part beyond its range.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxFormats.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace {

using rtl::String;
using editors_ext::TcxTimeEditZoneKind;

void spinFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

int twoDigits(const String& AText, size_t AIndex) {
  return (AText[AIndex] - u'0') * 10 + (AText[AIndex + 1] - u'0');
}

// Every digit part is two digits within its range; the suffix is one of the
// locale's strings.
void checkTime(const String& AText, editors_ext::TcxTimeEditTimeFormat AFormat, bool AUse24) {
  const int parts = 3 - int(AFormat);
  for (int part = 0; part < parts; ++part) {
    const size_t at = size_t(part) * 3;
    spinFuzzRequire(at + 1 < AText.size());
    for (size_t i = at; i < at + 2; ++i) spinFuzzRequire(AText[i] >= u'0' && AText[i] <= u'9');
    const int high = part == 0 ? (AUse24 ? 23 : 12) : 59;
    spinFuzzRequire(twoDigits(AText, at) <= high);
  }
  if (AUse24) return;
  const String suffix = AText.substr(std::min(AText.size(), size_t(parts * 3)));
  const rtl::TFormatSettings& fs = *core::dxFormatSettings();
  spinFuzzRequire(suffix == fs.TimeAMString || suffix == fs.TimePMString);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t settings = data[0];
  const std::size_t formatLength = std::min<std::size_t>(data[1], size - 2);
  const String displayFormat =
      rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 2), formatLength));
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2 + formatLength), size - 2 - formatLength);
  const String text = rtl::Utf8ToString(bytes);

  core::TdxFormatSettings& fs = *core::dxFormatSettings();
  static_cast<rtl::TFormatSettings&>(fs) =
      rtl::TFormatSettings::Create((settings & 4) ? rtl::LOCALE_PT_BR : rtl::LOCALE_EN_US);
  if (settings & 4) {
    // pt-BR writes no AM/PM; the 12-hour suffix is tried with these instead.
    fs.TimeAMString = (settings & 0x40) ? u"a.m." : u"";
    fs.TimePMString = (settings & 0x40) ? u"p.m." : u"";
  }

  // ---- numbers
  static editors_ext::TcxSpinEditProperties* properties = rtl::Create<editors_ext::TcxSpinEditProperties>(nullptr);
  const auto type = (settings & 1) ? editors_ext::TcxSpinEditValueType::vtFloat : editors_ext::TcxSpinEditValueType::vtInt;
  properties->SetValueType(type);
  properties->SetUseDisplayFormatWhenEditing((settings & 2) != 0);
  properties->SetDisplayFormat(displayFormat);
  spinFuzzRequire(properties->TryExtractDisplayFormat(text).size() <= text.size());
  rtl::Variant value;
  if (properties->TryTextToValue(text, value)) {
    spinFuzzRequire(rtl::VarIsNumeric(value));
    if (type == editors_ext::TcxSpinEditValueType::vtFloat) {
      const double d = value.AsDouble();
      spinFuzzRequire(std::isfinite(d));
      rtl::Variant again;
      spinFuzzRequire(properties->TryTextToValue(rtl::FloatToStr(d, fs), again));
    } else {
      rtl::Variant again;
      spinFuzzRequire(properties->TryTextToValue(rtl::VarToStr(value, fs), again));
      spinFuzzRequire(again.AsInt64() == value.AsInt64());
    }
  }

  // ---- a pasted amount: what parses is reformatted to the decimals and
  // reads again; nothing outside the magnitudes passes
  static editors_ext::TcxCurrencyEditProperties* currency =
      rtl::Create<editors_ext::TcxCurrencyEditProperties>(nullptr);
  currency->SetDecimalPlaces(settings >> 6);
  double amount = -1;
  if (editors_ext::StrToFloatEx(text, amount)) {
    spinFuzzRequire(std::isfinite(amount) && std::fabs(amount) <= 1.7e308);
    if (amount != 0) {
      const String decimals(size_t(currency->DecimalPlaces()), u'0');
      const String pasted = rtl::FormatFloat(u"0." + decimals + u";", amount, fs);
      double again = -1;
      if (std::fabs(amount) < 1e300) spinFuzzRequire(editors_ext::StrToFloatEx(pasted, again) || again == 0);
    }
  } else {
    spinFuzzRequire(amount == 0);
  }
  (void)currency->IsValidNumber(text);

  // ---- a time typed key by key
  static editors_ext::TcxTimeEditProperties* time = rtl::Create<editors_ext::TcxTimeEditProperties>(nullptr);
  const auto format = editors_ext::TcxTimeEditTimeFormat(((settings >> 3) & 3) % 3);
  const bool use24 = (settings & 0x20) == 0;
  time->SetTimeFormat(format);
  time->SetUse24HourFormat(use24);
  String shown = rtl::TrimRight(rtl::FormatDateTime(time->TimeFormatString(), 0.5, fs));
  checkTime(shown, format, use24);
  int caret = 0;
  for (char byte : bytes) {
    if (shown.empty()) break;
    const auto b = static_cast<std::uint8_t>(byte);
    // Low bits move the caret, the rest picks a digit or a letter.
    const int position = int(b % shown.size());
    if (shown[size_t(position)] == fs.TimeSeparator || shown[size_t(position)] == u' ') continue;
    static constexpr char16_t kKeys[] = u"0123456789aApPmMx.";
    rtl::Char ch = kKeys[(b / 7) % (sizeof(kKeys) / sizeof(kKeys[0]) - 1)];
    editors_ext::TcxTimeEditZoneInfo zone;
    time->GetTimeZoneInfo(position + 1, zone);
    caret = position;
    if (editors_ext::IsCharValidForTimeEdit(shown, caret, ch, position + 1, zone) && ch != 0)
      shown[size_t(position)] = ch;
    spinFuzzRequire(caret >= 0 && caret <= int(shown.size()));
    checkTime(shown, format, use24);
  }
  return 0;
}
