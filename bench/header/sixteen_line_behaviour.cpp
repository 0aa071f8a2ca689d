// A behaviour the size most of ours are, to measure what including the behaviour header costs.
#include "engine/behaviour.h"

class Bobber : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Bobber)
 public:
  float height = 1;
  void onFrame() override {
    const engine::Vec3 p = object().localPosition();
    object().setLocalPosition(p + engine::Vec3{0, height * host().time().deltaTime, 0});
    if (host().store().getInt("Bobbing") == 0) engine::Log::info("bob: resting");
  }
  void Rest() { callLater("Rest", 1); }
};
void Bobber::describe(engine::ClassDescription<Bobber>& d) { d.field("height", &Bobber::height).op("Rest", &Bobber::Rest); }
KORVALEN_REGISTER(Bobber);
