// Where the UI drawer reads an object's screen rectangle and its image (panel colour and picture).
// Objects without either are not UI unless a parent is.
#pragma once

#include <optional>

#include "engine/scene_object.h"
#include "platform/sdl/ui_layout.h"

namespace sdl {

// The object's anchors and offsets, when it carries a screen rectangle.
std::optional<UiAnchors> uiRectOf(const engine::SceneObject& object);
// The object's image, when it carries one.
inline const engine::Image* uiImageOf(const engine::SceneObject& object) {
  return object.component<engine::Image>();
}

}  // namespace sdl
