// Turns SDL's events into the game's input for one frame: touches (fingers, and the mouse as a single
// touch), the Back key (Escape, the system Back key, a controller's B or Back button), "any input
// held", and the "Horizontal" and "Vertical" axes from the arrows, WASD or a controller's left stick.
// Controllers are opened and closed as they are plugged in and out.
#pragma once

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/input.h"

namespace sdl {

class InputMapper {
 public:
  InputMapper() = default;
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Window geometry, for turning finger (0..1) and mouse (window points) positions into pixels.
  void setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);
  // Starts a new frame: touches that ended are dropped, the others become stationary.
  void beginFrame();
  // True when the event was input and is now accounted for.
  bool handle(const SDL_Event& event);
  // Writes the frame's input into the engine's state (step 1 of the frame).
  void writeTo(engine::InputState& input) const;
  // The Back key went down in this frame.
  bool backPressed() const { return backDown_; }
  // Forgets everything held (on focus loss: a key released elsewhere never reaches us).
  void releaseAll();

  // Stick travel below this fraction reads as 0.
  static constexpr float kStickDeadZone = 0.2f;

 private:
  struct TrackedTouch {
    std::int64_t key;  // the device's finger, or kMouseKey
    engine::Touch touch;
    bool upPending = false;  // lifted in the same frame it went down: ends next frame
  };
  TrackedTouch* find(std::int64_t key);
  void touchDown(std::int64_t id, float x, float y);
  void touchMove(std::int64_t id, float x, float y);
  void touchUp(std::int64_t id, float x, float y);
  engine::Vec2 fromPoints(float x, float y) const;
  void openController(int deviceIndex);
  void closeController(SDL_JoystickID id);

  static constexpr std::int64_t kMouseKey = INT64_MIN;
  int freeTouchId() const;

  std::vector<TrackedTouch> touches_;
  bool backDown_ = false;
  int keysHeld_ = 0;
  int buttonsHeld_ = 0;
  bool keyState_[SDL_NUM_SCANCODES]{};
  float stickX_ = 0, stickY_ = 0;
  // The controller's fire and boost controls (A or the right trigger; X or the left trigger) and its
  // right stick for looking.
  bool padFire_ = false, padBoost_ = false;
  float fireTrigger_ = 0, boostTrigger_ = 0;
  float lookX_ = 0, lookY_ = 0;
  std::vector<SDL_GameController*> controllers_;
  float pointToPixelX_ = 1, pointToPixelY_ = 1;
  int pixelsWide_ = 1280, pixelsHigh_ = 720;
};

}  // namespace sdl
