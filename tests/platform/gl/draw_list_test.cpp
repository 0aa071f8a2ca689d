// Gathering a frame: instancing by mesh and texture, draw order, the camera that draws, world-space
// health bars, lines and effect ages, all without GL.
#include "platform/gl/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/components.h"
#include "engine/math.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Texture ids handed out by name, as the GL store would.
class FakeTextures : public gl::TextureSource {
 public:
  unsigned textureId(std::string_view name) override {
    auto it = ids_.find(name);
    if (it == ids_.end()) it = ids_.emplace(std::string(name), unsigned(ids_.size() + 1)).first;
    return it->second;
  }

 private:
  std::map<std::string, unsigned, std::less<>> ids_;
};

class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() : world_({.physics = false}), meshes_(gl::buildMeshCatalogue()), list_(meshes_) {}

  SceneObject& look(const std::string& name, const std::string& mesh,
                    engine::Color colour = engine::Color::white(), const std::string& texture = "",
                    SceneObject* parent = nullptr) {
    SceneObject& o = world_.object(name, parent);
    auto& r = o.addComponent<engine::Renderer>();
    r.mesh = mesh;
    r.material.color = colour;
    r.material.mainTexture = texture;
    return o;
  }
  void build(Vec3 camera = {0, 0, 0}) {
    world_.frames(1);
    list_.build(world_.engine(), camera, textures_);
  }
  int drawCalls() const { return int(list_.batches().size()); }

  template <class E = engine::Engine, class R = engine::Renderer>
  void sharedMaterialCase() {
    if constexpr (requires(E & e, R & r) {
                    e.sharedMaterial("x");
                    r.instance();
                  }) {
      SceneObject& a = look("BodyA", "dragon");
      SceneObject& b = look("BodyB", "dragon");
      SceneObject& own = look("Own", "dragon");
      for (SceneObject* o : {&a, &b, &own}) o->component<engine::Renderer>()->sharedMaterial = "DragonSkin";
      static_cast<R&>(*own.component<engine::Renderer>()).instance().mainTexture = "skin09";
      static_cast<E&>(world_.engine()).sharedMaterial("DragonSkin").mainTexture = "skin05";
      build();
      ASSERT_EQ(drawCalls(), 2);
      for (const gl::Batch& batch : list_.batches())
        EXPECT_EQ(batch.count, batch.texture == textures_.textureId("skin05") ? 2 : 1);
    } else {
      GTEST_SKIP() << "the engine has no shared materials yet";
    }
  }

  testing_support::TestWorld world_;
  std::vector<gl::CatalogueMesh> meshes_;
  gl::DrawList list_;
  FakeTextures textures_;
};

TEST_F(DrawListTest, AThousandObjectsOfOneLookAreOneDraw) {
  for (int i = 0; i < 1000; ++i)
    look("Box" + std::to_string(i), "box", {float(i % 7) / 7.0f, 0.5f, 0.2f, 1})
        .setLocalPosition({float(i), 0, 0});
  build();
  ASSERT_EQ(drawCalls(), 1);
  EXPECT_EQ(list_.batches()[0].count, 1000);
  EXPECT_EQ(list_.instances().size(), 1000u);
  // Each instance keeps its own colour and place.
  EXPECT_FLOAT_EQ(list_.instances()[3].colour[0], 3.0f / 7.0f);
  EXPECT_FLOAT_EQ(list_.instances()[3].model[3], 3.0f);
}

TEST_F(DrawListTest, BatchesSplitByMeshAndTextureOnly) {
  // Three meshes, two skins and no skin: nine looks over 900 objects.
  const char* meshes[] = {"box", "truck", "dragon"};
  const char* skins[] = {"", "skin01", "skin02"};
  for (int i = 0; i < 900; ++i)
    look("O" + std::to_string(i), meshes[i % 3], engine::Color::white(), skins[(i / 3) % 3]);
  build();
  EXPECT_EQ(drawCalls(), 9);
  for (const gl::Batch& b : list_.batches()) EXPECT_EQ(b.count, 100);
}

TEST_F(DrawListTest, WhatIsNotShownIsNotDrawn) {
  look("Shown", "box");
  look("Inactive", "box").setActive(false);
  SceneObject& parent = world_.object("HiddenParent");
  look("UnderHidden", "box", engine::Color::white(), "", &parent);
  parent.setActive(false);
  look("Disabled", "box").component<engine::Renderer>()->enabled = false;
  look("NoMesh", "");
  look("Unknown", "teapot");
  SceneObject& gone = look("Destroyed", "box");
  world_.engine().destroy(gone.ref());
  build();
  EXPECT_EQ(list_.instances().size(), 1u);
  EXPECT_EQ(list_.unknownMeshes(), 1);
}

