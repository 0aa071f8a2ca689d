/*
 * Copies an object's anchors and offsets out of its UiRect, or returns nothing without one.
 */
#include "platform/sdl/ui_components.h"

namespace sdl {

std::optional<UiAnchors> uiRectOf(const engine::SceneObject& object) {
  const engine::UiRect* r = object.component<engine::UiRect>();
  if (!r) return std::nullopt;
  return UiAnchors{r->anchorMin, r->anchorMax, r->offsetMin, r->offsetMax};
}

}  // namespace sdl
