// Cost of the stores on the main thread: a settings write (committed before it returns), a settings
// read from the cache, and a protected write (authenticated, then committed).
#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// A scratch data folder for one benchmark, removed afterwards.
using ScratchFolder = testsupport::TempFolder;

void SettingsSetInt(benchmark::State& state) {
  ScratchFolder folder;
  engine::Settings::Open(folder.Path());
  int value = 0;
  for (auto _ : state) engine::Settings::SetInt("adsRate", ++value);
  engine::Settings::Close();
}
BENCHMARK(SettingsSetInt);

void SettingsGetIntFromCache(benchmark::State& state) {
  ScratchFolder folder;
  engine::Settings::Open(folder.Path());
  engine::Settings::SetInt("adsRate", 4);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Settings::GetInt("adsRate", 0));
  engine::Settings::Close();
}
BENCHMARK(SettingsGetIntFromCache);

void ProtectedSetBool(benchmark::State& state) {
  ScratchFolder folder;
  engine::Settings::Open(folder.Path());
  engine::ProtectedStore::Open(folder.Path());
  bool value = false;
  for (auto _ : state) engine::ProtectedStore::SetBool("AdsRemoved", value = !value);
  engine::ProtectedStore::Close();
  engine::Settings::Close();
}
BENCHMARK(ProtectedSetBool);

}  // namespace

BENCHMARK_MAIN();
