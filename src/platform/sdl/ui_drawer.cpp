/*
 * Rebuilds the UI from the scene in each frame: layout() walks the object tree into a flat list of
 * items, handlePointer() tests the pointer against that list, and drawItems() paints it. The
 * list's order is the drawing order, so hit tests read it backwards. Scroll positions, the pressed
 * button and the drag live on between frames; items and grids do not. init() must succeed before
 * anything is drawn, and events should be fed in before draw(), which takes the pointer from them.
 */
#include "platform/sdl/ui_drawer.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "platform/gl/gl_api.h"
#include "platform/sdl/cue_drawer.h"
#include "platform/sdl/ui_components.h"
#include "platform/sdl/ui_shapes.h"

namespace sdl {

namespace {

// Channels are clamped before rounding, so 0.5 gives 128 and an overbright 1.3 gives 255.
// alphaScale fades a colour without touching its other channels.
ImU32 toColor(const engine::Color& c, float alphaScale = 1.0f) {
  auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alphaScale));
}

// Alpha is left alone: a darkened or brightened button stays as see-through as it was.
engine::Color shade(engine::Color c, float factor) {
  c.r = std::clamp(c.r * factor, 0.0f, 1.0f);
  c.g = std::clamp(c.g * factor, 0.0f, 1.0f);
  c.b = std::clamp(c.b * factor, 0.0f, 1.0f);
  return c;
}

engine::Color fromImU32(ImU32 c) {
  const ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
  return {v.x, v.y, v.z, v.w};
}

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point on it, and an empty one claims none.
bool contains(const engine::Rect& r, ImVec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

// A clip holds two corners (x, y to z, w), unlike engine::Rect, which holds a corner and a size.
bool insideClip(const ImVec4& clip, ImVec2 p) {
  return p.x >= clip.x && p.y >= clip.y && p.x < clip.z && p.y < clip.w;
}

// When the two do not overlap, the far corner ends up before the near one; insideClip() then
// refuses every point.
ImVec4 intersect(const ImVec4& a, const engine::Rect& r) {
  return {std::max(a.x, r.x), std::max(a.y, r.y), std::min(a.z, r.x + r.width),
          std::min(a.w, r.y + r.height)};
}

// Textures hold their rows bottom first, as GL counts them: the picture's top is at v = 1.
const ImVec2 kPictureTopLeft{0, 1}, kPictureBottomRight{1, 0};

// Titles use the bold face from this size (reference pixels) up.
constexpr int kTitleFontSize = 36;
// One notch of the mouse wheel, in reference pixels.
constexpr float kWheelStep = 60.0f;

}  // namespace

// Without a successful init() there is no context to take down. The backends go before the context
// they are attached to, and atlas_ is freed only after this body, as a member.
UiDrawer::~UiDrawer() {
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// Each failure undoes the steps before it in reverse order and leaves ready_ false, so the
// destructor does not shut them down a second time.
bool UiDrawer::init(SDL_Window* window, void* glContext, float dpi, FontBake bake) {
  IMGUI_CHECKVERSION();
  atlas_ = std::move(bake.atlas);
  fonts_ = bake.fonts;
  // A context given an atlas shares it and does not free it, which is why atlas_ keeps the
  // ownership. The faces in fonts_ have to belong to this atlas.
  ImGui::CreateContext(atlas_.get());
  ImGuiIO& io = ImGui::GetIO();
  io.FontDefault = fonts_.body;
  // Null names keep ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init(gl::kShaderVersion)) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  applyStyle(1.0f);
  minTarget_ = minTouchTargetPx(dpi);
  items_.reserve(256);
  overlayOrder_.reserve(16);
  ready_ = true;
  return true;
}

void UiDrawer::processEvent(const SDL_Event& event) {
  if (!ready_) return;
  ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Event positions are in window points; draw() turns them into drawable pixels.
      pointer_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
      pointerKnown_ = true;
      pointerInWindow_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointer_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
      pointerKnown_ = true;
      pointerInWindow_ = true;
      // Only the left button counts as held: it is what keeps a drag alive outside the window.
      if (event.button.button == SDL_BUTTON_LEFT) pointerHeld_ = event.type == SDL_MOUSEBUTTONDOWN;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerInWindow_ = false;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) pointerInWindow_ = true;
      break;
    default:
      break;
  }
}

