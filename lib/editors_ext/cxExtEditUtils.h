#pragma once
// Small checks the value editors share: text checks for integer and
// floating-point input, the emptiness of a value, and a canvas font turned
// for rotated captions.
#include "platform/rtl/types.h"

namespace rtl {
class Variant;
}
namespace ui {
class TFont;
}
namespace core {
class TcxCanvas;
}

namespace editors_ext {

// Null or unassigned.
bool IsVarEmpty(const rtl::Variant& AValue);

// The text, trimmed, is a whole 32-bit signed integer for the run-time
// library's integer parsing. Never raises.
bool IsValidStringForInt(rtl::StringView S);

// The text, trimmed, holds only digits, at most one decimal separator (of
// the library's format settings) and a leading "-", and converts to a value
// within the double range. A text that passes the character check but does
// not convert (a lone "-" or separator) raises the conversion's error.
bool IsValidStringForDouble(rtl::StringView S);

// Gives the canvas AFont, turned by AAngle degrees (counter-clockwise) when
// it is a TrueType font; answers whether it is one.
bool AdjustCanvasFont(core::TcxCanvas* ACanvas, ui::TFont* AFont, int AAngle);

}  // namespace editors_ext
