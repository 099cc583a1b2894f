/*
 * Gives the grid its user-visible English texts as compile-time constants, along with the product
 * name and text count that go with their registration. A text travels by its constant: the start
 * function registers the product, and code that needs a caption passes the constant to
 * cxGetResourceString, so a replaced text is seen wherever it is read that way. The literals here
 * are the defaults. Some of them are patterns with placeholders rather than finished wording, and
 * a replacement has to keep those parts. Starts and stops are counted, so they must come in pairs.
 */
#pragma once
// The grid's texts, registered by name under one product of the resource-strings
// repository so that a translation can replace them; read through cxGetResourceString.
#include "lib/core/dxCore.h"

namespace grid {

using core::TcxResourceString;

// Being inline constexpr, each of these constants is one object with one address in the whole
// program, however many sources include the header. From here down to
// scxGridLayoutViewCustomizeFormApply there are 107 declarations, the number in
// cxGridResourceStringCount, so adding or removing one means changing that count too.
inline constexpr TcxResourceString scxGridDeletingFocusedConfirmationText{u"Delete record?"};
inline constexpr TcxResourceString scxGridDeletingSelectedConfirmationText{u"Delete all selected records?"};
// The angle brackets belong to the shown text and are not a placeholder to be filled.
inline constexpr TcxResourceString scxGridNoDataInfoText{u"<No data to display>"};
inline constexpr TcxResourceString scxGridFilterRowInfoText{u"Click here to define a filter"};
inline constexpr TcxResourceString scxGridNewItemRowInfoText{u"Click here to add a new row"};
inline constexpr TcxResourceString scxGridFindPanelClearButtonCaption{u"Clear"};
inline constexpr TcxResourceString scxGridFindPanelFindButtonCaption{u"Find"};
// The ending is three separate full stops, not the single ellipsis character, and code comparing
// the text has to match that.
inline constexpr TcxResourceString scxGridFindPanelInfoText{u"Enter text to search..."};
inline constexpr TcxResourceString scxGridFilterIsEmpty{u"<Filter is Empty>"};
inline constexpr TcxResourceString scxGridCustomizationFormCaption{u"Customization"};
inline constexpr TcxResourceString scxGridCustomizationFormColumnsPageCaption{u"Columns"};
inline constexpr TcxResourceString scxGridGroupByBoxCaption{u"Drag a column header here to group by that column"};
inline constexpr TcxResourceString scxGridFilterApplyButtonCaption{u"Apply Filter"};
inline constexpr TcxResourceString scxGridFilterCustomizeButtonCaption{u"Customize..."};
inline constexpr TcxResourceString scxGridColumnsQuickCustomizationHint{u"Click here to show/hide/move columns"};
inline constexpr TcxResourceString scxGridCustomizationFormBandsPageCaption{u"Bands"};
inline constexpr TcxResourceString scxGridBandsQuickCustomizationHint{u"Click here to show/hide/move bands"};
// Start of the captions for relative periods, which run down to scxGridFuture.
inline constexpr TcxResourceString scxGridYesterday{u"Yesterday"};
inline constexpr TcxResourceString scxGridToday{u"Today"};
inline constexpr TcxResourceString scxGridTomorrow{u"Tomorrow"};
// The day ranges follow the time line: 30, 14 and 7 days back, then 7, 14 and 30 days ahead.
inline constexpr TcxResourceString scxGridLast30Days{u"Last 30 days"};
inline constexpr TcxResourceString scxGridLast14Days{u"Last 14 days"};
inline constexpr TcxResourceString scxGridLast7Days{u"Last 7 days"};
inline constexpr TcxResourceString scxGridNext7Days{u"Next 7 days"};
inline constexpr TcxResourceString scxGridNext14Days{u"Next 14 days"};
inline constexpr TcxResourceString scxGridNext30Days{u"Next 30 days"};
// Kept apart from the text for the last 14 days, so that the two can be worded differently in a
// translation.
inline constexpr TcxResourceString scxGridLastTwoWeeks{u"Last two weeks"};
inline constexpr TcxResourceString scxGridLastWeek{u"Last week"};
inline constexpr TcxResourceString scxGridThisWeek{u"This week"};
inline constexpr TcxResourceString scxGridNextWeek{u"Next week"};
inline constexpr TcxResourceString scxGridNextTwoWeeks{u"Next two weeks"};
inline constexpr TcxResourceString scxGridLastMonth{u"Last month"};
inline constexpr TcxResourceString scxGridThisMonth{u"This month"};
inline constexpr TcxResourceString scxGridNextMonth{u"Next month"};
inline constexpr TcxResourceString scxGridLastYear{u"Last year"};
inline constexpr TcxResourceString scxGridThisYear{u"This year"};
inline constexpr TcxResourceString scxGridNextYear{u"Next year"};
inline constexpr TcxResourceString scxGridPast{u"Past"};
inline constexpr TcxResourceString scxGridFuture{u"Future"};
// A date pattern, not a caption: mmmm stands for the full month name and yyyy for the four-digit
// year. A translation may change the order or the punctuation but must keep the specifiers.
inline constexpr TcxResourceString scxGridMonthFormat{u"mmmm yyyy"};
// Also a date pattern; translating the letters as if they were a word would break the year
// display.
inline constexpr TcxResourceString scxGridYearFormat{u"yyyy"};
inline constexpr TcxResourceString scxGridLayoutViewCustomizeFormOk{u"OK"};
// Has the same English wording as scxGridInplaceEditFormButtonCancel but a name of its own, so
// replacing one leaves the other as it was.
inline constexpr TcxResourceString scxGridLayoutViewCustomizeFormCancel{u"Cancel"};
inline constexpr TcxResourceString scxGridLayoutViewCustomizeWarningDialogCaption{u"Warning"};
inline constexpr TcxResourceString scxGridLayoutViewCustomizeWarningDialogMessage{u"The layout has been changed. Do you want to save changes?"};
inline constexpr TcxResourceString scxGridLayoutViewCustomizeLayoutButtonCaption{u"Layout Editor"};
inline constexpr TcxResourceString scxGridLayoutViewCustomizeFormTemplateCard{u"Template Card"};
inline constexpr TcxResourceString scxGridLayoutViewCustomizeFormViewLayout{u"View Layout"};
// The names in square brackets are placeholders and must survive translation unchanged; only the
// word between them is free. With 3 and 20 put in their places the caption reads "3 of 20".
inline constexpr TcxResourceString scxGridLayoutViewRecordCaptionDefaultMask{u"[RecordIndex] of [RecordCount]"};
inline constexpr TcxResourceString scxGridLockedStateImageText{u"Please wait..."};
inline constexpr TcxResourceString scxGridInplaceEditFormButtonClose{u"Close"};
inline constexpr TcxResourceString scxGridInplaceEditFormButtonCancel{u"Cancel"};
inline constexpr TcxResourceString scxGridInplaceEditFormButtonUpdate{u"Update"};
inline constexpr TcxResourceString scxGridInplaceEditFormSaveChangesQuery{u"Your data is modified. Do you want to save the changes?"};
inline constexpr TcxResourceString scxGridRecursiveLevels{u"You cannot create recursive levels"};
inline constexpr TcxResourceString scxGridCustomizationFormRowsPageCaption{u"Rows"};
// Holds one %s, which takes the name of the component to add. A replacement needs exactly one such
// place, as the argument is matched to it by position.
inline constexpr TcxResourceString scxGridConverterIntermediaryMissing{u"Missing an intermediary component! Please add a %s component to the form."};
inline constexpr TcxResourceString scxGridConverterNotExistGrid{u"cxGrid does not exist"};
inline constexpr TcxResourceString scxGridConverterNotExistComponent{u"Component does not exist"};
inline constexpr TcxResourceString scxImportErrorCaption{u"Import error"};
inline constexpr TcxResourceString scxNotExistGridView{u"Grid view does not exist"};
// The bar splits the text into a short name and a longer description. A translation has to keep
// one bar between the two parts.
inline constexpr TcxResourceString cxSEditRepositoryExtLookupComboBoxItem{u"ExtLookupComboBox|A lookup editor whose drop-down is a grid"};
inline constexpr TcxResourceString scxGridChartCategoriesDisplayText{u"Data"};
// The three %s places are told apart only by their order. Filled with "Sales", "March" and "120"
// the hint reads "Sales for March is 120", so a translation that swaps the words around would also
// swap the meaning of the values.
inline constexpr TcxResourceString scxGridChartValueHintFormat{u"%s for %s is %s"};
// A number pattern: the 0 is a digit place, not a fixed nought, so it must not be treated as
// wording.
inline constexpr TcxResourceString scxGridChartPercentValueTickMarkLabelFormat{u"0%"};
inline constexpr TcxResourceString scxGridChartToolBoxDataLevels{u"Data Levels:"};
inline constexpr TcxResourceString scxGridChartToolBoxDataLevelSelectValue{u"select value"};
inline constexpr TcxResourceString scxGridChartToolBoxCustomizeButtonCaption{u"Customize Chart"};
inline constexpr TcxResourceString scxGridChartNoneDiagramDisplayText{u"No diagram"};
inline constexpr TcxResourceString scxGridChartColumnDiagramDisplayText{u"Column diagram"};
inline constexpr TcxResourceString scxGridChartBarDiagramDisplayText{u"Bar diagram"};
inline constexpr TcxResourceString scxGridChartLineDiagramDisplayText{u"Line diagram"};
inline constexpr TcxResourceString scxGridChartAreaDiagramDisplayText{u"Area diagram"};
inline constexpr TcxResourceString scxGridChartPieDiagramDisplayText{u"Pie diagram"};
inline constexpr TcxResourceString scxGridChartStackedBarDiagramDisplayText{u"Stacked Bars diagram"};
inline constexpr TcxResourceString scxGridChartStackedColumnDiagramDisplayText{u"Stacked Columns diagram"};
inline constexpr TcxResourceString scxGridChartStackedAreaDiagramDisplayText{u"Stacked Area diagram"};
inline constexpr TcxResourceString scxGridChartCustomizationFormSeriesPageCaption{u"Series"};
inline constexpr TcxResourceString scxGridChartCustomizationFormSortBySeries{u"Sort by:"};
// The angle brackets are shown as they stand and set this entry off from the name of a real
// series.
inline constexpr TcxResourceString scxGridChartCustomizationFormNoSortedSeries{u"<none series>"};
inline constexpr TcxResourceString scxGridChartCustomizationFormDataGroupsPageCaption{u"Data Groups"};
inline constexpr TcxResourceString scxGridChartCustomizationFormOptionsPageCaption{u"Options"};
inline constexpr TcxResourceString scxGridChartLegend{u"Legend"};
inline constexpr TcxResourceString scxGridChartLegendKeyBorder{u"Key Border"};
inline constexpr TcxResourceString scxGridChartPosition{u"Position"};
// "Default" occurs three times, for position, alignment and orientation. Separate constants let a
// language inflect the word to suit each heading.
inline constexpr TcxResourceString scxGridChartPositionDefault{u"Default"};
inline constexpr TcxResourceString scxGridChartPositionNone{u"None"};
inline constexpr TcxResourceString scxGridChartPositionLeft{u"Left"};
inline constexpr TcxResourceString scxGridChartPositionTop{u"Top"};
inline constexpr TcxResourceString scxGridChartPositionRight{u"Right"};
inline constexpr TcxResourceString scxGridChartPositionBottom{u"Bottom"};
inline constexpr TcxResourceString scxGridChartAlignment{u"Alignment"};
inline constexpr TcxResourceString scxGridChartAlignmentDefault{u"Default"};
inline constexpr TcxResourceString scxGridChartAlignmentStart{u"Start"};
inline constexpr TcxResourceString scxGridChartAlignmentCenter{u"Center"};
inline constexpr TcxResourceString scxGridChartAlignmentEnd{u"End"};
inline constexpr TcxResourceString scxGridChartOrientation{u"Orientation"};
inline constexpr TcxResourceString scxGridChartOrientationDefault{u"Default"};
inline constexpr TcxResourceString scxGridChartOrientationHorizontal{u"Horizontal"};
inline constexpr TcxResourceString scxGridChartOrientationVertical{u"Vertical"};
inline constexpr TcxResourceString scxGridChartBorder{u"Border"};
inline constexpr TcxResourceString scxGridChartTitle{u"Title"};
inline constexpr TcxResourceString scxGridChartToolBox{u"ToolBox"};
inline constexpr TcxResourceString scxGridChartDiagramSelector{u"Diagram Selector"};
inline constexpr TcxResourceString scxGridChartOther{u"Other"};
inline constexpr TcxResourceString scxGridChartValueHints{u"Value Hints"};
// Belongs with the OK and Cancel texts of the same form further up, though it stands last. It is
// the 107th constant and is included in the count below.
inline constexpr TcxResourceString scxGridLayoutViewCustomizeFormApply{u"Apply"};

// The product under which the texts are registered.
inline constexpr char16_t cxGridProductName[] = u"Grid";
// How many texts the product holds.
constexpr int cxGridResourceStringCount = 107;

// Registers the product (once per start; a second start only counts).
void cxGridStrsUnitStart();
// Unregisters it when its last start stops.
void cxGridStrsUnitStop();

}  // namespace grid
