// Draws the scene's UI over the 3D world with Dear ImGui: panels (images), buttons, labels, sliders and
// scrollable groups, laid out from the objects' screen rectangles; then the frame's overlay draws (the
// splash logo) and a short notice line. A press on an interactable button clicks it in the next frame.
#pragma once

#include <SDL.h>

#include <cfloat>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "platform/sdl/press_drag.h"
#include "platform/sdl/ui_layout.h"
#include "platform/sdl/ui_theme.h"

namespace sdl {

using TextureLookup = std::function<unsigned(std::string_view picture)>;

class UiDrawer {
 public:
  UiDrawer() = default;
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Needs the window's current GL 3.3 core context. `dpi` sets the smallest touch target.
  bool init(SDL_Window* window, void* glContext, float dpi, FontBake fonts);
  void processEvent(const SDL_Event& event);
  // True while the pointer is over a UI element that takes presses (the game may ignore it then).
  bool pointerOverUi() const { return pointerOverUi_; }

  // One UI frame over the already drawn world, at the drawable size in pixels.
  void draw(engine::Engine& engine, int widthPx, int heightPx, const TextureLookup& textures);
  // While something covers the whole screen (an advert card), the scene's UI takes no presses.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  // Areas drawn over the UI (banners) that take the presses falling on them, this frame.
  std::vector<engine::Rect>& coveredAreas() { return covered_; }
  // Shows a line of text near the bottom of the screen for `seconds`.
  void notify(std::string text, float seconds = 2.5f);
  // Extra drawing (advert cards) on top of everything, inside the UI frame.
  std::function<void(ImDrawList& list, const engine::Rect& screen, float scale)> drawOnTop;

  const UiFonts& fonts() const { return fonts_; }

 private:
  enum class ItemKind { Image, Button, Label, Slider };
  struct Item {
    ItemKind kind;
    engine::Rect rect;
    engine::Rect hit;  // buttons: the area taking presses, at least a finger wide
    ImVec4 clip;       // scroll groups clip their content
    engine::ObjectRef object;
    engine::Color color;
    unsigned texture = 0;
    bool interactable = true;
  };
  struct GridView {
    engine::ObjectRef object;
    engine::Rect rect;
    int children = 0;
  };
  struct Scroll {
    float y = 0;
    float maxY = 0;
    engine::Rect rect;
    bool seen = false;
  };

  void layout(engine::SceneObject& object, engine::Rect parent, bool parentIsUi, ImVec4 clip, float screenH,
              const TextureLookup& textures);
  void handlePointer(engine::Engine& engine, float scale);
  // The wheel and drags over scroll groups and grids.
  void scroll(ImVec2 pointer, bool pointerValid, float scale);
  void drawItems(ImDrawList& list, float scale, long frame);
  void drawOverlay(engine::Engine& engine, ImDrawList& list, const TextureLookup& textures);
  void drawNotice(ImDrawList& list, const engine::Rect& screen, float scale);

  bool ready_ = false;
  // The pointer as the window's own mouse events place it (points). Read from the events rather than
  // polled: an X server gives the polled position only at the press while a button is held, and a
  // drag then never moves.
  ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
  bool pointerKnown_ = false;
  bool pointerInWindow_ = true;
  bool pointerHeld_ = false;
  UiFonts fonts_;
  std::unique_ptr<ImFontAtlas> atlas_;  // outlives the UI context that shares it
  float minTarget_ = 34;
  bool pointerOverUi_ = false;
  bool blocked_ = false;
  std::vector<engine::Rect> covered_;
  std::vector<Item> items_;
  std::unordered_map<std::uint64_t, Scroll> scrolls_;
  std::vector<GridView> grids_;  // scroll grids the player scrolls, this frame
  PressDrag drag_;               // a press in a scroll group or grid, and whether it became a drag
  engine::ObjectRef pressed_;    // the button under the pointer when it went down
  std::vector<std::size_t> overlayOrder_;
  std::string notice_;
  double noticeUntil_ = 0;
  std::vector<std::string> missingPictures_;
};

}  // namespace sdl
