#include "world/flight/target_guide.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "combat/localhealthenemy.h"
#include "world/flight/dragon_fire.h"
#include "world/flight/follow_camera.h"
#include "world/flight/screen_projection.h"
#include "world_support.h"

namespace {

using world_test::makeDragon;
using world_test::TestWorld;

engine::SceneObject& makeUnit(TestWorld& w, engine::Vec3 at) {
  auto& unit = w.object("Vehicle");
  unit.setActive(false);
  unit.setTag("vehicle");
  unit.setPosition(at);
  w.add<localhealthenemy>(unit);
  unit.setActive(true);
  return unit;
}

// The part of the picture the dragon takes: its middle, head, tail and wing tips as the camera sees
// them, a little widened.
struct Box {
  engine::Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  bool contains(engine::Vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
};
Box dragonBox(const world::ScreenView& view, const engine::SceneObject& dragon) {
  Box b;
  const engine::Vec3 p = dragon.position();
  for (engine::Vec3 d :
       {engine::Vec3{0, 0, 0}, {0, 1.5f, 5}, {0, -1, -6}, {-8, 3, 0}, {8, 3, 0}, {0, 4, 0}}) {
    engine::Vec2 px;
    if (!view.toScreen(p + d, px)) continue;
    b.min = glm::min(b.min, px - engine::Vec2{8, 8});
    b.max = glm::max(b.max, px + engine::Vec2{8, 8});
  }
  return b;
}

// The follow camera frames the nearest target: in the picture and clear of the dragon, whether it
// lies ahead below (where a camera at a fixed height puts it right behind the dragon), close below
// or above.
TEST(FollowCamera, FramesTheNearestTargetClearOfTheDragon) {
  struct Case {
    const char* label;
    engine::Vec3 target;  // from the dragon, which flies along +z
  };
  const Case cases[] = {
      {"ahead, well below", {0, -45, 100}},     {"far ahead, below", {0, -30, 200}},
      {"close, below", {0, -30, 45}},           {"helicopter above", {0, 35, 80}},
      {"a little aside, below", {12, -40, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestWorld w;
    auto& dragon = makeDragon(w, {0, 60, 0}, 0);
    dragon.component<engine::RigidBody>()->isKinematic = true;
    dragon.setActive(true);
    makeUnit(w, dragon.position() + c.target);
    auto& rig = w.object("CameraRig");
    rig.setActive(false);
    rig.addComponent<engine::Camera>();
    w.add<world::FollowCamera>(rig);
    rig.setActive(true);
    w.frames(180);
    const world::ScreenView view = world::ScreenView::of(rig, 1280, 720);
    engine::Vec2 at;
    ASSERT_TRUE(view.toScreen(dragon.position() + c.target, at));
    EXPECT_TRUE(view.onScreen(at, 20)) << at.x << " " << at.y;
    EXPECT_FALSE(dragonBox(view, dragon).contains(at)) << at.x << " " << at.y;
  }
}

// The edge arrow points the way to the nearest live unit once it is out of the picture: to the side
// it lies, down for one behind, up for one above; a unit in view has a bracket and no arrow, and the
// bracket is the aimed one when the fire would go to it (inside the aim assist's cone).
TEST(TargetGuide, TheEdgeArrowPointsTheWayToTheNearestUnit) {
  struct Case {
    const char* label;
    engine::Vec3 unit;  // from the dragon, which faces +z with the camera behind it
    const char* side;   // "" for no arrow
    int bracketed;
    int aimed;  // brackets marked as the fire's target
  };
  const Case cases[] = {
      {"ahead", {0, -5, 80}, "", 1, 1},
      {"in view, off the line of fire", {30, -5, 80}, "", 1, 0},
      {"right, behind", {60, 0, -40}, "right", 0, 0},
      {"left", {-90, 0, 10}, "left", 0, 0},
      {"straight behind", {0, -10, -90}, "down", 0, 0},
      {"overhead", {0, 80, 6}, "up", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestWorld w;
    auto& dragon = makeDragon(w, {0, 60, 0}, 0);
    dragon.component<engine::RigidBody>()->isKinematic = true;
    w.add<world::DragonFire>(dragon);
    makeUnit(w, dragon.position() + c.unit);
    dragon.setActive(true);
    auto& eye = w.object("Eye");
    eye.addComponent<engine::Camera>();
    eye.setPosition(dragon.position() + engine::Vec3{0, 7, -18});
    eye.lookAt(dragon.position() + engine::Vec3{0, 0, 30});
    auto& guideObject = w.object("Guide");
    guideObject.setActive(false);
    auto& guide = w.add<world::TargetGuide>(guideObject);
    guide.camera = eye.ref();
    guideObject.setActive(true);
    w.frames(2);
    EXPECT_EQ(guide.arrowSide, c.side);
    EXPECT_EQ(guide.arrowShown, *c.side != 0);
    EXPECT_EQ(guide.bracketed, c.bracketed);
    EXPECT_EQ(w.engine().screenCues().count(engine::CueKind::AimedTarget), static_cast<std::size_t>(c.aimed));
    EXPECT_EQ(w.engine().screenCues().count(engine::CueKind::EdgeArrow), *c.side ? 1u : 0u);
  }
}

}  // namespace
