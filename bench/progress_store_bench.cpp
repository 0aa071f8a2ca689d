// Progress store costs the game pays every frame: flag reads from memory (goal: under 50 ns) and the
// frame commit of a handful of changed keys (goal: under 0.5 ms with write-ahead logging).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_progress_store.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed when the benchmark ends.
class TempStore {
 public:
  explicit TempStore(const char* name)
      : dir_(fs::temp_directory_path() / ("korvalen-bench-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(dir_);
    store_ = engine::SqliteProgressStore::open(dir_ / engine::SqliteProgressStore::kFileName);
  }
  ~TempStore() {
    store_.reset();
    fs::remove_all(dir_);
  }
  engine::SqliteProgressStore& store() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<engine::SqliteProgressStore> store_;
};

void BM_ProgressStoreCachedIntRead(benchmark::State& state) {
  TempStore temp("read");
  // A store about the size of a finished campaign, read through the interface as the game does.
  for (int i = 0; i < 500; ++i) temp.store().setInt("mission." + std::to_string(i) + ".stars", i % 4);
  temp.store().commitFrame();
  const engine::ProgressStore& store = temp.store();
  const std::string_view key = "mission.250.stars";
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key));
  if (!temp.store().persistent()) state.SkipWithError("store did not open a file");
}
BENCHMARK(BM_ProgressStoreCachedIntRead);

void BM_ProgressStoreCommitTenChangedKeys(benchmark::State& state) {
  TempStore temp("commit");
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys.push_back("flag.vehicle_" + std::to_string(i) + "_burnt");
  for (int i = 0; i < 200; ++i) temp.store().setInt("other." + std::to_string(i), i);
  temp.store().commitFrame();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (const std::string& key : keys) temp.store().setInt(key, frame);
    temp.store().commitFrame();
  }
  if (!temp.store().persistent() || temp.store().dirtyCount() != 0)
    state.SkipWithError("commits did not reach disk");
}
BENCHMARK(BM_ProgressStoreCommitTenChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
