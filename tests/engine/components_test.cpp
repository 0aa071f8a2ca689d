/*
 * Checks that the component table can build every kind of engine component, fill it from scene
 * JSON and find it again. The fixture writes a small scene to a temporary directory, and its tests
 * load that scene and compare fields, defaults and references with the JSON. The last test needs
 * no scene: it walks the table itself and adds each kind to a new object. Between them they cover
 * both the values a scene file can set and the table entries behind them.
 */
#include <gtest/gtest.h>

#include "engine/component_kinds.h"
#include "engine/log.h"
#include "support/test_world.h"
#include "test_behaviours.h"

using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

using testing_support::writeFile;

// One scene whose objects carry engine components, read through the component table.
class Components : public ::testing::Test {
 protected:
  // Writes an index that maps the name "Ui" to its file, then the scene itself. Some fields are
  // left out on purpose, such as the align of "Plain" and the value of "Full", so that the
  // defaults can be checked.
  static fs::path makeAssets() {
    const fs::path dir = testing_support::freshTempDir("components");
    writeFile(dir / "scenes/index.json", R"({"scenes": [{"name": "Ui", "file": "scenes/ui.json"}]})");
    writeFile(dir / "scenes/ui.json", R"({"objects": [
      {"name": "Panel", "components": [
        {"type": "UiRect", "anchorMin": [0.25, 0], "offsetMax": [-10, 20]},
        {"type": "Image", "color": [0, 0, 0, 0.5], "picture": "lock"}]},
      {"name": "Title", "components": [{"type": "Label", "text": "Pick", "align": "left"}]},
      {"name": "Plain", "components": [{"type": "Label"}]},
      {"name": "Full", "components": [{"type": "Slider", "min": -50, "max": 250}]},
      {"name": "Half", "components": [{"type": "Slider", "max": 250, "value": 125}]},
      {"name": "Eye", "components": [{"type": "Camera", "depth": 3}]},
      {"name": "Beam", "components": [{"type": "LineRenderer", "points": [[1, 2, 3], [4, 5, 6]]}]},
      {"name": "User", "components": [
        {"type": "ComponentUser", "label": "Title", "camera": "Eye", "rect": "Panel", "slider": "Half"}]}
    ]})");
    return dir;
  }
  // Has to be declared before w, which takes the directory in its own initialiser.
  fs::path assets = makeAssets();
  TestWorld w{{.physics = false, .assetsDir = assets}};
  // The lookup result is dereferenced unchecked, so the path must name an object in the loaded
  // scene.
  engine::SceneObject& at(const char* path) { return *w.engine().findByPath(path); }
};

TEST_F(Components, SceneFieldsAndDefaultsComeFromTheTable) {
  ASSERT_TRUE(w.engine().loadSceneNow("Ui"));
  const auto* rect = at("Panel").component<engine::UiRect>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchorMin, engine::Vec2(0.25f, 0));
  EXPECT_EQ(rect->anchorMax, engine::Vec2(1, 1)) << "unset anchors fill the parent";
  EXPECT_EQ(rect->offsetMin, engine::Vec2(0, 0));
  EXPECT_EQ(rect->offsetMax, engine::Vec2(-10, 20));
  const auto* image = at("Panel").component<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(image->picture, "lock");
  EXPECT_EQ(at("Title").component<engine::Label>()->align, "left");
  EXPECT_EQ(at("Plain").component<engine::Label>()->align, "center");
  // "Full" gives only min and max, so its value comes from the max of 250. "Half" states 125 and
  // must keep it.
  EXPECT_EQ(at("Full").component<engine::Slider>()->value, 250) << "a slider without a value starts full";
  EXPECT_EQ(at("Half").component<engine::Slider>()->value, 125);
  EXPECT_EQ(at("Beam").component<engine::LineRenderer>()->points[1], engine::Vec3(4, 5, 6));
  // Asking for a kind that the object does not carry gives null, not another component of the same
  // object.
  EXPECT_EQ(at("Title").component<engine::Image>(), nullptr);
}

// The scene names only objects, as in "label": "Title". The type of the field decides which
// component on that object the reference reaches.
TEST_F(Components, ReferenceFieldsOfEveryKindReachTheirComponent) {
  ASSERT_TRUE(w.engine().loadSceneNow("Ui"));
  auto* user = at("User").behaviour<ComponentUser>();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->label.get(), at("Title").component<engine::Label>());
  EXPECT_EQ(user->camera.get(), at("Eye").component<engine::Camera>());
  EXPECT_EQ(user->rect.get(), at("Panel").component<engine::UiRect>());
  EXPECT_EQ(user->slider.get(), at("Half").component<engine::Slider>());
  // The reference is not cleared by hand: after the destruction and one frame it must read as null
  // by itself, so a behaviour can test it before use.
  w.engine().destroy(at("Eye").ref());
  w.frames(1);
  EXPECT_EQ(user->camera.get(), nullptr) << "a destroyed carrier reads as none";
}

TEST(ComponentTable, EveryKindCanBeAddedFoundAndNamedOnce) {
  TestWorld w{{.physics = false}};
  for (const engine::ComponentKind& kind : engine::componentKinds()) {
    // A new object for each kind, so the first find must give null and the second exactly the
    // address that add returned.
    engine::SceneObject& o = w.object(kind.name);
    EXPECT_EQ(kind.find(o), nullptr) << kind.name;
    void* added = kind.add(o);
    EXPECT_EQ(kind.find(o), added) << kind.name;
    // Compares addresses, not names: if two kinds shared a name, the lookup could return only one
    // of them and the other would fail here.
    EXPECT_EQ(engine::findComponentKind(kind.name), &kind) << "names are unique: " << kind.name;
    // Field addresses are worked out from the untyped pointer, so they must be given a component
    // made by this same kind.
    for (const auto& f : kind.fields) EXPECT_NE(f.address(added), nullptr) << kind.name << "." << f.name;
  }
}

}  // namespace
