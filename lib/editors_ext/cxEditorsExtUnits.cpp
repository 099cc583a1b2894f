/*
 * Lists the start and stop functions of the value editors' units in one constant table and hands
 * that table out as a unit list. Nothing is started or stopped here: the rows hold function
 * pointers, and whoever takes the list decides when to call them. What the table contributes is
 * its order, which sets the shared texts ahead of the editors and the registration of the
 * repository items behind the editors whose item classes it names.
 */
#include "lib/editors_ext/cxEditorsExtUnits.h"

#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxCalendar.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxDBEditRepository.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxExtEditRepositoryItems.h"
#include "lib/editors_ext/cxHyperLinkEdit.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "lib/editors_ext/cxLabel.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "lib/editors_ext/cxRadioGroup.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "lib/editors_ext/cxTrackBar.h"
#include "lib/editors_ext/dxCameraControl.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "lib/editors_ext/dxGallery.h"
#include "lib/editors_ext/dxNumericWheelPicker.h"
#include "lib/editors_ext/dxSparkline.h"
#include "lib/editors_ext/dxToggleSwitch.h"

namespace editors_ext {

namespace {

// A null in the second or third column means the unit has no such step, so code that walks the
// rows has to test before calling. dxCameraControl and cxCalendar have no start, and dxGallery has
// no stop. The function names do not always follow the unit name: cxImage pairs with
// cxImageEditUnitStart, and cxDBLookupComboBox with cxLookupComboBoxUnitStart.
constexpr core::TdxLibraryUnit kEditorsExtUnits[] = {
    {"cxExtEditConsts", &cxExtEditConstsUnitStart, &cxExtEditConstsUnitStop},
    {"cxMemo", &cxMemoUnitStart, &cxMemoUnitStop},
    {"cxRichEdit", &cxRichEditUnitStart, &cxRichEditUnitStop},
    {"cxImage", &cxImageEditUnitStart, &cxImageEditUnitStop},
    {"dxCameraControl", nullptr, &dxCameraControlUnitStop},
    {"cxBlobEdit", &cxBlobEditUnitStart, &cxBlobEditUnitStop},
    {"cxSpinEdit", &cxSpinEditUnitStart, &cxSpinEditUnitStop},
    {"cxTimeEdit", &cxTimeEditUnitStart, &cxTimeEditUnitStop},
    {"cxCurrencyEdit", &cxCurrencyEditUnitStart, &cxCurrencyEditUnitStop},
    {"cxCheckBox", &cxCheckBoxUnitStart, &cxCheckBoxUnitStop},
    {"dxToggleSwitch", &dxToggleSwitchUnitStart, &dxToggleSwitchUnitStop},
    {"cxHyperLinkEdit", &cxHyperLinkEditUnitStart, &cxHyperLinkEditUnitStop},
    {"cxTrackBar", &cxTrackBarUnitStart, &cxTrackBarUnitStop},
    {"cxRadioGroup", &cxRadioGroupUnitStart, &cxRadioGroupUnitStop},
    {"dxSparkline", &dxSparklineUnitStart, &dxSparklineUnitStop},
    {"dxNumericWheelPicker", &dxNumericWheelPickerUnitStart, &dxNumericWheelPickerUnitStop},
    {"dxDateTimeWheelPicker", &dxDateTimeWheelPickerUnitStart, &dxDateTimeWheelPickerUnitStop},
    {"cxCalendar", nullptr, &cxCalendarUnitStop},
    {"cxLabel", &cxLabelUnitStart, &cxLabelUnitStop},
    {"dxGallery", &dxGalleryUnitStart, nullptr},
    {"cxDateEdit", &cxDateEditUnitStart, &cxDateEditUnitStop},
    {"cxCalcEdit", &cxCalcEditUnitStart, &cxCalcEditUnitStop},
    {"cxImageComboBox", &cxImageComboBoxUnitStart, &cxImageComboBoxUnitStop},
    {"cxDBLookupComboBox", &cxLookupComboBoxUnitStart, &cxLookupComboBoxUnitStop},
    {"cxExtEditRepositoryItems", &cxExtEditRepositoryItemsUnitStart, &cxExtEditRepositoryItemsUnitStop},
    // After the lookup combo box: lookup fields get its item class.
    {"cxDBEditRepository", &cxDBEditRepositoryUnitStart, &cxDBEditRepositoryUnitStop},
};

}  // namespace

// The list is made from an array with static storage, so the rows it was made from exist for the
// whole run of the program.
core::TdxLibraryUnitList cxEditorsExtLibraryUnits() { return kEditorsExtUnits; }

}  // namespace editors_ext
