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
  filledBox(list, {left - padX, top - padY}, {left + text.x + padX, top + text.y + padY},
            IM_COL32(10, 12, 20, 170), (text.y + 2 * padY) / 2);
  list.AddText(fonts.body, size, {left, top}, IM_COL32(255, 220, 120, 255), kDemoLabel);
}

}  // namespace sdl
