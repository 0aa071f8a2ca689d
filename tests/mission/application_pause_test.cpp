// Leaving the game during a mission (the window's focus lost, minimised, or the Back key) pauses it
// as the pause button does: the mission's flow controller takes the application-pause hook. The
// pause panel shows and game time stops; a second pause, or one on another screen, asks for nothing
// more.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "state/keys.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// The pause button's click sound counts its presses (each press also asks for an advert).
int clicks(engine::Engine& e) {
  return e.findByPath("SoundEffects")->component<engine::AudioSource>()->plays;
}

TEST(ApplicationPauseTest, MissionPausesThroughItsFlowControllerOnce) {
  TestWorld w;
  engine::Engine& e = w.engine();
  ASSERT_TRUE(e.loadSceneNow("GamePlay"));
  w.frames(3);
  engine::SceneObject* panel = e.findByPath("Canvas/Paused");
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->activeSelf());
  ASSERT_NE(w.store().getInt(keys::pausedd), 10);
  const int before = clicks(e);

  e.pauseApplication();
  e.pauseApplication();  // minimised right after losing focus, before the next frame
  // Like a button press, the pause runs in the next frame.
  EXPECT_FALSE(panel->activeSelf());
  w.frames(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(e.time().timeScale, 0.0f);
  EXPECT_EQ(w.store().getInt(keys::pausedd), 10);
  EXPECT_EQ(clicks(e), before + 1);
  // Already paused: another loss does not press pause again.
  e.pauseApplication();
  w.frames(1);
  EXPECT_EQ(clicks(e), before + 1);

  // Resume works as from the pause panel, and a later loss pauses again.
  for (engine::Behaviour* b : e.behavioursOfClass("failedcompletepaused", false))
    b->classInfo().operation("resumeFn")->call(*b, {});
  w.frames(1);
  EXPECT_EQ(e.time().timeScale, 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  const int resumed = clicks(e);
  e.pauseApplication();
  w.frames(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(clicks(e), resumed + 1);
}

TEST(ApplicationPauseTest, OtherScenesAndEndScreensAreLeftAlone) {
  TestWorld w;
  engine::Engine& e = w.engine();
  e.pauseApplication();  // no scene at all
  w.frames(1);
  ASSERT_TRUE(e.loadSceneNow("MainMenuFinal"));
  w.frames(3);
  e.pauseApplication();
  w.frames(1);
  EXPECT_EQ(e.time().timeScale, 1.0f);

  // A mission whose end screen is up ("pausedd" 10) stays on it.
  ASSERT_TRUE(e.loadSceneNow("GamePlay"));
  w.frames(3);
  w.store().setInt(keys::pausedd, 10);
  e.pauseApplication();
  w.frames(1);
  EXPECT_FALSE(e.findByPath("Canvas/Paused")->activeSelf());
  EXPECT_EQ(e.time().timeScale, 1.0f);
}

}  // namespace
