/*
 * Defines the default wording of the layout control's captions, hints and messages as constants,
 * and declares the functions that publish them. Code refers to a text by its constant, while the
 * table in the matching source file links that constant to a string key of the same spelling.
 * Because the key repeats the identifier, renaming a constant means changing the table as well,
 * and translations stored under the old key no longer match. The start function has to run before
 * the repository knows these texts, and the stop function ends that.
 */
#pragma once
// The layout control's texts, registered by name under one product of the
// resource-strings repository so that a translation can replace them; read
// through cxGetResourceString when shown.
#include "lib/core/dxCore.h"

namespace layout {

using core::TcxResourceString;

// Inline gives the constant one definition and one address across all source files that include
// this header. The registration table takes that address, so a constant that was merely constexpr
// would have a separate copy, with a different address, in each source file.
inline constexpr TcxResourceString sdxLayoutControlContainerCannotBeControl{u"Container cannot be a control for its item."};
// Takes two strings in a fixed order: first the control, then the item that already uses it. A
// replacement text needs both placeholders in that order, as plain %s marks are filled by
// position.
inline constexpr TcxResourceString sdxLayoutControlControlIsUsed{u"The %s control is already used by %s item."};
// This and the following captions up to the auto-created group name kinds of items and groups.
// They are separate from the "Add ..." texts further down, so the name of a thing and the command
// that adds it can be translated independently.
inline constexpr TcxResourceString sdxLayoutControlNewGroupCaption{u"New Group"};
inline constexpr TcxResourceString sdxLayoutControlRoot{u"Root"};
inline constexpr TcxResourceString sdxLayoutControlNewItemCaption{u"New Item"};
inline constexpr TcxResourceString sdxLayoutControlNewEmptySpaceItemCaption{u"Empty Space Item"};
inline constexpr TcxResourceString sdxLayoutControlNewSeparatorItemCaption{u"Separator"};
inline constexpr TcxResourceString sdxLayoutControlNewLabeledItemCaption{u"Label"};
inline constexpr TcxResourceString sdxLayoutControlNewImageItemCaption{u"Image"};
inline constexpr TcxResourceString sdxLayoutControlNewSplitterItemCaption{u"Splitter"};
inline constexpr TcxResourceString sdxLayoutControlNewHiddenGroup{u"Hidden Group"};
inline constexpr TcxResourceString sdxLayoutControlNewAutoCreatedGroup{u"Auto-Created Group"};
// The angle brackets are part of the text and are not markup or a placeholder to be filled.
inline constexpr TcxResourceString sdxLayoutControlEmptyCaption{u"<empty>"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaption{u"Customize"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddAuxiliaryItem{u"Add Auxiliary Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddGroup{u"Add Group"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddItem{u"Add Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddEmptySpaceItem{u"Add Empty Space Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddSeparatorItem{u"Add Separator Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddSplitterItem{u"Add Splitter Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddLabeledItem{u"Add Label Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAddImageItem{u"Add Image Item"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormDelete{u"Delete"};
// The hint repeats the command's wording and adds its key in brackets, so a change to the shortcut
// or to the command text has to be carried over here.
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormDeleteHint{u"Delete (Del)"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAlignBy{u"Align by"};
// The ampersand marks the letter after it as the keyboard accelerator, here C. The other texts
// with one use L, A and T, so the four letters do not clash; a translation should keep its choices
// distinct as well.
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormClose{u"&Close"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormExpandAll{u"Expand All"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCollapseAll{u"Collapse All"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAlignLeftSide{u"Left Side"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAlignRightSide{u"Right Side"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAlignTopSide{u"Top Side"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAlignBottomSide{u"Bottom Side"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormAlignNone{u"None"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTreeViewGroup{u"&Layout Tree View"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormListViewGroup{u"&Available Items"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTabbedView{u"&Tabbed View"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTreeView{u"View as Tree / Plain List"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormStore{u"Store Layout"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormRestore{u"Restore Layout"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormRename{u"Rename"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormUndo{u"Undo"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormRedo{u"Redo"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormHAlign{u"Horizontal Alignment"};
// Short words such as "Left", "Top" and "Center" recur below for item alignment, caption position
// and caption alignment. They stay separate constants with their own keys because another language
// may need a different word or ending in each place; folding equal English texts into one would
// take that choice away.
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormHAlignLeft{u"Left"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormHAlignCenter{u"Center"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormHAlignRight{u"Right"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormHAlignClient{u"Client"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormHAlignParent{u"Parent Managed"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormVAlign{u"Vertical Alignment"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormVAlignTop{u"Top"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormVAlignCenter{u"Center"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormVAlignBottom{u"Bottom"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormVAlignClient{u"Client"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormVAlignParent{u"Parent Managed"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormDirection{u"Layout Direction"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormDirectionHorizontal{u"Horizontal"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormDirectionVertical{u"Vertical"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormDirectionTabbed{u"Tabbed"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormGroupBorder{u"Border"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormGroupExpandButton{u"Expand Button"};
inline constexpr TcxResourceString sdxLayoutControlEditFormOK{u"OK"};
inline constexpr TcxResourceString sdxLayoutControlEditFormCancel{u"Cancel"};
// Has one placeholder, for the text that goes before the dash. With "Main" it gives "Main -
// Designer".
inline constexpr TcxResourceString sdxLayoutControlDesignerCaptionFormat{u"%s - Designer"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTextPosition{u"Caption Position"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTextPositionLeft{u"Left"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTextPositionTop{u"Top"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTextPositionRight{u"Right"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormTextPositionBottom{u"Bottom"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignHorz{u"Caption Horizontal Alignment"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignHorzLeft{u"Left"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignHorzCenter{u"Center"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignHorzRight{u"Right"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignVert{u"Caption Vertical Alignment"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignVertTop{u"Top"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignVertCenter{u"Center"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormCaptionAlignVertBottom{u"Bottom"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormItemCaption{u"Caption"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormGroup{u"Group"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormUngroup{u"Ungroup"};
inline constexpr TcxResourceString sdxLayoutControlCollapseButtonHint{u"Click to expand"};
inline constexpr TcxResourceString sdxLayoutControlExpandButtonHint{u"Click to collapse"};
inline constexpr TcxResourceString sdxLayoutControlHomeButtonHint{u"Stop Float"};
inline constexpr TcxResourceString sdxLayoutControlCustomizeFormShowBorder{u"Show Border"};

// The product the texts are registered under.
inline constexpr const char16_t* dxLayoutControlProductName = u"Layout Control";

// Adds every text, in table order, to the product's list.
void AddLayoutControlResourceStringNames(core::TdxProductResourceStrings* AProduct);

// Registers the product (nested starts count; the last stop unregisters).
void dxLayoutStrsUnitStart();
// Balances one start. A stop with no start outstanding does nothing, so it cannot upset the count
// for later users.
void dxLayoutStrsUnitStop();

}  // namespace layout
