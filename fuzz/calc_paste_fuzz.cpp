// Pasted texts into the calculator, then a few of its keys. The first byte
// chooses the separators and the currency string, the next bytes up to a
// zero byte are pressed as keys after the paste, the rest is the pasted
// UTF-8 text. Nothing may escape a key; the pad ends on a number it can
// read back, or on its error text in the error state. The same text goes
// through the calculator editor's readers: its value is a finite number or
// Null, and that number's display text reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors_ext/cxCalc.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"

namespace {

using editors_ext::TcxCalcButtonKind;
using editors_ext::TcxCalcState;
using rtl::String;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

class TFuzzCalculator : public editors_ext::TcxCustomCalculator {
  RTL_CLASS(TFuzzCalculator, editors_ext::TcxCustomCalculator)

 public:
  using editors_ext::TcxCustomCalculator::TcxCustomCalculator;
  String text;

 protected:
  String GetEditorValue() override { return text; }
  void DoSetEditorValue(const String& AValue) override { text = AValue; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    return true;
  }();
  (void)started;
  if (size < 1) return 0;
  static const char16_t* currencies[] = {u"$", u"R$", u"\u20ac", u"kr."};
  static const rtl::Char separators[][2] = {{u',', u'.'}, {u'.', u','}, {u' ', u','}, {u'\u00a0', u','}};
  core::TdxFormatSettings* fs = core::dxFormatSettings();
  fs->ThousandSeparator = separators[data[0] & 3][0];
  fs->DecimalSeparator = separators[data[0] & 3][1];
  fs->CurrencyString = currencies[(data[0] >> 2) & 3];
  std::size_t i = 1;
  const std::size_t keysStart = i;
  while (i < size && data[i] != 0 && i - keysStart < 16) ++i;
  const std::size_t keysEnd = i;
  if (i < size && data[i] == 0) ++i;
  const String pasted = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + i), size - i));

  static TFuzzCalculator* calc = rtl::Create<TFuzzCalculator>(nullptr);
  calc->SetBeepOnError(false);
  calc->ButtonClick(TcxCalcButtonKind::cbClear);
  calc->SetPrecision(1 + (data[0] >> 4));

  double parsed = 0;
  const bool number = editors_ext::cxCalcTextToFloat(pasted, *fs, parsed);
  require(!number || std::isfinite(parsed));
  calc->PasteText(pasted);
  require(calc->Status() == (number ? TcxCalcState::csValid : TcxCalcState::csFirst));
  // The editor text may also be the raw paste (an editor's own typing).
  if ((data[0] & 0x80) != 0) calc->text = pasted;
  for (std::size_t k = keysStart; k < keysEnd; ++k)
    calc->ButtonClick(static_cast<TcxCalcButtonKind>(data[k] % 28));
  if (calc->Status() == TcxCalcState::csError)
    require(calc->text == core::cxGetResourceString(&editors::scxSCalcError));

  static editors_ext::TcxCalcEditProperties* properties = rtl::Create<editors_ext::TcxCalcEditProperties>(nullptr);
  properties->SetUseThousandSeparator((data[0] & 0x40) != 0);
  properties->SetScientificFormat((data[0] & 0x20) != 0);
  rtl::Variant value;
  properties->TextToValue(pasted, value);
  require(rtl::VarIsNull(value) || std::isfinite(value.AsDouble(*fs)));
  double typed = 0;
  if (editors_ext::cxCalcEditTextToFloat(pasted, typed)) require(std::isfinite(typed));
  // Near the largest double the 15-digit text rounds beyond it: only
  // numbers clear of that edge must read back.
  if (!rtl::VarIsNull(value) && std::fabs(value.AsDouble(*fs)) < 1e308) {
    rtl::Variant shown;
    properties->DoPrepareDisplayValue(value, shown, true);
    rtl::Variant back;
    require(properties->TextToValue(rtl::VarToStr(shown), back) && !rtl::VarIsNull(back));
  }
  return 0;
}
