/*
 * Finds an object's pixel rectangle by recursing up to the root, which gets the whole screen, then
 * placing each level inside its parent's result.
 */
#include "world/flight/screen_rect.h"

namespace world {

ScreenRect screenRect(const engine::SceneObject& o, int screenWidth, int screenHeight) {
  ScreenRect parent;
  if (const engine::SceneObject* p = o.parent()) {
    parent = screenRect(*p, screenWidth, screenHeight);
  } else {
    parent.max = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  }
  const engine::UiRect* r = o.component<engine::UiRect>();
  if (!r) return parent;
  // Only offsets are scaled: on a screen 1440 high an offset of 10 becomes 20 pixels, while
  // anchors follow the parent's size.
  const float scale = static_cast<float>(screenHeight) / kReferenceHeight;
  const engine::Vec2 size = parent.size();
  return {parent.min + r->anchorMin * size + r->offsetMin * scale,
          parent.min + r->anchorMax * size + r->offsetMax * scale};
}

}  // namespace world
