// The game without a window or sound card: the real store, physics and (loopback) audio around the
// engine, frames stepped at a fixed frame time. Used by the headless runner, the demo and tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/ads/ad_context.h"
#include "platform/ads/ad_settings.h"

namespace engine {
class SqliteProgressStore;
class BulletPhysics;
class OpenALAudio;
class SimulatedAds;
}  // namespace engine

namespace app {

class MenuDemo;

struct HeadlessOptions {
  std::filesystem::path dataDir;    // empty: the user's data folder
  std::filesystem::path assetsDir;  // empty: the assets the game was built with
  std::uint32_t seed = 5489u;
  bool physics = true;
  bool audio = true;
  // With audio: where the sound goes instead of the loopback device whose mix is pulled once a frame
  // (the window's output device); nullptr runs silent.
  std::function<std::unique_ptr<engine::AudioBackend>()> outputAudio;
  // The simulated ad networks answer only when a scenario tells them to (scripted), or on their own
  // after their settings' delays (timed, in the window), with these settings for anything timed.
  engine::AdSettings ads;
  engine::AdMode adMode = engine::AdMode::Scripted;
};

class HeadlessHost {
 public:
  explicit HeadlessHost(const HeadlessOptions& options);
  ~HeadlessHost();

  engine::Engine& engine() { return *engine_; }
  engine::SqliteProgressStore& store() { return *store_; }
  engine::OpenALAudio* audio() { return audio_.get(); }
  engine::SimulatedAds& ads() { return *ads_; }
  // Loudness (RMS) of the sound mixed during the last frame, 0 when silent or without audio.
  float lastFrameLoudness() const { return lastLoudness_; }
  float peakLoudness() const { return peakLoudness_; }
  void resetPeakLoudness() { peakLoudness_ = 0; }

  static std::filesystem::path builtInAssets();

  // Whether this host flies the menu's demo at the end of each frame (on by default); a host that
  // reads the player's devices before each frame (the window) flies it there instead.
  void flyMenuDemo(bool on);

 private:
  void mixFrame(float dt);

  std::unique_ptr<engine::SqliteProgressStore> store_;
  std::unique_ptr<engine::BulletPhysics> physics_;
  std::unique_ptr<engine::OpenALAudio> audio_;
  std::unique_ptr<engine::AudioBackend> output_;
  std::unique_ptr<engine::SimulatedAds> ads_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<MenuDemo> menuDemo_;
  std::vector<float> mix_;
  float lastLoudness_ = 0;
  float peakLoudness_ = 0;
};

}  // namespace app