// Needs the context made by init(), since the end time is counted on ImGui's clock. A new notice
// replaces the one still showing.
void UiDrawer::notify(std::string text, float seconds) {
  notice_ = std::move(text);
  noticeUntil_ = ImGui::GetTime() + seconds;
}

// Adds the object's items, then recurses into its children, so a parent is painted before, and
// thus under, what it holds. An object without anchors takes its parent's whole rectangle.
// `parentIsUi` passes down the tree: a plain object below a panel still counts as UI, while a
// button with neither a UI parent, a rectangle nor an image is left out.
void UiDrawer::layout(engine::SceneObject& o, engine::Rect parent, bool parentIsUi, ImVec4 clip,
                      float screenH, const TextureLookup& textures) {
  // Leaving here drops the whole subtree, so children of an inactive object are neither drawn nor
  // pressed.
  if (!o.activeSelf() || o.destroying()) return;
  const std::optional<UiAnchors> anchors = uiRectOf(o);
  const engine::Image* image = uiImageOf(o);
  const bool isUi = parentIsUi || anchors.has_value() || image;
  const engine::Rect rect = anchors ? layoutRect(*anchors, parent, screenH) : parent;
  if (isUi) {
    if (image) {
      Item it{ItemKind::Image, rect, rect, clip, o.ref(), image->color, 0, true};
      // A texture of 0 makes drawItems() fill a plain coloured box instead of a picture.
      if (!image->picture.empty()) it.texture = textures ? textures(image->picture) : 0;
      items_.push_back(it);
    }
    if (o.component<engine::Slider>())
      items_.push_back({ItemKind::Slider, rect, rect, clip, o.ref(),
                        image ? image->color : fromImU32(theme::kSliderFill), 0, true});
    // Pushed after the object's own image, so the backward hit test meets the button first. Its
    // `hit` area may be larger than what is drawn.
    if (engine::Button* b = o.component<engine::Button>()) {
      Item it{ItemKind::Button,
              rect,
              touchTarget(rect, minTarget_),
              clip,
              o.ref(),
              image ? image->color : fromImU32(theme::kButton),
              0,
              b->interactable};
      items_.push_back(it);
    }
    if (o.component<engine::Label>())
      items_.push_back(
          {ItemKind::Label, rect, rect, clip, o.ref(), o.component<engine::Label>()->color, 0, true});
  }
  if (o.childCount() == 0) return;

  // A scroll grid lays its children out in cells (the level grid); one that follows another grid
  // scrolls with it (the lock overlays over the level buttons).
  if (const engine::ScrollGrid* g = o.component<engine::ScrollGrid>(); g && isUi) {
    // A grid that follows another takes the leader's position and is not added to grids_, so the
    // wheel and drags act on the leader alone and the two cannot drift apart.
    float scrolled = g->scroll;
    const engine::SceneObject* lead = g->scrollWith.get();
    const engine::ScrollGrid* leadGrid = lead ? lead->component<engine::ScrollGrid>() : nullptr;
    if (leadGrid)
      scrolled = leadGrid->scroll;
    else
      grids_.push_back({o.ref(), rect, o.childCount()});
    const float scale = uiScale(screenH);
    // A window narrower than the grid's columns squeezes the cells sideways, so every column stays
    // on screen (the grid scrolls only up and down).
    const int columns = std::max(1, g->columns);
    // Full width in pixels: with 3 columns of 200, spacing 20, padding 10 and scale 1 it is 20 +
    // 600 + 40 = 660. In a rectangle 330 wide, squeeze becomes 0.5 and each cell is 100 wide;
    // heights keep their size.
    const float wide = (g->padding.x * 2 + columns * g->cellSize.x + (columns - 1) * g->spacing.x) * scale;
    const float squeeze = wide > rect.width && rect.width > 0 ? rect.width / wide : 1.0f;
    const ImVec4 inner = intersect(clip, rect);
    int index = 0;
    // The index counts inactive children as well, so hiding one leaves its cell empty and does not
    // move the others. This also keeps a following grid in step with its leader.
    for (engine::SceneObject* kid : o.children()) {
      const engine::Rect c = g->cell(index++, scrolled);
      const engine::Rect cell{rect.x + c.x * scale * squeeze, rect.y + c.y * scale, c.width * scale * squeeze,
                              c.height * scale};
      layout(*kid, cell, true, inner, screenH, textures);
    }
    return;
  }

  // A group whose children reach past its top or bottom scrolls up and down: clip and offset them.
  // Reaching past its sides moves nothing: offsets are in pixels of the screen's height, so on a
  // window narrower than the layout's shape a wide child (a title) overhangs a centred panel, which
  // must stay centred rather than slide aside to make room for it.
  engine::Rect content = rect;
  if (isUi) {
    // Only active direct children with their own rectangle are measured, at their unscrolled
    // places; measuring them scrolled would make the range change with the position.
    float minY = rect.y, maxY = rect.y + rect.height;
    for (engine::SceneObject* kid : o.children()) {
      if (!kid->activeSelf()) continue;
      const auto a = uiRectOf(*kid);
      if (!a) continue;
      const engine::Rect r = layoutRect(*a, rect, screenH);
      minY = std::min(minY, r.y);
      maxY = std::max(maxY, r.y + r.height);
    }
    // One pixel of slack keeps rounding from turning a group that just fits into a scrolling one.
    if (minY < rect.y - 1 || maxY > rect.y + rect.height + 1) {
      // Keyed by the object's packed reference, so the position lasts from frame to frame. `seen`
      // saves it from the sweep in draw(); once the content fits again the entry goes, and a later
      // overflow starts from 0.
      Scroll& s = scrolls_[o.ref().packed()];
      s.rect = rect;
      s.seen = true;
      // Content starting above the group is reached by scrolling back to it.
      s.maxY = std::max(0.0f, maxY - minY - rect.height);
      // The content or the window may have changed size since the last frame, leaving the old
      // position out of range.
      s.y = std::clamp(s.y, 0.0f, s.maxY);
      // For a group at y 100, 200 high, with children from 60 to 400, maxY is 140. At s.y 0 the
      // content moves down 40, bringing the first child to 100; at s.y 140 it moves up 100,
      // bringing the last bottom edge to 300, the group's own.
      content.y -= s.y + (minY - rect.y);
      // Only the children get the narrower clip: the group's own items were pushed with the old
      // one.
      clip = intersect(clip, rect);
    }
  }
  for (engine::SceneObject* kid : o.children()) layout(*kid, content, isUi, clip, screenH, textures);
}

