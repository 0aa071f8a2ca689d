// The renderer really drawing on Mesa's software renderer (run under xvfb-run): pixels read back
// show the world, the sky, the camera that draws and what a broken texture does.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "platform/gl/scene_renderer.h"
#include "support/hidden_gl_window.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr int kW = 320, kH = 240;

struct Rgb {
  int r, g, b;
};

class SceneRendererGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.ok()) << window_.why();
    ASSERT_TRUE(renderer_.init(KORVALEN_ASSETS_DIR));
  }
  SceneObject& camera(Vec3 at, Vec3 eulerDegrees, float depth) {
    SceneObject& c = world_.object("Camera" + std::to_string(cameras_++));
    c.addComponent<engine::Camera>().depth = depth;
    c.setLocalPosition(at);
    c.setLocalEulerAngles(eulerDegrees);
    return c;
  }
  SceneObject& box(Vec3 at, engine::Color colour, const std::string& texture = "") {
    SceneObject& o = world_.object("Box");
    auto& r = o.addComponent<engine::Renderer>();
    r.mesh = "box";
    r.material.color = colour;
    r.material.mainTexture = texture;
    o.setLocalPosition(at);
    o.setLocalScale({2, 2, 2});
    return o;
  }
  void draw() {
    world_.frames(1);
    window_.begin();
    renderer_.draw(world_.engine(), kW, kH);
    pixels_ = window_.pixels();
  }
  // x from the left, y from the bottom.
  Rgb at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * kW + std::size_t(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }

  testing_support::HiddenGlWindow window_{kW, kH};
  testing_support::TestWorld world_{{.physics = false}};
  gl::SceneRenderer renderer_;
  std::vector<std::uint8_t> pixels_;
  int cameras_ = 0;
};

TEST_F(SceneRendererGl, ARedBoxAheadShowsRedUnderASkyThatDeepensUpwards) {
  camera({0, 1, 0}, {0, 0, 0}, 0);
  box({0, 1, 6}, {1, 0, 0, 1});
  draw();
  const Rgb centre = at(kW / 2, kH / 2);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.g, 60);
  EXPECT_LT(centre.b, 60);
  // The sky at the left edge: haze just above the horizon, deeper blue at the top.
  const Rgb horizon = at(4, kH / 2 + 4), top = at(4, kH - 2);
  EXPECT_GT(top.b, top.r + 40);
  EXPECT_GT(horizon.r, top.r + 20);
  // Below the horizon there is no sky blue of the zenith either.
  const Rgb below = at(4, 10);
  EXPECT_LT(below.r, horizon.r);
  const gl::FrameStats s = renderer_.stats();
  EXPECT_EQ(s.objectsDrawn, 1);
  EXPECT_EQ(s.drawCalls, 2);  // the sky and the box
  EXPECT_EQ(s.triangles, 1 + 12);
}

TEST_F(SceneRendererGl, TheHighestDepthCameraDraws) {
  camera({0, 1, 0}, {0, 0, 0}, 0);
  SceneObject& crash = camera({0, 1, 0}, {0, 180, 0}, 1);  // looking away from the box
  box({0, 1, 6}, {1, 0, 0, 1});
  draw();
  EXPECT_LT(at(kW / 2, kH / 2).r, at(kW / 2, kH / 2).b);
  crash.setActive(false);
  draw();
  EXPECT_GT(at(kW / 2, kH / 2).r, 100);
}

TEST_F(SceneRendererGl, ManyBoxesOfOneLookCostOneDraw) {
  camera({0, 150, -40}, {63, 0, 0}, 0);  // every box in view
  for (int i = 0; i < 1000; ++i) box({float(i % 40) * 3 - 60, 0, float(i / 40) * 3}, {0.2f, 0.6f, 0.3f, 1});
  draw();
  EXPECT_EQ(renderer_.stats().objectsDrawn, 1000);
  EXPECT_EQ(renderer_.stats().drawCalls, 2);
}

TEST_F(SceneRendererGl, ASkinShowsAndABrokenTextureDrawsUntexturedWithALogLine) {
  camera({0, 1, 0}, {0, 0, 0}, 0);
  SceneObject& b = box({0, 1, 4}, {1, 1, 1, 1});
  draw();
  const Rgb plain = at(kW / 2, kH / 2);
  b.component<engine::Renderer>()->material.mainTexture = "skin03";  // black with red spots
  draw();
  const Rgb skinned = at(kW / 2, kH / 2);
  EXPECT_LT(skinned.g + 40, plain.g);

  // A texture folder with a file that is not a picture.
  const auto dir = testing_support::freshTempDir("broken-texture");
  std::filesystem::create_directories(dir / "textures");
  std::ofstream(dir / "textures" / "broken.png") << "not a picture at all";
  std::filesystem::copy(std::filesystem::path(KORVALEN_ASSETS_DIR) / "shaders", dir / "shaders");
  gl::SceneRenderer other;
  ASSERT_TRUE(other.init(dir));
  EXPECT_EQ(other.textureId("broken"), 0u);
  EXPECT_TRUE(engine::Log::contains("broken.png"));
  EXPECT_EQ(other.textureId("missing"), 0u);
  EXPECT_TRUE(engine::Log::contains("missing.png"));
  b.component<engine::Renderer>()->material.mainTexture = "broken";
  world_.frames(1);
  window_.begin();
  other.draw(world_.engine(), kW, kH);
  pixels_ = window_.pixels();
  const Rgb untextured = at(kW / 2, kH / 2);
  EXPECT_NEAR(untextured.g, plain.g, 3);
  std::filesystem::remove_all(dir);
}

TEST_F(SceneRendererGl, AShaderThatDoesNotCompileIsNamedInTheLog) {
  const auto dir = testing_support::freshTempDir("broken-shader");
  std::filesystem::copy(std::filesystem::path(KORVALEN_ASSETS_DIR) / "shaders", dir / "shaders");
  std::ofstream(dir / "shaders" / "sky.frag", std::ios::trunc) << "void main() { this is not glsl }\n";
  gl::SceneRenderer broken;
  EXPECT_FALSE(broken.init(dir));
  EXPECT_TRUE(engine::Log::contains("sky.frag"));
  // It draws nothing rather than failing.
  window_.begin();
  broken.draw(world_.engine(), kW, kH);
  EXPECT_EQ(broken.stats().drawCalls, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
