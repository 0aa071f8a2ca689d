// Input as the game sees it in one frame: touches, keys that went down, held input and named axes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Back, Count };

struct InputState {
  std::vector<Touch> touches;
  bool keyDown[static_cast<int>(Key::Count)]{};
  bool anyHeld = false;
  float horizontal = 0;  // the "Horizontal" axis, -1 to 1
  float vertical = 0;    // the "Vertical" axis, -1 to 1
  // Flight buttons held this frame: fire (touch fire button, Space, left mouse, a controller's
  // trigger) and boost (Shift, a controller's shoulder button).
  bool fireHeld = false;
  bool boostHeld = false;
  // A second stick (mouse motion or a controller's right stick), -1 to 1 on each axis, for looking
  // and fine aim; the flight adds it to the first.
  Vec2 look{0, 0};

  int touchCount() const { return static_cast<int>(touches.size()); }
  bool getKeyDown(Key k) const { return keyDown[static_cast<int>(k)]; }
  float axis(std::string_view name) const {
    if (name == "Horizontal") return horizontal;
    if (name == "Vertical") return vertical;
    if (name == "Look X") return look.x;
    if (name == "Look Y") return look.y;
    return 0;
  }
  // Named buttons held this frame: "Fire" and "Boost".
  bool held(std::string_view name) const {
    if (name == "Fire") return fireHeld;
    if (name == "Boost") return boostHeld;
    return false;
  }
  // The end of a frame: keys that went down are spent; a touch that began is now held still, and one
  // that ended is gone.
  void clearFrameEvents() {
    for (auto& k : keyDown) k = false;
    for (size_t i = 0; i < touches.size();) {
      Touch& t = touches[i];
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        touches.erase(touches.begin() + static_cast<long>(i));
        continue;
      }
      t.phase = TouchPhase::Stationary;
      ++i;
    }
  }
};

}  // namespace engine
