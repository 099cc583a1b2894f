/*
 * Defines the texts that editors show as compile-time constants and declares the calls that bring
 * them into the resource-strings repository. The 137 constants defined here and the 18 navigator
 * names brought in by using declarations make up the 155 of cxEditorsResourceStringCount, so
 * adding or removing a text means changing that number too. Being inline, each constant is one
 * object for the whole program, however many sources include the header. cxEditConstsUnitStart
 * registers the group and cxEditConstsUnitStop drops it, while AddEditorsResourceStringNames fills
 * the product entry it is given.
 */
#pragma once
// The editor library's texts, one group of the resource-strings repository
// so that a translation can replace them. Some belong to editors built in
// later libraries; they are listed here, as data, so the group is whole.
// The navigator's hints are the data library's own texts, registered here
// too under the editors' group.
#include "lib/core/dxCore.h"
#include "lib/data/cxNavigator.h"

namespace editors {

using core::TcxResourceString;

// These two captions have no '&' and so offer no access key, unlike the cxSBlobButton pair below
// with the same words. The pairs are separate texts, and a translation has to cover both.
inline constexpr TcxResourceString cxSEditButtonCancel{u"Cancel"};
inline constexpr TcxResourceString cxSEditButtonOK{u"OK"};
// The conversion messages have no placeholder, so the value that failed cannot be named inside
// them.
inline constexpr TcxResourceString cxSEditDateConvertError{u"Could not convert to date"};
inline constexpr TcxResourceString cxSEditInvalidRepositoryItem{u"The repository item is not acceptable"};
inline constexpr TcxResourceString cxSEditNumericValueConvertError{u"Could not convert to numeric value"};
inline constexpr TcxResourceString cxSEditPopupCircularReferencingError{u"Circular referencing is not allowed"};
inline constexpr TcxResourceString cxSEditPostError{u"An error occurred during posting edit value"};
inline constexpr TcxResourceString cxSEditTimeConvertError{u"Could not convert to time"};
inline constexpr TcxResourceString cxSEditValidateErrorText{
    u"Invalid input value. Use escape key to abandon changes"};
inline constexpr TcxResourceString cxSEditValueOutOfBounds{u"Value out of bounds"};
// The three states of a check box as words. They are separate from cxSTextTrue and cxSTextFalse,
// which read the same in English, so replacing one pair leaves the other as it was.
inline constexpr TcxResourceString cxSEditCheckBoxChecked{u"True"};
inline constexpr TcxResourceString cxSEditCheckBoxGrayed{u"None"};
inline constexpr TcxResourceString cxSEditCheckBoxUnchecked{u"False"};
// Reads "None" like cxSEditCheckBoxGrayed and scxMaskEditNoMask, yet each is its own text, because
// other languages may need a different word or gender in each place.
inline constexpr TcxResourceString cxSRadioGroupDefaultCaption{u"None"};
inline constexpr TcxResourceString cxSTextTrue{u"True"};
inline constexpr TcxResourceString cxSTextFalse{u"False"};
// The '&' marks the next letter as the access key and is not shown: "&OK" appears as "OK" and
// answers to O. The three blob buttons leave Cancel and Close on the same letter, C.
inline constexpr TcxResourceString cxSBlobButtonOK{u"&OK"};
inline constexpr TcxResourceString cxSBlobButtonCancel{u"&Cancel"};
inline constexpr TcxResourceString cxSBlobButtonClose{u"&Close"};
// Letter case is all that separates this text from the empty one: "(MEMO)" stands for a value that
// is there, "(memo)" for an empty one. A comparison that ignores case would merge them, and the
// picture pair below works the same way.
inline constexpr TcxResourceString cxSBlobMemo{u"(MEMO)"};
inline constexpr TcxResourceString cxSBlobMemoEmpty{u"(memo)"};
inline constexpr TcxResourceString cxSBlobPicture{u"(PICTURE)"};
inline constexpr TcxResourceString cxSBlobPictureEmpty{u"(picture)"};
// The seven menu captions use seven different access keys: T, C, P, D, L, A and M. Cut takes T
// because C serves Copy. A translation has to keep the letters distinct, or one key would fit two
// commands.
inline constexpr TcxResourceString cxSMenuItemCaptionCut{u"Cu&t"};
inline constexpr TcxResourceString cxSMenuItemCaptionCopy{u"&Copy"};
inline constexpr TcxResourceString cxSMenuItemCaptionPaste{u"&Paste"};
inline constexpr TcxResourceString cxSMenuItemCaptionDelete{u"&Delete"};
// The trailing dots follow the desktop custom that a command asks for more input before it acts;
// Save As and the camera command carry them too.
inline constexpr TcxResourceString cxSMenuItemCaptionLoad{u"&Load..."};
inline constexpr TcxResourceString cxSMenuItemCaptionSave{u"Save &As..."};
inline constexpr TcxResourceString cxSMenuItemCaptionAssignFromWebCam{u"Assign From Ca&mera..."};
// The date popup's five captions carry no '&', so none of them has an access key.
inline constexpr TcxResourceString cxSDatePopupClear{u"Clear"};
inline constexpr TcxResourceString cxSDatePopupNow{u"Now"};
inline constexpr TcxResourceString cxSDatePopupOK{u"OK"};
inline constexpr TcxResourceString cxSDatePopupToday{u"Today"};
inline constexpr TcxResourceString cxSDatePopupCancel{u"Cancel"};
inline constexpr TcxResourceString cxSDateError{u"Invalid Date"};
inline constexpr TcxResourceString scxSCalcError{u"Error"};
// Address syntax, not prose: the prefix ends in the same double slash that the next text holds, so
// changing one without the other breaks that match.
inline constexpr TcxResourceString scxSHyperLinkPrefix{u"http://"};
inline constexpr TcxResourceString scxSHyperLinkDoubleSlash{u"//"};
using data::cxNavigatorHint_First;
using data::cxNavigatorHint_Prior;
using data::cxNavigatorHint_PriorPage;
using data::cxNavigatorHint_Next;
using data::cxNavigatorHint_NextPage;
using data::cxNavigatorHint_Last;
using data::cxNavigatorHint_Insert;
using data::cxNavigatorHint_Append;
using data::cxNavigatorHint_Delete;
using data::cxNavigatorHint_Edit;
using data::cxNavigatorHint_Post;
using data::cxNavigatorHint_Cancel;
using data::cxNavigatorHint_Refresh;
using data::cxNavigatorHint_SaveBookmark;
using data::cxNavigatorHint_GotoBookmark;
using data::cxNavigatorHint_Filter;
using data::cxNavigator_DeleteRecordQuestion;
using data::cxNavigatorInfoPanelDefaultDisplayMask;
// From here to scxSEditRepositoryLookupSparklineItem each text has two parts around a single '|':
// a short name, then a sentence. Here they are "BlobEdit" and "Represents the BLOB editor". A
// translation must keep the bar, since without it the two parts cannot be told apart.
inline constexpr TcxResourceString scxSEditRepositoryBlobItem{u"BlobEdit|Represents the BLOB editor"};
inline constexpr TcxResourceString scxSEditRepositoryButtonItem{
    u"ButtonEdit|Represents an edit control with embedded buttons"};
inline constexpr TcxResourceString scxSEditRepositoryCalcItem{
    u"CalcEdit|Represents an edit control with a dropdown calculator window"};
inline constexpr TcxResourceString scxSEditRepositoryCheckBoxItem{
    u"CheckBox|Represents a check box control that allows selecting an option"};
inline constexpr TcxResourceString scxSEditRepositoryComboBoxItem{u"ComboBox|Represents the combo box editor"};
inline constexpr TcxResourceString scxSEditRepositoryCurrencyItem{
    u"CurrencyEdit|Represents an editor enabling editing currency data"};
inline constexpr TcxResourceString scxSEditRepositoryDateItem{
    u"DateEdit|Represents an edit control with a dropdown calendar"};
inline constexpr TcxResourceString scxSEditRepositoryHyperLinkItem{
    u"HyperLink|Represents a text editor with hyperlink functionality"};
// Both parts sit in one literal that is merely wrapped onto its own source line, so the text
// itself has no line break.
inline constexpr TcxResourceString scxSEditRepositoryImageComboBoxItem{
    u"ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window"};
inline constexpr TcxResourceString scxSEditRepositoryImageItem{u"Image|Represents an image editor"};
inline constexpr TcxResourceString scxSEditRepositoryLookupComboBoxItem{
    u"LookupComboBox|Represents a lookup combo box control"};
inline constexpr TcxResourceString scxSEditRepositoryMaskItem{u"MaskEdit|Represents a generic masked edit control."};
inline constexpr TcxResourceString scxSEditRepositoryMemoItem{
    u"Memo|Represents an edit control that allows editing memo data"};
inline constexpr TcxResourceString scxSEditRepositoryMRUItem{
    u"MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window"};
inline constexpr TcxResourceString scxSEditRepositoryPopupItem{
    u"PopupEdit|Represents an edit control with a dropdown list"};
inline constexpr TcxResourceString scxSEditRepositorySpinItem{u"SpinEdit|Represents a spin editor"};
inline constexpr TcxResourceString scxSEditRepositoryRadioGroupItem{
    u"RadioGroup|Represents a group of radio buttons"};
inline constexpr TcxResourceString scxSEditRepositoryTextItem{u"TextEdit|Represents a single line text editor"};
inline constexpr TcxResourceString scxSEditRepositoryTimeItem{
    u"TimeEdit|Represents an editor displaying time values"};
inline constexpr TcxResourceString scxSEditRepositoryToggleSwitchItem{
    u"ToggleSwitch|Represents a toggle switch editor that allows selecting an option"};
inline constexpr TcxResourceString scxSEditRepositoryDateTimeWheelPickerItem{
    u"DateTimeWheelPicker|Represents an edit control that allows the selection of a date-time value using a wheel picker"};
inline constexpr TcxResourceString scxSEditRepositorySparklineItem{u"Sparkline|Represents a sparkline editor"};
inline constexpr TcxResourceString scxSEditRepositoryLookupSparklineItem{
    u"LookupSparkline|Represents a lookup sparkline editor"};
// Neither this word nor the next has a placeholder, so a line or character number has to be joined
// on outside the text.
inline constexpr TcxResourceString scxRegExprLine{u"Line"};
inline constexpr TcxResourceString scxRegExprChar{u"Char"};
inline constexpr TcxResourceString scxRegExprNotAssignedSourceStream{u"The source stream is not assigned"};
inline constexpr TcxResourceString scxRegExprEmptySourceStream{u"The source stream is empty"};
// The quoted '+' here and '*' in the next text are literal characters; unlike the texts with '%s',
// they take no argument.
inline constexpr TcxResourceString scxRegExprCantUsePlusQuantifier{u"The '+' quantifier cannot be applied here"};
inline constexpr TcxResourceString scxRegExprCantUseStarQuantifier{u"The '*' quantifier cannot be applied here"};
inline constexpr TcxResourceString scxRegExprCantCreateEmptyAlt{u"The alternative should not be empty"};
inline constexpr TcxResourceString scxRegExprCantCreateEmptyBlock{u"The block should not be empty"};
// '%s' takes one string: with x the message reads Illegal 'x'. A translation must keep one '%s'
// and may move it, because the argument is supplied by the calling code.
inline constexpr TcxResourceString scxRegExprIllegalSymbol{u"Illegal '%s'"};
inline constexpr TcxResourceString scxRegExprIllegalQuantifier{u"Illegal quantifier '%s'"};
inline constexpr TcxResourceString scxRegExprNotSupportQuantifier{u"The parameter quantifiers are not supported"};
inline constexpr TcxResourceString scxRegExprIllegalIntegerValue{u"Illegal integer value"};
inline constexpr TcxResourceString scxRegExprTooBigReferenceNumber{u"Too big reference number"};
inline constexpr TcxResourceString scxRegExprCantCreateEmptyEnum{u"Can't create empty enumeration"};
// A subrange such as z-a is in the wrong order, because z has the higher character code.
inline constexpr TcxResourceString scxRegExprSubrangeOrder{
    u"The starting character of the subrange must be less than the finishing one"};
// The plain form of the next message. It takes no argument and so suits a place where there is no
// character to quote; the other needs one and, given g, reads "Hexadecimal number expected but 'g'
// found".
inline constexpr TcxResourceString scxRegExprHexNumberExpected0{u"Hexadecimal number expected"};
inline constexpr TcxResourceString scxRegExprHexNumberExpected{u"Hexadecimal number expected but '%s' found"};
inline constexpr TcxResourceString scxRegExprMissing{u"Missing '%s'"};
inline constexpr TcxResourceString scxRegExprUnnecessary{u"Unnecessary '%s'"};
// The doubled backslash is C++ escaping. The text holds a single one and is shown as '\'.
inline constexpr TcxResourceString scxRegExprIncorrectSpace{u"The space character is not allowed after '\\'"};
inline constexpr TcxResourceString scxRegExprNotCompiled{u"Regular expression is not compiled"};
inline constexpr TcxResourceString scxRegExprIncorrectParameterQuantifier{u"Incorrect parameter quantifier"};
inline constexpr TcxResourceString scxRegExprCantUseParameterQuantifier{
    u"The parameter quantifier cannot be applied here"};
inline constexpr TcxResourceString scxRegExprTooComplex{u"The expression is too complex"};
// Ends in a colon because it is a heading for the errors that follow, not a message complete in
// itself.
inline constexpr TcxResourceString scxMaskEditRegExprError{u"Regular expression errors:"};
inline constexpr TcxResourceString scxMaskEditInvalidEditValue{u"The edit value is invalid"};
inline constexpr TcxResourceString scxMaskEditNoMask{u"None"};
inline constexpr TcxResourceString scxMaskEditIllegalFileFormat{u"Illegal file format"};
inline constexpr TcxResourceString scxMaskEditEmptyMaskCollectionFile{u"The mask collection file is empty"};
inline constexpr TcxResourceString scxMaskEditMaskCollectionFiles{u"Mask collection files"};
inline constexpr TcxResourceString cxSSpinEditInvalidNumericValue{u"Invalid numeric value"};
// The bracketed words are placeholders found by name, not by '%s': for the second of five messages
// the panel reads "2 of 5". A translation may reorder them and replace "of", but must leave the
// names inside the brackets as they are.
inline constexpr TcxResourceString sdxAlertWindowNavigationPanelDefaultDisplayMask{
    u"[MessageIndex] of [MessageCount]"};
inline constexpr TcxResourceString sdxAlertWindowPreviousMessage{u"Previous message"};
inline constexpr TcxResourceString sdxAlertWindowNextMessage{u"Next message"};
inline constexpr TcxResourceString sdxAlertWindowPin{u"Pin"};
inline constexpr TcxResourceString sdxAlertWindowClose{u"Close"};
inline constexpr TcxResourceString sdxAlertWindowDropdown{u"Show Drop-down Menu"};
// The escaped quotes are part of the text and surround the path that replaces '%s'.
inline constexpr TcxResourceString sdxBreadcrumbEditInvalidPath{
    u"Cannot find \"%s\". Check the spelling and try again."};
// '%d' needs an integer argument, where the other messages with a placeholder take a string:
// version 3 gives "Invalid data version: 3".
inline constexpr TcxResourceString sdxBreadcrumbEditInvalidStreamVersion{u"Invalid data version: %d"};
inline constexpr TcxResourceString sdxColorGalleryThemeColors{u"Theme Colors"};
inline constexpr TcxResourceString sdxColorGalleryStandardColors{u"Standard Colors"};
// The color dialog's four captions with '&' use A, O, C and D, which keeps its access keys
// distinct. The headings after them have none.
inline constexpr TcxResourceString sdxColorDialogAddToCustomColors{u"&Add to Custom Colors"};
// Named for applying the color, but the caption reads OK.
inline constexpr TcxResourceString sdxColorDialogApply{u"&OK"};
inline constexpr TcxResourceString sdxColorDialogCancel{u"&Cancel"};
inline constexpr TcxResourceString sdxColorDialogDefineCustomColor{u"&Define Custom Colors >>"};
inline constexpr TcxResourceString sdxColorDialogBasicColors{u"Basic Colors"};
inline constexpr TcxResourceString sdxColorDialogCustomColors{u"Custom Colors"};
inline constexpr TcxResourceString sdxColorDialogCaption{u"Color Editor"};
inline constexpr TcxResourceString scxShellBrowserDlgCaption{u"Browse for Folder"};
inline constexpr TcxResourceString scxShellBrowserDlgCurrentFolderCaption{u"Current Folder"};
// One-letter labels with a colon, for narrow fields. A translation that needs longer words has to
// fit the same space.
inline constexpr TcxResourceString sdxColorPickerAlphaLabel{u"A:"};
inline constexpr TcxResourceString sdxColorPickerBlueLabel{u"B:"};
inline constexpr TcxResourceString sdxColorPickerGreenLabel{u"G:"};
// The sign that precedes a hexadecimal color such as #FF8000, and the only picker label without a
// colon.
inline constexpr TcxResourceString sdxColorPickerHexCodeLabel{u"#"};
inline constexpr TcxResourceString sdxColorPickerHueLabel{u"H:"};
inline constexpr TcxResourceString sdxColorPickerLightnessLabel{u"L:"};
inline constexpr TcxResourceString sdxColorPickerRedLabel{u"R:"};
inline constexpr TcxResourceString sdxColorPickerSaturationLabel{u"S:"};
inline constexpr TcxResourceString sdxCameraDialogAssign{u"&Assign"};
inline constexpr TcxResourceString sdxCameraDialogCancel{u"&Cancel"};
inline constexpr TcxResourceString sdxCameraDialogPause{u"&Pause"};
inline constexpr TcxResourceString sdxCameraDialogPlay{u"&Play"};
inline constexpr TcxResourceString sdxCameraDialogCaption{u"Camera Preview"};
// From here to sdxCameraIsBusy the texts describe the camera's state. They are read, not pressed,
// so they have no '&'.
inline constexpr TcxResourceString sdxCameraInactive{u"Inactive"};
inline constexpr TcxResourceString sdxCameraRunning{u"Running"};
inline constexpr TcxResourceString sdxCameraPaused{u"Paused"};
inline constexpr TcxResourceString sdxCameraNotDetected{u"No camera detected"};
inline constexpr TcxResourceString sdxCameraInitializing{u"Initializing..."};
// The '\r\n' splits the message into two lines, the state first and the advice second, and belongs
// in a translation as well.
inline constexpr TcxResourceString sdxCameraIsBusy{
    u"Camera is inaccessible.\r\nTry closing other programs that might be using your camera"};
inline constexpr TcxResourceString sdxDefaultToggleSwitchOffText{u"Off"};
inline constexpr TcxResourceString sdxDefaultToggleSwitchOnText{u"On"};
inline constexpr TcxResourceString sdxDateTimeWheelPickerHours{u"Hours"};
inline constexpr TcxResourceString sdxDateTimeWheelPickerMinutes{u"Minutes"};
inline constexpr TcxResourceString sdxDateTimeWheelPickerSeconds{u"Seconds"};
// The angle brackets are ordinary characters shown with the words, not markup.
inline constexpr TcxResourceString sdxSparklineNoData{u"<No data>"};

// A plain character array, not a TcxResourceString, so it is not one of the 155 texts and has no
// place in the count.
inline constexpr char16_t kEditorsProductName[] = u"EditorsLibrary";
// The number of texts the group holds.
inline constexpr int cxEditorsResourceStringCount = 155;

// Adds every text of the group to a product entry, in the table's order.
void AddEditorsResourceStringNames(core::TdxProductResourceStrings* AProduct);
// Registers the group with the repository; the stop drops it.
void cxEditConstsUnitStart();
// Pairs with cxEditConstsUnitStart and belongs after it, as it takes back what that call
// registered. The constants themselves live on, since they are static data.
void cxEditConstsUnitStop();

}  // namespace editors
