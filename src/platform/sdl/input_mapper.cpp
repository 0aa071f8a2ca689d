/*
 * Keeps what is held between frames and turns it into the engine's input. A frame runs beginFrame,
 * then handle for each event, then writeTo. Fingers and the left mouse button share one list of
 * touches in pixels, told apart by key, and each touch moves through its phases so that the game
 * sees a beginning before an end. Keys and controller controls are stored as flags, counts and
 * axis values that last until another event or releaseAll changes them.
 */
#include "platform/sdl/input_mapper.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace sdl {

namespace {

// Device 1 with finger 3 gives 1048576 ^ 3 = 1048579. The mask clears the sign bit, so a finger's
// key is never negative and cannot equal kMouseKey, which is INT64_MIN.
std::int64_t fingerKey(SDL_TouchID device, SDL_FingerID finger) {
  // Fingers are numbered per touch device; a machine rarely has more than one.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(device) << 20) ^
                                   static_cast<std::uint64_t>(finger)) &
         INT64_MAX;
}

float stickValue(Sint16 raw) {
  // The raw range reaches -32768, which would come out just below -1 without the clamp.
  const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  if (std::fabs(v) < InputMapper::kStickDeadZone) return 0;
  // Rescale so the axis starts from 0 at the edge of the dead zone.
  const float sign = v < 0 ? -1.0f : 1.0f;
  // With a dead zone of 0.2, a travel of 0.6 becomes 0.4 / 0.8 = 0.5 and full travel stays 1.
  // Without this the axis would jump from 0 to 0.2.
  return sign * (std::fabs(v) - InputMapper::kStickDeadZone) / (1 - InputMapper::kStickDeadZone);
}

}  // namespace

// SDL must still be running here. GameWindow's destructor calls SDL_Quit, so the mapper has to be
// destroyed before the window.
InputMapper::~InputMapper() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void InputMapper::setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh) {
  // An empty size is ignored and the last good scale kept, which also avoids a division by zero.
  if (pointsWide <= 0 || pointsHigh <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return;
  pointToPixelX_ = static_cast<float>(pixelsWide) / pointsWide;
  pointToPixelY_ = static_cast<float>(pixelsHigh) / pointsHigh;
  pixelsWide_ = pixelsWide;
  pixelsHigh_ = pixelsHigh;
}

void InputMapper::beginFrame() {
  // These touches were reported as finished in the previous frame, so they can go now.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const TrackedTouch& t) {
                                  return t.touch.phase == engine::TouchPhase::Ended ||
                                         t.touch.phase == engine::TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (TrackedTouch& t : touches_) {
    // A tap that went down and up within one frame was reported as Began; it becomes Ended now and
    // is dropped at the next beginFrame.
    if (t.upPending) {
      t.touch.phase = engine::TouchPhase::Ended;
      t.upPending = false;
    } else {
      t.touch.phase = engine::TouchPhase::Stationary;
    }
  }
  backDown_ = false;
}

InputMapper::TrackedTouch* InputMapper::find(std::int64_t key) {
  // Touches that have ended or wait to end do not match, so a second tap with the same key in one
  // frame starts a new touch. The pointer leads into touches_ and is good only until that list
  // changes.
  for (TrackedTouch& t : touches_)
    if (t.key == key && t.touch.phase != engine::TouchPhase::Ended && !t.upPending) return &t;
  return nullptr;
}

// With ids 0 and 2 in the list the answer is 1. A touch that ended in this frame keeps its number
// until beginFrame drops it.
int InputMapper::freeTouchId() const {
  // Like a phone: the lowest number no live touch uses.
  for (int id = 0;; ++id) {
    bool used = false;
    for (const TrackedTouch& t : touches_) used = used || t.touch.id == id;
    if (!used) return id;
  }
}

engine::Vec2 InputMapper::fromPoints(float x, float y) const {
  return {x * pointToPixelX_, y * pointToPixelY_};
}

void InputMapper::touchDown(std::int64_t key, float x, float y) {
  if (TrackedTouch* t = find(key)) {  // a down without its up (focus was elsewhere): carry on
    t->touch.position = {x, y};
    return;
  }
  TrackedTouch t{key, {}, false};
  t.touch.id = freeTouchId();
  t.touch.position = {x, y};
  t.touch.phase = engine::TouchPhase::Began;
  touches_.push_back(t);
}

void InputMapper::touchMove(std::int64_t key, float x, float y) {
  TrackedTouch* t = find(key);
  if (!t) return;
  t->touch.position = {x, y};
  // A touch that began in this frame stays Began and only takes the new position; otherwise the
  // game would never see it start.
  if (t->touch.phase != engine::TouchPhase::Began) t->touch.phase = engine::TouchPhase::Moved;
}

void InputMapper::touchUp(std::int64_t key, float x, float y) {
  TrackedTouch* t = find(key);
  if (!t) return;
  t->touch.position = {x, y};
  // The game must see the touch begin before it ends.
  if (t->touch.phase == engine::TouchPhase::Began)
    t->upPending = true;
  else
    t->touch.phase = engine::TouchPhase::Ended;
}

void InputMapper::releaseAll() {
  // Touches are marked Canceled, not erased, so that writeTo can still report their end; the next
  // beginFrame removes them.
  for (TrackedTouch& t : touches_) {
    t.touch.phase = engine::TouchPhase::Canceled;
    t.upPending = false;
  }
  std::fill(std::begin(keyState_), std::end(keyState_), false);
  // The counts are cleared together with the flags, or anyHeld would stay true with nothing held.
  keysHeld_ = 0;
  buttonsHeld_ = 0;
  stickX_ = stickY_ = 0;
  padFire_ = padBoost_ = false;
  fireTrigger_ = boostTrigger_ = 0;
  lookX_ = lookY_ = 0;
}

void InputMapper::openController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A controller already open is skipped, so that it is not listed twice and closed twice.
  for (SDL_GameController* c : controllers_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    engine::Log::info(std::string("input: controller connected: ") + (name ? name : "unnamed"));
  }
}

