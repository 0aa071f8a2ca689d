// Draws the game's marks over the world (engine/screen_cues.h) with Dear ImGui: corner brackets round
// the targets in view (the aimed one red, with a notch above), a ring where the fire goes, the arrow
// at the screen's edge, the missile warning, the red flash round the edge when the dragon is hit and
// the pop-ups of destroyed units. Drawn under the UI panels, so a pause panel covers them.
#pragma once

#include <imgui.h>

#include "engine/math.h"
#include "engine/screen_cues.h"
#include "platform/sdl/ui_theme.h"

namespace sdl {

namespace cue_colour {
inline constexpr ImU32 kTarget = IM_COL32(255, 170, 40, 255);
inline constexpr ImU32 kAimed = IM_COL32(255, 60, 40, 255);
// The edge arrow's fill: a colour nothing else on the mission's screen uses (the playtest looks
// for it to know which way to turn).
inline constexpr ImU32 kArrow = IM_COL32(0, 230, 255, 255);
inline constexpr ImU32 kWarning = IM_COL32(255, 40, 40, 255);
}  // namespace cue_colour

// `toScreen` scales the game's screen pixels to the drawn ones; `scale` is the UI's scale.
void drawScreenCues(ImDrawList& list, const engine::ScreenCues& cues, engine::Vec2 toScreen,
                    const engine::Rect& screen, float scale, const UiFonts& fonts);

}  // namespace sdl
