// Leaving the window during a mission pauses it as the pause button does: the pause panel shows and
// game time stops; a second focus loss, or one on another screen, asks for nothing more.
#include "app/focus_pause.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "state/keys.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

TEST(FocusPauseTest, MissionPausesThroughItsPauseHandlerOnce) {
  TestWorld w;
  engine::Engine& e = w.engine();
  ASSERT_TRUE(e.loadSceneNow("GamePlay"));
  w.frames(3);
  engine::SceneObject* panel = e.findByPath("Canvas/Paused");
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->activeSelf());
  ASSERT_NE(w.store().getInt(keys::pausedd), 10);

  EXPECT_TRUE(app::pauseMission(e));
  // Like a button press, the pause runs in the next frame.
  EXPECT_FALSE(panel->activeSelf());
  w.frames(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(e.time().timeScale, 0.0f);
  EXPECT_EQ(w.store().getInt(keys::pausedd), 10);
  // Already paused: a second focus loss does not press pause again (each press asks for an advert).
  EXPECT_FALSE(app::pauseMission(e));
}

TEST(FocusPauseTest, TwoLossesInOneFramePauseOnce) {
  TestWorld w;
  engine::Engine& e = w.engine();
  ASSERT_TRUE(e.loadSceneNow("GamePlay"));
  w.frames(3);
  // The pause button's click sound counts its presses.
  engine::AudioSource* clicks = e.findByPath("SoundEffects")->audioSource();
  ASSERT_NE(clicks, nullptr);
  const int playsBefore = clicks->plays;
  EXPECT_TRUE(app::pauseMission(e));
  EXPECT_TRUE(app::pauseMission(e));  // minimised right after losing focus, before the next frame
  w.frames(1);
  EXPECT_EQ(w.store().getInt(keys::pausedd), 10);
  EXPECT_EQ(clicks->plays, playsBefore + 1);
  // Resume works as from the pause panel.
  for (engine::Behaviour* b : e.behavioursOfClass("failedcompletepaused", false))
    b->classInfo().operation("resumeFn")->call(*b, {});
  w.frames(1);
  EXPECT_EQ(e.time().timeScale, 1.0f);
  EXPECT_FALSE(e.findByPath("Canvas/Paused")->activeSelf());
}

TEST(FocusPauseTest, OtherScenesAndScenesWithoutAPauseHandlerAreLeftAlone) {
  TestWorld w;
  engine::Engine& e = w.engine();
  EXPECT_FALSE(app::pauseMission(e));  // no scene at all
  e.createObject("Empty");
  w.frames(1);
  EXPECT_FALSE(app::pauseMission(e));
  EXPECT_EQ(e.time().timeScale, 1.0f);
}

}  // namespace
