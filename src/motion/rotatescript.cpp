/*
 * Applies three exposed angles as one local rotation per frame, unscaled by frame time, so spin
 * follows frame rate.
 */
#include "motion/rotatescript.h"

#include "engine/scene_object.h"

void rotatescript::describe(engine::ClassDescription<rotatescript>& d) {
  d.field("xAngle", &rotatescript::xAngle)
      .field("yAngle", &rotatescript::yAngle)
      .field("zAngle", &rotatescript::zAngle);
}

void rotatescript::onFrame() { object().rotateLocal({xAngle, yAngle, zAngle}); }

KORVALEN_REGISTER(rotatescript);
