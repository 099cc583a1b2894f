/*
 * Registers the value editors' texts as one product of the resource-strings repository and serves
 * four constant tables of colour names. The first start hands the repository a callback under
 * kExtEditorsProductName; when called with a product, the callback walks the text table and adds
 * each row to it. The last stop removes the product under the same name. A counter ties the two
 * together, so several users can start and stop the unit independently. The colour tables do not
 * depend on that counter and can be read before a start or after a stop.
 */
#include "lib/editors_ext/cxExtEditConsts.h"

#include <iterator>

#include "platform/rtl/ustring.h"

namespace editors_ext {

namespace {

// One row of the text table: the identifier under which a text is added, and the text itself.
struct ExtEditConstsNamed {
  const char* name;
  // The address of the constant, not a copy. The constants are inline variables, so every
  // translation unit sees the same address for the same text.
  TcxResourceStringID text;
};

// Nothing ties the quoted name to the constant beside it, so a new row needs both spelled by hand,
// and a mismatch compiles without complaint. The rows follow the order of the constants in the
// header, which is why the rich edit item stands among the rich edit messages and not with the
// other repository items.
const ExtEditConstsNamed kExtEditConstsTexts[] = {
    {"scxSEditRepositoryColorComboBoxItem", &scxSEditRepositoryColorComboBoxItem},
    {"scxSEditRepositoryColorEditItem", &scxSEditRepositoryColorEditItem},
    {"scxSEditRepositoryFontNameComboBoxItem", &scxSEditRepositoryFontNameComboBoxItem},
    {"scxSEditRepositoryLabelItem", &scxSEditRepositoryLabelItem},
    {"scxSEditRepositoryProgressBarItem", &scxSEditRepositoryProgressBarItem},
    {"scxSEditRepositoryTrackBarItem", &scxSEditRepositoryTrackBarItem},
    {"scxSEditRepositorySpinButtonItem", &scxSEditRepositorySpinButtonItem},
    {"scxSEditRepositoryCheckComboBox", &scxSEditRepositoryCheckComboBox},
    {"scxSEditRepositoryShellComboBoxItem", &scxSEditRepositoryShellComboBoxItem},
    {"scxSEditRepositoryCheckGroupItem", &scxSEditRepositoryCheckGroupItem},
    {"scxSEditRepositoryRatingControlItem", &scxSEditRepositoryRatingControlItem},
    {"scxUDAssociated", &scxUDAssociated},
    {"scxHotZoneStyleMediaPlayer9", &scxHotZoneStyleMediaPlayer9},
    {"scxHotZoneStyleMediaPlayer8", &scxHotZoneStyleMediaPlayer8},
    {"scxHotZoneStyleXPTaskBar", &scxHotZoneStyleXPTaskBar},
    {"scxHotZoneStyleSimple", &scxHotZoneStyleSimple},
    {"scxLoadingFonts", &scxLoadingFonts},
    {"cxSEditCheckGroupCaptionStateDelimiter", &cxSEditCheckGroupCaptionStateDelimiter},
    {"cxSEditCheckGroupFilterColumnSeparator", &cxSEditCheckGroupFilterColumnSeparator},
    {"cxSEditCheckGroupChecked", &cxSEditCheckGroupChecked},
    {"cxSEditCheckGroupGrayed", &cxSEditCheckGroupGrayed},
    {"cxSEditCheckGroupUnchecked", &cxSEditCheckGroupUnchecked},
    {"cxSCheckComboBoxStatesItemsPropertyDlgCaption", &cxSCheckComboBoxStatesItemsPropertyDlgCaption},
    {"cxSCheckControlIncorrectItemCount", &cxSCheckControlIncorrectItemCount},
    {"cxSCheckGroupStatesItemsPropertyDlgCaption", &cxSCheckGroupStatesItemsPropertyDlgCaption},
    {"cxSCheckComboBoxEmptySelectionText", &cxSCheckComboBoxEmptySelectionText},
    {"cxSColorComboBoxDefaultDescription", &cxSColorComboBoxDefaultDescription},
    {"cxSEditRichEditLibraryError", &cxSEditRichEditLibraryError},
    {"cxSEditRichEditLineInsertionError", &cxSEditRichEditLineInsertionError},
    {"cxSEditRichEditLoadFail", &cxSEditRichEditLoadFail},
    {"cxSEditRichEditSaveFail", &cxSEditRichEditSaveFail},
    {"cxSEditRichEditSelectionSaveFail", &cxSEditRichEditSelectionSaveFail},
    {"cxSEditRichEditOleInterfaceFail", &cxSEditRichEditOleInterfaceFail},
    {"cxSEditRichEditCallBackFail", &cxSEditRichEditCallBackFail},
    {"cxSEditRichEditLinkFail", &cxSEditRichEditLinkFail},
    {"scxSEditRepositoryRichEditItem", &scxSEditRepositoryRichEditItem},
    {"cxSEditRichEditUndoCaption", &cxSEditRichEditUndoCaption},
    {"cxSEditRichEditRedoCaption", &cxSEditRichEditRedoCaption},
    {"cxSEditRichEditCutCaption", &cxSEditRichEditCutCaption},
    {"cxSEditRichEditCopyCaption", &cxSEditRichEditCopyCaption},
    {"cxSEditRichEditPasteCaption", &cxSEditRichEditPasteCaption},
    {"cxSEditRichEditDeleteCaption", &cxSEditRichEditDeleteCaption},
    {"cxSEditRichEditSelectAllCaption", &cxSEditRichEditSelectAllCaption},
};

// The sixteen basic colours come first, then four more fixed ones from clMoneyGreen to clMedGray,
// then the system colours. The system part is nearly alphabetical, but the two cl3D names follow
// clScrollBar, so a lookup cannot rely on a binary search.
const char16_t* const kExtEditPlatformColorNames[] = {
    u"clBlack", u"clMaroon", u"clGreen", u"clOlive", u"clNavy", u"clPurple", u"clTeal", u"clGray",
    u"clSilver", u"clRed", u"clLime", u"clYellow", u"clBlue", u"clFuchsia", u"clAqua", u"clWhite",
    u"clMoneyGreen", u"clSkyBlue", u"clCream", u"clMedGray", u"clActiveBorder", u"clActiveCaption",
    u"clAppWorkSpace", u"clBackground", u"clBtnFace", u"clBtnHighlight", u"clBtnShadow", u"clBtnText",
    u"clCaptionText", u"clDefault", u"clGradientActiveCaption", u"clGradientInactiveCaption", u"clGrayText",
    u"clHighlight", u"clHighlightText", u"clHotLight", u"clInactiveBorder", u"clInactiveCaption",
    u"clInactiveCaptionText", u"clInfoBk", u"clInfoText", u"clMenu", u"clMenuBar", u"clMenuHighlight",
    u"clMenuText", u"clNone", u"clScrollBar", u"cl3DDkShadow", u"cl3DLight", u"clWindow", u"clWindowFrame",
    u"clWindowText",
};

// The names carry no "cl" prefix: u"Black" here is u"clBlack" in the platform table. The order is
// not alphabetical either.
const char16_t* const kExtEditHTML4ColorNames[] = {
    u"Black", u"Silver", u"Gray", u"White", u"Maroon", u"Red", u"Purple", u"Fuchsia", u"Green", u"Lime",
    u"Olive", u"Yellow", u"Navy", u"Blue", u"Teal", u"Aqua",
};

// Aqua and Cyan, and likewise Fuchsia and Magenta, are two names for one colour, and both are
// listed. LightGrey is spelled with an "e" while DarkGray, DimGray and Gray have an "a", so a
// search by text has to use exactly these spellings.
const char16_t* const kExtEditX11ColorNames[] = {
    u"AliceBlue", u"AntiqueWhite", u"Aqua", u"Aquamarine", u"Azure", u"Beige", u"Bisque", u"Black",
    u"BlanchedAlmond", u"Blue", u"BlueViolet", u"Brown", u"BurlyWood", u"CadetBlue", u"Chartreuse",
    u"Chocolate", u"Coral", u"CornflowerBlue", u"Cornsilk", u"Crimson", u"Cyan", u"DarkBlue", u"DarkCyan",
    u"DarkGoldenrod", u"DarkGray", u"DarkGreen", u"DarkKhaki", u"DarkMagenta", u"DarkOliveGreen",
    u"DarkOrange", u"DarkOrchid", u"DarkRed", u"DarkSalmon", u"DarkSeaGreen", u"DarkSlateBlue",
    u"DarkSlateGray", u"DarkTurquoise", u"DarkViolet", u"DeepPink", u"DeepSkyBlue", u"DimGray", u"DodgerBlue",
    u"FireBrick", u"FloralWhite", u"ForestGreen", u"Fuchsia", u"Gainsboro", u"GhostWhite", u"Gold",
    u"Goldenrod", u"Gray", u"Green", u"GreenYellow", u"Honeydew", u"HotPink", u"IndianRed", u"Indigo",
    u"Ivory", u"Khaki", u"Lavender", u"LavenderBlush", u"LawnGreen", u"LemonChiffon", u"LightBlue",
    u"LightCoral", u"LightCyan", u"LightGoldenrodYellow", u"LightGreen", u"LightGrey", u"LightPink",
    u"LightSalmon", u"LightSeaGreen", u"LightSkyBlue", u"LightSlateGray", u"LightSteelBlue", u"LightYellow",
    u"Lime", u"LimeGreen", u"Linen", u"Magenta", u"Maroon", u"MediumAquamarine", u"MediumBlue",
    u"MediumOrchid", u"MediumPurple", u"MediumSeaGreen", u"MediumSlateBlue", u"MediumSpringGreen",
    u"MediumTurquoise", u"MediumVioletRed", u"MidnightBlue", u"MintCream", u"MistyRose", u"Moccasin",
    u"NavajoWhite", u"Navy", u"OldLace", u"Olive", u"OliveDrab", u"Orange", u"OrangeRed", u"Orchid",
    u"PaleGoldenrod", u"PaleGreen", u"PaleTurquoise", u"PaleVioletRed", u"PapayaWhip", u"PeachPuff", u"Peru",
    u"Pink", u"Plum", u"PowderBlue", u"Purple", u"Red", u"RosyBrown", u"RoyalBlue", u"SaddleBrown", u"Salmon",
    u"SandyBrown", u"SeaGreen", u"Seashell", u"Sienna", u"Silver", u"SkyBlue", u"SlateBlue", u"SlateGray",
    u"Snow", u"SpringGreen", u"SteelBlue", u"Tan", u"Teal", u"Thistle", u"Tomato", u"Turquoise", u"Violet",
    u"Wheat", u"White", u"WhiteSmoke", u"Yellow", u"YellowGreen",
};

// The run goes from the pinks through violet, blue, green, yellow and orange to the reds, and
// closes with the nine neutral names from White down to Black. A name added to the alphabetical
// table has to be placed here too, or the two lists stop matching.
const char16_t* const kExtEditX11OrderedColorNames[] = {
    u"LightPink", u"Pink", u"Crimson", u"LavenderBlush", u"PaleVioletRed", u"HotPink", u"DeepPink",
    u"MediumVioletRed", u"Orchid", u"Thistle", u"Plum", u"Violet", u"Magenta", u"Fuchsia", u"DarkMagenta",
    u"Purple", u"MediumOrchid", u"DarkViolet", u"DarkOrchid", u"Indigo", u"BlueViolet", u"MediumPurple",
    u"MediumSlateBlue", u"SlateBlue", u"DarkSlateBlue", u"Lavender", u"GhostWhite", u"Blue", u"MediumBlue",
    u"MidnightBlue", u"DarkBlue", u"Navy", u"RoyalBlue", u"CornflowerBlue", u"LightSteelBlue",
    u"LightSlateGray", u"SlateGray", u"DodgerBlue", u"AliceBlue", u"SteelBlue", u"LightSkyBlue", u"SkyBlue",
    u"DeepSkyBlue", u"LightBlue", u"PowderBlue", u"CadetBlue", u"Azure", u"LightCyan", u"PaleTurquoise",
    u"Cyan", u"Aqua", u"DarkTurquoise", u"DarkSlateGray", u"DarkCyan", u"Teal", u"MediumTurquoise",
    u"LightSeaGreen", u"Turquoise", u"Aquamarine", u"MediumAquamarine", u"MediumSpringGreen", u"MintCream",
    u"SpringGreen", u"MediumSeaGreen", u"SeaGreen", u"Honeydew", u"LightGreen", u"PaleGreen", u"DarkSeaGreen",
    u"LimeGreen", u"Lime", u"ForestGreen", u"Green", u"DarkGreen", u"Chartreuse", u"LawnGreen",
    u"GreenYellow", u"DarkOliveGreen", u"YellowGreen", u"OliveDrab", u"Beige", u"LightGoldenrodYellow",
    u"Ivory", u"LightYellow", u"Yellow", u"Olive", u"DarkKhaki", u"LemonChiffon", u"PaleGoldenrod", u"Khaki",
    u"Gold", u"Cornsilk", u"Goldenrod", u"DarkGoldenrod", u"FloralWhite", u"OldLace", u"Wheat", u"Moccasin",
    u"Orange", u"PapayaWhip", u"BlanchedAlmond", u"NavajoWhite", u"AntiqueWhite", u"Tan", u"BurlyWood",
    u"Bisque", u"DarkOrange", u"Linen", u"Peru", u"PeachPuff", u"SandyBrown", u"Chocolate", u"SaddleBrown",
    u"Seashell", u"Sienna", u"LightSalmon", u"Coral", u"OrangeRed", u"DarkSalmon", u"Tomato", u"MistyRose",
    u"Salmon", u"Snow", u"LightCoral", u"RosyBrown", u"IndianRed", u"Red", u"Brown", u"FireBrick", u"DarkRed",
    u"Maroon", u"White", u"WhiteSmoke", u"Gainsboro", u"LightGrey", u"Silver", u"DarkGray", u"Gray",
    u"DimGray", u"Black",
};

// Starts not yet balanced by a stop. It does not fall below zero, because the stop tests it before
// counting down.
int gExtEditConstsStarts = 0;

}  // namespace

// Stands outside the unnamed namespace because the header declares it for use elsewhere too.
void InternalAdd(core::TdxProductResourceStrings* AProduct, const char* AResourceStringName,
                 TcxResourceStringID AResString) {
  // The name is converted from a narrow literal to the library's string, while the text goes on as
  // the identifier it came in as.
  AProduct->Add(rtl::S(AResourceStringName), AResString);
}

// This is the callback given to RegisterProduct, so its signature has to stay what the repository
// expects. It keeps no state of its own: whichever product it is called with receives the full
// table in table order.
void AddcxExtEditResourceStringNames(core::TdxProductResourceStrings* AProduct) {
  for (const ExtEditConstsNamed& entry : kExtEditConstsTexts) InternalAdd(AProduct, entry.name, entry.text);
}

// Each of these four spans takes its length from its array, so adding a name needs no count to be
// changed. The arrays are static, and the spans stay valid for the whole run.
std::span<const char16_t* const> cxPlatformColorNames() { return kExtEditPlatformColorNames; }
std::span<const char16_t* const> cxHTML4ColorNames() { return kExtEditHTML4ColorNames; }
std::span<const char16_t* const> cxX11ColorNames() { return kExtEditX11ColorNames; }
std::span<const char16_t* const> cxX11OrderedColorNames() { return kExtEditX11OrderedColorNames; }

// Registers on the step from zero to one and merely counts on later calls.
void cxExtEditConstsUnitStart() {
  // The test sees the value before the increment. Of two starts in a row, the first sees 0 and
  // registers, the second sees 1 and leaves the count at 2.
  if (gExtEditConstsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(kExtEditorsProductName, &AddcxExtEditResourceStringNames);
}

// From a count of 2, the first stop leaves 1 and does nothing more; the second reaches 0 and drops
// the product.
void cxExtEditConstsUnitStop() {
  // The first test guards the decrement: a stop without a start finds 0, skips the rest of the
  // condition and leaves the counter at 0, so a later start still registers.
  if (gExtEditConstsStarts > 0 && --gExtEditConstsStarts == 0)
    core::dxResourceStringsRepository()->UnRegisterProduct(kExtEditorsProductName);
}

}  // namespace editors_ext
