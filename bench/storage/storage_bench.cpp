// Cost of the stores on the main thread: a settings write (committed before it returns), a settings
// read from the cache, and a protected write (authenticated, then committed).
#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// A scratch data folder for one benchmark, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ossuary-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
