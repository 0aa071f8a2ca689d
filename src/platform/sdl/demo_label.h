// The line shown at the top of the screen while the menu's demo flies the dragon.
#pragma once

#include <imgui.h>

#include "engine/math.h"
#include "platform/sdl/ui_theme.h"

namespace sdl {

inline constexpr const char* kDemoLabel = "DEMO - STEER OR FIRE TO PLAY";

// A dark pill with the label, centred near the top of `screen`.
void drawDemoLabel(ImDrawList& list, const engine::Rect& screen, float scale, const UiFonts& fonts);

}  // namespace sdl
