#include "app/headless_host.h"

#include <cmath>

#include "app/menu_demo.h"
#include "platform/ads/simulated_ads.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/openal/openal_audio.h"
#include "platform/sqlite/sqlite_progress_store.h"

namespace app {

std::filesystem::path HeadlessHost::builtInAssets() {
#ifdef KORVALEN_ASSETS_DIR
  return KORVALEN_ASSETS_DIR;
#else
  return "assets";
#endif
}

HeadlessHost::HeadlessHost(const HeadlessOptions& options) {
  const auto dataDir =
      options.dataDir.empty() ? engine::SqliteProgressStore::defaultDataDir() : options.dataDir;
  store_ = engine::SqliteProgressStore::open(engine::SqliteProgressStore::fileInDataDir(dataDir));
  if (options.physics) physics_ = std::make_unique<engine::BulletPhysics>();
  if (options.audio && options.outputAudio)
    output_ = options.outputAudio();
  else if (options.audio)
    audio_ = engine::OpenALAudio::openLoopback();
  ads_ = std::make_unique<engine::SimulatedAds>(options.adMode, options.ads, options.seed);
  engine::EngineServices services;
  services.store = store_.get();
  services.physics = physics_.get();
  services.audio = output_ ? output_.get() : audio_.get();
  services.firstAds = &ads_->first();
  services.secondAds = &ads_->second();
  services.assetsDir = options.assetsDir.empty() ? builtInAssets() : options.assetsDir;
  services.seed = options.seed;
  engine_ = std::make_unique<engine::Engine>(services);
  // Adverts are answered on the networks' thread and handled in the frame loop; while a full-screen
  // advert is up the game behind it stands still.
  ads_->connect([e = engine_.get()](std::function<void()> event) { e->post(std::move(event)); });
  engine_->setFrameHold([a = ads_.get()] { return a->fullScreenUp(); });
  menuDemo_ = std::make_unique<MenuDemo>(true);
  engine_->onFrameEnd = [this](float dt) {
    if (audio_) mixFrame(dt);
    // The controls for the next frame: a scenario's `input` lines stay as they are written.
    if (menuDemo_) menuDemo_->beforeFrame(*engine_);
  };
}

void HeadlessHost::mixFrame(float dt) {
  // The loopback device only mixes when asked: mix one frame's worth so sounds play out in game time.
  const int frames = std::max(1, static_cast<int>(std::lround(dt * audio_->sampleRate())));
  mix_.resize(static_cast<size_t>(frames) * 2);
  audio_->render(mix_.data(), frames);
  double sum = 0;
  for (float s : mix_) sum += double(s) * s;
  lastLoudness_ = static_cast<float>(std::sqrt(sum / mix_.size()));
  peakLoudness_ = std::max(peakLoudness_, lastLoudness_);
}

void HeadlessHost::flyMenuDemo(bool on) {
  if (!on)
    menuDemo_.reset();
  else if (!menuDemo_)
    menuDemo_ = std::make_unique<MenuDemo>(true);
}

HeadlessHost::~HeadlessHost() {
  // The ad thread stops first, so nothing is posted to a host on its way out; then the engine goes:
  // its objects hand their bodies and voices back to the backends.
  ads_->stop();
  engine_.reset();
}

}  // namespace app
