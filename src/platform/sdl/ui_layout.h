// Screen rectangles of the UI: anchors are fractions of the parent's rectangle ((0,0) its top-left,
// (1,1) its bottom-right, y grows downward); offsets are pixels of a 1280x720 reference canvas,
// scaled by screen height / 720 and added to the anchored corners.
#pragma once

#include "engine/math.h"

namespace sdl {

struct UiAnchors {
  engine::Vec2 anchorMin{0, 0};
  engine::Vec2 anchorMax{1, 1};
  engine::Vec2 offsetMin{0, 0};
  engine::Vec2 offsetMax{0, 0};
};

inline constexpr float kReferenceHeight = 720.0f;

// The rectangle of an object with these anchors inside `parent`. A rectangle whose corners cross
// has no area: its width or height is 0, at the corner the anchors put first.
engine::Rect layoutRect(const UiAnchors& anchors, const engine::Rect& parent, float screenHeightPx);

// Reference pixels to screen pixels.
inline float uiScale(float screenHeightPx) {
  return screenHeightPx > 0 ? screenHeightPx / kReferenceHeight : 1.0f;
}

// The smallest side, in pixels, of a target a finger can hit: 9 mm at the display's dots per inch
// (96 when the display does not say).
float minTouchTargetPx(float dpi);

// `rect` grown about its centre to at least `minSide` pixels each way: the area that takes a press.
engine::Rect touchTarget(const engine::Rect& rect, float minSide);

}  // namespace sdl
