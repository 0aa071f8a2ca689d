// The heaviest mission a player can reach, drawn: layout index 31 (level 32: 25 road vehicles, 15
// helicopters, 7 boats) set up by the mission itself, the dragon held over a launcher, 20 homing
// missiles kept in flight and every blast they make left to its own 8 s (as in the game: the barrage
// piles them up round the dragon), at 1280x720 on whatever GL the display offers (Mesa's software
// renderer under xvfb-run), at the medium quality unless `--quality low|medium|high` says otherwise.
// Prints p50, p99 and max frame time, draw calls, objects, triangles and particles a frame, and mallocs
// per frame; `--screenshot FILE` also writes the last frame as a PNG; `--scene NAME` only draws that
// scene.
//
//   xvfb-run -a build/bench/render/korvalen_render_bench [--frames N] [--quality Q]
//                                                        [--screenshot FILE [--close-up]]
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "../busiest_mission.h"
#include "../quiet_game.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "menu/gui_managers.h"
#include "platform/gl/scene_renderer.h"
#include "state/keys.h"
#include "support/allocation_counter.h"
#include "support/hidden_gl_window.h"
#include "support/test_world.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMissiles = 20;

using Clock = std::chrono::steady_clock;

// CPU time of the whole process (every llvmpipe thread included), which a busy machine does not inflate.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Percentiles {
  double p50, p99, max, mean;
};

Percentiles percentiles(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  auto at = [&](double q) { return v[static_cast<std::size_t>(q * double(v.size() - 1))]; };
  return {at(0.5), at(0.99), v.back(), sum / double(v.size())};
}