TEST_F(DrawListTest, ChildrenFollowTheirParents) {
  SceneObject& parent = look("Parent", "box");
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalScale({2, 2, 2});
  look("Child", "box", engine::Color::white(), "", &parent).setLocalPosition({1, 0, 0});
  build();
  ASSERT_EQ(list_.instances().size(), 2u);
  float xs[2] = {list_.instances()[0].model[3], list_.instances()[1].model[3]};
  std::sort(xs, xs + 2);
  EXPECT_FLOAT_EQ(xs[0], 10.0f);
  EXPECT_FLOAT_EQ(xs[1], 12.0f);  // one metre of the parent's, scaled by 2
}

TEST_F(DrawListTest, DrawOrderIsSolidThenGroundDecalsThenSeeThroughFarToNearEffectsBeingParticles) {
  look("Glow", "explosion");
  look("NearGlass", "box", {1, 1, 1, 0.5f}).setLocalPosition({0, 0, 5});
  look("FarGlass", "box", {1, 1, 1, 0.5f}).setLocalPosition({0, 0, 50});
  look("Road", "road");
  look("Solid", "box");
  build();
  const auto& b = list_.batches();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].pass, gl::DrawPass::Opaque);
  EXPECT_EQ(b[1].pass, gl::DrawPass::Decal);
  EXPECT_EQ(b[2].pass, gl::DrawPass::Transparent);
  // The blast is no mesh any more: it is an emitter of the particle system.
  ASSERT_EQ(list_.emitters().size(), 1u);
  EXPECT_EQ(list_.emitters()[0].kind, gl::EmitterKind::Explosion);
  // The two panes share one draw, the far one first.
  ASSERT_EQ(b[2].count, 2);
  EXPECT_FLOAT_EQ(list_.instances()[std::size_t(b[2].first)].model[11], 50.0f);
  EXPECT_FLOAT_EQ(list_.instances()[std::size_t(b[2].first) + 1].model[11], 5.0f);
}

TEST_F(DrawListTest, TheCameraThatDrawsHasTheHighestDepthAmongActiveOnes) {
  struct Case {
    const char* what;
    std::vector<float> depths;
    std::vector<bool> active;
    int expected;  // index of the camera, -1 for none
  };
  const Case cases[] = {
      {"no camera", {}, {}, -1},
      {"the crash camera takes over", {0, 1}, {true, true}, 1},
      {"an inactive one does not draw", {0, 1}, {true, false}, 0},
      {"a tie goes to the first", {2, 2}, {true, true}, 0},
      {"a splash camera pushed down", {-1000, 0}, {true, true}, 1},
      {"none active", {0, 1}, {false, false}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld w({.physics = false});
    std::vector<SceneObject*> cams;
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      SceneObject& o = w.object("Cam" + std::to_string(i));
      o.addComponent<engine::Camera>().depth = c.depths[i];
      o.setActive(c.active[i]);
      cams.push_back(&o);
    }
    w.frames(1);
    const SceneObject* chosen = gl::chooseCamera(w.engine());
    EXPECT_EQ(chosen, c.expected < 0 ? nullptr : cams[std::size_t(c.expected)]);
  }
}

TEST(CameraView, LooksAlongPlusZWithPlusXOnTheRight) {
  testing_support::TestWorld w({.physics = false});
  SceneObject& cam = w.object("Cam");
  cam.addComponent<engine::Camera>();
  cam.setLocalPosition({0, 10, 0});
  const gl::CameraView v = gl::cameraView(cam, 1280, 720);
  auto ndc = [&](Vec3 p) {
    const glm::vec4 c = v.viewProjection * glm::vec4(engine::toGlm(p), 1);
    return glm::vec3(c) / c.w;
  };
  const glm::vec3 ahead = ndc({0, 10, 20}), right = ndc({5, 10, 20}), above = ndc({0, 15, 20});
  EXPECT_NEAR(ahead.x, 0, 1e-4);
  EXPECT_NEAR(ahead.y, 0, 1e-4);
  EXPECT_GT(right.x, 0.1f);
  EXPECT_GT(above.y, 0.1f);
  const glm::vec4 behind = v.viewProjection * glm::vec4(0, 10, -20, 1);
  EXPECT_LT(behind.w, 0);
}

