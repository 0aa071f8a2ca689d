// Adaptive resolution: the share of the screen's pixels, along each side, that the 3D world is drawn
// at. Frames that run long for a while step it down; a long run of quick frames steps it back up. The
// UI is always drawn at the full resolution. Pure arithmetic on frame times, so a weak phone keeps its
// frame rate without the renderer knowing why.
#pragma once

namespace gl {

class ResolutionScale {
 public:
  // The steps, full resolution first.
  static constexpr float kSteps[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.45f, 0.35f};
  static constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];

  // `targetSeconds`: the frame time to keep (1/30 s: a weak phone at 30 frames a second).
  explicit ResolutionScale(float targetSeconds = 1.0f / 30.0f) : target_(targetSeconds) {}

  // Starts at the step nearest `scale` (a stored value from an earlier run; out of range is clamped).
  void start(float scale);
  // One frame's real duration. True when the scale changed.
  bool frame(float seconds);
  float scale() const { return kSteps[step_]; }

 private:
  float target_;
  int step_ = 0;
  float average_ = 0;  // smoothed frame time
  int frames_ = 0;     // frames since the last change
  int quick_ = 0;      // quick frames in a row
};

}  // namespace gl
