/*
 * Gathers the layout library's units, each a name with the addresses of its start and stop
 * routines, into one constant table that other code gets through a single function.
 */
#include "lib/layout/dxLayoutUnits.h"

#include "lib/layout/dxLayoutAdapters.h"
#include "lib/layout/dxLayoutCommon.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutStrs.h"

namespace layout {

namespace {

// Row order is the units' fixed order, so a new unit belongs after those its start relies on. Rows
// hold only addresses, so building the table at compile time starts nothing.
constexpr core::TdxLibraryUnit kLayoutUnits[] = {
    {"dxLayoutStrs", &dxLayoutStrsUnitStart, &dxLayoutStrsUnitStop},
    {"dxLayoutCommon", &dxLayoutCommonUnitStart, &dxLayoutCommonUnitStop},
    // The default look-and-feel and the metrics cache, before any container.
    {"dxLayoutLookAndFeels", &dxLayoutLookAndFeelsUnitStart, &dxLayoutLookAndFeelsUnitStop},
    {"dxLayoutContainer", &dxLayoutContainerUnitStart, &dxLayoutContainerUnitStop},
    {"dxLayoutHitTests", &dxLayoutHitTestsUnitStart, &dxLayoutHitTestsUnitStop},
    {"dxLayoutDragAndDrop", &dxLayoutDragAndDropUnitStart, &dxLayoutDragAndDropUnitStop},
    {"dxLayoutAdapters", &dxLayoutAdaptersUnitStart, &dxLayoutAdaptersUnitStop},
    {"dxLayoutcxEditAdapters", &dxLayoutcxEditAdaptersUnitStart, &dxLayoutcxEditAdaptersUnitStop},
};

}  // namespace

// The table has static storage, so its rows stay valid for the whole run, whenever a caller asks.
core::TdxLibraryUnitList dxLayoutLibraryUnits() { return kLayoutUnits; }

}  // namespace layout
