// The line shown at the top of the screen while the menu's demo flies the dragon, and the debug line.
#pragma once

#include <imgui.h>

#include "engine/math.h"
#include "platform/sdl/ui_theme.h"

namespace sdl {

inline constexpr const char* kDemoLabel = "DEMO - STEER OR FIRE TO PLAY";

// A dark pill with the label, centred near the top of `screen`.
void drawDemoLabel(ImDrawList& list, const engine::Rect& screen, float scale, const UiFonts& fonts);

// The debug overlay's line (the 3D world's resolution, the frame rate) in small print at the bottom
// centre of `screen`.
void drawDebugLine(ImDrawList& list, const engine::Rect& screen, float scale, const UiFonts& fonts,
                   const char* text);

}  // namespace sdl