// Runs after layout(), so presses are tested against this frame's rectangles. A scroll made here
// shows in the next frame, when layout() reads the new position.
void UiDrawer::handlePointer(engine::Engine& engine, float scale) {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 p = io.MousePos;
  // ImGui marks an absent pointer with -FLT_MAX, which draw() sets when the pointer has left the
  // window.
  const bool pointerValid = p.x > -1e6f && p.y > -1e6f;
  // The topmost element under the pointer takes it: later items are drawn over earlier ones.
  const Item* top = nullptr;
  bool covered = false;
  for (const engine::Rect& r : covered_) covered = covered || (pointerValid && contains(r, p));
  if (pointerValid && !covered) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      // Labels let the pointer through, so text lying over a button does not block it. Images do
      // take it: a panel drawn over a button hides that button from presses.
      if (it->kind == ItemKind::Label) continue;
      const engine::Rect& r = it->kind == ItemKind::Button ? it->hit : it->rect;
      if (contains(r, p) && insideClip(it->clip, p)) {
        top = &*it;
        break;
      }
    }
  }
  // A plain panel counts too, though a press on it clicks nothing.
  pointerOverUi_ = top != nullptr || covered;

  // Called before the press and release are handled, so a drag that begins in this frame has
  // already dropped pressed_.
  scroll(p, pointerValid, scale);

  if (io.MouseClicked[0])
    pressed_ =
        (top && top->kind == ItemKind::Button && top->interactable) ? top->object : engine::ObjectRef{};
  // A click needs the same button on top at press and at release, with no drag between; sliding
  // off before letting go cancels it.
  if (io.MouseReleased[0]) {
    if (pressed_ && top && top->object == pressed_ && !drag_.moved) {
      // The click runs at the start of the next frame, with that frame's input.
      const engine::ObjectRef target = pressed_;
      // Holds a reference, not a pointer: the object or its button may be gone by the time this
      // runs, so both are looked up again.
      engine.post([&engine, target] {
        engine::SceneObject* o = target.get();
        if (o && o->component<engine::Button>()) engine.click(*o->component<engine::Button>(), *o);
      });
    }
    pressed_ = {};
  }
}

