// The autopilot's demo in the window: before each frame it takes the axes and the fire and boost
// buttons and leaves the player's other input alone; it lets go once the mission is over or the
// player has left for another scene.
#include <gtest/gtest.h>

#include "app/autoplay_run.h"
#include "engine/engine.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

TEST(AutoplayDemoTest, FliesTheMissionToItsEndThenLetsGo) {
  TestWorld w;
  engine::Engine& e = w.engine();
  ASSERT_TRUE(app::startAutoplayMission(e, 1));
  app::AutoplayDemo demo;
  // The player's Escape this frame survives the pilot's hand on the controls.
  e.input().keyDown[static_cast<int>(engine::Key::Escape)] = true;
  demo.beforeFrame(e);
  EXPECT_TRUE(e.input().getKeyDown(engine::Key::Escape));
  e.input().keyDown[static_cast<int>(engine::Key::Escape)] = false;
  bool fired = false;
  for (int i = 0; i < 60 * 120 && demo.flying(); ++i) {
    demo.beforeFrame(e);
    fired = fired || e.input().fireHeld;
    w.frames(1);
  }
  EXPECT_TRUE(fired);
  demo.beforeFrame(e);
  EXPECT_FALSE(demo.flying());
  EXPECT_EQ(app::missionOutcome(e.store(), app::hasOutcomeController(e)), app::MissionOutcome::Won);
  // From here the controls are the player's.
  e.input().horizontal = 0.3f;
  e.input().fireHeld = false;
  for (int i = 0; i < 3; ++i) demo.beforeFrame(e);
  EXPECT_EQ(e.input().horizontal, 0.3f);
  EXPECT_FALSE(e.input().fireHeld);
}

TEST(AutoplayDemoTest, LetsGoWhenThePlayerLeavesTheMission) {
  TestWorld w;
  engine::Engine& e = w.engine();
  ASSERT_TRUE(app::startAutoplayMission(e, 1));
  app::AutoplayDemo demo;
  for (int i = 0; i < 30; ++i) {
    demo.beforeFrame(e);
    w.frames(1);
  }
  ASSERT_TRUE(demo.flying());
  ASSERT_TRUE(e.loadSceneNow("MainMenuFinal"));
  e.input().horizontal = -0.4f;
  demo.beforeFrame(e);
  EXPECT_FALSE(demo.flying());
  EXPECT_EQ(e.input().horizontal, -0.4f);
}

}  // namespace
