// The window's input: SDL events in, the game's frame input out. Events are built by hand, so no
// display is needed.
#include "platform/sdl/input_mapper.h"

#include <gtest/gtest.h>

namespace {

// The symbol and the scancode are set apart because the tests need both: Escape and Back are told
// by symbol, the steering keys by their place on the keyboard.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, and motion and button events keep x and y in different members, so the
  // one that fits `type` must be filled. Both are in window points, not pixels.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Plays one frame in the order the mapper needs: begin, events, then write. The mapper is held by
// reference, so a test can also call it between frames, and `state` carries over from one run to
// the next.
struct Frame {
  sdl::InputMapper& mapper;
  engine::InputState state;
  void run(std::initializer_list<SDL_Event> events) {
    mapper.beginFrame();
    for (const SDL_Event& e : events) mapper.handle(e);
    // The state outlives the frame, so the last frame's events are cleared before the new ones are
    // written.
    state.clearFrameEvents();
    mapper.writeTo(state);
  }
};

TEST(InputMapperTest, MouseIsOneTouchInPixelsThroughItsPhases) {
  sdl::InputMapper m;
  m.setWindowSize(640, 360, 1280, 720);  // a high-DPI window: two pixels a point
  Frame f{m, {}};
  f.run({mouse(SDL_MOUSEBUTTONDOWN, 100, 50)});
  ASSERT_EQ(f.state.touchCount(), 1);
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Began);
  // 100 * 1280 / 640 = 200, and 50 * 720 / 360 = 100.
  EXPECT_FLOAT_EQ(f.state.touches[0].position.x, 200);
  EXPECT_FLOAT_EQ(f.state.touches[0].position.y, 100);
  EXPECT_TRUE(f.state.anyHeld);
  // No event arrives, yet the touch stays in the list until the button comes up.
  f.run({});
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Stationary);
  f.run({mouse(SDL_MOUSEMOTION, 120, 50)});
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Moved);
  f.run({mouse(SDL_MOUSEBUTTONUP, 130, 50)});
  // The ended touch is reported for one more frame, at the place of release: 130 points is 260
  // pixels, though no motion event led there.
  ASSERT_EQ(f.state.touchCount(), 1);
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Ended);
  EXPECT_FLOAT_EQ(f.state.touches[0].position.x, 260);
  EXPECT_FALSE(f.state.anyHeld);
  f.run({});
  EXPECT_EQ(f.state.touchCount(), 0);
  // Moving the mouse with no button down is not a touch.
  f.run({mouse(SDL_MOUSEMOTION, 10, 10)});
  EXPECT_EQ(f.state.touchCount(), 0);
}

TEST(InputMapperTest, TapWithinOneFrameBeginsThenEnds) {
  sdl::InputMapper m;
  Frame f{m, {}};
  // A touch shows one phase per frame, so with both events in the same frame the end is held back
  // to the next; otherwise the game would miss the beginning.
  f.run({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
  ASSERT_EQ(f.state.touchCount(), 1);
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Began);
  f.run({});
  ASSERT_EQ(f.state.touchCount(), 1);
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Ended);
  f.run({});
  EXPECT_EQ(f.state.touchCount(), 0);
}

