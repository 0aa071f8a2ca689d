/*
 * Times the loading of "GamePlay" in a process of its own for each iteration. The benchmark starts
 * this same binary again with the child flag, and the child builds a headless host, loads the
 * scene and prints two durations. The parent reads them through a pipe and accepts them only if
 * the child exits with 0. Their sum is the iteration's time, while the scene's part is also
 * reported separately.
 */
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless_host.h"
#include "cold_load.h"
#include "engine/log.h"
#include "frame_stats.h"
#include "support/test_world.h"

extern char** environ;

namespace bench_support {

int runColdLoadChild() {
  engine::Log::setEcho(false);
  const auto dir = testing_support::freshTempDir("bench-cold");
  const auto t0 = std::chrono::steady_clock::now();
  bool loaded = false;
  {
    app::HeadlessOptions options;
    options.dataDir = dir;
    options.audio = false;
    app::HeadlessHost host(options);
    const double hostNs = nanosSince(t0);
    const auto t1 = std::chrono::steady_clock::now();
    loaded = host.engine().loadSceneNow("GamePlay");
    // The parent parses this output from its first byte, so anything printed to stdout earlier
    // would be taken for a time.
    std::printf("%.0f %.0f\n", hostNs, nanosSince(t1));
  }
  // The block above has already destroyed the host, so its directory is no longer in use. A failed
  // removal lands in ec and leaves the exit code to the load alone.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return loaded ? 0 : 1;
}

}  // namespace bench_support

namespace {

// Runs this binary again as a child that loads the scene once, and reads back its time.
// Returns the whole time; `sceneNs` is the scene's share (parse, check and build).
double coldLoadOnce(bool& ok, double& sceneNs) {
  int fds[2];
  ok = false;
  if (pipe(fds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char self[] = "/proc/self/exe";
  std::string flag = bench_support::kColdLoadChildFlag;
  char* argv[] = {self, flag.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never see end of file
  // after the child exits.
  close(fds[1]);
  std::string out;
  char buf[64];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned != 0) return 0;
  int status = 0;
  waitpid(pid, &status, 0);
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty();
  if (!ok) return 0;
  char* rest = nullptr;
  // For "120000000 450000000", the first strtod stops at the space and leaves rest there for the
  // second.
  const double hostNs = std::strtod(out.c_str(), &rest);
  sceneNs = std::strtod(rest, nullptr);
  return hostNs + sceneNs;
}

void BM_LoadGamePlaySceneColdProcess(benchmark::State& state) {
  bench_support::FrameStats stats(64), scene(64);
  for (auto _ : state) {
    bool ok = false;
    double sceneNs = 0;
    const double ns = coldLoadOnce(ok, sceneNs);
    if (!ok) {
      state.SkipWithError("the child process could not load GamePlay");
      return;
    }
    stats.add(ns);
    scene.add(sceneNs);
    // Manual time is given in seconds, so 570000000 ns becomes 0.57.
    state.SetIterationTime(ns / 1e9);
  }
  stats.report(state, "load");
  scene.report(state, "scene");
  state.SetLabel("fresh process: engine, store, physics, parse, check and build");
}
BENCHMARK(BM_LoadGamePlaySceneColdProcess)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
