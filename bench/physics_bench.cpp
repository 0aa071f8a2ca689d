// Cost of one fixed physics step in a busy street: traffic the host drives, a few loose crates and
// the dragon's flame triggers sweeping through.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/bullet/bullet_physics.h"
#include "support/allocation_counter.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::BodyMotion;
using engine::ColliderShape;
using engine::ShapeKind;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;
// Rows in a lane sit 23 apart, so thirteen rows take 299 of the 300-unit loop; a fourteenth row
// (above 260) would start 1 unit from the first and overlap it.
constexpr int kVehicles = 260;
constexpr int kCrates = 20;
constexpr int kFlames = 20;

BodyDesc makeBody(BodyMotion motion, Vec3 position, ColliderShape shape, std::uint64_t user) {
  BodyDesc desc;
  desc.motion = motion;
  desc.position = position;
  desc.shapes.push_back(shape);
  desc.user = user;
  return desc;
}

ColliderShape box(Vec3 size) {
  ColliderShape shape;
  shape.kind = ShapeKind::Box;
  shape.size = size;
  return shape;
}

ColliderShape flame() {
  ColliderShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.radius = 1.5f;
  shape.trigger = true;
  return shape;
}

// Bodies are created at frame 0 and step() moves them by index, so element i of each id list must
// stay the body that was placed with index i.
struct Street {
  engine::BulletPhysics physics;
  std::vector<BodyId> vehicles;
  std::vector<BodyId> flames;
  std::vector<engine::ContactBegin> begun;
  int frame = 0;

  Street() {
    // The slab is 1 thick and centred at -0.5, which puts its top at y = 0.
    physics.createBody(makeBody(BodyMotion::Static, {0, -0.5f, 0}, box({400, 1, 400}), 1));
    for (int i = 0; i < kVehicles; ++i) {
      vehicles.push_back(physics.createBody(
          makeBody(BodyMotion::Kinematic, vehiclePosition(i, 0), box({2, 1.5f, 4}), 100 + i)));
    }
    // Leaning stacks of four, between the lanes at x = -5 and x = 5. Crate 5 starts at (-1.5, 1.6,
    // 6): second in the second stack.
    for (int i = 0; i < kCrates; ++i) {
      physics.createBody(makeBody(BodyMotion::Dynamic,
                                  {-3.0f + 0.3f * i, 0.5f + 1.1f * (i % 4), 6.0f * (i / 4)}, box({1, 1, 1}),
                                  1000 + i));
    }
    for (int i = 0; i < kFlames; ++i) {
      flames.push_back(
          physics.createBody(makeBody(BodyMotion::Kinematic, flamePosition(i, 0), flame(), 2000 + i)));
    }
  }

  // Twenty lanes of thirteen vehicles each, driving along z.
  static Vec3 vehiclePosition(int i, int frame) {
    const int lane = i % 20;
    // Even lanes gain 0.2 a step and odd lanes lose it. At frame 0 vehicle 45 is in lane 5, row 2:
    // fmod(196, 300) - 150 gives z = 46.
    const float z =
        std::fmod(-150.0f + 23.0f * (i / 20) + 0.2f * frame * (lane % 2 == 0 ? 1 : -1) + 300.0f, 300.0f);
    return {-95.0f + 10.0f * lane, 0.75f, z - 150.0f};
  }

  static Vec3 flamePosition(int i, int frame) {
    // 0.314 is about a twentieth of a full turn, so the 20 flames ring the circle; at 0.02 a step
    // a lap takes about 314 steps.
    const float angle = 0.02f * frame + 0.314f * i;
    return {60.0f * std::cos(angle), 1.0f, 60.0f * std::sin(angle) + 2.0f * i - 20.0f};
  }

  void step() {
    // Advanced before posing, so the first step already moves everything off its starting place.
    ++frame;
    for (int i = 0; i < kVehicles; ++i)
      physics.setPose(vehicles[i], vehiclePosition(i, frame), engine::kIdentity);
    for (int i = 0; i < kFlames; ++i) physics.setPose(flames[i], flamePosition(i, frame), engine::kIdentity);
    // Emptied each step but keeps its capacity, so the vector's storage is reused.
    begun.clear();
    physics.step(kDt, begun);
  }
};

void BM_PhysicsStepBusyStreet(benchmark::State& state) {
  Street street;
  for (int i = 0; i < 120; ++i) street.step();  // crates settle, flames reach the traffic
  std::size_t contacts = 0;
  // Taken after the warm-up, so building the street is not counted.
  const std::size_t allocationsBefore = testing_support::allocationCount();
  for (auto _ : state) {
    street.step();
    contacts += street.begun.size();
  }
  // Counts operator new, so the backend's own containers; Bullet allocates through malloc.
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(testing_support::allocationCount() - allocationsBefore),
                         benchmark::Counter::kAvgIterations);
  state.counters["bodies"] = static_cast<double>(street.physics.bodyCount());
  state.counters["contacts/step"] =
      benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepBusyStreet)->Unit(benchmark::kMicrosecond);

}  // namespace
