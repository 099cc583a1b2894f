#pragma once
// The value editors' own texts (editor registrations, the rich text editor's
// messages and menu captions, check-group texts) as one group of the
// resource-strings repository, and the colour-name tables.
#include <span>

#include "lib/core/dxCore.h"

namespace editors_ext {

using core::TcxResourceString;
using core::TcxResourceStringID;

inline constexpr TcxResourceString scxSEditRepositoryColorComboBoxItem{
    u"ColorComboBox|Represents a combo box to allow selection of a color"};
inline constexpr TcxResourceString scxSEditRepositoryColorEditItem{
    u"ColorEdit|Represents an editor with a dropdown color gallery"};
inline constexpr TcxResourceString scxSEditRepositoryFontNameComboBoxItem{
    u"FontNameComboBox|Represents a combo box to allow selection of a font"};
inline constexpr TcxResourceString scxSEditRepositoryLabelItem{u"Label|Represents a label"};
inline constexpr TcxResourceString scxSEditRepositoryProgressBarItem{
    u"ProgressBar|Represents an advanced progress bar control"};
inline constexpr TcxResourceString scxSEditRepositoryTrackBarItem{
    u"TrackBar|Represents an editor that provides a slider to select a value on its bar"};
inline constexpr TcxResourceString scxSEditRepositorySpinButtonItem{u"SpinButton|Represents a spin button"};
inline constexpr TcxResourceString scxSEditRepositoryCheckComboBox{
    u"CheckComboBox|Represents a combo box with a dropdown check list"};
inline constexpr TcxResourceString scxSEditRepositoryShellComboBoxItem{
    u"ShellComboBox|Represents a combo box with a dropdown shell tree view"};
inline constexpr TcxResourceString scxSEditRepositoryCheckGroupItem{
    u"CheckGroup|Represents an editor that provides a set of check boxes"};
inline constexpr TcxResourceString scxSEditRepositoryRatingControlItem{u"RatingControl|Represents a rating control"};
inline constexpr TcxResourceString scxUDAssociated{u" is already associated with "};
inline constexpr TcxResourceString scxHotZoneStyleMediaPlayer9{u"MediaPlayer9"};
inline constexpr TcxResourceString scxHotZoneStyleMediaPlayer8{u"MediaPlayer8"};
inline constexpr TcxResourceString scxHotZoneStyleXPTaskBar{u"XPTaskBar"};
inline constexpr TcxResourceString scxHotZoneStyleSimple{u"Simple"};
inline constexpr TcxResourceString scxLoadingFonts{u"Loading ..."};
inline constexpr TcxResourceString cxSEditCheckGroupCaptionStateDelimiter{u": "};
inline constexpr TcxResourceString cxSEditCheckGroupFilterColumnSeparator{u"; "};
inline constexpr TcxResourceString cxSEditCheckGroupChecked{u"Checked"};
inline constexpr TcxResourceString cxSEditCheckGroupGrayed{u"Grayed"};
inline constexpr TcxResourceString cxSEditCheckGroupUnchecked{u"Unchecked"};
inline constexpr TcxResourceString cxSCheckComboBoxStatesItemsPropertyDlgCaption{
    u"cxCheckComboBox - CheckStates editor"};
// The blank after "number" is a no-break space.
inline constexpr TcxResourceString cxSCheckControlIncorrectItemCount{
    u"The\u00A0number of items cannot be greater than 64, if the EditValueFormat is cvfInteger"};
inline constexpr TcxResourceString cxSCheckGroupStatesItemsPropertyDlgCaption{u"cxCheckGroup - CheckStates editor"};
inline constexpr TcxResourceString cxSCheckComboBoxEmptySelectionText{u"None selected"};
inline constexpr TcxResourceString cxSColorComboBoxDefaultDescription{u"Color not selected"};
inline constexpr TcxResourceString cxSEditRichEditLibraryError{u"Cannot load a RichEdit library"};
inline constexpr TcxResourceString cxSEditRichEditLineInsertionError{u"RichEdit line insertion error"};
inline constexpr TcxResourceString cxSEditRichEditLoadFail{u"Failed to Load Stream"};
inline constexpr TcxResourceString cxSEditRichEditSaveFail{u"Failed to Save Stream"};
inline constexpr TcxResourceString cxSEditRichEditSelectionSaveFail{u"Failed to selection Save Stream"};
inline constexpr TcxResourceString cxSEditRichEditOleInterfaceFail{u"RichEdit: failed to get IRichEditOle interface"};
inline constexpr TcxResourceString cxSEditRichEditCallBackFail{u"RichEdit: failed to set callback"};
inline constexpr TcxResourceString cxSEditRichEditLinkFail{u"RichEdit: cannot link to an invalid source"};
inline constexpr TcxResourceString scxSEditRepositoryRichEditItem{u"RichEdit|RichEdit control"};
inline constexpr TcxResourceString cxSEditRichEditUndoCaption{u"&Undo"};
inline constexpr TcxResourceString cxSEditRichEditRedoCaption{u"&Redo"};
inline constexpr TcxResourceString cxSEditRichEditCutCaption{u"Cu&t"};
inline constexpr TcxResourceString cxSEditRichEditCopyCaption{u"&Copy"};
inline constexpr TcxResourceString cxSEditRichEditPasteCaption{u"&Paste"};
inline constexpr TcxResourceString cxSEditRichEditDeleteCaption{u"&Delete"};
inline constexpr TcxResourceString cxSEditRichEditSelectAllCaption{u"Select &All"};

// The group's name in the repository (the base editors have their own).
inline constexpr char16_t kExtEditorsProductName[] = u"ValueEditorsLibrary";

// Adds the 43 texts to the group, in their fixed order.
void AddcxExtEditResourceStringNames(core::TdxProductResourceStrings* AProduct);
// Adds one text under its identifier name.
void InternalAdd(core::TdxProductResourceStrings* AProduct, const char* AResourceStringName,
                 TcxResourceStringID AResString);

// The colour-name tables: the platform's 52 colour constants, the 16 HTML 4
// names, the 140 web (X11) names alphabetically and the same ordered by hue.
std::span<const char16_t* const> cxPlatformColorNames();
std::span<const char16_t* const> cxHTML4ColorNames();
std::span<const char16_t* const> cxX11ColorNames();
std::span<const char16_t* const> cxX11OrderedColorNames();

// Start and stop: the first start registers the group, the last stop drops it.
void cxExtEditConstsUnitStart();
void cxExtEditConstsUnitStop();

}  // namespace editors_ext
