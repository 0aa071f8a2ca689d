#include "combat/find_closest.h"

#include <cmath>
#include <limits>

#include "combat/enemy.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/tags.h"

namespace {
constexpr float kReach = 20.001f;
// Per frame, not per second: the pull is tied to the frame rate.
constexpr float kStep = 0.5f;
}  // namespace

void FindClosest::describe(engine::ClassDescription<FindClosest>&) {}

void FindClosest::onFrame() {
  const engine::Vec3 here = object().position();
  engine::SceneObject* closest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  host().forEachBehaviour<Enemy>([&](Enemy& e) {
    const engine::Vec3 d = e.object().position() - here;
    const float squared = glm::dot(d, d);
    // Strictly smaller only: on a tie the first one found stays.
    if (squared < best) {
      best = squared;
      closest = &e.object();
    }
  });
  if (closest && std::sqrt(best) < kReach)
    object().setPosition(engine::moveTowards(here, closest->position(), kStep));
}

void FindClosest::onTriggerContact(engine::SceneObject& other) {
  if (other.compareTag(tags::earth)) host().destroy(self());
}

KORVALEN_REGISTER(FindClosest);
