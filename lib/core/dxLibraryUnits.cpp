/*
 * Holds the core library's unit table and the code that runs such tables. Each unit is recorded in
 * a process-wide list as it starts, and stopping empties that list from the back, so the stop
 * order mirrors the real starts, whichever tables they came from. Some units only register with
 * the units loader: small wrappers add their start and stop procedures there and later remove
 * them.
 */
#include "lib/core/dxLibraryUnits.h"

#include <algorithm>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxLibraryStrs.h"
#include "lib/core/dxCultureInfo.h"
#include "lib/core/dxGDIPlusAPI.h"
#include "lib/core/dxHooks.h"
#include "lib/core/dxSkinsCore.h"
#include "lib/core/dxSmartImage.h"
#include "lib/core/dxSpellCheckerCore.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxThreading.h"
#include "lib/core/dxXMLDoc.h"

namespace core {
namespace {

// The units that start through the units loader list their start and stop
// there; their own stop takes the stop out of the loader again, which runs it.
void themeManagerUnitStart() { dxUnitsLoader()->AddUnit(&dxThemeManagerUnitStart, &dxThemeManagerUnitStop); }
// The loader entry is found by its stop procedure, so this must be the same function that the
// matching start wrapper registered.
void themeManagerUnitStop() { dxUnitsLoader()->RemoveUnit(&dxThemeManagerUnitStop); }
void gdiPlusAPIUnitStart() { dxUnitsLoader()->AddUnit(&dxGDIPlusAPIUnitStart, &dxGDIPlusAPIUnitStop); }
void gdiPlusAPIUnitStop() { dxUnitsLoader()->RemoveUnit(&dxGDIPlusAPIUnitStop); }
void gdiPlusClassesUnitStart() { dxUnitsLoader()->AddUnit(&dxGDIPlusClassesUnitStart, &dxGDIPlusClassesUnitStop); }
void gdiPlusClassesUnitStop() { dxUnitsLoader()->RemoveUnit(&dxGDIPlusClassesUnitStop); }
void skinsCoreUnitStart() { dxUnitsLoader()->AddUnit(&dxSkinsCoreInitialization, &dxSkinsCoreFinalization); }
void skinsCoreUnitStop() { dxUnitsLoader()->RemoveUnit(&dxSkinsCoreFinalization); }

// Order matters in both directions. dxCore is first and therefore stopped last, which keeps the
// units loader alive for the wrappers further down. A unit without a start is still listed so that
// its stop runs.
constexpr TdxLibraryUnit kCoreUnits[] = {
    {"dxCore", &dxCoreInitialization, &dxCoreFinalization},
    {"cxLibraryStrs", &cxLibraryStrsInitialization, &cxLibraryStrsFinalization},
    {"dxCultureInfo", &dxCultureInfoInitialization, &dxCultureInfoFinalization},
    {"dxXMLDoc", nullptr, &dxXMLDocFinalization},
    {"dxSpellCheckerCore", nullptr, &dxSpellCheckerCoreFinalization},
    {"cxGeometry", &cxGeometryInitialization, &cxGeometryFinalization},
    {"cxClasses", &cxClassesUnitStart, &cxClassesUnitStop},
    {"dxThreading", &dxThreadingInitialization, &dxThreadingFinalization},
    {"dxHooks", nullptr, &dxHooksUnitStop},
    {"cxFormats", nullptr, &cxFormatsUnitStop},
    {"dxThemeManager", &themeManagerUnitStart, &themeManagerUnitStop},
    {"cxGraphics", &cxGraphicsInitialization, &cxGraphicsFinalization},
    {"dxGDIPlusAPI", &gdiPlusAPIUnitStart, &gdiPlusAPIUnitStop},
    {"dxGDIPlusClasses", &gdiPlusClassesUnitStart, &gdiPlusClassesUnitStop},
    {"dxSkinsCore", &skinsCoreUnitStart, &skinsCoreUnitStop},
};

// The list keeps pointers into the callers' tables, so a table must stay in place until its units
// have been stopped.
struct LibraryUnitsState {
  std::vector<const TdxLibraryUnit*> started;  // in the order of their starts
  TdxLibraryUnitTrace trace;
};

LibraryUnitsState& libraryUnits() {
  static LibraryUnitsState state;
  return state;
}

// A unit counts as the same when its address matches or when both procedures match, so a copy of a
// row in another table is not started twice. The name is not compared.
bool libraryUnitStarted(const LibraryUnitsState& s, const TdxLibraryUnit& unit) {
  return std::any_of(s.started.begin(), s.started.end(), [&unit](const TdxLibraryUnit* u) {
    return u == &unit || (u->Start == unit.Start && u->Stop == unit.Stop);
  });
}

}  // namespace

TdxLibraryUnitList dxCoreLibraryUnits() { return kCoreUnits; }

void dxStartLibraryUnits(std::initializer_list<TdxLibraryUnitList> lists) {
  LibraryUnitsState& s = libraryUnits();
  for (TdxLibraryUnitList list : lists) {
    for (const TdxLibraryUnit& unit : list) {
      if (libraryUnitStarted(s, unit)) continue;
      if (s.trace) s.trace(unit.Name, true);
      // Listed first: a start that fails half-way still has its stop run.
      s.started.push_back(&unit);
      TdxUnitsLoader::CallProc(unit.Start);
    }
  }
}

void dxStopLibraryUnits() {
  LibraryUnitsState& s = libraryUnits();
  while (!s.started.empty()) {
    const TdxLibraryUnit* unit = s.started.back();
    // Taken off before its stop runs, so a stop that throws is not run again by a later call, and
    // a nested call goes on with the next unit.
    s.started.pop_back();
    if (s.trace) s.trace(unit->Name, false);
    TdxUnitsLoader::CallProc(unit->Stop);
  }
}

int dxStartedLibraryUnitCount() { return static_cast<int>(libraryUnits().started.size()); }

void dxSetLibraryUnitTrace(TdxLibraryUnitTrace trace) { libraryUnits().trace = std::move(trace); }

}  // namespace core
