// A press on what scrolls up and down (a scroll group, a scroll grid, or both when one holds the
// other) and whether it has become a drag. It does once the pointer has gone more than a threshold up
// or down from where it went down, and stays one until let go; a sideways slip leaves a press a press.
// A drag scrolls by the pointer's movement, and the release that ends it clicks nothing.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/object_ref.h"

namespace sdl {

struct PressDrag {
  // Pointer travel (pixels, up or down) after which a press becomes a drag.
  static constexpr float kThreshold = 12.0f;

  std::uint64_t group = 0;  // the scroll group pressed (0: none)
  engine::ObjectRef grid;   // the scroll grid pressed
  float startY = 0;         // where the pointer went down
  bool moved = false;       // the press has become a drag

  bool holding() const { return group != 0 || static_cast<bool>(grid); }

  // The pointer is held at height y, having moved dy since the last frame: how far to scroll now
  // (0 while it is still a press, or when nothing is held).
  float follow(float y, float dy) {
    if (!holding()) return 0;
    if (std::fabs(y - startY) > kThreshold) moved = true;
    return moved ? dy : 0;
  }

  // The pointer is let go: nothing is dragged any more. `moved` stays, for the release's click test.
  void letGo() {
    group = 0;
    grid = {};
  }
};

}  // namespace sdl