TEST(InputMapperTest, FingersGetSmallIdsAndPixelPositions) {
  sdl::InputMapper m;
  m.setWindowSize(1280, 720, 1280, 720);
  Frame f{m, {}};
  // The large SDL ids become 0 and 1. The first finger lands at 0.25 * 1280 = 320 and 0.5 * 720 =
  // 360; the second is outside on both axes.
  f.run({finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 9002, 1.5f, -1.0f)});
  ASSERT_EQ(f.state.touchCount(), 2);
  EXPECT_EQ(f.state.touches[0].id, 0);
  EXPECT_EQ(f.state.touches[1].id, 1);
  EXPECT_FLOAT_EQ(f.state.touches[0].position.x, 320);
  EXPECT_FLOAT_EQ(f.state.touches[0].position.y, 360);
  // Positions outside the window are held at its edge.
  EXPECT_FLOAT_EQ(f.state.touches[1].position.x, 1280);
  EXPECT_FLOAT_EQ(f.state.touches[1].position.y, 0);
  f.run({finger(SDL_FINGERUP, 9001, 0.25f, 0.5f)});
  // The frame before reports the finger as Ended; this one drops it, which frees its number.
  f.run({});
  // The first finger's number is free again for the next touch.
  f.run({finger(SDL_FINGERDOWN, 9003, 0.1f, 0.1f)});
  ASSERT_EQ(f.state.touchCount(), 2);
  // The place in the list is not the id: finger 9002 is still down and comes first with id 1, and
  // the new touch follows it with id 0.
  EXPECT_EQ(f.state.touches[1].id, 0);
  // A mouse event that SDL made from a finger is not a second touch.
  SDL_Event synthetic = mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  // SDL puts this value in `which` on mouse events it makes from touches.
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  f.run({synthetic});
  EXPECT_EQ(f.state.touchCount(), 2);
}

TEST(InputMapperTest, EscapeAndSystemBackAreTheBackKeyForOneFrame) {
  for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    sdl::InputMapper m;
    Frame f{m, {}};
    f.run({key(SDL_KEYDOWN, sym, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(f.state.getKeyDown(engine::Key::Escape)) << sym;
    EXPECT_TRUE(f.state.getKeyDown(engine::Key::Back)) << sym;
    EXPECT_TRUE(f.state.anyHeld);
    // Held, and the key repeats: not a new press.
    f.run({key(SDL_KEYDOWN, sym, SDL_SCANCODE_ESCAPE, true)});
    EXPECT_FALSE(f.state.getKeyDown(engine::Key::Escape));
    // A repeat adds no press, but the key still counts as held until its KEYUP.
    EXPECT_TRUE(f.state.anyHeld);
    f.run({key(SDL_KEYUP, sym, SDL_SCANCODE_ESCAPE)});
    EXPECT_FALSE(f.state.anyHeld);
  }
}

TEST(InputMapperTest, AxesFromKeysAndStick) {
  struct Case {
    const char* what;
    std::vector<SDL_Scancode> held;
    Sint16 stickX, stickY;
    float horizontal, vertical;
  };
  // SDL's stick values grow downwards, so -32768 means up and must give +1. 3000 is about 0.09 of
  // full travel and reads as zero.
  const std::vector<Case> cases = {
      {"nothing", {}, 0, 0, 0, 0},
      {"right arrow", {SDL_SCANCODE_RIGHT}, 0, 0, 1, 0},
      {"A and W", {SDL_SCANCODE_A, SDL_SCANCODE_W}, 0, 0, -1, 1},
      {"left and right cancel", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 0, 0, 0},
      {"S is down", {SDL_SCANCODE_S}, 0, 0, 0, -1},
      {"stick pushed up and right", {}, 32767, -32768, 1, 1},
      {"stick inside the dead zone", {}, 3000, -3000, 0, 0},
      {"keys win over the stick", {SDL_SCANCODE_LEFT}, 32767, 0, -1, 0},
  };
  for (const Case& c : cases) {
    sdl::InputMapper m;
    Frame f{m, {}};
    // The steps of Frame::run are written out because the events depend on the case; `state` is
    // new, so there is nothing to clear.
    m.beginFrame();
    // With the symbol unknown, steering can only come from the scancode.
    for (SDL_Scancode sc : c.held) m.handle(key(SDL_KEYDOWN, SDLK_UNKNOWN, sc));
    SDL_Event ax{};
    ax.type = SDL_CONTROLLERAXISMOTION;
    ax.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    ax.caxis.value = c.stickX;
    m.handle(ax);
    // A controller reports each axis in its own event, so the mapper must remember X while Y
    // arrives.
    ax.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    ax.caxis.value = c.stickY;
    m.handle(ax);
    m.writeTo(f.state);
    EXPECT_NEAR(f.state.axis("Horizontal"), c.horizontal, 1e-4) << c.what;
    EXPECT_NEAR(f.state.axis("Vertical"), c.vertical, 1e-4) << c.what;
  }
}

TEST(InputMapperTest, FocusLossReleasesEverythingHeld) {
  sdl::InputMapper m;
  Frame f{m, {}};
  f.run({key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT), mouse(SDL_MOUSEBUTTONDOWN, 1, 1)});
  EXPECT_TRUE(f.state.anyHeld);
  m.releaseAll();
  f.state.clearFrameEvents();
  // Written without a beginFrame, to see what releaseAll itself leaves: the touch is Canceled, not
  // Ended, and is gone a frame later.
  m.writeTo(f.state);
  EXPECT_FALSE(f.state.anyHeld);
  EXPECT_EQ(f.state.axis("Horizontal"), 0);
  ASSERT_EQ(f.state.touchCount(), 1);
  EXPECT_EQ(f.state.touches[0].phase, engine::TouchPhase::Canceled);
  f.run({});
  EXPECT_EQ(f.state.touchCount(), 0);
  // The key coming up later (the window has focus again) does not go below zero.
  f.run({key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT), key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP)});
  // If the late release had taken a count of held keys to -1, pressing Up would only bring it back
  // to 0 and nothing would seem held.
  EXPECT_TRUE(f.state.anyHeld);
  EXPECT_EQ(f.state.axis("Vertical"), 1);
}

