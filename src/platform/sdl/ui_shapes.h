// Boxes with rounded corners, drawn so that any size is safe: on a tiny window (or a panel squeezed
// to a few pixels) the radius is cut to what the box can hold, and below a pixel the corners are
// square. The drawing library divides by the number of segments of a corner, which is zero for a
// radius a hair above zero: a 2 px panel at a 30 px window's scale.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace sdl {

// The radius to draw on a box `width` by `height`: at most what the box holds (the library keeps a
// pixel of straight edge), and 0 below one pixel (NaN included).
inline float cornerRadius(float radius, float width, float height) {
  const float fits = std::min(std::fabs(width), std::fabs(height)) * 0.5f - 1.0f;
  if (!(fits >= 1.0f) || !(radius >= 1.0f)) return 0.0f;
  return std::min(radius, fits);
}

inline void filledBox(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 colour, float radius) {
  list.AddRectFilled(a, b, colour, cornerRadius(radius, b.x - a.x, b.y - a.y));
}

inline void outlineBox(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 colour, float radius, float thickness) {
  list.AddRect(a, b, colour, cornerRadius(radius, b.x - a.x, b.y - a.y), 0, thickness);
}

}  // namespace sdl
