/*
 * Puts two single lines of text over the frame. Each is measured in the body font first, so that
 * the text can be centred and its backing box sized from the result. The box enters the draw list
 * before the text because later entries cover earlier ones.
 */
#include "platform/sdl/demo_label.h"

#include <cfloat>

#include "platform/sdl/ui_shapes.h"

namespace sdl {

void drawDemoLabel(ImDrawList& list, const engine::Rect& screen, float scale, const UiFonts& fonts) {
  const float size = 28 * scale;
  const ImVec2 text = fonts.body->CalcTextSizeA(size, FLT_MAX, 0.0f, kDemoLabel);
  const float padX = 22 * scale, padY = 8 * scale;
  // Below the mission's read-outs and its opening hint, above the crosshair.
  const float top = screen.y + 190 * scale;
  const float left = screen.x + (screen.width - text.x) / 2;
  // The last argument is half the box's height, which gives the round ends: text 28 high at scale
  // 1 makes a box 44 high and a value of 22.
  filledBox(list, {left - padX, top - padY}, {left + text.x + padX, top + text.y + padY},
            IM_COL32(10, 12, 20, 170), (text.y + 2 * padY) / 2);
  list.AddText(fonts.body, size, {left, top}, IM_COL32(255, 220, 120, 255), kDemoLabel);
}

void drawDebugLine(ImDrawList& list, const engine::Rect& screen, float scale, const UiFonts& fonts,
                   const char* text) {
  const float size = 18 * scale;
  const ImVec2 extent = fonts.body->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
  const float left = screen.x + (screen.width - extent.x) / 2;
  const float top = screen.y + screen.height - extent.y - 6 * scale;
  list.AddRectFilled({left - 8 * scale, top - 3 * scale},
                     {left + extent.x + 8 * scale, top + extent.y + 3 * scale}, IM_COL32(0, 0, 0, 150));
  list.AddText(fonts.body, size, {left, top}, IM_COL32(200, 255, 200, 255), text);
}

}  // namespace sdl
