// Builders shared by the combat tests: a temporary assets folder with the templates a test clones,
// the sound-effect player, stand-in contact partners and colliders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "audio/bgsoundscript.h"
#include "engine/engine.h"
#include "support/test_world.h"

namespace combat_test {

using testing_support::TestWorld;

// An assets folder holding only the given templates (name -> JSON of the root object) and, on request,
// the game's explosion clip.
class TempAssets {
 public:
  explicit TempAssets(const std::map<std::string, std::string>& templates, bool withSounds = false)
      : dir_(testing_support::freshTempDir("combat-assets")) {
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "sounds");
    std::ofstream(dir_ / "scenes" / "index.json") << R"({"scenes": []})";
    for (const auto& [name, root] : templates)
      std::ofstream(dir_ / "templates" / (name + ".json")) << R"({"root": )" << root << "}";
    if (withSounds) {
      std::filesystem::copy_file(std::filesystem::path(KORVALEN_ASSETS_DIR) / "sounds" / "explosion.wav",
                                 dir_ / "sounds" / "explosion.wav");
    }
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// A template root with a name and tag and nothing else: enough to count and place clones.
inline std::string markerTemplate(const std::string& name, const std::string& tag = "Untagged") {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"("})";
}

// The long-lived sound-effect player, with one clip name per effect so a test can tell them apart.
inline engine::AudioSource& addSoundPlayer(TestWorld& w) {
  auto& o = w.object("Sounds");
  o.setActive(false);
  auto& source = o.addComponent<engine::AudioSource>();
  auto& player = w.add<Bgsoundscript>(o);
  player.explusionsound = {"explosion"};
  player.explusionsoundshort = {"explosion_short"};
  player.painsmall = {"pain"};
  o.setActive(true);
  return source;
}

// An object that only stands in as the other side of a contact.
inline engine::SceneObject& tagged(TestWorld& w, const std::string& tag, const std::string& name = "Other") {
  auto& o = w.object(name);
  o.setTag(tag);
  return o;
}

inline engine::Collider box(engine::Vec3 size, bool trigger = false) {
  engine::Collider c;
  c.shape.kind = engine::ShapeKind::Box;
  c.shape.size = size;
  c.shape.trigger = trigger;
  return c;
}

inline engine::Collider sphere(float radius, bool trigger = false) {
  engine::Collider c;
  c.shape.kind = engine::ShapeKind::Sphere;
  c.shape.radius = radius;
  c.shape.trigger = trigger;
  return c;
}

// Live objects with the given name (clones keep their template root's name).
inline int countNamed(engine::Engine& e, const std::string& name) {
  int n = 0;
  e.forEachObject([&](engine::SceneObject& o) { n += o.name() == name ? 1 : 0; });
  return n;
}

inline engine::SceneObject* findNamed(engine::Engine& e, const std::string& name) {
  engine::SceneObject* found = nullptr;
  e.forEachObject([&](engine::SceneObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

inline void expectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace combat_test
