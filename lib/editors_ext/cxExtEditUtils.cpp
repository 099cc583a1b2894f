/*
 * Small stateless helpers: a test for empty values, two tests of typed text for numbers, and a
 * function that puts a font on a canvas and turns it.
 */
#include "lib/editors_ext/cxExtEditUtils.h"

#include <cfloat>
#include <cmath>

#include "lib/core/cxFormats.h"
#include "lib/core/cxGraphics.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics.h"

namespace editors_ext {

bool IsVarEmpty(const rtl::Variant& AValue) { return rtl::VarIsNull(AValue) || rtl::VarIsEmpty(AValue); }

bool IsValidStringForInt(rtl::StringView S) {
  const rtl::String text = rtl::Trim(S);
  int value = 0;
  return !text.empty() && rtl::TryStrToInt(text, value);
}

bool IsValidStringForDouble(rtl::StringView S) {
  const rtl::String text = rtl::Trim(S);
  if (text.empty()) return false;
  const rtl::TFormatSettings& formats = *core::dxFormatSettings();
  bool separatorSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') continue;
    if (c == formats.DecimalSeparator) {
      if (separatorSeen) return false;
      separatorSeen = true;
      continue;
    }
    // A minus counts as a sign in first place alone: "-5" passes, "5-" does not.
    if (c == u'-' && i == 0) continue;
    return false;
  }
  // Digits too many for a double convert to infinity or fail: either way
  // the text is no double; so is a lone sign or separator.
  double value = 0;
  if (!rtl::TryStrToFloat(text, value, formats)) return false;
  // Infinity fails this comparison, and so does a value that is not a number.
  return std::fabs(value) <= DBL_MAX;
}

bool AdjustCanvasFont(core::TcxCanvas* ACanvas, ui::TFont* AFont, int AAngle) {
  ACanvas->SetFont(AFont);
  gdi::TEXTMETRICW metrics{};
  // The metrics describe the font selected in the canvas, so AFont has to be set before this call.
  gdi::GetTextMetricsW(ACanvas->Handle(), &metrics);
  if ((metrics.tmPitchAndFamily & gdi::TMPF_TRUETYPE) == 0) return false;
  // Brings any angle into 0 to 359: -90 becomes 270, and 450 becomes 90.
  const int angle = (AAngle % 360 + 360) % 360;
  if (angle == 0) return true;
  gdi::LOGFONTW logFont{};
  gdi::GetObjectW(ACanvas->Font()->Handle(), sizeof(logFont), &logFont);
  // The platform counts escapement in tenths of a degree, so 90 becomes 900.
  logFont.lfEscapement = angle * 10;
  ACanvas->Font()->SetHandle(gdi::CreateFontIndirectW(&logFont));
  return true;
}

}  // namespace editors_ext
