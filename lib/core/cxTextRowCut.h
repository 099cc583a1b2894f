#pragma once
// How a laid-out text row is cut by its rectangle when drawn: whether it is
// clipped to the rectangle, spread to its width, or cut short with an end
// ellipsis, and then how many characters show and how wide they are. One
// answer for the text engine's row drawing and for those who keep a row to
// draw it later the same way.
#include "lib/core/cxTextOut.h"

namespace core {

struct TcxTextRowCut {
  bool NeedEllipsis = false;
  bool Spread = false;
  bool Clip = false;
  // The row's band: the rectangle's width, the row's full height.
  gdi::RECT RowRect{};
  // What of the row clips it, when Clip.
  gdi::RECT ClipRect{};
  // The characters drawn and their width (fewer when cut short).
  int Length = 0;
  int Extents = 0;
};

// ARow, drawn on ADC in AR with AParams; ALastRow: the text's last row
// drawn (only it takes the end ellipsis). Its characters are measured only
// when the row is cut short.
TcxTextRowCut cxCutTextRow(gdi::HDC ADC, const TRect& AR, const TcxTextParams& AParams, const TcxTextRow& ARow,
                           bool ALastRow, bool AForceEndEllipsis);

}  // namespace core
