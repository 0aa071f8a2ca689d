#include "platform/gl/resolution_scale.h"

#include <cmath>

namespace gl {

namespace {

// Frames after a change before the next is judged, so the average sees the new scale.
constexpr int kSettleFrames = 30;
// Quick frames in a row before the scale steps back up (about 4 s at 30 frames a second).
constexpr int kQuickFramesToRise = 120;
// Below this share of the target a frame counts as quick: the step up must not overshoot.
constexpr float kQuickShare = 0.6f;
// Frames this long (a stall, a tab in the background) say nothing about the drawing.
constexpr float kIgnoredFrame = 0.5f;

}  // namespace

void ResolutionScale::start(float scale) {
  step_ = 0;
  if (!std::isfinite(scale)) return;
  for (int i = 1; i < kStepCount; ++i)
    if (std::fabs(kSteps[i] - scale) < std::fabs(kSteps[step_] - scale)) step_ = i;
  average_ = 0;
  frames_ = 0;
  quick_ = 0;
}

bool ResolutionScale::frame(float seconds) {
  if (!(seconds > 0) || seconds > kIgnoredFrame) return false;
  average_ = frames_ == 0 ? seconds : average_ + (seconds - average_) * 0.1f;
  ++frames_;
  quick_ = seconds < target_ * kQuickShare ? quick_ + 1 : 0;
  if (frames_ < kSettleFrames) return false;
  int next = step_;
  if (average_ > target_ * 1.15f && step_ + 1 < kStepCount)
    next = step_ + 1;
  else if (quick_ >= kQuickFramesToRise && step_ > 0)
    next = step_ - 1;
  if (next == step_) return false;
  step_ = next;
  frames_ = 0;
  quick_ = 0;
  return true;
}

}  // namespace gl
