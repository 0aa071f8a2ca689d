// A quiet frame of the shipped "GamePlay" scene with the largest roster the mission table names (25 road
// vehicles, 23 helicopters, 7 boats with their launchers and parts) and 20 homing missiles in
// flight, physics included: the dragon far above every launcher, nobody firing, no sound, no store
// commit (gameplay_busy_bench.cpp measures the busy frame). Bullet's own step is timed inside the same
// frames, so the engine's share can be read off as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/headless_host.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "mission/mission_table.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

// Forwards to Bullet and adds up the time spent in its step.
class TimedPhysics final : public engine::PhysicsBackend {
 public:
  engine::BulletPhysics inner;
  double stepNs = 0;
  engine::BodyId createBody(const engine::BodyDesc& d) override { return inner.createBody(d); }
  void destroyBody(engine::BodyId id) override { inner.destroyBody(id); }
  void setPose(engine::BodyId id, engine::Vec3 p, engine::Quat r) override { inner.setPose(id, p, r); }
  void pose(engine::BodyId id, engine::Vec3& p, engine::Quat& r) const override { inner.pose(id, p, r); }
  void setMotion(engine::BodyId id, engine::BodyMotion m) override { inner.setMotion(id, m); }
  void setGravity(engine::BodyId id, bool g) override { inner.setGravity(id, g); }
  void setMass(engine::BodyId id, float m) override { inner.setMass(id, m); }
  engine::Vec3 linearVelocity(engine::BodyId id) const override { return inner.linearVelocity(id); }
  void setLinearVelocity(engine::BodyId id, engine::Vec3 v) override { inner.setLinearVelocity(id, v); }
  void addForce(engine::BodyId id, engine::Vec3 f, engine::ForceMode m) override { inner.addForce(id, f, m); }
  void step(float dt, std::vector<engine::ContactBegin>& begun) override {
    const auto t0 = std::chrono::steady_clock::now();
    inner.step(dt, begun);
    stepNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  engine::RayHit raycast(engine::Vec3 o, engine::Vec3 d, float m) const override {
    return inner.raycast(o, d, m);
  }
};

void BM_GamePlayFrameLargestRoster(benchmark::State& state) {
  engine::Log::setEcho(false);
  const auto dir = testing_support::freshTempDir("bench-gameplay");
  auto store = engine::SqliteProgressStore::open(dir / "progress.db");
  TimedPhysics physics;
  engine::Engine host({store.get(), &physics, nullptr, KORVALEN_ASSETS_DIR, 1});
  store->setInt("levelsSelect", 31);
  host.loadSceneNow("GamePlay");
  host.frame(1.0f / 60.0f);
  // The last row of the mission table: every unit it names takes part.
  auto* setup = host.findByPath("Mission");
  const auto& row = mission::missionTable().back();
  auto activate = [&](const char* field, const std::vector<int>& indices) {
    const auto* info = setup->behaviours()[0]->classInfo().field(field);
    auto& units = *static_cast<std::vector<engine::ObjectRef>*>(info->address(setup->behaviours()[0].get()));
    for (int i : indices) units.at(i)->setActive(true);
  };
  activate("vehicle", row.vehicles);
  activate("heli", row.helis);
  activate("ship", row.ships);
  // The dragon far above, so missiles fly for the whole run and no launcher is in range.
  engine::SceneObject* dragon = host.findByPath("Dragon");
  dragon->setPosition({0, 30000, 0});
  for (int i = 0; i < 20; ++i) host.clone("HomingMissile", {float(i) * 10.0f, 60, 0}, engine::kIdentity);
  for (int i = 0; i < 10; ++i) host.frame(1.0f / 60.0f);

  physics.stepNs = 0;
  double frameNs = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = testing_support::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    host.frame(1.0f / 60.0f);
    frameNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    allocations += testing_support::allocationCount() - before;
    dragon->setPosition({0, 30000, 0});  // it has no flight controller here; keep it where it was
  }
  const double n = double(state.iterations());
  state.counters["bodies"] = double(physics.inner.bodyCount());
  state.counters["bullet_us"] = physics.stepNs / n / 1000.0;
  state.counters["engine_us"] = (frameNs - physics.stepNs) / n / 1000.0;
  state.counters["engine_over_bullet"] = (frameNs - physics.stepNs) / physics.stepNs;
  state.counters["allocs_per_frame"] = double(allocations) / n;
}
BENCHMARK(BM_GamePlayFrameLargestRoster)->Unit(benchmark::kMicrosecond);

}  // namespace
