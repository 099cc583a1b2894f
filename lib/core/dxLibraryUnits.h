#pragma once
// The library's units in their fixed order, started once before the first
// window and stopped in reverse at exit. Each library offers its own ordered
// list; the program hands them over lowest library first.
#include <functional>
#include <initializer_list>
#include <span>

#include "lib/core/dxCore.h"

namespace core {

// One unit: its name and its start and stop (either may be absent).
struct TdxLibraryUnit {
  const char* Name;
  TdxUnitProc Start;
  TdxUnitProc Stop;
};
using TdxLibraryUnitList = std::span<const TdxLibraryUnit>;

// The core library's units in their order.
TdxLibraryUnitList dxCoreLibraryUnits();

// Runs the start of every unit of the lists, list after list, each unit in
// its order. A unit already started (by an earlier call) is not started
// again.
void dxStartLibraryUnits(std::initializer_list<TdxLibraryUnitList> lists);
// Runs the stops of the started units, newest first; the last of them, the
// core's own, finalises the units loader, so that the stops listed with it
// run too. Nothing when nothing is started.
void dxStopLibraryUnits();
// The number of units started and still running (not stopped).
int dxStartedLibraryUnitCount();

// Told of each start and stop as it is about to run (`start` false for a
// stop); for following the order. An empty function ends the telling.
using TdxLibraryUnitTrace = std::function<void(const char* name, bool start)>;
void dxSetLibraryUnitTrace(TdxLibraryUnitTrace trace);

}  // namespace core
