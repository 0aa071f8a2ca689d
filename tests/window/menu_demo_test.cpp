// The menu's demo as the window flies it: the player's devices write the controls every frame and
// the demo's pilot writes after them. A flight control of the player's own (a key or stick, a finger
// or the mouse on the FIRE button) takes the mission back for good; Escape does not.
#include "app/menu_demo.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "menu/menu_demo_button.h"
#include "support/test_world.h"
#include "world/flight/dragon_fire.h"

namespace {

using testing_support::TestWorld;

// What the devices write at the start of a frame when nothing is held.
void idleDevices(engine::InputState& in) {
  in.horizontal = in.vertical = 0;
  in.fireHeld = in.boostHeld = false;
}

struct Demo {
  TestWorld w;
  app::MenuDemo demo{false};

  Demo() {
    w.host().flyMenuDemo(false);  // this test is the window: it flies the demo before each frame
    engine::Engine& e = w.engine();
    EXPECT_TRUE(e.loadSceneNow("MainMenuFinal"));
    auto buttons = e.behavioursOfClass("MenuDemoButton", true);
    EXPECT_EQ(buttons.size(), 1u);
    if (!buttons.empty()) static_cast<MenuDemoButton*>(buttons[0])->startDemo();
  }
  // One frame of the window: the devices, then the demo, then the game.
  void frame(void (*player)(engine::InputState&) = nullptr) {
    engine::Engine& e = w.engine();
    idleDevices(e.input());
    if (player) player(e.input());
    demo.beforeFrame(e);
    w.frames(1);
  }
};

TEST(MenuDemoTest, TheButtonsMissionIsFlownUntilThePlayerTakesIt) {
  struct Case {
    const char* what;
    void (*player)(engine::InputState&);
  };
  const Case cases[] = {
      {"a steering key", [](engine::InputState& in) { in.horizontal = 1; }},
      {"the fire key", [](engine::InputState& in) { in.fireHeld = true; }},
      {"a finger on the FIRE button",
       [](engine::InputState& in) {
         if (in.touches.empty()) in.touches.push_back({7, {1110, 320}, engine::TouchPhase::Began});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Demo d;
    engine::Engine& e = d.w.engine();
    for (int i = 0; i < 101; ++i) d.frame();
    ASSERT_EQ(e.currentScene(), "GamePlay");
    for (int i = 0; i < 60 * 3; ++i) d.frame();
    EXPECT_FALSE(e.system().demoAsked());  // taken up when the mission came up
    ASSERT_TRUE(d.demo.flying());
    // Escape (the pause) is never a take-over.
    d.frame([](engine::InputState& in) { in.keyDown[static_cast<int>(engine::Key::Escape)] = true; });
    EXPECT_TRUE(d.demo.flying());
    for (int i = 0; i < 3; ++i) d.frame(c.player);
    EXPECT_FALSE(d.demo.flying());
    // From here the pilot writes nothing: the dragon flies on without firing.
    e.input().touches.clear();
    const int fired = e.findWithTag("Player")->behaviour<world::DragonFire>()->fired;
    for (int i = 0; i < 60 * 10; ++i) {
      d.frame();
      EXPECT_FALSE(e.input().fireHeld);
    }
    EXPECT_FALSE(d.demo.flying());
    EXPECT_EQ(e.findWithTag("Player")->behaviour<world::DragonFire>()->fired, fired);
  }
}

TEST(MenuDemoTest, WithoutThePlayerTheDemoWinsAndLetsGo) {
  Demo d;
  engine::Engine& e = d.w.engine();
  for (int i = 0; i < 60 * 30 && e.store().getInt("CompleteFailed") != 10; ++i) d.frame();
  EXPECT_EQ(e.store().getInt("CompleteFailed"), 10);
  d.frame();
  EXPECT_FALSE(d.demo.flying());
  EXPECT_EQ(e.store().getInt("totalCash"), 100);
}

// The DEMO button asks its own game's system: another game in the same process (a second host, a
// test beside it) whose mission comes up flies nothing.
TEST(MenuDemoTest, TheRequestBelongsToTheGameThatMadeIt) {
  Demo asked;  // its DEMO button pressed
  TestWorld other;
  other.host().flyMenuDemo(false);
  app::MenuDemo otherDemo{false};
  engine::Engine& e = other.engine();
  ASSERT_TRUE(e.loadSceneNow("MainMenuFinal"));
  otherDemo.beforeFrame(e);
  ASSERT_TRUE(e.loadSceneNow("GamePlay"));
  for (int i = 0; i < 5; ++i) {
    idleDevices(e.input());
    otherDemo.beforeFrame(e);
    other.frames(1);
  }
  EXPECT_FALSE(otherDemo.flying());
  // The one asked still flies its mission once it comes up.
  for (int i = 0; i < 104; ++i) asked.frame();
  EXPECT_TRUE(asked.demo.flying());
}

}  // namespace
