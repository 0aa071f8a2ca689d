/*
 * Four operations schedule one another by name in a ring, so the single call in onStarted keeps
 * the waves going. The first wave comes at 10, 12, 14 and 16 s, and the next one begins at 26 s.
 */
#include "mission/planeactivations.h"

#include "engine/behaviour.h"

namespace {
constexpr float kFirstWave = 10.0f;
constexpr float kBetweenAircraft = 2.0f;
constexpr float kBetweenWaves = 10.0f;
// The draw takes its bound from here and not from the size of planepos, so a change in the number
// of spawn points must be made in both places.
constexpr int kSpawnPoints = 25;
}  // namespace

void planeactivations::describe(engine::ClassDescription<planeactivations>& d) {
  d.field("planess", &planeactivations::planess)
      .field("planepos", &planeactivations::planepos)
      .field("aa", &planeactivations::aa);
  d.op("plannes0", &planeactivations::plannes0)
      .op("plannes1", &planeactivations::plannes1)
      .op("plannes2", &planeactivations::plannes2)
      .op("plannes3", &planeactivations::plannes3);
}

void planeactivations::onStarted() { callLater("plannes0", kFirstWave); }

// The spawn runs before the next call is scheduled, which is why an index error in it breaks the
// ring.
void planeactivations::plannes0() {
  spawn(0);
  callLater("plannes1", kBetweenAircraft);
}

void planeactivations::plannes1() {
  spawn(1);
  callLater("plannes2", kBetweenAircraft);
}

void planeactivations::plannes2() {
  spawn(2);
  callLater("plannes3", kBetweenAircraft);
}

void planeactivations::plannes3() {
  spawn(3);
  callLater("plannes0", kBetweenWaves);
}

void planeactivations::spawn(size_t aircraft) {
  // Drawn anew for each aircraft, so two of one wave can share a spawn point.
  aa = host().random().range(0, kSpawnPoints);
  // A missing template or spawn point is a fault in the scene, reported as an index error; the waves
  // stop there.
  const engine::TemplateRef& plane = planess.at(aircraft);
  const engine::SceneObject* point = planepos.at(static_cast<size_t>(aa)).get();
  // An empty template or point skips only this aircraft; the caller still schedules the next one.
  if (plane && point) host().clone(plane.name, point->position(), point->rotation());
}

KORVALEN_REGISTER(planeactivations);