void InputMapper::closeController(SDL_JoystickID id) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
    engine::Log::info("input: controller disconnected");
    // What the unplugged controller held is no longer held.
    buttonsHeld_ = 0;
    stickX_ = stickY_ = 0;
    return;
  }
}

bool InputMapper::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc < 0 || sc >= SDL_NUM_SCANCODES) return false;
      const bool down = e.type == SDL_KEYDOWN;
      // Auto-repeat is left out, so holding Escape counts as one Back press.
      if (down && !e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        backDown_ = true;
      // Only a change of state moves the count. Repeats do not raise it, and a release that
      // arrives after releaseAll does not take it below zero.
      if (keyState_[sc] != down) {
        keyState_[sc] = down;
        keysHeld_ += down ? 1 : -1;
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // already seen as a finger
      // Other mouse buttons are reported as handled but start no touch.
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        const engine::Vec2 p = fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        touchDown(kMouseKey, p.x, p.y);
      } else {
        const engine::Vec2 p = fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        touchUp(kMouseKey, p.x, p.y);
      }
      return true;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      const engine::Vec2 p = fromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // With the button up there is no touch under kMouseKey, so plain hovering has no effect.
      touchMove(kMouseKey, p.x, p.y);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const std::int64_t key = fingerKey(e.tfinger.touchId, e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window, so 0.5 on a width of 1280 pixels is
      // 640.
      const float x = std::clamp(e.tfinger.x, 0.0f, 1.0f) * pixelsWide_;
      const float y = std::clamp(e.tfinger.y, 0.0f, 1.0f) * pixelsHigh_;
      if (e.type == SDL_FINGERDOWN)
        touchDown(key, x, y);
      else if (e.type == SDL_FINGERMOTION)
        touchMove(key, x, y);
      else
        touchUp(key, x, y);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // An added event carries a device index and a removed one an instance id, so the two values
      // are not interchangeable.
      openController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // The floor of 0 matters after releaseAll: the late release of a forgotten button would
      // otherwise make the count -1 and hide the next press from anyHeld.
      buttonsHeld_ = std::max(0, buttonsHeld_ + (down ? 1 : -1));
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) padFire_ = down;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X) padBoost_ = down;
      if (down &&
          (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK))
        backDown_ = true;
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = stickValue(e.caxis.value);
      // The stick's y grows downward; the game's "Vertical" grows upward.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -stickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) lookX_ = stickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) lookY_ = -stickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) fireTrigger_ = stickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) boostTrigger_ = stickValue(e.caxis.value);
      return true;
    default:
      return false;
  }
}

void InputMapper::writeTo(engine::InputState& input) const {
  input.touches.clear();
  bool touching = false;
  for (const TrackedTouch& t : touches_) {
    input.touches.push_back(t.touch);
    touching = touching ||
               (t.touch.phase != engine::TouchPhase::Ended && t.touch.phase != engine::TouchPhase::Canceled);
  }
  // These entries are only set here, not cleared; clearing them is left to the owner of the state.
  if (backDown_) {
    input.keyDown[static_cast<int>(engine::Key::Escape)] = true;
    input.keyDown[static_cast<int>(engine::Key::Back)] = true;
  }
  input.anyHeld = keysHeld_ > 0 || buttonsHeld_ > 0 || touching;
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keyState_[a] || keyState_[b]; };
  // Opposite keys cancel out to 0, and the stick then decides the axis.
  const float keyX = (held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1.0f : 0.0f) -
                     (held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1.0f : 0.0f);
  const float keyY = (held(SDL_SCANCODE_UP, SDL_SCANCODE_W) ? 1.0f : 0.0f) -
                     (held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S) ? 1.0f : 0.0f);
  // Keys win over the stick when both are used at once.
  input.horizontal = keyX != 0 ? keyX : stickX_;
  input.vertical = keyY != 0 ? keyY : stickY_;
  // Fire: Space or Ctrl, a controller's A or right trigger. Boost: Shift, X or the left trigger.
  // (The on-screen fire button is a touch the game's touch controls read for themselves.)
  input.fireHeld = held(SDL_SCANCODE_SPACE, SDL_SCANCODE_LCTRL) || keyState_[SDL_SCANCODE_RCTRL] ||
                   padFire_ || fireTrigger_ > 0.5f;
  // Trigger values are already rescaled past the dead zone, so 0.5 is reached at 0.6 of the
  // trigger's travel.
  input.boostHeld = held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT) || padBoost_ || boostTrigger_ > 0.5f;
  input.look = {lookX_, lookY_};
}

}  // namespace sdl
