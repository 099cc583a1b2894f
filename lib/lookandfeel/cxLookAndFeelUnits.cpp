#include "lib/lookandfeel/cxLookAndFeelUnits.h"

#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/cxStyles.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "lib/lookandfeel/dxFading.h"

namespace lookandfeel {
namespace {

// The style-sheet classes and the animation controller list their stops with
// the units loader when they are first made; the unit's stop takes it out
// again, which runs it when it was there.
void lookAndFeelStylesUnitStop() { core::dxUnitsLoader()->RemoveUnit(&cxStylesUnitStop); }
void lookAndFeelAnimationUnitStop() { core::dxUnitsLoader()->RemoveUnit(&dxAnimationUnitStop); }

constexpr core::TdxLibraryUnit kLookAndFeelUnits[] = {
    {"cxLookAndFeelPainters", &cxLookAndFeelPaintersUnitStart, &cxLookAndFeelPaintersUnitStop},
    {"cxLookAndFeels", &cxLookAndFeelsUnitStart, &cxLookAndFeelsUnitStop},
    {"cxControlsSystem", &cxControlsSystemUnitStart, &cxControlsSystemUnitStop},
    {"cxContainer", &cxContainerUnitStart, nullptr},
    // The popups' hooks stay set from here to the stop, popups shown or not.
    {"cxCustomPopupWindow", &cxCustomPopupWindowUnitStart, &cxCustomPopupWindowUnitStop},
    {"cxStyles", &cxStylesUnitStart, &lookAndFeelStylesUnitStop},
    {"dxFading", &dxFadingUnitStart, &dxFadingUnitStop},
    {"dxAnimation", nullptr, &lookAndFeelAnimationUnitStop},
};

}  // namespace

core::TdxLibraryUnitList cxLookAndFeelLibraryUnits() { return kLookAndFeelUnits; }

}  // namespace lookandfeel
