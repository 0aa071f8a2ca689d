// Engine components that scene objects carry besides behaviours. They hold state only; the host and
// its backends act on them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/field_kind.h"
#include "engine/object_ref.h"
#include "engine/physics_backend.h"
#include "engine/vector.h"

namespace engine {

class SceneObject;

struct RigidBody {
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;

  void setKinematic(bool kinematic);
  void setUseGravity(bool gravity);
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  Vec3 velocity() const;
  void setVelocity(Vec3 v);

  // Host bookkeeping.
  SceneObject* owner = nullptr;
  BodyId body = 0;
  // Everything pushed on this body, for checks and tests: the sum of forces and of impulses.
  Vec3 totalForce{0, 0, 0};
  Vec3 totalImpulse{0, 0, 0};
  int pushes = 0;
};

struct Collider {
  ColliderShape shape;
};

struct Material {
  Color color = Color::white();
  std::string mainTexture;  // the "_MainTex" property
};

struct Renderer {
  std::string mesh;            // "box", "sphere", "capsule", "plane" or a named model
  Material material;           // this renderer's own material
  std::string sharedMaterial;  // the shared material it draws with; empty: it draws its own
  bool enabled = true;

  // The material it shows: the shared one it draws with, else its own.
  const Material& shown() const;
  // The shared material it draws with (a change shows on every renderer drawing with it), or nullptr.
  Material* shared() const;
  // Its own material: the first call copies the shared one, and from then on the renderer draws its own.
  Material& instance();

  // Host bookkeeping.
  SceneObject* owner = nullptr;
};

struct LineRenderer {
  std::array<Vec3, 2> points{};
  Color color = Color::white();
  float width = 0.1f;
  void setPosition(int index, Vec3 p) {
    if (index >= 0 && index < 2) points[index] = p;
  }
};

struct Camera {
  float depth = 0;
  float fieldOfView = 60;
  bool main = false;
  bool audioListener = true;  // the camera hears the scene for the player
  bool overlayLayer = true;   // the overlay pass draws over this camera's picture
};

struct Animator {
  FloatMap floats;
  void setFloat(std::string_view name, float v) { floats[std::string(name)] = v; }
  float getFloat(std::string_view name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
  }
};

struct AudioSource {
  std::string clip;  // clip asset name, played by play()
  float volume = 1.0f;
  bool mute = false;
  bool enabled = true;
  bool loop = false;
  bool playOnStart = false;

  void play();
  void stop();
  void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
  void setMute(bool m);
  void setVolume(float v);
  void setEnabled(bool e);
  bool isPlaying() const;

  // Host bookkeeping.
  SceneObject* owner = nullptr;
  VoiceId voice = 0;
  int plays = 0;  // every play and one-shot started, so checks can see a sound was asked for
  std::string lastClip;
  // Plays started per clip, in the order the clips were first played (a clip's first play adds it).
  std::vector<std::pair<std::string, int>> clipPlays;
  int playsOf(std::string_view clipName) const;
  void applyGain();

 private:
  void countPlay(const std::string& clipName);
};

// A call from a button to a named operation of a behaviour, with an optional argument.
struct ButtonBinding {
  ObjectRef target;
  std::string className;
  std::string operation;
  enum class Arg { None, Int, String } argKind = Arg::None;
  int intArg = 0;
  std::string stringArg;
};

struct Button {
  bool interactable = true;
  std::vector<ButtonBinding> onClick;
  // The frame in which it was last clicked: it looks pressed in that frame's picture and the next.
  long pressedFrame = -2;
  bool pressed(long frameCount) const { return frameCount - pressedFrame <= 1 && frameCount >= pressedFrame; }
};

struct Label {
  std::string text;
  int fontSize = 24;
  Color color = Color::white();
  std::string align = "center";  // "left", "center" or "right" within the object's rectangle
};

// A slider starts full: its value is its maximum unless a scene gives one.
struct Slider {
  float value = 100;
  float minValue = 0;
  float maxValue = 100;
  void setValue(float v) { value = v < minValue ? minValue : (v > maxValue ? maxValue : v); }
};

// The object's screen rectangle. Anchors are fractions of the parent's rectangle ((0,0) its top-left,
// (1,1) its bottom-right, y downward); offsets are reference pixels of a 1280x720 canvas, scaled by
// screen height / 720, added to the anchored corners. Without one, an object fills its parent's
// rectangle; a root's parent rectangle is the screen.
struct UiRect {
  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  Vec2 offsetMin{0, 0};
  Vec2 offsetMax{0, 0};
};

// A container that lays its children out in rows of `columns` cells inside its rectangle (reference
// pixels, from its top-left after `padding`), scrolled up by `scroll` so later rows come into view. A
// grid with `scrollWith` set follows that grid's scroll (lock overlays over their level buttons).
struct ScrollGrid {
  int columns = 5;
  Vec2 cellSize{100, 100};
  Vec2 spacing{10, 10};
  Vec2 padding{10, 10};
  float scroll = 0;
  ObjectRef scrollWith;

  int rows(int childCount) const {
    const int c = columns < 1 ? 1 : columns;
    return childCount <= 0 ? 0 : (childCount + c - 1) / c;
  }
  // The height of all rows with the padding above and below.
  float contentHeight(int childCount) const {
    const int r = rows(childCount);
    return r == 0 ? 0 : padding.y * 2 + r * cellSize.y + (r - 1) * spacing.y;
  }
  // Cell `index` relative to the grid's top-left, with the scroll applied.
  Rect cell(int index, float scrolled) const {
    const int c = columns < 1 ? 1 : columns;
    const int row = index / c, column = index % c;
    return {padding.x + column * (cellSize.x + spacing.x),
            padding.y + row * (cellSize.y + spacing.y) - scrolled, cellSize.x, cellSize.y};
  }
  // Scrolls by `delta` reference pixels, kept between the first row at the top and the last row at the
  // bottom of a view `viewHeight` high.
  void scrollBy(float delta, float viewHeight, int childCount) {
    const float most = contentHeight(childCount) - viewHeight;
    scroll += delta;
    if (scroll > most) scroll = most;
    if (scroll < 0) scroll = 0;
  }
};

// A filled rectangle (a panel, a background, a lock overlay), with an optional picture.
struct Image {
  Color color = Color::white();
  std::string picture;  // a texture asset name; empty for a plain fill
};

}  // namespace engine