// Applies the wheel to whatever lies under the pointer, then moves the held group or grid.
// Positions grow as the content moves up, hence the minus signs: wheel up or drag down goes back
// towards the top.
void UiDrawer::scroll(ImVec2 p, bool pointerValid, float scale) {
  const ImGuiIO& io = ImGui::GetIO();
  // Scroll groups scroll in screen pixels, grids in reference pixels; a press inside either (or both,
  // when one holds the other) starts the drag that may follow, and any press ends the last one.
  if (io.MouseClicked[0]) drag_ = {};
  // One notch at scale 2 moves a group 120 pixels. A press records the group but keeps drag_.grid,
  // and the grid loop below keeps drag_.group, so a press inside both holds both.
  for (auto& [key, s] : scrolls_) {
    if (!s.seen || !pointerValid || !contains(s.rect, p)) continue;
    if (io.MouseWheel != 0) s.y = std::clamp(s.y - io.MouseWheel * kWheelStep * scale, 0.0f, s.maxY);
    if (io.MouseClicked[0]) drag_ = {key, drag_.grid, p.y, false};
  }
  // Grids count in reference pixels, so the visible height is divided by the scale before it is
  // passed on.
  for (const GridView& gv : grids_) {
    engine::SceneObject* o = gv.object.get();
    engine::ScrollGrid* g = o ? o->component<engine::ScrollGrid>() : nullptr;
    if (!g || !pointerValid || !contains(gv.rect, p)) continue;
    if (io.MouseWheel != 0) g->scrollBy(-io.MouseWheel * kWheelStep, gv.rect.height / scale, gv.children);
    if (io.MouseClicked[0]) drag_ = {drag_.group, gv.object, p.y, false};
  }
  // letGo() leaves `moved` set, and handlePointer() still reads it in this same frame to refuse
  // the click that ends a drag.
  if (!io.MouseDown[0]) {
    drag_.letGo();
    return;
  }
  if (!drag_.holding()) return;
  // Pressed at y 100, the pointer at 110 scrolls nothing; moving on to 115 passes the 12 pixel
  // threshold and scrolls by that frame's 5, not by the whole 15.
  const float dy = drag_.follow(p.y, io.MouseDelta.y);
  if (!drag_.moved) return;
  pressed_ = {};  // a drag is not a press
  // The held group may have left the scene or stopped overflowing since the press; then there is
  // nothing to move.
  if (auto it = scrolls_.find(drag_.group); drag_.group && it != scrolls_.end())
    it->second.y = std::clamp(it->second.y - dy, 0.0f, it->second.maxY);
  for (const GridView& gv : grids_) {
    if (!drag_.grid || !(gv.object == drag_.grid)) continue;
    engine::SceneObject* o = gv.object.get();
    if (engine::ScrollGrid* g = o ? o->component<engine::ScrollGrid>() : nullptr)
      g->scrollBy(-dy / scale, gv.rect.height / scale, gv.children);
  }
}

