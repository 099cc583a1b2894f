/*
 * Builds a global module's grid styles and empty picture lists in code. CreateGlobalLibraryStyles
 * makes the repository, then has makeSheet build each sheet, and makeSheet calls makeStyle once
 * per element. One counter runs through both sheets by reference, so the style names stay distinct
 * within the module. The objects are created with the module as owner, and the fields set at the
 * end give other code its way to them.
 */
#include "app/forms/global_library_styles.h"

#include <initializer_list>
#include <utility>

#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/rtl/format.h"
#include "platform/ui/colors.h"
#include "platform/ui/image_list.h"

namespace integrador {

namespace {

using gridviews::TcxGridBandedTableViewStyles;
using gridviews::TcxGridTableViewStyles;

// An element of a sheet: its style index and its colours in the standard
// system colours (background, text).
struct SheetElement {
  const char16_t* name;
  int index;
  ui::TColor color;
  ui::TColor textColor;
};

// Shared by both sheets, in the order the styles are numbered: Content becomes cxStyle1 and
// Preview cxStyle11 in the first sheet, cxStyle12 and cxStyle22 in the second. Moving or inserting
// a row renames the styles after it.
constexpr SheetElement kTableElements[] = {
    {u"Content", TcxGridTableViewStyles::vsContent, ui::clWindow, ui::clWindowText},
    {u"ContentEven", TcxGridTableViewStyles::vsContentEven, ui::clWindow, ui::clWindowText},
    {u"ContentOdd", TcxGridTableViewStyles::vsContentOdd, ui::clBtnFace, ui::clWindowText},
    {u"Inactive", TcxGridTableViewStyles::vsInactive, ui::clBtnShadow, ui::clBtnHighlight},
    {u"Selection", TcxGridTableViewStyles::vsSelection, ui::clHighlight, ui::clHighlightText},
    {u"Footer", TcxGridTableViewStyles::vsFooter, ui::clBtnFace, ui::clWindowText},
    {u"Group", TcxGridTableViewStyles::vsGroup, ui::clBtnFace, ui::clWindowText},
    {u"GroupByBox", TcxGridTableViewStyles::vsGroupByBox, ui::clBtnShadow, ui::clBtnFace},
    {u"Header", TcxGridTableViewStyles::vsHeader, ui::clBtnFace, ui::clBtnText},
    {u"Indicator", TcxGridTableViewStyles::vsIndicator, ui::clBtnFace, ui::clBtnText},
    {u"Preview", TcxGridTableViewStyles::vsPreview, ui::clWindow, ui::clGrayText},
};
// Kept out of the table because the banded sheet alone takes it; as the last style made, it is
// cxStyle23.
constexpr SheetElement kBandHeader = {u"BandHeader", TcxGridBandedTableViewStyles::vsBandHeader, ui::clBtnFace,
                                      ui::clBtnText};

lookandfeel::TcxStyle* makeStyle(TGlobal_Library* AModule, lookandfeel::TcxStyleRepository* ARepository,
                                 int ANumber, const SheetElement& AElement) {
  const auto styleClass = rtl::ClassRef<lookandfeel::TcxCustomStyle>::of<lookandfeel::TcxStyle>();
  // Owned by the module, listed by the repository, as a stored module has them.
  auto* style = static_cast<lookandfeel::TcxStyle*>(ARepository->CreateItemEx(styleClass, AModule));
  style->SetName(u"cxStyle" + rtl::IntToStr(ANumber));
  style->SetColor(AElement.color);
  style->SetTextColor(AElement.textColor);
  return style;
}

// TSheet picks the sheet class, and its Styles() must accept the indexes of kTableElements.
// ANumber comes in as the last number used and is left at the last one this sheet took: 0 becomes
// 11 after the plain sheet, 11 becomes 23 after the banded one.
template <class TSheet>
TSheet* makeSheet(TGlobal_Library* AModule, lookandfeel::TcxStyleRepository* ARepository, const char16_t* AName,
                  int& ANumber, std::initializer_list<SheetElement> AExtra) {
  const auto sheetClass = rtl::ClassRef<lookandfeel::TcxCustomStyleSheet>::of<TSheet>();
  auto* sheet = static_cast<TSheet*>(ARepository->CreateStyleSheetEx(sheetClass, AModule));
  sheet->SetName(AName);
  sheet->SetCaption(u"Windows Standard");
  sheet->SetBuiltIn(true);
  for (const SheetElement& element : kTableElements)
    sheet->Styles()->SetStyle(element.index, makeStyle(AModule, ARepository, ++ANumber, element));
  for (const SheetElement& element : AExtra)
    sheet->Styles()->SetStyle(element.index, makeStyle(AModule, ARepository, ++ANumber, element));
  return sheet;
}

ui::TCustomImageList* makeImageList(TGlobal_Library* AModule, const char16_t* AName) {
  auto* list = rtl::Create<ui::TCustomImageList>(AModule);
  list->SetName(AName);
  list->SetSize(48, 70);
  return list;
}

}  // namespace

void CreateGlobalLibraryStyles(TGlobal_Library* AModule) {
  // The repository field doubles as the mark that the work is done, so a repeat call leaves before
  // it makes objects with names already taken.
  if (!AModule || AModule->Main_StyleRepository) return;
  auto* repository = rtl::Create<lookandfeel::TcxStyleRepository>(AModule);
  repository->SetName(u"Main_StyleRepository");
  int number = 0;
  makeSheet<gridviews::TcxGridTableViewStyleSheet>(AModule, repository, u"GridTableViewStyleSheetWindowsStandard",
                                                   number, {});
  makeSheet<gridviews::TcxGridBandedTableViewStyleSheet>(
      AModule, repository, u"GridBandedTableViewStyleSheetWindowsStandard", number, {kBandHeader});
  AModule->Main_StyleRepository = repository;
  AModule->ImageListPneus = makeImageList(AModule, u"ImageListPneus");
  AModule->ImageListVeiculos = makeImageList(AModule, u"ImageListVeiculos");
}

}  // namespace integrador