TEST(InputMapperTest, ControllerButtonsHoldAndBIsBack) {
  sdl::InputMapper m;
  Frame f{m, {}};
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  f.run({b});
  EXPECT_TRUE(f.state.getKeyDown(engine::Key::Back));
  EXPECT_TRUE(f.state.anyHeld);
  b.type = SDL_CONTROLLERBUTTONUP;
  f.run({b});
  EXPECT_FALSE(f.state.anyHeld);
  // An up without its down (pressed before the game started) leaves nothing held.
  f.run({b});
  SDL_Event a{};
  a.type = SDL_CONTROLLERBUTTONDOWN;
  a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  f.run({a});
  // The stray release before this must not cancel out the press of A.
  EXPECT_TRUE(f.state.anyHeld);
  EXPECT_FALSE(f.state.getKeyDown(engine::Key::Back));
}

// The dragon's fire and boost from the keyboard and a controller, and looking with the right stick.
TEST(InputMapperTest, FireBoostAndLookFromKeysAndController) {
  sdl::InputMapper m;
  Frame f{m, {}};
  f.run(
      {key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE), key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)});
  EXPECT_TRUE(f.state.fireHeld);
  EXPECT_TRUE(f.state.boostHeld);
  f.run({key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE), key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)});
  EXPECT_FALSE(f.state.fireHeld);
  EXPECT_FALSE(f.state.boostHeld);

  SDL_Event trigger{};
  trigger.type = SDL_CONTROLLERAXISMOTION;
  trigger.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // Triggers are axes, not buttons: 30000 of 32767 is about 0.92, far enough to count as fire.
  trigger.caxis.value = 30000;
  SDL_Event look{};
  look.type = SDL_CONTROLLERAXISMOTION;
  look.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
  look.caxis.value = -32767;  // pushed up
  SDL_Event boost{};
  boost.type = SDL_CONTROLLERBUTTONDOWN;
  boost.cbutton.button = SDL_CONTROLLER_BUTTON_X;
  f.run({trigger, look, boost});
  EXPECT_TRUE(f.state.fireHeld);
  EXPECT_TRUE(f.state.boostHeld);
  // As with the left stick, SDL's negative Y is up, and the look turns it positive.
  EXPECT_NEAR(f.state.look.y, 1.0f, 0.01f);
  EXPECT_TRUE(f.state.held("Fire"));

  // Focus lost: nothing stays held.
  m.releaseAll();
  // No new axis event comes in, so the trigger and stick values remembered from before must have
  // been dropped too.
  f.run({});
  EXPECT_FALSE(f.state.fireHeld);
  EXPECT_FALSE(f.state.boostHeld);
  EXPECT_EQ(f.state.look.y, 0.0f);
}

}  // namespace
