// The overlay pass: behaviours draw pictures into screen rectangles with a colour and opacity at a
// depth. The host collects the frame's draws; the window host renders them, the headless host keeps
// them for checks.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct OverlayDraw {
  Rect rect;
  std::string picture;  // a texture asset name
  Color color;          // alpha is the opacity
  int depth = 0;        // lower depths are drawn over higher ones
};

class Overlay {
 public:
  void drawPicture(Rect rect, std::string picture, Color color, int depth) {
    draws_.push_back({rect, std::move(picture), color, depth});
  }
  const std::vector<OverlayDraw>& draws() const { return draws_; }
  void beginFrame() { draws_.clear(); }

 private:
  std::vector<OverlayDraw> draws_;
};

}  // namespace engine
