/*
 * Translates colours to and from their names and resolves them to values GDI can draw with. One
 * constant table serves both name lookups and is searched from the front, while ColorToRGB works
 * from the value alone.
 */
#include "platform/ui/colors.h"

#include "platform/gdi/objects.h"

namespace ui {

namespace {

// `color` is the unresolved value, so a system colour is matched by its index and not by the shade
// it has at the moment.
struct ColorIdent {
  TColor color;
  const char16_t* name;
};

// One name per colour; the first of two equal values wins when naming.
constexpr ColorIdent kColorIdents[] = {
    {clBlack, u"clBlack"}, {clMaroon, u"clMaroon"}, {clGreen, u"clGreen"}, {clOlive, u"clOlive"},
    {clNavy, u"clNavy"}, {clPurple, u"clPurple"}, {clTeal, u"clTeal"}, {clGray, u"clGray"},
    {clSilver, u"clSilver"}, {clRed, u"clRed"}, {clLime, u"clLime"}, {clYellow, u"clYellow"},
    {clBlue, u"clBlue"}, {clFuchsia, u"clFuchsia"}, {clAqua, u"clAqua"}, {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"}, {clSkyBlue, u"clSkyBlue"}, {clCream, u"clCream"},
    {clMedGray, u"clMedGray"}, {clActiveBorder, u"clActiveBorder"}, {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"}, {clBackground, u"clBackground"}, {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"}, {clBtnShadow, u"clBtnShadow"}, {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"}, {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"}, {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"}, {clHighlightText, u"clHighlightText"}, {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"}, {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"}, {clInfoBk, u"clInfoBk"}, {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"}, {clMenuBar, u"clMenuBar"}, {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"}, {clNone, u"clNone"}, {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"}, {cl3DLight, u"cl3DLight"}, {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"}, {clWindowText, u"clWindowText"},
};

}  // namespace

bool IdentToColor(rtl::StringView ident, TColor& color) {
  for (const ColorIdent& entry : kColorIdents)
    if (rtl::SameText(ident, entry.name)) {
      color = entry.color;
      return true;
    }
  return false;
}

// clLtGray and clDkGray share their values with clSilver and clGray, and come back under those
// names.
bool ColorToIdent(TColor color, rtl::String& ident) {
  for (const ColorIdent& entry : kColorIdents)
    if (entry.color == color) {
      ident = entry.name;
      return true;
    }
  return false;
}

// System colours have the top bit set and so are negative as a TColor; their low byte is the
// index. clBtnFace, 0xFF00000F, asks for entry 15, while clNone and clDefault are positive and
// pass through.
gdi::COLORREF ColorToRGB(TColor color) {
  // Read at every use, so a changed colour scheme shows at the next paint.
  if (color < 0) return gdi::GetSysColor(color & 0xFF);
  return gdi::COLORREF(color);
}

}  // namespace ui