// Paints items in list order, each inside its own clip. The `break`s below leave only the switch,
// so each PushClipRect meets its PopClipRect.
void UiDrawer::drawItems(ImDrawList& list, float scale, long frame) {
  const ImGuiIO& io = ImGui::GetIO();
  for (const Item& it : items_) {
    engine::SceneObject* o = it.object.get();
    if (!o) continue;
    list.PushClipRect({it.clip.x, it.clip.y}, {it.clip.z, it.clip.w}, true);
    const ImVec2 a{it.rect.x, it.rect.y};
    const ImVec2 b{it.rect.x + it.rect.width, it.rect.y + it.rect.height};
    switch (it.kind) {
      case ItemKind::Image:
        // The image's colour tints the picture, or fills the box when there is no texture.
        if (it.texture)
          list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(it.texture)), a, b,
                        kPictureTopLeft, kPictureBottomRight, toColor(it.color));
        else
          filledBox(list, a, b, toColor(it.color), 8.0f * scale);
        break;
      case ItemKind::Button: {
        // While a button is held no other one lights up under the pointer.
        const bool hovered = it.interactable && contains(it.hit, io.MousePos) && !pressed_;
        // Held under the pointer, or clicked in this frame or the last (a key, a scenario, a tap).
        const bool down =
            it.interactable && (pressed_ == it.object || o->component<engine::Button>()->pressed(frame));
        // Disabled wins over pressed, and pressed over hovered.
        engine::Color base = it.color;
        if (!it.interactable)
          base = {0.38f, 0.36f, 0.35f, 0.8f};
        else if (down)
          base = shade(base, 0.7f);
        else if (hovered)
          base = shade(base, 1.15f);
        const float lift = down ? 0.0f : 4.0f * scale;  // a pressed button sinks onto its shadow
        filledBox(list, {a.x, a.y + lift}, {b.x, b.y + lift}, IM_COL32(0, 0, 0, 110), 12.0f * scale);
        filledBox(list, a, b, toColor(base), 12.0f * scale);
        outlineBox(list, a, b, it.interactable ? theme::kButtonEdge : theme::kDisabled, 12.0f * scale,
                   std::max(1.0f, 2.0f * scale));
        break;
      }
      case ItemKind::Slider: {
        const engine::Slider* s = o->component<engine::Slider>();
        if (!s) break;
        // A value of 3 between 1 and 5 fills half the bar. An empty or reversed range fills
        // nothing and avoids dividing by zero.
        const float span = s->maxValue - s->minValue;
        const float f = span > 0 ? std::clamp((s->value - s->minValue) / span, 0.0f, 1.0f) : 0.0f;
        filledBox(list, a, b, theme::kSliderBack, 4.0f * scale);
        if (f > 0) filledBox(list, a, {a.x + (b.x - a.x) * f, b.y}, toColor(it.color), 4.0f * scale);
        break;
      }
      case ItemKind::Label: {
        const engine::Label* l = o->component<engine::Label>();
        if (!l || l->text.empty()) break;
        // The face is chosen by the unscaled size, so resizing the window does not switch it.
        ImFont* font = l->fontSize >= kTitleFontSize ? fonts_.title : fonts_.body;
        float size = std::clamp(static_cast<float>(l->fontSize), 4.0f, 400.0f) * scale;
        ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, l->text.c_str());
        // Text too wide for its rectangle is drawn smaller rather than cut.
        if (ts.x > it.rect.width && ts.x > 0 && it.rect.width > 0) {
          // Text 300 wide in a 200 wide rectangle is drawn at two thirds of its size, then
          // measured again because its placement below needs the new width and height.
          size *= it.rect.width / ts.x;
          ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, l->text.c_str());
        }
        const bool onButton = o->component<engine::Button>() != nullptr;
        const bool down =
            onButton && (pressed_ == it.object || o->component<engine::Button>()->pressed(frame));
        // The text sinks only when the label and the button sit on the same object.
        const float sink = down ? 3.0f * scale : 0.0f;
        const float pad = 6.0f * scale;
        // Any other value of `align` centres the text.
        const float x = l->align == "left"    ? a.x + pad
                        : l->align == "right" ? b.x - pad - ts.x
                                              : a.x + (it.rect.width - ts.x) / 2;
        const ImVec2 at{x, a.y + (it.rect.height - ts.y) / 2 + sink};
        engine::Color c = it.color;
        if (onButton && o->component<engine::Button>() && !o->component<engine::Button>()->interactable)
          c.a *= 0.5f;
        list.AddText(font, size, {at.x + 1.5f * scale, at.y + 1.5f * scale}, IM_COL32(0, 0, 0, 140),
                     l->text.c_str());
        list.AddText(font, size, at, toColor(c), l->text.c_str());
        break;
      }
    }
    list.PopClipRect();
  }
}

