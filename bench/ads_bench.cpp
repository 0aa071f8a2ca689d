// The ad networks' hand-off to the frame loop: what a frame costs when no event has arrived (goal: no
// allocation), and an event raised on the network thread and handled in the next frame.
#include <benchmark/benchmark.h>

#include "ads/ads_manager.h"
#include "platform/ads/simulated_ads.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

void BM_AdHandoffIdleFrame(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  w.add<AdsManager>(w.object("AdsManager"));
  // Events have flowed before, so the queues have had their chance to grow.
  engine::AdNetworkThread& net = w.host().ads().thread();
  for (int i = 0; i < 64; ++i) net.run([&net] { net.raise([] {}); });
  net.drain();
  w.frames(3);
  const std::size_t before = testing_support::allocationCount();
  for (auto _ : state) w.engine().frame(1.0f / 60.0f);
  state.counters["allocs/frame"] = static_cast<double>(testing_support::allocationCount() - before) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdHandoffIdleFrame);

void BM_AdEventHandedOverAndHandled(benchmark::State& state) {
  testing_support::TestWorld w({.physics = false});
  engine::AdNetworkThread& net = w.host().ads().thread();
  long handled = 0;
  for (auto _ : state) {
    net.run([&net, &handled] { net.raise([&handled] { ++handled; }); });
    net.drain();
    w.engine().frame(1.0f / 60.0f);
  }
  if (handled != static_cast<long>(state.iterations()))
    state.SkipWithError("an event was not handled in the next frame");
}
BENCHMARK(BM_AdEventHandedOverAndHandled);

}  // namespace
