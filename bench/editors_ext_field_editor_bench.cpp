// The grid's choice of editor per dataset column: 12 columns (texts, numbers
// as FMTBcd and float fields, date-times, integers) asked 10,000 times each
// for their default repository item through GetItemByField, against a floor
// that answers from a table indexed by field type after a direct test of
// the field classes that can be money. The published "currency" looked
// up by name is the only extra cost the registry has.
//
// Reports the registry's time as a multiple of the floor's (counter x_bare).
// A run fails when the two disagree on any column's item.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/short_mode.h"
#include "lib/core/cxClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxDBEditRepository.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/win/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFieldEditorBenchRounds = 10000;

struct FieldEditorBenchWorld {
  win::headless::HeadlessScope screen;
  std::unique_ptr<db::TCustomMemDataSet> dataSet;
  std::vector<db::TField*> fields;
  std::array<editors::TcxEditRepositoryItem*, 52> byType{};

  FieldEditorBenchWorld() {
    core::cxClassesUnitStart();
    lookandfeel::cxControlsSystemUnitStart();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    dataSet = std::make_unique<db::TCustomMemDataSet>(nullptr);
    const struct {
      const char16_t* name;
      db::TFieldType type;
    } columns[] = {
        {u"POSTO", db::ftWideString},   {u"PRODUTO", db::ftWideString}, {u"LITROS", db::ftFMTBcd},
        {u"VALOR", db::ftFMTBcd},       {u"PRECO", db::ftFloat},        {u"EMISSAO", db::ftDateTime},
        {u"ENVIO", db::ftTimeStamp},    {u"NOTA", db::ftInteger},       {u"SITUACAO", db::ftWideString},
        {u"BICO", db::ftSmallint},      {u"TANQUE", db::ftInteger},     {u"OBS", db::ftWideString},
    };
    for (const auto& c : columns) dataSet->FieldDefs()->Add(c.name, c.type, c.type == db::ftWideString ? 40 : 0);
    dataSet->CreateDataSet();
    for (int i = 0; i < dataSet->Fields()->Count(); ++i) fields.push_back(dataSet->Fields()->Fields(i));
    editors_ext::TcxEditDBRegisteredRepositoryItems* registry = editors_ext::GetDefaultEditDBRepositoryItems();
    for (int t = 0; t < 52; ++t) byType[size_t(t)] = registry->GetItem(db::TFieldType(t));
    currencyItem = registry->GetCurrencyItem();
  }
  ~FieldEditorBenchWorld() {
    dataSet.reset();
    const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it)
      if (it->Stop) it->Stop();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
    lookandfeel::cxControlsSystemUnitStop();
    core::cxClassesUnitStop();
  }

  // The floor: the money flag read straight from the classes that have it,
  // chosen by the field's type.
  editors::TcxEditRepositoryItem* floorItem(db::TField* AField) const {
    bool money = false;
    switch (AField->DataType()) {
      case db::ftFloat:
      case db::ftCurrency:
      case db::ftExtended:
      case db::ftSingle: money = static_cast<db::TFloatField*>(AField)->Currency(); break;
      case db::ftBCD: money = static_cast<db::TBCDField*>(AField)->Currency(); break;
      case db::ftFMTBcd: money = static_cast<db::TFMTBCDField*>(AField)->Currency(); break;
      default: break;
    }
    if (money) return currencyItem;
    return byType[size_t(AField->DataType())];
  }
  editors::TcxEditRepositoryItem* currencyItem = nullptr;
};

std::unique_ptr<FieldEditorBenchWorld> gFieldEditorBenchWorld;

FieldEditorBenchWorld& fieldEditorBenchWorld() {
  if (!gFieldEditorBenchWorld) {
    gFieldEditorBenchWorld = std::make_unique<FieldEditorBenchWorld>();
    // The units stop while the units loader, made during their start, still
    // exists: an exit handler registered after it runs before it goes.
    std::atexit([] { gFieldEditorBenchWorld.reset(); });
  }
  return *gFieldEditorBenchWorld;
}

double gFieldEditorFloor = 0;

void BM_FieldEditorFloor(benchmark::State& state) {
  FieldEditorBenchWorld& w = fieldEditorBenchWorld();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int round = 0; round < kFieldEditorBenchRounds; ++round)
      for (db::TField* field : w.fields) benchmark::DoNotOptimize(w.floorItem(field));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  gFieldEditorFloor = total / double(state.iterations());
}
BENCHMARK(BM_FieldEditorFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

void BM_FieldEditorGetItemByField(benchmark::State& state) {
  FieldEditorBenchWorld& w = fieldEditorBenchWorld();
  editors_ext::TcxEditDBRegisteredRepositoryItems* registry = editors_ext::GetDefaultEditDBRepositoryItems();
  for (db::TField* field : w.fields)
    if (registry->GetItemByField(field) != w.floorItem(field)) state.SkipWithError("the registry and the floor disagree");
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int round = 0; round < kFieldEditorBenchRounds; ++round)
      for (db::TField* field : w.fields) benchmark::DoNotOptimize(registry->GetItemByField(field));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double seconds = total / double(state.iterations());
  if (gFieldEditorFloor > 0) state.counters["x_bare"] = seconds / gFieldEditorFloor;
}
BENCHMARK(BM_FieldEditorGetItemByField)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

}  // namespace