// Sorts indices, not the engine's draws, which stay in place. Depths 0, 5, 0 are painted in the
// order 1, 0, 2. Rectangles are used as given, with no scaling.
void UiDrawer::drawOverlay(engine::Engine& engine, ImDrawList& list, const TextureLookup& textures) {
  const engine::OverlayDraw* draws = engine.overlay().draws();
  overlayOrder_.clear();
  for (std::size_t i = 0; i < engine.overlay().drawCount(); ++i) overlayOrder_.push_back(i);
  // Lower depths are drawn over higher ones; equal depths keep their order.
  std::stable_sort(overlayOrder_.begin(), overlayOrder_.end(),
                   [&](std::size_t x, std::size_t y) { return draws[x].depth > draws[y].depth; });
  for (std::size_t i : overlayOrder_) {
    const engine::OverlayDraw& d = draws[i];
    const unsigned tex = textures ? textures(d.picture) : 0;
    if (!tex) {
      // Remembers names already reported, so a missing picture is logged once and not in every
      // frame.
      if (std::find(missingPictures_.begin(), missingPictures_.end(), d.picture) == missingPictures_.end()) {
        missingPictures_.push_back(d.picture);
        engine::Log::warning("ui: no texture for the overlay picture '" + d.picture + "'");
      }
      continue;
    }
    engine::Color c = d.color;
    c.a = std::clamp(c.a, 0.0f, 1.0f);
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), {d.rect.x, d.rect.y},
                  {d.rect.x + d.rect.width, d.rect.y + d.rect.height}, kPictureTopLeft, kPictureBottomRight,
                  toColor(c));
  }
}

void UiDrawer::drawNotice(ImDrawList& list, const engine::Rect& screen, float scale) {
  const double left = noticeUntil_ - ImGui::GetTime();
  if (notice_.empty() || left <= 0) return;
  // With 0.1 s left the alpha is 0.25; with more than 0.4 s it stays at 1.
  const float alpha = static_cast<float>(std::min(1.0, left / 0.4));  // fades out over its last 0.4 s
  const float size = 30.0f * scale;
  const ImVec2 ts = fonts_.body->CalcTextSizeA(size, FLT_MAX, 0.0f, notice_.c_str());
  const float padX = 28 * scale, padY = 14 * scale;
  // The box is centred at 82% of the screen's height and sized from the text plus padding; a
  // corner radius of half its height rounds the ends fully.
  const ImVec2 a{screen.width / 2 - ts.x / 2 - padX, screen.height * 0.82f - ts.y / 2 - padY};
  const ImVec2 b{screen.width / 2 + ts.x / 2 + padX, screen.height * 0.82f + ts.y / 2 + padY};
  filledBox(list, a, b, toColor(fromImU32(theme::kToastBack), alpha), (b.y - a.y) / 2);
  outlineBox(list, a, b, toColor(fromImU32(theme::kButtonEdge), alpha), (b.y - a.y) / 2, 2.0f * scale);
  list.AddText(fonts_.body, size, {a.x + padX, a.y + padY}, toColor(fromImU32(theme::kText), alpha),
               notice_.c_str());
}

