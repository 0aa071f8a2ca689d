// The overlay pass: behaviours draw pictures into screen rectangles with a colour and opacity at a
// depth. Like a drawing context, it keeps a current colour and depth that later draws use. The host
// collects the frame's draws; the window host renders them, the headless host keeps them for checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"

namespace engine {

struct OverlayDraw {
  Rect rect;
  std::string picture;  // a texture asset name
  Color color;          // alpha is the opacity
  int depth = 0;        // lower depths are drawn over higher ones
};

class Overlay {
 public:
  void setDepth(int depth) { depth_ = depth; }
  int depth() const { return depth_; }
  void setColor(Color c) { color_ = c; }
  Color color() const { return color_; }

  // Draws with the current colour and depth.
  void drawPicture(Rect rect, std::string_view picture) { drawPicture(rect, picture, color_, depth_); }
  void drawPicture(Rect rect, std::string_view picture, Color color, int depth) {
    if (count_ < draws_.size()) {
      OverlayDraw& d = draws_[count_];
      d.rect = rect;
      d.picture.assign(picture);
      d.color = color;
      d.depth = depth;
    } else {
      draws_.push_back({rect, std::string(picture), color, depth});
    }
    ++count_;
    remember(draws_[count_ - 1]);
  }
  // This frame's draws, in order.
  const OverlayDraw* draws() const { return draws_.data(); }
  std::size_t drawCount() const { return count_; }
  // The latest draw of a picture in any frame, or nullptr if it was never drawn.
  const OverlayDraw* latest(std::string_view picture) const {
    for (const OverlayDraw& d : latest_)
      if (d.picture == picture) return &d;
    return nullptr;
  }
  // A new frame: the colour and depth go back to white at depth 0 and the frame's draws are cleared
  // (their storage is kept, so a steady overlay allocates nothing).
  void beginFrame() {
    count_ = 0;
    color_ = Color::white();
    depth_ = 0;
  }

 private:
  void remember(const OverlayDraw& d) {
    for (OverlayDraw& l : latest_)
      if (l.picture == d.picture) {
        l.rect = d.rect;
        l.color = d.color;
        l.depth = d.depth;
        return;
      }
    latest_.push_back(d);
  }
  std::vector<OverlayDraw> draws_;
  std::size_t count_ = 0;
  std::vector<OverlayDraw> latest_;
  Color color_ = Color::white();
  int depth_ = 0;
};

}  // namespace engine
