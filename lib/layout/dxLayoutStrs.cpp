/*
 * Hands the layout control's built-in texts to the resource-strings repository and withdraws them
 * again. The start function gives the repository a product name and a callback; when that callback
 * is run with a product list, it walks a fixed table and adds one name and text pair per row.
 * Start and stop share a use count, so several users can each start and stop the unit while the
 * repository sees one registration and one removal. A start therefore has to be paired with a
 * stop, and both must pass the same name and callback.
 */
#include "lib/layout/dxLayoutStrs.h"

namespace layout {

namespace {

// Number of starts not yet matched by a stop. Zero means the product is not registered through
// this unit, and the value does not go below zero because the stop function tests for it first. It
// is a plain int without a lock, so starts and stops must not overlap on different threads.
int gLayoutStrsStarts = 0;

}  // namespace

// Fills the product it is given and keeps no state of its own, so the same function can serve as
// the callback for registering and for unregistering. AProduct is used without a null test, so the
// caller must pass a real list.
void AddLayoutControlResourceStringNames(core::TdxProductResourceStrings* AProduct) {
  // One table row. The name is the key a translation looks up, while the second field refers to
  // the constant itself and not to a copy of its characters, which ties the key to the very object
  // that the program's code passes when it asks for the text.
  struct Named {
    const char16_t* name;
    core::TcxResourceStringID text;
  };
  // Each key is spelled exactly like the constant beside it, but the compiler checks only the
  // constant: a typing slip in the string still builds and leaves the text under a wrong key. A
  // constant added to the header needs a row here too, or this callback will not add it. Being
  // static, the table is set up once and reused by later calls, and its rows refer to
  // namespace-level constants, so nothing in it can dangle.
  static const Named names[] = {
      {u"sdxLayoutControlContainerCannotBeControl", &sdxLayoutControlContainerCannotBeControl},
      {u"sdxLayoutControlControlIsUsed", &sdxLayoutControlControlIsUsed},
      {u"sdxLayoutControlNewGroupCaption", &sdxLayoutControlNewGroupCaption},
      {u"sdxLayoutControlRoot", &sdxLayoutControlRoot},
      {u"sdxLayoutControlNewItemCaption", &sdxLayoutControlNewItemCaption},
      {u"sdxLayoutControlNewEmptySpaceItemCaption", &sdxLayoutControlNewEmptySpaceItemCaption},
      {u"sdxLayoutControlNewSeparatorItemCaption", &sdxLayoutControlNewSeparatorItemCaption},
      {u"sdxLayoutControlNewLabeledItemCaption", &sdxLayoutControlNewLabeledItemCaption},
      {u"sdxLayoutControlNewImageItemCaption", &sdxLayoutControlNewImageItemCaption},
      {u"sdxLayoutControlNewSplitterItemCaption", &sdxLayoutControlNewSplitterItemCaption},
      {u"sdxLayoutControlNewHiddenGroup", &sdxLayoutControlNewHiddenGroup},
      {u"sdxLayoutControlNewAutoCreatedGroup", &sdxLayoutControlNewAutoCreatedGroup},
      {u"sdxLayoutControlEmptyCaption", &sdxLayoutControlEmptyCaption},
      {u"sdxLayoutControlCustomizeFormCaption", &sdxLayoutControlCustomizeFormCaption},
      {u"sdxLayoutControlCustomizeFormAddAuxiliaryItem", &sdxLayoutControlCustomizeFormAddAuxiliaryItem},
      {u"sdxLayoutControlCustomizeFormAddGroup", &sdxLayoutControlCustomizeFormAddGroup},
      {u"sdxLayoutControlCustomizeFormAddItem", &sdxLayoutControlCustomizeFormAddItem},
      {u"sdxLayoutControlCustomizeFormAddEmptySpaceItem", &sdxLayoutControlCustomizeFormAddEmptySpaceItem},
      {u"sdxLayoutControlCustomizeFormAddSeparatorItem", &sdxLayoutControlCustomizeFormAddSeparatorItem},
      {u"sdxLayoutControlCustomizeFormAddSplitterItem", &sdxLayoutControlCustomizeFormAddSplitterItem},
      {u"sdxLayoutControlCustomizeFormAddLabeledItem", &sdxLayoutControlCustomizeFormAddLabeledItem},
      {u"sdxLayoutControlCustomizeFormAddImageItem", &sdxLayoutControlCustomizeFormAddImageItem},
      {u"sdxLayoutControlCustomizeFormDelete", &sdxLayoutControlCustomizeFormDelete},
      {u"sdxLayoutControlCustomizeFormDeleteHint", &sdxLayoutControlCustomizeFormDeleteHint},
      {u"sdxLayoutControlCustomizeFormAlignBy", &sdxLayoutControlCustomizeFormAlignBy},
      {u"sdxLayoutControlCustomizeFormClose", &sdxLayoutControlCustomizeFormClose},
      {u"sdxLayoutControlCustomizeFormExpandAll", &sdxLayoutControlCustomizeFormExpandAll},
      {u"sdxLayoutControlCustomizeFormCollapseAll", &sdxLayoutControlCustomizeFormCollapseAll},
      {u"sdxLayoutControlCustomizeFormAlignLeftSide", &sdxLayoutControlCustomizeFormAlignLeftSide},
      {u"sdxLayoutControlCustomizeFormAlignRightSide", &sdxLayoutControlCustomizeFormAlignRightSide},
      {u"sdxLayoutControlCustomizeFormAlignTopSide", &sdxLayoutControlCustomizeFormAlignTopSide},
      {u"sdxLayoutControlCustomizeFormAlignBottomSide", &sdxLayoutControlCustomizeFormAlignBottomSide},
      {u"sdxLayoutControlCustomizeFormAlignNone", &sdxLayoutControlCustomizeFormAlignNone},
      {u"sdxLayoutControlCustomizeFormTreeViewGroup", &sdxLayoutControlCustomizeFormTreeViewGroup},
      {u"sdxLayoutControlCustomizeFormListViewGroup", &sdxLayoutControlCustomizeFormListViewGroup},
      {u"sdxLayoutControlCustomizeFormTabbedView", &sdxLayoutControlCustomizeFormTabbedView},
      {u"sdxLayoutControlCustomizeFormTreeView", &sdxLayoutControlCustomizeFormTreeView},
      {u"sdxLayoutControlCustomizeFormStore", &sdxLayoutControlCustomizeFormStore},
      {u"sdxLayoutControlCustomizeFormRestore", &sdxLayoutControlCustomizeFormRestore},
      {u"sdxLayoutControlCustomizeFormRename", &sdxLayoutControlCustomizeFormRename},
      {u"sdxLayoutControlCustomizeFormUndo", &sdxLayoutControlCustomizeFormUndo},
      {u"sdxLayoutControlCustomizeFormRedo", &sdxLayoutControlCustomizeFormRedo},
      {u"sdxLayoutControlCustomizeFormHAlign", &sdxLayoutControlCustomizeFormHAlign},
      {u"sdxLayoutControlCustomizeFormHAlignLeft", &sdxLayoutControlCustomizeFormHAlignLeft},
      {u"sdxLayoutControlCustomizeFormHAlignCenter", &sdxLayoutControlCustomizeFormHAlignCenter},
      {u"sdxLayoutControlCustomizeFormHAlignRight", &sdxLayoutControlCustomizeFormHAlignRight},
      {u"sdxLayoutControlCustomizeFormHAlignClient", &sdxLayoutControlCustomizeFormHAlignClient},
      {u"sdxLayoutControlCustomizeFormHAlignParent", &sdxLayoutControlCustomizeFormHAlignParent},
      {u"sdxLayoutControlCustomizeFormVAlign", &sdxLayoutControlCustomizeFormVAlign},
      {u"sdxLayoutControlCustomizeFormVAlignTop", &sdxLayoutControlCustomizeFormVAlignTop},
      {u"sdxLayoutControlCustomizeFormVAlignCenter", &sdxLayoutControlCustomizeFormVAlignCenter},
      {u"sdxLayoutControlCustomizeFormVAlignBottom", &sdxLayoutControlCustomizeFormVAlignBottom},
      {u"sdxLayoutControlCustomizeFormVAlignClient", &sdxLayoutControlCustomizeFormVAlignClient},
      {u"sdxLayoutControlCustomizeFormVAlignParent", &sdxLayoutControlCustomizeFormVAlignParent},
      {u"sdxLayoutControlCustomizeFormDirection", &sdxLayoutControlCustomizeFormDirection},
      {u"sdxLayoutControlCustomizeFormDirectionHorizontal", &sdxLayoutControlCustomizeFormDirectionHorizontal},
      {u"sdxLayoutControlCustomizeFormDirectionVertical", &sdxLayoutControlCustomizeFormDirectionVertical},
      {u"sdxLayoutControlCustomizeFormDirectionTabbed", &sdxLayoutControlCustomizeFormDirectionTabbed},
      {u"sdxLayoutControlCustomizeFormGroupBorder", &sdxLayoutControlCustomizeFormGroupBorder},
      {u"sdxLayoutControlCustomizeFormGroupExpandButton", &sdxLayoutControlCustomizeFormGroupExpandButton},
      {u"sdxLayoutControlEditFormOK", &sdxLayoutControlEditFormOK},
      {u"sdxLayoutControlEditFormCancel", &sdxLayoutControlEditFormCancel},
      {u"sdxLayoutControlDesignerCaptionFormat", &sdxLayoutControlDesignerCaptionFormat},
      {u"sdxLayoutControlCustomizeFormTextPosition", &sdxLayoutControlCustomizeFormTextPosition},
      {u"sdxLayoutControlCustomizeFormTextPositionLeft", &sdxLayoutControlCustomizeFormTextPositionLeft},
      {u"sdxLayoutControlCustomizeFormTextPositionTop", &sdxLayoutControlCustomizeFormTextPositionTop},
      {u"sdxLayoutControlCustomizeFormTextPositionRight", &sdxLayoutControlCustomizeFormTextPositionRight},
      {u"sdxLayoutControlCustomizeFormTextPositionBottom", &sdxLayoutControlCustomizeFormTextPositionBottom},
      {u"sdxLayoutControlCustomizeFormCaptionAlignHorz", &sdxLayoutControlCustomizeFormCaptionAlignHorz},
      {u"sdxLayoutControlCustomizeFormCaptionAlignHorzLeft", &sdxLayoutControlCustomizeFormCaptionAlignHorzLeft},
      {u"sdxLayoutControlCustomizeFormCaptionAlignHorzCenter", &sdxLayoutControlCustomizeFormCaptionAlignHorzCenter},
      {u"sdxLayoutControlCustomizeFormCaptionAlignHorzRight", &sdxLayoutControlCustomizeFormCaptionAlignHorzRight},
      {u"sdxLayoutControlCustomizeFormCaptionAlignVert", &sdxLayoutControlCustomizeFormCaptionAlignVert},
      {u"sdxLayoutControlCustomizeFormCaptionAlignVertTop", &sdxLayoutControlCustomizeFormCaptionAlignVertTop},
      {u"sdxLayoutControlCustomizeFormCaptionAlignVertCenter", &sdxLayoutControlCustomizeFormCaptionAlignVertCenter},
      {u"sdxLayoutControlCustomizeFormCaptionAlignVertBottom", &sdxLayoutControlCustomizeFormCaptionAlignVertBottom},
      {u"sdxLayoutControlCustomizeFormItemCaption", &sdxLayoutControlCustomizeFormItemCaption},
      {u"sdxLayoutControlCustomizeFormGroup", &sdxLayoutControlCustomizeFormGroup},
      {u"sdxLayoutControlCustomizeFormUngroup", &sdxLayoutControlCustomizeFormUngroup},
      {u"sdxLayoutControlCollapseButtonHint", &sdxLayoutControlCollapseButtonHint},
      {u"sdxLayoutControlExpandButtonHint", &sdxLayoutControlExpandButtonHint},
      {u"sdxLayoutControlHomeButtonHint", &sdxLayoutControlHomeButtonHint},
      {u"sdxLayoutControlCustomizeFormShowBorder", &sdxLayoutControlCustomizeFormShowBorder},
  };
  // The loop takes its length from the array, so rows can be added or removed without a count to
  // keep in step. Rows are added from top to bottom, which makes the table order the order of the
  // product's list.
  for (const Named& entry : names) AProduct->Add(entry.name, entry.text);
}

// Can be called by any number of users. With two users the count goes 0, 1, 2, and the repository
// is called on the step from 0 to 1 alone.
void dxLayoutStrsUnitStart() {
  // The postfix increment compares the old value, so the test holds for the first start and again
  // for a first start after everything was stopped. Prefix form would compare 1 and never
  // register.
  if (gLayoutStrsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(dxLayoutControlProductName, &AddLayoutControlResourceStringNames);
}

// Undoes one start. After two starts, the first stop takes the count from 2 to 1 and leaves the
// texts registered for the remaining user; the second takes it from 1 to 0 and unregisters.
void dxLayoutStrsUnitStop() {
  // The order of the two tests matters. A stop without a start leaves at the left test, before the
  // decrement, so the count stays 0 and the next start still registers. Otherwise the count drops
  // by one, and any value other than 0 means that someone still uses the texts.
  if (gLayoutStrsStarts == 0 || --gLayoutStrsStarts != 0) return;
  core::dxResourceStringsRepository()->UnRegisterProduct(dxLayoutControlProductName, &AddLayoutControlResourceStringNames);
}

}  // namespace layout
