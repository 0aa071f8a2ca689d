// Progress store costs the game pays every frame: flag reads from memory (goal: under 50 ns) and the
// frame commit of a handful of changed keys (goal: under 0.5 ms with write-ahead logging).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_progress_store.h"
#include "support/allocation_counter.h"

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

// The frame end of a quiet game (a menu): nothing changed, so no SQL, and once per quiet spell a
// request that the background thread fold the log in. Goal: no heap allocation on the game thread in
// the quiet frames (a change every 100 frames starts a new spell; its commit is not counted).
void BM_ProgressStoreQuietFrame(benchmark::State& state) {
  TempStore temp("quiet");
  engine::SqliteProgressStore& store = temp.store();
  std::size_t frames = 0, quietAllocations = 0;
  for (auto _ : state) {
    if (++frames % 100 == 0) {
      store.setInt("coins", static_cast<int>(frames));
      store.commitFrame();
      continue;
    }
    const std::size_t before = testing_support::allocationCountOnThisThread();
    store.commitFrame();
    quietAllocations += testing_support::allocationCountOnThisThread() - before;
  }
  state.counters["quiet_allocations"] = static_cast<double>(quietAllocations);
  state.counters["background_checkpoints"] = store.backgroundCheckpoints();
  if (!store.persistent()) state.SkipWithError("store did not open a file");
}
BENCHMARK(BM_ProgressStoreQuietFrame);

// The tail of the end-of-frame commit over a long session: 100,000 frames, each changing 1 to 10 of
// the game's flag and counter keys, with the log folded into the file by the background thread as it
// grows and at a "scene change" every 5,000 frames. Goal: p99.9 and max under 1 ms (no dropped
// frame). Allocations are those of the whole process during the frames, background thread included.
void BM_ProgressStoreCommitTail(benchmark::State& state) {
  constexpr int kFrames = 100000;
  for (auto _ : state) {
    TempStore temp("tail");
    engine::SqliteProgressStore& store = temp.store();
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back("flag." + std::to_string(i));
    for (int i = 0; i < 200; ++i) store.setInt("other." + std::to_string(i), i);
    store.commitFrame();
    std::mt19937 rng(7);
    std::vector<double> micros(kFrames);
    std::size_t inCommit = 0;
    const std::size_t allocationsBefore = testing_support::allocationCount();
    for (int frame = 0; frame < kFrames; ++frame) {
      const int changed = 1 + static_cast<int>(rng() % 10);
      for (int k = 0; k < changed; ++k) store.setInt(keys[rng() % keys.size()], frame);
      if (frame % 5000 == 4999) store.checkpointSoon();
      const std::size_t a0 = testing_support::allocationCount();
      const auto start = std::chrono::steady_clock::now();
      store.commitFrame();
      micros[frame] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      inCommit += testing_support::allocationCount() - a0;
    }
    const std::size_t allocations = testing_support::allocationCount() - allocationsBefore;
    state.counters["in_commit"] = static_cast<double>(inCommit);
    if (!store.persistent() || store.dirtyCount() != 0) state.SkipWithError("commits did not reach disk");
    const unsigned checkpoints = store.backgroundCheckpoints();
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * (kFrames - 1))]; };
    state.SetIterationTime(0);
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
    state.counters["background_checkpoints"] = checkpoints;
  }
}
BENCHMARK(BM_ProgressStoreCommitTail)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
