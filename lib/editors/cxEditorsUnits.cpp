/*
 * Starts and stops the editor unit's shared state, and lists the library's units in a table that
 * cxEditorsLibraryUnits hands out as name, start and stop. The edit unit counts its starts, so the
 * setup runs on the first start and the teardown on the matching last stop.
 */
#include "lib/editors/cxEditorsUnits.h"

#include "lib/editors/cxCustomEdit.h"

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxMRUEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"

#include "lib/data/cxDataStrs.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "platform/ui/forms.h"

namespace editors {

// Defined beside what they make.
void cxEditStylesUnitStart();
void cxEditStylesUnitStop();
void cxEditButtonsUnitStart();
void cxEditButtonsUnitStop();
void cxEditViewInfoUnitStop();
void cxTextEditUnitStart();
void cxTextEditUnitStop();

namespace {

int gEditUnitStarts = 0;

constexpr core::TdxLibraryUnit kEditorsUnits[] = {
    {"cxEditConsts", &cxEditConstsUnitStart, &cxEditConstsUnitStop},
    {"cxEditPaintUtils", &cxEditUtilsUnitStart, &cxEditUtilsUnitStop},
    {"cxEdit", &cxEditUnitStart, &cxEditUnitStop},
    {"cxTextEdit", &cxTextEditUnitStart, &cxTextEditUnitStop},
    {"cxMaskEdit", &cxMaskEditUnitStart, &cxMaskEditUnitStop},
    {"cxButtonEdit", &cxButtonEditUnitStart, &cxButtonEditUnitStop},
    {"cxDropDownEdit", &cxDropDownEditUnitStart, &cxDropDownEditUnitStop},
    {"cxMRUEdit", &cxMRUEditUnitStart, &cxMRUEditUnitStop},
    {"cxEditRepositoryItems", &cxEditRepositoryItemsUnitStart, &cxEditRepositoryItemsUnitStop},
};

}  // namespace

void cxEditUnitStart() {
  // The old count is tested: the first call sees 0 and sets up, a second sees 1 and just counts.
  if (gEditUnitStarts++ > 0) return;
  ui::ScreenInstance()->RegisterCursor(crcxEditMouseWheel, {"CXEDIT_MOUSEWHEEL", {15, 15}, nullptr});
  cxEditStylesUnitStart();
  data::cxFilterGetResourceStringFunc = &core::cxGetResourceString;
  cxEditButtonsUnitStart();
}

void cxEditUnitStop() {
  // A stop without a start is ignored. After two starts, the first stop leaves 1 and returns; the
  // second reaches 0 and tears down.
  if (gEditUnitStarts == 0 || --gEditUnitStarts > 0) return;
  cxEditRepositoryUnitStop();
  cxEditButtonsUnitStop();
  // A reader installed by other code in the meantime is left in place.
  if (data::cxFilterGetResourceStringFunc == &core::cxGetResourceString) data::cxFilterGetResourceStringFunc = nullptr;
  cxEditStylesUnitStop();
  cxEditViewInfoUnitStop();
}

core::TdxLibraryUnitList cxEditorsLibraryUnits() { return kEditorsUnits; }

}  // namespace editors
