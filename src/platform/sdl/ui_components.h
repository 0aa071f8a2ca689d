// Where the UI drawer reads an object's screen rectangle and its image (panel colour and picture).
// Objects without either are not UI unless a parent is.
#pragma once

#include <optional>
#include <string>

#include "engine/scene_object.h"
#include "platform/sdl/ui_layout.h"

namespace sdl {

struct UiImage {
  engine::Color color = engine::Color::white();
  std::string picture;  // a texture asset name, empty for a plain filled rectangle
};

// The object's anchors and offsets, when it carries a screen rectangle.
std::optional<UiAnchors> uiRectOf(const engine::SceneObject& object);
// The object's image, when it carries one.
const UiImage* uiImageOf(const engine::SceneObject& object);

}  // namespace sdl
