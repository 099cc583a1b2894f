/*
 * Makes the grid's user-visible strings known by name to the shared resource string repository,
 * under the grid's product name, and withdraws them again. The start function hands the repository
 * a callback, and that callback fills a product object from a fixed table of name and address
 * pairs. A start counter shared by the start and stop functions lets several users of the unit
 * overlap: the first start registers and the stop that matches it last unregisters. Each start
 * therefore needs one stop, or the registration stays in place.
 */
#include "lib/grid/cxGridStrs.h"

#include "platform/rtl/ustring.h"

namespace grid {

namespace {

// Number of starts not yet matched by a stop; it doesn't go below zero. The product is registered
// on the step from 0 to 1 and unregistered on the step from 1 to 0. It is a plain int with no
// lock, so starts and stops must not run at the same time on different threads.
int gGridStrsStarts = 0;

// Callback given to the repository; no code here calls it directly. It works only on the product
// it receives and keeps no record of having run, so a second call adds the whole table again to
// whatever product is passed. Its address is also part of what the stop function passes back, so
// registering and unregistering must go on using this same function.
void AddcxGridResourceStringNames(core::TdxProductResourceStrings* AProduct) {
  // Pairs the lookup name with the string it stands for. The members are filled by position in the
  // table below, so their order here must match the order inside the braces.
  struct Named {
    // The identifier spelled out as text, since C++ can't recover a variable's name at run time.
    // It points to a literal, which lives as long as the program and needs no freeing.
    const char* name;
    // The address of the resource string, not its wording: building the table reads no text.
    core::TcxResourceStringID text;
  };
  // Static, so the table is built once and outlives the call. In each row the quoted name repeats
  // the identifier whose address follows. The compiler checks the identifier but not the quoted
  // text, so a renamed string must be changed in both places; otherwise it would be registered
  // under its old name. A new grid string can't be found by name through this product until it has
  // a row here. Row order only sets the order in which the strings are added.
  static const Named names[] = {
      {"scxGridDeletingFocusedConfirmationText", &scxGridDeletingFocusedConfirmationText},
      {"scxGridDeletingSelectedConfirmationText", &scxGridDeletingSelectedConfirmationText},
      {"scxGridNoDataInfoText", &scxGridNoDataInfoText},
      {"scxGridFilterRowInfoText", &scxGridFilterRowInfoText},
      {"scxGridNewItemRowInfoText", &scxGridNewItemRowInfoText},
      {"scxGridFindPanelClearButtonCaption", &scxGridFindPanelClearButtonCaption},
      {"scxGridFindPanelFindButtonCaption", &scxGridFindPanelFindButtonCaption},
      {"scxGridFindPanelInfoText", &scxGridFindPanelInfoText},
      {"scxGridFilterIsEmpty", &scxGridFilterIsEmpty},
      {"scxGridCustomizationFormCaption", &scxGridCustomizationFormCaption},
      {"scxGridCustomizationFormColumnsPageCaption", &scxGridCustomizationFormColumnsPageCaption},
      {"scxGridGroupByBoxCaption", &scxGridGroupByBoxCaption},
      {"scxGridFilterApplyButtonCaption", &scxGridFilterApplyButtonCaption},
      {"scxGridFilterCustomizeButtonCaption", &scxGridFilterCustomizeButtonCaption},
      {"scxGridColumnsQuickCustomizationHint", &scxGridColumnsQuickCustomizationHint},
      {"scxGridCustomizationFormBandsPageCaption", &scxGridCustomizationFormBandsPageCaption},
      {"scxGridBandsQuickCustomizationHint", &scxGridBandsQuickCustomizationHint},
      {"scxGridYesterday", &scxGridYesterday},
      {"scxGridToday", &scxGridToday},
      {"scxGridTomorrow", &scxGridTomorrow},
      {"scxGridLast30Days", &scxGridLast30Days},
      {"scxGridLast14Days", &scxGridLast14Days},
      {"scxGridLast7Days", &scxGridLast7Days},
      {"scxGridNext7Days", &scxGridNext7Days},
      {"scxGridNext14Days", &scxGridNext14Days},
      {"scxGridNext30Days", &scxGridNext30Days},
      {"scxGridLastTwoWeeks", &scxGridLastTwoWeeks},
      {"scxGridLastWeek", &scxGridLastWeek},
      {"scxGridThisWeek", &scxGridThisWeek},
      {"scxGridNextWeek", &scxGridNextWeek},
      {"scxGridNextTwoWeeks", &scxGridNextTwoWeeks},
      {"scxGridLastMonth", &scxGridLastMonth},
      {"scxGridThisMonth", &scxGridThisMonth},
      {"scxGridNextMonth", &scxGridNextMonth},
      {"scxGridLastYear", &scxGridLastYear},
      {"scxGridThisYear", &scxGridThisYear},
      {"scxGridNextYear", &scxGridNextYear},
      {"scxGridPast", &scxGridPast},
      {"scxGridFuture", &scxGridFuture},
      {"scxGridMonthFormat", &scxGridMonthFormat},
      {"scxGridYearFormat", &scxGridYearFormat},
      {"scxGridLayoutViewCustomizeFormOk", &scxGridLayoutViewCustomizeFormOk},
      {"scxGridLayoutViewCustomizeFormCancel", &scxGridLayoutViewCustomizeFormCancel},
      {"scxGridLayoutViewCustomizeWarningDialogCaption", &scxGridLayoutViewCustomizeWarningDialogCaption},
      {"scxGridLayoutViewCustomizeWarningDialogMessage", &scxGridLayoutViewCustomizeWarningDialogMessage},
      {"scxGridLayoutViewCustomizeLayoutButtonCaption", &scxGridLayoutViewCustomizeLayoutButtonCaption},
      {"scxGridLayoutViewCustomizeFormTemplateCard", &scxGridLayoutViewCustomizeFormTemplateCard},
      {"scxGridLayoutViewCustomizeFormViewLayout", &scxGridLayoutViewCustomizeFormViewLayout},
      {"scxGridLayoutViewRecordCaptionDefaultMask", &scxGridLayoutViewRecordCaptionDefaultMask},
      {"scxGridLockedStateImageText", &scxGridLockedStateImageText},
      {"scxGridInplaceEditFormButtonClose", &scxGridInplaceEditFormButtonClose},
      {"scxGridInplaceEditFormButtonCancel", &scxGridInplaceEditFormButtonCancel},
      {"scxGridInplaceEditFormButtonUpdate", &scxGridInplaceEditFormButtonUpdate},
      {"scxGridInplaceEditFormSaveChangesQuery", &scxGridInplaceEditFormSaveChangesQuery},
      {"scxGridRecursiveLevels", &scxGridRecursiveLevels},
      {"scxGridCustomizationFormRowsPageCaption", &scxGridCustomizationFormRowsPageCaption},
      {"scxGridConverterIntermediaryMissing", &scxGridConverterIntermediaryMissing},
      {"scxGridConverterNotExistGrid", &scxGridConverterNotExistGrid},
      {"scxGridConverterNotExistComponent", &scxGridConverterNotExistComponent},
      {"scxImportErrorCaption", &scxImportErrorCaption},
      {"scxNotExistGridView", &scxNotExistGridView},
      {"cxSEditRepositoryExtLookupComboBoxItem", &cxSEditRepositoryExtLookupComboBoxItem},
      {"scxGridChartCategoriesDisplayText", &scxGridChartCategoriesDisplayText},
      {"scxGridChartValueHintFormat", &scxGridChartValueHintFormat},
      {"scxGridChartPercentValueTickMarkLabelFormat", &scxGridChartPercentValueTickMarkLabelFormat},
      {"scxGridChartToolBoxDataLevels", &scxGridChartToolBoxDataLevels},
      {"scxGridChartToolBoxDataLevelSelectValue", &scxGridChartToolBoxDataLevelSelectValue},
      {"scxGridChartToolBoxCustomizeButtonCaption", &scxGridChartToolBoxCustomizeButtonCaption},
      {"scxGridChartNoneDiagramDisplayText", &scxGridChartNoneDiagramDisplayText},
      {"scxGridChartColumnDiagramDisplayText", &scxGridChartColumnDiagramDisplayText},
      {"scxGridChartBarDiagramDisplayText", &scxGridChartBarDiagramDisplayText},
      {"scxGridChartLineDiagramDisplayText", &scxGridChartLineDiagramDisplayText},
      {"scxGridChartAreaDiagramDisplayText", &scxGridChartAreaDiagramDisplayText},
      {"scxGridChartPieDiagramDisplayText", &scxGridChartPieDiagramDisplayText},
      {"scxGridChartStackedBarDiagramDisplayText", &scxGridChartStackedBarDiagramDisplayText},
      {"scxGridChartStackedColumnDiagramDisplayText", &scxGridChartStackedColumnDiagramDisplayText},
      {"scxGridChartStackedAreaDiagramDisplayText", &scxGridChartStackedAreaDiagramDisplayText},
      {"scxGridChartCustomizationFormSeriesPageCaption", &scxGridChartCustomizationFormSeriesPageCaption},
      {"scxGridChartCustomizationFormSortBySeries", &scxGridChartCustomizationFormSortBySeries},
      {"scxGridChartCustomizationFormNoSortedSeries", &scxGridChartCustomizationFormNoSortedSeries},
      {"scxGridChartCustomizationFormDataGroupsPageCaption", &scxGridChartCustomizationFormDataGroupsPageCaption},
      {"scxGridChartCustomizationFormOptionsPageCaption", &scxGridChartCustomizationFormOptionsPageCaption},
      {"scxGridChartLegend", &scxGridChartLegend},
      {"scxGridChartLegendKeyBorder", &scxGridChartLegendKeyBorder},
      {"scxGridChartPosition", &scxGridChartPosition},
      {"scxGridChartPositionDefault", &scxGridChartPositionDefault},
      {"scxGridChartPositionNone", &scxGridChartPositionNone},
      {"scxGridChartPositionLeft", &scxGridChartPositionLeft},
      {"scxGridChartPositionTop", &scxGridChartPositionTop},
      {"scxGridChartPositionRight", &scxGridChartPositionRight},
      {"scxGridChartPositionBottom", &scxGridChartPositionBottom},
      {"scxGridChartAlignment", &scxGridChartAlignment},
      {"scxGridChartAlignmentDefault", &scxGridChartAlignmentDefault},
      {"scxGridChartAlignmentStart", &scxGridChartAlignmentStart},
      {"scxGridChartAlignmentCenter", &scxGridChartAlignmentCenter},
      {"scxGridChartAlignmentEnd", &scxGridChartAlignmentEnd},
      {"scxGridChartOrientation", &scxGridChartOrientation},
      {"scxGridChartOrientationDefault", &scxGridChartOrientationDefault},
      {"scxGridChartOrientationHorizontal", &scxGridChartOrientationHorizontal},
      {"scxGridChartOrientationVertical", &scxGridChartOrientationVertical},
      {"scxGridChartBorder", &scxGridChartBorder},
      {"scxGridChartTitle", &scxGridChartTitle},
      {"scxGridChartToolBox", &scxGridChartToolBox},
      {"scxGridChartDiagramSelector", &scxGridChartDiagramSelector},
      {"scxGridChartOther", &scxGridChartOther},
      {"scxGridChartValueHints", &scxGridChartValueHints},
      {"scxGridLayoutViewCustomizeFormApply", &scxGridLayoutViewCustomizeFormApply},
  };
  // The loop takes its length from the array, so a new row needs no count to be updated. The
  // narrow literal is turned into the library's own string type for the call.
  for (const Named& n : names) AProduct->Add(rtl::S(n.name), n.text);
}

}  // namespace

// Safe to call repeatedly: with two starts the counter goes 0, 1, 2 and only the first one reaches
// the repository.
void cxGridStrsUnitStart() {
  // The post-increment compares the old value, so the test is true just for the start that finds
  // the counter at 0, while later starts are still counted.
  if (gGridStrsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(cxGridProductName, &AddcxGridResourceStringNames);
}

// Undoes one start. After two starts, the first stop takes the counter from 2 to 1 and leaves the
// strings registered; the second takes it to 0 and removes them.
void cxGridStrsUnitStop() {
  // The zero test must come first: it short-circuits the decrement, so a stop without a start
  // changes nothing. Were the counter to reach -1, the next start would see a nonzero value and
  // skip the registration.
  if (gGridStrsStarts == 0 || --gGridStrsStarts != 0) return;
  // Passes the same product name and callback as the start, so the two calls must be changed
  // together.
  core::dxResourceStringsRepository()->UnRegisterProduct(cxGridProductName, &AddcxGridResourceStringNames);
}

}  // namespace grid
