#include "motion/spinners.h"

#include "engine/behaviour.h"

namespace {
constexpr float kSwipeSpeed = 30.0f;  // degrees per second
constexpr float kOrbitSpeed = 30.0f;  // degrees per second
}  // namespace

void Rotate::describe(engine::ClassDescription<Rotate>& d) {
  d.field("speed", &Rotate::speed)
      .field("initialPos", &Rotate::initialPos)
      .field("finalPos", &Rotate::finalPos);
}

void Rotate::onStarted() {
  speed = kSwipeSpeed;
  // A scene entered from the pause screen would otherwise keep time scale 0 and stand still.
  host().setTimeScale(1.0f);
}

void Rotate::onFrame() {
  object().setLocalEulerAngles(object().localEulerAngles() +
                               engine::Vec3{0, speed * host().time().deltaTime, 0});
  const auto& touches = host().input().touches;
  if (touches.empty()) return;
  const engine::Touch& touch = touches.front();
  if (touch.phase == engine::TouchPhase::Began) {
    initialPos = touch.position;
  } else if (touch.phase == engine::TouchPhase::Ended) {
    finalPos = touch.position;
    // A swipe to the left turns the positive way; anything else, a tap included, the negative way.
    speed = finalPos.x < initialPos.x ? kSwipeSpeed : -kSwipeSpeed;
  }
}

void rotationz::describe(engine::ClassDescription<rotationz>&) {}

void rotationz::onFrame() {
  object().rotateAround({0, 0, 0}, engine::kUp, kOrbitSpeed * host().time().deltaTime);
}

void helirotations::describe(engine::ClassDescription<helirotations>& d) {
  d.field("x", &helirotations::x).field("y", &helirotations::y).field("z", &helirotations::z);
}

void helirotations::onFrame() {
  object().setLocalEulerAngles(object().localEulerAngles() + engine::Vec3{x, y, z});
}

void moveinforwardss::describe(engine::ClassDescription<moveinforwardss>& d) {
  d.field("x", &moveinforwardss::x).field("y", &moveinforwardss::y).field("z", &moveinforwardss::z);
}

void moveinforwardss::onFrame() { object().translateLocal({x, y, z}); }

KORVALEN_REGISTER(Rotate);
KORVALEN_REGISTER(rotationz);
KORVALEN_REGISTER(helirotations);
KORVALEN_REGISTER(moveinforwardss);
