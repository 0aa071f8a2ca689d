/*
 * Checks behaviours that steer an object by a target, by input or by a template: a camera backing
 * away, an arrow pointing at a finish, a plane-bound mover, an animator speed and a one-time
 * spawn. Fields are mostly set while the object is inactive, then it is activated and a few frames
 * of known length run, so that the expected result can be worked out by hand. Targets are found by
 * tag, which lets a test add or hide one midway.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "engine/math.h"
#include "motion/cameras.h"
#include "motion/leftovers.h"
#include "motion/movers.h"
#include "motion_support.h"

using engine::SceneObject;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// Compares by distance, so the tolerance bounds the whole offset and not each coordinate
// separately.
void expectNear(Vec3 got, Vec3 want, const std::string& what, float tolerance = 1e-5f) {
  EXPECT_NEAR(glm::distance(got, want), 0.0f, tolerance)
      << what << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
}

// Backing away runs at 2.5 units per second, about 0.083 in this frame, and the rig tilts by 2
// degrees per second, while the rise is a fixed 0.05 per frame.
TEST(lookingintoplayers, BacksAwayFromTheDragonFacingItAndRises) {
  constexpr float dt = 1.0f / 30.0f;
  struct Case {
    const char* label;
    bool dragon;
    Vec3 cameraAt;
    Vec3 cameraAfter;
    bool turns;  // the camera faces the dragon and the rig tilts
  };
  // The dragon sits at (3, 0, 4); a camera at the origin is 5 units from it.
  const Vec3 away = -Vec3(3, 0, 4) / 5.0f;
  // A camera exactly on the dragon has no direction to back along, so it only rises; its rotation
  // is left unchecked. Without a dragon nothing moves or turns.
  const Case cases[] = {
      {"dragon present", true, {0, 0, 0}, away * (2.5f * dt) + Vec3(0, 0.05f, 0), true},
      {"camera on the dragon", true, {3, 0, 4}, {3, 0.05f, 4}, false},
      {"no dragon", false, {0, 0, 0}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    TestWorld w{{.physics = false}};
    SceneObject& dragon = w.object("Dragon");
    dragon.setPosition({3, 0, 4});
    // The behaviour finds its target by the "Player" tag, so an untagged dragon stands for none at
    // all.
    if (c.dragon) dragon.setTag("Player");
    SceneObject& camera = w.object("Camera");
    camera.setPosition(c.cameraAt);
    SceneObject& rig = w.object("Rig");
    auto& look = motion_test::addInactive<lookingintoplayers>(w, rig);
    look.camm = camera.ref();
    rig.setActive(true);

    w.frames(1, dt);
    expectNear(camera.position(), c.cameraAfter, c.label);
    EXPECT_EQ(look.target == dragon.ref(), c.dragon) << c.label;
    if (c.turns) {
      // The expected facing is level. Aiming from the raised position would give forward a y of
      // about -0.01, well outside the tolerance of 1e-4.
      expectNear(camera.forward(), -away, c.label, 1e-4f);
      EXPECT_NEAR(rig.localEulerAngles().x, 2 * dt, 1e-4f) << c.label;
    } else if (!c.dragon) {
      EXPECT_TRUE(motion_test::sameRotation(rig.rotation(), engine::kIdentity)) << c.label;
      EXPECT_TRUE(motion_test::sameRotation(camera.rotation(), engine::kIdentity)) << c.label;
    }
  }
}

// The target must be looked for again after a start that found none. Here a frame lasts 1/60 s, so
// the camera backs off by 2.5 / 60 along z yet still rises by the full 0.05.
TEST(lookingintoplayers, FindsADragonThatAppearsAfterTheStart) {
  TestWorld w{{.physics = false}};
  SceneObject& camera = w.object("Camera");
  SceneObject& rig = w.object("Rig");
  auto& look = motion_test::addInactive<lookingintoplayers>(w, rig);
  look.camm = camera.ref();
  rig.setActive(true);
  w.frames(2);
  expectNear(camera.position(), {0, 0, 0}, "before the dragon");
  SceneObject& dragon = w.object("Dragon");
  dragon.setTag("Player");
  dragon.setPosition({0, 0, 10});
  w.frames(1);
  EXPECT_TRUE(look.target == dragon.ref());
  expectNear(camera.position(), {0, 0.05f, -2.5f / 60}, "after the dragon appears");
}

TEST(CatMove, MovesInThePlanePinnedToZeroDepth) {
  struct Case {
    const char* label;
    float horizontal, vertical, movespeed, dt;
    Vec3 after;
  };
  // Each step is input * speed * frame time, added to the start at (1, 2). For the default speed,
  // x gains 1 * 5 * 0.1 = 0.5 and y changes by -0.5 * 5 * 0.1 = -0.25. The depth of 10 becomes 0
  // even when standing still.
  const Case cases[] = {
      {"standing still", 0, 0, 5, 1.0f / 60, {1, 2, 0}},
      {"default speed", 1, -0.5f, 5, 0.1f, {1.5f, 1.75f, 0}},
      {"own speed", -1, 1, 2, 0.5f, {0, 3, 0}},
  };
  for (const Case& c : cases) {
    TestWorld w{{.physics = false}};
    SceneObject& cat = w.object("Cat");
    cat.setPosition({1, 2, 10});
    auto& move = motion_test::addInactive<CatMove>(w, cat);
    // The default is checked before the case writes its own speed over it.
    EXPECT_FLOAT_EQ(move.movespeed, 5.0f);
    move.movespeed = c.movespeed;
    cat.setActive(true);
    w.engine().input().horizontal = c.horizontal;
    w.engine().input().vertical = c.vertical;
    w.frames(1, c.dt);
    expectNear(cat.position(), c.after, c.label);
    EXPECT_FLOAT_EQ(move.dirX, c.horizontal * c.movespeed * c.dt) << c.label;
    EXPECT_FLOAT_EQ(move.dirY, c.vertical * c.movespeed * c.dt) << c.label;
  }
}

TEST(arrowsss, PointsAtTheFinishOnlyWhileThereIsOne) {
  TestWorld w{{.physics = false}};
  SceneObject& arrow = w.object("Arrow");
  // A start heading of 45 degrees differs both from no rotation and from the way to the finish, so
  // an unwanted turn or reset would show.
  const engine::Quat start = engine::eulerDegrees({0, 45, 0});
  arrow.setRotation(start);
  w.add<arrowsss>(arrow);
  SceneObject& finish = w.object("Finish");
  finish.setPosition({10, 0, 0});
  w.frames(2);
  EXPECT_TRUE(motion_test::sameRotation(arrow.rotation(), start)) << "nothing is tagged Finish yet";

  finish.setTag("Finish");
  finish.setActive(false);
  w.frames(1);
  EXPECT_TRUE(motion_test::sameRotation(arrow.rotation(), start)) << "an inactive finish is not found";

  finish.setActive(true);
  w.frames(1);
  expectNear(arrow.forward(), {1, 0, 0}, "facing the finish", 1e-5f);
  // Moving the finish after it has been found shows that the direction is worked out anew and not
  // kept from the first sighting.
  finish.setPosition({0, 0, -10});
  w.frames(1);
  expectNear(arrow.forward(), {0, 0, -1}, "following it every frame", 1e-5f);
}

TEST(cobow, KeepsItsAnimatorSpeedAtOne) {
  TestWorld w{{.physics = false}};
  SceneObject& bow = w.object("Bow");
  bow.setActive(false);
  // The speed starts at 0.25 so that the 1 read later must have been written by the behaviour.
  bow.addComponent<engine::Animator>().setFloat("Speed", 0.25f);
  auto& c = w.add<cobow>(bow);
  bow.setActive(true);
  w.frames(1);
  EXPECT_FLOAT_EQ(bow.component<engine::Animator>()->getFloat("Speed"), 1.0f);
  EXPECT_EQ(c.anim.get(), bow.component<engine::Animator>());

  SceneObject& bare = w.object("BareBow");
  w.add<cobow>(bare);
  // Cleared after the component is added, so only output from the next two frames counts.
  engine::Log::clear();
  w.frames(2);
  EXPECT_TRUE(engine::Log::lines().empty()) << "a bow without an animator does nothing";
}

// Gives each test a temporary asset folder with one scene and one truck template. The files are
// written before the world is built on that folder, and the world is destroyed before the folder
// is removed, so it does not outlive its assets.
class MenuTruckTest : public ::testing::Test {
 protected:
  MenuTruckTest() {
    write("scenes/index.json", R"({"scenes":[{"name":"Menu","file":"scenes/menu.json"}]})");
    write("scenes/menu.json", R"({"objects":[
      {"name":"Spawner","position":[50,0,0],"components":[{"type":"MenuTruck","menuTruck":"Truck"}]}]})");
    write("templates/Truck.json", R"({"root":{"name":"Truck","position":[3,0,4],"rotation":[0,90,0]}})");
    w = std::make_unique<TestWorld>(testing_support::WorldOptions{.physics = false, .assetsDir = assets});
  }
  ~MenuTruckTest() override {
    w.reset();
    std::filesystem::remove_all(assets);
  }
  void write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((assets / file).parent_path());
    std::ofstream(assets / file) << text;
  }
  // Searches by exact name on each call, so a count taken after more frames includes later spawns.
  std::vector<SceneObject*> trucks() const {
    std::vector<SceneObject*> out;
    w->engine().forEachObject([&](SceneObject& o) {
      if (o.name() == "Truck") out.push_back(&o);
    });
    return out;
  }

  std::filesystem::path assets = testing_support::freshTempDir("motion-assets");
  std::unique_ptr<TestWorld> w;
};

TEST_F(MenuTruckTest, SpawnsOneTruckWhereTheTemplateStands) {
  ASSERT_TRUE(w->engine().loadSceneNow("Menu"));
  // Three frames rather than one, so a spawn repeated per frame would give more than one truck.
  w->frames(3);
  ASSERT_EQ(trucks().size(), 1u);
  // The spawner stands at x 50 and the template at (3, 0, 4), which tells the two possible origins
  // apart.
  expectNear(trucks()[0]->position(), {3, 0, 4}, "the template's own position");
  EXPECT_TRUE(motion_test::sameRotation(trucks()[0]->rotation(), engine::eulerDegrees({0, 90, 0})));

  SceneObject* spawner = w->engine().findByPath("Spawner");
  ASSERT_NE(spawner, nullptr);
  // Switching the spawner off and on again must not spawn a second truck: the spawn belongs to its
  // first start, not to each activation.
  spawner->setActive(false);
  w->frames(1);
  spawner->setActive(true);
  w->frames(3);
  EXPECT_EQ(trucks().size(), 1u) << "none after the start";
}

TEST_F(MenuTruckTest, UnknownTemplateIsReportedAndSpawnsNothing) {
  // Built by hand instead of loading "Menu", whose spawner names a template that exists.
  SceneObject& spawner = w->object("Spawner");
  auto& truck = motion_test::addInactive<MenuTruck>(*w, spawner);
  truck.menuTruck = {"Lorry"};
  spawner.setActive(true);
  w->frames(1);
  EXPECT_TRUE(trucks().empty());
  EXPECT_TRUE(engine::Log::contains("menuTruck")) << "the warning names the field";
  EXPECT_TRUE(engine::Log::contains("'Lorry'"));
}

TEST(MComparer, ReactStartsEmptyAndRunsWhatIsAdded) {
  TestWorld w{{.physics = false}};
  auto& comparer = w.add<MComparer>(w.object("Comparer"));
  EXPECT_TRUE(comparer.React.empty());
  int raised = 0;
  // The callback captures a local by reference, which works because invoke() runs it before the
  // test ends.
  comparer.React.add([&] { ++raised; });
  comparer.React.invoke();
  EXPECT_EQ(raised, 1);
}

}  // namespace
