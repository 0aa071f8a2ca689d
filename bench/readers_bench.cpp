// The readers of outside files at their real work: the largest scene file (read within its size limit
// and parsed with every key checked against a second of its name), and every sound effect (read and its
// sizes checked). The guards against hostile files must not make the game's own files slow to load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_read.h"
#include "engine/json_text.h"
#include "frame_stats.h"
#include "platform/openal/wav_reader.h"
#include "support/allocation_counter.h"

namespace {

namespace fs = std::filesystem;
using bench_support::FrameStats;
using bench_support::nanosSince;

void BM_ReadLargestSceneFile(benchmark::State& state) {
  const fs::path file = fs::path(KORVALEN_ASSETS_DIR) / "scenes" / "gameplay.json";
  FrameStats stats(100000);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = testing_support::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    std::string text, why;
    nlohmann::json j;
    std::vector<engine::JsonFault> faults;
    if (engine::readWholeFile(file, engine::kSceneFileLimit, text, why) != engine::ReadFault::None ||
        !engine::parseJsonText(text, j, faults))
      state.SkipWithError("the shipped scene did not read");
    benchmark::DoNotOptimize(j);
    stats.add(nanosSince(t0));
    allocations += testing_support::allocationCount() - before;
  }
  stats.report(state, "read");
  state.counters["allocs_per_read"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ReadLargestSceneFile)->Unit(benchmark::kMillisecond);

void BM_ReadEverySound(benchmark::State& state) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(KORVALEN_ASSETS_DIR) / "sounds"))
    if (e.path().extension() == ".wav") files.push_back(e.path().string());
  FrameStats stats(100000);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = testing_support::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : files) {
      engine::WavSound sound;
      std::string error;
      if (!engine::readWav(f, sound, error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(sound);
    }
    stats.add(nanosSince(t0));
    allocations += testing_support::allocationCount() - before;
  }
  stats.report(state, "read");
  state.counters["allocs_per_read"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ReadEverySound)->Unit(benchmark::kMicrosecond);

}  // namespace