bool writeScreenshot(const char* file, testing_support::HiddenGlWindow& window) {
  std::vector<std::uint8_t> px = window.pixels();
  const std::size_t row = std::size_t(kWidth) * 4;
  std::vector<std::uint8_t> flipped(px.size());
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(flipped.data() + std::size_t(y) * row, px.data() + std::size_t(kHeight - 1 - y) * row, row);
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return stbi_write_png(file, kWidth, kHeight, 4, flipped.data(), int(row)) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1200;
  const char* screenshot = nullptr;
  bool closeUp = false;
  const char* sceneOnly = nullptr;
  engine::RenderQuality quality = engine::RenderQuality::Medium;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::clamp(std::atoi(argv[++i]), 10, 100000);
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc) {
      const std::string q = argv[++i];
      if (q != "low" && q != "medium" && q != "high") {
        std::fprintf(stderr, "render bench: --quality is low, medium or high\n");
        return 2;
      }
      quality = q == "low"    ? engine::RenderQuality::Low
                : q == "high" ? engine::RenderQuality::High
                              : engine::RenderQuality::Medium;
    } else if (std::strcmp(argv[i], "--close-up") == 0) {
      closeUp = true;
    } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
      sceneOnly = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--frames N] [--quality low|medium|high] [--screenshot FILE [--close-up]] "
                   "[--scene NAME]\n",
                   argv[0]);
      return 2;
    }
  }
  engine::Log::setEcho(false);
  testing_support::HiddenGlWindow window(kWidth, kHeight);
  if (!window.ok()) {
    std::fprintf(stderr, "render bench: %s\n", window.why().c_str());
    return 1;
  }
  bench_support::QuietGame game("bench-render", false);
  engine::Engine& e = game.engine();
  // The setting as a player's choice: the scene's keeper reads it from the store every frame.
  e.store().setInt(keys::renderQuality, int(quality));
  e.system().renderQuality = quality;
  gl::SceneRenderer renderer;
  if (!renderer.init(app::HeadlessHost::builtInAssets())) {
    std::fprintf(stderr, "render bench: the renderer did not start\n");
    return 1;
  }
  if (sceneOnly != nullptr) {
    // Only a picture of that scene after its first second, with its own camera.
    if (!e.loadSceneNow(sceneOnly)) {
      std::fprintf(stderr, "render bench: cannot load %s\n", sceneOnly);
      return 1;
    }
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60.0f);
    window.begin();
    renderer.draw(e, kWidth, kHeight);
    if (screenshot != nullptr && !writeScreenshot(screenshot, window)) return 1;
    std::printf("render bench: %s drawn with %d draw calls, %d objects\n", sceneOnly,
                renderer.stats().drawCalls, renderer.stats().objectsDrawn);
    return 0;
  }
  if (!bench_support::loadBusiestMission(e)) {
    std::fprintf(stderr, "render bench: cannot load GamePlay\n");
    return 1;
  }

  bench_support::MissileBarrage barrage(e);
  // One unit's own explosion stays on screen throughout.
  bool shownExplosion = false;
  e.forEachObject([&](engine::SceneObject& o) {
    if (!shownExplosion && o.name() == "Explosion" && o.parent() && o.parent()->activeInHierarchy()) {
      o.setActive(true);
      shownExplosion = true;
    }
  });

  auto step = [&] {
    barrage.hold();
    barrage.keepInFlight(kMissiles);
    e.frame(1.0f / 60.0f);
    barrage.topUp();
  };
  auto render = [&] {
    window.begin();
    renderer.draw(e, kWidth, kHeight);
    glFinish();
  };
  // Launchers find the dragon and the first missiles arrive.
  for (int i = 0; i < 300; ++i) {
    step();
    render();
  }

  std::vector<double> frameMs, renderMs;
  frameMs.reserve(std::size_t(frames));
  renderMs.reserve(std::size_t(frames));
  std::size_t renderAllocations = 0, frameAllocations = 0;
  const double cpu0 = processCpuMs();
  long drawCalls = 0, objects = 0, triangles = 0, particles = 0;
  int blastsMost = 0;
  int maxDrawCalls = 0;
  for (int i = 0; i < frames; ++i) {
    const std::size_t a0 = testing_support::allocationCount();
    const auto t0 = Clock::now();
    step();
    const std::size_t a1 = testing_support::allocationCount();
    const auto t1 = Clock::now();
    render();
    renderMs.push_back(msSince(t1));
    frameMs.push_back(msSince(t0));
    renderAllocations += testing_support::allocationCount() - a1;
    frameAllocations += testing_support::allocationCount() - a0;
    const gl::FrameStats s = renderer.stats();
    drawCalls += s.drawCalls;
    objects += s.objectsDrawn;
    triangles += s.triangles;
    particles += s.particles;
    maxDrawCalls = std::max(maxDrawCalls, s.drawCalls);
    if (i % 60 == 0) {
      int blasts = 0;
      e.forEachObject(
          [&](engine::SceneObject& o) { blasts += o.parent() == nullptr && o.name() == "MissileBlast"; });
      blastsMost = std::max(blastsMost, blasts);
    }
  }
  const double cpuPerFrame = (processCpuMs() - cpu0) / double(frames);
  if (screenshot != nullptr) {
    if (engine::SceneObject* dragon = barrage.dragon(); closeUp && dragon != nullptr) {
      // The picture from just behind the dragon, to look at the models.
      if (engine::SceneObject* cam = e.findByPath("CameraRig/MainCamera")) {
        cam->setPosition(dragon->position() + dragon->rotation() * engine::Vec3{-6, 5, -14});
        cam->lookAt(dragon->position() + engine::Vec3{0, -2, 0});
      }
      render();
    }
    if (!writeScreenshot(screenshot, window))
      std::fprintf(stderr, "render bench: cannot write %s\n", screenshot);
  }

  int vehicles = 0, helis = 0, ships = 0;
  e.forEachObject([&](engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (o.compareTag("vehicle")) ++vehicles;
    if (o.compareTag("heli")) ++helis;
    if (o.compareTag("ship")) ++ships;
  });
  const Percentiles f = percentiles(frameMs), r = percentiles(renderMs);
  const double n = double(frames);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("render bench: GamePlay layout 31 at %dx%d, %d frames, GL %s, LP_NUM_THREADS=%s\n", kWidth,
              kHeight, frames, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              threads ? threads : "(default)");
  std::printf("  units on the map: %d vehicles, %d helicopters, %d boats; missiles launched: %d\n", vehicles,
              helis, ships, barrage.launched());
  std::printf("  whole frame (game + draw): p50 %.2f ms, p99 %.2f ms, max %.2f ms, mean %.2f ms (%.0f fps)\n",
              f.p50, f.p99, f.max, f.mean, 1000.0 / f.mean);
  std::printf("  drawing only:              p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", r.p50, r.p99, r.max);
  std::printf("  CPU time per frame, all threads: %.2f ms\n", cpuPerFrame);
  static const char* const kQualityNames[] = {"low", "medium", "high"};
  std::printf("  quality %s, %d samples a pixel; up to %d blasts on the map at once\n",
              kQualityNames[int(quality)], renderer.stats().samples, blastsMost);
  std::printf("  per frame: %.1f draw calls (max %d), %.0f objects, %.0f triangles, %.0f particles\n",
              double(drawCalls) / n, maxDrawCalls, double(objects) / n, double(triangles) / n,
              double(particles) / n);
  std::printf("  mallocs per frame: %.3f while drawing, %.3f in the whole frame (%s)\n",
              double(renderAllocations) / n, double(frameAllocations) / n,
              testing_support::countsMalloc() ? "every malloc counted" : "operator new only");
  GuiManagers::lvlNumber = 0;
  std::error_code ec;
  std::filesystem::remove_all(game.dataDir(), ec);
  return 0;
}
