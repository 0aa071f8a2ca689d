#include "platform/sdl/ui_components.h"

namespace sdl {

// Scenes gain the screen-rectangle and image component kinds with the engine's component table;
// until then no object carries them and no scene object is drawn as UI.
std::optional<UiAnchors> uiRectOf(const engine::SceneObject&) { return std::nullopt; }

const UiImage* uiImageOf(const engine::SceneObject&) { return nullptr; }

}  // namespace sdl
