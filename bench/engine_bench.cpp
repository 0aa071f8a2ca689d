// The engine core's frame: dispatch cost against a plain loop of virtual calls, allocations in a
// steady-state frame, delayed calls at depth, and loading the shipped gameplay scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/behaviour.h"
#include "engine/scene_files.h"
#include "frame_stats.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

class Spinner : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Spinner)
 public:
  int turns = 0;
  void onFrame() override { ++turns; }
  void Tick() { ++turns; }
};
void Spinner::describe(engine::ClassDescription<Spinner>& d) {
  d.field("turns", &Spinner::turns).op("Tick", &Spinner::Tick);
}
KORVALEN_REGISTER(Spinner);

constexpr int kBehaviours = 10000;

void BM_FrameDispatch10k(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  for (int i = 0; i < kBehaviours; ++i) w.add<Spinner>(w.object("S"));
  w.frames(2);
  for (auto _ : state) w.engine().frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FrameDispatch10k);

// The same behaviours called in a plain loop of virtual calls, without the engine around them.
void BM_PlainVirtualLoop10k(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  for (int i = 0; i < kBehaviours; ++i) w.add<Spinner>(w.object("S"));
  std::vector<engine::Behaviour*> objects;
  for (Spinner* s : w.engine().findBehaviours<Spinner>()) objects.push_back(s);
  for (auto _ : state) {
    for (engine::Behaviour* o : objects) o->onFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainVirtualLoop10k);

// Runs an engine frame and then the same behaviours in a plain loop of virtual calls, once per
// iteration, and reports engine time over plain time and the frame's allocations.
struct FrameAgainstPlain {
  double engineNs = 0, plainNs = 0;
};
FrameAgainstPlain timeFrameAgainstPlainLoop(benchmark::State& state, testing_support::TestWorld& w,
                                            const std::vector<engine::Behaviour*>& objects) {
  FrameAgainstPlain t;
  std::size_t allocations = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const std::size_t before = testing_support::allocationCount();
    w.engine().frame(1.0f / 60.0f);
    allocations += testing_support::allocationCount() - before;
    auto t1 = std::chrono::steady_clock::now();
    for (engine::Behaviour* o : objects) o->onFrame();
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    t.engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    t.plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["engine_over_plain"] = t.engineNs / t.plainNs;
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  return t;
}

// Both loops measured side by side in one run, reported as engine time over plain time.
void BM_DispatchRatio(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  for (int i = 0; i < kBehaviours; ++i) w.add<Spinner>(w.object("S"));
  std::vector<engine::Behaviour*> objects;
  for (Spinner* s : w.engine().findBehaviours<Spinner>()) objects.push_back(s);
  w.frames(2);
  timeFrameAgainstPlainLoop(state, w, objects);
}
BENCHMARK(BM_DispatchRatio);

// Eight behaviour classes, their 10,000 instances created in shuffled order, so that the per-frame
// list mixes classes as a real scene does (the one-class figure above flatters branch prediction).
#define KORVALEN_BENCH_KIND(N)                                  \
  class Kind##N : public engine::Behaviour {                    \
    KORVALEN_BEHAVIOUR_BODY(Kind##N)                            \
   public:                                                      \
    int turns = 0;                                              \
    void onFrame() override { turns += N; }                     \
  };                                                            \
  void Kind##N::describe(engine::ClassDescription<Kind##N>&) {} \
  KORVALEN_REGISTER(Kind##N)
KORVALEN_BENCH_KIND(1);
KORVALEN_BENCH_KIND(2);
KORVALEN_BENCH_KIND(3);
KORVALEN_BENCH_KIND(4);
KORVALEN_BENCH_KIND(5);
KORVALEN_BENCH_KIND(6);
KORVALEN_BENCH_KIND(7);
KORVALEN_BENCH_KIND(8);
#undef KORVALEN_BENCH_KIND

void BM_DispatchRatioEightClassesShuffled(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  std::vector<int> kinds(kBehaviours);
  for (int i = 0; i < kBehaviours; ++i) kinds[i] = i % 8;
  std::mt19937 shuffle(7);
  std::shuffle(kinds.begin(), kinds.end(), shuffle);
  std::vector<engine::Behaviour*> objects;
  for (int k : kinds) {
    auto& o = w.object("S");
    switch (k) {
      case 0:
        objects.push_back(&w.add<Kind1>(o));
        break;
      case 1:
        objects.push_back(&w.add<Kind2>(o));
        break;
      case 2:
        objects.push_back(&w.add<Kind3>(o));
        break;
      case 3:
        objects.push_back(&w.add<Kind4>(o));
        break;
      case 4:
        objects.push_back(&w.add<Kind5>(o));
        break;
      case 5:
        objects.push_back(&w.add<Kind6>(o));
        break;
      case 6:
        objects.push_back(&w.add<Kind7>(o));
        break;
      default:
        objects.push_back(&w.add<Kind8>(o));
        break;
    }
  }
  w.frames(2);
  const FrameAgainstPlain t = timeFrameAgainstPlainLoop(state, w, objects);
  state.counters["engine_us"] = t.engineNs / double(state.iterations()) / 1000.0;
  state.counters["plain_us"] = t.plainNs / double(state.iterations()) / 1000.0;
}
BENCHMARK(BM_DispatchRatioEightClassesShuffled);

// Schedules 1000 calls due at once on top of 10,000 far-off ones, and fires them in one frame.
void BM_DelayedCallAt10kPending(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  auto& s = w.add<Spinner>(w.object("S"));
  w.frames(1);
  for (int i = 0; i < kBehaviours; ++i) s.callLater("Tick", 1e6f + i);
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) s.callLater("Tick", 0);
    w.engine().frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["pending"] = double(w.engine().pendingCalls());
  state.counters["ns_per_call"] = benchmark::Counter(
      double(state.iterations() * kBatch), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayedCallAt10kPending);

// A frame that destroys many objects at once (a scene's worth of blasts and missiles going together):
// 10,000 objects at the root and 10,000 children of one parent, queued in shuffled order with some
// parents queued after their children, then removed at the frame's end. The objects are made again
// between frames with the timer paused; only the destroying frame is timed.
void BM_DestroyTwentyThousandInOneFrame(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  w.frames(1);
  bench_support::FrameStats stats(4096);
  std::size_t allocations = 0;
  std::mt19937 shuffle(11);
  std::vector<engine::ObjectRef> doomed;
  doomed.reserve(2 * kBehaviours + 1);
  for (auto _ : state) {
    state.PauseTiming();
    doomed.clear();
    engine::SceneObject& holder = w.object("Holder");
    for (int i = 0; i < kBehaviours; ++i) doomed.push_back(w.object("Blast").ref());
    for (int i = 0; i < kBehaviours; ++i) doomed.push_back(w.object("Part", &holder).ref());
    doomed.push_back(holder.ref());
    std::shuffle(doomed.begin(), doomed.end(), shuffle);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const std::size_t before = testing_support::allocationCount();
    for (const engine::ObjectRef& r : doomed) w.engine().destroy(r);
    w.engine().frame(1.0f / 60.0f);
    allocations += testing_support::allocationCount() - before;
    stats.add(bench_support::nanosSince(t0));
  }
  stats.report(state);
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["objects_left"] = double(w.engine().objectCount());
}
BENCHMARK(BM_DestroyTwentyThousandInOneFrame)->Unit(benchmark::kMillisecond);

void BM_LoadGamePlayScene(benchmark::State& state) {
  testing_support::TestWorld w({.physics = true});
  for (auto _ : state) {
    // Reading and checking the file again each time: the cost a player waits for.
    w.engine().library().open(KORVALEN_ASSETS_DIR);
    w.engine().loadSceneNow("GamePlay");
  }
  state.SetLabel("parse, check and build");
}
BENCHMARK(BM_LoadGamePlayScene)->Unit(benchmark::kMillisecond);

}  // namespace
