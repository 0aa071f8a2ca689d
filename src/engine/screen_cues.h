// Marks the game puts over the world for one frame: brackets round the targets in view, the arrow at
// the screen's edge that points the way to the nearest one, a missile warning, a red flash when the
// dragon is hit and small pop-ups where a unit was destroyed. Behaviours fill them in their per-frame
// hooks (the host clears them at the start of each frame); the window draws them and checks read
// them. A fixed number of marks and literal texts, so a frame of them allocates nothing.
#pragma once

#include <array>
#include <cstddef>

#include "engine/vector.h"

namespace engine {

enum class CueKind : unsigned char {
  Target,          // a bracket round a target: `at` its middle, `size` its side in pixels
  AimedTarget,     // the target the fire would go to
  AimPoint,        // where the fire goes
  EdgeArrow,       // at the screen's edge, pointing the way (`angle`) to the nearest target
  MissileWarning,  // a missile closing in from `angle`; `strength` grows as it nears
  KillPopup,       // a destroyed unit: `text` rises from `at` and fades with `strength`
  Hint,            // a line of advice for a new player (`text`), `strength` its opacity
};

struct ScreenCue {
  CueKind kind = CueKind::Target;
  Vec2 at{0, 0};               // screen pixels from the top-left
  float size = 0;              // pixels
  float angle = 0;             // degrees clockwise from straight up the screen
  float strength = 1;          // 0 to 1
  const char* text = nullptr;  // a literal (never freed)
};

class ScreenCues {
 public:
  static constexpr std::size_t kCapacity = 96;

  // Marks past the capacity are dropped (the nearest are added first).
  void add(const ScreenCue& cue) {
    if (count_ < cues_.size()) cues_[count_++] = cue;
  }
  const ScreenCue* begin() const { return cues_.data(); }
  const ScreenCue* end() const { return cues_.data() + count_; }
  std::size_t count() const { return count_; }
  std::size_t count(CueKind kind) const {
    std::size_t n = 0;
    for (const ScreenCue& c : *this) n += c.kind == kind;
    return n;
  }
  const ScreenCue* first(CueKind kind) const {
    for (const ScreenCue& c : *this)
      if (c.kind == kind) return &c;
    return nullptr;
  }

  // The red flash round the screen's edge, 0 (none) to 1.
  float hitFlash = 0;

  void clear() {
    count_ = 0;
    hitFlash = 0;
  }

 private:
  std::array<ScreenCue, kCapacity> cues_{};
  std::size_t count_ = 0;
};

}  // namespace engine