// The order matters: input values are set before ImGui::NewFrame(), layout comes before the
// pointer, and the pointer before painting, so a press shows in the frame it happens.
void UiDrawer::draw(engine::Engine& engine, int widthPx, int heightPx, const TextureLookup& textures) {
  if (!ready_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The pointer from the mouse events; a held button keeps it while a drag strays out of the window.
  if (pointerKnown_) io.MousePos = pointerInWindow_ || pointerHeld_ ? pointer_ : ImVec2(-FLT_MAX, -FLT_MAX);
  // The UI works in drawable pixels, like the game's screen size and touches.
  const float sx = io.DisplaySize.x > 0 ? widthPx / io.DisplaySize.x : 1.0f;
  const float sy = io.DisplaySize.y > 0 ? heightPx / io.DisplaySize.y : 1.0f;
  // The SDL backend has just set the size in points, and does so in each frame, so it is replaced
  // here each time. The framebuffer scale becomes 1 because the size is already in drawable
  // pixels; another value would scale the output twice.
  io.DisplaySize = ImVec2(static_cast<float>(widthPx), static_cast<float>(heightPx));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // In a window of 800 points and 1600 pixels, x 100 becomes 200. The "no pointer" mark is left
  // unscaled. ImGui works out MouseDelta from this position in NewFrame(), so drags come out in
  // drawable pixels too.
  if (io.MousePos.x > -1e6f) io.MousePos = ImVec2(io.MousePos.x * sx, io.MousePos.y * sy);
  ImGui::NewFrame();

  const float screenH = static_cast<float>(heightPx);
  const float scale = uiScale(screenH);
  const engine::Rect screen{0, 0, static_cast<float>(widthPx), screenH};
  const ImVec4 screenClip{0, 0, screen.width, screen.height};
  items_.clear();
  grids_.clear();
  // Cleared flags let layout() mark the groups that still scroll; the sweep below removes the
  // rest.
  for (auto& [key, s] : scrolls_) s.seen = false;
  // Starts from the roots only, since layout() reaches the children itself; starting from each
  // object would add them twice.
  engine.forEachObject([&](engine::SceneObject& o) {
    if (!o.parent()) layout(o, screen, false, screenClip, screenH, textures);
  });
  // Scroll positions of groups that are gone are forgotten.
  for (auto it = scrolls_.begin(); it != scrolls_.end();)
    it = it->second.seen ? std::next(it) : scrolls_.erase(it);
  if (blocked_) {
    // Forgets a press begun before the block, so letting go later clicks nothing. Reporting the
    // pointer as over the UI lets the game ignore it as well.
    pressed_ = {};
    pointerOverUi_ = true;
  } else {
    handlePointer(engine, scale);
  }

  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const engine::SystemServices& sys = engine.system();
  // Factors from the engine's screen size to drawable pixels, or 1 where that size is not set.
  const engine::Vec2 toScreen{sys.screenWidth > 0 ? screen.width / static_cast<float>(sys.screenWidth) : 1.0f,
                              sys.screenHeight > 0 ? screenH / static_cast<float>(sys.screenHeight) : 1.0f};
  // Later calls paint over earlier ones: cues lie under the UI, and the notice stays readable
  // above even drawOnTop's drawing.
  drawScreenCues(list, engine.screenCues(), toScreen, screen, scale, fonts_);
  drawItems(list, scale, engine.time().frameCount);
  drawOverlay(engine, list, textures);
  if (drawOnTop) drawOnTop(list, screen, scale);
  drawNotice(list, screen, scale);

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace sdl