TEST_F(DrawListTest, WhatLiesWhollyOutsideTheViewIsLeftOut) {
  SceneObject& cam = world_.object("Cam");
  cam.addComponent<engine::Camera>();
  look("Ahead", "box").setLocalPosition({0, 0, 20});
  look("Behind", "box").setLocalPosition({0, 0, -20});
  look("FarLeft", "truck").setLocalPosition({-200, 0, 20});
  look("BeyondTheFarPlane", "box").setLocalPosition({0, 0, 9000});
  // Its centre is behind the camera but the island reaches far in front.
  look("Ground", "terrain").setLocalPosition({0, -1, -400});
  // Out of sight, a blast still gives off its smoke (which may drift into view).
  look("Blast", "explosion").setLocalPosition({0, 0, -40});
  world_.frames(1);
  list_.build(world_.engine(), gl::cameraView(cam, 1280, 720), textures_);
  std::vector<int> meshes;
  for (const gl::Batch& b : list_.batches()) meshes.push_back(b.mesh);
  std::sort(meshes.begin(), meshes.end());
  std::vector<int> expected{list_.meshIndex("box"), list_.meshIndex("terrain")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(meshes, expected);
  EXPECT_EQ(list_.instances().size(), 2u);
  EXPECT_EQ(list_.emitters().size(), 1u);
}

// The frame as the renderer gathers it: the camera is found in the same walk, and each look is left out
// beyond its own draw distance (scaled by the quality) or when it would be under a pixel.
TEST_F(DrawListTest, AFrameFindsItsCameraAndLeavesOutWhatIsTooFarOrTooSmall) {
  struct Case {
    const char* what;
    const char* mesh;
    float distance;
    float distanceScale;
    bool drawn;
  };
  const Case cases[] = {
      {"a truck near by", "truck", 200, 1.0f, true},
      {"a truck beyond its draw distance", "truck", 1200, 1.0f, false},
      {"the same truck on a closer setting", "truck", 800, 0.6f, false},
      {"a wheel far off goes first", "wheel", 400, 1.0f, false},
      {"a wheel close by stays", "wheel", 100, 1.0f, true},
      {"a tiny box far away is under a pixel", "box", 2500, 1.0f, false},
      {"the island is always drawn", "terrain", 3000, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld w({.physics = false});
    SceneObject& cam = w.object("Cam");
    cam.addComponent<engine::Camera>().depth = 0;
    SceneObject& crash = w.object("Crash");
    crash.addComponent<engine::Camera>().depth = 1;
    crash.setLocalPosition({0, 0, 0});
    SceneObject& o = w.object("Thing");
    o.addComponent<engine::Renderer>().mesh = c.mesh;
    o.setLocalPosition({0, 0, c.distance});
    w.frames(1);
    gl::DrawList list(meshes_);
    gl::DrawReach reach;
    reach.distanceScale = c.distanceScale;
    ASSERT_TRUE(list.build(w.engine(), 1280, 720, textures_, reach));
    EXPECT_EQ(list.view().position, crash.position());
    EXPECT_EQ(list.instances().size(), c.drawn ? 1u : 0u);
  }
  testing_support::TestWorld empty({.physics = false});
  empty.frames(1);
  gl::DrawList list(meshes_);
  EXPECT_FALSE(list.build(empty.engine(), 1280, 720, textures_, {}));
}

TEST_F(DrawListTest, UnitsOverTheIslandCastAShadowOnItsGroundAndPartsDoNot) {
  look("Ground", "terrain").setLocalPosition({0, -1, 0});
  look("Dragon", "dragon").setLocalPosition({10, 40, 10});
  look("Truck", "truck").setLocalPosition({-20, 1, 150});
  look("Wheel", "wheel").setLocalPosition({-20, 0.5f, 152});
  look("HighJet", "jet").setLocalPosition({0, 300, 0});
  SceneObject& cam = world_.object("Cam");
  cam.addComponent<engine::Camera>();
  cam.setLocalPosition({0, 60, -80});
  world_.frames(1);
  ASSERT_TRUE(list_.build(world_.engine(), 1280, 720, textures_, {}));
  ASSERT_EQ(list_.shadows().size(), 2u);
  const gl::Billboard& dragon = list_.shadows()[0];
  // On the meadow (its top at 0 in the world) right under the dragon, flat; the truck is nearer its
  // ground, so its shadow is the darker one. The jet is too high to cast one; the wheel casts none.
  // Cast away from the sun: 40 m up, it falls 40 m along the sun's slant from under the dragon.
  EXPECT_NEAR(dragon.centre[0], 10.0f - 40.0f * gl::kSunDirection.x / gl::kSunDirection.y, 0.01f);
  EXPECT_NEAR(dragon.centre[2], 10.0f - 40.0f * gl::kSunDirection.z / gl::kSunDirection.y, 0.01f);
  EXPECT_NEAR(dragon.centre[1], 0.3f, 0.05f);
  EXPECT_FLOAT_EQ(dragon.shape[1], 1.0f);
  EXPECT_LT(dragon.colour[3], list_.shadows()[1].colour[3]);
  EXPECT_GT(dragon.colour[3], 0.2f);
  // With the sun's shadow map round the ground ahead of the camera, what stands inside it (the dragon)
  // gets no soft patch, what is beyond it (the truck, 170 m on) still does.
  gl::DrawReach mapped;
  mapped.shadowMapReach = 110;
  ASSERT_TRUE(list_.build(world_.engine(), 1280, 720, textures_, mapped));
  ASSERT_EQ(list_.shadows().size(), 1u);
  EXPECT_GT(list_.shadows()[0].centre[2], 140.0f);
  EXPECT_NEAR(list_.shadowFocus().z, -80.0f + 0.55f * 110, 0.01f);
  EXPECT_NEAR(list_.shadowFocus().y, 0.0f, 0.01f);
  // Without the island there is no ground to fall on.
  world_.engine().destroy(world_.engine().findByPath("Ground")->ref());
  world_.frames(1);
  ASSERT_TRUE(list_.build(world_.engine(), 1280, 720, textures_, {}));
  EXPECT_TRUE(list_.shadows().empty());
}

TEST_F(DrawListTest, EffectsAndSmokingMissilesAreEmittersThatKnowWhereTheyCameFrom) {
  SceneObject& fire = look("Fireball", "fire");
  look("Missile", "missile").setLocalPosition({5, 0, 0});
  look("Flash", "muzzle_flash");
  build();
  ASSERT_EQ(list_.emitters().size(), 3u);
  EXPECT_EQ(list_.emitters()[0].kind, gl::EmitterKind::FireBall);
  EXPECT_EQ(list_.emitters()[1].kind, gl::EmitterKind::SmokeTrail);
  EXPECT_EQ(list_.emitters()[2].kind, gl::EmitterKind::MuzzleFlash);
  // The missile is drawn as well; the fire and the flash are particles only.
  ASSERT_EQ(list_.instances().size(), 1u);
  // Just appeared: it came from where it is. A frame later it remembers the last place.
  EXPECT_EQ(list_.emitters()[0].previous, list_.emitters()[0].position);
  fire.setLocalPosition({0, 0, 2});
  build();
  EXPECT_EQ(list_.emitters()[0].previous, Vec3(0, 0, 0));
  EXPECT_EQ(list_.emitters()[0].position, Vec3(0, 0, 2));
}

TEST_F(DrawListTest, SlidersOutsideTheScreenLayoutAreBarsInTheWorld) {
  SceneObject& unit = world_.object("Unit");
  unit.setLocalPosition({5, 0, 0});
  SceneObject& bar = world_.object("HealthBar", &unit);
  bar.setLocalPosition({0, 3, 0});
  auto& s = bar.addComponent<engine::Slider>();
  s.value = 25;
  SceneObject& canvas = world_.object("Canvas");
  canvas.addComponent<engine::UiRect>();
  world_.object("PlayerHealth", &world_.object("Panel", &canvas)).addComponent<engine::Slider>();
  SceneObject& own = world_.object("OwnRect");
  own.addComponent<engine::Slider>();
  own.addComponent<engine::UiRect>();
  SceneObject& off = world_.object("InactiveBar");
  off.addComponent<engine::Slider>();
  off.setActive(false);
  build();
  EXPECT_TRUE(gl::isWorldSpaceBar(bar));
  EXPECT_FALSE(gl::isWorldSpaceBar(*world_.engine().findByPath("Canvas/Panel/PlayerHealth")));
  EXPECT_FALSE(gl::isWorldSpaceBar(own));
  EXPECT_FALSE(gl::isWorldSpaceBar(unit));  // no slider at all
  ASSERT_EQ(list_.bars().size(), 1u);
  EXPECT_EQ(list_.bars()[0].position, Vec3(5, 3, 0));
  EXPECT_FLOAT_EQ(list_.bars()[0].fraction, 0.25f);
}

TEST_F(DrawListTest, BarFractionStaysInRangeForOddSliders) {
  struct Case {
    float min, max, value, fraction;
  };
  const Case cases[] = {
      {0, 100, 100, 1}, {0, 100, -20, 0}, {50, 50, 50, 0}, {0, 100, 150, 1}, {-100, 100, 0, 0.5f}};
  for (const Case& c : cases) {
    SceneObject& o = world_.object("Bar");
    auto& s = o.addComponent<engine::Slider>();
    s.minValue = c.min, s.maxValue = c.max, s.value = c.value;
    build();
    ASSERT_EQ(list_.bars().size(), 1u);
    EXPECT_FLOAT_EQ(list_.bars()[0].fraction, c.fraction) << c.min << ".." << c.max << " at " << c.value;
    world_.engine().destroy(o.ref());
  }
}

TEST_F(DrawListTest, LinesKeepTheirTwoPoints) {
  SceneObject& laser = world_.object("Laser");
  auto& l = laser.addComponent<engine::LineRenderer>();
  l.setPosition(0, {1, 2, 3});
  l.setPosition(1, {1, 2, 5003});
  l.color = {1, 0, 0, 1};
  build();
  ASSERT_EQ(list_.lines().size(), 1u);
  EXPECT_EQ(list_.lines()[0].b, Vec3(1, 2, 5003));
}

TEST_F(DrawListTest, AnEffectAgesWhileShownAndStartsAgainWhenShownAgain) {
  SceneObject& blast = look("Explosion", "explosion");
  build();
  ASSERT_EQ(list_.emitters().size(), 1u);
  EXPECT_FLOAT_EQ(list_.emitters()[0].age, 0.0f);
  for (int i = 0; i < 30; ++i) build();
  EXPECT_NEAR(list_.emitters()[0].age, 0.5f, 0.02f);
  EXPECT_NEAR(list_.timeStep(), 1.0f / 60.0f, 1e-4f);
  blast.setActive(false);
  build();
  EXPECT_TRUE(list_.emitters().empty());
  blast.setActive(true);
  build();
  EXPECT_FLOAT_EQ(list_.emitters()[0].age, 0.0f);
}

TEST_F(DrawListTest, TheDragonsNeckAndTailKnowHowFastItTurns) {
  SceneObject& dragon = look("Dragon", "dragon");
  build();
  EXPECT_FLOAT_EQ(list_.instances()[0].params[3], 0.0f);
  // A tenth of a radian to the right (clockwise seen from above) in one 1/60 s frame.
  dragon.setLocalRotation(glm::angleAxis(0.1f, Vec3{0, 1, 0}));
  build();
  EXPECT_NEAR(std::abs(list_.instances()[0].params[3]), 3.0f, 1e-3f);  // 6 rad/s, held at 3
  build();
  EXPECT_FLOAT_EQ(list_.instances()[0].params[3], 0.0f);
}

// A skin set on a shared material shows on every renderer drawing with it; one that took its own
// material keeps it. (Checked once the engine has shared materials.)
TEST_F(DrawListTest, ASharedMaterialChangeShowsOnEveryRendererUsingIt) { sharedMaterialCase(); }

TEST_F(DrawListTest, AnAnimatorsSpeedSetsTheWingBeat) {
  struct Case {
    bool animator;
    const char* key;
    float value, speed;
  };
  const Case cases[] = {{false, "", 0, 1},      {true, "Other", 3, 1},  {true, "Speed", 2, 2},
                        {true, "Speed", 0, 0},  {true, "Speed", -4, 0}, {true, "Speed", 1e9f, 10},
                        {true, "Speed", NAN, 1}};
  for (const Case& c : cases) {
    SceneObject& d = look("Dragon", "dragon");
    if (c.animator) d.addComponent<engine::Animator>().setFloat(c.key, c.value);
    build();
    ASSERT_EQ(list_.instances().size(), 1u);
    EXPECT_FLOAT_EQ(list_.instances()[0].params[2], c.speed) << c.key << " " << c.value;
    world_.engine().destroy(d.ref());
  }
}

TEST_F(DrawListTest, ASteadyFrameAllocatesNothing) {
  for (int i = 0; i < 500; ++i)
    look("O" + std::to_string(i), i % 2 ? "truck" : "explosion", {1, 1, 1, 1}, "skin03");
  world_.object("Bar").addComponent<engine::Slider>();
  world_.object("Line").addComponent<engine::LineRenderer>();
  build();
  build();
  world_.frames(1);
  const std::size_t before = testing_support::allocationCountOnThisThread();
  list_.build(world_.engine(), {0, 0, 0}, textures_);
  EXPECT_EQ(testing_support::allocationCountOnThisThread() - before, 0u);
}

}  // namespace
