#include <gtest/gtest.h>

#include <map>

#include "engine/audio_backend.h"
#include "engine/engine.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "support/test_world.h"

namespace {

// Keeps the last place and velocity the host gave each voice, and the listener's velocity.
class PlacingAudio : public engine::AudioBackend {
 public:
  std::map<engine::VoiceId, engine::AudioVec> places, velocities;
  engine::AudioVec listenerVelocity;

  engine::ClipId loadClip(const std::string&, std::string&) override { return 1; }
  engine::VoiceId createVoice() override { return ++voices_; }
  void destroyVoice(engine::VoiceId) override {}
  void play(engine::VoiceId, engine::ClipId, bool) override {}
  void stop(engine::VoiceId) override {}
  void playOneShot(engine::VoiceId, engine::ClipId, float) override {}
  void setGain(engine::VoiceId, float) override {}
  bool isPlaying(engine::VoiceId) const override { return false; }
  void setMasterVolume(float) override {}
  void setMasterPause(bool) override {}
  void update() override {}
  void placeVoice(engine::VoiceId voice, engine::AudioVec at) override { places[voice] = at; }
  void setVoiceVelocity(engine::VoiceId voice, engine::AudioVec v) override { velocities[voice] = v; }
  void setListenerVelocity(engine::AudioVec v) override { listenerVelocity = v; }

 private:
  engine::VoiceId voices_ = 0;
};

// A voice heard from its object's place is told how fast that place moves, and so is the listener,
// so what moves changes pitch; standing time moves nothing, and a jump counts as no faster than a
// missile flies.
TEST(SpatialAudio, VoicesAndTheListenerAreToldHowFastTheyMove) {
  struct Case {
    const char* label;
    engine::Vec3 step;  // how far the object and the listener move in one frame of 1/60 s
    float timeScale;
    engine::Vec3 velocity;
  };
  const Case cases[] = {
      {"flying ahead", {0, 0, 0.5f}, 1, {0, 0, 30}},
      {"climbing left", {-0.25f, 0.25f, 0}, 1, {-15, 15, 0}},
      {"time standing still", {0, 0, 0.5f}, 0, {0, 0, 0}},
      {"a jump", {0, 0, 100}, 1, {0, 0, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlacingAudio device;
    auto store = engine::SqliteProgressStore::open(
        engine::SqliteProgressStore::fileInDataDir(testing_support::freshTempDir("spatial_audio")));
    engine::Engine host({.store = store.get(), .audio = &device, .assetsDir = {}});
    engine::SceneObject& o = host.createObject("Missile");
    engine::AudioSource& source = o.addComponent<engine::AudioSource>();
    source.spatial = true;
    source.clip = "missile_loop";
    o.setPosition({10, 20, 30});
    host.setListener({0, 0, 0}, engine::kIdentity);
    source.play();
    host.frame(1.0f / 60);
    host.setTimeScale(c.timeScale);
    o.setPosition(o.position() + c.step);
    host.setListener(c.step, engine::kIdentity);
    host.frame(1.0f / 60);
    ASSERT_EQ(device.places.size(), 1u);
    const engine::AudioVec at = device.places.begin()->second, v = device.velocities.begin()->second;
    EXPECT_FLOAT_EQ(at.z, 30 + c.step.z);
    for (const engine::AudioVec& got : {v, device.listenerVelocity}) {
      EXPECT_NEAR(got.x, c.velocity.x, 0.01f);
      EXPECT_NEAR(got.y, c.velocity.y, 0.01f);
      EXPECT_NEAR(got.z, c.velocity.z, 0.01f);
    }
  }
}

}  // namespace
