// Wreck pushes, the failure and camera-shake kicks, and explosion sounds that follow the sound mode.
#include <gtest/gtest.h>

#include <string>

#include "audio/sound_manager.h"
#include "combat/addforse.h"
#include "combat/distroying_vehicles.h"
#include "combat/enemy_missile_script.h"
#include "combat/explosion_sound.h"
#include "combat_support.h"
#include "state/keys.h"

namespace {

using combat_test::TempAssets;
using combat_test::TestWorld;
using engine::SceneObject;
using engine::Vec3;

// Returns the object still inactive: the caller adds its behaviour, sets the fields and then
// activates it. Gravity is off, so gravity adds nothing to the body's motion.
SceneObject& floatingBody(TestWorld& w, const std::string& name) {
  auto& o = w.object(name);
  o.setActive(false);
  o.addComponent<engine::RigidBody>().useGravity = false;
  return o;
}

TEST(WreckPush, PushesOnceWhenStartedInContinuousForceMode) {
  struct Case {
    const char* what;
    int x, y, z;
    bool enabledInScene;
    int pushes;
  };
  // The zero row expects no push at all, not a push of size zero, so the count tells the two
  // apart.
  const Case cases[] = {
      {"enabled from the start", 3, -4, 500, true, 1},
      {"enabled later", 0, 700, 0, false, 1},
      {"zero force", 0, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    auto& part = floatingBody(w, "Part");
    auto& push = w.add<addforse>(part, c.enabledInScene);
    push.x = c.x;
    push.y = c.y;
    push.z = c.z;
    part.setActive(true);
    w.frames(3);
    // A behaviour that is disabled in the scene must not push during the first three frames.
    // Enabling it then gives its single push, and the frames after that add no more.
    if (!c.enabledInScene) {
      EXPECT_EQ(part.component<engine::RigidBody>()->pushes, 0);
      push.setEnabled(true);
      w.frames(3);
    }
    const auto& rb = *part.component<engine::RigidBody>();
    EXPECT_EQ(rb.pushes, c.pushes);
    // The vector must arrive unchanged in the force total, with the impulse total at zero. That
    // pins the force mode as well as the amount.
    EXPECT_EQ(rb.totalForce, Vec3(c.x, c.y, c.z));
    EXPECT_EQ(rb.totalImpulse, Vec3(0, 0, 0));
  }
}

TEST(WreckPush, FirstFrameOfTheScenePushes) {
  TestWorld w;
  auto& part = floatingBody(w, "Part");
  w.add<addforse>(part).y = 600;
  part.setActive(true);
  w.frames(1);
  EXPECT_EQ(part.component<engine::RigidBody>()->totalForce, Vec3(0, 600, 0));
  // Only one frame has run, so the push has to come before that frame's physics step for the body
  // to be moving already.
  EXPECT_GT(part.component<engine::RigidBody>()->velocity().y, 0) << "the force reached the simulation";
}

// The members depend on their order: the body is made in w, and the kick is added while the body
// is still inactive. SetUp sets both flags to 0 before activating it, so no kick comes from an
// unset value.
class WreckKickTest : public ::testing::Test {
 protected:
  TestWorld w;
  SceneObject& body = floatingBody(w, "Wreck");
  distroyingVehicles& kick = w.add<distroyingVehicles>(body);

  void SetUp() override {
    w.store().setInt(keys::CompleteFailed, 0);
    w.store().setInt(keys::Camerashaking, 0);
    kick.onetimee = true;  // the start clears it whatever the scene says
    body.setActive(true);
    w.frames(1);
  }
  Vec3 impulses() const { return body.component<engine::RigidBody>()->totalImpulse; }
};

// Both contacts happen before a frame runs, and they raise a flag rather than add up. The wreck
// answers with one kick of 30000, not 60000, and the flag is back at 0 afterwards.
TEST_F(WreckKickTest, TwoMissilesInOneFrameShakeOnce) {
  TestWorld& world = w;
  for (int i = 0; i < 2; ++i) {
    auto& missile = world.object("Missile");
    auto& m = world.add<EnemyMissileScript>(missile);
    m.onTriggerContact(combat_test::tagged(world, "Road"));
  }
  w.frames(1);
  EXPECT_EQ(w.store().getInt(keys::Camerashaking), 0);
  EXPECT_EQ(impulses(), Vec3(0, 30000, 0));
  w.frames(3);
  EXPECT_EQ(body.component<engine::RigidBody>()->pushes, 1);
  EXPECT_EQ(body.component<engine::RigidBody>()->totalForce, Vec3(0, 0, 0));
}

TEST_F(WreckKickTest, FailureKicksOnceAndShakesStillAdd) {
  EXPECT_EQ(kick.rb.get(), body.component<engine::RigidBody>());
  // 10 is the value for success and 100 the one for failure, so the kick must test for the exact
  // value and not just for anything other than zero.
  w.store().setInt(keys::CompleteFailed, 10);
  w.frames(2);
  EXPECT_EQ(body.component<engine::RigidBody>()->pushes, 0) << "success is not failure";
  w.store().setInt(keys::CompleteFailed, 100);
  // The flag stays at 100 for all five frames, so onetimee is what keeps the kick of 50000 from
  // repeating.
  w.frames(5);
  EXPECT_EQ(impulses(), Vec3(0, 50000, 0));
  EXPECT_TRUE(kick.onetimee);
  for (int shake = 0; shake < 2; ++shake) {
    w.store().setInt(keys::Camerashaking, 100);
    w.frames(2);
  }
  // The failure kick and two shakes make 50000 + 2 * 30000 = 110000 in three pushes. The spent
  // onetimee does not block shakes.
  EXPECT_EQ(impulses(), Vec3(0, 110000, 0));
  EXPECT_EQ(body.component<engine::RigidBody>()->pushes, 3);
}

TEST_F(WreckKickTest, OnlyOneWreckTakesEachShake) {
  auto& other = floatingBody(w, "OtherWreck");
  w.add<distroyingVehicles>(other);
  other.setActive(true);
  // The second wreck gets a frame to start before the shake is raised, as the first one did in
  // SetUp.
  w.frames(1);
  w.store().setInt(keys::Camerashaking, 100);
  w.frames(2);
  // The wrecks share one flag, and whichever takes the shake clears it for the other. Adding both
  // totals keeps the check independent of which one runs first.
  EXPECT_EQ(impulses() + other.component<engine::RigidBody>()->totalImpulse, Vec3(0, 30000, 0));
}

// An explosion effect cloned from a template whose sound source starts disabled, heard through the
// loopback mixer.
TEST(ExplosionSoundTest, SoundsOnlyWhileTheSoundModeIsOn) {
  // The source is disabled in the template, so playOnStart alone does not make it sound.
  // ExplosionSound has to enable it first, and only if the sound mode allows it.
  const TempAssets assets({{"Bang", R"({"name": "Bang", "components": [
          {"type": "AudioSource", "clip": "explosion", "playOnStart": true, "enabled": false},
          {"type": "ExplosionSound"}]})"}},
                          /*withSounds=*/true);
  struct Case {
    const char* what;
    bool manager;
    int soundMode;
    bool heard;
  };
  // The last row has no SoundManager, so its soundMode is never used. Without a manager the effect
  // must stay silent.
  const Case cases[] = {
      {"sound on", true, 1, true}, {"sound off", true, 0, false}, {"no manager", false, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w({.physics = false, .audio = true, .assetsDir = assets.dir()});
    // The manager and its mode are set before the clone is made, so the effect finds them when it
    // starts.
    if (c.manager) w.add<SoundManager>(w.object("SoundManager")).soundMode = c.soundMode;
    const engine::ObjectRef bang = w.engine().clone("Bang", {0, 0, 0}, engine::kIdentity);
    w.frames(10);
    engine::AudioSource* source = bang->component<engine::AudioSource>();
    EXPECT_EQ(source->enabled, c.heard);
    EXPECT_EQ(source->plays, c.heard ? 1 : 0);
    // Looks at the mixed output as well as the source's own counters, so a source that counts a
    // play but gives no sound still fails.
    EXPECT_EQ(w.host().peakLoudness() > 0.0f, c.heard);
  }
}

}  // namespace
