/*
 * Keeps the player's render quality in the progress store and hands it to the host. The keeper
 * copies the stored value across every frame, so a change written elsewhere takes effect without a
 * notice. While nothing is stored and frame times are real, it measures frames first and stores
 * the result, which ends the measuring because a choice then exists.
 */
#include "world/looks/render_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/keys.h"

namespace world {

using engine::RenderQuality;

RenderQuality RenderQualitySetting::read(const engine::ProgressStore& store) {
  // A missing or out-of-range number reads as medium, so callers always get a valid setting.
  const int v = store.getInt(keys::renderQuality, int(RenderQuality::Medium));
  return v >= int(RenderQuality::Low) && v <= int(RenderQuality::High) ? RenderQuality(v)
                                                                       : RenderQuality::Medium;
}

// Tells a stored medium apart from the medium that reading an empty store gives.
bool RenderQualitySetting::chosen(const engine::ProgressStore& store) {
  return store.hasKey(keys::renderQuality);
}

void RenderQualitySetting::write(engine::ProgressStore& store, RenderQuality quality) {
  store.setInt(keys::renderQuality, int(quality));
}

void RenderQualitySetting::step(engine::ProgressStore& store) {
  // Wraps round after the last setting: (2 + 1) % 3 goes back to 0.
  write(store, RenderQuality((int(read(store)) + 1) % 3));
}

RenderQuality RenderQualitySetting::forFrameTime(float milliseconds) {
  // Below 6 ms there is room for four samples a pixel and the denser effects; up to a 60 Hz display's
  // frame the medium setting holds; slower than that the low one gives the frames back.
  if (!std::isfinite(milliseconds) || milliseconds <= 0) return RenderQuality::Medium;
  // The limits belong to the slower side: exactly 6 ms is medium and exactly 17.5 ms is low. A 60
  // Hz frame of about 16.7 ms stays medium.
  if (milliseconds < 6.0f) return RenderQuality::High;
  if (milliseconds < 17.5f) return RenderQuality::Medium;
  return RenderQuality::Low;
}

const char* RenderQualitySetting::name(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::Low:
      return "LOW";
    case RenderQuality::High:
      return "HIGH";
    default:
      return "MEDIUM";
  }
}

void RenderQualityKeeper::describe(engine::ClassDescription<RenderQualityKeeper>& d) {
  d.field("skipFrames", &RenderQualityKeeper::skipFrames)
      .field("measureFrames", &RenderQualityKeeper::measureFrames);
}

void RenderQualityKeeper::onStarted() {
  host().system().renderQuality = RenderQualitySetting::read(host().store());
}

void RenderQualityKeeper::onFrame() {
  engine::Host& e = host();
  if (!RenderQualitySetting::chosen(e.store()) && e.system().realFrameTimes) {
    // The first run: the typical (median) frame of this scene, drawn at the medium setting, decides.
    const int wanted = std::clamp(measureFrames, 1, int(samples_.size()));
    // The first `skipFrames` frames are only counted, then each frame adds one sample. Unscaled
    // time is used, so a change of game speed does not distort the measure.
    if (seen_++ >= skipFrames && measured_ < wanted)
      samples_[std::size_t(measured_++)] = e.time().unscaledDeltaTime;
    if (measured_ == wanted) {
      // Only the middle element needs its sorted place. Samples of 10, 30, 12, 11 and 13 ms give
      // 12, so a single slow frame does not push the choice down.
      std::nth_element(samples_.begin(), samples_.begin() + wanted / 2, samples_.begin() + wanted);
      const float ms = samples_[std::size_t(wanted / 2)] * 1000.0f;
      const RenderQuality q = RenderQualitySetting::forFrameTime(ms);
      RenderQualitySetting::write(e.store(), q);
      char line[80];
      std::snprintf(line, sizeof line, "render: quality %s chosen from a %.1f ms frame",
                    RenderQualitySetting::name(q), double(ms));
      engine::Log::info(line);
    }
  }
  // Runs after the measuring, so a setting chosen this frame is applied at once.
  e.system().renderQuality = RenderQualitySetting::read(e.store());
}

KORVALEN_REGISTER(RenderQualityKeeper);

}  // namespace world
