// Merging an application's record into the defaults and validating it, per call, on a
// shipped model: an application's public part alone, and a whole record of this driver.
// Measured against the simplest correct way to take a record over unchecked, a copy of
// its bytes. Aim: microseconds per merge.
#include <benchmark/benchmark.h>

#include <cstring>

#include "common/support/shipped_machine.h"
#include "devmode_defaults.h"
#include "devmode_merge.h"
#include "model_data.h"

namespace {

struct MergeBench {
  zktest::ShippedMachine machine;
  DRVDEVMODE defaults{};
  DRVDEVMODE application{};

  MergeBench() {
    const std::u16string driver = machine.drivers().front().name;
    DATAVERSION stamps{};
    MODELVIEW view{};
    LoadModelData(driver.c_str(), &stamps, FALSE);
    GetModelView(driver.c_str(), &view);
    BuildDefaultDevmode(defaults, view, stamps, u"Bench", driver.c_str());
    application = defaults;
    application.dm.dmFields = DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_DUPLEX;
    application.dm.dmCopies = 3;
    application.dm.dmOrientation = DMORIENT_LANDSCAPE;
    application.dm.dmPrintQuality = 1200;
    application.multipage = 2;
  }
};

MergeBench& Bench() {
  static MergeBench* bench = new MergeBench;
  return *bench;
}

constexpr MERGECONTEXT kRendering{nullptr, false};

void BM_CopyRecord(benchmark::State& state) {
  const DRVDEVMODE& input = Bench().application;
  DRVDEVMODE working;
  for (auto _ : state) {
    std::memcpy(&working, &input, sizeof working);
    benchmark::DoNotOptimize(working);
  }
}
BENCHMARK(BM_CopyRecord);

void BM_MergePublicPart(benchmark::State& state) {
  MergeBench& bench = Bench();
  DRVDEVMODE working;
  for (auto _ : state) {
    working = bench.defaults;
    MergeDevmode(working, &bench.application, sizeof(DEVMODEW), kRendering);
    benchmark::DoNotOptimize(working);
  }
}
BENCHMARK(BM_MergePublicPart);

void BM_MergeWholeRecord(benchmark::State& state) {
  MergeBench& bench = Bench();
  DRVDEVMODE working;
  for (auto _ : state) {
    working = bench.defaults;
    MergeDevmode(working, &bench.application, sizeof bench.application, kRendering);
    benchmark::DoNotOptimize(working);
  }
}
BENCHMARK(BM_MergeWholeRecord);

}  // namespace
