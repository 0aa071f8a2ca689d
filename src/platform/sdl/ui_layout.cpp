/*
 * Places a rectangle from anchors, which are fractions of the parent, and offsets, which are
 * reference pixels scaled by the screen's height, and works out how large an area a finger needs.
 */
#include "platform/sdl/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace sdl {

engine::Rect layoutRect(const UiAnchors& a, const engine::Rect& parent, float screenHeightPx) {
  const float scale = uiScale(screenHeightPx);
  const float x0 = parent.x + a.anchorMin.x * parent.width + a.offsetMin.x * scale;
  const float y0 = parent.y + a.anchorMin.y * parent.height + a.offsetMin.y * scale;
  const float x1 = parent.x + a.anchorMax.x * parent.width + a.offsetMax.x * scale;
  const float y1 = parent.y + a.anchorMax.y * parent.height + a.offsetMax.y * scale;
  // Corners that cross give a size of 0, not a negative one.
  engine::Rect r{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  // Non-finite input (a hostile scene file) must not reach the drawing code.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
    return {0, 0, 0, 0};
  return r;
}

float minTouchTargetPx(float dpi) {
  // The negated test catches NaN too; 96 dpi gives 9 / 25.4 * 96, about 34 pixels.
  if (!(dpi > 0) || !std::isfinite(dpi)) dpi = 96.0f;
  return 9.0f / 25.4f * dpi;
}

// Grows evenly about the centre: 20 wide at x 100 with minSide 34 becomes 34 wide at x 93.
engine::Rect touchTarget(const engine::Rect& r, float minSide) {
  engine::Rect out = r;
  if (out.width < minSide) {
    out.x -= (minSide - out.width) / 2;
    out.width = minSide;
  }
  if (out.height < minSide) {
    out.y -= (minSide - out.height) / 2;
    out.height = minSide;
  }
  return out;
}

}  // namespace sdl
