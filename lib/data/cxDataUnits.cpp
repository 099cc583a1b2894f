/*
 * Gathers the start and stop hooks of the data library's units into one constant table and hands
 * it out as a list. The entries stand in the fixed unit order, and a null hook marks a step the
 * unit lacks.
 */
#include "lib/data/cxDataUnits.h"

#include "lib/data/cxDBData.h"
#include "lib/data/cxDBDataDetail.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxNavigator.h"

namespace data {
namespace {

constexpr core::TdxLibraryUnit kDataUnits[] = {
    {"cxDataStrs", &cxDataStrsInitialization, &cxDataStrsFinalization},
    {"cxFilterConsts", &cxFilterConstsInitialization, &cxFilterConstsFinalization},
    {"cxDataStorage", nullptr, &cxDataStorageFinalization},
    {"cxDBData", &cxDBDataAdaptersInitialization, &cxDBDataAdaptersFinalization},
    {"cxDBDataDetail", &cxDBDataDetailInitialization, &cxDBDataDetailFinalization},
    {"cxNavigator", nullptr, &cxNavigatorUnitStop},
};

}  // namespace

core::TdxLibraryUnitList cxDataLibraryUnits() { return kDataUnits; }

}  // namespace data
