/*
 * Makes the repository item classes known to the run-time library's class registry and places them
 * in the same class group as the controls. Start and stop work from one shared list, so whatever
 * was registered is also what gets unregistered. No count of starts is kept, so each call acts at
 * once.
 */
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxExtEditRepositoryItems.h"

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxMRUEdit.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/editors_ext/cxHyperLinkEdit.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxRadioGroup.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "lib/editors_ext/dxNumericWheelPicker.h"
#include "lib/editors_ext/dxSparkline.h"
#include "lib/editors_ext/dxToggleSwitch.h"
#include "platform/ui/controls.h"

namespace editors_ext {

namespace {

// The base class first, then one item per editor kind.
const std::initializer_list<const rtl::ClassInfo*> kRepositoryItemClasses = {
    &editors::TcxEditRepositoryItem::classInfo(),
    &editors::TcxEditRepositoryTextItem::classInfo(),
    &editors::TcxEditRepositoryButtonItem::classInfo(),
    &TcxEditRepositoryImageItem::classInfo(),
    &editors::TcxEditRepositoryComboBoxItem::classInfo(),
    &editors::TcxEditRepositoryMaskItem::classInfo(),
    &editors::TcxEditRepositoryPopupItem::classInfo(),
    &TcxEditRepositoryCalcItem::classInfo(),
    &TcxEditRepositoryDateItem::classInfo(),
    &TcxEditRepositoryCurrencyItem::classInfo(),
    &TcxEditRepositorySpinItem::classInfo(),
    &TcxEditRepositoryMemoItem::classInfo(),
    &TcxEditRepositoryImageComboBoxItem::classInfo(),
    &TcxEditRepositoryBlobItem::classInfo(),
    &TcxEditRepositoryCheckBoxItem::classInfo(),
    &TcxEditRepositoryTimeItem::classInfo(),
    &editors::TcxEditRepositoryMRUItem::classInfo(),
    &TcxEditRepositoryHyperLinkItem::classInfo(),
    &TcxEditRepositoryRadioGroupItem::classInfo(),
    &TcxEditRepositoryToggleSwitchItem::classInfo(),
    &TcxEditRepositoryDateTimeWheelPickerItem::classInfo(),
    &TcxEditRepositoryNumericWheelPickerItem::classInfo(),
    &TcxEditRepositorySparklineItem::classInfo(),
    &TcxEditRepositoryLookupComboBoxItem::classInfo(),
};

}  // namespace

// Registration comes first, then the grouping. The group headed by the control class is opened
// before the two calls that refer to it.
void cxExtEditRepositoryItemsUnitStart() {
  rtl::RegisterClasses(kRepositoryItemClasses);
  // Repositories and their items travel with forms, as controls do.
  rtl::StartClassGroup(ui::TControl::classInfo());
  // Naming the base class covers the classes derived from it, so the single item classes need no
  // calls of their own.
  rtl::GroupDescendentsWith(editors::TcxEditRepositoryItem::classInfo(), ui::TControl::classInfo());
  // The repository class is not in the list registered above; here it is merely put into the
  // controls' group, beside its items.
  rtl::GroupDescendentsWith(editors::TcxEditRepository::classInfo(), ui::TControl::classInfo());
}

// Takes back the class registrations alone; the grouping done at start has no counterpart here. An
// item class added to the list is handled by both functions without further change.
void cxExtEditRepositoryItemsUnitStop() { rtl::UnRegisterClasses(kRepositoryItemClasses); }

}  // namespace editors_ext
